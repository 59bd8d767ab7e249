// The non-client frame of a dock control: border, caption bar and caption
// buttons, laid out from the painter's metrics, painted through the painter
// and recalculated in step with the controller's lock.
#include <algorithm>

#include "docking/kxdockcontrol.h"
#include "docking/kxdockinternal.h"
#include "docking/kxdockpainters.h"
#include "framework/uxgraphics.h"

// The layout, the hit tests and the painting each ask this and the two predicates below afresh, so
// a button rectangle is used only while its button is present.
bool TkxCustomDockControl::HasCloseButton() { return HasCaption() && CaptionButtons().Contains(cbClose); }

bool TkxCustomDockControl::HasHideButton() {
  return HasCaption() && CaptionButtons().Contains(cbHide) && CanAutoHide();
}

bool TkxCustomDockControl::HasMaximizeButton() {
  return HasCaption() && CaptionButtons().Contains(cbMaximize) && CanMaximize();
}

// An active control in an inactive application still gets an inactive caption, and so does one
// without an Application object.
bool TkxCustomDockControl::IsCaptionActive() { return IsActive() && Application && Application->Active(); }

// Controls docked at the top or bottom carry the caption along their left edge, if the painter
// supports it. Inside a side container the container's dock type decides, not the control's own.
bool TkxCustomDockControl::IsCaptionVertical() {
  if (!Painter()->CanVerticalCaption()) return false;
  TkxDockingType T = DockType();
  if (TkxSideContainerDockSite* S = SideContainer()) T = S->DockType();
  return T == dtTop || T == dtBottom;
}

// Takes the window rectangle in R and shrinks it in place to the client area, storing the caption
// rectangles on the way. With border 2, caption height 20, button size 14 and spacing 3, a 200 by
// 100 window gets the caption (2,2,198,22), the close button (178,5,192,19), the separator
// (2,22,198,24) and the client (2,24,198,98).
void TkxCustomDockControl::CalculateNC(TRect& R) {
  TkxDockControlPainter* P = Painter();
  const int BW = P->BorderWidth();
  if (HasBorder()) R = kxRect(R.left + BW, R.top + BW, R.right - BW, R.bottom - BW);
  // Without a caption the stored rectangles keep their old values, so readers must check
  // HasCaption before using them.
  if (!HasCaption()) return;
  FCaptionSeparatorRect = TRect();
  FCloseButtonRect = FHideButtonRect = FMaximizeButtonRect = TRect();
  const int H = P->CaptionHeight(), B = P->CaptionButtonSize(), S = P->CaptionSpacing();
  // The order of this table is the order on screen, starting from the top of a vertical caption or
  // the right end of a horizontal one. An absent button takes no space, and its rectangle stays
  // empty.
  struct TButton {
    bool Present;
    TRect* Rect;
  } Buttons[] = {{HasCloseButton(), &FCloseButtonRect},
                 {HasHideButton(), &FHideButtonRect},
                 {HasMaximizeButton(), &FMaximizeButtonRect}};
  if (IsCaptionVertical()) {
    FCaptionRect = kxRect(R.left, R.top, R.left + H, R.bottom);
    int Y = FCaptionRect.top + 2 * S;
    const int X = FCaptionRect.left + (H - B) / 2;
    for (TButton& Btn : Buttons)
      if (Btn.Present) {
        *Btn.Rect = kxRect(X, Y, X + B, Y + B);
        Y = Btn.Rect->bottom + S;
      }
    FCaptionTextRect = kxRect(FCaptionRect.left, Y, FCaptionRect.right, FCaptionRect.bottom - 2 * S);
    R.left = FCaptionRect.right;
    // If the caption has overrun R.right, the difference is negative and the separator's right
    // edge falls back onto R.right. The client area then ends with zero width instead of an
    // inverted one.
    FCaptionSeparatorRect = kxRect(R.left, R.top, R.left + std::min<int>(R.right - R.left, BW), R.bottom);
    R.left = FCaptionSeparatorRect.right;
  } else {
    FCaptionRect = kxRect(R.left, R.top, R.right, R.top + H);
    int X = FCaptionRect.right - 2 * S;
    const int Y = FCaptionRect.top + (H - B) / 2;
    for (TButton& Btn : Buttons)
      if (Btn.Present) {
        *Btn.Rect = kxRect(X - B, Y, X, Y + B);
        X = Btn.Rect->left - S;
      }
    FCaptionTextRect = kxRect(FCaptionRect.left + 2 * S, FCaptionRect.top, X, FCaptionRect.bottom);
    R.top = FCaptionRect.bottom;
    // The same limit in height: with R.top at 22 and R.bottom at 13 the minimum is -9, so R.top
    // returns to 13.
    FCaptionSeparatorRect = kxRect(R.left, R.top, R.right, R.top + std::min<int>(R.bottom - R.top, BW));
    R.top = FCaptionSeparatorRect.bottom;
  }
}

