/*
 * Lays out and paints the summary footer of a table view and the group footers under its rows. A
 * footer measures its cells first, places itself, then places each cell from the column headers'
 * widths, so a change of a header's width or place reaches the footer at its next calculation.
 * Cells fetch their text and styles from the data controller's summary and the column's styles.
 * Group footers reuse this layout, but the row places them, shifted right by the level indents.
 * The painters at the end draw from the finished bounds and parameters, so calculation has to come
 * before painting.
 */
#include "grid/uxgridfooter.h"

#include <algorithm>

#include "framework/uxpainters.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtableview.h"

namespace {

TuxLookAndFeelPainterClass PainterOf(TuxCustomGridView* View) { return View->LookAndFeelPainter(); }

// Gives null when the view or its data controller is missing; the cells turn that into index -1
// and an empty text.
TuxDataSummary* SummaryOf(TuxCustomGridView* View) {
  return View && View->DataController() ? View->DataController()->Summary() : nullptr;
}

}  // namespace

// ---- TuxGridFooterCellViewInfo ----

TuxGridFooterCellViewInfo::TuxGridFooterCellViewInfo(TuxGridColumnContainerViewInfo* AContainer, TuxGridColumn* AColumn)
    : TuxGridColumnHeaderViewInfo(AContainer, AColumn) {
  // The header's constructor made the header's areas.
  DestroyAreas();
}

// The cast holds because footer cells are made in the footers' CreateItem, which passes the footer
// itself as the container.
TuxGridFooterViewInfo* TuxGridFooterCellViewInfo::FooterViewInfo() const {
  return static_cast<TuxGridFooterViewInfo*>(Container());
}

int TuxGridFooterCellViewInfo::CellOffset() { return PainterOf(GridView())->FooterCellOffset(); }

// A footer summary item is linked to its column, so the column is the search key. The result -1
// means no summary and also hides the cell through HasSummary and IsVisible.
int TuxGridFooterCellViewInfo::GetSummaryItemIndex() {
  TuxDataSummary* S = SummaryOf(GridView());
  return S ? S->FooterSummaryItems()->IndexOfItemLink(Column()) : -1;
}

AnsiString TuxGridFooterCellViewInfo::GetSummaryText() {
  const int I = GetSummaryItemIndex();
  TuxDataSummary* S = SummaryOf(GridView());
  return I == -1 || !S ? AnsiString() : S->GetFooterSummaryText(I);
}

void TuxGridFooterCellViewInfo::CalculateCell(int ALeft, int ATop, int AWidth, int AHeight) {
  // The summary text and styles may have changed since the last calculation.
  ResetParams();
  // Has to follow ResetParams: it fills Text and Params again, which painting then uses as they
  // stand.
  CheckParams();
  // Negative sizes are clamped, so the rectangle is never inverted: left 10 with width -3 gives 10
  // to 10. FWidth below keeps the width as it was passed.
  Bounds = TRect{ALeft, ATop, ALeft + std::max(0, AWidth), ATop + std::max(0, AHeight)};
  FWidth = AWidth;
  FAdditionalWidthAtLeft = 0;
  BoundsCalculated(Bounds);
  FTextAreaBounds = PainterOf(GridView())->GetFooterCellTextAreaBounds(Bounds);
  Calculated = true;
}

// A width of -1 keeps the width the cell has now, and a height of -1 takes the footer's common
// item height.
void TuxGridFooterCellViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  if (AWidth == -1) AWidth = Bounds.right - Bounds.left;
  if (AHeight == -1) AHeight = FooterViewInfo()->ItemHeight();
  CalculateCell(ALeft, ATop, AWidth, AHeight);
}

// Measures the text alone. The cell offset above and below is added once for the whole line of
// cells, in CalculateItemHeight of the footer.
int TuxGridFooterCellViewInfo::CalculateHeight() {
  CheckParams();
  if (!MultiLine) return GetTextCellHeightFor(nullptr, Params.Font);
  // The text laid out in the width the cell will have.
  TuxCanvas* C = GetCanvas();
  if (!C) return GetTextCellHeight(0);
  // A negative FWidth means no width has been given yet, so the column's width stands in.
  int W = FWidth >= 0 ? FWidth : FooterViewInfo()->GetColumnWidth(Column());
  // The text wraps in less than the cell's width: with a width of 100 and an offset of 1, 100 - (2
  // + 4) leaves 94. The next line keeps at least 1 pixel for very narrow columns.
  W -= 2 * CellOffset() + 4;
  TRect R{0, 0, std::max(1, W), 0};
  TFont* Saved = C->Font();
  if (Params.Font) C->SetFont(Params.Font);
  C->CalcTextRect(Text, R, GetTextAttributes(false));
  // The canvas is used for other drawing too, so its former font is put back if it was changed.
  if (Params.Font && Saved != Params.Font) C->SetFont(Saved);
  return GetTextCellHeight(R.bottom - R.top);
}

