// A stand-in visual-style library for the bar tests: styles on, every class
// opens as its own handle, and a part is drawn as one solid colour that names
// the class, the part and the state, so that a pixel tells which part was drawn.
#pragma once
#include <cstdint>
#include <string>

#include "framework/uxthemes.h"
#include "platform/gdi/gdi.h"

// Answers theme calls from fixed tables and arithmetic, so drawing can be checked pixel by pixel.
// Load passes a resolver that maps entry names to these static functions, and Unload passes a null
// one in its place. Open turns a class name into a small number that is itself the handle, and the
// later calls use that number directly as the class. No state is kept between calls, so Close has
// nothing to release.
struct TFakeBarTheme {
  static int ClassId(const char16_t* Name) {
    static const char* const names[] = {"ToolBar", "Rebar", "Window", "ComboBox", "Edit",
                                        "Spin",    "Progress", "Status", "ScrollBar", "Menu"};
    std::string n;
    for (const char16_t* p = Name; p && *p; ++p) n += char(*p);
    for (int i = 0; i < 10; ++i)
      if (n == names[i]) return i + 1;
    // A name outside the table, or a null one, still gets a nonzero handle, distinct from the ids
    // 1 to 10.
    return 12;
  }
  static COLORREF PartColor(int Class, int Part, int State) {
    // Each channel wraps at 256: class 9 gives red 244, while class 10 gives 260, stored as 4.
    return RGB(BYTE(100 + Class * 16), BYTE(60 + Part * 8), BYTE(15 + State * 40));
  }
  static BOOL Active() { return TRUE; }
  static HTHEME Open(HWND, const char16_t* Name) { return HTHEME(ClassId(Name)); }
  static TkxThemeResult Close(HTHEME) { return 0; }
  static TkxThemeResult Background(HTHEME T, HDC DC, int Part, int State, const RECT* R, const RECT*) {
    HBRUSH b = CreateSolidBrush(PartColor(int(T), Part, State));
    FillRect(DC, R, b);
    DeleteObject(b);
    return 0;
  }
  static TkxThemeResult PartSize(HTHEME T, HDC, int Part, int, const RECT*, int Kind, SIZE* S) {
    struct Row {
      int Class, Part, Kind, Cx, Cy;
    } rows[] = {{1, 5, 1, 8, 8},   {1, 6, 1, 8, 6},   {2, 1, 1, 5, 10}, {3, 19, 1, 13, 13}, {4, 1, 1, 15, 15},
                {8, 3, 0, 12, 12}, {8, 3, 1, 16, 16}, {9, 10, 1, 14, 14}, {7, 3, 0, 8, 10}};
    // Class, part and kind must all match; state and rectangle are ignored. Class 8, part 3 is
    // 12x12 for kind 0 but 16x16 for kind 1.
    for (const Row& r : rows)
      if (r.Class == int(T) && r.Part == Part && r.Kind == Kind) {
        *S = SIZE{r.Cx, r.Cy};
        return 0;
      }
    // Without a matching row the call fails and leaves *S untouched.
    return kxThemeFailed;
  }
  static TkxThemeResult Content(HTHEME, HDC, int, int, const RECT* Bounds, RECT* Out) {
    *Out = RECT{Bounds->left + 2, Bounds->top + 3, Bounds->right - 2, Bounds->bottom - 3};
    // The insets are fixed for every class and part: a 20x20 bounds leaves a 16x14 content area.
    return 0;
  }
  static TkxThemeResult Color(HTHEME T, int Part, int, int, COLORREF* C) {
    // Just these two class and part pairs have a colour; others fail without writing *C.
    if (T == 1 && Part == 0) *C = RGB(230, 230, 210);
    else if (T == 7 && Part == 3) *C = RGB(0, 200, 0);
    else return kxThemeFailed;
    return 0;
  }
  static BOOL Transparent(HTHEME, int, int) { return FALSE; }
  static void Load() {
    kxLoadUxThemeEntries([](const char* Name) -> void* {
      const std::string n = Name;
      if (n == "IsThemeActive") return reinterpret_cast<void*>(&Active);
      if (n == "OpenThemeData") return reinterpret_cast<void*>(&Open);
      if (n == "CloseThemeData") return reinterpret_cast<void*>(&Close);
      if (n == "DrawThemeBackground") return reinterpret_cast<void*>(&Background);
      if (n == "GetThemePartSize") return reinterpret_cast<void*>(&PartSize);
      if (n == "GetThemeBackgroundContentRect") return reinterpret_cast<void*>(&Content);
      if (n == "GetThemeColor") return reinterpret_cast<void*>(&Color);
      if (n == "IsThemeBackgroundPartiallyTransparent") return reinterpret_cast<void*>(&Transparent);
      // Names not listed above resolve to null.
      return nullptr;
    });
    // Announced after the entries are replaced, so that code reacting to the change already
    // reaches the new functions.
    kxThemeChanged();
  }
  static void Unload() {
    kxLoadUxThemeEntries(nullptr);
    kxThemeChanged();
  }
};

// The colour, as 0xRRGGBB, that the stand-in draws for a part.
inline std::uint32_t ThemedPixel(int Class, int Part, int State) {
  COLORREF c = TFakeBarTheme::PartColor(Class, Part, State);
  // COLORREF keeps red in its low byte, so the channels are reordered: class 1, part 1, state 1 is
  // RGB(116, 68, 55) and becomes 0x744437.
  return std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}
