/*
 * Lays out and paints a table view: it sizes the parts around the records, places the rows, and
 * moves pixels when the grid scrolls. A layout first settles column widths and part heights, then
 * the indicator, then the records; the rows object fixes its shared row heights before it stacks
 * rows from the top. Rows carve their own bounds into data, footers, separator and bottom line,
 * and the painters ask them for those rectangles instead of working them out again. Painting and
 * scrolling read the bounds the last layout left, so they depend on it having run. Horizontal
 * scrolling is applied through LeftPos while the indicator stays put.
 */
#include "grid/uxgridtablelayout.h"

#include <algorithm>

#include "grid/uxgridcolumns.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridheader.h"
#include "grid/uxgridindicator.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtableview.h"
#include "platform/gdi/gdi.h"
#include "platform/win/winuser.h"
#include "grid/uxgriddatarows.h"
#include "grid/uxgridfooter.h"

namespace {

// The cast is unchecked, so the view handed in must be a table view.
TuxGridTableOptionsView* LayoutOptions(TuxCustomGridView* View) {
  return static_cast<TuxGridTableView*>(View)->OptionsView();
}

bool LayoutHasHorzGridLines(TuxGridLines Lines) { return Lines == glBoth || Lines == glHorizontal; }

}  // namespace

// ---- cache items ----

void TuxGridTableViewInfoCacheItem::UnassignValues(bool KeepMaster) {
  TuxCustomGridTableViewInfoCacheItem::UnassignValues(KeepMaster);
  // The preview height belongs to this level of the class, so the inherited call does not clear
  // it; it is worked out again once the flag is off.
  FIsPreviewHeightAssigned = false;
}

// Clears this row's cached sizes and then those of the detail view open under it. FUnassigning
// stops the walk from entering the same item twice, should clearing the detail lead back to this
// row.
void TuxGridMasterTableViewInfoCacheItem::UnassignValues(bool KeepMaster) {
  if (FUnassigning) return;
  FUnassigning = true;
  try {
    TuxGridTableViewInfoCacheItem::UnassignValues(KeepMaster);
    FIsDetailsSiteFullyVisibleAssigned = false;
    FIsDetailsSiteHeightAssigned = false;
    FIsDetailsSiteNormalHeightAssigned = false;
    FIsDetailsSiteWidthAssigned = false;
    // A detail is followed only from an expanded row that already has one. The record may also be
    // of another class, in which case the cast gives null and nothing is passed on.
    if (auto* Row = dynamic_cast<TuxGridMasterDataRow*>(GridRecord()))
      if (Row->Expanded() && Row->ActiveDetailGridViewExists())
        if (TuxCustomGridView* Detail = Row->ActiveDetailGridView())
          if (Detail->ViewInfoCache()) Detail->ViewInfoCache()->UnassignValues(KeepMaster);
  } catch (...) {
    // The flag has to drop on the failing path too, or later calls would return at once and leave
    // stale sizes in place.
    FUnassigning = false;
    throw;
  }
  FUnassigning = false;
}

// ---- rows ----

TuxGridRowsViewInfo::TuxGridRowsViewInfo(TuxCustomGridTableViewInfo* AGridViewInfo)
    : TuxCustomGridRecordsViewInfo(AGridViewInfo) {}

// The new-item row is held outside the list of records, so it is freed here.
TuxGridRowsViewInfo::~TuxGridRowsViewInfo() { DestroyNewItemRowViewInfo(); }

void TuxGridRowsViewInfo::AfterConstruction() {
  TuxCustomGridRecordsViewInfo::AfterConstruction();
  // BeforeCalculate makes the same check on each layout, so an option switched on later still gets
  // its row.
  if (LayoutOptions(GridView())->NewItemRow()) CreateNewItemRowViewInfo();
}

TuxGridTableViewInfo* TuxGridRowsViewInfo::TableViewInfo() const {
  return static_cast<TuxGridTableViewInfo*>(GridViewInfo());
}

TuxGridTableView* TuxGridRowsViewInfo::TableView() const { return static_cast<TuxGridTableView*>(GridView()); }

TuxCustomGridRowViewInfo* TuxGridRowsViewInfo::Rows(int Index) {
  return static_cast<TuxCustomGridRowViewInfo*>(Items(Index));
}

int TuxGridRowsViewInfo::DataWidth() { return TableViewInfo()->DataWidth(); }

// The records start under the new-item row when there is one: with content from 40 and a new-item
// row 20 high, the first record begins at 60.
int TuxGridRowsViewInfo::RecordsTop() {
  int Top = ContentBounds.top;
  if (FNewItemRowViewInfo) Top += FNewItemRowViewInfo->GetHeight();
  return Top;
}

// Finds the automatic data row height as the tallest default cell among the header's columns.
// Columns needing 17, 21 and 19 pixels give 21, plus a grid line when horizontal lines are on. The
// DataRowHeight option is not looked at here; BeforeCalculate lets it take precedence.
int TuxGridRowsViewInfo::CalculateDataRowHeight() {
  TuxGridTableView* View = TableView();
  TuxCanvas* C = Canvas();
  int Result = 0;
  TuxGridHeaderViewInfo* Header = TableViewInfo()->HeaderViewInfo();
  if (Header && Header->Count() > 0) {
    for (int I = 0; I < Header->Count(); ++I) {
      TuxGridColumn* Column = Header->GetColumn(I);
      TuxPaintParams Params;
      View->Styles()->GetContentParams(nullptr, Column, Params);
      Result = std::max(Result, Column->CalculateDefaultCellHeight(C, Params.Font));
    }
  } else {
    TuxPaintParams Params;
    View->Styles()->GetContentParams(nullptr, nullptr, Params);
    // With no columns to ask, the height falls back on the general content font with 4 pixels
    // added.
    Result = TableViewInfo()->TextHeightOf(Params.Font) + 4;
  }
  if (LayoutHasHorzGridLines(LayoutOptions(View)->GridLines())) Result += uxGridLineWidth;
  return Result;
}

namespace {
// The group row height from the group font, undoubled, without grid line pixels.
int BaseGroupRowHeight(TuxGridRowsViewInfo* Rows) {
  TuxPaintParams Params;
  Rows->TableView()->Styles()->GetGroupParams(nullptr, 0, Params);
  // The row must hold both the text and the expand button, so the taller one counts: text of 13
  // and a button of 9 give 13 + 4 = 17.
  int H = std::max(Rows->TableViewInfo()->TextHeightOf(Params.Font), Rows->GridViewInfo()->ExpandButtonSize());
  return H + 4;
}
}  // namespace

// An explicit GroupRowHeight is used as it is. Otherwise the Office 11 style doubles the base
// height and adds its separator, without a grid line: a base of 17 becomes 34 plus the separator.
// Other styles add a grid line when horizontal lines are on.
int TuxGridRowsViewInfo::CalculateGroupRowHeight() {
  TuxGridTableOptionsView* O = LayoutOptions(GridView());
  if (O->GroupRowHeight() != 0) return O->GroupRowHeight();
  int H = BaseGroupRowHeight(this);
  if (O->GroupRowStyle() == grsOffice11) return H * 2 + uxGridOffice11GroupRowSeparatorWidth;
  if (LayoutHasHorzGridLines(O->GridLines())) H += uxGridLineWidth;
  return H;
}

// The lower limit leaves out the GroupRowHeight option and the Office 11 doubling, so it can be
// smaller than what CalculateGroupRowHeight returns for the same settings.
int TuxGridRowsViewInfo::GetMinGroupRowHeight() {
  TuxGridTableOptionsView* O = LayoutOptions(GridView());
  int H = BaseGroupRowHeight(this);
  if (O->GroupRowStyle() == grsOffice11) return H + uxGridOffice11GroupRowSeparatorWidth;
  if (LayoutHasHorzGridLines(O->GridLines())) H += uxGridLineWidth;
  return H;
}

// The distance from one data row to the next, separator included; GetFittingRecordCount divides by
// it.
int TuxGridRowsViewInfo::GetRowPagingHeight() {
  return GetDataRowHeight() + LayoutOptions(GridView())->RowSeparatorWidth();
}

// Turns a scroll by records into pixels by adding up the heights of the first rows laid out. The
// sign is reversed, since moving forward shifts the content up: with heights 20 and 35, a Count of
// 2 gives -55 and -2 gives 55. A Count beyond the rows held is cut to that number.
int TuxGridRowsViewInfo::GetPixelScrollSize(int Count) {
  int Sum = 0;
  const int N = std::min(std::abs(Count), this->Count());
  for (int I = 0; I < N; ++I) Sum += Rows(I)->GetHeight();
  return Count > 0 ? -Sum : Sum;
}

