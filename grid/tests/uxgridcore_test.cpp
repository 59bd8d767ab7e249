// The grid view's published settings and events in window descriptions and
// in assignment, the view information's calculation, measuring and hit tests
// over the customization form, and the links a designer keeps for a view.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "grid/tests/gridtestviews.h"
#include "grid/uxgrid.h"
#include "grid/uxgridcells.h"
#include "grid/uxgridcustomization.h"
#include "grid/uxgridtable.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/classes/filer.h"
#include "platform/controls/menus.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/rtl/strings.h"

namespace {

// Counts the coordinate checks and notes whether each ran guarded.
class TCoreController : public TuxCustomGridController {
  PV_CLASS(TCoreController, TuxCustomGridController)
 public:
  using TuxCustomGridController::TuxCustomGridController;
  int Checks = 0;
  bool CheckedGuarded = false;
  void CheckCoordinates() override {
    ++Checks;
    CheckedGuarded = IsCheckingCoordinates;
  }
  // At design time this object of a clone stands for that one of the pattern.
  TObject *CloneObject = nullptr, *PatternObject = nullptr;
  TObject* GetPatternObject(TObject* Object) override { return Object == CloneObject ? PatternObject : Object; }
  std::vector<Word> Keys;
  void KeyDown(Word& Key, TShiftState Shift) override {
    Keys.push_back(Key);
    TuxCustomGridController::KeyDown(Key, Shift);
  }
  // When set, setting up the site's scroll bars makes the site this much narrower.
  int ShrinkSiteOnScrollBars = 0;
  void InitScrollBarsParameters() override {
    if (int D = ShrinkSiteOnScrollBars) {
      ShrinkSiteOnScrollBars = 0;
      Site()->SetBounds(Site()->Left(), Site()->Top(), Site()->Width() - D, Site()->Height());
    }
  }
};

// Narrows the site's horizontal scroll bar by a margin; notes what a measure saw.
class TCoreViewInfo : public TuxCustomGridViewInfo {
  PV_CLASS(TCoreViewInfo, TuxCustomGridViewInfo)
 public:
  using TuxCustomGridViewInfo::TuxCustomGridViewInfo;
  int ScrollBarMargin = 0;
  bool MeasuredWhileMeasuring = false, SiteVisibilityWhileMeasuring = true;
  int Calculations = 0;
  // When set, the layout sets up the site's scroll bars while it is calculated.
  bool ScrollBarsWhileCalculating = false;
  void DoCalculate() override {
    ++Calculations;
    if (ScrollBarsWhileCalculating) Site()->TuxControl::UpdateScrollBars();
  }
  void GetHScrollBarBounds(TRect& R) override { R.left += ScrollBarMargin; }
  void GetHeight(int MaxHeight, int& Height, bool& FullyVisible) override {
    MeasuredWhileMeasuring = IsMeasuring();
    SiteVisibilityWhileMeasuring = CanUpdateSiteVisibility();
    Height = 40;
    TuxCustomGridViewInfo::GetHeight(MaxHeight, Height, FullyVisible);
  }
};

class TCoreView : public TuxCustomGridView {
  PV_CLASS(TCoreView, TuxCustomGridView)
 public:
  using TuxCustomGridView::TuxCustomGridView;
  TCoreController* CoreController() const { return static_cast<TCoreController*>(Controller()); }
  TCoreViewInfo* CoreViewInfo() const { return static_cast<TCoreViewInfo*>(ViewInfo()); }
  std::vector<TuxGridViewChangeKind> Changes;
  int Broadcasts = 0;
  // The detail clone the view shows in its records (none: it shows no detail).
  TuxCustomGridView* ShownDetail = nullptr;
  bool IsDetailVisible(TuxCustomGridView* Detail) override { return Detail && Detail == ShownDetail; }
  void SynchronizeClones() override {
    ++Broadcasts;
    TuxCustomGridView::SynchronizeClones();
  }
  void DoChanged(TuxGridViewChangeKind Kind) override {
    Changes.push_back(Kind);
    TuxCustomGridView::DoChanged(Kind);
  }

 protected:
  TClass GetControllerClass() override { return TCoreController::StaticClass(); }
  TClass GetDataControllerClass() override { return TTestDataController::StaticClass(); }
  TClass GetViewDataClass() override { return TTestViewData::StaticClass(); }
  TClass GetViewInfoClass() override { return TCoreViewInfo::StaticClass(); }
};

// The form that descriptions of a grid are read into, with the handlers they name.
class TCoreForm : public TForm {
  PV_CLASS(TCoreForm, TForm)
 public:
  explicit TCoreForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  std::vector<std::string> Log;
  void ViewDblClick(TObject* Sender) { Log.push_back("dblclick " + std::string(Sender->ClassName().c_str())); }
  void ViewMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
    Log.push_back("down " + std::to_string(X) + "," + std::to_string(Y));
  }
  void ViewGetStoredProperties(TuxCustomGridView*, TStrings* AProperties) { AProperties->Add("Extra"); }
  void ViewCustomization(TObject*) { Log.push_back("customization"); }
  void ViewMouseEnter(TObject*, TControl*) { Log.push_back("enter"); }
  void LevelGetTabStyle(TuxGridLevel*, TuxGridLevel*, TuxStyle*&) { Log.push_back("tab style"); }
};

// A table view whose records are made from its data controller's rows.
class TCoreRecord : public TuxCustomGridRecord {
  PV_CLASS(TCoreRecord, TuxCustomGridRecord)
 public:
  using TuxCustomGridRecord::TuxCustomGridRecord;
};

class TCoreTableViewData : public TuxCustomGridTableViewData {
  PV_CLASS(TCoreTableViewData, TuxCustomGridTableViewData)
 public:
  using TuxCustomGridTableViewData::TuxCustomGridTableViewData;
  TClass GetRecordClass(const TuxRowInfo&) override { return TCoreRecord::StaticClass(); }
};

class TCoreTableItem : public TuxCustomGridTableItem {
  PV_CLASS(TCoreTableItem, TuxCustomGridTableItem)
 public:
  using TuxCustomGridTableItem::TuxCustomGridTableItem;
};

