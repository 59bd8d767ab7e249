// The Office 2003 bar painter: the flat painter's routines on the Office 2003
// colour table, with tube-shaded toolbars with rounded corners, dotted grips,
// gradient buttons with a dark border, a shaded glyph column in menus and the
// customize mark.
#include <algorithm>

#include "bars/kxbaritems.h"
#include "framework/uxoffice11.h"
#include "platform/controls/stdwnd.h"
#include "platform/win/system.h"

namespace {

// Empty or inverted rectangles are skipped, so callers may pass strips worked out by subtraction
// without testing them. A separator line from left + 3 to right - 4, for instance, simply vanishes
// on a bar seven pixels wide or less.
void OfficeFill(HDC DC, const TRect& R, HBRUSH Brush) {
  if (R.right > R.left && R.bottom > R.top) FillRect(DC, &R, Brush);
}

void OfficeFillColor(HDC DC, const TRect& R, TColor Color) {
  if (R.right > R.left && R.bottom > R.top) FillRectWithColor(DC, R, Color);
}

void OfficePixel(HDC DC, int X, int Y, TColor Color) { SetPixel(DC, X, Y, ColorToRGB(Color)); }

TColor Blend(TColor A, TColor B) { return MixColorsByPercent(A, B, 50); }

// Falls back to the shared menu brush when there is no control, no parent bar or no item brush, so
// the result can go straight to a fill. The brush is borrowed, and the callers here do not delete
// it.
HBRUSH OfficeBarBrush(TkxBarItemControl* Control) {
  TCustomkxBarControl* bar = Control ? Control->Parent() : nullptr;
  HBRUSH b = bar ? bar->ItemBrush() : nullptr;
  return b ? b : Office11MenuBrush;
}

bool OfficeInMenu(TkxBarItemControl* Control) {
  return Control && Control->Parent() && Control->Parent()->IsMenuWindow();
}

// The cast gives null for a null bar as well as for a bar of another class, so the two tests below
// answer false for both instead of failing.
TkxBarControl* OfficeToolbar(TCustomkxBarControl* Bar) { return dynamic_cast<TkxBarControl*>(Bar); }

bool OfficeIsMainMenu(TCustomkxBarControl* Bar) {
  TkxBarControl* t = OfficeToolbar(Bar);
  return t && t->Bar() && t->Bar()->IsMainMenu();
}

// True implies that the bar is a TkxBarControl with a bar object. DrawMarkFrame relies on this
// when it uses its toolbar pointer without a further null test.
bool OfficeHasSingleBorder(TCustomkxBarControl* Bar) {
  TkxBarControl* t = OfficeToolbar(Bar);
  return t && t->Bar() && t->Bar()->BorderStyle() == bbsSingle;
}

// A sub item's menu, or an open drop-down button menu with items: the button
// and its menu are shaded as one.
bool OpensChildMenu(const TkxBarItemControlPainter* P, TkxBarItemControl* Control) {
  if (!Control || (Control->Parent() && Control->Parent()->IsQuickCustomizing())) return false;
  // A sub item qualifies whether or not its menu is open, while a button must be dropped down.
  // Callers that shade the open state therefore add their own test, S.Down in DrawButtonFrame and
  // DroppedDown in DrawDropDownButtonArrow.
  if (dynamic_cast<TkxBarSubItemControl*>(Control)) return true;
  auto* b = dynamic_cast<TkxBarButtonControl*>(Control);
  return b && P->HasFlatButtons() && b->DroppedDown() && b->ButtonItem() && b->ButtonItem()->DropDownMenu();
}

// Works out the two ends of a toolbar button's gradient. Selected matters only together with
// DownOrPressed, where it swaps the ends so that a pressed button under the mouse is shaded the
// other way round. In quick customizing both ends are equal, which gives a flat face.
void ButtonGradientColors(TkxBarItemControl* Control, bool DownOrPressed, bool Selected, TColor& C1, TColor& C2) {
  TCustomkxBarControl* bar = Control->Parent();
  if (bar && bar->IsQuickCustomizing()) {
    C1 = C2 = DownOrPressed ? Office11BarFaceColor : Office11HotGradientColor1;
  } else if (!DownOrPressed) {
    C1 = Office11HotGradientColor1;
    C2 = Office11HotGradientColor2;
  } else if (Selected) {
    C1 = Office11DownGradientColor2;
    C2 = Office11DownGradientColor1;
  } else {
    C1 = Office11DownGradientColor1;
    C2 = Office11DownGradientColor2;
    // The comparison is made on resolved RGB values because two different TColor values, such as
    // system colour indexes, can stand for the same colour. When the down gradient would be flat,
    // the hot colour replaces it at both ends.
    if (ColorToRGB(C1) == ColorToRGB(C2)) C1 = C2 = Office11HotColor;
  }
}

// The bar window's own gradient rectangle (window coordinates): the whole
// window less one pixel at both ends across the bar.
TRect BarGradientRect(TCustomkxBarControl* Bar) {
  // Only the size of the window rectangle is used, since the result starts at 0,0. A horizontal
  // bar of 200 by 26 gives {0, 1, 200, 25}, and a vertical one of 26 by 200 gives {1, 0, 25, 200}.
  TRect w = Bar->GetWindowRect();
  TRect r{0, 0, w.Width(), w.Height()};
  if (kxBarIsVerticalToolbar(Bar)) InflateRect(&r, -1, 0);
  else InflateRect(&r, 0, -1);
  return r;
}

// The dock site's colour at a window column of a docked bar.
TColor DockColorAt(TCustomkxBarControl* Bar, int X) {
  // Adding the bar's Left turns a window column into a column of the dock site, whose whole client
  // width carries the gradient. Without a dock site the first dock colour is returned, so callers
  // can blend with the result in either case.
  TkxDockControl* site = Bar->DockControl();
  if (!site) return Office11DockColor1;
  TRect c = site->ClientRect();
  return GradientColorAt(c, X + Bar->Left(), Office11DockColor1, Office11DockColor2, true);
}

// Narrows the clip region to R and hands the earlier state back in Kept and Had. Each call has to
// be paired with kxBarPutBackClipRegion on the same DC. Clipping lets a gradient be computed over
// a whole bar while just the part in R is painted, so partial repaints match their surroundings.
void ClipTo(HDC DC, const TRect& R, HRGN& Kept, bool& Had) {
  Kept = kxBarKeepClipRegion(DC, Had);
  IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
}

}  // namespace

TkxBarItemControlPainterClass TkxBarItemControlOffice11Painter::Instance() {
  // The single painter is built on first use and shared by all callers. It is const and owned
  // here, so nobody may delete the returned pointer.
  static const TkxBarItemControlOffice11Painter p;
  return &p;
}

void TkxBarItemControlOffice11Painter::DrawGripDots(TCustomkxBarControl*, HDC DC, bool Vertical,
                                                    const TRect& R) const {
  DrawOffice11GripDots(DC, R, Vertical);
}

// ---------------------------------------------------------------------------
// buttons

void TkxBarItemControlOffice11Painter::DrawButtonFrame(TkxBarItemControl* Control, HDC DC,
                                                       const TkxBarButtonPaintState& S, const TRect& R, bool FrameFits,
                                                       HBRUSH Brush) const {
  // Paints the background first and the frame second, because the background covers the whole of
  // R, including the pixels the frame will take.
  bool menu = S.PaintKind == kxPaintKindMenu;
  // An empty glyph cell in a selected menu row gets just the plain brush. Leaving here avoids a
  // frame around a cell that has nothing in it.
  if (menu && S.Selected && S.NoGlyph && !S.Down) {
    OfficeFill(DC, R, Brush);
    return;
  }
  bool u = S.Down || S.Selected || S.Pressed;
  TCustomkxBarControl* bar = Control->Parent();
  bool across = kxBarIsVerticalToolbar(bar);
  // This test comes before the ordinary gradient, since an open owner would otherwise match the
  // next branch through S.Down and take the pressed colours instead of the ones it shares with its
  // menu.
  if (S.Down && OpensChildMenu(this, Control)) {
    FillGradientRect(DC, R, Office11OpenDropDownColor1, Office11OpenDropDownColor2, across);
  } else if (!menu && u) {
    TColor c1, c2;
    ButtonGradientColors(Control, S.Down || S.Pressed, S.Selected, c1, c2);
    FillGradientRect(DC, R, c1, c2, across);
  } else {
    FillItemBackground(Control, DC, u, Brush, R);
  }
  // A down item is framed in menus too, but an item that is merely selected is framed here only on
  // a bar. In a menu it falls to the last branch, which needs FrameFits.
  if (S.Down || (S.Selected && !menu)) {
    auto* button = dynamic_cast<TkxBarButtonControl*>(Control);
    // Tells a button whose item is itself in the down state from one that is just being pressed.
    // The first keeps the Office border even without the mouse over it, while the second gets the
    // plain frame brush.
    bool checked = S.Down && button && button->ButtonItem() && button->ButtonItem()->Down();
    if (S.Down && S.DropDownMenu) FrameOpenOwner(bar, DC, Control->GetChildBarControl(), Control, R);
    else if (S.Selected || checked) FrameRectByOffice11Border(DC, R);
    else FrameRect(DC, &R, Office11FrameBrush);
  } else if (FrameFits) {
    FrameItemBackground(Control, DC, u, Brush, R);
  }
}

