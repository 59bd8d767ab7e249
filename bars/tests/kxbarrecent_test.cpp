// Menus that show the most recently used commands first: a short menu with
// an expand button, expanded by the button, by Ctrl+Down, by walking past
// its last command or by resting; a command chosen from the full menu is
// among the short menu's next time; the standard style always shows all.
#include "bars/tests/kxbartest.h"

namespace {

class BarsRecentTest : public BarsFormTest {
 protected:
  void SetUp() override {
    BarsFormTest::SetUp();
    F->BarManager1->SetStyle(bmsOffice11);
    // the file menu's last two commands are not among the recently used
    TkxBarItemLinks* file = F->FileMenu->ItemLinks();
    LinkOf(file, F->RecentMenu)->SetMostRecentlyUsed(false);
    LinkOf(file, F->ExitItem)->SetMostRecentlyUsed(false);
    F->Edit1->SetFocus();
    Pump();
  }
  TkxBarSubMenuControl* FileMenuWindow() { return OpenMenu(MainMenu); }
  // The names of the items the open file menu shows.
  std::vector<std::string> Shown() {
    std::vector<std::string> r;
    TkxBarSubMenuControl* menu = FileMenuWindow();
    if (!menu) return r;
    TkxBarItemLinks* links = menu->ItemLinks();
    for (int i = 0; i < links->Count(); ++i)
      if (links->Items(i)->ItemRect().Height() > 0) r.push_back(std::string(links->Items(i)->Item()->Name()));
    return r;
  }
  void Key(unsigned Vk, unsigned Modifiers = 0) {
    hb->Key(Vk, Modifiers);
    Pump();
  }
  void OpenFileMenu() {
    Wait(1000);  // no double click with the last press
    ClickLink(MainMenu->ItemLinks()->Items(0));
    ASSERT_NE(FileMenuWindow(), nullptr);
  }
  void CloseMenus() {
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    ASSERT_FALSE(F->BarManager1->HasBarInMenuMode());
  }
};

const std::vector<std::string> kShort{"OpenItem", "NewItem"};
const std::vector<std::string> kFull{"OpenItem", "NewItem", "RecentMenu", "ExitItem"};

}  // namespace

TEST_F(BarsRecentTest, AShortMenuExpandsByItsButtonAndByTheKeys) {
  // the expand button, hot under the mouse, expands on a press
  OpenFileMenu();
  EXPECT_EQ(Shown(), kShort);
  TkxBarSubMenuControl* menu = FileMenuWindow();
  ASSERT_TRUE(menu->IsMarkVisible());
  TRect b = menu->GetExpandButtonRect();
  TPoint p = menu->ClientToScreen({(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  hb->MouseMove(p.x, p.y);
  Pump();
  EXPECT_EQ(Shown(), kShort);
  hb->Click(p.x, p.y);
  Pump();
  EXPECT_EQ(Shown(), kFull);
  CloseMenus();

  // Ctrl+Down expands; Shift+Ctrl+Down does not
  OpenFileMenu();
  Key(VK_DOWN, HeadlessBackend::Ctrl | HeadlessBackend::Shift);
  EXPECT_EQ(Shown(), kShort);
  Key(VK_DOWN, HeadlessBackend::Ctrl);
  EXPECT_EQ(Shown(), kFull);
  CloseMenus();

  // Down past the last shown command expands and goes on to the next one
  OpenFileMenu();
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(SelectedItemOf(FileMenuWindow()), F->NewItem);
  EXPECT_EQ(Shown(), kShort);
  Key(VK_DOWN);
  EXPECT_EQ(Shown(), kFull);
  EXPECT_EQ(SelectedItemOf(FileMenuWindow()), F->RecentMenu);
  // once expanded, menus stay full until the menu mode ends
  Key(VK_ESCAPE);
  ASSERT_EQ(FileMenuWindow(), nullptr);
  ASSERT_TRUE(F->BarManager1->HasBarInMenuMode());
  Key(VK_RIGHT);
  EXPECT_EQ(Shown(), kFull);
  CloseMenus();
  OpenFileMenu();
  EXPECT_EQ(Shown(), kShort);
}

// A double click on the menu's item opens the menu and expands it.
TEST_F(BarsRecentTest, ADoubleClickOnTheMenusItemOpensItFull) {
  const TRect r = LinkScreenRect(MainMenu->ItemLinks()->Items(0));
  hb->DoubleClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Pump();
  EXPECT_EQ(Shown(), kFull);
}

TEST_F(BarsRecentTest, AMenuLeftAloneExpandsAfterAWhileUnlessSwitchedOff) {
  OpenFileMenu();
  Wait(3500);
  EXPECT_EQ(Shown(), kShort);
  Wait(700);
  EXPECT_EQ(Shown(), kFull);
  CloseMenus();

  F->BarManager1->SetShowFullMenusAfterDelay(false);
  OpenFileMenu();
  Wait(10000);
  EXPECT_EQ(Shown(), kShort);
  CloseMenus();
}

TEST_F(BarsRecentTest, AChosenCommandJoinsTheShortMenu) {
  OpenFileMenu();
  Key(VK_DOWN, HeadlessBackend::Ctrl);
  ASSERT_EQ(Shown(), kFull);
  ClickLink(LinkIn(FileMenuWindow(), F->ExitItem));
  EXPECT_EQ(F->Log, std::vector<std::string>{"exit"});
  OpenFileMenu();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"OpenItem", "NewItem", "ExitItem"}));
}

