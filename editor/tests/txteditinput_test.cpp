// Mouse, wheel, input method and focus input; the key and mouse chains and
// focus controls; the command pipeline with its events and hooks; the
// clipboard and the private block; drag and drop within and between editors;
// dropped files.
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "editor/tests/edfixture.h"
#include "editor/tests/txtdrag.h"

namespace {

class InputTest : public EditorTest {
 protected:
  // Screen point of the middle of display cell (Col, Row) of an editor.
  // Long enough after the last click that the next press is no double click.
  void Later() { hb->AdvanceClock(2000); }
  TPoint Cell(TCustomTxtEdit* E, int Col, int Row) {
    TPoint p = E->DisplayPosToPixels(TBufferCoord{Col, Row});
    return E->ClientToScreen(TPoint{p.x + E->CharWidth() / 2, p.y + E->LineHeight() / 2});
  }
  TPoint Cell(int Col, int Row) { return Cell(Ed, Col, Row); }
};

// ---------------------------------------------------------------- mouse

TEST_F(InputTest, ClickAndDragSelect) {
  SetText("hello world|second");
  const TPoint a = Cell(3, 1), b = Cell(4, 2);
  hb->Click(a.x, a.y);
  Pump();
  EXPECT_EQ(Ed->GetCaretPos(), BC(3, 1));
  Later();
  hb->Drag(a.x, a.y, b.x, b.y);
  Pump();
  EXPECT_EQ(U(Ed->GetSelText()), "llo world\r\nsec");
  const TPoint c = Cell(8, 1);
  Later();
  hb->DoubleClick(c.x, c.y);
  Pump();
  EXPECT_EQ(U(Ed->GetSelText()), "world");
  Later();
  hb->KeyDown(VK_SHIFT);
  const TPoint d = Cell(2, 2);
  hb->Click(d.x, d.y);
  hb->KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(Ed->GetSelectionEnd(), BC(2, 2));
}

TEST_F(InputTest, PressInsideTheSelectionCollapsesOrDrags) {
  SetText("hello world");
  Ed->SetSelectionStart(BC(1, 1));
  Ed->SetSelectionEnd(BC(6, 1));
  const TPoint p = Cell(3, 1);
  hb->Click(p.x, p.y);
  Pump();
  EXPECT_FALSE(Ed->HasSelection());
  EXPECT_EQ(Ed->GetCaretPos(), BC(3, 1));
  Ed->SetSelectionStart(BC(1, 1));
  Ed->SetSelectionEnd(BC(6, 1));
  Later();
  hb->MouseDown(p.x, p.y);
  hb->MouseMove(p.x + GetSystemMetrics(SM_CXDRAG) + 1, p.y);
  Pump();
  EXPECT_EQ(DragControl(), Ed);
  hb->MouseUp(p.x + GetSystemMetrics(SM_CXDRAG) + 1, p.y);
  Pump();
  EXPECT_EQ(DragControl(), nullptr);
}

struct GutterClicks {
  std::vector<std::pair<TMouseButton, int>> Calls;
  void Click(TObject*, TMouseButton B, int, int, int Line, TTxtEditMark*) { Calls.push_back({B, Line}); }
};

TEST_F(InputTest, GutterClicks) {
  SetText("a|b|c");
  GutterClicks log;
  Ed->OnGutterClick = TGutterClickEvent(&log, &GutterClicks::Click);
  const int y = Ed->ClientToScreen(TPoint{0, Ed->LineHeight() + 2}).y;
  const int inside = Ed->ClientToScreen(TPoint{Ed->GutterWidth() + 1, 0}).x;
  const int left = Ed->ClientToScreen(TPoint{Ed->GutterWidth() - 5, 0}).x;
  hb->MouseDown(inside, y);
  hb->MouseUp(left, y);  // released left of the gutter's edge: a click
  Pump();
  ASSERT_EQ(log.Calls.size(), 1u);
  EXPECT_EQ(log.Calls[0].second, 2);
  hb->Click(inside, y);  // released at the same place: none
  Pump();
  EXPECT_EQ(log.Calls.size(), 1u);
  hb->MouseDown(left, y, HeadlessBackend::Right);  // the right button at once
  Pump();
  ASSERT_EQ(log.Calls.size(), 2u);
  EXPECT_EQ(log.Calls[1].first, mbRight);
  hb->MouseUp(left, y, HeadlessBackend::Right);
  Pump();
}

// Clicks and drags over Chinese prose in a wrapped editor ten columns wide:
// the caret never lands inside a character, and rows map back to the line.
TEST_F(InputTest, ClicksAndDragsOverWrappedHanzi) {
  Ed->SetClientWidth(Ed->GutterWidth() + 2 + 10 * Ed->CharWidth());
  ASSERT_EQ(Ed->ColumnsInWindow(), 10);
  Ed->SetWordWrap(true);
  SetText("一二三四五六七八|ab");
  struct Case {
    const char* Name;
    int Col, Row;  // display cell clicked (middle of the cell)
    TBufferCoord Caret;
  } cases[] = {
      {"lead half of a character", 3, 1, {3, 1}},
      {"trail half of a character", 4, 1, {5, 1}},
      {"lower row", 3, 2, {13, 1}},
      {"lower row trail half", 4, 2, {15, 1}},
      {"past the end of the lower row", 9, 2, {19, 1}},
      {"next line", 2, 3, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Later();
    const TPoint p = Cell(c.Col, c.Row);
    hb->Click(p.x, p.y);
    Pump();
    EXPECT_EQ(Ed->GetCaretPos(), c.Caret);
    EXPECT_FALSE(Ed->HasSelection());
  }
  Later();
  const TPoint a = Cell(3, 1), b = Cell(5, 2);
  hb->Drag(a.x, a.y, b.x, b.y);
  Pump();
  EXPECT_EQ(U(Ed->GetSelText()), "二三四五六七");
  Later();
  const TPoint d = Cell(5, 2);
  hb->DoubleClick(d.x, d.y);
  Pump();
  EXPECT_EQ(Joined(Ed), "一二三四五六七八|ab");
}

TEST_F(InputTest, RightPressMovesTheCaretOnlyOutsideTheSelection) {
  SetText("hello world");
  Ed->SetOptions(Ed->Options() + TTxtEditorOptions{eoRightMouseMovesCursor});
  Ed->SetSelectionStart(BC(1, 1));
  Ed->SetSelectionEnd(BC(6, 1));
  Ed->SetCaretX(6);
  const TPoint in = Cell(2, 1), out = Cell(9, 1);
  hb->Click(in.x, in.y, HeadlessBackend::Right);
  Pump();
  EXPECT_TRUE(Ed->HasSelection());
  EXPECT_EQ(Ed->GetCaretPos(), BC(6, 1));
  hb->Click(out.x, out.y, HeadlessBackend::Right);
  Pump();
  EXPECT_FALSE(Ed->HasSelection());
  EXPECT_EQ(Ed->GetCaretPos(), BC(9, 1));
}

TEST_F(InputTest, AltPressChoosesColumnMode) {
  SetText("abcdef|abcdef");
  Ed->SetOptions(Ed->Options() + TTxtEditorOptions{eoAltSetsColumnMode});
  const TPoint p = Cell(2, 1);
  hb->KeyDown(VK_MENU);
  hb->Click(p.x, p.y);
  hb->KeyUp(VK_MENU);
  Pump();
  EXPECT_EQ(Ed->SelectionMode(), smColumn);
  Later();
  hb->Click(p.x, p.y);
  Pump();
  EXPECT_EQ(Ed->SelectionMode(), smNormal);
}

TEST_F(InputTest, WheelNotchesAccumulate) {
  AnsiString t;
  for (int i = 0; i < 100; ++i) t += "x\r\n";
  Ed->Lines()->SetText(t);
  Ed->SetTopLine(20);
  const TPoint p = Cell(1, 20);
  hb->Wheel(p.x, p.y, -60);
  Pump();
  EXPECT_EQ(Ed->TopLine(), 20);
  hb->Wheel(p.x, p.y, -60);
  Pump();
  EXPECT_EQ(Ed->TopLine(), 23);
}

TEST_F(InputTest, InputMethodResultIsInsertedOnceAndItsCharactersSwallowed) {
  SetText("ab");
  Ed->SetCaretXY(BC(2, 1));
  hb->ComposeText("zhong");
  hb->CommitText("中文");
  Pump();
  EXPECT_EQ(Joined(Ed), "a中文b");
  EXPECT_EQ(Ed->PendingImeChars(), 0);  // the four character messages came and went
  EXPECT_EQ(Ed->GetCaretPos(), BC(6, 1));
  // the composition window follows the caret
  POINT caret;
  GetCaretPos(&caret);
  RECT ime = hb->ImeCaret();
  EXPECT_EQ(ime.left, Ed->ClientToScreen(TPoint{caret.x, caret.y}).x);
}

// ---------------------------------------------------------------- chains and focus

struct ChainLog {
  std::vector<std::string> Calls;
  bool Eat = false;
  void A(TObject*, Word& Key, TShiftState) { Calls.push_back("A"); }
  void B(TObject*, Word& Key, TShiftState) {
    Calls.push_back("B");
    if (Eat) Key = 0;
  }
  void Mouse(TObject*, TMouseButton, TShiftState, int, int) { Calls.push_back("mouse"); }
};

TEST_F(InputTest, KeyChainsRunNewestFirstAndCanEatTheKey) {
  SetText("abc");
  Ed->SetCaretXY(BC(1, 1));
  ChainLog log;
  Ed->HookKeyDown(TKeyEvent(&log, &ChainLog::A));
  Ed->HookKeyDown(TKeyEvent(&log, &ChainLog::B));
  Key(VK_RIGHT);
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(Ed->CaretX(), 2);
  log.Calls.clear();
  log.Eat = true;
  Key(VK_RIGHT);
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"B"}));
  EXPECT_EQ(Ed->CaretX(), 2);  // no command ran
  Ed->HookMouseDown(TMouseEvent(&log, &ChainLog::Mouse));
  Ed->HookMouseDown(TMouseEvent(&log, &ChainLog::Mouse));
  Ed->UnhookMouseDown(TMouseEvent(&log, &ChainLog::Mouse));
  Ed->UnhookKeyPress(TKeyPressEvent());  // never added: nothing happens
  log.Calls.clear();
  const TPoint p = Cell(1, 1);
  hb->Click(p.x, p.y);
  Pump();
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"mouse"}));
}

