/*
 * Measures, places, hit-tests and paints a grid's detail area: an optional strip of level tabs and
 * a frame around the active detail view. Calculate sizes the site, stores Bounds and passes them
 * to the strip and, through GetClientBounds, to the detail view; painting and hit tests read those
 * stored bounds, so layout has to come first. A pressed tab or an accelerator goes the other way,
 * from the tab to the site's ActiveLevelChanged. The base strip speaks of length along the strip
 * and thickness across it, and the left and top variants map these to height and width. Painters
 * live for one paint, while a single hidden tab control is shared for drawing the tabs.
 */
#include "grid/uxgriddetails.h"

#include <algorithm>
#include <climits>

#include "framework/uxpainters.h"
#include "framework/uxwinutils.h"
#include "grid/uxgridtable.h"
#include "pagecontrol/uxpc.h"
#include "pagecontrol/uxpcpainter.h"
#include "platform/controls/menus.h"

// ===========================================================================
// the site

TuxCustomGridDetailsSiteViewInfo::TuxCustomGridDetailsSiteViewInfo(TuxGridLevel* ALevel)
    : TuxComponent(nullptr), FLevel(ALevel) {}

// The tabs go first because they reach back to this site. Taking back the free notification keeps
// a surviving view from notifying a site that is gone.
TuxCustomGridDetailsSiteViewInfo::~TuxCustomGridDetailsSiteViewInfo() {
  delete FTabsViewInfo;
  FTabsViewInfo = nullptr;
  if (FActiveGridView) FActiveGridView->RemoveFreeNotification(this);
  FActiveGridView = nullptr;
}

// The strip is made here and not in the constructor, where a virtual call would not yet reach a
// derived GetTabsViewInfoClass. A null class leaves the site without tabs, so every use of
// FTabsViewInfo tests for null.
void TuxCustomGridDetailsSiteViewInfo::AfterConstruction() {
  TuxComponent::AfterConstruction();
  if (TClass C = GetTabsViewInfoClass()) {
    FTabsViewInfo = dynamic_cast<TuxCustomGridDetailsSiteTabsViewInfo*>(C->Create(this));
  }
}

void TuxCustomGridDetailsSiteViewInfo::BeforeDestruction() {
  // The detail view's window leaves the master while its master row goes;
  // a measuring layout's rows never placed it, so they leave it alone.
  if (!IsMeasuringLayout()) UpdateActiveViewVisibility(false);
  TuxComponent::BeforeDestruction();
}

// The view is not owned and may be freed first; dropping the pointer here lets GetActiveGridView
// ask for a new one later.
void TuxCustomGridDetailsSiteViewInfo::Notification(TComponent* AComponent, TOperation Operation) {
  TuxComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActiveGridView) FActiveGridView = nullptr;
}

// Keeps one free notification registered for the view held: the old view's is withdrawn before the
// new one's is requested, and setting the same view again changes nothing. Null just lets go of
// the old view.
void TuxCustomGridDetailsSiteViewInfo::SetActiveGridView(TuxCustomGridView* Value) {
  if (FActiveGridView == Value) return;
  if (FActiveGridView) FActiveGridView->RemoveFreeNotification(this);
  FActiveGridView = Value;
  if (FActiveGridView) FActiveGridView->FreeNotification(this);
}

// Asks the detail view for its height within the master's limit, adds frame and tabs, then clamps.
// It also sets FullyVisible and NormalHeight, so those two are current only after this has run.
// With a limit of 300, a detail of 120 that fits and a frame of 1, the result is 122; a detail
// that does not fit gets the whole 300.
int TuxCustomGridDetailsSiteViewInfo::CalculateHeight() {
  int Result = 0;
  if (HasActiveGridView()) {
    FullyVisible = false;
    TuxCustomGridViewInfo* VI = GetActiveGridView()->ViewInfo();
    // A detail not laid out yet has no width of its own: it is measured at
    // the width it may take, or none of its rows would count as shown.
    const bool HadBounds = VI->HasCalculationBounds();
    const TRect OldBounds = VI->GetCalculationBounds();
    if (VI->CalculationWidth() <= 0) VI->SetCalculationBounds(TRect{0, 0, MaxDetailWidth(), MaxDetailHeight()});
    // Puts the view's own calculation bounds back when this block is left, also by an exception.
    // Bounds that were absent are cleared again instead of being stored as an empty rectangle, so
    // HasCalculationBounds keeps its answer.
    TuxFinally Restore([VI, HadBounds, OldBounds] {
      if (HadBounds)
        VI->SetCalculationBounds(OldBounds);
      else
        VI->ClearCalculationBounds();
    });
    VI->GetHeightEx(MaxDetailHeight(), Result, FullyVisible);
  } else {
    FullyVisible = true;
    Result = GetEmptyHeight();
  }
  // The non-client part comes out right even before the first layout, because it is a difference:
  // with empty Bounds, a top strip of 24 and a frame of 1, the client height is -26, and 0 minus
  // -26 gives 26.
  Result += NonClientHeight();
  // A left strip may be taller than the detail beside it, so the height is raised before the
  // limits are applied.
  if (FTabsViewInfo) FTabsViewInfo->AdjustDetailHeight(Result);
  NormalHeight = std::min(Result, GetMaxNormalHeight());
  if (FullyVisible)
    Result = std::max(0, std::min(Result, GetMaxHeight()));
  else
    Result = GetMaxHeight();
  // The normal height is never less than the height in use, for instance when a detail that does
  // not fit was given the full maximum.
  if (NormalHeight < Result) NormalHeight = Result;
  return Result;
}