void TkxBarItemControlOffice11Painter::DrawGlyphCellImage(TkxBarItemControl* Control, HDC DC,
                                                          const TkxBarButtonPaintState& S, int ImageIndex,
                                                          TCustomImageList* Images, TBitmap* Bitmap,
                                                          const TRect& GlyphR, TRect CellR, bool FrameFits,
                                                          HBRUSH Brush) const {
  // The cell shrinks by one pixel on each side so that drawing the image does not touch the frame
  // already there. CellR is a copy, so the caller's rectangle is unchanged.
  if (FrameFits) InflateRect(&CellR, -1, -1);
  // the frame, painted first, is the background
  DrawCellGlyph(Control, DC, S, ImageIndex, Images, Bitmap, GlyphR, CellR, Brush, true, false, false);
}

void TkxBarItemControlOffice11Painter::DrawDropDownArrow(HDC DC, const TRect& R, bool, bool Enabled, bool Selected,
                                                         int) const {
  DrawOffice11MarkTriangle(DC, R, true, Enabled, Selected);
}

void TkxBarItemControlOffice11Painter::DrawStateArrow(HDC DC, const TRect& R, bool Down, bool Enabled, bool Selected,
                                                      bool, int Size, int) const {
  DrawOffice11Triangle(DC, R, Down, Size, Selected, Enabled);
}

void TkxBarItemControlOffice11Painter::GetEditColors(TkxBarItemControl* Control, TColor& TextColor,
                                                     TColor& BkColor) const {
  // A missing control is coloured like a disabled one, so both output colours are set on either
  // path.
  if (Control && Control->IsEnabled()) {
    TextColor = Office11TextColor;
    BkColor = clWindow;
  } else {
    TextColor = Office11DisabledTextColor;
    BkColor = clBtnFace;
  }
}

void TkxBarItemControlOffice11Painter::GetCaptionColors(TkxBarItemControl*, bool Enabled, TColor& ShadowColor,
                                                        TColor& TextColor, bool Flat, bool Selected) const {
  // Disabled is tested first and so wins over selected. A selected caption changes colour only
  // when Flat is false; with Flat set it keeps the normal text colour.
  if (!Enabled) TextColor = Office11DisabledTextColor;
  else if (Selected && !Flat) TextColor = IsWhiteFaceScheme() ? clWhite : Office11SelectedCaptionTextColor;
  else TextColor = Office11TextColor;
  ShadowColor = TextColor;
}

TColor TkxBarItemControlOffice11Painter::GetCaptionMarkColor(TCustomkxBarControl*, int MarkState) const {
  switch (MarkState) {
    case 1: return Office11CaptionMarkHotColor;
    case 2: return Office11CaptionMarkPressedColor;
    default: return Office11CaptionTextColor;
  }
}

void TkxBarItemControlOffice11Painter::DrawDownTriangle(TkxBarItemControl*, HDC DC, int Color, int Size, int Top,
                                                        int Left) const {
  COLORREF c = ColorToRGB(TColor(Color));
  HPEN pen = CreatePen(PS_SOLID, 1, c);
  HBRUSH brush = CreateSolidBrush(c);
  HGDIOBJ op = SelectObject(DC, pen), ob = SelectObject(DC, brush);
  // The apex lies Size / 2 below the top edge, so an odd Size gives a symmetrical arrow. Size 5 at
  // Left 10, Top 4 gives (10,4), (14,4) and (12,6). With Size 4 the apex would sit half a pixel
  // off centre, which is why DrawComboButton rounds its size to an odd number.
  POINT p[3] = {{Left, Top}, {Left + Size - 1, Top}, {Left + Size / 2, Top + Size / 2}};
  Polygon(DC, p, 3);
  // The old pen and brush go back into the DC before the new ones are deleted, because GDI objects
  // must not be deleted while they are selected.
  SelectObject(DC, op);
  SelectObject(DC, ob);
  DeleteObject(pen);
  DeleteObject(brush);
}

void TkxBarItemControlOffice11Painter::DrawMenuButton(TkxBarItemControl* Control, HDC DC, bool Down, bool HasCaption,
                                                      bool Selected, const TRect& R) const {
  // Paints from the outside in: frame, square glyph cell, a two-pixel gap, then the caption area.
  // For R = {0, 0, 120, 22} the inner rectangle is {1, 1, 119, 21}, the cell runs from 1 to 21,
  // the gap from 21 to 23, and the caption text starts at 31.
  TCustomkxBarControl* bar = Control->Parent();
  TRect r = R;
  if (Selected) FrameRectByOffice11Border(DC, r);
  else FrameItemBackground(Control, DC, false, nullptr, r);
  InflateRect(&r, -1, -1);
  TRect g{r.left, r.top, r.left + r.Height(), r.bottom};
  TkxBarButtonPaintState s;
  s.Down = Down;
  s.Selected = Selected;
  s.PaintKind = kxPaintKindMenu;
  // The cell carries a glyph only when the control has one and HasCaption is set. In the other
  // cases it is marked NoGlyph.
  bool captionOnly = !Control->HasGlyph() || !HasCaption;
  s.NoGlyph = captionOnly;
  DrawGlyphButton(Control, DC, g, s, captionOnly, nullptr);
  // A selected row uses the bar's down brush across both the gap and the caption area, so the two
  // fills join without a seam. Without a parent bar OfficeBarBrush supplies the menu brush.
  HBRUSH brush = Selected && bar ? bar->DownBrush() : OfficeBarBrush(Control);
  FillItemBackground(Control, DC, Selected, brush, TRect{g.right, r.top, g.right + 2, r.bottom});
  r.left = g.right + 2;
  FillItemBackground(Control, DC, Selected, brush, r);
  r.left += 8;
  DrawItemCaption(Control, DC, !IsWhiteFaceScheme(), false, false, Selected, Control->IsEnabled(), 0, r,
                  Control->GetCaption());
}

void TkxBarItemControlOffice11Painter::DrawSpinButtonFrame(TkxBarItemControl* Control, HDC DC, bool Pressed,
                                                           bool Selected, bool Enabled, TRect& R) const {
  // Frames the button, then shrinks the caller's R by one pixel on each side and fills it, so on
  // return R is the interior left for the arrow. Selected is tested before Enabled. The brushes
  // are borrowed from the bar, the colour table or the system and are not deleted.
  TCustomkxBarControl* bar = Control->Parent();
  HBRUSH fill;
  if (Selected && bar) {
    FrameRectByOffice11Border(DC, R);
    fill = Pressed ? bar->HotDownBrush() : bar->DownBrush();
  } else if (Enabled) {
    FrameRect(DC, &R, OfficeBarBrush(Control));
    fill = Office11BarFaceBrush;
  } else {
    FrameRectWithColor(DC, R, Office11DisabledTextColor);
    fill = GetSysColorBrush(COLOR_BTNFACE);
  }
  InflateRect(&R, -1, -1);
  OfficeFill(DC, R, fill);
}