TEST_F(InputTest, FocusControlsTakeTheFocus) {
  auto* list = new TBox(Form);
  list->SetParent(Form);
  list->SetBounds(300, 0, 50, 50);
  Ed->RegisterFocusControl(list);
  Ed->SetFocus();
  Pump();
  EXPECT_TRUE(list->Focused());
  Ed->UnregisterFocusControl(list);
  Ed->SetFocus();
  Pump();
  EXPECT_TRUE(Ed->Focused());
}

// ---------------------------------------------------------------- the command pipeline

struct PipelineLog {
  std::vector<std::string> Calls;
  bool Cancel = false, Handle = false;
  void Process(TObject*, TTxtEditorCommand& C, char&, void*) {
    Calls.push_back("process " + std::to_string(C));
    if (Cancel) C = ecNone;
  }
  void Processed(TObject*, TTxtEditorCommand& C, char&, void*) { Calls.push_back("processed " + std::to_string(C)); }
  void Hook(TObject*, bool After, bool& Handled, TTxtEditorCommand& C, char&, void*, void* Data) {
    Calls.push_back(std::string(After ? "after " : "before ") + static_cast<const char*>(Data));
    if (Handle) Handled = true;
  }
  void Changed(TObject*) { Calls.push_back("change"); }
};

TEST_F(InputTest, CommandsPassEventsAndHooks) {
  SetText("abc");
  Ed->SetCaretXY(BC(1, 1));
  PipelineLog log;
  Ed->OnProcessCommand = TProcessCommandEvent(&log, &PipelineLog::Process);
  Ed->OnCommandProcessed = TProcessCommandEvent(&log, &PipelineLog::Processed);
  static char one[] = "one";
  Ed->AddCommandHook(THookedCommandEvent(&log, &PipelineLog::Hook), one);
  Ed->AddCommandHook(THookedCommandEvent(&log, &PipelineLog::Hook), one);  // once only
  EXPECT_EQ(Ed->CommandHookCount(), 1);
  Cmd(ecRight);
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"process 2", "before one", "after one", "processed 2"}));
  EXPECT_EQ(Ed->CaretX(), 2);
  log.Calls.clear();
  log.Cancel = true;
  Cmd(ecRight);
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"process 2", "processed 0"}));
  EXPECT_EQ(Ed->CaretX(), 2);
  log.Calls.clear();
  log.Cancel = false;
  log.Handle = true;
  Cmd(ecRight);
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"process 2", "before one", "processed 0"}));
  EXPECT_EQ(Ed->CaretX(), 2);
  Ed->RemoveCommandHook(THookedCommandEvent(&log, &PipelineLog::Hook));
  EXPECT_EQ(Ed->CommandHookCount(), 0);
  Ed->OnProcessCommand = nullptr;
  Ed->OnCommandProcessed = nullptr;
  // one change notice per undo step
  log.Calls.clear();
  Ed->OnChange = TNotifyEvent(&log, &PipelineLog::Changed);
  Ed->SetSelectionStart(BC(1, 1));
  Ed->SetSelectionEnd(BC(3, 1));
  Cmd(ecChar, 'x');  // deletes the selection and inserts, as one group
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"change"}));
}