class TCoreTableView : public TuxCustomGridTableView {
  PV_CLASS(TCoreTableView, TuxCustomGridTableView)
 public:
  using TuxCustomGridTableView::TuxCustomGridTableView;
  TClass GetItemClass() override { return TCoreTableItem::StaticClass(); }

 protected:
  TClass GetViewDataClass() override { return TCoreTableViewData::StaticClass(); }
  TClass GetViewInfoClass() override { return TCoreViewInfo::StaticClass(); }
};

// Chooses the detail view of a master record and the styles of level tabs.
class TCoreChooser : public TObject {
  PV_CLASS(TCoreChooser, TObject)
 public:
  std::vector<int> MasterRecords;
  TuxCustomGridView* Replacement = nullptr;
  bool Replace = false;
  void GetGridView(TuxGridLevel*, TuxCustomGridRecord* AMasterRecord, TuxCustomGridView*& AGridView) {
    MasterRecords.push_back(AMasterRecord ? AMasterRecord->RecordIndex() : -1);
    if (Replace) AGridView = Replacement;
  }
  TuxStyle* OwnersStyle = nullptr;
  TuxStyle* TabsStyle = nullptr;
  TuxGridLevel* AskedFor = nullptr;
  std::vector<TuxCustomGridRecord*> OwnAsked;
  void GetTabStyle(TuxGridLevel*, TuxGridLevel* ATabLevel, TuxStyle*& AStyle) {
    AskedFor = ATabLevel;
    AStyle = OwnersStyle;
  }
  void GetOwnTabStyle(TuxGridLevel*, TuxCustomGridRecord* AMasterRecord, TuxStyle*& AStyle) {
    OwnAsked.push_back(AMasterRecord);
    if (TabsStyle) AStyle = TabsStyle;
  }
};

class TCoreCellHitTest : public TuxCustomGridViewHitTest {
  PV_CLASS(TCoreCellHitTest, TuxCustomGridViewHitTest)
 public:
  int GetHitTestCode() override { return 101; }
};

class TCoreCell : public TuxCustomGridViewCellViewInfo {
  PV_CLASS(TCoreCell, TuxCustomGridViewCellViewInfo)
 public:
  using TuxCustomGridViewCellViewInfo::TuxCustomGridViewCellViewInfo;
  TClass GetHitTestClass() override { return TCoreCellHitTest::StaticClass(); }
};

void RegisterCoreClasses() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClasses({TCoreView::StaticClass(), TCoreForm::StaticClass()});
  RegisterHandlers<TCoreForm>([](THandlerBuilder<TCoreForm>& h) {
    h.Handler("ViewDblClick", &TCoreForm::ViewDblClick);
    h.Handler("ViewMouseDown", &TCoreForm::ViewMouseDown);
    h.Handler("ViewGetStoredProperties", &TCoreForm::ViewGetStoredProperties);
    h.Handler("ViewCustomization", &TCoreForm::ViewCustomization);
    h.Handler("LevelGetTabStyle", &TCoreForm::LevelGetTabStyle);
  });
}

class GridCoreTest : public CtlTest {
 protected:
  TCoreForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TCoreView* View = nullptr;
  void SetUp() override {
    CtlTest::SetUp();
    InitFramework();
    InitPageControl();
    InitGrid();
    RegisterCoreClasses();
    Form = NewObject<TCoreForm>(nullptr);
    Form->SetName("CoreForm1");
    Form->SetBounds(100, 100, 400, 300);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetName("Grid1");
    Grid->SetBounds(0, 0, 320, 200);
    Grid->SetParent(Form);
    Form->Show();
    View = NewView("View1");
    Grid->RootLevel()->Add()->SetGridView(View);
    Grid->SizeChanged();
    Pump();
  }
  void TearDown() override {
    delete Form;
    FinalizeGrid();
    FinalizePageControl();
    FinalizeFramework();
    CtlTest::TearDown();
  }
  TCoreView* NewView(const char* Name) {
    auto* V = NewObject<TCoreView>(Form);
    V->SetName(Name);
    V->SetControl(Grid);
    return V;
  }
};

