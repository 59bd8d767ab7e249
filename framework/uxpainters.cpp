/*
 * Draws the parts of controls and grids, such as buttons, headers, footers, check boxes, tabs and
 * scroll bars, in several looks. A base painter defines the sequence of steps and calls virtual
 * methods for borders, faces and symbol colours; the looks override those, and some parts are
 * handed to another look's painter. The native-theme painter asks for a theme per control class
 * and falls back on the standard look when there is none. Painters are shared constant objects
 * without state of their own; what they change lives in the canvas, while the Office 2003 painter
 * also relies on the shared colour table.
 */
#include "framework/uxpainters.h"

#include "framework/uxoffice11.h"
#include "platform/controls/imglist.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
// MulDiv rounds halves up where plain division cuts them off: half(7) is 4, while 7 / 2 is 3.
// Vertical centring uses it in places where horizontal centring divides, so swapping the two moves
// a glyph by a pixel.
int half(int N) { return MulDiv(N, 1, 2); }
// An odd width gives an arrow a single middle pixel for its tip: 6 becomes 7, and 7 stays.
int oddup(int N) { return (N % 2 == 0) ? N + 1 : N; }
TRect Shrunk(const TRect& R, int D) { return uxInflated(R, -D, -D); }

void FillPolygon(TuxCanvas* Canvas, const std::vector<TPoint>& P, TColor Color) {
  // Text drawing switches the brush to clear for a while, so the style is set here before the
  // colour. The pen takes the same colour to include the outline, and both stay changed
  // afterwards.
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->SetBrushColor(Color);
  Canvas->Pen()->SetColor(Color);
  Canvas->Polygon(P);
}

// LineTo does not draw the end point, so callers give a point one step beyond the last pixel they
// want.
void Line(TuxCanvas* Canvas, int X1, int Y1, int X2, int Y2) {
  Canvas->MoveTo(X1, Y1);
  Canvas->LineTo(X2, Y2);
}
}  // namespace

TuxLookAndFeelKind uxPainterStyleToLookAndFeelKind(TuxPainterStyle Style) {
  switch (Style) {
    case psFlat: return lfFlat;
    case psStandard: return lfStandard;
    case psUltraFlat: return lfUltraFlat;
    case psOffice11: return lfOffice11;
    // A style without a case of its own counts as standard.
    default: return lfStandard;
  }
}

TuxLookAndFeelPainterClass uxLookAndFeelPainterOfKind(TuxLookAndFeelKind Kind) {
  switch (Kind) {
    case lfFlat: return TuxFlatLookAndFeelPainter::Instance();
    case lfStandard: return TuxStandardLookAndFeelPainter::Instance();
    case lfOffice11: return TuxOffice11LookAndFeelPainter::Instance();
    // The ultra-flat kind has no case of its own and ends up here together with any unknown value.
    default: return TuxUltraFlatLookAndFeelPainter::Instance();
  }
}

// The native painter is used only if it is both wanted and available; otherwise the kind decides,
// which keeps the editors working when themes are switched off.
TuxLookAndFeelPainterClass uxGetEditPainterClass(bool NativeStyle, TuxLookAndFeelKind Kind) {
  if (NativeStyle && AreVisualStylesAvailable()) return TuxWinXPLookAndFeelPainter::Instance();
  return uxLookAndFeelPainterOfKind(Kind);
}

// Buttons of the Office 2003 look are not drawn by its own painter: they go to the native one if
// the button theme is there and to the standard one if not. A null LookAndFeel gives the
// ultra-flat painter.
TuxLookAndFeelPainterClass uxGetButtonPainterClass(const TuxLookAndFeel* LookAndFeel) {
  TuxLookAndFeelPainterClass P =
      LookAndFeel ? LookAndFeel->GetPainter() : TuxUltraFlatLookAndFeelPainter::Instance();
  if (P->GetPainterStyle() == psOffice11)
    return IsVisualStyleAvailable(tckButton) ? TuxWinXPLookAndFeelPainter::Instance()
                                             : TuxStandardLookAndFeelPainter::Instance();
  return P;
}

// Each painter is a function-level static, built at the first call and shared by all callers. The
// pointer must not be deleted and can be kept and compared.
TuxLookAndFeelPainterClass TuxStandardLookAndFeelPainter::Instance() { static const TuxStandardLookAndFeelPainter P; return &P; }
TuxLookAndFeelPainterClass TuxFlatLookAndFeelPainter::Instance() { static const TuxFlatLookAndFeelPainter P; return &P; }
TuxLookAndFeelPainterClass TuxUltraFlatLookAndFeelPainter::Instance() { static const TuxUltraFlatLookAndFeelPainter P; return &P; }
TuxLookAndFeelPainterClass TuxOffice11LookAndFeelPainter::Instance() {
  static const TuxOffice11LookAndFeelPainter P;
  // The comma expression makes the acquire part of a static's initialisation, so it runs once,
  // however often the painter is asked for. That one reference keeps the brushes and bitmaps alive
  // for the methods below, which read them without acquiring them.
  static bool Acquired = (AcquireOffice11Colors(), true);  // the colour table lives with the painter
  (void)Acquired;
  return &P;
}
TuxLookAndFeelPainterClass TuxWinXPLookAndFeelPainter::Instance() { static const TuxWinXPLookAndFeelPainter P; return &P; }

// Returns the three corners of an arrow centred in R. For a 16 by 16 rectangle and adrDown the
// width is 15 / 2 = 7 and the height 7 / 2 + 1 = 4, which gives (4, 6), (10, 6) and the tip (7,
// 9).
TuxArrowPoints CalculateArrowPoints(TRect R, bool Squared, TuxArrowDir Direction) {
  // Cuts the longer side down to the shorter one around the centre, so the arrow does not grow
  // with a long button: 30 by 10 becomes the middle 10 by 10.
  if (Squared) {
    const int W = uxRectWidth(R), H = uxRectHeight(R);
    if (W > H) {
      R.left += (W - H) / 2;
      R.right -= (W - H) / 2;
    } else {
      R.top += (H - W) / 2;
      R.bottom -= (H - W) / 2;
    }
  }
  int W, H;
  // The base takes about half of the side it lies along and is made odd; the depth is half the
  // base plus one, which gives sides at 45 degrees.
  if (Direction == adrUp || Direction == adrDown) {
    W = oddup((R.right - R.left - 1) / 2);
    H = W / 2 + 1;
  } else {
    H = oddup((R.bottom - R.top - 1) / 2);
    W = H / 2 + 1;
  }
  // Xc and Yc place the tip, X0 and Y0 the upper left corner of the arrow's box. The four
  // roundings differ on purpose of position: x is cut off, while Y0 rounds halves up.
  const int Xc = (R.left + R.right - 1) / 2, Yc = (R.top + R.bottom) / 2;
  const int X0 = (R.left + R.right - W) / 2, Y0 = half(R.top + R.bottom - H);
  TuxArrowPoints A;
  switch (Direction) {
    case adrUp: A.P[0] = {Xc, Y0}; A.P[1] = {X0, Y0 + H - 1}; A.P[2] = {X0 + W - 1, Y0 + H - 1}; break;
    case adrDown: A.P[0] = {X0, Y0}; A.P[1] = {X0 + W - 1, Y0}; A.P[2] = {Xc, Y0 + H - 1}; break;
    case adrLeft: A.P[0] = {X0, Yc}; A.P[1] = {X0 + W - 1, Y0}; A.P[2] = {X0 + W - 1, Y0 + H - 1}; break;
    case adrRight: A.P[0] = {X0, Y0}; A.P[1] = {X0 + W - 1, Yc}; A.P[2] = {X0, Y0 + H - 1}; break;
  }
  return A;
}

// ---- base painter ----

unsigned TuxCustomLookAndFeelPainter::PlacementFlags(TAlignment AlignHorz, TuxAlignmentVert AlignVert, bool MultiLine,
                                                     bool ShowEndEllipsis) {
  // Indexed directly by the alignment enums, so the entries must stay in their order, with the
  // centre last.
  static const unsigned H[] = {ctfLeft, ctfRight, ctfHCenter};
  static const unsigned V[] = {ctfTop, ctfBottom, ctfVCenter};
  unsigned F = H[AlignHorz] | V[AlignVert] | (MultiLine ? ctfWordBreak : ctfSingleLine);
  if (ShowEndEllipsis) F |= ctfEndEllipsis;
  return F;
}

// Like a downward arrow but sized from the width alone: 17 by 17 gives a base of 9 and a height of
// 5, with corners (4, 6), (12, 6) and (8, 10). The height of R only centres it.
void TuxCustomLookAndFeelPainter::PaintDropDownArrow(TuxCanvas* Canvas, const TRect& R, TColor Color) const {
  const int W = oddup((R.right - R.left) / 2), H = W / 2 + 1;
  const int Y = half(R.top + R.bottom - H), X = (R.left + R.right - W) / 2;
  FillPolygon(Canvas, {{X, Y}, {X + W - 1, Y}, {X + W / 2, Y + H - 1}}, Color);
}

// Paints the background over Bounds and then the text inside TextAreaBounds, which the caller
// computes separately. State and the footer flag are ignored here; the Office 2003 override uses
// both.
void TuxCustomLookAndFeelPainter::PaintContent(TuxCanvas* Canvas, const TRect& Bounds, const TRect& TextAreaBounds,
                                               TuxButtonState, TAlignment AlignHorz, TuxAlignmentVert AlignVert,
                                               bool MultiLine, bool ShowEndEllipsis, const AnsiString& Text,
                                               TFont* Font, TColor TextColor, TColor BkColor,
                                               const TuxDrawBackgroundEvent& OnDrawBackground, bool) const {
  // The event reports whether it has painted. With no event, or one that returns false, the plain
  // colour is filled, so the area is covered either way.
  if (!(OnDrawBackground && OnDrawBackground(Canvas, Bounds))) Canvas->FillRect(Bounds, BkColor);
  if (!Text.empty()) {
    // A clear brush lets the background painted above show between the letters. It is set back to
    // solid afterwards, since later fills share the same brush.
    Canvas->Brush()->SetStyle(bsClear);
    if (Font) Canvas->SetFont(Font);
    Canvas->Font()->SetColor(TextColor);
    Canvas->DrawText(Text, TextAreaBounds, PlacementFlags(AlignHorz, AlignVert, MultiLine, ShowEndEllipsis));
    Canvas->Brush()->SetStyle(bsSolid);
  }
}

TRect TuxCustomLookAndFeelPainter::GetFooterCellContentBounds(const TRect& Bounds) const {
  return Shrunk(Bounds, GetFooterCellBorderWidth());
}
TRect TuxCustomLookAndFeelPainter::GetFooterCellTextAreaBounds(const TRect& Bounds) const {
  // The text keeps 2 pixels clear of the cell's border on each side.
  return Shrunk(GetFooterCellContentBounds(Bounds), 2);
}

// Maps a colour slot to the base look's colour. The looks override single slots and pass the rest
// up to here; clDefault tells the caller that no colour is defined. Literal values have red in the
// lowest byte, so 0xFF0000 is blue.
TColor TuxCustomLookAndFeelPainter::DefaultColor(int N) const {
  switch (N) {
    case 5: case 29: return clWindow;
    case 6: case 30: case 34: return clWindowText;
    case 7: case 12: case 15: case 19: case 51: case 54: case 55: return clBtnShadow;
    case 8: return clBtnHighlight;
    case 9: case 11: case 14: case 18: case 23: case 39: case 44: return clBtnText;
    case 10: case 13: case 16: case 17: case 20: case 22: case 26: case 32: case 37: case 38: case 40: case 43:
      return clBtnFace;
    case 21: case 24: return 0xFF0000;  // RGB(0,0,255)
    // Calls itself through the virtual method, so a look that changes slot 12 changes slot 25 with
    // it.
    case 25: return DefaultColor(12);
    case 27: case 35: return clHighlight;
    case 28: case 36: return clHighlightText;
    case 31: return 0x0000FF;
    case 33: return 0xD5FFFF;  // RGB(255,255,213)
    case 41: case 45: case 50: return clWhite;
    case 42: case 46: case 47: case 48: return clBlack;
    case 49: return 0xCFCFCF;
    case 52: return 0xF0CAA6;  // RGB(166,202,240)
    case 53: return 0x800000;  // RGB(0,0,128)
    default: return clDefault;
  }
}

void TuxCustomLookAndFeelPainter::DrawArrow(TuxCanvas* Canvas, const TRect& R, TuxArrowDir Direction,
                                            TColor Color) const {
  // Here the arrow is squared, in PaintArrowButton it is not, so in an oblong rectangle the two
  // come out at different sizes.
  const TuxArrowPoints A = CalculateArrowPoints(R, true, Direction);
  FillPolygon(Canvas, {A.P[0], A.P[1], A.P[2]}, Color);
}

void TuxCustomLookAndFeelPainter::PaintArrowButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State,
                                                   TuxArrowDir Direction, bool WithButtonFace) const {
  const TuxArrowPoints A = CalculateArrowPoints(R, false, Direction);
  // Without the button face the rectangle is still filled with the face colour of the state, just
  // without a border, so the old contents do not show behind the arrow.
  if (WithButtonFace)
    PaintButtonBackground(Canvas, R, State);
  else
    Canvas->FillRect(R, GetButtonFaceColor(State));
  FillPolygon(Canvas, {A.P[0], A.P[1], A.P[2]}, GetButtonSymbolColor(State));
}

void TuxCustomLookAndFeelPainter::PaintButtonBackground(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const {
  Canvas->FillRect(R, GetButtonFaceColor(State));
  // The border comes after the fill, because the fill covers the whole rectangle including the
  // border's pixels.
  PaintButtonBorder(Canvas, R, State);
}

void TuxCustomLookAndFeelPainter::PaintStateArrow(TuxCanvas* Canvas, const TRect& R0, TuxButtonState State,
                                                  TuxArrowDir Direction) const {
  TRect R = R0;
  // The whole rectangle is moved rather than the points, so the pressed arrow keeps its size and
  // shape.
  if (State == uxbsPressed) {
    const int S = GetButtonPressedShift();
    R = uxRect(R.left + S, R.top + S, R.right + S, R.bottom + S);
  }
  const TuxArrowPoints A = CalculateArrowPoints(R, true, Direction);
  if (State == uxbsDisabled) {
    std::vector<TPoint> P = {A.P[0], A.P[1], A.P[2]};
    // A disabled arrow is drawn twice: first a highlight copy one pixel right and down, then the
    // shadow-coloured arrow over it. In the other order the light copy would cover part of the
    // arrow and the engraved look would be lost.
    for (TPoint& Pt : P) { ++Pt.x; ++Pt.y; }
    FillPolygon(Canvas, P, clBtnHighlight);
    FillPolygon(Canvas, {A.P[0], A.P[1], A.P[2]}, clBtnShadow);
  } else {
    FillPolygon(Canvas, {A.P[0], A.P[1], A.P[2]}, GetButtonSymbolColor(State));
  }
}

TRect TuxCustomLookAndFeelPainter::GetButtonFocusRect(TuxCanvas*, const TRect& R) const {
  const TRect F = Shrunk(R, 4);
  // On a button of 8 pixels or less an inset of 4 leaves nothing, and the focus rectangle then
  // falls back on the whole button.
  return uxIsRectEmpty(F) ? R : F;
}

TRect TuxCustomLookAndFeelPainter::GetButtonGroupBorderWidths(int, int) const {
  // The same width on all four sides for each button of the group; the ultra-flat and native
  // painters make it depend on the position or the theme.
  const int W = GetButtonBorderWidth(uxbsNormal);
  return uxRect(W, W, W, W);
}

// Disabled wins over a colour asked for. The parameter hides the method of the same name, and
// clDefault in it means that the caller has no wish.
TColor TuxCustomLookAndFeelPainter::GetButtonSymbolColor(TuxButtonState State, TColor DefaultColor) const {
  if (State == uxbsDisabled) return clBtnShadow;
  return DefaultColor == clDefault ? clBtnText : DefaultColor;
}

// Draws border, face and caption in that order, each inside what the step before has left. R is
// passed by value and is changed freely along the way.
void TuxCustomLookAndFeelPainter::PaintButton(TuxCanvas* Canvas, TRect R, const AnsiString& Caption,
                                              TuxButtonState State, bool WithBorder, TColor ButtonColor,
                                              TColor TextColor) const {
  if (WithBorder) {
    PaintButtonBorder(Canvas, R, State);
    R = Shrunk(R, GetButtonBorderWidth(State));
  }
  // clDefault stands for the colour that belongs to the state; any other value replaces it, here
  // for the face and below for the text.
  Canvas->FillRect(R, ButtonColor == clDefault ? GetButtonFaceColor(State) : ButtonColor);
  const TColor Text = TextColor == clDefault ? GetButtonSymbolColor(State) : TextColor;
  // From here on R only places the caption, the face being filled already. An odd height loses its
  // last row, and a low button gains one at the top: a height of 15 becomes 14 and then 15 again,
  // but one pixel higher, which lifts the centred text.
  if (uxRectHeight(R) % 2 != 0) --R.bottom;
  if (uxRectHeight(R) < 18) --R.top;
  if (State == uxbsPressed) {
    const int S = GetButtonPressedShift();
    R = uxRect(R.left + S, R.top + S, R.right + S, R.bottom + S);
  }
  if (!Caption.empty()) {
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Font()->SetColor(Text);
    // The last argument passes on whether the button is enabled.
    Canvas->DrawText(Caption, R, ctfHCenter | ctfVCenter | ctfSingleLine | ctfShowPrefix, State != uxbsDisabled);
    Canvas->Brush()->SetStyle(bsSolid);
  }
}

// The position in the group and the border colour do not matter to the base look: each button is
// drawn as a complete one with its own border.
void TuxCustomLookAndFeelPainter::PaintGroupButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State, int, int,
                                                   TColor) const {
  PaintButton(Canvas, R, "", State, true, clDefault, clDefault);
}

