// What the author types or names in a story window is never dropped or led
// astray: typing where the novel has no record to hold it is refused with the
// reason, and once a node is added it reaches the file; the end of the
// desktop session saves what was typed; a novel's name that would lead its
// export out of the export folder is refused where it is entered, with the
// export's own message. Driven by keys and the input method, read back from
// the file.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/exportfiles.h"
#include "app/storyname.h"
#include "app/tests/storytest.h"

namespace {

class StorySafetyTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    InitDialogs();  // errors the message loop shows are logged as every message box is
  }
  void TearDown() override {
    // the test program goes back to ending on these signals
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) signal(sig, SIG_DFL);
    ClearModalScript();
    StoryTest::TearDown();
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (const TDialogRecord& r : DialogLog()) texts.push_back(U8(r.Text));
    return texts;
  }
  // Types Utf8 into Editor as the author does: the editor takes the focus
  // from a click, the input method commits the text.
  void TypeInto(TDBTxtEdit* Editor, const char* Utf8) {
    Editor->SetFocus();
    Pump();
    hb->Key(VK_END, HeadlessBackend::Ctrl);
    hb->CommitText(Utf8);
    Pump();
  }
  // A story of one node opened with the node selected, "，完。" typed at the
  // end of its body text, and a text of 30 MB on the desktop's clipboard.
  void OpenTypedWithALargeTextToPaste() {
    static const std::string pasted = [] {
      std::string s;
      while (s.size() < 30u * 1024 * 1024) s += "夜里下了一场雨，巷口的灯一盏一盏亮起来。\n";
      return s;
    }();
    Body = nullptr;
    AddNodes({{1, 0, "第一章"}});
    ASSERT_NE(Open(), nullptr);
    NodeOf(W->FolderTree, 1)->SetSelected(true);
    Pump();
    Body = W->Text1TxtEdit;
    TypeInto(Body, "，完。");
    hb->SetDesktopClipboardText(pasted);
  }
  // Lets the timers of a paste run as long as they would take to end it.
  void RunThePastesTimers() {
    for (int i = 0; i < 20; ++i) {
      hb->AdvanceClock(USER_TIMER_MINIMUM);
      Pump();
    }
  }
  // The story window is closed.
  void ExpectNoStoryWindow() {
    for (int i = 0; i < MainForm->ComponentCount(); ++i)
      EXPECT_EQ(dynamic_cast<TStoryWrite*>(MainForm->Components(i)), nullptr) << "the story window is still there";
  }
  // The file holds the body text as it was before the paste, with what was
  // typed, and nothing of the paste.
  void ExpectStoredAsBeforeThePaste() {
    const std::string stored = Query("SELECT ttext2 FROM Story1 WHERE tid = 1");
    EXPECT_TRUE(stored == "第一章的正文，完。") << stored.size() << " bytes: " << stored.substr(0, 60);
    EXPECT_EQ(Query("PRAGMA integrity_check"), "ok");
  }
  TDBTxtEdit* Body = nullptr;
};

TEST_F(StorySafetyTest, TypingWhereTheNovelHasNoRecordIsRefusedWithTheReason) {
  const struct {
    const char* name;
    const char* sql;
    const char* says;
  } cases[] = {
      {"a story without a novel table", "UPDATE ClientUserTable SET tname = ''", "这个故事还没有小说表"},
      {"a novel table without a node", nullptr, "这个小说表还没有节点"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.sql) Sql(c.sql);
    ASSERT_NE(Open(), nullptr);
    for (auto [panel, editor] : {std::pair{W->TextPanel, W->Text1TxtEdit}, {W->DesignPanel, W->Text4TxtEdit}}) {
      SCOPED_TRACE(U8(editor->Name()));
      panel->Activate();
      Pump();
      ClearDialogLog();
      QueueDialogAnswer(TDialogAnswer().Press(mrOk));
      TypeInto(editor, "丢了吗");
      EXPECT_EQ(PendingDialogAnswers(), 0) << "nothing was said";
      ASSERT_EQ(Shown().size(), 1u) << "one message for what was typed at once";
      EXPECT_NE(Shown()[0].find(c.says), std::string::npos) << Shown()[0];
      EXPECT_EQ(U8(editor->Text()), "") << "the pane took the text";
    }
    W->save();
    EXPECT_EQ(Query("SELECT count(*) FROM Story1"), "0") << "typing made a record";
  }
  // Once the tree's 添加 has made a node in the novel table that had none,
  // the body text takes the typing and 保存 writes it.
  ClearDialogLog();
  W->Add1Click(nullptr);
  Pump();
  ASSERT_EQ(Query("SELECT count(*) FROM Story1"), "1");
  W->TextPanel->Activate();
  TypeInto(W->Text1TxtEdit, "第一句。");
  W->Refresh1Click(nullptr);
  EXPECT_EQ(Query("SELECT ttext2 FROM Story1"), "第一句。");
  EXPECT_TRUE(Shown().empty());
}