TEST_F(InputTest, FocusChangesRunThroughThePipeline) {
  PipelineLog log;
  Ed->OnProcessCommand = TProcessCommandEvent(&log, &PipelineLog::Process);
  auto* other = new TBox(Form);
  other->SetParent(Form);
  other->SetBounds(300, 0, 50, 50);
  other->SetTabStop(true);
  other->SetFocus();
  Pump();
  Ed->SetFocus();
  Pump();
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"process 481", "process 480"}));
  Ed->OnProcessCommand = nullptr;
}

// ---------------------------------------------------------------- clipboard

TEST_F(InputTest, ColumnBlocksTravelWithTheirMode) {
  SetText("abcdef|ab");
  Ed->SetSelectionMode(smColumn);
  Ed->SetSelectionStart(BC(2, 1));
  Ed->SetSelectionEnd(BC(5, 2));
  Ed->SetOptions(Ed->Options() + TTxtEditorOptions{eoTrimTrailingSpaces});
  Ed->CopyToClipboard();
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE block = GetClipboardData(TxtEditClipboardFormat());
  ASSERT_NE(block, nullptr);
  const char* p = static_cast<const char*>(GlobalLock(block));
  EXPECT_EQ(p[0], 2);
  EXPECT_STREQ(p + 1, "bcd\r\nb  ");  // padded even with trimming on
  GlobalUnlock(block);
  HANDLE text = GetClipboardData(CF_TEXT);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(text)), "bcd\r\nb  ");
  GlobalUnlock(text);
  CloseClipboard();
  TTxtEdit* other = AddEditor(0, 200, 300, 100);
  SetTextOf(other, "123|456|789");
  other->SetCaretXY(BC(2, 2));
  other->PasteFromClipboard();
  EXPECT_EQ(Joined(other), "123|4bcd56|7b  89");
  other->Undo();
  EXPECT_EQ(Joined(other), "123|456|789");
}

