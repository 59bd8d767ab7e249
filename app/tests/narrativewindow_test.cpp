// The narrative-element window opened from the frame on a copy of the
// shipped library: the table chosen with its stored focus, focusing and the
// whole table, body text typed and read back from the file, the flow-chart
// designer and closing.
#include "app/narrativewindow.h"
#include "app/tests/libwindowtest.h"
#include "treechart/fceditor.h"

namespace {

class NarrativeWindowTest : public LibWindowTest {
 protected:
  TMetaDataForm* W = nullptr;
  void Open() {
    Start();
    W = OpenFromMenu<TMetaDataForm>(MainForm->N4);
    ASSERT_NE(W, nullptr);
  }
  void OpenOnMem1(int Root = 0) {
    Sql("UPDATE memAlias SET trootvalue = " + std::to_string(Root));
    Open();
    ChooseRow(W->TableAlisTree, 1);
    Pump();
    W->LibraryTree->FullExpand();
  }
  // Presses the right button at P and picks the item Downs down in the menu
  // it pops up, with the keys its own loop reads.
  void PickFromMenu(TPoint P, int Downs) {
    hb->AdvanceClock(2000);
    hb->Click(P.x, P.y, HeadlessBackend::Right);
    for (int i = 0; i < Downs; ++i) hb->Key(VK_DOWN);
    hb->Key(VK_RETURN);
    Pump();
  }
};

// The window opened from 视图 opens no table: its tree stays empty until a
// table is chosen, and then shows it from its stored focus; choosing a
// table again follows the focus stored with it.
TEST_F(NarrativeWindowTest, OpensEmptyAndShowsTheChosenTableFromItsStoredFocus) {
  Sql("UPDATE memAlias SET trootvalue = 1");
  Open();
  EXPECT_EQ(U8(W->Caption()), "叙述");
  EXPECT_EQ(W->WindowState(), wsMaximized);
  EXPECT_EQ(W->LibraryTree->DisplayField(), "tsortid;tname");
  EXPECT_FALSE(LibDataModule->MemTable->Active());
  EXPECT_EQ(TreeText(W->LibraryTree), "");
  EXPECT_EQ(W->LibraryTree->Items()->Count(), 0);
  // 叙事素材 picked in the chooser's list with the mouse
  TkxLookupTreeView* picker = W->TableAlisTree;
  ClickAt(picker->ClientToScreen(TPoint(picker->ClientWidth() - 6, picker->ClientHeight() / 2)));
  ASSERT_TRUE(picker->DroppedDown());
  TPopupDBTreeView* list = picker->GetPopupTree();
  TTreeNode* row = list->FindNodeByKey(Variant(1));
  ASSERT_NE(row, nullptr);
  const TRect r = row->DisplayRect(true);
  const TPoint p = list->ClientToScreen(TPoint(r.left + 4, (r.top + r.bottom) / 2));
  hb->AdvanceClock(2000);
  hb->DoubleClick(p.x, p.y);
  Pump();
  EXPECT_FALSE(picker->DroppedDown());
  EXPECT_TRUE(LibDataModule->MemTable->Active());
  EXPECT_EQ(LibDataModule->MemTable->TableName(), "mem1");
  EXPECT_EQ(U8(picker->Text()), "叙事素材");
  EXPECT_EQ(TreeText(W->LibraryTree), "00.初到小镇|01.意外相遇");
  const struct {
    const char* Root;
    const char* Tree;
  } cases[] = {
      {"0", "00.开端|  00.初到小镇|  01.意外相遇"},  // the nodes whose parent is 0
      {"1", "00.初到小镇|01.意外相遇"},               // a node's children
      {"-1", "00.开端|  00.初到小镇|  01.意外相遇"},  // the whole table
      {"99", ""},                                      // a value no parent holds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Root);
    Sql(std::string("UPDATE memAlias SET trootvalue = ") + c.Root);
    LibDataModule->memAliasTable->Requery();
    ChooseRow(W->TableAlisTree, 1);
    Pump();
    EXPECT_EQ(LibDataModule->MemTable->TableName(), "mem1");
    W->LibraryTree->FullExpand();
    EXPECT_EQ(TreeText(W->LibraryTree), c.Tree);
  }
}

// The table chooser's list open, the window manager moves the frame: the
// list closes, as the editors' drop-downs do, rather than stay where the
// chooser was; a click on the chooser drops it again below the chooser.
TEST_F(NarrativeWindowTest, TheChoosersListClosesWhenTheWindowManagerMovesTheFrame) {
  Open();
  TkxLookupTreeView* picker = W->TableAlisTree;
  auto Drop = [&] {
    hb->AdvanceClock(2000);
    ClickAt(picker->ClientToScreen(TPoint(picker->ClientWidth() - 6, picker->ClientHeight() / 2)));
  };
  Drop();
  ASSERT_TRUE(picker->DroppedDown());
  const HWND list = picker->GetPopupTree()->Handle();
  RECT f;
  GetWindowRect(MainForm->Handle(), &f);
  hb->PlaceFromDesktop(reinterpret_cast<BackendWindowId>(MainForm->Handle()),
                       RECT{f.left + 120, f.top + 40, f.right + 120, f.bottom + 40});
  Pump();
  EXPECT_FALSE(picker->DroppedDown());
  EXPECT_FALSE(IsWindowVisible(list));
  Drop();
  ASSERT_TRUE(picker->DroppedDown());
  RECT edit, shown;
  GetWindowRect(picker->Handle(), &edit);
  GetWindowRect(list, &shown);
  EXPECT_EQ(shown.left, edit.left);
  EXPECT_EQ(shown.top, edit.bottom);
}

// The shipped library as it is: 视图 → 叙述分子, then 叙事素材 picked from the
// chooser shows the table's rows.
TEST_F(NarrativeWindowTest, TheShippedNarrativeTableShowsItsRows) {
  ASSERT_EQ(Query("SELECT tsortid, trootvalue FROM memAlias WHERE tid = 1"), "叙事素材:-1");
  Open();
  ChooseRow(W->TableAlisTree, 1);
  Pump();
  W->LibraryTree->FullExpand();
  EXPECT_EQ(TreeText(W->LibraryTree), "00.开端|  00.初到小镇|  01.意外相遇");
  EXPECT_EQ(U8(W->DBEdit5->Text()), "开端");
}

TEST_F(NarrativeWindowTest, FocusThenWholeThenChoosingAgainOpensOnTheFocus) {
  OpenOnMem1();
  Select(W->LibraryTree, 1);
  W->N14Click(nullptr);  // "聚焦"
  EXPECT_EQ(Query("SELECT trootvalue FROM memAlias WHERE tid = 1"), "1");
  W->LibraryTree->FullExpand();
  EXPECT_EQ(TreeText(W->LibraryTree), "00.初到小镇|01.意外相遇");
  W->N15Click(nullptr);  // "全局"
  W->LibraryTree->FullExpand();
  EXPECT_EQ(TreeText(W->LibraryTree), "00.开端|  00.初到小镇|  01.意外相遇");
  EXPECT_EQ(Query("SELECT trootvalue FROM memAlias WHERE tid = 1"), "1");
  ChooseRow(W->TableAlisTree, 1);
  Pump();
  W->LibraryTree->FullExpand();
  EXPECT_EQ(TreeText(W->LibraryTree), "00.初到小镇|01.意外相遇");
}

// After "全局" the tree keeps no focused node: a node added with nothing
// selected is a root node, not a child of the node focused before.
TEST_F(NarrativeWindowTest, AfterFocusAndWholeTableANodeAddedWithNothingSelectedIsARootNode) {
  OpenOnMem1();
  Select(W->LibraryTree, 1);
  W->N14Click(nullptr);  // "聚焦"
  W->N15Click(nullptr);  // "全局"
  EXPECT_EQ(W->LibraryTree->RootValue(), Variant(0));
  W->LibraryTree->SetSelected(nullptr);
  W->MenuItem1Click(nullptr);  // "添加"
  Pump();
  W->kxBarButton8Click(nullptr);
  // a root node as the shipped ones are: the whole tree's root value 0
  EXPECT_EQ(Query("SELECT tparent FROM mem1 WHERE tid > 3"), "0");
  EXPECT_EQ(Query("SELECT count(*) FROM mem1 WHERE tparent = 1"), "2");
}

// With no table open at all 聚焦 has no node to focus on: the author is told
// to choose a table, and the alias row keeps its focus.
TEST_F(NarrativeWindowTest, FocusWithNoTableOpenSaysSoAndWritesNothing) {
  InitDialogs();  // message boxes as the program shows them, logged as every dialog is
  Sql("UPDATE memAlias SET tname = '', trootvalue = 7");  // a list row naming no table
  Open();
  ChooseRow(W->TableAlisTree, 1);
  Pump();
  ASSERT_FALSE(LibDataModule->MemTable->Active());
  AnswerButton(mrOk);
  W->N14Click(nullptr);
  EXPECT_EQ(PendingDialogAnswers(), 0) << "nothing was said";
  ASSERT_EQ(DialogLog().size(), 1u);
  EXPECT_NE(U8(DialogLog()[0].Text).find("请先在“目录”里选择一个叙述表"), std::string::npos);
  EXPECT_EQ(Query("SELECT group_concat(trootvalue) FROM memAlias"), "7");
}

TEST_F(NarrativeWindowTest, BodyTextAndNodesAreWrittenToTheFile) {
  OpenOnMem1();
  Select(W->LibraryTree, 2);
  Pump();
  W->MetedateText2TxtEdit->SetFocus();
  Pump();
  EXPECT_EQ(W->RememberedEditor(), W->MetedateText2TxtEdit);
  EXPECT_EQ(LibDataModule->CurrentEditor, W->MetedateText2TxtEdit);
  hb->CommitText("清晨，林远来到小镇。");
  Pump();
  W->LibraryTree->SetFocus();
  Pump();
  W->save();
  EXPECT_EQ(Query("SELECT ttext2 FROM mem1 WHERE tid = 2"), "清晨，林远来到小镇。");
  // The property pane's editor shows the same body text.
  EXPECT_EQ(U8(W->MetedateText1TxtEdit->Text()), "清晨，林远来到小镇。");
  // A node added under 开端, the window's own "保存".
  Select(W->LibraryTree, 1);
  W->MenuItem1Click(nullptr);
  Pump();
  W->kxBarButton8Click(nullptr);
  EXPECT_EQ(Query("SELECT tparent, tname FROM mem1 WHERE tid > 3"), "1:节点");
  // "下一条" from 初到小镇 and "上一条" back.
  Select(W->LibraryTree, 2);
  W->kxBarButton7Click(nullptr);
  EXPECT_EQ(LibDataModule->MemTable->FieldByName("tid")->AsInteger(), 3);
  W->kxBarButton6Click(nullptr);
  EXPECT_EQ(LibDataModule->MemTable->FieldByName("tid")->AsInteger(), 2);
  // The organisation chart shows the table; "编辑名称" edits its selected node.
  W->kxDockPanel3->Activate();
  Pump();
  TkxDbOcNode* n = W->MduleOrgChart->FindNode(Variant(3));
  ASSERT_NE(n, nullptr);
  W->MduleOrgChart->SetSelected(n);
  W->ChartEditorClick(nullptr);
  EXPECT_TRUE(W->MduleOrgChart->IsEditing());
  EXPECT_EQ(Query("PRAGMA integrity_check"), "ok");
}

TEST_F(NarrativeWindowTest, TheDesignerOpensWithoutATableAndItsResultIsThenDropped) {
  Sql("UPDATE memAlias SET trootvalue = 0");
  Open();
  LibDataModule->MemTable->Close();
  int shown = 0;
  PushModalScript([&](TCustomForm* f) {
    ++shown;
    EXPECT_EQ(U8(f->Caption()), "Penvarro写作 图形设计器");
    f->SetModalResult(mrOk);
  });
  W->ToolButton1Click(nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(LibDataModule->MemTable->Active());
  // With the table open, the chart goes into the node's ttext7.
  ChooseRow(W->TableAlisTree, 1);
  Pump();
  W->LibraryTree->FullExpand();
  Select(W->LibraryTree, 3);
  W->kxFlowChart1->CreateObject(10, 10, 80, 40, fskRectangle);
  PushModalScript([](TCustomForm* f) { f->SetModalResult(mrOk); });
  W->ToolButton1Click(nullptr);
  W->save();
  EXPECT_EQ(Query("SELECT tid FROM mem1 WHERE length(ttext7) > 0"), "3");
  W->showGrapgh->SetChecked(true);
  Select(W->LibraryTree, 2);
  W->LibraryTreeClick(nullptr);
  EXPECT_EQ(W->kxFlowChart1->ObjectCount(), 0);
  Select(W->LibraryTree, 3);
  W->LibraryTreeClick(nullptr);
  EXPECT_EQ(W->kxFlowChart1->ObjectCount(), 1);
}

TEST_F(NarrativeWindowTest, ClosingBeforeAnEditorHadTheFocusSavesAndCloses) {
  OpenOnMem1();
  Select(W->LibraryTree, 3);
  LibDataModule->MemTable->Edit();
  LibDataModule->MemTable->FieldByName("tname")->SetAsString(A("重逢"));
  LibDataModule->MemTable->Post();
  EXPECT_EQ(W->RememberedEditor(), nullptr);
  W->Close();
  Pump();
  EXPECT_EQ(Query("SELECT tname FROM mem1 WHERE tid = 3"), "重逢");
  for (int i = 0; i < Application->ComponentCount(); ++i)
    EXPECT_EQ(dynamic_cast<TMetaDataForm*>(Application->Components(i)), nullptr);
}

}  // namespace

namespace {

// The narrative window's menus are bar pop-ups opened by the right button,
// worked with the mouse and the keys: "添加" and "编辑" on nodes of the tree,
// "聚焦" on another, and the text's own "保存" after typing and "查找".
TEST_F(NarrativeWindowTest, TheRightButtonMenusOfTheTreeAndTheTextWork) {
  OpenOnMem1();
  MainForm->SetBounds(0, 0, 1100, 750);
  Pump();
  auto rightClick = [this](TPoint P, int Downs) {
    ClickAt(P);
    PickFromMenu(P, Downs);
  };
  auto label = [this](int Key) {
    TTreeNode* n = NodeOf(W->LibraryTree, Key);
    n->MakeVisible();
    Pump();
    const TRect r = n->DisplayRect(true);
    return W->LibraryTree->ClientToScreen(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  };
  const std::string before = Query("SELECT count(*) FROM mem1");
  rightClick(label(1), 1);  // 添加
  W->kxBarButton8Click(nullptr);
  EXPECT_EQ(Query("SELECT count(*) FROM mem1"), std::to_string(std::stoi(before) + 1));
  EXPECT_EQ(Query("SELECT tparent || ':' || tname FROM mem1 ORDER BY tid DESC LIMIT 1"), "1:节点");
  // "编辑", the second item, leaves the right-clicked node in label editing
  // once the press is over
  Select(W->LibraryTree, 3);
  Pump();
  rightClick(label(3), 2);
  EXPECT_TRUE(W->LibraryTree->IsEditing());
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(W->LibraryTree->IsEditing());
  // the body text typed and saved from its own menu's "保存", the eighth item
  W->kxDockPanel1->Activate();
  Pump();
  Select(W->LibraryTree, 2);
  Pump();
  const TPoint text = At(W->MetedateText2TxtEdit, 200, 40);
  hb->AdvanceClock(2000);
  hb->Click(text.x, text.y);
  Pump();
  ASSERT_EQ(GetFocus(), W->MetedateText2TxtEdit->Handle());
  hb->Key(VK_END, HeadlessBackend::Ctrl);
  hb->CommitText("夜深了。");
  Pump();
  rightClick(text, 8);
  EXPECT_NE(Query("SELECT ttext2 FROM mem1 WHERE tid = 2").find("夜深了。"), std::string::npos);
  // "查找", the first item: the find box opened from the menu takes the typed
  // word, and Enter finds it in the text
  int shown = 0;
  PushModalScript([&](TCustomForm* f) {
    ++shown;
    EXPECT_EQ(U8(f->Caption()), "查找");
    hb->CommitText("夜深");
    hb->Key(VK_RETURN);
  });
  rightClick(At(W->MetedateText2TxtEdit, 40, 8), 1);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(U8(W->MetedateText2TxtEdit->GetSelText()), "夜深");
  // "聚焦", the ninth item of the tree's menu, on 开端
  rightClick(label(1), 9);
  EXPECT_EQ(Query("SELECT trootvalue FROM memAlias WHERE tid = 1"), "1");
  EXPECT_EQ(NodeOf(W->LibraryTree, 1), nullptr);
}

}  // namespace

namespace {

// Esc over body text not yet saved asks before the typing goes; kept, the
// typing goes to the file with the move to another node and is there when
// the author comes back.
TEST_F(NarrativeWindowTest, EscInTheTextAsksBeforeTheTypingGoesAndKeptTypingSurvivesAnotherNode) {
  InitDialogs();  // message boxes as the program shows them, logged as every dialog is
  OpenOnMem1();
  MainForm->SetBounds(0, 0, 1100, 750);
  Pump();
  ClickNode(W->LibraryTree, 2);
  W->kxDockPanel1->Activate();  // the text's panel
  Pump();
  TDBTxtEdit* e = W->MetedateText2TxtEdit;
  const std::string typed = U8(e->Lines()->GetText()) + "夜深了。";
  TypeAtEnd(e, "夜深了。");
  ASSERT_EQ(U8(e->Lines()->GetText()), typed);
  ClearDialogLog();
  AnswerButton(mrCancel);
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(PendingDialogAnswers(), 0) << "Esc asked nothing";
  ASSERT_EQ(DialogLog().size(), 1u) << U8(e->Lines()->GetText()) << "/" << U8(e->Field()->AsString()) << "/"
                                    << (GetFocus() == e->Handle());
  EXPECT_NE(U8(DialogLog()[0].Text).find("放弃正在写的文字"), std::string::npos);
  EXPECT_EQ(U8(e->Lines()->GetText()), typed);
  ClickNode(W->LibraryTree, 3);
  ClickNode(W->LibraryTree, 2);
  EXPECT_EQ(U8(e->Lines()->GetText()), typed);
  EXPECT_EQ(Query("SELECT ttext2 FROM mem1 WHERE tid = 2"), typed);
  EXPECT_EQ(Query("PRAGMA integrity_check"), "ok");
}

// Another program takes the node (or its whole table) out of the file while
// its text is being written: the text's 保存 cannot store it, and the author
// is told so in Chinese, with what to do, never in the data layer's English.
TEST_F(NarrativeWindowTest, ASaveTheFileRefusesIsToldInChineseWithWhatToDo) {
  InitDialogs();  // message boxes as the program shows them, logged as every dialog is
  // each case writes into a node of its own: the node the first takes out of
  // the file is gone from the tree once the refused edit is given up
  const struct {
    int node;
    const char* sql;
    const char* told;  // UTF-8, part of what the author is told
  } cases[] = {
      {2, "DELETE FROM mem1 WHERE tid = 2", "这条记录在文件里已经被别的程序"},
      {3, "DROP TABLE mem1", "找不到表“mem1”。\n\n这个表已经不在文件里了"},
  };
  OpenOnMem1();
  MainForm->SetBounds(0, 0, 1100, 750);
  Pump();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    ClickNode(W->LibraryTree, c.node);
    W->kxDockPanel1->Activate();  // the text's panel
    Pump();
    TDBTxtEdit* e = W->MetedateText2TxtEdit;
    TypeAtEnd(e, "夜深了。");
    Sql(c.sql);
    ClearDialogLog();
    AnswerButton(mrOk);
    PickFromMenu(At(e, 200, 10), 8);  // the text's 保存
    EXPECT_EQ(PendingDialogAnswers(), 0) << "nothing was said";
    std::string said;
    for (const TDialogRecord& r : DialogLog()) said += U8(r.Text) + "|";
    EXPECT_EQ(said.find("Row cannot"), std::string::npos) << said;
    EXPECT_NE(said.find(c.told), std::string::npos) << said;
    EXPECT_NE(said.find("请先把正在写的文字复制下来"), std::string::npos) << said;
    ClearDialogAnswers();
    if (LibDataModule->MemTable->State() != dsBrowse) LibDataModule->MemTable->Cancel();
  }
}

// A node being added to an empty table (its record not yet stored): its name
// typed, then body text, then Escape. Escape brings back what the record
// holds, nothing, and Ctrl+Z brings the typing back, as in a stored node; the
// text's "保存" then stores both.
TEST_F(NarrativeWindowTest, EscapeInTheTextOfANodeBeingAddedIsTakenBackByCtrlZ) {
  Sql("DELETE FROM mem1");
  OpenOnMem1();
  MainForm->SetBounds(0, 0, 1100, 750);
  Pump();
  TypeAtEnd(W->DBEdit5, "雨夜");
  ASSERT_EQ(LibDataModule->MemTable->State(), dsInsert);
  W->kxDockPanel1->Activate();
  Pump();
  TDBTxtEdit* e = W->MetedateText2TxtEdit;
  TypeAtEnd(e, "夜深了。");
  ASSERT_EQ(U8(e->Lines()->GetText()), "夜深了。");
  AnswerButton(mrOk);  // Esc asks before the typing goes: the author lets it go
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(PendingDialogAnswers(), 0);
  EXPECT_EQ(U8(e->Lines()->GetText()), "");
  hb->Key('Z', HeadlessBackend::Ctrl);
  Pump();
  EXPECT_EQ(U8(e->Lines()->GetText()), "夜深了。") << "Ctrl+Z brings the typing back";
  PickFromMenu(At(e, 200, 10), 8);  // the text's 保存
  EXPECT_EQ(Query("SELECT tname || ':' || ttext2 FROM mem1"), "雨夜:夜深了。");
}

// The text's right-button menu searches while the author points away from
// any match: "查找" selects the first match, "下一个" the following ones,
// "上一个" goes back (right after "下一个" it finds the same match again,
// the search ending at the caret); the press that opened the menu does not
// take the found match's selection away afterwards.
TEST_F(NarrativeWindowTest, TheTextMenusSearchesKeepTheMatchSelected) {
  OpenOnMem1();
  MainForm->SetBounds(0, 0, 1100, 750);
  Pump();
  W->kxDockPanel1->Activate();
  Pump();
  ClickNode(W->LibraryTree, 2);
  TDBTxtEdit* e = W->MetedateText2TxtEdit;
  TypeAtEnd(e, "雨停了，");
  hb->Key(VK_RETURN);
  hb->CommitText("雨又下了。");
  hb->Key(VK_RETURN);
  hb->CommitText("雨");
  Pump();
  ASSERT_EQ(e->Lines()->Count(), 3);
  const TPoint away = At(e, 400, e->LineHeight() / 2);  // past the end of the first line
  PushModalScript([&](TCustomForm* f) {
    EXPECT_EQ(U8(f->Caption()), "查找");
    hb->CommitText("雨");
    hb->Key(VK_RETURN);
  });
  const struct {
    const char* Item;
    int Downs, Line;
  } steps[] = {{"查找", 1, 1},   {"下一个", 3, 2}, {"下一个", 3, 3},
               {"上一个", 2, 3}, {"上一个", 2, 2}, {"上一个", 2, 1}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Item + std::to_string(s.Line));
    PickFromMenu(away, s.Downs);
    EXPECT_EQ(U8(e->GetSelText()), "雨");
    EXPECT_EQ(e->GetSelectionStart(), (TBufferCoord{1, s.Line}));
  }
  EXPECT_EQ(PendingModalScriptSteps(), 0);
}

}  // namespace

