/*
 * Turns the grid's columns and rows into rectangles, colours and editor view infos, then paints
 * from those stored results. Calculate works top down: the header pass fixes the column bounds and
 * the band's width, the row pass stacks rows under it, and the blank areas are what is left of the
 * client rectangle. Cell contents need the column's view data, which lives between BeginCellsCalc
 * and EndCellsCalc, so cell calculation has to happen inside such a pair. The painter does no
 * layout itself, so Calculate must have run before Paint.
 */
#include "grid/uxlookupgridinfo.h"

#include <algorithm>

#include "editors/uxtextedit.h"

namespace {

bool IsEmptyRect(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

// Empties the list before deleting its items, so code reached from an item's destructor finds an
// empty list instead of dangling pointers.
template <class T>
void FreeAll(std::vector<T*>& Items) {
  std::vector<T*> Old;
  Old.swap(Items);
  for (T* I : Old) delete I;
}

// Sets the properties' default-values provider without announcing a change.
void SetProviderQuietly(TuxCustomEditProperties* P, IuxEditDefaultValuesProvider* Provider) {
  if (!P) return;
  // The earlier lock state is put back rather than plain false, so properties that were already
  // locked stay locked.
  const bool Was = P->IsChangeLocked();
  P->SetChangedLocked(true);
  TuxFinally Restore([P, Was] { P->SetChangedLocked(Was); });
  P->SetDefaultValuesProvider(Provider);
}

// Null when the column is null, has no repository item, or the item has no properties. Callers
// take null as "no editor for this column".
TuxCustomEditProperties* PropertiesOf(TuxLookupGridColumn* Column) {
  TuxEditRepositoryItem* Item = Column ? Column->GetActualRepositoryItem() : nullptr;
  return Item ? Item->Properties() : nullptr;
}

}  // namespace

// ===========================================================================
// parts

TuxLookupGridColumnViewInfo::~TuxLookupGridColumnViewInfo() {
  // View data goes before the style it was created from. Either may still be null, which delete
  // accepts.
  delete EditViewData;
  delete EditStyle;
}

TuxLookupGridCellViewInfo::~TuxLookupGridCellViewInfo() { delete EditViewInfo; }

// The row keeps ownership; the returned pointer is valid until Clear. Adding more cells does not
// move existing ones, since the vector stores pointers.
TuxLookupGridCellViewInfo* TuxLookupGridRowViewInfo::Add() {
  FCells.push_back(new TuxLookupGridCellViewInfo);
  return FCells.back();
}

void TuxLookupGridRowViewInfo::Clear() { FreeAll(FCells); }

TuxLookupGridColumnViewInfo* TuxLookupGridColumnsViewInfo::Add() {
  FItems.push_back(new TuxLookupGridColumnViewInfo);
  return FItems.back();
}

void TuxLookupGridColumnsViewInfo::Clear() { FreeAll(FItems); }

TuxLookupGridRowViewInfo* TuxLookupGridRowsViewInfo::Add() {
  FItems.push_back(new TuxLookupGridRowViewInfo);
  return FItems.back();
}

void TuxLookupGridRowsViewInfo::Clear() { FreeAll(FItems); }

// Searches by the stored index because list position differs from it once the grid is scrolled:
// with row 5 on top, row 7 is item 2.
TuxLookupGridRowViewInfo* TuxLookupGridRowsViewInfo::FindByRowIndex(int RowIndex) const {
  for (TuxLookupGridRowViewInfo* R : FItems)
    if (R->RowIndex == RowIndex) return R;
  return nullptr;
}

// ===========================================================================
// view info

TuxLookupGridViewInfo::TuxLookupGridViewInfo(TuxCustomLookupGrid* AGrid)
    : FGrid(AGrid),
      FColumns(std::make_unique<TuxLookupGridColumnsViewInfo>()),
      FRows(std::make_unique<TuxLookupGridRowsViewInfo>()) {}

TuxLookupGridViewInfo::~TuxLookupGridViewInfo() = default;

// The painter's class wins; the grid's own class serves while there is no painter or it has no
// class set.
TuxLookAndFeelPainterClass TuxLookupGridViewInfo::LFPainter() {
  TuxLookupGridPainter* P = FGrid->Painter();
  return P && P->LFPainterClass() ? P->LFPainterClass() : FGrid->GetLFPainterClass();
}

TRect TuxLookupGridViewInfo::ClientBounds() { return FGrid->GetClientBounds(); }

int TuxLookupGridViewInfo::GetRowHeight() {
  const TuxGridLines L = FGrid->Options()->GridLines();
  return MinRowHeight + (L == glBoth || L == glHorizontal ? GetGridLineWidth() : 0);
}

int TuxLookupGridViewInfo::GetHeaderHeight() {
  TuxCanvas* C = FGrid->Painter() ? FGrid->Painter()->Canvas() : FGrid->GetActiveCanvas();
  return LFPainter()->CalcHeaderHeight(C->FontHeight(GetHeaderFont()));
}

void TuxLookupGridViewInfo::Calculate() {
  BorderSize = FGrid->GetBorderSize();
  CalcHeaderRect();
  CalcRows();
  CalcBlankAreas();
}

// Without columns the band is empty, which also makes CalcRows stop early. With the header hidden
// only the height is 0; the width remains, so rows are still laid out.
void TuxLookupGridViewInfo::CalcHeaderRect() {
  FColumns->Clear();
  if (FGrid->Columns()->Count() == 0) {
    HeaderRect = TRect{};
    return;
  }
  HeaderRect = ClientBounds();
  HeaderRect.bottom = HeaderRect.top + (FGrid->Options()->ShowHeader() ? GetHeaderHeight() : 0);
  LayoutColumns();
}

// Works in three passes, since a column's final width depends on the others: create the view
// infos, distribute the available width, then place the columns from left to right.
void TuxLookupGridViewInfo::LayoutColumns() {
  TuxLookAndFeelPainterClass LF = LFPainter();
  TuxLookupGridColumns* Cols = FGrid->Columns();
  const int Count = Cols->Count();
  for (int I = 0; I < Count; ++I) {
    TuxLookupGridColumn* C = Cols->Items(I);
    TuxLookupGridColumnViewInfo* V = FColumns->Add();
    V->Column = C;
    V->Alignment = C->HeaderAlignment();
    // Of three columns the first gets right, the middle both and the last left; a single column
    // gets 0.
    V->Neighbors = (I > 0 ? uxbLeft : 0) | (I < Count - 1 ? uxbRight : 0);
    V->Borders = LF->GetHeaderBorderSet(V->Neighbors);
    V->SortOrder = C->SortOrder();
    V->Text = C->Caption();
    InitColumnStyle(V, C);
  }
  TuxAutoWidthObject Widths(Count);
  for (int I = 0; I < Count; ++I) {
    TuxLookupGridColumn* C = Cols->Items(I);
    TuxAutoWidthItem* W = Widths.AddItem();
    W->MinWidth = C->MinWidth();
    W->Width = C->Width();
    W->Fixed = C->Fixed();
  }
  Widths.AvailableWidth = HeaderRect.right - HeaderRect.left;
  Widths.Calculate();
  int Left = HeaderRect.left;
  for (int I = 0; I < Count; ++I) {
    TuxLookupGridColumnViewInfo* V = FColumns->Items(I);
    const int W = std::max(0, Widths.Items(I)->AutoWidth);
    V->Bounds = TRect{Left, HeaderRect.top, Left + W, HeaderRect.bottom};
    V->ContentBounds = LF->GetHeaderContentBounds(V->Bounds, V->Borders);
    Left += W;
  }
  // The band shrinks to the columns' total, and rows take their width from it. In a client area
  // from 0 to 300, widths of 100 and 120 end the band at 220, and CalcBlankAreas claims the rest.
  if (Left < HeaderRect.right) HeaderRect.right = Left;
}

// Gives the column a style from its editor properties, or a plain TuxEditStyle without them. If
// the created object is not a TuxCustomEditStyle it is freed here and EditStyle stays unset, so
// BeginCellsCalc skips the column.
void TuxLookupGridViewInfo::InitColumnStyle(TuxLookupGridColumnViewInfo* ColumnViewInfo, TuxLookupGridColumn* Column) {
  TuxCustomEditProperties* P = PropertiesOf(Column);
  TuxContainerStyleClass Make = P ? P->GetStyleClass() : &uxCreateStyleOf<TuxEditStyle>;
  std::unique_ptr<TuxContainerStyle> S(Make(Column, cssNormal, nullptr, false));
  auto* Style = dynamic_cast<TuxCustomEditStyle*>(S.get());
  if (!Style) return;
  S.release();
  delete ColumnViewInfo->EditStyle;
  ColumnViewInfo->EditStyle = Style;
  Style->GetLookAndFeel()->SetMasterLookAndFeel(FGrid->LookAndFeel());
  Style->SetButtonTransparency(ebtHideInactive);
  if (TFont* F = Column->GetFont()) Style->SetFont(F);
}

// Must be paired with EndCellsCalc. A column without properties or style gets no view data, and
// its cells are then painted as plain fills.
void TuxLookupGridViewInfo::BeginCellsCalc(TuxLookupGridColumnViewInfo* ColumnViewInfo, TuxLookupGridColumn* Column) {
  TuxCustomEditProperties* P = PropertiesOf(Column);
  if (!P || !ColumnViewInfo->EditStyle) return;
  SetProviderQuietly(P, Column->DefaultValuesProvider());
  delete ColumnViewInfo->EditViewData;
  ColumnViewInfo->EditViewData = P->CreateViewData(ColumnViewInfo->EditStyle, true);
}

// Leaves the properties without a provider but keeps EditStyle, so RecalculateRow can begin again
// later without a new header layout.
void TuxLookupGridViewInfo::EndCellsCalc(TuxLookupGridColumnViewInfo* ColumnViewInfo, TuxLookupGridColumn* Column) {
  delete ColumnViewInfo->EditViewData;
  ColumnViewInfo->EditViewData = nullptr;
  SetProviderQuietly(PropertiesOf(Column), nullptr);
}

void TuxLookupGridViewInfo::CalcRows() {
  FRows->Clear();
  RowsRect = VisibleRowsRect = TRect{};
  FullRowCount = LaidOutRowCount = 0;
  // Leaves before any BeginCellsCalc; the rectangles and counts are already reset, so the painter
  // draws no rows.
  if (HeaderRect.right - HeaderRect.left < 1) return;
  const int ColCount = FColumns->Count();
  for (int I = 0; I < ColCount; ++I) BeginCellsCalc(FColumns->Items(I), FColumns->Items(I)->Column);
  // Ends the pairs on every way out of the method. The second bound guards against a column list
  // that has become shorter meanwhile.
  TuxFinally End([this, ColCount] {
    for (int I = 0; I < ColCount && I < FColumns->Count(); ++I)
      EndCellsCalc(FColumns->Items(I), FColumns->Items(I)->Column);
  });
  TuxCanvas* Canvas = FGrid->Painter()->Canvas();
  MinRowHeight = 0;
  // Measures an empty one-line value, so the common height needs no row data. The 2 extra pixels
  // match the one-pixel inset on each side in CalculateCell: content heights of 13 and 16 give 18.
  for (int I = 0; I < ColCount; ++I) {
    TuxCustomEditViewData* D = FColumns->Items(I)->EditViewData;
    if (!D) continue;
    TuxEditSizeProperties SP;
    SP.MaxLineCount = 1;
    MinRowHeight = std::max(MinRowHeight, D->InternalGetEditContentSize(Canvas, Variant(), SP).cy + 2);
  }
  const TRect Client = ClientBounds();
  RowsRect = TRect{HeaderRect.left, HeaderRect.bottom, HeaderRect.right, HeaderRect.bottom};
  VisibleRowsRect = RowsRect;
  const int Count = FGrid->RowCount();
  int Top = RowsRect.top;
  const bool Backward = TopRowMode == lgtmBackward;
  // Normally starts at the grid's top row; in the other modes at the candidate set by
  // AdjustTopRowIndex.
  int Start = TopRowMode == lgtmNone ? FGrid->TopRowIndex() : InternalTopRowIndex;
  Start = std::clamp(Start, 0, std::max(0, Count - 1));
  // Backward still stacks from the top down but with falling indexes (9, 8, 7), which serves to
  // count how many rows ending at Start fit.
  for (int R = Start; Count > 0 && (Backward ? R >= 0 : R < Count); R += Backward ? -1 : 1) {
    AddRow(R, Top);
    ++LaidOutRowCount;
    // A row crossing the client's bottom is laid out but not counted as full. With 50 pixels for
    // rows 20 high, the third ends at 60: LaidOutRowCount is 3, FullRowCount 2, and
    // VisibleRowsRect is 40 high.
    if (RowsRect.bottom > Client.bottom) break;
    ++FullRowCount;
    VisibleRowsRect.bottom = RowsRect.bottom;
  }
  // Keeps the index arithmetic in AdjustTopRowIndex valid when the area is lower than one row.
  // VisibleRowsRect stays empty in that case.
  if (LaidOutRowCount > 0 && FullRowCount == 0) FullRowCount = 1;
}

// Vertical lines are taken out of the column's width, while a horizontal line is added below the
// cell height. Cells are calculated last because the editor needs the final ContentBounds.
TuxLookupGridRowViewInfo* TuxLookupGridViewInfo::AddRow(int RowIndex, int& Top) {
  TuxCustomDataController* DC = FGrid->DataController();
  const TuxGridLines Lines = FGrid->Options()->GridLines();
  const int LW = GetGridLineWidth();
  TuxLookupGridRowViewInfo* Row = FRows->Add();
  Row->Bounds = TRect{RowsRect.left, Top, RowsRect.right, Top};
  Row->RowIndex = RowIndex;
  Row->RecordIndex = DC->GetRowInfo(RowIndex).RecordIndex;
  Row->Focused = RowIndex == FGrid->FocusedRowIndex();
  const int FocusedColumn = FGrid->FocusedColumnIndex();
  const int ColCount = FColumns->Count();
  for (int I = 0; I < ColCount; ++I) {
    TuxLookupGridCellViewInfo* Cell = Row->Add();
    const TRect& CB = FColumns->Items(I)->Bounds;
    Cell->Bounds = TRect{CB.left, Top, CB.right, Top};
    Cell->ColumnIndex = I;
    Cell->Focused = I == FocusedColumn;
  }
  Row->Bounds.bottom = Top + MinRowHeight;
  Row->ContentBounds = Row->Bounds;
  for (int I = 0; I < ColCount; ++I) {
    TuxLookupGridCellViewInfo* Cell = Row->Items(I);
    Cell->Bounds.bottom = Row->Bounds.bottom;
    Cell->ContentBounds = Cell->Bounds;
    const bool Last = I == ColCount - 1;
    if (Lines == glBoth || Lines == glVertical || (Lines == glHorizontal && Last)) {
      Cell->ContentBounds.right -= LW;
      if (Last) {
        Row->ContentBounds.right -= LW;
        Row->Borders |= uxbRight;
      } else {
        Cell->Borders |= uxbRight;
      }
    }
  }
  const TRect Client = ClientBounds();
  // With vertical lines alone, the very last row gets a closing line unless it already ends at the
  // client's bottom. AdjustTopRowIndex's passes leave it out because they run in another mode.
  if (Lines == glBoth || Lines == glHorizontal ||
      (Lines == glVertical && RowIndex == FGrid->RowCount() - 1 && TopRowMode == lgtmNone &&
       Row->Bounds.bottom != Client.bottom)) {
    Row->Bounds.bottom += LW;
    Row->Borders |= uxbBottom;
  }
  RowsRect.bottom = Row->Bounds.bottom;
  Top = Row->Bounds.bottom;
  for (int I = 0; I < ColCount; ++I) CalculateCell(Row, Row->Items(I));
  return Row;
}

// Refreshes focus, colours and editor contents but keeps the geometry. The view data was deleted
// when CalcRows ended, so it is created again here. A null row, as FindByRowIndex may return, is
// ignored.
void TuxLookupGridViewInfo::RecalculateRow(TuxLookupGridRowViewInfo* Row) {
  if (!Row) return;
  Row->Focused = Row->RowIndex == FGrid->FocusedRowIndex();
  const int FocusedColumn = FGrid->FocusedColumnIndex();
  const int ColCount = std::min(FColumns->Count(), Row->Count());
  for (int I = 0; I < ColCount; ++I) BeginCellsCalc(FColumns->Items(I), FColumns->Items(I)->Column);
  TuxFinally End([this, ColCount] {
    for (int I = 0; I < ColCount && I < FColumns->Count(); ++I)
      EndCellsCalc(FColumns->Items(I), FColumns->Items(I)->Column);
  });
  for (int I = 0; I < ColCount; ++I) {
    Row->Items(I)->Focused = Row->Items(I)->ColumnIndex == FocusedColumn;
    CalculateCell(Row, Row->Items(I));
  }
}

void TuxLookupGridViewInfo::CalculateCell(TuxLookupGridRowViewInfo* Row, TuxLookupGridCellViewInfo* Cell) {
  TuxCustomDataController* DC = FGrid->DataController();
  const bool Selected = Row->Focused && DC->IsRowSelected(Row->RowIndex);
  // The focused cell of a selected row keeps the normal colours, so it stands out from the
  // selection. Colours are set before the early exits because DrawCell fills cells without an
  // editor with them.
  if (!Selected || Cell->Focused) {
    Cell->Color = GetBackgroundColor();
    Cell->TextColor = GetTextColor();
  } else {
    Cell->Color = GetSelectionColor();
    Cell->TextColor = GetSelectionTextColor();
  }
  if (Cell->ColumnIndex < 0 || Cell->ColumnIndex >= FColumns->Count()) return;
  TuxLookupGridColumnViewInfo* CV = FColumns->Items(Cell->ColumnIndex);
  TuxCustomEditProperties* P = PropertiesOf(CV->Column);
  TuxCustomEditViewData* D = CV->EditViewData;
  if (!P || !D || !CV->EditStyle) return;
  // The style is shared by the column's cells, so it must carry this cell's colours before the
  // view data calculates.
  CV->EditStyle->SetColor(Cell->Color);
  CV->EditStyle->SetTextColor(Cell->TextColor);
  // Cleared before the factory is checked, so a missing factory leaves null and the painter falls
  // back to a fill.
  delete Cell->EditViewInfo;
  Cell->EditViewInfo = nullptr;
  TuxViewInfoFactory F = P->GetViewInfoClass();
  if (!F) return;
  Cell->EditViewInfo = F();
  Variant V;
  if (P->HasTextualValue(false))
    V = Variant(DC->GetDisplayText(Row->RecordIndex, Cell->ColumnIndex));
  else
    V = DC->GetValue(Row->RecordIndex, Cell->ColumnIndex);
  // A text cut by the column's edge ends with an ellipsis.
  D->PaintOptions = 8;
  TRect R = Cell->ContentBounds;
  // Leaves a one-pixel ring that the editor does not cover; DrawCell frames it in the cell's
  // colour.
  InflateRect(&R, -1, -1);
  TuxCanvas* Canvas = FGrid->Painter()->Canvas();
  D->Calculate(Canvas, R, TPoint{-1, -1}, -1, TShiftState(), Cell->EditViewInfo, false);
  D->EditValueToDrawValue(Canvas, V, Cell->EditViewInfo);
  if (auto* TD = dynamic_cast<TuxCustomTextEditViewData*>(D))
    if (auto* TV = dynamic_cast<TuxCustomTextEditViewInfo*>(Cell->EditViewInfo)) TD->CalculateTextOutFlags(Canvas, TV);
}

// Both areas may overlap in the bottom right corner, where they get the same colour. With a client
// of 300 by 200, a band ending at 220 and rows ending at 150, the right area is 220 to 300 at full
// height and the bottom one 150 to 200 at full width.
void TuxLookupGridViewInfo::CalcBlankAreas() {
  const TRect Client = ClientBounds();
  const int BandRight = std::max(HeaderRect.right, Client.left);
  if (BandRight < Client.right)
    EmptyRectRight = TRect{BandRight, Client.top, Client.right, Client.bottom};
  else
    EmptyRectRight = TRect{};
  const int RowsBottom = std::max(RowsRect.bottom, std::max(HeaderRect.bottom, Client.top));
  if (RowsBottom < Client.bottom)
    EmptyRectBottom = TRect{Client.left, RowsBottom, Client.right, Client.bottom};
  else
    EmptyRectBottom = TRect{};
}

// Returns Index if the rows from there fill the area; otherwise counts back from the last row
// reached. With 10 rows, room for 4 and Index 8, the forward pass fits rows 8 and 9, the backward
// pass from 9 fits 4, and the result is 9 - 4 + 1 = 6. The grid's own TopRowIndex is not changed
// here.
int TuxLookupGridViewInfo::AdjustTopRowIndex(int Index) {
  int Result = Index;
  // Returns to the normal mode on leaving, so the next Calculate follows the grid's TopRowIndex
  // again.
  TuxFinally Reset([this] {
    TopRowMode = lgtmNone;
    InternalTopRowIndex = 0;
  });
  TopRowMode = lgtmForward;
  InternalTopRowIndex = Index;
  Calculate();
  if (!IsEmptyRect(EmptyRectBottom) && FGrid->RowCount() > 0) {
    TopRowMode = lgtmBackward;
    InternalTopRowIndex = std::min(Index + FullRowCount - 1, FGrid->RowCount() - 1);
    Calculate();
    Result = std::max(0, InternalTopRowIndex - FullRowCount + 1);
    // Leave the layout of the rows from the answer, not the counting pass.
    TopRowMode = lgtmForward;
    InternalTopRowIndex = Result;
    Calculate();
  }
  return Result;
}

TColor TuxLookupGridViewInfo::GetBackgroundColor() { return FGrid->Color(); }
TFont* TuxLookupGridViewInfo::GetFont() { return FGrid->Font(); }
TColor TuxLookupGridViewInfo::GetTextColor() { return GetFont()->Color(); }
TColor TuxLookupGridViewInfo::GetHeaderColor() { return LFPainter()->DefaultHeaderColor(); }
// Used both to measure the header height and to draw the captions, so an override keeps the two in
// step.
TFont* TuxLookupGridViewInfo::GetHeaderFont() { return FGrid->Font(); }
TColor TuxLookupGridViewInfo::GetHeaderTextColor() { return LFPainter()->DefaultHeaderTextColor(); }
TColor TuxLookupGridViewInfo::GetSelectionColor() { return LFPainter()->DefaultSelectionColor(); }
TColor TuxLookupGridViewInfo::GetSelectionTextColor() { return LFPainter()->DefaultSelectionTextColor(); }

// ===========================================================================
// painter

TuxLookupGridPainter::TuxLookupGridPainter(TuxCustomLookupGrid* AGrid) : FGrid(AGrid) {}

TuxLookupGridPainter::~TuxLookupGridPainter() = default;

TuxLookupGridViewInfo* TuxLookupGridPainter::ViewInfo() const { return FGrid->ViewInfo(); }

// The private canvas is destroyed once the grid has a window, so do not keep the returned pointer
// across the window's creation.
TuxCanvas* TuxLookupGridPainter::Canvas() {
  if (FGrid->HandleAllocated()) {
    FCanvas.reset();
    return FGrid->Canvas();
  }
  if (!FCanvas) FCanvas = std::make_unique<TuxScreenCanvas>();
  return FCanvas.get();
}

void TuxLookupGridPainter::DrawLineFrame(const TRect& R, TuxBorders Borders) {
  if (Borders == 0) return;
  TuxLookupGridViewInfo* VI = ViewInfo();
  Canvas()->FrameRect(R, VI->GetGridLineColor(), VI->GetGridLineWidth(), Borders);
}

// Besides drawing, this narrows the clip to the client area and leaves it so, which keeps later
// painting off the border. Paint does not call it.
void TuxLookupGridPainter::DrawBorder() {
  TuxLookupGridViewInfo* VI = ViewInfo();
  if (!VI || VI->BorderSize == 0 || !FLFPainterClass) return;
  FLFPainterClass->DrawControlBorder(Canvas(), FGrid->GetBounds());
  Canvas()->IntersectClipRect(VI->ClientBounds());
}

void TuxLookupGridPainter::Paint() {
  if (!ViewInfo() || !FLFPainterClass) return;
  DrawHeaders();
  DrawEmptyAreas();
  DrawRows();
}

void TuxLookupGridPainter::DrawHeaders() {
  TuxLookupGridViewInfo* VI = ViewInfo();
  if (IsEmptyRect(VI->HeaderRect)) return;
  TuxCanvas* C = Canvas();
  TFont* Font = VI->GetHeaderFont();
  const TColor Color = VI->GetHeaderColor(), TextColor = VI->GetHeaderTextColor();
  for (int I = 0; I < VI->Columns()->Count(); ++I) {
    TuxLookupGridColumnViewInfo* V = VI->Columns()->Items(I);
    TRect Text = FLFPainterClass->GetHeaderContentBounds(V->Bounds, V->Borders);
    InflateRect(&Text, -2, -2);
    TRect Mark{};
    if (V->SortOrder != soNone) {
      // The sort mark takes the right end of the text area: text from 4 to 60 and a mark 12 wide
      // give text to 48 and the mark from 48 to 60. In a column too narrow for both, the text
      // shrinks to nothing.
      const TSize S = FLFPainterClass->GetSortMarkAreaSize();
      Mark = Text;
      Mark.left = std::max(Text.left, Text.right - S.cx);
      Text.right = Mark.left;
    }
    FLFPainterClass->DrawColumnHeader(C, V->Bounds, Text, V->Neighbors, V->Borders, uxbsNormal, V->Alignment,
                                      vaCenter, false, true, V->Text, Font, TextColor, Color);
    // Drawn after the header, whose background would otherwise cover it.
    if (V->SortOrder != soNone) FLFPainterClass->DrawSortMark(C, Mark, V->SortOrder == soAscending);
  }
}

void TuxLookupGridPainter::DrawEmptyAreas() {
  TuxLookupGridViewInfo* VI = ViewInfo();
  TuxCanvas* C = Canvas();
  if (!IsEmptyRect(VI->EmptyRectRight)) C->FillRect(VI->EmptyRectRight, FGrid->Color());
  if (!IsEmptyRect(VI->EmptyRectBottom)) C->FillRect(VI->EmptyRectBottom, FGrid->Color());
}

void TuxLookupGridPainter::DrawRows() {
  TuxLookupGridViewInfo* VI = ViewInfo();
  // Includes the last row that may be cut at the bottom, not just the full ones.
  const int Count = std::min(VI->LaidOutRowCount, VI->Rows()->Count());
  for (int I = 0; I < Count; ++I) DrawRow(VI->Rows()->Items(I));
}

// The focus rectangle comes last so that cells and lines cannot paint over it, and ContentBounds
// keeps it clear of the grid lines. In popup mode it shows even when the grid itself is not
// focused.
void TuxLookupGridPainter::DrawRow(TuxLookupGridRowViewInfo* Row) {
  for (int I = 0; I < Row->Count(); ++I) DrawCell(Row->Items(I));
  DrawLineFrame(Row->Bounds, Row->Borders);
  if (Row->Focused && (FGrid->Focused() || FGrid->PopupMode())) Canvas()->DrawFocusRect(Row->ContentBounds);
}

void TuxLookupGridPainter::DrawCell(TuxLookupGridCellViewInfo* Cell) {
  TuxCanvas* C = Canvas();
  if (Cell->EditViewInfo)
    Cell->EditViewInfo->Paint(C);
  else
    C->FillRect(Cell->ContentBounds, Cell->Color);
  // Covers the ring left around the editor by the inset in CalculateCell; the grid line then goes
  // into the strip outside ContentBounds.
  C->FrameRect(Cell->ContentBounds, Cell->Color, 1);
  DrawLineFrame(Cell->Bounds, Cell->Borders);
}
