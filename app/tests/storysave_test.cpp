// Saving the story window while the author works in the body text: a save
// writes the text and leaves the editor as it was (text, caret, scroll
// position, undo history), so Ctrl+Z after 保存 still undoes, and what the
// undo gives back reaches the file with the next 保存.
#include <malloc.h>

#include <algorithm>
#include <fstream>

#include "app/searchdialogs.h"
#include "app/tests/storytest.h"
#include "editor/tests/txtdrag.h"
#include "editor/txteditwordwrap.h"
#include "platform/backend/headless/slowholder.h"
#include "treechart/dborgchart.h"
#include "treechart/kxdbtreeview.h"

namespace {

class StorySaveTest : public StoryTest {
 protected:
  TDBTxtEdit* Body = nullptr;

  // A story of one node whose body text is Text (lines joined by CR LF),
  // opened with the node selected and the focus in its body text.
  void OpenWithBody(const std::vector<std::string>& Lines) {
    AddNodes({{1, 0, "第一章"}});
    std::string text;
    for (std::size_t i = 0; i < Lines.size(); ++i) text += (i ? "\r\n" : "") + Lines[i];
    {
      pvsql::Db db(StoryFile);
      pvsql::Stmt st(db, "UPDATE Story1 SET ttext2 = ?1 WHERE tid = 1");
      st.BindText(1, text);
      st.Step();
    }
    ASSERT_NE(Open(), nullptr);
    MainForm->SetBounds(0, 0, 1100, 750);
    NodeOf(W->FolderTree, 1)->SetSelected(true);
    Pump();
    Body = W->Text1TxtEdit;
    ASSERT_TRUE(IsWindowVisible(Body->Handle()));
    ClickAt(Body->ClientToScreen(TPoint(200, 40)));
    ASSERT_EQ(GetFocus(), Body->Handle());
  }
  // 保存 on the body text's toolbar.
  void ClickSave() {
    TkxBarItem* save = W->kxBarManager1->ItemByName("kxBarButtonSave");
    ASSERT_NE(save, nullptr);
    TkxBarItemLink* link = save->Links(0);
    ASSERT_NE(link->BarControl(), nullptr);
    const TRect r = link->ItemRect();
    ClickAt(link->BarControl()->ClientToScreen(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
  }
  // 替换 from the body text's pop-up menu: the word, its replacement, 确定,
  // then 替换所有 in the confirmation.
  void ReplaceAllFromTheMenu(const char* Word, const char* With) {
    // the keys wait in the queue for the menu and the dialogs that read them
    const TPoint p = Body->ClientToScreen(TPoint(200, 40));
    hb->AdvanceClock(2000);
    hb->Click(p.x, p.y, HeadlessBackend::Right);
    for (int i = 0; i < 4; ++i) hb->Key(VK_DOWN);  // 查找, 上一个, 下一个, 替换
    hb->Key(VK_RETURN);
    hb->CommitText(Word);
    hb->Key(VK_TAB);
    hb->CommitText(With);
    hb->Key(VK_RETURN);
    hb->Key('A', HeadlessBackend::Alt);  // 替换所有
    Pump();
  }
  std::string Stored() { return Query("SELECT ttext2 FROM Story1 WHERE tid = 1"); }
  // One step of a paste that goes in by steps: its timer's while passes.
  void Step() {
    hb->AdvanceClock(USER_TIMER_MINIMUM);
    Pump();
  }
  // Lets a paste that goes in by steps run to its end, each step on its timer.
  void FinishPaste() {
    for (int i = 0; i < 1000 && Body->Pasting(); ++i) Step();
    ASSERT_FALSE(Body->Pasting());
  }
  // Steps a paste on while the body text still holds Count lines: until
  // the pasted lines are in, or the paste is over.
  void StepUntilTheLinesAreIn(int Count) {
    for (int i = 0; i < 1000 && Body->Pasting() && Body->Lines()->Count() == Count; ++i) Step();
  }
  // Past a second of a paste that goes in by steps, the progress shows at
  // the editor's foot, and it grows over the next Steps steps.
  void ExpectProgressPastASecondGrowingOver(int Steps, const char* Grows) {
    hb->AdvanceClock(1000);
    Pump();
    ASSERT_TRUE(Body->Pasting());
    const int shown = HighlightedAtFoot();
    EXPECT_GT(shown, 0) << "past a second the progress shows";
    for (int i = 0; i < Steps; ++i) Step();
    ASSERT_TRUE(Body->Pasting());
    EXPECT_GT(HighlightedAtFoot(), shown) << Grows;
  }
  // Ctrl+Z and Ctrl+Shift+Z in the body text.
  void Undo() {
    hb->Key('Z', HeadlessBackend::Ctrl);
    Pump();
  }
  void Redo() {
    hb->Key('Z', HeadlessBackend::Ctrl | HeadlessBackend::Shift);
    Pump();
  }
  // One Ctrl+Z takes a paste away (Before), Ctrl+Shift+Z brings it back
  // (After), and 保存 stores it.
  void ExpectUndoneRedoneAndSaved(const std::string& Before, const std::string& After) {
    Undo();
    EXPECT_TRUE(Same(Shown(), Before)) << "one Ctrl+Z takes the whole paste away";
    Redo();
    EXPECT_TRUE(Same(Shown(), After));
    ClickSave();
    EXPECT_TRUE(Same(Stored(), After));
  }
  // A text of 30 MB to paste, the lines Line(0), Line(1), … each ended as
  // another program ends them (LF), and as the body text keeps it (CR LF).
  struct LargeText {
    std::string pasted, kept;
  };
  template <class LineOf>
  static LargeText LinesOf(LineOf Line) {
    LargeText t;
    for (int i = 0; t.pasted.size() < 30u * 1024 * 1024; ++i) {
      const std::string line = Line(i);
      t.pasted += line + "\n";
      t.kept += line + "\r\n";
    }
    return t;
  }
  // How many pixels of the row Up pixels above the body text's foot show in
  // the system colour SysColor.
  int PixelsAtFoot(int SysColor, int Up) {
    const COLORREF c = GetSysColor(SysColor);
    const std::uint32_t want = (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
    const TRect r = Body->ClientRect();
    int n = 0;
    for (int x = r.left; x < r.right; ++x) {
      const TPoint p = Body->ClientToScreen(TPoint(x, r.bottom - Up));
      if ((hb->ScreenPixel(p.x, p.y) & 0xFFFFFF) == want) ++n;
    }
    return n;
  }
  // How many pixels of the body text's foot show in the selection colour,
  // along a row that a line of progress there would cross.
  int HighlightedAtFoot() { return PixelsAtFoot(COLOR_HIGHLIGHT, 9); }
  // Whether the line of progress shows at the body text's foot: a row just
  // under its bar, in the button face colour across the editor's width.
  bool ProgressAtFoot() {
    const TRect r = Body->ClientRect();
    return PixelsAtFoot(COLOR_BTNFACE, 5) > (r.right - r.left) * 3 / 4;
  }
  std::string Shown() { return U8(Body->Lines()->GetText()); }
  // The story file's change counter (bytes 24 to 27 of its header, big-endian).
  std::uint32_t FileChangeCounter() {
    std::ifstream f(StoryFile, std::ios::binary);
    unsigned char b[28] = {};
    f.read(reinterpret_cast<char*>(b), sizeof b);
    return std::uint32_t(b[24]) << 24 | std::uint32_t(b[25]) << 16 | std::uint32_t(b[26]) << 8 | b[27];
  }
  // The middle of the body text's display cell (Col, Row), on the screen.
  TPoint Cell(int Col, int Row) {
    const TPoint p = Body->DisplayPosToPixels(TBufferCoord{Col, Row});
    return Body->ClientToScreen(TPoint{p.x + Body->CharWidth() / 2, p.y + Body->LineHeight() / 2});
  }
  // "开头" at the start of the body text selected with the keys, then dragged
  // with the mouse to the end of its second line.
  void DragTheFirstWordToTheSecondLinesEnd() {
    hb->Key(VK_HOME, HeadlessBackend::Ctrl);
    hb->Key(VK_RIGHT, HeadlessBackend::Shift);
    hb->Key(VK_RIGHT, HeadlessBackend::Shift);
    Pump();
    DragText(*hb, Cell(2, 1), Cell(7, 2), Body->CharWidth());
  }
  // Two texts of megabytes compared, a failure naming where they part.
  static ::testing::AssertionResult Same(const std::string& Got, const std::string& Want) {
    if (Got == Want) return ::testing::AssertionSuccess();
    const auto at = std::size_t(std::mismatch(Got.begin(), Got.end(), Want.begin(), Want.end()).first - Got.begin());
    return ::testing::AssertionFailure() << Got.size() << " bytes against " << Want.size() << ", apart from byte "
                                         << at << ": \"" << Got.substr(at, 40) << "\" / \"" << Want.substr(at, 40)
                                         << "\"";
  }
  static std::string ReplacedAll(std::string S, const std::string& Word, const std::string& With) {
    for (std::size_t at = S.find(Word); at != std::string::npos; at = S.find(Word, at + With.size()))
      S.replace(at, Word.size(), With);
    return S;
  }
};

// A replace-all of more matches than the undo limit holds records, then
// 保存: one Ctrl+Z gives the text back, and the next 保存 stores it.
TEST_F(StorySaveTest, UndoOfAReplaceAllSurvivesASaveAndTheUndoneTextIsSavedNext) {
  std::vector<std::string> lines = {"月光照在青石路上。", "她说：“月光真亮。”", ""};
  for (int i = 1; i <= 800; ++i) lines.push_back("第" + std::to_string(i) + "夜，远处月光下，有人走来。");
  OpenWithBody(lines);
  const std::string before = Shown();
  ASSERT_TRUE(before.starts_with("月光照在青石路上。\r\n她说：“月光真亮。”\r\n\r\n第1夜，远处月光下")) << before.substr(0, 80);

  ReplaceAllFromTheMenu("月光", "星辉");
  const std::string replaced = ReplacedAll(before, "月光", "星辉");
  ASSERT_EQ(Shown(), replaced);
  ASSERT_GT(Body->UndoList()->Count(), Body->MaxUndo());
  ASSERT_EQ(GetFocus(), Body->Handle());
  // the author looks over the text: all selected, then to its end
  hb->Key('A', HeadlessBackend::Ctrl);
  hb->Key('C', HeadlessBackend::Ctrl);
  hb->Key(VK_END, HeadlessBackend::Ctrl);
  Pump();

  ClickSave();
  EXPECT_EQ(Stored(), replaced);
  EXPECT_EQ(Shown(), replaced);

  Undo();
  EXPECT_EQ(Shown(), before) << "one Ctrl+Z after 保存 undoes the whole replace-all";

  ClickSave();
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(Shown(), before);
  // and the replace-all can be made again from the history
  Redo();
  EXPECT_EQ(Shown(), replaced);
  EXPECT_EQ(Query("PRAGMA integrity_check"), "ok");
}

// A text of tens of megabytes pasted into the body text from another program
// (LF line ends, blanks at some line ends, lines that wrap into several rows,
// empty lines): it arrives whole, trimmed as typing would be, its rows mapped
// as a fresh wrap of the whole text maps them; Ctrl+Z takes it away and
// Ctrl+Shift+Z brings it back; 保存 stores it.
TEST_F(StorySaveTest, AVeryLargePasteArrivesWholeAndIsSaved) {
  OpenWithBody({"开头。"});
  const std::vector<std::string> kinds = {
      "夜里下了一场雨，巷口的灯一盏一盏亮起来，她撑着伞走过石桥。",
      "他说：“明天见。”  ",
      "",
      std::string(60, 'x') + " 长长的一句话，" + std::string(40, 'y') + "，还有许多许多字要写下去，写到行尾折成好几行为止。" +
          std::string(90, 'z'),
      "第二章 Wi-Fi 2026	 ",
  };
  // Under the sanitizers each whole-text copy costs a hundredfold: a tenth
  // of the text takes the same paths there.
#if defined(__SANITIZE_ADDRESS__)
  constexpr std::size_t kPastedBytes = 3u << 20;
#else
  constexpr std::size_t kPastedBytes = 30u << 20;
#endif
  std::string pasted, expected;
  for (std::size_t i = 0; pasted.size() < kPastedBytes; ++i) {
    const std::string& k = kinds[i % kinds.size()];
    pasted += k + "\n";
    std::string trimmed = k;
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t')) trimmed.pop_back();
    expected += trimmed + "\r\n";
  }
  expected = "开头。" + expected;  // pasted at the end of the line, the caret after it
  // the window made narrow so that many lines wrap
  MainForm->SetBounds(0, 0, 700, 750);
  Pump();
  hb->Key(VK_END, HeadlessBackend::Ctrl);
  hb->SetDesktopClipboardText(pasted);
  Pump();
  hb->Key('V', HeadlessBackend::Ctrl);
  Pump();
  FinishPaste();
  ASSERT_TRUE(Same(Shown(), expected));
  ITxtEditBufferPlugin* wrap = Body->WordWrapPlugin();
  ASSERT_NE(wrap, nullptr);
  const int rows = wrap->TotalRows();
  EXPECT_GT(rows, Body->Lines()->Count());
  wrap->RebuildMap();
  EXPECT_EQ(wrap->TotalRows(), rows);

  ExpectUndoneRedoneAndSaved("开头。", expected);
}

// A paste of tens of megabytes goes in by steps, and between them the window
// goes on taking keys and painting: keys that would edit the body text beep
// and change nothing, a key that moves the caret moves it, and the paste still
// goes where the caret was when it began. Past a second a line of progress at
// the editor's foot grows with the work; the pointer over the editor shows the
// wait cursor until the end. The text arrives whole, one Ctrl+Z takes it away,
// and 保存 stores it.
TEST_F(StorySaveTest, AVeryLargePasteGoesInByStepsWhileTheWindowAnswers) {
  OpenWithBody({"开头。", "第二行"});
  const auto [pasted, lines] =
      LinesOf([](int i) { return "第" + std::to_string(i) + "行，夜里下了一场雨，巷口的灯一盏一盏亮起来。"; });
  // at the end of the first line; its line break follows the text
  const std::string expected = "开头。" + lines + "\r\n第二行";
  const std::string before = Shown();
  hb->Key(VK_HOME, HeadlessBackend::Ctrl);
  hb->Key(VK_END);
  hb->SetDesktopClipboardText(pasted);
  const TPoint over = Body->ClientToScreen(TPoint(300, 200));
  hb->MouseMove(over.x, over.y);
  Pump();
  ASSERT_EQ(HighlightedAtFoot(), 0);
  const int cursorBefore = hb->CursorShape();

  hb->Key('V', HeadlessBackend::Ctrl);
  Pump();
  ASSERT_TRUE(Body->Pasting());
  EXPECT_TRUE(Same(Shown(), before)) << "nothing goes in before the whole text is ready";
  EXPECT_EQ(hb->CursorShape(), 32514) << "the wait cursor over the editor";
  Step();
  ASSERT_TRUE(Body->Pasting());
  EXPECT_EQ(HighlightedAtFoot(), 0) << "no progress within the first second";

  // keys while it works: handled before the paste ends
  const int beeps = hb->BeepCount();
  hb->CommitText("字");
  hb->Key(VK_BACK);
  hb->Key('Z', HeadlessBackend::Ctrl);
  hb->Key('V', HeadlessBackend::Ctrl);
  hb->Key(VK_HOME);
  Pump();
  ASSERT_TRUE(Body->Pasting());
  EXPECT_GE(hb->BeepCount(), beeps + 4) << "each key that would edit beeps";
  EXPECT_TRUE(Same(Shown(), before));
  EXPECT_EQ(Body->CaretX(), 1) << "a key that moves the caret works";

  ASSERT_NO_FATAL_FAILURE(ExpectProgressPastASecondGrowingOver(2, "and grows with the work"));
  EXPECT_EQ(hb->CursorShape(), 32514);

  FinishPaste();
  EXPECT_TRUE(Same(Shown(), expected));
  EXPECT_EQ(HighlightedAtFoot(), 0) << "the progress is gone";
  EXPECT_EQ(hb->CursorShape(), cursorBefore);
  ExpectUndoneRedoneAndSaved(before, expected);
}

// The lines of a very large paste go into the body text in one step, whole,
// and are wrapped and highlighted in the steps that follow, between which the
// window takes keys and paints: edits still beep, a key that moves the caret
// moves it, the progress grows, and 保存 in the middle stores the whole text.
// At the end the rows and the highlighting are those of the text read afresh,
// and one Ctrl+Z takes the paste away.
TEST_F(StorySaveTest, TheLinesOfAVeryLargePasteGoInWholeAndAreWrappedInStepsAfter) {
  OpenWithBody({"开头。", "第二行"});
  // long lines, some opening a quotation that the next line closes
  const auto [pasted, lines] = LinesOf([](int i) {
    return "第" + std::to_string(i) + "行，夜里下了一场雨，巷口的灯一盏一盏亮起来，她撑着伞走过石桥" +
           (i % 3 == 0 ? "，他说：“明天" : "见。”还有许多许多字要写下去。");
  });
  const std::string expected = "开头。" + lines + "\r\n第二行";
  MainForm->SetBounds(0, 0, 700, 750);  // narrow: the lines wrap
  Pump();
  hb->Key(VK_HOME, HeadlessBackend::Ctrl);
  hb->Key(VK_END);
  hb->SetDesktopClipboardText(pasted);
  Pump();
  const std::string before = Shown();
  const int linesBefore = Body->Lines()->Count();

  hb->Key('V', HeadlessBackend::Ctrl);
  Pump();
  StepUntilTheLinesAreIn(linesBefore);
  ASSERT_TRUE(Same(Shown(), expected)) << "the lines went in at once";
  ASSERT_TRUE(Body->Pasting()) << "their wrapping and highlighting follow in steps";
  // nothing wrapped them all in that step, not even the scroll bar that the
  // long text brought, which narrowed the editor
  auto* wrapping = dynamic_cast<TTxtWordWrapPlugin*>(Body->WordWrapPlugin());
  ASSERT_NE(wrapping, nullptr);
  int lastPasted = Body->Lines()->Count() - 2;  // the last of the long ones
  while (lastPasted > 0 && !U8(Body->Lines()->Get(lastPasted)).ends_with("写下去。")) --lastPasted;
  EXPECT_EQ(wrapping->RowsOfLine(lastPasted), 1) << "the last line's rows were worked out with the others";

  const int beeps = hb->BeepCount();
  hb->CommitText("字");
  hb->Key(VK_BACK);
  hb->Key(VK_UP);
  hb->Key(VK_HOME);
  hb->Key(VK_END, HeadlessBackend::Shift);
  Pump();
  ASSERT_GT(Body->GetSelText().size(), 0u);
  SendMessageA(Body->Handle(), WM_CLEAR, 0, 0);  // as an edit menu's 删除
  hb->Key(VK_HOME, HeadlessBackend::Ctrl);
  Pump();
  ASSERT_TRUE(Body->Pasting());
  EXPECT_GE(hb->BeepCount(), beeps + 3) << "each key that would edit beeps, and 删除 too";
  EXPECT_EQ(Body->CaretY(), 1) << "a key that moves the caret works";
  EXPECT_TRUE(Same(Shown(), expected));

  ASSERT_NO_FATAL_FAILURE(ExpectProgressPastASecondGrowingOver(1, "and grows as the lines are wrapped"));

  MainForm->SetBounds(0, 0, 760, 750);  // the rows change meanwhile
  Pump();
  ASSERT_TRUE(Body->Pasting());
  EXPECT_EQ(wrapping->RowsOfLine(lastPasted), 1) << "the new width wrapped all the lines in one step";
  ClickSave();
  EXPECT_TRUE(Same(Stored(), expected)) << "保存 in the middle stores the whole text";
  FinishPaste();
  EXPECT_EQ(HighlightedAtFoot(), 0) << "the progress is gone";

  ITxtEditBufferPlugin* wrap = Body->WordWrapPlugin();
  ASSERT_NE(wrap, nullptr);
  const int rows = wrap->TotalRows();
  EXPECT_GT(rows, Body->Lines()->Count());
  EXPECT_GT(wrapping->RowsOfLine(lastPasted), 1) << "the last line wraps: the checks on it above tell nothing";
  wrap->RebuildMap();
  EXPECT_EQ(wrap->TotalRows(), rows) << "wrapped as the whole text wraps";
  std::vector<Integer> states;
  for (int i = 0; i < Body->Lines()->Count(); ++i) states.push_back(Body->Lines()->GetRangeState(i));
  Body->RescanAllRanges();
  int differ = 0;
  for (int i = 0; i < Body->Lines()->Count(); ++i) differ += states[std::size_t(i)] != Body->Lines()->GetRangeState(i);
  EXPECT_EQ(differ, 0) << "highlighted as the whole text is";

  Undo();
  EXPECT_TRUE(Same(Shown(), before)) << "one Ctrl+Z takes the whole paste away";
  ClickSave();
  EXPECT_TRUE(Same(Stored(), before));
}

// Text dragged with the mouse within the body text while a large paste goes
// in, before its lines are in and while they are wrapped, is not dropped:
// nothing moves, and the paste arrives whole where it began. The same drag
// with no paste going on moves the word.
TEST_F(StorySaveTest, TextDraggedInTheBodyTextWhileALargePasteGoesInIsNotDropped) {
  OpenWithBody({"开头。", "第二行"});
  DragTheFirstWordToTheSecondLinesEnd();
  ASSERT_EQ(Shown(), "。\r\n第二行开头") << "the drag itself does not move the word";
  Undo();
  ASSERT_EQ(Shown(), "开头。\r\n第二行");

  const auto [pasted, lines] = LinesOf([](int) { return std::string("夜里下了一场雨，巷口的灯一盏一盏亮起来。"); });
  const std::string expected = "开头。\r\n第二行" + lines;
  hb->Key(VK_END, HeadlessBackend::Ctrl);
  hb->SetDesktopClipboardText(pasted);
  Pump();
  hb->Key('V', HeadlessBackend::Ctrl);
  Pump();
  ASSERT_TRUE(Body->Pasting());
  DragTheFirstWordToTheSecondLinesEnd();
  EXPECT_EQ(Shown(), "开头。\r\n第二行") << "dropped before the paste's lines went in";
  StepUntilTheLinesAreIn(2);
  ASSERT_TRUE(Body->Pasting()) << "the lines are in, their wrapping follows";
  DragTheFirstWordToTheSecondLinesEnd();
  EXPECT_TRUE(Same(Shown(), expected)) << "dropped while the paste's lines were wrapped";
  FinishPaste();
  EXPECT_TRUE(Same(Shown(), expected));
  ClickSave();
  EXPECT_TRUE(Same(Stored(), expected));
}

// Another program slow to send its text (a short one): while it is waited
// for, the pointer over the body text shows the wait cursor, and once the
// paste has lasted a second the line of progress shows at the editor's foot,
// though the editor's timers wait for the read. When the text has come it
// goes in, the line goes, and one Ctrl+Z takes the paste away.
TEST_F(StorySaveTest, AProgramSlowToSendItsTextShowsThePastesProgressAfterASecond) {
  OpenWithBody({"开头。"});
  hb->Key(VK_END, HeadlessBackend::Ctrl);
  hb->SetDesktopClipboardText("夜里下了一场雨。");
  const TPoint over = Body->ClientToScreen(TPoint(300, 200));
  hb->MouseMove(over.x, over.y);
  Pump();
  ASSERT_FALSE(ProgressAtFoot());
  const int cursorBefore = hb->CursorShape();
  std::vector<std::pair<std::uint32_t, bool>> seen;  // (waited, progress shown)
  std::vector<int> cursors;
  SetClipboardTransferTime(*hb, 1600, [&](std::uint32_t waited) {
    seen.emplace_back(waited, ProgressAtFoot());
    cursors.push_back(hb->CursorShape());
  });
  hb->Key('V', HeadlessBackend::Ctrl);
  Pump();
  SetClipboardTransferTime(*hb, 0);
  ASSERT_FALSE(seen.empty()) << "the text came at once";
  EXPECT_EQ(seen.back().first, 1600u);
  for (const auto& [waited, shown] : seen) {
    SCOPED_TRACE("after " + std::to_string(waited) + " ms");
    if (waited < 1000) {
      EXPECT_FALSE(shown) << "the progress shows within the first second";
    }
    if (waited >= 1050) {
      EXPECT_TRUE(shown) << "the progress does not show past a second";
    }
  }
  EXPECT_EQ(std::count(cursors.begin(), cursors.end(), 32514), std::ptrdiff_t(cursors.size())) << "the wait cursor";
  EXPECT_FALSE(Body->Pasting());
  EXPECT_EQ(Shown(), "开头。夜里下了一场雨。");
  EXPECT_FALSE(ProgressAtFoot()) << "the progress is gone";
  EXPECT_EQ(hb->CursorShape(), cursorBefore);
  Undo();
  EXPECT_EQ(Shown(), "开头。");
  ClickSave();
  EXPECT_EQ(Stored(), "开头。");
}

// Another node chosen in the tree while a large paste goes in: the body text
// shows that node's text, the paste is given up with a beep instead of going
// into the wrong node, and both nodes keep their texts in the file.
TEST_F(StorySaveTest, AnotherNodeChosenWhileALargePasteGoesInKeepsBothNodesWhole) {
  AddNodes({{2, 0, "第二章"}});
  OpenWithBody({"开头。"});
  hb->SetDesktopClipboardText(
      LinesOf([](int) { return std::string("夜里下了一场雨，巷口的灯一盏一盏亮起来。"); }).pasted);
  Body->SetFocus();
  Pump();
  hb->Key('V', HeadlessBackend::Ctrl);
  Step();
  ASSERT_TRUE(Body->Pasting());
  const int beeps = hb->BeepCount();
  TTreeNode* second = NodeOf(W->FolderTree, 2);
  ASSERT_NE(second, nullptr);
  second->SetSelected(true);  // as the tree's click does
  Pump();
  FinishPaste();
  EXPECT_TRUE(Same(Shown(), "第二章的正文"));
  EXPECT_GT(hb->BeepCount(), beeps) << "the paste given up is heard";
  ClickSave();
  EXPECT_TRUE(Same(Stored(), "开头。"));
  EXPECT_TRUE(Same(Query("SELECT ttext2 FROM Story1 WHERE tid = 2"), "第二章的正文"));
}

// The author clicks in the body text far right of a line's end (from the
// tree: the press gives the body text the focus, which saves the window; or
// with the focus in the body text already), then pastes another program's
// text. A text long enough to go in by steps lands where a short one that
// goes in at once lands, and 保存 stores exactly what the body text shows.
TEST_F(StorySaveTest, APasteAfterAClickPastALinesEndLandsWhereverItsLengthIs) {
  struct Case {
    const char* line;  // the body text's first line before the click
    bool focused;      // the body text has the focus before the click
  };
  const Case cases[] = {{"", false}, {"开头。", false}, {"", true}, {"开头。", true}};
  const std::string small = "夜里下了一场雨。\n巷口的灯亮起来", smallKept = "夜里下了一场雨。\r\n巷口的灯亮起来";
  std::string large, largeKept;
  for (int i = 0; large.size() < 7u * 1024 * 1024; ++i) {
    const std::string l = "第" + std::to_string(i) + "行，巷口的灯一盏一盏亮起来，她撑着伞走过石桥。";
    large += l + "\n";
    largeKept += l + "\r\n";
  }
  ASSERT_GT(A(large).size(), 4u * 1024 * 1024) << "more than a paste takes at once";
  // two nodes a case, one for each text, their body text the line and a second line
  const int count = 2 * int(std::size(cases));
  std::vector<std::tuple<int, int, std::string>> nodes;
  for (int i = 1; i <= count; ++i) nodes.emplace_back(i, 0, "第" + std::to_string(i) + "章");
  AddNodes(nodes);
  for (int i = 1; i <= count; ++i)
    Sql("UPDATE Story1 SET ttext2 = '" + std::string(cases[(i - 1) / 2].line) + "\r\n第二行' WHERE tid = " +
        std::to_string(i));
  ASSERT_NE(Open(), nullptr);
  MainForm->SetBounds(0, 0, 1100, 750);
  Pump();
  Body = W->Text1TxtEdit;
  std::string before;  // what stands before the short text in the case's first node
  for (int i = 1; i <= count; ++i) {
    const Case& c = cases[(i - 1) / 2];
    const bool byStepsToo = i % 2 == 0;
    SCOPED_TRACE(std::string("line \"") + c.line + "\"" + (c.focused ? ", the focus in the body text" : ""));
    NodeOf(W->FolderTree, i)->SetSelected(true);
    ::SetFocus(c.focused ? Body->Handle() : W->FolderTree->Handle());
    Pump();
    ASSERT_EQ(Shown(), std::string(c.line) + "\r\n第二行");
    // press far right on the first line, a move on the spot with the button down, release
    const TPoint p = Cell(40, 1);
    hb->AdvanceClock(2000);
    hb->MouseDown(p.x, p.y);
    hb->MouseMove(p.x, p.y);
    hb->MouseUp(p.x, p.y);
    Pump();
    ASSERT_EQ(GetFocus(), Body->Handle());
    hb->SetDesktopClipboardText(byStepsToo ? large : small);
    Pump();
    hb->Key('V', HeadlessBackend::Ctrl);
    Pump();
    EXPECT_EQ(Body->Pasting(), byStepsToo) << "only the long text goes in by steps";
    FinishPaste();
    const std::string shown = Shown(), kept = byStepsToo ? largeKept : smallKept;
    const std::size_t at = shown.find(kept);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(shown.substr(at + kept.size()), "\r\n第二行");
    if (!byStepsToo) {
      before = shown.substr(0, at);
    } else {
      EXPECT_EQ(shown.substr(0, at), before) << "the long text lands where the short one did";
    }
    ClickSave();
    EXPECT_TRUE(Same(Query("SELECT ttext2 FROM Story1 WHERE tid = " + std::to_string(i)), shown));
  }
}

// Another node chosen once a large paste's lines are in, while they are still
// being wrapped: the pasted text is stored whole with its node, and the body
// text shows the other node's text, wrapped as it should be.
TEST_F(StorySaveTest, AnotherNodeChosenWhileAPastesLinesAreWrappedStoresThePasteWhole) {
  AddNodes({{2, 0, "第二章"}});
  OpenWithBody({"开头。"});
  const auto [pasted, lines] = LinesOf([](int) { return std::string("夜里下了一场雨，巷口的灯一盏一盏亮起来。"); });
  const std::string expected = "开头。" + lines;
  hb->Key(VK_END, HeadlessBackend::Ctrl);
  hb->SetDesktopClipboardText(pasted);
  Body->SetFocus();
  Pump();
  hb->Key('V', HeadlessBackend::Ctrl);
  Pump();
  StepUntilTheLinesAreIn(1);
  ASSERT_TRUE(Body->Pasting());
  ASSERT_GT(Body->Lines()->Count(), 1);
  TTreeNode* second = NodeOf(W->FolderTree, 2);
  ASSERT_NE(second, nullptr);
  second->SetSelected(true);  // as the tree's click does
  Pump();
  FinishPaste();
  EXPECT_TRUE(Same(Shown(), "第二章的正文"));
  EXPECT_TRUE(Same(Stored(), expected));
  ITxtEditBufferPlugin* wrap = Body->WordWrapPlugin();
  ASSERT_NE(wrap, nullptr);
  EXPECT_EQ(wrap->TotalRows(), 1);
}

// Another program writes to the story file while the author works: coming
// back to the window reads the novel again, which posts the body text and
// brings the same text back. The replace-all is still undone by Ctrl+Z, and
// 保存 stores what the undo gave back.
TEST_F(StorySaveTest, ReadingTheNovelAgainOnActivationKeepsTheUndoHistory) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 30; ++i) lines.push_back("第" + std::to_string(i) + "夜，远处月光下，有人走来。");
  OpenWithBody(lines);
  const std::string before = Shown();
  ReplaceAllFromTheMenu("月光", "星辉");
  const std::string replaced = ReplacedAll(before, "月光", "星辉");
  ASSERT_EQ(Shown(), replaced);
  Sql("CREATE TABLE notes (x)");  // another program
  hb->ActivateFromDesktop(0);
  Pump();
  hb->ActivateFromDesktop(reinterpret_cast<BackendWindowId>(MainForm->Handle()));
  Pump();
  EXPECT_EQ(Stored(), replaced) << "reading the novel again posts the body text first";
  EXPECT_EQ(Shown(), replaced);
  Undo();
  EXPECT_EQ(Shown(), before);
  ClickSave();
  EXPECT_EQ(Stored(), before);
}

// A line typed, a blank, F9, Down and Enter put a name from the completion
// list into the body text; then Esc. Esc brings back the text stored with
// the last save, as one step that Ctrl+Z takes back exactly, also after a
// 保存 in between: the typing is not lost. The caret stays inside the text
// Esc brought back, so typing goes on there; 保存 stores what the body text
// shows each time.
TEST_F(StorySaveTest, EscAfterACompletionRevertsAsAStepThatCtrlZTakesBack) {
  OpenWithBody({"开头。"});
  hb->Key(VK_END, HeadlessBackend::Ctrl);
  hb->Key(VK_RETURN);
  hb->CommitText("她回头看见");
  hb->Key(VK_SPACE);
  hb->Key(VK_F9);
  Pump();
  TTxtBaseCompletionProposalForm* list = LibDataModule->TxtCompletionProposal1->Form();
  ASSERT_TRUE(list->Visible());
  hb->Key(VK_DOWN);
  hb->Key(VK_RETURN);
  Pump();
  ASSERT_FALSE(list->Visible());
  const std::string typed = "开头。\r\n她回头看见 苏晴";
  ASSERT_EQ(Shown(), typed);
  ASSERT_EQ(GetFocus(), Body->Handle());

  AnswerButton(mrOk);  // Esc asks before the typing goes: the author lets it go
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(PendingDialogAnswers(), 0);
  EXPECT_EQ(Shown(), "开头。") << "Esc brings back the stored text";
  const TRawImage shown = FrameShot();
  RedrawWindow(MainForm->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_TRUE(FrameShot().Pixels == shown.Pixels) << "the screen after Esc differs from a full repaint";
  const TBufferCoord caret = Body->GetCaretPos();
  EXPECT_EQ(caret.Line, 1);
  EXPECT_LE(caret.Char, int(Body->Lines()->Get(0).size()) + 1);
  EXPECT_FALSE(Body->HasSelection());
  ClickSave();
  EXPECT_EQ(Stored(), "开头。");
  // typing goes on inside the text
  hb->CommitText("雨");
  Pump();
  EXPECT_EQ(Shown(), "开头。雨");
  Undo();
  EXPECT_EQ(Shown(), "开头。");
  Undo();
  EXPECT_EQ(Shown(), typed) << "Ctrl+Z takes Esc back";
  ClickSave();
  EXPECT_EQ(Stored(), typed);
  // Esc once more, saved: the file holds what Esc brought back
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(Shown(), typed) << "nothing to bring back after 保存";
}

// A second line put in by a completion, then Esc takes it away: whatever the
// author does next goes on inside the text that is left, with no error, and
// 保存 stores what the body text shows. Each way starts again from the text
// saved by the way before.
TEST_F(StorySaveTest, GoingOnAfterEscTookTheCompletedLineAway) {
  OpenWithBody({"开头。"});
  const struct {
    const char* name;
    std::vector<unsigned> keys;  // pressed after Esc, before "雨" is typed
    bool typedKeyByKey;          // "a" typed as keys instead of "雨" through the input method
  } ways[] = {
      {"typing through the input method", {}, false},
      {"typing keys", {}, true},
      {"Enter, then typing", {VK_RETURN}, false},
      {"Esc again, then typing", {VK_ESCAPE}, false},
      {"Down and End, then typing", {VK_DOWN, VK_END}, false},
      {"Shift+Down, then typing over the selection", {VK_DOWN | 0x10000}, false},
      {"Backspace, then typing", {VK_BACK}, false},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.name);
    const std::string before = Stored();
    ASSERT_EQ(Shown(), before);
    hb->Key(VK_END, HeadlessBackend::Ctrl);
    hb->Key(VK_RETURN);
    hb->CommitText("她回头看见");
    hb->Key(VK_SPACE);
    hb->Key(VK_F9);
    Pump();
    ASSERT_TRUE(LibDataModule->TxtCompletionProposal1->Form()->Visible());
    hb->Key(VK_DOWN);
    hb->Key(VK_RETURN);
    Pump();
    ASSERT_EQ(Shown(), before + "\r\n她回头看见 苏晴");
    AnswerButton(mrOk);  // the author lets the typing go when Esc asks
    hb->Key(VK_ESCAPE);
    Pump();
    ASSERT_EQ(Shown(), before);
    ClearDialogLog();
    for (unsigned k : w.keys) hb->Key(k & 0xFFFF, k & 0x10000 ? HeadlessBackend::Shift : 0);
    if (w.typedKeyByKey) {
      hb->KeyDown('A', false, "a");
      hb->KeyUp('A');
    } else {
      hb->CommitText("雨");
    }
    Pump();
    EXPECT_TRUE(DialogLog().empty()) << U8(DialogLog().front().Text);
    ClearDialogLog();
    EXPECT_NE(Shown().find(w.typedKeyByKey ? "a" : "雨"), std::string::npos) << Shown();
    const TBufferCoord caret = Body->GetCaretPos();
    ASSERT_GE(caret.Line, 1);
    ASSERT_LE(caret.Line, Body->Lines()->Count());
    EXPECT_LE(caret.Char, int(Body->Lines()->Get(caret.Line - 1).size()) + 1);
    ClickSave();
    EXPECT_EQ(Stored(), Shown());
  }
  // Ctrl+Z after Esc brings the completed line back (selected, as Ctrl+Z
  // selects what it gives back); typing goes on at its end
  hb->Key(VK_END, HeadlessBackend::Ctrl);
  hb->Key(VK_RETURN);
  hb->CommitText("她回头看见 苏");
  Pump();
  const std::string typed = Shown();
  AnswerButton(mrOk);
  hb->Key(VK_ESCAPE);
  Pump();
  ClearDialogLog();
  Undo();
  ASSERT_EQ(Shown(), typed);
  hb->Key(VK_END, HeadlessBackend::Ctrl);
  hb->CommitText("雨");
  Pump();
  EXPECT_TRUE(DialogLog().empty());
  EXPECT_EQ(Shown(), typed + "雨");
  ClickSave();
  EXPECT_EQ(Stored(), typed + "雨");
}

// Counts the openings of a menu.
struct MenuWatch : TObject {
  int Opened = 0;
  void Popup(TObject*) { ++Opened; }
};

// Esc that closes a pop-up over the body text closes only the pop-up: the
// completion list (F9) and the body text's menu (the right button), each
// opened and closed twice. The text typed stays, and 保存 stores it.
TEST_F(StorySaveTest, EscThatClosesAPopUpOverTheBodyTextKeepsTheTyping) {
  OpenWithBody({"开头。"});
  hb->Key(VK_END, HeadlessBackend::Ctrl);
  hb->Key(VK_RETURN);
  hb->CommitText("她回头看见 苏");
  Pump();
  const std::string typed = "开头。\r\n她回头看见 苏";
  ASSERT_EQ(Shown(), typed);
  TTxtBaseCompletionProposalForm* list = LibDataModule->TxtCompletionProposal1->Form();
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("the completion list, round " + std::to_string(round));
    hb->Key(VK_F9);
    Pump();
    ASSERT_TRUE(list->Visible());
    hb->Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(list->Visible());
    EXPECT_EQ(Shown(), typed) << "Esc closing the list took the typing away";
    EXPECT_EQ(GetFocus(), Body->Handle());
  }
  MenuWatch watch;
  W->editBarPopupMenu->OnPopup = TNotifyEvent(&watch, &MenuWatch::Popup);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("the body text's menu, round " + std::to_string(round));
    const TPoint p = Body->ClientToScreen(TPoint(200, 40));
    hb->AdvanceClock(2000);
    hb->Click(p.x, p.y, HeadlessBackend::Right);
    hb->Key(VK_ESCAPE);  // read by the menu in its own loop
    Pump();
    EXPECT_EQ(watch.Opened, round);
    EXPECT_EQ(Shown(), typed) << "Esc closing the menu took the typing away";
    EXPECT_EQ(GetFocus(), Body->Handle());
  }
  W->editBarPopupMenu->OnPopup = nullptr;
  ClickSave();
  EXPECT_EQ(Stored(), typed);
}

