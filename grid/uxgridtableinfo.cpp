/*
 * Lays out and paints a table view: parts take strips at the top and bottom of the client area,
 * records get what is left, and the navigator site sits beside the horizontal scroll bar. A full
 * layout measures the records first and the navigator last, while scrolling shifts the existing
 * records between a before and an after step. The painter reads the finished layout and repaints
 * or scrolls from it. The site cell passes mouse input on to the navigator, which outlives a
 * recreation of the other layout objects. A cache beside them keeps a height per record.
 */
#include "grid/uxgridtableinfo.h"

#include <algorithm>
#include <optional>

#include "framework/uxclasses.h"
#include "framework/uxpainters.h"
#include "grid/uxgridfilterbar.h"
#include "grid/uxgridrecordsinfo.h"

const char* const scxGridNoDataInfoText = "<\xCE\xDE\xCA\xFD\xBE\xDD\xCF\xD4\xCA\xBE>";

// ===========================================================================
// view information

TuxCustomGridTableViewInfo::TuxCustomGridTableViewInfo(TuxCustomGridView* AGridView)
    : TuxCustomGridViewInfo(AGridView) {}

// DestroyViewInfos resets each pointer to null as it frees it, so nothing is freed twice here. The
// site goes before the navigator because its MouseLeave still calls into the navigator.
TuxCustomGridTableViewInfo::~TuxCustomGridTableViewInfo() {
  // Normally gone with DestroyViewInfos (False) before the destructor.
  FreeAndNil(FRecordsViewInfo);
  FreeAndNil(FNavigatorSiteViewInfo);
  FreeAndNil(FNavigatorViewInfo);
  FreeAndNil(FFilterViewInfo);
}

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
  if (FFirstRecordIndex != -1) return FFirstRecordIndex;
  TuxCustomGridTableController* C = TableController();
  return C ? C->TopRecordIndex() : -1;
}

// -- parts --

int TuxCustomGridTableViewInfo::IndexOfPart(TuxCustomGridPartViewInfo* Part) const {
  auto It = std::find(FParts.begin(), FParts.end(), Part);
  return It == FParts.end() ? -1 : static_cast<int>(It - FParts.begin());
}

void TuxCustomGridTableViewInfo::AddPart(TuxCustomGridPartViewInfo* Part) {
  // Null and already registered parts are ignored; a duplicate would have its height counted twice
  // in the strip totals.
  if (Part && IndexOfPart(Part) == -1) FParts.push_back(Part);
}

void TuxCustomGridTableViewInfo::RemovePart(TuxCustomGridPartViewInfo* Part) {
  const int I = IndexOfPart(Part);
  if (I >= 0) FParts.erase(FParts.begin() + I);
}

void TuxCustomGridTableViewInfo::MovePart(TuxCustomGridPartViewInfo* Part, int NewIndex) {
  const int I = IndexOfPart(Part);
  if (I < 0) return;
  FParts.erase(FParts.begin() + I);
  // NewIndex counts positions after the part has been taken out. With parts A, B, C, moving A to 2
  // gives B, C, A, and moving it to 5 is clamped to the same place.
  NewIndex = std::clamp(NewIndex, 0, PartCount());
  FParts.insert(FParts.begin() + NewIndex, Part);
}

int TuxCustomGridTableViewInfo::ExpandButtonSize() const {
  TuxLookAndFeelPainterClass P = GridView()->LookAndFeelPainter();
  return P ? P->GetExpandButtonExtent() : 0;
}

int TuxCustomGridTableViewInfo::TopPartsHeight() const {
  int H = 0;
  for (TuxCustomGridPartViewInfo* P : FParts)
    if (P->GetPartAlignment() == uxpaTop) H += P->Height;
  return H;
}

int TuxCustomGridTableViewInfo::BottomPartsHeight() const {
  int H = 0;
  for (TuxCustomGridPartViewInfo* P : FParts)
    if (P->GetPartAlignment() == uxpaBottom) H += P->Height;
  return H;
}

// -- virtual operations --

void TuxCustomGridTableViewInfo::GetNavigatorBounds(TRect& R) {
  GetNavigatorSiteBounds(R);
  // The site is as wide as the buttons plus the offset, so cutting the offset at the right leaves
  // the buttons' own area.
  R.right -= GetNavigatorOffset();
}

