// The table view's customization form on the headless backend: opened from
// the controller, its page of hidden columns, columns hidden by dragging their
// headers onto the form and brought back by dragging them out of its list,
// the form's look in each look and feel, and the view going away while the
// form is open.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/data_init.h"
#include "editors/editors_init.h"
#include "framework/framework_init.h"
#include "framework/tests/uxtestresources.h"
#include "grid/grid_init.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgridheader.h"
#include "grid/uxgridmoving.h"
#include "grid/uxgridtablecustom.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtablelayout.h"
#include "grid/uxgridtableview.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/backend/headless/headless.h"
#include "platform/classes/filer.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/gdi/tests/refimage.h"
#include "platform/rtl/strings.h"

namespace {

class TCFView : public TuxGridTableView {
  PV_CLASS(TCFView, TuxGridTableView)
 public:
  using TuxGridTableView::TuxGridTableView;
  TuxGridTableViewInfo* Info() const { return static_cast<TuxGridTableViewInfo*>(ViewInfo()); }

 protected:
  TClass GetViewInfoClass() override { return TuxGridTableViewInfo::StaticClass(); }
  TClass GetPainterClass() override { return TuxGridTablePainter::StaticClass(); }
  TClass GetViewInfoCacheClass() override { return TuxCustomGridTableViewInfoCache::StaticClass(); }
};

class TCFHandlers : public TObject {
  PV_CLASS(TCFHandlers, TObject)
 public:
  std::vector<TuxGridColumn*> PosChanged;
  void ColumnPosChanged(TuxGridTableView*, TuxGridColumn* C) { PosChanged.push_back(C); }
};

// Four columns 90 pixels wide (captions in alphabetical order, so the sorted
// list keeps the item order) over eight records, the group-by box shown. The
// customization form opens to the right of the grid, clear of it.
class CustomizationFormTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TCFView* View = nullptr;
  std::vector<TuxGridColumn*> Cols;
  TCFHandlers H;

  void SetUp() override {
    CtlTest::SetUp();
    RegisterSourceBitmaps();
    InitFramework();
    InitData();
    InitPageControl();
    InitEditors();
    InitGrid();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(50, 50, 560, 400);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetBounds(0, 0, 500, 320);
    Grid->Font()->SetName(PV_FIXED_FONT_NAME);
    Grid->SetParent(Form);
    View = NewObject<TCFView>(Form);
    View->SetControl(Grid);
    Grid->RootLevel()->Add()->SetGridView(View);
    for (const char* Caption : {"Age", "Home", "Name", "Note"}) {
      TuxGridColumn* C = View->CreateColumn();
      C->SetCaption(Caption);
      C->SetWidth(90);
      C->SetPropertiesClassName("TuxTextEditProperties");
      Cols.push_back(C);
    }
    View->OptionsView()->SetGroupByBox(true);
    View->SetOnColumnPosChanged(TuxGridColumnEvent(&H, &TCFHandlers::ColumnPosChanged));
    Form->Show();
    TuxCustomDataController* D = View->DataController();
    D->BeginUpdate();
    const char* Names[] = {"林黛玉", "贾宝玉", "薛宝钗", "王熙凤"};
    const char* Homes[] = {"潇湘馆", "怡红院"};
    for (int R = 0; R < 8; ++R) {
      const int I = D->AppendRecord();
      D->SetValue(I, 0, Variant(12 + R));
      D->SetValue(I, 1, Utf8ToAnsi(Homes[R % 2]));
      D->SetValue(I, 2, Utf8ToAnsi(Names[R % 4]));
      D->SetValue(I, 3, Utf8ToAnsi("无"));
    }
    D->EndUpdate();
    Controller()->CustomizationFormBounds = TRect{640, 100, 820, 400};
    Layout();
  }
  void TearDown() override {
    delete Form;
    FinalizeGrid();
    FinalizeEditors();
    FinalizePageControl();
    FinalizeData();
    FinalizeFramework();
    CtlTest::TearDown();
  }

