/*
 * Keeps one process-wide table of Office 2003 colours, the GDI brushes and bitmaps made from it,
 * and drawing helpers that read both. Detection of the visual style picks a fixed column of values
 * or mixes of the system colours, and further entries are then derived from those. The first
 * acquire computes the colours and creates the objects, the last release destroys the objects, and
 * a rebuild recomputes the colours and replaces objects that exist. Order matters: brushes are
 * made from finished colours, and many colours read entries set before them.
 */
#include "framework/uxoffice11.h"

#include "framework/uxgraphics.h"
#include "framework/uxthemes.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/strings.h"
#include "platform/win/winuser.h"

#include <algorithm>
#include <memory>
#include <vector>

TColor Office11DockColor1, Office11DockColor2, Office11BarColor1, Office11BarColor2;
TColor Office11MarkLightColors[3], Office11MarkDarkColors[3];
TColor Office11MarkLightBlendColors[3], Office11MarkDarkBlendColors[3];
TColor Office11BarBorderColor, Office11BarCornerColor, Office11GripDarkColor, Office11GripLightColor,
    Office11SeparatorDarkColor, Office11SeparatorLightColor, Office11MarkArrowColor,
    Office11MarkArrowShadowColor, Office11FloatingFrameOuterColor, Office11FloatingFrameInnerColor,
    Office11CaptionTextColor, Office11CaptionMarkHotColor, Office11CaptionMarkPressedColor,
    Office11FrameColor, Office11MenuColor, Office11DownColor, Office11SelectedBorderColor,
    Office11HotGradientColor1, Office11HotGradientColor2, Office11DownGradientColor1,
    Office11DownGradientColor2, Office11BarFaceColor, Office11HotColor, Office11HotDownColor,
    Office11DetachStripColor, Office11TextColor, Office11DisabledTextColor, Office11DefaultColor13,
    Office11DefaultColor27, Office11DefaultColor31, Office11DefaultColor32, Office11GroupRowColor,
    Office11GroupRowTextColor, Office11GroupRowLineColor;
TColor Office11FloatingCaptionFillColor, Office11FloatingCaptionColor, Office11OpenDropDownColor1,
    Office11OpenDropDownColor2, Office11MenuSideStripColor1, Office11MenuSideStripColor2,
    Office11MenuNonRecentSideStripColor1, Office11MenuNonRecentSideStripColor2,
    Office11CalendarHeaderColor, Office11SubItemColor, Office11SelectedCaptionTextColor,
    Office11ContainerBorderColor;
TColor Office11HideBarColor1, Office11HideBarColor2, Office11DockBackColor1, Office11DockBackColor2,
    Office11DockBorderColor1, Office11DockBorderColor2, Office11ActiveCaptionTextColor,
    Office11InactiveCaptionTextColor, Office11TabFrameColor, Office11TabSeparatorDarkColor,
    Office11TabSeparatorLightColor, Office11HotButtonColor1, Office11HotButtonColor2,
    Office11PressedButtonColor1, Office11PressedButtonColor2, Office11HideBarButtonColor1,
    Office11HideBarButtonColor2, Office11ButtonTextColor, Office11GrayTextColor;
// Sets how far the middle colour of FillTubeGradientRect lies from the first colour towards the
// second. It is divided by 200 there, so 100 would mean halfway and the initial 75 means 37.5% of
// the way.
int Office11TubePercent = 75;

// Thirteen of these handles are brushes of their own; the owner band, hot detach strip and static
// border handles are copies of others. They are null while nobody holds a reference, so drawing
// code needs a fallback for that case.
HBRUSH Office11GripDarkBrush, Office11GripLightBrush, Office11SeparatorDarkBrush,
    Office11SeparatorLightBrush, Office11FrameBrush, Office11MenuBrush, Office11SelectedBorderBrush,
    Office11BarFaceBrush, Office11HotBrush, Office11HotDownBrush, Office11DetachStripBrush,
    Office11DownBrush, Office11SubItemBrush, Office11OwnerBandBrush, Office11DetachStripHotBrush,
    Office11StaticBorderBrush;
TBitmap* Office11SubMenuExpandBitmap = nullptr;
TBitmap* Office11ExpandButtonMinusBitmap = nullptr;
TBitmap* Office11ExpandButtonPlusBitmap = nullptr;

// The bitmap stays in a unique_ptr until loading has succeeded, so a load that throws frees it and
// the caller just sees null. The lookup beforehand keeps a missing resource from going through an
// exception.
TBitmap* uxLoadResourceBitmap(const char* Name) {
  if (!FindResourceData(RT_BITMAP, Name)) return nullptr;
  auto B = std::make_unique<TBitmap>();
  try {
    B->LoadFromResourceName(Name);
  } catch (const Exception&) {
    return nullptr;
  }
  return B.release();
}

