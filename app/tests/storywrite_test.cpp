// The story window on a copy of the shipped template: opening from the
// command line, the nine views and their labels, the focus root, what a click
// shows, body text typed and read back from the file, saving around the caret.
#include <fstream>
#include <functional>
#include <map>

#include "app/codedatamodule.h"
#include "app/exportset.h"
#include "app/tests/storytest.h"
#include "docking/kxdockcontrol.h"
#include "platform/controls/tests/fullrepaint.h"

namespace {

TEST_F(StoryTest, TypedBodyTextReachesTheFileWhenTheAuthorMovesToAnotherNode) {
  AddNodes({{1, 0, "第一章"}, {2, 1, "开头"}, {3, 0, "第二章"}});
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(W->ClientUserTable->TableName(), "Story1");
  EXPECT_EQ(W->CurrentView, 0);
  EXPECT_EQ(W->RootValue, -1);
  EXPECT_EQ(U8(W->ViewLabel->Caption()), "场景");
  W->FolderTree->FullExpand();
  EXPECT_EQ(TreeText(W->FolderTree), "01.第一章|  02.开头|03.第二章");
  // Selecting a node shows its texts.
  NodeOf(W->FolderTree, 2)->SetSelected(true);
  Pump();
  EXPECT_EQ(U8(W->Text1TxtEdit->Text()), "开头的正文");
  // Typing through the input method, then another node.
  W->Text1TxtEdit->SetFocus();
  Pump();
  EXPECT_EQ(W->CurrentEditor(), W->Text1TxtEdit);
  EXPECT_EQ(LibDataModule->CurrentEditor, W->Text1TxtEdit);
  hb->Key(VK_END, HeadlessBackend::Ctrl);
  hb->CommitText("，天亮了。");
  Pump();
  NodeOf(W->FolderTree, 3)->SetSelected(true);
  Pump();
  EXPECT_EQ(Query("SELECT ttext2 FROM Story1 WHERE tid = 2"), "开头的正文，天亮了。");
  EXPECT_EQ(U8(W->Text1TxtEdit->Text()), "第二章的正文");
  EXPECT_EQ(Query("PRAGMA integrity_check"), "ok");
}


// Ctrl+S in a body text with the pop-up menu "EditorMenu" is the shortcut of
// its "保存": the text typed reaches the file.
TEST_F(StoryTest, CtrlSInABodyTextSaves) {
  AddNodes({{1, 0, "第一章"}});
  ASSERT_NE(Open(), nullptr);
  NodeOf(W->FolderTree, 1)->SetSelected(true);
  Pump();
  TDBTxtEdit* e = W->Text4TxtEdit;
  W->DesignPanel->Activate();
  Pump();
  e->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), e->Handle());
  hb->Key(VK_END, HeadlessBackend::Ctrl);
  hb->CommitText("雨停了。");
  Pump();
  hb->Key('S', HeadlessBackend::Ctrl);
  Pump();
  EXPECT_EQ(Query("SELECT ttext1 FROM Story1 WHERE tid = 1"), U8(e->Text()));
  EXPECT_NE(U8(e->Text()).find("雨停了。"), std::string::npos);
}

// Counts the nodes the story window's tree and chart (re)load from records.
struct NodeLoadCounter : TObject {
  int Tree = 0, Chart = 0;
  void TreeNode(TObject*, TkxDBTreeNode*) { ++Tree; }
  void ChartNode(TObject*, TkxOcNode*) { ++Chart; }
};

// The chart's nodes as "name(children),..." in their order.
std::string ChartLayout(TkxOcNode* First) {
  std::string s;
  for (TkxOcNode* n = First; n; n = n->NextSibling()) {
    if (!s.empty()) s += ",";
    s += AnsiToUtf8(n->Text());
    if (n->Count()) s += "(" + ChartLayout(n->FirstChild()) + ")";
  }
  return s;
}