// An option value of 0 stands for an automatic height.
bool TuxGridRowsViewInfo::IsDataRowHeightAssigned() { return LayoutOptions(GridView())->DataRowHeight() != 0; }

TClass TuxGridRowsViewInfo::GetNewItemRowViewInfoClass() {
  // The record picks the class of its row; without a new-item record there is no class, and
  // CreateNewItemRowViewInfo then makes nothing.
  TuxCustomGridRecord* R = TableView()->TableViewData()->NewItemRecord();
  return R ? R->GetViewInfoClass() : nullptr;
}

void TuxGridRowsViewInfo::CreateNewItemRowViewInfo() {
  // An existing row is kept, so a caller that wants a fresh one has to destroy the old one first,
  // as BeforeCalculate does.
  if (FNewItemRowViewInfo) return;
  TuxCustomGridRecord* R = TableView()->TableViewData()->NewItemRecord();
  TClass C = GetNewItemRowViewInfoClass();
  if (!R || !C) return;
  TuxGridRecordViewInfoCreateArgs Args(this, R);
  FNewItemRowViewInfo = dynamic_cast<TuxCustomGridRowViewInfo*>(C->Create(&Args));
}

void TuxGridRowsViewInfo::DestroyNewItemRowViewInfo() { FreeAndNil(FNewItemRowViewInfo); }

// Settles what CalculateRows relies on: whether there is a new-item row and how high data and
// group rows are. It has to run before rows are measured, as their heights may rest on these
// values.
void TuxGridRowsViewInfo::BeforeCalculate() {
  // A measuring pass leaves this notice out, just as CalculateRows leaves out AfterRowsCalculated.
  if (!GridViewInfo()->IsMeasuring())
    for (int I = 0; I < Count(); ++I)
      if (TuxCustomGridRowViewInfo* Row = Rows(I)) Row->BeforeRowsRecalculation();
  TuxCustomGridRecordsViewInfo::BeforeCalculate();
  TuxGridTableOptionsView* O = LayoutOptions(GridView());
  // The new-item row follows the option and the view data's new-item record.
  TuxCustomGridRecord* NewItem = TableView()->TableViewData()->NewItemRecord();
  // A row is dropped when the option is off, and also when the view data now has another new-item
  // record, because the row would still point at the old one.
  if (FNewItemRowViewInfo && (!O->NewItemRow() || FNewItemRowViewInfo->GridRecord() != NewItem))
    DestroyNewItemRowViewInfo();
  if (!FNewItemRowViewInfo && O->NewItemRow()) CreateNewItemRowViewInfo();
  // The new-item row takes the data row height and separator width of this calculation.
  if (auto* NewItemRow = dynamic_cast<TuxGridNewItemRowViewInfo*>(FNewItemRowViewInfo)) NewItemRow->ResetHeight();
  // Both heights are stored for the whole layout, so the columns are not measured again for every
  // row.
  FDataRowHeight = O->DataRowHeight() != 0 ? O->DataRowHeight() : CalculateDataRowHeight();
  FGroupRowHeight = CalculateGroupRowHeight();
}

// Works in two passes. The first asks rows for their heights and notes their tops until the area
// is full; the second calculates each row at its noted top. In an area from 0 to 100 with rows of
// 30, the tops are 0, 30, 60 and 90, and the fourth row, ending at 120, is the last one taken.
void TuxGridRowsViewInfo::CalculateRows() {
  const bool Measuring = GridViewInfo()->IsMeasuring();
  const TRect CB = ContentBounds;
  int Top = CB.top;
  if (FNewItemRowViewInfo) {
    // The new-item row is calculated before any record because its bottom edge is where the first
    // record begins.
    FNewItemRowViewInfo->Calculate(CB.left, Top);
    Top = FNewItemRowViewInfo->Bounds.bottom;
  }
  FRowsCreatedCount = 0;
  FRestHeight = CB.bottom - Top;
  const int Max = MaxCount();
  std::vector<int> Tops;
  for (int I = 0; I < Max; ++I) {
    TuxCustomGridRowViewInfo* Row = Rows(I);
    if (!Row) break;
    ++FRowsCreatedCount;
    // The room left is set before the row is asked for its height, so that the height can depend
    // on it. With rows of 30 in an area of 100 it runs through 100, 70, 40 and 10.
    FRestHeight = CB.bottom - Top;
    Tops.push_back(Top);
    Top += Row->GetHeight();
    // A row that ends exactly on the bottom edge closes the pass, since no pixel is left for
    // another.
    if (Top >= CB.bottom) break;
  }
  for (int I = 0; I < FRowsCreatedCount; ++I) Rows(I)->Calculate(CB.left, Tops[static_cast<std::size_t>(I)]);
  // The count is taken before the rows get AfterRowsCalculated, so they can already rely on
  // VisibleCount there.
  CalculateVisibleCount();
  if (!Measuring)
    for (int I = 0; I < FRowsCreatedCount; ++I) Rows(I)->AfterRowsCalculated();
}

// Counts the rows that fit completely, replacing the count from the inherited call. With 100
// pixels and rows of 30, three fit and the fourth, ending at 120, does not count although it is
// partly in view.
void TuxGridRowsViewInfo::CalculateVisibleCount() {
  TuxCustomGridRecordsViewInfo::CalculateVisibleCount();
  const int Bottom = ContentBounds.bottom;
  int Top = RecordsTop();
  int Visible = 0;
  for (int I = 0; I < Count(); ++I) {
    TuxCustomGridRowViewInfo* Row = Rows(I);
    if (!Row) break;
    Top += Row->GetVisibleRowHeight();
    if (Top > Bottom) break;
    ++Visible;
    // A row ending exactly on the bottom edge still counts, but nothing after it can.
    if (Top == Bottom) break;
  }
  // A first row taller than the area counts as visible, so VisibleCount is 0 only when there are
  // no rows.
  if (Visible == 0 && Count() > 0) Visible = 1;
  VisibleCount = Visible;
}

// Makes the content as wide as the columns and shifts it left by the scroll position, so it can
// reach past the visible area on both sides. From a left edge of 12, scrolled by 50 with 400
// pixels of data, it runs from -38 to 362.
void TuxGridRowsViewInfo::GetContentBounds(TRect& R) {
  TuxCustomGridRecordsViewInfo::GetContentBounds(R);
  TuxGridHeaderViewInfo* Header = TableViewInfo()->HeaderViewInfo();
  if (Header && Header->IsScrollable()) R.left -= TableViewInfo()->LeftPos();
  R.right = R.left + DataWidth();
}

// With a fixed DataRowHeight, records differ in height only if an OnGetCellHeight handler is there
// to say so; with an automatic height the inherited rule decides.
bool TuxGridRowsViewInfo::GetAutoDataRecordHeight() {
  if (LayoutOptions(GridView())->DataRowHeight() != 0) return TableView()->OnGetCellHeight.Assigned();
  return TuxCustomGridRecordsViewInfo::GetAutoDataRecordHeight();
}

int TuxGridRowsViewInfo::GetItemLeftBound(int) { return ContentBounds.left; }

int TuxGridRowsViewInfo::GetItemsOffset(int Count) { return GetPixelScrollSize(Count); }

// Adds up the heights of the rows before Index, starting under the new-item row. An Index past the
// last row gives the bottom edge of that row.
int TuxGridRowsViewInfo::GetItemTopBound(int Index) {
  int Top = RecordsTop();
  for (int I = 0; I < Index && I < Count(); ++I) Top += Rows(I)->GetHeight();
  return Top;
}

void TuxGridRowsViewInfo::OffsetItem(int Index, int Offset) {
  if (TuxCustomGridRowViewInfo* Row = Rows(Index)) Row->Offset(0, Offset);
}

void TuxGridRowsViewInfo::Offset(int DX, int DY) {
  TuxCustomGridRecordsViewInfo::Offset(DX, DY);
  // Sideways only the content moves; the area stays where the layout put it.
  Bounds.left -= DX;
  // Left and right are set back together so the width is kept. DrawRecords clips to Bounds, and a
  // shifted area would let rows paint over the indicator.
  Bounds.right -= DX;
  // The new-item row is not one of the items, so the loop over the records would miss it.
  if (FNewItemRowViewInfo) FNewItemRowViewInfo->Offset(DX, DY);
  for (int I = 0; I < Count(); ++I)
    if (TuxCustomGridRowViewInfo* Row = Rows(I)) Row->Offset(DX, DY);
}

