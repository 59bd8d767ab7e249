// TTreeView, TTreeNodes and TTreeNode on the headless backend: node moves
// with every attach mode, sorting, hit-test sets, events and label editing.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/backend/headless/headless.h"
#include "platform/classes/filer.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/tests/treelayout.h"
#include "platform/controls/stdwnd.h"
#include "platform/controls/valedit.h"
#include "platform/rtl/strings.h"

namespace {

// A tree that counts the items its window inserts.
class TCountingTree : public TTreeView {
 public:
  explicit TCountingTree(TComponent* AOwner) : TTreeView(AOwner) {}
  int Inserts = 0;
  std::vector<TTreeNode*> InsertedNodes;

 protected:
  void WndProc(TMessage& Message) override {
    TTreeView::WndProc(Message);
    // The base class has run by now, so Result holds the new item's handle; a failed insertion
    // gives 0 and isn't counted.
    if (Message.Msg == TVM_INSERTITEMA && Message.Result) {
      ++Inserts;
      // The node is looked up at once, which lets a test check that item and node are already tied
      // together when the insertion is reported.
      InsertedNodes.push_back(Items()->GetNode(reinterpret_cast<HTREEITEM>(Message.Result)));
    }
  }
};

// A shown form with one counting tree on the headless backend. The handlers append short lines
// such as "change B" to events, so a test can compare which events came and in what order with a
// single vector.
class TreeWrapperTest : public ::testing::Test {
 protected:
  HeadlessBackend* hb = nullptr;
  std::unique_ptr<TForm> panel;
  // Owned by the form, and gone once panel is reset.
  TCountingTree* tree = nullptr;
  std::vector<std::string> events;

  void SetUp() override {
    hb = &HeadlessBackend::Install();
    // Windows and backend state left by an earlier test are cleared before the window classes are
    // registered and the first window is made.
    PvResetWindowManager();
    hb->Reset();
    RegisterStandardWindowClasses();
    InitCommonControls();
    panel = std::make_unique<TForm>(nullptr, 0);
    panel->SetBounds(50, 50, 400, 360);
    panel->HandleNeeded();
    panel->Show();
    tree = new TCountingTree(panel.get());
    tree->SetParent(panel.get());
    tree->SetBounds(10, 10, 220, 260);
    // The window is created now, so that the nodes a test adds go into a real tree window.
    tree->HandleNeeded();
    // Messages from creating and showing the windows are used up here and can't mix with what a
    // test does.
    PvProcessMessages();
  }
  void TearDown() override {
    // The form goes first, while the window manager that holds its windows is still in use. When a
    // test has freed the form itself this does nothing.
    panel.reset();
    PvResetWindowManager();
    hb->Reset();
  }

  // "A(A1,A2),B" for the whole tree.
  std::string Layout() { return TreeLayout(tree->Items()->GetFirstNode()); }
  // Walks the tree depth first and returns the first node with exactly this text, or null. Tests
  // call it again after a rebuild, since the old pointers are dead by then.
  TTreeNode* Find(const std::string& text) {
    for (TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == text) return n;
    return nullptr;
  }
  // Leaves the tree as "A(A1,A2),B(B1),C" with its nodes collapsed. Clearing first lets a loop
  // call it for each case, but it also fires OnDeletion if a handler is still attached.
  void Build() {
    tree->Items()->Clear();
    TTreeNodes* it = tree->Items();
    TTreeNode* a = it->Add(nullptr, "A");
    it->AddChild(a, "A1");
    it->AddChild(a, "A2");
    TTreeNode* b = it->Add(nullptr, "B");
    it->AddChild(b, "B1");
    it->Add(nullptr, "C");
  }


