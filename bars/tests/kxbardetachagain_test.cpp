// A menu torn off from its strip a second time, after a tear-off of the docked
// bar was ended by Esc: the bar floats again under the cursor and the menu
// closes, as the first time.
#include <functional>

#include "bars/tests/kxbartest.h"

namespace kxbardetachagain_test {

struct TDetachCount {
  int Count = 0;
  void Detaching(TObject*) { ++Count; }
};

class TearOffAgainTest : public BarsFormTest {
 protected:
  TDetachCount Log;
  void SetUp() override {
    BarsFormTest::SetUp();
    F->FileMenu->SetDetachable(true);
    F->FileMenu->SetDetachingBar(ToolsBar->Index());
    F->FileMenu->OnDetaching = TNotifyEvent(&Log, &TDetachCount::Detaching);
    Pump();
  }
  TkxBarSubMenuControl* OpenFileMenu() {
    ClickLink(MainMenu->ItemLinks()->Items(0));
    return OpenMenu(MainMenu);
  }
  static TRect Strip(TkxBarSubMenuControl* Menu) {
    TRect d = Menu->GetDetachBarRect();
    TRect w = Menu->GetWindowRect();
    OffsetRect(&d, w.left, w.top);
    return d;
  }
  static TPoint Centre(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
  // Presses on the strip of Menu, drags away and either presses Esc there or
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

TEST_F(TearOffAgainTest, AfterEscEndedATearOffOfTheDockedBarTheStripTearsItOffAgain) {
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

}  // namespace kxbardetachagain_test
