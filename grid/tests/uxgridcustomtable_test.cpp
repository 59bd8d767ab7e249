// The record/item table view on the headless backend: its options and
// styles, the filter box and recent filters, the stored filter settings
// (restored from untrusted text), item IDs, copying to the clipboard, the
// navigator's actions and how cells show selection.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "data/data_init.h"
#include "data/uxvariants.h"
#include "editors/editors_init.h"
#include "editors/uxbutton.h"
#include "editors_more/editors_more_init.h"
#include "editors_more/uxfiltercontrol.h"
#include "editors_more/uxfiltercontroldialog.h"
#include "editors_more/uxfilterdialog.h"
#include "framework/framework_init.h"
#include "framework/uxstorage.h"
#include "grid/grid_init.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgridtable.h"
#include "grid/uxgridtableview.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/classes/resources_init.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

AnsiString CTA(const char* Utf8) { return Utf8ToAnsi(Utf8); }

class TCTVRecord : public TuxCustomGridRecord {
  PV_CLASS(TCTVRecord, TuxCustomGridRecord)
 public:
  using TuxCustomGridRecord::TuxCustomGridRecord;
  bool GetHasCells() override { return GetIsData(); }
  bool GetIsData() override { return Level() >= DataController()->Groups()->GetGroupedItemCount(); }
};

class TCTVViewData : public TuxCustomGridTableViewData {
  PV_CLASS(TCTVViewData, TuxCustomGridTableViewData)
 public:
  using TuxCustomGridTableViewData::TuxCustomGridTableViewData;
  TClass GetRecordClass(const TuxRowInfo&) override { return TCTVRecord::StaticClass(); }
};

class TCTVViewInfo : public TuxCustomGridViewInfo {
  PV_CLASS(TCTVViewInfo, TuxCustomGridViewInfo)
 public:
  using TuxCustomGridViewInfo::TuxCustomGridViewInfo;
};

class TCTVItem : public TuxCustomGridTableItem {
  PV_CLASS(TCTVItem, TuxCustomGridTableItem)
 public:
  using TuxCustomGridTableItem::TuxCustomGridTableItem;
};

class TCTVView : public TuxCustomGridTableView {
  PV_CLASS(TCTVView, TuxCustomGridTableView)
 public:
  using TuxCustomGridTableView::TuxCustomGridTableView;
  TClass GetItemClass() override { return TCTVItem::StaticClass(); }
  // The change kinds the view announced.
  std::vector<TuxGridViewChangeKind> Changes;
  void DoChanged(TuxGridViewChangeKind Kind) override {
    Changes.push_back(Kind);
    TuxCustomGridTableView::DoChanged(Kind);
  }

 protected:
  TClass GetViewDataClass() override { return TCTVViewData::StaticClass(); }
  TClass GetViewInfoClass() override { return TCTVViewInfo::StaticClass(); }
};

class TCTVForm : public TForm {
  PV_CLASS(TCTVForm, TForm)
 public:
  explicit TCTVForm(TComponent* AOwner) : TForm(AOwner, 0) {}
};

// Handlers of the view's events, with a log.
class TCTVHandlers : public TObject {
  PV_CLASS(TCTVHandlers, TObject)
 public:
  std::vector<std::string> Log;
  bool DoneDialog = false, DoneCustomization = false;
  TuxStyle* ContentStyle = nullptr;
  void FilterDialogShow(TuxCustomGridTableView*, TuxCustomGridTableItem* Item, bool& Done) {
    Log.push_back("dialog " + std::string(Item ? Item->Caption().c_str() : "-"));
    Done = DoneDialog;
  }
  void FilterCustomization(TuxCustomGridTableView*, bool& Done) {
    Log.push_back("customization");
    Done = DoneCustomization;
  }
  void GetContentStyle(TuxCustomGridTableView*, TuxCustomGridRecord* R, TuxCustomGridTableItem*, TuxStyle*& Style) {
    if (R && R->Index == 0) Style = ContentStyle;
  }
};

void RegisterCTVClasses() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClasses({TCTVView::StaticClass(), TCTVItem::StaticClass(), TCTVForm::StaticClass()});
  // The table kind publishes the filtering options; so does the test's view.
  RegisterProps<TCTVView>([](TPropBuilder<TCTVView>& p) { p.Prop("Filtering", &TCTVView::Filtering); });
  // Columns publish their group position; so do the test's items.
  RegisterProps<TCTVItem>([](TPropBuilder<TCTVItem>& p) {
    p.Prop("GroupIndex", &TCTVItem::GroupIndex, &TCTVItem::SetGroupIndex).Default(-1);
  });
}

// Characters of a story with their roles.
const std::vector<std::vector<const char*>> kCTVRows = {
    {"林黛玉", "主角"}, {"贾宝玉", "主角"}, {"王熙凤", "配角"}, {"薛宝钗", "配角"}, {"晴雯", "丫鬟"}};

class CustomTableViewTest : public CtlTest {
 protected:
  TCTVForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TCTVView* View = nullptr;
  TuxCustomGridTableItem *Name = nullptr, *Role = nullptr;
  TCTVHandlers H;

  void SetUp() override {
    CtlTest::SetUp();
    static bool Resources = false;
    if (!Resources) {
      Resources = true;
      InitResources();  // the filter dialogs' window descriptions
    }
    InitFramework();
    InitData();
    InitPageControl();
    InitEditors();
    InitEditorsMore();
    InitGrid();
    RegisterCTVClasses();
    Form = NewObject<TCTVForm>(nullptr);
    Form->SetName("CTVForm1");
    Form->SetBounds(100, 100, 400, 300);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetName("Grid1");
    Grid->SetBounds(0, 0, 300, 200);
    Grid->SetParent(Form);
    View = NewView(Form, "View1");
    View->SetControl(Grid);
    Grid->RootLevel()->Add()->SetGridView(View);
    Name = View->Items(0);
    Role = View->Items(1);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    FinalizeGrid();
    FinalizeEditorsMore();
    FinalizeEditors();
    FinalizePageControl();
    FinalizeData();
    FinalizeFramework();
    CtlTest::TearDown();
  }

  // A view with the two items and the rows.
  static TCTVView* NewView(TComponent* Owner, const char* ViewName) {
    auto* V = NewObject<TCTVView>(Owner);
    V->SetName(ViewName);
    TuxCustomGridTableItem* N = V->CreateItem();
    N->SetName(AnsiString(ViewName) + "Name");
    N->SetCaption(CTA("姓名"));
    TuxCustomGridTableItem* R = V->CreateItem();
    R->SetName(AnsiString(ViewName) + "Role");
    R->SetCaption(CTA("角色"));
    for (TuxCustomGridTableItem* I : {N, R}) I->SetPropertiesClassName("TuxTextEditProperties");
    TuxCustomDataController* D = V->DataController();
    D->BeginUpdate();
    for (const auto& Row : kCTVRows) {
      const int I = D->AppendRecord();
      D->SetValue(I, 0, CTA(Row[0]));
      D->SetValue(I, 1, CTA(Row[1]));
    }
    D->EndUpdate();
    return V;
  }
  TuxCustomDataController* DC() const { return View->DataController(); }
  TuxGridFilterMRUItems* MRU() const { return View->Filtering()->MRUItems(); }
  // The view's filter made to "Item = Value" (Value empty: no condition).
  static void SetFilter(TuxCustomGridTableView* V, TuxCustomGridTableItem* Item, const AnsiString& Value) {
    TuxDataFilterCriteria* F = V->DataController()->Filter();
    F->BeginUpdate();
    F->Clear();
    if (!Value.empty()) F->AddItem(F->Root(), Item, fckEqual, Variant(Value), Value);
    F->EndUpdate();
  }
  void AddRecent(const AnsiString& Value) {
    std::unique_ptr<TuxDataFilterCriteria> F(DC()->CreateFilter());
    F->AddItem(F->Root(), Name, fckEqual, Variant(Value), Value);
    MRU()->AddFilter(F.get());
  }
  // The first condition's value of a recent filter.
  AnsiString RecentValue(int Index) const {
    TuxFilterCriteriaItemList* Root = MRU()->Items(Index)->Filter()->Root();
    auto* C = Root->GetCount() ? dynamic_cast<TuxFilterCriteriaItem*>(Root->GetItem(0)) : nullptr;
    return C ? VarToStr(C->Value()) : AnsiString("?");
  }
};