TEST_F(InputTest, TextFromOtherProgramsPastesInTheActiveMode) {
  hb->SetDesktopClipboardText("一\n二");
  Pump();
  SetText("ab|cd");
  Ed->SetCaretXY(BC(2, 1));
  Ed->PasteFromClipboard();
  EXPECT_EQ(Joined(Ed), "a一|二b|cd");
  Ed->Undo();
  EXPECT_EQ(Joined(Ed), "ab|cd");
  Ed->SetSelectionMode(smColumn);
  Ed->SetCaretXY(BC(2, 1));
  Ed->PasteFromClipboard();
  EXPECT_EQ(Joined(Ed), "a一b|c二d");
}

// Text another program offers but fails to send: Ctrl+V tells the platform's
// reason, in the code page, and the text stays as it was.
TEST_F(InputTest, APasteTheOtherProgramFailsToSendSaysWhy) {
  struct Errors {
    std::vector<std::string> Seen;
    void Caught(TObject*, Exception* E) { Seen.push_back(E->Message); }
  } errors;
  const char* reason = "持有剪贴板的程序在 5 秒内没有应答，未从中取得任何内容";
  hb->SetDesktopClipboardText("一二");
  Pump();
  hb->SetClipboardFailure(reason);
  SetText("ab");
  Ed->SetFocus();
  Application->OnException = TExceptionEvent(&errors, &Errors::Caught);
  Key('V', HeadlessBackend::Ctrl);
  Application->OnException = nullptr;
  hb->SetClipboardFailure("");
  ASSERT_EQ(errors.Seen.size(), 1u);
  EXPECT_EQ(errors.Seen[0], A(reason));
  EXPECT_EQ(Joined(Ed), "ab");
}

