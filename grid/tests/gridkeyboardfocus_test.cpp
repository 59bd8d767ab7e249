// The keyboard's way into, through and out of a grid on a form: Tab and
// Shift+Tab pass the grid in both directions, and switching the grid's top
// level keeps the keyboard in the grid, with the new view.
#include <gtest/gtest.h>

#include "grid/tests/gridtablefixture.h"
#include "grid/uxgriddetails.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridrecordsinfo.h"
#include "grid/uxgridtablectl.h"
#include "platform/controls/stdctrls.h"

namespace {

class GridKeyboardFocusTest : public TableViewFixture {
 protected:
  TEdit* Before = nullptr;
  TEdit* After = nullptr;
  TuxGridTableView* View = nullptr;
  void SetUp() override {
    SetUpGrid(TRect{100, 100, 500, 400}, TRect{0, 30, 300, 210});
    Before = new TEdit(Form);
    Before->SetBounds(0, 0, 100, 20);
    Before->SetParent(Form);
    Before->SetTabOrder(0);
    After = new TEdit(Form);
    After->SetBounds(0, 230, 100, 20);
    After->SetParent(Form);
    View = AddView<TuxGridTableView>();
    AddTextColumn(View, "A", 80);
    View->DataController()->SetRecordCount(3);
    Form->Show();
    Grid->SizeChanged();
    Pump();
  }
  void PressTab(bool Back) {
    hb->Key(VK_TAB, Back ? HeadlessBackend::Shift : 0);
    Pump();
  }
};

TEST_F(GridKeyboardFocusTest, TabAndShiftTabPassTheGridBothWays) {
  Before->SetFocus();
  Pump();
  PressTab(false);
  EXPECT_TRUE(View->Site()->Focused()) << "Tab from the control before";
  EXPECT_TRUE(Grid->HasFocus());
  PressTab(false);
  EXPECT_TRUE(After->Focused()) << "Tab out of the grid";
  EXPECT_FALSE(Grid->HasFocus());
  PressTab(true);
  EXPECT_TRUE(View->Site()->Focused()) << "Shift+Tab from the control after";
  PressTab(true);
  EXPECT_TRUE(Before->Focused()) << "Shift+Tab out of the grid, backwards";
  EXPECT_FALSE(Grid->HasFocus());

  // With sites that are no tab stops the grid is the stop itself, and
  // passes the keyboard on to its view.
  Grid->SetSitesTabStop(false);
  View->UpdateFocusability(true);
  ASSERT_FALSE(View->Site()->TabStop());
  PressTab(false);
  EXPECT_TRUE(View->Site()->Focused());
  PressTab(false);
  EXPECT_TRUE(After->Focused());
  PressTab(true);
  EXPECT_TRUE(View->Site()->Focused());
}

TEST_F(GridKeyboardFocusTest, PressingAnotherTopLevelsTabKeepsTheKeyboardInTheGrid) {
  auto* Second = NewObject<TuxGridTableView>(Form);
  Second->SetControl(Grid);
  TuxGridLevel* Level2 = Grid->RootLevel()->Add();
  Level2->SetCaption("Second");
  Level2->SetGridView(Second);
  AddTextColumn(Second, "B", 60);
  Second->DataController()->SetRecordCount(3);
  Grid->RootLevel()->Items(0)->SetCaption("First");
  Grid->RootLevel()->Options()->SetDetailTabsPosition(dtpTop);
  Pump();
  View->Site()->SetFocus();
  Pump();
  ASSERT_TRUE(View->Site()->Focused());

  ASSERT_NE(Grid->TabsSiteViewInfo(), nullptr);
  const TRect Tab = Grid->TabsSiteViewInfo()->TabsViewInfo()->Items(1)->Bounds;
  const TPoint P = Grid->ClientToScreen(TPoint{(Tab.left + Tab.right) / 2, (Tab.top + Tab.bottom) / 2});
  hb->Click(P.x, P.y);
  Pump();
  ASSERT_EQ(Grid->ActiveLevel(), Level2);
  EXPECT_EQ(Grid->FocusedView(), Second);
  EXPECT_TRUE(Second->Site()->Focused()) << "the keyboard stays in the grid, with the view shown";
  EXPECT_TRUE(Grid->HasFocus());
  const int Row = Second->DataController()->GetFocusedRowIndex();
  hb->Key(VK_DOWN);
  Pump();
  EXPECT_EQ(Second->DataController()->GetFocusedRowIndex(), Row + 1) << "the keys reach the new view";
}

// Leaving the grid by Tab shows its focused record in the inactive colours,
// or, with multi-select, unselects it (the record was the only one
// selected); coming back shows the selection colour again.
TEST_F(GridKeyboardFocusTest, LeavingTheGridShowsTheFocusedRecordInactiveOrUnselected) {
  AddTextColumn(View, "B", 80);
  View->DataController()->ChangeFocusedRowIndex(1);
  Pump();
  Before->SetFocus();
  Pump();
  PressTab(false);
  ASSERT_TRUE(View->Site()->Focused());
  auto* Rows = static_cast<TuxCustomGridTableViewInfo*>(View->ViewInfo())->RecordsViewInfo();
  TRect Row{};
  for (int I = 0; I < Rows->Count(); ++I)
    if (Rows->ItemAt(I)->GridRecord()->Index == 1) Row = Rows->ItemAt(I)->Bounds;
  ASSERT_GT(Row.bottom, Row.top);
  // A point in the second cell: with InvertSelect only the focused cell
  // shows as content.
  const int X = Row.left + 80 + 40, Y = Row.bottom - 3;
  EXPECT_EQ(SitePixel(View, X, Y), RGBOf(clHighlight));
  struct Case {
    const char* Name;
    bool MultiSelect;
    TColor Away;
  };
  for (const Case& C : {Case{"single", false, clBtnFace}, Case{"multi-select", true, clWindow}}) {
    SCOPED_TRACE(C.Name);
    View->OptionsSelection()->SetMultiSelect(C.MultiSelect);
    ASSERT_TRUE(View->Site()->Focused());
    hb->Key(VK_UP);
    hb->Key(VK_DOWN);
    Pump();
    ASSERT_TRUE(View->TableViewData()->Records(1)->Selected());
    EXPECT_EQ(SitePixel(View, X, Y), RGBOf(clHighlight));
    PressTab(false);
    ASSERT_TRUE(After->Focused());
    EXPECT_EQ(View->TableViewData()->Records(1)->Selected(), !C.MultiSelect);
    EXPECT_EQ(SitePixel(View, X, Y), RGBOf(C.Away));
    PressTab(true);
    ASSERT_TRUE(View->Site()->Focused());
    if (!C.MultiSelect) { EXPECT_EQ(SitePixel(View, X, Y), RGBOf(clHighlight)); }
  }
}

}  // namespace

