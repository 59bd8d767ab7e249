#include "grid/uxgridrecordsinfo.h"

#include <cstdlib>

// ===========================================================================
// record view information

TuxCustomGridRecordViewInfo::TuxCustomGridRecordViewInfo(TuxCustomGridRecordsViewInfo* ARecordsViewInfo,
                                                         TuxCustomGridRecord* ARecord)
    : TuxCustomGridViewCellViewInfo(ARecordsViewInfo->GridViewInfo()),
      FRecordsViewInfo(ARecordsViewInfo),
      FGridRecord(ARecord) {
  if (FGridRecord) {
    if (FGridRecord->ViewInfo)
      FIsSecondary = true;
    else
      FGridRecord->ViewInfo = this;
  }
}

TuxCustomGridRecordViewInfo::~TuxCustomGridRecordViewInfo() {
  if (FGridRecord && !FIsSecondary && FGridRecord->ViewInfo == this) FGridRecord->ViewInfo = nullptr;
}

TuxCustomGridTableViewInfoCacheItem* TuxCustomGridRecordViewInfo::CacheItem() { return nullptr; }
TuxCustomGridTableView* TuxCustomGridRecordViewInfo::TableView() const { return FRecordsViewInfo->GridView(); }
TuxCustomGridTableViewInfo* TuxCustomGridRecordViewInfo::TableViewInfo() const {
  return FRecordsViewInfo->GridViewInfo();
}
TuxCustomGridTableController* TuxCustomGridRecordViewInfo::TableController() const {
  return FRecordsViewInfo->Controller();
}
bool TuxCustomGridRecordViewInfo::Expanded() { return FGridRecord && FGridRecord->Expanded(); }
bool TuxCustomGridRecordViewInfo::Focused() { return false; }
bool TuxCustomGridRecordViewInfo::Selected() { return false; }
int TuxCustomGridRecordViewInfo::Index() const { return FRecordsViewInfo->IndexOf(this); }
void TuxCustomGridRecordViewInfo::Recalculate() {
  ResetParams();
  Calculate(Bounds.left, Bounds.top);
  AfterRecalculation();
}
TBitmap* TuxCustomGridRecordViewInfo::GetBackgroundBitmap() { return FRecordsViewInfo->BackgroundBitmap; }
TuxCanvas* TuxCustomGridRecordViewInfo::GetCanvas() { return FRecordsViewInfo->Canvas(); }
int TuxCustomGridRecordViewInfo::GetHeight() { return CalculateHeight(); }
TClass TuxCustomGridRecordViewInfo::GetHitTestClass() { return TuxGridRecordHitTest::StaticClass(); }
void TuxCustomGridRecordViewInfo::InitHitTest(TuxCustomGridHitTest* AHitTest) {
  TuxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
}
bool TuxCustomGridRecordViewInfo::IsVisible() { return Index() < FRecordsViewInfo->VisibleCount; }
void TuxCustomGridRecordViewInfo::Offset(int DX, int DY) {
  TuxCustomGridViewCellViewInfo::Offset(DX, DY);
  OffsetRect(&ExpandButtonBounds, DX, DY);
}
void TuxCustomGridRecordViewInfo::ResetParams() { TuxCustomGridViewCellViewInfo::ResetParams(); }
TuxCustomGridHitTest* TuxCustomGridRecordViewInfo::GetHitTest(const TPoint& P) {
  return TuxCustomGridViewCellViewInfo::GetHitTest(P);
}
bool TuxCustomGridRecordViewInfo::MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) {
  return TuxCustomGridViewCellViewInfo::MouseDown(AHitTest, Button, Shift);
}
TClass TuxCustomGridRecordViewInfo::GetPainterClass() { return TuxCustomGridRecordPainter::StaticClass(); }
bool TuxCustomGridRecordViewInfo::CalculateSelected() { return false; }
bool TuxCustomGridRecordViewInfo::GetHideFocusRect() { return true; }
bool TuxCustomGridRecordViewInfo::HasRecordFocusRect() { return true; }
bool TuxCustomGridRecordViewInfo::AllowsFocusOnClick(TuxCustomGridHitTest*) { return true; }
bool TuxCustomGridRecordViewInfo::FocusRecord(TShiftState) { return true; }
void TuxCustomGridRecordViewInfo::GetCellBounds(TuxCustomGridTableItem* Item, TRect& R) {
  if (Item)
    GetItemCellBounds(Item, R);
  else
    R = Bounds;
}
void TuxCustomGridRecordViewInfo::Calculate(int ALeft, int ATop) {
  TuxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, GetWidth(), GetHeight());
  RecordCalculated = true;
}

