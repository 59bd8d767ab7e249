// The .NET, Office 2003 and XP dock painters. The .NET style draws flat
// captions with text and flat buttons that rise under the mouse; the Office
// style paints that layout with the Office 2003 colour table and gradients;
// the XP style draws through the visual styles and takes the standard drawing
// for every part whose visual-style class is missing.
#include <algorithm>

#include "docking/kxdockcontrol.h"
#include "docking/kxdockinternal.h"
#include "docking/kxdockmanager.h"
#include "docking/kxdockpainters.h"
#include "framework/uxgraphics.h"
#include "framework/uxoffice11.h"
#include "framework/uxthemes.h"

namespace {

// An outline rectangle in the current pen with a clear inside.
void Frame(TCanvas* C, int L, int T, int R, int B) {
  // The clear brush makes Rectangle draw its outline alone. The brush is left solid afterwards,
  // whatever style it had on entry, so a caller that needs another style must set it again.
  C->Brush()->SetStyle(bsClear);
  C->Rectangle(L, T, R, B);
  C->Brush()->SetStyle(bsSolid);
}

// With Horizontal false the colours run from top to bottom: the Office DrawBorder relies on this
// to join its side strips to a top edge in From and a bottom edge in To.
void Gradient(TCanvas* C, const TRect& R, TColor From, TColor To, bool Horizontal) {
  FillGradientRect(C->Handle(), R, From, To, Horizontal);
}

// BeginUpdate and EndUpdate bracket the changes so that they count as one. Size and Height set the
// same measure of a VCL font, so the later Height holds; -11 is 8 points at 96 dpi (8 * 96 / 72 =
// 10.67, rounded).
void NetInitFont(TkxDockingManager* M) {
  TFont* F = M->Font();
  F->BeginUpdate();
  F->SetName("Tahoma");
  F->SetSize(8);
  F->SetHeight(-11);
  F->SetCharset(DEFAULT_CHARSET);
  F->SetColor(clBlack);
  F->SetPitch(fpDefault);
  F->SetStyle(TFontStyles());
  F->EndUpdate();
}

// Fills the create and release slots of the Office class table, because that style reads its
// colours from the shared Office11 variables and has none of its own to build or free.
void NoColors() {}
void OfficeRefresh() { RefreshOffice11Colors(); }

// The class tables hold plain function pointers, and a constructor has no address, so each painter
// gets a small factory. The caller receives a new object and owns it.
TkxDockControlPainter* CreateNet(TkxCustomDockControl* C) { return new TkxDockControlNETPainter(C); }
TkxDockControlPainter* CreateOffice(TkxCustomDockControl* C) { return new TkxDockControlOfficePainter(C); }
TkxDockControlPainter* CreateXP(TkxCustomDockControl* C) { return new TkxDockControlXPPainter(C); }

}  // namespace

// ===================================================================== .NET

TkxDockControlPainterClass TkxDockControlNETPainter::Class() {
  // The table is built on the first call from the standard painter's hooks as they stand then, and
  // later calls return the same static object. The pointer therefore stays valid for the whole run
  // and must not be freed.
  const TkxDockControlPainterClassInfo* Std = TkxDockControlPainter::Class();
  static const TkxDockControlPainterClassInfo Info{"TkxDockControlNETPainter", &CreateNet, Std->InitManagerColor,
                                                   &NetInitFont, Std->CreateColors, Std->RefreshColors,
                                                   Std->ReleaseColors};
  return &Info;
}

// Lightens the default colour by up to 35 per channel without overflow. Shift is zero while the
// brightest channel is at most 220, so 212,208,200 becomes 247,243,235. Above that it pulls all
// three down equally: 240,240,240 has Shift -20 and ends at 255,255,255. As Shift is never below
// -35, no channel drops under zero either.
TColor TkxDockControlNETPainter::LightDefaultColor() {
  // ColorToRGB turns a system colour constant into real channel values; without it the shifts
  // below would split an index. Red is the low byte of a COLORREF.
  const COLORREF C = ColorToRGB(DefaultColor()) & 0xFFFFFF;
  const int R = C & 255, G = (C >> 8) & 255, B = (C >> 16) & 255;
  const int Shift = std::min(0, 220 - std::max({R, G, B}));
  return TColor(RGB(R + Shift + 35, G + Shift + 35, B + Shift + 35));
}

TColor TkxDockControlNETPainter::CaptionColor(bool IsActive) { return IsActive ? clActiveCaption : DefaultColor(); }

TColor TkxDockControlNETPainter::CaptionFontColor(bool IsActive) { return IsActive ? clCaptionText : clBlack; }

TColor TkxDockControlNETPainter::TabFontColor(bool IsActive) {
  return IsActive ? DefaultFont()->Color() : LightColor(DefaultFont()->Color());
}

// The font size in points plus fixed padding: size 8 gives a caption 18 pixels high.
int TkxDockControlNETPainter::CaptionHeight() { return DefaultFont()->Size() + 10; }

// Takes the larger of what the text and the image need. With font size 8 the text asks for 24; a
// 16 pixel image with a vertical offset of 2 asks for 8 + 16 + 4 = 28 and wins.
int TkxDockControlNETPainter::TabsHeight() {
  return std::max(DefaultFont()->Size() + 16, 4 * TabVertOffset() + GetImageHeight() + 4);
}

