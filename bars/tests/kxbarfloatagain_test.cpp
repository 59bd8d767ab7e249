// A floating toolbar dragged by its caption again after a drag ended by Esc,
// and with Ctrl held while it rests over a site: it docks only after resting
// over the site without Ctrl, every time.
#include "bars/tests/kxbartest.h"

class FloatingDragAgainTest : public BarsFormTest {
 protected:
  TkxBarControl* Tool() { return ToolsBar->Control(); }
  TPoint CaptionPoint() {
    TRect w = Tool()->GetWindowRect();
    TRect c = Tool()->GetCaptionRect();
    return TPoint{w.left + c.left + 8, w.top + (c.top + c.bottom) / 2};
  }
  void FloatAt(int X, int Y) {
    ToolsBar->SetFloatLeft(X);
    ToolsBar->SetFloatTop(Y);
    ToolsBar->SetDockingStyle(dsNone);
    Pump();
  }
  static void Rest(std::vector<std::function<void()>>& Steps, int Ticks, FloatingDragAgainTest* T) {
    for (int i = 0; i < Ticks; ++i) Steps.push_back([T] { T->Wait(10); });
  }
  // Presses on the caption, moves a little, then to Target; Between runs
  // there (keys), then it rests Ticks ticks and is released.
  void DragTo(TPoint Target, int Ticks, const std::function<void(std::vector<std::function<void()>>&)>& Between = {}) {
    const TPoint cap = CaptionPoint();
    hb->AdvanceClock(2000);
    std::vector<std::function<void()>> steps;
    steps.push_back([=, this] { hb->MouseDown(cap.x, cap.y); });
    Rest(steps, 2, this);
    steps.push_back([=, this] { hb->MouseMove(cap.x + 5, cap.y); });
    Rest(steps, 2, this);
    steps.push_back([=, this] { hb->MouseMove(Target.x, Target.y); });
    if (Between) Between(steps);
    Rest(steps, Ticks, this);
    steps.push_back([=, this] { hb->MouseUp(Target.x, Target.y); });
    Rest(steps, 2, this);
    RunSteps(steps);
  }
};

TEST_F(FloatingDragAgainTest, AfterADragEndedByEscTheNextDragRestingOverASiteDocks) {
  FloatAt(300, 400);
  const TPoint site = F->ClientToScreen({200, 2});
  // the first drag ended by Esc over the site, before the wait is over
  DragTo(site, 2, [this](auto& steps) {
    steps.push_back([this] { hb->KeyDown(VK_ESCAPE); });
    steps.push_back([this] { hb->KeyUp(VK_ESCAPE); });
  });
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(ToolsBar->DockingStyle(), dsNone) << "Esc before the wait ended: floating";
  EXPECT_FALSE(F->BarManager1->Bars()->Moving());
  EXPECT_EQ(GetCapture(), nullptr);
  Pump();
  Wait(2000);
  EXPECT_EQ(ToolsBar->DockingStyle(), dsNone) << "no docking wait left over after Esc";
  // the second drag rests over the site and docks
  FloatAt(300, 400);
  DragTo(site, 45);
  EXPECT_EQ(ToolsBar->DockingStyle(), dsTop) << "the second drag";
  EXPECT_FALSE(F->BarManager1->Bars()->Moving());
  // floated again and dragged a third time
  FloatAt(300, 400);
  DragTo(site, 45);
  EXPECT_EQ(ToolsBar->DockingStyle(), dsTop) << "the third drag";
}