// Everything a view publishes goes into the description and comes back; the
// handlers of the events the site keeps are bound by name and reach the form.
TEST_F(GridCoreTest, PublishedSettingsAndEventsRoundTrip) {
  auto* Menu = NewObject<TPopupMenu>(Form);
  Menu->SetName("ViewMenu");
  auto* Repo = new TuxStyleRepository(Form);
  Repo->SetName("Repo");
  auto* Back = static_cast<TuxStyle*>(Repo->CreateItemEx(TuxStyle::StaticClass(), Form));
  Back->SetName("BackStyle");
  Back->SetColor(clInfoBk);
  auto Picture = std::make_unique<TBitmap>();
  Picture->SetSize(4, 3);
  Picture->Canvas()->SetPixel(1, 1, clRed);

  View->SetDragMode(dmAutomatic);
  View->SetPopupMenu(Menu);
  View->OptionsBehavior()->SetPostponedSynchronization(false);
  View->OptionsView()->SetScrollBars(ssVertical);
  View->Styles()->SetValue(TuxCustomGridViewStyles::Background, Back);
  View->BackgroundBitmaps()->SetBackground(Picture.get());
  View->SetSiteEvent(&TControl::OnDblClick, TNotifyEvent(Form, &TCoreForm::ViewDblClick));
  View->SetSiteEvent(&TControl::OnMouseDown, TMouseEvent(Form, &TCoreForm::ViewMouseDown));
  View->SetEvent(View->OnGetStoredProperties,
                 TuxGridViewGetStoredPropertiesEvent(Form, &TCoreForm::ViewGetStoredProperties));
  View->SetEvent(View->OnCustomization, TNotifyEvent(Form, &TCoreForm::ViewCustomization));
  auto* Level = NewObject<TuxGridLevel>(Form);
  Level->SetName("Level1");
  Level->SetParentComponent(Grid);
  Level->Styles()->OnGetTabStyle = TuxGridLevelGetTabStyleEvent(Form, &TCoreForm::LevelGetTabStyle);
  const AnsiString Text = WriteComponentToText(Form);
  for (const char* Line :
       {"DragMode = dmAutomatic", "PopupMenu = ViewMenu", "OptionsBehavior.PostponedSynchronization = False",
        "OptionsView.ScrollBars = ssVertical", "Styles.Background = BackStyle", "BackgroundBitmaps.Background",
        "OnDblClick = ViewDblClick", "OnMouseDown = ViewMouseDown", "OnGetStoredProperties = ViewGetStoredProperties",
        "OnCustomization = ViewCustomization", "Styles.OnGetTabStyle = LevelGetTabStyle"})
    EXPECT_NE(Text.find(Line), AnsiString::npos) << Line << "\n" << Text;
  EXPECT_EQ(Text.find("OnMouseUp"), AnsiString::npos) << "unassigned events are not written";

  delete Form;
  Form = NewObject<TCoreForm>(nullptr);
  ReadComponentFromText(Text, Form);
  auto* V = dynamic_cast<TCoreView*>(Form->FindComponent("View1"));
  ASSERT_NE(V, nullptr);
  EXPECT_EQ(V->StorageControl(), Form->FindComponent("Grid1"));
  EXPECT_EQ(V->GridControl(), Form->FindComponent("Grid1"));
  EXPECT_EQ(V->DragMode(), dmAutomatic);
  EXPECT_EQ(V->Site()->DragMode(), dmAutomatic) << "kept by the site";
  EXPECT_EQ(V->PopupMenu(), Form->FindComponent("ViewMenu"));
  EXPECT_EQ(V->Site()->PopupMenu(), V->PopupMenu());
  EXPECT_FALSE(V->OptionsBehavior()->PostponedSynchronization());
  EXPECT_EQ(V->OptionsView()->ScrollBars(), ssVertical);
  EXPECT_EQ(V->Styles()->GetValue(TuxCustomGridViewStyles::Background), Form->FindComponent("BackStyle"));
  TBitmap* B = V->BackgroundBitmaps()->Background();
  ASSERT_EQ(B->Width(), 4);
  ASSERT_EQ(B->Height(), 3);
  EXPECT_EQ(B->Canvas()->Pixels(1, 1), clRed);
  EXPECT_EQ(V->ViewInfo()->GetBackgroundBitmap(), B);

  TuxGridSite* S = V->Site();
  ASSERT_TRUE(S->OnDblClick);
  S->OnDblClick(S);
  ASSERT_TRUE(S->OnMouseDown);
  S->OnMouseDown(S, mbLeft, TShiftState(), 7, 9);
  V->DoCustomization();
  auto* L = dynamic_cast<TuxGridLevel*>(Form->FindComponent("Level1"));
  ASSERT_NE(L, nullptr);
  TuxPaintParams TabParams;
  L->Styles()->GetTabParams(nullptr, nullptr, TabParams);
  EXPECT_EQ(Form->Log,
            (std::vector<std::string>{"dblclick TuxGridSite", "down 7,9", "customization", "tab style"}));
  TStringList Props;
  V->GetStoredProperties(&Props);
  EXPECT_EQ(Props.CommaText(), "Version,Extra");
  const AnsiString Again = WriteComponentToText(Form);
  EXPECT_EQ(Again.substr(Again.find("object Grid1")), Text.substr(Text.find("object Grid1")));
}

// Each published setting and event of the view: a different value is a
// property change of the view, the same value is nothing.
TEST_F(GridCoreTest, SettersChangeTheViewOnlyForADifferentValue) {
  auto* Menu = NewObject<TPopupMenu>(Form);
  const std::vector<std::pair<const char*, std::function<void()>>> Cases = {
      {"DragMode", [&] { View->SetDragMode(dmAutomatic); }},
      {"PopupMenu", [&] { View->SetPopupMenu(Menu); }},
      {"OnDblClick", [&] { View->SetSiteEvent(&TControl::OnDblClick, TNotifyEvent(Form, &TCoreForm::ViewDblClick)); }},
      {"OnMouseEnter",
       [&] { View->SetSiteEvent(&TuxControl::OnMouseEnter, TuxControlEvent(Form, &TCoreForm::ViewMouseEnter)); }},
      {"OnCustomization",
       [&] { View->SetEvent(View->OnCustomization, TNotifyEvent(Form, &TCoreForm::ViewCustomization)); }},
  };
  for (const auto& [Name, Set] : Cases) {
    View->Changes.clear();
    Set();
    EXPECT_EQ(View->Changes, std::vector<TuxGridViewChangeKind>{vcProperty}) << Name;
    Set();
    EXPECT_EQ(View->Changes.size(), 1u) << Name << ": the same value again changes nothing";
  }
  EXPECT_EQ(View->Site()->OnMouseEnter, TuxControlEvent(Form, &TCoreForm::ViewMouseEnter));

  // Through the property system, as a description writes them.
  View->Changes.clear();
  SetEnumProp(View, "DragMode", "dmManual");
  EXPECT_EQ(View->Site()->DragMode(), dmManual);
  EXPECT_EQ(View->Changes.size(), 1u);
  SetMethodProp(View, "OnMouseDown", TMouseEvent(Form, &TCoreForm::ViewMouseDown).ToMethod());
  EXPECT_EQ(View->Site()->OnMouseDown, TMouseEvent(Form, &TCoreForm::ViewMouseDown));
  EXPECT_EQ(View->Changes.size(), 2u);
}

