// The table view's layout on the headless backend: column headers with auto
// width, the group-by box, row heights and visible rows, level indents, grid
// lines, the indicator and the pictures of each look and feel. Texts use the
// built-in font with fixed metrics (text 14 pixels high).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/data_init.h"
#include "editors/editors_init.h"
#include "framework/framework_init.h"
#include "framework/uxpainters.h"
#include "framework/uxscrollbar.h"
#include "grid/grid_init.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridheader.h"
#include "grid/uxgridindicator.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtablelayout.h"
#include "grid/uxgridtableview.h"
#include "pagecontrol/pagecontrol_init.h"
#include "grid/tests/gridtablefixture.h"
#include "platform/rtl/strings.h"

namespace {

constexpr int kTLTextHeight = 14;

// The table view with the layout classes named explicitly.
class TTLView : public TuxGridTableView {
  PV_CLASS(TTLView, TuxGridTableView)
 public:
  using TuxGridTableView::TuxGridTableView;
  TuxGridTableViewInfo* Info() const { return static_cast<TuxGridTableViewInfo*>(ViewInfo()); }

 protected:
  TClass GetViewInfoClass() override { return TuxGridTableViewInfo::StaticClass(); }
  TClass GetPainterClass() override { return TuxGridTablePainter::StaticClass(); }
  TClass GetViewInfoCacheClass() override { return TuxCustomGridTableViewInfoCache::StaticClass(); }
};

class TTLHandlers : public TObject {
  PV_CLASS(TTLHandlers, TObject)
 public:
  void CellHeight(TuxCustomGridTableView*, TuxCustomGridRecord*, TuxCustomGridTableItem*,
                  TuxGridTableDataCellViewInfo*, int&) {}
};

// Three text columns over twenty records in a grid 400 x 300.
class TableLayoutTest : public TableViewFixture {
 protected:
  TTLView* View = nullptr;
  std::vector<TuxGridColumn*> Cols;
  TTLHandlers H;

  void SetUp() override {
    SetUpGrid(TRect{50, 50, 650, 500}, TRect{0, 0, 400, 300}, true);
    View = AddView<TTLView>();
    for (const char* Caption : {"Name", "Place", "Age"}) Cols.push_back(AddTextColumn(View, Caption, 100));
    Form->Show();
    TuxCustomDataController* D = View->DataController();
    D->BeginUpdate();
    const char* Names[] = {"林黛玉", "贾宝玉", "薛宝钗", "王熙凤", "史湘云"};
    const char* Places[] = {"潇湘馆", "怡红院", "蘅芜苑"};
    for (int R = 0; R < 20; ++R) {
      const int I = D->AppendRecord();
      D->SetValue(I, 0, Utf8ToAnsi(Names[R % 5]));
      D->SetValue(I, 1, Utf8ToAnsi(Places[R % 3]));
      D->SetValue(I, 2, Variant(10 + R));
    }
    D->EndUpdate();
    Layout();
  }

