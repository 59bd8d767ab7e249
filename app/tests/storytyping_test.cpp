// What the author types into the story window's body text is never lost
// without the author choosing it: a stray Esc asks before it takes the typing
// away, a click into a box of the body text's toolbar writes the text to the
// file, and Ctrl+V with no text on the clipboard says so. Driven by keys and
// clicks, read back from the story file; the other files stay as they were.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/tests/storytest.h"

namespace {

class StoryTypingTest : public StoryTest {
 protected:
  TDBTxtEdit* Body = nullptr;

  void SetUp() override {
    StoryTest::SetUp();
    InitDialogs();  // message boxes as the program shows them, logged as every dialog is
  }

  // A story of two nodes opened with the first selected and the focus in
  // its body text; the library's and the template's bytes kept to compare.
  void OpenTwo() {
    AddNodes({{1, 0, "第一章"}, {2, 0, "第二章"}});
    ASSERT_NE(Open(), nullptr);
    MainForm->SetBounds(0, 0, 1100, 750);
    PickNode(1);
    Body = W->Text1TxtEdit;
    ClickBody();
    ASSERT_EQ(GetFocus(), Body->Handle());
    Library = Bytes(Root + "data/lib.l");
    Template = Bytes(Root + "data/template.te");
  }
  // A click into the body text right of where the 小说 panel slides out.
  void ClickBody() { ClickAt(Body->ClientToScreen(TPoint(Body->ClientWidth() - 80, 40))); }
  // The author slides the 小说 panel out by its tab and clicks the node,
  // which the tree then highlights (when Stays, whatever the tree does next).
  void PickNode(int Key, bool Stays = true) {
    for (int i = 0; i < 20; ++i) Wait(50);  // a slide back under way ends
    if (!IsWindowVisible(W->FolderTree->Handle())) {
      ClickAt(TPoint(MainForm->Left() + 44, MainForm->Top() + 45));  // the tab "小说" on the left edge
      for (int i = 0; i < 20; ++i) Wait(50);                          // its slide
    }
    ASSERT_TRUE(IsWindowVisible(W->FolderTree->Handle()));
    if (Stays) {
      ClickNode(W->FolderTree, Key);
    } else {
      TTreeNode* n = NodeOf(W->FolderTree, Key);
      ASSERT_NE(n, nullptr);
      ClickAt(LabelPoint(W->FolderTree, n));
    }
  }
  static std::string Bytes(const std::string& File) {
    std::ifstream f(File, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // The story file is sound and the other files are untouched.
  void ExpectFilesSound() {
    EXPECT_EQ(Query("PRAGMA integrity_check"), "ok");
    EXPECT_TRUE(Bytes(Root + "data/lib.l") == Library) << "the library changed";
    EXPECT_TRUE(Bytes(Root + "data/template.te") == Template) << "the template changed";
  }
  void TypeInBody(const char* Utf8) {
    hb->Key(VK_END, HeadlessBackend::Ctrl);
    hb->CommitText(Utf8);
    Pump();
  }
  void Esc() {
    hb->Key(VK_ESCAPE);
    Pump();
  }
  std::string Shown() { return U8(Body->Lines()->GetText()); }
  std::string Stored(int Id) { return Query("SELECT ttext2 FROM Story1 WHERE tid = " + std::to_string(Id)); }
  // The dialogs shown since the log was last cleared.
  std::string Said() {
    std::string s;
    for (const TDialogRecord& r : DialogLog()) s += U8(r.Text) + "|";
    return s;
  }
  // The middle of a bar item's link on the screen.
  static TPoint ItemPoint(TkxBarItem* Item) {
    TkxBarItemLink* link = Item->Links(0);
    const TRect r = link->ItemRect();
    return link->BarControl()->ClientToScreen(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  }
  std::string Library, Template;
};

// Esc over typing that is not saved asks first; 取消 (or Esc on the question,
// which answers it so) keeps the typing, and it goes to the file with the
// move to another node and is there when the author comes back. Pressed
// again and again, Esc asks each time and takes nothing.
TEST_F(StoryTypingTest, EscAsksBeforeTheTypingGoesAndKeptTypingSurvivesAnotherNode) {
  OpenTwo();
  TypeInBody("她推开门，雨还在下。");
  const std::string typed = "第一章的正文她推开门，雨还在下。";
  ASSERT_EQ(Shown(), typed);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ClearDialogLog();
    AnswerButton(mrCancel);
    Esc();
    EXPECT_EQ(PendingDialogAnswers(), 0) << "Esc asked nothing";
    EXPECT_NE(Said().find("放弃正在写的文字"), std::string::npos) << Said();
    EXPECT_EQ(Shown(), typed);
    EXPECT_EQ(GetFocus(), Body->Handle());
  }
  PickNode(2);
  EXPECT_EQ(Shown(), "第二章的正文");
  PickNode(1);
  EXPECT_EQ(Shown(), typed);
  EXPECT_EQ(Stored(1), typed);
  EXPECT_EQ(Stored(2), "第二章的正文");
  ExpectFilesSound();
}

// 确定 is the author's choice: the saved text comes back (the question, which
// took the focus, wrote nothing), and Ctrl+Z takes Esc back as before. With
// nothing unsaved Esc asks nothing.
TEST_F(StoryTypingTest, EscConfirmedBringsTheSavedTextBackAsAStepCtrlZTakesBack) {
  OpenTwo();
  TypeInBody("雨");
  AnswerButton(mrOk);
  Esc();
  EXPECT_EQ(PendingDialogAnswers(), 0);
  EXPECT_EQ(Shown(), "第一章的正文");
  EXPECT_EQ(Stored(1), "第一章的正文");
  ClearDialogLog();
  Esc();
  EXPECT_EQ(Said(), "") << "nothing unsaved, nothing to ask";
  hb->Key('Z', HeadlessBackend::Ctrl);
  Pump();
  EXPECT_EQ(Shown(), "第一章的正文雨");
  PickNode(2);
  EXPECT_EQ(Stored(1), "第一章的正文雨");
  ExpectFilesSound();
}

// A click from the body text into 名称, 顺序 or 查找 on its toolbar writes
// the body text to the file at once, as leaving the pane any other way does:
// a program killed right after loses nothing.
TEST_F(StoryTypingTest, AClickIntoABoxOfTheToolbarWritesTheBodyText) {
  const char* boxes[] = {"名称", "顺序", "查找"};
  OpenTwo();
  for (const char* box : boxes) {
    SCOPED_TRACE(box);
    ClickBody();
    ASSERT_EQ(GetFocus(), Body->Handle());
    const std::string before = Stored(1);
    TypeInBody("甲乙");
    TPoint p;
    if (std::string(box) == "查找") {
      p = ItemPoint(W->kxBarEdit1);
    } else {
      TDBEdit* edit = std::string(box) == "名称" ? W->DBEdit2 : W->DBEdit1;
      ASSERT_TRUE(IsWindowVisible(edit->Handle()));
      p = edit->ClientToScreen(TPoint(edit->ClientWidth() / 2, edit->ClientHeight() / 2));
    }
    ClickAt(p);
    EXPECT_NE(GetFocus(), Body->Handle());
    EXPECT_EQ(Stored(1), before + "甲乙");
    EXPECT_TRUE(Said().empty()) << Said();
  }
  ExpectFilesSound();
}

// Ctrl+V with only a picture on the desktop's clipboard takes nothing and
// says that the clipboard holds no text; the body text stays as it was.
TEST_F(StoryTypingTest, CtrlVWithOnlyAPictureOnTheClipboardSaysItHoldsNoText) {
  OpenTwo();
  TypeInBody("雨");
  hb->SetDesktopClipboard({{"image/png", std::string("\x89PNG\r\n\x1a\n", 8)}});
  ClearDialogLog();
  AnswerButton(mrOk);
  hb->Key('V', HeadlessBackend::Ctrl);
  Pump();
  EXPECT_EQ(PendingDialogAnswers(), 0) << "the paste said nothing";
  EXPECT_NE(Said().find("剪贴板里没有文字"), std::string::npos) << Said();
  EXPECT_EQ(Shown(), "第一章的正文雨");
  PickNode(2);
  EXPECT_EQ(Stored(1), "第一章的正文雨");
  ExpectFilesSound();
}

// Delete on a node of the novel tree asks in Chinese, naming the node and
// what its answer does; 取消 keeps the node.
TEST_F(StoryTypingTest, TheTreesQuestionBeforeANodeGoesIsInChinese) {
  AddNodes({{1, 0, "第一章"}, {2, 1, "第一节"}});
  ASSERT_NE(Open(), nullptr);
  MainForm->SetBounds(0, 0, 1100, 750);
  W->FolderTree->FullExpand();
  const struct {
    int key;
    const char* asked;
  } cases[] = {
      {2, "要删除节点“02.第一节”吗？\n\n按“确定”删除，按“取消”保留。"},
      {1, "要删除节点“01.第一章”和它下面的所有节点吗？\n\n按“确定”删除，按“取消”保留。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    PickNode(c.key);
    ClearDialogLog();
    AnswerButton(mrCancel);
    hb->Key(VK_DELETE);
    Pump();
    EXPECT_EQ(PendingDialogAnswers(), 0) << "Delete asked nothing";
    EXPECT_EQ(Said(), std::string(c.asked) + "|");
    EXPECT_EQ(Query("SELECT count(*) FROM Story1"), "2");
  }
}

// A backup of the story copied over the file: 保存 offers to keep the typing
// in a text file. Then another node picked, in the tree or by 下一个节点 on
// the toolbar: never is a node highlighted whose text is not the one shown.
// Kept in the text file, the typing is let go and the pane shows the node
// picked, taking what is typed next; declined, the tree stays on the node
// being written and says why, its typing still in the pane.
TEST_F(StoryTypingTest, AfterASaveOfferThePaneShowsTheNodeTheTreeHighlights) {
  for (const bool kept : {true, false})
    for (const bool byButton : {false, true}) {
      SCOPED_TRACE(std::string(kept ? "kept in a text file" : "the offer declined") +
                   (byButton ? ", 下一个节点" : ", a click in the tree"));
      TearDown();
      SetUp();
      OpenTwo();
      TkxBarItem* save = W->kxBarManager1->ItemByName("kxBarButtonSave");
      TypeInBody("甲");
      ClickAt(ItemPoint(save));
      ASSERT_EQ(Stored(1), "第一章的正文甲");
      const std::string backup = Root + "story/backup.t";
      std::filesystem::copy_file(StoryFile, backup);
      ClickBody();
      TypeInBody("乙");
      ClickAt(ItemPoint(save));
      ASSERT_EQ(Stored(1), "第一章的正文甲乙");
      std::filesystem::copy_file(backup, StoryFile, std::filesystem::copy_options::overwrite_existing);
      ClickBody();
      TypeInBody("丙");
      ClearDialogLog();
      if (kept) {
        AnswerButton(mrYes);
        AnswerText(A("kept"));
        AnswerButton(mrOk);
      } else {
        AnswerButton(mrNo);
      }
      ClickAt(ItemPoint(save));
      ASSERT_EQ(PendingDialogAnswers(), 0) << Said();
      ASSERT_NE(Said().find("另存为一个文本文件"), std::string::npos) << Said();
      ClearDialogLog();
      if (!kept) {
        if (!byButton) AnswerButton(mrNo);  // offered again as the focus leaves the text
        AnswerButton(mrOk);                 // why the tree stays
      }
      if (byButton)
        ClickAt(ItemPoint(W->kxBarManager1->ItemByName("kxBarButton4")));
      else
        PickNode(2, false);
      EXPECT_EQ(PendingDialogAnswers(), 0) << Said();
      const int shownKey = W->ClientUserTable->FieldByName("tid")->AsInteger();
      ASSERT_NE(W->FolderTree->Selected(), nullptr);
      EXPECT_EQ(static_cast<TkxDBTreeNode*>(W->FolderTree->Selected())->RecordKey().AsInteger(), shownKey)
          << "the tree highlights " << U8(W->FolderTree->Selected()->Text()) << ", the pane shows " << Shown();
      EXPECT_EQ(U8(W->DBEdit2->Text()), shownKey == 1 ? "第一章" : "第二章") << "the toolbar's name";
      if (kept) {
        EXPECT_EQ(shownKey, 2);
        EXPECT_EQ(Shown(), "第二章的正文");
        EXPECT_NE(AnsiToUtf8(Bytes(Root + "story/kept.txt")).find("第一章的正文甲乙丙"), std::string::npos);
        ClickBody();
        TypeInBody("丁");
        ClickAt(ItemPoint(save));
        EXPECT_EQ(Stored(2), "第二章的正文丁") << Said();
      } else {
        EXPECT_EQ(shownKey, 1);
        EXPECT_NE(Said().find("停在这个节点上"), std::string::npos) << Said();
        EXPECT_EQ(Shown(), "第一章的正文甲乙丙");
      }
      EXPECT_EQ(Stored(1), "第一章的正文甲") << "the backup was written";
      ClearDialogAnswers();
    }
}

// Every way the focus leaves the body text writes it to the file at once:
// a click into the 小说 panel floated beside the window (on the node already
// shown), another window of the program taking the focus, another program
// taking it. A program killed right after loses nothing. (The question Esc
// asks, a dialog of the program's own, writes nothing: see below.)
TEST_F(StoryTypingTest, EveryWayTheFocusLeavesTheBodyTextWritesIt) {
  const struct {
    const char* name;
    std::function<void()> leave;
  } ways[] = {
      {"the floating 小说 panel",
       [this] {
         W->NovelPanel->MakeFloating(700, 200);
         Pump();
         ASSERT_TRUE(IsWindowVisible(W->FolderTree->Handle()));
         ClickNode(W->FolderTree, 1);
         ASSERT_EQ(GetFocus(), W->FolderTree->Handle());
       }},
      {"another window of the program",
       [this] {
         ASSERT_NE(OpenedBy<TForm>(MainForm->N4), nullptr);
         ASSERT_NE(GetFocus(), Body->Handle());
       }},
      {"another program", [this] {
         hb->ActivateFromDesktop(0);
         Pump();
         ASSERT_EQ(GetFocus(), nullptr);
       }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.name);
    TearDown();
    SetUp();
    OpenTwo();
    TypeInBody("雨夜");
    ASSERT_EQ(Stored(1), "第一章的正文");
    w.leave();
    Pump();
    EXPECT_EQ(Stored(1), "第一章的正文雨夜");
    ExpectFilesSound();
  }
}

}  // namespace