namespace {
// Scheme and SchemeActive describe the last computation and are rewritten by each rebuild.
// RefCount governs only the brushes and bitmaps: the colour values stay in place after the last
// release.
TkxOffice11Scheme Scheme = osNone;
bool SchemeActive = false;
int RefCount = 0;

// Resolves system colour identifiers to real values and drops the top byte, so that results can be
// compared with each other and split into channels.
COLORREF Rgb(TColor C) { return ColorToRGB(C) & 0xFFFFFF; }
int R8(COLORREF C) { return C & 255; }
int G8(COLORREF C) { return (C >> 8) & 255; }
int B8(COLORREF C) { return (C >> 16) & 255; }
// Red sits in the lowest byte, so MakeRGB(255, 0, 0) gives 0x0000FF. The channels are not clamped
// here: a value outside 0 to 255 would spill into its neighbour, which is why callers keep their
// results in range.
TColor MakeRGB(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }

TColor Near(TColor C) { return uxNearestScreenColor(C); }

// P is the share of A, not of B: mid(clBtnFace, clWindow, 20) is 20% face colour and 80% window
// colour.
TColor mid(TColor A, TColor B, int P) { return MixColorsByPercent(A, B, P); }
TColor light(int b, int h, int w) { return BlendSystemColors(b, h, w); }

// Scheme detection: only the Luna style file in one of its three colour names
// selects a table; anything else leaves the classic formulas.
TkxOffice11Scheme DetectOffice11Scheme() {
  // Without visual styles there is no theme name to ask for, and the caller falls back on the
  // system colour formulas.
  if (!AreVisualStylesAvailable()) return osNone;
  std::vector<char16_t> File(1024, u'\0'), Color(1024, u'\0'), Size(1024, u'\0');
  if (GetCurrentThemeName(File.data(), 1024, Color.data(), 1024, Size.data(), 1024) != 0) return osNone;
  // Forces a terminator into the last element, so the conversions below stop inside the buffers
  // even if a name filled them completely.
  File.back() = Color.back() = u'\0';
  // Only the letters a to z are raised, which is enough for comparing with the plain ASCII names
  // below and does not depend on the locale.
  auto Upper = [](AnsiString S) {
    for (char& C : S)
      if (C >= 'a' && C <= 'z') C = char(C - 'a' + 'A');
    return S;
  };
  AnsiString Name = WideToAnsi(File.data());
  // The theme is reported with its path. Only the part after the last slash of either kind is
  // compared, so the folder it is installed in plays no role.
  const auto P = Name.find_last_of("\\/");
  if (P != AnsiString::npos) Name = Name.substr(P + 1);
  if (Upper(Name) != "LUNA.MSSTYLES") return osNone;
  const AnsiString ColorName = Upper(WideToAnsi(Color.data()));
  if (ColorName == "NORMALCOLOR") return osBlue;
  if (ColorName == "HOMESTEAD") return osOlive;
  if (ColorName == "METALLIC") return osSilver;
  return osNone;
}

// One row of the scheme table: the colour and its blue, olive and silver values.
struct TSchemeRow {
  // Each row writes through this pointer into one of the global colours, so adding a colour to the
  // schemes takes only a new row.
  TColor* Target;
  TColor Value[3];
};

// Packs channels the same way as MakeRGB but can be evaluated at compile time, so the table needs
// no run-time arithmetic.
constexpr TColor C(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }

// The values stand in the order blue, olive, silver, matching the enumerators from osBlue on. The
// rows hold plain values and do not read each other, so their order is free, unlike the
// assignments in ComputeClassicColors.
const TSchemeRow SchemeRows[] = {
    {&Office11DockColor1, {C(158, 190, 245), C(217, 217, 167), C(215, 215, 229)}},
    {&Office11DockColor2, {C(195, 218, 249), C(242, 240, 228), C(243, 243, 247)}},
    {&Office11BarColor1, {C(221, 236, 254), C(244, 247, 222), C(243, 244, 250)}},
    {&Office11BarColor2, {C(129, 169, 226), C(183, 198, 145), C(153, 151, 181)}},
    {&Office11MarkLightColors[0], {C(117, 166, 241), C(176, 194, 140), C(179, 178, 200)}},
    {&Office11MarkLightColors[1], {C(255, 248, 211), C(255, 248, 211), C(255, 248, 211)}},
    {&Office11MarkLightColors[2], {C(254, 149, 82), C(254, 149, 82), C(254, 149, 82)}},
    {&Office11MarkDarkColors[0], {C(0, 53, 145), C(96, 119, 107), C(118, 116, 146)}},
    {&Office11MarkDarkColors[1], {C(255, 193, 118), C(255, 193, 118), C(255, 193, 118)}},
    {&Office11MarkDarkColors[2], {C(255, 221, 152), C(255, 221, 152), C(255, 221, 152)}},
    {&Office11BarBorderColor, {C(59, 97, 156), C(96, 128, 88), C(124, 124, 148)}},
    {&Office11BarCornerColor, {C(123, 164, 224), C(181, 196, 143), C(147, 145, 176)}},
    {&Office11GripDarkColor, {C(39, 65, 118), C(81, 94, 51), C(84, 84, 117)}},
    {&Office11GripLightColor, {C(255, 255, 255), C(255, 255, 255), C(255, 255, 255)}},
    {&Office11SeparatorDarkColor, {C(106, 140, 203), C(96, 128, 88), C(110, 109, 143)}},
    {&Office11SeparatorLightColor, {C(241, 249, 255), C(244, 247, 222), C(255, 255, 255)}},
    {&Office11MarkArrowColor, {C(0, 0, 0), C(0, 0, 0), C(0, 0, 0)}},
    {&Office11MarkArrowShadowColor, {C(255, 255, 255), C(255, 255, 255), C(255, 255, 255)}},
    {&Office11FloatingFrameOuterColor, {C(42, 102, 201), C(116, 134, 94), C(122, 121, 153)}},
    {&Office11FloatingFrameInnerColor, {C(196, 219, 249), C(225, 222, 173), C(219, 218, 228)}},
    {&Office11CaptionTextColor, {C(255, 255, 255), C(255, 255, 255), C(255, 255, 255)}},
    {&Office11CaptionMarkHotColor, {C(0, 0, 0), C(0, 0, 0), C(0, 0, 0)}},
    {&Office11CaptionMarkPressedColor, {C(0, 0, 0), C(0, 0, 0), C(0, 0, 0)}},
    {&Office11FrameColor, {C(0, 45, 150), C(117, 141, 94), C(124, 124, 148)}},
    {&Office11MenuColor, {C(246, 246, 246), C(244, 244, 238), C(253, 250, 255)}},
    {&Office11DownColor, {C(255, 238, 194), C(255, 238, 194), C(255, 238, 194)}},
    {&Office11SelectedBorderColor, {C(0, 0, 128), C(63, 93, 56), C(75, 75, 111)}},
    {&Office11HotGradientColor1, {C(255, 244, 204), C(255, 244, 204), C(255, 244, 204)}},
    {&Office11HotGradientColor2, {C(255, 208, 145), C(255, 208, 145), C(255, 208, 145)}},
    {&Office11DownGradientColor1, {C(255, 211, 142), C(255, 211, 142), C(255, 211, 142)}},
    {&Office11DownGradientColor2, {C(254, 145, 78), C(254, 145, 78), C(254, 145, 78)}},
    {&Office11BarFaceColor, {C(203, 225, 252), C(216, 227, 182), C(214, 211, 231)}},
    {&Office11HotColor, {C(255, 192, 111), C(255, 192, 111), C(255, 192, 111)}},
    {&Office11HotDownColor, {C(254, 128, 62), C(254, 128, 62), C(254, 128, 62)}},
    {&Office11DetachStripColor, {C(169, 199, 240), C(197, 212, 159), C(192, 192, 211)}},
    {&Office11TextColor, {C(0, 0, 0), C(0, 0, 0), C(0, 0, 0)}},
    {&Office11DisabledTextColor, {C(141, 141, 141), C(141, 141, 141), C(141, 141, 141)}},
    {&Office11DefaultColor13, {C(190, 218, 251), C(175, 186, 145), C(229, 229, 235)}},
    {&Office11DefaultColor27, {C(251, 230, 148), C(251, 230, 148), C(251, 230, 148)}},
    {&Office11DefaultColor31, {C(0, 45, 150), C(96, 128, 88), C(124, 124, 148)}},
    {&Office11DefaultColor32, {C(196, 218, 250), C(242, 241, 228), C(243, 243, 247)}},
    {&Office11GroupRowColor, {C(253, 238, 201), C(253, 238, 201), C(253, 238, 201)}},
    {&Office11GroupRowTextColor, {C(55, 104, 185), C(115, 137, 84), C(112, 111, 145)}},
};

// S must be osBlue, osOlive or osSilver. osNone would give the index -1, so the caller takes this
// path only while SchemeActive is set.
void ComputeSchemeColors(TkxOffice11Scheme S) {
  for (const TSchemeRow& Row : SchemeRows) *Row.Target = Row.Value[S - osBlue];
  // The group row line has no row of its own and copies the corner colour, which the loop above
  // has just set.
  Office11GroupRowLineColor = Office11BarCornerColor;
  for (int i = 0; i < 3; ++i) {
    // Nine tenths of the mark colour and one tenth of the bar colour. For entry 1 under blue,
    // (255, 248, 211) over (221, 236, 254) gives red 230 + 22 = 252, green 223 + 24 = 247 and blue
    // 190 + 25 = 215, before the match to a screen colour.
    Office11MarkLightBlendColors[i] = mid(Office11MarkLightColors[i], Office11BarColor1, 90);
    Office11MarkDarkBlendColors[i] = mid(Office11MarkDarkColors[i], Office11BarCornerColor, 50);
  }
  // Same order as the table columns: osOlive gives the index 1 and so 125, which puts the middle
  // of a tube gradient 62.5% of the way to its second colour.
  static const int TubePercents[] = {41, 125, 40};
  Office11TubePercent = TubePercents[S - osBlue];
}

// The classic column, top to bottom: each row reads only rows above it.
void ComputeClassicColors() {
  Office11DockColor1 = Rgb(clBtnFace);
  // The percentage is the share of the face colour, so this entry is mostly window colour, while
  // the 96 used for Office11BarColor2 leaves it almost the plain face colour.
  Office11DockColor2 = mid(clBtnFace, clWindow, 20);
  Office11BarColor1 = mid(clBtnFace, clWindow, 22);
  Office11BarColor2 = mid(clBtnFace, clWindow, 96);
  Office11MarkDarkColors[0] = Rgb(clBtnShadow);
  Office11MarkLightColors[0] = mid(clBtnShadow, clWindow, 74);
  // A blend of the face, highlight and window colours by percentages that may be negative: here
  // -15, 29 and 86, which add up to 100. Light and dark marks share the result, so entries 1 and 2
  // differ only in their blends with the bar.
  Office11MarkLightColors[1] = Office11MarkDarkColors[1] = Near(light(-15, 29, 86));
  Office11MarkLightColors[2] = Office11MarkDarkColors[2] = Near(light(42, 11, 47));
  Office11BarBorderColor = mid(clBtnFace, clWindow, 85);
  Office11BarCornerColor = Rgb(clBtnFace);
  // Reads the dark mark colours, not the light ones as the scheme version does, and mixes them
  // half and half with the window colour. All three dark entries have to be set by now.
  for (int i = 0; i < 3; ++i) Office11MarkLightBlendColors[i] = mid(Office11MarkDarkColors[i], clWindow, 50);
  for (int i = 0; i < 3; ++i)
    Office11MarkDarkBlendColors[i] = mid(Office11MarkDarkColors[i], Office11BarCornerColor, 50);
  Office11GripDarkColor = mid(clBtnShadow, clWindow, 76);
  Office11GripLightColor = Rgb(clWindow);
  Office11SeparatorDarkColor = mid(clBtnShadow, clWindow, 70);
  Office11SeparatorLightColor = MakeRGB(255, 255, 255);
  Office11MarkArrowColor = Rgb(clBtnText);
  Office11MarkArrowShadowColor = Rgb(clWindow);
  Office11FloatingFrameOuterColor = Rgb(clBtnShadow);
  // Copies Office11BarColor2, so it has to come after that entry; moved above it, it would keep
  // the value of the previous computation.
  Office11FloatingFrameInnerColor = Office11BarColor2;
  Office11CaptionTextColor = Rgb(clBtnHighlight);
  Office11CaptionMarkHotColor = Office11CaptionMarkPressedColor = Rgb(clBtnText);
  Office11FrameColor = Rgb(clBtnShadow);
  Office11MenuColor = Rgb(clWindow);
  Office11DownColor = Near(light(-2, 30, 72));
  Office11SelectedBorderColor = Rgb(clHighlight);
  // Both ends are equal, so FillGradientRect fills a hot area in one go as a solid colour in the
  // classic look.
  Office11HotGradientColor1 = Office11HotGradientColor2 = Office11DownColor;
  Office11BarFaceColor = Office11BarColor2;
  Office11HotColor = light(41, 11, 48);
  Office11HotDownColor = Near(light(14, 44, 40));
  Office11DownGradientColor1 = Office11DownGradientColor2 = Office11HotDownColor;
  Office11DetachStripColor = Office11BarFaceColor;
  Office11TextColor = Rgb(clBtnText);
  Office11DisabledTextColor = Rgb(clGrayText);
  // Has to be set here as well as in the scheme branch, because a rebuild may switch from a Luna
  // scheme back to the classic colours and would otherwise keep that scheme's percentage.
  Office11TubePercent = 75;
  Office11DefaultColor13 = Rgb(clBtnFace);
  Office11DefaultColor27 = Office11HotColor;
  Office11DefaultColor31 = Office11FrameColor;
  Office11DefaultColor32 = Office11DockColor1;
  Office11GroupRowColor = Rgb(clBtnFace);
  Office11GroupRowTextColor = Rgb(clBtnShadow);
  Office11GroupRowLineColor = Rgb(clBtnShadow);
}

// The base entries come first, from one of the two branches, and the derived ones follow, as they
// only copy or darken base entries. It creates no brushes, so brushes made earlier keep their old
// colours until they are replaced.
void ComputeOffice11Colors() {
  Scheme = DetectOffice11Scheme();
  // Painters ask for this flag through IsOffice11SchemeActive, for instance to choose the symbol
  // colour of a pressed button. It is set before the branch because it decides which one runs.
  SchemeActive = AreVisualStylesAvailable() && Scheme != osNone;
  if (SchemeActive) ComputeSchemeColors(Scheme);
  else ComputeClassicColors();
  // derived in both modes
  Office11FloatingCaptionFillColor = Office11BarColor1;
  Office11FloatingCaptionColor = Office11FloatingFrameOuterColor;
  Office11OpenDropDownColor1 = Office11BarColor1;
  Office11OpenDropDownColor2 = Office11BarColor2;
  Office11MenuSideStripColor1 = Office11BarColor1;
  Office11MenuSideStripColor2 = Office11BarColor2;
  // Mixing with black at 92% takes 8% off each channel. Under blue (221, 236, 254) becomes (203,
  // 217, 234) before the match to a screen colour.
  Office11MenuNonRecentSideStripColor1 = mid(Office11MenuSideStripColor1, clBlack, 92);
  Office11MenuNonRecentSideStripColor2 = mid(Office11MenuSideStripColor2, clBlack, 92);
  Office11CalendarHeaderColor = Office11DockColor1;
  // Taken from the blended marks rather than the plain ones, so the blend loops of both branches
  // must have run.
  Office11SubItemColor = Office11MarkDarkBlendColors[0];
  Office11SelectedCaptionTextColor = Office11CaptionTextColor;
  Office11ContainerBorderColor = Office11FrameColor;
  // The dock entries are the same mixes as these: in the classic scheme side
  // bars start at the face colour and fade 20% towards the window colour, the
  // dock background runs from 22% to 96%, frames are the shadow colour, and
  // hot, pressed and hide-bar buttons take the bar's hot colours.
  Office11HideBarColor1 = Office11DockColor1;
  Office11HideBarColor2 = Office11DockColor2;
  Office11DockBackColor1 = Office11BarColor1;
  Office11DockBackColor2 = Office11BarColor2;
  // Reads an entry assigned two lines earlier; the border is thus the same as the far end of the
  // dock background.
  Office11DockBorderColor1 = Office11DockBackColor2;
  Office11DockBorderColor2 = Office11FrameColor;
  Office11ActiveCaptionTextColor = Office11CaptionTextColor;
  Office11InactiveCaptionTextColor = Office11TextColor;
  Office11TabFrameColor = Office11SelectedBorderColor;
  Office11TabSeparatorDarkColor = Office11SeparatorDarkColor;
  Office11TabSeparatorLightColor = Office11SeparatorLightColor;
  Office11HotButtonColor1 = Office11HotButtonColor2 = Office11DownColor;
  Office11PressedButtonColor1 = Office11PressedButtonColor2 = Office11HotDownColor;
  Office11HideBarButtonColor1 = Office11HotColor;
  Office11HideBarButtonColor2 = Office11HotDownColor;
  Office11ButtonTextColor = Office11TextColor;
  Office11GrayTextColor = Office11DisabledTextColor;
}

// Shades the grey disc of the sub-menu expand glyph from the bar's light
// colour (lightest grey) to its dark colour (darkest grey); the background and
// the black chevrons stay.
void TintSubMenuExpandBitmap(TBitmap* B) {
  // A null pointer arrives here when the resource could not be loaded, so the caller can pass on
  // the result of the load unchecked.
  if (!B || B->Empty()) return;
  TCanvas* Cv = B->Canvas();
  // The top left pixel stands for the background, and everything of that colour is left alone.
  const COLORREF Background = Rgb(Cv->Pixels(0, 0));
  TColor Color1 = Office11BarColor1, Color2 = Office11BarColor2;
  // Two equal bar colours would wipe out the shading of the disc, so the second end becomes black,
  // or white if the colour itself is black.
  if (Rgb(Color1) == Rgb(Color2)) Color2 = Rgb(Color1) == 0 ? clWhite : clBlack;
  auto Tinted = [&](COLORREF P) { return P != Background && P != 0; };
  // Start values that any tinted pixel can move. If no pixel is tinted they stay as they are, and
  // the second pass then skips every pixel too.
  int Smallest = 255, Largest = 1;
  for (int y = 0; y < B->Height(); ++y)
    for (int x = 0; x < B->Width(); ++x) {
      const COLORREF P = Rgb(Cv->Pixels(x, y));
      if (!Tinted(P)) continue;
      // The red channel alone is measured, since in a grey pixel all three channels are equal.
      Smallest = std::min(Smallest, R8(P));
      Largest = std::max(Largest, R8(P));
    }
  // A second pass is needed because the mapping depends on the darkest and lightest grey of the
  // whole bitmap. Each pixel is read before it is overwritten, so the new colours do not disturb
  // the mapping.
  for (int y = 0; y < B->Height(); ++y)
    for (int x = 0; x < B->Width(); ++x) {
      const COLORREF P = Rgb(Cv->Pixels(x, y));
      if (!Tinted(P)) continue;
      // A single grey level leaves no spread to map (and no divisor): it
      // takes the light colour.
      const int Percent = Largest > Smallest ? MulDiv(R8(P) - Smallest, 100, Largest - Smallest) : 100;
      Cv->SetPixel(x, y, MixColorsByPercent(Color1, Color2, Percent));
    }
}

// Lists the handles that own a brush, in the order of the Colors array in MakeOffice11Brushes. The
// two lists are matched by position, so a new brush needs an entry at the same place in both and a
// higher loop bound there. The shared handles must stay out, or their brushes would be deleted
// twice.
HBRUSH* const DistinctBrushes[] = {&Office11GripDarkBrush, &Office11GripLightBrush,
    &Office11SeparatorDarkBrush, &Office11SeparatorLightBrush, &Office11FrameBrush,
    &Office11MenuBrush, &Office11SelectedBorderBrush, &Office11BarFaceBrush, &Office11HotBrush,
    &Office11HotDownBrush, &Office11DetachStripBrush, &Office11DownBrush, &Office11SubItemBrush};

// Overwrites the handles and bitmap pointers without freeing what they held. It may therefore run
// only when they are empty: at the first acquire, or directly after FreeOffice11Brushes.
void MakeOffice11Brushes() {
  const TColor Colors[] = {Office11GripDarkColor, Office11GripLightColor, Office11SeparatorDarkColor,
      Office11SeparatorLightColor, Office11FrameColor, Office11MenuColor, Office11SelectedBorderColor,
      Office11BarFaceColor, Office11HotColor, Office11HotDownColor, Office11DetachStripColor,
      Office11DownColor, Office11SubItemColor};
  for (int i = 0; i < 13; ++i) *DistinctBrushes[i] = CreateSolidBrush(Rgb(Colors[i]));
  // Copies of handles, not new brushes; they are valid just as long as the brush they were copied
  // from.
  Office11OwnerBandBrush = Office11MenuBrush;
  Office11DetachStripHotBrush = Office11DownBrush;
  Office11StaticBorderBrush = Office11FrameBrush;
  Office11SubMenuExpandBitmap = uxLoadResourceBitmap("KXSUBMENUEXPAND");
  TintSubMenuExpandBitmap(Office11SubMenuExpandBitmap);
  Office11ExpandButtonMinusBitmap = uxLoadResourceBitmap("KXEXPANDBUTTON_MINUS");
  Office11ExpandButtonPlusBitmap = uxLoadResourceBitmap("KXEXPANDBUTTON_PLUS");
}

// Leaves every handle and pointer null, so drawing code falls back on plain colours, and a second
// call does nothing, as deleting null is harmless and null brushes are skipped.
void FreeOffice11Brushes() {
  delete Office11SubMenuExpandBitmap;
  delete Office11ExpandButtonMinusBitmap;
  delete Office11ExpandButtonPlusBitmap;
  Office11SubMenuExpandBitmap = Office11ExpandButtonMinusBitmap = Office11ExpandButtonPlusBitmap = nullptr;
  for (HBRUSH* B : DistinctBrushes) {
    if (*B) DeleteObject(*B);
    *B = nullptr;
  }
  // The shared handles are only cleared, because their brushes went with the originals in the loop
  // above.
  Office11OwnerBandBrush = Office11DetachStripHotBrush = Office11StaticBorderBrush = nullptr;
}
}  // namespace

