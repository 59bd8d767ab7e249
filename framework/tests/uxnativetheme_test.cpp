// The native-theme painter with a visual-style library present: what it
// measures and answers, the part and state it draws for each element, and,
// without the library or without one theme class, the classic look of that
// element. The scroll bar shows the painter in its real host.
#include "framework/uxpainters.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/tests/uxstandintheme.h"
#include "framework/tests/uxtestresources.h"
#include "framework/uxoffice11.h"
#include "framework/uxscrollbar.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/gdi/tests/refimage.h"

namespace {

using Theme = TStandInTheme;

const TuxCustomLookAndFeelPainter* Native() { return TuxWinXPLookAndFeelPainter::Instance(); }
const TuxCustomLookAndFeelPainter* Standard() { return TuxStandardLookAndFeelPainter::Instance(); }

std::vector<int> Of(const TRect& R) { return {R.left, R.top, R.right, R.bottom}; }
std::vector<int> Of(const TSize& S) { return {S.cx, S.cy}; }
int Of(TColor C) { return int(ColorToRGB(C) & 0xFFFFFF); }

struct NativePainterFixture : ::testing::Test {
  void SetUp() override {
    HeadlessBackend::Install();
    RegisterSourceBitmaps();
    uxInitLookAndFeel();
  }
  void TearDown() override {
    Theme::Unload();
    RebuildOffice11Colors();
    uxDoneLookAndFeel();
  }
  static std::unique_ptr<TBitmap> Sheet(int W, int H) {
    auto B = std::make_unique<TBitmap>();
    B->SetSize(W, H);
    B->Canvas()->Brush()->SetColor(clWhite);
    B->Canvas()->FillRect(uxRect(0, 0, W, H));
    return B;
  }
  // The pixels of R on a bitmap, as 0xRRGGBB rows.
  static std::vector<std::uint32_t> Pixels(TBitmap* B, const TRect& R) {
    std::vector<std::uint32_t> Out;
    for (int Y = R.top; Y < R.bottom; ++Y)
      for (int X = R.left; X < R.right; ++X) Out.push_back(B->ScanLine(Y)[X] & 0xFFFFFF);
    return Out;
  }
  static std::uint32_t Px(TBitmap* B, int X, int Y) { return B->ScanLine(Y)[X] & 0xFFFFFF; }
};

// ---- answers ----

// Every answer that depends on a theme class, with the stand-in library and
// without any library; the metrics the native look is known by come first.
TEST_F(NativePainterFixture, AnswersWithTheLibraryAndWithout) {
  auto* P = Native();
  TBitmap Bmp;
  Bmp.SetSize(100, 40);
  TuxCanvas C(Bmp.Canvas());
  struct Case {
    const char* Name;
    std::function<std::vector<int>()> Answer;
    std::vector<int> Themed, Classic;
  } Cases[] = {
      {"GetBorderWidth", [&] { return std::vector<int>{P->GetBorderWidth()}; }, {1}, {2}},
      {"GetCheckBorderWidth", [&] { return std::vector<int>{P->GetCheckBorderWidth()}; }, {0}, {2}},
      {"TabOption1, TabOption2, GetTabBorderWidth",
       [&] { return std::vector<int>{P->TabOption1(), P->TabOption2(), P->GetTabBorderWidth(false)}; },
       {1, 1, 1},
       {0, 0, 1}},
      {"GetButtonBorderWidth of normal, pressed, default",
       [&] {
         return std::vector<int>{P->GetButtonBorderWidth(uxbsNormal), P->GetButtonBorderWidth(uxbsPressed),
                                 P->GetButtonBorderWidth(uxbsDefault)};
       },
       {3, 4, 3},
       {2, 2, 2}},
      {"GetButtonFaceColor of normal, hot",
       [&] { return std::vector<int>{Of(P->GetButtonFaceColor(uxbsNormal)), Of(P->GetButtonFaceColor(uxbsHot))}; },
       {Of(TColor(RGB(236, 233, 201))), Of(TColor(RGB(236, 233, 202)))},
       {Of(clBtnFace), Of(clBtnFace)}},
      {"GetButtonSymbolColor of normal, disabled (default red)",
       [&] {
         return std::vector<int>{Of(P->GetButtonSymbolColor(uxbsNormal, clRed)),
                                 Of(P->GetButtonSymbolColor(uxbsDisabled, clRed))};
       },
       {Of(TColor(RGB(20, 0, 60))), Of(TColor(RGB(80, 0, 60)))},
       {Of(clRed), Of(clBtnShadow)}},
      {"GetButtonGroupBorderWidths (one pixel less: rounded corners)",
       [&] { return Of(P->GetButtonGroupBorderWidths(3, 1)); }, {2, 3, 4, 5}, {2, 2, 2, 2}},
      {"GetGroupButtonBounds", [&] { return Of(P->GetGroupButtonBounds(uxRect(10, 10, 50, 30), 3, 1)); },
       {9, 9, 51, 31}, {10, 10, 50, 30}},
      {"GetButtonFocusRect", [&] { return Of(P->GetButtonFocusRect(&C, uxRect(0, 0, 80, 24))); }, {3, 4, 75, 18},
       {4, 4, 76, 20}},
      {"GetExpandButtonWidth, GetSmallExpandButtonWidth",
       [&] { return std::vector<int>{P->GetExpandButtonWidth(), P->GetSmallExpandButtonWidth()}; }, {9, 9}, {12, 9}},
      {"GetGroupExpandButtonWidth", [&] { return std::vector<int>{P->GetGroupExpandButtonWidth()}; }, {20}, {15}},
      {"CheckButtonSize", [&] { return Of(P->CheckButtonSize()); }, {15, 15}, Of(Standard()->CheckButtonSize())},
      {"RadioButtonSize (no classic answer)", [&] { return Of(P->RadioButtonSize()); }, {14, 14}, {0, 0}},
      {"GetHeaderBorderWidth", [&] { return std::vector<int>{P->GetHeaderBorderWidth()}; }, {2}, {1}},
      {"GetHeaderSectionContentBounds",
       [&] { return Of(P->GetHeaderSectionContentBounds(uxRect(10, 10, 60, 30), uxbsPressed)); }, {12, 12, 58, 28},
       {11, 11, 59, 29}},
      {"GetFooterBorderWidth, GetFooterCellBorderWidth, GetFooterCellSpacing",
       [&] {
         return std::vector<int>{P->GetFooterBorderWidth(), P->GetFooterCellBorderWidth(), P->GetFooterCellSpacing()};
       },
       {1, 2, 1},
       {1, 1, 1}},
      {"GetFilterActivateButtonSize", [&] { return Of(P->GetFilterActivateButtonSize()); }, {15, 15}, {13, 13}},
      {"GetFilterCloseButtonSize (four larger than the glyph)", [&] { return Of(P->GetFilterCloseButtonSize()); },
       {17, 16}, {16, 14}},
      {"DefaultColor 31 (combo box border), 33",
       [&] { return std::vector<int>{Of(P->DefaultColor(31)), Of(P->DefaultColor(33))}; },
       {Of(TColor(RGB(127, 157, 185))), Of(TColor(RGB(255, 255, 213)))},
       {Of(Standard()->DefaultColor(31)), Of(TColor(RGB(255, 255, 213)))}},
  };
  for (bool Themed : {true, false}) {
    if (Themed) Theme::Load();
    else Theme::Unload();
    for (const Case& K : Cases) EXPECT_EQ(K.Answer(), Themed ? K.Themed : K.Classic) << K.Name << " themed " << Themed;
  }
}

// A library without one class: only the answers of that class fall back.
TEST_F(NativePainterFixture, AMissingClassFallsBackAlone) {
  auto* P = Native();
  Theme::Load(kxThemeKind(tckListView) | kxThemeKind(tckTab));
  EXPECT_EQ(P->GetBorderWidth(), 2);
  EXPECT_EQ(P->TabOption1(), 0);
  EXPECT_EQ(P->TabOption2(), 0);
  EXPECT_EQ(P->GetCheckBorderWidth(), 0);
  EXPECT_EQ(P->GetHeaderBorderWidth(), 2);
  // The splitter's border needs both the combo-box and the list-view class.
  auto B = Sheet(40, 20), Classic = Sheet(40, 20);
  TuxCanvas C(B->Canvas()), CC(Classic->Canvas());
  TuxPaintParams Params;
  Params.Color = clWindow;
  P->PaintSplitterBorder(&C, uxRect(0, 0, 40, 8), Params, true);
  Standard()->PaintSplitterBorder(&CC, uxRect(0, 0, 40, 8), Params, true);
  EXPECT_EQ(Pixels(B.get(), uxRect(0, 0, 40, 20)), Pixels(Classic.get(), uxRect(0, 0, 40, 20)));
  Theme::Load();
  P->PaintSplitterBorder(&C, uxRect(0, 0, 40, 8), Params, true);
  EXPECT_EQ(Px(B.get(), 5, 0), 0x7F9DB9u);  // the combo box's border colour
  EXPECT_EQ(Px(B.get(), 5, 7), 0x7F9DB9u);
  EXPECT_EQ(Px(B.get(), 5, 3), Theme::Rgb(ColorToRGB(clWindow)));  // the rest from the view's colour
}

// The group expand button is hit only inside the part's own region (round
// here), not in the corners of its rectangle.
TEST_F(NativePainterFixture, GroupExpandButtonIsHitInsideItsRegion) {
  const TRect R = uxRect(10, 10, 30, 30);
  EXPECT_TRUE(Native()->IsOverGroupExpandButton(R, {11, 11}));  // no library: the whole rectangle
  Theme::Load();
  EXPECT_TRUE(Native()->IsOverGroupExpandButton(R, {20, 20}));
  EXPECT_FALSE(Native()->IsOverGroupExpandButton(R, {11, 11}));
  EXPECT_FALSE(Native()->IsOverGroupExpandButton(R, {30, 20}));
}

// ---- drawing ----

// Each element over a 20 × 16 rectangle: the class, part and state the
// library draws for it (a glyph centred at its own size).
TEST_F(NativePainterFixture, EachElementDrawsItsPartAndState) {
  struct Case {
    const char* Name;
    std::function<void(const TuxCustomLookAndFeelPainter*, TuxCanvas*, const TRect&)> Paint;
    TkxThemeClassKind Kind;
    int Part, State;
  } Cases[] = {
      {"normal tool button", [](auto P, auto C, auto& R) { P->PaintToolButton(C, R, uxbsNormal); }, tckToolBar, 1, 2},
      {"default tool button", [](auto P, auto C, auto& R) { P->PaintToolButton(C, R, uxbsDefault); }, tckToolBar, 1,
       2},
      {"hot tool button", [](auto P, auto C, auto& R) { P->PaintToolButton(C, R, uxbsHot); }, tckToolBar, 1, 5},
      {"pressed tool button", [](auto P, auto C, auto& R) { P->PaintToolButton(C, R, uxbsPressed); }, tckToolBar, 1,
       3},
      {"disabled tool button", [](auto P, auto C, auto& R) { P->PaintToolButton(C, R, uxbsDisabled); }, tckToolBar, 1,
       4},
      {"default button background", [](auto P, auto C, auto& R) { P->PaintButtonBackground(C, R, uxbsDefault); },
       tckButton, 1, 5},
      {"pressed button background", [](auto P, auto C, auto& R) { P->PaintButtonBackground(C, R, uxbsPressed); },
       tckButton, 1, 3},
      {"pressed left arrow", [](auto P, auto C, auto& R) { P->PaintArrowButton(C, R, uxbsPressed, adrLeft, false); },
       tckScrollBar, 1, 11},
      {"hot up arrow", [](auto P, auto C, auto& R) { P->PaintArrowButton(C, R, uxbsHot, adrUp, true); }, tckScrollBar,
       1, 2},
      {"disabled right arrow", [](auto P, auto C, auto& R) { P->PaintArrowButton(C, R, uxbsDisabled, adrRight, true); },
       tckScrollBar, 1, 16},
      {"checked hot mark", [](auto P, auto C, auto& R) { P->PaintCheckMark(C, R, uxbsHot, true, clRed); }, tckButton,
       3, 6},
      {"unchecked disabled check box", [](auto P, auto C, auto& R) { P->PaintCheckBox(C, R, uxbsDisabled, false); },
       tckButton, 3, 4},
      {"expanded group button", [](auto P, auto C, auto& R) { P->PaintGroupExpandButton(C, R, true, uxbsNormal); },
       tckExplorerBar, 6, 1},
      {"collapsed hot group button", [](auto P, auto C, auto& R) { P->PaintGroupExpandButton(C, R, false, uxbsHot); },
       tckExplorerBar, 7, 2},
      {"disabled group button (normal)",
       [](auto P, auto C, auto& R) { P->PaintGroupExpandButton(C, R, false, uxbsDisabled); }, tckExplorerBar, 7, 1},
      {"collapsed small expand button",
       [](auto P, auto C, auto& R) { P->PaintSmallExpandButton(C, R, false, clRed, clBlue); }, tckTreeView, 2, 1},
      {"hot small close button", [](auto P, auto C, auto& R) { P->PaintFilterCloseButton(C, R, uxbsHot); }, tckWindow,
       19, 2},
      {"pressed drop-down button",
       [](auto P, auto C, auto& R) { P->PaintFilterDropDownButton(C, R, uxbsPressed, true); }, tckComboBox, 1, 3},
      {"horizontal upper track",
       [](auto P, auto C, auto& R) { P->PaintScrollBarPart(C, true, R, shpPageUp, uxbsPressed); }, tckScrollBar, 4, 3},
      {"vertical lower track",
       [](auto P, auto C, auto& R) { P->PaintScrollBarPart(C, false, R, shpPageDown, uxbsHot); }, tckScrollBar, 7, 2},
      {"horizontal right line button",
       [](auto P, auto C, auto& R) { P->PaintScrollBarPart(C, true, R, shpLineDown, uxbsNormal); }, tckScrollBar, 1,
       13},
  };
  Theme::Load();
  const TRect R = uxRect(6, 4, 26, 20);
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    auto B = Sheet(32, 24);
    TuxCanvas C(B->Canvas());
    Theme::Drawn.clear();
    K.Paint(Native(), &C, R);
    ASSERT_EQ(Theme::Drawn.size(), 1u);
    EXPECT_EQ(Theme::Drawn[0].Kind, K.Kind);
    EXPECT_EQ(Theme::Drawn[0].Part, K.Part);
    EXPECT_EQ(Theme::Drawn[0].State, K.State);
    const TRect D = Theme::DrawnRect(K.Kind, K.Part, R);
    EXPECT_EQ(Theme::Differences(Pixels(B.get(), D), K.Kind, K.Part, K.State, D.right - D.left, D.bottom - D.top), 0);
    // nothing outside the part
    EXPECT_EQ(Px(B.get(), R.left - 1, R.top), 0xFFFFFFu);
    EXPECT_EQ(Px(B.get(), R.right, R.bottom - 1), 0xFFFFFFu);
  }
}

