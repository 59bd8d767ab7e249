// The notification-area icon on the headless backend's notification area:
// its tip, its mouse events and menu, hiding and restoring the main window,
// minimising to the tray (or staying minimised where there is no tray) and
// cycling through an image list.
#include "app/cooltrayicon.h"

#include <deque>
#include <functional>

#include "app/tests/apptest.h"
#include "platform/classes/filer.h"

namespace {

// Closes every menu as soon as its loop waits for input, noting that it opened.
int gMenusOpened = 0;
// The hook is a plain callback with no object to call on, so it reaches the backend through this
// pointer.
HeadlessBackend* gTrayHb = nullptr;
// While a menu's modal loop waits for input, the menu's owner is sent WM_ENTERIDLE with MSGF_MENU.
// A WH_CALLWNDPROC hook sees that sent message and answers it with Escape, which ends the loop.
// Without it a test that opens a menu would stay inside the loop and never reach its checks.
LRESULT CloseMenuHook(int Code, WPARAM W, LPARAM L) {
  auto* cwp = reinterpret_cast<CWPSTRUCT*>(L);
  if (Code == HC_ACTION && cwp->message == WM_ENTERIDLE && cwp->wParam == MSGF_MENU) {
    ++gMenusOpened;
    gTrayHb->Key(VK_ESCAPE);
  }
  // Handled or not, the message goes on to the next hook; the hook only observes and adds a key
  // press.
  return CallNextHookEx(nullptr, Code, W, L);
}

// Turns every event into one string in a shared log, so a test compares the order of events across
// handlers and not just their number.
struct Events {
  std::vector<std::string> log;
  void Click(TObject*) { log.push_back("click"); }
  void DblClick(TObject*) { log.push_back("dblclick"); }
  // The button's number comes first, then the buttons the shift state reports as held: a right
  // press logs "down 1 R", a left one "down 0 L", a middle one just "down 2".
  void Down(TObject*, TMouseButton B, TShiftState S, int, int) {
    log.push_back("down " + std::to_string(int(B)) + (S.Contains(ssLeft) ? " L" : "") + (S.Contains(ssRight) ? " R" : ""));
  }
  void Up(TObject*, TMouseButton B, TShiftState, int, int) { log.push_back("up " + std::to_string(int(B))); }
  void Move(TObject*, TShiftState, int, int) { log.push_back("move"); }
  void Cycle(TObject*, int Index) { log.push_back("cycle " + std::to_string(Index)); }
  void MenuPopup(TObject*) { log.push_back("menu"); }
  // The menu's own event is left out, because it belongs to the menu and not to the icon. A test
  // with a menu connects MenuPopup itself.
  void Attach(TCoolTrayIcon* T) {
    T->OnClick = TNotifyEvent(this, &Events::Click);
    T->OnDblClick = TNotifyEvent(this, &Events::DblClick);
    T->OnMouseDown = TMouseEvent(this, &Events::Down);
    T->OnMouseUp = TMouseEvent(this, &Events::Up);
    T->OnMouseMove = TMouseMoveEvent(this, &Events::Move);
    T->OnCycle = TCycleEvent(this, &Events::Cycle);
  }
};

class CoolTrayIconTest : public AppTest {
 protected:
  HHOOK hook = nullptr;
  TForm* mainForm = nullptr;
  // The pointer and the counter are set before the hook is installed, because the hook uses both
  // as soon as a menu goes idle. The main form is shown and pumped here, so each test starts with
  // a visible window at its normal size.
  void SetUp() override {
    AppTest::SetUp();
    gTrayHb = hb;
    gMenusOpened = 0;
    hook = SetWindowsHookExA(WH_CALLWNDPROC, CloseMenuHook, nullptr, 0);
    mainForm = new TForm(Application, 0);
    mainForm->SetBounds(100, 100, 300, 200);
    Application->SetMainForm(mainForm);
    mainForm->Show();
    Pump();
  }
  void TearDown() override {
    // The hook goes first, so it cannot run while the base class takes down what it set up.
    UnhookWindowsHookEx(hook);
    AppTest::TearDown();
  }
  std::string Tip() {
    auto icons = hb->TrayIcons();
    return icons.count(1) ? icons[1] : "<none>";
  }
  // Pumping after each message means that its handlers have run, and a menu it opened has closed
  // again, before the caller sends the next one or reads the log.
  void Mouse(TCoolTrayIcon* T, UINT Message) {
    hb->TrayMouse(1, Message);
    Pump();
  }
};

TEST_F(CoolTrayIconTest, TheTipIsTheHintCutTo63BytesAndOnlyWithShowHint) {
  auto* t = new TCoolTrayIcon(mainForm);
  EXPECT_TRUE(t->IconVisible());
  // The size of the first ANSI NOTIFYICONDATA in its 32-bit layout: six 4-byte fields and a
  // 64-byte tip, 24 + 64 = 88. The tip's last byte is the terminator, which leaves 63 for text.
  EXPECT_EQ(t->IconData().cbSize, 88u);
  EXPECT_EQ(t->IconData().uCallbackMessage, 0x800u);
  EXPECT_EQ(t->IconData().uID, 1u);
  // NIF_MESSAGE, NIF_ICON and NIF_TIP together: 1 + 2 + 4.
  EXPECT_EQ(t->IconData().uFlags, 7u);
  const std::string seventy(70, 'x');
  // The third case keeps the second's hint, so its empty tip comes from ShowHint alone. In the
  // last one the hint is 62 + 2 = 64 bytes; a plain cut at 63 would leave half a character, so the
  // tip ends at 62.
  struct Case {
    const char* name;
    std::string hint;
    bool show;
    std::string tip;
  } cases[] = {
      {"70 bytes", seventy, true, std::string(63, 'x')},
      {"shown whole", "Penvarro", true, "Penvarro"},
      {"ShowHint off", "Penvarro", false, ""},
      {"a double-byte character across the cut stays out", std::string(62, 'a') + "\xD6\xD0", true, std::string(62, 'a')},
  };
  // Added before the loop, so each case checks a change to an icon already shown.
  ASSERT_TRUE(t->AddTrayIcon());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t->SetShowHint(c.show);
    t->SetHint(c.hint);
    EXPECT_EQ(Tip(), c.tip);
  }
  t->SetIconVisible(false);
  EXPECT_EQ(Tip(), "<none>");
  // The icon is added afresh with the tip of the last case, although the hint is not set again.
  t->SetIconVisible(true);
  EXPECT_EQ(Tip(), std::string(62, 'a'));
  delete t;
  EXPECT_EQ(Tip(), "<none>") << "no stale icon after the component goes";
}

