/*
 * Lays out, hit-tests and paints the data rows of a table view: their cells, the preview, the
 * new-item row, and runs of equal cells merged down a column. A row's Calculate splits its height
 * between preview and cells, then creates the cells whose headers are in view and frees the
 * others. Once the rows are laid out, AfterRowsCalculated links equal cells across rows, and
 * BeforeRowsRecalculation takes the links apart again. A merge is held from both ends,
 * FMergedCells on the covering cell and FMergingCell on each covered one, and both must change
 * together. The painters at the end draw what the layout has calculated.
 */
#include "grid/uxgriddatarows.h"

#include <algorithm>

#include "framework/uxpainters.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgridfooter.h"
#include "grid/uxgridheader.h"
#include "grid/uxgridindicator.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridtableview.h"

namespace {

// The cast is unchecked, so the caller must know that the view is a TuxGridTableView.
TuxGridTableView* AsTableView(TuxCustomGridView* View) { return static_cast<TuxGridTableView*>(View); }

bool HasHorzLines(TuxGridLines Lines) { return Lines == glBoth || Lines == glHorizontal; }

// The grid-line pixel rule: one pixel more when horizontal grid lines are drawn.
int GridLinePixels(TuxGridTableView* View) {
  return HasHorzLines(View->OptionsView()->GridLines()) ? uxGridLineWidth : 0;
}

// A null record, or one that is not a master row, gives false.
bool IsExpandedMasterRow(TuxCustomGridRecord* Record) {
  auto* Master = dynamic_cast<TuxGridMasterDataRow*>(Record);
  return Master && Master->Expanded();
}

}  // namespace

// ---- TuxGridCellViewInfo ----

TuxCustomGridRowViewInfo* TuxGridCellViewInfo::RowViewInfo() const {
  return static_cast<TuxCustomGridRowViewInfo*>(RecordViewInfo());
}

TuxGridTableView* TuxGridCellViewInfo::GridTableView() const { return AsTableView(RecordViewInfo()->GridView()); }

TuxGridTableViewInfo* TuxGridCellViewInfo::GridTableViewInfo() const { return RowViewInfo()->TableViewInfo(); }

TColor TuxGridCellViewInfo::GetBorderColor(TuxBorder) { return GridTableViewInfo()->GridLineColor(); }

int TuxGridCellViewInfo::GetBorderWidth(TuxBorder) { return uxGridLineWidth; }

void TuxGridCellViewInfo::GetViewParams(TuxPaintParams& AParams) {
  GridTableView()->Styles()->GetContentParams(GridRecord(), nullptr, AParams);
}

void uxGridDrawCellBorder(TuxCanvas* Canvas, TuxCustomGridCellViewInfo* Cell, TuxBorder Side) {
  TRect R;
  // The border's rectangle is first offered to the table painter. When AddGridLine takes it,
  // nothing is filled here; otherwise, or with another kind of cell or painter, the line is filled
  // at once in the cell's border colour.
  Cell->GetBorderBounds(Side, R);
  if (IsRectEmpty(&R)) return;
  if (auto* ViewCell = dynamic_cast<TuxCustomGridViewCellViewInfo*>(Cell))
    if (auto* P = dynamic_cast<TuxGridTablePainter*>(ViewCell->GridView()->Painter()))
      if (P->AddGridLine(R)) return;
  Canvas->FillRect(R, Cell->GetBorderColor(Side));
}

// ---- TuxGridDataCellViewInfo ----

TuxGridDataCellViewInfo::~TuxGridDataCellViewInfo() {
  // A freed cell leaves the merge it takes part in.
  if (FMergingCell) {
    auto& L = FMergingCell->FMergedCells;
    L.erase(std::remove(L.begin(), L.end(), this), L.end());
    FMergingCell = nullptr;
  }
  // The covered cells belong to other rows and may outlive this one, so their pointers back to it
  // are cleared.
  for (TuxGridDataCellViewInfo* C : FMergedCells) C->FMergingCell = nullptr;
  FMergedCells.clear();
}

TuxGridDataRowViewInfo* TuxGridDataCellViewInfo::RowViewInfo() const {
  return static_cast<TuxGridDataRowViewInfo*>(RecordViewInfo());
}

TuxGridColumn* TuxGridDataCellViewInfo::Column() const { return static_cast<TuxGridColumn*>(Item()); }

TuxGridTableView* TuxGridDataCellViewInfo::GridTableView() const { return AsTableView(RecordViewInfo()->GridView()); }

TuxGridTableViewInfo* TuxGridDataCellViewInfo::GridTableViewInfo() const { return RowViewInfo()->TableViewInfo(); }

// An expanded master row cannot start a merge, because its details lie between it and the next
// row. It can still be the last cell of a merge begun above it, which DoMerging allows for.
bool TuxGridDataCellViewInfo::CanCellMerging() {
  return !IsExpandedMasterRow(GridRecord()) && Column()->CanCellMerging();
}

// Compares values only, by the column's rule; whether the rows adjoin or the cells already belong
// to a merge is left to the caller.
bool TuxGridDataCellViewInfo::CanMergeWith(TuxGridDataCellViewInfo* Cell) {
  Variant V1, V2;
  GetValue(V1);
  Cell->GetValue(V2);
  return Column()->CompareValuesForCellMerging(RowViewInfo()->GridDataRow(), Properties(), V1,
                                               Cell->RowViewInfo()->GridDataRow(), Cell->Properties(), V2);
}

