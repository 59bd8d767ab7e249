// Scrolling input of every kind queued before the next paint, in orders the
// editor's own scrolling tests do not take: the window then shows what a full
// repaint shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/tests/edfixture.h"
#include "platform/controls/tests/fullrepaint.h"

namespace {

// The input helpers queue events through hb and never call Pump, so a whole sequence is waiting
// before the window is compared with a full repaint. Place must come first: it settles the view
// and proves it correct, so that a later difference can only come from the input.
class QueuedScrollOrderTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    Ed->Gutter()->SetShowLineNumbers(true);
    std::string text;
    // Every seventh line, 28 of the 200, gets 120 extra letters and some words, so that switching
    // word wrap on changes the rows.
    for (int i = 1; i <= 200; ++i) {
      text += "第" + std::to_string(i) + "行 text of line " + std::to_string(i);
      if (i % 7 == 0) text.append(120, 'w').append(" wrapped words here and there");
      text += "|";
    }
    SetText(text.c_str());
  }
  void Configure(bool Colour, bool Wrap) {
    Ed->SetActiveLineColor(Colour ? clInactiveCaptionText : clNone);
    Ed->SetExtraLineSpacing(Colour ? 3 : 0);
    Ed->SetWordWrap(Wrap);
    Ed->SetOptions(Ed->Options() << eoShowScrollHint);
    // The frame is what the window adds around its client area. Adding it to 20 line heights
    // leaves room for exactly 20 rows: a line height of 16 and a frame of 4 give 324. The line
    // height is read after the spacing is set, for the spacing can change it.
    const int frame = Ed->Height() - Ed->ClientHeight();
    Ed->SetHeight(20 * Ed->LineHeight() + frame);
    Pump();
  }
  void Place(int Top, TBufferCoord Caret) {
    Ed->SetCaretXY(Caret);
    // Set after the caret, so that this call decides the view even if moving the caret scrolled
    // it.
    Ed->SetTopLine(Top);
    Pump();
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(PixelsUnlikeAFullRepaint(Form->Handle()), 0) << "before the input";
  }

 public:
  // Public, like the helpers below, because the lambdas in the sequence table call them through a
  // QueuedScrollOrderTest pointer, which protected access would not allow from a derived test
  // class.
  void Press(unsigned Vk, int N, bool Ctrl = false, bool Shift = false) {
    for (int i = 0; i < N; ++i) {
      if (Ctrl) hb->KeyDown(VK_CONTROL);
      if (Shift) hb->KeyDown(VK_SHIFT);
      hb->KeyDown(Vk);
      hb->KeyUp(Vk);
      if (Shift) hb->KeyUp(VK_SHIFT);
      if (Ctrl) hb->KeyUp(VK_CONTROL);
    }
  }
  void Hold(unsigned Vk, int Repeats, bool Ctrl = false) {
    if (Ctrl) hb->KeyDown(VK_CONTROL);
    hb->KeyDown(Vk);
    // The first key down counts too: Hold(VK_NEXT, 3) sends four key downs and a single key up.
    for (int i = 0; i < Repeats; ++i) hb->KeyRepeat(Vk);
    hb->KeyUp(Vk);
    if (Ctrl) hb->KeyUp(VK_CONTROL);
  }
  void Wheel(int Notches) {
    RECT r;
    GetWindowRect(Ed->Handle(), &r);
    // A wheel notch is a delta of 120, negative towards the user, so a positive count scrolls
    // down: Wheel(2) sends -240 and Wheel(-2) sends 240, each as one call.
    hb->Wheel(r.left + 60, r.top + 40, -120 * Notches);
  }
  // A click on the lower or upper arrow of the vertical scroll bar.
  void ArrowClick(bool Down) {
    RECT r;
    GetWindowRect(Ed->Handle(), &r);
    const int x = r.right - 4;
    const int y = Down ? r.bottom - 6 : r.top + 6;
    hb->MouseDown(x, y);
    hb->MouseUp(x, y);
  }
  // A click in the vertical bar's track below the thumb (a page down).
  void TrackClick() {
    RECT r;
    GetWindowRect(Ed->Handle(), &r);
    // 30 pixels above the bottom edge clears the lower arrow, which ArrowClick hits at 6. It is
    // below the thumb only while the view is near the start of the text, so use it with a small
    // top line.
    hb->MouseDown(r.right - 4, r.bottom - 30);
    hb->MouseUp(r.right - 4, r.bottom - 30);
  }
};