// ===========================================================================
// records view information

TuxCustomGridRecordsViewInfo::TuxCustomGridRecordsViewInfo(TuxCustomGridTableViewInfo* AGridViewInfo)
    : FGridViewInfo(AGridViewInfo) {}
TuxCustomGridRecordsViewInfo::~TuxCustomGridRecordsViewInfo() { ClearItems(); }

TuxCustomGridRecordViewInfo* TuxCustomGridRecordsViewInfo::Items(int Index) { return ItemAt(Index); }
int TuxCustomGridRecordsViewInfo::IndexOf(const TuxCustomGridRecordViewInfo* Item) const {
  for (std::size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I] == Item) return static_cast<int>(I);
  return -1;
}
TuxCanvas* TuxCustomGridRecordsViewInfo::Canvas() const { return FGridViewInfo->Canvas(); }
TuxCustomGridTableController* TuxCustomGridRecordsViewInfo::Controller() const {
  return FGridViewInfo->TableController();
}
int TuxCustomGridRecordsViewInfo::FirstRecordIndex() const { return FGridViewInfo->FirstRecordIndex(); }
TuxCustomGridTableView* TuxCustomGridRecordsViewInfo::GridView() const { return FGridViewInfo->TableView(); }
TuxCustomGridTableViewData* TuxCustomGridRecordsViewInfo::ViewData() const { return FGridViewInfo->TableViewData(); }
int TuxCustomGridRecordsViewInfo::MaxCount() const { return 0; }
int TuxCustomGridRecordsViewInfo::GetRecordIndex(int Position) const { return FirstRecordIndex() + Position; }
int TuxCustomGridRecordsViewInfo::GetPosition(int RecordIndex) const { return RecordIndex - FirstRecordIndex(); }
TuxCustomGridCellViewInfo* TuxCustomGridRecordsViewInfo::IncSearchingCellViewInfo() { return nullptr; }
void TuxCustomGridRecordsViewInfo::ResetIncSearchingCell() {
  FIncSearchingCellViewInfo = nullptr;
  FIncSearchingCellViewInfoCalculated = false;
}
void TuxCustomGridRecordsViewInfo::ClearItems() {
  for (auto* R : FItems) delete R;
  FItems.clear();
}
void TuxCustomGridRecordsViewInfo::Paint() {}
void TuxCustomGridRecordsViewInfo::AfterCalculate() {}
void TuxCustomGridRecordsViewInfo::BeforeCalculate() {}
void TuxCustomGridRecordsViewInfo::BeforeRecordRecalculation() { ResetIncSearchingCell(); }
void TuxCustomGridRecordsViewInfo::BeforeOffset() { ResetIncSearchingCell(); }
void TuxCustomGridRecordsViewInfo::CalculateBounds() {
  GetBounds(Bounds);
  GetContentBounds(ContentBounds);
}
void TuxCustomGridRecordsViewInfo::GetBounds(TRect& R) { FGridViewInfo->GetClientBounds(R); }
TuxCustomGridCellViewInfo* TuxCustomGridRecordsViewInfo::FindIncSearchingCellViewInfo() { return nullptr; }
void TuxCustomGridRecordsViewInfo::GetCellsVisibleArea(TuxCustomGridCellViewInfo*, TRect& R) {
  FGridViewInfo->GetCellsVisibleArea(R);
}
bool TuxCustomGridRecordsViewInfo::GetAutoDataCellHeight() { return false; }
TBitmap* TuxCustomGridRecordsViewInfo::GetBackgroundBitmap() { return nullptr; }
void TuxCustomGridRecordsViewInfo::ForwardHook() {
  for (auto* R : FItems)
    if (R) R->ForwardHook();
}
void TuxCustomGridRecordsViewInfo::VisibilityChanged(bool Visible) {
  for (auto* R : FItems)
    if (R) R->VisibilityChanged(Visible);
}
TClass TuxCustomGridRecordsViewInfo::GetPainterClass() { return TuxCustomGridRecordsPainter::StaticClass(); }
bool TuxCustomGridRecordsViewInfo::CanOffset(int ACount) {
  return !FItems.empty() && std::abs(ACount) < Count();
}
TuxCustomGridHitTest* TuxCustomGridRecordsViewInfo::GetHitTest(const TPoint&) { return nullptr; }
TuxCustomGridRecordViewInfo* TuxCustomGridRecordsViewInfo::GetRecordViewInfo(TuxCustomGridRecord*) { return nullptr; }
void TuxCustomGridRecordsViewInfo::MainCalculate() {
  BeforeCalculate();
  CalculateBounds();
  AfterCalculate();
}
void TuxCustomGridRecordsViewInfo::OffsetRecords(int) {}
void TuxCustomGridRecordsViewInfo::Offset(int DX, int DY) {
  OffsetRect(&Bounds, DX, DY);
  OffsetRect(&ContentBounds, DX, DY);
}
TuxCustomGridRecordViewInfo* TuxCustomGridRecordsViewInfo::CreateRecordViewInfo(int) { return nullptr; }
void TuxCustomGridRecordsViewInfo::CalculateItem(int) {}

