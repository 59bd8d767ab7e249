// Auto-hide: the bars at the edges of a form-edge dock site, the windows that
// carry a control slid out of a bar, and the site's timers and slide animation.
#include <algorithm>

#include "docking/kxdockcontrol.h"
#include "docking/kxdockinternal.h"
#include "docking/kxdockpainters.h"

// ---- the container of a slid-out control ----

TkxDockSiteAutoHideContainer::TkxDockSiteAutoHideContainer(TComponent* AOwner) : TWinControl(AOwner) {
  // Starts hidden, so that creating it for a control going into a bar shows no empty window. The
  // style assignment replaces the whole set; csNoDesignVisible lets the container stay hidden in
  // the form designer too.
  FVisible = false;
  FControlStyle = {csNoDesignVisible};
}

// Guards the designer: a control that contains a dock site may not be dropped into the container.
// LParam is nonzero for an insertion, so removals pass, and so does the loading of a form. The
// test comes before the inherited handling.
void TkxDockSiteAutoHideContainer::CMControlListChange(TMessage& Message) {
  if (Message.LParam && ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading)) {
    auto* C = reinterpret_cast<TControl*>(Message.WParam);
    if (C && kxDockingContainsDockSite(C)) kxDockingError(kxsDockSiteParent);
  }
  TWinControl::Dispatch(Message);
}

// ---- hide bars ----

bool TkxDockSiteHideBar::Contains(TkxCustomDockControl* AControl) const {
  return std::find(FDockControls.begin(), FDockControls.end(), AControl) != FDockControls.end();
}

// The button rectangles are not extended here; they follow at the next Calculate, which is why the
// loops over both lists check both sizes.
void TkxDockSiteHideBar::AddDockControl(TkxCustomDockControl* AControl) {
  FDockControls.push_back(AControl);
  CreateAutoHideContainer(AControl);
  // The first control makes the bar take up space, so the window's frame must be worked out again.
  // Later controls leave the bar's thickness as it is.
  if (FDockControls.size() == 1) FOwner->NCChanged(true);
  FOwner->HideBarWindowsNeeded();
}

// The control leaves its container while it is still listed in the bar. When the last one goes,
// the bar's thickness falls to zero and the frame changes again.
void TkxDockSiteHideBar::RemoveDockControl(TkxCustomDockControl* AControl) {
  DestroyAutoHideContainer(AControl);
  FDockControls.erase(std::remove(FDockControls.begin(), FDockControls.end(), AControl), FDockControls.end());
  if (FDockControls.empty()) FOwner->NCChanged(true);
}

void TkxDockSiteHideBar::CreateAutoHideContainer(TkxCustomDockControl* AControl) {
  // The container becomes a sibling of the site, not its child, so it can slide over the form's
  // other controls. It is brought to the front for the same reason.
  auto* C = NewObject<TkxDockSiteAutoHideContainer>(FOwner);
  C->SetAnchors(GetContainerAnchors());
  C->SetParent(FOwner->Parent());
  C->BringToFront();
  // The lock is held to the end of the method, across the change of alignment, parent and
  // visibility. The control ends up hidden inside the container, with its original size assigned
  // as it is each time it goes back into its bar.
  TkxLayoutLock Lock(AControl);
  AControl->SetAlign(GetControlAlign());
  AControl->SetParent(C);
  AControl->SetVisibleSilently(false);
  AControl->AssignOriginalSize(AControl);
}

void TkxDockSiteHideBar::DestroyAutoHideContainer(TkxCustomDockControl* AControl) {
  TkxDockSiteAutoHideContainer* C = AControl->AutoHideContainer();
  if (!C) return;
  {
    TkxLayoutLock Lock(AControl);
    // Turns off painting of the container while its content moves out. It is not turned on again,
    // as the container is deleted below; the handle test keeps the call from creating a window
    // just for this.
    if (C->HandleAllocated()) SendMessageA(C->Handle(), WM_SETREDRAW, 0, 0);
    AControl->SetVisibleSilently(true);
    // The control's present dock parent is handed back to its setter. If the control still sits in
    // the container after that, the next step moves it out explicitly.
    AControl->SetParentDockControl(AControl->ParentDockControl());
    // The container frees its child windows: the control must have left it.
    if (AControl->Parent() == C) AControl->SetParent(AControl->ParentDockControl());
    AControl->SetDockType(AControl->DockType());
    AControl->AssignOriginalSize(AControl);
  }
  // Outside the block, so the layout lock is released before the container goes.
  delete C;
  // Back in a side container, the control is laid out at the container's
  // length across its edge, not at the one it slid out at: that is its
  // original length now, as for any item of the container.
  if (AControl->SideContainer()) AControl->UpdateOriginalSize();
}

// The site's client area in the coordinates of its parent, where the containers live. Both origins
// are screen points: with the site's at (120, 80), the parent's at (100, 50) and a client size of
// 300 × 200, the result is (20, 30, 320, 230).
TRect TkxDockSiteHideBar::AutoHideArea() {
  TPoint O = FOwner->ClientOrigin();
  TPoint PO = FOwner->Parent() ? FOwner->Parent()->ClientOrigin() : TPoint(0, 0);
  return kxRect(O.x - PO.x, O.y - PO.y, O.x - PO.x + FOwner->ClientWidth(), O.y - PO.y + FOwner->ClientHeight());
}

// Null when nothing is sliding. The tests for collapsed and expanded then answer true, so an
// animation without a subject counts as finished.
TkxDockSiteAutoHideContainer* TkxDockSiteHideBar::MovingContainer() {
  TkxCustomDockControl* M = FOwner->MovingControl();
  return M ? M->AutoHideContainer() : nullptr;
}

