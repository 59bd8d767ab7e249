/*
 * Lays out, hit-tests and paints a grid row that can open a nested detail view below its own
 * cells. The row owns an expand button cell, a details area that frames the detail, and a details
 * site that measures and places it, and it adds their sizes to those of an ordinary data row. Site
 * sizes are kept in the row's cache item, so a size is computed once and then read back until the
 * item loses it. The row's height calculation has to store the room left for details before the
 * site is measured, because the site's height limit comes from it. When painting, details go
 * first, then the row, and finally the details are excluded from the view's background.
 */
#include "grid/uxgridmasterrows.h"

#include <algorithm>

#include "framework/uxpainters.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridtableview.h"

namespace {

// The area's bottom border, its height and the room offered to the site all depend on this one
// answer. If they disagreed, the bottom line would be drawn without space reserved for it, or
// space would be left without a line.
bool HasHorzLines(TuxGridTableView* View) {
  const TuxGridLines L = View->OptionsView()->GridLines();
  return L == glBoth || L == glHorizontal;
}

// The height a row reports to the visible-rows count so that it starts the next page.
constexpr int uxGridHugeRowHeight = 1073741823;

}  // namespace

// ===========================================================================
// the expand button cell

TuxGridMasterDataRowViewInfo* TuxGridExpandButtonCellViewInfo::MasterRowViewInfo() const {
  // The cast is unchecked, so this cell may only be created for a master row, as the row's
  // constructor does by passing itself.
  return static_cast<TuxGridMasterDataRowViewInfo*>(RecordViewInfo());
}

TuxBorders TuxGridExpandButtonCellViewInfo::GetBorders() {
  // The mask drops every side but the bottom. The right side is added back below only when a
  // bottom line exists, so a grid without that line gets no right border here either.
  TuxBorders B = GridTableViewInfo()->GetCellBorders(false) & uxbBottom;
  TuxGridMasterDataRowViewInfo* Row = MasterRowViewInfo();
  // Closed toward the details of an expanded row.
  if ((B & uxbBottom) && Row->GridRecord() && Row->GridRecord()->Expanded() && Row->DetailsSiteVisible())
    B |= uxbRight;
  return B;
}

void TuxGridExpandButtonCellViewInfo::GetBorderBounds(TuxBorder Side, TRect& R) {
  TuxGridCellViewInfo::GetBorderBounds(Side, R);
  // The right line starts level with the bottom border of the data part and runs down beside the
  // details. With a cell top of 100, a data part of 20 and a border width of 1, it starts at 100 +
  // 20 - 1 = 119.
  if (Side == bRight) R.top = Bounds.top + MasterRowViewInfo()->DataPartHeight() - GetBorderWidth(bBottom);
}

// Gives the part of the right border's column above the line itself, from 100 to 119 in the
// example of GetBorderBounds. The rectangle is empty without a right border, and the painter then
// skips it.
TRect TuxGridExpandButtonCellViewInfo::GetRightBorderRestBounds() {
  if (!(Borders & uxbRight)) return TRect{};
  TRect Line;
  GetBorderBounds(bRight, Line);
  return TRect{Line.left, Bounds.top, Line.right, Line.top};
}

TBitmap* TuxGridExpandButtonCellViewInfo::GetBackgroundBitmap() {
  return GridTableView()->BackgroundBitmaps()->GetBitmap(TuxCustomGridTableBackgroundBitmaps::Content);
}

// A missing bitmap and an empty one both count as none. DrawBorder relies on this to choose
// whether to fill the strip with the cell's color.
bool TuxGridExpandButtonCellViewInfo::HasBackgroundBitmap() {
  TBitmap* B = GetBackgroundBitmap();
  return B && !B->Empty();
}

TClass TuxGridExpandButtonCellViewInfo::GetPainterClass() { return TuxGridExpandButtonCellPainter::StaticClass(); }

void TuxGridExpandButtonCellViewInfo::GetViewParams(TuxPaintParams& AParams) {
  TuxGridCellViewInfo::GetViewParams(AParams);
}

