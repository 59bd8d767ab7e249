#include "grid/uxgridtableinfo.h"

#include "grid/uxgridfilterbar.h"
#include "grid/uxgridrecordsinfo.h"

const char* const scxGridNoDataInfoText = "<\xCE\xDE\xCA\xFD\xBE\xDD\xCF\xD4\xCA\xBE>";

// ===========================================================================
// view information

TuxCustomGridTableViewInfo::TuxCustomGridTableViewInfo(TuxCustomGridView* AGridView)
    : TuxCustomGridViewInfo(AGridView) {}

TuxCustomGridTableViewInfo::~TuxCustomGridTableViewInfo() {}

void TuxCustomGridTableViewInfo::AfterConstruction() { TuxCustomGridViewInfo::AfterConstruction(); }

TuxCustomGridTableView* TuxCustomGridTableViewInfo::TableView() const {
  return static_cast<TuxCustomGridTableView*>(GridView());
}
TuxCustomGridTableController* TuxCustomGridTableViewInfo::TableController() const {
  return static_cast<TuxCustomGridTableController*>(Controller());
}
TuxCustomGridTableViewData* TuxCustomGridTableViewInfo::TableViewData() const {
  return static_cast<TuxCustomGridTableViewData*>(ViewData());
}

int TuxCustomGridTableViewInfo::FirstRecordIndex() const {
  return FFirstRecordIndex != -1 ? FFirstRecordIndex : TableController()->TopRecordIndex();
}

int TuxCustomGridTableViewInfo::IndexOfPart(TuxCustomGridPartViewInfo* Part) const {
  for (std::size_t I = 0; I < FParts.size(); ++I)
    if (FParts[I] == Part) return static_cast<int>(I);
  return -1;
}
void TuxCustomGridTableViewInfo::AddPart(TuxCustomGridPartViewInfo* Part) { FParts.push_back(Part); }
void TuxCustomGridTableViewInfo::RemovePart(TuxCustomGridPartViewInfo* Part) {
  const int I = IndexOfPart(Part);
  if (I >= 0) FParts.erase(FParts.begin() + I);
}
void TuxCustomGridTableViewInfo::MovePart(TuxCustomGridPartViewInfo* Part, int NewIndex) {
  RemovePart(Part);
  NewIndex = std::max(0, std::min(NewIndex, PartCount()));
  FParts.insert(FParts.begin() + NewIndex, Part);
}

int TuxCustomGridTableViewInfo::ExpandButtonSize() const { return 0; }
int TuxCustomGridTableViewInfo::TopPartsHeight() const { return 0; }
int TuxCustomGridTableViewInfo::BottomPartsHeight() const { return 0; }

void TuxCustomGridTableViewInfo::GetNavigatorBounds(TRect& R) { R = TRect{}; }
void TuxCustomGridTableViewInfo::AfterOffset() {}
void TuxCustomGridTableViewInfo::BeforeOffset() {}
void TuxCustomGridTableViewInfo::GetPartBounds(TuxCustomGridPartViewInfo*, TRect& R) { R = TRect{}; }
TClass TuxCustomGridTableViewInfo::GetFilterViewInfoClass() { return TuxGridFilterViewInfo::StaticClass(); }
int TuxCustomGridTableViewInfo::GetNavigatorOffset() { return 0; }
void TuxCustomGridTableViewInfo::GetNavigatorSiteBounds(TRect& R) { R = TRect{}; }
TClass TuxCustomGridTableViewInfo::GetNavigatorSiteViewInfoClass() { return TuxNavigatorSiteViewInfo::StaticClass(); }
TClass TuxCustomGridTableViewInfo::GetNavigatorViewInfoClass() { return TuxNavigatorViewInfo::StaticClass(); }
void TuxCustomGridTableViewInfo::GetNoDataInfoTextAreaBounds(TRect& R) { R = ClientBounds(); }
void TuxCustomGridTableViewInfo::GetNoDataInfoTextParams(TuxPaintParams&) {}
bool TuxCustomGridTableViewInfo::IsNoData() { return false; }
int TuxCustomGridTableViewInfo::GetNonRecordsHeight(bool) { return 0; }
void TuxCustomGridTableViewInfo::GetCellsVisibleArea(TRect& R) { GetClientBounds(R); }
void TuxCustomGridTableViewInfo::GetContentAreaBounds(TRect& R) { GetClientBounds(R); }
void TuxCustomGridTableViewInfo::GetScrollableAreaBoundsHorz(TRect& R) { GetClientBounds(R); }
void TuxCustomGridTableViewInfo::GetScrollableAreaBoundsVert(TRect& R) { GetClientBounds(R); }
void TuxCustomGridTableViewInfo::OffsetRecords(int) {}
void TuxCustomGridTableViewInfo::OffsetContent(int, int) {}
bool TuxCustomGridTableViewInfo::CanOffset(int) { return false; }
void TuxCustomGridTableViewInfo::DoOffset(int, int, int) {}
void TuxCustomGridTableViewInfo::GetClientBounds(TRect& R) { R = ClientBounds(); }
void TuxCustomGridTableViewInfo::ForwardHook() {}

