// Rearranging a table view with the mouse on the headless backend: column
// headers dragged within the header, into the group-by box and back, a header
// edge dragged to size its column, and Esc in the middle of a drag.
#include <gtest/gtest.h>

#include <functional>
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
#include "grid/uxgridrows.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtablelayout.h"
#include "grid/uxgridtableview.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/backend/headless/headless.h"
#include "grid/tests/gridtablefixture.h"
#include "platform/rtl/strings.h"

namespace {

class TMVView : public TuxGridTableView {
  PV_CLASS(TMVView, TuxGridTableView)
 public:
  using TuxGridTableView::TuxGridTableView;
  TuxGridTableViewInfo* Info() const { return static_cast<TuxGridTableViewInfo*>(ViewInfo()); }

 protected:
  TClass GetViewInfoClass() override { return TuxGridTableViewInfo::StaticClass(); }
  TClass GetPainterClass() override { return TuxGridTablePainter::StaticClass(); }
  TClass GetViewInfoCacheClass() override { return TuxCustomGridTableViewInfoCache::StaticClass(); }
};

class TMVHandlers : public TObject {
  PV_CLASS(TMVHandlers, TObject)
 public:
  std::vector<TuxGridColumn*> PosChanged, SizeChanged;
  void ColumnPosChanged(TuxGridTableView*, TuxGridColumn* C) { PosChanged.push_back(C); }
  void ColumnSizeChanged(TuxGridTableView*, TuxGridColumn* C) { SizeChanged.push_back(C); }
};

// Four columns 90 pixels wide over twelve unbound records, group-by box shown.
class ColumnMovingTest : public TableViewFixture {
 protected:
  TMVView* View = nullptr;
  std::vector<TuxGridColumn*> Cols;
  TMVHandlers H;

  void BeforeUnits() override { RegisterSourceBitmaps(); }
  void SetUp() override {
    SetUpGrid(TRect{50, 50, 650, 500}, TRect{0, 0, 500, 320}, true);
    View = AddView<TMVView>();
    for (const char* Caption : {"Name", "Place", "Age", "Note"}) Cols.push_back(AddTextColumn(View, Caption, 90));
    View->OptionsView()->SetGroupByBox(true);
    View->SetOnColumnPosChanged(TuxGridColumnEvent(&H, &TMVHandlers::ColumnPosChanged));
    View->SetOnColumnSizeChanged(TuxGridColumnEvent(&H, &TMVHandlers::ColumnSizeChanged));
    Form->Show();
    TuxCustomDataController* D = View->DataController();
    D->BeginUpdate();
    const char* Names[] = {"林黛玉", "贾宝玉", "薛宝钗", "王熙凤"};
    const char* Places[] = {"潇湘馆", "怡红院", "蘅芜苑"};
    for (int R = 0; R < 12; ++R) {
      const int I = D->AppendRecord();
      D->SetValue(I, 0, Utf8ToAnsi(Names[R % 4]));
      D->SetValue(I, 1, Utf8ToAnsi(Places[R % 3]));
      D->SetValue(I, 2, Variant(10 + R));
      D->SetValue(I, 3, Utf8ToAnsi("无"));
    }
    D->EndUpdate();
    Layout();
  }