// ===========================================================================
// the details area

TuxGridMasterDataRowViewInfo* TuxGridDetailsAreaViewInfo::MasterRowViewInfo() const {
  return static_cast<TuxGridMasterDataRowViewInfo*>(RecordViewInfo());
}

// The height comes from the row and already includes the bottom grid line, so the area is taller
// than the site by that line when horizontal lines are on.
int TuxGridDetailsAreaViewInfo::CalculateHeight() { return MasterRowViewInfo()->DetailsAreaHeight(); }

int TuxGridDetailsAreaViewInfo::CalculateWidth() {
  return MasterRowViewInfo()->DetailsSiteViewInfo()->GetWidth();
}

TuxBorders TuxGridDetailsAreaViewInfo::GetBorders() { return HasHorzLines(GridTableView()) ? uxbBottom : 0; }

TuxCustomGridHitTest* TuxGridDetailsAreaViewInfo::GetHitTest(const TPoint& P) {
  // Returns null outside the area. Inside it the site answers instead of the cell, so tabs and the
  // nested view can be hit.
  if (!IsVisible() || !PtInRect(&Bounds, P)) return nullptr;
  return MasterRowViewInfo()->DetailsSiteViewInfo()->GetHitTest(P);
}

bool TuxGridDetailsAreaViewInfo::IsVisible() { return Visible && MasterRowViewInfo()->DetailsSiteVisible(); }

void TuxGridDetailsAreaViewInfo::GetViewParams(TuxPaintParams& AParams) {
  TuxGridCellViewInfo::GetViewParams(AParams);
  // The color comes from the site, so the frame and the strip painted beside it match the
  // background of the details.
  AParams.Color = MasterRowViewInfo()->DetailsSiteViewInfo()->GetBkColor();
}

// ===========================================================================
// the details site of a master row

TuxGridDetailsSiteViewInfo::TuxGridDetailsSiteViewInfo(TuxGridMasterDataRowViewInfo* AMasterDataRowViewInfo)
    : TuxCustomGridDetailsSiteViewInfo(AMasterDataRowViewInfo->GridView()->Level()),
      FMasterDataRowViewInfo(AMasterDataRowViewInfo) {
  TuxCustomGridRecordsViewInfo* R = AMasterDataRowViewInfo->RecordsViewInfo();
  // Read once at construction, so a site keeps its measuring state for its whole life. Either
  // pointer may be null, which counts as not measuring.
  FMeasuring = R && R->GridViewInfo() && R->GridViewInfo()->IsInternalFlag();
}

// May return null when the row's cache item is of another type. The size getters below then fall
// back to the uncached base class.
TuxGridMasterTableViewInfoCacheItem* TuxGridDetailsSiteViewInfo::CacheItem() {
  return FMasterDataRowViewInfo->MasterCacheItem();
}

bool TuxGridDetailsSiteViewInfo::NeedsRecalculation() {
  TuxGridMasterTableViewInfoCacheItem* Item = CacheItem();
  // Without a cached height there is nothing to reuse, so this comes before the other tests.
  if (!Item || !Item->IsDetailsSiteHeightAssigned()) return true;
  if (IsDestroying()) return false;
  TuxCustomGridView* V = GetActiveGridView();
  // Even with a cached height, an expanded row is recalculated while its detail view is not
  // update-locked and has no site placed in a parent. A view without a site counts as not placed.
  return FMasterDataRowViewInfo->GridRecord() && FMasterDataRowViewInfo->GridRecord()->Expanded() && V &&
         !V->IsUpdateLocked() && !(V->Site() && V->Site()->Parent());
}

int TuxGridDetailsSiteViewInfo::CalculateHeight() { return TuxCustomGridDetailsSiteViewInfo::CalculateHeight(); }

int TuxGridDetailsSiteViewInfo::CalculateWidth() { return TuxCustomGridDetailsSiteViewInfo::CalculateWidth(); }