  void Layout() {
    Grid->SizeChanged();
    Pump();
  }
  TuxGridTableController* Controller() const { return static_cast<TuxGridTableController*>(View->Controller()); }
  TuxGridTableCustomizationForm* OpenForm() {
    Controller()->SetCustomization(true);
    Pump();
    return dynamic_cast<TuxGridTableCustomizationForm*>(Controller()->CustomizationForm());
  }
  TuxGridTableCustomizationForm* CForm() const {
    return dynamic_cast<TuxGridTableCustomizationForm*>(Controller()->CustomizationForm());
  }
  TuxCustomGridItemsInnerListBox* Inner() const { return CForm()->ItemsListBox()->InnerListBox(); }
  std::vector<std::string> Listed() const {
    std::vector<std::string> R;
    TStrings* L = CForm()->ItemsListBox()->Items();
    for (int I = 0; I < L->Count(); ++I) {
      EXPECT_EQ(static_cast<TuxGridColumn*>(L->Objects(I))->Caption(), L->Strings(I));
      R.push_back(L->Strings(I).c_str());
    }
    return R;
  }
  std::vector<std::string> VisibleOrder() {
    std::vector<std::string> R;
    for (int I = 0; I < View->VisibleColumnCount(); ++I) R.push_back(View->VisibleColumns(I)->Caption().c_str());
    return R;
  }
  TuxGridSite* Site() const { return View->Site(); }
  TuxGridTableViewInfo* Info() const { return View->Info(); }
  // Screen points.
  TPoint HeaderPoint(TuxGridColumn* C) {
    TuxGridColumnHeaderViewInfo* Cell = Info()->HeaderViewInfo()->FindItem(C);
    if (!Cell) return TPoint{-1, -1};
    return Site()->ClientToScreen(TPoint{Cell->Bounds.left + 10, (Cell->Bounds.top + Cell->Bounds.bottom) / 2});
  }
  TPoint BoxPoint() {
    const TRect B = Info()->GroupByBoxViewInfo()->Bounds;
    return Site()->ClientToScreen(TPoint{B.right - 20, (B.top + B.bottom) / 2});
  }
  TPoint FormPoint() {
    const TRect B = CForm()->BoundsRect();
    return TPoint{(B.left + B.right) / 2, B.bottom - 30};
  }
  TPoint EntryPoint(int Index) {
    const TRect R = Inner()->ItemRect(Index);
    return Inner()->ClientToScreen(TPoint{R.left + 12, (R.top + R.bottom) / 2});
  }
  void Press(const TPoint& A) {
    hb->AdvanceClock(2000);
    hb->MouseMove(A.x, A.y);
    Pump();
    hb->MouseDown(A.x, A.y);
    Pump();
  }
  void MoveTo(const TPoint& A, const TPoint& B, int Steps = 6) {
    for (int I = 1; I <= Steps; ++I) {
      hb->MouseMove(A.x + (B.x - A.x) * I / Steps, A.y + (B.y - A.y) * I / Steps);
      Pump();
    }
  }
  void Release(const TPoint& B) {
    hb->MouseUp(B.x, B.y);
    Pump();
  }
  void Drag(const TPoint& From, const TPoint& To) {
    Press(From);
    MoveTo(From, To);
    Release(To);
    Layout();
  }
  std::vector<std::uint32_t> ScreenPixels(const TRect& R) { return hb->ComposeScreen(RECT{R.left, R.top, R.right, R.bottom}); }
  TRawImage Capture(const TRect& R) {
    TRawImage Img;
    Img.Width = R.right - R.left;
    Img.Height = R.bottom - R.top;
    const std::vector<std::uint32_t> P = ScreenPixels(R);
    Img.Pixels.assign(P.begin(), P.end());
    return Img;
  }
};

