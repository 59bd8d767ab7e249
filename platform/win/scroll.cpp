// Scroll bars: the window's own bars in its non-client area and the SCROLLBAR
// control, with the classic geometry, drawing and the modal tracking loop that
// sends WM_HSCROLL/WM_VSCROLL.
#include <algorithm>
#include <climits>
#include <cstdint>
#include "platform/win/wndinternal.h"

namespace pvwin {

// Draws, hit-tests and drags scroll bars from a window's style bits, client rectangle and stored
// scroll state. GetBar finds a bar's rectangle and state, and Measure turns them into the arrow,
// track and thumb offsets that drawing, hit testing, tracking and GetScrollBarInfo share. A press
// enters Track, whose own message loop reports through Notify; the stored position changes only
// when a handler answers with a call such as SetScrollInfo, which also clamps the values and shows
// or hides the bar. Handlers can destroy the window in the middle of this, so Track and
// SetScrollInfo look the handle up again before going on.
void SetSystemTimer(HWND h, UINT_PTR id, UINT elapse, TIMERPROC proc, bool cosmetic = false);
void KillSystemTimer(HWND h, UINT_PTR id);

namespace {

// kArrow serves three purposes: the arrow length, the thickness of a window's own bar, and the
// thumb length when no page size is set.
constexpr int kArrow = 16, kMinThumb = 8;

// A snapshot made by GetBar. The rectangle goes stale when the window is resized, and st points
// into the Wnd, so a Bar must be built again after messages have been handled.
struct Bar {
  Wnd* w = nullptr;
  int which = SB_VERT;  // SB_HORZ, SB_VERT or SB_CTL
  bool vertical = true;
  RECT rect{0, 0, 0, 0};  // window coordinates
  ScrollBarState* st = nullptr;
};

// A SCROLLBAR control, also one that a control class made from it under its own
// class name (its messages reach the SCROLLBAR procedure, which marks it).
bool IsControl(Wnd* w) { return w && (w->scrollControl || (w->cls && Lower(w->cls->name) == "scrollbar")); }

// Returns false when the window lacks the bar's style bit or is no control; b is then only partly
// filled and must not be used. A window's own bars lie just outside the client area, so the client
// rectangle must already leave room for them: with the client 4 pixels in and 200 wide, the
// vertical bar covers x from 204 up to 220.
bool GetBar(Wnd* w, int which, Bar* b) {
  if (!w) return false;
  b->w = w;
  b->which = which;
  int cl = w->client.left - w->rect.left, ct = w->client.top - w->rect.top;
  int cw = w->client.Width(), ch = w->client.Height();
  if (which == SB_CTL) {
    if (!IsControl(w)) return false;
    b->vertical = (w->style & SBS_VERT) != 0;
    b->rect = {cl, ct, cl + cw, ct + ch};
    // A control keeps its state in vs whether it is vertical or horizontal.
    b->st = &w->vs;
    return true;
  }
  if (which == SB_VERT) {
    if (!(w->style & WS_VSCROLL)) return false;
    b->vertical = true;
    b->rect = {cl + cw, ct, cl + cw + kArrow, ct + ch};
    b->st = &w->vs;
  } else {
    if (!(w->style & WS_HSCROLL)) return false;
    b->vertical = false;
    b->rect = {cl, ct + ch, cl + cw, ct + ch + kArrow};
    b->st = &w->hs;
  }
  return true;
}

// Positions along the bar: arrows, track and thumb (offsets from the bar's start).
struct Layout {
  int length = 0, arrow = 0, trackStart = 0, trackEnd = 0, thumbStart = 0, thumbEnd = 0;
  bool thumb = false;
};

// The highest position the thumb can reach, with the last page still in view: for 0 to 99 and a
// page of 10 it is 90. A page of 0 or 1 gives max itself.
int MaxPos(const ScrollBarState& s) { return s.max - std::max(int(s.page) - 1, 0); }

// Returns a layout without a thumb when the bar is disabled, has nothing to scroll or is too
// short. Example: a bar 200 long has a track of 168 from 16 to 184. With range 0 to 99 and page 10
// the thumb is 168 * 10 / 100 = 16 long, and position 45 of 90 puts it at 152 * 45 / 90 = 76 into
// the track, so from 92 to 108.
Layout Measure(const Bar& b, int pos) {
  Layout l;
  l.length = b.vertical ? b.rect.Height() : b.rect.Width();
  // On a bar shorter than two arrows each arrow gets half: a length of 20 gives two arrows of 10,
  // no track and no thumb.
  l.arrow = std::min(kArrow, l.length / 2);
  l.trackStart = l.arrow;
  l.trackEnd = l.length - l.arrow;
  const ScrollBarState& s = *b.st;
  int track = l.trackEnd - l.trackStart;
  int range = s.max - s.min + 1;
  // A page as large as the whole range leaves nothing to scroll, so page 100 on 0 to 99 counts as
  // disabled.
  bool enabled = !(b.w->style & WS_DISABLED) && s.arrows != ESB_DISABLE_BOTH && range > 0 &&
                 (s.page == 0 || int(s.page) <= s.max - s.min);
  if (!enabled || track < kMinThumb) return l;
  int thumbLen = s.page ? std::max(kMinThumb, int(std::int64_t(track) * s.page / range)) : kArrow;
  if (thumbLen > track) return l;
  int span = MaxPos(s) - s.min;
  // The product is taken in 64 bits because large ranges would overflow an int. A span of 0 keeps
  // the thumb at the track's start and avoids a division by zero.
  int offset = span > 0 ? int(std::int64_t(track - thumbLen) * (pos - s.min) / span) : 0;
  l.thumb = true;
  l.thumbStart = l.trackStart + offset;
  l.thumbEnd = l.thumbStart + thumbLen;
  return l;
}

// The bar's part under a window-relative point: 0 up/left arrow, 1 page up, 2 thumb,
// 3 page down, 4 down/right arrow; -1 outside.
int PartAt(const Bar& b, POINT p, const Layout& l) {
  if (p.x < b.rect.left || p.x >= b.rect.right || p.y < b.rect.top || p.y >= b.rect.bottom) return -1;
  int at = b.vertical ? p.y - b.rect.top : p.x - b.rect.left;
  if (at < l.arrow) return 0;
  if (at >= l.length - l.arrow) return 4;
  // A track without a thumb has no page areas, so a press there does nothing, while the arrows
  // still answer.
  if (!l.thumb) return -1;
  if (at < l.thumbStart) return 1;
  if (at >= l.thumbEnd) return 3;
  return 2;
}

void DrawBar(const Bar& b, HDC dc, int pressedPart) {
  if (b.rect.right <= b.rect.left || b.rect.bottom <= b.rect.top) return;
  const ScrollBarState& s = *b.st;
  // While the thumb is dragged it is drawn at trackPos, even if the handler has not changed pos.
  Layout l = Measure(b, s.tracking ? s.trackPos : s.pos);
  bool disabled = (b.w->style & WS_DISABLED) != 0 || s.arrows == ESB_DISABLE_BOTH || !l.thumb;
  auto part = [&](int from, int to) {
    return b.vertical ? RECT{b.rect.left, b.rect.top + from, b.rect.right, b.rect.top + to}
                      : RECT{b.rect.left + from, b.rect.top, b.rect.left + to, b.rect.bottom};
  };
  RECT a1 = part(0, l.arrow), a2 = part(l.length - l.arrow, l.length);
  UINT dis1 = (disabled || (s.arrows & ESB_DISABLE_LTUP)) ? DFCS_INACTIVE : 0;
  UINT dis2 = (disabled || (s.arrows & ESB_DISABLE_RTDN)) ? DFCS_INACTIVE : 0;
  DrawFrameControl(dc, &a1, DFC_SCROLL, (b.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | dis1 |
                                            (pressedPart == 0 ? DFCS_PUSHED | DFCS_FLAT : 0));
  DrawFrameControl(dc, &a2, DFC_SCROLL, (b.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | dis2 |
                                            (pressedPart == 4 ? DFCS_PUSHED | DFCS_FLAT : 0));
  RECT track = part(l.trackStart, l.trackEnd);
  FillRect(dc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
  if (l.thumb) {
    if (pressedPart == 1) {
      RECT r = part(l.trackStart, l.thumbStart);
      FillRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW));
    } else if (pressedPart == 3) {
      RECT r = part(l.thumbEnd, l.trackEnd);
      FillRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW));
    }
    RECT t = part(l.thumbStart, l.thumbEnd);
    FillRect(dc, &t, GetSysColorBrush(COLOR_3DFACE));
    DrawEdge(dc, &t, EDGE_RAISED, BF_RECT);
  }
}

void RedrawBar(const Bar& b, int pressed = -1) {
  // A window whose redraw flag is off draws none of its changes, its bars'
  // included: they are drawn with its frame once redrawing is on again.
  if (!Paintable(b.w)) return;
  // clipped to the bar, so that only its pixels count as changed
  RECT at;
  // The clip region is given in screen coordinates, whereas DrawBar works in window coordinates,
  // so the bar's rectangle is shifted by the window's corner for the region only.
  GetWindowRect(b.w->h, &at);
  HRGN clip = CreateRectRgn(at.left + b.rect.left, at.top + b.rect.top, at.left + b.rect.right, at.top + b.rect.bottom);
  HDC dc = GetDCEx(b.w->h, clip, DCX_WINDOW | DCX_CACHE | DCX_INTERSECTRGN);
  DeleteObject(clip);
  if (!dc) return;
  DrawBar(b, dc, pressed);
  ReleaseDC(b.w->h, dc);
}

// Shows or hides a window's own bar by its style bit, recomputing the frame.
void SetBarVisible(Wnd* w, int which, bool show) {
  DWORD bit = which == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  bool has = (w->style & bit) != 0;
  // Leaving early when nothing changes spares the frame calculation on each range or page update.
  if (has == show) return;
  if (show) w->style |= bit;
  else w->style &= ~bit;
  SetWindowPosImpl(w->h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// A control reports to its parent, or to its owner when the parent is missing or the desktop; with
// neither, nothing is sent. Only the low 16 bits of the position fit in the message, so 70000
// arrives as 4464. A handler that needs the full value reads it with GetScrollInfo and
// SIF_TRACKPOS.
void Notify(const Bar& b, UINT code, int pos) {
  HWND target;
  LPARAM ctl = 0;
  if (b.which == SB_CTL) {
    target = b.w->parent && b.w->parent != S().desktop ? b.w->parent->h : (b.w->owner ? b.w->owner->h : nullptr);
    ctl = reinterpret_cast<LPARAM>(b.w->h);
  } else {
    target = b.w->h;
  }
  if (!target) return;
  Send(target, b.vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(int(code), pos & 0xFFFF), ctl);
}

// The inverse of the offset calculation in Measure, rounded to the nearest position. With 152
// pixels of travel and a span of 90, a thumb start of 92 is 76 into the track: (76 * 90 + 76) /
// 152 gives 45. A thumb dragged past either end is held at that end.
int PosFromOffset(const Bar& b, const Layout& l, int thumbStart) {
  const ScrollBarState& s = *b.st;
  int track = l.trackEnd - l.trackStart - (l.thumbEnd - l.thumbStart);
  if (track <= 0) return s.min;
  int off = std::clamp(thumbStart - l.trackStart, 0, track);
  int span = MaxPos(s) - s.min;
  return s.min + int((std::int64_t(off) * span + track / 2) / track);
}

// Shared by Track's loop and RepeatProc, since a timer callback gets no pointer of its own. While
// over is false the pointer has left the pressed part and the repeat sends nothing.
struct Tracking {
  Bar bar;
  int part = -1;
  bool over = true;
  HWND h = nullptr;
};
// Points at a local variable of the running Track call. Track saves the former value and restores
// it, so a nested call leaves the outer one's state in place.
Tracking* g_track = nullptr;

void RepeatProc(HWND, UINT, UINT_PTR, DWORD) {
  Tracking* t = g_track;
  if (!t || !W(t->h) || !t->over) return;
  // The entry for part 2 is only a filler, because a thumb drag does not start the timer.
  static const UINT codes[5] = {SB_LINEUP, SB_PAGEUP, 0, SB_PAGEDOWN, SB_LINEDOWN};
  // a page step stops once the thumb reaches the cursor
  Layout l = Measure(t->bar, t->bar.st->pos);
  POINT p;
  GetCursorPos(&p);
  RECT wr = ScreenRect(t->bar.w);
  POINT wp{p.x - wr.left, p.y - wr.top};
  if ((t->part == 1 || t->part == 3) && PartAt(t->bar, wp, l) != t->part) return;
  Notify(t->bar, codes[t->part], 0);
  // Setting the same timer id again replaces the first delay of 400 ms with a repeat every 50 ms.
  // The handle is checked first because the handler just called may have destroyed the window.
  if (W(t->h)) SetSystemTimer(t->h, 0x5C01, 50, RepeatProc);
}

// The modal loop after a button press on a bar.
void Track(Bar bar, POINT windowPt) {
  HWND h = bar.w->h;
  Layout l = Measure(bar, bar.st->pos);
  int part = PartAt(bar, windowPt, l);
  if (part < 0) return;
  bool disabled = (bar.w->style & WS_DISABLED) || bar.st->arrows == ESB_DISABLE_BOTH;
  if (disabled || (part == 0 && (bar.st->arrows & ESB_DISABLE_LTUP)) || (part == 4 && (bar.st->arrows & ESB_DISABLE_RTDN)))
    return;
  State& s = S();
  Tracking t;
  t.bar = bar;
  t.part = part;
  t.h = h;
  Tracking* saved = g_track;
  g_track = &t;
  SetCapture(h);
  // The distance from the thumb's start to the pointer, kept through the drag so that the thumb
  // does not jump to the cursor. Pressing at 100 on a thumb starting at 92 gives 8; moving to 130
  // then puts the thumb's start at 122.
  int grab = (bar.vertical ? windowPt.y - bar.rect.top : windowPt.x - bar.rect.left) - l.thumbStart;
  static const UINT codes[5] = {SB_LINEUP, SB_PAGEUP, 0, SB_PAGEDOWN, SB_LINEDOWN};
  int trackPos = bar.st->pos;
  if (part == 2) {
    // From here until the loop ends, DrawBar and GetScrollInfo use trackPos for this bar, while
    // pos keeps the last value that was set.
    bar.st->tracking = true;
    bar.st->trackPos = trackPos;
  } else {
    RedrawBar(bar, part);
    // The first step is sent at once, and only holding the button down brings the repeats.
    Notify(bar, codes[part], 0);
    if (W(h)) SetSystemTimer(h, 0x5C01, 400, RepeatProc);
  }
  MSG msg;
  struct Cleanup {  // an exception from a message handler still ends the tracking
    HWND h;
    Tracking* saved;
    bool armed = true;
    ~Cleanup() {
      if (!armed) return;
      if (W(h)) KillSystemTimer(h, 0x5C01);
      if (S().capture == h) ReleaseCapture();
      g_track = saved;
    }
  } cleanup{h, saved};
  while (W(h)) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Without the capture the button's release may go to another window, so waiting on could
      // keep the loop running with no end.
      if (s.capture != h) break;
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      // The quit message was taken from the queue here, so it is posted again for the outer
      // message loop to end as well.
      PostQuitMessage(int(msg.wParam));
      break;
    }
    // Mouse messages are used up by this loop and not dispatched, so the window procedure does not
    // see them during tracking.
    bool mouse = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
    if (!mouse) {
      // Escape ends a drag without SB_THUMBPOSITION; the closing redraw then shows the thumb at
      // pos. Other keyboard messages are dropped.
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
      if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      if (s.capture != h) break;
      continue;
    }
    Wnd* w = W(h);
    if (!w) break;
    RECT wr = ScreenRect(w);
    POINT wp{msg.pt.x - wr.left, msg.pt.y - wr.top};
    // The bar is worked out afresh for each mouse message, because a handler may have resized the
    // window or hidden the bar.
    if (!GetBar(w, bar.which, &t.bar)) break;
    bar = t.bar;
    if (part == 2) {
      Layout cur = Measure(bar, bar.st->trackPos);
      int along = bar.vertical ? wp.y - bar.rect.top : wp.x - bar.rect.left;
      // far off the bar the thumb snaps back, as on the platform
      bool near = bar.vertical ? (wp.x > bar.rect.left - 64 && wp.x < bar.rect.right + 64)
                               : (wp.y > bar.rect.top - 64 && wp.y < bar.rect.bottom + 64);
      // Only the distance across the bar counts; moving past its ends merely holds the thumb
      // there. The snap goes back to the current pos, which a handler may have changed during the
      // drag.
      int pos = near ? PosFromOffset(bar, cur, along - grab) : bar.st->pos;
      if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
        // Moves that give the same position send nothing, but the release goes through regardless,
        // so that SB_THUMBPOSITION is sent.
        if (pos != bar.st->trackPos || msg.message == WM_LBUTTONUP) {
          bar.st->trackPos = pos;
          RedrawBar(bar, 2);
          if (msg.message == WM_MOUSEMOVE) Notify(bar, SB_THUMBTRACK, pos);
        }
        if (msg.message == WM_LBUTTONUP) {
          Notify(bar, SB_THUMBPOSITION, bar.st->trackPos);
          break;
        }
      }
    } else {
      Layout cur = Measure(bar, bar.st->pos);
      t.over = PartAt(bar, wp, cur) == part || (part != 1 && part != 3 && PartAt(bar, wp, cur) == part);
      if (msg.message == WM_LBUTTONUP) break;
    }
  }
  // The normal exit does its own clean-up, because the order matters: the timer stops before
  // SB_ENDSCROLL is sent, and the capture is released after it.
  cleanup.armed = false;
  if (W(h)) KillSystemTimer(h, 0x5C01);
  Wnd* w = W(h);
  if (w && GetBar(w, bar.which, &bar)) {
    // Cleared before SB_ENDSCROLL, so that a handler asking for the track position, and the last
    // redraw, both get pos.
    bar.st->tracking = false;
    Notify(bar, SB_ENDSCROLL, 0);
    if ((w = W(h)) && GetBar(w, bar.which, &bar)) RedrawBar(bar);
  }
  if (s.capture == h) ReleaseCapture();
  g_track = saved;
}

}  // namespace