bool TuxGridDetailsSiteViewInfo::IsMeasuringLayout() { return FMeasuring; }

bool TuxGridDetailsSiteViewInfo::GetFullyVisible() {
  TuxGridMasterTableViewInfoCacheItem* Item = CacheItem();
  if (!Item) return TuxCustomGridDetailsSiteViewInfo::GetFullyVisible();
  // GetHeight is called for its side effect: it stores the height, the fully visible flag and the
  // normal height together.
  if (!Item->IsDetailsSiteFullyVisibleAssigned()) GetHeight();
  return Item->DetailsSiteFullyVisible();
}

int TuxGridDetailsSiteViewInfo::GetHeight() {
  TuxGridMasterTableViewInfoCacheItem* Item = CacheItem();
  if (!Item) return TuxCustomGridDetailsSiteViewInfo::GetHeight();
  if (!Item->IsDetailsSiteHeightAssigned()) {
    // The base calculation has to run before FullyVisible and NormalHeight are read, so that the
    // three cached values describe the same pass.
    const int H = TuxCustomGridDetailsSiteViewInfo::GetHeight();
    Item->SetDetailsSiteHeight(H);
    Item->SetDetailsSiteFullyVisible(FullyVisible);
    Item->SetDetailsSiteNormalHeight(NormalHeight);
  }
  return Item->DetailsSiteHeight();
}

int TuxGridDetailsSiteViewInfo::GetNormalHeight() {
  TuxGridMasterTableViewInfoCacheItem* Item = CacheItem();
  if (!Item) return TuxCustomGridDetailsSiteViewInfo::GetNormalHeight();
  if (!Item->IsDetailsSiteNormalHeightAssigned()) GetHeight();
  return Item->DetailsSiteNormalHeight();
}

int TuxGridDetailsSiteViewInfo::GetWidth() {
  TuxGridMasterTableViewInfoCacheItem* Item = CacheItem();
  if (!Item) return TuxCustomGridDetailsSiteViewInfo::GetWidth();
  // The width has its own assigned flag, so asking for it does not trigger a height calculation.
  if (!Item->IsDetailsSiteWidthAssigned()) Item->SetDetailsSiteWidth(TuxCustomGridDetailsSiteViewInfo::GetWidth());
  return Item->DetailsSiteWidth();
}

TuxCanvas* TuxGridDetailsSiteViewInfo::GetCanvas() { return FMasterDataRowViewInfo->GridViewInfo()->Canvas(); }

TuxLookAndFeelPainterClass TuxGridDetailsSiteViewInfo::GetLookAndFeelPainter() {
  return FMasterDataRowViewInfo->GridView()->LookAndFeelPainter();
}

TuxCustomGridRecord* TuxGridDetailsSiteViewInfo::GetMasterRecord() { return FMasterDataRowViewInfo->GridRecord(); }

int TuxGridDetailsSiteViewInfo::GetMaxHeight() {
  // The room was stored by the row's CalculateHeight, and the level may then adjust it. It goes
  // negative when the data part is taller than the rest of the page, hence the clamp to zero.
  int H = FMasterDataRowViewInfo->DetailsAvailableHeight();
  if (TuxGridLevel* L = Level()) L->CheckHeight(H);
  return std::max(0, H);
}

int TuxGridDetailsSiteViewInfo::GetMaxWidth() {
  TRect C;
  FMasterDataRowViewInfo->TableViewInfo()->GetClientBounds(C);
  // Details start to the right of the level indents and the button column, so both are taken off
  // the client width. A client of 600 with indents of 20 and a button column of 20 leaves 560.
  const int W = (C.right - C.left) - FMasterDataRowViewInfo->LevelIndentsWidth() -
                FMasterDataRowViewInfo->ExtraIndentWidth();
  return std::max(0, W);
}

