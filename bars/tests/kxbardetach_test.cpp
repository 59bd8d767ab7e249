// Tear-off menus: the detach strip of a menu whose sub item has a detaching
// bar turns hot under the mouse, and dragging it away makes the bar float
// under the cursor; dragging back or Esc opens the menu again.
#include <functional>

#include "bars/tests/kxbartest.h"

namespace kxbardetach_test {

struct TDetachLog {
  int Count = 0;
  void Detaching(TObject*) { ++Count; }
};

class BarsDetachTest : public BarsFormTest {
 protected:
  TDetachLog Log;
  void SetUp() override {
    BarsFormTest::SetUp();
    F->FileMenu->SetDetachable(true);
    F->FileMenu->SetDetachingBar(ToolsBar->Index());
    F->FileMenu->OnDetaching = TNotifyEvent(&Log, &TDetachLog::Detaching);
    Pump();
  }
  void Run(std::vector<std::function<void()>> Steps) { RunSteps(std::move(Steps)); }
  TkxBarSubMenuControl* OpenFileMenu() {
    ClickLink(MainMenu->ItemLinks()->Items(0));
    return OpenMenu(MainMenu);
  }
  // Opens the File menu and rests the mouse on its strip; the strip's centre.
  TPoint HoverStrip(TkxBarSubMenuControl*& Menu, TRect& StripRect) {
    Menu = OpenFileMenu();
    if (!Menu) return TPoint{};
    StripRect = Strip(Menu);
    TPoint c = Centre(StripRect);
    hb->MouseMove(c.x, c.y);
    Pump();
    return c;
  }
  // The detach strip of an open menu in screen coordinates.
  static TRect Strip(TkxBarSubMenuControl* Menu) {
    TRect d = Menu->GetDetachBarRect();
    TRect w = Menu->GetWindowRect();
    OffsetRect(&d, w.left, w.top);
    return d;
  }
  static TPoint Centre(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }  // Presses on the strip of Menu, drags away and either presses Esc there or
  // lets go there.
  void TearOff(TkxBarSubMenuControl* Menu, bool Esc, TPoint& Away) {
    const TRect strip = Strip(Menu);
    const TPoint c = Centre(strip);
    hb->MouseMove(c.x, c.y);
    Pump();
    Away = TPoint{c.x + 40, strip.bottom + 90};
    std::vector<std::function<void()>> steps;
    auto then = [&](std::function<void()> Step) {
      steps.push_back(std::move(Step));
      for (int i = 0; i < 6; ++i) steps.push_back([] {});
    };
    const TPoint a = Away;
    then([=, this] { hb->MouseDown(c.x, c.y); });
    then([=, this] { hb->MouseMove(a.x, a.y); });
    if (Esc) {
      then([this] { hb->KeyDown(VK_ESCAPE); });
      then([this] { hb->KeyUp(VK_ESCAPE); });
      then([=, this] { hb->MouseUp(c.x, c.y); });
    } else {
      then([=, this] { hb->MouseUp(a.x, a.y); });
    }
    RunSteps(steps);
  }
};

// Only a menu whose sub item has a detaching bar shows the strip, and the
// strip turns hot under the mouse with the size-all cursor and its hint.
TEST_F(BarsDetachTest, TheStripTurnsHotUnderTheMouse) {
  TkxBarSubMenuControl* menu = OpenFileMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->IsDetachable());
  EXPECT_TRUE(menu->CanDetach());
  TRect strip = Strip(menu);
  ASSERT_GT(strip.Height(), 2);
  // the strip lies above the first item
  TRect first = LinkScreenRect(menu->ItemLinks()->Items(0));
  EXPECT_LE(strip.bottom, first.top);
  std::uint32_t idle = hb->ScreenPixel(strip.left + 1, strip.top + 1);
  TPoint c = Centre(strip);
  hb->MouseMove(c.x, c.y);
  Pump();
  EXPECT_TRUE(menu->DetachBarHot());
  EXPECT_EQ(menu->Cursor(), crSizeAll);
  EXPECT_NE(hb->ScreenPixel(strip.left + 1, strip.top + 1), idle) << "the hot strip is drawn";
  EXPECT_EQ(menu->SelectedControl(), nullptr);
  // on an item the strip is no longer hot and the item is selected
  TPoint item = Centre(first);
  hb->MouseMove(item.x, item.y);
  Pump();
  EXPECT_FALSE(menu->DetachBarHot());
  EXPECT_EQ(hb->ScreenPixel(strip.left + 1, strip.top + 1), idle);
  EXPECT_EQ(menu->Cursor(), crDefault);
  // a menu opened from the detaching bar itself cannot be torn off into it
  F->FileMenu->SetDetachingBar(MainMenu->Bar()->Index());
  hb->Key(VK_ESCAPE);
  Pump();
  menu = OpenFileMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->IsDetachable());
  EXPECT_FALSE(menu->CanDetach());
}