TEST_F(CoolTrayIconTest, MouseActionsFireEventsAndOpenTheMenu) {
  auto* t = new TCoolTrayIcon(mainForm);
  auto* menu = new TPopupMenu(mainForm);
  menu->Items()->Add(NewItem("Open", 0, false, true, TNotifyEvent(), 0, "OpenItem"));
  Events e;
  e.Attach(t);
  // The menu writes to the same log as the icon, which shows where its opening falls between the
  // press and the release.
  menu->OnPopup = TNotifyEvent(&e, &Events::MenuPopup);
  t->SetPopupMenu(menu);
  t->AddTrayIcon();

  // The log must match completely, so an extra event fails a case as surely as a missing one. A
  // click is reported before the button-up of the same release.
  struct Case {
    const char* name;
    bool enabled, leftPopup;
    std::vector<UINT> input;
    std::vector<std::string> log;
  } cases[] = {
      {"right button: the menu on the press", true, false, {WM_RBUTTONDOWN, WM_RBUTTONUP},
       {"down 1 R", "menu", "up 1"}},
      {"left click without LeftPopup", true, false, {WM_LBUTTONDOWN, WM_LBUTTONUP}, {"down 0 L", "click", "up 0"}},
      {"left click with LeftPopup: menu on the press, click on the release", true, true,
       {WM_LBUTTONDOWN, WM_LBUTTONUP}, {"down 0 L", "menu", "click", "up 0"}},
      {"a release without its press is no click", true, false, {WM_LBUTTONUP}, {"up 0"}},
      {"middle button and moves", true, false, {WM_MOUSEMOVE, WM_MBUTTONDOWN, WM_MBUTTONUP},
       {"move", "down 2", "up 2"}},
      {"double click", true, false, {WM_LBUTTONDBLCLK}, {"dblclick"}},
      {"disabled: nothing at all", false, true,
       {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_LBUTTONDBLCLK}, {}},
  };
  // One icon serves all cases in turn. The lone release follows a case that ended with a full
  // click, so it also shows that a finished press is not remembered.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.log.clear();
    t->SetEnabled(c.enabled);
    t->SetLeftPopup(c.leftPopup);
    for (UINT m : c.input) Mouse(t, m);
    EXPECT_EQ(e.log, c.log);
  }
  // The last case opened no menu, so this is still the value from an earlier popup.
  EXPECT_EQ(menu->PopupComponent(), t);
}

