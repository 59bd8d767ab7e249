// The Office 2003 style: gradient button states with the dark border, an open
// menu joined to its owner in the open-drop-down colours, the shaded glyph
// column of menus, the grip, combo button and floating frame metrics.
#include "bars/kxbarcustomize.h"
#include "bars/tests/kxbartest.h"
#include "framework/uxoffice11.h"

namespace {

COLORREF OfficePixelOf(const TRawImage& Image, int X, int Y) {
  std::uint32_t p = Image.At(X, Y);
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

COLORREF OfficeRgb(TColor C) { return ColorToRGB(C); }

// A colour as the screen's pixels hold it (0xRRGGBB).
std::uint32_t ScreenRgb(TColor C) {
  COLORREF c = ColorToRGB(C);
  return std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

}  // namespace

class BarsOfficeTest : public BarsFormTest {
 protected:
  void SetUp() override {
    BarsFormTest::SetUp();
    F->BarManager1->SetStyle(bmsOffice11);
    F->Edit1->SetFocus();
    Pump();
  }
  TRawImage LinkImage(TkxBarItemLink* Link) { return Screen(LinkScreenRect(Link)); }
};

TEST_F(BarsOfficeTest, ButtonStatesAreGradientsInsideTheSelectedBorder) {
  TkxBarManager* m = F->BarManager1;
  ASSERT_EQ(m->PainterClass(), TkxBarItemControlOffice11Painter::Instance());
  COLORREF border = OfficeRgb(Office11SelectedBorderColor);
  // checked, not hot: the down gradient, solid hot colour when both ends are equal
  TRawImage img = LinkImage(ToolLink(F->OfficeStyle));
  EXPECT_EQ(OfficePixelOf(img, 0, 0), border);
  COLORREF checked = OfficeRgb(Office11DownGradientColor1) == OfficeRgb(Office11DownGradientColor2)
                         ? OfficeRgb(Office11HotColor)
                         : OfficeRgb(Office11DownGradientColor1);
  EXPECT_EQ(OfficePixelOf(img, img.Width / 2, 1), checked);
  // hot: the hot gradient from its first colour at the top to its second at the bottom
  TkxBarItemLink* copy = ToolLink(F->CopyButton);
  TRect r = LinkScreenRect(copy);
  hb->MouseMove(r.left + 3, r.top + 3);
  Pump();
  img = LinkImage(copy);
  EXPECT_EQ(OfficePixelOf(img, 0, 0), border);
  EXPECT_EQ(OfficePixelOf(img, img.Width - 2, 1), OfficeRgb(Office11HotGradientColor1));
  EXPECT_EQ(OfficePixelOf(img, img.Width - 2, img.Height - 2), OfficeRgb(Office11HotGradientColor2));
  // pressed and hot: the down gradient reversed
  hb->MouseDown(r.left + 3, r.top + 3);
  Pump();
  img = LinkImage(copy);
  EXPECT_EQ(OfficePixelOf(img, img.Width - 2, 1), OfficeRgb(Office11DownGradientColor2));
  hb->MouseUp(r.left + 3, r.top + 3);
  Pump();
  EXPECT_EQ(F->Log.back(), "copy");
}

TEST_F(BarsOfficeTest, AnOpenMenuIsJoinedToItsOwnerInTheOpenDropDownColours) {
  TkxBarItemLink* file = LinkOf(MainMenu->ItemLinks(), F->FileMenu);
  ClickLink(file);
  TkxBarSubMenuControl* menu = OpenMenu(MainMenu);
  ASSERT_NE(menu, nullptr);
  TRect item = LinkScreenRect(file);
  TRawImage img = Screen(TRect{item.left, item.top, item.right + 4, item.bottom});
  // the main menu is vertical: the gradient runs across, from the first colour at the left
  RECT across{0, 0, item.Width(), item.Height()};
  for (int x : {1, item.Width() / 2, item.Width() - 2})
    EXPECT_EQ(OfficePixelOf(img, x, 1),
              OfficeRgb(GradientColorAt(across, x, Office11OpenDropDownColor1, Office11OpenDropDownColor2, true)));
  // the item's frame is open on the side the menu touches, in the gradient's far colour
  int right = item.Width() - 1;
  EXPECT_EQ(OfficePixelOf(img, right, item.Height() / 2), OfficeRgb(Office11OpenDropDownColor2));
  EXPECT_EQ(OfficePixelOf(img, right, 0), OfficeRgb(Office11FrameColor));
  // the menu's frame takes the owner band colour where it joins the item
  TRect mw = menu->GetWindowRect();
  ASSERT_EQ(mw.left, item.right);
  EXPECT_EQ(hb->ScreenPixel(mw.left, item.top + item.Height() / 2) & 0xFFFFFF,
            std::uint32_t(GetRValue(OfficeRgb(Office11MenuColor))) << 16 |
                std::uint32_t(GetGValue(OfficeRgb(Office11MenuColor))) << 8 | GetBValue(OfficeRgb(Office11MenuColor)));
  // an idle menu item has no frame and shows the shaded glyph column
  TkxBarItemLink* open = LinkIn(menu, F->OpenItem);
  TRect o = LinkScreenRect(open);
  TRawImage row = Screen(o);
  int column = menu->GetGlyphColumnWidth();
  EXPECT_NE(OfficePixelOf(row, 2, row.Height / 2), OfficePixelOf(row, column - 2, row.Height / 2));
  EXPECT_EQ(OfficePixelOf(row, row.Width - 2, 0), OfficeRgb(Office11MenuColor));
  hb->Key(VK_ESCAPE);
  Pump();
}

TEST_F(BarsOfficeTest, GripComboAndFloatingFrameMetrics) {
  TkxBarManager* m = F->BarManager1;
  EXPECT_EQ(m->GripOffset(), 3);
  EXPECT_EQ(m->GripAreaSize(), 8);
  EXPECT_EQ(ToolsBar->Control()->ComboButtonWidth(), 13);
  TkxBarItemControlPainterClass p = m->PainterClass();
  EXPECT_EQ(p->GetFloatingBorderWidth(), 3);
  EXPECT_EQ(p->GetFloatingBorderHeight(), 3);
  EXPECT_TRUE(p->IsLayeredStyle());
  // three rings, the inner one with corners of the outer colour (rounded)
  TBitmap bmp;
  bmp.SetSize(20, 20);
  p->DrawFloatingBorder(MainMenu, bmp.Canvas()->Handle(), Office11MenuBrush, TRect{3, 3, 17, 17},
                        TRect{0, 0, 20, 20});
  auto at = [&](int X, int Y) { return ColorToRGB(bmp.Canvas()->Pixels(X, Y)); };
  EXPECT_EQ(at(0, 5), OfficeRgb(Office11FloatingFrameOuterColor));
  EXPECT_EQ(at(1, 5), OfficeRgb(Office11FloatingFrameOuterColor));
  EXPECT_EQ(at(2, 5), OfficeRgb(Office11FloatingFrameInnerColor));
  EXPECT_EQ(at(2, 2), OfficeRgb(Office11FloatingFrameOuterColor));
  // the docked main menu has borders only across the bar
  TRect margins;
  p->GetSingleBorderMargins(F->BarManager1->Bars()->Items(0), dsTop, margins);
  EXPECT_EQ(margins, (TRect{0, 2, 0, 2}));
  p->GetSingleBorderMargins(F->BarManager1->Bars()->Items(0), dsLeft, margins);
  EXPECT_EQ(margins, (TRect{2, 0, 2, 0}));
}

// The dock behind the bars shows the dock gradient across its whole width on
// every row (one colour on the bottom dock), after the window was shown and
// after the dock was built again at another size.
TEST_F(BarsOfficeTest, DockBackgroundShowsTheDockColoursOnEveryRow) {
  struct Case {
    TkxBarDockingStyle Style;
    int FormWidth;
  } cases[] = {{dsTop, 520}, {dsTop, 641}, {dsBottom, 520}, {dsBottom, 577}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Style) * 1000 + c.FormWidth);
    ToolsBar->SetDockingStyle(c.Style);
    F->SetWidth(c.FormWidth);
    Pump();
    TkxBarControl* bar = ControlOf(F, 1);
    TkxDockControl* dock = bar->DockControl();
    ASSERT_NE(dock, nullptr);
    const TRect client = dock->ClientRect();
    ASSERT_GT(client.Width(), 0);
    ASSERT_GT(client.Height(), 1);
    TPoint origin = dock->ClientToScreen(TPoint{0, 0});
    TRect barRect = bar->GetWindowRect();
    TRawImage img = Screen(TRect{origin.x, origin.y, origin.x + client.Width(), origin.y + client.Height()});
    TColor c1 = Office11DockColor1, c2 = Office11DockColor2;
    if (c.Style == dsBottom) c1 = c2;
    // what the gradient helper paints over the whole client in one go
    TBitmap expected;
    expected.SetSize(client.Width(), client.Height());
    HDC ref = expected.Canvas()->Handle();
    FillGradientRect(ref, TRect{0, 0, client.Width(), client.Height()}, c1, c2, true);
    int checked = 0;
    for (int y = 0; y < client.Height(); ++y)
      for (int x = 0; x < client.Width(); ++x) {
        TPoint s{origin.x + x, origin.y + y};
        if (s.x >= barRect.left - 2 && s.x < barRect.right + 2 && s.y >= barRect.top - 2 && s.y < barRect.bottom + 2)
          continue;  // the bar and its border
        ASSERT_EQ(OfficePixelOf(img, x, y), GetPixel(ref, x, y)) << x << "," << y;
        ++checked;
      }
    EXPECT_GT(checked, client.Width());
  }
}

