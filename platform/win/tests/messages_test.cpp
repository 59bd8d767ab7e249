// Message orders of creation, showing, activation, sizing and destruction; the
// queue, hooks, nested loops, timers, focus, capture and keyboard input.
#include "platform/win/tests/wintest.h"

using V = std::vector<std::string>;

// Two views of one log are compared. Without drops the messages listed in kNoise and keeps the
// rest in arrival order, while Of keeps just the messages asked for. WM_NCPAINT and WM_ERASEBKGND
// are missing from the first list because kNoise filters them, so the second list is what pins
// painting between WM_SETFOCUS and WM_WINDOWPOSCHANGED.
TEST_F(WinTest, CreatingAVisibleTopLevelWindowSendsThePlatformSequence) {
  HWND h = Top();
  ASSERT_TRUE(h);
  EXPECT_EQ(Names(R().Without(h, kNoise)),
            (V{"WM_GETMINMAXINFO", "WM_NCCREATE", "WM_NCCALCSIZE", "WM_CREATE", "WM_SHOWWINDOW",
               "WM_WINDOWPOSCHANGING", "WM_ACTIVATEAPP", "WM_NCACTIVATE", "WM_ACTIVATE", "WM_SETFOCUS",
               "WM_WINDOWPOSCHANGED", "WM_SIZE", "WM_MOVE"}));
  // the frame and background are painted before WM_WINDOWPOSCHANGED; the client waits for WM_PAINT
  EXPECT_EQ(Names(R().Of(h, {WM_SETFOCUS, WM_NCPAINT, WM_ERASEBKGND, WM_WINDOWPOSCHANGED})),
            (V{"WM_SETFOCUS", "WM_NCPAINT", "WM_ERASEBKGND", "WM_WINDOWPOSCHANGED"}));
  EXPECT_EQ(GetActiveWindow(), h);
  EXPECT_EQ(GetFocus(), h);
  RECT cr;
  GetClientRect(h, &cr);
  // The frame takes 4 pixels on each side and the caption 19 more at the top, so a 400 by 300
  // window leaves a client area of 392 by 273.
  EXPECT_EQ(cr.right, 400 - 8);
  EXPECT_EQ(cr.bottom, 300 - 8 - 19);
  const Rec* size = R().Last(h, WM_SIZE);
  EXPECT_EQ(size->lp, MAKELPARAM(392, 273));
  // WM_MOVE reports the client origin in screen coordinates, not the window's corner: 100 + 4 =
  // 104 across and 100 + 4 + 19 = 123 down.
  EXPECT_EQ(R().Last(h, WM_MOVE)->lp, MAKELPARAM(104, 123));
}

// Without WS_VISIBLE an overlapped window gets just its creation messages. Its first WM_SIZE and
// WM_MOVE arrive with the first showing, after WM_WINDOWPOSCHANGED, so code that lays out on
// WM_SIZE does not run before then.
TEST_F(WinTest, CreatingAnInvisibleTopLevelWindowDefersSizeAndMoveUntilShown) {
  HWND h = Top(0, 0, 200, 100, WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(Names(R().Without(h, kNoise)), (V{"WM_GETMINMAXINFO", "WM_NCCREATE", "WM_NCCALCSIZE", "WM_CREATE"}));
  // The log is emptied so that the next list holds what ShowWindow alone causes.
  Clear();
  ShowWindow(h, SW_SHOWNOACTIVATE);
  EXPECT_EQ(Names(R().Without(h, kNoise)),
            (V{"WM_SHOWWINDOW", "WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_SIZE", "WM_MOVE"}));
  // SW_SHOWNOACTIVATE leaves the activation alone, and the window was hidden when created, so no
  // window has become active yet.
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

// Pop-ups (drop-downs, hints) are laid out before anyone shows them, as children are;
// showing them later sends no second WM_SIZE.
TEST_F(WinTest, CreatingAHiddenPopUpSendsSizeAndMoveAtOnce) {
  // A bare WS_POPUP has neither frame nor caption, so its client area equals the window: WM_SIZE
  // carries 200 by 100 and WM_MOVE carries 30, 40 unchanged.
  HWND h = Top(30, 40, 200, 100, WS_POPUP);
  ASSERT_EQ(Names(R().Without(h, kNoise)), (V{"WM_NCCREATE", "WM_NCCALCSIZE", "WM_CREATE", "WM_SIZE", "WM_MOVE"}));
  EXPECT_EQ(R().Last(h, WM_SIZE)->lp, MAKELPARAM(200, 100));
  EXPECT_EQ(R().Last(h, WM_MOVE)->lp, MAKELPARAM(30, 40));
  // The creation already logged one WM_SIZE and one WM_MOVE; without this the zero counts after
  // showing would not hold.
  Clear();
  ShowWindow(h, SW_SHOWNOACTIVATE);
  EXPECT_EQ(R().Count(h, WM_SIZE), 0);
  EXPECT_EQ(R().Count(h, WM_MOVE), 0);
}

TEST_F(WinTest, CreatingAChildSendsSizeMoveAndNotifiesTheParent) {
  HWND p = Top();
  Clear();
  HWND c = Child(p, 10, 20, 50, 40, WS_CHILD | WS_VISIBLE, 7);
  // A null window asks for the records of all windows, which shows the parent's WM_PARENTNOTIFY in
  // its place among the child's own messages: after the child has its size and position, before it
  // is shown.
  EXPECT_EQ(Names(R().Without(nullptr, kNoise)),
            (V{"WM_NCCREATE", "WM_NCCALCSIZE", "WM_CREATE", "WM_SIZE", "WM_MOVE", "WM_PARENTNOTIFY", "WM_SHOWWINDOW",
               "WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED"}));
  const Rec* pn = R().Last(p, WM_PARENTNOTIFY);
  ASSERT_TRUE(pn);
  // The low word names the event and the high word the child's identifier, 7, which is also the
  // number GetDlgItem finds the child by. The child's handle travels in lParam.
  EXPECT_EQ(pn->wp, MAKEWPARAM(WM_CREATE, 7));
  EXPECT_EQ(reinterpret_cast<HWND>(pn->lp), c);
  EXPECT_EQ(GetDlgItem(p, 7), c);
  EXPECT_EQ(GetParent(c), p);
}

// A handler that returns true supplies the message's result through r; one that returns false
// leaves the message to the usual handling. Answering WM_CREATE with -1 makes the creation fail,
// yet the half-made window still gets WM_DESTROY and WM_NCDESTROY, so what was set up in
// WM_NCCREATE can be released there.
TEST_F(WinTest, CreationFailsCleanlyWhenCreateReturnsMinusOne) {
  R().handler = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_CREATE) return false;
    *r = -1;
    return true;
  };
  HWND h = Top();
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(Names(R().Without(nullptr, kNoise)),
            (V{"WM_GETMINMAXINFO", "WM_NCCREATE", "WM_NCCALCSIZE", "WM_CREATE", "WM_DESTROY", "WM_NCDESTROY"}));
  // An unknown class is reported differently from a refused creation: it raises EOSError, where
  // the refusal returned a null handle.
  EXPECT_THROW(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), EOSError);
}

// Three nested windows p, c and g are destroyed through the outermost. The parent's own log shows
// the order within one window: it is hidden, deactivated and stripped of the focus before
// WM_DESTROY, and WM_NCDESTROY comes last.
TEST_F(WinTest, DestroyingSendsDestroyParentFirstAndNcDestroyChildrenFirst) {
  HWND p = Top();
  HWND c = Child(p, 0, 0, 10, 10);
  HWND g = Child(c, 0, 0, 5, 5);
  Clear();
  ASSERT_TRUE(DestroyWindow(p));
  EXPECT_EQ(Names(R().Without(p, kNoise)),
            (V{"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_NCACTIVATE", "WM_ACTIVATE", "WM_ACTIVATEAPP",
               "WM_KILLFOCUS", "WM_DESTROY", "WM_NCDESTROY"}));
  // The two messages run in opposite directions. WM_DESTROY goes from p down to g, so a parent can
  // still reach its children while handling it; WM_NCDESTROY goes from g up to p, so a window's
  // children are finished before it is.
  std::vector<HWND> destroyOrder, ncOrder;
  for (const Rec& r : R().log) {
    if (r.msg == WM_DESTROY) destroyOrder.push_back(r.hwnd);
    if (r.msg == WM_NCDESTROY) ncOrder.push_back(r.hwnd);
  }
  EXPECT_EQ(destroyOrder, (std::vector<HWND>{p, c, g}));
  EXPECT_EQ(ncOrder, (std::vector<HWND>{g, c, p}));
  EXPECT_FALSE(IsWindow(p));
  EXPECT_FALSE(IsWindow(g));
  // No other top-level window exists to inherit the activation or the focus, so both end up null
  // instead of naming a dead handle.
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

// The focus leaves the child before its WM_DESTROY, and the parent receives it, so at no point
// does GetFocus have to name a destroyed window. The parent is told of the destruction before all
// that.
TEST_F(WinTest, DestroyingAFocusedChildMovesTheFocusToItsParentAndNotifiesIt) {
  HWND p = Top();
  HWND c = Child(p, 0, 0, 10, 10, WS_CHILD | WS_VISIBLE, 3);
  SetFocus(c);
  Clear();
  DestroyWindow(c);
  EXPECT_EQ(Names(R().Of(nullptr, {WM_PARENTNOTIFY, WM_KILLFOCUS, WM_SETFOCUS, WM_DESTROY, WM_NCDESTROY})),
            (V{"WM_PARENTNOTIFY", "WM_KILLFOCUS", "WM_SETFOCUS", "WM_DESTROY", "WM_NCDESTROY"}));
  // Same packing as at creation: the event in the low word, the child's identifier 3 in the high
  // word.
  EXPECT_EQ(R().Last(p, WM_PARENTNOTIFY)->wp, MAKEWPARAM(WM_DESTROY, 3));
  EXPECT_EQ(GetFocus(), p);
}

// A window that is being destroyed takes the focus no more: a parent that
// hands the focus it gets back to the dying child (as a form hands it to the
// control it last focused) keeps it, and the key typed next reaches it.
TEST_F(WinTest, AWindowBeingDestroyedTakesNoFocusAndItsParentKeepsIt) {
  HWND p = Top();
  HWND c = Child(p, 0, 0, 10, 10, WS_CHILD | WS_VISIBLE, 3);
  SetFocus(c);
  // The handler is installed after SetFocus(c), so the WM_SETFOCUS it reacts to is the one p
  // receives while c is being destroyed. At that moment IsWindow(c) can still be true, so the
  // check does not stop the request; SetFocus itself has to refuse it.
  R().handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (h == p && m == WM_SETFOCUS && IsWindow(c)) SetFocus(c);
    return false;
  };
  DestroyWindow(c);
  R().handler = nullptr;
  EXPECT_FALSE(IsWindow(c));
  EXPECT_EQ(GetFocus(), p);
  Clear();
  // A typed key goes to the window that has the focus, which makes it a second proof, beside
  // GetFocus, that the parent really kept it.
  hb->Key('A');
  Pump();
  EXPECT_EQ(R().Count(p, WM_KEYDOWN), 1) << "the key reached the parent";
}

// Ownership is given by the last argument of Top and differs from parenthood: the owned pop-up is
// a top-level window, yet destroying its owner destroys it too, and its WM_NCDESTROY comes before
// the owner's.
TEST_F(WinTest, OwnedWindowsAreDestroyedBeforeTheirOwner) {
  HWND owner = Top();
  HWND owned = Top(10, 10, 100, 100, WS_POPUP | WS_VISIBLE, 0, owner);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  Clear();
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(owned));
  std::vector<HWND> order;
  for (const Rec& r : R().log)
    if (r.msg == WM_NCDESTROY) order.push_back(r.hwnd);
  EXPECT_EQ(order, (std::vector<HWND>{owned, owner}));
}