  void Layout() {
    Grid->SizeChanged();
    Pump();
  }
  TuxGridSite* Site() const { return View->Site(); }
  TuxGridTableViewInfo* Info() const { return View->Info(); }
  TPoint Screen(const TPoint& P) { return Site()->ClientToScreen(P); }
  // The middle of a column's cell in the header (container 2) or the group-by box (3).
  TPoint HeaderPoint(TuxGridColumn* C, bool InBox = false) {
    TuxGridColumnContainerViewInfo* Cont = InBox ? static_cast<TuxGridColumnContainerViewInfo*>(Info()->GroupByBoxViewInfo())
                                                 : Info()->HeaderViewInfo();
    TuxGridColumnHeaderViewInfo* Cell = Cont->FindItem(C);
    if (!Cell) return TPoint{-1, -1};
    // Left of the middle, away from the sizing edge.
    return TPoint{Cell->Bounds.left + 10, (Cell->Bounds.top + Cell->Bounds.bottom) / 2};
  }
  TRect BoxBounds() { return Info()->GroupByBoxViewInfo()->Bounds; }
  TPoint BoxFreePoint() {
    const TRect B = BoxBounds();
    return TPoint{B.right - 20, (B.top + B.bottom) / 2};
  }
  std::vector<std::string> VisibleOrder() {
    std::vector<std::string> R;
    for (int I = 0; I < View->VisibleColumnCount(); ++I) R.push_back(View->VisibleColumns(I)->Caption().c_str());
    return R;
  }
  void Press(const TPoint& From) {
    const TPoint A = Screen(From);
    hb->AdvanceClock(2000);
    hb->MouseMove(A.x, A.y);
    Pump();
    hb->MouseDown(A.x, A.y);
    Pump();
  }
  void MoveTo(const TPoint& From, const TPoint& To, int Steps = 6) {
    const TPoint A = Screen(From), B = Screen(To);
    for (int I = 1; I <= Steps; ++I) {
      hb->MouseMove(A.x + (B.x - A.x) * I / Steps, A.y + (B.y - A.y) * I / Steps);
      Pump();
    }
  }
  void Release(const TPoint& At) {
    const TPoint B = Screen(At);
    hb->MouseUp(B.x, B.y);
    Pump();
  }
  void Drag(const TPoint& From, const TPoint& To) {
    Press(From);
    MoveTo(From, To);
    Release(To);
    Layout();
  }
  std::vector<std::uint32_t> GridPixels() {
    const TPoint TL = Screen({0, 0});
    const RECT R{TL.x, TL.y, TL.x + 500, TL.y + 320};
    return hb->ComposeScreen(R);
  }
};

TEST_F(ColumnMovingTest, HeaderToGroupByBoxAndBackGroupsAndUngroups) {
  Drag(HeaderPoint(Cols[1]), BoxFreePoint());
  EXPECT_EQ(Cols[1]->GroupIndex(), 0);
  EXPECT_EQ(View->DataController()->GetRowCount(), 3) << "one collapsed group row per place";
  ASSERT_EQ(H.PosChanged.size(), 1u);
  EXPECT_EQ(H.PosChanged[0], Cols[1]);
  EXPECT_FALSE(Cols[1]->Visible()) << "grouping hides the column";
  EXPECT_EQ(static_cast<TuxGridTableController*>(View->Controller())->MovingItem, nullptr);

  // Back onto the header, in front of "Note": ungrouped and shown there.
  Drag(HeaderPoint(Cols[1], true), HeaderPoint(Cols[3]));
  EXPECT_EQ(Cols[1]->GroupIndex(), -1);
  EXPECT_TRUE(Cols[1]->Visible());
  EXPECT_EQ(View->DataController()->GetRowCount(), 12);
  EXPECT_EQ(VisibleOrder(), (std::vector<std::string>{"Name", "Age", "Place", "Note"}));
  EXPECT_EQ(H.PosChanged.size(), 2u);
}

// Inside the group-by box a grouped column changes its grouping level; a
// header dropped in front of a grouped column groups before it.
TEST_F(ColumnMovingTest, GroupByBoxOrderFollowsTheDrop) {
  Cols[1]->SetGroupIndex(0);
  Cols[2]->SetGroupIndex(1);
  Layout();
  Drag(HeaderPoint(Cols[2], true), HeaderPoint(Cols[1], true));
  EXPECT_EQ(Cols[2]->GroupIndex(), 0);
  EXPECT_EQ(Cols[1]->GroupIndex(), 1);
  ASSERT_EQ(H.PosChanged.size(), 1u);

  Drag(HeaderPoint(Cols[0]), HeaderPoint(Cols[1], true));
  EXPECT_EQ(Cols[2]->GroupIndex(), 0);
  EXPECT_EQ(Cols[0]->GroupIndex(), 1);
  EXPECT_EQ(Cols[1]->GroupIndex(), 2);
}

TEST_F(ColumnMovingTest, MovingAHeaderBetweenOthersChangesTheOrder) {
  // Drops next to the column's own place change nothing and fire nothing.
  Drag(HeaderPoint(Cols[1]), HeaderPoint(Cols[1]));
  Drag(HeaderPoint(Cols[1]), HeaderPoint(Cols[2]));
  EXPECT_EQ(VisibleOrder(), (std::vector<std::string>{"Name", "Place", "Age", "Note"}));
  EXPECT_TRUE(H.PosChanged.empty());

  Drag(HeaderPoint(Cols[0]), HeaderPoint(Cols[3]));
  EXPECT_EQ(VisibleOrder(), (std::vector<std::string>{"Place", "Age", "Name", "Note"}));
  ASSERT_EQ(H.PosChanged.size(), 1u);
  EXPECT_EQ(H.PosChanged[0], Cols[0]);

  // Past the last header: the column goes last.
  TuxGridColumnHeaderViewInfo* Last = Info()->HeaderViewInfo()->FindItem(Cols[3]);
  Drag(HeaderPoint(Cols[1]), TPoint{Last->Bounds.right + 20, HeaderPoint(Cols[3]).y});
  EXPECT_EQ(VisibleOrder(), (std::vector<std::string>{"Age", "Name", "Note", "Place"}));
}

TEST_F(ColumnMovingTest, ColumnThatCannotGroupStaysOutOfTheBox) {
  Cols[2]->Options()->SetGrouping(false);
  Drag(HeaderPoint(Cols[2]), BoxFreePoint());
  EXPECT_EQ(Cols[2]->GroupIndex(), -1);
  EXPECT_TRUE(Cols[2]->Visible());
  EXPECT_TRUE(H.PosChanged.empty());
}

// Esc in the middle of a header move or a column sizing ends the drag with
// nothing changed and the image, arrows or sizing line gone from the screen.
TEST_F(ColumnMovingTest, EscapeCancelsAndLeavesNoTraceOnTheScreen) {
  TuxGridColumnHeaderViewInfo* Cell = Info()->HeaderViewInfo()->FindItem(Cols[0]);
  const int Y = (Cell->Bounds.top + Cell->Bounds.bottom) / 2;
  struct Case {
    const char* Name;
    TPoint From, To;
  };
  const Case Cases[] = {
      {"header to the group-by box", HeaderPoint(Cols[0]), BoxFreePoint()},
      {"header edge", TPoint{Cell->Bounds.right - 2, Y}, TPoint{Cell->Bounds.right + 50, Y}},
  };
  const int Width = Cols[0]->Width();
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    const std::vector<std::uint32_t> Before = GridPixels();
    Press(K.From);
    MoveTo(K.From, K.To);
    EXPECT_EQ(Site()->DragAndDropState(), odsDragging);
    EXPECT_NE(GridPixels(), Before) << "the drag shows its feedback";
    hb->KeyDown(VK_ESCAPE);
    hb->KeyUp(VK_ESCAPE);
    Pump();
    EXPECT_NE(Site()->DragAndDropState(), odsDragging);
    Release(K.To);
    Layout();
    EXPECT_EQ(Cols[0]->GroupIndex(), -1);
    EXPECT_EQ(Cols[0]->Width(), Width);
    EXPECT_TRUE(H.PosChanged.empty());
    EXPECT_TRUE(H.SizeChanged.empty());
    EXPECT_EQ(GridPixels(), Before);
  }
}

