// The desktop backend on a real X display (a virtual one when the environment
// names none): key translation, the input method's text reaching the focused
// window as code page 936, the clipboard shared with other programs, and the
// pictures the window manager presents.
#include <gtest/gtest.h>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QInputMethodEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QRasterWindow>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <atomic>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "platform/backend/desktop/desktop.h"
#include "platform/backend/desktop/keymap.h"
#include "platform/backend/desktop/lineends.h"
#include "platform/backend/desktop/tests/clipholder.h"
#include "platform/win/clipboardread.h"
#include "platform/backend/desktop/tests/testsupport.h"
#include "platform/backend/desktop/tests/trayhost.h"
#include "platform/backend/desktop/tests/windowmanager.h"
#include "platform/gdi/pictures.h"
#include "platform/controls/stdwnd.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"
#include "platform/win/winuser.h"

namespace {

using namespace pvtest;

// The display lives as long as the test program; the toolkit goes before it.
class DisplayEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ok = display.Open(&why); }
  void TearDown() override {
    PvResetWindowManager();
    delete QCoreApplication::instance();
    display.Close();
  }
  static inline TestDisplay display;
  static inline bool ok = false;
  static inline std::string why;
};
[[maybe_unused]] auto* const kEnv = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// The message a notification icon of the tests reports its clicks with.
constexpr UINT kTrayCallback = WM_APP + 1;

struct Seen {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};
std::vector<Seen>& Log() {
  static std::vector<Seen> v;
  return v;
}
std::string& DroppedFile() {
  static std::string s;
  return s;
}
LRESULT RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_IME_STARTCOMPOSITION || m == WM_IME_COMPOSITION || m == WM_IME_ENDCOMPOSITION || m == WM_CHAR ||
      m == WM_SYSCOMMAND || m == WM_DROPFILES || m == WM_CLIPBOARDUPDATE || m == WM_ACTIVATEAPP ||
      m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == kTrayCallback)
    Log().push_back({m, w, l});
  if (m == WM_DROPFILES) {  // the receiver frees the drop handle
    char path[512];
    UINT n = DragQueryFileA(reinterpret_cast<HDROP>(w), 0, path, sizeof path);
    DroppedFile() = std::string(path, n);
    DragFinish(reinterpret_cast<HDROP>(w));
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

class Desktop : public ::testing::Test {
 protected:
  DesktopBackend* db = nullptr;
  HWND frame = nullptr;

  void SetUp() override {
    if (!DisplayEnvironment::ok) GTEST_SKIP() << DisplayEnvironment::why;
    db = &DesktopBackend::Install();
    PvResetWindowManager();
    RegisterStandardWindowClasses();
    WNDCLASSEXA wc;
    if (!GetClassInfoExA(nullptr, "DesktopTestFrame", &wc)) {
      wc.lpfnWndProc = RecordingProc;
      wc.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_BTNFACE + 1));
      wc.lpszClassName = "DesktopTestFrame";
      RegisterClassExA(&wc);
    }
    Log().clear();
    frame = CreateWindowExA(0, "DesktopTestFrame", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 60, 300, 200,
                            nullptr, nullptr, nullptr, nullptr);
    Pump();
  }
  void TearDown() override {
    if (db) PvResetWindowManager();
  }

  QWindow* Native(HWND h) { return static_cast<QWindow*>(db->NativeWindow(reinterpret_cast<BackendWindowId>(h))); }
  // What the native window answers the input method about `q`.
  static QVariant Query(QWindow* w, Qt::InputMethodQuery q) {
    QInputMethodQueryEvent ev(q);
    QCoreApplication::sendEvent(w, &ev);
    return ev.value(q);
  }
  // Runs the message loop until nothing is left to do.
  static void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  static std::string Text(HWND h) {
    std::string buf(256, '\0');
    buf.resize(std::size_t(GetWindowTextA(h, buf.data(), int(buf.size()))));
    return buf;
  }
  // Runs the message loop until `done` holds, waiting for the display's events
  // in between; gives up after a bounded number of rounds.
  template <class Pred>
  static bool PumpUntil(Pred done) {
    for (int i = 0; i < 200; ++i) {
      Pump();
      if (done()) return true;
      QTimer wake;  // the wait ends with the display's next event or this
      wake.setSingleShot(true);
      wake.start(10);
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    Pump();
    return done();
  }
  // Runs the message loop until `done` holds or `ms` have passed; waits by the
  // clock, not by rounds of the loop (a tip waits for the pointer to rest).
  template <class Pred>
  static bool Within(int ms, Pred done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!PumpUntil(done) && std::chrono::steady_clock::now() < end) {
    }
    return done();
  }
  static int Count(UINT msg) {
    int n = 0;
    for (const Seen& s : Log()) n += s.msg == msg;
    return n;
  }
  // Registers the window class `name` once, with `proc` and `background`.
  static void EnsureClass(const char* name, WNDPROC proc, HBRUSH background = nullptr) {
    WNDCLASSEXA wc;
    if (GetClassInfoExA(nullptr, name, &wc)) return;
    wc = WNDCLASSEXA();
    wc.lpfnWndProc = proc;
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClassExA(&wc);
  }
  // The pixel the X server shows at screen point (x, y), without alpha.
  static std::uint32_t ScreenPixel(int x, int y) {
    QImage g = QGuiApplication::primaryScreen()->grabWindow(0, x, y, 1, 1).toImage().convertToFormat(QImage::Format_RGB32);
    return g.pixel(0, 0) & 0xFFFFFFu;
  }
  static void Commit(QWindow* w, const QString& preedit, const QString& commit) {
    QInputMethodEvent ev(preedit, {});
    if (!commit.isEmpty()) ev.setCommitString(commit);
    QCoreApplication::sendEvent(w, &ev);
  }
};

TEST(KeyMap, ToolkitKeysBecomeVirtualKeys) {
  struct Case {
    int key;
    bool keypad;
    std::uint32_t scan;
    unsigned vk;
    bool extended;
  } cases[] = {
      {Qt::Key_A, false, 0, 'A', false},          {Qt::Key_7, false, 0, '7', false},
      {Qt::Key_7, true, 0, 0x67, false},           {Qt::Key_Ampersand, false, 0, '7', false},  // Shift+7
      {Qt::Key_F12, false, 0, 0x7B, false},        {Qt::Key_Return, false, 0, 0x0D, false},
      {Qt::Key_Enter, true, 0, 0x0D, true},        {Qt::Key_Home, false, 0, 0x24, true},
      {Qt::Key_Home, true, 0, 0x24, false},        {Qt::Key_Delete, false, 0, 0x2E, true},
      {Qt::Key_Plus, true, 0, 0x6B, false},        {Qt::Key_Plus, false, 0, 0xBB, false},
      {Qt::Key_Slash, true, 0, 0x6F, true},        {Qt::Key_Question, false, 0, 0xBF, false},
      {Qt::Key_BraceLeft, false, 0, 0xDB, false},  {Qt::Key_QuoteDbl, false, 0, 0xDE, false},
      {Qt::Key_Control, false, 37, 0x11, false},   {Qt::Key_Control, false, 105, 0x11, true},
      {Qt::Key_Alt, false, 108, 0x12, true},       {Qt::Key_Backtab, false, 0, 0x09, false},
      {Qt::Key_Menu, false, 0, 0x5D, true},        {Qt::Key_unknown, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    VirtualKey v = KeyToVirtualKey(c.key, c.keypad, c.scan);
    EXPECT_EQ(v.vk, c.vk) << std::hex << c.key;
    EXPECT_EQ(v.extended, c.extended) << std::hex << c.key;
  }
}

TEST_F(Desktop, InputMethodTextReachesTheFocusedWindowAsCp936) {
  SetFocus(frame);
  Pump();
  Log().clear();
  QWindow* w = Native(frame);
  ASSERT_NE(w, nullptr);
  Commit(w, "jie'dian", "");  // still composing
  Commit(w, "", "节点");
  Pump();
  std::vector<UINT> msgs;
  for (const Seen& s : Log()) msgs.push_back(s.msg);
  EXPECT_EQ(msgs, (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
                                     WM_IME_ENDCOMPOSITION, WM_CHAR, WM_CHAR, WM_CHAR, WM_CHAR}));
  ASSERT_EQ(Log().size(), 8u);
  EXPECT_TRUE(Log()[2].lp & GCS_RESULTSTR);
  std::vector<WPARAM> chars;
  for (std::size_t i = 4; i < 8; ++i) chars.push_back(Log()[i].wp);
  EXPECT_EQ(chars, (std::vector<WPARAM>{0xBD, 0xDA, 0xB5, 0xE3}));  // 节点 in code page 936
}

TEST_F(Desktop, InputMethodTextLandsInTheFocusedEditBox) {
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200, 24, frame,
                              nullptr, nullptr, nullptr);
  SetFocus(edit);
  Pump();
  Commit(Native(frame), "", "节点");
  Pump();
  EXPECT_EQ(Text(edit), Utf8ToAnsi("节点"));
}

TEST_F(Desktop, ClipboardCarriesChineseBothWays) {
  if (!OnPath("xclip")) GTEST_SKIP() << "xclip is not installed";
  HWND edit = CreateWindowExA(0, "EDIT", Utf8ToAnsi("第一章 节点").c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10,
                              10, 200, 24, frame, nullptr, nullptr, nullptr);
  ASSERT_TRUE(AddClipboardFormatListener(frame));
  // ours to the desktop: another program reads UTF-8 while we keep serving
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, WM_COPY, 0, 0);
  Pump();
  std::string out;
  ASSERT_EQ(RunProcess({"xclip", "-o", "-selection", "clipboard"}, &out, 5000, [] { Pump(); }), 0);
  EXPECT_EQ(out, "第一章 节点");

  // the desktop's to ours: another program owns the clipboard, the edit box pastes
  std::string text = "人物：李雷";
  Pump();
  Log().clear();
  Child server = Spawn({"xclip", "-quiet", "-i", "-selection", "clipboard"}, &text);
  ASSERT_GT(server.pid, 0);
  std::string got;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (got != text && std::chrono::steady_clock::now() < until) {
    Pump();
    std::string data;
    if (db->GetClipboard("text/plain;charset=utf-8", data)) got = data;
  }
  // the window manager heard of the change and told its listener
  EXPECT_TRUE(PumpUntil([] { return Count(WM_CLIPBOARDUPDATE) > 0; }));
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, WM_PASTE, 0, 0);
  kill(server.pid, SIGTERM);
  Reap(server.pid, 2000);
  close(server.out);
  EXPECT_EQ(Text(edit), Utf8ToAnsi(text));
}

