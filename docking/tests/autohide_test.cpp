// Auto-hide bars: a control slides out of its bar when pointed at for a
// moment or clicked, slides back after the pointer leaves unless it holds the
// focus, and a tab container's bar button picks the page under the pointer.
#include "docking/tests/docktest.h"
#include "platform/controls/tests/fullrepaint.h"

namespace {

class AutoHideTest : public DockFormTest {
 protected:
  AutoHideTest() {
    FormW = 700, FormH = 520, ClientW = 640, ClientH = 480;
  }
  void SetUp() override {
    DockFormTest::SetUp();
    M->SetOptions(M->Options() + TkxDockingOptions{doImmediatelyHideOnAutoHide});
  }
  void TearDown() override {
    if (Site) Site->OnShowControl = Site->OnHideControl = nullptr;
    DockTest::TearDown();
  }
  // A panel docked at a side of the site and put on that side's bar.
  TkxDockPanel* Hidden(const char* Name, TkxDockingType Side, int W = 300, int H = 200) {
    TkxDockPanel* P = NewPanel(F, Name, W, H);
    P->DockTo(Site, Side, -1);
    P->SetAutoHide(true);
    Pump();
    return P;
  }
  // The middle of a bar button, on the screen.
  TPoint ButtonPoint(TkxAutoHidePosition Pos, int Index) {
    const TRect R = Site->GetHideBarByPosition(Pos)->ButtonRects()[std::size_t(Index)];
    const TPoint W = WindowOrigin(Site);
    return TPoint(W.x + (R.left + R.right) / 2, W.y + (R.top + R.bottom) / 2);
  }
  void MoveTo(const TPoint& P) {
    hb->MouseMove(P.x, P.y);
    Pump();
  }
  // A point of the site's client area clear of every bar and of slid-out controls.
  TPoint Away() { return ScreenOf(Site, Site->ClientWidth() - 20, Site->ClientHeight() / 2); }
};

struct ShowHideLog : TObject {
  std::vector<std::string> Events;
  void Shown(TkxDockSite*, TkxCustomDockControl* C) { Events.push_back("show " + std::string(C->Name().c_str())); }
  void Hidden(TkxDockSite*, TkxCustomDockControl* C) { Events.push_back("hide " + std::string(C->Name().c_str())); }
};

TEST_F(AutoHideTest, PointingAtAButtonSlidesTheControlOutInStepsAndItSlidesBackAfterThePointerLeaves) {
  TkxDockPanel* P = Hidden("P", dtLeft);
  ShowHideLog Log;
  Site->OnShowControl = TkxAutoHideControlEvent(&Log, &ShowHideLog::Shown);
  Site->OnHideControl = TkxAutoHideControlEvent(&Log, &ShowHideLog::Hidden);
  ASSERT_EQ(Site->ShowingControl(), nullptr);
  ASSERT_FALSE(P->Visible());

  // A short visit shows nothing: the pointer is elsewhere when the show timer fires.
  MoveTo(ButtonPoint(ahpLeft, 0));
  EXPECT_EQ(Site->HotControl(), P);
  Elapse(200);
  MoveTo(Away());
  Elapse(400);
  EXPECT_EQ(Site->ShowingControl(), nullptr);
  EXPECT_TRUE(Log.Events.empty());

  // Staying for the show interval starts the slide; 300 pixels take 15 steps of 20.
  MoveTo(ButtonPoint(ahpLeft, 0));
  Elapse(290);
  EXPECT_EQ(Site->MovingControl(), nullptr);
  // Window timers tick no faster than every 10 ms, whatever the interval asks.
  std::vector<int> Widths;
  for (int i = 0; i < 100 && Site->ShowingControl() != P; ++i) {
    hb->AdvanceClock(10);
    Pump();
    if (P->AutoHideContainer()->Visible()) Widths.push_back(P->AutoHideContainer()->Width());
  }
  ASSERT_EQ(Site->ShowingControl(), P);
  ASSERT_EQ(Widths.size(), 15u);
  for (std::size_t i = 0; i < Widths.size(); ++i) EXPECT_EQ(Widths[i], int(i + 1) * 20) << i;
  EXPECT_TRUE(P->Visible());
  // The container lies over the site's client area at its left edge, P at full width inside.
  const TPoint C0 = Site->ClientToScreen(TPoint(0, 0));
  const TPoint K0 = P->AutoHideContainer()->ClientToScreen(TPoint(0, 0));
  EXPECT_EQ(K0.x, C0.x);
  EXPECT_EQ(K0.y, C0.y);
  EXPECT_EQ(P->AutoHideContainer()->Height(), Site->ClientHeight());
  EXPECT_EQ(P->Width(), 300);
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"show P"}));

  // The pointer over the control keeps it out; leaving it slides it back.
  MoveTo(ScreenOf(P, 100, 100));
  Elapse(1200);
  EXPECT_EQ(Site->ShowingControl(), P);
  MoveTo(Away());
  Elapse(1200);
  EXPECT_EQ(Site->ShowingControl(), nullptr);
  EXPECT_FALSE(P->Visible());
  EXPECT_FALSE(P->AutoHideContainer()->Visible());
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"show P", "hide P"}));
}