// ---------------------------------------------------------------------------
// options

// Counts and widths never go below 0; a negative value is stored as 0.
TEST_F(CustomTableViewTest, NegativeCountsAndWidthsAreStoredAsZero) {
  struct Case {
    const char* Name;
    std::function<void(int)> Set;
    std::function<int()> Get;
  };
  TuxGridFilterBox* B = View->FilterBox();
  TuxCustomGridTableFiltering* F = View->Filtering();
  TuxCustomGridTableOptionsView* O = View->TableOptionsView();
  const std::vector<Case> Cases = {
      {"MRUItemsListDropDownCount", [B](int V) { B->SetMRUItemsListDropDownCount(V); },
       [B] { return B->MRUItemsListDropDownCount(); }},
      {"ItemMRUItemsListCount", [F](int V) { F->SetItemMRUItemsListCount(V); }, [F] { return F->ItemMRUItemsListCount(); }},
      {"ItemPopupDropDownWidth", [F](int V) { F->SetItemPopupDropDownWidth(V); },
       [F] { return F->ItemPopupDropDownWidth(); }},
      {"ItemPopupMaxDropDownItemCount", [F](int V) { F->SetItemPopupMaxDropDownItemCount(V); },
       [F] { return F->ItemPopupMaxDropDownItemCount(); }},
      {"MRUItemsListCount", [F](int V) { F->SetMRUItemsListCount(V); }, [F] { return F->MRUItemsListCount(); }},
      {"CellTextMaxLineCount", [O](int V) { O->SetCellTextMaxLineCount(V); }, [O] { return O->CellTextMaxLineCount(); }},
      {"NavigatorOffset", [O](int V) { O->SetNavigatorOffset(V); }, [O] { return O->NavigatorOffset(); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Set(7);
    EXPECT_EQ(C.Get(), 7);
    C.Set(-3);
    EXPECT_EQ(C.Get(), 0);
  }
  // The item count reaches the recent values of every item.
  F->SetItemMRUItemsListCount(3);
  EXPECT_EQ(Name->DataBinding()->FilterValueMRU()->MaxCount(), 3);
  EXPECT_EQ(Role->DataBinding()->FilterValueMRU()->MaxCount(), 3);
}

// Non-default options, the filter box and the filtering options are written
// into the window description and read back; defaults are left out.
TEST_F(CustomTableViewTest, OptionsRoundTripThroughWindowDescriptions) {
  std::unique_ptr<TCTVForm> F(NewObject<TCTVForm>(nullptr));
  F->SetName("CTVForm2");
  TCTVView* V = NewView(F.get(), "View2");
  const AnsiString Defaults = WriteComponentToText(F.get());
  EXPECT_EQ(Defaults.find("FilterBox."), AnsiString::npos) << Defaults;
  EXPECT_EQ(Defaults.find("OptionsSelection.InvertSelect"), AnsiString::npos) << Defaults;
  V->FilterBox()->SetPosition(fpTop);
  V->FilterBox()->SetVisible(fvAlways);
  V->FilterBox()->SetCustomizeDialog(false);
  V->FilterBox()->SetMRUItemsListDropDownCount(4);
  V->Filtering()->SetMRUItemsListCount(3);
  V->Filtering()->SetMRUItemsList(false);
  V->TableOptionsBehavior()->SetCellHints(true);
  V->TableOptionsBehavior()->SetDragFocusing(dfDragDrop);
  V->TableOptionsBehavior()->SetImmediateEditor(false);
  V->TableOptionsData()->SetAppending(true);
  V->TableOptionsSelection()->SetInvertSelect(false);
  V->TableOptionsSelection()->SetMultiSelect(true);
  V->TableOptionsSelection()->SetHideSelection(true);
  V->TableOptionsSelection()->SetHideFocusRect(false);
  V->TableOptionsView()->SetNavigator(true);
  V->TableOptionsView()->SetNavigatorOffset(20);
  V->TableOptionsView()->SetShowEditButtons(gsebAlways);
  V->NavigatorButtons()->Insert()->SetVisible(false);
  const AnsiString Text = WriteComponentToText(F.get());
  EXPECT_NE(Text.find("FilterBox.Position = fpTop"), AnsiString::npos) << Text;
  EXPECT_NE(Text.find("OptionsSelection.MultiSelect = True"), AnsiString::npos) << Text;
  EXPECT_EQ(Text.find("HideFocusRectOnExit"), AnsiString::npos) << "one value is written under one name";
  F.reset();
  std::unique_ptr<TComponent> R(ReadComponentFromText(Text, nullptr));
  auto* RV = dynamic_cast<TCTVView*>(R->FindComponent("View2"));
  ASSERT_NE(RV, nullptr);
  EXPECT_EQ(RV->FilterBox()->Position(), fpTop);
  EXPECT_EQ(RV->FilterBox()->Visible(), fvAlways);
  EXPECT_FALSE(RV->FilterBox()->CustomizeDialog());
  EXPECT_EQ(RV->FilterBox()->MRUItemsListDropDownCount(), 4);
  EXPECT_EQ(RV->Filtering()->MRUItemsListCount(), 3);
  EXPECT_EQ(RV->Filtering()->MRUItems()->MaxCount(), 4);
  EXPECT_FALSE(RV->Filtering()->MRUItemsList());
  EXPECT_TRUE(RV->TableOptionsBehavior()->CellHints());
  EXPECT_EQ(RV->TableOptionsBehavior()->DragFocusing(), dfDragDrop);
  EXPECT_FALSE(RV->TableOptionsBehavior()->ImmediateEditor());
  EXPECT_TRUE(RV->TableOptionsData()->Appending());
  EXPECT_FALSE(RV->TableOptionsSelection()->InvertSelect());
  EXPECT_TRUE(RV->TableOptionsSelection()->MultiSelect());
  EXPECT_TRUE(RV->DataController()->MultiSelect());
  EXPECT_TRUE(RV->TableOptionsSelection()->HideSelection());
  EXPECT_FALSE(RV->TableOptionsSelection()->HideFocusRectOnExit());
  EXPECT_TRUE(RV->TableOptionsView()->Navigator());
  EXPECT_EQ(RV->TableOptionsView()->NavigatorOffset(), 20);
  EXPECT_EQ(RV->TableOptionsView()->ShowEditButtons(), gsebAlways);
  EXPECT_FALSE(RV->NavigatorButtons()->Insert()->Visible());
  EXPECT_FALSE(RV->NavigatorButtons()->ConfirmDelete());
  EXPECT_EQ(WriteComponentToText(R.get()), Text);
}

// A setter announces its one change kind on a real change only.
TEST_F(CustomTableViewTest, SettersAnnounceTheirChangeKindOnce) {
  struct Case {
    const char* Name;
    std::function<void()> Set;
    TuxGridViewChangeKind Kind;
  };
  TuxGridFilterBox* B = View->FilterBox();
  TuxCustomGridTableFiltering* F = View->Filtering();
  TuxCustomGridTableOptionsSelection* S = View->TableOptionsSelection();
  TuxCustomGridTableOptionsView* O = View->TableOptionsView();
  TuxCustomGridTableOptionsCustomize* C = View->OptionsCustomize();
  const std::vector<Case> Cases = {
      {"CustomizeDialog", [B] { B->SetCustomizeDialog(false); }, vcLayout},
      {"MRUItemsListDropDownCount", [B] { B->SetMRUItemsListDropDownCount(3); }, vcProperty},
      {"Position", [B] { B->SetPosition(fpTop); }, vcLayout},
      {"Visible", [B] { B->SetVisible(fvAlways); }, vcSize},
      {"MRUItemsList", [F] { F->SetMRUItemsList(false); }, vcSize},
      {"MRUItemsListCount", [F] { F->SetMRUItemsListCount(4); }, vcProperty},
      {"ItemPopupDropDownWidth", [F] { F->SetItemPopupDropDownWidth(90); }, vcProperty},
      {"HideFocusRectOnExit", [S] { S->SetHideFocusRectOnExit(false); }, vcLayout},
      {"InvertSelect", [S] { S->SetInvertSelect(false); }, vcLayout},
      {"MultiSelect", [S] { S->SetMultiSelect(true); }, vcProperty},
      {"CellEndEllipsis", [O] { O->SetCellEndEllipsis(true); }, vcLayout},
      {"CellAutoHeight", [O] { O->SetCellAutoHeight(true); }, vcSize},
      {"NavigatorOffset", [O] { O->SetNavigatorOffset(10); }, vcSize},
      {"ItemFiltering", [C] { C->SetItemFiltering(false); }, vcSize},
      {"ItemsQuickCustomization", [C] { C->SetItemsQuickCustomization(true); }, vcSize},
      {"ItemHiding", [C] { C->SetItemHiding(true); }, vcProperty},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    View->Changes.clear();
    K.Set();
    EXPECT_EQ(View->Changes, std::vector<TuxGridViewChangeKind>{K.Kind});
    View->Changes.clear();
    K.Set();
    EXPECT_TRUE(View->Changes.empty()) << "the same value again";
  }
  // The drop-down button of the filter bar comes and goes with the offered filters.
  F->SetMRUItemsList(true);
  View->Changes.clear();
  AddRecent("x");
  EXPECT_EQ(View->Changes, std::vector<TuxGridViewChangeKind>{vcSize});
  View->Changes.clear();
  AddRecent("y");
  EXPECT_TRUE(View->Changes.empty()) << "one more offered filter changes no size";
}

// Descriptions of older programs kept the filter box settings with the
// filtering options; they are read into their new places and never written.
TEST_F(CustomTableViewTest, OlderFilteringPropertiesAreReadIntoTheFilterBox) {
  std::unique_ptr<TCTVForm> F(NewObject<TCTVForm>(nullptr));
  F->SetName("CTVForm3");
  NewView(F.get(), "View3");
  AnsiString Text = WriteComponentToText(F.get());
  F.reset();
  const std::size_t At = Text.find("object View3");
  ASSERT_NE(At, AnsiString::npos) << Text;
  const std::size_t LineEnd = Text.find('\n', At);
  Text.insert(LineEnd + 1,
              "    Filtering.Position = fpTop\n    Filtering.Visible = fvNever\n"
              "    Filtering.CustomizeDialog = False\n    Filtering.DropDownWidth = 120\n"
              "    Filtering.MaxDropDownCount = 9\n    Filtering.MRUItemsListDropDownCount = 6\n");
  std::unique_ptr<TComponent> R(ReadComponentFromText(Text, nullptr));
  auto* V = dynamic_cast<TCTVView*>(R->FindComponent("View3"));
  ASSERT_NE(V, nullptr);
  EXPECT_EQ(V->FilterBox()->Position(), fpTop);
  EXPECT_EQ(V->FilterBox()->Visible(), fvNever);
  EXPECT_FALSE(V->FilterBox()->CustomizeDialog());
  EXPECT_EQ(V->Filtering()->ItemPopupDropDownWidth(), 120);
  EXPECT_EQ(V->Filtering()->ItemPopupMaxDropDownItemCount(), 9);
  EXPECT_EQ(V->FilterBox()->MRUItemsListDropDownCount(), 6);
  const AnsiString Again = WriteComponentToText(R.get());
  EXPECT_EQ(Again.find("Filtering.Position"), AnsiString::npos) << Again;
  EXPECT_NE(Again.find("FilterBox.Position = fpTop"), AnsiString::npos) << Again;
}

// The selection option reads the data controller's state, also after it was
// changed there; the Tab key joins the site's keys once.
TEST_F(CustomTableViewTest, MultiSelectFollowsTheDataControllerAndTabIsAddedOnce) {
  EXPECT_FALSE(View->TableOptionsSelection()->MultiSelect());
  DC()->SetMultiSelect(true);
  EXPECT_TRUE(View->TableOptionsSelection()->MultiSelect());
  View->TableOptionsSelection()->SetMultiSelect(false);
  EXPECT_FALSE(DC()->MultiSelect());
  ASSERT_NE(View->Site(), nullptr);
  View->TableOptionsBehavior()->SetFocusCellOnTab(true);
  const TuxWantedKeys Once = View->Site()->WantedKeys();
  EXPECT_TRUE(Once.Contains(wkTab));
  View->TableOptionsBehavior()->SetFocusCellOnTab(true);
  EXPECT_EQ(View->Site()->WantedKeys().Mask(), Once.Mask());
  View->TableOptionsBehavior()->SetFocusCellOnTab(false);
  EXPECT_FALSE(View->Site()->WantedKeys().Contains(wkTab));
}

// ---------------------------------------------------------------------------
// recent filters

// The default count of 10 limits the list from creation (room for 11: the
// current filter is one of them and never offered); 0 removes the limit.
TEST_F(CustomTableViewTest, RecentFiltersAreLimitedFromCreation) {
  EXPECT_EQ(MRU()->MaxCount(), 11);
  for (int I = 0; I < 15; ++I) AddRecent("v" + IntToStr(I));
  ASSERT_EQ(MRU()->Count(), 11);
  EXPECT_EQ(RecentValue(0), "v14") << "most recent first";
  EXPECT_EQ(RecentValue(10), "v4");
  EXPECT_EQ(MRU()->OfferedItemCount(), 11) << "the current filter is empty, so all are offered";
  SetFilter(View, Name, "v12");
  EXPECT_EQ(MRU()->OfferedItemCount(), 10);
  for (int I = 0; I < MRU()->OfferedItemCount(); ++I) EXPECT_FALSE(MRU()->OfferedItems(I)->EqualsFilter(DC()->Filter()));
  View->Filtering()->SetMRUItemsListCount(0);
  EXPECT_EQ(MRU()->MaxCount(), 0);
  for (int I = 15; I < 30; ++I) AddRecent("v" + IntToStr(I));
  EXPECT_EQ(MRU()->Count(), 26);
  View->Filtering()->SetMRUItemsListCount(2);
  EXPECT_EQ(MRU()->Count(), 3);
}

// Empty criteria are never added; an equal filter moves to the front
// instead of being added twice.
TEST_F(CustomTableViewTest, EmptyFiltersAreNotAddedAndEqualOnesMoveToTheFront) {
  std::unique_ptr<TuxDataFilterCriteria> Empty(DC()->CreateFilter());
  MRU()->AddFilter(Empty.get());
  View->Filtering()->AddFilterToMRU();
  EXPECT_EQ(MRU()->Count(), 0);
  AddRecent("a");
  AddRecent("b");
  AddRecent("a");
  ASSERT_EQ(MRU()->Count(), 2);
  EXPECT_EQ(RecentValue(0), "a");
  EXPECT_EQ(RecentValue(1), "b");
  // The copy is the view's own: changing the source later changes nothing.
  SetFilter(View, Role, CTA("主角"));
  View->Filtering()->AddFilterToMRU();
  SetFilter(View, Role, CTA("配角"));
  EXPECT_EQ(RecentValue(0), CTA("主角"));
}

// The entry equal to the current filter is not offered; when that leaves
// nothing to offer the filter bar loses its drop-down button.
TEST_F(CustomTableViewTest, TheCurrentFilterIsNotOffered) {
  AddRecent(CTA("林黛玉"));
  EXPECT_TRUE(View->Filtering()->HasMRUItems());
  SetFilter(View, Name, CTA("林黛玉"));
  EXPECT_EQ(MRU()->OfferedItemCount(), 0);
  EXPECT_FALSE(View->Filtering()->HasMRUItems());
  SetFilter(View, Name, "");
  EXPECT_TRUE(View->Filtering()->HasMRUItems());
  View->Filtering()->SetMRUItemsList(false);
  EXPECT_FALSE(View->Filtering()->HasMRUItems());
}

// Removing an item takes its conditions out of every recent filter; the
// filters that became empty go.
TEST_F(CustomTableViewTest, RecentFiltersOfARemovedItemGo) {
  AddRecent("a");
  std::unique_ptr<TuxDataFilterCriteria> F(DC()->CreateFilter());
  F->AddItem(F->Root(), Role, fckEqual, Variant(AnsiString("r")), "r");
  MRU()->AddFilter(F.get());
  ASSERT_EQ(MRU()->Count(), 2);
  delete Name;
  Name = nullptr;
  ASSERT_EQ(MRU()->Count(), 1);
  EXPECT_EQ(RecentValue(0), "r");
  EXPECT_EQ(MRU()->OfferedItemCount(), 1);
}

// The view's filter dialog event can take over; without an item, or with
// criteria the custom dialog cannot show, the filter builder is asked for.
TEST_F(CustomTableViewTest, CustomizeDialogAsksTheViewFirst) {
  View->OnFilterDialogShow = TuxGridFilterDialogShowEvent(&H, &TCTVHandlers::FilterDialogShow);
  View->OnFilterCustomization = TuxGridFilterCustomizationEvent(&H, &TCTVHandlers::FilterCustomization);
  H.DoneDialog = true;
  View->Filtering()->RunCustomizeDialog(Name);
  EXPECT_EQ(H.Log, (std::vector<std::string>{"dialog " + std::string(CTA("姓名").c_str())}));
  H.Log.clear();
  H.DoneDialog = false;
  H.DoneCustomization = true;
  View->DoAction(NBDI_FILTER);
  EXPECT_EQ(H.Log, (std::vector<std::string>{"dialog -", "customization"}));
}

// The custom filter dialog for one item: its caption line names the item,
// and OK makes the filter active and remembers it.
TEST_F(CustomTableViewTest, CustomFilterDialogAppliesAndRemembersTheFilter) {
  AnsiString Column;
  bool Shown = false;
  PushModalScript([&](TCustomForm* F) {
    auto* D = static_cast<TuxFilterDialog*>(F);
    Shown = true;
    Column = D->lblColumnCaption->Caption();
    D->Edit1()->SetEditValue(Variant(CTA("配角")));
    hb->AdvanceClock(2000);
    const TPoint P = D->btnOK->ClientToScreen(TPoint{5, 5});
    hb->Click(P.x, P.y);
    Pump();
  });
  View->Filtering()->RunCustomizeDialog(Role);
  if (!Shown) ClearModalScript();
  ASSERT_TRUE(Shown);
  EXPECT_EQ(Column, CTA("角色") + " ");
  EXPECT_TRUE(DC()->Filter()->Active());
  EXPECT_EQ(DC()->GetRowCount(), 2);
  ASSERT_EQ(MRU()->Count(), 1);
  EXPECT_TRUE(MRU()->Items(0)->EqualsFilter(DC()->Filter()));
  EXPECT_EQ(MRU()->OfferedItemCount(), 0) << "the current filter is not offered";
}

// Without an item the filter builder opens on the view's filterable items;
// its OK applies the built filter through the view's link.
TEST_F(CustomTableViewTest, FilterBuilderDialogEditsTheViewsFilter) {
  SetFilter(View, Role, CTA("主角"));
  bool Linked = false;
  AnsiString Caption;
  // The view's show event reaches the dialog; the builder takes the grid's
  // look and feel and keeps its own colour.
  struct TShown : TObject {
    TObject* Sender = nullptr;
    void Show(TObject* S) { Sender = S; }
  } Shown;
  View->OnFilterControlDialogShow = TNotifyEvent(&Shown, &TShown::Show);
  bool SharesLook = false;
  TColor BuilderColor = clNone;
  PushModalScript([&](TCustomForm* F) {
    auto* D = static_cast<TfmFilterControlDialog*>(F);
    auto* B = static_cast<TuxFilterControl*>(D->FilterControl());
    Linked = B->LinkComponent() == View;
    SharesLook = B->LookAndFeel()->MasterLookAndFeel() == Grid->LookAndFeel();
    BuilderColor = B->Color();
    Caption = D->Caption();
    hb->AdvanceClock(2000);
    const TPoint P = D->btOk->ClientToScreen(TPoint{5, 5});
    hb->Click(P.x, P.y);
    Pump();
  });
  View->Filtering()->RunCustomizeDialog(nullptr);
  EXPECT_TRUE(Linked);
  EXPECT_NE(Shown.Sender, nullptr);
  EXPECT_TRUE(SharesLook);
  EXPECT_EQ(BuilderColor, clBtnFace) << "its own default colour";
  EXPECT_FALSE(Caption.empty()) << "the dialog keeps its own caption";
  EXPECT_TRUE(DC()->Filter()->Active());
  EXPECT_EQ(DC()->GetRowCount(), 2);
  ASSERT_EQ(MRU()->Count(), 1);
  EXPECT_EQ(RecentValue(0), CTA("主角"));
}

// ---------------------------------------------------------------------------
// stored settings

// The filter, whether it is active and the recent filters come back, in
// their order, into a fresh view.
TEST_F(CustomTableViewTest, StoredFilterAndRecentFiltersRoundTrip) {
  AddRecent("c");
  AddRecent("b");
  AddRecent("a");
  SetFilter(View, Role, CTA("配角"));
  DC()->Filter()->SetActive(true);
  ASSERT_EQ(DC()->GetRowCount(), 2);
  TMemoryStream S;
  uxStoreToStream(View, &S);
  std::unique_ptr<TCTVForm> F(NewObject<TCTVForm>(nullptr));
  TCTVView* V = NewView(F.get(), "View1");
  S.SetPosition(0);
  uxRestoreFromStream(V, &S);
  EXPECT_TRUE(V->DataController()->Filter()->Active());
  EXPECT_EQ(V->DataController()->Filter()->FilterText(), DC()->Filter()->FilterText());
  EXPECT_EQ(V->DataController()->GetRowCount(), 2);
  TuxGridFilterMRUItems* L = V->Filtering()->MRUItems();
  ASSERT_EQ(L->Count(), 3);
  for (int I = 0; I < 3; ++I) EXPECT_TRUE(L->Items(I)->Equals(MRU()->Items(I))) << I;
  EXPECT_EQ(L->OfferedItemCount(), 3);
}

// Only the recent filters the view holds are stored, not every place the
// list could hold; restoring into a view holding fewer takes them all.
TEST_F(CustomTableViewTest, OnlyTheHeldRecentFiltersAreStored) {
  View->Filtering()->SetMRUItemsListCount(10);
  AddRecent("b");
  AddRecent("a");
  TMemoryStream S;
  uxStoreToStream(View, &S);
  const AnsiString Text(static_cast<const char*>(S.Memory()), static_cast<std::size_t>(S.Size()));
  EXPECT_NE(Text.find("FilterMRUItem1="), AnsiString::npos) << Text;
  EXPECT_NE(Text.find("FilterMRUItem0="), AnsiString::npos) << Text;
  EXPECT_EQ(Text.find("FilterMRUItem2"), AnsiString::npos) << Text;
  EXPECT_EQ(Text.find("FilterMRUItem9"), AnsiString::npos) << Text;
  std::unique_ptr<TCTVForm> F(NewObject<TCTVForm>(nullptr));
  TCTVView* V = NewView(F.get(), "View1");
  S.SetPosition(0);
  uxRestoreFromStream(V, &S);
  TuxGridFilterMRUItems* L = V->Filtering()->MRUItems();
  ASSERT_EQ(L->Count(), 2);
  for (int I = 0; I < 2; ++I) EXPECT_TRUE(L->Items(I)->Equals(MRU()->Items(I))) << I;
}

// A stored recent filter at any index is added to the front of the list.
TEST_F(CustomTableViewTest, StoredRecentFilterAtAnIndexAddsOneEntry) {
  std::unique_ptr<TuxDataFilterCriteria> F(DC()->CreateFilter());
  F->AddItem(F->Root(), Name, fckEqual, Variant(AnsiString("x")), "x");
  TMemoryStream S;
  F->SaveToStream(&S);
  const AnsiString Hex = uxStreamToHexString(&S);
  ASSERT_EQ(MRU()->Count(), 0);
  View->SetStoredPropertyValue("FilterMRUItem3", Variant(Hex));
  ASSERT_EQ(MRU()->Count(), 1);
  EXPECT_EQ(RecentValue(0), "x");
  View->SetStoredPropertyValue("FilterMRUItem0", Variant(AnsiString()));
  EXPECT_EQ(MRU()->Count(), 1) << "an empty text is an empty filter, not added";
  Variant V;
  View->GetStoredPropertyValue("FilterMRUItem0", V);
  EXPECT_EQ(VarToStr(V), Hex);
}

// Stored filter texts are untrusted: a text that is no "Hex:" criteria
// stream is refused with a clear error, and the view keeps its filter and
// recent filters. A bounded run of damaged copies never crashes.
TEST_F(CustomTableViewTest, DamagedStoredFiltersAreRefusedAndChangeNothing) {
  AddRecent("a");
  SetFilter(View, Role, CTA("主角"));
  const AnsiString Filter = DC()->Filter()->FilterText();
  Variant Good;
  View->GetStoredPropertyValue("Filter", Good);
  const AnsiString Hex = VarToStr(Good);
  ASSERT_EQ(Hex.substr(0, 4), "Hex:");
  struct Case {
    const char* Name;
    AnsiString Text;
  };
  const std::vector<Case> Cases = {
      {"bad digit", Hex.substr(0, 10) + "ZZ" + Hex.substr(12)},
      {"no prefix", "00112233"},
      {"cut off", Hex.substr(0, Hex.size() / 2)},
      {"wrong item count", "Hex:FFFFFFFF00FFFFFF7F"},
      {"double-byte text", CTA("Hex:林黛玉")},
  };
  for (const std::string Property : {"Filter", "FilterMRUItem0"}) {
    for (const Case& C : Cases) {
      SCOPED_TRACE(Property + ": " + C.Name);
      try {
        View->CheckStoredPropertyValue(Property, Variant(C.Text));
        ADD_FAILURE() << "accepted";
      } catch (const EuxStoreError& E) {
        EXPECT_NE(E.Message.find(Property), AnsiString::npos) << E.Message;
      }
      EXPECT_THROW(View->SetStoredPropertyValue(Property, Variant(C.Text)), EuxStoreError);
      EXPECT_EQ(DC()->Filter()->FilterText(), Filter);
      EXPECT_EQ(MRU()->Count(), 1);
    }
  }
  // Through the store: the whole restore is refused and nothing changes.
  TMemoryStream S;
  uxStoreToStream(View, &S);
  AnsiString Ini(static_cast<const char*>(S.Memory()), static_cast<std::size_t>(S.Size()));
  // Every stored criteria text: the filter and the recent filters.
  std::vector<std::pair<std::size_t, std::size_t>> Texts;
  for (std::size_t At = Ini.find("=Hex:"); At != AnsiString::npos; At = Ini.find("=Hex:", At + 1))
    Texts.emplace_back(At + 5, Ini.find('\n', At) - (At + 5));
  ASSERT_EQ(Texts.size(), 2u) << Ini;
  SetFilter(View, Name, "b");
  const AnsiString Current = DC()->Filter()->FilterText();
  std::uint32_t Seed = 20261212;
  int Refused = 0;
  for (int Round = 0; Round < 300; ++Round) {
    AnsiString Damaged = Ini;
    Seed = Seed * 1103515245u + 12345u;
    const auto& [Start, Length] = Texts[(Seed >> 20) % Texts.size()];
    const std::size_t Pos = Start + (Seed >> 8) % Length;
    Damaged[Pos] = "0123456789ABCDEFxZ"[(Seed >> 4) % 18];
    TMemoryStream D;
    D.WriteBuffer(Damaged.data(), LongInt(Damaged.size()));
    D.SetPosition(0);
    SetFilter(View, Name, "b");
    while (MRU()->Count() > 1) MRU()->Delete(0);
    MRU()->RefreshOfferedItems();
    try {
      uxRestoreFromStream(View, &D);
    } catch (const EuxStoreError&) {
      ++Refused;
      EXPECT_EQ(DC()->Filter()->FilterText(), Current);
      EXPECT_EQ(MRU()->Count(), 1);
    }
  }
  EXPECT_GT(Refused, 0);
}

// A stored view whose filter holds a range or list with one value is
// refused whole with the store's error; the view keeps its filter, which
// still filters.
TEST_F(CustomTableViewTest, StoredFilterWithAOneValueRangeOrListIsRefusedWhole) {
  SetFilter(View, Role, CTA("主角"));
  DC()->Filter()->SetActive(true);
  const AnsiString Filter = DC()->Filter()->FilterText();
  const int Rows = DC()->GetRowCount();
  ASSERT_GT(Rows, 0);
  TMemoryStream S;
  uxStoreToStream(View, &S);
  const AnsiString Ini(static_cast<const char*>(S.Memory()), static_cast<std::size_t>(S.Size()));
  const std::size_t At = Ini.find("\nFilter=Hex:");
  ASSERT_NE(At, AnsiString::npos) << Ini;
  const std::size_t Start = At + 8, End = Ini.find('\n', Start);
  struct Case {
    const char* Name;
    Byte Kind;
    Variant Value;
  } Cases[] = {
      {"between", fckBetween, Variant(CTA("甲"))},
      {"not between", fckNotBetween, uxMakeVarArray1(Variant(CTA("甲")))},
      {"in", fckInList, Variant(CTA("甲"))},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    std::unique_ptr<TuxDataFilterCriteria> Bad(DC()->CreateFilter());
    Bad->AddItem(Bad->Root(), Name, K.Kind, K.Value, "x");
    TMemoryStream B;
    Bad->SaveToStream(&B);
    AnsiString Damaged = Ini;
    Damaged.replace(Start, End - Start, uxStreamToHexString(&B));
    TMemoryStream D;
    D.WriteBuffer(Damaged.data(), LongInt(Damaged.size()));
    D.SetPosition(0);
    try {
      uxRestoreFromStream(View, &D);
      ADD_FAILURE() << "restored";
    } catch (const EuxStoreError& E) {
      EXPECT_NE(E.Message.find("\"Filter\""), AnsiString::npos) << E.Message;
      EXPECT_NE(E.Message.find("The filter cannot be used"), AnsiString::npos) << E.Message;
    }
    EXPECT_EQ(DC()->Filter()->FilterText(), Filter);
    DC()->Refresh();
    EXPECT_EQ(DC()->GetRowCount(), Rows);
  }
}

// FilterActive takes "TRUE" or "FALSE" in any case and nothing else.
TEST_F(CustomTableViewTest, StoredFilterActiveIsABooleanText) {
  SetFilter(View, Role, CTA("主角"));
  for (const char* T : {"true", "TRUE", "True"}) {
    DC()->Filter()->SetActive(false);
    View->SetStoredPropertyValue("FilterActive", Variant(AnsiString(T)));
    EXPECT_TRUE(DC()->Filter()->Active()) << T;
  }
  EXPECT_THROW(View->CheckStoredPropertyValue("FilterActive", Variant(AnsiString("yes"))), EuxStoreError);
}

// ---------------------------------------------------------------------------
// items

// An ID is never given to a second item, whichever item goes.
TEST_F(CustomTableViewTest, ItemIDsAreNeverReused) {
  std::vector<int> Seen = {Name->ID(), Role->ID()};
  TuxCustomGridTableItem* Third = View->CreateItem();
  Seen.push_back(Third->ID());
  delete Third;  // the item with the highest ID
  TuxCustomGridTableItem* Fourth = View->CreateItem();
  for (int ID : Seen) EXPECT_NE(Fourth->ID(), ID);
  Seen.push_back(Fourth->ID());
  delete Name;
  Name = nullptr;
  TuxCustomGridTableItem* Fifth = View->CreateItem();
  for (int ID : Seen) EXPECT_NE(Fifth->ID(), ID);
  EXPECT_EQ(View->FindItemByID(Fifth->ID()), Fifth);
  EXPECT_EQ(View->FindItemByID(Seen[0]), nullptr);
}

// Restoring settings stored by item ID makes the missing items with the
// stored IDs, and later items get IDs after them.
TEST_F(CustomTableViewTest, RestoredItemsKeepTheirStoredIDs) {
  View->StoringName = "Names";
  TuxCustomGridTableItem* Third = View->CreateItem();
  Third->SetCaption("third");
  Third->SetVisible(false);
  delete Name;
  Name = nullptr;
  TMemoryStream S;
  uxStoreToStream(View, &S);
  std::unique_ptr<TCTVForm> F(NewObject<TCTVForm>(nullptr));
  TCTVView* V = NewView(F.get(), "View1");
  V->StoringName = "Names";
  S.SetPosition(0);
  uxRestoreFromStream(V, &S);
  ASSERT_EQ(V->ItemCount(), 3);
  TuxCustomGridTableItem* Restored = V->FindItemByID(Third->ID());
  ASSERT_NE(Restored, nullptr);
  EXPECT_FALSE(Restored->Visible());
  EXPECT_GT(V->CreateItem()->ID(), Third->ID());
  // An item value out of its range refuses the whole restore.
  AnsiString Ini(static_cast<const char*>(S.Memory()), static_cast<std::size_t>(S.Size()));
  const std::size_t At = Ini.find("SortOrder=");
  ASSERT_NE(At, AnsiString::npos) << Ini;
  Ini.replace(At, 11, "SortOrder=7");
  TMemoryStream D;
  D.WriteBuffer(Ini.data(), LongInt(Ini.size()));
  D.SetPosition(0);
  Role->SetVisible(false);
  EXPECT_THROW(uxRestoreFromStream(View, &D), EuxStoreError);
  EXPECT_FALSE(Role->Visible());
}

// Group and sort positions set while items are taken in bulk wait for the
// end, so that a later position given first still groups in order.
TEST_F(CustomTableViewTest, PendingGroupAndSortPositionsApplyInOrder) {
  View->BeginAssigningItems();
  Role->SetGroupIndex(1);
  Name->SetGroupIndex(0);
  Role->SetSortIndex(0);
  EXPECT_EQ(Name->GroupIndex(), -1) << "waits";
  View->EndAssigningItems();
  EXPECT_EQ(Name->GroupIndex(), 0);
  EXPECT_EQ(Role->GroupIndex(), 1);
  EXPECT_EQ(View->GroupedItemCount(), 2);
  EXPECT_EQ(View->GroupedItems(0), Name);
  EXPECT_EQ(View->GroupedItems(1), Role);
  EXPECT_EQ(View->PendingGroupItems(), nullptr);
}

// Assigning a view matches items by ID, makes the missing ones with their
// IDs, frees the extra ones and copies the filter box, options and events.
TEST_F(CustomTableViewTest, AssigningAViewMatchesItemsByID) {
  std::unique_ptr<TCTVForm> F(NewObject<TCTVForm>(nullptr));
  TCTVView* Copy = NewView(F.get(), "Copy1");
  Copy->CreateItem();  // an extra item the source does not have
  TuxCustomGridTableItem* Third = View->CreateItem();
  Third->SetCaption("third");
  View->ChangeItemIndex(Third, 0);
  View->FilterBox()->SetPosition(fpTop);
  View->OptionsCustomize()->SetItemHiding(true);
  View->OnFilterDialogShow = TuxGridFilterDialogShowEvent(&H, &TCTVHandlers::FilterDialogShow);
  delete Name;
  Name = nullptr;
  Copy->Assign(View);
  ASSERT_EQ(Copy->ItemCount(), 2);
  EXPECT_EQ(Copy->Items(0)->ID(), Third->ID());
  EXPECT_EQ(Copy->Items(0)->Caption(), "third");
  EXPECT_EQ(Copy->Items(1)->ID(), Role->ID());
  EXPECT_EQ(Copy->NextID, View->NextID);
  EXPECT_EQ(Copy->FilterBox()->Position(), fpTop);
  EXPECT_TRUE(Copy->OptionsCustomize()->ItemHiding());
  EXPECT_TRUE(Copy->OnFilterDialogShow == View->OnFilterDialogShow);
}

// A layout copy edits the items of its view: order, visibility and width
// come back, each item keeping its own tag.
TEST_F(CustomTableViewTest, LayoutCopyGivesItsItemsBack) {
  std::unique_ptr<TCTVForm> F(NewObject<TCTVForm>(nullptr));
  auto* Layout = NewObject<TCTVView>(F.get());
  Layout->Assign(View);
  View->PrepareLayoutView(Layout);
  EXPECT_TRUE(Layout->TableOptionsData()->Appending());
  EXPECT_TRUE(Layout->TableOptionsSelection()->MultiSelect());
  EXPECT_TRUE(Layout->TableOptionsView()->Navigator());
  ASSERT_EQ(Layout->ItemCount(), 2);
  EXPECT_EQ(Layout->Items(0)->DataBinding()->LinkedObject(), Name);
  Name->SetTag(7);
  Layout->Items(0)->SetTag(99);
  Layout->Items(0)->SetVisible(false);
  Layout->ChangeItemIndex(Layout->Items(1), 0);
  View->AssignLayout(Layout);
  EXPECT_EQ(View->Items(0), Role);
  EXPECT_FALSE(Name->Visible());
  EXPECT_EQ(Name->Tag(), 7);
}

// A description that lists the group positions in another order than the
// items groups them by position all the same.
TEST_F(CustomTableViewTest, LoadingGroupPositionsOutOfOrderGroupsInOrder) {
  std::unique_ptr<TCTVForm> F(NewObject<TCTVForm>(nullptr));
  F->SetName("CTVForm4");
  TCTVView* V = NewView(F.get(), "View4");
  V->CreateItem()->SetName("View4Third");
  // Positions 2, 1, 0 for the items in their order.
  V->Items(2)->SetGroupIndex(0);
  V->Items(1)->SetGroupIndex(1);
  V->Items(0)->SetGroupIndex(2);
  const AnsiString Text = WriteComponentToText(F.get());
  F.reset();
  const std::size_t First = Text.find("GroupIndex = 2"), Last = Text.find("GroupIndex = 0");
  ASSERT_NE(First, AnsiString::npos) << Text;
  ASSERT_LT(First, Last) << "the first item carries the last position";
  std::unique_ptr<TComponent> R(ReadComponentFromText(Text, nullptr));
  auto* RV = dynamic_cast<TCTVView*>(R->FindComponent("View4"));
  ASSERT_NE(RV, nullptr);
  ASSERT_EQ(RV->GroupedItemCount(), 3);
  for (int I = 0; I < 3; ++I) EXPECT_EQ(RV->GroupedItems(I), RV->Items(2 - I)) << I;
}

// The filter builder sees the filterable items by caption and ID.
TEST_F(CustomTableViewTest, FilterBuilderLinkListsFilterableItemsByID) {
  IuxFilterControl* L = View;
  ASSERT_EQ(L->GetCount(), 2);
  EXPECT_EQ(L->GetCaption(1), CTA("角色"));
  EXPECT_EQ(L->GetItemLink(1), reinterpret_cast<TObject*>(static_cast<std::intptr_t>(Role->ID())));
  EXPECT_EQ(L->GetCriteria(), DC()->Filter());
  EXPECT_EQ(L->GetProperties(0), Name->GetProperties());
  Role->Options()->SetFiltering(false);
  View->RefreshFilterableItemsList();
  EXPECT_EQ(L->GetCount(), 1);
}

// ---------------------------------------------------------------------------
// clipboard

// Every row starts on a line of its own, even after a one-character first
// row; group rows carry only their first item; captions lead when asked.
TEST_F(CustomTableViewTest, ClipboardTextEndsEveryRowBeforeTheNext) {
  TuxCustomDataController* D = DC();
  D->BeginUpdate();
  D->SetValue(0, 0, AnsiString("a"));
  D->SetValue(0, 1, AnsiString());
  D->EndUpdate();
  struct Case {
    const char* Name;
    bool Captions;
    bool HideRole;
    const char* Expected;
  };
  const std::vector<Case> Cases = {
      {"one character first row", false, true, "a\r\n贾宝玉\r\n王熙凤\r\n薛宝钗\r\n晴雯"},
      {"empty second item", false, false, "a\t\r\n贾宝玉\t主角\r\n王熙凤\t配角\r\n薛宝钗\t配角\r\n晴雯\t丫鬟"},
      {"captions first", true, true, "姓名\r\na\r\n贾宝玉\r\n王熙凤\r\n薛宝钗\r\n晴雯"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->TableOptionsBehavior()->SetCopyCaptionsToClipboard(C.Captions);
    Role->SetVisible(!C.HideRole);
    EXPECT_EQ(View->GetClipboardText(true), CTA(C.Expected));
  }
  // Collapsed group rows by role, in the Chinese order: pei, ya, zhu (the
  // last group starts with record 0, which is no new-item record).
  Role->SetVisible(true);
  View->TableOptionsBehavior()->SetCopyCaptionsToClipboard(false);
  D->SetValue(0, 1, CTA("主角"));
  Role->SetGroupIndex(0);
  const AnsiString Grouped = View->GetClipboardText(true);
  EXPECT_EQ(Grouped, CTA("配角\r\n丫鬟\r\n主角")) << AnsiToUtf8(Grouped);
  // The clipboard gives back the same text.
  View->CopyToClipboard(true);
  std::string Back;
  ASSERT_TRUE(PvGetClipboardText(nullptr, Back));
  EXPECT_EQ(AnsiString(Back), Grouped);
}

// ---------------------------------------------------------------------------
// navigator

// The navigator's buttons act through the controller and the data controller.
TEST_F(CustomTableViewTest, NavigatorButtonsMoveEditAndBookmark) {
  IuxNavigatorDataSource* N = View;
  EXPECT_TRUE(N->IsActive());
  DC()->ChangeFocusedRowIndex(0);
  EXPECT_TRUE(N->IsBof());
  struct Case {
    int Button;
    int FocusedRow;
  };
  const std::vector<Case> Moves = {{NBDI_NEXT, 1}, {NBDI_LAST, 4}, {NBDI_PRIOR, 3}, {NBDI_FIRST, 0}};
  for (const Case& C : Moves) {
    N->DoAction(C.Button);
    EXPECT_EQ(DC()->GetFocusedRowIndex(), C.FocusedRow) << C.Button;
  }
  N->DoAction(NBDI_LAST);
  EXPECT_TRUE(N->IsEof());
  N->DoAction(NBDI_SAVEBOOKMARK);
  EXPECT_TRUE(N->IsBookmarkAvailable());
  N->DoAction(NBDI_FIRST);
  N->DoAction(NBDI_GOTOBOOKMARK);
  EXPECT_EQ(DC()->GetFocusedRowIndex(), 4);
  N->ClearBookmark();
  EXPECT_FALSE(N->IsBookmarkAvailable());
  // Edit without a focused item: editing starts, no editor opens.
  View->TableController()->SetFocusedItem(nullptr);
  N->DoAction(NBDI_EDIT);
  EXPECT_TRUE(N->IsEditing());
  EXPECT_EQ(View->TableController()->EditingItem(), nullptr);
  N->DoAction(NBDI_CANCEL);
  EXPECT_FALSE(N->IsEditing());
  // Post keeps the new value.
  N->DoAction(NBDI_EDIT);
  DC()->SetEditValue(0, Variant(CTA("晴雯儿")), evsText);
  N->DoAction(NBDI_POST);
  EXPECT_FALSE(N->IsEditing());
  EXPECT_EQ(VarToStr(DC()->GetValue(DC()->GetFocusedRecordIndex(), 0)), CTA("晴雯儿"));
  const int Before = DC()->GetRecordCount();
  N->DoAction(NBDI_INSERT);
  EXPECT_TRUE(N->IsEditing());
  N->DoAction(NBDI_CANCEL);
  EXPECT_EQ(DC()->GetRecordCount(), Before);
  for (int I = 0; I < NavigatorButtonCount; ++I) EXPECT_TRUE(N->IsActionSupported(I));
  EXPECT_EQ(N->GetNotifier(), View->NavigatorNotifier());
  EXPECT_FALSE(View->NavigatorButtons()->ConfirmDelete());
}

// ---------------------------------------------------------------------------
// counting the records that fit

// With the table kind's layout the controller counts the rows that fit the
// site: focusing a row that is shown scrolls nothing, one below does.
TEST_F(CustomTableViewTest, TheControllerCountsTheRowsTheLayoutShows) {
  auto* G = NewObject<TuxGridControl>(Form);
  G->SetBounds(0, 0, 300, 200);
  G->SetParent(Form);
  auto* V = NewObject<TuxGridTableView>(Form);
  V->SetControl(G);
  G->RootLevel()->Add()->SetGridView(V);
  for (const char* Caption : {"A", "B"}) {
    TuxGridColumn* C = V->CreateColumn();
    C->SetCaption(Caption);
    C->SetPropertiesClassName("TuxTextEditProperties");
  }
  TuxCustomDataController* D = V->DataController();
  D->BeginUpdate();
  for (int R = 0; R < 40; ++R) D->SetValue(D->AppendRecord(), 0, Variant(IntToStr(R)));
  D->EndUpdate();
  G->SizeChanged();
  Pump();
  TuxCustomGridTableController* C = V->TableController();
  const int Shown = C->GetRecordsVisibleCount();
  ASSERT_GT(Shown, 2) << "a 200-pixel site shows several rows";
  ASSERT_LT(Shown, 40);
  D->ChangeFocusedRowIndex(Shown - 1);
  Pump();
  EXPECT_EQ(C->TopRecordIndex(), 0);
  D->ChangeFocusedRowIndex(Shown);
  Pump();
  EXPECT_EQ(C->TopRecordIndex(), 1);
  EXPECT_EQ(C->GetVisibleRecordCount(39, false), Shown) << "counted upwards from the last record";
}

// ---------------------------------------------------------------------------
// styles and selection

// Odd and even records take their slots only when assigned; the content
// event's style wins for the values it assigns, the rest come from below.
TEST_F(CustomTableViewTest, ContentParamsFollowParityAndTheContentEvent) {
  TuxCustomGridTableViewStyles* S = View->TableStyles();
  TuxCustomGridTableViewData* D = View->TableViewData();
  TuxStyle Odd(nullptr), Event(nullptr);
  Odd.SetColor(clYellow);
  Event.SetTextColor(clRed);
  S->SetStyleOf(TuxCustomGridTableViewStyles::ContentOdd, &Odd);
  TuxPaintParams P;
  S->GetContentParams(D->Records(1), Name, P);
  EXPECT_EQ(P.Color, clYellow);
  S->GetContentParams(D->Records(2), Name, P);
  EXPECT_EQ(P.Color, clWindow) << "even records keep Content";
  EXPECT_EQ(P.TextColor, clWindowText);
  H.ContentStyle = &Event;
  S->SetOnGetContentStyle(TuxGridGetCellStyleEvent(&H, &TCTVHandlers::GetContentStyle));
  S->GetContentParams(D->Records(0), Name, P);
  EXPECT_EQ(P.TextColor, clRed);
  EXPECT_EQ(P.Color, clWindow) << "what the event's style leaves unassigned comes from Content";
  S->SetStyleOf(TuxCustomGridTableViewStyles::ContentOdd, nullptr);
  S->SetOnGetContentStyle({});
  // Defaults of the standard painter.
  struct Case {
    int Slot;
    TColor Color, TextColor;
  };
  for (const Case& C : std::vector<Case>{{TuxCustomGridTableViewStyles::FilterBox, clBtnShadow, clBtnHighlight},
                                         {TuxCustomGridTableViewStyles::Inactive, clBtnFace, clBtnText},
                                         {TuxCustomGridTableViewStyles::Selection, clHighlight, clHighlightText},
                                         {TuxCustomGridTableViewStyles::IncSearch, clDefault, clDefault}}) {
    TuxGridDataCellPos Pos(D->Records(0), Name);
    S->GetViewParams(C.Slot, &Pos, nullptr, P);
    EXPECT_EQ(P.Color, C.Color) << C.Slot;
    EXPECT_EQ(P.TextColor, C.TextColor) << C.Slot;
  }
}

// With InvertSelect the focused cell of the focused record shows as
// content and its other cells as selected; HideSelection hides all of it
// while the view is not focused.
TEST_F(CustomTableViewTest, SelectionDisplayFollowsInvertAndHideSelection) {
  View->Site()->SetFocus();
  Pump();
  DC()->ChangeFocusedRowIndex(1);
  Name->Focus();
  TuxCustomGridRecord* R = View->TableViewData()->Records(1);
  ASSERT_TRUE(R->Selected());
  ASSERT_TRUE(View->IsFocused());
  ASSERT_TRUE(View->IsControlFocused()) << Grid->HasFocus() << View->Site()->Focused() << View->Site()->IsFocused();
  EXPECT_FALSE(View->DrawSelected(R, Name, nullptr, false));
  EXPECT_TRUE(View->DrawSelected(R, Role, nullptr, false));
  TuxPaintParams P;
  View->TableStyles()->GetDataCellParams(R, Role, P);
  EXPECT_EQ(P.Color, clHighlight);
  View->TableStyles()->GetDataCellParams(R, Name, P);
  EXPECT_EQ(P.Color, clWindow);
  View->TableOptionsSelection()->SetInvertSelect(false);
  EXPECT_TRUE(View->DrawSelected(R, Name, nullptr, false));
  EXPECT_FALSE(View->DrawSelected(R, Role, nullptr, false));
  View->TableOptionsSelection()->SetHideSelection(true);
  auto* Other = NewObject<TButton>(Form);
  Other->SetParent(Form);
  Other->SetFocus();
  Pump();
  ASSERT_FALSE(View->IsControlFocused());
  for (TuxCustomGridTableItem* I : {Name, Role}) EXPECT_FALSE(View->DrawSelected(R, I, nullptr, false));
}

}  // namespace
