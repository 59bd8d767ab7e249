// The desktop walk: the real program on an X server of the walk's own (Xvfb)
// with a window manager (openbox) and, where installed, the input method
// (fcitx5 with pinyin), driven by X input (XTest) and by what the window
// manager does to its windows (moves, sizes, maximises, restores, minimises,
// another program's window activated and the program's again). The program
// answers the walk through its probe (main/probe.h, PV_PROBE). After every
// step: no unlisted message box, every pop-up opened at the window it was
// opened from (places read from the X server), the screen read from the X
// server equal to a full repaint, and the program answering within a bound.
#pragma once
#include <string>
#include <vector>

#include "explore/explorer.h"

struct TExpDesktopOptions {
  std::uint64_t Seed = 1;
  double Seconds = 0;
  long long Steps = 0;
  int SegmentSteps = 200;   // steps of one program's run before it is started afresh
  std::string Name;         // the program walked: empty for the workbench, "bookform" for the book form
  std::string Program;      // the built program (empty: beside this executable's build)
  std::string OutDir;
  bool Shrink = true;
  bool Verbose = false;
};

TExpResult ExpDesktopWalk(const TExpDesktopOptions& Options);
// Runs the steps over a freshly started program; the violations seen (the first ends the run).
std::vector<TExpViolation> ExpDesktopReplay(const TExpDesktopOptions& Options, const std::vector<TExpStep>& Steps);
