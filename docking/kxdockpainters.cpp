// The standard dock painter: flat colours derived from the control's colour,
// one-pixel three-dimensional edges, a two-bar grip instead of caption text,
// and drawn glyphs.
#include "docking/kxdockpainters.h"

#include <algorithm>

#include "docking/kxdockcontrol.h"
#include "docking/kxdockinternal.h"
#include "docking/kxdockmanager.h"
#include "framework/uxgraphics.h"

namespace {

// Draws the parts of a dock control in the plain style and works out the sizes they need. The
// drawing methods ask the virtual colour, font and metric getters at each call, so a derived style
// can change one getter and keep the drawing. Shades come from a percentage mix with black or
// white, and nearly all relief goes through DrawColorEdge, which picks two shades and strokes
// chosen sides. Buttons draw a face first and a glyph over it; tabs and hide-bar buttons draw
// their edges first and then images and captions. Pen, brush and font are left changed on the
// canvas, so each routine sets what it needs before it draws.
int Channel(COLORREF C, int Shift) { return int((C >> Shift) & 255); }

// n / 100 rounded to the nearest integer, halves to the even one.
int RoundHundredth(int N) {
  // Meant for N of zero or more: 150 gives Q = 1 and R = 50, and as 1 is odd the result is 2; 250
  // gives Q = 2, which is even and stays 2.
  int Q = N / 100;
  const int R = N % 100;
  if (R > 50 || (R == 50 && (Q & 1))) ++Q;
  return Q;
}

// System colours such as clBtnFace are indexes, not channel values, so they must be resolved
// before the channels can be split. The mask leaves just the three colour bytes.
COLORREF Rgb(TColor C) { return ColorToRGB(C) & 0xFFFFFF; }

// Made with new, so the caller has to delete the painter.
TkxDockControlPainter* CreateStandard(TkxCustomDockControl* C) { return new TkxDockControlPainter(C); }

void StandardInitColor(TkxDockingManager* M) { M->SetColor(clBtnFace); }

void StandardInitFont(TkxDockingManager* M) {
  // The font is changed between BeginUpdate and EndUpdate as one group; the two calls must stay
  // paired.
  TFont* F = M->Font();
  F->BeginUpdate();
  F->SetCharset(DEFAULT_CHARSET);
  F->SetColor(clBlack);
  F->SetName("MS Sans Serif");
  F->SetPitch(fpDefault);
  F->SetSize(8);
  // Eight points at 96 dpi are 8 * 96 / 72 = 10.67, so 11 pixels. The minus sign is the Windows
  // way to ask for character height without the internal leading.
  F->SetHeight(-11);
  F->SetStyle(TFontStyles());
  F->EndUpdate();
}

// Fills the three colour hooks of the class record, as this style keeps no shared colours. The
// pointers are therefore not null and can be called without a test.
void Nothing() {}

}  // namespace

// Mixes the colour with black, keeping P percent of each channel: a channel of 192 at P = 60 gives
// 11520 / 100, rounded to 115, and at P = 20 it gives 38. The cap at 255 matters for P above 100.
TColor kxDockScaleColor(TColor C, int P) {
  const COLORREF V = Rgb(C);
  auto Ch = [&](int S) { return std::min(255, RoundHundredth(Channel(V, S) * P)); };
  return TColor(RGB(Ch(0), Ch(8), Ch(16)));
}

// Mixes the colour with white: P percent of the colour plus (100 - P) percent of 255. At P = 60
// White is 102, so a channel of 192 becomes 115 + 102 = 217 and black becomes 102. The two terms
// are rounded separately, so their sum is capped at 255.
TColor kxDockFadeColor(TColor C, int P) {
  const COLORREF V = Rgb(C);
  const int White = RoundHundredth(25500 - P * 255);
  auto Ch = [&](int S) { return std::min(255, RoundHundredth(Channel(V, S) * P) + White); };
  return TColor(RGB(Ch(0), Ch(8), Ch(16)));
}

TkxDockControlPainterClass TkxDockControlPainter::Class() {
  // One static record serves every call, so the returned pointer stays valid and is the same each
  // time. The initialisers follow the field order of the struct and must move with it.
  static const TkxDockControlPainterClassInfo Info{"TkxDockControlPainter", &CreateStandard, &StandardInitColor,
                                                   &StandardInitFont, &Nothing, &Nothing, &Nothing};
  return &Info;
}

// ---- colours ----

TColor TkxDockControlPainter::DefaultColor() { return FPaintedControl->Color(); }
// Returns the control's own font object, not a copy, so callers must not alter it.
TFont* TkxDockControlPainter::DefaultFont() { return FPaintedControl->Font(); }