TuxCustomGridView* TuxGridDetailsSiteViewInfo::GetDetailView() {
  TuxGridMasterDataRow* Row = FMasterDataRowViewInfo->GridMasterRow();
  // Unlike GetActiveGridView, this returns the detail whether or not the row is expanded, and it
  // does not change the recorded active view.
  return Row ? Row->ActiveDetailGridView() : nullptr;
}

TuxCustomGridView* TuxGridDetailsSiteViewInfo::GetActiveGridView() {
  // Always the row's current detail: switching tabs changes it.
  if (IsDestroying()) return TuxCustomGridDetailsSiteViewInfo::GetActiveGridView();
  TuxGridMasterDataRow* Row = FMasterDataRowViewInfo->GridMasterRow();
  // A collapsed row has no active view, and the recorded one is cleared with it.
  TuxCustomGridView* V = Row && Row->GetExpanded() ? Row->ActiveDetailGridView() : nullptr;
  SetActiveGridView(V);
  // A view that is being destroyed stays recorded but is hidden from the caller.
  return V && !V->IsDestroying() ? V : nullptr;
}

TuxGridLevel* TuxGridDetailsSiteViewInfo::GetActiveLevel() {
  TuxGridMasterDataRow* Row = FMasterDataRowViewInfo->GridMasterRow();
  return Row ? Row->ActiveDetailLevel() : nullptr;
}

bool TuxGridDetailsSiteViewInfo::IsVisible() {
  TuxCustomGridRecord* R = FMasterDataRowViewInfo->GridRecord();
  // An expanded row still shows nothing when its level has no visible child levels. The null tests
  // come first because the later terms dereference the record and the level.
  return R && R->Expanded() && Level() && Level()->VisibleCount() > 0 && TuxCustomGridDetailsSiteViewInfo::IsVisible();
}

void TuxGridDetailsSiteViewInfo::InitTabHitTest(TuxGridDetailsSiteTabHitTest* HitTest) {
  // Ties a tab to its master record, since each expanded row can have its own set of tabs.
  HitTest->Record = GetMasterRecord();
}

void TuxGridDetailsSiteViewInfo::ActiveLevelChanged(TuxGridLevel* ALevel, bool FocusView) {
  TuxGridMasterDataRow* Row = FMasterDataRowViewInfo->GridMasterRow();
  if (!Row || !ALevel) return;
  TuxCustomGridView* Master = FMasterDataRowViewInfo->GridView();
  // The master view and the record index are copied to locals now, because changing the active
  // detail may destroy this object and the row's layout.
  const int RecordIndex = Row->RecordIndex();
  // The layout may be rebuilt meanwhile: nothing of this object is used afterwards.
  Row->SetActiveDetailIndex(ALevel->Index());
  if (!FocusView) return;
  auto* Table = dynamic_cast<TuxCustomGridTableView*>(Master);
  if (!Table) return;
  // The row is looked up again by record index instead of reusing Row, which may no longer be
  // valid. A missing record or one that is not a data row makes the cast null, and the focus then
  // stays where it is.
  if (auto* Current = dynamic_cast<TuxGridDataRow*>(Table->TableViewData()->GetRecordByRecordIndex(RecordIndex)))
    if (TuxCustomGridView* Detail = Current->ActiveDetailGridView()) Detail->SetFocused(true);
}

bool TuxGridDetailsSiteViewInfo::ShowsAccelerators() {
  // The focused record of the master, also while the focus is in its detail.
  TuxCustomGridRecord* R = FMasterDataRowViewInfo->GridRecord();
  return R && R->Focused();
}

TuxControl* TuxGridDetailsSiteViewInfo::GetControl() { return FMasterDataRowViewInfo->GridView()->Site(); }

TuxLookAndFeel* TuxGridDetailsSiteViewInfo::GetLookAndFeel() {
  TuxGridControl* C = FMasterDataRowViewInfo->GridView()->GridControl();
  return C ? C->LookAndFeel() : nullptr;
}

// ===========================================================================
// the master row

