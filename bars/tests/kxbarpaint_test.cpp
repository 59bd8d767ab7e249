// The bars as they are drawn, in the standard and the enhanced style: the
// left main menu with its turned captions, the toolbar with a glyph button,
// a disabled button, the check group, the edit and the combo, and an open
// menu with a nested one, a shortcut, a separator and a check mark.
#include <algorithm>
#include <cstdlib>

#include "bars/tests/kxbartest.h"
#include "platform/controls/tests/fullrepaint.h"
#include "platform/gdi/tests/refimage.h"

class BarsPaintTest : public BarsFormTest {
 protected:
  void SetUp() override {
    BarsFormTest::SetUp();
    // a 16 x 16 glyph: a blue frame round a yellow square on the
    // transparent colour of its bottom-left pixel
    auto glyph = std::make_unique<TBitmap>();
    glyph->SetSize(16, 16);
    TCanvas* c = glyph->Canvas();
    c->Brush()->SetColor(clFuchsia);
    c->FillRect(TRect{0, 0, 16, 16});
    c->Brush()->SetColor(clNavy);
    c->FillRect(TRect{2, 2, 14, 14});
    c->Brush()->SetColor(clYellow);
    c->FillRect(TRect{4, 4, 12, 12});
    F->CutButton->SetGlyph(glyph.get());
    F->CutButton->SetPaintStyle(TkxBarPaintStyle::psCaptionGlyph);
    F->CopyButton->SetGlyph(glyph.get());
    F->Edit1->SetFocus();
    Pump();
  }
  TRawImage Client(int W, int H) {
    TPoint p = F->ClientToScreen({0, 0});
    return Screen(TRect{p.x, p.y, p.x + W, p.y + H});
  }
  void OpenNestedMenu() {
    hb->Key(VK_F10);
    Pump();
    hb->Key(VK_RIGHT);
    Pump();
    hb->Key(VK_DOWN);
    Pump();
    hb->Key(VK_DOWN);
    Pump();
    hb->Key(VK_RIGHT);
    Pump();
  }
};

TEST_F(BarsPaintTest, StandardAndEnhancedStyles) {
  struct Case {
    TkxBarManagerStyle Style;
    const char* Name;
  } cases[] = {{bmsStandard, "standard"}, {bmsEnhanced, "enhanced"}, {bmsFlat, "flat"}, {bmsOffice11, "office11"}};
  for (const Case& c : cases) {
    F->BarManager1->SetStyle(c.Style);
    Pump();
    EXPECT_TRUE(MatchesReference(Client(470, 140), "bars/tests/ref", std::string("bars_") + c.Name)) << c.Name;
    OpenNestedMenu();
    TkxBarSubMenuControl* file = OpenMenu(ControlOf(F, 0));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(OpenMenu(file), nullptr);
    EXPECT_TRUE(MatchesReference(Client(300, 150), "bars/tests/ref", std::string("menu_") + c.Name)) << c.Name;
    hb->Key(VK_ESCAPE);
    hb->Key(VK_ESCAPE);
    hb->Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(F->BarManager1->HasBarInMenuMode());
  }
}

namespace kxbarpaint_test {
// The luminance of a screen pixel (0xRRGGBB or with alpha above).
int Luma(std::uint32_t P) {
  int r = int((P >> 16) & 0xFF), g = int((P >> 8) & 0xFF), b = int(P & 0xFF);
  return (r * 299 + g * 587 + b * 114) / 1000;
}
// The largest luminance difference in an area of an image from a
// background pixel: how readable the text drawn there is.
int Contrast(const TRawImage& Img, const TRect& Area, std::uint32_t Background) {
  int best = 0;
  for (int y = Area.top; y < Area.bottom; ++y)
    for (int x = Area.left; x < Area.right; ++x) best = std::max(best, std::abs(Luma(Img.At(x, y)) - Luma(Background)));
  return best;
}
}  // namespace kxbarpaint_test