// Another program's text held on the clipboard by xclip for as long as it lives.
struct XclipHolder {
  Child c;
  explicit XclipHolder(const std::string& text) { c = Spawn({"xclip", "-quiet", "-i", "-selection", "clipboard"}, &text); }
  ~XclipHolder() {
    if (c.pid <= 0) return;
    kill(c.pid, SIGTERM);
    Reap(c.pid, 2000);
    close(c.out);
  }
};

// Other programs see LF line ends where the program's text has CR LF, and a
// lone CR as it is; their LF line ends reach the program as CR LF. A copy
// that went out to another program and came back (xclip took it over)
// pastes exactly as copied.
// A text that comes in pieces gets the line ends the whole text would get,
// wherever it is cut: a CR ending one piece and the LF starting the next are
// one line end.
TEST(DesktopLineEnds, APieceAtATimeGivesWhatTheWholeTextGives) {
  for (const std::string text : {"甲\r\n乙\n丙\r丁\r\r\n", "\n\r\n\r\r\n\n"}) {
    const std::string whole = FromDesktopLineEnds(text);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      SCOPED_TRACE(cut);
      std::string joined;
      AppendFromDesktopLineEnds(joined, std::string_view(text).substr(0, cut));
      AppendFromDesktopLineEnds(joined, std::string_view(text).substr(cut));
      EXPECT_EQ(joined, whole);
    }
  }
  EXPECT_EQ(FromDesktopLineEnds("甲\r\n乙\n丙\r丁\r\r\n"), "甲\r\n乙\r\n丙\r丁\r\r\n");
  EXPECT_EQ(ToDesktopLineEnds("甲\r\n乙\n丙\r丁\r\r\n"), "甲\n乙\n丙\r丁\r\n");
}

TEST_F(Desktop, ClipboardLineEndsAreLfForOtherProgramsAndCrLfInTheProgram) {
  if (!OnPath("xclip")) GTEST_SKIP() << "xclip is not installed";
  ASSERT_TRUE(AddClipboardFormatListener(frame));
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 260, 120, frame, nullptr,
                              nullptr, nullptr);
  auto copy = [&](const std::string& utf8) {
    SetWindowTextA(edit, Utf8ToAnsi(utf8).c_str());
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_COPY, 0, 0);
    Pump();
  };
  auto paste = [&] {
    SetWindowTextA(edit, "");
    SendMessageA(edit, WM_PASTE, 0, 0);
    return AnsiToUtf8(Text(edit));
  };
  // waits until the program heard that another program took the clipboard
  // (the end of the holder before it is news too, with nothing on offer)
  auto heldBy = [&](const std::string& utf8) {
    Log().clear();
    auto holder = std::make_unique<XclipHolder>(utf8);
    EXPECT_TRUE(PumpUntil([] { return Count(WM_CLIPBOARDUPDATE) > 0 && IsClipboardFormatAvailable(CF_TEXT); }))
        << "the change never arrived";
    return holder;
  };
  const struct {
    const char* program;  // as the program holds it
    const char* desktop;  // as other programs see it
  } cases[] = {
      {"甲\r\n乙", "甲\n乙"},
      {"\r\n第一章\r\n\r\n", "\n第一章\n\n"},
      {"甲\r乙", "甲\r乙"},
      {"甲\r", "甲\r"},
      {"甲\r\r\n乙", "甲\r\n乙"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    copy(c.program);
    std::string out;
    ASSERT_EQ(RunProcess({"xclip", "-o", "-selection", "clipboard"}, &out, 5000, [] { Pump(); }), 0);
    EXPECT_EQ(out, c.desktop);
    EXPECT_EQ(paste(), c.program) << "a paste of the program's own copy changed it";
  }
  const struct {
    const char* desktop;
    const char* program;
  } back[] = {
      {"丙\n丁", "丙\r\n丁"},
      {"\n\n丙\n", "\r\n\r\n丙\r\n"},
      {"丙\r\n丁", "丙\r\n丁"},
      {"丙\r丁", "丙\r丁"},
  };
  for (const auto& c : back) {
    SCOPED_TRACE(c.desktop);
    auto holder = heldBy(c.desktop);
    EXPECT_EQ(paste(), c.program);
  }
  {
    // a text large enough to come in pieces, joined and converted as they come
    std::string desktop, program;
    for (int i = 0; desktop.size() < 2u * 1024 * 1024; ++i) {
      const std::string line = "第" + std::to_string(i) + "行" + (i % 3 ? "" : "\r");
      desktop += line + "\n";
      program += line + (i % 3 ? "\r\n" : "\n");
    }
    auto holder = heldBy(desktop);
    ASSERT_TRUE(OpenClipboard(frame));
    HANDLE t = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(t);
    EXPECT_TRUE(std::string(static_cast<const char*>(GlobalLock(t))) == Utf8ToAnsi(program))
        << "the large text came in changed";
    GlobalUnlock(t);
    CloseClipboard();
  }
  // copied here, taken over by another program, pasted here
  copy("甲\r\n乙\r\n");
  std::string out;
  ASSERT_EQ(RunProcess({"xclip", "-o", "-selection", "clipboard"}, &out, 5000, [] { Pump(); }), 0);
  auto holder = heldBy(out);
  EXPECT_EQ(paste(), "甲\r\n乙\r\n");
  EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 3);
}

// A text of 5 MB (1.75 million hanzi) goes both ways whole: another program
// reads ours while we keep serving, and ours reads another program's, which
// comes in pieces.
TEST_F(Desktop, LargeClipboardTextsTravelWholeBothWays) {
  if (!OnPath("xclip")) GTEST_SKIP() << "xclip is not installed";
  const std::string utf8 = Hanzi(5250000);
  const std::string cp936 = Utf8ToAnsi(utf8);
  ASSERT_EQ(cp936.size(), utf8.size() / 3 * 2);
  // ours to another program
  ASSERT_TRUE(OpenClipboard(frame));
  EmptyClipboard();
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, cp936.size() + 1);
  std::memcpy(GlobalLock(g), cp936.c_str(), cp936.size() + 1);
  GlobalUnlock(g);
  SetClipboardData(CF_TEXT, g);
  CloseClipboard();
  Pump();
  std::string out;
  ASSERT_EQ(RunProcess({"xclip", "-o", "-selection", "clipboard"}, &out, 30000, [] { Pump(); }), 0);
  EXPECT_EQ(out.size(), utf8.size());
  EXPECT_TRUE(out == utf8) << "the text arrived changed";
  // another program's to ours
  Child server = Spawn({"xclip", "-quiet", "-i", "-selection", "clipboard"}, &utf8);
  ASSERT_GT(server.pid, 0);
  std::vector<std::string> formats;
  for (int i = 0; i < 500 && formats.empty(); ++i) {
    Pump();
    if (!db->GetClipboard("text/plain;charset=utf-8", out) || out.size() != utf8.size()) continue;
    formats = db->ClipboardFormats();
  }
  EXPECT_TRUE(out == utf8) << "read " << out.size() << " of " << utf8.size() << " bytes";
  EXPECT_EQ(db->ClipboardError(), "");
  EXPECT_NE(std::find(formats.begin(), formats.end(), "text/plain;charset=utf-8"), formats.end());
  ASSERT_TRUE(PumpUntil([] { return IsClipboardFormatAvailable(CF_TEXT) != FALSE; }));
  ASSERT_TRUE(OpenClipboard(frame));
  HANDLE t = GetClipboardData(CF_TEXT);
  ASSERT_TRUE(t);
  EXPECT_TRUE(std::string(static_cast<const char*>(GlobalLock(t))) == cp936);
  GlobalUnlock(t);
  CloseClipboard();
  kill(server.pid, SIGTERM);
  Reap(server.pid, 2000);
  close(server.out);
}

TEST_F(Desktop, AClipboardHolderThatStopsAnsweringEndsTheReadWithAMessage) {
  struct Case {
    SilentOwner::Mode mode;
    const char* says;
  } cases[] = {{SilentOwner::NeverAnswers, "在 0.3 秒内没有应答"},
               {SilentOwner::AnswersSlowly, "在 0.3 秒内没有应答"},
               {SilentOwner::StopsAfterFirstPiece, "传来 0 / 5000000 字节后停止应答"}};
  db->SetClipboardStallLimit(300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    // the clipboard is emptied here first, so that the window manager's text
    // comes from the holder only once the program has heard of it
    ASSERT_TRUE(OpenClipboard(frame));
    EmptyClipboard();
    CloseClipboard();
    Pump();
    SilentOwner owner(c.mode, 1000);
    ASSERT_TRUE(owner.Start());
    ASSERT_TRUE(PumpUntil([] { return IsClipboardFormatAvailable(CF_TEXT) != FALSE; }))
        << "the program never heard of the new holder";
    std::string data;
    EXPECT_FALSE(db->GetClipboard("text/plain;charset=utf-8", data));
    EXPECT_NE(db->ClipboardError().find(c.says), std::string::npos) << db->ClipboardError();
    // the window manager gives nothing for the paste, says why, and goes on;
    // this is a read of its own, and on a busy machine the holder may not
    // even send its first piece in time, so either of the holder's silences
    // may be the reason given
    ASSERT_TRUE(OpenClipboard(frame));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    CloseClipboard();
    const std::string why = PvClipboardError();
    EXPECT_TRUE(why.find(Utf8ToAnsi(c.says)) != std::string::npos ||
                why.find(Utf8ToAnsi("在 0.3 秒内没有应答")) != std::string::npos)
        << why;
    SetWindowTextA(frame, "still here");
    Pump();
    EXPECT_EQ(Text(frame), "still here");
  }
  db->SetClipboardStallLimit(5000);
}