// Same rule as TabsHeight, with the button indent counted on both sides. HideBarWidth differs only
// in measuring the image across instead of down.
int TkxDockControlNETPainter::HideBarHeight() {
  return std::max(DefaultFont()->Size() + 16, 2 * HideBarButtonIndent() + GetImageHeight() + 4);
}

int TkxDockControlNETPainter::HideBarWidth() {
  return std::max(DefaultFont()->Size() + 16, 2 * HideBarButtonIndent() + GetImageWidth() + 4);
}

void TkxDockControlNETPainter::DrawBorder(TCanvas* C, TRect R) {
  const int W = BorderWidth();
  const TColor B = BorderColor();
  // The four strips overlap at the corners, which does no harm as they share one colour. The edges
  // for an auto-hidden control come last because they are drawn over these strips.
  kxDockFill(C, kxRect(R.left, R.top, R.left + W, R.bottom), B);
  kxDockFill(C, kxRect(R.left, R.bottom - W, R.right, R.bottom), B);
  kxDockFill(C, kxRect(R.right - W, R.top, R.right, R.bottom), B);
  kxDockFill(C, kxRect(R.left, R.top, R.right, R.top + W), B);
  if (FPaintedControl->AutoHide()) {
    DrawColorEdge(C, R, DefaultColor(), 4, kxSideLeftTop);
    DrawColorEdge(C, R, DefaultColor(), 2, kxSideRightBottom);
  }
}

void TkxDockControlNETPainter::DrawCaption(TCanvas* C, TRect R, bool IsActive) {
  if (IsActive) {
    kxDockPen(C, CaptionColor(true));
    kxDockFill(C, R, CaptionColor(true));
    return;
  }
  kxDockFill(C, R, CaptionColor(false));
  HDC DC = C->Handle();
  // The corner pixels are taken out of the clip region after the fill and before the frame, so
  // they keep the caption colour and the frame looks rounded. The exclusion is not undone here:
  // later drawing on this device context cannot reach those four pixels until the clip region is
  // reset.
  ExcludeClipRect(DC, R.left, R.top, R.left + 1, R.top + 1);
  ExcludeClipRect(DC, R.right - 1, R.top, R.right, R.top + 1);
  ExcludeClipRect(DC, R.left, R.bottom - 1, R.left + 1, R.bottom);
  ExcludeClipRect(DC, R.right - 1, R.bottom - 1, R.right, R.bottom);
  kxDockPen(C, DarkColor(CaptionColor(false)));
  Frame(C, R.left, R.top, R.right, R.bottom);
}

void TkxDockControlNETPainter::DrawCaptionText(TCanvas* C, TRect R, bool IsActive) {
  DrawCaptionLine(C, FPaintedControl->Caption(), R, DefaultFont(), CaptionFontColor(IsActive));
}

void TkxDockControlNETPainter::DrawCaptionButton(TCanvas* C, TRect R, bool IsActive, bool IsDown, bool IsHot) {
  const TColor Base = CaptionColor(IsActive);
  // A button looks pressed only while the mouse is both down and over it. If the pointer slides
  // off with the button held, or was never there, nothing is drawn and the caption background
  // stays visible.
  if (IsDown && IsHot) {
    DrawColorEdge(C, R, Base, 4, kxSideLeftTop);
    DrawColorEdge(C, R, Base, 5, kxSideRightBottom);
  } else if (IsHot) {
    DrawColorEdge(C, R, Base, 3, kxSideLeftTop);
    DrawColorEdge(C, R, Base, 2, kxSideRightBottom);
  }
}

void TkxDockControlNETPainter::DrawCaptionCloseButton(TCanvas* C, TRect R, bool IsActive, bool IsDown, bool IsHot,
                                                      bool) {
  DrawCaptionButton(C, R, IsActive, IsDown, IsHot);
  kxDockPen(C, CaptionSignColor(IsActive, IsDown, IsHot));
  const int L = R.left, T = R.top, Rt = R.right, B = R.bottom;
  // The end points lie one pixel past the stroke, as with GDI LineTo, which leaves out its last
  // pixel. In a 12 by 12 button both diagonals then cover 3 to 8 in each direction and mirror each
  // other.
  kxDockLine(C, L + 3, T + 3, Rt - 2, B - 2);
  kxDockLine(C, Rt - 3, T + 3, L + 2, B - 2);
}

void TkxDockControlNETPainter::DrawCaptionHideButton(TCanvas* C, TRect R, bool IsActive, bool IsDown, bool IsHot,
                                                     bool AutoHide) {
  DrawCaptionButton(C, R, IsActive, IsDown, IsHot);
  kxDockPen(C, CaptionSignColor(IsActive, IsDown, IsHot));
  const int L = R.left, T = R.top, Rt = R.right, B = R.bottom;
  // An auto-hidden control gets a pin lying on its side with the needle to the left; otherwise the
  // pin stands with the needle down. The needle is placed from the left or top edge and the body
  // partly from the far edges, so they line up by size: at 12 pixels the lying body covers rows 3
  // to 7 and the needle sits on row 5, its middle.
  if (AutoHide) {
    Frame(C, L + 3, T + 3, Rt - 2, B - 4);
    kxDockLine(C, L + 3, T + 2, L + 3, B - 3);
    kxDockLine(C, L + 3, B - 6, Rt - 3, B - 6);
    kxDockLine(C, L + 1, T + 5, L + 3, T + 5);
  } else {
    Frame(C, L + 4, T + 2, Rt - 3, B - 3);
    kxDockLine(C, L + 3, B - 4, Rt - 2, B - 4);
    kxDockLine(C, Rt - 5, T + 2, Rt - 5, B - 3);
    kxDockLine(C, L + 6, B - 3, L + 6, B - 1);
  }
}