// The thumb, then its gripper centred over it.
TEST_F(NativePainterFixture, ThumbCarriesItsGripper) {
  Theme::Load();
  for (bool Horizontal : {true, false}) {
    SCOPED_TRACE(Horizontal);
    auto B = Sheet(40, 40);
    TuxCanvas C(B->Canvas());
    Theme::Drawn.clear();
    const TRect R = uxRect(4, 4, 36, 36);
    Native()->PaintScrollBarPart(&C, Horizontal, R, shpThumb, uxbsHot);
    ASSERT_EQ(Theme::Drawn.size(), 2u);
    const int Thumb = Horizontal ? 2 : 3, Gripper = Horizontal ? 8 : 9;
    EXPECT_EQ(Theme::Drawn[0].Part, Thumb);
    EXPECT_EQ(Theme::Drawn[0].State, 2);
    EXPECT_EQ(Theme::Drawn[1].Part, Gripper);
    EXPECT_EQ(Theme::Drawn[1].State, 0);
    EXPECT_EQ(Px(B.get(), 6, 6), Theme::Rgb(Theme::FillColor(tckScrollBar, Thumb, 2)));
    EXPECT_EQ(Px(B.get(), 20, 20), Theme::Rgb(Theme::FillColor(tckScrollBar, Gripper, 0)));
  }
}