// A holder that takes its time, but less than the stall limit, to answer
// each request is waited for: its text arrives, and so does the next paste's,
// however late its answers to requests that were given up came. The reader's
// watch is called while it waits.
TEST_F(Desktop, AClipboardHolderThatAnswersSlowlyWithinTheLimitIsWaitedFor) {
  db->SetClipboardStallLimit(1500);
  {
    SilentOwner slow(SilentOwner::AnswersSlowly, 600);
    ASSERT_TRUE(slow.Start());
    Pump();
    for (int paste = 1; paste <= 2; ++paste) {
      SCOPED_TRACE("paste " + std::to_string(paste));
      std::string data;
      int watched = 0;
      {
        pvwin::ClipboardReadWatch watch([&] { ++watched; });
        EXPECT_TRUE(db->GetClipboard("text/plain;charset=utf-8", data)) << db->ClipboardError();
      }
      EXPECT_EQ(data, SilentOwner::kText);
      EXPECT_EQ(db->ClipboardError(), "");
      EXPECT_GT(watched, 0) << "the reader's watch was not called during the wait";
    }
  }
  // one that answered too late for one paste and at once since: the next
  // paste gets the text, not the late answer to the request given up, which
  // has come meanwhile
  {
    db->SetClipboardStallLimit(100);
    SilentOwner late(SilentOwner::AnswersSlowly, 400);
    ASSERT_TRUE(late.Start());
    Pump();
    std::string data;
    EXPECT_FALSE(db->GetClipboard("text/plain;charset=utf-8", data));
    late.SetDelay(0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (late.Answered() < late.Requests() && std::chrono::steady_clock::now() < until) Pump();
    ASSERT_EQ(late.Answered(), late.Requests()) << "the holder never answered";
    db->SetClipboardStallLimit(1000);
    EXPECT_TRUE(db->GetClipboard("text/plain;charset=utf-8", data)) << db->ClipboardError();
    EXPECT_EQ(data, SilentOwner::kText);
  }
  db->SetClipboardStallLimit(5000);
}

// A holder that offers UTF-8 text and sends something else under its name:
// data that is no text (numbers, 16-bit items) is refused with a message
// and nothing goes into the edit box; text with bytes that are no UTF-8
// goes in with those bytes as "?" and a notice for the author.
TEST_F(Desktop, ClipboardDataThatIsNoTextIsRefusedAndBytesThatAreNoUtf8AreTold) {
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 5, 5, 200, 24, frame, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  const std::string word = "\xE7\x94\xB2\xE4\xB9\x99";  // 甲乙
  const std::string a32(8, 'A');                      // two 32-bit numbers 0x41414141
  const std::string utf16 = "\x32\x75\x59\x4E";        // 甲乙 as 16-bit items
  const struct {
    const char* name;
    const char* type;
    int format;
    std::string data;
    std::string pasted;  // what the edit box then holds (UTF-8)
    const char* error;   // part of the message of a refusal
    const char* notice;  // part of the notice of a paste that went in
  } cases[] = {
      {"numbers", "INTEGER", 32, a32, "", "不是文字（类型为 INTEGER，每项 32 位）", nullptr},
      {"16-bit items", "UTF8_STRING", 16, utf16, "", "不是文字（类型为 UTF8_STRING，每项 16 位）", nullptr},
      {"atoms", "ATOM", 32, a32, "", "不是文字（类型为 ATOM，每项 32 位）", nullptr},
      {"bytes that are no UTF-8", "UTF8_STRING", 8, "\xE7\x94\xB2\xFF\xE4\xB9", "甲???", nullptr,
       "有 3 个字节不是 UTF-8"},
      {"an overlong form", "UTF8_STRING", 8, "a\xC0\xAF" "b", "a??b", nullptr, "有 2 个字节不是 UTF-8"},
      {"text", "UTF8_STRING", 8, word, "甲乙", nullptr, nullptr},
      {"text typed as its format", "text/plain;charset=utf-8", 8, word, "甲乙", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(OpenClipboard(frame));
    EmptyClipboard();
    CloseClipboard();
    Pump();
    TypedOwner owner(c.type, c.format, c.data);
    ASSERT_TRUE(owner.Start());
    ASSERT_TRUE(PumpUntil([] { return IsClipboardFormatAvailable(CF_TEXT) != FALSE; }))
        << "the program never heard of the new holder";
    SetWindowTextA(edit, "");
    SendMessageA(edit, WM_PASTE, 0, 0);
    Pump();
    EXPECT_EQ(AnsiToUtf8(Text(edit)), c.pasted);
    const std::string error = AnsiToUtf8(PvClipboardError()), notice = AnsiToUtf8(PvClipboardNotice());
    if (c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_NE(error.find("未从中取得任何内容"), std::string::npos) << error;
    } else {
      EXPECT_EQ(error, "");
    }
    if (c.notice) {
      EXPECT_NE(notice.find(c.notice), std::string::npos) << notice;
    } else {
      EXPECT_EQ(notice, "");
    }
  }
  DestroyWindow(edit);
}

// The notice of bytes that were no UTF-8 stays with the text pasted until the
// next read: another program taking the clipboard after the paste (or the
// desktop telling of a change twice) does not take it away before the author
// is told; the program's own copy and a read of good text do.
TEST_F(Desktop, TheNoticeOfBytesThatAreNoUtf8OutlastsTheNextChangeOfTheClipboard) {
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 5, 5, 200, 24, frame, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  const auto notice = [] { return AnsiToUtf8(PvClipboardNotice()); };
  const auto taken = [](auto& owner) {
    const DWORD before = GetClipboardSequenceNumber();
    ASSERT_TRUE(owner.Start());
    ASSERT_TRUE(PumpUntil([&] { return GetClipboardSequenceNumber() != before; }))
        << "the program never heard of the new holder";
  };
  {
    TypedOwner bad("UTF8_STRING", 8, "\xE7\x94\xB2\xFF");
    taken(bad);
    SendMessageA(edit, WM_PASTE, 0, 0);
    Pump();
    ASSERT_EQ(AnsiToUtf8(Text(edit)), "甲?");
    ASSERT_NE(notice().find("有 1 个字节不是 UTF-8"), std::string::npos) << notice();
    TypedOwner good("UTF8_STRING", 8, "\xE4\xB9\x99");  // 乙
    taken(good);
    EXPECT_NE(notice().find("有 1 个字节不是 UTF-8"), std::string::npos) << "the change took the notice away";
    SetWindowTextA(edit, "");
    SendMessageA(edit, WM_PASTE, 0, 0);
    Pump();
    EXPECT_EQ(AnsiToUtf8(Text(edit)), "乙");
    EXPECT_EQ(notice(), "") << "the good text's read kept the old notice";
  }
  {
    TypedOwner bad("UTF8_STRING", 8, "\xFF");
    taken(bad);
    SendMessageA(edit, WM_PASTE, 0, 0);
    Pump();
    ASSERT_NE(notice(), "");
    SetWindowTextA(edit, "own");
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_COPY, 0, 0);
    Pump();
    EXPECT_EQ(notice(), "") << "the program's own copy kept the notice of another's text";
  }
  DestroyWindow(edit);
}

// While another program's large text comes in pieces, the program handles
// the pointer moving over its window and the painting that asks for, before
// the read ends: the holder moves the pointer after its first piece and sends
// the rest only once the window has seen the move and painted (or after a
// while, when it never does). The text arrives whole, in the code page.
std::atomic<int> gMovesSeen{0}, gPaintsSeen{0};
std::vector<char> gWatcherLog;  // 'M' a move, 'P' a paint, on the main thread
LRESULT WatcherProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_MOUSEMOVE) {
    gWatcherLog.push_back('M');
    ++gMovesSeen;
    InvalidateRect(h, nullptr, TRUE);
    return 0;
  }
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    gWatcherLog.push_back('P');
    ++gPaintsSeen;
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

TEST_F(Desktop, WhileALargeTextComesThePointerAndPaintingAreHandled) {
  EnsureClass("ClipReadWatcher", WatcherProc);
  HWND watcher = CreateWindowExA(0, "ClipReadWatcher", "watcher", WS_POPUP | WS_VISIBLE, 400, 300, 200, 150,
                                 nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(watcher);
  ASSERT_TRUE(PumpUntil([&] { return gPaintsSeen.load() > 0; }));
  const std::string utf8 = Hanzi(3000000);
  xcb_connection_t* pointer = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(pointer));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(pointer)).data->root;
  auto warp = [&](int x, int y) {
    xcb_warp_pointer(pointer, XCB_NONE, root, 0, 0, 0, 0, int16_t(x), int16_t(y));
    xcb_flush(pointer);
  };
  warp(10, 10);  // away from the window
  bool seenInTime = false;
  PiecewiseOwner owner(utf8, 256 * 1024, [&] {
    const int moves = gMovesSeen, paints = gPaintsSeen;
    warp(450, 350);
    warp(460, 360);
    for (int i = 0; i < 300 && !(gMovesSeen > moves && gPaintsSeen > paints); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    seenInTime = gMovesSeen > moves && gPaintsSeen > paints;
  });
  ASSERT_TRUE(owner.Start());
  ASSERT_TRUE(PumpUntil([] { return IsClipboardFormatAvailable(CF_TEXT) != FALSE; }));
  gWatcherLog.clear();
  ASSERT_TRUE(OpenClipboard(frame));
  HANDLE t = GetClipboardData(CF_TEXT);
  gWatcherLog.push_back('E');  // the read has ended
  ASSERT_TRUE(t);
  const std::string got(static_cast<const char*>(GlobalLock(t)));
  GlobalUnlock(t);
  CloseClipboard();
  xcb_disconnect(pointer);
  ASSERT_GT(owner.PiecesBeforeMidway(), 0) << "the holder never got to its second piece";
  EXPECT_TRUE(seenInTime) << "the pointer's move waited for the read";
  const std::string order(gWatcherLog.begin(), gWatcherLog.end());
  EXPECT_LT(order.find('M'), order.find('E')) << order;
  EXPECT_LT(order.find('P'), order.find('E')) << order;
  EXPECT_TRUE(got == Utf8ToAnsi(utf8)) << "read " << got.size() << " bytes";
  EXPECT_GT(owner.PiecesSent(), 10);
  DestroyWindow(watcher);
}