// A paste of megabytes goes in by steps: its lines come out as a small
// paste's would wherever a line break falls against the steps (a CR LF
// across two of them, a CR alone, the text ending in a break), it replaces
// the selection the author had when it began even though the caret moved
// meanwhile, and one Undo takes it away.
TEST_F(InputTest, ALargePasteSplitsItsLinesAsASmallOneWhereverTheBreaksFall) {
  // the bytes one step splits; a text over four of them goes in by steps
  constexpr std::size_t kStep = std::size_t(1) << 20;
  const struct {
    const char* name;
    std::size_t at;   // where the break begins
    const char* brk;
    bool more;        // lines follow it
  } cases[] = {
      {"CR LF across two steps", 4 * kStep - 1, "\r\n", true},
      {"CR alone at a step's end", 4 * kStep - 1, "\r", true},
      {"LF first in a step", 4 * kStep, "\n", true},
      {"the text ending in CR LF", 4 * kStep + 100, "\r\n", false},
      {"the text ending in CR", 4 * kStep + 100, "\r", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    while (text.size() + 64 < c.at) text.append(63, 'x').append("\n");
    text += std::string(c.at - text.size(), 'y');
    text += c.brk;
    if (c.more)
      for (int i = 0; i < 500; ++i) text += "after" + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    // the lines as a paste makes them: CR LF, CR or LF each break once
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' || text[i] == '\n') {
        lines += '|';
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      } else {
        lines += text[i];
      }
    }
    hb->SetDesktopClipboardText(text);
    SetText("甲乙丙");
    Ed->UndoList()->Clear();
    Key(VK_HOME);
    Key(VK_RIGHT);
    Key(VK_RIGHT, HeadlessBackend::Shift);  // 乙 selected
    Key('V', HeadlessBackend::Ctrl);
    ASSERT_TRUE(Ed->Pasting());
    Key(VK_END);  // the caret moves meanwhile
    for (int i = 0; i < 100 && Ed->Pasting(); ++i) {
      hb->AdvanceClock(USER_TIMER_MINIMUM);
      Pump();
    }
    ASSERT_FALSE(Ed->Pasting());
    const std::string got = Joined(Ed), want = "甲" + lines + "丙";
    const auto diff = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
    EXPECT_TRUE(got == want) << "differs at byte " << (diff.first - got.begin()) << ": "
                             << got.substr(std::size_t(diff.first - got.begin()), 20) << " / "
                             << want.substr(std::size_t(diff.second - want.begin()), 20);
    Key('Z', HeadlessBackend::Ctrl);
    EXPECT_EQ(Joined(Ed), "甲乙丙");
  }
}

// A paste large enough to go in by steps goes in where the same paste at
// once goes, from each caret and selection: a click past a line's end (the
// gap filled with blanks), a selection made with the keys, and a selection
// from a caret past the end of its line to that line's end, which holds
// nothing and is replaced at the line's end.
TEST_F(InputTest, APasteByStepsGoesWhereAPasteAtOnceGoes) {
  const struct {
    const char* name;
    const char* text;
    std::function<void()> place;
  } cases[] = {
      {"a click past the line's end", "ab|cd",
       [&] {
         const TPoint p = Cell(10, 1);
         Later();
         hb->MouseDown(p.x, p.y);
         hb->MouseMove(p.x, p.y);
         hb->MouseUp(p.x, p.y);
         Pump();
       }},
      {"a selection by keys", "甲乙丙",
       [&] {
         Key(VK_HOME);
         Key(VK_RIGHT);
         Key(VK_RIGHT, HeadlessBackend::Shift);
       }},
      {"a selection of nothing past the line's end", "ab|cd",
       [&] {
         Ed->SetCaretXY(BC(10, 1));
         Ed->SetSelectionEnd(BC(10, 1));  // held at the line's end
       }},
  };
  std::string large, largeLines;
  for (int i = 0; large.size() < (std::size_t(4) << 20) + 100; ++i) {
    const std::string l = "line " + std::to_string(i) + std::string(60, 'x');
    large += (i ? "\n" : "") + l;
    largeLines += (i ? "|" : "") + l;
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // at once: where "短" lands tells what comes before and after the paste
    SetText(c.text);
    c.place();
    hb->SetDesktopClipboardText("短");
    Key('V', HeadlessBackend::Ctrl);
    ASSERT_FALSE(Ed->Pasting());
    const std::string once = Joined(Ed);
    const std::size_t at = once.find("短");
    ASSERT_NE(at, std::string::npos);
    // by steps, from the same caret and selection
    SetText(c.text);
    c.place();
    hb->SetDesktopClipboardText(large);
    Key('V', HeadlessBackend::Ctrl);
    ASSERT_TRUE(Ed->Pasting());
    for (int i = 0; i < 100 && Ed->Pasting(); ++i) {
      hb->AdvanceClock(USER_TIMER_MINIMUM);
      Pump();
    }
    ASSERT_FALSE(Ed->Pasting());
    EXPECT_TRUE(Joined(Ed) == once.substr(0, at) + largeLines + once.substr(at + std::string("短").size()))
        << "at once: " << once;
  }
}