// The maximum is applied last and so wins over a larger minimum. GetMinWidth returns GetMaxWidth
// unless overridden, and then the site takes the full width: a detail of 250 under a maximum of
// 400 gives 400.
int TuxCustomGridDetailsSiteViewInfo::CalculateWidth() {
  int Result = 0;
  if (HasActiveGridView())
    GetActiveGridView()->ViewInfo()->GetWidthEx(MaxDetailWidth(), Result);
  else
    Result = GetEmptyWidth();
  Result += NonClientWidth();
  if (FTabsViewInfo) FTabsViewInfo->AdjustDetailWidth(Result);
  Result = std::max(Result, GetMinWidth());
  return std::min(Result, GetMaxWidth());
}

TColor TuxCustomGridDetailsSiteViewInfo::GetBkColor() {
  TuxGridControl* C = FLevel ? FLevel->Control() : nullptr;
  return C ? C->Color() : clWindow;
}

// Cuts off the strip first and the frame second, so the frame surrounds the detail and not the
// tabs. Bounds of 0,0,400,200 with a left strip of 80 and a frame of 1 leave 81,1,399,199. The
// strip's cached size is used here, not its Bounds, so this also works before the strip is laid
// out.
void TuxCustomGridDetailsSiteViewInfo::GetClientBounds(TRect& R) {
  R = Bounds;
  if (FTabsViewInfo) FTabsViewInfo->AdjustClientBounds(R);
  const int W = GetFrameWidth();
  InflateRect(&R, -W, -W);
}

// The level's own colour wins; clDefault, or having no level, leaves the choice to the
// look-and-feel painter.
TColor TuxCustomGridDetailsSiteViewInfo::GetFrameColor() {
  TColor C = FLevel ? FLevel->Options()->DetailFrameColor() : clDefault;
  if (C == clDefault) C = GetLookAndFeelPainter()->DefaultDetailFrameColor();
  return C;
}

int TuxCustomGridDetailsSiteViewInfo::GetFrameWidth() { return FLevel ? FLevel->Options()->DetailFrameWidth() : 0; }

// No cap unless a derived site sets one, so NormalHeight can exceed GetMaxHeight and tell how tall
// the site would like to be.
int TuxCustomGridDetailsSiteViewInfo::GetMaxNormalHeight() { return INT_MAX; }

TClass TuxCustomGridDetailsSiteViewInfo::GetPainterClass() { return TuxGridDetailsSitePainter::StaticClass(); }

// Asked once, from AfterConstruction: a later change of the tabs position does not alter a site
// that already exists.
TClass TuxCustomGridDetailsSiteViewInfo::GetTabsViewInfoClass() {
  if (!FLevel) return nullptr;
  switch (FLevel->Options()->DetailTabsPosition()) {
    case dtpLeft: return TuxGridDetailsSiteLeftTabsViewInfo::StaticClass();
    case dtpTop: return TuxGridDetailsSiteTopTabsViewInfo::StaticClass();
    default: return nullptr;
  }
}

// Not a plain test: through GetActiveGridView it may fetch the detail view and start following it.
bool TuxCustomGridDetailsSiteViewInfo::HasActiveGridView() {
  TuxCustomGridView* V = GetActiveGridView();
  return V && !V->IsDestroying();
}

// Fetches the view on first use and keeps it until it is freed or replaced. A view being destroyed
// is reported as null but stays stored until its removal notification arrives, so no other view is
// fetched in between.
TuxCustomGridView* TuxCustomGridDetailsSiteViewInfo::GetActiveGridView() {
  if (!FActiveGridView) SetActiveGridView(GetDetailView());
  return FActiveGridView && !FActiveGridView->IsDestroying() ? FActiveGridView : nullptr;
}

void TuxCustomGridDetailsSiteViewInfo::Calculate(int ALeft, int ATop) {
  // Stored before anything is placed, since GetClientBounds works from Bounds. The measuring calls
  // on this line still see the previous Bounds, which is harmless because they use only
  // differences.
  Bounds = TRect{ALeft, ATop, ALeft + GetWidth(), ATop + GetHeight()};
  if (FTabsViewInfo) FTabsViewInfo->Calculate(Bounds);
  // A measuring layout must not move the real detail view, which is shared with the row actually
  // on screen.
  if (HasActiveGridView() && !IsMeasuringLayout()) {
    TRect R;
    GetClientBounds(R);
    GetActiveGridView()->ViewInfo()->Calculate(R);
  }
}

// Tabs are asked first. The detail view expects coordinates of its own site, so the site's
// position is subtracted: a point at 120,90 with the site at 81,60 becomes 39,30.
TuxCustomGridHitTest* TuxCustomGridDetailsSiteViewInfo::GetHitTest(const TPoint& P) {
  if (FTabsViewInfo)
    if (TuxCustomGridHitTest* H = FTabsViewInfo->GetHitTest(P)) return H;
  if (HasActiveGridView()) {
    TuxCustomGridViewInfo* VI = GetActiveGridView()->ViewInfo();
    TPoint Q = P;
    if (TuxGridSite* S = VI->Site()) {
      Q.x -= S->Left();
      Q.y -= S->Top();
    }
    return VI->GetHitTest(Q);
  }
  return nullptr;
}

