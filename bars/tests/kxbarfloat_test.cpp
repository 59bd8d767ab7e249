// Moving toolbars with the mouse: a docked bar dragged off its site floats
// in a window of its own with a caption and close button, sizes to what its
// items can fill, stays on the screen, and docks back on a double click.
#include "bars/kxbarcustomize.h"
#include "bars/tests/kxbartest.h"
#include "platform/controls/tests/fullrepaint.h"

namespace {

struct TCloseLog {
  std::vector<std::string> Closed;
  void Close(TkxBarManager*, TkxBar* Bar) { Closed.push_back(std::string(Bar->Name())); }
};

TPoint FloatCentre(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }

}  // namespace

class BarsFloatTest : public BarsFormTest {
 protected:
  TkxBarControl* Tool() { return ToolsBar->Control(); }
  // A point on the grip of the docked toolbar (left of its client area).
  TPoint GripPoint() {
    TRect w = Tool()->GetWindowRect();
    return TPoint{w.left + 3, (w.top + w.bottom) / 2};
  }
  // The close button of the floating toolbar, in screen coordinates.
  TRect CloseButtonOnScreen() {
    TRect w = Tool()->GetWindowRect();
    TRect close = Tool()->GetCloseButtonRect(true);
    OffsetRect(&close, w.left, w.top);
    return close;
  }
  // A point on the caption of the floating toolbar, clear of the close button.
  TPoint CaptionPoint() {
    TRect w = Tool()->GetWindowRect();
    TRect c = Tool()->GetCaptionRect();
    return TPoint{w.left + c.left + 8, w.top + (c.top + c.bottom) / 2};
  }
  // Drags along the row first, then off the site: a key between the moves
  // keeps them apart (the queue merges consecutive moves).
  void FloatByDragging() {
    TPoint g = GripPoint();
    hb->MouseDown(g.x, g.y);
    const TPoint path[] = {{g.x + 20, g.y}, {g.x + 40, g.y + 2}, {g.x + 200, g.y + 200}, {900, 600}};
    for (TPoint p : path) {
      hb->MouseMove(p.x, p.y);
      hb->KeyUp(VK_SHIFT);
    }
    hb->MouseUp(900, 600);
    Pump();
  }
  // Floats the toolbar through its bar at a place.
  void FloatAt(int X, int Y) {
    ToolsBar->SetFloatLeft(X);
    ToolsBar->SetFloatTop(Y);
    ToolsBar->SetDockingStyle(dsNone);
    Pump();
  }
  int HitAt(TPoint P) { return int(SendMessageA(Tool()->Handle(), WM_NCHITTEST, 0, MAKELPARAM(P.x, P.y))); }
};

TEST_F(BarsFloatTest, DraggedOffItsSiteAToolbarFloatsSizesAndDocksBack) {
  TkxDockControl* top = F->BarManager1->Bars()->DockControls(dsTop);
  ASSERT_EQ(Tool()->Parent(), top);
  int dockedWidth = Tool()->Width();
  FloatByDragging();
  // floating: a window of its own, under the cursor, remembered by the bar
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(ToolsBar->DockingStyle(), dsNone);
  EXPECT_EQ(Tool()->Parent(), nullptr);
  EXPECT_EQ(GetWindowLongPtrA(Tool()->Handle(), GWL_STYLE) & LONG_PTR(WS_CHILD), 0);
  EXPECT_TRUE(IsWindowVisible(Tool()->Handle()));
  EXPECT_EQ(top->Height(), 0);
  TRect w = Tool()->GetWindowRect();
  EXPECT_TRUE(w.left <= 900 && 900 < w.right && w.top <= 600 && 600 < w.bottom) << w.left << "," << w.top << "," << w.right << "," << w.bottom;
  EXPECT_EQ(ToolsBar->FloatLeft(), w.left);
  EXPECT_EQ(ToolsBar->FloatTop(), w.top);
  EXPECT_EQ(ToolsBar->FloatClientWidth(), Tool()->ClientWidth());
  // the caption and frame surround the client area
  EXPECT_EQ(w.Width() - Tool()->ClientWidth(), ToolsBar->GetNonClientWidth(dsNone));
  EXPECT_EQ(w.Height() - Tool()->ClientHeight(), ToolsBar->GetNonClientHeight(dsNone));
  EXPECT_GT(Tool()->GetCaptionRect().Height(), 0);

  // the right edge dragged left: a narrower window that the items fill, more rows
  int wide = Tool()->ClientWidth(), high = Tool()->ClientHeight();
  TPoint edge{w.right - 2, (w.top + w.bottom) / 2};
  ASSERT_EQ(HitAt(edge), HTRIGHT);
  hb->Drag(edge.x, edge.y, edge.x - wide / 2, edge.y, 4);
  Pump();
  TRect n = Tool()->GetWindowRect();
  EXPECT_EQ(n.left, w.left);
  EXPECT_EQ(n.top, w.top);
  EXPECT_LT(Tool()->ClientWidth(), wide);
  EXPECT_GT(Tool()->ClientHeight(), high);
  TSize fill;
  Tool()->GetSizeForWidth(dsNone, Tool()->ClientWidth(), fill);
  EXPECT_EQ(Tool()->ClientWidth(), fill.cx);
  EXPECT_EQ(Tool()->ClientHeight(), fill.cy);
  EXPECT_EQ(ToolsBar->FloatClientWidth(), Tool()->ClientWidth());

  // a double click on the caption docks it back into its row
  TPoint cap = CaptionPoint();
  ASSERT_EQ(HitAt(cap), HTCLIENT);
  EXPECT_EQ(Tool()->HitCode(), HTCAPTION);
  hb->DoubleClick(cap.x, cap.y);
  Pump();
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(ToolsBar->DockingStyle(), dsTop);
  EXPECT_EQ(Tool()->Parent(), top);
  EXPECT_EQ(Tool()->GetRowIndex(), 0);
  EXPECT_EQ(Tool()->Width(), dockedWidth);
  EXPECT_GT(top->Height(), 0);

  // and a double click on its grip floats it at its last floating place
  TPoint g = GripPoint();
  ASSERT_EQ(HitAt(g), HTCLIENT);
  EXPECT_EQ(Tool()->HitCode(), HTCAPTION);
  hb->DoubleClick(g.x, g.y);
  Pump();
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(ToolsBar->DockingStyle(), dsNone);
  EXPECT_EQ(Tool()->GetWindowRect().left, n.left);
  EXPECT_EQ(Tool()->GetWindowRect().top, n.top);
  EXPECT_EQ(Tool()->ClientWidth(), fill.cx);
}

