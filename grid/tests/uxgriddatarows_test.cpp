// Data rows of the table view: cells lined up with the headers, vertical
// merging of equal cells, the preview line and the new-item row.
#include "grid/tests/gridrowstest.h"
#include "editors/uxtextedit.h"
#include "framework/uxscrollbar.h"
#include "grid/uxgridediting.h"

using gridrows::A;

namespace {

class DataRowsTest : public TableRowsTest {
 protected:
  TuxGridDataRowViewInfo* DataRow(int I) const { return RowAs<TuxGridDataRowViewInfo>(I); }
  TuxGridColumnHeaderViewInfo* Header(int I) const { return VI()->HeaderViewInfo()->Items(I); }
  // The text height of the content font, as the rows measure it.
  int FontHeight(TFont* Font) { return VI()->GetFontHeight(Font); }
};

TEST_F(DataRowsTest, CellsEndAtTheirHeadersAndFillTheRow) {
  Fill({{"甲", "北京", 1}, {"乙", "上海", 2}});
  Layout();
  TuxGridDataRowViewInfo* R = DataRow(0);
  ASSERT_TRUE(R);
  ASSERT_EQ(R->CellViewInfoCount(), 3);
  for (int I = 0; I < 3; ++I) {
    TuxGridDataCellViewInfo* C = R->CellViewInfos(I);
    EXPECT_EQ(C->Bounds.right, Header(I)->Bounds.right) << I;
    EXPECT_EQ(C->Bounds.right - C->Bounds.left, Header(I)->GetWidth()) << I;
    EXPECT_EQ(C->Bounds.top, R->Bounds.top);
    EXPECT_EQ(C->Bounds.bottom - C->Bounds.top, R->CellHeight());
  }
  // Both grid lines: right and bottom borders; the last column's too.
  EXPECT_EQ(R->CellViewInfos(0)->Borders, uxbRight | uxbBottom);
  EXPECT_EQ(R->CellViewInfos(2)->Borders, uxbRight | uxbBottom);
  // They are drawn one pixel wide in the grid line colour, the content inside them.
  const TRect B = R->CellViewInfos(1)->Bounds;
  const TColor Line = RGBOf(VI()->GridLineColor());
  EXPECT_EQ(PixelAt(B.right - 1, B.top + 5), Line);
  EXPECT_EQ(PixelAt(B.left + 30, B.bottom - 1), Line);
  EXPECT_NE(PixelAt(B.right - 2, B.top + 5), Line);
  EXPECT_EQ(R->CellViewInfos(1)->ContentBounds().right, B.right - 1);
  // No row separator: the data part is the whole row.
  EXPECT_EQ(R->CellHeight(), R->Bounds.bottom - R->Bounds.top);
  EXPECT_EQ(R->CellHeight(), Rows()->DataRowHeight());
}

TEST_F(DataRowsTest, WithoutVisibleColumnsTheCellsAreaFillsTheRow) {
  Fill({{"甲", "北京", 1}});
  Layout();
  ASSERT_TRUE(DataRow(0));
  EXPECT_FALSE(DataRow(0)->CellsAreaViewInfo()->IsVisible());
  // With automatic column widths the data spans the client even without columns.
  View->OptionsView()->SetColumnAutoWidth(true);
  for (TuxGridColumn* C : {Name, City, Amount}) C->SetVisible(false);
  Layout();
  TuxGridDataRowViewInfo* R = DataRow(0);
  ASSERT_TRUE(R);
  TuxGridDataRowCellsAreaViewInfo* Area = R->CellsAreaViewInfo();
  ASSERT_TRUE(Area && Area->IsVisible());
  EXPECT_EQ(R->CellViewInfoCount(), 0);
  EXPECT_EQ(Area->Bounds.left, R->ContentLeft());
  EXPECT_EQ(Area->Bounds.bottom, R->Bounds.bottom);
  EXPECT_GT(Area->Bounds.right - Area->Bounds.left, 100);
  EXPECT_EQ(Area->Borders, uxbRight | uxbBottom);
  // Painted in the content colour with the grid line at its bottom.
  TuxPaintParams P;
  View->Styles()->GetContentParams(R->GridRecord(), nullptr, P);
  EXPECT_EQ(PixelAt(Area->Bounds.left + 5, Area->Bounds.top + 3), RGBOf(P.Color));
  EXPECT_EQ(PixelAt(Area->Bounds.left + 5, Area->Bounds.bottom - 1), RGBOf(VI()->GridLineColor()));
}

TEST_F(DataRowsTest, HorizontalLinesOnlyGiveTheLastColumnItsRightBorder) {
  View->OptionsView()->SetGridLines(glHorizontal);
  Fill({{"甲", "北京", 1}});
  Layout();
  TuxGridDataRowViewInfo* R = DataRow(0);
  ASSERT_TRUE(R);
  EXPECT_EQ(R->CellViewInfos(0)->Borders, uxbBottom);
  EXPECT_EQ(R->CellViewInfos(2)->Borders, uxbRight | uxbBottom);
}

TEST_F(DataRowsTest, GroupedDataCellsStartAfterTheIndentsButNewItemCellsDoNot) {
  View->OptionsView()->SetNewItemRow(true);
  Fill({{"甲", "北京", 1}, {"乙", "北京", 2}, {"丙", "上海", 3}});
  City->SetGroupIndex(0);
  View->DataController()->Groups()->FullExpand();
  Layout();
  const int Indent = VI()->LevelIndent();
  ASSERT_GT(Indent, 0);
  auto* NewItem = dynamic_cast<TuxGridNewItemRowViewInfo*>(Rows()->NewItemRowViewInfo());
  ASSERT_TRUE(NewItem);
  // Row 0 is the group row, row 1 the first data row.
  TuxGridDataRowViewInfo* R = DataRow(1);
  ASSERT_TRUE(R);
  const int RowsLeft = Rows()->ContentBounds.left;
  EXPECT_EQ(R->CellViewInfos(0)->Bounds.left, RowsLeft + Indent);
  EXPECT_EQ(NewItem->CellViewInfos(0)->Bounds.left, RowsLeft);
  // Both end at the first header's right edge.
  EXPECT_EQ(R->CellViewInfos(0)->Bounds.right, NewItem->CellViewInfos(0)->Bounds.right);
}

// Equal values of a merging column show as one cell over the rows.
TEST_F(DataRowsTest, EqualCellsOfAMergingColumnMerge) {
  struct TCase {
    const char* Cities[3];
    int Merged;  // rows covered by the first row's cell (0: no merge)
  };
  const TCase Cases[] = {
      {{"北京", "北京", "北京"}, 2},
      {{"北京", "上海", "北京"}, 0},
      {{"北京", "北京", "上海"}, 1},
  };
  City->Options()->SetCellMerging(true);
  for (const TCase& T : Cases) {
    View->DataController()->SetRecordCount(0);
    Fill({{"甲", T.Cities[0], 1}, {"乙", T.Cities[1], 2}, {"丙", T.Cities[2], 3}});
    Layout();
    TuxGridDataCellViewInfo* First = DataRow(0)->CellViewInfos(1);
    ASSERT_TRUE(First);
    EXPECT_EQ(First->MergedCellCount(), T.Merged) << T.Cities[1];
    if (T.Merged == 0) {
      EXPECT_FALSE(DataRow(1)->CellViewInfos(1)->IsMerged());
      EXPECT_TRUE(DataRow(1)->CellViewInfos(1)->IsVisible());
      continue;
    }
    TuxGridDataRowViewInfo* Last = DataRow(T.Merged);
    EXPECT_EQ(First->Bounds.bottom, Last->CellViewInfos(1)->Bounds.bottom);
    EXPECT_TRUE(Last->CellViewInfos(1)->IsMerged());
    EXPECT_EQ(Last->CellViewInfos(1)->MergingCell(), First);
    EXPECT_FALSE(Last->CellViewInfos(1)->IsVisible());
    // A point in a lower row's own (merged) cell hits the merging cell and its record.
    const TRect Own = Last->CellViewInfos(1)->Bounds;
    auto* H = dynamic_cast<TuxGridRecordCellHitTest*>(VI()->GetHitTest(TPoint{Own.left + 3, Own.top + 3}));
    ASSERT_TRUE(H);
    EXPECT_EQ(H->ViewInfo, First);
    EXPECT_EQ(H->GridRecord(), DataRow(0)->GridRecord());
    EXPECT_EQ(H->Item, City);
    // The merging cell itself answers only over its own row.
    EXPECT_EQ(VI()->GetHitTest(TPoint{Own.left + 3, DataRow(0)->Bounds.top + 3})->ViewInfo, First);
    // The first row's paint bounds reach down over the merge.
    TRect P;
    DataRow(0)->GetPaintBounds(P);
    EXPECT_EQ(P.bottom, First->Bounds.bottom);
    // A merged column's other cells do not merge.
    EXPECT_EQ(DataRow(0)->CellViewInfos(0)->MergedCellCount(), 0);
  }
}

TEST_F(DataRowsTest, MergedCellsPassPressesAndFocusToTheirMergingCell) {
  City->Options()->SetCellMerging(true);
  Fill({{"甲", "北京", 1}, {"乙", "北京", 2}, {"丙", "北京", 3}, {"丁", "上海", 4}});
  Layout();
  TuxGridDataCellViewInfo* Merging = DataRow(0)->CellViewInfos(1);
  ASSERT_TRUE(Merging && Merging->MergedCellCount() == 2);
  // The covered row 1 is focused (on another column): the merging cell shows
  // the selection of the covered cell in the focused row, not that of row 0.
  TuxCustomDataController* D = View->DataController();
  D->ChangeFocusedRowIndex(1);
  Name->Focus();
  View->Site()->SetFocus();
  Layout();
  Merging = DataRow(0)->CellViewInfos(1);
  ASSERT_TRUE(Merging && Merging->IsMerging());
  EXPECT_EQ(Merging->GetFocusedMergedCell(), DataRow(1)->CellViewInfos(1));
  EXPECT_TRUE(DataRow(1)->CellViewInfos(1)->TuxGridTableDataCellViewInfo::CalculateSelected());
  EXPECT_TRUE(Merging->Selected());
  EXPECT_FALSE(DataRow(0)->CellViewInfos(0)->Selected());
  // A press on the merged cell of row 2 goes to the merging cell: row 0 takes the focus.
  D->ChangeFocusedRowIndex(3);
  Layout();
  const TRect Own = DataRow(2)->CellViewInfos(1)->Bounds;
  const TPoint P = View->Site()->ClientToScreen(TPoint{Own.left + 10, Own.top + 4});
  hb->AdvanceClock(2000);
  hb->Click(P.x, P.y);
  Pump();
  EXPECT_EQ(D->GetFocusedRowIndex(), 0);
}

// A value changed under a merged cell splits the merge: the row shows its
// own value with the grid line above it again, and an equal value merges again.
TEST_F(DataRowsTest, MergedCellsFollowAChangedValue) {
  City->Options()->SetCellMerging(true);
  View->OptionsView()->SetGridLineColor(clRed);
  Fill({{"甲", "北京", 1}, {"乙", "北京", 2}, {"丙", "北京", 3}, {"丁", "上海", 4}});
  Pump();
  ASSERT_TRUE(DataRow(0) && DataRow(0)->CellViewInfos(1));
  ASSERT_EQ(DataRow(0)->CellViewInfos(1)->MergedCellCount(), 2);
  const TRect Cell = DataRow(0)->CellViewInfos(1)->OriginalBounds();
  const int X = (Cell.left + Cell.right) / 2;
  // Merged: no grid line between rows 0 and 1 in the city column.
  EXPECT_NE(PixelAt(X, Cell.bottom - 1), RGBOf(clRed));
  struct TCase {
    const char* City;  // the new city of row 1
    int Merged;        // cells row 0 covers afterwards
    bool LineBelowRow0;
  };
  for (const TCase& T : {TCase{"上海", 0, true}, TCase{"北京", 2, false}}) {
    View->DataController()->SetValue(1, City->Index(), A(T.City));
    Pump();
    ASSERT_TRUE(DataRow(0) && DataRow(0)->CellViewInfos(1));
    EXPECT_EQ(DataRow(0)->CellViewInfos(1)->MergedCellCount(), T.Merged) << T.City;
    EXPECT_EQ(PixelAt(X, Cell.bottom - 1) == RGBOf(clRed), T.LineBelowRow0) << T.City;
    EXPECT_EQ(StaleGridPixels(*hb, Grid), 0) << T.City;
  }
}

// Moving the focus down through merged cells with the keyboard keeps each
// merge whole: the merging cell still spans its rows, shows the focused
// row's selection, and the screen shows what a full repaint shows.
TEST_F(DataRowsTest, MergedCellsStayWholeWhileTheFocusMovesThroughThem) {
  City->Options()->SetCellMerging(true);
  Fill({{"甲", "北京", 1}, {"乙", "北京", 2}, {"丙", "北京", 3}, {"丁", "上海", 4}, {"戊", "上海", 5}});
  Pump();
  View->Site()->SetFocus();
  Pump();
  for (int Step = 0; Step < 5; ++Step) {
    hb->Key(VK_DOWN);
    Pump();
    const int F = View->DataController()->GetFocusedRowIndex();
    ASSERT_EQ(F, Step);
    const int First = F < 3 ? 0 : 3, Last = F < 3 ? 2 : 4;
    ASSERT_TRUE(DataRow(First) && DataRow(Last));
    TuxGridDataCellViewInfo* M = DataRow(First)->CellViewInfos(1);
    ASSERT_TRUE(M);
    EXPECT_EQ(M->Bounds.top, DataRow(First)->Bounds.top) << F;
    EXPECT_EQ(M->Bounds.bottom, DataRow(Last)->Bounds.bottom) << F;
    EXPECT_TRUE(M->Selected()) << F;
    // The city column shows the selection in the focused row like the name column.
    const TRect NameCell = DataRow(F)->CellViewInfos(0)->Bounds;
    const TRect CityCell = DataRow(F)->CellViewInfos(1)->OriginalBounds();
    EXPECT_EQ(PixelAt(CityCell.right - 3, CityCell.top + 3), PixelAt(NameCell.right - 3, NameCell.top + 3)) << F;
    EXPECT_EQ(StaleGridPixels(*hb, Grid), 0) << F;
  }
}

// Scrolling sideways frees the cells whose header left the view, makes the
// ones whose header came into view, and keeps the footer cells with their headers.
TEST_F(DataRowsTest, SidewaysScrollingFollowsTheHeaders) {
  Grid->SetBounds(0, 0, 150, 200);
  View->OptionsView()->SetFooter(true);
  Amount->Summary()->SetFooterKind(skSum);
  Amount->Summary()->SetFooterFormat("0");
  Name->Summary()->SetFooterKind(skCount);
  Name->Summary()->SetFooterFormat("0");
  Fill({{"甲", "北京", 1}, {"乙", "上海", 2}});
  Layout();
  auto* C = static_cast<TuxGridTableController*>(View->Controller());
  TuxGridFooterViewInfo* F = VI()->FooterViewInfo();
  ASSERT_TRUE(DataRow(0) && F);
  EXPECT_TRUE(DataRow(0)->InternalCellViewInfos(0));
  EXPECT_FALSE(DataRow(0)->InternalCellViewInfos(2));
  EXPECT_FALSE(static_cast<TuxGridFooterCellViewInfo*>(F->Items(2))->IsVisible());
  C->SetLeftPos(150);
  Pump();
  ASSERT_TRUE(DataRow(0));
  EXPECT_FALSE(DataRow(0)->InternalCellViewInfos(0));
  ASSERT_TRUE(DataRow(0)->InternalCellViewInfos(2));
  for (int I = 1; I < 3; ++I) {
    TuxGridColumnHeaderViewInfo* H = VI()->HeaderViewInfo()->Items(I);
    EXPECT_EQ(DataRow(0)->InternalCellViewInfos(I)->Bounds.right, H->Bounds.right) << I;
  }
  auto* AmountCell = static_cast<TuxGridFooterCellViewInfo*>(F->Items(2));
  EXPECT_TRUE(AmountCell->IsVisible());
  EXPECT_EQ(AmountCell->Bounds.right, VI()->HeaderViewInfo()->Items(2)->Bounds.right - F->BorderWidth(bRight));
  EXPECT_FALSE(static_cast<TuxGridFooterCellViewInfo*>(F->Items(0))->IsVisible());
}

TEST_F(DataRowsTest, MergingStopsWithAPreviewOrARowSeparator) {
  City->Options()->SetCellMerging(true);
  Fill({{"甲", "北京", 1}, {"乙", "北京", 2}});
  View->OptionsView()->SetRowSeparatorWidth(2);
  Layout();
  EXPECT_EQ(DataRow(0)->CellViewInfos(1)->MergedCellCount(), 0);
  View->OptionsView()->SetRowSeparatorWidth(0);
  Layout();
  EXPECT_EQ(DataRow(0)->CellViewInfos(1)->MergedCellCount(), 1);
}

TEST_F(DataRowsTest, PreviewHeights) {
  Fill({{"甲", "北京", 1}, {"乙", "上海", 2}});
  TuxGridPreview* P = View->Preview();
  P->SetColumn(Name);
  P->SetVisible(true);
  struct TCase {
    bool AutoHeight;
    int MaxLines;
    int Lines;  // expected lines of preview text (0: no preview space)
  };
  const TCase Cases[] = {{false, 0, 0}, {false, 2, 2}, {false, 3, 3}, {true, 3, 1}};
  for (const TCase& T : Cases) {
    P->SetAutoHeight(T.AutoHeight);
    P->SetMaxLineCount(T.MaxLines);
    Layout();
    TuxGridDataRowViewInfo* R = DataRow(0);
    ASSERT_TRUE(R);
    ASSERT_TRUE(R->PreviewViewInfo());
    TuxPaintParams Params;
    View->Styles()->GetPreviewParams(R->GridRecord(), Name, Params);
    const int Expected = T.Lines == 0 ? 0 : T.Lines * FontHeight(Params.Font) + 4 + 1;
    EXPECT_EQ(R->PreviewHeight(), Expected) << T.AutoHeight << " " << T.MaxLines;
    EXPECT_EQ(R->Bounds.bottom - R->Bounds.top, Rows()->DataRowHeight() + Expected);
    EXPECT_EQ(R->CellHeight(), Rows()->DataRowHeight());
  }
}

TEST_F(DataRowsTest, PreviewGoesAboveOrBelowTheCells) {
  Fill({{"甲", "北京", 1}});
  TuxGridPreview* P = View->Preview();
  P->SetColumn(Name);
  P->SetAutoHeight(false);
  P->SetMaxLineCount(1);
  P->SetVisible(true);
  for (TuxGridPreviewPlace Place : {ppBottom, ppTop}) {
    P->SetPlace(Place);
    Layout();
    TuxGridDataRowViewInfo* R = DataRow(0);
    ASSERT_TRUE(R && R->PreviewViewInfo());
    const TRect Pv = R->PreviewViewInfo()->Bounds;
    const TRect Cells = R->CellsAreaBounds();
    if (Place == ppTop) {
      EXPECT_EQ(Pv.top, R->Bounds.top);
      EXPECT_EQ(Cells.top, Pv.bottom);
    } else {
      EXPECT_EQ(Cells.top, R->Bounds.top);
      EXPECT_EQ(Pv.top, Cells.bottom);
    }
    EXPECT_EQ(R->CellViewInfos(1)->Bounds.top, Cells.top);
    // The preview spans the row's content; its text sits between the indents.
    EXPECT_EQ(Pv.left, R->ContentLeft());
    TRect Text;
    R->PreviewViewInfo()->GetTextBounds(Text);
    EXPECT_EQ(Text.left, Pv.left + P->LeftIndent());
    EXPECT_EQ(Text.right, Pv.right - P->RightIndent());
    TuxCustomGridHitTest* H = VI()->GetHitTest(TPoint{Pv.left + 30, Pv.top + 2});
    ASSERT_TRUE(H);
    EXPECT_EQ(H->GetHitTestCode(), 231);
    // The name is written from the left indent on; the indent keeps the background.
    TuxPaintParams Params;
    View->Styles()->GetPreviewParams(R->GridRecord(), Name, Params);
    const TColor Back = RGBOf(Params.Color);
    bool Written = false, BeforeIndent = false;
    for (int X = Pv.left; X < Pv.left + P->LeftIndent() + 20; ++X)
      for (int Y = Pv.top; Y < Pv.bottom - 1; ++Y)
        if (PixelAt(X, Y) != Back) (X < Pv.left + P->LeftIndent() - 1 ? BeforeIndent : Written) = true;
    EXPECT_TRUE(Written);
    EXPECT_FALSE(BeforeIndent);
  }
}

TEST_F(DataRowsTest, NewItemRowKeepsTheDataRowHeightAndShowsItsInfoText) {
  View->OptionsView()->SetNewItemRow(true);
  View->OptionsView()->SetCellAutoHeight(true);
  // Cells that ask for 40 pixels make the data rows 40 high (plus the grid line).
  struct THandler {
    void Height(TuxCustomGridTableView*, TuxCustomGridRecord*, TuxCustomGridTableItem*, TuxGridTableDataCellViewInfo*,
                int& H) {
      H = 40;
    }
  } H;
  View->OnGetCellHeight = TuxGridGetCellHeightEvent(&H, &THandler::Height);
  Fill({{"甲", "北京", 1}});
  Layout();
  auto* N = dynamic_cast<TuxGridNewItemRowViewInfo*>(Rows()->NewItemRowViewInfo());
  ASSERT_TRUE(N);
  const int Sep = View->OptionsView()->NewItemRowSeparatorWidth();
  EXPECT_EQ(N->Bounds.bottom - N->Bounds.top, Rows()->DataRowHeight() + Sep);
  ASSERT_TRUE(DataRow(0));
  EXPECT_EQ(DataRow(0)->Bounds.bottom - DataRow(0)->Bounds.top, 40 + 1);
  EXPECT_EQ(N->NewItemSeparatorBounds().bottom, N->Bounds.bottom);
  EXPECT_EQ(N->NewItemSeparatorBounds().top, N->Bounds.bottom - Sep);
  // No preview, no separator, no closing line of its own.
  EXPECT_FALSE(N->HasPreview());
  EXPECT_EQ(N->SeparatorWidth(), Sep);
  EXPECT_EQ(N->TuxCustomGridRowViewInfo::SeparatorWidth(), 0);
  // Not focused: the info text instead of cells; empty text: the cells.
  EXPECT_TRUE(N->ShowInfoText());
  EXPECT_FALSE(N->ShowCells());
  View->OptionsView()->SetNewItemRowInfoText("");
  Layout();
  N = dynamic_cast<TuxGridNewItemRowViewInfo*>(Rows()->NewItemRowViewInfo());
  ASSERT_TRUE(N);
  EXPECT_FALSE(N->ShowInfoText());
  EXPECT_TRUE(N->ShowCells());
}

// Below a new-item row fewer records fit: Ctrl+End and Page Down still leave
// the record they focus wholly on the screen, in the selection colour.
TEST_F(DataRowsTest, KeysKeepTheFocusedRecordWhollyShownBelowANewItemRow) {
  std::vector<gridrows::TRowValues> Values(40, gridrows::TRowValues{"甲", "北京", 1});
  Fill(Values);
  View->OptionsView()->SetNewItemRow(true);
  Layout();
  View->Site()->SetFocus();
  View->DataController()->ChangeFocusedRowIndex(0);
  Layout();
  ASSERT_TRUE(Rows()->NewItemRowViewInfo());
  auto* Ctl = static_cast<TuxCustomGridTableController*>(View->Controller());
  struct Case {
    const char* Name;
    unsigned Key, Modifiers;
  };
  for (const Case& K : {Case{"Page Down", VK_NEXT, 0}, Case{"Ctrl+End", VK_END, HeadlessBackend::Ctrl}}) {
    SCOPED_TRACE(K.Name);
    hb->Key(K.Key, K.Modifiers);
    Layout();
    TuxCustomGridRecord* Focused = Ctl->FocusedRecord();
    ASSERT_TRUE(Focused);
    TuxCustomGridRowViewInfo* Shown = nullptr;
    for (int I = 0; I < Rows()->Count(); ++I)
      if (Rows()->Rows(I)->GridRecord() == Focused) Shown = Rows()->Rows(I);
    ASSERT_TRUE(Shown) << "record " << Focused->Index << " has no row on the screen";
    EXPECT_LE(Shown->Bounds.bottom, VI()->ClientBounds().bottom) << "record " << Focused->Index << " is cut off";
    const TRect B = Header(1)->Bounds;
    EXPECT_EQ(PixelAt((B.left + B.right) / 2, Shown->Bounds.bottom - 3), RGBOf(clHighlight));
  }
  EXPECT_EQ(Ctl->FocusedRecord()->Index, 39);
}

// The new-item row follows a data row height and a separator width changed
// while it is shown; the data rows start right below it.
TEST_F(DataRowsTest, NewItemRowFollowsChangedHeights) {
  View->OptionsView()->SetNewItemRow(true);
  View->OptionsView()->SetNewItemRowSeparatorColor(clRed);
  Fill({{"甲", "北京", 1}, {"乙", "上海", 2}});
  Pump();
  struct TCase {
    int DataRowHeight, SeparatorWidth;
  };
  for (const TCase& T : {TCase{40, 6}, TCase{40, 12}, TCase{0, 3}}) {
    View->OptionsView()->SetDataRowHeight(T.DataRowHeight);
    View->OptionsView()->SetNewItemRowSeparatorWidth(T.SeparatorWidth);
    Pump();
    auto* N = dynamic_cast<TuxGridNewItemRowViewInfo*>(Rows()->NewItemRowViewInfo());
    ASSERT_TRUE(N && DataRow(0));
    const int H = Rows()->DataRowHeight();
    if (T.DataRowHeight) {
      EXPECT_EQ(H, T.DataRowHeight);
    }
    EXPECT_EQ(N->Bounds.bottom - N->Bounds.top, H + T.SeparatorWidth) << T.DataRowHeight << " " << T.SeparatorWidth;
    EXPECT_EQ(DataRow(0)->Bounds.top, N->Bounds.bottom);
    // The separator bar lies at the bottom of the row, in its colour inside its borders.
    const int Mid = N->Bounds.bottom - T.SeparatorWidth / 2 - 1;
    EXPECT_EQ(PixelAt(N->Bounds.left + 50, Mid), RGBOf(clRed)) << T.DataRowHeight << " " << T.SeparatorWidth;
    EXPECT_NE(PixelAt(N->Bounds.left + 50, N->Bounds.bottom - T.SeparatorWidth - 2), RGBOf(clRed));
    EXPECT_EQ(StaleGridPixels(*hb, Grid), 0);
  }
}

TEST_F(DataRowsTest, NewItemRowPaintsItsInfoTextAndSeparator) {
  View->OptionsView()->SetNewItemRow(true);
  Fill({{"甲", "北京", 1}});
  Layout();
  auto* N = dynamic_cast<TuxGridNewItemRowViewInfo*>(Rows()->NewItemRowViewInfo());
  ASSERT_TRUE(N);
  // The separator bar has the header colour (clDefault resolved).
  const TRect S = N->NewItemSeparatorBounds();
  EXPECT_EQ(PixelAt((S.left + S.right) / 2, (S.top + S.bottom) / 2),
            RGBOf(View->OptionsView()->GetNewItemRowSeparatorColor()));
  // The info text is grey text, centred over the data area.
  const TRect T = N->InfoTextBounds();
  bool Grey = false;
  for (int X = T.left; X < T.right && !Grey; ++X)
    for (int Y = T.top; Y < T.bottom && !Grey; ++Y) Grey = PixelAt(X, Y) == RGBOf(clGrayText);
  EXPECT_TRUE(Grey);
}

// Names the style of the content of one record.
struct TDRContentStyle {
  TuxCustomGridRecord* Record = nullptr;
  TuxStyle* Style = nullptr;
  void Get(TuxCustomGridTableView*, TuxCustomGridRecord* ARecord, TuxCustomGridTableItem*, TuxStyle*& AStyle) {
    if (ARecord == Record) AStyle = Style;
  }
};

// The info text is drawn in the content style of the new-item record, which
// the content style event is asked for with that record.
TEST_F(DataRowsTest, NewItemRowInfoTextTakesTheRecordsContentStyle) {
  View->OptionsView()->SetNewItemRow(true);
  Fill({{"甲", "北京", 1}});
  Layout();
  auto* N = dynamic_cast<TuxGridNewItemRowViewInfo*>(Rows()->NewItemRowViewInfo());
  ASSERT_TRUE(N);
  TuxStyle Yellow(nullptr);
  Yellow.SetColor(clYellow);
  TDRContentStyle H{N->GridRecord(), &Yellow};
  View->Styles()->SetOnGetContentStyle(TuxGridGetCellStyleEvent(&H, &TDRContentStyle::Get));
  TuxPaintParams P;
  N->GetInfoTextParams(P);
  EXPECT_EQ(P.Color, clYellow);
  EXPECT_EQ(P.TextColor, clGrayText);
  View->Styles()->SetOnGetContentStyle({});
}

TEST_F(DataRowsTest, RowSizingSetsTheDataRowHeight) {
  View->OptionsCustomize()->SetDataRowSizing(true);
  Fill({{"甲", "北京", 1}});
  Layout();
  TuxGridDataRowViewInfo* R = DataRow(0);
  ASSERT_TRUE(R && R->CanSize());
  R->SetRowHeight(40);
  EXPECT_EQ(View->OptionsView()->DataRowHeight(), 40);
  Layout();
  EXPECT_EQ(DataRow(0)->Bounds.bottom - DataRow(0)->Bounds.top, 40);
  // Below the minimum: the computed height; 0: back to computed.
  DataRow(0)->SetRowHeight(1);
  EXPECT_EQ(View->OptionsView()->DataRowHeight(), Rows()->GetMinDataRowHeight());
  DataRow(0)->SetRowHeight(0);
  EXPECT_EQ(View->OptionsView()->DataRowHeight(), 0);
  View->OptionsCustomize()->SetDataRowSizing(false);
  Layout();
  EXPECT_FALSE(DataRow(0)->CanSize());
}

// What a cell tells the view data it lays its value out with, as the view
// data sees it when it calculates.
struct TViewDataSeen {
  TRect Offsets;
  bool Selected;
  TObject* Item;
  int RecordIndex;
};
std::vector<TViewDataSeen> ViewDataSeen;

class TSeenViewData : public TuxCustomTextEditViewData {
  PV_CLASS(TSeenViewData, TuxCustomTextEditViewData)
 public:
  using TuxCustomTextEditViewData::TuxCustomTextEditViewData;
  void Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button, TShiftState Shift,
                 TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override {
    ViewDataSeen.push_back({ContentParams.Offsets, Selected, Item, RecordIndex});
    TuxCustomTextEditViewData::Calculate(Canvas, Bounds, P, Button, Shift, ViewInfo, IsMouseEvent);
  }
};

class TSeenProperties : public TuxTextEditProperties {
  PV_CLASS(TSeenProperties, TuxTextEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TSeenProperties(TPersistent* AOwner) : TuxTextEditProperties(AOwner) {}
  TuxViewDataFactory GetViewDataClass() override {
    return [](TuxCustomEditProperties* P, TuxCustomEditStyle* S, bool I) -> TuxCustomEditViewData* {
      return new TSeenViewData(P, S, I);
    };
  }
};

// Data cells lay their values out with the in-place offsets, the preview with
// its indents less one pixel; each tells its item, the record index and
// whether it shows the selection, and the preview's text follows its indents.
TEST_F(DataRowsTest, CellsGiveTheViewDataTheirOffsetsRecordAndSelection) {
  Fill({{"甲", "北京", 1}, {"乙", "上海", 2}, {"丙", "广州", 3}});
  // City shows in cells, Name in the preview.
  City->SetPropertiesClass(TSeenProperties::StaticClass());
  Name->SetPropertiesClass(TSeenProperties::StaticClass());
  TuxGridPreview* P = View->Preview();
  P->SetColumn(Name);
  P->SetAutoHeight(false);
  P->SetMaxLineCount(1);
  P->SetVisible(true);
  View->OptionsSelection()->SetCellSelect(false);
  View->DataController()->ChangeFocusedRowIndex(1);
  View->Site()->SetFocus();
  struct Case {
    int LeftIndent, RightIndent;
  };
  for (const Case& K : {Case{20, 5}, Case{6, 2}}) {
    SCOPED_TRACE(K.LeftIndent);
    P->SetLeftIndent(K.LeftIndent);
    P->SetRightIndent(K.RightIndent);
    ViewDataSeen.clear();
    Layout();
    const TRect Cell{1, 1, 1, 1}, Preview{K.LeftIndent - 1, 1, K.RightIndent - 1, 1};
    int Cells = 0, Previews = 0;
    for (const TViewDataSeen& Seen : ViewDataSeen) {
      ASSERT_TRUE(Seen.Item == City || Seen.Item == Name);
      ASSERT_GE(Seen.RecordIndex, 0);
      ASSERT_LT(Seen.RecordIndex, 3);
      EXPECT_EQ(Seen.Selected, Seen.RecordIndex == 1) << "the focused record shows the selection";
      const TRect& Expected = Seen.Item == City ? Cell : Preview;
      EXPECT_TRUE(EqualRect(&Seen.Offsets, &Expected)) << Seen.Offsets.left << "," << Seen.Offsets.right;
      ++(Seen.Item == City ? Cells : Previews);
    }
    EXPECT_GE(Cells, 3);
    EXPECT_GE(Previews, 3);
    // The preview's text lies between the indents, less a pixel each side.
    TuxGridPreviewCellViewInfo* Pv = DataRow(0)->PreviewViewInfo();
    ASSERT_TRUE(Pv);
    auto* T = dynamic_cast<TuxCustomTextEditViewInfo*>(Pv->EditViewInfo);
    ASSERT_TRUE(T);
    const TRect C = Pv->ContentBounds();
    EXPECT_EQ(T->TextRect.left, C.left + K.LeftIndent - 1);
    EXPECT_EQ(T->TextRect.right, C.right - (K.RightIndent - 1));
  }
}

}  // namespace

// Scrolling by fewer records than the view shows keeps the rows that stay on
// the screen (the same row objects, moved) and makes only the rows that come
// in; rows of several heights (values wrapped by CellAutoHeight) are laid out
// anew. Either way the screen then equals a full repaint, the dotted focus
// frame included. Driven by Down past the last shown row, Up past the first,
// and the wheel.
TEST_F(DataRowsTest, ScrollingByAFewRecordsKeepsTheRowsStillShown) {
  std::vector<gridrows::TRowValues> Values;
  std::vector<std::string> Names(40);
  for (int I = 0; I < 40; ++I) {
    Names[I] = "名" + std::to_string(I);
    Values.push_back({Names[I].c_str(), I % 4 == 1 ? "林黛玉 贾宝玉 薛宝钗 王熙凤" : "北京", I});
  }
  Fill(Values);
  TBitmap Stripes;
  Stripes.SetSize(8, 8);
  Stripes.Canvas()->Brush()->SetColor(clAqua);
  Stripes.Canvas()->FillRect(TRect{0, 0, 8, 4});
  Stripes.Canvas()->Brush()->SetColor(clYellow);
  Stripes.Canvas()->FillRect(TRect{0, 4, 8, 8});
  struct TCase {
    const char* Name;
    std::function<void()> Setup;
    bool KeepsRows;
  };
  const TCase Cases[] = {
      {"one height", [] {}, true},
      {"several heights", [this] { View->OptionsView()->SetCellAutoHeight(true); }, false},
      {"footer and indicator",
       [this] {
         View->OptionsView()->SetFooter(true);
         View->OptionsView()->SetIndicator(true);
       },
       true},
      // Rows over a striped picture cannot move their pixels; they are kept and repainted.
      {"background picture",
       [&] { View->BackgroundBitmaps()->SetValue(TuxCustomGridTableBackgroundBitmaps::Content, &Stripes); }, true},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Name);
    View->OptionsView()->SetCellAutoHeight(false);
    View->OptionsView()->SetFooter(false);
    View->OptionsView()->SetIndicator(false);
    View->BackgroundBitmaps()->SetValue(TuxCustomGridTableBackgroundBitmaps::Content, nullptr);
    T.Setup();
    View->DataController()->ChangeFocusedRowIndex(0);
    View->TableController()->SetTopRecordIndex(0);
    Layout();
    View->Site()->SetFocus();
    Pump();
    // Record index -> its row object, for the rows laid out now.
    auto Shown = [this] {
      std::map<int, TuxCustomGridRecordViewInfo*> M;
      for (int I = 0; I < Rows()->Count(); ++I)
        if (TuxCustomGridRecordViewInfo* R = Rows()->ItemAt(I)) M[R->GridRecord()->Index] = R;
      return M;
    };
    // One step; when it moved the top by fewer records than are shown, the
    // rows shown before and after keep their objects and the screen is whole.
    // Answers whether the top moved.
    auto Step = [&](const char* What, const std::function<void()>& Do) {
      SCOPED_TRACE(What);
      const int Top = View->TableController()->TopRecordIndex();
      const auto Before = Shown();
      Do();
      Pump();
      const int Moved = View->TableController()->TopRecordIndex() - Top;
      if (Moved == 0) return false;
      EXPECT_LT(std::abs(Moved), Rows()->VisibleCount);
      EXPECT_EQ(View->Site()->VScrollBar()->Position(), View->TableController()->TopRecordIndex())
          << "the scroll bar follows";
      int Kept = 0, Both = 0;
      for (const auto& [Index, R] : Shown())
        if (auto It = Before.find(Index); It != Before.end()) {
          ++Both;
          Kept += It->second == R;
        }
      EXPECT_GT(Both, 0);
      if (T.KeepsRows) {
        EXPECT_EQ(Kept, Both) << "rows still shown keep their objects";
      }
      EXPECT_EQ(StaleGridPixels(*hb, Grid), 0);
      return true;
    };
    const TRect Client = View->Site()->ClientRect();
    const TPoint Mid = View->Site()->ClientToScreen(TPoint{Client.right / 2, Client.bottom / 2});
    // Down until the view has scrolled twice, the wheel both ways, then Up
    // until the view scrolls back.
    for (int Scrolls = 0, Keys = 0; Scrolls < 2 && Keys < 60; ++Keys)
      Scrolls += Step("Down", [&] { hb->Key(VK_DOWN); });
    EXPECT_GT(View->TableController()->TopRecordIndex(), 0);
    EXPECT_TRUE(Step("wheel down", [&] { hb->Wheel(Mid.x, Mid.y, -120); }));
    EXPECT_TRUE(Step("wheel up", [&] { hb->Wheel(Mid.x, Mid.y, 120); }));
    bool Up = false;
    for (int Keys = 0; !Up && Keys < 60; ++Keys) Up = Step("Up", [&] { hb->Key(VK_UP); });
    EXPECT_TRUE(Up);
  }
}

