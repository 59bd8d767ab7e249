// The standard and enhanced bar painters: the classic raised-and-sunken look
// with system colours, and its variant with a single grip bar, a triangle on
// the mark and quick customizing.
#include <algorithm>

#include "bars/kxbaritems.h"
#include "framework/uxoffice11.h"
#include "platform/controls/stdwnd.h"
#include "platform/win/system.h"

namespace {

// Empty or inverted rectangles are skipped, so callers may pass strips whose computed width or
// height came out as zero or less.
void FillBrush(HDC DC, const TRect& R, HBRUSH Brush) {
  if (R.right > R.left && R.bottom > R.top) FillRect(DC, &R, Brush);
}

// LineTo leaves out the end point of a line, so the last point in the list stays unpainted. A
// stroke from (5,1) to (8,4) sets the pixels (5,1), (6,2) and (7,3), and the shapes below give end
// points one step past the last pixel they want.
void Stroke(HDC DC, std::initializer_list<POINT> Points, COLORREF Color) {
  HPEN pen = CreatePen(PS_SOLID, 1, Color);
  HGDIOBJ old = SelectObject(DC, pen);
  bool first = true;
  for (const POINT& p : Points) {
    if (first) MoveToEx(DC, p.x, p.y, nullptr);
    else LineTo(DC, p.x, p.y);
    first = false;
  }
  // The pen has to leave the DC before it is deleted, because GDI does not properly free an object
  // that is still selected.
  SelectObject(DC, old);
  DeleteObject(pen);
}

// The mark of a floating bar: the left end of its caption band, 13 pixels
// wide (client coordinates, so the band lies above the client area).
TRect FloatingMarkRect(TkxBarControl* Bar) {
  // GetMarkRect passes on the result of a dynamic_cast, which is null for windows that are not
  // TkxBarControl; those get an empty mark.
  if (!Bar) return TRect{};
  TRect r = Bar->GetCaptionClientRect();
  r.right = r.left + 13;
  return r;
}

void Segment(HDC DC, int X1, int Y1, int X2, int Y2, COLORREF Color) { Stroke(DC, {POINT{X1, Y1}, POINT{X2, Y2}}, Color); }

// The result is borrowed, either from the bar or from the system, so callers must not delete it.
// Without a control, a parent or a bar brush it falls back to the button face, which spares
// callers a null check.
HBRUSH ItemBrushOf(TkxBarItemControl* Control) {
  TCustomkxBarControl* bar = Control ? Control->Parent() : nullptr;
  HBRUSH b = bar ? bar->ItemBrush() : nullptr;
  return b ? b : GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace

// One shared painter is built on the first call and lives until the program ends. Callers get a
// pointer to the same object each time and do not own it.
TkxBarItemControlPainterClass TkxBarItemControlStandardPainter::Instance() {
  static const TkxBarItemControlStandardPainter p;
  return &p;
}

TkxBarItemControlPainterClass TkxBarItemControlEnhancedPainter::Instance() {
  static const TkxBarItemControlEnhancedPainter p;
  return &p;
}

// ---------------------------------------------------------------------------
// standard

void TkxBarItemControlStandardPainter::DrawButtonFrame(TkxBarItemControl* Control, HDC DC,
                                                       const TkxBarButtonPaintState& S, const TRect& R, bool FrameFits,
                                                       HBRUSH Brush) const {
  // A down item gets an edge in either kind of bar. A selected one gets it too, except for a menu
  // item without a glyph cell, which shows selection by its brush alone. Pressed or down means
  // sunken, otherwise raised.
  bool menu = S.PaintKind == kxPaintKindMenu;
  if (S.Down || (S.Selected && (!menu || !S.NoGlyph))) {
    TRect r = R;
    DrawEdge(DC, &r, S.Pressed || S.Down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  } else if (FrameFits) {
    // With no edge to draw, the frame's place is painted with background so that an edge left from
    // an earlier state disappears. When the frame does not fit, nothing is painted here.
    bool use = S.Down || S.Selected || S.Pressed || Control->NonRecent();
    FrameItemBackground(Control, DC, use, Brush, R);
  }
}

// The mark is built from copies of one bent line, shifted down a row at a time. With Scale 1 that
// line runs from (Left+1, Top+2) down to (Left+3, Top+4) and up towards (Left+8, Top-1), and
// larger scales multiply both the lengths and the number of copies.
void TkxBarItemControlStandardPainter::DrawCheckMark(TkxBarItemControl* Control, HDC DC, int Scale, int Top,
                                                     int Left) const {
  int s = Scale, x = Left, y = Top;
  bool enabled = Control->IsEnabled();
  auto strokes = [&](int First, int Count, COLORREF Color) {
    for (int k = First; k < First + Count; ++k)
      Stroke(DC, {POINT{x + s, y + 2 * s + k}, POINT{x + 3 * s, y + 4 * s + k}, POINT{x + 8 * s, y - s + k}}, Color);
  };
  if (enabled) {
    COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    // Just the black body and the white rim trade places; the grey rows on top keep their colour.
    if (IsBlackFaceScheme()) std::swap(black, white);
    // From top to bottom come Scale rows of grey, twice as many of the body colour and Scale of
    // the rim. At Scale 1 these are row offsets 0, 1 and 2, and 3.
    strokes(0, s, RGB(192, 192, 192));
    strokes(s, 2 * s, black);
    strokes(3 * s, s, white);
    // These two vertical lines close the rim at the left and right ends. The right one stands in
    // column Left + 8 * Scale, which the bent lines stop just short of.
    Segment(DC, x + s - 1, y + 2 * s + 1, x + s - 1, y + 6 * s - 1, white);
    Segment(DC, x + 8 * s, y - s + 2, x + 8 * s, y + 3 * s, white);
    return;
  }
  // A disabled mark is embossed: a shadow body without the grey and white rows, then light
  // diagonals directly under its long arm. The end points keep both diagonals at exactly 45
  // degrees; at Scale 1 the first goes from (Left+4, Top+6) to (Left+9, Top+1).
  strokes(1, 2 * s, GetSysColor(COLOR_BTNSHADOW));
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  for (int k = 0; k < s; ++k) {
    Segment(DC, x + 3 * s + 1, y + 7 * s - k - 1, x + 9 * s, y + s - k, light);
    Segment(DC, x + 4 * s, y + 7 * s - k, x + 9 * s, y + 2 * s - k, light);
  }
}

// X is the chevron's position along the bar. On a horizontal bar, and on a window that is not a
// TkxBarControl, the rows are fixed at 1 to 7 from the client top, which fits the mark of 9 pixels
// that GetMarkRect returns. The light and shadow lines lie side by side to give the engraved look.
void TkxBarItemControlStandardPainter::DrawMarkChevron(TCustomkxBarControl* Bar, HDC DC, HBRUSH, int X,
                                                       const TRect& R) const {
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  auto* t = dynamic_cast<TkxBarControl*>(Bar);
  if (!t || !t->IsVertical()) {
    Stroke(DC, {POINT{X - 1, 1}, POINT{X + 2, 4}}, light);
    Stroke(DC, {POINT{X + 3, 4}, POINT{X - 1, 8}}, light);
    Stroke(DC, {POINT{X, 1}, POINT{X + 2, 3}, POINT{X + 2, 4}, POINT{X - 1, 7}}, shadow);
  } else {
    // On a vertical bar the chevron points down: X becomes the row, and the columns are counted
    // back from the right client edge, where the mark of a vertical bar sits.
    int w = Bar->ClientWidth();
    Stroke(DC, {POINT{w - 8, X}, POINT{w - 4, X + 4}}, shadow);
    Stroke(DC, {POINT{w - 4, X + 1}, POINT{w - 2, X - 1}}, shadow);
    Stroke(DC, {POINT{w - 7, X}, POINT{w - 5, X + 2}, POINT{w - 4, X + 2}, POINT{w - 1, X - 1}}, light);
  }
  (void)R;
}

void TkxBarItemControlStandardPainter::DrawMarkFrame(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush,
                                                     const TRect& R) const {
  Bar->FillBackground(DC, R, true, Brush, nullptr);
}

// The light copy, one pixel right and down, must be painted first. The dot itself then covers the
// overlap, leaving light at the lower right as in an embossed dot.
void TkxBarItemControlStandardPainter::DrawDot(TkxBarItemControl* Control, HDC DC, const TRect& R) const {
  TRect r = R;
  OffsetRect(&r, 1, 1);
  FillBrush(DC, r, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  TkxBarItemControlPainter::DrawDot(Control, DC, R);
}

// The row is painted from left to right in three parts: a square glyph cell, a column one pixel
// wide and the caption. In a row 22 pixels high the cell takes 22 columns, the caption area starts
// at 23 and its text at 25.
void TkxBarItemControlStandardPainter::DrawMenuButton(TkxBarItemControl* Control, HDC DC, bool Down, bool HasCaption,
                                                      bool Selected, const TRect& R) const {
  TCustomkxBarControl* bar = Control->Parent();
  bool hasGlyph = Control->HasGlyph();
  TRect cell{R.left, R.top, R.left + R.Height(), R.bottom};
  TkxBarButtonPaintState s;
  s.Down = Down;
  s.Selected = Selected;
  // The cell counts as having a glyph just when there are both a glyph and a caption, and this
  // flag later decides in DrawButtonFrame and GetButtonBrush whether selection is shown by an edge
  // or by a brush.
  s.NoGlyph = !(hasGlyph && HasCaption);
  s.PaintKind = kxPaintKindMenu;
  DrawGlyphButton(Control, DC, cell, s, !hasGlyph, nullptr);
  HBRUSH brush = ItemBrushOf(Control);
  // Without a glyph the highlight runs through the column into the caption as one band. With a
  // glyph, or when the item is down, the column keeps the normal brush and separates the cell's
  // edge from the highlighted caption.
  if (Selected && !hasGlyph && !Down && bar) brush = bar->DownBrush();
  bool use = Selected || Control->NonRecent();
  TRect column{cell.right, R.top, cell.right + 1, R.bottom};
  FillItemBackground(Control, DC, use, brush, column);
  HBRUSH captionBrush = Selected && bar ? bar->DownBrush() : ItemBrushOf(Control);
  TRect caption{column.right, R.top, R.right, R.bottom};
  FillItemBackground(Control, DC, use, captionBrush, caption);
  TRect text{caption.left + 2, caption.top, caption.right, caption.bottom};
  DrawItemCaption(Control, DC, Selected, false, false, Selected, Control->IsEnabled(), 0, text, Control->GetCaption());
}

// R is shrunk by the one pixel this edge takes, so the caller can go on painting inside the
// border.
void TkxBarItemControlStandardPainter::DrawLoweredBorder(TkxBarItemControl*, HDC DC, TRect& R) const {
  DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT);
  InflateRect(&R, -1, -1);
}

void TkxBarItemControlStandardPainter::DrawSpinButtonFrame(TkxBarItemControl* Control, HDC DC, bool Pressed,
                                                           bool Selected, bool, TRect& R) const {
  // Both the edge and the plain frame are one pixel thick, so the interior handed back in R is the
  // same whether or not the button is selected, and the arrow does not move as the mouse passes.
  if (Selected) DrawEdge(DC, &R, Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  else FrameRect(DC, &R, ItemBrushOf(Control));
  InflateRect(&R, -1, -1);
  FillBrush(DC, R, ItemBrushOf(Control));
}

// The order of the tests matters: a down, enabled button comes first, with one brush for selected
// and another for not. A disabled down button drops through to the normal item brush. The brush is
// borrowed and must not be deleted.
HBRUSH TkxBarItemControlStandardPainter::GetButtonBrush(TkxBarItemControl* Control,
                                                        const TkxBarButtonPaintState& S) const {
  TCustomkxBarControl* bar = Control->Parent();
  if (S.Down && Control->IsEnabled() && bar) return S.Selected ? bar->HotDownBrush() : bar->HotBrush();
  if (S.Selected && S.PaintKind == kxPaintKindMenu && S.NoGlyph && !S.Down && bar) return bar->DownBrush();
  return ItemBrushOf(Control);
}

void TkxBarItemControlStandardPainter::DrawCloseButton(TCustomkxBarControl* Bar, HDC DC, const TRect& R) const {
  TkxBarManager* m = Bar->BarManager();
  // The outermost pixel ring takes the caption colour, so the button proper looks one pixel
  // smaller on each side and blends into the caption. A bar without a manager gets the inactive
  // colour.
  HBRUSH b = CreateSolidBrush(ColorToRGB(GetFloatingCaptionColor(Bar, m && m->FormActive())));
  FrameRect(DC, &R, b);
  DeleteObject(b);
  TRect r = R;
  InflateRect(&r, -1, -1);
  // pushed while the mouse holds it down over the button
  auto* t = dynamic_cast<TkxBarControl*>(Bar);
  bool pushed = t && t->CloseButtonState() == 2;
  DrawFrameControl(DC, &r, DFC_CAPTION, DFCS_CAPTIONCLOSE | (pushed ? DFCS_PUSHED : 0));
}

// R arrives by value and is reduced to the area inside the border. Bars that cannot be moved, and
// windows without a bar item, stop after the edge and get no grips.
void TkxBarItemControlStandardPainter::DrawDockedBorder(TCustomkxBarControl* Bar, HDC DC, HBRUSH, TRect R) const {
  DrawEdge(DC, &R, BDR_RAISEDINNER, BF_RECT);
  InflateRect(&R, -2, -2);
  auto* t = dynamic_cast<TkxBarControl*>(Bar);
  if (!t || !t->Bar() || !t->Bar()->CanBeMoved()) return;
  bool vertical = t->IsVertical();
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  for (int k = 0; k < 2; ++k) {
    // The two grips lie directly side by side. With a grip width of 3 they start at the grip
    // offset and at the offset plus 3, and each keeps an interior one pixel wide.
    int at = GetGripOffset() + k * GetGripWidth();
    TRect g = vertical ? TRect{R.left, R.top + at, R.right, R.top + at + GetGripWidth()}
                       : TRect{R.left + at, R.top, R.left + at + GetGripWidth(), R.bottom};
    DrawEdge(DC, &g, BDR_RAISEDINNER, BF_RECT);
    // This is the corner where the light and shadow edges meet, at the upper right of a vertical
    // bar's grip or the lower left of a horizontal one's. It is set to light after DrawEdge, which
    // would otherwise paint over it.
    if (vertical) SetPixel(DC, g.right - 1, g.top, light);
    else SetPixel(DC, g.left, g.bottom - 1, light);
    TRect inside = g;
    InflateRect(&inside, -1, -1);
    FillBrush(DC, inside, GetSysColorBrush(COLOR_BTNFACE));
    // Whatever is painted later with this DC stays off the finished grip. The clip region is still
    // reduced when the method returns.
    ExcludeClipRect(DC, g.left, g.top, g.right, g.bottom);
  }
}

void TkxBarItemControlStandardPainter::DrawFloatingBorder(TCustomkxBarControl*, HDC DC, HBRUSH, const TRect&,
                                                          TRect R) const {
  // The raised edge is two pixels thick and the two face-coloured frames add one each, so the
  // whole border takes 4 pixels on a side.
  DrawEdge(DC, &R, EDGE_RAISED, BF_RECT);
  InflateRect(&R, -2, -2);
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  FrameRect(DC, &R, face);
  InflateRect(&R, -1, -1);
  FrameRect(DC, &R, face);
}

void TkxBarItemControlStandardPainter::DrawMDIButton(TCustomkxBarControl* Bar, int Kind, const TRect& R, HDC DC,
                                                     bool Pressed, bool Hot) const {
  static const UINT kinds[3] = {DFCS_CAPTIONMIN, DFCS_CAPTIONRESTORE, DFCS_CAPTIONCLOSE};
  auto* t = dynamic_cast<TkxBarControl*>(Bar);
  TkxBarManager* m = Bar->BarManager();
  // The flat close button applies just to Kind 2 on a bar that has no MDI buttons of its own, and
  // when the manager asks for it.
  bool flatClose = Kind == 2 && t && !t->HasMDIButtons() && m && m->FlatCloseButton();
  bool enabled = t ? t->IsMDIButtonEnabled(Kind, MF_GRAYED) : true;
  // Kind is clamped to index the table safely. The button looks pushed just while the pointer is
  // over it, so dragging off a held button raises it again.
  UINT state = kinds[std::clamp(Kind, 0, 2)] | (!enabled ? DFCS_INACTIVE : 0) | (Hot && Pressed ? DFCS_PUSHED : 0);
  TRect r = R;
  bool had = false;
  HRGN kept = nullptr;
  if (flatClose) {
    kept = kxBarKeepClipRegion(DC, had);
    // Clipping away the outer ring hides the thick border that DrawFrameControl draws; a single
    // thin edge takes its place below. The kept region must be put back first, or that edge would
    // be clipped too.
    IntersectClipRect(DC, R.left + 1, R.top + 1, R.right - 1, R.bottom - 1);
  }
  DrawFrameControl(DC, &r, DFC_CAPTION, state);
  if (flatClose) {
    kxBarPutBackClipRegion(DC, kept, had);
    r = R;
    DrawEdge(DC, &r, Hot && Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
}

// A vertical bar has its mark in the lower right corner, 9 wide and 11 high, and a horizontal one
// in the upper right, 11 wide and 9 high. With a client width of 200 the horizontal mark covers
// columns 189 to 199. A bar that is neither uses its caption band.
void TkxBarItemControlStandardPainter::GetMarkRect(TCustomkxBarControl* Bar, TRect& R) const {
  int w = Bar->ClientWidth(), h = Bar->ClientHeight();
  auto* t = dynamic_cast<TkxBarControl*>(Bar);
  if (t && t->IsVertical()) R = TRect{w - 9, h - 11, w, h};
  else if (t && t->IsHorizontal()) R = TRect{w - 11, 0, w, 9};
  else R = FloatingMarkRect(t);
}

void TkxBarItemControlStandardPainter::DrawDropDownButtonArrow(TkxBarItemControl* Control, HDC DC, int PaintKind,
                                                               bool HasDropDownItems, bool DropDownEnabled,
                                                               bool DroppedDown, bool Pressed, bool Selected,
                                                               int ColorIndex, HBRUSH Brush, const TRect& R) const {
  bool menu = PaintKind == kxPaintKindMenu;
  FillItemBackground(Control, DC, Control->NonRecent(), Brush, R);
  // Without BF_ADJUST, DrawEdge leaves the rectangle unchanged, so the arrow below is still
  // centred in the whole of R.
  TRect r = R;
  bool active = Selected && DropDownEnabled && HasDropDownItems;
  // The edge appears when the arrow can really be used: selected, enabled and with items to drop.
  // In a menu an idle arrow part is set off from the caption by an etched line on its left.
  if (active) DrawEdge(DC, &r, DroppedDown || Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  else if (menu) DrawEdge(DC, &r, EDGE_ETCHED, BF_LEFT);
  bool enabled = Control->IsEnabled() && DropDownEnabled;
  if (menu) {
    int size = 3;
    if (auto* m = dynamic_cast<TkxBarSubMenuControl*>(Control->Parent())) size = std::max(m->GetArrowSize(), 3);
    TRect a = r;
    if (Pressed) OffsetRect(&a, 1, 1);
    DrawStateArrow(DC, a, false, enabled, Selected, false, size, ColorIndex);
  } else {
    TRect a = r;
    // In a part 9 pixels wide or less the arrow stays put when pressed, since there is little room
    // to shift it. Menus shift theirs regardless of width.
    if (Pressed && r.Width() > 9) OffsetRect(&a, 1, 1);
    DrawDropDownArrow(DC, a, false, enabled, false, ColorIndex);
  }
}

// The two shifts add up: a button that is down and also pressed moves its caption by 2 pixels.
void TkxBarItemControlStandardPainter::OffsetButtonCaption(TkxBarItemControl* Control, bool Pressed, TRect& R) const {
  auto* b = dynamic_cast<TkxBarButton*>(Control->Item());
  if (b && b->Down()) OffsetRect(&R, 1, 1);
  if (Pressed) OffsetRect(&R, 1, 1);
}

void TkxBarItemControlStandardPainter::OffsetContainerContent(TkxBarItemControl*, bool Pressed, TRect& R) const {
  if (Pressed) OffsetRect(&R, 1, 1);
}

void TkxBarItemControlStandardPainter::DrawComboButton(TkxBarItemControl* Control, HDC DC, int PaintKind,
                                                       bool Selected, const TRect& R) const {
  TCustomkxBarControl* bar = Control->Parent();
  int width = bar ? bar->ComboButtonWidth() : 11;
  TRect b{R.right - width, R.top, R.right, R.bottom};
  // The combo control learns its button rectangle here, during painting, and gets the full
  // rectangle before it is shrunk for the fill.
  if (auto* combo = dynamic_cast<TCustomkxBarComboControl*>(Control)) combo->SetButtonRect(b);
  int colorIndex = COLOR_BTNTEXT;
  HBRUSH fill = nullptr;
  bool enabled = Control->IsEnabled();
  bool dropped = false;
  if (auto* combo = dynamic_cast<TCustomkxBarComboControl*>(Control)) dropped = combo->DroppedDown();
  GetComboArrowColors(Control, PaintKind, colorIndex, fill, dropped, Selected, enabled);
  HBRUSH frame;
  if (Selected && enabled) {
    DrawEdge(DC, &b, dropped ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    frame = ItemBrushOf(Control);
  } else {
    frame = enabled ? GetSysColorBrush(COLOR_BTNHIGHLIGHT) : ItemBrushOf(Control);
    FrameRect(DC, &b, frame);
  }
  // One more column to the left of the button is painted in the frame brush, outside the rectangle
  // stored in the combo.
  FillBrush(DC, TRect{b.left - 1, b.top, b.left, b.bottom}, frame);
  InflateRect(&b, -1, -1);
  FillBrush(DC, b, fill ? fill : ItemBrushOf(Control));
  if (dropped) OffsetRect(&b, 1, 1);
  // An odd width gives the triangle a single-pixel tip. A button 11 wide has an interior of 9,
  // half of which is 4, raised to 5; the triangle then has 3 rows, and that height is used to
  // centre it.
  int size = b.Width() / 2;
  if (size % 2 == 0) ++size;
  int left = (b.left + b.right - size) / 2, top = (b.top + b.bottom - (size + 1) / 2) / 2;
  if (enabled) {
    DrawDownTriangle(Control, DC, colorIndex, size, top, left);
  } else {
    // The light copy goes first, one pixel down and right, so that the shadow triangle lies on top
    // and the arrow looks engraved.
    DrawDownTriangle(Control, DC, COLOR_BTNHIGHLIGHT, size, top + 1, left + 1);
    DrawDownTriangle(Control, DC, COLOR_BTNSHADOW, size, top, left);
  }
}

void TkxBarItemControlStandardPainter::DrawDropDownListBorder(TkxBarManager*, HDC DC, const TRect& R) const {
  TRect r = R;
  DrawEdge(DC, &r, EDGE_RAISED, BF_RECT);
}

// This paints outside the item's own rectangle R: the gap to its left, two columns to its right,
// the row above and, for the last item, the space below. It joins neighbouring non-recent items
// into one band.
void TkxBarItemControlStandardPainter::DrawMenuItemEdges(TkxBarSubMenuControl* Menu, TkxBarItemControl* Control,
                                                         int GapWidth, int Index, const TRect& R, HDC DC) const {
  int a = GapWidth;
  TkxBarItemLinks* links = Menu->ItemLinks();
  if (Control->BandStart()) {
    // The line normally lies just above the item. Where a recent item begins a group, it moves up
    // past the separator: with R.top 50 and a separator of 6 it lies at row 43.
    int top = R.top - 1;
    if (!Control->NonRecent() && Control->Link() && Control->Link()->BeginGroup() && Index > 0)
      top -= GetMenuSeparatorSize();
    TRect line{R.left - a, top, R.right + 1, top + 1};
    FillBrush(DC, line, GetSysColorBrush(Control->NonRecent() ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
  }
  if (!Control->NonRecent()) return;
  HBRUSH brush = ItemBrushOf(Control);
  if (Index > 0 && !Menu->IsDetachable()) {
    FillBrush(DC, TRect{R.left - a, R.top - 1, R.right + 2, R.top}, brush);
    SetPixel(DC, R.right + 1, R.top - 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  }
  FillBrush(DC, TRect{R.left - a, R.top, R.left, R.bottom}, brush);
  FillBrush(DC, TRect{R.right, R.top, R.right + 2, R.bottom}, brush);
  // The count is tested before the last index is formed, so an empty list never asks for item -1.
  // After the last shown item the band continues to the bottom of the client area.
  if (links && links->ShownItemCount() > 0 && links->ShownItems(links->ShownItemCount() - 1) == Control->Link()) {
    TRect below{R.left - a, R.bottom, R.right + 2, Menu->ClientHeight()};
    FillBrush(DC, below, brush);
    if (a != 0) SetPixel(DC, R.left - a, Menu->ClientHeight() - 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  }
}

void TkxBarItemControlStandardPainter::PrepareEditWindow(TkxBarItemControl*, HWND Wnd) const {
  // The low word is the left margin and the high word the right one, 2 pixels each.
  SendMessageA(Wnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(2, 2));
}

// ---------------------------------------------------------------------------
// enhanced

void TkxBarItemControlEnhancedPainter::DrawMarkChevron(TCustomkxBarControl* Bar, HDC DC, HBRUSH, int X,
                                                       const TRect& R) const {
  COLORREF text = GetSysColor(COLOR_BTNTEXT);
  auto* t = dynamic_cast<TkxBarControl*>(Bar);
  if (!t || !t->IsVertical()) {
    // The chevron is five rows high, from row 4 to 8, or from 3 to 7 on a low bar. Two copies one
    // pixel apart make its line two pixels thick.
    int y = IsLowBar(Bar, R) ? 3 : 4;
    for (int k = 0; k < 2; ++k) Stroke(DC, {POINT{X + k, y}, POINT{X + k + 2, y + 2}, POINT{X + k - 1, y + 5}}, text);
  } else {
    int w = Bar->ClientWidth();
    for (int k = 0; k < 2; ++k)
      Stroke(DC, {POINT{w - 8, X + k}, POINT{w - 6, X + k + 2}, POINT{w - 3, X + k - 1}}, text);
  }
}

void TkxBarItemControlEnhancedPainter::DrawMarkFrame(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush,
                                                     const TRect& R) const {
  TRect r = R;
  int state = Bar->MarkState();
  // The raised edge, the sunken edge and the plain frame are all one pixel thick, so the
  // background fill that follows covers the same interior in each state.
  if (state == 1) DrawEdge(DC, &r, BDR_RAISEDINNER, BF_RECT);
  else if (state == 2) DrawEdge(DC, &r, BDR_SUNKENOUTER, BF_RECT);
  else FrameRect(DC, &r, Brush);
  InflateRect(&r, -1, -1);
  Bar->FillBackground(DC, r, true, Brush, nullptr);
}

void TkxBarItemControlEnhancedPainter::DrawMark(TCustomkxBarControl* Bar, HDC DC, const TRect& R) const {
  COLORREF color = GetSysColor(GetMarkArrowColorIndex(Bar));
  auto* t = dynamic_cast<TkxBarControl*>(Bar);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HBRUSH brush = CreateSolidBrush(color);
  HGDIOBJ op = SelectObject(DC, pen), ob = SelectObject(DC, brush);
  // Pen and brush share a colour, so the outline and the inside of the triangle come out solid:
  // rows of 5, 3 and 1 pixels pointing down. In a mark from (189,0) to (200,24) its top row starts
  // at (192,17), or one row higher on a low bar. On a vertical bar it points left.
  if (!t || !t->IsVertical()) {
    int x = R.left + 3, y = R.bottom - 7 - (IsLowBar(Bar, R) ? 1 : 0);
    POINT p[3] = {{x, y}, {x + 4, y}, {x + 2, y + 2}};
    Polygon(DC, p, 3);
  } else {
    int x = R.left + 5, y = R.top + 3;
    POINT p[3] = {{x, y}, {x, y + 4}, {x - 2, y + 2}};
    Polygon(DC, p, 3);
  }
  // Both old objects go back into the DC before the new ones are deleted. The inherited DrawMark
  // then runs with the DC's own pen and brush.
  SelectObject(DC, op);
  SelectObject(DC, ob);
  DeleteObject(pen);
  DeleteObject(brush);
  TkxBarItemControlStandardPainter::DrawMark(Bar, DC, R);
}

void TkxBarItemControlEnhancedPainter::DrawDockedBorder(TCustomkxBarControl* Bar, HDC DC, HBRUSH, TRect R) const {
  DrawEdge(DC, &R, BDR_RAISEDINNER, BF_RECT);
  InflateRect(&R, -2, -2);
  auto* t = dynamic_cast<TkxBarControl*>(Bar);
  if (!t || !t->Bar() || !t->Bar()->CanBeMoved()) return;
  int at = GetGripOffset();
  // The single grip is inset by one pixel at both ends across the bar. The clip region is not
  // changed here, in contrast to the standard painter.
  TRect g = t->IsVertical() ? TRect{R.left + 1, R.top + at, R.right - 1, R.top + at + GetGripWidth()}
                            : TRect{R.left + at, R.top + 1, R.left + at + GetGripWidth(), R.bottom - 1};
  DrawEdge(DC, &g, BDR_RAISEDINNER, BF_RECT);
  TRect inside = g;
  InflateRect(&inside, -1, -1);
  FillBrush(DC, inside, GetSysColorBrush(COLOR_BTNFACE));
}

// The mark takes the full thickness of the bar, 11 pixels along it, rather than a corner. That
// gives DrawMark its room for the triangle near the lower or left end.
void TkxBarItemControlEnhancedPainter::GetMarkRect(TCustomkxBarControl* Bar, TRect& R) const {
  int w = Bar->ClientWidth(), h = Bar->ClientHeight();
  auto* t = dynamic_cast<TkxBarControl*>(Bar);
  if (t && t->IsVertical()) R = TRect{0, h - 11, w, h};
  else if (t && t->IsHorizontal()) R = TRect{w - 11, 0, w, h};
  else R = FloatingMarkRect(t);
}
