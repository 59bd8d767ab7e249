// The theme manager and the Office 2003 colour table, with a stand-in
// visual-style library (the platform has none), and the shared gradient,
// mark and grip routines.
#include "framework/uxoffice11.h"
#include "framework/uxgraphics.h"
#include "framework/uxthemes.h"

#include "framework/tests/uxstandintheme.h"
#include "framework/tests/uxtestresources.h"
#include "platform/backend/headless/headless.h"
#include "platform/rtl/strings.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- a stand-in visual-style library ----

struct FakeLibrary {
  // What CurrentName reports as the current style file and colour scheme. All state here is static
  // because the entry points are plain functions that receive no object to keep it in.
  static inline std::u16string FileName, ColorName;
  static inline std::vector<std::u16string> Opened;  // class lists, in order
  static inline std::vector<HTHEME> Closed;
  static inline bool Active = true;
  // Starts above zero because the tests read a zero handle as a failed open. Load does not reset
  // it, so a handle from one test cannot be mistaken for one opened in a later test.
  static inline HTHEME NextHandle = 100;
  static inline bool NameFails = false;

  // Logs the class list before handing out a new handle, so a test can tell a cached handle (no
  // new entry in Opened) from a real open, and see which list was asked for.
  static HTHEME Open(HWND, const char16_t* List) {
    Opened.push_back(List);
    return NextHandle++;
  }
  static TkxThemeResult Close(HTHEME T) {
    Closed.push_back(T);
    return 0;
  }
  static BOOL IsActive() { return Active; }
  // Fails before touching the buffers when NameFails is set. Otherwise it fills in the two names
  // within the lengths given; the last two parameters, a further buffer and its length, are
  // ignored.
  static TkxThemeResult CurrentName(char16_t* File, int FileLen, char16_t* Color, int ColorLen, char16_t*, int) {
    if (NameFails) return kxThemeFailed;
    TStandInTheme::PutName(File, FileLen, FileName);
    TStandInTheme::PutName(Color, ColorLen, ColorName);
    return 0;
  }
  // Leaves the DC with a different font selected, which is what lets
  // ParentBackgroundKeepsTheCallersFont see whether the wrapper puts the caller's font back.
  static TkxThemeResult ParentBackground(HWND, HDC DC, const RECT*) {
    SelectObject(DC, GetStockObject(SYSTEM_FONT));  // the library changes the DC's font
    return 0;
  }

  static void Load(const char* File, const char* Color) {
    FileName = AnsiToWide(File);
    ColorName = AnsiToWide(Color);
    Opened.clear();
    Closed.clear();
    Active = true;
    NameFails = false;
    // The resolver maps an entry point's name to a function of this struct. It captures nothing,
    // since all it reaches is static, and compares names exactly, so a misspelt name would resolve
    // to null.
    kxLoadUxThemeEntries([](const char* Name) -> void* {
      const std::string N = Name;
      if (N == "OpenThemeData") return reinterpret_cast<void*>(&Open);
      if (N == "CloseThemeData") return reinterpret_cast<void*>(&Close);
      if (N == "IsThemeActive") return reinterpret_cast<void*>(&IsActive);
      if (N == "GetCurrentThemeName") return reinterpret_cast<void*>(&CurrentName);
      if (N == "DrawThemeParentBackground") return reinterpret_cast<void*>(&ParentBackground);
      return nullptr;  // a library may lack names: those entry points stay empty
    });
  }
};

struct ThemedFixture : ::testing::Test {
  void SetUp() override {
    HeadlessBackend::Install();
    RegisterSourceBitmaps();
  }
  void TearDown() override {
    kxLoadUxThemeEntries(nullptr);  // back to the platform's answer: no library
    RebuildOffice11Colors();
  }
};

// Makes two colours comparable: ColorToRGB turns symbolic system colours such as clBtnFace into
// real ones, and the mask keeps the 24 bits that RGB() fills.
COLORREF Rgb(TColor C) { return ColorToRGB(C) & 0xFFFFFF; }

