// The footer and the group footers of the table view: cells lined up with
// the headers, summary texts from the data controller, stacking of group
// footers, custom drawing and the pictures in each look and feel.
#include "grid/tests/gridrowstest.h"

using gridrows::A;

namespace {

class FooterTest : public TableRowsTest {
 protected:
  void SetUp() override {
    TableRowsTest::SetUp();
    View->OptionsView()->SetFooter(true);
  }
  TuxGridFooterViewInfo* Footer() const { return VI()->FooterViewInfo(); }
  TuxGridFooterCellViewInfo* FooterCell(TuxGridColumn* C) const {
    return static_cast<TuxGridFooterCellViewInfo*>(Footer()->Items(C->VisibleIndex()));
  }
};

TEST_F(FooterTest, CellsLineUpWithTheHeaders) {
  Fill({{"甲", "北京", 1}, {"乙", "上海", 2}});
  Amount->Summary()->SetFooterKind(skSum);
  Amount->Summary()->SetFooterFormat("0");
  Name->Summary()->SetFooterKind(skCount);
  Name->Summary()->SetFooterFormat("0");
  Layout();
  TuxGridFooterViewInfo* F = Footer();
  ASSERT_TRUE(F && F->IsVisible());
  TuxGridHeaderViewInfo* H = VI()->HeaderViewInfo();
  TuxLookAndFeelPainterClass LF = View->LookAndFeelPainter();
  // Height: borders, the cell and the separator.
  EXPECT_EQ(F->Bounds.bottom - F->Bounds.top, F->BorderWidth(bTop) + F->ItemHeight() + F->BorderWidth(bBottom) +
                                                  LF->FooterSeparatorSize());
  EXPECT_EQ(F->SeparatorBounds().bottom - F->SeparatorBounds().top, LF->FooterSeparatorSize());
  EXPECT_EQ(F->Bounds.left, H->Bounds.left);
  EXPECT_EQ(F->Bounds.right, H->Bounds.right);
  for (TuxGridColumn* C : {Name, Amount}) {
    TuxGridFooterCellViewInfo* Cell = FooterCell(C);
    TuxGridColumnHeaderViewInfo* HC = H->Items(C->VisibleIndex());
    EXPECT_TRUE(Cell->IsVisible());
    EXPECT_EQ(Cell->Bounds.right, HC->Bounds.right - (C->IsMostRight() ? F->BorderWidth(bRight) : 0));
    EXPECT_EQ(Cell->Bounds.top, F->CellsAreaBounds().top);
  }
  EXPECT_EQ(FooterCell(Amount)->Text, "3");
  EXPECT_EQ(FooterCell(Name)->Text, "2");
  // Numbers align to the right by default (the column's footer alignment).
  EXPECT_EQ(FooterCell(Amount)->AlignmentHorz, Amount->FooterAlignmentHorz());
}

TEST_F(FooterTest, ColumnWithoutSummaryShowsNoCell) {
  Fill({{"甲", "北京", 1}});
  Amount->Summary()->SetFooterKind(skSum);
  Layout();
  TuxGridFooterCellViewInfo* CityCell = FooterCell(City);
  EXPECT_FALSE(CityCell->HasSummary());
  EXPECT_FALSE(CityCell->IsVisible());
  EXPECT_TRUE(FooterCell(Amount)->IsVisible());
  // Hit testing the city part gives the footer itself.
  const TRect B = CityCell->Bounds;
  TuxCustomGridHitTest* Hit = VI()->GetHitTest(TPoint{(B.left + B.right) / 2, (B.top + B.bottom) / 2});
  ASSERT_TRUE(Hit);
  EXPECT_EQ(Hit->GetHitTestCode(), 205);
  const TRect A2 = FooterCell(Amount)->Bounds;
  Hit = VI()->GetHitTest(TPoint{(A2.left + A2.right) / 2, (A2.top + A2.bottom) / 2});
  ASSERT_TRUE(Hit);
  EXPECT_EQ(Hit->GetHitTestCode(), 206);
}

TEST_F(FooterTest, SummaryTextIsEmptyWithoutAValue) {
  Amount->Summary()->SetFooterKind(skMax);
  Amount->Summary()->SetFooterFormat("0");
  Layout();  // no records: no value
  EXPECT_EQ(FooterCell(Amount)->GetSummaryText(), "");
  Fill({{"甲", "北京", 7}});
  Layout();
  EXPECT_EQ(FooterCell(Amount)->GetSummaryText(), "7");
}

TEST_F(FooterTest, GroupFootersStackOuterOneIndentedLess) {
  Fill({{"甲", "北京", 1}, {"乙", "北京", 2}, {"丙", "上海", 3}});
  Amount->Summary()->SetGroupFooterKind(skSum);
  Amount->Summary()->SetGroupFooterFormat("0");
  View->OptionsView()->SetFooter(false);
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  City->SetGroupIndex(0);
  Name->SetGroupIndex(1);
  View->DataController()->Groups()->FullExpand();
  Layout();
  // Rows: 北京, 甲, [1], 乙, [2], 上海, 丙, [3] — data rows at level 2.
  std::vector<TuxGridDataRowViewInfo*> Data;
  for (int I = 0; I < Rows()->Count(); ++I)
    if (auto* D = RowAs<TuxGridDataRowViewInfo>(I)) Data.push_back(D);
  ASSERT_GE(Data.size(), 2u);
  // 甲's row closes its inner group only; 乙's row closes both.
  TuxGridRowFootersViewInfo* First = Data[0]->FootersViewInfo();
  TuxGridRowFootersViewInfo* Second = Data[1]->FootersViewInfo();
  ASSERT_TRUE(First && Second);
  EXPECT_EQ(First->Count(), 1);
  ASSERT_EQ(Second->Count(), 2);
  TuxGridRowFooterViewInfo* Inner = Second->Items(0);
  TuxGridRowFooterViewInfo* Outer = Second->Items(1);
  EXPECT_EQ(Inner->GroupLevel(), 1);
  EXPECT_EQ(Outer->GroupLevel(), 0);
  EXPECT_EQ(Outer->Bounds.top, Inner->Bounds.bottom);
  EXPECT_EQ(Inner->Bounds.left - Outer->Bounds.left, VI()->LevelIndent());
  EXPECT_EQ(Inner->Indent(), 2 * VI()->LevelIndent());
  // Both under the row's cells, above its separator.
  EXPECT_EQ(Inner->Bounds.top, Data[1]->Bounds.top + Data[1]->DataHeight());
  EXPECT_EQ(Second->Height(), Outer->Bounds.bottom - Inner->Bounds.top);
  auto Text = [&](TuxGridRowFooterViewInfo* F) {
    return static_cast<TuxGridFooterCellViewInfo*>(F->Items(Amount->VisibleIndex()))->GetSummaryText();
  };
  EXPECT_EQ(Text(Inner), "2");
  EXPECT_EQ(Text(Outer), "3");
  // Hit tests: a group footer cell, then the footer itself where it shows no cell.
  const TRect Cell = Inner->Items(Amount->VisibleIndex())->Bounds;
  TuxCustomGridHitTest* Hit = VI()->GetHitTest(TPoint{(Cell.left + Cell.right) / 2, (Cell.top + Cell.bottom) / 2});
  ASSERT_TRUE(Hit);
  EXPECT_EQ(Hit->GetHitTestCode(), 208);
  Hit = VI()->GetHitTest(TPoint{Inner->Bounds.left + 5, (Inner->Bounds.top + Inner->Bounds.bottom) / 2});
  ASSERT_TRUE(Hit);
  EXPECT_EQ(Hit->GetHitTestCode(), 207);
  // The group footer cells line up with the headers' right edges.
  EXPECT_EQ(Inner->Items(Amount->VisibleIndex())->Bounds.right,
            VI()->HeaderViewInfo()->Items(Amount->VisibleIndex())->Bounds.right - Inner->BorderWidth(bRight));
}

TEST_F(FooterTest, CustomDrawingStopsAtTheFirstThatIsDone) {
  Fill({{"甲", "北京", 1}});
  Amount->Summary()->SetFooterKind(skSum);
  struct THandlers {
    std::vector<std::string> Calls;
    bool ColumnDone = false;
    void Column(TuxGridTableView*, TuxCanvas*, TuxGridColumnHeaderViewInfo*, bool& Done) {
      Calls.push_back("column");
      Done = ColumnDone;
    }
    void View(TuxGridTableView*, TuxCanvas*, TuxGridColumnHeaderViewInfo*, bool& Done) {
      Calls.push_back("view");
      Done = true;
    }
  } H;
  Amount->SetOnCustomDrawFooterCell(TuxGridColumnCustomDrawHeaderEvent(&H, &THandlers::Column));
  View->SetOnCustomDrawFooterCell(TuxGridColumnCustomDrawHeaderEvent(&H, &THandlers::View));
  Layout();
  // Each painting of the cell asks the column first, then the view.
  ASSERT_FALSE(H.Calls.empty());
  for (std::size_t I = 0; I < H.Calls.size(); ++I) EXPECT_EQ(H.Calls[I], I % 2 == 0 ? "column" : "view") << I;
  H.Calls.clear();
  H.ColumnDone = true;
  Layout();
  ASSERT_FALSE(H.Calls.empty());
  for (const std::string& C : H.Calls) EXPECT_EQ(C, "column");
}

// The user edits an amount and moves to the next row: the total under the
// column follows at once, and the screen shows what a full repaint shows.
TEST_F(FooterTest, TotalFollowsAnAmountTheUserEdits) {
  Fill({{"甲", "北京", 1}, {"乙", "上海", 2}});
  Amount->Summary()->SetFooterKind(skSum);
  Amount->Summary()->SetFooterFormat("0");
  Pump();
  ASSERT_EQ(FooterCell(Amount)->Text, "3");
  const TRect R = Row(0)->Bounds;
  const TRect H = VI()->HeaderViewInfo()->Items(Amount->VisibleIndex())->Bounds;
  const TPoint Cell = View->Site()->ClientToScreen(TPoint{(H.left + H.right) / 2, (R.top + R.bottom) / 2});
  hb->AdvanceClock(2000);
  hb->Click(Cell.x, Cell.y);
  Pump();
  hb->Key(VK_F2);
  hb->Key('A', HeadlessBackend::Ctrl);
  hb->KeyDown('4', false, "4");
  hb->KeyDown('0', false, "0");
  hb->Key(VK_DOWN);
  Pump();
  EXPECT_EQ(View->DataController()->GetValue(0, Amount->Index()).AsInteger(), 40);
  EXPECT_EQ(FooterCell(Amount)->Text, "42");
  EXPECT_EQ(StaleGridPixels(*hb, Grid), 0);
}

// With FooterAutoHeight the footer is as high as its tallest total needs,
// also right after the data changed: a total that wraps in its narrow column
// makes the footer taller, a short one makes it low again.
TEST_F(FooterTest, AutoHeightFollowsTheTotalsAfterADataChange) {
  Fill({{"甲", "北京", 1}, {"乙", "上海", 2}});
  Amount->SetWidth(60);
  Amount->Summary()->SetFooterKind(skSum);
  Amount->Summary()->SetFooterFormat(A("合计 0"));
  View->OptionsView()->SetFooterAutoHeight(true);
  Pump();
  auto FooterHeight = [this] { return Footer()->Bounds.bottom - Footer()->Bounds.top; };
  const int OneLine = FooterHeight();
  for (int Value : {112345678, 1}) {
    SCOPED_TRACE(Value);
    TuxCustomDataController* D = View->DataController();
    D->BeginUpdate();
    D->SetValue(0, Amount->Index(), Value);
    D->EndUpdate();
    Pump();
    const int Shown = FooterHeight();
    // What a layout made afresh gives for the same data.
    Grid->SizeChanged();
    Pump();
    EXPECT_EQ(Shown, FooterHeight());
    if (Value > 1)
      EXPECT_GT(Shown, OneLine);
    else
      EXPECT_EQ(Shown, OneLine);
  }
  EXPECT_EQ(StaleGridPixels(*hb, Grid), 0);
}

}  // namespace
