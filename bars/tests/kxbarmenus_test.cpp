// Menus and commands: drop-down menus open by click, by Alt with an access
// key and by F10 with the arrows; nested menus open and close; a command
// reaches its handler; shortcuts fire from the focused control; a caption
// changed at run time carries its hint along.
#include "bars/kxbarpopup.h"
#include "bars/tests/kxbartest.h"
#include "platform/controls/tests/fullrepaint.h"

class BarsMenuTest : public BarsFormTest {
 protected:
  void SetUp() override {
    BarsFormTest::SetUp();
    F->Edit1->SetFocus();
    Pump();
  }
  TkxBarSubMenuControl* FileMenuWindow() { return OpenMenu(MainMenu); }
  void Key(unsigned Vk, unsigned Modifiers = 0) {
    hb->Key(Vk, Modifiers);
    Pump();
  }
};

TEST_F(BarsMenuTest, ClickOpensTheMenuAndACommandReachesItsHandler) {
  ClickLink(MainMenu->ItemLinks()->Items(0));
  TkxBarSubMenuControl* menu = FileMenuWindow();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(IsWindowVisible(menu->Handle()));
  // the menu opens beside the vertical main menu, level with its item
  TRect item = LinkScreenRect(MainMenu->ItemLinks()->Items(0));
  TRect shown = menu->GetWindowRect();
  EXPECT_EQ(shown.left, item.right);
  EXPECT_EQ(shown.top, item.top);
  ClickLink(LinkIn(menu, F->OpenItem));
  EXPECT_EQ(F->Log, std::vector<std::string>{"open"});
  EXPECT_EQ(FileMenuWindow(), nullptr);
  EXPECT_FALSE(F->BarManager1->HasBarInMenuMode());
  // a click on the open menu's item closes it again
  ClickLink(MainMenu->ItemLinks()->Items(0));
  ASSERT_NE(FileMenuWindow(), nullptr);
  ClickLink(MainMenu->ItemLinks()->Items(0));
  EXPECT_EQ(FileMenuWindow(), nullptr);
  EXPECT_EQ(F->Log.size(), 1u);
}

TEST_F(BarsMenuTest, AltAndAnAccessKeyOnAChineseCaptionOpenTheMenu) {
  Key('F', HeadlessBackend::Alt);
  TkxBarSubMenuControl* menu = FileMenuWindow();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(F->BarManager1->HasBarInMenuMode());
  // inside the menu the access key alone runs the command
  Key('N');
  EXPECT_EQ(F->Log, std::vector<std::string>{"new"});
  EXPECT_EQ(FileMenuWindow(), nullptr);
  EXPECT_FALSE(F->BarManager1->HasBarInMenuMode());
  // the focus goes back to the control that had it
  EXPECT_EQ(GetFocus(), F->Edit1->Handle());
  // Alt alone selects the first menu; the access key then opens its menu
  Key(VK_MENU);
  EXPECT_TRUE(F->BarManager1->HasBarInMenuMode());
  EXPECT_EQ(SelectedItemOf(MainMenu), F->FileMenu);
  EXPECT_EQ(FileMenuWindow(), nullptr);
  Key('F');
  ASSERT_NE(FileMenuWindow(), nullptr);
  Key('X');
  EXPECT_EQ(F->Log, (std::vector<std::string>{"new", "exit"}));
  EXPECT_FALSE(F->BarManager1->HasBarInMenuMode());
}