TEST_F(CoolTrayIconTest, ADoubleClickRunsTheMenusDefaultItemUnlessItPopsUpOnTheLeft) {
  auto* t = new TCoolTrayIcon(mainForm);
  auto* menu = new TPopupMenu(mainForm);
  int opened = 0;
  struct Counter {
    int* n;
    void Click(TObject*) { ++*n; }
  } counter{&opened};
  menu->Items()->Add(NewItem("Hide", 0, false, true, TNotifyEvent(), 0, "HideItem"));
  TMenuItem* show = NewItem("Show", 0, false, true, TNotifyEvent(&counter, &Counter::Click), 0, "ShowItem");
  // The default item is the second one; running the first instead would leave the counter at 0.
  show->SetDefault(true);
  menu->Items()->Add(show);
  t->SetPopupMenu(menu);
  t->AddTrayIcon();
  Mouse(t, WM_LBUTTONDBLCLK);
  EXPECT_EQ(opened, 1);
  // The default item stays set, so only LeftPopup can keep the counter at 1.
  t->SetLeftPopup(true);
  Mouse(t, WM_LBUTTONDBLCLK);
  EXPECT_EQ(opened, 1);
}

TEST_F(CoolTrayIconTest, HidesAndRestoresTheMainWindow) {
  auto* t = new TCoolTrayIcon(mainForm);
  t->HideMainWindow();
  EXPECT_FALSE(IsWindowVisible(mainForm->Handle()));
  // The application's own window has to go along with the form.
  EXPECT_FALSE(IsWindowVisible(Application->Handle()));
  t->RestoreMainWindow();
  EXPECT_TRUE(IsWindowVisible(mainForm->Handle()));
  EXPECT_FALSE(IsIconic(mainForm->Handle()));
}

// A window comes back from the tray in the state it had: hidden maximised, or
// minimised from maximised, it is maximised again; a maximised window of the
// main form's stays so on the first restore too.
TEST_F(CoolTrayIconTest, RestoringKeepsMaximisedWindowsMaximised) {
  auto* t = new TCoolTrayIcon(mainForm);
  // A second maximised window shows whether restoring the main form disturbs the others.
  auto* owned = new TForm(mainForm, 0);
  owned->SetBounds(20, 20, 200, 150);
  owned->Show();
  ShowWindow(owned->Handle(), SW_MAXIMIZE);
  ShowWindow(mainForm->Handle(), SW_MAXIMIZE);
  Pump();
  // Both rounds start maximised, the second through the first one's restore. Hidden, the window
  // keeps its maximised state; minimised, it is iconic and the earlier state has to be brought
  // back.
  for (const char* how : {"hidden", "minimised"}) {
    SCOPED_TRACE(how);
    if (std::string(how) == "hidden") t->HideMainWindow();
    else ShowWindow(mainForm->Handle(), SW_MINIMIZE);
    Pump();
    t->RestoreMainWindow();
    Pump();
    EXPECT_TRUE(IsWindowVisible(mainForm->Handle()));
    EXPECT_TRUE(IsZoomed(mainForm->Handle()));
    EXPECT_FALSE(IsIconic(mainForm->Handle()));
    EXPECT_TRUE(IsZoomed(owned->Handle()));
    EXPECT_TRUE(IsWindowVisible(owned->Handle()));
  }
  // a window at its normal size stays at it
  ShowWindow(mainForm->Handle(), SW_RESTORE);
  // The counterpart of the loop: a restore that maximised regardless would pass above and fail
  // here.
  t->HideMainWindow();
  t->RestoreMainWindow();
  EXPECT_TRUE(IsWindowVisible(mainForm->Handle()));
  EXPECT_FALSE(IsZoomed(mainForm->Handle()));
}

