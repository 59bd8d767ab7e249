// Group rows of the table view in both styles: heights, the group cell and
// its text, the bottom line under the expand-button column, the separator
// and the footer of a collapsed group.
#include "grid/tests/gridrowstest.h"

using gridrows::A;

namespace {

// Four records fall into two City groups of two, both expanded: view row 0 is the group row of 北京,
// rows 1 and 2 are its records and row 3 is the second group row. Tests that need a collapsed
// group call FullCollapse themselves.
class GroupRowsTest : public TableRowsTest {
 protected:
  void SetUp() override {
    TableRowsTest::SetUp();
    Fill({{"甲", "北京", 1}, {"乙", "北京", 2}, {"丙", "上海", 3}, {"丁", "上海", 4}});
    City->SetGroupIndex(0);
    View->DataController()->Groups()->FullExpand();
  }
  TuxGridGroupRowViewInfo* GroupRow(int I) const { return RowAs<TuxGridGroupRowViewInfo>(I); }
  int GroupTextHeight(TuxGridGroupRowViewInfo* R) {
    // CheckParams comes before the read of Params, so the height is measured with the font the
    // cell has settled on.
    R->CellViewInfo()->CheckParams();
    return VI()->GetFontHeight(R->CellViewInfo()->Params.Font);
  }
};

TEST_F(GroupRowsTest, CaptionIsColumnAndValueAndTheColumnMayChangeIt) {
  Layout();
  TuxGridGroupRowViewInfo* R = GroupRow(0);
  ASSERT_TRUE(R);
  EXPECT_EQ(R->CellViewInfo()->Text, "City : " + A("北京"));
  struct THandler {
    void GetText(TuxCustomGridTableItem*, TuxCustomGridRecord* Record, AnsiString& Text) {
      // Text arrives as the finished caption, so the brackets enclose column and value together.
      // The GetIsData test keeps the City cells of data rows unchanged.
      if (!Record->GetIsData()) Text = "[" + Text + "]";
    }
  } H;
  City->SetOnGetDisplayText(TuxGridGetDisplayTextEvent(&H, &THandler::GetText));
  // The first Layout has already put the plain caption into the cell. SizeChanged and a second
  // Layout build it again with the handler in place, and the row is fetched anew rather than
  // reused from the earlier layout.
  View->SizeChanged();
  Layout();
  EXPECT_EQ(GroupRow(0)->CellViewInfo()->Text, "[City : " + A("北京") + "]");
}

TEST_F(GroupRowsTest, CustomDrawingOfTheGroupCell) {
  struct THandler {
    int Calls = 0;
    void Draw(TuxCustomGridTableView*, TuxCanvas* Canvas, TuxGridTableCellViewInfo* Cell, bool& Done) {
      ++Calls;
      Canvas->FillRect(Cell->Bounds, clLime);
      // Done tells the view that the cell is finished. If the default drawing still ran, it would
      // cover the lime pixel that the test reads in the middle of the cell.
      Done = true;
    }
  } H;
  View->SetOnCustomDrawGroupCell(TuxGridTableCellCustomDrawEvent(&H, &THandler::Draw));
  Layout();
  TuxGridGroupRowViewInfo* R = GroupRow(0);
  ASSERT_TRUE(R);
  EXPECT_GT(H.Calls, 0);
  const TRect C = R->CellViewInfo()->Bounds;
  EXPECT_EQ(PixelAt(C.left + 40, (C.top + C.bottom) / 2), RGBOf(clLime));
}

TEST_F(GroupRowsTest, StandardRowIsCentredWithTheSeparator) {
  View->OptionsView()->SetRowSeparatorWidth(3);
  Layout();
  TuxGridGroupRowViewInfo* R = GroupRow(0);
  ASSERT_TRUE(R);
  const int Text = GroupTextHeight(R);
  // The content height is the larger of text and button plus 4. With a 13 pixel text and a 9 pixel
  // button Base is 17, and the row is 17 + 1 for the bottom line + 3 for the separator = 21.
  const int Base = std::max(Text, VI()->ExpandButtonSize()) + 4;
  EXPECT_EQ(R->Bounds.bottom - R->Bounds.top, Base + 1 + 3);
  EXPECT_TRUE(R->HasSeparator());
  EXPECT_EQ(R->CellViewInfo()->AlignmentVert, vaCenter);
  // The cell covers the row's data part, after its level indents.
  EXPECT_EQ(R->CellViewInfo()->Bounds.bottom, R->Bounds.bottom - 3);
  EXPECT_EQ(R->CellViewInfo()->Bounds.left, R->Bounds.left + R->LevelIndentsWidth());
  // The text starts right of the expand button's indent.
  EXPECT_EQ(R->CellViewInfo()->TextAreaBounds().left, R->CellViewInfo()->Bounds.left + VI()->LevelIndent());
}

TEST_F(GroupRowsTest, Office11RowIsTwiceTheTextWithALineAndNoSeparator) {
  View->OptionsView()->SetGroupRowStyle(grsOffice11);
  View->OptionsView()->SetRowSeparatorWidth(3);
  Layout();
  TuxGridGroupRowViewInfo* R = GroupRow(0);
  ASSERT_TRUE(R);
  const int Text = GroupTextHeight(R);
  const int Base = std::max(Text, VI()->ExpandButtonSize()) + 4;
  // Twice the content height plus the 2 pixel line: a Base of 17 gives 36. The separator width of
  // 3 set above adds nothing, as this style has no separator.
  EXPECT_EQ(R->Bounds.bottom - R->Bounds.top, Base * 2 + 2);
  EXPECT_FALSE(R->HasSeparator());
  EXPECT_EQ(R->SeparatorWidth(), 0);
  TuxGridGroupCellViewInfo* C = R->CellViewInfo();
  EXPECT_EQ(C->AlignmentVert, vaBottom);
  EXPECT_TRUE(C->Borders & uxbBottom);
  EXPECT_EQ(C->GetBorderWidth(bBottom), 2);
  // The line is the Office 2003 group row line colour, across the whole cell.
  AcquireOffice11Colors();
  // The colour is copied into Line while the Office 11 colours are held, so the loop below can go
  // on using it after they are released.
  const TColor Line = RGBOf(Office11GroupRowLineColor);
  ReleaseOffice11ColorsRef();
  // Both pixel rows of the line are sampled, near the left edge and in the middle. The left sample
  // would catch a gap under the button column such as the expanded standard row has.
  for (int Dy : {1, 2})
    for (int X : {C->Bounds.left + 2, (C->Bounds.left + C->Bounds.right) / 2})
      EXPECT_EQ(PixelAt(X, C->Bounds.bottom - Dy), Line) << X << " " << Dy;
  // The expand button sits in the bottom part, beside the text.
  const TRect B = R->ExpandButtonBounds;
  EXPECT_GT(B.top, C->Bounds.top + (C->Bounds.bottom - C->Bounds.top) / 2 - VI()->ExpandButtonSize());
  EXPECT_LE(B.bottom, C->Bounds.bottom - 2);
}

TEST_F(GroupRowsTest, ExpandedStandardLineLeavesTheButtonColumnInGroupColour) {
  View->OptionsView()->SetGridLineColor(clRed);
  Layout();
  TuxGridGroupRowViewInfo* Expanded = GroupRow(0);
  ASSERT_TRUE(Expanded && Expanded->GridRecord()->Expanded());
  const TRect C = Expanded->CellViewInfo()->Bounds;
  const int Y = C.bottom - 1;
  const int Indent = VI()->LevelIndent();
  TuxPaintParams G;
  View->Styles()->GetGroupParams(nullptr, 0, G);
  // Under the button: the group colour; from the indent's right strip on: the line.
  EXPECT_EQ(PixelAt(C.left + 2, Y), RGBOf(G.Color));
  // The line starts on the last pixel column of the indent. With an indent of 20, offset 18 still
  // has the group colour and offset 19 is already red.
  EXPECT_EQ(PixelAt(C.left + Indent - 2, Y), RGBOf(G.Color));
  EXPECT_EQ(PixelAt(C.left + Indent - 1, Y), RGBOf(clRed));
  EXPECT_EQ(PixelAt(C.left + Indent + 20, Y), RGBOf(clRed));
  // Collapsed: the line spans the cell.
  View->DataController()->Groups()->FullCollapse();
  Layout();
  TuxGridGroupRowViewInfo* Collapsed = GroupRow(0);
  ASSERT_TRUE(Collapsed && !Collapsed->GridRecord()->Expanded());
  const TRect C2 = Collapsed->CellViewInfo()->Bounds;
  EXPECT_EQ(PixelAt(C2.left + 2, C2.bottom - 1), RGBOf(clRed));
}

TEST_F(GroupRowsTest, ExpandedSeparatorStartsOneIndentFurtherRight) {
  View->OptionsView()->SetRowSeparatorWidth(4);
  View->OptionsView()->SetRowSeparatorColor(clLime);
  Layout();
  TuxGridGroupRowViewInfo* R = GroupRow(0);
  ASSERT_TRUE(R);
  const TRect Gap = R->GetSeparatorIndentBounds();
  ASSERT_FALSE(IsRectEmpty(&Gap));
  // The strip left out of the separator is one level indent wide. It is filled with the group
  // colour, and the lime separator begins at its right edge.
  EXPECT_EQ(Gap.right - Gap.left, VI()->LevelIndent());
  TuxPaintParams G;
  View->Styles()->GetGroupParams(nullptr, 0, G);
  EXPECT_EQ(PixelAt(Gap.left + 2, Gap.top + 1), RGBOf(G.Color));
  EXPECT_EQ(PixelAt(Gap.right + 2, Gap.top + 1), RGBOf(clLime));
}

TEST_F(GroupRowsTest, CollapsedGroupShowsItsFooterWhenFootersAreAlwaysVisible) {
  Amount->Summary()->SetGroupFooterKind(skSum);
  Amount->Summary()->SetGroupFooterFormat("0");
  View->DataController()->Groups()->FullCollapse();
  struct TCase {
    TuxGridGroupFootersMode Mode;
    int Footers;
  };
  for (TCase T : {TCase{gfInvisible, 0}, TCase{gfVisibleWhenExpanded, 0}, TCase{gfAlwaysVisible, 1}}) {
    View->OptionsView()->SetGroupFooters(T.Mode);
    Layout();
    TuxGridGroupRowViewInfo* R = GroupRow(0);
    ASSERT_TRUE(R);
    TuxGridRowFootersViewInfo* F = R->FootersViewInfo();
    // A row without footers may have no footers view info at all, so null counts as zero. The
    // group is collapsed here, which is why gfVisibleWhenExpanded gives 0 as well.
    EXPECT_EQ(F ? F->Count() : 0, T.Footers) << T.Mode;
    if (!F || F->Count() == 0) continue;
    // Directly under the group cell, showing the group's sum.
    EXPECT_EQ(F->Items(0)->Bounds.top, R->CellViewInfo()->Bounds.bottom);
    EXPECT_EQ(F->Items(0)->GroupLevel(), 0);
    auto* Cell = dynamic_cast<TuxGridRowFooterCellViewInfo*>(F->Items(0)->Items(Amount->VisibleIndex()));
    ASSERT_TRUE(Cell);
    // The first group holds the amounts 1 and 2.
    EXPECT_EQ(Cell->GetSummaryText(), "3");
  }
}

TEST_F(GroupRowsTest, GroupRowSizingSetsTheGroupRowHeight) {
  View->OptionsCustomize()->SetGroupRowSizing(true);
  Layout();
  TuxGridGroupRowViewInfo* R = GroupRow(0);
  ASSERT_TRUE(R && R->CanSize());
  // Sizing one row writes the view's GroupRowHeight option rather than a height of the row itself,
  // so the new height shows after the next Layout.
  R->SetRowHeight(50);
  EXPECT_EQ(View->OptionsView()->GroupRowHeight(), 50);
  Layout();
  EXPECT_EQ(GroupRow(0)->Bounds.bottom - GroupRow(0)->Bounds.top, 50);
  GroupRow(0)->SetRowHeight(0);
  EXPECT_EQ(View->OptionsView()->GroupRowHeight(), 0);
}

// The user edits an amount in a group: the group's total in its caption
// follows as soon as the edited row is left.
TEST_F(GroupRowsTest, CaptionTotalFollowsAnAmountTheUserEdits) {
  TuxDataSummaryItem* S = View->DataController()->Summary()->DefaultGroupSummaryItems()->Add();
  S->SetKind(skSum);
  S->SetItemLink(Amount);
  S->SetFormat("0");
  Pump();
  ASSERT_EQ(GroupRow(0)->CellViewInfo()->Text, "City : " + A("北京") + " (3)");
  auto* Data = RowAs<TuxGridDataRowViewInfo>(1);
  ASSERT_TRUE(Data);
  // The click point is put together from two places: its X from the Amount header, its Y from the
  // middle of the first data row.
  const TRect H = VI()->HeaderViewInfo()->Items(Amount->VisibleIndex())->Bounds;
  const TPoint Cell =
      View->Site()->ClientToScreen(TPoint{(H.left + H.right) / 2, Data->Bounds.top + Data->DataHeight() / 2});
  hb->AdvanceClock(2000);
  hb->Click(Cell.x, Cell.y);
  Pump();
  hb->Key(VK_F2);
  // Ctrl+A selects the old amount so that the typed 9 replaces the 1 instead of joining it. Down
  // then leaves the row, which stores the value, and the total goes from 1 + 2 = 3 to 9 + 2 = 11.
  hb->Key('A', HeadlessBackend::Ctrl);
  hb->KeyDown('9', false, "9");
  hb->Key(VK_DOWN);
  Pump();
  EXPECT_EQ(GroupRow(0)->CellViewInfo()->Text, "City : " + A("北京") + " (11)");
  EXPECT_EQ(StaleGridPixels(*hb, Grid), 0);
}

}  // namespace