TEST_F(QueuedScrollOrderTest, PageKeysWheelAndBarClicksQueuedInAnyOrderShowAFullRepaint) {
  struct Sequence {
    const char* What;
    int Top;
    TBufferCoord Caret;
    std::function<void(QueuedScrollOrderTest*)> Input;
  };
  const Sequence sequences[] = {
      {"PageDown, then a wheel notch", 1, {1, 3}, [](auto* t) { t->Press(VK_NEXT, 1), t->Wheel(1); }},
      {"PageDown, then two wheel notches back", 30, {1, 35}, [](auto* t) { t->Press(VK_NEXT, 1), t->Wheel(-2); }},
      {"wheel down, PageUp, wheel up", 40, {1, 45}, [](auto* t) { t->Wheel(2), t->Press(VK_PRIOR, 1), t->Wheel(-1); }},
      {"PageDown held", 1, {1, 3}, [](auto* t) { t->Hold(VK_NEXT, 3); }},
      {"PageUp held", 120, {1, 125}, [](auto* t) { t->Hold(VK_PRIOR, 3); }},
      {"PageDown, Down, PageUp, Up", 10, {1, 15},
       [](auto* t) { t->Press(VK_NEXT, 1), t->Press(VK_DOWN, 3), t->Press(VK_PRIOR, 1), t->Press(VK_UP, 20); }},
      {"Ctrl+Down held (the view moves, not the caret)", 10, {1, 15}, [](auto* t) { t->Hold(VK_DOWN, 8, true); }},
      {"Ctrl+Up held past the caret", 30, {1, 32}, [](auto* t) { t->Hold(VK_UP, 6, true); }},
      {"Ctrl+End, then Ctrl+Home", 10, {1, 15}, [](auto* t) { t->Press(VK_END, 1, true), t->Press(VK_HOME, 1, true); }},
      {"Ctrl+Home, then Down twice", 50, {1, 55}, [](auto* t) { t->Press(VK_HOME, 1, true), t->Press(VK_DOWN, 2); }},
      {"Shift+PageDown, then a wheel notch", 1, {1, 5},
       [](auto* t) { t->Press(VK_NEXT, 1, false, true), t->Wheel(1); }},
      {"wheel notches with the caret off the screen, then Down", 1, {1, 3},
       [](auto* t) { t->Wheel(3), t->Wheel(3), t->Press(VK_DOWN, 1); }},
      {"bar arrow clicked, then Down", 10, {1, 29}, [](auto* t) { t->ArrowClick(true), t->Press(VK_DOWN, 1); }},
      {"Down, then the bar's upper arrow twice", 10, {1, 29},
       [](auto* t) { t->Press(VK_DOWN, 1), t->ArrowClick(false), t->ArrowClick(false); }},
      {"the bar's track clicked, then PageUp", 10, {1, 12}, [](auto* t) { t->TrackClick(), t->Press(VK_PRIOR, 1); }},
  };
  for (bool colour : {false, true}) {
    for (bool wrap : {false, true}) {
      SCOPED_TRACE(std::string(colour ? "caret line colour" : "plain") + (wrap ? ", word wrap" : ""));
      Configure(colour, wrap);
      for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.What);
        Place(s.Top, s.Caret);
        // Read back from the editor instead of using s.Top, in case it settled on another line.
        const int top = Ed->TopLine();
        s.Input(this);
        EXPECT_EQ(PixelsUnlikeAFullRepaint(Form->Handle()), 0);
        // Without this check, input that did nothing would pass the pixel comparison.
        EXPECT_NE(Ed->TopLine(), top) << "the input scrolls";
        // The next sequence's keys need the focus here, whatever this one clicked.
        Ed->SetFocus();
      }
    }
  }
}

// The caret line colour changed while the editor is not focused, then keys
// queued after the focus comes back.
TEST_F(QueuedScrollOrderTest, CaretLineColourChangedUnfocusedThenQueuedKeysShowAFullRepaint) {
  Configure(true, false);
  Place(5, BC(1, 24));
  TTxtEdit* other = AddEditor(0, Ed->Height() + 2, 100, 20);
  other->SetFocus();
  Pump();
  Ed->SetActiveLineColor(clYellow);
  Ed->SetCaretXY(BC(1, 10));
  Ed->SetTopLine(40);
  EXPECT_EQ(PixelsUnlikeAFullRepaint(Form->Handle()), 0) << "colour, caret and top line changed unfocused";
  Ed->SetFocus();
  // Settles the focus change, so that only the keys and the wheel are queued below.
  Pump();
  Press(VK_DOWN, 2);
  Press(VK_NEXT, 1);
  Wheel(1);
  EXPECT_EQ(PixelsUnlikeAFullRepaint(Form->Handle()), 0) << "keys after the change";
  Ed->SetWordWrap(true);
  EXPECT_EQ(PixelsUnlikeAFullRepaint(Form->Handle()), 0) << "word wrap switched on";
  Press(VK_NEXT, 2);
  Press(VK_UP, 3);
  EXPECT_EQ(PixelsUnlikeAFullRepaint(Form->Handle()), 0) << "keys with word wrap";
}

}  // namespace

namespace {

// The vertical thumb dragged with moves queued faster than the paint, then
// released: the hint went away, the rows shown are the ones a full repaint
// shows, and a second drag does the same.
TEST_F(QueuedScrollOrderTest, TheThumbDraggedFasterThanThePaintShowsAFullRepaintAndHidesItsHint) {
  for (bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "word wrap" : "no wrap");
    Configure(true, wrap);
    RECT r;
    // Read after Configure, which changes the editor's height.
    GetWindowRect(Ed->Handle(), &r);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      Place(1, BC(1, 3));
      const int x = r.right - 6;
      const int top = Ed->TopLine();
      // the thumb at the top of the track, below the upper arrow
      const int y0 = r.top + 2 + GetSystemMetrics(SM_CYVSCROLL) + 4;
      hb->MouseDown(x, y0);
      for (int dy = 10; dy <= 120; dy += 10) {
        hb->MouseMove(x, y0 + dy);
        hb->KeyUp(VK_SHIFT);  // keeps the moves apart in the queue
      }
      // Released where the last move ended, so the release adds no distance of its own.
      hb->MouseUp(x, y0 + 120);
      EXPECT_EQ(PixelsUnlikeAFullRepaint(Form->Handle()), 0) << "released";
      EXPECT_GT(Ed->TopLine(), top) << "the thumb moved the text";
      // Configure turned the hint on with eoShowScrollHint.
      EXPECT_FALSE(IsWindowVisible(TxtScrollHintWindow()->Handle())) << "the hint hidden";
    }
  }
}

}  // namespace