// Gathers the unbroken run of matching cells directly below this one. Each is compared with this
// cell's value, not with its neighbour's: for values A, A, B, A from row 3 down, the cell of row 3
// takes row 4 and stops at row 5, so row 6 stays out.
void TuxGridDataCellViewInfo::DoMerging() {
  TuxGridDataRowViewInfo* Row = RowViewInfo();
  TuxCustomGridRecordsViewInfo* Records = Row->RecordsViewInfo();
  const int Slot = Column()->VisibleIndex();
  if (Slot < 0) return;
  Variant V1;
  GetValue(V1);
  // A row whose index is -1 starts with J at 0, and the J >= 1 test then ends the loop before it
  // begins.
  for (int J = Row->Index() + 1; J >= 1 && J < Records->Count(); ++J) {
    auto* Next = dynamic_cast<TuxGridDataRowViewInfo*>(Records->ItemAt(J));
    // A row of another kind, such as a group row, ends the run, and so does a row that is not laid
    // out, whose bounds could not be used below.
    if (!Next || !Next->Calculated) break;
    TuxGridDataCellViewInfo* C = Next->InternalCellViewInfos(Slot);
    // A cell that already covers others or is itself covered is left alone, so merges never nest
    // and a covered cell keeps the bounds of its own row.
    if (!C || C == this || C->Column() != Column() || C->IsMerged() || C->IsMerging()) break;
    Variant V2;
    C->GetValue(V2);
    if (!Column()->CompareValuesForCellMerging(Row->GridDataRow(), Properties(), V1, Next->GridDataRow(),
                                               C->Properties(), V2))
      break;
    FMergedCells.push_back(C);
    C->FMergingCell = this;
    // The expanded row itself is taken in, but its details follow it, so the run cannot go on past
    // them.
    if (IsExpandedMasterRow(C->GridRecord())) break;
  }
  if (FMergedCells.empty()) return;
  // The merging cell reaches down to the bottom of the last merged cell.
  const TRect Own = FOriginalBounds;
  // With this cell from 40 to 60 and covered cells ending at 80 and 100, Bottom is 100 and the new
  // height 60. The base Calculate is called by name because this class's own version would record
  // the tall rectangle in FOriginalBounds, which must keep the part from 40 to 60.
  const int Bottom = FMergedCells.back()->Bounds.bottom;
  TuxGridTableDataCellViewInfo::Calculate(Own.left, Own.top, Own.right - Own.left, Bottom - Own.top);
  FOriginalBounds = Own;
}

// Takes the cell out of a merge in either role: as a covered cell it leaves the list of the cell
// above, as a covering cell it lets its whole run go.
void TuxGridDataCellViewInfo::RemoveMerging() {
  if (FMergingCell) {
    auto& L = FMergingCell->FMergedCells;
    L.erase(std::remove(L.begin(), L.end(), this), L.end());
    FMergingCell = nullptr;
  }
  // Only a covering cell had its Bounds stretched, so a cell without covered cells has nothing to
  // restore.
  if (FMergedCells.empty()) return;
  for (TuxGridDataCellViewInfo* C : FMergedCells) C->FMergingCell = nullptr;
  FMergedCells.clear();
  Bounds = FOriginalBounds;
  BoundsCalculated(Bounds);
}

// Finds which cell of a merge stands for the focus: this one when its own row is focused, else the
// covered cell whose row is, else this one again. The result is never null.
TuxGridDataCellViewInfo* TuxGridDataCellViewInfo::GetFocusedMergedCell() {
  if (!IsMerging() || RecordViewInfo()->Focused()) return this;
  for (TuxGridDataCellViewInfo* C : FMergedCells)
    if (C->RecordViewInfo()->Focused()) return C;
  return this;
}

TuxBorders TuxGridDataCellViewInfo::GetBorders() { return GridTableViewInfo()->GetCellBorders(Column()->IsMostRight()); }

TColor TuxGridDataCellViewInfo::GetBorderColor(TuxBorder) { return GridTableViewInfo()->GridLineColor(); }

int TuxGridDataCellViewInfo::GetBorderWidth(TuxBorder) { return uxGridLineWidth; }

// A covered cell does not show, since the covering cell is drawn over its place.
bool TuxGridDataCellViewInfo::IsVisible() { return Visible && !IsMerged(); }

bool TuxGridDataCellViewInfo::HasHitTestPoint(const TPoint& P) {
  // A merging cell answers only for its own row's part.
  TRect R = IsMerging() ? FOriginalBounds : Bounds, V;
  // The visible area narrows the test only when it is not empty.
  GetVisibleArea(V);
  if (!IsRectEmpty(&V)) IntersectRect(&R, &R, &V);
  return PtInRect(&R, P);
}

// A point on a covered row is tested by that row's own cell, but the hit test is then filled in by
// the covering cell. Clicking the third row of a merge that starts in the first therefore reports
// the first row's cell.
TuxCustomGridHitTest* TuxGridDataCellViewInfo::GetHitTest(const TPoint& P) {
  if (!FMergingCell) return TuxGridTableDataCellViewInfo::GetHitTest(P);
  TClass C = GetHitTestClass();
  if (!IsVisibleForHitTest() || !HasHitTestPoint(P) || !C || !GridHitTests()) return nullptr;
  TuxCustomGridHitTest* H = GridHitTests()->Instance(C, P);
  FMergingCell->InitHitTest(H);
  return H;
}

// Decides whether a merged block looks selected, although its rows may differ. With
// multi-selection, no inverted selection and an unfocused column, one selected cell is enough.
// Otherwise the cell in the focused row decides: if rows 2 to 4 are merged and row 3 is focused,
// row 3's state counts. With no focused row in the block, multi-selection again looks for one
// selected cell, and without it this cell answers for itself.
bool TuxGridDataCellViewInfo::CalculateSelected() {
  if (!IsMerging()) return TuxGridTableDataCellViewInfo::CalculateSelected();
  TuxGridTableView* View = GridTableView();
  TuxCustomGridTableOptionsSelection* Sel = View->OptionsSelection();
  // The base method is named outright; a plain virtual call on this cell would come back into this
  // method without end.
  auto OwnSelected = [](TuxGridDataCellViewInfo* C) { return C->TuxGridTableDataCellViewInfo::CalculateSelected(); };
  auto AnySelected = [&] {
    if (OwnSelected(this)) return true;
    for (TuxGridDataCellViewInfo* C : FMergedCells)
      if (OwnSelected(C)) return true;
    return false;
  };
  if (Sel->MultiSelect() && !Sel->InvertSelect() && !Column()->Focused()) return AnySelected();
  if (!RecordViewInfo()->Focused()) {
    for (TuxGridDataCellViewInfo* C : FMergedCells)
      if (C->RecordViewInfo()->Focused()) return OwnSelected(C);
    if (Sel->MultiSelect()) return AnySelected();
  }
  return OwnSelected(this);
}