// Enabled arrows take the darkest shade, 20 percent of the base colour; disabled ones take the 60
// percent shade and so stand out less.
TColor TkxDockControlPainter::TabsScrollButtonsSignColor(bool Enabled) {
  return Enabled ? DarkDarkColor(DefaultColor()) : DarkColor(TabColor(true));
}

// These four shades are what DrawColorEdge builds relief from. For a channel of 192 they give 217,
// 242, 115 and 38 in this order.
TColor TkxDockControlPainter::LightColor(TColor C) { return kxDockFadeColor(C, 60); }
TColor TkxDockControlPainter::LightLightColor(TColor C) { return kxDockFadeColor(C, 20); }
TColor TkxDockControlPainter::DarkColor(TColor C) { return kxDockScaleColor(C, 60); }
TColor TkxDockControlPainter::DarkDarkColor(TColor C) { return kxDockScaleColor(C, 20); }

// ---- metrics ----

int TkxDockControlPainter::TabsHeight() {
  // The larger of the room for text and the room for an image wins. With font size 8 the text side
  // is 30; 16-pixel images need 4 + 16 + 8 = 28, so the result stays 30, while 24-pixel images
  // raise it to 36.
  return std::max(DefaultFont()->Size() + 22, 2 * TabVertOffset() + GetImageHeight() + 8);
}

int TkxDockControlPainter::HideBarHeight() {
  // Same scheme with tighter margins: font size 8 gives 28, and 24-pixel images give 4 + 24 + 4 =
  // 32.
  return std::max(DefaultFont()->Size() + 20, 2 * HideBarButtonIndent() + GetImageHeight() + 4);
}

// The thickness of a vertical bar. Its captions are turned, so the font size still counts across
// the bar, but the image now counts with its width.
int TkxDockControlPainter::HideBarWidth() {
  return std::max(DefaultFont()->Size() + 20, 2 * HideBarButtonIndent() + GetImageWidth() + 4);
}

// Zero without an image list, so that images then add nothing to the bar heights. Compare
// GetDefaultImageHeight, which keeps room for 16 pixels.
int TkxDockControlPainter::GetImageHeight() {
  TCustomImageList* I = FPaintedControl->Images();
  return I ? I->Height() : 0;
}

int TkxDockControlPainter::GetImageWidth() {
  TCustomImageList* I = FPaintedControl->Images();
  return I ? I->Width() : 0;
}

// Used for cell lengths, where a cell must keep a usable size even when there is no image list.
int TkxDockControlPainter::GetDefaultImageHeight() {
  TCustomImageList* I = FPaintedControl->Images();
  return I ? I->Height() : 16;
}

int TkxDockControlPainter::GetDefaultImageWidth() {
  TCustomImageList* I = FPaintedControl->Images();
  return I ? I->Width() : 16;
}

// False without an image list, so after a true result Images() can be used without a null test. An
// index of -1 is also rejected.
bool TkxDockControlPainter::IsValidImageIndex(int Index) {
  TCustomImageList* I = FPaintedControl->Images();
  return I && Index >= 0 && Index < I->Count();
}

// Cells follow one another along the bar, so a vertical bar counts image height and a horizontal
// one image width. With the standard spacing of 4 and no list, this is 2 * 4 + 16 = 24.
int TkxDockControlPainter::HideBarCellLength(bool Vertical) {
  return 2 * HideBarButtonSpacing() + (Vertical ? GetDefaultImageHeight() : GetDefaultImageWidth());
}

// ---- class helpers ----

void TkxDockControlPainter::DrawColorEdge(TCanvas* C, TRect R, TColor Color, int EdgeKind, int Sides) {
  // C1 is for the left and top sides, C2 for the right and bottom. Kinds 2 and 3 look raised, 4
  // and 5 sunken, with 3 and 5 the stronger contrast; kind 1 is one dark shade all round, and
  // other kinds use Color itself.
  TColor C1 = Color, C2 = Color;
  switch (EdgeKind) {
    case 1: C1 = C2 = DarkColor(Color); break;
    case 2: C1 = LightColor(Color), C2 = DarkColor(Color); break;
    case 3: C1 = LightLightColor(Color), C2 = DarkDarkColor(Color); break;
    case 4: C1 = DarkColor(Color), C2 = LightColor(Color); break;
    case 5: C1 = DarkDarkColor(Color), C2 = LightLightColor(Color); break;
    default: break;
  }
  // A side is drawn when its own bit, the bit of its pair or kxSideAll is set. The pair and all
  // flags are separate bits, not sums of the single sides, so testing the side's own bit alone
  // would miss them.
  auto Has = [Sides](int Side, int Pair) { return (Sides & (Side | Pair | kxSideAll)) != 0; };
  kxDockPen(C, C1);
  // End points lie one pixel past the edge, which suits GDI lines, as LineTo leaves out its last
  // pixel. Right and bottom are stroked last, so where all sides are drawn the top-right and
  // bottom-left corners take C2.
  if (Has(kxSideLeft, kxSideLeftTop)) kxDockLine(C, R.left, R.bottom - 1, R.left, R.top - 1);
  if (Has(kxSideTop, kxSideLeftTop)) kxDockLine(C, R.left, R.top, R.right, R.top);
  kxDockPen(C, C2);
  if (Has(kxSideRight, kxSideRightBottom)) kxDockLine(C, R.right - 1, R.top, R.right - 1, R.bottom);
  if (Has(kxSideBottom, kxSideRightBottom)) kxDockLine(C, R.right - 1, R.bottom - 1, R.left - 1, R.bottom - 1);
}