// Programs keep handles after their windows are gone. If b were given a's old value, a late
// message meant for a would reach b; the empty log shows that it reaches no window.
TEST_F(WinTest, HandlesAreNeverReused) {
  HWND a = Top();
  DestroyWindow(a);
  HWND b = Top();
  EXPECT_NE(a, b);
  EXPECT_FALSE(IsWindow(a));
  Clear();
  EXPECT_EQ(SendMessageA(a, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessageA(a, WM_USER, 0, 0));
  EXPECT_TRUE(R().log.empty());
  // The rectangle pointer is null, so the call has to fail on the stale handle before it writes
  // through the pointer.
  EXPECT_FALSE(GetWindowRect(a, nullptr));
}

// Records are paired with their window because the order between the two windows is what counts,
// and a list for one window could not show it. The old window is deactivated first, then the new
// one is raised and activated, and the focus moves last.
TEST_F(WinTest, ActivationMovesBetweenTopLevelWindowsInThePlatformOrder) {
  HWND b = Top(0, 0, 200, 200);
  HWND a = Top(300, 0, 200, 200);
  ASSERT_EQ(GetActiveWindow(), a);
  Clear();
  SetActiveWindow(b);
  std::vector<std::pair<HWND, std::string>> seq;
  // Names loses the window handle, so the kNoise filtering is done by hand to keep it.
  for (const Rec& r : R().log)
    if (std::find(kNoise.begin(), kNoise.end(), r.msg) == kNoise.end()) seq.push_back({r.hwnd, MsgName(r.msg)});
  std::vector<std::pair<HWND, std::string>> want = {
      {a, "WM_NCACTIVATE"},         {a, "WM_ACTIVATE"},  {b, "WM_WINDOWPOSCHANGING"},
      {b, "WM_WINDOWPOSCHANGED"},   {b, "WM_NCACTIVATE"}, {b, "WM_ACTIVATE"},
      {a, "WM_KILLFOCUS"},          {b, "WM_SETFOCUS"}};
  EXPECT_EQ(seq, want);
  EXPECT_EQ(R().Last(a, WM_ACTIVATE)->wp, WPARAM(WA_INACTIVE));
  // Each message names its partner: WM_ACTIVATE carries the other window in lParam, while
  // WM_KILLFOCUS and WM_SETFOCUS carry it in wParam. Code that asks where the focus went depends
  // on this.
  EXPECT_EQ(reinterpret_cast<HWND>(R().Last(a, WM_ACTIVATE)->lp), b);
  EXPECT_EQ(reinterpret_cast<HWND>(R().Last(b, WM_ACTIVATE)->lp), a);
  EXPECT_EQ(reinterpret_cast<HWND>(R().Last(a, WM_KILLFOCUS)->wp), b);
  EXPECT_EQ(reinterpret_cast<HWND>(R().Last(b, WM_SETFOCUS)->wp), a);
  EXPECT_EQ(GetTopWindow(nullptr), b);
  EXPECT_EQ(R().Count(nullptr, WM_ACTIVATEAPP), 0);  // the application stayed active
}

// A top-level window remembers which of its children had the focus when it was deactivated, and
// gives it back when it is activated again. A window with no such child, like b, takes the focus
// itself.
TEST_F(WinTest, ActivationRestoresTheFocusedChild) {
  HWND a = Top(0, 0, 200, 200);
  HWND c = Child(a, 0, 0, 20, 20);
  HWND b = Top(300, 0, 200, 200);
  SetFocus(c);  // activates a again
  EXPECT_EQ(GetActiveWindow(), a);
  SetActiveWindow(b);
  EXPECT_EQ(GetFocus(), b);
  SetActiveWindow(a);
  EXPECT_EQ(GetFocus(), c);
}

// The window is hidden first and deactivated afterwards, so by the time it gets WM_ACTIVATE it is
// already off the screen. Since a takes over, the application stays active and no WM_ACTIVATEAPP
// appears.
TEST_F(WinTest, HidingTheActiveWindowActivatesTheNextOne) {
  HWND a = Top(0, 0, 200, 200);
  HWND b = Top(300, 0, 200, 200);
  Clear();
  ShowWindow(b, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(Names(R().Without(b, kNoise)),
            (V{"WM_SHOWWINDOW", "WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_NCACTIVATE", "WM_ACTIVATE",
               "WM_KILLFOCUS"}));
  EXPECT_EQ(R().Last(b, WM_SHOWWINDOW)->wp, WPARAM(FALSE));
  EXPECT_FALSE(IsWindowVisible(b));
}

TEST_F(WinTest, ResizingAndMovingSendTheirMessages) {
  HWND h = Top(0, 0, 300, 200);
  Clear();
  // With SWP_NOMOVE the zero position is ignored, so just the size changes: WM_SIZE comes without
  // WM_MOVE. The client area becomes 350 - 8 = 342 by 250 - 8 - 19 = 223.
  SetWindowPos(h, nullptr, 0, 0, 350, 250, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(Names(R().Without(h, kNoise)),
            (V{"WM_WINDOWPOSCHANGING", "WM_GETMINMAXINFO", "WM_NCCALCSIZE", "WM_WINDOWPOSCHANGED", "WM_SIZE"}));
  EXPECT_EQ(R().Last(h, WM_SIZE)->lp, MAKELPARAM(342, 223));
  Clear();
  // The size equals the current one, so neither WM_NCCALCSIZE nor WM_SIZE is sent; the window
  // simply moves.
  MoveWindow(h, 40, 50, 350, 250, TRUE);
  EXPECT_EQ(Names(R().Without(h, kNoise)), (V{"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_MOVE"}));
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r, (RECT{40, 50, 390, 300}));
  // the minimum tracking size holds
  SetWindowPos(h, nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(h, &r);
  // The request for 10 by 10 is raised to the system minimum for windows with a sizing frame, in
  // both directions.
  EXPECT_EQ(r.Width(), GetSystemMetrics(SM_CXMINTRACK));
  EXPECT_EQ(r.Height(), GetSystemMetrics(SM_CYMINTRACK));
}

// A window sized by the mouse through a corner its hit test names (a
// drop-down's size grip, with no sizing frame) stays within the tracking
// sizes it gives, and the corner opposite the dragged one stays in place.
TEST_F(WinTest, SizingByTheMouseKeepsTheTrackingSizesTheWindowGives) {
  struct Case {
    const char* name;
    int hit;
    int dx, dy;
    bool limits;  // the window answers WM_GETMINMAXINFO
    // The window starts at 100, 100, 230, 230. Shrinking by 150 from the bottom right would give a
    // width of -20, which becomes the minimum 100, so the right edge stops at 200. From the top
    // left the right edge stays at 230 and the left one stops at 130. Growing by 400 is cut to
    // 300, hence 400. With no limits given, 130 - 100 leaves 30.
    RECT after;
  } cases[] = {
      {"bottom right, shrunk past the minimum", HTBOTTOMRIGHT, -150, -150, true, {100, 100, 200, 200}},
      {"top left, shrunk past the minimum", HTTOPLEFT, 150, 150, true, {130, 130, 230, 230}},
      {"bottom right, grown past the maximum", HTBOTTOMRIGHT, 400, 20, true, {100, 100, 400, 250}},
      {"bottom right, within the limits", HTBOTTOMRIGHT, -10, 20, true, {100, 100, 220, 250}},
      {"a pop-up that gives no limits", HTBOTTOMRIGHT, -100, -110, false, {100, 100, 130, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND h = Top(100, 100, 130, 130, WS_POPUP | WS_BORDER | WS_VISIBLE);
    const int hit = c.hit;
    const bool limits = c.limits;
    // Every hit test answers with the corner under test, so a press anywhere on the window starts
    // sizing by that corner although the style has no sizing frame.
    R().handler = [hit, limits](HWND, UINT m, WPARAM, LPARAM l, LRESULT* res) {
      if (m == WM_NCHITTEST) {
        *res = hit;
        return true;
      }
      if (m == WM_GETMINMAXINFO && limits) {
        auto* mm = reinterpret_cast<MINMAXINFO*>(l);
        mm->ptMinTrackSize = {100, 100};
        mm->ptMaxTrackSize = {300, 300};
        return true;
      }
      return false;
    };
    // Both points lie one pixel inside the window's outermost pixel, which is 100 at the top left
    // and 229 at the bottom right.
    const POINT from = hit == HTTOPLEFT ? POINT{101, 101} : POINT{228, 228};
    hb->MouseMove(from.x, from.y);
    hb->MouseDown(from.x, from.y);
    // The halfway move produces an intermediate size. Travel has to count from the press and not
    // add up over the moves: with -10 the steps are -5 and then -10, and the width ends at 120,
    // not 115.
    hb->MouseMove(from.x + c.dx / 2, from.y + c.dy / 2);
    hb->MouseMove(from.x + c.dx, from.y + c.dy);
    hb->MouseUp(from.x + c.dx, from.y + c.dy);
    Pump();
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r, c.after);
    // The handler is removed before the window goes, so that the next round creates its window
    // under plain handling and then installs its own answers.
    R().handler = nullptr;
    DestroyWindow(h);
  }
}

TEST_F(WinTest, WindowPosChangingCanAlterTheRequest) {
  HWND h = Top(0, 0, 300, 200, WS_POPUP | WS_VISIBLE);
  R().handler = [](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
    // lParam points at the request itself, so a write here changes what is carried out. Only the
    // width is replaced: the position 5, 5 and the height 400 stand, which gives a right edge of 5
    // + 123 = 128 and a bottom of 405.
    if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(l)->cx = 123;
    return false;
  };
  SetWindowPos(h, nullptr, 5, 5, 400, 400, SWP_NOZORDER);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r, (RECT{5, 5, 128, 405}));
}

// Maximising must remember the normal rectangle, since SW_RESTORE gives no coordinates of its own.
// The wParam of WM_SIZE tells the three states apart.
TEST_F(WinTest, MaximiseAndRestoreKeepTheNormalPosition) {
  HWND h = Top(10, 20, 300, 200);
  ShowWindow(h, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(h));
  EXPECT_EQ(R().Last(h, WM_SIZE)->wp, WPARAM(SIZE_MAXIMIZED));
  RECT r;
  GetWindowRect(h, &r);
  // A maximised window hangs its 4-pixel frame over each edge of the 1920 by 1080 screen, so the
  // client area reaches the screen's sides.
  EXPECT_EQ(r, (RECT{-4, -4, 1924, 1084}));
  ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(h));
  GetWindowRect(h, &r);
  EXPECT_EQ(r, (RECT{10, 20, 310, 220}));
  EXPECT_EQ(R().Last(h, WM_SIZE)->wp, WPARAM(SIZE_RESTORED));
  ShowWindow(h, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(h));
  EXPECT_EQ(R().Last(h, WM_SIZE)->wp, WPARAM(SIZE_MINIMIZED));
  // A minimised window gives up the activation.
  EXPECT_NE(GetActiveWindow(), h);
}

// Topmost windows form a layer of their own above the ordinary ones. HWND_TOP therefore means the
// top of the window's own layer: raising a brings it, under its owned window, directly below t and
// not above it.
TEST_F(WinTest, ZOrderFollowsTopmostAndOwnership) {
  HWND a = Top(0, 0, 100, 100);
  HWND t = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
  HWND b = Top(0, 0, 100, 100);
  EXPECT_EQ(GetTopWindow(nullptr), t);  // a topmost window stays above the others
  // b was created after t and is activated on creation, yet it goes directly below the topmost
  // window.
  EXPECT_EQ(GetWindow(t, GW_HWNDNEXT), b);
  HWND owned = Top(0, 0, 50, 50, WS_POPUP | WS_VISIBLE, 0, a);
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // the owner comes up with its owned window above it
  EXPECT_EQ(GetWindow(t, GW_HWNDNEXT), owned);
  EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), a);
  // HWND_NOTOPMOST is more than a change of place: it also clears WS_EX_TOPMOST from the extended
  // style, which programs read to learn the state.
  SetWindowPos(t, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_FALSE(GetWindowLongA(t, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // SWP_NOOWNERZORDER moves a alone and leaves its owned window where it is, so a really ends up
  // last.
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  EXPECT_EQ(GetWindow(GetTopWindow(nullptr), GW_HWNDLAST), a);
}

// The screen stacks top-level windows as the z-order does: an owned window
// that comes above its owner while the owner stays where it is, on top, comes
// above it on the screen too, where it shows and takes the clicks.
TEST_F(WinTest, TheScreenStacksAnOwnedWindowRaisedWithItsOwnerAsTheZOrderDoes) {
  HWND a = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND owned = Top(20, 20, 50, 50, WS_POPUP | WS_VISIBLE, 0, a);
  // Painting goes straight to the window's device context. The 100 by 100 rectangle is larger than
  // the owned window's 50 by 50, and drawing is clipped to the window, so one rectangle serves
  // both.
  auto fill = [](HWND h, COLORREF c) {
    HDC dc = GetDC(h);
    HBRUSH b = CreateSolidBrush(c);
    RECT r{0, 0, 100, 100};
    FillRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(h, dc);
  };
  // The window manager's own order, from the top down, cut to the two windows of interest.
  auto zorder = [&] {
    std::vector<HWND> z;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
      if (h == a || h == owned) z.push_back(h);
    return z;
  };
  // The backend's order of the same windows. Its identifiers are the window handles in another
  // type, which is why they convert back, and it is listed from the top down as well, so the two
  // vectors can be compared directly.
  auto screen = [&] {
    std::vector<HWND> z;
    for (BackendWindowId id : hb->Stacking())
      if (HWND h = reinterpret_cast<HWND>(id); h == a || h == owned) z.push_back(h);
    return z;
  };
  // the owner raised without its owned window
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  // An assertion, because the rest depends on this start: the owner has to be above its owned
  // window before the second raise can show that window climbing over an owner that does not move.
  ASSERT_EQ(zorder(), (std::vector<HWND>{a, owned}));
  EXPECT_EQ(screen(), zorder());
  // raised again, with it: the owner stays on top of the others, its owned window comes above it
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_EQ(zorder(), (std::vector<HWND>{owned, a}));
  EXPECT_EQ(screen(), zorder());
  fill(a, RGB(255, 0, 0));
  fill(owned, RGB(0, 0, 255));
  Pump();
  // The point 30, 30 lies in both windows, so the hit test and the colour each tell which one is
  // on top. The screen pixel keeps blue in its low byte, unlike a COLORREF, and the mask drops the
  // byte above the colour.
  EXPECT_EQ(WindowFromPoint({30, 30}), owned);
  EXPECT_EQ(hb->ScreenPixel(30, 30) & 0xFFFFFF, 0x0000FFu);
}

// An owner raised brings its owned windows above it in the order they had
// among themselves: the one the user saw on top (a floating toolbar over
// another one) stays on top, on the screen too, and takes the clicks.
TEST_F(WinTest, OwnedWindowsRaisedWithTheirOwnerKeepTheirOrderAmongThemselves) {
  HWND a = Top(0, 0, 300, 300, WS_POPUP | WS_VISIBLE);
  // The three owned windows cover the same square, so the window found at 20, 20 is whichever is
  // uppermost among them.
  HWND x = Top(10, 10, 50, 50, WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, a);
  HWND y = Top(10, 10, 50, 50, WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, a);
  HWND z = Top(10, 10, 50, 50, WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, a);
  HWND other = Top(0, 0, 300, 300, WS_POPUP | WS_VISIBLE);
  auto zorder = [&] {
    std::vector<HWND> r;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
      if (h == a || h == x || h == y || h == z || h == other) r.push_back(h);
    return r;
  };
  auto screen = [&] {
    std::vector<HWND> r;
    for (BackendWindowId id : hb->Stacking())
      if (HWND h = reinterpret_cast<HWND>(id); h == a || h == x || h == y || h == z || h == other) r.push_back(h);
    return r;
  };
  const UINT kRaise = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  // The rounds build on each other. Creation leaves z, y, x from the top; raising x gives x, z, y;
  // raising z from there gives z, x, y; and the last round raises nothing of its own, so that
  // order must survive. Reordering the table would change the expected lists.
  struct Case {
    const char* what;
    HWND first;  // raised on its own before the owner, or none
    std::vector<HWND> expected;
  };
  const Case cases[] = {
      {"the owner raised over another window", nullptr, {z, y, x, a, other}},
      {"the lowest owned window raised first", x, {x, z, y, a, other}},
      {"one in the middle raised first", z, {z, x, y, a, other}},
      {"the owner raised again, nothing else", nullptr, {z, x, y, a, other}},
  };
  SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, kRaise);
  ASSERT_EQ(GetTopWindow(nullptr), other);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.first) SetWindowPos(c.first, HWND_TOP, 0, 0, 0, 0, kRaise);
    // The other window is put on top again before each raise, so that the owner really has to move
    // and bring its owned windows past it.
    SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, kRaise);
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, kRaise);
    EXPECT_EQ(zorder(), c.expected);
    EXPECT_EQ(screen(), zorder());
    // The frontmost window in the expected order must also be the one that takes a click.
    EXPECT_EQ(WindowFromPoint({20, 20}), c.expected.front());
  }
}