// A termination signal while another program sends a large text in slow
// pieces (a minute's worth): the windows hear of the session's end and the
// read is given up at once, with a message that says why, rather than kept
// going until the holder is done.
TEST_F(Desktop, AReadUnderWayIsGivenUpWhenTheProgramIsTerminated) {
  PvEndSessionOnSignals();
  PiecewiseOwner owner(Hanzi(3000000), 16 * 1024, [] { raise(SIGTERM); }, 200);
  ASSERT_TRUE(owner.Start());
  ASSERT_TRUE(PumpUntil([] { return IsClipboardFormatAvailable(CF_TEXT) != FALSE; }));
  ASSERT_TRUE(OpenClipboard(frame));
  HANDLE t = GetClipboardData(CF_TEXT);
  CloseClipboard();
  EXPECT_EQ(t, nullptr) << "the whole text was read";
  EXPECT_TRUE(PvSessionEnding());
  EXPECT_LT(owner.PiecesSent(), 20);
  EXPECT_NE(AnsiToUtf8(PvClipboardError()).find("程序正在结束"), std::string::npos) << AnsiToUtf8(PvClipboardError());
}

// Another program that asked for the clipboard's text, took the first piece
// of a large one and never asked for the next, as the input method's
// clipboard history does; beside it, a window with a large text property of
// its own that is no transfer at all.
class AbandoningRequestor : public OtherProgram {
 public:
  // Holds the first piece of the clipboard's text in its window's property.
  bool Start() {
    if (!Connect(XCB_EVENT_MASK_PROPERTY_CHANGE)) return false;
    bystander_ = NewWindow(XCB_EVENT_MASK_PROPERTY_CHANGE);
    notes_.assign(8192, 'n');
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, bystander_, Atom("PV_NOTES"), Atom("UTF8_STRING"), 8,
                        uint32_t(notes_.size()), notes_.data());
    const xcb_atom_t property = Atom("PV_ABANDONED"), incr = Atom("INCR");
    xcb_convert_selection(c_, window_, Atom("CLIPBOARD"), Atom("UTF8_STRING"), property, XCB_CURRENT_TIME);
    xcb_flush(c_);
    bool announced = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      xcb_generic_event_t* e = xcb_poll_for_event(c_);
      if (!e) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      const int type = e->response_type & 0x7F;
      if (type == XCB_SELECTION_NOTIFY) {
        auto* r = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
        announced = r && r->type == incr;
        free(r);
        // the transfer starts when the announcement is deleted
        if (announced) xcb_delete_property(c_, window_, property), xcb_flush(c_);
      } else if (type == XCB_PROPERTY_NOTIFY && announced) {
        auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e);
        if (n->atom == property && n->state == XCB_PROPERTY_NEW_VALUE) {
          free(e);
          return true;  // the first piece, which it never deletes
        }
      }
      free(e);
    }
    return false;
  }
  // The bystander's property as it is now.
  std::string Notes() {
    auto* r = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, bystander_, Atom("PV_NOTES"), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr);
    std::string v = r ? std::string(static_cast<const char*>(xcb_get_property_value(r)),
                                     std::size_t(xcb_get_property_value_length(r)))
                      : std::string();
    free(r);
    return v;
  }
  const std::string& NotesWritten() const { return notes_; }
  // How many times a property of its two windows changed since the first
  // piece came (it changes none itself from then on).
  int ChangesSeen() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
      changes_ += (e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
      free(e);
    }
    return changes_;
  }

 private:
  xcb_window_t bystander_ = 0;
  std::string notes_;
  int changes_ = 0;
};

// xclip sends a large text in pieces to one requestor at a time and answers
// nobody else meanwhile: a requestor that abandoned its transfer keeps the
// clipboard from every other program. Ours waits its bounded while, says so,
// and touches nothing of the other programs: neither the abandoned piece nor
// a bystander's large property changes, not even for a moment.
TEST_F(Desktop, AHolderKeptBusyByAnAbandonedTransferGetsTheBoundedWaitAndNothingElseIsTouched) {
  if (!OnPath("xclip")) GTEST_SKIP() << "xclip is not installed";
  const std::string utf8 = Hanzi(2100000);
  Child server = Spawn({"xclip", "-quiet", "-i", "-selection", "clipboard"}, &utf8);
  ASSERT_GT(server.pid, 0);
  std::string targets;
  for (int i = 0; i < 50 && targets.find("UTF8_STRING") == std::string::npos; ++i)
    RunProcess({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"}, &targets, 2000, [] { Pump(); });
  ASSERT_NE(targets.find("UTF8_STRING"), std::string::npos) << "xclip never held the clipboard";
  AbandoningRequestor history;
  ASSERT_TRUE(history.Start()) << "the first piece never came";
  // xclip now answers nobody else
  EXPECT_NE(RunProcess({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"}, nullptr, 1000, [] { Pump(); }),
            0);
  db->SetClipboardStallLimit(1000);
  Pump();
  std::string out;
  EXPECT_FALSE(db->GetClipboard("text/plain;charset=utf-8", out));
  EXPECT_NE(db->ClipboardError().find("没有应答"), std::string::npos) << db->ClipboardError();
  ASSERT_TRUE(OpenClipboard(frame));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  CloseClipboard();
  EXPECT_NE(PvClipboardError().find(Utf8ToAnsi("没有应答")), std::string::npos);
  EXPECT_EQ(history.ChangesSeen(), 0) << "a property of another program's window was changed";
  EXPECT_TRUE(history.Notes() == history.NotesWritten()) << "the bystander's property changed";
  db->SetClipboardStallLimit(5000);
  kill(server.pid, SIGTERM);
  Reap(server.pid, 2000);
  close(server.out);
}

TEST_F(Desktop, ClipboardPicturesReachOtherProgramsAsPng) {
  if (!OnPath("xclip")) GTEST_SKIP() << "xclip is not installed";
  HDC screen = GetDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 4, 3);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 4, 3};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, red);
  DeleteObject(red);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  ASSERT_TRUE(OpenClipboard(frame));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, bmp);
  CloseClipboard();
  Pump();
  std::string png;
  ASSERT_EQ(RunProcess({"xclip", "-o", "-selection", "clipboard", "-t", "image/png"}, &png, 5000, [] { Pump(); }), 0);
  QImage img = QImage::fromData(QByteArray(png.data(), qsizetype(png.size())), "PNG");
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(4, 3));
  EXPECT_EQ(img.pixelColor(1, 1), QColor(255, 0, 0));
}

TEST_F(Desktop, FramesShowWhatTheWindowManagerDrewAndCloseThroughIt) {
  QWindow* w = Native(frame);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->geometry(), QRect(50, 60, 300, 200));
  EXPECT_EQ(w->title(), "frame");
  SetWindowTextA(frame, Utf8ToAnsi("章节").c_str());
  EXPECT_EQ(w->title(), "章节");

  MoveWindow(frame, 70, 80, 320, 210, TRUE);
  Pump();
  EXPECT_EQ(w->geometry(), QRect(70, 80, 320, 210));
  // the client area shows the button face the class paints, not what the toolkit would
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  const QColor want(GetRValue(face), GetGValue(face), GetBValue(face));
  auto shown = [] { return QGuiApplication::primaryScreen()->grabWindow(0, 70 + 160, 80 + 120, 1, 1).toImage().pixelColor(0, 0); };
  PumpUntil([&] { return shown() == want; });
  EXPECT_EQ(shown(), want);

  // the desktop's close request goes to the window manager, which decides
  Log().clear();
  QCloseEvent close;
  QCoreApplication::sendEvent(w, &close);
  EXPECT_FALSE(close.isAccepted());
  Pump();
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().front().msg, UINT(WM_SYSCOMMAND));
  EXPECT_EQ(Log().front().wp & 0xFFF0, WPARAM(SC_CLOSE));
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(db->NativeWindow(reinterpret_cast<BackendWindowId>(frame)), nullptr);
}

}  // namespace

namespace {

// Exclusive-or drawing on the desktop shows above our windows, inverted against
// what they show, and goes away when cleared.
TEST_F(Desktop, OverlayInvertsWhatIsBelowAndClears) {
  QScreen* screen = QGuiApplication::primaryScreen();
  int sw = screen->geometry().width(), sh = screen->geometry().height();
  std::vector<std::uint32_t> pixels(std::size_t(sw) * sh, 0);
  for (int x = 100; x < 200; ++x) pixels[std::size_t(120) * sw + x] = 0xFFFFFF;  // a line across the frame
  BackendImage img{pixels.data(), sw, sh, sw};
  RECT all{0, 0, sw, sh};
  auto pixelAt = ScreenPixel;
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  std::uint32_t below = (std::uint32_t(GetRValue(face)) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  // the display shows what it was given once the toolkit has had its events
  // (the exposures of the windows shown and hidden), waited for in between
  auto settle = [&](int x, int y, std::uint32_t want) {
    PumpUntil([&] { return pixelAt(x, y) == want; });
    return pixelAt(x, y);
  };
  ASSERT_EQ(settle(150, 120, below), below);
  db->PresentOverlay(img, all);
  EXPECT_EQ(settle(150, 120, below ^ 0xFFFFFFu), below ^ 0xFFFFFFu);
  EXPECT_EQ(pixelAt(150, 121), below);  // only the drawn pixels are covered
  std::fill(pixels.begin(), pixels.end(), 0u);
  db->PresentOverlay(img, all);
  EXPECT_EQ(settle(150, 120, below), below);
}

}  // namespace

namespace {

TEST_F(Desktop, FilesDroppedFromTheDesktopReachTheAcceptingWindow) {
  DragAcceptFiles(frame, TRUE);
  QMimeData md;
  md.setUrls({QUrl::fromLocalFile("/tmp/第一章.t")});
  // as the desktop delivers it: the drag enters, then drops
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &md, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Native(frame), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &md, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Native(frame), &drop);
  Pump();
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().back().msg, UINT(WM_DROPFILES));
  EXPECT_EQ(DroppedFile(), Utf8ToAnsi("/tmp/第一章.t"));
}

}  // namespace