// A long body text saved again and again, a character typed before each
// 保存: each save stores the text, and the memory the program holds does not
// grow by a copy of the text with each save (nor does a save with nothing
// changed write anything).
TEST_F(StorySaveTest, SavingALongTextAgainAndAgainKeepsNoCopyOfEachSave) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 20000; ++i) lines.push_back("第" + std::to_string(i) + "夜，巷口的灯一盏一盏亮起来，她撑着伞走过石桥。");
  OpenWithBody(lines);
  const std::string text = Shown();
  ASSERT_GT(text.size(), 1000000u);
  const auto inUse = [] {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  };
  hb->Key(VK_HOME, HeadlessBackend::Ctrl);
  std::string typed;
  std::size_t before = 0;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("save " + std::to_string(round + 1));
    hb->CommitText("新");
    Pump();
    typed += "新";
    ClickSave();
    ASSERT_TRUE(Same(Stored(), typed + text));
    if (round == 0) before = inUse();  // what the first save set up stays
  }
  const std::size_t grown = inUse() > before ? inUse() - before : 0;
  EXPECT_LT(grown, text.size()) << "seven saves of a text of " << text.size() << " bytes";

  // 保存 again with nothing changed leaves the file as it is: its change
  // counter, which every transaction that writes moves on, stands still
  const std::uint32_t counter = FileChangeCounter();
  ClickSave();
  ClickSave();
  EXPECT_EQ(FileChangeCounter(), counter);
  EXPECT_TRUE(Same(Stored(), typed + text));
}