TEST(VisualStyles, AbsentLibraryReportsNothingAvailable) {
  HeadlessBackend::Install();
  EXPECT_TRUE(kxIsVersion51OrLater());
  EXPECT_FALSE(kxIsUxThemeLoaded());
  EXPECT_FALSE(AreVisualStylesAvailable(0));
  EXPECT_FALSE(AreVisualStylesAvailable(kxThemeKind(tckScrollBar)));
  EXPECT_EQ(kxOpenThemeOfKind(tckButton), 0u);
  EXPECT_FALSE(IsThemedFileLunaOrRoyale());
  // Every wrapper is a no-op that reports failure.
  EXPECT_EQ(OpenThemeData(nullptr, u"Button"), 0u);
  // Success is zero for this call, unlike the handle functions, where zero means failure. Hence
  // the check for a non-zero result.
  EXPECT_NE(DrawThemeParentBackground(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(GetOffice11Scheme(), osNone);
}

TEST_F(ThemedFixture, ThemeHandlesAreCachedPerKindAndClassList) {
  FakeLibrary::Load("C:\\Styles\\Luna.msstyles", "NormalColor");
  ASSERT_TRUE(kxIsUxThemeLoaded());
  // An empty set opens nothing.
  EXPECT_TRUE(AreVisualStylesAvailable(0));
  EXPECT_TRUE(FakeLibrary::Opened.empty());
  // Class lists that differ only in case share the handle; another list
  // closes it and opens a new one.
  const WideString A = u"Edit;Button", B = u"EDIT;button", Other = u"ListView";
  const HTHEME H1 = kxOpenThemeOfKind(tckEdit, &A);
  EXPECT_EQ(kxOpenThemeOfKind(tckEdit, &B), H1);
  const HTHEME H2 = kxOpenThemeOfKind(tckEdit, &Other);
  EXPECT_NE(H2, H1);
  // Exactly one close shows two things at once: asking again with B did not close H1, and
  // switching to the other list did.
  ASSERT_EQ(FakeLibrary::Closed.size(), 1u);
  EXPECT_EQ(FakeLibrary::Closed[0], H1);
  // After a theme change the kind reopens with the list named last.
  kxThemeChanged();
  // The log is emptied after the theme change so that entry 0 below can only be the reopening.
  FakeLibrary::Opened.clear();
  // No list is passed, so the name can only come from what the manager remembered for this kind.
  EXPECT_NE(kxOpenThemeOfKind(tckEdit), 0u);
  ASSERT_EQ(FakeLibrary::Opened.size(), 1u);
  EXPECT_EQ(FakeLibrary::Opened[0], u"ListView");
  // The default class name otherwise.
  kxOpenThemeOfKind(tckScrollBar);
  EXPECT_EQ(FakeLibrary::Opened.back(), u"ScrollBar");
}

// Each flip of Active is followed by kxThemeChanged, and in that order: the manager is told of a
// change once the library already gives the new answer.
TEST_F(ThemedFixture, SwitchedOffStylesComeBackWithTheNextThemeChange) {
  FakeLibrary::Load("luna.msstyles", "NormalColor");
  FakeLibrary::Active = false;
  kxThemeChanged();
  EXPECT_FALSE(AreVisualStylesAvailable(kxThemeKind(tckButton)));
  EXPECT_EQ(kxOpenThemeOfKind(tckButton), 0u);
  FakeLibrary::Active = true;
  kxThemeChanged();
  EXPECT_NE(kxOpenThemeOfKind(tckButton), 0u);
}

// The name after the last slash or backslash must match as a whole, in any letter case. So
// luna.msstyles.bak fails on its extra ending, and C:\Luna.msstyles\other.msstyles fails because
// the match is on a folder.
TEST_F(ThemedFixture, LunaOrRoyaleLooksAtTheFileNameOnly) {
  struct Case {
    const char* File;
    bool Expected;
  } Cases[] = {{"C:\\Windows\\Resources\\Themes\\Luna\\luna.msstyles", true},
               {"/themes/ROYALE.MSSTYLES", true},
               {"C:\\Themes\\luna.msstyles.bak", false},
               {"C:\\Luna.msstyles\\other.msstyles", false}};
  for (const Case& C : Cases) {
    FakeLibrary::Load(C.File, "NormalColor");
    EXPECT_EQ(IsThemedFileLunaOrRoyale(), C.Expected) << C.File;
  }
  FakeLibrary::Load("luna.msstyles", "NormalColor");
  // Set after Load, which would clear it. The stored name is still luna.msstyles, so a false
  // result can only come from the failed query.
  FakeLibrary::NameFails = true;
  EXPECT_FALSE(IsThemedFileLunaOrRoyale());
}

TEST_F(ThemedFixture, ParentBackgroundKeepsTheCallersFont) {
  FakeLibrary::Load("luna.msstyles", "NormalColor");
  TBitmap B;
  B.SetSize(8, 8);
  HDC DC = B.Canvas()->Handle();
  HFONT Font = CreateFontA(14, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, PV_FIXED_FONT_NAME);
  HGDIOBJ Old = SelectObject(DC, Font);
  const RECT R{0, 0, 8, 8};
  EXPECT_EQ(DrawThemeParentBackground(nullptr, DC, &R), 0);
  EXPECT_EQ(GetCurrentObject(DC, OBJ_FONT), Font);
  // The old font goes back in before DeleteObject, because a GDI object must not be deleted while
  // it is selected into a DC.
  SelectObject(DC, Old);
  DeleteObject(Font);
}

// The colour name is matched in any letter case and picks the scheme, but only for the Luna file.
// Royale with NormalColor gets osNone although IsThemedFileLunaOrRoyale accepts that file, and so
// does Luna with an unknown colour name. Both then use the classic mix and a tube percentage of
// 75.
TEST_F(ThemedFixture, SchemeTablesFollowTheLunaColourName) {
  struct Case {
    const char* File;
    const char* Color;
    TkxOffice11Scheme Scheme;
    COLORREF BarColor1;
    int TubePercent;
  } Cases[] = {
      {"C:\\Themes\\LUNA.MSSTYLES", "normalcolor", osBlue, RGB(221, 236, 254), 41},
      {"luna.msstyles", "HomeStead", osOlive, RGB(244, 247, 222), 125},
      {"luna.msstyles", "Metallic", osSilver, RGB(243, 244, 250), 40},
      {"luna.msstyles", "Emerald", osNone, 0, 75},
      {"royale.msstyles", "NormalColor", osNone, 0, 75},
  };
  // One reference is held across all the cases, so the loop recomputes a table that stays in use
  // instead of building and freeing it each time.
  AcquireOffice11Colors();
  for (const Case& C : Cases) {
    FakeLibrary::Load(C.File, C.Color);
    // Load only swaps the library's answers. The table takes them in when it is rebuilt, so this
    // call must come between Load and the checks.
    RebuildOffice11Colors();
    EXPECT_EQ(GetOffice11Scheme(), C.Scheme) << C.Color;
    EXPECT_EQ(IsOffice11SchemeActive(), C.Scheme != osNone) << C.Color;
    EXPECT_EQ(Office11TubePercent, C.TubePercent) << C.Color;
    if (C.Scheme != osNone) {
      EXPECT_EQ(Rgb(Office11BarColor1), C.BarColor1) << C.Color;
      EXPECT_EQ(Office11GroupRowLineColor, Office11BarCornerColor);
    } else {
      EXPECT_EQ(Rgb(Office11BarColor1), Rgb(MixColorsByPercent(clBtnFace, clWindow, 22))) << C.Color;
    }
  }
  ReleaseOffice11ColorsRef();
}

// ---- classic colours and the drawing routines ----

struct Office11Fixture : ::testing::Test {
  // The canvas the tests of this fixture draw on, 320 by 32 and white at the start. A white pixel
  // therefore counts as untouched, and drawings within one test need their own rows or columns.
  std::unique_ptr<TBitmap> Bmp;
  void SetUp() override {
    HeadlessBackend::Install();
    RegisterSourceBitmaps();
    Bmp = std::make_unique<TBitmap>();
    Bmp->SetSize(320, 32);
    Bmp->Canvas()->Brush()->SetColor(clWhite);
    Bmp->Canvas()->FillRect(uxRect(0, 0, 320, 32));
  }
  HDC DC() { return Bmp->Canvas()->Handle(); }
  // Scan lines hold red in bits 16 to 23 and blue in the lowest byte, while a COLORREF has them
  // the other way round, so the two are swapped and green stays. For example 0x102030 becomes
  // 0x302010.
  COLORREF Px(int X, int Y) {
    const std::uint32_t P = Bmp->ScanLine(Y)[X];
    return ((P >> 16) & 255) | (P & 0xFF00) | ((P & 255) << 16);
  }
  // Width and height of the pixels of colour C within R.
  TSize InkSize(const TRect& R, COLORREF C) {
    // The box starts inside out, so the first matching pixel sets all four sides. For a rectangle
    // from 0 to 16, L starts at 16 and Rt at -1.
    int L = R.right, T = R.bottom, Rt = R.left - 1, B = R.top - 1;
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x)
        if (Px(x, y) == C) {
          L = std::min(L, x);
          Rt = std::max(Rt, x);
          T = std::min(T, y);
          B = std::max(B, y);
        }
    // If nothing matched, Rt is still left of L and the size is zero. Otherwise both ends are
    // inclusive, hence the + 1: a single pixel gives 1 by 1.
    return Rt < L ? TSize{0, 0} : TSize{Rt - L + 1, B - T + 1};
  }
};

TEST_F(Office11Fixture, LinearGradientBands) {
  // Four pixels make four bands, and band i lies i / 3 of the way from black to white: 0, 85, 170
  // and 255.
  FillGradientRect(DC(), RECT{0, 0, 4, 2}, clBlack, clWhite, true);
  const int Expected[] = {0, 85, 170, 255};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Px(x, 0), RGB(Expected[x], Expected[x], Expected[x])) << x;
  // 300 pixels in 256 bands: band i ends at MulDiv(i + 1, 300, 256).
  FillGradientRect(DC(), RECT{0, 4, 300, 6}, clBlack, clWhite, true);
  // Checks the last pixel of the first, a middle and the last band. Band 100 ends at MulDiv(101,
  // 300, 256) = 118, so pixel 117 must be grey 100; band 255 ends at 300, so pixel 299 must be
  // white.
  for (int i : {0, 100, 255}) {
    const int End = MulDiv(i + 1, 300, 256);
    const int V = MulDiv(i, 255, 255);
    EXPECT_EQ(Px(End - 1, 4), RGB(V, V, V)) << "band " << i;
    // GradientColorAt has to give the same colour for a position as the fill painted there, so the
    // two must share one band rule.
    EXPECT_EQ(GradientColorAt(RECT{0, 4, 300, 6}, End - 1, clBlack, clWhite, true) & 0xFFFFFF, RGB(V, V, V));
  }
  // A single pixel makes a single band, for which i / (N - 1) would divide by zero. The start
  // colour is expected.
  FillGradientRect(DC(), RECT{0, 8, 1, 9}, RGB(10, 20, 30), clWhite, true);
  EXPECT_EQ(Px(0, 8), RGB(10, 20, 30));
  FillGradientRect(DC(), RECT{5, 10, 5, 20}, clBlack, clBlack, true);  // empty: nothing
  EXPECT_EQ(Px(5, 12), RGB(255, 255, 255));
}