void TuxCustomLookAndFeelPainter::PaintToolButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const {
  PaintButton(Canvas, R, "", State, true, clDefault, clDefault);
}

void TuxCustomLookAndFeelPainter::DrawExpandCross(TuxCanvas* Canvas, const TRect& R, bool Expanded, TColor Color) const {
  // Rounds down for negative sums as well: -3 gives -2, where plain division gives -1. Without it
  // the cross would jump by a pixel against its box when scrolled to negative coordinates.
  auto floordiv2 = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
  const int Cx = floordiv2(R.left + R.right), Cy = floordiv2(R.top + R.bottom);
  // The arm length leaves 2 pixels free at each side: a width of 9 gives 2, and so a bar of 5
  // pixels around the centre. The vertical bar uses the same length, so R should be square.
  const int A = (R.right - R.left - 4) / 2;
  Canvas->FillRect(uxRect(Cx - A, Cy, Cx + A + 1, Cy + 1), Color);
  // The upright bar turns the minus of an expanded item into the plus of a collapsed one.
  if (!Expanded) Canvas->FillRect(uxRect(Cx, Cy - A, Cx + 1, Cy + A + 1), Color);
}

// Two chevrons on a button face: they point up when the group is expanded and down when it is
// collapsed.
void TuxCustomLookAndFeelPainter::PaintGroupExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded,
                                                         TuxButtonState State) const {
  PaintButton(Canvas, R, "", State, true, clDefault, clDefault);
  // Two chevrons 7 wide and 3 high (the arms drawn as lines from the ends to the
  // apex), each with a second stroke one row lower, 2 empty rows apart.
  static constexpr int ArmRow[7] = {2, 1, 1, 0, 1, 1, 2};  // apex up; row per column
  const TColor C = GetButtonSymbolColor(State);
  const int ChevronH = 3 + 1, Gap = 2;
  // Each chevron takes 3 rows plus one for the second stroke, so the whole glyph is 4 + 2 + 4 = 10
  // rows high and is centred as one block.
  const int TotalH = ChevronH + Gap + ChevronH;
  const int X0 = (R.left + R.right - 7) / 2, Y0 = (R.top + R.bottom - TotalH) / 2;
  Canvas->Pen()->SetColor(C);
  for (int k = 0; k < 2; ++k) {
    const int Y = Y0 + k * (ChevronH + Gap);
    for (int t = 0; t < 2; ++t)
      for (int x = 0; x < 7; ++x) {
        // The same table serves both directions: subtracting from 2 flips it, so the apex column 3
        // lies in row 0 when expanded and in row 2 when collapsed. The loop over t repeats the
        // shape one row lower, which makes the stroke 2 pixels thick.
        const int Row = Y + t + (Expanded ? ArmRow[x] : 2 - ArmRow[x]);
        Canvas->FillRect(uxRect(X0 + x, Row, X0 + x + 1, Row + 1), C);
      }
  }
}

void TuxCustomLookAndFeelPainter::PaintSmallExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded,
                                                         TColor BorderColor, TColor Color) const {
  Canvas->FrameRect(R, BorderColor);
  // With clDefault the inside is left as it is, and the cross is drawn over what is already there.
  if (Color != clDefault) Canvas->FillRect(Shrunk(R, 1), Color);
  DrawExpandCross(Canvas, R, Expanded, clBtnText);
}

bool TuxCustomLookAndFeelPainter::IsOverGroupExpandButton(const TRect& R, const TPoint& P) const {
  // The left and top edges belong to the button, the right and bottom ones do not, so two
  // adjoining rectangles do not both claim a point.
  return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}

TColor TuxCustomLookAndFeelPainter::GetCheckBoxFaceColor(TuxButtonState State) const {
  return (State == uxbsPressed || State == uxbsDisabled) ? clBtnFace : clWindow;
}

TSize TuxCustomLookAndFeelPainter::CheckButtonSize() const { return uxCheckBoxGlyphSize(); }

void TuxCustomLookAndFeelPainter::PaintCheckMark(TuxCanvas* Canvas, const TRect& R, TuxButtonState State, bool Checked,
                                                 TColor Color) const {
  // The field is filled even when nothing is checked, which removes an old tick.
  Canvas->FillRect(R, GetCheckBoxFaceColor(State));
  if (!Checked) return;
  const int W = R.right - R.left - 2, H = R.bottom - R.top - 4, Cx = (R.left + R.right) / 2 - 1;
  Canvas->Pen()->SetColor(Color);
  // The tick is one polyline drawn three times, each a row lower, which makes it 3 pixels thick.
  // In a 9 by 9 field the first stroke goes from (1, 3) down to (3, 5) and up towards (8, 0),
  // whose own pixel is not drawn.
  for (int D = 0; D <= 2; ++D) {
    const int Y = (R.top + R.bottom + H) / 2 - 2 + D;
    Canvas->MoveTo(Cx + 1 - W / 2, Y - H / 2);
    Canvas->LineTo(Cx, Y);
    Canvas->LineTo(Cx + W / 2 + 2, Y - H);
  }
}

void TuxCustomLookAndFeelPainter::PaintCheckBox(TuxCanvas* Canvas, TRect R, TuxButtonState State, bool Checked) const {
  PaintCheckBorder(Canvas, R, State);
  // The mark gets only what lies inside the border, so its fill does not erase the border. A
  // painter whose border width is 0 must draw the box itself in PaintCheckMark.
  R = Shrunk(R, GetCheckBorderWidth());
  PaintCheckMark(Canvas, R, State, Checked, State == uxbsDisabled ? clGrayText : clBtnText);
}

void TuxCustomLookAndFeelPainter::PaintRadioButton(TuxCanvas* Canvas, int X, int Y, TuxButtonState State, bool Checked,
                                                   bool Focused, TColor BrushColor, bool Highlighted) const {
  // The glyph is chosen from this painter's own style, mapped to a look-and-feel kind, so a
  // derived painter gets matching glyphs without overriding this method.
  TuxRadioButtonImageList::Instance()->Draw(Canvas, X, Y, BrushColor,
                                            uxPainterStyleToLookAndFeelKind(GetPainterStyle()), State, Checked,
                                            Focused, Highlighted);
}

TSize TuxCustomLookAndFeelPainter::RadioButtonSize() const {
  return TuxRadioButtonImageList::Instance()->GlyphSize();
}

// ---- headers ----

void TuxCustomLookAndFeelPainter::PaintHeader(TuxCanvas* Canvas, const TRect& Bounds, const TRect& TextAreaBounds,
                                              TuxBorders Neighbors, TuxBorders Borders, TuxButtonState State,
                                              TAlignment AlignHorz, TuxAlignmentVert AlignVert, bool MultiLine,
                                              bool ShowEndEllipsis, const AnsiString& Text, TFont* Font,
                                              TColor TextColor, TColor BkColor,
                                              const TuxDrawBackgroundEvent& OnDrawBackground, bool) const {
  PaintHeaderBorder(Canvas, Bounds, Neighbors, Borders);
  // Only sides listed in Borders are taken off, so without a border on one side the content
  // reaches to the edge there. The text rectangle is not adjusted; the caller has already placed
  // it.
  const TRect R = GetHeaderContentBounds(Bounds, Borders);
  PaintContent(Canvas, R, TextAreaBounds, State, AlignHorz, AlignVert, MultiLine, ShowEndEllipsis, Text, Font,
               TextColor, BkColor, OnDrawBackground, false);
}

// By default an item is drawn exactly like a header. It is a method of its own so that a look can
// treat items differently, as the ultra-flat painter does.
void TuxCustomLookAndFeelPainter::PaintHeaderItem(TuxCanvas* Canvas, const TRect& Bounds, const TRect& TextAreaBounds,
                                                  TuxBorders Neighbors, TuxBorders Borders, TuxButtonState State,
                                                  TAlignment AlignHorz, TuxAlignmentVert AlignVert, bool MultiLine,
                                                  bool ShowEndEllipsis, const AnsiString& Text, TFont* Font,
                                                  TColor TextColor, TColor BkColor,
                                                  const TuxDrawBackgroundEvent& OnDrawBackground) const {
  PaintHeader(Canvas, Bounds, TextAreaBounds, Neighbors, Borders, State, AlignHorz, AlignVert, MultiLine,
              ShowEndEllipsis, Text, Font, TextColor, BkColor, OnDrawBackground, false);
}

void TuxCustomLookAndFeelPainter::PaintHeaderSection(TuxCanvas* Canvas, const TRect& Bounds,
                                                     const TRect& TextAreaBounds, TuxBorders, TuxBorders Borders,
                                                     TuxButtonState State, TAlignment AlignHorz,
                                                     TuxAlignmentVert AlignVert, bool MultiLine, bool ShowEndEllipsis,
                                                     const AnsiString& Text, TFont* Font, TColor TextColor,
                                                     TColor BkColor) const {
  PaintHeaderSectionBorder(Canvas, Bounds, Borders, State);
  // The border width of a section depends on its state, so the content rectangle does too, and
  // border and content have to be given the same State.
  const TRect R = GetHeaderSectionContentBounds(Bounds, State);
  PaintHeaderSectionContent(Canvas, R, TextAreaBounds, State, AlignHorz, AlignVert, MultiLine, ShowEndEllipsis, Text,
                            Font, TextColor, BkColor);
}

void TuxCustomLookAndFeelPainter::PaintHeaderSectionContent(TuxCanvas* Canvas, const TRect& R,
                                                            const TRect& TextAreaBounds, TuxButtonState State,
                                                            TAlignment AlignHorz, TuxAlignmentVert AlignVert,
                                                            bool MultiLine, bool ShowEndEllipsis,
                                                            const AnsiString& Text, TFont* Font, TColor TextColor,
                                                            TColor BkColor) const {
  Canvas->FillRect(R, BkColor);
  // The text moves with a pressed section while the background stays where it is.
  const TRect T = GetHeaderSectionTextAreaBounds(TextAreaBounds, State);
  PaintHeaderSectionText(Canvas, T, State, AlignHorz, AlignVert, MultiLine, ShowEndEllipsis, Text, Font, TextColor);
}

void TuxCustomLookAndFeelPainter::PaintHeaderSectionText(TuxCanvas* Canvas, const TRect& R, TuxButtonState State,
                                                         TAlignment AlignHorz, TuxAlignmentVert AlignVert,
                                                         bool MultiLine, bool ShowEndEllipsis, const AnsiString& Text,
                                                         TFont* Font, TColor TextColor) const {
  if (Text.empty()) return;
  Canvas->Brush()->SetStyle(bsClear);
  if (Font) Canvas->SetFont(Font);
  const unsigned F = PlacementFlags(AlignHorz, AlignVert, MultiLine, ShowEndEllipsis);
  // The disabled text is engraved: a highlight copy one pixel right and down, then the
  // shadow-coloured text over it. TextColor is not used in that case.
  if (State == uxbsDisabled) {
    Canvas->Font()->SetColor(clBtnHighlight);
    Canvas->DrawText(Text, uxRect(R.left + 1, R.top + 1, R.right + 1, R.bottom + 1), F);
    Canvas->Font()->SetColor(clBtnShadow);
  } else {
    Canvas->Font()->SetColor(TextColor);
  }
  Canvas->DrawText(Text, R, F);
  Canvas->Brush()->SetStyle(bsSolid);
}

TRect TuxCustomLookAndFeelPainter::GetHeaderBounds(const TRect& Bounds, TuxBorders Neighbors, TuxBorders Borders) const {
  // The sides that are wanted but that the look leaves out next to such neighbours. The rectangle
  // grows there, so that it covers the line the neighbour draws: in the ultra-flat look with a
  // left neighbour and all borders wanted, only the left side moves out by one border width.
  const TuxBorders Grow = Borders & ~GetHeaderBorders(Neighbors);
  const int W = GetHeaderBorderWidth();
  TRect R = Bounds;
  if (Grow & uxbLeft) R.left -= W;
  if (Grow & uxbTop) R.top -= W;
  if (Grow & uxbRight) R.right += W;
  if (Grow & uxbBottom) R.bottom += W;
  return R;
}

// Moves inwards the sides that have a border and leaves the others, so that content of adjoining
// headers can touch where no line separates them.
TRect TuxCustomLookAndFeelPainter::GetHeaderContentBounds(const TRect& Bounds, TuxBorders Borders) const {
  const int W = GetHeaderBorderWidth();
  TRect R = Bounds;
  if (Borders & uxbLeft) R.left += W;
  if (Borders & uxbTop) R.top += W;
  if (Borders & uxbRight) R.right -= W;
  if (Borders & uxbBottom) R.bottom -= W;
  return R;
}

TRect TuxCustomLookAndFeelPainter::GetHeaderSectionTextAreaBounds(const TRect& Bounds, TuxButtonState State) const {
  if (State != uxbsPressed) return Bounds;
  // One pixel right and down, with the size unchanged, so the text does not wrap or shorten
  // differently while the section is pressed.
  return uxRect(Bounds.left + 1, Bounds.top + 1, Bounds.right + 1, Bounds.bottom + 1);
}

TRect TuxCustomLookAndFeelPainter::GetHeaderSectionContentBounds(const TRect& Bounds, TuxButtonState State) const {
  return Shrunk(Bounds, GetHeaderSectionBorderWidth(State));
}

int TuxCustomLookAndFeelPainter::GetHeaderWidth(TuxCanvas* Canvas, TuxBorders Borders, const AnsiString& Text,
                                                TFont* Font) const {
  // The width depends on the font, so the font has to be set before the text is measured.
  if (Font) Canvas->SetFont(Font);
  int W = Canvas->TextWidth(Text) + 4;
  if (Borders & uxbLeft) W += GetHeaderBorderWidth();
  if (Borders & uxbRight) W -= GetHeaderBorderWidth();
  return W;
}