// Dragging the strip 16 pixels away tears the menu off: OnDetaching fires,
// the menu closes and the toolbar floats centred under the cursor.
TEST_F(BarsDetachTest, DraggingTheStripAwayMakesTheToolbarFloat) {
  TkxBarSubMenuControl* menu = nullptr;
  TRect strip;
  TPoint c = HoverStrip(menu, strip);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->DetachBarHot());
  ASSERT_EQ(ToolsBar->DockingStyle(), dsTop);
  TPoint still{c.x, strip.bottom + 14}, away{c.x + 40, strip.bottom + 16 + 60};
  TRect afterMove;
  Run({[=, this] { hb->MouseDown(c.x, c.y); },
       [=, this] { hb->MouseMove(still.x, still.y); },  // inside the zone: nothing yet
       [=, this] { EXPECT_EQ(ToolsBar->DockingStyle(), dsTop); },
       [=, this] { hb->MouseMove(away.x, away.y); },
       [&, this] {
         if (ToolsBar->Control()) afterMove = ToolsBar->Control()->GetWindowRect();
       },
       [=, this] { hb->MouseUp(away.x, away.y); }});
  EXPECT_EQ(Log.Count, 1);
  EXPECT_EQ(OpenMenu(MainMenu), nullptr) << "the menu closed";
  EXPECT_FALSE(F->BarManager1->DetachingMenu());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(ToolsBar->DockingStyle(), dsNone);
  EXPECT_TRUE(ToolsBar->Visible());
  TkxBarControl* bar = ToolsBar->Control();
  ASSERT_NE(bar, nullptr);
  TRect w = bar->GetWindowRect();
  EXPECT_EQ(w, afterMove);
  EXPECT_EQ((w.left + w.right) / 2, away.x) << "centred under the cursor";
  EXPECT_LT(w.top, away.y);
  EXPECT_GT(w.bottom, away.y);
  EXPECT_EQ(ToolsBar->FloatLeft(), w.left);
}

// Moving back into the strip's zone hides the torn-off bar and opens the
// menu again; Esc does the same.
TEST_F(BarsDetachTest, BackIntoTheZoneOrEscOpensTheMenuAgain) {
  for (bool esc : {false, true}) {
    SCOPED_TRACE(esc ? "Esc" : "back");
    TkxBarSubMenuControl* menu = nullptr;
    TRect strip;
    TPoint c = HoverStrip(menu, strip);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->DetachBarHot());
    TPoint away{c.x, strip.bottom + 80};
    std::vector<std::function<void()>> steps = {[=, this] { hb->MouseDown(c.x, c.y); },
                                                [=, this] { hb->MouseMove(away.x, away.y); },
                                                [=, this] { EXPECT_TRUE(ToolsBar->Visible()); }};
    if (esc) steps.push_back([this] { hb->Key(VK_ESCAPE); });
    else steps.push_back([=, this] { hb->MouseMove(c.x, c.y + 2); });
    // the menu is open again before the button goes up; the button goes up
    // on its strip (over one of its items it would choose that item, as in
    // any menu)
    TkxBarSubMenuControl* again = nullptr;
    bool shown = false, hidden = false;
    TPoint up{};
    steps.push_back([&, this] {
      again = OpenMenu(MainMenu);
      shown = again && IsWindowVisible(again->Handle());
      hidden = !ToolsBar->Visible();
      up = again ? Centre(Strip(again)) : c;
      hb->MouseMove(up.x, up.y);
    });
    steps.push_back([&, this] { hb->MouseUp(up.x, up.y); });
    Run(steps);
    EXPECT_TRUE(hidden) << "the torn-off bar stayed";
    EXPECT_FALSE(ToolsBar->Visible());
    EXPECT_TRUE(shown) << "the menu is open again";
    EXPECT_TRUE(OpenMenu(MainMenu) && OpenMenu(MainMenu) == again);
    EXPECT_TRUE(F->Log.empty()) << "no item was chosen";
    EXPECT_FALSE(F->BarManager1->DetachingMenu());
    hb->Key(VK_ESCAPE);
    hb->Key(VK_ESCAPE);
    Pump();
    ToolsBar->SetDockingStyle(dsTop);
    ToolsBar->SetVisible(true);
    Pump();
  }
  EXPECT_EQ(Log.Count, 2);
}