void TuxCustomGridTableViewInfo::AfterOffset() {
  if (FRecordsViewInfo) FRecordsViewInfo->AfterOffset();
}

void TuxCustomGridTableViewInfo::BeforeOffset() {
  if (FRecordsViewInfo) FRecordsViewInfo->BeforeOffset();
}

// Works outwards from the records area, giving back the height of each part from the innermost up
// to the wanted one. Take client bounds starting at 0 with top parts A (20 high, index 0) and B
// (30 high, index 1), so the records start at 50. For B the top becomes 50 - 30 = 20, and B covers
// 20 to 50. For A it goes on to 20 - 20 = 0, and A covers 0 to 20.
void TuxCustomGridTableViewInfo::GetPartBounds(TuxCustomGridPartViewInfo* Part, TRect& R) {
  GetClientBounds(R);
  // GetClientBounds is virtual and may be narrower in a derived class, so a full-width part takes
  // its sides from ClientBounds instead.
  if (Part->IsFullWidth()) {
    const TRect C = ClientBounds();
    R.left = C.left;
    R.right = C.right;
  } else {
    R.right = R.left + Part->CalculateWidth();
  }
  const int Own = IndexOfPart(Part);
  // An unregistered part has Own = -1; the test for I >= 0 then ends the walk after the outermost
  // part.
  for (int I = PartCount() - 1; I >= Own && I >= 0; --I) {
    TuxCustomGridPartViewInfo* P = Parts(I);
    if (P->GetPartAlignment() == uxpaTop)
      R.top -= P->Height;
    else
      R.bottom += P->Height;
  }
  // The outer edge is right after the walk, so only the inner edge is set from the part's height.
  if (Part->GetPartAlignment() == uxpaTop)
    R.bottom = R.top + Part->Height;
  else
    R.top = R.bottom - Part->Height;
}

TClass TuxCustomGridTableViewInfo::GetFilterViewInfoClass() { return TuxGridFilterViewInfo::StaticClass(); }

int TuxCustomGridTableViewInfo::GetNavigatorOffset() { return TableView()->TableOptionsView()->NavigatorOffset(); }

void TuxCustomGridTableViewInfo::GetNavigatorSiteBounds(TRect& R) {
  if (!Site()) {
    R = TRect{};
    return;
  }
  // The site ends where the scroll bar begins: a bar starting at 128 and a site 128 wide give a
  // site from 0 to 128. GetHScrollBarBounds below makes that room by the same width.
  R = Site()->GetHScrollBarBounds();
  R.right = R.left;
  R.left -= FNavigatorSiteViewInfo ? FNavigatorSiteViewInfo->GetWidth() : 0;
}

TClass TuxCustomGridTableViewInfo::GetNavigatorSiteViewInfoClass() { return TuxNavigatorSiteViewInfo::StaticClass(); }

TClass TuxCustomGridTableViewInfo::GetNavigatorViewInfoClass() { return TuxNavigatorViewInfo::StaticClass(); }

void TuxCustomGridTableViewInfo::GetNoDataInfoTextAreaBounds(TRect& R) {
  GetClientBounds(R);
  if (!FRecordsViewInfo) return;
  const TRect C = FRecordsViewInfo->ContentBounds;
  // An empty content rectangle would make the intersection empty too and leave no room for the
  // text, so the client bounds are kept then.
  if (!IsRectEmpty(&C)) IntersectRect(&R, &R, &C);
}

void TuxCustomGridTableViewInfo::GetNoDataInfoTextParams(TuxPaintParams& Params) {
  GridView()->Styles()->GetViewParams(TuxCustomGridViewStyles::Background, nullptr, nullptr, Params);
}

bool TuxCustomGridTableViewInfo::IsNoData() { return FRecordsViewInfo && FRecordsViewInfo->IsEmpty(); }

int TuxCustomGridTableViewInfo::GetNonRecordsHeight(bool WithScrollBar) {
  int H = TopPartsHeight() + BottomPartsHeight();
  if (WithScrollBar) {
    bool FullyVisible = true;
    TuxCustomGridViewInfo::GetHeight(0, H, FullyVisible);
  }
  return H;
}