bool TuxGridDataCellViewInfo::IsFocusedCell() {
  TuxGridDataCellViewInfo* C = GetFocusedMergedCell();
  // The recursion goes one level deep: a covered cell covers nothing itself, so there
  // GetFocusedMergedCell returns the cell and the base class answers.
  return C == this ? TuxGridTableDataCellViewInfo::IsFocusedCell() : C->IsFocusedCell();
}

TClass TuxGridDataCellViewInfo::GetPainterClass() { return TuxGridDataCellPainter::StaticClass(); }

void TuxGridDataCellViewInfo::GetPaintBounds(TRect& R) { R = Bounds; }

void TuxGridDataCellViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  TuxGridTableDataCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  // The row's own rectangle is noted before any stretching, because hit testing and RemoveMerging
  // need it. The second layout below only ever makes the cell taller.
  const TRect Own = Bounds;
  // A row laid out again on its own (its focus or selection changed) keeps
  // reaching down over the cells it merges.
  if (IsMerging()) {
    const int Bottom = FMergedCells.back()->Bounds.bottom;
    if (Bottom > Own.bottom) TuxGridTableDataCellViewInfo::Calculate(ALeft, ATop, AWidth, Bottom - ATop);
  }
  FOriginalBounds = Own;
}

// The two rectangles have to move together, or a later RemoveMerging would put the cell back where
// it was before scrolling.
void TuxGridDataCellViewInfo::Offset(int DX, int DY) {
  TuxGridTableDataCellViewInfo::Offset(DX, DY);
  OffsetRect(&FOriginalBounds, DX, DY);
}

// A covered cell's pixels are drawn by the covering cell, so the area to repaint grows to that
// cell's full height.
void TuxGridDataCellViewInfo::Invalidate() {
  TRect R = Bounds;
  if (FMergingCell) {
    R.top = std::min(R.top, FMergingCell->Bounds.top);
    R.bottom = std::max(R.bottom, FMergingCell->Bounds.bottom);
  }
  GridView()->ViewChanged(R);
}

bool TuxGridDataCellViewInfo::MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) {
  // A press on a merged cell goes to the cell that covers it.
  if (FMergingCell) {
    TuxGridDataCellViewInfo* M = FMergingCell;
    // The hit test is pointed at the covering cell before the press is passed on, so both name the
    // same cell. AHitTest may be null.
    if (AHitTest) M->InitHitTest(AHitTest);
    return M->MouseDown(AHitTest, Button, Shift);
  }
  return TuxGridTableDataCellViewInfo::MouseDown(AHitTest, Button, Shift);
}

// ---- TuxGridDataRowCellsAreaViewInfo ----

TuxBorders TuxGridDataRowCellsAreaViewInfo::GetBorders() { return GridTableViewInfo()->GetCellBorders(true); }

// The area shows only in a view without visible items, where no cell would fill the row.
bool TuxGridDataRowCellsAreaViewInfo::IsVisible() { return Visible && GridTableView()->VisibleItemCount() == 0; }

TClass TuxGridDataRowCellsAreaViewInfo::GetPainterClass() { return TuxGridDataRowCellsAreaPainter::StaticClass(); }

// ---- TuxGridPreviewCellViewInfo ----

int TuxGridPreviewCellViewInfo::LeftIndent() { return GridTableView()->Preview()->LeftIndent(); }

int TuxGridPreviewCellViewInfo::RightIndent() { return GridTableView()->Preview()->RightIndent(); }

TuxBorders TuxGridPreviewCellViewInfo::GetBorders() { return GridTableViewInfo()->GetCellBorders(true); }

// Gives the preview's height and stores it in the row's cache item; a stored height is returned
// without looking at the text or the width again. For a line height of 13 and a limit of 3 lines,
// a text wrapping to 65 pixels is cut to 39, becomes 43 with the margin, and then gains the grid
// line if one is drawn. Automatic height with an empty text gives 0, so such a row shows no
// preview.
int TuxGridPreviewCellViewInfo::CalculateHeight() {
  auto* Cache = dynamic_cast<TuxGridTableViewInfoCacheItem*>(CacheItem());
  if (Cache && Cache->IsPreviewHeightAssigned()) return Cache->PreviewHeight();
  TuxGridTableView* View = GridTableView();
  TuxGridPreview* Preview = View->Preview();
  CheckParams();
  TuxCanvas* C = GetCanvas();
  int H = 0;
  if (C) {
    // Measuring needs the preview's font on a canvas that others use too, so the earlier font is
    // put back at the end.
    TFont* Saved = C->Font();
    if (Params.Font) C->SetFont(Params.Font);
    const int LineHeight = C->TextHeight("Qq");
    const int MaxLines = Preview->MaxLineCount();
    if (Preview->AutoHeight()) {
      // The text word-wrapped in the width between the indents.
      AnsiString T;
      if (GridRecord() && Item()) T = GridRecord()->GetDisplayText(Item()->Index());
      const int W = RowViewInfo()->ContentWidth() - LeftIndent() - RightIndent();
      if (!T.empty() && W > 0) {
        TRect R{0, 0, W, 0};
        C->CalcTextRect(T, R, ctfLeft | ctfTop | ctfWordBreak);
        H = R.bottom - R.top;
        // A limit of 0 lines means no limit here, while without automatic height it gives no
        // preview.
        if (MaxLines > 0) H = std::min(H, MaxLines * LineHeight);
        if (H > 0) H += 4;
      }
    } else if (MaxLines > 0) {
      H = MaxLines * LineHeight + 4;
    }
    if (Params.Font && Saved != Params.Font) C->SetFont(Saved);
  }
  // The line is added only to a preview that takes up room, so a height of 0 stays 0.
  if (H > 0) H += GridLinePixels(View);
  if (Cache) Cache->SetPreviewHeight(H);
  return H;
}

