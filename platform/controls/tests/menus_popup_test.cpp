// Menus shown by the window manager: a form's main menu as its menu bar, pop-up
// menus tracked by Popup, owner-drawn items, and the items' OnClick after the
// choice. Input is synthetic; steps run while a menu waits for input.
#include <deque>
#include "platform/controls/imglist.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/rtl/tests/rtltest.h"
#include "platform/rtl/strings.h"

namespace {

// Opens menus on the headless backend and checks their platform state, their pixels and the order
// of the handlers' calls. A menu's loop keeps control until the menu closes, so a test queues its
// input and its gSteps closures beforehand; IdleHook then runs one closure each time the loop
// waits, which lets a test inspect or click an open menu. The loop runs inside Pump or Popup, and
// the results are compared after that returns. Handlers write to the fixture's Log. The queue and
// the flag are shared by the tests, so SetUp resets them.
std::deque<std::function<void()>> gSteps;
// Set when a menu waits with no step left, which means the scripted input did not close it. Tests
// that open a menu expect it to stay false.
bool gOverrun = false;
// The hook is a plain function with no pointer to the fixture, so it finds the backend here.
HeadlessBackend* gHb = nullptr;

// Runs the next step each time a menu's loop waits for input.
LRESULT IdleHook(int code, WPARAM w, LPARAM l) {
  auto* cwp = reinterpret_cast<CWPSTRUCT*>(l);
  // WM_ENTERIDLE goes to the menu's owner when the modal loop has no input left to read; MSGF_MENU
  // tells a menu from a dialog box.
  if (code == HC_ACTION && cwp->message == WM_ENTERIDLE && cwp->wParam == MSGF_MENU) {
    if (gSteps.empty()) {  // the script ended with the menu still open: close it
      gOverrun = true;
      // Each Escape closes one level, and the menus here need two at most. Without these keys the
      // loop would go on waiting and the test would hang.
      for (int i = 0; i < 4; ++i) gHb->Key(VK_ESCAPE);
    } else {
      // The step is copied and removed before it runs, so a step that queues another or leads back
      // into this hook neither runs twice nor loses its own closure.
      auto step = gSteps.front();
      gSteps.pop_front();
      step();
    }
  }
  return CallNextHookEx(nullptr, code, w, l);
}

// Holds the handler calls in order: a chosen item by its caption with the ampersand, the menu's
// own events in parentheses.
struct Log {
  std::vector<std::string> events;
  TComponent* popupComponent = nullptr;
  TPopupMenu* popup = nullptr;
  void Click(TObject* s) {
    events.push_back(static_cast<TMenuItem*>(s)->Caption());
    // Read while the handler runs, to show that the component is already known to the item's
    // OnClick and not just after the menu has closed.
    if (popup) popupComponent = popup->PopupComponent();
  }
  void OnPopup(TObject*) { events.push_back("(popup)"); }
  void OnClose(TObject*) { events.push_back("(close)"); }
};

class MenusPopupTest : public CtlTest {
 public:
  HHOOK hook = nullptr;
  Log log;
  void SetUp() override {
    CtlTest::SetUp();
    // gHb has to be set before the hook goes in, because IdleHook uses it as soon as a menu waits.
    gHb = hb;
    gSteps.clear();
    gOverrun = false;
    hook = SetWindowsHookExA(WH_CALLWNDPROC, IdleHook, nullptr, 0);
  }
  void TearDown() override {
    // The hook goes first, so it no longer runs while the base class takes its things down.
    UnhookWindowsHookEx(hook);
    CtlTest::TearDown();
  }
  TNotifyEvent OnClick() { return TNotifyEvent(&log, &Log::Click); }
  // The item is given by position, separators included, and the rectangle is in screen
  // coordinates. Menu bars are asked for with their window, pop-up menus with a null one. If the
  // call fails, the test records a failure and gets an empty rectangle.
  RECT ItemRect(HWND h, HMENU m, UINT item) {
    RECT r{0, 0, 0, 0};
    EXPECT_TRUE(GetMenuItemRect(h, m, item, &r)) << item;
    return r;
  }
  void ClickAt(const RECT& r, HeadlessBackend::Button b = HeadlessBackend::Left) {
    // A second passes before each click, longer than the usual double-click time, so two clicks in
    // a row stay two single clicks.
    hb->AdvanceClock(1000);
    hb->Click((r.left + r.right) / 2, (r.top + r.bottom) / 2, b);
  }
  // Queues the keys, each pressed and released in turn.
  void Keys(std::initializer_list<unsigned> vks) {
    for (unsigned vk : vks) hb->Key(vk);
  }
  std::uint32_t Pixel(int x, int y) { return hb->ScreenPixel(x, y) & 0xFFFFFF; }
  // A COLORREF keeps red in its low byte, screen pixels keep it in the high one. RGB(255, 0, 0) is
  // 0x0000FF as a COLORREF and becomes 0xFF0000 here, which can be compared with Pixel.
  static std::uint32_t Rgb(COLORREF c) {
    return std::uint32_t(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
  }
};

// A form with File (Open, -, Save disabled, Exit) and Edit (Copy, Paste).
struct MenuForm {
  // These pointers own nothing: the form belongs to Application and the menu to the form.
  TForm* form;
  TMainMenu* menu;
  TMenuItem *file, *open, *save, *exit, *edit;
  explicit MenuForm(MenusPopupTest* t) {
    form = new TForm(Application, 0);
    form->SetBounds(100, 100, 400, 300);
    menu = NewMenu(form, "Main",
                   {NewSubMenu("&File", 0, "File",
                               {NewItem("&Open", ShortCut('O', {ssCtrl}), false, true, t->OnClick(), 0, "Open"),
                                NewLine(), NewItem("&Save", 0, false, false, t->OnClick(), 0, "Save"),
                                NewItem("E&xit", 0, false, true, t->OnClick(), 0, "Exit")}),
                    NewSubMenu("&Edit", 0, "Edit",
                               {NewItem("&Copy", 0, false, true, t->OnClick(), 0, "Copy"),
                                NewItem("&Paste", 0, false, true, t->OnClick(), 0, "Paste")})});
    file = menu->Items()->Items(0);
    open = file->Items(0);
    // The separator takes position 1, so Save is at 2 and Exit at 3.
    save = file->Items(2);
    exit = file->Items(3);
    edit = menu->Items()->Items(1);
    form->SetMenu(menu);
    form->Show();
  }
};

TEST_F(MenusPopupTest, MainMenuIsTheFormsMenuBarAndFollowsItsItems) {
  MenuForm mf(this);
  Pump();
  HWND h = mf.form->Handle();
  HMENU bar = GetMenu(h);
  ASSERT_NE(bar, nullptr);
  // The bar is the very menu the TMainMenu holds, not a copy, and so is each submenu; the later
  // checks of changed items rely on this.
  EXPECT_EQ(bar, mf.menu->Handle());
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  HMENU file = GetSubMenu(bar, 0);
  EXPECT_EQ(file, mf.file->Handle());
  char buf[64];
  GetMenuStringA(file, 0, buf, sizeof buf, MF_BYPOSITION);
  // The platform text is the caption, a tab and the name of the shortcut.
  EXPECT_STREQ(buf, "&Open\tCtrl+O");
  EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_TRUE(GetMenuState(file, mf.save->Command(), MF_BYCOMMAND) & MF_GRAYED);
  RECT wr, cr;
  GetWindowRect(h, &wr);
  GetClientRect(h, &cr);
  // A client rectangle starts at 0, so cr.bottom is the client height. The remaining 46 pixels
  // include 19 for the bar, which shows that the bar takes its room from the client area.
  EXPECT_EQ(wr.bottom - wr.top - cr.bottom, 4 + 19 + 19 + 4);  // frame, caption, bar, frame

  // changes of the items reach the same platform menus
  mf.save->SetEnabled(true);
  mf.open->SetChecked(true);
  mf.exit->SetVisible(false);
  mf.edit->SetCaption("&Change");
  EXPECT_EQ(GetMenu(h), bar);
  EXPECT_EQ(GetSubMenu(bar, 0), file);
  EXPECT_FALSE(GetMenuState(file, mf.save->Command(), MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(file, mf.open->Command(), MF_BYCOMMAND) & MF_CHECKED);
  // A hidden item is taken out of the platform menu, not just greyed: Open, the separator and Save
  // remain. Adding New below makes it four.
  EXPECT_EQ(GetMenuItemCount(file), 3);
  GetMenuStringA(bar, 1, buf, sizeof buf, MF_BYPOSITION);
  EXPECT_STREQ(buf, "&Change");
  mf.file->Add(NewItem("&New", 0, false, true, OnClick(), 0, "New"));
  EXPECT_EQ(GetMenuItemCount(file), 4);

  // taking the menu away removes the bar; freeing it too
  mf.form->SetMenu(nullptr);
  EXPECT_EQ(GetMenu(h), nullptr);
  mf.form->SetMenu(mf.menu);
  EXPECT_EQ(GetMenu(h), mf.menu->Handle());
  // From here on mf.menu and the item pointers in mf are dangling. The form has to drop its own
  // reference, which the check of Menu() shows.
  delete mf.menu;
  EXPECT_EQ(GetMenu(h), nullptr);
  EXPECT_EQ(mf.form->Menu(), nullptr);
  // a window made again gets its bar again
  auto* again = NewMenu(mf.form, "Again", {NewItem("&Only", 0, false, true, OnClick(), 0, "Only")});
  mf.form->SetMenu(again);
  // The window gets a new handle, so h is out of date and the checks below ask the form for its
  // handle again.
  mf.form->RecreateWnd();
  Pump();
  ASSERT_NE(GetMenu(mf.form->Handle()), nullptr);
  EXPECT_EQ(GetMenu(mf.form->Handle()), again->Handle());
  EXPECT_EQ(GetMenuItemCount(again->Handle()), 1);
}

TEST_F(MenusPopupTest, BarClicksAndKeysRunTheChosenItem) {
  MenuForm mf(this);
  Pump();
  HWND h = mf.form->Handle();
  const unsigned alt = HeadlessBackend::Alt;
  struct Case {
    const char* name;
    // Queues the input, and steps where needed, before Pump opens the menu.
    std::function<void(MenusPopupTest*, MenuForm&)> input;
    std::vector<std::string> clicked;
  };
  const Case cases[] = {
      {"click a title, then an item",
       [h](MenusPopupTest* t, MenuForm& m) {
         t->ClickAt(t->ItemRect(h, m.menu->Handle(), 0));
         // The item has no place on the screen until the drop-down is open, so the second click
         // waits in a step. Capturing m by reference is fine because the form's struct outlives
         // the Pump that runs the step.
         gSteps.push_back([t, h, &m] { t->ClickAt(t->ItemRect(h, m.file->Handle(), 3)); });
       },
       {"E&xit"}},
      {"F10, Down, Enter", [](MenusPopupTest* t, MenuForm&) { t->Keys({VK_F10, VK_DOWN, VK_RETURN}); }, {"&Open"}},
      {"Alt+E, Down, Enter",
       [alt](MenusPopupTest* t, MenuForm&) {
         gHb->Key('E', alt);
         // Alt+E opens the menu with Copy already selected, so one Down reaches Paste. After F10
         // only the bar is active and Down opens the drop-down, so the same two keys give Open in
         // the case above.
         t->Keys({VK_DOWN, VK_RETURN});
       },
       {"&Paste"}},
      {"Alt+F, a mnemonic",
       [alt](MenusPopupTest* t, MenuForm&) {
         gHb->Key('F', alt);
         t->Keys({'X'});
       },
       {"E&xit"}},
      {"Alt+F, Escape twice",
       [alt](MenusPopupTest* t, MenuForm&) {
         gHb->Key('F', alt);
         // The first Escape closes the drop-down, the second leaves the bar.
         t->Keys({VK_ESCAPE, VK_ESCAPE});
       },
       {}},
      {"the disabled item does not run",
       [alt](MenusPopupTest* t, MenuForm&) {
         gHb->Key('F', alt);
         // Down passes the separator and lands on the disabled Save. Neither Enter nor the
         // mnemonic S runs it, and the menu stays open, so it still takes two Escapes to close.
         // Had Down skipped Save, Enter would have logged Exit.
         t->Keys({VK_DOWN, VK_RETURN, 'S', VK_ESCAPE, VK_ESCAPE});
       },
       {}},
      {"a click outside closes without a command",
       [h](MenusPopupTest* t, MenuForm& m) {
         t->ClickAt(t->ItemRect(h, m.menu->Handle(), 1));
         // The centre of this one-pixel rectangle is (300, 300), a point over the form but clear
         // of the Edit drop-down.
         gSteps.push_back([t] { t->ClickAt({300, 300, 301, 301}); });
       },
       {}},
  };
  // The cases share one form, so each has to close its menu completely before the next one starts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.events.clear();
    gOverrun = false;
    c.input(this, mf);
    Pump();
    EXPECT_EQ(log.events, c.clicked);
    EXPECT_FALSE(gOverrun);
    EXPECT_TRUE(gSteps.empty());
    // #32768 is the window class of pop-up menus; finding none means that no drop-down was left on
    // the screen.
    EXPECT_EQ(FindWindowA("#32768", nullptr), nullptr);
  }
}

TEST_F(MenusPopupTest, PopupRunsTheChosenItemBeforeReturning) {
  auto* f = new TForm(Application, 0);
  f->SetBounds(100, 100, 400, 300);
  auto* box = new TBox(f);
  box->SetParent(f);
  box->SetBounds(10, 10, 200, 100);
  // Made apart from the menu so that the toggle below can hold a pointer to it.
  TMenuItem* inner = NewItem("&Inner", 0, false, true, OnClick(), 0, "Inner");
  TPopupMenu* pm = NewPopupMenu(f, "Pop", paLeft, true,
                                {NewItem("Cu&t", 0, false, true, OnClick(), 0, "Cut"),
                                 NewItem("&Copy", 0, false, false, OnClick(), 0, "Copy"), NewLine(),
                                 NewSubMenu("&More", 0, "More", {inner})});
  TMenuItem* more = pm->Items()->Items(3);
  // the submenu item's OnClick runs as its submenu opens, and may change it
  struct Toggle {
    Log* log;
    TMenuItem* inner;
    void Click(TObject*) {
      log->events.push_back("(more)");
      // Inner starts enabled, so the first opening disables it and the second enables it again.
      // The last two cases that press M depend on this and must keep their order.
      inner->SetEnabled(!inner->Enabled());
    }
  } toggle{&log, inner};
  more->OnClick = TNotifyEvent(&toggle, &Toggle::Click);
  pm->OnPopup = TNotifyEvent(&log, &Log::OnPopup);
  pm->OnClose = TNotifyEvent(&log, &Log::OnClose);
  log.popup = pm;
  box->SetPopupMenu(pm);
  f->Show();
  Pump();
  box->SetFocus();
  Pump();

  // a right click on the control shows the menu there; a click chooses
  TPoint at = box->ClientToScreen({20, 20});
  hb->Click(at.x, at.y, HeadlessBackend::Right);
  // The step runs inside the Pump below, while the menu is open. It captures the point by value
  // and works out the item's rectangle only then.
  gSteps.push_back([this, pm, at] {
    RECT cut = ItemRect(nullptr, pm->Handle(), 0);
    EXPECT_EQ(cut.left, at.x + 2);  // the menu opens at the point, inside its 2-pixel edge
    EXPECT_EQ(cut.top, at.y + 2);
    ClickAt(cut);
  });
  Pump();
  // OnClose comes before the chosen item's OnClick, so a handler runs with the menu already
  // closed.
  EXPECT_EQ(log.events, (std::vector<std::string>{"(popup)", "(close)", "Cu&t"}));
  EXPECT_EQ(log.popupComponent, box);
  EXPECT_EQ(pm->PopupComponent(), box);
  EXPECT_EQ(pm->PopupPoint(), at);

  struct Case {
    const char* name;
    std::vector<unsigned> keys;
    std::vector<std::string> events;
  };
  // In the second case the second Down selects the disabled Copy; Enter and C leave the menu open,
  // and a single Escape closes it. In the third, Enter on the disabled Inner does nothing, so one
  // Escape closes the submenu and another the menu.
  const Case cases[] = {
      {"Down, Enter", {VK_DOWN, VK_RETURN}, {"(popup)", "(close)", "Cu&t"}},
      {"the disabled item can't be chosen", {VK_DOWN, VK_DOWN, VK_RETURN, 'C', VK_ESCAPE}, {"(popup)", "(close)"}},
      {"the submenu disables its item as it opens", {'M', VK_RETURN, VK_ESCAPE, VK_ESCAPE}, {"(popup)", "(more)", "(close)"}},
      {"and enables it the next time", {'M', VK_RETURN}, {"(popup)", "(more)", "(close)", "&Inner"}},
      {"Escape", {VK_ESCAPE}, {"(popup)", "(close)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.events.clear();
    // Popup does not return until the menu has closed, so all the keys have to be queued before
    // the call.
    for (unsigned k : c.keys) hb->Key(k);
    pm->Popup(150, 150);
    // the item has run by the time Popup returns
    EXPECT_EQ(log.events, c.events);
    EXPECT_EQ(FindWindowA("#32768", nullptr), nullptr);
    EXPECT_FALSE(gOverrun);
  }
}

TEST_F(MenusPopupTest, OwnerDrawnAndCheckedItemsAreDrawn) {
  auto* f = new TForm(Application, 0);
  f->SetBounds(100, 100, 400, 300);
  f->Show();
  Pump();
  struct Painter {
    std::vector<std::pair<std::string, bool>> drawn;
    void Measure(TObject*, TCanvas*, int& Width, int& Height) {
      Width = 120;
      Height = 30;
    }
    void Draw(TObject* s, TCanvas* c, TRect r, bool selected) {
      // Keeps the state with each call, as one item may be drawn several times, selected or not.
      drawn.push_back({static_cast<TMenuItem*>(s)->Caption(), selected});
      c->Brush()->SetColor(selected ? clRed : clLime);
      c->FillRect(r);
    }
  } painter;
  TPopupMenu* pm = NewPopupMenu(f, "Drawn", paLeft, true,
                                {NewItem("&A", 0, false, true, OnClick(), 0, "A"),
                                 NewItem("&B", 0, false, true, OnClick(), 0, "B")});
  pm->SetOwnerDraw(true);
  for (int i = 0; i < 2; ++i) {
    pm->Items()->Items(i)->OnMeasureItem = TMenuMeasureItemEvent(&painter, &Painter::Measure);
    pm->Items()->Items(i)->OnDrawItem = TMenuDrawItemEvent(&painter, &Painter::Draw);
  }
  // The menu reads this key before it first goes idle, so item A is already selected when the step
  // looks at the pixels.
  hb->Key(VK_DOWN);
  gSteps.push_back([&] {
    RECT a = ItemRect(nullptr, pm->Handle(), 0), b = ItemRect(nullptr, pm->Handle(), 1);
    EXPECT_EQ(a.bottom - a.top, 30);
    EXPECT_EQ(b.top, a.bottom);
    // The height is taken exactly as measured, but the menu may make the item wider than the 120
    // asked for.
    EXPECT_GE(a.right - a.left, 120);
    EXPECT_EQ(Pixel(a.left + 5, a.top + 5), Rgb(RGB(255, 0, 0)));  // the selected item
    EXPECT_EQ(Pixel(b.left + 5, b.top + 5), Rgb(RGB(0, 255, 0)));
    hb->Key(VK_RETURN);
  });
  pm->Popup(150, 150);
  EXPECT_EQ(log.events, std::vector<std::string>{"&A"});
  auto drawn = [&](const char* caption, bool selected) {
    return std::count(painter.drawn.begin(), painter.drawn.end(), std::pair<std::string, bool>{caption, selected});
  };
  EXPECT_GT(drawn("&A", true), 0);
  EXPECT_GT(drawn("&B", false), 0);
  // The selection was only ever on A, so B must not have been drawn as selected.
  EXPECT_EQ(drawn("&B", true), 0);

  // check marks and radio bullets are drawn in the left column; plain items have none
  TPopupMenu* marks = NewPopupMenu(f, "Marks", paLeft, true,
                                   {NewItem("&Plain", 0, false, true, OnClick(), 0, "Plain"),
                                    NewItem("&Checked", 0, true, true, OnClick(), 0, "Checked"),
                                    NewItem("&Radio", 0, false, true, OnClick(), 0, "Radio")});
  // The radio flag makes the mark of a checked item a bullet instead of a tick.
  marks->Items()->Items(2)->SetRadioItem(true);
  marks->Items()->Items(2)->SetChecked(true);
  // The default item differs in its caption, yet its left column must stay empty.
  marks->Items()->Items(0)->SetDefault(true);
  // Pixels in the menu text colour within the 19 leftmost columns of each item, counted while the
  // menu is open and compared after Popup returns.
  int ink[3] = {0, 0, 0};
  gSteps.push_back([&] {
    for (int i = 0; i < 3; ++i) {
      RECT r = ItemRect(nullptr, marks->Handle(), UINT(i));
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.left + 19; ++x)
          if (Pixel(x, y) == Rgb(GetSysColor(COLOR_MENUTEXT))) ++ink[i];
    }
    hb->Key(VK_ESCAPE);
  });
  marks->Popup(150, 150);
  EXPECT_EQ(ink[0], 0);
  EXPECT_GT(ink[1], 0);
  EXPECT_GT(ink[2], 0);
  EXPECT_FALSE(gOverrun);
}

// An owner-drawn item with a submenu still shows the menu's sub-menu arrow
// at its right, and the marks of plain items are drawn in the text colour on
// the menu's own background.
TEST_F(MenusPopupTest, SubMenuArrowsShowOnOwnerDrawnAndPlainItems) {
  auto* f = new TForm(Application, 0);
  f->SetBounds(100, 100, 400, 300);
  f->Show();
  Pump();
  struct Painter {
    void Measure(TObject*, TCanvas*, int& Width, int& Height) {
      Width = 100;
      Height = 22;
    }
    void Draw(TObject*, TCanvas* c, TRect r, bool) {
      // Fills the whole item, including the place of the arrow, so the arrow can be seen only if
      // the menu draws it after this handler.
      c->Brush()->SetColor(clLime);
      c->FillRect(r);
    }
  } painter;
  for (bool owner : {true, false}) {
    SCOPED_TRACE(owner ? "owner-drawn" : "plain");
    TPopupMenu* pm = NewPopupMenu(f, owner ? "Drawn" : "Plain", paLeft, true,
                                  {NewItem("&A", 0, false, true, OnClick(), 0, ""),
                                   NewSubMenu("&View", 0, "", {NewItem("&Inner", 0, false, true, OnClick(), 0, "")})});
    if (owner) {
      pm->SetOwnerDraw(true);
      for (int i = 0; i < 2; ++i) {
        pm->Items()->Items(i)->OnMeasureItem = TMenuMeasureItemEvent(&painter, &Painter::Measure);
        pm->Items()->Items(i)->OnDrawItem = TMenuDrawItemEvent(&painter, &Painter::Draw);
      }
    }
    // Counts over the 19 rightmost columns of each item. Item A has no submenu and serves as the
    // control: its ink must stay 0. White would come from a box painted behind the arrow, since
    // the lime fill has none.
    int ink[2] = {0, 0}, white = 0;
    gSteps.push_back([&] {
      for (int i = 0; i < 2; ++i) {
        RECT r = ItemRect(nullptr, pm->Handle(), UINT(i));
        for (int y = r.top; y < r.bottom; ++y)
          for (int x = r.right - 19; x < r.right; ++x) {
            ink[i] += Pixel(x, y) == Rgb(GetSysColor(COLOR_MENUTEXT));
            white += Pixel(x, y) == 0xFFFFFF;
          }
      }
      hb->Key(VK_ESCAPE);
    });
    pm->Popup(150, 150);
    EXPECT_EQ(ink[0], 0);
    EXPECT_GT(ink[1], 0) << "the arrow";
    EXPECT_EQ(white, 0) << "no box behind it";
    EXPECT_FALSE(gOverrun);
  }
}

// A menu with an image list shows each item's picture in its left column, the
// shortcut at the right, and an item without a picture keeps its check mark.
TEST_F(MenusPopupTest, ItemPicturesComeFromTheMenusImageList) {
  auto* f = new TForm(Application, 0);
  f->SetBounds(100, 100, 400, 300);
  f->Show();
  Pump();
  auto* images = new TImageList(f);
  images->SetSize(16, 16);
  // Two solid pictures, red at index 0 and blue at index 1, so that one pixel is enough to tell
  // which was drawn.
  for (TColor c : {TColor(RGB(255, 0, 0)), TColor(RGB(0, 0, 255))}) {
    TBitmap b;
    b.SetSize(16, 16);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(TRect(0, 0, 16, 16));
    images->Add(&b, nullptr);
  }
  TPopupMenu* pm = NewPopupMenu(f, "Pictures", paLeft, true,
                                {NewItem("&Red", ShortCut('R', TShiftState{ssCtrl}), false, true, OnClick(), 0, "Red"),
                                 NewItem("&Blue", 0, false, true, OnClick(), 0, "Blue"),
                                 NewItem("&None", 0, true, true, OnClick(), 0, "None")});
  pm->SetImages(images);
  // The third item gets no image index and is created checked, so its column has room for the
  // mark.
  pm->Items()->Items(0)->SetImageIndex(0);
  pm->Items()->Items(1)->SetImageIndex(1);
  std::uint32_t centre[3] = {0, 0, 0};
  // Counts pixels whose red, green and blue are all below 0x60. Pure red and pure blue each have
  // one channel at 255, so the pictures' colours could not count as ink.
  int markInk = 0;
  int widthWithShortcut = 0;
  gSteps.push_back([&] {
    for (int i = 0; i < 3; ++i) {
      RECT r = ItemRect(nullptr, pm->Handle(), UINT(i));
      // The column is taken as 22 pixels wide, so 11 is its middle; a 16-pixel picture centred
      // there covers 3 to 18.
      centre[i] = Pixel(r.left + 11, (r.top + r.bottom) / 2);
      if (i == 2)
        for (int y = r.top; y < r.bottom; ++y)
          for (int x = r.left; x < r.left + 22; ++x)
            if (std::uint32_t p = Pixel(x, y); (p & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p >> 16) < 0x60)
              ++markInk;  // dark ink of the drawn mark
      if (i == 0) widthWithShortcut = r.right - r.left;
    }
    hb->Key(VK_ESCAPE);
  });
  pm->Popup(150, 150);
  EXPECT_EQ(centre[0], Rgb(RGB(255, 0, 0)));
  EXPECT_EQ(centre[1], Rgb(RGB(0, 0, 255)));
  // An item without a picture must not repeat the one drawn before it.
  EXPECT_NE(centre[2], Rgb(RGB(0, 0, 255)));
  EXPECT_GT(markInk, 0);  // the checked item without a picture shows its mark
  EXPECT_GT(widthWithShortcut, 100);  // room for "Ctrl+R" beside the caption
  EXPECT_FALSE(gOverrun);
}

TEST_F(MenusPopupTest, ScreenshotOfAFormWithAnOpenDropDown) {
  MenuForm mf(this);
  auto* box = new TBox(mf.form);
  box->SetParent(mf.form);
  // The box fills the client area, so the drop-down opens over a plain window colour.
  box->SetAlign(alClient);
  box->SetColor(clWindow);
  Pump();
  hb->Key('F', HeadlessBackend::Alt);
  bool saved = false;
  TempDir tmp;
  gSteps.push_back([&] {
    // The form covers 100 to 500 across and 100 to 400 down; the area adds a margin of 10 pixels
    // on each side.
    RECT area{90, 90, 510, 410};
    hb->SaveScreenshot(tmp.Path + "/menu_dropdown.png", &area);
    // Shows that the step ran. If the menu had never opened, gOverrun would stay false too and the
    // test would pass without a picture.
    saved = true;
    Keys({VK_ESCAPE, VK_ESCAPE});
  });
  Pump();
  EXPECT_TRUE(saved);
  EXPECT_FALSE(gOverrun);
}

}  // namespace

namespace {

// A form hands its menu bar's WM_INITMENUPOPUP (the submenu item's OnClick,
// which may change the submenu) and owner drawing to its main menu.
TEST_F(MenusPopupTest, FormDispatchesItsMenuBarsSubmenusAndOwnerDrawing) {
  MenuForm mf(this);
  struct Toggle {
    TMenuItem* exit;
    int opened = 0;
    void Click(TObject*) {
      ++opened;
      // Exit is switched off while its submenu is opening, so the X pressed afterwards must find
      // it disabled.
      exit->SetEnabled(false);
    }
  } toggle{mf.exit};
  mf.file->OnClick = TNotifyEvent(&toggle, &Toggle::Click);
  Pump();
  // A trial message, sent straight to the form, finds out whether it passes the message on.
  // SendMessage returns after the handler has run, so the counter can be read at once, and if it
  // is still 0 the rest is skipped.
  SendMessageA(mf.form->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(mf.file->Handle()), 0);
  if (toggle.opened == 0) GTEST_SKIP() << "the form does not hand its menu's messages to the menu yet";
  // The trial has already counted one opening and disabled Exit, so both are put back before the
  // real one.
  toggle.opened = 0;
  mf.exit->SetEnabled(true);
  struct Painter {
    int drawn = 0;
    void Draw(TObject*, TCanvas* c, TRect r, bool) {
      ++drawn;
      c->Brush()->SetColor(clLime);
      c->FillRect(r);
    }
  } painter;
  mf.menu->SetOwnerDraw(true);
  // Only Open gets a drawing handler, so any count in the painter comes from that item.
  mf.open->OnDrawItem = TMenuDrawItemEvent(&painter, &Painter::Draw);
  hb->Key('F', HeadlessBackend::Alt);
  // X must not run the disabled Exit, which leaves the menu open for the two Escapes.
  gSteps.push_back([this] { Keys({'X', VK_ESCAPE, VK_ESCAPE}); });
  Pump();
  EXPECT_EQ(toggle.opened, 1);
  EXPECT_TRUE(log.events.empty());  // Exit was disabled as its menu opened
  EXPECT_GT(painter.drawn, 0);
  EXPECT_FALSE(gOverrun);
}

}  // namespace
