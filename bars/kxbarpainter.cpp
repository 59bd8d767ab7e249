// The base bar painter: the default of every painter operation, and the
// larger drawing routines the styles share (glyph cells, captions, sub items,
// menus, separators, edit, combo, spin and progress parts).
#include <algorithm>

#include "bars/kxbaritems.h"
#include "framework/uxoffice11.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdwnd.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"
#include "treechart/dropdownhelpers.h"

namespace {

// Empty and inverted rectangles are skipped here, so callers may pass rectangles computed by
// subtraction without testing them first. The brush is borrowed: nothing here deletes it, and a
// caller that created it still has to.
void FillWith(HDC DC, const TRect& R, HBRUSH Brush) {
  if (R.right > R.left && R.bottom > R.top) FillRect(DC, &R, Brush);
}

// GetSysColorBrush hands out brushes owned by the system, so there is nothing to delete after the
// fill.
void FillColor(HDC DC, const TRect& R, int SysColorIndex) { FillWith(DC, R, GetSysColorBrush(SysColorIndex)); }

// LineTo leaves out the end point, so callers pass a coordinate one past the last pixel they want:
// from x 0 to x 5 paints the pixels 0 to 4. The old pen goes back into the DC before DeleteObject,
// because a pen that is still selected cannot be deleted.
void Line(HDC DC, int X1, int Y1, int X2, int Y2, COLORREF Color) {
  HPEN pen = CreatePen(PS_SOLID, 1, Color);
  HGDIOBJ old = SelectObject(DC, pen);
  MoveToEx(DC, X1, Y1, nullptr);
  LineTo(DC, X2, Y2);
  SelectObject(DC, old);
  DeleteObject(pen);
}

// The outline pen has the colour of the fill, so the corner points themselves are painted and the
// shape reaches the full extent of P. P must hold three points; Polygon closes the figure.
void Triangle(HDC DC, const POINT* P, COLORREF Color) {
  HPEN pen = CreatePen(PS_SOLID, 1, Color);
  HBRUSH brush = CreateSolidBrush(Color);
  HGDIOBJ op = SelectObject(DC, pen), ob = SelectObject(DC, brush);
  Polygon(DC, P, 3);
  SelectObject(DC, op);
  SelectObject(DC, ob);
  DeleteObject(pen);
  DeleteObject(brush);
}

TCustomkxBarControl* BarOf(TkxBarItemControl* Control) { return Control ? Control->Parent() : nullptr; }

// The result is not null for a control without a bar or a bar without an item brush: the button
// face stands in. Callers rely on this and pass it straight to FillRect or GetObject. The brush
// stays with its owner and must not be deleted.
HBRUSH BarBrushOf(TkxBarItemControl* Control) {
  TCustomkxBarControl* bar = BarOf(Control);
  HBRUSH b = bar ? bar->ItemBrush() : nullptr;
  return b ? b : GetSysColorBrush(COLOR_BTNFACE);
}

// Measures with whatever font is selected in DC, so the caller selects it first. An ampersand
// counts as a character here, which is why callers strip accelerator marks before measuring.
int TextWidth(HDC DC, const AnsiString& Text) {
  SIZE s{};
  GetTextExtentPoint32A(DC, Text.c_str(), int(Text.size()), &s);
  return s.cx;
}

int FontPoints(TCustomkxBarControl* Bar) { return Bar ? Bar->Canvas()->Font()->Size() : 9; }

}  // namespace

// One const object, built on the first call, serves every caller that uses this class. It can be
// shared because the drawing methods take the control, DC and state as arguments and keep nothing
// between calls.
TkxBarItemControlPainterClass TkxBarItemControlPainter::Instance() {
  static const TkxBarItemControlPainter p;
  return &p;
}

// ---------------------------------------------------------------------------
// buttons and glyph cells

void TkxBarItemControlPainter::DrawGlyphCellCheck(TkxBarItemControl* Control, HDC DC, const TkxBarButtonPaintState& S,
                                                  bool FrameFits, HBRUSH Brush, TRect R) const {
  // The cell of an item without a picture. With room for a frame the fill shrinks by one pixel on
  // each side to leave the frame's ring alone. In a layered style no fill happens at all, because
  // DrawGlyphCell has already drawn the button frame below and a fill would wipe it out.
  TRect r = R;
  if (FrameFits) InflateRect(&r, -1, -1);
  if (!IsLayeredStyle()) {
    bool use = S.Pressed || S.Down || S.Selected || Control->NonRecent();
    FillItemBackground(Control, DC, use, Brush, r);
  }
  // A checked menu item without a glyph shows a check mark, 9 by 7 pixels, or 18 by 14 once the
  // bar's font reaches 16 points. DrawCheckMark takes the top before the left: in a 19 by 19 cell
  // at the origin the small mark gets top 6 and left 5.
  if (S.PaintKind == kxPaintKindMenu && S.Down) {
    bool small = FontPoints(BarOf(Control)) < 16;
    int w = small ? 9 : 18, h = small ? 7 : 14;
    DrawCheckMark(Control, DC, small ? 1 : 2, (R.top + R.bottom - h) / 2, (R.left + R.right - w) / 2);
  }
}

// Gathers the state into TkxBarGlyphParams and leaves the drawing to kxBarDrawGlyph. CellR is a
// copy, shrunk by one pixel per side when a frame fits, so neither the background nor the glyph
// call is given the frame's ring.
void TkxBarItemControlPainter::DrawGlyphCellImage(TkxBarItemControl* Control, HDC DC, const TkxBarButtonPaintState& S,
                                                  int ImageIndex, TCustomImageList* Images, TBitmap* Bitmap,
                                                  const TRect& GlyphR, TRect CellR, bool FrameFits,
                                                  HBRUSH Brush) const {
  if (FrameFits) InflateRect(&CellR, -1, -1);
  TCustomkxBarControl* bar = BarOf(Control);
  bool existing = false;
  // On a double-buffered bar the cell's background is painted here first and existing then reports
  // that to the glyph drawing. Less used items do not take this path. A style whose
  // KeepsGlyphCellFace is true gets the plain bar background even while the button is pressed,
  // checked or selected.
  if (bar && bar->NeedsDoubleBuffering() && !Control->NonRecent()) {
    bool use = (!KeepsGlyphCellFace() && (S.Pressed || S.Down || S.Selected)) || Control->NonRecent();
    FillItemBackground(Control, DC, use, Brush, CellR);
    existing = true;
  }
  TkxBarGlyphParams g;
  g.Brush = Brush;
  g.ButtonRect = CellR;
  TkxBarManager* m = Control->BarManager();
  g.ImageListBkColor = m ? m->ImageListBkColor() : clFuchsia;
  g.BlendColor = GetFadedGlyphColor(bar);
  g.UseExistingBackground = existing;
  g.ShadowAllowed = HasFlatButtons();
  g.Down = S.Pressed;
  g.Checked = S.Down;
  g.Hot = S.Selected;
  g.FlatLook = HasFlatButtons();
  g.Grayscale = S.Grayscale;
  g.Enabled = Control->CanShowGlyph() && Control->IsEnabled();
  // A disabled item still passes Enabled as true when the manager has DisabledImages set and the
  // glyph can be shown. DrawCellGlyph reaches the same result in a single expression, so a change
  // to the rule belongs in both places.
  if (!Control->IsEnabled() && Control->CanShowGlyph() && m && m->DisabledImages()) g.Enabled = true;
  g.ImageIndex = ImageIndex;
  g.Images = Images;
  g.Bitmap = Bitmap;
  g.GlyphRect = GlyphR;
  kxBarDrawGlyph(DC, g);
}

// The variant for callers that settle background, shadow and flat look themselves, where
// DrawGlyphCellImage derives them from the style and the bar. It paints no background of its own:
// with UseExistingBackground set, the caller must have filled the cell already.
void TkxBarItemControlPainter::DrawCellGlyph(TkxBarItemControl* Control, HDC DC, const TkxBarButtonPaintState& S,
                                             int ImageIndex, TCustomImageList* Images, TBitmap* Bitmap,
                                             const TRect& GlyphR, const TRect& CellR, HBRUSH Brush,
                                             bool UseExistingBackground, bool ShadowAllowed, bool FlatLook) const {
  TkxBarManager* m = Control->BarManager();
  TkxBarGlyphParams g;
  g.Brush = Brush;
  g.ButtonRect = CellR;
  g.ImageListBkColor = m ? m->ImageListBkColor() : clFuchsia;
  g.BlendColor = GetFadedGlyphColor(Control->Parent());
  g.UseExistingBackground = UseExistingBackground;
  g.ShadowAllowed = ShadowAllowed;
  g.Down = S.Pressed;
  g.Checked = S.Down;
  g.Hot = S.Selected;
  g.FlatLook = FlatLook;
  g.Grayscale = S.Grayscale;
  g.Enabled = Control->CanShowGlyph() && (Control->IsEnabled() || (m && m->DisabledImages()));
  g.ImageIndex = ImageIndex;
  g.Images = Images;
  g.Bitmap = Bitmap;
  g.GlyphRect = GlyphR;
  kxBarDrawGlyph(DC, g);
}

