/*
 * Implements a scroll bar that keeps its own range, geometry and mouse handling and draws through
 * the look-and-feel painter. CalculateRects places the arrows, then CalculateThumb places the
 * thumb and page areas, and hit testing, dragging and painting all read those rectangles. A press
 * sets FState and reaches DoScroll, which lets the scroll handler adjust the proposed position
 * before storing it; a timer repeats the step while the button is held, and CancelState ends the
 * press. A derived bar hands its scroll events to the control that owns it.
 */
#include "framework/uxscrollbar.h"

#include <algorithm>

#include "framework/uxthemes.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {
bool InRect(const TRect& R, const TPoint& P) {
  // Right and bottom are exclusive, so neighbouring parts never both claim a pixel.
  return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}

// MulDiv over 64-bit operands: the ranges of a bar (Max - Min + 1 for the
// widest 32-bit range) do not fit 32 bits. Halves round away from zero; a zero
// divisor gives -1, as the platform's MulDiv does.
long long MulDiv64(long long A, long long B, long long C) {
  if (C == 0) return -1;
  __int128 p = static_cast<__int128>(A) * B;
  bool negative = (p < 0) != (C < 0);
  __int128 ap = p < 0 ? -p : p, ac = C < 0 ? -static_cast<__int128>(C) : C;
  // Adds half the divisor before dividing, on absolute values. 5 * 1 / 2 becomes (10 + 2) / 4 = 3,
  // and with -5 the sign returns at the end to give -3.
  __int128 q = (2 * ap + ac) / (2 * ac);
  return static_cast<long long>(negative ? -q : q);
}
}  // namespace

TuxScrollBar::TuxScrollBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csFramed, csOpaque};
  FLookAndFeel = std::make_unique<TuxLookAndFeel>(this);
  FLookAndFeel->OnChanged = [this](TuxLookAndFeel* S, TuxLookAndFeelValues V) { LookAndFeelChanged(S, V); };
  FBitmap = std::make_unique<TBitmap>();
  // Wraps the canvas of FBitmap, so the bitmap has to exist first.
  FBitmapCanvas = std::make_unique<TuxCanvas>(FBitmap->Canvas());
  FTimer = new TuxTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(400);
  FTimer->SetOnTimer(TNotifyEvent(this, &TuxScrollBar::RepeatTimerTick));
  FThemeNotificator = std::make_unique<TkxThemeChangedNotificator>();
  FThemeNotificator->OnThemeChanged = [this] { ThemeChanged(); };
  // Calls the inherited version, so the bitmap size and the rectangles are set explicitly below.
  TCustomControl::SetBounds(Left(), Top(), 121, GetSystemMetrics(SM_CYHSCROLL));
  FBitmap->SetSize(Width(), Height());
  // Comes before CalculateRects, which uses the minimum thumb length found here.
  CalculateThumbSize();
  CalculateRects();
}

TuxScrollBar::~TuxScrollBar() = default;

// May return null; the callers test for that.
TuxLookAndFeelPainterClass TuxScrollBar::Painter() const {
  return FLookAndFeel->GetAvailablePainterForTheme(tckScrollBar);
}

void TuxScrollBar::ThemeChanged() {
  CalculateThumbSize();
  CalculateRects();
  RebuildScrollBarPatterns();
  Invalidate();
  // Lets the parent lay out its children again under the new theme.
  if (TWinControl* p = Parent()) p->Realign();
}

void TuxScrollBar::LookAndFeelChanged(TuxLookAndFeel*, TuxLookAndFeelValues) {
  CalculateThumbSize();
  CalculateRects();
  Invalidate();
}

TSize TuxScrollBar::GetScrollBarSize() {
  return TSize{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
}

void TuxScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // While loading, the bounds are left alone. Otherwise width and height are swapped, so the bar
  // turns about its top left corner.
  if (ComponentState().Contains(csLoading))
    CalculateRects();
  else
    SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

void TuxScrollBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  bool changed = ALeft != Left() || ATop != Top() || AWidth != Width() || AHeight != Height();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A bar without area keeps its last bitmap and rectangles until it gets a real size.
  if (changed && Width() > 0 && Height() > 0) {
    FBitmap->SetSize(Width(), Height());
    CalculateRects();
  }
}