TEST_F(BarsMenuTest, F10AndTheArrowsWalkTheMenus) {
  Key(VK_F10);
  ASSERT_TRUE(F->BarManager1->HasBarInMenuMode());
  EXPECT_EQ(SelectedItemOf(MainMenu), F->FileMenu);
  EXPECT_EQ(FileMenuWindow(), nullptr);
  // the main menu stands on the left: its items follow each other downwards
  Key(VK_DOWN);
  EXPECT_EQ(SelectedItemOf(MainMenu), F->ViewMenu);
  Key(VK_UP);
  EXPECT_EQ(SelectedItemOf(MainMenu), F->FileMenu);
  // and the menu opens to the right
  Key(VK_RIGHT);
  TkxBarSubMenuControl* menu = FileMenuWindow();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(SelectedItemOf(menu), F->OpenItem);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(SelectedItemOf(menu), F->RecentMenu);
  Key(VK_RIGHT);
  TkxBarSubMenuControl* nested = OpenMenu(menu);
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(SelectedItemOf(nested), F->FirstRecent);
  Key(VK_LEFT);
  EXPECT_EQ(OpenMenu(menu), nullptr);
  EXPECT_EQ(SelectedItemOf(menu), F->RecentMenu);
  Key(VK_DOWN);
  EXPECT_EQ(SelectedItemOf(menu), F->ExitItem);
  Key(VK_DOWN);  // wraps round to the first
  EXPECT_EQ(SelectedItemOf(menu), F->OpenItem);
  Key(VK_ESCAPE);
  EXPECT_EQ(FileMenuWindow(), nullptr);
  EXPECT_TRUE(F->BarManager1->HasBarInMenuMode());
  Key(VK_ESCAPE);
  EXPECT_FALSE(F->BarManager1->HasBarInMenuMode());
  EXPECT_EQ(GetFocus(), F->Edit1->Handle());
  // Enter on a command runs it
  Key(VK_F10);
  Key(VK_RIGHT);
  Key(VK_RETURN);
  EXPECT_EQ(F->Log, std::vector<std::string>{"open"});
  EXPECT_FALSE(F->BarManager1->HasBarInMenuMode());
  // without the F10 setting the key does nothing
  F->BarManager1->SetUseF10ForMenu(false);
  Key(VK_F10);
  EXPECT_FALSE(F->BarManager1->HasBarInMenuMode());
}

// The main form's menu answers the menu keys of a form without bars (a
// window of its own, or a dialog owned by the main form) while the main form
// is on the screen; once it is hidden (the program sits in the notification
// area), its menu does not open where nothing of it is shown.
TEST_F(BarsMenuTest, TheMenuKeysOfAnotherFormReachTheMainMenuOnlyWhileItsFormIsShown) {
  ASSERT_EQ(Application->MainForm(), F);
  F->BarManager1->SetAllowCallFromAnotherForm(true);
  for (TFormBorderStyle border : {bsSizeable, bsDialog}) {
    SCOPED_TRACE(int(border));
    auto* other = new TForm(Application, 0);
    other->SetBorderStyle(border);
    other->SetBounds(600, 400, 200, 120);
    auto* edit = new TEdit(other);
    edit->SetParent(other);
    other->Show();
    edit->SetFocus();
    Pump();
    ASSERT_EQ(GetActiveWindow(), other->Handle());
    Key(VK_F10);
    EXPECT_TRUE(F->BarManager1->HasBarInMenuMode());
    Key(VK_ESCAPE);
    EXPECT_FALSE(F->BarManager1->HasBarInMenuMode());

    F->Hide();
    Pump();
    ASSERT_EQ(GetActiveWindow(), other->Handle());
    struct {
      unsigned Vk, Modifiers;
    } const keys[] = {{VK_F10, 0}, {VK_MENU, 0}, {'F', HeadlessBackend::Alt}};
    for (auto k : keys) {
      SCOPED_TRACE(k.Vk);
      Key(k.Vk, k.Modifiers);
      EXPECT_FALSE(F->BarManager1->HasBarInMenuMode());
      EXPECT_EQ(FileMenuWindow(), nullptr);
      Key(VK_ESCAPE);
    }
    delete other;
    F->Show();
    Pump();
  }
}