// Keys pressed during the drag reach its loop, as during a customize drag:
// Esc ends it and opens the menu again, in the strip's zone or torn off;
// any other key is dropped and opens nothing (a menu's or an item's letter).
TEST_F(BarsDetachTest, KeysDuringTheDragReachItsLoopAndNoOtherMenu) {
  struct Case {
    const char* Name;
    bool TornOff;
    WORD Key;
    bool Ends;
  } cases[] = {{"Esc in the zone", false, VK_ESCAPE, true},
               {"Esc torn off", true, VK_ESCAPE, true},
               {"an item's letter in the zone", false, 'R', false},
               {"a menu's letter torn off", true, 'F', false},
               {"Down torn off", true, VK_DOWN, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TkxBarSubMenuControl* menu = nullptr;
    TRect strip;
    TPoint c = HoverStrip(menu, strip);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->DetachBarHot());
    const TPoint to = k.TornOff ? TPoint{c.x, strip.bottom + 80} : TPoint{c.x, strip.bottom + 10};
    bool detachingAfterKey = false, captured = false, floating = false, shownAfterKey = false;
    TkxBarSubMenuControl* openAfterKey = nullptr;
    TkxBarSubMenuControl* subAfterKey = nullptr;
    Run({[=, this] { hb->MouseDown(c.x, c.y); },
         [=, this] { hb->MouseMove(to.x, to.y); },
         [=, this] { hb->Key(k.Key); },
         [&, this] {
           detachingAfterKey = F->BarManager1->DetachingMenu();
           captured = GetCapture() == MainMenu->Handle();  // the drag loop's capture
           floating = ToolsBar->Visible() && ToolsBar->DockingStyle() == dsNone;
           openAfterKey = OpenMenu(MainMenu);
           shownAfterKey = openAfterKey && IsWindowVisible(openAfterKey->Handle());
           subAfterKey = openAfterKey ? OpenMenu(openAfterKey) : nullptr;
         },
         [=, this] { hb->MouseUp(to.x, to.y); }});
    if (k.Ends) {
      EXPECT_FALSE(detachingAfterKey) << "the loop did not end";
      EXPECT_FALSE(captured);
      EXPECT_FALSE(floating);
      EXPECT_TRUE(shownAfterKey) << "the menu is not open again";
      EXPECT_FALSE(ToolsBar->Visible() && ToolsBar->DockingStyle() == dsNone) << "the bar stayed floating";
    } else {
      EXPECT_TRUE(detachingAfterKey) << "the key ended the drag";
      EXPECT_TRUE(captured);
      EXPECT_EQ(floating, k.TornOff);
      if (k.TornOff) EXPECT_EQ(openAfterKey, nullptr) << "a menu opened mid-drag";
      else EXPECT_EQ(subAfterKey, nullptr) << "a sub menu opened mid-drag";
    }
    EXPECT_FALSE(F->BarManager1->DetachingMenu());
    hb->Key(VK_ESCAPE);
    hb->Key(VK_ESCAPE);
    hb->Key(VK_ESCAPE);
    Pump();
    ToolsBar->SetDockingStyle(dsTop);
    ToolsBar->SetVisible(true);
    Pump();
  }
}