void TuxScrollBar::SetScrollParams(int AMin, int AMax, int APosition, int APageSize, bool Redraw) {
  // A bad range or page size throws before any field changes, whereas a position out of range is
  // just clamped.
  if (AMax < AMin || AMax < APageSize) throw EInvalidOperation("Scrollbar property out of range");
  Redraw = Redraw && HandleAllocated();
  APosition = std::clamp(APosition, AMin, AMax);
  if (AMin == FMin && AMax == FMax && APageSize == FPageSize && APosition == FPosition) return;
  FMin = AMin;
  FMax = AMax;
  FPageSize = APageSize;
  // The thumb can still move or resize when only the range or page differs, but no change is
  // reported.
  if (APosition == FPosition) {
    CalculateThumb();
    if (Redraw) Repaint();
    return;
  }
  // A change of position enables the bar, so a caller that wants it disabled must say so
  // afterwards.
  SetEnabled(true);
  FPosition = APosition;
  CalculateThumb();
  if (Redraw) Repaint();
  Change();
}

void TuxScrollBar::Change() {
  Changed();
  if (OnChange) OnChange(this);
}

void TuxScrollBar::Scroll(TScrollCode Code, int& ScrollPos) {
  if (OnScroll) OnScroll(this, Code, ScrollPos);
}

void TuxScrollBar::DoScroll(TScrollCode Code) {
  // 64-bit steps: near the ends of a range that reaches a 32-bit limit a step
  // must stop at the end, not wrap around to the other one.
  long long step = FPosition;
  // Codes without a case, such as scTrack, scPosition and scEndScroll, propose the current
  // position.
  switch (Code) {
    case scLineUp: step -= FSmallChange; break;
    case scLineDown: step += FSmallChange; break;
    case scPageUp: step -= FLargeChange; break;
    case scPageDown: step += FLargeChange; break;
    case scTop: step = FMin; break;
    case scBottom: step = FMax; break;
    default: break;
  }
  // At position 95 with a page step of 10 and a maximum of 100, the step reaches 105 and is cut to
  // 100.
  int p = static_cast<int>(std::clamp<long long>(step, FMin, FMax));
  // Raised even when the position would not change, so the handler also hears the end of a scroll
  // and steps against a limit.
  Scroll(Code, p);
  // The handler can write any value into p, so it is clamped again.
  p = std::clamp(p, FMin, FMax);
  if (p == FPosition) return;
  // While tracking, the position is stored directly: the change event is not raised and the thumb
  // stays where the mouse put it.
  if (Code == scTrack) {
    FPosition = p;
    Repaint();
  } else {
    SetPosition(p);
  }
}

// ---------------------------------------------------------------------------
// geometry

void TuxScrollBar::CalculateThumbSize() {
  // The minimum thumb length unless a native theme supplies a larger one.
  FThumbnailSize = 8;
  TuxLookAndFeelPainterClass painter = Painter();
  if (!painter || painter->GetPainterStyle() != psNative || !IsVisualStyleAvailable(tckScrollBar)) return;
  // The theme's gripper, measured along the bar, with room around it.
  const bool horz = FKind == sbHorizontal;
  const int gripperPart = horz ? 9 : 8;
  constexpr int SizeMin = 0, SizeTrue = 1;
  HTHEME theme = kxOpenThemeOfKind(tckScrollBar);
  SIZE minSize{0, 0}, trueSize{0, 0};
  GetThemePartSize(theme, nullptr, gripperPart, 0, SizeMin, minSize);
  GetThemePartSize(theme, nullptr, gripperPart, 0, SizeTrue, trueSize);
  // The larger of the minimum size and the true size plus 4 wins: a true width of 8 with a minimum
  // of 6 gives 12.
  int size = horz ? std::max<int>(minSize.cx, trueSize.cx + 4) : std::max<int>(minSize.cy, trueSize.cy + 4);
  if (size > 7) FThumbnailSize = size;
}