void TuxCustomGridTableViewInfo::CreateViewInfos() {}
void TuxCustomGridTableViewInfo::DestroyViewInfos(bool) {}
void TuxCustomGridTableViewInfo::AfterCalculating() { TuxCustomGridViewInfo::AfterCalculating(); }
void TuxCustomGridTableViewInfo::DoCalculate() {}
TuxCustomGridHitTest* TuxCustomGridTableViewInfo::GetAreaHitTest(const TPoint& P) {
  return TuxCustomGridViewInfo::GetAreaHitTest(P);
}
void TuxCustomGridTableViewInfo::GetHScrollBarBounds(TRect&) {}
bool TuxCustomGridTableViewInfo::IsInternalFlag() {
  return TuxCustomGridViewInfo::IsInternalFlag() || FFirstRecordIndex != -1;
}
void TuxCustomGridTableViewInfo::UpdateSiteVisibility(bool Visible) {
  TuxCustomGridViewInfo::UpdateSiteVisibility(Visible);
}

void TuxCustomGridTableViewInfo::NavigatorChanged(int) {}
TuxCustomNavigatorButtons* TuxCustomGridTableViewInfo::GetNavigatorButtons() { return nullptr; }
TCanvas* TuxCustomGridTableViewInfo::GetNavigatorCanvas() { return nullptr; }
TWinControl* TuxCustomGridTableViewInfo::GetNavigatorControl() { return Site(); }
bool TuxCustomGridTableViewInfo::GetNavigatorFocused() { return false; }
TuxLookAndFeel* TuxCustomGridTableViewInfo::GetNavigatorLookAndFeel() { return nullptr; }
TComponent* TuxCustomGridTableViewInfo::GetNavigatorOwner() { return GridView(); }
bool TuxCustomGridTableViewInfo::GetNavigatorShowHint() { return false; }
void TuxCustomGridTableViewInfo::NavigatorStateChanged() {}
void TuxCustomGridTableViewInfo::RefreshNavigator() {}

// ===========================================================================
// cache

void TuxCustomGridTableViewInfoCacheItem::SetHeight(int Value) {
  FHeight = Value;
  FIsHeightAssigned = true;
}
TuxCustomGridRecord* TuxCustomGridTableViewInfoCacheItem::GridRecord() const { return nullptr; }
void TuxCustomGridTableViewInfoCacheItem::UnassignValues(bool KeepMaster) {
  TuxCustomGridViewInfoCacheItem::UnassignValues(KeepMaster);
  FIsHeightAssigned = false;
}