// The length along the bar; callers pass the image's height for upright bars and its width for
// level ones. With spacing 4, a 50-pixel caption and no image, the button is 62 long, and with a
// 16-pixel image 82. A tab container with three valid pages, a widest caption of 50 and a default
// image of 16 gets 8 + 50 + 3 × 24 = 130.
int TkxDockSiteHideBar::ButtonLength(TkxCustomDockControl* AControl, int ImageExtent, int DefaultImageExtent) {
  TkxDockControlPainter* P = FOwner->Painter();
  const int S = P->HideBarButtonSpacing();
  TCanvas* Cv = FOwner->MeasureCanvas();
  if (auto* T = dynamic_cast<TkxTabContainerDockSite*>(AControl)) {
    // the widest caption, then one image cell for each page
    int Widest = 0, Count = 0;
    for (int i = 0; i < T->ChildCount(); ++i)
      if (T->IsValidChild(T->Children(i))) {
        Widest = std::max(Widest, kxTextWidth(Cv, T->Children(i)->Caption()));
        ++Count;
      }
    return 2 * S + Widest + (2 * S + DefaultImageExtent) * Count;
  }
  int L = S + kxTextWidth(Cv, AControl->Caption()) + S;
  return ImageExtent == 0 ? L + S : L + 2 * S + ImageExtent;
}

// P is in window coordinates, like the button rectangles. ASubControl is set when the hit button
// belongs to a tab container, and is null otherwise.
TkxCustomDockControl* TkxDockSiteHideBar::GetControlAtPos(const TPoint& P, TkxCustomDockControl*& ASubControl) {
  ASubControl = nullptr;
  // The rectangles may lag behind the controls until the next Calculate, so a control without a
  // rectangle yet cannot be hit.
  for (std::size_t i = 0; i < FDockControls.size() && i < FButtonRects.size(); ++i)
    if (kxPtInRect(FButtonRects[i], P)) {
      if (auto* T = dynamic_cast<TkxTabContainerDockSite*>(FDockControls[i]))
        ASubControl = GetTabContainerChildAtPos(P, T);
      return FDockControls[i];
    }
  return nullptr;
}

// Inactive pages take one cell each: those before the active page are packed from Start, those
// after it from End, and the active page has all that lies between. For a button from 0 to 130
// with cells of 24 and page 1 of three active, 0 to 23 is page 0, 106 to 129 is page 2, and the
// rest is page 1.
TkxCustomDockControl* TkxDockSiteHideBar::TabChildAtPos(int Pos, int Start, int End,
                                                        TkxTabContainerDockSite* T, bool Vertical) {
  TkxDockControlPainter* P = FOwner->Painter();
  TkxCustomDockControl* Active = T->ActiveChild();
  // Without an active page, A is -1: the first loop does nothing, the second goes through all
  // pages from the end, and a point outside their cells gives null.
  const int A = Active ? Active->DockIndex() : -1;
  int From = Start;
  for (int i = 0; i < A; ++i)
    if (T->IsValidChild(T->Children(i))) {
      const int Cell = P->HideBarCellLength(Vertical);
      if (Pos >= From && Pos < From + Cell) return T->Children(i);
      From += Cell;
    }
  // Walks backwards because the last page sits at the very end of the button. Invalid pages take
  // no cell, just as ButtonLength gives them none.
  int To = End;
  for (int i = T->ChildCount() - 1; i > A; --i)
    if (T->IsValidChild(T->Children(i))) {
      const int Cell = P->HideBarCellLength(Vertical);
      if (Pos >= To - Cell && Pos < To) return T->Children(i);
      To -= Cell;
    }
  return Active;
}

// ---- left and right bars ----

void TkxDockSiteLeftHideBar::Calculate(TRect& R) {
  // An empty bar gets a strip of zero width, so CalculateNC can subtract the bounds without asking
  // whether it is in use. R itself is left alone: each bar is placed against the same rectangle
  // and CalculateNC cuts them off afterwards.
  const bool Has = !FDockControls.empty();
  FBounds = kxRect(R.left, R.top, R.left + (Has ? FOwner->Painter()->HideBarWidth() : 0), R.bottom);
  FButtonRects.assign(FDockControls.size(), TRect());
  if (Has) CalculateButtons(R);
}

// Measured back from the right edge: with R.right at 500 and a bar width of 22, the strip runs
// from 478 to 500.
void TkxDockSiteRightHideBar::Calculate(TRect& R) {
  const bool Has = !FDockControls.empty();
  FBounds = kxRect(R.right - (Has ? FOwner->Painter()->HideBarWidth() : 0), R.top, R.right, R.bottom);
  FButtonRects.assign(FDockControls.size(), TRect());
  if (Has) CalculateButtons(R);
}

// Lays the buttons from top to bottom inside FBounds, which Calculate must have set, with
// FButtonRects already sized to the controls.
void TkxDockSiteLeftHideBar::CalculateButtons(const TRect&) {
  TkxDockControlPainter* P = FOwner->Painter();
  const int S = P->HideBarButtonSpacing(), I = P->HideBarButtonIndent();
  int Pos = FBounds.top + S;
  // The bars share their corners, since all are placed against the same rectangle. Starting below
  // the top bar keeps buttons out of that corner. With spacing 4, a top bar 22 high and lengths 60
  // and 80, the buttons span 26 to 86 and 90 to 170.
  if (TkxDockSiteHideBar* Top = FOwner->GetHideBarByPosition(ahpTop); Top && Top->Visible()) Pos += P->HideBarHeight();
  for (std::size_t i = 0; i < FDockControls.size(); ++i) {
    const int L = GetButtonLength(FDockControls[i]);
    FButtonRects[i] = kxRect(FBounds.left + I, Pos, FBounds.right - I, Pos + L);
    Pos += L + S;
  }
}