namespace {

// The property pane's editor and the main text show one field, the body
// text of the node shown. Text typed into the pane's editor, after the
// window's timed save, reaches the field when the editor is left; the main
// text shows it then.
class NarrativeTwoEditorsTest : public NarrativeWindowTest {
 protected:
  TDBTxtEdit *Pane = nullptr, *Text = nullptr;
  std::string Key, Stored;
  std::string FileText() { return Query("SELECT ifnull(ttext2, '') FROM mem1 WHERE tid = " + Key); }
  void TypeIntoThePane(const char* Typed) {
    Open();
    ChooseRow(W->TableAlisTree, 1);
    MainForm->SetBounds(0, 0, 1100, 750);
    Pump();
    Key = std::to_string(LibDataModule->MemTable->FieldByName("tid")->AsInteger());
    Stored = FileText();
    W->leftPanel2->Activate();  // 属性
    Pump();
    Pane = W->MetedateText1TxtEdit;
    Text = W->MetedateText2TxtEdit;
    Wait(600000);  // the timed save
    TypeAtEnd(Pane, Typed);
  }
};

// The pane's editor left by pressing the mouse on the property pane and
// letting it go off the window, then Escape there: the edit is abandoned,
// both editors show what the record holds, and text typed into the main text
// afterwards is stored without the abandoned text.
TEST_F(NarrativeTwoEditorsTest, TextAbandonedByEscapeInThePropertyPaneLeavesBothEditorsShowingTheRecord) {
  TypeIntoThePane("雨停了。");
  const TPoint p = At(W->kxDBInspector, 20, 8);
  hb->AdvanceClock(2000);
  hb->MouseMove(p.x, p.y);
  Pump();
  hb->MouseDown(p.x, p.y);
  Pump();
  for (int i = 1; i <= 3; ++i) {
    hb->MouseMove(p.x - 100 * i, p.y - 100 * i);
    Pump();
  }
  hb->MouseUp(p.x - 300, p.y - 300);
  Pump();
  ASSERT_EQ(U8(Text->Lines()->GetText()), Stored + "雨停了。");
  hb->Key(VK_ESCAPE);
  Pump();
  ASSERT_EQ(LibDataModule->MemTable->State(), dsBrowse);
  EXPECT_EQ(U8(Pane->Lines()->GetText()), Stored);
  EXPECT_EQ(U8(Text->Lines()->GetText()), Stored) << "the main text still shows the abandoned text";
  TypeAtEnd(Text, "夜深了。");
  PickFromMenu(At(Text, 200, 10), 8);  // the text's 保存
  EXPECT_EQ(FileText(), Stored + "夜深了。");
}

// The pane's editor left by a click into the main text, text typed there,
// then Escape: the main text shows the field's value again, the pane's text.
TEST_F(NarrativeTwoEditorsTest, EscapeInTheMainTextAfterThePaneWasLeftShowsThePanesText) {
  TypeIntoThePane("雨停了。");
  TypeAtEnd(Text, "夜深了。");
  ASSERT_EQ(U8(Text->Lines()->GetText()), Stored + "雨停了。夜深了。");
  AnswerButton(mrOk);  // Esc asks before the typing goes: the author lets it go
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(PendingDialogAnswers(), 0);
  EXPECT_EQ(U8(Text->Lines()->GetText()), Stored + "雨停了。") << "Escape left the typing in place";
  PickFromMenu(At(Text, 200, 10), 8);  // the text's 保存
  EXPECT_EQ(FileText(), Stored + "雨停了。");
}

}  // namespace