void TuxCustomGridDetailsSiteViewInfo::UpdateActiveViewVisibility(bool Visible) {
  // A view already freed (or going) is not asked for again.
  TuxCustomGridView* V = FActiveGridView;
  if (V && !V->IsDestroying() && V->ViewInfo()) V->ViewInfo()->UpdateVisibility(Visible);
}

int TuxCustomGridDetailsSiteViewInfo::ClientHeight() {
  TRect R;
  GetClientBounds(R);
  return R.bottom - R.top;
}

int TuxCustomGridDetailsSiteViewInfo::ClientWidth() {
  TRect R;
  GetClientBounds(R);
  return R.right - R.left;
}

// Undoes the inset of GetClientBounds, giving the outer edge of the frame without the tab strip.
TRect TuxCustomGridDetailsSiteViewInfo::GetFrameBounds() {
  TRect R;
  GetClientBounds(R);
  const int W = GetFrameWidth();
  InflateRect(&R, W, W);
  return R;
}

void TuxCustomGridDetailsSiteViewInfo::Paint(TuxCanvas* Canvas) {
  TClass C = GetPainterClass();
  // The painter class comes from a virtual call, so a derived site can replace it. The factory
  // passes just the view information, which is why the canvas is set separately before Paint.
  auto* P = C ? dynamic_cast<TuxGridDetailsSitePainter*>(C->Create(this)) : nullptr;
  if (!P) return;
  P->Canvas = Canvas;
  try {
    P->Paint();
  } catch (...) {
    delete P;
    throw;
  }
  delete P;
}

bool TuxCustomGridDetailsSiteViewInfo::ProcessDialogChar(Word Key) {
  return FTabsViewInfo && FTabsViewInfo->ProcessDialogChar(Key);
}

// ===========================================================================
// the tabs

TuxCustomGridDetailsSiteTabsViewInfo::TuxCustomGridDetailsSiteTabsViewInfo(
    TuxCustomGridDetailsSiteViewInfo* ADetailsSite)
    : FDetailsSite(ADetailsSite) {}

// The strip owns its tabs; nothing else in this file frees them.
TuxCustomGridDetailsSiteTabsViewInfo::~TuxCustomGridDetailsSiteTabsViewInfo() {
  for (auto* Tab : FItems) Tab->Free();
  FItems.clear();
}

// Makes one tab for each level visible now, in visible order. The list is not rebuilt later, so
// levels shown or hidden afterwards need a new strip. Without a level or a tab class the strip
// stays empty.
void TuxCustomGridDetailsSiteTabsViewInfo::AfterConstruction() {
  TObject::AfterConstruction();
  TuxGridLevel* L = Level();
  TClass C = GetTabClass();
  if (!L || !C) return;
  for (int I = 0; I < L->VisibleCount(); ++I) {
    // The arguments live for one pass of the loop; the tab's constructor copies both pointers out
    // of them.
    TuxGridDetailsSiteTabCreateArgs Args(this, L->VisibleItems(I));
    if (auto* Tab = dynamic_cast<TuxCustomGridDetailsSiteTabViewInfo*>(C->Create(&Args))) FItems.push_back(Tab);
  }
}

TuxGridLevel* TuxCustomGridDetailsSiteTabsViewInfo::Level() const { return FDetailsSite->Level(); }

// Zero means not yet computed. The cached value is not reset by this class, so captions and fonts
// must be final before the first call.
int TuxCustomGridDetailsSiteTabsViewInfo::Height() {
  if (FHeight == 0) FHeight = CalculateHeight();
  return FHeight;
}

int TuxCustomGridDetailsSiteTabsViewInfo::Width() {
  if (FWidth == 0) FWidth = CalculateWidth();
  return FWidth;
}

int TuxCustomGridDetailsSiteTabsViewInfo::MaxTabThickness() {
  int Result = 0;
  for (auto* Tab : FItems) Result = std::max(Result, GetTabThickness(Tab));
  return Result;
}

int TuxCustomGridDetailsSiteTabsViewInfo::SumTabLength() {
  int Result = 0;
  for (auto* Tab : FItems) Result += GetTabLength(Tab);
  return Result;
}

// The 4 covers the 2 pixels that Calculate leaves before the first tab and as much again at the
// end.
int TuxCustomGridDetailsSiteTabsViewInfo::CalculateHeight() { return 4 + SumTabLength(); }

// The active tab sticks out past the others, which matters only with more than one tab. Left tabs
// of thickness 60 with an offset of 3 give 60 + 3 + 4 + 1 = 68; Calculate takes 5 off again and
// hands 63 to the tabs.
int TuxCustomGridDetailsSiteTabsViewInfo::CalculateWidth() {
  int Result = MaxTabThickness();
  if (Count() > 1) Result += GetActiveTabOffset();
  return Result + TabsRootSize + 1;
}

TColor TuxCustomGridDetailsSiteTabsViewInfo::GetBkColor() {
  TuxPaintParams P;
  if (TuxGridLevel* L = Level()) L->Styles()->GetViewParams(TuxGridLevelStyles::TabsBackground, nullptr, nullptr, P);
  return P.Color;
}

int TuxCustomGridDetailsSiteTabsViewInfo::GetTabLength(TuxCustomGridDetailsSiteTabViewInfo* Tab) {
  return Tab->CalculateHeight();
}

int TuxCustomGridDetailsSiteTabsViewInfo::GetTabThickness(TuxCustomGridDetailsSiteTabViewInfo* Tab) {
  return Tab->CalculateWidth();
}