void TkxDockControlPainter::DrawImage(TCanvas* C, TCustomImageList* Images, TRect R, int Index) {
  // Only the top-left corner of R is used; the image is neither scaled nor centred here, so
  // callers work out the position first.
  if (Images) Images->Draw(C, R.left, R.top, Index, true);
}

bool TkxDockControlPainter::RectInRect(const TRect& Inner, const TRect& Outer) {
  // Tests two opposite corners, which is enough for upright rectangles. Inner.right and
  // Inner.bottom lie one past the last pixel, and that very point is tested.
  return kxPtInRect(Outer, TPoint(Inner.left, Inner.top)) && kxPtInRect(Outer, TPoint(Inner.right, Inner.bottom));
}

void TkxDockControlPainter::RotateBitmap(TBitmap* Bitmap, int Direction) {
  // Clamped before the cast, so -1 becomes 0 and 7 becomes 3. The numbers are passed on as they
  // are, so they must agree with the order of TuxTextRotation.
  uxRotateBitmap(Bitmap, TuxTextRotation(std::clamp(Direction, 0, 3)));
}

void TkxDockControlPainter::DrawCaptionLine(TCanvas* C, const AnsiString& Text, TRect R, TFont* Font,
                                            TColor Color) {
  // A clear brush keeps the background already painted visible behind the letters. The style is
  // set to solid at the end, whatever it was before.
  C->Brush()->SetStyle(bsClear);
  C->SetFont(Font);
  // Set after SetFont, because choosing a font brings that font's own colour with it.
  C->Font()->SetColor(Color);
  TRect Rc = R;
  C->TextRect(Rc, Text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  C->Brush()->SetStyle(bsSolid);
}

void TkxDockControlPainter::DrawFittedCaptionLine(TCanvas* C, const AnsiString& Text, TRect R, TFont* Font,
                                                  TColor Color) {
  // The font must be on the canvas before any measuring, since both the text width and the text
  // metrics depend on it.
  C->SetFont(Font);
  const int Width = R.right - R.left;
  // Captions that fit take the ordinary path; all the work below is for those that are too long.
  if (kxTextWidth(C, Text) <= Width) {
    DrawCaptionLine(C, Text, R, Font, Color);
    return;
  }
  TEXTMETRICA M{};
  GetTextMetricsA(C->Handle(), &M);
  // Dots of D pixels, D apart, after a gap of D: six D wide in all.
  const int D = std::max(1, int(M.tmHeight) / 14);
  std::size_t Kept = 0;
  for (std::size_t i = 0; i < Text.size();) {
    // Steps over a double-byte character as a unit, so the cut never leaves half of one. A lead
    // byte at the very end of the text counts as a single byte.
    const std::size_t Next = i + (IsDBCSLeadByte(Text[i]) && i + 1 < Text.size() ? 2 : 1);
    // Measures the whole prefix each time and keeps room for the dots: with Width 40 and D 1 the
    // kept text may be at most 34 wide. Kept stays 0 if not even the first character fits, and
    // then just dots are drawn.
    if (kxTextWidth(C, Text.substr(0, Next)) + 6 * D > Width) break;
    Kept = Next;
    i = Next;
  }
  const AnsiString Head = Text.substr(0, Kept);
  C->Brush()->SetStyle(bsClear);
  C->Font()->SetColor(Color);
  TRect Rc = R;
  C->TextRect(Rc, Head, DT_SINGLELINE | DT_VCENTER);
  // On the baseline of the text as DT_VCENTER places it, clipped to R.
  const int Base = R.top + (R.bottom - R.top - int(M.tmHeight)) / 2 + int(M.tmAscent);
  int X = R.left + kxTextWidth(C, Head) + D;
  // FillRect needs a solid brush again, in the text colour this time.
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color);
  for (int k = 0; k < 3; ++k, X += 2 * D) {
    // A dot is cut at the right edge of R and dropped if nothing is left of it. Vertically it is
    // all or nothing: a dot that sticks out above or below R is not drawn.
    const TRect Dot = kxRect(X, Base - D, std::min(X + D, int(R.right)), Base);
    if (Dot.right > Dot.left && Dot.top >= R.top && Dot.bottom <= R.bottom) C->FillRect(Dot);
  }
}