TEST_F(WinTest, GeometryAndHierarchyQueries) {
  HWND p = Top(100, 100, 400, 300);
  HWND c = Child(p, 10, 20, 100, 50, WS_CHILD | WS_VISIBLE | WS_BORDER);
  HWND g = Child(c, 5, 5, 10, 10);
  POINT pt{0, 0};
  ClientToScreen(c, &pt);
  // Each term is one step from the screen to the child's client area: the window's position, its
  // frame of 4 (23 at the top with the caption), the child's position, and the child's own 1-pixel
  // border.
  EXPECT_EQ(pt, (POINT{100 + 4 + 10 + 1, 100 + 23 + 20 + 1}));
  ScreenToClient(c, &pt);
  EXPECT_EQ(pt, (POINT{0, 0}));
  POINT pts[2] = {{0, 0}, {1, 1}};
  MapWindowPoints(g, p, pts, 2);
  // Mapping from g to p crosses the child's border as well: 10 + 1 + 5 = 16 across and 20 + 1 + 5
  // = 26 down.
  EXPECT_EQ(pts[0], (POINT{10 + 1 + 5, 20 + 1 + 5}));
  EXPECT_TRUE(IsChild(p, g));
  EXPECT_FALSE(IsChild(g, p));
  EXPECT_EQ(GetAncestor(g, GA_ROOT), p);
  EXPECT_EQ(GetAncestor(g, GA_PARENT), c);
  EXPECT_EQ(ChildWindowFromPoint(p, {20, 30}), c);
  // A point inside the parent but over no child returns the parent itself, not null.
  EXPECT_EQ(ChildWindowFromPoint(p, {300, 200}), p);
  // The point is 6 pixels into the client area of c, where g covers 5 to 15. Once g is hidden, the
  // same point belongs to c.
  EXPECT_EQ(WindowFromPoint({100 + 4 + 10 + 1 + 6, 100 + 23 + 20 + 1 + 6}), g);
  ShowWindow(g, SW_HIDE);
  EXPECT_EQ(WindowFromPoint({100 + 4 + 10 + 1 + 6, 100 + 23 + 20 + 1 + 6}), c);
  // The flag decides whether a hidden child counts: CWP_SKIPINVISIBLE passes over g, and CWP_ALL
  // finds it although it is hidden.
  EXPECT_EQ(ChildWindowFromPointEx(c, {6, 6}, CWP_SKIPINVISIBLE), c);
  EXPECT_EQ(ChildWindowFromPointEx(c, {6, 6}, CWP_ALL), g);
  int n = 0;
  // The callback is a plain function pointer and can capture nothing, so the counter goes through
  // lParam. The result of 2 shows that the enumeration goes below direct children and includes
  // hidden ones.
  EnumChildWindows(p, [](HWND, LPARAM l) -> BOOL { ++*reinterpret_cast<int*>(l); return TRUE; },
                   reinterpret_cast<LPARAM>(&n));
  EXPECT_EQ(n, 2);
  // re-parenting moves the window between the lists
  HWND other = Top(0, 0, 100, 100);
  // SetParent returns the previous parent, which is how a caller can put the window back later.
  EXPECT_EQ(SetParent(g, other), c);
  EXPECT_EQ(GetParent(g), other);
  EXPECT_FALSE(IsChild(p, g));
  // By now other is the parent of g, so placing it under g would close a loop that any walk up the
  // parents would never leave.
  EXPECT_EQ(SetParent(other, g), nullptr);  // a window never goes below its own descendant
}

TEST_F(WinTest, WindowDataAndSubclassing) {
  HWND h = Top();
  SetWindowLongA(h, GWL_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongA(h, GWL_USERDATA), 1234);
  // The replacement procedure is a lambda converted to a function pointer, so what it uses has to
  // be static. The counter is reset by assignment, because a static initialiser runs just once per
  // process.
  static WNDPROC old;
  static int seen;
  seen = 0;
  // SetWindowLongA returns the procedure it replaces. The new one has to pass its messages on
  // through CallWindowProcA, or the window would lose its original behaviour along with its
  // recording.
  old = reinterpret_cast<WNDPROC>(SetWindowLongA(
      h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER + 1) ++seen;
        return CallWindowProcA(old, w, m, wp, lp);
      })));
  EXPECT_EQ(old, &RecProc);
  Clear();
  SendMessageA(h, WM_USER + 1, 0, 0);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(R().Count(h, WM_USER + 1), 1);  // passed on to the original procedure
  Clear();
  SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) | WS_VSCROLL);
  // The style change is announced before and after it takes effect, in that order.
  EXPECT_EQ(Names(R().Of(h, {WM_STYLECHANGING, WM_STYLECHANGED})), (V{"WM_STYLECHANGING", "WM_STYLECHANGED"}));
  EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
  SetWindowTextA(h, "\xBD\xDA\xB5\xE3");
  // Four bytes hold three bytes of text and the terminator. The title is two double-byte
  // characters, so a plain cut would leave the lead byte of the second one alone; one whole
  // character of 2 bytes is copied instead. GetWindowTextLengthA counts bytes, hence 4.
  char buf[4];
  // a double-byte character is never cut in half
  EXPECT_EQ(GetWindowTextA(h, buf, 4), 2);
  EXPECT_STREQ(buf, "\xBD\xDA");
  EXPECT_EQ(GetWindowTextLengthA(h), 4);
  SetPropA(h, "Obj", reinterpret_cast<HANDLE>(42));
  // Property names are matched without regard to case, here for reading and below for removal, but
  // otherwise in full: a prefix, a longer name or a digit in place of a letter finds nothing.
  EXPECT_EQ(GetPropA(h, "obj"), reinterpret_cast<HANDLE>(42));
  for (const char* other : {"Ob", "Objs", "", "0bj"}) EXPECT_EQ(GetPropA(h, other), nullptr) << other;
  EXPECT_EQ(RemovePropA(h, "OBJ"), reinterpret_cast<HANDLE>(42));
  EXPECT_EQ(GetPropA(h, "Obj"), nullptr);
}

// ---------------------------------------------------------------------------
// the queue

TEST_F(WinTest, PostedMessagesArriveInOrderAndDestroyedWindowsLoseTheirs) {
  HWND a = Top();
  HWND b = Top();
  PostMessageA(a, WM_USER, 1, 0);
  PostMessageA(b, WM_USER, 2, 0);
  PostMessageA(a, WM_USER, 3, 0);
  DestroyWindow(b);
  Clear();
  Pump();
  std::vector<WPARAM> got;
  for (const Rec& r : R().log)
    if (r.msg == WM_USER) got.push_back(r.wp);
  EXPECT_EQ(got, (std::vector<WPARAM>{1, 3}));
}

TEST_F(WinTest, PeekMessageFiltersAndLeavesMessagesWhenAsked) {
  HWND h = Top();
  // Draining the queue first removes what the creation left there, so that each later peek finds
  // just the messages posted by this test.
  Pump();
  PostMessageA(h, WM_USER + 5, 0, 0);
  PostMessageA(h, WM_USER + 1, 0, 0);
  PostThreadMessageA(GetCurrentThreadId(), WM_APP, 9, 0);
  MSG m;
  // The range filter reaches past the older WM_USER + 5. PM_NOREMOVE leaves the message where it
  // is, so the same filter finds it a second time, and after PM_REMOVE finds it no more.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 1, WM_USER + 1, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&m, HwndFromValue(-1), 0, 0, PM_REMOVE));  // thread messages only
  EXPECT_EQ(m.message, WM_APP);
  EXPECT_EQ(m.hwnd, nullptr);
  ASSERT_TRUE(PeekMessageA(&m, h, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 5);
  // With no filter left the queue is empty, which proves that the filtered reads neither lost nor
  // duplicated a message.
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

// The outer loop dispatches WM_USER, whose handler runs a loop of its own. That inner loop takes
// WM_USER + 1 and then ends on WM_QUIT, which uses the quit up; posting it again with the same
// exit code lets the outer loop end too, with 7.
TEST_F(WinTest, NestedLoopsPassTheQuitMessageOutwards) {
  HWND h = Top();
  Pump();
  static int innerCount;
  innerCount = 0;
  R().handler = [](HWND w, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_USER) {
      // Posted before the quit request, so it must be delivered first: WM_QUIT does not overtake
      // messages already waiting.
      PostMessageA(w, WM_USER + 1, 0, 0);
      PostQuitMessage(7);
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0)) {
        ++innerCount;
        DispatchMessageA(&msg);
      }
      PostQuitMessage(int(msg.wParam));  // a modal loop hands WM_QUIT on
      return true;
    }
    return false;
  };
  PostMessageA(h, WM_USER, 0, 0);
  MSG msg;
  int outer = 0;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    DispatchMessageA(&msg);
    ++outer;
  }
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(innerCount, 1);  // the message posted before the quit
  EXPECT_EQ(R().Count(h, WM_USER + 1), 1);
  // The outer loop dispatched one message, WM_USER. Everything else was consumed inside it.
  EXPECT_EQ(outer, 1);
}

TEST_F(WinTest, GetMessageWithNothingToWaitForFailsInsteadOfHanging) {
  Top();
  // After this the queue is empty and no timer is set, so nothing could ever end the wait.
  // GetMessageA reports that with an exception, where a test would otherwise stop for good.
  Pump();
  MSG m;
  EXPECT_THROW(GetMessageA(&m, nullptr, 0, 0), EInvalidOperation);
}

// A loop that would wait for ever, or that runs on its timers alone for ten
// seconds of the clock, asks the backend's idle input for what a user would
// do there; without one, waiting for ever fails as before.
TEST_F(WinTest, ALoopWithNothingToWaitForAsksTheIdleInput) {
  // The first round has no source of messages at all, so the idle input is asked at once. The
  // second has a timer that keeps the loop busy, so the idle input is asked only after ten seconds
  // of the clock.
  for (const bool Timer : {false, true}) {
    HWND h = Top();
    SetFocus(h);
    Pump();
    if (Timer) SetTimer(h, 1, 1000, nullptr);
    int Asked = 0;
    // The callback queues a key and returns true to say that it provided input. It captures Asked
    // by reference, so it has to be removed before the round ends.
    hb->SetIdleInput([&] {
      ++Asked;
      hb->Key(VK_ESCAPE);
      return true;
    });
    const DWORD Start = GetTickCount();
    MSG m{};
    int Timers = 0;
    // The bound keeps a broken idle input from spinning on timer messages without end; ten seconds
    // at one timer a second need far fewer rounds.
    for (int I = 0; I < 100; ++I) {
      ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
      if (m.message == WM_KEYDOWN) break;
      Timers += m.message == WM_TIMER;
    }
    EXPECT_EQ(m.message, UINT(WM_KEYDOWN)) << "timer " << Timer;
    EXPECT_EQ(m.wParam, WPARAM(VK_ESCAPE));
    // One call is enough, because the key it queued ends the loop.
    EXPECT_EQ(Asked, 1);
    if (Timer) {
      EXPECT_GE(GetTickCount() - Start, 10000u);
      // The timer fires every 1000 ms, so ten seconds hold about ten messages; nine leaves room
      // for the one at the boundary.
      EXPECT_GE(Timers, 9);
      KillTimer(h, 1);
    }
    hb->SetIdleInput(nullptr);
    Pump();
    DestroyWindow(h);
  }
  MSG m;
  // With the idle input removed and the timer gone, the endless wait fails with the exception
  // again.
  EXPECT_THROW(GetMessageA(&m, nullptr, 0, 0), EInvalidOperation);
}

// Two parts of a program, or two programs, meet on a message by registering the same name. The
// number therefore has to be the same on each call, whatever the case of the letters, and lie at
// or above 0xC000, clear of WM_USER and WM_APP.
TEST_F(WinTest, RegisteredMessagesAreStableAndCaseBlind) {
  UINT a = RegisterWindowMessageA("PvTestMessage");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageA("pvtestmessage"), a);
  EXPECT_NE(RegisterWindowMessageA("Other"), a);
  EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

// ---------------------------------------------------------------------------
// hooks

namespace {
// Hook procedures are plain functions without captures, so the log they share and the handles they
// pass to CallNextHookEx live at namespace scope. Each test empties the log before it uses it.
std::vector<std::string> g_hookLog;
HHOOK g_h1, g_h2;
}  // namespace

// Hooks form a chain with the newest at its head. Each procedure passes the message on through
// CallNextHookEx with its own handle, which marks its place in the chain; a hook that did not
// would hide the message from the older ones.
TEST_F(WinTest, CallWindowProcHooksSeeSentMessagesNewestFirst) {
  g_hookLog.clear();
  g_h1 = SetWindowsHookExA(WH_CALLWNDPROC, [](int code, WPARAM w, LPARAM l) -> LRESULT {
    auto* c = reinterpret_cast<CWPSTRUCT*>(l);
    // Creating a window sends many more messages; logging two of them keeps the expected list
    // independent of the rest.
    if (c->message == WM_CREATE || c->message == WM_USER) g_hookLog.push_back("old:" + MsgName(c->message));
    return CallNextHookEx(g_h1, code, w, l);
  }, nullptr, GetCurrentThreadId());
  g_h2 = SetWindowsHookExA(WH_CALLWNDPROC, [](int code, WPARAM w, LPARAM l) -> LRESULT {
    auto* c = reinterpret_cast<CWPSTRUCT*>(l);
    if (c->message == WM_CREATE || c->message == WM_USER) g_hookLog.push_back("new:" + MsgName(c->message));
    return CallNextHookEx(g_h2, code, w, l);
  }, nullptr, GetCurrentThreadId());
  HWND h = Top();
  SendMessageA(h, WM_USER, 0, 0);
  EXPECT_EQ(g_hookLog, (V{"new:WM_CREATE", "old:WM_CREATE", "new:WM_USER", "old:WM_USER"}));
  EXPECT_EQ(PvHookCount(WH_CALLWNDPROC), 2);
  EXPECT_TRUE(UnhookWindowsHookEx(g_h2));
  // Removing a hook twice fails the second time and leaves the other hook in place, as the count
  // of 1 shows.
  EXPECT_FALSE(UnhookWindowsHookEx(g_h2));
  EXPECT_EQ(PvHookCount(WH_CALLWNDPROC), 1);
  EXPECT_EQ(PvHookCount(WH_MOUSE), 0);
  g_hookLog.clear();
  SendMessageA(h, WM_USER, 0, 0);
  EXPECT_EQ(g_hookLog, (V{"old:WM_USER"}));
  UnhookWindowsHookEx(g_h1);
  EXPECT_EQ(PvHookCount(WH_CALLWNDPROC), 0);
}