void TuxCustomGridTableViewInfo::GetCellsVisibleArea(TRect& R) { GetClientBounds(R); }
void TuxCustomGridTableViewInfo::GetContentAreaBounds(TRect& R) { GetClientBounds(R); }
void TuxCustomGridTableViewInfo::GetScrollableAreaBoundsHorz(TRect& R) { GetClientBounds(R); }
void TuxCustomGridTableViewInfo::GetScrollableAreaBoundsVert(TRect& R) { GetClientBounds(R); }

void TuxCustomGridTableViewInfo::OffsetRecords(int Count) {
  if (FRecordsViewInfo) FRecordsViewInfo->OffsetRecords(Count);
}

void TuxCustomGridTableViewInfo::OffsetContent(int DX, int DY) {
  if (FRecordsViewInfo) FRecordsViewInfo->Offset(DX, DY);
}

bool TuxCustomGridTableViewInfo::CanOffset(int Count) { return FRecordsViewInfo && FRecordsViewInfo->CanOffset(Count); }

// Count takes precedence: when it is not 0 the view moves by whole records and DX and DY are
// ignored. CanOffset is not asked here, only CanOffsetView, whose refusal leads to a full
// recalculation.
void TuxCustomGridTableViewInfo::DoOffset(int Count, int DX, int DY) {
  if (!CanOffsetView()) {
    Recalculate();
    return;
  }
  TuxCustomGridTableController* C = TableController();
  // Paired with AfterViewInfoCalculate at the end, so the controller sees an offset as it sees a
  // layout calculation.
  C->BeforeViewInfoCalculate();
  // The rows that scroll in are laid out under the pointer as it rests now,
  // not where it was at the last full layout.
  TakeMousePos();
  BeforeOffset();
  if (Count != 0)
    OffsetRecords(Count);
  else
    OffsetContent(DX, DY);
  AfterOffset();
  C->AfterViewInfoCalculate();
}

void TuxCustomGridTableViewInfo::GetClientBounds(TRect& R) {
  R = ClientBounds();
  R.top += TopPartsHeight();
  R.bottom -= BottomPartsHeight();
}

void TuxCustomGridTableViewInfo::ForwardHook() {
  if (FRecordsViewInfo) FRecordsViewInfo->ForwardHook();
}

// -- the base's steps --

void TuxCustomGridTableViewInfo::CreateViewInfos() {
  FFilterViewInfo = static_cast<TuxGridFilterViewInfo*>(GetFilterViewInfoClass()->Create(this));
  TuxCustomGridViewInfo::CreateViewInfos();
  FNavigatorSiteViewInfo = static_cast<TuxNavigatorSiteViewInfo*>(GetNavigatorSiteViewInfoClass()->Create(this));
  // After a recreation the old navigator is still there and is used again; creating another would
  // leak it.
  if (!FNavigatorViewInfo) FNavigatorViewInfo = new TuxNavigatorViewInfo(this, true);
  // A null class leaves the view without a records area, which is why the methods here test
  // FRecordsViewInfo before using it.
  TClass C = GetRecordsViewInfoClass();
  FRecordsViewInfo = C ? static_cast<TuxCustomGridRecordsViewInfo*>(C->Create(this)) : nullptr;
}

// Frees roughly in reverse of CreateViewInfos, with the records first and the filter last. The
// site must go before the navigator, since destroying a site that is hot or pressed sends a last
// mouse move to the navigator.
void TuxCustomGridTableViewInfo::DestroyViewInfos(bool Recreating) {
  FreeAndNil(FRecordsViewInfo);
  FreeAndNil(FNavigatorSiteViewInfo);
  if (!Recreating) FreeAndNil(FNavigatorViewInfo);
  TuxCustomGridViewInfo::DestroyViewInfos(Recreating);
  FreeAndNil(FFilterViewInfo);
}

