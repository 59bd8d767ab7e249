#include <poll.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include "platform/backend/desktop/tests/clipholder.h"
#include "platform/backend/desktop/tests/e2e/programfixture.h"
#include "platform/backend/desktop/tests/windowmanager.h"

// End to end: what the author has open is never lost or stranded, whatever
// ends the program or stands in the way: a signal (also in the middle of a
// slow paste), the display going away, a pane with no record, a notification
// area that goes away or never answers, a slow clipboard holder, a file name
// that is not there.
namespace {

using namespace pve2e;

// Where the story window's body text and its toolbar's "保存" stand.
constexpr int kBodyX = 400, kBodyY = 200, kSaveX = 420, kSaveY = 39;

class AuthorsWorkOnDisplay : public ProgramOnDisplay {
 protected:
  // Into the body text at its end, then ASCII typed (see above).
  void TypeIntoBody(const std::string& Win, const std::string& Text) {
    ClickAt(Win, kBodyX, kBodyY);
    Xdo({"key", "ctrl+End"});
    Xdo({"type", "--delay", "60", Text});
  }
  // Hides the frame to the notification area by its close command; whether
  // it went and the area shows the icon.
  bool CloseToTheIcon(const std::string& Win) {
    ClickAt(Win, kBodyX, kBodyY);
    Xdo({"key", "alt+F4"});
    auto hidden = [this] { return !FrameVisible() && !tray->Poll().empty() && tray->Shows(tray->Poll().back()); };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!hidden() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return hidden();
  }
  // A double click on the icon the area shows, its presses `PaceMs` apart.
  void DoubleClickTheIcon(int PaceMs) {
    const std::string icon = std::to_string(tray->Poll().back());
    Xdo({"mousemove", "--sync", "--window", icon, "12", "12"});
    Xdo({"click", "--repeat", "2", "--delay", std::to_string(PaceMs), "1"});
  }
  // Types `Text` at the end of the body text and stores it with 保存.
  void TypeAndSave(const std::string& Win, const std::string& Text) {
    TypeIntoBody(Win, Text);
    ClickAt(Win, kSaveX, kSaveY);
  }
  // The names in the story folder.
  std::vector<std::string> Stories() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "story")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // What the program has written to its output so far (its error output
  // goes there too when it was started so).
  std::string Output() {
    char buf[4096];
    for (;;) {
      pollfd p{program.out, POLLIN, 0};
      if (program.out < 0 || poll(&p, 1, 0) <= 0) break;
      const ssize_t n = read(program.out, buf, sizeof buf);
      if (n <= 0) break;
      output_.append(buf, std::size_t(n));
    }
    return output_;
  }

 private:
  std::string output_;
};

