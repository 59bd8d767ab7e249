// The inspector's painting (rows, grid lines, indents, buttons, divider and
// value cells in five paint styles) and its mouse: hit testing, pressing,
// divider, band and row sizing, auto-scrolling, hot tracking, row hints and
// row drags.
#include <algorithm>

#include "inspector/kxinspector.h"
#include "platform/controls/forms.h"
#include "platform/gdi/gdi.h"
#include "platform/win/winuser.h"

namespace kxinsppaint_cpp {
// Timer ids on the control's own window, told apart in WMTimer. The scroll timer keeps ticking
// until its state ends. Each of the two hint timers fires once in effect, because handling either
// one goes through KillHintTimers.
constexpr UINT_PTR cScrollTimer = 1, cHintTimer = 2, cHintHideTimer = 3;

// Goes through ColorToRGB because a TColor may name a system colour, which CreateSolidBrush can't
// take. The brush lives only for this call.
void FillSolid(HDC DC, const TRect& R, TColor Color) {
  HBRUSH b = CreateSolidBrush(ColorToRGB(Color));
  FillRect(DC, &R, b);
  DeleteObject(b);
}

// A filled vertical or horizontal line of one pixel.
void PixelLine(HDC DC, int X1, int Y1, int X2, int Y2, TColor Color) {
  // Both ends are included and may come in either order, hence the min, max and + 1. From x + 2 to
  // x + 6 paints five pixels, and equal ends paint a single dot, which the chevrons rely on.
  TRect r{std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2) + 1, std::max(Y1, Y2) + 1};
  FillSolid(DC, r, Color);
}
}  // namespace kxinsppaint_cpp
using namespace kxinsppaint_cpp;

// ---------------------------------------------------------------------------
// Cell layout

bool TCustomkxInspector::IsRootCategory(TkxInspectorNode* Node) { return Node && !Node->Parent() && IsCategory(Node); }

// Only the root decides: a row below a category that is itself nested under a plain root doesn't
// count.
bool TCustomkxInspector::BelongsToCategory(TkxInspectorNode* Node) { return IsRootCategory(GetRootNode(Node)); }

// An image index of -1 means no image. Categories in the categorized style never get one, so their
// caption starts right after the indent.
bool TCustomkxInspector::HasImage(TkxInspectorNode* Node) {
  return GetImageIndex(Node) != -1 && !(FPaintStyle == ipsCategorized && IsCategory(Node));
}

// Splits a row into indent, button, image, caption and value. Painting, hit testing and hints all
// take their rectangles from here, so a change moves what is drawn and what reacts to the mouse
// together.
void TCustomkxInspector::GetCellLayout(TkxInspectorNode* Node, TRect R, TkxInspectorCellLayout& L) {
  // Starts from a blank layout, so a null node, or a row without button or image, leaves those
  // parts at their defaults.
  L = TkxInspectorCellLayout();
  if (!Node) return;
  const int i = FIndentWidth, level = Node->Level();
  const bool category = IsCategory(Node);
  if (FPaintStyle == ipsCategorized && category) {
    // A category's indent is cut from the full row before the one-pixel inset, so it reaches the
    // row's outer edges while the caption stays inside the frame.
    L.IndentRect = TRect{R.left, R.top, R.left + level * i, R.bottom};
    InflateRect(&R, -1, -1);
  } else if (FPaintStyle == ipsCategorized) {
    // Ordinary rows are inset first, so everything below, the divider offset included, is measured
    // from inside the row frame.
    InflateRect(&R, -FRowFrameWidth, -FRowFrameWidth);
    L.IndentRect = TRect{R.left, R.top, R.left + (level + 1) * i, R.bottom};
    // Rows under a root category drop one step, since the category has no button column of its own
    // on the left. With an indent of 12, a level 1 row gets (1 + 1) * 12 - 12 = 12 pixels.
    if (BelongsToCategory(Node)) L.IndentRect.right -= i;
  } else {
    // One column per level plus one for the button. With an indent of 12, a level 1 row gets 24
    // pixels, and the standard style makes that 26.
    L.IndentRect = TRect{R.left, R.top, R.left + (level + 1) * i, R.bottom};
    if (FPaintStyle == ipsStandard) L.IndentRect.right += 2;
  }
  if (Node->HasChildren()) {
    // 0 means no button, 1 collapsed (a plus) and 2 expanded (a minus).
    L.ButtonKind = Node->Expanded() ? 2 : 1;
    // The button takes the last indent column. This has to come before the image step, which moves
    // IndentRect.right past the image.
    if (!(FPaintStyle == ipsCategorized && category))
      L.ButtonRect = TRect{L.IndentRect.right - i, L.IndentRect.top, L.IndentRect.right, L.IndentRect.bottom};
  }
  if (HasImage(Node)) {
    L.ImageRect = TRect{L.IndentRect.right, R.top, L.IndentRect.right + FImageWidth, R.bottom};
    // The indent grows over the image, so the caption starts after it and GetHitInfo finds the
    // image inside the indent area.
    L.IndentRect.right += FImageWidth;
  }
  // On deep levels the indent can pass the divider, which leaves the caption with its right edge
  // left of its left edge. PaintRow checks for this and clips.
  L.CaptionRect = TRect{L.IndentRect.right, R.top, R.left + FDividerPos, R.bottom};
  if (FPaintStyle == ipsCategorized && category) L.CaptionRect.right += 1;
  L.ValueRect = TRect{R.left + FDividerPos + 1, R.top, R.right, R.bottom};
  // These styles use a two-pixel divider (an etched line or a gap), so the value starts two pixels
  // after the divider position. With the divider at 100 and R.left at 0, the value starts at 102,
  // against 101 in the other styles.
  if (FPaintStyle == ipsStandard || FPaintStyle == ipsExtended || FPaintStyle == ipsCategorized) L.ValueRect.left += 1;
  // A category has no value cell of its own: its caption runs to the row's right edge. In the
  // categorized style the button is then cut from the right end of that caption.
  if (category) {
    L.CaptionRect.right = L.ValueRect.right;
    if (FPaintStyle == ipsCategorized && Node->HasChildren()) {
      L.ButtonRect = TRect{L.CaptionRect.right - FButtonWidth, L.CaptionRect.top, L.CaptionRect.right,
                           L.CaptionRect.bottom};
      L.CaptionRect.right -= FButtonWidth;
    }
  }
}

void TCustomkxInspector::CalcViewBounds(const TRect& R, TRect& Bounds) {
  Bounds = R;
  // Grows the cell by two pixels on each side, the same margin DrawValue gives the value cell, so
  // captions and values line up.
  InflateRect(&Bounds, 2, 2);
}

TColor TCustomkxInspector::GetValueFontColor() {
  // A black button face means a dark high-contrast scheme, where the value colour is inverted to
  // stay readable: 0x800000 becomes 0x7FFFFF.
  if (GetSysColor(COLOR_BTNFACE) == 0) return TColor(ColorToRGB(FValueColor) ^ 0xFFFFFF);
  return FValueColor;
}

// ---------------------------------------------------------------------------
// Paint pass