// Arrows point at a drop place only where the drop would change something.
TEST_F(ColumnMovingTest, ArrowsShowOnlyAtPlacesThatChangeTheOrder) {
  const TPoint From = HeaderPoint(Cols[1]);
  Press(From);
  MoveTo(From, HeaderPoint(Cols[2]));
  auto* O = dynamic_cast<TuxGridColumnHeaderMovingObject*>(Site()->GetDragAndDropObject());
  ASSERT_NE(O, nullptr);
  EXPECT_EQ(O->DestItemContainerKind(), 2);
  EXPECT_FALSE(O->ArrowsVisible()) << "next to its own place";
  MoveTo(HeaderPoint(Cols[2]), HeaderPoint(Cols[3]));
  EXPECT_TRUE(O->ArrowsVisible());
  EXPECT_EQ(O->DestZone()->ItemIndex, 3);
  MoveTo(HeaderPoint(Cols[3]), BoxFreePoint());
  EXPECT_EQ(O->DestItemContainerKind(), 3);
  EXPECT_TRUE(O->ArrowsVisible());
  EXPECT_EQ(static_cast<TuxGridTableController*>(View->Controller())->MovingItem, Cols[1]);
  Release(BoxFreePoint());
}

TEST_F(ColumnMovingTest, DraggingAHeaderEdgeSizesTheColumn) {
  TuxGridColumnHeaderViewInfo* Cell = Info()->HeaderViewInfo()->FindItem(Cols[1]);
  const int Y = (Cell->Bounds.top + Cell->Bounds.bottom) / 2;
  const TPoint Edge{Cell->Bounds.right - 2, Y};
  ASSERT_EQ(View->ViewInfo()->GetHitTest(Edge.x, Edge.y)->GetHitTestCode(), 203);
  const int Before = Cols[1]->Width();

  Drag(Edge, TPoint{Edge.x + 40, Y});
  EXPECT_EQ(Cols[1]->Width(), Before + 40);
  ASSERT_EQ(H.SizeChanged.size(), 1u);
  EXPECT_EQ(H.SizeChanged[0], Cols[1]);

  // Far to the left: the width stops at the column's minimum.
  Cell = Info()->HeaderViewInfo()->FindItem(Cols[1]);
  const TPoint Edge2{Cell->Bounds.right - 2, Y};
  Drag(Edge2, TPoint{Cell->Bounds.left - 60, Y});
  EXPECT_EQ(Cols[1]->Width(), Cols[1]->MinWidth());

  // A sizing drag that ends where it began changes nothing.
  H.SizeChanged.clear();
  Cell = Info()->HeaderViewInfo()->FindItem(Cols[1]);
  const TPoint Edge3{Cell->Bounds.right - 2, Y};
  const int W = Cols[1]->Width();
  Press(Edge3);
  MoveTo(Edge3, TPoint{Edge3.x + 30, Y});
  MoveTo(TPoint{Edge3.x + 30, Y}, Edge3);
  Release(Edge3);
  EXPECT_EQ(Cols[1]->Width(), W);
  EXPECT_TRUE(H.SizeChanged.empty());
  EXPECT_EQ(static_cast<TuxGridTableController*>(View->Controller())->HorzSizingColumn, nullptr);
}

