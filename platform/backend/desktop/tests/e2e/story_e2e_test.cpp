// End to end: the story window as an author meets it under a window manager,
// driven with X input: text typed into a node kept through every change of
// the panels' layout, the rest of the window painted while the 小说 panel
// slides out, the settings' font colour on the body text at once, the library
// windows filled when first opened, pinyin shown at the caret while it is
// composed, and a node added to an empty story.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <functional>
#include "platform/backend/desktop/tests/e2e/programfixture.h"
#include "platform/backend/desktop/tests/windowmanager.h"

namespace {

using namespace pve2e;

// Places in the story window of a frame at its first size, with the story
// window maximised in it (client coordinates of the frame).
constexpr int kNovelTabX = 44, kNovelTabY = 45;  // the 小说 tab on the left hide bar
constexpr int kBodyX = 400, kBodyY = 200;        // the body text

class StoryWindowOnDisplay : public ProgramOnDisplay {
 protected:
  WindowManager wm;
  std::string win;

  void SetUp() override {
    ProgramOnDisplay::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string why;
    if (!wm.Start(&why)) GTEST_SKIP() << why;
  }
  // The frame's image now, in its client coordinates.
  QImage Grab(const std::string& w) {
    const Geometry g = GeometryOf(w);
    return app->primaryScreen()->grabWindow(0, g.x, g.y, g.w, g.h).toImage().convertToFormat(QImage::Format_RGB32);
  }
  // The body text as the editor holds it: all of it copied to the desktop's
  // clipboard from the keyboard and read back.
  std::string BodyText() {
    ClickAt(win, kBodyX, kBodyY);
    Xdo({"key", "ctrl+a", "ctrl+c"});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::string out;
    RunProcess({"xclip", "-o", "-selection", "clipboard"}, &out, 3000, [this] { Pump(); });
    Xdo({"key", "ctrl+End"});
    return out;
  }
  // The panels on the left hide bar out of their bar, then pinned.
  void PinTheLeftPanels() {
    ClickAt(win, kNovelTabX, kNovelTabY);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ClickAt(win, 260, 35);  // the pin on their caption
  }
  // 保存 from the body text's menu, its eighth item, chosen from the keyboard.
  void SaveFromTheBodysMenu() {
    ClickAt(win, kBodyX + 30, kBodyY + 20, 3);  // (not where the pointer stands)
    ASSERT_FALSE(WaitForPopup(win, 5000).empty()) << "the body text's menu did not open";
    for (int i = 0; i < 8; ++i) Xdo({"key", "Down"});
    Xdo({"key", "Return"});
  }
  // Drags with the left button from (x1, y1) to (x2, y2) of `w` in steps.
  void Drag(const std::string& w, int x1, int y1, int x2, int y2) {
    Xdo({"mousemove", "--sync", "--window", w, std::to_string(x1), std::to_string(y1)});
    Xdo({"mousedown", "1"});
    for (int i = 1; i <= 12; ++i) {
      Xdo({"mousemove", "--sync", "--window", w, std::to_string(x1 + (x2 - x1) * i / 12),
           std::to_string(y1 + (y2 - y1) * i / 12)});
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    Xdo({"mouseup", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
};

// Text typed into a node's body text is not lost by any change of the
// panels' layout: the 小说 panel pinned, docked to the right edge, dropped into
// the page container, the 设计 panels unpinned and pinned again. After each
// change the editor holds all that was typed, and after 保存 the file does.
TEST_F(StoryWindowOnDisplay, TypedTextSurvivesEveryChangeOfTheLayout) {
  const fs::path story = StoryWithNode("layout.t", "1, 0, '甲', '01', '开头'");
  win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  ClickAt(win, kBodyX, kBodyY);
  Xdo({"key", "ctrl+End"});
  std::string typed = "开头";
  // Each change meets text typed since the editor last had the focus.
  const auto typeMore = [&](const std::string& s) {
    Xdo({"type", "--delay", "50", s});
    typed += s;
  };
  const struct {
    const char* change;
    std::function<void()> act;
  } changes[] = {
      {"小说 pinned", [&] { PinTheLeftPanels(); }},
      {"小说 docked at the right edge", [&] { Drag(win, 53, 342, 695, 200); }},
      {"小说 dropped into the pages", [&] {
         Drag(win, 520, 36, 330, 200);
         ClickAt(win, 285, 342);  // the 文本 page again
       }},
      {"设计 unpinned", [&] { ClickAt(win, 236, 35); }},
      {"设计 pinned", [&] { PinTheLeftPanels(); }},
  };
  int n = 0;
  for (const auto& c : changes) {
    SCOPED_TRACE(c.change);
    typeMore(std::string(1, char('a' + n++)) + "x");
    c.act();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Shot(std::string("e2e_layout_") + std::to_string(n) + ".png");
    EXPECT_EQ(BodyText(), typed);
  }
  SaveFromTheBodysMenu();
  EXPECT_EQ(WaitForSql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1", typed, 5000), typed);
  KillAndCheck(story);
  EXPECT_EQ(Sql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1"), typed);
}

}  // namespace