// Buttons and headers carry their text drawn by the library in the part's
// look; a pressed header's text moves one pixel right and down.
TEST_F(NativePainterFixture, ButtonAndHeaderTextComeFromTheLibrary) {
  Theme::Load();
  TFont Font;
  Font.SetName(PV_FIXED_FONT_NAME);
  auto Ink = [](TBitmap* B, const TRect& R, std::uint32_t Ground) {
    TRect Box = uxRect(R.right, R.bottom, R.left, R.top);
    for (int Y = R.top; Y < R.bottom; ++Y)
      for (int X = R.left; X < R.right; ++X)
        if ((B->ScanLine(Y)[X] & 0xFFFFFF) != Ground) {
          Box.left = std::min<int>(Box.left, X);
          Box.top = std::min<int>(Box.top, Y);
          Box.right = std::max<int>(Box.right, X + 1);
          Box.bottom = std::max<int>(Box.bottom, Y + 1);
        }
    return Box;
  };
  // a push button: centred caption in the part's fill
  {
    auto B = Sheet(80, 30);
    TuxCanvas C(B->Canvas());
    C.SetFont(&Font);
    C.Font()->SetColor(clRed);
    Native()->PaintButton(&C, uxRect(0, 0, 80, 30), "Ab", uxbsHot, true, clYellow, clBlue);
    const std::uint32_t Fill = Theme::Rgb(Theme::FillColor(tckButton, 1, 2));
    const TRect T = Ink(B.get(), uxRect(1, 1, 79, 29), Fill);
    ASSERT_LT(T.left, T.right);
    EXPECT_NEAR((T.left + T.right) / 2.0, 40, 1.5);
    EXPECT_NEAR((T.top + T.bottom) / 2.0, 15, 2);
    EXPECT_EQ(Px(B.get(), 3, 3), Fill);  // neither of the given colours
  }
  // headers: the text in the given colour, left-aligned in the text area,
  // one pixel further right and down when pressed
  TRect Ink0{};
  for (TuxButtonState S : {uxbsNormal, uxbsPressed}) {
    SCOPED_TRACE(int(S));
    auto B = Sheet(80, 20);
    TuxCanvas C(B->Canvas());
    Native()->PaintHeader(&C, uxRect(0, 0, 80, 20), uxRect(10, 2, 70, 18), 0, uxAllBorders, S, taLeftJustify,
                          vaCenter, false, false, "Ab", &Font, clRed, clYellow);
    const std::uint32_t Fill = Theme::Rgb(Theme::FillColor(tckHeader, 1, S == uxbsPressed ? 3 : 1));
    EXPECT_EQ(Px(B.get(), 5, 10), Fill);
    const TRect T = Ink(B.get(), uxRect(1, 1, 79, 19), Fill);
    bool Red = false;
    for (int Y = T.top; Y < T.bottom; ++Y)
      for (int X = T.left; X < T.right; ++X) Red |= (B->ScanLine(Y)[X] & 0xFFFFFF) == 0xFF0000;
    EXPECT_TRUE(Red);
    if (S == uxbsNormal) {
      Ink0 = T;
      EXPECT_GE(T.left, 10);
      EXPECT_LE(T.left, 11);
    } else {
      EXPECT_EQ(T.left, Ink0.left + 1);
      EXPECT_EQ(T.top, Ink0.top + 1);
    }
  }
}