TEST_F(CustomizationFormTest, OpensFromTheControllerWithThePageOfHiddenColumns) {
  Cols[1]->SetVisible(false);
  Cols[3]->SetVisible(false);
  TuxGridTableCustomizationForm* F = OpenForm();
  ASSERT_NE(F, nullptr) << "the table view's controller opens the table form";
  EXPECT_EQ(F->Caption(), Utf8ToAnsi("定制"));
  EXPECT_EQ(F->BoundsRect(), TRect(640, 100, 820, 400));
  ASSERT_NE(F->ItemsPage(), nullptr);
  ASSERT_NE(F->ItemsListBox(), nullptr);
  EXPECT_EQ(F->ItemsListBox()->ClassType(), TuxGridTableColumnsListBox::StaticClass());
  EXPECT_EQ(F->ItemsPage()->Caption(), Utf8ToAnsi("列"));
  EXPECT_TRUE(F->ItemsPage()->TabVisible());
  EXPECT_EQ(F->PageControl()->ActivePage(), F->ItemsPage());
  EXPECT_EQ(F->ItemsListBox()->Parent(), F->ItemsPage());
  EXPECT_TRUE(IsWindowVisible(F->Handle()));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Home", "Note"}));

  // The list follows the view: a column shown or hidden is taken out or put in.
  Cols[1]->SetVisible(true);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Note"}));
  Cols[0]->SetVisible(false);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Age", "Note"}));

  // Entries are drawn like headers: as tall as the painter's header borders and the text need.
  TuxLookAndFeelPainterClass P = F->ItemsListBox()->Style()->GetLookAndFeel()->GetPainter();
  TuxScreenCanvas C;
  C.Font()->Assign(Inner()->Font());
  EXPECT_EQ(Inner()->ItemHeight(), 2 * P->HeaderBorderSize() + C.TextHeight("Qq") + 4);
  EXPECT_TRUE(Inner()->Sorted());

  Controller()->SetCustomization(false);
  Pump();
  EXPECT_EQ(Controller()->CustomizationForm(), nullptr);
}

// Only columns the user can move, that are not hidden and are not visible
// are listed; with column moving off the page's tab is not shown.
TEST_F(CustomizationFormTest, TheListShowsOnlyMovableNotHiddenInvisibleColumns) {
  struct Case {
    const char* Name;
    bool Visible, Hidden, Moving;
    bool Listed;
  };
  const Case Cases[] = {
      {"invisible", false, false, true, true},
      {"visible", true, false, true, false},
      {"hidden", false, true, true, false},
      {"fixed in place", false, false, false, false},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    Cols[2]->SetVisible(K.Visible);
    Cols[2]->SetHidden(K.Hidden);
    Cols[2]->Options()->SetMoving(K.Moving);
    OpenForm();
    ASSERT_NE(CForm(), nullptr);
    EXPECT_EQ(Listed(), K.Listed ? std::vector<std::string>{"Name"} : std::vector<std::string>{});
    Controller()->SetCustomization(false);
    Pump();
  }
  Cols[2]->SetVisible(false);
  Cols[2]->Options()->SetMoving(true);
  View->OptionsCustomize()->SetItemMoving(false);
  OpenForm();
  ASSERT_NE(CForm(), nullptr);
  EXPECT_FALSE(CForm()->ItemsPage()->TabVisible());
  EXPECT_TRUE(Listed().empty()) << "no column can move";
}