TuxCustomGridHitTest* TuxGridRowsViewInfo::GetHitTest(const TPoint& P) {
  // The new-item row is asked first because the inherited test knows the records but not this
  // separate row.
  if (FNewItemRowViewInfo)
    if (TuxCustomGridHitTest* H = FNewItemRowViewInfo->GetHitTest(P)) return H;
  return TuxCustomGridRecordsViewInfo::GetHitTest(P);
}

TClass TuxGridRowsViewInfo::GetPainterClass() { return TuxGridRowsPainter::StaticClass(); }

// The order matters: the shared row heights and the new-item row come first, then the bounds, and
// then the rows, which are stacked inside ContentBounds.
void TuxGridRowsViewInfo::MainCalculate() {
  BeforeCalculate();
  CalculateBounds();
  CalculateRows();
  AfterCalculate();
}

// ---- the table view's layout ----

TuxGridTableViewInfo::TuxGridTableViewInfo(TuxCustomGridView* AGridView) : TuxCustomGridTableViewInfo(AGridView) {}

TuxGridTableViewInfo::~TuxGridTableViewInfo() = default;

TuxGridTableView* TuxGridTableViewInfo::TableView() const { return static_cast<TuxGridTableView*>(GridView()); }

TuxGridTableController* TuxGridTableViewInfo::TableController() const {
  return static_cast<TuxGridTableController*>(Controller());
}

// The cast holds because GetRecordsViewInfoClass names TuxGridRowsViewInfo; an override has to
// return a class derived from it.
TuxGridRowsViewInfo* TuxGridTableViewInfo::RowsViewInfo() const {
  return static_cast<TuxGridRowsViewInfo*>(RecordsViewInfo());
}

// One indent holds an expand button with the offset on both sides, the same offset
// CalculateExpandButtonBoundsIn puts to its left.
int TuxGridTableViewInfo::LevelIndent() { return ExpandButtonSize() + 2 * uxGridExpandButtonOffset; }

// Three grouped items take three indents, or two in the Office 11 style; a master view adds one
// more.
int TuxGridTableViewInfo::LevelCount() {
  int N = TableView()->GroupedItemCount();
  if (N > 0 && LayoutOptions(GridView())->GroupRowStyle() == grsOffice11) --N;
  if (GridView()->IsMaster()) ++N;
  return N;
}

// In the Office 11 style the level below the last group shares the indent of the level above it.
// With two grouped items, levels 0, 1 and 2 get 0, 1 and 1 indents, while other styles give 0, 1
// and 2.
int TuxGridTableViewInfo::GetLevelIndentCount(int Level) {
  const int Groups = TableView()->GroupedItemCount();
  if (LayoutOptions(GridView())->GroupRowStyle() == grsOffice11 && Groups > 0 && Level == Groups) return Level - 1;
  return Level;
}

TColor TuxGridTableViewInfo::GridLineColor() { return LayoutOptions(GridView())->GetGridLineColor(); }

// With horizontal lines alone, the rightmost cell still gets a right border, which closes the edge
// of the table.
TuxBorders TuxGridTableViewInfo::GetCellBorders(bool IsRight) {
  switch (LayoutOptions(GridView())->GridLines()) {
    case glBoth: return uxbRight | uxbBottom;
    case glVertical: return uxbRight;
    case glHorizontal: return IsRight ? (uxbRight | uxbBottom) : uxbBottom;
    default: return 0;
  }
}

int TuxGridTableViewInfo::GroupRowSeparatorWidth() {
  return LayoutOptions(GridView())->GroupRowStyle() == grsOffice11 ? uxGridOffice11GroupRowSeparatorWidth : 0;
}

// The width is worked out on first use and kept; a negative FDataWidth means it is not known. It
// is the sum the header reports, except that auto-width columns without any width take the whole
// client width.
int TuxGridTableViewInfo::DataWidth() {
  if (FDataWidth < 0) {
    const int HeaderWidth = FHeaderViewInfo ? FHeaderViewInfo->HeadersWidth() : 0;
    if (LayoutOptions(GridView())->ColumnAutoWidth() && HeaderWidth == 0) {
      TRect R;
      GetClientBounds(R);
      FDataWidth = R.right - R.left;
    } else
      FDataWidth = HeaderWidth;
  }
  return FDataWidth;
}

int TuxGridTableViewInfo::LeftPos() {
  TuxGridTableController* C = TableController();
  return C ? C->LeftPos() : 0;
}

// With auto-width columns the view takes whatever width it is given; otherwise it needs the
// indicator plus the columns.
int TuxGridTableViewInfo::GetDetailWidth() {
  if (LayoutOptions(GridView())->ColumnAutoWidth()) return CalculationWidth();
  const int Indicator = FIndicatorViewInfo ? FIndicatorViewInfo->CalculateWidth() : 0;
  return Indicator + DataWidth();
}

// Cuts the scrolled content to what shows between the client edges: content from -38 to 362 in a
// client area from 12 to 300 gives 12 to 300. Full widens the result to take in the header above
// and the footer below.
void TuxGridTableViewInfo::GetDataAreaBounds(TRect& R, bool Full) {
  R = RecordsViewInfo() ? RecordsViewInfo()->ContentBounds : TRect{};
  TRect C;
  GetClientBounds(C);
  R.left = std::max(R.left, C.left);
  R.right = std::min(R.right, C.right);
  if (Full) {
    R.top -= HeaderHeight();
    R.bottom += FooterHeight();
  }
}

// GetClientBounds has already moved its left edge past the indicator, so the indicator's strip
// lies just to the left of that edge.
void TuxGridTableViewInfo::GetIndicatorAreaBounds(TRect& R) {
  GetDataAreaBounds(R, false);
  const int W = FIndicatorViewInfo ? FIndicatorViewInfo->CalculateWidth() : 0;
  TRect C;
  GetClientBounds(C);
  R.right = C.left;
  R.left = C.left - W;
  if (RowsViewInfo()) R.top = RowsViewInfo()->ContentBounds.top;
}

void TuxGridTableViewInfo::GetScrollableParts(std::vector<TuxCustomGridViewCellViewInfo*>& List) {
  List.clear();
  for (int I = 0; I < PartCount(); ++I) {
    TuxCustomGridPartViewInfo* Part = Parts(I);
    if (Part->IsScrollable()) List.push_back(Part);
  }
}

int TuxGridTableViewInfo::TextHeightOf(TFont* Font) {
  // A missing font falls back on the control's font; when there is none either, the height is 0.
  if (!Font && GridView()->Control()) Font = GridView()->Control()->Font();
  if (!Font) return 0;
  return GetFontHeight(Font);
}

// The height is the one CalculateParts stored, so before that step it still belongs to the
// previous layout. A hidden header counts as 0.
int TuxGridTableViewInfo::HeaderHeight() { return FHeaderViewInfo ? FHeaderViewInfo->Height : 0; }

int TuxGridTableViewInfo::FooterHeight() { return FooterPart() ? FooterPart()->Height : 0; }

TuxCustomGridPartViewInfo* TuxGridTableViewInfo::FooterPart() const {
  return FFooterViewInfo;
}

int TuxGridTableViewInfo::GroupByBoxHeight() { return FGroupByBoxViewInfo ? FGroupByBoxViewInfo->Height : 0; }

TClass TuxGridTableViewInfo::GetGroupByBoxViewInfoClass() { return TuxGridGroupByBoxViewInfo::StaticClass(); }
TClass TuxGridTableViewInfo::GetHeaderViewInfoClass() { return TuxGridHeaderViewInfo::StaticClass(); }
TClass TuxGridTableViewInfo::GetFooterViewInfoClass() {
  return TuxGridFooterViewInfo::StaticClass();
}
TClass TuxGridTableViewInfo::GetIndicatorViewInfoClass() { return TuxGridIndicatorViewInfo::StaticClass(); }
TClass TuxGridTableViewInfo::GetFooterPainterClass() {
  return TuxGridFooterPainter::StaticClass();
}

namespace {
template <class T>
T* MakeLayoutInfo(TClass C, TObject* Owner) {
  // A null class leaves the part out. The layout copes with that by testing the part pointers
  // before it uses them.
  return C ? dynamic_cast<T*>(C->Create(Owner)) : nullptr;
}
}  // namespace

