// End to end: the real program on an X display (a virtual one when the
// environment names none), installed in a temporary folder, driven from
// outside with xdotool as a user would, and ended through its own exit paths.
// A small notification area (the system-tray protocol of X) stands in for the
// desktop's where a test needs one.
#include <sys/socket.h>
#include <sys/un.h>
#include <xcb/xcb.h>
#include <algorithm>
#include <fstream>
#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include "platform/backend/desktop/tests/e2e/programfixture.h"
#include "platform/backend/desktop/tests/windowmanager.h"

namespace {

using namespace pve2e;

// The window that holds the desktop's clipboard (0 for none).
std::uint32_t ClipboardOwner() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  std::uint32_t owner = 0;
  if (!xcb_connection_has_error(c)) {
    auto* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 9, "CLIPBOARD"), nullptr);
    if (a) {
      auto* o = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a->atom), nullptr);
      owner = o ? o->owner : 0;
      free(o);
    }
    free(a);
  }
  xcb_disconnect(c);
  return owner;
}

// xclip holding Text on the desktop's clipboard while it lives; Held tells
// whether it took the clipboard over within ten seconds.
struct XclipHolder {
  explicit XclipHolder(const std::string& Text) {
    const std::uint32_t before = ClipboardOwner();
    server = Spawn({"xclip", "-quiet", "-i", "-selection", "clipboard"}, &Text);
    if (server.pid <= 0) return;
    // (asking xclip itself may find it deaf already)
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ClipboardOwner() == before && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Held = ClipboardOwner() != before;
  }
  ~XclipHolder() {
    if (server.pid <= 0) return;
    kill(server.pid, SIGTERM);
    Reap(server.pid, 2000);
    close(server.out);
  }
  XclipHolder(const XclipHolder&) = delete;
  XclipHolder& operator=(const XclipHolder&) = delete;
  Child server;
  bool Held = false;
};

// The CPU time (user and system, in clock ticks) the process has used so far.
long CpuTicks(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string f;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::atol(f.c_str());
    if (i == 15) stime = std::atol(f.c_str());
  }
  return utime + stime;
}


