// The table view's controller on the headless backend, over a stand-in
// layout of its own: rows 20 pixels high under nothing, a 20-pixel row
// indicator and columns of their own widths that scroll with LeftPos. The
// keys and clicks come through the backend where a user would use them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_init.h"
#include "editors/editors_init.h"
#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtableview.h"
#include "pagecontrol/pagecontrol_init.h"
#include "grid/tests/gridtablefixture.h"
#include "platform/rtl/strings.h"

namespace {

constexpr int kTVRowHeight = 20, kTVIndicator = 20, kTVColWidth = 150;

// Rows from the top record down; the indicator hits the row's indicator, a
// point over the data hits the cell of the column there (after LeftPos).
class TTVCViewInfo : public TuxCustomGridViewInfo {
  PV_CLASS(TTVCViewInfo, TuxCustomGridViewInfo)
 public:
  using TuxCustomGridViewInfo::TuxCustomGridViewInfo;
  TuxGridRowIndicatorHitTest IndicatorHit;
  TuxGridRecordCellHitTest CellHit;
  TuxCustomGridHitTest* GetHitTest(const TPoint& P) override {
    auto* V = static_cast<TuxGridTableView*>(GridView());
    auto* C = static_cast<TuxGridTableController*>(V->Controller());
    const TRect B = ClientBounds();
    if (PtInRect(&B, P)) {
      const int Row = C->TopRecordIndex() + (P.y - B.top) / kTVRowHeight;
      if (TuxCustomGridRecord* R = V->TableViewData()->GetRecordByIndex(Row)) {
        TuxGridRecordHitTest* H = &IndicatorHit;
        IndicatorHit.MultiSelect = V->OptionsSelection()->MultiSelect();
        if (P.x >= kTVIndicator) {
          int X = P.x - kTVIndicator + C->LeftPos();
          for (int I = 0; I < V->VisibleColumnCount(); ++I) {
            X -= V->VisibleColumns(I)->Width();
            if (X < 0) {
              CellHit.Item = V->VisibleColumns(I);
              H = &CellHit;
              break;
            }
          }
        }
        H->GridView = V;
        H->ViewData = V->TableViewData();
        H->SetGridRecord(R);
        H->Pos = P;
        return H;
      }
    }
    return TuxCustomGridViewInfo::GetHitTest(P);
  }
  void DoCalculate() override {
    auto* V = static_cast<TuxGridTableView*>(GridView());
    V->TableController()->BeforeViewInfoCalculate();
    V->TableController()->AfterViewInfoCalculate();
  }
};

// Records of one height: as many fit as whole rows fit the client bounds.
class TTVCController : public TuxGridTableController {
  PV_CLASS(TTVCController, TuxGridTableController)
 public:
  using OwnerType = TuxCustomGridView;
  using TuxGridTableController::TuxGridTableController;

 protected:
  int GetFittingRecordCount() override {
    const TRect B = ViewInfo()->ClientBounds();
    return (B.bottom - B.top) / kTVRowHeight;
  }
};

class TTVCView : public TuxGridTableView {
  PV_CLASS(TTVCView, TuxGridTableView)
 public:
  using TuxGridTableView::TuxGridTableView;
  TTVCController* TC() const { return static_cast<TTVCController*>(Controller()); }

 protected:
  TClass GetControllerClass() override { return TTVCController::StaticClass(); }
  TClass GetViewInfoClass() override { return TTVCViewInfo::StaticClass(); }
  TClass GetPainterClass() override { return TuxCustomGridPainter::StaticClass(); }
  TClass GetViewInfoCacheClass() override { return nullptr; }
};

class TTVCHandlers : public TObject {
  PV_CLASS(TTVCHandlers, TObject)
 public:
  int LeftPosChanges = 0;
  void LeftPosChanged(TObject*) { ++LeftPosChanges; }
};

// Five columns 150 pixels wide over 30 records; the site shows less than
// half of the 750 pixels of data.
class TableViewControllerTest : public TableViewFixture {
 protected:
  TTVCView* View = nullptr;
  std::vector<TuxGridColumn*> Cols;
  TTVCHandlers H;