// ---- border and caption ----

void TkxDockControlPainter::DrawBorder(TCanvas* C, TRect R) {
  // The strips overlap in the corners, which does no harm as they share one colour. The relief
  // must come after them, since it is drawn on the outermost pixels of the same area.
  const int W = BorderWidth();
  const TColor B = BorderColor();
  kxDockFill(C, kxRect(R.left, R.top, R.left + W, R.bottom), B);
  kxDockFill(C, kxRect(R.left, R.bottom - W, R.right, R.bottom), B);
  kxDockFill(C, kxRect(R.right - W, R.top, R.right, R.bottom), B);
  kxDockFill(C, kxRect(R.left, R.top, R.right, R.top + W), B);
  // Two calls are used to mix kinds: the strong light shade on the left and top, the milder dark
  // one on the right and bottom. The shades derive from DefaultColor, not BorderColor.
  DrawColorEdge(C, R, DefaultColor(), 3, kxSideLeftTop);
  DrawColorEdge(C, R, DefaultColor(), 2, kxSideRightBottom);
}

void TkxDockControlPainter::DrawCaption(TCanvas* C, TRect R, bool IsActive) { kxDockFill(C, R, CaptionColor(IsActive)); }

void TkxDockControlPainter::DrawCaptionSeparator(TCanvas* C, TRect R) { kxDockFill(C, R, BorderColor()); }

void TkxDockControlPainter::DrawCaptionText(TCanvas* C, TRect R, bool IsActive) {
  // Draws the grip, two raised bars along the caption, each 3 pixels thick with a 1-pixel gap. In
  // a horizontal caption from 0 to 16, Y is 8 and the bars cover rows 4 to 6 and 8 to 10.
  TRect Bar1, Bar2;
  if (FPaintedControl->IsCaptionVertical()) {
    // R is what the caller leaves for the grip and may have no length; bars with swapped ends must
    // not be drawn.
    if (R.top >= R.bottom) return;
    const int X = R.left + (R.right - R.left) / 2;
    Bar1 = kxRect(X - 4, R.top, X - 1, R.bottom);
    Bar2 = kxRect(X, R.top, X + 3, R.bottom);
  } else {
    if (R.left >= R.right) return;
    const int Y = R.top + (R.bottom - R.top) / 2;
    Bar1 = kxRect(R.left, Y - 4, R.right, Y - 1);
    Bar2 = kxRect(R.left, Y, R.right, Y + 3);
  }
  const TColor Base = CaptionColor(IsActive);
  for (const TRect& B : {Bar1, Bar2}) {
    DrawColorEdge(C, B, Base, 3, kxSideLeftTop);
    DrawColorEdge(C, B, Base, 2, kxSideRightBottom);
  }
}

void TkxDockControlPainter::DrawCaptionButton(TCanvas* C, TRect R, bool IsActive, bool IsDown, bool IsHot) {
  const TColor Base = CaptionColor(IsActive);
  // Sunken only while the button is down and the pointer is on it; with either missing it is drawn
  // raised.
  if (IsDown && IsHot) {
    DrawColorEdge(C, R, Base, 5, kxSideAll);
    // The second edge goes one pixel further in, giving a two-pixel relief on two of the sides.
    R = kxRect(R.left + 1, R.top + 1, R.right - 1, R.bottom - 1);
    DrawColorEdge(C, R, Base, 4, kxSideLeftTop);
  } else {
    DrawColorEdge(C, R, Base, 3, kxSideAll);
    R = kxRect(R.left + 1, R.top + 1, R.right - 1, R.bottom - 1);
    DrawColorEdge(C, R, Base, 2, kxSideRightBottom);
  }
}

void TkxDockControlPainter::DrawCaptionCloseButton(TCanvas* C, TRect R, bool IsActive, bool IsDown, bool IsHot,
                                                   bool) {
  DrawCaptionButton(C, R, IsActive, IsDown, IsHot);
  // Moves the glyph with the pressed face. The condition must match the one in DrawCaptionButton,
  // or the glyph would shift on a raised button.
  if (IsDown && IsHot) R = kxOffsetRect(R, 1, 1);
  kxDockPen(C, CaptionSignColor(IsActive, IsDown, IsHot));
  const int L = R.left, T = R.top, Rt = R.right, B = R.bottom;
  // On a 12-pixel button the strokes run from (2,2) towards (9,9) and from (8,2) towards (1,9).
  // With the end pixel left out both cover columns and rows 2 to 8, so the cross is symmetric;
  // changing one end point alone would skew it.
  kxDockLine(C, L + 2, T + 2, Rt - 3, B - 3);
  kxDockLine(C, Rt - 4, T + 2, L + 1, B - 3);
}