void TkxDockControlNETPainter::DrawCaptionMaximizeButton(TCanvas* C, TRect R, bool IsActive, bool IsDown,
                                                         bool IsHot, bool Maximized) {
  DrawCaptionButton(C, R, IsActive, IsDown, IsHot);
  const int L = R.left, T = R.top, Rt = R.right, B = R.bottom;
  // The pen thickens with the button: widths below 16 give 1 pixel, 16 to 31 give 2.
  kxDockPen(C, CaptionSignColor(IsActive, IsDown, IsHot), (Rt - L) / 16 + 1);
  if (!Maximized) {
    Frame(C, L + 3, T + 3, Rt - 2, B - 2);
  } else {
    // Two offset outlines stand for the restore sign. Frame leaves the inside clear, so both stay
    // visible where they cross.
    Frame(C, L + 5, T + 2, Rt - 1, B - 4);
    Frame(C, L + 2, T + 5, Rt - 4, B - 1);
  }
  // Puts the pen back to its default width, so that lines drawn after this button do not inherit
  // the thick one.
  kxDockPen(C, CaptionSignColor(IsActive, IsDown, IsHot));
}

void TkxDockControlNETPainter::DrawTabs(TCanvas* C, TRect R, TRect ActiveTabRect, TkxTabContainerTabsPosition Pos) {
  kxDockFill(C, R, TabsColor());
  // E is the part of the strip that holds the tabs and R shrinks to the band between them and the
  // page. For bottom tabs with R from 0 to 24 and the active tab starting at 3, the edge is drawn
  // along 3 and rows 0 to 2 are filled in the active tab's colour, so that tab and page read as
  // one surface.
  TRect E = R;
  if (Pos == tctpBottom) {
    E.top = ActiveTabRect.top;
    DrawColorEdge(C, E, TabColor(true), 5, kxSideTop);
    R.bottom = ActiveTabRect.top;
  } else {
    E.bottom = ActiveTabRect.bottom;
    DrawColorEdge(C, E, TabColor(true), 5, kxSideBottom);
    R.top = ActiveTabRect.bottom;
  }
  kxDockFill(C, R, TabColor(true));
}

void TkxDockControlNETPainter::DrawTab(TCanvas* C, TkxCustomDockControl* AControl, TRect R, bool IsActive,
                                       TkxTabContainerTabsPosition Pos) {
  if (IsActive) {
    kxDockFill(C, R, DefaultColor());
    // The side facing the page gets no edge, so that the active tab runs into the band filled by
    // DrawTabs.
    const int Sides = Pos == tctpTop ? kxSideLeft | kxSideTop | kxSideRight : kxSideLeft | kxSideRight | kxSideBottom;
    DrawColorEdge(C, R, TabColor(true), 3, Sides);
  } else {
    // An inactive tab is not filled and keeps the strip's background. It gets only a separator on
    // its right, 3 pixels shorter at each end and moved one pixel outward.
    const TRect E = kxRect(R.left - 1, R.top + 3, R.right + 1, R.bottom - 3);
    DrawColorEdge(C, E, TabColor(false), 2, kxSideRight);
  }
  DrawTabContent(C, AControl, R, IsActive, Pos);
}

void TkxDockControlNETPainter::DrawTabsScrollButton(TCanvas* C, TRect R, bool IsDown, bool IsHot, bool Enabled,
                                                    TkxTabContainerTabsPosition) {
  const TColor Base = TabsScrollButtonsColor();
  // A disabled button stays flat whatever the mouse does, and pressed again needs the pointer over
  // the button.
  if (IsDown && IsHot && Enabled) {
    DrawColorEdge(C, R, Base, 5, kxSideLeftTop);
    DrawColorEdge(C, R, Base, 5, kxSideRightBottom);
  } else if (IsHot && Enabled) {
    DrawColorEdge(C, R, Base, 3, kxSideLeftTop);
    DrawColorEdge(C, R, Base, 3, kxSideRightBottom);
  }
}

void TkxDockControlNETPainter::DrawTabsNextButton(TCanvas* C, TRect R, bool IsDown, bool IsHot, bool Enabled,
                                                  TkxTabContainerTabsPosition Pos) {
  DrawTabsScrollButton(C, R, IsDown, IsHot, Enabled, Pos);
  // The triangle is drawn after the button's edges and one pixel inside them. The true argument
  // selects the next direction; DrawTabsPrevButton passes false.
  kxDockScrollTriangle(C, kxRect(R.left + 1, R.top + 1, R.right - 1, R.bottom - 1), true, TabsScrollButtonsSignColor(Enabled),
              Enabled);
}