// A one-character edit of a long body text, then 保存: the save writes the
// text once, and little besides (the journal of the few pages that lead to
// it), not the text it replaces as well: the bytes the program hands to the
// file system for the save stay well under twice the text's size.
TEST_F(StorySaveTest, AnEditThenSaveOfALongTextWritesTheTextOnce) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 20000; ++i) lines.push_back("第" + std::to_string(i) + "夜，巷口的灯一盏一盏亮起来，她撑着伞走过石桥。");
  OpenWithBody(lines);
  const auto written = [] {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
      if (key == "wchar:") return value;
    return std::uint64_t(0);
  };
  hb->Key(VK_HOME, HeadlessBackend::Ctrl);
  // the first saves leave the old text's pages free in the file, as every
  // later save finds them
  std::string typed;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("save " + std::to_string(round + 1));
    hb->CommitText("新");
    Pump();
    typed += "新";
    const std::uint64_t from = written();
    ClickSave();
    const std::uint64_t bytes = written() - from;
    const std::string stored = Stored();
    ASSERT_TRUE(Same(stored, Shown()));
    ASSERT_NE(stored.find("第20000夜"), std::string::npos);
    if (round >= 2) {
      EXPECT_LT(bytes, stored.size() * 3 / 2) << "written for a text of " << stored.size() << " bytes";
    }
  }
  EXPECT_EQ(Query("PRAGMA integrity_check"), "ok");
}

