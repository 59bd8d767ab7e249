// The table view's layout on the headless backend: column headers with auto
// width, the group-by box, row heights and visible rows, level indents, grid
// lines, the indicator and the pictures of each look and feel. Texts use the
// built-in font with fixed metrics (text 14 pixels high).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/data_init.h"
#include "editors/editors_init.h"
#include "framework/framework_init.h"
#include "framework/uxpainters.h"
#include "grid/grid_init.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgridheader.h"
#include "grid/uxgridindicator.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtablelayout.h"
#include "grid/uxgridtableview.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/controls/tests/ctltest.h"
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
class TableLayoutTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TTLView* View = nullptr;
  std::vector<TuxGridColumn*> Cols;
  TTLHandlers H;

  void SetUp() override {
    CtlTest::SetUp();
    InitFramework();
    InitData();
    InitPageControl();
    InitEditors();
    InitGrid();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(50, 50, 600, 450);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetBounds(0, 0, 400, 300);
    Grid->Font()->SetName(PV_FIXED_FONT_NAME);
    Grid->SetParent(Form);
    View = NewObject<TTLView>(Form);
    View->SetControl(Grid);
    Grid->RootLevel()->Add()->SetGridView(View);
    for (const char* Caption : {"Name", "Place", "Age"}) {
      TuxGridColumn* C = View->CreateColumn();
      C->SetCaption(Caption);
      C->SetWidth(100);
      C->SetPropertiesClassName("TuxTextEditProperties");
      Cols.push_back(C);
    }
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
  TColor PixelAt(int X, int Y) {
    TPoint P = View->Site()->ClientToScreen({X, Y});
    std::uint32_t Bgra = hb->ScreenPixel(P.x, P.y);
    return TColor(((Bgra >> 16) & 0xFF) | (Bgra & 0xFF00) | ((Bgra & 0xFF) << 16));
  }
  static TColor RGBOf(TColor C) { return TColor(ColorToRGB(C)); }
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
  if (Header()->Count() > 1) EXPECT_EQ(Header()->Items(1)->GetWidth(), Cols[1]->Width());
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
  Painter->Paint(Info(), &Canvas);  // sets the painter's canvas
  B.Canvas()->Brush()->SetColor(clWhite);
  B.Canvas()->FillRect(TRect{0, 0, 40, 30});
  Painter->DrawGridLines(Lines);
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 40; ++X) {
      bool OnLine = false;
      for (const TRect& R : Lines) OnLine = OnLine || (X >= R.left && X < R.right && Y >= R.top && Y < R.bottom);
      EXPECT_EQ(ColorToRGB(B.Canvas()->Pixels(X, Y)), ColorToRGB(OnLine ? clRed : clWhite)) << X << "," << Y;
    }
  // outside DrawRecords nothing collects the lines
  EXPECT_FALSE(Painter->AddGridLine(uxRect(0, 0, 1, 1)));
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
  View->DataController()->ChangeFocusedRowIndex(1);
  View->Site()->SetFocus();
  Layout();
  auto KindOf = [this](int Index) { return Rows()->Rows(Index)->IndicatorItem()->GetIndicatorKind(); };
  ASSERT_TRUE(Rows()->NewItemRowViewInfo());
  EXPECT_EQ(Rows()->NewItemRowViewInfo()->IndicatorItem()->GetIndicatorKind(), ikInsert);
  EXPECT_EQ(KindOf(0), ikNone);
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
  Options()->SetIndicator(true);
  Options()->SetNewItemRow(true);
  View->OptionsSelection()->SetMultiSelect(true);
  Cols[1]->SetSortOrder(soAscending);
  Cols[2]->SetSortOrder(soDescending);
  GroupBy({2});
  View->DataController()->ChangeFocusedRowIndex(2);
  View->Site()->SetFocus();
  for (const Kind& K : {Kind{lfStandard, "standard"}, Kind{lfFlat, "flat"}, Kind{lfUltraFlat, "ultraflat"},
                        Kind{lfOffice11, "office11"}}) {
    Grid->LookAndFeel()->SetKind(K.LookAndFeel);
    Layout();
    Repaint();
    // grid lines and headers are painted in the painter's colours
    const TRect HB = Header()->Items(0)->Bounds;
    EXPECT_NE(RGBOf(PixelAt(HB.left + HB.right / 2, HB.top + 3)), RGBOf(clWindow)) << K.Name;
    WriteTableReference(hb, View->Site(), std::string("table_layout_") + K.Name + ".png");
  }
}

}  // namespace