// ===========================================================================
// painters

void TuxCustomGridRecordsPainter::Paint() {}

void TuxCustomGridRecordPainter::BeforePaint() { TuxCustomGridCellPainter::BeforePaint(); }
void TuxCustomGridRecordPainter::DrawContentBackground() { TuxCustomGridCellPainter::DrawContentBackground(); }
void TuxCustomGridRecordPainter::Paint() { TuxCustomGridCellPainter::Paint(); }
void TuxCustomGridRecordPainter::DrawExpandButton() {}
void TuxCustomGridRecordPainter::DrawFocusRect() {}

// ===========================================================================
// cells

TuxGridTableCellViewInfo::TuxGridTableCellViewInfo(TuxCustomGridRecordViewInfo* ARecordViewInfo)
    : TuxCustomGridViewCellViewInfo(ARecordViewInfo->GridViewInfo()), FRecordViewInfo(ARecordViewInfo) {}
TuxCustomGridTableController* TuxGridTableCellViewInfo::Controller() const { return FRecordViewInfo->TableController(); }
TuxCustomGridTableView* TuxGridTableCellViewInfo::TableView() const { return FRecordViewInfo->TableView(); }
bool TuxGridTableCellViewInfo::Selected() {
  if (!FSelectedCalculated) {
    FSelected = CalculateSelected();
    FSelectedCalculated = true;
  }
  return FSelected;
}
TuxCanvas* TuxGridTableCellViewInfo::GetCanvas() { return GridViewInfo()->Canvas(); }
TClass TuxGridTableCellViewInfo::GetHitTestClass() { return TuxGridRecordHitTest::StaticClass(); }
bool TuxGridTableCellViewInfo::HasBackgroundBitmap() { return FRecordViewInfo->HasCellBackgroundBitmap(this); }
void TuxGridTableCellViewInfo::InitHitTest(TuxCustomGridHitTest* AHitTest) {
  TuxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
}
bool TuxGridTableCellViewInfo::MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) {
  return TuxCustomGridViewCellViewInfo::MouseDown(AHitTest, Button, Shift);
}
void TuxGridTableCellViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  FSelectedCalculated = false;
  TuxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
}
bool TuxGridTableCellViewInfo::CalculateSelected() { return false; }

TuxGridTableDataCellViewInfo::TuxGridTableDataCellViewInfo(TuxCustomGridRecordViewInfo* ARecordViewInfo,
                                                           TuxCustomGridTableItem* AItem)
    : TuxGridTableCellViewInfo(ARecordViewInfo), FItem(AItem) {}
