// Pop-up windows: placement beside the anchor with flipping and clamping, the
// frame widths around the children, and closing on an outside click.
#include "framework/uxpopup.h"

#include "framework/uxlookandfeel.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/controls/tests/ctltest.h"

namespace {

// Fixed 1000 by 800 area for every point, so the expected positions below don't depend on the real
// screen.
TRect WorkArea(const TPoint&) { return TRect{0, 0, 1000, 800}; }

// The calculation takes the work area as a callback, so the cases need no window. On the axis of
// the direction the pop-up flips to the other side of the anchor when it doesn't fit and there is
// more room there; on the other axis it is shifted into the area. With the anchor's bottom at 700,
// a height of 200 would reach 900, past 800, so it opens at 680 - 200 = 480.
TEST(PopupPosition, FlipsAndClamps) {
  struct Case {
    const char* name;
    TRect anchor;
    TSize size;
    TuxPopupDirection dir;
    // Along the direction's axis palFar means below or right of the anchor and palNear above or
    // left; across it they line up the far or near edges. Right-aligned gives 200 - 150 = 50.
    TuxPopupAlignment h, v;
    // Expected top left corner. A pop-up wider than the area keeps its left edge at 0 instead of
    // going to 1000 - 1200 = -200.
    TPoint want;
  } cases[] = {
      {"below the anchor", {100, 100, 200, 120}, {150, 200}, pdrVertical, palNear, palFar, {100, 120}},
      {"no room below, more above: opens above", {100, 680, 200, 700}, {150, 200}, pdrVertical, palNear, palFar,
       {100, 480}},
      // Only 50 pixels above: stays below, sticking out, not clamped vertically.
      {"more room below: stays below", {100, 50, 200, 700}, {150, 200}, pdrVertical, palNear, palFar, {100, 700}},
      {"right edge shifted in", {900, 100, 980, 120}, {150, 200}, pdrVertical, palNear, palFar, {850, 120}},
      {"right-aligned", {100, 100, 200, 120}, {150, 200}, pdrVertical, palFar, palFar, {50, 120}},
      {"centred", {100, 100, 200, 120}, {50, 20}, pdrVertical, palCenter, palCenter, {125, 100}},
      {"above", {100, 300, 200, 320}, {150, 200}, pdrVertical, palNear, palNear, {100, 100}},
      {"horizontal, right of it", {100, 100, 200, 120}, {150, 200}, pdrHorizontal, palFar, palNear, {200, 100}},
      {"horizontal, flips left", {800, 100, 900, 120}, {150, 200}, pdrHorizontal, palFar, palNear, {650, 100}},
      {"horizontal, clamped up", {100, 700, 200, 720}, {150, 200}, pdrHorizontal, palFar, palNear, {200, 600}},
      {"larger than the work area", {100, 100, 200, 120}, {1200, 100}, pdrVertical, palNear, palFar, {0, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPoint p = uxCalculatePopupPosition(c.anchor, c.size, c.dir, c.h, c.v, WorkArea);
    EXPECT_EQ(p.x, c.want.x);
    EXPECT_EQ(p.y, c.want.y);
  }
}

// Pop-ups are locals of the test bodies, so they are destroyed before TearDown deletes the form
// they are anchored to.
class PopupTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  void SetUp() override {
    CtlTest::SetUp();
    uxInitLookAndFeel();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(100, 100, 400, 300);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    uxDoneLookAndFeel();
    CtlTest::TearDown();
  }
};

TEST_F(PopupTest, BorderStyleKeepsChildrenInPlace) {
  TuxPopupWindow p(nullptr);
  auto* child = new TBox(&p);
  child->SetBounds(0, 0, 50, 20);
  child->SetParent(&p);
  struct Case {
    TuxPopupBorderStyle style;
    // The width is the whole frame on one side, spacing included: pwb3D has 2 pixels of edge plus
    // 3 of spacing, so the 50 by 20 child gives a pop-up of 60 by 30.
    int spacing, width;
  } cases[] = {{pwbNone, 0, 0}, {pwbSingle, 0, 1}, {pwb3D, 3, 5}, {pwbFlat, 0, 1}};
  // The same pop-up and child go through every style, so an offset that added up from one round to
  // the next would show here.
  for (const Case& c : cases) {
    p.SetPopupBorderStyle(c.style);
    p.SetBorderSpacing(c.spacing);
    p.CalculateSize();
    EXPECT_EQ(child->Left(), c.width);
    EXPECT_EQ(child->Top(), c.width);
    EXPECT_EQ(p.Width(), 50 + 2 * c.width);
    EXPECT_EQ(p.Height(), 20 + 2 * c.width);
  }
}

TEST_F(PopupTest, ClosesOnAnOutsideClick) {
  TuxPopupWindow p(nullptr);
  struct Counter {
    int N = 0;
  };
  p.SetAnchorControl(Form);
  p.SetAnchorBounds(TRect{10, 10, 60, 30});
  p.SetBounds(0, 0, 80, 60);
  p.SetAdjustable(false);
  p.Popup();
  Pump();
  ASSERT_TRUE(p.Visible());
  // The anchor bounds are in the form's client coordinates; the pop-up's default place is the
  // anchor's bottom left corner.
  TPoint a = Form->ClientToScreen({10, 30});
  EXPECT_EQ(p.Left(), a.x);
  EXPECT_EQ(p.Top(), a.y);
  // Still over the form, but clear of the pop-up, which ends at 90, 90 in client coordinates.
  TPoint outside = Form->ClientToScreen({300, 200});
  hb->Click(outside.x, outside.y);
  Pump();
  EXPECT_FALSE(p.Visible());
}

// Counts the changes of visibility it is told of.
class TCountingPopup : public TuxPopupWindow {
 public:
  using TuxPopupWindow::TuxPopupWindow;
  std::vector<bool> Seen;
  // Storing the state at each call lets the test check order as well as number: a repeated
  // notification would fail it.
  void VisibilityChanged() override { Seen.push_back(Visible()); }
};

TEST_F(PopupTest, ClosesWhenTheApplicationIsDeactivated) {
  TCountingPopup p(nullptr);
  p.SetAnchorControl(Form);
  p.SetAnchorBounds(TRect{10, 10, 60, 30});
  p.SetBounds(0, 0, 80, 60);
  p.SetAdjustable(false);
  p.Popup();
  Pump();
  ASSERT_TRUE(p.Visible());
  hb->ActivateFromDesktop(0);  // another program takes the activation
  Pump();
  EXPECT_FALSE(p.Visible());
  EXPECT_EQ(p.Seen, (std::vector<bool>{true, false}));
}

// Each frame as the user sees it once the pop-up has painted itself, and the
// form under it keeps its active caption while the pop-up is open.
TEST_F(PopupTest, FramesDrawnAndTheFormKeepsItsActiveCaption) {
  // COLORREF keeps red in the low byte while the screen pixels have it on top, so clRed, 0x0000FF,
  // becomes 0xFF0000.
  auto Rgb = [](TColor C) {
    COLORREF c = ColorToRGB(C);
    return std::uint32_t(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
  };
  auto CaptionPixel = [&] { return hb->ScreenPixel(Form->Left() + 60, Form->Top() + 8) & 0xFFFFFF; };
  ASSERT_EQ(GetActiveWindow(), Form->Handle());
  // Sampled while the form is known to be active, before a pop-up can change it.
  const std::uint32_t active = CaptionPixel();
  TuxPopupWindow p(nullptr);
  auto* child = new TBox(&p);
  child->SetBounds(0, 0, 60, 30);
  child->SetParent(&p);
  p.SetAnchorControl(Form);
  p.SetAnchorBounds(TRect{10, 10, 60, 30});
  p.SetBorderColor(clRed);
  struct Pixel {
    int X, Y;  // from the left and top, or from the right and bottom when negative
    TColor Colour;
  };
  struct Case {
    TuxPopupBorderStyle Style;
    std::vector<Pixel> Pixels;
  } cases[] = {
      {pwbSingle, {{0, 0, clRed}, {-1, -1, clRed}, {5, -1, clRed}}},
      {pwbFlat, {{0, 0, clBtnHighlight}, {0, 5, clBtnHighlight}, {-1, -1, clBtnShadow}, {5, -1, clBtnShadow}}},
      {pwb3D,
       {{0, 0, cl3DLight}, {1, 1, clBtnHighlight}, {-1, -1, cl3DDkShadow}, {-2, -2, clBtnShadow}, {5, -2, clBtnShadow}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Style));
    p.SetPopupBorderStyle(c.Style);
    p.Popup();
    Pump();
    ASSERT_TRUE(p.Visible());
    for (const Pixel& px : c.Pixels) {
      // -1 is the last column: in a pop-up 62 wide, column 61.
      const int x = px.X >= 0 ? p.Left() + px.X : p.Left() + p.Width() + px.X;
      const int y = px.Y >= 0 ? p.Top() + px.Y : p.Top() + p.Height() + px.Y;
      EXPECT_EQ(hb->ScreenPixel(x, y) & 0xFFFFFF, Rgb(px.Colour)) << px.X << "," << px.Y;
    }
    // Without this the caption check would prove nothing, as a form that stays active keeps its
    // caption anyway.
    EXPECT_NE(GetActiveWindow(), Form->Handle());
    EXPECT_EQ(CaptionPixel(), active);
    p.ClosePopup();
    // The next style needs the form active again before its pop-up opens.
    Form->SetFocus();
    Pump();
  }
}

}  // namespace
