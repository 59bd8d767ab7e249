// Nodes reaching the top level of a data-aware tree without a root value, by
// every way a user has: added there, moved there, copied there with Ctrl, and
// dropped there from another tree. The parent written is read back from the
// file, and the tree loaded again from the file shows what was written.
#include <functional>

#include "platform/controls/stdwnd.h"
#include "treechart/tests/kxdbtreefixture.h"

namespace {

const TkxDBTreeViewOptions kSmartLoad{trDBCanDelete, trDBConfirmDelete, trSmartRecordLoad, trSmartRecordCopy,
                                      trCheckHasChildren};

struct AcceptAll {
  void Accept(TTreeNode*, TTreeNode*, bool& A) { A = true; }
};

class KxDBTreeRootLevelTest : public KxDBTreeFixture {
 protected:
  void SetUp() override {
    KxDBTreeFixture::SetUp();
    // region1: 1 人物 (2 主角：林远, 3 配角：苏晴, 6 反派), 4 地点 (5 青石镇, 8 老街 (7 钟楼))
    Sql("INSERT INTO region1 (tid, tparent, tname, tsortid) VALUES "
        "(6, 1, '反派', '02'), (7, 8, '钟楼', '00'), (8, 4, '老街', '01')");
  }
  TPoint Below(TCustomTreeView* T) { return T->ClientToScreen(TPoint(100, T->ClientHeight() - 10)); }
  void Reload(TkxDBTreeView* T, TDataSet* D) {
    T->SetDataSource(nullptr);
    T->SetDataSource(SourceOf(D));
    Pump();
  }
  std::string RowOf(const char* Table, int Key) {
    const std::string rows = ";" + Rows(Table) + ";";
    const std::size_t at = rows.find(";" + std::to_string(Key) + ":");
    if (at == std::string::npos) return "";
    return rows.substr(at + 1, rows.find(';', at + 1) - at - 1);
  }
};

// A node added at the top of a smart tree without a root value is written as
// its own parent, as at the top of any tree without one.
TEST_F(KxDBTreeRootLevelTest, ANodeAddedAtTheTopOfASmartTreeWithoutARootValueIsItsOwnParent) {
  Sql("UPDATE region1 SET tparent = NULL WHERE tparent = 0");
  TADOTable* table = OpenTable("region1");
  TkxDBTreeView* t = NewDBTree(table, kSmartLoad);
  auto* n = static_cast<TkxDBTreeNode*>(t->Items()->AddChild(nullptr, A("新节点")));
  Pump();
  const int key = n->RecordKey().AsInteger();
  EXPECT_EQ(RowOf("region1", key), std::to_string(key) + ":" + std::to_string(key) + ":新节点");
  // a child under it takes its key
  t->Items()->AddChild(n, A("子节点"));
  Pump();
  EXPECT_EQ(RowOf("region1", key + 1), std::to_string(key + 1) + ":" + std::to_string(key) + ":子节点");
  delete t;
  delete table;
}

TEST_F(KxDBTreeRootLevelTest, ANodeMovedToTheTopOfASmartTreeWithoutARootValueIsItsOwnParent) {
  Sql("UPDATE region1 SET tparent = NULL WHERE tparent = 0");
  TADOTable* table = OpenTable("region1");
  TkxDBTreeView* t = NewDBTree(table, kSmartLoad);
  t->FullExpand();
  AcceptAll accept;
  t->OnDragDropTreeNode = TDragDropTreeNode(&accept, &AcceptAll::Accept);
  t->SetFocus();
  DragTo(LabelPoint(t, Node(t, "反派")), Below(t));
  Pump();
  EXPECT_EQ(RowOf("region1", 6), "6:6:反派");
  EXPECT_EQ(Node(t, "反派")->Parent(), nullptr);
  delete t;
  delete table;
}

// The first node added to an empty table under the root value 0: the tree
// numbers it 0 until the database gives it 1, and it stays a child of the
// root value, not a record that is its own parent; the next one goes under it.
TEST_F(KxDBTreeRootLevelTest, TheFirstNodeOfAnEmptyTableKeepsARootValueEqualToItsFirstKey) {
  for (const TkxDBTreeViewOptions& options : {kxDBTreeViewDefaultOptions, kSmartLoad}) {
    SCOPED_TRACE(options.Contains(trSmartRecordLoad) ? "smart" : "whole");
    Sql("DELETE FROM mem1");
    Sql("DELETE FROM sqlite_sequence WHERE name = 'mem1'");
    TADOTable* table = OpenTable("mem1");
    TkxDBTreeView* t = NewDBTree(table, options, 0);
    TTreeNode* first = t->Items()->AddChild(nullptr, A("开头"));
    Pump();
    t->Items()->AddChild(first, A("第一章"));
    Pump();
    EXPECT_EQ(Rows("mem1"), "1:0:开头;2:1:第一章");
    Reload(t, table);
    t->FullExpand();
    EXPECT_EQ(Tree(t), "开头(第一章)");
    delete t;
    delete table;
  }
}

// The records a smart tree without a root value wrote as their own parent
// (added there, or moved there) stand at its top level again when the file
// is opened anew, with their children; so do the records without a parent.
TEST_F(KxDBTreeRootLevelTest, ASmartTreeWithoutARootValueOpenedAgainShowsItsRootRecordsWhole) {
  Sql("UPDATE region1 SET tparent = NULL WHERE tparent = 0");
  TADOTable* table = OpenTable("region1");
  TkxDBTreeView* t = NewDBTree(table, kSmartLoad);
  t->FullExpand();
  TTreeNode* added = t->Items()->AddChild(nullptr, A("新节点"));
  Pump();
  t->Items()->AddChild(added, A("子节点"));
  Pump();
  AcceptAll accept;
  t->OnDragDropTreeNode = TDragDropTreeNode(&accept, &AcceptAll::Accept);
  t->SetFocus();
  DragTo(LabelPoint(t, Node(t, "反派")), Below(t));
  Pump();
  ASSERT_EQ(RowOf("region1", 6), "6:6:反派");
  delete t;
  delete table;
  // another connection, as a program started again has
  Conn->Close();
  Conn->Open();
  table = OpenTable("region1");
  t = NewDBTree(table, kSmartLoad);
  // a record that is its own parent is no child of its own: no button
  ASSERT_NE(Node(t, "反派"), nullptr);
  EXPECT_FALSE(Node(t, "反派")->HasChildren());
  ASSERT_NE(Node(t, "新节点"), nullptr);
  EXPECT_TRUE(Node(t, "新节点")->HasChildren());
  t->FullExpand();
  Pump();
  EXPECT_EQ(Tree(t), "人物(主角：林远,配角：苏晴),地点(青石镇,老街(钟楼)),反派,新节点(子节点)");
  EXPECT_FALSE(Node(t, "反派")->HasChildren());
  delete t;
  delete table;
}

// Ctrl-drop of a root record (its own parent) onto the top level: the copy is
// a root record of its own, not a child of the record it was copied from.
TEST_F(KxDBTreeRootLevelTest, ARootRecordCopiedToTheTopLevelBecomesItsOwnParent) {
  Sql("INSERT INTO region1 (tid, tparent, tname, tsortid) VALUES (9, 9, '独立', '03'), (10, 9, '独立子', '00')");
  TADOTable* table = OpenTable("region1");
  TkxDBTreeView* t = NewDBTree(table, kxDBTreeViewDefaultOptions);
  t->FullExpand();
  AcceptAll accept;
  t->OnDragDropTreeNode = TDragDropTreeNode(&accept, &AcceptAll::Accept);
  t->SetFocus();
  DragTo(LabelPoint(t, Node(t, "独立")), Below(t), true);
  Pump();
  EXPECT_EQ(RowOf("region1", 11), "11:11:独立");
  EXPECT_EQ(RowOf("region1", 12), "12:11:独立子");
  Reload(t, table);
  t->FullExpand();
  Pump();
  const std::string tree = Tree(t);
  EXPECT_NE(tree.find("独立(独立子),独立(独立子)"), std::string::npos) << tree;
  delete t;
  delete table;
}

// A subtree dropped on the empty space of another tree without a root value,
// copied (Ctrl) or moved: its top record is its own parent there.
TEST_F(KxDBTreeRootLevelTest, ASubtreeDroppedOnTheTopOfAnotherTreeWithoutARootValueIsARoot) {
  for (bool ctrl : {true, false}) {
    SCOPED_TRACE(ctrl ? "copied" : "moved");
    Sql("DELETE FROM mem1 WHERE tid > 3");
    Sql("DELETE FROM sqlite_sequence WHERE name = 'mem1'");
    TADOTable* region = OpenTable("region1");
    TADOTable* mem = OpenTable("mem1");
    TkxDBTreeView* left = NewDBTree(region, kxDBTreeViewDefaultOptions, Null(), 10);
    TkxDBTreeView* right = NewDBTree(mem, kxDBTreeViewDefaultOptions, Null(), 320);
    left->FullExpand();
    AcceptAll accept;
    right->OnDragDropTreeNode = TDragDropTreeNode(&accept, &AcceptAll::Accept);
    left->SetFocus();
    Pump();
    DragTo(LabelPoint(left, Node(left, "老街")), Below(right), ctrl);
    Pump();
    EXPECT_EQ(RowOf("mem1", 4), "4:4:老街") << Rows("mem1");
    EXPECT_EQ(RowOf("mem1", 5), "5:4:钟楼") << Rows("mem1");
    EXPECT_EQ(RowOf("region1", 8).empty(), !ctrl) << Rows("region1");
    Reload(right, mem);
    right->FullExpand();
    Pump();
    EXPECT_NE(Tree(right).find("老街(钟楼)"), std::string::npos) << Tree(right);
    delete left;
    delete right;
    delete region;
    delete mem;
    if (!ctrl) break;
    // put the moved records back for the next round is not needed: moved is last
  }
}

}  // namespace