bool TuxGridPreviewCellViewInfo::GetCellAutoHeight() { return GridTableView()->Preview()->AutoHeight(); }

int TuxGridPreviewCellViewInfo::GetMaxLineCount() { return GridTableView()->Preview()->MaxLineCount(); }

void TuxGridPreviewCellViewInfo::GetTextAreaBounds(TRect& R) {
  R = Bounds;
  // The text area reaches 2 pixels past each indent: with Bounds.left at 100 and a left indent of
  // 20 it starts at 118.
  R.left += LeftIndent() - 2;
  R.right -= RightIndent() - 2;
}

void TuxGridPreviewCellViewInfo::GetEditContentOffsets(TRect& R) {
  // R holds four distances from the edges here, not a rectangle: an indent of 20 on both sides
  // gives 19, 1, 19, 1.
  R = TRect{LeftIndent() - 1, 1, RightIndent() - 1, 1};
}

void TuxGridPreviewCellViewInfo::GetViewParams(TuxPaintParams& AParams) {
  // A selected row's preview shows the selection like its cells.
  if (Selected())
    TuxGridDataCellViewInfo::GetViewParams(AParams);
  else
    GridTableView()->Styles()->GetPreviewParams(GridRecord(), Item(), AParams);
}

TBitmap* TuxGridPreviewCellViewInfo::GetBackgroundBitmap() {
  return GridTableView()->BackgroundBitmaps()->GetBitmap(TuxGridTableBackgroundBitmaps::Preview);
}

bool TuxGridPreviewCellViewInfo::HasBackgroundBitmap() {
  TBitmap* B = GetBackgroundBitmap();
  return B && !B->Empty();
}

TClass TuxGridPreviewCellViewInfo::GetHitTestClass() { return TuxGridPreviewHitTest::StaticClass(); }

// ---- TuxGridDataRowViewInfo ----

TuxGridDataRowViewInfo::TuxGridDataRowViewInfo(TuxCustomGridRecordsViewInfo* ARecordsViewInfo,
                                               TuxCustomGridRecord* ARecord)
    : TuxCustomGridRowViewInfo(ARecordsViewInfo, ARecord) {
  // The cells area lives as long as the row, whereas cells and preview come and go with the
  // layout.
  FCellsAreaViewInfo = static_cast<TuxGridDataRowCellsAreaViewInfo*>(GetCellsAreaViewInfoClass()->Create(this));
}

TuxGridDataRowViewInfo::~TuxGridDataRowViewInfo() {
  // Freeing a cell also takes it out of merges with cells of other rows.
  for (int I = static_cast<int>(FCellViewInfos.size()) - 1; I >= 0; --I) FreeCell(I);
  DestroyPreview();
  FreeAndNil(FCellsAreaViewInfo);
}

TuxGridDataRow* TuxGridDataRowViewInfo::GridDataRow() const { return static_cast<TuxGridDataRow*>(GridRecord()); }

int TuxGridDataRowViewInfo::CellViewInfoCount() { return TableView()->VisibleItemCount(); }

// Creates the cell on first use and returns null for an index outside the visible items. Code that
// only wants to look at what exists uses InternalCellViewInfos, which creates nothing.
TuxGridDataCellViewInfo* TuxGridDataRowViewInfo::CellViewInfos(int Index) {
  if (Index < 0 || Index >= CellViewInfoCount()) return nullptr;
  if (static_cast<int>(FCellViewInfos.size()) < CellViewInfoCount())
    FCellViewInfos.resize(static_cast<std::size_t>(CellViewInfoCount()), nullptr);
  // A reference into the vector, so the vector must not be resized until the new cell has been
  // stored.
  TuxGridDataCellViewInfo*& Cell = FCellViewInfos[static_cast<std::size_t>(Index)];
  if (!Cell) {
    TuxGridDataCellCreateArgs Args(this, TableView()->VisibleItems(Index));
    Cell = static_cast<TuxGridDataCellViewInfo*>(GetCellViewInfoClass(Index)->Create(&Args));
  }
  return Cell;
}

TuxGridDataCellViewInfo* TuxGridDataRowViewInfo::InternalCellViewInfos(int Index) const {
  return Index >= 0 && Index < static_cast<int>(FCellViewInfos.size()) ? FCellViewInfos[static_cast<std::size_t>(Index)]
                                                                      : nullptr;
}

int TuxGridDataRowViewInfo::CellHeight() {
  // -1 marks a height not yet worked out; Calculate sets it at the start of a new layout.
  if (FCellHeight == -1) FCellHeight = CalculateCellHeight();
  return FCellHeight;
}

bool TuxGridDataRowViewInfo::HasPreview() { return TableView()->Preview()->Active(); }

int TuxGridDataRowViewInfo::PreviewHeight() { return HasPreview() ? CalculatePreviewHeight() : 0; }

void TuxGridDataRowViewInfo::PaintCells(TuxCanvas* Canvas) {
  for (int I = 0; I < static_cast<int>(FCellViewInfos.size()); ++I)
    if (TuxGridDataCellViewInfo* C = FCellViewInfos[static_cast<std::size_t>(I)])
      if (C->Calculated) C->Paint(Canvas);
  if (FCellsAreaViewInfo && FCellsAreaViewInfo->Calculated) FCellsAreaViewInfo->Paint(Canvas);
}

TClass TuxGridDataRowViewInfo::GetCellViewInfoClass(int) { return TuxGridDataCellViewInfo::StaticClass(); }