// A story read here only: a damaged one (cut short), one whose file is
// read-only, one another Penvarro holds. After the message at its opening,
// typing into its panes says why nothing is taken (never that a novel table
// should be made in a file that could not be read), the panes keep what they
// showed, and the file keeps its bytes. A story that opened read-only says so
// in its title.
TEST_F(StorySafetyTest, TypingIntoAStoryReadHereOnlySaysWhyNothingIsTaken) {
  namespace fs = std::filesystem;
  const struct {
    const char* name;
    std::function<void(const std::string&)> prepare;
    const char* title;  // what the title adds, "" for nothing
    const char* says;
  } cases[] = {
      {"a damaged story", [](const std::string& F) { fs::resize_file(F, 3000); }, "", "读不出来"},
      {"a read-only story file",
       [](const std::string& F) { fs::permissions(F, fs::perms::owner_read | fs::perms::group_read); }, "（只读）",
       "是只读的"},
      {"a story another Penvarro holds", nullptr, "（只读）", "另一个 Penvarro"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    AddNodes({{1, 0, "第一章"}});
    std::unique_ptr<HeldByAnotherProcess> holder;
    if (c.prepare)
      c.prepare(StoryFile);
    else
      holder = std::make_unique<HeldByAnotherProcess>(StoryFile);
    const std::string before = [&] {
      std::ifstream f(StoryFile, std::ios::binary);
      return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }();
    QueueDialogAnswer(TDialogAnswer().Press(mrOk));  // the message at the opening
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(PendingDialogAnswers(), 0);
    EXPECT_EQ(U8(W->Caption()).find("（只读）") != std::string::npos, *c.title != 0) << U8(W->Caption());
    if (TTreeNode* n = NodeOf(W->FolderTree, 1)) n->SetSelected(true);
    Pump();
    const std::string shown = U8(W->Text1TxtEdit->Text());
    ClearDialogLog();
    QueueDialogAnswer(TDialogAnswer().Press(mrOk));
    TypeInto(W->Text1TxtEdit, "丢了吗");
    EXPECT_EQ(PendingDialogAnswers(), 0) << "nothing was said";
    ASSERT_EQ(Shown().size(), 1u) << "one message for what was typed at once";
    EXPECT_NE(Shown()[0].find(c.says), std::string::npos) << Shown()[0];
    EXPECT_EQ(Shown()[0].find("新建"), std::string::npos) << Shown()[0];
    EXPECT_EQ(U8(W->Text1TxtEdit->Text()), shown) << "the pane took the text";
    W->save();
    W->Close();
    Pump();
    std::ifstream f(StoryFile, std::ios::binary);
    EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()) == before)
        << "the story file was written";
    ClearDialogAnswers();
  }
}

// The end of the desktop session (a SIGTERM, as `kill` sends): the body text
// typed and not yet posted is in the file, before the program ends.
TEST_F(StorySafetyTest, TheEndOfTheSessionSavesTheTypedBodyText) {
  AddNodes({{1, 0, "第一章"}});
  ASSERT_NE(Open(), nullptr);
  NodeOf(W->FolderTree, 1)->SetSelected(true);
  Pump();
  TypeInto(W->Text1TxtEdit, "，完。");
  ASSERT_EQ(Query("SELECT ttext2 FROM Story1 WHERE tid = 1"), "第一章的正文");
  PvEndSessionOnSignals();
  raise(SIGTERM);
  Pump();
  EXPECT_TRUE(PvSessionEnding());
  EXPECT_EQ(Query("SELECT ttext2 FROM Story1 WHERE tid = 1"), "第一章的正文，完。");
  EXPECT_EQ(Query("PRAGMA integrity_check"), "ok");
}

// A second Penvarro, whose library the first one holds, writes a story of its
// own all the same: the library it reads only is no reason to lose the
// typing, and nothing but the library's state is said.
TEST_F(StorySafetyTest, AStoryIsSavedWhileAnotherPenvarroHoldsTheLibrary) {
  AddNodes({{1, 0, "第一章"}});
  HeldByAnotherProcess holder(Root + "data/lib.l");
  ASSERT_TRUE(holder.Held()) << "the flock tool did not start";
  AnswerButton(mrOk);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(U8(MainForm->Caption()).rfind("Penvarro（元库只读）", 0), 0u) << U8(MainForm->Caption());
  NodeOf(W->FolderTree, 1)->SetSelected(true);
  Pump();
  TypeInto(W->Text1TxtEdit, "，完。");
  PvEndSessionOnSignals();
  raise(SIGTERM);
  Pump();
  EXPECT_EQ(Query("SELECT ttext2 FROM Story1 WHERE tid = 1"), "第一章的正文，完。");
  EXPECT_EQ(Query("PRAGMA integrity_check"), "ok");
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_NE(Shown()[0].find("元库"), std::string::npos) << Shown()[0];
  ClearDialogAnswers();
}

