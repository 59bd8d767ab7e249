// Scrolling by keys and the wheel when the input comes faster than the
// painting: every key and wheel notch waiting in the queue is handled before
// the next paint, and the window then shows what a full repaint shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/tests/edfixture.h"
#include "platform/controls/tests/fullrepaint.h"

namespace {

class QueuedScrollTest : public EditorTest {
 protected:
  // A 100-line text with line numbers; Configure makes the window 20 rows high.
  void SetUp() override {
    EditorTest::SetUp();
    Ed->Gutter()->SetShowLineNumbers(true);
    std::string text;
    for (int i = 1; i <= 100; ++i) text += "第" + std::to_string(i) + "行 text of line " + std::to_string(i) + "|";
    SetText(text.c_str());
  }
  // The look the workbench gives its editors: a caret line colour, extra
  // line spacing, and optionally word wrap.
  void Configure(bool CaretLineColour, bool Wrap) {
    Ed->SetActiveLineColor(CaretLineColour ? clInactiveCaptionText : clNone);
    Ed->SetExtraLineSpacing(CaretLineColour ? 3 : 0);
    Ed->SetWordWrap(Wrap);
    const int frame = Ed->Height() - Ed->ClientHeight();
    Ed->SetHeight(20 * Ed->LineHeight() + frame);
    Pump();
    ASSERT_EQ(Ed->RowsInWindow(), 20);
  }
  // Shows lines from Top with the caret at Caret, painted.
  void Place(int Top, TBufferCoord Caret) {
    Ed->SetTopLine(Top);
    Ed->SetCaretXY(Caret);
    ASSERT_EQ(Ed->TopLine(), Top);
    ASSERT_EQ(PixelsUnlikeAFullRepaint(Form->Handle()), 0) << "before the keys";
  }

 public:
  // Key presses as a user's keyboard sends them: pressed N times in a row,
  // or held down with the desktop's repeats; none is painted in between.
  void Press(unsigned Vk, int N) {
    for (int i = 0; i < N; ++i) {
      hb->KeyDown(Vk);
      hb->KeyUp(Vk);
    }
  }
  void Hold(unsigned Vk, int Repeats) {
    hb->KeyDown(Vk);
    for (int i = 0; i < Repeats; ++i) hb->KeyRepeat(Vk);
    hb->KeyUp(Vk);
  }
  void Wheel(int Notches) {
    RECT r;
    GetWindowRect(Ed->Handle(), &r);
    hb->Wheel(r.left + 60, r.top + 40, -120 * Notches);
  }
  // Window messages posted to the focused editor, as a program posting keys would.
  void Post(unsigned Vk, int N) {
    for (int i = 0; i < N; ++i) PostMessageA(GetFocus(), WM_KEYDOWN, Vk, 1);
  }
};

TEST_F(QueuedScrollTest, KeysAndWheelQueuedBeforeThePaintShowAFullRepaint) {
  struct Sequence {
    const char* What;
    int Top;
    TBufferCoord Caret;
    std::function<void(QueuedScrollTest*)> Input;
    int TopAfter;  // 0: held keys, whose repeats the queue may join into one message
  };
  const Sequence sequences[] = {
      {"one Down at the bottom row", 5, {1, 24}, [](QueuedScrollTest* t) { t->Press(VK_DOWN, 1); }, 6},
      {"Down twice at the bottom row", 5, {1, 24}, [](QueuedScrollTest* t) { t->Press(VK_DOWN, 2); }, 7},
      {"Down three times", 5, {1, 24}, [](QueuedScrollTest* t) { t->Press(VK_DOWN, 3); }, 8},
      {"Down ten times", 5, {1, 24}, [](QueuedScrollTest* t) { t->Press(VK_DOWN, 10); }, 15},
      {"Down held for 60 repeats", 5, {1, 24}, [](QueuedScrollTest* t) { t->Hold(VK_DOWN, 59); }, 0},
      {"Down posted three times", 5, {1, 24}, [](QueuedScrollTest* t) { t->Post(VK_DOWN, 3); }, 8},
      {"Up twice past the top row", 30, {1, 30}, [](QueuedScrollTest* t) { t->Press(VK_UP, 2); }, 28},
      {"Up held past the top row", 30, {1, 30}, [](QueuedScrollTest* t) { t->Hold(VK_UP, 9); }, 0},
      {"PageDown after a wheel notch", 1, {1, 3},
       [](QueuedScrollTest* t) {
         t->Wheel(1);
         t->Press(VK_NEXT, 1);
       },
       23},
      {"PageDown after two wheel notches", 1, {1, 10},
       [](QueuedScrollTest* t) {
         t->Wheel(2);
         t->Press(VK_NEXT, 1);
       },
       27},
      {"wheel, Down, wheel back, Up", 10, {1, 29},
       [](QueuedScrollTest* t) {
         t->Wheel(1);
         t->Press(VK_DOWN, 2);
         t->Wheel(-1);
         t->Press(VK_UP, 3);
       },
       11},
  };
  for (bool colour : {false, true}) {
    for (bool wrap : {false, true}) {
      SCOPED_TRACE(std::string(colour ? "caret line colour" : "plain") + (wrap ? ", word wrap" : ""));
      Configure(colour, wrap);
      for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.What);
        Place(s.Top, s.Caret);
        s.Input(this);
        EXPECT_EQ(PixelsUnlikeAFullRepaint(Form->Handle()), 0);
        if (s.TopAfter) { EXPECT_EQ(Ed->TopLine(), s.TopAfter); }
      }
    }
  }
}