// Assigning a view copies the settings and events that the site keeps as well
// as the view's own.
TEST_F(GridCoreTest, AssignCopiesSiteSettingsAndEvents) {
  auto* Menu = NewObject<TPopupMenu>(Form);
  View->SetDragMode(dmAutomatic);
  View->SetPopupMenu(Menu);
  View->SetSiteEvent(&TControl::OnDblClick, TNotifyEvent(Form, &TCoreForm::ViewDblClick));
  View->SetSiteEvent(&TWinControl::OnKeyDown, TKeyEvent());
  View->SetSiteEvent(&TControl::OnMouseDown, TMouseEvent(Form, &TCoreForm::ViewMouseDown));
  View->SetEvent(View->OnGetStoredProperties,
                 TuxGridViewGetStoredPropertiesEvent(Form, &TCoreForm::ViewGetStoredProperties));
  View->SetEvent(View->OnInitStoredObject, TuxGridViewInitStoredObjectEvent());
  TCoreView* Copy = NewView("View2");
  Copy->Assign(View);
  EXPECT_EQ(Copy->DragMode(), dmAutomatic);
  EXPECT_EQ(Copy->PopupMenu(), Menu);
  EXPECT_EQ(Copy->Site()->OnDblClick, View->Site()->OnDblClick);
  EXPECT_EQ(Copy->Site()->OnMouseDown, View->Site()->OnMouseDown);
  EXPECT_EQ(Copy->OnGetStoredProperties, View->OnGetStoredProperties);

  // A cleared event of the source clears it in the target too.
  View->SetSiteEvent(&TControl::OnDblClick, TNotifyEvent());
  Copy->Assign(View);
  EXPECT_FALSE(Copy->Site()->OnDblClick);
}

// After every calculation the controller checks its coordinates, guarded;
// not for an internal view information nor with the checks switched off.
TEST_F(GridCoreTest, CalculationChecksTheControllersCoordinates) {
  TCoreController* C = View->CoreController();
  TCoreViewInfo* VI = View->CoreViewInfo();
  struct Case {
    bool Internal, Enabled;
    int Checks;
  };
  for (const Case& K : {Case{false, true, 1}, Case{true, true, 0}, Case{false, false, 0}}) {
    VI->IsInternal = K.Internal;
    VI->CheckCoordinatesEnabled = K.Enabled;
    C->Checks = 0;
    C->CheckedGuarded = false;
    VI->Calculate(TRect{0, 0, 200, 150});
    EXPECT_EQ(C->Checks, K.Checks) << K.Internal << K.Enabled;
    if (K.Checks) { EXPECT_TRUE(C->CheckedGuarded); }
    EXPECT_FALSE(C->IsCheckingCoordinates);
  }
}

// Actions reach the view's data controller through the site only while the
// view is the focused one.
TEST_F(GridCoreTest, TheSitePassesActionsToTheFocusedViewsDataController) {
  auto* DC = static_cast<TTestDataController*>(View->DataController());
  DC->Accepts = true;
  TuxGridSite* S = View->Site();
  ASSERT_NE(S, nullptr);
  auto* A = new TAction(Form);
  TCoreView* Other = NewView("Other");
  Grid->RootLevel()->Add()->SetGridView(Other);
  Other->SetFocused(true);
  ASSERT_FALSE(View->IsFocused());
  EXPECT_FALSE(S->ExecuteAction(A));
  EXPECT_FALSE(S->UpdateAction(A));
  EXPECT_EQ(DC->ActionsAsked, 0);
  View->SetFocused(true);
  ASSERT_TRUE(View->IsFocused());
  EXPECT_TRUE(S->ExecuteAction(A));
  EXPECT_TRUE(S->UpdateAction(A));
  EXPECT_EQ(DC->ActionsAsked, 2);
  DC->Accepts = false;
  EXPECT_FALSE(S->ExecuteAction(A));
}

// The data controller hears when its view receives the focus.
TEST_F(GridCoreTest, TheDataControllerHearsTheViewReceiveTheFocus) {
  auto* DC = static_cast<TTestDataController*>(View->DataController());
  const int Before = DC->FocusesReceived;
  View->FocusChanged(false);
  EXPECT_EQ(DC->FocusesReceived, Before);
  View->FocusChanged(true);
  EXPECT_EQ(DC->FocusesReceived, Before + 1);
}

// Measuring runs with IsMeasuring set, during which the site's visibility is
// left alone.
TEST_F(GridCoreTest, MeasuringMarksTheViewInformation) {
  TCoreViewInfo* VI = View->CoreViewInfo();
  int H = 0;
  bool Fully = true;
  VI->GetHeightEx(500, H, Fully);
  EXPECT_TRUE(VI->MeasuredWhileMeasuring);
  EXPECT_FALSE(VI->SiteVisibilityWhileMeasuring);
  EXPECT_FALSE(VI->IsMeasuring());
  EXPECT_GE(H, 40);
  int W = 900;
  VI->GetWidthEx(300, W);
  EXPECT_EQ(W, 300) << "limited to the maximum";
  EXPECT_FALSE(VI->IsMeasuring());
}

// Over the open customization form the view answers the form's hit test
// (code 2), elsewhere its area's (code 0).
TEST_F(GridCoreTest, HitTestOverTheOpenCustomizationForm) {
  TuxGridSite* S = View->Site();
  const TRect Client = S->ClientRect();
  const TPoint InForm{Client.right - 20, Client.bottom - 20}, Outside{5, 5};
  EXPECT_EQ(View->ViewInfo()->GetHitTest(InForm)->GetHitTestCode(), 0) << "no form open yet";
  View->Controller()->SetCustomization(true);
  Pump();
  ASSERT_NE(View->Controller()->CustomizationForm(), nullptr);
  TuxCustomGridHitTest* H = View->ViewInfo()->GetHitTest(InForm);
  ASSERT_EQ(H->GetHitTestCode(), 2);
  EXPECT_EQ(H->ClassType(), TuxGridCustomizationFormHitTest::StaticClass());
  EXPECT_EQ(static_cast<TuxGridCustomizationFormHitTest*>(H)->GridView, View);
  EXPECT_EQ(H->Pos, InForm);
  EXPECT_EQ(View->ViewInfo()->GetHitTest(Outside)->GetHitTestCode(), 0);
  View->Controller()->SetCustomization(false);
  EXPECT_EQ(View->ViewInfo()->GetHitTest(InForm)->GetHitTestCode(), 0);
}

// The view information may change where the site's horizontal scroll bar goes.
TEST_F(GridCoreTest, ViewInformationPlacesTheHorizontalScrollBar) {
  TuxGridSite* S = View->Site();
  const TRect Plain = S->GetHScrollBarBounds();
  View->CoreViewInfo()->ScrollBarMargin = 30;
  const TRect Narrowed = S->GetHScrollBarBounds();
  EXPECT_EQ(Narrowed.left, Plain.left + 30);
  EXPECT_EQ(Narrowed.right, Plain.right);
}