void TuxCustomGridTableViewInfo::AfterCalculating() {
  // The scroll bars are set up on the page just laid out.
  std::optional<TuxCustomGridTableController::LaidOutPageKept> Kept;
  // Once filled, Kept lives until this method returns and so spans the base call below. A view
  // information that only measures has an assigned first record, which makes IsInternalFlag true
  // and leaves Kept empty.
  if (TuxCustomGridTableController* C = IsInternalFlag() ? nullptr : TableController())
    if (RecordsViewInfo() && CalculateDown)
      Kept.emplace(C, FirstRecordIndex(), TableViewData()->RecordCount(), RecordsViewInfo()->VisibleCount, ClientBounds());
  TuxCustomGridViewInfo::AfterCalculating();
  if (CanUpdateSiteVisibility()) {
    TuxCustomGridTableController* C = TableController();
    // The check of the editor is only marked as pending here, not carried out.
    if (C && C->AllowCheckEdit) C->EditCheckPending = true;
  }
}

// The navigator is measured in two steps because its site's width depends on the measured buttons.
// Only the height of the first GetNavigatorSiteBounds result is used. If the buttons then come out
// 120 wide and the offset is 8, storing NavigatorSize makes the second call return a site 128
// wide, and the cell is laid out in that.
void TuxCustomGridTableViewInfo::DoCalculate() {
  if (FRecordsViewInfo) FRecordsViewInfo->MainCalculate();
  TuxCustomGridViewInfo::DoCalculate();
  if (FNavigatorSiteViewInfo && FNavigatorSiteViewInfo->IsVisible() && FNavigatorViewInfo &&
      GetNavigatorLookAndFeel()) {
    TRect R;
    GetNavigatorSiteBounds(R);
    int W = 0, H = R.bottom - R.top;
    FNavigatorViewInfo->Calculate(W, H, false);
    NavigatorSize = TSize{W, H};
    GetNavigatorSiteBounds(R);
    FNavigatorSiteViewInfo->ResetParams();
    FNavigatorSiteViewInfo->Calculate(R);
    // The first Calculate ran before the site had its final bounds, so the navigator is laid out
    // once more.
    FNavigatorViewInfo->Recalculate();
  }
}

// Inside the client area the visible parts are asked in registration order, then the records, and
// the first hit wins. The navigator site is asked only for points outside the client area, as it
// lies beside the scroll bar. When none of them answers, the base decides.
TuxCustomGridHitTest* TuxCustomGridTableViewInfo::GetAreaHitTest(const TPoint& P) {
  TuxCustomGridHitTest* H = nullptr;
  const TRect C = ClientBounds();
  if (PtInRect(&C, P)) {
    for (int I = 0; I < PartCount() && !H; ++I)
      if (Parts(I)->IsVisible()) H = Parts(I)->GetHitTest(P);
    if (!H && FRecordsViewInfo) H = FRecordsViewInfo->GetHitTest(P);
  } else if (FNavigatorSiteViewInfo) {
    H = FNavigatorSiteViewInfo->GetHitTest(P);
  }
  return H ? H : TuxCustomGridViewInfo::GetAreaHitTest(P);
}

void TuxCustomGridTableViewInfo::GetHScrollBarBounds(TRect& R) {
  TuxCustomGridViewInfo::GetHScrollBarBounds(R);
  // Cuts the site's width off the left end: a bar from 0 to 600 with a site 128 wide runs from 128
  // to 600.
  if (FNavigatorSiteViewInfo && FNavigatorSiteViewInfo->IsVisible()) R.left += FNavigatorSiteViewInfo->GetWidth();
}

bool TuxCustomGridTableViewInfo::IsInternalFlag() {
  // Only -1 means unassigned, so an assigned first record of 0 marks the object as internal too.
  return TuxCustomGridViewInfo::IsInternalFlag() || FFirstRecordIndex != -1;
}

void TuxCustomGridTableViewInfo::UpdateSiteVisibility(bool Visible) {
  if (FRecordsViewInfo) FRecordsViewInfo->VisibilityChanged(Visible);
  TuxCustomGridViewInfo::UpdateSiteVisibility(Visible);
}

// -- the navigator's owner --

void TuxCustomGridTableViewInfo::NavigatorChanged(int ChangeType) {
  // Any change other than one of properties may alter the buttons' size and so asks for a new
  // layout.
  GridView()->Changed(ChangeType == nctProperties ? vcProperty : vcLayout);
}

TuxCustomNavigatorButtons* TuxCustomGridTableViewInfo::GetNavigatorButtons() { return TableView()->NavigatorButtons(); }