void TkxBarItemControlOffice11Painter::GetArrowColors(TkxBarItemControl* Control, int, int& Color, HBRUSH& Brush,
                                                      bool PressedOrDroppedDown, bool Selected, bool Enabled) const {
  // Sets the arrow colour and the brush behind it in order of precedence: disabled, then not
  // selected or without a bar, then selected. The early returns keep the bar's brushes from being
  // asked for when there is no bar.
  TCustomkxBarControl* bar = Control->Parent();
  if (!Enabled) {
    Color = int(Office11DisabledTextColor);
    Brush = GetSysColorBrush(COLOR_BTNFACE);
    return;
  }
  Color = int(Office11TextColor);
  if (!Selected || !bar) {
    Brush = OfficeBarBrush(Control);
    return;
  }
  // The white-face scheme takes precedence over the pressed state. The system highlight text
  // colour is used only for a pressed or open item while no Office 2003 scheme is active.
  if (IsWhiteFaceScheme()) Color = int(clWhite);
  else if (PressedOrDroppedDown && !IsOffice11SchemeActive()) Color = int(clHighlightText);
  Brush = PressedOrDroppedDown ? bar->HotDownBrush() : bar->DownBrush();
}

HBRUSH TkxBarItemControlOffice11Painter::GetButtonBrush(TkxBarItemControl* Control,
                                                        const TkxBarButtonPaintState& S) const {
  // An idle glyph cell in a menu takes the menu's own background brush. Every other state goes to
  // the flat painter, as does a control without a parent or a cell with PlainFace set.
  if (S.PaintKind == kxPaintKindMenu && !S.Selected && !S.Down && !S.PlainFace && Control->Parent())
    return Control->Parent()->BkBrush();
  return TkxBarItemControlFlatPainter::GetButtonBrush(Control, S);
}

// ---------------------------------------------------------------------------
// backgrounds

void TkxBarItemControlOffice11Painter::FillDockBackground(TkxDockControl* DockControl, HDC DC, TColor, HBRUSH,
                                                          const TRect& R, const TRect& SourceR) const {
  TBitmap* cache = DockControl->BackgroundCache();
  // The picture is rebuilt only while the cache is empty, so a change of the site's size or of the
  // dock colours shows up only after the cache has been emptied elsewhere.
  if (cache->Empty()) {
    TRect whole = DockControl->ClientRect();
    // A site without area is left with its cache still empty, so the next call tries again once
    // the site has a size.
    if (whole.Width() <= 0 || whole.Height() <= 0) return;
    cache->SetSize(whole.Width(), whole.Height());
    TColor c1 = Office11DockColor1, c2 = Office11DockColor2;
    if (DockControl->DockingStyle() == dsRight) c2 = c1;
    else if (DockControl->DockingStyle() == dsBottom) c1 = c2;
    // The gradient runs across: every row is the same. The first row is
    // filled and copied down, doubling the rows copied at each step.
    HDC cdc = cache->Canvas()->Handle();
    const int w = whole.Width(), h = whole.Height();
    FillGradientRect(cdc, TRect{0, 0, w, 1}, c1, c2, true);
    // With h = 26 the copies start at rows 1, 2, 4, 8 and 16, and the last is cut to 10 rows by
    // the min. That makes five copies instead of 25. Source and target never overlap, because a
    // copy is at most as tall as the rows already done.
    for (int done = 1; done < h; done *= 2) BitBlt(cdc, 0, done, w, std::min(done, h - done), cdc, 0, 0, SRCCOPY);
  }
  // Only the left and top of SourceR are used. The size comes from R, and nothing is scaled.
  BitBlt(DC, R.left, R.top, R.Width(), R.Height(), cache->Canvas()->Handle(), SourceR.left, SourceR.top, SRCCOPY);
}

void TkxBarItemControlOffice11Painter::FillDockedBarBackground(TCustomkxBarControl* Bar, HDC DC, TColor Color,
                                                               HBRUSH Brush, const TRect& R,
                                                               const TRect& SourceR) const {
  TkxBarControl* t = OfficeToolbar(Bar);
  // The tube shading is kept for single-bordered toolbars that are not the main menu and have no
  // background bitmap. Everything else, including bars that are not toolbars, goes to the flat
  // painter.
  if (!t || !OfficeHasSingleBorder(Bar) || OfficeIsMainMenu(Bar) || t->HasBackgroundBitmap()) {
    TkxBarItemControlFlatPainter::FillDockedBarBackground(Bar, DC, Color, Brush, R, SourceR);
    return;
  }
  TRect g = BarGradientRect(Bar);
  // Moves the gradient from window coordinates to those of the DC. If the window point (3, 5) is
  // to appear at (0, 0), the gradient shifts by (-3, -5). Client area and border are painted in
  // separate calls, and this shift makes their shading line up.
  OffsetRect(&g, R.left - SourceR.left, R.top - SourceR.top);
  HRGN kept;
  bool had;
  ClipTo(DC, R, kept, had);
  FillTubeGradientRect(DC, g, Office11BarColor1, Office11BarColor2, t->IsVertical());
  kxBarPutBackClipRegion(DC, kept, had);
}

void TkxBarItemControlOffice11Painter::FillBarBackground(TCustomkxBarControl* Bar, HDC DC, TColor Color, HBRUSH Brush,
                                                         const TRect& R, const TRect& SourceR) const {
  if (Bar->IsQuickCustomizing() || Bar->HasBackgroundBitmap()) {
    TkxBarItemControlFlatPainter::FillBarBackground(Bar, DC, Color, Brush, R, SourceR);
    return;
  }
  HRGN kept;
  bool had;
  ClipTo(DC, R, kept, had);
  // The gradient spans the whole client area whatever R is, and the clip confines it to R. Using R
  // itself would restart the shading in each repainted piece.
  FillGradientRect(DC, Bar->ClientRect(), Office11BarColor1, Office11BarColor2, false);
  kxBarPutBackClipRegion(DC, kept, had);
}

void TkxBarItemControlOffice11Painter::FillPopupNonClient(TCustomkxBarControl* Bar, HDC DC) const {
  TRect r;
  Bar->GetOwnerEdgeRect(false, r);
  OfficeFill(DC, r, Office11OwnerBandBrush);
}

bool TkxBarItemControlOffice11Painter::BarHasShadow(TCustomkxBarControl* Bar) const {
  // A toolbar has no shadow unless it is shown for quick customizing. Other kinds of bar follow
  // the flat painter.
  if (OfficeToolbar(Bar) && !Bar->IsQuickCustomizing()) return false;
  return TkxBarItemControlFlatPainter::BarHasShadow(Bar);
}

void TkxBarItemControlOffice11Painter::FillMenuBackground(TkxBarSubMenuControl* Menu, HDC DC, TColor Color,
                                                          HBRUSH Brush, const TRect& R) const {
  if (Menu->GetBackgroundBitmap()) {
    TkxBarItemControlFlatPainter::FillMenuBackground(Menu, DC, Color, Brush, R);
    return;
  }
  HRGN kept;
  bool had;
  ClipTo(DC, R, kept, had);
  // The menu is split into up to three columns: the tube-shaded glyph column, an optional flat
  // quick glyph column in the strip's second colour, and the body. With widths 24 and 20 they
  // begin at 0, 24 and 44.
  int w = Menu->GetGlyphColumnWidth(), q = Menu->GetQuickGlyphColumnWidth();
  bool lessUsed = Menu->PaintingLessUsed();
  TColor c1 = lessUsed ? Office11MenuNonRecentSideStripColor1 : Office11MenuSideStripColor1;
  TColor c2 = lessUsed ? Office11MenuNonRecentSideStripColor2 : Office11MenuSideStripColor2;
  // The strip starts at column 0 even if R starts further right, so its shading does not depend on
  // which part is repainted. The clip set above cuts off what lies outside R.
  FillTubeGradientRect(DC, TRect{0, R.top, w, R.bottom}, c1, c2, true);
  if (q) OfficeFillColor(DC, TRect{w, R.top, w + q, R.bottom}, c2);
  // The body starts at R.left when that lies beyond the columns. The caller's brush has
  // precedence, and the menu's own background brush is used when it is null.
  OfficeFill(DC, TRect{std::max(int(R.left), w + q), R.top, R.right, R.bottom}, Brush ? Brush : Menu->BkBrush());
  kxBarPutBackClipRegion(DC, kept, had);
}