// The story opens with every node of its novel table in the tree and in the
// chart, each under its parent, siblings by their order labels, a child stored
// before its parent included. Saving or closing a story nothing changed
// writes nothing and loads neither again.
TEST_F(StoryTest, AnOpenedStoryShowsEveryNodeAndSavingItUnchangedReloadsNothing) {
  AddNodes({{1, 0, "甲"}, {2, 4, "乙"}, {3, 1, "丙"}, {4, 1, "丁"}, {5, 0, "戊"}, {6, 3, "己"}, {7, 3, "庚"}});
  ASSERT_NE(Open(), nullptr);
  W->FolderTree->FullExpand();
  EXPECT_EQ(TreeText(W->FolderTree), "01.甲|  03.丙|    06.己|    07.庚|  04.丁|    02.乙|05.戊");
  EXPECT_EQ(W->FolderTree->Items()->Count(), 7);
  EXPECT_EQ(ChartLayout(W->MduleOrgChart->FirstNode()), "甲(丙(己,庚),丁(乙)),戊");
  EXPECT_EQ(W->MduleOrgChart->Count(), 7);

  NodeLoadCounter loads;
  W->FolderTree->OnRefreshNode = TDBTreeRefreshNodeEvent(&loads, &NodeLoadCounter::TreeNode);
  W->MduleOrgChart->OnLoadNode = TkxOcEvent(&loads, &NodeLoadCounter::ChartNode);
  const std::string stamp = Query("PRAGMA data_version") + Query("SELECT group_concat(tname) FROM Story1");
  const auto written = std::filesystem::last_write_time(StoryFile);
  // "保存" by Ctrl+S in a body text, then the window closed
  NodeOf(W->FolderTree, 4)->SetSelected(true);
  Pump();
  loads.Tree = loads.Chart = 0;
  W->DesignPanel->Activate();
  Pump();
  W->Text4TxtEdit->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), W->Text4TxtEdit->Handle());
  hb->Key('S', HeadlessBackend::Ctrl);
  Pump();
  EXPECT_EQ(loads.Tree, 0) << "saving an unchanged story reloads the tree";
  EXPECT_EQ(loads.Chart, 0) << "saving an unchanged story reloads the chart";
  EXPECT_EQ(ChartLayout(W->MduleOrgChart->FirstNode()), "甲(丙(己,庚),丁(乙)),戊");
  PostMessageA(W->Handle(), WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(loads.Tree, 0) << "closing an unchanged story reloads the tree";
  EXPECT_EQ(loads.Chart, 0) << "closing an unchanged story reloads the chart";
  EXPECT_EQ(Query("PRAGMA data_version") + Query("SELECT group_concat(tname) FROM Story1"), stamp);
  EXPECT_EQ(std::filesystem::last_write_time(StoryFile), written);
}

// A story of more nodes than a screen shows, some stored before their parent:
// every node is in the tree and the chart under its parent with its name,
// order label, image and chart size and colour; the tree opens collapsed on
// the current record. Closing it changes nothing in the file and reopening
// shows the same.
TEST_F(StoryTest, ALargerStoryOpensWholeAndClosingAndReopeningShowTheSame) {
  constexpr int kNodes = 150;
  static const char* const kWords[] = {"春", "夏", "秋", "冬", "山", "水", "风", "雨", "城", "夜"};
  // A node's parent: the first five at the top level, every seventeenth under
  // the node stored right after it, the rest under a third of their key.
  const auto parentOf = [](int id) { return id <= 5 ? 0 : id % 17 == 0 ? id + 1 : id / 3; };
  const auto nameOf = [](int id) { return std::string(kWords[id * 7 % 10]) + kWords[id * 3 % 10]; };
  std::string insert;
  for (int id = 1; id <= kNodes; ++id) {
    char order[8];
    std::snprintf(order, sizeof order, "%03d", id);
    insert += "INSERT INTO Story1 (tid, tparent, tname, tsortid, timage, tchartwidth, tchartcolor, ttext2) VALUES (" +
              std::to_string(id) + ", " + std::to_string(parentOf(id)) + ", '" + nameOf(id) + "', '" + order + "', " +
              std::to_string(id % 5) + ", " + std::to_string(40 + id % 20) + ", " + std::to_string(id * 1000) + ", '" +
              nameOf(id) + "的正文');";
  }
  Sql("BEGIN;" + insert + "COMMIT;");
  // What the file holds: the children of each node, stored after it first,
  // then those stored before it, each group in key order.
  std::map<int, std::vector<int>> children;
  for (int id = 1; id <= kNodes; ++id)
    if (parentOf(id) == 0 || parentOf(id) < id) children[parentOf(id)].push_back(id);
  for (int id = 1; id <= kNodes; ++id)
    if (parentOf(id) > id) children[parentOf(id)].push_back(id);
  std::string tree, chart;
  std::function<void(int, int)> tree_of = [&](int p, int level) {
    std::vector<int> kids = children[p];
    std::sort(kids.begin(), kids.end());  // the tree sorts by text: the order labels
    for (int id : kids) {
      char label[8];
      std::snprintf(label, sizeof label, "%03d", id);
      tree += (tree.empty() ? "" : "|") + std::string(std::size_t(level) * 2, ' ') + label + "." + nameOf(id);
      tree_of(id, level + 1);
    }
  };
  std::function<std::string(int)> chart_of = [&](int p) {
    std::string s;
    for (int id : children[p]) {
      s += (s.empty() ? "" : ",") + nameOf(id);
      if (!children[id].empty()) s += "(" + chart_of(id) + ")";
    }
    return s;
  };
  tree_of(0, 0);
  chart = chart_of(0);
  const std::string file = Query("SELECT group_concat(tid || ':' || tparent || ':' || tname || ':' || timage || ':' || "
                                 "ifnull(tchartwidth, '') || ':' || ifnull(ttext2, ''), ';') FROM Story1");

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round ? "reopened" : "opened");
    if (round == 0) {
      ASSERT_NE(Open(), nullptr);
    } else {
      W = OpenStoryWindow(MainForm, StoryFile, "novel", false);
      Pump();
    }
    TkxDBTreeView* t = W->FolderTree;
    EXPECT_EQ(t->Items()->Count(), kNodes);
    EXPECT_EQ(W->MduleOrgChart->Count(), kNodes);
    for (TTreeNode* n = t->Items()->GetFirstNode(); n; n = n->GetNext()) EXPECT_FALSE(n->Expanded()) << U8(n->Text());
    ASSERT_NE(t->Selected(), nullptr);
    EXPECT_EQ(static_cast<TkxDBTreeNode*>(t->Selected())->RecordKey(),
              W->ClientUserTable->FieldByName("tid")->Value());
    t->FullExpand();
    EXPECT_EQ(TreeText(t), tree);
    EXPECT_EQ(ChartLayout(W->MduleOrgChart->FirstNode()), chart);
    for (int id = 1; id <= kNodes; ++id) {
      TTreeNode* n = NodeOf(t, id);
      ASSERT_NE(n, nullptr) << id;
      EXPECT_EQ(n->ImageIndex(), id % 5) << id;
      TkxDbOcNode* c = W->MduleOrgChart->FindNode(Variant(id));
      ASSERT_NE(c, nullptr) << id;
      EXPECT_EQ(c->Width(), 40 + id % 20) << id;
      EXPECT_EQ(c->Color(), TColor(id * 1000)) << id;
    }
    PostMessageA(W->Handle(), WM_CLOSE, 0, 0);
    Pump();
    EXPECT_EQ(Query("SELECT group_concat(tid || ':' || tparent || ':' || tname || ':' || timage || ':' || "
                    "ifnull(tchartwidth, '') || ':' || ifnull(ttext2, ''), ';') FROM Story1"),
              file);
  }
}