 public:
  void Changing(TObject*, TTreeNode* Node, bool& Allow) {
    events.push_back("changing " + (Node ? Node->Text() : std::string("nil")));
    // A change to no node at all is allowed; the node named "locked" is the one refused.
    Allow = !Node || Node->Text() != "locked";
  }
  void Changed(TObject*, TTreeNode* Node) { events.push_back("change " + (Node ? Node->Text() : std::string("nil"))); }
  // The node's text must still be readable while its deletion is being reported.
  void Deleted(TObject*, TTreeNode* Node) { events.push_back("delete " + Node->Text()); }
  void Expanding(TObject*, TTreeNode* Node, bool& Allow) {
    events.push_back("expanding " + Node->Text());
    Allow = Node->Text() != "locked";
  }
  void Expanded(TObject*, TTreeNode* Node) { events.push_back("expanded " + Node->Text()); }
  void Collapsing(TObject*, TTreeNode* Node, bool& Allow) { events.push_back("collapsing " + Node->Text()); }
  void Editing(TObject*, TTreeNode* Node, bool& Allow) { events.push_back("editing " + Node->Text()); }
  void Edited(TObject*, TTreeNode* Node, AnsiString& S) {
    events.push_back("edited " + Node->Text() + " -> " + S);
    // S is passed by reference, so the added mark shows whether the tree stores what the handler
    // leaves in it.
    S += "!";
  }
  void ImageIndex(TObject*, TTreeNode* Node) { events.push_back("image " + Node->Text()); }
  void Compare(TObject*, TTreeNode* A, TTreeNode* B, int, int& R) {
    // Orders by length alone: "Fig" against "pear" gives 3 - 4 = -1, and equal lengths give 0. The
    // sizes are made int first, as an unsigned difference would wrap round.
    R = int(A->Text().size()) - int(B->Text().size());
  }
};

TEST_F(TreeWrapperTest, MoveToWithEveryAttachMode) {
  // One move from the tree that Build makes, with the layout it must give. For example A1 moved to
  // B1 with naAdd leaves A's children and becomes the last sibling of B1, hence
  // "A(A2),B(B1,A1),C". A refused move must leave the layout as it was.
  struct Case {
    const char* name;
    const char* node;
    const char* dest;  // nullptr: no destination
    TNodeAttachMode mode;
    const char* want;
  } cases[] = {
      {"add: last sibling of the destination", "A1", "B1", naAdd, "A(A2),B(B1,A1),C"},
      {"add first: first sibling", "A1", "B1", naAddFirst, "A(A2),B(A1,B1),C"},
      {"add child: last child", "A1", "B", naAddChild, "A(A2),B(B1,A1),C"},
      {"add child first: first child", "A1", "B", naAddChildFirst, "A(A2),B(A1,B1),C"},
      {"insert: before the destination", "A2", "B1", naInsert, "A(A1),B(A2,B1),C"},
      {"insert before the first top-level node", "C", "A", naInsert, "C,A(A1,A2),B(B1)"},
      {"add without destination: last top-level node", "A1", nullptr, naAdd, "A(A2),B(B1),C,A1"},
      {"a subtree moves whole", "A", "B1", naAddChild, "B(B1(A(A1,A2))),C"},
      {"onto its own child: refused", "A", "A1", naAddChild, "A(A1,A2),B(B1),C"},
      {"onto itself: refused", "B", "B", naAdd, "A(A1,A2),B(B1),C"},
      {"insert before its next sibling: stays", "A1", "A2", naInsert, "A(A1,A2),B(B1),C"},
      {"to a leaf: becomes its child", "C", "B1", naAddChild, "A(A1,A2),B(B1(C))"},
  };
  for (const Case& c : cases) {
    // A fresh tree for each case, so the expected layouts don't depend on the moves before.
    Build();
    TTreeNode* n = Find(c.node);
    int data = 42;
    // The address of a local is enough, since it is just compared with what the node returns after
    // the move.
    n->SetData(&data);
    n->SetSelected(true);
    // Attached after the selection, so that the move is the one thing that could log an event.
    tree->OnChange = TTVChangedEvent(this, &TreeWrapperTest::Changed);
    tree->OnDeletion = TTVExpandedEvent(this, &TreeWrapperTest::Deleted);
    events.clear();
    n->MoveTo(c.dest ? Find(c.dest) : nullptr, c.mode);
    EXPECT_EQ(Layout(), c.want) << c.name;
    // Compares pointers: a move may make new window items but must keep the node object that
    // callers hold.
    EXPECT_EQ(Find(c.node), n) << c.name << ": the same node object";
    EXPECT_EQ(n->Data(), &data) << c.name;
    EXPECT_EQ(tree->Selected(), n) << c.name << ": still selected";
    EXPECT_TRUE(events.empty()) << c.name << ": no change or deletion events during a move";
    // Detached before the next Build, whose Clear would otherwise log deletions.
    tree->OnChange = nullptr;
    tree->OnDeletion = nullptr;
  }
}

TEST_F(TreeWrapperTest, AMoveReinsertsEveryItemOfTheSubtree) {
  Build();
  TTreeNode* a = Find("A");
  tree->Inserts = 0;
  tree->InsertedNodes.clear();
  a->MoveTo(Find("C"), naAddChild);
  // A, A1 and A2 get one new item each.
  EXPECT_EQ(tree->Inserts, 3);
  ASSERT_EQ(tree->InsertedNodes.size(), 3u);
  // The root of the moved subtree has to be inserted before its children, which need its new item
  // as their parent.
  EXPECT_EQ(tree->InsertedNodes[0], a) << "the moved node's item exists with the node when it is reported";
  EXPECT_EQ(tree->InsertedNodes[0]->Parent(), Find("C"));
  EXPECT_EQ(Layout(), "B(B1),C(A(A1,A2))");
  // Still A, A1, A2, B, B1 and C: the old items are gone without taking their nodes along.
  EXPECT_EQ(tree->Items()->Count(), 6);
}

TEST_F(TreeWrapperTest, SortingByTextAndByCompareEvent) {
  TTreeNodes* it = tree->Items();
  TTreeNode* r = it->Add(nullptr, "pear");
  it->AddChild(r, "zz");
  it->AddChild(r, "a");
  it->Add(nullptr, "Fig");
  it->Add(nullptr, "apple");
  // Without recursion just the top level is sorted, so pear keeps (zz,a). Case is ignored, or
  // "Fig" would come before "apple".
  tree->AlphaSort(false);
  EXPECT_EQ(Layout(), "apple,Fig,pear(zz,a)");
  tree->AlphaSort(true);
  EXPECT_EQ(Layout(), "apple,Fig,pear(a,zz)");
  tree->OnCompare = TTVCompareEvent(this, &TreeWrapperTest::Compare);
  tree->AlphaSort(false);
  // The handler compares lengths 3, 4 and 5 and so overrides the order by text; pear's children
  // stay as the last sort left them.
  EXPECT_EQ(Layout(), "Fig,pear(a,zz),apple");
  tree->OnCompare = nullptr;
  // a sorted tree keeps new and renamed nodes in order
  tree->SetSortType(stText);
  // Setting the sort type sorts at once, at the top level and below.
  EXPECT_EQ(Layout(), "apple,Fig,pear(a,zz)");
  it->Add(nullptr, "banana");
  EXPECT_EQ(Layout(), "apple,banana,Fig,pear(a,zz)");
  // A rename moves the node to its new place, here from first to last.
  Find("apple")->SetText("zebra");
  EXPECT_EQ(Layout(), "banana,Fig,pear(a,zz),zebra");
}

TEST_F(TreeWrapperTest, SortingByTextUsesTheChineseOrder) {
  TTreeNodes* it = tree->Items();
  // The literals are UTF-8 and are converted, because the tree holds its texts in the ANSI code
  // page.
  for (const char* s : {"a", "abc", "B", "Zeta", "_x", "丂", "阿", "澳", "张三", "中文", "亍"})
    it->Add(nullptr, Utf8ToAnsi(s));
  tree->AlphaSort(false);
  std::string want;
  // The underscore comes first, then Latin letters without regard to case, then the Chinese texts
  // by their pinyin: a, ao, chu, kao, zhang, zhong. By code point 丂 would have come first among
  // them.
  for (const char* s : {"_x", "a", "abc", "B", "Zeta", "阿", "澳", "亍", "丂", "张三", "中文"})
    want += (want.empty() ? "" : ",") + Utf8ToAnsi(s);
  EXPECT_EQ(Layout(), want);
  // Texts that differ only in case are equal to the sort: they keep their order.
  for (const char* first : {"Ab", "ab"}) {
    it->Clear();
    // "b" goes in first and must end up last, which shows that a sort did take place although the
    // equal pair keeps its order.
    it->Add(nullptr, "b");
    it->Add(nullptr, first);
    // The pair is tried both ways round, so that an order fixed by case would fail one of the two
    // runs.
    it->Add(nullptr, first[0] == 'A' ? "ab" : "Ab");
    tree->AlphaSort(false);
    EXPECT_EQ(Layout(), std::string(first) + "," + (first[0] == 'A' ? "ab" : "Ab") + ",b");
  }
}

// Children in order stay where they are; any out of order are sorted, at
// every level a recursive sort reaches, by the texts or by OnCompare.
TEST_F(TreeWrapperTest, SortingMovesOnlyChildrenOutOfOrder) {
  struct Case {
    const char* Tree;
    bool ByLength;  // OnCompare: the shorter text first
    bool Recurse;
    const char* Want;
  };
  // Ties keep their order: "a,B,b,A" sorts to "a,A,B,b", since a and A are equal, as are B and b.
  // By length "bb,aa,c" becomes "c,bb,aa", where the equal lengths don't fall back on the texts.
  // Without recursion "b(d,c),a" leaves d before c.
  const Case cases[] = {
      {"a,b,c", false, true, "a,b,c"},
      {"a,c,b", false, true, "a,b,c"},
      {"b,a,c", false, true, "a,b,c"},
      {"c,b,a", false, true, "a,b,c"},
      {"a,B,b,A", false, true, "a,A,B,b"},
      {"a(z,y),b(c)", false, true, "a(y,z),b(c)"},
      {"a(c,d),b(f,e)", false, true, "a(c,d),b(e,f)"},
      {"x(m(r,q),n)", false, true, "x(m(q,r),n)"},
      {"b(d,c),a", false, false, "a,b(d,c)"},
      {"a(z,y),b", false, false, "a(z,y),b"},
      {"a,bb,ccc", true, true, "a,bb,ccc"},
      {"ccc,bb,a", true, true, "a,bb,ccc"},
      {"bb,aa,c", true, true, "c,bb,aa"},
      {"a(ccc,bb),bb", true, true, "a(bb,ccc),bb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Tree);
    tree->Items()->Clear();
    BuildTreeLayout(tree, c.Tree);
    // Checks the starting layout, so that a fault in building the tree isn't taken for one in
    // sorting.
    ASSERT_EQ(Layout(), c.Tree);
    // Set for each case, also to null, so that the handler of the case before doesn't carry over.
    tree->OnCompare = c.ByLength ? TTVCompareEvent(this, &TreeWrapperTest::Compare) : nullptr;
    tree->AlphaSort(c.Recurse);
    EXPECT_EQ(Layout(), c.Want);
  }
  tree->OnCompare = nullptr;
}

TEST_F(TreeWrapperTest, HitTestSetsAndNodeAt) {
  Build();
  TTreeNode* a = Find("A");
  // A1 needs a place on screen, as the indent case is measured from its label.
  a->Expand(false);
  // With true the rectangle covers the label alone, and the other spots are worked out from its
  // edges.
  TRect lab = a->DisplayRect(true);
  int y = (lab.top + lab.bottom) / 2;
  // Points are in client coordinates and may lie outside the client area. The node is null for the
  // button, the indent and the space right of the label, although these lie on a node's row.
  struct Case {
    const char* name;
    int x, y;
    THitTests want;
    const char* node;
  } cases[] = {
      {"label", lab.left + 2, y, THitTests{htOnItem, htOnLabel}, "A"},
      {"button", lab.left - tree->Indent() / 2, y, THitTests{htOnButton}, nullptr},
      {"right", lab.right + 4, y, THitTests{htOnRight}, nullptr},
      {"indent", Find("A1")->DisplayRect(true).left - tree->Indent() - 3, Find("A1")->DisplayRect(true).top + 3,
       THitTests{htOnIndent}, nullptr},
      {"nowhere", 10, tree->ClientHeight() - 3, THitTests{htNowhere}, nullptr},
      {"above", 10, -5, THitTests{htAbove}, nullptr},
      {"below", 10, tree->ClientHeight() + 5, THitTests{htBelow}, nullptr},
      {"to the left", -5, y, THitTests{htToLeft}, nullptr},
      {"to the right", tree->ClientWidth() + 5, y, THitTests{htToRight}, nullptr},
  };
  for (const Case& c : cases) {
    // The whole set is compared, so a label hit has to report both htOnItem and htOnLabel, and the
    // others a single flag.
    EXPECT_EQ(tree->GetHitTestInfoAt(c.x, c.y), c.want) << c.name;
    TTreeNode* n = tree->GetNodeAt(c.x, c.y);
    EXPECT_EQ(n ? std::string(n->Text()) : std::string("nil"), c.node ? c.node : "nil") << c.name;
  }
}

// A right click on a node of a tree that selects by right click reports the
// release to OnMouseUp at the clicked point, selects the node and shows the
// context menu with it as Selected; a command that moves the selection then
// reads the new node. Without the setting the release is the window's own and
// the selection stays.
TEST_F(TreeWrapperTest, RightClickReportsTheReleaseAndNamesTheClickedNode) {
  Build();
  struct Probe {
    TCountingTree* tree;
    std::vector<std::string> log;
    void Up(TObject*, TMouseButton B, TShiftState, int X, int Y) {
      // Looking the node up from the reported point shows that the release arrives in the tree's
      // client coordinates.
      TTreeNode* n = tree->GetNodeAt(X, Y);
      log.push_back(std::string(B == mbRight ? "right up " : "up ") + (n ? n->Text() : std::string("nil")));
    }
    void Popup(TObject*) {
      // Records what is selected at the moment the menu opens, which is what a menu handler would
      // act on.
      TTreeNode* s = tree->Selected();
      log.push_back("menu " + (s ? s->Text() : std::string("nil")));
    }
    void Command(TObject*) {
      // Moves the selection to A, then reads it back within the same command.
      tree->Items()->GetFirstNode()->SetSelected(true);
      TTreeNode* s = tree->Selected();
      log.push_back("command moved to " + (s ? s->Text() : std::string("nil")));
    }
  } probe{tree, {}};
  auto* menu = new TPopupMenu(panel.get());
  menu->OnPopup = TNotifyEvent(&probe, &Probe::Popup);
  menu->Items()->Add(NewItem("Move", 0, false, true, TNotifyEvent(&probe, &Probe::Command), 0, "MoveItem"));
  tree->SetPopupMenu(menu);
  tree->OnMouseUp = TMouseEvent(&probe, &Probe::Up);
  Find("A")->SetSelected(true);
  const TRect r = Find("B")->DisplayRect(true);
  // One point serves the three clicks, because no node is expanded or moved in between and B stays
  // where it is.
  const TPoint at = tree->ClientToScreen(TPoint{r.left + 3, (r.top + r.bottom) / 2});
  tree->SetRightClickSelect(true);
  hb->Click(at.x, at.y, HeadlessBackend::Right);
  // Sent before the messages are processed, so that the key is already waiting when the menu
  // opens.
  hb->Key(VK_ESCAPE);  // closes the menu
  PvProcessMessages();
  // The release is reported before the menu opens, and by then the selection has moved from A to
  // B.
  EXPECT_EQ(probe.log, (std::vector<std::string>{"right up B", "menu B"}));
  EXPECT_EQ(tree->Selected(), Find("B"));
  probe.log.clear();
  Find("A")->SetSelected(true);
  // Without this the second click would fall within the double-click time of the first.
  hb->AdvanceClock(GetDoubleClickTime() + 10);
  hb->Click(at.x, at.y, HeadlessBackend::Right);
  // Down goes to the menu's single command and Return runs it.
  hb->Key(VK_DOWN);
  hb->Key(VK_RETURN);  // the command moves the selection to the first node
  PvProcessMessages();
  EXPECT_EQ(probe.log, (std::vector<std::string>{"right up B", "menu B", "command moved to A"}));
  EXPECT_EQ(tree->Selected(), Find("A"));
  probe.log.clear();
  tree->SetRightClickSelect(false);
  hb->AdvanceClock(GetDoubleClickTime() + 10);
  hb->Click(at.x, at.y, HeadlessBackend::Right);
  hb->Key(VK_ESCAPE);
  PvProcessMessages();
  // With the setting off OnMouseUp isn't called, and the menu opens with A still selected although
  // the click was on B.
  EXPECT_EQ(probe.log, (std::vector<std::string>{"menu A"}));
  EXPECT_EQ(tree->Selected(), Find("A"));
}

// With automatic dragging a press on a node selects it and the drag starts
// once the window detects one: whether the moves arrive while the press is
// handled or later, the tree keeps the drag (and the mouse) to the drop.
TEST_F(TreeWrapperTest, AutomaticDragSelectsThePressedNodeAndStarts) {
  InitForms();
  Build();
  tree->SetDragMode(dmAutomatic);
  struct Rec {
    TTreeNode* selectedAtStart = nullptr;
    TCustomTreeView* tree = nullptr;
    // A marker that isn't null and isn't dereferenced: OnEndDrag must replace it with null, which
    // proves both that it ran and that there was no drop target.
    TObject* endTarget = reinterpret_cast<TObject*>(1);
    void Start(TObject*, TDragObject*&) { selectedAtStart = tree->Selected(); }
    void End(TObject*, TObject* t, int, int) { endTarget = t; }
  } rec;
  rec.tree = tree;
  tree->OnStartDrag = TStartDragEvent(&rec, &Rec::Start);
  tree->OnEndDrag = TEndDragEvent(&rec, &Rec::End);
  // With false each mouse step is processed before the next one is made; with true the press and
  // both moves wait in the queue together.
  for (bool movesQueued : {false, true}) {
    // Starts a new record, which also puts the marker back into endTarget.
    rec = Rec{nullptr, tree};
    hb->AdvanceClock(2000);  // not a double click
    // C is selected beforehand, so B can become selected just through the press.
    tree->SetSelected(Find("C"));
    TRect r = Find("B")->DisplayRect(true);
    TPoint p = tree->ClientToScreen(TPoint(r.left + 4, (r.top + r.bottom) / 2));
    hb->MouseDown(p.x, p.y);
    if (!movesQueued) PvProcessMessages();
    hb->MouseMove(p.x, p.y + 10);
    if (!movesQueued) PvProcessMessages();
    // 300 pixels to the right is beyond the 220 wide tree, over a place that doesn't accept the
    // drop. The tree must still hold the drag there.
    hb->MouseMove(p.x + 300, p.y + 10);
    PvProcessMessages();
    EXPECT_EQ(DragControl(), tree) << movesQueued;
    // The press has to select the node before the drag starts, or OnStartDrag would see C and drag
    // the wrong node.
    EXPECT_EQ(rec.selectedAtStart, Find("B")) << movesQueued;
    hb->MouseUp(p.x + 300, p.y + 10);
    PvProcessMessages();
    EXPECT_EQ(DragControl(), nullptr) << movesQueued;
    EXPECT_EQ(rec.endTarget, nullptr) << movesQueued;
  }
  DoneForms();
}

TEST_F(TreeWrapperTest, EventsVetoesAndDeletionOrder) {
  Build();
  TTreeNode* locked = tree->Items()->AddChild(Find("C"), "locked");
  tree->OnChanging = TTVChangingEvent(this, &TreeWrapperTest::Changing);
  tree->OnChange = TTVChangedEvent(this, &TreeWrapperTest::Changed);
  tree->OnExpanding = TTVExpandingEvent(this, &TreeWrapperTest::Expanding);
  tree->OnExpanded = TTVExpandedEvent(this, &TreeWrapperTest::Expanded);
  tree->OnDeletion = TTVExpandedEvent(this, &TreeWrapperTest::Deleted);

  Find("B")->SetSelected(true);
  // The question comes before the report, and each comes once.
  EXPECT_EQ(events, (std::vector<std::string>{"changing B", "change B"}));
  events.clear();
  locked->SetSelected(true);
  EXPECT_EQ(tree->Selected(), Find("B")) << "OnChanging refused";
  // After a refusal there is no "change" entry.
  EXPECT_EQ(events, (std::vector<std::string>{"changing locked"}));

  events.clear();
  Find("A")->SetExpanded(true);
  EXPECT_EQ(events, (std::vector<std::string>{"expanding A", "expanded A"}));
  EXPECT_TRUE(Find("A")->Expanded());
  // the window's own expansion (a click on the button) asks the same events
  Find("A")->SetExpanded(false);
  events.clear();
  TRect lab = Find("A")->DisplayRect(true);
  // Half an indent left of the label lies on the expand button, the same spot the hit test uses.
  POINT p{lab.left - tree->Indent() / 2, (lab.top + lab.bottom) / 2};
  // The backend takes screen coordinates.
  ClientToScreen(tree->Handle(), &p);
  hb->Click(p.x, p.y);
  PvProcessMessages();
  EXPECT_EQ(events, (std::vector<std::string>{"expanding A", "expanded A"}));

  events.clear();
  Find("A")->Delete();
  // Children are reported before their parent, so a handler can still reach the parent of the node
  // it is told about.
  EXPECT_EQ(events, (std::vector<std::string>{"delete A1", "delete A2", "delete A"}));
  EXPECT_EQ(Layout(), "B(B1),C(locked)");
  events.clear();
  Find("B")->DeleteChildren();
  // B itself stays and isn't reported.
  EXPECT_EQ(events, (std::vector<std::string>{"delete B1"}));
  EXPECT_FALSE(Find("B")->HasChildren());
  tree->OnChanging = nullptr;
  tree->OnChange = nullptr;
  tree->OnDeletion = nullptr;
  tree->OnExpanding = nullptr;
  tree->OnExpanded = nullptr;
}

TEST_F(TreeWrapperTest, NodeProperties) {
  Build();
  TTreeNode* b1 = Find("B1");
  EXPECT_EQ(b1->Level(), 1);
  EXPECT_EQ(b1->Index(), 0);
  // Counts depth first from 0: A, A1, A2, B, B1.
  EXPECT_EQ(b1->AbsoluteIndex(), 4);
  EXPECT_EQ(tree->Items()->Item(4), b1);
  EXPECT_EQ(Find("B")->Count(), 1);
  EXPECT_EQ(Find("A")->Item(1), Find("A2"));
  // A has two children, so 1 is the last valid index and 2 throws.
  EXPECT_THROW(Find("A")->Item(2), EListError);
  EXPECT_EQ(Find("A2")->GetPrev(), Find("A1"));
  // The node before B is the last one inside A, not A itself.
  EXPECT_EQ(Find("B")->GetPrev(), Find("A2"));
  EXPECT_EQ(Find("A2")->GetNext(), Find("B"));
  EXPECT_FALSE(b1->IsVisible()) << "inside a collapsed node";
  // A node that isn't shown has an empty rectangle; callers can't take it for a place on screen.
  EXPECT_EQ(b1->DisplayRect(false).right, 0);
  // Makes the node visible by expanding the nodes above it, as the check on B shows.
  b1->MakeVisible();
  EXPECT_TRUE(b1->IsVisible());
  EXPECT_TRUE(Find("B")->Expanded());
  EXPECT_TRUE(b1->HasAsParent(Find("B")));
  EXPECT_FALSE(Find("B")->HasAsParent(b1));
  TTreeNode* ins = tree->Items()->Insert(Find("B"), "before B");
  EXPECT_EQ(Layout(), "A(A1,A2),before B,B(B1),C");
  // AddChildFirst takes the parent, while AddFirst on the next line takes a sibling: A0 goes
  // before A1, under A.
  tree->Items()->AddChildFirst(Find("B"), "B0");
  tree->Items()->AddFirst(Find("A1"), "A0");
  EXPECT_EQ(Layout(), "A(A0,A1,A2),before B,B(B0,B1),C");
  ins->SetDropTarget(true);
  EXPECT_EQ(tree->DropTarget(), ins);
  // Clearing the target on the tree also has to clear it on the node that was the target.
  tree->SetDropTarget(nullptr);
  EXPECT_FALSE(ins->DropTarget());
  tree->Items()->Clear();
  EXPECT_EQ(tree->Items()->Count(), 0);
  EXPECT_EQ(tree->Items()->GetFirstNode(), nullptr);
}

TEST_F(TreeWrapperTest, LabelEditingThroughTheNode) {
  Build();
  TTreeNode* b = Find("B");
  b->SetSelected(true);
  tree->SetFocus();
  tree->OnEditing = TTVEditingEvent(this, &TreeWrapperTest::Editing);
  tree->OnEdited = TTVEditedEvent(this, &TreeWrapperTest::Edited);
  ASSERT_TRUE(b->EditText());
  EXPECT_TRUE(tree->IsEditing());
  // Writes into the edit control directly, in place of typing.
  SetWindowTextA(TreeView_GetEditControl(tree->Handle()), "Beta");
  // The argument says whether to cancel: false stores the text, true drops it.
  b->EndEdit(false);
  // The event saw "Beta"; the added mark comes from the handler, whose text is the one stored.
  EXPECT_EQ(b->Text(), "Beta!");
  EXPECT_EQ(events, (std::vector<std::string>{"editing B", "edited B -> Beta"}));
  EXPECT_FALSE(tree->IsEditing());

  events.clear();
  ASSERT_TRUE(b->EditText());
  SetWindowTextA(TreeView_GetEditControl(tree->Handle()), "dropped");
  b->EndEdit(true);
  EXPECT_EQ(b->Text(), "Beta!");
  // A cancelled edit asks OnEditing at its start but doesn't report OnEdited.
  EXPECT_EQ(events, (std::vector<std::string>{"editing Beta!"}));

  tree->SetReadOnly(true);
  EXPECT_FALSE(b->EditText());
  tree->OnEditing = nullptr;
  tree->OnEdited = nullptr;
}

TEST_F(TreeWrapperTest, ImageIndexIsAskedWhenPainting) {
  Build();
  TImageList images(nullptr);
  TBitmap bmp;
  bmp.SetWidth(32);
  bmp.SetHeight(16);
  images.Add(&bmp, nullptr);
  // The list is a local and dies before the tree does, so it has to be taken off the tree at the
  // end of the test.
  tree->SetImages(&images);
  tree->OnGetImageIndex = TTVExpandedEvent(this, &TreeWrapperTest::ImageIndex);
  events.clear();
  tree->Invalidate();
  // Paints at once, without waiting for the message loop.
  tree->Update();
  // Looks for one entry, because how many nodes are asked, and how often, depends on the painting.
  EXPECT_NE(std::find(events.begin(), events.end(), "image A"), events.end());
  tree->OnGetImageIndex = nullptr;
  tree->SetImages(nullptr);
}

TEST_F(TreeWrapperTest, RecreatingTheWindowKeepsTheNodes) {
  Build();
  Find("B")->Expand(false);
  tree->OnDeletion = TTVExpandedEvent(this, &TreeWrapperTest::Deleted);
  events.clear();
  tree->SetBorderStyle(bsNone);  // re-creates the window
  // The old window's items go away with it, but the nodes live on, so no deletion may be reported.
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Layout(), "A(A1,A2),B(B1),C");
  ASSERT_NE(Find("B"), nullptr);
  // The new window starts with fresh items, so the expansion has to be carried over to them.
  EXPECT_TRUE(Find("B")->Expanded());
  tree->OnDeletion = nullptr;
}

// Expanding or collapsing a subtree asks only the nodes whose state changes
// (a leaf counts as collapsed), parents before children, and reaches expanded
// nodes under collapsed ones.
TEST_F(TreeWrapperTest, ASubtreeExpandsAndCollapsesWholeAskingOnlyTheNodesThatChange) {
  Build();
  TTreeNodes* it = tree->Items();
  it->AddChild(Find("A1"), "A1a");
  it->AddChild(Find("A2"), "A2a");
  it->AddChild(Find("A2a"), "A2a1");
  tree->OnExpanding = TTVExpandingEvent(this, &TreeWrapperTest::Expanding);
  tree->OnCollapsing = TTVCollapsingEvent(this, &TreeWrapperTest::Collapsing);
  Find("A2")->Expand(false);
  Find("A2a")->Expand(false);  // stays expanded below a collapsed A
  events.clear();
  Find("A")->Expand(true);
  // A2 and A2a are expanded already and aren't asked. A1a and A2a1 are leaves, count as collapsed,
  // and so are asked.
  EXPECT_EQ(events, (std::vector<std::string>{"expanding A", "expanding A1", "expanding A1a", "expanding A2a1"}));
  for (const char* n : {"A", "A1", "A2", "A2a"}) EXPECT_TRUE(Find(n)->Expanded()) << n;
  events.clear();
  // Collapses A alone; the expanded nodes below it are left to FullCollapse.
  Find("A")->Collapse(false);
  tree->FullCollapse();
  // The leaves A1a and A2a1 were asked when expanding but are missing here: without children they
  // didn't become expanded.
  EXPECT_EQ(events, (std::vector<std::string>{"collapsing A", "collapsing A1", "collapsing A2", "collapsing A2a"}));
  for (TTreeNode* n = it->GetFirstNode(); n; n = n->GetNext()) EXPECT_FALSE(n->Expanded()) << n->Text();
  EXPECT_EQ(Layout(), "A(A1(A1a),A2(A2a(A2a1))),B(B1),C");
  tree->OnExpanding = nullptr;
  tree->OnCollapsing = nullptr;
}

// Collapsing the whole tree finds a node expanded alone however deep under
// collapsed ones, also when the window was re-created since (the expansion
// comes back as the node's state), and asks nothing when no node is expanded.
TEST_F(TreeWrapperTest, FullCollapseFindsTheOneExpandedNodeOrAsksNothing) {
  struct Case {
    const char* expanded;
    bool recreated;
  };
  for (const Case& c : {Case{"", false}, Case{"A2a", false}, Case{"A1", false}, Case{"B", false}, Case{"", true},
                        Case{"A2a", true}, Case{"B", true}}) {
    const char* expanded = c.expanded;
    const bool recreated = c.recreated;
    SCOPED_TRACE(std::string(expanded) + (recreated ? ", window re-created" : ""));
    Build();
    TTreeNodes* it = tree->Items();
    it->AddChild(Find("A1"), "A1a");
    it->AddChild(Find("A2"), "A2a");
    it->AddChild(Find("A2a"), "A2a1");
    if (*expanded) Find(expanded)->Expand(false);
    if (recreated) {
      // The border is switched to the other style, because the tree keeps the style of earlier
      // cases and setting the same one again need not re-create the window.
      tree->SetBorderStyle(tree->BorderStyle() == bsNone ? bsSingle : bsNone);
      tree->HandleNeeded();
      // Makes sure the expansion survived, or a collapse that finds nothing would be blamed on
      // FullCollapse.
      if (*expanded) { ASSERT_TRUE(Find(expanded)->Expanded()); }
    }
    tree->OnCollapsing = TTVCollapsingEvent(this, &TreeWrapperTest::Collapsing);
    events.clear();
    tree->FullCollapse();
    // Detached before the next round builds the tree again.
    tree->OnCollapsing = nullptr;
    std::vector<std::string> want;
    if (*expanded) want.push_back(std::string("collapsing ") + expanded);
    EXPECT_EQ(events, want);
    for (TTreeNode* n = it->GetFirstNode(); n; n = n->GetNext()) EXPECT_FALSE(n->Expanded()) << n->Text();
  }
}

// A chain of nodes deeper than the stack could follow by recursion: expanded
// in full, kept while the window is re-created, moved, copied to another tree
// and freed with the form.
TEST_F(TreeWrapperTest, AChainOfAHundredThousandNodes) {
  constexpr int kDepth = 100000;
  TTreeNodes* it = tree->Items();
  // Holds back updates of the window while the nodes are added.
  it->BeginUpdate();
  TTreeNode* top = it->Add(nullptr, "top");
  TTreeNode* n = top;
  // Starts at 1 because top is the first of the kDepth nodes.
  for (int i = 1; i < kDepth; ++i) n = it->AddChild(n, "node");
  it->EndUpdate();
  TTreeNode* deepest = n;
  tree->FullExpand();
  // The deepest node is a leaf, so the expansion is checked on its parent.
  EXPECT_TRUE(deepest->Parent()->Expanded());
  EXPECT_TRUE(deepest->IsVisible());
  // The top node has level 0.
  EXPECT_EQ(deepest->Level(), kDepth - 1);

  tree->SetBorderStyle(bsNone);  // re-creates the window
  ASSERT_EQ(it->Count(), kDepth);
  // Fetched again from the tree, and the bottom is found by a loop, for the same reason that the
  // tree must not recurse here.
  top = it->GetFirstNode();
  n = top;
  while (n->GetFirstChild()) n = n->GetFirstChild();
  EXPECT_TRUE(n->Parent()->Expanded()) << "the expansion comes back";

  TTreeNode* second = top->GetFirstChild();
  // Without a destination the node becomes the last top-level node, so top is left alone with the
  // rest of the chain as its next sibling.
  second->MoveTo(nullptr, naAdd);  // the whole chain below moves with it
  EXPECT_EQ(top->GetFirstChild(), nullptr);
  EXPECT_EQ(it->Count(), kDepth);
  n = it->GetFirstNode()->GetNextSibling();
  int below = 0;
  while (n->GetFirstChild()) {
    n = n->GetFirstChild();
    ++below;
  }
  // The 100000 nodes less top and the moved node leave 99998 below it.
  EXPECT_EQ(below, kDepth - 2);

  auto* other = new TTreeView(panel.get());
  other->SetParent(panel.get());
  other->SetBounds(240, 10, 140, 260);
  other->Items()->Assign(it);
  EXPECT_EQ(other->Items()->Count(), kDepth);
  // Frees both trees with their full chains inside the test; TearDown then finds the form already
  // gone.
  panel.reset();
}

// Adds page-control handlers to the same form and tree. Each change attempt is logged, allow is
// the answer given to it, and changes counts the changes that went through.
class PagesTest : public TreeWrapperTest {
 public:
  int changes = 0;
  bool allow = true;
  void PageChanging(TObject*, bool& Allow) {
    events.push_back("changing");
    Allow = allow;
  }
  void PageChanged(TObject*) { ++changes; }
};

TEST_F(PagesTest, ActivePageTabsAndEvents) {
  auto* pc = new TPageControl(panel.get());
  pc->SetParent(panel.get());
  pc->SetBounds(0, 0, 300, 200);
  std::vector<TTabSheet*> s;
  for (const char* cap : {"one", "two", "three"}) {
    auto* t = new TTabSheet(panel.get());
    t->SetPageControl(pc);
    t->SetCaption(cap);
    s.push_back(t);
  }
  pc->HandleNeeded();
  EXPECT_EQ(pc->PageCount(), 3);
  EXPECT_EQ(pc->ActivePage(), s[0]) << "the first page becomes active";
  EXPECT_TRUE(s[0]->Visible());
  EXPECT_FALSE(s[1]->Visible());
  // Means a top edge at TabHeight or lower.
  EXPECT_GT(s[0]->Top(), pc->TabHeight() - 1) << "the page sits below the tabs";

  pc->OnChanging = TTabChangingEvent(this, &PagesTest::PageChanging);
  pc->OnChange = TNotifyEvent(this, &PagesTest::PageChanged);
  // The tab of the third page, in client coordinates of the page control.
  TRect tab = pc->TabRect(2);
  POINT p{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2};
  ClientToScreen(pc->Handle(), &p);
  allow = false;
  hb->Click(p.x, p.y);
  PvProcessMessages();
  EXPECT_EQ(pc->ActivePage(), s[0]) << "OnChanging refused";
  // A refused change must not reach OnChange.
  EXPECT_EQ(changes, 0);
  allow = true;
  // Keeps the second click from counting as a double click.
  hb->AdvanceClock(1000);
  hb->Click(p.x, p.y);
  PvProcessMessages();
  EXPECT_EQ(pc->ActivePage(), s[2]);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(s[2]->Visible());
  EXPECT_FALSE(s[0]->Visible());

  pc->SelectNextPage(true);
  EXPECT_EQ(pc->ActivePage(), s[0]) << "wraps around";
  s[1]->SetTabVisible(false);
  // A hidden tab has no index, and the tabs after it move up: the third page goes from 2 to 1,
  // while its page index stays as it was.
  EXPECT_EQ(s[1]->TabIndex(), -1);
  EXPECT_EQ(s[2]->TabIndex(), 1);
  pc->SelectNextPage(true);
  EXPECT_EQ(pc->ActivePage(), s[2]) << "hidden tabs are skipped";
  s[2]->SetTabVisible(false);
  EXPECT_EQ(pc->ActivePage(), s[0]) << "hiding the active tab activates the next";
  // Moves the page behind the other two; it stays active, so the active index follows it to 2.
  s[0]->SetPageIndex(2);
  EXPECT_EQ(pc->Pages(2), s[0]);
  EXPECT_EQ(pc->ActivePageIndex(), 2);
  // Takes the page out of the control without freeing it: the form still owns it, and the checks
  // below use it.
  s[0]->SetPageControl(nullptr);
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_NE(pc->ActivePage(), s[0]);
  EXPECT_EQ(s[0]->PageControl(), nullptr);
  pc->OnChanging = nullptr;
  pc->OnChange = nullptr;
}

TEST_F(PagesTest, PagesWithHiddenTabsFillTheFrame) {
  auto* pc = new TPageControl(panel.get());
  pc->SetParent(panel.get());
  pc->SetBounds(0, 0, 300, 200);
  auto* a = new TTabSheet(panel.get());
  a->SetPageControl(pc);
  auto* b = new TTabSheet(panel.get());
  b->SetPageControl(pc);
  pc->HandleNeeded();
  ASSERT_GT(a->Top(), pc->TabHeight() - 1);
  a->SetTabVisible(false);
  b->SetTabVisible(false);
  pc->SetActivePage(a);  // a page is still shown by code
  EXPECT_EQ(pc->ActivePage(), a);
  // With no tab shown the page fills the control but for 4 pixels on each side, so the height is
  // 200 - 2 * 4 = 192.
  EXPECT_EQ(a->Top(), 4);
  EXPECT_EQ(a->Height(), 200 - 8);
  b->SetTabVisible(true);  // b's tab comes back, and b with it below the row of tabs
  // The page that has a tab again takes over from a, whose tab is still hidden.
  EXPECT_EQ(pc->ActivePage(), b);
  EXPECT_GT(b->Top(), pc->TabHeight() - 1);
}

TEST_F(PagesTest, UpDownStepsAndShowsThePosition) {
  auto* buddy = new TCustomControl(panel.get());
  buddy->SetParent(panel.get());
  buddy->SetBounds(20, 20, 60, 21);
  auto* ud = new TUpDown(panel.get());
  ud->SetParent(panel.get());
  ud->SetMax(1500);
  ud->SetPosition(12);
  ud->SetAssociate(buddy);
  EXPECT_EQ(buddy->Text(), "12");
  // The associate's left edge 20 plus its width 60; the height is taken from it as well.
  EXPECT_EQ(ud->Left(), 80) << "placed right of its associate";
  EXPECT_EQ(ud->Height(), 21);
  // A step past the end stops there or wraps: 98 + 5 = 103 gives 100, or 0 with wrap, and 2 - 5 =
  // -3 gives 0, or 100 with wrap. With min 100 and max 0 btNext still moves towards max, so 50
  // becomes 49.
  struct Case {
    int min, max, pos, inc;
    bool wrap;
    TUDBtnType button;
    int want;
  } cases[] = {
      {0, 100, 50, 5, false, btNext, 55},  {0, 100, 98, 5, false, btNext, 100},
      {0, 100, 98, 5, true, btNext, 0},    {0, 100, 2, 5, false, btPrev, 0},
      {0, 100, 2, 5, true, btPrev, 100},   {100, 0, 50, 1, false, btNext, 49},  // reversed range
  };
  for (const Case& c : cases) {
    ud->SetMin(c.min);
    ud->SetMax(c.max);
    // Set after both limits, so that the range of the case before doesn't clamp it.
    ud->SetPosition(c.pos);
    ud->SetIncrement(c.inc);
    ud->SetWrap(c.wrap);
    ud->Step(c.button);
    EXPECT_EQ(ud->Position(), c.want) << c.min << ".." << c.max << " from " << c.pos;
  }
  // The last case left a reversed range behind.
  ud->SetMin(0);
  ud->SetMax(5000);
  ud->SetPosition(1234);
  EXPECT_EQ(buddy->Text(), "1,234");
  ud->SetThousands(false);
  EXPECT_EQ(buddy->Text(), "1234");
  ud->SetPosition(99999);
  EXPECT_EQ(ud->Position(), 5000) << "clamped";
}

TEST_F(PagesTest, ValueListKeysAreEditedAddedDeletedAndUnique) {
  auto* vl = new TValueListEditor(panel.get());
  vl->SetParent(panel.get());
  vl->SetBounds(0, 0, 300, 200);
  vl->SetKeyOptions(TKeyOptions{keyEdit, keyAdd, keyDelete, keyUnique});
  vl->SetDefaultRowHeight(20);
  // The captions the editor starts with have to go, or the new ones would be added after them.
  vl->TitleCaptions()->Clear();
  vl->TitleCaptions()->Add("\xB2\xE9\xD5\xD2");  // 查找
  vl->TitleCaptions()->Add("\xCC\xE6\xBB\xBB");  // 替换
  vl->Strings()->Add("a=1");
  vl->Strings()->Add("b=2");
  vl->HandleNeeded();
  // Two pairs and the title row, so the first pair is in row 1.
  EXPECT_EQ(vl->RowCount(), 3);
  EXPECT_EQ(vl->Cells(0, 0), "\xB2\xE9\xD5\xD2");
  EXPECT_EQ(vl->Keys(2), "b");
  EXPECT_EQ(vl->Values("a"), "1");

  // a duplicate key is refused and nothing changes
  EXPECT_THROW(vl->SetKeys(2, "A"), EInvalidOperation);
  // The key exists already. The refusal has to come before any row is added, which the next check
  // confirms.
  EXPECT_THROW(vl->InsertRow("b", "x", true), EInvalidOperation);
  EXPECT_EQ(vl->Strings()->Text(), "a=1\r\nb=2\r\n");

  // editing a value through the editor
  vl->SetRow(2);
  // Column 0 holds the keys and column 1 the values.
  vl->SetCol(1);
  vl->SetFocus();
  vl->ShowEditor();
  ASSERT_TRUE(vl->EditorMode());
  SetWindowTextA(vl->EditorHandle(), "two");
  // Return stores the text and closes the editor.
  hb->Key(VK_RETURN);
  PvProcessMessages();
  EXPECT_FALSE(vl->EditorMode());
  EXPECT_EQ(vl->Values("b"), "two");

  // Insert adds a row and edits its key; Escape on the empty row takes it away
  vl->SetFocus();
  hb->Key(VK_INSERT);
  PvProcessMessages();
  EXPECT_EQ(vl->RowCount(), 4);
  ASSERT_TRUE(vl->EditorMode());
  // The new row opens in the key column, since a pair needs its key first.
  EXPECT_EQ(vl->Col(), 0);
  hb->Key(VK_ESCAPE);
  PvProcessMessages();
  EXPECT_EQ(vl->RowCount(), 3);

  // Delete removes the current row
  vl->SetRow(1);
  vl->SetFocus();
  hb->Key(VK_DELETE);
  PvProcessMessages();
  EXPECT_EQ(vl->Strings()->Text(), "b=two\r\n");
  // Setting the value of an unknown key adds the pair: title row, b and c make three rows.
  vl->SetValues("c", "3");
  EXPECT_EQ(vl->RowCount(), 3);
}

// The column widths travel through a description as a list of two, beside
// the usual control properties.
TEST_F(PagesTest, ValueListColumnWidthsReadAndWriteAsAList) {
  InitValEditProps();
  std::unique_ptr<TValueListEditor> vl(new TValueListEditor(nullptr));
  vl->SetName("List1");
  // Unchanged widths are left out of the description.
  EXPECT_EQ(WriteComponentToText(vl.get()).find("ColWidths"), AnsiString::npos) << "defaults are not stored";
  vl->SetColWidths(0, 203);
  vl->SetColWidths(1, 297);
  vl->SetTabOrder(2);
  vl->SetAlign(alClient);
  const AnsiString text = WriteComponentToText(vl.get());
  // Has no owner, so it can take the same name when the text is read into it.
  std::unique_ptr<TValueListEditor> copy(new TValueListEditor(nullptr));
  ReadComponentFromText(text, copy.get());
  EXPECT_EQ(copy->ColWidths(0), 203) << text;
  EXPECT_EQ(copy->ColWidths(1), 297);
  EXPECT_EQ(copy->Align(), alClient);  // and the usual control properties
  // one width leaves the other; a third is an error that names its line
  ReadComponentFromText("object List1: TValueListEditor\n  ColWidths = (\n    90)\nend\n", copy.get());
  EXPECT_EQ(copy->ColWidths(0), 90);
  // The short list sets the first width, and the second keeps the 297 read before.
  EXPECT_EQ(copy->ColWidths(1), 297);
  EXPECT_THROW(ReadComponentFromText("object List1: TValueListEditor\n  ColWidths = (\n    1\n    2\n    3)\nend\n",
                                     copy.get()),
               EReadError);
}

// The items are drawn in the font's colour, also after the font changes.
TEST_F(TreeWrapperTest, ItemsAreDrawnInTheFontColour) {
  tree->Items()->Add(nullptr, "WWWW");
  // A selected label is drawn in highlight colours, which would spoil the count.
  tree->Selected() ? tree->Selected()->SetSelected(false) : void();
  // Pixels of the label whose strongest channel is Channel (0 red, 1 green,
  // 2 blue; 3 dark grey or black), counted with the anti-aliasing.
  auto pixelsOf = [&](int Channel) {
    InvalidateRect(tree->Handle(), nullptr, TRUE);
    // Paints now, so that GetPixel reads the label in its new colour.
    UpdateWindow(tree->Handle());
    const TRect r = tree->Items()->GetFirstNode()->DisplayRect(true);
    HDC dc = GetDC(tree->Handle());
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        const int v[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
        // Dark means each channel is under 80. Otherwise the wanted channel must beat both others,
        // found with % 3, by more than 60: for green (1) these are blue (2) and red (0). Grey has
        // equal channels and doesn't count.
        if (Channel == 3) n += v[0] < 80 && v[1] < 80 && v[2] < 80;
        else n += v[Channel] > v[(Channel + 1) % 3] + 60 && v[Channel] > v[(Channel + 2) % 3] + 60;
      }
    ReleaseDC(tree->Handle(), dc);
    return n;
  };
  tree->Font()->SetColor(clGreen);
  EXPECT_GT(pixelsOf(1), 10);
  tree->Font()->SetColor(clWindowText);
  // No green is left, so the pixels counted before did come from the font's colour.
  EXPECT_EQ(pixelsOf(1), 0);
  EXPECT_GT(pixelsOf(3), 10);
  tree->Font()->SetColor(clRed);
  // The new window knows nothing of the colour set on the old one, so it has to be given it again.
  tree->RecreateWnd();
  EXPECT_GT(pixelsOf(0), 10);
}

// The common controls keep their place, tab order and look through a description.
TEST_F(TreeWrapperTest, CommonControlsKeepTheirPlacementInDescriptions) {
  // Called before anything is written, as the description depends on the properties it sets up.
  InitComCtrlsProps();
  tree->SetName("Tree1");
  tree->SetAlign(alLeft);
  tree->SetTabOrder(0);
  tree->SetTabStop(false);
  auto* pages = new TPageControl(panel.get());
  pages->SetName("Pages1");
  pages->SetParent(panel.get());
  // Differs from the usual left and top, so that the anchors appear in the text.
  pages->SetAnchors(TAnchors{akLeft, akTop, akRight});
  panel->SetName("Panel1");
  AnsiString text = WriteComponentToText(tree);
  EXPECT_NE(text.find("Align = alLeft"), AnsiString::npos) << text;
  EXPECT_NE(text.find("TabStop = False"), AnsiString::npos) << text;
  std::unique_ptr<TTreeView> copy(new TTreeView(nullptr));
  ReadComponentFromText(text, copy.get());
  EXPECT_EQ(copy->Align(), alLeft);
  EXPECT_FALSE(copy->TabStop());
  AnsiString pagesText = WriteComponentToText(pages);
  EXPECT_NE(pagesText.find("Anchors = [akLeft, akTop, akRight]"), AnsiString::npos) << pagesText;
}

// The nodes go into a description whole: text, shape, order and the stored
// indexes and data; damaged node data is refused and the tree keeps its nodes.
TEST_F(TreeWrapperTest, NodesAreWrittenToADescriptionAndReadBackWhole) {
  InitComCtrlsProps();
  Build();
  tree->SetName("Tree1");
  TTreeNode* a1 = Find("A1");
  // The three indexes get different values, so that a mix-up between them would show after
  // reading.
  a1->SetImageIndex(3);
  a1->SetSelectedIndex(4);
  a1->SetStateIndex(1);
  // A plain number in place of an address: the value is stored as it is and compared after
  // reading.
  a1->SetData(reinterpret_cast<void*>(std::intptr_t(77)));
  TTreeNode* deep = tree->Items()->AddChild(Find("B1"), "\xC9\xEE\xB2\xE3");  // 深层 in CP936
  // A negative index must come back with its sign.
  deep->SetImageIndex(-1);
  AnsiString text = WriteComponentToText(tree);
  ASSERT_NE(text.find("Items.Data = {"), AnsiString::npos) << text;

  std::unique_ptr<TTreeView> holder(new TTreeView(nullptr));  // a name of its own: not the panel's
  TTreeView* copy = holder.get();
  copy->SetParent(panel.get());
  copy->SetBounds(240, 10, 150, 200);
  // Reading has to replace this node, not add to it.
  copy->Items()->Add(nullptr, "old");
  ReadComponentFromText(text, copy);
  EXPECT_EQ(TreeLayout(copy->Items()->GetFirstNode()), "A(A1,A2),B(B1(\xC9\xEE\xB2\xE3)),C");
  // Items are numbered depth first, so 1 is A1, and the node under B1 is 5 after A, A1, A2, B and
  // B1.
  TTreeNode* r1 = copy->Items()->Item(1);
  EXPECT_EQ(r1->Text(), "A1");
  EXPECT_EQ(r1->ImageIndex(), 3);
  EXPECT_EQ(r1->SelectedIndex(), 4);
  EXPECT_EQ(r1->StateIndex(), 1);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(r1->Data()), 77);
  EXPECT_EQ(copy->Items()->Item(5)->ImageIndex(), -1);