TuxGridMasterDataRowViewInfo::TuxGridMasterDataRowViewInfo(TuxCustomGridRecordsViewInfo* ARecordsViewInfo,
                                                           TuxCustomGridRecord* ARecord)
    : TuxGridDataRowViewInfo(ARecordsViewInfo, ARecord) {
  // The three parts are created for collapsed rows too. Later code can use them without null tests
  // and asks DetailsSiteVisible whether to show them.
  FDetailsAreaViewInfo = static_cast<TuxGridDetailsAreaViewInfo*>(GetDetailsAreaViewInfoClass()->Create(this));
  FDetailsSiteViewInfo = NewObject<TuxGridDetailsSiteViewInfo>(this);
  FExpandButtonCellViewInfo =
      static_cast<TuxGridExpandButtonCellViewInfo*>(GetExpandButtonCellViewInfoClass()->Create(this));
}

TuxGridMasterDataRowViewInfo::~TuxGridMasterDataRowViewInfo() {
  FreeAndNil(FExpandButtonCellViewInfo);
  if (FDetailsSiteViewInfo) {
    TuxGridDetailsSiteViewInfo* Site = FDetailsSiteViewInfo;
    // The field is cleared before the object is freed, so a call to DetailsSiteVisible during the
    // teardown sees null and returns false instead of reaching a half-destroyed site.
    FDetailsSiteViewInfo = nullptr;
    Site->Free();
  }
  FreeAndNil(FDetailsAreaViewInfo);
}

TuxGridMasterDataRow* TuxGridMasterDataRowViewInfo::GridMasterRow() const {
  // Null when the record is missing or is not a master row, which is why the site tests the result
  // before use.
  return dynamic_cast<TuxGridMasterDataRow*>(GridRecord());
}

TuxGridMasterTableViewInfoCacheItem* TuxGridMasterDataRowViewInfo::MasterCacheItem() {
  return dynamic_cast<TuxGridMasterTableViewInfoCacheItem*>(CacheItem());
}

int TuxGridMasterDataRowViewInfo::ExtraIndentWidth() { return TableViewInfo()->LevelIndent(); }

bool TuxGridMasterDataRowViewInfo::DetailsSiteVisible() {
  return FDetailsSiteViewInfo && FDetailsSiteViewInfo->IsVisible();
}

int TuxGridMasterDataRowViewInfo::DetailsSiteHeight() {
  return DetailsSiteVisible() ? FDetailsSiteViewInfo->GetHeight() : 0;
}

// Site height plus the bottom line: a site of 200 gives 200 + uxGridLineWidth with horizontal
// lines and 200 without. A collapsed row gives 0.
int TuxGridMasterDataRowViewInfo::DetailsAreaHeight() {
  if (!DetailsSiteVisible()) return 0;
  return DetailsSiteHeight() + (HasHorzLines(TableView()) ? uxGridLineWidth : 0);
}

int TuxGridMasterDataRowViewInfo::DataPartHeight() {
  // Works backwards from the total, so it needs the finished row height. A total of 241 with a
  // details area of 201 and no footers, separator or bottom line leaves a data part of 40.
  return GetHeight() - FootersHeight() - SeparatorWidth() - BottomLineHeight() - DetailsAreaHeight();
}

TRect TuxGridMasterDataRowViewInfo::ExpandButtonAreaBounds() {
  const int Left = Bounds.left + LevelIndentsWidth();
  // Ends with the data part and not with the details, so the button keeps its place beside the
  // cells when the row is opened.
  return TRect{Left, Bounds.top, Left + ExtraIndentWidth(), Bounds.top + DataPartHeight()};
}

TClass TuxGridMasterDataRowViewInfo::GetDetailsAreaViewInfoClass() {
  return TuxGridDetailsAreaViewInfo::StaticClass();
}

TClass TuxGridMasterDataRowViewInfo::GetDetailsSiteViewInfoClass() {
  return TuxGridDetailsSiteViewInfo::StaticClass();
}