TEST_F(StoryTest, EachViewHasItsParentFieldOrderLabelsAndNameAndIsStoredInTheAliasRow) {
  AddNodes({{1, 0, "甲"}});
  ASSERT_NE(Open(), nullptr);
  // Plain functions, not member pointers: UBSan of this compiler reports calls
  // through member pointers in a loop as member access on a null pointer.
  using Item = void (*)(TStoryWrite*);
  const Item items[] = {[](TStoryWrite* w) { w->N10Click(nullptr); }, [](TStoryWrite* w) { w->N28Click(nullptr); },
                        [](TStoryWrite* w) { w->N11Click(nullptr); }, [](TStoryWrite* w) { w->N12Click(nullptr); },
                        [](TStoryWrite* w) { w->N13Click(nullptr); }, [](TStoryWrite* w) { w->N25Click(nullptr); },
                        [](TStoryWrite* w) { w->N29Click(nullptr); }, [](TStoryWrite* w) { w->N30Click(nullptr); },
                        [](TStoryWrite* w) { w->N31Click(nullptr); }};
  const char* labels[] = {"场景", "章节", "故事", "线程", "人物", "矛盾", "时间", "空间", "角度"};
  for (int view = 8; view >= 0; --view) {
    SCOPED_TRACE(view);
    items[view](W);
    const std::string n = std::to_string(view);
    EXPECT_EQ(U8(W->ViewLabel->Caption()), labels[view]);
    EXPECT_EQ(W->FolderTree->ParentField(), view ? "tview" + n : "tparent");
    EXPECT_EQ(W->MduleOrgChart->ParentFieldName(), W->FolderTree->ParentField());
    EXPECT_EQ(W->DBEdit1->DataField(), view ? "tviewname" + n : "tsortid");
    EXPECT_EQ(W->FolderTree->DisplayField(), view ? "tviewname" + n + ";tname" : "tsortid;tname");
    EXPECT_EQ(Query("SELECT tcurrentView FROM ClientUserTable"), n);
  }
  // Without the scene box a view shows its order labels only; view 0 keeps both.
  W->CheckBox1->SetChecked(false);
  W->N11Click(nullptr);
  EXPECT_EQ(W->FolderTree->DisplayField(), "tviewname2");
  W->N10Click(nullptr);
  EXPECT_EQ(W->FolderTree->DisplayField(), "tsortid;tname");
}

TEST_F(StoryTest, AStoredFocusRootOpensWithTheFocusedNodesChildrenAsTheTopLevel) {
  AddNodes({{17, 0, "线索"}, {20, 0, "甲"}, {21, 0, "乙"}, {22, 0, "丙"}, {23, 0, "丁"}});
  Sql("UPDATE Story1 SET tview3 = 17 WHERE tid IN (20, 21)");
  Sql("UPDATE Story1 SET tview3 = 20 WHERE tid = 22");
  Sql("UPDATE Story1 SET tviewname3 = tsortid");
  Sql("UPDATE ClientUserTable SET tcurrentView = 3, trootvalue = 17");
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(W->CurrentView, 3);
  EXPECT_EQ(W->RootValue, 17);
  EXPECT_EQ(U8(W->ViewLabel->Caption()), "线程");
  EXPECT_TRUE(W->FolderTree->Options().Contains(trSmartRecordLoad));
  W->FolderTree->FullExpand();
  EXPECT_EQ(TreeText(W->FolderTree), "20.甲|  22.丙|21.乙");
  // "全局" shows every node again and stores -1; "聚焦" on 甲 stores its key.
  W->N35Click(nullptr);
  EXPECT_EQ(Query("SELECT trootvalue FROM ClientUserTable"), "-1");
  EXPECT_FALSE(W->FolderTree->Options().Contains(trSmartRecordLoad));
  NodeOf(W->FolderTree, 20)->SetSelected(true);
  W->N34Click(nullptr);
  EXPECT_EQ(Query("SELECT trootvalue FROM ClientUserTable"), "20");
  W->FolderTree->FullExpand();
  EXPECT_EQ(TreeText(W->FolderTree), "22.丙");
}