void TuxScrollBar::CalculateRects() {
  bool vert = FKind == sbVertical;
  int len = vert ? Height() : Width();
  // Two arrows never take more than the bar: at length 20 and a system size of 17 each gets 10,
  // which leaves no track.
  int arrow = std::min(GetSystemMetrics(vert ? SM_CXVSCROLL : SM_CYHSCROLL), len / 2);
  if (vert) {
    FLineUpRect = uxRect(0, 0, Width(), arrow);
    FLineDownRect = uxRect(0, Height() - arrow, Width(), Height());
  } else {
    FLineUpRect = uxRect(0, 0, arrow, Height());
    FLineDownRect = uxRect(Width() - arrow, 0, Width(), Height());
  }
  CalculateThumb();
}

void TuxScrollBar::CalculateThumb() {
  // Emptied first, so the early returns below leave a bar without thumb or page areas. HitTest and
  // Paint recognise that by the empty FThumbRect.
  FThumbRect = FPageUpRect = FPageDownRect = TRect{};
  if (!Enabled()) return;
  bool vert = FKind == sbVertical;
  int first, second;
  TrackBounds(first, second);
  int track = second - first;
  int length;
  long long offset;
  const long long pos = static_cast<long long>(FPosition) - FMin;
  if (FPageSize != 0) {
    // The thumb takes the page's share of the track. For 0 to 99, page 10 and a track of 200,
    // length is 10 * 200 / 100 = 20 and span is 90; position 45 puts the thumb at 180 * 45 / 90 =
    // 90 from the track's start.
    long long range = static_cast<long long>(FMax) - FMin + 1;
    length = static_cast<int>(std::min<long long>(track, MulDiv64(FPageSize, track, range)));
    if (track < FThumbnailSize || FMax == FMin) return;
    length = std::max(length, FThumbnailSize);
    // A page as large as the range (or larger) leaves no room to move: the
    // thumb stays at the start instead of dividing by zero.
    long long span = static_cast<long long>(FMax) - FMin - FPageSize + 1;
    offset = span > 0 ? MulDiv64(track - length, std::min(pos, span), span) : 0;
  } else {
    // Without a page size the thumb has the system's fixed length, and a track shorter than that
    // shows none.
    length = GetSystemMetrics(vert ? SM_CYVTHUMB : SM_CXHTHUMB);
    if (track < length) return;
    offset = (track - length <= 0 || FMax == FMin)
                 ? 0
                 : MulDiv64(track - length, pos, static_cast<long long>(FMax) - FMin);
  }
  offset = std::clamp<long long>(offset, 0, std::max(0, track - length));
  PlaceThumb(first + static_cast<int>(offset), length);
}

void TuxScrollBar::TrackBounds(int& First, int& Second) const {
  const bool vert = FKind == sbVertical;
  First = vert ? FLineUpRect.bottom : FLineUpRect.right;
  Second = vert ? FLineDownRect.top : FLineDownRect.left;
}

// Lays thumb and page areas end to end between the arrows without touching FPosition, so a drag
// can move the thumb by single pixels.
void TuxScrollBar::PlaceThumb(int Start, int Length) {
  int first, second;
  TrackBounds(first, second);
  if (FKind == sbVertical) {
    FThumbRect = uxRect(0, Start, Width(), Start + Length);
    FPageUpRect = uxRect(0, first, Width(), Start);
    FPageDownRect = uxRect(0, Start + Length, Width(), second);
  } else {
    FThumbRect = uxRect(Start, 0, Start + Length, Height());
    FPageUpRect = uxRect(first, 0, Start, Height());
    FPageDownRect = uxRect(Start + Length, 0, second, Height());
  }
}