// The add-or-remove menu of quick customizing has a check square before each
// row's glyph cell: the shading of the glyph column goes on over the check
// squares' column in its end colour, up to where the captions start.
TEST_F(BarsOfficeTest, TheQuickCustomizingRowsShadeTheColumnAfterTheGlyphColumn) {
  TkxBarControl* bar = ToolsBar->Control();
  TRect mark;
  bar->GetMarkScreenRect(mark);
  hb->Click((mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2);
  Pump();
  auto* quick = dynamic_cast<TkxBarQuickControl*>(bar->QuickControl());
  ASSERT_NE(quick, nullptr);
  ClickLink(LinkOf(quick->ItemLinks(), quick->QuickSubItem()));
  TkxBarSubMenuControl* rows = quick->ChildMenu();
  ASSERT_NE(rows, nullptr);
  const int w = rows->GetGlyphColumnWidth(), q = rows->RowUnit() + 1;
  ASSERT_GT(w, 0);
  // an idle row (the pointer rests on the first one)
  TkxBarItemLink* row = rows->ItemLinks()->Items(2);
  ASSERT_NE(row->Control(), nullptr);
  TRect r = LinkScreenRect(row);
  const TPoint origin = rows->ClientToScreen(TPoint{0, 0});
  const int y = (r.top + r.bottom) / 2;
  for (int x : {w, w + q / 2, w + q - 1}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(hb->ScreenPixel(origin.x + x, y) & 0xFFFFFF, ScreenRgb(Office11MenuSideStripColor2));
  }
  // past the column the menu's own colour, the glyph column's gradient before it
  EXPECT_EQ(hb->ScreenPixel(origin.x + w + q + 1, y) & 0xFFFFFF, ScreenRgb(Office11MenuColor));
  hb->Key(VK_ESCAPE);
  hb->Key(VK_ESCAPE);
  Pump();
}

// A drop-down button whose menu the mouse opened is shaded with the open
// drop-down gradient over its arrow part too, the arrow drawn on it; the
// menu's side of the part stays open.
TEST_F(BarsOfficeTest, AnOpenDropDownButtonShadesItsArrowPartWithTheOpenGradient) {
  auto* popup = new TkxBarPopupMenu(F);
  popup->ItemLinks()->Add()->SetItem(F->OpenItem);
  popup->ItemLinks()->Add()->SetItem(F->NewItem);
  F->CutButton->SetButtonStyle(bsDropDown);
  F->CutButton->SetDropDownMenu(popup);
  Pump();
  TkxBarItemLink* link = ToolLink(F->CutButton);
  TkxBarButtonControl* control = dynamic_cast<TkxBarButtonControl*>(link->Control());
  ASSERT_NE(control, nullptr);
  const TRect r = LinkScreenRect(link);
  const int part = control->GetArrowWidth();
  hb->Click(r.right - 3, (r.top + r.bottom) / 2);
  Pump();
  ASSERT_NE(popup->SubMenuControl(), nullptr);
  hb->MouseMove(r.right + 200, r.bottom + 120);
  Pump();
  const TRect arrow{r.right - part - 1, r.top, r.right, r.bottom};
  int arrowPixels = 0;
  for (int y = arrow.top + 1; y < arrow.bottom - 1; ++y)
    for (int x = arrow.left + 1; x < arrow.right - 1; ++x) {
      const std::uint32_t p = hb->ScreenPixel(x, y) & 0xFFFFFF;
      const std::uint32_t shade = ScreenRgb(
          GradientColorAt(RECT{arrow.left, arrow.top, arrow.right, arrow.bottom}, y, Office11OpenDropDownColor1,
                          Office11OpenDropDownColor2, false));
      if (p == ScreenRgb(Office11TextColor)) ++arrowPixels;
      else ASSERT_EQ(p, shade) << x - arrow.left << "," << y - arrow.top;
    }
  EXPECT_GE(arrowPixels, 3) << "the arrow";
  // the part is framed beside the button part, as the button is
  EXPECT_EQ(hb->ScreenPixel(arrow.right - 1, (r.top + r.bottom) / 2) & 0xFFFFFF, ScreenRgb(Office11FrameColor));
  hb->Key(VK_ESCAPE);
  Pump();
}
