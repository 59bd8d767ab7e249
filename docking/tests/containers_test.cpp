// Containers: the tab container's pages, strip, scrolling and dissolving, and
// the side containers' sharing of their length among the items.
#include "docking/tests/docktest.h"
#include "platform/rtl/strings.h"

namespace {

class ContainerTest : public DockFormTest {
 protected:
  ContainerTest() {
    WithManager = false;
  }
  // Panels A, B (and more) as pages of one tab container filling the site.
  TkxTabContainerDockSite* Tabs(std::initializer_list<const char*> Names, int W = 200) {
    TkxDockPanel* First = nullptr;
    for (const char* N : Names) {
      TkxDockPanel* P = NewPanel(F, N, W, 150);
      if (!First) {
        P->DockTo(Site, dtClient, -1);
        First = P;
      } else {
        P->DockTo(First->TabContainer() ? static_cast<TkxCustomDockControl*>(First->TabContainer()) : First,
                  dtClient, -1);
      }
    }
    Pump();
    return First->TabContainer();
  }
};

TEST_F(ContainerTest, PagesShareTheAreaAndTheStripScrollsWhenTheyDoNotFit) {
  TkxTabContainerDockSite* T = Tabs({"A", "B", "C", "D", "E"});
  ASSERT_NE(T, nullptr);
  ASSERT_EQ(T->ChildCount(), 5);
  EXPECT_TRUE(T->HasTabs());
  EXPECT_EQ(T->ActiveChild(), Panel("E"));  // each page became active as it docked
  Panel("A")->Activate();
  EXPECT_EQ(T->ActiveChild(), Panel("A"));
  // Natural widths fit a 600-pixel strip: no buttons.
  EXPECT_FALSE(T->HasScrollButtons());
  // Long captions do not: the buttons show and the first one is disabled.
  for (const char* N : {"A", "B", "C", "D", "E"}) Panel(N)->SetCaption(AnsiString(N) + " a rather long page caption");
  T->NCChanged(true);
  Pump();
  ASSERT_TRUE(T->HasScrollButtons());
  EXPECT_FALSE(T->PrevButtonEnabled());
  EXPECT_TRUE(T->NextButtonEnabled());
  const int Last = T->GetLastVisibleTabIndex();
  EXPECT_LT(Last, 4);
  EXPECT_GE(Last, 0);
  EXPECT_EQ(T->TabRect(0).left, T->TabsRect().left + 4);
  // Holding the next button scrolls once per interval and once more on release.
  const TRect NB = T->NextButtonRect();
  const TPoint Win = WindowOrigin(T);
  const TPoint At(Win.x + (NB.left + NB.right) / 2, Win.y + (NB.top + NB.bottom) / 2);
  hb->MouseMove(At.x, At.y);
  hb->MouseDown(At.x, At.y);
  Pump();
  EXPECT_EQ(T->FirstVisibleTabIndex(), 0);
  Elapse(310);  // one interval of 300 ms
  EXPECT_EQ(T->FirstVisibleTabIndex(), 1);
  hb->MouseUp(At.x, At.y);
  Pump();
  EXPECT_EQ(T->FirstVisibleTabIndex(), 2);
  Elapse(400);  // released: no more steps
  EXPECT_EQ(T->FirstVisibleTabIndex(), 2);
  EXPECT_TRUE(T->PrevButtonEnabled());
  // Tabs before the first visible one lie left of the strip.
  EXPECT_LT(T->TabRect(1).right, T->TabsRect().left + 5);
  // Without scrolling every tab gets the same share of the strip.
  T->SetTabsScroll(false);
  Pump();
  EXPECT_EQ(T->FirstVisibleTabIndex(), 0);
  EXPECT_FALSE(T->HasScrollButtons());
  const int Share = (T->TabsRect().right - T->TabsRect().left - 8) / 5;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(T->TabRect(i).right - T->TabRect(i).left, Share) << i;
}

TEST_F(ContainerTest, ClosingTheActivePageSelectsItsSuccessorThenItsPredecessor) {
  TkxTabContainerDockSite* T = Tabs({"A", "B", "C"});
  Panel("B")->Activate();
  ASSERT_EQ(T->ActiveChild(), Panel("B"));
  Panel("B")->DoClose();  // default options: hidden
  EXPECT_FALSE(Panel("B")->Visible());
  EXPECT_EQ(T->ActiveChild(), Panel("C"));
  Panel("C")->DoClose();
  EXPECT_EQ(T->ActiveChild(), Panel("A"));
  // One valid page left: no tabs, no border of the container; the page has its own caption.
  EXPECT_FALSE(T->HasTabs());
  EXPECT_FALSE(T->HasBorder());
  EXPECT_TRUE(Panel("A")->HasBorder());
  EXPECT_TRUE(Panel("A")->HasCaption());
  Panel("C")->SetVisible(true);
  EXPECT_TRUE(T->HasTabs());
  EXPECT_FALSE(Panel("A")->HasCaption());
}

TEST_F(ContainerTest, UndockingTheNextToLastPageDissolvesTheContainerIntoItsPlace) {
  TkxDockPanel* X = NewPanel(F, "X");
  TkxTabContainerDockSite* T = Tabs({"A", "B"});
  X->DockTo(T, dtLeft, -1);  // T now has a sibling in a side container
  TkxCustomDockControl* Parent = T->ParentDockControl();
  const int Index = T->DockIndex();
  const TkxDockingType Type = T->DockType();
  Panel("B")->UnDock();
  EXPECT_EQ(T->GetDockingState(), dcsDestroying);
  EXPECT_EQ(Panel("A")->ParentDockControl(), Parent);
  EXPECT_EQ(Panel("A")->DockIndex(), Index);
  EXPECT_EQ(Panel("A")->DockType(), Type);
  Pump();
}

TEST_F(ContainerTest, AFloatingTabContainerDroppedOnAnotherGivesItItsPagesInOrder) {
  TkxTabContainerDockSite* T = Tabs({"A", "B"});
  TkxDockPanel* P = NewPanel(F, "P");
  TkxDockPanel* Q = NewPanel(F, "Q");
  TkxDockPanel* R = NewPanel(F, "R");
  P->MakeFloating(50, 50);
  Q->DockTo(P, dtClient, -1);
  TkxTabContainerDockSite* Floating = P->TabContainer();
  ASSERT_NE(Floating, nullptr);
  R->DockTo(Floating, dtClient, -1);
  ASSERT_EQ(Floating->ChildCount(), 3);
  ASSERT_NE(Floating->FloatDockSite(), nullptr);
  Floating->DockTo(T, dtClient, -1);
  ASSERT_EQ(T->ChildCount(), 5);
  EXPECT_EQ(T->Children(2), P);
  EXPECT_EQ(T->Children(3), Q);
  EXPECT_EQ(T->Children(4), R);
  EXPECT_EQ(Floating->GetDockingState(), dcsDestroying);
  Pump();
  EXPECT_EQ(GetDockingController()->IndexOfDockControl(Floating), -1);
}

// The page chosen in code before the window exists is the one shown, and the
// one written and read back.
class HiddenContainerTest : public ContainerTest {
 protected:
  HiddenContainerTest() { ShowForm = false; }
};

TEST_F(HiddenContainerTest, APageChosenBeforeTheWindowExistsIsTheOneShown) {
  TkxTabContainerDockSite* T = Tabs({"A", "B", "C"});
  ASSERT_NE(T, nullptr);
  ASSERT_FALSE(T->HandleAllocated());
  ASSERT_EQ(T->ActiveChild(), Panel("C"));
  T->SetActiveChildIndex(0);
  EXPECT_EQ(T->ActiveChildIndex(), 0);
  F->Show();
  Pump();
  ASSERT_TRUE(T->HandleAllocated());
  EXPECT_EQ(T->ActiveChild(), Panel("A"));
  EXPECT_EQ(T->ActiveChildIndex(), 0);
  T->SetName("Tabs1");
  const AnsiString Text = WriteComponentToText(F);
  EXPECT_GT(Pos("ActiveChildIndex = 0", Text), 0) << Text;
  F->Free();
  F = nullptr;
  Pump();
  auto* G = dynamic_cast<TForm*>(ReadComponentFromText(Text, nullptr));
  ASSERT_NE(G, nullptr);
  G->Show();
  Pump();
  auto* T2 = dynamic_cast<TkxTabContainerDockSite*>(G->FindComponent("Tabs1"));
  ASSERT_NE(T2, nullptr);
  EXPECT_EQ(T2->ActiveChild(), G->FindComponent("A"));
  EXPECT_EQ(T2->ActiveChildIndex(), 0);
  G->Free();
  Pump();
}

// A box that takes the focus back when it loses it: an editor that refuses.
class TStubbornBox : public TBox {
  PV_CLASS(TStubbornBox, TBox)
 public:
  using TBox::TBox;
  bool Refuse = true;