// The inverse of CalculateThumb. In its example of 0 to 99 with page 10, a thumb 90 pixels into
// 180 of free room gives 90 * 90 / 180 = 45.
int TuxScrollBar::PositionFromThumb() {
  bool vert = FKind == sbVertical;
  int first, second;
  TrackBounds(first, second);
  int thumbStart = vert ? FThumbRect.top : FThumbRect.left;
  int thumbLen = vert ? FThumbRect.Height() : FThumbRect.Width();
  long long range = static_cast<long long>(FMax) - FMin;
  // With a page size the last position the thumb can reach is FMax - FPageSize + 1, so the range
  // shrinks by the same amount as the span in CalculateThumb.
  if (FPageSize > 0) range += 1 - static_cast<long long>(FPageSize);
  int room = second - first - thumbLen;
  if (room <= 0) return FMin;  // the thumb fills the track: nothing to choose
  long long p = FMin + MulDiv64(range, thumbStart - first, room);
  return static_cast<int>(std::clamp<long long>(p, FMin, FMax));
}

TuxScrollBarHitPart TuxScrollBar::HitTest(const TPoint& P) {
  if (!InRect(ClientRect(), P)) return shpNone;
  // The arrows are tested before the empty thumb, so they still react when the track is too short
  // for one.
  if (InRect(FLineUpRect, P)) return shpLineUp;
  if (InRect(FLineDownRect, P)) return shpLineDown;
  if (uxIsRectEmpty(FThumbRect)) return shpNone;
  if (InRect(FThumbRect, P)) return shpThumb;
  if (InRect(FPageUpRect, P)) return shpPageUp;
  if (InRect(FPageDownRect, P)) return shpPageDown;
  return shpNone;
}

// ---------------------------------------------------------------------------
// mouse

void TuxScrollBar::ScrollByPart(TuxScrollBarHitPart Part) {
  switch (Part) {
    case shpLineUp: DoScroll(scLineUp); break;
    case shpLineDown: DoScroll(scLineDown); break;
    case shpPageUp: DoScroll(scPageUp); break;
    case shpPageDown: DoScroll(scPageDown); break;
    case shpThumb: DoScroll(scTrack); break;
    default: break;
  }
}

void TuxScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TuxScrollBarHitPart part = HitTest(TPoint{X, Y});
  if (part == shpNone) return;
  // Set before any scrolling, because the repaint inside DoScroll reads both to draw the pressed
  // part.
  FState = FHotPart = part;
  if (part == shpThumb) {
    FSavePoint = TPoint{X, Y};
    // The drag is computed from these saved values and not from the previous move, so rounding
    // does not build up, and the old position can be restored.
    FSavePosition = FPosition;
    FSaveThumbPos = TPoint{FThumbRect.left, FThumbRect.top};
    DoScroll(scTrack);
  } else {
    ScrollByPart(part);
    FFirstTick = true;
    // The first repeat waits 400 ms; RepeatTimerTick then shortens the interval to 60.
    FTimer->SetInterval(400);
    FTimer->SetEnabled(true);
  }
  Repaint();
}

void TuxScrollBar::RepeatTimerTick(TObject*) {
  // Without the mouse capture the button no longer counts as held, and the press is ended.
  bool held = HandleAllocated() && GetCapture() == Handle();
  if (held && (FState == shpLineUp || FState == shpLineDown || FState == shpPageUp || FState == shpPageDown)) {
    if (FFirstTick) {
      FFirstTick = false;
      FTimer->SetInterval(60);
    }
    POINT p;
    GetCursorPos(&p);
    TPoint cp = ScreenToClient(TPoint{p.x, p.y});
    // Steps only while the mouse stays on the pressed part.
    if (HitTest(cp) == FState) {
      ScrollByPart(FState);
      // Tested again after the step, as the thumb may now have arrived under the mouse; paging
      // stops there.
      FTimer->SetEnabled(HitTest(cp) == FState);
    } else {
      // Only the timer stops. FState stays, so MouseMove can start the repeat again once the mouse
      // is back on the part.
      FTimer->SetEnabled(false);
    }
  } else {
    CancelState();
  }
}

// How far the mouse may stray during a drag before the position snaps back: 34 pixels beyond the
// ends and 136 to either side.
TRect TuxScrollBar::TrackingArea() {
  TRect r = ClientRect();
  if (FKind == sbVertical) return uxRect(r.left - 136, r.top - 34, r.right + 136, r.bottom + 34);
  return uxRect(r.left - 34, r.top - 136, r.right + 34, r.bottom + 136);
}