TEST_F(BarsMenuTest, NestedMenuOpensOnHoverAndClosesWhenTheMouseMovesOn) {
  ClickLink(MainMenu->ItemLinks()->Items(0));
  TkxBarSubMenuControl* menu = FileMenuWindow();
  ASSERT_NE(menu, nullptr);
  TRect recent = LinkScreenRect(LinkIn(menu, F->RecentMenu));
  hb->MouseMove(recent.left + 10, (recent.top + recent.bottom) / 2);
  Pump();
  EXPECT_EQ(OpenMenu(menu), nullptr);  // not at once
  Wait(500);
  TkxBarSubMenuControl* nested = OpenMenu(menu);
  ASSERT_NE(nested, nullptr);
  // beside its item, level with it
  EXPECT_GE(nested->GetWindowRect().left, recent.right - 4);
  EXPECT_LE(std::abs(nested->GetWindowRect().top - recent.top), 4);
  // a command in the nested menu
  ClickLink(LinkIn(nested, F->FirstRecent));
  EXPECT_EQ(F->Log, std::vector<std::string>{"recent"});
  EXPECT_EQ(FileMenuWindow(), nullptr);
  // open again, then move to another item: the nested menu closes
  ClickLink(MainMenu->ItemLinks()->Items(0));
  menu = FileMenuWindow();
  ASSERT_NE(menu, nullptr);
  recent = LinkScreenRect(LinkIn(menu, F->RecentMenu));
  hb->MouseMove(recent.left + 10, (recent.top + recent.bottom) / 2);
  Pump();
  Wait(500);
  ASSERT_NE(OpenMenu(menu), nullptr);
  TRect open = LinkScreenRect(LinkIn(menu, F->OpenItem));
  hb->MouseMove(open.left + 10, (open.top + open.bottom) / 2);
  Pump();
  EXPECT_NE(OpenMenu(menu), nullptr);  // it waits a moment
  Wait(500);
  EXPECT_EQ(OpenMenu(menu), nullptr);
  EXPECT_EQ(SelectedItemOf(menu), F->OpenItem);
  // a click outside every bar closes everything
  TPoint outside = F->ClientToScreen({300, 200});
  hb->Click(outside.x, outside.y);
  Pump();
  EXPECT_EQ(FileMenuWindow(), nullptr);
  EXPECT_FALSE(F->BarManager1->HasBarInMenuMode());
}

TEST_F(BarsMenuTest, ShortcutsFireFromTheFocusedControl) {
  ASSERT_EQ(GetFocus(), F->Edit1->Handle());
  Key('O', HeadlessBackend::Ctrl);
  Key('X', HeadlessBackend::Ctrl);
  EXPECT_EQ(F->Log, (std::vector<std::string>{"open", "cut"}));
  // the edit did not get the keys as text
  EXPECT_EQ(F->Edit1->Text(), "");
  // a disabled item's shortcut does nothing
  F->OpenItem->SetEnabled(false);
  Key('O', HeadlessBackend::Ctrl);
  EXPECT_EQ(F->Log.size(), 2u);
}

// Part of the application's contract: a caption set at run time rewrites
// the short hint when the hint follows the caption, keeps the long part, and
// leaves an independent hint alone; the bar shows the new caption.
TEST_F(BarsMenuTest, CaptionChangedAtRunTimeCarriesTheHint) {
  TkxBarItemLink* cut = ControlOf(F, 1)->ItemLinks()->Items(0);
  int before = cut->ItemRect().Width();
  F->CutButton->SetCaption(A("剪切下来"));
  EXPECT_EQ(F->CutButton->Hint(), A("剪切下来|把选中的文字移到剪贴板"));
  Pump();
  EXPECT_GT(cut->ItemRect().Width(), before);
  // an empty hint starts following: the caption without its first "&" and "..."
  F->NewItem->SetCaption(A("新的(&N)..."));
  EXPECT_EQ(F->NewItem->Hint(), A("新的(N)"));
  F->NewItem->SetCaption(A("新建(&N)"));
  EXPECT_EQ(F->NewItem->Hint(), A("新建(N)"));
  // a hand-written hint that differs from the caption stays
  EXPECT_EQ(F->OpenItem->Hint(), A("打开"));
  F->OpenItem->SetCaption(A("开启(&O)"));
  EXPECT_EQ(F->OpenItem->Hint(), A("打开"));
  // sub items keep their hints
  F->FileMenu->SetCaption(A("文档(&F)"));
  EXPECT_EQ(F->FileMenu->Hint(), "");
  EXPECT_EQ(MainMenu->ItemLinks()->Items(0)->Caption(), A("文档(&F)"));
}