// The story window closed with Ctrl+F4, or the desktop session ended, while
// a paste of tens of megabytes is still going in: the window or the program
// ends cleanly, and the file holds the body text as it was before the paste
// with what was typed before it; nothing of the paste is half saved.
TEST_F(StorySafetyTest, ClosingWhileALargePasteGoesInSavesTheTextAsItWasBefore) {
  for (const bool session : {false, true}) {
    SCOPED_TRACE(session ? "the end of the session" : "Ctrl+F4");
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenTypedWithALargeTextToPaste());
    hb->Key('V', HeadlessBackend::Ctrl);
    hb->AdvanceClock(USER_TIMER_MINIMUM);
    Pump();
    ASSERT_TRUE(Body->Pasting());
    if (session) {
      PvEndSessionOnSignals();
      raise(SIGTERM);
      Pump();
      EXPECT_TRUE(PvSessionEnding());
    } else {
      hb->Key(VK_F4, HeadlessBackend::Ctrl);
      Pump();
      ExpectNoStoryWindow();
    }
    RunThePastesTimers();  // had they outlived the window
    ExpectStoredAsBeforeThePaste();
  }
}

// Keys pressed right after Ctrl+V, while the clipboard's text is still being
// read and converted, are taken once it is read: a second Ctrl+V and a typed
// key are refused with a beep, and Ctrl+F4 closes the window, which saves the
// text as it was before the paste.
TEST_F(StorySafetyTest, KeysWhileTheClipboardIsReadAreRefusedAndClosingThenSavesTheTextAsBefore) {
  ASSERT_NO_FATAL_FAILURE(OpenTypedWithALargeTextToPaste());
  const int beeps = hb->BeepCount();
  hb->Key('V', HeadlessBackend::Ctrl);
  hb->Key('V', HeadlessBackend::Ctrl);
  hb->Key('X');
  hb->Key(VK_F4, HeadlessBackend::Ctrl);
  Pump();
  RunThePastesTimers();
  EXPECT_GE(hb->BeepCount() - beeps, 2) << "the second paste and the typed key were not refused";
  ExpectNoStoryWindow();
  ExpectStoredAsBeforeThePaste();
}

// A story named on the command line that is not there: the author is told
// it does not exist (not that its format is wrong), and no file is made.
TEST_F(StorySafetyTest, AStoryThatIsNotThereIsReportedMissingAndNotMade) {
  const std::string missing = Root + "story/nothere.t";
  QueueDialogAnswer(TDialogAnswer().Press(mrOk));
  Open(missing);
  EXPECT_EQ(Shown(), std::vector<std::string>{"文件“" + missing + "”不存在。"});
  EXPECT_FALSE(std::filesystem::exists(missing)) << "opening made the file";
}

// A novel's name holding "/", "\" or ".." would lead its export files out of
// the export folder: 新建 and the name dialog refuse it as it is entered, with
// the message an export of such a name gives, and nothing is made or renamed.
TEST_F(StorySafetyTest, ANovelNameThatWouldLeadItsExportAstrayIsRefusedWhereItIsEntered) {
  ASSERT_NE(Open(), nullptr);
  for (const char* name : {"上/下", "..", "甲\\乙"}) {
    SCOPED_TRACE(name);
    std::string exportSays;
    try {
      ExportBase(A(Root), A(name));
    } catch (const Exception& e) {
      exportSays = U8(e.Message);
    }
    ASSERT_FALSE(exportSays.empty());
    ClearDialogLog();
    AnswerText(A(name));
    AnswerButton(mrOk);
    W->N26Click(nullptr);
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1], exportSays);
    EXPECT_EQ(Query("SELECT count(*) FROM ClientUserTable"), "1") << "a novel was listed";
    EXPECT_EQ(Query("SELECT count(*) FROM sqlite_master WHERE name = 'Story2'"), "0") << "a table was made";
  }
  // typed into the name dialog and the edit left: refused, the edit keeps
  // the focus; Escape takes the old name back
  ClearDialogLog();
  bool keptFocus = false;
  PushModalScript([&](TCustomForm* Form) {
    auto* f = dynamic_cast<TStoryNameForm*>(Form);
    ASSERT_NE(f, nullptr);
    NodeOf(f->FolderTree, 1)->SetSelected(true);
    Pump();
    f->DBEdit2->SetFocus();
    Pump();
    hb->Key(VK_HOME);
    hb->Key(VK_END, HeadlessBackend::Shift);
    hb->CommitText("上/下");
    QueueDialogAnswer(TDialogAnswer().Press(mrOk));  // the message
    hb->Key(VK_TAB);
    Pump();
    keptFocus = GetFocus() == f->DBEdit2->Handle();
    hb->Key(VK_ESCAPE);
    hb->Key(VK_TAB);
    Pump();
    f->SpeedButton1->Click();
  });
  W->StoryAlisFormClick(nullptr);
  EXPECT_TRUE(keptFocus);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0], "文件名不能含有“/”、“\\”或“..”：上/下");
  EXPECT_EQ(Query("SELECT tsortid FROM ClientUserTable WHERE tid = 1"), "我的小说");
}

}  // namespace
