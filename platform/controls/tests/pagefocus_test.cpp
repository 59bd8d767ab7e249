// The page control's focus mark on its active tab comes and goes with the
// focus, however the focus leaves: the screen always shows what a full
// repaint shows.
#include <gtest/gtest.h>

#include <functional>

#include "platform/controls/comctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/controls/tests/fullrepaint.h"

namespace pagefocus_test {

// Moves the focus on and off a page control's tabs by mouse, keyboard and code, and after each
// step compares the form with a full repaint. SetUp builds Form, with two pages and an edit on the
// first, and a second window, Other, to take the focus away. The steps share this state and run in
// order, each starting from the focus the one before it left.
class PageFocusTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  TForm* Other = nullptr;
  TPageControl* Pages = nullptr;
  TEdit* Edit = nullptr;
  void SetUp() override {
    CtlTest::SetUp();
    Other = NewObject<TForm>(Application, 0);
    // Other spans x 500 to 700 and Form 100 to 460, so a click meant for one cannot hit the other.
    Other->SetBounds(500, 100, 200, 150);
    Other->Show();
    Form = NewObject<TForm>(Application, 0);
    Form->SetBounds(100, 100, 360, 260);
    Pages = NewObject<TPageControl>(Form);
    Pages->SetParent(Form);
    Pages->SetBounds(8, 8, 330, 200);
    for (const char* Caption : {"one", "two"}) {
      auto* Sheet = NewObject<TTabSheet>(Form);
      Sheet->SetPageControl(Pages);
      Sheet->SetCaption(Caption);
    }
    Edit = NewObject<TEdit>(Form);
    Edit->SetParent(Pages->Pages(0));
    Edit->SetBounds(10, 10, 120, 22);
    Form->Show();
    Pump();
  }
  // R is in client coordinates of C: {10, 10, 130, 32} gives (70, 21) before the conversion to the
  // screen.
  TPoint CentreOf(TControl* C, const TRect& R) {
    return C->ClientToScreen({(R.left + R.right) / 2, (R.top + R.bottom) / 2});
  }
  void ClickAt(TPoint P) {
    hb->MouseMove(P.x, P.y);
    hb->Click(P.x, P.y);
    Pump();
  }
};

TEST_F(PageFocusTest, TheFocusMarkFollowsTheFocus) {
  struct Step {
    const char* Name;
    std::function<void()> Do;
  };
  const Step Steps[] = {
      {"click on the active tab", [&] { ClickAt(CentreOf(Pages, Pages->TabRect(0))); }},
      {"click on the edit on the page", [&] { ClickAt(CentreOf(Edit, Edit->ClientRect())); }},
      {"Shift+Tab back to the tabs", [&] {
         // Relies on the previous step having left the focus in the edit.
         hb->Key(VK_TAB, HeadlessBackend::Shift);
         Pump();
       }},
      {"click on another window", [&] { ClickAt(CentreOf(Other, Other->ClientRect())); }},
      {"click on the first form's tab again", [&] { ClickAt(CentreOf(Pages, Pages->TabRect(0))); }},
      {"Ctrl+Tab to the next page", [&] {
         hb->Key(VK_TAB, HeadlessBackend::Ctrl);
         Pump();
       }},
      {"the other window activated by code", [&] {
         // Here the focus leaves without any mouse or key input.
         Other->SetFocus();
         Pump();
       }},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Name);
    S.Do();
    EXPECT_EQ(PixelsUnlikeAFullRepaint(Form->Handle()), 0);
  }
}

}  // namespace pagefocus_test