void TCustomkxInspector::Paint() {
  UpdateEditor(false, false);
  const bool dragging = FState == isDragging;
  // The drag image sits on the screen itself, so painting under it would leave remains. It is
  // hidden for the pass and shown again at the end.
  if (dragging && FDragImages) FDragImages->HideDragImage();
  TkxInspectorViewInfo vi;
  CalcViewInfo(vi);
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  // These four brushes are members so that PaintBand and PaintRowGridLine can share them. They
  // exist only during this pass and are null outside it, so those two methods must not be called
  // from elsewhere.
  FGridBrush = CreateSolidBrush(ColorToRGB(FGridColor));
  FTreeLineBrush = CreateSolidBrush(ColorToRGB(FTreeLineColor));
  FBackBrush = CreateSolidBrush(ColorToRGB(Color()));
  FCategoryBrush = CreateSolidBrush(ColorToRGB(FCategoryColor));
  try {
    // The focused row's sunken frame lies partly outside the row, over its neighbours. It is drawn
    // first and then cut out of the clip region, so the rows painted later can't cover it.
    if ((FPaintStyle == ipsStandard || FPaintStyle == ipsExtended) && FFocusedNode) {
      TRect f;
      GetRowRect(FFocusedNode, f);
      if (!IsRectEmpty(&f)) {
        // A row at (0, 40, 200, 56) gets the frame (-1, 38, 201, 56): two pixels reach above the
        // row and none below it.
        f = TRect{f.left - 1, f.top - 2, f.right + 1, f.bottom};
        TRect e = f;
        DrawEdge(dc, &e, EDGE_SUNKEN, BF_LEFT | BF_TOP);
        e = f;
        DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RIGHT | BF_BOTTOM);
        HRGN ring = CreateRectRgnIndirect(&f);
        // The hole matches the edges just drawn: two pixels thick at the left and top, one at the
        // right and bottom. What remains of the ring is exactly the frame.
        TRect inner{f.left + 2, f.top + 2, f.right - 1, f.bottom - 1};
        HRGN in = CreateRectRgnIndirect(&inner);
        CombineRgn(ring, ring, in, RGN_DIFF);
        HRGN clip = CreateRectRgn(0, 0, 0, 0);
        // GetClipRgn returns 1 only when the context has a clip region. Without one there is
        // nothing to subtract the ring from, so the client rectangle serves as the base.
        if (GetClipRgn(dc, clip) != 1) {
          DeleteObject(clip);
          clip = CreateRectRgnIndirect(&vi.ClientRect);
        }
        CombineRgn(clip, clip, ring, RGN_DIFF);
        SelectClipRgn(dc, clip);
        // SelectClipRgn works on a copy, so all three regions can be deleted at once.
        DeleteObject(clip);
        DeleteObject(ring);
        DeleteObject(in);
      }
    }
    if (!IsRectEmpty(&vi.EmptyRect)) FillRect(dc, &vi.EmptyRect, FBackBrush);
    for (auto& b : vi.Bands) PaintBand(c, b);
  } catch (...) {
    // The brushes and the clip region have to go on this path too, before the exception travels
    // on. Otherwise the handles would leak and later drawing would stay clipped.
    DeleteObject(FGridBrush);
    DeleteObject(FTreeLineBrush);
    DeleteObject(FBackBrush);
    DeleteObject(FCategoryBrush);
    FGridBrush = FTreeLineBrush = FBackBrush = FCategoryBrush = nullptr;
    SelectClipRgn(dc, nullptr);
    throw;
  }
  DeleteObject(FGridBrush);
  DeleteObject(FTreeLineBrush);
  DeleteObject(FBackBrush);
  DeleteObject(FCategoryBrush);
  FGridBrush = FTreeLineBrush = FBackBrush = FCategoryBrush = nullptr;
  SelectClipRgn(dc, nullptr);
  if (dragging && FDragImages) FDragImages->ShowDragImage();
}

void TCustomkxInspector::DrawEtchedLine(HDC DC, int X, int Top, int Bottom) {
  // An etched left edge is two pixels wide and covers X and X + 1.
  TRect r{X, Top, X + 2, Bottom};
  DrawEdge(DC, &r, EDGE_ETCHED, BF_LEFT);
}

void TCustomkxInspector::PaintBand(TCanvas* Canvas, TkxInspectorBandInfo& Band) {
  HDC dc = Canvas->Handle();
  if (FOptions.Contains(ioAutoBandCount)) {
    const TRect& s = Band.SeparatorRect;
    // The separator is three pixels wide: two grid lines with the background colour between them.
    PixelLine(dc, s.left, s.top, s.left, s.bottom - 1, FGridColor);
    PixelLine(dc, s.left + 1, s.top, s.left + 1, s.bottom - 1, Color());
    PixelLine(dc, s.left + 2, s.top, s.left + 2, s.bottom - 1, FGridColor);
  }
  if (!IsRectEmpty(&Band.EmptyRect)) FillRect(dc, &Band.EmptyRect, FBackBrush);
  // In the designer a band without rows still shows the divider, because no PaintRow call would
  // draw it.
  if (Band.Rows.empty() && ComponentState().Contains(csDesigning)) {
    const int x = Band.RowsRect.left + FDividerPos;
    if (FPaintStyle == ipsStandard || FPaintStyle == ipsExtended)
      DrawEtchedLine(dc, x, Band.RowsRect.top, Band.RowsRect.bottom);
    else
      PixelLine(dc, x, Band.RowsRect.top, x, Band.RowsRect.bottom - 1, FGridColor);
  }
  // Starts anew for each band. PaintRow sets it after drawing a divider and clears it at a
  // category, which tells the next row whether its divider has one above to join.
  bool dividerFlag = false;
  int y = Band.RowsRect.top;
  for (const auto& row : Band.Rows) {
    // Rows are stacked by adding up their heights. GetHitInfo walks them in the same way and has
    // to stay in step with this loop.
    TRect r{Band.RowsRect.left, y, Band.RowsRect.right, y + row.Height};
    y += row.Height;
    if (FPaintStyle != ipsCategorized) {
      PaintRowGridLine(Canvas, row.Node, r);
      // The grid line belongs to the bottom of the row, so the row's cells get what is left above
      // it. The categorized style has frames instead and keeps the full height.
      r.bottom -= FGridLineWidth;
    }
    PaintRow(Canvas, row.Node, r, dividerFlag);
  }
}

void TCustomkxInspector::PaintRowGridLine(TCanvas* Canvas, TkxInspectorNode* Node, const TRect& R) {
  HDC dc = Canvas->Handle();
  TRect line{R.left, R.bottom - 1, R.right, R.bottom};
  switch (FPaintStyle) {
    case ipsStandard:
    case ipsExtended: {
      // A monochrome pattern brush is drawn in the context's text and background colours, so both
      // are set for the dots and put back afterwards.
      const COLORREF oldBk = SetBkColor(dc, ColorToRGB(FGridColor));
      const COLORREF oldText = SetTextColor(dc, ColorToRGB(Color()));
      FillRect(dc, &line, kxDottedBrush());
      SetBkColor(dc, oldBk);
      SetTextColor(dc, oldText);
      break;
    }
    case ipsSimple: FillRect(dc, &line, FGridBrush); break;
    case ipsNET: {
      // In this style the line has two parts: brush a under the first indent column and brush b
      // under the rest, meeting at split.
      int split = R.left + FIndentWidth;
      HBRUSH a, b;
      TkxInspectorNode* next = GetNextVisible(Node);
      if (!IsRootCategory(Node)) {
        // A plain row leaves the first column in the background colour, except after the last
        // node, where the grid line closes the list across the full width.
        a = Node == LastNode() ? FGridBrush : FBackBrush;
        b = FGridBrush;
        // IsRootCategory is false for null, so a last row with no next one also takes this branch.
        if (!IsRootCategory(next)) {
          if (BelongsToCategory(Node)) {
            TkxInspectorNode* root = GetRootNode(Node);
            // The last visible row of a category closes it with a full tree-coloured line. Rows
            // before it keep the category colour in the first column, so the coloured strip runs
            // on unbroken.
            if (root->GetLastVisible() == Node)
              a = b = FTreeLineBrush;
            else
              a = FCategoryBrush;
          }
        } else {
          a = b = FTreeLineBrush;
        }
      } else {
        a = b = FTreeLineBrush;
        // An expanded category flows into the strip beside its children. The split moves one pixel
        // left so the tree line begins at the strip's own border: with an indent of 12, category
        // colour covers 0 to 10 and the line starts at 11.
        if (Node->Expanded()) {
          a = FCategoryBrush;
          --split;
        }
      }
      TRect ra{line.left, line.top, split, line.bottom}, rb{split, line.top, line.right, line.bottom};
      FillRect(dc, &ra, a);
      FillRect(dc, &rb, b);
      break;
    }
    default: break;
  }
}