// ---------------------------------------------------------------------------
// toolbar frames

void TkxBarItemControlOffice11Painter::GetDockedBarBorders(TCustomkxBarControl* Bar, TRect& Widths) const {
  TkxBarControl* t = OfficeToolbar(Bar);
  GetSingleBorderMargins(t ? t->Bar() : nullptr, Bar ? Bar->DockingStyle() : dsTop, Widths);
}

void TkxBarItemControlOffice11Painter::GetSingleBorderMargins(TkxBar* Bar, TkxBarDockingStyle Style,
                                                              TRect& Margins) const {
  if (Bar && Bar->IsMainMenu()) {
    // The main menu has margins only across its length. Their two pixels match the two-pixel
    // strips that DrawDockedBorder fills for a main menu, so the two places have to change
    // together.
    Margins = Style == dsTop || Style == dsBottom ? TRect{0, 2, 0, 2} : TRect{2, 0, 2, 0};
    return;
  }
  TkxBarItemControlFlatPainter::GetSingleBorderMargins(Bar, Style, Margins);
}

void TkxBarItemControlOffice11Painter::DrawBarSeparator(TCustomkxBarControl* Bar, HDC DC, bool Horizontal,
                                                        HBRUSH Brush, TRect R) const {
  // The background must come first, since the two lines cover only part of R. The light line is
  // shifted one pixel down and right of the dark one, which makes the groove. In a horizontal
  // separator 100 pixels wide the dark line covers 3 to 96 and the light one 4 to 97.
  Bar->FillBackground(DC, R, true, Brush, nullptr);
  int o = GetBarSeparatorLineOffset(Bar, DC);
  if (Horizontal) {
    R.top += o;
    R.bottom -= o;
    OfficeFill(DC, TRect{R.left + 3, R.top, R.right - 4, R.top + 1}, Office11SeparatorDarkBrush);
    OfficeFill(DC, TRect{R.left + 4, R.top + 1, R.right - 3, R.top + 2}, Office11SeparatorLightBrush);
  } else {
    R.left += o;
    R.right -= o;
    OfficeFill(DC, TRect{R.left, R.top + 3, R.left + 1, R.bottom - 4}, Office11SeparatorDarkBrush);
    OfficeFill(DC, TRect{R.left + 1, R.top + 4, R.left + 2, R.bottom - 3}, Office11SeparatorLightBrush);
  }
}

void TkxBarItemControlOffice11Painter::DrawCaptionButtonFace(TCustomkxBarControl* Bar, HDC DC, int State,
                                                             const TRect& R) const {
  // In the idle state the button merges with the caption, whose colour depends on whether the form
  // is active. A bar without a manager counts as inactive.
  if (State == 0) {
    TkxBarManager* m = Bar->BarManager();
    OfficeFillColor(DC, R, GetFloatingCaptionColor(Bar, m && m->FormActive()));
    return;
  }
  FrameRectByOffice11Border(DC, R);
  TRect r = R;
  InflateRect(&r, -1, -1);
  OfficeFillColor(DC, r, State == 1 ? Office11HotGradientColor1 : Office11HotGradientColor2);
}