void TuxGridTableViewInfo::CreateViewInfos() {
  // The group-by box, header, footer and indicator come before the records,
  // whose rows take an indicator item each when they are made.
  FGroupByBoxViewInfo = MakeLayoutInfo<TuxGridGroupByBoxViewInfo>(GetGroupByBoxViewInfoClass(), this);
  FHeaderViewInfo = MakeLayoutInfo<TuxGridHeaderViewInfo>(GetHeaderViewInfoClass(), this);
  FFooterViewInfo = MakeLayoutInfo<TuxGridFooterViewInfo>(GetFooterViewInfoClass(), this);
  FIndicatorViewInfo = MakeLayoutInfo<TuxGridIndicatorViewInfo>(GetIndicatorViewInfoClass(), this);
  TuxCustomGridTableViewInfo::CreateViewInfos();
}

// Undoes CreateViewInfos in reverse. A row calls into its indicator item while it is destroyed, so
// the indicator has to outlive the records and is freed after the inherited call.
void TuxGridTableViewInfo::DestroyViewInfos(bool Recreating) {
  TuxCustomGridTableViewInfo::DestroyViewInfos(Recreating);
  FreeAndNil(FIndicatorViewInfo);
  FreeAndNil(FFooterViewInfo);
  FreeAndNil(FHeaderViewInfo);
  FreeAndNil(FGroupByBoxViewInfo);
  // The cached width came from the header just freed.
  FDataWidth = -1;
}

void TuxGridTableViewInfo::BeforeCalculating() {
  TuxCustomGridTableViewInfo::BeforeCalculating();
  if (!IsInternalFlag())
    if (TuxCustomGridTableController* C = TableController()) C->ViewLayoutStarting();
  // The data row height is noted here so that AfterCalculating can tell whether this layout
  // changed it.
  if (CanUpdateSiteVisibility() && RowsViewInfo()) FPrevDataRowHeight = RowsViewInfo()->DataRowHeight();
}

void TuxGridTableViewInfo::AfterCalculating() {
  TuxCustomGridTableViewInfo::AfterCalculating();
  // The default buffer count is derived from the data row height, so it needs another look only
  // when that height has changed.
  if (CanUpdateSiteVisibility() && RowsViewInfo() && RowsViewInfo()->DataRowHeight() != FPrevDataRowHeight)
    if (TableController()) TableController()->CheckGridModeBufferCount();
}

void TuxGridTableViewInfo::CalculateParts() {
  // The filter bar lies next to the header at the top, next to the footer at the bottom.
  if (FilterViewInfo()) {
    TuxCustomGridPartViewInfo* Anchor = FilterViewInfo()->GetPartAlignment() == 0
                                            ? static_cast<TuxCustomGridPartViewInfo*>(FHeaderViewInfo)
                                            : FooterPart();
    // A bar standing before its anchor takes the index just below it, because leaving its old
    // place moves the anchor down by one: bar at 1 and anchor at 3 give 2. A bar standing behind
    // takes the anchor's own index and pushes it on.
    if (Anchor && Anchor->Index() > FilterViewInfo()->Index()) FilterViewInfo()->SetIndex(Anchor->Index() - 1);
    else if (Anchor) FilterViewInfo()->SetIndex(Anchor->Index());
  }
  FDataWidth = -1;
  // Column widths come before the part heights because DataWidth, which parts may ask for, is
  // taken from the header's widths.
  if (FHeaderViewInfo) FHeaderViewInfo->CalculateColumnWidths();
  for (int I = 0; I < PartCount(); ++I) {
    TuxCustomGridPartViewInfo* Part = Parts(I);
    // A hidden part gets height 0, which lets HeaderHeight, FooterHeight and GroupByBoxHeight skip
    // any visibility test.
    Part->Height = Part->IsVisible() ? Part->CalculateHeight() : 0;
  }
  // A value cached while widths and heights were still being settled may be out of date. It is
  // dropped and taken again before UpdatePart runs on the parts.
  FDataWidth = -1;
  DataWidth();
  for (int I = 0; I < PartCount(); ++I) Parts(I)->UpdatePart();
}

void TuxGridTableViewInfo::CalculateIndicator() {
  if (!FIndicatorViewInfo) return;
  TRect C;
  GetClientBounds(C);
  // The indicator starts level with the top of the header and sits directly left of the client
  // area.
  FIndicatorViewInfo->CalculateIndicator(C.left - FIndicatorViewInfo->CalculateWidth(), C.top - HeaderHeight());
}

void TuxGridTableViewInfo::DoCalculate() {
  // Parts come first: the indicator is placed using the header height, and the client area the
  // records go into depends on the part heights.
  CalculateParts();
  CalculateIndicator();
  TuxCustomGridTableViewInfo::DoCalculate();
}

TRect TuxGridTableViewInfo::SiteClientBounds() {
  TRect R = ClientBounds();
  // The site's own scroll bars take their room from the layout.
  if (Site() && !IsMeasuring()) {
    const TRect S = Site()->GetClientBounds();
    R.right = std::min<int>(R.right, S.right);
    R.bottom = std::min<int>(R.bottom, S.bottom);
  }
  return R;
}

// The bottom is lowered by the difference instead of being replaced, because the inherited result
// may already have room taken off. With layout bounds ending at 300, a site ending at 283 and an
// inherited bottom of 280, the result is 263. The left edge moves past the indicator.
void TuxGridTableViewInfo::GetClientBounds(TRect& R) {
  TuxCustomGridTableViewInfo::GetClientBounds(R);
  const TRect S = SiteClientBounds();
  R.bottom -= ClientBounds().bottom - S.bottom;
  R.right = S.right;
  if (FIndicatorViewInfo) R.left += FIndicatorViewInfo->CalculateWidth();
}

TuxCustomGridHitTest* TuxGridTableViewInfo::GetAreaHitTest(const TPoint& P) {
  TRect C = Site() ? Site()->ClientRect() : TRect{};
  // The indicator is tried before the other areas, and only for points inside the window's client
  // rectangle, so a point over a scroll bar does not reach it.
  if (PtInRect(&C, P) && FIndicatorViewInfo && FIndicatorViewInfo->IsVisible())
    if (TuxCustomGridHitTest* H = FIndicatorViewInfo->GetHitTest(P)) return H;
  return TuxCustomGridTableViewInfo::GetAreaHitTest(P);
}

void TuxGridTableViewInfo::GetPartBounds(TuxCustomGridPartViewInfo* Part, TRect& R) {
  TuxCustomGridTableViewInfo::GetPartBounds(Part, R);
  // Full-width parts span the layout and ignore the scroll position. Others are as wide as they
  // need, and scrollable ones move left by LeftPos to stay above or below their columns.
  if (Part->IsFullWidth()) {
    R.left = SiteClientBounds().left;
    R.right = SiteClientBounds().right;
  } else {
    R.right = R.left + Part->CalculateWidth();
    if (Part->IsScrollable()) OffsetRect(&R, -LeftPos(), 0);
  }
}

TClass TuxGridTableViewInfo::GetRecordsViewInfoClass() { return TuxGridRowsViewInfo::StaticClass(); }

int TuxGridTableViewInfo::GetDefaultGridModeBufferCount() {
  const int H = RowsViewInfo() ? RowsViewInfo()->DataRowHeight() : 0;
  // Without a row height there is nothing to divide by; the controller is told to check the count
  // and 0 is returned.
  if (H == 0) {
    if (TableController()) TableController()->CheckGridModeBufferCount();
    return 0;
  }
  // Based on the height of the screen, not of the grid, so resizing the window does not change it:
  // 1080 pixels and rows of 20 give 54 + 2 = 56.
  return GetSystemMetrics(SM_CYSCREEN) / H + 2;
}

// Counts whole data rows, separators included. With 400 pixels, 40 for other parts, a new-item row
// of 20 and a step of 20, it gives 340 / 20 = 17. Without a usable step it returns 0.
int TuxGridTableViewInfo::GetFittingRecordCount() {
  TuxGridRowsViewInfo* Rows = RowsViewInfo();
  const int Step = Rows ? Rows->GetRowPagingHeight() : 0;
  if (Step <= 0) return 0;
  // The new-item row takes its height from the room the records have.
  int NonRecords = GetNonRecordsHeight(false);
  if (Rows->NewItemRowViewInfo()) NonRecords += Rows->NewItemRowViewInfo()->GetHeight();
  return (CalculationHeight() - NonRecords) / Step;
}

// Trims a height so that it ends on a whole row. For 250 pixels with 40 outside the records and
// rows of 20, ten rows fit and the result is 240. The row count is capped at the records plus
// ExtraCount.
int TuxGridTableViewInfo::FitHeight(int Height, int ExtraCount) {
  TuxGridRowsViewInfo* Rows = RowsViewInfo();
  int NonRecords = GetNonRecordsHeight(true);
  if (Rows && Rows->NewItemRowViewInfo()) NonRecords += Rows->NewItemRowViewInfo()->GetHeight();
  const int H = Rows ? Rows->DataRowHeight() : 0;
  if (H <= 0) return Height;
  int N = (Height - NonRecords) / H;
  N = std::min(N, TableView()->TableViewData()->RecordCount() + ExtraCount);
  // At least one row is kept, so the result can be larger than the height asked for.
  N = std::max(N, 1);
  return NonRecords + N * H;
}

