// The desktop's clipboard as another program fills it: the window manager
// takes only the list of formats when the clipboard changes and reads the data
// of a format once, when it is asked for; a transfer that fails gives no data,
// says why, and can be tried again.
#include "platform/rtl/strings.h"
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

}  // namespace