TCanvas* TuxCustomGridTableViewInfo::GetNavigatorCanvas() {
  TuxCanvas* C = Canvas();
  return C ? C->Canvas() : nullptr;
}

TWinControl* TuxCustomGridTableViewInfo::GetNavigatorControl() { return Site(); }

bool TuxCustomGridTableViewInfo::GetNavigatorFocused() { return false; }

// Null while the view has no grid control. DoCalculate, RefreshNavigator and the painter's
// DrawNavigator test this before they measure or paint the navigator.
TuxLookAndFeel* TuxCustomGridTableViewInfo::GetNavigatorLookAndFeel() {
  TuxGridControl* G = GridView()->GridControl();
  return G ? G->LookAndFeel() : nullptr;
}

TComponent* TuxCustomGridTableViewInfo::GetNavigatorOwner() { return GridView(); }

bool TuxCustomGridTableViewInfo::GetNavigatorShowHint() {
  return TableView()->TableOptionsBehavior()->NavigatorHints();
}

void TuxCustomGridTableViewInfo::NavigatorStateChanged() {
  if (FNavigatorViewInfo) FNavigatorViewInfo->UpdateButtonsEnabled();
}

// Measures the buttons again and compares them with the size of the last layout. If 120 by 17
// stays 120 by 17, a repaint is enough; if the width grows to 140, the site and the start of the
// scroll bar move, so the whole view is laid out. NavigatorSize is not written here, as
// DoCalculate sets it.
void TuxCustomGridTableViewInfo::RefreshNavigator() {
  if (GridView()->IsPattern() || !GridView()->GridControl() || !FNavigatorViewInfo || !GetNavigatorLookAndFeel())
    return;
  FNavigatorViewInfo->MakeDirty();
  int W = 0, H = NavigatorSize.cy;
  FNavigatorViewInfo->Calculate(W, H, false);
  if (W == NavigatorSize.cx && H == NavigatorSize.cy)
    GridView()->ViewChanged();
  else
    GridView()->LayoutChanged();
}

// ===========================================================================
// cache

void TuxCustomGridTableViewInfoCacheItem::SetHeight(int Value) {
  FHeight = Value;
  // The separate flag lets 0 be a valid assigned height.
  FIsHeightAssigned = true;
}

TuxCustomGridRecord* TuxCustomGridTableViewInfoCacheItem::GridRecord() const {
  auto* VD = dynamic_cast<TuxCustomGridTableViewData*>(Owner->ViewData());
  return VD ? VD->GetRecordByIndex(Index) : nullptr;
}

void TuxCustomGridTableViewInfoCacheItem::UnassignValues(bool KeepMaster) {
  TuxCustomGridViewInfoCacheItem::UnassignValues(KeepMaster);
  // FHeight keeps its old value, so IsHeightAssigned must be asked before Height is trusted. The
  // height is dropped whatever KeepMaster says; that argument matters only to the base.
  FIsHeightAssigned = false;
}

TuxCustomGridViewInfoCacheItem* TuxCustomGridTableViewInfoCache::CreateItem(int Index) {
  // Args lives on the stack, so an item has to take the cache and index from it during
  // construction and must not keep a pointer to it.
  TuxGridCacheItemCreateArgs Args(this, Index);
  TClass C = GetItemClass(Index);
  TObject* O = C ? C->Create(&Args) : nullptr;
  if (auto* Item = dynamic_cast<TuxCustomGridViewInfoCacheItem*>(O)) return Item;
  // An object of the wrong type is freed and replaced by the default item, so the caller gets a
  // cache item in every case. Deleting null, when no class was found, does nothing.
  delete O;
  return new TuxCustomGridTableViewInfoCacheItem(this, Index);
}

TClass TuxCustomGridTableViewInfoCache::GetItemClass(int Index) {
  auto* VD = dynamic_cast<TuxCustomGridTableViewData*>(ViewData());
  if (TuxCustomGridRecord* R = VD ? VD->GetRecordByIndex(Index) : nullptr)
    if (TClass C = R->GetViewInfoCacheItemClass()) return C;
  // Reached when the index has no record or the record names no class.
  return TuxCustomGridTableViewInfoCacheItem::StaticClass();
}

// ===========================================================================
// painter