// A text of megabytes is copied out of the clipboard a slice at a time: the
// editor, invalidated before Ctrl+V, is painted while the clipboard is still
// open for the paste, whether another window or the editor itself put the
// text there, and the text arrives whole.
TEST_F(InputTest, ALargeTextIsCopiedOutOfTheClipboardWithPaintingBetween) {
  struct Paints {
    int during = 0, after = 0;
    void Paint(TObject*, TCanvas*) { ++(GetOpenClipboardWindow() ? during : after); }
  };
  std::string big, lines = "ab";
  for (int i = 0; big.size() < (std::size_t(6) << 20); ++i) {
    const std::string line = (i ? "\n" : "") + ("line" + std::to_string(i)) + std::string(60, 'x');
    big += line;
    lines += line;
  }
  std::replace(lines.begin(), lines.end(), '\n', '|');
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own ? "copied in the editor" : "put there by another window");
    if (own) {
      SetText(big.c_str());
      Key('A', HeadlessBackend::Ctrl);
      Key('C', HeadlessBackend::Ctrl);
    } else {
      ASSERT_TRUE(PvSetClipboardText(nullptr, big));
    }
    SetText("ab");
    Key(VK_END);
    Paints paints;
    Ed->OnPaint = TTxtPaintEvent(&paints, &Paints::Paint);
    InvalidateRect(Ed->Handle(), nullptr, FALSE);
    hb->Key('V', HeadlessBackend::Ctrl);
    Pump();
    Ed->OnPaint = TTxtPaintEvent();
    EXPECT_GE(paints.during, 1) << "the paint waited for the whole copy";
    for (int i = 0; i < 100 && Ed->Pasting(); ++i) {
      hb->AdvanceClock(USER_TIMER_MINIMUM);
      Pump();
    }
    ASSERT_FALSE(Ed->Pasting());
    EXPECT_TRUE(Joined(Ed) == lines) << Joined(Ed).size() << " bytes of " << lines.size();
  }
}

