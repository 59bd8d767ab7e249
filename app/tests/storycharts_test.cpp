// The story window's organisation chart and flow-chart pane as the author
// meets them: a click selects a node and moves the tree and the record to it,
// F2 edits its name in place, dragging a box moves the node under another
// parent, and a double click on the chart pane opens the chart editor whose
// result is stored in the node's record. Results are read back from the file.
#include "app/storywrite.h"
#include "app/tests/storytest.h"
#include "treechart/dborgchart.h"
#include "treechart/fceditor.h"
#include "treechart/kxdbtreeview.h"

namespace {

class StoryChartsTest : public StoryTest {
 protected:
  void OpenFive() {
    AddNodes({{1, 0, "甲"}, {2, 1, "乙"}, {3, 1, "丙"}, {4, 3, "丁"}, {5, 0, "戊"}});
    ASSERT_NE(Open(), nullptr);
    MainForm->SetBounds(0, 0, 1100, 750);
    Pump();
    W->FolderTree->FullExpand();
    Pump();
  }
  int Selected() {
    auto* n = dynamic_cast<TkxDBTreeNode*>(W->FolderTree->Selected());
    return n ? n->RecordKey().AsInteger() : 0;
  }
  TPoint BoxPoint(TkxDbOrgChart* C, int Key, int Dx = 0) {
    TkxDbOcNode* n = C->FindNode(Variant(Key));
    EXPECT_NE(n, nullptr);
    n->MakeVisible();
    Pump();
    const TRect r = n->TextRect();
    return C->ClientToScreen(TPoint((r.left + r.right) / 2 + Dx, (r.top + r.bottom) / 2));
  }
  void Click(TPoint P) {
    hb->AdvanceClock(2000);
    hb->MouseMove(P.x, P.y);
    hb->MouseDown(P.x, P.y);
    Pump();
    hb->MouseUp(P.x, P.y);
    Pump();
  }
};

TEST_F(StoryChartsTest, TheModuleChartSelectsEditsAndMovesNodesByMouseAndKeys) {
  OpenFive();
  W->ModelPanel->Activate();
  Pump();
  TkxDbOrgChart* c = W->MduleOrgChart;
  ASSERT_TRUE(IsWindowVisible(c->Handle()));
  c->ExpandAll();
  Pump();
  Click(BoxPoint(c, 2));
  EXPECT_EQ(c->Selected(), c->FindNode(Variant(2)));
  EXPECT_EQ(W->ClientUserTable->FieldByName("tid")->AsInteger(), 2);
  EXPECT_EQ(Selected(), 2) << "the tree follows";
  hb->Key(VK_F2);
  Pump();
  ASSERT_TRUE(c->IsEditing());
  hb->CommitText("新");
  Pump();
  hb->Key(VK_F2);
  Pump();
  EXPECT_FALSE(c->IsEditing());
  EXPECT_EQ(Query("SELECT tname FROM Story1 WHERE tid = 2"), "新乙");
  EXPECT_NE(U8(NodeOf(W->FolderTree, 2)->Text()).find("新乙"), std::string::npos) << "the tree shows the new name";
  // drag 戊 onto the right half of 乙's box: after 乙, under 甲
  Click(BoxPoint(c, 5));
  ASSERT_EQ(c->Selected(), c->FindNode(Variant(5)));
  const TPoint a = BoxPoint(c, 5);
  TkxDbOcNode* b2 = c->FindNode(Variant(2));
  const TRect r2 = b2->DisplayRect();
  const TPoint b = c->ClientToScreen(TPoint(r2.right - 4, (r2.top + r2.bottom) / 2 + 6));
  hb->AdvanceClock(2000);
  hb->MouseMove(a.x, a.y);
  hb->MouseDown(a.x, a.y);
  Pump();
  for (int i = 1; i <= 6; ++i) {
    hb->MouseMove(a.x + (b.x - a.x) * i / 6, a.y + (b.y - a.y) * i / 6);
    Pump();
  }
  hb->MouseUp(b.x, b.y);
  Pump();
  EXPECT_EQ(Query("SELECT tparent FROM Story1 WHERE tid = 5"), "1");
  EXPECT_EQ(c->FindNode(Variant(5))->Parent(), c->FindNode(Variant(1)));
  EXPECT_EQ(c->FindNode(Variant(5))->PrevSibling(), c->FindNode(Variant(2))) << "dropped on the right half: after 乙";
  W->FolderTree->FullExpand();
  EXPECT_EQ(TreeText(W->FolderTree), "01.甲|  02.新乙|  03.丙|    04.丁|  05.戊");
}

TEST_F(StoryChartsTest, ADoubleClickOnTheChartPaneEditsTheNodesChartAndOkStoresIt) {
  OpenFive();
  W->FolderTree->Items()->GetFirstNode()->SetSelected(true);
  Pump();
  W->ChartPanel->Activate();
  Pump();
  TkxFlowChart* fc = W->kxFlowChart1;
  ASSERT_TRUE(IsWindowVisible(fc->Handle()));
  const int key = W->ClientUserTable->FieldByName("tid")->AsInteger();
  PushModalScript([&](TCustomForm* f) {
    auto* e = dynamic_cast<TFChartEditor*>(f);
    ASSERT_NE(e, nullptr);
    const TPoint bp = e->btnCreateObject->ClientToScreen(TPoint(5, 5));
    hb->AdvanceClock(2000);
    hb->Click(bp.x, bp.y);
    Pump();
    EXPECT_TRUE(e->btnCreateObject->Down());
    const TPoint p = e->Chart->ClientToScreen(TPoint(20, 20));
    hb->AdvanceClock(2000);
    hb->Drag(p.x, p.y, p.x + 100, p.y + 50);
    Pump();
    EXPECT_EQ(e->Chart->ObjectCount(), 1);
    const TPoint ok = e->btnOK->ClientToScreen(TPoint(5, 5));
    hb->AdvanceClock(2000);
    hb->Click(ok.x, ok.y);
  });
  const TPoint p = fc->ClientToScreen(TPoint(100, 100));
  hb->AdvanceClock(2000);
  hb->DoubleClick(p.x, p.y);
  Pump();
  EXPECT_EQ(fc->ObjectCount(), 1);
  EXPECT_EQ(Query("SELECT substr(hex(ttext7), 1, 4) FROM Story1 WHERE tid = " + std::to_string(key)), "0100");
}

}  // namespace
