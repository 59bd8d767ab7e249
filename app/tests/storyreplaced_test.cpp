// The story file replaced while its window is open: another story copied over
// it, or renamed onto it, or the file moved away. 保存 writes nothing into a
// file that is not the author's, tells the author so, and offers to save what
// was written under a new name: the story itself when it is still read here
// (moved away, renamed over), the texts being written when the copy over it
// took the story's place. Another program writing the same story file is no
// such change. Driven by keys and clicks, read back from the files.
#include <filesystem>
#include <fstream>

#include "app/tests/storytest.h"

namespace {

namespace fs = std::filesystem;

class StoryReplacedTest : public StoryTest {
 protected:
  TDBTxtEdit* Body = nullptr;

  void SetUp() override {
    StoryTest::SetUp();
    Other = Root + "story/other.t";
    fs::copy_file(ShippedData() / "template.te", Other);
    pvsql::Db db(Other);
    db.Exec("INSERT INTO Story1 (tid, tparent, tname, tsortid, ttext2) VALUES (1, 0, '乙', '01', '别的故事')");
  }
  // The story of one node opened with the node selected, "甲" typed into its
  // body text and saved.
  void OpenAndSave() {
    AddNodes({{1, 0, "第一章"}});
    ASSERT_NE(Open(), nullptr);
    MainForm->SetBounds(0, 0, 1100, 750);
    NodeOf(W->FolderTree, 1)->SetSelected(true);
    Pump();
    Body = W->Text1TxtEdit;
    TypeAndSave("甲");
    ASSERT_EQ(Query(kBody), "第一章的正文甲");
  }
  void TypeAndSave(const char* Utf8) {
    ClickAt(Body->ClientToScreen(TPoint(200, 40)));
    hb->Key(VK_END, HeadlessBackend::Ctrl);
    hb->CommitText(Utf8);
    Pump();
    TkxBarItem* save = W->kxBarManager1->ItemByName("kxBarButtonSave");
    ASSERT_NE(save, nullptr);
    TkxBarItemLink* link = save->Links(0);
    ASSERT_NE(link->BarControl(), nullptr);
    const TRect r = link->ItemRect();
    ClickAt(link->BarControl()->ClientToScreen(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
    Pump();
  }
  static std::string Body1(const std::string& File) {
    pvsql::Db db(File);
    pvsql::Stmt st(db, kBody);
    return st.Step() ? std::string(st.Text(0)) : "<no row>";
  }
  bool Told(const char* Utf8) {
    for (const TDialogRecord& r : DialogLog())
      if (U8(r.Text).find(Utf8) != std::string::npos) return true;
    return false;
  }
  static constexpr const char* kBody = "SELECT ttext2 FROM Story1 WHERE tid = 1";
  std::string Other;
};

TEST_F(StoryReplacedTest, ARenameOntoTheStoryKeepsEverythingWrittenUnderTheNameTheAuthorGives) {
  OpenAndSave();
  fs::rename(Other, StoryFile);
  AnswerButton(mrYes);
  AnswerText(Utf8ToAnsi("rescued"));
  AnswerButton(mrOk);
  TypeAndSave("乙");
  EXPECT_EQ(PendingDialogAnswers(), 0);
  EXPECT_TRUE(Told("已经不是打开时的那个文件"));
  EXPECT_EQ(Body1(StoryFile), "别的故事") << "written into the other story";
  const std::string rescued = Root + "story/rescued.t";
  EXPECT_EQ(Body1(rescued), "第一章的正文甲乙") << "what was saved before and typed after";
  // the window goes on in the new file, and says so in its caption
  EXPECT_EQ(U8(W->Caption()), "rescued");
  TypeAndSave("丙");
  EXPECT_EQ(Body1(rescued), "第一章的正文甲乙丙");
  EXPECT_EQ(Body1(StoryFile), "别的故事");
}

TEST_F(StoryReplacedTest, ACopyOverTheStoryIsNotWrittenAndTheTextsBeingWrittenAreSavedApart) {
  OpenAndSave();
  fs::copy_file(Other, StoryFile, fs::copy_options::overwrite_existing);
  AnswerButton(mrYes);
  AnswerText(Utf8ToAnsi("rescued"));
  AnswerButton(mrOk);
  TypeAndSave("乙");
  EXPECT_EQ(PendingDialogAnswers(), 0);
  EXPECT_EQ(Body1(StoryFile), "别的故事") << "written into the other story";
  EXPECT_EQ(Body1(Other), "别的故事");
  std::ifstream f(Root + "story/rescued.txt", std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find(Utf8ToAnsi("第一章的正文甲乙")), std::string::npos) << saved;
}

// Declined, the offer leaves the edit in the window and writes nothing; it
// comes again with the next save.
TEST_F(StoryReplacedTest, DeclinedTheOfferWritesNothingAndComesAgain) {
  OpenAndSave();
  fs::copy_file(Other, StoryFile, fs::copy_options::overwrite_existing);
  for (int i = 0; i < 4; ++i) AnswerButton(mrNo);
  TypeAndSave("乙");
  EXPECT_TRUE(Told("已经不是打开时的那个文件"));
  ClearDialogLog();
  TypeAndSave("丙");
  EXPECT_TRUE(Told("已经不是打开时的那个文件"));
  ClearDialogAnswers();
  EXPECT_EQ(Body1(StoryFile), "别的故事");
  EXPECT_NE(U8(Body->Lines()->Text()).find("第一章的正文甲乙丙"), std::string::npos);
}

// Another program writing the story file is no replacement: the save goes
// through, keeping what the other program wrote to other columns.
TEST_F(StoryReplacedTest, AnotherProgramWritingTheStoryFileIsNoReplacement) {
  OpenAndSave();
  Sql("UPDATE Story1 SET tname = '外来' WHERE tid = 1");
  TypeAndSave("乙");
  EXPECT_TRUE(DialogLog().empty());
  EXPECT_EQ(Query(kBody), "第一章的正文甲乙");
  EXPECT_EQ(Query("SELECT tname FROM Story1 WHERE tid = 1"), "外来");
}

}  // namespace
