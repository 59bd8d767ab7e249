// The desktop's clipboard as another program fills it: the window manager
// takes only the list of formats when the clipboard changes and reads the data
// of a format once, when it is asked for; a transfer that fails gives no data,
// says why, and can be tried again.
#include <signal.h>

#include "platform/backend/headless/slowholder.h"
#include "platform/rtl/strings.h"
#include "platform/win/clipboardread.h"
#include "platform/win/tests/wintest.h"

namespace {

using DesktopClipboardTest = WinTest;

std::string TextOf(HANDLE h) {
  const char* p = static_cast<const char*>(GlobalLock(h));
  std::string s = p ? std::string(p) : std::string();
  GlobalUnlock(h);
  return s;
}

TEST_F(DesktopClipboardTest, ALargeTextIsReadOnceWhenPastedNotWhenOffered) {
  HWND h = Top();
  // 文 repeated: three bytes in UTF-8, two in the code page
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "\xE6\x96\x87";
  hb->SetDesktopClipboardText(text);
  Pump();
  EXPECT_EQ(hb->ClipboardReads(), 0) << "the change read the data";
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(hb->ClipboardReads(), 0);
  ASSERT_TRUE(OpenClipboard(h));
  HANDLE t = GetClipboardData(CF_TEXT);
  ASSERT_TRUE(t);
  const std::string got = TextOf(t);
  EXPECT_EQ(got.size(), 400000u);
  EXPECT_EQ(got.substr(0, 4), "\xCE\xC4\xCE\xC4");
  EXPECT_TRUE(GetClipboardData(CF_UNICODETEXT));
  EXPECT_EQ(GetClipboardData(CF_TEXT), t);
  CloseClipboard();
  EXPECT_EQ(hb->ClipboardReads(), 1);
  EXPECT_EQ(PvClipboardError(), "");
  // a change the loop has not yet taken is seen by the next question
  hb->SetDesktopClipboardText("\xE4\xB9\x99");  // 乙
  ASSERT_TRUE(OpenClipboard(h));
  EXPECT_EQ(TextOf(GetClipboardData(CF_TEXT)), "\xD2\xD2");
  CloseClipboard();
}

TEST_F(DesktopClipboardTest, AFailedTransferGivesNothingSaysWhyAndCanBeTriedAgain) {
  HWND h = Top();
  hb->SetDesktopClipboardText("\xE6\x96\x87");
  Pump();
  // the desktop's reason (UTF-8) is told in the code page
  hb->SetClipboardFailure("持有剪贴板的程序停止应答");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(h));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
  EXPECT_EQ(PvClipboardError(), Utf8ToAnsi("持有剪贴板的程序停止应答"));
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT)) << "still offered";
  hb->SetClipboardFailure("");
  ASSERT_TRUE(OpenClipboard(h));
  HANDLE t = GetClipboardData(CF_TEXT);
  ASSERT_TRUE(t);
  EXPECT_EQ(TextOf(t), "\xCE\xC4");
  EXPECT_EQ(PvClipboardError(), "");
  CloseClipboard();
}

// The reason a paste got nothing stays until the next read, whatever the
// clipboard does meanwhile: a change that came during the read is taken when
// the clipboard is closed, and the formats it lists come without a reason.
TEST_F(DesktopClipboardTest, AFailedReadsReasonOutlastsTheNextChangeOfTheClipboard) {
  HWND h = Top();
  hb->SetDesktopClipboardText("\xE6\x96\x87");
  Pump();
  hb->SetClipboardFailure("持有剪贴板的程序停止应答");
  ASSERT_TRUE(OpenClipboard(h));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  hb->SetClipboardFailure("");
  hb->SetDesktopClipboardText("\xE4\xB9\x99");
  Pump();
  CloseClipboard();
  Pump();
  EXPECT_EQ(PvClipboardError(), Utf8ToAnsi("持有剪贴板的程序停止应答"));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT)) << "the new text is offered";
}