  void Layout() {
    Grid->SizeChanged();
    Pump();
  }
  TuxGridTableViewInfo* Info() const { return View->Info(); }
  TuxGridHeaderViewInfo* Header() const { return Info()->HeaderViewInfo(); }
  TuxGridRowsViewInfo* Rows() const { return Info()->RowsViewInfo(); }
  TuxGridTableOptionsView* Options() const { return View->OptionsView(); }
  // The width the headers share: the client width without the indicator.
  int ClientWidth() {
    TRect C;
    Info()->GetClientBounds(C);
    return C.right - C.left;
  }
  // Sizes the grid so that the headers share exactly W pixels.
  void SetClientWidth(int W) {
    Grid->SetBounds(0, 0, Grid->Width() + W - ClientWidth(), Grid->Height());
    Layout();
  }
  void GroupBy(std::initializer_list<int> Columns) {
    View->BeginUpdate();
    int Index = 0;
    for (int C : Columns) Cols[static_cast<std::size_t>(C)]->SetGroupIndex(Index++);
    View->EndUpdate();
    Layout();
  }
  std::vector<int> HeaderWidths() {
    std::vector<int> W;
    for (int I = 0; I < Header()->Count(); ++I) W.push_back(Header()->Items(I)->GetWidth());
    return W;
  }
  TColor PixelAt(int X, int Y) { return SitePixel(View, X, Y); }
  // A click at a point of the view's site, then Esc out of the editor it may open.
  void ClickSite(int X, int Y) {
    const TPoint P = View->Site()->ClientToScreen(TPoint{X, Y});
    hb->AdvanceClock(2000);
    hb->MouseMove(P.x, P.y);
    hb->Click(P.x, P.y);
    hb->Key(VK_ESCAPE);
    Pump();
  }
  // A click in the middle of a part of a scroll bar of the view's site.
  void ClickScrollBar(TuxControlScrollBar* Bar, TRect (TuxControlScrollBar::*Part)() const) {
    const TRect R = (Bar->*Part)();
    const TPoint P = Bar->ClientToScreen(TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
    hb->AdvanceClock(2000);
    hb->MouseMove(P.x, P.y);
    hb->Click(P.x, P.y);
    Pump();
  }
  void Repaint() {
    View->Site()->Invalidate();
    View->Site()->Update();
    Pump();
  }
};

// ---- headers ----

TEST_F(TableLayoutTest, ColumnAutoWidthSharesTheClientWidthExactly) {
  struct Case {
    int ClientWidth;
    std::vector<int> Widths, MinWidths, Expected;
  };
  const std::vector<Case> Cases = {
      // the shares add up to the client width
      {301, {100, 100, 100}, {20, 20, 20}, {100, 101, 100}},
      // too narrow for the minimum widths: each keeps its minimum
      {50, {100, 100, 100}, {20, 20, 20}, {20, 20, 20}},
      // a share exactly at the minimum takes the minimum; the rest share the remainder
      {100, {40, 80, 80}, {20, 30, 30}, {20, 40, 40}},
      // a share below the minimum is raised to it and the others give way
      {100, {40, 80, 80}, {25, 20, 20}, {25, 38, 37}},
  };
  Options()->SetColumnAutoWidth(true);
  for (const Case& K : Cases) {
    for (std::size_t I = 0; I < Cols.size(); ++I) {
      Cols[I]->SetMinWidth(K.MinWidths[I]);
      Cols[I]->SetWidth(K.Widths[I]);
    }
    SetClientWidth(K.ClientWidth);
    EXPECT_EQ(HeaderWidths(), K.Expected) << "client width " << K.ClientWidth;
    EXPECT_EQ(Info()->DataWidth(), std::max(K.ClientWidth, 60)) << "client width " << K.ClientWidth;
  }
}

TEST_F(TableLayoutTest, HeadersLieSideBySideWithTheirColumnWidths) {
  Cols[1]->SetWidth(150);
  Layout();
  ASSERT_EQ(Header()->Count(), 3);
  EXPECT_EQ(HeaderWidths(), (std::vector<int>{100, 150, 100}));
  TRect C;
  Info()->GetClientBounds(C);
  int X = C.left;
  for (int I = 0; I < 3; ++I) {
    TuxGridColumnHeaderViewInfo* Item = Header()->Items(I);
    EXPECT_EQ(Item->Bounds.left + Item->AdditionalWidthAtLeft(), X) << I;
    X += Item->GetWidth();
  }
  EXPECT_EQ(Info()->DataWidth(), 350);
  // the header is one text line high plus the borders
  const int Border = View->LookAndFeelPainter()->HeaderBorderSize();
  EXPECT_EQ(Header()->Height, kTLTextHeight + 4 + 2 * Border);
  Options()->SetHeaderHeight(40);
  Layout();
  EXPECT_EQ(Header()->Height, 40);
  Options()->SetHeader(false);
  Layout();
  EXPECT_EQ(Header()->Height, 0);
  // hidden headers still give the cells their widths
  EXPECT_EQ(HeaderWidths(), (std::vector<int>{100, 150, 100}));
}

TEST_F(TableLayoutTest, FirstHeaderCoversTheLevelIndents) {
  GroupBy({2});
  const int Indent = Info()->LevelIndent();
  EXPECT_EQ(Indent, View->LookAndFeelPainter()->GetExpandButtonExtent() + 6);
  ASSERT_GE(Header()->Count(), 1);
  EXPECT_EQ(Header()->Items(0)->GetWidth(), Cols[0]->Width() + Indent);
  if (Header()->Count() > 1) { EXPECT_EQ(Header()->Items(1)->GetWidth(), Cols[1]->Width()); }
}

TEST_F(TableLayoutTest, SortingMarkAndFilterButtonTakeRoomFromTheText) {
  Cols[0]->SetSortOrder(soAscending);
  Layout();
  TuxGridColumnHeaderViewInfo* Item = Header()->Items(0);
  ASSERT_TRUE(Item->SortingMark());
  const TRect Content = Item->ContentBounds();
  const TRect Mark = Item->SortingMark()->Bounds;
  // the filter button sits at the right, the sorting mark left of it
  ASSERT_TRUE(Item->FilterButton());
  EXPECT_EQ(Item->FilterButton()->Bounds.right, Content.right);
  EXPECT_EQ(Mark.right, Item->FilterButton()->Bounds.left);
  EXPECT_EQ(Mark.right - Mark.left, View->LookAndFeelPainter()->GetSortMarkAreaSize().cx);
  EXPECT_TRUE(Item->HasTextOffsetRight());
  EXPECT_EQ(Item->HeaderTextAreaBounds().right, Mark.left - 2);
  // the sizing edge straddles the column boundary, 4 pixels each side
  ASSERT_TRUE(Item->SizingEdge());
  EXPECT_EQ(Item->SizingEdge()->Bounds.left, Content.right - 4);
  EXPECT_EQ(Item->SizingEdge()->Bounds.right, Content.right + 4);
}

// Ultra-flat headers draw no left border beside a neighbour: they reach one
// border to the left, which their width as the others read it leaves out.
TEST_F(TableLayoutTest, HeadersWithoutALeftBorderReachLeft) {
  Grid->LookAndFeel()->SetKind(lfUltraFlat);
  Layout();
  const int BW = View->LookAndFeelPainter()->HeaderBorderSize();
  ASSERT_GT(BW, 0);
  TuxGridColumnHeaderViewInfo* First = Header()->Items(0);
  TuxGridColumnHeaderViewInfo* Second = Header()->Items(1);
  EXPECT_EQ(First->AdditionalWidthAtLeft(), 0);
  EXPECT_EQ(Second->AdditionalWidthAtLeft(), BW);
  EXPECT_EQ(Second->Bounds.left, First->Bounds.right - BW);
  EXPECT_EQ(Second->GetWidth(), 100);
  EXPECT_EQ(Second->Bounds.right - Second->Bounds.left, 100 + BW);
  EXPECT_EQ(Second->Neighbors(), uxbLeft | uxbRight);
  EXPECT_EQ(Header()->Items(2)->Neighbors(), uxbLeft);
}

// A centred glyph in a header with centred text sits with the text as one block.
TEST_F(TableLayoutTest, CentredGlyphAndTextFormOneBlock) {
  TBitmap Glyph;
  Glyph.SetWidth(16);
  Glyph.SetHeight(10);
  Glyph.Canvas()->Brush()->SetColor(clRed);
  Glyph.Canvas()->FillRect(TRect{0, 0, 16, 10});
  Cols[0]->Options()->SetFiltering(false);
  Cols[0]->Options()->SetHorzSizing(false);
  Cols[0]->SetWidth(150);
  Cols[0]->SetHeaderAlignmentHorz(taCenter);
  Cols[0]->SetHeaderGlyph(&Glyph);
  Cols[0]->SetHeaderGlyphAlignmentHorz(taCenter);
  Layout();
  TuxGridColumnHeaderViewInfo* Item = Header()->Items(0);
  ASSERT_EQ(Item->AreaCount(), 1);
  const TRect Content = Item->ContentBounds();
  const TRect G = Item->Areas(0)->Bounds;
  const int T = Item->TextWidth() + 4, W = Content.right - Content.left;
  EXPECT_EQ(G.left, Content.left + (W - 16 - T) / 2);
  EXPECT_EQ(G.right - G.left, 16);
  EXPECT_EQ(G.top, Content.top + (Content.bottom - Content.top - 10) / 2);
  EXPECT_EQ(Item->HeaderTextAreaBounds().left, G.right + 2);
  EXPECT_EQ(Item->HeaderTextAreaBounds().right, G.right + T);
  EXPECT_FALSE(Cols[0]->HeaderGlyph()->Transparent()) << "painting leaves the column's glyph as it was given";
  // a glyph at the left takes its room from the text's left
  Cols[0]->SetHeaderGlyphAlignmentHorz(taLeftJustify);
  Layout();
  Item = Header()->Items(0);
  EXPECT_EQ(Item->Areas(0)->Bounds.left, Item->ContentBounds().left);
  EXPECT_EQ(Item->HeaderTextAreaBounds().left, Item->ContentBounds().left + 16 + 2);
}

TEST_F(TableLayoutTest, SizingEdgeNeedsHorzSizing) {
  Cols[0]->Options()->SetHorzSizing(false);
  Layout();
  TuxGridColumnHeaderViewInfo* Item = Header()->Items(0);
  EXPECT_FALSE(Item->SizingEdge());
  const TRect B = Item->Bounds;
  TuxCustomGridHitTest* Hit = Info()->GetHitTest(TPoint{B.right - 2, (B.top + B.bottom) / 2});
  ASSERT_TRUE(Hit);
  EXPECT_NE(Hit->GetHitTestCode(), 203);
  // a double click there changes no width
  const int Before = Cols[0]->Width();
  const TPoint P = View->Site()->ClientToScreen(TPoint{B.right - 2, (B.top + B.bottom) / 2});
  hb->AdvanceClock(2000);
  hb->Click(P.x, P.y);
  hb->Click(P.x, P.y);
  Pump();
  EXPECT_EQ(Cols[0]->Width(), Before);
  // a sizable column offers its edge to the hit test
  TuxGridColumnHeaderViewInfo* Second = Header()->Items(1);
  ASSERT_TRUE(Second->SizingEdge());
  Hit = Info()->GetHitTest(TPoint{Second->Bounds.right - 2, (B.top + B.bottom) / 2});
  ASSERT_TRUE(Hit);
  EXPECT_EQ(Hit->GetHitTestCode(), 203);
}

class TTLSizeLog : public TObject {
  PV_CLASS(TTLSizeLog, TObject)
 public:
  std::vector<TuxGridColumn*> Sized;
  void SizeChanged(TuxGridTableView*, TuxGridColumn* C) { Sized.push_back(C); }
};

TEST_F(TableLayoutTest, DoubleClickOnASizingEdgeAppliesTheBestFit) {
  TTLSizeLog L;
  View->SetOnColumnSizeChanged(TuxGridColumnEvent(&L, &TTLSizeLog::SizeChanged));
  Cols[1]->SetWidth(250);
  Layout();
  TuxGridColumnHeaderViewInfo* Item = Header()->Items(1);
  ASSERT_TRUE(Item->SizingEdge());
  const TRect E = Item->SizingEdge()->Bounds;
  const TPoint P = View->Site()->ClientToScreen(TPoint{E.left + 2, (E.top + E.bottom) / 2});
  hb->AdvanceClock(2000);
  hb->Click(P.x, P.y);
  hb->Click(P.x, P.y);
  Pump();
  EXPECT_LT(Cols[1]->Width(), 250);
  EXPECT_GE(Cols[1]->Width(), Header()->Items(1)->GetBestFitWidth());
  ASSERT_EQ(L.Sized.size(), 1u);
  EXPECT_EQ(L.Sized[0], Cols[1]);
}

TEST_F(TableLayoutTest, HeaderAutoHeightMeasuresTheCaptionOnSeveralLines) {
  Cols[0]->SetCaption(Utf8ToAnsi("红楼梦人物的姓名与字号"));
  Cols[0]->SetWidth(60);
  Layout();
  const int OneLine = Header()->Height;
  Options()->SetItemCaptionAutoHeight(true);
  Layout();
  EXPECT_GT(Header()->Height, OneLine);
  EXPECT_EQ((Header()->Height - OneLine) % kTLTextHeight, 0);
  EXPECT_TRUE(Header()->Items(0)->MultiLinePainting);
  // a fixed header height draws several lines but does not measure them
  Options()->SetItemCaptionAutoHeight(false);
  Options()->SetHeaderHeight(50);
  Layout();
  EXPECT_EQ(Header()->Height, 50);
  EXPECT_FALSE(Header()->Items(0)->MultiLine);
  EXPECT_TRUE(Header()->Items(0)->MultiLinePainting);
}

// A fixed header height of 40: every header cell is 40 pixels high on the
// screen (its bottom edge is drawn at the header's bottom, not above an
// empty strip) and a long caption is drawn on several lines.
TEST_F(TableLayoutTest, FixedHeaderHeightGivesTallCellsWithCaptionsOnSeveralLines) {
  Cols[0]->SetCaption(Utf8ToAnsi("红楼梦人物的姓名与字号"));
  Cols[0]->SetWidth(60);
  Options()->SetHeaderHeight(40);
  Pump();
  ASSERT_EQ(Header()->Height, 40);
  const TColor Face = RGBOf(clBtnFace);
  const int Bottom = Header()->Bounds.top + 40;
  for (int I = 0; I < Header()->Count(); ++I) {
    SCOPED_TRACE(I);
    const TRect B = Header()->Items(I)->Bounds;
    EXPECT_EQ(B.bottom - B.top, 40);
    // Near the cell's left edge: the face reaches down to the header's
    // bottom, where the cell's bottom border is drawn.
    const int X = B.left + 2;
    EXPECT_EQ(PixelAt(X, Bottom - 3), Face);
    EXPECT_NE(PixelAt(X, Bottom - 1), Face) << "the bottom border";
    if (I > 0) { EXPECT_EQ(PixelAt(X, Bottom - 22), Face) << "no border inside the cell"; }
  }
  // The caption's text rows: more than one line's height.
  const TRect B = Header()->Items(0)->Bounds;
  int First = -1, Last = -1;
  for (int Y = B.top + 2; Y < B.bottom - 2; ++Y)
    for (int X = B.left + 3; X < B.right - 3; ++X)
      if (PixelAt(X, Y) == RGBOf(clBtnText)) {
        if (First < 0) First = Y;
        Last = Y;
      }
  ASSERT_GE(First, 0) << "no caption drawn";
  EXPECT_GT(Last - First + 1, kTLTextHeight) << "the caption takes more than one line";
}

TEST_F(TableLayoutTest, SizedHeaderStaysBetweenItsMinimumAndMaximum) {
  Options()->SetColumnAutoWidth(true);
  for (TuxGridColumn* C : Cols) C->SetMinWidth(20);
  SetClientWidth(300);
  ASSERT_EQ(HeaderWidths(), (std::vector<int>{100, 100, 100}));
  // the client width less the widths before and the minimum widths after;
  // the last column: less the minimum widths of all others
  EXPECT_EQ(Header()->GetColumnMaxWidth(Cols[0]), 300 - 40);
  EXPECT_EQ(Header()->GetColumnMaxWidth(Cols[1]), 300 - 100 - 20);
  EXPECT_EQ(Header()->GetColumnMaxWidth(Cols[2]), 300 - 40);
  EXPECT_EQ(Header()->GetColumnMinWidth(Cols[1]), 20);
  // never below the minimum width
  SetClientWidth(50);
  EXPECT_EQ(Header()->GetColumnMaxWidth(Cols[1]), 20);
  Options()->SetColumnAutoWidth(false);
  Layout();
  EXPECT_GT(Header()->GetColumnMaxWidth(Cols[1]), 10000);
}

// ---- group-by box ----

TEST_F(TableLayoutTest, GroupByBoxHeightFollowsTheGroupedColumns) {
  TuxGridGroupByBoxViewInfo* Box = Info()->GroupByBoxViewInfo();
  ASSERT_TRUE(Box);
  EXPECT_EQ(Box->Height, kTLTextHeight + 22);
  AnsiString Text;
  Box->GetText(Text);
  EXPECT_EQ(Text, Utf8ToAnsi("拖动列标题到此处进行分组"));
  GroupBy({0, 1, 2});
  ASSERT_EQ(Box->Count(), 3);
  const int IH = Box->ItemHeight();
  EXPECT_EQ(IH, kTLTextHeight + 4 + 2 * View->LookAndFeelPainter()->HeaderBorderSize());
  EXPECT_EQ(Box->Height, (IH / 2) * 4 + IH % 2 + 16);
  // a staircase: (6, 8) from the box, then half an item lower and 4 pixels apart
  int X = Box->Bounds.left + 6, Y = Box->Bounds.top + 8;
  for (int I = 0; I < 3; ++I) {
    const TRect R = Box->Items(I)->Bounds;
    const int Extension = Box->Items(I)->AdditionalWidthAtLeft();
    EXPECT_EQ(R.left + Extension, X) << I;
    EXPECT_EQ(R.top, Y) << I;
    EXPECT_EQ(R.bottom - R.top, IH) << I;
    X = R.right + 4;
    Y += IH / 2;
    EXPECT_EQ(Box->Items(I)->GetWidth(), Box->Items(I)->GetBestFitWidth()) << I;
  }
  Box->GetText(Text);
  EXPECT_TRUE(Text.empty());
  Options()->SetGroupByBox(false);
  Layout();
  EXPECT_EQ(Box = Info()->GroupByBoxViewInfo(), Box);
  EXPECT_EQ(Info()->GroupByBoxViewInfo()->Height, 0);
}

// ---- rows ----

TEST_F(TableLayoutTest, DataRowHeightFollowsTheGridLines) {
  struct Case {
    TuxGridLines Lines;
    int Extra;
  };
  for (const Case& K : {Case{glNone, 0}, Case{glVertical, 0}, Case{glHorizontal, 1}, Case{glBoth, 1}}) {
    Options()->SetGridLines(K.Lines);
    Layout();
    const int Cell = Cols[0]->CalculateDefaultCellHeight(Info()->Canvas(), Grid->Font());
    EXPECT_EQ(Rows()->DataRowHeight(), Cell + K.Extra) << K.Lines;
    EXPECT_EQ(Rows()->GetMinDataRowHeight(), Cell + K.Extra) << K.Lines;
  }
  Options()->SetDataRowHeight(40);
  Layout();
  EXPECT_EQ(Rows()->DataRowHeight(), 40);
  EXPECT_EQ(Rows()->GetRowPagingHeight(), 40);
  Options()->SetRowSeparatorWidth(3);
  Layout();
  EXPECT_EQ(Rows()->GetRowPagingHeight(), 43);
}

TEST_F(TableLayoutTest, FixedDataRowHeightSwitchesCellAutoHeightOff) {
  Options()->SetCellAutoHeight(true);
  Layout();
  EXPECT_TRUE(Rows()->GetAutoDataRecordHeight());
  Options()->SetDataRowHeight(40);
  Layout();
  EXPECT_FALSE(Rows()->GetAutoDataRecordHeight());
  View->OnGetCellHeight = TuxGridGetCellHeightEvent(&H, &TTLHandlers::CellHeight);
  EXPECT_TRUE(Rows()->GetAutoDataRecordHeight());
}

// With CellAutoHeight a value wider than its column takes as many lines as
// it breaks into, both for a value already there and for one typed into a
// cell; the other rows keep one line.
TEST_F(TableLayoutTest, CellAutoHeightRowsGrowToTheLinesOfTheirValues) {
  const AnsiString Long = Utf8ToAnsi("林黛玉 贾宝玉 薛宝钗 王熙凤");
  View->DataController()->SetValue(1, 1, Long);
  Options()->SetCellAutoHeight(true);
  Layout();
  auto RowHeight = [this](int Row) {
    TuxCustomGridRecordViewInfo* R = Rows()->ItemAt(Row);
    return R ? R->Bounds.bottom - R->Bounds.top : -1;
  };
  const int One = RowHeight(0);
  ASSERT_GT(One, 0);
  EXPECT_GE(RowHeight(1), One + kTLTextHeight) << "two lines or more";
  EXPECT_EQ(RowHeight(2), One);
  EXPECT_EQ(Rows()->ItemAt(2)->Bounds.top, Rows()->ItemAt(1)->Bounds.bottom);

  // A value typed into the cell of another row makes that row grow too.
  View->Site()->SetFocus();
  Pump();
  TuxCustomGridRecordViewInfo* Row3 = Rows()->ItemAt(3);
  const TRect Cell = Row3->GetCellViewInfoByItem(Cols[1])->Bounds;
  const TPoint P = View->Site()->ClientToScreen(TPoint{(Cell.left + Cell.right) / 2, (Cell.top + Cell.bottom) / 2});
  hb->AdvanceClock(2000);
  hb->Click(P.x, P.y);
  Pump();
  ASSERT_TRUE(View->TableController()->EditingController()->IsEditing());
  hb->Key('A', HeadlessBackend::Ctrl);
  hb->CommitText("林黛玉 贾宝玉 薛宝钗 王熙凤");
  hb->Key(VK_RETURN);
  Pump();
  ASSERT_EQ(View->DataController()->GetDisplayText(3, 1), Long);
  EXPECT_EQ(RowHeight(3), RowHeight(1));
  // The words that do not fit the first line are drawn below it, inside the grown row.
  const TuxGridTableDataCellViewInfo* C = static_cast<TuxGridTableDataCellViewInfo*>(
      Rows()->ItemAt(3)->GetCellViewInfoByItem(Cols[1]));
  const TColor Back = PixelAt(C->Bounds.right - 4, C->Bounds.bottom - 4);
  int Ink = 0;
  for (int Y = C->Bounds.top + kTLTextHeight + 3; Y < C->Bounds.bottom - 3; ++Y)
    for (int X = C->Bounds.left + 2; X < C->Bounds.right - 3; ++X) Ink += PixelAt(X, Y) != Back;
  EXPECT_GT(Ink, 20);
  EXPECT_EQ(StaleGridPixels(*hb, Grid), 0);
}

// A click whose OnCellClick handler frees the form with the grid leaves
// nothing of the freed view touched afterwards.
TEST_F(TableLayoutTest, CellClickHandlerMayFreeTheForm) {
  struct THandler {
    TForm* FormToFree = nullptr;
    int Clicks = 0;
    void Click(TuxCustomGridTableView*, TuxGridTableDataCellViewInfo*, TMouseButton, TShiftState, bool& AHandled) {
      ++Clicks;
      delete FormToFree;
      FormToFree = nullptr;
      AHandled = false;
    }
  } H;
  View->OptionsBehavior()->SetImmediateEditor(false);
  View->Site()->SetFocus();
  Pump();
  auto CellPoint = [this](int Row) {
    const TRect C = Rows()->ItemAt(Row)->GetCellViewInfoByItem(Cols[0])->Bounds;
    return View->Site()->ClientToScreen(TPoint{(C.left + C.right) / 2, (C.top + C.bottom) / 2});
  };
  TPoint P = CellPoint(1);
  hb->AdvanceClock(2000);
  hb->Click(P.x, P.y);
  Pump();
  View->OnCellClick = TuxGridCellClickEvent(&H, &THandler::Click);
  P = CellPoint(2);
  hb->AdvanceClock(2000);
  hb->Click(P.x, P.y);
  Pump();
  EXPECT_EQ(H.Clicks, 1);
  H.FormToFree = Form;
  P = CellPoint(3);
  hb->AdvanceClock(2000);
  hb->Click(P.x, P.y);
  Form = nullptr;
  Pump();
  EXPECT_EQ(H.Clicks, 2);
}

TEST_F(TableLayoutTest, GroupRowHeightByStyleAndGridLines) {
  struct Case {
    TuxGridGroupRowStyle Style;
    TuxGridLines Lines;
    int Height, Minimum;
  };
  // the group font's text is higher than the expand button
  ASSERT_LT(Info()->ExpandButtonSize(), kTLTextHeight);
  const int T = kTLTextHeight + 4;
  for (const Case& K : {Case{grsStandard, glBoth, T + 1, T + 1}, Case{grsStandard, glNone, T, T},
                        Case{grsStandard, glHorizontal, T + 1, T + 1}, Case{grsOffice11, glBoth, T * 2 + 2, T + 2},
                        Case{grsOffice11, glNone, T * 2 + 2, T + 2}}) {
    Options()->SetGroupRowStyle(K.Style);
    Options()->SetGridLines(K.Lines);
    Layout();
    EXPECT_EQ(Rows()->GroupRowHeight(), K.Height) << K.Style << " " << K.Lines;
    EXPECT_EQ(Rows()->GetMinGroupRowHeight(), K.Minimum) << K.Style << " " << K.Lines;
  }
  Options()->SetGroupRowHeight(50);
  Layout();
  EXPECT_EQ(Rows()->GroupRowHeight(), 50);
}

TEST_F(TableLayoutTest, LevelIndentsByGroupRowStyle) {
  struct Case {
    TuxGridGroupRowStyle Style;
    int Groups;
    int DataRowIndents, LevelCount;
  };
  for (const Case& K : {Case{grsStandard, 1, 1, 1}, Case{grsStandard, 2, 2, 2}, Case{grsOffice11, 1, 0, 0},
                        Case{grsOffice11, 2, 1, 1}}) {
    Options()->SetGroupRowStyle(K.Style);
    for (TuxGridColumn* C : Cols) C->SetGroupIndex(-1);
    if (K.Groups == 1) GroupBy({2});
    else GroupBy({2, 1});
    ASSERT_EQ(View->GroupedItemCount(), K.Groups);
    EXPECT_EQ(Info()->GetLevelIndentCount(K.Groups), K.DataRowIndents) << K.Style << " " << K.Groups;
    EXPECT_EQ(Info()->LevelCount(), K.LevelCount) << K.Style << " " << K.Groups;
    // group rows of the outer levels keep one indent per level
    EXPECT_EQ(Info()->GetLevelIndentCount(0), 0);
    EXPECT_EQ(Info()->LevelIndentsWidth(), K.LevelCount * Info()->LevelIndent());
  }
}

TEST_F(TableLayoutTest, CellBordersByGridLineMode) {
  struct Case {
    TuxGridLines Lines;
    TuxBorders Inner, Rightmost;
  };
  for (const Case& K : {Case{glBoth, uxbRight | uxbBottom, uxbRight | uxbBottom}, Case{glVertical, uxbRight, uxbRight},
                        Case{glHorizontal, uxbBottom, uxbRight | uxbBottom}, Case{glNone, 0, 0}}) {
    Options()->SetGridLines(K.Lines);
    EXPECT_EQ(Info()->GetCellBorders(false), K.Inner) << K.Lines;
    EXPECT_EQ(Info()->GetCellBorders(true), K.Rightmost) << K.Lines;
  }
}

// Rows 20 pixels high in a rows area of exactly 3 rows, then of 2.5 rows.
TEST_F(TableLayoutTest, VisibleRowsCountOnlyWholeRows) {
  Options()->SetDataRowHeight(20);
  Options()->SetGroupByBox(false);
  Options()->SetHeader(false);
  Layout();
  auto RowsAreaHeight = [this] { return Rows()->ContentBounds.bottom - Rows()->ContentBounds.top; };
  for (const auto& K : {std::pair<int, int>{60, 3}, std::pair<int, int>{50, 2}}) {
    Grid->SetBounds(0, 0, Grid->Width(), Grid->Height() + K.first - RowsAreaHeight());
    Layout();
    ASSERT_EQ(RowsAreaHeight(), K.first);
    EXPECT_EQ(Rows()->VisibleCount, K.second) << K.first;
    EXPECT_EQ(Rows()->RowsCreatedCount(), 3) << K.first;
    EXPECT_EQ(Rows()->Count(), 3) << K.first;
    for (int I = 0; I < 3; ++I) EXPECT_EQ(Rows()->Rows(I)->Bounds.top, Rows()->ContentBounds.top + 20 * I);
  }
  // a rows area smaller than one row still shows one record
  Grid->SetBounds(0, 0, Grid->Width(), Grid->Height() + 10 - RowsAreaHeight());
  Layout();
  EXPECT_EQ(Rows()->VisibleCount, 1);
}

TEST_F(TableLayoutTest, LastRowAloneGetsABottomLineWithVerticalLines) {
  Options()->SetDataRowHeight(20);
  Options()->SetGridLines(glVertical);
  Grid->SetBounds(0, 0, 400, 600);
  Layout();
  const int N = Rows()->Count();
  ASSERT_EQ(N, 20);
  for (int I = 0; I < N; ++I) {
    TuxCustomGridRowViewInfo* Row = Rows()->Rows(I);
    EXPECT_EQ(Row->BottomLineHeight(), I == N - 1 ? 1 : 0) << I;
  }
  const TRect Line = Rows()->Rows(N - 1)->GetBottomLineBounds();
  EXPECT_EQ(Line.bottom - Line.top, 1);
  EXPECT_EQ(Line.bottom, Rows()->Rows(N - 1)->Bounds.bottom);
  // a separator takes the place of the line
  Options()->SetRowSeparatorWidth(2);
  Layout();
  EXPECT_EQ(Rows()->Rows(N - 1)->BottomLineHeight(), 0);
  EXPECT_EQ(Rows()->Rows(N - 1)->SeparatorWidth(), 2);
  // other grid line modes draw no own line
  Options()->SetRowSeparatorWidth(0);
  Options()->SetGridLines(glBoth);
  Layout();
  EXPECT_EQ(Rows()->Rows(N - 1)->BottomLineHeight(), 0);
}

TEST_F(TableLayoutTest, LevelIndentStripsFollowTheGridLines) {
  GroupBy({2});
  View->ViewData()->Expand(true);
  Options()->SetGridLines(glHorizontal);
  Layout();
  TuxCustomGridRowViewInfo* DataRow = nullptr;
  for (int I = 0; I < Rows()->Count() && !DataRow; ++I)
    if (Rows()->Rows(I)->GridRecord()->GetIsData()) DataRow = Rows()->Rows(I);
  ASSERT_TRUE(DataRow);
  ASSERT_EQ(DataRow->LevelIndentCount(), 1);
  TRect Strip = DataRow->GetLevelIndentVertLineBounds(0);
  const TRect Indent = DataRow->GetLevelIndentBounds(0);
  EXPECT_EQ(Strip.right, Indent.right);
  EXPECT_EQ(Strip.right - Strip.left, 1);
  Repaint();
  EXPECT_EQ(RGBOf(PixelAt(Strip.left, (Strip.top + Strip.bottom) / 2)), RGBOf(Info()->GridLineColor()));
  Options()->SetGridLines(glVertical);
  Layout();
  for (int I = 0; I < Rows()->Count(); ++I)
    if (Rows()->Rows(I)->GridRecord()->GetIsData()) {
      Strip = Rows()->Rows(I)->GetLevelIndentVertLineBounds(0);
      EXPECT_TRUE(uxIsRectEmpty(Strip));
      break;
    }
}

// Lines reported in any order come out in the one grid line colour, each
// covering exactly its rectangle.
TEST_F(TableLayoutTest, GridLinesAreDrawnInOnePass) {
  auto* Painter = static_cast<TuxGridTablePainter*>(View->Painter());
  Options()->SetGridLineColor(clRed);
  TBitmap B;
  B.SetWidth(40);
  B.SetHeight(30);
  B.Canvas()->Brush()->SetColor(clWhite);
  B.Canvas()->FillRect(TRect{0, 0, 40, 30});
  TuxCanvas Canvas(B.Canvas());
  const std::vector<TRect> Lines = {uxRect(5, 20, 35, 21), uxRect(10, 2, 11, 25), uxRect(0, 0, 40, 1),
                                    uxRect(30, 5, 31, 6)};
  Painter->DrawGridLines(&Canvas, Lines);
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 40; ++X) {
      bool OnLine = false;
      for (const TRect& R : Lines) OnLine = OnLine || (X >= R.left && X < R.right && Y >= R.top && Y < R.bottom);
      EXPECT_EQ(ColorToRGB(B.Canvas()->Pixels(X, Y)), ColorToRGB(OnLine ? clRed : clWhite)) << X << "," << Y;
    }
  // outside DrawRecords nothing collects the lines
  EXPECT_FALSE(Painter->AddGridLine(uxRect(0, 0, 1, 1)));
}

TEST_F(TableLayoutTest, HorizontalScrollMovesHeaderAndRowsOnly) {
  Options()->SetIndicator(true);
  Options()->SetDataRowHeight(20);
  for (TuxGridColumn* C : Cols) C->SetWidth(200);
  Layout();
  auto* C = static_cast<TuxGridTableController*>(View->Controller());
  const int HeaderLeft = Header()->Items(0)->Bounds.left;
  const int RowLeft = Rows()->Rows(0)->Bounds.left;
  const TRect Box = Info()->GroupByBoxViewInfo()->Bounds;
  const TRect Indicator = Info()->IndicatorViewInfo()->Bounds;
  const TRect Item = Rows()->Rows(0)->IndicatorItem()->Bounds;
  C->SetLeftPos(30);
  Pump();
  ASSERT_EQ(C->LeftPos(), 30);
  EXPECT_EQ(Header()->Items(0)->Bounds.left, HeaderLeft - 30);
  EXPECT_EQ(Rows()->Rows(0)->Bounds.left, RowLeft - 30);
  EXPECT_EQ(Info()->GroupByBoxViewInfo()->Bounds, Box);
  EXPECT_EQ(Info()->IndicatorViewInfo()->Bounds, Indicator);
  EXPECT_EQ(Rows()->Rows(0)->IndicatorItem()->Bounds, Item);
  // a full recalculation keeps the position
  Layout();
  EXPECT_EQ(Header()->Items(0)->Bounds.left, HeaderLeft - 30);
  EXPECT_EQ(Rows()->Rows(0)->Bounds.left, RowLeft - 30);
  // the first header scrolled out of sight stops taking part in hit tests
  C->SetLeftPos(250);
  Pump();
  EXPECT_FALSE(Header()->Items(0)->Visible);
  EXPECT_TRUE(Header()->Items(1)->Visible);
}

TEST_F(TableLayoutTest, HeightsForRecordCounts) {
  Options()->SetDataRowHeight(20);
  Layout();
  const int NonRecords = Info()->GetNonRecordsHeight(true);
  EXPECT_EQ(Info()->GetHeightForRecordCount(5), NonRecords + 100);
  // whole rows that fit, at least one, at most the records and the extra ones
  EXPECT_EQ(Info()->FitHeight(NonRecords + 95, 0), NonRecords + 80);
  EXPECT_EQ(Info()->FitHeight(NonRecords + 5, 0), NonRecords + 20);
  EXPECT_EQ(Info()->FitHeight(NonRecords + 1000, 2), NonRecords + 22 * 20);
  Options()->SetRowSeparatorWidth(5);
  Layout();
  const int Height = Info()->CalculationHeight() - Info()->GetNonRecordsHeight(false);
  EXPECT_EQ(Info()->GetFittingRecordCount(), Height / 25);
}

// Scrolling moves the pixels that stay and repaints the rest: the result is
// the picture a full repaint gives.
TEST_F(TableLayoutTest, ScrolledPictureMatchesAFullRepaint) {
  Options()->SetIndicator(true);
  Options()->SetDataRowHeight(20);
  for (TuxGridColumn* C : Cols) C->SetWidth(180);
  Layout();
  Repaint();
  auto Picture = [this] {
    std::vector<TColor> P;
    const TRect C = View->Site()->ClientRect();
    for (int Y = 0; Y < C.bottom; Y += 1)
      for (int X = 0; X < C.right; X += 3) P.push_back(PixelAt(X, Y));
    return P;
  };
  auto* C = static_cast<TuxGridTableController*>(View->Controller());
  struct Step {
    const char* Name;
    std::function<void()> Run;
  };
  const std::vector<Step> Steps = {
      {"one record down", [C] { C->ScrollRecords(true, 1); }},
      {"two records down", [C] { C->ScrollRecords(true, 2); }},
      {"one record up", [C] { C->ScrollRecords(false, 1); }},
      {"30 pixels right", [C] { C->SetLeftPos(30); }},
      {"back left", [C] { C->SetLeftPos(0); }},
  };
  for (const Step& S : Steps) {
    S.Run();
    View->Site()->Update();
    Pump();
    const std::vector<TColor> Scrolled = Picture();
    Repaint();
    EXPECT_TRUE(Scrolled == Picture()) << S.Name;
  }
}

// At the end of the list the last row leaves room below it; scrolled back
// from there, each way the user scrolls, the room holds the top of the next
// row on the screen as in a full repaint.
TEST_F(TableLayoutTest, RowsScrolledBackFromTheEndFillTheRoomBelowTheLastRow) {
  Options()->SetIndicator(true);
  Options()->SetDataRowHeight(20);
  Layout();
  // a rows area of eight rows and 7 pixels
  auto RowsAreaHeight = [this] { return Rows()->ContentBounds.bottom - Rows()->RecordsTop(); };
  Grid->SetBounds(0, 0, Grid->Width(), Grid->Height() + 8 * 20 + 7 - RowsAreaHeight());
  Layout();
  ASSERT_EQ(RowsAreaHeight(), 8 * 20 + 7);
  TuxGridSite* Site = View->Site();
  auto* C = static_cast<TuxGridTableController*>(View->Controller());
  const TRect TopRow = Rows()->Rows(0)->GetCellViewInfoByItem(Cols[0])->Bounds;
  struct Case {
    const char* Name;
    std::function<void()> Scroll;
  };
  const std::vector<Case> Cases = {
      {"the wheel",
       [&] {
         const TPoint P = Site->ClientToScreen(TPoint{TopRow.left + 20, Rows()->ContentBounds.top + 50});
         hb->Wheel(P.x, P.y, 120);
         Pump();
       }},
      {"the scroll bar's up arrow", [&] { ClickScrollBar(Site->VScrollBar(), &TuxControlScrollBar::LineUpRect); }},
      {"the scroll bar above its thumb",
       [&] { ClickScrollBar(Site->VScrollBar(), &TuxControlScrollBar::PageUpRect); }},
      {"Up from the top row",
       [&] {
         ClickSite(TopRow.left + 20, (TopRow.top + TopRow.bottom) / 2);
         hb->Key(VK_UP);
         Pump();
       }},
  };
  ClickSite(TopRow.left + 20, (TopRow.top + TopRow.bottom) / 2);
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    hb->Key(VK_END, HeadlessBackend::Ctrl);
    Pump();
    ASSERT_EQ(C->TopRecordIndex(), 20 - 8);
    ASSERT_EQ(StaleGridPixels(*hb, Grid), 0) << "at the end";
    K.Scroll();
    ASSERT_LT(C->TopRecordIndex(), 20 - 8);
    EXPECT_EQ(StaleGridPixels(*hb, Grid), 0);
  }
}