// A designer keeps the forms or modules that own the styles a view uses,
// each once, but not the view's own form.
TEST_F(GridCoreTest, FakeLinksNameTheOwnersOfTheStylesInUse) {
  TComponent Module(nullptr);
  Module.SetName("StyleModule");
  auto* Repo = new TuxStyleRepository(&Module);
  auto* Far = static_cast<TuxStyle*>(Repo->CreateItemEx(TuxStyle::StaticClass(), &Module));
  auto* Near = new TuxStyle(Form);
  std::vector<TComponent*> Links;
  View->GetFakeComponentLinks(Links);
  EXPECT_TRUE(Links.empty());
  View->Styles()->SetValue(TuxCustomGridViewStyles::Background, Near);
  View->GetFakeComponentLinks(Links);
  EXPECT_TRUE(Links.empty()) << "a style of the view's own form";
  View->Styles()->SetValue(TuxCustomGridViewStyles::Background, Far);
  View->Styles()->SetValue(5, Far);
  View->GetFakeComponentLinks(Links);
  EXPECT_EQ(Links, std::vector<TComponent*>{&Module});
  View->Styles()->SetValue(TuxCustomGridViewStyles::Background, nullptr);
  View->Styles()->SetValue(5, nullptr);
  delete Near;
}

}  // namespace

namespace {

// The level's choice of the detail view hears which master record it is for.
TEST_F(GridCoreTest, DetailViewChoiceKnowsTheMasterRecord) {
  TuxGridLevel* Top = Grid->RootLevel()->Add();
  auto* Master = NewObject<TCoreTableView>(Form);
  Master->SetControl(Grid);
  Top->SetGridView(Master);
  Master->DataController()->SetRecordCount(3);
  TuxGridLevel* Detail = Top->Add();
  TCoreView* Pattern = NewView("Pattern");
  Detail->SetGridView(Pattern);
  TCoreView* Other = NewView("Other");
  TCoreChooser Chooser;
  Detail->OnGetGridView = TuxGridLevelGetGridViewEvent(&Chooser, &TCoreChooser::GetGridView);

  std::unique_ptr<TuxCustomGridView> D(Detail->CreateDetailView(Detail->DataRelation(), 2));
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(Chooser.MasterRecords, std::vector<int>{2});
  EXPECT_EQ(D->PatternGridView(), Pattern);

  Chooser.Replace = true;
  Chooser.Replacement = Other;
  std::unique_ptr<TuxCustomGridView> E(Detail->CreateDetailView(Detail->DataRelation(), 0));
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(Chooser.MasterRecords, (std::vector<int>{2, 0}));
  EXPECT_EQ(E->PatternGridView(), Other) << "the chosen view is the pattern";
  EXPECT_EQ(E->ClassType(), TCoreView::StaticClass());

  Chooser.Replacement = nullptr;
  EXPECT_EQ(Detail->CreateDetailView(Detail->DataRelation(), 1), nullptr) << "no view chosen: no detail";
}

// A tab's parameters: the owner level's event chooses a style, the tab
// level's own event may replace it; what neither style assigns comes from
// the owner's Tab style, then from the painter's tab colours.
TEST_F(GridCoreTest, TabParamsTakeTheStylesTheEventsChoose) {
  TuxGridLevel* Top = Grid->RootLevel()->Add();
  TuxGridLevel* Child = Top->Add();
  auto Style = [this](TColor Color) {
    auto* S = new TuxStyle(Form);
    S->SetColor(Color);
    return S;
  };
  TuxStyle* TabStyle = Style(clYellow);
  TabStyle->SetTextColor(clNavy);
  TuxStyle* Chosen = Style(clRed);
  TuxStyle* Own = Style(clLime);
  TCoreChooser Chooser;
  TuxPaintParams P;
  TCoreRecord MasterRecord(nullptr);
  TuxCustomGridRecord* const Record = &MasterRecord;
  struct Case {
    const char* Name;
    TuxStyle *Slot, *OwnersChoice, *TabsChoice;
    TColor Color, TextColor;
  };
  const TColor FaceColor = Grid->LookAndFeel()->GetPainter()->DefaultTabColor();
  const TColor FaceText = Grid->LookAndFeel()->GetPainter()->DefaultTabTextColor();
  for (const Case& K : {Case{"defaults", nullptr, nullptr, nullptr, FaceColor, FaceText},
                        Case{"Tab style", TabStyle, nullptr, nullptr, clYellow, clNavy},
                        Case{"owner's choice", TabStyle, Chosen, nullptr, clRed, clNavy},
                        Case{"tab's own choice", TabStyle, Chosen, Own, clLime, clNavy}}) {
    Top->Styles()->SetValue(TuxGridLevelStyles::Tab, K.Slot);
    Chooser.OwnersStyle = K.OwnersChoice;
    Chooser.TabsStyle = K.TabsChoice;
    Top->Styles()->OnGetTabStyle = TuxGridLevelGetTabStyleEvent(&Chooser, &TCoreChooser::GetTabStyle);
    Child->Styles()->OnGetOwnTabStyle = TuxGridLevelGetOwnTabStyleEvent(&Chooser, &TCoreChooser::GetOwnTabStyle);
    Chooser.OwnAsked.clear();
    Top->Styles()->GetTabParams(Record, Child, P);
    EXPECT_EQ(P.Color, K.Color) << K.Name;
    EXPECT_EQ(P.TextColor, K.TextColor) << K.Name;
    EXPECT_EQ(P.Font, Grid->Font()) << K.Name;
    EXPECT_EQ(Chooser.AskedFor, Child) << K.Name;
    EXPECT_EQ(Chooser.OwnAsked, std::vector<TuxCustomGridRecord*>{Record}) << K.Name;
  }
  Top->Styles()->SetValue(TuxGridLevelStyles::Tab, nullptr);
  delete TabStyle;
  delete Chosen;
  delete Own;
}

}  // namespace