void TCustomkxInspector::PaintRow(TCanvas* Canvas, TkxInspectorNode* Node, TRect R, bool& DividerFlag) {
  HDC dc = Canvas->Handle();
  TkxInspectorCellLayout l;
  GetCellLayout(Node, R, l);
  AnsiString caption, text;
  GetNodeStrings(Node, caption, text);
  // The canvas brush and font carry the colours: DrawIndent, DrawCellText and DrawValue read them
  // from there. They are therefore set before each call and reset between caption and value.
  Canvas->Brush()->SetColor(Color());
  Canvas->Font()->Assign(Font());
  const bool category = IsCategory(Node);
  const bool focused = Node == FFocusedNode;
  if (FPaintStyle == ipsCategorized) {
    // Set before the frame is painted, since PaintCategorizedFrame fills the category's button
    // with the current brush colour.
    if (category) Canvas->Brush()->SetColor(clBtnShadow);
    PaintCategorizedFrame(Canvas, Node, R, l);
  }
  if (FPaintStyle == ipsSimple || FPaintStyle == ipsNET || FPaintStyle == ipsCategorized) {
    if (FPaintStyle == ipsNET && IsRootCategory(Node)) Canvas->Brush()->SetColor(FCategoryColor);
    // The categorized style shows focus with edges and a focus rectangle, so it skips the
    // highlight colours.
    if (focused && FPaintStyle != ipsCategorized) {
      Canvas->Brush()->SetColor(clHighlight);
      Canvas->Font()->SetColor(clHighlightText);
    }
    bool bold = Node->HasChildren();
    // In the simple style any row with children is bold. These two styles mark only categories, so
    // a plain parent row stays regular.
    if (FPaintStyle == ipsNET || FPaintStyle == ipsCategorized) bold = category;
    TFontStyles st = Canvas->Font()->Style();
    if (bold) st << fsBold; else st >> fsBold;
    Canvas->Font()->SetStyle(st);
  }
  // True when the indent alone passes the divider: at 12 pixels a step, a level 9 row needs 120
  // while the divider may be at 100. Clipping keeps the indent and button out of the value cell,
  // and RestoreDC lifts the clip again.
  const bool clip = !category && l.CaptionRect.right < l.IndentRect.right;
  const int saved = SaveDC(dc);
  if (clip) IntersectClipRect(dc, R.left, R.top, l.CaptionRect.right, R.bottom);
  if (category) {
    TFontStyles st = Canvas->Font()->Style();
    st << fsBold;
    Canvas->Font()->SetStyle(st);
  }
  DrawCaption(Canvas, Node, caption, l.CaptionRect, l.ButtonKind, l.ImageRect, l.ButtonRect, l);
  if (FPaintStyle == ipsCategorized && EditorFocused() && focused && !category) {
    TRect fr{l.CaptionRect.left - 1, l.CaptionRect.top, l.CaptionRect.right - 1, l.CaptionRect.bottom};
    // DrawFocusRect inverts through a pattern that depends on the text and background colours, so
    // they are set to white on black for a steady result.
    const COLORREF ob = SetBkColor(dc, RGB(0, 0, 0)), ot = SetTextColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &fr);
    SetBkColor(dc, ob);
    SetTextColor(dc, ot);
  }
  RestoreDC(dc, saved);
  // A category has neither divider nor value. Clearing the flag makes the next row start its
  // divider at its own top, without cutting into the category's bottom line.
  if (category) {
    DividerFlag = false;
    return;
  }
  if (FPaintStyle != ipsCategorized) {
    const int x = R.left + FDividerPos;
    // Below another divider the line starts one pixel higher, over the grid line between the two
    // rows, so the divider runs through without a break.
    const int top = DividerFlag ? R.top - 1 : R.top;
    if (FPaintStyle == ipsStandard || FPaintStyle == ipsExtended)
      DrawEtchedLine(dc, x, top, R.bottom);
    else
      PixelLine(dc, x, top, x, R.bottom - 1, FGridColor);
    DividerFlag = true;
  } else {
    // Fills the two pixels that GetCellLayout leaves between caption and value, which no cell
    // paints.
    TRect gap{l.CaptionRect.right, R.top, l.CaptionRect.right + 2, R.bottom};
    FillSolid(dc, gap, Color());
  }
  Canvas->Brush()->SetColor(Color());
  Canvas->Font()->Assign(Font());
  Canvas->Font()->SetColor(GetValueFontColor());
  if (FPaintStyle == ipsCategorized) {
    Canvas->Brush()->SetColor(clWindow);
    Canvas->Font()->SetColor(Font()->Color());
  } else if (focused && (FPaintStyle == ipsStandard || FPaintStyle == ipsExtended)) {
    Canvas->Brush()->SetColor(GetEditColor());
    Canvas->Font()->SetColor(Font()->Color());
  }
  TAlignment a = taLeftJustify;
  DrawValue(Canvas, l.ValueRect, a, text, Node);
}

void TCustomkxInspector::PaintCategorizedFrame(TCanvas* Canvas, TkxInspectorNode* Node, const TRect& R,
                                               const TkxInspectorCellLayout& L) {
  HDC dc = Canvas->Handle();
  if (IsCategory(Node)) {
    FillSolid(dc, L.IndentRect, Color());
    TRect rest{L.IndentRect.right, R.top, R.right, R.bottom};
    // A focused or hot category gets a raised edge, and a sunken one while it is held down. Any
    // other is framed in the background colour, which also wipes an edge drawn earlier.
    const bool active = Node == FFocusedNode || IsHotNode(Node);
    if (active) {
      if (Node == FPressedNode && FState == isPressed) {
        TRect e = rest;
        // BF_ADJUST pulls the right and bottom of e inwards, so the second call draws its left and
        // top edges without running over the corners just painted.
        DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RIGHT | BF_BOTTOM | BF_ADJUST);
        DrawEdge(dc, &e, BDR_SUNKENINNER, BF_LEFT | BF_TOP);
      } else {
        TRect e = rest;
        DrawEdge(dc, &e, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM | BF_ADJUST);
        DrawEdge(dc, &e, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
      }
    } else {
      HBRUSH b = CreateSolidBrush(ColorToRGB(Color()));
      FrameRect(dc, &rest, b);
      DeleteObject(b);
    }
    if (Node->HasChildren() && !IsRectEmpty(&L.ButtonRect)) {
      FillSolid(dc, L.ButtonRect, Canvas->Brush()->Color());
      const int cx = (L.ButtonRect.left + L.ButtonRect.right) / 2, cy = (L.ButtonRect.top + L.ButtonRect.bottom) / 2;
      const TColor fc = Font()->Color();
      if (Node->Expanded()) {
        // two down-pointing chevrons, 5 wide and 6 high in all
        for (int k = 0; k < 2; ++k)
          for (int j = 0; j < 3; ++j) {
            // With cy at 10, the first chevron takes rows 7 to 9 and the second 10 to 12. In each
            // one the two dots start at cx - 2 and cx + 2 and meet at cx when j is 2.
            const int y = cy - 3 + k * 3 + j;
            PixelLine(dc, cx - 2 + j, y, cx - 2 + j, y, fc);
            PixelLine(dc, cx + 2 - j, y, cx + 2 - j, y, fc);
          }
      } else {
        // The same shape turned sideways: the dots close in from cy - 2 and cy + 2 as x grows, so
        // a collapsed category shows two chevrons pointing right.
        for (int k = 0; k < 2; ++k)
          for (int j = 0; j < 3; ++j) {
            const int x = cx - 3 + k * 3 + j;
            PixelLine(dc, x, cy - 2 + j, x, cy - 2 + j, fc);
            PixelLine(dc, x, cy + 2 - j, x, cy + 2 - j, fc);
          }
      }
    }
  } else {
    // Two nested one-pixel frames and the indent are painted in the control's colour. DrawCaption
    // skips DrawIndent in this style, so the indent and the box button have to be drawn here.
    TRect f = R;
    HBRUSH b = CreateSolidBrush(ColorToRGB(Color()));
    FrameRect(dc, &f, b);
    InflateRect(&f, -1, -1);
    FrameRect(dc, &f, b);
    FillRect(dc, &L.IndentRect, b);
    DeleteObject(b);
    if (Node->HasChildren() && !IsRectEmpty(&L.ButtonRect)) DrawBoxButton(Canvas, L.ButtonRect, Node->Expanded(), Node);
  }
}

void TCustomkxInspector::DrawBoxButton(TCanvas* Canvas, const TRect& R, bool Expanded, TkxInspectorNode* Node) {
  HDC dc = Canvas->Handle();
  // Centres a box of nine pixels: in a button column from 14 to 26 it starts at (40 - 9) / 2 = 15.
  // The five-pixel strokes at offset 4 then fall on its middle row and column.
  const int x = (R.left + R.right - 9) / 2, y = (R.top + R.bottom - 9) / 2;
  // The NET style takes the control's own font colour, so the box looks the same on a focused row,
  // where the canvas font has been switched to highlight text.
  const TColor outline = FPaintStyle == ipsNET ? Font()->Color() : Canvas->Font()->Color();
  TRect box{x, y, x + 9, y + 9};
  TRect inner{x + 1, y + 1, x + 8, y + 8};
  FillSolid(dc, inner, FPaintStyle == ipsNET && IsCategory(Node) ? FCategoryColor : Color());
  HBRUSH b = CreateSolidBrush(ColorToRGB(outline));
  FrameRect(dc, &box, b);
  DeleteObject(b);
  PixelLine(dc, x + 2, y + 4, x + 6, y + 4, outline);
  // The minus is always there, and a collapsed node gets the vertical stroke that makes it a plus.
  if (!Expanded) PixelLine(dc, x + 4, y + 2, x + 4, y + 6, outline);
}