TEST_F(AutoHideTest, AClickedControlHoldsTheFocusAndStaysOutUnlessTheOptionSaysOtherwise) {
  TkxDockPanel* P = Hidden("P", dtBottom, 300, 180);
  for (bool HideIfActive : {false, true}) {
    SCOPED_TRACE(HideIfActive ? "doHideAutoHideIfActive" : "default options");
    if (HideIfActive) M->SetOptions(M->Options() + TkxDockingOptions{doHideAutoHideIfActive});
    const TPoint B = ButtonPoint(ahpBottom, 0);
    MoveTo(B);
    hb->MouseDown(B.x, B.y);
    hb->MouseUp(B.x, B.y);
    Pump();
    EXPECT_EQ(GetDockingController()->ActiveDockControl(), P);
    EXPECT_EQ(Site->MovingControl(), P);
    Elapse(200);
    EXPECT_EQ(Site->ShowingControl(), P);
    // Slid out at full height over the bottom of the client area.
    EXPECT_EQ(P->AutoHideContainer()->Height(), 180);
    EXPECT_EQ(P->AutoHideContainer()->ClientToScreen(TPoint(0, 180)).y,
              Site->ClientToScreen(TPoint(0, Site->ClientHeight())).y);
    MoveTo(Away());
    Elapse(1500);
    if (HideIfActive) {
      EXPECT_EQ(Site->ShowingControl(), nullptr);
      EXPECT_EQ(GetDockingController()->ActiveDockControl(), nullptr);
    } else {
      EXPECT_EQ(Site->ShowingControl(), P);
      // Another control taking the focus lets it go.
      TkxDockPanel* Q = NewPanel(F, "Q");
      Q->DockTo(Site, dtClient, -1);
      Q->Activate();
      Elapse(1500);
      EXPECT_EQ(Site->ShowingControl(), nullptr);
    }
    hb->AdvanceClock(1000);  // the next press is no double click
  }
}

// A slid-out control is widened by its free edge in several goes, and its
// container follows each time.
TEST_F(AutoHideTest, TheSlidOutControlsEdgeResizesEveryTimeItIsDragged) {
  TkxDockPanel* P = Hidden("P", dtLeft, 200);
  const TPoint B = ButtonPoint(ahpLeft, 0);
  MoveTo(B);
  hb->MouseDown(B.x, B.y);
  hb->MouseUp(B.x, B.y);
  Elapse(300);
  ASSERT_EQ(Site->ShowingControl(), P);
  for (int Drag = 1; Drag <= 3; ++Drag) {
    SCOPED_TRACE(Drag);
    hb->AdvanceClock(1000);  // no double click
    const int Before = P->Width();
    const TRect R = P->ScreenWindowRect();
    const TPoint Edge(R.right - 1, (R.top + R.bottom) / 2);
    MoveTo(Edge);
    EXPECT_EQ(GetCursor(), Screen->Cursors(crHSplit));
    hb->MouseDown(Edge.x, Edge.y);
    Pump();
    ASSERT_TRUE(GetDockingController()->IsResizing());
    MoveTo(TPoint(Edge.x + 15, Edge.y));
    MoveTo(TPoint(Edge.x + 30, Edge.y));
    hb->MouseUp(Edge.x + 30, Edge.y);
    Pump();
    EXPECT_FALSE(GetDockingController()->IsResizing());
    EXPECT_EQ(P->Width(), Before + 30);
    EXPECT_EQ(P->AutoHideContainer()->Width(), Before + 30);
    ASSERT_EQ(Site->ShowingControl(), P);
  }
}

