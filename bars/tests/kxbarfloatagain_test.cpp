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