  // an empty tree stores nothing
  copy->Items()->Clear();
  EXPECT_EQ(WriteComponentToText(copy).find("Items.Data"), AnsiString::npos);
  // The one node that must still be there after each refused read.
  copy->Items()->Add(nullptr, "kept");

  // damaged: a count beyond the data, a node cut short, a text longer than its node, bytes after the end
  std::size_t at = text.find("Items.Data = {") + 14;
  std::size_t end = text.find('}', at);
  // Collects just the hex digits, so that spaces and line breaks in the text don't shift the
  // offsets used below.
  AnsiString hex;
  for (std::size_t i = at; i < end; ++i)
    if (std::isxdigit(static_cast<unsigned char>(text[i]))) hex += text[i];
  // Puts other data between the braces and leaves the rest of the description as written.
  auto with = [&](const AnsiString& h) { return text.substr(0, at) + h + text.substr(end); };
  // Two digits make a byte. The first case replaces the leading four bytes with a huge count, the
  // second cuts off the last three bytes, the third sets the byte after the first (8 + 8 + 48) / 2
  // = 32 to FF, and the last adds one byte.
  struct Case {
    const char* what;
    AnsiString data;
  } cases[] = {{"count", "FFFFFF7F" + hex.substr(8)},
               {"cut short", hex.substr(0, hex.size() - 6)},
               {"text length", hex.substr(0, 8 + 8 + 6 * 8) + "FF" + hex.substr(8 + 8 + 6 * 8 + 2)},
               {"trailing", hex + "00"}};
  for (const Case& c : cases) {
    // Written out with try, since the message is checked too: it has to name the property that
    // couldn't be read.
    try {
      ReadComponentFromText(with(c.data), copy);
      ADD_FAILURE() << c.what << ": damaged data was read";
    } catch (const EReadError& e) {
      EXPECT_NE(AnsiString(e.what()).find("Items.Data"), AnsiString::npos) << c.what << ": " << e.what();
    }
    // The data must be checked in full before the old nodes are cleared; a partly filled tree
    // would fail here.
    EXPECT_EQ(TreeLayout(copy->Items()->GetFirstNode()), "kept") << c.what;
  }
}

}  // namespace