// The frame shows what the program draws with no display: its four menus on
// the main-menu bar, in the Office 2003 style.
TEST_F(ProgramOnDisplay, ShowsTheFrameAsDrawnWithoutADisplay) {
  // drawn first: started while the program runs, it would be a second copy
  // on the same library, which reads it only and says so
  ASSERT_EQ(RunProcess({Program(), "--headless-screenshot", (dir / "headless.png").string()}, nullptr, 20000), 0);
  std::string win = Start();
  ASSERT_GT(program.pid, 0) << "cannot start " << Program();
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  Geometry frame = GeometryOf(win);
  ASSERT_EQ(frame.w, 709);
  ASSERT_EQ(frame.h, 388);
  QImage ref = QImage(QString::fromStdString((dir / "headless.png").string())).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(ref.size(), QSize(frame.w, frame.h));
  // the display may still be catching up with the first paint, so look again briefly
  int differ = -1;
  QImage shot;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (differ != 0 && std::chrono::steady_clock::now() < until) {
    if (differ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shot = app->primaryScreen()->grabWindow(0, frame.x, frame.y, frame.w, frame.h).toImage().convertToFormat(
        QImage::Format_RGB32);
    differ = 0;
    for (int py = 0; py < frame.h; ++py)
      for (int px = 0; px < frame.w; ++px)
        if (shot.pixel(px, py) != ref.pixel(px, py)) ++differ;
  }
  Keep(shot, "e2e_frame.png");
  EXPECT_EQ(differ, 0) << "the desktop shows another picture than the headless backend draws";
}

// A new story "测试" from the template through the File menu; closing the frame
// hides it to the notification area; the tray menu's "退出" ends the program.
TEST_F(ProgramOnDisplay, MakesANewStoryHidesToTheTrayAndEndsThroughTheTrayMenu) {
  tray = std::make_unique<TrayHost>();
  std::string why;
  if (!tray->Start(&why)) GTEST_SKIP() << why;
  std::string win = Start();
  ASSERT_FALSE(win.empty()) << "the frame never appeared";

  // "文件" on the main-menu bar, then "新建"
  ClickAt(win, 17, 50);
  std::string menu = WaitForPopup(win, 5000);
  ASSERT_FALSE(menu.empty()) << "the File menu did not open";
  Shot("e2e_file_menu.png");
  Geometry m = GeometryOf(menu);
  ClickAt(menu, m.w / 2, kNewItemY);
  std::string input = WaitForWindow("^新建文件:$", 5000);
  ASSERT_FALSE(input.empty()) << "the new-file box did not open";
  // into its edit box, once the box has the keys
  ClickAt(input, 150, 56);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  TypeUnmapped("测试", 60);
  Shot("e2e_new_story.png");
  Xdo({"key", "Return"});
  const fs::path story = dir / "story" / "测试.t";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(story) && std::chrono::steady_clock::now() < deadline) {
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!fs::exists(story)) {
    Shot("e2e_no_story.png");
    std::string made;
    for (const auto& e : fs::directory_iterator(dir / "story")) made += " " + e.path().filename().string();
    FAIL() << "no story file was made; the story folder holds:" << made;
  }

  // closing hides the frame to the notification area; the program goes on
  ClickAt(win, 400, 250);  // the frame takes the keys
  Xdo({"key", "alt+F4"});
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((FrameVisible() || tray->Poll().empty()) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(FrameVisible());
  ASSERT_EQ(tray->Poll().size(), 1u) << "the icon never docked";
  int status;
  ASSERT_FALSE(Exited(&status)) << "closing ended the program";

  // the icon's menu, and its last item "退出"
  const std::string icon = std::to_string(tray->Poll()[0]);
  ClickAt(icon, 12, 12, 3);
  std::string trayMenu = WaitForPopup(icon, 5000);
  ASSERT_FALSE(trayMenu.empty()) << "the tray menu did not open";
  Shot("e2e_tray_menu.png");
  Geometry t = GeometryOf(trayMenu);
  EXPECT_LT(t.y, 200) << "the menu opens where the icon was clicked";
  Xdo({"mousemove", "--sync", std::to_string(t.x + t.w / 2), std::to_string(t.y + t.h - 12)});
  Xdo({"click", "1"});
  status = WaitForExit(10000);
  ASSERT_EQ(program.pid, -1) << "the program did not end through the tray menu";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(IntegrityCheck(story), "ok");
  EXPECT_EQ(IntegrityCheck(dir / "data" / "lib.l"), "ok");
  EXPECT_EQ(fs::file_size(story), fs::file_size(dir / "data" / "template.te"));
}

// Hidden behind its icon the program has nothing to do and sleeps: over two
// seconds it uses a small part of one (a loop that spins uses all of it).
TEST_F(ProgramOnDisplay, HiddenToTheNotificationAreaTheProgramSleeps) {
  tray = std::make_unique<TrayHost>();
  std::string why;
  if (!tray->Start(&why)) GTEST_SKIP() << why;
  const fs::path story = StoryWithNode("idle.t", "1, 0, '甲', '01', '开头'");
  std::string win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  ClickAt(win, 400, 200);  // the body text, with its caret
  Xdo({"key", "alt+F4"});
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((FrameVisible() || tray->Poll().empty()) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_FALSE(FrameVisible());
  ASSERT_EQ(tray->Poll().size(), 1u) << "the icon never docked";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long before = CpuTicks(program.pid);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const long used = CpuTicks(program.pid) - before;
  ASSERT_GE(before, 0);
  EXPECT_LT(used, sysconf(_SC_CLK_TCK) / 10) << "ticks used in two seconds while hidden";
  int status;
  EXPECT_FALSE(Exited(&status));
}

// The icon's menu, opened with a left click while the frame hides behind
// the icon, closes again on a click elsewhere on the desktop (the frame has
// no keyboard to give the menu, so a click is all the author has), and the
// icon opens it again; its first item "打开" brings the frame back, with its
// story window. The round goes twice, then "退出" ends the program.
TEST_F(ProgramOnDisplay, TheTrayMenuClosesOnAClickElsewhereAndTheIconStillAnswers) {
  WindowManager wm;
  std::string why;
  if (!wm.Start(&why)) GTEST_SKIP() << why;
  tray = std::make_unique<TrayHost>();
  if (!tray->Start(&why)) GTEST_SKIP() << why;
  const fs::path story = StoryWithNode("tray.t", "1, 0, '甲', '01', '开头'");
  std::string win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  // the visible windows of the program other than the frame and the icon
  const auto popups = [this, &win](const std::string& icon) {
    std::string out;
    RunProcess({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(program.pid)}, &out, 2000,
               [this] { Pump(); });
    std::vector<std::string> r;
    std::istringstream ids(out);
    for (std::string id; std::getline(ids, id);) {
      id = Trim(id);
      if (id.empty() || id == win || id == icon) continue;
      const Geometry g = GeometryOf(id);
      if (g.w >= 16 && g.h >= 16) r.push_back(id);
    }
    return r;
  };
  const auto menuGone = [&](const std::string& icon) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!popups(icon).empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return popups(icon).empty();
  };
  std::string icon;
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ClickAt(win, 400, 200);  // the body text takes the keys
    Xdo({"key", "alt+F4"});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((FrameVisible() || tray->Poll().empty()) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(FrameVisible()) << "the frame did not hide";
    ASSERT_FALSE(tray->Poll().empty()) << "the icon never docked";
    icon = std::to_string(tray->Poll().back());

    ClickAt(icon, 12, 12);
    ASSERT_FALSE(WaitForPopup(icon, 5000).empty()) << "a click on the icon opened no menu";
    Xdo({"mousemove", "--sync", "700", "700"});
    Xdo({"click", "1"});
    EXPECT_TRUE(menuGone(icon)) << "a click elsewhere left the icon's menu open";
    Shot("e2e_tray_menu_after_click_elsewhere.png");

    ClickAt(icon, 12, 12);
    const std::string menu = WaitForPopup(icon, 5000);
    ASSERT_FALSE(menu.empty()) << "the icon no longer opens its menu";
    const Geometry m = GeometryOf(menu);
    Xdo({"mousemove", "--sync", std::to_string(m.x + m.w / 2), std::to_string(m.y + 12)});  // "打开"
    Xdo({"click", "1"});
    win = WaitForFrame(5000);
    ASSERT_FALSE(win.empty()) << "打开 did not bring the frame back";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // hidden once more, then "退出" from the icon's menu
  ClickAt(win, 400, 200);
  Xdo({"key", "alt+F4"});
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((FrameVisible() || tray->Poll().size() < 3) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_FALSE(FrameVisible());
  icon = std::to_string(tray->Poll().back());
  ClickAt(icon, 12, 12);
  const std::string menu = WaitForPopup(icon, 5000);
  ASSERT_FALSE(menu.empty()) << "the icon no longer opens its menu";
  const Geometry m = GeometryOf(menu);
  Xdo({"mousemove", "--sync", std::to_string(m.x + m.w / 2), std::to_string(m.y + m.h - 12)});
  Xdo({"click", "1"});
  EXPECT_EQ(WaitForExit(10000), 0);
  ASSERT_EQ(program.pid, -1) << "the program did not end through the tray menu";
  EXPECT_EQ(IntegrityCheck(story), "ok");
}

// Where the desktop has no notification area, closing the frame saves and
// ends the program as the tray's exit would: hidden, it could not be reached.
TEST_F(ProgramOnDisplay, WithoutANotificationAreaClosingSavesAndEnds) {
  const fs::path story = StoryWithNode("close.t", "1, 0, '甲', '01', '开头'");
  std::string win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  ClickAt(win, 400, 200);  // the body text
  Xdo({"key", "ctrl+End"});
  Xdo({"type", "--delay", "60", "abc"});
  Xdo({"key", "alt+F4"});
  const int status = WaitForExit(10000);
  ASSERT_EQ(program.pid, -1) << "closing did not end the program";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(IntegrityCheck(story), "ok");
  EXPECT_EQ(Sql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1"), "开头abc");
  EXPECT_EQ(IntegrityCheck(dir / "data" / "lib.l"), "ok");
}

// With the desktop's window manager: the frame maximised and then minimised
// by its own caption buttons goes to the desktop (no notification area to
// hide in), and comes back maximised when the desktop activates it.
TEST_F(ProgramOnDisplay, AMinimisedFrameGoesToTheDesktopAndComesBackMaximised) {
  WindowManager wm;
  std::string why;
  if (!wm.Start(&why)) GTEST_SKIP() << why;
  std::string win = Start();
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // the caption's buttons, from its right end: minimise, maximise, close
  const auto button = [&](int fromRight) { ClickAt(win, GeometryOf(win).w - fromRight, 13); };
  button(32);
  Geometry maximised;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((maximised = GeometryOf(win)).w < 1000 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_GE(maximised.w, 1000) << "the frame was not maximised";
  button(49);
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (FrameVisible() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(FrameVisible()) << "the minimised frame still shows";
  Xdo({"windowactivate", win});
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!FrameVisible() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(FrameVisible()) << "the frame did not come back";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Geometry back = GeometryOf(win);
  EXPECT_EQ(back.w, maximised.w);
  EXPECT_EQ(back.h, maximised.h);
  // it still answers: the File menu opens
  ClickAt(win, 17, 50);
  EXPECT_FALSE(WaitForPopup(win, 5000).empty()) << "the File menu did not open";
  int status;
  EXPECT_FALSE(Exited(&status));
}

// The desktop's window manager moves the frame (as openbox's Alt+drag or a
// tiling manager does) and sizes it: after each the File menu, opened by a
// click on 文件, stands beside its item where it stood before, not where the
// item was before the frame went. (Maximising and restoring by the desktop
// are the backend's test: openbox passes over a state message sent by
// another program now and then, and on a busy machine often.)
TEST_F(ProgramOnDisplay, MenusOpenAtTheirItemsWhereverTheDesktopPutTheFrame) {
  WindowManager wm;
  std::string why;
  if (!wm.Start(&why)) GTEST_SKIP() << why;
  std::string win = Start();
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  struct Offset {
    int x = 0, y = 0;
    bool operator==(const Offset&) const = default;
  };
  // where the File menu opens, against the frame's place on the screen; each
  // click stands apart from the one before on 文件, so that two in quick
  // succession make no double click
  int clicks = 0;
  const auto fileMenu = [&](const std::string& when) -> std::optional<Offset> {
    ClickAt(win, 17, ++clicks % 2 ? 44 : 56);
    const std::string menu = WaitForPopup(win, 5000);
    if (menu.empty()) return std::nullopt;
    Shot("e2e_file_menu_" + when + ".png");
    const Geometry m = GeometryOf(menu), f = GeometryOf(win);
    Xdo({"key", "Escape"});
    EXPECT_TRUE(WaitForNoPopup(win, 5000)) << "Esc left the File menu open " << when;
    return Offset{m.x - f.x, m.y - f.y};
  };
  const std::optional<Offset> first = fileMenu("first");
  ASSERT_TRUE(first) << "the File menu did not open";
  ASSERT_GT(first->x, 0);  // beside the bar docked at the frame's left edge

  // moved well inside the screen, so that the program keeps the sized frame where it is
  const Geometry start = GeometryOf(win);
  const Geometry moved{120, 300, start.w, start.h}, sized{120, 300, start.w + 90, start.h + 60};
  const auto at = [](const Geometry& want) {
    return [want](const Geometry& g) { return g.x == want.x && g.y == want.y && g.w == want.w && g.h == want.h; };
  };
  const struct {
    const char* name;
    std::function<void()> act;
    std::function<bool(const Geometry&)> done;  // the frame is where the window manager put it
  } cases[] = {
      {"moved", [&] { Xdo({"windowmove", win, std::to_string(moved.x), std::to_string(moved.y)}); }, at(moved)},
      {"sized", [&] { Xdo({"windowsize", win, std::to_string(sized.w), std::to_string(sized.h)}); }, at(sized)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    k.act();
    Geometry g;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!k.done(g = GeometryOf(win)) && std::chrono::steady_clock::now() < deadline) {
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(k.done(g)) << "the window manager did not do it; the frame is at " << g.x << "," << g.y << " "
                           << g.w << "x" << g.h;
    const std::optional<Offset> now = fileMenu(k.name);
    ASSERT_TRUE(now) << "the File menu did not open";
    EXPECT_EQ(now->x, first->x) << "the menu opened away from its item";
    EXPECT_EQ(now->y, first->y) << "the menu opened away from its item";
  }
  int status;
  EXPECT_FALSE(Exited(&status));
}

// Under a window manager and the input method, 5 MB of Chinese (1.85 million
// hanzi) put on the clipboard by xclip is pasted whole into a story's body
// text by Ctrl+V alone, saved and read back from the file; copied again it
// reaches another program whole; the program answers throughout. (The input
// method's clipboard history is left out: it takes the first piece of so
// large a text and no more, which leaves xclip deaf to everyone else, and the
// program touches no other program's transfer to free it.)
TEST_F(ProgramOnDisplay, FiveMegabytesOfChinesePasteAndCopyThroughTheDesktopsClipboard) {
  if (!OnPath("xclip")) GTEST_SKIP() << "xclip is not installed";
  WindowManager wm;
  std::string why;
  if (!wm.Start(&why)) GTEST_SKIP() << why;
  InputMethod im;
  if (!im.Start(dir / "im-home", &why, "clipboard")) GTEST_SKIP() << why;
  const std::string text = Hanzi(5550000);  // 1,850,000 of them
  const fs::path story = StoryWithNode("paste.t", "1, 0, '甲', '01', '开头'");
  std::string win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  const Geometry g = GeometryOf(win);
  const QRect body(g.x + 60, g.y + 60, g.w - 80, g.h - 80);
  auto grab = [&] {
    return app->primaryScreen()->grabWindow(0, body.x(), body.y(), body.width(), body.height()).toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  const QImage before = grab();

  XclipHolder holder(text);
  ASSERT_TRUE(holder.Held) << "xclip never held the clipboard";

  // Into the body text at once, while the program may still be taking the
  // news of the change, Ctrl+V and nothing more: the paste shows by itself
  ClickAt(win, 400, 200);
  Xdo({"key", "ctrl+End"});
  Xdo({"key", "ctrl+v"});
  int changed = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (changed < 2000 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const QImage now = grab();
    changed = 0;
    for (int y = 0; y < now.height(); ++y)
      for (int x = 0; x < now.width(); ++x) changed += now.pixel(x, y) != before.pixel(x, y);
  }
  Shot("e2e_large_paste.png");
  EXPECT_GE(changed, 2000) << "the paste never showed";

  // "保存" on the text toolbar, then the file holds it all
  ClickAt(win, 420, 39);
  const std::string want = "开头" + text;
  EXPECT_EQ(WaitForSql(story, "SELECT length(ttext2) FROM Story1 WHERE tid = 1", std::to_string(2 + 1850000), 60000),
            std::to_string(2 + 1850000));
  EXPECT_TRUE(Sql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1") == want) << "the saved text differs";
  // still answering: a key and another save
  Xdo({"type", "z"});
  Xdo({"click", "1"});  // the pointer is still on "保存"
  EXPECT_EQ(WaitForSql(story, "SELECT substr(ttext2, -1) FROM Story1 WHERE tid = 1", "z", 30000), "z");

  // all of it copied to another program (selecting and copying so much takes
  // the program a moment; the keys wait for it)
  auto slowKey = [&](const char* key) {
    EXPECT_EQ(RunProcess({"xdotool", "key", key}, nullptr, 30000), 0) << key;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  };
  slowKey("ctrl+a");  // the body text keeps the keys
  slowKey("ctrl+c");
  // the program may still be taking the copy (a slower build takes longer):
  // ask the clipboard again until the whole text is there or a minute passed
  std::string out;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  do {
    out.clear();
    EXPECT_EQ(RunProcess({"xclip", "-o", "-selection", "clipboard"}, &out, 60000), 0);
    if (out.size() == want.size() + 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  } while (std::chrono::steady_clock::now() < until);
  EXPECT_EQ(out.size(), want.size() + 1);
  EXPECT_TRUE(out == want + "z") << "the copy arrived changed";
  // and answers after serving it: a key at the end and another save
  slowKey("ctrl+End");
  Xdo({"type", "y"});
  Xdo({"click", "1"});
  EXPECT_EQ(WaitForSql(story, "SELECT substr(ttext2, -2) FROM Story1 WHERE tid = 1", "zy", 30000), "zy");
  int status;
  EXPECT_FALSE(Exited(&status));
  KillAndCheck(story);
}

// Text that another program put on the clipboard before the program started
// is there for the first Ctrl+V, the first thing done in the body text; its LF
// line ends arrive as CR LF, as the program keeps its text.
TEST_F(ProgramOnDisplay, TextOnTheClipboardBeforeTheStartGoesInWithTheFirstCtrlV) {
  if (!OnPath("xclip")) GTEST_SKIP() << "xclip is not installed";
  WindowManager wm;
  std::string why;
  if (!wm.Start(&why)) GTEST_SKIP() << why;
  const std::string text = "早先复制的一句。\n第二行";
  XclipHolder holder(text);
  ASSERT_TRUE(holder.Held) << "xclip never held the clipboard";

  const fs::path story = StoryWithNode("early.t", "1, 0, '甲', '01', '开头'");
  std::string win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  ClickAt(win, 400, 200);
  Xdo({"key", "ctrl+End"});
  Xdo({"key", "ctrl+v"});
  ClickAt(win, 420, 39);  // "保存"
  const std::string want = "开头早先复制的一句。\r\n第二行";
  EXPECT_EQ(WaitForSql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1", want, 10000), want);
  KillAndCheck(story);
}

// The desktop's stacking of the program's windows, bottom first (the window
// manager's client list); empty when it keeps none.
std::vector<std::string> Stacking() {
  std::string out;
  RunProcess({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}, &out, 2000);
  std::vector<std::string> ids;
  for (std::size_t at = out.find("0x"); at != std::string::npos; at = out.find("0x", at + 2))
    ids.push_back(std::to_string(std::stoul(out.substr(at), nullptr, 16)));
  return ids;
}
// Whether `top` stands above `below` in the desktop's stacking.
bool StackedAbove(const std::string& top, const std::string& below) {
  const std::vector<std::string> s = Stacking();
  const auto t = std::find(s.begin(), s.end(), top), b = std::find(s.begin(), s.end(), below);
  return t != s.end() && b != s.end() && t > b;
}
// The window `win` is transient for (decimal id; "" when for none).
std::string TransientFor(const std::string& win) {
  std::string out;
  RunProcess({"xprop", "-id", win, "WM_TRANSIENT_FOR"}, &out, 2000);
  const std::size_t at = out.find("0x");
  return at == std::string::npos ? std::string() : std::to_string(std::stoul(out.substr(at), nullptr, 16));
}

// Under the desktop's window manager a dialog and a message box stay above
// the frame they belong to: a click on the frame behind them leaves them on
// top, where the author sees them, and the program goes on answering.
TEST_F(ProgramOnDisplay, DialogsAndMessageBoxesStayAboveTheFrameClickedBehindThem) {
  if (!OnPath("xprop")) GTEST_SKIP() << "xprop is not installed";
  WindowManager wm;
  std::string why;
  if (!wm.Start(&why)) GTEST_SKIP() << why;
  std::string win = Start();
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ClickAt(win, 17, 50);  // 文件, then 新建
  std::string menu = WaitForPopup(win, 5000);
  ASSERT_FALSE(menu.empty()) << "the File menu did not open";
  ClickAt(menu, GeometryOf(menu).w / 2, kNewItemY);
  const std::string input = WaitForWindow("^新建文件:$", 5000);
  ASSERT_FALSE(input.empty()) << "the new-file box did not open";
  EXPECT_EQ(TransientFor(input), win);
  // a click on the frame, away from the box
  const Geometry frame = GeometryOf(win);
  ClickAt(win, 10, frame.h - 10);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Shot("e2e_dialog_after_click.png");
  EXPECT_TRUE(StackedAbove(input, win)) << "the frame came over the new-file box";
  // a name the box refuses: its message box, above the box that asked
  ClickAt(input, 150, 56);
  Xdo({"type", "--delay", "60", "a/b"});
  Xdo({"key", "Return"});
  std::string message;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (message.empty() && std::chrono::steady_clock::now() < deadline) {
    const std::string w = WaitForPopup(win, 1000);
    if (!w.empty() && w != input) message = w;
  }
  ASSERT_FALSE(message.empty()) << "no message box";
  const std::string owner = TransientFor(message);
  EXPECT_TRUE(owner == win || owner == input) << "the message box belongs to no window of the program";
  ClickAt(win, 10, frame.h - 10);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Shot("e2e_message_after_click.png");
  EXPECT_TRUE(StackedAbove(message, win)) << "the frame came over the message box";
  // the box still has the keys: Enter closes it, and the program answers
  Xdo({"key", "Return"});
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::string left;
  do {
    left.clear();
    RunProcess({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(program.pid)}, &left, 2000);
    if (left.find(message) == std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(left.find(message), std::string::npos) << "Enter did not close the message box";
  int status;
  EXPECT_FALSE(Exited(&status));
}

// 查找 from the body text's own pop-up menu: the word typed into the find
// dialog is selected in the text, so a letter typed next replaces it, which
// the file then shows.
TEST_F(ProgramOnDisplay, FindFromTheBodyTextsMenuSelectsTheMatch) {
  const fs::path story = StoryWithNode("find.t", "1, 0, '甲', '01', 'road one, road two, end'");
  std::string win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  ClickAt(win, 400, 200);     // into the body text
  ClickAt(win, 404, 202, 3);  // its pop-up menu
  const std::string menu = WaitForPopup(win, 5000);
  ASSERT_FALSE(menu.empty()) << "the body text's menu did not open";
  Xdo({"key", "Down"});  // 查找, the first item
  Xdo({"key", "Return"});
  const std::string dialog = WaitForWindow("^查找$", 5000);
  ASSERT_FALSE(dialog.empty()) << "the find dialog did not open";
  Xdo({"type", "--delay", "60", "two"});
  Xdo({"key", "Return"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Xdo({"type", "--delay", "60", "X"});
  ClickAt(win, 420, 39);  // "保存" on the text toolbar
  EXPECT_EQ(WaitForSql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1", "road one, road X, end", 5000),
            "road one, road X, end");
  int status;
  EXPECT_FALSE(Exited(&status));
}

// Body text typed into a story opened from the command line is written to the
// file by the toolbar's save button; a SIGKILL afterwards loses none of it,
// the file stays sound, and the story opens again with the text.
TEST_F(ProgramOnDisplay, TextPostedBeforeAKillIsThereWhenTheStoryOpensAgain) {
  const fs::path story = StoryWithNode("kill.t", "1, 0, '甲', '01', '开头'");
  std::string win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  // Into the body text (the story window fills the frame), at its end.
  ClickAt(win, 400, 200);
  Xdo({"key", "ctrl+End"});
  // ASCII only: xdotool types other characters by remapping a key for each,
  // which a loaded display may miss (the input method's path is tested headless).
  Xdo({"type", "--delay", "60", "abc xyz"});
  // "保存" on the text toolbar posts the body text.
  ClickAt(win, 420, 39);
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((text = Sql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1")) != "开头abc xyz" &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(text, "开头abc xyz");
  kill(program.pid, SIGKILL);
  int status = WaitForExit(5000);
  ASSERT_EQ(program.pid, -1);
  EXPECT_EQ(status, 128 + SIGKILL);
  EXPECT_EQ(IntegrityCheck(story), "ok");
  EXPECT_EQ(Sql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1"), "开头abc xyz");
  // Again: the story opens with the text, and another kill leaves it sound.
  program = Spawn({Program(), story.string()});
  ASSERT_GT(program.pid, 0);
  ASSERT_FALSE(WaitForFrame(15000).empty()) << "the frame never appeared again";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  KillAndCheck(story);
  EXPECT_EQ(Sql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1"), "开头abc xyz");
}

// Another story put in the place of the open one, by a copy over it or a
// rename onto it (as sync tools and editors that save by rename do): 保存
// writes nothing into the other story, tells the author and offers to save
// what was written under a new name, typed into the program's own dialog.
class ReplacedStoryOnDisplay : public ProgramOnDisplay {
 protected:
  // Opens mine.t (one node, "开头"), types "abc" into its body text and
  // saves it; other.t is another story of one node.
  void OpenAndSave() {
    mine = StoryWithNode("mine.t", "1, 0, '甲', '01', '开头'");
    other = StoryWithNode("other.t", "1, 0, '乙', '01', '别的故事'");
    win = StartOn(mine);
    ASSERT_FALSE(win.empty()) << "the frame never appeared";
    TypeAndSave("abc");
    ASSERT_EQ(WaitForSql(mine, kBody, "开头abc", 5000), "开头abc");
  }
  // Types Text at the end of the body text, then presses 保存 on its toolbar.
  void TypeAndSave(const char* Text) {
    ClickAt(win, 400, 200);
    Xdo({"key", "ctrl+End"});
    Xdo({"type", "--delay", "60", Text});
    ClickAt(win, 420, 39);
  }
  // Answers the dialog that opens with Keys (xdotool key names), waiting for
  // it first; false when none opened.
  bool Answer(std::vector<std::string> Keys) {
    const std::string popup = WaitForPopup(win, 5000);
    if (popup.empty()) return false;
    RunProcess({"xdotool", "windowactivate", "--sync", popup}, nullptr, 3000);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Keys.insert(Keys.begin(), "key");
    Keys.insert(Keys.begin() + 1, {"--delay", "60"});
    Xdo(Keys);
    for (int i = 0; i < 100 && WaitForPopup(win, 50) == popup; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return true;
  }
  static constexpr const char* kBody = "SELECT ttext2 FROM Story1 WHERE tid = 1";
  fs::path mine, other;
  std::string win;
};

TEST_F(ReplacedStoryOnDisplay, ACopyOverTheOpenStoryIsNotWrittenAndTheTextIsSavedApart) {
  OpenAndSave();
  fs::copy_file(other, mine, fs::copy_options::overwrite_existing);
  TypeAndSave("xyz");
  // the question, then the name, then the word of where the text went
  ASSERT_TRUE(Answer({"Return"})) << "no question";
  ASSERT_TRUE(Answer({"r", "e", "s", "c", "u", "e", "d", "Return"})) << "no name asked";
  ASSERT_TRUE(Answer({"Return"})) << "not told where the text went";
  EXPECT_EQ(Sql(mine, kBody), "别的故事") << "written into the other story";
  EXPECT_EQ(Sql(other, kBody), "别的故事");
  std::ifstream saved(dir / "story" / "rescued.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("abcxyz"), std::string::npos) << text;
  KillAndCheck(mine);
  EXPECT_EQ(Sql(mine, kBody), "别的故事");
}

TEST_F(ReplacedStoryOnDisplay, ARenameOntoTheOpenStoryKeepsTheStoryUnderANewName) {
  OpenAndSave();
  fs::rename(other, mine);
  TypeAndSave("xyz");
  ASSERT_TRUE(Answer({"Return"})) << "no question";
  ASSERT_TRUE(Answer({"r", "e", "s", "c", "u", "e", "d", "Return"})) << "no name asked";
  ASSERT_TRUE(Answer({"Return"})) << "not told where the story went";
  const fs::path rescued = dir / "story" / "rescued.t";
  // what was saved before the rename and what was typed after it
  EXPECT_EQ(WaitForSql(rescued, kBody, "开头abcxyz", 5000), "开头abcxyz");
  EXPECT_EQ(Sql(mine, kBody), "别的故事") << "written into the other story";
  // the window goes on in the new file
  TypeAndSave("q");
  EXPECT_EQ(WaitForSql(rescued, kBody, "开头abcxyzq", 5000), "开头abcxyzq");
  KillAndCheck(rescued);
  EXPECT_EQ(Sql(rescued, kBody), "开头abcxyzq");
  EXPECT_EQ(Sql(mine, kBody), "别的故事");
}

// The library tool windows, each opened as the author opens it, given one
// edit and closed with Ctrl+F4; the edit is then read from the file. Typed
// text is ASCII (see above). Positions are those of the frame at its first
// size, as the headless backend draws it.
constexpr int kProjectMenuX = 17, kProjectMenuY = 130;  // "工程" on the main-menu bar
constexpr int kReplaceItemY = 37, kCopyItemY = 60;      // "查找" and "复制" in it

TEST_F(ProgramOnDisplay, ReplacesThroughTheWholeLibraryFromTheProjectMenu) {
  const fs::path lib = dir / "data" / "lib.l";
  ASSERT_EQ(Sql(lib, "UPDATE region1 SET ttext1 = 'abc 林远 abc' WHERE tid = 2"), "");
  ASSERT_EQ(Sql(lib, "UPDATE mem1 SET ttext2 = 'ABC' WHERE tid = 3"), "");
  std::string win = Start();
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  ClickAt(win, kProjectMenuX, kProjectMenuY);
  std::string menu = WaitForPopup(win, 5000);
  ASSERT_FALSE(menu.empty()) << "the project menu did not open";
  ClickAt(menu, GeometryOf(menu).w / 2, kReplaceItemY);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  ClickAt(win, 86, 368);  // the "替换" panel's tab, at the window's foot
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ClickAt(win, 246, 52);  // 查找字符串
  Xdo({"type", "--delay", "60", "abc"});
  ClickAt(win, 246, 88);  // 替换字符串
  Xdo({"type", "--delay", "60", "xyz"});
  ClickAt(win, 165, 126);  // 替换
  Shot("e2e_library_replace.png");
  EXPECT_EQ(WaitForSql(lib, "SELECT ttext1 FROM region1 WHERE tid = 2", "xyz 林远 xyz", 5000), "xyz 林远 xyz");
  EXPECT_EQ(Sql(lib, "SELECT ttext2 FROM mem1 WHERE tid = 3"), "xyz");
  ClickAt(win, 246, 88);
  Xdo({"key", "ctrl+F4"});
  EXPECT_TRUE(ClientEmptyAt(win, 246, 88, 3000)) << "the window did not close";
  int status;
  ASSERT_FALSE(Exited(&status));
  KillAndCheck(lib);
  EXPECT_EQ(Sql(lib, "SELECT ttext1 FROM region1 WHERE tid = 2"), "xyz 林远 xyz");
}

TEST_F(ProgramOnDisplay, CopiesADraggedNodeFromTheLibraryIntoAStory) {
  const fs::path story = StoryWithNode("copy.t", "1, 0, 'jia', '01', ''");
  std::string win = Start();
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  ClickAt(win, kProjectMenuX, kProjectMenuY);
  std::string menu = WaitForPopup(win, 5000);
  ASSERT_FALSE(menu.empty()) << "the project menu did not open";
  ClickAt(menu, GeometryOf(menu).w / 2, kCopyItemY);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  // Each side: the path and Enter, the list from its box, the table from its
  // drop-down tree. The window stands at the client's top left, as the frame
  // is smaller than the window.
  const struct {
    int edit, combo, lookup;
    fs::path file;
    int listDown;  // rows down to the list
  } sides[] = {{238, 86, 200, dir / "data" / "lib.l", 1}, {598, 446, 520, story, 0}};
  for (const auto& s : sides) {
    ClickAt(win, s.edit, 59);
    Xdo({"type", "--delay", "20", s.file.string()});
    Xdo({"key", "Return"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ClickAt(win, s.combo, 85);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < s.listDown; ++i) Xdo({"key", "Down"});
    Xdo({"key", "Return"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ClickAt(win, s.lookup, 85);
    Xdo({"key", "alt+Down"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Xdo({"key", "Down"});
    Xdo({"key", "Return"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  Shot("e2e_copy_opened.png");
  // 主角：林远 (the second row on the left) onto jia.
  Xdo({"mousemove", "--sync", "--window", win, "126", "132"});
  Xdo({"mousedown", "1"});
  for (int i = 1; i <= 8; ++i) {
    Xdo({"mousemove", "--sync", "--window", win, std::to_string(126 + (453 - 126) * i / 8),
         std::to_string(132 + (114 - 132) * i / 8)});
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  Xdo({"mouseup", "1"});
  EXPECT_EQ(WaitForSql(story, "SELECT group_concat(tparent || ':' || tname) FROM Story1", "0:jia,1:主角：林远", 5000),
            "0:jia,1:主角：林远");
  Shot("e2e_copy_dropped.png");
  Xdo({"key", "ctrl+F4"});
  EXPECT_TRUE(ClientEmptyAt(win, 238, 59, 3000)) << "the window did not close";
  KillAndCheck(story);
  EXPECT_EQ(Sql(story, "SELECT group_concat(tparent || ':' || tname) FROM Story1"), "0:jia,1:主角：林远");
  EXPECT_EQ(Sql(dir / "data" / "lib.l", "SELECT count(*) FROM region1"), "5");  // the library keeps its node
}

TEST_F(ProgramOnDisplay, TextTypedInTheStoryDesignWindowIsInTheFileWhenItCloses) {
  const fs::path story = StoryWithNode("design.t", "1, 0, 'jia', '01', 'start'");
  std::string win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  ClickAt(win, 44, 45);  // the story window's "小说" panel slides out
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  ClickAt(win, 93, 60);  // its "新建" menu
  std::string menu = WaitForPopup(win, 5000);
  ASSERT_FALSE(menu.empty()) << "the story window's menu did not open";
  Geometry m = GeometryOf(menu);
  ClickAt(menu, m.w / 2, m.h - 12);  // "故事设计", its last item
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  ClickAt(win, 650, 80);  // the novel's body text, at the right
  Xdo({"key", "ctrl+End"});
  Xdo({"type", "--delay", "60", "abc"});
  Shot("e2e_story_design.png");
  Xdo({"key", "ctrl+F4"});
  EXPECT_EQ(WaitForSql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1", "startabc", 5000), "startabc");
  int status;
  ASSERT_FALSE(Exited(&status));
  KillAndCheck(story);
}

}  // namespace

namespace {

// A display number with no X server behind it: no socket of that number, in the
// socket folder or among the abstract sockets.
int UnusedDisplayNumber() {
  std::string sockets = ReadFile("/proc/net/unix");
  for (int n = 999;; ++n) {
    std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
    if (!fs::exists(name) && sockets.find(name + "\n") == std::string::npos) return n;
  }
}

// With DISPLAY naming no server the program says so and ends with an error of
// its own, not the toolkit's abort.
TEST(ProgramWithoutItsDisplay, SaysSoAndEnds) {
  std::string display = ":" + std::to_string(UnusedDisplayNumber());
  Child c = Spawn({PV_PROGRAM}, nullptr, {"DISPLAY=" + display, "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"}, true);
  ASSERT_GT(c.pid, 0) << "cannot start " << PV_PROGRAM;
  std::string out;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (bool open = true; open && std::chrono::steady_clock::now() < deadline;) {
    pollfd p{c.out, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buf[4096];
    ssize_t n = read(c.out, buf, sizeof buf);
    if (n > 0) out.append(buf, std::size_t(n));
    else open = false;
  }
  close(c.out);
  int status = Reap(c.pid, 5000);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("Cannot open the display \"" + display + "\""), std::string::npos) << out;
  EXPECT_EQ(out.find("Reinstalling"), std::string::npos) << out;
}

// On an X server of which it is the only client (a bare server, as on a kiosk
// or a build machine) the program starts and shows its frame. Such a server
// resets when its last client leaves and turns away whoever connects
// meanwhile; this one, started with -terminate, ends there instead, so a
// program that left it for a moment before the toolkit connected finds none.
TEST(ProgramAloneOnItsDisplay, StartsAndShowsItsFrame) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  TestDisplay display;
  std::string why;
  if (!display.Start(&why, {"-terminate"})) GTEST_SKIP() << why;
  const fs::path dir = Install();
  ASSERT_FALSE(dir.empty());
  Child program = Spawn({(dir / "bin" / "penvro").string()}, nullptr, {}, true);
  struct Cleanup {
    Child& c;
    const fs::path& dir;
    ~Cleanup() {
      if (c.pid > 0) Reap(c.pid, 0), close(c.out);
      fs::remove_all(dir);
    }
  } cleanup{program, dir};
  ASSERT_GT(program.pid, 0);
  // Nobody else connects before the program went through its start: the
  // toolkit's display library is loaded when it is about to connect.
  int status = -1;
  auto ended = [&] {
    int st;
    if (waitpid(program.pid, &st, WNOHANG) != program.pid) return false;
    status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return true;
  };
  const std::string maps = "/proc/" + std::to_string(program.pid) + "/maps";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (ReadFile(maps).find("XcbQpa") == std::string::npos && !ended() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string frame;
  while (frame.empty() && status == -1 && std::chrono::steady_clock::now() < deadline) {
    RunProcess({"xdotool", "search", "--onlyvisible", "--name", "^Penvarro$"}, &frame, 2000);
    frame = Trim(frame);
    if (frame.empty() && !ended()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(frame.empty()) << "the frame never appeared";
  std::string out;
  if (status != -1) {
    char buf[4096];
    for (ssize_t n; (n = read(program.out, buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
  }
  EXPECT_EQ(status, -1) << "the program ended: " << out;
}

// A stand-in for the user's bus in the runtime folder, where a desktop session
// has one: it counts who connects and closes each connection at once (the
// connecting program then goes on without a bus).
class UserBusStandIn {
 public:
  explicit UserBusStandIn(const fs::path& socketPath) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string path = socketPath.string();
    if (fd_ < 0 || path.size() >= sizeof a.sun_path) return;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 8) != 0) return;
    ok_ = true;
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        const int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) ++connections_, close(c);
      }
    });
  }
  ~UserBusStandIn() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  bool Ok() const { return ok_; }
  int Connections() const { return connections_; }

 private:
  int fd_ = -1;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// A session bus launched for a display by the desktop's launcher (dbus-launch
// of dbus-x11, which the D-Bus library runs by its full path): it notes the
// bus's address and process in the user's home, "~/.dbus/session-bus/
// <machine>-<display>", and the bus ends with the display. When this goes,
// after the display, the bus has ended too; one that outlives the display
// fails the test and is ended here, so that no process is left behind.
class LaunchedBus {
 public:
  // Takes the bus noted in `note`, when there is one and it runs.
  void Take(const fs::path& note) {
    const std::string text = ReadFile(note.string());
    const std::size_t at = text.find("DBUS_SESSION_BUS_PID=");
    if (at == std::string::npos) return;
    const pid_t pid = pid_t(std::atol(text.c_str() + at + 21));
    if (pid > 0 && IsBus(pid)) pid_ = pid;
  }
  ~LaunchedBus() {
    if (pid_ <= 0) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (IsBus(pid_) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!IsBus(pid_)) return;
    ADD_FAILURE() << "the bus launched for the display outlived it";
    kill(pid_, SIGKILL);
  }

 private:
  static bool IsBus(pid_t pid) {
    return ReadFile("/proc/" + std::to_string(pid) + "/cmdline").find("dbus-daemon") != std::string::npos;
  }
  pid_t pid_ = -1;
};

// Started where no session bus is named, the program shows its frame without
// having a bus launched for the display. With an input method that talks
// over the bus the bus is still looked for, so that Chinese input keeps
// working: through the launcher where the runtime folder has no bus, at the
// user's bus where a desktop session keeps one there, and at the bus fcitx
// says it is on (then nothing is launched). A launch is seen whichever
// launcher the D-Bus library finds: a stand-in first on the path notes every
// call (the library runs it where the desktop's launcher is not installed),
// and the desktop's launcher notes the bus it started in the home, which is
// the test's own, as are the runtime and settings folders, whatever session
// runs it. A bus launched goes with the display.
TEST(ProgramAloneOnItsDisplay, WithNoSessionBusNamedItLaunchesNoneUnlessTheInputMethodNeedsOne) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  enum Bus { kNone, kUserBus, kFcitxSays };  // where a bus is to be found
  const struct {
    const char* module;
    Bus bus;
  } cases[] = {{"", kNone}, {"fcitx", kNone}, {"", kUserBus}, {"fcitx", kUserBus}, {"", kFcitxSays},
               {"fcitx", kFcitxSays}};
  std::string machine;
  for (const char* f : {"/var/lib/dbus/machine-id", "/etc/machine-id"})
    if (machine.empty()) machine = Trim(ReadFile(f));
  for (const auto& k : cases) {
  if (k.bus == kFcitxSays && machine.empty()) continue;  // fcitx names its bus by the machine
  SCOPED_TRACE(std::string("QT_IM_MODULE=") + k.module + " bus " + std::to_string(int(k.bus)));
  LaunchedBus launchedBus;  // (goes after the display)
  TestDisplay display;
  std::string why;
  // -noreset: xdotool's searches below may be the server's only client for a
  // moment; a server that reset when they left would turn the starting
  // program away (the bare server's own case is the test above)
  if (!display.Start(&why, {"-noreset"})) GTEST_SKIP() << why;
  const fs::path dir = Install();
  ASSERT_FALSE(dir.empty());
  const fs::path tools = dir / "tools", mark = dir / "launched", run = dir / "run", config = dir / "config",
                 home = dir / "home";
  for (const fs::path& d : {tools, config, run, home}) fs::create_directories(d);
  fs::permissions(run, fs::perms::owner_all);
  std::string number = std::getenv("DISPLAY");
  number = number.substr(number.rfind(':') + 1);
  number = number.substr(0, number.find('.'));
  const fs::path busNote = home / ".dbus" / "session-bus" / (machine + "-" + number);
  const auto launched = [&] { return fs::exists(mark) || fs::exists(busNote); };
  const auto launches = [&] { return ReadFile(mark.string()) + ReadFile(busNote.string()); };
  {
    std::ofstream launcher(tools / "dbus-launch");
    launcher << "#!/bin/sh\necho \"$@\" >> '" << mark.string() << "'\nexit 1\n";
  }
  fs::permissions(tools / "dbus-launch", fs::perms::owner_all);
  std::optional<UserBusStandIn> bus;
  if (k.bus == kUserBus) bus.emplace(run / "bus");
  if (k.bus == kFcitxSays) {
    bus.emplace(dir / "fcitxbus");
    fs::create_directories(config / "fcitx" / "dbus");
    std::ofstream said(config / "fcitx" / "dbus" / (machine + "-" + number), std::ios::binary);
    said << "unix:path=" << (dir / "fcitxbus").string() << ",guid=0123456789abcdef0123456789abcdef" << '\0'
         << "\x01\x02\x03\x04\x05\x06\x07\x08";
  }
  if (bus) {
    ASSERT_TRUE(bus->Ok()) << "no stand-in for the bus";
  }
  const char* path = std::getenv("PATH");
  Child program = Spawn({(dir / "bin" / "penvro").string()}, nullptr,
                        {"DBUS_SESSION_BUS_ADDRESS", std::string("QT_IM_MODULE=") + k.module,
                         "XDG_RUNTIME_DIR=" + run.string(), "XDG_CONFIG_HOME=" + config.string(),
                         "HOME=" + home.string(),
                         "PATH=" + tools.string() + ":" + (path ? path : "/usr/bin:/bin")},
                        true);
  struct Cleanup {
    Child& c;
    const fs::path& dir;
    ~Cleanup() {
      if (c.pid > 0) Reap(c.pid, 0), close(c.out);
      fs::remove_all(dir);
    }
  } cleanup{program, dir};
  ASSERT_GT(program.pid, 0);
  std::string frame;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (frame.empty() && std::chrono::steady_clock::now() < deadline) {
    RunProcess({"xdotool", "search", "--onlyvisible", "--name", "^Penvarro$"}, &frame, 2000);
    frame = Trim(frame);
    if (frame.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (frame.empty()) {
    kill(program.pid, SIGKILL);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(program.out, buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
    FAIL() << "the frame never appeared: " << out;
  }
  if (*k.module && !bus) {
    // the launch is waited for: the launcher starts a bus before it answers
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!launched() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } else {
    // what the start does after the first paint has had time to run too
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  // what the program did in its whole life: it ends before it is judged
  Reap(program.pid, 0);
  close(program.out);
  program.pid = -1;
  launchedBus.Take(busNote);
  const int connected = bus ? bus->Connections() : 0;
  if (!*k.module) {
    EXPECT_FALSE(launched()) << "a session bus was launched: " << launches();
    EXPECT_EQ(connected, 0) << "the user's bus was looked for with no input method that needs it";
  } else if (bus) {
    EXPECT_GT(connected, 0) << "the input method's bus was not looked for";
    EXPECT_FALSE(launched()) << "a bus was launched beside the user's: " << launches();
  } else {
    EXPECT_TRUE(launched()) << "the input method's bus was not looked for";
  }
  }
}

}  // namespace

// End to end: each library window opened from the frame's 视图 menu, one edit
// typed into it, the window closed, and the edit found in the library file.
namespace {

using namespace pve2e;

// Where 视图 stands on the frame's main-menu bar, and the items of its menu.
constexpr int kViewMenuX = 17, kViewMenuY = 90;
enum ViewItem { kNarrativeItem, kDesignItem, kTemplateItem };
// The items' heights and the rule between the second and the third.
constexpr int kFirstItemY = 14, kItemPitch = 23, kRuleHeight = 9;
int ItemY(ViewItem Item) {
  return kFirstItemY + kItemPitch * int(Item) + (Item >= kTemplateItem ? kRuleHeight : 0);
}

class LibraryWindowsOnDisplay : public ProgramOnDisplay {
 protected:
  fs::path Library() const { return dir / "data" / "lib.l"; }

  // Starts the program and opens Item from the 视图 menu; the frame's window.
  std::string OpenFromViewMenu(ViewItem Item, const char* Shot_) {
    std::string win = Start();
    EXPECT_FALSE(win.empty()) << "the frame never appeared";
    if (win.empty()) return win;
    ClickAt(win, kViewMenuX, kViewMenuY);
    std::string menu = WaitForPopup(win, 5000);
    EXPECT_FALSE(menu.empty()) << "the 视图 menu did not open";
    if (menu.empty()) return {};
    Shot(std::string(Shot_) + "_menu.png");
    ClickAt(menu, GeometryOf(menu).w / 2, ItemY(Item));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    return win;
  }
  // Types ASCII at the end of the text of the editor at (X, Y): xdotool types
  // other characters by remapping a key for each, which a loaded display may
  // miss (the input method's path is tested headless).
  void TypeInto(const std::string& Win, int X, int Y) {
    ClickAt(Win, X, Y);
    Xdo({"key", "ctrl+End"});
    Xdo({"type", "--delay", "60", "abc xyz"});
  }
  // Closes the active child window of the frame.
  void CloseChild(const std::string& Win) { Xdo({"key", "ctrl+F4"}); }
  // Polls the library until Query gives Want, for at most five seconds.
  std::string WaitForQuery(const std::string& Query, const std::string& Want) {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((got = Sql(Library(), Query)) != Want && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return got;
  }
  void ExpectSoundAndEnd() {
    EXPECT_EQ(IntegrityCheck(Library()), "ok");
    int status;
    EXPECT_FALSE(Exited(&status)) << "the program ended";
  }
};

// 设计分子: notes typed into the design-element window reach the file when the
// window closes.
TEST_F(LibraryWindowsOnDisplay, TheDesignElementWindowSavesItsEditWhenClosed) {
  std::string win = OpenFromViewMenu(kDesignItem, "e2e_design");
  ASSERT_FALSE(win.empty());
  TypeInto(win, 440, 200);
  Shot("e2e_design.png");
  EXPECT_EQ(Sql(Library(), "SELECT count(*) FROM region1 WHERE ttext1 LIKE '%abc xyz%'"), "0")
      << "saved before the window closed";
  CloseChild(win);
  EXPECT_EQ(WaitForQuery("SELECT count(*) FROM region1 WHERE ttext1 LIKE '%abc xyz%'", "1"), "1");
  ExpectSoundAndEnd();
}

// 叙述分子: a narrative table chosen from the keyboard, its body text typed
// into, the window closed: the text is in the file.
TEST_F(LibraryWindowsOnDisplay, TheNarrativeElementWindowSavesItsEditWhenClosed) {
  std::string win = OpenFromViewMenu(kNarrativeItem, "e2e_narrative");
  ASSERT_FALSE(win.empty());
  // The table chooser on the panel's bar: drop it down, take its row.
  ClickAt(win, 100, 59);
  Xdo({"key", "alt+Down"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Xdo({"key", "Down"});
  Xdo({"key", "Return"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  TypeInto(win, 470, 200);
  Shot("e2e_narrative.png");
  CloseChild(win);
  EXPECT_EQ(WaitForQuery("SELECT count(*) FROM mem1 WHERE ttext2 LIKE '%abc xyz%'", "1"), "1");
  ExpectSoundAndEnd();
}

// 设计模板: notes typed into the library side of the template window reach the
// file when the author moves to another node; closing keeps them.
TEST_F(LibraryWindowsOnDisplay, TheTemplateWindowWritesItsEditWhenTheAuthorMovesOn) {
  std::string win = OpenFromViewMenu(kTemplateItem, "e2e_template");
  ASSERT_FALSE(win.empty());
  ClickAt(win, 100, 82);  // 人物 in the library tree
  TypeInto(win, 320, 200);
  ClickAt(win, 100, 100);  // 地点
  Shot("e2e_template.png");
  CloseChild(win);
  EXPECT_EQ(WaitForQuery("SELECT tid FROM region1 WHERE ttext1 LIKE '%abc xyz%'", "1"), "1");
  ExpectSoundAndEnd();
}

// 设计模板: notes typed into a template node and the window closed with
// Ctrl+F4 are in the library file at once: the program killed a moment later
// loses nothing.
TEST_F(LibraryWindowsOnDisplay, TheTemplateWindowsNotesSurviveAKillAfterTheWindowCloses) {
  std::string win = OpenFromViewMenu(kTemplateItem, "e2e_template_kill");
  ASSERT_FALSE(win.empty());
  ClickAt(win, 504, 82);    // 第一幕：铺垫 in the template tree
  TypeInto(win, 656, 159);  // its notes beside the tree
  Shot("e2e_template_kill.png");
  EXPECT_EQ(Sql(Library(), "SELECT count(*) FROM story1 WHERE ttext1 LIKE '%abc xyz%'"), "0")
      << "saved before the window closed";
  CloseChild(win);
  ASSERT_TRUE(ClientEmptyAt(win, 300, 200, 5000)) << "the window did not close";
  KillAndCheck(Library());
  EXPECT_EQ(Sql(Library(), "SELECT tid FROM story1 WHERE ttext1 LIKE '%abc xyz%'"), "1");
}

}  // namespace