int TuxGridTableViewInfo::GetHeightForRecordCount(int Count) {
  const int H = RowsViewInfo() ? RowsViewInfo()->DataRowHeight() : 0;
  return GetNonRecordsHeight(true) + Count * H;
}

// Measures by running a real layout at uxGridMeasuringOrigin with MaxHeight as its limit, then
// reads how far the rows reached. Bounds found afterwards are those of the measuring layout, not
// of the place on screen.
void TuxGridTableViewInfo::GetHeight(int MaxHeight, int& Height, bool& FullyVisible) {
  TRect B = GetCalculationBounds();
  const int W = B.right - B.left;
  Calculate(TRect{uxGridMeasuringOrigin, 0, uxGridMeasuringOrigin + W, MaxHeight});
  TuxGridRowsViewInfo* Rows = RowsViewInfo();
  const int Top = ClientBounds().top;
  // Without any row, the else branch reserves the height of one data row beside the other parts.
  if (Rows && Rows->VisibleCount > 0 && Rows->RowsCreatedCount() > 0) {
    TuxCustomGridRowViewInfo* Last = Rows->Rows(Rows->RowsCreatedCount() - 1);
    TRect C;
    GetClientBounds(C);
    // Adds what lies below the records to the end of the last row. If that row ends at 150, the
    // layout starts at 0, and the client area stops 20 pixels short of the layout's bottom, the
    // height is 170.
    Height = Last->Bounds.bottom - Top + (ClientBounds().bottom - C.bottom);
  } else
    Height = GetNonRecordsHeight(false) + (Rows ? Rows->DataRowHeight() : 0);
  if (!Rows || Rows->VisibleCount == 0)
    FullyVisible = true;
  else {
    const int RowCount = TableView()->TableViewData()->RecordCount();
    const int TopIndex = FirstRecordIndex();
    // Everything from the first record shown to the last must fit, and the controller has to
    // agree. Twelve records starting at index 0 need a VisibleCount of 12.
    FullyVisible = RowCount - TopIndex == Rows->VisibleCount && TableController() &&
                   TableController()->AreAllRecordsVisible();
  }
  TuxCustomGridTableViewInfo::GetHeight(MaxHeight, Height, FullyVisible);
}

void TuxGridTableViewInfo::GetWidth(int MaxWidth, int& Width) {
  Width = std::min(MaxWidth, GetDetailWidth());
  TuxCustomGridTableViewInfo::GetWidth(MaxWidth, Width);
}

void TuxGridTableViewInfo::OffsetContent(int DX, int DY) {
  TuxCustomGridTableViewInfo::OffsetContent(DX, DY);
  // The scrollable parts follow the rows sideways only, so an up or down move leaves them where
  // they are.
  if (DX == 0) return;
  std::vector<TuxCustomGridViewCellViewInfo*> List;
  GetScrollableParts(List);
  for (TuxCustomGridViewCellViewInfo* Part : List) Part->Offset(DX, 0);
}

// ---- rows ----

TuxCustomGridRowViewInfo::TuxCustomGridRowViewInfo(TuxCustomGridRecordsViewInfo* ARecordsViewInfo,
                                                   TuxCustomGridRecord* ARecord)
    : TuxCustomGridRecordViewInfo(ARecordsViewInfo, ARecord) {
  // The row owns the item it receives here and frees it in its destructor.
  if (TuxGridIndicatorViewInfo* I = TableViewInfo()->IndicatorViewInfo()) FIndicatorItem = I->AddRowItem(this);
}

TuxCustomGridRowViewInfo::~TuxCustomGridRowViewInfo() {
  FreeAndNil(FFootersViewInfo);
  if (FIndicatorItem) {
    TuxGridIndicatorRowItemViewInfo* Item = FIndicatorItem;
    // The pointer is cleared before the item is told and freed, so a call back into this row
    // during either step finds no item.
    FIndicatorItem = nullptr;
    Item->RowDestroyed();
    Item->Free();
  }
}

TuxGridRowsViewInfo* TuxCustomGridRowViewInfo::RowsViewInfo() const {
  return static_cast<TuxGridRowsViewInfo*>(RecordsViewInfo());
}

TuxGridTableViewInfo* TuxCustomGridRowViewInfo::TableViewInfo() const {
  return static_cast<TuxGridTableViewInfo*>(RecordsViewInfo()->GridViewInfo());
}

TuxGridTableView* TuxCustomGridRowViewInfo::TableView() const {
  return static_cast<TuxGridTableView*>(RecordsViewInfo()->GridView());
}

TuxCustomGridRow* TuxCustomGridRowViewInfo::GridRow() const { return static_cast<TuxCustomGridRow*>(GridRecord()); }

// A row without a record counts as level 0 and so gets no indents.
int TuxCustomGridRowViewInfo::Level() { return GridRecord() ? GridRecord()->Level() : 0; }

int TuxCustomGridRowViewInfo::LevelIndentCount() { return TableViewInfo()->GetLevelIndentCount(Level()); }

int TuxCustomGridRowViewInfo::LevelIndentsWidth() { return LevelIndentCount() * TableViewInfo()->LevelIndent(); }

int TuxCustomGridRowViewInfo::ContentLeft() { return Bounds.left + LevelIndentsWidth(); }

int TuxCustomGridRowViewInfo::GetWidth() { return RowsViewInfo()->DataWidth(); }

int TuxCustomGridRowViewInfo::CalculateWidth() { return RowsViewInfo()->DataWidth(); }

int TuxCustomGridRowViewInfo::ContentWidth() { return RowsViewInfo()->DataWidth() - LevelIndentsWidth(); }

int TuxCustomGridRowViewInfo::FootersHeight() {
  return FFootersViewInfo ? FFootersViewInfo->Height() : 0;
}

int TuxCustomGridRowViewInfo::SeparatorWidth() {
  return HasSeparator() ? LayoutOptions(RecordsViewInfo()->GridView())->RowSeparatorWidth() : 0;
}

// With vertical lines alone nothing closes the table at the bottom, so the last record adds a line
// of its own, unless a separator already ends the row.
bool TuxCustomGridRowViewInfo::ShowBottomLine() {
  return LayoutOptions(RecordsViewInfo()->GridView())->GridLines() == glVertical && SeparatorWidth() == 0 &&
         GridRecord() && GridRecord()->GetIsLast();
}

int TuxCustomGridRowViewInfo::BottomLineHeight() { return ShowBottomLine() ? uxGridLineWidth : 0; }

// From top to bottom a row holds its data, footers, separator and bottom line; this takes off the
// last three. A row of 50 with footers of 20 and a separator of 3 has 27 left for data.
int TuxCustomGridRowViewInfo::DataHeight() {
  return GetHeight() - FootersHeight() - SeparatorWidth() - BottomLineHeight();
}

// Tells whether this row closes the group at GroupLevel. Groups are counted from the innermost
// outwards: at level 3 with a LastParentRecordCount of 2, groups 2 and 1 end here and group 0 goes
// on. A group level not above the row gives a negative depth and false.
bool TuxCustomGridRowViewInfo::IsLastInGroup(int GroupLevel) {
  if (!GridRecord()) return false;
  const int Depth = Level() - 1 - GroupLevel;
  return Depth >= 0 && Depth < GridRecord()->LastParentRecordCount();
}

// Maps an indent to the number of the footer belonging to its group, or -1 if the row has no such
// group. At level 2, indent 1 gives footer 0, or footer 1 with gfAlwaysVisible, where the
// numbering is one higher.
int TuxCustomGridRowViewInfo::GetFooterIndexOfIndent(int Index) {
  const int Depth = Level() - 1 - Index;
  if (Depth < 0) return -1;
  return LayoutOptions(RecordsViewInfo()->GridView())->GroupFooters() == gfAlwaysVisible ? Depth + 1 : Depth;
}

bool TuxCustomGridRowViewInfo::HasFooter(int G) {
  const TuxGridGroupFootersMode Mode = LayoutOptions(RecordsViewInfo()->GridView())->GroupFooters();
  if (Mode == gfInvisible || !GridRecord()) return false;
  // With gfAlwaysVisible, index 0 turns into -1 here and so has no footer; the parent groups start
  // at index 1.
  const int D = Mode == gfAlwaysVisible ? G - 1 : G;
  return D >= 0 && D < Level() && D < GridRecord()->LastParentRecordCount();
}

