// Moving the toolbars of the program's own windows with the mouse as the
// author does it: a bar dragged off its site floats; its caption dragged
// moves it, Esc ends the drag where the bar is, and a bar resting over an
// edge of the window docks there. A floating bar's edge sizes it. A menu torn
// off into a toolbar and brought back with Esc stays open, closes each way a
// menu closes and opens again. A bar moved along its site and laid out lower
// leaves nothing of its old row on the screen.
#include "app/tests/toolwindowtest.h"
#include "bars/tests/steps.h"
#include "platform/controls/tests/fullrepaint.h"

namespace {

// A window of the program and the toolbar moved in it.
struct TMoveCase {
  const char* Name;
  const char* FormClass;
  const char* Bar;
  bool Restored = false;  // the window restored from maximized, away from the frame's corner
};

class BarMoveBase : public ToolWindowTest {
 protected:
  TCustomForm* Window = nullptr;
  TkxBarManager* M = nullptr;
  TkxBar* Bar = nullptr;

  void TearDown() override {
    kxbartest::StopSteps();
    ToolWindowTest::TearDown();
  }
  void Run(std::vector<std::function<void()>> Steps) {
    hb->AdvanceClock(2000);  // never the second click of a double click
    kxbartest::RunSteps(*hb, std::move(Steps));
  }
  TkxBarControl* Tool() { return Bar->Control(); }
  // The first point along the bar's middle line (down it for a bar docked
  // at a side, along a floating bar's caption) that drags the bar.
  TPoint DragPoint() {
    const TRect w = Tool()->GetWindowRect();
    const bool vertical = Bar->DockingStyle() == dsLeft || Bar->DockingStyle() == dsRight;
    const TRect caption = Tool()->GetCaptionRect();
    const int mid = Bar->DockingStyle() == dsNone ? w.top + (caption.top + caption.bottom) / 2 : (w.top + w.bottom) / 2;
    for (int i = 1; i < (vertical ? w.Height() : w.Width()); ++i) {
      const TPoint p = vertical ? TPoint{(w.left + w.right) / 2, w.top + i} : TPoint{w.left + i, mid};
      SendMessageA(Tool()->Handle(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
      if (Tool()->HitCode() == HTCAPTION) return p;
    }
    ADD_FAILURE() << "no place drags the bar";
    return TPoint{w.left + 2, mid};
  }
  // Drags the bar off its site to a place in the middle of the frame.
  void FloatByDragging(TPoint To) {
    const TPoint g = DragPoint();
    Run({[=, this] { hb->MouseDown(g.x, g.y); },
         [=, this] { hb->MouseMove(g.x + 20, g.y + 40); },
         [=, this] { hb->MouseMove((g.x + To.x) / 2, (g.y + To.y) / 2); },
         [=, this] { hb->MouseMove(To.x, To.y); },
         [=, this] { hb->MouseUp(To.x, To.y); }});
  }
  static TPoint Centre(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
  // The detach strip of an open menu in screen coordinates.
  static TRect Strip(TkxBarSubMenuControl* Menu) {
    TRect d = Menu->GetDetachBarRect();
    TRect w = Menu->GetWindowRect();
    OffsetRect(&d, w.left, w.top);
    return d;
  }
};

class BarMoveTest : public BarMoveBase, public ::testing::WithParamInterface<TMoveCase> {
 protected:
  void OpenAndFloat() {
    OpenBarWindow(GetParam().FormClass, GetParam().Bar, Window, M, Bar);
    if (HasFatalFailure()) return;
    if (GetParam().Restored) {
      auto* child = dynamic_cast<TForm*>(Window);
      ASSERT_NE(child, nullptr);
      child->SetWindowState(wsNormal);
      child->SetBounds(60, 40, 800, 500);
      Pump();
      ASSERT_NE(Window->ClientToScreen({0, 0}), MainForm->ClientToScreen({0, 0}));
    }
    FloatByDragging({500, 400});
    ASSERT_EQ(Bar->DockingStyle(), dsNone);
    ASSERT_NE(Tool(), nullptr);
    ASSERT_TRUE(IsWindowVisible(Tool()->Handle()));
  }
};

TEST_P(BarMoveTest, EscEndsTheDragOfAFloatingBarWhereItIs) {
  OpenAndFloat();
  if (HasFatalFailure()) return;
  const TRect before = Tool()->GetWindowRect();
  const TPoint cap = DragPoint();
  Run({[=, this] { hb->MouseDown(cap.x, cap.y); },
       [=, this] { hb->MouseMove(cap.x + 30, cap.y + 60); },
       [=, this] { hb->Key(VK_ESCAPE); },
       [=, this] { hb->MouseMove(cap.x + 120, cap.y + 90); },
       [=, this] { hb->MouseUp(cap.x + 120, cap.y + 90); }});
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(Bar->DockingStyle(), dsNone);
  EXPECT_EQ(Tool()->GetWindowRect().left, before.left + 30);
  EXPECT_EQ(Tool()->GetWindowRect().top, before.top + 60);
  EXPECT_EQ(Bar->FloatLeft(), before.left + 30);
  EXPECT_EQ(Bar->FloatTop(), before.top + 60);
}

TEST_P(BarMoveTest, AFloatingBarRestingOverAnEdgeOfItsWindowDocksThere) {
  OpenAndFloat();
  if (HasFatalFailure()) return;
  TkxDockControl* top = M->Bars()->DockControls(dsTop);
  ASSERT_NE(top, nullptr);
  const TPoint cap = DragPoint();
  const TPoint site = Window->ClientToScreen({Window->ClientWidth() / 2, 2});
  TkxBarDockingStyle during = dsTop;
  std::vector<std::function<void()>> steps = {[=, this] { hb->MouseDown(cap.x, cap.y); },
                                              [=, this] { hb->MouseMove(cap.x + 10, cap.y - 10); },
                                              [=, this] { hb->MouseMove(site.x, site.y); },
                                              [&, this] { during = Bar->DockingStyle(); }};
  for (int i = 0; i < 10; ++i) steps.push_back([] {});
  steps.push_back([=, this] { hb->MouseUp(site.x, site.y); });
  Run(steps);
  EXPECT_EQ(during, dsNone) << "not before the bar rested over the site";
  EXPECT_EQ(Bar->DockingStyle(), dsTop);
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(Tool()->Parent(), top);
}

// The story window's 新建 menu on its left toolbar torn off into the docked
// toolbar above the text.
class BarTearOffTest : public BarMoveBase {
 protected:
  TkxBar* Left = nullptr;
  TkxBarItemLink* NewLink = nullptr;
  void SetUp() override {
    BarMoveBase::SetUp();
    OpenBarWindow("TStoryWrite", "leftToolbar", Window, M, Left);
    if (HasFatalFailure()) return;
    for (int i = 0; i < M->Bars()->Count(); ++i)
      if (M->Bars()->Items(i)->Name() == "ContectToobar") Bar = M->Bars()->Items(i);
    ASSERT_NE(Bar, nullptr);
    auto* sub = dynamic_cast<TkxBarSubItem*>(Window->FindComponent("kxBarSubItemNew"));
    ASSERT_NE(sub, nullptr);
    sub->SetDetachable(true);
    sub->SetDetachingBar(Bar->Index());
    for (int i = 0; i < Left->ItemLinks()->Count(); ++i)
      if (Left->ItemLinks()->Items(i)->Item() == sub) NewLink = Left->ItemLinks()->Items(i);
    ASSERT_NE(NewLink, nullptr);
  }
  // The pane of the left toolbar slides in when it is brought forward.
  void ShowLeftPane() {
    for (TWinControl* p = Left->DockControl(); p; p = p->Parent())
      if (auto* panel = dynamic_cast<TkxDockPanel*>(p)) {
        panel->Activate();
        break;
      }
    for (int i = 0; i < 40; ++i) Wait(50);
  }
  TkxBarSubMenuControl* OpenNewMenu() {
    ShowLeftPane();
    ClickAt(Centre(LinkScreenRect(NewLink)));
    return Left->Control()->ChildMenu();
  }
  // What a tear-off of the 新建 menu saw.
  struct TTearOff {
    bool Hot = false;          // the strip was hot under the mouse
    bool Floated = false;      // the toolbar floated before the button went up (or Esc came)
    bool WentWithEsc = false;  // after Esc the toolbar floated no more
    TkxBarSubMenuControl* Reopened = nullptr;  // the menu open after Esc
  };
  // Opens 新建 and drags its strip away with the button down; with Esc, Esc
  // comes while the button is down and the button goes up on the strip of
  // the menu open then; else the button goes up where the drag went.
  TTearOff TearOff(bool Esc) {
    TTearOff t;
    TkxBarSubMenuControl* menu = OpenNewMenu();
    if (!menu) return t;
    const TRect strip = Strip(menu);
    const TPoint c = Centre(strip);
    hb->MouseMove(c.x, c.y);
    Pump();
    t.Hot = menu->DetachBarHot();
    if (!t.Hot) return t;
    const TPoint away{c.x + 30, strip.bottom + 80};
    auto floating = [this] { return Bar->Visible() && Bar->DockingStyle() == dsNone; };
    std::vector<std::function<void()>> steps = {[=, this] { hb->MouseDown(c.x, c.y); },
                                                [=, this] { hb->MouseMove(away.x, away.y); },
                                                [&] { t.Floated = floating(); }};
    TPoint up = away;
    if (Esc) {
      steps.push_back([this] { hb->Key(VK_ESCAPE); });
      steps.push_back([&, this] {
        t.WentWithEsc = !floating();
        t.Reopened = Left->Control()->ChildMenu();
        if (t.Reopened) up = Centre(Strip(t.Reopened));
        hb->MouseMove(up.x, up.y);
      });
    }
    steps.push_back([&, this] { hb->MouseUp(up.x, up.y); });
    Run(steps);
    return t;
  }
};

// Torn off, then Esc while the button is still down: the torn-off bar goes
// back, the menu opens again, and the button going up on its strip leaves it
// open.
TEST_F(BarTearOffTest, EscTornOffReopensTheMenuAndTheReleaseLeavesItOpen) {
  ASSERT_EQ(Bar->DockingStyle(), dsTop);
  const TTearOff t = TearOff(true);
  ASSERT_TRUE(t.Hot);
  EXPECT_TRUE(t.Floated) << "torn off";
  EXPECT_TRUE(t.WentWithEsc) << "the torn-off bar stayed";
  ASSERT_NE(t.Reopened, nullptr) << "Esc opens the menu again";
  EXPECT_EQ(Left->Control()->ChildMenu(), t.Reopened) << "the menu closed on the release";
  if (Left->Control()->ChildMenu()) {
    EXPECT_TRUE(IsWindowVisible(t.Reopened->Handle()));
  }
  EXPECT_FALSE(M->DetachingMenu());
  EXPECT_EQ(GetCapture(), nullptr);
}

// After Esc has opened the torn-off menu again, each way of closing it
// closes it, and a click on 新建 opens it again, torn off once more too.
TEST_F(BarTearOffTest, TheMenuOpenedAgainByEscClosesEachWayAndOpensAgain) {
  auto* newButton = dynamic_cast<TkxBarItem*>(Window->FindComponent("kxBarButtonNew"));
  ASSERT_NE(newButton, nullptr);
  struct Case {
    const char* Name;
    std::function<void(TkxBarSubMenuControl*)> Close;
  } cases[] = {
      {"a click outside", [this](TkxBarSubMenuControl* m) {
         // below the menu, in the pane that holds the toolbar (elsewhere the pane would slide away)
         TWinControl* pane = Left->DockControl()->Parent();
         const TRect w = m->GetWindowRect();
         const TPoint p = pane->ClientToScreen({pane->Width() / 2, pane->Height() - 10});
         ASSERT_GT(p.y, w.bottom);
         ClickAt(p);
       }},
      {"Esc", [this](TkxBarSubMenuControl*) {
         hb->Key(VK_ESCAPE);
         Pump();
       }},
      {"a click on 新建", [this](TkxBarSubMenuControl*) { ClickAt(Centre(LinkScreenRect(NewLink))); }},
      {"a pick", [&, this](TkxBarSubMenuControl* m) {
         TkxBarItemLink* pick = nullptr;
         for (int i = 0; i < m->ItemLinks()->Count(); ++i)
           if (m->ItemLinks()->Items(i)->Item() == newButton) pick = m->ItemLinks()->Items(i);
         ASSERT_NE(pick, nullptr);
         AnswerCancel();  // the name of the new novel is asked
         ClickAt(Centre(LinkScreenRect(pick)));
         EXPECT_EQ(PendingDialogAnswers(), 0) << "the item was chosen";
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    const TTearOff t = TearOff(true);
    ASSERT_NE(t.Reopened, nullptr);
    ASSERT_EQ(Left->Control()->ChildMenu(), t.Reopened);
    k.Close(t.Reopened);
    Pump();
    EXPECT_EQ(Left->Control()->ChildMenu(), nullptr) << "the menu stayed open";
    EXPECT_FALSE(Bar->Visible() && Bar->DockingStyle() == dsNone);
    // open again, and torn off again it floats
    hb->Key(VK_ESCAPE);
    Pump();
    const TTearOff again = TearOff(false);
    ASSERT_TRUE(again.Hot) << "the menu does not open again";
    EXPECT_TRUE(Bar->Visible() && Bar->DockingStyle() == dsNone) << "not torn off again";
    EXPECT_EQ(Left->Control()->ChildMenu(), nullptr);
    // docked back for the next way
    Bar->SetVisible(false);
    Bar->SetDockingStyleAndControl(dsTop, Bar->DockedDockControl());
    Bar->SetVisible(true);
    Pump();
  }
}

// The frame's main menu floated by a double click on its grip lies at the
// top left corner of the screen; a press on its left edge sizes it, and
// the sizing ends with the release, or with Esc where it began.
TEST_F(BarMoveBase, TheFloatingMainMenuSizedFromItsLeftEdgeEndsOnReleaseOrEsc) {
  OpenBarWindow("TMainForm", "Main Menu", Window, M, Bar);
  if (HasFatalFailure()) return;
  const TPoint grip = DragPoint();
  hb->AdvanceClock(2000);
  hb->DoubleClick(grip.x, grip.y);
  Pump();
  ASSERT_EQ(Bar->DockingStyle(), dsNone);
  const TRect start = Tool()->GetWindowRect();
  ASSERT_EQ(start.left, 0);
  const TPoint edge{0, start.bottom - 8};
  ASSERT_EQ(SendMessageA(Tool()->Handle(), WM_NCHITTEST, 0, MAKELPARAM(edge.x, edge.y)), HTLEFT);
  struct Case {
    const char* Name;
    bool Esc;
  } cases[] = {{"Esc", true}, {"release", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    const TRect before = Tool()->GetWindowRect();
    std::vector<std::function<void()>> steps = {[=, this] { hb->MouseMove(edge.x, edge.y); },
                                                [=, this] { hb->MouseDown(edge.x, edge.y); },
                                                [=, this] { hb->MouseMove(edge.x + 10, edge.y + 2); }};
    if (k.Esc) steps.push_back([this] { hb->Key(VK_ESCAPE); });
    steps.push_back([=, this] { hb->MouseMove(edge.x + 39, edge.y + 9); });
    steps.push_back([=, this] { hb->MouseUp(edge.x + 39, edge.y + 9); });
    Run(steps);
    EXPECT_EQ(GetCapture(), nullptr);
    const TRect after = Tool()->GetWindowRect();
    if (k.Esc) {
      EXPECT_EQ(after, before);
    } else {
      EXPECT_GT(after.left, before.left);
      EXPECT_EQ(after.right, before.right);
      EXPECT_EQ(Bar->FloatLeft(), after.left);
    }
  }
}

// The frame's main menu floated, 工程 opened and 查找 chosen from it: the
// find window opens maximized and its buttons join the menu's last row, clear
// of every item, so that any point of 工程 opens its menu again.
TEST_F(BarMoveBase, TheChildButtonsOfAFloatingMainMenuLieOnItsLastRowClearOfItsItems) {
  OpenBarWindow("TMainForm", "Main Menu", Window, M, Bar);
  if (HasFatalFailure()) return;
  W->Close();
  Pump();
  const TPoint grip = DragPoint();
  hb->AdvanceClock(2000);
  hb->DoubleClick(grip.x, grip.y);
  Pump();
  ASSERT_EQ(Bar->DockingStyle(), dsNone);
  auto linkOf = [this](TkxBarItem* Item) -> TkxBarItemLink* {
    for (int i = 0; i < Bar->ItemLinks()->Count(); ++i)
      if (Bar->ItemLinks()->Items(i)->Item() == Item) return Bar->ItemLinks()->Items(i);
    return nullptr;
  };
  ASSERT_NE(linkOf(MainForm->ProjectMenu), nullptr);
  hb->AdvanceClock(2000);
  ClickAt(Centre(LinkScreenRect(linkOf(MainForm->ProjectMenu))));
  TkxBarSubMenuControl* menu = Tool()->ChildMenu();
  ASSERT_NE(menu, nullptr);
  TkxBarItemLink* find = nullptr;
  for (int i = 0; i < menu->ItemLinks()->Count(); ++i)
    if (menu->ItemLinks()->Items(i)->Item() == MainForm->kxBarButton10) find = menu->ItemLinks()->Items(i);
  ASSERT_NE(find, nullptr);
  hb->AdvanceClock(2000);
  ClickAt(Centre(LinkScreenRect(find)));
  ASSERT_EQ(Tool()->ChildMenu(), nullptr);
  ASSERT_TRUE(IsZoomed(M->GetActiveMDIChild()));
  ASSERT_TRUE(Tool()->HasMDIButtons());
  // the links' places in the bar's client area
  const TPoint origin = Tool()->ClientToScreen({0, 0});
  auto clientRect = [&](TkxBarItemLink* L) {
    TRect r = LinkScreenRect(L);
    OffsetRect(&r, -origin.x, -origin.y);
    return r;
  };
  TkxBarItemLink* project = linkOf(MainForm->ProjectMenu);
  TkxBarItemLink* help = linkOf(MainForm->HelpMenu);
  ASSERT_GT(clientRect(help).top, clientRect(project).top) << "the menu wraps to a second row";
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const TRect b = Tool()->GetMDIButtonRect(k);
    EXPECT_GE(b.top, clientRect(help).top - 2) << "on the last row";
    for (int i = 0; i < Bar->ItemLinks()->Count(); ++i) {
      TRect r = clientRect(Bar->ItemLinks()->Items(i)), x;
      EXPECT_FALSE(IntersectRect(&x, &r, &b)) << "over link " << i;
    }
  }
  // a press anywhere on 工程 opens it, its corner nearest the buttons too
  const TRect p = LinkScreenRect(project);
  hb->AdvanceClock(2000);
  ClickAt({p.right - 2, p.bottom - 2});
  EXPECT_NE(Tool()->ChildMenu(), nullptr) << "工程 does not open again";
  EXPECT_TRUE(IsZoomed(M->GetActiveMDIChild()));
}

// The template window opened after the XP look was chosen in the frame: its
// right toolbar, which holds the template picker, is dragged along its site
// by its grip and laid out lower than it was opened. The screen shows what a
// full repaint shows: the picker's place, still as high as the old row while
// the bar's frame was painted, kept no line of the old row over the frame.
TEST_F(BarMoveBase, ThePickerBarOfTheTemplateWindowMovedAlongItsSiteKeepsNoLineOfItsOldRow) {
  AddNodes({{1, 0, "甲"}, {2, 1, "乙"}});
  ASSERT_NE(Open(), nullptr);
  MainForm->SetBounds(0, 0, 1000, 700);
  Pump();
  MainForm->kxBarButtonXPView->Click();
  Pump();
  MainForm->StoryDesignMenu->Click();
  Pump();
  for (int i = 0; i < Application->ComponentCount(); ++i)
    if (Application->Components(i)->ClassName() == "TStoryDesigner")
      Window = dynamic_cast<TCustomForm*>(Application->Components(i));
  ASSERT_NE(Window, nullptr);
  for (int i = 0; i < Window->ComponentCount() && !M; ++i) M = dynamic_cast<TkxBarManager*>(Window->Components(i));
  ASSERT_NE(M, nullptr);
  Bar = M->BarByName("rightToolBar");
  ASSERT_NE(Bar, nullptr);
  ASSERT_NE(Tool(), nullptr);
  ASSERT_EQ(PixelsUnlikeAFullRepaint(MainForm->Handle()), 0);
  const int high = Tool()->Height();
  const TPoint g = DragPoint();
  Run({[=, this] { hb->MouseDown(g.x, g.y); },
       [=, this] { hb->MouseMove(g.x + 21, g.y + 10); },
       [=, this] { hb->MouseUp(g.x + 21, g.y + 10); }});
  ASSERT_EQ(Bar->DockControl(), Tool()->Parent()) << "still on its site";
  ASSERT_LT(Tool()->Height(), high) << "the row this test is about: laid out lower than it was opened";
  EXPECT_EQ(PixelsUnlikeAFullRepaint(MainForm->Handle()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, BarMoveTest,
    ::testing::Values(TMoveCase{"Frame", "TMainForm", "Main Menu"},
                      TMoveCase{"StoryWindow", "TStoryWrite", "ContectToobar"},
                      TMoveCase{"StoryWindowChart", "TStoryWrite", "图形"},
                      TMoveCase{"StoryWindowRestored", "TStoryWrite", "ContectToobar", true},
                      TMoveCase{"StoryDesignWindow", "TStoryModuleDesigner", "RightText"},
                      TMoveCase{"TemplateWindow", "TStoryDesigner", "RightGraphics"},
                      TMoveCase{"NarrativeWindow", "TMetaDataForm", "图形"},
                      TMoveCase{"DesignWindow", "TSystemModuleForm", "RightToolBar"}),
    [](const ::testing::TestParamInfo<TMoveCase>& I) { return std::string(I.param.Name); });

}  // namespace
