// Window positions and z-order, showing and hiding, coordinate mapping, and the
// movement of activation, focus and capture.
#include <algorithm>
#include "platform/win/wndinternal.h"

namespace pvwin {

// The walks over the top-level list here stop at the first window without this bit, so they rely
// on topmost windows standing together at the front of the desktop's children.
static bool IsTopmost(Wnd* w) { return (w->exStyle & WS_EX_TOPMOST) != 0; }

// Places w in its parent's z-order according to `after` (a window handle or HWND_*).
// Returns true when the order changed.
static bool Restack(Wnd* w, HWND after) {
  // Only siblings can be reordered, so a window without a parent has no order to change. Setting
  // or clearing WS_EX_TOPMOST happens here too, and for top-level windows only; a change of that
  // bit alone does not make the result true.
  Wnd* parent = w->parent;
  if (!parent) return false;
  Wnd* oldPrev = w->prev;
  bool top = IsTopLevel(w);
  Wnd* place = nullptr;  // link after this (nullptr: first)
  bool last = false;
  if (after == HWND_TOPMOST) {
    if (top) w->exStyle |= WS_EX_TOPMOST;
    place = nullptr;
  } else if (after == HWND_NOTOPMOST) {
    if (top) w->exStyle &= ~WS_EX_TOPMOST;
    place = nullptr;
    if (top)
      for (Wnd* c = parent->firstChild; c && IsTopmost(c); c = c->next)
        if (c != w) place = c;
  } else if (after == HWND_TOP || after == nullptr) {
    place = nullptr;
    if (top && !IsTopmost(w))
      for (Wnd* c = parent->firstChild; c && IsTopmost(c); c = c->next)
        if (c != w) place = c;
  } else if (after == HWND_BOTTOM) {
    last = true;
    if (top) w->exStyle &= ~WS_EX_TOPMOST;
  } else {
    Wnd* a = W(after);
    // A handle that is gone, belongs to another parent or is w itself leaves both the order and
    // the topmost bit as they were.
    if (!a || a->parent != parent || a == w) return false;
    place = a;
    if (top) {
      // a window never goes above the topmost band unless topmost itself
      if (IsTopmost(w) && !IsTopmost(a)) w->exStyle &= ~WS_EX_TOPMOST;
      // A non-topmost window asked to go behind a topmost one goes below the whole topmost run
      // instead. With T1, T2, A, w in the list and `after` being T1, the walk ends with place at
      // T2 and the order becomes T1, T2, w, A.
      if (!IsTopmost(w) && IsTopmost(a)) {
        place = nullptr;
        for (Wnd* c = parent->firstChild; c && IsTopmost(c); c = c->next)
          if (c != w) place = c;
      }
    }
  }
  // Taking w out first is sound because place is never w: the walks skip it and an `after` equal
  // to w was refused above. The link point is therefore still in the list.
  Unlink(w);
  if (last) LinkLast(parent, w);
  else LinkAfter(parent, w, place);
  // Only w has moved among its siblings, so its predecessor alone tells whether the order differs.
  return w->prev != oldPrev;
}

// Owned windows stay above their owner, in the order they had among
// themselves: each goes just above the owner, the highest first.
static void RaiseOwned(Wnd* owner) {
  State& s = S();
  // The owned windows are collected before any is moved, since relinking during the walk would
  // change the list being walked.
  std::vector<Wnd*> owned;
  for (Wnd* c = s.desktop->firstChild; c; c = c->next)
    if (c->owner == owner) owned.push_back(c);
  for (Wnd* o : owned) {
    // move o just above its owner unless already above
    bool above = false;
    for (Wnd* c = owner->prev; c; c = c->prev)
      if (c == o) above = true;
    if (above) continue;
    Unlink(o);
    // Each goes directly above the owner and so below the one placed before it, which keeps their
    // order. From O, A, B with O the owner, the list becomes A, O, B and then A, B, O.
    LinkAfter(s.desktop, o, owner->prev);
    BackendRestack(o);  // the screen stacks it there too
  }
}

// Fills in the default maximised place and size, then lets the window change them through
// WM_GETMINMAXINFO. The handler may destroy the window, so callers must look the handle up again
// before using w.
static void SendMinMax(Wnd* w, MINMAXINFO* mmi) {
  State& s = S();
  RECT work = s.backend ? s.backend->WorkArea() : RECT{0, 0, 1920, 1080};
  RECT parentArea = IsTopLevel(w) ? work : RECT{0, 0, w->parent->client.Width(), w->parent->client.Height()};
  RECT b = NcBorders(w->style, w->exStyle, false, IsTopLevel(w));
  if (IsTopLevel(w)) {
    // the frame goes off the screen; the caption stays
    int f = (w->style & WS_THICKFRAME) ? 4 : (w->style & WS_DLGFRAME) ? 3 : (w->style & WS_BORDER) ? 1 : 0;
    b = {f, f, f, f};
  }
  // The window is made larger than the area by its borders and shifted up and left by the same
  // amount, so the borders fall outside. With a 1920 by 1080 work area at 0,0 and a thick frame, f
  // is 4, the size 1928 by 1088 and the position -4,-4.
  mmi->ptMaxSize = {parentArea.Width() + b.left + b.right, parentArea.Height() + b.top + b.bottom};
  mmi->ptMaxPosition = {parentArea.left - b.left, parentArea.top - b.top};
  mmi->ptMinTrackSize = {112, 27};
  mmi->ptMaxTrackSize = {work.Width() + 8, work.Height() + 8};
  Send(w->h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(mmi));
}

}  // namespace pvwin

