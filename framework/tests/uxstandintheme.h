// A stand-in visual-style library for the tests of the native look, loaded
// through kxLoadUxThemeEntries as a platform library would be.
//
// Styles are switched on and every class of the theme manager opens as its
// own handle (the class's ordinal plus one). A part is drawn as a fill whose
// colour names the class, the part and the state, inside a one-pixel ring of
// a second colour, so that a pixel tells which part was drawn and where its
// edges lie; a part that has a true size (a glyph) is drawn at that size,
// centred in the rectangle, as the library draws such parts. Text is drawn with the font and text colour selected into the
// device context, as the library does for a part that defines neither. The
// measurements are those of a small table below; they differ from the
// classic ones, so that a test sees whether the library was asked.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/uxthemes.h"
#include "platform/gdi/gdi.h"
#include "platform/win/winuser.h"
#include "platform/rtl/strings.h"

struct TStandInTheme {
  // The class a handle stands for (tckButton ... tckWindow), from its name.
  static int ClassOf(const char16_t* Name) {
    static const char* const Names[kxThemeClassKindCount] = {
        "Button", "Clock", "ComboBox", "Edit", "ExplorerBar", "Header", "ListView", "Menu", "Page", "Progress",
        "Rebar", "ScrollBar", "Spin", "StartPanel", "Status", "Tab", "TaskBand", "TaskBar", "ToolBar", "ToolTip",
        "TrackBar", "TrayNotify", "TreeView", "Window"};
    std::string N;
    for (const char16_t* P = Name; P && *P; ++P) N += char(*P);
    for (int K = 0; K < kxThemeClassKindCount; ++K)
      if (N == Names[K]) return K;
    return -1;
  }
  static TkxThemeClassKind KindOf(HTHEME Theme) { return TkxThemeClassKind(int(Theme) - 1); }

  // The colours a part is drawn in.
  static COLORREF FillColor(TkxThemeClassKind Kind, int Part, int State) {
    return RGB(BYTE(40 + 8 * int(Kind)), BYTE(10 + 10 * Part), BYTE(30 + 12 * State));
  }
  static COLORREF RingColor(TkxThemeClassKind Kind, int Part, int State) {
    const COLORREF F = FillColor(Kind, Part, State);
    return RGB(BYTE(GetRValue(F) / 2), BYTE(GetGValue(F) / 2), BYTE(GetBValue(F) / 2));
  }
  // The light and dark edges DrawThemeEdge draws in.
  static COLORREF EdgeLight() { return RGB(250, 240, 200); }
  static COLORREF EdgeShadow() { return RGB(90, 70, 150); }

  // The classes the library has no theme for (opened as 0).
  static inline std::uint32_t Missing = 0;
  // The current style file and colour scheme; the name call fails while empty.
  static inline std::u16string FileName, ColorName;
  // Every part drawn, in order: (class, part, state).
  struct TDrawn {
    TkxThemeClassKind Kind;
    int Part, State;
  };
  static inline std::vector<TDrawn> Drawn;

  static BOOL Active() { return TRUE; }
  static HTHEME Open(HWND, const char16_t* Name) {
    const int K = ClassOf(Name);
    return K < 0 || (Missing & (1u << K)) ? 0 : HTHEME(K + 1);
  }
  static TkxThemeResult Close(HTHEME) { return 0; }