// The area reserved for the mark is 16 wide whatever the mark's own width is; only the height
// follows the mark.
TSize TuxCustomLookAndFeelPainter::GetSortingMarkAreaSize() const { return TSize{16, GetSortingMarkSize().cy}; }

void TuxCustomLookAndFeelPainter::DrawSortingMark(TuxCanvas* Canvas, const TRect& R, bool Ascending, TColor Light,
                                                  TColor Dark) const {
  const TSize S = GetSortingMarkSize();
  // The factor s turns the drawing upside down: the tip row is Y, and all other rows are counted
  // from it downwards when ascending and upwards when descending.
  const int W = S.cx, H = S.cy, s = Ascending ? 1 : -1;
  const int Xc = (R.left + R.right) / 2 - (W % 2 == 0 ? 1 : 0);
  // An even width has no middle column, so the tip is 2 pixels wide. With a width of 8, A is 4 and
  // B is 3, and the mark runs from Xc - 3 to Xc + 4 with its tip at Xc and Xc + 1; with a width of
  // 7 both are 3 and the tip is one pixel.
  const int A = W / 2, B = A - (W % 2 == 0 ? 1 : 0);
  const int Y = Ascending ? (R.top + R.bottom - H) / 2 : (R.top + R.bottom + H) / 2 - 1;
  Canvas->Pen()->SetColor(Light);
  Canvas->MoveTo(Xc + A, Y + (H - 2) * s);
  Canvas->LineTo(Xc + A - B, Y);
  Canvas->LineTo(Xc + A, Y + (H - 1) * s);
  // The pen changes colour on the way, so the order of the lines matters. The right side is light
  // and the left side dark in both directions, but the base is light when it lies at the bottom
  // and dark when it lies at the top, as if the mark were sunk into the surface.
  if (!Ascending) Canvas->Pen()->SetColor(Dark);
  Canvas->LineTo(Xc - B, Y + (H - 1) * s);
  if (Ascending) Canvas->Pen()->SetColor(Dark);
  Canvas->LineTo(Xc, Y);
  Canvas->LineTo(Xc - B, Y + (H - (W % 2)) * s);
}

// ---- footers, filters, indicators, calendar ----

void TuxCustomLookAndFeelPainter::PaintFooterCell(TuxCanvas* Canvas, const TRect& Bounds, TAlignment AlignHorz,
                                                  TuxAlignmentVert AlignVert, bool MultiLine, const AnsiString& Text,
                                                  TFont* Font, TColor TextColor, TColor BkColor,
                                                  const TuxDrawBackgroundEvent& OnDrawBackground) const {
  PaintFooterCellBorder(Canvas, Bounds);
  // The last argument marks this as a footer, which makes the Office 2003 version of PaintContent
  // fill it evenly instead of with a header's gradient.
  PaintContent(Canvas, GetFooterCellContentBounds(Bounds), GetFooterCellTextAreaBounds(Bounds), uxbsDefault, AlignHorz,
               AlignVert, MultiLine, false, Text, Font, TextColor, BkColor, OnDrawBackground, true);
}

void TuxCustomLookAndFeelPainter::PaintFooterSeparator(TuxCanvas* Canvas, const TRect& R) const {
  Canvas->FillRect(R, GetFooterSeparatorColor());
}

void TuxCustomLookAndFeelPainter::PaintFilterCloseButton(TuxCanvas* Canvas, const TRect& R0,
                                                         TuxButtonState State) const {
  PaintButtonBorder(Canvas, R0, State);
  // The border width of the normal state is used for all states, so the face keeps its size when
  // the button is pressed.
  const TRect R = Shrunk(R0, GetButtonBorderWidth(uxbsNormal));
  Canvas->FillRect(R, GetButtonFaceColor(State));
  int S = GetFilterCloseButtonSize().cx / 2;
  // An odd size gives the cross a true centre pixel: a button 16 wide gives 8, which becomes 7.
  if (S % 2 == 0) --S;
  const TuxButtonState SymbolState = GetButtonSymbolState(State);
  int X = (R.left + R.right - S) / 2, Y = (R.top + R.bottom - S) / 2;
  if (SymbolState == uxbsPressed) { ++X; ++Y; }
  Canvas->Pen()->SetColor(GetButtonSymbolColor(State));
  // Drawn twice, the second time one pixel to the right, for strokes 2 pixels wide. The end points
  // lie one step outside the square because the last point of a line is not drawn.
  for (int d = 0; d < 2; ++d) {
    Line(Canvas, X + d, Y, X + S + d, Y + S);
    Line(Canvas, X + d, Y + S - 1, X + S + d, Y - 1);
  }
}

void TuxCustomLookAndFeelPainter::PaintIndicatorItem(TuxCanvas* Canvas, const TRect& R, TuxIndicatorKind Kind,
                                                     TColor BkColor, const TuxDrawBackgroundEvent& OnDrawBackground) const {
  // An indicator is drawn as an empty header with neighbours above and below, so its lines join
  // those of the rows next to it. The image comes last, over the finished background.
  PaintHeader(Canvas, R, R, uxbTop | uxbBottom, GetHeaderBorders(uxbTop | uxbBottom), uxbsNormal, taLeftJustify, vaTop,
              false, false, "", nullptr, clBtnText, BkColor, OnDrawBackground);
  uxDrawIndicatorImage(Canvas, R, Kind);
}

void TuxCustomLookAndFeelPainter::PaintIndicatorItemBox(TuxCanvas* Canvas, const TRect& R, TuxIndicatorKind Kind,
                                                        TColor BkColor,
                                                        const TuxDrawBackgroundEvent& OnDrawBackground) const {
  // The box version has no neighbours and all four borders, and goes through PaintHeaderItem so
  // that a look's treatment of items applies to it.
  PaintHeaderItem(Canvas, R, R, 0, uxAllBorders, uxbsNormal, taLeftJustify, vaTop, false, false, "", nullptr,
                  clBtnText, BkColor, OnDrawBackground);
  uxDrawIndicatorImage(Canvas, R, Kind);
}

void TuxCustomLookAndFeelPainter::DrawMonthArrows(TuxCanvas* Canvas, TRect R, int Arrows, int SideWidth,
                                                  TColor Color) const {
  R.top += GetBorderWidth();
  R = uxRect(R.left, R.top + 1, R.right, R.bottom - 1);
  // The arrow is about half as high as the space inside the header. With R 20 high and a border of
  // 1, the space runs from 2 to 19, so C is 9 and the arrow covers rows 6 to 14 around row 10.
  const int C = oddup((R.bottom - R.top) / 2);
  const int Yc = (R.top + R.bottom) / 2, Top = Yc - C / 2, Bottom = Top + C - 1;
  // Arrows is a set of bits: 1 asks for the left arrow, 2 for the right one and 3 for both.
  // SideWidth is the width of the strip at each end, and each arrow has its base at the inner edge
  // of its strip and points outwards.
  if (Arrows & 1) {
    const int Base = R.left + SideWidth - 1;
    FillPolygon(Canvas, {{Base, Top}, {Base, Bottom}, {Base - (C / 2 + 1), Yc}}, Color);
  }
  if (Arrows & 2) {
    const int Base = R.right - SideWidth;
    FillPolygon(Canvas, {{Base, Top}, {Base, Bottom}, {Base + (C / 2 + 1), Yc}}, Color);
  }
}

void TuxCustomLookAndFeelPainter::PaintCalendarHeader(TuxCanvas* Canvas, const TRect& R, const AnsiString& Text,
                                                      TuxBorders Neighbors, const TuxPaintParams& ViewParams,
                                                      int Arrows, int SideWidth,
                                                      const TuxDrawBackgroundEvent& OnDrawBackground) const {
  PaintHeader(Canvas, R, R, Neighbors, GetHeaderBorders(Neighbors), uxbsNormal, taCenter, vaCenter, false, false, Text,
              ViewParams.Font, ViewParams.TextColor, ViewParams.Color, OnDrawBackground);
  // The arrows come after the header, whose background would cover them otherwise.
  DrawMonthArrows(Canvas, R, Arrows, SideWidth, clWindowText);
}

// ---- the grid's operations ----

namespace {
// The background of a grid element: its bitmap tiled over the bounds, or
// (without a bitmap) the painter's own fill.
TuxDrawBackgroundEvent BitmapBackground(TBitmap* Bitmap) {
  // An empty event makes PaintContent fill its own colour.
  if (!Bitmap || Bitmap->Empty()) return nullptr;
  // The event keeps only the pointer, so the bitmap must live until the drawing call returns.
  // Returning true tells PaintContent that the background is done.
  return [Bitmap](TuxCanvas* Canvas, const TRect& Bounds) {
    Canvas->FillRect(Bounds, Bitmap);
    return true;
  };
}
}  // namespace

void TuxCustomLookAndFeelPainter::DrawColumnHeader(TuxCanvas* Canvas, const TRect& Bounds, const TRect& TextArea,
                                                   TuxBorders Neighbors, TuxBorders Borders, TuxButtonState State,
                                                   TAlignment AlignmentHorz, TuxAlignmentVert AlignmentVert,
                                                   bool MultiLine, bool ShowEndEllipsis, const AnsiString& Text,
                                                   TFont* Font, TColor TextColor, TColor BkColor,
                                                   TBitmap* Bitmap) const {
  // Turns the grid's bitmap into a background event. Whether it is used depends on the look: the
  // Office 2003 headers and the themed ones ignore it.
  PaintHeader(Canvas, Bounds, TextArea, Neighbors, Borders, State, AlignmentHorz, AlignmentVert, MultiLine,
              ShowEndEllipsis, Text, Font, TextColor, BkColor, BitmapBackground(Bitmap));
}

void TuxCustomLookAndFeelPainter::DrawFooterCell(TuxCanvas* Canvas, const TRect& Bounds, TBitmap* Bitmap,
                                                 TColor TextColor, TColor BkColor, TFont* Font, const AnsiString& Text,
                                                 bool MultiLine, TuxAlignmentVert AlignmentVert,
                                                 TAlignment AlignmentHorz) const {
  // The parameters arrive almost in the opposite order to those of PaintFooterCell and several
  // have related types, so they should be matched by name when a call is changed.
  PaintFooterCell(Canvas, Bounds, AlignmentHorz, AlignmentVert, MultiLine, Text, Font, TextColor, BkColor,
                  BitmapBackground(Bitmap));
}

void TuxCustomLookAndFeelPainter::DrawIndicatorItem(TuxCanvas* Canvas, const TRect& R, TBitmap* Bitmap,
                                                    TColor BkColor, TuxIndicatorKind Kind) const {
  PaintIndicatorItem(Canvas, R, Kind, BkColor, BitmapBackground(Bitmap));
}

// ---- standard painter ----

TColor TuxStandardLookAndFeelPainter::DefaultColor(int N) const {
  // Only slot 33 differs from the base look; the native painter, which inherits from this one,
  // puts the base value back.
  return N == 33 ? clWindow : TuxCustomLookAndFeelPainter::DefaultColor(N);
}

void TuxStandardLookAndFeelPainter::PaintBorder(TuxCanvas* Canvas, const TRect& R) const {
  // Two nested rings with the dark colours at the top and left make the area look sunken, 2 pixels
  // deep.
  Canvas->DrawComplexFrame(R, clBtnShadow, clBtnHighlight);
  Canvas->DrawComplexFrame(Shrunk(R, 1), cl3DDkShadow, cl3DLight);
}

void TuxStandardLookAndFeelPainter::PaintButtonBorder(TuxCanvas* Canvas, const TRect& R0, TuxButtonState State) const {
  TRect R = R0;
  // A pressed button has no raised edge at all: a black frame with an even shadow ring inside,
  // still 2 pixels in total.
  if (State == uxbsPressed) {
    Canvas->FrameRect(R, clBlack);
    Canvas->DrawComplexFrame(Shrunk(R, 1), clBtnShadow, clBtnShadow);
    return;
  }
  // The default button gets a black ring around it, and the raised edge moves one pixel inwards,
  // so its border is 3 pixels wide where the normal one has 2.
  if (State == uxbsDefault) {
    Canvas->FrameRect(R, clBlack);
    R = Shrunk(R, 1);
  }
  Canvas->DrawComplexFrame(R, clBtnHighlight, cl3DDkShadow);
  Canvas->DrawComplexFrame(Shrunk(R, 1), cl3DLight, clBtnShadow);
}

void TuxStandardLookAndFeelPainter::PaintExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded,
                                                      TColor Color) const {
  Canvas->DrawComplexFrame(R, clBtnHighlight, cl3DDkShadow);
  Canvas->DrawComplexFrame(Shrunk(R, 1), clBtnHighlight, clBtnShadow, uxbRight | uxbBottom);
  // The second ring is drawn only at the right and bottom, so the face starts one pixel in at the
  // left and top and ends 2 pixels in at the others: a 12 by 12 button has a 9 by 9 face, where
  // the cross has a centre pixel.
  const TRect Face = uxRect(R.left + 1, R.top + 1, R.right - 2, R.bottom - 2);
  Canvas->FillRect(Face, Color == clDefault ? clBtnFace : Color);
  DrawExpandCross(Canvas, Face, Expanded, clBtnText);
  // Takes the finished button out of the clipping region, so that a background painted later does
  // not cover it. The clipping stays in force after the return, and the button has to be drawn
  // before its surroundings.
  Canvas->ExcludeClipRect(R);
}

void TuxStandardLookAndFeelPainter::PaintGroupExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded,
                                                           TuxButtonState State) const {
  // Goes to the flat painter's object, so the button border and colours used inside are the flat
  // ones and not this look's.
  TuxFlatLookAndFeelPainter::Instance()->PaintGroupExpandButton(Canvas, R, Expanded, State);
}

void TuxStandardLookAndFeelPainter::PaintCheckBorder(TuxCanvas* Canvas, const TRect& R, TuxButtonState) const {
  Canvas->DrawComplexFrame(R, cl3DDkShadow, cl3DLight);
  Canvas->DrawComplexFrame(Shrunk(R, 1), clBtnShadow, clBtnHighlight);
}

void TuxStandardLookAndFeelPainter::PaintHeaderBorder(TuxCanvas* Canvas, const TRect& R, TuxBorders Neighbors,
                                                      TuxBorders) const {
  Canvas->DrawComplexFrame(R, clBtnHighlight, clBtnShadow);
  // Where another header adjoins, single pixels near the ends of the dividing line are recoloured,
  // so that the line stops short of the top and bottom edges instead of meeting them.
  if (Neighbors & uxbLeft) {
    Canvas->SetPixel(R.left, R.top + 1, ColorToRGB(clBtnFace));
    Canvas->SetPixel(R.left, R.bottom - 2, ColorToRGB(clBtnFace));
  }
  if (Neighbors & uxbRight) {
    Canvas->SetPixel(R.right - 1, R.top, ColorToRGB(clBtnHighlight));
    Canvas->SetPixel(R.right - 1, R.top + 1, ColorToRGB(clBtnFace));
    Canvas->SetPixel(R.right - 1, R.bottom - 2, ColorToRGB(clBtnFace));
  }
}

void TuxStandardLookAndFeelPainter::PaintHeaderSectionBorder(TuxCanvas* Canvas, const TRect& R, TuxBorders Borders,
                                                             TuxButtonState State) const {
  // A pressed section has a single ring and the others have two, which matches a content rectangle
  // that depends on the state.
  if (State == uxbsPressed) {
    Canvas->DrawComplexFrame(R, clBtnShadow, clBtnShadow, Borders);
  } else {
    Canvas->DrawComplexFrame(R, clBtnHighlight, cl3DDkShadow, Borders);
    Canvas->DrawComplexFrame(Shrunk(R, 1), cl3DLight, clBtnShadow, Borders);
  }
}

void TuxStandardLookAndFeelPainter::PaintSortingMark(TuxCanvas* Canvas, const TRect& R, bool Ascending) const {
  DrawSortingMark(Canvas, R, Ascending, clBtnHighlight, clBtnShadow);
}