TuxCustomGridTableViewInfo* TuxCustomGridTablePainter::TableViewInfo() const {
  return static_cast<TuxCustomGridTableViewInfo*>(PaintViewInfo());
}

void TuxCustomGridTablePainter::DrawBackground() {
  TuxCustomGridPainter::DrawBackground();
  if (TableViewInfo()->IsNoData()) DrawNoDataText();
}

void TuxCustomGridTablePainter::BeforePainting() {
  TuxCustomGridPainter::BeforePainting();
  // Drawn ahead of the content because the navigator's area leaves the clip region once painted,
  // which keeps the rows from painting over it.
  DrawNavigator();
}

void TuxCustomGridTablePainter::PaintContent() {
  TuxCustomGridPainter::PaintContent();
  DrawRecords();
}

void TuxCustomGridTablePainter::DrawFocusRect(const TRect& R, bool HideFocusRect) {
  auto* V = static_cast<TuxCustomGridTableView*>(GridView());
  if (V->TableOptionsView()->FocusRect()) TuxCustomGridPainter::DrawFocusRect(R, HideFocusRect);
}

// False makes Scroll repaint the whole site. A background bitmap stays in place while the records
// move, so shifted pixels would carry it along.
bool TuxCustomGridTablePainter::CanScrollContent(int, int, int) {
  TuxCustomGridTableViewInfo* VI = TableViewInfo();
  if (VI->GetBackgroundBitmap()) return false;
  if (VI->RecordsViewInfo() && VI->RecordsViewInfo()->GetBackgroundBitmap()) return false;
  return VI->TableViewData()->RecordCount() != 0;
}

void TuxCustomGridTablePainter::DrawFilterBar() {
  if (TuxGridFilterViewInfo* F = TableViewInfo()->FilterViewInfo()) F->Paint(Canvas());
}

void TuxCustomGridTablePainter::DrawNoDataText() {
  TuxCustomGridTableViewInfo* VI = TableViewInfo();
  TuxPaintParams P;
  VI->GetNoDataInfoTextParams(P);
  TRect R;
  VI->GetNoDataInfoTextAreaBounds(R);
  TuxCanvas* C = Canvas();
  // Without a font in the parameters the canvas keeps its current one and only the colour changes.
  if (P.Font) C->SetFont(P.Font);
  C->Font()->SetColor(P.TextColor);
  C->Brush()->SetColor(P.Color);
  // A clear brush lets the background show between the letters; it is set back to solid afterwards
  // so that later fills on this canvas are not left out.
  C->Brush()->SetStyle(bsClear);
  C->DrawText(uxTranslateString(scxGridNoDataInfoText), R, ctfHCenter | ctfVCenter | ctfWordBreak, true);
  C->Brush()->SetStyle(bsSolid);
}

void TuxCustomGridTablePainter::DrawNavigator() {
  TuxCustomGridTableViewInfo* VI = TableViewInfo();
  TuxNavigatorSiteViewInfo* S = VI->NavigatorSiteViewInfo();
  if (!S || !S->IsVisible() || !VI->NavigatorViewInfo() || !VI->GetNavigatorLookAndFeel()) return;
  // The strip follows the horizontal scroll bar, which may have come or gone
  // since the layout: the strip the buttons are painted in is the one kept
  // out of the rows' painting.
  TRect R;
  VI->GetNavigatorSiteBounds(R);
  if (R != S->Bounds) {
    S->ResetParams();
    S->Calculate(R);
    // The buttons were laid out for the old rectangle, so they must be calculated again before
    // Paint.
    VI->NavigatorViewInfo()->MakeDirty();
  }
  VI->NavigatorViewInfo()->Paint();
  S->Paint(Canvas());
}

void TuxCustomGridTablePainter::DrawRecords() {
  if (TuxCustomGridRecordsViewInfo* R = TableViewInfo()->RecordsViewInfo()) R->Paint(Canvas());
}

// This and ScrollContent repaint everything; a derived painter can override them to move pixels
// instead.
void TuxCustomGridTablePainter::ScrollRecords(int) { Invalidate(); }

void TuxCustomGridTablePainter::ScrollContent(int, int) { Invalidate(); }