// Lines wider than the window: keys that move the first shown column, alone
// and together with the top line, queued before the paint.
TEST_F(QueuedScrollTest, ColumnsAndRowsScrolledByQueuedKeysShowAFullRepaint) {
  std::string text;
  for (int i = 1; i <= 100; ++i)
    text += "第" + std::to_string(i) + "行 " + std::string(200, char('a' + i % 26)) + std::to_string(i) + "|";
  SetText(text.c_str());
  Configure(true, false);
  Place(5, BC(60, 24));
  struct Step {
    const char* What;
    std::function<void()> Input;
  } steps[] = {
      {"End, then Down twice at the bottom row", [&] { Press(VK_END, 1), Press(VK_DOWN, 2); }},
      {"Home, then Right 80 times", [&] { Press(VK_HOME, 1), Press(VK_RIGHT, 80); }},
      {"Left, Up past the top row, Right", [&] { Press(VK_LEFT, 30), Press(VK_UP, 30), Press(VK_RIGHT, 30); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.What);
    const int top = Ed->TopLine(), left = Ed->LeftChar();
    s.Input();
    EXPECT_EQ(PixelsUnlikeAFullRepaint(Form->Handle()), 0);
    EXPECT_TRUE(Ed->TopLine() != top || Ed->LeftChar() != left) << "the keys scroll";
  }
}

// A key typed at the end of the text, and the caret blinking after it, give
// the desktop only the parts that changed: the row, the caret and the scroll
// bar, not the whole window (a long body text typed into on a desktop spends
// its time copying pixels otherwise).
TEST_F(QueuedScrollTest, TypingAndTheCaretBlinkGiveTheDesktopOnlyWhatChanged) {
  Configure(true, true);
  Place(81, BC(1, 100));
  Key(VK_END);
  const auto* top = hb->FindWindow(reinterpret_cast<BackendWindowId>(Form->Handle()));
  ASSERT_NE(top, nullptr);
  const std::int64_t window = std::int64_t(Form->Width()) * Form->Height();
  struct Step {
    const char* What;
    std::function<void()> Input;
    std::int64_t Most;  // the presented area may not exceed this
  } steps[] = {
      {"a letter typed", [&] { Press('A', 1); }, window / 8},
      {"three letters before the paint", [&] { Press('B', 3); }, window / 8},
      {"the caret blinks off and on", [&] { hb->AdvanceClock(600), Pump(), hb->AdvanceClock(600); },
       std::int64_t(Ed->LineHeight()) * 8},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.What);
    const std::int64_t before = top->presentedPixels;
    s.Input();
    Pump();
    EXPECT_GT(top->presentedPixels, before) << "the change reaches the desktop";
    EXPECT_LE(top->presentedPixels - before, s.Most);
    EXPECT_EQ(PixelsUnlikeAFullRepaint(Form->Handle()), 0);
  }
  EXPECT_EQ(U(Ed->Lines()->Get(99)).substr(U(Ed->Lines()->Get(99)).size() - 4), "abbb");
}

}  // namespace