TClass TuxCustomGridDetailsSiteTabsViewInfo::GetPainterClass() {
  return TuxGridDetailsSiteTabsPainter::StaticClass();
}

// Receives the whole site rectangle; the left and top variants trim Bounds to the strip
// afterwards. Tabs are placed one after another, starting 2 pixels in.
void TuxCustomGridDetailsSiteTabsViewInfo::Calculate(const TRect& R) {
  Bounds = R;
  const bool Vertical = IsVertical();
  int X = R.left + 2, Y = R.top + 2;
  if (!FItems.empty() && FItems.front()->IsActive()) {
    // The active first tab reaches the edge.
    if (Vertical)
      Y -= FItems.front()->GetBorderWidth(bTop);
    else
      X -= FItems.front()->GetBorderWidth(bLeft);
  }
  const int Thickness = (Vertical ? Width() : Height()) - TabsRootSize - 1;
  for (auto* Tab : FItems) {
    // The extent along the strip is passed as -1, meaning not fixed by the caller, and the next
    // position follows from the bounds the tab ended up with.
    if (Vertical) {
      Tab->Calculate(X, Y, Thickness, -1);
      Y += Tab->Bounds.bottom - Tab->Bounds.top;
    } else {
      Tab->Calculate(X, Y, -1, Thickness);
      X += Tab->Bounds.right - Tab->Bounds.left;
    }
  }
}

TuxCustomGridHitTest* TuxCustomGridDetailsSiteTabsViewInfo::GetHitTest(const TPoint& P) {
  for (auto* Tab : FItems)
    if (TuxCustomGridHitTest* H = Tab->GetHitTest(P)) return H;
  return nullptr;
}

// Visibility is tested again because a level may have been hidden since its tab was made. If two
// captions share an accelerator, the earlier tab gets it. After a match the loop must stop, as the
// level change may destroy the strip.
bool TuxCustomGridDetailsSiteTabsViewInfo::ProcessDialogChar(Word Key) {
  for (auto* Tab : FItems)
    if (Tab->Level()->Visible() && Tab->ProcessDialogChar(Key)) return true;
  return false;
}

// -- left tabs --

TClass TuxGridDetailsSiteLeftTabsViewInfo::GetTabClass() { return TuxGridDetailsSiteLeftTabViewInfo::StaticClass(); }

// Keeps the site at least as tall as the strip, or the lower tabs would be cut off by a short
// detail.
void TuxGridDetailsSiteLeftTabsViewInfo::AdjustDetailHeight(int& H) { H = std::max(H, Height()); }

// Needs Bounds already trimmed by Calculate; before that the right edge is the site's, not the
// strip's.
void TuxGridDetailsSiteLeftTabsViewInfo::GetRootBounds(TRect& R) {
  R = Bounds;
  R.left = R.right - TabsRootSize;
}

void TuxGridDetailsSiteLeftTabsViewInfo::Calculate(const TRect& R) {
  TuxCustomGridDetailsSiteTabsViewInfo::Calculate(R);
  // Has to follow the inherited call, which sets Bounds to the whole site.
  Bounds.right = Bounds.left + Width();
}

void TuxGridDetailsSiteLeftTabsViewInfo::AdjustClientBounds(TRect& R) { R.left += Width(); }

// -- top tabs --

TClass TuxGridDetailsSiteTopTabsViewInfo::GetTabClass() { return TuxGridDetailsSiteTopTabViewInfo::StaticClass(); }

// The same sum as for left tabs, with heights as thickness: tabs of 17 with an offset of 2 give 17
// + 2 + 4 + 1 = 24.
int TuxGridDetailsSiteTopTabsViewInfo::CalculateHeight() {
  int Result = MaxTabThickness();
  if (Count() > 1) Result += GetActiveTabOffset();
  return Result + TabsRootSize + 1;
}

int TuxGridDetailsSiteTopTabsViewInfo::CalculateWidth() { return 4 + SumTabLength(); }

// Along a top strip the length is the tab's width; MaxTabThickness and SumTabLength get the right
// axis through this override and the next.
int TuxGridDetailsSiteTopTabsViewInfo::GetTabLength(TuxCustomGridDetailsSiteTabViewInfo* Tab) {
  return Tab->CalculateWidth();
}

int TuxGridDetailsSiteTopTabsViewInfo::GetTabThickness(TuxCustomGridDetailsSiteTabViewInfo* Tab) {
  return Tab->CalculateHeight();
}

// Widens a narrow detail to the strip; CalculateWidth still applies the master's maximum
// afterwards.
void TuxGridDetailsSiteTopTabsViewInfo::AdjustDetailWidth(int& W) { W = std::max(W, Width()); }

void TuxGridDetailsSiteTopTabsViewInfo::GetRootBounds(TRect& R) {
  R = Bounds;
  R.top = R.bottom - TabsRootSize;
}

void TuxGridDetailsSiteTopTabsViewInfo::Calculate(const TRect& R) {
  TuxCustomGridDetailsSiteTabsViewInfo::Calculate(R);
  // Trimmed after the inherited layout, which needs and stores the full rectangle.
  Bounds.bottom = Bounds.top + Height();
}

void TuxGridDetailsSiteTopTabsViewInfo::AdjustClientBounds(TRect& R) { R.top += Height(); }

// ===========================================================================
// one tab