// Buttons run downwards here, so the image's height is what counts towards the length.
int TkxDockSiteLeftHideBar::GetButtonLength(TkxCustomDockControl* AControl) {
  TkxDockControlPainter* P = FOwner->Painter();
  return ButtonLength(AControl, P->GetImageHeight(), P->GetDefaultImageHeight());
}

bool TkxDockSiteLeftHideBar::IsContainerCollapsed() {
  TkxDockSiteAutoHideContainer* C = MovingContainer();
  return !C || C->Width() < 1;
}

// Full width is the control's original width, the same value ExpandContainer sets, so a container
// that has been expanded ends the slide.
bool TkxDockSiteLeftHideBar::IsContainerExpanded() {
  TkxDockSiteAutoHideContainer* C = MovingContainer();
  return !C || C->Width() >= FOwner->MovingControl()->OriginalWidth();
}

void TkxDockSiteLeftHideBar::ExpandContainer(TkxCustomDockControl* AControl) {
  if (TkxDockSiteAutoHideContainer* C = AControl->AutoHideContainer()) {
    const TRect A = AutoHideArea();
    C->SetBounds(A.left, A.top, AControl->OriginalWidth(), A.bottom - A.top);
  }
}

// The height stays at the full area, so the container is a line of no width on the edge from which
// a slide can start.
void TkxDockSiteLeftHideBar::CollapseContainer(TkxCustomDockControl* AControl) {
  if (TkxDockSiteAutoHideContainer* C = AControl->AutoHideContainer()) {
    const TRect A = AutoHideArea();
    C->SetBounds(A.left, A.top, 0, A.bottom - A.top);
  }
}

// One animation step, positive outwards and negative inwards, clamped at both ends. With an
// original width of 200 and a step of 30, a width of 180 goes straight to 200, and a width of 20
// going back goes to 0. Without the clamp the container would overshoot the control's size or get
// a negative width.
void TkxDockSiteLeftHideBar::ResizeContainer(int ADelta) {
  TkxDockSiteAutoHideContainer* C = MovingContainer();
  TkxCustomDockControl* M = FOwner->MovingControl();
  if (!C || !M) return;
  if (ADelta > 0 && C->Width() + ADelta > M->OriginalWidth()) ExpandContainer(M);
  else if (ADelta < 0 && C->Width() + ADelta < 0) CollapseContainer(M);
  else C->SetBounds(C->Left(), C->Top(), C->Width() + ADelta, C->Height());
}

// The container's right edge stays on the area's right edge, so its left is found by subtracting
// the width.
void TkxDockSiteRightHideBar::ExpandContainer(TkxCustomDockControl* AControl) {
  if (TkxDockSiteAutoHideContainer* C = AControl->AutoHideContainer()) {
    const TRect A = AutoHideArea();
    C->SetBounds(A.right - AControl->OriginalWidth(), A.top, AControl->OriginalWidth(), A.bottom - A.top);
  }
}

// A container of no width at the right edge, the starting point for a slide to the left.
void TkxDockSiteRightHideBar::CollapseContainer(TkxCustomDockControl* AControl) {
  if (TkxDockSiteAutoHideContainer* C = AControl->AutoHideContainer()) {
    const TRect A = AutoHideArea();
    C->SetBounds(A.right, A.top, 0, A.bottom - A.top);
  }
}

// Growth moves the left edge by the same amount, which keeps the right edge still: left 470 and
// width 30 become 440 and 60 after a step of 30, both ending at 500. The limits are those of the
// left bar.
void TkxDockSiteRightHideBar::ResizeContainer(int ADelta) {
  TkxDockSiteAutoHideContainer* C = MovingContainer();
  TkxCustomDockControl* M = FOwner->MovingControl();
  if (!C || !M) return;
  if (ADelta > 0 && C->Width() + ADelta > M->OriginalWidth()) ExpandContainer(M);
  else if (ADelta < 0 && C->Width() + ADelta < 0) CollapseContainer(M);
  else C->SetBounds(C->Left() - ADelta, C->Top(), C->Width() + ADelta, C->Height());
}

// The later test wins: a visible control that is not auto-hidden gives the site its full width.
// Otherwise the bar's width is used, or 0 when no bar is visible.
void TkxDockSiteLeftHideBar::UpdateOwnerAutoSize(TkxCustomDockControl* AControl) {
  int Extent = 0;
  if (FOwner->HasAutoHideControls()) Extent = FOwner->Painter()->HideBarWidth();
  if (AControl->Visible() && !AControl->AutoHide()) Extent = AControl->OriginalWidth();
  FOwner->SetAutoSizeBounds(Extent, AControl->OriginalHeight());
}

// Finds the tab container's own button and hands its vertical extent to TabChildAtPos. Null when T
// has no button in this bar.
TkxCustomDockControl* TkxDockSiteLeftHideBar::GetTabContainerChildAtPos(const TPoint& P,
                                                                         TkxTabContainerDockSite* T) {
  for (std::size_t i = 0; i < FDockControls.size() && i < FButtonRects.size(); ++i)
    if (FDockControls[i] == T) {
      return TabChildAtPos(P.y, FButtonRects[i].top, FButtonRects[i].bottom, T, true);
    }
  return nullptr;
}

// ---- top and bottom bars ----

void TkxDockSiteTopHideBar::Calculate(TRect& R) {
  // The strip spans the full width, including the corners it shares with the upright bars.
  const bool Has = !FDockControls.empty();
  FBounds = kxRect(R.left, R.top, R.right, R.top + (Has ? FOwner->Painter()->HideBarHeight() : 0));
  FButtonRects.assign(FDockControls.size(), TRect());
  if (Has) CalculateButtons(R);
}