// A header dragged onto the form is hidden and listed; dragged back out of
// the list onto the header it shows again where it was dropped.
TEST_F(CustomizationFormTest, HidingByDraggingAHeaderOntoTheFormAndBringingItBack) {
  ASSERT_NE(OpenForm(), nullptr);
  ASSERT_FALSE(View->OptionsCustomize()->ItemHiding()) << "the open form alone lets headers be hidden";
  Press(HeaderPoint(Cols[1]));
  MoveTo(HeaderPoint(Cols[1]), FormPoint());
  auto* O = dynamic_cast<TuxGridColumnHeaderMovingObject*>(Site()->GetDragAndDropObject());
  ASSERT_NE(O, nullptr);
  EXPECT_EQ(O->DestItemContainerKind(), 1) << "over the form";
  EXPECT_FALSE(O->ArrowsVisible());
  Release(FormPoint());
  Layout();
  EXPECT_FALSE(Cols[1]->Visible());
  EXPECT_EQ(VisibleOrder(), (std::vector<std::string>{"Age", "Name", "Note"}));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Home"}));
  ASSERT_EQ(H.PosChanged.size(), 1u);

  // Out of the list, in front of "Note".
  const TPoint From = EntryPoint(0);
  Press(From);
  MoveTo(From, HeaderPoint(Cols[3]), 8);
  O = dynamic_cast<TuxGridColumnHeaderMovingObject*>(Site()->GetDragAndDropObject());
  ASSERT_NE(O, nullptr) << "the site runs the drag that the list started";
  EXPECT_EQ(Site()->DragAndDropState(), odsDragging);
  EXPECT_TRUE(O->IsSourceCustomizationForm());
  EXPECT_EQ(O->Column(), Cols[1]);
  EXPECT_EQ(O->DestItemContainerKind(), 2);
  EXPECT_TRUE(O->ArrowsVisible());
  EXPECT_EQ(Inner()->DragItemIndex, -1);
  // The image is the entry as the list draws it, held where it was grabbed.
  ASSERT_NE(O->DragImage(), nullptr);
  const TRect Entry = Inner()->ItemRect(0);
  EXPECT_EQ(O->DragImage()->Width(), Entry.right - Entry.left);
  EXPECT_EQ(O->DragImage()->Height(), Entry.bottom - Entry.top);
  EXPECT_EQ(O->HotSpot, (TPoint{12, (Entry.bottom - Entry.top) / 2}));
  Release(HeaderPoint(Cols[3]));
  Layout();
  EXPECT_TRUE(Cols[1]->Visible());
  EXPECT_EQ(VisibleOrder(), (std::vector<std::string>{"Age", "Name", "Home", "Note"}));
  EXPECT_TRUE(Listed().empty());
  ASSERT_EQ(H.PosChanged.size(), 2u);
  EXPECT_EQ(H.PosChanged[1], Cols[1]);
  EXPECT_EQ(Controller()->MovingItem, nullptr);
}

// Where an entry dragged out of the form lands: the header shows it, the
// group-by box groups by it, the form itself and an empty place change nothing.
TEST_F(CustomizationFormTest, EntriesDraggedOutOfTheFormLandWhereTheyAreDropped) {
  struct Case {
    const char* Name;
    int Target;  // 0 header (before "Age"), 1 group-by box, 2 the form, 3 the rows below
    bool VisibleAfter;
    int GroupIndexAfter;
    bool StillListed;
    std::size_t Events;
  };
  const Case Cases[] = {
      {"to the header", 0, true, -1, false, 1},
      {"to the group-by box (grouping keeps it out of sight)", 1, false, 0, true, 1},
      {"back onto the form", 2, false, -1, true, 0},
      {"onto the rows", 3, false, -1, true, 0},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    H.PosChanged.clear();
    Cols[2]->SetGroupIndex(-1);
    Cols[2]->SetVisible(false);
    Layout();
    if (!CForm()) OpenForm();
    ASSERT_EQ(Listed(), (std::vector<std::string>{"Name"}));
    const TRect C = Info()->ClientBounds();
    const TPoint Targets[] = {HeaderPoint(Cols[0]), BoxPoint(), FormPoint(),
                              Site()->ClientToScreen(TPoint{(C.left + C.right) / 2, C.bottom - 30})};
    const TPoint To = Targets[K.Target];
    const TPoint From = EntryPoint(0);
    Press(From);
    MoveTo(From, To, 8);
    Release(To);
    Layout();
    EXPECT_EQ(Cols[2]->Visible(), K.VisibleAfter);
    EXPECT_EQ(Cols[2]->GroupIndex(), K.GroupIndexAfter);
    EXPECT_EQ(Listed().size(), K.StillListed ? 1u : 0u);
    EXPECT_EQ(H.PosChanged.size(), K.Events);
    EXPECT_NE(Site()->DragAndDropState(), odsDragging);
  }
}