TuxCustomGridDetailsSiteTabViewInfo::TuxCustomGridDetailsSiteTabViewInfo(
    TuxCustomGridDetailsSiteTabsViewInfo* ATabsViewInfo, TuxGridLevel* ALevel)
    : FTabsViewInfo(ATabsViewInfo), FLevel(ALevel), FIndex(ALevel ? ALevel->VisibleIndex() : -1) {}

bool TuxCustomGridDetailsSiteTabViewInfo::IsActive() { return FLevel && FLevel == DetailsSite()->GetActiveLevel(); }

namespace {

// Finds the position in the strip by identity. The tab's stored Index is the level's visible index
// at creation, which need not be its place in the list.
int IndexOfTab(TuxCustomGridDetailsSiteTabsViewInfo* Tabs, TuxCustomGridDetailsSiteTabViewInfo* Tab) {
  for (int I = 0; I < Tabs->Count(); ++I)
    if (Tabs->Items(I) == Tab) return I;
  return -1;
}

}  // namespace

// Left means the previous tab in the strip, which for vertical tabs is the one above.
bool TuxCustomGridDetailsSiteTabViewInfo::HasLeftNeighbourActive() {
  const int I = IndexOfTab(FTabsViewInfo, this);
  return I > 0 && FTabsViewInfo->Items(I - 1)->IsActive();
}

bool TuxCustomGridDetailsSiteTabViewInfo::HasRightNeighbourActive() {
  const int I = IndexOfTab(FTabsViewInfo, this);
  return I >= 0 && I + 1 < FTabsViewInfo->Count() && FTabsViewInfo->Items(I + 1)->IsActive();
}

TuxButtonState TuxCustomGridDetailsSiteTabViewInfo::TabState() {
  if (IsActive()) return uxbsPressed;
  return ButtonState();
}

TuxGridCellState TuxCustomGridDetailsSiteTabViewInfo::GetState() {
  // An active tab draws as pressed, the others by their mouse state.
  if (IsActive()) return gcsPressed;
  return TuxCustomGridCellViewInfo::GetState();
}

int TuxCustomGridDetailsSiteTabViewInfo::CalculateHeight() { return TextHeight() + 4; }

// The 10 is the room for the 5 pixels GetTextBounds takes off on either side; change both
// together.
int TuxCustomGridDetailsSiteTabViewInfo::CalculateWidth() { return TextWidth() + 4 + 10; }

int TuxCustomGridDetailsSiteTabViewInfo::GetBorderWidth(TuxBorder) {
  return DetailsSite()->GetLookAndFeelPainter()->TabBorderSize(IsVertical());
}

TuxCanvas* TuxCustomGridDetailsSiteTabViewInfo::GetCanvas() { return DetailsSite()->GetCanvas(); }

TClass TuxCustomGridDetailsSiteTabViewInfo::GetHitTestClass() { return TuxGridDetailsSiteTabHitTest::StaticClass(); }

TClass TuxCustomGridDetailsSiteTabViewInfo::GetPainterClass() { return TuxGridDetailsSiteTabPainter::StaticClass(); }

bool TuxCustomGridDetailsSiteTabViewInfo::IsHotTrackable() {
  return uxGridDetailTabsHotTrack(DetailsSite(), IsVertical());
}

bool TuxCustomGridDetailsSiteTabViewInfo::HasFocusRect() {
  // Only a designer selects levels; there is none at run time.
  return false;
}

void TuxCustomGridDetailsSiteTabViewInfo::GetText(AnsiString& AText) { AText = FLevel ? FLevel->Caption() : ""; }

void TuxCustomGridDetailsSiteTabViewInfo::GetTextBounds(TRect& R) {
  TuxCustomGridCellViewInfo::GetTextBounds(R);
  InflateRect(&R, -5, 0);
}

// The prefix flag goes with the caption chosen in GetDisplayText. Both test ShowsAccelerators, and
// they have to agree or the accelerator mark is drawn wrongly.
unsigned TuxCustomGridDetailsSiteTabViewInfo::GetTextAttributes(bool ForPainting) {
  unsigned F = TuxCustomGridCellViewInfo::GetTextAttributes(ForPainting);
  if (DetailsSite()->ShowsAccelerators()) F |= ctfShowPrefix;
  return F;
}

void TuxCustomGridDetailsSiteTabViewInfo::GetDisplayText(AnsiString& AText) {
  if (!FLevel)
    AText.clear();
  else if (DetailsSite()->ShowsAccelerators())
    AText = FLevel->Caption();
  else
    AText = FLevel->GetDisplayCaption();
}

// Tab styles belong to the parent level, which may vary them by master record. A level without a
// parent leaves the parameters as they came.
void TuxCustomGridDetailsSiteTabViewInfo::GetViewParams(TuxPaintParams& AParams) {
  TuxGridLevel* Parent = FLevel ? FLevel->Parent() : nullptr;
  if (Parent) Parent->Styles()->GetTabParams(DetailsSite()->GetMasterRecord(), FLevel, AParams);
}

void TuxCustomGridDetailsSiteTabViewInfo::InitHitTest(TuxCustomGridHitTest* AHitTest) {
  TuxCustomGridCellViewInfo::InitHitTest(AHitTest);
  if (auto* H = dynamic_cast<TuxGridDetailsSiteTabHitTest*>(AHitTest)) {
    H->Level = FLevel;
    // The site adds what the tab does not know, such as the master record.
    DetailsSite()->InitTabHitTest(H);
  }
}

