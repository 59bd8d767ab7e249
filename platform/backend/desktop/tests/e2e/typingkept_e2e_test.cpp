// End to end: the author's typing where it could go astray, driven with X
// input under a window manager, the files read back after each step: the
// story file with SQL, every other file by its MD5. A full disk at the end
// of the session, a story file that stops taking saves, a floating panel or
// another window taking the focus, a narrative window with no table, a
// damaged story, and the message boxes of the start.
#include <sys/mount.h>

#include <QCryptographicHash>
#include <QFile>
#include <csignal>
#include <fstream>
#include <map>

#include "platform/backend/desktop/tests/clipholder.h"
#include "platform/backend/desktop/tests/e2e/programfixture.h"
#include "platform/backend/desktop/tests/windowmanager.h"

namespace {

using namespace pve2e;

// In the frame at its first size with the story window maximised in it:
constexpr int kBodyX = 400, kBodyY = 200;        // the body text
constexpr int kSaveX = 420, kSaveY = 39;         // 保存 on the body text's toolbar
constexpr int kNovelTabX = 44, kNovelTabY = 45;  // the 小说 tab on the left hide bar
constexpr int kPinX = 260, kCaptionY = 35;       // the pin on the slid-out panels' caption
constexpr int kNodeX = 112, kFirstNodeY = 84, kNodeStep = 18;  // the nodes of the slid-out tree
// The frame's 视图 menu and its 叙述分子.
constexpr int kMenuX = 17, kViewMenuY = 90, kNarrativeItemY = 14;

// Another program's plain window, which the window manager gives the
// keyboard when it is clicked.
class OtherWindow : public OtherProgram {
 public:
  bool Start() {
    if (!Connect()) return false;
    shown_ = xcb_generate_id(c_);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    const uint32_t white = screen->white_pixel;
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, shown_, root_, 900, 600, 300, 100, 1, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, &white);
    const std::string name = "another program";
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, shown_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        uint32_t(name.size()), name.data());
    xcb_map_window(c_, shown_);
    xcb_flush(c_);
    return true;
  }

 private:
  xcb_window_t shown_ = 0;
};

class TypingKeptOnDisplay : public ProgramOnDisplay {
 protected:
  WindowManager wm;
  std::string win;