void ScrollNcPaint(Wnd* w, HDC dc) {
  Bar b;
  if (GetBar(w, SB_VERT, &b)) DrawBar(b, dc, -1);
  if (GetBar(w, SB_HORZ, &b)) DrawBar(b, dc, -1);
  // Neither bar's rectangle covers the square where the two meet, so it is filled separately.
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) {
    int cl = w->client.left - w->rect.left, ct = w->client.top - w->rect.top;
    RECT corner{cl + w->client.Width(), ct + w->client.Height(), cl + w->client.Width() + kArrow,
                ct + w->client.Height() + kArrow};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_3DFACE));
  }
}

int ScrollHitTest(Wnd* w, POINT screen) {
  RECT wr = ScreenRect(w);
  POINT p{screen.x - wr.left, screen.y - wr.top};
  Bar b;
  auto in = [&](const RECT& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
  if (GetBar(w, SB_VERT, &b) && in(b.rect)) return HTVSCROLL;
  if (GetBar(w, SB_HORZ, &b) && in(b.rect)) return HTHSCROLL;
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) {
    int cl = w->client.left - w->rect.left, ct = w->client.top - w->rect.top;
    RECT corner{cl + w->client.Width(), ct + w->client.Height(), cl + w->client.Width() + kArrow,
                ct + w->client.Height() + kArrow};
    // With a sizing frame the corner square acts as a grip for resizing the window.
    if (in(corner)) return (w->style & WS_THICKFRAME) ? HTBOTTOMRIGHT : HTBORDER;
  }
  return HTNOWHERE;
}