void TuxStandardLookAndFeelPainter::PaintFooterBorder(TuxCanvas* Canvas, const TRect& R) const {
  Canvas->DrawComplexFrame(R, clBtnHighlight, clBtnShadow);
}

void TuxStandardLookAndFeelPainter::PaintFooterCellBorder(TuxCanvas* Canvas, const TRect& R) const {
  Canvas->DrawComplexFrame(R, clBtnShadow, clBtnHighlight);
}

void TuxStandardLookAndFeelPainter::PaintFilterDropDownButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State,
                                                              bool IsActive) const {
  if (State == uxbsPressed)
    Canvas->DrawComplexFrame(R, clBtnShadow, clBtnHighlight);
  else
    Canvas->DrawComplexFrame(R, clBtnHighlight, clBtnShadow);
  const TRect In = Shrunk(R, 1);
  Canvas->FillRect(In, clBtnFace);
  // The blue arrow shows that a filter is active on this column. The face colour does not change
  // with the state; only the outer ring does.
  PaintDropDownArrow(Canvas, In, IsActive ? TColor(0xFF0000) : clBtnText);
}

// Draws one side of a tab per call. The strip is first shortened at its ends, depending on which
// neighbouring sides are drawn too, so that the sides leave room for rounded corners.
void TuxStandardLookAndFeelPainter::PaintTabBorder(TuxCanvas* Canvas, const TRect& R0, TuxBorder Border,
                                                   TuxBorders Borders, bool Vertical) const {
  TRect R = R0;
  const TColor Hi = clBtnHighlight;
  if (Vertical) {
    if (Border == bLeft) {
      R.top += (Borders & uxbTop) ? 2 : 1;
      R.bottom -= (Borders & uxbBottom) ? 2 : 1;
      // The two single pixels lie just beyond the shortened ends and one column further in, and so
      // round off the corners.
      Canvas->SetPixel(R.left + 1, R.top - 1, ColorToRGB(Hi));
      Canvas->SetPixel(R.left + 1, R.bottom, ColorToRGB(Hi));
    } else if ((Border == bTop || Border == bBottom) && (Borders & uxbLeft)) {
      R.left += 1;
    }
    // The bottom of a vertical tab lies in shadow and the other sides are light; for horizontal
    // tabs below it is the right side.
    Canvas->FillRect(R, Border == bBottom ? clBtnShadow : Hi);
  } else {
    if (Border == bLeft || Border == bRight) {
      if (Borders & uxbTop) R.top += 2;
      if (Borders & uxbBottom) R.bottom -= 1;
    } else if (Border == bTop) {
      R.left += 1;
      R.right -= 1;
      Canvas->SetPixel(R.left - 1, R.top + 1, ColorToRGB(Hi));
      Canvas->SetPixel(R.right, R.top + 1, ColorToRGB(Hi));
    }
    Canvas->FillRect(R, Border == bRight ? clBtnShadow : Hi);
  }
}

void TuxStandardLookAndFeelPainter::PaintTabArea(TuxCanvas* Canvas, const TRect& R, TuxBorders Borders, bool) const {
  Canvas->DrawComplexFrame(R, clBtnHighlight, clBtnShadow, Borders);
}

static void PaintScrollTrack(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) {
  // The track has no edge, so a pressed one is told apart by its darker pattern alone. The
  // patterns are shared and only lent to the brush.
  TBitmap* Pattern = State == uxbsPressed ? uxScrollBarDarkPattern() : uxScrollBarLightPattern();
  Canvas->Brush()->SetBitmap(Pattern);
  Canvas->FillRect(R);
  // The pattern is taken out of the brush again, or the next fill with this canvas would still
  // paint it.
  Canvas->Brush()->SetBitmap(nullptr);
  Canvas->Brush()->SetStyle(bsSolid);
}

void TuxStandardLookAndFeelPainter::PaintScrollBarPart(TuxCanvas* Canvas, bool Horizontal, const TRect& R0,
                                                       TuxScrollBarHitPart Part, TuxButtonState State) const {
  // A disabled scroll bar shows no thumb, while its arrows and track are still drawn.
  if (uxIsRectEmpty(R0) || (Part == shpThumb && State == uxbsDisabled)) return;
  // This look has no hot state, so passing the mouse over a part does not change its drawing.
  if (State == uxbsHot) State = uxbsNormal;
  auto Border = [&](const TRect& R, bool PressedLine) {
    if (PressedLine) {
      Canvas->DrawComplexFrame(R, clBtnShadow, clBtnShadow);
      Canvas->DrawComplexFrame(Shrunk(R, 1), clBtnFace, clBtnFace);
    } else {
      Canvas->DrawComplexFrame(R, clBtnFace, cl3DDkShadow);
      Canvas->DrawComplexFrame(Shrunk(R, 1), clBtnHighlight, clBtnShadow);
    }
  };
  switch (Part) {
    case shpPageUp: case shpPageDown:
      PaintScrollTrack(Canvas, R0, State);
      break;
    case shpThumb:
      Border(R0, false);
      Canvas->FillRect(Shrunk(R0, GetButtonBorderWidth(uxbsNormal)), clBtnFace);
      break;
    case shpLineUp: case shpLineDown: {
      TRect R = R0;
      // Only the rectangle for the platform's arrow moves by a pixel; the border below is drawn at
      // the original place.
      if (State == uxbsPressed) R = uxRect(R.left + 1, R.top + 1, R.right + 1, R.bottom + 1);
      UINT S;
      if (Horizontal) S = Part == shpLineUp ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
      else S = Part == shpLineUp ? DFCS_SCROLLUP : DFCS_SCROLLDOWN;
      if (State == uxbsDisabled) S |= DFCS_INACTIVE;
      if (State == uxbsPressed) S |= DFCS_FLAT;
      DrawFrameControl(Canvas->Handle(), &R, DFC_SCROLL, S);
      // The platform's control brings its own edge, so the border is drawn afterwards to replace
      // it with the one the thumb has.
      Border(R0, State == uxbsPressed);
      break;
    }
    default: break;
  }
}

void TuxStandardLookAndFeelPainter::PaintCalendarHeader(TuxCanvas* Canvas, const TRect& R, const AnsiString& Text,
                                                        TuxBorders Neighbors, const TuxPaintParams& ViewParams,
                                                        int Arrows, int SideWidth,
                                                        const TuxDrawBackgroundEvent& OnDrawBackground) const {
  // The black frame leaves out sides that have a neighbour, so adjoining months do not get a
  // double line between them.
  TuxBorders Outer = uxAllBorders;
  if (Neighbors & uxbRight) Outer &= ~uxbRight;
  if (Neighbors & uxbLeft) Outer &= ~uxbLeft;
  Canvas->FrameRect(R, clBlack, 1, Outer);
  // Uses the same set of sides as the frame, so the header grows into the place of each line that
  // was left out.
  const TRect R2 = GetHeaderContentBounds(R, Outer);
  PaintHeader(Canvas, R2, R2, Neighbors, uxAllBorders, uxbsNormal, taCenter, vaCenter, false, false, Text,
              ViewParams.Font, ViewParams.TextColor, ViewParams.Color, OnDrawBackground, false);
  DrawMonthArrows(Canvas, R, Arrows, SideWidth, clWindowText);
}

void TuxStandardLookAndFeelPainter::PaintSplitterBorder(TuxCanvas* Canvas, const TRect& R0,
                                                        const TuxPaintParams& ViewParams, bool Horizontal) const {
  TRect R = R0;
  // One step goes a pixel inwards across the splitter and a pixel outwards along it, so the inner
  // lines run past the ends of the outer ones.
  auto step = [&] {
    if (Horizontal) R = uxRect(R.left - 1, R.top + 1, R.right + 1, R.bottom - 1);
    else R = uxRect(R.left + 1, R.top - 1, R.right - 1, R.bottom + 1);
  };
  auto edges = [&](TColor A, TColor B) {
    if (Horizontal) {
      Canvas->FillRect(uxRect(R.left, R.top, R.right, R.top + 1), A);
      Canvas->FillRect(uxRect(R.left, R.bottom - 1, R.right, R.bottom), B);
    } else {
      Canvas->FillRect(uxRect(R.left, R.top, R.left + 1, R.bottom), A);
      Canvas->FillRect(uxRect(R.right - 1, R.top, R.right, R.bottom), B);
    }
  };
  // Three layers from outside to inside. A horizontal splitter (0, 0, 100, 6) gets rows 0 and 5
  // first, then rows 1 and 4 from -1 to 101, and what is left, rows 2 and 3 from -2 to 102, is
  // filled from ViewParams.
  edges(clBtnFace, cl3DDkShadow);
  step();
  edges(clBtnHighlight, clBtnShadow);
  step();
  Canvas->FrameAndFillRect(R, ViewParams, 0, clDefault);
}

// ---- flat painter ----

void TuxFlatLookAndFeelPainter::PaintBorder(TuxCanvas* Canvas, const TRect& R) const {
  Canvas->DrawComplexFrame(R, clBtnShadow, clBtnHighlight);
}

void TuxFlatLookAndFeelPainter::PaintButtonBorder(TuxCanvas* Canvas, const TRect& R0, TuxButtonState State) const {
  TRect R = R0;
  // Pressing just swaps the light and dark sides of the single ring, so the border stays one pixel
  // wide.
  if (State == uxbsPressed) {
    Canvas->DrawComplexFrame(R, clBtnShadow, clBtnHighlight);
    return;
  }
  if (State == uxbsDefault) {
    Canvas->FrameRect(R, clBlack);
    R = Shrunk(R, 1);
  }
  Canvas->DrawComplexFrame(R, clBtnHighlight, clBtnShadow);
}

void TuxFlatLookAndFeelPainter::PaintExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded, TColor Color) const {
  PaintButton(Canvas, R, "", uxbsNormal, true, Color, clDefault);
  // The cross is centred within the border, and the button is then cut out of the clipping region
  // as in the standard look.
  DrawExpandCross(Canvas, Shrunk(R, 1), Expanded, clBtnText);
  Canvas->ExcludeClipRect(R);
}

void TuxFlatLookAndFeelPainter::PaintCheckBorder(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const {
  Canvas->DrawComplexFrame(R, clBtnShadow, clBtnHighlight);
  // The inner ring has the colour of the field, so the border looks one pixel thin although it
  // occupies two.
  Canvas->FrameRect(Shrunk(R, 1), GetCheckBoxFaceColor(State));
}

void TuxFlatLookAndFeelPainter::PaintHeaderBorder(TuxCanvas* Canvas, const TRect& R, TuxBorders Neighbors,
                                                  TuxBorders Borders) const {
  // Borrows the standard look's header, whose single ring with softened corners suits both looks.
  TuxStandardLookAndFeelPainter::Instance()->PaintHeaderBorder(Canvas, R, Neighbors, Borders);
}

void TuxFlatLookAndFeelPainter::PaintHeaderSectionBorder(TuxCanvas* Canvas, const TRect& R, TuxBorders Borders,
                                                         TuxButtonState State) const {
  if (State == uxbsPressed)
    Canvas->DrawComplexFrame(R, clBtnShadow, clBtnHighlight, Borders);
  else
    Canvas->DrawComplexFrame(R, clBtnHighlight, clBtnShadow, Borders);
}

void TuxFlatLookAndFeelPainter::PaintSortingMark(TuxCanvas* Canvas, const TRect& R, bool Ascending) const {
  DrawSortingMark(Canvas, R, Ascending, clBtnHighlight, clBtnShadow);
}
void TuxFlatLookAndFeelPainter::PaintFooterBorder(TuxCanvas* Canvas, const TRect& R) const {
  Canvas->DrawComplexFrame(R, clBtnHighlight, clBtnShadow);
}
void TuxFlatLookAndFeelPainter::PaintFooterCellBorder(TuxCanvas* Canvas, const TRect& R) const {
  Canvas->DrawComplexFrame(R, clBtnShadow, clBtnHighlight);
}
void TuxFlatLookAndFeelPainter::PaintFilterDropDownButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State,
                                                          bool IsActive) const {
  // The standard filter button has just one ring, so it is used here unchanged.
  TuxStandardLookAndFeelPainter::Instance()->PaintFilterDropDownButton(Canvas, R, State, IsActive);
}
void TuxFlatLookAndFeelPainter::PaintTabBorder(TuxCanvas* Canvas, const TRect& R, TuxBorder Border, TuxBorders Borders,
                                               bool Vertical) const {
  TuxStandardLookAndFeelPainter::Instance()->PaintTabBorder(Canvas, R, Border, Borders, Vertical);
}
void TuxFlatLookAndFeelPainter::PaintTabArea(TuxCanvas* Canvas, const TRect& R, TuxBorders Borders, bool Vertical) const {
  TuxStandardLookAndFeelPainter::Instance()->PaintTabArea(Canvas, R, Borders, Vertical);
}

// Flat and ultra-flat scroll-bar parts; Shrink tells whether the arrow is
// drawn inside the button border.
static void FlatScrollBarPart(const TuxCustomLookAndFeelPainter* P, TuxCanvas* Canvas, bool Horizontal,
                              const TRect& R0, TuxScrollBarHitPart Part, TuxButtonState State, bool HotAsNormal,
                              bool Shrink) {
  // The same rule as in the standard look: an empty part or the thumb of a disabled bar is not
  // drawn.
  if (uxIsRectEmpty(R0) || (Part == shpThumb && State == uxbsDisabled)) return;
  // The flat look has no hot state of its own; the ultra-flat one passes false and keeps it, since
  // its face and border colours change under the mouse.
  if (HotAsNormal && State == uxbsHot) State = uxbsNormal;
  switch (Part) {
    case shpLineUp: case shpLineDown: case shpThumb: {
      // Called through the painter handed in, so the Office 2003 or ultra-flat border and face are
      // used without a copy of this function.
      P->PaintButton(Canvas, R0, "", State, true, clDefault, clDefault);
      if (Part == shpThumb) break;
      // The flat look sizes the arrow from the area inside the border, the ultra-flat look from
      // the whole button, which makes its arrow slightly larger.
      const TRect R = Shrink ? Shrunk(R0, P->GetButtonBorderWidth(uxbsNormal)) : R0;
      // Line-up means left on a horizontal bar and up on a vertical one.
      TuxArrowDir D = Horizontal ? (Part == shpLineUp ? adrLeft : adrRight) : (Part == shpLineUp ? adrUp : adrDown);
      P->PaintStateArrow(Canvas, R, State, D);
      break;
    }
    case shpPageUp: case shpPageDown:
      PaintScrollTrack(Canvas, R0, State);
      break;
    default: break;
  }
}

void TuxFlatLookAndFeelPainter::PaintScrollBarPart(TuxCanvas* Canvas, bool Horizontal, const TRect& R,
                                                   TuxScrollBarHitPart Part, TuxButtonState State) const {
  FlatScrollBarPart(this, Canvas, Horizontal, R, Part, State, true, true);
}

namespace {
// A splitter's border of the flat looks: the top and bottom rows (or the left
// and right columns) in First and Second, the rest filled from ViewParams
// over a rectangle one pixel longer at both ends.
void PaintFlatSplitterBorder(TuxCanvas* Canvas, TRect R, const TuxPaintParams& ViewParams, bool Horizontal,
                             TColor First, TColor Second) {
  if (Horizontal) {
    Canvas->FillRect(uxRect(R.left, R.top, R.right, R.top + 1), First);
    Canvas->FillRect(uxRect(R.left, R.bottom - 1, R.right, R.bottom), Second);
    R = uxRect(R.left - 1, R.top + 1, R.right + 1, R.bottom - 1);
  } else {
    Canvas->FillRect(uxRect(R.left, R.top, R.left + 1, R.bottom), First);
    Canvas->FillRect(uxRect(R.right - 1, R.top, R.right, R.bottom), Second);
    R = uxRect(R.left + 1, R.top - 1, R.right - 1, R.bottom + 1);
  }
  // The lines are drawn and R has been moved off them, so this fill covers only the middle; the 0
  // asks for no frame.
  Canvas->FrameAndFillRect(R, ViewParams, 0, clDefault);
}
}  // namespace