namespace {

TEST(TrayMap, ClicksOnTheIconBecomeTheCallbacksMouseMessages) {
  struct Case {
    QSystemTrayIcon::ActivationReason reason;
    std::vector<unsigned> messages;
  } cases[] = {
      {QSystemTrayIcon::Trigger, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
      {QSystemTrayIcon::Context, {WM_RBUTTONDOWN, WM_RBUTTONUP}},
      {QSystemTrayIcon::DoubleClick, {WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
      {QSystemTrayIcon::MiddleClick, {WM_MBUTTONDOWN, WM_MBUTTONUP}},
      {QSystemTrayIcon::Unknown, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(TrayMouseMessages(int(c.reason)), c.messages) << int(c.reason);
}

TEST_F(Desktop, WithoutANotificationAreaAddingTheIconFails) {
  if (QSystemTrayIcon::isSystemTrayAvailable()) GTEST_SKIP() << "this display has a notification area";
  NOTIFYICONDATAA d;
  d.hWnd = frame;
  d.uID = 1;
  d.uFlags = NIF_MESSAGE;
  d.uCallbackMessage = WM_APP + 1;
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &d));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &d));
}

TEST_F(Desktop, LayeredWindowsGiveTheirAlphaToTheNativeWindow) {
  HWND h = CreateWindowExA(WS_EX_LAYERED, "DesktopTestFrame", "", WS_POPUP | WS_VISIBLE, 400, 60, 100, 100, nullptr,
                           nullptr, nullptr, nullptr);
  Pump();
  QWindow* w = Native(h);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(SetLayeredWindowAttributes(h, 0, 128, LWA_ALPHA));
  EXPECT_NEAR(w->opacity(), 128 / 255.0, 0.01);
  EXPECT_FALSE(w->requestedFormat().hasAlpha());
  BLENDFUNCTION blend;
  blend.SourceConstantAlpha = 255;
  blend.AlphaFormat = AC_SRC_ALPHA;
  ASSERT_TRUE(UpdateLayeredWindow(h, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &blend, ULW_ALPHA));
  EXPECT_NEAR(w->opacity(), 1.0, 0.01);
  EXPECT_TRUE(w->requestedFormat().hasAlpha());  // the pixels carry their own alpha

  // The picture's pixels come premultiplied by their alpha, as a compositor
  // takes them, and reach the display unchanged: with no compositor running,
  // half-transparent red (alpha 128, red 64) shows as red 64, opaque green as
  // it is.
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = 100;
  bi.bmiHeader.biHeight = -100;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(dib && bits);
  auto* px = static_cast<std::uint32_t*>(bits);
  for (int i = 0; i < 100 * 100; ++i) px[i] = i % 100 < 50 ? 0x80400000u : 0xFF00FF00u;
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, dib);
  POINT zero{0, 0};
  SIZE size{100, 100};
  ASSERT_TRUE(UpdateLayeredWindow(h, nullptr, nullptr, &size, mem, &zero, 0, &blend, ULW_ALPHA));
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(dib);
  EXPECT_TRUE(Within(5000, [] { return ScreenPixel(470, 110) == 0x00FF00u; })) << std::hex << ScreenPixel(470, 110);
  EXPECT_TRUE(Within(5000, [] { return ScreenPixel(420, 110) == 0x400000u; })) << std::hex << ScreenPixel(420, 110);
  DestroyWindow(h);
}

// A region set on a top-level window shapes its native window: a pop-up with
// its shadow corners cut shows the frame beneath there; no region, all of it.
TEST_F(Desktop, TopLevelRegionsShapeTheNativeWindow) {
  WNDCLASSEXA plain;
  if (!GetClassInfoExA(nullptr, "DesktopTestPlain", &plain)) {  // records nothing
    plain.lpfnWndProc = DefWindowProcA;
    plain.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_WINDOW + 1));
    plain.lpszClassName = "DesktopTestPlain";
    RegisterClassExA(&plain);
  }
  HWND h = CreateWindowExA(0, "DesktopTestPlain", "", WS_POPUP | WS_VISIBLE, 100, 100, 60, 40, nullptr, nullptr,
                           nullptr, nullptr);
  Pump();
  QWindow* w = Native(h);
  ASSERT_NE(w, nullptr);
  HRGN rgn = CreateRectRgn(0, 0, 57, 37);
  HRGN shadow = CreateRectRgn(3, 3, 60, 40);
  CombineRgn(rgn, rgn, shadow, RGN_OR);
  DeleteObject(shadow);
  SetWindowRgn(h, rgn, TRUE);
  Pump();
  QRegion want = QRegion(0, 0, 57, 37) + QRegion(3, 3, 57, 37);
  EXPECT_EQ(w->mask(), want);
  EXPECT_FALSE(w->mask().contains(QPoint(58, 1)));
  EXPECT_FALSE(w->mask().contains(QPoint(1, 38)));
  // what the display shows at the cut corner: the frame's face, not the pop-up
  auto pixelAt = ScreenPixel;
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  std::uint32_t below = (std::uint32_t(GetRValue(face)) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  HDC dc = GetDC(h);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{0, 0, 60, 40};
  FillRect(dc, &all, red);
  DeleteObject(red);
  ReleaseDC(h, dc);
  PumpUntil([&] { return pixelAt(130, 120) == 0xFF0000u; });
  EXPECT_EQ(pixelAt(130, 120), 0xFF0000u);
  PumpUntil([&] { return pixelAt(158, 101) == below; });
  EXPECT_EQ(pixelAt(158, 101), below);
  // A real click there reaches the frame (the pop-up's class records nothing);
  // one inside the pop-up does not.
  if (OnPath("xdotool")) {
    struct Click {
      int x, y, frameDowns;
    } clicks[] = {{130, 120, 0}, {158, 101, 1}};  // (a click on the frame raises it)
    for (const Click& c : clicks) {
      SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
      Log().clear();
      RunProcess({"xdotool", "mousemove", std::to_string(c.x), std::to_string(c.y), "click", "1"}, nullptr, 3000,
                 [] { Pump(); });
      if (c.frameDowns) PumpUntil([&] { return Count(WM_LBUTTONUP) >= c.frameDowns; });
      EXPECT_EQ(Count(WM_LBUTTONDOWN), c.frameDowns);
    }
  }
  SetWindowRgn(h, nullptr, TRUE);
  Pump();
  EXPECT_TRUE(w->mask().isEmpty());
  DestroyWindow(h);
}

TEST_F(Desktop, TheProgramsOwnCursorsBecomeToolkitCursors) {
  // 16 x 2: column 0 clear, 1 black, 2 white; hot spot (2, 1)
  BYTE andPlane[4] = {0x80, 0x00, 0x80, 0x00};
  BYTE xorPlane[4] = {0x20, 0x00, 0x20, 0x00};
  HCURSOR c = CreateCursor(nullptr, 2, 1, 16, 2, andPlane, xorPlane);
  ASSERT_TRUE(c);
  SetCursor(c);
  QCursor qc = Native(frame)->cursor();
  EXPECT_EQ(qc.shape(), Qt::BitmapCursor);
  EXPECT_EQ(qc.hotSpot(), QPoint(2, 1));
  QImage img = qc.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(img.size(), QSize(16, 2));
  EXPECT_EQ(img.pixel(0, 0), 0x00000000u);
  EXPECT_EQ(img.pixel(1, 0), 0xFF000000u);
  EXPECT_EQ(img.pixel(2, 0), 0xFFFFFFFFu);
  // windows made later show it too; a standard shape replaces it
  HWND later = CreateWindowExA(0, "DesktopTestFrame", "", WS_POPUP | WS_VISIBLE, 400, 60, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  EXPECT_EQ(Native(later)->cursor().shape(), Qt::BitmapCursor);
  SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
  EXPECT_EQ(Native(frame)->cursor().shape(), Qt::IBeamCursor);
  EXPECT_EQ(Native(later)->cursor().shape(), Qt::IBeamCursor);
  DestroyWindow(later);
  DestroyCursor(c);
}

TEST_F(Desktop, TheCompositionFontAndCaretReachTheInputMethod) {
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, frame, nullptr, nullptr, nullptr);
  SetFocus(edit);
  HIMC imc = ImmGetContext(edit);
  LOGFONTA lf;
  lf.lfHeight = -14;
  std::strcpy(lf.lfFaceName, Utf8ToAnsi("宋体").c_str());
  ASSERT_TRUE(ImmSetCompositionFontA(imc, &lf));
  COMPOSITIONFORM cf;
  cf.dwStyle = CFS_POINT;
  cf.ptCurrentPos = {30, 4};
  ASSERT_TRUE(ImmSetCompositionWindow(imc, &cf));
  ImmReleaseContext(edit, imc);
  QWindow* w = Native(frame);
  QFont f = Query(w, Qt::ImFont).value<QFont>();
  EXPECT_EQ(f.family(), "宋体");
  EXPECT_EQ(f.pixelSize(), 14);
  // the caret rectangle, in the native window's coordinates, as tall as the font
  POINT o{0, 0};
  ClientToScreen(edit, &o);
  RECT wr;
  GetWindowRect(frame, &wr);
  EXPECT_EQ(Query(w, Qt::ImCursorRectangle).toRect(),
            QRect(o.x - wr.left + 30, o.y - wr.top + 4, 1, 14));
}