TEST_F(AutoHideTest, ButtonsStartAfterTheSpacingAndBelowAnOccupiedTopBar) {
  TkxDockPanel* L = Hidden("L", dtLeft, 200);
  TkxDockPanel* L2 = Hidden("L2", dtLeft, 200);
  TkxDockSiteHideBar* Left = Site->GetHideBarByPosition(ahpLeft);
  TkxDockControlPainter* Pt = Site->Painter();
  const int Spacing = Pt->HideBarButtonSpacing(), Indent = Pt->HideBarButtonIndent();
  ASSERT_EQ(Left->ButtonRects().size(), 2u);
  const TRect Bar = Left->Bounds();
  EXPECT_EQ(Bar.right - Bar.left, Pt->HideBarWidth());
  const TRect B0 = Left->ButtonRects()[0], B1 = Left->ButtonRects()[1];
  EXPECT_EQ(B0.top, Bar.top + Spacing);
  EXPECT_EQ(B0.left, Bar.left + Indent);
  EXPECT_EQ(B0.right, Bar.right - Indent);
  EXPECT_EQ(B1.top, B0.bottom + Spacing);
  // Along a vertical bar without images: spacing, caption, spacing, spacing.
  Site->Canvas()->Font()->Assign(Site->Font());
  const int Text = Site->Canvas()->TextWidth(L->Caption());
  EXPECT_EQ(B0.bottom - B0.top, 3 * Spacing + Text);
  // The site's client area gives up the bar's thickness.
  EXPECT_EQ(Site->ClientToScreen(TPoint(0, 0)).x - WindowOrigin(Site).x, Pt->HideBarWidth());
  // A control on the top bar pushes the left bar's buttons below it.
  Hidden("T", dtTop, 200, 120);
  const TRect B0b = Left->ButtonRects()[0];
  EXPECT_EQ(B0b.top, Left->Bounds().top + Pt->HideBarHeight() + Spacing);
  // The top bar's own button starts after the left bar's width.
  TkxDockSiteHideBar* Top = Site->GetHideBarByPosition(ahpTop);
  EXPECT_EQ(Top->ButtonRects()[0].left, Top->Bounds().left + Pt->HideBarWidth() + Spacing);
  // Taking the controls off empties the bars and gives the room back.
  L->SetAutoHide(false);
  L2->SetAutoHide(false);
  EXPECT_FALSE(Left->Visible());
  EXPECT_EQ(Left->Bounds().right, Left->Bounds().left);
  EXPECT_EQ(Site->ClientToScreen(TPoint(0, 0)).x, WindowOrigin(Site).x);
}

TEST_F(AutoHideTest, PointingAtAnInactivePageOfATabContainersButtonSwitchesThePageAndShowsIt) {
  TkxDockPanel* A = NewPanel(F, "A", 300, 160);
  TkxDockPanel* B = NewPanel(F, "B", 300, 160);
  TkxDockPanel* C = NewPanel(F, "C", 300, 160);
  A->DockTo(Site, dtBottom, -1);
  B->DockTo(A, dtClient, -1);
  C->DockTo(A->TabContainer(), dtClient, -1);
  TkxTabContainerDockSite* T = A->TabContainer();
  ASSERT_NE(T, nullptr);
  A->Activate();
  T->SetAutoHide(true);
  Pump();
  ASSERT_EQ(T->ActiveChild(), A);
  TkxDockSiteHideBar* Bar = Site->GetHideBarByPosition(ahpBottom);
  ASSERT_TRUE(Bar->Contains(T));
  // Pages after the active one take cells from the right end: C last, B before
  // it; without images a cell is 24 pixels long (the default image's 16 and 4
  // on each side)
  const int CellB = 24, CellC = 24;
  const TRect R = Bar->ButtonRects()[0];
  const TPoint W = WindowOrigin(Site);
  const TPoint OnB(W.x + R.right - CellC - CellB / 2, W.y + (R.top + R.bottom) / 2);
  TkxCustomDockControl* Sub = nullptr;
  EXPECT_EQ(Site->GetHideBarControlAtPos(Site->ScreenToClient(OnB), Sub), T);
  EXPECT_EQ(Sub, B);
  MoveTo(OnB);
  Elapse(400);
  EXPECT_EQ(T->ActiveChild(), B);
  EXPECT_TRUE(Site->ShowingControl() == T || Site->MovingControl() == T);
}

TEST_F(AutoHideTest, APageRenamedWhileItsTabContainerIsHiddenShowsItsNewCaptionOnTheBar) {
  TkxDockPanel* A = NewPanel(F, "A", 200, 160);
  TkxDockPanel* B = NewPanel(F, "B", 200, 160);
  A->DockTo(Site, dtLeft, -1);
  B->DockTo(A, dtClient, -1);
  TkxTabContainerDockSite* T = A->TabContainer();
  ASSERT_NE(T, nullptr);
  A->Activate();
  T->SetAutoHide(true);
  Pump();
  ASSERT_EQ(T->ActiveChild(), A);
  for (TkxDockPanel* P : {A, B}) {
    P->SetCaption(AnsiString(P->Name()) + " renamed");
    EXPECT_EQ(PixelsUnlikeAFullRepaint(F->Handle()), 0) << P->Name().c_str();
  }
}