// With the filter bar below the rows, the row shown in part at the bottom is
// cut where the rows end, its indicator item too: paged down to the end of
// the list, where no row is cut, the screen shows what a full repaint draws.
TEST_F(TableLayoutTest, TheIndicatorOfARowShownInPartEndsWithTheRows) {
  Options()->SetIndicator(true);
  Options()->SetDataRowHeight(20);
  View->FilterBox()->SetVisible(fvAlways);
  Layout();
  // a rows area of eight rows and 7 pixels
  auto RowsAreaHeight = [this] { return Rows()->ContentBounds.bottom - Rows()->RecordsTop(); };
  Grid->SetBounds(0, 0, Grid->Width(), Grid->Height() + 8 * 20 + 7 - RowsAreaHeight());
  Layout();
  ASSERT_EQ(RowsAreaHeight(), 8 * 20 + 7);
  Repaint();
  const TRect Cell = Rows()->Rows(0)->GetCellViewInfoByItem(Cols[0])->Bounds;
  ClickSite(Cell.left + 20, (Cell.top + Cell.bottom) / 2);
  ASSERT_EQ(StaleGridPixels(*hb, Grid), 0) << "at the top";
  auto* C = static_cast<TuxGridTableController*>(View->Controller());
  while (C->TopRecordIndex() < 20 - 8) {
    const int Top = C->TopRecordIndex();
    ClickScrollBar(View->Site()->VScrollBar(), &TuxControlScrollBar::PageDownRect);
    ASSERT_GT(C->TopRecordIndex(), Top);
    EXPECT_EQ(StaleGridPixels(*hb, Grid), 0) << "paged down to record " << C->TopRecordIndex();
  }
}

