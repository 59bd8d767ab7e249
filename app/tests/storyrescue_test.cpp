// What is typed into a story whose file cannot take it when the program ends
// (the session's end: a signal, a logout, the display going away) is kept in
// a text file an author can read, in the first place that takes it: beside
// the story, the installation's out folder, the user's data folder, the home
// folder, the temporary folder. The next start says where it went, or that
// no place took it. Driven by keys and the input method on a real (small and
// full) file system, read back from the files.
#include <sys/mount.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/tests/storytest.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for as long as this lives.
class EnvSet {
 public:
  EnvSet(const char* Name, const std::string& Value) : name_(Name) {
    if (const char* old = std::getenv(Name)) old_ = old, had_ = true;
    setenv(Name, Value.c_str(), 1);
  }
  ~EnvSet() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

class StoryRescueTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    InitDialogs();
  }
  void TearDown() override {
    if (!Full.empty()) umount2(Full.c_str(), MNT_DETACH);
    Full.clear();
    StoryTest::TearDown();
  }
  // A file system of 128 KB at Dir/full, holding the story's folder and the
  // installation's out folder; false when it cannot be mounted here.
  bool MountSmallDisk() {
    Full = Dir + "/full/";
    fs::create_directories(Full);
    if (mount("tmpfs", Full.c_str(), "tmpfs", 0, "size=128k") != 0) {
      Full.clear();
      return false;
    }
    fs::create_directories(Full + "story");
    fs::create_directories(Full + "out");
    fs::remove(Root + "out");
    fs::create_directory_symlink(Full + "out", Root + "out");
    fs::copy_file(StoryFile, Full + "story/novel.t");
    StoryFile = Full + "story/novel.t";
    return true;
  }
  // Takes what is left of the small disk with another file.
  void FillTheDisk() {
    std::FILE* f = std::fopen((Full + "filler").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
  }
  void OpenWithNode(int Key) {
    ASSERT_NE(Open(), nullptr);
    MainForm->SetBounds(0, 0, 1100, 750);
    NodeOf(W->FolderTree, Key)->SetSelected(true);
    Pump();
  }
  void Type(const char* Utf8) {
    W->Text1TxtEdit->SetFocus();
    Pump();
    hb->Key(VK_END, HeadlessBackend::Ctrl);
    hb->CommitText(Utf8);
    Pump();
  }
  void EndTheSession() {
    PvEndSession(ENDSESSION_LOGOFF);
    Pump();
  }
  static std::string Bytes(const std::string& File) {
    std::ifstream f(File, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // The rescue files ("<story>-未存入的文字-…") in Folder.
  static std::vector<std::string> KeptIn(const std::string& Folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Folder, ec))
      if (e.path().filename().string().find("-未存入的文字-") != std::string::npos) files.push_back(e.path().string());
    return files;
  }
  std::string Said() {
    std::string s;
    for (const TDialogRecord& r : DialogLog()) s += U8(r.Text) + "|";
    return s;
  }
  std::string Full;
};

// The story's folder and the out folder on one full disk: the typing goes to
// the first of the other places that takes it, and the next start names that
// file. With every place full, nothing is left half written and the next
// start says that no place took the typing. The story file is not touched.
TEST_F(StoryRescueTest, AtTheEndOnAFullDiskTheTypingGoesToTheFirstPlaceThatTakesIt) {
  struct TCase {
    const char* Name;
    int FullPlaces;  // of the user's data folder, home and temporary folder, how many are on the full disk
    const char* KeptIn;  // "" for no place
  };
  for (const TCase& C : {TCase{"the user's data folder", 0, "data/penvarro/"}, TCase{"home", 1, "home/"},
                         TCase{"the temporary folder", 2, "tmp/"}, TCase{"no place", 3, ""}}) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    AddNodes({{1, 0, "第一章"}});
    if (!MountSmallDisk()) GTEST_SKIP() << "a file system of 128 KB cannot be mounted here (not run as root?)";
    const std::string places[] = {"data", "home", "tmp"};
    std::vector<std::string> where;
    for (int i = 0; i < 3; ++i) {
      where.push_back((i < C.FullPlaces ? Full : Dir + "/") + places[i]);
      fs::create_directories(where.back());
    }
    EnvSet data("XDG_DATA_HOME", where[0]), home("HOME", where[1]), tmp("TMPDIR", where[2]);
    OpenWithNode(1);
    Type("，完了");
    const std::string library = Bytes(Root + "data/lib.l");
    FillTheDisk();
    ClearDialogLog();
    EndTheSession();
    EXPECT_TRUE(DialogLog().empty()) << Said();
    EXPECT_EQ(Query("SELECT ttext2 FROM Story1 WHERE tid = 1"), "第一章的正文");
    EXPECT_EQ(Query("PRAGMA integrity_check"), "ok");
    EXPECT_TRUE(Bytes(Root + "data/lib.l") == library) << "the library changed";
    // nothing, not a part of a file, on the full disk
    EXPECT_TRUE(KeptIn(Full + "story").empty());
    EXPECT_TRUE(KeptIn(Full + "out").empty());
    std::vector<std::string> kept;
    for (const std::string& w : where)
      for (const std::string& f : KeptIn(w + (w == where[0] ? "/penvarro" : ""))) kept.push_back(f);
    std::string told;
    if (*C.KeptIn) {
      ASSERT_EQ(kept.size(), 1u);
      EXPECT_EQ(kept[0].rfind(Dir + "/" + C.KeptIn, 0), 0u) << kept[0];
      EXPECT_NE(Bytes(kept[0]).find(Utf8ToAnsi("第一章的正文，完了")), std::string::npos) << Bytes(kept[0]);
      told = "已经存入“" + kept[0] + "”";
    } else {
      EXPECT_TRUE(kept.empty());
      told = "都写不进去";
    }
    // the next start says where it went, once
    ClearDialogLog();
    AnswerButton(mrOk);
    LibDataModule->TellRescuedTexts();
    EXPECT_NE(Said().find(told), std::string::npos) << Said();
    ClearDialogLog();
    LibDataModule->TellRescuedTexts();
    EXPECT_TRUE(DialogLog().empty()) << Said();
  }
}