int TuxGridFooterCellViewInfo::GetBestFitWidth() {
  CheckParams();
  return TuxCustomGridCellViewInfo::GetTextWidthWithBorders();
}

int TuxGridFooterCellViewInfo::GetBorderWidth(TuxBorder) { return CellOffset(); }

TAlignment TuxGridFooterCellViewInfo::GetAlignmentHorz() { return Column()->FooterAlignmentHorz(); }

// One option of the view decides this for its footer cells, so they all wrap their text or none
// does.
bool TuxGridFooterCellViewInfo::CalculateMultiLine() { return TableView()->OptionsView()->FooterAutoHeight(); }

void TuxGridFooterCellViewInfo::GetViewParams(TuxPaintParams& AParams) {
  Column()->Styles()->GetFooterParams(nullptr, -1, AParams);
}

TBitmap* TuxGridFooterCellViewInfo::GetBackgroundBitmap() { return FooterViewInfo()->GetBackgroundBitmap(); }

// A cell without a summary is not shown, but it remains an item of the footer, so cell indexes go
// on matching header indexes.
bool TuxGridFooterCellViewInfo::IsVisible() { return Visible && HasSummary(); }

bool TuxGridFooterCellViewInfo::HasCustomDraw() {
  return Column()->OnCustomDrawFooterCell().Assigned() || TableView()->HasCustomDrawFooterCell();
}

// The inherited drawing is asked first, then the column, then the view; the first one to set Done
// ends the chain.
bool TuxGridFooterCellViewInfo::DoCustomDraw(TuxCanvas* Canvas) {
  bool Done = TuxCustomGridViewCellViewInfo::DoCustomDraw(Canvas);
  if (!Done) Column()->DoCustomDrawFooterCell(Canvas, this, Done);
  if (!Done) TableView()->DoCustomDrawFooterCell(Canvas, this, Done);
  return Done;
}

TClass TuxGridFooterCellViewInfo::GetHitTestClass() { return TuxGridFooterCellHitTest::StaticClass(); }

TClass TuxGridFooterCellViewInfo::GetPainterClass() { return TuxGridFooterCellPainter::StaticClass(); }

bool TuxGridFooterCellViewInfo::MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) {
  return TuxCustomGridViewCellViewInfo::MouseDown(AHitTest, Button, Shift);
}

// ---- TuxGridFooterViewInfo ----

int TuxGridFooterViewInfo::BorderWidth(TuxBorder Side) {
  // A side missing from the painter's border set counts as 0, so the layout code can subtract all
  // four sides without asking which are drawn.
  return (GetFooterBorders() & uxBorder(Side)) ? PainterOf(GridView())->FooterBorderSize() : 0;
}

TRect TuxGridFooterViewInfo::SeparatorBounds() {
  const int W = GetSeparatorWidth();
  if (W <= 0) return TRect{};
  return TRect{Bounds.left, Bounds.top, Bounds.right, Bounds.top + W};
}

TRect TuxGridFooterViewInfo::BordersBounds() {
  TRect R = Bounds;
  R.top += std::max(0, GetSeparatorWidth());
  return R;
}

// With bounds 0, 0, 300, 25, a separator of 2 and borders of 1, the cells get 1, 3, 299, 24.
TRect TuxGridFooterViewInfo::CellsAreaBounds() {
  TRect R = BordersBounds();
  R.left += BorderWidth(bLeft);
  R.top += BorderWidth(bTop);
  R.right -= BorderWidth(bRight);
  R.bottom -= BorderWidth(bBottom);
  return R;
}

int TuxGridFooterViewInfo::GetCellBestFitWidth(TuxGridColumn* Column) {
  TuxGridColumnHeaderViewInfo* Cell = FindItem(Column);
  auto* F = dynamic_cast<TuxGridFooterCellViewInfo*>(Cell);
  // Columns without a summary answer 0 and so do not widen the best fit.
  return F && F->HasSummary() ? F->GetBestFitWidth() : 0;
}

int TuxGridFooterViewInfo::GetSeparatorWidth() { return PainterOf(GridView())->FooterSeparatorSize(); }