void TuxFlatLookAndFeelPainter::PaintSplitterBorder(TuxCanvas* Canvas, const TRect& R,
                                                    const TuxPaintParams& ViewParams, bool Horizontal) const {
  PaintFlatSplitterBorder(Canvas, R, ViewParams, Horizontal, clBtnHighlight, clBtnShadow);
}

// ---- ultra-flat painter ----

TColor TuxUltraFlatLookAndFeelPainter::DefaultColor(int N) const {
  // Slot 31 is the shadow colour here instead of red; the splitter below takes its lines from this
  // slot.
  return N == 31 ? clBtnShadow : TuxCustomLookAndFeelPainter::DefaultColor(N);
}

// Hot and pressed buttons are told apart mainly by their fill, since the border is a single line.
TColor TuxUltraFlatLookAndFeelPainter::GetButtonFaceColor(TuxButtonState State) const {
  if (State == uxbsHot) return uxHotTrackColor();
  if (State == uxbsPressed) return uxPressedColor();
  return clBtnFace;
}

TRect TuxUltraFlatLookAndFeelPainter::GetButtonFocusRect(TuxCanvas*, const TRect& R) const {
  const TRect F = Shrunk(R, 3);
  // One pixel closer to the edge than in the base look, because this look's border is thinner; a
  // button of 6 pixels or less uses its whole rectangle.
  return uxIsRectEmpty(F) ? R : F;
}

TRect TuxUltraFlatLookAndFeelPainter::GetButtonGroupBorderWidths(int ButtonCount, int ButtonIndex) const {
  // The sides facing another button are 1 wide and the outer ones 2, where the group's own frame
  // adds a pixel. With three buttons the first has left, top, right and bottom widths 2, 2, 1, 2,
  // the middle one 1, 2, 1, 2 and the last one 1, 2, 2, 2.
  TRect W = uxRect(1, 2, 1, 2);
  if (ButtonIndex == 0) W.left = 2;
  else if (ButtonIndex == ButtonCount - 1) W.right = 2;
  return W;
}

TColor TuxUltraFlatLookAndFeelPainter::GetButtonSymbolColor(TuxButtonState State, TColor DefaultColor) const {
  // The pressed face has its own colour, so the symbol changes to the highlight text colour to
  // stay readable. This comes before any colour asked for.
  if (State == uxbsPressed) return clHighlightText;
  return TuxCustomLookAndFeelPainter::GetButtonSymbolColor(State, DefaultColor);
}

// Next to a header on the left or above, the line on that side is left out, because the
// neighbour's right or bottom line already separates them. GetHeaderBounds relies on this answer
// to extend a header over the shared line.
TuxBorders TuxUltraFlatLookAndFeelPainter::GetHeaderBorders(TuxBorders Neighbors) const {
  TuxBorders B = uxAllBorders;
  if (Neighbors & uxbLeft) B &= ~uxbLeft;
  if (Neighbors & uxbTop) B &= ~uxbTop;
  return B;
}

void TuxUltraFlatLookAndFeelPainter::PaintBorder(TuxCanvas* Canvas, const TRect& R) const {
  Canvas->FrameRect(R, clBtnShadow);
}

void TuxUltraFlatLookAndFeelPainter::PaintButtonBorder(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const {
  // The default button gets a double frame, 2 pixels wide; all other states have one line, in the
  // highlight colour when hot or pressed.
  if (State == uxbsDefault) {
    Canvas->FrameRect(R, clWindowFrame);
    Canvas->FrameRect(Shrunk(R, 1), clWindowFrame);
    return;
  }
  TColor C = clHighlight;
  if (State == uxbsNormal) C = clBtnText;
  else if (State == uxbsDisabled) C = clBtnShadow;
  Canvas->FrameRect(R, C);
}

void TuxUltraFlatLookAndFeelPainter::PaintGroupButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State,
                                                      int ButtonCount, int ButtonIndex, TColor BorderColor) const {
  const bool First = ButtonIndex == 0, Last = ButtonIndex == ButtonCount - 1;
  // Leaves room for the frame around the whole group: one row at the top and bottom for each
  // button, and one column only at the outer side of the first and last button.
  TRect Rp = uxRect(R.left + (First ? 1 : 0), R.top + 1, R.right - (Last ? 1 : 0), R.bottom - 1);
  if (State == uxbsNormal || State == uxbsDisabled) {
    Canvas->FrameRect(Rp, BorderColor);
    Rp = Shrunk(Rp, 1);
  } else {
    // A hot or pressed button gets highlight lines only towards its neighbours, as the group's
    // frame closes the outer sides. For a middle button (20, 0, 40, 20) these are the columns 20
    // and 39 in rows 1 to 18, and the face fills columns 21 to 38.
    if (!First) {
      Canvas->FillRect(uxRect(Rp.left, Rp.top, Rp.left + 1, Rp.bottom), GetHighlightBorderColor());
      ++Rp.left;
    }
    if (!Last) {
      Canvas->FillRect(uxRect(Rp.right - 1, Rp.top, Rp.right, Rp.bottom), GetHighlightBorderColor());
      --Rp.right;
    }
  }
  // Rp has been reduced by whatever lines were drawn, so the face does not cover them.
  Canvas->FillRect(Rp, GetButtonFaceColor(State));
}

void TuxUltraFlatLookAndFeelPainter::PaintButtonGroupBorder(TuxCanvas* Canvas, const TRect& R, bool Emphasized,
                                                            bool Highlighted) const {
  // Emphasis wins over the highlight when both are set.
  Canvas->FrameRect(R, Emphasized ? clBtnText : Highlighted ? GetHighlightBorderColor() : clBtnShadow);
}

void TuxUltraFlatLookAndFeelPainter::PaintExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded,
                                                       TColor Color) const {
  Canvas->FrameRect(R, clBtnShadow);
  const TRect In = Shrunk(R, 1);
  Canvas->FillRect(In, Color == clDefault ? clBtnFace : Color);
  DrawExpandCross(Canvas, In, Expanded, clBtnText);
  // As in the other looks, the button is protected from a background that is painted later.
  Canvas->ExcludeClipRect(R);
}

void TuxUltraFlatLookAndFeelPainter::PaintCheckBorder(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const {
  Canvas->FrameRect(R, clBtnText);
  Canvas->FrameRect(Shrunk(R, 1), GetCheckBoxFaceColor(State));
}

void TuxUltraFlatLookAndFeelPainter::PaintHeaderItem(TuxCanvas* Canvas, const TRect& Bounds,
                                                     const TRect& TextAreaBounds, TuxBorders Neighbors,
                                                     TuxBorders Borders, TuxButtonState State, TAlignment AlignHorz,
                                                     TuxAlignmentVert AlignVert, bool MultiLine, bool ShowEndEllipsis,
                                                     const AnsiString& Text, TFont* Font, TColor TextColor,
                                                     TColor BkColor,
                                                     const TuxDrawBackgroundEvent& OnDrawBackground) const {
  // The content covers the full rectangle first, and the border is drawn one pixel inside it
  // afterwards. An item thus shows a rim of background around its frame, and the text area shrinks
  // by the same pixel.
  PaintContent(Canvas, Bounds, Shrunk(TextAreaBounds, 1), State, AlignHorz, AlignVert, MultiLine, ShowEndEllipsis, Text,
               Font, TextColor, BkColor, OnDrawBackground, false);
  PaintHeaderBorder(Canvas, Shrunk(Bounds, 1), Neighbors, Borders);
}

void TuxUltraFlatLookAndFeelPainter::PaintHeaderBorder(TuxCanvas* Canvas, const TRect& R, TuxBorders,
                                                       TuxBorders Borders) const {
  // The right and bottom lines are drawn whatever Borders says, since this look separates headers
  // by them; only the left and top lines can be turned off.
  Canvas->FrameRect(R, clBtnText, 1, (Borders & (uxbLeft | uxbTop)) | uxbRight | uxbBottom);
}

void TuxUltraFlatLookAndFeelPainter::PaintHeaderSectionBorder(TuxCanvas* Canvas, const TRect& R, TuxBorders Borders,
                                                              TuxButtonState State) const {
  Canvas->FrameRect(R, State == uxbsDisabled ? clBtnShadow : clBlack, 1, Borders);
}

void TuxUltraFlatLookAndFeelPainter::PaintHeaderSectionContent(TuxCanvas* Canvas, const TRect& R,
                                                               const TRect& TextAreaBounds, TuxButtonState State,
                                                               TAlignment AlignHorz, TuxAlignmentVert AlignVert,
                                                               bool MultiLine, bool ShowEndEllipsis,
                                                               const AnsiString& Text, TFont* Font, TColor TextColor,
                                                               TColor BkColor) const {
  // In the hot, pressed and disabled states the state's own colour replaces the one handed in,
  // because the thin border alone would hardly show the change.
  if (State != uxbsDefault && State != uxbsNormal) BkColor = GetButtonFaceColor(State);
  Canvas->FillRect(R, BkColor);
  // The text rectangle is passed on as it is, so the caption does not move when the section is
  // pressed, unlike in the base version.
  PaintHeaderSectionText(Canvas, TextAreaBounds, State, AlignHorz, AlignVert, MultiLine, ShowEndEllipsis, Text, Font,
                         TextColor);
}

void TuxUltraFlatLookAndFeelPainter::PaintSortingMark(TuxCanvas* Canvas, const TRect& R, bool Ascending) const {
  // Light and dark are the same colour, which turns the sunken mark into a flat outline. The
  // native painter uses it as well.
  DrawSortingMark(Canvas, R, Ascending, clBtnShadow, clBtnShadow);
}

void TuxUltraFlatLookAndFeelPainter::PaintFooterBorder(TuxCanvas* Canvas, const TRect& R) const {
  // Only two sides are drawn, as the other two are expected to be closed by the neighbouring
  // lines.
  Canvas->FrameRect(R, GetFooterSeparatorColor(), 1, uxbRight | uxbBottom);
}

void TuxUltraFlatLookAndFeelPainter::PaintFooterCellBorder(TuxCanvas* Canvas, const TRect& R) const {
  Canvas->FrameRect(R, GetFooterSeparatorColor());
}

void TuxUltraFlatLookAndFeelPainter::PaintFilterDropDownButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State,
                                                               bool IsActive) const {
  Canvas->FrameRect(R, GetButtonFrameColor(State));
  const TRect In = Shrunk(R, 1);
  Canvas->FillRect(In, GetButtonFaceColor(State));
  PaintDropDownArrow(Canvas, In, IsActive ? TColor(0xFF0000) : GetButtonSymbolColor(State));
}

void TuxUltraFlatLookAndFeelPainter::PaintTabBorder(TuxCanvas* Canvas, const TRect& R0, TuxBorder Border, TuxBorders,
                                                    bool Vertical) const {
  TRect R = R0;
  // One side is drawn in the darker colour: the bottom for vertical tabs and the right side for
  // horizontal ones.
  const bool Dark = (Vertical && Border == bBottom) || (!Vertical && Border == bRight);
  // The dark right side stops one border width earlier, so it does not run through the line at the
  // bottom.
  if (!Vertical && Border == bRight) R.bottom -= GetTabBorderWidth(Vertical);
  Canvas->FillRect(R, Dark ? GetTabDarkBorderColor() : GetTabBorderColor());
}

void TuxUltraFlatLookAndFeelPainter::PaintTabArea(TuxCanvas* Canvas, const TRect& R, TuxBorders Borders,
                                                  bool Vertical) const {
  Canvas->FrameRect(R, GetTabBorderColor(), GetTabBorderWidth(Vertical), Borders);
}

void TuxUltraFlatLookAndFeelPainter::PaintScrollBarPart(TuxCanvas* Canvas, bool Horizontal, const TRect& R,
                                                        TuxScrollBarHitPart Part, TuxButtonState State) const {
  FlatScrollBarPart(this, Canvas, Horizontal, R, Part, State, false, false);
}

void TuxUltraFlatLookAndFeelPainter::PaintToolButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const {
  // At rest the button has no border and its face fills the whole rectangle; the border appears
  // only when it is hot or pressed.
  PaintButton(Canvas, R, "", State, State == uxbsHot || State == uxbsPressed, clDefault, clDefault);
}

void TuxUltraFlatLookAndFeelPainter::PaintSplitterBorder(TuxCanvas* Canvas, const TRect& R,
                                                         const TuxPaintParams& ViewParams, bool Horizontal) const {
  // Asked for through the virtual method, so the Office 2003 painter gets its own colour for both
  // lines without overriding this method.
  const TColor C = DefaultColor(31);
  PaintFlatSplitterBorder(Canvas, R, ViewParams, Horizontal, C, C);
}

// ---- Office 2003 painter ----

TColor TuxOffice11LookAndFeelPainter::DefaultColor(int N) const {
  // Slots not listed here come from the ultra-flat look. The colours are read at each call, so a
  // rebuilt table takes effect without resetting the painter.
  switch (N) {
    case 7: return Office11FloatingFrameOuterColor;
    case 8: return Office11CaptionTextColor;
    case 10: case 26: case 43: return Office11DockColor1;
    // Some slots refer to another slot instead of repeating its colour: 11 follows 18, which comes
    // from the base, and 19, 40 and 45 follow 15, 38 and 32. A change to the target changes them
    // too.
    case 11: return DefaultColor(18);
    case 13: return Office11DefaultColor13;
    case 15: return Office11SubItemColor;
    case 16: return Office11BarColor1;
    case 17: return GetHeaderBackgroundColor();
    case 19: return DefaultColor(15);
    case 27: return Office11DefaultColor27;
    case 28: return clWindowText;
    case 31: return Office11DefaultColor31;
    case 32: return Office11DefaultColor32;
    case 38: return Office11DockColor2;
    case 40: return DefaultColor(38);
    case 45: return DefaultColor(32);
    default: return TuxUltraFlatLookAndFeelPainter::DefaultColor(N);
  }
}

TColor TuxOffice11LookAndFeelPainter::GetButtonFrameColor(TuxButtonState State) const {
  // Any state but the normal one gets the border of a selected item, which includes disabled.
  return State == uxbsNormal ? GetHeaderDarkEdgeColor() : Office11SelectedBorderColor;
}
TColor TuxOffice11LookAndFeelPainter::GetHighlightBorderColor() const { return Office11SelectedBorderColor; }
TColor TuxOffice11LookAndFeelPainter::GetHeaderBottomColor() const { return Office11BarColor2; }
TColor TuxOffice11LookAndFeelPainter::GetHeaderDarkEdgeColor() const { return Office11SeparatorDarkColor; }
TColor TuxOffice11LookAndFeelPainter::GetHeaderLightEdgeColor() const { return Office11SeparatorLightColor; }
TColor TuxOffice11LookAndFeelPainter::GetHeaderBackgroundColor() const {
  // Halfway between the two bar colours. Under blue (221, 236, 254) and (129, 169, 226) give (176,
  // 203, 240): the red halves 110.5 and 64.5 are each rounded up, so the sum is one above the true
  // average.
  return MixColorsByPercent(Office11BarColor1, Office11BarColor2, 50);
}

TColor TuxOffice11LookAndFeelPainter::GetButtonFaceColor(TuxButtonState State) const {
  switch (State) {
    case uxbsHot: return Office11HotGradientColor1;
    case uxbsPressed: return Office11DownGradientColor1;
    case uxbsDisabled: return clBtnFace;
    // Normal and default buttons take the dock colour and so blend in with the bars around them.
    default: return Office11DockColor1;
  }
}

TColor TuxOffice11LookAndFeelPainter::GetButtonSymbolColor(TuxButtonState State, TColor) const {
  // Only the classic colours need the highlight text on a pressed button; under a Luna scheme the
  // ordinary text colour is kept. The colour the caller asks for is ignored in this look.
  if (State == uxbsPressed && !IsOffice11SchemeActive()) return clHighlightText;
  if (State == uxbsDisabled) return Office11DisabledTextColor;
  return Office11TextColor;
}