// Rows scrolled sideways move their pixels, the focused row's dotted frame
// with them; by an odd distance the moved dots would fall between those a
// repaint draws. Paged both ways by the scroll bar, the screen shows the
// frame a full repaint draws.
TEST_F(TableLayoutTest, RowsScrolledSidewaysShowTheFocusFrameInStep) {
  Options()->SetIndicator(true);
  Options()->SetDataRowHeight(20);
  for (TuxGridColumn* Col : Cols) Col->SetWidth(180);
  Layout();
  auto* C = static_cast<TuxGridTableController*>(View->Controller());
  // a page of an odd width
  if (C->VisibleDataWidth() % 2 == 0) {
    Grid->SetBounds(0, 0, Grid->Width() + 1, Grid->Height());
    Layout();
  }
  ASSERT_EQ(C->VisibleDataWidth() % 2, 1);
  TuxGridSite* Site = View->Site();
  ASSERT_TRUE(Site->IsHScrollBarVisible());
  const TRect Cell = Rows()->Rows(2)->GetCellViewInfoByItem(Cols[0])->Bounds;
  ClickSite(Cell.left + 20, (Cell.top + Cell.bottom) / 2);
  ASSERT_EQ(C->FocusedRecordIndex(), 2);
  ASSERT_EQ(StaleGridPixels(*hb, Grid), 0) << "before scrolling";
  ClickScrollBar(Site->HScrollBar(), &TuxControlScrollBar::PageDownRect);
  ASSERT_GT(C->LeftPos(), 0);
  EXPECT_EQ(StaleGridPixels(*hb, Grid), 0) << "a page to the right";
  ClickScrollBar(Site->HScrollBar(), &TuxControlScrollBar::PageUpRect);
  ASSERT_EQ(C->LeftPos(), 0);
  EXPECT_EQ(StaleGridPixels(*hb, Grid), 0) << "a page back to the left";
}