void TkxDockControlPainter::DrawCaptionHideButton(TCanvas* C, TRect R, bool IsActive, bool IsDown, bool IsHot,
                                                  bool AutoHide) {
  DrawCaptionButton(C, R, IsActive, IsDown, IsHot);
  if (IsDown && IsHot) R = kxOffsetRect(R, 1, 1);
  kxDockPen(C, CaptionSignColor(IsActive, IsDown, IsHot));
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(CaptionColor(IsActive));
  const int L = R.left, T = R.top, Rt = R.right, B = R.bottom;
  // The glyph is a pin. With AutoHide it lies on its side with the needle to the left; otherwise
  // it stands with the needle down. The rectangle is filled with the caption colour, and the extra
  // line beside it thickens one side of the body.
  if (AutoHide) {
    C->Rectangle(L + 4, T + 3, Rt - 3, B - 4);
    kxDockLine(C, L + 4, T + 2, L + 4, B - 3);
    kxDockLine(C, L + 4, B - 6, Rt - 3, B - 6);
    kxDockLine(C, L + 2, T + 5, L + 4, T + 5);
  } else {
    C->Rectangle(L + 3, T + 2, Rt - 4, B - 5);
    kxDockLine(C, L + 2, B - 6, Rt - 3, B - 6);
    kxDockLine(C, Rt - 6, T + 2, Rt - 6, B - 5);
    kxDockLine(C, L + 5, B - 5, L + 5, B - 3);
  }
}

void TkxDockControlPainter::DrawMaximizeTriangle(TCanvas* C, TRect R, bool IsActive, bool IsDown, bool IsHot,
                                                 bool Maximized) {
  if (IsDown && IsHot) R = kxOffsetRect(R, 1, 1);
  const TColor Sign = CaptionSignColor(IsActive, IsDown, IsHot);
  kxDockPen(C, Sign);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Sign);
  const int L = R.left, T = R.top, Rt = R.right, B = R.bottom;
  TPoint P1, P2;
  // The side container decides the axis: up and down in a vertical one, left and right otherwise.
  // A null SideContainer makes the cast null and takes the second branch.
  if (dynamic_cast<TkxVertContainerDockSite*>(FPaintedControl->SideContainer())) {
    P1 = Maximized ? TPoint(Rt - 4, T + 2) : TPoint(Rt - 4, B - 4);
    P2 = Maximized ? TPoint(L + 2, T + 2) : TPoint(L + 2, B - 4);
  } else {
    P1 = Maximized ? TPoint(L + 2, T + 2) : TPoint(Rt - 4, T + 2);
    P2 = Maximized ? TPoint(L + 2, B - 4) : TPoint(Rt - 4, B - 4);
  }
  // The apex is fixed at offset 5, the middle of the base that runs from 2 to 8 on a 12-pixel
  // button. In a vertical container the triangle points down when maximized and up when not;
  // otherwise it points right and left.
  const TPoint Pts[] = {P1, P2, TPoint(L + 5, T + 5)};
  C->Polygon(Pts, 3);
}

void TkxDockControlPainter::DrawCaptionMaximizeButton(TCanvas* C, TRect R, bool IsActive, bool IsDown, bool IsHot,
                                                      bool Maximized) {
  // The face goes first, as it would otherwise cover the rim of the glyph area. The triangle gets
  // the unshifted R and applies the pressed offset itself.
  DrawCaptionButton(C, R, IsActive, IsDown, IsHot);
  DrawMaximizeTriangle(C, R, IsActive, IsDown, IsHot, Maximized);
}

void TkxDockControlPainter::DrawClient(TCanvas* C, TRect R) { kxDockFill(C, R, DefaultColor()); }

// ---- tabs ----

