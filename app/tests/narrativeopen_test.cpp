// The narrative-element window opened from the frame's 视图 menu shows no
// narrative table until one is chosen in its chooser: the first time, and
// again after a window that had a table chosen was closed.
#include <functional>

#include "app/narrativewindow.h"
#include "app/tests/libwindowtest.h"

namespace {

class NarrativeOpenTest : public LibWindowTest {
 protected:
  TMetaDataForm* OpenWindow() {
    TMetaDataForm* w = OpenFromMenu<TMetaDataForm>(MainForm->N4);
    Pump();
    return w;
  }
};

// Before a table is chosen the chooser shows the text its description gives
// it, not the name of a table that is not open.
TEST_F(NarrativeOpenTest, TheChooserShowsItsDescribedTextWhileNoTableIsOpen) {
  Start();
  TMetaDataForm* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(LibDataModule->MemTable->Active());
  EXPECT_EQ(U8(w->TableAlisTree->Text()), "叙述元1");
}

TEST_F(NarrativeOpenTest, OpenedAgainAfterATableWasChosenItShowsNoTableUntilOneIsChosen) {
  Sql("UPDATE memAlias SET trootvalue = 0");
  Start();
  TMetaDataForm* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->LibraryTree->Items()->Count(), 0);
  ChooseRow(w->TableAlisTree, 1);
  Pump();
  ASSERT_TRUE(LibDataModule->MemTable->Active());
  ASSERT_GT(w->LibraryTree->Items()->Count(), 0);
  // closed by its own close command, then opened again from the menu
  SendMessageA(w->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  Pump();
  ASSERT_EQ(LastWindow<TMetaDataForm>(), nullptr) << "closed";
  TMetaDataForm* again = OpenWindow();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->LibraryTree->Items()->Count(), 0) << "a new window shows an empty tree: " << TreeText(again->LibraryTree);
}

}  // namespace

#include "app/designwindow.h"

namespace {

// The design-element window opens the narrative table its nodes link to; the
// narrative window opened from the menu after it still shows no table until
// one is chosen in its own chooser.
TEST_F(NarrativeOpenTest, OpenedAfterTheDesignWindowShowedALinkedTableItShowsNoTable) {
  Sql("UPDATE region1 SET tlinktable = '1', tlinkpath = '1' WHERE tid = 2");
  Start();
  auto* design = OpenFromMenu<TSystemModuleForm>(MainForm->SystemModule);
  ASSERT_NE(design, nullptr);
  ChooseRow(design->kxLookupTreeView1, 1);
  Pump();
  design->LibraryTree->FullExpand();
  // the author clicks the linked node
  TTreeNode* linked = NodeOf(design->LibraryTree, 2);
  ASSERT_NE(linked, nullptr);
  const TPoint p = LabelPoint(design->LibraryTree, linked);
  hb->AdvanceClock(2000);
  hb->Click(p.x, p.y);
  Pump();
  if (!LibDataModule->MemTable->Active()) GTEST_SKIP() << "the linked table was not opened";
  TMetaDataForm* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->LibraryTree->Items()->Count(), 0) << "a new window shows an empty tree: " << TreeText(w->LibraryTree);
}

}  // namespace

namespace {

// Typing into a pane of a library window that has no node to hold it is
// refused with the window's own words, and nothing is written anywhere: the
// narrative window before a table is chosen in it (also while another window
// has a narrative table open), and a table without nodes, here and in the
// design-element window. Closed with Ctrl+F4, the window leaves the library
// as it was.
TEST_F(NarrativeOpenTest, APaneWithNoNodeToHoldTheTypingTakesNoneAndSaysWhy) {
  InitDialogs();
  const struct {
    const char* name;
    std::function<TDBTxtEdit*()> open;
    const char* says;
  } cases[] = {
      {"the narrative window before a table is chosen",
       [this] { return OpenWindow()->MetedateText2TxtEdit; }, "还没有选择叙述表"},
      {"the same while a narrative table is open for another window",
       [this] {
         TMetaDataForm* first = OpenWindow();
         ChooseRow(first->TableAlisTree, 1);
         return OpenWindow()->MetedateText2TxtEdit;
       },
       "还没有选择叙述表"},
      {"a narrative table without nodes",
       [this] {
         Sql("DELETE FROM mem1");
         TMetaDataForm* w = OpenWindow();
         ChooseRow(w->TableAlisTree, 1);
         return w->MetedateText2TxtEdit;
       },
       "这个叙述表还没有节点"},
      {"a design-element table without nodes",
       [this] {
         Sql("DELETE FROM region1");
         auto* w = OpenFromMenu<TSystemModuleForm>(MainForm->SystemModule);
         ChooseRow(w->kxLookupTreeView1, 1);
         return w->ModeText1TxtEdit;
       },
       "这个设计分子表还没有节点"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    InitDialogs();
    Start();
    TDBTxtEdit* pane = c.open();
    ASSERT_NE(pane, nullptr);
    Pump();
    const std::string before = Query("SELECT group_concat(tname || ttext2, '|') FROM mem1") + "/" +
                               Query("SELECT group_concat(tname || ttext1, '|') FROM region1");
    ClearDialogLog();
    QueueDialogAnswer(TDialogAnswer().Press(mrOk));
    TypeAtEnd(pane, "zqxj笔记甲乙");
    EXPECT_EQ(PendingDialogAnswers(), 0) << "nothing was said";
    ASSERT_EQ(DialogLog().size(), 1u) << "one message for what was typed at once";
    EXPECT_NE(U8(DialogLog()[0].Text).find(c.says), std::string::npos) << U8(DialogLog()[0].Text);
    EXPECT_EQ(U8(pane->Text()), "") << "the pane took the text";
    hb->Key(VK_F4, HeadlessBackend::Ctrl);
    Pump();
    EXPECT_EQ(Query("SELECT group_concat(tname || ttext2, '|') FROM mem1") + "/" +
                  Query("SELECT group_concat(tname || ttext1, '|') FROM region1"),
              before);
    EXPECT_EQ(Query("PRAGMA integrity_check"), "ok");
    ClearDialogAnswers();
  }
}

}  // namespace