// Another program's large text is converted a slice at a time with the
// program's pointer moves and painting handled in between: a move and a paint
// asked for before the paste, still waiting, are handled before the read
// returns; a key waits for its end. What the move does meanwhile cannot
// spoil the read: a second paste finds the clipboard open, and another
// program's copy made meanwhile is taken after the read, which returns the
// text it read, whole.
TEST_F(DesktopClipboardTest, ALargeTextsReadLetsThePointerAndPaintingThroughAndStaysWhole) {
  HWND h = Top();
  SetFocus(h);
  std::string text;
  for (int i = 0; i < 2000000; ++i) text += "\xE6\x96\x87";  // 文, 6 MB
  hb->SetDesktopClipboardText(text);
  Pump();
  BOOL secondOpen = TRUE;
  R().handler = [&](HWND w, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    if (m == WM_MOUSEMOVE) {
      secondOpen = OpenClipboard(w);
      hb->SetDesktopClipboardText("\xE4\xB9\x99");  // 乙
    }
    return false;
  };
  Clear();
  RECT r;
  GetWindowRect(h, &r);
  hb->MouseMove(r.left + 50, r.top + 80);
  hb->Key('K');
  InvalidateRect(h, nullptr, TRUE);
  ASSERT_TRUE(OpenClipboard(h));
  HANDLE t = GetClipboardData(CF_TEXT);
  const std::vector<UINT> handled = R().Of(h, {WM_MOUSEMOVE, WM_KEYDOWN, WM_PAINT});
  ASSERT_TRUE(t);
  const std::string got = TextOf(t);
  CloseClipboard();
  EXPECT_EQ(got.size(), 4000000u);
  EXPECT_EQ(got.find_first_not_of("\xCE\xC4"), std::string::npos) << "the text read changed";
  EXPECT_EQ(Names(handled), (std::vector<std::string>{"WM_MOUSEMOVE", "WM_PAINT"}))
      << "the move and the paint waited for the read, or the key did not";
  EXPECT_FALSE(secondOpen) << "a second paste opened the clipboard being read";
  ASSERT_TRUE(OpenClipboard(h));
  EXPECT_EQ(TextOf(GetClipboardData(CF_TEXT)), "\xD2\xD2") << "the copy made meanwhile was lost";
  CloseClipboard();
  Pump();
  EXPECT_EQ(R().Count(h, WM_KEYDOWN), 1) << "the key was lost";
}

// A loop of its own run while the text is read (a message box that a paint
// handled between the pieces showed): the keys, timers and pastes it hands out
// reach nothing that spoils the read. Another window's paste and a timer's
// find the clipboard open, the formats are still told, and the read returns
// the text whole, which stays on offer afterwards.
TEST_F(DesktopClipboardTest, ALoopRunDuringTheReadCannotSpoilIt) {
  HWND h = Top();
  HWND other = Top(600, 100);
  std::string text;
  for (int i = 0; i < 2000000; ++i) text += "\xE6\x96\x87";  // 文, 6 MB
  hb->SetDesktopClipboardText(text);
  Pump();
  SetFocus(other);
  Pump();
  bool looped = false, keyInLoop = false, timerInLoop = false, offered = false;
  BOOL otherOpen = TRUE, timerOpen = TRUE;
  R().handler = [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_PAINT && w == h && !looped) {
      looped = true;
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    } else if (m == WM_KEYDOWN && w == other && looped) {
      keyInLoop = true;
      otherOpen = OpenClipboard(other);
      if (otherOpen) CloseClipboard();
      offered = IsClipboardFormatAvailable(CF_TEXT) != FALSE;
    } else if (m == WM_TIMER && w == h && looped) {
      timerInLoop = true;
      timerOpen = OpenClipboard(h);
    }
    return false;
  };
  Clear();
  SetTimer(h, 7, USER_TIMER_MINIMUM, nullptr);
  hb->AdvanceClock(USER_TIMER_MINIMUM);
  hb->Key('K');
  InvalidateRect(h, nullptr, TRUE);
  ASSERT_TRUE(OpenClipboard(h));
  HANDLE t = GetClipboardData(CF_TEXT);
  ASSERT_TRUE(t);
  const std::string got = TextOf(t);
  CloseClipboard();
  KillTimer(h, 7);
  ASSERT_TRUE(looped) << "no paint was handled during the read";
  EXPECT_TRUE(keyInLoop);
  EXPECT_TRUE(timerInLoop);
  EXPECT_FALSE(otherOpen) << "another window opened the clipboard being read";
  EXPECT_FALSE(timerOpen) << "a timer opened the clipboard being read";
  EXPECT_TRUE(offered) << "the text was no longer offered during its read";
  EXPECT_EQ(got.size(), 4000000u);
  EXPECT_EQ(got.find_first_not_of("\xCE\xC4"), std::string::npos) << "the text read changed";
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(other));
  EXPECT_EQ(TextOf(GetClipboardData(CF_TEXT)), got);
  CloseClipboard();
}