// Measured up from the bottom edge, so an empty bar collapses onto R.bottom.
void TkxDockSiteBottomHideBar::Calculate(TRect& R) {
  const bool Has = !FDockControls.empty();
  FBounds = kxRect(R.left, R.bottom - (Has ? FOwner->Painter()->HideBarHeight() : 0), R.right, R.bottom);
  FButtonRects.assign(FDockControls.size(), TRect());
  if (Has) CalculateButtons(R);
}

void TkxDockSiteTopHideBar::CalculateButtons(const TRect&) {
  TkxDockControlPainter* P = FOwner->Painter();
  const int S = P->HideBarButtonSpacing(), I = P->HideBarButtonIndent();
  int Pos = FBounds.left + S;
  // Gives way to a visible left bar as the left bar gives way to the top one, so with both present
  // their common corner holds no buttons.
  if (TkxDockSiteHideBar* L = FOwner->GetHideBarByPosition(ahpLeft); L && L->Visible()) Pos += P->HideBarWidth();
  for (std::size_t i = 0; i < FDockControls.size(); ++i) {
    const int Len = GetButtonLength(FDockControls[i]);
    FButtonRects[i] = kxRect(Pos, FBounds.top + I, Pos + Len, FBounds.bottom - I);
    Pos += Len + S;
  }
}

// Buttons run sideways here, so the image's width adds to the length.
int TkxDockSiteTopHideBar::GetButtonLength(TkxCustomDockControl* AControl) {
  TkxDockControlPainter* P = FOwner->Painter();
  return ButtonLength(AControl, P->GetImageWidth(), P->GetDefaultImageWidth());
}

bool TkxDockSiteTopHideBar::IsContainerCollapsed() {
  TkxDockSiteAutoHideContainer* C = MovingContainer();
  return !C || C->Height() < 1;
}

// The slide is vertical, so it ends at the original height; the width spans the whole area
// throughout.
bool TkxDockSiteTopHideBar::IsContainerExpanded() {
  TkxDockSiteAutoHideContainer* C = MovingContainer();
  return !C || C->Height() >= FOwner->MovingControl()->OriginalHeight();
}

void TkxDockSiteTopHideBar::ExpandContainer(TkxCustomDockControl* AControl) {
  if (TkxDockSiteAutoHideContainer* C = AControl->AutoHideContainer()) {
    const TRect A = AutoHideArea();
    C->SetBounds(A.left, A.top, A.right - A.left, AControl->OriginalHeight());
  }
}

void TkxDockSiteTopHideBar::CollapseContainer(TkxCustomDockControl* AControl) {
  if (TkxDockSiteAutoHideContainer* C = AControl->AutoHideContainer()) {
    const TRect A = AutoHideArea();
    C->SetBounds(A.left, A.top, A.right - A.left, 0);
  }
}

// The vertical counterpart of the left bar's step: the top edge is fixed and the height grows or
// shrinks within 0 and the original height.
void TkxDockSiteTopHideBar::ResizeContainer(int ADelta) {
  TkxDockSiteAutoHideContainer* C = MovingContainer();
  TkxCustomDockControl* M = FOwner->MovingControl();
  if (!C || !M) return;
  if (ADelta > 0 && C->Height() + ADelta > M->OriginalHeight()) ExpandContainer(M);
  else if (ADelta < 0 && C->Height() + ADelta < 0) CollapseContainer(M);
  else C->SetBounds(C->Left(), C->Top(), C->Width(), C->Height() + ADelta);
}

// The bottom edge stays on the area's bottom, so the top is that edge less the control's original
// height.
void TkxDockSiteBottomHideBar::ExpandContainer(TkxCustomDockControl* AControl) {
  if (TkxDockSiteAutoHideContainer* C = AControl->AutoHideContainer()) {
    const TRect A = AutoHideArea();
    C->SetBounds(A.left, A.bottom - AControl->OriginalHeight(), A.right - A.left, AControl->OriginalHeight());
  }
}

void TkxDockSiteBottomHideBar::CollapseContainer(TkxCustomDockControl* AControl) {
  if (TkxDockSiteAutoHideContainer* C = AControl->AutoHideContainer()) {
    const TRect A = AutoHideArea();
    C->SetBounds(A.left, A.bottom, A.right - A.left, 0);
  }
}

// The top moves against the height: a step of 30 takes a container with top 370 and height 30 to
// 340 and 60, with its bottom still at 400.
void TkxDockSiteBottomHideBar::ResizeContainer(int ADelta) {
  TkxDockSiteAutoHideContainer* C = MovingContainer();
  TkxCustomDockControl* M = FOwner->MovingControl();
  if (!C || !M) return;
  if (ADelta > 0 && C->Height() + ADelta > M->OriginalHeight()) ExpandContainer(M);
  else if (ADelta < 0 && C->Height() + ADelta < 0) CollapseContainer(M);
  else C->SetBounds(C->Left(), C->Top() - ADelta, C->Width(), C->Height() + ADelta);
}

// Here the height is the variable extent and the width is the control's own; otherwise the order
// of the cases is that of the upright bar.
void TkxDockSiteTopHideBar::UpdateOwnerAutoSize(TkxCustomDockControl* AControl) {
  int Extent = 0;
  if (FOwner->HasAutoHideControls()) Extent = FOwner->Painter()->HideBarHeight();
  if (AControl->Visible() && !AControl->AutoHide()) Extent = AControl->OriginalHeight();
  FOwner->SetAutoSizeBounds(AControl->OriginalWidth(), Extent);
}