TColor TuxOffice11LookAndFeelPainter::GetCheckBoxFaceColor(TuxButtonState State) const {
  // Hot, pressed and disabled boxes take the button colours; the others fall to the base method,
  // which then gives the window colour.
  if (State == uxbsHot || State == uxbsPressed || State == uxbsDisabled) return GetButtonFaceColor(State);
  return TuxCustomLookAndFeelPainter::GetCheckBoxFaceColor(State);
}

void TuxOffice11LookAndFeelPainter::PaintContent(TuxCanvas* Canvas, const TRect& Bounds, const TRect& TextAreaBounds,
                                                 TuxButtonState State, TAlignment AlignHorz, TuxAlignmentVert AlignVert,
                                                 bool MultiLine, bool ShowEndEllipsis, const AnsiString& Text,
                                                 TFont* Font, TColor TextColor, TColor,
                                                 const TuxDrawBackgroundEvent& OnDrawBackground,
                                                 bool IsFooterPart) const {
  if (!(OnDrawBackground && OnDrawBackground(Canvas, Bounds))) {
    TColor F, G;
    // A hot header is a single light colour, so only the stripe added at the end has a gradient.
    if (State == uxbsHot) F = G = Office11BarColor1;
    else {
      F = GetHeaderBackgroundColor();
      G = GetHeaderBottomColor();
    }
    if (IsFooterPart) {
      // A footer gets one even colour, as the shading along the bottom edge is meant for headers.
      Canvas->FillRect(Bounds, F);
    } else {
      Canvas->FillRect(uxRect(Bounds.left, Bounds.top, Bounds.right, Bounds.bottom - 3), F);
      // The gradient covers the last 4 rows and overlaps the fill by one, which does no harm
      // because its first row has the fill's colour. In a rectangle 20 high the fill covers rows 0
      // to 16 and the gradient rows 16 to 19.
      FillGradientRect(Canvas->Handle(), uxRect(Bounds.left, Bounds.bottom - 4, Bounds.right, Bounds.bottom), F, G, false);
    }
  }
  if (!Text.empty()) {
    Canvas->Brush()->SetStyle(bsClear);
    if (Font) Canvas->SetFont(Font);
    Canvas->Font()->SetColor(TextColor);
    Canvas->DrawText(Text, TextAreaBounds, PlacementFlags(AlignHorz, AlignVert, MultiLine, ShowEndEllipsis));
    Canvas->Brush()->SetStyle(bsSolid);
  }
  // The orange stripe of a hot header comes last and reaches one pixel beyond the content to the
  // left and below, so it also covers the border line there. It is drawn over the text and over a
  // custom background as well.
  if (State == uxbsHot)
    FillGradientRect(Canvas->Handle(), uxRect(Bounds.left - 1, Bounds.bottom - 2, Bounds.right, Bounds.bottom + 1),
                     Office11HotGradientColor1, Office11HotGradientColor2, false);
}

void TuxOffice11LookAndFeelPainter::PaintBorder(TuxCanvas* Canvas, const TRect& R) const {
  Canvas->FrameRect(R, Office11ContainerBorderColor);
}

void TuxOffice11LookAndFeelPainter::PaintContainerBorder(TuxCanvas* Canvas, const TRect& R) const {
  // Taken from slot 31, which is not the same as the colour in PaintBorder: under olive it is (96,
  // 128, 88), while the container border colour is (117, 141, 94).
  Canvas->FrameRect(R, DefaultColor(31));
}

void TuxOffice11LookAndFeelPainter::PaintButtonBorder(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const {
  // The default button keeps the ultra-flat double frame; the other states have one line in this
  // look's colours.
  if (State == uxbsDefault) {
    TuxUltraFlatLookAndFeelPainter::PaintButtonBorder(Canvas, R, State);
    return;
  }
  TColor C = Office11SelectedBorderColor;
  if (State == uxbsNormal) C = clBtnText;
  else if (State == uxbsDisabled) C = Office11DisabledTextColor;
  Canvas->FrameRect(R, C);
}

void TuxOffice11LookAndFeelPainter::PaintExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded, TColor) const {
  TBitmap* B = Expanded ? Office11ExpandButtonMinusBitmap : Office11ExpandButtonPlusBitmap;
  // Without the bitmap nothing is drawn, which leaves the background untouched.
  if (!B) return;
  // The pixels beneath two opposite corners are read before the bitmap covers them.
  const TColor TL = Canvas->Pixel(R.left, R.top), BR = Canvas->Pixel(R.right - 1, R.bottom - 1);
  TCanvas* C = B->Canvas();
  // The corner pixels are mixed from 25% of the button's own colour and 75% of the background,
  // which makes the corners look rounded on any background. The bitmap is shared, so they are set
  // anew before each drawing.
  C->SetPixel(0, 0, MixColorsByPercent(Office11ExpandButtonLightColor, TL, 25));
  const TColor Dark = MixColorsByPercent(Office11ExpandButtonDarkColor, BR, 25);
  // The corners use the fixed positions 0 and 10, so the bitmap is taken to be at least 11 by 11
  // pixels. Three of them share the colour mixed from the lower right background pixel.
  C->SetPixel(10, 10, Dark);
  C->SetPixel(0, 10, Dark);
  C->SetPixel(10, 0, Dark);
  Canvas->Draw(R.left, R.top, B);
}

void TuxOffice11LookAndFeelPainter::PaintSmallExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded, TColor,
                                                           TColor Color) const {
  PaintExpandButton(Canvas, R, Expanded, Color);
}

void TuxOffice11LookAndFeelPainter::PaintFilterDropDownButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State,
                                                              bool IsActive) const {
  TuxUltraFlatLookAndFeelPainter::PaintFilterDropDownButton(Canvas, R, State, IsActive);
}

void TuxOffice11LookAndFeelPainter::PaintHeader(TuxCanvas* Canvas, const TRect& Bounds, const TRect& TextAreaBounds,
                                                TuxBorders Neighbors, TuxBorders Borders, TuxButtonState State,
                                                TAlignment AlignHorz, TuxAlignmentVert AlignVert, bool MultiLine,
                                                bool ShowEndEllipsis, const AnsiString& Text, TFont* Font,
                                                TColor TextColor, TColor BkColor, const TuxDrawBackgroundEvent&,
                                                bool IsLast) const {
  TuxCustomLookAndFeelPainter::PaintHeader(Canvas, Bounds, TextAreaBounds, Neighbors, Borders, State, AlignHorz,
                                           AlignVert, MultiLine, ShowEndEllipsis, Text, Font, TextColor, BkColor,
                                           nullptr, IsLast);
}

void TuxOffice11LookAndFeelPainter::PaintHeaderBorder(TuxCanvas* Canvas, const TRect& R, TuxBorders Neighbors,
                                                      TuxBorders Borders) const {
  // B and E are the upper and lower colours of the header's background, D and L the dark and light
  // halves of the line between two headers.
  const TColor B = GetHeaderBackgroundColor(), E = GetHeaderBottomColor(), D = GetHeaderDarkEdgeColor(),
               L = GetHeaderLightEdgeColor();
  auto Column = [&](int X, int Y1, int Y2, TColor C) {  // rows Y1..Y2 inclusive
    // Both rows are included, and a header too low for a section has Y2 below Y1 and skips it.
    if (Y2 >= Y1) Canvas->FillRect(uxRect(X, Y1, X + 1, Y2 + 1), C);
  };
  if (Borders & uxbTop) Canvas->FillRect(uxRect(R.left, R.top, R.right, R.top + 1), B);
  if (Borders & uxbBottom) Canvas->FillRect(uxRect(R.left, R.bottom - 1, R.right, R.bottom), D);
  if (Borders & uxbLeft) {
    const int X = R.left;
    // With a neighbour the line stops short of the top and bottom, and the rows left over repeat
    // the background's shading. In a header 20 high that is B in row 1, the light line in rows 2
    // to 16, the mix in row 17 and E in row 18; row 19 belongs to the bottom line.
    if (Neighbors & uxbLeft) {
      Column(X, R.top + 1, R.top + 1, B);
      Column(X, R.top + 2, R.bottom - 4, L);
      Column(X, R.bottom - 3, R.bottom - 3, MixColorsByPercent(B, E, 25));
      Column(X, R.bottom - 2, R.bottom - 2, E);
    } else {
      // At the outer end, without a neighbour, the line runs up to the top and only the last row
      // takes the background's lower colour.
      Column(X, R.top + 1, R.bottom - 3, L);
      Column(X, R.bottom - 2, R.bottom - 2, E);
    }
  }
  if (Borders & uxbRight) {
    const int X = R.right - 1;
    // The right column mirrors the left one but is dark. Next to the light left column of the
    // following header it forms a two-coloured groove, so both must use the same rows.
    if (Neighbors & uxbRight) {
      Column(X, R.top + 1, R.top + 1, B);
      Column(X, R.top + 2, R.bottom - 4, D);
      Column(X, R.bottom - 3, R.bottom - 3, MixColorsByPercent(B, E, 25));
      Column(X, R.bottom - 2, R.bottom - 2, E);
    } else {
      // At the outer right edge the end pixels are half line and half background, which softens
      // the corner.
      Column(X, R.top, R.top, MixColorsByPercent(B, D, 50));
      Column(X, R.top + 1, R.bottom - 3, D);
      Column(X, R.bottom - 2, R.bottom - 2, MixColorsByPercent(E, D, 50));
    }
  }
}

void TuxOffice11LookAndFeelPainter::PaintHeaderSection(TuxCanvas* Canvas, const TRect& Bounds,
                                                       const TRect& TextAreaBounds, TuxBorders Neighbors,
                                                       TuxBorders Borders, TuxButtonState State, TAlignment AlignHorz,
                                                       TuxAlignmentVert AlignVert, bool MultiLine, bool ShowEndEllipsis,
                                                       const AnsiString& Text, TFont* Font, TColor TextColor,
                                                       TColor BkColor) const {
  PaintHeader(Canvas, Bounds, TextAreaBounds, Neighbors, Borders, State, AlignHorz, AlignVert, MultiLine,
              ShowEndEllipsis, Text, Font, TextColor, BkColor, nullptr, false);
  // The pressed look is laid over the finished header. Sections have no separate border drawing in
  // this look, so the base sequence is not used.
  if (State == uxbsPressed) PaintHeaderPressed(Canvas, Bounds);
}

void TuxOffice11LookAndFeelPainter::PaintSortingMark(TuxCanvas* Canvas, const TRect& R, bool Ascending) const {
  DrawSortingMark(Canvas, R, Ascending, GetHeaderLightEdgeColor(), GetHeaderDarkEdgeColor());
}

void TuxOffice11LookAndFeelPainter::PaintScrollBarPart(TuxCanvas* Canvas, bool Horizontal, const TRect& R,
                                                       TuxScrollBarHitPart Part, TuxButtonState State) const {
  // Scroll bars have no Office 2003 look of their own: the theme draws them if the scroll bar
  // class is available, the standard painter otherwise.
  if (AreVisualStylesAvailable(kxThemeKind(tckScrollBar)))
    TuxWinXPLookAndFeelPainter::Instance()->PaintScrollBarPart(Canvas, Horizontal, R, Part, State);
  else
    TuxStandardLookAndFeelPainter::Instance()->PaintScrollBarPart(Canvas, Horizontal, R, Part, State);
}

void TuxOffice11LookAndFeelPainter::PaintToolButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const {
  // The native painter does its own check for a toolbar theme and draws the standard button
  // without one, so no test is needed here.
  TuxWinXPLookAndFeelPainter::Instance()->PaintToolButton(Canvas, R, State);
}

void TuxOffice11LookAndFeelPainter::PaintCalendarHeader(TuxCanvas* Canvas, const TRect& R, const AnsiString& Text,
                                                        TuxBorders, const TuxPaintParams& ViewParams, int Arrows,
                                                        int SideWidth,
                                                        const TuxDrawBackgroundEvent& OnDrawBackground) const {
  // The outermost pixel is left as it is; background and text keep inside it. The arrows get the
  // full rectangle, because DrawMonthArrows takes off the border itself.
  const TRect R2 = Shrunk(R, 1);
  if (!(OnDrawBackground && OnDrawBackground(Canvas, R2))) Canvas->FrameAndFillRect(R2, ViewParams, 0, clDefault);
  if (!Text.empty()) {
    Canvas->Brush()->SetStyle(bsClear);
    if (ViewParams.Font) Canvas->SetFont(ViewParams.Font);
    Canvas->Font()->SetColor(ViewParams.TextColor);
    Canvas->DrawText(Text, R2, ctfHCenter | ctfVCenter | ctfSingleLine);
    Canvas->Brush()->SetStyle(bsSolid);
  }
  DrawMonthArrows(Canvas, R, Arrows, SideWidth, clWindowText);
}

// ---- native-theme painter ----

namespace {
// Visual-style parts and properties the painter draws and asks for.
constexpr int BP_PUSHBUTTON = 1, BP_RADIOBUTTON = 2, BP_CHECKBOX = 3;
constexpr int CP_DROPDOWNBUTTON = 1;
constexpr int EBP_NORMALGROUPCOLLAPSE = 6, EBP_NORMALGROUPEXPAND = 7;
constexpr int HP_HEADERITEM = 1, HP_HEADERITEMRIGHT = 3;
constexpr int LVP_BORDER = 5;
constexpr int SBP_ARROWBTN = 1, SBP_THUMBBTNHORZ = 2, SBP_THUMBBTNVERT = 3, SBP_LOWERTRACKHORZ = 4,
              SBP_UPPERTRACKHORZ = 5, SBP_LOWERTRACKVERT = 6, SBP_UPPERTRACKVERT = 7, SBP_GRIPPERHORZ = 8,
              SBP_GRIPPERVERT = 9;
constexpr int TABP_TABITEM = 1, TABP_PANE = 9;
constexpr int TP_BUTTON = 1;
constexpr int TKP_TRACK = 1;
constexpr int TVP_GLYPH = 2;
constexpr int WP_SMALLCLOSEBUTTON = 19;
constexpr int TMT_FACECOLOR = 204, TMT_BORDERCOLOR = 3801, TMT_TEXTCOLOR = 3803;
constexpr int TS_TRUE = 1;

// Theme states by painter button state (default, normal, hot, pressed, disabled).
constexpr int CheckUncheckedStates[] = {1, 1, 2, 3, 4};
// Headers have no disabled look here, so the last entry is again the normal state 1. The test for
// state 1 in PaintHeader therefore holds for a disabled header too.
constexpr int HeaderStates[] = {1, 1, 2, 3, 1};
constexpr int ControlStates[] = {1, 1, 2, 3, 4};  // small close, drop-down, tab item, thumb, tracks
constexpr int ToolButtonStates[] = {2, 2, 5, 3, 4};
constexpr int GroupExpandStates[] = {1, 1, 2, 3, 1};

// The checked states follow the four unchecked ones in the same order, so a checked, pressed box
// is 3 + 4 = 7.
int CheckThemeState(bool Checked, TuxButtonState State) { return CheckUncheckedStates[State] + (Checked ? 4 : 0); }
// The platform numbers the scroll arrows in groups of four states per direction. The values of
// TuxArrowDir must follow its order of up, down, left and right; a pressed arrow of direction 1
// has the state 4 + 3 = 7.
int ArrowThemeState(TuxArrowDir Direction, TuxButtonState State) {
  return 4 * int(Direction) + ControlStates[State];
}

// Null means that the class has no theme now. The methods below ask anew at each call instead of
// keeping the handle, so they follow a change of theme.
HTHEME ThemeOf(TkxThemeClassKind Kind) { return kxOpenThemeOfKind(Kind); }
HDC ScreenDC() { return uxScreenCanvas()->Handle(); }

void DrawPart(TuxCanvas* Canvas, HTHEME Theme, int Part, int State, const TRect& R) {
  DrawThemeBackground(Theme, Canvas->Handle(), Part, State, R);
}

// The margins of a part's content rectangle within (0, 0, 100, 100), when its
// class is there.
bool ContentMargins(TkxThemeClassKind Kind, int Part, int State, TRect& Margins) {
  HTHEME Theme = ThemeOf(Kind);
  RECT C{};
  // The margins are found by asking for the content of a 100 by 100 probe rectangle: a content of
  // (3, 3, 97, 97) gives 3 on each side. On failure Margins is left untouched, and callers use it
  // only after true.
  if (!Theme || GetThemeBackgroundContentRect(Theme, ScreenDC(), Part, State, uxRect(0, 0, 100, 100), C) != 0)
    return false;
  Margins = uxRect(C.left, C.top, 100 - C.right, 100 - C.bottom);
  return true;
}

// The true size of a part, when its class is there.
bool TrueSize(TkxThemeClassKind Kind, int Part, int State, TSize& Size) {
  HTHEME Theme = ThemeOf(Kind);
  SIZE S{};
  // Size is written only on success, so a caller can preset it with a value for the other case, as
  // RadioButtonSize does with zero.
  if (!Theme || GetThemePartSize(Theme, ScreenDC(), Part, State, TS_TRUE, S) != 0) return false;
  Size = TSize{S.cx, S.cy};
  return true;
}

// A colour property of a part, when its class is there.
bool ThemeColor(TkxThemeClassKind Kind, int Part, int State, int Property, TColor& Color) {
  HTHEME Theme = ThemeOf(Kind);
  COLORREF C = 0;
  // Fails both when the class has no theme and when the part does not define the property, so
  // callers treat the two alike.
  if (!Theme || GetThemeColor(Theme, Part, State, Property, C) != 0) return false;
  Color = TColor(C & 0xFFFFFF);
  return true;
}
}  // namespace