void TCustomkxInspector::DrawIndent(TCanvas* Canvas, const TRect& IndentRect, TkxInspectorNode* Node, int ButtonKind,
                                   const TRect& ButtonRect) {
  HDC dc = Canvas->Handle();
  HBRUSH brush = CreateSolidBrush(ColorToRGB(Canvas->Brush()->Color()));
  if (FPaintStyle == ipsNET) {
    const int i = FIndentWidth;
    // In this style the first column stays outside the focus highlight: only what lies right of it
    // takes the canvas brush. With an indent of 12, the strip covers 0 to 10, the vertical line
    // sits at 11 and the brush starts at 12.
    TRect rest{IndentRect.left + i, IndentRect.top, IndentRect.right, IndentRect.bottom};
    if (!IsRectEmpty(&rest)) FillRect(dc, &rest, brush);
    const bool inCategory = BelongsToCategory(Node);
    TRect left{IndentRect.left, IndentRect.top, IndentRect.left + i - 1, IndentRect.bottom};
    FillSolid(dc, left, inCategory ? FCategoryColor : Color());
    TkxInspectorNode* next = GetNextVisible(Node);
    // The vertical line runs one pixel further down, over the grid line already painted below the
    // row, so it joins up with the next row. Next to a root category it stops short and leaves the
    // horizontal line whole.
    const int bottom = IsRootCategory(Node) || IsRootCategory(next) ? IndentRect.bottom : IndentRect.bottom + 1;
    TRect col{IndentRect.left + i - 1, IndentRect.top, IndentRect.left + i, bottom};
    FillSolid(dc, col, inCategory && !IsRootCategory(Node) ? FTreeLineColor : FGridColor);
  } else if (FPaintStyle == ipsCategorized) {
    if (IsCategory(Node))
      FillSolid(dc, IndentRect, Color());
    else
      FillRect(dc, &IndentRect, brush);
  } else {
    FillRect(dc, &IndentRect, brush);
  }
  DeleteObject(brush);
  if (ButtonKind == 0 || IsRectEmpty(&ButtonRect)) return;
  switch (FPaintStyle) {
    case ipsStandard: {
      const char* s = ButtonKind == 1 ? "+" : "-";
      const int old = SetBkMode(dc, TRANSPARENT);
      Canvas->Font()->SetStyle(Canvas->Font()->Style() >> fsBold);
      // Measured after bold is taken off, so the sign is centred by the width it is really drawn
      // with.
      const int w = Canvas->TextWidth(s), h = Canvas->TextHeight(s);
      TextOutA(dc, (ButtonRect.left + ButtonRect.right - w) / 2, (ButtonRect.top + ButtonRect.bottom - h) / 2, s, 1);
      SetBkMode(dc, old);
      break;
    }
    case ipsExtended: {
      const int x = (ButtonRect.left + ButtonRect.right - 10) / 2, y = (ButtonRect.top + ButtonRect.bottom - 10) / 2;
      TRect box{x, y, x + 10, y + 10};
      FillSolid(dc, box, clBtnFace);
      TRect e = box;
      DrawEdge(dc, &e, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
      e = box;
      DrawEdge(dc, &e, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
      // The dark outer edge has taken the last row and column, so the inner one is drawn on a
      // rectangle one pixel smaller and lies beside it.
      e = TRect{box.left, box.top, box.right - 1, box.bottom - 1};
      DrawEdge(dc, &e, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM);
      PixelLine(dc, x + 2, y + 4, x + 6, y + 4, clBtnText);
      if (ButtonKind == 1) PixelLine(dc, x + 4, y + 2, x + 4, y + 6, clBtnText);
      break;
    }
    case ipsSimple:
    case ipsNET: DrawBoxButton(Canvas, ButtonRect, ButtonKind == 2, Node); break;
    default: break;
  }
}

void TCustomkxInspector::DrawImage(TCanvas* Canvas, const TRect& R, int Index) {
  // Draws nothing without an image list or for an index outside it. The layout reserves the space
  // for any index other than -1, so the caption keeps its place either way.
  if (!FImages || Index < 0 || Index >= FImages->Count()) return;
  FImages->Draw(Canvas, (R.left + R.right - FImageWidth + 1) / 2, (R.top + R.bottom - FImageHeight + 1) / 2, Index);
}

void TCustomkxInspector::DrawCaption(TCanvas* Canvas, TkxInspectorNode* Node, const AnsiString& Caption,
                                     TRect CaptionRect, int ButtonKind, TRect ImageRect, TRect ButtonRect,
                                     const TkxInspectorCellLayout& Layout) {
  // PaintCategorizedFrame has already painted the indent and button of the categorized style.
  if (FPaintStyle != ipsCategorized) DrawIndent(Canvas, Layout.IndentRect, Node, ButtonKind, ButtonRect);
  if (!IsRectEmpty(&ImageRect)) DrawImage(Canvas, ImageRect, GetImageIndex(Node));
  DrawCaptionText(Canvas, Node, Caption, CaptionRect);
}

void TCustomkxInspector::DrawCaptionText(TCanvas* Canvas, TkxInspectorNode* Node, const AnsiString& Caption, TRect R) {
  DrawCellText(Canvas, R, taLeftJustify, Caption);
}

void TCustomkxInspector::DrawCellText(TCanvas* Canvas, const TRect& R, TAlignment Alignment, const AnsiString& Text) {
  // Captions are drawn by the text editor class itself, as an unfocused cell without border. The
  // view data belongs to this call, while the font and brush handles in it are borrowed from the
  // canvas.
  std::unique_ptr<TkxEditViewData> vd(TkxInplaceTextEdit::ClassRef()->NewViewData());
  vd->Enabled = true;
  vd->Focused = false;
  vd->Selected = false;
  vd->BorderColor = clNone;
  vd->BorderStyle = xbsNone;
  vd->ButtonStyle = FPaintStyle == ipsCategorized || FFlat ? btsFlat : bts3D;
  vd->ButtonTransparent = false;
  vd->Edges = kxAllEdges;
  vd->Shadow = false;
  vd->Transparent = false;
  vd->TextOffsets = TRect{0, 0, 0, 0};
  CalcViewBounds(R, vd->Bounds);
  // A cell taller than one line of text may wrap, and otherwise the text stays on one line at the
  // top.
  vd->DrawAlignment = FTextHeight < R.Height() ? kxdaMultiLine : kxdaTop;
  vd->Font = Canvas->Font()->Handle();
  vd->Brush = Canvas->Brush()->Handle();
  vd->BkColor = ColorToRGB(Canvas->Brush()->Color());
  vd->TextColor = ColorToRGB(Canvas->Font()->Color());
  vd->Alignment = Alignment;
  vd->Value = Variant(Text);
  if (auto* t = dynamic_cast<TkxTextEditViewData*>(vd.get())) t->EndEllipsis = FOptions.Contains(ioDrawEndEllipsis);
  TkxInplaceTextEdit::ClassRef()->Draw(Canvas->Handle(), nullptr, vd.get());
}

void TCustomkxInspector::DrawItemSeparator(TCanvas* Canvas, const TRect& R, bool IsValue) {
  // A separator text, when one is set, replaces the drawn line in captions and values alike.
  if (!FComplexRowSeparator.empty()) {
    DrawCellText(Canvas, R, taCenter, FComplexRowSeparator);
    return;
  }
  HDC dc = Canvas->Handle();
  if (IsValue && FPaintStyle == ipsCategorized) {
    FillSolid(dc, R, Canvas->Brush()->Color());
    return;
  }
  FillSolid(dc, R, Canvas->Brush()->Color());
  // Centres the two-pixel line: between 20 and 28 it starts at 24 - 1 = 23 and covers 23 and 24.
  DrawEtchedLine(dc, (R.left + R.right) / 2 - 1, R.top, R.bottom);
}

void TCustomkxInspector::DrawValue(TCanvas* Canvas, TRect ValueRect, TAlignment& Alignment, const AnsiString& Text,
                                   TkxInspectorNode* Node) {
  // FCell is one object reused for every value, so the fields are filled again for each row. A
  // field left out here would keep what the previous row put there.
  FCell->Brush = Canvas->Brush()->Handle();
  FCell->Font = Canvas->Font()->Handle();
  FCell->BkColor = Canvas->Brush()->Color();
  FCell->TextColor = Canvas->Font()->Color();
  FCell->Alignment = Alignment;
  FCell->Text = Text;
  FCell->DataLength = 0;
  FCell->EndEllipsis = FOptions.Contains(ioDrawEndEllipsis);
  FCell->Node = Node;
  FCell->Hot = IsHotNode(Node);
  // Bounds are relative to the cell, not to the window: a cell of 200 by 16 gives (-2, -2, 202,
  // 18) after the margin is added.
  FCell->Bounds = TRect{0, 0, ValueRect.Width(), ValueRect.Height()};
  InflateRect(&FCell->Bounds, 2, 2);
  DrawValueCell(Canvas, ValueRect, FCell);
}

void TCustomkxInspector::GetNodeStrings(TkxInspectorNode* Node, AnsiString& Caption, AnsiString& Text) {
  // Here a node has no texts, so its caption and value both come out blank.
  Caption.clear();
  Text.clear();
}

void TCustomkxInspector::GetItemAtPoint(TkxInspectorNode* Node, const TRect& CellRect, TRect& ItemRect,
                                        int& ItemIndex, TPoint P) {
  // Reports no items at all. The empty rectangle also keeps GetHitInfo from taking the point for
  // an item separator.
  ItemIndex = -1;
  ItemRect = TRect();
}

void TCustomkxInspector::GetDragCaption(TkxInspectorNode* Node, AnsiString& Text) {
  AnsiString value;
  GetNodeStrings(Node, Text, value);
}

bool TCustomkxInspector::GetHintInfo(TkxInspectorNode* Node, int ItemIndex, bool& Delay, TPoint& P, AnsiString& Text,
                                     TRect CellRect, bool IsValue, TRect ItemRect) {
  // Returning false makes ShowRowHintAt drop the text, so no hint appears.
  Delay = false;
  return false;
}

// ---------------------------------------------------------------------------
// Hit testing

void TCustomkxInspector::GetHitInfo(TPoint P, TkxInspectorHitInfo& H) {
  // A point outside the client area returns with these defaults. Inside it the tests run from the
  // narrow grips to the wide cells (separator, divider, row bottom, indent, caption or value), and
  // the first match wins.
  H = TkxInspectorHitInfo();
  const TRect cr = ClientRect();
  if (!PtInRect(&cr, P)) return;
  H.HitCode = ihcNowhere;
  TkxInspectorViewInfo vi;
  CalcViewInfo(vi);
  const bool bandMode = FOptions.Contains(ioAutoBandCount);
  for (const auto& b : vi.Bands) {
    if (!PtInRect(&b.BandRect, P)) continue;
    // Set before any row is found, so a click below a band's last row still tells MouseDown which
    // band was meant.
    H.BandIndex = b.Index;
    if ((bandMode && PtInRect(&b.SeparatorRect, P)) ||
        (bandMode && vi.BandCount() == 1 && P.x >= cr.right - 3)) {
      H.HitCode = ihcBandSeparator;
      return;
    }
    TRect rowRect{};
    int y = b.RowsRect.top;
    for (const auto& r : b.Rows) {
      // The bottom is excluded, so the pixel between two rows belongs to the lower one only.
      if (P.y >= y && P.y < y + r.Height) {
        H.Node = r.Node;
        H.AbsoluteIndex = GetAbsoluteIndex(r.Node);
        rowRect = TRect{b.RowsRect.left, y, b.RowsRect.right, y + r.Height};
        break;
      }
      y += r.Height;
    }
    const int dx = b.RowsRect.left + FDividerPos;
    // The divider can be grabbed two pixels to each side: at 100 it answers from 98 to 102. This
    // also holds below the last row, but not on a category, which has no divider.
    if (P.x >= dx - 2 && P.x <= dx + 2 && !(H.Node && IsCategory(H.Node))) {
      H.HitCode = ihcDivider;
      return;
    }
    if (!H.Node) return;
    // The last two pixels of a row are its sizing grip: for a row from 40 to 56 these are 54 and
    // 55.
    if (FOptions.Contains(ioRowSizing) && P.y >= rowRect.bottom - 2) {
      H.HitCode = ihcRowBottom;
      return;
    }
    TkxInspectorCellLayout l;
    GetCellLayout(H.Node, rowRect, l);
    TRect indent = l.IndentRect;
    // A root category has level 0 and so no indent width in this style. One step is added so that
    // its left end still answers as indent.
    if (FPaintStyle == ipsCategorized && IsRootCategory(H.Node)) indent.right += FIndentWidth;
    const bool category = IsCategory(H.Node);
    if (PtInRect(&indent, P)) {
      H.HitCode = ihcIndent;
      if (H.Node->HasChildren() && PtInRect(&l.ButtonRect, P)) H.HitCode = ihcButton;
      // Tested last, so the image wins where it and the button would both match.
      if (PtInRect(&l.ImageRect, P)) H.HitCode = ihcImage;
      return;
    }
    if (FPaintStyle == ipsCategorized && category && PtInRect(&l.ButtonRect, P)) {
      H.HitCode = ihcButton;
      return;
    }
    const bool caption = P.x <= rowRect.left + FDividerPos || category;
    H.HitCode = caption ? ihcCaption : ihcValue;
    GetItemAtPoint(H.Node, caption ? l.CaptionRect : l.ValueRect, H.ItemRect, H.ItemIndex, P);
    // An item rectangle without an index stands for the gap between two items.
    if (!IsRectEmpty(&H.ItemRect) && H.ItemIndex == -1) H.HitCode = ihcItemSeparator;
    return;
  }
}

TkxInspectorHitCode TCustomkxInspector::GetHitTestCode(int X, int Y) {
  TkxInspectorHitInfo h;
  GetHitInfo(TPoint{X, Y}, h);
  return h.HitCode;
}

TkxInspectorNode* TCustomkxInspector::GetNodeAt(int X, int Y) {
  TkxInspectorHitInfo h;
  GetHitInfo(TPoint{X, Y}, h);
  return h.Node;
}

// ---------------------------------------------------------------------------
// Mouse

bool TCustomkxInspector::DraggingAllowed() { return FCustomizeForm || DragMode() == dmAutomatic; }

// The drag limit for a row's height. A category in the categorized style may be two pixels lower
// than other rows.
int TCustomkxInspector::SizingMinHeight(TkxInspectorNode* Node) {
  return FMinRowHeight - (FPaintStyle == ipsCategorized && IsCategory(Node) ? 2 : 0);
}

void TCustomkxInspector::StartScrollTimer() {
  if (!HandleAllocated()) return;
  // Setting a timer that already runs only restarts it, so repeated calls during a drag don't pile
  // up timers.
  SetTimer(Handle(), cScrollTimer, 60, nullptr);
  FScrollTimer = true;
}

void TCustomkxInspector::StopScrollTimer() {
  if (FScrollTimer && HandleAllocated()) KillTimer(Handle(), cScrollTimer);
  FScrollTimer = false;
}

void TCustomkxInspector::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (EditorFocused()) {
    // A click ends the row's edit as closing the editor does: text that is no
    // date, or does not fill its mask, keeps the stored value instead of
    // becoming a stand-in value the author never typed.
    if (FEditor && FEditedNode) FEditor->CloseFlag = true;
    PostEditor();
  }
  if (!ComponentState().Contains(csDesigning) && (CanFocus() || !GetParentForm(this))) {
    // The focus may fail to arrive, for instance when another control holds on to it. The press is
    // then dropped and the capture released, so no sizing or press state begins.
    SetFocus();
    if (!HasFocus()) {
      SetMouseCapture(false);
      return;
    }
  }
  // Taken after the edit is posted and the focus has moved, as either may change what lies under
  // the point.
  GetHitInfo(TPoint{X, Y}, FHitInfo);
  // A right click during a sizing drag calls it off. In the pressed state CancelSizing only stops
  // the hints.
  if (FState != isNormal && Button == mbRight) CancelSizing();
  const bool dbl = Shift.Contains(ssDouble);
  if (Button == mbLeft && FState == isNormal && MouseCapture()) {
    const TkxInspectorHitCode code = FHitInfo.HitCode;
    if (code == ihcDivider && FOptions.Contains(ioColumnSizing)) {
      FState = isDividerSizing;
      // The old value is kept for CancelSizing, and the band lets later moves turn X into a
      // position within that band.
      FSizingSaved = FDividerPos;
      FSizingBand = FHitInfo.BandIndex;
      FSizingPos = X;
      KillHintTimers();
      // Pending painting is finished before the inverted line appears. A repaint in between would
      // wipe the line, and the next inversion would then draw it instead of removing it.
      Update();
      DrawSizingLine();
      return;
    }
    if (code == ihcBandSeparator && FOptions.Contains(ioBandSizing)) {
      FState = isBandSizing;
      FSizingSaved = FBandWidth;
      FSizingBand = FHitInfo.BandIndex;
      FSizingPos = X;
      KillHintTimers();
      Update();
      return;
    }
    // No option is checked here because GetHitInfo reports a row bottom only when ioRowSizing is
    // set.
    if (code == ihcRowBottom && FHitInfo.Node) {
      FState = isRowSizing;
      FSizingSaved = GetRowHeight(FHitInfo.Node);
      FSizingNode = FHitInfo.Node;
      FSizingPos = Y;
      KillHintTimers();
      Update();
      DrawSizingLine();
      return;
    }
    // Relies on the order of the hit codes: everything declared from ihcIndent to ihcValue counts
    // as a press on a row.
    if ((code >= ihcIndent && code <= ihcValue) || code == ihcItemSeparator) {
      FState = isPressed;
      FPressedNode = FHitInfo.Node;
      if (FPaintStyle == ipsCategorized) InvalidateRow(FPressedNode, false);
      FPressPoint = TPoint{X, Y};
      // Only a press that focuses a row takes the item under it. Any other
      // press (another button, the divider, a row's bottom edge) leaves the
      // focused item as it is: an item taken from another row would no
      // longer be the edited one, and the next paint would take the open
      // editor up again.
      FFocusedItem = FHitInfo.ItemIndex;
      SetFocusedNode(FHitInfo.Node);
      // A button press, or a double click on image or caption, toggles the node at once and ends
      // the press here. No scroll timer starts, and MouseUp finds no press that could toggle the
      // node a second time.
      if (code == ihcButton || ((code == ihcImage || code == ihcCaption) && dbl)) {
        if (FHitInfo.Node) FHitInfo.Node->SetExpanded(!FHitInfo.Node->Expanded());
        if (dbl) DblClick();
        FState = isNormal;
        TCustomkxContainer::MouseDown(Button, Shift, X, Y);
        return;
      }
      try {
        ShowEditorIfEditing();
      } catch (...) {
        // Without this, a failure to open the editor would leave the control in the pressed state.
        FState = isNormal;
        throw;
      }
      if (X > FDividerPos) {
        // Remembers what a press on the value side hit. MouseUp activates the editor only if the
        // release finds the same item, editor and node.
        FClickItemIndex = FHitInfo.ItemIndex;
        FClickEditor = FEditor;
        FClickNode = FEditedNode;
      }
      Click();
      StartScrollTimer();
    }
  }
  if (Button == mbLeft && FHitInfo.HitCode == ihcNowhere) {
    if (dbl) {
      DblClick();
    } else {
      // A click on empty space focuses the last row: that of the clicked band when bands are on,
      // otherwise the last node of all. An empty band leaves n null and changes nothing.
      TkxInspectorNode* n = nullptr;
      if (FOptions.Contains(ioAutoBandCount)) {
        TkxInspectorViewInfo vi;
        CalcViewInfo(vi);
        for (const auto& b : vi.Bands)
          if (b.Index == FHitInfo.BandIndex && !b.Rows.empty()) n = b.Rows.back().Node;
      } else {
        n = LastNode();
      }
      if (n) {
        SetFocusedNode(n);
        n->MakeVisible();
        ShowEditorIfEditing();
      }
    }
  }
  TCustomkxContainer::MouseDown(Button, Shift, X, Y);
}

void TCustomkxInspector::MouseMove(TShiftState Shift, int X, int Y) {
  GetHitInfo(TPoint{X, Y}, FHitInfo);
  const int k = std::max(FSizingBand - FFirstVisibleBand, 0);
  switch (FState) {
    case isDividerSizing: {
      // k counts the visible bands left of the one being sized. With bands of 200, first visible
      // band 1 and sizing band 3, k is 2, and X = 470 means a divider at 470 - 400 = 70.
      int v = X - k * FBandWidth;
      v = ClampDivider(v, GetColumnWidth());
      const int x = k * FBandWidth + v;
      if (x != FSizingPos) {
        // The first call removes the line at its old place and the second draws it at the new one,
        // so FSizingPos may change only between the two.
        DrawSizingLine();
        FSizingPos = x;
        DrawSizingLine();
        if (IsDynamicSizing()) SetDividerPos(x - k * FBandWidth);
      }
      break;
    }
    case isBandSizing: {
      int v = std::max(X - k * FBandWidth, FMinBandWidth);
      const int x = std::min(k * FBandWidth + v, ClientWidth());
      if (x != FSizingPos) {
        FSizingPos = x;
        // All bands share one width, so the dragged edge is divided among the k + 1 bands left of
        // it: an edge at 500 with k = 1 gives 250 each. The band width follows the mouse at once.
        SetBandWidth(x / (k + 1));
      }
      break;
    }
    case isRowSizing: {
      TRect r;
      GetRowRect(FSizingNode, r);
      // The position is the row's last pixel, hence the - 1: with the top at 40 and a minimum of
      // 16, y can't go above 55, which is 16 pixels counting both ends.
      int y = std::max(Y, int(r.top) + SizingMinHeight(FSizingNode) - 1);
      y = std::min(y, ClientHeight() - 1);
      if (y != FSizingPos) {
        DrawSizingLine();
        FSizingPos = y;
        DrawSizingLine();
      }
      break;
    }
    case isPressed: {
      KillHintTimers();
      // The button was released without a MouseUp arriving here, so the press is ended now as if
      // the release had hit the same row.
      if (!Shift.Contains(ssLeft)) {
        EndPress(true);
        break;
      }
      // More than five pixels in either direction turn the press into a drag. FDragNode has to be
      // set before BeginDrag, since BuildDragImage needs it, and EndPress(false) clears the press
      // without toggling a category.
      if (DraggingAllowed() && (std::abs(X - FPressPoint.x) > 5 || std::abs(Y - FPressPoint.y) > 5)) {
        FDragNode = FPressedNode ? FPressedNode : FHitInfo.Node;
        if (FDragNode && FDragNode != FFocusedNode) SetFocusedNode(FDragNode);
        EndPress(false);
        BeginDrag(false, -1);
      } else if (!DraggingAllowed() && FHitInfo.Node) {
        SetFocusedNode(FHitInfo.Node);
        // Without dragging, a held button moves the focus along with the mouse. Once it leaves the
        // pressed row, the remembered click is dropped and the release won't activate an editor.
        if (FFocusedNode != FClickNode) FClickNode = nullptr;
      }
      break;
    }
    default: break;
  }
  if (FShowRowHint) {
    if (FState != isNormal || (FHitInfo.HitCode != ihcCaption && FHitInfo.HitCode != ihcValue)) {
      ResetHintTarget();
    } else if (FHitInfo.Node != FHintNode || FHitInfo.HitCode != FHintCode || FHitInfo.ItemIndex != FHintItem) {
      ShowRowHintAt(true);
      FHintNode = FHitInfo.Node;
      FHintCode = FHitInfo.HitCode;
      FHintItem = FHitInfo.ItemIndex;
    }
  }
  HotTrack(FHitInfo.Node);
  TCustomkxContainer::MouseMove(Shift, X, Y);
}

void TCustomkxInspector::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  GetHitInfo(TPoint{X, Y}, FHitInfo);
  const int k = std::max(FSizingBand - FFirstVisibleBand, 0);
  switch (FState) {
    case isPressed:
      EndPress(FHitInfo.Node == FPressedNode);
      StopScrollTimer();
      break;
    case isDividerSizing:
      // Has to come before the state changes, because DrawSizingLine does nothing in the normal
      // state and the line would stay on the screen.
      DrawSizingLine();
      FState = isNormal;
      SetDividerPos(FSizingPos - k * FBandWidth);
      break;
    case isBandSizing:
      FState = isNormal;
      SetBandWidth(FSizingPos / (k + 1));
      break;
    case isRowSizing: {
      DrawSizingLine();
      TkxInspectorNode* n = FSizingNode;
      FState = isNormal;
      if (n) {
        TRect r;
        GetRowRect(n, r);
        // Both end pixels count: a release at 69 on a row starting at 40 gives 69 - 40 + 1 = 30.
        SetNodeRowHeight(n, std::max(std::min(Y, ClientHeight() - 1) - int(r.top) + 1, SizingMinHeight(n)));
      }
      FSizingNode = nullptr;
      break;
    }
    default: break;
  }
  if (FEditor && FEditedNode && FEditor == FClickEditor && FEditedNode == FClickNode &&
      FHitInfo.HitCode == ihcValue && FHitInfo.ItemIndex == FClickItemIndex) {
    // The remembered click is cleared before the call, so one click activates the editor once,
    // even if activation leads back into this control.
    FClickEditor = nullptr;
    FClickNode = nullptr;
    FClickItemIndex = -1;
    FEditor->ClickActivate();
    FEditor->InvalidateInContainer();
  }
  TCustomkxContainer::MouseUp(Button, Shift, X, Y);
}