// A hook that changes the chain while it runs (installs a hook, removes
// itself) still passes the message on to the hook after it, once.
namespace {
HHOOK g_changer, g_older, g_added;
// Tells the changing hook what to do while it runs: 0 nothing, 1 install another hook, 2 remove
// itself.
int g_change = 0;
}  // namespace
TEST_F(WinTest, AHookThatChangesTheChainStillPassesTheMessageOn) {
  HWND h = Top();
  for (int change : {0, 1, 2}) {  // nothing, install a hook, remove itself
    SCOPED_TRACE(change);
    g_hookLog.clear();
    g_change = change;
    g_added = nullptr;
    // Installed first and therefore called last. It stands for the hook that must still get the
    // message, exactly once, whatever the newer one does to the chain.
    g_older = SetWindowsHookExA(WH_CALLWNDPROC, [](int code, WPARAM w, LPARAM l) -> LRESULT {
      if (reinterpret_cast<CWPSTRUCT*>(l)->message == WM_USER) g_hookLog.push_back("older");
      return CallNextHookEx(g_older, code, w, l);
    }, nullptr, GetCurrentThreadId());
    g_changer = SetWindowsHookExA(WH_CALLWNDPROC, [](int code, WPARAM w, LPARAM l) -> LRESULT {
      if (reinterpret_cast<CWPSTRUCT*>(l)->message != WM_USER) return CallNextHookEx(g_changer, code, w, l);
      g_hookLog.push_back("changer");
      // The check on g_added makes the installation happen once in a round; otherwise the second
      // message would add yet another hook.
      if (g_change == 1 && !g_added)
        g_added = SetWindowsHookExA(WH_CALLWNDPROC, [](int code, WPARAM w, LPARAM l) -> LRESULT {
          if (reinterpret_cast<CWPSTRUCT*>(l)->message == WM_USER) g_hookLog.push_back("added");
          return CallNextHookEx(g_added, code, w, l);
        }, nullptr, GetCurrentThreadId());
      // The handle is already removed when it goes to CallNextHookEx on the next line, and the
      // call still has to find the older hook.
      if (g_change == 2) UnhookWindowsHookEx(g_changer);
      return CallNextHookEx(g_changer, code, w, l);
    }, nullptr, GetCurrentThreadId());
    SendMessageA(h, WM_USER, 0, 0);
    // The first message gives the same log in all three rounds. A hook installed while a message
    // is under way becomes the newest, but is not called for that message.
    EXPECT_EQ(g_hookLog, (V{"changer", "older"}));
    g_hookLog.clear();
    SendMessageA(h, WM_USER, 0, 0);
    if (change == 0) { EXPECT_EQ(g_hookLog, (V{"changer", "older"})); }
    // From the second message on the change takes effect: the added hook runs first as the newest,
    // and the removed one is gone.
    if (change == 1) { EXPECT_EQ(g_hookLog, (V{"added", "changer", "older"})); }
    if (change == 2) { EXPECT_EQ(g_hookLog, (V{"older"})); }
    // In the round where the hook removed itself this call simply fails; the count below confirms
    // that nothing is left for the next round.
    UnhookWindowsHookEx(g_changer);
    UnhookWindowsHookEx(g_older);
    if (g_added) UnhookWindowsHookEx(g_added);
    EXPECT_EQ(PvHookCount(WH_CALLWNDPROC), 0);
  }
}

// A hook that names the messages it acts on sees only those; the hooks around
// it see every message, in their order, whichever of them filters.
namespace {
HHOOK g_outer, g_inner;
bool WantsUser(UINT m) { return m == WM_USER; }
bool WantsNothing(UINT) { return false; }
// The common body of both hooks. It logs the two messages under test and always passes on, using
// the handle of the hook it runs for, so that a gap in the log can come from a filter alone.
LRESULT LogHook(const char* who, HHOOK self, int code, WPARAM w, LPARAM l) {
  const UINT m = reinterpret_cast<CWPSTRUCT*>(l)->message;
  if (m == WM_USER || m == WM_USER + 1) g_hookLog.push_back(std::string(who) + (m == WM_USER ? ":WM_USER" : ":WM_USER+1"));
  return CallNextHookEx(self, code, w, l);
}
}  // namespace
TEST_F(WinTest, AFilteredHookSeesOnlyTheMessagesItNames) {
  using Filter = bool (*)(UINT);
  struct Case {
    const char* name;
    // A null filter means that none is set, and the hook sees every message.
    Filter outer, inner;  // the newer hook and the older one
    V seen;
  };
  const Case cases[] = {
      {"no filter", nullptr, nullptr,
       {"outer:WM_USER", "inner:WM_USER", "outer:WM_USER+1", "inner:WM_USER+1"}},
      {"newer filters", WantsUser, nullptr, {"outer:WM_USER", "inner:WM_USER", "inner:WM_USER+1"}},
      {"older filters", nullptr, WantsUser, {"outer:WM_USER", "inner:WM_USER", "outer:WM_USER+1"}},
      {"both filter", WantsUser, WantsUser, {"outer:WM_USER", "inner:WM_USER"}},
      {"one wants nothing", WantsNothing, nullptr, {"inner:WM_USER", "inner:WM_USER+1"}},
      {"none wants anything", WantsNothing, WantsNothing, {}},
  };
  HWND h = Top();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_hookLog.clear();
    // The inner hook is installed first, which makes it the older one, called after the outer
    // hook.
    g_inner = SetWindowsHookExA(WH_CALLWNDPROC, [](int code, WPARAM w, LPARAM l) -> LRESULT {
      return LogHook("inner", g_inner, code, w, l);
    }, nullptr, GetCurrentThreadId());
    g_outer = SetWindowsHookExA(WH_CALLWNDPROC, [](int code, WPARAM w, LPARAM l) -> LRESULT {
      return LogHook("outer", g_outer, code, w, l);
    }, nullptr, GetCurrentThreadId());
    if (c.inner) {
      EXPECT_TRUE(PvSetHookMessageFilter(g_inner, c.inner));
    }
    if (c.outer) {
      EXPECT_TRUE(PvSetHookMessageFilter(g_outer, c.outer));
    }
    EXPECT_EQ(SendMessageA(h, WM_USER, 0, 0), 0);
    SendMessageA(h, WM_USER + 1, 0, 0);
    // A filtered hook is skipped without breaking the chain: with the newer hook filtered to
    // WM_USER, WM_USER + 1 still reaches the older one.
    EXPECT_EQ(g_hookLog, c.seen);
    UnhookWindowsHookEx(g_outer);
    UnhookWindowsHookEx(g_inner);
    // The outer hook is already removed, so setting a filter on its handle must be refused.
    EXPECT_FALSE(PvSetHookMessageFilter(g_outer, WantsUser));
  }
}

TEST_F(WinTest, GetMessageHookCanRewriteAMessage) {
  HWND h = Top();
  Pump();
  g_h1 = SetWindowsHookExA(WH_GETMESSAGE, [](int code, WPARAM w, LPARAM l) -> LRESULT {
    auto* m = reinterpret_cast<MSG*>(l);
    // lParam points at the message about to be returned, so a write reaches the window. The test
    // on PM_REMOVE confines the change to messages that are really taken from the queue; a peek
    // that leaves the message behind also runs the hook.
    if (m->message == WM_USER && w == PM_REMOVE) m->wParam = 99;
    return CallNextHookEx(g_h1, code, w, l);
  }, nullptr, 0);
  PostMessageA(h, WM_USER, 1, 0);
  Clear();
  Pump();
  UnhookWindowsHookEx(g_h1);
  ASSERT_TRUE(R().Last(h, WM_USER));
  EXPECT_EQ(R().Last(h, WM_USER)->wp, 99u);
}

// A nonzero result from a keyboard or mouse hook keeps the input from the window. Every press and
// release is judged separately, so a swallowed right-button press does not take its release with
// it.
TEST_F(WinTest, KeyboardAndMouseHooksCanSwallowInput) {
  HWND h = Top(0, 0, 200, 200);
  Pump();
  static int keyCalls;
  keyCalls = 0;
  g_h1 = SetWindowsHookExA(WH_KEYBOARD, [](int code, WPARAM w, LPARAM l) -> LRESULT {
    ++keyCalls;
    if (code == HC_ACTION && w == 'X') return 1;  // swallowed
    return CallNextHookEx(g_h1, code, w, l);
  }, nullptr, 0);
  g_h2 = SetWindowsHookExA(WH_MOUSE, [](int code, WPARAM w, LPARAM l) -> LRESULT {
    if (code == HC_ACTION && w == WM_RBUTTONDOWN) return 1;
    return CallNextHookEx(g_h2, code, w, l);
  }, nullptr, 0);
  Clear();
  hb->Key('X');
  hb->Key('Y');
  hb->Click(50, 50, HeadlessBackend::Right);
  Pump();
  UnhookWindowsHookEx(g_h1);
  UnhookWindowsHookEx(g_h2);
  // X is swallowed both going down and coming up, and its WM_CHAR never arises because no
  // WM_KEYDOWN was left to translate. Y passes whole. Of the right click, the release alone
  // arrives.
  EXPECT_EQ(Names(R().Of(h, {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_RBUTTONDOWN, WM_RBUTTONUP})),
            (V{"WM_KEYDOWN", "WM_CHAR", "WM_KEYUP", "WM_RBUTTONUP"}));
  EXPECT_EQ(R().Last(h, WM_CHAR)->wp, WPARAM('y'));
  // Two keys, each with a press and a release, make four calls, including those for the swallowed
  // key.
  EXPECT_EQ(keyCalls, 4);
}

// A key that a keyboard hook swallows still changes the keyboard's state: a
// menu that takes every key through its hook reads Ctrl and Shift as held
// for the keys that follow, and released after their release.
TEST_F(WinTest, KeysSwallowedByAKeyboardHookStillChangeTheKeyState) {
  HWND h = Top(0, 0, 200, 200);
  Pump();
  static std::vector<std::string> seen;
  seen.clear();
  g_h1 = SetWindowsHookExA(WH_KEYBOARD, [](int code, WPARAM w, LPARAM l) -> LRESULT {
    if (code != HC_ACTION) return CallNextHookEx(g_h1, code, w, l);
    // Bit 31 of lParam is set for a release, so this notes presses. The modifiers are read inside
    // the hook, at the moment when a menu would decide what the key means.
    if ((l & (LPARAM(1) << 31)) == 0 && w == VK_DOWN)
      seen.push_back(std::string(GetKeyState(VK_CONTROL) < 0 ? "ctrl" : "") +
                     (GetKeyState(VK_SHIFT) < 0 ? "shift" : "") + "+down");
    return 1;  // every key swallowed
  }, nullptr, 0);
  Clear();
  hb->Key(VK_DOWN, HeadlessBackend::Ctrl);
  hb->Key(VK_DOWN, HeadlessBackend::Ctrl | HeadlessBackend::Shift);
  hb->Key(VK_DOWN);
  Pump();
  UnhookWindowsHookEx(g_h1);
  // The third press is the telling one: it is made without modifiers, so an empty prefix shows
  // that the swallowed releases of Ctrl and Shift were taken into account too.
  EXPECT_EQ(seen, (std::vector<std::string>{"ctrl+down", "ctrlshift+down", "+down"}));
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
  EXPECT_EQ(R().Count(h, WM_KEYDOWN), 0);
}

// A hook that runs a loop of its own on a key (a menu whose item opens a modal
// dialog) reads the input after that key: the key is off the queue already and
// is neither seen again nor makes a later key disappear.
TEST_F(WinTest, AKeyboardHooksOwnLoopReadsTheInputAfterItsKey) {
  HWND h = Top(0, 0, 200, 200);
  Pump();
  // Each press the hook sees is noted, along with each character the nested loop reads. Were
  // Return still queued while its hook runs, it would be listed twice; were a later key dropped, A
  // or B would be missing.
  static std::vector<WPARAM> hookedDowns;
  static std::vector<WPARAM> nestedChars;
  hookedDowns.clear();
  nestedChars.clear();
  g_h1 = SetWindowsHookExA(WH_KEYBOARD, [](int code, WPARAM w, LPARAM l) -> LRESULT {
    const bool down = (l & (LPARAM(1) << 31)) == 0;
    if (code == HC_ACTION && down) hookedDowns.push_back(w);
    if (code == HC_ACTION && down && w == VK_RETURN) {
      // the nested loop takes what is queued now, as a modal dialog would
      MSG m;
      // Reading keys here calls the same hook again for A and B. These calls skip the Return
      // branch, so the loop does not nest further, and it ends once the queue is empty.
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        if (m.message == WM_CHAR) nestedChars.push_back(m.wParam);
        DispatchMessageA(&m);
      }
      return 1;
    }
    return CallNextHookEx(g_h1, code, w, l);
  }, nullptr, 0);
  Clear();
  hb->Key(VK_RETURN);
  hb->Key('A');
  hb->Key('B');
  Pump();
  UnhookWindowsHookEx(g_h1);
  EXPECT_EQ(hookedDowns, (std::vector<WPARAM>{VK_RETURN, 'A', 'B'}));
  EXPECT_EQ(nestedChars, (std::vector<WPARAM>{'a', 'b'}));
  // Both characters were dispatched by the nested loop and still reached the window; the outer
  // Pump found nothing more to deliver.
  EXPECT_EQ(R().Count(h, WM_CHAR), 2);
}

// ---------------------------------------------------------------------------
// timers

TEST_F(WinTest, TimersFireByTheInjectedClockAndCoalesce) {
  HWND h = Top();
  Pump();
  ASSERT_TRUE(SetTimer(h, 5, 100, nullptr));
  Clear();
  hb->AdvanceClock(99);
  Pump();
  EXPECT_EQ(R().Count(h, WM_TIMER), 0);
  hb->AdvanceClock(1);
  Pump();
  EXPECT_EQ(R().Count(h, WM_TIMER), 1);
  EXPECT_EQ(R().Last(h, WM_TIMER)->wp, 5u);
  // Ten periods pass unread and still add a single message, which takes the count from 1 to 2. A
  // slow program is not flooded with the ticks it missed.
  hb->AdvanceClock(1000);  // many periods pass: one WM_TIMER
  Pump();
  EXPECT_EQ(R().Count(h, WM_TIMER), 2);
  EXPECT_TRUE(KillTimer(h, 5));
  // Killing a timer that no longer exists reports failure, and the clock moving on brings no
  // further message.
  EXPECT_FALSE(KillTimer(h, 5));
  hb->AdvanceClock(1000);
  Pump();
  EXPECT_EQ(R().Count(h, WM_TIMER), 2);
}

TEST_F(WinTest, ThreadTimersCallTheirProcedureAndGetMessageWaitsOnTheVirtualClock) {
  static int calls;
  static UINT_PTR seenId;
  calls = 0;
  // With no window the identifier passed in is ignored and a new one is returned; that value is
  // what the procedure receives and what KillTimer needs.
  UINT_PTR id = SetTimer(nullptr, 0, 250, [](HWND, UINT m, UINT_PTR i, DWORD) {
    EXPECT_EQ(m, WM_TIMER);
    seenId = i;
    ++calls;
  });
  ASSERT_NE(id, 0u);
  DWORD start = GetTickCount();
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));  // waits: the clock moves to the timer
  EXPECT_EQ(m.message, WM_TIMER);
  // The wait costs no real time: the clock jumps straight to the moment the timer is due, hence
  // exactly 250.
  EXPECT_EQ(GetTickCount() - start, 250u);
  DispatchMessageA(&m);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenId, id);
  // a forged WM_TIMER with a procedure that is not a registered timer is not called
  MSG forged = m;
  // The copy still carries the procedure's address in lParam, but its identifier matches no timer.
  // Dispatching must look the pair up before it calls an address found in a message.
  forged.wParam = id + 1;
  DispatchMessageA(&forged);
  EXPECT_EQ(calls, 1);
  KillTimer(nullptr, id);
}