// Paints only the edge of a docked bar's window, in window coordinates. Straight runs are fills,
// the rounded corners are single pixels mixed from the colours on either side, and the grip is
// drawn last over the finished border.
void TkxBarItemControlOffice11Painter::DrawDockedBorder(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, TRect R) const {
  TkxBarControl* t = OfficeToolbar(Bar);
  if (!t || !t->Bar()) return;
  const int L = R.left, T = R.top, Rt = R.right, B = R.bottom;
  TColor color = Bar->Color();
  // The two fill helpers differ in the routine they reach. This one names the base painter
  // explicitly and so bypasses the tube shading, while the next one calls the override in this
  // class. Both pass the same rectangle as target and source, so no shift is applied to the
  // gradient.
  auto dock = [&](int l, int t2, int r, int b) {
    TRect q{l, t2, r, b};
    if (q.right > q.left && q.bottom > q.top)
      TkxBarItemControlPainter::FillDockedBarBackground(Bar, DC, color, Brush, q, q);
  };
  auto bar = [&](int l, int t2, int r, int b) {
    TRect q{l, t2, r, b};
    if (q.right > q.left && q.bottom > q.top) FillDockedBarBackground(Bar, DC, color, Brush, q, q);
  };
  auto px = [&](int x, int y, TColor c) { OfficePixel(DC, x, y, c); };
  TRect grad = BarGradientRect(Bar);
  // Samples the bar's gradient at a single row, and gcol does so at a column, so that a corner
  // pixel can be mixed from the shade next to it.
  auto grow = [&](int y) { return GradientColorAt(grad, y, Office11BarColor1, Office11BarColor2, false); };
  auto gcol = [&](int x) { return GradientColorAt(grad, x, Office11BarColor1, Office11BarColor2, true); };
  auto D = [&](int x) { return DockColorAt(Bar, x); };
  // The clamp keeps the index within 0 to 2 for the three colour lookups below, whatever state the
  // bar reports.
  int s = std::clamp(Bar->MarkState(), 0, 2);
  TColor light = Office11MarkLightColors[s], dark = Office11MarkDarkColors[s], lightBlend = Office11MarkLightBlendColors[s];
  TColor corner = Office11BarCornerColor;
  HBRUSH border = CreateSolidBrush(ColorToRGB(Office11BarBorderColor));
  bool m = Bar->IsMarkVisible();
  bool vertical = t->IsVertical();
  // Paints several separate strips as parts of one gradient. The strips are joined into a clip
  // region and the shading is computed over the whole of Over, so each strip shows the shade
  // belonging to its position. Filling them one by one would start the gradient afresh in each.
  auto tube = [&](const TRect& Over, bool Across, std::initializer_list<TRect> Parts) {
    bool had = false;
    HRGN kept = kxBarKeepClipRegion(DC, had);
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    for (const TRect& p : Parts) {
      HRGN piece = CreateRectRgnIndirect(&p);
      CombineRgn(rgn, rgn, piece, RGN_OR);
      DeleteObject(piece);
    }
    ExtSelectClipRgn(DC, rgn, RGN_AND);
    // The region may be deleted at once, because ExtSelectClipRgn works with a copy of it.
    DeleteObject(rgn);
    FillTubeGradientRect(DC, Over, light, dark, Across);
    kxBarPutBackClipRegion(DC, kept, had);
  };
  // A main menu has no rounded corners and no shaded edge here, just two strips along its long
  // sides.
  if (t->Bar()->IsMainMenu()) {
    if (!vertical) {
      dock(L, T, Rt, T + 2);
      dock(L, B - 2, Rt, B);
    } else {
      dock(L, T, L + 2, B);
      dock(Rt - 2, T, Rt, B);
    }
  } else if (t->Bar()->BorderStyle() == bbsSingle && !vertical) {
    // For a horizontal bar the two left columns and the top row show the dock, so the visible
    // shape starts at L + 2 and T + 1. The corner pixels further down are counted from there.
    dock(L, T, L + 2, B);
    dock(L + 2, T, Rt, T + 1);
    dock(L + 2, B - 2, L + 3, B - 1);
    dock(L + 3, B - 1, L + 4, B);
    bar(L + 2, T + 3, L + 3, B - 3);
    px(L + 3, B - 3, corner);
    // Each pixel beside a corner is an even mix of the inner and the outer colour, which softens
    // the step of the curve.
    px(L + 2, B - 3, Blend(D(L + 2), corner));
    px(L + 3, B - 2, Blend(D(L + 2), corner));
    px(L + 2, T + 2, Blend(D(L + 2), grow(T + 2)));
    px(L + 3, T + 1, Blend(D(L + 2), grow(T + 2)));
    // A visible mark takes the last 13 columns, so the bar's own edge stops earlier. On a bar 200
    // pixels wide it ends at 187 with the mark, and at 198, just before the rounded corner,
    // without it.
    bar(L + 4, T + 1, m ? Rt - 13 : Rt - 2, T + 2);
    if (m) {
      px(Rt - 12, T + 1, lightBlend);
      px(Rt - 2, T + 2, lightBlend);
      px(Rt - 13, T + 1, Blend(lightBlend, grow(T + 2)));
      px(Rt - 2, T + 1, Blend(lightBlend, D(Rt)));
      px(Rt - 1, T + 2, Blend(lightBlend, D(Rt)));
      // The gradient is measured over the mark's full height, but only its outer strips are
      // painted here. The strips leave out the corner pixels, which are set singly so that they
      // can be blended with the dock.
      tube(TRect{Rt - 12, T + 1, Rt, B}, false,
           {TRect{Rt - 11, T + 1, Rt - 2, T + 2}, TRect{Rt - 2, T + 3, Rt, B - 2}, TRect{Rt - 12, B - 1, Rt - 2, B},
            TRect{Rt - 11, B - 2, Rt - 1, B - 1}});
      px(Rt - 1, B - 2, Blend(dark, D(Rt)));
      px(Rt - 2, B - 1, Blend(dark, D(Rt)));
    } else {
      px(Rt - 2, T + 1, Blend(D(Rt), grow(T + 2)));
      px(Rt - 1, T + 2, Blend(D(Rt), grow(T + 2)));
      bar(Rt - 2, T + 2, Rt - 1, B - 2);
      bar(Rt - 1, T + 3, Rt, B - 1);
    }
    bar(L + 4, B - 2, m ? Rt - 13 : Rt - 2, B - 1);
    if (!m) {
      px(Rt - 2, B - 1, Blend(corner, D(Rt)));
      px(Rt - 1, B - 2, Blend(corner, D(Rt)));
      px(Rt - 2, B - 2, corner);
      OfficeFill(DC, TRect{L + 4, B - 1, Rt - 2, B}, border);
    } else {
      // These pixels join the dark border line to the mark. The line itself stops at Rt - 13,
      // exactly where the first blended pixel stands.
      px(Rt - 13, B - 1, Blend(dark, corner));
      px(Rt - 12, B - 2, Blend(dark, corner));
      px(Rt - 13, B - 2, corner);
      OfficeFill(DC, TRect{L + 4, B - 1, Rt - 13, B}, border);
    }
    // The four outermost corner pixels lie outside the curve and get the dock's background. The
    // left pair is at L + 2 because the two columns before it already belong to the dock.
    dock(L + 2, T + 1, L + 3, T + 2);
    dock(Rt - 1, T + 1, Rt, T + 2);
    dock(L + 2, B - 1, L + 3, B);
    dock(Rt - 1, B - 1, Rt, B);
  } else if (t->Bar()->BorderStyle() == bbsSingle) {
    // The vertical bar has the same outline with the axes swapped: two dock rows on top, one dock
    // column at the left, the dark line at the right, and the mark in the last 13 rows. A change
    // to the horizontal shape needs its counterpart here.
    dock(L, T, Rt, T + 2);
    dock(L, T + 2, L + 1, B);
    bar(L + 1, T + 4, L + 2, m ? B - 13 : B - 2);
    bar(L + 3, T + 2, Rt - 2, T + 3);
    px(Rt - 2, T + 3, corner);
    px(Rt - 2, T + 2, Blend(D(L + 1), corner));
    px(Rt - 1, T + 3, Blend(D(L + 1), corner));
    px(L + 1, T + 3, Blend(D(L + 1), gcol(L + 1)));
    px(L + 2, T + 2, Blend(D(L + 1), gcol(L + 1)));
    if (m) {
      px(L + 1, B - 13, Blend(lightBlend, gcol(L + 2)));
      px(L + 1, B - 12, lightBlend);
      px(L + 2, B - 2, lightBlend);
      px(L + 1, B - 2, Blend(lightBlend, D(L + 1)));
      px(L + 2, B - 1, Blend(lightBlend, D(L + 1)));
    } else {
      px(L + 1, B - 2, Blend(D(L + 1), gcol(L + 2)));
      px(L + 2, B - 1, Blend(D(L + 1), gcol(L + 2)));
    }
    bar(Rt - 2, T + 4, Rt - 1, m ? B - 13 : B - 2);
    if (!m) {
      bar(L + 3, B - 1, Rt - 1, B);
      bar(L + 2, B - 2, Rt - 2, B - 1);
      px(Rt - 2, B - 1, Blend(corner, D(Rt)));
      px(Rt - 1, B - 2, Blend(corner, D(Rt)));
      px(Rt - 2, B - 2, corner);
      OfficeFill(DC, TRect{Rt - 1, T + 4, Rt, B - 2}, border);
    } else {
      tube(TRect{L + 1, B - 12, Rt, B}, true,
           {TRect{L + 1, B - 11, L + 2, B - 2}, TRect{L + 3, B - 2, Rt - 2, B}, TRect{Rt - 2, B - 11, Rt - 1, B - 1},
            TRect{Rt - 1, B - 12, Rt, B - 2}});
      px(Rt - 1, B - 2, Blend(dark, D(Rt)));
      px(Rt - 2, B - 1, Blend(dark, D(Rt)));
      px(Rt - 2, B - 12, Blend(dark, corner));
      px(Rt - 1, B - 13, Blend(dark, corner));
      px(Rt - 2, B - 13, corner);
      OfficeFill(DC, TRect{Rt - 1, T + 4, Rt, B - 13}, border);
    }
    dock(L + 1, T + 2, L + 2, T + 3);
    dock(Rt - 1, T + 2, Rt, T + 3);
    dock(L + 1, B - 1, L + 2, B);
    dock(Rt - 1, B - 1, Rt, B);
  }
  DeleteObject(border);
  // A bar that cannot be moved has no grip. The return comes after the border brush has been
  // deleted, so this early exit leaks nothing.
  if (!t->Bar()->CanBeMoved()) return;
  TRect g = R;
  InflateRect(&g, -2, -2);
  TkxBarManager* mgr = Bar->BarManager();
  int offset = mgr ? mgr->GripOffset() : GetGripOffset();
  // The grip strip lies across the bar, two plus three pixels in from each long side. On a
  // horizontal bar 26 pixels high it covers rows 5 to 21. The orientation passed on is therefore
  // the opposite of the bar's.
  if (!vertical) g = TRect{g.left + offset, g.top + 3, g.left + offset + GetGripWidth(), g.bottom - 3};
  else g = TRect{g.left + 3, g.top + offset, g.right - 3, g.top + offset + GetGripWidth()};
  DrawGripDots(Bar, DC, !vertical, g);
}

void TkxBarItemControlOffice11Painter::DrawFloatingBorder(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush,
                                                          const TRect& ClientR, TRect R) const {
  if (Bar->IsQuickCustomizing()) {
    FrameRect(DC, &R, Office11FrameBrush);
    InflateRect(&R, -1, -1);
    // Fills the space between the frame and the client area with one-pixel rings. If the window
    // starts at 0 and the client area at 3, the frame takes column 0 and the rings columns 1 and
    // 2. The size tests end the loop when the rectangle runs out before the client edge is
    // reached.
    while (R.left < ClientR.left && R.right > R.left && R.bottom > R.top) {
      FrameRect(DC, &R, Brush);
      InflateRect(&R, -1, -1);
    }
    return;
  }
  HBRUSH outer = CreateSolidBrush(ColorToRGB(Office11FloatingFrameOuterColor));
  HBRUSH inner = CreateSolidBrush(ColorToRGB(Office11FloatingFrameInnerColor));
  // Three nested rings are drawn, two in the outer colour and one in the inner. Putting the outer
  // colour on the third ring's corners then makes the inside look rounded, so these pixels must
  // follow the ring. The right and bottom edges of a RECT are exclusive, hence the - 1.
  FrameRect(DC, &R, outer);
  InflateRect(&R, -1, -1);
  FrameRect(DC, &R, outer);
  InflateRect(&R, -1, -1);
  FrameRect(DC, &R, inner);
  COLORREF o = ColorToRGB(Office11FloatingFrameOuterColor);
  SetPixel(DC, R.left, R.top, o);
  SetPixel(DC, R.right - 1, R.top, o);
  SetPixel(DC, R.left, R.bottom - 1, o);
  SetPixel(DC, R.right - 1, R.bottom - 1, o);
  DeleteObject(outer);
  DeleteObject(inner);
}