TuxBorders TuxGridFooterViewInfo::GetFooterBorders() { return PainterOf(GridView())->GetFooterBorderSet(); }

// The caller must make sure that the header exists and has an item at Index, as CalculateCells
// does. With header widths 100, 80 and 120, borders of 1 and the footer at 0, the cells get left 1
// width 99, left 100 width 80, and left 180 width 119. A single column loses both borders.
void TuxGridFooterViewInfo::GetCellHorzBounds(int Index, int& ALeft, int& AWidth) {
  // From the footer's own place and the header widths, so that it holds
  // whether or not the header has been moved yet.
  TuxGridHeaderViewInfo* Header = TableViewInfo()->HeaderViewInfo();
  ALeft = ColumnsOrigin();
  for (int J = 0; J < Index; ++J) ALeft += Header->Items(J)->GetWidth();
  AWidth = Header->Items(Index)->GetWidth();
  const TRect Area = CellsAreaBounds();
  if (Index == 0) {
    // The left-most cell starts at the cells area and loses the left border.
    AWidth -= BorderWidth(bLeft);
    ALeft = Area.left;
  }
  if (Index == Count() - 1) AWidth -= BorderWidth(bRight);
}

void TuxGridFooterViewInfo::CalculateCells() {
  TuxGridHeaderViewInfo* Header = TableViewInfo()->HeaderViewInfo();
  const TRect Area = CellsAreaBounds();
  const int N = Count();
  for (int I = 0; I < N; ++I) {
    if (!Header || I >= Header->Count()) break;
    int L = 0, W = 0;
    GetCellHorzBounds(I, L, W);
    // Shown while its header overlaps the view's client area.
    const TRect C = GridViewInfo()->ClientBounds();
    // Touching an edge is not overlapping: with a client area from 0 to 500, a cell starting at
    // 500 or ending at 0 is hidden, and one ending at 1 is shown.
    if (!(L + W > C.left && L < C.right)) {
      // A cell out of view is only marked hidden; its bounds stay those of its last calculation
      // until it comes back.
      if (TuxGridColumnHeaderViewInfo* Existing = CreatedItem(I)) Existing->Visible = false;
      continue;
    }
    auto* Cell = static_cast<TuxGridFooterCellViewInfo*>(Items(I));
    Cell->Visible = true;
    Cell->CalculateCell(L, Area.top, W, ItemHeight());
  }
}

void TuxGridFooterViewInfo::GetFooterParams(TuxPaintParams& AParams) {
  TableView()->Styles()->GetFooterParams(nullptr, nullptr, -1, AParams);
}

TClass TuxGridFooterViewInfo::GetItemClass() { return TuxGridFooterCellViewInfo::StaticClass(); }

// The static casts in CalculateCells, CalculateItemHeight and FooterItems rely on this: an
// override has to return a descendant of the footer cell, and GetItemClass has to name the same
// class.
TuxGridColumnHeaderViewInfo* TuxGridFooterViewInfo::CreateItem(TuxGridColumn* Column) {
  return new TuxGridFooterCellViewInfo(this, Column);
}

// Takes off the same borders as GetCellHorzBounds but does not need the footer's bounds, which are
// not set while the height is being worked out. Both must change together, or text would wrap in
// another width than it was measured in.
int TuxGridFooterViewInfo::GetCellMeasureWidth(int Index) {
  TuxGridHeaderViewInfo* Header = TableViewInfo()->HeaderViewInfo();
  int W = Header && Index < Header->Count() ? Header->Items(Index)->WidthValue() : -1;
  if (W < 0) W = GetColumnWidth(GetColumn(Index));
  if (Index == 0) W -= BorderWidth(bLeft);
  if (Index == Count() - 1) W -= BorderWidth(bRight);
  return W;
}

int TuxGridFooterViewInfo::CalculateItemHeight() {
  int H = 0;
  for (int I = 0; I < Count(); ++I) {
    // The cells live from one calculation to the next: they are measured
    // with their current texts and styles, in the widths they will get now.
    auto* Cell = static_cast<TuxGridFooterCellViewInfo*>(Items(I));
    Cell->ResetParams();
    // The width has to be set before CalculateHeight, since a multi-line cell wraps its text in
    // it.
    Cell->SetWidthValue(GetCellMeasureWidth(I));
    H = std::max(H, Cell->CalculateHeight());
  }
  if (Count() == 0) {
    // Without columns: one line of the footer's font.
    CheckParams();
    H = GetTextCellHeightFor(nullptr, Params.Font);
  }
  // The highest cell decides for all of them: a text height of 16 with an offset of 1 gives 18.
  return H + 2 * PainterOf(GridView())->FooterCellOffset();
}