int TkxCustomDockControl::GetMinimizedHeight() {
  TkxDockControlPainter* P = Painter();
  if (!HasCaption()) return 28;
  // Six spacings are a double one at each end and one in each of the two gaps between three
  // buttons. All three are counted even when some are absent: border 2, spacing 3 and button size
  // 14 give 4 + 18 + 42 = 64.
  if (IsCaptionVertical()) return 2 * P->BorderWidth() + 6 * P->CaptionSpacing() + 3 * P->CaptionButtonSize();
  return P->CaptionHeight() + 2 * P->BorderWidth();
}

int TkxCustomDockControl::GetMinimizedWidth() {
  TkxDockControlPainter* P = Painter();
  if (!HasCaption()) return 58;
  if (IsCaptionVertical()) return P->CaptionHeight() + 2 * P->BorderWidth();
  return 2 * P->BorderWidth() + 6 * P->CaptionSpacing() + 3 * P->CaptionButtonSize();
}

// ---- hit tests ----

TPoint TkxCustomDockControl::ClientToWindow(const TPoint& ClientPoint) {
  // The caption rectangles are measured from the window's top left corner, but mouse points from
  // the client area's. The detour through screen coordinates removes the frame offset; a point on
  // a top caption has a negative client y.
  TPoint S = ClientToScreen(ClientPoint);
  TRect W = ScreenWindowRect();
  return TPoint(S.x - W.left, S.y - W.top);
}

bool TkxCustomDockControl::IsCaptionPoint(const TPoint& ClientPoint) {
  return HasCaption() && kxPtInRect(FCaptionRect, ClientToWindow(ClientPoint));
}

bool TkxCustomDockControl::IsCloseButtonPoint(const TPoint& ClientPoint) {
  return HasCloseButton() && kxPtInRect(FCloseButtonRect, ClientToWindow(ClientPoint));
}

bool TkxCustomDockControl::IsHideButtonPoint(const TPoint& ClientPoint) {
  return HasHideButton() && kxPtInRect(FHideButtonRect, ClientToWindow(ClientPoint));
}

bool TkxCustomDockControl::IsMaximizeButtonPoint(const TPoint& ClientPoint) {
  return HasMaximizeButton() && kxPtInRect(FMaximizeButtonRect, ClientToWindow(ClientPoint));
}

// ---- recalculation and painting ----