void TuxCustomGridTablePainter::Scroll(int Count, int DX, int DY) {
  TuxGridSite* S = Site();
  // Without a window handle there are no pixels to move yet.
  if (!S || !S->HandleAllocated()) return;
  if (!CanScrollContent(Count, DX, DY)) {
    Invalidate();
    return;
  }
  TuxCustomGridController* C = Controller();
  // AfterPaint follows on both the normal and the exception path, so the controller is not left in
  // its painting state.
  C->BeforePaint();
  try {
    if (Count != 0)
      ScrollRecords(Count);
    else
      ScrollContent(DX, DY);
  } catch (...) {
    C->AfterPaint();
    throw;
  }
  C->AfterPaint();
}

// ===========================================================================
// navigator site

TuxNavigatorSiteViewInfo::TuxNavigatorSiteViewInfo(TuxCustomGridTableViewInfo* AViewInfo)
    : TuxCustomGridViewCellViewInfo(AViewInfo) {}

TuxNavigatorSiteViewInfo::~TuxNavigatorSiteViewInfo() = default;

void TuxNavigatorSiteViewInfo::BeforeDestruction() {
  // A hot or pressed cell is told that the mouse has left while the object is still whole, so the
  // virtual MouseLeave below still runs and reaches the navigator.
  if (State() != gcsNone) MouseLeave();
  TuxCustomGridViewCellViewInfo::BeforeDestruction();
}

TuxCustomGridTableViewInfo* TuxNavigatorSiteViewInfo::TableViewInfo() const {
  return static_cast<TuxCustomGridTableViewInfo*>(GridViewInfo());
}

TuxNavigatorViewInfo* TuxNavigatorSiteViewInfo::NavigatorViewInfo() const {
  return TableViewInfo()->NavigatorViewInfo();
}

int TuxNavigatorSiteViewInfo::CalculateWidth() { return GetWidth(); }

int TuxNavigatorSiteViewInfo::GetWidth() {
  // Depends on NavigatorSize, so before the first measurement in DoCalculate the width is just the
  // offset.
  return TableViewInfo()->GetNavigatorOffset() + TableViewInfo()->NavigatorSize.cx;
}

bool TuxNavigatorSiteViewInfo::IsVisible() { return TableViewInfo()->TableView()->TableOptionsView()->Navigator(); }

void TuxNavigatorSiteViewInfo::GetViewParams(TuxPaintParams& Params) { Params.Color = clBtnFace; }

TClass TuxNavigatorSiteViewInfo::GetHitTestClass() { return TuxGridNavigatorHitTest::StaticClass(); }

TClass TuxNavigatorSiteViewInfo::GetPainterClass() { return TuxNavigatorSitePainter::StaticClass(); }

bool TuxNavigatorSiteViewInfo::MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton, TShiftState) {
  if (TuxNavigatorViewInfo* N = NavigatorViewInfo(); N && AHitTest) N->MouseDown(AHitTest->Pos.x, AHitTest->Pos.y);
  // The press counts as handled even without a navigator or a hit test, and the base handler is
  // not called.
  return true;
}

bool TuxNavigatorSiteViewInfo::MouseMove(TuxCustomGridHitTest* AHitTest, TShiftState Shift) {
  // Unlike the press and release handlers, this one runs the base first and returns its answer, so
  // the cell's own hot tracking goes on beside the navigator's.
  const bool Result = TuxCustomGridViewCellViewInfo::MouseMove(AHitTest, Shift);
  if (TuxNavigatorViewInfo* N = NavigatorViewInfo(); N && AHitTest) N->MouseMove(AHitTest->Pos.x, AHitTest->Pos.y);
  return Result;
}

bool TuxNavigatorSiteViewInfo::MouseUp(TuxCustomGridHitTest* AHitTest, TMouseButton, TShiftState) {
  if (TuxNavigatorViewInfo* N = NavigatorViewInfo(); N && AHitTest) N->MouseUp(AHitTest->Pos.x, AHitTest->Pos.y);
  return true;
}

void TuxNavigatorSiteViewInfo::MouseLeave() {
  TuxCustomGridViewCellViewInfo::MouseLeave();
  // The point -1, -1 lies outside the buttons, so the navigator sees the pointer as gone from
  // them.
  if (TuxNavigatorViewInfo* N = NavigatorViewInfo()) N->MouseMove(-1, -1);
}
