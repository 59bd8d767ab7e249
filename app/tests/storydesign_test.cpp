// The story design window opened from a story window on copies of the
// shipped library and template: the hand-over, the views of the novel tree,
// drops between the three trees, the choosers and path lists, the set-up run
// on showing only, and edits that reach the file.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/storydesign.h"
#include "app/tests/toolwindowtest.h"

namespace {

class StoryDesignTest : public ToolWindowTest {
 protected:
  TStoryModuleDesigner* D = nullptr;
  // The novel 甲 (乙, 丙 (丁)) and 戊, opened in the story window, then the
  // design window from the story window's command.
  void OpenDesign(int View = 0, int Root = -1) {
    AddNodes({{1, 0, "甲"}, {2, 1, "乙"}, {3, 1, "丙"}, {4, 3, "丁"}, {5, 0, "戊"}});
    Sql("UPDATE ClientUserTable SET tcurrentView = " + std::to_string(View) + ", trootvalue = " + std::to_string(Root));
    ASSERT_NE(Open(), nullptr);
    ASSERT_NE(StoryWindowHooks().StoryDesign, nullptr);
    W->N27Click(nullptr);
    Pump();
    D = Child<TStoryModuleDesigner>();
    ASSERT_NE(D, nullptr);
    ASSERT_EQ(D->Owner(), Application);
    D->RightTree->FullExpand();
  }
  // Brings the dock panel that holds Control to the front.
  void ShowPanelOf(TControl* Control) {
    TWinControl* p = Control->Parent();
    while (p && !dynamic_cast<TkxDockPanel*>(p)) p = p->Parent();
    ASSERT_NE(p, nullptr);
    static_cast<TkxDockPanel*>(p)->Activate();
    Pump();
  }
  void ChooseLibraryTable(int AliasKey) {
    D->libTree->SetKeyValue(Variant(AliasKey));
    D->libTreeCloseUp(D->libTree, true);
    D->LeftTree->FullExpand();
  }
  std::string Novel(const std::string& Columns, const std::string& Where = "1") {
    pvsql::Db db(StoryFile);
    pvsql::Stmt st(db, "SELECT " + Columns + " FROM Story1 WHERE " + Where + " ORDER BY tid");
    std::string s;
    while (st.Step()) {
      if (!s.empty()) s += ";";
      for (int i = 0; i < st.ColumnCount(); ++i)
        s += (i ? ":" : "") + std::string(st.Type(i) == pvsql::ColType::Null ? "-" : st.Text(i));
    }
    return s;
  }
};

TEST_F(StoryDesignTest, TheStoryWindowHandsOverItsNovelAndAnEditReachesTheFile) {
  OpenDesign();
  EXPECT_EQ(U8(D->Caption()), "故事设计");
  EXPECT_EQ(D->WindowState(), wsMaximized);
  ASSERT_TRUE(D->StoryTable->Active());
  EXPECT_EQ(D->StoryTable->TableName(), "Story1");
  EXPECT_NE(D->StoryTable->Connection(), W->StoryConnection);  // a dataset of its own
  EXPECT_TRUE(LibDataModule->StoryTable->Active());
  EXPECT_EQ(LibDataModule->StoryTable->TableName(), "story1");
  EXPECT_EQ(TreeText(D->RightTree), "01.甲|  02.乙|  03.丙|    04.丁|05.戊");
  // Typing into the body text of 丙 and saving writes the file.
  NodeOf(D->RightTree, 3)->SetSelected(true);
  D->RightTreeClick(nullptr);
  D->DBTxtEdit5->SetFocus();
  Pump();
  EXPECT_EQ(D->CurrentEditor(), D->DBTxtEdit5);
  hb->Key(VK_END, hb->Ctrl);
  hb->CommitText("，夜深了");
  Pump();
  D->Timer1Timer(nullptr);
  EXPECT_EQ(Novel("ttext2", "tid = 3"), "丙的正文，夜深了");
  // Typed and closed at once: the text is in the file too.
  hb->CommitText("。");
  Pump();
  D->Close();
  Pump();
  EXPECT_EQ(Child<TStoryModuleDesigner>(), nullptr);
  EXPECT_EQ(Novel("ttext2", "tid = 3"), "丙的正文，夜深了。");
}

// A story another program holds (locked as a running Penvarro locks it; the
// flock tool holds the lock until its input ends) opens for reading only,
// said once and in the window's title; the design window opened from it
// writes nothing either.
TEST_F(StoryDesignTest, AStoryAnotherProgramHoldsIsOnlyReadInTheDesignWindowToo) {
  InitDialogs();  // errors the message loop shows are logged as every message box is
  HeldByAnotherProcess held(StoryFile);
  ASSERT_TRUE(held.Held()) << "the flock tool did not start";
  AnswerButton(mrOk);
  OpenDesign();
  EXPECT_EQ(PendingDialogAnswers(), 0) << "the story opened without a word";
  ASSERT_FALSE(DialogLog().empty());
  EXPECT_NE(U8(DialogLog()[0].Text).find("已经在另一个 Penvarro 里打开了"), std::string::npos);
  EXPECT_NE(U8(W->Caption()).find("（只读）"), std::string::npos) << U8(W->Caption());
  const std::string before = Novel("ttext2");
  NodeOf(D->RightTree, 3)->SetSelected(true);
  D->RightTreeClick(nullptr);
  D->DBTxtEdit5->SetFocus();
  Pump();
  hb->Key(VK_END, hb->Ctrl);
  // the typing is refused, and the author told why
  ClearDialogLog();
  AnswerButton(mrOk);
  hb->CommitText("，夜深了");
  Pump();
  EXPECT_EQ(PendingDialogAnswers(), 0) << "the typing was refused without a word";
  ASSERT_FALSE(DialogLog().empty());
  EXPECT_NE(U8(DialogLog()[0].Text).find("只能阅读"), std::string::npos) << U8(DialogLog()[0].Text);
  D->Timer1Timer(nullptr);
  D->Close();
  Pump();
  EXPECT_EQ(Novel("ttext2"), before);
}

TEST_F(StoryDesignTest, EachViewArrangesTheNovelTreeAndIsNotWrittenBack) {
  OpenDesign();
  FileSql(StoryFile, "UPDATE Story1 SET tview4 = CASE tid WHEN 2 THEN 1 WHEN 5 THEN 3 ELSE 0 END, tviewname4 = 'a' || tid");
  D->StoryTable->Refresh();
  const struct {
    void (*Command)(TStoryModuleDesigner*);
    bool Scene;  // 场景 ticked
    const char* Parent;
    const char* Order;
    const char* Label;
    const char* Tree;
  } cases[] = {
      {[](TStoryModuleDesigner* d) { d->N35Click(nullptr); }, true, "tview4", "tviewname4", "人物", "a1.甲|  a2.乙|a3.丙|  a5.戊|a4.丁"},
      {[](TStoryModuleDesigner* d) { d->N35Click(nullptr); }, false, "tview4", "tviewname4", "人物", "a1|  a2|a3|  a5|a4"},
      {[](TStoryModuleDesigner* d) { d->N40Click(nullptr); }, true, "tview8", "tviewname8", "角度", ""},
      {[](TStoryModuleDesigner* d) { d->N31Click(nullptr); }, false, "tparent", "tsortid", "场景", "01.甲|  02.乙|  03.丙|    04.丁|05.戊"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    D->CheckBox1->SetChecked(c.Scene);
    c.Command(D);
    D->RightTree->FullExpand();
    EXPECT_EQ(D->RightTree->ParentField(), c.Parent);
    EXPECT_EQ(D->storyChart->ParentFieldName(), c.Parent);
    EXPECT_EQ(D->DBEdit1->DataField(), c.Order);
    EXPECT_EQ(U8(D->ViewLabel->Caption()), c.Label);
    if (*c.Tree) {
      EXPECT_EQ(TreeText(D->RightTree), c.Tree);
    }
  }
  EXPECT_EQ(Query("SELECT tcurrentView FROM ClientUserTable WHERE tid = 1"), "0");
  // "添加" from the tree in view 3 labels the node in tviewname3; from the
  // chart it takes the scene view's defaults.
  D->N34Click(nullptr);
  D->RightTree->FullExpand();
  NodeOf(D->RightTree, 1)->SetSelected(true);
  D->MenuItem1Click(nullptr);
  Pump();
  EXPECT_EQ(Novel("tname, tview3, tviewname3 IS NOT NULL, tsortid IS NULL", "tid > 5"), "节点:1:1:1");
  NodeOf(D->RightTree, 1)->SetSelected(true);
  D->MenuItem11Click(nullptr);
  Pump();
  EXPECT_EQ(Novel("tviewname3 IS NULL, tsortid IS NOT NULL", "tid > 6"), "1:1");
}

// Drops: the tree that receives the drop decides. Onto the novel or the
// template a node moves: within the tree it changes its parent, from another
// tree it arrives with its subtree and leaves the tree and table it came
// from. Onto the library everything copies. Each file holds the result at
// once, read by a connection of its own. (The library and the template are
// pages of one control: no drag goes between them.)
TEST_F(StoryDesignTest, DropsOntoTheNovelOrTheTemplateMoveAndOntoTheLibraryCopy) {
  OpenDesign();
  ChooseLibraryTable(1);
  D->kxDBTreeView1->FullExpand();
  TLibDataModule* m = LibDataModule;
  enum Side { Library, Template, Story };
  auto tree = [&](Side s) { return s == Library ? D->LeftTree : s == Template ? D->kxDBTreeView1 : D->RightTree; };
  auto rows = [&](const char* Table) {
    return FileQuery(Lib(), std::string("SELECT group_concat(tparent || ':' || tname, ';') FROM (SELECT * FROM ") +
                                Table + " ORDER BY tid)");
  };
  const struct {
    Side From;
    int FromKey;
    Side To;
    int ToKey;
    bool Ctrl;
    // afterwards: tparent:tname of the rows of the novel, the design-element
    // table and the template table, by key
    const char* Novel;
    const char* Library;
    const char* Template;
  } cases[] = {
      {Library, 2, Story, 5, false, "0:甲;1:乙;1:丙;3:丁;0:戊;5:主角：林远", "0:人物;1:配角：苏晴;0:地点;4:青石镇",
       "0:第一幕：铺垫;0:第二幕：对抗;0:第三幕：结局;1:引子"},
      {Template, 1, Story, 5, false, "0:甲;1:乙;1:丙;3:丁;0:戊;5:主角：林远;5:第一幕：铺垫;7:引子",
       "0:人物;1:配角：苏晴;0:地点;4:青石镇", "0:第二幕：对抗;0:第三幕：结局"},
      {Story, 4, Story, 5, false, "0:甲;1:乙;1:丙;5:丁;0:戊;5:主角：林远;5:第一幕：铺垫;7:引子",
       "0:人物;1:配角：苏晴;0:地点;4:青石镇", "0:第二幕：对抗;0:第三幕：结局"},
      {Story, 4, Story, 1, true,  // Ctrl changes nothing
       "0:甲;1:乙;1:丙;1:丁;0:戊;5:主角：林远;5:第一幕：铺垫;7:引子", "0:人物;1:配角：苏晴;0:地点;4:青石镇",
       "0:第二幕：对抗;0:第三幕：结局"},
      {Story, 3, Library, 4, false, "0:甲;1:乙;1:丙;1:丁;0:戊;5:主角：林远;5:第一幕：铺垫;7:引子",
       "0:人物;1:配角：苏晴;0:地点;4:青石镇;4:丙", "0:第二幕：对抗;0:第三幕：结局"},
      {Story, 2, Template, 3, false, "0:甲;1:丙;1:丁;0:戊;5:主角：林远;5:第一幕：铺垫;7:引子",
       "0:人物;1:配角：苏晴;0:地点;4:青石镇;4:丙", "0:第二幕：对抗;0:第三幕：结局;3:乙"},
      {Template, 3, Template, 2, false, "0:甲;1:丙;1:丁;0:戊;5:主角：林远;5:第一幕：铺垫;7:引子",
       "0:人物;1:配角：苏晴;0:地点;4:青石镇;4:丙", "0:第二幕：对抗;2:第三幕：结局;3:乙"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.FromKey) + " -> " + std::to_string(c.ToKey));
    // The library and the template share the left pages.
    const bool left = c.From == Template || c.To == Template;
    D->uxPageControl1->SetActivePage(left ? D->uxTabSheet2 : D->uxTabSheet1);
    Pump();
    tree(c.From)->FullExpand();
    tree(c.To)->FullExpand();
    DragNode(tree(c.From), c.FromKey, tree(c.To), c.ToKey, c.Ctrl);
    EXPECT_EQ(Novel("tparent || ':' || tname"), c.Novel);
    EXPECT_EQ(rows("region1"), c.Library);
    EXPECT_EQ(rows("story1"), c.Template);
  }
  EXPECT_TRUE(DialogLog().empty());
  EXPECT_TRUE(m->libTable->Active());
}

// A library node moved into the novel arrives whole: every field that both
// tables have, for the node and each of its descendants (but the dropped
// node's order label), and the library keeps none of them.
TEST_F(StoryDesignTest, ALibraryNodeMovedIntoTheNovelArrivesWithEveryField) {
  FillEveryField(Lib(), "region1");
  // Links that name a narrative table and node, as the choosers store them.
  FileSql(Lib(), "UPDATE region1 SET tlinktable = '1', tlinkpath = '2'");
  std::map<int, std::map<std::string, std::string>> sources;
  for (int id : {1, 2, 3}) sources[id] = Record(Lib(), "region1", "tid = " + std::to_string(id));
  OpenDesign();
  ChooseLibraryTable(1);
  DragNode(D->LeftTree, 1, D->RightTree, 5);
  EXPECT_EQ(FileQuery(Lib(), "SELECT group_concat(tid) FROM region1"), "4,5");
  EXPECT_EQ(Novel("tid || ':' || tparent", "tid > 5"), "6:5;7:6;8:6");
  for (const auto& [source, moved] : std::map<int, int>{{1, 6}, {2, 7}, {3, 8}}) {
    SCOPED_TRACE(source);
    const auto arrived = Record(StoryFile, "Story1", "tid = " + std::to_string(moved));
    int compared = 0;
    for (const auto& [column, value] : sources[source]) {
      if (column == "tid" || column == "tparent" || !arrived.count(column)) continue;
      // the node dropped takes the next free order label under 戊; its
      // children keep theirs
      EXPECT_EQ(arrived.at(column), column == "tsortid" && moved == 6 ? "'01'" : value) << column;
      ++compared;
    }
    EXPECT_GT(compared, 40);
  }
}

// The library's 地点 (with its child 青石镇) dragged with the mouse onto a
// novel node: it arrives with the colour the library gave it, which the
// novel's inspector shows as that colour (the tooltip background), and with
// the next free order label among its new siblings, so that tree, chart and
// file order agree; its child keeps its label. The library file no longer
// holds either.
TEST_F(StoryDesignTest, ALibraryNodeMovedIntoTheNovelKeepsItsColourAndTakesTheNextFreeOrder) {
  OpenDesign();
  ChooseLibraryTable(1);
  // 戊 gets a child 节点 from the novel tree's menu: order label 01
  NodeOf(D->RightTree, 5)->SetSelected(true);
  D->MenuItem1Click(nullptr);
  Pump();
  ASSERT_EQ(Novel("tid || ':' || tsortid || ':' || tname", "tparent = 5"), "6:01:节点");
  ASSERT_EQ(Novel("tchartcolor", "tid = 6"), std::to_string(int(clInfoBk)));
  // the shipped library keeps that colour in its unsigned spelling
  const std::string colour = FileQuery(Lib(), "SELECT tchartcolor FROM region1 WHERE tid = 4");
  ASSERT_EQ(colour, "4278190104");
  ASSERT_EQ(FileQuery(Lib(), "SELECT tsortid FROM region1 WHERE tid = 4"), "01");
  DragNode(D->LeftTree, 4, D->RightTree, 5);
  EXPECT_EQ(Novel("tsortid || ':' || tname", "tparent = 5"), "01:节点;02:地点");
  EXPECT_EQ(Novel("tsortid || ':' || tname", "tparent = 7"), "00:青石镇");
  EXPECT_EQ(Novel("tchartcolor", "tid >= 7"), colour + ";" + colour);
  EXPECT_EQ(FileQuery(Lib(), "SELECT count(*) FROM region1 WHERE tid IN (4, 5)"), "0");
  D->RightTree->FullExpand();
  EXPECT_EQ(TreeText(D->RightTree), "01.甲|  02.乙|  03.丙|    04.丁|05.戊|  01.节点|  02.地点|    00.青石镇");
  // and onto 甲, whose children carry 02 and 03: after them
  DragNode(D->LeftTree, 1, D->RightTree, 1);
  EXPECT_EQ(Novel("tsortid || ':' || tname", "tparent = 1"), "02:乙;03:丙;04:人物");
  // a novel node moved onto the template's 第一幕, whose child carries 00
  D->uxPageControl1->SetActivePage(D->uxTabSheet2);
  Pump();
  D->kxDBTreeView1->FullExpand();
  DragNode(D->RightTree, 4, D->kxDBTreeView1, 1);
  EXPECT_EQ(FileQuery(Lib(), "SELECT group_concat(tsortid || ':' || tname, ';') FROM "
                             "(SELECT * FROM story1 WHERE tparent = 1 ORDER BY tid)"),
            "00:引子;01:丁");

  // the novel's inspector shows the moved node's colour as it shows 节点's
  MainForm->SetBounds(0, 0, 1400, 1000);
  Pump();
  auto* row = dynamic_cast<TkxInspectorRow*>(D->FindComponent("right1RowColor"));
  ASSERT_NE(row, nullptr);
  const auto colourOf = [&](int Key) {
    ShowPanelOf(D->RightTree);
    ClickNode(D->RightTree, Key);
    ShowPanelOf(D->rightDBInspector1);
    return CellShot(D->rightDBInspector1, row);
  };
  const TRawImage moved = colourOf(7);
  EXPECT_GT(Count(moved, clInfoBk), (moved.Height - 6) * (moved.Height - 6)) << "no swatch of the colour";
  EXPECT_TRUE(colourOf(6).Pixels == moved.Pixels);
}

// The linked narrative texts of a template node and of a novel node typed
// into and the window closed with Ctrl+F4: the library file holds both at once.
TEST_F(StoryDesignTest, LinkedNarrativeTextsAreInTheFileAsSoonAsTheWindowCloses) {
  FileSql(Lib(), "UPDATE story1 SET tlinktable = '1', tlinkpath = '1' WHERE tid = 1");
  OpenDesign();
  FileSql(StoryFile, "UPDATE Story1 SET tlinktable = '1', tlinkpath = '1' WHERE tid = 3");
  D->StoryTable->Refresh();
  D->uxPageControl1->SetActivePage(D->uxTabSheet2);
  Pump();
  D->kxDBTreeView1->FullExpand();
  ClickNode(D->kxDBTreeView1, 1);
  ShowPanelOf(D->memTree2);
  ClickNode(D->memTree2, 2);
  ShowPanelOf(D->DBTxtEdit4);
  TypeAtEnd(D->DBTxtEdit4, "雾起");
  ClickNode(D->RightTree, 3);
  ShowPanelOf(D->memTree3);
  ClickNode(D->memTree3, 3);
  ShowPanelOf(D->DBTxtEdit3);
  TypeAtEnd(D->DBTxtEdit3, "夜深");
  hb->Key(VK_F4, HeadlessBackend::Ctrl);
  Pump();
  EXPECT_EQ(Child<TStoryModuleDesigner>(), nullptr);
  EXPECT_EQ(FileQuery(Lib(), "SELECT group_concat(tid) FROM mem1 WHERE ttext2 LIKE '%雾起'"), "2");
  EXPECT_EQ(FileQuery(Lib(), "SELECT group_concat(tid) FROM mem1 WHERE ttext2 LIKE '%夜深'"), "3");
}

// The set-up runs when the window is shown: painting it keeps what "全局"
// and "聚焦" did; the next view change brings the handed-over focus back.
TEST_F(StoryDesignTest, FocusAndWholeTreeLastUntilTheNextViewChange) {
  OpenDesign(0, 1);
  EXPECT_EQ(D->FocusRoot, 1);
  EXPECT_EQ(TreeText(D->RightTree), "02.乙|03.丙|  04.丁");
  D->N43Click(nullptr);
  D->RightTree->FullExpand();
  EXPECT_EQ(TreeText(D->RightTree), "01.甲|  02.乙|  03.丙|    04.丁|05.戊");
  D->Invalidate();
  D->Repaint();
  Pump();
  EXPECT_EQ(TreeText(D->RightTree), "01.甲|  02.乙|  03.丙|    04.丁|05.戊");
  // 聚焦 on 丙 shows 丙's children.
  NodeOf(D->RightTree, 3)->SetSelected(true);
  D->N42Click(nullptr);
  D->RightTree->FullExpand();
  EXPECT_EQ(TreeText(D->RightTree), "04.丁");
  EXPECT_EQ(D->FocusRoot, 1);
  D->N31Click(nullptr);
  D->RightTree->FullExpand();
  EXPECT_EQ(TreeText(D->RightTree), "02.乙|03.丙|  04.丁");
}

TEST_F(StoryDesignTest, ChoosersAndClicksOnEmptySidesOpenNothingAndRaiseNothing) {
  OpenDesign();
  TLibDataModule* m = LibDataModule;
  // Clicks before any table is chosen, and a close-up that picked nothing.
  m->libTable->Close();
  D->libTree->SetKeyValue(Variant());
  D->libTreeCloseUp(D->libTree, false);
  EXPECT_FALSE(m->libTable->Active());
  EXPECT_NO_THROW(D->LeftTreeClick(nullptr));
  EXPECT_NO_THROW(D->libChartClick(nullptr));
  EXPECT_NO_THROW(D->linkpathMouseDown(nullptr, mbLeft, {}, 0, 0));
  EXPECT_NO_THROW(D->libflowchartSaveBtnClick(nullptr));
  // A table whose alias row names no table leaves the library side empty.
  FileSql(Lib(), "INSERT INTO TableAlias (tid, tparent, tname, tsortid) VALUES (2, 1, '', '空')");
  m->libAliasTable->Close();
  m->libAliasTable->Open();
  ChooseLibraryTable(1);
  EXPECT_TRUE(m->libTable->Active());
  ChooseLibraryTable(2);
  EXPECT_FALSE(m->libTable->Active());
  EXPECT_EQ(TreeText(D->LeftTree), "");
  EXPECT_NO_THROW(D->LeftTreeClick(nullptr));
  // The novel's linked node shows its narrative subtree in memTree3 and its
  // text below the body text; the novel's path list loads that table and
  // leaves the template's narrative dataset alone.
  FileSql(StoryFile, "UPDATE Story1 SET tlinktable = '1', tlinkpath = '1' WHERE tid = 2");
  D->StoryTable->Refresh();
  m->MemTable2->Close();
  NodeOf(D->RightTree, 2)->SetSelected(true);
  D->RightTreeClick(nullptr);
  ASSERT_TRUE(m->MemTable3->Active());
  EXPECT_EQ(m->MemTable3->TableName(), "mem1");
  EXPECT_EQ(TreeText(D->memTree3), "初到小镇|意外相遇");
  m->MemTable3->Close();
  D->linkpath3MouseDown(nullptr, mbLeft, {}, 0, 0);
  EXPECT_TRUE(m->MemTable3->Active());
  EXPECT_FALSE(m->MemTable2->Active());
  // A node linked to no listed table closes the subtree instead of failing.
  FileSql(StoryFile, "UPDATE Story1 SET tlinktable = '9', tlinkpath = '1' WHERE tid = 3");
  D->StoryTable->Refresh();
  NodeOf(D->RightTree, 3)->SetSelected(true);
  EXPECT_NO_THROW(D->RightTreeClick(nullptr));
  EXPECT_FALSE(m->MemTable3->Active());
}

TEST_F(StoryDesignTest, EachChartIsStoredInItsOwnTable) {
  OpenDesign();
  ChooseLibraryTable(1);
  TLibDataModule* m = LibDataModule;
  NodeOf(D->LeftTree, 2)->SetSelected(true);
  NodeOf(D->RightTree, 3)->SetSelected(true);
  D->kxDBTreeView1->FullExpand();
  NodeOf(D->kxDBTreeView1, 4)->SetSelected(true);
  const struct {
    TkxFlowChart* Chart;
    void (*Save)(TStoryModuleDesigner*);
    std::string File, Table;
    int Key;
  } cases[] = {{D->libFlowChart, [](TStoryModuleDesigner* d) { d->libflowchartSaveBtnClick(nullptr); }, Lib(), "region1", 2},
               {D->kxFlowChart1, [](TStoryModuleDesigner* d) { d->ToolButton8Click(nullptr); }, Lib(), "story1", 4},
               {D->rightFlowChart, [](TStoryModuleDesigner* d) { d->ToolButton4Click(nullptr); }, StoryFile, "Story1", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Table);
    c.Chart->CreateObject(10, 10, 80, 40, fskRectangle);
    c.Save(D);
    D->Timer1Timer(nullptr);
    EXPECT_NE(FileQuery(c.File, "SELECT length(ttext7) FROM " + c.Table + " WHERE tid = " + std::to_string(c.Key)),
              "-");
  }
  // Shown again from the record when its box is ticked.
  D->rightFlowChart->Clear();
  D->showGrapgh2->SetChecked(true);
  D->RightTreeClick(nullptr);
  EXPECT_EQ(D->rightFlowChart->ObjectCount(), 1);
  EXPECT_TRUE(m->libTable->Active());
}

}  // namespace