TEST_F(FloatingDragAgainTest, CtrlHeldWhileRestingOverASiteKeepsTheBarFloatingAndItsReleaseDocks) {
  FloatAt(300, 400);
  const TPoint site = F->ClientToScreen({200, 2});
  // Ctrl pressed over the site and held through the rest
  DragTo(site, 45, [this](auto& steps) { steps.push_back([this] { hb->KeyDown(VK_CONTROL); }); });
  hb->KeyUp(VK_CONTROL);
  Pump();
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(ToolsBar->DockingStyle(), dsNone) << "Ctrl held: floating";
  // Ctrl pressed and let go over the site, then the rest
  FloatAt(300, 400);
  DragTo(site, 45, [this](auto& steps) {
    steps.push_back([this] { hb->KeyDown(VK_CONTROL); });
    for (int i = 0; i < 3; ++i) steps.push_back([this] { Wait(10); });
    steps.push_back([this] { hb->KeyUp(VK_CONTROL); });
  });
  EXPECT_EQ(ToolsBar->DockingStyle(), dsTop) << "Ctrl let go, then the rest";
  EXPECT_FALSE(F->BarManager1->Bars()->Moving());
  EXPECT_EQ(GetCapture(), nullptr);
}

// Released over a site before the docking wait is over, the bar stays
// floating where it was let go, and no wait fires afterwards.
TEST_F(FloatingDragAgainTest, ReleasedOverASiteBeforeTheWaitEndsTheBarStaysFloating) {
  FloatAt(300, 400);
  const TPoint site = F->ClientToScreen({200, 2});
  F->BarManager1->SetWaitForDockingTime(200);
  const int wait = F->BarManager1->WaitForDockingTime();
  ASSERT_EQ(wait, 200);
  DragTo(site, 3);
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(ToolsBar->DockingStyle(), dsNone) << "released before the wait";
  EXPECT_FALSE(F->BarManager1->Bars()->Moving());
  Wait(wait * 3);
  EXPECT_EQ(ToolsBar->DockingStyle(), dsNone) << "no wait fires after the release";
  // the second drag rests long enough and docks
  FloatAt(300, 400);
  DragTo(site, 45);
  EXPECT_EQ(ToolsBar->DockingStyle(), dsTop);
}

// A floating bar pressed at the left end of its caption, after a grip drag
// into the client area, also one that took it past the left site on the way:
// the row there could not hold it whole, but the floating window has no row,
// so the caption is the caption all along. The drag released over the top site at
// once keeps it floating, the next one resting there docks it, and one ended
// by Esc leaves it where it was then.
class CaptionAgainTest : public FloatingDragAgainTest {
 protected:
  void SetUp() override {
    FloatingDragAgainTest::SetUp();
    F->BarManager1->SetWaitForDockingTime(300);
  }
  // Presses the docked bar's grip, moves 5 px, then on into the client area
  // and lets go there: straight, in steps as a hand moves, or over the left
  // site on the way, where the bar docks for a moment and its row cuts it off.
  void FloatByGrip(bool PastTheLeftSite) {
    TRect w = Tool()->GetWindowRect();
    const TPoint g{w.left + 3, (w.top + w.bottom) / 2};
    const TPoint left = F->ClientToScreen({10, 120}), to = F->ClientToScreen({300, 140});
    bool wentLeft = false;
    hb->AdvanceClock(2000);
    std::vector<std::function<void()>> steps;
    steps.push_back([=, this] { hb->MouseDown(g.x, g.y); });
    steps.push_back([=, this] { hb->MouseMove(g.x + 5, g.y); });
    if (PastTheLeftSite) {
      steps.push_back([=, this] { hb->MouseMove(left.x, left.y); });
    } else {
      for (int i = 1; i < 8; ++i)
        steps.push_back([=, this] { hb->MouseMove(g.x + 5 + (to.x - g.x - 5) * i / 8, g.y + (to.y - g.y) * i / 8); });
    }
    steps.push_back([&, this] { wentLeft = Tool() && Tool()->DockingStyle() == dsLeft; });
    steps.push_back([=, this] { hb->MouseMove(to.x, to.y); });
    steps.push_back([=, this] { hb->MouseUp(to.x, to.y); });
    RunSteps(steps);
    EXPECT_EQ(wentLeft, PastTheLeftSite) << "the bar went into the left site on the way";
  }
  void FloatByGripPastTheLeftSite() { FloatByGrip(true); }
  // The top site's point the bar is taken to.
  TPoint SitePoint() { return TPoint{F->Left() + 200, F->ClientToScreen({0, 0}).y + 4}; }
  // Presses at (Dx, Dy) of the window rectangle, moves 5 px, then to Target,
  // rests Ticks ticks of 10 ms and lets go.
  void CaptionDrag(TPoint D, TPoint Target, int Ticks) {
    TRect w = Tool()->GetWindowRect();
    const TPoint p{w.left + D.x, w.top + D.y};
    hb->AdvanceClock(2000);
    std::vector<std::function<void()>> steps;
    steps.push_back([=, this] { hb->MouseDown(p.x, p.y); });
    steps.push_back([=, this] { hb->MouseMove(p.x + 5, p.y); });
    steps.push_back([=, this] { hb->MouseMove(Target.x, Target.y); });
    Rest(steps, Ticks, this);
    steps.push_back([=, this] { hb->MouseUp(Target.x, Target.y); });
    RunSteps(steps);
  }
  // Presses at (Dx, Dy), moves by (30, 60), Esc, moves to (90, 90) from the
  // press and lets go.
  void CaptionDragEndedByEsc(TPoint D) {
    TRect w = Tool()->GetWindowRect();
    const TPoint p{w.left + D.x, w.top + D.y};
    hb->AdvanceClock(2000);
    std::vector<std::function<void()>> steps;
    steps.push_back([=, this] { hb->MouseDown(p.x, p.y); });
    steps.push_back([=, this] { hb->MouseMove(p.x + 30, p.y + 60); });
    steps.push_back([this] { hb->KeyDown(VK_ESCAPE); });
    steps.push_back([this] { hb->KeyUp(VK_ESCAPE); });
    steps.push_back([=, this] { hb->MouseMove(p.x + 90, p.y + 90); });
    steps.push_back([=, this] { hb->MouseUp(p.x + 90, p.y + 90); });
    RunSteps(steps);
  }
};