void TuxScrollBar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  TPoint p{X, Y};
  if (FState != shpThumb) {
    // Pauses or resumes the repeat as the mouse leaves or re-enters the pressed part.
    if (FState != shpNone) FTimer->SetEnabled(HitTest(p) == FState);
    TuxScrollBarHitPart h = HitTest(p);
    if (h != FHotPart) {
      FHotPart = h;
      if (Painter() && Painter()->HasButtonHotTracking()) Repaint();
    }
    return;
  }
  bool vert = FKind == sbVertical;
  if (FUnlimitedTracking || InRect(TrackingArea(), p)) {
    int delta = vert ? Y - FSavePoint.y : X - FSavePoint.x;
    int first, second;
    TrackBounds(first, second);
    int len = vert ? FThumbRect.Height() : FThumbRect.Width();
    // The thumb follows the mouse from its place at the press and is held between the arrows. The
    // inner max keeps the clamp bounds in order.
    int start = std::clamp((vert ? FSaveThumbPos.y : FSaveThumbPos.x) + delta, first, std::max(first, second - len));
    int cur = vert ? FThumbRect.top : FThumbRect.left;
    if (start == cur) return;
    PlaceThumb(start, len);
    Repaint();
    int np = std::clamp(PositionFromThumb(), FMin, FMax);
    if (np != FPosition) {
      // Stored before DoScroll, so the handler is given the new position; DoScroll then changes it
      // only if the handler asks for another.
      FPosition = np;
      DoScroll(scTrack);
    }
  } else {
    if (FPosition != FSavePosition) SetPosition(FSavePosition);
    // Also needed when the position is unchanged, since the thumb may have moved by less than one
    // step.
    CalculateThumb();
    DoScroll(scTrack);
  }
}

void TuxScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  CancelState();
  // Runs after CancelState, which clears FHotPart.
  FHotPart = HitTest(TPoint{X, Y});
}

void TuxScrollBar::CancelState() {
  // Nothing happens without a press in progress, so the several message handlers that call this
  // need not check.
  if (FState == shpNone) return;
  if (FState == shpThumb) {
    // Takes the final position from where the thumb was left. Unlike tracking, this path can raise
    // the change event.
    SetPosition(PositionFromThumb());
    DoScroll(scPosition);
  }
  FTimer->SetEnabled(false);
  FState = FHotPart = shpNone;
  DoScroll(scEndScroll);
  // Moves the thumb from its dragged pixel to the exact place for the stored position.
  CalculateThumb();
  Invalidate();
}

// ---------------------------------------------------------------------------
// painting and messages

TuxButtonState TuxScrollBar::PartState(TuxScrollBarHitPart Part) {
  // A part looks pressed only while the mouse is over it, and during a press no other part looks
  // hot. Without hot tracking the thumb stays normal even when dragged.
  if (!Enabled()) return uxbsDisabled;
  TuxLookAndFeelPainterClass p = Painter();
  bool hot = p && p->HasButtonHotTracking();
  if (Part == shpThumb && !hot) return uxbsNormal;
  if (FState != shpNone) return (Part == FState && Part == FHotPart) ? uxbsPressed : uxbsNormal;
  if (Part == FHotPart && !ComponentState().Contains(csDesigning)) return uxbsHot;
  return uxbsNormal;
}