// Where the mouse presses decides what it does: items work, empty space and
// the grip drag, the floating frame's corners size along one edge only.
TEST_F(BarsFloatTest, HitCodesOfDockedAndFloatingBars) {
  TRect cut = LinkScreenRect(ToolLink(F->CutButton));
  TRect w = Tool()->GetWindowRect();
  struct Case {
    const char* what;
    TPoint at;
    int hit, code;
  };
  const Case docked[] = {
      {"item", FloatCentre(cut), HTCLIENT, 0},
      {"grip", GripPoint(), HTCLIENT, HTCAPTION},
      {"empty space", TPoint{w.right - 30, (w.top + w.bottom) / 2}, HTCLIENT, HTCAPTION},
  };
  // the docked toolbar leaves empty space after its items only when wider than them
  ToolsBar->SetWholeRow(true);
  Pump();
  w = Tool()->GetWindowRect();
  for (const Case& c : docked) {
    SCOPED_TRACE(c.what);
    TPoint at = c.at;
    if (std::string(c.what) == "empty space") at = TPoint{w.right - 30, (w.top + w.bottom) / 2};
    EXPECT_EQ(HitAt(at), c.hit);
    EXPECT_EQ(Tool()->HitCode(), c.code);
  }
  ToolsBar->SetWholeRow(false);
  FloatAt(300, 300);
  ASSERT_NE(Tool(), nullptr);
  w = Tool()->GetWindowRect();
  TRect close = Tool()->GetCloseButtonRect(true);
  OffsetRect(&close, w.left, w.top);
  const Case floating[] = {
      {"caption", CaptionPoint(), HTCLIENT, HTCAPTION},
      {"close button", FloatCentre(close), HTCLOSE, HTCLOSE},
      {"item", FloatCentre(LinkScreenRect(ToolLink(F->CutButton))), HTCLIENT, 0},
      {"top-left corner on the top edge", TPoint{w.left + 1, w.top + 1}, HTTOP, HTTOP},
      {"top-left corner on the left edge", TPoint{w.left + 1, w.top + 10}, HTLEFT, HTLEFT},
      {"bottom-right corner on the right edge", TPoint{w.right - 1, w.bottom - 10}, HTRIGHT, HTRIGHT},
      {"bottom-right corner on the bottom edge", TPoint{w.right - 10, w.bottom - 1}, HTBOTTOM, HTBOTTOM},
  };
  for (const Case& c : floating) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HitAt(c.at), c.hit);
    EXPECT_EQ(Tool()->HitCode(), c.code);
  }
}

TEST_F(BarsFloatTest, FloatingSizeSnapsAndStaysOnTheScreen) {
  FloatAt(300, 300);
  ASSERT_NE(Tool(), nullptr);
  TRect b = Tool()->BoundsRect();
  // a corner (reached only through the keyboard) keeps the bounds
  RECT r{b.left - 40, b.top - 40, b.right + 40, b.bottom + 40};
  EXPECT_EQ(SendMessageA(Tool()->Handle(), WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&r)), 1);
  EXPECT_EQ(TRect(r), b);
  // a top above -15 comes down to -15, shifted, not resized
  r = RECT{b.left, -60, b.right, -60 + b.Height()};
  SendMessageA(Tool()->Handle(), WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.top, -15);
  EXPECT_EQ(r.bottom - r.top, b.Height());
  // pushed off the screen to the left it comes back to the work area's left edge
  SetWindowPos(Tool()->Handle(), nullptr, -2000, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  EXPECT_EQ(Tool()->Left(), 0);
  EXPECT_EQ(Tool()->Top(), 200);
  EXPECT_EQ(ToolsBar->FloatLeft(), 0);
  // partly off the screen is left alone
  SetWindowPos(Tool()->Handle(), nullptr, -20, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(Tool()->Left(), -20);
}

// Dragged off its site past a corner of the screen, a toolbar floats with a
// part still on the screen to take hold of, and its place is written so that
// a form read back from the description puts it there again.
TEST_F(BarsFloatTest, AToolbarDraggedPastACornerOfTheScreenStaysOnItAndReadsBackThere) {
  const TRect Work = kxBarGetWorkArea(TPoint{0, 0});
  const struct {
    const char* What;
    TPoint End;
  } Cases[] = {{"above and left", {Work.left - 250, Work.top - 120}},
               {"above and right", {Work.right + 250, Work.top - 220}},
               {"below and left", {Work.left - 250, Work.bottom + 200}},
               {"below and right", {Work.right + 250, Work.bottom + 200}}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.What);
    const TPoint g = GripPoint();
    hb->MouseDown(g.x, g.y);
    for (TPoint p : {TPoint{g.x + 20, g.y}, TPoint{g.x + 40, g.y + 2}, TPoint{g.x + 200, g.y + 200}, c.End}) {
      hb->MouseMove(p.x, p.y);
      hb->KeyUp(VK_SHIFT);
    }
    hb->MouseUp(c.End.x, c.End.y);
    Pump();
    ASSERT_EQ(ToolsBar->DockingStyle(), dsNone);
    const TRect w = Tool()->GetWindowRect();
    RECT Common;
    EXPECT_TRUE(IntersectRect(&Common, &w, &Work)) << w.left << "," << w.top << "," << w.right << "," << w.bottom;
    EXPECT_EQ(ToolsBar->FloatLeft(), w.left);
    EXPECT_EQ(ToolsBar->FloatTop(), w.top);
    TForm* Fresh = ReadBackPlain(WriteComponentToText(F));
    auto* M = dynamic_cast<TkxBarManager*>(Fresh->FindComponent("BarManager1"));
    ASSERT_NE(M, nullptr);
    TkxBar* Again = M->BarByName("Tools");
    ASSERT_TRUE(Again && Again->Control());
    EXPECT_EQ(Again->Control()->GetWindowRect(), w);
    EXPECT_EQ(Again->FloatLeft(), w.left);
    EXPECT_EQ(Again->FloatTop(), w.top);
    Fresh->Free();
    Pump();
    // docked again, for the next case's drag off the site
    ToolsBar->SetDockingStyle(dsTop);
    Pump();
    ASSERT_NE(Tool(), nullptr);
  }
}