namespace {

// Leaving the grid from its in-place editor is leaving the grid too: the
// focused record shows in the inactive colours, or, with multi-select and
// the record selected alone, is unselected.
TEST_F(GridKeyboardFocusTest, LeavingTheGridFromItsEditorShowsTheFocusedRecordInactiveOrUnselected) {
  AddTextColumn(View, "B", 80);
  Pump();
  auto* Rows = static_cast<TuxCustomGridTableViewInfo*>(View->ViewInfo())->RecordsViewInfo();
  TRect Row{};
  for (int I = 0; I < Rows->Count(); ++I)
    if (Rows->ItemAt(I)->GridRecord()->Index == 1) Row = Rows->ItemAt(I)->Bounds;
  ASSERT_GT(Row.bottom, Row.top);
  // The click goes into the first cell; the second cell shows the record's colour.
  const TPoint Cell = View->Site()->ClientToScreen(TPoint{Row.left + 40, (Row.top + Row.bottom) / 2});
  const int X = Row.left + 80 + 40, Y = Row.bottom - 3;
  const TPoint Away = After->ClientToScreen(TPoint{10, 10});
  struct Case {
    const char* Name;
    bool MultiSelect;
    TColor Colour;
  };
  for (const Case& C : {Case{"single", false, clBtnFace}, Case{"multi-select", true, clWindow}}) {
    SCOPED_TRACE(C.Name);
    View->OptionsSelection()->SetMultiSelect(C.MultiSelect);
    View->DataController()->ChangeFocusedRowIndex(0);
    View->Site()->SetFocus();
    Pump();
    hb->AdvanceClock(2000);
    hb->Click(Cell.x, Cell.y);
    Pump();
    TuxGridTableController* TC = static_cast<TuxGridTableController*>(View->Controller());
    ASSERT_TRUE(TC->EditingController()->IsEditing()) << "the click opened the editor";
    ASSERT_FALSE(View->Site()->Focused()) << "the editor has the keyboard";
    ASSERT_TRUE(View->TableViewData()->Records(1)->Selected());
    EXPECT_EQ(SitePixel(View, X, Y), RGBOf(clHighlight));
    hb->AdvanceClock(2000);
    hb->Click(Away.x, Away.y);
    Pump();
    ASSERT_TRUE(After->Focused());
    EXPECT_FALSE(Grid->HasFocus());
    EXPECT_EQ(View->TableViewData()->Records(1)->Selected(), !C.MultiSelect);
    EXPECT_EQ(SitePixel(View, X, Y), RGBOf(C.Colour));
  }
}

}  // namespace