void TuxScrollBar::Paint() {
  TuxLookAndFeelPainterClass p = Painter();
  bool horz = FKind == sbHorizontal;
  TRect all = uxRect(0, 0, Width(), Height());
  if (p) {
    if (uxIsRectEmpty(FThumbRect)) {
      // The whole bar is painted as track first, so the arrows must follow or they would be
      // covered.
      p->PaintScrollBarPart(FBitmapCanvas.get(), horz, all, shpPageUp, uxbsNormal);
      // Arrows stay usable without a thumb.
      p->PaintScrollBarPart(FBitmapCanvas.get(), horz, FLineUpRect, shpLineUp, PartState(shpLineUp));
      p->PaintScrollBarPart(FBitmapCanvas.get(), horz, FLineDownRect, shpLineDown, PartState(shpLineDown));
    } else {
      p->PaintScrollBarPart(FBitmapCanvas.get(), horz, FThumbRect, shpThumb, PartState(shpThumb));
      p->PaintScrollBarPart(FBitmapCanvas.get(), horz, FLineUpRect, shpLineUp, PartState(shpLineUp));
      p->PaintScrollBarPart(FBitmapCanvas.get(), horz, FLineDownRect, shpLineDown, PartState(shpLineDown));
      if (!uxIsRectEmpty(FPageUpRect))
        p->PaintScrollBarPart(FBitmapCanvas.get(), horz, FPageUpRect, shpPageUp, PartState(shpPageUp));
      if (!uxIsRectEmpty(FPageDownRect))
        p->PaintScrollBarPart(FBitmapCanvas.get(), horz, FPageDownRect, shpPageDown, PartState(shpPageDown));
    }
  }
  // Painting goes to the bitmap and arrives on screen in one copy, which avoids flicker.
  TCustomControl::Canvas()->CopyRect(all, FBitmap->Canvas(), all);
}

void TuxScrollBar::CNScroll(TMessage& M) { DoScroll(TScrollCode(LOWORD(M.WParam))); }

void TuxScrollBar::CNCtlColorScrollBar(TMessage& M) {
  RebuildScrollBarPatterns();
  // Taking off CN_BASE restores the original message number for the default procedure.
  M.Result = DefWindowProcA(Handle(), UINT(M.Msg - CN_BASE), M.WParam, M.LParam);
}

void TuxScrollBar::CMSysColorChange(TMessage& M) {
  RebuildScrollBarPatterns();
  TCustomControl::Dispatch(M);
}

void TuxScrollBar::CMEnabledChanged(TMessage& M) {
  TCustomControl::Dispatch(M);
  // Disabling empties the thumb through CalculateThumb; enabling brings it back.
  CalculateRects();
  if (!Enabled()) CancelState();
  Invalidate();
}

void TuxScrollBar::CMVisibleChanged(TMessage& M) {
  TCustomControl::Dispatch(M);
  if (!Visible()) CancelState();
}

void TuxScrollBar::WMCancelMode(TMessage& M) {
  CancelState();
  TCustomControl::Dispatch(M);
}

// Reports the background as erased, since Paint covers the whole bar.
void TuxScrollBar::WMEraseBkgnd(TMessage& M) { M.Result = 1; }

void TuxScrollBar::CMMouseEnter(TMessage& M) {
  TCustomControl::Dispatch(M);
  TuxLookAndFeelPainterClass p = Painter();
  if ((p && p->HasButtonHotTracking()) || (FState != shpNone && FState != shpThumb)) Invalidate();
}

void TuxScrollBar::CMMouseLeave(TMessage& M) {
  TCustomControl::Dispatch(M);
  // A dragged thumb remains the hot part outside the bar; otherwise PartState would stop showing
  // it as pressed.
  if (FState != shpThumb) FHotPart = shpNone;
  TuxLookAndFeelPainterClass p = Painter();
  if ((p && p->HasButtonHotTracking()) || (FState != shpNone && FState != shpThumb)) Invalidate();
}

// ---------------------------------------------------------------------------
// the internal bars of a TuxControl

TuxControlScrollBar::TuxControlScrollBar(TComponent* AOwner) : TuxScrollBar(AOwner) {
  SetColor(clBtnFace);
  FControlStyle >> csFramed;
  FControlStyle << csNoDesignVisible;
  SetTabStop(false);
  SetVisible(false);
  // A bar owned by a TuxControl follows that control's look and feel.
  if (auto* c = dynamic_cast<TuxControl*>(AOwner)) LookAndFeel()->SetMasterLookAndFeel(c->LookAndFeel());
}