  static TkxThemeResult Background(HTHEME Theme, HDC DC, int Part, int State, const RECT* R, const RECT* Clip) {
    const TkxThemeClassKind K = KindOf(Theme);
    Drawn.push_back({K, Part, State});
    const int Saved = SaveDC(DC);
    if (Clip) IntersectClipRect(DC, Clip->left, Clip->top, Clip->right, Clip->bottom);
    HBRUSH Ring = CreateSolidBrush(RingColor(K, Part, State));
    HBRUSH Fill = CreateSolidBrush(FillColor(K, Part, State));
    const RECT Box = DrawnRect(K, Part, *R);
    FillRect(DC, &Box, Ring);
    RECT In{Box.left + 1, Box.top + 1, Box.right - 1, Box.bottom - 1};
    if (In.right > In.left && In.bottom > In.top) FillRect(DC, &In, Fill);
    DeleteObject(Ring);
    DeleteObject(Fill);
    RestoreDC(DC, Saved);
    return 0;
  }
  // Where a part is drawn over R: a glyph at its true size, centred; any
  // other part over the whole of R.
  static RECT DrawnRect(TkxThemeClassKind Kind, int Part, const RECT& R) {
    SIZE S{};
    if (!GlyphSize(Kind, Part, S)) return R;
    const int W = std::min<int>(S.cx, R.right - R.left), H = std::min<int>(S.cy, R.bottom - R.top);
    const int X = R.left + (R.right - R.left - W) / 2, Y = R.top + (R.bottom - R.top - H) / 2;
    return RECT{X, Y, X + W, Y + H};
  }
  static TkxThemeResult Text(HTHEME, HDC DC, int, int, const char16_t* Text, int Count, DWORD Flags, DWORD,
                             const RECT* R) {
    const AnsiString A = WideToAnsi(Count < 0 ? WideString(Text) : WideString(Text, std::size_t(Count)));
    RECT Box = *R;
    const int OldMode = SetBkMode(DC, TRANSPARENT);
    DrawTextA(DC, A.c_str(), int(A.size()), &Box, Flags);
    SetBkMode(DC, OldMode);
    return 0;
  }
  // A raised or sunken one-pixel edge in the style's edge colours.
  static TkxThemeResult Edge(HTHEME, HDC DC, int, int, const RECT* R, UINT Edge, UINT Sides, RECT* Content) {
    const bool Raised = (Edge & (BDR_RAISEDINNER | BDR_RAISEDOUTER)) != 0;
    HBRUSH TopLeft = CreateSolidBrush(Raised ? EdgeLight() : EdgeShadow());
    HBRUSH BottomRight = CreateSolidBrush(Raised ? EdgeShadow() : EdgeLight());
    RECT S;
    if (Sides & BF_TOP) FillRect(DC, &(S = RECT{R->left, R->top, R->right, R->top + 1}), TopLeft);
    if (Sides & BF_LEFT) FillRect(DC, &(S = RECT{R->left, R->top, R->left + 1, R->bottom}), TopLeft);
    if (Sides & BF_BOTTOM) FillRect(DC, &(S = RECT{R->left, R->bottom - 1, R->right, R->bottom}), BottomRight);
    if (Sides & BF_RIGHT) FillRect(DC, &(S = RECT{R->right - 1, R->top, R->right, R->bottom}), BottomRight);
    DeleteObject(TopLeft);
    DeleteObject(BottomRight);
    if (Content) *Content = RECT{R->left + 1, R->top + 1, R->right - 1, R->bottom - 1};
    return 0;
  }