// Esc pressed while an entry is being dragged ends the drag with nothing
// changed and no trace of the image or the arrows on the screen.
TEST_F(CustomizationFormTest, EscapeInTheListCancelsTheDrag) {
  Cols[2]->SetVisible(false);
  Layout();
  ASSERT_NE(OpenForm(), nullptr);
  const TPoint GridTL = Site()->ClientToScreen(TPoint{0, 0});
  const TRect GridR{GridTL.x, GridTL.y, GridTL.x + 500, GridTL.y + 320};
  const std::vector<std::uint32_t> Before = ScreenPixels(GridR);
  const TPoint From = EntryPoint(0);
  Press(From);
  MoveTo(From, HeaderPoint(Cols[1]), 8);
  ASSERT_EQ(Site()->DragAndDropState(), odsDragging);
  EXPECT_NE(ScreenPixels(GridR), Before) << "the drag shows its image and arrows";
  EXPECT_EQ(GetFocus(), Inner()->Handle()) << "the keys go to the list";
  hb->KeyDown(VK_ESCAPE);
  hb->KeyUp(VK_ESCAPE);
  Pump();
  EXPECT_NE(Site()->DragAndDropState(), odsDragging);
  Release(HeaderPoint(Cols[1]));
  Layout();
  EXPECT_FALSE(Cols[2]->Visible());
  EXPECT_TRUE(H.PosChanged.empty());
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Name"}));
  EXPECT_EQ(ScreenPixels(GridR), Before);
}

// A press that does not leave the entry's drag-detect area is a plain click:
// it selects the entry and starts nothing.
TEST_F(CustomizationFormTest, AClickOnAnEntryOnlySelectsIt) {
  Cols[0]->SetVisible(false);
  Cols[2]->SetVisible(false);
  Layout();
  ASSERT_NE(OpenForm(), nullptr);
  const TPoint P = EntryPoint(1);
  Press(P);
  EXPECT_EQ(Inner()->DragItemIndex, 1);
  hb->MouseMove(P.x + 1, P.y + 1);
  Pump();
  EXPECT_EQ(Inner()->DragItemIndex, 1) << "still inside the drag-detect area";
  Release(P);
  EXPECT_EQ(Inner()->DragItemIndex, -1);
  EXPECT_EQ(Inner()->ItemIndex(), 1);
  EXPECT_NE(Site()->DragAndDropState(), odsDragging);
  EXPECT_FALSE(Cols[2]->Visible());
  EXPECT_TRUE(H.PosChanged.empty());
}

// Dragging a header starts on the page of hidden columns even when another
// page was in front.
TEST_F(CustomizationFormTest, DraggingAHeaderBringsTheColumnsPageToTheFront) {
  ASSERT_NE(OpenForm(), nullptr);
  TuxTabSheet* Other = CForm()->CreatePage("Other", true);
  CForm()->ActivatePage(Other);
  ASSERT_EQ(CForm()->PageControl()->ActivePage(), Other);
  Press(HeaderPoint(Cols[0]));
  MoveTo(HeaderPoint(Cols[0]), FormPoint());
  EXPECT_EQ(CForm()->PageControl()->ActivePage(), CForm()->ItemsPage());
  Release(FormPoint());
  EXPECT_FALSE(Cols[0]->Visible());
  // A page whose tab is hidden is never made active.
  TuxTabSheet* Hidden = CForm()->CreatePage("Hidden", false);
  CForm()->ActivatePage(Hidden);
  EXPECT_EQ(CForm()->PageControl()->ActivePage(), CForm()->ItemsPage());
}