// The same search as for the upright bars, but with the point's x and the button's horizontal
// extent.
TkxCustomDockControl* TkxDockSiteTopHideBar::GetTabContainerChildAtPos(const TPoint& P, TkxTabContainerDockSite* T) {
  for (std::size_t i = 0; i < FDockControls.size() && i < FButtonRects.size(); ++i)
    if (FDockControls[i] == T) {
      return TabChildAtPos(P.x, FButtonRects[i].left, FButtonRects[i].right, T, false);
    }
  return nullptr;
}

// ---- the site's side ----

TkxDockSiteHideBar* TkxDockSite::GetHideBarByControl(TkxCustomDockControl* AControl) {
  // Null means the control is in no bar. FormBeingRead relies on this to spot a control marked
  // auto-hide that has not been registered yet.
  for (auto& B : FHideBars)
    if (B->Contains(AControl)) return B.get();
  return nullptr;
}

TkxDockSiteHideBar* TkxDockSite::GetHideBarByPosition(TkxAutoHidePosition APosition) {
  for (auto& B : FHideBars)
    if (B->GetPosition() == APosition) return B.get();
  return nullptr;
}

// A control in no bar reports left, so the result alone does not show that it is registered.
TkxAutoHidePosition TkxDockSite::GetAutoHidePositionOf(TkxCustomDockControl* AControl) {
  TkxDockSiteHideBar* B = GetHideBarByControl(AControl);
  return B ? B->GetPosition() : ahpLeft;
}

bool TkxDockSite::HasAutoHideControls() {
  for (auto& B : FHideBars)
    if (B->Visible()) return true;
  return false;
}

// The bars lie outside the client area, in the window's frame. The client point is converted
// first, because the bounds are kept in window coordinates.
TkxDockSiteHideBar* TkxDockSite::GetHideBarAtPos(const TPoint& ClientPoint) {
  const TPoint W = ClientToWindow(ClientPoint);
  for (auto& B : FHideBars)
    if (B->Visible() && kxPtInRect(B->Bounds(), W)) return B.get();
  return nullptr;
}

TkxCustomDockControl* TkxDockSite::GetHideBarControlAtPos(const TPoint& ClientPoint,
                                                          TkxCustomDockControl*& ASubControl) {
  // Cleared here as well, so the caller gets null even when there is no bar to search.
  ASubControl = nullptr;
  const TPoint W = ClientToWindow(ClientPoint);
  for (auto& B : FHideBars)
    if (TkxCustomDockControl* C = B->GetControlAtPos(W, ASubControl)) return C;
  return nullptr;
}

// Without a window yet (a form built hidden), the controls are laid out
// beside the hide bars, as the window's client area will have them. While a
// dock control of the form is still being read, the bars are not all known
// yet: the bounds serve, and nothing is laid out anew, until the last is read.
TRect TkxDockSite::ClientRect() {
  if (HandleAllocated() || !Parent() || IsLoading() || IsDestroying() || FormBeingRead())
    return TkxCustomDockSite::ClientRect();
  return ClientRectWithoutWindow();
}

// A hide bar that comes or goes without a window changes the client area.
void TkxDockSite::FrameChangedWithoutWindow() {
  if (!FormBeingRead()) RealignWithoutWindow();
}

// True while a dock control whose topmost dock control is this site is still loading, or is marked
// auto-hide but not yet in a bar. The second case covers the gap between reading the control and
// registering it, when the bars' thickness may still change.
bool TkxDockSite::FormBeingRead() {
  TkxDockingController* C = Controller();
  for (int i = 0; i < C->DockControlCount(); ++i) {
    TkxCustomDockControl* D = C->DockControls(i);
    if ((D->IsLoading() || (D->AutoHide() && !GetHideBarByControl(D))) && D->TopMostDockControl() == this) return true;
  }
  return false;
}

// The bars take their strips from what the inherited frame leaves. All are placed before Rect is
// cut; cutting inside the loop would push later bars inwards by the earlier ones. With Rect (0, 0,
// 500, 400) and bars of 22 at the left and top, the client area becomes (22, 22, 500, 400).
void TkxDockSite::CalculateNC(TRect& Rect) {
  TkxCustomDockSite::CalculateNC(Rect);
  for (auto& B : FHideBars) B->Calculate(Rect);
  // All four results are used without a null test, so FHideBars must hold a bar for each of these
  // positions, even when the bar has no controls.
  TkxDockSiteHideBar* L = GetHideBarByPosition(ahpLeft);
  TkxDockSiteHideBar* R = GetHideBarByPosition(ahpRight);
  TkxDockSiteHideBar* T = GetHideBarByPosition(ahpTop);
  TkxDockSiteHideBar* Bt = GetHideBarByPosition(ahpBottom);
  Rect.left += L->Bounds().right - L->Bounds().left;
  Rect.right -= R->Bounds().right - R->Bounds().left;
  Rect.top += T->Bounds().bottom - T->Bounds().top;
  Rect.bottom -= Bt->Bounds().bottom - Bt->Bounds().top;
}

// The inherited frame is painted first, then each visible bar's background, then its buttons on
// top.
void TkxDockSite::NCPaint(TCanvas* ACanvas) {
  TkxCustomDockSite::NCPaint(ACanvas);
  TkxDockControlPainter* P = Painter();
  for (auto& B : FHideBars) {
    if (!B->Visible()) continue;
    P->DrawHideBar(ACanvas, B->Bounds(), B->GetPosition());
    for (std::size_t i = 0; i < B->DockControls().size() && i < B->ButtonRects().size(); ++i)
      P->DrawHideBarButton(ACanvas, B->DockControls()[i], B->ButtonRects()[i], B->GetPosition());
  }
}

