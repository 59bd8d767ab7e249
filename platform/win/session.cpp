// The end of the desktop session. A termination signal (SIGTERM from the
// session manager or `kill`, SIGHUP from a terminal that closed, SIGINT from
// Ctrl+C) or the display going away ends the program as the end of a session
// does on the platform the program was designed for: every top-level window
// is asked WM_QUERYENDSESSION, then told WM_ENDSESSION, so that the forms run
// their close query and close and save what they hold; then the program ends.
// The signal handler only notes the signal and wakes the message loop: the
// work runs on the main thread, the next time a message is asked for.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/win/wndinternal.h"

namespace {

volatile sig_atomic_t gSignalled = 0;
int gWakePipe[2] = {-1, -1};

void OnTerminationSignal(int) {
  gSignalled = 1;
  if (gWakePipe[1] < 0) return;
  const int saved = errno;
  const char b = 1;
  ssize_t n = write(gWakePipe[1], &b, 1);  // a full pipe already wakes the loop
  (void)n;
  errno = saved;
}

void DrainWakePipe() {
  char buf[64];
  while (gWakePipe[0] >= 0 && read(gWakePipe[0], buf, sizeof buf) > 0) {
  }
}

BOOL CollectTopLevel(HWND h, LPARAM l) {
  reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
  return TRUE;
}

// Sends `msg` to every top-level window there is now; a window procedure that
// throws does not keep the others from hearing it.
void SendToTopLevel(UINT msg, WPARAM w, LPARAM l) {
  std::vector<HWND> windows;
  EnumWindows(&CollectTopLevel, reinterpret_cast<LPARAM>(&windows));
  for (HWND h : windows) {
    if (!IsWindow(h)) continue;
    try {
      SendMessageA(h, msg, w, l);
    } catch (...) {
    }
  }
}

}  // namespace

namespace pvwin {

void WatchWakePipe(IBackend* backend) {
  if (backend && gWakePipe[0] >= 0) backend->WakeOnReadable(gWakePipe[0]);
}

void ResetSession() {
  S().sessionEnding = false;
  gSignalled = 0;
  DrainWakePipe();
}

void EndSessionWhenSignalled() {
  if (!gSignalled) return;
  if (!S().sessionEnding) {
    PvEndSession(ENDSESSION_CLOSEAPP);
    return;
  }
  gSignalled = 0;  // another signal while the session ends: it ends once
  DrainWakePipe();
}

}  // namespace pvwin

using namespace pvwin;

void PvEndSessionOnSignals() {
  if (gWakePipe[0] < 0 && pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) gWakePipe[0] = gWakePipe[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = &OnTerminationSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) sigaction(sig, &sa, nullptr);
  WatchWakePipe(S().backend);
}

void PvEndSession(LPARAM Reason) {
  State& s = S();
  if (s.sessionEnding) return;  // a second signal while the first is handled changes nothing
  s.sessionEnding = true;
  gSignalled = 0;
  DrainWakePipe();
  // Nobody can refuse: whatever the windows answer, the session ends.
  SendToTopLevel(WM_QUERYENDSESSION, 0, Reason);
  SendToTopLevel(WM_ENDSESSION, TRUE, Reason);
  PostQuitMessage(0);
}

bool PvSessionEnding() { return S().sessionEnding; }

void pvwin::Sink::DisplayGone() {
  // Nothing can be shown or asked any more: what the windows hold is saved,
  // and the process ends here, before anything could wait for the display.
  PvEndSession(ENDSESSION_LOGOFF);
  std::fflush(nullptr);
  _exit(0);
}