// The inherited handling runs first, because changing the level may rebuild the site and free this
// tab; after ActiveLevelChanged no member may be touched. The second press of a double click does
// not switch again, but is still reported as handled.
bool TuxCustomGridDetailsSiteTabViewInfo::MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button,
                                                   TShiftState Shift) {
  TuxCustomGridCellViewInfo::MouseDown(AHitTest, Button, Shift);
  if (Button == mbLeft && !Shift.Contains(ssDouble)) DetailsSite()->ActiveLevelChanged(FLevel, false);
  return true;
}

// An accelerator also moves the focus to the new view, while a mouse press does not ask for that.
// As in MouseDown, the tab must not be used after the level change.
bool TuxCustomGridDetailsSiteTabViewInfo::ProcessDialogChar(Word Key) {
  if (!FLevel || !DetailsSite()->ShowsAccelerators() || !IsAccel(Key, FLevel->Caption())) return false;
  DetailsSite()->ActiveLevelChanged(FLevel, true);
  return true;
}

void TuxCustomGridDetailsSiteTabViewInfo::Invalidate() {
  if (TuxControl* C = GetControl()) {
    TRect R = Bounds;
    C->InvalidateRect(R, false);
  }
}

TuxControl* TuxCustomGridDetailsSiteTabViewInfo::GetControl() { return DetailsSite()->GetControl(); }

// -- left tab --

int TuxGridDetailsSiteLeftTabViewInfo::CalculateHeight() {
  // Borders count only where they are drawn, and the active tab adds both once more. With a text
  // height of 13 and borders of 2, the active tab is 17 + 4 + 4 = 25, a tab beside it 19, and a
  // tab with no active neighbour 21.
  int H = TuxCustomGridDetailsSiteTabViewInfo::CalculateHeight();
  const TuxBorders B = GetBorders();
  if (B & uxbTop) H += GetBorderWidth(bTop);
  if (B & uxbBottom) H += GetBorderWidth(bBottom);
  if (IsActive()) H += GetBorderWidth(bTop) + GetBorderWidth(bBottom);
  return H;
}

// Both side borders count even for the active tab, which has no right one, so the thickness does
// not depend on which tab is active.
int TuxGridDetailsSiteLeftTabViewInfo::CalculateWidth() {
  return TuxCustomGridDetailsSiteTabViewInfo::CalculateWidth() + GetBorderWidth(bLeft) + GetBorderWidth(bRight);
}

// The active tab is open on the right, toward the detail. A neighbour leaves out the side it
// shares with the active tab, which draws its own border there.
TuxBorders TuxGridDetailsSiteLeftTabViewInfo::GetBorders() {
  if (IsActive()) return uxbLeft | uxbTop | uxbBottom;
  TuxBorders B = uxbLeft | uxbRight;
  if (!HasLeftNeighbourActive()) B |= uxbTop;
  if (!HasRightNeighbourActive()) B |= uxbBottom;
  return B;
}

// Inactive tabs start further right but end at the same edge: at left 2 with width 63 the active
// tab spans 2 to 65, an inactive one 5 to 65. A width of -1 is a marker and must stay unchanged.
void TuxGridDetailsSiteLeftTabViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!IsActive()) {
    const int Offset = TabsViewInfo()->GetActiveTabOffset();
    ALeft += Offset;
    if (AWidth != -1) AWidth -= Offset;
  }
  TuxCustomGridDetailsSiteTabViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
}

// -- top tab --

int TuxGridDetailsSiteTopTabViewInfo::CalculateHeight() {
  return TuxCustomGridDetailsSiteTabViewInfo::CalculateHeight() + GetBorderWidth(bTop) + GetBorderWidth(bBottom);
}

// The horizontal counterpart of the left tab's height: drawn side borders, plus both again when
// active.
int TuxGridDetailsSiteTopTabViewInfo::CalculateWidth() {
  int W = TuxCustomGridDetailsSiteTabViewInfo::CalculateWidth();
  const TuxBorders B = GetBorders();
  if (B & uxbLeft) W += GetBorderWidth(bLeft);
  if (B & uxbRight) W += GetBorderWidth(bRight);
  if (IsActive()) W += GetBorderWidth(bLeft) + GetBorderWidth(bRight);
  return W;
}

// Open at the bottom when active, so the tab joins the detail below; neighbours omit the shared
// side.
TuxBorders TuxGridDetailsSiteTopTabViewInfo::GetBorders() {
  if (IsActive()) return uxbLeft | uxbTop | uxbRight;
  TuxBorders B = uxbTop | uxbBottom;
  if (!HasLeftNeighbourActive()) B |= uxbLeft;
  if (!HasRightNeighbourActive()) B |= uxbRight;
  return B;
}

// Inactive tabs sit lower but share the bottom edge: at top 2 with height 19 the active tab spans
// 2 to 21, an inactive one 4 to 21.
void TuxGridDetailsSiteTopTabViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!IsActive()) {
    const int Offset = TabsViewInfo()->GetActiveTabOffset();
    ATop += Offset;
    if (AHeight != -1) AHeight -= Offset;
  }
  TuxCustomGridDetailsSiteTabViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
}

// ===========================================================================
// the grid's own tabs

TuxGridTopDetailsSiteViewInfo::TuxGridTopDetailsSiteViewInfo(TuxGridControl* AControl)
    : TuxCustomGridDetailsSiteViewInfo(AControl->RootLevel()), FControl(AControl) {}