// A minimised window goes to the desktop (its taskbar) and keeps its place
// there for its return; the desktop's own minimise and restore reach the
// window manager as the window's buttons would.
TEST_F(Desktop, MinimisingGoesThroughTheDesktopBothWays) {
  QWindow* w = Native(frame);
  const QRect normal = w->geometry();
  ShowWindow(frame, SW_MINIMIZE);
  Pump();
  EXPECT_TRUE(w->windowStates() & Qt::WindowMinimized);
  EXPECT_EQ(w->geometry(), normal) << "moved out of sight instead of minimised";
  ShowWindow(frame, SW_RESTORE);
  Pump();
  EXPECT_FALSE(w->windowStates() & Qt::WindowMinimized);
  EXPECT_EQ(w->geometry(), normal);
  // the desktop minimises it and brings it back
  Log().clear();
  w->setWindowState(Qt::WindowMinimized);
  EXPECT_TRUE(PumpUntil([&] { return IsIconic(frame) != FALSE; }));
  ASSERT_EQ(Count(WM_SYSCOMMAND), 1);
  w->setWindowState(Qt::WindowNoState);
  EXPECT_TRUE(PumpUntil([&] { return !IsIconic(frame); }));
  EXPECT_EQ(Count(WM_SYSCOMMAND), 2);
  EXPECT_TRUE(IsWindowVisible(frame));
  EXPECT_EQ(w->geometry(), normal);
}

TEST_F(Desktop, TheDesktopsActivationReachesTheWindowManager) {
  HWND second = CreateWindowExA(0, "DesktopTestFrame", "second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 60, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Native(second)->isActive(); }));
  ASSERT_EQ(GetActiveWindow(), second);
  // the desktop activates the first frame (as its taskbar or a keyboard switch would)
  Native(frame)->requestActivate();
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == frame; }));
  // a window that is not ours takes the activation: the program hears it lost it
  QRasterWindow other;
  other.setGeometry(800, 60, 100, 100);
  other.show();
  other.requestActivate();
  Log().clear();
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == nullptr; }));
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().back().msg, UINT(WM_ACTIVATEAPP));
  EXPECT_EQ(Log().back().wp, WPARAM(FALSE));
  // and gets it back when the desktop gives the frame the activation again
  Native(second)->requestActivate();
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == second; }));
  DestroyWindow(second);
}

// The moves and sizes a window hears.
int& Moves() {
  static int n = 0;
  return n;
}
int& Sizes() {
  static int n = 0;
  return n;
}
LRESULT CountingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_MOVE) ++Moves();
  if (m == WM_SIZE) ++Sizes();
  return DefWindowProcA(h, m, w, l);
}

// The desktop's window manager moves, sizes, maximises and restores a frame
// (as openbox's Alt+drag, a tiling manager or the desktop's keys do): the
// window is where the desktop put it, and hears it as a move and a size. A quick run of the program's own moves (a
// frame dragged by its caption) ends where the last one put it: the desktop
// telling of each in turn is no move of the desktop's own.
TEST_F(Desktop, TheDesktopsMovesReachTheWindowAndOwnMovesEndWhereTheLastPutIt) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  WindowManager wm;
  std::string why;
  if (!wm.Start(&why)) GTEST_SKIP() << why;
  EnsureClass("DesktopCountingFrame", CountingProc, reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_BTNFACE + 1)));
  HWND h = CreateWindowExA(0, "DesktopCountingFrame", "moving", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 400, 300, 200,
                           nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(h);
  QWindow* w = Native(h);
  ASSERT_TRUE(Within(10000, [&] { return w->isExposed(); }));
  const std::string id = std::to_string(w->winId());
  RECT r{};
  const auto placed = [&](int x, int y, int cx, int cy) {
    GetWindowRect(h, &r);
    return r.left == x && r.top == y && r.right - r.left == cx && r.bottom - r.top == cy;
  };
  Moves() = Sizes() = 0;
  ASSERT_EQ(RunProcess({"xdotool", "windowmove", id, "420", "310"}), 0);
  EXPECT_TRUE(Within(10000, [&] { return placed(420, 310, 300, 200); }))
      << "the window is at " << r.left << "," << r.top << " " << r.right - r.left << "x" << r.bottom - r.top;
  EXPECT_GE(Moves(), 1);
  ASSERT_EQ(RunProcess({"xdotool", "windowsize", id, "360", "240"}), 0);
  EXPECT_TRUE(Within(10000, [&] { return placed(420, 310, 360, 240); }))
      << "the window is at " << r.left << "," << r.top << " " << r.right - r.left << "x" << r.bottom - r.top;
  EXPECT_GE(Sizes(), 1);
  // the desktop maximises it (its keys or title bar) and brings it back
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  w->setWindowState(Qt::WindowMaximized);
  EXPECT_TRUE(Within(10000, [&] { return placed(screen.x(), screen.y(), screen.width(), screen.height()); }))
      << "the window is at " << r.left << "," << r.top << " " << r.right - r.left << "x" << r.bottom - r.top;
  w->setWindowState(Qt::WindowNoState);
  EXPECT_TRUE(Within(10000, [&] { return placed(420, 310, 360, 240); }))
      << "the window is at " << r.left << "," << r.top << " " << r.right - r.left << "x" << r.bottom - r.top;

  // ten moves of its own, and then one of the desktop's: when the window has
  // heard the desktop's, the desktop had told of all ten before it, and none
  // of them was taken for the desktop's (each would move the window again)
  Moves() = 0;
  for (int i = 1; i <= 10; ++i) SetWindowPos(h, nullptr, 100 + 7 * i, 120 + 3 * i, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_TRUE(placed(170, 150, 360, 240));
  ASSERT_EQ(RunProcess({"xdotool", "windowmove", id, "500", "333"}), 0);
  EXPECT_TRUE(Within(10000, [&] { return placed(500, 333, 360, 240); }))
      << "the window is at " << r.left << "," << r.top << " " << r.right - r.left << "x" << r.bottom - r.top;
  Pump();
  EXPECT_EQ(Moves(), 11);
  EXPECT_TRUE(placed(500, 333, 360, 240))
      << "the window is at " << r.left << "," << r.top << " " << r.right - r.left << "x" << r.bottom - r.top;
  DestroyWindow(h);
}

}  // namespace

namespace {

// The toolkit gives a double click's second press as a double-click event
// (and some of its platforms as a press too): the window manager gets each
// press once and decides about double clicks itself.
TEST_F(Desktop, EveryPressOfADoubleClickReachesTheWindowManagerOnce) {
  struct Case {
    const char* what;
    std::vector<QEvent::Type> events;
  };
  const Case cases[] = {
      {"double click in place of the second press",
       {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}},
      {"double click after the second press",
       {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress, QEvent::MouseButtonDblClick,
        QEvent::MouseButtonRelease}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log().clear();
    for (QEvent::Type t : c.events) {
      Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
      QMouseEvent ev(t, QPointF(60, 50), QPointF(110, 110), Qt::LeftButton, held, Qt::NoModifier);
      QCoreApplication::sendEvent(Native(frame), &ev);
    }
    Pump();
    EXPECT_EQ(Count(WM_LBUTTONDOWN), 2);
    EXPECT_EQ(Count(WM_LBUTTONUP), 2);
  }
}

}  // namespace

namespace {

// WM_TIMER messages as a timer window saw them, and what its handler does on
// a firing: kill the timer that fired and set another from inside it.
struct TimerFiring {
  UINT_PTR id;
  DWORD time;
};
std::vector<TimerFiring>& Firings() {
  static std::vector<TimerFiring> v;
  return v;
}
struct ChainedTimer {
  UINT_PTR from = 0, to = 0;
  UINT elapse = 0;
};
ChainedTimer& Chain() {
  static ChainedTimer c;
  return c;
}
LRESULT TimerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_TIMER) {
    Firings().push_back({UINT_PTR(w), GetTickCount()});
    if (Chain().from && UINT_PTR(w) == Chain().from) {
      KillTimer(h, Chain().from);
      SetTimer(h, Chain().to, Chain().elapse, nullptr);
    }
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

// Runs the program's loop as the application object does (take a message and
// dispatch it; with none, run `idle` and wait for the next) until `done` holds.
// No input arrives meanwhile. A watchdog thread ends a wait that outlives
// `limitMs`, so that a loop sleeping past its timers fails instead of hanging.
template <class Done, class Idle>
bool RunIdleLoop(DesktopBackend* db, Done done, Idle idle, int limitMs) {
  std::atomic<bool> finished{false}, gaveUp{false};
  std::thread watchdog([&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!finished.load() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!finished.load()) {
      gaveUp = true;
      db->Wake();
    }
  });
  MSG m;
  while (!done() && !gaveUp.load()) {
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
      continue;
    }
    idle();
    WaitMessage();
  }
  finished = true;
  watchdog.join();
  return done();
}