// Returns only when tracking has ended, and gives true even if the press started nothing. Handlers
// have run by then, so w may no longer exist.
bool ScrollTrackClick(Wnd* w, int hit, POINT screen) {
  Bar b;
  if (!GetBar(w, hit == HTVSCROLL ? SB_VERT : SB_HORZ, &b)) return false;
  RECT wr = ScreenRect(w);
  Track(b, {screen.x - wr.left, screen.y - wr.top});
  return true;
}

// The SCROLLBAR control's window procedure.
LRESULT ScrollBarControlProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Wnd* w = W(h);
  if (!w) return 0;
  w->scrollControl = true;
  switch (msg) {
    case WM_CREATE:
      w->vs = ScrollBarState();
      w->vs.max = 0;
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      Bar b;
      if (GetBar(W(h), SB_CTL, &b)) {
        // the control paints in client coordinates
        SetWindowOrgEx(dc, w->client.left - w->rect.left, w->client.top - w->rect.top, nullptr);
        DrawBar(b, dc, -1);
      }
      EndPaint(h, &ps);
      return 0;
    }
    // Reports the background as erased, since DrawBar covers the whole bar and erasing first would
    // only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    // A double click counts as another press, so fast clicking on an arrow loses no steps.
    case WM_LBUTTONDBLCLK: {
      Bar b;
      if (GetBar(w, SB_CTL, &b)) {
        int cl = w->client.left - w->rect.left, ct = w->client.top - w->rect.top;
        // The message carries client coordinates, while Track expects them relative to the window.
        Track(b, {GET_X_LPARAM(lp) + cl, GET_Y_LPARAM(lp) + ct});
      }
      return 0;
    }
    case WM_ENABLE:
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case SBM_SETPOS: return SetScrollPos(h, SB_CTL, int(wp), BOOL(lp));
    case SBM_GETPOS: return GetScrollPos(h, SB_CTL);
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      // Read before the change, because a new range can clamp the position.
      int old = GetScrollPos(h, SB_CTL);
      SetScrollRange(h, SB_CTL, int(wp), int(lp), msg == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETRANGE:
      GetScrollRange(h, SB_CTL, reinterpret_cast<int*>(wp), reinterpret_cast<int*>(lp));
      return 0;
    case SBM_ENABLE_ARROWS: return EnableScrollBar(h, SB_CTL, UINT(wp));
    case SBM_SETSCROLLINFO: return SetScrollInfo(h, SB_CTL, reinterpret_cast<SCROLLINFO*>(lp), BOOL(wp));
    case SBM_GETSCROLLINFO: return GetScrollInfo(h, SB_CTL, reinterpret_cast<SCROLLINFO*>(lp));
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace pvwin

using namespace pvwin;

// Does not look at the style bits, so a hidden bar's range and position can still be read and set.
// SB_CTL gives null for a window that is not a scroll bar control.
static ScrollBarState* StateOf(Wnd* w, int bar) {
  if (!w) return nullptr;
  if (bar == SB_CTL) return IsControl(w) ? &w->vs : nullptr;
  if (bar == SB_VERT) return &w->vs;
  if (bar == SB_HORZ) return &w->hs;
  return nullptr;
}

// Range, page and position are applied in that order because each is limited by the one before.
// Returns the position after clamping, or 0 when there is no such bar.
int SetScrollInfo(HWND h, int bar, const SCROLLINFO* si, BOOL redraw) {
  Wnd* w = W(h);
  ScrollBarState* s = StateOf(w, bar);
  if (!s || !si) return 0;
  if (si->fMask & SIF_RANGE) {
    // a range wider than the largest int is cut short, so that every span the
    // bar computes from it stays representable
    s->min = si->nMin;
    // A maximum below the minimum becomes the minimum.
    s->max = int(std::clamp<std::int64_t>(si->nMax, si->nMin, std::int64_t(si->nMin) + INT_MAX - 1));
  }
  if (si->fMask & SIF_PAGE) s->page = si->nPage;
  int range = s->max - s->min + 1;
  // A page of 500 on 0 to 99 is cut to 100. A page too large for an int turns negative in the cast
  // and is also set to the range.
  if (int(s->page) > range || int(s->page) < 0) s->page = UINT(range);
  if (si->fMask & SIF_POS) s->pos = si->nPos;
  // Runs whatever the mask says, so a smaller range or larger page also pulls the position back:
  // with 0 to 99 and page 10, position 95 becomes 90.
  s->pos = std::clamp(s->pos, s->min, std::max(s->min, MaxPos(*s)));
  // A call that sets only the position does not show or hide the bar.
  if (bar != SB_CTL && (si->fMask & (SIF_RANGE | SIF_PAGE))) {
    bool needed = s->max > s->min && int(s->page) <= s->max - s->min;
    if (!needed && (si->fMask & SIF_DISABLENOSCROLL)) {
      s->arrows = ESB_DISABLE_BOTH;
      // Remembers that the bar was disabled here and not through EnableScrollBar, so that a later
      // call with something to scroll can enable it again.
      s->disabledNoScroll = true;
      SetBarVisible(w, bar, true);
    } else {
      // a bar that was disabled for having nothing to scroll comes back to life
      // once it has something, whatever this call's mask
      if (needed && (s->disabledNoScroll ||
                     (s->arrows == ESB_DISABLE_BOTH && (si->fMask & SIF_DISABLENOSCROLL)))) {
        s->arrows = ESB_ENABLE_BOTH;
        s->disabledNoScroll = false;
      }
      SetBarVisible(w, bar, needed);
    }
    // Changing the frame can run the window's handlers, so both the window and its state are
    // looked up again.
    if (!(w = W(h))) return 0;
    s = StateOf(w, bar);
  }
  if (redraw) {
    Bar b;
    if (GetBar(w, bar, &b)) RedrawBar(b);
  }
  return s->pos;
}

BOOL GetScrollInfo(HWND h, int bar, SCROLLINFO* si) {
  Wnd* w = W(h);
  ScrollBarState* s = StateOf(w, bar);
  if (!s || !si) return FALSE;
  if (si->fMask & SIF_RANGE) {
    si->nMin = s->min;
    si->nMax = s->max;
  }
  if (si->fMask & SIF_PAGE) si->nPage = s->page;
  if (si->fMask & SIF_POS) si->nPos = s->pos;
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s->tracking ? s->trackPos : s->pos;
  // Fails when the mask asks for none of the known fields.
  return (si->fMask & SIF_ALL) != 0;
}

int SetScrollPos(HWND h, int bar, int pos, BOOL redraw) {
  ScrollBarState* s = StateOf(W(h), bar);
  if (!s) return 0;
  int old = s->pos;
  SCROLLINFO si;
  si.fMask = SIF_POS;
  si.nPos = pos;
  SetScrollInfo(h, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND h, int bar) {
  ScrollBarState* s = StateOf(W(h), bar);
  return s ? s->pos : 0;
}

// Goes through SetScrollInfo, so on a window's own bar an equal minimum and maximum also hides it.
BOOL SetScrollRange(HWND h, int bar, int min, int max, BOOL redraw) {
  if (!StateOf(W(h), bar)) return FALSE;
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  si.nMin = min;
  si.nMax = max;
  SetScrollInfo(h, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND h, int bar, int* min, int* max) {
  ScrollBarState* s = StateOf(W(h), bar);
  if (!s) return FALSE;
  if (min) *min = s->min;
  if (max) *max = s->max;
  return TRUE;
}

BOOL ShowScrollBar(HWND h, int bar, BOOL show) {
  Wnd* w = W(h);
  if (!w) return FALSE;
  if (bar == SB_CTL) {
    ShowWindow(h, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  if (bar == SB_VERT || bar == SB_BOTH) SetBarVisible(w, SB_VERT, show != FALSE);
  // Showing the vertical bar recalculates the frame, which may end the window, hence the second
  // lookup.
  if ((w = W(h)) && (bar == SB_HORZ || bar == SB_BOTH)) SetBarVisible(w, SB_HORZ, show != FALSE);
  return TRUE;
}

BOOL EnableScrollBar(HWND h, UINT bar, UINT arrows) {
  Wnd* w = W(h);
  if (!w) return FALSE;
  auto one = [&](int which) {
    ScrollBarState* s = StateOf(w, which);
    if (!s) return;
    s->arrows = arrows;
    // An explicit call takes over from the automatic disabling, so SetScrollInfo does not undo it
    // merely because there is something to scroll.
    s->disabledNoScroll = false;
    Bar b;
    if (GetBar(w, which, &b)) RedrawBar(b);
  };
  if (bar == SB_BOTH) {
    one(SB_VERT);
    one(SB_HORZ);
  } else {
    one(int(bar));
  }
  return TRUE;
}

BOOL GetScrollBarInfo(HWND h, LONG object, SCROLLBARINFO* info) {
  Wnd* w = W(h);
  if (!w || !info) return FALSE;
  // Any other object id is taken as the control itself.
  int which = object == OBJID_VSCROLL ? SB_VERT : object == OBJID_HSCROLL ? SB_HORZ : SB_CTL;
  Bar b;
  RECT wr = ScreenRect(w);
  *info = SCROLLBARINFO();
  // A bar that is not there is still a successful answer, marked as invisible.
  if (!GetBar(w, which, &b)) {
    info->rgstate[0] = STATE_SYSTEM_INVISIBLE;
    return TRUE;
  }
  Layout l = Measure(b, b.st->pos);
  info->rcScrollBar = {b.rect.left + wr.left, b.rect.top + wr.top, b.rect.right + wr.left, b.rect.bottom + wr.top};
  info->dxyLineButton = l.arrow;
  // The thumb's ends are offsets from the bar's start, unlike rcScrollBar, which is in screen
  // coordinates; both are 0 when there is no thumb.
  info->xyThumbTop = l.thumbStart;
  info->xyThumbBottom = l.thumbEnd;
  if (!l.thumb) info->rgstate[0] = STATE_SYSTEM_UNAVAILABLE;
  // the arrows: 1 up or left, 5 down or right
  const bool off = (b.w->style & WS_DISABLED) || b.st->arrows == ESB_DISABLE_BOTH || !l.thumb;
  if (off || (b.st->arrows & ESB_DISABLE_LTUP)) info->rgstate[1] = STATE_SYSTEM_UNAVAILABLE;
  if (off || (b.st->arrows & ESB_DISABLE_RTDN)) info->rgstate[5] = STATE_SYSTEM_UNAVAILABLE;
  return TRUE;
}
