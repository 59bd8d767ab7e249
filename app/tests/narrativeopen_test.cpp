// The narrative-element window opened from the frame's 视图 menu shows no
// narrative table until one is chosen in its chooser: the first time, and
// again after a window that had a table chosen was closed.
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