// A group row has no record of its own: clicked away from or onto, by the
// mouse or the arrow keys, the rows that lost and took the focus are drawn
// again, the group rows collapsed and expanded alike.
TEST_F(TableLayoutTest, FocusMovedFromAndToGroupRowsRepaintsBoth) {
  Options()->SetIndicator(true);
  GroupBy({1});
  auto* DC = View->DataController();
  auto RowRect = [this](int Row) {
    TuxCustomGridRecordViewInfo* R = Rows()->Rows(Row);
    return R ? R->Bounds : TRect{};
  };
  auto ClickRow = [&](int Row) {
    const TRect R = RowRect(Row);
    ASSERT_GT(R.bottom, R.top) << "row " << Row;
    ClickSite(R.right - 10, (R.top + R.bottom) / 2);
  };
  struct Case {
    const char* Name;
    bool Expanded;
    std::function<void()> Move;
    int Row;
  };
  const std::vector<Case> Cases = {
      {"a click on the third group row", false, [&] { ClickRow(2); }, 2},
      {"a click back on the first", false, [&] { ClickRow(0); }, 0},
      {"Down onto the next group row", false, [&] { hb->Key(VK_DOWN); Pump(); }, 1},
      {"a click on a data row", true, [&] { ClickRow(1); }, 1},
      {"a click from it onto a group row", true, [&] { ClickRow(0); }, 0},
  };
  ClickRow(0);
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    if (K.Expanded && !View->ViewData()->Rows(0)->Expanded()) {
      DC->Groups()->FullExpand();
      Pump();
      ClickRow(0);
      ASSERT_EQ(StaleGridPixels(*hb, Grid), 0) << "expanded";
    }
    K.Move();
    ASSERT_EQ(DC->GetFocusedRowIndex(), K.Row);
    EXPECT_EQ(StaleGridPixels(*hb, Grid), 0);
  }
}