void TkxDockSite::RegisterAutoHideControl(TkxCustomDockControl* AControl, TkxAutoHidePosition APosition) {
  NCChanged(false);
  // A control that is out or sliding goes back first, since there is one pair of moving fields for
  // the whole site.
  HideImmediately(false);
  // A position outside the range would find no bar, and Bar is used below without a test; such a
  // value goes to the left bar.
  if (APosition < ahpLeft || APosition > ahpBottom) APosition = ahpLeft;
  TkxDockSiteHideBar* Bar = GetHideBarByPosition(APosition);
  AControl->SetAutoHidePosition(APosition);
  // While these are set, SetShowingControl ignores this control, and ShowImmediately and
  // CheckAutoHide do nothing, so a call set off by the change of parent cannot start a slide
  // halfway through.
  FMovingControl = AControl;
  FMovingHideBar = Bar;
  try {
    Bar->AddDockControl(AControl);
  } catch (...) {
    // Cleared on failure too. A moving control left behind would keep blocking ShowImmediately and
    // the automatic hiding.
    FMovingControl = nullptr;
    FMovingHideBar = nullptr;
    throw;
  }
  FMovingControl = nullptr;
  FMovingHideBar = nullptr;
  // The control is now hidden in its bar, so it must not remain the active one.
  if (Controller()->ActiveDockControl() == AControl) Controller()->SetActiveDockControl(nullptr);
}

void TkxDockSite::UnregisterAutoHideControl(TkxCustomDockControl* AControl) {
  NCChanged(false);
  // True leaves the container as it is: RemoveDockControl still has to take the control out of it
  // and then deletes it.
  HideImmediately(true);
  TkxDockSiteHideBar* Bar = GetHideBarByControl(AControl);
  if (Bar) {
    FMovingControl = AControl;
    FMovingHideBar = Bar;
    try {
      if (!AControl->AutoHideContainer()) kxDockingAssert(kxsAutoHideError, AnsiString());
      Bar->RemoveDockControl(AControl);
    } catch (...) {
      FMovingControl = nullptr;
      FMovingHideBar = nullptr;
      throw;
    }
    FMovingControl = nullptr;
    FMovingHideBar = nullptr;
  }
  // Done even when no bar held the control, so afterwards it carries no position in either case.
  AControl->SetAutoHidePosition(ahpUndefined);
}

void TkxDockSite::KillTimerId(UINT_PTR Id) {
  // Each timer has a flag that says whether it runs, and the start code relies on it. The flag is
  // cleared even without a window, because a destroyed window takes its timers with it; a flag
  // left set would keep the timer from being started again.
  bool* Flag = Id == kxMovingTimerID ? &FMovingTimer : Id == kxAutoHideTimerID ? &FAutoHideTimer : &FAutoShowTimer;
  if (*Flag && HandleAllocated()) KillTimer(Handle(), Id);
  *Flag = false;
}

void TkxDockSite::TimerProc(HWND Wnd, UINT, UINT_PTR Id, DWORD) {
  // Windows calls this with just a window handle, so the site is looked up from it on each tick.
  auto* S = dynamic_cast<TkxDockSite*>(FindControl(Wnd));
  if (!S) {
    if (Id != kxMovingTimerID) KillTimer(Wnd, Id);
    return;
  }
  switch (Id) {
    case kxMovingTimerID:
      // The two fields tell the direction. FShowingControl is set once a slide out has finished,
      // so a moving control equal to it is on its way back, and any other is on its way out. With
      // nothing moving the timer stops itself.
      if (!S->FMovingControl) S->KillTimerId(kxMovingTimerID);
      else if (S->FMovingControl == S->FShowingControl) S->AnimateHideStep();
      else S->AnimateShowStep();
      break;
    case kxAutoHideTimerID:
      // A timer that has outlived its control is stopped at the next tick.
      if (S->FShowingControl) S->CheckAutoHide();
      else S->KillTimerId(kxAutoHideTimerID);
      break;
    case kxAutoShowTimerID: S->AutoShowTimerElapsed(); break;
    default: break;
  }
}

// Starts a slide: out for a control, back in for null. Only a moving control means sliding out,
// only a showing one means fully out, both the same means sliding in, and neither means at rest.
void TkxDockSite::SetShowingControl(TkxCustomDockControl* AControl) {
  if (AControl) {
    // Another control still sliding goes back into its bar at once: the one
    // asked for, already made visible, would else stay so, hidden in its bar.
    if (AControl == FShowingControl || AControl == FMovingControl) return;
    // Nothing slides out of a bar that cannot be seen (the form not shown
    // yet, or closed): the control stays hidden in its bar.
    if (!OnScreen()) {
      if (AControl->AutoHideContainer() && AControl->Visible()) {
        AControl->SetVisibleSilently(false);
        AControl->AssignOriginalSize(AControl);
      }
      return;
    }
    // Also clears the moving fields and stops the moving timer, so the new slide starts from rest.
    HideImmediately(false);
    TkxDockSiteHideBar* Bar = GetHideBarByControl(AControl);
    if (!Bar) return;
    FMovingHideBar = Bar;
    FMovingControl = AControl;
    TkxDockSiteAutoHideContainer* C = AControl->AutoHideContainer();
    if (!C) kxDockingAssert(kxsAutoHideError, AnsiString());
    // Brought to zero size before it is made visible; otherwise the container could flash up at
    // its previous size.
    Bar->CollapseContainer(AControl);
    C->SetVisible(true);
    AControl->SetVisibleSilently(true);
    C->BringToFront();
    DoShowControl(AControl);
    // The first step is taken at once, and it starts the timer for the rest. The show event has
    // already fired by then, so handlers run at the start of the slide and not at its end.
    AnimateShowStep();
  } else {
    // A slide under way is not reversed, and with nothing out there is nothing to hide.
    if (FMovingControl || !FShowingControl) return;
    TkxDockSiteHideBar* Bar = GetHideBarByControl(FShowingControl);
    if (!Bar) return;
    FMovingHideBar = Bar;
    // Both fields now name the same control, which is what TimerProc takes as sliding in.
    // FShowingControl is cleared by the last step.
    FMovingControl = FShowingControl;
    if (!FShowingControl->AutoHideContainer()) kxDockingAssert(kxsAutoHideError, AnsiString());
    AnimateHideStep();
  }
}

