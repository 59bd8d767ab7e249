// The fixture of the end-to-end tests that drive the installed program: a
// display (a virtual one when the environment names none), the program
// installed in a temporary folder, and what the tests use to start it, find
// its windows, drive it with xdotool, take screenshots and read the files it
// wrote. The desktop's input method is started where a test needs one.
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <filesystem>
#include <memory>
#include <sstream>
#include <xcb/xcb.h>
#include "platform/backend/desktop/tests/probeclient.h"
#include "platform/backend/desktop/tests/testsupport.h"
#include "platform/backend/desktop/tests/trayhost.h"

namespace pve2e {

using namespace pvtest;
namespace fs = std::filesystem;

// The desktop's input method, fcitx5 with its add-ons but those named in
// `disabled`: the one already on the display, or one started for the test
// with a home of its own in `home` (stopped with it).
class InputMethod {
 public:
  ~InputMethod() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      Reap(pid_, 3000);
    }
  }
  bool Start(const fs::path& home, std::string* why, const std::string& disabled = "") {
    if (Running()) return true;
    if (!OnPath("fcitx5")) {
      *why = "fcitx5 is not installed";
      return false;
    }
    fs::create_directories(home / ".config");
    // no session bus: it must not start one of its own for the display
    std::vector<std::string> argv = {"fcitx5"};
    if (!disabled.empty()) argv.push_back("--disable=" + disabled);
    Child c = Spawn(argv, nullptr,
                    {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
                     "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home / "no-bus").string()});
    if (c.pid <= 0) {
      *why = "fcitx5 could not be started";
      return false;
    }
    close(c.out);
    pid_ = c.pid;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!Running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!Running()) *why = "fcitx5 did not come up";
    return Running();
  }

 private:
  static bool Running() {
    std::string out;
    RunProcess({"xdotool", "search", "--name", "^Fcitx5 Input Window$"}, &out, 2000);
    return !Trim(out).empty();
  }
  pid_t pid_ = -1;
};