// ---- indicator ----

TEST_F(TableLayoutTest, IndicatorForQuickCustomizationShowsItsGlyph) {
  TuxGridIndicatorViewInfo* I = Info()->IndicatorViewInfo();
  ASSERT_TRUE(I);
  EXPECT_FALSE(I->IsVisible());
  EXPECT_EQ(I->CalculateWidth(), 0);
  View->OptionsCustomize()->SetItemsQuickCustomization(true);
  Layout();
  I = Info()->IndicatorViewInfo();
  ASSERT_TRUE(I->IsVisible());
  EXPECT_EQ(I->Bounds.right - I->Bounds.left, 12);
  ASSERT_TRUE(I->HeaderItem());
  const TRect HB = I->HeaderItem()->Bounds;
  EXPECT_EQ(HB.top, Header()->Bounds.top);
  EXPECT_EQ(HB.bottom - HB.top, Header()->Height);
  // the header moved right by the indicator width
  EXPECT_EQ(Header()->Bounds.left, I->Bounds.right);
  EXPECT_TRUE(I->HeaderItem()->HasHint());
  AnsiString Hint;
  I->HeaderItem()->GetHintText(Hint);
  EXPECT_EQ(Hint, Utf8ToAnsi("单击选择可见列"));
  Repaint();
  // five lines of the glyph in the header's text colour, every second one with a dot
  TuxPaintParams P;
  View->Styles()->GetHeaderParams(nullptr, P);
  const int Y0 = (HB.top + HB.bottom - 9) / 2;
  for (int L = 0; L < 5; ++L) {
    EXPECT_EQ(RGBOf(PixelAt(HB.left + 6, Y0 + 2 * L)), RGBOf(P.TextColor)) << L;
    EXPECT_EQ(RGBOf(PixelAt(HB.left + 3, Y0 + 2 * L)) == RGBOf(P.TextColor), L % 2 == 0) << L;
  }
}

