// The flat style: button states in the manager's tinted colours under a
// highlight frame, the striped grip, the metrics that differ from the base,
// the floating caption colour, the high-contrast frame and the detach strip.
#include "bars/tests/kxbartest.h"
#include "framework/uxoffice11.h"

namespace {

COLORREF FlatPixel(const TRawImage& Image, int X, int Y) {
  std::uint32_t p = Image.At(X, Y);
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

}  // namespace

class BarsFlatTest : public BarsFormTest {
 protected:
  void SetUp() override {
    BarsFormTest::SetUp();
    F->BarManager1->SetStyle(bmsFlat);
    F->Edit1->SetFocus();
    Pump();
  }
  // The screen image of a link's rectangle.
  TRawImage LinkImage(TkxBarItemLink* Link) { return Screen(LinkScreenRect(Link)); }
  COLORREF Rgb(TColor C) { return ColorToRGB(C); }
};

TEST_F(BarsFlatTest, ButtonStatesShowTheManagerColoursInsideAHighlightFrame) {
  TkxBarManager* m = F->BarManager1;
  ASSERT_EQ(m->PainterClass(), TkxBarItemControlFlatPainter::Instance());
  COLORREF frame = GetSysColor(COLOR_HIGHLIGHT);
  // a checked button that is not hot: the background colour inside the frame
  TkxBarItemLink* office = ToolLink(F->OfficeStyle);
  TRawImage img = LinkImage(office);
  EXPECT_EQ(FlatPixel(img, 0, 0), frame);
  EXPECT_EQ(FlatPixel(img, 2, img.Height / 2), Rgb(m->XPBackgroundColor()));
  // hot: the selected colour
  TkxBarItemLink* copy = ToolLink(F->CopyButton);
  TRect r = LinkScreenRect(copy);
  hb->MouseMove(r.left + 3, r.top + 3);
  Pump();
  img = LinkImage(copy);
  EXPECT_EQ(FlatPixel(img, 0, 0), frame);
  EXPECT_EQ(FlatPixel(img, img.Width - 2, 1), Rgb(m->XPSelectedColor()));
  // pressed: the down colour
  hb->MouseDown(r.left + 3, r.top + 3);
  Pump();
  img = LinkImage(copy);
  EXPECT_EQ(FlatPixel(img, img.Width - 2, 1), Rgb(m->XPDownColor()));
  hb->MouseUp(r.left + 3, r.top + 3);
  Pump();
  EXPECT_EQ(F->Log.back(), "copy");
}

TEST_F(BarsFlatTest, MetricsOfTheStyle) {
  TkxBarManager* m = F->BarManager1;
  TkxBarItemControlPainterClass p = m->PainterClass();
  // the docked grip: offset 1, three striped pixels, two more
  EXPECT_EQ(m->GripOffset(), 1);
  EXPECT_EQ(m->GripAreaSize(), 6);
  EXPECT_EQ(m->MenuSeparatorIndent(), 8);
  // the drop-down arrow part is one pixel narrower than the base
  EXPECT_EQ(m->ButtonArrowWidth(), 11);
  EXPECT_EQ(m->DropDownArrowWidth(), 10);
  m->SetLargeIcons(true);
  m->StyleChanged();
  EXPECT_EQ(m->DropDownArrowWidth(), 22);
  m->SetLargeIcons(false);
  struct {
    int unit, size;
  } arrows[] = {{11, 3}, {15, 4}, {18, 6}, {12, 4}};
  for (auto a : arrows) EXPECT_EQ(p->CalcMenuArrowSize(nullptr, a.unit), a.size) << a.unit;
  int unit = 19, arrow = 0, expand = 0, check = 0;
  p->CalcMenuMetrics(nullptr, unit, arrow, expand, check);
  EXPECT_EQ(unit, 20);  // menu rows one pixel taller
  EXPECT_EQ(check, 20);
  EXPECT_EQ(arrow, 16);
  // a floating toolbar's caption is inactive-coloured even while the form is active
  EXPECT_EQ(p->GetFloatingCaptionColor(MainMenu, true), clInactiveCaption);
  EXPECT_EQ(p->GetFloatingCaptionColor(MainMenu, false), clInactiveCaption);
}

TEST_F(BarsFlatTest, TheGripIsStripedFromItsTopRow) {
  TkxBarControl* tools = ToolsBar->Control();
  ASSERT_NE(tools, nullptr);
  TRect w = tools->GetWindowRect();
  TRawImage img = Screen(w);
  // border (1), corner (1), then the grip one pixel further in: rows from 3 below the inner top
  int x = 2 + 1, top = 2 + 3;
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  EXPECT_EQ(FlatPixel(img, x, top), shadow);
  EXPECT_NE(FlatPixel(img, x, top + 1), shadow);
  EXPECT_EQ(FlatPixel(img, x + 2, top + 2), shadow);
  EXPECT_NE(FlatPixel(img, x + 3, top), shadow);  // three pixels wide
}

TEST_F(BarsFlatTest, HighContrastBlackFaceFramesInTheHighlightTextColour) {
  int index[2] = {COLOR_BTNFACE, COLOR_HIGHLIGHTTEXT};
  COLORREF saved[2] = {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_HIGHLIGHTTEXT)};
  COLORREF black[2] = {RGB(0, 0, 0), RGB(0, 255, 0)};
  SetSysColors(2, index, black);
  auto* p = static_cast<const TkxBarItemControlFlatPainter*>(TkxBarItemControlFlatPainter::Instance());
  TBitmap bmp;
  bmp.SetSize(8, 8);
  p->DrawSelectionFrame(bmp.Canvas()->Handle(), TRect{0, 0, 8, 8});
  EXPECT_EQ(ColorToRGB(bmp.Canvas()->Pixels(0, 0)), RGB(0, 255, 0));
  SetSysColors(2, index, saved);
  p->DrawSelectionFrame(bmp.Canvas()->Handle(), TRect{0, 0, 8, 8});
  EXPECT_EQ(ColorToRGB(bmp.Canvas()->Pixels(0, 0)), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(BarsFlatTest, DetachStripGripSpansTheMiddleThirtyThreePixels) {
  auto* menu = new TkxBarSubMenuControl(F->BarManager1);
  TBitmap bmp;
  bmp.SetSize(100, 9);
  HDC dc = bmp.Canvas()->Handle();
  menu->Painter()->FillDetachBar(menu, dc, TRect{0, 0, 100, 9});
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  auto at = [&](int X, int Y) { return ColorToRGB(bmp.Canvas()->Pixels(X, Y)); };
  EXPECT_NE(at(32, 1), shadow);
  EXPECT_EQ(at(33, 1), shadow);
  EXPECT_EQ(at(65, 1), shadow);
  EXPECT_NE(at(66, 1), shadow);
  EXPECT_NE(at(40, 0), shadow);  // one pixel in from the top
  EXPECT_NE(at(40, 2), shadow);  // every second row
  EXPECT_EQ(at(40, 3), shadow);
  menu->Free();
}

// A detachable menu's strip is as high as the detach bar, so that its grip
// shows three striped rows, and in the hot state two rows inside the frame.
TEST_F(BarsFlatTest, DetachStripOfAnOpenMenuIsTheDetachBarHigh) {
  F->FileMenu->SetDetachable(true);
  F->FileMenu->SetDetachingBar(1);
  ClickLink(LinkOf(MainMenu->ItemLinks(), F->FileMenu));
  TkxBarSubMenuControl* menu = OpenMenu(MainMenu);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->IsDetachable());
  int h = menu->GetDetachBarHeight();
  ASSERT_GE(h, 5);
  TRect w = menu->GetWindowRect();
  int x = w.left + w.Width() / 2;
  auto at = [&](int Y) { return hb->ScreenPixel(x, w.top + Y) & 0xFFFFFF; };
  auto rgb = [](COLORREF C) { return std::uint32_t(GetRValue(C)) << 16 | std::uint32_t(GetGValue(C)) << 8 | GetBValue(C); };
  std::uint32_t shadow = rgb(GetSysColor(COLOR_BTNSHADOW));
  // the strip runs from two pixels below the window's top for the bar's height;
  // its grip is one pixel in from the strip's top and bottom
  for (int y = 3; y < 2 + h - 1; ++y) EXPECT_EQ(at(y) == shadow, (y - 3) % 2 == 0) << "row " << y;
  hb->MouseMove(x, w.top + 4);
  Pump();
  std::uint32_t frame = rgb(GetSysColor(COLOR_HIGHLIGHT)), text = rgb(GetSysColor(COLOR_BTNTEXT));
  EXPECT_EQ(at(2), frame);
  EXPECT_EQ(at(2 + h - 1), frame);
  for (int y = 4; y < 2 + h - 2; ++y) EXPECT_EQ(at(y) == text, (y - 4) % 2 == 0) << "hot row " << y;
  hb->Key(VK_ESCAPE);
  hb->Key(VK_ESCAPE);
  Pump();
}

// Changing the style while a toolbar floats shows the toolbar again in the
// new style.
TEST_F(BarsFlatTest, ChangingTheStyleWhileAToolbarFloatsShowsItAgain) {
  ToolsBar->SetDockingStyle(dsNone);
  Pump();
  ASSERT_NE(ToolsBar->Control(), nullptr);
  F->BarManager1->SetStyle(bmsOffice11);
  Pump();
  ASSERT_NE(ToolsBar->Control(), nullptr);
  EXPECT_TRUE(IsWindowVisible(ToolsBar->Control()->Handle()));
  EXPECT_EQ(ToolsBar->Control()->Painter(), TkxBarItemControlOffice11Painter::Instance());
}

// A drop-down button in a menu shows its arrow part at the row's right end:
// framed in the shadow colour at rest and by the highlight frame when hot,
// with the arrow pointing right inside.
TEST_F(BarsFlatTest, ADropDownButtonInAMenuShowsItsArrowPart) {
  auto* popup = new TkxBarPopupMenu(F);
  popup->ItemLinks()->Add()->SetItem(F->OpenItem);
  auto* button = new TkxBarButton(F);
  button->SetCaption(A("下拉"));
  button->SetButtonStyle(bsDropDown);
  button->SetDropDownMenu(popup);
  TkxBarItemLink* added = F->FileMenu->ItemLinks()->Add();
  added->SetItem(button);
  added->SetVisible(true);
  Wait(1000);
  ClickLink(MainMenu->ItemLinks()->Items(0));
  TkxBarSubMenuControl* menu = OpenMenu(MainMenu);
  ASSERT_NE(menu, nullptr);
  TkxBarItemLink* link = LinkIn(menu, button);
  ASSERT_NE(link, nullptr);
  int part = menu->ArrowPartWidth();
  auto arrowPart = [&] {
    TRect r = LinkScreenRect(link);
    return Screen(TRect{r.right - part, r.top, r.right, r.bottom});
  };
  auto countOf = [](const TRawImage& Img, COLORREF C) {
    int n = 0;
    for (int y = 1; y < Img.Height - 1; ++y)
      for (int x = 1; x < Img.Width - 1; ++x) n += FlatPixel(Img, x, y) == C;
    return n;
  };
  TRawImage rest = arrowPart();
  EXPECT_EQ(FlatPixel(rest, 0, rest.Height / 2), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(FlatPixel(rest, rest.Width - 1, rest.Height / 2), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_GT(countOf(rest, GetSysColor(COLOR_BTNTEXT)), 2) << "no arrow inside";
  TRect r = LinkScreenRect(link);
  hb->MouseMove(r.left + 20, (r.top + r.bottom) / 2);
  Pump();
  Wait(50);
  TRawImage hot = arrowPart();
  EXPECT_EQ(FlatPixel(hot, 0, hot.Height / 2), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_GT(countOf(hot, GetSysColor(COLOR_BTNTEXT)), 2) << "no arrow inside";
}