// A selected menu row shows its shortcut as readable as its caption, a hot
// toolbar button its caption, in every style; the images show a menu with
// its detach strip hot, the selected row with its shortcut and a sub-menu
// arrow, and a hot toolbar button.
TEST_F(BarsPaintTest, SelectedRowsAndHotButtonsKeepTheirTextReadable) {
  namespace kp = kxbarpaint_test;
  F->FileMenu->SetDetachable(true);
  F->FileMenu->SetDetachingBar(ToolsBar->Index());
  struct Case {
    TkxBarManagerStyle Style;
    const char* Name;
  } cases[] = {{bmsStandard, "standard"}, {bmsEnhanced, "enhanced"}, {bmsFlat, "flat"},
               {bmsXP, "xp"},             {bmsOffice11, "office11"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    F->BarManager1->SetStyle(c.Style);
    Pump();
    // a hot toolbar button with its caption
    TRect cut = LinkScreenRect(ToolLink(F->CutButton));
    hb->MouseMove(cut.right - 3, (cut.top + cut.bottom) / 2);
    Pump();
    TPoint origin = F->ClientToScreen({0, 0});
    TRawImage bar = Client(470, 60);
    TRect text{cut.left - origin.x + F->BarManager1->ButtonWidth(), cut.top - origin.y + 4, cut.right - origin.x - 2,
               cut.bottom - origin.y - 4};
    std::uint32_t face = bar.At(text.right - 1, text.top);
    EXPECT_GT(kp::Contrast(bar, text, face), 120) << "the hot caption stands out";
    EXPECT_TRUE(MatchesReference(bar, "bars/tests/ref", std::string("hot_button_") + c.Name));
    hb->MouseMove(300, 250);
    Pump();
    // the File menu: strip hot, the first row selected with its shortcut
    hb->Key(VK_F10);
    hb->Key(VK_RIGHT);
    Pump();
    TkxBarSubMenuControl* menu = OpenMenu(MainMenu);
    ASSERT_NE(menu, nullptr);
    TRect strip = menu->GetDetachBarRect();
    TRect w = menu->GetWindowRect();
    hb->MouseMove(w.left + (strip.left + strip.right) / 2, w.top + (strip.top + strip.bottom) / 2);
    Pump();
    EXPECT_TRUE(menu->DetachBarHot());
    hb->Key(VK_DOWN);
    Pump();
    ASSERT_EQ(SelectedItemOf(menu), F->OpenItem);
    TRawImage img = Screen(w);
    TRect row = LinkScreenRect(LinkIn(menu, F->OpenItem));
    OffsetRect(&row, -w.left, -w.top);
    int right = row.right - row.Height() - 5;
    TRect shortcut{right - 40, row.top + 2, right, row.bottom - 2};
    std::uint32_t selection = img.At(right + 2, row.top + 2);
    EXPECT_GT(kp::Contrast(img, shortcut, selection), 120) << "the shortcut stands out on the selection";
    EXPECT_TRUE(MatchesReference(img, "bars/tests/ref", std::string("menu_detach_") + c.Name));
    for (int i = 0; i < 5 && F->BarManager1->HasBarInMenuMode(); ++i) {
      hb->Key(VK_ESCAPE);
      Pump();
    }
    ASSERT_FALSE(F->BarManager1->HasBarInMenuMode());
  }
}

// The manager's background pictures: the bar picture fills the toolbar and
// its dock site behind the items, the sub-menu picture fills open menus; set
// at run time, both show at the next paint, in every style.
TEST_F(BarsPaintTest, TheManagersBackgroundPicturesShowBehindBarsAndMenus) {
  auto picture = [](TColor C) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(8, 8);
    b->Canvas()->Brush()->SetColor(C);
    b->Canvas()->FillRect(TRect{0, 0, 8, 8});
    return b;
  };
  auto count = [](const TRawImage& Image, std::uint32_t Rgb) {
    int n = 0;
    for (int y = 0; y < Image.Height; ++y)
      for (int x = 0; x < Image.Width; ++x) n += (Image.At(x, y) & 0xFFFFFF) == Rgb;
    return n;
  };
  const std::uint32_t lime = 0x00FF00, aqua = 0x00FFFF;  // the same either way round
  auto bar = picture(clLime), menu = picture(clAqua);
  for (TkxBarManagerStyle style : {bmsStandard, bmsEnhanced, bmsFlat, bmsOffice11}) {
    SCOPED_TRACE(int(style));
    F->BarManager1->SetStyle(style);
    F->BarManager1->Backgrounds()->SetBar(nullptr);
    F->BarManager1->Backgrounds()->SetSubMenu(nullptr);
    Pump();
    TkxBarControl* tools = ControlOf(F, 1);
    const TRect tw = tools->GetWindowRect();
    EXPECT_EQ(count(Screen(tw), lime), 0);
    F->BarManager1->Backgrounds()->SetBar(bar.get());
    Pump();
    // most of the toolbar's face that no item covers, and the free part of
    // its site
    EXPECT_GT(count(Screen(tw), lime), tw.Width() * tw.Height() / 10);
    TkxDockControl* top = F->BarManager1->Bars()->DockControls(dsTop);
    TRect site = top->ClientRect();
    TPoint o = top->ClientToScreen({0, 0});
    const TRect free{std::max(tw.right, o.x) + 2, o.y + 2, o.x + site.right - 2, o.y + site.bottom - 2};
    if (free.right > free.left) {
      EXPECT_EQ(count(Screen(free), lime), free.Width() * free.Height());
    }

    ClickLink(MainMenu->ItemLinks()->Items(0));
    TkxBarSubMenuControl* open = OpenMenu(MainMenu);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(count(Screen(open->GetWindowRect()), aqua), 0);
    hb->Key(VK_ESCAPE);
    hb->Key(VK_ESCAPE);
    Pump();
    F->BarManager1->Backgrounds()->SetSubMenu(menu.get());
    Wait(1000);  // no double click with the last press
    ClickLink(MainMenu->ItemLinks()->Items(0));
    open = OpenMenu(MainMenu);
    ASSERT_NE(open, nullptr);
    const TRect mw = open->GetWindowRect();
    EXPECT_GT(count(Screen(mw), aqua), mw.Width() * mw.Height() / 10);
    hb->Key(VK_ESCAPE);
    hb->Key(VK_ESCAPE);
    Pump();
    Wait(1000);
  }
}