void TkxCustomDockControl::WMNCCalcSize(TMessage& Message) {
  // With a nonzero WParam the first of three rectangles is the proposed window, otherwise LParam
  // is the rectangle itself. Either way it comes in as the window and must go out as the client
  // area.
  RECT* R = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                           : reinterpret_cast<RECT*>(Message.LParam);
  if (!R) return;
  if (!FRecalculateNC && !Controller()->CanCalculateNC(this) && !ControlState().Contains(csAlignmentNeeded)) {
    // Deferred: keep the frame as last calculated on the new window rectangle.
    const TRect M = FClientMargins;
    TRect C = kxRect(R->left + M.left, R->top + M.top, R->right - M.right, R->bottom - M.bottom);
    // A window narrower than its margins collapses to zero width at a point inside it: left 100,
    // right 106 and margins of 4 give 104 and 102, and both become 104.
    if (C.right < C.left) C.left = C.right = std::max<int>(R->left, std::min<int>(C.left, R->right));
    if (C.bottom < C.top) C.top = C.bottom = std::max<int>(R->top, std::min<int>(C.top, R->bottom));
    *R = C;
    Message.Result = 0;
    return;
  }
  TCustomControl::Dispatch(Message);
  const int X = R->left, Y = R->top, W = R->right - R->left, H = R->bottom - R->top;
  // From here on the frame is in window coordinates with the origin at zero; X and Y are added
  // back only for the result.
  FWindowRect = kxRect(0, 0, W, H);
  if (FUseDoubleBufferNC) Controller()->CreateTempBitmap(FWindowRect);
  Canvas()->SetFont(Font());
  TRect C = FWindowRect;
  CalculateNC(C);
  if (C.right < C.left) C.left = C.right;
  if (C.bottom < C.top) C.top = C.bottom;
  // The near edge is clamped first because it is the lower bound for the far edge, and std::clamp
  // needs its bounds in order.
  C.left = std::clamp<int>(C.left, 0, W);
  C.right = std::clamp<int>(C.right, C.left, W);
  C.top = std::clamp<int>(C.top, 0, H);
  C.bottom = std::clamp<int>(C.bottom, C.top, H);
  // These are distances from the four window edges, not a rectangle: the client (2,24,198,98) in a
  // 200 by 100 window is stored as (2,24,2,2). The deferred branch and the painting both rebuild
  // the client area from them.
  FClientMargins = kxRect(C.left, C.top, W - C.right, H - C.bottom);
  *R = kxOffsetRect(C, X, Y);
  FRecalculateNC = false;
  Message.Result = 0;
}

// The control's own canvas, or without a window yet the screen's: measuring
// a caption never makes the window.
TCanvas* TkxCustomDockControl::MeasureCanvas() {
  TCanvas* C = HandleAllocated() ? Canvas() : uxScreenCanvas()->Canvas();
  C->SetFont(Font());
  return C;
}

// Computes the client size the control would have, with the origin at zero. It also refreshes the
// caption rectangles, but leaves FWindowRect and FClientMargins alone.
TRect TkxCustomDockControl::ClientRectWithoutWindow() {
  const int W = Width(), H = Height();
  TRect C = kxRect(0, 0, W, H);
  CalculateNC(C);
  const int CW = std::clamp<int>(C.right, 0, W) - std::clamp<int>(C.left, 0, W);
  const int CH = std::clamp<int>(C.bottom, 0, H) - std::clamp<int>(C.top, 0, H);
  return kxRect(0, 0, std::max(CW, 0), std::max(CH, 0));
}

void TkxCustomDockControl::RealignWithoutWindow() {
  if (Parent() && !IsLoading() && !IsDestroying()) Realign();
}