// With no mouse or key input at all, WM_TIMER arrives at its interval: for a
// timer set before the loop waits, one set while it already waits (from the
// toolkit's side, where nothing of ours runs a loop), one set from inside
// another timer's handler and one set from the idle handler.
TEST_F(Desktop, TimersFireWithNoInputWhereverTheyWereSet) {
  EnsureClass("DesktopTimerWindow", TimerProc);
  struct Case {
    const char* what;
    UINT_PTR expect;  // the timer that must fire
    int times;        // this often
    UINT elapse;      // at this interval
  };
  const Case cases[] = {
      {"set before the wait", 1, 5, 100},
      {"set before the wait, longer interval", 1, 2, 350},
      {"set while the loop waits", 2, 3, 60},
      {"set from another timer's handler", 3, 3, 90},
      {"set from the idle handler", 4, 3, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND h = CreateWindowExA(0, "DesktopTimerWindow", "timers", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_TRUE(h);
    Pump();
    Firings().clear();
    Chain() = ChainedTimer();
    bool idleArmed = false;
    QTimer toolkitSide;  // fires inside the backend's wait
    toolkitSide.setSingleShot(true);
    switch (c.expect) {
      case 1: SetTimer(h, 1, c.elapse, nullptr); break;
      case 2:
        QObject::connect(&toolkitSide, &QTimer::timeout, [h, &c] { SetTimer(h, 2, c.elapse, nullptr); });
        toolkitSide.start(50);
        break;
      case 3:
        Chain() = {7, 3, c.elapse};
        SetTimer(h, 7, 70, nullptr);
        break;
      default: break;
    }
    auto idle = [&] {
      if (c.expect == 4 && !idleArmed) {
        idleArmed = true;
        SetTimer(h, 4, c.elapse, nullptr);
      }
    };
    auto fired = [&] {
      int n = 0;
      for (const TimerFiring& f : Firings()) n += f.id == c.expect;
      return n;
    };
    const DWORD start = GetTickCount();
    EXPECT_TRUE(RunIdleLoop(db, [&] { return fired() >= c.times; }, idle, 4000))
        << "fired " << fired() << " of " << c.times << " times";
    // never before its interval
    DWORD last = start;
    for (const TimerFiring& f : Firings())
      if (f.id == c.expect) {
        EXPECT_GE(f.time - last, c.elapse - 1);
        last = f.time;
      }
    DestroyWindow(h);
    Pump();
  }
}

}  // namespace

namespace {

// The colour the painting class fills its client area with.
COLORREF& PaintColour() {
  static COLORREF c = RGB(255, 0, 0);
  return c;
}
LRESULT PaintingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HBRUSH b = CreateSolidBrush(PaintColour());
    FillRect(dc, &ps.rcPaint, b);
    DeleteObject(b);
    EndPaint(h, &ps);
    return 0;
  }
  if (m == WM_ERASEBKGND) return 1;
  return DefWindowProcA(h, m, w, l);
}

// What a window paints through the ordinary invalidation path is what the X
// server shows: a whole repaint, a part of one, a window grown larger, and the
// pixels a window covered and uncovered again.
TEST_F(Desktop, PaintedPixelsReachTheDisplay) {
  EnsureClass("DesktopPaintWindow", PaintingProc);
  auto pixelAt = ScreenPixel;
  auto rgb = [](COLORREF c) { return (std::uint32_t(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
  auto shows = [&](int x, int y, COLORREF c) {
    PumpUntil([&] { return pixelAt(x, y) == rgb(c); });
    return pixelAt(x, y);
  };
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 160, 0), grey = RGB(90, 90, 90);
  PaintColour() = red;
  HWND h = CreateWindowExA(0, "DesktopPaintWindow", "", WS_POPUP | WS_VISIBLE, 500, 300, 80, 60, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_TRUE(h);
  EXPECT_EQ(shows(540, 330, red), rgb(red));

  PaintColour() = blue;  // all of it again
  InvalidateRect(h, nullptr, FALSE);
  EXPECT_EQ(shows(540, 330, blue), rgb(blue));
  EXPECT_EQ(pixelAt(579, 359), rgb(blue));

  PaintColour() = green;  // only its top-left corner
  RECT corner{0, 0, 10, 10};
  InvalidateRect(h, &corner, FALSE);
  EXPECT_EQ(shows(505, 305, green), rgb(green));
  EXPECT_EQ(pixelAt(515, 315), rgb(blue));
  EXPECT_EQ(pixelAt(540, 330), rgb(blue));

  MoveWindow(h, 500, 300, 160, 100, TRUE);  // the new area is painted too
  EXPECT_EQ(shows(650, 390, green), rgb(green));

  // another window covers part of it and goes: the covered pixels come back
  PaintColour() = grey;
  HWND cover = CreateWindowExA(0, "DesktopPaintWindow", "", WS_POPUP | WS_VISIBLE, 600, 340, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
  EXPECT_EQ(shows(620, 360, grey), rgb(grey));
  PaintColour() = green;
  DestroyWindow(cover);
  EXPECT_EQ(shows(620, 360, green), rgb(green));
  DestroyWindow(h);
  Pump();
}

// The patterned class paints 4-pixel cells whose colour depends on their place
// and on the generation: a pixel put at a wrong place, or left from an
// earlier paint, differs from its neighbours and from what the window drew.
int& Generation() {
  static int g = 0;
  return g;
}
LRESULT PatternProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    const int g = Generation();
    for (int y = ps.rcPaint.top & ~3; y < ps.rcPaint.bottom; y += 4)
      for (int x = ps.rcPaint.left & ~3; x < ps.rcPaint.right; x += 4) {
        HBRUSH b = CreateSolidBrush(RGB((x * 5 + g * 70) & 255, (y * 3 + g * 30) & 255, (x + y + g * 110) & 255));
        RECT cell{x, y, x + 4, y + 4};
        FillRect(dc, &cell, b);
        DeleteObject(b);
      }
    EndPaint(h, &ps);
    return 0;
  }
  if (m == WM_ERASEBKGND) return 1;
  return DefWindowProcA(h, m, w, l);
}

// Where the X server's screen differs from the window manager's image of the
// top-level window `h` (empty when it shows every pixel of it).
std::string DifferenceFromItsImage(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  const BackendImage img = BackendWindowImage(reinterpret_cast<BackendWindowId>(h));
  if (!img.pixels || img.width != r.right - r.left || img.height != r.bottom - r.top) return "no image of its size";
  const QImage shown = QGuiApplication::primaryScreen()
                           ->grabWindow(0, r.left, r.top, img.width, img.height)
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
  if (shown.size() != QSize(img.width, img.height)) return "the screen gave no picture of its size";
  int wrong = 0;
  std::string first;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const std::uint32_t want = img.pixels[std::size_t(y) * img.stride + x] & 0xFFFFFFu;
      const std::uint32_t got = shown.pixel(x, y) & 0xFFFFFFu;
      if (got == want) continue;
      if (!wrong++) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "at %d,%d the screen shows %06x, the image %06x", x, y, got, want);
        first = buf;
      }
    }
  return wrong ? first + " (" + std::to_string(wrong) + " pixels differ)" : std::string();
}

// Whatever the window manager presents, and whatever the desktop exposes, the
// X server ends up showing every pixel of the window's image and nothing
// older: a whole repaint, then smaller parts of it (a block inside, whole rows,
// the last column), the window made smaller and then larger, and its pixels
// covered by another program's window and uncovered.
TEST_F(Desktop, TheScreenShowsEveryPixelOfTheWindowsImageAfterEachChange) {
  EnsureClass("DesktopPatternWindow", PatternProc);
  Generation() = 0;
  HWND h = CreateWindowExA(0, "DesktopPatternWindow", "", WS_POPUP | WS_VISIBLE, 420, 260, 200, 150, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_TRUE(h);
  std::string diff;
  const auto showsItsImage = [&] { return Within(5000, [&] { return (diff = DifferenceFromItsImage(h)).empty(); }); };
  ASSERT_TRUE(showsItsImage()) << "first shown: " << diff;

  struct Damage {
    const char* what;
    RECT rect;  // empty: the whole window
  } damages[] = {
      {"the whole window", {0, 0, 0, 0}},
      {"a block inside", {37, 21, 61, 47}},
      {"whole rows", {0, 50, 200, 71}},
      {"the last column", {199, 0, 200, 150}},
      {"one pixel", {101, 99, 102, 100}},
  };
  for (const Damage& d : damages) {
    ++Generation();
    InvalidateRect(h, IsRectEmpty(&d.rect) ? nullptr : &d.rect, FALSE);
    EXPECT_TRUE(showsItsImage()) << d.what << ": " << diff;
  }

  struct Size {
    const char* what;
    int cx, cy;
  } sizes[] = {{"smaller", 120, 90}, {"larger than at first", 260, 190}, {"narrower and taller", 90, 230}};
  for (const Size& z : sizes) {
    ++Generation();
    MoveWindow(h, 420, 260, z.cx, z.cy, TRUE);
    EXPECT_TRUE(showsItsImage()) << z.what << ": " << diff;
  }

  // another program's window covers part of it and goes: the window manager
  // hears nothing of it, and the pixels it covered come back all the same
  xcb_connection_t* other = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(other));
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
  const xcb_window_t cover = xcb_generate_id(other);
  const std::uint32_t values[] = {0xFF00FFu, 1};  // magenta; no window manager places it
  xcb_create_window(other, XCB_COPY_FROM_PARENT, cover, screen->root, 450, 300, 200, 100, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                    values);
  xcb_map_window(other, cover);
  free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
  EXPECT_TRUE(Within(5000, [] { return ScreenPixel(470, 320) == 0xFF00FFu; }));
  xcb_unmap_window(other, cover);
  free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
  EXPECT_TRUE(showsItsImage()) << "uncovered: " << diff;
  xcb_disconnect(other);
  DestroyWindow(h);
  Pump();
}

// The process's resident memory in KiB.
long ResidentKiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A window on the desktop costs the window manager's image of it and not a
// second image beside it: a large window shown and painted grows the process
// by about one image.
TEST_F(Desktop, AWindowsPixelsAreKeptOnceWhileTheDesktopShowsThem) {
  EnsureClass("DesktopPaintWindow", PaintingProc);
  const int cx = 1200, cy = 800;
  const long imageKiB = long(cx) * cy * 4 / 1024;
  const long before = ResidentKiB();
  PaintColour() = RGB(255, 0, 0);
  HWND h = CreateWindowExA(0, "DesktopPaintWindow", "", WS_POPUP | WS_VISIBLE, 20, 20, cx, cy, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_TRUE(h);
  EXPECT_TRUE(Within(5000, [] { return ScreenPixel(1210, 810) == 0xFF0000u; }));
  PaintColour() = RGB(0, 0, 255);
  RECT part{100, 100, 300, 200};
  InvalidateRect(h, &part, FALSE);
  EXPECT_TRUE(Within(5000, [] { return ScreenPixel(150, 150) == 0x0000FFu; }));
  const long grown = ResidentKiB() - before;
  EXPECT_LT(grown, imageKiB * 3 / 2) << "an image is " << imageKiB << " KiB";
  DestroyWindow(h);
  Pump();
}

}  // namespace

