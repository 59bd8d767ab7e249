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
#include <fstream>
#include <sstream>
#include "platform/backend/desktop/tests/e2e/programfixture.h"
#include "platform/backend/desktop/tests/pinyin.h"
#include "platform/backend/desktop/tests/windowmanager.h"

namespace {

using namespace pve2e;

// Places in the story window of a frame at its first size, with the story
// window maximised in it (client coordinates of the frame).
constexpr int kNovelTabX = 44, kNovelTabY = 45;  // the 小说 tab on the left hide bar
constexpr int kBodyX = 400, kBodyY = 200;        // the body text
constexpr int kCaretX = 125;                     // near the end of "开头" on the body text's first line
constexpr int kSaveX = 420, kSaveY = 39;         // 保存 on the body text's toolbar
// In the settings dialog: the 字体 colour box and 确定.
constexpr int kFontColourX = 330, kFontColourY = 113, kOkX = 569, kOkY = 521;
// In the narrative-element window: the first rows of its tree, the button of
// its table chooser.
constexpr int kNarrativeTreeX = 40, kNarrativeTreeY = 74;
constexpr int kChooserButtonX = 183, kChooserY = 59;
// In the copy window: the path boxes, the trees' first rows.
constexpr int kLeftPathX = 238, kRightPathX = 598, kPathY = 59, kLeftTreeX = 60, kRightTreeX = 420, kTreeY = 112;


// The frame's main-menu bar and the items of its menus used here.
constexpr int kViewMenuY = 90, kProjectMenuY = 130, kMenuX = 17;
constexpr int kNarrativeItemY = 14, kSettingsItemY = 14, kCopyItemY = 60;

class StoryWindowOnDisplay : public ProgramOnDisplay {
 protected:
  WindowManager wm;
  std::string win;
  int menuX_ = 0;  // where the body text's menu was last opened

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
  // The menu is opened at one of two points in turn, never where the pointer
  // stands: a move there with --sync would wait for a motion that never comes.
  void SaveFromTheBodysMenu() {
    menuX_ = menuX_ == kBodyX + 30 ? kBodyX + 60 : kBodyX + 30;
    ClickAt(win, menuX_, kBodyY + 20, 3);
    ASSERT_FALSE(WaitForPopup(win, 5000).empty()) << "the body text's menu did not open";
    for (int i = 0; i < 8; ++i) Xdo({"key", "Down"});
    Xdo({"key", "Return"});
  }
  // Pixels of A and B that differ in the part of the frame right of X.
  static int DifferRightOf(const QImage& A, const QImage& B, int X) {
    int n = 0;
    for (int y = 0; y < std::min(A.height(), B.height()); ++y)
      for (int x = X; x < std::min(A.width(), B.width()); ++x) n += A.pixel(x, y) != B.pixel(x, y);
    return n;
  }
  // Pixels in `r` of `img` that are neither of the two background colours
  // found at its corners: drawn text or lines.
  static int InkIn(const QImage& img, const QRect& r) {
    const QRgb a = img.pixel(r.topLeft()), b = img.pixel(r.bottomRight());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += img.pixel(x, y) != a && img.pixel(x, y) != b;
    return n;
  }
  // Opens the item at ItemY of the frame's menu at MenuY.
  void FrameMenu(int MenuY, int ItemY) {
    ClickAt(win, kMenuX, MenuY);
    const std::string menu = WaitForPopup(win, 5000);
    ASSERT_FALSE(menu.empty()) << "the menu did not open";
    ClickAt(menu, GeometryOf(menu).w / 2, ItemY);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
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

// Pointed at, the 小说 panel slides out over the body text; everything it
// does not cover (the body text right of it, the toolbar, the page tabs' bar)
// shows, during the slide and after it, what a repaint of the whole window
// showed before.
TEST_F(StoryWindowOnDisplay, WhileTheNovelPanelSlidesOutTheRestStaysPainted) {
  std::string text = "开头";
  for (int i = 0; i < 12; ++i) text += "，雨下了一夜，镇口的石桥上有人提着灯笼走过";
  const fs::path story = StoryWithNode("slide.t", "1, 0, '甲', '01', '" + text + "'");
  win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  // The keys go to the order label's box, left of the compared part: no
  // caret blinks in it.
  ClickAt(win, 265, 39);
  Xdo({"mousemove", "--sync", "--window", win, "600", "300"});
  // The reference: the whole window repainted, as a change of its size does.
  const Geometry g = GeometryOf(win);
  Xdo({"windowsize", win, std::to_string(g.w + 11), std::to_string(g.h + 12)});
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  Xdo({"windowsize", win, std::to_string(g.w), std::to_string(g.h)});
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const QImage before = Grab(win);
  Xdo({"mousemove", "--sync", "--window", win, std::to_string(kNovelTabX), std::to_string(kNovelTabY)});
  std::vector<QImage> shots;
  for (int i = 0; i < 20; ++i) {
    shots.push_back(Grab(win));
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  shots.push_back(Grab(win));
  Keep(shots.back(), "e2e_slid_out.png");
  // the panel came out: the tree's area, white, stands where the body was
  EXPECT_NE(shots.back().pixel(150, 200), before.pixel(150, 200)) << "the panel did not slide out";
  constexpr int kPanelRight = 300;  // the panel's right edge at its full width
  for (std::size_t i = 0; i < shots.size(); ++i)
    EXPECT_EQ(DifferRightOf(shots[i], before, kPanelRight), 0) << "shot " << i;
}

// The font colour chosen in 工程 → 设置 shows on the body text as soon as 确定
// is pressed, the focus not moved.
TEST_F(StoryWindowOnDisplay, TheSettingsFontColourReachesTheBodyTextAtOnce) {
  const fs::path story = StoryWithNode("colour.t", "1, 0, '甲', '01', '开头开头开头开头开头'");
  win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  ClickAt(win, kBodyX, kBodyY);  // the body text has the focus
  const QRect line(120, 60, 200, 22);  // the first line of the body text
  const auto colourPixels = [&](QRgb c) {
    const QImage img = Grab(win);
    int n = 0;
    for (int y = line.top(); y <= line.bottom(); ++y)
      for (int x = line.left(); x <= line.right(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
    return n;
  };
  const QRgb maroon = qRgb(0x80, 0, 0);
  ASSERT_EQ(colourPixels(maroon), 0);
  FrameMenu(kProjectMenuY, kSettingsItemY);
  const std::string dialog = WaitForWindow("^参数设置$", 5000);
  ASSERT_FALSE(dialog.empty()) << "the settings dialog did not open";
  ClickAt(dialog, kFontColourX, kFontColourY);  // the 字体 colour box drops down on black
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Xdo({"key", "Down"});  // the next colour: maroon
  Xdo({"key", "Return"});
  Shot("e2e_settings_colour.png");
  ClickAt(dialog, kOkX, kOkY);  // 确定
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  Shot("e2e_colour_after_ok.png");
  EXPECT_GT(colourPixels(maroon), 20) << "the body text is not drawn in the chosen colour";
}

// 视图 → 叙述分子 in a fresh installation: the tree stays empty until a
// narrative table is chosen in the window's chooser; chosen there (its list
// opened with the button, the first table taken with Enter) the tree shows it.
TEST_F(StoryWindowOnDisplay, TheNarrativeWindowIsFilledWhenATableIsChosen) {
  win = Start();
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  FrameMenu(kViewMenuY, kNarrativeItemY);
  Shot("e2e_narrative_first.png");
  const QRect rows(kNarrativeTreeX, kNarrativeTreeY, 150, 20);
  EXPECT_LT(InkIn(Grab(win), rows), 5) << "the tree shows a table before one is chosen";
  ClickAt(win, kChooserButtonX, kChooserY);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Xdo({"key", "Return"});
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  Shot("e2e_narrative_chosen.png");
  EXPECT_GT(InkIn(Grab(win), rows), 50) << "the tree is empty";
}

// 工程 → 复制: at its normal size, not maximised; a file typed into each side
// fills that side's tree with the first table of its first list.
TEST_F(StoryWindowOnDisplay, TheCopyWindowIsFilledWhenItsFilesAreOpened) {
  const fs::path story = StoryWithNode("copyside.t", "1, 0, 'jia', '01', ''");
  win = Start();
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  FrameMenu(kProjectMenuY, kCopyItemY);
  EXPECT_FALSE(WaitForWindow("^Penvarro$", 2000).empty()) << "the copy window came up maximised";
  for (const auto& [edit, file] : {std::pair{kLeftPathX, dir / "data" / "lib.l"}, std::pair{kRightPathX, story}}) {
    ClickAt(win, edit, kPathY);
    Xdo({"type", "--delay", "20", file.string()});
    Xdo({"key", "Return"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  Shot("e2e_copy_first.png");
  const QImage img = Grab(win);
  EXPECT_GT(InkIn(img, QRect(kLeftTreeX, kTreeY, 120, 40)), 50) << "the library's tree is empty";
  EXPECT_GT(InkIn(img, QRect(kRightTreeX, kTreeY, 120, 20)), 20) << "the story's tree is empty";
}

// Pinyin typed with the desktop's input method shows at the caret while it
// is being composed, before a candidate is chosen; the choice goes into the
// text.
TEST_F(StoryWindowOnDisplay, PinyinBeingComposedShowsAtTheCaret) {
  PinyinInputMethod im;
  std::string why;
  if (!im.Start(dir / "im-home", &why)) GTEST_SKIP() << why;
  const fs::path story = StoryWithNode("pinyin.t", "1, 0, '甲', '01', '开头'");
  program = Spawn({Program(), story.string()}, nullptr, im.Env());
  ASSERT_GT(program.pid, 0);
  win = WaitForFrame(15000);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ClickAt(win, kBodyX - 20, kBodyY);
  Xdo({"key", "ctrl+End", "End"});
  Xdo({"key", "ctrl+space"});  // pinyin on (its dictionary loads the first time)
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Xdo({"type", "--delay", "80", "nihao"});
  // The composition's own window: small, on the body text's first line,
  // right of "开头", with the letters drawn in it.
  const Geometry frame = GeometryOf(win);
  std::string comp;
  Geometry cg;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (comp.empty() && std::chrono::steady_clock::now() < deadline) {
    std::string out;
    RunProcess({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(program.pid)}, &out, 2000);
    std::istringstream ids(out);
    for (std::string id; std::getline(ids, id);) {
      id = Trim(id);
      if (id.empty() || id == win) continue;
      const Geometry g = GeometryOf(id);
      if (g.h > 8 && g.h < 40 && g.x >= frame.x + kCaretX && g.x < frame.x + kCaretX + 60 && g.y >= frame.y + 50 &&
          g.y < frame.y + 80)
        comp = id, cg = g;
    }
    if (comp.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  Shot("e2e_pinyin_composing.png");
  ASSERT_FALSE(comp.empty()) << "the composition shows nowhere near the caret";
  const QImage letters =
      app->primaryScreen()->grabWindow(0, cg.x, cg.y, cg.w, cg.h).toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_GT(InkIn(letters, letters.rect()), 20) << "no letters in the composition's window";
  Xdo({"key", "space"});  // the first candidate
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  Xdo({"key", "ctrl+space"});  // pinyin off again for the keys below
  EXPECT_EQ(BodyText(), "开头你好");
}

// Thirty megabytes of Chinese held by another program (xclip) pasted into the
// body text with Ctrl+V: a key typed right after it reaches the window while
// the paste is still going in, and is refused there (it is not typed after
// the pasted text, as it would be had the window taken no keys until the end);
// the text arrives whole, and 保存 stores it.
TEST_F(StoryWindowOnDisplay, AVeryLargePasteFromAnotherProgramArrivesWholeWhileTheWindowTakesKeys) {
  if (!OnPath("xclip")) GTEST_SKIP() << "xclip is not installed";
  const fs::path story = StoryWithNode("paste.t", "1, 0, '甲', '01', '开头'");
  std::string pasted, stored = "开头";
  while (pasted.size() < (std::size_t(30) << 20)) {
    pasted += "夜里下了一场雨，巷口的灯一盏一盏亮起来。\n";
    stored += "夜里下了一场雨，巷口的灯一盏一盏亮起来。\r\n";
  }
  const fs::path file = dir / "paste.txt";
  std::ofstream(file, std::ios::binary) << pasted;
  win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  ClickAt(win, kBodyX, kBodyY);
  Xdo({"key", "ctrl+End"});
  // in the foreground, so that it can be ended with the test
  Child holder = Spawn({"xclip", "-quiet", "-selection", "clipboard", "-i", file.string()});
  ASSERT_GT(holder.pid, 0);
  // xclip reads the whole file before it takes the clipboard
  std::string targets;
  for (int i = 0; i < 100 && targets.find("UTF8_STRING") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RunProcess({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"}, &targets, 2000, [this] { Pump(); });
  }
  ASSERT_NE(targets.find("UTF8_STRING"), std::string::npos) << "xclip never took the clipboard";
  Xdo({"key", "ctrl+v", "x"});
  std::string got;
  for (int i = 0; i < 20 && got.size() < stored.size(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    SaveFromTheBodysMenu();
    got = WaitForSql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1", stored, 2000);
  }
  kill(holder.pid, SIGTERM);
  Reap(holder.pid, 3000);
  close(holder.out);
  EXPECT_TRUE(got == stored) << got.size() << " bytes stored of " << stored.size() << ", ending "
                             << got.substr(got.size() > 30 ? got.size() - 30 : 0);
  KillAndCheck(story);
}

// 添加 in an empty story adds a root node that is no node's child but the
// top level's, and under it a child numbered 01.
TEST_F(StoryWindowOnDisplay, NodesAddedToAnEmptyStoryAreNeverTheirOwnParent) {
  const fs::path story = dir / "story" / "empty.t";
  fs::copy_file(dir / "data" / "template.te", story);
  win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  ClickAt(win, kNovelTabX, kNovelTabY);  // the tree slides out
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  for (int i = 0; i < 2; ++i) {
    ClickAt(win, 180, 250 + i * 10, 3);  // the tree's empty part: its menu
    ASSERT_FALSE(WaitForPopup(win, 5000).empty()) << "the tree's menu did not open";
    Xdo({"key", "Down"});  // 添加
    Xdo({"key", "Return"});
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  Shot("e2e_added_nodes.png");
  EXPECT_EQ(WaitForSql(story, "SELECT group_concat(tid || ':' || tparent || ':' || tsortid, ' ') FROM Story1",
                       "1:0:00 2:1:01", 5000),
            "1:0:00 2:1:01");
  EXPECT_EQ(Sql(story, "SELECT count(*) FROM Story1 WHERE tparent = tid"), "0");
}

// A line typed, a blank, F9, Down and Enter put a name from the completion
// list into the body text; then Esc, confirmed when it asks. Esc brings back the stored text, and
// typing goes on at the end of it with no error; 保存 stores that. Two Ctrl+Z
// take the typing and then the Esc back, and 保存 stores the whole line.
TEST_F(StoryWindowOnDisplay, EscAfterACompletionIsTakenBackByCtrlZ) {
  const fs::path story = StoryWithNode("esc.t", "1, 0, '甲', '01', '开头'");
  win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  ClickAt(win, kBodyX, kBodyY);
  Xdo({"key", "ctrl+End", "Return"});
  Xdo({"type", "--delay", "50", "she saw "});
  Xdo({"key", "F9"});
  ASSERT_FALSE(WaitForPopup(win, 5000).empty()) << "F9 opened no completion list";
  Xdo({"key", "Down", "Return"});
  EXPECT_EQ(WaitForPopup(win, 500), "") << "Enter left the list open";
  Xdo({"key", "Escape"});
  // Esc asks before the typing goes; Esc on the question keeps the typing
  // and asks nothing more
  ASSERT_FALSE(WaitForPopup(win, 5000).empty()) << "Esc asked nothing";
  Xdo({"key", "Escape"});
  EXPECT_EQ(WaitForPopup(win, 1000), "") << "Esc on the question left a question";
  // asked again, the author lets the typing go with 确定
  Xdo({"key", "Escape"});
  ASSERT_FALSE(WaitForPopup(win, 5000).empty()) << "Esc asked nothing";
  Xdo({"key", "shift+Tab", "space"});
  EXPECT_EQ(WaitForPopup(win, 1000), "") << "the question stayed";
  Xdo({"type", "--delay", "50", "x"});
  const std::string message = WaitForPopup(win, 500);
  Shot("e2e_esc_after_completion.png");
  ASSERT_EQ(message, "") << "typing after Esc raised an error";
  ClickAt(win, kSaveX, kSaveY);
  EXPECT_EQ(WaitForSql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1", "开头x", 5000), "开头x");
  Xdo({"key", "ctrl+z", "ctrl+z"});
  ClickAt(win, kSaveX, kSaveY);
  const std::string whole = "开头\r\nshe saw 苏晴";
  EXPECT_EQ(WaitForSql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1", whole, 5000), whole);
  int status;
  EXPECT_FALSE(Exited(&status));
}

// Two copies of the program on one story. The second is told at once that
// the story is open elsewhere and reads it only, its title saying so; what
// is typed there goes nowhere, and the first copy's typing reaches the file.
TEST_F(StoryWindowOnDisplay, ASecondCopyOnTheSameStoryReadsItOnlyAndSaysSo) {
  const fs::path story = StoryWithNode("twice.t", "1, 0, '甲', '01', '开头'");
  win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  ClickAt(win, kBodyX, kBodyY);
  Xdo({"key", "ctrl+End"});
  Xdo({"type", "--delay", "50", "ab"});
  Child second = Spawn({Program(), story.string()});
  ASSERT_GT(second.pid, 0);
  struct Reaped {
    Child& C;
    ~Reaped() {
      if (C.pid > 0) Reap(C.pid, 0), close(C.out);
    }
  } reaped{second};
  // its messages, captioned with the application's title, come at once: one
  // for the library, which the first copy holds too, one for the story
  std::string told;
  for (const char* what : {"the library", "the story"}) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    std::string next;
    do next = WaitForWindow("penvarro\\.org", 1000);
    while ((next.empty() || next == told) && std::chrono::steady_clock::now() < deadline);
    ASSERT_FALSE(next.empty() || next == told) << "the second copy said nothing of " << what;
    told = next;
    if (std::string(what) == "the story") Shot("e2e_second_copy_told.png");
    // the message has the focus: Enter answers it
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Xdo({"key", "Return"});
  }
  const std::string second_win = WaitForWindow("^Penvarro（元库只读） - \\[.*twice\\.t（只读）\\]$", 15000);
  ASSERT_FALSE(second_win.empty()) << "the second copy's title does not say it reads the library and the story only";
  ClickAt(second_win, kBodyX, kBodyY);
  Xdo({"key", "ctrl+End"});
  Xdo({"type", "--delay", "50", "cd"});
  ClickAt(second_win, kSaveX, kSaveY);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // the first copy's typing was written as the second copy took the keyboard
  EXPECT_EQ(Sql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1"), "开头ab") << "the second copy wrote";
  kill(second.pid, SIGKILL);
  Reap(second.pid, 5000);
  close(second.out);
  second.pid = -1;
  // the first copy goes on: its typing is all there and is saved
  ClickAt(win, kBodyX, kBodyY);
  ClickAt(win, kSaveX, kSaveY);
  EXPECT_EQ(WaitForSql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1", "开头ab", 5000), "开头ab");
  KillAndCheck(story);
}

// The session ends (TERM) while another program holds the story file locked
// for writing: the program waits its bounded time, then keeps the typing in
// a text file beside the story, and the next start says where it is. The
// story file is left as the other program has it.
TEST_F(StoryWindowOnDisplay, TypingAtTheEndOfTheSessionWhileAnotherProgramHoldsTheStoryIsKeptApart) {
  const fs::path story = StoryWithNode("held.t", "1, 0, '甲', '01', '开头'");
  win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  ClickAt(win, kBodyX, kBodyY);
  Xdo({"key", "ctrl+End"});
  const std::string typed = "012345678901234567890123456789";
  Xdo({"type", "--delay", "30", typed});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // another program takes the story's write lock and keeps it
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open_v2(story.c_str(), &holder, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  struct Closed {
    sqlite3* Db;
    ~Closed() { sqlite3_close(Db); }
  } closed{holder};
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  kill(program.pid, SIGTERM);
  EXPECT_EQ(WaitForExit(60000), 0) << "the program did not end";
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  EXPECT_EQ(Sql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1"), "开头");
  EXPECT_EQ(IntegrityCheck(story), "ok");
  // the text file beside the story holds the body text with all that was typed
  std::vector<fs::path> kept;
  for (const auto& e : fs::directory_iterator(dir / "story"))
    if (e.path().extension() == ".txt" && e.path().filename().string().rfind("held-", 0) == 0) kept.push_back(e.path());
  ASSERT_EQ(kept.size(), 1u) << "the typing was not kept apart";
  std::ifstream in(kept[0], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\xBF\xAA\xCD\xB7" + typed), std::string::npos) << text;  // "开头" in code page 936
  // the next start says where it went, once
  ASSERT_TRUE(fs::exists(dir / "data" / "rescued.lst"));
  program = Spawn({Program()});
  ASSERT_GT(program.pid, 0);
  const std::string told = WaitForWindow("penvarro\\.org", 15000);
  ASSERT_FALSE(told.empty()) << "the next start said nothing";
  EXPECT_FALSE(fs::exists(dir / "data" / "rescued.lst"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Xdo({"key", "Return"});
  EXPECT_FALSE(WaitForFrame(15000).empty()) << "the frame never appeared";
  KillAndCheck(story);
}

// Clicking into one of the edits of the body text's own toolbar writes what
// was typed into the body to the file at that moment: 名称 and 顺序 on the
// bar, and 查找, which at the frame's first size stands in the bar's overflow
// pop-up. Read from the file after each click, then the program killed.
TEST_F(StoryWindowOnDisplay, TypingIsWrittenWhenAnEditOfTheBodysToolbarIsClickedInto) {
  const fs::path story = StoryWithNode("toolbar.t", "1, 0, '甲', '01', '开头'");
  win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  constexpr int kOrderX = 267, kNameX = 345, kOverflowX = 692, kBarY = 39;
  constexpr int kFindInOverflowX = 146, kFindInOverflowY = 12;  // in the overflow pop-up
  const struct {
    const char* name;
    const char* typed;
    bool overflow;
    int x;
  } cases[] = {
      {"名称", "a", false, kNameX},
      {"顺序", "b", false, kOrderX},
      {"查找 in the overflow", "c", true, kOverflowX},
  };
  std::string body = "开头";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClickAt(win, kBodyX, kBodyY);
    Xdo({"key", "ctrl+End"});
    Xdo({"type", "--delay", "50", c.typed});
    body += c.typed;
    ClickAt(win, c.x, kBarY);
    if (c.overflow) {
      const std::string popup = WaitForPopup(win, 5000);
      ASSERT_FALSE(popup.empty()) << "the toolbar's overflow did not open";
      ClickAt(popup, kFindInOverflowX, kFindInOverflowY);
    }
    EXPECT_EQ(WaitForSql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1", body, 5000), body);
    Shot(std::string("e2e_toolbar_edit_") + c.typed + ".png");
  }
  KillAndCheck(story);
  EXPECT_EQ(Sql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1"), body);
}

}  // namespace
