// The template window opened from the frame on a copy of the shipped
// library: the design-element table on the left, the template table on the
// right, nodes dragged across, texts and charts of both sides, checked in the
// file as another program would read it.
#include "app/templatewindow.h"
#include "app/tests/libwindowtest.h"
#include "inplace/kxpopupedit.h"
#include "inspector/kxdbinsp.h"
#include "platform/controls/tests/fullrepaint.h"
#include "treechart/fceditor.h"

namespace {

class TemplateWindowTest : public LibWindowTest {
 protected:
  TStoryDesigner* W = nullptr;
  // From "设计模板", or "叙事模板" with Narrative.
  void Open(bool Narrative = false) {
    Start();
    W = OpenFromMenu<TStoryDesigner>(Narrative ? MainForm->StoryDesignMenu2 : MainForm->StoryDesignMenu);
    ASSERT_NE(W, nullptr);
    ChooseRow(W->LibRegionTree, 1);
    ChooseRow(W->kxLookupTreeView1, 1);
    Pump();
    W->LeftTree->FullExpand();
    W->RightTree->FullExpand();
  }
  // Presses on From's label in one tree and releases over To's in another.
  void Drag(TkxDBTreeView* FromTree, TTreeNode* From, TkxDBTreeView* ToTree, TTreeNode* To) {
    auto centre = [this](TkxDBTreeView* Tree, TTreeNode* Node) {
      Node->MakeVisible();
      Pump();
      TRect r = Node->DisplayRect(true);
      return Tree->ClientToScreen(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    };
    const TPoint a = centre(FromTree, From), b = centre(ToTree, To);
    hb->AdvanceClock(2000);
    hb->MouseDown(a.x, a.y);
    Pump();
    hb->MouseMove(a.x, a.y + 8);
    Pump();
    hb->MouseMove(b.x, b.y - 1);
    Pump();
    hb->MouseMove(b.x, b.y);
    Pump();
    hb->MouseUp(b.x, b.y);
    Pump();
  }
};

TEST_F(TemplateWindowTest, BothMenuCommandsOpenItWithTheLibraryLeftAndTheTemplateRight) {
  Open(true);
  EXPECT_EQ(U8(W->Caption()), "模板");
  EXPECT_EQ(W->WindowState(), wsMaximized);
  EXPECT_EQ(TreeText(W->LeftTree), "00.人物|  00.主角：林远|  01.配角：苏晴|01.地点|  00.青石镇");
  EXPECT_EQ(TreeText(W->RightTree), "00.第一幕：铺垫|  00.引子|01.第二幕：对抗|02.第三幕：结局");
  auto* second = OpenFromMenu<TStoryDesigner>(MainForm->StoryDesignMenu);
  EXPECT_NE(second, W);
}

TEST_F(TemplateWindowTest, ALibraryNodeDroppedOnATemplateNodeIsCopiedWithItsSubtree) {
  Open();
  Drag(W->LeftTree, NodeOf(W->LeftTree, 1), W->RightTree, NodeOf(W->RightTree, 2));
  W->RightTree->FullExpand();
  EXPECT_EQ(TreeText(W->RightTree),
            "00.第一幕：铺垫|  00.引子|01.第二幕：对抗|  00.人物|    00.主角：林远|    01.配角：苏晴|02.第三幕：结局");
  EXPECT_EQ(Query("SELECT count(*) FROM story1 WHERE tparent = 2"), "1");
  EXPECT_EQ(Query("SELECT b.tname FROM story1 a JOIN story1 b ON b.tparent = a.tid WHERE a.tparent = 2 ORDER BY b.tsortid"),
            "主角：林远;配角：苏晴");
  // The library keeps its nodes.
  EXPECT_EQ(Query("SELECT count(*) FROM region1"), "5");
}

TEST_F(TemplateWindowTest, TextsAndNodesOfBothSidesReachTheFile) {
  Open();
  Select(W->RightTree, 4);
  Pump();
  W->rightTxtEdit->SetFocus();
  Pump();
  EXPECT_EQ(LibDataModule->CurrentEditor, W->rightTxtEdit);
  hb->CommitText("主角登场");
  Pump();
  // Moving to another node posts the text.
  W->RightTree->SetFocus();
  Select(W->RightTree, 3);
  Pump();
  EXPECT_EQ(Query("SELECT ttext1 FROM story1 WHERE tid = 4"), "主角登场");
  // A template node added under 第三幕, the library's node deleted.
  W->MenuItem1Click(nullptr);
  Pump();
  EXPECT_EQ(Query("SELECT tparent, tname FROM story1 WHERE tid > 4"), "3:节点");
  Select(W->LeftTree, 5);
  AnswerButton(mrOk);
  W->Delete1Click(nullptr);
  Pump();
  EXPECT_EQ(PendingDialogAnswers(), 0) << "the question was asked";
  EXPECT_EQ(Query("SELECT count(*) FROM region1 WHERE tid = 5"), "0");
  // Each side's organisation chart shows its own table; "编辑" on the
  // template chart edits its selected node.
  W->kxDockPanel3->Activate();
  W->kxDockPanel8->Activate();
  Pump();
  EXPECT_NE(W->libChart->FindNode(Variant(1)), nullptr);
  EXPECT_EQ(W->libChart->FindNode(Variant(5)), nullptr);
  TkxDbOcNode* n = W->storyChart->FindNode(Variant(4));
  ASSERT_NE(n, nullptr);
  W->storyChart->SetSelected(n);
  W->MenuItem13Click(nullptr);
  EXPECT_TRUE(W->storyChart->IsEditing());
}

TEST_F(TemplateWindowTest, EachSidesChartFollowsItsOwnBox) {
  Open();
  // Template node 1 gets a chart of two objects, library node 2 one of one.
  W->showGrapgh2->SetChecked(true);
  Select(W->RightTree, 1);
  W->rightFlowChart->CreateObject(10, 10, 80, 40, fskRectangle);
  W->rightFlowChart->CreateObject(110, 10, 80, 40, fskRectangle);
  W->ToolButton4Click(nullptr);
  Select(W->LeftTree, 2);
  W->libFlowChart->CreateObject(10, 10, 80, 40, fskEllipse);
  // The left "保存" stores only while the left box is ticked.
  W->showGrapgh1->SetChecked(false);
  W->libflowchartSaveBtnClick(nullptr);
  EXPECT_EQ(Query("SELECT count(*) FROM region1 WHERE length(ttext7) > 0"), "0");
  W->showGrapgh1->SetChecked(true);
  W->libflowchartSaveBtnClick(nullptr);
  EXPECT_EQ(Query("SELECT tid FROM region1 WHERE length(ttext7) > 0"), "2");
  EXPECT_EQ(Query("SELECT tid FROM story1 WHERE length(ttext7) > 0"), "1");
  // Unticked on the right, a template click leaves its chart; the left box
  // governs the left chart alone.
  W->showGrapgh2->SetChecked(false);
  Select(W->RightTree, 2);
  W->RightTreeClick(nullptr);
  EXPECT_EQ(W->rightFlowChart->ObjectCount(), 2);
  Select(W->LeftTree, 4);
  W->LeftTreeClick(nullptr);
  EXPECT_EQ(W->libFlowChart->ObjectCount(), 0);
  EXPECT_EQ(W->rightFlowChart->ObjectCount(), 2);
  W->showGrapgh2->SetChecked(true);
  W->RightTreeClick(nullptr);
  EXPECT_EQ(W->rightFlowChart->ObjectCount(), 0);
  // A click on the right chart runs the designer; confirmed, it stores.
  W->rightFlowChart->CreateObject(10, 10, 80, 40, fskEllipse);
  PushModalScript([](TCustomForm* f) {
    EXPECT_EQ(U8(f->Caption()), "Penvarro写作 图形设计器");
    f->SetModalResult(mrOk);
  });
  W->rightFlowChartClick(nullptr);
  EXPECT_EQ(Query("SELECT tid FROM story1 WHERE length(ttext7) > 0 ORDER BY tid"), "1;2");
}

TEST_F(TemplateWindowTest, ARightChartClickWithNoTemplateTableFailsAfterTheDesigner) {
  Open();
  LibDataModule->StoryTable->Close();
  PushModalScript([](TCustomForm* f) { f->SetModalResult(mrOk); });
  EXPECT_THROW(W->rightFlowChartClick(nullptr), EDatabaseError);
}

TEST_F(TemplateWindowTest, TheLeftNodeShowsItsLinkedSubtreeAndAnUnlinkedOneClosesIt) {
  Sql("UPDATE region1 SET tlinktable = '1', tlinkpath = '1' WHERE tid = 2");
  Sql("UPDATE region1 SET tlinktable = '9', tlinkpath = '1' WHERE tid = 3");
  Open();
  Select(W->LeftTree, 2);
  W->LeftTreeClick(nullptr);
  EXPECT_EQ(TreeText(W->memTree), "2.初到小镇|3.意外相遇");
  // A link to a table that is not listed leaves it; no link closes it.
  Select(W->LeftTree, 3);
  W->LeftTreeClick(nullptr);
  EXPECT_TRUE(LibDataModule->MemTable->Active());
  Select(W->LeftTree, 5);
  W->LeftTreeClick(nullptr);
  EXPECT_FALSE(LibDataModule->MemTable->Active());
  // The template's path chooser reads the narrative table its node links to.
  Sql("UPDATE story1 SET tlinktable = '1' WHERE tid = 4");
  LibDataModule->StoryTable->Requery();
  W->RightTree->FullExpand();
  Select(W->RightTree, 4);
  W->kxDBLookupTreeView4MouseDown(nullptr, mbLeft, {}, 0, 0);
  EXPECT_EQ(LibDataModule->MemTable2->TableName(), "mem1");
  EXPECT_TRUE(LibDataModule->MemTable2->Active());
}

// Text typed into a template node's notes and the window closed at once: a
// new template window choosing the table again finds the text in the file
// and shows it, instead of dropping it.
TEST_F(TemplateWindowTest, NotesTypedBeforeTheWindowClosesAreKept) {
  Open();
  Select(W->RightTree, 4);
  Pump();
  W->kxDockPanel4->Activate();
  Pump();
  const TPoint p = At(W->rightTxtEdit, 100, 20);
  hb->AdvanceClock(2000);
  hb->Click(p.x, p.y);
  Pump();
  ASSERT_EQ(GetFocus(), W->rightTxtEdit->Handle());
  hb->Key(VK_END, HeadlessBackend::Ctrl);
  hb->CommitText("主角登场");
  Pump();
  W->Close();
  Pump();
  auto* again = OpenFromMenu<TStoryDesigner>(MainForm->StoryDesignMenu);
  ASSERT_NE(again, nullptr);
  ChooseRow(again->kxLookupTreeView1, 1);
  Pump();
  EXPECT_NE(Query("SELECT ttext1 FROM story1 WHERE tid = 4").find("主角登场"), std::string::npos);
  again->RightTree->FullExpand();
  Select(again->RightTree, 4);
  Pump();
  EXPECT_NE(U8(again->rightTxtEdit->Text()).find("主角登场"), std::string::npos);
  MainForm->Close();  // hides to the tray, saving the library's tables
  Pump();
  EXPECT_NE(Query("SELECT ttext1 FROM story1 WHERE tid = 4").find("主角登场"), std::string::npos);
}

// Text typed into the three tables the window edits (a template node's
// notes, a library node's notes, the linked narrative text) and the window
// closed with Ctrl+F4: the library file holds all of it at once, read by a
// connection of its own with no other save in between.
TEST_F(TemplateWindowTest, WhatWasTypedIsInTheFileAsSoonAsTheWindowCloses) {
  Sql("UPDATE region1 SET tlinktable = '1', tlinkpath = '1' WHERE tid = 2");
  Open();
  ClickNode(W->RightTree, 1);  // 第一幕：铺垫
  W->kxDockPanel4->Activate();
  Pump();
  TypeAtEnd(W->rightTxtEdit, "雨夜开场");
  ClickNode(W->LeftTree, 2);  // 主角：林远, linked to the narrative 开端
  W->kxDockPanel1->Activate();
  Pump();
  TypeAtEnd(W->leftTxtEdit, "沉默寡言");
  W->kxDockPanel5->Activate();
  Pump();
  TypeAtEnd(W->DBTxtEdit1, "雾起");
  ASSERT_EQ(Query("SELECT count(*) FROM story1 WHERE ttext1 LIKE '%雨夜开场%'"), "0") << "saved before the close";
  hb->Key(VK_F4, HeadlessBackend::Ctrl);
  Pump();
  EXPECT_EQ(LastWindow<TStoryDesigner>(), nullptr) << "the window is still there";
  EXPECT_EQ(Query("SELECT tid FROM story1 WHERE ttext1 LIKE '%雨夜开场'"), "1");
  EXPECT_EQ(Query("SELECT tid FROM region1 WHERE ttext1 LIKE '%沉默寡言'"), "2");
  EXPECT_EQ(Query("SELECT count(*) FROM mem1 WHERE ttext2 LIKE '%雾起'"), "1");
}

// With the smallest font size of the settings a row of the notes is shorter
// than the gutter's line numbers (they keep the gutter's own font), so a
// number reaches into the rows next to it. Lines added, typed into, joined
// back and deleted in the template's notes: the gutter shows what a full
// repaint shows.
TEST_F(TemplateWindowTest, TheGuttersLineNumbersTallerThanARowRepaintLikeAFullRepaint) {
  Sql("UPDATE SysqzSet SET tvalue = '1' WHERE tname = 'Font'");
  Sql("UPDATE SysqzSet SET tvalue = '1' WHERE tname = 'showlineBar'");
  struct Step {
    const char* What;
    unsigned Key, Modifiers;  // a key pressed, or 0
    const char* Commit;       // text committed through the input method, or null
  };
  const Step steps[] = {
      {"Enter", VK_RETURN, 0, nullptr},
      {"。 committed on the new line", 0, 0, "。"},
      {"another Enter", VK_RETURN, 0, nullptr},
      {"Backspace joining the last line back", VK_BACK, 0, nullptr},
      {"text committed", 0, 0, "雨夜"},
      {"Backspace", VK_BACK, 0, nullptr},
      {"Shift+Up selecting back to the line before", VK_UP, HeadlessBackend::Shift, nullptr},
      {"Delete", VK_DELETE, 0, nullptr},
  };
  Open();
  Select(W->RightTree, 4);
  W->kxDockPanel4->Activate();
  Pump();
  ClickAt(At(W->rightTxtEdit, 100, 20));
  ASSERT_EQ(GetFocus(), W->rightTxtEdit->Handle());
  ASSERT_EQ(W->rightTxtEdit->Font()->Size(), 1);
  ASSERT_TRUE(W->rightTxtEdit->Gutter()->Visible());
  hb->Key(VK_END, HeadlessBackend::Ctrl);
  Pump();
  // The caret blinks and a repaint shows it at once: both pictures are taken
  // with it hidden.
  auto unlikeAFullRepaint = [this] {
    const bool hidden = HideCaret(nullptr);
    const int n = PixelsUnlikeAFullRepaint(MainForm->Handle());
    if (hidden) ShowCaret(nullptr);
    return n;
  };
  ASSERT_EQ(unlikeAFullRepaint(), 0);
  for (const Step& s : steps) {
    if (s.Key) hb->Key(s.Key, s.Modifiers);
    else hb->CommitText(s.Commit);
    Pump();
    EXPECT_EQ(unlikeAFullRepaint(), 0) << "after " << s.What;
  }
}

// Works a row's pop-up box from the idle loop, as the author does with the
// mouse: a click on the chooser in the box drops its tree; with the tree
// down, Down and Enter pick a node; the box then closes with Esc.
class TChooserPick : public TObject {
 public:
  HeadlessBackend* Hb = nullptr;
  TkxDBInspector* Insp = nullptr;
  TkxDBLookupTreeView* Chooser = nullptr;
  int Step = 0;
  bool Hosted = false, Dropped = false, BoxOpenWithTreeDown = false, BoxOpenAfterPick = false, Picked = false;
  Variant Key;  // the chooser's value after the pick
  void Idle(TObject*, bool& IdleDone) {
    IdleDone = false;
    auto* edit = dynamic_cast<TkxInplacePopupEdit*>(Insp->CurrentEditor());
    if (!edit || !edit->PopupForm() || !edit->PopupForm()->Visible()) return;
    TkxPopupEditForm* box = edit->PopupForm();
    if (++Step > 80) {  // never hang the test: give up and close
      box->SetModalResult(mrCancel);
      return;
    }
    if (Step == 1) {
      Hosted = Chooser->Parent() == box && Chooser->HandleAllocated();
      if (!Hosted) return;
      const TPoint p = Chooser->ClientToScreen(TPoint(20, Chooser->Height() / 2));
      Hb->AdvanceClock(2000);
      Hb->Click(p.x, p.y);
    } else if (!Dropped) {
      Dropped = Chooser->DroppedDown();
      if (!Dropped) return;
      BoxOpenWithTreeDown = box->Visible();
      Hb->Key(VK_DOWN);
      Hb->Key(VK_RETURN);
    } else if (!Picked) {
      if (Chooser->DroppedDown()) return;
      Picked = true;
      BoxOpenAfterPick = box->Visible();
      Key = Chooser->KeyValue();
      Hb->Key(VK_ESCAPE);
    }
  }
};

// The 库存 and 路径 values of a template node picked in their pop-up boxes
// with the mouse: each box stays open while its chooser's tree is down and
// after the pick, and the picked key is the node's.
TEST_F(TemplateWindowTest, ARowsPopupBoxStaysOpenWhileItsChoosersTreeIsDown) {
  Open();
  MainForm->SetBounds(0, 0, 1100, 750);
  Pump();
  Select(W->RightTree, 4);
  W->kxDockPanel17->Activate();
  Pump();
  TkxDBInspector* insp = W->rightDBInspector;
  ASSERT_TRUE(insp->Showing());
  const struct {
    const char* Row;
    TkxDBLookupTreeView* Chooser;
    const char* Field;
  } cases[] = {{"rightRowLinkTable", W->kxDBLookupTreeView3, "tlinktable"},
               {"rightRowLinkPath", W->kxDBLookupTreeView4, "tlinkpath"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Row);
    auto* row = dynamic_cast<TkxInspectorRow*>(W->FindComponent(c.Row));
    ASSERT_NE(row, nullptr);
    const RECT cell = ValueCell(insp, row);
    ClickAt(TPoint(cell.left + 30, (cell.top + cell.bottom) / 2));  // the row is edited
    ASSERT_NE(dynamic_cast<TkxInplacePopupEdit*>(insp->CurrentEditor()), nullptr);
    TChooserPick pick;
    pick.Hb = hb;
    pick.Insp = insp;
    pick.Chooser = c.Chooser;
    Application->OnIdle = TIdleEvent(&pick, &TChooserPick::Idle);
    hb->AdvanceClock(2000);
    hb->Click(cell.right - 6, (cell.top + cell.bottom) / 2);  // the editor's button
    Pump();
    Application->OnIdle = TIdleEvent();
    EXPECT_TRUE(pick.Hosted);
    EXPECT_TRUE(pick.Dropped);
    EXPECT_TRUE(pick.BoxOpenWithTreeDown);
    EXPECT_TRUE(pick.BoxOpenAfterPick);
    EXPECT_LE(pick.Step, 80) << "the pop-up stayed open";
    ASSERT_FALSE(pick.Key.IsNull());
    EXPECT_EQ(LibDataModule->StoryTable->FieldByName("tid")->AsInteger(), 4);
    EXPECT_EQ(LibDataModule->StoryTable->FieldByName(c.Field)->AsString(), pick.Key.AsString());
  }
}

}  // namespace

// "复制节点" and "粘帖节点" from the trees' right-button menus, worked on the
// nodes the author right-clicks (another node stays selected before each):
// the copy keeps the shape of its subtree, in the file too.
TEST_F(TemplateWindowTest, TheRightButtonMenuCopiesAndPastesTheRightClickedSubtreeWhole) {
  Open();
  MainForm->SetBounds(0, 0, 1100, 750);
  Pump();
  auto rightClick = [this](TkxDBTreeView* Tree, int Key, int Downs) {
    TTreeNode* n = NodeOf(Tree, Key);
    ASSERT_NE(n, nullptr) << Key;
    n->MakeVisible();
    Pump();
    const TRect r = n->DisplayRect(true);
    const TPoint p = Tree->ClientToScreen(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    hb->AdvanceClock(2000);
    hb->Click(p.x, p.y, HeadlessBackend::Right);  // the menu reads the keys below in its own loop
    for (int i = 0; i < Downs; ++i) hb->Key(VK_DOWN);
    hb->Key(VK_RETURN);
    Pump();
  };
  // 人物 (主角, 配角) copied, pasted under 地点, with 青石镇 selected before
  Select(W->LeftTree, 5);
  rightClick(W->LeftTree, 1, 7);
  EXPECT_EQ(W->LeftTree->Selected(), NodeOf(W->LeftTree, 1)) << "a right click selects the node";
  Select(W->LeftTree, 5);
  rightClick(W->LeftTree, 4, 8);
  EXPECT_EQ(Query("SELECT c.tname FROM region1 p JOIN region1 c ON c.tparent = p.tid "
                  "WHERE p.tparent = 4 AND p.tname = '人物' ORDER BY c.tsortid"),
            "主角：林远;配角：苏晴");
  EXPECT_EQ(Query("SELECT count(*) FROM region1 WHERE tparent = 4"), "2");
  // the same on the template's side: 第一幕 (引子) under 第三幕
  Select(W->RightTree, 2);
  rightClick(W->RightTree, 1, 7);
  Select(W->RightTree, 2);
  rightClick(W->RightTree, 3, 8);
  EXPECT_EQ(Query("SELECT c.tname FROM story1 p JOIN story1 c ON c.tparent = p.tid WHERE p.tparent = 3"), "引子");
  EXPECT_EQ(Query("SELECT count(*) FROM story1 WHERE tparent = 3"), "1");
}