void TkxBarItemControlOffice11Painter::DrawFloatingCaption(TCustomkxBarControl* Bar, HDC DC, HBRUSH,
                                                           int CloseButtonState, TRect R) const {
  HBRUSH fill = CreateSolidBrush(ColorToRGB(Office11FloatingCaptionFillColor));
  // The caller's brush is ignored in favour of the Office caption colour. The call is made on the
  // flat painter's instance, so virtual calls inside it resolve on that object and not on this
  // one. The brush has to live until the call returns.
  TkxBarItemControlFlatPainter::Instance()->DrawFloatingCaption(Bar, DC, fill, CloseButtonState, R);
  DeleteObject(fill);
}

// With the system's visual styles the size grips, the border of a bottom
// whole-row bar, drop-down backgrounds and calendar buttons are the theme's.
namespace {
// A missing manager, or a missing bar in the overload below, counts as unthemed, so the drawing
// methods that follow use their plain fallback.
bool OfficeThemed(TkxBarManager* Manager) { return Manager && Manager->VisualStylesAvailable(); }
bool OfficeThemed(TCustomkxBarControl* Bar) { return Bar && OfficeThemed(Bar->BarManager()); }
}  // namespace

void TkxBarItemControlOffice11Painter::DrawSizeGripArea(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush,
                                                        const TRect& R) const {
  // The fallback names the base painter directly, so it does not pass through the flat painter.
  // GetSizeGripSize makes the same choice, which keeps the measured grip and the drawn one with
  // the same painter.
  if (OfficeThemed(Bar)) TkxBarItemControlXPPainter::Instance()->DrawSizeGripArea(Bar, DC, Brush, R);
  else TkxBarItemControlPainter::DrawSizeGripArea(Bar, DC, Brush, R);
}

void TkxBarItemControlOffice11Painter::FillBottomBarBorder(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush,
                                                           const TRect& R) const {
  if (OfficeThemed(Bar)) TkxBarItemControlXPPainter::Instance()->FillBottomBarBorder(Bar, DC, Brush, R);
  else TkxBarItemControlPainter::FillBottomBarBorder(Bar, DC, Brush, R);
}

void TkxBarItemControlOffice11Painter::FillDropDownBackground(TCustomkxBarControl* Bar, HDC DC, TColor Color,
                                                              HBRUSH Brush, const TRect& R,
                                                              const TRect& SourceR) const {
  if (OfficeThemed(Bar)) TkxBarItemControlXPPainter::Instance()->FillDropDownBackground(Bar, DC, Color, Brush, R, SourceR);
  else TkxBarItemControlPainter::FillDropDownBackground(Bar, DC, Color, Brush, R, SourceR);
}

void TkxBarItemControlOffice11Painter::GetSizeGripSize(TkxBarManager* Manager, TSize& Size) const {
  if (OfficeThemed(Manager)) TkxBarItemControlXPPainter::Instance()->GetSizeGripSize(Manager, Size);
  else TkxBarItemControlPainter::GetSizeGripSize(Manager, Size);
}

void TkxBarItemControlOffice11Painter::DrawCalendarButton(HDC DC, bool Pressed, const AnsiString& Text, TRect R) const {
  // There is no bar or manager to ask here, so the global test for visual styles is used in place
  // of OfficeThemed.
  if (kxBarVisualStylesAvailable()) TkxBarItemControlXPPainter::Instance()->DrawCalendarButton(DC, Pressed, Text, R);
  else TkxBarItemControlFlatPainter::DrawCalendarButton(DC, Pressed, Text, R);
}

// ---------------------------------------------------------------------------
// the mark

void TkxBarItemControlOffice11Painter::DrawMarkFrame(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush,
                                                     const TRect& R) const {
  int s = std::clamp(Bar->MarkState(), 0, 2);
  TColor light = Office11MarkLightColors[s], dark = Office11MarkDarkColors[s];
  TkxBarControl* t = OfficeToolbar(Bar);
  bool vertical = t && t->IsVertical();
  // Without a single border, or on a main menu, the mark does not reach into the border and simply
  // fills R. Past this point the toolbar pointer is known to be valid.
  if (!OfficeHasSingleBorder(Bar) || OfficeIsMainMenu(Bar)) {
    FillTubeGradientRect(DC, R, light, dark, vertical);
    return;
  }
  // the mark reaches into the bar's border: a strip of bar background, then the gradient
  TRect margins = t->GetNonClientMargins();
  TRect grad = BarGradientRect(Bar);
  TRect r = R;
  if (!vertical) {
    Bar->FillBackground(DC, TRect{R.left, R.top, R.left + 2, R.bottom}, true, Brush, nullptr);
    // The gradient rectangle is in window coordinates and R in client coordinates, so the border
    // margin is added before sampling. With a top margin of 3 and R.top at 0 the sample is taken
    // at row 5.
    TColor g = GradientColorAt(grad, R.top + margins.top + 2, Office11BarColor1, Office11BarColor2, false);
    OfficePixel(DC, R.left + 1, R.top, Blend(Office11MarkLightBlendColors[s], g));
    r.left += 2;
    // The rectangle grows two pixels past the client area at both sides, so the shading carries on
    // towards the strips that DrawDockedBorder paints in the border instead of starting at the
    // client edge.
    r.top -= 2;
    r.bottom += 2;
  } else {
    Bar->FillBackground(DC, TRect{R.left, R.top, R.right, R.top + 2}, true, Brush, nullptr);
    TColor g = GradientColorAt(grad, R.left + margins.left + 2, Office11BarColor1, Office11BarColor2, true);
    OfficePixel(DC, R.left, R.top + 1, Blend(Office11MarkLightBlendColors[s], g));
    r.top += 2;
    r.left -= 2;
    r.right += 2;
  }
  FillTubeGradientRect(DC, r, light, dark, vertical);
}

void TkxBarItemControlOffice11Painter::DrawMark(TCustomkxBarControl* Bar, HDC DC, const TRect& R) const {
  TkxBarControl* t = OfficeToolbar(Bar);
  bool plain = !OfficeHasSingleBorder(Bar) || OfficeIsMainMenu(Bar);
  // On a plain mark the arrows move in from the edges, by two pixels along the bar and one across
  // it. On a single-bordered bar they need no shift, as the mark there extends into the border.
  int f = plain ? 2 : 0, g = plain ? 1 : 0;
  bool hidden = t && (t->ItemsHidden() || t->Truncated());
  bool vertical = t && t->IsVertical();
  auto shape = [&](int DX, int DY, TColor C) {
    COLORREF c = ColorToRGB(C);
    HPEN pen = CreatePen(PS_SOLID, 1, c);
    HBRUSH brush = CreateSolidBrush(c);
    HGDIOBJ op = SelectObject(DC, pen), ob = SelectObject(DC, brush);
    auto tri = [&](POINT A, POINT B, POINT Cc) {
      POINT p[3] = {{A.x + DX, A.y + DY}, {B.x + DX, B.y + DY}, {Cc.x + DX, Cc.y + DY}};
      Polygon(DC, p, 3);
    };
    if (!vertical) {
      // With R.right = 100 and R.bottom = 24 on a single-bordered bar, x is 94 and y is 16. The
      // short line covers columns 94 to 98 of row 16, and the triangle below it runs from (94,19)
      // and (98,19) down to (96,21).
      int x = R.right - f - 6, y = R.bottom - g - 8;
      OfficeFill(DC, TRect{x + DX, y + DY, x + 5 + DX, y + 1 + DY}, brush);
      tri({x, y + 3}, {x + 4, y + 3}, {x + 2, y + 5});
      // Items that do not fit on the bar are announced by two small arrowheads four pixels apart
      // at the other end of the mark, pointing right here and down on a vertical bar.
      if (hidden) {
        int cx = R.right - f - 7, cy = R.top - g + 3;
        for (int k = 0; k < 2; ++k) tri({cx + 4 * k, cy}, {cx + 4 * k + 1, cy + 1}, {cx + 4 * k, cy + 2});
      }
    } else {
      int x = R.right - g - 8, y = R.bottom - f - 6;
      OfficeFill(DC, TRect{x + DX, y + DY, x + 1 + DX, y + 5 + DY}, brush);
      tri({x + 3, y}, {x + 3, y + 4}, {x + 5, y + 2});
      if (hidden) {
        int cx = R.left - f + 3, cy = R.bottom - g - 7;
        for (int k = 0; k < 2; ++k) tri({cx, cy + 4 * k}, {cx + 1, cy + 4 * k + 1}, {cx + 2, cy + 4 * k});
      }
    }
    SelectObject(DC, op);
    SelectObject(DC, ob);
    DeleteObject(pen);
    DeleteObject(brush);
  };
  // The shadow goes first, one pixel down and right, and the real arrows are drawn over it. In the
  // other order the shadow would cover part of them.
  shape(1, 1, Office11MarkArrowShadowColor);
  shape(0, 0, Office11MarkArrowColor);
}