// Text typed into a node and not yet posted is in the file when the
// program is told to end by SIGTERM (as `kill` and a session manager do),
// even when a second SIGTERM follows while it saves; the program ends by
// itself with success.
TEST_F(AuthorsWorkOnDisplay, TextNotYetPostedIsSavedWhenTheProgramIsTerminated) {
  const fs::path story = StoryWithNode("term.t", "1, 0, '甲', '01', '开头'");
  const std::string win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  TypeIntoBody(win, "abc");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(Sql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1"), "开头") << "posted before the signal";
  kill(program.pid, SIGTERM);
  kill(program.pid, SIGTERM);
  const int status = WaitForExit(10000);
  ASSERT_EQ(program.pid, -1) << "SIGTERM did not end the program";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(IntegrityCheck(story), "ok");
  EXPECT_EQ(Sql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1"), "开头abc");
  EXPECT_EQ(IntegrityCheck(dir / "data" / "lib.l"), "ok");
}

// The same when the display server itself ends (the session closing): the
// program saves what it holds and ends, with success.
TEST_F(AuthorsWorkOnDisplay, TextNotYetPostedIsSavedWhenTheDisplayEnds) {
  // A display of its own, which only the program and the test's tools use.
  TestDisplay own;
  std::string why;
  if (!own.Start(&why, {"-noreset"})) GTEST_SKIP() << why;
  const fs::path story = StoryWithNode("display.t", "1, 0, '甲', '01', '开头'");
  const std::string win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  TypeIntoBody(win, "xyz");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(Sql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1"), "开头") << "posted before the display ended";
  own.Close();
  const int status = WaitForExit(10000);
  ASSERT_EQ(program.pid, -1) << "the program outlived its display";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(IntegrityCheck(story), "ok");
  EXPECT_EQ(Sql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1"), "开头xyz");
}

// SIGTERM two seconds into a paste of a large text that another program
// sends in slow pieces: the transfer is given up and the program saves what
// it holds (the text typed before the paste) and ends within seconds, with
// success; nothing of the paste is half stored.
TEST_F(AuthorsWorkOnDisplay, TerminatedDuringASlowPasteTheProgramSavesAndEndsWithinSeconds) {
  const fs::path story = StoryWithNode("slowpaste.t", "1, 0, '甲', '01', '开头'");
  const std::string win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  TypeIntoBody(win, "abc");
  std::string text;
  while (text.size() < (std::size_t(8) << 20)) text += "夜里下了一场雨，巷口的灯一盏一盏亮起来。\n";
  // a minute and more for the whole of it
  PiecewiseOwner holder(text, 32 << 10, nullptr, 250);
  ASSERT_TRUE(holder.Start());
  Xdo({"key", "ctrl+v"});
  const auto pasted = std::chrono::steady_clock::now();
  auto deadline = pasted + std::chrono::seconds(10);
  while (holder.PiecesSent() < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_GE(holder.PiecesSent(), 3) << "the paste never started the transfer";
  std::this_thread::sleep_until(std::max(pasted + std::chrono::seconds(2), std::chrono::steady_clock::now()));
  kill(program.pid, SIGTERM);
  const int status = WaitForExit(5000);
  ASSERT_EQ(program.pid, -1) << "the program still ran 5 s after SIGTERM, " << holder.PiecesSent()
                             << " pieces into the transfer";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(IntegrityCheck(story), "ok");
  EXPECT_EQ(Sql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1"), "开头abc");
}

// A new story made by 文件 → 新建 has a novel table but no node yet: its body
// text takes no typing and a message says why; nothing reaches the file.
// Then, as the README's first steps go, a node added from the tree's menu
// takes the first sentence, which 保存 writes to the file.
TEST_F(AuthorsWorkOnDisplay, ANewStoryWithNoNodeRefusesTypingWithAMessageUntilANodeIsAdded) {
  const std::string win = Start();
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  ClickAt(win, 17, 50);  // 文件, then 新建
  const std::string menu = WaitForPopup(win, 5000);
  ASSERT_FALSE(menu.empty()) << "the File menu did not open";
  ClickAt(menu, GeometryOf(menu).w / 2, kNewItemY);
  const std::string input = WaitForWindow("^新建文件:$", 5000);
  ASSERT_FALSE(input.empty()) << "the new-file box did not open";
  ClickAt(input, 150, 56);
  Xdo({"type", "--delay", "60", "first"});
  Xdo({"key", "Return"});
  const fs::path story = dir / "story" / "first.t";
  ASSERT_FALSE(WaitForWindow("^Penvarro - \\[first\\]$", 10000).empty()) << "the new story did not open";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  TypeIntoBody(win, "lost");
  const std::string message = WaitForPopup(win, 5000);
  Shot("e2e_no_node_message.png");
  ASSERT_FALSE(message.empty()) << "typing into a story without a node said nothing";
  Xdo({"key", "Return"});
  EXPECT_EQ(WaitForPopup(win, 300), "") << "the message stayed";
  ClickAt(win, kSaveX, kSaveY);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Sql(story, "SELECT count(*) FROM Story1"), "0") << "typing with no node made a record";

  // the 小说 panel slides out; the tree's menu adds a node
  ClickAt(win, 44, 45);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  ClickAt(win, 100, 120, 3);
  const std::string treeMenu = WaitForPopup(win, 5000);
  ASSERT_FALSE(treeMenu.empty()) << "the tree's menu did not open";
  ClickAt(treeMenu, GeometryOf(treeMenu).w / 2, 12);  // 添加
  EXPECT_EQ(WaitForSql(story, "SELECT count(*) FROM Story1", "1", 5000), "1") << "no node was added";
  TypeIntoBody(win, "The first sentence.");
  Shot("e2e_first_sentence.png");
  ClickAt(win, kSaveX, kSaveY);
  EXPECT_EQ(WaitForSql(story, "SELECT ttext2 FROM Story1", "The first sentence.", 5000), "The first sentence.");
  int status;
  EXPECT_FALSE(Exited(&status));
}

// A double click on the notification icon brings the hidden frame back, its
// presses 100 or 200 ms apart, every time, in an area that lays its icons out
// as a panel does: the menu its first press opens (stood clear of the
// pointer, above it, as the area stands at the foot of the screen) takes
// nothing from the second, and is gone with it. The frame then takes the
// author's work again.
TEST_F(AuthorsWorkOnDisplay, ADoubleClickOnTheIconBringsTheFrameBackAtEveryPace) {
  WindowManager wm;
  std::string why;
  if (!wm.Start(&why)) GTEST_SKIP() << why;
  tray = std::make_unique<TrayHost>(1000, 1024 - 32);
  tray->AlignRight();
  if (!tray->Start(&why)) GTEST_SKIP() << why;
  const fs::path story = StoryWithNode("double.t", "1, 0, '甲', '01', '开头'");
  const std::string win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  std::string typed = "开头";
  for (const int pace : {100, 200}) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(std::to_string(pace) + " ms apart, round " + std::to_string(round));
      ASSERT_TRUE(CloseToTheIcon(win)) << "the frame did not hide behind the icon";
      DoubleClickTheIcon(pace);
      const bool back = !WaitForFrame(5000).empty();
      if (!back) Shot("e2e_double_click_icon_" + std::to_string(pace) + ".png");
      ASSERT_TRUE(back) << "a double click on the icon did not bring the frame back";
      EXPECT_EQ(WaitForPopup(win, 300), "") << "the icon's menu stayed open";
      int status;
      ASSERT_FALSE(Exited(&status)) << "the double click ended the program";
      // the frame takes the author's work again (no menu holds the pointer,
      // and the Alt of the Alt+F4 that hid it is not taken for held)
      const std::string letter(1, char('a' + round + (pace == 200 ? 3 : 0)));
      TypeAndSave(win, letter);
      typed += letter;
      EXPECT_EQ(WaitForSql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1", typed, 5000), typed);
    }
  }
}

// The notification area goes (its program killed) while the frame is hidden
// behind the icon, whether the area kept the icon's window or took it with
// it: the frame comes back at once, since nothing else could bring it back.
// An area started again takes the icon at the next close, and a double click
// on it brings the frame back.
TEST_F(AuthorsWorkOnDisplay, WhenTheNotificationAreaGoesTheHiddenFrameComesBack) {
  WindowManager wm;
  std::string why;
  if (!wm.Start(&why)) GTEST_SKIP() << why;
  const fs::path story = StoryWithNode("areagoes.t", "1, 0, '甲', '01', '开头'");
  std::string win;
  for (const bool keepsIcons : {true, false}) {
    SCOPED_TRACE(keepsIcons ? "the area keeps the icon's window" : "the area takes the icon's window with it");
    tray = std::make_unique<TrayHost>(1000, 1024 - 32, true, keepsIcons);
    tray->AlignRight();
    ASSERT_TRUE(tray->Start(&why)) << why;
    if (win.empty()) win = StartOn(story);
    ASSERT_FALSE(win.empty()) << "the frame never appeared";
    ASSERT_TRUE(CloseToTheIcon(win)) << "the frame did not hide behind the icon";
    tray.reset();
    const bool back = !WaitForFrame(3000).empty();
    if (!back) Shot("e2e_area_gone.png");
    EXPECT_TRUE(back) << "with the area gone the frame stayed out of reach";
    int status;
    ASSERT_FALSE(Exited(&status)) << "the area's going ended the program";
  }
  tray = std::make_unique<TrayHost>(1000, 1024 - 32);
  tray->AlignRight();
  ASSERT_TRUE(tray->Start(&why)) << why;
  ASSERT_TRUE(CloseToTheIcon(win)) << "the frame did not hide behind the new area's icon";
  DoubleClickTheIcon(150);
  EXPECT_FALSE(WaitForFrame(5000).empty()) << "the new area's icon did not bring the frame back";
  TypeAndSave(win, "z");
  EXPECT_EQ(WaitForSql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1", "开头z", 5000), "开头z");
}

// A notification area that owns its place but never embeds the icon: closing
// the frame neither leaves it hidden behind an icon nobody shows nor ends the
// program by itself. The frame comes back and asks; "否" keeps the program
// running, "是" saves and ends it.
TEST_F(AuthorsWorkOnDisplay, WithANotificationAreaThatNeverAnswersTheProgramEndsOnlyWhenTheAuthorSaysSo) {
  tray = std::make_unique<TrayHost>(1000, 0, false);
  std::string why;
  if (!tray->Start(&why)) GTEST_SKIP() << why;
  const fs::path story = StoryWithNode("mute.t", "1, 0, '甲', '01', '开头'");
  const std::string win = StartOn(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  TypeIntoBody(win, "abc");
  Xdo({"key", "alt+F4"});
  std::string question = WaitForPopup(win, 10000);
  Shot("e2e_mute_area.png");
  int ended;
  ASSERT_FALSE(question.empty()) << "closing with an icon nobody shows said nothing"
                                 << (Exited(&ended) ? " and ended the program" : "");
  EXPECT_GE(tray->Requests(), 1) << "the program never asked the area for its icon";
  Xdo({"key", "n"});
  EXPECT_EQ(WaitForExit(3000), -1) << "the program ended though the author said no";
  EXPECT_TRUE(FrameVisible()) << "the frame stayed hidden behind an icon nobody shows";
  EXPECT_EQ(WaitForPopup(win, 300), "") << "the question stayed";

  ClickAt(win, kBodyX, kBodyY);
  Xdo({"key", "alt+F4"});
  question = WaitForPopup(win, 10000);
  ASSERT_FALSE(question.empty()) << "the second close said nothing";
  Xdo({"key", "y"});
  const int status = WaitForExit(15000);
  ASSERT_EQ(program.pid, -1) << "the author's yes did not end the program";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Sql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1"), "开头abc");
  EXPECT_EQ(IntegrityCheck(story), "ok");
}

// Another program's window with a property of 5 KB of text, watched for any
// change to its properties.
class Bystander : public OtherProgram {
 public:
  bool Start() {
    if (!Connect(XCB_EVENT_MASK_PROPERTY_CHANGE)) return false;
    std::string notes;
    while (notes.size() < 5120) notes += "笔记";
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, Atom("PV_NOTES"), Atom("UTF8_STRING"), 8,
                        uint32_t(notes.size()), notes.data());
    xcb_flush(c_);
    Changes();  // its own change
    return true;
  }
  std::string Id() const { return std::to_string(window_); }
  // How many changes of its properties came since the last call.
  int Changes() {
    xcb_aux_sync();
    int n = 0;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
      n += (e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
      free(e);
    }
    return n;
  }

 private:
  void xcb_aux_sync() { free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
};

// A clipboard holder that answers only after seven seconds: a paste waits its
// bounded while and says in Chinese that the holder did not answer, and
// another program's window with a large text property is left exactly as it
// was (the program looks at and changes nothing of other programs).
TEST_F(AuthorsWorkOnDisplay, ASlowClipboardHolderGetsAChineseMessageAndOtherWindowsAreLeftAlone) {
  if (!OnPath("xprop")) GTEST_SKIP() << "xprop is not installed";
  Bystander bystander;
  ASSERT_TRUE(bystander.Start());
  std::string before;
  ASSERT_EQ(RunProcess({"xprop", "-id", bystander.Id(), "PV_NOTES"}, &before, 2000), 0);
  ASSERT_NE(before.find("笔记"), std::string::npos) << before;

  const fs::path story = StoryWithNode("slow.t", "1, 0, '甲', '01', '开头'");
  program = Spawn({Program(), story.string()}, nullptr, {}, true);
  ASSERT_GT(program.pid, 0);
  const std::string win = WaitForFrame(15000);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  SilentOwner slow(SilentOwner::AnswersSlowly, 7000);
  ASSERT_TRUE(slow.Start());
  ClickAt(win, kBodyX, kBodyY);
  Xdo({"key", "ctrl+End"});
  RunProcess({"xdotool", "key", "ctrl+v"}, nullptr, 20000);
  std::string message;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (message.empty() && std::chrono::steady_clock::now() < deadline) message = WaitForPopup(win, 500);
  Shot("e2e_slow_clipboard.png");
  ASSERT_FALSE(message.empty()) << "the paste said nothing";
  // the whole wait the holder was given, not the short second one of the same paste
  EXPECT_NE(Output().find("在 5 秒内没有应答"), std::string::npos) << Output();
  Xdo({"key", "Return"});
  std::string after;
  ASSERT_EQ(RunProcess({"xprop", "-id", bystander.Id(), "PV_NOTES"}, &after, 2000), 0);
  EXPECT_TRUE(after == before) << "the bystander's property changed";
  EXPECT_EQ(bystander.Changes(), 0) << "a property of another program's window was touched";
  int status;
  EXPECT_FALSE(Exited(&status));
  EXPECT_EQ(Sql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1"), "开头");
}

// A holder that offers text and sends numbers under its name: the paste into
// the body text is refused with a message (in Chinese, the output says why)
// and nothing goes in. One that sends text with a byte that is no UTF-8:
// the text goes in with a "?" in its place, and the author is told.
TEST_F(AuthorsWorkOnDisplay, ClipboardDataThatIsNoTextIsRefusedAndTextWithBrokenBytesGoesInWithANotice) {
  const fs::path story = StoryWithNode("typed.t", "1, 0, '甲', '01', '开头'");
  program = Spawn({Program(), story.string()}, nullptr, {}, true);
  ASSERT_GT(program.pid, 0);
  const std::string win = WaitForFrame(15000);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const struct {
    const char* name;
    const char* type;
    int format;
    std::string data;
    const char* file;  // the body text saved afterwards
  } cases[] = {
      {"numbers", "INTEGER", 32, std::string(8, 'A'), "开头"},
      {"a byte that is no UTF-8", "UTF8_STRING", 8, "\xE4\xB9\x99\xFF", "开头乙?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TypedOwner holder(c.type, c.format, c.data);
    ASSERT_TRUE(holder.Start());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ClickAt(win, kBodyX, kBodyY);
    Xdo({"key", "ctrl+End"});
    Xdo({"key", "ctrl+v"});
    const std::string message = WaitForPopup(win, 5000);
    Shot(std::string("e2e_typed_clipboard_") + c.type + ".png");
    ASSERT_FALSE(message.empty()) << "the paste said nothing";
    Xdo({"key", "Return"});
    EXPECT_EQ(WaitForPopup(win, 500), "") << "Return did not close the message";
    ClickAt(win, kSaveX, kSaveY);
    EXPECT_EQ(WaitForSql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1", c.file, 5000), c.file);
  }
  EXPECT_NE(Output().find("不是文字（类型为 INTEGER，每项 32 位）"), std::string::npos) << Output();
  int status;
  EXPECT_FALSE(Exited(&status));
}

// 打开 with a name that is not there makes no file and says the file does not
// exist; the dialog starts in the story folder, so a story's bare name there
// opens it.
TEST_F(AuthorsWorkOnDisplay, OpeningANameThatIsNotThereSaysSoAndMakesNoFile) {
  StoryWithNode("old.t", "1, 0, '甲', '01', '开头'");
  const std::vector<std::string> stories = Stories();
  const std::string win = Start();
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  ClickAt(win, 17, 50);  // 文件, then 打开
  const std::string menu = WaitForPopup(win, 5000);
  ASSERT_FALSE(menu.empty()) << "the File menu did not open";
  ClickAt(menu, GeometryOf(menu).w / 2, kOpenItemY);
  const std::string dialog = WaitForWindow("^打开$", 5000);
  ASSERT_FALSE(dialog.empty()) << "the open dialog did not open";
  ClickAt(dialog, 200, 276);  // its name box
  Xdo({"type", "--delay", "60", "nothere"});
  Xdo({"key", "Return"});
  // the dialog's warning, captioned as the dialog is, above it
  const auto dialogs = [this] {
    std::string out;
    RunProcess({"xdotool", "search", "--onlyvisible", "--name", "^打开$"}, &out, 2000, [this] { Pump(); });
    return std::count(out.begin(), out.end(), '\n');
  };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (dialogs() < 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Shot("e2e_open_missing.png");
  ASSERT_EQ(dialogs(), 2) << "opening a name that is not there said nothing";
  Xdo({"key", "Return"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Stories(), stories) << "opening made a file";
  EXPECT_FALSE(fs::exists("nothere")) << "opening made a file in the working folder";
  EXPECT_FALSE(fs::exists("nothere.t")) << "opening made a file in the working folder";
  // the name box again, with the old story's name: it opens from the story folder
  Xdo({"key", "End"});
  Xdo({"key", "shift+Home"});
  Xdo({"type", "--delay", "60", "old.t"});
  Xdo({"key", "Return"});
  EXPECT_FALSE(WaitForWindow("^Penvarro - \\[old\\]$", 10000).empty()) << "the story folder's story did not open";
  EXPECT_EQ(Stories(), stories);
}

}  // namespace