// A termination signal while a slow holder is waited for: the windows hear
// of the session's end between the pieces, the read is given up there rather
// than waited out, and the quit the session's end posted still ends the
// program's loop.
TEST_F(DesktopClipboardTest, ASignalDuringAReadGivesItUpAndTheLoopStillEnds) {
  HWND h = Top();
  hb->SetDesktopClipboardText("\xE6\x96\x87");
  Pump();
  int waits = 0;
  SetClipboardTransferTime(*hb, 60000, [&](std::uint32_t) {
    if (++waits == 2) raise(SIGTERM);
  });
  PvEndSessionOnSignals();
  ASSERT_TRUE(OpenClipboard(h));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  CloseClipboard();
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) signal(sig, SIG_DFL);
  EXPECT_LT(waits, 5) << "the read was waited out";
  EXPECT_TRUE(PvSessionEnding());
  MSG m;
  bool quit = false;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) quit = quit || m.message == WM_QUIT;
  EXPECT_TRUE(quit) << "the quit of the session's end was lost";
}

// A holder slow to send its text: through the wait the reader's watch is
// called every 50 ms, each time before the paints waiting are handed out, so
// that what it asks to be painted shows during the wait; the reader's timer
// waits for the read's end. A watch made inside another is the one called
// while it lives; the outer one comes back after it, and none is called
// once both have ended.
TEST_F(DesktopClipboardTest, AReadersWatchIsCalledThroughASlowHoldersWaitBeforeThePaints) {
  HWND h = Top();
  std::string order;
  R().handler = [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (w == h && m == WM_PAINT) order += 'P';
    if (w == h && m == WM_TIMER) order += 'T';
    return false;
  };
  SetClipboardTransferTime(*hb, 300, [&](std::uint32_t) { order += '|'; });
  SetTimer(h, 7, 100, nullptr);
  auto read = [&] {
    hb->SetDesktopClipboardText("\xE6\x96\x87");  // 文, offered anew: each read is a transfer
    Pump();
    order.clear();
    EXPECT_TRUE(OpenClipboard(h));
    const std::string got = TextOf(GetClipboardData(CF_TEXT));
    CloseClipboard();
    order += 'E';
    EXPECT_EQ(got, "\xCE\xC4");
    Pump();
    return order;
  };
  {
    pvwin::ClipboardReadWatch outer([&] {
      order += 'o';
      InvalidateRect(h, nullptr, FALSE);
    });
    {
      pvwin::ClipboardReadWatch inner([&] {
        order += 'i';
        InvalidateRect(h, nullptr, FALSE);
      });
      EXPECT_EQ(read(), "iP|iP|iP|iP|iP|iP|ET") << "the watch, its paint, each slice; the timer after the read";
    }
    EXPECT_EQ(read(), "oP|oP|oP|oP|oP|oP|ET");
  }
  EXPECT_EQ(read(), "||||||ET");
  KillTimer(h, 7);
}

}  // namespace