namespace {

// A cell and the shared hit test that refers to it stay linked both ways
// only while both hold: a new request for the class or the hit tests going
// at shut-down leave the cell without a dangling link.
TEST_F(GridCoreTest, CellForgetsASharedHitTestThatMovesOnOrGoes) {
  auto Cell = std::make_unique<TCoreCell>(View->ViewInfo());
  Cell->Calculate(0, 0, 50, 20);
  TuxCustomGridHitTest* H = Cell->GetHitTest(TPoint{5, 5});
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(Cell->HitTest, H);
  EXPECT_EQ(H->ViewInfo, Cell.get());
  EXPECT_EQ(GridHitTests()->Instance(TCoreCellHitTest::StaticClass(), TPoint{1, 1}), H);
  EXPECT_EQ(H->ViewInfo, nullptr);
  EXPECT_EQ(Cell->HitTest, nullptr);

  Cell->GetHitTest(TPoint{6, 6});
  ASSERT_NE(Cell->HitTest, nullptr);
  FinalizeGrid();
  EXPECT_EQ(Cell->HitTest, nullptr);
  InitGrid();
  Cell.reset();
}

}  // namespace

namespace {

// A design tool's layout customization opens the view's customization form;
// a broadcast to a pattern reaches every clone.
TEST_F(GridCoreTest, LayoutCustomizationAndTheBroadcastToClones) {
  View->RunLayoutCustomization();
  Pump();
  EXPECT_TRUE(View->Controller()->Customization());
  EXPECT_NE(View->Controller()->CustomizationForm(), nullptr);
  View->Controller()->SetCustomization(false);

  View->DataController()->SetRecordCount(2);
  TuxGridLevel* Detail = View->Level()->Add();
  TCoreView* Pattern = NewView("Pattern");
  Detail->SetGridView(Pattern);
  std::unique_ptr<TuxCustomGridView> C1(Detail->CreateDetailView(Detail->DataRelation(), 0));
  std::unique_ptr<TuxCustomGridView> C2(Detail->CreateDetailView(Detail->DataRelation(), 1));
  Pattern->SynchronizeClones();
  EXPECT_EQ(Pattern->Broadcasts, 1);
  EXPECT_EQ(static_cast<TCoreView*>(C1.get())->Broadcasts, 1);
  EXPECT_EQ(static_cast<TCoreView*>(C2.get())->Broadcasts, 1);
}

}  // namespace

namespace {

// Clones follow their pattern: shown ones at once, hidden ones only when
// they are about to be shown, unless the pattern postpones nothing; a clone
// reads its pattern's switches.
TEST_F(GridCoreTest, ClonesTakeThePatternsSettingsWhenShown) {
  View->DataController()->SetRecordCount(2);
  TuxGridLevel* Detail = View->Level()->Add();
  TCoreView* Pattern = NewView("Pattern");
  Detail->SetGridView(Pattern);
  std::unique_ptr<TuxCustomGridView> C1(Detail->CreateDetailView(Detail->DataRelation(), 0));
  std::unique_ptr<TuxCustomGridView> C2(Detail->CreateDetailView(Detail->DataRelation(), 1));
  ASSERT_TRUE(C1 && C2);
  EXPECT_FALSE(C1->IsVisible());
  EXPECT_EQ(C2->MasterRowIndex(), 1);
  EXPECT_EQ(Pattern->MasterRowIndex(), -1);

  Pattern->SetDragMode(dmAutomatic);
  EXPECT_EQ(C1->DragMode(), dmManual) << "a hidden clone waits";
  EXPECT_TRUE(C1->SynchronizationAssignNeeded());
  View->ShownDetail = C1.get();
  ASSERT_TRUE(C1->IsVisible());
  C1->CheckSynchronizationAssign();
  EXPECT_EQ(C1->DragMode(), dmAutomatic) << "taken when it is shown";
  EXPECT_FALSE(C1->SynchronizationAssignNeeded());
  EXPECT_EQ(C2->DragMode(), dmManual);
  EXPECT_TRUE(C2->SynchronizationAssignNeeded());

  // A shown clone that changes passes the change to its pattern, and on to the other clones.
  auto* Menu = NewObject<TPopupMenu>(Form);
  C1->SetPopupMenu(Menu);
  EXPECT_EQ(Pattern->PopupMenu(), Menu);
  EXPECT_EQ(C2->PopupMenu(), nullptr);

  // Without postponing, hidden clones follow at once.
  Pattern->OptionsBehavior()->SetPostponedSynchronization(false);
  EXPECT_FALSE(C2->OptionsBehavior()->PostponedSynchronization()) << "read from the pattern";
  Pattern->SetDragMode(dmManual);
  EXPECT_EQ(C2->DragMode(), dmManual);
  EXPECT_EQ(C2->PopupMenu(), Menu);
  EXPECT_FALSE(C2->SynchronizationAssignNeeded());

  // Synchronization off on the pattern is off for its clones.
  Pattern->SetSynchronization(false);
  EXPECT_FALSE(C1->Synchronization());
  Pattern->SetDragMode(dmAutomatic);
  EXPECT_EQ(C1->DragMode(), dmManual);
  EXPECT_EQ(C2->DragMode(), dmManual);
  View->ShownDetail = nullptr;
}

}  // namespace

namespace {

// A resized site recalculates its view at once, but not on its first
// placement; a size change that its scroll bars cause while the layout is
// calculated is followed up once, after a moment.
TEST_F(GridCoreTest, SiteResizeRecalculatesOnceAndLaterWhenTheScrollBarsCauseIt) {
  TuxGridSite* S = View->Site();
  TCoreViewInfo* VI = View->CoreViewInfo();
  Pump();
  const int Before = VI->Calculations;
  Grid->SetBounds(0, 0, 260, 180);
  Pump();
  EXPECT_GT(VI->Calculations, Before);
  EXPECT_EQ(S->DeferredResizeTimer(), nullptr) << "a resize by the layout itself is no reason to come back";

  TCoreView* Fresh = NewView("Fresh");
  Grid->BeginUpdate();
  Fresh->Site()->SetBounds(0, 0, 100, 50);
  EXPECT_EQ(Grid->ChangeCount(), 0) << "first placement from 0 x 0";
  Fresh->Site()->SetBounds(0, 0, 120, 50);
  EXPECT_EQ(Grid->ChangeCount(), 1);
  Grid->CancelUpdate();

  View->CoreController()->ShrinkSiteOnScrollBars = 10;
  VI->ScrollBarsWhileCalculating = true;
  VI->Recalculate();
  VI->ScrollBarsWhileCalculating = false;
  ASSERT_NE(S->DeferredResizeTimer(), nullptr);
  Grid->BeginUpdate();
  for (int I = 0; I < 3 && S->DeferredResizeTimer(); ++I) {
    hb->AdvanceClock(10);
    Pump();
  }
  EXPECT_EQ(S->DeferredResizeTimer(), nullptr) << "one shot";
  EXPECT_EQ(Grid->ChangeCount(), 1) << "the layout follows the new size";
  Grid->CancelUpdate();
}

}  // namespace