// An open menu grows and shrinks with the captions of its commands; its
// frame follows the new size, as a full repaint draws it.
TEST_F(BarsMenuTest, AnOpenMenusFrameFollowsACaptionChangedAtRunTime) {
  Key('F', HeadlessBackend::Alt);
  TkxBarSubMenuControl* menu = FileMenuWindow();
  ASSERT_NE(menu, nullptr);
  const int Width = menu->GetWindowRect().Width();
  for (const char* Caption : {"打开一段很长很长的文字(&O)", "开(&O)"}) {
    SCOPED_TRACE(Caption);
    F->OpenItem->SetCaption(A(Caption));
    Pump();
    ASSERT_EQ(FileMenuWindow(), menu);
    EXPECT_EQ(PixelsUnlikeAFullRepaint(menu->Handle()), 0);
  }
  EXPECT_LE(menu->GetWindowRect().Width(), Width);
}

// A menu taller than the screen shows scroll arrows; walking past the last
// shown command scrolls it into view.
TEST_F(BarsMenuTest, TallMenusScroll) {
  for (int i = 0; i < 80; ++i) {
    auto* b = new TkxBarButton(F);
    b->SetCaption(A("命令") + IntToStr(i + 1));
    F->ViewMenu->ItemLinks()->Add()->SetItem(b);
  }
  ClickLink(MainMenu->ItemLinks()->Items(1));
  TkxBarSubMenuControl* menu = OpenMenu(MainMenu);
  ASSERT_NE(menu, nullptr);
  TRect shown = menu->GetWindowRect();
  EXPECT_LE(shown.bottom, 1080);
  EXPECT_TRUE(menu->CanScrollDown());
  EXPECT_FALSE(menu->CanScrollUp());
  TkxBarItemLinks* links = F->ViewMenu->ItemLinks();
  EXPECT_LE(links->Items(79)->ItemRect().Height(), 0);
  // Up from the first command wraps to the last, which scrolls into view
  hb->Key(VK_DOWN);
  Pump();
  EXPECT_EQ(SelectedItemOf(menu), links->Items(0)->Item());
  hb->Key(VK_UP);
  Pump();
  EXPECT_EQ(SelectedItemOf(menu), links->Items(79)->Item());
  EXPECT_GT(links->Items(79)->ItemRect().Height(), 0);
  EXPECT_TRUE(menu->CanScrollUp());
  EXPECT_FALSE(menu->CanScrollDown());
  EXPECT_LE(links->Items(0)->ItemRect().Height(), 0);
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(OpenMenu(MainMenu), nullptr);
}

// Alt pressed and released alone starts the menu mode; Alt with another key
// in between (one that is no access key) does not.
TEST_F(BarsMenuTest, AltWithAnotherKeyInBetweenLeavesTheMenuAlone) {
  hb->KeyDown(VK_MENU);
  hb->KeyDown('Q');
  hb->KeyUp('Q');
  hb->KeyUp(VK_MENU);
  Pump();
  EXPECT_FALSE(F->BarManager1->HasBarInMenuMode());
  EXPECT_EQ(FileMenuWindow(), nullptr);
  EXPECT_TRUE(F->Log.empty());
  Key(VK_MENU);
  EXPECT_TRUE(F->BarManager1->HasBarInMenuMode());
  Key(VK_MENU);
  EXPECT_FALSE(F->BarManager1->HasBarInMenuMode());
}

