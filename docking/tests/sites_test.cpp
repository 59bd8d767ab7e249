// Panels and sites: the panel's rules for what docks onto it and what it
// builds, its single tab, parent assignment; the form-edge site's auto size;
// layout sites' zones, deletion and the refusal of ordinary children.
#include "docking/tests/docktest.h"
#include "platform/controls/stdctrls.h"

namespace {

// Builds small dock trees on the fixture's form and checks what the panels and sites accept,
// refuse and create. Most tests dock panels made by NewPanel into Site or onto each other, then
// find the containers made on the way through TabContainer, SideContainer or LayoutDockSite. The
// order of the docking calls shapes the tree, so changing it changes the indexes and parents the
// later checks expect. Refusals are tested in two ways: CanDockHost answers beforehand, while a
// forbidden insertion or deletion throws and must leave the tree as it was.
class SiteTest : public DockFormTest {
 protected:
  // GoogleTest constructs the fixture before it calls SetUp, so the flag is already false when the
  // base class prepares the form.
  SiteTest() {
    WithManager = false;
  }
};

TEST_F(SiteTest, ANewPanelAndItsSingleTab) {
  // Made with NewObject instead of NewPanel, so the size and tab settings checked next are the
  // ones the panel's own construction gives it.
  auto* P = NewObject<TkxDockPanel>(F);
  EXPECT_EQ(P->Width(), 185);
  EXPECT_EQ(P->Height(), 140);
  EXPECT_FALSE(P->ShowSingleTab());
  EXPECT_EQ(P->TabPosition(), tctpBottom);
  EXPECT_FALSE(P->HasTabs());
  P->SetName("P");
  TkxDockPanel* Q = NewPanel(F, "Q");
  P->DockTo(Site, dtClient, -1);
  // A client drop on a docked panel puts both into a tab container. P is then one page of two,
  // which is why ShowSingleTab gives it no tab of its own.
  Q->DockTo(P, dtClient, -1);
  P->SetShowSingleTab(true);
  EXPECT_FALSE(P->HasTabs());  // its tab container shows the tabs
  P->UnDock();
  // Docked again without Q, P is no longer a page, and the ShowSingleTab set earlier now takes
  // effect.
  P->DockTo(Site, dtLeft, -1);
  Pump();
  EXPECT_TRUE(P->HasTabs());
  // The tab strip takes the bottom of the frame; the tab starts 4 pixels in.
  EXPECT_EQ(P->TabsRect().bottom, P->Height() - 2);
  EXPECT_EQ(P->TabRect().left, P->TabsRect().left + 4);
  EXPECT_EQ(P->TabRect().top, P->TabsRect().top + 4);
  RECT Client;
  GetClientRect(P->Handle(), &Client);
  // TabsRect counts from the window's top, GetClientRect from the client area's top, 20 pixels
  // lower. A strip starting at 120 in the window therefore means a client bottom of 100.
  EXPECT_EQ(Client.bottom, P->TabsRect().top - 20);  // client starts below border 2, caption 16, separator 2
}

TEST_F(SiteTest, AssigningParentDocksOrFloats) {
  TkxDockPanel* A = NewPanel(F, "A");
  TkxDockPanel* B = NewPanel(F, "B");
  TkxDockPanel* C = NewPanel(F, "C");
  A->DockTo(Site, dtClient, -1);
  B->DockTo(A, dtClient, -1);
  TkxTabContainerDockSite* T = A->TabContainer();
  // Giving the container as parent docks C as its last page: A is 0, B is 1, C becomes 2.
  C->SetParent(T);
  EXPECT_EQ(C->TabContainer(), T);
  EXPECT_EQ(C->DockIndex(), 2);
  const TRect Before = C->ScreenWindowRect();
  (void)Before;
  // A control that is not a dock control: the panel floats where it is.
  auto* Box = new TBox(F);
  Box->SetParent(F);
  Box->SetBounds(10, 20, 100, 100);
  TkxDockPanel* D = NewPanel(F, "D");
  // The bounds are set before the parent because the floating position is worked out from them:
  // (5, 6) is taken as an offset within Box's client area. With that area's origin at (110, 220)
  // on the screen, the floating form would land at (115, 226).
  D->SetBounds(5, 6, 120, 90);
  D->SetParent(Box);
  ASSERT_NE(D->FloatDockSite(), nullptr);
  const TPoint O = Box->ClientOrigin();
  EXPECT_EQ(D->FloatForm()->Left(), O.x + 5);
  EXPECT_EQ(D->FloatForm()->Top(), O.y + 6);
}

TEST_F(SiteTest, PagesRefuseSideDropsAndSideItemsAcceptClientDropsByDefault) {
  TkxDockPanel* A = NewPanel(F, "A");
  TkxDockPanel* B = NewPanel(F, "B");
  TkxDockPanel* X = NewPanel(F, "X");
  A->DockTo(Site, dtClient, -1);
  B->DockTo(A, dtClient, -1);
  EXPECT_FALSE(A->CanDockHost(X, dtLeft));
  EXPECT_TRUE(A->CanDockHost(X, dtClient));
  TkxDockPanel* C = NewPanel(F, "C");
  TkxDockPanel* D = NewPanel(F, "D");
  C->DockTo(Site, dtLeft, -1);
  // Dropping D at C's bottom stacks the two in a side container. For X, dtBottom then runs along
  // the stack and is accepted, while dtRight runs across it and is refused.
  D->DockTo(C, dtBottom, -1);
  ASSERT_NE(C->SideContainer(), nullptr);
  EXPECT_TRUE(C->CanDockHost(X, dtClient));
  EXPECT_TRUE(C->CanDockHost(X, dtBottom));
  EXPECT_FALSE(C->CanDockHost(X, dtRight));
  EXPECT_FALSE(C->CanDockHost(X, dtNone));
}

TEST_F(SiteTest, DockControlsCannotGoInsideAPanelNorOrdinaryControlsInsideASite) {
  TkxDockPanel* A = NewPanel(F, "A");
  TkxDockPanel* B = NewPanel(F, "B");
  try {
    A->InsertComponent(B);
    FAIL() << "inserted";
  } catch (const Exception& E) {
    AnsiString Expected = kxDockingText(kxsCannotInsertIntoPanel);
    // The stored message has a %s for the class name, so the expected text is built from the same
    // source instead of being spelled out here.
    Expected.replace(Expected.find("%s"), 2, "TkxDockPanel");
    EXPECT_EQ(E.Message, Expected);
  }
  // Docking at a side of the site gives B a layout site, the host for the second refusal. It also
  // shows that B can still be docked after the failed insertion.
  B->DockTo(Site, dtLeft, -1);
  TkxLayoutDockSite* L = B->LayoutDockSite();
  ASSERT_NE(L, nullptr);
  auto* Button = new TButton(F);
  try {
    L->InsertComponent(Button);
    FAIL() << "inserted";
  } catch (const Exception& E) {
    AnsiString Expected = kxDockingText(kxsCannotInsertIntoSite);
    Expected.replace(Expected.find("%s"), 2, "TButton");
    EXPECT_EQ(E.Message, Expected);
  }
  EXPECT_EQ(Button->Parent(), F);
  // A layout site is placed only by docking.
  EXPECT_THROW(L->SetParent(F), Exception);
}

TEST_F(SiteTest, AnOrdinaryControlGivenASiteAsParentLandsOnTheForm) {
  TkxDockPanel* A = NewPanel(F, "A");
  TkxDockPanel* B = NewPanel(F, "B");
  A->DockTo(Site, dtLeft, -1);
  B->DockTo(A, dtClient, -1);
  AnsiString Expected = kxDockingText(kxsCannotInsertIntoSite);
  Expected.replace(Expected.find("%s"), 2, "TButton");
  const struct {
    const char* What;
    // Site's first child is the layout site left by docking A, and the tab container exists
    // because B was dropped onto A. The null check in the loop catches a tree that came out
    // differently.
    TWinControl* Host;
  } Hosts[] = {{"layout site", dynamic_cast<TkxLayoutDockSite*>(Site->Children(0))}, {"form-edge site", Site}, {"tab container", A->TabContainer()}};
  for (const auto& H : Hosts) {
    SCOPED_TRACE(H.What);
    ASSERT_NE(H.Host, nullptr);
    const int Before = H.Host->ControlCount();
    auto* Button = new TButton(F);
    try {
      Button->SetParent(H.Host);
      // ADD_FAILURE records the failure and carries on, so one host that wrongly accepts the
      // button does not keep the remaining hosts from being tried. FAIL would leave the test.
      ADD_FAILURE() << "accepted";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message, Expected);
    }
    EXPECT_EQ(Button->Parent(), F);
    EXPECT_EQ(H.Host->ControlCount(), Before);
  }
  EXPECT_EQ(FormTreeFaults(F), "");
}