bool TuxCustomGridRowViewInfo::HasFooters() {
  // The loop includes Level() itself because the gfAlwaysVisible numbering reaches that index.
  for (int G = 0; G <= Level(); ++G)
    if (HasFooter(G)) return true;
  return false;
}

TClass TuxCustomGridRowViewInfo::GetFootersViewInfoClass() {
  return TuxGridRowFootersViewInfo::StaticClass();
}

void TuxCustomGridRowViewInfo::CalculateFooters() {
  // Footers are rebuilt on each calculation. When the row closes no group with a footer, the
  // pointer stays null and FootersHeight gives 0.
  FreeAndNil(FFootersViewInfo);
  if (!HasFooters()) return;
  if (TClass C = GetFootersViewInfoClass()) FFootersViewInfo = dynamic_cast<TuxGridRowFootersViewInfo*>(C->Create(this));
}

TRect TuxCustomGridRowViewInfo::GetLevelIndentBounds(int Index) {
  const int W = TableViewInfo()->LevelIndent();
  // Strips are counted from the left: with a row at 12 and an indent of 19, strip 1 runs from 31
  // to 50.
  TRect R = uxRect(Bounds.left + Index * W, Bounds.top, Bounds.left + (Index + 1) * W, Bounds.bottom);
  // The indent goes on beside the group footers indented past it and ends at
  // the first footer under this row that reaches over it.
  TRect F;
  if (FFootersViewInfo)
    for (int I = 0; I <= Level(); ++I)
      if (FFootersViewInfo->GetFooterBounds(I, F) && F.left <= R.left) {
        R.bottom = F.top;
        break;
      }
  return R;
}

// Leaves free the pixels that the line and separator rectangles cover. With line width 1, a row
// from 0 to 100, a separator of 4, horizontal lines, and a closed group without a footer, the
// background ends at 95, the line takes 95 to 96 and the separator 96 to 100.
TRect TuxCustomGridRowViewInfo::GetLevelIndentBackgroundBounds(int Index) {
  TRect R = GetLevelIndentBounds(Index);
  const TuxGridLines Lines = LayoutOptions(RecordsViewInfo()->GridView())->GridLines();
  if (LayoutHasHorzGridLines(Lines)) R.right -= uxGridLineWidth;
  if (IsLastInGroup(Index)) {
    if (Lines != glNone && Lines != glVertical) R.bottom -= uxGridLineWidth;
    // If the group has a footer, the strip already ends above it and so above the separator, which
    // must not be taken off a second time.
    if (!HasFooter(GetFooterIndexOfIndent(Index))) R.bottom -= SeparatorWidth();
  }
  return R;
}

TRect TuxCustomGridRowViewInfo::GetLevelIndentVertLineBounds(int Index) {
  TRect R = GetLevelIndentBounds(Index);
  // The test must match the one in GetLevelIndentBackgroundBounds, which gives up exactly this
  // width on the right; otherwise a gap or an overlap would appear.
  if (!LayoutHasHorzGridLines(LayoutOptions(RecordsViewInfo()->GridView())->GridLines())) return TRect{};
  R.left = R.right - uxGridLineWidth;
  return R;
}

TRect TuxCustomGridRowViewInfo::GetLevelIndentHorzLineBounds(int Index) {
  const TuxGridLines Lines = LayoutOptions(RecordsViewInfo()->GridView())->GridLines();
  if (!IsLastInGroup(Index) || Lines == glNone || Lines == glVertical) return TRect{};
  TRect B = GetLevelIndentBackgroundBounds(Index);
  TRect R = GetLevelIndentBounds(Index);
  // The line starts where the background stops, so any change to the background's bottom moves it
  // as well.
  R.top = B.bottom;
  R.bottom = B.bottom + uxGridLineWidth;
  if (LayoutHasHorzGridLines(Lines)) R.right -= uxGridLineWidth;
  return R;
}

// The separator reaches left across the indents of the groups this row closes. These are the
// innermost ones, so the strip stays in one piece: with the content at 50, an indent of 19 and one
// closed group, it begins at 31.
TRect TuxCustomGridRowViewInfo::GetSeparatorBounds() {
  const int W = SeparatorWidth();
  if (W == 0) return TRect{};
  int Closed = 0;
  for (int I = 0; I < LevelIndentCount(); ++I)
    if (IsLastInGroup(I)) ++Closed;
  const int Left = ContentLeft() - Closed * TableViewInfo()->LevelIndent();
  const int Bottom = Bounds.bottom - BottomLineHeight();
  return uxRect(Left, Bottom - W, Bounds.right, Bottom);
}

TRect TuxCustomGridRowViewInfo::GetBottomLineBounds() {
  if (!ShowBottomLine()) return TRect{};
  return uxRect(Bounds.left, Bounds.bottom - uxGridLineWidth, Bounds.right, Bounds.bottom);
}

TRect TuxCustomGridRowViewInfo::CalculateExpandButtonBoundsIn(const TRect& R) {
  const int S = TableViewInfo()->ExpandButtonSize();
  TRect B;
  B.left = R.left + uxGridExpandButtonOffset;
  B.right = B.left + S;
  // Centres the button vertically, rounding down: in a row from 0 to 20, a button of 9 runs from 5
  // to 14.
  B.top = R.top + (R.bottom - R.top - S) / 2;
  B.bottom = B.top + S;
  return B;
}

TColor TuxCustomGridRowViewInfo::GetLevelIndentColor(int Index) {
  TuxPaintParams Params;
  TableView()->Styles()->GetGroupParams(nullptr, Index, Params);
  return Params.Color;
}

void TuxCustomGridRowViewInfo::Calculate(int ALeft, int ATop) {
  // The footers are made first because FootersHeight reads them, and both the data height and
  // their own position depend on it.
  CalculateFooters();
  TuxCustomGridRecordViewInfo::Calculate(ALeft, ATop);
  // The footers sit directly under the data, above the separator and the bottom line.
  if (FFootersViewInfo)
    FFootersViewInfo->Calculate(Bounds.left,
                                Bounds.top + GetHeight() - (FootersHeight() + SeparatorWidth() + BottomLineHeight()));
  if (FIndicatorItem)
    if (TuxGridIndicatorViewInfo* I = TableViewInfo()->IndicatorViewInfo()) I->CalculateRowItem(this, FIndicatorItem);
}

int TuxCustomGridRowViewInfo::GetHeight() { return TuxCustomGridRecordViewInfo::GetHeight(); }

TuxCustomGridHitTest* TuxCustomGridRowViewInfo::GetHitTest(const TPoint& P) {
  // Footers lie inside the row's bounds, so they are asked before the row can claim the point.
  if (FFootersViewInfo)
    if (TuxCustomGridHitTest* H = FFootersViewInfo->GetHitTest(P)) return H;
  TuxCustomGridHitTest* H = TuxCustomGridRecordViewInfo::GetHitTest(P);
  // Only a hit with code 106 is turned into an indent hit, and only when the point lies between
  // the row's left edge and its content. Any other hit is returned unchanged.
  if (H && H->GetHitTestCode() == 106 && LevelIndentsWidth() > 0 && P.x < ContentLeft() && P.x >= Bounds.left) {
    TuxCustomGridHitTest* Indent = GridHitTests()->Instance(TuxGridRowLevelIndentHitTest::StaticClass(), P);
    InitHitTest(Indent);
    return Indent;
  }
  return H;
}

bool TuxCustomGridRowViewInfo::MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) {
  // A press on the expand button toggles the record itself, and the rows may
  // be laid out anew meanwhile: nothing of this object is used afterwards.
  if (dynamic_cast<TuxGridExpandButtonHitTest*>(AHitTest))
    return TuxCustomGridRecordViewInfo::MouseDown(AHitTest, Button, Shift);
  // The view data and the index are copied first, since this object may be gone once the inherited
  // call returns. After that call only these locals are used.
  TuxCustomGridRow* Row = GridRow();
  TuxCustomGridTableViewData* Data = Row ? Row->ViewData() : nullptr;
  const int Index = Row ? Row->Index : -1;
  const bool Result = TuxCustomGridRecordViewInfo::MouseDown(AHitTest, Button, Shift);
  // Only a handled double click goes on to toggle the record.
  if (!Result || !Shift.Contains(ssDouble) || !Data) return Result;
  // Focusing may have rebuilt the rows: the record is taken again by its index.
  auto* Current = dynamic_cast<TuxCustomGridRow*>(Data->GetRecordByIndex(Index));
  if (Current && Current->ExpandOnDblClick()) Current->SetExpanded(!Current->Expanded());
  return Result;
}