int TuxGridFooterViewInfo::CalculateHeight() {
  // The reset makes ItemHeight measure the cells again, so changed texts or fonts count. An item
  // height of 18 with borders of 1 and a separator of 2 gives 1 + 18 + 1 + 2 = 22.
  ResetItemHeight();
  return BorderWidth(bTop) + ItemHeight() + BorderWidth(bBottom) + std::max(0, GetSeparatorWidth());
}

int TuxGridFooterViewInfo::CalculateWidth() {
  TuxGridHeaderViewInfo* Header = TableViewInfo()->HeaderViewInfo();
  return Header ? Header->Bounds.right - Header->Bounds.left : 0;
}

bool TuxGridFooterViewInfo::IsVisible() { return TableView()->OptionsView()->Footer(); }

TBitmap* TuxGridFooterViewInfo::GetBackgroundBitmap() {
  return TableView()->BackgroundBitmaps()->GetBitmap(TuxGridTableBackgroundBitmaps::Footer);
}

TClass TuxGridFooterViewInfo::GetHitTestClass() { return TuxGridFooterHitTest::StaticClass(); }

TClass TuxGridFooterViewInfo::GetPainterClass() { return TableViewInfo()->GetFooterPainterClass(); }

void TuxGridFooterViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  // Left and right follow the header, which scrolls with the data.
  if (TuxGridHeaderViewInfo* Header = TableViewInfo()->HeaderViewInfo()) {
    // Before the header is calculated its bounds say nothing, so the caller's left and width are
    // kept.
    if (Header->Calculated) {
      ALeft = Header->Bounds.left;
      AWidth = Header->Bounds.right - Header->Bounds.left;
    }
  }
  if (AHeight == -1) AHeight = CalculateHeight();
  // The bounds must be set before CalculateCells, which works out the cells area from them.
  TuxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  CalculateCells();
}

void TuxGridFooterViewInfo::Offset(int DX, int DY) {
  TuxCustomGridViewCellViewInfo::Offset(DX, DY);
  // Cells follow their headers: hidden when the header went out of view,
  // calculated when it came into view.
  CalculateCells();
}

// ---- TuxGridRowFooterCellViewInfo ----

TuxGridRowFooterViewInfo* TuxGridRowFooterCellViewInfo::RowFooterViewInfo() const {
  return static_cast<TuxGridRowFooterViewInfo*>(Container());
}

// The item depends on the group level as well as the column, so one column can have a summary in
// one footer of a row and none in the next. HasSummary calls this override, so visibility and best
// fit follow it.
int TuxGridRowFooterCellViewInfo::GetSummaryItemIndex() {
  TuxDataSummary* S = SummaryOf(GridView());
  return S ? S->GetGroupFooterSummaryItemIndex(RowFooterViewInfo()->GroupLevel(), Column()) : -1;
}

AnsiString TuxGridRowFooterCellViewInfo::GetSummaryText() {
  const int I = GetSummaryItemIndex();
  TuxDataSummary* S = SummaryOf(GridView());
  TuxCustomGridRow* Row = RowFooterViewInfo()->GridRow();
  // The text belongs to one group, which is found through the row, so without a row there is none.
  if (I == -1 || !S || !Row) return AnsiString();
  return S->GetGroupFooterSummaryText(Row->Index, RowFooterViewInfo()->GroupLevel(), I);
}

void TuxGridRowFooterCellViewInfo::GetViewParams(TuxPaintParams& AParams) {
  Column()->Styles()->GetFooterParams(RowFooterViewInfo()->GridRow(), RowFooterViewInfo()->GroupLevel(), AParams);
}

TClass TuxGridRowFooterCellViewInfo::GetHitTestClass() { return TuxGridGroupFooterCellHitTest::StaticClass(); }

// ---- TuxGridRowFooterViewInfo ----

TuxGridRowFooterViewInfo::TuxGridRowFooterViewInfo(TuxGridRowFootersViewInfo* AContainer, int AIndex)
    : TuxGridFooterViewInfo(AContainer->RowViewInfo()->TableViewInfo()), FContainer(AContainer), FIndex(AIndex) {}

TuxCustomGridRowViewInfo* TuxGridRowFooterViewInfo::RowViewInfo() const { return FContainer->RowViewInfo(); }