// The timer would be due ten times over, so its absence means that it went with the window. A
// message for a dead handle would otherwise reach the loop.
TEST_F(WinTest, TimersOfADestroyedWindowStop) {
  HWND h = Top();
  SetTimer(h, 1, 10, nullptr);
  DestroyWindow(h);
  hb->AdvanceClock(100);
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

// ---------------------------------------------------------------------------
// focus, capture, mouse and keyboard

TEST_F(WinTest, FocusMessagesCarryTheOtherWindow) {
  HWND p = Top();
  HWND a = Child(p, 0, 0, 10, 10);
  HWND b = Child(p, 20, 0, 10, 10);
  SetFocus(a);
  Clear();
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(Names(R().Without(nullptr, kNoise)), (V{"WM_KILLFOCUS", "WM_SETFOCUS"}));
  EXPECT_EQ(reinterpret_cast<HWND>(R().Last(a, WM_KILLFOCUS)->wp), b);
  EXPECT_EQ(reinterpret_cast<HWND>(R().Last(b, WM_SETFOCUS)->wp), a);
  EnableWindow(b, FALSE);  // a disabled window gives up the focus
  EXPECT_EQ(GetFocus(), nullptr);
  // A disabled window refuses the focus, and the refusal leaves things as they were, with no
  // window focused.
  EXPECT_EQ(SetFocus(b), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

// A window with the capture gets mouse input wherever the cursor is. It learns of losing the
// capture through WM_CAPTURECHANGED, whether another window takes it or it is released.
TEST_F(WinTest, CaptureMovesWithNotificationAndGetsMouseOutside) {
  HWND a = Top(0, 0, 200, 200);
  HWND b = Top(300, 0, 200, 200);
  Pump();
  SetCapture(a);
  Clear();
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_EQ(reinterpret_cast<HWND>(R().Last(a, WM_CAPTURECHANGED)->lp), b);
  Clear();
  hb->Click(10, 10);  // over a, but b has the capture
  Pump();
  EXPECT_EQ(R().Count(a, WM_LBUTTONDOWN), 0);
  ASSERT_EQ(R().Count(b, WM_LBUTTONDOWN), 1);
  POINT origin{0, 0};
  ClientToScreen(b, &origin);
  // Coordinates count from b's client origin, which lies to the right of and below the click, so
  // both are negative. They have to be packed as signed 16-bit values, and a receiver has to read
  // them back as such.
  EXPECT_EQ(R().Last(b, WM_LBUTTONDOWN)->lp, MAKELPARAM(10 - origin.x, 10 - origin.y));
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(R().Count(b, WM_CAPTURECHANGED), 1);
  SetCapture(b);
  ShowWindow(b, SW_HIDE);  // a hidden window loses the capture
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WinTest, ClickingAnInactiveWindowActivatesItInThePlatformOrder) {
  HWND a = Top(0, 0, 200, 200);
  HWND b = Top(300, 0, 200, 200);
  (void)b;
  // The cursor is brought there and the log emptied beforehand, so the list that follows holds the
  // click alone.
  hb->MouseMove(50, 50);
  Pump();
  Clear();
  hb->Click(50, 50);
  Pump();
  EXPECT_EQ(GetActiveWindow(), a);
  // The press asks the window whether to activate, activates it, sets the cursor and only then
  // delivers the button message, so a handler of WM_LBUTTONDOWN finds its window active. The
  // release repeats just the hit test and the cursor.
  EXPECT_EQ(Names(R().Of(a, {WM_NCHITTEST, WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN,
                             WM_LBUTTONUP})),
            (V{"WM_NCHITTEST", "WM_MOUSEACTIVATE", "WM_ACTIVATE", "WM_SETCURSOR", "WM_LBUTTONDOWN", "WM_NCHITTEST",
               "WM_SETCURSOR", "WM_LBUTTONUP"}));
  // The low word tells an activation by click from one by the program or the keyboard.
  EXPECT_EQ(LOWORD(R().Last(a, WM_ACTIVATE)->wp), WA_CLICKACTIVE);
  // The low word is the hit-test result and the high word the mouse message behind it, here that
  // of the release.
  EXPECT_EQ(R().Last(a, WM_SETCURSOR)->lp, MAKELPARAM(HTCLIENT, WM_LBUTTONUP));
}

// A press on a child window asks it whether to activate even while its top-level
// window is already the active one (controls that activate on any click rely on
// it); a press on the active window itself asks nothing.
TEST_F(WinTest, APressOnAChildOfTheActiveWindowAsksTheChildToo) {
  HWND a = Top(0, 0, 200, 200);
  HWND c = Child(a, 20, 20, 100, 100);
  Pump();
  // The child covers 100 pixels from 20, 20 of the client area, so this point lies on the window
  // itself, beside the child.
  hb->Click(150, 150);  // activates a
  Pump();
  ASSERT_EQ(GetActiveWindow(), a);
  Clear();
  // The pause exceeds the double-click time, so the next press counts as a new click and arrives
  // as WM_LBUTTONDOWN.
  hb->AdvanceClock(1000);
  POINT p{10, 10};
  ClientToScreen(c, &p);
  hb->Click(p.x, p.y);
  Pump();
  EXPECT_EQ(R().Count(c, WM_MOUSEACTIVATE), 1);
  EXPECT_EQ(R().Count(c, WM_LBUTTONDOWN), 1);
  EXPECT_EQ(R().Count(a, WM_ACTIVATE), 0);  // already active: activated no second time
  EXPECT_EQ(GetActiveWindow(), a);
  Clear();
  hb->AdvanceClock(1000);
  hb->Click(150, 150);  // on the active window itself
  Pump();
  EXPECT_EQ(R().Count(a, WM_MOUSEACTIVATE), 0);
  EXPECT_EQ(R().Count(a, WM_LBUTTONDOWN), 1);
}

// The answer to WM_MOUSEACTIVATE settles two separate things, whether the window is activated and
// whether the press is delivered. The four answers cover each combination.
TEST_F(WinTest, MouseActivateResultsDecideActivationAndEating) {
  struct Case {
    LRESULT answer;
    bool activated;
    bool delivered;
  } cases[] = {{MA_ACTIVATE, true, true},
               {MA_ACTIVATEANDEAT, true, false},
               {MA_NOACTIVATE, false, true},
               {MA_NOACTIVATEANDEAT, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Each case starts from a fresh window manager, so that b, created last, is the active window
    // again and nothing of the previous case remains.
    PvResetWindowManager();
    HWND a = Top(0, 0, 200, 200);
    HWND b = Top(300, 0, 200, 200);
    Pump();
    static LRESULT answer;
    answer = c.answer;
    R().handler = [a](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
      if (h == a && m == WM_MOUSEACTIVATE) {
        *r = answer;
        return true;
      }
      return false;
    };
    Clear();
    hb->MouseDown(50, 50);
    Pump();
    EXPECT_EQ(GetActiveWindow() == a, c.activated);
    EXPECT_EQ(GetActiveWindow() == b, !c.activated);
    EXPECT_EQ(R().Count(a, WM_LBUTTONDOWN) == 1, c.delivered);
    // The button is let go before the next case, which would otherwise begin with it held down.
    hb->MouseUp(50, 50);
    Pump();
    R().handler = nullptr;
  }
}

// The table marks the limits: 500 ms apart still counts as a double click and 501 does not; 3
// pixels aside is already too far; and a class registered without the double-click style gets two
// ordinary presses.
TEST_F(WinTest, DoubleClicksDependOnClassStyleTimeAndDistance) {
  struct Case {
    const char* cls;
    int secondX;
    DWORD wait;
    bool dbl;
  } cases[] = {{"Rec", 50, 0, true},      {"Rec", 50, 500, true},  {"Rec", 50, 501, false},
               {"Rec", 53, 0, false},     {"RecNoDbl", 50, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.secondX) + " " + std::to_string(c.wait));
    PvResetWindowManager();
    HWND h = CreateWindowExA(0, c.cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    Pump();
    Clear();
    hb->Click(50, 50);
    Pump();
    hb->AdvanceClock(c.wait);
    hb->Click(c.secondX, 50);
    Pump();
    // WM_LBUTTONDBLCLK takes the place of the second WM_LBUTTONDOWN and does not come in addition
    // to it. Both releases remain, so a window that handles presses alone misses the second one.
    V want = c.dbl ? V{"WM_LBUTTONDOWN", "WM_LBUTTONUP", "WM_LBUTTONDBLCLK", "WM_LBUTTONUP"}
                   : V{"WM_LBUTTONDOWN", "WM_LBUTTONUP", "WM_LBUTTONDOWN", "WM_LBUTTONUP"};
    EXPECT_EQ(Names(R().Of(h, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK})), want);
  }
}

TEST_F(WinTest, KeysTranslateToCharactersAndKeepTheKeyboardState) {
  HWND h = Top();
  Pump();
  static SHORT shiftDuringKey;
  R().handler = [](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
    // The state is sampled while the message is handled, since by the end of the test Shift is up
    // again. GetKeyState has to follow the messages as they are read, not the keyboard at that
    // instant.
    if (m == WM_KEYDOWN && w == 'A') shiftDuringKey = GetKeyState(VK_SHIFT);
    return false;
  };
  Clear();
  hb->Key('A', HeadlessBackend::Shift);
  hb->Key('B');
  hb->Key('C', HeadlessBackend::Ctrl);
  hb->Key('1', HeadlessBackend::Shift);
  Pump();
  std::string chars;
  for (const Rec& r : R().log)
    if (r.msg == WM_CHAR) chars.push_back(char(r.wp));
  // Shift+A gives a capital, B alone a small letter, Ctrl+C the control character 3, and Shift+1
  // the exclamation mark that shares its key.
  EXPECT_EQ(chars, std::string("Ab\x03!"));
  EXPECT_TRUE(shiftDuringKey & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
  const Rec* down = nullptr;
  const Rec* up = nullptr;
  // The pointers refer into the log and hold only while nothing is added to it; they are used up
  // before the next Clear and the next key.
  for (const Rec& r : R().log) {
    if (r.msg == WM_KEYDOWN && r.wp == 'B') down = &r;
    if (r.msg == WM_KEYUP && r.wp == 'B') up = &r;
  }
  ASSERT_TRUE(down && up);
  EXPECT_EQ(DWORD(down->lp) & 0xFFFF, 1u);                 // repeat count
  EXPECT_EQ((DWORD(down->lp) >> 16) & 0xFF, 0x30u);        // scan code of B
  EXPECT_EQ(DWORD(down->lp) >> 30, 0u);                    // was up, goes down
  EXPECT_EQ(DWORD(up->lp) >> 30, 3u);                      // was down, goes up
  // Alt makes system keys
  Clear();
  hb->Key('F', HeadlessBackend::Alt);
  Pump();
  // The first WM_SYSKEYDOWN is Alt itself and the second is F. The release of F is still a system
  // key because Alt is down, but Alt then comes up as a plain WM_KEYUP, having served another key.
  EXPECT_EQ(Names(R().Of(h, {WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_KEYUP})),
            (V{"WM_SYSKEYDOWN", "WM_SYSKEYDOWN", "WM_SYSCHAR", "WM_SYSKEYUP", "WM_KEYUP"}));
  // a key whose layout types a double-byte character gives its lead and trail bytes
  Clear();
  hb->KeyDown(VK_OEM_3, false, "\xC2\xB7");  // U+00B7 MIDDLE DOT, A1A4 in the code page
  Pump();
  std::vector<WPARAM> dbcs;
  for (const Rec& r : R().log)
    if (r.msg == WM_CHAR) dbcs.push_back(r.wp);
  EXPECT_EQ(dbcs, (std::vector<WPARAM>{0xA1, 0xA4}));
}

// Repeats of a held key that wait unread in the queue become one key message
// whose repeat count says how many there were: a program slower than the
// repeat rate does not go on acting on the key after it is let go. Repeats
// read as they come, and the first press, stay messages of their own.
TEST_F(WinTest, UnreadRepeatsOfAHeldKeyBecomeOneMessageWithTheirCount) {
  HWND h = Top();
  Pump();
  struct Down {
    WPARAM vk;
    // The count is the low 16 bits of lParam. The other value is bit 30, which is 1 when the key
    // was already down and so tells a repeat from a first press.
    DWORD count, previous;
  };
  auto Downs = [&] {
    std::vector<Down> r;
    for (const Rec& x : R().log)
      if (x.hwnd == h && x.msg == WM_KEYDOWN) r.push_back({x.wp, DWORD(x.lp) & 0xFFFF, (DWORD(x.lp) >> 30) & 1});
    return r;
  };
  auto Same = [](const std::vector<Down>& A, const std::vector<Down>& B) {
    if (A.size() != B.size()) return false;
    for (std::size_t I = 0; I < A.size(); ++I)
      if (A[I].vk != B[I].vk || A[I].count != B[I].count || A[I].previous != B[I].previous) return false;
    return true;
  };
  // all of it waiting when the program reads the queue
  Clear();
  hb->KeyDown(VK_NEXT, true);
  for (int I = 0; I < 30; ++I) hb->KeyRepeat(VK_NEXT, true);
  hb->KeyUp(VK_NEXT, true);
  Pump();
  // Thirty repeats become one message with a count of 30. The first press is not merged into them:
  // it keeps a count of 1 and a previous state of 0, so a program that acts on first presses alone
  // still sees it.
  EXPECT_TRUE(Same(Downs(), {{VK_NEXT, 1, 0}, {VK_NEXT, 30, 1}}));
  EXPECT_EQ(R().Count(h, WM_KEYUP), 1);
  EXPECT_FALSE(GetKeyState(VK_NEXT) & 0x8000);
  // read as they come
  Clear();
  hb->KeyDown(VK_DOWN, true);
  Pump();
  // Each repeat is read before the next one arrives, so there is nothing waiting to merge with and
  // each keeps a count of 1.
  for (int I = 0; I < 3; ++I) {
    hb->KeyRepeat(VK_DOWN, true);
    Pump();
  }
  hb->KeyUp(VK_DOWN, true);
  Pump();
  EXPECT_TRUE(Same(Downs(), {{VK_DOWN, 1, 0}, {VK_DOWN, 1, 1}, {VK_DOWN, 1, 1}, {VK_DOWN, 1, 1}}));
  // another key between them keeps them apart
  Clear();
  hb->KeyDown(VK_DOWN, true);
  Pump();
  hb->KeyRepeat(VK_DOWN, true);
  hb->KeyRepeat(VK_DOWN, true);
  hb->KeyDown(VK_RIGHT, true);
  hb->KeyRepeat(VK_RIGHT, true);
  hb->KeyRepeat(VK_RIGHT, true);
  hb->KeyRepeat(VK_DOWN, true);
  hb->KeyUp(VK_RIGHT, true);
  hb->KeyUp(VK_DOWN, true);
  Pump();
  // The two waiting repeats of Down merge into a count of 2, then Right does the same. The last
  // repeat of Down stays apart with a count of 1, because joining it to the earlier ones would
  // move it ahead of Right and change the order of the keys.
  EXPECT_TRUE(Same(Downs(), {{VK_DOWN, 1, 0}, {VK_DOWN, 2, 1}, {VK_RIGHT, 1, 0}, {VK_RIGHT, 2, 1}, {VK_DOWN, 1, 1}}));
}

TEST_F(WinTest, KeyStateTogglesAndCanBeSet) {
  Top();
  Pump();
  hb->Key(VK_CAPITAL);
  Pump();
  // The lowest bit is the toggle, which flips on a press and stays after the release, unlike the
  // high bit that says the key is held.
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  BYTE keys[256];
  // SetKeyboardState replaces the whole table, so the current one is read first and a single entry
  // changed; the other keys keep their state.
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
  EXPECT_EQ(MapVirtualKeyA('A', MAPVK_VK_TO_VSC), 0x1Eu);
  EXPECT_EQ(MapVirtualKeyA(0x1E, MAPVK_VSC_TO_VK), UINT('A'));
  EXPECT_EQ(VkKeyScanA('a'), 'A');
  // The low byte is the key and the high byte the modifiers it needs, where 1 means Shift. A small
  // letter needs none.
  EXPECT_EQ(VkKeyScanA('A'), 0x100 | 'A');
  EXPECT_EQ(VkKeyScanA('?'), 0x100 | VK_OEM_2);
}

TEST_F(WinTest, WheelGoesToTheFocusWindowAndUpTheParents) {
  HWND p = Top(0, 0, 300, 300);
  HWND c = Child(p, 0, 0, 50, 50);
  SetFocus(c);
  Pump();
  Clear();
  // The cursor is over p and outside c, yet c gets the message first because it has the focus.
  hb->Wheel(200, 200, -120);
  Pump();
  ASSERT_EQ(R().Count(c, WM_MOUSEWHEEL), 1);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(R().Last(c, WM_MOUSEWHEEL)->wp), -120);
  // Unlike the button messages, WM_MOUSEWHEEL carries screen coordinates, so the point arrives as
  // it was given.
  EXPECT_EQ(R().Last(c, WM_MOUSEWHEEL)->lp, MAKELPARAM(200, 200));
  EXPECT_EQ(R().Count(p, WM_MOUSEWHEEL), 1);  // passed on by the default procedure
  UINT lines = 0;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  EXPECT_EQ(lines, 3u);
}

namespace {
// Asks for a WM_MOUSELEAVE when the cursor leaves Window.
bool TrackLeaving(HWND Window) {
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = Window;
  return TrackMouseEvent(&tme) != FALSE;
}
}  // namespace

TEST_F(WinTest, MouseLeaveIsPostedOnceTheCursorLeaves) {
  HWND a = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND b = Top(200, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  hb->MouseMove(50, 50);
  Pump();
  ASSERT_TRUE(TrackLeaving(a));
  TRACKMOUSEEVENT q;
  q.dwFlags = TME_QUERY;
  // TME_QUERY starts nothing; it overwrites the structure with the tracking in force, which names
  // a here.
  TrackMouseEvent(&q);
  EXPECT_EQ(q.hwndTrack, a);
  EXPECT_EQ(q.dwFlags & TME_LEAVE, TME_LEAVE);
  Clear();
  hb->MouseMove(60, 60);
  Pump();
  EXPECT_EQ(R().Count(a, WM_MOUSELEAVE), 0);
  // The cursor goes out, comes back and goes out again. One request yields one WM_MOUSELEAVE,
  // because leaving ends the tracking.
  hb->MouseMove(250, 50);
  hb->MouseMove(50, 50);
  hb->MouseMove(250, 50);
  Pump();
  EXPECT_EQ(R().Count(a, WM_MOUSELEAVE), 1);
  EXPECT_GE(R().Count(b, WM_MOUSEMOVE), 1);
}

// The cursor leaving for a place where no window of the program is (the
// desktop, another program) ends the tracking just as leaving for a window does.
TEST_F(WinTest, MouseLeaveIsPostedWhenTheCursorLeavesForNoWindow) {
  HWND a = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  hb->MouseMove(50, 50);
  Pump();
  ASSERT_TRUE(TrackLeaving(a));
  Clear();
  // No window covers 400, 300, so no window receives a move message that could reveal the
  // departure; the tracking has to notice it in another way.
  hb->MouseMove(400, 300);
  Pump();
  EXPECT_EQ(R().Count(a, WM_MOUSELEAVE), 1);
  TRACKMOUSEEVENT q;
  q.dwFlags = TME_QUERY;
  TrackMouseEvent(&q);
  // A null window in the answer means that no tracking is in force any more.
  EXPECT_EQ(q.hwndTrack, nullptr);
  // back over the window: tracked again only when asked again
  hb->MouseMove(50, 50);
  hb->MouseMove(400, 300);
  Pump();
  EXPECT_EQ(R().Count(a, WM_MOUSELEAVE), 1);
}

// A window that answers HTCLIENT over a band of its frame gets client mouse
// messages there, and tracking the mouse there does not end at once.
TEST_F(WinTest, MouseTrackingFollowsTheWindowsHitTest) {
  // Installed before the window is created, because WM_NCCALCSIZE arrives during the creation and
  // fixes the client area. The rectangle at lParam comes in as the window's own and goes out as
  // the client area, 10 pixels lower at the top.
  R().handler = [](HWND, UINT m, WPARAM, LPARAM l, LRESULT* r) {
    if (m == WM_NCCALCSIZE) {
      reinterpret_cast<RECT*>(l)->top += 10;  // a 10-pixel band above the client area
      *r = 0;
      return true;
    }
    if (m == WM_NCHITTEST) {
      *r = HTCLIENT;
      return true;
    }
    return false;
  };
  HWND a = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  Top(200, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  hb->MouseMove(50, 5);
  Pump();
  ASSERT_GE(R().Count(a, WM_MOUSEMOVE), 1);
  Clear();
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = a;
  ASSERT_TRUE(TrackMouseEvent(&tme));
  // The point lies in the band, above the client rectangle. Tracking that compared the cursor with
  // that rectangle would report a departure at once; it has to ask the hit test, which answers
  // HTCLIENT.
  hb->MouseMove(51, 5);
  Pump();
  EXPECT_EQ(R().Count(a, WM_MOUSELEAVE), 0);
  hb->MouseMove(250, 50);
  Pump();
  EXPECT_EQ(R().Count(a, WM_MOUSELEAVE), 1);
  R().handler = nullptr;
}

TEST_F(WinTest, InputMethodCommitArrivesAsCodePageBytesAndFourChars) {
  HWND h = Top();
  Pump();
  static std::string during;
  R().handler = [](HWND w, UINT m, WPARAM, LPARAM l, LRESULT*) {
    if (m == WM_IME_COMPOSITION && (l & GCS_RESULTSTR)) {
      HIMC imc = ImmGetContext(w);
      // The first call has no buffer and returns the length in bytes, the second fills a string of
      // that size. The result can be read only while the message is being handled, which is why it
      // is copied out here.
      LONG n = ImmGetCompositionStringA(imc, GCS_RESULTSTR, nullptr, 0);
      during.assign(std::size_t(n), '\0');
      ImmGetCompositionStringA(imc, GCS_RESULTSTR, during.data(), DWORD(n));
      ImmReleaseContext(w, imc);
    }
    return false;
  };
  Clear();
  hb->CommitText("\xE8\x8A\x82\xE7\x82\xB9");  // 节点 in UTF-8
  Pump();
  EXPECT_EQ(during, "\xBD\xDA\xB5\xE3");
  // Each character arrives once as WM_IME_CHAR. The default handling turns that into one WM_CHAR
  // per byte and posts them, which is why all four follow WM_IME_ENDCOMPOSITION.
  EXPECT_EQ(Names(R().Of(h, {WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_IME_CHAR,
                             WM_CHAR})),
            (V{"WM_IME_STARTCOMPOSITION", "WM_IME_COMPOSITION", "WM_IME_CHAR", "WM_IME_CHAR",
               "WM_IME_ENDCOMPOSITION", "WM_CHAR", "WM_CHAR", "WM_CHAR", "WM_CHAR"}));
  std::vector<WPARAM> imeChars, chars;
  for (const Rec& r : R().log) {
    if (r.msg == WM_IME_CHAR) imeChars.push_back(r.wp);
    if (r.msg == WM_CHAR) chars.push_back(r.wp);
  }
  // WM_IME_CHAR holds a whole double-byte character with the lead byte above the trail byte, while
  // WM_CHAR delivers the same bytes one at a time, lead first.
  EXPECT_EQ(imeChars, (std::vector<WPARAM>{0xBDDA, 0xB5E3}));
  EXPECT_EQ(chars, (std::vector<WPARAM>{0xBD, 0xDA, 0xB5, 0xE3}));
  EXPECT_EQ(R().Last(h, WM_IME_COMPOSITION)->wp, 0xBDDAu);
}

TEST_F(WinTest, ClipboardTextHelpersReplaceAndReadTheWholeText) {
  HWND h = Top();
  const std::string text = "\xBD\xDA\xB5\xE3 node";
  ASSERT_TRUE(PvSetClipboardText(h, text));
  // The starting value shows that a successful read replaces the string and does not append to it.
  std::string got = "old";
  ASSERT_TRUE(PvGetClipboardText(nullptr, got));
  EXPECT_EQ(got, text);
  ASSERT_TRUE(OpenClipboard(h));  // a clipboard held open elsewhere refuses both
  EXPECT_FALSE(PvSetClipboardText(h, "x"));
  EXPECT_FALSE(PvGetClipboardText(h, got));
  CloseClipboard();
  ASSERT_TRUE(OpenClipboard(h));
  EmptyClipboard();
  CloseClipboard();
  got = "kept";
  EXPECT_FALSE(PvGetClipboardText(h, got));  // no text on the clipboard
  // A failed read leaves the caller's string untouched, so a caller may keep a default in it.
  EXPECT_EQ(got, "kept");
}

TEST_F(WinTest, ClipboardRoundTripKeepsCodePageText) {
  HWND h = Top();
  const std::string text = "\xBD\xDA\xB5\xE3 node";
  ASSERT_TRUE(OpenClipboard(h));
  EXPECT_FALSE(OpenClipboard(h));  // already open
  EmptyClipboard();
  // Text on the clipboard ends with a zero byte, so the block is one byte longer than the string.
  // Once SetClipboardData accepts the block it belongs to the clipboard, which is why the test
  // does not free it.
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(g), text.c_str(), text.size() + 1);
  GlobalUnlock(g);
  EXPECT_EQ(SetClipboardData(CF_TEXT, g), g);
  UINT custom = RegisterClipboardFormatA("Penvarro Nodes");
  // The private format is three bytes without a terminator; its size has to come back as exactly
  // 3, since the reader has no other way to know where the data ends.
  HGLOBAL g2 = GlobalAlloc(GMEM_MOVEABLE, 3);
  std::memcpy(GlobalLock(g2), "abc", 3);
  GlobalUnlock(g2);
  SetClipboardData(custom, g2);
  CloseClipboard();
  // the desktop sees UTF-8
  std::string desktop;
  // What goes out to the desktop is converted from the code page: two double-byte characters
  // become six bytes, and the ASCII part stays the same.
  ASSERT_TRUE(hb->GetClipboard("text/plain;charset=utf-8", desktop));
  EXPECT_EQ(desktop, "\xE8\x8A\x82\xE7\x82\xB9 node");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  // Only CF_TEXT was stored; the Unicode form is offered as well and converted from it on request.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(custom));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE got = GetClipboardData(CF_TEXT);
  ASSERT_TRUE(got);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(got))), text);
  GlobalUnlock(got);
  HANDLE wide = GetClipboardData(CF_UNICODETEXT);
  ASSERT_TRUE(wide);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(wide))), u"\u8282\u70B9 node");
  GlobalUnlock(wide);
  HANDLE c = GetClipboardData(custom);
  EXPECT_EQ(GlobalSize(c), 3u);
  EXPECT_EQ(EnumClipboardFormats(0), CF_TEXT);
  // Each call takes the previous format and returns the next, starting from 0. The stored formats
  // come in the order they were set.
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), custom);
  CloseClipboard();
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // closed
  // text another program put there arrives in the code page
  ASSERT_TRUE(OpenClipboard(h));
  // The program's own text is removed first, so what is read afterwards must come from the
  // desktop.
  EmptyClipboard();
  CloseClipboard();
  hb->SetDesktopClipboardText("\xE6\x96\x87");  // 文
  ASSERT_TRUE(OpenClipboard(h));
  HANDLE t = GetClipboardData(CF_TEXT);
  ASSERT_TRUE(t);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(t))), "\xCE\xC4");
  CloseClipboard();
}

