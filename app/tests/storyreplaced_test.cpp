// The story file replaced while its window is open: another story copied over
// it, or renamed onto it, or the file moved away. 保存 writes nothing into a
// file that is not the author's, tells the author so, and offers to save what
// was written under a new name: the story itself when it is still read here
// (moved away, renamed over), the texts being written when the copy over it
// took the story's place. Another program writing the same story file is no
// such change. Driven by keys and clicks, read back from the files.
#include <sys/mount.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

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
  static std::string Bytes(const std::string& File) {
    std::ifstream f(File, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  std::string Said() {
    std::string s;
    for (const TDialogRecord& r : DialogLog()) s += U8(r.Text) + "|";
    return s;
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

// A name left empty when the program asks where to keep the texts (the
// story renamed or copied over) makes no nameless hidden file (".t",
// ".txt"): nothing is kept yet, the texts stay in the window and are offered
// again with the next save, which keeps them under the name then given.
TEST_F(StoryReplacedTest, AnEmptyNameForTheTextsBeingWrittenMakesNoFileAndTheNextSaveAsksAgain) {
  struct TCase {
    const char* Name;
    bool Copy;
    const char* Kept;
  };
  for (const TCase& C : {TCase{"renamed onto the story", false, "story/rescued.t"},
                         TCase{"copied over the story", true, "story/rescued.txt"}}) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    OpenAndSave();
    if (C.Copy)
      fs::copy_file(Other, StoryFile, fs::copy_options::overwrite_existing);
    else
      fs::rename(Other, StoryFile);
    AnswerButton(mrYes);
    AnswerText(Utf8ToAnsi("   "));
    TypeAndSave("乙");
    EXPECT_FALSE(fs::exists(Root + "story/.t"));
    EXPECT_FALSE(fs::exists(Root + "story/.txt"));
    EXPECT_FALSE(Told("已存入")) << Said();
    EXPECT_EQ(PendingDialogAnswers(), 0) << Said();
    AnswerButton(mrYes);
    AnswerText(Utf8ToAnsi("rescued"));
    AnswerButton(mrOk);
    TypeAndSave("丙");
    EXPECT_EQ(PendingDialogAnswers(), 0) << Said();
    const std::string Kept = C.Copy ? Bytes(Root + C.Kept) : Body1(Root + C.Kept);
    EXPECT_NE(Kept.find(C.Copy ? Utf8ToAnsi("第一章的正文甲乙丙") : std::string("第一章的正文甲乙丙")), std::string::npos)
        << Said();
  }
}

// A story never saved here, made like the one copied over it (from the
// template, one node written in by another program): the two files have the
// same change counter and size, and nothing in them but their content tells
// them apart. The copy over it is noticed all the same.
TEST_F(StoryReplacedTest, ANeverSavedStoryCopiedOverByAnotherNeverSavedOneIsNotWritten) {
  AddNodes({{1, 0, "第一章"}});
  const std::string otherBytes = Bytes(Other);
  auto counter = [](const std::string& B) { return B.substr(24, 4); };
  ASSERT_EQ(Bytes(StoryFile).size(), otherBytes.size());
  ASSERT_EQ(counter(Bytes(StoryFile)), counter(otherBytes));
  ASSERT_NE(Open(), nullptr);
  MainForm->SetBounds(0, 0, 1100, 750);
  NodeOf(W->FolderTree, 1)->SetSelected(true);
  Pump();
  Body = W->Text1TxtEdit;
  ASSERT_EQ(counter(Bytes(StoryFile)), counter(otherBytes)) << "opening wrote into the story";
  fs::copy_file(Other, StoryFile, fs::copy_options::overwrite_existing);
  AnswerButton(mrYes);
  AnswerText(Utf8ToAnsi("rescued"));
  AnswerButton(mrOk);
  TypeAndSave("乙");
  EXPECT_EQ(PendingDialogAnswers(), 0) << Said();
  EXPECT_TRUE(Told("已经不是打开时的那个文件")) << Said();
  EXPECT_TRUE(Bytes(StoryFile) == otherBytes) << "written into the other story";
  EXPECT_EQ(Body1(StoryFile), "别的故事");
  EXPECT_EQ(Query("PRAGMA integrity_check"), "ok");
  const std::string saved = Bytes(Root + "story/rescued.txt");
  EXPECT_NE(saved.find(Utf8ToAnsi("第一章的正文乙")), std::string::npos) << saved;
  ClearDialogAnswers();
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

// Another program writing the story file is no replacement of it; but a node
// whose other columns it changed (the name) is no longer the record that was
// read, so the save is refused in the words for a node changed in the file:
// the file keeps the other program's name and the last saved text, and the
// typing stays in the window.
TEST_F(StoryReplacedTest, AnotherProgramWritingTheStoryFileIsNoReplacement) {
  OpenAndSave();
  Sql("UPDATE Story1 SET tname = '外来' WHERE tid = 1");
  for (int i = 0; i < 4; ++i) AnswerButton(mrNo);
  TypeAndSave("乙");
  EXPECT_TRUE(Told("被别的程序改动了")) << Said();
  EXPECT_FALSE(Told("已经不是打开时的那个文件")) << Said();
  ClearDialogAnswers();
  EXPECT_EQ(Query(kBody), "第一章的正文甲");
  EXPECT_EQ(Query("SELECT tname FROM Story1 WHERE tid = 1"), "外来");
  EXPECT_NE(U8(Body->Lines()->Text()).find("第一章的正文甲乙"), std::string::npos);
}

// Another program writing the body text after the author's saves: the next
// 保存 does not write over it. The author is told, the file keeps the other
// program's text, and the typing stays in the window.
TEST_F(StoryReplacedTest, AnotherProgramsBodyTextWrittenAfterTheSavesIsNotWrittenOver) {
  OpenAndSave();
  TypeAndSave("乙");
  ASSERT_EQ(Query(kBody), "第一章的正文甲乙");
  Sql("UPDATE Story1 SET ttext2 = '外来的正文' WHERE tid = 1");
  for (int i = 0; i < 4; ++i) AnswerButton(mrNo);
  TypeAndSave("丙");
  EXPECT_TRUE(Told("被别的程序改动了")) << Said();
  ClearDialogAnswers();
  EXPECT_EQ(Query(kBody), "外来的正文");
  EXPECT_NE(U8(Body->Lines()->Text()).find("第一章的正文甲乙丙"), std::string::npos);
}

// The story file keeps its place but cannot take the save: a backup of the
// same story copied over it, the file made read-only, the file emptied, the
// disk full. 保存 and then
// closing the window tell the author in Chinese what happened, once each,
// and offer to keep the texts being written in a text file of the name the
// author gives; nothing is written into the story file.
struct Trouble {
  const char* name;
  const char* told;  // UTF-8, part of what the author is told
  void (*make)(TStoryWrite* W, const std::string& Story, const std::string& Backup);
  bool sound;  // the file is still a database afterwards
};
class StoryTroubleTest : public StoryReplacedTest, public ::testing::WithParamInterface<Trouble> {};

TEST_P(StoryTroubleTest, IsToldInChineseAndTheTypingIsKeptApart) {
  const Trouble& c = GetParam();
  OpenAndSave();
  const std::string backup = Root + "story/backup.t";
  fs::copy_file(StoryFile, backup);
  TypeAndSave("乙");
  ASSERT_EQ(Query(kBody), "第一章的正文甲乙");
  c.make(W, StoryFile, backup);
  const std::string before = Bytes(StoryFile);
  // a text long enough to need pages of its own
  std::string typed;
  while (typed.size() < 30000) typed += "夜里下了一场雨，巷口的灯一盏一盏亮起来。";
  ClearDialogLog();
  AnswerButton(mrNo);
  TypeAndSave(typed.c_str());
  EXPECT_EQ(PendingDialogAnswers(), 0) << "保存 asked nothing";
  EXPECT_EQ(DialogLog().size(), 1u) << Said();
  EXPECT_TRUE(Told(c.told)) << Said();
  EXPECT_TRUE(Told("另存为一个文本文件")) << Said();
  // closing: asked once more, and this time the author keeps the texts
  ClearDialogLog();
  AnswerButton(mrYes);
  AnswerText(Utf8ToAnsi("rescued"));
  AnswerButton(mrOk);
  W->Close();
  Pump();
  EXPECT_EQ(PendingDialogAnswers(), 0);
  EXPECT_EQ(DialogLog().size(), 3u) << Said();  // the offer, the name, where the texts went
  EXPECT_EQ(Said().find("Row cannot"), std::string::npos) << Said();
  EXPECT_EQ(Said().find("找不到表"), std::string::npos) << Said();
  const std::string saved = Bytes(Root + "story/rescued.txt");
  EXPECT_NE(saved.find(Utf8ToAnsi("第一章的正文甲乙" + typed)), std::string::npos) << saved.size() << " bytes";
  EXPECT_TRUE(Bytes(StoryFile) == before) << "the story file was written";
  if (c.sound) {
    EXPECT_EQ(Query("PRAGMA integrity_check"), "ok");
  }
  ClearDialogAnswers();
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoryTroubleTest,
    ::testing::Values(
        Trouble{"BackupOfTheSameStoryCopiedOverIt", "被别的程序改动了",
                [](TStoryWrite*, const std::string& Story, const std::string& Backup) {
                  fs::copy_file(Backup, Story, fs::copy_options::overwrite_existing);
                },
                true},
        Trouble{"MadeReadOnly", "被设成了只读",
                [](TStoryWrite*, const std::string& Story, const std::string&) {
                  fs::permissions(Story, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                },
                true},
        Trouble{"FileEmptied", "清空",
                [](TStoryWrite*, const std::string& Story, const std::string&) { fs::resize_file(Story, 0); }, false},
        Trouble{"DiskFull", "磁盘已满",
                [](TStoryWrite* W, const std::string&, const std::string&) {
                  // the file may grow by no page more
                  pvsql::Db& db = W->StoryConnection->Database();
                  pvsql::Stmt st(db, "PRAGMA page_count");
                  ASSERT_TRUE(st.Step());
                  const std::string pages = std::to_string(st.Int(0));
                  st.Reset();
                  db.Exec("PRAGMA max_page_count = " + pages);
                },
                true}),
    [](const auto& Info) { return std::string(Info.param.name); });


// A disk that is really full takes no save and no text file either: the
// author is told in Chinese why the texts could not be kept apart, never the
// stream's own English words.
TEST_F(StoryReplacedTest, ADiskTooFullForTheTextFileTooIsToldInChinese) {
  const std::string full = Root + "full/";
  fs::create_directories(full);
  if (mount("tmpfs", full.c_str(), "tmpfs", 0, "size=512k") != 0) GTEST_SKIP() << "a small file system cannot be mounted here";
  struct Unmount {
    std::string Dir;
    ~Unmount() { umount2(Dir.c_str(), MNT_DETACH); }
  } unmount{full};
  fs::copy_file(StoryFile, full + "novel.t");
  StoryFile = full + "novel.t";
  OpenAndSave();
  {
    // the rest of the disk taken by another file
    std::FILE* f = std::fopen((full + "filler").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
  }
  ClearDialogLog();
  AnswerButton(mrYes);
  AnswerText(Utf8ToAnsi("rescued"));
  AnswerButton(mrOk);
  TypeAndSave("乙");
  EXPECT_EQ(PendingDialogAnswers(), 0) << Said();
  EXPECT_TRUE(Told("磁盘已满")) << Said();
  EXPECT_EQ(Said().find("Stream"), std::string::npos) << Said();
  EXPECT_EQ(Said().find("error"), std::string::npos) << Said();
  EXPECT_FALSE(fs::exists(full + "rescued.txt")) << "a part of a text file was left";
  ClearDialogAnswers();
  // closing, the same: the window stays with the typing
  AnswerButton(mrYes);
  AnswerText(Utf8ToAnsi("rescued"));
  AnswerButton(mrOk);
  W->Close();
  Pump();
  EXPECT_EQ(PendingDialogAnswers(), 0) << Said();
  ASSERT_EQ(MainForm->MDIChildCount(), 1) << "the window closed with the typing";
  EXPECT_NE(U8(Body->Lines()->Text()).find("第一章的正文甲乙"), std::string::npos);
  // another place, named in full, takes the texts, and the window closes
  ClearDialogLog();
  AnswerButton(mrYes);
  AnswerText(Root + "rescued");
  AnswerButton(mrOk);
  W->Close();
  Pump();
  EXPECT_EQ(PendingDialogAnswers(), 0) << Said();
  EXPECT_NE(Bytes(Root + "rescued.txt").find(Utf8ToAnsi("第一章的正文甲乙")), std::string::npos) << Said();
  EXPECT_EQ(MainForm->MDIChildCount(), 0);
  ClearDialogAnswers();
}


// The texts being written, once kept in a text file at 保存 and not typed
// into since, are not offered again when the window closes: the same offer
// a second time would write the same texts into yet another file.
TEST_F(StoryReplacedTest, TextsKeptApartAtSaveAreNotOfferedAgainWhenTheWindowCloses) {
  OpenAndSave();
  fs::resize_file(StoryFile, 0);
  AnswerButton(mrYes);
  AnswerText(Utf8ToAnsi("rescued"));
  AnswerButton(mrOk);
  TypeAndSave("乙");
  ASSERT_EQ(PendingDialogAnswers(), 0) << Said();
  ASSERT_TRUE(Told("另存为一个文本文件")) << Said();
  ClearDialogLog();
  AnswerButton(mrNo);  // taken only by an offer made again
  W->Close();
  Pump();
  EXPECT_FALSE(Told("另存为一个文本文件")) << Said();
  ClearDialogAnswers();
}


// The story file emptied by another program while the author writes in a
// second node: what the window still holds of the story (the first node's
// text, saved before the file was emptied and now nowhere else) is kept with
// the typing in the file of the name the author gives.
TEST_F(StoryReplacedTest, AnEmptiedFileKeepsTheStoryTheWindowHoldsWithTheTyping) {
  AddNodes({{1, 0, "第一章"}, {2, 0, "第二章"}});
  ASSERT_NE(Open(), nullptr);
  MainForm->SetBounds(0, 0, 1100, 750);
  Body = W->Text1TxtEdit;
  NodeOf(W->FolderTree, 1)->SetSelected(true);
  Pump();
  TypeAndSave("甲");
  ASSERT_EQ(Query(kBody), "第一章的正文甲");
  NodeOf(W->FolderTree, 2)->SetSelected(true);
  Pump();
  fs::resize_file(StoryFile, 0);
  AnswerButton(mrYes);
  AnswerText(Utf8ToAnsi("rescued"));
  AnswerButton(mrOk);
  TypeAndSave("乙");
  EXPECT_EQ(PendingDialogAnswers(), 0) << Said();
  ClearDialogAnswers();
  std::string kept;
  for (const auto& e : fs::directory_iterator(Root + "story"))
    if (e.path().stem() == "rescued") kept += Bytes(e.path().string());
  EXPECT_NE(kept.find(Utf8ToAnsi("第二章的正文乙")), std::string::npos) << "the typing";
  EXPECT_NE(kept.find(Utf8ToAnsi("第一章的正文甲")), std::string::npos) << "the story the window holds";
}

}  // namespace
