// The desktop's input method with pinyin for the tests and walks that type
// Chinese through it, as a desktop session has it.
#pragma once
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/desktop/tests/testsupport.h"

namespace pvtest {

// The desktop's input method with pinyin, reached through a session bus of
// its own as a desktop session has one: the bus daemon and fcitx5 started for
// the test in `home`, stopped with it.
class PinyinInputMethod {
 public:
  ~PinyinInputMethod() {
    for (pid_t p : {fcitx_, bus_})
      if (p > 0) {
        kill(p, SIGTERM);
        Reap(p, 3000);
      }
  }
  bool Start(const std::filesystem::path& home, std::string* why) {
    for (const char* tool : {"fcitx5", "dbus-daemon"})
      if (!OnPath(tool)) {
        *why = std::string(tool) + " is not installed";
        return false;
      }
    std::filesystem::create_directories(home / ".config" / "fcitx5");
    {
      std::ofstream profile(home / ".config" / "fcitx5" / "profile");
      profile << "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=pinyin\n\n"
                 "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                 "[Groups/0/Items/1]\nName=pinyin\nLayout=\n\n[GroupOrder]\n0=Default\n";
    }
    address_ = "unix:path=" + (home / "bus").string();
    Child bus = Spawn({"dbus-daemon", "--session", "--nofork", "--address=" + address_});
    if (bus.pid <= 0) {
      *why = "dbus-daemon could not be started";
      return false;
    }
    close(bus.out);
    bus_ = bus.pid;
    for (int i = 0; i < 100 && !std::filesystem::exists(home / "bus"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Child f = Spawn({"fcitx5", "--replace"}, nullptr,
                    {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
                     "DBUS_SESSION_BUS_ADDRESS=" + address_});
    if (f.pid <= 0) {
      *why = "fcitx5 could not be started";
      return false;
    }
    close(f.out);
    fcitx_ = f.pid;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    std::string out;
    while (std::chrono::steady_clock::now() < deadline) {
      RunProcess({"xdotool", "search", "--name", "^Fcitx5 Input Window$"}, &out, 2000);
      if (!Trim(out).empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    *why = "fcitx5 did not come up";
    return false;
  }
  // What a program needs in its environment to use it.
  std::vector<std::string> Env() const { return {"QT_IM_MODULE=fcitx", "DBUS_SESSION_BUS_ADDRESS=" + address_}; }

 private:
  pid_t bus_ = -1, fcitx_ = -1;
  std::string address_;
};

}  // namespace pvtest