// The grid, its view and columns freed while the form is open, with columns
// listed in it: the form goes with the controller and nothing is touched
// after it was freed (the sanitizer build checks this).
TEST_F(CustomizationFormTest, TheViewGoesAwayWhileTheFormIsOpen) {
  Cols[1]->SetVisible(false);
  Cols[3]->SetVisible(false);
  ASSERT_NE(OpenForm(), nullptr);
  // A listed column deleted first leaves the list at once.
  Cols[3]->Free();
  Cols.pop_back();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Home"}));
  // Then a drag from the list is under way when the whole form with the grid goes
  // (its windows go before its components).
  const TPoint From = EntryPoint(0);
  Press(From);
  MoveTo(From, HeaderPoint(Cols[0]), 8);
  ASSERT_EQ(Site()->DragAndDropState(), odsDragging);
  delete Form;
  Form = nullptr;
  Pump();
  hb->MouseUp(From.x, From.y);
  Pump();
  // No trace of the drag image or the arrows is left where the grid was.
  const std::uint32_t Desktop = hb->ScreenPixel(1900, 1070) & 0xFFFFFF;
  int Stale = 0;
  for (std::uint32_t P : hb->ComposeScreen(RECT{0, 0, 900, 600})) Stale += (P & 0xFFFFFF) != Desktop;
  EXPECT_EQ(Stale, 0);
}

// The view alone freed with its form open and a column listed: the form
// goes with the view's controller, and the grid carries on without a view.
TEST_F(CustomizationFormTest, TheViewAloneFreedWithItsFormOpen) {
  Cols[1]->SetVisible(false);
  Layout();
  ASSERT_NE(OpenForm(), nullptr);
  ASSERT_EQ(Listed(), (std::vector<std::string>{"Home"}));
  const HWND FormWnd = CForm()->Handle();
  View->Free();
  View = nullptr;
  Pump();
  EXPECT_FALSE(IsWindow(FormWnd));
  Grid->SizeChanged();
  Pump();
}

// A look and feel changed while the form is open reaches its list: the
// entries take the new header borders' height and the list its border.
TEST_F(CustomizationFormTest, TheListFollowsALookAndFeelChangedWhileOpen) {
  Cols[1]->SetVisible(false);
  Grid->LookAndFeel()->SetKind(lfStandard);
  Layout();
  ASSERT_NE(OpenForm(), nullptr);
  TuxScreenCanvas C;
  C.Font()->Assign(Inner()->Font());
  const int TextH = C.TextHeight("Qq");
  for (TuxLookAndFeelKind Kind : {lfUltraFlat, lfStandard, lfOffice11}) {
    SCOPED_TRACE(int(Kind));
    Grid->LookAndFeel()->SetKind(Kind);
    Pump();
    ASSERT_NE(CForm(), nullptr);
    const int Border = Inner()->LookAndFeel()->GetPainter()->HeaderBorderSize();
    EXPECT_EQ(Border, CForm()->ItemsListBox()->Style()->GetLookAndFeel()->GetPainter()->HeaderBorderSize());
    EXPECT_EQ(Inner()->ItemHeight(), 2 * Border + TextH + 4);
    EXPECT_EQ(Inner()->HasOwnFrame(), Border <= 1);
    EXPECT_EQ(Inner()->BorderStyle(), Border > 1 ? bsSingle : bsNone);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Home"})) << "the entries stay";
  }
}

// The form's look in each look and feel: the columns page with two entries,
// the thin-bordered ones framed by the list's own sunken line.
TEST_F(CustomizationFormTest, ReferenceImagesInEachLookAndFeel) {
  const struct {
    TuxLookAndFeelKind Kind;
    const char* Name;
  } Kinds[] = {{lfStandard, "standard"}, {lfFlat, "flat"}, {lfUltraFlat, "ultraflat"}, {lfOffice11, "office11"}};
  Cols[1]->SetVisible(false);
  Cols[3]->SetVisible(false);
  Layout();
  hb->MouseMove(1500, 900);
  Pump();
  for (const auto& K : Kinds) {
    SCOPED_TRACE(K.Name);
    Grid->LookAndFeel()->SetKind(K.Kind);
    Layout();
    ASSERT_NE(OpenForm(), nullptr);
    CForm()->ItemsListBox()->SetItemIndex(-1);
    Pump();
    const bool Thick = CForm()->ItemsListBox()->Style()->GetLookAndFeel()->GetPainter()->HeaderBorderSize() > 1;
    EXPECT_EQ(Inner()->HasOwnFrame(), !Thick);
    EXPECT_TRUE(MatchesReference(Capture(CForm()->BoundsRect()), "grid/tests/ref", std::string("customization_") + K.Name));
    Controller()->SetCustomization(false);
    Pump();
  }
}

