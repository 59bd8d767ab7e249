// The end of the desktop session and the notification icon beside an open
// menu, on the headless backend: a termination signal makes every top-level
// window hear WM_QUERYENDSESSION and then WM_ENDSESSION, once, on the main
// thread, and ends the message loop; a menu opened at a point stands clear of
// the point; a press on the notification icon closes an open menu and
// reaches the icon after it.
#include <signal.h>

#include "platform/win/tests/wintest.h"

namespace {

class EndOfSession : public WinTest {
 protected:
  void TearDown() override {
    // the test program goes back to ending on these signals
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) signal(sig, SIG_DFL);
    WinTest::TearDown();
  }
  // Handles every waiting message; whether WM_QUIT came.
  static bool PumpToQuit() {
    MSG m;
    bool quit = false;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        quit = true;
        continue;
      }
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    return quit;
  }
};

TEST_F(EndOfSession, ASignalAsksEveryTopLevelWindowThenTellsItAndEndsTheLoop) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    TearDown();
    SetUp();
    HWND shown = Top();
    HWND hidden = Top(10, 10, 100, 100, WS_OVERLAPPEDWINDOW);
    HWND child = Child(shown, 5, 5, 50, 50);
    PvEndSessionOnSignals();
    // a second signal while the first one's saving goes on changes nothing
    R().handler = [sig](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
      if (m == WM_QUERYENDSESSION) raise(sig);
      return false;
    };
    Clear();
    raise(sig);
    EXPECT_EQ(R().Count(nullptr, WM_QUERYENDSESSION), 0) << "the handler itself did the work";
    EXPECT_TRUE(PumpToQuit()) << "the message loop did not end";
    EXPECT_TRUE(PvSessionEnding());
    const std::vector<UINT> only = {WM_QUERYENDSESSION, WM_ENDSESSION};
    for (HWND h : {shown, hidden}) {
      EXPECT_EQ(Names(R().Of(h, only)), Names({WM_QUERYENDSESSION, WM_ENDSESSION}));
      const Rec* end = R().Last(h, WM_ENDSESSION);
      ASSERT_NE(end, nullptr);
      EXPECT_EQ(end->wp, WPARAM(TRUE)) << "the session ends whatever was answered";
      EXPECT_EQ(end->lp, LPARAM(ENDSESSION_CLOSEAPP));
    }
    EXPECT_EQ(R().Of(child, only), std::vector<UINT>{}) << "child windows are not asked";
    // every window is asked before any is told
    std::vector<UINT> order = R().Of(nullptr, only);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], WM_QUERYENDSESSION);
    EXPECT_EQ(order[1], WM_QUERYENDSESSION);
    // later signals come to nothing
    Clear();
    raise(sig);
    PumpToQuit();
    EXPECT_EQ(R().Of(nullptr, only), std::vector<UINT>{});
  }
}

// A menu opened at a point near the screen's bottom right corner opens above
// and to the left of it: the point stays at the menu's corner, clear of its
// items (the second press of a double click that opened it lands outside).
TEST_F(WinTest, AMenuOpenedAtAPointNearTheScreensCornerStandsClearOfIt) {
  HWND h = Top();
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_STRING, 10, "&Open");
  AppendMenuA(m, MF_STRING, 11, "E&xit");
  struct Case {
    POINT at;
    bool above, left;
  } cases[] = {{{500, 400}, false, false}, {{500, 1075}, true, false}, {{1915, 400}, false, true},
               {{1915, 1075}, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
    RECT shownAt{};
    R().handler = [&shownAt](HWND, UINT msg, WPARAM, LPARAM l, LRESULT*) {
      if (msg == WM_ENTERIDLE && l) {
        GetWindowRect(reinterpret_cast<HWND>(l), &shownAt);
        EndMenu();
      }
      return false;
    };
    EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, c.at.x, c.at.y, 0, h, nullptr), 0);
    R().handler = nullptr;
    ASSERT_GT(shownAt.bottom, shownAt.top);
    EXPECT_EQ(c.above ? shownAt.bottom : shownAt.top, c.at.y);
    EXPECT_EQ(c.left ? shownAt.right : shownAt.left, c.at.x);
  }
  DestroyMenu(m);
}

// The notification icon pressed while a menu is open (a double click whose
// first press opened it): the menu closes, choosing nothing, and the icon's
// message arrives once it has closed.
TEST_F(WinTest, APressOnTheNotificationIconClosesAnOpenMenuAndReachesTheIconAfter) {
  HWND h = Top();
  NOTIFYICONDATAA d;
  d.hWnd = h;
  d.uID = 3;
  d.uFlags = NIF_MESSAGE;
  d.uCallbackMessage = WM_APP + 150;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_STRING, 10, "&Open");
  bool pressed = false, menuOpenWhenHeard = true;
  R().handler = [&](HWND, UINT msg, WPARAM, LPARAM l, LRESULT*) {
    if (msg == WM_ENTERIDLE && !pressed) {
      pressed = true;
      hb->TrayMouse(3, WM_LBUTTONDBLCLK);
      hb->TrayMouse(3, WM_LBUTTONUP);
    }
    if (msg == WM_APP + 150 && l == WM_LBUTTONDBLCLK) menuOpenWhenHeard = FindWindowA("#32768", nullptr) != nullptr;
    return false;
  };
  Clear();
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 300, 300, 0, h, nullptr), 0);
  Pump();
  std::vector<LPARAM> heard;
  for (const Rec& r : R().log)
    if (r.msg == WM_APP + 150) heard.push_back(r.lp);
  EXPECT_EQ(heard, (std::vector<LPARAM>{WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  EXPECT_FALSE(menuOpenWhenHeard);
  R().handler = nullptr;
  DestroyMenu(m);
  Shell_NotifyIconA(NIM_DELETE, &d);
}

}  // namespace