// Moves one step, then either finishes or makes sure the timer runs. With an original width of 200
// and a step of 30 the widths are 30, 60 and so on to 180, then 200: seven steps, the first made
// directly and six by the timer.
void TkxDockSite::AnimateShowStep() {
  if (!FMovingHideBar || !FMovingControl) return;
  FMovingHideBar->ResizeContainer(AutoHideMovingSize());
  if (FMovingHideBar->IsContainerExpanded()) {
    KillTimerId(kxMovingTimerID);
    FMovingHideBar = nullptr;
    // From here the control counts as fully out. The automatic hiding starts only now, as
    // CheckAutoHide does nothing while a control is moving.
    FShowingControl = FMovingControl;
    FMovingControl = nullptr;
    StartAutoHideTimer();
  } else if (!FMovingTimer && HandleAllocated()) {
    // The lower limit of 1 also catches a negative interval, which would turn into a huge one when
    // cast to UINT.
    SetTimer(Handle(), kxMovingTimerID, UINT(std::max(1, AutoHideMovingInterval())), &TkxDockSite::TimerProc);
    FMovingTimer = true;
  }
}

// The reverse of AnimateShowStep. The hide event fires in the last step, while the control is
// still visible in its collapsed container.
void TkxDockSite::AnimateHideStep() {
  if (!FMovingHideBar || !FMovingControl) return;
  FMovingHideBar->ResizeContainer(-AutoHideMovingSize());
  if (FMovingHideBar->IsContainerCollapsed()) {
    // Kept in a local, as the field is cleared before the end.
    TkxCustomDockControl* M = FMovingControl;
    DoHideControl(M);
    KillTimerId(kxMovingTimerID);
    TkxDockSiteAutoHideContainer* C = M->AutoHideContainer();
    if (!C) kxDockingAssert(kxsAutoHideError, AnsiString());
    C->SetVisible(false);
    M->SetVisibleSilently(false);
    M->AssignOriginalSize(M);  // hidden in its bar at its own size, as when it went there
    FMovingHideBar = nullptr;
    FMovingControl = nullptr;
    FShowingControl = nullptr;
    // With both fields empty this stops the auto-hide timer, unless docking or resizing is going
    // on; the timer then stops itself at a later tick.
    CheckAutoHide();
  } else if (!FMovingTimer && HandleAllocated()) {
    SetTimer(Handle(), kxMovingTimerID, UINT(std::max(1, AutoHideMovingInterval())), &TkxDockSite::TimerProc);
    FMovingTimer = true;
  }
}

// The handle is tested first, so that asking does not create the window. IsWindowVisible is also
// false when a parent window is hidden.
bool TkxDockSite::OnScreen() { return HandleAllocated() && IsWindowVisible(Handle()); }

// Leaves AControl slid out until the pointer leaves it. On a site not shown
// (its form not shown yet, or closed) there is no pointer to leave it: the
// control stays in its bar, as one read into its bar does.
void TkxDockSite::ShowImmediately(TkxCustomDockControl* AControl) {
  // A slide under way takes precedence, and a control already out needs nothing.
  if (FMovingControl || AControl == FShowingControl || !OnScreen()) return;
  HideImmediately(false);
  TkxDockSiteHideBar* Bar = GetHideBarByControl(AControl);
  TkxDockSiteAutoHideContainer* C = AControl->AutoHideContainer();
  if (!Bar || !C) return;
  // Skips the moving state altogether: the container goes to its full size at once, and the moving
  // timer is not needed.
  FShowingControl = AControl;
  Bar->ExpandContainer(AControl);
  C->SetVisible(true);
  AControl->SetVisibleSilently(true);
  C->BringToFront();
  DoShowControl(AControl);
  StartAutoHideTimer();
}

void TkxDockSite::HideImmediately(bool KeepContainer) {
  // A control caught sliding out counts as out: left alone it would stay half
  // open over the window with no timer to take it back.
  if (TkxCustomDockControl* S = FShowingControl ? FShowingControl : FMovingControl) {
    // The event is raised before anything is hidden, so a handler still finds the control in
    // place.
    DoHideControl(S);
    if (!KeepContainer)
      if (TkxDockSiteAutoHideContainer* C = S->AutoHideContainer()) C->SetVisible(false);
    S->SetVisibleSilently(false);
    S->AssignOriginalSize(S);  // hidden in its bar at its own size, as when it went there
    TkxCustomDockControl* A = Controller()->ActiveDockControl();
    // An active control inside the one being hidden gives up its activation. The exception is an
    // activation in progress: clearing it here would undo the very change that led to this call.
    if (A && A->AutoHideControl() == S && A != Controller()->ActivatingDockControl() &&
        S != Controller()->ActivatingDockControl())
      Controller()->SetActiveDockControl(nullptr);
    FShowingControl = nullptr;
    CheckAutoHide();
  }
  // Outside the block, so a call with nothing out still leaves the site at rest, with no moving
  // timer.
  FMovingControl = nullptr;
  FMovingHideBar = nullptr;
  KillTimerId(kxMovingTimerID);
}