void TuxControlScrollBar::ApplyData() {
  // The range and steps of a hidden bar are not applied.
  if (Data.Visible) {
    SetScrollParams(Data.Min, Data.Max, Data.Position, Data.PageSize, true);
    SetSmallChange(Data.SmallChange);
    SetLargeChange(Data.LargeChange);
  }
  // Must follow SetScrollParams, which enables the bar when the position changes.
  SetEnabled(Data.Enabled);
  SetVisible(Data.Visible);
}

// The owning control receives the event together with the bar's orientation; with another owner
// the bar's own OnScroll is used.
void TuxControlScrollBar::Scroll(TScrollCode Code, int& ScrollPos) {
  if (auto* c = dynamic_cast<TuxControl*>(Owner()))
    c->Scroll(Kind(), Code, ScrollPos);
  else
    TuxScrollBar::Scroll(Code, ScrollPos);
}

// Clicking the bar gives focus to its parent; a TuxControl decides through AllowFocusOnClick,
// another parent through CanFocus.
void TuxControlScrollBar::FocusParent() {
  TWinControl* p = Parent();
  if (!p) return;
  if (auto* c = dynamic_cast<TuxControl*>(p)) {
    if (c->AllowFocusOnClick()) c->SetFocus();
  } else if (p->CanFocus()) {
    p->SetFocus();
  }
}

void TuxControlScrollBar::WndProc(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONDOWN) FocusParentHook();
  if (Message.Msg == CM_DESIGNHITTEST) {
    // A nonzero answer lets the bar take mouse input in the designer.
    Message.Result = 1;
    return;
  }
  TuxScrollBar::WndProc(Message);
}

TuxSizeGrip::TuxSizeGrip(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clBtnFace);
  FControlStyle << csNoDesignVisible;
  SetVisible(false);
}

// Fills the whole area with the plain control colour and draws no grip lines.
void TuxSizeGrip::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

// ---------------------------------------------------------------------------
// published settings

void uxInitScrollBars() {
  // Later calls return at once, so class and properties are registered a single time.
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClasses({TuxScrollBar::StaticClass()});
  RegisterProps<TuxScrollBar>([](TPropBuilder<TuxScrollBar>& p) {
    p.Prop("Kind", &TuxScrollBar::Kind, &TuxScrollBar::SetKind).Default(sbHorizontal);
    // Max before Min, and both before PageSize and Position: every range a bar
    // can hold then reads back without passing through one that
    // SetScrollParams refuses (a Min above the default Max, say).
    p.Prop("Max", &TuxScrollBar::Max, &TuxScrollBar::SetMax).Default(100);
    p.Prop("Min", &TuxScrollBar::Min, &TuxScrollBar::SetMin).Default(0);
    p.Prop("PageSize", &TuxScrollBar::PageSize, &TuxScrollBar::SetPageSize).Default(0);
    p.Prop("Position", &TuxScrollBar::Position, &TuxScrollBar::SetPosition).Default(0);
    p.Prop("SmallChange", &TuxScrollBar::SmallChange, &TuxScrollBar::SetSmallChange).Default(1);
    p.Prop("LargeChange", &TuxScrollBar::LargeChange, &TuxScrollBar::SetLargeChange).Default(1);
    p.Prop("UnlimitedTracking", &TuxScrollBar::UnlimitedTracking, &TuxScrollBar::SetUnlimitedTracking)
        .Default(false);
    p.Prop("LookAndFeel", &TuxScrollBar::LookAndFeel, &TuxScrollBar::SetLookAndFeel);
    // After Position, whose change enables the bar: a disabled bar stays so.
    PublishControlProps(p, "Align Anchors Constraints Ctl3D ParentCtl3D DragCursor DragKind DragMode Enabled "
                           "ParentShowHint PopupMenu ShowHint Visible OnContextPopup OnDragDrop OnDragOver "
                           "OnEndDock OnEndDrag OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnStartDock OnStartDrag");
    p.Field("OnChange", &TuxScrollBar::OnChange);
    p.Field("OnScroll", &TuxScrollBar::OnScroll);
  });
}
