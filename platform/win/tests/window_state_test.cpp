// Hidden and minimised windows: a hidden window's pending paint does not keep
// the queue busy, a window minimised from maximised comes back maximised, and
// the desktop's own minimise and restore reach the window as its buttons would.
#include "platform/win/tests/wintest.h"

namespace {

using WindowStateTest = WinTest;

// A program whose windows are all hidden has nothing to do: the queue reports
// no work, so its loop sleeps instead of spinning on a paint it never gets.
TEST_F(WindowStateTest, AHiddenWindowsPendingPaintIsNoWork) {
  HWND top = Top();
  HWND child = Child(top, 10, 10, 50, 50);
  Pump();
  ASSERT_EQ(GetQueueStatus(QS_PAINT), 0u);
  // hidden before its paint came: the update regions stay
  InvalidateRect(top, nullptr, TRUE);
  InvalidateRect(child, nullptr, TRUE);
  ShowWindow(top, SW_HIDE);
  EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 0u);
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), DWORD(WAIT_TIMEOUT));
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  // shown again, the paint is there
  ShowWindow(top, SW_SHOW);
  EXPECT_NE(GetQueueStatus(QS_PAINT) & QS_PAINT, 0u);
  Pump();
  EXPECT_EQ(GetQueueStatus(QS_PAINT), 0u);
}

TEST_F(WindowStateTest, RestoringAWindowMinimisedFromMaximisedMaximisesIt) {
  HWND h = Top(10, 20, 300, 200);
  ShowWindow(h, SW_MAXIMIZE);
  RECT maxed;
  GetWindowRect(h, &maxed);
  ShowWindow(h, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(h));
  ShowWindow(h, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(h));
  EXPECT_FALSE(IsIconic(h));
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r, maxed);
  EXPECT_EQ(R().Last(h, WM_SIZE)->wp, WPARAM(SIZE_MAXIMIZED));
  // restored from maximised, then minimised and restored: normal again
  ShowWindow(h, SW_RESTORE);
  ShowWindow(h, SW_MINIMIZE);
  ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(h));
  GetWindowRect(h, &r);
  EXPECT_EQ(r, (RECT{10, 20, 310, 220}));
  // the normal position survives the round trip through maximised and minimised
  ShowWindow(h, SW_MAXIMIZE);
  ShowWindow(h, SW_MINIMIZE);
  ShowWindow(h, SW_RESTORE);
  ShowWindow(h, SW_RESTORE);
  GetWindowRect(h, &r);
  EXPECT_EQ(r, (RECT{10, 20, 310, 220}));
}

TEST_F(WindowStateTest, TheDesktopsMinimiseAndRestoreArriveAsSystemCommands) {
  HWND h = Top(10, 20, 300, 200);
  ShowWindow(h, SW_MAXIMIZE);
  Pump();
  const auto id = reinterpret_cast<BackendWindowId>(h);
  hb->MinimizeFromDesktop(id, true);
  Pump();
  EXPECT_TRUE(IsIconic(h));
  ASSERT_TRUE(R().Last(h, WM_SYSCOMMAND));
  EXPECT_EQ(R().Last(h, WM_SYSCOMMAND)->wp & 0xFFF0, WPARAM(SC_MINIMIZE));
  // a second report of the same state changes nothing
  Clear();
  hb->MinimizeFromDesktop(id, true);
  Pump();
  EXPECT_EQ(R().Count(h, WM_SYSCOMMAND), 0);
  hb->MinimizeFromDesktop(id, false);
  Pump();
  EXPECT_EQ(R().Last(h, WM_SYSCOMMAND)->wp & 0xFFF0, WPARAM(SC_RESTORE));
  EXPECT_FALSE(IsIconic(h));
  EXPECT_TRUE(IsZoomed(h));
  EXPECT_TRUE(IsWindowVisible(h));
}

TEST_F(WindowStateTest, AWindowSizedByTheDesktopHearsItAsIfTheProgramHadSizedIt) {
  HWND h = Top(10, 20, 300, 200);
  Pump();
  Clear();
  const auto id = reinterpret_cast<BackendWindowId>(h);
  hb->PlaceFromDesktop(id, RECT{40, 50, 440, 350});
  Pump();
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r, (RECT{40, 50, 440, 350}));
  ASSERT_TRUE(R().Last(h, WM_SIZE));
  RECT c;
  GetClientRect(h, &c);
  EXPECT_EQ(R().Last(h, WM_SIZE)->lp, LPARAM(MAKELPARAM(c.right, c.bottom)));
  EXPECT_TRUE(R().Last(h, WM_MOVE));
  // the same place again changes nothing; a minimised window keeps its place
  Clear();
  hb->PlaceFromDesktop(id, RECT{40, 50, 440, 350});
  Pump();
  EXPECT_EQ(R().Count(h, WM_SIZE), 0);
  ShowWindow(h, SW_MINIMIZE);
  Clear();
  hb->PlaceFromDesktop(id, RECT{0, 0, 100, 100});
  Pump();
  EXPECT_EQ(R().Count(h, WM_SIZE), 0);
}

// The desktop's window manager neither moves nor sizes a maximised window: it
// stays maximised where it was, and restoring it brings back its normal place.
TEST_F(WindowStateTest, AMaximisedWindowTheDesktopMovesOrSizesKeepsItsPlace) {
  const struct {
    const char* Name;
    int Dx, Dy, Dw, Dh;
  } Cases[] = {
      {"sized larger", 0, 0, 67, 12},
      {"sized smaller", 0, 0, -300, -200},
      {"moved", 50, 40, 0, 0},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    HWND h = Top(10, 20, 300, 200);
    ShowWindow(h, SW_MAXIMIZE);
    Pump();
    RECT maxed;
    GetWindowRect(h, &maxed);
    Clear();
    const auto id = reinterpret_cast<BackendWindowId>(h);
    hb->PlaceFromDesktop(id, RECT{maxed.left + c.Dx, maxed.top + c.Dy, maxed.right + c.Dx + c.Dw, maxed.bottom + c.Dy + c.Dh});
    Pump();
    EXPECT_TRUE(IsZoomed(h));
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r, maxed);
    EXPECT_EQ(R().Count(h, WM_SIZE), 0);
    ASSERT_TRUE(hb->FindWindow(id));
    EXPECT_EQ(hb->FindWindow(id)->rect, maxed);
    ShowWindow(h, SW_RESTORE);
    GetWindowRect(h, &r);
    EXPECT_EQ(r, (RECT{10, 20, 310, 220}));
    DestroyWindow(h);
  }
}

}  // namespace