void TkxDockControlPainter::DrawTabs(TCanvas* C, TRect R, TRect ActiveTabRect, TkxTabContainerTabsPosition Pos) {
  // Call this before DrawTab: the lines below run across the whole bar, and the active tab's own
  // fill then covers them, so that the tab joins the page.
  kxDockFill(C, R, TabsColor());
  const TColor Base = TabColor(true);
  TRect E = R;
  if (Pos == tctpBottom) {
    E.top = R.top + 1;
    DrawColorEdge(C, E, Base, 3, kxSideTop);
    E = R;
    // The dark line starts at the top row of the active tab, with a milder one right under it. Top
    // sides take the first shade of the pair, so kind 5 is dark here.
    E.top = ActiveTabRect.top;
    DrawColorEdge(C, E, Base, 5, kxSideTop);
    E.top += 1;
    DrawColorEdge(C, E, Base, 4, kxSideTop);
  } else {
    E.bottom = R.bottom - 1;
    // Bottom sides take the second shade of the pair, so the same kinds turn round: 3 and 2 give
    // dark lines, and 5 gives the light line at the foot of the active tab.
    DrawColorEdge(C, E, Base, 3, kxSideBottom);
    E.bottom -= 1;
    DrawColorEdge(C, E, Base, 2, kxSideBottom);
    E = R;
    E.bottom = ActiveTabRect.bottom;
    DrawColorEdge(C, E, Base, 5, kxSideBottom);
  }
}

void TkxDockControlPainter::DrawTab(TCanvas* C, TkxCustomDockControl* AControl, TRect R, bool IsActive,
                                   TkxTabContainerTabsPosition Pos) {
  const TColor Base = TabColor(true);
  // Inactive tabs are not filled and show the bar colour. The active one is filled to cover the
  // lines that DrawTabs left across its rectangle.
  if (IsActive) kxDockFill(C, R, Base);
  const int L = R.left, T = R.top, Rt = R.right, B = R.bottom;
  if (Pos == tctpBottom) {
    kxDockPen(C, LightLightColor(Base));
    // An inactive tab begins two rows lower, leaving the two dark rows of DrawTabs whole; the
    // active one reaches its top row and breaks them.
    kxDockLine(C, L, IsActive ? T : T + 2, L, B - 2);
    kxDockPen(C, DarkDarkColor(Base));
    // The shape has cut corners, two pixels each. The last point lies one pixel beyond the wanted
    // end, because GDI's Polyline leaves out its final pixel.
    const TPoint P1[] = {{L, B - 2}, {L + 2, B}, {Rt - 3, B}, {Rt - 1, B - 2}, {Rt - 1, IsActive ? T - 1 : T + 1}};
    C->Polyline(P1, 5);
    kxDockPen(C, DarkColor(Base));
    const TPoint P2[] = {{L + 1, B - 2}, {L + 2, B - 1}, {Rt - 3, B - 1}, {Rt - 2, B - 2}, {Rt - 2, IsActive ? T - 1 : T + 1}};
    C->Polyline(P2, 5);
  } else {
    kxDockPen(C, LightLightColor(Base));
    const TPoint P1[] = {{L, B - 1}, {L, T + 2}, {L + 2, T}, {Rt - 3, T}, {Rt - 1, T + 2}};
    C->Polyline(P1, 5);
    kxDockPen(C, DarkDarkColor(Base));
    kxDockLine(C, Rt - 1, T + 2, Rt - 1, IsActive ? B : B - 1);
    kxDockPen(C, DarkColor(Base));
    kxDockLine(C, Rt - 2, T + 1, Rt - 2, IsActive ? B : B - 1);
  }
  // Content comes last so that the fill and the edges cannot cover it.
  DrawTabContent(C, AControl, R, IsActive, Pos);
}

void TkxDockControlPainter::DrawTabContent(TCanvas* C, TkxCustomDockControl* AControl, TRect R, bool IsActive,
                                          TkxTabContainerTabsPosition) {
  R.left += TabHorizOffset();
  // The index belongs to AControl, but the image list is that of the painted control, for which
  // IsValidImageIndex checks it.
  if (IsValidImageIndex(AControl->ImageIndex())) {
    const int Top = R.top + (R.bottom - R.top - GetImageHeight()) / 2;
    const TRect Img = kxRect(R.left, Top, R.left + GetImageWidth(), Top + GetImageHeight());
    // An image that does not fit is left out and its room goes to the caption. With offset 4 and
    // 16-pixel images, a tab starting at 0 has its image at 4 to 20 and its text from 24.
    if (RectInRect(Img, R)) {
      DrawImage(C, FPaintedControl->Images(), Img, AControl->ImageIndex());
      R.left = Img.right + TabHorizOffset();
    }
  }
  DrawCaptionLine(C, AControl->Caption(), R, TabFont(IsActive), TabFontColor(IsActive));
}