void TkxDockControlNETPainter::DrawTabsPrevButton(TCanvas* C, TRect R, bool IsDown, bool IsHot, bool Enabled,
                                                  TkxTabContainerTabsPosition Pos) {
  DrawTabsScrollButton(C, R, IsDown, IsHot, Enabled, Pos);
  kxDockScrollTriangle(C, kxRect(R.left + 1, R.top + 1, R.right - 1, R.bottom - 1), false, TabsScrollButtonsSignColor(Enabled),
              Enabled);
}

namespace {
// The strip along the bar's outer edge.
TRect OuterStrip(const TRect& R, TkxAutoHidePosition Pos, int W) {
  // W is the strip's thickness, measured inward: a top bar with W of 2 gives its first two rows.
  // The default case serves the bottom bar.
  switch (Pos) {
    case ahpLeft: return kxRect(R.left, R.top, R.left + W, R.bottom);
    case ahpTop: return kxRect(R.left, R.top, R.right, R.top + W);
    case ahpRight: return kxRect(R.right - W, R.top, R.right, R.bottom);
    default: return kxRect(R.left, R.bottom - W, R.right, R.bottom);
  }
}

int OpenSides(TkxAutoHidePosition Pos) {
  // Lists the three sides of a hide bar button that get an edge. The one left out lies on the
  // bar's outer side, so the button merges with the strip that OuterStrip describes.
  switch (Pos) {
    case ahpLeft: return kxSideTop | kxSideRight | kxSideBottom;
    case ahpTop: return kxSideLeft | kxSideRight | kxSideBottom;
    case ahpRight: return kxSideLeft | kxSideTop | kxSideBottom;
    default: return kxSideLeft | kxSideTop | kxSideRight;
  }
}
}  // namespace

void TkxDockControlNETPainter::DrawHideBar(TCanvas* C, TRect R, TkxAutoHidePosition Pos) {
  kxDockFill(C, R, HideBarColor());
  const TRect S = OuterStrip(R, Pos, HideBarButtonIndent());
  kxDockFill(C, S, HideBarButtonColor());
  // The strip must be filled before it is excluded. From then on buttons drawn on the same device
  // context cannot paint over it; the exclusion outlasts this method, so the clip region has to be
  // reset before the strip can be painted again.
  ExcludeClipRect(C->Handle(), S.left, S.top, S.right, S.bottom);
}

void TkxDockControlNETPainter::DrawHideBarButton(TCanvas* C, TkxCustomDockControl* AControl, TRect R,
                                                 TkxAutoHidePosition Pos) {
  kxDockFill(C, R, HideBarButtonColor());
  DrawColorEdge(C, R, HideBarButtonColor(), 1, OpenSides(Pos));
  DrawHideBarButtonContent(C, AControl, R, Pos);
}

// ===================================================================== Office 2003

TkxDockControlPainterClass TkxDockControlOfficePainter::Class() {
  const TkxDockControlPainterClassInfo* Std = TkxDockControlPainter::Class();
  // The initialisers are positional: name, factory, manager colour, manager font, then create,
  // refresh and release colours. The font comes from the .NET style, and of the colour hooks only
  // refresh does work, reloading the shared Office 2003 table.
  static const TkxDockControlPainterClassInfo Info{"TkxDockControlOfficePainter", &CreateOffice,
                                                   Std->InitManagerColor, &NetInitFont, &NoColors, &OfficeRefresh,
                                                   &NoColors};
  return &Info;
}

TColor TkxDockControlOfficePainter::BorderColor() { return Office11DockBorderColor1; }

TColor TkxDockControlOfficePainter::CaptionColor(bool IsActive) {
  return IsActive ? Office11DockBorderColor2 : Office11DockBorderColor1;
}

TColor TkxDockControlOfficePainter::CaptionFontColor(bool IsActive) {
  return IsActive ? Office11ActiveCaptionTextColor : Office11InactiveCaptionTextColor;
}

TColor TkxDockControlOfficePainter::CaptionSignColor(bool IsActive, bool, bool IsHot) {
  // Under the mouse the button is covered by the hot or pressed gradient instead of the caption
  // colour, so the sign changes to the inactive text colour even on an active caption.
  return CaptionFontColor(IsActive && !IsHot);
}

TColor TkxDockControlOfficePainter::TabFontColor(bool) { return DefaultFont()->Color(); }

TColor TkxDockControlOfficePainter::TabsScrollButtonsColor() { return Office11DockBackColor2; }

// Enabled has no effect on this colour.
TColor TkxDockControlOfficePainter::TabsScrollButtonsSignColor(bool) { return DarkColor(Office11DockBackColor2); }

void TkxDockControlOfficePainter::DrawBorder(TCanvas* C, TRect R) {
  const int W = BorderWidth();
  kxDockFill(C, kxRect(R.left, R.top, R.right, R.top + W), Office11DockBorderColor1);
  kxDockFill(C, kxRect(R.left, R.bottom - W, R.right, R.bottom), Office11DockBorderColor2);
  // The side strips run from the top edge's colour to the bottom edge's colour, so the corners
  // they paint over still match.
  Gradient(C, kxRect(R.left, R.top, R.left + W, R.bottom), Office11DockBorderColor1, Office11DockBorderColor2, false);
  Gradient(C, kxRect(R.right - W, R.top, R.right, R.bottom), Office11DockBorderColor1, Office11DockBorderColor2,
           false);
  if (FPaintedControl->AutoHide()) DrawColorEdge(C, R, Office11DockBorderColor2, 0, kxSideAll);
}

