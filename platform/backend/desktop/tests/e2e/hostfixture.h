// A small test program run on an X display (a virtual one when the
// environment names none) and driven from outside with xdotool: the display,
// the program, and a temporary folder for the event log the program writes.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/desktop/tests/testsupport.h"

namespace pvtest {

class HostOnDisplay : public ::testing::Test {
 protected:
  // TempPrefix names the temporary folder ("pvbarse2e" gives pvbarse2eXXXXXX).
  explicit HostOnDisplay(const char* TempPrefix) : prefix_(TempPrefix) {}

  TestDisplay display;
  Child program;
  std::filesystem::path dir, log;

  void SetUp() override {
    if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    std::string why;
    if (!display.Open(&why)) GTEST_SKIP() << why;
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix_ + "XXXXXX")).string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    log = dir / "events.txt";
  }
  void TearDown() override {
    if (program.pid > 0) Reap(program.pid, 0), close(program.out);
    if (!dir.empty()) std::filesystem::remove_all(dir);
    display.Close();
  }
  // The first visible window whose name is exactly Name, "" when none within ms.
  std::string FindWindow(const std::string& Name, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
      std::string out;
      RunProcess({"xdotool", "search", "--onlyvisible", "--name", "^" + Name + "$"}, &out, 2000);
      out = Trim(out);
      if (!out.empty()) return out.substr(0, out.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
  }
  void Xdo(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_EQ(RunProcess(args, nullptr, 10000), 0) << args[1];
  }

 private:
  std::string prefix_;
};

}  // namespace pvtest