namespace {

// A second narrative window opened while the first shows 叙事素材 with a node
// picked and copied: until a table is chosen in its own chooser, the commands
// of its tree, its chart and its 图形 bar that act on a node write nothing into
// the file, add nothing to its tree and export nothing; the author is told in
// Chinese to choose a table first. Chosen, 聚焦 focuses as usual.
TEST_F(NarrativeWindowTest, WithNoTableChosenHereTheNodeCommandsChangeNothingAndSaySo) {
  InitDialogs();  // message boxes as the program shows them, logged as every dialog is
  OpenOnMem1();
  MainForm->SetBounds(0, 0, 1100, 750);
  Pump();
  ClickNode(W->LibraryTree, 2);
  PickFromMenu(LabelPoint(W->LibraryTree, NodeOf(W->LibraryTree, 2)), 7);  // 复制节点
  auto* second = OpenFromMenu<TMetaDataForm>(MainForm->N4);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, W);
  Pump();
  ASSERT_TRUE(LibDataModule->MemTable->Active());
  ASSERT_EQ(second->LibraryTree->Items()->Count(), 0);
  const std::string state =
      "SELECT (SELECT group_concat(trootvalue) FROM memAlias) || '/' || group_concat(tid || ',' || tparent || ',' || "
      "tname || ',' || ifnull(length(ttext7), 0) || ',' || ifnull(tchartcolor, '-'), ';') FROM mem1";
  const std::string before = Query(state);
  auto toldToChoose = [this](const char* What) {
    EXPECT_EQ(PendingDialogAnswers(), 0) << What << ": nothing was said";
    std::string said;
    for (const TDialogRecord& r : DialogLog()) said += U8(r.Text) + "|";
    EXPECT_NE(said.find("请先在“目录”里选择一个叙述表"), std::string::npos) << What << ": " << said;
    ClearDialogAnswers();
    ClearDialogLog();
  };
  const TPoint inTree = At(second->LibraryTree, 60, 60);
  const struct {
    const char* Item;
    int Downs;
  } treeItems[] = {{"添加", 1}, {"粘贴节点", 8}, {"聚焦", 9}, {"输出", 11}};
  for (const auto& c : treeItems) {
    SCOPED_TRACE(c.Item);
    ClearDialogLog();
    AnswerButton(mrOk);
    PickFromMenu(inTree, c.Downs);
    toldToChoose(c.Item);
    EXPECT_EQ(Query(state), before);
    EXPECT_EQ(TreeText(second->LibraryTree), "");
  }
  // the chart's 添加, and 保存 on the 图形 bar
  second->kxDockPanel3->Activate();
  Pump();
  ClearDialogLog();
  AnswerButton(mrOk);
  PickFromMenu(At(second->MduleOrgChart, 60, 60), 1);
  toldToChoose("the chart's 添加");
  EXPECT_EQ(Query(state), before);
  EXPECT_EQ(TreeText(second->LibraryTree), "");
  second->kxDockPanel2->Activate();
  Pump();
  TkxBarItem* save = second->kxBarManager1->ItemByName("ToolButton5");
  ASSERT_NE(save, nullptr);
  ASSERT_EQ(save->LinkCount(), 1);
  TkxBarItemLink* link = save->Links(0);
  ASSERT_NE(link->BarControl(), nullptr);
  const TRect r = link->ItemRect();
  ClearDialogLog();
  AnswerButton(mrOk);
  ClickAt(link->BarControl()->ClientToScreen(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
  toldToChoose("图形 保存");
  EXPECT_EQ(Query(state), before);
  EXPECT_TRUE(std::filesystem::is_empty(Root + "out")) << "输出 wrote files";
  // chosen in this window, 聚焦 writes the focus of its own tree
  ChooseRow(second->TableAlisTree, 1);
  Pump();
  second->LibraryTree->FullExpand();
  Pump();
  TTreeNode* top = NodeOf(second->LibraryTree, 1);
  ASSERT_NE(top, nullptr) << TreeText(second->LibraryTree);
  ClickNode(second->LibraryTree, 1);
  PickFromMenu(LabelPoint(second->LibraryTree, top), 9);
  EXPECT_EQ(DialogLog().size(), 0u);
  EXPECT_EQ(Query("SELECT trootvalue FROM memAlias WHERE tid = 1"), "1");
}

}  // namespace