TEST_F(BarsFloatTest, TheCloseButtonHidesTheBarOnlyWhenReleasedOnIt) {
  TCloseLog log;
  F->BarManager1->OnBarClose = TkxBarEvent(&log, &TCloseLog::Close);
  FloatAt(300, 300);
  ASSERT_NE(Tool(), nullptr);
  TRect close = CloseButtonOnScreen();
  TPoint c = FloatCentre(close);
  // pressed, moved off and released elsewhere: the bar stays
  hb->MouseDown(c.x, c.y);
  hb->MouseMove(c.x - 60, c.y + 40);
  hb->MouseUp(c.x - 60, c.y + 40);
  Pump();
  EXPECT_TRUE(ToolsBar->Visible());
  EXPECT_TRUE(log.Closed.empty());
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(Tool()->CloseButtonState(), 0);
  Wait(1000);  // not the second click of a double click
  hb->Click(c.x, c.y);
  Pump();
  EXPECT_FALSE(ToolsBar->Visible());
  EXPECT_EQ(Tool(), nullptr);
  EXPECT_EQ(log.Closed, std::vector<std::string>{"Tools"});
  F->BarManager1->OnBarClose = TkxBarEvent();
}

// A bar that never was docked, double-clicked on its caption, goes to a new
// last row of the top site: one added at run time (its docked style is the
// declared default) as well as one whose docked style was cleared.
TEST_F(BarsFloatTest, ABarNeverDockedDocksAsANewLastRowOnTop) {
  struct Case {
    const char* what;
    std::function<TkxBar*()> make;
  };
  const Case cases[] = {
      {"added at run time",
       [this] {
         TkxBar* b = F->BarManager1->Bars()->Add();
         b->SetCaption("Extra");
         b->ItemLinks()->Add()->SetItem(F->CopyButton);
         b->SetFloatLeft(300);
         b->SetFloatTop(360);
         b->SetVisible(true);
         return b;
       }},
      {"docked style cleared",
       [this] {
         ToolsBar->SetFloatLeft(300);
         ToolsBar->SetFloatTop(360);
         ToolsBar->SetDockingStyle(dsNone);
         ToolsBar->SetDockedDockingStyle(dsNone);
         return ToolsBar;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BarsFormTest::TearDown();
    SetUp();
    F->BarManager1->MainMenuBar()->SetDockingStyle(dsTop);
    Pump();
    TkxDockControl* top = F->BarManager1->Bars()->DockControls(dsTop);
    TkxBar* bar = c.make();
    Pump();
    ASSERT_NE(bar->Control(), nullptr);
    ASSERT_EQ(bar->DockingStyle(), dsNone);
    const int rows = top->RowCount();
    ASSERT_GE(rows, 1);
    TRect w = bar->Control()->GetWindowRect();
    TRect cap = bar->Control()->GetCaptionRect();
    TPoint at{w.left + cap.left + 4, w.top + (cap.top + cap.bottom) / 2};
    hb->DoubleClick(at.x, at.y);
    Pump();
    ASSERT_NE(bar->Control(), nullptr);
    EXPECT_EQ(bar->DockingStyle(), dsTop);
    EXPECT_EQ(bar->Control()->Parent(), top);
    EXPECT_EQ(top->RowCount(), rows + 1);
    EXPECT_EQ(bar->Control()->GetRowIndex(), rows);
    EXPECT_TRUE(bar->OneOnRow());
  }
}

// Bar windows taken down with their form's window (a new border style makes
// the form's window again) come back with the next one: the floating one in
// its place, the docked ones in their sites.
TEST_F(BarsFloatTest, BarsComeBackWhenTheFormsWindowIsMadeAgain) {
  FloatAt(300, 300);
  ASSERT_NE(Tool(), nullptr);
  HWND old = F->Handle();
  F->SetBorderStyle(bsSingle);
  Pump();
  ASSERT_NE(F->Handle(), old);
  EXPECT_TRUE(IsWindowVisible(F->Handle()));
  ASSERT_TRUE(ToolsBar->Visible());
  ASSERT_NE(Tool(), nullptr);
  ASSERT_TRUE(Tool()->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(Tool()->Handle()));
  EXPECT_EQ(Tool()->Left(), 300);
  EXPECT_FALSE(F->BarManager1->HasPendingBars());
  TkxBarControl* menu = ControlOf(F, 0);
  ASSERT_TRUE(menu && menu->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(menu->Handle()));
  // docked back into the new window, the toolbar shows there too
  ToolsBar->SetDockingStyle(dsTop);
  Pump();
  F->SetBorderStyle(bsSizeable);
  Pump();
  ASSERT_TRUE(Tool() && Tool()->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(Tool()->Handle()));
  EXPECT_EQ(Tool()->Parent(), F->BarManager1->Bars()->DockControls(dsTop));
}


// A floating toolbar dragged over the top site docks only after resting
// there a moment, never while Ctrl is held; Ctrl let go re-decides at once.
// Esc ends a drag where the window is.
TEST_F(BarsFloatTest, DockingWaitsForRestAndCtrlAndEscKeepTheBarFloating) {
  F->BarManager1->SetWaitForDockingTime(100);
  FloatAt(300, 400);
  ASSERT_EQ(ToolsBar->DockingStyle(), dsNone);
  TPoint cap = CaptionPoint();
  const TPoint site = F->ClientToScreen({200, 2});
  TkxBarDockingStyle during = dsTop, withCtrl = dsTop;
  RunSteps({[&] { hb->MouseDown(cap.x, cap.y); },
            [&] { hb->MouseMove(cap.x + 10, cap.y - 10); },
            [&] { hb->KeyDown(VK_CONTROL); },
            [&] { hb->MouseMove(site.x, site.y); },
            [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {},
            [&] { withCtrl = ToolsBar->DockingStyle(); },
            [&] { hb->KeyUp(VK_CONTROL); },
            [&] { during = ToolsBar->DockingStyle(); },
            [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {},
            [&] { hb->MouseUp(site.x, site.y); }});
  EXPECT_EQ(withCtrl, dsNone);
  EXPECT_EQ(during, dsNone) << "not before the bar rested over the site";
  EXPECT_EQ(ToolsBar->DockingStyle(), dsTop);
  EXPECT_EQ(Tool()->Parent(), F->BarManager1->Bars()->DockControls(dsTop));

  // Esc: the drag ends where the window is, and the mouse moves it no more
  FloatAt(300, 400);
  cap = CaptionPoint();
  RunSteps({[&] { hb->MouseDown(cap.x, cap.y); },
            [&] { hb->MouseMove(cap.x + 40, cap.y + 30); },
            [&] { hb->Key(VK_ESCAPE); },
            [&] { hb->MouseMove(cap.x + 120, cap.y + 90); },
            [&] { hb->MouseUp(cap.x + 120, cap.y + 90); }});
  EXPECT_EQ(ToolsBar->DockingStyle(), dsNone);
  EXPECT_EQ(Tool()->GetWindowRect().left, 340);
  EXPECT_EQ(Tool()->GetWindowRect().top, 430);
  EXPECT_EQ(ToolsBar->FloatLeft(), 340);
}

// A bar that may take no place at all does not move: a drag on its grip
// leaves it docked where it was.
TEST_F(BarsFloatTest, ABarThatMayTakeNoPlaceDoesNotMove) {
  ToolsBar->SetNotDocking(TkxBarDockingStyles{dsNone, dsLeft, dsTop, dsRight, dsBottom});
  Pump();
  const TRect before = Tool()->GetWindowRect();
  FloatByDragging();
  EXPECT_EQ(ToolsBar->DockingStyle(), dsTop);
  EXPECT_EQ(Tool()->GetWindowRect(), before);
}

// A press on the caption of a floating bar drags it by exactly the mouse's
// way; a bar that may take no place at all stays where it is however its
// caption is pressed and moved.
TEST_F(BarsFloatTest, TheCaptionMovesAFloatingBarByTheDragOnlyWhenItMayMove) {
  FloatAt(300, 300);
  ASSERT_NE(Tool(), nullptr);
  const TRect before = Tool()->GetWindowRect();
  TPoint cap = CaptionPoint();
  ASSERT_EQ(HitAt(cap), HTCLIENT);
  ASSERT_EQ(Tool()->HitCode(), HTCAPTION);
  hb->MouseDown(cap.x, cap.y);
  hb->MouseMove(cap.x + 20, cap.y + 10);
  hb->KeyUp(VK_SHIFT);
  hb->MouseMove(cap.x + 37, cap.y + 23);
  hb->MouseUp(cap.x + 37, cap.y + 23);
  Pump();
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(ToolsBar->DockingStyle(), dsNone);
  EXPECT_EQ(Tool()->GetWindowRect().left, before.left + 37);
  EXPECT_EQ(Tool()->GetWindowRect().top, before.top + 23);
  EXPECT_EQ(ToolsBar->FloatLeft(), before.left + 37);

  ToolsBar->SetNotDocking(TkxBarDockingStyles{dsNone, dsLeft, dsTop, dsRight, dsBottom});
  Pump();
  ASSERT_NE(Tool(), nullptr);
  ASSERT_EQ(ToolsBar->DockingStyle(), dsNone);
  const TRect fixed = Tool()->GetWindowRect();
  const TPoint moves[] = {{1, 0}, {40, 30}};
  for (TPoint d : moves) {
    SCOPED_TRACE(d.x);
    Wait(1000);  // not the second click of a double click
    cap = CaptionPoint();
    ASSERT_EQ(HitAt(cap), HTCLIENT);
    hb->MouseDown(cap.x, cap.y);
    hb->MouseMove(cap.x + d.x, cap.y + d.y);
    hb->MouseUp(cap.x + d.x, cap.y + d.y);
    Pump();
    ASSERT_NE(Tool(), nullptr);
    EXPECT_EQ(Tool()->GetWindowRect(), fixed);
    EXPECT_EQ(ToolsBar->FloatLeft(), fixed.left);
    EXPECT_EQ(ToolsBar->FloatTop(), fixed.top);
  }
}

// A new look for the manager re-opens a floating toolbar in a new window at
// the same place; the old window is gone and nothing touches it any more.
TEST_F(BarsFloatTest, ChangingTheStyleReopensAFloatingToolbarInPlace) {
  FloatAt(300, 350);
  for (TkxBarManagerStyle style : {bmsFlat, bmsStandard, bmsOffice11, bmsEnhanced}) {
    F->BarManager1->SetStyle(style);
    Pump();
    ASSERT_NE(Tool(), nullptr) << int(style);
    EXPECT_EQ(ToolsBar->DockingStyle(), dsNone);
    EXPECT_TRUE(IsWindowVisible(Tool()->Handle()));
    EXPECT_EQ(Tool()->Left(), 300);
    EXPECT_EQ(Tool()->Top(), 350);
  }
}

// In the standard and enhanced styles the mark of a floating bar is the left
// end of its caption, 13 pixels wide: a click there opens the quick
// customizing window, the caption text starts right of it, and the first
// button under it stays a button.
TEST_F(BarsFloatTest, TheMarkOfAFloatingBarSitsAtTheLeftOfItsCaption) {
  F->BarManager1->SetStyle(bmsEnhanced);
  FloatAt(300, 300);
  ASSERT_NE(Tool(), nullptr);
  ASSERT_TRUE(Tool()->IsMarkVisible());
  TRect w = Tool()->GetWindowRect();
  TRect c = Tool()->GetCaptionRect();
  // the mark's triangle in the caption-text colour, left of the caption text
  TRawImage img = Screen(TRect{w.left + c.left, w.top + c.top, w.left + c.left + 13, w.top + c.bottom});
  COLORREF text = GetSysColor(COLOR_CAPTIONTEXT);
  unsigned want = unsigned(GetRValue(text)) << 16 | unsigned(GetGValue(text)) << 8 | GetBValue(text);
  int y = (c.Height() - 4) / 2;
  EXPECT_EQ(img.At(3 + 3, y) & 0xFFFFFF, want) << "the triangle's top row";
  EXPECT_EQ(img.At(3 + 3, y + 3) & 0xFFFFFF, want) << "its tip";
  // the first button's cell is not covered by the mark
  TRect cut = LinkScreenRect(ToolLink(F->CutButton));
  EXPECT_EQ(HitAt(TPoint{cut.left + 3, cut.top + 3}), HTCLIENT);
  hb->Click(cut.left + 3, cut.top + 3);
  Pump();
  EXPECT_EQ(F->Log, std::vector<std::string>{"cut"});
  EXPECT_EQ(kxBarGetQuickControl(), nullptr);
  // a click on the caption's left end opens the quick-customizing window
  Wait(1000);
  hb->Click(w.left + c.left + 6, w.top + (c.top + c.bottom) / 2);
  Pump();
  EXPECT_NE(kxBarGetQuickControl(), nullptr);
  F->BarManager1->HideAll();
  Pump();
}

// In the standard style the close button of a floating bar shows pushed
// while the mouse holds it down over it, and raised again when the mouse
// moves off.
TEST_F(BarsFloatTest, TheCloseButtonShowsPushedWhileHeldDown) {
  F->BarManager1->SetStyle(bmsStandard);
  FloatAt(300, 300);
  ASSERT_NE(Tool(), nullptr);
  TRect close = CloseButtonOnScreen();
  TPoint c = FloatCentre(close);
  TRawImage up = Screen(close), held, off;
  RunSteps({[&] { hb->MouseDown(c.x, c.y); }, [&] { held = Screen(close); },
            [&] { hb->MouseMove(c.x - 60, c.y + 40); }, [&] { off = Screen(close); },
            [&] { hb->MouseUp(c.x - 60, c.y + 40); }});
  ASSERT_EQ(held.Pixels.size(), up.Pixels.size());
  EXPECT_NE(held.Pixels, up.Pixels) << "pushed while held";
  EXPECT_EQ(off.Pixels, up.Pixels) << "raised again off the button";
  EXPECT_TRUE(ToolsBar->Visible());
}

// The main menu floated by a double click on it, then a click on its caption:
// the four menus stay in one row of the window as they were, and the screen
// shows what a full repaint shows.
TEST_F(BarsFloatTest, AClickOnTheCaptionOfAFloatingMenuBarKeepsItsRow) {
  TkxBar* Menu = F->BarManager1->Bars()->Items(0);
  TRect w = Menu->Control()->GetWindowRect();
  hb->DoubleClick(w.left + 3, w.top + 3);
  Pump();
  ASSERT_EQ(Menu->DockingStyle(), dsNone);
  TkxBarControl* C = Menu->Control();
  ASSERT_EQ(PixelsUnlikeAFullRepaint(C->Handle()), 0);
  const int Top = Menu->ItemLinks()->Items(0)->ItemRect().top;
  for (int I = 0; I < Menu->ItemLinks()->Count(); ++I) ASSERT_EQ(Menu->ItemLinks()->Items(I)->ItemRect().top, Top);
  Wait(1000);  // not the second click of a double click
  w = C->GetWindowRect();
  hb->Click(w.left + 30, w.top + 2);
  Pump();
  ASSERT_EQ(Menu->Control(), C);
  EXPECT_EQ(C->GetWindowRect(), w);
  EXPECT_EQ(PixelsUnlikeAFullRepaint(C->Handle()), 0);
  for (int I = 0; I < Menu->ItemLinks()->Count(); ++I) {
    SCOPED_TRACE(I);
    const TRect R = Menu->ItemLinks()->Items(I)->ItemRect();
    EXPECT_EQ(R.top, Top);
    EXPECT_LE(R.right, C->ClientWidth());
  }
}

// A floating toolbar's window sized by a drag of its right edge: the frame is
// drawn for the window's new size (the frame is painted while the window
// changes size, before the control hears of its new bounds).
TEST_F(BarsFloatTest, AFloatingBarsFrameFollowsItsNewSize) {
  FloatByDragging();
  ASSERT_EQ(ToolsBar->DockingStyle(), dsNone);
  ASSERT_EQ(PixelsUnlikeAFullRepaint(Tool()->Handle()), 0);
  const int Wide = Tool()->ClientWidth();
  struct TCase {
    const char* What;
    int By;  // the drag of the right edge
  };
  for (const TCase& C : {TCase{"narrower, more rows", -Wide / 2}, TCase{"wider, fewer rows", Wide / 2}}) {
    SCOPED_TRACE(C.What);
    const TRect W = Tool()->GetWindowRect();
    const TPoint Edge{W.right - 2, (W.top + W.bottom) / 2};
    ASSERT_EQ(HitAt(Edge), HTRIGHT);
    hb->Drag(Edge.x, Edge.y, Edge.x + C.By, Edge.y, 4);
    Pump();
    const TRect N = Tool()->GetWindowRect();
    ASSERT_NE(N.Width(), W.Width());
    ASSERT_NE(N.Height(), W.Height());
    EXPECT_EQ(PixelsUnlikeAFullRepaint(Tool()->Handle()), 0);
  }
}

// The mark in a floating toolbar's caption shows the pointer over it, the
// drop-down it opened, and its rest again when that closes, in each style
// that has one: the screen always shows what a full repaint shows.
TEST_F(BarsFloatTest, TheCaptionMarkOfAFloatingBarShowsItsState) {
  for (TkxBarManagerStyle Style : {bmsEnhanced, bmsFlat, bmsXP, bmsOffice11}) {
    SCOPED_TRACE(int(Style));
    F->BarManager1->SetStyle(Style);
    FloatAt(300, 300);
    ASSERT_NE(Tool(), nullptr);
    ASSERT_TRUE(Tool()->IsMarkVisible());
    ASSERT_EQ(PixelsUnlikeAFullRepaint(Tool()->Handle()), 0);
    TRect Mark;
    Tool()->GetMarkScreenRect(Mark);
    const TPoint M = FloatCentre(Mark);
    hb->MouseMove(M.x, M.y);
    Pump();
    EXPECT_EQ(PixelsUnlikeAFullRepaint(Tool()->Handle()), 0) << "the pointer over the mark";
    hb->Click(M.x, M.y);
    Pump();
    ASSERT_NE(kxBarGetQuickControl(), nullptr);
    EXPECT_EQ(Tool()->MarkState(), 2);
    EXPECT_EQ(PixelsUnlikeAFullRepaint(Tool()->Handle()), 0) << "its drop-down open";
    hb->Key(VK_ESCAPE);
    Pump();
    ASSERT_EQ(kxBarGetQuickControl(), nullptr);
    hb->MouseMove(M.x, M.y + 120);
    Wait(200);
    EXPECT_EQ(Tool()->MarkState(), 0);
    EXPECT_EQ(PixelsUnlikeAFullRepaint(Tool()->Handle()), 0) << "its drop-down closed, the pointer away";
    ToolsBar->SetDockingStyle(dsTop);
    Pump();
  }
}

// A click into the edit of a floating toolbar activates the toolbar's window:
// the platform draws its standard frame for the activation, and the toolbar
// draws its own frame over it again, leaving the items' pixels (the edit's
// frame along the client's top row) as they are.
TEST_F(BarsFloatTest, AFloatingBarKeepsItsFrameWhenItsWindowIsActivated) {
  for (TkxBarManagerStyle Style : {bmsStandard, bmsFlat, bmsOffice11}) {
    SCOPED_TRACE(int(Style));
    F->BarManager1->SetStyle(Style);
    FloatAt(300, 300);
    ASSERT_NE(Tool(), nullptr);
    ASSERT_EQ(PixelsUnlikeAFullRepaint(Tool()->Handle()), 0);
    const TRect Edit = LinkScreenRect(ToolLink(F->SearchEdit));
    ASSERT_GT(Edit.Width(), 0);
    hb->Click(Edit.right - 6, (Edit.top + Edit.bottom) / 2);
    Pump();
    EXPECT_EQ(PixelsUnlikeAFullRepaint(Tool()->Handle()), 0);
    hb->Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(PixelsUnlikeAFullRepaint(Tool()->Handle()), 0) << "after Esc";
    ToolsBar->SetDockingStyle(dsTop);
    Pump();
  }
}

// A floating toolbar lying over the floating main menu: the menu mode raises
// the form, and its bars' windows come up with it in the order they had, so
// the bar on top stays on top. F10 and Alt leave the toolbar over the menu's
// item, where a click reaches the toolbar; with the menu bar brought on top,
// a click on its item opens the menu each time, the menu bar staying on top.
TEST_F(BarsFloatTest, OverlappingFloatingBarsKeepTheirOrderWhenTheMenuModeRaisesTheForm) {
  TkxBar* Menu = F->BarManager1->Bars()->Items(0);
  Menu->SetFloatLeft(600);
  Menu->SetFloatTop(500);
  Menu->SetDockingStyle(dsNone);
  Pump();
  FloatAt(600, 500);
  TkxBarControl* M = Menu->Control();
  ASSERT_NE(M, nullptr);
  ASSERT_NE(Tool(), nullptr);
  const TRect File = LinkScreenRect(M->ItemLinks()->Items(0));
  const TPoint P{File.left + 4, (File.top + File.bottom) / 2};
  ASSERT_EQ(WindowFromPoint(POINT{P.x, P.y}), Tool()->Handle()) << "the toolbar lies over the menu's item";
  F->Edit1->SetFocus();
  Pump();
  hb->Key(VK_F10);
  Pump();
  ASSERT_TRUE(F->BarManager1->HasBarInMenuMode());
  EXPECT_EQ(WindowFromPoint(POINT{P.x, P.y}), Tool()->Handle()) << "in the menu mode";
  hb->Key(VK_MENU);
  Pump();
  ASSERT_FALSE(F->BarManager1->HasBarInMenuMode());
  EXPECT_EQ(WindowFromPoint(POINT{P.x, P.y}), Tool()->Handle()) << "after the menu mode";

  // the program shows the menu bar again, on a control made anew: it comes on top
  Menu->SetVisible(false);
  Menu->SetVisible(true);
  Pump();
  M = Menu->Control();
  ASSERT_NE(M, nullptr);
  ASSERT_EQ(LinkScreenRect(M->ItemLinks()->Items(0)), File) << "where it was";
  ASSERT_EQ(WindowFromPoint(POINT{P.x, P.y}), M->Handle());
  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE(Round);
    Wait(1000);  // not the second click of a double click
    hb->Click(P.x, P.y);
    Pump();
    EXPECT_NE(OpenMenu(M), nullptr) << "the click opens the menu";
    EXPECT_EQ(WindowFromPoint(POINT{P.x, P.y}), M->Handle());
    hb->Key(VK_MENU);
    Pump();
    EXPECT_EQ(OpenMenu(M), nullptr);
    EXPECT_FALSE(F->BarManager1->HasBarInMenuMode());
    EXPECT_EQ(WindowFromPoint(POINT{P.x, P.y}), M->Handle()) << "after Alt closed the menu";
  }
}

// The pointer rests between the moves of a caption drag while the clock runs
// on and the application's loop goes round (a handler running a loop of its
// own reads the queue while the drag's loop waits): the drag still takes what
// that loop reads. Resting over the top site longer than the docking wait
// docks the bar; Esc ends the drag where the bar is, and the moves after it
// and the release leave it there.
TEST_F(BarsFloatTest, ADragReadByAnotherLoopDocksAfterRestAndEndsOnEsc) {
  auto rest = [this](std::vector<std::function<void()>>& Steps, int Count) {
    for (int i = 0; i < Count; ++i) Steps.push_back([this] { Wait(10); });
  };
  FloatAt(300, 400);
  ASSERT_EQ(ToolsBar->DockingStyle(), dsNone);
  TPoint cap = CaptionPoint();
  const TPoint site = F->ClientToScreen({200, 2});
  hb->AdvanceClock(2000);
  std::vector<std::function<void()>> steps;
  steps.push_back([=, this] { hb->MouseDown(cap.x, cap.y); });
  rest(steps, 2);
  steps.push_back([=, this] { hb->MouseMove(cap.x + 5, cap.y); });
  rest(steps, 2);
  steps.push_back([=, this] { hb->MouseMove(site.x, site.y); });
  rest(steps, 45);
  steps.push_back([=, this] { hb->MouseUp(site.x, site.y); });
  rest(steps, 2);
  RunSteps(steps);
  EXPECT_EQ(ToolsBar->DockingStyle(), dsTop);
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(Tool()->Parent(), F->BarManager1->Bars()->DockControls(dsTop));
  EXPECT_FALSE(F->BarManager1->Bars()->Moving());

  FloatAt(300, 400);
  const TRect before = Tool()->GetWindowRect();
  cap = CaptionPoint();
  hb->AdvanceClock(2000);
  steps.clear();
  steps.push_back([=, this] { hb->MouseDown(cap.x, cap.y); });
  rest(steps, 2);
  steps.push_back([=, this] { hb->MouseMove(cap.x + 30, cap.y + 60); });
  rest(steps, 2);
  steps.push_back([this] { hb->KeyDown(VK_ESCAPE); });
  rest(steps, 2);
  steps.push_back([this] { hb->KeyUp(VK_ESCAPE); });
  rest(steps, 2);
  steps.push_back([=, this] { hb->MouseMove(cap.x + 90, cap.y + 90); });
  rest(steps, 2);
  steps.push_back([=, this] { hb->MouseUp(cap.x + 90, cap.y + 90); });
  rest(steps, 2);
  RunSteps(steps);
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(ToolsBar->DockingStyle(), dsNone);
  EXPECT_EQ(Tool()->GetWindowRect().left, before.left + 30);
  EXPECT_EQ(Tool()->GetWindowRect().top, before.top + 60);
  EXPECT_EQ(ToolsBar->FloatLeft(), before.left + 30);
  EXPECT_FALSE(F->BarManager1->Bars()->Moving());
  EXPECT_EQ(GetCapture(), nullptr);
}

// A floating bar sized by the desktop's window manager (maximised, or sized
// by its frame there), not by its own sizing loop: it lays its items out for
// the new width at once. The screen shows what a full repaint shows, also
// after a press on its caption that moves it nowhere (the drag loop measures
// the bar for its stored size), and a click right of the first menu opens
// the second one, which now stands beside it.
TEST_F(BarsFloatTest, AFloatingBarSizedByTheWindowManagerLaysItsItemsOutForTheNewSize) {
  const struct {
    const char* What;
    int Bar;
  } Cases[] = {{"the main menu", 0}, {"the toolbar", 1}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.What);
    TkxBar* Bar = F->BarManager1->Bars()->Items(c.Bar);
    // floated by a drag on its empty end, then made upright by its own border
    TRect w = Bar->Control()->GetWindowRect();
    if (c.Bar == 0) {
      const TPoint g{(w.left + w.right) / 2, w.bottom - 10};
      hb->MouseDown(g.x, g.y);
      for (TPoint p : {TPoint{g.x, g.y + 2}, TPoint{g.x + 20, g.y + 4}, TPoint{g.x + 200, g.y + 100}, TPoint{600, 450}}) {
        hb->MouseMove(p.x, p.y);
        hb->KeyUp(VK_SHIFT);
      }
      hb->MouseUp(600, 450);
      Pump();
    } else {
      FloatByDragging();
    }
    ASSERT_EQ(Bar->DockingStyle(), dsNone);
    TkxBarControl* C = Bar->Control();
    w = C->GetWindowRect();
    hb->Drag(w.right - 2, (w.top + w.bottom) / 2, w.left + 20, (w.top + w.bottom) / 2, 4);
    Pump();
    TkxBarItemLinks* Links = Bar->ItemLinks();
    const int Last = Links->Count() - 1;
    ASSERT_GT(LinkScreenRect(Links->Items(Last)).top, LinkScreenRect(Links->Items(0)).top) << "in more rows";
    ASSERT_EQ(PixelsUnlikeAFullRepaint(C->Handle()), 0);
    // the window manager makes it as large as the screen
    hb->PlaceFromDesktop(reinterpret_cast<BackendWindowId>(C->Handle()), RECT{0, 0, 800, 560});
    Pump();
    ASSERT_EQ(C->GetWindowRect(), (TRect{0, 0, 800, 560}));
    EXPECT_EQ(PixelsShownUnlikeAFullRepaint(C->Handle()), 0);
    Wait(1000);
    // a press on the caption that the hand shakes a pixel and back
    const TRect Caption = C->GetCaptionRect();
    const TPoint At{Caption.left + 30, (Caption.top + Caption.bottom) / 2};  // the window is at 0, 0
    hb->MouseDown(At.x, At.y);
    hb->MouseMove(At.x + 1, At.y);
    hb->KeyUp(VK_SHIFT);
    hb->MouseMove(At.x, At.y);
    hb->MouseUp(At.x, At.y);
    Pump();
    ASSERT_EQ(Bar->Control(), C);
    EXPECT_EQ(PixelsShownUnlikeAFullRepaint(C->Handle()), 0);
    if (c.Bar == 0) {
      Wait(1000);
      const TRect First = LinkScreenRect(Links->Items(0));
      hb->Click(First.right + 8, (First.top + First.bottom) / 2);
      Pump();
      EXPECT_EQ(SelectedItemOf(C), F->ViewMenu);
      EXPECT_NE(OpenMenu(C), nullptr);
      hb->Key(VK_ESCAPE);
      hb->Key(VK_ESCAPE);
      Pump();
    }
    // docked again by a double click on its caption, out of the next case's way
    Wait(1000);
    w = C->GetWindowRect();
    hb->DoubleClick(w.left + At.x, w.top + At.y);
    Pump();
    ASSERT_NE(Bar->DockingStyle(), dsNone);
  }
}

// The main menu floated by a double click, then the manager's style changed
// while the window manager has the form minimised (the floating bars hidden
// with it): the bar is made anew for the new style, in two rows of another
// size. The form's description holds the size the window has, while the form
// is minimised and once it is restored, so a form read back from it lays the
// bar out the same; and the bar is shown again with the form, also when the
// form was activated while minimised (a click on it), so that the restore
// brings no activation that would show it.
TEST_F(BarsFloatTest, AFloatingBarRestyledWhileItsFormIsMinimisedComesBackAtItsNewSize) {
  TkxBar* Menu = F->BarManager1->Bars()->Items(0);
  TRect w = Menu->Control()->GetWindowRect();
  hb->DoubleClick(w.left + 3, w.top + 3);
  Pump();
  ASSERT_EQ(Menu->DockingStyle(), dsNone);
  F->BarManager1->SetStyle(bmsXP);
  Pump();
  const TSize Before{Menu->Control()->ClientWidth(), Menu->Control()->ClientHeight()};
  const auto Form = reinterpret_cast<BackendWindowId>(F->Handle());
  hb->MinimizeFromDesktop(Form, true);
  Pump();
  ASSERT_TRUE(IsIconic(F->Handle()));
  ASSERT_FALSE(IsWindowVisible(Menu->Control()->Handle()));
  F->BarManager1->SetStyle(bmsOffice11);
  Pump();
  TkxBarControl* C = Menu->Control();
  ASSERT_NE((TSize{C->ClientWidth(), C->ClientHeight()}), Before) << "the new style gives the bar another size";
  // the bars' floating sizes as the description holds them
  auto FloatSizes = [](const AnsiString& Text) {
    std::vector<std::string> Out;
    const std::string T = AnsiToUtf8(Text);
    for (std::size_t P = 0; (P = T.find("FloatClient", P)) != std::string::npos; P = T.find('\n', P))
      Out.push_back(T.substr(P, T.find('\n', P) - P));
    return Out;
  };
  auto ExpectWrittenAsShown = [&] {
    const std::vector<std::string> Sizes = FloatSizes(WriteComponentToText(F));
    ASSERT_GE(Sizes.size(), 2u);
    EXPECT_EQ(Sizes[0], "FloatClientWidth = " + std::to_string(C->ClientWidth()));
    EXPECT_EQ(Sizes[1], "FloatClientHeight = " + std::to_string(C->ClientHeight()));
  };
  {
    SCOPED_TRACE("minimised");
    ExpectWrittenAsShown();
  }
  RECT Icon;  // where the window manager keeps the minimised form
  GetWindowRect(F->Handle(), &Icon);
  hb->Click(Icon.left + 32, Icon.top + 13);
  Pump();
  hb->MinimizeFromDesktop(Form, false);
  Pump();
  ASSERT_FALSE(IsIconic(F->Handle()));
  ASSERT_EQ(Menu->Control(), C);
  EXPECT_TRUE(IsWindowVisible(C->Handle()));
  EXPECT_EQ(PixelsShownUnlikeAFullRepaint(C->Handle()), 0);
  {
    SCOPED_TRACE("restored");
    ExpectWrittenAsShown();
  }
  const AnsiString Written = WriteComponentToText(F);
  TForm* Fresh = ReadBackPlain(Written);
  EXPECT_EQ(FloatSizes(WriteComponentToText(Fresh)), FloatSizes(Written));
  Fresh->Free();
  Pump();
}

// The same while the bars are being customized: the toolbar floated by a
// drag, the form minimised by the window manager (the customizing window
// hidden with it), then the manager's style changed. The toolbar made anew
// for the new style stays hidden with its form, so a drag where it was
// finds nothing to move, and it comes back with the form.
TEST_F(BarsFloatTest, AFloatingBarRestyledWhileCustomizingStaysHiddenWithItsMinimisedForm) {
  FloatByDragging();
  ASSERT_EQ(ToolsBar->DockingStyle(), dsNone);
  F->BarManager1->SetCustomizing(true);
  Pump();
  const auto Form = reinterpret_cast<BackendWindowId>(F->Handle());
  hb->MinimizeFromDesktop(Form, true);
  Pump();
  ASSERT_TRUE(IsIconic(F->Handle()));
  ASSERT_FALSE(IsWindowVisible(Tool()->Handle()));
  F->BarManager1->SetStyle(bmsXP);
  Pump();
  ASSERT_NE(Tool(), nullptr);
  EXPECT_FALSE(IsWindowVisible(Tool()->Handle()));
  // a drag from one of its items, where the toolbar was
  const TRect w = Tool()->GetWindowRect();
  const TRect Item = LinkScreenRect(ToolLink(F->CutButton));
  const TPoint At{(Item.left + Item.right) / 2, (Item.top + Item.bottom) / 2};
  hb->Drag(At.x, At.y, At.x - 40, At.y - 8, 4);
  Pump();
  EXPECT_EQ(Tool()->GetWindowRect(), w);
  hb->MinimizeFromDesktop(Form, false);
  Pump();
  ASSERT_FALSE(IsIconic(F->Handle()));
  EXPECT_TRUE(IsWindowVisible(Tool()->Handle()));
  EXPECT_EQ(Tool()->GetWindowRect(), w);
  F->BarManager1->SetCustomizing(false);
  Pump();
}