 protected:
  void DoExit() override {
    TBox::DoExit();
    if (Refuse) SetFocus();
  }
};

// The container's caption buttons and tabs worked with the mouse: a click on
// a tab selects its page, the close button closes only the selected page and
// selects the page that takes its place, and the pin (with the default
// options) puts the whole container on a hide bar.
TEST_F(ContainerTest, CaptionButtonsAndTabsClickedWithTheMouse) {
  TkxTabContainerDockSite* T = Tabs({"A", "B", "C"});
  ASSERT_NE(T, nullptr);
  auto Click = [&](const TPoint& P) {
    hb->AdvanceClock(1000);  // never a double click
    hb->MouseMove(P.x, P.y);
    Pump();
    hb->MouseDown(P.x, P.y);
    Pump();
    hb->MouseUp(P.x, P.y);
    Pump();
  };
  auto Middle = [&](const TRect& R) {
    const TPoint W = WindowOrigin(T);
    return TPoint(W.x + (R.left + R.right) / 2, W.y + (R.top + R.bottom) / 2);
  };
  Click(Middle(T->TabRect(1)));
  EXPECT_EQ(T->ActiveChild(), Panel("B"));
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_TRUE(T->HasCloseButton());
  Click(Middle(T->CloseButtonRect()));
  EXPECT_FALSE(Panel("B")->Visible());
  EXPECT_TRUE(Panel("A")->Visible());
  EXPECT_TRUE(Panel("C")->Visible());
  EXPECT_EQ(T->ActiveChild(), Panel("C"));
  EXPECT_EQ(GetDockingController()->ActiveDockControl(), Panel("C"));
  Click(Middle(T->TabRect(0)));
  EXPECT_EQ(T->ActiveChild(), Panel("A"));
  ASSERT_TRUE(T->HasHideButton());
  Click(Middle(T->HideButtonRect()));
  EXPECT_TRUE(T->AutoHide());
  EXPECT_FALSE(Panel("A")->AutoHide());
  EXPECT_NE(Site->GetHideBarByControl(T), nullptr);
}

TEST_F(ContainerTest, APageWhoseEditorKeepsTheFocusStaysSelected) {
  TkxTabContainerDockSite* T = Tabs({"A", "B"});
  auto* Editor = new TStubbornBox(F);
  Editor->SetParent(Panel("A"));
  Editor->SetTabStop(true);
  Panel("A")->Activate();
  Editor->SetFocus();
  Pump();
  ASSERT_TRUE(Editor->Focused());
  T->SetActiveChild(Panel("B"));
  EXPECT_EQ(T->ActiveChild(), Panel("A"));
  // A press on B's tab is refused the same way and leaves no mouse capture behind.
  const TRect R = T->TabRect(1);
  const TPoint W = WindowOrigin(T);
  const TPoint TabB(W.x + (R.left + R.right) / 2, W.y + (R.top + R.bottom) / 2);
  hb->MouseMove(TabB.x, TabB.y);
  hb->MouseDown(TabB.x, TabB.y);
  Pump();
  EXPECT_EQ(T->ActiveChild(), Panel("A"));
  EXPECT_EQ(GetCapture(), nullptr);
  hb->MouseUp(TabB.x, TabB.y);
  Pump();
  Editor->Refuse = false;
  T->SetActiveChild(Panel("B"));
  EXPECT_EQ(T->ActiveChild(), Panel("B"));
}

// ---- side containers ----

class SideTest : public ContainerTest {
 protected:
  TkxHorizContainerDockSite* Side = nullptr;
  void SetUp() override {
    ContainerTest::SetUp();
    TkxDockPanel* A = NewPanel(F, "A", 200);
    TkxDockPanel* B = NewPanel(F, "B", 200);
    A->DockTo(Site, dtClient, -1);
    B->DockTo(A, dtRight, -1);
    Side = dynamic_cast<TkxHorizContainerDockSite*>(A->SideContainer());
    Pump();
  }
  void Keep(std::initializer_list<int> Widths) {
    int i = 0;
    for (int W : Widths) Side->Children(i++)->SetOriginalWidth(W);
  }
  std::vector<int> Widths() {
    std::vector<int> V;
    for (int i = 0; i < Side->ChildCount(); ++i) V.push_back(Side->Children(i)->Width());
    return V;
  }
};

TEST_F(SideTest, LengthIsSharedEvenlyAndTheRemainderGoesToTheFirstItem) {
  ASSERT_NE(Side, nullptr);
  ASSERT_EQ(Side->GetClientDimension(), 600);
  EXPECT_EQ(Side->Children(0), Panel("A"));
  Keep({200, 200});
  Side->AdjustChildrenBounds(nullptr);
  EXPECT_EQ(Widths(), (std::vector<int>{300, 300}));
  EXPECT_EQ(Panel("A")->Left(), 0);
  EXPECT_EQ(Panel("B")->Left(), 300);

  F->SetClientSize(601, 400);
  Pump();
  Keep({200, 200});
  Side->AdjustChildrenBounds(nullptr);
  EXPECT_EQ(Widths(), (std::vector<int>{301, 300}));
}

TEST_F(SideTest, ANewItemKeepsItsWidthAndTheOthersMakeRoom) {
  Keep({300, 300});
  Side->AdjustChildrenBounds(nullptr);
  TkxDockPanel* C = NewPanel(F, "C", 150);
  C->DockTo(Panel("B"), dtRight, -1);
  ASSERT_EQ(C->Container(), Side);
  EXPECT_EQ(Widths(), (std::vector<int>{225, 225, 150}));
  EXPECT_EQ(C->Left(), 450);
}

TEST_F(SideTest, ItemsStopAtTheirCaptionSize) {
  TkxDockPanel* C = NewPanel(F, "C", 150);
  C->DockTo(Panel("B"), dtRight, -1);
  EXPECT_EQ(Panel("A")->GetMinimizedWidth(), 52);
  F->SetClientSize(120, 400);
  Pump();
  for (int W : Widths()) EXPECT_EQ(W, 52);
}

TEST_F(SideTest, MaximizingShrinksTheOthersAndRestoringGivesTheirWidthsBack) {
  TkxDockPanel* C = NewPanel(F, "C", 150);
  C->DockTo(Panel("B"), dtRight, -1);
  const std::vector<int> Before = Widths();
  ASSERT_TRUE(Panel("B")->HasMaximizeButton());
  Panel("B")->DoMaximize();
  EXPECT_EQ(Side->ActiveChild(), Panel("B"));
  EXPECT_EQ(Panel("A")->Width(), 52);
  EXPECT_EQ(C->Width(), 52);
  EXPECT_EQ(Panel("B")->Width(), 600 - 104);
  Panel("B")->DoMaximize();
  EXPECT_EQ(Side->ActiveChild(), nullptr);
  EXPECT_EQ(Widths(), Before);
  // Dragging a splitter while an item is maximized keeps the current widths.
  Panel("B")->DoMaximize();
  ASSERT_TRUE(Side->CanResizeChild(Panel("A"), 10));
  Side->ResizeChild(Panel("A"), 10);
  EXPECT_EQ(Side->ActiveChild(), nullptr);
  EXPECT_EQ(Panel("A")->Width(), 62);
  EXPECT_EQ(Panel("B")->Width(), 600 - 104 - 10);
}

TEST_F(SideTest, ASingleVisibleItemFillsAndTheCaptionListsTheVisibleItems) {
  TkxDockPanel* C = NewPanel(F, "C", 150);
  C->DockTo(Panel("B"), dtRight, -1);
  Panel("B")->SetVisible(false);
  EXPECT_EQ(Side->Caption(), "A, C");
  C->SetVisible(false);
  EXPECT_EQ(Panel("A")->DockType(), dtClient);
  Pump();
  EXPECT_EQ(Panel("A")->Width(), 600);
}

}  // namespace
namespace {

// A side container read from a window description lays its items out once,
// when it has been read whole, from the widths they keep.
class SideDescriptionTest : public DockTest {
 protected:
  TForm* F = nullptr;
  void SetUp() override {
    DockTest::SetUp();
    RegisterClass(TForm::StaticClass());
  }
  void TearDown() override {
    if (F) F->Free();
    Pump();
    DockTest::TearDown();
  }
  // A form whose site holds a horizontal container 600 wide filling it, with
  // one panel for each kept width, each as wide as it keeps.
  static AnsiString Description(const std::vector<int>& Kept) {
    std::string T =
        "object Form1: TForm\n  Left = 100\n  Top = 100\n  ClientHeight = 400\n  ClientWidth = 600\n"
        "  object Site1: TkxDockSite\n    Left = 0\n    Top = 0\n    Width = 600\n    Height = 400\n"
        "    Align = alClient\n    DockType = 0\n    OriginalWidth = 600\n    OriginalHeight = 400\n"
        "    object TkxLayoutDockSite\n      Left = 0\n      Top = 0\n      Width = 600\n      Height = 400\n"
        "      DockType = 1\n      OriginalWidth = 300\n      OriginalHeight = 200\n    end\n"
        "    object Side1: TkxHorizContainerDockSite\n      Left = 0\n      Top = 0\n      Width = 600\n"
        "      Height = 400\n      ActiveChildIndex = -1\n      DockType = 1\n      OriginalWidth = 600\n"
        "      OriginalHeight = 400\n";
    int Left = 0;
    for (std::size_t i = 0; i < Kept.size(); ++i) {
      const std::string W = std::to_string(Kept[i]);
      T += "      object P" + std::to_string(i) + ": TkxDockPanel\n        Left = " + std::to_string(Left) +
           "\n        Top = 0\n        Width = " + W + "\n        Height = 400\n        Caption = 'P" +
           std::to_string(i) + "'\n        DockType = 2\n        OriginalWidth = " + W +
           "\n        OriginalHeight = 400\n      end\n";
      Left += Kept[i];
    }
    return T + "    end\n  end\nend\n";
  }
  // The same form made by docking: two panels side by side keeping 300
  // each, then a third keeping its width dropped at the right.
  AnsiString Docked(const std::vector<int>& Kept) {
    TForm* D = NewForm("Form1");
    D->SetClientSize(600, 400);
    TkxDockSite* Site = NewSite(D);
    D->Show();
    Pump();
    std::vector<TkxDockPanel*> P;
    for (std::size_t i = 0; i < Kept.size(); ++i) P.push_back(NewPanel(D, ("P" + std::to_string(i)).c_str(), Kept[i]));
    P[0]->DockTo(Site, dtClient, -1);
    P[1]->DockTo(P[0], dtRight, -1);
    TkxSideContainerDockSite* Side = P[0]->SideContainer();
    Side->SetName("Side1");
    P[0]->SetOriginalWidth(300);
    P[1]->SetOriginalWidth(300);
    Side->AdjustChildrenBounds(nullptr);
    for (std::size_t i = 2; i < P.size(); ++i) P[i]->DockTo(P[i - 1], dtRight, -1);
    const AnsiString Text = WriteComponentToText(D);
    D->Free();
    Pump();
    return Text;
  }
  TForm* Read(const AnsiString& Text) {
    if (F) F->Free();
    Pump();
    F = dynamic_cast<TForm*>(ReadComponentFromText(Text, nullptr));
    return F;
  }
  std::vector<int> Widths() {
    auto* Side = dynamic_cast<TkxSideContainerDockSite*>(F->FindComponent("Side1"));
    std::vector<int> V;
    if (!Side) return V;
    for (int i = 0; i < Side->ChildCount(); ++i) V.push_back(Side->Children(i)->Width());
    return V;
  }
  std::vector<int> Lefts() {
    auto* Side = dynamic_cast<TkxSideContainerDockSite*>(F->FindComponent("Side1"));
    std::vector<int> V;
    if (!Side) return V;
    for (int i = 0; i < Side->ChildCount(); ++i) V.push_back(Side->Children(i)->Left());
    return V;
  }
};

TEST_F(SideDescriptionTest, ItemsReadFromADescriptionTakeTheWidthsTheyKeep) {
  struct Case {
    const char* Name;
    std::vector<int> Kept;
    bool Docked;  // the description written from a container made by docking
    std::vector<int> Widths;
  } Cases[] = {
      {"two items", {250, 350}, false, {250, 350}},
      {"three items filling the container", {100, 200, 300}, false, {100, 200, 300}},
      // 50 pixels over three items: 16 each, the remaining 2 to the first
      {"three items 50 short", {100, 200, 250}, false, {118, 216, 266}},
      {"a third item docked", {300, 300, 150}, true, {225, 225, 150}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const AnsiString Text = C.Docked ? Docked(C.Kept) : Description(C.Kept);
    ASSERT_NE(Read(Text), nullptr);
    EXPECT_EQ(Widths(), C.Widths) << "read, not yet shown";
    F->Show();
    Pump();
    EXPECT_EQ(Widths(), C.Widths) << "shown";
    std::vector<int> Placed;  // side by side from the left
    for (int X = 0; int W : C.Widths) {
      Placed.push_back(X);
      X += W;
    }
    EXPECT_EQ(Lefts(), Placed);
    EXPECT_EQ(FormTreeFaults(F), "");
    // written and read again
    const AnsiString Written = WriteComponentToText(F);
    ASSERT_NE(Read(Written), nullptr);
    EXPECT_EQ(Widths(), C.Widths) << "read again";
    F->Show();
    Pump();
    EXPECT_EQ(Widths(), C.Widths) << "read again and shown";
    EXPECT_EQ(WriteComponentToText(F), Written);
  }
}

}  // namespace