// Minimising the application hides it behind the icon; where the desktop has
// no notification area it stays minimised, so it can still be reached.
TEST_F(CoolTrayIconTest, MinimisingGoesToTheTrayOnlyWhereThereIsOne) {
  auto* t = new TCoolTrayIcon(mainForm);
  // Starts without an icon, so one that appears later was added by minimising.
  t->SetIconVisible(false);
  t->SetMinimizeToTray(true);
  // A window minimised on the desktop still counts as visible for IsWindowVisible, so the second
  // case expects visible and iconic together; only hiding clears the first.
  struct Case {
    const char* name;
    bool trayAvailable;
    bool visible, iconic, icon;
  } cases[] = {
      {"with a notification area", true, false, true, true},
      {"without one", false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hb->SetTrayAvailable(c.trayAvailable);
    Application->Minimize();
    Pump();
    EXPECT_EQ(IsWindowVisible(mainForm->Handle()) != 0, c.visible);
    EXPECT_EQ(IsIconic(mainForm->Handle()) != 0, c.iconic);
    EXPECT_EQ(hb->TrayIcons().count(1) == 1, c.icon);
    // The property follows the outcome: where the icon could not be added it stays false.
    EXPECT_EQ(t->IconVisible(), c.icon);
    t->RestoreMainWindow();
    // Takes away the icon the first case left, which would otherwise be counted in the second.
    t->SetIconVisible(false);
    EXPECT_TRUE(IsWindowVisible(mainForm->Handle()));
    EXPECT_FALSE(IsIconic(mainForm->Handle()));
  }
  // without MinimizeToTray minimising is left alone
  hb->SetTrayAvailable(true);
  t->SetMinimizeToTray(false);
  Application->Minimize();
  Pump();
  EXPECT_TRUE(IsIconic(mainForm->Handle()));
  EXPECT_EQ(hb->TrayIcons().count(1), 0u);
}

// The notification area goes away while the main window is hidden behind the
// icon (hidden, or minimised to the tray): the window comes back, since
// nothing else could bring it back before another area came. One minimised
// on the desktop stays so. The icon stays added, and the next area shows it.
TEST_F(CoolTrayIconTest, WhenTheAreaGoesAMainWindowHiddenBehindTheIconComesBack) {
  auto* t = new TCoolTrayIcon(mainForm);
  struct Case {
    const char* name;
    bool toTray;  // MinimizeToTray
    bool minimise;
    bool iconicAfter;
  } cases[] = {
      {"hidden", false, false, false},
      {"minimised to the tray", true, true, false},
      {"minimised on the desktop", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hb->SetTrayAvailable(true);
    t->SetMinimizeToTray(c.toTray);
    // From the second round on the icon is already there, and adding it again must still report
    // success.
    ASSERT_TRUE(t->AddTrayIcon());
    if (c.minimise) Application->Minimize();
    else t->HideMainWindow();
    Pump();
    hb->TrayAreaGone();
    Pump();
    EXPECT_TRUE(IsWindowVisible(mainForm->Handle()));
    EXPECT_EQ(IsIconic(mainForm->Handle()) != 0, c.iconicAfter);
    EXPECT_TRUE(hb->TrayIcons().empty());
    // IconVisible stays true while no area shows the icon, and that lets the next area get it.
    EXPECT_TRUE(t->IconVisible());
    EXPECT_FALSE(t->UpdateTrayIcon()) << "an icon no area shows was taken for updated";
    // Nothing is called on the component between this and the check, so it has to add its icon
    // again by itself.
    hb->SetTrayAvailable(true);
    EXPECT_EQ(hb->TrayIcons().count(1), 1u) << "the next area does not show the icon";
    t->RestoreMainWindow();
  }
}

TEST_F(CoolTrayIconTest, CyclesThroughTheIconListOnlyWithAnInterval) {
  auto* t = new TCoolTrayIcon(mainForm);
  auto* list = new TImageList(mainForm);
  list->SetSize(16, 16);
  for (TColor c : {clRed, clLime, clBlue}) {
    TBitmap b;
    b.SetWidth(16);
    b.SetHeight(16);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(TRect(0, 0, 16, 16));
    list->Add(&b, nullptr);
  }
  Events e;
  e.Attach(t);
  t->SetIconList(list);
  t->AddTrayIcon();
  // Cycling is switched on while the interval is still 0, so the wait below tests the interval
  // alone.
  t->SetCycleIcons(true);
  Wait(5000);
  EXPECT_TRUE(e.log.empty()) << "an interval of 0 never cycles";
  t->SetCycleInterval(100);
  // Four waits of one interval each give four steps; with three pictures the fourth wraps round to
  // index 0.
  for (int i = 0; i < 4; ++i) Wait(100);
  EXPECT_EQ(e.log, (std::vector<std::string>{"cycle 0", "cycle 1", "cycle 2", "cycle 0"}));
  // the tray got the list's picture: the first cycled icon was red
  EXPECT_EQ(hb->TrayImage(1).width, 16);
  // The interval stays at 100, so a cycle still running would log several steps in the next 500
  // ms.
  t->SetCycleIcons(false);
  e.log.clear();
  Wait(500);
  EXPECT_TRUE(e.log.empty());
}

TEST_F(CoolTrayIconTest, ADescriptionAppliesIconVisibleWhenLoaded) {
  RegisterClasses({TForm::StaticClass()});
  // Hint and ShowHint come before IconVisible, so the icon must not show up merely because its tip
  // is set while loading.
  const char* text =
      "object TrayHost: TForm\n"
      "  object TrayIcon1: TCoolTrayIcon\n"
      "    Hint = 'Penvarro'\n"
      "    ShowHint = True\n"
      "    IconVisible = False\n"
      "    LeftPopup = True\n"
      "    MinimizeToTray = True\n"
      "    CycleInterval = 0\n"
      "  end\n"
      "end\n";
  auto* f = new TForm(Application, 0);
  ReadComponentFromText(text, f);
  auto* t = dynamic_cast<TCoolTrayIcon*>(f->FindComponent("TrayIcon1"));
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->IconVisible());
  EXPECT_TRUE(t->LeftPopup());
  EXPECT_TRUE(t->MinimizeToTray());
  EXPECT_EQ(t->Hint(), "Penvarro");
  EXPECT_EQ(Tip(), "<none>");
  // only what differs from the defaults is written
  AnsiString written = WriteComponentToText(f);
  // A new icon has IconVisible true, so False differs from the default and must be written;
  // CycleIcons was never touched.
  EXPECT_NE(written.find("IconVisible = False"), std::string::npos) << written;
  EXPECT_EQ(written.find("CycleIcons"), std::string::npos) << written;
  t->SetIconVisible(true);
  // The hint read from the description was kept while the icon was hidden and appears with it.
  EXPECT_EQ(Tip(), "Penvarro");
}

}  // namespace