// Works out the glyph cell inside R, the glyph's size and its place, then hands all three to
// DrawGlyphCell. Outside menus the cell covers just one button's width, or its height on a rotated
// bar. With a ButtonWidth of 23 and R 100 wide the remaining 77 pixels stay unpainted, and the
// caller fills them, as DrawSubItem does. CaptionOnly keeps the cell as large as R.
void TkxBarItemControlPainter::DrawGlyphButton(TkxBarItemControl* Control, HDC DC, const TRect& R,
                                               const TkxBarButtonPaintState& S, bool CaptionOnly,
                                               const TRect* DropDownR) const {
  TkxBarManager* m = Control->BarManager();
  TRect cell = R;
  if (!CaptionOnly && S.PaintKind != kxPaintKindMenu && m) {
    if (S.PaintKind == kxPaintKindRotated) cell.bottom = std::min(int(R.bottom), int(R.top) + m->ButtonHeight());
    else cell.right = std::min(int(R.right), int(R.left) + m->ButtonWidth());
  }
  bool hasGlyph = Control->HasGlyph() && !CaptionOnly;
  int gw = 0, gh = 0;
  TBitmap* bitmap = Control->GetGlyph();
  // The item's own bitmap takes precedence over the image list. The final call passes just one of
  // the two and null for the other.
  bool fromBitmap = bitmap && !bitmap->Empty();
  bool large = S.PaintKind != kxPaintKindMenu && m && m->LargeIcons();
  TCustomImageList* images = Control->GetImages(!large);
  if (hasGlyph) {
    if (fromBitmap) {
      gw = bitmap->Width();
      gh = bitmap->Height();
    } else if (images) {
      gw = images->Width();
      gh = images->Height();
    }
    // Stretched menu glyphs grow in the ratio of the cell to the normal check size: a 16 pixel
    // glyph in a cell 38 wide with a check size of 19 becomes 32 wide. The 19 used without a
    // submenu control equals the CheckWidth that CalcMenuMetrics sets.
    if (S.PaintKind == kxPaintKindMenu && m && m->StretchGlyphs()) {
      int check = 19;
      if (auto* menu = dynamic_cast<TkxBarSubMenuControl*>(BarOf(Control))) check = menu->MenuGlyphSize();
      gw = MulDiv(gw, cell.Width(), check);
      // With large icons the item's own bitmap is drawn at double size unless a large image list
      // is in use; sizes taken from an image list stay as they are. The manager needs no null test
      // here, since large can be true only when there is one.
      gh = MulDiv(gh, cell.Height(), check);
    } else if (large && !(images && m->UseLargeImages()) && fromBitmap) {
      gw *= 2;
      gh *= 2;
    }
  }
  TRect glyph{};
  if (hasGlyph) {
    // Centres the glyph in the cell: 16 pixels in a cell 23 wide start at 3. The pressed and the
    // checked shift add up when both states hold, and GetDownGlyphShift is told about the pressed
    // state so that a style can allow for that.
    int x = cell.left + (cell.Width() - gw) / 2, y = cell.top + (cell.Height() - gh) / 2;
    if (S.Pressed) {
      x += GetPressedGlyphShift(Control);
      y += GetPressedGlyphShift(Control);
    }
    if (S.Down) {
      x += GetDownGlyphShift(Control, S.Pressed);
      y += GetDownGlyphShift(Control, S.Pressed);
    }
    glyph = TRect{x, y, x + gw, y + gh};
  }
  TkxBarButtonPaintState s = S;
  s.NoGlyph = CaptionOnly || !hasGlyph;
  DrawGlyphCell(Control, DC, cell, s, Control->GetImageIndex(), fromBitmap ? nullptr : images,
                fromBitmap ? bitmap : nullptr, glyph);
}

// Fits means there is a free pixel on each side for the frame, so a 16 pixel glyph needs a cell of
// at least 18 by 18. Without a glyph the manager's ImageSize is used instead, or 16 without a
// manager, so that empty and filled cells follow the same rule.
void TkxBarItemControlPainter::DrawGlyphCell(TkxBarItemControl* Control, HDC DC, const TRect& R,
                                             const TkxBarButtonPaintState& S, int ImageIndex,
                                             TCustomImageList* Images, TBitmap* Bitmap, const TRect& GlyphR) const {
  HBRUSH brush = GetButtonBrush(Control, S);
  TkxBarManager* m = Control->BarManager();
  bool fits;
  if (S.NoGlyph) {
    int size = m ? m->ImageSize() : 16;
    fits = R.Width() >= size + 2 && R.Height() >= size + 2;
  } else {
    fits = R.Width() >= GlyphR.Width() + 2 && R.Height() >= GlyphR.Height() + 2;
  }
  // The frame is drawn once, but its order depends on the style. A layered style needs it first,
  // as the ground on which the glyph or check mark stands. In the other styles the content fills
  // its background, and a frame drawn earlier could be painted over, so it comes last.
  if (IsLayeredStyle()) DrawButtonFrame(Control, DC, S, R, fits, brush);
  if (S.NoGlyph) DrawGlyphCellCheck(Control, DC, S, fits, brush, R);
  else DrawGlyphCellImage(Control, DC, S, ImageIndex, Images, Bitmap, GlyphR, R, fits, brush);
  if (!IsLayeredStyle()) DrawButtonFrame(Control, DC, S, R, fits, brush);
}

HBRUSH TkxBarItemControlPainter::GetButtonBrush(TkxBarItemControl* Control, const TkxBarButtonPaintState&) const {
  return BarBrushOf(Control);
}

// Fills with the plain brush when UseBrush is set and there is one, otherwise with the bar's own
// background. Brush still matters in the second case: it is passed on to the bar, with BkBrush
// taking its place when null. An empty R returns at once, and a control without a bar gets the
// button face.
void TkxBarItemControlPainter::FillItemBackground(TkxBarItemControl* Control, HDC DC, bool UseBrush, HBRUSH Brush,
                                                  const TRect& R) const {
  if (R.right <= R.left || R.bottom <= R.top) return;
  if (UseBrush && Brush) {
    FillRect(DC, &R, Brush);
    return;
  }
  TCustomkxBarControl* bar = BarOf(Control);
  if (!bar) {
    FillColor(DC, R, COLOR_BTNFACE);
    return;
  }
  // the bar's background picture where it has one, else the brush
  auto* menu = dynamic_cast<TkxBarSubMenuControl*>(bar);
  // FillMenuBackground picks the menu's RecentBrush while PaintingLessUsed is set, so the flag has
  // to match this item during the fill. The former value goes back afterwards, since the flag
  // belongs to the menu and would otherwise colour whatever is painted next.
  bool saved = menu && menu->PaintingLessUsed();
  if (menu) menu->SetPaintingLessUsed(Control->NonRecent());
  bar->FillBackground(DC, R, true, Brush ? Brush : bar->BkBrush(), nullptr);
  if (menu) menu->SetPaintingLessUsed(saved);
}

// Paints a ring one pixel wide. A plain brush can use FrameRect, but a bar background may be a
// picture, so there the inside is cut out of the clip region and the whole rectangle is filled.
// For a 10 by 10 rectangle the area from 1 to 9 is excluded. The clip region is saved before the
// cut and put back after it, or later drawing would miss the inside.
void TkxBarItemControlPainter::FrameItemBackground(TkxBarItemControl* Control, HDC DC, bool UseBrush, HBRUSH Brush,
                                                   const TRect& R) const {
  if (UseBrush && Brush) {
    FrameRect(DC, &R, Brush);
    return;
  }
  bool had = false;
  HRGN kept = kxBarKeepClipRegion(DC, had);
  ExcludeClipRect(DC, R.left + 1, R.top + 1, R.right - 1, R.bottom - 1);
  FillItemBackground(Control, DC, false, nullptr, R);
  kxBarPutBackClipRegion(DC, kept, had);
}

void TkxBarItemControlPainter::DrawDot(TkxBarItemControl*, HDC DC, const TRect& R) const {
  FillColor(DC, R, COLOR_BTNSHADOW);
}

void TkxBarItemControlPainter::GetArrowColors(TkxBarItemControl* Control, int, int& ColorIndex, HBRUSH& Brush, bool,
                                              bool, bool) const {
  ColorIndex = COLOR_BTNTEXT;
  Brush = BarBrushOf(Control);
}

// Combo arrows take their colours from GetArrowColors, so a change there reaches them as well.
void TkxBarItemControlPainter::GetComboArrowColors(TkxBarItemControl* Control, int State, int& ColorIndex,
                                                   HBRUSH& Brush, bool DroppedDown, bool Selected, bool Enabled) const {
  GetArrowColors(Control, State, ColorIndex, Brush, DroppedDown, Selected, Enabled);
}

// Text in menu windows starts one pixel past a square of RowUnit, so a RowUnit of 20 gives 21. On
// other bars, and without a bar, there is no indent.
int TkxBarItemControlPainter::GetItemTextIndent(TkxBarItemControl* Control) const {
  TCustomkxBarControl* bar = BarOf(Control);
  return bar && bar->IsMenuWindow() ? bar->RowUnit() + 1 : 0;
}

// ---------------------------------------------------------------------------
// arrows

void TkxBarItemControlPainter::DrawDropDownArrow(HDC DC, const TRect& R, bool, bool Enabled, bool Selected,
                                                 int) const {
  kxBarDrawArrow(DC, R, true, Enabled, Selected, false);
}

void TkxBarItemControlPainter::DrawStateArrow(HDC DC, const TRect& R, bool Down, bool Enabled, bool Selected,
                                              bool Flat, int Size, int) const {
  kxBarDrawFramedArrow(DC, R, Down, Enabled, Selected, Flat, Size);
}

// The height follows from Size: a Size of 7 gives the corners (0,0), (6,0) and (3,3), four rows in
// all. An odd Size puts the tip exactly in the middle, an even one half a pixel beside it.
void TkxBarItemControlPainter::DrawDownTriangle(TkxBarItemControl*, HDC DC, int ColorIndex, int Size, int Top,
                                                int Left) const {
  POINT p[3] = {{Left, Top}, {Left + Size - 1, Top}, {Left + Size / 2, Top + Size / 2}};
  Triangle(DC, p, GetSysColor(ColorIndex));
}

// ---------------------------------------------------------------------------
// captions and colours

void TkxBarItemControlPainter::GetEditColors(TkxBarItemControl* Control, TColor& TextColor, TColor& BkColor) const {
  // A disabled edit takes the colour of the bar it stands on, read back from the bar's brush with
  // GetObject. A null Control is accepted and handled as disabled, because BarBrushOf then returns
  // the button face brush.
  if (Control && Control->IsEnabled()) {
    TextColor = clWindowText;
    BkColor = clWindow;
    return;
  }
  TextColor = clGrayText;
  LOGBRUSH lb{};
  GetObjectA(BarBrushOf(Control), sizeof lb, &lb);
  BkColor = TColor(lb.lbColor);
}

TColor TkxBarItemControlPainter::GetFadedGlyphColor(TCustomkxBarControl* Bar) const {
  // clNone is the answer when there is no bar, no manager or no fading wanted. Both glyph methods
  // pass the result on unchanged as the BlendColor.
  TkxBarManager* m = Bar ? Bar->BarManager() : nullptr;
  // 70% of the way from the shadow colour to white
  if (m && m->MakeDisabledImagesFaded()) return MixColorsByPercent(clWhite, clBtnShadow, 70);
  return clNone;
}

// DrawItemCaption draws ShadowColor at the text's real place and TextColor one pixel lower and to
// the right, beneath it. A disabled caption that is neither flat nor selected thus becomes
// shadow-coloured text with a highlight edge. In the other cases both colours are equal, and the
// caption is drawn once.
void TkxBarItemControlPainter::GetCaptionColors(TkxBarItemControl*, bool Enabled, TColor& ShadowColor,
                                                TColor& TextColor, bool Flat, bool Selected) const {
  if (Enabled) {
    TextColor = Selected && !Flat ? clHighlightText : clBtnText;
    ShadowColor = TextColor;
  } else if (Flat || Selected) {
    TextColor = ShadowColor = clGrayText;
  } else {
    TextColor = clBtnHighlight;
    ShadowColor = clBtnShadow;
  }
}