TuxCustomGridViewInfoCacheItem* TuxCustomGridTableViewInfoCache::CreateItem(int Index) {
  return new TuxCustomGridTableViewInfoCacheItem(this, Index);
}
TClass TuxCustomGridTableViewInfoCache::GetItemClass(int) {
  return TuxCustomGridTableViewInfoCacheItem::StaticClass();
}

// ===========================================================================
// painter

TuxCustomGridTableViewInfo* TuxCustomGridTablePainter::TableViewInfo() const {
  return static_cast<TuxCustomGridTableViewInfo*>(PaintViewInfo());
}
void TuxCustomGridTablePainter::DrawBackground() { TuxCustomGridPainter::DrawBackground(); }
void TuxCustomGridTablePainter::BeforePainting() { TuxCustomGridPainter::BeforePainting(); }
void TuxCustomGridTablePainter::PaintContent() { TuxCustomGridPainter::PaintContent(); }
void TuxCustomGridTablePainter::DrawFocusRect(const TRect& R, bool HideFocusRect) {
  TuxCustomGridPainter::DrawFocusRect(R, HideFocusRect);
}
bool TuxCustomGridTablePainter::CanScrollContent(int, int, int) { return false; }
void TuxCustomGridTablePainter::DrawFilterBar() {}
void TuxCustomGridTablePainter::DrawNoDataText() {}
void TuxCustomGridTablePainter::DrawNavigator() {}
void TuxCustomGridTablePainter::DrawRecords() {}
void TuxCustomGridTablePainter::ScrollRecords(int) { Invalidate(); }
void TuxCustomGridTablePainter::ScrollContent(int, int) { Invalidate(); }
void TuxCustomGridTablePainter::Scroll(int, int, int) { Invalidate(); }

// ===========================================================================
// navigator site

TuxNavigatorSiteViewInfo::TuxNavigatorSiteViewInfo(TuxCustomGridTableViewInfo* AViewInfo)
    : TuxCustomGridViewCellViewInfo(AViewInfo) {}
TuxNavigatorSiteViewInfo::~TuxNavigatorSiteViewInfo() {}
void TuxNavigatorSiteViewInfo::BeforeDestruction() { TuxCustomGridViewCellViewInfo::BeforeDestruction(); }
TuxCustomGridTableViewInfo* TuxNavigatorSiteViewInfo::TableViewInfo() const {
  return static_cast<TuxCustomGridTableViewInfo*>(GridViewInfo());
}
TuxNavigatorViewInfo* TuxNavigatorSiteViewInfo::NavigatorViewInfo() const {
  return TableViewInfo()->NavigatorViewInfo();
}
int TuxNavigatorSiteViewInfo::CalculateWidth() { return 0; }
int TuxNavigatorSiteViewInfo::GetWidth() { return 0; }
bool TuxNavigatorSiteViewInfo::IsVisible() { return false; }
void TuxNavigatorSiteViewInfo::GetViewParams(TuxPaintParams& Params) { Params.Color = clBtnFace; }
TClass TuxNavigatorSiteViewInfo::GetHitTestClass() { return TuxGridNavigatorHitTest::StaticClass(); }
TClass TuxNavigatorSiteViewInfo::GetPainterClass() { return TuxNavigatorSitePainter::StaticClass(); }
bool TuxNavigatorSiteViewInfo::MouseDown(TuxCustomGridHitTest*, TMouseButton, TShiftState) { return true; }
bool TuxNavigatorSiteViewInfo::MouseMove(TuxCustomGridHitTest* AHitTest, TShiftState Shift) {
  return TuxCustomGridViewCellViewInfo::MouseMove(AHitTest, Shift);
}
bool TuxNavigatorSiteViewInfo::MouseUp(TuxCustomGridHitTest*, TMouseButton, TShiftState) { return true; }
void TuxNavigatorSiteViewInfo::MouseLeave() { TuxCustomGridViewCellViewInfo::MouseLeave(); }

void TuxNavigatorSitePainter::Paint() { TuxCustomGridCellPainter::Paint(); }