  // True sizes of the glyph parts.
  static bool GlyphSize(TkxThemeClassKind Kind, int Part, SIZE& Size) {
    struct TRow {
      TkxThemeClassKind Kind;
      int Part, Cx, Cy;
    } static const Rows[] = {
        {tckButton, 3, 15, 15},       // check box
        {tckButton, 2, 14, 14},       // radio button
        {tckTreeView, 2, 9, 9},       // expand glyph
        {tckExplorerBar, 6, 20, 20},  // group collapse button
        {tckExplorerBar, 7, 20, 20},  // group expand button
        {tckWindow, 19, 13, 12},      // small close button
        {tckScrollBar, 8, 8, 8},      // grippers
        {tckScrollBar, 9, 8, 8},
    };
    for (const TRow& Row : Rows)
      if (Row.Kind == Kind && Row.Part == Part) {
        Size = SIZE{Row.Cx, Row.Cy};
        return true;
      }
    return false;
  }
  // Size kind 1 (the true size) of the glyphs; no part has a minimum size.
  static TkxThemeResult PartSize(HTHEME Theme, HDC, int Part, int, const RECT*, int Kind, SIZE* Size) {
    return Kind == 1 && GlyphSize(KindOf(Theme), Part, *Size) ? 0 : kxThemeFailed;
  }
  // Content margins (left, top, right, bottom) of the parts that have them;
  // a pushed button's content lies one pixel further in on the left.
  static RECT Margins(TkxThemeClassKind Kind, int Part, int State) {
    if (Kind == tckButton && Part == 1) return RECT{State == 3 ? 4 : 3, 4, 5, 6};
    if (Kind == tckHeader && Part == 1) return RECT{3, 1, 3, 2};
    if (Kind == tckTrackBar && Part == 1) return RECT{2, 2, 2, 2};
    if (Kind == tckTab && Part == 9) return RECT{1, 1, 3, 4};
    return RECT{0, 0, 0, 0};
  }
  static TkxThemeResult Content(HTHEME Theme, HDC, int Part, int State, const RECT* Bounds, RECT* Out) {
    const RECT M = Margins(KindOf(Theme), Part, State);
    *Out = RECT{Bounds->left + M.left, Bounds->top + M.top, Bounds->right - M.right, Bounds->bottom - M.bottom};
    return 0;
  }
  // Colours: a push button's face (204) and text (3803) by state, and the
  // combo box's border (3801).
  static TkxThemeResult Color(HTHEME Theme, int Part, int State, int Property, COLORREF* C) {
    const TkxThemeClassKind K = KindOf(Theme);
    if (K == tckButton && Part == 1 && Property == 204) *C = RGB(236, 233, BYTE(200 + State));
    else if (K == tckButton && Part == 1 && Property == 3803) *C = RGB(BYTE(State * 20), 0, 60);
    else if (K == tckComboBox && Part == 1 && State == 1 && Property == 3801) *C = RGB(127, 157, 185);
    else return kxThemeFailed;
    return 0;
  }
  // Push buttons have rounded corners.
  static BOOL Transparent(HTHEME Theme, int Part, int) { return KindOf(Theme) == tckButton && Part == 1; }
  // The group expand button is round.
  static TkxThemeResult Region(HTHEME, HDC, int, int, const RECT* R, HRGN* Out) {
    *Out = CreateEllipticRgn(R->left, R->top, R->right, R->bottom);
    return 0;
  }
  // The parent's background behind a child, as the library paints it: the
  // parent erases and paints its client area into the child's device context
  // moved to the child's place, within R of the child when given.
  static TkxThemeResult ParentBackground(HWND Child, HDC DC, const RECT* R) {
    HWND Parent = GetParent(Child);
    if (!Parent) return kxThemeFailed;
    POINT O{0, 0};
    MapWindowPoints(Child, Parent, &O, 1);
    const int Saved = SaveDC(DC);
    if (R) IntersectClipRect(DC, R->left, R->top, R->right, R->bottom);
    OffsetViewportOrgEx(DC, -O.x, -O.y, nullptr);
    SendMessageA(Parent, WM_ERASEBKGND, WPARAM(DC), 0);
    SendMessageA(Parent, WM_PRINTCLIENT, WPARAM(DC), PRF_CLIENT);
    RestoreDC(DC, Saved);
    return 0;
  }
  // Copies a name into a buffer of Len characters, cut to fit, as the
  // library fills its name buffers.
  static void PutName(char16_t* Buf, int Len, const std::u16string& S) {
    if (!Buf || Len <= 0) return;
    const std::size_t N = std::min<std::size_t>(S.size(), std::size_t(Len - 1));
    std::copy_n(S.data(), N, Buf);
    Buf[N] = 0;
  }
  static TkxThemeResult CurrentName(char16_t* File, int FileLen, char16_t* Color, int ColorLen, char16_t*, int) {
    if (FileName.empty()) return kxThemeFailed;
    PutName(File, FileLen, FileName);
    PutName(Color, ColorLen, ColorName);
    return 0;
  }