// Draws a caption once, or twice when GetCaptionColors returns two different colours. Flat
// handling of the colours applies just when the style has flat buttons and the caller asks for
// Highlight. Alignment is 1 for centred, 2 for right, and anything else for left.
void TkxBarItemControlPainter::DrawItemCaption(TkxBarItemControl* Control, HDC DC, bool Highlight, bool Clip,
                                               bool Rotated, bool Selected, bool Enabled, int Alignment,
                                               const TRect& R, const AnsiString& Text) const {
  int oldMode = SetBkMode(DC, TRANSPARENT);
  TColor first, second;
  GetCaptionColors(Control, Enabled, first, second, HasFlatButtons() && Highlight, Selected);
  COLORREF c1 = ColorToRGB(first), c2 = ColorToRGB(second);
  bool had = false;
  HRGN kept = nullptr;
  // DrawTextA clips to its rectangle by itself unless DT_NOCLIP is given. The rotated path uses
  // TextOutA, which does not, so it needs a clip region, put back once both passes are done.
  if (Clip && Rotated) {
    kept = kxBarKeepClipRegion(DC, had);
    kxBarClipToRect(DC, R);
  }
  auto draw = [&](int DX, int DY, COLORREF Color) {
    SetTextColor(DC, Color);
    if (!Rotated) {
      TRect r = R;
      OffsetRect(&r, DX, DY);
      UINT align = Alignment == 1 ? DT_CENTER : Alignment == 2 ? DT_RIGHT : DT_LEFT;
      UINT flags = DT_SINGLELINE | DT_VCENTER | align | (Clip ? 0 : DT_NOCLIP);
      DrawTextA(DC, Text.c_str(), int(Text.size()), &r, flags);
      return;
    }
    // a font turned by 90 degrees: the prefix is resolved by hand
    AnsiString shown;
    int accel = -1;
    // Removes the prefix marks and remembers the byte offset of the marked character. "E&xit"
    // becomes "Exit" with accel 1, while "A && B" becomes "A & B" with no accelerator. A single
    // ampersand at the very end is kept as text. With several marks the last one counts. Both
    // bytes of a double-byte character are copied together, so its second byte is not examined on
    // its own.
    for (std::size_t i = 0; i < Text.size(); ++i) {
      if (Text[i] == '&' && i + 1 < Text.size()) {
        ++i;
        if (Text[i] != '&') accel = int(shown.size());
      }
      shown += Text[i];
      if (IsDBCSLeadByte(static_cast<unsigned char>(Text[i])) && i + 1 < Text.size()) shown += Text[++i];
    }
    SIZE ext{};
    GetTextExtentPoint32A(DC, shown.c_str(), int(shown.size()), &ext);
    TEXTMETRICA tm;
    GetTextMetricsA(DC, &tm);
    // The text runs down the bar, so its measured width is set against the height of R. The origin
    // lies on the right side of the glyphs: with R 23 wide and a text height of 13, x is left + 18
    // and the text covers left + 5 to left + 18. A centred or right-aligned caption longer than R
    // starts above it.
    int along = Alignment == 1 ? (R.Height() - ext.cx) / 2 : Alignment == 2 ? R.Height() - ext.cx : 0;
    int x = R.left + (R.Width() + tm.tmHeight) / 2 + DX, y = R.top + along + DY;
    TextOutA(DC, x, y, shown.c_str(), int(shown.size()));
    // TextOutA draws no accelerator line, so it is added by hand. The width of the text before the
    // character gives its start, and the character's own width, measured over two bytes after a
    // lead byte, gives its length. It is vertical and lies just past the baseline, which for
    // turned text is to the left of the glyphs.
    if (accel >= 0) {
      SIZE before{}, ch{};
      GetTextExtentPoint32A(DC, shown.c_str(), accel, &before);
      int len = IsDBCSLeadByte(static_cast<unsigned char>(shown[std::size_t(accel)])) ? 2 : 1;
      GetTextExtentPoint32A(DC, shown.c_str() + accel, len, &ch);
      int ux = x - tm.tmAscent - 1;
      Line(DC, ux, y + before.cx, ux, y + before.cx + ch.cx, Color);
    }
  };
  // The offset pass has to come first, so that the main text covers it and leaves just an edge
  // showing.
  if (c1 != c2) draw(1, 1, c2);
  draw(0, 0, c1);
  if (Clip && Rotated) kxBarPutBackClipRegion(DC, kept, had);
  SetBkMode(DC, oldMode == 0 ? OPAQUE : oldMode);
  SetBkMode(DC, OPAQUE);
}