TEST_F(StoryTest, ARootOfZeroShowsTheWholeTreeLikeMinusOne) {
  AddNodes({{1, 0, "甲"}, {2, 1, "乙"}});
  Sql("UPDATE ClientUserTable SET trootvalue = 0");
  ASSERT_NE(Open(), nullptr);
  EXPECT_FALSE(W->FolderTree->Options().Contains(trSmartRecordLoad));
  W->FolderTree->FullExpand();
  EXPECT_EQ(TreeText(W->FolderTree), "01.甲|  02.乙");
}

TEST_F(StoryTest, AFileThatIsNoStoryIsReportedAndTheWindowHoldsNoNovel) {
  const std::string bad = Root + "story/bad.t";
  {
    std::ofstream f(bad, std::ios::binary);
    f << std::string(4096, 'x');
  }
  QueueDialogAnswer(TDialogAnswer().Press(mrOk));
  ASSERT_NE(Open(bad), nullptr);
  ASSERT_EQ(DialogLog().size(), 1u);
  EXPECT_EQ(DialogLog()[0].Text, "   " + A("错误的文件格式") + ".            ");
  EXPECT_FALSE(W->ClientUserTable->Active());
  EXPECT_FALSE(W->StoryConnection->Connected());
  // Its commands find nothing to work on; closing saves nothing and goes ahead.
  W->Add1Click(nullptr);
  W->kxBarButton19Click(nullptr);
  W->Close();
  Pump();
}

TEST_F(StoryTest, ClosingSavesWhatIsPendingAndTheWindowGoes) {
  AddNodes({{1, 0, "甲"}});
  ASSERT_NE(Open(), nullptr);
  W->ClientUserTable->Edit();
  W->ClientUserTable->FieldByName("tname")->SetAsString(A("改名"));
  W->Close();
  Pump();
  EXPECT_EQ(Query("SELECT tname FROM Story1 WHERE tid = 1"), "改名");
}

TEST_F(StoryTest, TheCaretKeeperPutsTheCaretBackAfterAReloadAndClampsIt) {
  std::string text;
  for (int i = 1; i <= 100; ++i) text += "第" + std::to_string(i) + "行文字\\r\\n";
  Sql("INSERT INTO Story1 (tid, tparent, tname, ttext2) VALUES (1, 0, 'a', replace('" + text + "', '\\r\\n', char(13, 10)))");
  ASSERT_NE(Open(), nullptr);
  W->Text1TxtEdit->SetFocus();
  Pump();
  W->Text1TxtEdit->SetCaretXY({7, 40});
  W->save();  // reloads the editors
  EXPECT_EQ(W->Text1TxtEdit->CaretY(), 40);
  EXPECT_EQ(W->Text1TxtEdit->CaretX(), 7);
  EXPECT_LE(W->Text1TxtEdit->TopLine(), 40);
  EXPECT_GT(W->Text1TxtEdit->TopLine() + W->Text1TxtEdit->RowsInWindow(), 40);
  // The text shrinks to ten lines meanwhile: the caret ends on the last one.
  TCodeDataModule keeper(nullptr);
  keeper.Remember(W->Text1TxtEdit);
  std::string ten;
  for (int i = 1; i <= 10; ++i) ten += "line\r\n";
  W->Text1TxtEdit->SetText(ten);
  keeper.Restore();
  EXPECT_EQ(W->Text1TxtEdit->CaretY(), W->Text1TxtEdit->Lines()->Count());
  // An editor freed meanwhile is forgotten.
  TCodeDataModule late(nullptr);
  {
    auto* gone = new TTxtEdit(W);
    late.Remember(gone);
    delete gone;
  }
  EXPECT_EQ(late.Editor(), nullptr);
  late.Restore();
}