// A press outside the open menus closes them all and still reaches what it
// was meant for: a toolbar button runs its command, the edit takes the focus;
// a right-button release outside the menus reaches nobody.
TEST_F(BarsMenuTest, AClickOutsideTheOpenMenusClosesThemAndStillReachesItsTarget) {
  ClickLink(MainMenu->ItemLinks()->Items(0));
  ASSERT_NE(FileMenuWindow(), nullptr);
  ClickLink(ToolLink(F->CopyButton));
  EXPECT_EQ(FileMenuWindow(), nullptr);
  EXPECT_FALSE(F->BarManager1->HasBarInMenuMode());
  EXPECT_EQ(F->Log, std::vector<std::string>{"copy"});

  // the edit takes the focus from the menu mode the keyboard started
  F->Edit1->SetText("abc");
  F->Edit1->SelectAll();
  Key(VK_F10);
  Key(VK_RIGHT);
  ASSERT_NE(FileMenuWindow(), nullptr);
  TPoint in = F->Edit1->ClientToScreen({5, 5});
  hb->Click(in.x, in.y);
  Pump();
  EXPECT_EQ(FileMenuWindow(), nullptr);
  EXPECT_FALSE(F->BarManager1->HasBarInMenuMode());
  EXPECT_EQ(GetFocus(), F->Edit1->Handle());
  // the click put the caret where it was made
  EXPECT_EQ(F->Edit1->SelLength(), 0);

  // a right-button release outside the open menus reaches nobody; a
  // right-button press outside them closes them like any other press, and
  // its release then asks for the edit's own menu
  struct TMenuCount {
    int Count = 0;
    void Popup(TObject*, TPoint, bool& Handled) {
      ++Count;
      Handled = true;
    }
  } menus;
  F->Edit1->OnContextPopup = TContextPopupEvent(&menus, &TMenuCount::Popup);
  Wait(1000);
  ClickLink(MainMenu->ItemLinks()->Items(0));
  TkxBarSubMenuControl* open = FileMenuWindow();
  ASSERT_NE(open, nullptr);
  const TRect frame = open->GetWindowRect();
  hb->MouseDown(frame.left + 1, (frame.top + frame.bottom) / 2, HeadlessBackend::Right);
  Pump();
  ASSERT_EQ(FileMenuWindow(), open);
  hb->MouseUp(in.x, in.y, HeadlessBackend::Right);
  Pump();
  EXPECT_EQ(menus.Count, 0);
  EXPECT_EQ(FileMenuWindow(), open);
  hb->Click(in.x, in.y, HeadlessBackend::Right);
  Pump();
  EXPECT_EQ(FileMenuWindow(), nullptr);
  EXPECT_FALSE(F->BarManager1->HasBarInMenuMode());
  EXPECT_EQ(menus.Count, 1);
}

// A fast double click on a toolbar button runs its command twice in every
// style: the standard style sees two clicks, the others replay the second
// press.
TEST_F(BarsMenuTest, ADoubleClickOnAToolbarButtonRunsItsCommandTwiceInEveryStyle) {
  for (TkxBarManagerStyle style : {bmsStandard, bmsEnhanced, bmsFlat, bmsXP, bmsOffice11}) {
    SCOPED_TRACE(int(style));
    F->BarManager1->SetStyle(style);
    Pump();
    F->Log.clear();
    const TRect r = LinkScreenRect(ToolLink(F->CutButton));
    hb->DoubleClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
    EXPECT_EQ(F->Log, (std::vector<std::string>{"cut", "cut"}));
    EXPECT_EQ(OpenMenu(MainMenu), nullptr);
  }
}