void TuxWinXPLookAndFeelPainter::PaintThemedText(TuxCanvas* Canvas, HTHEME Theme, int Part, int State,
                                                 const TRect& R0, TAlignment AlignHorz, TuxAlignmentVert AlignVert,
                                                 bool MultiLine, bool ShowEndEllipsis, bool ShowPrefix,
                                                 const AnsiString& Text, TFont* Font, TColor TextColor) const {
  if (Text.empty()) return;
  if (Font) Canvas->SetFont(Font);
  Canvas->Font()->SetColor(TextColor);
  TRect R = R0;
  // Wrapped text: the rectangle is fitted to the lines first, so that the
  // vertical alignment places the whole block.
  if (MultiLine) Canvas->CalcTextRect(Text, R, PlacementFlags(AlignHorz, AlignVert, true, false));
  static const DWORD H[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  static const DWORD V[] = {DT_TOP, DT_BOTTOM, DT_VCENTER};
  // Built like PlacementFlags but with the platform's own constants, again indexed by the
  // alignment enums.
  DWORD Flags = H[AlignHorz] | V[AlignVert] | DT_EDITCONTROL | (MultiLine ? DT_WORDBREAK : DT_SINGLELINE);
  if (ShowEndEllipsis) Flags |= DT_END_ELLIPSIS;
  // Without this flag an ampersand in a caption would underline the next letter, which is wanted
  // on tabs but not in headers or cells.
  if (!ShowPrefix) Flags |= DT_NOPREFIX;
  DrawThemeText(Theme, Canvas->Handle(), Part, State, Text, -1, Flags, 0, R);
}

TColor TuxWinXPLookAndFeelPainter::DefaultColor(int N) const {
  // Has to be answered here, because the standard look in between changes this slot to the window
  // colour.
  if (N == 33) return TColor(0xD5FFFF);  // RGB(255,255,213)
  TColor C;
  // The theme's combo box border gives the line colour, and if it has none the inherited colour is
  // used.
  if (N == 31 && ThemeColor(tckComboBox, CP_DROPDOWNBUTTON, 1, TMT_BORDERCOLOR, C)) return C;
  return TuxStandardLookAndFeelPainter::DefaultColor(N);
}

// The themed border is a ring one pixel wide, as PaintBorder draws it; the standard fallback has
// two rings.
int TuxWinXPLookAndFeelPainter::GetBorderWidth() const { return ThemeOf(tckListView) ? 1 : 2; }

TRect TuxWinXPLookAndFeelPainter::GetGroupButtonBounds(const TRect& Bounds, int ButtonCount, int ButtonIndex) const {
  TRect R = TuxStandardLookAndFeelPainter::GetGroupButtonBounds(Bounds, ButtonCount, ButtonIndex);
  if (HTHEME T = ThemeOf(tckButton))
    if (IsThemeBackgroundPartiallyTransparent(T, BP_PUSHBUTTON, 1)) R = uxInflated(R, 1, 1);
  return R;
}

int TuxWinXPLookAndFeelPainter::GetButtonBorderWidth(TuxButtonState State) const {
  TRect M;
  // One number stands for all sides, and the left margin is taken for it.
  return ContentMargins(tckButton, BP_PUSHBUTTON, uxButtonStateToThemeState(State), M) ? M.left : 2;
}

TColor TuxWinXPLookAndFeelPainter::GetButtonFaceColor(TuxButtonState State) const {
  TColor C;
  return ThemeColor(tckButton, BP_PUSHBUTTON, uxButtonStateToThemeState(State), TMT_FACECOLOR, C) ? C : clBtnFace;
}

TRect TuxWinXPLookAndFeelPainter::GetButtonFocusRect(TuxCanvas* Canvas, const TRect& R) const {
  if (HTHEME T = ThemeOf(tckButton)) {
    RECT C{};
    // The theme's content rectangle is used directly as the focus rectangle; if the call fails,
    // the standard inset applies.
    if (GetThemeBackgroundContentRect(T, Canvas->Handle(), BP_PUSHBUTTON, 1, R, C) == 0) return C;
  }
  return TuxStandardLookAndFeelPainter::GetButtonFocusRect(Canvas, R);
}

TRect TuxWinXPLookAndFeelPainter::GetButtonGroupBorderWidths(int ButtonCount, int ButtonIndex) const {
  TRect M;
  if (!ContentMargins(tckButton, BP_PUSHBUTTON, 1, M))
    return TuxStandardLookAndFeelPainter::GetButtonGroupBorderWidths(ButtonCount, ButtonIndex);
  // a push button with see-through (rounded) corners: each margin one pixel narrower
  if (IsThemeBackgroundPartiallyTransparent(ThemeOf(tckButton), BP_PUSHBUTTON, 1))
    M = uxRect(M.left - 1, M.top - 1, M.right - 1, M.bottom - 1);
  return M;
}

TColor TuxWinXPLookAndFeelPainter::GetButtonSymbolColor(TuxButtonState State, TColor DefaultColor) const {
  TColor C;
  if (ThemeColor(tckButton, BP_PUSHBUTTON, uxButtonStateToThemeState(State), TMT_TEXTCOLOR, C)) return C;
  return TuxStandardLookAndFeelPainter::GetButtonSymbolColor(State, DefaultColor);
}

int TuxWinXPLookAndFeelPainter::GetExpandButtonWidth() const {
  TSize S;
  // The glyph is measured in state 2, the one PaintExpandButton draws for an expanded item; 12 is
  // the width without a theme.
  return TrueSize(tckTreeView, TVP_GLYPH, 2, S) ? S.cx : 12;
}

int TuxWinXPLookAndFeelPainter::GetSmallExpandButtonWidth() const {
  return ThemeOf(tckTreeView) ? GetExpandButtonWidth() : 9;
}

int TuxWinXPLookAndFeelPainter::GetGroupExpandButtonWidth() const {
  TSize S;
  return TrueSize(tckExplorerBar, EBP_NORMALGROUPEXPAND, 1, S) ? S.cx : 15;
}

bool TuxWinXPLookAndFeelPainter::IsOverGroupExpandButton(const TRect& R, const TPoint& P) const {
  HTHEME T = ThemeOf(tckExplorerBar);
  if (!T) return TuxStandardLookAndFeelPainter::IsOverGroupExpandButton(R, P);
  HRGN Region = nullptr;
  // The themed button need not be a rectangle, so the test uses the region the theme reports. If
  // there is no region, no point counts as inside.
  if (GetThemeBackgroundRegion(T, ScreenDC(), EBP_NORMALGROUPEXPAND, 1, R, Region) != 0 || !Region) return false;
  const bool Over = PtInRegion(Region, P.x, P.y) != 0;
  // The region was created for this call and has to be deleted here, after the test.
  DeleteObject(Region);
  return Over;
}

// The themed glyph contains its own border, so nothing is reserved for one. PaintCheckBorder then
// draws nothing, and PaintCheckMark draws the whole box; these three methods have to agree on the
// same theme test.
int TuxWinXPLookAndFeelPainter::GetCheckBorderWidth() const { return ThemeOf(tckButton) ? 0 : 2; }

TSize TuxWinXPLookAndFeelPainter::CheckButtonSize() const {
  TSize S;
  // State 5 is the checked box in the normal state, 1 + 4 in the numbering of CheckThemeState.
  return TrueSize(tckButton, BP_CHECKBOX, 5, S) ? S : TuxStandardLookAndFeelPainter::CheckButtonSize();
}

// No classic fallback: a look and feel hands this painter out only with
// visual styles, and without them the size is empty.
TSize TuxWinXPLookAndFeelPainter::RadioButtonSize() const {
  TSize S{0, 0};
  TrueSize(tckButton, BP_RADIOBUTTON, 1, S);
  return S;
}

int TuxWinXPLookAndFeelPainter::GetHeaderBorderWidth() const {
  TRect M;
  // One width is used for all sides, so the left and top margins are averaged, with the half cut
  // off: 3 and 2 give 2.
  return ContentMargins(tckHeader, HP_HEADERITEM, 1, M) ? (M.left + M.top) / 2 : 1;
}

TRect TuxWinXPLookAndFeelPainter::GetHeaderSectionContentBounds(const TRect& Bounds, TuxButtonState State) const {
  if (ThemeOf(tckHeader)) return Shrunk(Bounds, GetHeaderBorderWidth());
  return TuxStandardLookAndFeelPainter::GetHeaderSectionContentBounds(Bounds, State);
}

int TuxWinXPLookAndFeelPainter::GetFooterCellBorderWidth() const {
  TRect M;
  // Footer cells borrow the track of the trackbar class, which PaintFooterCell draws, so the width
  // is asked from the same part.
  return ContentMargins(tckTrackBar, TKP_TRACK, 1, M) ? M.left : 1;
}

TSize TuxWinXPLookAndFeelPainter::GetFilterActivateButtonSize() const {
  TSize S;
  return TrueSize(tckButton, BP_CHECKBOX, 5, S) ? S : TSize{13, 13};
}

TSize TuxWinXPLookAndFeelPainter::GetFilterCloseButtonSize() const {
  TSize S;
  // The button is 4 pixels larger each way than the theme's close glyph; without a theme it has a
  // fixed size.
  return TrueSize(tckWindow, WP_SMALLCLOSEBUTTON, 1, S) ? TSize{S.cx + 4, S.cy + 4} : TSize{16, 14};
}

int TuxWinXPLookAndFeelPainter::TabOption1() const { return ThemeOf(tckTab) ? 1 : 0; }
int TuxWinXPLookAndFeelPainter::TabOption2() const { return ThemeOf(tckTab) ? 1 : 0; }

void TuxWinXPLookAndFeelPainter::PaintArrowButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State,
                                                  TuxArrowDir Direction, bool WithButtonFace) const {
  // The themed arrow part includes its face, so WithButtonFace counts only in the fallback.
  if (HTHEME T = ThemeOf(tckScrollBar))
    DrawPart(Canvas, T, SBP_ARROWBTN, ArrowThemeState(Direction, State), R);
  else
    TuxStandardLookAndFeelPainter::PaintArrowButton(Canvas, R, State, Direction, WithButtonFace);
}

void TuxWinXPLookAndFeelPainter::PaintButtonBackground(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const {
  if (HTHEME T = ThemeOf(tckButton))
    DrawPart(Canvas, T, BP_PUSHBUTTON, uxButtonStateToThemeState(State), R);
  else
    TuxStandardLookAndFeelPainter::PaintButtonBackground(Canvas, R, State);
}

void TuxWinXPLookAndFeelPainter::PaintButton(TuxCanvas* Canvas, TRect R, const AnsiString& Caption,
                                             TuxButtonState State, bool WithBorder, TColor ButtonColor,
                                             TColor TextColor) const {
  HTHEME T = ThemeOf(tckButton);
  // The fallback honours the border flag and the colours handed in. The themed branch below
  // ignores them, because the theme's part brings its own border, face and text.
  if (!T) {
    TuxStandardLookAndFeelPainter::PaintButton(Canvas, R, Caption, State, WithBorder, ButtonColor, TextColor);
    return;
  }
  const int S = uxButtonStateToThemeState(State);
  DrawPart(Canvas, T, BP_PUSHBUTTON, S, R);
  if (!Caption.empty())
    DrawThemeText(T, Canvas->Handle(), BP_PUSHBUTTON, S, Caption, -1, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, R);
}

void TuxWinXPLookAndFeelPainter::PaintBorder(TuxCanvas* Canvas, const TRect& R) const {
  HTHEME T = ThemeOf(tckListView);
  if (!T) {
    TuxStandardLookAndFeelPainter::PaintBorder(Canvas, R);
    return;
  }
  // Only the one-pixel ring is painted: the inside stays as it is.
  const HDC DC = Canvas->Handle();
  // The device context is saved because the inside is about to be cut out of its clipping region;
  // restoring it brings the old region back, which excluding alone could not undo.
  const int Saved = SaveDC(DC);
  const TRect In = Shrunk(R, 1);
  ::ExcludeClipRect(DC, In.left, In.top, In.right, In.bottom);
  DrawThemeBackground(T, DC, LVP_BORDER, 0, R);
  RestoreDC(DC, Saved);
}

void TuxWinXPLookAndFeelPainter::PaintExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded,
                                                   TColor Color) const {
  HTHEME T = ThemeOf(tckTreeView);
  if (!T) {
    TuxStandardLookAndFeelPainter::PaintExpandButton(Canvas, R, Expanded, Color);
    return;
  }
  DrawPart(Canvas, T, TVP_GLYPH, Expanded ? 2 : 1, R);
  // Also in the themed case the button leaves the clipping region, so callers can rely on the same
  // effect in either branch.
  Canvas->ExcludeClipRect(R);
}

void TuxWinXPLookAndFeelPainter::PaintSmallExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded,
                                                        TColor BorderColor, TColor Color) const {
  if (ThemeOf(tckTreeView)) {
    // The themed glyph has its own colours, so both colours handed in are dropped.
    PaintExpandButton(Canvas, R, Expanded, clDefault);
    return;
  }
  // Without the tree-view theme: the base button framed in Color, not filled.
  (void)BorderColor;
  TuxCustomLookAndFeelPainter::PaintSmallExpandButton(Canvas, R, Expanded, Color, clDefault);
}

void TuxWinXPLookAndFeelPainter::PaintGroupExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded,
                                                        TuxButtonState State) const {
  if (HTHEME T = ThemeOf(tckExplorerBar))
    DrawPart(Canvas, T, Expanded ? EBP_NORMALGROUPCOLLAPSE : EBP_NORMALGROUPEXPAND, GroupExpandStates[State], R);
  else
    TuxStandardLookAndFeelPainter::PaintGroupExpandButton(Canvas, R, Expanded, State);
}

void TuxWinXPLookAndFeelPainter::PaintCheckMark(TuxCanvas* Canvas, const TRect& R, TuxButtonState State, bool Checked,
                                                TColor Color) const {
  if (HTHEME T = ThemeOf(tckButton))
    DrawPart(Canvas, T, BP_CHECKBOX, CheckThemeState(Checked, State), R);
  else
    TuxStandardLookAndFeelPainter::PaintCheckMark(Canvas, R, State, Checked, Color);
}