namespace {

// Listens for context menus (noting whether they came from the keyboard) and
// for keys, consuming the ones it is told to.
class TCoreListener : public TuxCustomGridNotification {
  PV_CLASS(TCoreListener, TuxCustomGridNotification)
 public:
  std::vector<bool> Menus;
  Word ConsumedKey = 0;
  std::vector<Word> Keys;
  Byte NotificationKinds() override { return Byte(1 << gnkContextMenu | 1 << gnkKeyDown); }
  void Notify(Byte Kind, TObject* Data, bool& Handled) override {
    if (auto* M = dynamic_cast<TuxGridContextMenuNotificationData*>(Data); M && Kind == gnkContextMenu) {
      Menus.push_back(M->FromKeyboard);
      Handled = true;
    }
    if (auto* K = dynamic_cast<TuxGridKeyNotificationData*>(Data); K && Kind == gnkKeyDown) {
      Keys.push_back(K->Message->CharCode());
      if (K->Message->CharCode() == ConsumedKey) K->Message->Result = 1;
    }
  }
};

// The site tells the grid's listeners of context menus and keys; a key a
// listener consumes never reaches the controller.
TEST_F(GridCoreTest, SiteReportsMenusAndKeysToTheGridsListeners) {
  TCoreListener Listener;
  Grid->RegisterNotification(&Listener);
  TuxGridSite* S = View->Site();
  const TPoint At = S->ClientToScreen(TPoint{10, 10});
  SendMessage(S->Handle(), WM_CONTEXTMENU, WPARAM(S->Handle()), MAKELPARAM(At.x, At.y));
  SendMessage(S->Handle(), WM_CONTEXTMENU, WPARAM(S->Handle()), LPARAM(-1));
  EXPECT_EQ(Listener.Menus, (std::vector<bool>{false, true}));

  S->SetFocus();
  Pump();
  ASSERT_TRUE(S->Focused());
  Listener.ConsumedKey = VK_DOWN;
  hb->Key(VK_DOWN);
  hb->Key(VK_UP);
  Pump();
  EXPECT_EQ(Listener.Keys, (std::vector<Word>{VK_DOWN, VK_UP}));
  EXPECT_EQ(View->CoreController()->Keys, std::vector<Word>{VK_UP}) << "the consumed key stops at the listener";
  Grid->UnregisterNotification(&Listener);
}

}  // namespace

namespace {

// A designer's selection link that notes what it is asked.
class TCoreDesignerLink : public IuxGridDesignerLink {
 public:
  std::vector<std::string> Log;
  TPersistent* Selected = nullptr;
  bool IsObjectSelected(TPersistent* Object) override { return Object && Object == Selected; }
  void SelectObject(TPersistent* Object, bool ClearSelection) override {
    Selected = Object;
    Log.push_back(std::string("select ") + Object->ClassName().c_str() + (ClearSelection ? " alone" : ""));
  }
  void UnselectObject(TPersistent* Object) override {
    if (Selected == Object) Selected = nullptr;
    Log.push_back(std::string("unselect ") + Object->ClassName().c_str());
  }
};

// Only a view being designed has a design controller; it passes selection
// requests to the grid's designer link, an object of a clone as the pattern's.
TEST_F(GridCoreTest, DesignControllerSelectsThePatternsObjects) {
  EXPECT_EQ(View->Controller()->DesignController(), nullptr) << "not while the program runs";
  TCoreDesignerLink Link;
  Grid->DesignerLink = &Link;
  View->SetDesigning(true, false);
  TuxGridDesignController* D = View->Controller()->DesignController();
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(View->Controller()->DesignController(), D);
  TuxGridLevel CloneLevel(nullptr), PatternLevel(nullptr);
  View->CoreController()->CloneObject = &CloneLevel;
  View->CoreController()->PatternObject = &PatternLevel;
  D->SelectObject(&CloneLevel, true);
  EXPECT_EQ(Link.Selected, &PatternLevel);
  EXPECT_TRUE(D->IsObjectSelected(&CloneLevel));
  D->UnselectObject(View->OptionsView());
  D->UnselectObject(&CloneLevel);
  EXPECT_FALSE(D->IsObjectSelected(&PatternLevel));
  EXPECT_EQ(Link.Log, (std::vector<std::string>{"select TuxGridLevel alone", "unselect TuxCustomGridOptionsView",
                                                "unselect TuxGridLevel"}));
  Grid->DesignerLink = nullptr;
  EXPECT_FALSE(D->IsObjectSelected(&CloneLevel)) << "no designer, nothing selected";
  View->SetDesigning(false, false);
}

}  // namespace