// The window manager moves the form, or sizes it by its top left corner, so
// that an item of the menu bar comes under the still pointer: once the loop
// has handled the change the item is lit, and the screen shows what a full
// repaint draws.
TEST_F(BarsMenuTest, AMenuItemTheWindowManagerBringsUnderTheStillPointerIsLitAtOnce) {
  for (const TkxBarManagerStyle Style : {bmsStandard, bmsOffice11})
  for (const bool Size : {false, true}) {
    SCOPED_TRACE(Size ? "sized" : "moved");
    SCOPED_TRACE(int(Style));
    F->BarManager1->SetStyle(Style);
    Pump();
    const TRect item = LinkScreenRect(MainMenu->ItemLinks()->Items(2));
    const TPoint rest{(item.left + item.right) / 2 + 150, (item.top + item.bottom) / 2 + 40};
    hb->MouseMove(rest.x, rest.y);
    Pump();
    ASSERT_EQ(MainMenu->SelectedControl(), nullptr);
    ASSERT_EQ(PixelsUnlikeAFullRepaint(F->Handle()), 0);
    RECT w;
    GetWindowRect(F->Handle(), &w);
    const RECT placed = Size ? RECT{w.left + 150, w.top + 40, w.right, w.bottom}
                             : RECT{w.left + 150, w.top + 40, w.right + 150, w.bottom + 40};
    hb->PlaceFromDesktop(reinterpret_cast<BackendWindowId>(F->Handle()), placed);
    Pump();
    EXPECT_EQ(SelectedItemOf(MainMenu), F->ProjectMenu) << "the item under the pointer";
    EXPECT_EQ(PixelsShownUnlikeAFullRepaint(F->Handle()), 0);
    hb->PlaceFromDesktop(reinterpret_cast<BackendWindowId>(F->Handle()), w);
    Pump();
  }
}

// The window manager moves or sizes the form while a menu of one of its bars
// is open: the menu closes instead of staying behind, away from its item, and
// the screen shows what a full repaint draws.
TEST_F(BarsMenuTest, AMenuOpenWhileTheWindowManagerMovesOrSizesTheFormCloses) {
  auto* dropDown = new TkxBarPopupMenu(F);
  dropDown->ItemLinks()->Add()->SetItem(F->OpenItem);
  F->CutButton->SetButtonStyle(bsDropDown);
  F->CutButton->SetDropDownMenu(dropDown);
  F->BarManager1->SetStyle(bmsOffice11);
  Pump();
  // the edit's caret stays hidden: its blinking is no part of these pictures
  HideCaret(F->Edit1->Handle());
  const struct {
    const char* Name;
    bool DropDown;
    bool Size;
  } Cases[] = {{"a menu bar's menu, moved", false, false},
               {"a menu bar's menu, sized", false, true},
               {"a drop-down button's menu, moved", true, false}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    hb->AdvanceClock(2000);
    if (c.DropDown) {
      const TRect r = LinkScreenRect(ToolLink(F->CutButton));
      hb->Click(r.right - 3, (r.top + r.bottom) / 2);
      Pump();
      ASSERT_TRUE(dropDown->Shown());
    } else {
      ClickLink(MainMenu->ItemLinks()->Items(0));
      ASSERT_NE(FileMenuWindow(), nullptr);
    }
    RECT w;
    GetWindowRect(F->Handle(), &w);
    const RECT placed = c.Size ? RECT{w.left, w.top, w.right + 60, w.bottom + 40}
                               : RECT{w.left + 70, w.top + 50, w.right + 70, w.bottom + 50};
    hb->PlaceFromDesktop(reinterpret_cast<BackendWindowId>(F->Handle()), placed);
    Pump();
    EXPECT_EQ(FileMenuWindow(), nullptr);
    EXPECT_FALSE(dropDown->Shown());
    EXPECT_FALSE(F->BarManager1->HasBarInMenuMode());
    EXPECT_EQ(PixelsShownUnlikeAFullRepaint(F->Handle()), 0);
    hb->PlaceFromDesktop(reinterpret_cast<BackendWindowId>(F->Handle()), w);
    Pump();
  }
}