TEST_F(SiteTest, DeletingALayoutSiteIsRefusedWhileItHoldsTheLayout) {
  TkxDockPanel* A = NewPanel(F, "A");
  TkxDockPanel* B = NewPanel(F, "B");
  A->DockTo(Site, dtLeft, -1);
  // The second side drop goes around the first: Outer holds B and the earlier layout with A in it,
  // hence two children.
  B->DockTo(Site, dtTop, -1);
  TkxLayoutDockSite* Outer = B->LayoutDockSite();
  ASSERT_NE(Outer, nullptr);
  ASSERT_EQ(Outer->ChildCount(), 2);
  try {
    Outer->Free();
    FAIL() << "freed";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, kxDockingText(kxsCannotDeleteLayoutSite));
  }
  EXPECT_EQ(B->LayoutDockSite(), Outer);
}

TEST_F(SiteTest, AutoSizeSitesHoldOneClientControlAndTakeItsSize) {
  auto* Edge = NewObject<TkxDockSite>(F);
  Edge->SetName("Edge");
  Edge->SetParent(F);
  Edge->SetAlign(alLeft);
  // The original size is set before AutoSize is switched on, since the still empty site takes its
  // width of 30 from it. Once A is docked, the width follows A to 160.
  Edge->SetOriginalWidth(30);
  Edge->SetOriginalHeight(400);
  Edge->SetAutoSize(true);
  EXPECT_TRUE(Edge->AutoSize());
  EXPECT_EQ(Edge->Width(), 30);
  TkxDockPanel* A = NewPanel(F, "A", 160, 150);
  TkxDockPanel* B = NewPanel(F, "B");
  EXPECT_FALSE(Edge->CanDockHost(A, dtLeft));
  A->DockTo(Edge, dtClient, -1);
  EXPECT_EQ(Edge->GetAutoSizeClient(), A);
  EXPECT_EQ(Edge->Width(), 160);
  EXPECT_FALSE(Edge->CanDockHost(B, dtClient));
  // The site itself is full, but B may still join A, because that drop is answered by the panel
  // and not by the site.
  EXPECT_TRUE(A->CanDockHost(B, dtClient));
  // It can be switched off, but not on again while the site holds a control.
  Edge->SetAutoSize(false);
  EXPECT_FALSE(Edge->AutoSize());
  Edge->SetAutoSize(true);
  EXPECT_FALSE(Edge->AutoSize());
  Site->SetAutoSize(true);  // a client-aligned site may switch, but keeps its alignment's size
  EXPECT_TRUE(Site->AutoSize());
  EXPECT_EQ(Site->Align(), alClient);
}

TEST_F(SiteTest, AnEmptyLayoutSiteUnderAClientControlOffersNoZones) {
  TkxDockPanel* A = NewPanel(F, "A");
  TkxDockPanel* X = NewPanel(F, "X");
  A->DockTo(Site, dtClient, -1);
  TkxLayoutDockSite* L = A->LayoutDockSite();
  ASSERT_NE(L, nullptr);
  // The list may hold zones that belong to other controls, so the test checks each zone's owner
  // instead of expecting an empty list.
  for (TkxZone* Z : L->DockZones()) EXPECT_NE(Z->Owner(), L);
  // X over the site's middle finds the panel's client zone, not the empty site's.
  const TPoint Mid = ScreenOf(A, 100, 100);
  TkxZone* Z = A->GetDockZoneAtPos(X, Mid);
  ASSERT_NE(Z, nullptr);
  EXPECT_EQ(Z->Owner(), A);
  EXPECT_EQ(Z->DockType(), dtClient);
}

}  // namespace