// The last header of a row has the right-most part under the blue and olive
// schemes when it is drawn normal; never under silver, hot or pressed.
TEST_F(NativePainterFixture, LastHeaderPartFollowsTheScheme) {
  struct Case {
    const char16_t* Color;
    TuxButtonState State;
    bool IsLast;
    int Part, ThemeState;
  } Cases[] = {
      {u"NormalColor", uxbsNormal, true, 3, 1}, {u"HomeStead", uxbsDisabled, true, 3, 1},
      {u"Metallic", uxbsNormal, true, 1, 1},    {u"NormalColor", uxbsHot, true, 1, 2},
      {u"NormalColor", uxbsNormal, false, 1, 1},
  };
  for (const Case& K : Cases) {
    Theme::FileName = u"C:\\WINDOWS\\Resources\\Themes\\Luna\\Luna.msstyles";
    Theme::ColorName = K.Color;
    Theme::Load();
    RebuildOffice11Colors();
    auto B = Sheet(40, 20);
    TuxCanvas C(B->Canvas());
    Theme::Drawn.clear();
    Native()->PaintHeader(&C, uxRect(0, 0, 40, 20), uxRect(0, 0, 40, 20), uxbLeft, uxAllBorders, K.State, taCenter,
                          vaCenter, false, false, "", nullptr, clBtnText, clBtnFace, nullptr, K.IsLast);
    ASSERT_EQ(Theme::Drawn.size(), 1u);
    EXPECT_EQ(Theme::Drawn[0].Part, K.Part) << std::string(K.Color, K.Color + 5) << " state " << K.State;
    EXPECT_EQ(Theme::Drawn[0].State, K.ThemeState);
  }
}