// The same for a floating menu bar, a window of its own that the window
// manager moves or sizes while one of its menus is open: the menu closes and
// the item it was opened from is drawn whole again.
TEST_F(BarsMenuTest, AMenuOpenWhileTheWindowManagerMovesOrSizesItsFloatingBarCloses) {
  TkxBar* MenuBar = F->BarManager1->Bars()->Items(0);
  MenuBar->SetFloatLeft(300);
  MenuBar->SetFloatTop(300);
  MenuBar->SetDockingStyle(dsNone);
  Pump();
  HideCaret(F->Edit1->Handle());
  for (const TkxBarManagerStyle Style : {bmsStandard, bmsOffice11})
    for (const bool Size : {false, true}) {
      SCOPED_TRACE(Size ? "sized" : "moved");
      SCOPED_TRACE(int(Style));
      F->BarManager1->SetStyle(Style);
      Pump();
      // a new style makes the bar's control anew
      TkxBarControl* Floating = MenuBar->Control();
      ASSERT_NE(Floating, nullptr);
      hb->AdvanceClock(2000);
      ClickLink(Floating->ItemLinks()->Items(1));
      ASSERT_NE(OpenMenu(Floating), nullptr);
      RECT w;
      GetWindowRect(Floating->Handle(), &w);
      const RECT placed = Size ? RECT{w.left, w.top, w.right + 40, w.bottom + 30}
                               : RECT{w.left + 120, w.top + 50, w.right + 120, w.bottom + 50};
      hb->PlaceFromDesktop(reinterpret_cast<BackendWindowId>(Floating->Handle()), placed);
      Pump();
      EXPECT_EQ(OpenMenu(Floating), nullptr);
      EXPECT_FALSE(F->BarManager1->HasBarInMenuMode());
      EXPECT_EQ(PixelsShownUnlikeAFullRepaint(Floating->Handle()), 0);
      hb->PlaceFromDesktop(reinterpret_cast<BackendWindowId>(Floating->Handle()), w);
      Pump();
    }
}

// A click on the item of an open menu closes the menu only in the standard
// style; the other styles leave it open.
TEST_F(BarsMenuTest, AClickOnTheItemOfAnOpenMenuClosesItOnlyInTheStandardStyle) {
  const struct {
    TkxBarManagerStyle Style;
    bool Closes;
  } Cases[] = {{bmsStandard, true}, {bmsEnhanced, false}, {bmsFlat, false}, {bmsOffice11, false}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(int(c.Style));
    F->BarManager1->SetStyle(c.Style);
    Pump();
    ClickLink(MainMenu->ItemLinks()->Items(0));
    ASSERT_NE(FileMenuWindow(), nullptr);
    ClickLink(MainMenu->ItemLinks()->Items(0));
    EXPECT_EQ(FileMenuWindow() == nullptr, c.Closes);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    EXPECT_EQ(FileMenuWindow(), nullptr);
    EXPECT_FALSE(F->BarManager1->HasBarInMenuMode());
  }
}

// The press that closes an open menu on its item, released away from the menu
// bar, leaves the bar taking the next click: the menu opens again.
TEST_F(BarsMenuTest, APressThatClosedTheMenuReleasedElsewhereLeavesTheMenuBarWorking) {
  F->BarManager1->SetStyle(bmsStandard);
  Pump();
  const TRect r = LinkScreenRect(MainMenu->ItemLinks()->Items(0));
  const TPoint at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  const TPoint away = F->ClientToScreen(TPoint{300, 250});
  hb->Click(at.x, at.y);
  Pump();
  ASSERT_NE(FileMenuWindow(), nullptr);
  hb->AdvanceClock(2000);
  hb->MouseDown(at.x, at.y);
  Pump();
  EXPECT_EQ(FileMenuWindow(), nullptr) << "the press closes the menu";
  hb->MouseMove(away.x, away.y);
  hb->MouseUp(away.x, away.y);
  Pump();
  hb->AdvanceClock(2000);
  hb->Click(at.x, at.y);
  Pump();
  EXPECT_NE(FileMenuWindow(), nullptr) << "the next click opens it again";
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
}