TkxOffice11Scheme GetOffice11Scheme() { return Scheme; }
bool IsOffice11SchemeActive() { return SchemeActive; }
int Office11ColorsRefCount() { return RefCount; }

// Each call has to be paired with one ReleaseOffice11ColorsRef. Only the first one does any work;
// later ones just count, so a change of theme in between is picked up by RebuildOffice11Colors and
// not here.
void AcquireOffice11Colors() {
  if (RefCount == 0) {
    ComputeOffice11Colors();
    MakeOffice11Brushes();
  }
  ++RefCount;
}

// The colours are recomputed even when nobody holds a reference, whereas the brushes are replaced
// only if they exist. Handles and bitmap pointers change with it, so a copy kept across this call
// refers to a deleted object.
void RebuildOffice11Colors() {
  ComputeOffice11Colors();
  if (RefCount > 0) {
    FreeOffice11Brushes();
    MakeOffice11Brushes();
  }
}

void ReleaseOffice11ColorsRef() {
  if (RefCount <= 0) return;  // an unbalanced release must not free brushes still in use
  if (--RefCount == 0) FreeOffice11Brushes();
}

// Percent is the share of Color1: 100 gives Color1 and 0 gives Color2, each matched to the nearest
// screen colour.
TColor MixColorsByPercent(TColor Color1, TColor Color2, int Percent) {
  const COLORREF A = Rgb(Color1), B = Rgb(Color2);
  // The two parts are rounded separately and can add up to one too many: 255 mixed with 255 at 50%
  // gives 128 + 128 = 256, which the limit brings back to 255.
  auto ch = [&](int a, int b) { return std::min(255, MulDiv(b, 100 - Percent, 100) + MulDiv(a, Percent, 100)); };
  return Near(MakeRGB(ch(R8(A), R8(B)), ch(G8(A), G8(B)), ch(B8(A), B8(B))));
}

