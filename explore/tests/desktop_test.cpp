// The desktop walk: the program itself on a display of the test's own, driven
// through the X server and the window manager.
#include <gtest/gtest.h>

#include "explore/desktop.h"

namespace {

// Replays a desktop reproduction kept in explore/repros/; false when the
// machine has no desktop to replay it on.
bool ReplaysClean(const char* File) {
  TExpRepro R;
  std::string Error;
  EXPECT_TRUE(TExpRepro::Load(std::string(PV_SOURCE_DIR) + "/explore/repros/" + File, R, Error)) << Error;
  TExpDesktopOptions O;
  O.Seed = R.Seed;
  const std::vector<TExpViolation> Seen = ExpDesktopReplay(O, R.Steps);
  if (!Seen.empty() && Seen[0].What.rfind("no desktop: ", 0) == 0) return false;
  for (const TExpViolation& V : Seen)
    ADD_FAILURE() << File << ": " << V.Oracle << " after step " << V.Step + 1 << ": " << V.What;
  return true;
}

}  // namespace

// The window manager moves the frame twice; a right click on the menu bar
// then opens the bars' menu at the bar, where the desktop put it, not where
// the bar was before the moves.
TEST(ExploringTheDesktop, ABarsMenuOpensAtTheBarAfterTheWindowManagerMovedTheFrame) {
  if (!ReplaysClean("desktop-a-bars-menu-opens-where-the-bar-was-before-the-window-manager-moved-the-frame.txt"))
    GTEST_SKIP() << "no Xvfb or window manager";
}