  // Stands the library in, with every class or without the classes of Missing.
  static void Load(std::uint32_t MissingKinds = 0) {
    Missing = MissingKinds;
    Drawn.clear();
    kxLoadUxThemeEntries([](const char* Name) -> void* {
      const std::string N = Name;
      if (N == "IsThemeActive") return reinterpret_cast<void*>(&Active);
      if (N == "OpenThemeData") return reinterpret_cast<void*>(&Open);
      if (N == "CloseThemeData") return reinterpret_cast<void*>(&Close);
      if (N == "DrawThemeBackground") return reinterpret_cast<void*>(&Background);
      if (N == "DrawThemeText") return reinterpret_cast<void*>(&Text);
      if (N == "DrawThemeEdge") return reinterpret_cast<void*>(&Edge);
      if (N == "GetThemePartSize") return reinterpret_cast<void*>(&PartSize);
      if (N == "GetThemeBackgroundContentRect") return reinterpret_cast<void*>(&Content);
      if (N == "GetThemeColor") return reinterpret_cast<void*>(&Color);
      if (N == "IsThemeBackgroundPartiallyTransparent") return reinterpret_cast<void*>(&Transparent);
      if (N == "GetThemeBackgroundRegion") return reinterpret_cast<void*>(&Region);
      if (N == "GetCurrentThemeName") return reinterpret_cast<void*>(&CurrentName);
      if (N == "DrawThemeParentBackground") return reinterpret_cast<void*>(&ParentBackground);
      return nullptr;
    });
    kxThemeChanged();
  }
  static void Unload() {
    FileName.clear();
    ColorName.clear();
    kxLoadUxThemeEntries(nullptr);
    kxThemeChanged();
  }

  // What the library draws for a part over a W × H rectangle (where it
  // draws, see DrawnRect), as 0xRRGGBB rows top-down.
  static std::vector<std::uint32_t> PartImage(TkxThemeClassKind Kind, int Part, int State, int W, int H) {
    std::vector<std::uint32_t> Out(std::size_t(W) * std::size_t(H));
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) {
        const bool Ring = X == 0 || Y == 0 || X == W - 1 || Y == H - 1;
        Out[std::size_t(Y) * W + X] = Rgb(Ring ? RingColor(Kind, Part, State) : FillColor(Kind, Part, State));
      }
    return Out;
  }
  static std::uint32_t Rgb(COLORREF C) {
    return std::uint32_t(GetRValue(C)) << 16 | std::uint32_t(GetGValue(C)) << 8 | GetBValue(C);
  }
  // How many pixels of Shown (W × H, 0x..RRGGBB as a screen gives them)
  // differ from the part's image.
  static int Differences(const std::vector<std::uint32_t>& Shown, TkxThemeClassKind Kind, int Part, int State, int W,
                         int H) {
    const std::vector<std::uint32_t> Part_ = PartImage(Kind, Part, State, W, H);
    if (Shown.size() != Part_.size()) return int(std::max(Shown.size(), Part_.size()));
    int N = 0;
    for (std::size_t I = 0; I < Shown.size(); ++I) N += (Shown[I] & 0xFFFFFF) != Part_[I];
    return N;
  }
};

// Loads the stand-in library for one scope and restores the platform's answer
// (no library) when it ends.
class TStandInThemeScope {
 public:
  explicit TStandInThemeScope(std::uint32_t MissingKinds = 0) { TStandInTheme::Load(MissingKinds); }
  ~TStandInThemeScope() { TStandInTheme::Unload(); }
  TStandInThemeScope(const TStandInThemeScope&) = delete;
  TStandInThemeScope& operator=(const TStandInThemeScope&) = delete;
};