void TuxCustomGridRowViewInfo::Offset(int DX, int DY) {
  TuxCustomGridRecordViewInfo::Offset(DX, DY);
  if (FFootersViewInfo) FFootersViewInfo->Offset(DX, DY);
  // The indicator does not scroll sideways, so its item follows the row up and down only.
  if (FIndicatorItem && DY != 0) FIndicatorItem->Offset(0, DY);
}

void TuxCustomGridRowViewInfo::Invalidate() {
  TRect R = Bounds;
  // The repaint area is stretched over the row's indicator item, so both are refreshed together.
  if (FIndicatorItem && FIndicatorItem->IsVisible()) R.left = FIndicatorItem->Bounds.left;
  GridView()->ViewChanged(R);
}

void TuxCustomGridRowViewInfo::GetExpandButtonAreaBounds(TRect& R) {
  // The button is centred over the data part only, so footers and separators do not pull it down.
  R = uxRect(Bounds.left, Bounds.top, ContentLeft(), Bounds.top + DataHeight());
}

void TuxCustomGridRowViewInfo::CalculateExpandButtonBounds(TRect& R) {
  TRect Area;
  GetExpandButtonAreaBounds(Area);
  R = CalculateExpandButtonBoundsIn(Area);
}

TClass TuxCustomGridRowViewInfo::GetPainterClass() { return TuxCustomGridRowPainter::StaticClass(); }

// ---- painters ----

void TuxCustomGridRowPainter::Paint() {
  DrawFooters();
  DrawLevelIndents();
  DrawBottomLine();
  DrawSeparator();
  TuxCustomGridRecordPainter::Paint();
}

void TuxCustomGridRowPainter::DrawFooters() {
  if (TuxGridRowFootersViewInfo* F = RowViewInfo()->FootersViewInfo()) F->Paint(Canvas);
}

void TuxCustomGridRowPainter::DrawLevelIndents() {
  TuxCustomGridRowViewInfo* Row = RowViewInfo();
  TuxGridTableView* View = Row->TableView();
  const TColor LineColor = Row->TableViewInfo()->GridLineColor();
  TBitmap* Bitmap = View->BackgroundBitmaps()->GetBitmap(TuxGridTableBackgroundBitmaps::Group);
  for (int I = 0; I < Row->LevelIndentCount(); ++I) {
    const TRect B = Row->GetLevelIndentBackgroundBounds(I);
    // An empty bitmap is treated like none, and the strip takes the colour of its own group level.
    if (Bitmap && !Bitmap->Empty())
      Canvas->FillRect(B, Bitmap);
    else
      Canvas->FillRect(B, Row->GetLevelIndentColor(I));
    const TRect V = Row->GetLevelIndentVertLineBounds(I);
    if (!uxIsRectEmpty(V)) Canvas->FillRect(V, LineColor);
    const TRect H = Row->GetLevelIndentHorzLineBounds(I);
    if (!uxIsRectEmpty(H)) Canvas->FillRect(H, LineColor);
  }
}

void TuxCustomGridRowPainter::DrawBottomLine() {
  const TRect R = RowViewInfo()->GetBottomLineBounds();
  if (!uxIsRectEmpty(R)) Canvas->FillRect(R, RowViewInfo()->TableViewInfo()->GridLineColor());
}

void TuxCustomGridRowPainter::DrawSeparator() {
  const TRect R = RowViewInfo()->GetSeparatorBounds();
  if (!uxIsRectEmpty(R)) Canvas->FillRect(R, LayoutOptions(RowViewInfo()->TableView())->GetRowSeparatorColor());
}

void TuxGridRowsPainter::Paint() {
  // The new-item row is held apart from the records, so the inherited painting would not reach it.
  if (TuxCustomGridRowViewInfo* N = RowsViewInfo()->NewItemRowViewInfo()) N->Paint(Canvas);
  TuxCustomGridRecordsPainter::Paint();
}

void TuxGridRowsPainter::DrawDataRowCells(TuxCanvas* Canvas, TuxCustomGridRowViewInfo* Row) {
  // Every cell of the row, then the row's cells area.
  for (int I = 0; I < Row->GetCellCount(); ++I)
    if (TuxCustomGridCellViewInfo* Cell = Row->GetCellViewInfoByItem(Row->TableView()->VisibleItems(I))) Cell->Paint(Canvas);
}

TuxGridTableViewInfo* TuxGridTablePainter::TableViewInfo() const {
  return static_cast<TuxGridTableViewInfo*>(PaintViewInfo());
}

TuxGridTableView* TuxGridTablePainter::TableView() const { return static_cast<TuxGridTableView*>(GridView()); }

// True means the line has been taken over, even if it was empty and dropped. False means nobody is
// collecting, and the caller has to draw the line itself.
bool TuxGridTablePainter::AddGridLine(const TRect& R) {
  if (!FGridLines) return false;
  if (!uxIsRectEmpty(R)) FGridLines->push_back(R);
  return true;
}

// Draws the collected lines in one GDI call. A rectangle one pixel high becomes a horizontal line
// along its top, and any other a vertical line along its left side: 10, 40, 200, 41 runs from (10,
// 40) to (200, 40). GDI leaves out the end point, which fits the exclusive right and bottom edges.
void TuxGridTablePainter::DrawGridLines(TuxCanvas* C, const std::vector<TRect>& Lines) {
  if (Lines.empty()) return;
  std::vector<POINT> Points;
  std::vector<DWORD> Counts;
  Points.reserve(Lines.size() * 2);
  for (const TRect& R : Lines) {
    if (R.bottom - R.top == 1) {
      Points.push_back(POINT{R.left, R.top});
      Points.push_back(POINT{R.right, R.top});
    } else {
      Points.push_back(POINT{R.left, R.top});
      Points.push_back(POINT{R.left, R.bottom});
    }
    Counts.push_back(2);
  }
  C->Pen()->SetColor(TableViewInfo()->GridLineColor());
  C->Pen()->SetWidth(1);
  C->Pen()->SetStyle(psSolid);
  PolyPolyline(C->Handle(), Points.data(), Counts.data(), static_cast<DWORD>(Counts.size()));
}

void TuxGridTablePainter::DrawPart(TuxCustomGridViewCellViewInfo* Part) {
  if (!Part || !Part->IsVisible() || uxIsRectEmpty(Part->Bounds)) return;
  auto* ScrollablePart = dynamic_cast<TuxCustomGridPartViewInfo*>(Part);
  if (ScrollablePart && ScrollablePart->IsScrollable()) {
    // A part scrolled sideways stays inside the data area, off the indicator.
    TRect C;
    TableViewInfo()->GetClientBounds(C);
    TRect R = Part->Bounds;
    R.left = std::max<int>(R.left, C.left);
    R.right = std::min<int>(R.right, C.right);
    // The clip region is put back on both the normal and the failing path, or everything drawn
    // later would be cut to this part.
    TuxRegion* Saved = Canvas()->GetClipRegion();
    Canvas()->IntersectClipRect(R);
    try {
      Part->Paint(Canvas());
    } catch (...) {
      Canvas()->SetClipRegion(Saved, rcoCopy);
      throw;
    }
    Canvas()->SetClipRegion(Saved, rcoCopy);
    // Only the clipped rectangle is excluded, because the part of Bounds beyond it was not
    // painted.
    ExcludeFromBackground(R);
    return;
  }
  Part->Paint(Canvas());
  // The view's background is not painted over a part.
  ExcludeFromBackground(Part->Bounds);
}

void TuxGridTablePainter::DrawGroupByBox() { DrawPart(TableViewInfo()->GroupByBoxViewInfo()); }

void TuxGridTablePainter::DrawIndicator() { DrawPart(TableViewInfo()->IndicatorViewInfo()); }

void TuxGridTablePainter::DrawHeader() { DrawPart(TableViewInfo()->HeaderViewInfo()); }

void TuxGridTablePainter::DrawFooter() { DrawPart(TableViewInfo()->FooterPart()); }

void TuxGridTablePainter::DrawFilterBar() {
  TuxCustomGridTablePainter::DrawFilterBar();
  // The inherited code draws the bar, so it does not pass through DrawPart and its area has to be
  // excluded here.
  if (TuxCustomGridViewCellViewInfo* F = TableViewInfo()->FilterViewInfo())
    if (F->IsVisible() && !uxIsRectEmpty(F->Bounds)) ExcludeFromBackground(F->Bounds);
}