// The text file names each text as the window shows it: the node by its
// order label and name as the tree shows them, each text by its pane. An
// emptied story file holds no story any more: the whole story the window
// holds goes with the typing, at 保存 (when the author takes the offer) and
// at the end of the session alike.
TEST_F(StoryRescueTest, TheKeptTextsAreNamedAsTheWindowShowsThem) {
  for (const bool atTheEnd : {false, true}) {
    SCOPED_TRACE(atTheEnd ? "at the end of the session" : "at 保存");
    TearDown();
    SetUp();
    AddNodes({{1, 0, "第一章"}, {2, 0, "第二章"}});
    OpenWithNode(2);
    Type("乙");
    fs::resize_file(StoryFile, 0);
    std::string kept;
    if (atTheEnd) {
      EndTheSession();
      ASSERT_EQ(KeptIn(Root + "story").size(), 1u) << Said();
      kept = Bytes(KeptIn(Root + "story")[0]);
    } else {
      AnswerButton(mrYes);
      AnswerText(A("kept"));
      AnswerButton(mrOk);
      W->save();
      EXPECT_EQ(PendingDialogAnswers(), 0) << Said();
      kept = Bytes(Root + "story/kept.txt");
    }
    const std::string text = AnsiToUtf8(kept);
    for (const char* part : {"节点：02.第二章\r\n【文本】\r\n第二章的正文乙", "节点：01.第一章\r\n【文本】\r\n第一章的正文"})
      EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    for (const char* raw : {"ttext", "tname", "tsortid", "【名称】", "【顺序】"})
      EXPECT_EQ(text.find(raw), std::string::npos) << raw << "\n" << text;
    ClearDialogAnswers();
  }
}

// Texts kept in a text file at 保存 and not typed into since are not written
// into another file when the program ends; typing after that is.
TEST_F(StoryRescueTest, TextsKeptAtSaveAreNotWrittenAgainAtTheEnd) {
  for (const bool typedSince : {false, true}) {
    SCOPED_TRACE(typedSince ? "typed into since" : "not typed into since");
    TearDown();
    SetUp();
    AddNodes({{1, 0, "第一章"}});
    OpenWithNode(1);
    Type("乙");
    fs::resize_file(StoryFile, 0);
    AnswerButton(mrYes);
    AnswerText(A("kept"));
    AnswerButton(mrOk);
    W->save();
    ASSERT_EQ(PendingDialogAnswers(), 0) << Said();
    ASSERT_TRUE(fs::exists(Root + "story/kept.txt"));
    if (typedSince) Type("丙");
    EndTheSession();
    const std::vector<std::string> again = KeptIn(Root + "story");
    if (typedSince) {
      ASSERT_EQ(again.size(), 1u);
      EXPECT_NE(Bytes(again[0]).find(Utf8ToAnsi("第一章的正文乙丙")), std::string::npos);
    } else {
      EXPECT_TRUE(again.empty()) << again[0];
      EXPECT_FALSE(fs::exists(Root + "data/rescued.lst"));
    }
  }
}

}  // namespace