TClass TuxGridDataRowViewInfo::GetCellsAreaViewInfoClass() { return TuxGridDataRowCellsAreaViewInfo::StaticClass(); }

TClass TuxGridDataRowViewInfo::GetPreviewViewInfoClass() { return TuxGridPreviewCellViewInfo::StaticClass(); }

TuxGridColumnHeaderViewInfo* TuxGridDataRowViewInfo::GetHeaderViewInfo(int Index) {
  TuxGridHeaderViewInfo* Header = TableViewInfo()->HeaderViewInfo();
  return Header && Index >= 0 && Index < Header->Count() ? Header->Items(Index) : nullptr;
}

// Adds up the widths of the headers before Index: with widths 50 and 80, column 2 starts 130
// pixels from the left of the rows' content. A header that does not exist adds nothing.
int TuxGridDataRowViewInfo::GetHeaderLeft(int Index) {
  int X = RowsViewInfo()->ContentBounds.left;
  for (int J = 0; J < Index; ++J)
    if (TuxGridColumnHeaderViewInfo* H = GetHeaderViewInfo(J)) X += H->GetWidth();
  return X;
}

bool TuxGridDataRowViewInfo::IsCellVisible(int Index) {
  TuxGridColumnHeaderViewInfo* H = GetHeaderViewInfo(Index);
  if (!H) return false;
  // Shown while the header overlaps the view's client area horizontally.
  const int L = GetHeaderLeft(Index), R = L + H->GetWidth();
  const TRect C = TableViewInfo()->ClientBounds();
  // Both comparisons are strict, so a header that merely touches the edge is out: in a client area
  // from 0 to 300, one starting at 300 gets no cell.
  return R > C.left && L < C.right;
}

int TuxGridDataRowViewInfo::GetCellLeftBound(int Index) {
  TuxGridColumnHeaderViewInfo* H = GetHeaderViewInfo(Index);
  // The cell is set against the header's right edge. A first header from 0 to 100 with 20 pixels
  // of level indents gives a cell 80 wide that starts at 20; for the other columns the widths
  // agree and the left edges coincide.
  return H ? GetHeaderLeft(Index) + H->GetWidth() - GetCellWidth(Index) : ContentLeft();
}

int TuxGridDataRowViewInfo::GetCellWidth(int Index) {
  TuxGridColumnHeaderViewInfo* H = GetHeaderViewInfo(Index);
  if (!H) return 0;
  // The first column's header also spans the level indents in front of the data.
  int W = H->GetWidth();
  if (Index == 0) W -= TableViewInfo()->LevelIndentsWidth();
  // Level indents wider than the first column give 0, not a negative width.
  return std::max(0, W);
}

int TuxGridDataRowViewInfo::CalculateCellHeight() {
  int H = CalculateDataPartHeight();
  if (HasPreview()) H -= PreviewHeight();
  return std::max(0, H);
}

int TuxGridDataRowViewInfo::CalculateDataPartHeight() { return DataHeight(); }

int TuxGridDataRowViewInfo::CalculatePreviewHeight() {
  // The height may be asked for before Calculate has made the preview, so it is created here when
  // needed.
  if (!FPreviewViewInfo) CreatePreview();
  return FPreviewViewInfo ? FPreviewViewInfo->CalculateHeight() : 0;
}

// Cells and preview share the data part between them. With the top at 100, a data part of 40 and a
// preview of 15, a preview at the top puts the cells from 115 to 140; otherwise they run from 100
// to 125 and CalculatePreviewBounds gives 125 to 140.
void TuxGridDataRowViewInfo::CalculateCellsAreaBounds(TRect& R) {
  R = TRect{ContentLeft(), Bounds.top, ContentLeft() + ContentWidth(), Bounds.top + CalculateDataPartHeight()};
  const int P = PreviewHeight();
  if (P > 0) {
    if (TableView()->Preview()->Place() == ppTop)
      R.top += P;
    else
      R.bottom -= P;
  }
}

void TuxGridDataRowViewInfo::CalculatePreviewBounds(TRect& R) {
  const int P = PreviewHeight();
  R = TRect{ContentLeft(), 0, ContentLeft() + ContentWidth(), 0};
  if (TableView()->Preview()->Place() == ppTop) {
    R.top = Bounds.top;
    R.bottom = R.top + P;
  } else {
    R.bottom = Bounds.top + CalculateDataPartHeight();
    R.top = R.bottom - P;
  }
}

void TuxGridDataRowViewInfo::CalculateCell(int Index) {
  TuxGridDataCellViewInfo* C = CellViewInfos(Index);
  if (!C) return;
  C->Visible = true;
  // The top and height come from FCellsAreaBounds and FCellHeight, so Calculate has to set both
  // before it lays out cells.
  C->Calculate(GetCellLeftBound(Index), FCellsAreaBounds.top, GetCellWidth(Index), CellHeight());
}

// Brings the cells in line with the visible columns. Surplus cells are freed before the vector
// shrinks, since it holds plain pointers. Cells scrolled out of view are freed as well, including
// those made just to measure an automatic height.
void TuxGridDataRowViewInfo::CalculateCells() {
  const int N = CellViewInfoCount();
  if (static_cast<int>(FCellViewInfos.size()) > N) {
    for (int I = static_cast<int>(FCellViewInfos.size()) - 1; I >= N; --I) FreeCell(I);
    FCellViewInfos.resize(static_cast<std::size_t>(N));
  }
  for (int I = 0; I < N; ++I) {
    if (IsCellVisible(I))
      CalculateCell(I);
    else
      FreeCell(I);
  }
}

bool TuxGridDataRowViewInfo::CanSize() { return TableView()->OptionsCustomize()->DataRowSizing(); }

int TuxGridDataRowViewInfo::GetRowHeight() { return Bounds.bottom - Bounds.top; }

