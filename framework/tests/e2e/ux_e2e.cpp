// End to end: the painted scroll bar in a real program on an X display (a
// virtual one when the environment names none), driven from outside with
// xdotool. Where the pointer goes outside the program's windows only the X
// server tells: a hot arrow must go back to normal when the pointer leaves,
// and a press held while the pointer wanders off the window must end once,
// where the button is released.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/backend/desktop/tests/e2e/hostfixture.h"

namespace {

using namespace pvtest;
namespace fs = std::filesystem;

class ScrollBarOnDisplay : public HostOnDisplay {
 protected:
  ScrollBarOnDisplay() : HostOnDisplay("pvuxe2e") {}
  void MoveTo(int X, int Y) { Xdo({"mousemove", "--sync", std::to_string(X), std::to_string(Y)}); }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    std::istringstream in(ReadFile(log.string()));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // The first line at or after From that starts with Prefix; -1 when none
  // within ms.
  int WaitForLine(const std::string& Prefix, std::size_t From, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
      const auto lines = Lines();
      for (std::size_t i = From; i < lines.size(); ++i)
        if (lines[i].rfind(Prefix, 0) == 0) return int(i);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return -1;
  }
  int Count(const std::string& Prefix, std::size_t From) {
    const auto lines = Lines();
    int n = 0;
    for (std::size_t i = From; i < lines.size(); ++i) n += lines[i].rfind(Prefix, 0) == 0;
    return n;
  }
  struct TPointLike {
    int x, y;
  };
  TPointLike Point(const std::string& Prefix) {
    TPointLike p{};
    const int at = WaitForLine(Prefix + " ", 0, 5000);
    if (at >= 0) std::sscanf(Lines()[at].c_str() + Prefix.size(), "%d %d", &p.x, &p.y);
    return p;
  }
};

TEST_F(ScrollBarOnDisplay, HotArrowAndHeldPressesEndWhereThePointerLeavesTheWindow) {
  program = Spawn({PV_UX_HOST}, nullptr, {"PENVARRO_EVENT_LOG=" + log.string(), "LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
  ASSERT_GT(program.pid, 0) << "cannot start " << PV_UX_HOST;
  const std::string form = FindWindow("Penvarro Scroll Bar", 10000);
  ASSERT_FALSE(form.empty()) << "the form never appeared";
  const auto down = Point("down"), thumb = Point("thumb");
  ASSERT_GT(down.x, 0) << ReadFile(log.string());
  const Geometry f = GeometryOf(form);
  const int outX = f.x + f.w + 200, outY = f.y + f.h + 100;  // over no window of ours

  // hot over the arrow, normal again once the pointer has left the window
  MoveTo(down.x, down.y);
  int at = WaitForLine("hot 2 pressed 0", 0, 5000);
  ASSERT_GE(at, 0) << "the arrow never looked hot: " << ReadFile(log.string());
  MoveTo(outX, outY);
  EXPECT_GE(WaitForLine("hot 0 pressed 0", at, 5000), 0) << "the arrow stayed hot: " << ReadFile(log.string());

  // the thumb dragged inside the window scrolls; dragged far away, it goes
  // back to where it was grabbed, and the release out there keeps that
  std::size_t from = Lines().size();
  MoveTo(thumb.x, thumb.y);
  Xdo({"mousedown", "1"});
  for (int i = 1; i <= 4; ++i) {
    MoveTo(thumb.x, thumb.y + i * 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  EXPECT_GE(WaitForLine("scroll 5 ", from, 3000), 0) << "dragging the thumb did not track: " << ReadFile(log.string());
  MoveTo(outX, outY);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(Count("scroll 8 ", from), 0) << "the drag ended before the release";
  Xdo({"mouseup", "1"});
  const int end = WaitForLine("scroll 8 ", from, 5000);
  ASSERT_GE(end, 0) << ReadFile(log.string());
  const int pos = WaitForLine("scroll 4 ", from, 1000);
  ASSERT_GE(pos, 0) << ReadFile(log.string());
  int code = 0, position = -1;
  std::sscanf(Lines()[pos].c_str(), "scroll %d %d", &code, &position);
  EXPECT_EQ(position, 0) << "the thumb did not go back to where it was grabbed: " << ReadFile(log.string());

  // the arrow held, the pointer taken off the window and released there:
  // the press ends once, with the release, and nothing scrolls after it
  from = Lines().size();
  MoveTo(down.x, down.y);
  Xdo({"mousedown", "1"});
  ASSERT_GE(WaitForLine("scroll 1 ", from, 5000), 0) << "the press did not scroll: " << ReadFile(log.string());
  MoveTo(outX, outY);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Count("scroll 8 ", from), 0) << "the press ended before the release";
  Xdo({"mouseup", "1"});
  EXPECT_GE(WaitForLine("scroll 8 ", from, 5000), 0) << "the release outside did not end the press: "
                                                      << ReadFile(log.string());
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(Count("scroll 8 ", from), 1) << ReadFile(log.string());
  const int afterRelease = Count("scroll 1 ", from);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Count("scroll 1 ", from), afterRelease) << "the arrow went on repeating";

  RunProcess({"xdotool", "windowactivate", "--sync", form}, nullptr, 3000);
  RunProcess({"xdotool", "key", "--window", form, "alt+F4"}, nullptr, 10000);
  EXPECT_EQ(WaitForExit(program, 10000), 0);
}

}  // namespace