// Offset moves the text but not the opaque fill, so a pressed button's text can shift while its
// face stays in place, as DrawCalendarButton does with an offset of 1.
void TkxBarItemControlPainter::DrawCenteredText(HDC DC, const TRect& R, bool Opaque, const AnsiString& Text,
                                                int Offset) const {
  TRect r = R;
  OffsetRect(&r, Offset, Offset);
  // opaque text stands on face over the whole rectangle, not only its own cell
  if (Opaque) FillColor(DC, R, COLOR_BTNFACE);
  SetTextColor(DC, GetSysColor(COLOR_BTNTEXT));
  SetBkMode(DC, TRANSPARENT);
  DrawTextA(DC, Text.c_str(), int(Text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

// R comes back reduced to what is left inside the border, ready for the caller's content. Inset
// sets that reduction for the first three styles. The bump is built from two one-pixel edges and
// takes two pixels on each side whatever Inset is. With any other style R is left alone.
void TkxBarItemControlPainter::DrawStaticBorder(TkxBarItemControl*, HDC DC, TkxBarStaticBorderStyle Style, int Inset,
                                                TRect& R) const {
  switch (Style) {
    case TkxBarStaticBorderStyle::sbsLowered:
      DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT);
      InflateRect(&R, -Inset, -Inset);
      break;
    case TkxBarStaticBorderStyle::sbsRaised:
      DrawEdge(DC, &R, BDR_RAISEDINNER, BF_RECT);
      InflateRect(&R, -Inset, -Inset);
      break;
    case TkxBarStaticBorderStyle::sbsEtched:
      DrawEdge(DC, &R, EDGE_ETCHED, BF_RECT);
      InflateRect(&R, -Inset, -Inset);
      break;
    case TkxBarStaticBorderStyle::sbsBump:
      DrawEdge(DC, &R, BDR_RAISEDINNER, BF_RECT);
      InflateRect(&R, -1, -1);
      DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT);
      InflateRect(&R, -1, -1);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// metrics

int TkxBarItemControlPainter::GetFloatingBorderWidth() const { return GetSystemMetrics(SM_CXSIZEFRAME); }
int TkxBarItemControlPainter::GetFloatingBorderHeight() const { return GetSystemMetrics(SM_CYSIZEFRAME); }

// The width is forced to be odd so that an arrow can have its tip on a middle pixel: 11 doubled
// for large icons gives 22, which becomes 23. Manager must not be null.
int TkxBarItemControlPainter::CalcDropDownArrowWidth(TkxBarManager* Manager) const {
  int w = Manager->ButtonArrowWidth() * (Manager->LargeIcons() ? 2 : 1);
  if (w % 2 == 0) ++w;
  return w;
}

int TkxBarItemControlPainter::GetLargeDropDownArrowWidth(TkxBarManager* Manager) const {
  return Manager->LargeButtonArrowWidth();
}

int TkxBarItemControlPainter::GetSmallCaptionHeight() const {
  NONCLIENTMETRICSA m;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
  return m.iSmCaptionHeight;
}

void TkxBarItemControlPainter::GetCaptionButtonSize(TSize& Size) const {
  Size.cx = Size.cy = GetSmallCaptionHeight();
}

void TkxBarItemControlPainter::GetDockedBarBorders(TCustomkxBarControl*, TRect& Widths) const {
  int w = GetDockedBarBorderWidth();
  Widths = TRect{w, w, w, w};
}

void TkxBarItemControlPainter::GetSingleBorderMargins(TkxBar*, TkxBarDockingStyle, TRect& Margins) const {
  Margins = TRect{2, 2, 2, 2};
}

void TkxBarItemControlPainter::GetSizeGripSize(TkxBarManager*, TSize& Size) const {
  Size.cx = GetSystemMetrics(SM_CXHSCROLL);
  Size.cy = GetSystemMetrics(SM_CYHSCROLL);
}

// ---------------------------------------------------------------------------
// backgrounds

void TkxBarItemControlPainter::FillDockBackground(TkxDockControl*, HDC DC, TColor Color, HBRUSH Brush, const TRect& R,
                                                  const TRect& SourceR) const {
  kxBarFillBackground(DC, R, SourceR, nullptr, Color, Brush);
}

HBRUSH TkxBarItemControlPainter::GetBarBrush(TkxBarManager* Manager) const {
  return Manager && Manager->FlatLightBrush() ? Manager->FlatLightBrush() : GetSysColorBrush(COLOR_BTNFACE);
}

void TkxBarItemControlPainter::FillDockedBarBackground(TCustomkxBarControl* Bar, HDC DC, TColor Color, HBRUSH Brush,
                                                       const TRect& R, const TRect& SourceR) const {
  // On a double-buffered dock site the bar shows the site's background through itself. The source
  // rectangle is moved by the bar's position into the site's coordinates so that a pattern runs on
  // without a seam: for a bar at Left 40, source columns 0 to 10 become 40 to 50. The Color and
  // Brush arguments play no part then, as the site's own colour is used.
  TkxDockControl* site = Bar->DockControl();
  if (!site || !site->NeedsDoubleBuffering()) {
    FillWith(DC, R, Brush ? Brush : Bar->BkBrush());
    return;
  }
  TRect src = SourceR;
  OffsetRect(&src, Bar->Left(), Bar->Top());
  site->FillBackground(DC, R, site->Color(), src);
}

void TkxBarItemControlPainter::FillBarBackground(TCustomkxBarControl* Bar, HDC DC, TColor Color, HBRUSH Brush,
                                                 const TRect& R, const TRect& SourceR) const {
  TkxBarManager* m = Bar->BarManager();
  kxBarFillBackground(DC, R, SourceR, m ? m->BarBackground() : nullptr, Color, Brush ? Brush : Bar->BkBrush());
}

void TkxBarItemControlPainter::FillPopupNonClient(TCustomkxBarControl* Bar, HDC DC) const {
  TRect r;
  Bar->GetOwnerEdgeRect(false, r);
  if (r.right > r.left && r.bottom > r.top) FillWith(DC, r, Bar->GetManagerBrush());
}

void TkxBarItemControlPainter::FillDropDownBackground(TCustomkxBarControl* Bar, HDC DC, TColor Color, HBRUSH Brush,
                                                      const TRect& R, const TRect& SourceR) const {
  kxBarFillBackground(DC, R, SourceR, nullptr, Color, Brush);
}

HBRUSH TkxBarItemControlPainter::GetHotBrush(TCustomkxBarControl*) const { return kxBarCheckerBrush(); }

// ---------------------------------------------------------------------------
// bar frames and the mark

TColor TkxBarItemControlPainter::GetFloatingCaptionColor(TCustomkxBarControl*, bool FormActive) const {
  return FormActive ? clActiveCaption : clInactiveCaption;
}

void TkxBarItemControlPainter::DrawSizeGrip(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const {
  Bar->FillBackground(DC, R, false, Brush, nullptr);
  kxBarDrawSizeGrip(DC, R);
}

// The triangle is 7 pixels wide and 4 high, centred in R: in a 20 by 20 rectangle at the origin it
// starts at x 6 and y 8. Bar may be null here, and then the mark state counts as 0.
void TkxBarItemControlPainter::DrawCaptionMarkArrow(TCustomkxBarControl* Bar, HDC DC, const TRect& R) const {
  int x = (R.left + R.right - 7) / 2, y = (R.top + R.bottom - 4) / 2;
  POINT p[3] = {{x, y}, {x + 6, y}, {x + 3, y + 3}};
  Triangle(DC, p, ColorToRGB(GetCaptionMarkColor(Bar, Bar ? Bar->MarkState() : 0)));
}

// The mark is a pair of chevrons four pixels apart, drawn just for a toolbar that hides or cuts
// off items. On a vertical bar they are placed from the bottom edge, on a horizontal one from the
// left. Other kinds of bar get nothing.
void TkxBarItemControlPainter::DrawMark(TCustomkxBarControl* Bar, HDC DC, const TRect& R) const {
  auto* t = dynamic_cast<TkxBarControl*>(Bar);
  if (!t || !(t->ItemsHidden() || t->Truncated())) return;
  if (t->IsVertical()) {
    DrawMarkChevron(Bar, DC, nullptr, R.bottom - 9, R);
    DrawMarkChevron(Bar, DC, nullptr, R.bottom - 5, R);
  } else {
    DrawMarkChevron(Bar, DC, nullptr, R.left + 2, R);
    DrawMarkChevron(Bar, DC, nullptr, R.left + 6, R);
  }
}

void TkxBarItemControlPainter::GetCaptionTextLeft(TCustomkxBarControl* Bar, TRect& R, int& X) const {
  TRect r;
  GetMarkRect(Bar, r);
  X = r.right + 3;
  // the mark is measured in client coordinates, the caption band R in window coordinates
  if (auto* t = dynamic_cast<TkxBarControl*>(Bar)) X += t->GetCaptionRect().left - t->GetCaptionClientRect().left;
}

void TkxBarItemControlPainter::FillFloatingCaption(TCustomkxBarControl*, HDC DC, HBRUSH Brush, const TRect& R) const {
  FillWith(DC, R, Brush);
}

// Fills the margins on both sides of the line, then the middle, and draws the etched edge last so
// that no fill covers it. With an offset of 2 and a horizontal separator from row 0 to 6, the
// fills cover rows 0 to 2, 4 to 6 and 2 to 4, and the line starts at row 2.
void TkxBarItemControlPainter::DrawBarSeparator(TCustomkxBarControl* Bar, HDC DC, bool Horizontal, HBRUSH Brush,
                                                TRect R) const {
  int o = GetBarSeparatorLineOffset(Bar, DC);
  if (Horizontal) {
    Bar->FillBackground(DC, TRect{R.left, R.top, R.right, R.top + o}, true, Brush, nullptr);
    Bar->FillBackground(DC, TRect{R.left, R.bottom - o, R.right, R.bottom}, true, Brush, nullptr);
    R.top += o;
    R.bottom -= o;
    Bar->FillBackground(DC, R, true, Brush, nullptr);
    DrawEdge(DC, &R, EDGE_ETCHED, BF_TOP);
  } else {
    Bar->FillBackground(DC, TRect{R.left, R.top, R.left + o, R.bottom}, true, Brush, nullptr);
    Bar->FillBackground(DC, TRect{R.right - o, R.top, R.right, R.bottom}, true, Brush, nullptr);
    R.left += o;
    R.right -= o;
    Bar->FillBackground(DC, R, true, Brush, nullptr);
    DrawEdge(DC, &R, EDGE_ETCHED, BF_LEFT);
  }
}

// State 0 is the idle face without a frame. The other states get a one-pixel focus frame and a
// fill inside it, HotBrush for state 1 and HotDownBrush for the rest.
void TkxBarItemControlPainter::DrawCaptionButtonFace(TCustomkxBarControl* Bar, HDC DC, int State, const TRect& R) const {
  if (State == 0) {
    FillColor(DC, R, COLOR_BTNFACE);
    return;
  }
  kxBarDrawFocusFrame(DC, R);
  TRect inner = R;
  InflateRect(&inner, -1, -1);
  FillWith(DC, inner, State == 1 ? Bar->HotBrush() : Bar->HotDownBrush());
}

// Paints the row below the caption, the caption's fill where the style has one, and then the text.
// The close button itself is not drawn here: the method merely takes its width off the right side
// when the bar can be closed, which keeps a long caption from running under it.
void TkxBarItemControlPainter::DrawFloatingCaption(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush,
                                                   int CloseButtonState, TRect R) const {
  FillWith(DC, TRect{R.left, R.bottom, R.right, R.bottom + 1}, Brush);
  if (FillsFloatingCaption()) FillFloatingCaption(Bar, DC, Brush, R);
  auto* t = dynamic_cast<TkxBarControl*>(Bar);
  if (t && t->Bar() && t->Bar()->CanClose()) R.right -= GetSmallCaptionHeight();
  int left = R.left + 2;
  if (Bar->IsMarkVisible()) GetCaptionTextLeft(Bar, R, left);
  AnsiString caption = t && t->Bar() ? t->Bar()->Caption() : AnsiString();
  NONCLIENTMETRICSA m;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
  LOGFONTA lf = m.lfSmCaptionFont;
  TkxBarManager* mgr = Bar->BarManager();
  // When the manager does not use the system font, the bar's font lends its face name, while
  // weight and the rest stay those of the small caption font. Negative heights are character
  // heights in pixels, so the test enforces a minimum of 11: -9 becomes -11 and -13 stays.
  if (mgr && !mgr->UseSystemFont() && t && t->Bar()) {
    LOGFONTA own = t->Bar()->Font()->LogFont();
    std::memcpy(lf.lfFaceName, own.lfFaceName, sizeof lf.lfFaceName);
    if (lf.lfHeight > -11) lf.lfHeight = -11;
  }
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(DC, font);
  SetTextColor(DC, ColorToRGB(GetBarCaptionTextColor(Bar)));
  SetBkColor(DC, ColorToRGB(GetFloatingCaptionColor(Bar, mgr && mgr->FormActive())));
  // Where the style fills the caption itself, the text must leave that fill visible. Otherwise the
  // text brings its own ground in the floating caption colour, which is set just above for this
  // purpose.
  SetBkMode(DC, FillsFloatingCaption() ? TRANSPARENT : OPAQUE);
  TRect tr{left, R.top, R.right, R.bottom};
  DrawTextA(DC, caption.c_str(), int(caption.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(DC, old);
  DeleteObject(font);
  (void)CloseButtonState;
}

void TkxBarItemControlPainter::DrawMarkButton(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const {
  DrawMarkFrame(Bar, DC, Brush, R);
  DrawMark(Bar, DC, R);
}

void TkxBarItemControlPainter::DrawSizeGripArea(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const {
  TSize s;
  GetSizeGripSize(Bar->BarManager(), s);
  TRect grip = R;
  grip.top = grip.bottom - s.cy;
  grip.left = grip.right - s.cx;
  DrawSizeGrip(Bar, DC, Brush, grip);
}

void TkxBarItemControlPainter::FillBottomBarBorder(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush,
                                                   const TRect& R) const {
  Bar->FillBackground(DC, R, false, Brush, nullptr);
}

// On a docked bar the mark lies in the client area, and invalidating its rectangle is enough. On a
// floating bar it stands in the caption, which client invalidation does not reach, so the window
// is redrawn with its frame. A bar without a window handle has nothing to redraw.
void TkxBarItemControlPainter::RedrawMark(TCustomkxBarControl* Bar) const {
  if (!Bar || !Bar->HandleAllocated()) return;
  if (Bar->DockingStyle() != dsNone) {
    TRect r;
    GetMarkRect(Bar, r);
    InvalidateRect(Bar->Handle(), &r, FALSE);
  } else {
    Bar->InvalidateWithFrame();
  }
}

// The caller must have set the left, top and bottom of CheckR. The check area becomes a square and
// the row starts where it ends: left 2 and a height of 18 give 20 for both CheckR.right and
// RowR.left.
void TkxBarItemControlPainter::CalcQuickCustCheckRect(TkxBarItemControl*, HDC, bool, TRect& RowR, TRect& CheckR) const {
  CheckR.right = CheckR.left + CheckR.Height();
  RowR.left = CheckR.right;
}

// ---------------------------------------------------------------------------
// sub items

int TkxBarItemControlPainter::GetSubItemArrowSize(TkxBarItemControl* Control) const {
  // Half the font height, rounded up: a height of 13 gives 7. A bar without a window handle counts
  // as 12 and gives 6. The screen DC is used only for measuring, and it gets its old font back
  // before it is released.
  TCustomkxBarControl* bar = BarOf(Control);
  int h = 12;
  if (bar && bar->HandleAllocated()) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bar->GetFontHandle());
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    h = tm.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
  }
  return (h + 1) / 2;
}

namespace {
// A control whose item is not a sub item counts as showing its caption, so the size and drawing
// code treats it like an ordinary captioned button.
bool SubShowsCaption(TkxBarItemControl* Control) {
  auto* s = dynamic_cast<TCustomkxBarSubItem*>(Control->Item());
  return !s || s->ShowCaption();
}
}  // namespace

// Starts from the button size across the bar and raises it to the text row height if a caption is
// shown. With a ButtonHeight of 22 and a text row of 19, an item with a glyph gives 22, and a
// caption alone gives 19. Without a caption the button size stands, even if it is below the text
// row.
int TkxBarItemControlPainter::GetSubItemArrowWidth(TkxBarItemControl* Control) const {
  TCustomkxBarControl* bar = BarOf(Control);
  if (!bar) return 0;
  if (bar->IsMenuWindow()) return bar->RowUnit();
  TkxBarManager* m = Control->BarManager();
  bool rotated = kxBarIsRotatedToolbar(bar);
  bool caption = SubShowsCaption(Control);
  int w = 0;
  if ((Control->HasGlyph() || !caption) && m) w = rotated ? m->ButtonWidth() : m->ButtonHeight();
  if (w == 0 || (caption && w < bar->TextRowHeight())) w = bar->TextRowHeight();
  return w;
}

// Must stay in step with the way DrawSubItem divides the space. For a caption 60 wide and a
// RowUnit of 20, a menu row needs 60 + 40 + 3 = 103. On a toolbar with a 23 pixel button cell it
// is 60 + 23 + 4, plus 10 for the arrow, so 97. Main menu items get no arrow part.
int TkxBarItemControlPainter::CalcSubItemWidth(TkxBarItemControl* Control) const {
  TCustomkxBarControl* bar = BarOf(Control);
  if (!bar || !bar->HandleAllocated()) return 0;
  AnsiString caption = kxBarStripAccelChars(Control->GetCaption());
  int cw = TextWidth(bar->FontDC(), caption);
  if (bar->IsMenuWindow()) return cw + 2 * bar->RowUnit() + 3;
  TkxBarManager* m = Control->BarManager();
  bool rotated = kxBarIsRotatedToolbar(bar);
  bool showCaption = SubShowsCaption(Control);
  int w = showCaption ? cw : 0;
  if (Control->HasGlyph() || !showCaption) {
    w += m ? (rotated ? m->ButtonHeight() : m->ButtonWidth()) : 23;
    if (showCaption) w += 4;
  } else {
    w += 2 * GetSubItemArrowSize(Control);
  }
  auto* t = dynamic_cast<TkxBarControl*>(bar);
  if (!(t && t->Bar() && t->Bar()->IsMainMenu())) w += bar->RowUnit() / 2;
  return w;
}

// In a menu the item is an ordinary menu button with an arrow in a square at the right end. On a
// bar it is drawn in layers: the button face, the background beside the glyph cell, the caption,
// and the drop-down arrow last. The later layers stand on the earlier ones, so the order matters.
void TkxBarItemControlPainter::DrawSubItem(TkxBarItemControl* Control, HDC DC, int PaintKind, bool Open,
                                           bool Selected, const TRect& R) const {
  TCustomkxBarControl* bar = BarOf(Control);
  bool enabled = Control->IsEnabled();
  if (PaintKind == kxPaintKindMenu) {
    DrawMenuButton(Control, DC, false, true, Selected, R);
    int size = 3;
    if (auto* menu = dynamic_cast<TkxBarSubMenuControl*>(bar)) size = std::max(menu->GetArrowSize(), 3);
    TRect ar{R.right - R.Height(), R.top, R.right, R.bottom};
    DrawStateArrow(DC, ar, false, enabled, Selected, false, size, COLOR_BTNTEXT);
    return;
  }
  TkxBarManager* m = Control->BarManager();
  bool rotated = PaintKind == kxPaintKindRotated;
  TkxBarButtonPaintState s;
  s.Pressed = Open;
  s.Selected = Selected;
  s.PaintKind = PaintKind;
  bool showCaption = SubShowsCaption(Control);
  DrawGlyphButton(Control, DC, R, s, !Control->HasGlyph(), nullptr);
  if (Control->HasGlyph() && m) {
    // beside the glyph cell the caption stands on the bar's background
    TRect rest = R;
    if (rotated) rest.top = std::min(int(rest.bottom), int(rest.top) + m->ButtonHeight());
    else rest.left = std::min(int(rest.right), int(rest.left) + m->ButtonWidth());
    FillItemBackground(Control, DC, false, nullptr, rest);
  }
  auto* t = dynamic_cast<TkxBarControl*>(bar);
  bool mainMenu = t && t->Bar() && t->Bar()->IsMainMenu();
  // Half a RowUnit is what CalcSubItemWidth added for the arrow, and the skip below repeats its
  // glyph cell or arrow-size margin. If one of the two methods changes alone, captions are cut off
  // or run into the arrow.
  int arrowRoom = mainMenu ? 0 : (bar ? bar->RowUnit() / 2 : 0);
  if (showCaption) {
    TRect cr = R;
    int skip = Control->HasGlyph() ? (m ? (rotated ? m->ButtonHeight() : m->ButtonWidth()) : 23)
                                   : GetSubItemArrowSize(Control);
    if (rotated) {
      cr.top += skip;
      cr.bottom -= arrowRoom;
    } else {
      cr.left += skip;
      cr.right -= arrowRoom;
    }
    // The caption follows the pressed look by one pixel while the submenu is open, unless the
    // style suppresses that. On a toolbar it is not drawn in the selected colours, since Selected
    // is passed on only when the bar is not a TkxBarControl.
    if (Open && !SuppressesPressedOffset(Control)) OffsetRect(&cr, 1, 1);
    DrawItemCaption(Control, DC, false, true, rotated, Selected && !t, enabled, 0, cr, Control->GetCaption());
  }
  if (!mainMenu && bar) {
    int size = std::max(bar->SmallUnit() - 1, 3);
    TRect ar = rotated ? TRect{R.left, R.bottom - arrowRoom - 2, R.right, R.bottom}
                       : TRect{R.right - arrowRoom - 2, R.top, R.right, R.bottom};
    DrawStateArrow(DC, ar, true, enabled, false, false, size, COLOR_BTNTEXT);
  }
}

// ---------------------------------------------------------------------------
// menus

void TkxBarItemControlPainter::CalcMenuMetrics(TkxBarSubMenuControl* Menu, int& RowUnit, int& ArrowPartWidth,
                                               int& ExpandRowHeight, int& CheckWidth) const {
  // The integer division comes first, so a RowUnit of 22 gives 22 / 4 * 3 + 1 = 16 and not 17. The
  // expand row is one pixel higher than the text, or 14 while the menu has no window. An odd arrow
  // size replaces that height by twice the size plus 4, so 5 gives 14. RowUnit is read but not
  // changed.
  ArrowPartWidth = RowUnit / 4 * 3 + 1;
  SIZE s{13, 13};
  if (Menu && Menu->HandleAllocated()) GetTextExtentPoint32A(Menu->FontDC(), "0", 1, &s);
  ExpandRowHeight = s.cy + 1;
  int a = CalcMenuArrowSize(Menu, ExpandRowHeight);
  if (a % 2 == 1) ExpandRowHeight = 2 * a + 4;
  CheckWidth = 19;
}

// R comes back with no height: top and bottom are equal, at 2 or, for a detachable menu, at 0.
// WantFirstIndex sets the index to 0 and puts practically no limit on the height. Otherwise
// FirstIndex is left alone and the mark's row is taken off: a client height of 200 with a RowUnit
// of 20 leaves 178.
void TkxBarItemControlPainter::GetMenuClientRect(TkxBarSubMenuControl* Menu, bool WantFirstIndex, int& FirstIndex,
                                                 int& AvailableHeight, TRect& R) const {
  TRect client = Menu->ClientRect();
  int top = Menu->IsDetachable() ? 0 : 2;
  R = TRect{Menu->GetBarSize() + 2, top, client.Width() - 2, top};
  if (WantFirstIndex) {
    FirstIndex = 0;
    AvailableHeight = 0x7FFFFFFF;
  } else {
    AvailableHeight = client.Height() - 2 - (Menu->IsMarkVisible() ? Menu->RowUnit() : 0);
  }
}

// A width of 0 means nothing was measured and becomes 100. An R that still ends within the first 3
// pixels has no rows, and such a menu gets one RowUnit of height so that it does not collapse: a
// bottom of 2 and a RowUnit of 20 give 26. A detachable menu adds its strip on top of that.
void TkxBarItemControlPainter::CalcMenuSize(TkxBarSubMenuControl* Menu, TSize& Size, const TRect& R) const {
  Size.cx = Size.cx == 0 ? 100 : Size.cx + Menu->GetBarSize() + 6;
  int h = R.bottom + 4;
  if (Menu->IsMarkVisible() || R.bottom <= 3) h += Menu->RowUnit();
  if (Menu->IsDetachable()) h += GetDetachStripHeight(Menu);
  Size.cy = h;
}

int TkxBarItemControlPainter::GetDetachStripHeight(TkxBarSubMenuControl* Menu) const {
  return Menu->GetDetachBarHeight() + 3;
}

// Paints what surrounds the items: the scroll arrows, the space below the last item and the expand
// row. A menu with no links or no shown items is left untouched. DrawMenuScrollParts runs first
// because its result, the last item's rectangle, tells where the empty space begins.
void TkxBarItemControlPainter::DrawMenu(TkxBarSubMenuControl* Menu, HDC DC, int ShownCount, HBRUSH) const {
  TkxBarItemLinks* links = Menu->ItemLinks();
  if (!links || links->ShownItemCount() == 0) return;
  TRect client = Menu->ClientRect();
  HBRUSH bk = Menu->BkBrush();
  TRect lr = DrawMenuScrollParts(Menu, DC);
  int bottomLimit = client.Height() - GetMenuBottomMargin() - (Menu->IsMarkVisible() ? Menu->RowUnit() : 0);
  TRect below{client.left + 1, lr.bottom, client.right - 1, bottomLimit};
  if (below.bottom > below.top) Menu->FillBackground(DC, below, true, bk, nullptr);
  if (Menu->IsMarkVisible()) {
    TRect row{client.left + 1, client.bottom - 1 - Menu->RowUnit(), client.right - 1, client.bottom - 1};
    Menu->FillBackground(DC, row, true, bk, nullptr);
    TRect button = Menu->GetExpandButtonRect();
    bool hot = Menu->MarkState() == 1;
    if (hot) {
      DrawEdge(DC, &button, BDR_RAISEDINNER, BF_RECT);
      TRect inner = button;
      InflateRect(&inner, -1, -1);
      FillWith(DC, inner, Menu->DownBrush());
    } else {
      Menu->FillBackground(DC, button, true, bk, nullptr);
    }
    DrawMenuExpandChevron(Menu, DC, hot, button);
  }
  // DrawMenuScrollArrow cuts its arrows out of the clip region so that the fills above do not
  // cover them. That cut has to end here, or the next drawing on this DC would leave holes.
  // Selecting null drops any other clip region on the DC too.
  SelectClipRgn(DC, nullptr);
  (void)ShownCount;
}

// An arrow takes the place of a whole item, the first shown one at the top and the last visible
// one at the bottom, so that item's row is filled before the arrow is drawn. A negative TopIndex
// counts as 0. Links must not be null, which DrawMenu checks beforehand. Without a last visible
// control the returned rectangle is empty.
TRect TkxBarItemControlPainter::DrawMenuScrollParts(TkxBarSubMenuControl* Menu, HDC DC) const {
  TkxBarItemLinks* links = Menu->ItemLinks();
  HBRUSH bk = Menu->BkBrush();
  int top = std::max(Menu->TopIndex(), 0);
  if (Menu->CanScrollUp() && top < links->ShownItemCount()) {
    TRect r = links->ShownItems(top)->ItemRect();
    Menu->FillBackground(DC, r, true, bk, nullptr);
    DrawMenuScrollArrow(Menu, DC, true, r);
  }
  TkxBarItemControl* last = Menu->LastVisibleControl();
  TRect lr = last && last->Link() ? last->Link()->ItemRect() : TRect{};
  if (Menu->CanScrollDown() && last) {
    Menu->FillBackground(DC, lr, true, bk, nullptr);
    DrawMenuScrollArrow(Menu, DC, false, lr);
    // the arrow stands in for a command that starts a band: the line above it
    // still shows that band's colour
    HBRUSH band = last->NonRecent() && Menu->RecentBrush() ? Menu->RecentBrush() : bk;
    if (last->BandStart() && HasBandLine()) FillWith(DC, TRect{lr.left, lr.top - 1, lr.right, lr.top}, band);
  }
  return lr;
}

// The arrow is scaled from RowUnit and centred in the part right of the side bar. With a RowUnit
// of 21, s is 5 and offset 12, so an up arrow has its base at row 12 and its tip at row 7 of the
// item. With a client width of 200 and a bar size of 20, x is 110.
void TkxBarItemControlPainter::DrawMenuScrollArrow(TkxBarSubMenuControl* Menu, HDC DC, bool Up, const TRect& R) const {
  int u = Menu->RowUnit();
  int s = std::max(u / 3 - 2, 1);
  int x = (Menu->ClientWidth() - Menu->GetBarSize()) / 2 + Menu->GetBarSize();
  int offset = (u - (u / 3 - 1)) / 2 + u / 3 - 2;
  int y;
  POINT p[3];
  if (Up) {
    y = R.top + offset;
    p[0] = {x - s, y};
    p[1] = {x + s, y};
    p[2] = {x, y - s};
  } else {
    // Without a mark row the down arrow is measured from the bottom of the client area instead of
    // from the item, so it keeps its distance from the window's edge even if the last item ends
    // higher.
    int rowBottom = Menu->IsMarkVisible() ? R.bottom : Menu->ClientHeight();
    y = rowBottom - offset;
    p[0] = {x - s, y};
    p[1] = {x + s, y};
    p[2] = {x, y + s};
  }
  Triangle(DC, p, GetSysColor(COLOR_BTNTEXT));
  // The box is the arrow with one spare pixel around it; the extra pixel on the right and bottom
  // is there because clip rectangles leave out those edges. Excluding it protects the arrow from
  // the fills that DrawMenu makes afterwards.
  RECT box{x - s - 1, std::min(p[2].y, p[0].y) - 1, x + s + 2, std::max(p[2].y, p[0].y) + 2};
  ExcludeClipRect(DC, box.left, box.top, box.right, box.bottom);
}

void TkxBarItemControlPainter::DrawMenuExpandChevron(TkxBarSubMenuControl* Menu, HDC DC, bool Selected,
                                                     const TRect& R) const {
  int h = Menu->ExpandButtonHeight();
  int n = CalcMenuArrowSize(Menu, h);
  COLORREF color = GetSysColor(IsWhiteFaceScheme() && Selected ? COLOR_BTNFACE : COLOR_BTNTEXT);
  int x0 = (R.left + R.right - n - 1) / 2;
  int y0 = R.top + (h - 2 * n) / 2;
  // Draws two V shapes from n thin ones, with the second half moved down by n / 2. For n = 4 the
  // rows start at 0, 1, 4 and 5, which gives two thick chevrons with a gap between them. The right
  // stroke aims one pixel further because its end point is not painted.
  for (int k = 0; k < n; ++k) {
    int y = y0 + k + (k >= n / 2 ? n / 2 : 0);
    Line(DC, x0, y, x0 + n / 2, y + n / 2, color);
    Line(DC, x0 + n / 2, y + n / 2, x0 + n + 1, y - 1, color);
  }
}

// While PaintingLessUsed is set, the menu's RecentBrush overrides even a brush given by the
// caller; FillItemBackground sets that flag around its fill. With neither of them, BkBrush is
// used.
void TkxBarItemControlPainter::FillMenuBackground(TkxBarSubMenuControl* Menu, HDC DC, TColor Color, HBRUSH Brush,
                                                  const TRect& R) const {
  HBRUSH b = Brush;
  if (Menu->PaintingLessUsed() && Menu->RecentBrush()) b = Menu->RecentBrush();
  kxBarFillBackground(DC, R, R, Menu->GetBackgroundBitmap(), Color, b ? b : Menu->BkBrush());
}

// Works inwards ring by ring on its own copy of R. The raised inner edge of a detachable menu has
// no bottom line, because the strip goes over into the menu below it. FillPopupNonClient comes
// last so that its fill lies on top of the frame.
void TkxBarItemControlPainter::DrawMenuFrame(TkxBarSubMenuControl* Menu, HDC DC, TRect R) const {
  FillColor(DC, TRect{R.left, R.top, R.left + 1, R.bottom}, COLOR_BTNFACE);
  FillColor(DC, TRect{R.left, R.top, R.right, R.top + 1}, COLOR_BTNFACE);
  DrawEdge(DC, &R, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
  if (Menu->IsDetachable()) {
    InflateRect(&R, -1, -1);
    DrawEdge(DC, &R, BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_RIGHT);
    InflateRect(&R, -1, -1);
    // Limits R to the detach strip. With a detach bar height of 7 the strip height is 10 and R
    // becomes 9 high; less the one-pixel frame above and below, the 7 pixels of the bar itself
    // remain.
    R.bottom = R.top + GetDetachStripHeight(Menu) - 1;
    FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNFACE));
    TRect strip = R;
    InflateRect(&strip, -1, -1);
    FillDetachBar(Menu, DC, strip);
  }
  FillPopupNonClient(Menu, DC);
}

// For a detachable menu the top edge is moved two pixels up, beyond the rectangle that was passed
// in. The rest is a raised edge with a ring of Brush, or of button face without one, directly
// inside it.
void TkxBarItemControlPainter::DrawDropDownFrame(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, TRect R) const {
  auto* menu = dynamic_cast<TkxBarSubMenuControl*>(Bar);
  if (menu && menu->IsDetachable()) R.top -= 2;
  DrawEdge(DC, &R, BDR_RAISEDINNER, BF_RECT);
  InflateRect(&R, -1, -1);
  FrameRect(DC, &R, Brush ? Brush : GetSysColorBrush(COLOR_BTNFACE));
}

void TkxBarItemControlPainter::FillDetachBar(TkxBarSubMenuControl* Menu, HDC DC, const TRect& R) const {
  FillColor(DC, R, Menu && Menu->DetachBarHot() ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
}

// A separator before the first less used item of a band still belongs to the area above it, so it
// takes the menu's background and no gap. Between less used items it takes the item brush and
// reaches GapWidth further left. Its place at the bottom of R is stored in the control before
// anything is painted.
void TkxBarItemControlPainter::DrawMenuSeparator(TkxBarSubMenuControl* Menu, TkxBarItemControl* Control, int GapWidth,
                                                 const TRect& R, HDC DC) const {
  bool nonRecent = Control->NonRecent();
  HBRUSH brush;
  int gap;
  if (Control->BandStart() && nonRecent) {
    brush = Menu->BkBrush();
    gap = 0;
  } else {
    brush = Menu->ItemBrush();
    gap = GapWidth * (nonRecent ? 1 : 0);
  }
  int h = GetMenuSeparatorSize();
  TRect s{R.left - gap, R.bottom - h, R.right, R.bottom};
  Control->SetBeginGroupRect(s);
  bool useBrush = nonRecent && !Control->BandStart();
  int indent = Menu->BarManager() ? Menu->BarManager()->MenuSeparatorIndent() : GetMenuSeparatorIndent();
  // Four fills surround the line's rectangle so that no pixel of the separator is left over. For a
  // separator from 0 to 100 with an indent of 20, a less used item has a right margin of 22 and
  // its line runs from 20 to 78. If the indents leave no width, the line is left out.
  FillItemBackground(Control, DC, useBrush, brush, TRect{s.left, s.top, s.right, s.top + 4});
  FillItemBackground(Control, DC, useBrush, brush, TRect{s.left, s.bottom - 4, s.right, s.bottom});
  FillItemBackground(Control, DC, useBrush, brush, TRect{s.left, s.top + 4, s.left + indent, s.bottom - 4});
  int rightIndent = indent + (nonRecent ? 2 : 0);
  FillItemBackground(Control, DC, useBrush, brush, TRect{s.right - rightIndent, s.top + 4, s.right, s.bottom - 4});
  TRect line{s.left + indent, s.top + 4, s.right - rightIndent, s.bottom - 4};
  if (line.right > line.left) {
    FillItemBackground(Control, DC, useBrush, brush, line);
    DrawEdge(DC, &line, EDGE_ETCHED, BF_TOP);
  }
}

void TkxBarItemControlPainter::InsetDetachBar(TkxBarSubMenuControl*, TRect& R) const { InflateRect(&R, -3, -3); }

// ---------------------------------------------------------------------------
// window lists, combo lists, edits

void TkxBarItemControlPainter::DrawWindowItem(TkxBarItem* Item, TkxBarItemLink* Link, const TRect& R,
                                              TCanvas* Canvas) const {
  Canvas->FillRect(R);
  TRect r{R.left + 2, R.top, R.right - 2, R.bottom};
  AdjustWindowItemRect(r);
  AnsiString text;
  // The link that has the focus shows GetCurText, other links show the item's Text. An item that
  // is not a window item leaves the text empty, so just the background is painted.
  if (auto* w = dynamic_cast<TkxBarWindowItem*>(Item))
    text = Link && Link == w->FocusedItemLink() ? w->GetCurText() : w->Text();
  HDC dc = Canvas->Handle();
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// Index -1 stands for the combo's own text and not for a list entry. An index outside the list, or
// an item that is not a combo, gives an empty text on a filled background.
void TkxBarItemControlPainter::DrawComboListItem(TkxBarItem* Combo, TCanvas* Canvas, int Index, unsigned, TRect R) const {
  auto* c = dynamic_cast<TkxBarCustomCombo*>(Combo);
  AnsiString text;
  if (c) text = Index == -1 ? c->Text() : (Index >= 0 && Index < c->Items()->Count() ? c->Items()->Get(Index) : "");
  Canvas->FillRect(R);
  HDC dc = Canvas->Handle();
  // the text in the canvas's font and colour (the selection's in a list)
  HGDIOBJ oldFont = SelectObject(dc, Canvas->Font()->Handle());
  SetTextColor(dc, ColorToRGB(Canvas->Font()->Color()));
  SetBkMode(dc, TRANSPARENT);
  RECT r{R.left + 2, R.top, R.right, R.bottom};
  DrawTextA(dc, text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, oldFont);
}

// Draws two rings, each one pixel wide, and returns R without them: columns 0 to 100 become 2 to
// 98. The outer ring is sunken when selected and blends into the background otherwise. The inner
// one turns to the highlight colour for a disabled edit.
void TkxBarItemControlPainter::DrawEditFrame(TkxBarItemControl* Control, HDC DC, bool Selected, TRect& R) const {
  bool enabled = Control->IsEnabled();
  HBRUSH bar = BarBrushOf(Control);
  if (Selected) DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT);
  else FrameItemBackground(Control, DC, Control->NonRecent(), bar, R);
  InflateRect(&R, -1, -1);
  HBRUSH second = enabled ? bar : GetSysColorBrush(COLOR_BTNHIGHLIGHT);
  FrameItemBackground(Control, DC, Selected || Control->NonRecent() || !enabled, second, R);
  InflateRect(&R, -1, -1);
}

// Draws the caption left of the edit field and moves R.left past it, so the caller can go on with
// the rest. A caption 60 wide takes 62 pixels plus a gap of 4, and R starts 66 further right. It
// is measured without accelerator marks but drawn with them, since DrawTextA resolves them. DC
// must already hold the caption's font.
void TkxBarItemControlPainter::DrawEditCaption(TkxBarItemControl* Control, HDC DC, bool Selected, int PaintKind,
                                               TRect& R) const {
  AnsiString caption = kxBarStripAccelChars(Control->GetCaption());
  int w = TextWidth(DC, caption) + 2;
  TRect cr{R.left, R.top, R.left + w, R.bottom};
  TRect gap{cr.right, R.top, cr.right + 4, R.bottom};
  bool menu = PaintKind == kxPaintKindMenu;
  TCustomkxBarControl* bar = BarOf(Control);
  HBRUSH brush = menu && Selected && bar ? bar->DownBrush() : BarBrushOf(Control);
  bool use = menu && (Selected || Control->NonRecent());
  FillItemBackground(Control, DC, use, brush, cr);
  FillItemBackground(Control, DC, use, brush, gap);
  DrawItemCaption(Control, DC, menu && Selected, false, false, menu && Selected, Control->IsEnabled(), 2, cr,
                  Control->GetCaption());
  R.left = gap.right;
}

void TkxBarItemControlPainter::DrawEditValue(TkxBarItemControl* Control, HDC DC, const TRect& R) const {
  TColor text, bk;
  GetEditColors(Control, text, bk);
  DrawEditValueIn(Control, DC, R, text, bk);
}

// Fills the field, then draws clipped to R, so a long value cannot run over the frame. An item
// that is not a TkxBarEdit ends up with the fill alone. The former font and clip region go back
// into the DC at the end.
void TkxBarItemControlPainter::DrawEditValueIn(TkxBarItemControl* Control, HDC DC, const TRect& R, TColor TextColor,
                                               TColor BkColor) const {
  HBRUSH b = CreateSolidBrush(ColorToRGB(BkColor));
  FillRect(DC, &R, b);
  DeleteObject(b);
  bool had = false;
  HRGN kept = kxBarKeepClipRegion(DC, had);
  kxBarClipToRect(DC, R);
  TCustomkxBarControl* bar = BarOf(Control);
  HGDIOBJ old = bar ? SelectObject(DC, bar->Canvas()->Font()->Handle()) : nullptr;
  SetTextColor(DC, ColorToRGB(TextColor));
  SetBkMode(DC, TRANSPARENT);
  if (auto* edit = dynamic_cast<TkxBarEdit*>(Control->Item())) {
    // A temporary canvas around the borrowed DC lets the edit draw its interior in the given
    // colours. It gets its own font settings, so the colour is not set on the bar's font. The
    // handle is taken out again before the canvas goes out of scope, because the DC belongs to the
    // caller.
    TCanvas canvas;
    canvas.SetHandle(DC);
    canvas.Brush()->SetColor(BkColor);
    if (bar) canvas.Font()->Assign(bar->Canvas()->Font());
    canvas.Font()->SetColor(TextColor);
    edit->DrawInterior(&canvas, Control->Link(), R);
    canvas.SetHandle(nullptr);
  }
  if (old) SelectObject(DC, old);
  kxBarPutBackClipRegion(DC, kept, had);
}

void TkxBarItemControlPainter::SelectEditText(TkxBarItemControl*, HWND Wnd, bool) const {
  // The range from 0 to -1 selects the whole text of an edit window.
  SendMessageA(Wnd, EM_SETSEL, 0, -1);
}

// Two background rings separate the button from its neighbours. The second one starts from a
// rectangle reduced only at the top and bottom, so the button ends up one pixel in at the sides
// and two above and below. That rectangle is returned as InnerR, before the frame is drawn.
void TkxBarItemControlPainter::DrawEllipsisButton(TkxBarItemControl* Control, HDC DC, bool Selected, bool Pressed,
                                                  TRect& InnerR, TRect R) const {
  FrameItemBackground(Control, DC, false, nullptr, R);
  InflateRect(&R, 0, -1);
  FrameItemBackground(Control, DC, false, nullptr, R);
  InflateRect(&R, -1, -1);
  InnerR = R;
  TRect face = R;
  DrawSpinButtonFrame(Control, DC, Pressed, Selected, Control->IsEnabled(), face);
  // Three dots and two gaps of equal width make five units. A button 15 wide gives s = 2 and a
  // total of 10, so the dots start 2 pixels in and step by 4, one dot height above the bottom
  // edge. The minimum of 1 keeps them visible on very narrow buttons.
  int s = std::max(int(R.Width()) / 7, 1);
  int total = 3 * s + 2 * s;
  int x = (R.left + R.right - total) / 2, y = R.bottom - s - s;
  TRect dots{x, y, x + total, y + s};
  OffsetContainerContent(Control, Pressed, dots);
  for (int k = 0; k < 3; ++k) {
    TRect d{dots.left + k * 2 * s, dots.top, dots.left + k * 2 * s + s, dots.bottom};
    if (Control->IsEnabled()) FillColor(DC, d, IsWhiteFaceScheme() && Pressed ? COLOR_BTNFACE : COLOR_BTNTEXT);
    else DrawDot(Control, DC, d);
  }
}

// ---------------------------------------------------------------------------
// drop-down windows

TkxBarItemLink* TkxBarItemControlPainter::CalcDropDownNonClient(HWND Window, TRect& R, bool Sizable, TkxBarItem* Item,
                                                                Byte& Corner) const {
  // Reserves the one-pixel frame and, for a sizable window, the bar with the grip. Corner 3 is the
  // answer whenever the item's place cannot be determined, and in those cases just the frame is
  // taken off R.
  InflateRect(&R, -1, -1);
  Corner = 3;
  TkxBarItemLink* link = Item ? Item->CurItemLink() : nullptr;
  if (!Sizable || !link || !link->Control()) return link;
  TCustomkxBarControl* bar = link->BarControl();
  if (!bar || !bar->HandleAllocated()) return link;
  RECT wr;
  GetWindowRect(Window, &wr);
  POINT pts[2] = {{wr.left, wr.top}, {wr.right, wr.bottom}};
  // ItemRect is in the bar's client coordinates, so the window's screen rectangle is converted to
  // them before the two are compared. Corners 0 and 1 put the grip's bar at the top and the others
  // at the bottom, the same split that PaintDropDownFrame makes.
  MapWindowPoints(nullptr, bar->Handle(), pts, 2);
  TRect popup{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
  Corner = kxGetSizeGripCorner(link->ItemRect(), popup);
  int h = GetDropDownBarHeight(Corner);
  if (Corner == 0 || Corner == 1) R.top += h;
  else R.bottom -= h;
  return link;
}

void TkxBarItemControlPainter::DrawDropDownNonClient(HDC, HWND Window, bool Sizable, TRect& GripR, TRect& CloseR,
                                                     Byte Corner, bool Hot, bool Pressed) const {
  PaintDropDownFrame(Window, Sizable, false, Corner, GripR, CloseR, Hot, Pressed);
}

int TkxBarItemControlPainter::GetDropDownBarHeight(Byte) const { return kxPopupNCBarHeight(); }

// ---------------------------------------------------------------------------
// calendars, spins, progress, in-place sub items

void TkxBarItemControlPainter::DrawCalendarButton(HDC DC, bool Pressed, const AnsiString& Text, TRect R) const {
  if (Pressed) {
    DrawFrameControl(DC, &R, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
  } else {
    // The raised face is drawn line by line: dark lines outside at the right and bottom, with
    // shadow and highlight one pixel further in. Since Line leaves out its end point, the order
    // settles who owns the corners, and the inner top right pixel is set back to face colour at
    // the end.
    COLORREF text = GetSysColor(COLOR_BTNTEXT), face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW),
             light = GetSysColor(COLOR_BTNHIGHLIGHT);
    Line(DC, R.left, R.bottom - 1, R.right - 1, R.bottom - 1, text);
    Line(DC, R.right - 1, R.top, R.right - 1, R.bottom, text);
    Line(DC, R.left, R.top, R.right - 1, R.top, face);
    Line(DC, R.left, R.top, R.left, R.bottom - 1, face);
    Line(DC, R.left + 1, R.bottom - 2, R.right - 2, R.bottom - 2, shadow);
    Line(DC, R.right - 2, R.top + 1, R.right - 2, R.bottom - 1, shadow);
    Line(DC, R.left + 1, R.top + 1, R.right - 2, R.top + 1, light);
    Line(DC, R.left + 1, R.top + 1, R.left + 1, R.bottom - 2, light);
    SetPixel(DC, R.right - 2, R.top + 1, face);
  }
  InflateRect(&R, -2, -2);
  DrawCenteredText(DC, R, true, Text, Pressed ? 1 : 0);
}

// Which is 1 for the upper button and anything else for the lower. A button looks pressed only if
// the press belongs to it, so the other one keeps its raised face. An arrow 7 wide is 4 high, and
// in a button of 20 by 10 it starts at 6 and 3, or one pixel further each way when pressed.
void TkxBarItemControlPainter::DrawSpinButton(TkxBarItemControl* Control, HDC DC, bool Pressed, int PressedButton,
                                              int Which, bool Selected, int ButtonHeight, int, int ArrowWidth,
                                              const TRect& R) const {
  TRect b = Which == 1 ? TRect{R.left, R.top, R.right, R.top + ButtonHeight}
                       : TRect{R.left, R.bottom - ButtonHeight, R.right, R.bottom};
  bool pressed = Pressed && PressedButton == Which;
  TRect face = b;
  DrawSpinButtonFrame(Control, DC, pressed, Selected, Control->IsEnabled(), face);
  int w = ArrowWidth, h = (w + 1) / 2;
  int x = (b.left + b.right - w) / 2 + (pressed ? 1 : 0), y = (b.top + b.bottom - h) / 2 + (pressed ? 1 : 0);
  auto tri = [&](int DX, int DY, COLORREF C) {
    POINT p[3];
    if (Which == 1) {
      p[0] = {x + DX, y + h - 1 + DY};
      p[1] = {x + w - 1 + DX, y + h - 1 + DY};
      p[2] = {x + w / 2 + DX, y + DY};
    } else {
      p[0] = {x + DX, y + DY};
      p[1] = {x + w - 1 + DX, y + DY};
      p[2] = {x + w / 2 + DX, y + h - 1 + DY};
    }
    Triangle(DC, p, C);
  };
  if (Control->IsEnabled()) tri(0, 0, GetSysColor(COLOR_BTNTEXT));
  else {
    // The highlight copy is drawn first and the shadow copy over it, so a disabled arrow looks
    // engraved.
    tri(1, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    tri(0, 0, GetSysColor(COLOR_BTNSHADOW));
  }
}

// Gives one column on the left and right back to the bar's background and narrows R to match. Its
// top and bottom are not changed.
void TkxBarItemControlPainter::DrawSpinEditBorder(TkxBarItemControl* Control, HDC DC, TRect& R) const {
  FillItemBackground(Control, DC, false, nullptr, TRect{R.left, R.top, R.left + 1, R.bottom});
  FillItemBackground(Control, DC, false, nullptr, TRect{R.right - 1, R.top, R.right, R.bottom});
  R.left += 1;
  R.right -= 1;
}

// Position is clamped, so values outside the range show as empty or full. When Max is not above
// Min nothing is filled, which also keeps the division and the clamp valid. For a length of 200
// and a range of 0 to 50, position 20 fills 80 pixels. Orientation 2 is vertical and grows
// downwards.
void TkxBarItemControlPainter::DrawProgressBar(TkxBarItemControl* Control, HDC DC, int Max, int Min, int Position,
                                               bool Solid, int Orientation, TColor Color, const TRect& R) const {
  bool vertical = Orientation == 2;
  int length = vertical ? R.Height() : R.Width();
  int across = vertical ? R.Width() : R.Height();
  int filled = Max > Min ? MulDiv(length, std::clamp(Position, Min, Max) - Min, Max - Min) : 0;
  auto part = [&](int From, int To) {
    return vertical ? TRect{R.left, R.top + From, R.right, R.top + To} : TRect{R.left + From, R.top, R.left + To, R.bottom};
  };
  HBRUSH color = CreateSolidBrush(ColorToRGB(Color));
  if (Solid) {
    FillWith(DC, part(0, filled), color);
  } else {
    // Blocks are two thirds as long as the bar is thick, with gaps of 2. At a thickness of 18 they
    // are 12 long and start at 0, 14, 28 and so on; with 80 pixels filled the last one runs from
    // 70 to 80, cut short. The fixed gap keeps the loop moving even when the block length is 0.
    int block = MulDiv(across, 2, 3);
    for (int at = 0; at < filled; at += block + 2) {
      FillWith(DC, part(at, std::min(at + block, filled)), color);
      if (at + block < filled) FillItemBackground(Control, DC, false, nullptr, part(at + block, std::min(at + block + 2, filled)));
    }
  }
  DeleteObject(color);
  FillItemBackground(Control, DC, false, nullptr, part(filled, length));
}

// The last row of R is kept apart in the bar's brush, so that items below one another stay
// separated, and the rest is the face. The arrow points down while the group is expanded, and a
// disabled item shows none.
void TkxBarItemControlPainter::DrawInPlaceSubItem(TkxBarItemControl* Control, HDC DC, const TRect& R, bool Expanded,
                                                  bool Selected) const {
  TCustomkxBarControl* bar = BarOf(Control);
  FillWith(DC, TRect{R.left, R.bottom - 1, R.right, R.bottom}, BarBrushOf(Control));
  TRect r{R.left, R.top, R.right, R.bottom - 1};
  FillWith(DC, r, Selected && bar ? bar->DownBrush() : GetInPlaceSubItemBrush());
  TRect cr{r.left + 5, r.top, r.right, r.bottom};
  DrawItemCaption(Control, DC, Selected, true, false, Selected, Control->IsEnabled(), 0, cr, Control->GetCaption());
  if (Control->IsEnabled()) {
    int size = bar ? std::max(bar->SmallUnit(), 3) : 3;
    TRect ar{r.right - r.Height(), r.top, r.right, r.bottom};
    DrawStateArrow(DC, ar, Expanded, true, Selected, false, size, COLOR_BTNTEXT);
  }
}

// ---------------------------------------------------------------------------
// the frame of drop-down windows

void TkxBarItemControlPainter::PaintDropDownFrame(HWND Window, bool Sizable, bool Flat, Byte Corner, TRect& GripR,
                                                  TRect& CloseR, bool Hot, bool Pressed, bool Themed) const {
  // Window DC coordinates start at the window's top left corner, so the frame and bar are computed
  // from 0. GripR and CloseR are returned in screen coordinates instead. Every path has to release
  // the DC, including the early return for a window that cannot be sized, which also empties both
  // rectangles.
  HDC dc = GetWindowDC(Window);
  RECT wr, cr;
  GetWindowRect(Window, &wr);
  GetClientRect(Window, &cr);
  POINT origin{0, 0};
  ClientToScreen(Window, &origin);
  int frame = origin.x - wr.left;
  TRect whole{0, 0, wr.right - wr.left, wr.bottom - wr.top};
  HBRUSH frameBrush = Flat || Themed ? GetSysColorBrush(COLOR_BTNSHADOW) : GetSysColorBrush(COLOR_WINDOWFRAME);
  FrameRect(dc, &whole, frameBrush);
  (void)frame;
  if (!Sizable) {
    GripR = CloseR = TRect{};
    ReleaseDC(Window, dc);
    return;
  }
  TRect inside = whole;
  InflateRect(&inside, -1, -1);
  // The bar's height includes a dividing line on the side towards the content. A height of 18
  // gives 17 rows of bar and 1 of line. This has to agree with the room CalcDropDownNonClient
  // takes off for the same corner.
  int h = GetDropDownBarHeight(Corner);
  TRect bar, line;
  if (Corner == 0 || Corner == 1) {
    bar = TRect{inside.left, inside.top, inside.right, inside.top + h - 1};
    line = TRect{inside.left, inside.top + h - 1, inside.right, inside.top + h};
  } else {
    line = TRect{inside.left, inside.bottom - h, inside.right, inside.bottom - h + 1};
    bar = TRect{inside.left, inside.bottom - h + 1, inside.right, inside.bottom};
  }
  FillWith(dc, line, frameBrush);
  bool had = false;
  HRGN kept = kxBarKeepClipRegion(dc, had);
  TRect grip = bar;
  if (Themed) {
    kxBarDrawThemeSizeBox(dc, grip, Corner);
  } else {
    RECT g = grip;
    kxPaintSizeGrip(dc, g, Corner);
    grip = g;
  }
  // The grip and the close button are painted first and then cut out of the clip region, so the
  // later fill of the whole bar colours just the space around them and does not flicker over them.
  ExcludeClipRect(dc, grip.left, grip.top, grip.right, grip.bottom);
  GripR = grip;
  // The grip's rectangle is two pixels more generous than the drawing, but does not extend above
  // or below the bar. With a window at x 300, a grip from 2 to 14 is returned as 300 to 316.
  InflateRect(&GripR, 2, 2);
  GripR.top = std::max(GripR.top, bar.top);
  GripR.bottom = std::min(GripR.bottom, bar.bottom);
  OffsetRect(&GripR, wr.left, wr.top);
  // the close button at the other end of the bar
  TRect b = bar;
  if (Themed) kxBarDrawThemeCloseButton(dc, b, Hot || Pressed, Corner, Hot && Pressed);
  else PaintDropDownCloseButton(dc, b, Flat, Corner, Hot, Pressed);
  ExcludeClipRect(dc, b.left, b.top, b.right, b.bottom);
  CloseR = b;
  OffsetRect(&CloseR, wr.left, wr.top);
  FillColor(dc, bar, COLOR_BTNFACE);
  if (Corner >= 2) {
    LONG_PTR style = GetWindowLongPtrA(Window, GWL_STYLE);
    // With both scroll bars showing, the square between their ends is painted in the face colour.
    // It lies in the bottom right corner just above the dividing line, which is why this applies
    // only with the bar at the bottom.
    if ((style & LONG_PTR(WS_VSCROLL)) && (style & LONG_PTR(WS_HSCROLL))) {
      int sw = GetSystemMetrics(SM_CXVSCROLL), sh = GetSystemMetrics(SM_CYHSCROLL);
      FillColor(dc, TRect{inside.right - sw, line.top - sh, inside.right, line.top}, COLOR_BTNFACE);
    }
  }
  kxBarPutBackClipRegion(dc, kept, had);
  ReleaseDC(Window, dc);
}

// On entry b is the whole bar; on return it is the button, which the caller cuts out of the clip
// region and reports as CloseR. The button goes to the left end for corners 1 and 3 and to the
// right end otherwise. With a size of 18 and a bar from row 0 to 17 at the top, it covers rows 1
// to 16 and is 16 wide.
void TkxBarItemControlPainter::PaintDropDownCloseButton(HDC dc, TRect& b, bool Flat, Byte Corner, bool Hot,
                                                        bool Pressed) const {
  TRect bar = b;
  int size = GetSystemMetrics(SM_CXSIZE);
  if (Corner == 1 || Corner == 3) b.right = b.left + size;
  else b.left = b.right - size;
  b.top = (bar.top + bar.bottom - size - 1) / 2 + (Corner >= 2 ? 1 : 0);
  b.bottom = b.top + size + 1;
  InflateRect(&b, -1, -2);
  bool hotOrPressed = Hot || Pressed;
  if (!hotOrPressed || Flat) FrameRect(dc, &b, GetSysColorBrush(COLOR_BTNFACE));
  else DrawEdge(dc, &b, Hot && Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  TRect inner = b;
  InflateRect(&inner, -1, -1);
  FrameRect(dc, &inner, GetSysColorBrush(COLOR_BTNFACE));
  bool had2 = false;
  HRGN kept2 = kxBarKeepClipRegion(dc, had2);
  // DrawFrameControl paints a complete caption button with its own edges. The clip lets just the
  // middle with the cross through, so the frames drawn above stay visible. The region saved before
  // goes back afterwards, and with it the caller's cut-out for the grip.
  IntersectClipRect(dc, inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1);
  TRect glyph = b;
  if (GetSystemMetrics(SM_CXSIZE) != 22) OffsetRect(&glyph, 0, 1);
  UINT state = DFCS_CAPTIONCLOSE | DFCS_FLAT | (Hot && Pressed && !Flat ? DFCS_PUSHED : 0);
  DrawFrameControl(dc, &glyph, DFC_CAPTION, state);
  kxBarPutBackClipRegion(dc, kept2, had2);
}