void TuxGridDataRowViewInfo::SetRowHeight(int Value) {
  TuxGridTableOptionsView* O = TableView()->OptionsView();
  // Zero is stored as it stands, not raised to 1 like other small values.
  if (Value == 0) {
    O->SetDataRowHeight(0);
    return;
  }
  // The row's parts outside the cells stay as they are.
  const int NonCells = GetRowHeight() - CellHeight();
  O->SetDataRowHeight(std::max(1, Value - NonCells));
}

// Runs when the rows below are laid out too, because DoMerging reads their bounds and stops at a
// row that is not calculated. Cells already taken by a merge from above are passed over.
void TuxGridDataRowViewInfo::AfterRowsCalculated() {
  for (int I = 0; I < static_cast<int>(FCellViewInfos.size()); ++I) {
    TuxGridDataCellViewInfo* C = FCellViewInfos[static_cast<std::size_t>(I)];
    if (C && C->Visible && C->Calculated && !C->IsMerged() && !C->IsMerging() && C->CanCellMerging()) C->DoMerging();
  }
}

// When this row changes, a cell of a row above may be the one that draws part of it, and its
// selected look can depend on this row, so that cell is refreshed as well.
void TuxGridDataRowViewInfo::AfterRecalculation() {
  TuxCustomGridRowViewInfo::AfterRecalculation();
  for (TuxGridDataCellViewInfo* C : FCellViewInfos)
    if (TuxGridDataCellViewInfo* M = C ? C->MergingCell() : nullptr) {
      M->ResetParams();
      // The covering cell is laid out from its own row's part and stretches itself again; starting
      // from Bounds would make the tall rectangle its original one.
      M->Calculate(M->OriginalBounds());
      M->Invalidate();
    }
}

// Merges tie together cells of different rows, so the links go before the rows' positions change.
void TuxGridDataRowViewInfo::BeforeRowsRecalculation() {
  for (TuxGridDataCellViewInfo* C : FCellViewInfos)
    if (C) C->RemoveMerging();
}

int TuxGridDataRowViewInfo::CalculateHeight() {
  TuxGridTableView* View = TableView();
  TuxGridRowsViewInfo* Rows = RowsViewInfo();
  int H;
  if (GetCellAutoHeight()) {
    // The tallest cell, measured in the width the cell will have.
    H = 0;
    const int N = CellViewInfoCount();
    for (int I = 0; I < N; ++I) {
      TuxGridDataCellViewInfo* C = CellViewInfos(I);
      if (!C) continue;
      // A cell not yet laid out gets a provisional height here, so that its width is known before
      // it is measured.
      if (!C->Calculated) C->Calculate(GetCellLeftBound(I), Bounds.top, GetCellWidth(I), Rows->DataRowHeight());
      H = std::max(H, C->CalculateHeight());
    }
    H += GridLinePixels(View);
    // The normal row height is a lower limit, but not when the view has an OnGetCellHeight
    // handler, whose smaller heights may then stand.
    if (!static_cast<bool>(View->OnGetCellHeight)) H = std::max(H, Rows->DataRowHeight());
  } else {
    H = Rows->DataRowHeight();
  }
  H += PreviewHeight();
  // The group footers are made now when the row has not made them yet.
  if (!FootersViewInfo()) CalculateFooters();
  return H + FootersHeight() + SeparatorWidth() + BottomLineHeight();
}

void TuxGridDataRowViewInfo::Calculate(int ALeft, int ATop) {
  // The old height is dropped first, so a CellHeight asked for during the base layout is worked
  // out afresh; below it is fixed from the real cells area. The preview is made or removed before
  // that layout, so it matches the current setting.
  FCellHeight = -1;
  if (HasPreview() && !FPreviewViewInfo) CreatePreview();
  if (!HasPreview() && FPreviewViewInfo) DestroyPreview();
  TuxCustomGridRowViewInfo::Calculate(ALeft, ATop);
  CalculateCellsAreaBounds(FCellsAreaBounds);
  FCellHeight = FCellsAreaBounds.bottom - FCellsAreaBounds.top;
  if (FPreviewViewInfo) {
    TRect R;
    CalculatePreviewBounds(R);
    FPreviewViewInfo->Calculate(R);
  }
  if (FCellsAreaViewInfo) FCellsAreaViewInfo->Calculate(FCellsAreaBounds);
  // A layout that only counts the records that fit needs the rows' heights,
  // not their cells (auto-height rows measured theirs already).
  if (TableViewInfo()->AssignedFirstRecordIndex() == -1) CalculateCells();
}

bool TuxGridDataRowViewInfo::GetCellAutoHeight() { return RowsViewInfo()->GetAutoDataRecordHeight(); }

TuxCustomGridCellViewInfo* TuxGridDataRowViewInfo::GetCellViewInfoByItem(TuxCustomGridTableItem* Item) {
  if (!Item) return nullptr;
  const int I = Item->VisibleIndex();
  TuxGridDataCellViewInfo* C = InternalCellViewInfos(I);
  // The slot may still hold a cell made for another item if the columns have moved since, so the
  // item is compared too.
  return C && C->Item() == Item ? C : nullptr;
}

void TuxGridDataRowViewInfo::GetItemCellBounds(TuxCustomGridTableItem* Item, TRect& R) {
  TuxCustomGridCellViewInfo* C = GetCellViewInfoByItem(Item);
  R = C ? C->Bounds : TRect{};
}

TuxCustomGridHitTest* TuxGridDataRowViewInfo::GetHitTest(const TPoint& P) {
  TuxCustomGridHitTest* H = TuxCustomGridRowViewInfo::GetHitTest(P);
  // On the row itself the cells answer first, then the preview. The cells
  // answer even while the new-item row paints its info text over them, so a
  // click there focuses a cell to type into.
  if (!H || H->ViewInfo != this) return H;
  for (TuxGridDataCellViewInfo* C : FCellViewInfos)
    if (C && C->Calculated)
      if (TuxCustomGridHitTest* CH = C->GetHitTest(P)) return CH;
  if (FPreviewViewInfo && FPreviewViewInfo->Calculated)
    if (TuxCustomGridHitTest* PH = FPreviewViewInfo->GetHitTest(P)) return PH;
  // No cell and no preview took the point, so the row itself is the answer.
  InitHitTest(H);
  return H;
}

