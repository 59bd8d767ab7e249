// A window manager for the desktop tests that need one: the one already on
// the display, or openbox started for the test and stopped with it.
#pragma once
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/backend/desktop/tests/testsupport.h"

namespace pvtest {

// A window manager on the display, as a desktop has one: the one already
// there, or openbox started for the test (stopped with it).
class WindowManager {
 public:
  ~WindowManager() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      Reap(pid_, 3000);
    }
  }
  bool Start(std::string* why) {
    if (Running()) return true;
    if (!OnPath("openbox")) {
      *why = "no window manager runs and openbox is not installed";
      return false;
    }
    // its output goes nowhere: a closed pipe would end it at its first line
    Child c = Spawn({"sh", "-c", "exec openbox --sm-disable >/dev/null 2>&1"});
    if (c.pid <= 0) {
      *why = "openbox could not be started";
      return false;
    }
    close(c.out);
    pid_ = c.pid;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!Running()) *why = "openbox did not take the display";
    return Running();
  }

 private:
  // Whether a window manager owns the screen's WM_S selection.
  static bool Running() {
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    bool owned = false;
    if (!xcb_connection_has_error(c)) {
      const std::string name = "WM_S" + std::to_string(screen);
      auto* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.c_str()), nullptr);
      if (a) {
        auto* o = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a->atom), nullptr);
        owned = o && o->owner != XCB_NONE;
        free(o);
      }
      free(a);
    }
    xcb_disconnect(c);
    return owned;
  }
  pid_t pid_ = -1;
};

}  // namespace pvtest
