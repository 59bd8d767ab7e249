// Input given to whatever message loop runs: the steps of a gesture, one a
// tick of a thread timer, so that a drag loop started by one step reads the
// next ones as the user's input.
#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/controls/forms.h"
#include "platform/win/winuser.h"

namespace kxbartest {
// Input given one action a tick from a thread timer, so that every action is
// read by whatever message loop runs then (a drag loop too).
inline std::vector<std::function<void()>> gSteps;
inline std::size_t gNext = 0;
inline UINT_PTR gTimer = 0;

inline void StepTick(HWND, UINT, UINT_PTR, DWORD) {
  if (gNext < gSteps.size()) {
    auto step = gSteps[gNext++];
    step();
  }
  if (gNext >= gSteps.size() && gTimer) {
    KillTimer(nullptr, gTimer);
    gTimer = 0;
  }
}

// Runs the steps one a tick until all ran and the loops they started ended.
inline void RunSteps(HeadlessBackend& Hb, std::vector<std::function<void()>> Steps) {
  gSteps = std::move(Steps);
  gNext = 0;
  gTimer = SetTimer(nullptr, 0, 10, StepTick);
  for (int guard = 0; gTimer && guard < 200; ++guard) {
    Hb.AdvanceClock(10);
    Application->ProcessMessages();
  }
  Application->ProcessMessages();
}

// Forgets steps left over by a test that stopped early.
inline void StopSteps() {
  if (gTimer) KillTimer(nullptr, gTimer);
  gTimer = 0;
  gSteps.clear();
}
}  // namespace kxbartest