void TkxDockControlPainter::DrawTabsScrollButton(TCanvas* C, TRect R, bool IsDown, bool IsHot, bool Enabled,
                                                 TkxTabContainerTabsPosition) {
  const TColor Base = TabsScrollButtonsColor();
  // Unlike a caption button, this face also needs Enabled to look sunken.
  if (IsDown && IsHot && Enabled) {
    DrawColorEdge(C, R, Base, 5, kxSideAll);
    R = kxRect(R.left + 1, R.top + 1, R.right - 1, R.bottom - 1);
    DrawColorEdge(C, R, Base, 4, kxSideLeftTop);
  } else {
    DrawColorEdge(C, R, Base, 3, kxSideAll);
    R = kxRect(R.left + 1, R.top + 1, R.right - 1, R.bottom - 1);
    DrawColorEdge(C, R, Base, 2, kxSideRightBottom);
  }
}

void TkxDockControlPainter::DrawTabsNextButton(TCanvas* C, TRect R, bool IsDown, bool IsHot, bool Enabled,
                                               TkxTabContainerTabsPosition Pos) {
  DrawTabsScrollButton(C, R, IsDown, IsHot, Enabled, Pos);
  // Steps inside the outer edge so that the arrow is laid out within the face. The previous button
  // does the same and differs only in the direction flag.
  R = kxRect(R.left + 1, R.top + 1, R.right - 1, R.bottom - 1);
  if (IsDown && IsHot) R = kxOffsetRect(R, 1, 1);
  kxDockScrollTriangle(C, R, true, TabsScrollButtonsSignColor(Enabled), true);
}

void TkxDockControlPainter::DrawTabsPrevButton(TCanvas* C, TRect R, bool IsDown, bool IsHot, bool Enabled,
                                               TkxTabContainerTabsPosition Pos) {
  DrawTabsScrollButton(C, R, IsDown, IsHot, Enabled, Pos);
  R = kxRect(R.left + 1, R.top + 1, R.right - 1, R.bottom - 1);
  if (IsDown && IsHot) R = kxOffsetRect(R, 1, 1);
  kxDockScrollTriangle(C, R, false, TabsScrollButtonsSignColor(Enabled), true);
}

// ---- hide bars ----

void TkxDockControlPainter::DrawHideBar(TCanvas* C, TRect R, TkxAutoHidePosition) { kxDockFill(C, R, HideBarColor()); }

void TkxDockControlPainter::DrawHideBarButton(TCanvas* C, TkxCustomDockControl* AControl, TRect R,
                                              TkxAutoHidePosition Pos) {
  const TColor Base = HideBarButtonColor();
  // Each position leaves one side open, the one facing its edge of the window: a left bar has no
  // left line, a top bar no top line. Only edges are drawn, so the face keeps what was painted
  // before.
  switch (Pos) {
    case ahpLeft:
      DrawColorEdge(C, R, Base, 3, kxSideTop);
      DrawColorEdge(C, R, Base, 2, kxSideRightBottom);
      break;
    case ahpTop:
      DrawColorEdge(C, R, Base, 3, kxSideLeft);
      DrawColorEdge(C, R, Base, 2, kxSideRightBottom);
      break;
    case ahpRight:
      DrawColorEdge(C, R, Base, 3, kxSideLeftTop);
      DrawColorEdge(C, R, Base, 2, kxSideBottom);
      break;
    default:
      DrawColorEdge(C, R, Base, 3, kxSideLeftTop);
      DrawColorEdge(C, R, Base, 2, kxSideRight);
      break;
  }
  DrawHideBarButtonContent(C, AControl, R, Pos);
}