void TkxDockControlOfficePainter::DrawCaptionButton(TCanvas* C, TRect R, bool, bool IsDown, bool IsHot) {
  if (IsDown && IsHot) Gradient(C, R, Office11PressedButtonColor1, Office11PressedButtonColor2, false);
  else if (IsHot) Gradient(C, R, Office11HotButtonColor1, Office11HotButtonColor2, false);
  else return;
  FrameRectByOffice11Border(C->Handle(), R);
}

void TkxDockControlOfficePainter::DrawCaptionMaximizeButton(TCanvas* C, TRect R, bool IsActive, bool IsDown,
                                                            bool IsHot, bool Maximized) {
  DrawCaptionButton(C, R, IsActive, IsDown, IsHot);
  DrawMaximizeTriangle(C, R, IsActive, IsDown, IsHot, Maximized);
}

void TkxDockControlOfficePainter::DrawClient(TCanvas* C, TRect R) {
  Gradient(C, R, Office11DockBackColor1, Office11DockBackColor2, false);
}

void TkxDockControlOfficePainter::DrawTabs(TCanvas* C, TRect R, TRect ActiveTabRect,
                                           TkxTabContainerTabsPosition Pos) {
  Gradient(C, R, Office11DockBackColor1, Office11DockBackColor2, false);
  if (Pos == tctpBottom) {
    kxDockFill(C, kxRect(R.left, ActiveTabRect.top, R.right, ActiveTabRect.top + 1), Office11TabFrameColor);
    // The band beside the page takes the colour that the active tab's gradient has at that side:
    // its first colour for bottom tabs, whose top meets the band, and its last colour for top
    // tabs. The one pixel frame line lies within the active tab's rows, so a tab drawn afterwards
    // covers its stretch and opens onto the page.
    kxDockFill(C, kxRect(R.left, R.top, R.right, ActiveTabRect.top), Office11HotButtonColor1);
  } else {
    kxDockFill(C, kxRect(R.left, ActiveTabRect.bottom - 1, R.right, ActiveTabRect.bottom), Office11TabFrameColor);
    kxDockFill(C, kxRect(R.left, ActiveTabRect.bottom, R.right, R.bottom), Office11HotButtonColor2);
  }
}

void TkxDockControlOfficePainter::DrawTab(TCanvas* C, TkxCustomDockControl* AControl, TRect R, bool IsActive,
                                          TkxTabContainerTabsPosition Pos) {
  if (IsActive) {
    Gradient(C, R, Office11HotButtonColor1, Office11HotButtonColor2, false);
    const int Sides = Pos == tctpTop ? kxSideLeft | kxSideTop | kxSideRight : kxSideLeft | kxSideRight | kxSideBottom;
    DrawColorEdge(C, R, Office11TabFrameColor, 0, Sides);
  } else {
    // Draws an etched separator from a dark line and a light one set one pixel right and down. For
    // a tab from 0 to 50 across and 0 to 20 down, the dark line is at x 50 from y 3 to 17 and the
    // light one at x 51 from y 4 to 18, both just outside R.
    const TRect E = kxRect(R.left - 1, R.top + 3, R.right + 1, R.bottom - 3);
    kxDockPen(C, Office11TabSeparatorDarkColor);
    kxDockLine(C, E.right - 1, E.top, E.right - 1, E.bottom);
    kxDockPen(C, Office11TabSeparatorLightColor);
    kxDockLine(C, E.right, E.top + 1, E.right, E.bottom + 1);
  }
  DrawTabContent(C, AControl, R, IsActive, Pos);
}

void TkxDockControlOfficePainter::DrawHideBar(TCanvas* C, TRect R, TkxAutoHidePosition Pos) {
  const TRect S = OuterStrip(R, Pos, HideBarButtonIndent());
  // Left and right bars are plain, while top and bottom bars blend from the left bar's colours to
  // the right bar's, for ground and strip alike. Changing a colour in one case means changing it
  // in the others, or the bars stop matching where they meet.
  switch (Pos) {
    case ahpLeft:
      kxDockFill(C, R, Office11DockBackColor2);
      kxDockFill(C, S, Office11HideBarColor1);
      break;
    case ahpRight:
      kxDockFill(C, R, Office11DockBackColor1);
      kxDockFill(C, S, Office11HideBarColor2);
      break;
    default:
      Gradient(C, R, Office11DockBackColor2, Office11DockBackColor1, true);
      Gradient(C, S, Office11HideBarColor1, Office11HideBarColor2, true);
      break;
  }
  // Done after both fills, for the same reason as in the .NET DrawHideBar: the buttons that follow
  // must not cover the strip.
  ExcludeClipRect(C->Handle(), S.left, S.top, S.right, S.bottom);
}