TEST_F(StoryTest, FormattingTidiesEachLineIntoAnIndentedSimplifiedParagraph) {
  AddNodes({{1, 0, "甲"}});
  ASSERT_NE(Open(), nullptr);
  const struct {
    const char* Lines;
    const char* Format;
    const char* Advance;
  } cases[] = {
      {" 他 说 \n", "    他说", "    他说"},
      {"這個國家\n", "    这个国家", "    这个国家"},
      {"甲\n  \n乙\n", "    甲|    |    乙", "    甲|    乙"},
      {"", "", ""},
      {"\n", "    ", ""},
      {"\t　全角 空格　\n", "    　全角空格　", "    　全角空格　"},
  };
  auto lines = [](TCustomTxtEdit* e) {
    std::string s;
    for (int i = 0; i < e->Lines()->Count(); ++i) s += (i ? "|" : "") + U8(e->Lines()->Strings(i));
    return s;
  };
  TCustomTxtEdit* e = W->Text6TxtEdit;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Lines);
    e->Lines()->Clear();
    std::string src = c.Lines;
    for (std::size_t at; (at = src.find('\n')) != std::string::npos;) {
      e->Lines()->Add(A(src.substr(0, at)));
      src.erase(0, at + 1);
    }
    LibDataModule->format(e);
    EXPECT_EQ(lines(e), c.Format);
    e->Lines()->Clear();
    src = c.Lines;
    for (std::size_t at; (at = src.find('\n')) != std::string::npos;) {
      e->Lines()->Add(A(src.substr(0, at)));
      src.erase(0, at + 1);
    }
    LibDataModule->formatAdvance(e);
    EXPECT_EQ(lines(e), c.Advance);
  }
}


TEST_F(StoryTest, ANodesLinkedNarrativeSubtreeStaysUntilAnotherLinkedNodeIsClicked) {
  AddNodes({{1, 0, "甲"}, {2, 0, "乙"}});
  Sql("UPDATE Story1 SET tlinktable = '1', tlinkpath = '1' WHERE tid = 1");
  {
    pvsql::Db lib(Root + "data/lib.l");
    lib.Exec("UPDATE region1 SET tlinktable = '1', tlinkpath = '1' WHERE tid = 2");
  }
  ASSERT_NE(Open(), nullptr);
  W->FolderTree->FullExpand();
  // The linked node shows the children of narrative node 1 of table mem1.
  NodeOf(W->FolderTree, 1)->SetSelected(true);
  W->FolderTreeClick(nullptr);
  ASSERT_TRUE(LibDataModule->MemTable->Active());
  EXPECT_EQ(LibDataModule->MemTable->TableName(), "mem1");
  EXPECT_EQ(TreeText(W->StoryMemTree), "00.初到小镇|01.意外相遇");
  // A novel node without links leaves it shown.
  NodeOf(W->FolderTree, 2)->SetSelected(true);
  W->FolderTreeClick(nullptr);
  EXPECT_TRUE(LibDataModule->MemTable->Active());
  EXPECT_EQ(TreeText(W->StoryMemTree), "00.初到小镇|01.意外相遇");
  // A design element with links shows its subtree; one without empties it.
  W->LibraryTree->FullExpand();
  NodeOf(W->LibraryTree, 2)->SetSelected(true);
  W->LibraryTreeClick(nullptr);
  ASSERT_TRUE(LibDataModule->MemTable3->Active());
  EXPECT_EQ(TreeText(W->MemModuleTree), "2.初到小镇|3.意外相遇");
  NodeOf(W->LibraryTree, 3)->SetSelected(true);
  W->LibraryTreeClick(nullptr);
  EXPECT_FALSE(LibDataModule->MemTable3->Active());
  EXPECT_EQ(TreeText(W->MemModuleTree), "");
}

}  // namespace