TEST_F(TableLayoutTest, IndicatorRowItemsFollowTheRows) {
  Options()->SetIndicator(true);
  Options()->SetIndicatorWidth(-5);
  EXPECT_EQ(Options()->IndicatorWidth(), 0);
  Options()->SetIndicatorWidth(16);
  Options()->SetDataRowHeight(20);
  Layout();
  TuxGridIndicatorViewInfo* I = Info()->IndicatorViewInfo();
  ASSERT_TRUE(I->IsVisible());
  TRect C;
  Info()->GetClientBounds(C);
  EXPECT_EQ(I->Bounds.top, C.top - Header()->Height);
  EXPECT_EQ(I->Bounds.bottom, C.bottom);
  for (int R = 0; R < Rows()->Count(); ++R) {
    TuxCustomGridRowViewInfo* Row = Rows()->Rows(R);
    ASSERT_TRUE(Row->IndicatorItem()) << R;
    const TRect B = Row->IndicatorItem()->Bounds;
    EXPECT_EQ(B.top, Row->Bounds.top) << R;
    EXPECT_EQ(B.bottom, Row->Bounds.bottom) << R;
    EXPECT_EQ(B.right - B.left, 16) << R;
  }
}

TEST_F(TableLayoutTest, IndicatorGlyphsFollowTheRowState) {
  Options()->SetIndicator(true);
  Options()->SetNewItemRow(true);
  Layout();
  View->Site()->SetFocus();
  Pump();
  View->TableController()->ChangeFocusedRowIndex(1);
  Layout();
  ASSERT_EQ(View->TableController()->FocusedRowIndex(), 1);
  auto KindOf = [this](int Index) {
    auto* Row = static_cast<TuxCustomGridRowViewInfo*>(Rows()->GetRecordViewInfo(View->ViewData()->Rows(Index)));
    return Row ? Row->IndicatorItem()->GetIndicatorKind() : TuxIndicatorKind(-1);
  };
  ASSERT_TRUE(Rows()->NewItemRowViewInfo());
  EXPECT_EQ(Rows()->NewItemRowViewInfo()->IndicatorItem()->GetIndicatorKind(), ikInsert);
  EXPECT_EQ(KindOf(3), ikNone);
  EXPECT_EQ(KindOf(1), ikArrow);
  View->DataController()->Edit();
  Layout();
  EXPECT_EQ(KindOf(1), ikEdit);
  View->DataController()->Cancel();
  View->OptionsSelection()->SetMultiSelect(true);
  View->DataController()->ChangeRowSelection(1, true);
  View->DataController()->ChangeRowSelection(2, true);
  Layout();
  EXPECT_EQ(KindOf(1), ikMultiArrow);
  EXPECT_EQ(KindOf(2), ikMultiDot);
  EXPECT_EQ(Rows()->NewItemRowViewInfo()->IndicatorItem()->GetIndicatorKind(), ikInsert);
}

TEST_F(TableLayoutTest, RowSizingFromTheIndicatorOnlyNearTheBottomEdge) {
  Options()->SetIndicator(true);
  Options()->SetDataRowHeight(20);
  Layout();
  TuxCustomGridRowViewInfo* Row = Rows()->Rows(2);
  const TRect B = Row->IndicatorItem()->Bounds;
  auto CodeAt = [this, &B](int Y) {
    TuxCustomGridHitTest* Hit = Info()->GetHitTest(TPoint{B.left + 3, Y});
    return Hit ? Hit->GetHitTestCode() : -1;
  };
  EXPECT_EQ(CodeAt(B.bottom - 2), 213);  // no row sizing without DataRowSizing
  View->OptionsCustomize()->SetDataRowSizing(true);
  Layout();
  struct Case {
    int DY, Code;
  };
  for (const Case& K : {Case{-5, 213}, Case{-4, 214}, Case{-1, 214}, Case{3, 214}, Case{5, 213}})
    EXPECT_EQ(CodeAt(B.bottom + K.DY), K.Code) << K.DY;
}

TEST_F(TableLayoutTest, DoubleClickOnTheRowEdgeGoesBackToTheComputedHeight) {
  Options()->SetIndicator(true);
  View->OptionsCustomize()->SetDataRowSizing(true);
  Options()->SetDataRowHeight(40);
  Layout();
  ASSERT_EQ(Options()->DataRowHeight(), 40);
  const TRect B = Rows()->Rows(1)->IndicatorItem()->Bounds;
  const TPoint P = View->Site()->ClientToScreen(TPoint{B.left + 3, B.bottom - 1});
  hb->AdvanceClock(2000);
  hb->Click(P.x, P.y);
  hb->Click(P.x, P.y);
  Pump();
  EXPECT_EQ(Options()->DataRowHeight(), 0);
}

TEST_F(TableLayoutTest, DoubleClickOnAGroupRowTogglesIt) {
  GroupBy({2});
  Options()->SetDataRowHeight(20);
  Layout();
  TuxCustomGridRowViewInfo* Row = Rows()->Rows(0);
  ASSERT_FALSE(Row->GridRecord()->GetIsData());
  ASSERT_FALSE(Row->GridRecord()->Expanded());
  const TPoint P = View->Site()->ClientToScreen(TPoint{Row->Bounds.left + 150, Row->Bounds.top + 8});
  hb->AdvanceClock(2000);
  hb->Click(P.x, P.y);
  hb->Click(P.x, P.y);
  Pump();
  EXPECT_TRUE(View->ViewData()->Rows(0)->Expanded());
}

TEST_F(TableLayoutTest, LevelIndentAreaHasItsOwnHitTest) {
  GroupBy({2});
  View->ViewData()->Expand(true);
  Layout();
  for (int I = 0; I < Rows()->Count(); ++I) {
    TuxCustomGridRowViewInfo* Row = Rows()->Rows(I);
    if (!Row->GridRecord()->GetIsData()) continue;
    const TRect Indent = Row->GetLevelIndentBounds(0);
    TuxCustomGridHitTest* Hit = Info()->GetHitTest(TPoint{Indent.left + 2, Indent.top + 2});
    ASSERT_TRUE(Hit);
    EXPECT_EQ(Hit->GetHitTestCode(), 216);
    Hit = Info()->GetHitTest(TPoint{Row->ContentLeft() + 5, Indent.top + 2});
    ASSERT_TRUE(Hit);
    EXPECT_NE(Hit->GetHitTestCode(), 216);
    return;
  }
  FAIL() << "no data row shown";
}

TEST_F(TableLayoutTest, HeaderZonesForAMovedColumn) {
  const TRect H0 = Header()->Items(0)->Bounds, H1 = Header()->Items(1)->Bounds;
  const int Y = (H0.top + H0.bottom) / 2;
  struct Case {
    int X, Y, Zone;
  };
  TRect C;
  Info()->GetClientBounds(C);
  for (const Case& K : {Case{H0.left + 2, Y, 0}, Case{(H0.left + H0.right) / 2 + 2, Y, 1},
                        Case{(H1.left + H1.right) / 2 + 2, Y, 2}, Case{C.right - 2, Y, 3},
                        Case{H0.left + 2, H0.top - 10, 0}, Case{H0.left + 2, H0.top - 20, -1},
                        Case{H0.left + 2, H0.bottom + 14, 0}})
    EXPECT_EQ(Header()->GetItemZoneIndex(TPoint{K.X, K.Y}), K.Zone) << K.X << "," << K.Y;
}