// A calendar's header is a normal header item, the right-most part when it
// has no neighbour on the right (under the blue scheme), with the month
// arrows over it; a header section is always the ordinary item, drawn over
// the button face.
TEST_F(NativePainterFixture, CalendarHeaderAndHeaderSection) {
  Theme::FileName = u"C:\\WINDOWS\\Resources\\Themes\\Luna\\Luna.msstyles";
  Theme::ColorName = u"NormalColor";
  Theme::Load();
  RebuildOffice11Colors();
  TFont Font;
  Font.SetName(PV_FIXED_FONT_NAME);
  TuxPaintParams Params;
  Params.Font = &Font;
  Params.TextColor = clRed;
  Params.Color = clYellow;
  struct Case {
    const char* Name;
    std::function<void(TuxCanvas*)> Paint;
    int Part;
  } Cases[] = {
      {"calendar header alone",
       [&](TuxCanvas* C) { Native()->PaintCalendarHeader(C, uxRect(0, 0, 80, 20), "", 0, Params, 0, 10); }, 3},
      {"calendar header with a right neighbour",
       [&](TuxCanvas* C) { Native()->PaintCalendarHeader(C, uxRect(0, 0, 80, 20), "", uxbRight, Params, 0, 10); },
       1},
      {"header section",
       [&](TuxCanvas* C) {
         Native()->PaintHeaderSection(C, uxRect(0, 0, 80, 20), uxRect(2, 2, 78, 18), 0, uxAllBorders, uxbsNormal,
                                      taLeftJustify, vaCenter, false, false, "", &Font, clRed, clYellow);
       },
       1},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    auto B = Sheet(80, 20);
    TuxCanvas C(B->Canvas());
    Theme::Drawn.clear();
    K.Paint(&C);
    ASSERT_EQ(Theme::Drawn.size(), 1u);
    EXPECT_EQ(Theme::Drawn[0].Kind, tckHeader);
    EXPECT_EQ(Theme::Drawn[0].Part, K.Part);
    EXPECT_EQ(Theme::Drawn[0].State, 1);
    EXPECT_EQ(Theme::Differences(Pixels(B.get(), uxRect(0, 0, 80, 20)), tckHeader, K.Part, 1, 80, 20), 0);
  }
  // the month arrows in the window text colour over the part
  auto B = Sheet(80, 20);
  TuxCanvas C(B->Canvas());
  Native()->PaintCalendarHeader(&C, uxRect(0, 0, 80, 20), "", 0, Params, 3, 10);
  int Arrow = 0;
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 80; ++X) Arrow += Px(B.get(), X, Y) == Theme::Rgb(ColorToRGB(clWindowText));
  EXPECT_GT(Arrow, 4);
}

// Borders: only the one-pixel ring of the list-view border part, the inside
// left as it was; the footer's border is the library's raised edge.
TEST_F(NativePainterFixture, BordersAreRingsAndEdges) {
  Theme::Load();
  auto B = Sheet(60, 40);
  TuxCanvas C(B->Canvas());
  C.FillRect(uxRect(0, 0, 30, 20), clYellow);
  Native()->PaintBorder(&C, uxRect(0, 0, 30, 20));
  const std::uint32_t Ring = Theme::Rgb(Theme::RingColor(tckListView, 5, 0));
  for (TPoint P : {TPoint{0, 0}, TPoint{29, 10}, TPoint{15, 19}, TPoint{0, 19}}) EXPECT_EQ(Px(B.get(), P.x, P.y), Ring);
  EXPECT_EQ(Px(B.get(), 1, 1), 0xFFFF00u);
  EXPECT_EQ(Px(B.get(), 15, 10), 0xFFFF00u);
  // the clipping is as it was: a fill afterwards reaches the inside
  C.FillRect(uxRect(0, 0, 30, 20), clBlue);
  EXPECT_EQ(Px(B.get(), 15, 10), 0x0000FFu);
  Native()->PaintFooterBorder(&C, uxRect(30, 20, 60, 40));
  EXPECT_EQ(Px(B.get(), 30, 30), Theme::Rgb(Theme::EdgeLight()));
  EXPECT_EQ(Px(B.get(), 45, 20), Theme::Rgb(Theme::EdgeLight()));
  EXPECT_EQ(Px(B.get(), 59, 30), Theme::Rgb(Theme::EdgeShadow()));
  EXPECT_EQ(Px(B.get(), 45, 39), Theme::Rgb(Theme::EdgeShadow()));
  EXPECT_EQ(Px(B.get(), 45, 30), 0xFFFFFFu);
}