TClass TuxGridMasterDataRowViewInfo::GetExpandButtonCellViewInfoClass() {
  return TuxGridExpandButtonCellViewInfo::StaticClass();
}

// Reports a height for counting the rows on a page, which can differ from the height drawn.
// Details that do not fit make the row start the next page; otherwise any hidden part of the
// details is added to the height.
int TuxGridMasterDataRowViewInfo::GetVisibleRowHeight() {
  const int H = GetHeight();
  if (!DetailsSiteVisible()) return H;
  TuxGridDetailsSiteViewInfo* Site = FDetailsSiteViewInfo;
  // The first row has no rows above it to move away from, so pushing it to another page would gain
  // nothing.
  const bool FirstVisible = Index() == 0;
  const bool Measuring = GridViewInfo()->IsMeasuring();
  int Limit = Site->GetHeight();
  TuxGridLevel* L = Site->Level();
  // Details already cut by the level's own limit would not grow on another page. A limit of 0 is
  // treated as no limit; with a limit of 200, a site height of 200 or more counts as cut.
  const bool CutToMax = L && L->MaxDetailHeight() != 0 && Site->GetHeight() >= L->MaxDetailHeight();
  (void)Limit;
  if (!Site->GetFullyVisible() && !FirstVisible && !Measuring && !CutToMax) return uxGridHugeRowHeight;
  // When the site shows 150 of a normal height of 400, 250 is added. The clamp keeps a normal
  // height below the shown one from shrinking the row.
  return H + std::max(0, Site->GetNormalHeight() - Site->GetHeight());
}

int TuxGridMasterDataRowViewInfo::CalculateDataPartHeight() { return std::max(0, DataPartHeight()); }

void TuxGridMasterDataRowViewInfo::CalculateCellsAreaBounds(TRect& R) {
  TuxGridDataRowViewInfo::CalculateCellsAreaBounds(R);
  // Cells begin after the button column. The preview is shifted by the same width so that it stays
  // aligned with them.
  R.left += ExtraIndentWidth();
}

void TuxGridMasterDataRowViewInfo::CalculatePreviewBounds(TRect& R) {
  TuxGridDataRowViewInfo::CalculatePreviewBounds(R);
  R.left += ExtraIndentWidth();
}

int TuxGridMasterDataRowViewInfo::CalculateHeight() {
  int H = TuxGridDataRowViewInfo::CalculateHeight();
  if (DetailsSiteVisible()) {
    // Computed from the local H because DataPartHeight starts from GetHeight, the very value being
    // built here. With 300 left on the page, a data part of 20 and a line of 1, the details are
    // offered 279.
    const int DataPart = H - FootersHeight() - SeparatorWidth() - BottomLineHeight();
    // The area's bottom grid line takes its pixel from the room too.
    FDetailsAvailableHeight =
        RowsViewInfo()->RestHeight() - DataPart - (HasHorzLines(TableView()) ? uxGridLineWidth : 0);
    // Must follow the assignment above: measuring the details leads to the site, whose
    // GetMaxHeight reads the stored room.
    H += DetailsAreaHeight();
  }
  return H;
}

void TuxGridMasterDataRowViewInfo::Calculate(int ALeft, int ATop) {
  TuxGridDataRowViewInfo::Calculate(ALeft, ATop);
  const int Left = Bounds.left + LevelIndentsWidth();
  const int DataBottom = Bounds.top + DataPartHeight();
  const bool Details = DetailsSiteVisible();
  // The button cell reaches down over the details as well, which gives its right border a length
  // to run along. A data part of 20 and a details area of 201 make a cell 221 high.
  FExpandButtonCellViewInfo->Calculate(Left, Bounds.top, ExtraIndentWidth(),
                                       DataBottom - Bounds.top + (Details ? DetailsAreaHeight() : 0));
  if (Details) {
    const int AreaLeft = Left + ExtraIndentWidth();
    FDetailsAreaViewInfo->Calculate(AreaLeft, DataBottom, FDetailsSiteViewInfo->GetWidth(), DetailsAreaHeight());
    // Site and area share the same top left corner; the area only adds the grid line below the
    // site.
    FDetailsSiteViewInfo->Calculate(AreaLeft, DataBottom);
  } else {
    // Clears what an earlier expanded layout left behind. Hit testing, moving and painting test
    // Calculated before they use the area's bounds.
    FDetailsAreaViewInfo->Bounds = TRect{};
    FDetailsAreaViewInfo->Calculated = false;
  }
}