// While a large paste's lines are wrapped in steps, a paint whose rows are
// slow to draw (as rows of characters new to the font are) draws the rows it
// has time for and leaves the others to the paints that follow; together they
// show the editor as one paint of it all does.
TEST_F(InputTest, APaintWhileALargePasteIsWrappedLeavesSlowRowsToTheNextPaint) {
  struct SlowRows {
    TCustomTxtEdit* Ed;
    HeadlessBackend* hb;
    std::vector<int> perPaint{0};  // the rows each paint drew, once the lines are in
    void Colors(TObject*, int, bool&, TColor&, TColor&) {
      if (!Ed->Pasting() || Ed->Lines()->Count() < 2) return;
      ++perPaint.back();
      hb->AdvanceClock(10);  // each row takes 10 ms
    }
    void Paint(TObject*, TCanvas*) {
      if (perPaint.back()) perPaint.push_back(0);
    }
  } slow{Ed, hb};
  Ed->SetWordWrap(true);
  std::string big;
  for (int i = 0; big.size() < (std::size_t(5) << 20); ++i) big += "line" + std::to_string(i) + std::string(70, 'x') + "\n";
  ASSERT_TRUE(PvSetClipboardText(nullptr, big));
  Ed->OnSpecialLineColors = TSpecialLineColorsEvent(&slow, &SlowRows::Colors);
  Ed->OnPaint = TTxtPaintEvent(&slow, &SlowRows::Paint);
  Key('V', HeadlessBackend::Ctrl);
  for (int i = 0; i < 100 && Ed->Pasting(); ++i) {
    hb->AdvanceClock(USER_TIMER_MINIMUM);
    Pump();
  }
  ASSERT_FALSE(Ed->Pasting());
  slow.perPaint.pop_back();
  const int rows = Ed->RowsInWindow();
  int drawn = 0;
  for (const int n : slow.perPaint) {
    EXPECT_LE(n, 3) << "a paint drew rows past its time";
    drawn += n;
  }
  EXPECT_GE(drawn, rows) << "rows were left unpainted";
  const TRawImage pieces = Picture(Ed);
  Ed->OnSpecialLineColors = TSpecialLineColorsEvent();
  Ed->OnPaint = TTxtPaintEvent();
  InvalidateRect(Ed->Handle(), nullptr, FALSE);
  const TRawImage whole = Picture(Ed);
  EXPECT_TRUE(pieces.Pixels == whole.Pixels) << "the paints in pieces show another picture";
}

TEST_F(InputTest, PastingNothingChangesNothing) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  SetText("ab");
  EXPECT_FALSE(Ed->CanPaste());
  Ed->PasteFromClipboard();
  EXPECT_EQ(Joined(Ed), "ab");
  EXPECT_FALSE(Ed->UndoList()->HasItems());
}

TEST_F(InputTest, CutAndTheEditMessages) {
  SetText("hello world");
  Ed->SetSelectionStart(BC(1, 1));
  Ed->SetSelectionEnd(BC(7, 1));
  SendMessageA(Ed->Handle(), WM_CUT, 0, 0);
  EXPECT_EQ(Joined(Ed), "world");
  Ed->SetCaretXY(BC(6, 1));
  EXPECT_EQ(SendMessageA(Ed->Handle(), WM_PASTE, 0, 0), 1);
  EXPECT_EQ(Joined(Ed), "worldhello ");
  SendMessageA(Ed->Handle(), WM_UNDO, 0, 0);
  EXPECT_EQ(Joined(Ed), "world");
  char buf[4];
  EXPECT_EQ(SendMessageA(Ed->Handle(), WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf)), 3);
  EXPECT_STREQ(buf, "wor");
  SendMessageA(Ed->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x\r\ny"));
  EXPECT_EQ(Joined(Ed), "x|y");
  EXPECT_EQ(SendMessageA(Ed->Handle(), WM_GETTEXTLENGTH, 0, 0), 4);
}

// ---------------------------------------------------------------- drag and drop

class DragTest : public InputTest {
 protected:
  // Drags the selection of From with the mouse to cell (Col, Row) of To.
  void DragSelection(TCustomTxtEdit* From, TCustomTxtEdit* To, int Col, int Row, unsigned Modifier = 0) {
    const TBufferCoord s = From->GetSelectionStart();
    const TPoint a = Cell(From, From->TextPosToDisplayPos(s).Char, s.Line);
    DragText(*hb, a, Cell(To, Col, Row), Ed->CharWidth(), Modifier);
  }
  void Select(TCustomTxtEdit* E, int From, int To) {
    E->SetSelectionStart(BC(From, 1));
    E->SetSelectionEnd(BC(To, 1));
  }
};

TEST_F(DragTest, WithinOneEditor) {
  SetText("one two three");
  Select(Ed, 1, 5);  // "one "
  DragSelection(Ed, Ed, 9, 1);  // before "three": moved
  EXPECT_EQ(Joined(Ed), "two one three");
  EXPECT_EQ(U(Ed->GetSelText()), "one ");
  Ed->Undo();  // both the source and the drop site in one step
  EXPECT_EQ(Joined(Ed), "one two three");
  Select(Ed, 1, 5);
  DragSelection(Ed, Ed, 9, 1, HeadlessBackend::Ctrl);  // copied
  EXPECT_EQ(Joined(Ed), "one two one three");
  Ed->Undo();
  Select(Ed, 5, 9);  // "two "
  DragSelection(Ed, Ed, 5, 1);  // onto its own first character: nothing
  EXPECT_EQ(Joined(Ed), "one two three");
}