// A body text of every character of the code page, a line for each lead
// byte (the first save meets each row of them for the first time), then
// euro signs, one byte each in the editor and three in the file, and a long
// run of ASCII after them: 保存 writes each character into the file as the
// converter gives it, the first time and again after an edit.
TEST_F(StorySaveTest, ASaveWritesEveryCharacterOfTheCodePageAsTheConverterGivesIt) {
  std::vector<std::string> lines;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    std::string row;
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const AnsiString pair{char(lead), char(trail)};
      const std::string utf8 = WideToUtf8(AnsiToWide(pair));
      // the characters that the editor's code page holds as they are
      if (utf8.find('?') == std::string::npos && WideToAnsi(Utf8ToWide(utf8)) == pair) row += utf8;
    }
    lines.push_back(row);
  }
  std::string euros;
  for (int i = 0; i < 3000; ++i) euros += "\u20AC";
  lines.push_back(euros + std::string(6000, 'a'));
  OpenWithBody(lines);
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
  ASSERT_TRUE(Same(Shown(), text));

  for (const char* typed : {"新", "x"}) {
    SCOPED_TRACE(typed);
    hb->Key(VK_HOME, HeadlessBackend::Ctrl);
    hb->CommitText(typed);
    Pump();
    text = typed + text;
    ClickSave();
    EXPECT_TRUE(Same(Stored(), text));
  }
}

}  // namespace