void TuxGridMasterDataRowViewInfo::CalculateExpandButtonBounds(TRect& R) {
  R = CalculateExpandButtonBoundsIn(ExpandButtonAreaBounds());
}

void TuxGridMasterDataRowViewInfo::GetExpandButtonAreaBounds(TRect& R) { R = ExpandButtonAreaBounds(); }

bool TuxGridMasterDataRowViewInfo::HasExpandButton() { return true; }

TuxCustomGridHitTest* TuxGridMasterDataRowViewInfo::GetHitTest(const TPoint& P) {
  // The details are asked before the base class, so a point inside them is not taken for a hit on
  // the row.
  if (FDetailsAreaViewInfo->Calculated && FDetailsAreaViewInfo->IsVisible() &&
      PtInRect(&FDetailsAreaViewInfo->Bounds, P))
    return FDetailsAreaViewInfo->GetHitTest(P);
  return TuxGridDataRowViewInfo::GetHitTest(P);
}

void TuxGridMasterDataRowViewInfo::GetPaintBounds(TRect& R) {
  TuxGridDataRowViewInfo::GetPaintBounds(R);
  // The details may reach past the data width.
  if (DetailsSiteVisible()) {
    const TRect S = FDetailsSiteViewInfo->Bounds;
    UnionRect(&R, &R, &S);
    if (FDetailsAreaViewInfo->Calculated) UnionRect(&R, &R, &FDetailsAreaViewInfo->Bounds);
  }
}

bool TuxGridMasterDataRowViewInfo::IsVisibleForPainting() { return TuxGridDataRowViewInfo::IsVisibleForPainting(); }

void TuxGridMasterDataRowViewInfo::Offset(int DX, int DY) {
  TuxGridDataRowViewInfo::Offset(DX, DY);
  FExpandButtonCellViewInfo->Offset(DX, DY);
  if (FDetailsAreaViewInfo->Calculated) {
    // The area has to move first, since the site is then placed at the area's new corner and not
    // shifted by the same distance.
    FDetailsAreaViewInfo->Offset(DX, DY);
    // The detail view follows its row.
    FDetailsSiteViewInfo->Calculate(FDetailsAreaViewInfo->Bounds.left, FDetailsAreaViewInfo->Bounds.top);
  }
}

void TuxGridMasterDataRowViewInfo::ResetParams() {
  TuxGridDataRowViewInfo::ResetParams();
  FExpandButtonCellViewInfo->ResetParams();
  FDetailsAreaViewInfo->ResetParams();
}

void TuxGridMasterDataRowViewInfo::VisibilityChanged(bool Visible) {
  TuxGridDataRowViewInfo::VisibilityChanged(Visible);
  // Only hiding is passed on, so a detail view does not stay on screen after its row has left it.
  if (!Visible) FDetailsSiteViewInfo->UpdateActiveViewVisibility(false);
}

bool TuxGridMasterDataRowViewInfo::ProcessDialogChar(Word Key) {
  // A collapsed row leaves the key unhandled.
  return DetailsSiteVisible() && FDetailsSiteViewInfo->ProcessDialogChar(Key);
}

TClass TuxGridMasterDataRowViewInfo::GetPainterClass() { return TuxGridMasterDataRowPainter::StaticClass(); }

// ===========================================================================
// painters