TEST_F(DragTest, BetweenTwoEditors) {
  TTxtEdit* other = AddEditor(0, 200, 300, 80);
  SetText("alpha beta");
  SetTextOf(other, "xyz");
  Select(Ed, 1, 7);  // "alpha "
  DragSelection(Ed, other, 2, 1);  // copied by default
  EXPECT_EQ(Joined(other), "xalpha yz");
  EXPECT_EQ(Joined(Ed), "alpha beta");
  Select(Ed, 7, 11);  // "beta"
  DragSelection(Ed, other, 1, 1, HeadlessBackend::Shift);  // moved with Shift
  EXPECT_EQ(Joined(other), "betaxalpha yz");
  EXPECT_EQ(Joined(Ed), "alpha ");
  other->SetReadOnlyProp(true);
  Select(Ed, 1, 3);
  DragSelection(Ed, other, 1, 1);  // a read-only editor takes nothing
  EXPECT_EQ(Joined(other), "betaxalpha yz");
}

struct CursorChoice {
  void Choose(TObject*, const TBufferCoord& Pos, int& Cursor) {
    if (Pos.Line == 2) Cursor = crHandPoint;
  }
};

// The pointer's shape over the text, the gutter, the selection and a line
// the application restyles, and over a neighbouring control afterwards: the
// editor sets the shape for the moment and never the application's override.
TEST_F(InputTest, MouseCursorFollowsThePointerAndStaysTheEditorsOwn) {
  SetText("hello world|second line");
  Ed->SetSelectionStart(BC(1, 1));
  Ed->SetSelectionEnd(BC(6, 1));
  auto* box = new TBox(Form);
  box->SetParent(Form);
  box->SetBounds(410, 10, 40, 40);
  CursorChoice choice;
  Ed->OnMouseCursor = TTxtMouseCursorEvent(&choice, &CursorChoice::Choose);
  Pump();
  const TPoint inBox = box->ClientToScreen(TPoint{20, 20});
  const TPoint gutter = Ed->ClientToScreen(TPoint{5, 5});
  struct Case {
    const char* Where;
    TPoint At;
    int Shape;
  } cases[] = {
      {"neighbour first", inBox, 32512},
      {"text", Cell(9, 1), 32513},            // I-beam
      {"selection", Cell(2, 1), 32512},       // arrow: the selection can be dragged
      {"gutter", gutter, 32512},              // the gutter's default cursor
      {"restyled line", Cell(3, 2), 32649},   // the hand chosen by OnMouseCursor
      {"text again", Cell(9, 1), 32513},
      {"neighbour", inBox, 32512},            // the box keeps its own arrow
  };
  for (const Case& c : cases) {
    hb->MouseMove(c.At.x, c.At.y);
    Pump();
    EXPECT_EQ(hb->CursorShape(), c.Shape) << c.Where;
  }
  EXPECT_EQ(Screen->Cursor(), crDefault);
  Ed->OnMouseCursor = {};
}

struct DroppedFiles {
  std::vector<std::string> Names;
  void Dropped(TObject*, int, int, TStrings* Files) {
    for (int i = 0; i < Files->Count(); ++i) Names.push_back(Files->Get(i));
  }
};

TEST_F(InputTest, DroppedFiles) {
  const TPoint p = Cell(1, 1);
  hb->DropFiles(p.x, p.y, {"/tmp/a.txt"});  // not accepted yet: nothing arrives
  Pump();
  DroppedFiles log;
  Ed->OnDropFiles = TDropFilesEvent(&log, &DroppedFiles::Dropped);
  Ed->SetOptions(Ed->Options() + TTxtEditorOptions{eoDropFiles});  // accepted at once
  hb->DropFiles(p.x, p.y, {"/tmp/a.txt", "/tmp/b.txt"});
  Pump();
  EXPECT_EQ(log.Names, (std::vector<std::string>{"/tmp/a.txt", "/tmp/b.txt"}));
  Ed->OnDropFiles = nullptr;
  hb->DropFiles(p.x, p.y, {"/tmp/c.txt"});  // without a handler: ignored
  Pump();
  EXPECT_EQ(log.Names.size(), 2u);
}

}  // namespace