TuxCustomGridRow* TuxGridRowFooterViewInfo::GridRow() const { return RowViewInfo()->GridRow(); }

// Counts outwards from the row: for a row at level 2, footers 0 and 1 show levels 2 and 1. With
// gfVisibleWhenExpanded each is one lower, 1 and 0.
int TuxGridRowFooterViewInfo::GroupLevel() {
  int L = RowViewInfo()->Level() - FIndex;
  if (TableView()->OptionsView()->GroupFooters() == gfVisibleWhenExpanded) --L;
  return L;
}

// Uses the row's level less the footer index, without the step down that GroupLevel makes for
// gfVisibleWhenExpanded. Two indents of 16 pixels give 32.
int TuxGridRowFooterViewInfo::Indent() {
  TuxGridTableViewInfo* VI = RowViewInfo()->TableViewInfo();
  return VI->GetLevelIndentCount(RowViewInfo()->Level() - FIndex) * VI->LevelIndent();
}

void TuxGridRowFooterViewInfo::GetCellHorzBounds(int Index, int& ALeft, int& AWidth) {
  TuxGridFooterViewInfo::GetCellHorzBounds(Index, ALeft, AWidth);
  // The left edge already lies behind the indent, so only the width shrinks. With an indent of 20,
  // a header width of 100 and a border of 1, the cell starts at 21 and is 79 wide, ending at 100
  // where the second column begins.
  if (Index == 0) AWidth -= Indent();
}

// Keeps the measured width in step with GetCellHorzBounds, where the first cell also loses the
// indent.
int TuxGridRowFooterViewInfo::GetCellMeasureWidth(int Index) {
  return TuxGridFooterViewInfo::GetCellMeasureWidth(Index) - (Index == 0 ? Indent() : 0);
}

void TuxGridRowFooterViewInfo::GetFooterParams(TuxPaintParams& AParams) {
  TableView()->Styles()->GetFooterParams(GridRow(), nullptr, GroupLevel(), AParams);
}

TClass TuxGridRowFooterViewInfo::GetItemClass() { return TuxGridRowFooterCellViewInfo::StaticClass(); }

TuxGridColumnHeaderViewInfo* TuxGridRowFooterViewInfo::CreateItem(TuxGridColumn* Column) {
  return new TuxGridRowFooterCellViewInfo(this, Column);
}

// The indent is taken off because the footer starts that much further right, so footers of all
// levels end at the same right edge: data width 500 and indent 20 give a span from 20 to 500.
int TuxGridRowFooterViewInfo::CalculateWidth() { return RowViewInfo()->RowsViewInfo()->DataWidth() - Indent(); }

TClass TuxGridRowFooterViewInfo::GetHitTestClass() { return TuxGridGroupFooterHitTest::StaticClass(); }

void TuxGridRowFooterViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  if (AWidth == -1) AWidth = CalculateWidth();
  if (AHeight == -1) AHeight = CalculateHeight();
  // The view footer's Calculate is passed over on purpose, as it would replace the left and width
  // given by the row with the header's.
  TuxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  CalculateCells();
}

// ---- TuxGridRowFootersViewInfo ----

TuxGridRowFootersViewInfo::TuxGridRowFootersViewInfo(TuxCustomGridRowViewInfo* ARowViewInfo)
    : FRowViewInfo(ARowViewInfo) {
  // During construction a virtual call reaches this class's own CreateItems and CreateItem, not
  // those of a descendant. The row must already be able to answer Level and HasFooter here.
  CreateItems();
}

TuxGridRowFootersViewInfo::~TuxGridRowFootersViewInfo() { DestroyItems(); }

// Searches by footer level, not by place in the list, because levels without a footer are left
// out: with footers at levels 0 and 2, FindItem(2) returns Items(1).
TuxGridRowFooterViewInfo* TuxGridRowFootersViewInfo::FindItem(int Index) const {
  for (TuxGridRowFooterViewInfo* F : FItems)
    if (F->Index() == Index) return F;
  return nullptr;
}

// R is left untouched when the result is false.
bool TuxGridRowFootersViewInfo::GetFooterBounds(int Index, TRect& R) const {
  TuxGridRowFooterViewInfo* F = FindItem(Index);
  if (!F) return false;
  R = F->Bounds;
  return true;
}

int TuxGridRowFootersViewInfo::Height() {
  // The value -1 marks a sum not yet taken, as CreateItems and DestroyItems leave it. A row
  // without footers caches 0.
  if (FHeight == -1) {
    FHeight = 0;
    for (TuxGridRowFooterViewInfo* F : FItems) FHeight += F->CalculateHeight();
  }
  return FHeight;
}