TEST_F(WinTest, SystemValuesAreTheClassicOnes) {
  // Programs derive their layouts from these numbers, such as the 4-pixel frame and the 19-pixel
  // caption that other tests here add up, so a change to one shifts coordinates throughout.
  struct {
    int index, value;
  } metrics[] = {{SM_CXVSCROLL, 16}, {SM_CYHSCROLL, 16}, {SM_CXSIZE, 18},   {SM_CYSIZE, 18},    {SM_CYCAPTION, 19},
                 {SM_CXBORDER, 1},   {SM_CXDLGFRAME, 3}, {SM_CXFRAME, 4},   {SM_CXDRAG, 4},     {SM_CXSMICON, 16},
                 {SM_CXICON, 32},    {SM_CYCURSOR, 32},  {SM_CXSCREEN, 1920}, {SM_CYSCREEN, 1080}};
  for (auto m : metrics) EXPECT_EQ(GetSystemMetrics(m.index), m.value) << m.index;
  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  // The work area equals the whole screen; nothing is set aside for a taskbar.
  EXPECT_EQ(work, (RECT{0, 0, 1920, 1080}));
  OSVERSIONINFOA v;
  GetVersionExA(&v);
  EXPECT_EQ(v.dwMajorVersion, 5u);
  EXPECT_EQ(v.dwMinorVersion, 1u);
  // A null result makes programs that look for themes fall back to classic drawing. Functions that
  // do exist are found whatever the case of the library's name.
  EXPECT_EQ(GetProcAddress(LoadLibraryA("uxtheme.dll"), "OpenThemeData"), nullptr);
  EXPECT_NE(GetProcAddress(LoadLibraryA("USER32.DLL"), "TrackMouseEvent"), nullptr);
  EXPECT_EQ(GetDoubleClickTime(), 500u);
  int before = PvBeepCount();
  MessageBeep(MB_OK);
  EXPECT_EQ(PvBeepCount(), before + 1);
  // The point lies far outside the single screen. The flag decides the answer: the nearest
  // monitor, or none.
  HMONITOR m = MonitorFromPoint({5000, 5000}, MONITOR_DEFAULTTONEAREST);
  MONITORINFO mi;
  ASSERT_TRUE(GetMonitorInfoA(m, &mi));
  EXPECT_EQ(mi.rcMonitor, (RECT{0, 0, 1920, 1080}));
  EXPECT_EQ(MonitorFromPoint({5000, 5000}, MONITOR_DEFAULTTONULL), nullptr);
}