TEST_F(CaptionAgainTest, PressedAtTheCaptionsLeftEndAfterAGripDragIntoTheClientArea) {
  for (const bool pastTheLeftSite : {false, true})
  for (const TPoint d : {TPoint{12, 8}, TPoint{30, 6}}) {
    SCOPED_TRACE(testing::Message() << (pastTheLeftSite ? "floated past the left site, " : "floated straight, ")
                                    << "pressed at " << d.x << "," << d.y);
    ToolsBar->SetDockingStyle(dsTop);
    Pump();
    FloatByGrip(pastTheLeftSite);
    ASSERT_NE(Tool(), nullptr);
    ASSERT_EQ(ToolsBar->DockingStyle(), dsNone);
    // released over the site at once: floating, under the pointer
    CaptionDrag(d, SitePoint(), 0);
    ASSERT_EQ(ToolsBar->DockingStyle(), dsNone);
    TRect w = Tool()->GetWindowRect();
    EXPECT_EQ(TPoint(w.left + d.x, w.top + d.y), SitePoint()) << "the window follows the pointer";
    // resting over the site: docked at the top
    CaptionDrag(d, SitePoint(), 45);
    EXPECT_EQ(ToolsBar->DockingStyle(), dsTop);
    EXPECT_FALSE(F->BarManager1->Bars()->Moving());
    // floated the same way again, a drag ended by Esc stays where Esc left it
    FloatByGrip(pastTheLeftSite);
    ASSERT_EQ(ToolsBar->DockingStyle(), dsNone);
    const TRect before = Tool()->GetWindowRect();
    CaptionDragEndedByEsc(d);
    ASSERT_NE(Tool(), nullptr);
    EXPECT_EQ(ToolsBar->DockingStyle(), dsNone);
    EXPECT_EQ(Tool()->GetWindowRect().left - before.left, 30);
    EXPECT_EQ(Tool()->GetWindowRect().top - before.top, 60);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

// Every point of the floating caption that is no button of its own drags the
// bar: the ends, the top and bottom rows, the band down to the items, and
// beside the close button and, in the style that shows one there, the mark.
// The bar was floated by a grip drag past the left site first. Each point is
// pressed, moved by (5, 3) and back, and let go: the window follows, also
// after the many drags before it.
TEST_F(CaptionAgainTest, EveryCaptionPointThatIsNoButtonDragsTheBar) {
  for (TkxBarManagerStyle style : {bmsStandard, bmsEnhanced}) {
    SCOPED_TRACE(style == bmsStandard ? "standard" : "enhanced");
    F->BarManager1->SetStyle(style);
    ToolsBar->SetDockingStyle(dsTop);
    Pump();
    FloatByGripPastTheLeftSite();
    ASSERT_NE(Tool(), nullptr);
    ASSERT_EQ(ToolsBar->DockingStyle(), dsNone);
    const TRect w0 = Tool()->GetWindowRect();
    const TRect cap = Tool()->GetCaptionRect(), close = Tool()->GetCloseButtonRect(true);
    const int clientTop = Tool()->ClientToScreen(TPoint{0, 0}).y - w0.top;
    // the enhanced caption carries the mark at its left end: 13 pixels of it
    const TRect mark = style == bmsEnhanced ? TRect{cap.left, cap.top, cap.left + 13, cap.bottom} : TRect{};
    int pressed = 0;
    std::string missed;
    for (int y = cap.top; y < clientTop; ++y)
      for (int x = cap.left; x < cap.right; ++x) {
        const TPoint d{x, y};
        if (PtInRect(&close, POINT{x, y}) || PtInRect(&mark, POINT{x, y})) continue;
        const TRect w = Tool()->GetWindowRect();
        const TPoint p{w.left + x, w.top + y};
        TRect during{};
        hb->AdvanceClock(2000);
        std::vector<std::function<void()>> steps;
        steps.push_back([=, this] { hb->MouseDown(p.x, p.y); });
        steps.push_back([=, this] { hb->MouseMove(p.x + 5, p.y + 3); });
        steps.push_back([&, this] { during = Tool()->GetWindowRect(); });
        steps.push_back([=, this] { hb->MouseMove(p.x, p.y); });
        steps.push_back([=, this] { hb->MouseUp(p.x, p.y); });
        RunSteps(steps);
        ++pressed;
        if (during.left != w.left + 5 || during.top != w.top + 3 || !(Tool()->GetWindowRect() == w))
          if (missed.size() < 200) missed += " (" + std::to_string(d.x) + "," + std::to_string(d.y) + ")";
      }
    EXPECT_GT(pressed, cap.Width() * cap.Height() / 2);
    EXPECT_EQ(missed, "") << "caption points that did not drag the bar";
    EXPECT_EQ(ToolsBar->DockingStyle(), dsNone);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

// Pressed at points all over the caption (its ends, its top and bottom rows,
// beside the buttons), the floating bar floated by a grip drag past the left
// site moves three times in a row; released over the top site at once it
// stays floating, resting there it docks; floated again, a drag ended by Esc
// stays where Esc left it, and the drag after that docks again.
TEST_F(CaptionAgainTest, DraggedRepeatedlyFromPointsAllOverTheCaption) {
  struct TPointCase {
    const char* Where;
    std::function<TPoint(const TRect& Cap, const TRect& Close, int ClientTop)> At;
  };
  const TPointCase points[] = {
      {"at 12,8", [](const TRect&, const TRect&, int) { return TPoint{12, 8}; }},
      {"at 30,6", [](const TRect&, const TRect&, int) { return TPoint{30, 6}; }},
      {"top left", [](const TRect& C, const TRect&, int) { return TPoint{C.left, C.top}; }},
      {"bottom left", [](const TRect& C, const TRect&, int T) { return TPoint{C.left, T - 1}; }},
      {"right of the enhanced mark", [](const TRect& C, const TRect&, int) { return TPoint{C.left + 13, C.top + 2}; }},
      {"middle", [](const TRect& C, const TRect&, int) { return TPoint{(C.left + C.right) / 2, (C.top + C.bottom) / 2}; }},
      {"left of the close button", [](const TRect&, const TRect& X, int) { return TPoint{X.left - 1, (X.top + X.bottom) / 2}; }},
      {"below the close button", [](const TRect&, const TRect& X, int) { return TPoint{X.left + 2, X.bottom}; }},
      {"right of the close button", [](const TRect& C, const TRect&, int) { return TPoint{C.right - 1, C.top + 3}; }},
      {"bottom right", [](const TRect& C, const TRect&, int T) { return TPoint{C.right - 1, T - 1}; }},
  };
  for (TkxBarManagerStyle style : {bmsStandard, bmsEnhanced}) {
    F->BarManager1->SetStyle(style);
    for (const TPointCase& c : points) {
      SCOPED_TRACE(testing::Message() << (style == bmsStandard ? "standard, " : "enhanced, ") << c.Where);
      ToolsBar->SetDockingStyle(dsTop);
      Pump();
      FloatByGripPastTheLeftSite();
      ASSERT_NE(Tool(), nullptr);
      ASSERT_EQ(ToolsBar->DockingStyle(), dsNone);
      const int clientTop = Tool()->ClientToScreen(TPoint{0, 0}).y - Tool()->GetWindowRect().top;
      const TRect cap = Tool()->GetCaptionRect();
      const TPoint d = c.At(cap, Tool()->GetCloseButtonRect(true), clientTop);
      // the enhanced caption's mark, 13 pixels at its left end, is a button:
      // a click there opens the hidden items' window and moves nothing
      const TRect mark{cap.left, cap.top, cap.left + 13, cap.bottom};
      if (style == bmsEnhanced && PtInRect(&mark, POINT{d.x, d.y})) {
        const TRect w = Tool()->GetWindowRect();
        bool opened = false;
        hb->AdvanceClock(2000);
        std::vector<std::function<void()>> steps;
        steps.push_back([=, this] { hb->MouseDown(w.left + d.x, w.top + d.y); });
        steps.push_back([=, this] { hb->MouseUp(w.left + d.x, w.top + d.y); });
        steps.push_back([&, this] { opened = Tool()->QuickControl() != nullptr; });
        steps.push_back([this] { hb->Key(VK_ESCAPE); });
        RunSteps(steps);
        EXPECT_TRUE(opened) << "the mark opens its window";
        EXPECT_TRUE(Tool()->GetWindowRect() == w);
        EXPECT_EQ(Tool()->QuickControl(), nullptr);
        continue;
      }
      // three moves in a row inside the client area
      int move = 0;
      for (const TPoint by : {TPoint{40, 50}, TPoint{-30, 40}, TPoint{60, -20}}) {
        SCOPED_TRACE(++move);
        const TRect w = Tool()->GetWindowRect();
        const TPoint to{w.left + d.x + by.x, w.top + d.y + by.y};
        CaptionDrag(d, to, 2);
        ASSERT_EQ(ToolsBar->DockingStyle(), dsNone);
        EXPECT_EQ(Tool()->GetWindowRect().left, to.x - d.x);
        EXPECT_EQ(Tool()->GetWindowRect().top, to.y - d.y);
      }
      CaptionDrag(d, SitePoint(), 0);
      ASSERT_EQ(ToolsBar->DockingStyle(), dsNone) << "released at once";
      EXPECT_EQ(Tool()->GetWindowRect().left, SitePoint().x - d.x);
      CaptionDrag(d, SitePoint(), 45);
      EXPECT_EQ(ToolsBar->DockingStyle(), dsTop) << "rested over the site";
      FloatByGripPastTheLeftSite();
      ASSERT_EQ(ToolsBar->DockingStyle(), dsNone);
      const TRect before = Tool()->GetWindowRect();
      CaptionDragEndedByEsc(d);
      ASSERT_EQ(ToolsBar->DockingStyle(), dsNone);
      EXPECT_EQ(Tool()->GetWindowRect().left - before.left, 30) << "Esc";
      EXPECT_EQ(Tool()->GetWindowRect().top - before.top, 60) << "Esc";
      CaptionDrag(d, SitePoint(), 45);
      EXPECT_EQ(ToolsBar->DockingStyle(), dsTop) << "after Esc, rested over the site";
      EXPECT_FALSE(F->BarManager1->Bars()->Moving());
      EXPECT_EQ(GetCapture(), nullptr);
    }
  }
}