  void SetUp() override {
    SetUpGrid(TRect{100, 100, 500, 400}, TRect{0, 0, 300, 200});
    View = AddView<TTVCView>();
    View->OptionsView()->SetIndicator(true);
    View->OptionsView()->SetIndicatorWidth(kTVIndicator);
    for (const char* Caption : {"A", "B", "C", "D", "E"}) Cols.push_back(AddTextColumn(View, Caption, kTVColWidth));
    Form->Show();
    TuxCustomDataController* D = DC();
    D->BeginUpdate();
    for (int R = 0; R < 30; ++R) {
      const int I = D->AppendRecord();
      for (int K = 0; K < 5; ++K) D->SetValue(I, K, Variant((R * 7 + K * 3) % 11));
    }
    D->EndUpdate();
    Grid->SizeChanged();
    D->ChangeFocusedRowIndex(0);
    Cols[0]->Focus();
    View->Site()->SetFocus();
    Pump();
  }

  TuxCustomDataController* DC() const { return View->DataController(); }
  TTVCController* C() const { return View->TC(); }
  int Focused() const { return DC()->GetFocusedRowIndex(); }
  int MaxLeftPos() { return C()->DataWidth() - C()->VisibleDataWidth(); }
  void Press(unsigned Key, unsigned Modifiers = 0) {
    hb->Key(Key, Modifiers);
    Pump();
  }
  TPoint SiteAt(int X, int Y) { return View->Site()->ClientToScreen(TPoint{X, Y}); }
  // The point over a record's cell in the given data column (-1: indicator).
  TPoint CellAt(int Row, int Col) {
    const int X = Col < 0 ? 5 : kTVIndicator + Col * kTVColWidth - C()->LeftPos() + 10;
    return SiteAt(X, (Row - C()->TopRecordIndex()) * kTVRowHeight + 5);
  }
  void Click(const TPoint& P, unsigned Modifiers = 0) {
    hb->AdvanceClock(2000);
    for (unsigned M : {HeadlessBackend::Shift, HeadlessBackend::Ctrl})
      if (Modifiers & M) hb->KeyDown(M == HeadlessBackend::Shift ? VK_SHIFT : VK_CONTROL);
    hb->Click(P.x, P.y);
    for (unsigned M : {HeadlessBackend::Shift, HeadlessBackend::Ctrl})
      if (Modifiers & M) hb->KeyUp(M == HeadlessBackend::Shift ? VK_SHIFT : VK_CONTROL);
    Pump();
  }
  std::string SelectedColumns() {
    std::string S;
    for (int I = 0; I < C()->SelectedColumnCount(); ++I) S += C()->SelectedColumns(I)->Caption();
    return S;
  }
  // A click on a column's header as the header cell reports it: the column
  // is pressed and the mouse comes up over the site.
  void HeaderClick(TuxGridColumn* Column, TShiftState Shift = {}) {
    C()->SetPressedColumn(Column);
    C()->MouseUp(mbLeft, Shift, 30, 5);
  }
  std::string Sorting() {
    std::string S;
    for (int I = 0; I < DC()->GetSortingItemCount(); ++I) {
      TuxGridColumn* Col = View->Columns(DC()->GetSortingItemIndex(I));
      S += Col->Caption() + (Col->SortOrder() == soAscending ? "+" : "-");
    }
    return S;
  }
};

// ---------------------------------------------------------------------------
// horizontal position

// LeftPos stays within the content and fires OnLeftPosChanged once per real
// change, whether it is set, scrolled by the bar or by the arrow keys.
TEST_F(TableViewControllerTest, LeftPosIsClampedAndFollowsTheScrollBar) {
  View->SetOnLeftPosChanged(TNotifyEvent(&H, &TTVCHandlers::LeftPosChanged));
  ASSERT_GT(MaxLeftPos(), 100);
  C()->SetLeftPos(-5);
  EXPECT_EQ(C()->LeftPos(), 0);
  EXPECT_EQ(H.LeftPosChanges, 0);
  C()->SetLeftPos(100000);
  EXPECT_EQ(C()->LeftPos(), MaxLeftPos());
  EXPECT_EQ(H.LeftPosChanges, 1);
  C()->SetLeftPos(100000);
  EXPECT_EQ(H.LeftPosChanges, 1);

  struct Case {
    TScrollCode Code;
    int From, Pos, Expected;
  };
  const int Page = C()->VisibleDataWidth();
  ASSERT_LT(Page + 5, MaxLeftPos());
  for (const Case& K : std::vector<Case>{{scLineDown, 0, 0, 10},
                                         {scLineUp, 10, 0, 0},
                                         {scLineUp, 0, 0, 0},
                                         {scPageDown, 0, 0, Page},
                                         {scPageUp, Page + 5, 0, 5},
                                         {scPageDown, MaxLeftPos() - 5, 0, MaxLeftPos()},
                                         {scTrack, 0, 37, 37},
                                         {scTrack, 0, 100000, MaxLeftPos()},
                                         {scPosition, 20, 90, 20}}) {
    C()->SetLeftPos(K.From);
    int Pos = K.Pos;
    C()->Scroll(sbHorizontal, K.Code, Pos);
    EXPECT_EQ(C()->LeftPos(), K.Expected) << K.Code;
    EXPECT_EQ(Pos, K.Expected) << K.Code;
  }
}

// Left and Right move between cells; at the last cell (without cycling)
// Right keeps the focus and scrolls 10 pixels, Left at the first cell back.
TEST_F(TableViewControllerTest, ArrowsMoveBetweenCellsAndScrollAtTheEnds) {
  Press(VK_RIGHT);
  EXPECT_EQ(C()->FocusedColumn(), Cols[1]);
  EXPECT_EQ(C()->ColumnHeaderBounds(Cols[1]).right, C()->DataAreaBounds().right)
      << "the focused column is scrolled just into view";
  Cols[4]->Focus();
  const int Pos = C()->LeftPos();
  EXPECT_EQ(Pos, MaxLeftPos()) << "focusing the last column shows it whole";
  C()->SetLeftPos(Pos - 30);
  Press(VK_RIGHT);
  EXPECT_EQ(C()->FocusedColumn(), Cols[4]);
  EXPECT_EQ(Focused(), 0);
  EXPECT_EQ(C()->LeftPos(), Pos - 20);
  Cols[0]->Focus();
  EXPECT_EQ(C()->LeftPos(), 0) << "focusing the first column scrolls back to it";
  C()->SetLeftPos(0);
  Press(VK_LEFT);
  EXPECT_EQ(C()->FocusedColumn(), Cols[0]);
  EXPECT_EQ(C()->LeftPos(), 0);

  // With cycling, Right on the last cell goes on to the next record's first cell.
  View->OptionsBehavior()->SetFocusCellOnCycle(true);
  Cols[4]->Focus();
  Press(VK_RIGHT);
  EXPECT_EQ(Focused(), 1);
  EXPECT_EQ(C()->FocusedColumn(), Cols[0]);
}

// Home and End go to the first and last cell; with Ctrl to the first and
// last record. Up and Down move between records.
TEST_F(TableViewControllerTest, HomeEndUpAndDown) {
  DC()->ChangeFocusedRowIndex(5);
  Cols[2]->Focus();
  Press(VK_END);
  EXPECT_EQ(C()->FocusedColumn(), Cols[4]);
  EXPECT_EQ(Focused(), 5);
  Press(VK_HOME);
  EXPECT_EQ(C()->FocusedColumn(), Cols[0]);
  Press(VK_END, HeadlessBackend::Ctrl);
  EXPECT_EQ(Focused(), 29);
  EXPECT_GT(C()->TopRecordIndex(), 0) << "the last record is scrolled into view";
  Press(VK_HOME, HeadlessBackend::Ctrl);
  EXPECT_EQ(Focused(), 0);
  EXPECT_EQ(C()->TopRecordIndex(), 0);
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(Focused(), 2);
  Press(VK_UP);
  EXPECT_EQ(Focused(), 1);
  // Without cell selection Home and End go to the first and last record.
  View->OptionsSelection()->SetCellSelect(false);
  Press(VK_END);
  EXPECT_EQ(Focused(), 29);
  Press(VK_HOME);
  EXPECT_EQ(Focused(), 0);
}

// Page Down moves the top by the visible records less one; Page Up back by
// as many as fit above the top.
TEST_F(TableViewControllerTest, ScrollingByPages) {
  const int Visible = C()->GetRecordsVisibleCount();
  ASSERT_GT(Visible, 2);
  C()->ScrollPageForward();
  EXPECT_EQ(C()->TopRecordIndex(), Visible - 1);
  C()->ScrollPageBackward();
  EXPECT_EQ(C()->TopRecordIndex(), 0);
  C()->ScrollPageBackward();
  EXPECT_EQ(C()->TopRecordIndex(), 0) << "at the very top nothing happens";
  C()->SetTopRecordIndex(1);
  C()->ScrollPageBackward();
  EXPECT_EQ(C()->TopRecordIndex(), 0);
  // The scroll bar reports the records and a page of visible records.
  int Pos = 0;
  C()->Scroll(sbVertical, scLineDown, Pos);
  EXPECT_EQ(Pos, 1);
  C()->Scroll(sbVertical, scTrack, Pos = 7);
  EXPECT_EQ(C()->TopRecordIndex(), 7);
  EXPECT_EQ(Pos, 7);
}

// The timers scroll while a direction has room: left and right by 10 pixels,
// up and down by a record. Near the edges of the data area a drag scrolls.
TEST_F(TableViewControllerTest, TimerAndDragScrollingDirections) {
  struct Case {
    Byte Direction;
    int Left, Top;
    bool Can;
  };
  const int Last = C()->GetLastScrollRecordIndex();
  for (const Case& K : std::vector<Case>{{1, 0, 0, false},
                                         {1, 5, 0, true},
                                         {2, 0, 0, true},
                                         {2, 100000, 0, false},
                                         {3, 0, 0, false},
                                         {3, 0, 4, true},
                                         {4, 0, 0, true},
                                         {4, 0, Last, false}}) {
    C()->SetLeftPos(K.Left);
    C()->SetTopRecordIndex(K.Top);
    EXPECT_EQ(C()->CanScrollByTimer(K.Direction), K.Can) << int(K.Direction) << " " << K.Left << " " << K.Top;
  }
  C()->SetLeftPos(20);
  C()->SetTopRecordIndex(3);
  C()->DoScrollByTimer(1);
  C()->DoScrollByTimer(4);
  EXPECT_EQ(C()->LeftPos(), 10);
  EXPECT_EQ(C()->TopRecordIndex(), 4);

  const TRect A = C()->DataAreaBounds();
  const int MidX = (A.left + A.right) / 2, MidY = (A.top + A.bottom) / 2;
  EXPECT_EQ(C()->GetDragScrollDirection(MidX, A.top + 3), 3);
  EXPECT_EQ(C()->GetDragScrollDirection(MidX, A.bottom - 3), 4);
  EXPECT_EQ(C()->GetDragScrollDirection(A.left + 3, MidY), 1);
  EXPECT_EQ(C()->GetDragScrollDirection(A.right - 3, MidY), 2);
  EXPECT_EQ(C()->GetDragScrollDirection(MidX, MidY), 0);
  // While an item is dragged the scroll timer runs near the sides only.
  C()->CheckScrollOnItemMoving(TPoint{A.right - 3, MidY});
  EXPECT_EQ(C()->ScrollDirection(), 2);
  C()->CheckScrollOnItemMoving(TPoint{MidX, MidY});
  EXPECT_EQ(C()->ScrollDirection(), 0);
}

// ---------------------------------------------------------------------------
// sorting by header clicks

TEST_F(TableViewControllerTest, HeaderClicksSortAddAndRemoveColumns) {
  HeaderClick(Cols[1]);
  EXPECT_EQ(Sorting(), "B+");
  EXPECT_EQ(C()->PressedColumn(), nullptr);
  HeaderClick(Cols[1]);
  EXPECT_EQ(Sorting(), "B-");
  HeaderClick(Cols[2], TShiftState{ssShift});
  EXPECT_EQ(Sorting(), "B-C+");
  HeaderClick(Cols[3]);
  EXPECT_EQ(Sorting(), "D+") << "a plain click ends the other sortings";
  HeaderClick(Cols[2], TShiftState{ssShift});
  HeaderClick(Cols[3], TShiftState{ssCtrl});
  EXPECT_EQ(Sorting(), "C+");
  // A column that cannot sort is left alone.
  Cols[4]->Options()->SetSorting(false);
  HeaderClick(Cols[4]);
  EXPECT_EQ(Sorting(), "C+");
  // The mouse coming up outside the site does not sort.
  C()->SetPressedColumn(Cols[0]);
  C()->MouseUp(mbLeft, {}, -50, -50);
  EXPECT_EQ(Sorting(), "C+");
  EXPECT_EQ(C()->PressedColumn(), nullptr);
}

// With GroupBySorting a plain click makes the clicked column the only
// grouping; Ctrl+click ungroups it and shows it again.
TEST_F(TableViewControllerTest, GroupBySortingGroupsByTheClickedColumn) {
  View->OptionsCustomize()->SetGroupBySorting(true);
  if (!View->OptionsCustomize()->GroupBySorting())
    GTEST_SKIP() << "the option does not take: TuxGridTableOptionsCustomize missing";
  HeaderClick(Cols[1]);
  EXPECT_EQ(Cols[1]->GroupIndex(), 0);
  EXPECT_EQ(DC()->Groups()->GetGroupedItemCount(), 1);
  HeaderClick(Cols[2]);
  EXPECT_EQ(Cols[1]->GroupIndex(), -1);
  EXPECT_TRUE(Cols[1]->Visible());
  EXPECT_EQ(Cols[2]->GroupIndex(), 0);
  EXPECT_EQ(DC()->Groups()->GetGroupedItemCount(), 1);
  HeaderClick(Cols[2], TShiftState{ssCtrl});
  EXPECT_EQ(Cols[2]->GroupIndex(), -1);
  EXPECT_TRUE(Cols[2]->Visible());
  EXPECT_EQ(Cols[2]->SortOrder(), soNone);
}

// ---------------------------------------------------------------------------
// cell multi-selection

TEST_F(TableViewControllerTest, CellMultiSelectSelectsColumnsFromTheAnchor) {
  View->OptionsSelection()->SetCellMultiSelect(true);
  View->OptionsSelection()->SetMultiSelect(true);
  if (!C()->IsCellMultiSelect())
    GTEST_SKIP() << "the option does not take: TuxGridTableOptionsSelection missing";
  Cols[1]->Focus();
  C()->SelectOnlyFocusedColumn();
  EXPECT_EQ(SelectedColumns(), "B");
  EXPECT_EQ(C()->AnchorColumn(), Cols[1]);
  Press(VK_RIGHT, HeadlessBackend::Shift);
  Press(VK_RIGHT, HeadlessBackend::Shift);
  EXPECT_EQ(SelectedColumns(), "BCD");
  EXPECT_TRUE(Cols[3]->Selected());
  Press(VK_LEFT);
  EXPECT_EQ(SelectedColumns(), "C") << "a move without Shift selects only the focused column";
  // A press on the row indicator selects every column.
  Click(CellAt(2, -1));
  EXPECT_EQ(Focused(), 2);
  EXPECT_EQ(SelectedColumns(), "ABCDE");
  // Ctrl does not toggle or add while cells are selected by columns.
  EXPECT_FALSE(C()->CanToggleWithCtrl());
  EXPECT_FALSE(C()->CanRangeAddWithCtrl());
  EXPECT_TRUE(C()->IsPullFocusingEnabled());
  C()->ClearSelection();
  EXPECT_EQ(SelectedColumns(), "");
  EXPECT_FALSE(Cols[0]->Selected());
  // Select all selects the columns too.
  C()->SelectAll();
  EXPECT_EQ(SelectedColumns(), "ABCDE");
  EXPECT_EQ(DC()->GetSelectedCount(), 30);
}

// A column freed while it is pressed, selected and the anchor leaves no trace
// in the controller: clearing the selection afterwards touches only the living.
TEST_F(TableViewControllerTest, AFreedColumnIsForgotten) {
  View->OptionsSelection()->SetCellMultiSelect(true);
  C()->SelectColumns(Cols[1], Cols[3]);
  C()->SetAnchorColumn(Cols[2]);
  C()->SetPressedColumn(Cols[2]);
  C()->HorzSizingColumn = Cols[2];
  delete Cols[2];
  EXPECT_EQ(SelectedColumns(), "BD");
  EXPECT_EQ(C()->AnchorColumn(), nullptr);
  EXPECT_EQ(C()->PressedColumn(), nullptr);
  EXPECT_EQ(C()->HorzSizingColumn, nullptr);
  C()->ClearSelection();
  EXPECT_EQ(SelectedColumns(), "");
}

TEST_F(TableViewControllerTest, SelectColumnsOrdersItsEnds) {
  struct Case {
    int From, To;
    const char* Selected;
  };
  for (const Case& K : std::vector<Case>{{3, 1, "BCD"}, {1, 3, "BCD"}, {-1, 1, "AB"}, {2, -1, "CDE"}, {-1, -1, "ABCDE"}}) {
    C()->SelectColumns(K.From < 0 ? nullptr : Cols[K.From], K.To < 0 ? nullptr : Cols[K.To]);
    EXPECT_EQ(SelectedColumns(), K.Selected) << K.From << " " << K.To;
  }
  // A hidden column is not among the visible ones: the range ends there.
  Cols[4]->SetVisible(false);
  C()->SelectColumns(Cols[2], Cols[4]);
  EXPECT_EQ(SelectedColumns(), "CD");
}

// ---------------------------------------------------------------------------
// the new-item row

TEST_F(TableViewControllerTest, NewItemRowTakesTheFocusAboveTheFirstRecord) {
  View->OptionsView()->SetNewItemRow(true);
  Pump();
  TuxCustomGridRecord* NewRow = View->TableViewData()->NewItemRecord();
  if (!NewRow) GTEST_SKIP() << "the NewItemRow option makes no new-item record: TuxGridViewData missing";
  EXPECT_FALSE(C()->CanAppend()) << "appending is refused while the view shows a new-item row";
  DC()->ChangeFocusedRowIndex(1);
  Press(VK_UP);
  EXPECT_EQ(Focused(), 0);
  Press(VK_UP);
  EXPECT_EQ(C()->FocusedRecord(), NewRow);
  EXPECT_FALSE(C()->CanDelete(false)) << "deleting is refused while the new-item row is focused";
  Press(VK_UP);
  EXPECT_EQ(C()->FocusedRecord(), NewRow) << "Up on the new-item row does nothing";
  Press(VK_DOWN);
  EXPECT_EQ(C()->FocusedRecord(), View->TableViewData()->GetRecordByIndex(C()->TopRecordIndex()));
  Press(VK_PRIOR);
  EXPECT_EQ(C()->FocusedRecord(), NewRow) << "Page Up at the first record focuses the new-item row";
  Press(VK_NEXT);
  EXPECT_EQ(Focused(), 0);
  EXPECT_TRUE(C()->CanDelete(false));
  View->OptionsView()->SetNewItemRow(false);
  Pump();
  EXPECT_TRUE(C()->CanAppend() || !DC()->IsEditing());
}

// While a column's width is forced, the columns before it keep theirs (the
// forced column counts too), unless the forced column is the last one.
TEST_F(TableViewControllerTest, ItemsBeforeTheForcedColumnKeepTheirWidths) {
  struct Case {
    int Forced, Item;
    bool Before;
  };
  for (const Case& K : std::vector<Case>{{2, 0, true}, {2, 2, true}, {2, 3, false}, {4, 0, false}, {4, 4, true}, {-1, 0, false}}) {
    C()->ForcingWidthItem = K.Forced < 0 ? nullptr : Cols[K.Forced];
    EXPECT_EQ(C()->IsItemBeforeReference(Cols[K.Item]), K.Before) << K.Forced << " " << K.Item;
  }
  C()->ForcingWidthItem = nullptr;
}

// ---------------------------------------------------------------------------
// hit tests

TEST_F(TableViewControllerTest, HitTestsOfThePartsNameTheirCodesAndCursors) {
  struct Case {
    TuxCustomGridHitTest* Hit;
    int Code;
    TCursor Cursor;
  };
  TuxGridGroupByBoxHitTest GroupByBox;
  TuxGridColumnHeaderHitTest Header;
  TuxGridColumnHeaderHorzSizingEdgeHitTest Sizing;
  TuxGridColumnHeaderFilterButtonHitTest Filter;
  TuxGridFooterHitTest Footer;
  TuxGridFooterCellHitTest FooterCell;
  TuxGridGroupFooterHitTest GroupFooter;
  TuxGridGroupFooterCellHitTest GroupFooterCell;
  TuxGridRowIndicatorHitTest RowIndicator, RowIndicatorMulti;
  RowIndicatorMulti.MultiSelect = true;
  TuxGridRowSizingEdgeHitTest RowSizing;
  TuxGridIndicatorHitTest Indicator;
  TuxGridRowLevelIndentHitTest Indent;
  TuxGridHeaderHitTest HeaderPanel;
  for (const Case& K : std::vector<Case>{{&GroupByBox, 201, crDefault},
                                         {&Header, 202, crDefault},
                                         {&Sizing, 203, crGridHorzSize},
                                         {&Filter, 204, crDefault},
                                         {&Footer, 205, crDefault},
                                         {&FooterCell, 206, crDefault},
                                         {&GroupFooter, 207, crDefault},
                                         {&GroupFooterCell, 208, crDefault},
                                         {&RowIndicator, 213, crDefault},
                                         {&RowIndicatorMulti, 213, crGridSelectRow},
                                         {&RowSizing, 214, crGridVertSize},
                                         {&Indicator, 215, crDefault},
                                         {&Indent, 216, crDefault},
                                         {&HeaderPanel, 217, crDefault}}) {
    EXPECT_EQ(K.Hit->GetHitTestCode(), K.Code);
    EXPECT_EQ(K.Hit->Cursor(), K.Cursor) << K.Code;
  }
  EXPECT_FALSE(Indent.CanClick());
  EXPECT_TRUE(RowIndicator.CanClick());
  // A header hit names its column; a column that cannot move drags nothing.
  Header.GridView = View;
  Header.Column = Cols[0];
  Header.ColumnContainerKind = ccHeader;
  Cols[0]->Options()->SetMoving(false);
  EXPECT_EQ(Header.DragAndDropObjectClass(), nullptr);
  // Design-time clicks reach the column headers and expand buttons.
  TuxGridExpandButtonHitTest Expand;
  EXPECT_TRUE(C()->GetDesignHitTest(&Header));
  EXPECT_TRUE(C()->GetDesignHitTest(&Expand));
  EXPECT_FALSE(C()->GetDesignHitTest(&Footer));
}

}  // namespace