void TkxDockControlOfficePainter::DrawHideBarButton(TCanvas* C, TkxCustomDockControl* AControl, TRect R,
                                                    TkxAutoHidePosition Pos) {
  const bool Vertical = Pos == ahpLeft || Pos == ahpRight;
  // Part becomes the piece of the button that belongs to the active child; only that piece gets
  // the gradient.
  TRect Part = R;
  if (auto* T = dynamic_cast<TkxTabContainerDockSite*>(AControl)) {
    // Children before the active one take a cell off the near end and those after it off the far
    // end, while invalid children take no room. With four valid children, active index 1, cells of
    // 24 and a horizontal button from 0 to 200, Part ends up as 24 to 152. Without an active child
    // A is -1, so each valid child shortens the far end.
    const int A = T->ActiveChild() ? T->ActiveChild()->DockIndex() : -1;
    for (int i = 0; i < T->ChildCount(); ++i) {
      if (i == A || !T->IsValidChild(T->Children(i))) continue;
      const int Cell = HideBarCellLength(Vertical);
      if (i < A) (Vertical ? Part.top : Part.left) += Cell;
      else (Vertical ? Part.bottom : Part.right) -= Cell;
    }
  }
  // The directions are chosen so that the second button colour lies at the bar's outer edge and
  // the first one faces inward in all four positions.
  switch (Pos) {
    case ahpLeft: Gradient(C, Part, Office11HideBarButtonColor2, Office11HideBarButtonColor1, true); break;
    case ahpTop: Gradient(C, Part, Office11HideBarButtonColor2, Office11HideBarButtonColor1, false); break;
    case ahpRight: Gradient(C, Part, Office11HideBarButtonColor1, Office11HideBarButtonColor2, true); break;
    default: Gradient(C, Part, Office11HideBarButtonColor1, Office11HideBarButtonColor2, false); break;
  }
  // The edge goes round the whole button, R and not Part, so the other children's cells are inside
  // it as well.
  DrawColorEdge(C, R, Office11TabFrameColor, 0, OpenSides(Pos));
  DrawHideBarButtonContent(C, AControl, R, Pos);
}

// ===================================================================== XP

TkxDockControlPainterClass TkxDockControlXPPainter::Class() {
  const TkxDockControlPainterClassInfo* Std = TkxDockControlPainter::Class();
  // Only the name and factory differ from the standard table. Parts without a theme class fall
  // back to standard drawing, so the standard font and colour hooks stay in place.
  static const TkxDockControlPainterClassInfo Info{"TkxDockControlXPPainter", &CreateXP, Std->InitManagerColor,
                                                   Std->InitManagerFont, Std->CreateColors, Std->RefreshColors,
                                                   Std->ReleaseColors};
  return &Info;
}

std::uintptr_t TkxDockControlXPPainter::Theme(int Kind) {
  // Callers read a zero handle as a missing class and then take the standard drawing. The class is
  // asked for at each use and no handle is kept in the painter.
  return kxOpenThemeOfKind(TkxThemeClassKind(Kind));
}

bool TkxDockControlXPPainter::TabAvailable() { return Theme(tckTab) != 0; }

// This, the button size and the caption height depend on the same tab class that DrawCaption
// tests, so measurements and drawing switch together. Vertical captions are allowed only with the
// standard drawing.
bool TkxDockControlXPPainter::CanVerticalCaption() { return !TabAvailable(); }

int TkxDockControlXPPainter::CaptionButtonSize() { return TabAvailable() ? 14 : 12; }

int TkxDockControlXPPainter::CaptionHeight() {
  if (!TabAvailable()) return 16;
  // With font size 8 and a 16 pixel image this is max(22, 20) = 22, against the fixed 16 of the
  // standard look.
  return std::max(DefaultFont()->Size() + 14, GetImageHeight() + 4);
}

void TkxDockControlXPPainter::DrawBorder(TCanvas* C, TRect R) {
  if (HTHEME T = Theme(tckToolBar)) DrawThemeBackground(T, C->Handle(), 1, 2, R);
  else TkxDockControlPainter::DrawBorder(C, R);
}

void TkxDockControlXPPainter::DrawCaption(TCanvas* C, TRect R, bool IsActive) {
  HTHEME Tab = Theme(tckTab);
  if (!Tab) {
    TkxDockControlPainter::DrawCaption(C, R, IsActive);
    return;
  }
  HDC DC = C->Handle();
  if (IsActive) {
    // GetClipRgn copies into an existing region, hence the empty one made first. It returns 1 only
    // if a clip region was set; otherwise the null passed to SelectClipRgn below removes clipping
    // altogether, which restores the earlier state.
    HRGN Saved = CreateRectRgn(0, 0, 0, 0);
    const bool HadClip = GetClipRgn(DC, Saved) == 1;
    // Cuts a 2 by 2 square from each corner, so whatever lies behind the caption shows there and
    // the active caption looks rounded.
    ExcludeClipRect(DC, R.left, R.top, R.left + 2, R.top + 2);
    ExcludeClipRect(DC, R.right - 2, R.top, R.right, R.top + 2);
    ExcludeClipRect(DC, R.left, R.bottom - 2, R.left + 2, R.bottom);
    ExcludeClipRect(DC, R.right - 2, R.bottom - 2, R.right, R.bottom);
    if (HTHEME E = Theme(tckExplorerBar)) DrawThemeBackground(E, DC, 5, 1, R);
    SelectClipRgn(DC, HadClip ? Saved : nullptr);
    // SelectClipRgn works on a copy, so the saved region still belongs to this method and must be
    // deleted.
    DeleteObject(Saved);
  } else {
    DrawThemeBackground(Tab, DC, 10, 1, R);
  }
  // Comes after the clip is restored, so this layer reaches the corners too, and it lies over
  // active and inactive captions alike.
  if (HTHEME B = Theme(tckButton)) DrawThemeBackground(B, DC, 4, 1, R);
}