// Sets the full slid-out bounds, for example after the control's original size has changed. A
// control in no bar is ignored.
void TkxDockSite::UpdateAutoHideContainerBounds(TkxCustomDockControl* AControl) {
  if (TkxDockSiteHideBar* B = GetHideBarByControl(AControl)) B->ExpandContainer(AControl);
}

void TkxDockSite::StartAutoHideTimer() {
  // Stopping first makes the full interval count again from now. The timer then repeats, so
  // CheckAutoHide is asked again until the control may go.
  KillTimerId(kxAutoHideTimerID);
  if (IsDestroying() || !FShowingControl || !HandleAllocated()) return;
  SetTimer(Handle(), kxAutoHideTimerID, UINT(std::max(1, AutoHideInterval())), &TkxDockSite::TimerProc);
  FAutoHideTimer = true;
}

void TkxDockSite::StartAutoShowTimer() {
  // Unlike the auto-hide timer, a running one is not restarted, so a pointer that keeps moving
  // over the bar does not put off the moment of showing.
  if (FAutoShowTimer || !HandleAllocated()) return;
  SetTimer(Handle(), kxAutoShowTimerID, UINT(std::max(1, AutoShowInterval())), &TkxDockSite::TimerProc);
  FAutoShowTimer = true;
}

void TkxDockSite::AutoShowTimerElapsed() {
  // Used as a one-shot timer, so it is stopped before anything else happens.
  KillTimerId(kxAutoShowTimerID);
  TPoint P;
  GetCursorPos(&P);
  TkxCustomDockControl* Sub = nullptr;
  TkxCustomDockControl* C = GetHideBarControlAtPos(ScreenToClient(P), Sub);
  // The pointer's position is read anew: the control slides out if the pointer is still on the
  // button noted by the last mouse move, and not if it has left or reached another one.
  if (!FHotControl || C != FHotControl) return;
  // Resting on an inactive page's cell brings up that page. What is out goes back first, so the
  // page does not change in a control that is on view.
  if (auto* T = dynamic_cast<TkxTabContainerDockSite*>(C); T && Sub && Sub != T->ActiveChild()) {
    HideImmediately(false);
    T->SetActiveChild(Sub);
  }
  SetShowingControl(C);
}

// Decides whether the control that is out may slide back. It stays during docking, resizing or a
// slide, and while the pointer is over a bar or over the control itself.
void TkxDockSite::CheckAutoHide() {
  TkxDockingController* Ctl = Controller();
  if (Ctl->IsDocking() || Ctl->IsResizing() || FMovingControl) return;
  if (!FShowingControl) {
    KillTimerId(kxAutoHideTimerID);
    return;
  }
  TPoint P;
  GetCursorPos(&P);
  TkxCustomDockControl* C = Ctl->GetDockControlAtPos(P);
  if (C == this && GetHideBarAtPos(ScreenToClient(P))) return;
  // Compared through AutoHideControl, so a control nested inside the one that is out keeps it open
  // as well.
  if (C && C->AutoHideControl() == FShowingControl) return;
  TkxCustomDockControl* A = Ctl->ActiveDockControl();
  // Keyboard work in the control keeps it open with the pointer elsewhere, unless
  // doHideAutoHideIfActive is set.
  if (!Options().Contains(doHideAutoHideIfActive) && A && A->AutoHideControl() == FShowingControl) return;
  SetShowingControl(nullptr);
}

void TkxDockSite::DoShowControl(TkxCustomDockControl* AControl) {
  if (OnShowControl) OnShowControl(this, AControl);
}

void TkxDockSite::DoHideControl(TkxCustomDockControl* AControl) {
  if (OnHideControl) OnHideControl(this, AControl);
}

void TkxDockSite::WMMouseMove3(TWMMouse& Message) {
  TkxCustomDockSite::Dispatch(Message);
  // A nonzero result means the inherited handling has used the move, so the bars leave it alone.
  if (Message.Result) return;
  if (!IsParentFormActive() && !IsDesigning()) return;
  TkxCustomDockControl* Sub = nullptr;
  // Replaced at each move that gets this far, and null away from the buttons; a show timer already
  // running then ends without showing anything.
  FHotControl = GetHideBarControlAtPos(Message.Pos(), Sub);
  if (FHotControl) StartAutoShowTimer();
  Message.Result = 1;
}

void TkxDockSite::WMLButtonDown3(TWMMouse& Message) {
  TkxCustomDockControl* Sub = nullptr;
  if (TkxCustomDockControl* C = GetHideBarControlAtPos(Message.Pos(), Sub)) {
    // A click does not wait for the show timer: the control is activated directly, and the
    // inherited handling is skipped. Recording it as activating keeps HideImmediately from
    // clearing the activation again.
    Controller()->SetActiveDockControl(C);
    Controller()->SetActivatingDockControl(C);
    Message.Result = 1;
    return;
  }
  TkxCustomDockSite::Dispatch(Message);
}

// The form designer lets the bars have the mouse, so that their buttons work there too.
void TkxDockSite::CMDesignHitTest3(TWMMouse& Message) {
  // The whole strip answers, not just the buttons.
  if (GetHideBarAtPos(Message.Pos())) {
    Message.Result = 1;
    return;
  }
  TkxCustomDockSite::Dispatch(Message);
}

void TkxDockSite::CMMouseLeave3(TMessage& Message) {
  TkxCustomDockSite::Dispatch(Message);
  // Leaving the window restarts the delay, so the control gets a full interval before the next
  // check.
  if (FShowingControl) StartAutoHideTimer();
}