// Tabs: a tab loses its bottom row, a selected one reaches one row further;
// the start and end of the row are drawn past R unless Borders has that
// side; a vertical tab is the horizontal one turned, its closed side left
// and the top of R at the start of the row. The pane reaches past R on its
// far sides.
TEST_F(NativePainterFixture, TabsAndTheirPane) {
  Theme::Load();
  const std::uint32_t Ring = Theme::Rgb(Theme::RingColor(tckTab, 1, 1)),
                      Fill = Theme::Rgb(Theme::FillColor(tckTab, 1, 1)),
                      PressedFill = Theme::Rgb(Theme::FillColor(tckTab, 1, 3));
  {
    auto B = Sheet(80, 30);
    TuxCanvas C(B->Canvas());
    Native()->PaintTab(&C, uxRect(10, 5, 50, 25), uxbLeft | uxbTop, "", uxbsNormal, false, nullptr, clBtnText,
                       clBtnFace, true);
    EXPECT_EQ(Px(B.get(), 10, 15), Ring);       // has the left side
    EXPECT_EQ(Px(B.get(), 49, 15), Fill);       // the right side lies past R
    EXPECT_EQ(Px(B.get(), 30, 23), Fill);       // the bottom row is not drawn ...
    EXPECT_EQ(Px(B.get(), 30, 24), 0xFFFFFFu);  // ... by a tab that is not selected
    EXPECT_EQ(Px(B.get(), 50, 15), 0xFFFFFFu);  // clipped to R
    Native()->PaintTab(&C, uxRect(10, 5, 50, 25), uxbLeft | uxbTop, "", uxbsPressed, false, nullptr, clBtnText,
                       clBtnFace, true);
    EXPECT_EQ(Px(B.get(), 30, 24), PressedFill);
  }
  {
    auto B = Sheet(40, 80);
    TuxCanvas C(B->Canvas());
    const TRect R = uxRect(10, 10, 30, 70);
    Native()->PaintTab(&C, R, uxbLeft | uxbBottom, "", uxbsNormal, true, nullptr, clBtnText, clBtnFace, true);
    EXPECT_EQ(Px(B.get(), 10, 40), Ring);       // the closed side
    EXPECT_EQ(Px(B.get(), 20, 10), Fill);       // no top side: drawn past R
    EXPECT_EQ(Px(B.get(), 20, 69), Ring);       // the bottom side
    EXPECT_EQ(Px(B.get(), 29, 40), 0xFFFFFFu);  // the open side's column is left
    EXPECT_EQ(Px(B.get(), 28, 40), Fill);
  }
  {
    auto B = Sheet(80, 40);
    TuxCanvas C(B->Canvas());
    Theme::Drawn.clear();
    Native()->PaintTabArea(&C, uxRect(10, 10, 50, 30), uxAllBorders, false);
    ASSERT_EQ(Theme::Drawn.size(), 1u);
    EXPECT_EQ(Theme::Drawn[0].Part, 9);
    const std::uint32_t PaneRing = Theme::Rgb(Theme::RingColor(tckTab, 9, 0));
    EXPECT_EQ(Px(B.get(), 10, 20), PaneRing);
    EXPECT_EQ(Px(B.get(), 30, 10), PaneRing);
    EXPECT_NE(Px(B.get(), 49, 20), PaneRing);  // the right edge lies past R
    EXPECT_NE(Px(B.get(), 30, 29), PaneRing);  // and so does the bottom one
    EXPECT_EQ(Px(B.get(), 50, 20), 0xFFFFFFu);
  }
}

// A tab that is not selected keeps its last row (the row along the pane) as
// it was: the part is drawn over the whole tab and cut off there, so its own
// edge on that side never shows. A selected vertical tab's caption lies one
// pixel further down than the same tab's caption when it is not selected
// (its text rectangle loses two pixels at the start of the row).
TEST_F(NativePainterFixture, TabEdgeAlongThePaneAndSelectedCaption) {
  Theme::Load();
  TFont Font;
  Font.SetName(PV_FIXED_FONT_NAME);
  const std::uint32_t Fill = Theme::Rgb(Theme::FillColor(tckTab, 1, 1));
  struct Case {
    const char* Name;
    bool Vertical;
    TRect R;
    TPoint Inside, Last;  // next to the row along the pane, and on it
  } Cases[] = {
      {"horizontal", false, uxRect(10, 5, 50, 25), {30, 23}, {30, 24}},
      {"vertical", true, uxRect(10, 10, 30, 70), {28, 40}, {29, 40}},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    auto B = Sheet(80, 80);
    TuxCanvas C(B->Canvas());
    Native()->PaintTab(&C, K.R, uxAllBorders, "", uxbsNormal, K.Vertical, nullptr, clBtnText, clBtnFace, true);
    EXPECT_EQ(Px(B.get(), K.Inside.x, K.Inside.y), Fill);
    EXPECT_EQ(Px(B.get(), K.Last.x, K.Last.y), 0xFFFFFFu);
  }
  // where the red caption of a vertical tab lies, selected and not
  const auto CaptionTop = [&](TuxButtonState State) {
    auto B = Sheet(40, 80);
    TuxCanvas C(B->Canvas());
    Native()->PaintTab(&C, uxRect(10, 10, 30, 70), uxAllBorders, "Ab", State, true, &Font, clRed, clBtnFace, true);
    for (int Y = 10; Y < 70; ++Y)
      for (int X = 10; X < 30; ++X)
        if (Px(B.get(), X, Y) == 0xFF0000u) return Y;
    return -1;
  };
  const int Normal = CaptionTop(uxbsNormal), Selected = CaptionTop(uxbsPressed);
  ASSERT_GE(Normal, 10) << "a caption";
  EXPECT_EQ(Selected, Normal + 1);
}