// Drawing on the manager's bar picture, or on a dock site's own background
// picture, after it was given: the bars and the site show the new picture
// through the normal repaints, as a full repaint of the form shows it.
TEST_F(BarsPaintTest, DrawingOnABackgroundPictureShowsAtOnce) {
  auto count = [](const TRawImage& Image, std::uint32_t Rgb) {
    int n = 0;
    for (int y = 0; y < Image.Height; ++y)
      for (int x = 0; x < Image.Width; ++x) n += (Image.At(x, y) & 0xFFFFFF) == Rgb;
    return n;
  };
  auto fill = [](TBitmap* B, TColor C) {
    B->Canvas()->Brush()->SetColor(C);
    B->Canvas()->FillRect(TRect{0, 0, B->Width(), B->Height()});
  };
  TBitmap lime;
  lime.SetSize(8, 8);
  fill(&lime, clLime);
  F->BarManager1->Backgrounds()->SetBar(&lime);
  Pump();
  TkxBarControl* tools = ControlOf(F, 1);
  const TRect tw = tools->GetWindowRect();
  ASSERT_GT(count(Screen(tw), 0x00FF00), tw.Width() * tw.Height() / 10);
  fill(F->BarManager1->Backgrounds()->Bar(), clRed);
  Pump();
  EXPECT_EQ(PixelsUnlikeAFullRepaint(F->Handle()), 0);
  EXPECT_GT(count(Screen(tw), 0xFF0000), tw.Width() * tw.Height() / 10);
  EXPECT_EQ(count(Screen(tw), 0x00FF00), 0);

  // the top site's own picture, drawn on once given
  TkxDockControl* top = F->BarManager1->Bars()->DockControls(dsTop);
  top->SetBackgroundBitmap(&lime);
  Pump();
  const TPoint o = top->ClientToScreen({0, 0});
  const TRect site{o.x, o.y, o.x + top->ClientWidth(), o.y + top->ClientHeight()};
  ASSERT_GT(count(Screen(site), 0x00FF00), 0);
  fill(top->BackgroundBitmap(), clBlue);
  Pump();
  EXPECT_EQ(PixelsUnlikeAFullRepaint(F->Handle()), 0);
  EXPECT_EQ(count(Screen(site), 0x00FF00), 0);
  EXPECT_GT(count(Screen(site), 0x0000FF), 0);
}