void TkxDockControlXPPainter::DrawCaptionSeparator(TCanvas* C, TRect R) {
  // The separator, the client area, the hide bar, the inactive caption and the ground of the tab
  // strip use the same part and state, so these surfaces blend. Change them together.
  if (HTHEME T = Theme(tckTab)) DrawThemeBackground(T, C->Handle(), 10, 1, R);
  else TkxDockControlPainter::DrawCaptionSeparator(C, R);
}

void TkxDockControlXPPainter::DrawClient(TCanvas* C, TRect R) {
  if (HTHEME T = Theme(tckTab)) DrawThemeBackground(T, C->Handle(), 10, 1, R);
  else TkxDockControlPainter::DrawClient(C, R);
}

void TkxDockControlXPPainter::DrawHideBar(TCanvas* C, TRect R, TkxAutoHidePosition Pos) {
  if (HTHEME T = Theme(tckTab)) DrawThemeBackground(T, C->Handle(), 10, 1, R);
  else TkxDockControlPainter::DrawHideBar(C, R, Pos);
}

void TkxDockControlXPPainter::DrawCaptionText(TCanvas* C, TRect R, bool IsActive) {
  if (!TabAvailable()) {
    TkxDockControlPainter::DrawCaptionText(C, R, IsActive);
    return;
  }
  const int S = 2 * CaptionSpacing();
  if (IsValidImageIndex(FPaintedControl->ImageIndex())) {
    // Centres the image vertically: 16 pixels in a 22 pixel caption start 3 down. With a caption
    // spacing of 2, S is 4 and the text begins at 4 + 16 + 4 = 24.
    const int Top = R.top + (R.bottom - R.top - GetImageHeight()) / 2;
    const TRect Img = kxRect(R.left + S, Top, R.left + S + GetImageWidth(), Top + GetImageHeight());
    // An image that would stick out of the caption is skipped, but the text is still moved past
    // its place.
    if (RectInRect(Img, R)) DrawImage(C, FPaintedControl->Images(), Img, FPaintedControl->ImageIndex());
    R.left = Img.right + S;
  }
  DrawCaptionLine(C, FPaintedControl->Caption(), R, DefaultFont(), clBlack);
}

namespace {
// Gives 1 for idle, 2 for hot and 3 for pressed. A button held down with the pointer elsewhere
// counts as idle, as in the other styles.
int ButtonState(bool IsDown, bool IsHot) { return IsDown && IsHot ? 3 : IsHot ? 2 : 1; }
}  // namespace

void TkxDockControlXPPainter::DrawCaptionCloseButton(TCanvas* C, TRect R, bool IsActive, bool IsDown, bool IsHot,
                                                     bool IsSwitched) {
  if (HTHEME W = Theme(tckWindow)) DrawThemeBackground(W, C->Handle(), 19, ButtonState(IsDown, IsHot), R);
  else TkxDockControlPainter::DrawCaptionCloseButton(C, R, IsActive, IsDown, IsHot, IsSwitched);
}

void TkxDockControlXPPainter::DrawCaptionMaximizeButton(TCanvas* C, TRect R, bool IsActive, bool IsDown, bool IsHot,
                                                        bool Maximized) {
  // Maximized selects another part, not another state, so the mouse states apply to both signs in
  // the same way.
  if (HTHEME W = Theme(tckWindow)) DrawThemeBackground(W, C->Handle(), Maximized ? 21 : 17, ButtonState(IsDown, IsHot), R);
  else TkxDockControlPainter::DrawCaptionMaximizeButton(C, R, IsActive, IsDown, IsHot, Maximized);
}

void TkxDockControlXPPainter::DrawCaptionHideButton(TCanvas* C, TRect R, bool IsActive, bool IsDown, bool IsHot,
                                                    bool AutoHide) {
  HTHEME E = Theme(tckExplorerBar);
  if (!E) {
    TkxDockControlPainter::DrawCaptionHideButton(C, R, IsActive, IsDown, IsHot, AutoHide);
    return;
  }
  // The pin is drawn off screen at a fixed 16 by 16 because it may have to be turned and is then
  // scaled to the button.
  TBitmap Pin;
  Pin.SetSize(16, 16);
  DrawThemeBackground(E, Pin.Canvas()->Handle(), 3, ButtonState(IsDown, IsHot), kxRect(0, 0, 16, 16));
  if (!AutoHide) RotateBitmap(&Pin, 1);
  TBitmap Face;
  // The face leaves a one pixel margin all round, so a 14 pixel button gets a 12 by 12 face. The
  // lower limit of 1 keeps a tiny rectangle from asking for an empty or negative bitmap.
  Face.SetSize(std::max(1, int(R.right - R.left - 2)), std::max(1, int(R.bottom - R.top - 2)));
  Face.Canvas()->StretchDraw(kxRect(0, 0, Face.Width(), Face.Height()), &Pin);
  // The top left pixel serves as the transparent colour, so it has to be read after the pin is
  // stretched in. Other pixels of exactly that colour turn clear too.
  Face.SetTransparentColor(Face.Canvas()->Pixels(0, 0));
  Face.SetTransparent(true);
  C->Draw(R.left + 1, R.top + 1, &Face);
}