void TCustomkxInspector::EndPress(bool SameNode) {
  FState = isNormal;
  // The pressed node is taken out of the field first, so the repaint shows the row released.
  // Expanding comes last because it can change which rows are visible.
  TkxInspectorNode* n = FPressedNode;
  FPressedNode = nullptr;
  InvalidateRow(n, false);
  if (FPaintStyle == ipsCategorized && SameNode && n && IsCategory(n)) n->SetExpanded(!n->Expanded());
}

void TCustomkxInspector::CancelSizing() {
  if (FState == isDividerSizing || FState == isBandSizing || FState == isRowSizing) {
    DrawSizingLine();
    const TkxInspectorState old = FState;
    FState = isNormal;
    // Sent once the state is normal again, so WMSetCursor picks the right cursor without waiting
    // for the mouse to move.
    Perform(WM_SETCURSOR, WPARAM(HandleAllocated() ? Handle() : nullptr), HTCLIENT);
    // Only sizes already applied during the drag need restoring. A row height, or a divider shown
    // as a line, is not applied until the button is released.
    if ((old == isDividerSizing && FOptions.Contains(ioDynamicColumnSizing)) || old == isBandSizing) {
      if (old == isDividerSizing)
        SetDividerPos(FSizingSaved);
      else
        SetBandWidth(FSizingSaved);
      Invalidate();
      Update();
    }
    FSizingNode = nullptr;
  }
  KillHintTimers();
}