class TTLDrawLog : public TObject {
  PV_CLASS(TTLDrawLog, TObject)
 public:
  std::string Log;
  bool ColumnDone = false;
  void Column(TuxGridTableView*, TuxCanvas*, TuxGridColumnHeaderViewInfo* V, bool& Done) {
    Log += "column:" + std::string(V->Column()->Caption().c_str()) + " ";
    Done = ColumnDone;
  }
  void View(TuxGridTableView*, TuxCanvas*, TuxGridColumnHeaderViewInfo* V, bool&) {
    Log += "view:" + std::string(V->Column()->Caption().c_str()) + " ";
  }
  void Click(TuxGridTableView*, TuxGridColumn* C) { Log += "click:" + std::string(C->Caption().c_str()) + " "; }
};

TEST_F(TableLayoutTest, HeaderCustomDrawAndClickReachColumnThenView) {
  TTLDrawLog L;
  Cols[0]->SetOnCustomDrawHeader(TuxGridColumnCustomDrawHeaderEvent(&L, &TTLDrawLog::Column));
  View->SetOnCustomDrawColumnHeader(TuxGridColumnCustomDrawHeaderEvent(&L, &TTLDrawLog::View));
  View->SetOnColumnHeaderClick(TuxGridColumnEvent(&L, &TTLDrawLog::Click));
  Layout();
  Repaint();
  EXPECT_NE(L.Log.find("column:Name view:Name"), std::string::npos) << L.Log;
  EXPECT_NE(L.Log.find("view:Place"), std::string::npos) << L.Log;
  L.Log.clear();
  L.ColumnDone = true;
  Repaint();
  EXPECT_NE(L.Log.find("column:Name"), std::string::npos) << L.Log;
  EXPECT_EQ(L.Log.find("view:Name"), std::string::npos) << L.Log;
  // a press on a header presses the column and fires the header click
  L.Log.clear();
  const TRect B = Header()->Items(1)->Bounds;
  const TPoint P = View->Site()->ClientToScreen(TPoint{B.left + 10, (B.top + B.bottom) / 2});
  hb->AdvanceClock(2000);
  hb->Click(P.x, P.y);
  Pump();
  EXPECT_NE(L.Log.find("click:Place"), std::string::npos) << L.Log;
  EXPECT_EQ(Cols[1]->SortOrder(), soAscending);
}

TEST_F(TableLayoutTest, GroupByBoxConnectsTheGroupedHeaders) {
  GroupBy({0, 1});
  Repaint();
  TuxGridGroupByBoxViewInfo* Box = Info()->GroupByBoxViewInfo();
  ASSERT_EQ(Box->Count(), 2);
  const TRect First = Box->Items(0)->Bounds;
  const TRect V = Box->GetLinkLineBounds(0, true), H = Box->GetLinkLineBounds(0, false);
  EXPECT_EQ(V, uxRect(First.right - 8, First.bottom, First.right - 7, First.bottom + 4));
  EXPECT_EQ(H, uxRect(First.right - 8, First.bottom + 3, First.right + 4, First.bottom + 4));
  EXPECT_EQ(RGBOf(PixelAt(V.left, V.top + 1)), RGBOf(clBtnText));
  EXPECT_EQ(RGBOf(PixelAt(H.right - 1, H.top)), RGBOf(clBtnText));
}

// The scrolled and repainted rectangles of pixel scrolling.
TEST_F(TableLayoutTest, ScrollRectanglesOfThePainter) {
  Options()->SetDataRowHeight(20);
  Options()->SetIndicator(true);
  Layout();
  auto* Painter = static_cast<TuxGridTablePainter*>(View->Painter());
  TuxGridRowsViewInfo* R = Rows();
  const int Left = R->Bounds.left - Info()->IndicatorViewInfo()->CalculateWidth();
  const int Top = R->RecordsTop(), Bottom = R->Bounds.bottom;
  ASSERT_GT(R->VisibleCount, 1);
  TRect Scroll, Update;
  Painter->GetScrollRects(0, -20, Scroll, Update);
  const int NextToLast = R->Rows(R->VisibleCount - 2)->Bounds.bottom;
  EXPECT_EQ(Scroll, uxRect(Left, Top + 20, R->Bounds.right, NextToLast));
  EXPECT_EQ(Update, uxRect(Left, NextToLast - 20, R->Bounds.right, Bottom));
  Painter->GetScrollRects(0, 20, Scroll, Update);
  const int Second = R->Rows(1)->Bounds.top;
  EXPECT_EQ(Scroll, uxRect(Left, Second, R->Bounds.right, Bottom - 20));
  EXPECT_EQ(Update, uxRect(Left, Top, R->Bounds.right, Second + 20));
  Painter->GetScrollRects(-10, 0, Scroll, Update);
  const int HTop = R->Bounds.top - Info()->HeaderHeight(), HBottom = R->Bounds.bottom + Info()->FooterHeight();
  EXPECT_EQ(Scroll, uxRect(R->Bounds.left + 10, HTop, R->Bounds.right, HBottom));
  EXPECT_EQ(Update, uxRect(R->Bounds.right - 10, HTop, R->Bounds.right, HBottom));
  Painter->GetScrollRects(10, 0, Scroll, Update);
  EXPECT_EQ(Scroll, uxRect(R->Bounds.left, HTop, R->Bounds.right - 10, HBottom));
  EXPECT_EQ(Update, uxRect(R->Bounds.left, HTop, R->Bounds.left + 10, HBottom));
  // pixel scrolling by rows: the heights of the rows that scroll out
  EXPECT_EQ(R->GetPixelScrollSize(2), -40);
  EXPECT_EQ(R->GetPixelScrollSize(-1), 20);
}

// ---- pictures ----

// Writes the site's picture when PV_WRITE_REFERENCE_IMAGES names a folder
// (reference images are looked at, not compared).
void WriteTableReference(HeadlessBackend* hb, TControl* C, const std::string& Name) {
  const char* Dir = std::getenv("PV_WRITE_REFERENCE_IMAGES");
  if (!Dir) return;
  TPoint TL = C->ClientToScreen({0, 0});
  RECT R{TL.x, TL.y, TL.x + C->ClientWidth(), TL.y + C->ClientHeight()};
  hb->SaveScreenshot((std::filesystem::path(Dir) / Name).string(), &R);
}

TEST_F(TableLayoutTest, PicturesInEachLookAndFeel) {
  struct Kind {
    TuxLookAndFeelKind LookAndFeel;
    const char* Name;
  };
  Grid->SetBounds(0, 0, 420, 330);
  Options()->SetIndicator(true);
  Options()->SetNewItemRow(true);
  Options()->SetFooter(true);
  Options()->SetColumnAutoWidth(true);
  View->OptionsSelection()->SetMultiSelect(true);
  Cols[1]->SetSortOrder(soAscending);
  GroupBy({2, 1});
  View->ViewData()->Expand(true);
  View->Site()->SetFocus();
  Pump();
  View->TableController()->ChangeFocusedRowIndex(2);
  View->DataController()->ChangeRowSelection(2, true);
  View->DataController()->ChangeRowSelection(4, true);
  for (TuxGridGroupRowStyle Style : {grsStandard, grsOffice11})
    for (const Kind& K : {Kind{lfStandard, "standard"}, Kind{lfFlat, "flat"}, Kind{lfUltraFlat, "ultraflat"},
                          Kind{lfOffice11, "office11"}}) {
      Options()->SetGroupRowStyle(Style);
      Grid->LookAndFeel()->SetKind(K.LookAndFeel);
      Layout();
      Repaint();
      // headers and the group-by box are painted in the painter's colours
      const TRect HB = Header()->Items(0)->Bounds;
      EXPECT_EQ(RGBOf(PixelAt(HB.left + 30, HB.top + 3)), RGBOf(View->LookAndFeelPainter()->DefaultHeaderColor()))
          << K.Name;
      const TRect Box = Info()->GroupByBoxViewInfo()->Bounds;
      EXPECT_EQ(RGBOf(PixelAt(Box.right - 10, Box.top + 3)),
                RGBOf(View->LookAndFeelPainter()->DefaultGroupByBoxColor()))
          << K.Name;
      WriteTableReference(hb, View->Site(),
                          std::string("table_layout_") + K.Name + (Style == grsOffice11 ? "_office11rows" : "") +
                              ".png");
    }
}

}  // namespace