TEST_F(BarsRecentTest, TheStandardStyleShowsEveryCommand) {
  F->BarManager1->SetStyle(bmsStandard);
  OpenFileMenu();
  EXPECT_EQ(Shown(), kFull);
  EXPECT_FALSE(FileMenuWindow()->IsMarkVisible());
  ClickLink(LinkIn(FileMenuWindow(), F->ExitItem));
  F->BarManager1->SetStyle(bmsOffice11);
  // the click in the standard style left the recent order as it was
  OpenFileMenu();
  EXPECT_EQ(Shown(), kShort);
}

// Made hot by the wait after a change of selection, the expand button only
// turns hot; resting the mouse on it expands the menu a second later.
TEST_F(BarsRecentTest, TheButtonMadeHotByWaitingExpandsOnlyUnderTheMouse) {
  OpenFileMenu();
  TkxBarSubMenuControl* menu = FileMenuWindow();
  const TRect open = LinkScreenRect(LinkIn(menu, F->OpenItem));
  hb->MouseMove(open.left + 10, (open.top + open.bottom) / 2);
  Pump();
  Wait(4100);
  EXPECT_EQ(menu->MarkState(), 1);
  Wait(3000);
  EXPECT_EQ(Shown(), kShort);
  const TRect b = menu->GetExpandButtonRect();
  const TPoint p = menu->ClientToScreen({(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  hb->MouseMove(open.left + 12, (open.top + open.bottom) / 2);
  hb->KeyUp(VK_SHIFT);  // keeps the two moves apart
  hb->MouseMove(p.x, p.y);
  Pump();
  Wait(900);
  EXPECT_EQ(Shown(), kShort);
  Wait(200);
  EXPECT_EQ(Shown(), kFull);
}

// Without the expanding by time, the hot expand button tells its keys.
TEST_F(BarsRecentTest, TheHotExpandButtonShowsItsHintWhenMenusDoNotExpandByThemselves) {
  F->BarManager1->SetShowFullMenusAfterDelay(false);
  OpenFileMenu();
  TkxBarSubMenuControl* menu = FileMenuWindow();
  const TRect b = menu->GetExpandButtonRect();
  const TPoint p = menu->ClientToScreen({(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  hb->MouseMove(p.x, p.y);
  Pump();
  Wait(1000);
  TkxBarHintWindow* w = kxBarHintWindow();
  ASSERT_TRUE(w && w->HandleAllocated() && IsWindowVisible(w->Handle()));
  EXPECT_EQ(w->HintText(), A("扩展 (Ctrl-Down)"));
  const TRect open = LinkScreenRect(LinkIn(menu, F->OpenItem));
  hb->MouseMove(open.left + 10, (open.top + open.bottom) / 2);
  Pump();
  EXPECT_FALSE(IsWindowVisible(w->Handle()));
  EXPECT_EQ(Shown(), kShort);
}

// A full menu that scrolls shows its down arrow in place of its last shown
// command; when that command starts the band of less used ones, the line
// above it still takes the band's colour.
TEST_F(BarsRecentTest, AScrolledMenuKeepsTheBandLineAboveItsLastShownCommand) {
  F->BarManager1->SetStyle(bmsEnhanced);
  TkxBarItemLinks* links = F->ViewMenu->ItemLinks();
  for (int i = 0; i < 80; ++i) {
    auto* b = new TkxBarButton(F);
    b->SetCaption(A("命令") + IntToStr(i + 1));
    links->Add()->SetItem(b);
  }
  auto openFull = [&](int Recent) {
    for (int i = 0; i < links->Count(); ++i) links->Items(i)->SetMostRecentlyUsed(i < Recent);
    Wait(1000);
    ClickLink(MainMenu->ItemLinks()->Items(1));
    Key(VK_DOWN, HeadlessBackend::Ctrl);
    return OpenMenu(MainMenu);
  };
  // the command shown last when every command is recent starts the band
  TkxBarSubMenuControl* menu = openFull(links->Count());
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->CanScrollDown());
  int last = menu->LastVisibleControl()->Link()->Index();
  CloseMenus();
  menu = openFull(last);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->CanScrollDown());
  TkxBarItemControl* c = menu->LastVisibleControl();
  ASSERT_EQ(c->Link()->Index(), last);
  ASSERT_TRUE(c->BandStart());
  ASSERT_TRUE(c->NonRecent());
  TRect r = c->Link()->ItemRect();
  TPoint o = menu->ClientToScreen(TPoint{0, 0});
  TRawImage img = Screen(TRect{o.x, o.y, o.x + menu->ClientWidth(), o.y + menu->ClientHeight()});
  LOGBRUSH band;
  ASSERT_NE(GetObject(menu->RecentBrush(), sizeof band, &band), 0);
  std::uint32_t want = ((band.lbColor & 0xFF) << 16) | (band.lbColor & 0xFF00) | ((band.lbColor >> 16) & 0xFF);
  for (int x : {r.left + 1, (r.left + r.right) / 2, r.right - 2})
    EXPECT_EQ(img.At(x, r.top - 1) & 0xFFFFFF, want) << "x " << x;
  CloseMenus();
}