TuxGridTableDataCellViewInfo::~TuxGridTableDataCellViewInfo() {}
bool TuxGridTableDataCellViewInfo::IsEditingCell() { return false; }
void TuxGridTableDataCellViewInfo::InvalidateEditViewInfo() { Invalidate(true); }
void TuxGridTableDataCellViewInfo::UpdateHotTrack(const TPoint&) {}
bool TuxGridTableDataCellViewInfo::IsHotTrackable() { return false; }
bool TuxGridTableDataCellViewInfo::CalculateMultiLine() { return false; }
bool TuxGridTableDataCellViewInfo::ShowEndEllipsis() { return false; }
bool TuxGridTableDataCellViewInfo::HasHint() { return false; }
void TuxGridTableDataCellViewInfo::GetViewParams(TuxPaintParams&) {}
void TuxGridTableDataCellViewInfo::GetText(AnsiString& AText) { AText = AnsiString(); }
bool TuxGridTableDataCellViewInfo::HasCustomDraw() { return false; }
bool TuxGridTableDataCellViewInfo::DoCustomDraw(TuxCanvas*) { return false; }
void TuxGridTableDataCellViewInfo::CalculateParams() { TuxGridTableCellViewInfo::CalculateParams(); }
void TuxGridTableDataCellViewInfo::SaveParams(TuxCanvas* Canvas) { TuxGridTableCellViewInfo::SaveParams(Canvas); }
void TuxGridTableDataCellViewInfo::ApplyParams(TuxCanvas* Canvas) { TuxGridTableCellViewInfo::ApplyParams(Canvas); }
void TuxGridTableDataCellViewInfo::SetParams(const TuxPaintParams& Saved) { TuxGridTableCellViewInfo::SetParams(Saved); }
void TuxGridTableDataCellViewInfo::GetParams(TuxPaintParams& Saved) { TuxGridTableCellViewInfo::GetParams(Saved); }
void TuxGridTableDataCellViewInfo::GetVisibleArea(TRect& R) { R = TRect{}; }
void TuxGridTableDataCellViewInfo::GetHintTextBounds(TRect& R) { R = ContentBounds(); }
bool TuxGridTableDataCellViewInfo::NeedShowHint(const TPoint&, AnsiString&, TRect&, bool&) { return false; }
void TuxGridTableDataCellViewInfo::ResetParams() { TuxGridTableCellViewInfo::ResetParams(); }
void TuxGridTableDataCellViewInfo::Offset(int DX, int DY) { TuxGridTableCellViewInfo::Offset(DX, DY); }
void TuxGridTableDataCellViewInfo::StateChanged() { TuxGridTableCellViewInfo::StateChanged(); }
void TuxGridTableDataCellViewInfo::MouseLeave() { TuxGridTableCellViewInfo::MouseLeave(); }
bool TuxGridTableDataCellViewInfo::MouseMove(TuxCustomGridHitTest* AHitTest, TShiftState Shift) {
  return TuxGridTableCellViewInfo::MouseMove(AHitTest, Shift);
}
bool TuxGridTableDataCellViewInfo::MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) {
  return TuxGridTableCellViewInfo::MouseDown(AHitTest, Button, Shift);
}
bool TuxGridTableDataCellViewInfo::MouseUp(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) {
  return TuxGridTableCellViewInfo::MouseUp(AHitTest, Button, Shift);
}
TClass TuxGridTableDataCellViewInfo::GetHitTestClass() { return TuxGridRecordCellHitTest::StaticClass(); }
void TuxGridTableDataCellViewInfo::InitHitTest(TuxCustomGridHitTest* AHitTest) {
  TuxGridTableCellViewInfo::InitHitTest(AHitTest);
}
TClass TuxGridTableDataCellViewInfo::GetPainterClass() { return TuxGridTableDataCellPainter::StaticClass(); }
int TuxGridTableDataCellViewInfo::CalculateHeight() { return 0; }
void TuxGridTableDataCellViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  TuxGridTableCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
}
bool TuxGridTableDataCellViewInfo::CalculateSelected() { return false; }
void TuxGridTableDataCellViewInfo::CalculateEditViewInfo(TuxCustomEditViewInfo*, const TPoint&) {}
bool TuxGridTableDataCellViewInfo::CanActivateEditorOnMouse(TMouseButton) { return false; }
bool TuxGridTableDataCellViewInfo::GetCellAutoHeight() { return RecordViewInfo()->GetCellAutoHeight(); }
void TuxGridTableDataCellViewInfo::GetValue(Variant&) {}
void TuxGridTableDataCellViewInfo::GetEditBounds(TRect& R) { R = ContentBounds(); }
bool TuxGridTableDataCellViewInfo::IsFocusedCell() { return false; }
int TuxGridTableDataCellViewInfo::GetMaxLineCount() { return 0; }
void TuxGridTableDataCellViewInfo::GetRecordValue(Variant&) {}
bool TuxGridTableDataCellViewInfo::CanDrawFocusRect() { return false; }
void TuxGridTableDataCellViewInfo::SetIncSearchParams() {}
bool TuxGridTableDataCellViewInfo::IsIncSearchCell() { return false; }
void TuxGridTableDataCellViewInfo::InitEditStyle() {}
void TuxGridTableDataCellViewInfo::Invalidate(bool) { TuxGridTableCellViewInfo::Invalidate(); }
void TuxGridTableDataCellViewInfo::BorrowEditViewData() {}
void TuxGridTableDataCellViewInfo::ReleaseEditViewData() {}

void TuxGridTableDataCellPainter::DrawContent() { TuxCustomGridCellPainter::DrawContent(); }
void TuxGridTableDataCellPainter::Draw() { TuxCustomGridCellPainter::Draw(); }

// ===========================================================================
// a record that goes leaves its view information without a record

TuxCustomGridRecord::~TuxCustomGridRecord() {
  if (auto* VI = dynamic_cast<TuxCustomGridRecordViewInfo*>(ViewInfo)) VI->RecordDestroyed();
}