using namespace pvwin;

namespace pvwin {

// The common path for moving, sizing, stacking, showing and hiding. It settles the flags, asks the
// window, stores the new rectangles and order, updates the backend and invalidation, and only then
// activates and reports. Handlers may destroy the window during a message, so w is fetched again
// from h before further use.
BOOL SetWindowPosImpl(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Wnd* w = W(h);
  State& s = S();
  if (!w || w == s.desktop) return FALSE;
  bool visible = (w->style & WS_VISIBLE) != 0;
  // A show or hide that is already the case is dropped, so showing a visible window does not go
  // through the steps for a newly shown one.
  if (visible) flags &= ~SWP_SHOWWINDOW;
  else flags &= ~SWP_HIDEWINDOW;
  if (flags & SWP_NOSIZE) { cx = w->rect.Width(); cy = w->rect.Height(); }
  if (flags & SWP_NOMOVE) { x = w->rect.left; y = w->rect.top; }
  if (cx < 0) cx = 0;
  if (cy < 0) cy = 0;
  // asking for the current size or place is asking for no change
  if (cx == w->rect.Width() && cy == w->rect.Height()) flags |= SWP_NOSIZE;
  if (x == w->rect.left && y == w->rect.top) flags |= SWP_NOMOVE;
  bool top = IsTopLevel(w);
  // This must be worked out before the next line, which sets SWP_NOACTIVATE on every child window
  // and would hide what the caller asked for.
  bool childActivate = !top && (w->exStyle & WS_EX_MDICHILD) && !(flags & SWP_NOACTIVATE);
  if (!top || (w->exStyle & WS_EX_NOACTIVATE)) flags |= SWP_NOACTIVATE;
  if (!(flags & SWP_NOZORDER) && after == HWND_TOPMOST && !top) flags |= SWP_NOZORDER;

  WINDOWPOS wp;
  wp.hwnd = h;
  wp.hwndInsertAfter = after;
  wp.x = x;
  wp.y = y;
  wp.cx = cx;
  wp.cy = cy;
  wp.flags = flags;
  if (!(flags & SWP_NOSENDCHANGING)) {
    Send(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = W(h))) return FALSE;
    // The handler may have rewritten the request, so the flags are read back. Its new cx and cy
    // count only if SWP_NOSIZE is clear, and its x and y only if SWP_NOMOVE is clear; otherwise
    // the current values replace them.
    flags = wp.flags;
    if (flags & SWP_NOSIZE) { wp.cx = w->rect.Width(); wp.cy = w->rect.Height(); }
    if (flags & SWP_NOMOVE) { wp.x = w->rect.left; wp.y = w->rect.top; }
  }
  // What lies under a cursor that stays where it is, before and after: when
  // the change puts another window, or another point of the same one, under
  // it, the window there hears a mouse move as on the original platform (made
  // when messages are next retrieved, see Fetch). Changes elsewhere send none.
  const bool watchCursor = s.cursorPlaced;
  HWND underBefore = nullptr;
  POINT originBefore{0, 0};
  if (watchCursor) {
    underBefore = WindowShapeAt(s.cursor);
    if (Wnd* u = W(underBefore)) originBefore = ClientOrigin(u);
  }
  // Kept from before the change: the client area calculation and the invalidation both need the
  // old rectangles after w holds the new ones.
  RECT oldRect = w->rect, oldClient = w->client;
  RECT newRect{wp.x, wp.y, wp.x + std::max(0, wp.cx), wp.y + std::max(0, wp.cy)};
  bool sizeChanged = newRect.Width() != oldRect.Width() || newRect.Height() != oldRect.Height();
  bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  RECT newClient;
  // For WM_NCCALCSIZE the first rectangle goes in as the new window rectangle and comes back as
  // the new client rectangle. The handler gets a copy of the WINDOWPOS, so edits to it do not
  // reach wp.
  if (sizeChanged || (flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS p;
    p.rgrc[0] = newRect;
    p.rgrc[1] = oldRect;
    p.rgrc[2] = oldClient;
    WINDOWPOS copy = wp;
    p.lppos = &copy;
    Send(h, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    if (!(w = W(h))) return FALSE;
    newClient = p.rgrc[0];
  } else {
    // In a pure move the client area shifts with the window and no message is needed. If left goes
    // from 10 to 30, dx is 20 and a client left of 14 becomes 34.
    int dx = newRect.left - oldRect.left, dy = newRect.top - oldRect.top;
    newClient = {oldClient.left + dx, oldClient.top + dy, oldClient.right + dx, oldClient.bottom + dy};
  }
  bool clientSized = newClient.Width() != oldClient.Width() || newClient.Height() != oldClient.Height();
  bool clientMoved = newClient.left != oldClient.left || newClient.top != oldClient.top;
  w->rect = newRect;
  w->client = newClient;
  // These two flags travel in wp.flags to WM_WINDOWPOSCHANGED, where the receiver can tell from
  // them that the client area kept its size or place.
  if (!clientSized) flags |= SWP_NOCLIENTSIZE;
  if (!clientMoved) flags |= SWP_NOCLIENTMOVE;
  if (!sizeChanged && !(wp.flags & SWP_NOSIZE)) { /* the size asked for is the current size */ }
  bool restacked = false;
  // The place comes from wp, so a handler's choice of hwndInsertAfter counts. Owned windows are
  // lifted after the owner has its new place, because they are put relative to it.
  if (!(flags & SWP_NOZORDER)) {
    restacked = Restack(w, wp.hwndInsertAfter);
    if (top && !(flags & SWP_NOOWNERZORDER)) RaiseOwned(w);
  }
  bool wasVisible = visible;
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) {
    w->style &= ~WS_VISIBLE;
    // a hidden window loses the capture; focus inside it leaves
    if (Wnd* c = W(s.capture); c && IsDescendant(w, c)) ReleaseCaptureImpl(true);
    if (!(w = W(h))) return FALSE;
  }
  if (watchCursor) {
    // The lookup comes after the new rectangles, order and visibility are in place. Comparing
    // origins as well as handles catches a window that slid beneath a still cursor: the handle is
    // the same, but the cursor is now over another point of it.
    HWND under = WindowShapeAt(s.cursor);
    Wnd* u = W(under);
    POINT origin = u ? ClientOrigin(u) : POINT{0, 0};
    if (under != underBefore || origin.x != originBefore.x || origin.y != originBefore.y) s.mouseMoveDue = true;
  }
  // The backend is told of top-level windows only; a child's change reaches the screen through
  // invalidation.
  if (top) {
    if (sizeChanged || moved) BackendGeometry(w);
    if (restacked) BackendRestack(w);
  }
  // Showing or hiding invalidates even under SWP_NOREDRAW. If the order did not really change,
  // SWP_NOZORDER is added so that the restacking counts as none.
  if (!(flags & SWP_NOREDRAW) || (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
    InvalidateForGeometry(w, oldRect, oldClient, restacked ? flags : (flags | SWP_NOZORDER), wasVisible);
  if (top && (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))) BackendVisibility(w);

  // The z-order was settled above, so activation is asked not to raise the window again.
  if ((flags & SWP_SHOWWINDOW) && !(flags & SWP_NOACTIVATE)) {
    ActivateWindow(h, WA_ACTIVE, false);
    if (!(w = W(h))) return TRUE;
  }
  if ((w->style & WS_VISIBLE) && top && !(flags & SWP_NOREDRAW) &&
      ((flags & SWP_SHOWWINDOW) || sizeChanged || (flags & SWP_FRAMECHANGED))) {
    PaintWindowNow(h);
    if (!(w = W(h))) return TRUE;
  }
  // Handlers run since the rectangles were stored may have moved the window by a nested call, so
  // the report is filled from the window as it is now.
  wp.flags = flags;
  wp.x = w->rect.left;
  wp.y = w->rect.top;
  wp.cx = w->rect.Width();
  wp.cy = w->rect.Height();
  Send(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  if (!(w = W(h))) return TRUE;
  if ((flags & SWP_HIDEWINDOW) && top && s.active == h) {
    ActivateOtherWindow(h);
    if (!(w = W(h))) return TRUE;
  }
  // A child going out of sight passes the focus inside it to its parent, so that keys do not go to
  // a hidden control.
  if ((flags & SWP_HIDEWINDOW) && !top) {
    if (Wnd* f = W(s.focus); f && IsDescendant(w, f)) {
      if (w->parent) SetFocus(w->parent->h);
      if (!(w = W(h))) return TRUE;
    }
  }
  // A plain move, size or restack without SWP_NOACTIVATE activates a top-level window as well.
  // Showing was dealt with above, and hiding must not activate.
  if (!(flags & (SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_HIDEWINDOW)) && top && s.active != h) {
    ActivateWindow(h, WA_ACTIVE, false);
    if (!(w = W(h))) return TRUE;
  }
  if (childActivate && (w->style & WS_VISIBLE)) {
    Send(h, WM_CHILDACTIVATE);
    if (!(w = W(h))) return TRUE;
  }
  // A window marked this way gets one WM_SIZE and one WM_MOVE once it is visible. The mark is
  // cleared before sending, so a handler that positions the window again does not set off a second
  // pair.
  if (w->needSizeMove && (w->style & WS_VISIBLE)) {
    w->needSizeMove = false;
    UINT type = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
    Send(h, WM_SIZE, type, MAKELPARAM(w->client.Width(), w->client.Height()));
    if ((w = W(h))) Send(h, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
  }
  return TRUE;
}

// Top-level windows that may take the activation when `hiding` goes: its owner
// first, then the highest visible, enabled window.
void ActivateOtherWindow(HWND hiding) {
  State& s = S();
  Wnd* w = W(hiding);
  Wnd* next = nullptr;
  if (w && w->owner && (w->owner->style & WS_VISIBLE) && !(w->owner->style & WS_DISABLED) &&
      !(w->owner->exStyle & WS_EX_NOACTIVATE))
    next = w->owner;
  if (!next)
    for (Wnd* c = s.desktop->firstChild; c; c = c->next) {
      // The test against w matters when minimising: that window still has WS_VISIBLE and could
      // otherwise be chosen as its own successor.
      if (c == w || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) continue;
      if (c->exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW)) continue;
      next = c;
      break;
    }
  // With no candidate this activates null, which leaves the program inactive and takes the focus
  // away.
  ActivateWindow(next ? next->h : nullptr, WA_ACTIVE, false);
}

static void SendActivateApp(bool active, HWND other) {
  State& s = S();
  // Handles are gathered first because a handler may create, destroy or restack windows while the
  // message goes round.
  std::vector<HWND> tops;
  for (Wnd* c = s.desktop->firstChild; c; c = c->next) tops.push_back(c->h);
  for (HWND t : tops) Send(t, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
  (void)other;
}

// Moves the activation to the top-level window holding h, or to none when h is null. The old
// window hears first, then the state changes, then the new window hears. After the messages it
// checks that h still exists and is still active, and returns false if a handler undid the change.
bool ActivateWindow(HWND h, int how, bool moveToTop) {
  State& s = S();
  Wnd* nw = h ? W(h) : nullptr;
  if (h && !nw) return false;
  if (nw && !IsTopLevel(nw)) {
    nw = TopLevelOf(nw);
    h = nw ? nw->h : nullptr;
  }
  HWND old = s.active;
  // A window that is already active returns here, so moveToTop does not raise it.
  if (old == h) return true;
  if (nw && (nw->style & WS_DISABLED)) return false;
  if (HooksInstalled(WH_CBT)) {
    CBTACTIVATESTRUCT cbt{how == WA_CLICKACTIVE, old};
    // A non-zero answer from the hook refuses the activation before any state has changed or any
    // window been told.
    if (CallHooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(h), reinterpret_cast<LPARAM>(&cbt))) return false;
  }
  if (W(old)) {
    Send(old, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(h));
    if (W(old)) Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(h));
    if (s.active != old) return s.active == h;  // activation moved elsewhere meanwhile
  }
  if (h && !W(h)) return false;
  // Set before the new window gets its messages, so a nested request to activate h returns at once
  // instead of recursing.
  s.active = h;
  if (h && moveToTop) {
    Wnd* w = W(h);
    // Finds the highest place h may take: the front of the list if it is topmost, otherwise the
    // first window below the topmost ones. If h is already there no restacking is done.
    Wnd* first = s.desktop->firstChild;
    if (!IsTopmost(w))
      while (first && IsTopmost(first) && first != w) first = first->next;
    if (first != w) SetWindowPosImpl(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (s.active != h) return false;
  }
  // WM_ACTIVATEAPP goes out only when the program as a whole changes between having an active
  // window and having none, not on a switch between two of its windows.
  if (!s.appActive && h) {
    s.appActive = true;
    SendActivateApp(true, old);
  } else if (s.appActive && !h) {
    s.appActive = false;
    SendActivateApp(false, nullptr);
  }
  if (!h) {
    if (s.focus) SetFocus(nullptr);
    return true;
  }
  if (!W(h) || s.active != h) return false;
  Send(h, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(old));
  if (!W(h) || s.active != h) return false;
  Send(h, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(h) ? 1 : 0), reinterpret_cast<LPARAM>(old));
  if (!W(h) || s.active != h) return false;
  // focus left behind in another top-level window goes
  if (Wnd* f = W(s.focus); f && TopLevelOf(f) != W(h)) SetFocus(nullptr);
  return true;
}

void ReleaseCaptureImpl(bool notify) {
  State& s = S();
  HWND old = s.capture;
  if (!old) return;
  // Cleared before the message, so the handler already sees no capture and a nested release does
  // nothing.
  s.capture = nullptr;
  if (s.backend) s.backend->CaptureMouse(0);
  if (notify && W(old)) Send(old, WM_CAPTURECHANGED, 0, 0);
}

}  // namespace pvwin

BOOL SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  // An explicit hide cancels the mark that lets the owner's restoring bring the window back.
  if (flags & SWP_HIDEWINDOW)
    if (Wnd* w = W(h)) w->hiddenByOwner = false;
  return SetWindowPosImpl(h, after, x, y, cx, cy, flags);
}