// Torn off, then Esc while the button is still down: the loop ends there, the
// torn-off bar is hidden and the menu opens again; the button going up on the
// menu's strip afterwards leaves the menu open and chooses nothing. The same
// from a docked bar, a hidden floating one and a visible floating one.
TEST_F(BarsDetachTest, EscTornOffEndsTheDragHidesTheBarAndReopensTheMenu) {
  struct Case {
    const char* Name;
    TkxBarDockingStyle Docking;
    bool Visible;
  } cases[] = {{"docked bar", dsTop, true}, {"hidden floating bar", dsNone, false},
               {"visible floating bar", dsNone, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    ToolsBar->SetFloatLeft(320);
    ToolsBar->SetFloatTop(400);
    ToolsBar->SetDockingStyle(k.Docking);
    ToolsBar->SetVisible(k.Visible);
    Pump();
    TkxBarSubMenuControl* menu = nullptr;
    TRect strip;
    TPoint c = HoverStrip(menu, strip);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->DetachBarHot());
    TPoint away{c.x, strip.bottom + 80};
    bool floated = false, endedByEsc = false, hiddenByEsc = false, endedByRelease = false;
    TkxBarSubMenuControl* reopened = nullptr;
    TPoint onStrip{};
    Run({[=, this] { hb->MouseDown(c.x, c.y); },
         [=, this] { hb->MouseMove(away.x, away.y); },
         [&, this] { floated = ToolsBar->Visible() && ToolsBar->DockingStyle() == dsNone; },
         [=, this] { hb->Key(VK_ESCAPE); },
         [&, this] {
           endedByEsc = !F->BarManager1->DetachingMenu() && GetCapture() != MainMenu->Handle();
           hiddenByEsc = !ToolsBar->Visible();
           reopened = OpenMenu(MainMenu);
           onStrip = reopened ? Centre(Strip(reopened)) : c;
           hb->MouseMove(onStrip.x, onStrip.y);
         },
         [&, this] { hb->MouseUp(onStrip.x, onStrip.y); },
         [&, this] {
           endedByRelease = !F->BarManager1->DetachingMenu();
           // a loop still waiting would never end: take its capture away
           if (!endedByRelease) ReleaseCapture();
         }});
    EXPECT_TRUE(floated) << "torn off";
    EXPECT_TRUE(endedByEsc) << "Esc did not end the drag";
    EXPECT_TRUE(endedByRelease) << "the drag still ran after the release";
    EXPECT_TRUE(hiddenByEsc) << "the torn-off bar stayed";
    EXPECT_FALSE(ToolsBar->Visible());
    ASSERT_NE(reopened, nullptr) << "Esc opens the menu again";
    TkxBarSubMenuControl* again = OpenMenu(MainMenu);
    ASSERT_EQ(again, reopened) << "the menu closed on the release";
    EXPECT_TRUE(IsWindowVisible(again->Handle()));
    EXPECT_TRUE(F->Log.empty()) << "no item was chosen";
    EXPECT_EQ(GetCapture(), nullptr);
    // The menu works as before: Esc closes it.
    hb->Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(OpenMenu(MainMenu), nullptr);
    hb->Key(VK_ESCAPE);
    Pump();
  }
}

// A manager freed before its items: its bars go first and tell the sub item
// that its detaching bar is gone, while the bars collection is being freed.
TEST_F(BarsDetachTest, AManagerFreedBeforeItsItemsLeavesTheSubItemWithoutADetachingBar) {
  ASSERT_EQ(F->FileMenu->DetachingBar(), ToolsBar->Index());
  F->BarManager1->Free();
  // the manager takes its items along, or they name no bar any more
  EXPECT_EQ(F->BarManager1, nullptr);
  if (F->FileMenu) { EXPECT_EQ(F->FileMenu->DetachingBar(), -1); }
}


namespace kxbardetach_test {
// The strip is as high as the detach bar, below the painter's inset: its
// lowest row turns hot under the mouse and is drawn hot.
TEST_F(BarsDetachTest, TheWholeStripHeightIsHotAndDrawn) {
  TkxBarSubMenuControl* menu = OpenFileMenu();
  ASSERT_NE(menu, nullptr);
  const int h = menu->GetDetachBarHeight();
  ASSERT_EQ(h % 2, 1);
  const TRect w = menu->GetWindowRect();
  const TPoint low{(w.left + w.right) / 2, w.top + 3 + h - 1};  // the standard painter insets by 3
  const std::uint32_t idle = hb->ScreenPixel(w.left + 4, low.y);
  hb->MouseMove(low.x, low.y);
  Pump();
  EXPECT_TRUE(menu->DetachBarHot());
  EXPECT_NE(hb->ScreenPixel(w.left + 4, low.y), idle);
  EXPECT_EQ(menu->GetDetachBarRect().Height(), h);
}
}  // namespace kxbardetach_test

