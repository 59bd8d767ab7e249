// The editor aids loaded from the library's settings rows, used in a story's
// body text as the author uses them: the completion list opened with F9 and
// the corrections of finished words, with text from the keyboard and from the
// input method. What they leave is read back from the story file.
#include "app/tests/storytest.h"

namespace {

class EditorAidsTest : public StoryTest {
 protected:
  TDBTxtEdit* Body = nullptr;

  // Opens the story on the node 第一章 and clicks into its body text, the
  // caret at a new line after the text.
  void OpenAtNewLine() {
    AddNodes({{1, 0, "第一章"}});
    ASSERT_NE(Open(), nullptr);
    MainForm->SetBounds(0, 0, 1100, 750);
    NodeOf(W->FolderTree, 1)->SetSelected(true);
    Pump();
    Body = W->Text1TxtEdit;
    ClickAt(At(Body, 300, 100));
    ASSERT_EQ(GetFocus(), Body->Handle());
    hb->Key(VK_END, HeadlessBackend::Ctrl);
    hb->Key(VK_RETURN);
    Pump();
  }
  // Clicks 保存 on the body text's toolbar. The lines of the body text after
  // the first as the file then holds them, joined by "|".
  std::string SavedNewLines() {
    TkxBarItem* save = W->kxBarManager1->ItemByName("kxBarButtonSave");
    EXPECT_NE(save, nullptr);
    if (!save || save->LinkCount() != 1 || !save->Links(0)->BarControl()) return "<no 保存>";
    TkxBarItemLink* link = save->Links(0);
    const TRect r = link->ItemRect();
    ClickAt(link->BarControl()->ClientToScreen(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
    std::string text = Query("SELECT ttext2 FROM Story1 WHERE tid = 1");
    const std::size_t eol = text.find("\r\n");
    if (eol == std::string::npos) return "<one line: " + text + ">";
    text = text.substr(eol + 2);
    for (std::size_t i; (i = text.find("\r\n")) != std::string::npos;) text.replace(i, 2, "|");
    return text;
  }
};

// A completion row of the shipped library (苏晴, shown as 苏晴（配角）) shows
// its text (tvalue) in the list and puts its name (tname) into the text.
TEST_F(EditorAidsTest, TheCompletionListShowsARowsTextAndInsertsItsName) {
  OpenAtNewLine();
  hb->CommitText("苏");
  hb->Key(VK_F9);
  Pump();
  TTxtBaseCompletionProposalForm* list = LibDataModule->TxtCompletionProposal1->Form();
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->ShownList()->Count(), 1);
  EXPECT_EQ(U8(list->ShownList()->Get(0)), "苏晴（配角）");
  hb->Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(list->Visible());
  hb->CommitText("笑了");
  Pump();
  EXPECT_EQ(SavedNewLines(), "苏晴笑了");
}

// The shipped pair 的的 -> 的 corrects the word when what finishes it comes
// from the input method as when it comes from the keyboard.
TEST_F(EditorAidsTest, TheShippedCorrectionAppliesToTextFromTheInputMethod) {
  OpenAtNewLine();
  // The comma from the input method, then a blank.
  hb->CommitText("的的");
  hb->CommitText("，");
  hb->Key(VK_SPACE);
  hb->Key(VK_RETURN);
  // A blank from the keyboard (trailing blanks are trimmed as they are typed).
  hb->CommitText("的的");
  hb->Key(VK_SPACE);
  hb->Key(VK_RETURN);
  // A phrase the input method gave in one piece is the author's choice.
  hb->CommitText("的的确确");
  hb->CommitText("。");
  Pump();
  EXPECT_EQ(SavedNewLines(), "的，|的|的的确确。");
}

}  // namespace