TColor BlendSystemColors(int BtnFacePercent, int HighlightPercent, int WindowPercent) {
  return uxBlendSystemColors(BtnFacePercent, HighlightPercent, WindowPercent);
}

// Multiplies each channel by Percent, so values above 100 brighten and stop at 255. Percent must
// not be negative, as only the upper end is limited. The result is not matched to a screen colour,
// unlike that of MixColorsByPercent.
TColor ScaleColor(TColor Color, int Percent) {
  const COLORREF C = Rgb(Color);
  auto ch = [&](int v) {
    // rounded to nearest, halves to even
    const int n = v * Percent, q = n / 100, r = n % 100;
    return std::min(255, (r > 50 || (r == 50 && (q & 1))) ? q + 1 : q);
  };
  return MakeRGB(ch(R8(C)), ch(G8(C)), ch(B8(C)));
}

bool IsBlackFaceScheme() { return Rgb(clBtnFace) == 0; }
bool IsWhiteFaceScheme() { return Rgb(clBtnFace) == 0xFFFFFF; }
bool IsBlackFaceNonWhiteTextScheme() { return IsBlackFaceScheme() && Rgb(clBtnText) != 0xFFFFFF; }

void FillRectWithColor(HDC DC, const RECT& R, TColor Color) {
  // The DC's own brush takes the colour for this fill: gradients fill up to
  // 256 bands, and no brush is made and freed for each.
  const COLORREF Old = SetDCBrushColor(DC, Rgb(Color));
  if (Old == CLR_INVALID) {  // a DC without its own brush: a brush for the fill
    HBRUSH B = CreateSolidBrush(Rgb(Color));
    FillRect(DC, &R, B);
    DeleteObject(B);
    return;
  }
  // The stock brush belongs to the system and is not deleted. It paints in whatever colour the
  // device context holds for it, which is why that colour is put back afterwards.
  FillRect(DC, &R, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  SetDCBrushColor(DC, Old);
}

void FrameRectWithColor(HDC DC, const RECT& R, TColor Color) {
  HBRUSH B = CreateSolidBrush(Rgb(Color));
  FrameRect(DC, &R, B);
  DeleteObject(B);
}

// Draws up to 256 solid bands, but no more than there are pixels. The first band has exactly
// Color1 and the last exactly Color2: over 4 pixels a channel going from 0 to 90 takes the values
// 0, 30, 60 and 90.
void FillGradientRect(HDC DC, const RECT& R, TColor Color1, TColor Color2, bool Horizontal) {
  const COLORREF A = Rgb(Color1), B = Rgb(Color2);
  if (A == B) {
    FillRectWithColor(DC, R, A);
    return;
  }
  const int E = Horizontal ? R.right - R.left : R.bottom - R.top;
  const int N = std::min(E, 256);
  // An empty or inverted rectangle has no bands and draws nothing.
  if (N < 1) return;
  const int Start = Horizontal ? R.left : R.top, End = Horizontal ? R.right : R.bottom;
  // Neighbouring bands of one colour are filled together: between two close
  // colours most of the 256 steps repeat the colour before them.
  int RunStart = Start, RunEnd = Start;
  TColor RunColor = 0;
  auto flush = [&] {
    if (RunEnd <= RunStart) return;
    RECT Run = Horizontal ? RECT{RunStart, R.top, RunEnd, R.bottom} : RECT{R.left, RunStart, R.right, RunEnd};
    FillRectWithColor(DC, Run, RunColor);
  };
  int Prev = Start;
  for (int i = 0; i < N; ++i) {
    // Band ends are computed from the start instead of adding up a rounded width, so rounding does
    // not accumulate: with 1000 pixels and 256 bands the first ends at 4, and the last exactly at
    // 1000.
    const int Next = Start + MulDiv(i + 1, E, N);
    // With a single band N - 1 would be a zero divisor, so that band just takes the first colour.
    auto ch = [&](int a, int b) { return N == 1 ? a : a + MulDiv(i, b - a, N - 1); };
    if (Next > Prev) {
      const TColor Color = MakeRGB(ch(R8(A), R8(B)), ch(G8(A), G8(B)), ch(B8(A), B8(B)));
      if (RunEnd > RunStart && Color != RunColor) {
        flush();
        RunStart = Prev;  // the bands touch: the run before ends here
      }
      RunColor = Color;
      RunEnd = Next;
    }
    Prev = std::max(Prev, Next);
    if (Prev >= End) break;
  }
  // The loop draws a run only when the colour changes, so the last run is still waiting here.
  flush();
}

// Finds the colour that FillGradientRect gives near a position, so something drawn on a gradient
// can match it. For a vertical gradient X is the y coordinate. Up to 256 pixels the step is
// exactly the distance from the start; on longer extents bands are shared and the step is a
// rounded estimate. Positions before the start take the first colour.
TColor GradientColorAt(const RECT& R, int X, TColor Color1, TColor Color2, bool Horizontal) {
  const COLORREF A = Rgb(Color1), B = Rgb(Color2);
  const int E = Horizontal ? R.right - R.left : R.bottom - R.top;
  const int N = std::min(E, 256);
  if (N <= 1) return TColor(A);
  const int Start = Horizontal ? R.left : R.top;
  const int Step = std::max(0, MulDiv(X - Start + 1, N, E) - 1);
  auto ch = [&](int a, int b) { return a + MulDiv(Step, b - a, N - 1); };
  return MakeRGB(ch(R8(A), R8(B)), ch(G8(A), G8(B)), ch(B8(A), B8(B)));
}

// Two straight ramps joined at a middle colour M, which lies Office11TubePercent / 200 of the way
// from the first colour to the second. The ramps have different slopes, which gives the rounded
// look of a tube.
void FillTubeGradientRect(HDC DC, const RECT& R, TColor Color1, TColor Color2, bool Horizontal) {
  const COLORREF A = Rgb(Color1), B = Rgb(Color2);
  const int E = Horizontal ? R.right - R.left : R.bottom - R.top;
  if (E < 1) return;
  if (A == B) {
    FillRectWithColor(DC, R, A);
    return;
  }
  const int H = E / 2;
  const int Start = Horizontal ? R.left : R.top, End = Horizontal ? R.right : R.bottom;
  const int C1[3] = {R8(A), G8(A), B8(A)}, C2[3] = {R8(B), G8(B), B8(B)};
  int M[3], T[3], S[3] = {0, 0, 0};
  for (int c = 0; c < 3; ++c) {
    // With 200, 100 and a percentage of 75, the difference of 100 gives 37.5, rounded to 38, so
    // the middle is 162.
    M[c] = C1[c] - MulDiv(C1[c] - C2[c], Office11TubePercent, 200);
    // With one pixel (H = 0) only the middle colour is drawn, so T is unused.
    T[c] = H > 0 ? C1[c] - MulDiv(C1[c] - M[c], E, H) : C1[c];
  }
  for (int i = 0; i < E; ++i) {
    int V[3];
    for (int c = 0; c < 3; ++c) {
      if (i < H) V[c] = C1[c] + MulDiv(i, T[c] - C1[c], E - 1);
      else if (i == H) {
        V[c] = M[c];
        // S plays the same part for the second ramp: the value it would have had at pixel 0. In
        // the same example it is 100 + 124 = 224, so pixel 6 gets 141 and pixel 9 exactly 100. It
        // is set at the middle pixel, before any later pixel needs it.
        S[c] = H > 0 ? C2[c] + MulDiv(M[c] - C2[c], E, H) : C2[c];
      } else V[c] = S[c] + MulDiv(i, C2[c] - S[c], E - 1);
      // T and S are extended past the real colours and may lie outside 0 to 255, so each channel
      // is brought back into range before it is packed.
      V[c] = std::clamp(V[c], 0, 255);
    }
    const int P = Start + i;
    if (P >= End) break;
    const RECT Band = Horizontal ? RECT{P, R.top, P + 1, R.bottom} : RECT{R.left, P, R.right, P + 1};
    if (Band.right > Band.left && Band.bottom > Band.top) FillRectWithColor(DC, Band, MakeRGB(V[0], V[1], V[2]));
  }
}

// Falls back on a temporary brush when the shared one does not exist. With a black face colour the
// frame takes the highlight text colour instead, whether or not the shared brush is there.
void FrameRectByOffice11Border(HDC DC, const RECT& R) {
  if (IsBlackFaceScheme() || IsBlackFaceNonWhiteTextScheme() || !Office11SelectedBorderBrush)
    FrameRectWithColor(DC, R, IsBlackFaceScheme() ? clHighlightText : Office11SelectedBorderColor);
  else
    FrameRect(DC, &R, Office11SelectedBorderBrush);
}

// Draws a row of grip dots, 4 pixels apart. Each is a light 2 by 2 square with a dark one over it,
// shifted one pixel up and left, so the light one shows only along the right and bottom.
void DrawOffice11GripDots(HDC DC, const RECT& R, bool Vertical) {
  const int Length = Vertical ? R.bottom - R.top : R.right - R.left;
  int X = R.left, Y = R.top;
  if (Length % 4 != 0) (Vertical ? Y : X) += 1;
  auto Square = [&](int L, int T, HBRUSH Brush, TColor Color) {
    const RECT Q{L, T, L + 2, T + 2};
    if (Brush) FillRect(DC, &Q, Brush);
    else FillRectWithColor(DC, Q, Color);
  };
  // The first dot is drawn even if the rectangle is too short for it; later ones need all 4
  // pixels. For a length of 10 the row starts at 1, dots follow at 1 and 5, and the next would end
  // at 13, so it stops.
  for (bool First = true;; First = false) {
    const int Far = Vertical ? Y + 4 : X + 4;
    if (!First && Far > (Vertical ? R.bottom : R.right)) break;
    // The light square has to come first, because the dark one covers the pixel they share.
    Square(X + 1, Y + 1, Office11GripLightBrush, Office11GripLightColor);
    Square(X, Y, Office11GripDarkBrush, Office11GripDarkColor);
    (Vertical ? Y : X) += 4;
  }
}

void DrawOffice11MarkTriangle(HDC DC, const RECT& R, bool Horizontal, bool Enabled, bool Selected) {
  const int F = Horizontal ? R.right - R.left - 8 : R.bottom - R.top - 6;
  // Derives the triangle's height from the space left after a fixed margin, with 3 as the
  // smallest: a width of 20 leaves 12, which gives a height of 5 and a base of 9.
  const int N = std::max(3, (F % 2 != 0 ? 1 : 0) + (F - 1) / 2);
  // The two flags change places here: this function takes Enabled before Selected, the one it
  // calls takes them the other way round.
  DrawOffice11Triangle(DC, R, Horizontal, N, Selected, Enabled);
}

// Size is the distance from base to tip in pixels, and the base is 2 * Size - 1 long, so the sides
// run at 45 degrees: a size of 4 has a base of 7. Horizontal puts the base on top with the tip
// down, otherwise the base is on the left with the tip to the right.
void DrawOffice11Triangle(HDC DC, const RECT& R, bool Horizontal, int Size, bool Selected, bool Enabled) {
  TColor Color = Office11TextColor;
  // Disabled wins over selected. The white for a selected item is used only when the face colour
  // is white.
  if (!Enabled) Color = Office11DisabledTextColor;
  else if (Selected && IsWhiteFaceScheme()) Color = clWhite;
  const int N = Size;
  POINT P[3];
  if (Horizontal) {
    const int X = (R.left + R.right - (2 * N - 1)) / 2, Y = (R.top + R.bottom - N) / 2;
    P[0] = {X, Y};
    P[1] = {X + 2 * N - 2, Y};
    P[2] = {X + N - 1, Y + N - 1};
  } else {
    const int X = (R.left + R.right - N) / 2, Y = (R.top + R.bottom - (2 * N - 1)) / 2;
    P[0] = {X, Y};
    P[1] = {X, Y + 2 * N - 2};
    P[2] = {X + N - 1, Y + N - 1};
  }
  // The pen has the same colour as the brush, so the outline belongs to the triangle and the
  // corner pixels are drawn too.
  HPEN Pen = CreatePen(PS_SOLID, 1, Rgb(Color));
  HBRUSH Brush = CreateSolidBrush(Rgb(Color));
  HGDIOBJ OldPen = SelectObject(DC, Pen), OldBrush = SelectObject(DC, Brush);
  Polygon(DC, P, 3);
  // The old objects go back first, because GDI does not delete a pen or brush that is still
  // selected into a device context.
  SelectObject(DC, OldPen);
  SelectObject(DC, OldBrush);
  DeleteObject(Pen);
  DeleteObject(Brush);
}