// ShellExecuteA reports success with a value above 32 and an error with one up to 32. The verb is
// matched without regard to case, and the last check shows that refused requests did not reach the
// backend.
TEST_F(WinTest, ShellOpensOnlyAddressesAndExistingFiles) {
  EXPECT_GT(reinterpret_cast<std::intptr_t>(ShellExecuteA(nullptr, "OPEN", "https://example.org/", nullptr, nullptr, 1)), 32);
  EXPECT_LE(reinterpret_cast<std::intptr_t>(ShellExecuteA(nullptr, "open", "ftp://x", nullptr, nullptr, 1)), 32);
  EXPECT_LE(reinterpret_cast<std::intptr_t>(ShellExecuteA(nullptr, "open", "/no/such/file", nullptr, nullptr, 1)), 32);
  EXPECT_LE(reinterpret_cast<std::intptr_t>(ShellExecuteA(nullptr, "delete", "https://e.org", nullptr, nullptr, 1)), 32);
  EXPECT_EQ(hb->ShellOpened(), (std::vector<std::string>{"https://example.org/"}));
}

TEST_F(WinTest, NotificationIconGoesThroughTheBackend) {
  HWND h = Top();
  NOTIFYICONDATAA d;
  d.hWnd = h;
  d.uID = 1;
  // The tip is given in the code page and must reach the backend as UTF-8.
  std::strcpy(d.szTip, "\xBD\xDA");
  d.uFlags = NIF_MESSAGE | NIF_TIP;
  d.uCallbackMessage = WM_APP + 7;
  EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
  EXPECT_EQ(hb->TrayIcons().at(1), "\xE8\x8A\x82");
  Clear();
  // Mouse events on the icon come back as the message the program chose, with the icon's
  // identifier in wParam and the mouse message in lParam.
  hb->TrayMouse(1, WM_RBUTTONUP);
  Pump();
  ASSERT_EQ(R().Count(h, WM_APP + 7), 1);
  EXPECT_EQ(R().Last(h, WM_APP + 7)->wp, 1u);
  EXPECT_EQ(R().Last(h, WM_APP + 7)->lp, LPARAM(WM_RBUTTONUP));
  EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &d));
  // With no tray on the desktop NIM_ADD reports failure, so the program can avoid hiding its only
  // window behind an icon that does not exist.
  hb->SetTrayAvailable(false);
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &d));
}

TEST_F(WinTest, DroppedFilesReachTheAcceptingWindow) {
  HWND p = Top(0, 0, 300, 300);
  HWND c = Child(p, 0, 0, 100, 100);
  DragAcceptFiles(p, TRUE);
  Pump();
  static std::vector<std::string> files;
  static POINT where;
  files.clear();
  R().handler = [](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
    if (m != WM_DROPFILES) return false;
    HDROP d = reinterpret_cast<HDROP>(w);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    UINT n = DragQueryFileA(d, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      char buf[260];
      DragQueryFileA(d, i, buf, sizeof buf);
      files.push_back(buf);
    }
    DragQueryPoint(d, &where);
    // The receiver owns the drop handle and has to release it once the names and the point are
    // read.
    DragFinish(d);
    return true;
  };
  POINT o{10, 10};
  ClientToScreen(c, &o);
  hb->DropFiles(o.x, o.y, {"/tmp/\xE6\x96\x87.t", "/tmp/b.l"});
  Pump();
  EXPECT_EQ(R().Count(p, WM_DROPFILES), 1);  // the child does not accept: its parent gets them
  // File names arrive in the code page, converted from the UTF-8 of the desktop; the plain name
  // passes unchanged.
  EXPECT_EQ(files, (std::vector<std::string>{"/tmp/\xCE\xC4.t", "/tmp/b.l"}));
  POINT pc{o.x, o.y};
  ScreenToClient(p, &pc);
  // The point is relative to the client area of the window that receives the message, p, and not
  // to the child under the cursor.
  EXPECT_EQ(where, pc);
}

TEST_F(WinTest, InputMethodCompositionShowsItsStringUntilCommittedOrCancelled) {
  HWND h = Top();
  Pump();
  static std::vector<std::string> comps;
  comps.clear();
  R().handler = [](HWND w, UINT m, WPARAM, LPARAM l, LRESULT*) {
    // The commit sends a WM_IME_COMPOSITION as well, but for a result. Testing the flag keeps it
    // out, so comps has two entries while the log shows three such messages.
    if (m == WM_IME_COMPOSITION && (l & GCS_COMPSTR)) {
      HIMC imc = ImmGetContext(w);
      // The buffer starts as zeros and one byte is held back from the call, so the text is
      // terminated whatever its length.
      char buf[32] = {};
      ImmGetCompositionStringA(imc, GCS_COMPSTR, buf, sizeof buf - 1);
      comps.push_back(buf);
    }
    return false;
  };
  Clear();
  hb->ComposeText("j");
  hb->ComposeText("jie");
  hb->CommitText("\xE8\x8A\x82");  // 节
  Pump();
  EXPECT_EQ(comps, (V{"j", "jie"}));
  EXPECT_EQ(Names(R().Of(h, {WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_CHAR})),
            (V{"WM_IME_STARTCOMPOSITION", "WM_IME_COMPOSITION", "WM_IME_COMPOSITION", "WM_IME_COMPOSITION",
               "WM_IME_ENDCOMPOSITION", "WM_CHAR", "WM_CHAR"}));
  Clear();
  // This composition ends without a commit: the messages close it in order, and no WM_CHAR
  // follows.
  hb->ComposeText("x");
  hb->ComposeText("");
  Pump();
  EXPECT_EQ(Names(R().Of(h, {WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_CHAR})),
            (V{"WM_IME_STARTCOMPOSITION", "WM_IME_COMPOSITION", "WM_IME_COMPOSITION", "WM_IME_ENDCOMPOSITION"}));
}