// With the manager's faded disabled images, a disabled button's glyph is
// drawn in the colour 70% of the way from the shadow colour to white
// (grey 128 becomes 217), lightened by the glyph's own brightness: the
// yellow square shows as a light grey, not as a darker one.
TEST_F(BarsPaintTest, FadedDisabledGlyphsTakeTheLightColour) {
  auto glyph = std::make_unique<TBitmap>();
  glyph->Assign(F->CutButton->Glyph());
  F->PasteButton->SetGlyph(glyph.get());
  F->BarManager1->SetStyle(bmsEnhanced);
  F->BarManager1->SetMakeDisabledImagesFaded(true);
  Pump();
  ASSERT_FALSE(F->PasteButton->Enabled());
  TRect r = LinkScreenRect(ToolLink(F->PasteButton));
  // the glyph is centred in the 23 x 22 cell: its yellow square covers 7..14
  TRawImage img = Screen(r);
  std::uint32_t yellow = img.At(10, 10) & 0xFFFFFF;
  EXPECT_EQ(yellow, 0xDDDDDDu) << std::hex << yellow;
}

// A drop-down button in a menu shows its arrow part at the row's right end:
// the arrow pointing right, and in the 3-D styles an etched line before it.
TEST_F(BarsPaintTest, ADropDownButtonInAMenuShowsItsArrowPart) {
  auto* popup = new TkxBarPopupMenu(F);
  popup->SetBarManager(F->BarManager1);
  static_cast<TkxBarItemLink*>(popup->ItemLinks()->Add())->SetItem(F->NewItem);
  auto* button = new TkxBarButton(F);
  button->SetBarManager(F->BarManager1);
  button->SetCaption("More");
  button->SetButtonStyle(bsDropDown);
  button->SetDropDownMenu(popup);
  static_cast<TkxBarItemLink*>(F->FileMenu->ItemLinks()->Add())->SetItem(button);
  struct Case {
    TkxBarManagerStyle Style;
    bool Etched;
  } cases[] = {{bmsStandard, true}, {bmsEnhanced, true}, {bmsFlat, false}, {bmsOffice11, false}};
  for (const Case& c : cases) {
    F->BarManager1->SetStyle(c.Style);
    F->BarManager1->SetMenusShowRecentItemsFirst(false);
    Pump();
    Wait(1000);
    ClickLink(MainMenu->ItemLinks()->Items(0));
    TkxBarSubMenuControl* menu = OpenMenu(MainMenu);
    ASSERT_NE(menu, nullptr) << c.Style;
    TkxBarItemLink* link = LinkIn(menu, button);
    ASSERT_NE(link, nullptr);
    auto* control = dynamic_cast<TkxBarButtonControl*>(link->Control());
    ASSERT_NE(control, nullptr);
    TRect row = LinkScreenRect(link);
    int part = control->GetArrowWidth();
    TRawImage img = Screen(TRect{row.right - part, row.top, row.right, row.bottom});
    int arrow = 0;
    for (int y = 0; y < img.Height; ++y)
      for (int x = 2; x < img.Width; ++x) arrow += (img.At(x, y) & 0xFFFFFF) == 0u;
    EXPECT_GE(arrow, 6) << "style " << c.Style << ": the arrow";
    if (c.Etched) {
      EXPECT_EQ(img.At(0, img.Height / 2) & 0xFFFFFF, 0x808080u) << c.Style;
      EXPECT_EQ(img.At(1, img.Height / 2) & 0xFFFFFF, 0xFFFFFFu) << c.Style;
    }
    hb->Key(VK_ESCAPE);
    hb->Key(VK_ESCAPE);
    Pump();
  }
}