// ---------------------------------------------------------------------------
// window descriptions

class TCFForm : public TForm {
  PV_CLASS(TCFForm, TForm)
 public:
  explicit TCFForm(TComponent* AOwner) : TForm(AOwner, 0) {}
};

// What the list shows comes from the published settings of a view read from
// a window description: the view's column hiding and moving options and each
// column's Visible, Hidden and Options.Moving.
TEST_F(CustomizationFormTest, PublishedSettingsFromAWindowDescriptionDecideTheList) {
  RegisterClasses({TCFForm::StaticClass()});
  auto* F = new TCFForm(nullptr);
  F->SetName("CFForm");
  auto* G = NewObject<TuxGridControl>(F);
  G->SetName("Grid1");
  G->SetBounds(0, 0, 400, 260);
  G->SetParent(F);
  auto* V = NewObject<TuxGridTableView>(F);
  V->SetName("View1");
  V->SetControl(G);
  auto* Level = NewObject<TuxGridLevel>(F);
  Level->SetName("Level1");
  Level->SetParentComponent(G);
  Level->SetGridView(V);
  V->OptionsCustomize()->SetItemHiding(true);
  const char* Names[] = {"ColA", "ColB", "ColC", "ColD"};
  for (int I = 0; I < 4; ++I) {
    auto* C = NewObject<TuxGridColumn>(F);
    C->SetName(Names[I]);
    V->AddItem(C);
    C->SetCaption(AnsiString("Col ") + char('A' + I));
  }
  V->Columns(1)->SetVisible(false);
  V->Columns(2)->SetVisible(false);
  V->Columns(2)->SetHidden(true);
  V->Columns(3)->SetVisible(false);
  V->Columns(3)->Options()->SetMoving(false);
  const AnsiString Text = WriteComponentToText(F);
  delete F;
  for (const char* Expected : {"OptionsCustomize.ColumnHiding = True", "Visible = False", "Hidden = True",
                               "Options.Moving = False"})
    EXPECT_NE(Text.find(Expected), AnsiString::npos) << Expected << "\n" << Text;

  std::unique_ptr<TComponent> R(ReadComponentFromText(Text, nullptr));
  auto* RF = static_cast<TForm*>(R.get());
  RF->SetBounds(60, 60, 420, 300);
  RF->Show();
  auto* RG = dynamic_cast<TuxGridControl*>(RF->FindComponent("Grid1"));
  ASSERT_NE(RG, nullptr);
  RG->SizeChanged();
  Pump();
  auto* RV = dynamic_cast<TuxGridTableView*>(RF->FindComponent("View1"));
  ASSERT_NE(RV, nullptr);
  EXPECT_TRUE(RV->OptionsCustomize()->ItemHiding());
  RV->Controller()->SetCustomization(true);
  EXPECT_TRUE(RV->Controller()->Customization());
  auto* CF = dynamic_cast<TuxGridTableCustomizationForm*>(RV->Controller()->CustomizationForm());
  ASSERT_NE(CF, nullptr);
  TStrings* L = CF->ItemsListBox()->Items();
  ASSERT_EQ(L->Count(), 1);
  EXPECT_EQ(L->Strings(0), "Col B");
  EXPECT_EQ(L->Objects(0), RV->Columns(1));
  // The form goes with the read form's grid.
  R.reset();
  Pump();
}

}  // namespace