// A header dragged away from the header panel (to the rows below) is hidden
// only when the view lets the user hide columns; a grouped column dragged out
// of the group-by box is ungrouped and shown again.
TEST_F(ColumnMovingTest, DraggingAwayHidesOrUngroups) {
  struct Case {
    bool Hiding;
    bool Grouped;
    bool VisibleAfter;
    int GroupIndexAfter;
    std::size_t Events;
  };
  const Case Cases[] = {
      {false, false, true, -1, 0},
      {true, false, false, -1, 1},
      {false, true, true, -1, 1},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(std::string("hiding ") + (K.Hiding ? "on" : "off") + (K.Grouped ? ", grouped" : ""));
    H.PosChanged.clear();
    View->OptionsCustomize()->SetItemHiding(K.Hiding);
    Cols[2]->SetVisible(true);
    Cols[2]->SetGroupIndex(K.Grouped ? 0 : -1);
    if (K.Grouped) Cols[2]->SetVisible(false);
    Layout();
    const TRect C = Info()->ClientBounds();
    Drag(HeaderPoint(Cols[2], K.Grouped), TPoint{(C.left + C.right) / 2, C.bottom - 30});
    EXPECT_EQ(Cols[2]->Visible(), K.VisibleAfter);
    EXPECT_EQ(Cols[2]->GroupIndex(), K.GroupIndexAfter);
    EXPECT_EQ(H.PosChanged.size(), K.Events);
  }
}

TEST_F(ColumnMovingTest, DraggingARowEdgeSizesTheRows) {
  View->OptionsCustomize()->SetDataRowSizing(true);
  View->OptionsView()->SetIndicator(true);
  Layout();
  // The bottom edge of the first row in the indicator.
  TPoint Edge{-1, -1};
  const TRect C = Info()->ClientBounds();
  for (int Y = C.top; Y < C.bottom && Edge.x < 0; ++Y)
    for (int X = 0; X < 30 && Edge.x < 0; ++X)
      if (View->ViewInfo()->GetHitTest(X, Y)->GetHitTestCode() == 214) Edge = TPoint{X, Y};
  ASSERT_GE(Edge.x, 0);
  auto* Row = dynamic_cast<TuxCustomGridRowViewInfo*>(View->TableViewData()->GetRecordByIndex(0)->ViewInfo);
  ASSERT_NE(Row, nullptr);
  const int Before = Row->GetRowHeight();
  Drag(Edge, TPoint{Edge.x, Edge.y + 12});
  Row = dynamic_cast<TuxCustomGridRowViewInfo*>(View->TableViewData()->GetRecordByIndex(0)->ViewInfo);
  ASSERT_NE(Row, nullptr);
  EXPECT_EQ(Row->GetRowHeight(), Before + 12);
  EXPECT_GT(View->OptionsView()->DataRowHeight(), 0);
}

}  // namespace
