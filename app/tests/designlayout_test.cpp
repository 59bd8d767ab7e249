// The design-element window's side container, loaded from the shipped
// description: its two tab containers share its width from the widths they
// keep (200 and 592 of 792), also after the frame is resized.
#include "app/designwindow.h"
#include "app/tests/libwindowtest.h"
#include "docking/kxdockcontrol.h"

namespace {

class DesignLayoutTest : public LibWindowTest {};

TEST_F(DesignLayoutTest, TheTwoTabContainersShareTheWindowsWidthFromTheirKeptWidths) {
  Start();
  MainForm->SetBounds(0, 0, 1100, 750);
  Pump();
  auto* w = OpenFromMenu<TSystemModuleForm>(MainForm->SystemModule);
  ASSERT_NE(w, nullptr);
  Pump();
  auto* side = dynamic_cast<TkxSideContainerDockSite*>(w->FindComponent("HorizContainer"));
  ASSERT_NE(side, nullptr);
  for (int width : {0, 1300, 900}) {
    SCOPED_TRACE(width);
    if (width) {
      MainForm->SetBounds(0, 0, width, 750);
      Pump();
    }
    ASSERT_EQ(side->ChildCount(), 2);
    TControl* left = side->Children(0);
    TControl* main = side->Children(1);
    const int total = side->ClientWidth();
    EXPECT_EQ(left->Width() + main->Width(), total);
    EXPECT_EQ(main->Left(), left->Left() + left->Width());
    // the 792 pixels described, the difference shared evenly
    const int d = total - 792;
    EXPECT_NEAR(left->Width(), 200 + d / 2, 1) << "left " << left->Width() << " main " << main->Width();
  }
}

}  // namespace