void TkxCustomDockControl::NCChanged(bool Recalculate) {
  // Must be set before SetWindowPos, whose SWP_FRAMECHANGED sends WM_NCCALCSIZE before it returns;
  // WMNCCalcSize reads the flag and clears it after a full calculation.
  FRecalculateNC = Recalculate;
  if (!HandleAllocated()) {
    FrameChangedWithoutWindow();
    return;
  }
  if (Recalculate || Controller()->CanCalculateNC(this) || ControlState().Contains(csAlignmentNeeded))
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TkxCustomDockControl::RedrawNC(bool Recalculate) {
  if (Recalculate && HandleAllocated()) {
    // Works on a copy, since only the caption rectangles are wanted here; the client area stays as
    // it is until the next WM_NCCALCSIZE.
    TRect R = FWindowRect;
    CalculateNC(R);
  }
  if (HandleAllocated() && Controller()->CanUpdateNC(this)) SendMessageA(Handle(), WM_NCPAINT, 1, 0);
}

void TkxCustomDockControl::RedrawCaption() {
  if (HandleAllocated() && Controller()->CanUpdateNC(this)) {
    HDC DC = GetWindowDC(Handle());
    // The caption alone, within the frame a full paint leaves it: a caption
    // taller than a short window keeps off its border and client area.
    ExcludeClipRect(DC, FClientMargins.left, FClientMargins.top, FWindowRect.right - FClientMargins.right,
                    FWindowRect.bottom - FClientMargins.bottom);
    if (HasBorder()) ExcludeBorder(DC);
    TCanvas C;
    C.SetHandle(DC);
    try {
      NCPaintCaption(&C);
    } catch (...) {
      // The canvas must let go of the DC before it is released, on the failure path as on the
      // normal one.
      C.SetHandle(nullptr);
      ReleaseDC(Handle(), DC);
      throw;
    }
    C.SetHandle(nullptr);
    ReleaseDC(Handle(), DC);
  } else {
    RedrawNC(false);
  }
}

void TkxCustomDockControl::WMNCPaint(TMessage& Message) {
  Message.Result = 0;
  if (!HandleAllocated() || !Controller()->CanUpdateNC(this)) return;
  HDC DC = GetWindowDC(Handle());
  const TRect Client = kxRect(FClientMargins.left, FClientMargins.top, FWindowRect.right - FClientMargins.right,
                              FWindowRect.bottom - FClientMargins.bottom);
  // With the client area clipped out, neither direct painting nor the copy from the bitmap can
  // touch it.
  ExcludeClipRect(DC, Client.left, Client.top, Client.right, Client.bottom);
  TBitmap* B = FUseDoubleBufferNC ? Controller()->TempBitmap() : nullptr;
  // The bitmap belongs to the controller and may not fit this window, in which case the frame is
  // painted directly.
  if (B && B->Width() >= FWindowRect.right && B->Height() >= FWindowRect.bottom) {
    TCanvas* BC = B->Canvas();
    // NCPaint leaves the border and caption excluded from the clip region. On a bitmap that is
    // used again this would block the next paint, so the region is reset before and after.
    SelectClipRgn(BC->Handle(), nullptr);
    NCPaint(BC);
    SelectClipRgn(BC->Handle(), nullptr);
    BitBlt(DC, 0, 0, FWindowRect.right, FWindowRect.bottom, BC->Handle(), 0, 0, SRCCOPY);
  } else {
    TCanvas C;
    C.SetHandle(DC);
    NCPaint(&C);
    C.SetHandle(nullptr);
  }
  ReleaseDC(Handle(), DC);
}

void TkxCustomDockControl::NCPaint(TCanvas* ACanvas) {
  if (HasBorder()) {
    TkxDockControlPainter* P = Painter();
    P->DrawBorder(ACanvas, FWindowRect);
    // Once drawn, the border is clipped out so that a caption larger than a small window cannot
    // paint over it.
    ExcludeBorder(ACanvas->Handle());
  }
  NCPaintCaption(ACanvas);
}

void TkxCustomDockControl::ExcludeBorder(HDC DC) {
  const int BW = Painter()->BorderWidth();
  const TRect& R = FWindowRect;
  ExcludeClipRect(DC, R.left, R.top, R.left + BW, R.bottom);
  ExcludeClipRect(DC, R.left, R.bottom - BW, R.right, R.bottom);
  ExcludeClipRect(DC, R.right - BW, R.top, R.right, R.bottom);
  ExcludeClipRect(DC, R.left, R.top, R.right, R.top + BW);
}

void TkxCustomDockControl::NCPaintCaption(TCanvas* ACanvas) {
  if (!HasCaption()) return;
  TkxDockControlPainter* P = Painter();
  const bool A = IsCaptionActive();
  // The background goes first, as text and buttons are drawn on top of it.
  P->DrawCaption(ACanvas, FCaptionRect, A);
  P->DrawCaptionSeparator(ACanvas, FCaptionSeparatorRect);
  P->DrawCaptionText(ACanvas, FCaptionTextRect, A);
  if (HasCloseButton())
    P->DrawCaptionCloseButton(ACanvas, FCloseButtonRect, A, FCloseButtonIsDown, FCloseButtonIsHot, false);
  if (HasHideButton())
    P->DrawCaptionHideButton(ACanvas, FHideButtonRect, A, FHideButtonIsDown, FHideButtonIsHot, AutoHide());
  if (HasMaximizeButton()) {
    TkxSideContainerDockSite* S = SideContainer();
    // Maximized means that the side container's active child is the item holding this control. The
    // null check keeps two missing items from counting as a match.
    const bool Maximized = S && S->ActiveChild() && S->ActiveChild() == SideContainerItem();
    P->DrawCaptionMaximizeButton(ACanvas, FMaximizeButtonRect, A, FMaximizeButtonIsDown, FMaximizeButtonIsHot,
                                 Maximized);
  }
  ExcludeClipRect(ACanvas->Handle(), FCaptionRect.left, FCaptionRect.top, FCaptionRect.right, FCaptionRect.bottom);
}

// Reporting the whole window as client area makes mouse input over the caption arrive as ordinary
// client messages, which the hit tests above then sort out.
void TkxCustomDockControl::WMNCHitTest(TMessage& Message) { Message.Result = Visible() ? HTCLIENT : HTTRANSPARENT; }

void TkxCustomDockControl::WMEraseBkgnd(TWMEraseBkgnd& Message) {
  // A double-buffered control skips the direct erase. Equal parameters mark the erase into the
  // memory DC, which must still be drawn.
  if (!DoubleBuffered() || Message.WParam == WPARAM(Message.LParam)) {
    TCanvas C;
    C.SetHandle(Message.DC());
    Painter()->DrawClient(&C, ClientRect());
    C.SetHandle(nullptr);
  }
  Message.Result = 1;
}

void TkxCustomDockControl::CMTextChanged(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  UpdateCaption();
  if (HasCaption()) RedrawCaption();
  // The hide bar shows the captions of the hidden control and of its pages.
  if (AutoHideControl())
    if (TkxDockSite* S = AutoHideHostSite()) S->RedrawNC(true);
  if (TkxTabContainerDockSite* T = TabContainer()) T->RedrawNC(true);
  if (auto* S = dynamic_cast<TkxSideContainerDockSite*>(Container())) S->RedrawNC(false);
}

void TkxCustomDockControl::CMMouseLeave(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  if (FCloseButtonIsHot || FHideButtonIsHot || FMaximizeButtonIsHot) {
    // All three flags are cleared before the single repaint, which reads them.
    FCloseButtonIsHot = FHideButtonIsHot = FMaximizeButtonIsHot = false;
    RedrawCaption();
  }
  if (AutoHide())
    if (TkxDockSite* S = AutoHideHostSite(); S && S->ShowingControl() == this) S->StartAutoHideTimer();
}

void TkxCustomDockControl::WMContextMenu(TMessage& Message) {
  TPoint P(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  // A menu opened from the keyboard comes with the position (-1,-1), which must not be converted
  // to client coordinates; its menu opens at the client area's top left corner.
  const bool FromKey = P.x < 0 || P.y < 0;
  TPoint Client = FromKey ? P : ScreenToClient(P);
  bool Handled = false;
  DoContextPopup(Client, Handled);
  if (Handled) {
    Message.Result = 1;
    return;
  }
  TPopupMenu* Menu = PopupMenu();
  if (Menu && Menu->AutoPopup()) {
    SendCancelMode(nullptr);
    Menu->SetPopupComponent(this);
    TPoint At = FromKey ? ClientToScreen(TPoint(0, 0)) : P;
    Menu->Popup(At.x, At.y);
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}