void TkxBarItemControlOffice11Painter::GetMarkHitRect(TCustomkxBarControl* Bar, TRect& R) const {
  GetMarkRect(Bar, R);
  // On single-bordered docked bars the mark is also painted in the border, so the rectangle grows
  // to let clicks there count. On a horizontal bar {180, 0, 191, 20} becomes {180, -1, 193, 21}.
  // Main menus, other border styles and floating bars keep the plain rectangle.
  if (!OfficeHasSingleBorder(Bar) || OfficeIsMainMenu(Bar)) return;
  switch (Bar->DockingStyle()) {
    case dsLeft:
    case dsRight:
      R.left -= 1;
      R.right += 1;
      R.bottom += 2;
      break;
    case dsTop:
    case dsBottom:
      R.top -= 1;
      R.right += 2;
      R.bottom += 1;
      break;
    default:
      break;
  }
}

void TkxBarItemControlOffice11Painter::RedrawMark(TCustomkxBarControl* Bar) const {
  TkxBarItemControlFlatPainter::RedrawMark(Bar);
  // The mark of a docked bar is partly painted in the window's non-client area, which the
  // inherited redraw does not ask for, so the border is repainted as well. The handle is tested
  // first because reading it could otherwise create the window.
  if (Bar && Bar->HandleAllocated() && Bar->DockingStyle() != dsNone) SendMessageA(Bar->Handle(), WM_NCPAINT, 0, 0);
}

// ---------------------------------------------------------------------------
// combos, drop-down parts, edits

void TkxBarItemControlOffice11Painter::DrawComboButton(TkxBarItemControl* Control, HDC DC, int PaintKind,
                                                       bool Selected, const TRect& R) const {
  TCustomkxBarControl* bar = Control->Parent();
  int width = bar ? bar->ComboButtonWidth() : 13;
  TRect b{R.right - width, R.top, R.right, R.bottom};
  auto* combo = dynamic_cast<TCustomkxBarComboControl*>(Control);
  // Painting also records the button's rectangle on the combo. This has to happen before b is
  // shrunk or shifted below.
  if (combo) combo->SetButtonRect(b);
  bool enabled = Control->IsEnabled(), dropped = combo && combo->DroppedDown();
  int color = int(Office11TextColor);
  HBRUSH fill = nullptr;
  GetComboArrowColors(Control, PaintKind, color, fill, dropped, Selected, enabled);
  if (Selected) {
    TRect outer = b;
    // The border is drawn one pixel outside the button so that the gradient can fill the whole of
    // b. The shrinking afterwards matters only for placing the arrow.
    InflateRect(&outer, 1, 1);
    FrameRectByOffice11Border(DC, outer);
    TColor c1, c2;
    ButtonGradientColors(Control, dropped, Selected, c1, c2);
    FillGradientRect(DC, b, c1, c2, false);
    InflateRect(&b, -1, -1);
  } else {
    // An enabled button is edged in the window colour, including one more column at its left, so
    // that it merges with the edit field beside it. A disabled one uses the brush found for the
    // arrow's background.
    HBRUSH frame = enabled ? GetSysColorBrush(COLOR_WINDOW) : fill;
    FrameRect(DC, &b, frame);
    OfficeFill(DC, TRect{b.left - 1, b.top, b.left, b.bottom}, frame);
    InflateRect(&b, -1, -1);
    if (enabled && PaintKind == kxPaintKindMenu) OfficeFill(DC, b, Office11BarFaceBrush);
    else FillItemBackground(Control, DC, !enabled, fill, b);
    if (dropped) OffsetRect(&b, 1, 1);
  }
  int a = b.Width() / 2;
  // The arrow is half the inner width, rounded up to an odd number to stay symmetrical. A 13-pixel
  // button from 99 to 112 has an inner width of 11, so a is 5 and x is (211 - 5) / 2 = 103, which
  // leaves three pixels on either side.
  if (a % 2 == 0) ++a;
  int x = (b.left + b.right - a) / 2, y = (b.top + b.bottom - a / 2) / 2;
  DrawDownTriangle(Control, DC, color, a, y, x);
}

void TkxBarItemControlOffice11Painter::GetComboArrowColors(TkxBarItemControl* Control, int State, int& Color,
                                                           HBRUSH& Brush, bool DroppedDown, bool Selected,
                                                           bool Enabled) const {
  // Takes both values from GetArrowColors and then replaces just the brush. A selected combo gets
  // the down brush even while it is open, where the general rule would give the hot-down brush.
  // The arrow colour stays as it was set.
  GetArrowColors(Control, State, Color, Brush, DroppedDown, Selected, Enabled);
  TCustomkxBarControl* bar = Control->Parent();
  if (!Enabled || !bar) return;
  if (Selected) Brush = bar->DownBrush();
  else if (DroppedDown) Brush = bar->HotDownBrush();
}

void TkxBarItemControlOffice11Painter::DrawDropDownListBorder(TkxBarManager*, HDC DC, const TRect& R) const {
  FrameRect(DC, &R, Office11FrameBrush);
  TRect r = R;
  InflateRect(&r, -1, -1);
  FrameRect(DC, &r, Office11OwnerBandBrush);
}

// An open drop-down button on a toolbar is shaded as one with its menu: the
// arrow part takes the open drop-down gradient and the frame that leaves the
// side the menu touches open, as the button part beside it.
void TkxBarItemControlOffice11Painter::DrawDropDownButtonArrow(TkxBarItemControl* Control, HDC DC, int PaintKind,
                                                               bool HasDropDownItems, bool DropDownEnabled,
                                                               bool DroppedDown, bool Pressed, bool Selected,
                                                               int ColorIndex, HBRUSH Brush, const TRect& R) const {
  if (PaintKind != kxPaintKindMenu && HasDropDownItems && DroppedDown && OpensChildMenu(this, Control)) {
    TRect r = R;
    // Reaches one pixel into the button part so that the two parts overlap and no gap shows
    // between them.
    r.left -= 1;
    TCustomkxBarControl* bar = Control->Parent();
    FillGradientRect(DC, r, Office11OpenDropDownColor1, Office11OpenDropDownColor2, kxBarIsVerticalToolbar(bar));
    FrameOpenOwner(bar, DC, Control->GetChildBarControl(), Control, r);
  }
  TkxBarItemControlFlatPainter::DrawDropDownButtonArrow(Control, DC, PaintKind, HasDropDownItems, DropDownEnabled,
                                                        DroppedDown, Pressed, Selected, ColorIndex, Brush, R);
}

void TkxBarItemControlOffice11Painter::FrameArrowPart(TkxBarItemControl* Control, HDC DC, bool Menu, bool Selected,
                                                      const TRect& R) const {
  if (Selected) FrameRectByOffice11Border(DC, R);
  else if (Menu) FrameRect(DC, &R, Office11SeparatorDarkBrush);
  else FrameItemBackground(Control, DC, false, nullptr, R);
}

int TkxBarItemControlOffice11Painter::CalcEditWidth(TkxBarItemControl* Control, int CaptionWidth) const {
  int w = TkxBarItemControlFlatPainter::CalcEditWidth(Control, CaptionWidth);
  // An edit in a menu has to make room for the glyph column and one more pixel. The cast of a null
  // parent gives null, so a control outside a menu keeps the flat painter's width.
  if (auto* menu = dynamic_cast<TkxBarSubMenuControl*>(Control ? Control->Parent() : nullptr))
    w += menu->GetGlyphColumnWidth() + 1;
  return w;
}