// Every pixel of a gradient has the colour of its band, whether the bands
// change colour at every step or many neighbours share one.
TEST_F(Office11Fixture, EveryGradientPixelHasItsBandsColour) {
  struct Case {
    const char* Name;
    RECT R;
    TColor From, To;
    bool Horizontal;
  };
  // The cases occupy separate rows or columns because they share one bitmap. In the 257-pixel case
  // one band is two pixels wide (band 127 covers 127 and 128), and blue only runs from 0 to 3, so
  // long runs of bands share a colour.
  const Case cases[] = {
      {"close colours across", RECT{0, 0, 300, 2}, RGB(200, 210, 220), RGB(190, 215, 221), true},
      {"black to white across", RECT{3, 4, 310, 5}, TColor(RGB(0, 0, 0)), TColor(RGB(255, 255, 255)), true},
      {"fewer pixels than steps", RECT{0, 6, 100, 7}, RGB(0, 0, 0), RGB(255, 128, 7), true},
      {"one colour channel", RECT{0, 8, 257, 9}, RGB(0, 0, 0), RGB(0, 0, 3), true},
      {"close colours down", RECT{10, 12, 12, 32}, RGB(240, 240, 230), RGB(220, 230, 231), false},
      {"far colours down", RECT{20, 12, 21, 31}, TColor(RGB(0, 0, 255)), TColor(RGB(255, 255, 0)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FillGradientRect(DC(), c.R, c.From, c.To, c.Horizontal);
    // Up to 256 bands, band i from MulDiv(i, E, N) to MulDiv(i + 1, E, N),
    // its colour i / (N - 1) of the way.
    const int Start = c.Horizontal ? c.R.left : c.R.top;
    const int E = c.Horizontal ? c.R.right - c.R.left : c.R.bottom - c.R.top, N = std::min(E, 256);
    // The difference may be negative. In the first case red goes from 200 to 190, so band 128 gets
    // 200 + MulDiv(128, -10, 255) = 195. N must be at least 2, which every case meets.
    auto ch = [&](int i, int a, int b) { return a + MulDiv(i, b - a, N - 1); };
    const COLORREF A = COLORREF(c.From), B = COLORREF(c.To);
    for (int i = 0; i < N; ++i) {
      const COLORREF Want = RGB(ch(i, GetRValue(A), GetRValue(B)), ch(i, GetGValue(A), GetGValue(B)),
                                ch(i, GetBValue(A), GetBValue(B)));
      // Each band ends where the next one starts and the last ends at E, so this walk covers every
      // pixel of the gradient once, without gaps.
      for (int p = Start + MulDiv(i, E, N); p < Start + MulDiv(i + 1, E, N); ++p)
        for (int q = c.Horizontal ? c.R.top : c.R.left; q < (c.Horizontal ? c.R.bottom : c.R.right); ++q)
          ASSERT_EQ(c.Horizontal ? Px(p, q) : Px(q, p), Want) << "band " << i << " at " << p;
    }
    EXPECT_EQ(Px(c.R.right, c.R.top), RGB(255, 255, 255)) << "nothing past the right edge";
  }
}

// A colour fill paints exactly its rectangle in its colour and leaves the DC
// as it found it: its own brush colour, selected brush and clipping.
TEST_F(Office11Fixture, ColourFillsLeaveTheDCAsTheyFoundIt) {
  // An unusual colour, so that the check with DC_BRUSH further down notices if a fill changes the
  // DC's brush colour and does not put it back.
  SetDCBrushColor(DC(), RGB(1, 2, 3));
  HRGN clip = CreateRectRgn(0, 20, 300, 31);
  SelectClipRgn(DC(), clip);
  // SelectClipRgn works with a copy of the region, so the handle can be freed at once.
  DeleteObject(clip);
  struct Case {
    TColor Color;
    COLORREF Pixel;
  } cases[] = {
      {clRed, RGB(255, 0, 0)},
      {clBtnFace, ColorToRGB(clBtnFace) & 0xFFFFFF},
      {TColor(RGB(10, 20, 30)), RGB(10, 20, 30)},
      {clBlack, RGB(0, 0, 0)},
  };
  int x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(x);
    // The rectangle covers rows 18 to 21, but the clip starts at row 20, so only rows 20 and 21
    // may change.
    FillRectWithColor(DC(), RECT{x, 18, x + 2, 22}, c.Color);
    EXPECT_EQ(Px(x, 20), c.Pixel);
    EXPECT_EQ(Px(x + 1, 21), c.Pixel);
    EXPECT_EQ(Px(x + 2, 20), RGB(255, 255, 255));  // right of the rectangle
    EXPECT_EQ(Px(x, 22), RGB(255, 255, 255));      // below it
    EXPECT_EQ(Px(x, 19), RGB(255, 255, 255));      // clipped away
    // A step of 4 leaves two white columns between the 2-pixel fills, which the check to the right
    // of each rectangle needs.
    x += 4;
  }
  // the DC's own brush still paints in the colour it was given
  const RECT own{100, 24, 102, 26};
  FillRect(DC(), &own, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  EXPECT_EQ(Px(100, 24), RGB(1, 2, 3));
  // and the canvas's brush is still the one selected
  PatBlt(DC(), 110, 24, 2, 2, PATCOPY);
  EXPECT_EQ(Px(110, 24), RGB(255, 255, 255));
  SelectClipRgn(DC(), nullptr);
}

TEST_F(Office11Fixture, TubeGradientMatchesTheWorkedRows) {
  // The percentage is a global that follows the colour scheme. The test pins it to 41, the value
  // the expected rows were worked out for, and restores it at the end.
  const int Saved = Office11TubePercent;
  Office11TubePercent = 41;
  FillTubeGradientRect(DC(), RECT{0, 0, 2, 6}, RGB(221, 236, 254), RGB(129, 169, 226), false);
  // The end rows have the two given colours. Row 3 is the middle colour, half of 41 percent of the
  // way: red is 221 - 92 * 41 / 200, which rounds to 202.
  const COLORREF Rows[] = {RGB(221, 236, 254), RGB(213, 230, 252), RGB(206, 225, 249),
                           RGB(202, 222, 248), RGB(158, 190, 235), RGB(129, 169, 226)};
  for (int y = 0; y < 6; ++y) EXPECT_EQ(Px(0, y), Rows[y]) << "row " << y;
  // One pixel: the middle colour, and no division by the empty first half.
  FillTubeGradientRect(DC(), RECT{10, 0, 11, 1}, RGB(200, 200, 200), RGB(0, 0, 0), true);
  // Dividing by 200 instead of 100 halves the percentage. Here it takes off 41, which leaves a
  // grey of 159.
  EXPECT_EQ(Px(10, 0), RGB(200 - MulDiv(200, 41, 200), 200 - MulDiv(200, 41, 200), 200 - MulDiv(200, 41, 200)));
  Office11TubePercent = Saved;
}

// A mark of n rows is 2n - 1 pixels wide at its base: n = 3 gives 5 by 3, n = 5 gives 9 by 5.
// Pointing sideways swaps width and height.
TEST_F(Office11Fixture, MarkTriangleSizeFollowsTheRectangle) {
  AcquireOffice11Colors();
  const COLORREF Text = Rgb(Office11TextColor);
  struct Case {
    TRect R;
    bool Horizontal, Enabled;
    TSize Ink;
  } Cases[] = {
      {uxRect(0, 0, 16, 16), true, true, {5, 3}},     // F = 8: n = 3
      {uxRect(20, 0, 37, 16), true, true, {9, 5}},    // F = 9: n = 5
      {uxRect(40, 0, 56, 16), true, false, {5, 3}},   // disabled colour
      {uxRect(60, 0, 76, 14), false, true, {3, 5}},   // pointing right: F = 8, n = 3
  };
  for (const Case& C : Cases) {
    DrawOffice11MarkTriangle(DC(), C.R, C.Horizontal, C.Enabled, false);
    // Ink is found by exact colour, so a disabled mark has to be looked for in the disabled text
    // colour; searching for the normal one would miss it.
    const TSize S = InkSize(C.R, C.Enabled ? Text : Rgb(Office11DisabledTextColor));
    EXPECT_EQ(S.cx, C.Ink.cx) << C.R.left;
    EXPECT_EQ(S.cy, C.Ink.cy) << C.R.left;
  }
  ReleaseOffice11ColorsRef();
}

TEST_F(Office11Fixture, GripDotsAlwaysDrawTheFirstCell) {
  AcquireOffice11Colors();
  // The rectangle is only 2 pixels high, yet one whole cell is still expected. Its light dot at
  // (2, 3) lies below the rectangle, so callers cannot count on the dots staying inside.
  DrawOffice11GripDots(DC(), RECT{0, 0, 4, 2}, true);
  EXPECT_EQ(Px(0, 1), Rgb(Office11GripDarkColor)) << "the first cell moved down by one";
  EXPECT_EQ(Px(2, 3), Rgb(Office11GripLightColor));
  // 12 long: three cells, the first at the very start.
  Bmp->Canvas()->FillRect(uxRect(0, 0, 320, 32));
  DrawOffice11GripDots(DC(), RECT{10, 0, 22, 4}, false);
  // Cells repeat every 4 pixels, so three of them fill 10 to 22, and a dark dot at 22 would be a
  // fourth cell.
  for (int X : {10, 14, 18}) EXPECT_EQ(Px(X, 0), Rgb(Office11GripDarkColor)) << X;
  EXPECT_NE(Px(22, 0), Rgb(Office11GripDarkColor));
  ReleaseOffice11ColorsRef();
}

TEST_F(Office11Fixture, ReferenceCountKeepsBrushesAndBitmaps) {
  // Other code may already hold references, so the test counts from here. Only when the count
  // started at zero can the last release be expected to clear the brushes and bitmaps.
  const int Base = Office11ColorsRefCount();
  AcquireOffice11Colors();
  AcquireOffice11Colors();
  ASSERT_NE(Office11FrameBrush, nullptr);
  // Here and in the next check two names stand for one brush handle, so the handle must not be
  // deleted once per name.
  EXPECT_EQ(Office11StaticBorderBrush, Office11FrameBrush);
  EXPECT_EQ(Office11OwnerBandBrush, Office11MenuBrush);
  ASSERT_NE(Office11SubMenuExpandBitmap, nullptr);
  ASSERT_NE(Office11ExpandButtonMinusBitmap, nullptr);
  EXPECT_EQ(Office11ExpandButtonMinusBitmap->Width(), 11);
  ReleaseOffice11ColorsRef();
  EXPECT_NE(Office11FrameBrush, nullptr) << "a second holder keeps the brushes";
  ReleaseOffice11ColorsRef();
  EXPECT_EQ(Office11ColorsRefCount(), Base);
  if (Base == 0) {
    EXPECT_EQ(Office11FrameBrush, nullptr);
    EXPECT_EQ(Office11SubMenuExpandBitmap, nullptr);
  }
}

TEST_F(Office11Fixture, SubMenuGlyphIsTintedFromLightToDark) {
  AcquireOffice11Colors();
  // The bitmap belongs to the colour table and is only borrowed here, so B must not be used after
  // the reference is released.
  TBitmap* B = Office11SubMenuExpandBitmap;
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(Rgb(B->Canvas()->Pixels(0, 0)), RGB(255, 0, 255)) << "the background stays";
  EXPECT_EQ(Rgb(B->Canvas()->Pixels(7, 6)), 0u) << "the chevrons stay black";
  // The lightest grey (top left of the disc) becomes the bar's light colour,
  // the darkest (bottom right) its dark colour.
  EXPECT_EQ(Rgb(B->Canvas()->Pixels(2, 3)), Rgb(MixColorsByPercent(Office11BarColor1, Office11BarColor2, 100)));
  // The percentage is the share of the first colour: 0 gives pure Office11BarColor2 and 100,
  // above, pure Office11BarColor1.
  EXPECT_EQ(Rgb(B->Canvas()->Pixels(12, 13)), Rgb(MixColorsByPercent(Office11BarColor1, Office11BarColor2, 0)));
  ReleaseOffice11ColorsRef();
}

// System colours are shared by the whole process here, so the old face colour is saved first and
// put back at the end for the tests that follow.
TEST_F(Office11Fixture, WhiteFaceMakesEveryBlendTheHighlight) {
  const COLORREF SavedFace = GetSysColor(COLOR_BTNFACE);
  const int Index = COLOR_BTNFACE;
  const COLORREF White = RGB(255, 255, 255);
  SetSysColors(1, &Index, &White);
  AcquireOffice11Colors();
  // Recomputes the table from the system colours as they are now, so it has to come after
  // SetSysColors.
  RebuildOffice11Colors();
  const COLORREF Highlight = Rgb(clHighlight);
  for (TColor C : {Office11MarkLightColors[1], Office11MarkLightColors[2], Office11DownColor, Office11HotColor,
                   Office11HotDownColor})
    EXPECT_EQ(Rgb(C), Highlight);
  // The face colour is restored first and the table rebuilt from it afterwards. Without the second
  // step, any other holder of the table would keep the colours mixed from a white face.
  SetSysColors(1, &Index, &SavedFace);
  RebuildOffice11Colors();
  ReleaseOffice11ColorsRef();
}

// The dock entries in the classic scheme, each by its own mix of system colours.
TEST_F(Office11Fixture, DockEntriesMixTheSystemColours) {
  AcquireOffice11Colors();
  // The expected colours are computed from the current system colours with the same helpers
  // instead of being written as numbers. Snapped1 serves both hot button entries; Snapped2 serves
  // both pressed ones and HideBarButton2.
  const TColor Snapped1 = uxNearestScreenColor(uxBlendSystemColors(-2, 30, 72));
  const TColor Snapped2 = uxNearestScreenColor(uxBlendSystemColors(14, 44, 40));
  // The table's colours are copied into Cases when it is initialised, so the reference must be
  // acquired before this point.
  const struct {
    const char* Name;
    TColor Value, Expected;
  } Cases[] = {
      {"HideBar1", Office11HideBarColor1, clBtnFace},
      {"HideBar2", Office11HideBarColor2, MixColorsByPercent(clBtnFace, clWindow, 20)},
      {"DockBack1", Office11DockBackColor1, MixColorsByPercent(clBtnFace, clWindow, 22)},
      {"DockBack2", Office11DockBackColor2, MixColorsByPercent(clBtnFace, clWindow, 96)},
      {"DockBorder1", Office11DockBorderColor1, MixColorsByPercent(clBtnFace, clWindow, 96)},
      {"DockBorder2", Office11DockBorderColor2, clBtnShadow},
      {"ActiveCaptionText", Office11ActiveCaptionTextColor, clBtnHighlight},
      {"InactiveCaptionText", Office11InactiveCaptionTextColor, clBtnText},
      {"TabFrame", Office11TabFrameColor, clHighlight},
      {"TabSeparatorDark", Office11TabSeparatorDarkColor, MixColorsByPercent(clBtnShadow, clWindow, 70)},
      {"TabSeparatorLight", Office11TabSeparatorLightColor, clWhite},
      {"HotButton1", Office11HotButtonColor1, Snapped1},
      {"HotButton2", Office11HotButtonColor2, Snapped1},
      {"PressedButton1", Office11PressedButtonColor1, Snapped2},
      {"PressedButton2", Office11PressedButtonColor2, Snapped2},
      {"HideBarButton1", Office11HideBarButtonColor1, uxBlendSystemColors(41, 11, 48)},
      {"HideBarButton2", Office11HideBarButtonColor2, Snapped2},
      {"ButtonText", Office11ButtonTextColor, clBtnText},
      {"GrayText", Office11GrayTextColor, clGrayText},
  };
  // Both sides go through Rgb because an entry may be held as a symbolic colour such as
  // clBtnShadow or as its plain value, and the two must count as equal.
  for (const auto& C : Cases) EXPECT_EQ(Rgb(C.Value), Rgb(C.Expected)) << C.Name;
  ReleaseOffice11ColorsRef();
}

}  // namespace