// Footer cells: the track part with the text in its text area.
TEST_F(NativePainterFixture, FooterCellIsTheTrackWithItsText) {
  Theme::Load();
  TFont Font;
  Font.SetName(PV_FIXED_FONT_NAME);
  auto B = Sheet(80, 40);
  TuxCanvas C(B->Canvas());
  Native()->PaintFooterCell(&C, uxRect(0, 0, 80, 40), taRightJustify, vaBottom, true, "Ab", &Font, clRed, clYellow);
  const std::uint32_t Fill = Theme::Rgb(Theme::FillColor(tckTrackBar, 1, 1));
  EXPECT_EQ(Px(B.get(), 5, 5), Fill);
  // the text sits at the bottom right of the text area (the cell shrunk by 2 + 2)
  int Right = 0, Bottom = 0;
  for (int Y = 0; Y < 40; ++Y)
    for (int X = 0; X < 80; ++X)
      if ((B->ScanLine(Y)[X] & 0xFFFFFF) == 0xFF0000) {
        Right = std::max(Right, X + 1);
        Bottom = std::max(Bottom, Y + 1);
      }
  EXPECT_GE(Right, 72);
  EXPECT_LE(Right, 76);
  EXPECT_GE(Bottom, 30);
  EXPECT_LE(Bottom, 36);
}

// Without the library every element the native painter draws looks as the
// standard painter draws it (radio buttons aside, which it draws only with
// the library); so it does with a library that lacks the element's class.
TEST_F(NativePainterFixture, WithoutTheClassEachElementIsClassic) {
  TFont Font;
  Font.SetName(PV_FIXED_FONT_NAME);
  TuxPaintParams Params;
  Params.Color = clWindow;
  Params.Font = &Font;
  Params.TextColor = clWindowText;
  auto Draw = [&](const TuxCustomLookAndFeelPainter* P, TuxCanvas* C) {
    const TuxButtonState States[] = {uxbsNormal, uxbsHot, uxbsPressed, uxbsDisabled};
    C->SetFont(&Font);
    for (int I = 0; I < 4; ++I) {
      const int X = 4 + I * 40;
      // (the native look moves no pressed caption)
      P->PaintButton(C, uxRect(X, 4, X + 36, 24), States[I] == uxbsPressed ? "" : "Ab", States[I]);
      P->PaintButtonBackground(C, uxRect(X, 28, X + 16, 44), States[I]);
      P->PaintToolButton(C, uxRect(X + 18, 28, X + 34, 44), States[I]);
      P->PaintCheckBox(C, uxRect(X, 48, X + 13, 61), States[I], I % 2 == 0);
      P->PaintArrowButton(C, uxRect(X + 18, 48, X + 34, 64), States[I], TuxArrowDir(I), I % 2 == 0);
      P->PaintScrollBarPart(C, I % 2 == 0, uxRect(X, 68, X + 16, 84), TuxScrollBarHitPart(1 + I), States[I]);
      P->PaintFilterDropDownButton(C, uxRect(X + 18, 68, X + 33, 84), States[I], I == 2);
      P->PaintFilterCloseButton(C, uxRect(X, 88, X + 16, 102), States[I]);
      P->PaintGroupExpandButton(C, uxRect(X + 18, 88, X + 33, 103), I % 2 == 0, States[I]);
      P->PaintHeader(C, uxRect(X, 106, X + 36, 124), uxRect(X + 2, 108, X + 34, 122), uxbLeft, uxAllBorders, States[I],
                     taLeftJustify, vaCenter, false, false, "Ab", &Font, clBtnText, clBtnFace);
    }
    P->PaintBorder(C, uxRect(4, 128, 44, 160));
    P->PaintExpandButton(C, uxRect(50, 128, 62, 140), true);
    P->PaintFooterBorder(C, uxRect(70, 128, 110, 148));
    P->PaintFooterCell(C, uxRect(112, 128, 160, 148), taLeftJustify, vaCenter, false, "Ab", &Font, clBtnText,
                       clBtnFace);
    P->PaintTabArea(C, uxRect(4, 164, 60, 190), uxAllBorders, false);
    P->PaintTabBorder(C, uxRect(70, 164, 71, 180), bLeft, uxbLeft | uxbTop, false);
    P->PaintTab(C, uxRect(80, 164, 120, 180), uxbLeft, "Ab", uxbsNormal, false, &Font, clBtnText, clBtnFace, true);
    P->PaintSplitterBorder(C, uxRect(124, 164, 160, 170), Params, true);
  };
  auto Expected = Sheet(170, 200);
  TuxCanvas EC(Expected->Canvas());
  Draw(Standard(), &EC);
  for (std::uint32_t Missing : {~0u, kxThemeKind(tckButton) | kxThemeKind(tckToolBar) | kxThemeKind(tckScrollBar) |
                                         kxThemeKind(tckComboBox) | kxThemeKind(tckWindow) |
                                         kxThemeKind(tckExplorerBar) | kxThemeKind(tckHeader) |
                                         kxThemeKind(tckListView) | kxThemeKind(tckTreeView) | kxThemeKind(tckEdit) |
                                         kxThemeKind(tckTrackBar) | kxThemeKind(tckTab)}) {
    SCOPED_TRACE(Missing == ~0u ? "no library" : "a library without the classes");
    if (Missing == ~0u) Theme::Unload();
    else Theme::Load(Missing);
    auto B = Sheet(170, 200);
    TuxCanvas C(B->Canvas());
    Draw(Native(), &C);
    EXPECT_EQ(Pixels(B.get(), uxRect(0, 0, 170, 200)), Pixels(Expected.get(), uxRect(0, 0, 170, 200)));
    if (Missing != ~0u) {
      EXPECT_TRUE(Theme::Drawn.empty());
    }
  }
}

// ---- the scroll bar, in its real host ----