// The program installed in a new temporary folder: the program in bin/, the
// shipped files in data/ ("" when the folder cannot be made).
inline fs::path Install() {
  std::string tmpl = (fs::temp_directory_path() / "penvarro_e2e_XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return {};
  const fs::path dir = tmpl;
  const fs::path built(PV_PROGRAM);
  const fs::path data = built.parent_path().parent_path() / "data";
  for (const char* d : {"bin", "data", "story", "out"}) fs::create_directories(dir / d);
  std::error_code ec;
  fs::create_hard_link(built, dir / "bin" / "penvro", ec);
  if (ec) fs::copy_file(built, dir / "bin" / "penvro");
  fs::copy_file(data / "lib.l", dir / "data" / "lib.l");
  fs::copy_file(data / "template.te", dir / "data" / "template.te");
  return dir;
}

// Where "新建" stands in the File menu (below "元库", a rule and "打开"), and
// "打开" above it.
constexpr int kNewItemY = 60;
constexpr int kOpenItemY = kNewItemY - 23;

class ProgramOnDisplay : public ::testing::Test {
 protected:
  TestDisplay display;
  Child program;
  ProbeClient probe;
  fs::path dir;
  std::unique_ptr<QGuiApplication> app;  // for screenshots
  std::unique_ptr<TrayHost> tray;
  int argc = 1;
  char name[4] = "e2e";
  char* argv[2] = {name, nullptr};

  void SetUp() override {
    std::string why;
    if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    if (!display.Open(&why)) GTEST_SKIP() << why;
    dir = Install();
    ASSERT_FALSE(dir.empty());
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  void TearDown() override {
    // nothing is left running, whatever happened above
    if (program.pid > 0) Reap(program.pid, 0), close(program.out);
    tray.reset();
    if (!dir.empty()) fs::remove_all(dir);
    app.reset();
    display.Close();
  }

  std::string Program() const { return (dir / "bin" / "penvro").string(); }
  void Pump() {
    if (tray) tray->Poll();
  }

  bool Exited(int* status) {
    int st;
    pid_t r = waitpid(program.pid, &st, WNOHANG);
    if (r != program.pid) return false;
    *status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    close(program.out);
    program.pid = -1;
    return true;
  }

  // The first visible window of the program whose title matches `title`,
  // polled in short steps for at most `ms`.
  std::string WaitForWindow(const std::string& title, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      std::string out;
      RunProcess({"xdotool", "search", "--onlyvisible", "--name", title}, &out, 2000, [this] { Pump(); });
      out = Trim(out);
      if (!out.empty()) return out.substr(0, out.find('\n'));
      int st;
      if (Exited(&st)) return {};
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
  }
  // The frame's title, followed by a maximized story window's in brackets as MDI frames show it.
  static constexpr const char* kFrameTitle = "^Penvarro( - \\[.*\\])?$";
  std::string WaitForFrame(int ms) { return WaitForWindow(kFrameTitle, ms); }

  void Xdo(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_EQ(RunProcess(args, nullptr, 5000, [this] { Pump(); }), 0) << args[1];
  }
  // Types characters the keyboard map has no key for. xdotool's own way
  // binds each to a spare key just before pressing it and unbinds it just
  // after: a program that reads the map late (a slow one) finds the key bound
  // to nothing and the character is lost. Here they are bound first, once, on
  // the test's own display, and then pressed as keys of the map.
  void TypeUnmapped(const std::string& Utf8, int DelayMs) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
    auto* map = xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr);
    ASSERT_NE(map, nullptr);
    const int per = map->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    std::vector<std::string> keys{"key", "--delay", std::to_string(DelayMs)};
    std::vector<uint32_t> bound;
    int spare = count - 1;  // spare keys are taken from the top of the map
    for (uint ch : QString::fromStdString(Utf8).toUcs4()) {
      const uint32_t sym = 0x01000000u | ch;
      if (std::find(bound.begin(), bound.end(), sym) == bound.end()) {
        while (spare >= 0 && std::any_of(syms + spare * per, syms + (spare + 1) * per, [](xcb_keysym_t k) { return k; }))
          --spare;
        ASSERT_GE(spare, 0) << "no spare key in the keyboard map";
        std::vector<xcb_keysym_t> row(per, 0);
        row[0] = row[std::min(1, per - 1)] = sym;
        xcb_change_keyboard_mapping(c, 1, xcb_keycode_t(first + spare), uint8_t(per), row.data());
        bound.push_back(sym);
        --spare;
      }
      char name[16];
      std::snprintf(name, sizeof name, "U%04X", ch);
      keys.push_back(name);
    }
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // the server took the map
    free(map);
    xcb_disconnect(c);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Pump();
    Xdo(keys);
  }
  void ClickAt(const std::string& win, int x, int y, int button = 1) {
    // No --sync: with a window given, xdotool waits for ever when the pointer
    // already stands there. The server takes the move before the click anyway.
    Xdo({"mousemove", "--window", win, std::to_string(x), std::to_string(y)});
    Xdo({"click", std::to_string(button)});
  }

  // Waits for the program to end by itself, for at most `ms`; its exit status or -1.
  int WaitForExit(int ms) {
    int status = -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!Exited(&status) && std::chrono::steady_clock::now() < deadline) {
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return program.pid == -1 ? status : -1;
  }

  // A story file `name` in the story folder, a copy of the template holding
  // the one node of `values` (tid, tparent, tname, tsortid, ttext2).
  fs::path StoryWithNode(const std::string& name, const std::string& values) {
    const fs::path story = dir / "story" / name;
    fs::copy_file(dir / "data" / "template.te", story);
    const std::string error =
        Sql(story, "INSERT INTO Story1 (tid, tparent, tname, tsortid, ttext2) VALUES (" + values + ")");
    EXPECT_EQ(error, "");
    return story;
  }
  // Starts the program on a story and waits for its frame and first paint.
  std::string StartOn(const fs::path& story) {
    program = Spawn({Program(), story.string()});
    if (program.pid <= 0) return {};
    std::string win = WaitForFrame(15000);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return win;
  }
  // Starts the program with `args` and the environment `env` added, and
  // waits for it to connect to its probe (`probe`), which tells the texts of
  // its message boxes; false when it never connected.
  bool StartProbed(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
    fs::remove(dir / "probe.sock");
    if (!probe.Listen((dir / "probe.sock").string(), nullptr)) return false;
    std::vector<std::string> argv = {Program()};
    argv.insert(argv.end(), args.begin(), args.end());
    env.push_back("PV_PROBE=" + (dir / "probe.sock").string());
    program = Spawn(argv, nullptr, env);
    return program.pid > 0 && probe.Accept(15000);
  }
  // The texts of the message boxes shown since last asked, joined by "|".
  std::string Said() {
    std::string s;
    for (const std::string& m : probe.Messages()) s += m + "|";
    return s;
  }
  // Starts the program and waits for its frame.
  std::string Start() {
    program = Spawn({Program()});
    if (program.pid <= 0) return {};
    return WaitForFrame(15000);
  }

  // The largest visible window of the program other than `other` (a pop-up;
  // menus come with thin shadow windows beside them), "" when none.
  std::string Popup(const std::string& other) {
    std::string out;
    RunProcess({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(program.pid)}, &out, 2000,
               [this] { Pump(); });
    std::istringstream ids(out);
    std::string best;
    int bestArea = 0;
    for (std::string id; std::getline(ids, id);) {
      id = Trim(id);
      if (id.empty() || id == other) continue;
      Geometry g = GeometryOf(id);
      if (g.w >= 16 && g.h >= 16 && g.w * g.h > bestArea) best = id, bestArea = g.w * g.h;
    }
    return best;
  }
  // A pop-up of the program (see Popup), polled for at most `ms`.
  std::string WaitForPopup(const std::string& other, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      std::string best = Popup(other);
      if (!best.empty()) return best;
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
  }
  // Whether every pop-up of the program is gone within `ms`.
  bool WaitForNoPopup(const std::string& other, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!Popup(other).empty()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  bool FrameVisible() {
    std::string out;
    RunProcess({"xdotool", "search", "--onlyvisible", "--name", kFrameTitle}, &out, 2000, [this] { Pump(); });
    return !Trim(out).empty();
  }
  // A picture saved in the test's own folder, or in the folder
  // PV_E2E_SCREENSHOTS names when the pictures are to be kept.
  void Keep(const QImage& picture, const std::string& file) {
    fs::path folder = dir;
    if (const char* keep = std::getenv("PV_E2E_SCREENSHOTS"); keep && *keep) {
      folder = keep;
      fs::create_directories(folder);
    }
    picture.save(QString::fromStdString((folder / file).string()));
  }
  // The whole screen, kept as file.
  void Shot(const std::string& file) {
    QRect all = app->primaryScreen()->geometry();
    Keep(app->primaryScreen()->grabWindow(0, all.x(), all.y(), all.width(), all.height()).toImage(), file);
  }
  // Runs one statement on a file; the first column of its first row ("" when
  // none), or the error.
  static std::string Sql(const fs::path& file, const std::string& text) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return "cannot open";
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, text.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      result = sqlite3_errmsg(db);
    } else {
      const int rc = sqlite3_step(st);
      if (rc == SQLITE_ROW && sqlite3_column_text(st, 0))
        result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      else if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return result;
  }
  // Waits up to `ms` for a query on `file` to give `want`; what it gave last.
  static std::string WaitForSql(const fs::path& file, const std::string& query, const std::string& want, int ms) {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while ((got = Sql(file, query)) != want && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return got;
  }
  // Whether the frame's empty client (the application work space) shows at
  // (x, y) of `win` within `ms`: the child window that stood there is gone.
  bool ClientEmptyAt(const std::string& win, int x, int y, int ms) {
    const Geometry g = GeometryOf(win);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
      const QRgb p = app->primaryScreen()->grabWindow(0, g.x + x, g.y + y, 1, 1).toImage().pixel(0, 0);
      if ((p & 0xFFFFFF) == 0x808080) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }
  // Ends the program as a crash would; the file it had open stays sound.
  void KillAndCheck(const fs::path& file) {
    kill(program.pid, SIGKILL);
    WaitForExit(5000);
    EXPECT_EQ(IntegrityCheck(file), "ok");
  }
  static std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
  }
};

}  // namespace pve2e
