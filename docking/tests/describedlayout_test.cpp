// A form of dock panels (docked at the edges, as pages of a tab container,
// in a side container, auto-hidden and floating) written to a window
// description, read into a fresh form that is shown, and written again
// gives the same lines: every panel keeps its place and size, also one that
// slid out of its bar and back.
#include "docking/tests/docktest.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/tests/fullrepaint.h"
#include "platform/controls/tests/shownroundtrip.h"

#include <algorithm>
#include <memory>

namespace {

class DescribedLayoutTest : public DockTest {
 protected:
  void SetUp() override {
    DockTest::SetUp();
    RegisterClasses({TForm::StaticClass(), TEdit::StaticClass()});
  }
  // The form of the explorer's dock host: a panel at the left, two pages of
  // a tab container in the middle, a side container of two panels at the
  // right, a panel at the bottom (hiding itself when AutoHide) and a
  // floating panel when Float; each panel holds an edit box.
  TForm* BuildForm(bool AutoHide, bool Float, bool Show = true) {
    TForm* F = NewForm("DockForm", 760, 540);
    F->SetBounds(40, 40, 760, 540);
    NewObject<TkxDockingManager>(F)->SetName("DockingManager1");
    TkxDockSite* Site = NewSite(F);
    for (const char* Name : {"LeftPanel", "MainPanel", "NotesPanel", "RightPanel", "PeoplePanel", "BottomPanel",
                             "FloatPanel"}) {
      TkxDockPanel* P = NewPanel(F, Name, 180, 140);
      auto* E = NewObject<TEdit>(F);
      E->SetName(AnsiString(Name) + "Edit");
      E->SetParent(P);
      E->SetBounds(8, 8, 120, 21);
    }
    if (Show) F->Show();
    Pump();
    Panel(F, "MainPanel")->DockTo(Site, dtClient, -1);
    Panel(F, "NotesPanel")->DockTo(Panel(F, "MainPanel"), dtClient, -1);
    Panel(F, "LeftPanel")->DockTo(Site, dtLeft, -1);
    Panel(F, "RightPanel")->DockTo(Site, dtRight, -1);
    Panel(F, "PeoplePanel")->DockTo(Panel(F, "RightPanel"), dtBottom, -1);
    Panel(F, "BottomPanel")->DockTo(Site, dtBottom, -1);
    if (AutoHide) Panel(F, "BottomPanel")->SetAutoHide(true);
    if (Float) Panel(F, "FloatPanel")->MakeFloating(820, 120);
    Pump();
    return F;
  }
  static TkxDockPanel* Panel(TForm* F, const char* N) { return static_cast<TkxDockPanel*>(F->FindComponent(N)); }
  // The pointer away from every panel, so that one slid out of its bar slides back.
  void PointerAway() {
    hb->MouseMove(5, 1000);
    Pump();
    Elapse(3000);
  }
  void Click(const TPoint& P) {
    hb->AdvanceClock(1000);  // never a double click with the last press
    hb->Click(P.x, P.y);
    Pump();
  }
  // Presses at From, moves away in small steps and releases at To.
  void Drag(const TPoint& From, const TPoint& To, int Steps = 6) {
    hb->AdvanceClock(1000);
    hb->MouseMove(From.x, From.y);
    Pump();
    hb->MouseDown(From.x, From.y);
    Pump();
    // The first move stays near the press, as a real drag's first pixels do.
    hb->MouseMove(From.x + 2, From.y);
    Pump();
    for (int i = 1; i <= Steps; ++i) {
      hb->MouseMove(From.x + (To.x - From.x) * i / Steps, From.y + (To.y - From.y) * i / Steps);
      Pump();
    }
    hb->MouseUp(To.x, To.y);
    Pump();
  }
  // The middle of a rectangle in a dock control's window, on the screen.
  TPoint Middle(TkxCustomDockControl* C, const TRect& R) {
    const TPoint W = WindowOrigin(C);
    return TPoint(W.x + (R.left + R.right) / 2, W.y + (R.top + R.bottom) / 2);
  }
  // A point on a floating window's own caption.
  static TPoint FloatCaption(TkxFloatForm* W) {
    RECT WR;
    GetWindowRect(W->Handle(), &WR);
    POINT CO{0, 0};
    ClientToScreen(W->Handle(), &CO);
    return TPoint(WR.left + 40, (WR.top + CO.y) / 2);
  }
  // What the user sees of the form's dock controls: for each, found by its
  // place in its tree, whether it shows, where on the screen, and a
  // container's active item; a floating window's place and client size.
  static std::vector<std::string> Layout(TCustomForm* Form) {
    std::vector<std::string> L;
    std::function<void(TkxCustomDockControl*, const std::string&)> Walk = [&](TkxCustomDockControl* C,
                                                                             const std::string& Path) {
      std::string Line = Path + " " + C->ClassName().c_str() + " " + C->Name().c_str();
      const bool Shows = C->HandleAllocated() && IsWindowVisible(C->Handle());
      Line += Shows ? " shown" : " hidden";
      if (Shows) {
        const TRect R = C->ScreenWindowRect();
        Line += " (" + std::to_string(R.left) + "," + std::to_string(R.top) + ")-(" + std::to_string(R.right) + "," +
                std::to_string(R.bottom) + ")";
      }
      if (auto* K = dynamic_cast<TkxContainerDockSite*>(C))
        Line += " active " + std::to_string(K->ActiveChild() ? K->ActiveChild()->DockIndex() : -1);
      if (auto* S = dynamic_cast<TkxFloatDockSite*>(C); S && S->FloatForm()) {
        TkxFloatForm* W = S->FloatForm();
        Line += " window (" + std::to_string(W->Left()) + "," + std::to_string(W->Top()) + ")";
        if (W->HandleAllocated() && IsWindowVisible(W->Handle()))
          Line += " " + std::to_string(W->ClientWidth()) + "x" + std::to_string(W->ClientHeight()) + " shown";
        else
          Line += " hidden";
      }
      L.push_back(Line);
      for (int i = 0; i < C->ChildCount(); ++i) Walk(C->Children(i), Path + "/" + std::to_string(i));
    };
    TkxDockingController* C = GetDockingController();
    for (int i = 0; i < C->DockControlCount(); ++i) {
      TkxCustomDockControl* D = C->DockControls(i);
      if (D->ParentForm() != Form || D->ParentDockControl() || D->GetDockingState() == dcsDestroying) continue;
      if (dynamic_cast<TkxDockSite*>(D)) Walk(D, D->Name().c_str());
      else if (dynamic_cast<TkxFloatDockSite*>(D) && D->Children(0))
        Walk(D, std::string("floating ") + D->Children(0)->Name().c_str());
    }
    std::sort(L.begin(), L.end());
    return L;
  }
  // F written, read into a fresh form that is shown, and written again: the
  // same components, and the fresh form lays its dock controls out as F does.
  void ExpectReadBackAlike(TForm* F) {
    PointerAway();
    const std::vector<std::string> Before = Layout(F);
    const AnsiString Written = WriteComponentToText(F);
    std::unique_ptr<TComponent> Fresh(ReadComponentFromText(Written, nullptr));
    auto* G = dynamic_cast<TForm*>(Fresh.get());
    ASSERT_NE(G, nullptr);
    G->Show();
    Pump();
    PointerAway();
    EXPECT_EQ(Layout(G), Before);
    EXPECT_EQ(ComponentLinesOf(WriteComponentToText(G)), ComponentLinesOf(Written));
    Fresh.reset();
    Pump();
  }
};

TEST_F(DescribedLayoutTest, DockedAutoHiddenAndFloatingPanelsReadBackAlike) {
  const struct {
    const char* Name;
    bool AutoHide;  // the bottom panel hides itself
    bool Float;     // one panel floats
  } Cases[] = {
      {"docked", false, false},
      {"with an auto-hidden panel", true, false},
      {"with a floating panel", false, true},
      {"with both", true, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* F = BuildForm(C.AutoHide, C.Float);
    // The panel made auto-hidden slides out at once; away from it, the
    // pointer lets it slide back into its bar.
    SetCursorPos(5, 5);
    Elapse(3000);
    if (C.AutoHide) { ASSERT_FALSE(Panel(F, "BottomPanel")->Visible()); }
    const auto [Written, Again] = ShownRoundTrip(F, [this] { Pump(); });
    EXPECT_EQ(Again, Written);
    delete F;
    Pump();
  }
}

// A floating window the window manager moved partly off the work area (up,
// left, right, down) reads back where it was, not put back on the work area.
TEST_F(DescribedLayoutTest, AFloatingWindowMovedOffTheWorkAreaReadsBackWhereItWas) {
  const struct {
    const char* Name;
    int DX, DY;
  } Cases[] = {{"above the top", 1, -127}, {"left of the left edge", -953, 13}, {"beyond the right edge", 300, 0},
               {"below the bottom", 0, 700}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* F = BuildForm(false, true);
    TkxFloatForm* W = Panel(F, "FloatPanel")->FloatForm();
    ASSERT_NE(W, nullptr);
    RECT R;
    GetWindowRect(W->Handle(), &R);
    hb->PlaceFromDesktop(reinterpret_cast<BackendWindowId>(W->Handle()),
                         RECT{R.left + C.DX, R.top + C.DY, R.right + C.DX, R.bottom + C.DY});
    Pump();
    ASSERT_EQ(W->Left(), R.left + C.DX);
    ASSERT_EQ(W->Top(), R.top + C.DY);
    ExpectReadBackAlike(F);
    delete F;
    Pump();
  }
}

// A tab container sent to its hide bar by its hide button keeps the page
// that was active, and its pages their size inside it, read back.
TEST_F(DescribedLayoutTest, ATabContainerInAHideBarReadsBackWithItsActivePage) {
  for (int Active : {0, 1}) {
    SCOPED_TRACE(Active);
    TForm* F = BuildForm(false, false);
    TkxTabContainerDockSite* T = Panel(F, "MainPanel")->TabContainer();
    ASSERT_NE(T, nullptr);
    Click(Middle(T, T->TabRect(Active)));
    ASSERT_EQ(T->ActiveChildIndex(), Active);
    Click(Middle(T, T->HideButtonRect()));
    ASSERT_TRUE(T->AutoHide());
    PointerAway();
    ASSERT_FALSE(T->Visible());
    ExpectReadBackAlike(F);
    delete F;
    Pump();
  }
}

// The pages of a tab container closed but one, and that one dragged out by
// its tab: the container shows nothing and hides, and so does the empty
// layout site beside it; read back alike.
TEST_F(DescribedLayoutTest, ATabContainerLeftWithClosedPagesHidesAndReadsBackAlike) {
  TForm* F = BuildForm(false, true);
  TkxDockPanel* Main = Panel(F, "MainPanel");
  TkxTabContainerDockSite* T = Main->TabContainer();
  ASSERT_NE(T, nullptr);
  // the floating panel dragged by its window's caption onto the pages
  const TPoint Cap = FloatCaption(Panel(F, "FloatPanel")->FloatForm());
  Drag(Cap, Main->ClientToScreen(TPoint(Main->ClientWidth() / 2, Main->ClientHeight() / 2)));
  ASSERT_EQ(Panel(F, "FloatPanel")->TabContainer(), T);
  ASSERT_EQ(T->ChildCount(), 3);
  // the first two pages closed by the container's close button
  for (int Page : {0, 1}) {
    Click(Middle(T, T->TabRect(Page)));
    ASSERT_EQ(T->ActiveChildIndex(), Page);
    Click(Middle(T, T->CloseButtonRect()));
  }
  ASSERT_FALSE(Main->Visible());
  ASSERT_FALSE(Panel(F, "NotesPanel")->Visible());
  // the last page shown dragged out by the caption, away from the form
  Drag(Middle(T, T->CaptionTextRect()), TPoint(1300, 700));
  ASSERT_EQ(Panel(F, "FloatPanel")->GetDockingState(), dcsFloating);
  EXPECT_FALSE(T->Visible());
  ExpectReadBackAlike(F);
  delete F;
  Pump();
}

// The panel at the left sent to its hide bar (it slides out at once), then,
// while it is out, the tab container beside it dragged away by its caption:
// the layout site left empty hides as the panel slides back, as one beside
// a panel in a hide bar does; read back alike.
TEST_F(DescribedLayoutTest, ALayoutSiteEmptiedBesideAPanelInAHideBarHidesAndReadsBackAlike) {
  for (bool SlidBack : {true, false}) {
    SCOPED_TRACE(SlidBack ? "slid back first" : "still out");
    TForm* F = BuildForm(false, true);
    TkxDockPanel* Left = Panel(F, "LeftPanel");
    Click(Middle(Left, Left->HideButtonRect()));
    ASSERT_TRUE(Left->AutoHide());
    if (SlidBack) PointerAway();
    ASSERT_EQ(Left->Visible(), !SlidBack);
    TkxTabContainerDockSite* T = Panel(F, "MainPanel")->TabContainer();
    ASSERT_NE(T, nullptr);
    Drag(Middle(T, T->CaptionTextRect()), TPoint(1300, 700));
    ASSERT_EQ(T->GetDockingState(), dcsFloating);
    PointerAway();
    ASSERT_FALSE(Left->Visible());
    EXPECT_EQ(FormTreeFaults(F), "");
    ExpectReadBackAlike(F);
    delete F;
    Pump();
  }
}

// A panel dragged by its caption onto an edge of a floating panel: the two
// share the small floating window in a side container, neither below its
// least length, and read back alike.
TEST_F(DescribedLayoutTest, APanelDockedBesideAFloatingPanelReadsBackAlike) {
  const struct {
    const char* Name;
    bool Across;
  } Cases[] = {{"at its left edge", true}, {"at its bottom edge", false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* F = BuildForm(false, false);
    TkxDockPanel* Bottom = Panel(F, "BottomPanel");
    Bottom->MakeFloating(700, 200);
    Pump();
    TkxDockPanel* Left = Panel(F, "LeftPanel");
    const TPoint To = C.Across ? ScreenOf(Bottom, 3, Bottom->ClientHeight() / 2)
                               : ScreenOf(Bottom, Bottom->ClientWidth() / 2, Bottom->ClientHeight() - 3);
    Drag(Middle(Left, Left->CaptionTextRect()), To);
    auto* Side = dynamic_cast<TkxSideContainerDockSite*>(Left->Container());
    ASSERT_NE(Side, nullptr);
    ASSERT_EQ(Bottom->Container(), Side);
    ASSERT_NE(Side->FloatDockSite(), nullptr);
    for (int i = 0; i < Side->ChildCount(); ++i) {
      TkxCustomDockControl* K = Side->Children(i);
      if (C.Across) EXPECT_GE(K->Width(), K->GetMinimizedWidth()) << K->Name().c_str();
      else EXPECT_GE(K->Height(), K->GetMinimizedHeight()) << K->Name().c_str();
    }
    ExpectReadBackAlike(F);
    delete F;
    Pump();
  }
}

// An item of the side container at the right maximized by its caption
// button, then a click on the splitter between the two items without a
// move: the container is restored, its items laid out one above the other
// again, and read back alike.
TEST_F(DescribedLayoutTest, ASplitterClickedAfterAMaximizeRestoresTheItemsAndReadsBackAlike) {
  TForm* F = BuildForm(false, false);
  TkxDockPanel* Right = Panel(F, "RightPanel");
  TkxDockPanel* People = Panel(F, "PeoplePanel");
  auto* Side = dynamic_cast<TkxSideContainerDockSite*>(People->Container());
  ASSERT_NE(Side, nullptr);
  Click(Middle(People, People->MaximizeButtonRect()));
  ASSERT_EQ(Side->ActiveChild(), People);
  ASSERT_FALSE(Right->ResizeZones().empty());
  Click(Middle(Right, Right->ResizeZones()[0]->GetRectangle()));
  EXPECT_EQ(Side->ActiveChild(), nullptr);
  EXPECT_EQ(People->DockType(), Right->DockType());
  ExpectReadBackAlike(F);
  delete F;
  Pump();
}

// The right panel sent to its hide bar (it slides out), a press in the left
// panel, a double click on the bottom panel's button in its hide bar, and a
// drag away from the form: a panel is shown only while it is out of its
// bar, and once every panel is back the form reads back alike.
TEST_F(DescribedLayoutTest, PanelsSlidInAndOutOfTheirBarsInTurnReadBackAlike) {
  TForm* F = BuildForm(true, true);
  PointerAway();
  TkxDockPanel* Right = Panel(F, "RightPanel");
  TkxDockPanel* Left = Panel(F, "LeftPanel");
  TkxDockPanel* Bottom = Panel(F, "BottomPanel");
  auto* Site = dynamic_cast<TkxDockSite*>(F->FindComponent("Site1"));
  Click(Middle(Right, Right->HideButtonRect()));
  ASSERT_TRUE(Right->AutoHide());
  Drag(ScreenOf(Left, 40, 10), ScreenOf(Left, 82, 19));
  TkxDockSiteHideBar* Bar = Site->GetHideBarByPosition(ahpBottom);
  ASSERT_NE(Bar, nullptr);
  ASSERT_FALSE(Bar->ButtonRects().empty());
  const TPoint B = Middle(Site, Bar->ButtonRects()[0]);
  hb->AdvanceClock(1000);
  hb->DoubleClick(B.x, B.y);
  Pump();
  Drag(TPoint(F->Left() + 98, F->Top() + 661), TPoint(F->Left() + 121, F->Top() + 688));
  PointerAway();
  // Shown only as the panel out of its bar (the one clicked stays out while
  // it is active), and back in its bar once another panel is clicked.
  EXPECT_EQ(Bottom->Visible(), Site->ShowingControl() == Bottom);
  EXPECT_FALSE(Right->Visible());
  Click(ScreenOf(Left, 40, 60));
  PointerAway();
  EXPECT_EQ(Site->ShowingControl(), nullptr);
  EXPECT_FALSE(Bottom->Visible());
  ExpectReadBackAlike(F);
  delete F;
  Pump();
}

// A panel the program floats while the window manager has the form
// minimized (its floating window waits hidden with it): once the form is
// restored, the floating window and the panel in it read back at the size
// the window has, also for a panel floated from its hide bar.
TEST_F(DescribedLayoutTest, APanelFloatedWhileTheFormIsMinimizedReadsBackAtItsSize) {
  const struct {
    const char* Name;
    const char* PanelName;
    bool AutoHide;  // the panel sent to its hide bar first
  } Cases[] = {{"a page of the tab container", "NotesPanel", false}, {"a panel in its hide bar", "RightPanel", true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* F = BuildForm(false, false);
    TkxDockPanel* P = Panel(F, C.PanelName);
    if (C.AutoHide) {
      P->SetAutoHide(true);
      PointerAway();
    }
    const auto Id = reinterpret_cast<BackendWindowId>(F->Handle());
    hb->MinimizeFromDesktop(Id, true);
    Pump();
    P->MakeFloating(700, 200);
    Pump();
    hb->MinimizeFromDesktop(Id, false);
    Pump();
    TkxFloatForm* W = P->FloatForm();
    ASSERT_NE(W, nullptr);
    ASSERT_TRUE(IsWindowVisible(W->Handle()));
    EXPECT_EQ(W->ClientWidth(), P->OriginalWidth());
    EXPECT_EQ(W->ClientHeight(), P->OriginalHeight());
    ExpectReadBackAlike(F);
    delete F;
    Pump();
  }
}

// A floating panel closed by its window's close button, and a closed panel
// the program floats: the window stays hidden, and a form read back keeps
// the floating site at the size it has.
TEST_F(DescribedLayoutTest, AFloatingPanelClosedReadsBackAtItsSize) {
  for (bool FloatedClosed : {false, true}) {
    SCOPED_TRACE(FloatedClosed ? "floated when closed" : "closed when floating");
    TForm* F = BuildForm(false, !FloatedClosed);
    TkxDockPanel* P = Panel(F, "FloatPanel");
    if (FloatedClosed) {
      P->SetVisible(false);
      P->MakeFloating(700, 200);
      Pump();
    } else {
      ASSERT_NE(P->FloatForm(), nullptr);
      SendMessageA(P->FloatForm()->Handle(), WM_CLOSE, 0, 0);
      Pump();
    }
    ASSERT_FALSE(P->Visible());
    ASSERT_NE(P->FloatDockSite(), nullptr);
    ExpectReadBackAlike(F);
    delete F;
    Pump();
  }
}

// An item of the side container at the right maximized by its caption
// button (the other held at its least length), docked or floating, then the
// view style or the font changed: the item held short takes the least
// length of the new look, as a form read back lays it out.
TEST_F(DescribedLayoutTest, AMaximizedSideContainerTakesANewLookAndReadsBackAlike) {
  const struct {
    const char* Name;
    bool Float;
    std::function<void(TkxDockingManager*)> Change;
  } Cases[] = {
      {"view style", false, [](TkxDockingManager* M) { M->SetViewStyle(vsNET); }},
      {"view style, floating", true, [](TkxDockingManager* M) { M->SetViewStyle(vsNET); }},
      {"font", false, [](TkxDockingManager* M) { M->Font()->SetSize(12); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* F = BuildForm(false, false);
    TkxDockPanel* Right = Panel(F, "RightPanel");
    TkxDockPanel* People = Panel(F, "PeoplePanel");
    auto* Side = dynamic_cast<TkxSideContainerDockSite*>(People->Container());
    ASSERT_NE(Side, nullptr);
    if (C.Float) {
      Side->MakeFloating(600, 300);
      Pump();
    }
    Click(Middle(Right, Right->MaximizeButtonRect()));
    ASSERT_EQ(Side->ActiveChild(), Right);
    C.Change(dynamic_cast<TkxDockingManager*>(F->FindComponent("DockingManager1")));
    Pump();
    EXPECT_EQ(People->Height(), People->GetMinimizedHeight());
    ExpectReadBackAlike(F);
    delete F;
    Pump();
  }
}

// A page of a tab container the program sends to a hide bar alone, then the
// container floated: the page goes with it, out of the bar, and no strip of
// the bar stays at the site's edge; read back alike.
TEST_F(DescribedLayoutTest, ATabContainerFloatedWithAPageInAHideBarLeavesNoBarBehind) {
  TForm* F = BuildForm(false, true);
  auto* Site = dynamic_cast<TkxDockSite*>(F->FindComponent("Site1"));
  TkxDockPanel* People = Panel(F, "PeoplePanel");
  People->DockTo(Panel(F, "BottomPanel"), dtClient, -1);
  Pump();
  TkxTabContainerDockSite* T = People->TabContainer();
  ASSERT_NE(T, nullptr);
  People->SetAutoHide(true);
  PointerAway();
  ASSERT_NE(Site->GetHideBarByControl(People), nullptr);
  T->MakeFloating(300, 300);
  PointerAway();
  ASSERT_EQ(T->GetDockingState(), dcsFloating);
  EXPECT_FALSE(People->AutoHide());
  EXPECT_EQ(People->TabContainer(), T);
  EXPECT_FALSE(Site->HasAutoHideControls());
  // the layout fills the site down to its edge: no bar's strip below it
  auto* Layout = dynamic_cast<TkxLayoutDockSite*>(Site->Children(0));
  ASSERT_NE(Layout, nullptr);
  EXPECT_EQ(Layout->ScreenWindowRect().bottom, Site->ScreenWindowRect().bottom);
  EXPECT_EQ(FormTreeFaults(F), "");
  ExpectReadBackAlike(F);
  delete F;
  Pump();
}

// The right panel docked beside the middle tab container (the two share a
// side container), the container sent to its hide bar by its hide button,
// then the right panel floated: the side container dissolves and the tab
// container in the bar takes its place and size, its pages with it; read
// back alike.
TEST_F(DescribedLayoutTest, ATabContainerInAHideBarLeftAloneByItsSideContainerKeepsItsPagesSize) {
  for (TkxDockingType Beside : {dtTop, dtLeft}) {
    SCOPED_TRACE(Beside == dtTop ? "above it" : "left of it");
    TForm* F = BuildForm(false, true);
    TkxDockPanel* Main = Panel(F, "MainPanel");
    TkxTabContainerDockSite* T = Main->TabContainer();
    ASSERT_NE(T, nullptr);
    Panel(F, "RightPanel")->DockTo(T, Beside, -1);
    Pump();
    ASSERT_NE(T->SideContainer(), nullptr);
    Click(Middle(T, T->HideButtonRect()));
    ASSERT_TRUE(T->AutoHide());
    PointerAway();
    Panel(F, "RightPanel")->MakeFloating(700, 300);
    PointerAway();
    ASSERT_EQ(T->SideContainer(), nullptr);
    ASSERT_TRUE(T->AutoHide());
    for (TkxDockPanel* Page : {Main, Panel(F, "NotesPanel")}) {
      SCOPED_TRACE(Page->Name().c_str());
      // the length across the bar's edge is the container's
      const TkxAutoHidePosition Side = T->AutoHidePosition();
      if (Side == ahpTop || Side == ahpBottom) EXPECT_EQ(Page->OriginalHeight(), T->OriginalHeight());
      else EXPECT_EQ(Page->OriginalWidth(), T->OriginalWidth());
    }
    ExpectReadBackAlike(F);
    delete F;
    Pump();
  }
}

// A page of the middle tab container the program sends to a hide bar alone,
// then a panel docked beside the container (the two share a side container,
// which gives the container's pages its length): the page in the bar keeps
// its own size, and reads back alike.
TEST_F(DescribedLayoutTest, APageInAHideBarKeepsItsSizeWhenItsContainerJoinsASideContainer) {
  for (TkxDockingType Beside : {dtTop, dtLeft}) {
    SCOPED_TRACE(Beside == dtTop ? "above it" : "left of it");
    TForm* F = BuildForm(false, true);
    TkxDockPanel* Main = Panel(F, "MainPanel");
    TkxTabContainerDockSite* T = Main->TabContainer();
    ASSERT_NE(T, nullptr);
    Main->SetAutoHide(true);
    PointerAway();
    ASSERT_FALSE(Main->Visible());
    Panel(F, "PeoplePanel")->DockTo(T, Beside, -1);
    PointerAway();
    ASSERT_NE(T->SideContainer(), nullptr);
    EXPECT_EQ(Main->Width(), Main->OriginalWidth());
    EXPECT_EQ(Main->Height(), Main->OriginalHeight());
    ExpectReadBackAlike(F);
    delete F;
    Pump();
  }
}

// The left panel with a panel docked at its right (the two share a side
// container), the splitter between them dragged as far as it goes, then the
// left panel's caption taken away: without a caption its least width is
// another, and the container lays it out so, as a form read back does.
TEST_F(DescribedLayoutTest, AnItemAtItsLeastWidthTakesTheNewOneWhenItsCaptionIsHidden) {
  TForm* F = BuildForm(false, false);
  TkxDockPanel* Left = Panel(F, "LeftPanel");
  Panel(F, "PeoplePanel")->DockTo(Left, dtRight, -1);
  Pump();
  auto* Side = dynamic_cast<TkxHorizContainerDockSite*>(Left->Container());
  ASSERT_NE(Side, nullptr);
  ASSERT_FALSE(Left->ResizeZones().empty());
  const TPoint From = Middle(Left, Left->ResizeZones()[0]->GetRectangle());
  Drag(From, TPoint(From.x - 400, From.y));
  const int Dragged = Left->Width();
  ASSERT_LE(Dragged, Left->GetMinimizedWidth() + 4);
  Left->SetShowCaption(false);
  Pump();
  ASSERT_GT(Left->GetMinimizedWidth(), Dragged);
  EXPECT_EQ(Left->Width(), Left->GetMinimizedWidth());
  ExpectReadBackAlike(F);
  delete F;
  Pump();
}

// Two panels docked as pages onto the bottom panel, their tab container sent
// to its hide bar at the bottom, then one of its pages taken out by the program (floated, closed, docked
// elsewhere): the bar's button, which shows a cell for each page, is drawn
// for the pages left, as a full repaint draws it; read back alike.
TEST_F(DescribedLayoutTest, APageLeavingATabContainerInAHideBarRedrawsTheBar) {
  const struct {
    const char* Name;
    std::function<void(TForm*, TkxDockPanel*)> Take;
  } Cases[] = {
      {"floated", [](TForm*, TkxDockPanel* P) { P->MakeFloating(700, 200); }},
      {"closed", [](TForm*, TkxDockPanel* P) { P->SetVisible(false); }},
      {"docked at the right",
       [](TForm* F, TkxDockPanel* P) { P->DockTo(dynamic_cast<TkxDockSite*>(F->FindComponent("Site1")), dtRight, -1); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* F = BuildForm(false, false);
    TkxDockPanel* Main = Panel(F, "MainPanel");
    Main->DockTo(Panel(F, "BottomPanel"), dtClient, -1);
    Panel(F, "LeftPanel")->DockTo(Main, dtClient, -1);
    Pump();
    TkxTabContainerDockSite* T = Main->TabContainer();
    ASSERT_NE(T, nullptr);
    ASSERT_EQ(T->ChildCount(), 3);
    Click(Middle(T, T->HideButtonRect()));
    ASSERT_TRUE(T->AutoHide());
    PointerAway();
    // the caret of the focused edit box blinks: both pictures without it
    auto Stale = [&] {
      Pump();
      const bool Hidden = HideCaret(nullptr);
      const int N = PixelsUnlikeAFullRepaint(F->Handle());
      if (Hidden) ShowCaret(nullptr);
      return N;
    };
    ASSERT_EQ(Stale(), 0);
    C.Take(F, Main);
    PointerAway();
    EXPECT_EQ(Stale(), 0);
    ExpectReadBackAlike(F);
    delete F;
    Pump();
  }
}

}  // namespace

namespace {

// The window manager minimizes the floating window or the form: while they
// wait minimized the dock sites keep their sizes, so the form is written as
// it was shown, and a form read back from that is written alike.
TEST_F(DescribedLayoutTest, ASiteWhoseWindowTheWindowManagerMinimizedReadsBackAtItsSize) {
  const struct {
    const char* Name;
    bool FloatWindow;  // the floating window minimized, else the form
  } Cases[] = {
      {"the floating window minimized", true},
      {"the form minimized", false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* F = BuildForm(false, true);
    TkxFloatForm* W = Panel(F, "FloatPanel")->FloatForm();
    ASSERT_NE(W, nullptr);
    PointerAway();
    const std::vector<std::string> Before = Layout(F);
    const AnsiString Shown = WriteComponentToText(F);
    hb->MinimizeFromDesktop(reinterpret_cast<BackendWindowId>(C.FloatWindow ? W->Handle() : F->Handle()), true);
    Pump();
    ASSERT_TRUE(IsIconic(C.FloatWindow ? W->Handle() : F->Handle()));
    // a form read back shows its windows, none minimized, as they were shown
    const auto [Written, Again] = ShownRoundTrip(F, [this] { Pump(); });
    EXPECT_EQ(Written, ComponentLinesOf(Shown));
    EXPECT_EQ(Again, Written);
    // restored, the windows are where they were
    hb->MinimizeFromDesktop(reinterpret_cast<BackendWindowId>(C.FloatWindow ? W->Handle() : F->Handle()), false);
    Pump();
    EXPECT_EQ(Layout(F), Before);
    delete F;
    Pump();
  }
}

}  // namespace

namespace {

// A panel the program docks into the middle tab container while the form is
// hidden (never shown yet, or hidden after being shown) takes a page's size
// at once: the form written before it is shown is written alike once shown,
// and a form read back from the first text is shown and written alike too.
TEST_F(DescribedLayoutTest, APanelDockedIntoATabContainerOfAHiddenFormReadsBackAtItsSize) {
  const struct {
    const char* Name;
    bool ShownBefore;  // the form shown and hidden again (its close button) before the dock
    bool OntoPage;     // docked onto a page, else onto the container
    bool FromBar;      // the panel docked is the bottom one, in its hide bar
  } Cases[] = {
      {"never shown, onto the container", false, false, false},
      {"never shown, onto a page", false, true, false},
      {"never shown, from a hide bar", false, false, true},
      {"hidden again, onto the container", true, false, false},
      {"hidden again, onto a page", true, true, false},
      {"hidden again, from a hide bar", true, false, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* F = BuildForm(C.FromBar, false, C.ShownBefore);
    if (C.ShownBefore) {
      PointerAway();
      SendMessageA(F->Handle(), WM_CLOSE, 0, 0);
      Pump();
    }
    ASSERT_FALSE(F->Visible());
    TkxDockPanel* Main = Panel(F, "MainPanel");
    TkxTabContainerDockSite* T = Main->TabContainer();
    ASSERT_NE(T, nullptr);
    TkxDockPanel* P = Panel(F, C.FromBar ? "BottomPanel" : "PeoplePanel");
    if (C.OntoPage) P->DockTo(Main, dtClient, -1);
    else P->DockTo(T, dtClient, -1);
    Pump();
    ASSERT_EQ(P->TabContainer(), T);
    const AnsiString Written = WriteComponentToText(F);
    F->Show();
    Pump();
    const AnsiString Shown = ComponentLinesOf(WriteComponentToText(F));
    EXPECT_EQ(ComponentLinesOf(Written), Shown);
    EXPECT_EQ(P->Width(), Main->Width());
    EXPECT_EQ(P->Height(), Main->Height());
    std::unique_ptr<TComponent> Fresh(ReadComponentFromText(Written, nullptr));
    auto* G = dynamic_cast<TForm*>(Fresh.get());
    ASSERT_NE(G, nullptr);
    G->Show();
    Pump();
    EXPECT_EQ(ComponentLinesOf(WriteComponentToText(G)), Shown);
    Fresh.reset();
    delete F;
    Pump();
  }
}

}  // namespace

namespace {

// A panel floated by a double click on its caption and docked back by a
// double click on its floating window's caption, with the form or the
// floating window maximised by the window manager on the way (the bottom
// panel docked or in its hide bar): the sites read back at the widths the
// form shows them.
TEST_F(DescribedLayoutTest, APanelDockedBackByADoubleClickReadsBackAlikeAfterAMaximise) {
  enum TWhen { FormOnceBack, FormWhileFloating, FloatingWindow };
  const struct {
    const char* Name;
    TWhen When;
  } Cases[] = {{"the form maximised once back", FormOnceBack},
               {"the form maximised while the panel floats", FormWhileFloating},
               {"the floating window maximised", FloatingWindow}};
  const char* const Panels[] = {"LeftPanel", "RightPanel", "PeoplePanel", "NotesPanel", "BottomPanel"};
  for (bool AutoHide : {false, true})
    for (const auto& C : Cases)
      for (const char* Name : Panels) {
        // in its hide bar the bottom panel has no caption to double-click
        if (AutoHide && std::string(Name) == "BottomPanel") continue;
        SCOPED_TRACE(std::string(Name) + ", " + C.Name + (AutoHide ? ", the bottom panel in its hide bar" : ""));
        TForm* F = BuildForm(AutoHide, true);
        PointerAway();
        TkxDockPanel* P = Panel(F, Name);
        auto Maximise = [&](TWinControl* W) {
          hb->PlaceFromDesktop(reinterpret_cast<BackendWindowId>(W->Handle()), RECT{0, 0, 1920, 1040});
          Pump();
        };
        // a page by its tab, another panel by its caption
        TkxTabContainerDockSite* T = P->TabContainer();
        const TPoint Caption = T ? Middle(T, T->TabRect(P->DockIndex())) : Middle(P, P->CaptionTextRect());
        hb->AdvanceClock(1000);
        hb->DoubleClick(Caption.x, Caption.y);
        Pump();
        ASSERT_EQ(P->GetDockingState(), dcsFloating);
        TkxFloatForm* W = P->FloatForm();
        ASSERT_NE(W, nullptr);
        if (C.When == FormWhileFloating) Maximise(F);
        if (C.When == FloatingWindow) Maximise(W);
        const TPoint Back = FloatCaption(W);
        hb->AdvanceClock(1000);
        hb->DoubleClick(Back.x, Back.y);
        Pump();
        ASSERT_EQ(P->GetDockingState(), dcsDocked);
        if (C.When == FormOnceBack) Maximise(F);
        EXPECT_EQ(FormTreeFaults(F), "");
        ExpectReadBackAlike(F);
        delete F;
        Pump();
      }
}

}  // namespace

namespace {

// The left panel closed and the middle tab container sent to its hide bar
// (the layout beside the right side container is left empty), then the
// splitter between the two items of the right side container dragged: the
// items read back at the heights they were written with.
TEST_F(DescribedLayoutTest, ASideContainerBesideAnEmptiedLayoutReadsBackAtItsItemsHeights) {
  for (int By : {29, -31, 7}) {
    SCOPED_TRACE("dragged by " + std::to_string(By));
    TForm* F = BuildForm(true, true);
    TkxDockPanel* Left = Panel(F, "LeftPanel");
    Click(Middle(Left, Left->CloseButtonRect()));
    ASSERT_FALSE(Left->Visible());
    TkxTabContainerDockSite* T = Panel(F, "MainPanel")->TabContainer();
    ASSERT_NE(T, nullptr);
    Click(Middle(T, T->HideButtonRect()));
    ASSERT_TRUE(T->AutoHide());
    PointerAway();
    TkxDockPanel* Right = Panel(F, "RightPanel");
    ASSERT_FALSE(Right->ResizeZones().empty());
    const TPoint From = Middle(Right, Right->ResizeZones()[0]->GetRectangle());
    Drag(From, TPoint(From.x, From.y + By));
    ExpectReadBackAlike(F);
    delete F;
    Pump();
  }
}

}  // namespace

namespace {

// A side container floated and closed by its floating window's close button
// (the container hides, its items stay as they were): it stays closed when
// the form is hidden and shown, and a form read back keeps it closed, its
// window hidden.
TEST_F(DescribedLayoutTest, AFloatingSideContainerClosedReadsBackClosed) {
  TForm* F = BuildForm(false, false);
  auto* Side = dynamic_cast<TkxSideContainerDockSite*>(Panel(F, "PeoplePanel")->Container());
  ASSERT_NE(Side, nullptr);
  Side->MakeFloating(600, 80);
  Pump();
  TkxFloatForm* W = Side->FloatForm();
  ASSERT_NE(W, nullptr);
  SendMessageA(W->Handle(), WM_CLOSE, 0, 0);
  Pump();
  ASSERT_FALSE(Side->Visible());
  ASSERT_FALSE(IsWindowVisible(W->Handle()));
  // the form hidden and shown again lays its controls out anew
  F->Hide();
  Pump();
  F->Show();
  Pump();
  EXPECT_FALSE(Side->Visible());
  EXPECT_FALSE(IsWindowVisible(W->Handle()));
  ExpectReadBackAlike(F);
  delete F;
  Pump();
}

}  // namespace

namespace {

// An item of a floating container (a side container, a tab container)
// floated out of it by a double click on its caption or tab and docked back
// by a double click on its own floating window's caption, then the form or
// the container's window maximised by the window manager: read back alike.
TEST_F(DescribedLayoutTest, AnItemOfAFloatingContainerDockedBackByADoubleClickReadsBackAlike) {
  const struct {
    const char* Name;
    const char* PanelName;
    bool MaximiseForm;  // else the container's floating window
  } Cases[] = {{"side container, the form maximised", "RightPanel", true},
               {"side container, its window maximised", "PeoplePanel", false},
               {"tab container, the form maximised", "NotesPanel", true},
               {"tab container, its window maximised", "MainPanel", false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* F = BuildForm(false, false);
    TkxDockPanel* P = Panel(F, C.PanelName);
    TkxContainerDockSite* K = P->Container();
    ASSERT_NE(K, nullptr);
    K->MakeFloating(500, 120);
    Pump();
    TkxFloatForm* KW = K->FloatForm();
    ASSERT_NE(KW, nullptr);
    TkxTabContainerDockSite* T = P->TabContainer();
    const TPoint Caption = T ? Middle(T, T->TabRect(P->DockIndex())) : Middle(P, P->CaptionTextRect());
    hb->AdvanceClock(1000);
    hb->DoubleClick(Caption.x, Caption.y);
    Pump();
    ASSERT_EQ(P->GetDockingState(), dcsFloating);
    ASSERT_NE(P->FloatForm(), KW);
    const TPoint Back = FloatCaption(P->FloatForm());
    hb->AdvanceClock(1000);
    hb->DoubleClick(Back.x, Back.y);
    Pump();
    EXPECT_EQ(FormTreeFaults(F), "");
    TWinControl* Max = C.MaximiseForm ? static_cast<TWinControl*>(F) : P->FloatForm();
    ASSERT_NE(Max, nullptr);
    hb->PlaceFromDesktop(reinterpret_cast<BackendWindowId>(Max->Handle()), RECT{0, 0, 1920, 1040});
    Pump();
    ExpectReadBackAlike(F);
    delete F;
    Pump();
  }
}

}  // namespace

namespace {

// The right panel sent to its hide bar by its hide button, alone or beside
// the other item of its side container, widened by its splitter while it
// is out, then pinned back by the program: it lies in the container at the
// container's width, which is its original width again, as in a form read
// back.
TEST_F(DescribedLayoutTest, APanelWidenedOutOfItsBarTakesItsContainersWidthWhenPinned) {
  const struct {
    const char* Name;
    bool CloseOther;  // the other item of the container closed first
  } Cases[] = {{"alone in its container", true}, {"beside another item", false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* F = BuildForm(false, false);
    TkxDockPanel* Right = Panel(F, "RightPanel");
    TkxDockPanel* People = Panel(F, "PeoplePanel");
    auto* Side = dynamic_cast<TkxSideContainerDockSite*>(Right->Container());
    ASSERT_NE(Side, nullptr);
    if (C.CloseOther) Click(Middle(People, People->CloseButtonRect()));
    Click(Middle(Right, Right->HideButtonRect()));
    ASSERT_TRUE(Right->AutoHide());
    ASSERT_TRUE(Right->Visible());  // slid out
    ASSERT_FALSE(Right->ResizeZones().empty());
    const TPoint From = Middle(Right, Right->ResizeZones()[0]->GetRectangle());
    Drag(From, TPoint(From.x - 40, From.y));
    ASSERT_GT(Right->Width(), Side->Width());
    Right->SetAutoHide(false);
    Pump();
    ASSERT_EQ(Right->SideContainer(), Side);
    EXPECT_EQ(Right->Width(), Side->Width());
    EXPECT_EQ(Right->OriginalWidth(), Side->Width());
    ExpectReadBackAlike(F);
    delete F;
    Pump();
  }
}

// The right panel, alone in its side container, sent to its hide bar (it
// slides out over the place of the container, which hides): a drag inside
// the panel, from where the container's splitter was, resizes nothing.
TEST_F(DescribedLayoutTest, ADragInsideAPanelOutOfItsBarLeavesItsHiddenContainersSplitterAlone) {
  TForm* F = BuildForm(false, false);
  TkxDockPanel* Right = Panel(F, "RightPanel");
  TkxDockPanel* People = Panel(F, "PeoplePanel");
  auto* Side = dynamic_cast<TkxSideContainerDockSite*>(Right->Container());
  ASSERT_NE(Side, nullptr);
  Click(Middle(People, People->CloseButtonRect()));
  ASSERT_FALSE(Side->ResizeZones().empty());
  const TPoint Splitter = Middle(Side, Side->ResizeZones()[0]->GetRectangle());
  const int SideWidth = Side->Width(), RightWidth = Right->Width();
  Click(Middle(Right, Right->HideButtonRect()));
  ASSERT_TRUE(Right->AutoHide());
  ASSERT_FALSE(Side->Visible());
  ASSERT_TRUE(Right->Visible());  // slid out
  const TRect Out = Right->ScreenWindowRect();
  ASSERT_GT(Splitter.x, Out.left + 8);  // well inside the panel, off its own splitter
  ASSERT_LT(Splitter.x, Out.right);
  Drag(Splitter, TPoint(Splitter.x - 40, Splitter.y));
  EXPECT_EQ(Side->Width(), SideWidth);
  EXPECT_EQ(Right->Width(), RightWidth);
  // a press in the left panel lets the one pressed in slide back
  TkxDockPanel* Left = Panel(F, "LeftPanel");
  Click(ScreenOf(Left, 40, 60));
  ExpectReadBackAlike(F);
  delete F;
  Pump();
}

}  // namespace

namespace {

// The lower item of the side container at the right maximized, then the tab
// container dragged by its caption onto that item's maximize button (it
// joins the container between the two panels): the items held short lie in
// their order above the maximized one, as in a form read back.
TEST_F(DescribedLayoutTest, AnItemDockedBesideAMaximizedOneLiesInItsOrder) {
  TForm* F = BuildForm(false, false);
  TkxDockPanel* Right = Panel(F, "RightPanel");
  TkxDockPanel* People = Panel(F, "PeoplePanel");
  auto* Side = dynamic_cast<TkxSideContainerDockSite*>(People->Container());
  ASSERT_NE(Side, nullptr);
  Click(Middle(People, People->MaximizeButtonRect()));
  ASSERT_EQ(Side->ActiveChild(), People);
  TkxTabContainerDockSite* T = Panel(F, "MainPanel")->TabContainer();
  ASSERT_NE(T, nullptr);
  Drag(Middle(T, T->CaptionTextRect()), Middle(People, People->MaximizeButtonRect()));
  ASSERT_EQ(T->Container(), Side);
  ASSERT_LT(Right->DockIndex(), T->DockIndex());
  auto* Edit = static_cast<TControl*>(F->FindComponent("MainPanelEdit"));
  Drag(ScreenOf(Edit, 4, 4), ScreenOf(Edit, 10, 12));
  EXPECT_LT(Right->Top(), T->Top());
  ExpectReadBackAlike(F);
  delete F;
  Pump();
}


// The user shows a panel's page and clicks into its edit; the form written
// and read back: once shown, the fresh form has that edit focused, also one
// on either page of the tab container (which chooses its page when its
// window is made) and one outside it.
TEST_F(DescribedLayoutTest, TheFocusedEditReadsBackFocused) {
  for (const char* Name : {"MainPanel", "NotesPanel", "LeftPanel"}) {
    SCOPED_TRACE(Name);
    TForm* F = BuildForm(false, false);
    const AnsiString EditName = AnsiString(Name) + "Edit";
    if (TkxTabContainerDockSite* T = Panel(F, Name)->TabContainer())
      Click(Middle(T, T->TabRect(Panel(F, Name)->DockIndex())));
    Click(ScreenOf(static_cast<TControl*>(F->FindComponent(EditName)), 4, 4));
    ASSERT_EQ(F->ActiveControl(), F->FindComponent(EditName));
    std::unique_ptr<TComponent> Fresh(ReadComponentFromText(WriteComponentToText(F), nullptr));
    auto* G = static_cast<TForm*>(Fresh.get());
    G->Show();
    Pump();
    auto* Edit = static_cast<TWinControl*>(G->FindComponent(EditName));
    EXPECT_EQ(G->ActiveControl(), Edit);
    EXPECT_TRUE(Edit->HandleAllocated() && GetFocus() == Edit->Handle());
    Fresh.reset();
    delete F;
    Pump();
  }
}

}  // namespace

namespace {

// The program makes a new container while the form is closed: a panel
// docked onto another that has no container, in the floating window of a
// tab container whose other page left it, or at the form's left edge. The
// container has no window yet and its tabs come with the second page: its
// pages are laid out below them, as the form shown and a form read back
// lay them out.
TEST_F(DescribedLayoutTest, AContainerMadeWhileTheFormIsClosedReadsBackAlike) {
  const struct {
    const char* Name;
    bool Floating;        // the middle tab container floated first
    const char* Onto;     // the panel docked onto
    TkxDockingType Type;  // how
  } Cases[] = {
      {"pages in a floating window", true, "MainPanel", dtClient},
      {"pages at the left edge", false, "LeftPanel", dtClient},
      {"a side container at the left edge", false, "LeftPanel", dtBottom},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* F = BuildForm(false, true);
    auto* Site = static_cast<TkxDockSite*>(F->FindComponent("Site1"));
    if (C.Floating) {
      Panel(F, "MainPanel")->TabContainer()->MakeFloating(285, 160);
      Pump();
    }
    SendMessageA(F->Handle(), WM_CLOSE, 0, 0);
    Pump();
    ASSERT_FALSE(F->Visible());
    // the notes page leaves, so the tab container it shared dissolves
    Panel(F, "NotesPanel")->DockTo(Site, dtRight, -1);
    Pump();
    TkxDockPanel* Moved = Panel(F, C.Floating ? "LeftPanel" : "PeoplePanel");
    Moved->DockTo(Panel(F, C.Onto), C.Type, -1);
    Pump();
    ASSERT_NE(Moved->Container(), nullptr);
    ASSERT_FALSE(Moved->Container()->HandleAllocated());
    const AnsiString Written = ComponentLinesOf(WriteComponentToText(F));
    const auto [First, Again] = ShownRoundTrip(F, [this] { Pump(); });
    EXPECT_EQ(Again, First);
    F->Show();
    Pump();
    EXPECT_EQ(ComponentLinesOf(WriteComponentToText(F)), Written);
    delete F;
    Pump();
  }
}

}  // namespace

namespace {

// The program floats a panel while its form is closed (never shown yet, or
// closed by its close button): the floating window, not made yet, has the
// panel's size as its client area, and the floating site and the panel in
// it are laid out and written at that size, as once the form is shown and as
// a form read back gives them.
TEST_F(DescribedLayoutTest, APanelFloatedWhileTheFormIsClosedReadsBackAtItsSize) {
  const struct {
    const char* Name;
    bool ShownBefore;  // the form shown, then closed by its close button
    const char* PanelName;
  } Cases[] = {
      {"never shown, a page of the tab container", false, "NotesPanel"},
      {"never shown, the panel at the left edge", false, "LeftPanel"},
      {"closed, a page of the tab container", true, "NotesPanel"},
      {"closed, the panel at the left edge", true, "LeftPanel"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* F = BuildForm(false, false, C.ShownBefore);
    if (C.ShownBefore) {
      SendMessageA(F->Handle(), WM_CLOSE, 0, 0);
      Pump();
    }
    ASSERT_FALSE(F->Visible());
    TkxDockPanel* P = Panel(F, C.PanelName);
    P->MakeFloating(700, 200);
    Pump();
    ASSERT_NE(P->FloatDockSite(), nullptr);
    EXPECT_EQ(P->Width(), 180);
    EXPECT_EQ(P->Height(), 140);
    const AnsiString Written = ComponentLinesOf(WriteComponentToText(F));
    const auto [First, Again] = ShownRoundTrip(F, [this] { Pump(); });
    EXPECT_EQ(Again, First);
    F->Show();
    Pump();
    TkxFloatForm* W = P->FloatForm();
    ASSERT_TRUE(IsWindowVisible(W->Handle()));
    EXPECT_EQ(W->ClientWidth(), 180);
    EXPECT_EQ(W->ClientHeight(), 140);
    EXPECT_EQ(ComponentLinesOf(WriteComponentToText(F)), Written);
    delete F;
    Pump();
  }
}

}  // namespace

// The focus left on a dock control the form made without a name (a layout
// site) writes no active control: the site is not named by the text, and the
// form reads back with the same unnamed sites and lays them out alike. The
// focus on a named edit box is written.
TEST_F(DescribedLayoutTest, TheFocusOnAnUnnamedLayoutSiteIsNotWrittenAndReadsBackAlike) {
  const struct {
    const char* Name;
    const char* Focus;       // a named control, or nullptr for the unnamed site
    const char* ActiveLine;  // the form's line written for it, nullptr for none
  } Cases[] = {
      {"an unnamed layout site", nullptr, nullptr},
      // on the page shown: the edit box of the page behind it cannot take the focus
      {"a named edit box", "NotesPanelEdit", "ActiveControl = NotesPanelEdit"},
  };
  auto UnnamedLayoutSites = [](TComponent* Form) {
    int N = 0;
    for (int i = 0; i < Form->ComponentCount(); ++i)
      if (dynamic_cast<TkxLayoutDockSite*>(Form->Components(i))) {
        EXPECT_EQ(Form->Components(i)->Name(), "");
        ++N;
      }
    return N;
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* F = BuildForm(false, false);
    TWinControl* Target = C.Focus ? static_cast<TWinControl*>(F->FindComponent(C.Focus))
                                  : Panel(F, "MainPanel")->TabContainer()->ParentDockControl();
    ASSERT_NE(Target, nullptr);
    Target->SetFocus();
    Pump();
    ASSERT_EQ(F->ActiveControl(), Target);
    const AnsiString Written = WriteComponentToText(F);
    if (C.ActiveLine) EXPECT_NE(Written.find(C.ActiveLine), AnsiString::npos) << Written;
    else EXPECT_EQ(Written.find("ActiveControl"), AnsiString::npos) << Written;
    const int Sites = UnnamedLayoutSites(F);
    PointerAway();
    const std::vector<std::string> Before = Layout(F);
    std::unique_ptr<TComponent> Fresh(ReadComponentFromText(Written, nullptr));
    auto* G = dynamic_cast<TForm*>(Fresh.get());
    ASSERT_NE(G, nullptr);
    G->Show();
    Pump();
    PointerAway();
    EXPECT_EQ(UnnamedLayoutSites(G), Sites);
    EXPECT_EQ(Layout(G), Before);
    EXPECT_EQ(ComponentLinesOf(WriteComponentToText(G)), ComponentLinesOf(Written));
    Fresh.reset();
    delete F;
    Pump();
  }
}

namespace {

// What the program does to the form's dock controls before the form is first
// shown gives the same form as when it does it to the form shown: written
// before showing, written once shown (the pointer away), and read back, the
// lines are those of the form shown first; and the form shown lays its dock
// controls out alike.
TEST_F(DescribedLayoutTest, WhatTheProgramSetsBeforeTheFormIsShownReadsBackAsOnAShownForm) {
  const struct {
    const char* Name;
    std::function<void(TForm*)> Do;
  } Cases[] = {
      {"the left panel sent to its bar", [](TForm* F) { Panel(F, "LeftPanel")->SetAutoHide(true); }},
      {"a panel of a side container sent to its bar", [](TForm* F) { Panel(F, "RightPanel")->SetAutoHide(true); }},
      {"the bottom panel sent to its bar", [](TForm* F) { Panel(F, "BottomPanel")->SetAutoHide(true); }},
      {"the tab container sent to its bar",
       [](TForm* F) { Panel(F, "MainPanel")->TabContainer()->SetAutoHide(true); }},
      {"a panel in its bar hidden and shown again",
       [](TForm* F) {
         TkxDockPanel* P = Panel(F, "LeftPanel");
         P->SetAutoHide(true);
         P->SetVisible(false);
         P->SetVisible(true);
       }},
      {"a panel floated", [](TForm* F) { Panel(F, "LeftPanel")->MakeFloating(820, 120); }},
      {"a panel docked into the tab container",
       [](TForm* F) { Panel(F, "LeftPanel")->DockTo(Panel(F, "MainPanel")->TabContainer(), dtClient, -1); }},
      {"a panel docked into the side container",
       [](TForm* F) { Panel(F, "LeftPanel")->DockTo(Panel(F, "PeoplePanel"), dtBottom, -1); }},
      {"the tab container's other page made active",
       [](TForm* F) { Panel(F, "MainPanel")->TabContainer()->SetActiveChildIndex(0); }},
      {"the left panel widened", [](TForm* F) { Panel(F, "LeftPanel")->SetWidth(250); }},
      {"the bottom panel made lower", [](TForm* F) { Panel(F, "BottomPanel")->SetHeight(90); }},
      {"the site made smaller with the form", [](TForm* F) { F->SetBounds(40, 40, 700, 500); }},
  };
  // What the form shows, the focus (the caret and the active caption) put in
  // the same edit box: the two forms are focused where they were built,
  // unlike.
  auto Picture = [this](TForm* F) {
    static_cast<TWinControl*>(F->FindComponent("PeoplePanelEdit"))->SetFocus();
    Pump();
    return PresentedPicture(F->Handle());
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // the same done to the form shown first
    TForm* Shown = BuildForm(false, false);
    C.Do(Shown);
    Pump();
    PointerAway();
    const AnsiString Expected = ComponentLinesOf(WriteComponentToText(Shown));
    const std::vector<std::string> ExpectedLayout = Layout(Shown);
    const PvWindowImage ExpectedPicture = Picture(Shown);
    delete Shown;
    Pump();

    for (bool ShownBefore : {false, true}) {
      SCOPED_TRACE(ShownBefore ? "the form closed" : "the form never shown");
      TForm* F = BuildForm(false, false, ShownBefore);
      if (ShownBefore) {
        SendMessageA(F->Handle(), WM_CLOSE, 0, 0);
        Pump();
      }
      ASSERT_FALSE(F->Visible());
      C.Do(F);
      Pump();
      EXPECT_EQ(ComponentLinesOf(WriteComponentToText(F)), Expected) << "written before the form is shown";
      F->Show();
      Pump();
      PointerAway();
      EXPECT_EQ(Layout(F), ExpectedLayout);
      const PvWindowImage Shows = Picture(F);
      ASSERT_EQ(Shows.pixels.size(), ExpectedPicture.pixels.size());
      EXPECT_EQ(std::mismatch(Shows.pixels.begin(), Shows.pixels.end(), ExpectedPicture.pixels.begin()).first -
                    Shows.pixels.begin(),
                std::ptrdiff_t(Shows.pixels.size()))
          << "the form shows as the one shown first";
      EXPECT_EQ(ComponentLinesOf(WriteComponentToText(F)), Expected) << "written once the form is shown";
      const auto [First, Again] = ShownRoundTrip(F, [this] { Pump(); });
      EXPECT_EQ(Again, First);
      delete F;
      Pump();
    }
  }
}

}  // namespace

namespace {

// The program activates a page of the tab container in its hide bar before
// the form is shown: nothing slides out of a bar that cannot be seen, so the
// container is not left part way out, with no timer to go on, once the form
// shows; it waits in its bar, whole, and reads back alike.
TEST_F(DescribedLayoutTest, APageActivatedInItsBarBeforeTheFormIsShownWaitsInItsBar) {
  TForm* F = BuildForm(false, false, false);
  auto* Site = static_cast<TkxDockSite*>(F->FindComponent("Site1"));
  TkxTabContainerDockSite* T = Panel(F, "MainPanel")->TabContainer();
  T->SetAutoHide(true);
  Panel(F, "MainPanel")->Activate();
  Pump();
  F->Show();
  Pump();
  PointerAway();
  EXPECT_EQ(Site->MovingControl(), nullptr);
  EXPECT_EQ(Site->ShowingControl(), nullptr);
  EXPECT_FALSE(T->Visible());
  EXPECT_EQ(T->Width(), T->OriginalWidth());
  EXPECT_EQ(T->Height(), T->OriginalHeight());
  const auto [First, Again] = ShownRoundTrip(F, [this] { Pump(); });
  EXPECT_EQ(Again, First);
  delete F;
  Pump();
}

}  // namespace