// The sizing line is drawn inverted on the desktop overlay, so drawing it twice
// restores the pixels.
void TCustomkxInspector::DrawSizingLine() {
  if (!HandleAllocated()) return;
  // Bands resize live while being dragged, so they need no line.
  if (FState == isBandSizing) return;
  if (FState != isRowSizing && FState != isDividerSizing) return;
  if (IsDynamicSizing()) return;
  TRect line;
  if (FState == isRowSizing) {
    TRect r;
    GetRowRect(FSizingNode, r);
    line = TRect{r.left, FSizingPos, r.right, FSizingPos + 1};
  } else {
    TkxInspectorViewInfo vi;
    CalcViewInfo(vi);
    // The divider line spans the whole client height unless the focused row lies in a band, in
    // which case it keeps to that band.
    TRect band = vi.ClientRect;
    TRect fr;
    GetRowRect(FFocusedNode, fr);
    for (const auto& b : vi.Bands)
      if (!IsRectEmpty(&fr) && fr.left >= b.BandRect.left && fr.left < b.BandRect.right) band = b.BandRect;
    line = TRect{FSizingPos, band.top, FSizingPos + 1, band.bottom};
  }
  TPoint o{0, 0};
  ::ClientToScreen(Handle(), &o);
  // Takes the screen's context so that drawing also works while window updates are locked.
  // Coordinates are therefore moved by the client origin in o.
  HDC dc = GetDCEx(nullptr, nullptr, DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  if (!dc) return;
  PatBlt(dc, o.x + line.left, o.y + line.top, line.Width(), line.Height(), DSTINVERT);
  ReleaseDC(nullptr, dc);
  FSizingLineShown = !FSizingLineShown;
}

void TCustomkxInspector::WMSetCursor(TMessage& Message) {
  if (LOWORD(Message.LParam) == HTCLIENT) {
    TCursor cur = crDefault;
    if (FState == isNormal) {
      // FNCHitPoint is in screen coordinates and has to be converted before the hit test.
      TPoint p = FNCHitPoint;
      if (HandleAllocated()) ::ScreenToClient(Handle(), &p);
      // A sizing cursor appears only where the matching option allows the drag, in line with what
      // MouseDown accepts.
      switch (GetHitTestCode(p.x, p.y)) {
        case ihcDivider:
          if (FOptions.Contains(ioColumnSizing)) cur = crHSplit;
          break;
        case ihcBandSeparator:
          if (FOptions.Contains(ioBandSizing)) cur = crHSplit;
          break;
        case ihcRowBottom:
          if (FOptions.Contains(ioRowSizing)) cur = crVSplit;
          break;
        default: break;
      }
    } else if (FState == isDividerSizing || FState == isBandSizing) {
      cur = crHSplit;
    } else if (FState == isRowSizing) {
      cur = crVSplit;
    }
    if (cur != crDefault) {
      ::SetCursor(Screen->Cursors(cur));
      // A nonzero result stops further handling, which would otherwise set the default cursor
      // again.
      Message.Result = 1;
      return;
    }
  }
  TCustomkxContainer::Dispatch(Message);
}

void TCustomkxInspector::WMCancelMode(TMessage& Message) {
  CancelSizing();
  TCustomkxContainer::Dispatch(Message);
}

void TCustomkxInspector::WMCaptureChanged(TMessage& Message) {
  TCustomkxContainer::Dispatch(Message);
  // Losing the capture stops the scrolling but leaves the pressed state. The next MouseMove
  // without the left button ends it.
  if (FState == isPressed) StopScrollTimer();
}

void TCustomkxInspector::WMDestroy(TMessage& Message) {
  // The timers are stopped while the window handle still exists, as KillTimer needs it.
  KillHintTimers();
  StopScrollTimer();
  TCustomkxContainer::Dispatch(Message);
}

void TCustomkxInspector::WndProc(TMessage& Message) {
  if (!ComponentState().Contains(csDesigning) &&
      (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && FState != isDragging &&
      DraggingAllowed()) {
    // Not given to the automatic drag start: a drag begins only after the 5-pixel move.
    if (FEditor && Message.Msg == WM_LBUTTONDOWN) FEditor->ActivationClickTime = DWORD(GetMessageTime());
    // The inherited WndProc would normally set this flag. It is bypassed here, so the flag is set
    // by hand for the usual click handling to work.
    SetControlState(ControlState() << csLButtonDown);
    Dispatch(Message);
    return;
  }
  // Escape ends a row drag without a drop. DoStartDrag gives this window the keyboard focus so
  // that the key arrives here.
  if (Message.Msg == WM_KEYDOWN && Message.WParam == VK_ESCAPE && FState == isDragging && DraggingAllowed()) {
    EndDrag(false);
    return;
  }
  if (Message.Msg == WM_LBUTTONDOWN && FEditor) FEditor->ActivationClickTime = DWORD(GetMessageTime());
  TCustomkxContainer::WndProc(Message);
}

void TCustomkxInspector::WMTimer(TMessage& Message) {
  switch (Message.WParam) {
    case cScrollTimer: {
      // The timer stops itself once neither a press nor a drag is under way.
      if (FState != isPressed && FState != isDragging) {
        StopScrollTimer();
        return;
      }
      TPoint p;
      GetCursorPos(&p);
      ::ScreenToClient(Handle(), &p);
      // A pointer beside the window still counts for the nearest band. The inner max keeps the
      // upper limit from falling below 0 when the client width is 0.
      p.x = std::clamp<LONG>(p.x, 0, std::max(ClientWidth() - 1, 0));
      TkxInspectorViewInfo vi;
      CalcViewInfo(vi);
      TRect r{};
      for (const auto& b : vi.Bands)
        if (p.x >= b.BandRect.left && p.x < b.BandRect.right) {
          int h = 0;
          for (const auto& row : b.Rows) h += row.Height;
          // The height is that of the rows, not of the band, so the empty space below the last row
          // also scrolls downwards.
          r = TRect{b.RowsRect.left, b.RowsRect.top, b.RowsRect.right, b.RowsRect.top + h};
        }
      if (IsRectEmpty(&r)) return;
      const bool bandMode = FOptions.Contains(ioAutoBandCount);
      if (p.y < r.top) {
        // Jumps to the top visible row before stepping past it, so each tick scrolls. With row 20
        // on top and the focus on 25, the focus goes to 20 and then to 19.
        if (!bandMode && FFocusedNode != FTopNode) SetFocusedNode(FTopNode);
        SetFocusedNumber(FocusedNumber() - 1);
      } else if (p.y >= r.bottom) {
        if (!bandMode) {
          // The mirror case below: with top index 20 and ten rows a page, the focus goes to 29 and
          // then to 30.
          TkxInspectorNode* last = GetNodeByAbsoluteIndex(TopIndex() + FRowsPerPage - 1);
          if (last && FFocusedNode != last) SetFocusedNode(last);
        }
        SetFocusedNumber(FocusedNumber() + 1);
      }
      break;
    }
    case cHintTimer: ShowRowHintAt(false); break;
    case cHintHideTimer: KillHintTimers(); break;
    default: TCustomkxContainer::Dispatch(Message); break;
  }
}

void TCustomkxInspector::HotTrack(TkxInspectorNode* Node) {
  if (FPaintStyle != ipsCategorized || FState != isNormal || ComponentState().Contains(csDesigning)) return;
  if (Node == FHotNode) return;
  TkxInspectorNode* old = FHotNode;
  // Changed before the rows are invalidated, so both repaint with the new state: the old row loses
  // its edge and the new one gains it.
  FHotNode = Node;
  InvalidateRow(old, false);
  InvalidateRow(Node, false);
}

void TCustomkxInspector::CMMouseEnter(TMessage& Message) {
  TCustomkxContainer::Dispatch(Message);
  if (!HandleAllocated()) return;
  TPoint p;
  GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  // Marks the row under the pointer on entry, without waiting for the first move.
  HotTrack(GetNodeAt(p.x, p.y));
}

void TCustomkxInspector::CMMouseLeave(TMessage& Message) {
  TCustomkxContainer::Dispatch(Message);
  HotTrack(nullptr);
  KillHintTimers();
  // Forgetting the target lets the same cell show its hint again when the mouse comes back.
  ResetHintTarget();
}

// ---------------------------------------------------------------------------
// Row hints

void TCustomkxInspector::KillHintTimers() {
  if (HandleAllocated()) {
    if (FHintTimer2) KillTimer(Handle(), cHintTimer);
    if (FHintTimer3) KillTimer(Handle(), cHintHideTimer);
  }
  FHintTimer2 = FHintTimer3 = false;
  if (FHintWindow) FHintWindow->HideHint();
}

void TCustomkxInspector::ResetHintTarget() {
  // No caption or value hit matches these values, so the next hover counts as a new target.
  FHintNode = nullptr;
  FHintCode = ihcOutside;
  FHintItem = -1;
}

void TCustomkxInspector::ShowRowHintAt(bool Delayed) {
  KillHintTimers();
  if (!HandleAllocated()) return;
  TPoint c;
  // The position is read afresh because the timer also calls this method, up to a second after the
  // move that asked for the hint.
  GetCursorPos(&c);
  ::ScreenToClient(Handle(), &c);
  TkxInspectorHitInfo h;
  GetHitInfo(c, h);
  if ((h.HitCode != ihcCaption && h.HitCode != ihcValue) || !h.Node) return;
  TRect row;
  GetRowRect(h.Node, row);
  TkxInspectorCellLayout l;
  GetCellLayout(h.Node, row, l);
  // A starting position in client coordinates. GetHintInfo gets it by reference and may move it.
  TPoint p{0, row.top + FRowFrameWidth - 2};
  AnsiString text;
  bool delay = false;
  if (h.HitCode == ihcCaption) {
    if (!GetHintInfo(h.Node, h.ItemIndex, delay, p, text, l.CaptionRect, false, h.ItemRect)) text.clear();
  } else {
    if (!GetHintInfo(h.Node, h.ItemIndex, delay, p, text, l.ValueRect, true, h.ItemRect)) text.clear();
  }
  // When GetHintInfo asks for a delay, the first call only starts a one-second timer. The timer
  // calls again with Delayed false, and that call shows the hint.
  if (delay && Delayed && !text.empty()) {
    SetTimer(Handle(), cHintTimer, 1000, nullptr);
    FHintTimer2 = true;
    return;
  }
  if (text.empty()) return;
  ::ClientToScreen(Handle(), &p);
  // Created at the first hint and used again for later ones.
  if (!FHintWindow) FHintWindow = NewObject<TkxContainerHintWindow>(this);
  FHintWindow->ShowHint(p, 0, true, Font(), text);
  SetTimer(Handle(), cHintHideTimer, 5000, nullptr);
  FHintTimer3 = true;
}

// ---------------------------------------------------------------------------
// Row drag

void TCustomkxInspector::BuildDragImage() {
  if (!FDragNode) return;
  // Wide enough for the caption column plus a margin. A height of at least 1 keeps the bitmap from
  // being empty.
  const int w = FDividerPos + 32, h = std::max(FTextHeight, 1);
  std::unique_ptr<TBitmap> bmp(new TBitmap());
  bmp->SetWidth(w);
  bmp->SetHeight(h);
  HDC dc = bmp->Canvas()->Handle();
  const COLORREF ob = SetBkColor(dc, ColorToRGB(clBtnShadow)), ot = SetTextColor(dc, ColorToRGB(Color()));
  TRect all{0, 0, w, h};
  FillRect(dc, &all, kxDottedBrush());
  SetBkColor(dc, ob);
  SetTextColor(dc, ot);
  AnsiString caption;
  GetDragCaption(FDragNode, caption);
  bmp->Canvas()->Font()->Assign(Font());
  bmp->Canvas()->Font()->SetStyle(bmp->Canvas()->Font()->Style() << fsBold);
  SetBkMode(dc, TRANSPARENT);
  TRect tr{30, 1, w - 1, h - 1};
  DrawTextA(dc, caption.c_str(), int(caption.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  PatBlt(dc, 0, 0, w, h, DSTINVERT);
  // The list takes its size from this drag's bitmap. DoEndDrag deletes it, so the next drag builds
  // one that fits the divider position of that time.
  if (!FDragImages) {
    FDragImages = new TDragImageList(nullptr);
    FDragImages->SetSize(w, h);
    FDragImages->SetDrawingStyle(dsSelected);
  }
  FDragImages->Clear();
  // The colour at (1, 0) becomes the transparent one. It is read after the inversion and from the
  // top row, which the caption rectangle leaves free, so it belongs to the dotted background and
  // not to a letter.
  FDragImages->AddMasked(bmp.get(), TColor(GetPixel(dc, 1, 0)));
}

void TCustomkxInspector::DoStartDrag(TDragObject*& DragObject) {
  TCustomkxContainer::DoStartDrag(DragObject);
  BuildDragImage();
  // Set after the image is built and before the editor is hidden, so that whatever HideEditor sets
  // off already finds the dragging state.
  FState = isDragging;
  HideEditor();
  if (HandleAllocated()) ::SetFocus(Handle());
  TPoint p;
  GetCursorPos(&p);
  if (HandleAllocated()) ::ScreenToClient(Handle(), &p);
  AutoScrollCheck(p);
}

void TCustomkxInspector::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TCustomkxContainer::DragOver(Source, X, Y, State, Accept);
  if (FState == isDragging) AutoScrollCheck(TPoint{X, Y});
}

void TCustomkxInspector::AutoScrollCheck(TPoint P) {
  TkxInspectorHitInfo h;
  GetHitInfo(P, h);
  // Relies on the order of the hit codes from ihcDivider to ihcValue. Over a row the focus follows
  // the pointer. Outside the client area the scroll timer takes over, and its ticks do nothing
  // once the pointer is back at the height of the rows.
  if (((h.HitCode >= ihcDivider && h.HitCode <= ihcValue) || h.HitCode == ihcItemSeparator) && h.Node)
    SetFocusedNode(h.Node);
  else if (h.HitCode == ihcOutside)
    StartScrollTimer();
}

void TCustomkxInspector::DoEndDrag(TObject* Target, int X, int Y) {
  TCustomkxContainer::DoEndDrag(Target, X, Y);
  FDragNode = nullptr;
  // The state returns to normal before the editor is updated, and the timer is stopped because no
  // later tick has a drag to serve.
  FState = isNormal;
  StopScrollTimer();
  UpdateEditor(true, false);
  delete FDragImages;
  // Paint and BuildDragImage both test this pointer, so it must not keep the deleted list.
  FDragImages = nullptr;
}