namespace {

// A view repository holds views outside any grid: they show no data of
// their own, are stored as its children, stay its children when a level of a
// grid links them, and go with it.
TEST_F(GridCoreTest, RepositoryHoldsItsViewsAndStoresThem) {
  auto* Repo = NewObject<TuxGridViewRepository>(Form);
  Repo->SetName("Views");
  auto* V = static_cast<TCoreView*>(Repo->CreateItem(TCoreView::StaticClass()));
  V->SetName("RepoView");
  V->SetDragMode(dmAutomatic);
  EXPECT_EQ(V->Owner(), Form);
  EXPECT_EQ(V->Repository(), Repo);
  ASSERT_EQ(Repo->Count(), 1);
  EXPECT_TRUE(V->IsPattern());
  EXPECT_EQ(V->GetParentComponent(), Repo);

  TuxGridLevel* L = Grid->RootLevel()->Add();
  L->SetGridView(V);
  EXPECT_EQ(V->GridControl(), Grid);
  EXPECT_EQ(V->StorageControl(), nullptr) << "the repository stores it";
  const AnsiString Text = WriteComponentToText(Form);
  const auto At = Text.find("object Views: TuxGridViewRepository");
  ASSERT_NE(At, AnsiString::npos) << Text;
  const auto ViewAt = Text.find("object RepoView: TCoreView");
  ASSERT_NE(ViewAt, AnsiString::npos) << Text;
  EXPECT_GT(ViewAt, At);
  EXPECT_LT(ViewAt, Text.find("object Grid1")) << "written under the repository, not the grid";
  L->SetGridView(nullptr);
  EXPECT_EQ(V->GridControl(), nullptr);

  delete Form;
  Form = NewObject<TCoreForm>(nullptr);
  ReadComponentFromText(Text, Form);
  auto* R = dynamic_cast<TuxGridViewRepository*>(Form->FindComponent("Views"));
  auto* Read = dynamic_cast<TCoreView*>(Form->FindComponent("RepoView"));
  ASSERT_NE(R, nullptr);
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Read->Repository(), R);
  ASSERT_EQ(R->Count(), 1);
  EXPECT_EQ(R->Items(0), Read);
  EXPECT_EQ(Read->DragMode(), dmAutomatic);
  View = nullptr;

  // Leaving the repository drops the view's queued changes; freeing the
  // repository frees the views it still holds.
  auto* Other = static_cast<TCoreView*>(R->CreateItem(TCoreView::StaticClass()));
  auto* G = dynamic_cast<TuxGridControl*>(Form->FindComponent("Grid1"));
  ASSERT_NE(G, nullptr);
  Read->SetControl(G);
  G->BeginUpdate();
  Read->LayoutChanged();
  ASSERT_EQ(G->ChangeCount(), 1);
  Read->SetRepository(nullptr);
  EXPECT_EQ(G->ChangeCount(), 0);
  G->CancelUpdate();
  EXPECT_EQ(R->Count(), 1);
  delete R;
  EXPECT_EQ(Form->FindComponent("RepoView"), Read);
  EXPECT_EQ(Read->Repository(), nullptr);
  for (int I = 0; I < Form->ComponentCount(); ++I) EXPECT_NE(Form->Components(I), Other);
}

}  // namespace

namespace {

// Mutations of a description with a repository and a view's published
// settings and events either read or fail with an exception; what is read
// keeps views and their repository in step.
TEST_F(GridCoreTest, FuzzedViewDescriptionsReadOrFail) {
  const AnsiString Valid =
      "object CoreForm1: TCoreForm\n"
      "  object ViewMenu: TPopupMenu\n"
      "  end\n"
      "  object Views: TuxGridViewRepository\n"
      "    object RepoView: TCoreView\n"
      "      DragMode = dmAutomatic\n"
      "      PopupMenu = ViewMenu\n"
      "      OnDblClick = ViewDblClick\n"
      "    end\n"
      "  end\n"
      "  object Grid1: TuxGridControl\n"
      "    object View1: TCoreView\n"
      "      OptionsBehavior.PostponedSynchronization = False\n"
      "      OptionsView.ScrollBars = ssVertical\n"
      "      OnMouseDown = ViewMouseDown\n"
      "      OnGetStoredProperties = ViewGetStoredProperties\n"
      "    end\n"
      "    object Level1: TuxGridLevel\n"
      "      GridView = View1\n"
      "      Styles.OnGetTabStyle = LevelGetTabStyle\n"
      "    end\n"
      "  end\n"
      "end\n";
  {
    std::unique_ptr<TCoreForm> F(NewObject<TCoreForm>(nullptr));
    ReadComponentFromText(Valid, F.get());
    ASSERT_NE(F->FindComponent("RepoView"), nullptr) << "the unmutated description reads";
  }
  std::mt19937 Rng(1212);
  const char Pieces[] = "=:'\n -9xendobject.TCoreViewDragModeOn";
  int Read = 0;
  for (int Run = 0; Run < 250; ++Run) {
    AnsiString T = Valid;
    const int Edits = 1 + int(Rng() % 3);
    for (int E = 0; E < Edits; ++E) {
      const std::size_t At = Rng() % T.size();
      switch (Rng() % 3) {
        case 0: T[At] = char(32 + Rng() % 95); break;
        case 1: T.erase(At, 1 + Rng() % 6); break;
        case 2: T.insert(At, 1, Pieces[Rng() % (sizeof(Pieces) - 1)]); break;
      }
    }
    std::unique_ptr<TCoreForm> F(NewObject<TCoreForm>(nullptr));
    try {
      ReadComponentFromText(T, F.get());
      ++Read;
    } catch (const Exception&) {
      continue;
    }
    for (int I = 0; I < F->ComponentCount(); ++I) {
      if (auto* R = dynamic_cast<TuxGridViewRepository*>(F->Components(I))) {
        for (int J = 0; J < R->Count(); ++J) ASSERT_EQ(R->Items(J)->Repository(), R);
      }
      if (auto* V = dynamic_cast<TuxCustomGridView*>(F->Components(I))) {
        ASSERT_NE(V->Site(), nullptr);
        if (V->Repository()) { ASSERT_EQ(V->StorageControl(), nullptr); }
      }
    }
  }
  EXPECT_GT(Read, 0);
}

}  // namespace

namespace {

// The grid control keeps a view's site among its components while the view
// is on it; a grid freed before its views takes their sites along.
TEST_F(GridCoreTest, GridKeepsTheSitesOfItsViews) {
  TuxGridSite* S = View->Site();
  EXPECT_EQ(S->Owner(), Grid);
  View->SetControl(nullptr);
  EXPECT_EQ(S->Owner(), nullptr);
  View->SetControl(Grid);
  EXPECT_EQ(S->Owner(), Grid);
  delete Grid;
  Grid = nullptr;
  EXPECT_EQ(View->Site(), nullptr);
  EXPECT_EQ(View->Control(), nullptr);
}

}  // namespace