// The order and name edits sit on the text toolbar, where a click takes the
// focus; the toolbar's "保存" posts what was typed into the body text.
TEST_F(StoryTest, TheTextToolbarHostsTheNameEditAndItsSaveButtonPostsTheBodyText) {
  AddNodes({{1, 0, "第一章"}});
  ASSERT_NE(Open(), nullptr);
  NodeOf(W->FolderTree, 1)->SetSelected(true);
  Pump();
  W->Text1TxtEdit->SetFocus();
  Pump();
  hb->Key(VK_END, HeadlessBackend::Ctrl);
  hb->CommitText("雨停了。");
  Pump();
  auto click = [this](TPoint P) {
    hb->MouseDown(P.x, P.y);
    Pump();
    hb->MouseUp(P.x, P.y);
    Pump();
  };
  ASSERT_TRUE(IsWindowVisible(W->DBEdit2->Handle())) << "the name edit is placed on its toolbar";
  click(W->DBEdit2->ClientToScreen(TPoint(10, W->DBEdit2->ClientHeight() / 2)));
  EXPECT_EQ(GetFocus(), W->DBEdit2->Handle());
  TkxBarItem* save = W->kxBarManager1->ItemByName("kxBarButtonSave");
  ASSERT_NE(save, nullptr);
  ASSERT_EQ(save->LinkCount(), 1);
  TkxBarItemLink* link = save->Links(0);
  ASSERT_NE(link->BarControl(), nullptr);
  const TRect r = link->ItemRect();
  click(link->BarControl()->ClientToScreen(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
  EXPECT_EQ(Query("SELECT ttext2 FROM Story1 WHERE tid = 1"), "第一章的正文雨停了。");
}

namespace {

// A story file that cannot be written: opening says so once, plainly; typed
// text is not taken (and so never silently lost), and saving and closing the
// window raise no errors. The file is as it was.
TEST_F(StoryTest, AReadOnlyStoryOpensForReadingAndSaysSoOnce) {
  AddNodes({{1, 0, "第一章"}});
  std::filesystem::permissions(StoryFile, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                              std::filesystem::perms::others_read);
  QueueDialogAnswer(TDialogAnswer().Press(mrOk));
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(DialogLog().size(), 1u);
  EXPECT_NE(U8(DialogLog()[0].Text).find("只读"), std::string::npos) << U8(DialogLog()[0].Text);
  EXPECT_NE(U8(DialogLog()[0].Text).find("novel.t"), std::string::npos) << U8(DialogLog()[0].Text);
  NodeOf(W->FolderTree, 1)->SetSelected(true);
  Pump();
  EXPECT_EQ(U8(W->Text1TxtEdit->Text()), "第一章的正文");
  W->Text1TxtEdit->SetFocus();
  Pump();
  hb->Key(VK_END, HeadlessBackend::Ctrl);
  hb->CommitText("天亮了");
  Pump();
  EXPECT_EQ(U8(W->Text1TxtEdit->Text()), "第一章的正文") << "the window took an edit it cannot keep";
  hb->Key('S', HeadlessBackend::Ctrl);
  Pump();
  W->Close();
  Pump();
  EXPECT_EQ(DialogLog().size(), 1u) << (DialogLog().size() > 1 ? U8(DialogLog()[1].Text) : "");
  EXPECT_EQ(Query("SELECT ttext2 FROM Story1 WHERE tid = 1"), "第一章的正文");
}

}  // namespace

namespace {

// Pixels of a colour within a control's client area, as the screen shows it.
int PixelsOf(HeadlessBackend* hb, TControl* C, TColor Color) {
  const TPoint tl = C->ClientToScreen(TPoint(0, 0));
  RECT r{tl.x, tl.y, tl.x + C->ClientWidth(), tl.y + C->ClientHeight()};
  const std::vector<std::uint32_t> px = hb->ComposeScreen(r);
  const COLORREF rgb = ColorToRGB(Color);
  const std::uint32_t bgra = 0xFF000000u | (GetRValue(rgb) << 16) | (GetGValue(rgb) << 8) | GetBValue(rgb);
  int n = 0;
  for (std::uint32_t p : px)
    if ((p | 0xFF000000u) == bgra) ++n;
  return n;
}

}  // namespace

// The settings dialog's font colour, picked by keys and confirmed with OK,
// colours the text of the body text the author is writing in, and of any
// editor that gets the focus afterwards.
TEST_F(StoryTest, TheSettingsFontColourColoursTheEditorsText) {
  AddNodes({{1, 0, "第一章"}});
  Sql("UPDATE Story1 SET ttext1 = '第一章的设计' WHERE tid = 1");
  ProvideSettingsDialog();
  ASSERT_NE(Open(), nullptr);
  MainForm->SetBounds(0, 0, 1100, 750);
  NodeOf(W->FolderTree, 1)->SetSelected(true);
  Pump();
  TDBTxtEdit* body = W->Text1TxtEdit;
  const TPoint in = At(body, 300, 100);
  hb->AdvanceClock(2000);
  hb->Click(in.x, in.y);
  Pump();
  ASSERT_EQ(GetFocus(), body->Handle());
  ASSERT_EQ(PixelsOf(hb, body, clNavy), 0);
  PushModalScript([this](TCustomForm* Form) {
    auto* d = dynamic_cast<TExportset*>(Form);
    ASSERT_NE(d, nullptr);
    d->fontColorBox->SetFocus();
    Pump();
    for (int i = 0; i < 40 && d->fontColorBox->Selected() != clNavy; ++i) {
      hb->Key(VK_DOWN);
      Pump();
    }
    ASSERT_EQ(d->fontColorBox->Selected(), clNavy);
    const TPoint ok = At(d->OKBtn, 10, 10);
    hb->Click(ok.x, ok.y);
  });
  MainForm->QzSystemSet->Click();
  Pump();
  EXPECT_EQ(PendingModalScriptSteps(), 0);
  EXPECT_EQ(LibDataModule->EditorFontColor, clNavy);
  // The body text the focus went back to shows it at once.
  ASSERT_EQ(GetFocus(), body->Handle());
  EXPECT_GT(PixelsOf(hb, body, clNavy), 20);
  // The settings reach an editor when it next gets the focus: the author
  // clicks the node in the tree, then back into the body text.
  W->NovelPanel->Activate();
  Pump();
  const TPoint node = LabelPoint(W->FolderTree, NodeOf(W->FolderTree, 1));
  hb->AdvanceClock(2000);
  hb->Click(node.x, node.y);
  Pump();
  ASSERT_EQ(GetFocus(), W->FolderTree->Handle());
  hb->AdvanceClock(2000);
  hb->Click(in.x, in.y);
  Pump();
  ASSERT_EQ(GetFocus(), body->Handle());
  EXPECT_GT(PixelsOf(hb, body, clNavy), 20);
  // another editor of the window the next time it gets the focus
  W->DesignPanel->Activate();
  Pump();
  W->Text4TxtEdit->SetFocus();
  Pump();
  EXPECT_GT(PixelsOf(hb, W->Text4TxtEdit, clNavy), 20);
}

// The author raises the font size with the up-down arrow beside its box and
// switches the line numbers off with the mouse; OK writes both to the library
// and the body text shows them when it next gets the focus.
TEST_F(StoryTest, TheSettingsFontSizeAndLineNumbersSetByMouseReachTheFileAndTheEditors) {
  AddNodes({{1, 0, "第一章"}});
  ProvideSettingsDialog();
  ASSERT_NE(Open(), nullptr);
  MainForm->SetBounds(0, 0, 1100, 750);
  NodeOf(W->FolderTree, 1)->SetSelected(true);
  Pump();
  TDBTxtEdit* body = W->Text1TxtEdit;
  body->SetFocus();
  Pump();
  const int before = body->Font()->Size();
  ASSERT_TRUE(body->Gutter()->Visible());
  std::string shownSize;
  PushModalScript([&](TCustomForm* Form) {
    auto* d = dynamic_cast<TExportset*>(Form);
    ASSERT_NE(d, nullptr);
    shownSize = U8(d->FontSize->Text());
    const TPoint up = At(d->UpDown1, d->UpDown1->Width() / 2, 3);
    hb->AdvanceClock(2000);
    hb->Click(up.x, up.y);
    Pump();
    hb->AdvanceClock(2000);
    hb->Click(up.x, up.y);
    Pump();
    const TPoint box = At(d->showlineBar, 6, d->showlineBar->Height() / 2);
    hb->AdvanceClock(2000);
    hb->Click(box.x, box.y);
    Pump();
    const TPoint ok = At(d->OKBtn, 10, 10);
    hb->AdvanceClock(2000);
    hb->Click(ok.x, ok.y);
  });
  MainForm->QzSystemSet->Click();
  Pump();
  EXPECT_EQ(PendingModalScriptSteps(), 0);
  const int size = std::stoi(shownSize) + 2;
  {
    pvsql::Db db(Root + "data/lib.l");
    pvsql::Stmt st(db, "SELECT group_concat(tname || '=' || tvalue, ';') FROM SysqzSet WHERE tname IN "
                       "('Font', 'showlineBar') ORDER BY tname");
    ASSERT_TRUE(st.Step());
    const std::string rows(st.Text(0));
    EXPECT_NE(rows.find("Font=" + std::to_string(size)), std::string::npos) << rows;
    EXPECT_NE(rows.find("showlineBar=-1"), std::string::npos) << rows;
  }
  W->DesignPanel->Activate();
  Pump();
  W->Text4TxtEdit->SetFocus();
  Pump();
  W->TextPanel->Activate();
  Pump();
  body->SetFocus();
  Pump();
  EXPECT_NE(body->Font()->Size(), before);
  EXPECT_EQ(body->Font()->Size(), size);
  EXPECT_FALSE(body->Gutter()->Visible());
}

// A correction pair made on the settings' "自动完整" page as the author makes
// it: the tab clicked, "添加", the word typed into the grid's cell, the
// correction into the memo beside it, OK. The pair is in the library file and
// the body text corrects the word once it next gets the focus.
TEST_F(StoryTest, ACorrectionTypedOnTheSettingsPageCorrectsTheBodyText) {
  AddNodes({{1, 0, "第一章"}});
  ProvideSettingsDialog();
  ASSERT_NE(Open(), nullptr);
  MainForm->SetBounds(0, 0, 1100, 750);
  NodeOf(W->FolderTree, 1)->SetSelected(true);
  Pump();
  auto click = [this](TControl* C, int X, int Y) {
    const TPoint p = At(C, X, Y);
    hb->AdvanceClock(2000);
    hb->Click(p.x, p.y);
    Pump();
  };
  PushModalScript([&](TCustomForm* Form) {
    auto* d = dynamic_cast<TExportset*>(Form);
    ASSERT_NE(d, nullptr);
    const TRect tab = d->PageControl1->TabRect(3);
    click(d->PageControl1, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    ASSERT_EQ(d->PageControl1->ActivePage(), d->TabSheet5);
    click(d->BtnAdd3, 5, 5);
    d->ListA3->SetFocus();
    Pump();
    hb->CommitText("teh");
    hb->Key(VK_RETURN);
    Pump();
    click(d->Listb3, 20, 10);
    hb->CommitText("the");
    Pump();
    click(d->OKBtn, 10, 10);
  });
  MainForm->QzSystemSet->Click();
  Pump();
  EXPECT_EQ(PendingModalScriptSteps(), 0);
  {
    pvsql::Db db(Root + "data/lib.l");
    pvsql::Stmt st(db, "SELECT count(*) FROM SysqzSet WHERE ttype = 130 AND tname = 'teh' AND tvalue = 'the'");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(std::string(st.Text(0)), "1");
  }
  PushModalScript([&](TCustomForm* Form) {
    auto* d = dynamic_cast<TExportset*>(Form);
    ASSERT_NE(d, nullptr);
    click(d->OKBtn, 10, 10);
  });
  MainForm->QzSystemSet->Click();
  Pump();
  EXPECT_EQ(PendingModalScriptSteps(), 0);
  TDBTxtEdit* body = W->Text1TxtEdit;
  const TPoint in = At(body, 300, 100);
  hb->AdvanceClock(2000);
  hb->Click(in.x, in.y);
  Pump();
  ASSERT_EQ(GetFocus(), body->Handle());
  hb->Key(VK_END, HeadlessBackend::Ctrl);
  hb->CommitText(" teh");
  hb->Key(VK_SPACE);
  Pump();
  EXPECT_EQ(U8(TrimRight(body->Text())), "第一章的正文 the");
}

namespace {

// A layout saved with 保存样式 is loaded when the frame is created, before any
// story window exists: it rebuilds only the forms that exist then, so a story
// window opened afterwards keeps the arrangement of its window description
// (its left and bottom panels on their hide bars), with no message.
TEST_F(StoryTest, AStoredLayoutLeavesAStoryWindowOpenedLaterAsDescribed) {
  std::ofstream(Root + "bin/qz.style", std::ios::binary)
      << "[Root]\r\nDockControlCount=2\r\n\r\n"
         "[0]\r\nClassName=TkxDockSite\r\nName=RightHost\r\nParentForm=StoryWrite\r\nChildCount=1\r\n"
         "Children0=1\r\nVisible=1\r\nAutoSize=0\r\n\r\n"
         "[1]\r\nClassName=TkxTabContainerDockSite\r\nName=leftTabContainerDockSite\r\nParentForm=StoryWrite\r\n"
         "ChildCount=0\r\nDockType=4\r\nVisible=1\r\nAutoHide=0\r\nActiveChildIndex=-1\r\n\r\n";
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(DialogLog().empty());
  auto* left = dynamic_cast<TkxTabContainerDockSite*>(W->FindComponent("leftTabContainerDockSite"));
  auto* bottom = dynamic_cast<TkxTabContainerDockSite*>(W->FindComponent("bottomTabContainerDockSite"));
  ASSERT_TRUE(left && bottom);
  EXPECT_TRUE(left->AutoHide());
  EXPECT_EQ(left->DockType(), dtLeft);
  EXPECT_EQ(left->ChildCount(), 5);
  EXPECT_TRUE(bottom->AutoHide());
}

// A long body text in the 文本 pane, scrolled by keys and the wheel faster
// than the pane is painted: after the paint the frame shows what a full
// repaint shows, caret line colour and line numbers in their rows.
TEST_F(StoryTest, KeysAndWheelQueuedInTheBodyTextShowWhatAFullRepaintShows) {
  AddNodes({{1, 0, "第一章"}});
  std::string body;
  for (int i = 1; i <= 100; ++i) body += (i > 1 ? "\n" : "") + std::string("第") + std::to_string(i) + "行正文";
  Sql("UPDATE Story1 SET ttext2 = '" + body + "' WHERE tid = 1");
  ASSERT_NE(Open(), nullptr);
  MainForm->SetBounds(0, 0, 1100, 750);
  NodeOf(W->FolderTree, 1)->SetSelected(true);
  Pump();
  TDBTxtEdit* e = W->Text1TxtEdit;
  const TPoint in = At(e, 300, 10);
  hb->AdvanceClock(2000);
  hb->Click(in.x, in.y);
  Pump();
  ASSERT_EQ(GetFocus(), e->Handle());
  ASSERT_EQ(e->Lines()->Count(), 100);
  ASSERT_NE(e->ActiveLineColor(), clNone);
  e->Gutter()->SetShowLineNumbers(true);
  const int rows = e->RowsInWindow();
  ASSERT_GT(rows, 5);
  ASSERT_LT(rows, 60);
  RECT r;
  GetWindowRect(e->Handle(), &r);
  struct Step {
    const char* What;
    std::function<void()> Input;
  };
  const Step steps[] = {
      {"to the bottom row", [&] { for (int i = 1; i < rows; ++i) hb->Key(VK_DOWN); }},
      {"Down three times", [&] { for (int i = 0; i < 3; ++i) hb->Key(VK_DOWN); }},
      {"Ctrl+End, Ctrl+Home, two wheel notches and PageDown",
       [&] {
         hb->Key(VK_END, HeadlessBackend::Ctrl);
         hb->Key(VK_HOME, HeadlessBackend::Ctrl);
         hb->Wheel(r.left + 100, r.top + 40, -240);
         hb->Key(VK_NEXT);
       }},
      {"to the top row and Up twice",
       [&] {
         for (int i = 0; i < rows + 1; ++i) hb->Key(VK_UP);
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.What);
    const int top = e->TopLine();
    s.Input();
    EXPECT_EQ(PixelsUnlikeAFullRepaint(MainForm->Handle()), 0);
    if (&s != &steps[0]) { EXPECT_NE(e->TopLine(), top) << "the keys scroll"; }
  }
}

}  // namespace