namespace {

// The notification icon in a notification area on the display: the area
// embeds it and shows its picture over the area's own background, resting the
// pointer on it shows the tip, and a click reaches the window as the icon's
// callback message (and puts the tip away).
TEST_F(Desktop, TheNotificationIconDocksShowsItsTipAndReportsClicks) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  auto area = std::make_unique<TrayHost>();
  std::string why;
  if (!area->Start(&why)) GTEST_SKIP() << why;
  // 16 x 16 blue with its first column clear
  TIconImage im;
  im.Image.Width = im.Image.Height = 16;
  im.Image.HasAlpha = true;
  im.Image.Pixels.assign(256, 0xFF0000FFu);
  im.Mask.assign(256, 0);
  for (int y = 0; y < 16; ++y) im.Image.Pixels[std::size_t(y) * 16] = 0, im.Mask[std::size_t(y) * 16] = 1;
  HICON icon = CreateIconFromImage(im, false);
  ASSERT_TRUE(icon);
  NOTIFYICONDATAA d;
  d.hWnd = frame;
  d.uID = 1;
  d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  d.uCallbackMessage = kTrayCallback;
  d.hIcon = icon;
  std::strcpy(d.szTip, Utf8ToAnsi("章节").c_str());
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
  ASSERT_TRUE(Within(3000, [&] { return area->Poll().size() == 1u; })) << "the icon never docked " << area->Poll().size();

  // the area places its first icon at (1004, 4), 24 x 24: the picture stands in its middle
  EXPECT_TRUE(Within(3000, [] { return ScreenPixel(1016, 16) == 0x0000FFu; }));
  EXPECT_EQ(ScreenPixel(1019, 8), 0x0000FFu);
  EXPECT_EQ(ScreenPixel(1008, 16), 0xFFFFFFu) << "the clear column shows the area behind it";
  EXPECT_EQ(ScreenPixel(1005, 5), 0xFFFFFFu);

  const std::uint32_t tip = QGuiApplication::palette().color(QPalette::ToolTipBase).rgb() & 0xFFFFFFu;
  RunProcess({"xdotool", "mousemove", "1016", "16"}, nullptr, 3000, [] { Pump(); });
  // the tip stands below and right of the pointer
  EXPECT_TRUE(Within(4000, [&] { return ScreenPixel(1020, 34) == tip; })) << "no tip";

  Log().clear();
  RunProcess({"xdotool", "click", "1"}, nullptr, 3000, [] { Pump(); });
  std::vector<LPARAM> clicks;
  Within(3000, [&] {
    clicks.clear();
    for (const Seen& s : Log())
      if (s.msg == kTrayCallback && s.wp == 1) clicks.push_back(s.lp);
    return clicks.size() >= 2;
  });
  EXPECT_EQ(clicks, (std::vector<LPARAM>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_TRUE(Within(3000, [&] { return ScreenPixel(1020, 34) != tip; })) << "the tip stayed after the click";


  // the area goes (a panel ending): the icon leaves the screen, and its window
  // hears of it once; the icon cannot be modified until a new area gets it
  const xcb_window_t iconWindow = area->Poll()[0];
  auto viewable = [iconWindow] {
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, iconWindow), nullptr);
    const bool v = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    free(a);
    return v;
  };
  auto gone = [] {
    int n = 0;
    for (const Seen& s : Log()) n += s.msg == kTrayCallback && s.wp == 1 && s.lp == PVN_TRAYAREAGONE;
    return n;
  };
  Log().clear();
  area.reset();
  EXPECT_TRUE(Within(3000, [&] { return !viewable(); })) << "the icon stayed on the bare screen";
  EXPECT_TRUE(Within(3000, [&] { return gone() > 0; })) << "the icon's window never heard the area went";
  EXPECT_EQ(gone(), 1);
  EXPECT_NE(ScreenPixel(1016, 16), 0x0000FFu);
  EXPECT_FALSE(PvNotificationAreaPresent());
  EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &d)) << "an icon no area shows was taken for modified";
  area = std::make_unique<TrayHost>();
  ASSERT_TRUE(area->Start(&why)) << why;
  EXPECT_TRUE(Within(3000, [&] { return area->Poll().size() == 1u; })) << "the new area never got the icon";
  EXPECT_TRUE(Within(3000, [] { return ScreenPixel(1016, 16) == 0x0000FFu; }));
  EXPECT_TRUE(PvNotificationAreaPresent());
  EXPECT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &d));
  EXPECT_EQ(gone(), 1);

  EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &d));
  DestroyIcon(icon);
  Pump();
}

// What the icon's window heard of the icon (the mouse messages of its
// callback) since the log was cleared.
std::vector<LPARAM> IconMessages() {
  std::vector<LPARAM> v;
  for (const Seen& s : Log())
    if (s.msg == kTrayCallback) v.push_back(s.lp);
  return v;
}
// The window of an icon whose first press opens a menu, as the workbench's
// does: the menu holds the pointer while it is open.
HMENU gIconMenu = nullptr;
LRESULT MenuIconProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kTrayCallback) {
    Log().push_back({m, w, l});
    if (l == WM_LBUTTONDOWN) {
      POINT at;
      GetCursorPos(&at);
      TrackPopupMenu(gIconMenu, TPM_LEFTALIGN | TPM_TOPALIGN, at.x - 40, at.y + 30, 0, h, nullptr);
    }
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

// A double click on the icon, its presses 100 or 200 ms apart, reaches the
// icon's window as a press and release, then a double click and release,
// whether or not the first press opened a menu that holds the pointer; the
// area placed the icon in a socket of its own and moved that only after (as
// GTK's areas do), which the icon's window is never told of.
TEST_F(Desktop, ADoubleClickOnTheIconIsAClickThenADoubleClick) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  TrayHost area(1000, 0);
  area.AlignRight();
  std::string why;
  if (!area.Start(&why)) GTEST_SKIP() << why;
  EnsureClass("MenuIconWindow", MenuIconProc);
  HWND menuOwner = CreateWindowExA(0, "MenuIconWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  gIconMenu = CreatePopupMenu();
  AppendMenuA(gIconMenu, MF_STRING, 1, "open");
  AppendMenuA(gIconMenu, MF_STRING, 2, "exit");
  NOTIFYICONDATAA d;
  d.uID = 3;
  d.uFlags = NIF_MESSAGE;
  d.uCallbackMessage = kTrayCallback;
  for (const bool menu : {false, true}) {
    d.hWnd = menu ? menuOwner : frame;
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
    ASSERT_TRUE(Within(3000, [&] { return !area.Poll().empty() && area.Shows(area.Poll().back()); }));
    const std::string icon = std::to_string(area.Poll().back());
    RunProcess({"xdotool", "mousemove", "--sync", "--window", icon, "12", "12"}, nullptr, 3000, [] { Pump(); });
    for (const int pace : {100, 200}) {
      SCOPED_TRACE(std::string(menu ? "a menu opened, " : "") + std::to_string(pace) + " ms apart");
      Log().clear();
      RunProcess({"xdotool", "click", "--repeat", "2", "--delay", std::to_string(pace), "1"}, nullptr, 5000,
                 [] { Pump(); });
      Within(3000, [] { return IconMessages().size() >= 4; });
      Within(500, [] { return IconMessages().size() > 4; });  // anything more that came
      EXPECT_EQ(IconMessages(), (std::vector<LPARAM>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
      EXPECT_EQ(FindWindowA("#32768", nullptr), nullptr) << "the menu stayed open";
      std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the next click is no third
    }
    EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &d));
  }
  DestroyMenu(gIconMenu);
  DestroyWindow(menuOwner);
  Pump();
}

// The icon is there only when an area has embedded it: an area that never
// answers the request leaves adding it failed (and the program free to stay
// reachable without it). Every area that announces itself is offered the
// icon, also after one that went took the icon's window with it.
TEST_F(Desktop, TheIconIsThereOnlyWhenAnAreaEmbedsItAndEveryNewAreaIsOfferedIt) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  NOTIFYICONDATAA d;
  d.hWnd = frame;
  d.uID = 2;
  d.uFlags = NIF_MESSAGE | NIF_TIP;
  d.uCallbackMessage = kTrayCallback;
  std::strcpy(d.szTip, "tip");
  std::string why;
  {
    TrayHost mute(1000, 0, false);
    if (!mute.Start(&why)) GTEST_SKIP() << why;
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &d)) << "an icon nobody shows was taken for added";
    EXPECT_GE(mute.Requests(), 1) << "the area was never asked";
    EXPECT_TRUE(PvNotificationAreaPresent()) << "an area that does not answer is there all the same";
  }
  auto leaving = std::make_unique<TrayHost>(1000, 0, true, false);
  ASSERT_TRUE(leaving->Start(&why)) << why;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
  EXPECT_TRUE(Within(3000, [&] { return leaving->Poll().size() == 1u; })) << "the icon never docked";
  Log().clear();
  leaving.reset();  // the icon's window goes with it
  EXPECT_TRUE(Within(3000, [] {
    for (const Seen& s : Log())
      if (s.msg == kTrayCallback && s.lp == PVN_TRAYAREAGONE) return true;
    return false;
  })) << "the icon's window never heard the area went";
  TrayHost next;
  ASSERT_TRUE(next.Start(&why)) << why;
  EXPECT_TRUE(Within(3000, [&] { return next.Poll().size() == 1u; })) << "the new area was not offered the icon";
  // it answers clicks again
  Log().clear();
  RunProcess({"xdotool", "mousemove", "1016", "16", "click", "1"}, nullptr, 3000, [] { Pump(); });
  EXPECT_TRUE(Within(3000, [] { return Count(kTrayCallback) >= 2; })) << "the offered icon does not answer";
  EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &d));
  Pump();
}

}  // namespace