namespace {

// A save of the body text re-reads neither the novel tree nor the module
// chart: no walk over the records, the same nodes, names, selection and
// expansion. What the author changes in a node's name or order label still
// shows in both after 保存.
class StorySaveViewsTest : public StorySaveTest {
 protected:
  int Walked = 0;  // cursor moves over the story's records
  void Scrolled(TDataSet*) { ++Walked; }

  // 第一章 (1) with 乙 (2) and 丙 (3) under it, 丁 (4) under 丙, and 戊 (5) at
  // the top; 丙 collapsed in the tree; the body text of 第一章 focused.
  void OpenFive() {
    AddNodes({{2, 1, "乙"}, {3, 1, "丙"}, {4, 3, "丁"}, {5, 0, "戊"}});
    OpenWithBody({"开头。"});
    W->FolderTree->FullExpand();
    NodeOf(W->FolderTree, 3)->Collapse(false);
    W->MduleOrgChart->ExpandAll();
    Pump();
    W->ClientUserTable->AfterScroll = TDataSetNotifyEvent(this, &StorySaveViewsTest::Scrolled);
  }
  // What the tree and the chart hold, node by node: the node objects, their
  // texts, parents and expansion, and both selections.
  struct Views {
    std::vector<const void*> nodes;
    std::vector<std::string> texts;
    std::vector<bool> expanded;
    const void* treeSelected;
    const void* chartSelected;
    const void* treeTop;
    int treeCount;
    bool operator==(const Views&) const = default;
  };
  Views Look() {
    Views v{};
    for (int key = 1; key <= 5; ++key) {
      TTreeNode* t = NodeOf(W->FolderTree, key);
      TkxDbOcNode* c = W->MduleOrgChart->FindNode(Variant(key));
      EXPECT_NE(t, nullptr) << key;
      EXPECT_NE(c, nullptr) << key;
      if (!t || !c) return v;
      v.nodes.insert(v.nodes.end(), {t, t->Parent(), c, c->Parent()});
      v.texts.insert(v.texts.end(), {U8(t->Text()), U8(c->Text())});
      v.expanded.insert(v.expanded.end(), {t->Expanded(), c->Expanded()});
    }
    v.treeSelected = W->FolderTree->Selected();
    v.chartSelected = W->MduleOrgChart->Selected();
    v.treeTop = W->FolderTree->TopItem();
    v.treeCount = W->FolderTree->Items()->Count();
    return v;
  }
};

TEST_F(StorySaveViewsTest, SavingTheBodyTextLeavesTreeAndChartAsTheyStand) {
  OpenFive();
  const Views before = Look();
  ASSERT_EQ(before.treeSelected, NodeOf(W->FolderTree, 1));
  ASSERT_EQ(before.chartSelected, W->MduleOrgChart->FindNode(Variant(1)));
  ASSERT_FALSE(NodeOf(W->FolderTree, 3)->Expanded());

  // two rounds: an edit then 保存, and 保存 with nothing changed
  for (const char* typed : {"新", ""}) {
    SCOPED_TRACE(std::string("typed \"") + typed + "\"");
    if (*typed) hb->CommitText(typed);
    Pump();
    Walked = 0;
    ClickSave();
    EXPECT_EQ(Walked, 0) << "the records were walked again";
    EXPECT_TRUE(Look() == before);
    EXPECT_NE(Stored().find("新"), std::string::npos) << Stored();
    EXPECT_EQ(GetFocus(), Body->Handle());
  }
}

// A node's name or order label typed in its box on the toolbar, then
// 保存: the file, the tree and the chart all show it.
struct LabelCase {
  const char* column;
  std::string typed, file, tree, chart;
};
class StorySaveLabelTest : public StorySaveViewsTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(StorySaveLabelTest, TypedThenSavedShowsInTreeAndChart) {
  const LabelCase& c = GetParam();
  OpenFive();
  NodeOf(W->FolderTree, 2)->SetSelected(true);  // as the tree's click does
  Pump();
  TDBEdit* box = std::string(c.column) == "tname" ? W->DBEdit2 : W->DBEdit1;
  ASSERT_TRUE(IsWindowVisible(box->Handle()));
  ClickAt(box->ClientToScreen(TPoint(box->ClientWidth() / 2, box->ClientHeight() / 2)));
  ASSERT_EQ(GetFocus(), box->Handle());
  hb->Key(VK_END);
  hb->CommitText(c.typed);
  Pump();
  ClickSave();
  EXPECT_EQ(Query(std::string("SELECT ") + c.column + " FROM Story1 WHERE tid = 2"), c.file);
  EXPECT_EQ(U8(NodeOf(W->FolderTree, 2)->Text()), c.tree);
  EXPECT_EQ(U8(W->MduleOrgChart->FindNode(Variant(2))->Text()), c.chart);
  EXPECT_EQ(W->FolderTree->Selected(), NodeOf(W->FolderTree, 2));
  EXPECT_EQ(W->MduleOrgChart->Selected(), W->MduleOrgChart->FindNode(Variant(2)));
}

INSTANTIATE_TEST_SUITE_P(Columns, StorySaveLabelTest,
                         ::testing::Values(LabelCase{"tname", "新", "乙新", "02.乙新", "乙新"},
                                           LabelCase{"tsortid", "9", "029", "029.乙", "乙"}),
                         [](const auto& Info) { return std::string(Info.param.column); });

}  // namespace