BOOL MoveWindow(HWND h, int x, int y, int w, int hgt, BOOL repaint) {
  return SetWindowPosImpl(h, nullptr, x, y, w, hgt, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Without SWP_NOACTIVATE, the shared path also activates a top-level window besides raising it.
BOOL BringWindowToTop(HWND h) { return SetWindowPosImpl(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Owned pop-ups hide while their owner is minimised and come back with it; their
// default procedure does it on WM_SHOWWINDOW, so a window may refuse.
static void TellOwnedPopups(HWND owner, bool opening) {
  // When closing, only owned windows that are visible are told; when opening, only those marked
  // hiddenByOwner. A pop-up that was hidden for another reason therefore stays hidden.
  std::vector<HWND> owned;
  Wnd* o = W(owner);
  if (!o) return;
  for (Wnd* c = S().desktop->firstChild; c; c = c->next)
    if (c->owner == o && (opening ? c->hiddenByOwner : (c->style & WS_VISIBLE) != 0)) owned.push_back(c->h);
  for (HWND h : owned) Send(h, WM_SHOWWINDOW, opening ? TRUE : FALSE, opening ? SW_PARENTOPENING : SW_PARENTCLOSING);
}

// A child window that held the focus while minimised hears it again when it
// comes back, so that it can hand it on to the control that had it.
static void TellFocusKeptWhileMinimised(HWND h) {
  Wnd* w = W(h);
  // The message is sent directly because SetFocus returns at once for a window that already has
  // the focus.
  if (w && !IsTopLevel(w) && S().focus == h) Send(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(h), 0);
}

// Must run before the minimise or maximise bit is set. A window going from maximised to minimised
// keeps the rectangle saved earlier, so the maximised one does not overwrite it.
static void SaveNormal(Wnd* w) {
  if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
    w->normalRect = w->rect;
    w->hasNormalRect = true;
  }
}

// The result tells whether the window was visible before, not whether the call worked, though it
// is FALSE when the window goes during WM_GETMINMAXINFO. State changes set the style bits first
// and then position the window, so its handlers see the new state.
BOOL ShowWindow(HWND h, int cmd) {
  Wnd* w = W(h);
  State& s = S();
  if (!w || w == s.desktop) return FALSE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  bool top = IsTopLevel(w);
  UINT swp = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
  switch (cmd) {
    case SW_HIDE:
      // hidden by the program itself: its owner's restoring does not show it again
      w->hiddenByOwner = false;
      if (!wasVisible) return FALSE;
      Send(h, WM_SHOWWINDOW, FALSE, 0);
      if (!W(h)) return TRUE;
      SetWindowPosImpl(h, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | swp | (top && s.active != h ? SWP_NOACTIVATE : 0) | (top ? 0 : SWP_NOACTIVATE));
      return TRUE;
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
    case SW_RESTORE:
      // SW_SHOW and SW_SHOWNA are left out: they show a minimised or maximised window without
      // changing that state.
      if ((cmd == SW_SHOWNORMAL || cmd == SW_RESTORE || cmd == SW_SHOWDEFAULT || cmd == SW_SHOWNOACTIVATE) &&
          (w->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        bool wasIconic = (w->style & WS_MINIMIZE) != 0;
        if (wasIconic && w->restoreMaximized && cmd == SW_RESTORE) {
          // minimised from maximised: restoring maximises it again
          w->restoreMaximized = false;
          MINMAXINFO mmi;
          SendMinMax(w, &mmi);
          if (!(w = W(h))) return FALSE;
          w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
          if (!wasVisible) {
            Send(h, WM_SHOWWINDOW, TRUE, 0);
            if (!(w = W(h))) return FALSE;
          }
          // SWP_FRAMECHANGED makes the client area be computed again even if the size happens to
          // be the same, since the frame depends on the style bits just changed.
          SetWindowPosImpl(h, nullptr, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x, mmi.ptMaxSize.y,
                           SWP_NOZORDER | SWP_FRAMECHANGED | SWP_STATECHANGED | (wasVisible ? 0 : SWP_SHOWWINDOW));
          TellOwnedPopups(h, true);
          TellFocusKeptWhileMinimised(h);
          return wasVisible;
        }
        // restore the normal position
        RECT r = w->hasNormalRect ? w->normalRect : w->rect;
        w->restoreMaximized = false;
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        if (!wasVisible) {
          Send(h, WM_SHOWWINDOW, TRUE, 0);
          if (!(w = W(h))) return FALSE;
        }
        SetWindowPosImpl(h, nullptr, r.left, r.top, r.Width(), r.Height(),
                         SWP_NOZORDER | SWP_FRAMECHANGED | SWP_STATECHANGED | (wasVisible ? 0 : SWP_SHOWWINDOW) |
                             (cmd == SW_SHOWNOACTIVATE ? SWP_NOACTIVATE : 0));
        if (top && wasIconic) TellOwnedPopups(h, true);
        if (wasIconic) TellFocusKeptWhileMinimised(h);
        return wasVisible;
      }
      if (wasVisible) {
        // SW_SHOWNA and SW_SHOWNOACTIVATE do nothing to a window that is already visible; the
        // others only activate and raise it.
        if (top && (cmd == SW_SHOW || cmd == SW_SHOWNORMAL || cmd == SW_RESTORE || cmd == SW_SHOWDEFAULT) && s.active != h &&
            !(w->exStyle & WS_EX_NOACTIVATE))
          ActivateWindow(h, WA_ACTIVE, true);
        return TRUE;
      }
      Send(h, WM_SHOWWINDOW, TRUE, 0);
      if (!W(h)) return FALSE;
      SetWindowPosImpl(h, nullptr, 0, 0, 0, 0,
                       SWP_SHOWWINDOW | swp | ((cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE) ? SWP_NOACTIVATE : 0));
      return FALSE;
    case SW_SHOWMAXIMIZED: {
      if (w->style & WS_MAXIMIZE) {
        if (!wasVisible) return ShowWindow(h, SW_SHOW);
        return TRUE;
      }
      SaveNormal(w);
      MINMAXINFO mmi;
      SendMinMax(w, &mmi);
      if (!(w = W(h))) return FALSE;
      w->restoreMaximized = false;
      w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
      if (!wasVisible) {
        Send(h, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = W(h))) return FALSE;
      }
      // For a top-level window SWP_NOZORDER is left out, and the null `after` counts as HWND_TOP,
      // so maximising also raises it. A child keeps its place among its siblings.
      SetWindowPosImpl(h, nullptr, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x, mmi.ptMaxSize.y,
                       SWP_FRAMECHANGED | SWP_STATECHANGED | (wasVisible ? 0 : SWP_SHOWWINDOW) | (top ? 0 : SWP_NOZORDER));
      return wasVisible;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: {
      if (w->style & WS_MINIMIZE) {
        if (!wasVisible && cmd != SW_MINIMIZE) return ShowWindow(h, SW_SHOWNA);
        return wasVisible;
      }
      SaveNormal(w);
      // Read before the next line clears WS_MAXIMIZE. A later SW_RESTORE uses it to go back to
      // maximised instead of to the normal rectangle.
      w->restoreMaximized = top && (w->style & WS_MAXIMIZE);
      w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
      int mw = 160, mh = 24;  // a minimised window keeps a small caption-sized rectangle
      RECT r = w->rect;
      // A top-level window is parked far off the screen, from -32000 to -31840 across. A child
      // goes to the bottom left of its parent: in a client area 600 high it covers 0,576 to
      // 160,600.
      if (top) r = {-32000, -32000, -32000 + mw, -32000 + mh};
      else r = {0, w->parent->client.Height() - mh, mw, w->parent->client.Height()};
      if (!wasVisible) {
        Send(h, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = W(h))) return FALSE;
      }
      UINT f = SWP_NOZORDER | SWP_FRAMECHANGED | SWP_STATECHANGED | (wasVisible ? 0 : SWP_SHOWWINDOW);
      // an MDI child that is sized hears of it (WM_CHILDACTIVATE), minimized too
      if (cmd != SW_SHOWMINIMIZED && (top || !(w->exStyle & WS_EX_MDICHILD))) f |= SWP_NOACTIVATE;
      SetWindowPosImpl(h, nullptr, r.left, r.top, r.Width(), r.Height(), f);
      // A minimised child window takes the focus from its controls: keys must
      // not reach a control that does not show.
      if (!top && W(h) && IsChild(h, s.focus)) SetFocus(h);
      if (top) TellOwnedPopups(h, false);
      // a minimised active window gives up the activation
      if (top && s.active == h && cmd != SW_SHOWMINIMIZED) ActivateOtherWindow(h);
      return wasVisible;
    }
  }
  return wasVisible;
}

// Acts on every window owned by h, whatever hid it, and goes through ShowWindow, unlike the
// owner's minimising, which only sends WM_SHOWWINDOW. Showing does not activate.
BOOL ShowOwnedPopups(HWND h, BOOL show) {
  Wnd* w = W(h);
  if (!w) return FALSE;
  std::vector<HWND> owned;
  for (Wnd* c = S().desktop->firstChild; c; c = c->next)
    if (c->owner == w) owned.push_back(c->h);
  for (HWND o : owned) ShowWindow(o, show ? SW_SHOWNOACTIVATE : SW_HIDE);
  return TRUE;
}

BOOL GetWindowRect(HWND h, RECT* r) {
  Wnd* w = W(h);
  if (!w || !r) return FALSE;
  *r = ScreenRect(w);
  return TRUE;
}

BOOL GetClientRect(HWND h, RECT* r) {
  Wnd* w = W(h);
  if (!w || !r) return FALSE;
  *r = {0, 0, w->client.Width(), w->client.Height()};
  return TRUE;
}

BOOL ClientToScreen(HWND h, POINT* p) {
  Wnd* w = W(h);
  if (!w || !p) return FALSE;
  POINT o = ClientOrigin(w);
  p->x += o.x;
  p->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND h, POINT* p) {
  Wnd* w = W(h);
  if (!w || !p) return FALSE;
  POINT o = ClientOrigin(w);
  p->x -= o.x;
  p->y -= o.y;
  return TRUE;
}

// A null handle stands for the screen. From a client origin of 100,50 to one of 30,20 the shift is
// 70,30, so the point 5,5 becomes 75,35. The result packs the shift, x in the low word; 0 can mean
// either no shift or a bad handle.
int MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count) {
  Wnd* f = from ? W(from) : nullptr;
  Wnd* t = to ? W(to) : nullptr;
  if ((from && !f) || (to && !t)) return 0;
  POINT a = f ? ClientOrigin(f) : POINT{0, 0};
  POINT b = t ? ClientOrigin(t) : POINT{0, 0};
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; i < count; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  return MAKELONG(WORD(dx), WORD(dy));
}

// p is in the parent's client coordinates, and only direct children are tried, front to back.
// Outside the client area the result is null; inside it but on no child, the parent itself.
HWND ChildWindowFromPointEx(HWND parent, POINT p, UINT flags) {
  Wnd* w = W(parent);
  if (!w) return nullptr;
  RECT cr{0, 0, w->client.Width(), w->client.Height()};
  if (p.x < cr.left || p.x >= cr.right || p.y < cr.top || p.y >= cr.bottom) return nullptr;
  for (Wnd* c = w->firstChild; c; c = c->next) {
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
    // Right and bottom edges are outside, so neighbours that share an edge do not both match. The
    // window region is measured from the child's own top left corner, hence the subtraction.
    if (p.x >= c->rect.left && p.x < c->rect.right && p.y >= c->rect.top && p.y < c->rect.bottom) {
      if (c->windowRgn && !PtInRegion(c->windowRgn, p.x - c->rect.left, p.y - c->rect.top)) continue;
      return c->h;
    }
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT p) { return ChildWindowFromPointEx(parent, p, CWP_ALL); }
HWND RealChildWindowFromPoint(HWND parent, POINT p) {
  return ChildWindowFromPointEx(parent, p, CWP_SKIPINVISIBLE);
}

// Works in two passes for each top-level window under the point: geometry first finds the deepest
// child, then WM_NCHITTEST lets windows decline, climbing from child to parent. If the top-level
// window declines too, the search goes on with the next one below.
HWND WindowFromPoint(POINT p) {
  State& s = S();
  GetDesktopWindow();
  for (Wnd* c = s.desktop->firstChild; c; c = c->next) {
    if (!(c->style & WS_VISIBLE)) continue;
    if (p.x < c->rect.left || p.x >= c->rect.right || p.y < c->rect.top || p.y >= c->rect.bottom) continue;
    if (c->windowRgn && !PtInRegion(c->windowRgn, p.x - c->rect.left, p.y - c->rect.top)) continue;
    if ((c->exStyle & WS_EX_LAYERED) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
    const HWND topHandle = c->h;
    Wnd* w = c;
    for (;;) {
      POINT o = ClientOrigin(w);
      Wnd* found = nullptr;
      for (Wnd* k = w->firstChild; k; k = k->next) {
        // Disabled children are passed over, so the point falls to a sibling beneath or to the
        // parent.
        if (!(k->style & WS_VISIBLE) || (k->style & WS_DISABLED)) continue;
        int x = p.x - o.x, y = p.y - o.y;
        if (x < k->rect.left || x >= k->rect.right || y < k->rect.top || y >= k->rect.bottom) continue;
        if (k->windowRgn && !PtInRegion(k->windowRgn, x - k->rect.left, y - k->rect.top)) continue;
        found = k;
        break;
      }
      RECT cr = ScreenClient(w);
      // Children count only within the client area; a point on the frame or caption belongs to w
      // itself.
      if (!found || p.x < cr.left || p.x >= cr.right || p.y < cr.top || p.y >= cr.bottom) break;
      w = found;
    }
    HWND h = w->h;
    bool transparentTop = false;
    while (Wnd* cw = W(h)) {
      if (Send(h, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)) != HTTRANSPARENT) break;
      if (!(cw = W(h))) break;
      if (!(cw->style & WS_CHILD) || !cw->parent) {
        // a top-level window that lets the point through (a hint window)
        transparentTop = true;
        break;
      }
      h = cw->parent->h;
    }
    if (transparentTop) {
      // The handler may have destroyed the top-level window, and the outer loop needs it to step
      // to the next one.
      if (!(c = W(topHandle))) return nullptr;  // went while it was asked
      continue;
    }
    return h;
  }
  return nullptr;
}

BOOL GetWindowPlacement(HWND h, WINDOWPLACEMENT* wp) {
  Wnd* w = W(h);
  if (!w || !wp) return FALSE;
  wp->flags = 0;
  wp->showCmd = (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
               : (w->style & WS_VISIBLE) ? SW_SHOWNORMAL : SW_HIDE;
  // While minimised or maximised, the current rectangle is not the normal one, so the saved one is
  // reported if there is one.
  wp->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) && w->hasNormalRect ? w->normalRect : w->rect;
  wp->ptMinPosition = {-1, -1};
  wp->ptMaxPosition = {-1, -1};
  return TRUE;
}

BOOL SetWindowPlacement(HWND h, const WINDOWPLACEMENT* wp) {
  Wnd* w = W(h);
  if (!w || !wp) return FALSE;
  RECT r = wp->rcNormalPosition;
  // In a minimised or maximised state the rectangle is only stored, for a later restore. Otherwise
  // the window moves now, so that if the ShowWindow below minimises or maximises it, the new place
  // is what gets saved as normal.
  if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
    w->normalRect = r;
    w->hasNormalRect = true;
  } else {
    SetWindowPosImpl(h, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(h, int(wp->showCmd));
  return TRUE;
}

namespace {
// Lives on the heap behind the HDWP from BeginDeferWindowPos until EndDeferWindowPos deletes it;
// the handle must not be used after that.
struct DeferList {
  std::vector<WINDOWPOS> items;
};
}  // namespace

HDWP BeginDeferWindowPos(int n) {
  auto* d = new DeferList();
  // The count only reserves room; a negative one is taken as 0, and more entries than announced
  // can be added.
  d->items.reserve(std::size_t(std::max(n, 0)));
  return d;
}

// Only records the request. The window handle is not looked up until EndDeferWindowPos applies the
// list.
HDWP DeferWindowPos(HDWP dwp, HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  if (!dwp) return nullptr;
  auto* d = static_cast<DeferList*>(dwp);
  WINDOWPOS wp;
  wp.hwnd = h;
  wp.hwndInsertAfter = after;
  wp.x = x;
  wp.y = y;
  wp.cx = cx;
  wp.cy = cy;
  wp.flags = flags;
  d->items.push_back(wp);
  return dwp;
}

BOOL EndDeferWindowPos(HDWP dwp) {
  if (!dwp) return FALSE;
  auto* d = static_cast<DeferList*>(dwp);
  // Applied one after another in the order they were added, each with its own messages. A request
  // that fails does not stop the rest or change the result.
  for (const WINDOWPOS& wp : d->items)
    SetWindowPosImpl(wp.hwnd, wp.hwndInsertAfter, wp.x, wp.y, wp.cx, wp.cy, wp.flags);
  delete d;
  return TRUE;
}

// ---------------------------------------------------------------------------
// focus, activation, capture

HWND SetFocus(HWND h) {
  State& s = S();
  HWND old = s.focus;
  if (h == old) return old;
  Wnd* w = h ? W(h) : nullptr;
  if (h && !w) return nullptr;
  if (w) {
    if (w->style & WS_DISABLED) return nullptr;
    // a window inside a minimised or disabled ancestor cannot take the focus,
    // nor one on its way out: the focus it took would go nowhere with it
    for (Wnd* p = w; p && p != s.desktop; p = p->parent) {
      if (p->destroying) return nullptr;
      // The window itself may be a minimised child, which is how ShowWindow gives the focus to
      // one. Only ancestors with WS_CHILD block here, so a minimised top-level window does not.
      if (p != w && (p->style & (WS_DISABLED | WS_MINIMIZE)) && (p->style & WS_CHILD)) return nullptr;
    }
    if (HooksInstalled(WH_CBT) &&
        CallHooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(h), reinterpret_cast<LPARAM>(old)))
      return nullptr;
    Wnd* top = TopLevelOf(w);
    if (top && top->h != s.active) {
      // The focus must lie in the active top-level window, so that window is activated first. Its
      // handlers may move the focus or destroy h, which is why both are checked and `old` is read
      // again.
      if (!ActivateWindow(top->h, WA_ACTIVE, true)) return nullptr;
      if (!(w = W(h))) return nullptr;
      if (s.focus == h) return old;
      old = s.focus;
    }
  }
  // A window losing the focus ends the composition open in it: what it
  // composed is committed there before it hears of the loss, and nothing of
  // it goes on in the window taking the focus.
  if (W(old) && s.imeComposing && s.imeTarget == old) {
    ImeEndOpenComposition(!W(old)->destroying);
    // the text may have opened a window of its own for the focus (an editor
    // over a cell): the focus goes on from there
    if (h && !(w = W(h))) return nullptr;
    old = s.focus;
    if (h == old) return old;
  }
  if (W(old)) {
    // As on the system, the window that loses the focus already sees the new
    // focus window in GetFocus while it handles WM_KILLFOCUS.
    s.focus = h;
    Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
    if (s.focus != h) return W(old) ? old : nullptr;  // the focus moved during WM_KILLFOCUS
    // The target went while the old window handled WM_KILLFOCUS, so the focus is cleared and does
    // not keep a dead handle.
    if (h && !W(h)) {
      s.focus = nullptr;
      return old;
    }
  }
  s.focus = h;
  if (w) {
    // Records in the top-level window which of its windows last took the focus.
    if (Wnd* top = TopLevelOf(w)) top->lastFocus = h;
    Send(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(W(old) ? old : nullptr), 0);
  }
  return W(old) ? old : nullptr;
}

HWND GetFocus() { return S().focus; }

// A child handle is refused here, while SetForegroundWindow goes up to its top-level window. The
// previous active window is returned even if the activation was refused.
HWND SetActiveWindow(HWND h) {
  State& s = S();
  HWND old = s.active;
  Wnd* w = W(h);
  if (h && !w) return nullptr;
  if (w && !IsTopLevel(w)) return nullptr;
  ActivateWindow(h, WA_ACTIVE, true);
  return old;
}

HWND GetActiveWindow() { return S().active; }
BOOL SetForegroundWindow(HWND h) {
  Wnd* w = W(h);
  if (!w) return FALSE;
  Wnd* top = TopLevelOf(w);
  return top && ActivateWindow(top->h, WA_ACTIVE, true) ? TRUE : FALSE;
}
// The same value as GetActiveWindow, so it is null while none of the program's own windows is
// active.
HWND GetForegroundWindow() { return S().active; }

HWND SetCapture(HWND h) {
  State& s = S();
  HWND old = s.capture;
  if (!W(h)) return nullptr;
  if (old == h) return old;
  // The new holder is stored before the old one hears WM_CAPTURECHANGED, so GetCapture in that
  // handler already gives h. The backend is given the top-level window, even when a child takes
  // the capture.
  s.capture = h;
  if (Wnd* top = TopLevelOf(W(h)); s.backend && top) s.backend->CaptureMouse(reinterpret_cast<BackendWindowId>(top->h));
  if (W(old)) Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(h));
  return W(old) ? old : nullptr;
}

BOOL ReleaseCapture() {
  ReleaseCaptureImpl(true);
  return TRUE;
}

HWND GetCapture() { return S().capture; }