  void SetUp() override {
    ProgramOnDisplay::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string why;
    if (!wm.Start(&why)) GTEST_SKIP() << why;
    for (const char* d : {"home", "data-home", "tmp"}) fs::create_directories(dir / d);
  }
  void TearDown() override {
    if (!full_.empty()) {
      umount2(full_.c_str(), MNT_DETACH);
      full_.clear();
    }
    ProgramOnDisplay::TearDown();
  }
  // The program's own places for the user's files, inside the test's folder.
  std::vector<std::string> Env() const {
    return {"HOME=" + (dir / "home").string(), "XDG_CONFIG_HOME=" + (dir / "home/.config").string(),
            "XDG_DATA_HOME=" + (dir / "data-home").string(), "TMPDIR=" + (dir / "tmp").string()};
  }
  // Starts the program on `story` (none: no story) and waits for its frame.
  std::string Open(const fs::path& story, const std::vector<std::string>& env = {}) {
    std::vector<std::string> e = Env();
    for (const std::string& x : env) {
      const auto name = [](const std::string& v) { return v.substr(0, v.find('=')); };
      std::erase_if(e, [&](const std::string& y) { return name(y) == name(x); });
      e.push_back(x);
    }
    if (!StartProbed(story.empty() ? std::vector<std::string>{} : std::vector<std::string>{story.string()}, e))
      return {};
    std::string w = WaitForFrame(15000);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return w;
  }
  void TypeIntoBody(const std::string& text) {
    ClickAt(win, kBodyX, kBodyY);
    Xdo({"key", "ctrl+End"});
    Xdo({"type", "--delay", "50", text});
  }
  // The tree slid out of the 小说 tab, then its node `n` (0 the first) clicked.
  void ClickNode(int n) {
    ClickAt(win, kNovelTabX, kNovelTabY);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ClickAt(win, kNodeX, kFirstNodeY + n * kNodeStep);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  // A message box of the program shows within `ms`: answered with `keys`.
  void Answer(const std::vector<std::string>& keys, int ms = 5000) {
    const std::string box = WaitForPopup(win, ms);
    ASSERT_FALSE(box.empty()) << "no message came";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<std::string> args = {"key", "--delay", "80"};
    args.insert(args.end(), keys.begin(), keys.end());
    Xdo(args);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  static std::string Body(const fs::path& story, int id) {
    return Sql(story, "SELECT ttext2 FROM Story1 WHERE tid = " + std::to_string(id));
  }
  // The MD5 of every file under the installation, those in `changing` left out.
  std::map<std::string, std::string> Sums(const std::vector<fs::path>& changing = {}) {
    std::map<std::string, std::string> sums;
    for (const auto& e : fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied)) {
      if (!e.is_regular_file() || e.path().filename() == "probe.sock") continue;
      if (std::find(changing.begin(), changing.end(), e.path()) != changing.end()) continue;
      QFile f(QString::fromStdString(e.path().string()));
      if (!f.open(QIODevice::ReadOnly)) continue;
      sums[e.path().string()] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex().toStdString();
    }
    return sums;
  }
  static std::string Bytes(const fs::path& file) {
    std::ifstream f(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  // Text files of the program's rescue ("<story>-未存入的文字-…") under `folder`.
  static std::vector<fs::path> Rescued(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec))
      if (e.path().filename().string().find("-未存入的文字-") != std::string::npos) files.push_back(e.path());
    return files;
  }
  // A file system of 128 KB at dir/full holding the story folder `full/story`
  // and the installation's out folder; false when none can be mounted here.
  bool SmallDisk() {
    full_ = (dir / "full").string();
    fs::create_directories(full_);
    if (mount("tmpfs", full_.c_str(), "tmpfs", 0, "size=128k") != 0) {
      full_.clear();
      return false;
    }
    fs::create_directories(dir / "full/story");
    fs::create_directories(dir / "full/out");
    fs::remove_all(dir / "out");
    fs::create_directory_symlink(dir / "full/out", dir / "out");
    return true;
  }
  // What is left of the small disk taken by another file.
  void FillTheDisk() {
    std::FILE* f = std::fopen((dir / "full/filler").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
  }
  // A story on the small disk, one node 01.甲 with "开头".
  fs::path StoryOnTheSmallDisk() {
    const fs::path story = dir / "full/story/full.t";
    fs::copy_file(dir / "data/template.te", story);
    EXPECT_EQ(Sql(story, "INSERT INTO Story1 (tid, tparent, tname, tsortid, ttext2) VALUES (1, 0, '甲', '01', '开头')"),
              "");
    return story;
  }
  // The next start: its first message says where the typing went; Return
  // answers it and the frame comes.
  std::string NextStartSays() {
    if (!StartProbed({}, Env())) return "<the program did not start>";
    const std::string box = WaitForWindow("penvarro\\.org", 15000);
    if (box.empty()) return "<the next start said nothing>";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string said = Said();
    Xdo({"key", "Return"});
    EXPECT_FALSE(WaitForFrame(15000).empty()) << "the frame never came after the message";
    KillAndCheck(dir / "data/lib.l");
    return said;
  }

 private:
  std::string full_;
};

// ---------------------------------------------------------------------------
// the end of the session on a full disk

struct Ending {
  const char* name;
  int signal;  // 0: the display goes away
};

class FullDiskAtTheEnd : public TypingKeptOnDisplay, public ::testing::WithParamInterface<Ending> {};

// The story's folder and the installation's out folder on one full disk of
// 128 KB: the program ended with seven characters typed and not saved keeps
// them in a text file in the user's data folder; the story file and every
// other file stay as they were, and the next start says where the text file
// is. The text file names the node as the tree shows it and the text by its
// pane.
TEST_P(FullDiskAtTheEnd, KeepsTheTypingInTheUsersDataFolderAndTheNextStartSaysWhere) {
  if (!SmallDisk()) GTEST_SKIP() << "a file system of 128 KB cannot be mounted here (run as root to try it)";
  const fs::path story = StoryOnTheSmallDisk();
  TestDisplay own;
  if (!GetParam().signal) {
    std::string why;
    if (!own.Start(&why, {"-noreset"})) GTEST_SKIP() << why;
  }
  win = Open(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  TypeIntoBody("abcdefg");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(Body(story, 1), "开头") << "saved before the end";
  FillTheDisk();
  const std::string storyBytes = Bytes(story);
  const auto sums = Sums({story, dir / "full/filler"});
  if (GetParam().signal)
    kill(program.pid, GetParam().signal);
  else
    own.Close();
  EXPECT_EQ(WaitForExit(20000), 0) << "the program did not end by itself";
  EXPECT_TRUE(Bytes(story) == storyBytes) << "the story file was written";
  EXPECT_EQ(Body(story, 1), "开头");
  EXPECT_EQ(IntegrityCheck(story), "ok");
  EXPECT_TRUE(Rescued(dir / "full").empty()) << "a part of a text file was left on the full disk";
  const std::vector<fs::path> kept = Rescued(dir / "data-home");
  ASSERT_EQ(kept.size(), 1u) << "the typing was kept nowhere";
  EXPECT_EQ(kept[0].parent_path(), dir / "data-home/penvarro");
  const std::string cp936 = Bytes(kept[0]);
  // "节点：01.甲", "【文本】" and "开头abcdefg" in code page 936
  EXPECT_NE(cp936.find("\xBD\xDA\xB5\xE3\xA3\xBA" "01.\xBC\xD7"), std::string::npos) << "the node is not named";
  EXPECT_NE(cp936.find("\xA1\xBE\xCE\xC4\xB1\xBE\xA1\xBF"), std::string::npos) << "the text is not named by its pane";
  EXPECT_NE(cp936.find("\xBF\xAA\xCD\xB7" "abcdefg"), std::string::npos) << "the typing is not in it";
  auto after = Sums({story, dir / "full/filler", kept[0], dir / "data/rescued.lst"});
  EXPECT_EQ(after, sums) << "another file changed";
  const std::string said = NextStartSays();
  EXPECT_NE(said.find(kept[0].string()), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(dir / "data/rescued.lst")) << "told again at the start after";
}

INSTANTIATE_TEST_SUITE_P(Endings, FullDiskAtTheEnd,
                         ::testing::Values(Ending{"TERM", SIGTERM}, Ending{"HUP", SIGHUP}, Ending{"INT", SIGINT},
                                           Ending{"DisplayGone", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every place full (the story's and out folders, the user's data folder,
// home and the temporary folder all on the full disk): nothing is left half
// written, and the next start says that the typing could be kept nowhere.
TEST_F(TypingKeptOnDisplay, WhenNoPlaceTakesTheTypingAtTheEndTheNextStartSaysSo) {
  if (!SmallDisk()) GTEST_SKIP() << "a file system of 128 KB cannot be mounted here (run as root to try it)";
  const fs::path story = StoryOnTheSmallDisk();
  for (const char* d : {"full/home", "full/data-home", "full/tmp"}) fs::create_directories(dir / d);
  const std::vector<std::string> onTheFullDisk = {"HOME=" + (dir / "full/home").string(),
                                                  "XDG_DATA_HOME=" + (dir / "full/data-home").string(),
                                                  "TMPDIR=" + (dir / "full/tmp").string()};
  win = Open(story, onTheFullDisk);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  TypeIntoBody("abcdefg");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  FillTheDisk();
  kill(program.pid, SIGTERM);
  EXPECT_EQ(WaitForExit(20000), 0);
  EXPECT_EQ(Body(story, 1), "开头");
  EXPECT_TRUE(Rescued(dir).empty()) << Rescued(dir)[0];
  const std::string said = NextStartSays();
  EXPECT_NE(said.find("都写不进去"), std::string::npos) << said;
}

// ---------------------------------------------------------------------------
// a story file that stops taking saves

// Save, type more, a backup of the story copied over the file, 保存: the
// offer comes and the typing goes to a text file. Then the author clicks
// node 02: the pane shows node 02 and what is typed next goes into node 02;
// node 01 in the file is the backup's.
TEST_F(TypingKeptOnDisplay, AfterASaveOfferThePaneFollowsTheNodeTheTreeHighlights) {
  const fs::path story = StoryWithNode("two.t", "1, 0, '甲', '01', '开头'");
  ASSERT_EQ(Sql(story, "INSERT INTO Story1 (tid, tparent, tname, tsortid, ttext2) VALUES (2, 0, '乙', '02', '第二')"), "");
  win = Open(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  TypeIntoBody("a");
  ClickAt(win, kSaveX, kSaveY);
  ASSERT_EQ(WaitForSql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1", "开头a", 5000), "开头a");
  const fs::path backup = dir / "story/backup.t";
  fs::copy_file(story, backup);
  TypeIntoBody("b");
  ClickAt(win, kSaveX, kSaveY);
  ASSERT_EQ(WaitForSql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1", "开头ab", 5000), "开头ab");
  fs::copy_file(backup, story, fs::copy_options::overwrite_existing);
  TypeIntoBody("c");
  ClickAt(win, kSaveX, kSaveY);
  Answer({"Return"});                        // 是: keep the typing in a text file
  Answer({"k", "e", "p", "t", "Return"});    // its name
  Answer({"Return"});                        // where it went
  EXPECT_NE(Said().find("被别的程序改动了"), std::string::npos);
  ASSERT_TRUE(fs::exists(dir / "story/kept.txt"));
  EXPECT_NE(Bytes(dir / "story/kept.txt").find("\xBF\xAA\xCD\xB7" "abc"), std::string::npos);
  ClickNode(1);
  EXPECT_EQ(WaitForPopup(win, 500), "") << "a message came: " << Said();
  TypeIntoBody("d");
  ClickAt(win, kSaveX, kSaveY);
  EXPECT_EQ(WaitForSql(story, "SELECT ttext2 FROM Story1 WHERE tid = 2", "第二d", 5000), "第二d")
      << "the typing went into another node than the one the tree highlights";
  EXPECT_EQ(Body(story, 1), "开头a") << "the backup's node 01 was written";
  KillAndCheck(story);
}

// chmod 444 on the open story: 保存 writes nothing into it, says why and
// offers to keep the typing, which goes to a text file; the story's bytes do
// not change.
TEST_F(TypingKeptOnDisplay, AStoryMadeReadOnlyWhileOpenIsNotWrittenAndTheTypingIsKept) {
  const fs::path story = StoryWithNode("ro.t", "1, 0, '甲', '01', '开头'");
  win = Open(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  TypeIntoBody("abc");
  fs::permissions(story, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto sums = Sums();
  ClickAt(win, kSaveX, kSaveY);
  Answer({"Return"});
  Answer({"k", "e", "p", "t", "Return"});
  Answer({"Return"});
  EXPECT_NE(Said().find("被设成了只读"), std::string::npos);
  auto after = Sums({dir / "story/kept.txt"});
  EXPECT_EQ(after, sums) << "a file changed (the story?)";
  EXPECT_NE(Bytes(dir / "story/kept.txt").find("\xBF\xAA\xCD\xB7" "abc"), std::string::npos);
  EXPECT_EQ(Body(story, 1), "开头");
  KillAndCheck(story);
}

// A story opened read-only says so in its title, and typing there is
// refused with the reason.
TEST_F(TypingKeptOnDisplay, AStoryOpenedReadOnlySaysSoInItsTitleAndWhenTypedInto) {
  const fs::path story = StoryWithNode("ro.t", "1, 0, '甲', '01', '开头'");
  fs::permissions(story, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ASSERT_TRUE(StartProbed({story.string()}, Env()));
  ASSERT_FALSE(WaitForWindow("penvarro\\.org", 15000).empty()) << "the opening said nothing";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Xdo({"key", "Return"});
  win = WaitForWindow("^Penvarro - \\[.*ro\\.t（只读）\\]$", 15000);
  ASSERT_FALSE(win.empty()) << "the title does not say （只读）";
  Said();
  TypeIntoBody("x");
  Answer({"Return"});
  EXPECT_NE(Said().find("是只读的"), std::string::npos);
  EXPECT_EQ(Body(story, 1), "开头");
}

// A story cut short: the message at its opening, then typing into the body
// says the file cannot be read and nothing will be written into it (not to
// make a novel table); the file keeps its bytes.
TEST_F(TypingKeptOnDisplay, TypingIntoADamagedStorySaysItCannotBeRead) {
  const fs::path story = dir / "story/cut.t";
  fs::copy_file(dir / "data/template.te", story);
  fs::resize_file(story, 3000);
  const auto sums = Sums();
  ASSERT_TRUE(StartProbed({story.string()}, Env()));
  ASSERT_FALSE(WaitForWindow("penvarro\\.org", 15000).empty()) << "the opening said nothing";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Xdo({"key", "Return"});
  win = WaitForFrame(15000);
  ASSERT_FALSE(win.empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Said();
  TypeIntoBody("x");
  Answer({"Return"});
  const std::string said = Said();
  EXPECT_NE(said.find("读不出来"), std::string::npos) << said;
  EXPECT_EQ(said.find("新建"), std::string::npos) << said;
  KillAndCheck(dir / "data/lib.l");
  EXPECT_EQ(Sums(), sums) << "a file changed";
}

// ---------------------------------------------------------------------------
// the focus leaving the body text

// Every way the focus leaves the body text writes it at once, before the
// program is killed: a click on the node already shown in the floating 小说
// panel, a click into another program's window, another window of the
// program opened from the frame's menu.
TEST_F(TypingKeptOnDisplay, EveryWayTheFocusLeavesTheBodyTextWritesIt) {
  const fs::path story = StoryWithNode("focus.t", "1, 0, '甲', '01', '开头'");
  win = Open(story);
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  // the 小说 panels pinned, then floated by a double click on their caption
  ClickAt(win, kNovelTabX, kNovelTabY);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  ClickAt(win, kPinX, kCaptionY);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Xdo({"mousemove", "--window", win, "100", std::to_string(kCaptionY)});
  Xdo({"click", "--repeat", "2", "--delay", "80", "1"});
  const std::string floating = WaitForWindow("^小说$", 5000);
  ASSERT_FALSE(floating.empty()) << "the panel did not float";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  OtherWindow other;
  ASSERT_TRUE(other.Start());
  const struct {
    const char* name;
    const char* typed;
    std::function<void()> leave;
  } ways[] = {
      {"the node already shown, clicked in the floating panel", "a",
       [&] { ClickAt(floating, 57, 55); }},
      {"another program's window", "b",
       [&] {
         const std::string w = WaitForWindow("^another program$", 5000);
         ASSERT_FALSE(w.empty()) << "the other program's window did not show";
         ClickAt(w, 20, 10);
       }},
      {"another window of the program", "c",
       [&] {
         ClickAt(win, kMenuX, kViewMenuY);
         const std::string menu = WaitForPopup(win, 5000);
         ASSERT_FALSE(menu.empty()) << "the menu did not open";
         ClickAt(menu, GeometryOf(menu).w / 2, kNarrativeItemY);
       }},
  };
  std::string body = "开头";
  for (const auto& w : ways) {
    SCOPED_TRACE(w.name);
    TypeIntoBody(w.typed);
    body += w.typed;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(Body(story, 1), body.substr(0, body.size() - 1)) << "written before the focus left";
    w.leave();
    EXPECT_EQ(WaitForSql(story, "SELECT ttext2 FROM Story1 WHERE tid = 1", body, 5000), body);
  }
  KillAndCheck(story);
  EXPECT_EQ(Body(story, 1), body);
}

// ---------------------------------------------------------------------------
// a library window with no table

// 视图 → 叙述分子 opens with an empty tree; typing into its 文本 pane says a
// table must be chosen first and takes nothing; Ctrl+F4 closes it and every
// file is as it was.
TEST_F(TypingKeptOnDisplay, TheNarrativeWindowBeforeATableIsChosenTakesNoTypingAndSaysWhy) {
  win = Open({});
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  const auto sums = Sums();
  ClickAt(win, kMenuX, kViewMenuY);
  const std::string menu = WaitForPopup(win, 5000);
  ASSERT_FALSE(menu.empty()) << "the menu did not open";
  ClickAt(menu, GeometryOf(menu).w / 2, kNarrativeItemY);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  Said();
  ClickAt(win, kBodyX, kBodyY);
  Xdo({"type", "--delay", "50", "zqxj"});
  Answer({"Return"});
  EXPECT_NE(Said().find("还没有选择叙述表"), std::string::npos);
  TypeUnmapped("笔记甲乙", 50);
  Answer({"Return"});
  Xdo({"key", "ctrl+F4"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  KillAndCheck(dir / "data/lib.l");
  EXPECT_EQ(Sums(), sums) << "a file changed";
}

// ---------------------------------------------------------------------------
// the messages of the start

// Five starts with two message boxes before the frame (the next-start note of
// a rescue, a damaged story named on the command line), the author clicking
// another program's window (the terminal the program was started from) as the
// program starts: each box takes the keyboard by itself, never waiting for a
// click, and Return answers it.
TEST_F(TypingKeptOnDisplay, MessagesAtTheStartTakeTheKeyboardAtOnce) {
  const fs::path story = dir / "story/cut.t";
  fs::copy_file(dir / "data/template.te", story);
  fs::resize_file(story, 3000);
  // a start before the others, so that the other program's window is shown
  // and managed as the author sees it
  win = Open({});
  ASSERT_FALSE(win.empty()) << "the frame never appeared";
  OtherWindow other;
  ASSERT_TRUE(other.Start());
  const std::string terminal = WaitForWindow("^another program$", 15000);
  ASSERT_FALSE(terminal.empty()) << "the other program's window did not show";
  kill(program.pid, SIGKILL);
  WaitForExit(5000);
  const auto focused = [] {
    std::string out;
    RunProcess({"xdotool", "getwindowfocus"}, &out, 2000);
    return Trim(out);
  };
  for (int start = 0; start < 5; ++start) {
    SCOPED_TRACE("start " + std::to_string(start + 1));
    std::ofstream(dir / "data/rescued.lst") << (dir / "story/a.t").string() << "\t" << (dir / "story/a.txt").string()
                                            << "\n";
    ClickAt(terminal, 20, 10);
    ASSERT_TRUE(StartProbed({story.string()}, Env()));
    ClickAt(terminal, 20, 10);
    std::string told;
    for (const char* what : {"the rescue", "the damaged story"}) {
      SCOPED_TRACE(what);
      std::string box;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
      while ((box.empty() || box == told) && std::chrono::steady_clock::now() < deadline)
        box = WaitForWindow("penvarro\\.org", 1000);
      ASSERT_FALSE(box.empty() || box == told) << "no message";
      told = box;
      auto keyboard = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      while (focused() != box && std::chrono::steady_clock::now() < keyboard)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      EXPECT_EQ(focused(), box) << "the message did not take the keyboard";
      Xdo({"key", "Return"});
      std::string still;
      auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      do {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        RunProcess({"xdotool", "search", "--onlyvisible", "--name", "penvarro\\.org"}, &still, 2000);
      } while (still.find(box) != std::string::npos && std::chrono::steady_clock::now() < gone);
      if (still.find(box) != std::string::npos) {
        Shot("e2e_start_message_kept_keys.png");
        ClickAt(box, 20, 20);  // as the author had to
        Xdo({"key", "Return"});
        ADD_FAILURE() << "Return did not answer the message";
      }
    }
    win = WaitForFrame(15000);
    EXPECT_FALSE(win.empty()) << "the frame never came";
    kill(program.pid, SIGKILL);
    WaitForExit(5000);
  }
}

}  // namespace