void TuxGridExpandButtonCellPainter::DrawBorder(TuxBorder Side) {
  uxGridDrawCellBorder(Canvas, ViewInfo, Side);
  if (Side != bRight) return;
  // Beside the data part no border is drawn: the strip takes the background.
  const TRect R = ExpandButtonCellViewInfo()->GetRightBorderRestBounds();
  // With a background bitmap the strip is left alone, as a plain fill would cover the bitmap.
  if (!IsRectEmpty(&R) && !ViewInfo->HasBackgroundBitmap()) Canvas->FillRect(R, ViewInfo->Params.Color);
}

void TuxGridMasterDataRowPainter::DrawDetails() {
  TuxGridMasterDataRowViewInfo* Row = MasterRowViewInfo();
  if (!Row->DetailsSiteVisible()) return;
  Row->DetailsSiteViewInfo()->Paint(Canvas);
  if (Row->DetailsAreaViewInfo()->Calculated) {
    Row->DetailsAreaViewInfo()->Paint(Canvas);
    DrawBesideDetails();
  }
}

// The details are as wide as the client; a row whose columns reach past the
// client's edge, scrolled sideways, has a strip beside its details area that
// the view's background leaves to the row. It is painted as the area goes on:
// its background and its bottom line.
void TuxGridMasterDataRowPainter::DrawBesideDetails() {
  TuxGridMasterDataRowViewInfo* Row = MasterRowViewInfo();
  TuxGridDetailsAreaViewInfo* Area = Row->DetailsAreaViewInfo();
  // Runs from the area's right edge to the row's. An area ending at 560 in a row ending at 800
  // leaves a strip 240 wide; a row that is no wider than its details leaves none.
  const TRect R{Area->Bounds.right, Area->Bounds.top, Row->Bounds.right, Area->Bounds.bottom};
  if (R.right <= R.left || R.bottom <= R.top) return;
  TuxCustomGridCellPainter(Canvas, Area).DrawBackground(R);
  // The line lies inside the strip's height and uses the area's own border width and color, so it
  // continues the area's line without a step.
  if (Area->Borders & uxbBottom)
    Canvas->FillRect(TRect{R.left, R.bottom - Area->GetBorderWidth(bBottom), R.right, R.bottom},
                     Area->GetBorderColor(bBottom));
}

void TuxGridMasterDataRowPainter::DrawExpandButtonCell() {
  TuxGridMasterDataRowViewInfo* Row = MasterRowViewInfo();
  TuxRegion* Saved = Canvas->GetClipRegion();
  try {
    // The button cell is kept off the cells already drawn. The saved clip region is put back on
    // the exception path too, or later painting would stay cut off in that area.
    Canvas->ExcludeClipRect(Row->CellsAreaBounds());
    Row->ExpandButtonCellViewInfo()->Paint(Canvas);
  } catch (...) {
    Canvas->SetClipRegion(Saved, rcoCopy);
    throw;
  }
  Canvas->SetClipRegion(Saved, rcoCopy);
}

void TuxGridMasterDataRowPainter::DrawCells() {
  TuxGridDataRowPainter::DrawCells();
  // Drawn after the cells, with their area clipped out.
  DrawExpandButtonCell();
}

void TuxGridMasterDataRowPainter::Paint() {
  DrawDetails();
  TuxGridDataRowPainter::Paint();
  // The view's background stays off the details below the cells, and only
  // off them: beside the cells, where the details reach past the data width,
  // the row's line goes on in the background as any row's does (the bounding
  // box of cells and details would leave that strip painted by nothing).
  TuxGridMasterDataRowViewInfo* Row = MasterRowViewInfo();
  if (Row->DetailsSiteVisible())
    if (TuxCustomGridPainter* P = Row->TableView()->Painter()) {
      // The site and the area are excluded separately, because the area may not be calculated, and
      // when it is, it also covers the grid line below the site.
      P->ExcludeFromBackground(Row->DetailsSiteViewInfo()->Bounds);
      if (Row->DetailsAreaViewInfo()->Calculated) P->ExcludeFromBackground(Row->DetailsAreaViewInfo()->Bounds);
    }
}
