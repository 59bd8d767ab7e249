// The Office 2003 style's open drop-down arrow and the add-or-remove menu's
// check-square column, the second time they open after each way of closing,
// and the screen after they close against a full repaint.
#include "bars/kxbarcustomize.h"
#include "bars/tests/kxbartest.h"
#include "framework/uxoffice11.h"
#include "platform/controls/tests/fullrepaint.h"

namespace kxbarofficeagain_test {

// Puts red in the high byte, as the screen's pixels have it, because a COLORREF keeps red in the
// low byte. RGB(255, 128, 0) is 0x0080FF as a COLORREF and comes back as 0xFF8000.
std::uint32_t Rgb(TColor C) {
  COLORREF c = ColorToRGB(C);
  return std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

class OfficeOpenAgainTest : public BarsFormTest {
 protected:
  // The menu under test, held here because the closing actions capture only this and cannot see
  // the test's local variable.
  TkxBarPopupMenu* popup_ = nullptr;
  void SetUp() override {
    BarsFormTest::SetUp();
    F->BarManager1->SetStyle(bmsOffice11);
    F->Edit1->SetFocus();
    Pump();
    // the edit's caret stays hidden: its blinking is no part of these pictures
    HideCaret(F->Edit1->Handle());
    Pump();
  }
  // The count of pixels of the arrow part not in the open gradient nor the
  // arrow's colour.
  int ArrowPartUnshaded(const TRect& R, int Part) {
    const TRect arrow{R.right - Part - 1, R.top, R.right, R.bottom};
    int off = 0;
    for (int y = arrow.top + 1; y < arrow.bottom - 1; ++y)
      for (int x = arrow.left + 1; x < arrow.right - 1; ++x) {
        const std::uint32_t p = hb->ScreenPixel(x, y) & 0xFFFFFF;
        // The gradient runs downwards here, so the shade depends on y alone and is the same across
        // a row.
        const std::uint32_t shade = Rgb(GradientColorAt(RECT{arrow.left, arrow.top, arrow.right, arrow.bottom}, y,
                                                        Office11OpenDropDownColor1, Office11OpenDropDownColor2, false));
        if (p != shade && p != Rgb(Office11TextColor)) ++off;
      }
    return off;
  }
};

// Each pass opens the menu by its arrow, checks the shading, closes it one way and compares the
// form with a full repaint. The second and third passes therefore also test opening after the
// previous way of closing.
TEST_F(OfficeOpenAgainTest, AnOpenDropDownArrowIsShadedEachTimeAndLeavesNothingWhenClosed) {
  auto* popup = new TkxBarPopupMenu(F);
  popup->ItemLinks()->Add()->SetItem(F->OpenItem);
  popup->ItemLinks()->Add()->SetItem(F->NewItem);
  F->CutButton->SetButtonStyle(bsDropDown);
  F->CutButton->SetDropDownMenu(popup);
  Pump();
  TkxBarItemLink* link = ToolLink(F->CutButton);
  auto* control = dynamic_cast<TkxBarButtonControl*>(link->Control());
  ASSERT_NE(control, nullptr);
  const TRect r = LinkScreenRect(link);
  const int part = control->GetArrowWidth();
  // Three pixels in from the right edge, so that the click lands on the arrow part and not on the
  // button part.
  const TPoint arrowAt{r.right - 3, (r.top + r.bottom) / 2};
  struct Close {
    const char* Name;
    std::function<void()> Do;
  } closes[] = {
      {"Esc", [this] { hb->Key(VK_ESCAPE); }},
      {"a click outside", [this] { hb->Click(F->ClientToScreen(TPoint{300, 250}).x, F->ClientToScreen(TPoint{300, 250}).y); }},
      {"an item chosen", [this] {
         // Looked up when the action runs, since the menu has a control to ask for only once it
         // has been opened.
         TkxBarSubMenuControl* m = dynamic_cast<TkxBarSubMenuControl*>(popup_->SubMenuControl());
         if (m) ClickLink(m->ItemLinks()->Items(0));
       }},
  };
  popup_ = popup;
  // Must be 0 before anything opens, or the differences counted after closing could not be put
  // down to the menu.
  ASSERT_EQ(PixelsUnlikeAFullRepaint(F->Handle()), 0) << "before the menu opens";
  for (const Close& c : closes) {
    SCOPED_TRACE(c.Name);
    hb->AdvanceClock(2000);
    hb->Click(arrowAt.x, arrowAt.y);
    Pump();
    ASSERT_NE(popup->SubMenuControl(), nullptr) << "opened";
    // Takes the pointer off the button, so the shading checked next comes from the open menu and
    // not from the hot state.
    hb->MouseMove(r.right + 200, r.bottom + 120);
    Pump();
    EXPECT_EQ(ArrowPartUnshaded(r, part), 0) << "open: the arrow part shaded";
    c.Do();
    Pump();
    // The ways of closing leave the pointer in different places; moving it back here keeps a hot
    // item out of the comparison.
    hb->MouseMove(r.right + 200, r.bottom + 120);
    Pump();
    // A closed menu may have no control any more or keep one with a hidden window; both count as
    // closed.
    TkxBarSubMenuControl* left = dynamic_cast<TkxBarSubMenuControl*>(popup->SubMenuControl());
    EXPECT_TRUE(left == nullptr || !IsWindowVisible(left->Handle())) << "closed";
    EXPECT_EQ(PixelsUnlikeAFullRepaint(F->Handle()), 0) << "closed: the screen as a full repaint draws it";
  }
}

TEST_F(OfficeOpenAgainTest, TheAddOrRemoveRowsShadeTheirCheckColumnEachTimeTheyOpen) {
  TkxBarControl* bar = ToolsBar->Control();
  // Round 0 closes with Escape and round 1 with a click outside, so rounds 1 and 2 each open after
  // a different way of closing.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    TRect mark;
    bar->GetMarkScreenRect(mark);
    hb->AdvanceClock(2000);
    hb->Click((mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2);
    Pump();
    auto* quick = dynamic_cast<TkxBarQuickControl*>(bar->QuickControl());
    ASSERT_NE(quick, nullptr);
    ClickLink(LinkOf(quick->ItemLinks(), quick->QuickSubItem()));
    TkxBarSubMenuControl* rows = quick->ChildMenu();
    ASSERT_NE(rows, nullptr);
    // The check squares' column starts at w and is q wide. With w 24 and a row unit of 22, q is 23
    // and the columns probed below are 24, 35 and 46: its first, middle and last.
    const int w = rows->GetGlyphColumnWidth(), q = rows->RowUnit() + 1;
    // a row under the pointer, then the pointer off the rows: every row idle
    TkxBarItemLink* row = rows->ItemLinks()->Items(2);
    const TRect rr = LinkScreenRect(row);
    // Making the row hot and then idle again tests that the shading is put back, not just drawn on
    // opening.
    hb->MouseMove(rr.left + 30, (rr.top + rr.bottom) / 2);
    Pump();
    hb->MouseMove(rr.right + 300, rr.bottom + 200);
    Pump();
    const TPoint origin = rows->ClientToScreen(TPoint{0, 0});
    const int y = (rr.top + rr.bottom) / 2;
    for (int x : {w, w + q / 2, w + q - 1})
      EXPECT_EQ(hb->ScreenPixel(origin.x + x, y) & 0xFFFFFF, Rgb(Office11MenuSideStripColor2)) << x;
    EXPECT_EQ(PixelsUnlikeAFullRepaint(rows->Handle()), 0) << "the rows as a full repaint draws them";
    if (round == 0) {
      // Two levels are open, the quick menu and its child with the rows, hence two presses.
      hb->Key(VK_ESCAPE);
      hb->Key(VK_ESCAPE);
    } else if (round == 1) {
      hb->Click(F->ClientToScreen(TPoint{300, 250}).x, F->ClientToScreen(TPoint{300, 250}).y);
    } else {
      hb->Key(VK_ESCAPE);
      hb->Key(VK_ESCAPE);
    }
    Pump();
    EXPECT_EQ(PixelsUnlikeAFullRepaint(F->Handle()), 0) << "closed";
  }
}

}  // namespace kxbarofficeagain_test

namespace kxbarofficeagain_test {

// The arrow of a drop-down button pressed again while its menu is open closes
// the menu, and its release does not open it again.
TEST_F(OfficeOpenAgainTest, TheArrowPressedAgainClosesItsOpenMenuInEveryStyle) {
  // The button and its menu are set up anew for each style and undone at the end of the pass.
  for (TkxBarManagerStyle style : {bmsOffice11, bmsStandard}) {
  SCOPED_TRACE(int(style));
  F->BarManager1->SetStyle(style);
  Pump();
  auto* popup = new TkxBarPopupMenu(F);
  popup->ItemLinks()->Add()->SetItem(F->OpenItem);
  popup->ItemLinks()->Add()->SetItem(F->NewItem);
  F->CutButton->SetButtonStyle(bsDropDown);
  F->CutButton->SetDropDownMenu(popup);
  Pump();
  const TRect r = LinkScreenRect(ToolLink(F->CutButton));
  const TPoint arrowAt{r.right - 3, (r.top + r.bottom) / 2};
  hb->AdvanceClock(2000);
  hb->Click(arrowAt.x, arrowAt.y);
  Pump();
  auto* open = dynamic_cast<TkxBarSubMenuControl*>(popup->SubMenuControl());
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(IsWindowVisible(open->Handle()));
  // Kept only for the failure message, which tells whether a menu open after the release is the
  // same window or a new one.
  const HWND first = open->Handle();
  hb->AdvanceClock(2000);
  // Press and release are sent apart, so the menu's state can be read between them; a single click
  // would hide which of the two closed or reopened it.
  hb->MouseDown(arrowAt.x, arrowAt.y);
  Pump();
  auto* pressed = dynamic_cast<TkxBarSubMenuControl*>(popup->SubMenuControl());
  // The control may outlast its window, so the handle is tested before its visibility is asked
  // for.
  const bool openAfterPress = pressed && IsWindow(pressed->Handle()) && IsWindowVisible(pressed->Handle());
  hb->MouseUp(arrowAt.x, arrowAt.y);
  Pump();
  auto* released = dynamic_cast<TkxBarSubMenuControl*>(popup->SubMenuControl());
  const bool openAfterRelease = released && IsWindow(released->Handle()) && IsWindowVisible(released->Handle());
  EXPECT_FALSE(openAfterPress) << "the press closes the menu";
  EXPECT_FALSE(openAfterRelease) << "the release opens nothing (the same window: "
                                 << (released && released->Handle() == first) << ")";
  // Closes a menu left open by a failed expectation, so that it does not carry over into the next
  // style.
  hb->Key(VK_ESCAPE);
  Pump();
  F->CutButton->SetDropDownMenu(nullptr);
  F->CutButton->SetButtonStyle(bsDefault);
  Pump();
  }
}

}  // namespace kxbarofficeagain_test