void TkxDockControlXPPainter::DrawTabs(TCanvas* C, TRect R, TRect ActiveTabRect, TkxTabContainerTabsPosition Pos) {
  HTHEME T = Theme(tckTab);
  if (!T) {
    TkxDockControlPainter::DrawTabs(C, R, ActiveTabRect, Pos);
    return;
  }
  HDC DC = C->Handle();
  DrawThemeBackground(T, DC, 10, 1, R);
  // The pane is painted over the ground and then mostly covered by ground again, so that only a
  // narrow line next to the tabs remains. For bottom tabs with the active tab starting at 3, the
  // pane reaches down to 7 and the second ground to 2, leaving rows 2 to 6. The extra 2 pixels of
  // width push the pane's right border out of R.
  TRect E = R;
  E.right += 2;
  if (Pos == tctpBottom) E.bottom = ActiveTabRect.top + 4;
  else E.top = ActiveTabRect.bottom - 2;
  DrawThemeBackground(T, DC, 9, 1, E);
  if (Pos == tctpBottom) E.bottom = ActiveTabRect.top - 1;
  else E.top = ActiveTabRect.bottom + 1;
  DrawThemeBackground(T, DC, 10, 1, E);
}

void TkxDockControlXPPainter::DrawTab(TCanvas* C, TkxCustomDockControl* AControl, TRect R, bool IsActive,
                                      TkxTabContainerTabsPosition Pos) {
  HTHEME T = Theme(tckTab);
  if (!T) {
    TkxDockControlPainter::DrawTab(C, AControl, R, IsActive, Pos);
    return;
  }
  TRect D = R;
  // An inactive tab is 2 pixels shorter on the side facing the page, so the active one appears to
  // reach further.
  if (!IsActive) {
    if (Pos == tctpTop) D.bottom -= 2;
    else D.top += 2;
  }
  TBitmap B;
  B.SetSize(std::max(1, int(D.right - D.left)), std::max(1, int(D.bottom - D.top)));
  DrawThemeBackground(T, B.Canvas()->Handle(), 5, IsActive ? 3 : 1, kxRect(0, 0, B.Width(), B.Height()));
  // The part is drawn for tabs on top and turned for the bottom. B is then placed at D without
  // swapping its sides, so this rotation must keep width and height.
  if (Pos == tctpBottom) RotateBitmap(&B, 3);
  C->Draw(D.left, D.top, &B);
  // The content is laid out in R, not in the shortened D, so text and image do not shift when a
  // tab becomes active.
  DrawTabContent(C, AControl, R, IsActive, Pos);
}

void TkxDockControlXPPainter::DrawTabsNextButton(TCanvas* C, TRect R, bool IsDown, bool IsHot, bool Enabled,
                                                 TkxTabContainerTabsPosition Pos) {
  HTHEME S = Theme(tckScrollBar);
  if (!S) {
    TkxDockControlPainter::DrawTabsNextButton(C, R, IsDown, IsHot, Enabled, Pos);
    return;
  }
  // Disabled is tested first and overrides the mouse. The four states follow each other as idle,
  // hot, pressed and disabled; DrawTabsPrevButton uses the same order from 9 to 12.
  const int State = !Enabled ? 16 : IsDown && IsHot ? 15 : IsHot ? 14 : 13;
  DrawThemeBackground(S, C->Handle(), 1, State, R);
}

void TkxDockControlXPPainter::DrawTabsPrevButton(TCanvas* C, TRect R, bool IsDown, bool IsHot, bool Enabled,
                                                 TkxTabContainerTabsPosition Pos) {
  HTHEME S = Theme(tckScrollBar);
  if (!S) {
    TkxDockControlPainter::DrawTabsPrevButton(C, R, IsDown, IsHot, Enabled, Pos);
    return;
  }
  const int State = !Enabled ? 12 : IsDown && IsHot ? 11 : IsHot ? 10 : 9;
  DrawThemeBackground(S, C->Handle(), 1, State, R);
}

void TkxDockControlXPPainter::DrawHideBarButton(TCanvas* C, TkxCustomDockControl* AControl, TRect R,
                                                TkxAutoHidePosition Pos) {
  HTHEME T = Theme(tckTab);
  if (!T) {
    TkxDockControlPainter::DrawHideBarButton(C, AControl, R, Pos);
    return;
  }
  const bool Vertical = Pos == ahpLeft || Pos == ahpRight;
  const int W = R.right - R.left, H = R.bottom - R.top;
  TBitmap B;
  // For a vertical bar the bitmap is made with its sides swapped, since turning it swaps them
  // back: a button 24 wide and 90 high is drawn as 90 by 24 and ends as 24 by 90. A top button is
  // turned without a swap, and a bottom one is used as drawn.
  B.SetSize(std::max(1, Vertical ? H : W), std::max(1, Vertical ? W : H));
  DrawThemeBackground(T, B.Canvas()->Handle(), 5, 1, kxRect(0, 0, B.Width(), B.Height()));
  switch (Pos) {
    case ahpLeft: RotateBitmap(&B, 2); break;
    case ahpTop: RotateBitmap(&B, 3); break;
    case ahpRight: RotateBitmap(&B, 1); break;
    default: break;
  }
  C->Draw(R.left, R.top, &B);
  // Drawn straight onto the canvas after the bitmap, so the content is not turned along with the
  // background.
  DrawHideBarButtonContent(C, AControl, R, Pos);
}