// Left to the default handling, the text being composed shows in the input
// method's own window at the composition point the window gave (else at its
// caret), never active, and goes when the composition is committed or
// cancelled.
TEST_F(WinTest, TheDefaultHandlingShowsTheCompositionAtTheCaretUntilItEnds) {
  HWND h = Top(100, 100, 400, 300);
  HWND c = Child(h, 10, 10, 300, 200);
  SetFocus(c);
  Pump();
  // The window is looked up by its class each time, because it comes and goes with the composition
  // and a kept handle would go stale.
  const auto composition = [] { return FindWindowA("PvImeComposition", nullptr); };
  const struct {
    const char* name;
    bool form;  // the window gives a composition point
    POINT at;   // client point of the composition (or caret)
  } cases[] = {{"at the composition point", true, {40, 60}}, {"at the caret", false, {120, 20}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    CreateCaret(c, nullptr, 1, 14);
    SetCaretPos(k.at.x, k.at.y);
    COMPOSITIONFORM cf;
    // CFS_POINT makes the given point count; CFS_DEFAULT leaves the place to the caret, which was
    // set to the same client point above.
    cf.dwStyle = k.form ? CFS_POINT : CFS_DEFAULT;
    cf.ptCurrentPos = POINT{0, 0};
    if (k.form) cf.ptCurrentPos = k.at;
    ImmSetCompositionWindow(ImmGetContext(c), &cf);
    hb->ComposeText("zhong");
    Pump();
    HWND ime = composition();
    ASSERT_NE(ime, nullptr);
    EXPECT_TRUE(IsWindowVisible(ime));
    EXPECT_EQ(GetForegroundWindow(), h) << "it never takes the activation";
    EXPECT_EQ(GetFocus(), c);
    RECT r;
    GetWindowRect(ime, &r);
    POINT at = k.at;
    ClientToScreen(c, &at);
    EXPECT_EQ(r.left, at.x);
    EXPECT_EQ(r.top, at.y);
    // the letters are drawn there: dark pixels on the window's background
    int ink = 0;
    // Pixels that differ from the window colour are counted as ink. The last row is left out, and
    // the threshold only asks for some letters, not for a particular font.
    for (int y = r.top; y < r.bottom - 1; ++y)
      for (int x = r.left; x < r.right; ++x)
        ink += (hb->ScreenPixel(x, y) & 0xFFFFFF) != (GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
    EXPECT_GT(ink, 20);
    const int wide = r.right - r.left;
    hb->ComposeText("zhongwen");
    Pump();
    GetWindowRect(composition(), &r);
    EXPECT_GT(r.right - r.left, wide) << "it follows the text";
    // One case ends by a commit and the other by a cancel, since the window has to disappear
    // either way.
    if (k.form) hb->CommitText("\xE4\xB8\xAD");  // 中
    else hb->ComposeText("");
    Pump();
    EXPECT_EQ(composition(), nullptr);
    DestroyCaret();
  }
}

// The input context's rule: a composition belongs to the window it was
// started in. It ends there when that window loses the focus (what was
// composed is committed into it before it hears of the loss), when the
// program completes or cancels it (ImmNotifyIME with NI_COMPOSITIONSTR and
// CPS_COMPLETE or CPS_CANCEL), or when the window is destroyed; the
// desktop's input method is told to forget it each time, and nothing of it
// goes on in another window.
TEST_F(WinTest, ACompositionEndsInTheWindowItWasStartedIn) {
  enum TEnd { kFocusMoves, kComplete, kCancel, kDestroyed };
  const struct {
    const char* name;
    TEnd end;
    const char* text;  // what reaches the window as characters
  } cases[] = {{"the focus moves to another window", kFocusMoves, "ni hao"},
               {"the program completes it", kComplete, "ni hao"},
               {"the program cancels it", kCancel, ""},
               {"the window is destroyed", kDestroyed, ""}};
  // Static because the handler captures nothing; it is emptied for each case after the composing
  // is done.
  static std::string typed;
  R().handler = [](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
    if (m == WM_CHAR) typed += char(w);
    return false;
  };
  const std::vector<UINT> kIme = {WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_CHAR,
                                  WM_KILLFOCUS};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    HWND h = Top(100, 100, 400, 300);
    HWND a = Child(h, 10, 10, 150, 40), b = Child(h, 10, 100, 150, 40);
    SetFocus(a);
    Pump();
    hb->ComposeText("n");
    hb->ComposeText("ni hao");
    Pump();
    ASSERT_NE(FindWindowA("PvImeComposition", nullptr), nullptr) << "composing in a";
    // The backend's list grows over the whole test, so each case remembers the length and expects
    // exactly one more entry.
    const std::size_t ended = hb->ImeCompositionsEnded().size();
    Clear();
    typed.clear();
    switch (k.end) {
      case kFocusMoves: SetFocus(b); break;
      case kComplete: ImmNotifyIME(ImmGetContext(a), NI_COMPOSITIONSTR, CPS_COMPLETE, 0); break;
      case kCancel: ImmNotifyIME(ImmGetContext(a), NI_COMPOSITIONSTR, CPS_CANCEL, 0); break;
      case kDestroyed: DestroyWindow(a); break;
    }
    Pump();
    EXPECT_EQ(typed, k.text);
    if (k.end == kFocusMoves || k.end == kComplete) {
      // the result reaches the window before it hears of the loss; its
      // characters follow as posted by the default handling
      std::vector<std::string> want = {"WM_IME_COMPOSITION", "WM_IME_ENDCOMPOSITION"};
      if (k.end == kFocusMoves) want.push_back("WM_KILLFOCUS");
      // The text "ni hao" is six single-byte characters with its space, hence six messages. They
      // are posted, so they come after WM_KILLFOCUS but still go to the window that composed them.
      want.insert(want.end(), 6, "WM_CHAR");
      EXPECT_EQ(Names(R().Of(a, kIme)), want);
    } else if (k.end == kCancel) {
      EXPECT_EQ(Names(R().Of(a, kIme)), (V{"WM_IME_COMPOSITION", "WM_IME_ENDCOMPOSITION"}));
    }
    EXPECT_EQ(FindWindowA("PvImeComposition", nullptr), nullptr) << "the composition shows no more";
    ASSERT_EQ(hb->ImeCompositionsEnded().size(), ended + 1) << "the input method is told";
    // The backend knows top-level windows alone, so it is told about h although the composition
    // belonged to the child a.
    EXPECT_EQ(hb->ImeCompositionsEnded().back(), reinterpret_cast<BackendWindowId>(h));
    EXPECT_TRUE(R().Of(b, kIme).empty()) << "nothing of it reaches the other window";
    // the next composition starts afresh in the window that has the focus
    SetFocus(b);
    Pump();
    Clear();
    hb->ComposeText("x");
    hb->CommitText("\xE4\xB8\xAD");  // 中
    Pump();
    EXPECT_EQ(R().Count(b, WM_IME_STARTCOMPOSITION), 1);
    // The committed character is one character but two bytes in the code page.
    EXPECT_EQ(R().Count(b, WM_CHAR), 2);
    if (IsWindow(a)) {
      EXPECT_TRUE(R().Of(a, kIme).empty());
    }
    DestroyWindow(h);
  }
  // Nothing composed: completing or cancelling does nothing and tells no one.
  HWND h = Top();
  SetFocus(h);
  Clear();
  const std::size_t ended = hb->ImeCompositionsEnded().size();
  EXPECT_TRUE(ImmNotifyIME(ImmGetContext(h), NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
  EXPECT_TRUE(ImmNotifyIME(ImmGetContext(h), NI_COMPOSITIONSTR, CPS_CANCEL, 0));
  EXPECT_TRUE(R().Of(h, kIme).empty());
  EXPECT_EQ(hb->ImeCompositionsEnded().size(), ended);
}

TEST_F(WinTest, CbtHookCanRefuseCreationDestructionAndActivation) {
  // Holds the hook code to refuse; -1 matches none of them, so setting it lets everything pass. It
  // is static because the hook procedure cannot capture.
  static int refuse;
  refuse = -1;
  g_h1 = SetWindowsHookExA(WH_CBT, [](int code, WPARAM w, LPARAM l) -> LRESULT {
    if (code == refuse) return 1;
    return CallNextHookEx(g_h1, code, w, l);
  }, nullptr, 0);
  refuse = HCBT_CREATEWND;
  // A nonzero result stops the creation, and the caller gets a null handle.
  EXPECT_EQ(Top(), nullptr);
  refuse = -1;
  HWND a = Top(0, 0, 100, 100);
  HWND b = Top(200, 0, 100, 100);
  refuse = HCBT_DESTROYWND;
  EXPECT_FALSE(DestroyWindow(a));
  EXPECT_TRUE(IsWindow(a));
  refuse = HCBT_ACTIVATE;
  // The activation is refused before anything changes, so b, created last, remains the active
  // window.
  SetActiveWindow(a);
  EXPECT_EQ(GetActiveWindow(), b);
  // The refusal is lifted before the hook goes, so that neither the removal nor what follows is
  // held back.
  refuse = -1;
  UnhookWindowsHookEx(g_h1);
}

TEST_F(WinTest, AdjustWindowRectMatchesTheClientAreaOfRealWindows) {
  struct Case {
    DWORD style, ex;
  } cases[] = {{WS_OVERLAPPEDWINDOW, 0},
               {WS_POPUP | WS_BORDER, 0},
               {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME},
               {WS_POPUP | WS_THICKFRAME | WS_CAPTION, WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE},
               {WS_POPUP, WS_EX_STATICEDGE}};
  for (const Case& c : cases) {
    // The wanted client area in screen coordinates, 200 by 150. AdjustWindowRectEx grows a copy
    // into the window rectangle, and a real window made from that copy must have its client area
    // exactly where the original was. This ties the calculation to what WM_NCCALCSIZE really does
    // for each style.
    RECT want{50, 60, 250, 210};
    RECT r = want;
    ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, FALSE, c.ex));
    HWND h = CreateWindowExA(c.ex, "Rec", "", c.style, r.left, r.top, r.Width(), r.Height(), nullptr, nullptr,
                             nullptr, nullptr);
    RECT cr;
    GetClientRect(h, &cr);
    POINT o{0, 0};
    ClientToScreen(h, &o);
    EXPECT_EQ((RECT{o.x, o.y, o.x + cr.right, o.y + cr.bottom}), want) << std::hex << c.style << " " << c.ex;
    DestroyWindow(h);
  }
}

TEST_F(WinTest, AltAloneAndAltLettersAskForTheMenu) {
  HWND p = Top();
  HWND c = Child(p, 0, 0, 50, 50);
  SetFocus(c);
  Pump();
  Clear();
  hb->Key(VK_MENU);
  hb->Key('F', HeadlessBackend::Alt);
  Pump();
  std::vector<std::pair<WPARAM, LPARAM>> cmds;
  for (const Rec& r : R().log)
    if (r.msg == WM_SYSCOMMAND) {
      // The keys go to the focused child, but the command must arrive at the top-level window,
      // which owns the menu.
      EXPECT_EQ(r.hwnd, p);
      cmds.push_back({r.wp, r.lp});
    }
  // Alt pressed and released by itself gives 0, which asks for the menu bar; with a letter the
  // character comes along, so the matching menu can open.
  EXPECT_EQ(cmds, (std::vector<std::pair<WPARAM, LPARAM>>{{SC_KEYMENU, 0}, {SC_KEYMENU, 'f'}}));
}

// Alt that served another key or a mouse press comes up as a plain WM_KEYUP
// (and opens no menu);
// Alt pressed and released alone stays a system key. Ctrl+Alt types only what
// the layout gives that combination.
TEST_F(WinTest, AltAfterAnotherKeyComesUpAsAPlainKey) {
  HWND p = Top();
  HWND c = Child(p, 0, 0, 50, 50);
  // Alt+F4 asks the window to close, which would destroy it before Alt comes up. Claiming the
  // command keeps it alive. The low four bits of wParam are masked off because the system uses
  // them for itself.
  R().handler = [](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
    return m == WM_SYSCOMMAND && (w & 0xFFF0) == SC_CLOSE;  // the window stays for the Alt release
  };
  struct Case {
    const char* what;
    // A std::function, since the case with the click has to capture the child window.
    std::function<void(HeadlessBackend*)> keys;
    UINT altUp;  // the message of the Alt release
    std::string chars;
    int keyMenus;  // SC_KEYMENU commands
  } cases[] = {
      {"Alt+F", [](HeadlessBackend* hb) { hb->Key('F', HeadlessBackend::Alt); }, WM_KEYUP, "f", 1},
      {"Alt+F4", [](HeadlessBackend* hb) { hb->Key(VK_F4, HeadlessBackend::Alt); }, WM_KEYUP, "", 0},
      {"Alt alone", [](HeadlessBackend* hb) { hb->Key(VK_MENU); }, WM_SYSKEYUP, "", 1},
      {"Alt held over a click",
       [c](HeadlessBackend* hb) {
         POINT at{10, 10};
         ClientToScreen(c, &at);
         hb->KeyDown(VK_MENU);
         hb->Click(at.x, at.y);
         hb->KeyUp(VK_MENU);
       },
       WM_KEYUP, "", 0},
      {"Ctrl+Alt+X", [](HeadlessBackend* hb) { hb->Key('X', HeadlessBackend::Ctrl | HeadlessBackend::Alt); },
       WM_KEYUP, "", 0},
      {"Ctrl+Alt+Q typing @",
       [](HeadlessBackend* hb) {
         // The keys are pressed one by one, because the text that the layout gives the combination
         // has to be attached to Q itself. Ctrl+Alt+X has no such text and types nothing.
         hb->KeyDown(VK_CONTROL);
         hb->KeyDown(VK_MENU);
         hb->KeyDown('Q', false, "@");
         hb->KeyUp('Q');
         hb->KeyUp(VK_MENU);
         hb->KeyUp(VK_CONTROL);
       },
       WM_KEYUP, "@", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetFocus(c);
    Pump();
    Clear();
    k.keys(hb);
    Pump();
    // A click can leave the mouse captured; releasing it keeps the next case independent.
    if (GetCapture()) ReleaseCapture();
    const Rec* altUp = nullptr;
    std::string chars;
    int keyMenus = 0;
    for (const Rec& r : R().log) {
      if ((r.msg == WM_KEYUP || r.msg == WM_SYSKEYUP) && r.wp == VK_MENU) altUp = &r;
      if ((r.msg == WM_CHAR || r.msg == WM_SYSCHAR) && r.hwnd == c) chars.push_back(char(r.wp));
      if (r.msg == WM_SYSCOMMAND && (r.wp & 0xFFF0) == SC_KEYMENU) ++keyMenus;
    }
    ASSERT_TRUE(altUp);
    EXPECT_EQ(altUp->hwnd, c);
    EXPECT_EQ(MsgName(altUp->msg), MsgName(k.altUp));
    // Bit 29 of lParam is the context bit, set while a key counts as used with Alt. It has to
    // agree with the kind of message.
    EXPECT_EQ((DWORD(altUp->lp) >> 29) & 1, k.altUp == WM_SYSKEYUP ? 1u : 0u);  // the context bit
    EXPECT_EQ(chars, k.chars);
    EXPECT_EQ(keyMenus, k.keyMenus);
  }
}

TEST_F(WinTest, OwnedPopupsHideWhileTheirOwnerIsMinimised) {
  HWND owner = Top();
  HWND tool = Top(10, 10, 50, 50, WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, owner);
  Clear();
  ShowWindow(owner, SW_MINIMIZE);
  EXPECT_FALSE(IsWindowVisible(tool));
  ASSERT_TRUE(R().Last(tool, WM_SHOWWINDOW));
  // lParam gives the reason for the change: SW_PARENTCLOSING when the owner is minimised,
  // SW_PARENTOPENING when it comes back. A plain ShowWindow carries neither.
  EXPECT_EQ(R().Last(tool, WM_SHOWWINDOW)->lp, LPARAM(SW_PARENTCLOSING));
  ShowWindow(owner, SW_RESTORE);
  EXPECT_TRUE(IsWindowVisible(tool));
  EXPECT_EQ(R().Last(tool, WM_SHOWWINDOW)->lp, LPARAM(SW_PARENTOPENING));
  // a pop-up hidden on purpose stays hidden
  ShowWindow(tool, SW_HIDE);
  // Restoring an owner shows just those windows that its minimising had hidden. Without that
  // distinction a tool window the user had closed would reappear here.
  ShowWindow(owner, SW_MINIMIZE);
  ShowWindow(owner, SW_RESTORE);
  EXPECT_FALSE(IsWindowVisible(tool));
}

TEST_F(WinTest, ClipboardTurnsBitmapsIntoDibsAndBackAndRejectsBadHeaders) {
  HWND h = Top();
  HDC screen = GetDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 2, 2);
  ReleaseDC(nullptr, screen);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  SetPixel(mem, 0, 0, RGB(255, 0, 0));
  SetPixel(mem, 1, 1, RGB(0, 0, 255));
  // The bitmap is taken out of the device context before it is handed over, since the clipboard
  // owns it from SetClipboardData on.
  SelectObject(mem, old);
  DeleteDC(mem);
  ASSERT_TRUE(OpenClipboard(h));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, bmp);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  ASSERT_TRUE(OpenClipboard(h));
  HANDLE dib = GetClipboardData(CF_DIB);
  ASSERT_TRUE(dib);
  auto* p = static_cast<const unsigned char*>(GlobalLock(dib));
  BITMAPINFOHEADER hdr;
  std::memcpy(&hdr, p, sizeof hdr);
  EXPECT_EQ(hdr.biWidth, 2);
  EXPECT_EQ(hdr.biHeight, 2);
  EXPECT_EQ(hdr.biBitCount, 32);
  std::uint32_t px[4];
  // At 32 bits there is no colour table, so the pixels follow the header directly. Rows run from
  // the bottom up: px[0] and px[1] are the lower row, which puts the blue pixel from 1, 1 at
  // px[1].
  std::memcpy(px, p + sizeof hdr, sizeof px);
  EXPECT_EQ(px[2] & 0xFFFFFF, 0xFF0000u);  // bottom-up: the top-left pixel is in the last row
  EXPECT_EQ(px[1] & 0xFFFFFF, 0x0000FFu);
  // The bytes are copied while the block is locked, for use below as an image from another
  // program.
  std::vector<unsigned char> copy(p, p + GlobalSize(dib));
  GlobalUnlock(dib);
  CloseClipboard();
  // a DIB put there by another program becomes a bitmap; a lying header does not
  for (bool lie : {false, true}) {
    SCOPED_TRACE(lie);
    std::vector<unsigned char> bytes = copy;
    if (lie) {
      BITMAPINFOHEADER bad = hdr;
      // The header now claims 100000 rows while the data still holds two. The conversion has to
      // compare the claimed size with the block's real size and give up, or it would read far
      // beyond the end.
      bad.biHeight = 100000;
      std::memcpy(bytes.data(), &bad, sizeof bad);
    }
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(g), bytes.data(), bytes.size());
    GlobalUnlock(g);
    ASSERT_TRUE(OpenClipboard(h));
    EmptyClipboard();
    SetClipboardData(CF_DIB, g);
    HBITMAP back = reinterpret_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    if (lie) {
      EXPECT_EQ(back, nullptr);
    } else {
      ASSERT_TRUE(back);
      HDC m2 = CreateCompatibleDC(nullptr);
      HGDIOBJ o2 = SelectObject(m2, back);
      // The round trip must keep both the colours and the orientation; an image turned upside down
      // would have these two pixels elsewhere.
      EXPECT_EQ(GetPixel(m2, 0, 0), RGB(255, 0, 0));
      EXPECT_EQ(GetPixel(m2, 1, 1), RGB(0, 0, 255));
      SelectObject(m2, o2);
      DeleteDC(m2);
    }
    CloseClipboard();
  }
}

// A top-level window that answers HTTRANSPARENT (a hint window over the text
// it shows) lets the point and the mouse through to the window beneath.
TEST_F(WinTest, TransparentTopLevelWindowLetsTheMouseThrough) {
  static HWND glass;
  // Only glass answers HTTRANSPARENT. The variable is still null while the windows are created, so
  // their creation is not affected.
  R().handler = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m == WM_NCHITTEST && h == glass) {
      *r = HTTRANSPARENT;
      return true;
    }
    return false;
  };
  HWND below = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
  HWND child = Child(below, 50, 50, 100, 100);
  glass = Top(40, 40, 80, 30, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
  HWND solid = Top(150, 150, 40, 40, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
  // The point 60, 60 lies under glass and over the child, and 45, 45 under glass but beside the
  // child. The search therefore goes on below the transparent window and down into children as
  // usual, while solid, topmost but not transparent, still stops it.
  EXPECT_EQ(WindowFromPoint({60, 60}), child);
  EXPECT_EQ(WindowFromPoint({45, 45}), below);
  EXPECT_EQ(WindowFromPoint({160, 160}), solid);
  Clear();
  hb->MouseMove(60, 60);
  Pump();
  EXPECT_GE(R().Count(child, WM_MOUSEMOVE), 1);
  EXPECT_EQ(R().Count(glass, WM_MOUSEMOVE), 0);
  glass = nullptr;
}

// While a window handles WM_KILLFOCUS, GetFocus already names the window that
// takes the focus; a window that moves the focus meanwhile keeps its choice.
TEST_F(WinTest, GetFocusNamesTheNewWindowDuringKillFocus) {
  static HWND seen, redirect;
  seen = nullptr;
  redirect = nullptr;
  R().handler = [](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_KILLFOCUS) {
      seen = GetFocus();
      if (redirect) {
        // The target is cleared before SetFocus, because that call sends another WM_KILLFOCUS into
        // this same handler; left in place, it would redirect again without end.
        HWND to = redirect;
        redirect = nullptr;
        SetFocus(to);
      }
    }
    return false;
  };
  HWND top = Top();
  HWND a = Child(top, 0, 0, 50, 50);
  HWND b = Child(top, 60, 0, 50, 50);
  HWND c = Child(top, 120, 0, 50, 50);
  SetFocus(a);
  SetFocus(b);
  EXPECT_EQ(seen, b);
  EXPECT_EQ(GetFocus(), b);
  // The focus is on b. SetFocus(a) sends it WM_KILLFOCUS, and the handler moves the focus to c
  // meanwhile. When the outer call goes on it must see that its change has been overtaken, and not
  // put the focus on a after all.
  redirect = c;
  SetFocus(a);
  EXPECT_EQ(GetFocus(), c) << "the focus set during WM_KILLFOCUS stays";
  SetFocus(nullptr);
  EXPECT_EQ(seen, nullptr) << "taking the focus away names no window";
}