void TuxGridTablePainter::PaintContent() {
  // The parts are drawn before the inherited content, so their areas are already excluded from the
  // background by then.
  DrawGroupByBox();
  DrawFilterBar();
  DrawIndicator();
  DrawHeader();
  DrawFooter();
  TuxCustomGridTablePainter::PaintContent();
}

void TuxGridTablePainter::DrawRecords() {
  std::vector<TRect> Lines;
  // Rows scrolled sideways never reach over the indicator.
  TuxRegion* Saved = Canvas()->GetClipRegion();
  if (TuxGridRowsViewInfo* Rows = TableViewInfo()->RowsViewInfo()) Canvas()->IntersectClipRect(Rows->Bounds);
  // While this points at the local list, AddGridLine collects lines instead of leaving them to the
  // cells. It must be cleared before leaving, or it would point at a list that no longer exists.
  FGridLines = &Lines;
  try {
    TuxCustomGridTablePainter::DrawRecords();
    FGridLines = nullptr;
    // The lines go on after the rows, so no row's background can cover them, and still inside the
    // clip set above.
    DrawGridLines(Canvas(), Lines);
  } catch (...) {
    FGridLines = nullptr;
    Canvas()->SetClipRegion(Saved, rcoCopy);
    throw;
  }
  Canvas()->SetClipRegion(Saved, rcoCopy);
}

// Decides whether pixels already on screen may be moved. Group and footer bitmaps rule it out in
// both directions. A scroll by records is then refused only for merged cells, while a sideways one
// is refused for master views, a header bitmap or a new-item row with an info text.
bool TuxGridTablePainter::CanScrollContent(int Count, int DX, int DY) {
  if (!TuxCustomGridTablePainter::CanScrollContent(Count, DX, DY)) return false;
  TuxGridTableView* View = TableView();
  auto HasBitmap = [View](int Index) {
    TBitmap* B = View->BackgroundBitmaps()->GetBitmap(Index);
    return B && !B->Empty();
  };
  if (HasBitmap(TuxGridTableBackgroundBitmaps::Group) || HasBitmap(TuxGridTableBackgroundBitmaps::Footer))
    return false;
  if (Count != 0) return !View->HasCellMergingColumns();
  if (View->IsMaster() || HasBitmap(TuxGridTableBackgroundBitmaps::Header)) return false;
  TuxGridTableOptionsView* O = LayoutOptions(View);
  return !(O->NewItemRow() && !O->NewItemRowInfoText().empty());
}

void TuxGridTablePainter::GetScrollRects(int DX, int DY, TRect& ScrollRect, TRect& UpdateRect) {
  TRect Area;
  GetScrollRects(DX, DY, ScrollRect, UpdateRect, Area);
}

// Splits a scroll into the pixels that can be kept, the strip to repaint, and the area both lie
// in. One direction is handled per call, and DY goes first. Without rows, all three stay empty.
void TuxGridTablePainter::GetScrollRects(int DX, int DY, TRect& ScrollRect, TRect& UpdateRect, TRect& WholeArea) {
  TuxGridTableViewInfo* VI = TableViewInfo();
  TuxGridRowsViewInfo* Rows = VI->RowsViewInfo();
  ScrollRect = UpdateRect = WholeArea = TRect{};
  if (!Rows) return;
  TRect Area;
  VI->GetClientBounds(Area);
  Area.top = Rows->Bounds.top;
  Area.bottom = Rows->Bounds.bottom;
  if (DY != 0) {
    TRect A = Area;
    if (TuxGridIndicatorViewInfo* I = VI->IndicatorViewInfo()) A.left -= I->CalculateWidth();
    // The area starts at the records, so the header and the new-item row stay in place, and it
    // takes in the indicator, whose items move with the rows.
    A.top = Rows->RecordsTop();
    WholeArea = A;
    ScrollRect = A;
    if (DY < 0) {
      ScrollRect.top -= DY;
      if (Rows->VisibleCount > 1) ScrollRect.bottom = Rows->Rows(Rows->VisibleCount - 2)->Bounds.bottom;
      // Moving up, the strip begins above the second-last visible row's end. With an area from 60
      // to 300, rows of 20 and a DY of -20, that row ends at 280 and 260 to 300 is repainted.
      UpdateRect = uxRect(A.left, ScrollRect.bottom + DY, A.right, A.bottom);
    } else {
      ScrollRect.bottom -= DY;
      if (Rows->Count() > 1) ScrollRect.top = Rows->Rows(1)->Bounds.top;
      // Moving down mirrors this: with the second row starting at 80 and a DY of 20, the strip
      // runs from 60 to 100.
      UpdateRect = uxRect(A.left, A.top, A.right, ScrollRect.top + DY);
    }
  } else if (DX != 0) {
    TRect A = Area;
    // Sideways the header and footer move along with the rows, but the indicator is left out. For
    // an area from 12 to 300 and a DX of -30, the strip from 270 to 300 is repainted.
    A.top -= VI->HeaderHeight();
    A.bottom += VI->FooterHeight();
    WholeArea = A;
    ScrollRect = A;
    if (DX < 0) {
      ScrollRect.left -= DX;
      UpdateRect = uxRect(A.right + DX, A.top, A.right, A.bottom);
    } else {
      ScrollRect.right -= DX;
      UpdateRect = uxRect(A.left, A.top, A.left + DX, A.bottom);
    }
  }
}

void TuxGridTablePainter::MovePixels(int DX, int DY) {
  TRect ScrollRect, UpdateRect, Area;
  GetScrollRects(DX, DY, ScrollRect, UpdateRect, Area);
  TuxGridSite* S = Site();
  // Without a window handle there are no pixels to move.
  if (!S || !S->HandleAllocated()) return;
  // The pixels that stay move inside the whole area, which also clips them,
  // so that nothing lands on the indicator, the header or the footer.
  RECT R = Area;
  ScrollWindowEx(S->Handle(), DX, DY, &R, &R, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  // SW_INVALIDATE marks just what the move uncovers; UpdateRect can be larger, since vertically it
  // also reaches into a neighbouring row.
  S->InvalidateRect(UpdateRect, false);
}

// Moves the picture by the pixel offset the layout left in ItemsOffset; Distance only tells
// whether there is anything to do.
void TuxGridTablePainter::ScrollRecords(int Distance) {
  TuxGridRowsViewInfo* Rows = TableViewInfo()->RowsViewInfo();
  const int DY = Rows ? Rows->ItemsOffset : 0;
  if (DY == 0 || Distance == 0) return;
  MovePixels(0, DY);
  InvalidateFocusedRecord();
  // Rows laid out in the room below the moved ones may look otherwise at
  // their new places (a check box under the pointer is hot).
  if (Rows->RoomRowsFrom >= 0)
    for (int I = Rows->RoomRowsFrom; I < Rows->Count(); ++I)
      if (TuxCustomGridRecordViewInfo* R = Rows->ItemAt(I)) {
        TRect Shown;
        // Only what shows inside the content area is marked, so a row reaching past the bottom
        // does not invalidate the footer.
        if (IntersectRect(&Shown, &R->Bounds, &Rows->ContentBounds)) Site()->InvalidateRect(Shown, false);
      }
  // The marked areas are painted at once, before the editor is redrawn on top.
  Site()->Update();
  auto* C = static_cast<TuxCustomGridTableController*>(Controller());
  // An open editor is a window of its own lying over the moved pixels, so it is redrawn
  // separately, with its children and without waiting for a paint message.
  if (C->HasEditingController())
    if (TWinControl* Edit = C->EditingController()->Editor())
      if (Edit->HandleAllocated())
        RedrawWindow(Edit->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TuxGridTablePainter::ScrollContent(int DX, int DY) {
  if (DX == 0) return;
  MovePixels(DX, 0);
  InvalidateFocusedRecord();
  Site()->Update();
}

// The dotted focus frame lines up with the window, not with the row: moved by
// an odd distance, up and down or sideways, its dots would fall between the
// fresh ones.
void TuxGridTablePainter::InvalidateFocusedRecord() {
  TuxGridRowsViewInfo* Rows = TableViewInfo()->RowsViewInfo();
  auto* C = static_cast<TuxCustomGridTableController*>(Controller());
  // A focused record that has no row in the current layout has no view info, and then nothing is
  // marked.
  if (TuxCustomGridRecord* F = Rows ? C->FocusedRecord() : nullptr)
    if (TuxCustomGridRecordViewInfo* R = Rows->GetRecordViewInfo(F)) Site()->InvalidateRect(R->Bounds, false);
}