void TuxGridRowFootersViewInfo::Calculate(int ALeft, int ATop) {
  int Top = ATop;
  for (TuxGridRowFooterViewInfo* F : FItems) {
    const int H = F->CalculateHeight();
    // The height just measured is passed on, so the footer does not measure again. From a top of
    // 100, footers of 20 and 22 start at 100 and 120.
    F->Calculate(ALeft + F->Indent(), Top, F->CalculateWidth(), H);
    Top += H;
  }
}

void TuxGridRowFootersViewInfo::Offset(int DX, int DY) {
  for (TuxGridRowFooterViewInfo* F : FItems) F->Offset(DX, DY);
}

TuxCustomGridHitTest* TuxGridRowFootersViewInfo::GetHitTest(const TPoint& P) {
  for (TuxGridRowFooterViewInfo* F : FItems)
    if (TuxCustomGridHitTest* H = F->GetHitTest(P)) return H;
  return nullptr;
}

void TuxGridRowFootersViewInfo::Paint(TuxCanvas* Canvas) {
  // Each footer's cells stay inside the footer, off the level indents beside it.
  for (TuxGridRowFooterViewInfo* F : FItems) {
    TuxRegion* Saved = Canvas->GetClipRegion();
    Canvas->IntersectClipRect(F->Bounds);
    try {
      F->Paint(Canvas);
    } catch (...) {
      // The clip region is put back on failure too; otherwise whatever is painted next would be
      // cut to this footer.
      Canvas->SetClipRegion(Saved, rcoCopy);
      throw;
    }
    Canvas->SetClipRegion(Saved, rcoCopy);
  }
}

int TuxGridRowFootersViewInfo::GetCellBestFitWidth(TuxGridColumn* Column) {
  int W = 0;
  for (TuxGridRowFooterViewInfo* F : FItems) W = std::max(W, F->GetCellBestFitWidth(Column));
  return W;
}

TuxGridRowFooterViewInfo* TuxGridRowFootersViewInfo::CreateItem(int Index) {
  return NewObject<TuxGridRowFooterViewInfo>(this, Index);
}

void TuxGridRowFootersViewInfo::CreateItems() {
  const int L = FRowViewInfo->Level();
  // The row's own level is included, so a row at level 2 is asked about 0, 1 and 2. Adding them in
  // this order gives the stacking from the innermost footer outwards that Calculate follows.
  for (int I = 0; I <= L; ++I)
    if (FRowViewInfo->HasFooter(I)) FItems.push_back(CreateItem(I));
  FHeight = -1;
}

void TuxGridRowFootersViewInfo::DestroyItems() {
  while (!FItems.empty()) {
    TuxGridRowFooterViewInfo* F = FItems.back();
    // Taken off the list before it is freed, so the list never holds a pointer to a destroyed
    // footer.
    FItems.pop_back();
    F->Free();
  }
  FHeight = -1;
}

// ---- painters ----

void TuxGridFooterPainter::DrawSeparator() {
  const TRect R = FooterViewInfo()->SeparatorBounds();
  // Group footers have a separator width of 0, which makes this rectangle empty, so nothing is
  // drawn for them.
  if (!IsRectEmpty(&R)) PainterOf(FooterViewInfo()->GridView())->DrawFooterSeparator(Canvas, R);
}

void TuxGridFooterPainter::DrawFooterBorder() {
  PainterOf(FooterViewInfo()->GridView())->DrawFooterBorder(Canvas, FooterViewInfo()->BordersBounds());
}

// The look and feel's painter decides whether the cells are drawn before or after the borders.
bool TuxGridFooterPainter::DrawItemsFirst() { return PainterOf(FooterViewInfo()->GridView())->FooterDrawCellsFirst(); }

void TuxGridFooterPainter::DrawBorders() {
  DrawSeparator();
  DrawFooterBorder();
}

// Passes on what the last calculation stored and measures nothing itself, so a changed summary
// shows only after the cell is calculated again.
void TuxGridFooterCellPainter::DrawContent() {
  TuxGridFooterCellViewInfo* V = FooterCellViewInfo();
  PainterOf(V->GridView())->DrawFooterCell(Canvas, V->Bounds, V->GetBackgroundBitmap(), V->Params.TextColor,
                                           V->Params.Color, V->Params.Font, V->Text, V->MultiLinePainting,
                                           V->AlignmentVert, V->AlignmentHorz);
}