void TkxBarItemControlOffice11Painter::DrawEditFrame(TkxBarItemControl* Control, HDC DC, bool Selected,
                                                     TRect& R) const {
  // Selection takes precedence over the disabled state, and that over the menu frame. On return R
  // has been shrunk by one pixel on each side and is the area left inside the frame.
  if (Selected) FrameRectByOffice11Border(DC, R);
  else if (!Control->IsEnabled()) FrameRectWithColor(DC, R, Office11DisabledTextColor);
  else if (OfficeInMenu(Control)) FrameRect(DC, &R, Office11BarFaceBrush);
  else FrameItemBackground(Control, DC, false, nullptr, R);
  InflateRect(&R, -1, -1);
}

int TkxBarItemControlOffice11Painter::GetContainerIndent(TkxBarItemControl* Control) const {
  auto* menu = dynamic_cast<TkxBarSubMenuControl*>(Control ? Control->Parent() : nullptr);
  // Only a control without a glyph is indented, by the width of the menu's glyph column. The menu
  // test must stay first, because it also protects against a null Control.
  if (!menu || Control->HasGlyph()) return 0;
  return menu->GetGlyphColumnWidth();
}

// ---------------------------------------------------------------------------
// menus

void TkxBarItemControlOffice11Painter::DrawMenuExpandChevron(TkxBarSubMenuControl*, HDC DC, bool,
                                                             const TRect& R) const {
  TBitmap* bmp = Office11SubMenuExpandBitmap;
  if (!bmp || bmp->Empty()) return;
  TRect r = R;
  InflateRect(&r, -1, -1);
  int w = bmp->Width(), h = bmp->Height();
  // Centres the bitmap in the row less one pixel at each side. Between 1 and 99 a bitmap 9 pixels
  // wide starts at 50 - 4 = 46. The row's background must already be there, as the glyph is drawn
  // with UseExistingBackground.
  int left = (r.left + r.right) / 2 - w / 2, top = r.top + (r.Height() - h) / 2;
  TkxBarGlyphParams g;
  g.ButtonRect = TRect{left, r.top, left + w, r.bottom};
  g.UseExistingBackground = true;
  g.Bitmap = bmp;
  g.GlyphRect = TRect{left, top, left + w, top + h};
  kxBarDrawGlyph(DC, g);
}

void TkxBarItemControlOffice11Painter::CalcMenuMetrics(TkxBarSubMenuControl* Menu, int& RowUnit, int& ArrowPartWidth,
                                                       int& ExpandRowHeight, int& CheckWidth) const {
  TkxBarItemControlFlatPainter::CalcMenuMetrics(Menu, RowUnit, ArrowPartWidth, ExpandRowHeight, CheckWidth);
  // The two extra pixels are the one-pixel inset that DrawMenuExpandChevron takes off at the top
  // and bottom. The inherited call comes first because it would otherwise overwrite this height.
  if (Office11SubMenuExpandBitmap && !Office11SubMenuExpandBitmap->Empty())
    ExpandRowHeight = Office11SubMenuExpandBitmap->Height() + 2;
}

int TkxBarItemControlOffice11Painter::GetDetachStripHeight(TkxBarSubMenuControl* Menu) const {
  // The 5 is the same margin that DrawMenuFrame paints around the detach bar, so both have to
  // change together.
  return Menu->GetDetachBarHeight() + 5;
}

void TkxBarItemControlOffice11Painter::DrawMenuFrame(TkxBarSubMenuControl* Menu, HDC DC, TRect R) const {
  FrameRect(DC, &R, Office11FrameBrush);
  TRect band;
  Menu->GetOwnerEdgeRect(false, band);
  // The band is painted after the frame, because it has to cover the piece of the frame line next
  // to the owner item.
  OfficeFill(DC, band, Office11MenuBrush);
  if (!Menu->IsDetachable()) return;
  InflateRect(&R, -1, -1);
  // With a detach bar 7 pixels high and R.top at 1, the ring covers rows 1 to 12. The fills below
  // add rows 2, 3 and 11, which leaves rows 4 to 10, exactly 7, for the bar. Three rows above and
  // two below make up the 5.
  R.bottom = R.top + Menu->GetDetachBarHeight() + 5;
  FrameRect(DC, &R, Office11MenuBrush);
  R.top += 1;
  R.bottom -= 1;
  OfficeFill(DC, TRect{R.left, R.top, R.right, R.top + 2}, Office11MenuBrush);
  OfficeFill(DC, TRect{R.left, R.bottom - 1, R.right, R.bottom}, Office11MenuBrush);
  FillDetachBar(Menu, DC, Menu->GetDetachBarRect());
}

void TkxBarItemControlOffice11Painter::DrawDropDownFrame(TCustomkxBarControl* Bar, HDC DC, HBRUSH, TRect R) const {
  auto* menu = dynamic_cast<TkxBarSubMenuControl*>(Bar);
  // Anything but a plain menu gets an even ring in the menu colour: other bars, menus with a
  // background bitmap and menus with a bar size.
  if (!menu || menu->GetBackgroundBitmap() || menu->GetBarSize() != 0) {
    FrameRect(DC, &R, Office11MenuBrush);
    return;
  }
  OfficeFill(DC, TRect{R.left, R.top, R.right, R.top + 1}, Office11MenuBrush);
  OfficeFill(DC, TRect{R.right - 1, R.top, R.right, R.bottom}, Office11MenuBrush);
  OfficeFill(DC, TRect{R.left, R.bottom - 1, R.right, R.bottom}, Office11MenuBrush);
  // The left edge takes the first colour of the glyph column, so that the column appears to run up
  // to the frame. It stops one pixel short at both ends to keep the top and bottom lines whole.
  OfficeFillColor(DC, TRect{R.left, R.top + 1, R.left + 1, R.bottom - 1}, Office11MenuSideStripColor1);
}

void TkxBarItemControlOffice11Painter::FillDetachBar(TkxBarSubMenuControl* Menu, HDC DC, const TRect& R) const {
  TRect r = R;
  bool hot = Menu->DetachBarHot();
  HBRUSH brush = Office11DetachStripBrush;
  if (hot) {
    FrameRectByOffice11Border(DC, r);
    InflateRect(&r, -1, -1);
    brush = Office11DetachStripHotBrush;
  }
  OfficeFill(DC, r, brush);
  // The dots take the middle half of the strip and stay in place when it becomes hot. At a width
  // of 100 the idle inset is 102 / 4 = 25. When hot, the rectangle has already lost one pixel a
  // side, and 98 / 4 = 24 brings the dots to 25 again. The vertical inset is balanced in the same
  // way.
  int dx = (r.Width() + (hot ? 0 : 2)) / 4, dy = hot ? 1 : 2;
  InflateRect(&r, -dx, -dy);
  DrawGripDots(Menu, DC, false, r);
}

// ---------------------------------------------------------------------------
// owners of open pop-ups

void TkxBarItemControlOffice11Painter::FrameOwnerItem(TCustomkxBarControl*, HDC DC, const TRect& R) const {
  FrameRect(DC, &R, Office11FrameBrush);
}

void TkxBarItemControlOffice11Painter::FillOwnerEdge(TCustomkxBarControl* Bar, HDC DC, TkxBarItemControl* Control,
                                                     const TRect& Band, const TRect& R) const {
  if (!Control || !OpensChildMenu(this, Control)) {
    TkxBarItemControlFlatPainter::FillOwnerEdge(Bar, DC, Control, Band, R);
    return;
  }
  // A band wider than it is high lies along the top or bottom edge, any other along the left or
  // right. Past the middle of R it takes the gradient's second colour, before it the first. For an
  // item 22 pixels high a band at row 21 is beyond 11 and gets the second, which matches the end
  // of the item's own gradient.
  bool farEnd = Band.Width() > Band.Height() ? Band.top > (R.top + R.bottom) / 2 : Band.left > (R.left + R.right) / 2;
  OfficeFillColor(DC, Band, farEnd ? Office11OpenDropDownColor2 : Office11OpenDropDownColor1);
}