void TuxWinXPLookAndFeelPainter::PaintCheckBorder(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const {
  // With a theme this does nothing on purpose, as the glyph drawn by PaintCheckMark already has
  // its border.
  if (!ThemeOf(tckButton)) TuxStandardLookAndFeelPainter::PaintCheckBorder(Canvas, R, State);
}

void TuxWinXPLookAndFeelPainter::PaintRadioButton(TuxCanvas* Canvas, int X, int Y, TuxButtonState State, bool Checked,
                                                  bool, TColor, bool) const {
  // The glyph is placed by its upper left corner and drawn at its true size, not scaled. Focus,
  // brush colour and highlight are not used by the themed version.
  const TSize S = RadioButtonSize();
  DrawPart(Canvas, ThemeOf(tckButton), BP_RADIOBUTTON, CheckThemeState(Checked, State),
           uxRect(X, Y, X + S.cx, Y + S.cy));
}

void TuxWinXPLookAndFeelPainter::PaintHeader(TuxCanvas* Canvas, const TRect& Bounds, const TRect& TextAreaBounds,
                                             TuxBorders Neighbors, TuxBorders Borders, TuxButtonState State,
                                             TAlignment AlignHorz, TuxAlignmentVert AlignVert, bool MultiLine,
                                             bool ShowEndEllipsis, const AnsiString& Text, TFont* Font,
                                             TColor TextColor, TColor BkColor,
                                             const TuxDrawBackgroundEvent& OnDrawBackground, bool IsLast) const {
  HTHEME T = ThemeOf(tckHeader);
  if (!T) {
    TuxStandardLookAndFeelPainter::PaintHeader(Canvas, Bounds, TextAreaBounds, Neighbors, Borders, State, AlignHorz,
                                               AlignVert, MultiLine, ShowEndEllipsis, Text, Font, TextColor, BkColor,
                                               OnDrawBackground, IsLast);
    return;
  }
  // From here on the theme paints the whole item, so the background event, the colour and the
  // border sets have no effect.
  const int S = HeaderStates[State];
  const TkxOffice11Scheme Scheme = GetOffice11Scheme();
  // The right-most item has its own part under the blue and olive schemes.
  const int Part = IsLast && S == 1 && (Scheme == osBlue || Scheme == osOlive) ? HP_HEADERITEMRIGHT : HP_HEADERITEM;
  DrawPart(Canvas, T, Part, S, Bounds);
  TRect TextR = TextAreaBounds;
  // The theme moves only its background when pressed, so the text is shifted here to go with it.
  if (State == uxbsPressed) TextR = uxRect(TextR.left + 1, TextR.top + 1, TextR.right + 1, TextR.bottom + 1);
  PaintThemedText(Canvas, T, Part, S, TextR, AlignHorz, AlignVert, MultiLine, ShowEndEllipsis, false, Text, Font,
                  TextColor);
}

void TuxWinXPLookAndFeelPainter::PaintSortingMark(TuxCanvas* Canvas, const TRect& R, bool Ascending) const {
  // Headers with a theme have no light and dark edges to match, so the single-coloured outline of
  // the ultra-flat look is used.
  TuxUltraFlatLookAndFeelPainter::Instance()->PaintSortingMark(Canvas, R, Ascending);
}

void TuxWinXPLookAndFeelPainter::PaintHeaderSection(TuxCanvas* Canvas, const TRect& Bounds,
                                                    const TRect& TextAreaBounds, TuxBorders Neighbors,
                                                    TuxBorders Borders, TuxButtonState State, TAlignment AlignHorz,
                                                    TuxAlignmentVert AlignVert, bool MultiLine, bool ShowEndEllipsis,
                                                    const AnsiString& Text, TFont* Font, TColor TextColor,
                                                    TColor BkColor) const {
  // Lays the face colour underneath first, so that wherever the theme's part is see-through no old
  // pixels show.
  Canvas->FillRect(Bounds, clBtnFace);
  PaintHeader(Canvas, Bounds, TextAreaBounds, Neighbors, Borders, State, AlignHorz, AlignVert, MultiLine,
              ShowEndEllipsis, Text, Font, TextColor, BkColor, nullptr, false);
}

void TuxWinXPLookAndFeelPainter::PaintFooterBorder(TuxCanvas* Canvas, const TRect& R) const {
  if (HTHEME T = ThemeOf(tckEdit))
    DrawThemeEdge(T, Canvas->Handle(), 0, 0, R, BDR_RAISEDINNER, BF_RECT, nullptr);
  else
    TuxStandardLookAndFeelPainter::PaintFooterBorder(Canvas, R);
}

void TuxWinXPLookAndFeelPainter::PaintFooterCell(TuxCanvas* Canvas, const TRect& Bounds, TAlignment AlignHorz,
                                                 TuxAlignmentVert AlignVert, bool MultiLine, const AnsiString& Text,
                                                 TFont* Font, TColor TextColor, TColor BkColor,
                                                 const TuxDrawBackgroundEvent& OnDrawBackground) const {
  HTHEME T = ThemeOf(tckTrackBar);
  if (!T) {
    TuxStandardLookAndFeelPainter::PaintFooterCell(Canvas, Bounds, AlignHorz, AlignVert, MultiLine, Text, Font,
                                                   TextColor, BkColor, OnDrawBackground);
    return;
  }
  DrawPart(Canvas, T, TKP_TRACK, 1, Bounds);
  // The text area is computed by the inherited method from this painter's border width, so it
  // follows the margins of the same theme part.
  PaintThemedText(Canvas, T, TKP_TRACK, 1, GetFooterCellTextAreaBounds(Bounds), AlignHorz, AlignVert, MultiLine, false,
                  false, Text, Font, TextColor);
}

void TuxWinXPLookAndFeelPainter::PaintFilterCloseButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const {
  if (HTHEME T = ThemeOf(tckWindow))
    DrawPart(Canvas, T, WP_SMALLCLOSEBUTTON, ControlStates[State], R);
  else
    TuxStandardLookAndFeelPainter::PaintFilterCloseButton(Canvas, R, State);
}

void TuxWinXPLookAndFeelPainter::PaintFilterDropDownButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State,
                                                           bool IsActive) const {
  if (HTHEME T = ThemeOf(tckComboBox))
    DrawPart(Canvas, T, CP_DROPDOWNBUTTON, ControlStates[State], R);
  else
    TuxStandardLookAndFeelPainter::PaintFilterDropDownButton(Canvas, R, State, IsActive);
}

void TuxWinXPLookAndFeelPainter::PaintTab(TuxCanvas* Canvas, const TRect& R, TuxBorders Borders,
                                          const AnsiString& Text, TuxButtonState State, bool Vertical, TFont* Font,
                                          TColor TextColor, TColor, bool ShowPrefix) const {
  HTHEME T = ThemeOf(tckTab);
  // Without a tab theme nothing is drawn here.
  if (!T || uxIsRectEmpty(R)) return;
  const int S = ControlStates[State];
  const int W = uxRectWidth(R), H = uxRectHeight(R);
  // The platform draws only horizontal tabs: a vertical one is drawn lying
  // on its side in a bitmap of exchanged size (its closed edge at the top,
  // the top of R at the right) and turned back into R.
  std::unique_ptr<TBitmap> Bitmap;
  std::unique_ptr<TuxCanvas> BitmapCanvas;
  TuxCanvas* C = Canvas;
  // Box is the part of the surface that may be painted, D the rectangle the theme is asked to
  // fill. Making D larger than Box pushes the tab's own edges out of sight on the sides that
  // should have no border.
  TRect Box = R, D = R;
  if (Vertical) {
    Bitmap = std::make_unique<TBitmap>();
    Bitmap->SetSize(W, H);
    // The surface beneath the tab is copied first, because the themed tab does not cover its
    // corners; they come back unchanged with the final Draw.
    Bitmap->Canvas()->CopyRect(uxRect(0, 0, W, H), Canvas->Canvas(), R);
    uxRotateBitmap(Bitmap.get(), uxtrClockwise);
    BitmapCanvas = std::make_unique<TuxCanvas>(Bitmap->Canvas());
    C = BitmapCanvas.get();
    // After the turn the width and height are exchanged: a tab 24 wide and 80 high is drawn as 80
    // by 24, at the origin of the bitmap.
    Box = D = uxRect(0, 0, H, W);
    // Turning clockwise brings the top of the tab to the right and its bottom to the left, so a
    // missing top border extends D at the right.
    if (!(Borders & uxbTop)) D.right += 2;
    if (!(Borders & uxbBottom)) D.left -= 2;
  } else {
    if (!(Borders & uxbLeft)) D.left -= 2;
    if (!(Borders & uxbRight)) D.right += 2;
  }
  // A selected tab reaches past its last row, so that it joins the pane; any
  // other tab leaves that row as it was, its own edge there cut off.
  if (State == uxbsPressed) ++D.bottom;
  else --Box.bottom;
  // The last argument clips the drawing to Box, which hides the enlarged parts of D.
  DrawThemeBackground(T, C->Handle(), TABP_TABITEM, S, D, &Box);
  TRect TextR = D;
  // A selected tab was made larger, so its text rectangle is reduced again before the caption is
  // centred.
  if (State == uxbsPressed) {
    if (Vertical) TextR.right -= 2;
    else TextR.bottom -= 2;
  }
  PaintThemedText(C, T, TABP_TABITEM, S, TextR, taCenter, vaCenter, false, false, ShowPrefix, Text, Font, TextColor);
  if (Vertical) {
    // The turn back has to come after the text, so that the caption is turned along with the tab.
    uxRotateBitmap(Bitmap.get(), uxtrCounterClockwise);
    Canvas->Draw(R.left, R.top, Bitmap.get());
  }
}

void TuxWinXPLookAndFeelPainter::PaintTabBorder(TuxCanvas* Canvas, const TRect& R, TuxBorder Border,
                                                TuxBorders Borders, bool Vertical) const {
  // A themed tab is drawn complete with its edges by PaintTab, so separate borders are needed only
  // for the standard look.
  if (!ThemeOf(tckTab)) TuxStandardLookAndFeelPainter::PaintTabBorder(Canvas, R, Border, Borders, Vertical);
}

void TuxWinXPLookAndFeelPainter::PaintTabArea(TuxCanvas* Canvas, const TRect& R, TuxBorders Borders,
                                              bool Vertical) const {
  HTHEME T = ThemeOf(tckTab);
  if (!T) {
    TuxStandardLookAndFeelPainter::PaintTabArea(Canvas, R, Borders, Vertical);
    return;
  }
  const HDC DC = Canvas->Handle();
  // Starts as R itself, so the enlargement below comes to 0 if the call for the content rectangle
  // fails.
  RECT C = R;
  GetThemeBackgroundContentRect(T, DC, TABP_PANE, 0, R, C);
  // The pane reaches past R on its far sides, so its edges there stay outside.
  TRect D = R;
  if (Vertical) {
    D.bottom += (C.top - R.top) + (R.bottom - C.bottom);
    D.right += 10;
  } else {
    // With margins of 2 at the left and right, an area of 200 by 100 is drawn as 204 by 110 and
    // clipped to R, so the edges at the right and bottom fall outside it.
    D.right += (C.left - R.left) + (R.right - C.right);
    D.bottom += 10;
  }
  DrawThemeBackground(T, DC, TABP_PANE, 0, D, &R);
}

void TuxWinXPLookAndFeelPainter::PaintIndicatorItem(TuxCanvas* Canvas, const TRect& R, TuxIndicatorKind Kind,
                                                    TColor BkColor,
                                                    const TuxDrawBackgroundEvent& OnDrawBackground) const {
  // Runs on the flat painter's object, so the header inside is the flat one even though this
  // painter has a themed header.
  TuxFlatLookAndFeelPainter::Instance()->PaintIndicatorItem(Canvas, R, Kind, BkColor, OnDrawBackground);
}

void TuxWinXPLookAndFeelPainter::PaintScrollBarPart(TuxCanvas* Canvas, bool Horizontal, const TRect& R,
                                                    TuxScrollBarHitPart Part, TuxButtonState State) const {
  HTHEME T = ThemeOf(tckScrollBar);
  if (!T) {
    TuxStandardLookAndFeelPainter::PaintScrollBarPart(Canvas, Horizontal, R, Part, State);
    return;
  }
  // Unlike the standard look, a disabled thumb is still drawn here, in the theme's disabled state.
  if (uxIsRectEmpty(R)) return;
  switch (Part) {
    case shpLineUp:
      // Goes through this painter's own arrow method, which finds the scroll bar theme again and
      // draws the themed arrow.
      PaintArrowButton(Canvas, R, State, Horizontal ? adrLeft : adrUp, true);
      break;
    case shpLineDown:
      PaintArrowButton(Canvas, R, State, Horizontal ? adrRight : adrDown, true);
      break;
    case shpThumb:
      DrawPart(Canvas, T, Horizontal ? SBP_THUMBBTNHORZ : SBP_THUMBBTNVERT, ControlStates[State], R);
      // The gripper lies on top of the thumb, so it has to be drawn second.
      DrawPart(Canvas, T, Horizontal ? SBP_GRIPPERHORZ : SBP_GRIPPERVERT, 0, R);
      break;
    case shpPageUp:
      // The track before the thumb is the theme's lower track and the one after it the upper: the
      // names follow the scroll position, not the place on the screen.
      DrawPart(Canvas, T, Horizontal ? SBP_LOWERTRACKHORZ : SBP_LOWERTRACKVERT, ControlStates[State], R);
      break;
    case shpPageDown:
      DrawPart(Canvas, T, Horizontal ? SBP_UPPERTRACKHORZ : SBP_UPPERTRACKVERT, ControlStates[State], R);
      break;
    default:
      TuxStandardLookAndFeelPainter::PaintScrollBarPart(Canvas, Horizontal, R, Part, State);
      break;
  }
}

void TuxWinXPLookAndFeelPainter::PaintCalendarHeader(TuxCanvas* Canvas, const TRect& R, const AnsiString& Text,
                                                     TuxBorders Neighbors, const TuxPaintParams& ViewParams,
                                                     int Arrows, int SideWidth,
                                                     const TuxDrawBackgroundEvent& OnDrawBackground) const {
  PaintHeader(Canvas, R, R, Neighbors, uxAllBorders, uxbsNormal, taCenter, vaCenter, false, false, Text,
              ViewParams.Font, ViewParams.TextColor, ViewParams.Color, OnDrawBackground, !(Neighbors & uxbRight));
  DrawMonthArrows(Canvas, R, Arrows, SideWidth, clWindowText);
}

void TuxWinXPLookAndFeelPainter::PaintToolButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const {
  // The toolbar class has its own state numbers, so its table must not be replaced by the one for
  // other controls.
  if (HTHEME T = ThemeOf(tckToolBar))
    DrawPart(Canvas, T, TP_BUTTON, ToolButtonStates[State], R);
  else
    TuxStandardLookAndFeelPainter::PaintToolButton(Canvas, R, State);
}

void TuxWinXPLookAndFeelPainter::PaintSplitterBorder(TuxCanvas* Canvas, const TRect& R0,
                                                     const TuxPaintParams& ViewParams, bool Horizontal) const {
  TColor C;
  // Both conditions have to hold: the thin border goes with the themed list-view frame, and the
  // colour has to exist. C is set only if the second call succeeds, so it is read only below.
  if (!ThemeOf(tckListView) || !ThemeColor(tckComboBox, CP_DROPDOWNBUTTON, 1, TMT_BORDERCOLOR, C)) {
    TuxStandardLookAndFeelPainter::PaintSplitterBorder(Canvas, R0, ViewParams, Horizontal);
    return;
  }
  // The same colour on both sides gives two plain lines, without the raised edge of the standard
  // splitter.
  PaintFlatSplitterBorder(Canvas, R0, ViewParams, Horizontal, C, C);
}