// A docked bar torn off leaves its site, so the menu opened again by Esc
// stands higher than the one the strip was pressed in. The hand resting where
// the strip was lets go of the button there, over an item now: the release
// ends the tear-off, chooses nothing and leaves the menu open; a release away
// from the menu as well. The menu then works as before: a click chooses.
// While the hand rests the drag's loop waits, or the application's loop goes
// round and reads what comes (a handler running a loop of its own): the
// tear-off takes its messages either way.
TEST_F(BarsDetachTest, EscFromADockedBarLeavesTheMenuOpenWhereverTheHeldButtonGoesUp) {
  struct Case {
    const char* Name;
    bool Away;
    bool LoopWhileResting;
  } cases[] = {{"released where the strip was", false, false},
               {"released away", true, false},
               {"released where the strip was, the application's loop running", false, true},
               {"released away, the application's loop running", true, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    ToolsBar->SetDockingStyle(dsTop);
    ToolsBar->SetVisible(true);
    Pump();
    hb->AdvanceClock(2000);
    TkxBarSubMenuControl* menu = nullptr;
    TRect strip;
    const TPoint c = HoverStrip(menu, strip);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->DetachBarHot());
    const TPoint away{c.x, strip.bottom + 80};
    const TPoint up = k.Away ? TPoint{away.x + 300, away.y + 60} : c;
    // the hand rests a while after every move
    std::vector<std::function<void()>> steps;
    auto then = [&](std::function<void()> Step) {
      steps.push_back(std::move(Step));
      for (int i = 0; i < 12; ++i)
        steps.push_back([&k, this] {
          if (k.LoopWhileResting) Wait(10);
        });
    };
    TkxBarSubMenuControl* reopened = nullptr;
    TRect reopenedStrip;
    then([=, this] { hb->MouseDown(c.x, c.y); });
    then([=, this] { hb->MouseMove(away.x, away.y); });
    then([this] { hb->KeyDown(VK_ESCAPE); });
    then([&, this] {
      reopened = OpenMenu(MainMenu);
      if (reopened) reopenedStrip = Strip(reopened);
      hb->KeyUp(VK_ESCAPE);
    });
    then([=, this] { hb->MouseMove(up.x, up.y); });
    then([=, this] { hb->MouseUp(up.x, up.y); });
    Run(steps);
    ASSERT_NE(reopened, nullptr) << "Esc opens the menu again";
    ASSERT_LT(reopenedStrip.bottom, c.y) << "the menu stands where it stood: nothing to show";
    TkxBarSubMenuControl* again = OpenMenu(MainMenu);
    ASSERT_EQ(again, reopened) << "the menu closed on the release";
    EXPECT_TRUE(IsWindowVisible(again->Handle()));
    EXPECT_TRUE(F->Log.empty()) << "an item was chosen";
    EXPECT_EQ(GetCapture(), nullptr);
    // a click on an item of the menu chooses it
    TkxBarItemLink* open = LinkIn(again, F->OpenItem);
    ASSERT_NE(open, nullptr);
    const TRect o = LinkScreenRect(open);
    hb->MouseMove(o.left + 20, (o.top + o.bottom) / 2);
    Pump();
    Wait(50);
    ClickLink(open);
    EXPECT_EQ(F->Log, std::vector<std::string>{"open"});
    EXPECT_EQ(OpenMenu(MainMenu), nullptr);
    F->Log.clear();
  }
}

// A menu torn off from its strip a second time, after a tear-off of the docked
// bar was ended by Esc: the bar floats again under the cursor and the menu
// closes, as the first time.
TEST_F(BarsDetachTest, AfterEscEndedATearOffOfTheDockedBarTheStripTearsItOffAgain) {
  ToolsBar->SetDockingStyle(dsTop);
  ToolsBar->SetVisible(true);
  Pump();
  hb->AdvanceClock(2000);
  TkxBarSubMenuControl* menu = OpenFileMenu();
  ASSERT_NE(menu, nullptr);
  TPoint away;
  TearOff(menu, true, away);
  EXPECT_EQ(Log.Count, 1);
  EXPECT_FALSE(F->BarManager1->DetachingMenu());
  EXPECT_EQ(GetCapture(), nullptr);
  // Esc left the menu open; Esc closes it
  TkxBarSubMenuControl* reopened = OpenMenu(MainMenu);
  ASSERT_NE(reopened, nullptr) << "Esc opens the menu again";
  hb->Key(VK_ESCAPE);
  Pump();
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(OpenMenu(MainMenu), nullptr);
  // the second time, through the menu opened again by a click
  hb->AdvanceClock(2000);
  menu = OpenFileMenu();
  ASSERT_NE(menu, nullptr) << "the menu opens again";
  ASSERT_TRUE(menu->CanDetach());
  TearOff(menu, false, away);
  EXPECT_EQ(Log.Count, 2);
  EXPECT_EQ(OpenMenu(MainMenu), nullptr) << "the menu closed";
  EXPECT_FALSE(F->BarManager1->DetachingMenu());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(ToolsBar->DockingStyle(), dsNone);
  EXPECT_TRUE(ToolsBar->Visible());
  TkxBarControl* bar = ToolsBar->Control();
  ASSERT_NE(bar, nullptr);
  const TRect w = bar->GetWindowRect();
  EXPECT_LT(w.top, away.y);
  EXPECT_GT(w.bottom, away.y);
  EXPECT_LE(w.left, away.x);
  EXPECT_GE(w.right, away.x);
  EXPECT_TRUE(F->Log.empty()) << "an item was chosen";
}

}  // namespace kxbardetach_test