// The form designer asks whether a point wants the mouse: the bars answer yes,
// the rest of the site leaves it to the designer.
TEST_F(AutoHideTest, TheDesignerLeavesTheMouseToTheBarsOnly) {
  Hidden("L", dtLeft, 200);
  Hidden("B", dtBottom, 300, 120);
  const struct {
    const char* Where;
    TPoint Screen;
    LRESULT Answer;
  } Cases[] = {{"a button of the left bar", ButtonPoint(ahpLeft, 0), 1},
               {"the empty rest of the bottom bar", ScreenOf(Site, Site->ClientWidth() - 5, Site->ClientHeight() + 5), 1},
               {"the client area", ScreenOf(Site, Site->ClientWidth() / 2, Site->ClientHeight() / 2), 0}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Where);
    const TPoint P = Site->ScreenToClient(C.Screen);
    EXPECT_EQ(Site->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(P.x, P.y)), C.Answer);
  }
}

// Pinning another panel ends the slide at once; the control caught half way
// out goes back onto its bar instead of staying half open over the window.
TEST_F(AutoHideTest, AControlCaughtSlidingOutIsPutAwayWhenAnotherIsPinned) {
  TkxDockPanel* A = Hidden("A", dtLeft, 300);
  TkxDockPanel* B = NewPanel(F, "B", 200, 150);
  B->DockTo(Site, dtRight, -1);
  Pump();
  ShowHideLog Log;
  Site->OnShowControl = TkxAutoHideControlEvent(&Log, &ShowHideLog::Shown);
  Site->OnHideControl = TkxAutoHideControlEvent(&Log, &ShowHideLog::Hidden);
  MoveTo(ButtonPoint(ahpLeft, 0));
  Elapse(330);
  ASSERT_EQ(Site->MovingControl(), A);
  ASSERT_LT(A->AutoHideContainer()->Width(), 300);
  const TRect R = B->HideButtonRect();
  const TPoint W = WindowOrigin(B);
  const TPoint Pin(W.x + (R.left + R.right) / 2, W.y + (R.top + R.bottom) / 2);
  MoveTo(Pin);
  hb->MouseDown(Pin.x, Pin.y);
  Pump();
  hb->MouseUp(Pin.x, Pin.y);
  Pump();
  ASSERT_TRUE(B->AutoHide());
  EXPECT_EQ(Site->MovingControl(), nullptr);
  EXPECT_EQ(Site->ShowingControl(), nullptr);
  EXPECT_FALSE(A->Visible());
  EXPECT_FALSE(A->AutoHideContainer()->Visible());
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"show A", "hide A"}));
  // Pointing at it again slides it out from the edge.
  MoveTo(ButtonPoint(ahpLeft, 0));
  Elapse(600);
  EXPECT_EQ(Site->ShowingControl(), A);
  EXPECT_EQ(A->AutoHideContainer()->Width(), 300);
}

}  // namespace

namespace {

class AutoHideFreeTest : public DockTest {};

// A form read from its description and freed without ever being shown: the
// auto-hide container goes first and takes the panel with it.
TEST_F(AutoHideFreeTest, AFormHoldingAnAutoHiddenPanelIsFreedWithoutBeingShown) {
  for (const char* Layout : {"", "    object L1: TkxLayoutDockSite\n      DockType = 1\n    end\n"}) {
    SCOPED_TRACE(*Layout ? "with a layout site" : "alone");
    const AnsiString Text = AnsiString(
                                "object AutoHideForm1: TForm\n"
                                "  object Site1: TkxDockSite\n"
                                "    Align = alClient\n") +
                            Layout +
                            "    object P1: TkxDockPanel\n"
                            "      AutoHide = True\n"
                            "      DockType = 2\n"
                            "      OriginalWidth = 150\n"
                            "    end\n"
                            "  end\n"
                            "end\n";
    TComponent* F = ReadComponentFromText(Text, nullptr);
    ASSERT_NE(F, nullptr);
    auto* P = dynamic_cast<TkxDockPanel*>(F->FindComponent("P1"));
    ASSERT_NE(P, nullptr);
    EXPECT_TRUE(P->AutoHide());
    auto* Site = dynamic_cast<TkxDockSite*>(F->FindComponent("Site1"));
    ASSERT_NE(Site->GetHideBarByControl(P), nullptr);
    delete F;
    EXPECT_EQ(GetDockingController()->DockControlCount(), 0);
  }
}

}  // namespace