// Covering cells reach below their row, and DrawCells clips to this rectangle; without the
// extension they would be cut off at the row's bottom.
void TuxGridDataRowViewInfo::GetPaintBounds(TRect& R) {
  R = Bounds;
  for (TuxGridDataCellViewInfo* C : FCellViewInfos)
    if (C && C->IsMerging()) R.bottom = std::max(R.bottom, C->Bounds.bottom);
}

// Repaints more than the row: left to a visible indicator, down over the cells it covers, and up
// to the top of a cell that covers one of its own.
void TuxGridDataRowViewInfo::Invalidate() {
  TRect R = Bounds;
  if (IndicatorItem() && IndicatorItem()->IsVisible()) R.left = IndicatorItem()->Bounds.left;
  for (TuxGridDataCellViewInfo* C : FCellViewInfos) {
    if (!C) continue;
    if (C->IsMerging()) R.bottom = std::max(R.bottom, C->Bounds.bottom);
    if (TuxGridDataCellViewInfo* M = C->MergingCell()) R.top = std::min(R.top, M->Bounds.top);
  }
  GridView()->ViewChanged(R);
}

// The cells area moves first because CalculateCell, used for cells coming into view, takes their
// top from it.
void TuxGridDataRowViewInfo::Offset(int DX, int DY) {
  TuxCustomGridRowViewInfo::Offset(DX, DY);
  OffsetRect(&FCellsAreaBounds, DX, DY);
  if (FCellsAreaViewInfo) FCellsAreaViewInfo->Offset(DX, DY);
  if (FPreviewViewInfo) FPreviewViewInfo->Offset(DX, DY);
  // A purely vertical move changes nothing about which columns are in view, so the cells are
  // simply shifted.
  if (DX == 0) {
    for (TuxGridDataCellViewInfo* C : FCellViewInfos)
      if (C) C->Offset(DX, DY);
    return;
  }
  // Sideways: cells whose header went out of view go, those that came into
  // view are calculated, the others move.
  const int N = CellViewInfoCount();
  for (int I = 0; I < N; ++I) {
    TuxGridDataCellViewInfo* C = InternalCellViewInfos(I);
    if (!IsCellVisible(I)) {
      FreeCell(I);
    } else if (C && C->Calculated) {
      C->Offset(DX, DY);
    } else {
      CalculateCell(I);
    }
  }
}

void TuxGridDataRowViewInfo::ResetParams() {
  TuxCustomGridRowViewInfo::ResetParams();
  for (TuxGridDataCellViewInfo* C : FCellViewInfos)
    if (C) C->ResetParams();
  if (FPreviewViewInfo) FPreviewViewInfo->ResetParams();
  if (FCellsAreaViewInfo) FCellsAreaViewInfo->ResetParams();
}

TClass TuxGridDataRowViewInfo::GetPainterClass() { return TuxGridDataRowPainter::StaticClass(); }

// The slot stays in the vector as null, so the other cells keep their index, which is the column's
// visible index.
void TuxGridDataRowViewInfo::FreeCell(int Index) {
  if (Index < 0 || Index >= static_cast<int>(FCellViewInfos.size())) return;
  TuxGridDataCellViewInfo*& C = FCellViewInfos[static_cast<std::size_t>(Index)];
  FreeAndNil(C);
}

void TuxGridDataRowViewInfo::CreatePreview() {
  TuxGridPreview* Preview = TableView()->Preview();
  // Does nothing when a preview exists or is switched off, so callers need not test first, but
  // must expect a null FPreviewViewInfo afterwards.
  if (FPreviewViewInfo || !Preview->Active()) return;
  TuxGridDataCellCreateArgs Args(this, Preview->Column());
  FPreviewViewInfo = static_cast<TuxGridPreviewCellViewInfo*>(GetPreviewViewInfoClass()->Create(&Args));
}

void TuxGridDataRowViewInfo::DestroyPreview() { FreeAndNil(FPreviewViewInfo); }

// ---- TuxGridNewItemRowViewInfo ----

int TuxGridNewItemRowViewInfo::SeparatorWidth() { return TableView()->OptionsView()->NewItemRowSeparatorWidth(); }

TColor TuxGridNewItemRowViewInfo::SeparatorColor() { return TableView()->OptionsView()->GetNewItemRowSeparatorColor(); }

// The separator is the strip below the data part: a row from 100 to 126 with a separator of 6 has
// cells down to 120 and the strip from 120 to 126.
TRect TuxGridNewItemRowViewInfo::NewItemSeparatorBounds() {
  const int Bottom = Bounds.top + CalculateDataPartHeight();
  return TRect{Bounds.left, Bottom, Bounds.right, Bottom + SeparatorWidth()};
}

AnsiString TuxGridNewItemRowViewInfo::InfoText() { return TableView()->OptionsView()->NewItemRowInfoText(); }

// The text gives way once the row has the focus, so that its cells can be seen while typing.
bool TuxGridNewItemRowViewInfo::ShowInfoText() { return !InfoText().empty() && !Focused(); }

// The text keeps to the part of the cells that lies in the data area, so it is centred there even
// when the columns run wider; narrower columns set the right edge themselves.
TRect TuxGridNewItemRowViewInfo::InfoTextBounds() {
  TRect R = CellsAreaBounds();
  TRect Data;
  TableViewInfo()->GetDataAreaBounds(Data, false);
  R.left = Data.left;
  R.right = std::min(R.right, Data.right);
  return R;
}