// An editor open in a cell while the wheel scrolls the rows stays over its
// cell (or goes with it out of sight) and the screen equals a full repaint.
TEST_F(DataRowsTest, AnOpenEditorFollowsItsCellWhenTheWheelScrolls) {
  std::vector<gridrows::TRowValues> Values;
  std::vector<std::string> Names(40);
  for (int I = 0; I < 40; ++I) {
    Names[I] = "名" + std::to_string(I);
    Values.push_back({Names[I].c_str(), "北京", I});
  }
  Fill(Values);
  Layout();
  View->Site()->SetFocus();
  Pump();
  const TRect Cell5 = DataRow(5)->CellViewInfos(0)->Bounds;
  const TPoint P = View->Site()->ClientToScreen(TPoint{Cell5.left + 20, (Cell5.top + Cell5.bottom) / 2});
  hb->AdvanceClock(2000);
  hb->Click(P.x, P.y);
  Pump();
  hb->Key(VK_F2);
  Pump();
  auto* EC = View->TableController()->EditingController();
  ASSERT_TRUE(EC->IsEditing());
  // Where the editor lies inside the focused cell.
  auto EditorOffset = [&]() -> int {
    TWinControl* E = EC->Editor();
    TuxCustomGridRecordViewInfo* R = Rows()->GetRecordViewInfo(View->TableController()->FocusedRecord());
    if (!EC->IsEditing() || !E || !E->Visible() || !R) return -1000;
    return E->Top() - R->GetCellViewInfoByItem(View->TableController()->FocusedItem())->Bounds.top;
  };
  const int Offset = EditorOffset();
  ASSERT_GE(Offset, 0);
  const TRect Client = View->Site()->ClientRect();
  const TPoint Mid = View->Site()->ClientToScreen(TPoint{Client.right / 2, Client.bottom / 2});
  for (int Delta : {-120, 120}) {
    SCOPED_TRACE(Delta);
    const int Top = View->TableController()->TopRecordIndex();
    hb->Wheel(Mid.x, Mid.y, Delta);
    Pump();
    ASSERT_NE(View->TableController()->TopRecordIndex(), Top);
    EXPECT_EQ(EditorOffset(), Offset);
    EXPECT_EQ(StaleGridPixels(*hb, Grid), 0);
  }
}