class NativeScrollBar : public CtlTest {
 protected:
  TForm* Form = nullptr;
  TuxScrollBar* Bar = nullptr;
  void SetUp() override {
    CtlTest::SetUp();
    uxInitLookAndFeel();
    Theme::Load();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(100, 100, 300, 300);
    Bar = new TuxScrollBar(Form);
    Bar->SetKind(sbVertical);
    Bar->SetBounds(10, 10, 17, 200);
    Bar->LookAndFeel()->SetNativeStyle(true);
    Bar->SetParent(Form);
    Bar->SetScrollParams(0, 99, 30, 10);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    Theme::Unload();
    uxDoneLookAndFeel();
    CtlTest::TearDown();
  }
  // The pixels of R of a bar (Bar when none is named) on the screen.
  std::vector<std::uint32_t> Shown(const TRect& R, TControl* Of = nullptr) {
    const TPoint O = (Of ? Of : Bar)->ClientToScreen({R.left, R.top});
    return hb->ComposeScreen(RECT{O.x, O.y, O.x + R.right - R.left, O.y + R.bottom - R.top});
  }
  int Differences(const TRect& R, TkxThemeClassKind Kind, int Part, int State, TControl* Of = nullptr) {
    return Theme::Differences(Shown(R, Of), Kind, Part, State, R.right - R.left, R.bottom - R.top);
  }
};

TEST_F(NativeScrollBar, EveryPartIsTheLibrarysAndFollowsTheMouse) {
  EXPECT_EQ(Differences(Bar->LineUpRect(), tckScrollBar, 1, 1), 0);    // up, normal
  EXPECT_EQ(Differences(Bar->LineDownRect(), tckScrollBar, 1, 5), 0);  // down, normal
  EXPECT_EQ(Differences(Bar->PageUpRect(), tckScrollBar, 6, 1), 0);
  EXPECT_EQ(Differences(Bar->PageDownRect(), tckScrollBar, 7, 1), 0);
  // a horizontal bar: left and right arrows, the upper track its own part
  auto* H = new TuxScrollBar(Form);
  H->SetKind(sbHorizontal);
  H->SetBounds(40, 10, 200, 17);
  H->LookAndFeel()->SetNativeStyle(true);
  H->SetParent(Form);
  H->SetScrollParams(0, 99, 30, 10);
  Pump();
  EXPECT_EQ(Differences(H->LineUpRect(), tckScrollBar, 1, 9, H), 0);
  EXPECT_EQ(Differences(H->LineDownRect(), tckScrollBar, 1, 13, H), 0);
  EXPECT_EQ(Differences(H->PageUpRect(), tckScrollBar, 4, 1, H), 0);
  EXPECT_EQ(Differences(H->PageDownRect(), tckScrollBar, 5, 1, H), 0);
  // the thumb, with its gripper centred over it
  const TRect T = Bar->ThumbRect();
  const auto At1 = [&](int X, int Y) { return Shown(uxRect(X, Y, X + 1, Y + 1))[0] & 0xFFFFFF; };
  EXPECT_EQ(At1(T.left, T.top), Theme::Rgb(Theme::RingColor(tckScrollBar, 3, 1)));
  EXPECT_EQ(At1(T.left + 2, T.top + 1), Theme::Rgb(Theme::FillColor(tckScrollBar, 3, 1)));
  EXPECT_EQ(At1((T.left + T.right) / 2, (T.top + T.bottom) / 2), Theme::Rgb(Theme::FillColor(tckScrollBar, 9, 0)));
  // the mouse over the lower arrow: hot; pressed there: pressed
  const TRect D = Bar->LineDownRect();
  const TPoint P = At(Bar, D.left + 4, D.top + 4);
  hb->MouseMove(P.x, P.y);
  Pump();
  EXPECT_EQ(Differences(D, tckScrollBar, 1, 6), 0);
  hb->MouseDown(P.x, P.y);
  Pump();
  EXPECT_EQ(Differences(D, tckScrollBar, 1, 7), 0);
  hb->MouseUp(P.x, P.y);
  Pump();
  EXPECT_EQ(Differences(D, tckScrollBar, 1, 6), 0);
  // a disabled bar: disabled arrows
  Bar->SetEnabled(false);
  Pump();
  EXPECT_EQ(Differences(Bar->LineUpRect(), tckScrollBar, 1, 4), 0);
  EXPECT_EQ(Differences(Bar->LineDownRect(), tckScrollBar, 1, 8), 0);
}

TEST_F(NativeScrollBar, WithoutTheLibraryTheBarIsClassicAgain) {
  const std::vector<std::uint32_t> Themed = Shown(uxRect(0, 0, 17, 200));
  Theme::Unload();
  Pump();
  const std::vector<std::uint32_t> Classic = Shown(uxRect(0, 0, 17, 200));
  EXPECT_NE(Classic, Themed);
  // as the look and feel's classic painter draws it
  auto B = std::make_unique<TBitmap>();
  B->SetSize(17, 200);
  TuxCanvas C(B->Canvas());
  Bar->LookAndFeel()->GetPainter()->PaintScrollBarPart(&C, false, Bar->LineUpRect(), shpLineUp, uxbsNormal);
  const TRect U = Bar->LineUpRect();
  for (int Y = U.top; Y < U.bottom; ++Y)
    for (int X = U.left; X < U.right; ++X)
      ASSERT_EQ(Classic[std::size_t(Y) * 17 + X] & 0xFFFFFF, B->ScanLine(Y)[X] & 0xFFFFFF) << X << "," << Y;
}

}  // namespace