void TuxGridNewItemRowViewInfo::GetInfoTextParams(TuxPaintParams& AParams) {
  // The info text style's data is the record, as for the record's content.
  TableView()->Styles()->GetViewParams(TuxGridTableViewStyles::NewItemRowInfoText, GridRecord(), nullptr, AParams);
}

// Here the cell starts at its header's left edge and GetCellWidth takes off no level indents: a
// first header from 0 to 100 with indents of 20 gives a cell from 0 to 100, not from 20.
int TuxGridNewItemRowViewInfo::GetCellLeftBound(int Index) {
  return GetHeaderViewInfo(Index) ? GetHeaderLeft(Index) : ContentLeft();
}

int TuxGridNewItemRowViewInfo::GetCellWidth(int Index) {
  TuxGridColumnHeaderViewInfo* H = GetHeaderViewInfo(Index);
  return H ? std::max(0, H->GetWidth()) : 0;
}

int TuxGridNewItemRowViewInfo::CalculateDataPartHeight() {
  return std::max(0, Bounds.bottom - Bounds.top - SeparatorWidth());
}

int TuxGridNewItemRowViewInfo::CalculateHeight() {
  // Worked out once and kept until FHeight is -1 again; the cells' contents play no part in it.
  if (FHeight == -1) FHeight = RowsViewInfo()->DataRowHeight() + SeparatorWidth();
  return FHeight;
}

TClass TuxGridNewItemRowViewInfo::GetPainterClass() { return TuxGridNewItemRowPainter::StaticClass(); }

// ---- painters ----

void TuxGridDataCellPainter::DrawBorder(TuxBorder Side) { uxGridDrawCellBorder(Canvas, ViewInfo, Side); }

void TuxGridDataCellPainter::DrawContent() {
  TuxGridTableDataCellViewInfo* C = DataCellViewInfo();
  TRect E;
  C->GetEditViewInfoBounds(E);
  const TRect Content = C->ContentBounds();
  // When the edit part does not fill the content area, the rest is painted first, or it would keep
  // old pixels. With a background bitmap this fill is left out.
  if (!EqualRect(&E, &Content) && !C->HasBackgroundBitmap()) DrawContentBackground();
  TuxGridTableDataCellPainter::DrawContent();
}

void TuxGridDataRowCellsAreaPainter::DrawBorder(TuxBorder Side) { uxGridDrawCellBorder(Canvas, ViewInfo, Side); }

void TuxGridDataRowPainter::DrawCells() {
  TuxGridDataRowViewInfo* Row = DataRowViewInfo();
  TRect R;
  Row->GetPaintBounds(R);
  // The clip region is put back on both ways out, so an exception in a cell does not leave later
  // drawing clipped to this row.
  TuxRegion* Saved = Canvas->GetClipRegion();
  Canvas->IntersectClipRect(R);
  try {
    Row->PaintCells(Canvas);
  } catch (...) {
    Canvas->SetClipRegion(Saved, rcoCopy);
    throw;
  }
  Canvas->SetClipRegion(Saved, rcoCopy);
}

void TuxGridDataRowPainter::DrawPreview() {
  if (TuxGridPreviewCellViewInfo* P = DataRowViewInfo()->PreviewViewInfo())
    if (P->Calculated) P->Paint(Canvas);
}

void TuxGridDataRowPainter::Paint() {
  TuxCustomGridRecord* Record = DataRowViewInfo()->GridRecord();
  // A row without a record, or whose record has no cells, still gets its preview and the base
  // painting.
  if (Record && Record->GetHasCells()) DrawCells();
  DrawPreview();
  TuxCustomGridRowPainter::Paint();
}

void TuxGridNewItemRowPainter::DrawInfoText() {
  TuxGridNewItemRowViewInfo* Row = NewItemRowViewInfo();
  TuxPaintParams P;
  Row->GetInfoTextParams(P);
  const TRect Area = Row->CellsAreaBounds();
  // The whole cells area is filled, though the text is confined to InfoTextBounds.
  Canvas->FillRect(Area, P.Color);
  if (P.Font) Canvas->SetFont(P.Font);
  Canvas->Font()->SetColor(P.TextColor);
  // A clear brush keeps the text from painting its own background over the fill; it is set back to
  // solid afterwards for later drawing.
  Canvas->Brush()->SetStyle(bsClear);
  TRect R = Row->InfoTextBounds();
  Canvas->DrawText(Row->InfoText(), R, ctfHCenter | ctfVCenter | ctfSingleLine | ctfEndEllipsis, true);
  Canvas->Brush()->SetStyle(bsSolid);
}

void TuxGridNewItemRowPainter::DrawNewItemSeparator() {
  TuxGridNewItemRowViewInfo* Row = NewItemRowViewInfo();
  const TRect R = Row->NewItemSeparatorBounds();
  if (IsRectEmpty(&R)) return;
  TuxLookAndFeelPainterClass LF = Row->GridView()->LookAndFeelPainter();
  TuxPaintParams P;
  Row->TableView()->Styles()->GetViewParams(TuxGridTableViewStyles::Header, nullptr, nullptr, P);
  // The separator is drawn as a column header without text, in the separator's colour, so it
  // follows the look and feel. A width of 0 has already returned above.
  LF->DrawColumnHeader(Canvas, R, R, 0, uxAllBorders, uxbsNormal, taLeftJustify, vaCenter, false, false,
                       AnsiString(), P.Font ? P.Font : Canvas->Font(), LF->DefaultHeaderTextColor(),
                       Row->SeparatorColor());
}

// The inherited Paint calls this in place of the plain version, so the info text replaces the
// cells and is not drawn over them.
void TuxGridNewItemRowPainter::DrawCells() {
  if (NewItemRowViewInfo()->ShowInfoText())
    DrawInfoText();
  else
    TuxGridDataRowPainter::DrawCells();
}

void TuxGridNewItemRowPainter::Paint() {
  DrawNewItemSeparator();
  TuxGridDataRowPainter::Paint();
}