void TkxDockControlPainter::DrawHideBarButtonContent(TCanvas* C, TkxCustomDockControl* AControl, TRect R,
                                                     TkxAutoHidePosition Pos) {
  const bool Vertical = Pos == ahpLeft || Pos == ahpRight;
  const int ImageCell = HideBarCellLength(Vertical);
  const TColor Base = HideBarButtonColor();
  auto Separator = [&](const TRect& CellR) {
    DrawColorEdge(C, CellR, Base, 2, Vertical ? kxSideBottom : kxSideRight);
  };
  // Takes a cell off the start and shrinks From to what remains: a vertical R from 0 to 100 with
  // cell 24 yields 0 to 24 and leaves 24 to 100. The length is not checked, so R must have room
  // for a cell per inactive page.
  auto CutStart = [&](TRect& From, int Cell) {
    TRect Cut = From;
    if (Vertical) {
      Cut.bottom = Cut.top + Cell;
      From.top = Cut.bottom;
    } else {
      Cut.right = Cut.left + Cell;
      From.left = Cut.right;
    }
    return Cut;
  };
  auto CutEnd = [&](TRect& From, int Cell) {
    TRect Cut = From;
    if (Vertical) {
      Cut.top = Cut.bottom - Cell;
      From.bottom = Cut.top;
    } else {
      Cut.left = Cut.right - Cell;
      From.right = Cut.left;
    }
    return Cut;
  };
  // An inactive page shows its image or its caption, never both; the active page, drawn further
  // down, can show both.
  auto DrawCell = [&](TkxCustomDockControl* Child, const TRect& CellR) {
    if (IsValidImageIndex(Child->ImageIndex())) DrawHideBarButtonImage(C, Child, CellR);
    else DrawHideBarButtonText(C, Child, CellR, Pos);
  };
  TkxCustomDockControl* Main = AControl;
  auto* Tab = dynamic_cast<TkxTabContainerDockSite*>(AControl);
  bool AfterActive = false;
  if (Tab) {
    Main = Tab->ActiveChild();
    // Without an active child A is -1, so all valid children land in After and are laid out from
    // the end.
    const int A = Main ? Main->DockIndex() : -1;
    std::vector<TkxCustomDockControl*> Before, After;
    for (int i = 0; i < Tab->ChildCount(); ++i) {
      TkxCustomDockControl* Ch = Tab->Children(i);
      // Children that are not valid get no cell, so a caller that sizes the button must leave them
      // out too.
      if (!Tab->IsValidChild(Ch) || i == A) continue;
      (i < A ? Before : After).push_back(Ch);
    }
    AfterActive = !After.empty();
    // Pages before the active one are cut from the start and those after it from the end, which
    // keeps the child order and leaves the middle to the active page. With cell 24, R from 0 to
    // 200, one page before and two after, the active page gets 24 to 152.
    for (std::size_t k = 0; k < Before.size(); ++k) {
      const TRect CellR = CutStart(R, ImageCell);
      DrawCell(Before[k], CellR);
      if (k + 1 < Before.size() || Main || !After.empty()) Separator(CellR);
    }
    // Cut from the end, the last child first; each but the last is followed by another.
    for (std::size_t k = After.size(); k-- > 0;) {
      const TRect CellR = CutEnd(R, ImageCell);
      DrawCell(After[k], CellR);
      if (k + 1 < After.size()) Separator(CellR);
    }
    if (!Main) return;
  }
  // Kept before the image cell is cut from R, because the separator belongs at the end of the
  // whole active part.
  TRect Part = R;
  if (IsValidImageIndex(Main->ImageIndex())) {
    const TRect CellR = CutStart(R, ImageCell);
    DrawHideBarButtonImage(C, Main, CellR);
  }
  DrawHideBarButtonText(C, Main, R, Pos);
  if (Tab && AfterActive) Separator(Part);
}

void TkxDockControlPainter::DrawHideBarButtonImage(TCanvas* C, TkxCustomDockControl* AControl, TRect R) {
  // Checked here as well, because the method is public and virtual and can be called without the
  // test its callers make.
  if (!IsValidImageIndex(AControl->ImageIndex())) return;
  // Centred with the real image size: a 16-pixel image in a 24-pixel cell starts 4 pixels in.
  const int X = R.left + (R.right - R.left - GetImageWidth()) / 2;
  const int Y = R.top + (R.bottom - R.top - GetImageHeight()) / 2;
  DrawImage(C, FPaintedControl->Images(), kxRect(X, Y, X + GetImageWidth(), Y + GetImageHeight()),
            AControl->ImageIndex());
}

void TkxDockControlPainter::DrawHideBarButtonText(TCanvas* C, TkxCustomDockControl* AControl, TRect R,
                                                  TkxAutoHidePosition Pos) {
  // The inset keeps the text clear of edges and separators. A cell that has run out of room
  // becomes empty or inverted here and is skipped, before its size is used for a bitmap.
  R = kxRect(R.left + 2, R.top + 2, R.right - 2, R.bottom - 2);
  if (R.right <= R.left || R.bottom <= R.top) return;
  if (Pos == ahpTop || Pos == ahpBottom) {
    DrawFittedCaptionLine(C, AControl->Caption(), R, HideBarButtonFont(), HideBarButtonFontColor());
    return;
  }
  const int W = R.right - R.left, H = R.bottom - R.top;
  TBitmap B;
  // Width and height are swapped: an area 24 wide and 96 high is drawn as a 96 by 24 bitmap, and
  // the quarter turn brings it back to 24 by 96.
  B.SetSize(H, W);
  // The bitmap covers what lies under it, so it is filled with the button colour first, and that
  // must match the face around it.
  kxDockFill(B.Canvas(), kxRect(0, 0, H, W), HideBarButtonColor());
  DrawFittedCaptionLine(B.Canvas(), AControl->Caption(), kxRect(0, 0, H, W), HideBarButtonFont(),
                        HideBarButtonFontColor());
  // Clockwise for left and right bars alike, so the caption reads from top to bottom on both.
  RotateBitmap(&B, 2);
  C->Draw(R.left, R.top, &B);
}