// A menu printed into a device context (the whole window, or its client area
// alone) looks as it does on the screen, frame included.
TEST_F(BarsMenuTest, APrintedMenuLooksAsItDoesOnTheScreen) {
  ClickLink(MainMenu->ItemLinks()->Items(0));
  TkxBarSubMenuControl* menu = FileMenuWindow();
  ASSERT_NE(menu, nullptr);
  TRect w = menu->GetWindowRect();
  TPoint c = menu->ClientToScreen(TPoint(0, 0));
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, w.Width(), w.Height());
  HGDIOBJ old = SelectObject(dc, bmp);
  struct Case {
    UINT Msg, Flags;
    TPoint Origin;
    int Width, Height;
  };
  for (Case k : {Case{WM_PRINT, PRF_NONCLIENT | PRF_CLIENT, TPoint(w.left, w.top), w.Width(), w.Height()},
                 Case{WM_PRINTCLIENT, PRF_CLIENT, c, menu->ClientWidth(), menu->ClientHeight()}}) {
    SCOPED_TRACE(k.Msg);
    PatBlt(dc, 0, 0, w.Width(), w.Height(), BLACKNESS);
    SendMessageA(menu->Handle(), k.Msg, WPARAM(dc), LPARAM(k.Flags));
    int differ = 0;
    for (int y = 0; y < k.Height; ++y)
      for (int x = 0; x < k.Width; ++x) {
        COLORREF p = GetPixel(dc, x, y);
        std::uint32_t rgb = std::uint32_t(GetRValue(p)) << 16 | std::uint32_t(GetGValue(p)) << 8 | GetBValue(p);
        differ += rgb != (hb->ScreenPixel(k.Origin.x + x, k.Origin.y + y) & 0xFFFFFF);
      }
    EXPECT_EQ(differ, 0);
  }
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

// A toolbar's menu opened by a click and left by Right: the selection moves
// on to the next button, and the toolbar stays in the part of menu mode where
// a menu opens as soon as its item is selected. The pointer arriving back on
// the item opens its menu, a press on that item closes it (as a press on an
// open menu's item on the menu bar does), and the next click opens it.
TEST_F(BarsMenuTest, AToolbarMenuLeftByRightOpensOnTheWayBackAndAClickTogglesIt) {
  for (TkxBarManagerStyle Style : {bmsXP, bmsOffice11}) {
    SCOPED_TRACE(int(Style));
    BarsFormTest::TearDown();
    BarsFormTest::SetUp();
    F->BarManager1->SetStyle(Style);
    // a floating toolbar of a button and a sub item, as the program's own
    while (Tools->Count() > 1) delete Tools->Items(Tools->Count() - 1);
    Tools->Add()->SetItem(F->RecentMenu);
    ToolsBar->SetFloatLeft(300);
    ToolsBar->SetFloatTop(200);
    ToolsBar->SetDockingStyle(dsNone);
    Pump();
    TkxBarControl* T = ToolsBar->Control();
    TkxBarItemLink* Recent = ToolLink(F->RecentMenu);
    ASSERT_NE(Recent->Control(), nullptr);
    const TRect R = LinkScreenRect(Recent);
    const TPoint P{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
    hb->MouseMove(P.x, P.y);
    hb->Click(P.x, P.y);
    Pump();
    ASSERT_NE(OpenMenu(T), nullptr);
    Key(VK_RIGHT);
    EXPECT_EQ(OpenMenu(T), nullptr);
    EXPECT_EQ(SelectedItemOf(T), F->CutButton);
    const TRect C = LinkScreenRect(ToolLink(F->CutButton));
    hb->MouseMove((C.left + C.right) / 2, (C.top + C.bottom) / 2);
    Pump();
    hb->MouseMove(P.x, P.y);
    Pump();
    EXPECT_NE(OpenMenu(T), nullptr) << "the pointer's arrival opens it";
    Wait(2000);  // no double click with the first
    hb->Click(P.x, P.y);
    Pump();
    EXPECT_EQ(OpenMenu(T), nullptr) << "the press on its open item closes it";
    Wait(2000);  // no double click
    hb->Click(P.x, P.y);
    Pump();
    EXPECT_NE(OpenMenu(T), nullptr) << "the next click opens it";
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  }
}
