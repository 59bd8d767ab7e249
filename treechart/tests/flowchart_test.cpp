// The flow-chart control: selection, zoom to fit, extent and scrolling, and
// the keyboard.
#include "treechart/tests/flowchart_fixture.h"

#include "platform/win/messages.h"

namespace {

// Drives a flow-chart control through its setters, scroll messages and keys sent to a headless
// window backend, then compares zoom, selection, geometry and scroll offsets with worked-out
// numbers. Tests build their charts from objects at fixed coordinates, so expected values follow
// from those plus the control's client size. A key reaches the chart only after it has the focus,
// and its effects are read once the message queue has been pumped. Options, the selection and the
// scroll position carry over from step to step within a test, so the order of the steps matters.
class FlowChartControlTest : public FlowChartTest {
 protected:
  void Key(unsigned Vk, unsigned Mods = 0) {
    hb->Key(Vk, Mods);
    Pump();
  }
};

TEST_F(FlowChartControlTest, FittingShowsTheWholeExtentNeverAboveFullSize) {
  // Zoom 0 is the fitting mode: Zoom() keeps returning 0 while ActualZoom() gives the percentage
  // in use, which is 100 when there is nothing to fit.
  Chart->SetZoom(0);
  EXPECT_EQ(Chart->ActualZoom(), 100) << "an empty chart";
  EXPECT_EQ(Chart->Zoom(), 0);
  Chart->SetZoom(100);
  // Without a border the client width equals the 500 set as bounds, which the exact percentages
  // below rely on.
  Chart->SetBorderStyle(bsNone);
  Chart->SetBounds(10, 10, 500, 500);
  Chart->CreateObject(0, 0, 1000, 400, fskRectangle);
  Chart->SetZoom(0);
  Pump();
  ASSERT_EQ(Chart->ClientWidth(), 500) << "the scroll bars are hidden while fitting";
  // The fit uses 95 percent of the window: 500 * 95 / 1000 is 47.5, which MulDiv rounds to 48. The
  // width decides here, as 400 units of height need far less. The object's right edge then shows
  // at 1000 * 48 / 100 = 480.
  EXPECT_EQ(Chart->ActualZoom(), MulDiv(500, 95, 1000));
  EXPECT_EQ(Chart->ActualZoom(), 48);
  EXPECT_EQ(Chart->Zoom(), 0);
  EXPECT_EQ(Chart->Objects(0)->DisplayRect().right, 480);
  // the object grows: the fit follows
  Chart->Objects(0)->SetWidth(2000);
  EXPECT_EQ(Chart->ActualZoom(), MulDiv(500, 95, 2000));
  // a bigger window refits
  Chart->SetBounds(10, 10, 600, 500);
  Pump();
  EXPECT_EQ(Chart->ActualZoom(), MulDiv(600, 95, 2000));
}

TEST_F(FlowChartControlTest, SelectionFollowsTheMultiSelectOption) {
  TFcRecorder rec;
  rec.Attach(Chart);
  TkxFcObject* a = Chart->CreateObject(0, 0, 40, 40, fskRectangle);
  TkxFcObject* b = Chart->CreateObject(100, 0, 40, 40, fskRectangle);
  TkxFcConnection* c = Chart->CreateConnection(a, b, 14, 6);
  Chart->SelectAll();
  EXPECT_EQ(Chart->SelCount(), 3);
  // With several items selected there is no single selected object, so the getter returns null.
  EXPECT_EQ(Chart->SelectedObject(), nullptr);
  Chart->SetOptions(Chart->Options() - TkxFcOptions{fcoMultiSelect});
  EXPECT_EQ(Chart->SelCount(), 0) << "turning multi-select off clears the selection";
  Chart->SelectAll();
  EXPECT_EQ(Chart->SelCount(), 1);
  EXPECT_EQ(Chart->SelectedConnection(), c) << "only the last connection stays";
  a->SetSelected(true);
  EXPECT_EQ(Chart->SelectedObject(), a);
  rec.Allow = false;
  b->SetSelected(true);
  EXPECT_EQ(Chart->SelectedObject(), a) << "OnSelection refused";
  // The handler still refuses every selection; it has to go first, or b staying unselected would
  // prove nothing about fcoCanSelect.
  Chart->OnSelection = nullptr;
  Chart->SetOptions(Chart->Options() - TkxFcOptions{fcoCanSelect});
  b->SetSelected(true);
  EXPECT_FALSE(b->Selected());
  Chart->SetOptions(kxFcAllOptions);
  Chart->SelectAll();
  // The count is taken just before deleting, so the difference of 3 is exactly two objects and
  // their connection.
  const int deletions = rec.Deletions;
  Chart->DeleteSelection();
  EXPECT_EQ(Chart->ObjectCount() + Chart->ConnectionCount(), 0);
  EXPECT_EQ(rec.Deletions, deletions + 3);
  EXPECT_EQ(Chart->SelCount(), 0);
}

TEST_F(FlowChartControlTest, KeysResizeMoveSelectAndScroll) {
  TkxFcObject* a = Chart->CreateObject(100, 100, 40, 30, fskRectangle);
  TkxFcObject* right = Chart->CreateObject(300, 110, 40, 30, fskRectangle);
  TkxFcObject* below = Chart->CreateObject(110, 300, 40, 30, fskRectangle);
  Chart->CreateObject(20, 100, 40, 30, fskRectangle);
  Chart->SetFocus();
  Key(VK_RIGHT, HeadlessBackend::Alt);
  EXPECT_EQ(a->Left(), 100) << "nothing selected: nothing moves";
  a->SetSelected(true);
  Key(VK_RIGHT, HeadlessBackend::Alt);
  Key(VK_NEXT, HeadlessBackend::Alt);
  // Alt moves by one unit at full size: Right adds 1 to the left edge, and Next goes diagonally,
  // adding 1 to both left and top.
  EXPECT_EQ(a->Left(), 102);
  EXPECT_EQ(a->Top(), 101);
  Key(VK_RIGHT, HeadlessBackend::Shift);
  Key(VK_HOME, HeadlessBackend::Shift);
  // Shift resizes the same way: Right widens 40 to 41, then Home takes 1 from both sizes, leaving
  // 40 by 29.
  EXPECT_EQ(a->Width(), 40);
  EXPECT_EQ(a->Height(), 29);
  // Plain arrows move the selection to a neighbour, which need not line up exactly: these objects
  // are 10 units off a's row or column.
  Key(VK_RIGHT);
  EXPECT_EQ(Chart->SelectedObject(), right);
  Key(VK_LEFT);
  EXPECT_EQ(Chart->SelectedObject(), a);
  Key(VK_DOWN);
  EXPECT_EQ(Chart->SelectedObject(), below);
  Key(VK_UP);
  EXPECT_EQ(Chart->SelectedObject(), a);
  Key(VK_LEFT);
  EXPECT_EQ(Chart->SelectedObject()->Left(), 20);
  // a width of 1 cannot shrink further
  TkxFcObject* thin = Chart->SelectedObject();
  thin->SetWidth(1);
  Key(VK_LEFT, HeadlessBackend::Shift);
  EXPECT_EQ(thin->Width(), 1);
  // below full size one key step is at least a pixel
  Chart->SetZoom(50);
  // At 50 percent a screen pixel covers two chart units, so the width goes from 1 to 3.
  Key(VK_RIGHT, HeadlessBackend::Shift);
  EXPECT_EQ(thin->Width(), 3);
  // fcoCanDrag governs resizing by keys as well as dragging by mouse.
  Chart->SetOptions(Chart->Options() - TkxFcOptions{fcoCanDrag});
  Key(VK_RIGHT, HeadlessBackend::Shift);
  EXPECT_EQ(thin->Width(), 3);
  Chart->SetOptions(kxFcAllOptions);
  Key(VK_DELETE);
  EXPECT_EQ(Chart->ObjectCount(), 3);
}

// Each scrolling key from the same place; modifiers are compared exactly, so
// a key with one modifier too many does nothing.
TEST_F(FlowChartControlTest, ScrollKeysWithExactModifiers) {
  Chart->CreateObject(0, 0, 3000, 2000, fskRectangle);
  Chart->SetFocus();
  Pump();
  // Page steps and limits depend on the client size, so they are computed from the control's own
  // values.
  const int cw = Chart->ClientWidth(), ch = Chart->ClientHeight();
  const int maxX = 3000 - cw, maxY = 2000 - ch;
  using HB = HeadlessBackend;
  // X and Y are the expected offsets after the key. A page is the client size less 16, so a strip
  // of the old view stays visible. Plain page keys scroll vertically and Ctrl with Left or Right
  // horizontally, while Ctrl with Up or Down leaves the view alone.
  const struct {
    const char* Name;
    unsigned Vk, Mods;
    int X, Y;
  } cases[] = {
      {"Ctrl+PageUp", VK_PRIOR, HB::Ctrl, 800, 0},
      {"Ctrl+PageDown", VK_NEXT, HB::Ctrl, 800, maxY},
      {"Ctrl+End", VK_END, HB::Ctrl, maxX, maxY},
      {"Ctrl+Home", VK_HOME, HB::Ctrl, 0, 0},
      {"Ctrl+Left", VK_LEFT, HB::Ctrl, 800 - cw + 16, 700},
      {"Ctrl+Right", VK_RIGHT, HB::Ctrl, 800 + cw - 16, 700},
      {"Ctrl+Up", VK_UP, HB::Ctrl, 800, 700},
      {"Ctrl+Down", VK_DOWN, HB::Ctrl, 800, 700},
      {"PageUp", VK_PRIOR, 0, 800, 700 - ch + 16},
      {"PageDown", VK_NEXT, 0, 800, 700 + ch - 16},
      {"End", VK_END, 0, maxX, 700},
      {"Home", VK_HOME, 0, 0, 700},
      {"Ctrl+Shift+Home", VK_HOME, HB::Ctrl | HB::Shift, 800, 700},
      {"Ctrl+Alt+End", VK_END, HB::Ctrl | HB::Alt, 800, 700},
      {"Shift+Alt+PageUp", VK_PRIOR, HB::Shift | HB::Alt, 800, 700},
  };
  for (const auto& k : cases) {
    // The start lies away from the edges, leaving room for a page in each direction before the
    // limits would cut it short.
    Chart->SetLeftTop(800, 700);
    ASSERT_EQ(Chart->LeftEdge(), 800);
    ASSERT_EQ(Chart->TopEdge(), 700);
    Key(k.Vk, k.Mods);
    EXPECT_EQ(Chart->LeftEdge(), k.X) << k.Name;
    EXPECT_EQ(Chart->TopEdge(), k.Y) << k.Name;
  }
}

// What the options and a drag in progress forbid, and objects that cannot be
// reached by the arrow keys.
TEST_F(FlowChartControlTest, KeysRespectTheOptionsAndAMouseDrag) {
  TkxFcObject* a = Chart->CreateObject(100, 100, 40, 30, fskRectangle);
  TkxFcObject* hidden = Chart->CreateObject(200, 100, 40, 30, fskRectangle);
  TkxFcObject* farther = Chart->CreateObject(400, 100, 40, 30, fskRectangle);
  hidden->SetVisible(false);
  Chart->SetFocus();
  a->SetSelected(true);
  Key(VK_RIGHT);
  EXPECT_EQ(Chart->SelectedObject(), farther) << "an invisible object is skipped";
  Key(VK_RIGHT);
  EXPECT_EQ(Chart->SelectedObject(), farther) << "nothing further to the right";

  Chart->SetOptions(Chart->Options() - TkxFcOptions{fcoCanDrag, fcoCanDelete});
  Key(VK_RIGHT, HeadlessBackend::Alt);
  Key(VK_NEXT, HeadlessBackend::Shift);
  Key(VK_DELETE);
  EXPECT_EQ(farther->Left(), 400);
  EXPECT_EQ(farther->Width(), 40);
  EXPECT_EQ(farther->Height(), 30);
  EXPECT_EQ(Chart->ObjectCount(), 3);

  // while the mouse drags the object the keys are ignored
  Chart->SetOptions(kxFcAllOptions);
  // The centre of the object at 400, 100, which is 40 by 30.
  const TPoint p = At(Chart, 420, 115);
  hb->AdvanceClock(1000);
  hb->MouseMove(p.x, p.y);
  hb->MouseDown(p.x, p.y);
  Pump();
  for (int i = 0; i <= 3; ++i) {  // the drag begins 5 pixels away
    hb->MouseMove(p.x + 5 + 10 * i, p.y);
    Pump();
  }
  Key(VK_DELETE);
  Key(VK_RIGHT, HeadlessBackend::Alt);
  EXPECT_EQ(Chart->ObjectCount(), 3) << "Delete during a drag";
  // The pointer ends 35 pixels from the press, but the first 5 only start the drag, so the object
  // moves 30, from 400 to 430. Had Alt+Right acted, it would be 431.
  hb->MouseUp(p.x + 35, p.y);
  Pump();
  EXPECT_EQ(farther->Left(), 430) << "only the drag moved it";
  EXPECT_EQ(Chart->SelectedObject(), farther);
}

// An object chosen by the arrow keys or grown by Shift+arrows beyond the
// window is scrolled into view, by the least amount.
TEST_F(FlowChartControlTest, KeysBringTheChosenObjectIntoView) {
  TkxFcObject* a = Chart->CreateObject(100, 100, 40, 30, fskRectangle);
  TkxFcObject* far = Chart->CreateObject(1500, 120, 40, 30, fskRectangle);
  Chart->CreateObject(0, 900, 10, 10, fskRectangle);
  Chart->SetFocus();
  a->SetSelected(true);
  Key(VK_RIGHT);
  ASSERT_EQ(Chart->SelectedObject(), far);
  // The object's right edge, 1500 + 40, lands on the window's right edge.
  EXPECT_EQ(Chart->LeftEdge(), 1540 - Chart->ClientWidth());
  EXPECT_EQ(Chart->TopEdge(), 0);
  EXPECT_EQ(Px(1520 - Chart->LeftEdge(), 135), COLORREF(ColorToRGB(far->BkColor()))) << "shown";
  Key(VK_LEFT);
  ASSERT_EQ(Chart->SelectedObject(), a);
  EXPECT_EQ(Chart->LeftEdge(), 100) << "its left edge at the window's left";
  Chart->SetLeftTop(0, 0);
  // Each press adds one unit, so five take the height from 30 to 35.
  for (int i = 0; i < 5; ++i) Key(VK_NEXT, HeadlessBackend::Shift);  // 5 taller each time
  EXPECT_EQ(a->Height(), 35);
  a->SetHeight(Chart->ClientHeight());
  // One more unit makes the object taller than the window, so it cannot be shown whole.
  Key(VK_NEXT, HeadlessBackend::Shift);
  // taller than the window: the bottom of its inner rectangle (one line
  // width inside its last row, 99 + client height) is brought in
  EXPECT_EQ(Chart->TopEdge(), 99);
}

TEST_F(FlowChartControlTest, ScrollingIsLimitedToTheExtent) {
  Chart->CreateObject(0, 0, 2000, 1500, fskRectangle);
  // Negative coordinates pull the extent's corner to -300, -200, so the smallest offsets are
  // negative too, not zero.
  Chart->CreateObject(-300, -200, 10, 10, fskRectangle);
  Pump();
  EXPECT_EQ(Chart->Extent(), (TRect{-300, -200, 2000, 1500}));
  Chart->SetLeftTop(99999, 99999);
  EXPECT_EQ(Chart->LeftEdge(), 2000 - Chart->ClientWidth());
  EXPECT_EQ(Chart->TopEdge(), 1500 - Chart->ClientHeight());
  Chart->Perform(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(Chart->TopEdge(), -200);
  // SB_LINEDOWN has the same value as SB_LINERIGHT, so this asks for one step to the right.
  Chart->Perform(WM_HSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(Chart->LeftEdge(), 2000 - Chart->ClientWidth()) << "already at the end";
  Chart->SetFocus();
  Key(VK_HOME, HeadlessBackend::Ctrl);
  EXPECT_EQ(Chart->LeftEdge(), -300);
  EXPECT_EQ(Chart->TopEdge(), -200);
  Key(VK_NEXT);
  EXPECT_EQ(Chart->TopEdge(), -200 + Chart->ClientHeight() - 16);
  Key(VK_END, HeadlessBackend::Ctrl);
  EXPECT_EQ(Chart->LeftEdge(), 2000 - Chart->ClientWidth());
  // the objects move on the screen with the offsets
  EXPECT_EQ(Chart->Objects(1)->ClientRect().left, -300 - Chart->LeftEdge());
}

}  // namespace