// Takes the rectangle as given instead of measuring, and leaves the view's placement to the grid.
// The size overrides of this class simply report these Bounds.
void TuxGridTopDetailsSiteViewInfo::CalculateIn(const TRect& R) {
  Bounds = R;
  if (TabsViewInfo()) TabsViewInfo()->Calculate(Bounds);
}

TuxCanvas* TuxGridTopDetailsSiteViewInfo::GetCanvas() { return FControl->Canvas(); }

TuxLookAndFeelPainterClass TuxGridTopDetailsSiteViewInfo::GetLookAndFeelPainter() {
  return FControl->LookAndFeel()->GetPainter();
}

TuxCustomGridView* TuxGridTopDetailsSiteViewInfo::GetDetailView() { return FControl->ActiveView(); }

TuxCustomGridView* TuxGridTopDetailsSiteViewInfo::GetActiveGridView() {
  // Always the active level's view: pressing a tab changes it.
  TuxCustomGridView* V = IsDestroying() ? nullptr : FControl->ActiveView();
  // Updates the inherited pointer on every call, so the free notification moves along with the
  // grid's active view. During destruction it is set to null.
  SetActiveGridView(V);
  return V && !V->IsDestroying() ? V : nullptr;
}

TuxGridLevel* TuxGridTopDetailsSiteViewInfo::GetActiveLevel() { return FControl->ActiveLevel(); }

void TuxGridTopDetailsSiteViewInfo::ActiveLevelChanged(TuxGridLevel* ALevel, bool FocusView) {
  if (!ALevel) return;
  // The grid rebuilds this site meanwhile: nothing of it is used afterwards.
  TuxGridControl* C = FControl;
  ALevel->SetActive(true);
  if (FocusView)
    if (TuxCustomGridView* V = C->ActiveView(); V && V->CanFocus()) V->SetFocused(true);
}

TuxControl* TuxGridTopDetailsSiteViewInfo::GetControl() { return FControl; }

TuxLookAndFeel* TuxGridTopDetailsSiteViewInfo::GetLookAndFeel() { return FControl->LookAndFeel(); }

// ===========================================================================
// painters

void TuxGridDetailsSitePainter::Paint() {
  DrawFrame();
  DrawTabs();
  DrawBackground();
  // Comes last, since it would otherwise clip the site's own drawing. Whatever is painted later on
  // this canvas, such as the master row, then leaves the site's area alone.
  Canvas->ExcludeClipRect(ViewInfo->Bounds);
}

void TuxGridDetailsSitePainter::DrawFrame() {
  const int W = ViewInfo->GetFrameWidth();
  if (W != 0) Canvas->FrameRect(ViewInfo->GetFrameBounds(), ViewInfo->GetFrameColor(), W);
}

void TuxGridDetailsSitePainter::DrawTabs() {
  TuxCustomGridDetailsSiteTabsViewInfo* Tabs = ViewInfo->TabsViewInfo();
  if (!Tabs) return;
  TClass C = Tabs->GetPainterClass();
  auto* P = C ? dynamic_cast<TuxGridDetailsSiteTabsPainter*>(C->Create(Tabs)) : nullptr;
  if (!P) return;
  P->Canvas = Canvas;
  try {
    P->Paint();
  } catch (...) {
    delete P;
    throw;
  }
  delete P;
}

void TuxGridDetailsSitePainter::DrawBackground() {
  TRect R;
  ViewInfo->GetClientBounds(R);
  Canvas->FillRect(R, ViewInfo->GetBkColor());
}

// Drawing is confined to the strip, and the caller's clip region is put back on both the normal
// and the failing path.
void TuxGridDetailsSiteTabsPainter::Paint() {
  TuxRegion* Saved = Canvas->GetClipRegion();
  try {
    Canvas->IntersectClipRect(ViewInfo->Bounds);
    DrawBackground();
    // The root goes before the tabs because they overlap by a pixel: in a left strip 68 wide the
    // root starts at 64 and the tabs reach 65. Drawn later, it would close off the active tab from
    // the detail.
    DrawRoot();
    DrawItems();
  } catch (...) {
    Canvas->SetClipRegion(Saved, rcoCopy);
    throw;
  }
  Canvas->SetClipRegion(Saved, rcoCopy);
}

void TuxGridDetailsSiteTabsPainter::DrawBackground() { Canvas->FillRect(ViewInfo->Bounds, ViewInfo->GetBkColor()); }

void TuxGridDetailsSiteTabsPainter::DrawRoot() {
  TRect R;
  ViewInfo->GetRootBounds(R);
  uxGridDrawDetailTabsRoot(Canvas, ViewInfo, R);
}

void TuxGridDetailsSiteTabsPainter::DrawItems() {
  for (int I = 0; I < ViewInfo->Count(); ++I) ViewInfo->Items(I)->Paint(Canvas);
}

void TuxGridDetailsSiteTabPainter::DrawBorder(TuxBorder Side) {
  // The tab's look draws its borders together with its content.
  if (!uxGridDetailTabDrawsItself(TabViewInfo())) {
    TRect R;
    ViewInfo->GetBorderBounds(Side, R);
    TabViewInfo()->DetailsSite()->GetLookAndFeelPainter()->DrawTabBorder(Canvas, R, Side, ViewInfo->Borders,
                                                                         TabViewInfo()->IsVertical());
  }
}

// Three ways in order of preference: the page control's painter, the look-and-feel painter's own
// tab, and the ordinary cell content. The first also draws the borders, so its condition must
// match the one in DrawBorder.
void TuxGridDetailsSiteTabPainter::DrawContent() {
  if (uxGridDetailTabDrawsItself(TabViewInfo())) {
    uxGridDrawDetailTab(Canvas, TabViewInfo());
    return;
  }
  TuxLookAndFeelPainterClass LF = TabViewInfo()->DetailsSite()->GetLookAndFeelPainter();
  const bool Vertical = TabViewInfo()->IsVertical();
  if (LF->IsDrawTabImplemented(Vertical)) {
    AnsiString T;
    ViewInfo->GetDisplayText(T);
    LF->DrawTab(Canvas, ViewInfo->Bounds, false, ViewInfo->Params.Color, ViewInfo->Params.TextColor,
                ViewInfo->Params.Font, Vertical, TabViewInfo()->TabState(), T, ViewInfo->Borders);
  } else {
    TuxCustomGridCellPainter::DrawContent();
  }
}

// ===========================================================================
// the look of the tabs

namespace {

// A hidden tab control with one tab: through it the page control's painter
// of a look-and-feel kind draws one detail tab at a time.
class TuxGridDetailTabRenderer : public TuxCustomTabControl {
 public:
  TuxGridDetailTabRenderer() : TuxCustomTabControl(nullptr) {}
};

// Null until the first tab is drawn and again after uxGridFreeDetailTabRenderer.
TuxGridDetailTabRenderer* GDetailTabRenderer = nullptr;

TuxGridDetailTabRenderer* DetailTabRenderer() {
  if (!GDetailTabRenderer) {
    GDetailTabRenderer = NewObject<TuxGridDetailTabRenderer>();
    // Adds the one tab that uxGridDrawDetailTab fetches by index 0 and refills for each drawing.
    GDetailTabRenderer->Tabs()->Add("");
  }
  return GDetailTabRenderer;
}

}  // namespace

bool uxGridDetailTabDrawsItself(TuxCustomGridDetailsSiteTabViewInfo* Tab) {
  return Tab->DetailsSite()->GetLookAndFeel() != nullptr && PaintersFactory() != nullptr;
}

// Call only when uxGridDetailTabDrawsItself is true, because the look and feel is used without a
// null test. The renderer is shared, so its settings are loaded from the tab before it paints.
void uxGridDrawDetailTab(TuxCanvas* Canvas, TuxCustomGridDetailsSiteTabViewInfo* Tab) {
  const TRect B = Tab->Bounds;
  if (IsRectEmpty(&B)) return;
  TuxGridDetailTabRenderer* R = DetailTabRenderer();
  TuxLookAndFeel* L = Tab->DetailsSite()->GetLookAndFeel();
  R->LookAndFeel()->SetKind(L->Kind());
  R->LookAndFeel()->SetNativeStyle(L->NativeStyle());
  const bool Vertical = Tab->IsVertical();
  AnsiString Caption;
  Tab->GetDisplayText(Caption);
  TuxTab* T = R->Tabs()->Tabs(0);
  T->SetCaption(Caption);
  T->SetColor(Tab->Params.Color);
  if (Tab->Params.Font) R->SetFont(Tab->Params.Font);
  // Set after the font, whose assignment could bring its own colour.
  R->Font()->SetColor(Tab->Params.TextColor);
  R->SetColor(Tab->TabsViewInfo()->GetBkColor());
  R->SetTabPosition(Vertical ? tpLeft : tpTop);
  R->SetRotate(Vertical);
  // The tab takes the detail tab's size: its length along the strip and its
  // thickness across it.
  const int W = B.right - B.left, H = B.bottom - B.top;
  R->SetTabWidth(SmallInt(Vertical ? W : W));
  R->SetTabHeight(SmallInt(Vertical ? H : H));
  // An index of -1 leaves the renderer's tab unselected, so it is drawn as inactive.
  R->SetTabIndex(Tab->IsActive() ? 0 : -1);
  R->SetBounds(0, 0, W + 64, H + 64);
  // Read after size, position and rotation are set, as the tab's rectangle depends on them.
  const TRect F = T->FullRect();
  TuxRegion* Saved = Canvas->GetClipRegion();
  try {
    Canvas->IntersectClipRect(B);
    // Shifts the control so that its tab lands on the detail tab: with B.left at 50 and F.left at
    // 2 it is painted from 48. The clip to B hides the rest of the control.
    R->PaintTo(Canvas->Handle(), B.left - F.left, B.top - F.top);
  } catch (...) {
    Canvas->SetClipRegion(Saved, rcoCopy);
    throw;
  }
  Canvas->SetClipRegion(Saved, rcoCopy);
}

void uxGridDrawDetailTabsRoot(TuxCanvas* Canvas, TuxCustomGridDetailsSiteTabsViewInfo* Tabs, const TRect& R) {
  Tabs->DetailsSite()->GetLookAndFeelPainter()->DrawTabsRoot(Canvas, R, Tabs->GetRootBorders(), Tabs->IsVertical());
}

bool uxGridDetailTabsHotTrack(TuxCustomGridDetailsSiteViewInfo* Site, bool Vertical) {
  return Site->GetLookAndFeelPainter()->IsTabHotTrack(Vertical);
}

// The global is cleared before the delete, so nothing finds a half-destroyed control through it.
// Calling this twice does no harm, and a later drawing would make a new renderer.
void uxGridFreeDetailTabRenderer() {
  TuxGridDetailTabRenderer* R = GDetailTabRenderer;
  GDetailTabRenderer = nullptr;
  delete R;
}
