// Painting: the gutter with line numbers, wrap marks, border and marks; the
// text rows in token colours with the selection, the caret line colour,
// visible special characters and the right edge; invalidation; the caret.
#include <algorithm>
#include <climits>

#include "editor/txtdbcs.h"
#include "editor/txtedit.h"
#include "platform/win/system.h"

// What one DrawTextArea call shares between its steps.
struct TCustomTxtEdit::PaintState {
  // DrawTextArea moves the left side past the strip beside the gutter before any row is painted,
  // and every row rectangle takes its left and right from here.
  TRect Clip;
  // Rows and columns count from 1 as on the display, and both ends are inclusive.
  int FirstRow = 0, LastRow = 0, FirstColumn = 0, LastColumn = 0;
  int FirstLine = 0, LastLine = 0;
  int EdgeX = 0;
  bool DrawEdge = false;
  // the visible selection, as display positions
  bool AnySelection = false;
  // Line holds a display row here, not a line number. In column mode the two Char values are
  // ordered too, so SelStart.Char <= SelEnd.Char.
  TBufferCoord SelStart, SelEnd;
  // per line
  AnsiString LineText;
  int Line = 0;
  // Makes accumulate replace the tokens' own backgrounds when an active line colour is set.
  bool CaretLine = false;
  // True when FireSpecialLineColors reported colours for this line; the selection then swaps the
  // line's two colours.
  bool Special = false;
  TColor LineFg = 0, LineBg = 0, SelFg = 0, SelBg = 0;
  int LineEndMarkColumn = 0;  // display column of the line-end mark, 0 for none
  // per row
  int RowFirstColumn = 0, RowLastColumn = 0;
  // SpanEnd is the first column after the selection, so 5 and 9 select columns 5 to 8. SpanStart 0
  // means that nothing in the row is selected.
  int SpanStart = 0, SpanEnd = 0;
  // Never both true: WhollySelected is worked out as "a span, but not a partial one".
  bool PartlySelected = false, WhollySelected = false;
  // the run of tokens of one look
  AnsiString Run;
  // The run's first character stands in display column RunColumnsBefore + 1.
  int RunColumnsBefore = 0;
  TColor RunFg = 0, RunBg = 0;
  TheStyle RunStyle = 0;
  // TokenRect.left is the pen position within the row: drawPart moves it to the right side of what
  // it has drawn, and callers set the next right side.
  TRect TokenRect, RowRect;
  // current drawing colours
  TColor DrawFg = 0, DrawBg = 0;
};

namespace {

bool AllSpaces(const AnsiString& S) {
  for (char c : S)
    if (c != ' ') return false;
  // An empty string does not count as spaces.
  return !S.empty();
}

// The marks of visible special characters are drawn as small shapes: the
// single bytes a code page 936 text could use for them would pair with the
// next byte into a double-byte character.
enum TSpecialMark { smkSpace, smkTab, smkLineEnd };

void DrawSpecialMark(HDC DC, TSpecialMark Kind, const RECT& Cell, COLORREF Color) {
  const int w = Cell.right - Cell.left, h = Cell.bottom - Cell.top;
  // Leaves before the brush exists, so there is nothing to delete. A cell that was clipped away
  // entirely ends here.
  if (w <= 0 || h <= 0) return;
  HBRUSH brush = CreateSolidBrush(Color);
  // Takes offsets from the cell's top left corner; right and bottom are exclusive, as FillRect has
  // them.
  auto box = [&](int l, int t, int r, int b) {
    RECT rc{Cell.left + l, Cell.top + t, Cell.left + r, Cell.top + b};
    FillRect(DC, &rc, brush);
  };
  const int cx = w / 2, cy = h / 2;
  switch (Kind) {
    case smkSpace:  // a centred dot
      box(cx - 1, cy - 1, cx + 1, cy + 1);
      break;
    case smkTab: {  // two chevrons pointing right
      // In an 8 by 16 cell s is 2. The left chevron's upper arm runs through (1,6), (2,7), (3,8),
      // its lower arm through (1,10), (2,9), (3,8), so they meet on the middle row; the right
      // chevron does the same from x = 4.
      const int s = std::max(1, std::min(w, h) / 4);
      for (int k = 0; k <= s; ++k) {
        box(cx - s - 1 + k, cy - s + k, cx - s + k, cy - s + k + 1);
        box(cx - s - 1 + k, cy + s - k, cx - s + k, cy + s - k + 1);
        box(cx + k, cy - s + k, cx + k + 1, cy - s + k + 1);
        box(cx + k, cy + s - k, cx + k + 1, cy + s - k + 1);
      }
      break;
    }
    case smkLineEnd: {  // a pilcrow: a filled bowl and two stems
      const int top = std::max(1, h / 5), bottom = h - std::max(1, h / 6);
      // Keeps the right stem inside a cell that is too narrow for the full shape.
      const int right = std::min(w - 1, cx + 2);
      box(cx - 2, top, cx + 1, top + std::max(2, h / 4));
      box(cx, top, cx + 1, bottom);
      box(right, top, right + 1, bottom);
      box(cx - 2, top, right + 1, top + 1);
      break;
    }
  }
  DeleteObject(brush);
}

}  // namespace

// ---------------------------------------------------------------- colours

TColor TCustomTxtEdit::LineBackground(int Line) {
  if (FActiveLineColor != clNone && Line == FCaretY) return FActiveLineColor;
  if (FHighlighter) {
    TTxtHighlighterAttributes* a = FHighlighter->DefaultAttribute(4);
    if (a && a->Background() != clNone) return a->Background();
  }
  return Color();
}

// ---------------------------------------------------------------- paint entry

namespace {
// How long one paint draws rows while a large paste's lines are wrapped (ms).
constexpr DWORD kPastePaintSliceMs = 30;
}  // namespace

// The order decides what covers what: gutter and text first, then the plugins, OnPaint, the
// transient handler and at last the paste progress. The caret stays hidden meanwhile and is placed
// again on both ways out.
void TCustomTxtEdit::Paint() {
  TCanvas* c = Canvas();
  const TRect clip = c->ClipRect();
  // At least 1, because both are divisors below.
  const int cw = std::max(FCharWidth, 1), lh = std::max(FLineHeight, 1);
  // The left side rounds down and the right side rounds up, so that cut columns are included. With
  // a gutter of 30, 8 pixel cells, FLeftChar 1 and a clip from 50 to 100, firstCol is 1 + 18 / 8 =
  // 3 and lastCol is 1 + 75 / 8 = 10.
  int firstCol = FLeftChar;
  if (clip.left > FGutterWidth + 2) firstCol += (clip.left - FGutterWidth - 2) / cw;
  const int lastCol = FLeftChar + (clip.right - FGutterWidth - 2 + cw - 1) / cw;
  const int firstRow = std::max(FTopLine + clip.top / lh, FTopLine);
  // Stays at 1 or more even for an empty text, and does not go past the last display row.
  const int lastRow = ClampInt(FTopLine + (clip.bottom + lh - 1) / lh, 1, std::max(1, DisplayRowCount()));
  // The system caret is drawn by inverting pixels, so painting under a visible one would leave
  // traces of it when it blinks or moves.
  HideCaretNow();
  try {
    if (clip.left < FGutterWidth) {
      TRect g = clip;
      g.right = std::min(g.right, FGutterWidth);
      DrawGutterArea(g, firstRow, lastRow);
    }
    if (clip.right > FGutterWidth) {
      TRect t = clip;
      t.left = std::max(t.left, FGutterWidth);
      DrawTextArea(t, firstRow, lastRow, firstCol, lastCol);
    }
    for (TTxtEditPlugin* p : FPluginList) p->AfterPaint(c, clip, firstRow, lastRow);
    FirePaint();
    FirePaintTransient(ttAfter);
    if (FPasteJob && FPasteJob->ShownPercent >= 0) DrawPasteProgress(c);
  } catch (...) {
    PositionSystemCaret();
    throw;
  }
  PositionSystemCaret();
}

void TCustomTxtEdit::FirePaint() {
  if (!OnPaint) return;
  // The painting before this leaves its own font and brush on the canvas; the handler starts from
  // the control's.
  Canvas()->Font()->Assign(Font());
  Canvas()->Brush()->SetColor(Color());
  OnPaint(this, Canvas());
}

// With Lock, before and after calls nest and only the outermost pair reaches the handler: before,
// before, after, after takes the depth through 1, 2, 1, 0 and fires on the first and the last
// call. Without Lock the handler is called only while no such pair is open.
void TCustomTxtEdit::FirePaintTransientNested(TTransientType TransientType, bool Lock) {
  auto fire = [&]() {
    if (!OnPaintTransient) return;
    Canvas()->Font()->Assign(Font());
    Canvas()->Brush()->SetColor(Color());
    HideCaretNow();
    try {
      OnPaintTransient(this, Canvas(), TransientType);
    } catch (...) {
      // A throwing handler must not leave the caret hidden.
      ShowCaretNow();
      throw;
    }
    ShowCaretNow();
  };
  if (!Lock) {
    if (FTransientPaintDepth == 0) fire();
    return;
  }
  if (TransientType == ttBefore) {
    if (FTransientPaintDepth == 0) fire();
    ++FTransientPaintDepth;
  } else {
    // An after call that has no open before call still fires, and the depth goes back to 0 instead
    // of below it.
    if (--FTransientPaintDepth <= 0) {
      FTransientPaintDepth = 0;
      fire();
    }
  }
}

// ---------------------------------------------------------------- gutter

void TCustomTxtEdit::DrawGutterArea(const TRect& Clip, int FirstRow, int LastRow) {
  TCanvas* c = Canvas();
  const int firstLine = LineOfRow(FirstRow), lastLine = std::min(LineOfRow(LastRow), std::max(LineCount(), 1));
  const bool gradient = FGutter->Gradient();
  // Fills the whole gutter and not just the clip, so that the colour steps fall in the same places
  // in a partial paint.
  if (gradient)
    FillGradient(c, FGutter->GradientStartColor(), FGutter->GradientEndColor(), true,
                 TRect{0, 0, FGutterWidth, ClientHeight()}, FGutter->GradientSteps());
  c->Brush()->SetColor(FGutter->Color());
  if (FGutter->ShowLineNumbers()) {
    // The numbers of the rows next to the clip are drawn too when they reach
    // into it, in the order of a full paint: a number taller than its row
    // keeps its part in the rows around it.
    const int reach = GutterNumberReach(), lh = std::max(FLineHeight, 1);
    // The last row a full paint would reach; the extra numbers stop there and, at the other end,
    // at FTopLine.
    const int fullLastRow = ClampInt(FTopLine + (ClientHeight() + lh - 1) / lh, 1, std::max(1, DisplayRowCount()));
    const int numFirstRow = std::min(FirstRow, std::max(FirstRow - reach, FTopLine));
    const int numLastRow = std::max(LastRow, std::min(LastRow + reach, fullLastRow));
    const int numFirstLine = LineOfRow(numFirstRow);
    const int numLastLine = std::min(LineOfRow(numLastRow), std::max(LineCount(), 1));
    const bool own = FGutter->UseFontStyle();
    // The drawer is shared with the text area, so the control's font has to be put back on both
    // ways out below.
    if (own) FTextDrawer->SetBaseFont(FGutter->Font());
    else FTextDrawer->SetStyle(0);
    try {
      HDC dc = c->Handle();
      FTextDrawer->BeginDrawing(dc);
      FTextDrawer->SetForeColor(own ? FGutter->Font()->Color() : Font()->Color());
      FTextDrawer->SetBackColor(FGutter->Color());
      // Lets the gradient show between the strokes of the digits; the opaque cell fill is left out
      // for the same reason.
      if (gradient) SetBkMode(dc, TRANSPARENT);
      int prevBottom = Clip.top;
      for (int line = numFirstLine; line <= numLastLine; ++line) {
        const int row = FirstRowOfLine(line);
        const int y = (row - FTopLine) * FLineHeight;
        if (FWordWrapPlugin && !gradient && y > prevBottom) {
          TRect band{Clip.left, prevBottom, Clip.right, y};
          c->FillRect(band);
        }
        TRect cell{Clip.left, y, std::max(int(Clip.right), FGutterWidth - 2), y + FLineHeight};
        AnsiString text = FGutter->LineNumberText(line);
        // The handler may change the text, so it is measured only after this call.
        if (OnGutterGetText) OnGutterGetText(this, line, text);
        SIZE sz{0, 0};
        GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &sz);
        // Right aligned: with a gutter of 40, a right offset of 4 and a text 16 wide, x is 40 - 4
        // - 16 - 2 = 18.
        const int x = FGutterWidth - FGutter->RightOffset() - int(sz.cx) - 2;
        // Centred in the row. A number taller than the row gets a negative shift: 24 pixels in a
        // row of 20 start 2 pixels above it.
        const int ty = y + (FLineHeight - int(sz.cy)) / 2;
        if (gradient) FTextDrawer->ExtTextOut(x, ty, 0, cell, text.c_str(), int(text.size()));
        else FTextDrawer->ExtTextOut(x, ty, ETO_OPAQUE, cell, text.c_str(), int(text.size()));
        prevBottom = y + FLineHeight;
      }
      // What is left under the last number: further rows of a wrapped line, or the area after the
      // end of the text.
      if (!gradient && prevBottom < Clip.bottom) {
        TRect rest{Clip.left, prevBottom, Clip.right, Clip.bottom};
        c->FillRect(rest);
      }
      FTextDrawer->EndDrawing();
      c->Refresh();
    } catch (...) {
      // The exception may have come before drawing began, when there is nothing to end.
      if (FTextDrawer->DC()) FTextDrawer->EndDrawing();
      c->Refresh();
      if (own) FTextDrawer->SetBaseFont(Font());
      throw;
    }
    if (own) FTextDrawer->SetBaseFont(Font());
  } else if (!gradient) {
    c->FillRect(Clip);
  }
  // wrapped rows get the wrap glyph
  if (FWordWrapPlugin && FWordWrapGlyph->Visible()) {
    if (gradient) c->Brush()->SetStyle(bsClear);
    const int total = DisplayRowCount();
    for (int row = FirstRow; row <= LastRow && row <= total; ++row) {
      // A row that starts its line gets no glyph; only the continuation rows do.
      if (FirstRowOfLine(LineOfRow(row)) == row) continue;
      FWordWrapGlyph->Draw(c, FGutterWidth - FGutter->RightOffset() - FWordWrapGlyph->Width() - 2,
                           (row - FTopLine) * FLineHeight, FLineHeight);
    }
    if (gradient) c->Brush()->SetStyle(bsSolid);
  }
  if (FGutter->BorderStyle() != gbsNone && Clip.right >= FGutterWidth - 2) {
    c->Pen()->SetWidth(1);
    // The middle style draws two lines, the border colour at FGutterWidth - 2 and the gutter
    // colour to its right. Otherwise there is one line in the border colour at FGutterWidth - 1.
    if (FGutter->BorderStyle() == gbsMiddle) {
      c->Pen()->SetColor(FGutter->BorderColor());
      c->MoveTo(FGutterWidth - 2, Clip.top);
      c->LineTo(FGutterWidth - 2, Clip.bottom);
      c->Pen()->SetColor(FGutter->Color());
    } else {
      c->Pen()->SetColor(FGutter->BorderColor());
    }
    c->MoveTo(FGutterWidth - 1, Clip.top);
    c->LineTo(FGutterWidth - 1, Clip.bottom);
  }
  // marks
  const int rows = LastRow - FirstRow + 1;
  // For each painted row, how far its marks have advanced to the right. Both passes share it, and
  // OnGutterPaint is given the final value.
  std::vector<int> offsets(std::size_t(std::max(rows, 1)), 0);
  if (FBookMarkOptions->GlyphsVisible() && FMarks->Count() > 0 && lastLine >= firstLine) {
    bool other = false;
    // The first pass draws the group that goes first, bookmarks or other marks as
    // DrawBookmarksFirst says, and notes whether the other group has anything in view. Without
    // that the second pass is skipped.
    for (int pass = 0; pass < 2; ++pass) {
      const bool firstGroup = pass == 0;
      if (!firstGroup && !other) break;
      for (int i = 0; i < FMarks->Count(); ++i) {
        TTxtEditMark* m = FMarks->Items(i);
        if (!m->Visible() || m->Line() < firstLine || m->Line() > lastLine) continue;
        const bool inGroup = (m->IsBookmark() == FBookMarkOptions->DrawBookmarksFirst()) == firstGroup;
        if (!inGroup) {
          other = true;
          continue;
        }
        const int row = FirstRowOfLine(m->Line());
        // With word wrap a line may start above the painted rows while its later rows are in them;
        // its mark is then not drawn, and the index into offsets stays in range.
        if (row < FirstRow || row > LastRow) continue;
        DrawMarkGlyph(m, offsets[std::size_t(row - FirstRow)], row, firstGroup);
      }
    }
    if (OnGutterPaint)
      for (int line = firstLine; line <= lastLine; ++line) {
        const int row = FirstRowOfLine(line);
        // A line whose first row is not among the painted ones has no entry in offsets and is
        // reported with 0.
        const int off = row >= FirstRow && row <= LastRow ? offsets[std::size_t(row - FirstRow)] : 0;
        OnGutterPaint(this, line, off, (row - FTopLine) * FLineHeight);
      }
  } else if (OnGutterPaint) {
    for (int line = firstLine; line <= lastLine; ++line)
      OnGutterPaint(this, line, 0, (FirstRowOfLine(line) - FTopLine) * FLineHeight);
  }
}

// Offset is the row's entry in the caller's array and moves on by Xoffset after the mark. The
// returns for an unusable image index leave it as it was.
void TCustomTxtEdit::DrawMarkGlyph(TTxtEditMark* Mark, int& Offset, int Row, bool FirstGroup) {
  const int y = (Row - FTopLine) * FLineHeight;
  TCustomImageList* images = FBookMarkOptions->BookmarkImages();
  if (images && !Mark->UseInternalImage()) {
    if (Mark->ImageIndex() > images->Count()) return;
    // Marks of the first group share the left margin and cover each other. The second group starts
    // one step to the right even when the first is empty: with Xoffset 12 its marks stand at 12,
    // 24 and so on.
    if (FirstGroup) Offset = 0;
    else if (Offset == 0) Offset = FBookMarkOptions->Xoffset();
    images->Draw(Canvas(), FBookMarkOptions->LeftMargin() + Offset, y, Mark->ImageIndex());
  } else {
    // The built-in strip has ten pictures, 0 to 9.
    if (Mark->ImageIndex() < 0 || Mark->ImageIndex() > 9) return;
    if (!FInternalImage) FInternalImage = std::make_unique<TTxtInternalImageStrip>("TxtEditInternalImages", 10);
    // A built-in picture is drawn only if the row has no mark yet; a later one just advances the
    // offset.
    if (Offset == 0)
      FInternalImage->DrawCell(Canvas(), Mark->ImageIndex(), FBookMarkOptions->LeftMargin() + Offset, y, FLineHeight);
  }
  Offset += FBookMarkOptions->Xoffset();
}

// ---------------------------------------------------------------- text

void TCustomTxtEdit::DrawTextArea(const TRect& ClipIn, int FirstRow, int LastRow, int FirstColumn, int LastColumn) {
  TCanvas* c = Canvas();
  PaintState S;
  S.Clip = ClipIn;
  S.FirstRow = FirstRow;
  S.LastRow = LastRow;
  S.FirstColumn = FirstColumn;
  S.LastColumn = LastColumn;
  S.FirstLine = LineOfRow(FirstRow);
  // LineCount is 0 for an empty text, which leaves no line to paint, and the fill at the end
  // covers the whole area.
  S.LastLine = std::min(LineOfRow(LastRow), LineCount());
  if (FRightEdge > 0) {
    // The right side of column FRightEdge: an edge at 80 with 8 pixel cells lies 640 pixels after
    // FTextStartX, where column 81 begins.
    S.EdgeX = FTextStartX + FRightEdge * FCharWidth;
    S.DrawEdge = S.EdgeX >= S.Clip.left && S.EdgeX <= S.Clip.right;
  }
  auto resetRange = [&]() {
    if (FHighlighter) FHighlighter->ResetScanState();
  };
  // The two pixels between gutter and text belong to no column. They are filled once here and cut
  // off the clip, so the rows do not touch them.
  if (S.Clip.left < FGutterWidth + 2) {
    resetRange();
    c->Brush()->SetColor(LineBackground(0));
    c->FillRect(TRect{std::max(int(S.Clip.left), FGutterWidth), S.Clip.top, FGutterWidth + 2, S.Clip.bottom});
    S.Clip.left = FGutterWidth + 2;
  }
  const int drawnRows = LineCount() == 0 ? 0 : LastRow;
  if (S.LastLine >= S.FirstLine && LineCount() > 0) {
    // the visible selection
    if (!(FHideSelection && !HasFocusNow()) &&
        !(FSelectionAnchor.Line == FSelectionFocus.Line && FSelectionAnchor.Char == FSelectionFocus.Char)) {
      TBufferCoord s = GetSelectionStart(), e = GetSelectionEnd();
      // In column mode it is enough that anchor and focus differ; the other modes also need
      // HasSelection.
      if (FActiveSelectionMode == smColumn || HasSelection()) {
        if (e.Line >= S.FirstLine && s.Line <= S.LastLine) {
          S.AnySelection = true;
          S.SelStart = TextPosToDisplayPos(s);
          S.SelEnd = TextPosToDisplayPos(e);
          // A block dragged down and to the left, say from row 3 column 20 to row 7 column 5, has
          // its rows in order but not its columns.
          if (FActiveSelectionMode == smColumn && S.SelStart.Char > S.SelEnd.Char)
            std::swap(S.SelStart.Char, S.SelEnd.Char);
        }
      }
    }
    FTextDrawer->SetStyle(StyleBits(Font()->Style()));
    FTextDrawer->BeginDrawing(c->Handle());
    try {
      PaintRows(S);
    } catch (...) {
      // BeginDrawing has to be matched by EndDrawing even when a row throws, or the device context
      // would stay with the drawer.
      FTextDrawer->EndDrawing();
      c->Refresh();
      throw;
    }
    FTextDrawer->EndDrawing();
    c->Refresh();  // the drawer restored the device context under the canvas
  }
  // below the last row
  const int top = (std::max(drawnRows, FTopLine - 1) - FTopLine + 1) * FLineHeight;
  if (top < S.Clip.bottom) {
    resetRange();
    c->Brush()->SetColor(LineBackground(0));
    c->FillRect(TRect{S.Clip.left, std::max(top, int(S.Clip.top)), S.Clip.right, S.Clip.bottom});
    if (S.DrawEdge) {
      c->Pen()->SetColor(FRightEdgeColor);
      c->Pen()->SetWidth(1);
      c->MoveTo(S.EdgeX, std::max(top, int(S.Clip.top)));
      c->LineTo(S.EdgeX, S.Clip.bottom + 1);
    }
  }
}

// Runs between the drawer's BeginDrawing and EndDrawing. Each row finds its columns and selected
// span, then either gathers highlighter tokens through accumulate and flush or draws its text in
// one look; both ways end in drawPart.
void TCustomTxtEdit::PaintRows(PaintState& S) {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  const bool hl = FHighlighter && FHighlighter->Enabled();
  const int cw = FCharWidth;
  // Column 1 starts at FTextStartX; with 8 pixel cells column 5 starts 32 pixels further.
  auto columnX = [&](int Col) { return (Col - 1) * cw + FTextStartX; };

  // Sets the drawer and the canvas brush together, because text goes out through the first and
  // empty areas are filled with the second.
  auto useColors = [&](bool Selected) {
    if (Selected) {
      S.DrawBg = S.SelBg;
      S.DrawFg = S.SelFg;
    } else {
      S.DrawBg = S.RunBg;
      S.DrawFg = S.RunFg;
    }
    FTextDrawer->SetBackColor(S.DrawBg);
    FTextDrawer->SetForeColor(S.DrawFg);
    c->Brush()->SetColor(S.DrawBg);
  };

  // How far the last character of Text, in the drawer's current style, reaches
  // past its cell (slanted or heavy glyphs); 0 when it fits.
  auto overhang = [&](const AnsiString& Text) {
    if (Text.empty()) return 0;
    const unsigned char last = static_cast<unsigned char>(Text.back());
    UINT code = last;
    // Two bytes make one character code with the first byte high: C4 and E3 become C4E3.
    if (Text.size() >= 2 && IsTrailAt(Text, int(Text.size())))
      code = (UINT(static_cast<unsigned char>(Text[Text.size() - 2])) << 8) | last;
    ABC abc;
    int width;
    // A negative C is left out of the sum, so the width covers all of the glyph's ink. A = 1, B =
    // 9, C = -2 advances by 8 but reaches 10, which is 2 past an 8 pixel cell.
    if (GetCharABCWidthsA(dc, code, code, &abc)) width = abc.abcA + int(abc.abcB) + (abc.abcC >= 0 ? abc.abcC : 0);
    else {
      SIZE sz{0, 0};
      // The call above fails for fonts that are not TrueType, and the plain text extent serves
      // instead. A single byte is measured from the second place in the buffer.
      char buf[2] = {char(code >> 8), char(code & 0xFF)};
      if (code > 0xFF) GetTextExtentPoint32A(dc, buf, 2, &sz);
      else GetTextExtentPoint32A(dc, buf + 1, 1, &sz);
      width = int(sz.cx);
    }
    const int cellW = code > 0xFF ? 2 * cw : cw;
    return std::max(width - cellW, 0);
  };

  // Draws columns First..Last of Text, whose first character stands after ColumnsBefore columns.
  auto drawPart = [&](const AnsiString& Text, int ColumnsBefore, int First, int Last) {
    if (Last < First || S.TokenRect.right <= S.TokenRect.left) return;
    int x = columnX(First);
    // From here on First and Last are positions in Text, counted from 1, and no longer display
    // columns.
    First -= ColumnsBefore;
    Last -= ColumnsBefore;
    const int len = int(Text.size());
    int count = 0;
    AnsiString shown;
    // A part that starts after the end of the text still goes through the output call with no
    // characters, which fills its rectangle with the background.
    if (First <= len) {
      // A part that begins on the second byte of a double-byte character is drawn from the first
      // byte, one cell further left. The rectangle clips the extra half, and the bytes stay
      // paired.
      if (First > 1 && IsTrailAt(Text, First)) {
        --First;
        x -= cw;
      }
      count = std::min(Last - First + 1, len - First + 1);
      shown = Text.substr(std::size_t(First - 1), std::size_t(std::max(count, 0)));
    }
    // tabs are blank cells; visible marks are drawn over the blanks
    std::vector<std::pair<int, TSpecialMark>> marks;  // index in shown
    for (int i = 0; i < int(shown.size()); ++i) {
      const int col = ColumnsBefore + First + i;  // display column of shown[i]
      if (shown[std::size_t(i)] == '\t') {
        shown[std::size_t(i)] = ' ';
      } else if (S.LineEndMarkColumn && col == S.LineEndMarkColumn) {
        shown[std::size_t(i)] = ' ';
        if (FShowingSpecialChars) marks.push_back({i, smkLineEnd});
      } else if (shown[std::size_t(i)] == ' ' && FShowingSpecialChars) {
        marks.push_back({i, smkSpace});
      }
    }
    // A styled glyph that reaches past its cell keeps that part: the rectangle
    // grows by it, and the line's fill after the run starts beyond it.
    RECT drawn = S.TokenRect;
    if (S.RunStyle != 0 && count > 0) drawn.right += overhang(shown);
    // The opaque flag paints the background in the same call, so no clearing is needed before it.
    FTextDrawer->ExtTextOut(x, S.TokenRect.top, ETO_OPAQUE | ETO_CLIPPED, drawn, shown.c_str(), std::max(count, 0));
    const COLORREF fg = ColorToRGB(S.DrawFg);
    for (const auto& m : marks) {
      RECT cell{x + m.first * cw, S.TokenRect.top, x + (m.first + 1) * cw, S.TokenRect.bottom};
      IntersectRect(&cell, &cell, &S.TokenRect);
      DrawSpecialMark(dc, m.second, cell, fg);
    }
    // one mark centred over each run of tab cells
    if (FShowingSpecialChars && count > 0) {
      for (int p = 1; p <= count; ++p) {
        const int at = First + p - 1;  // position in Text
        if (Text[std::size_t(at - 1)] != '\t') continue;
        // Adjoining tabs are told apart by the tab stops. With FTabWidth 4 and tab cells in
        // columns 3 to 8, column 3 starts a mark, column 4 is skipped, and column 5 starts the
        // next one because 4 % 4 is 0.
        if (at > First && Text[std::size_t(at - 2)] == '\t' && (ColumnsBefore + at - 1) % FTabWidth != 0) continue;
        // Counts the cells up to the next tab stop: from column 3 with width 4 it is 2, columns 3
        // and 4.
        int n = 1;
        while ((ColumnsBefore + at + n - 1) % FTabWidth != 0) ++n;
        // Centres one cell over n. For two cells from column 3 it starts half a cell into column
        // 3; for three cells from column 2 it is exactly column 3.
        int mx = columnX(ColumnsBefore + at + n / 2 - 1) + (n % 2 ? cw : cw / 2);
        RECT cell{mx, S.TokenRect.top, mx + cw, S.TokenRect.bottom};
        RECT vis;
        if (IntersectRect(&vis, &cell, &S.TokenRect)) {
          // The clip region cuts the shape at the part's border without moving it; a smaller cell
          // would redraw it at another size. RestoreDC brings the old clipping back, and the
          // region can be deleted because the device context took a copy.
          HRGN rgn = CreateRectRgnIndirect(&S.TokenRect);
          int saved = SaveDC(dc);
          ExtSelectClipRgn(dc, rgn, RGN_AND);
          DrawSpecialMark(dc, smkTab, cell, fg);
          RestoreDC(dc, saved);
          DeleteObject(rgn);
        }
      }
    }
    S.TokenRect.left = S.TokenRect.right;
  };

  auto skipOverhang = [&]() {
    if (S.RunStyle != 0) S.TokenRect.left += overhang(S.Run);
  };

  // Draws the gathered run in up to three parts, before, inside and after the selection, and with
  // FillToEnd the rest of the row as well. S.Run is not cleared: skipOverhang still measures it,
  // and accumulate overwrites it.
  auto flush = [&](bool FillToEnd) {
    const int c1 = std::max(S.FirstColumn, S.RunColumnsBefore + 1);
    // One past the run's last column unless the view ends earlier. A run of 3 characters after 4
    // columns covers 5 to 7 and gives c2 = 8, whose left side is the run's right side.
    const int c2 = std::min(S.LastColumn, S.RunColumnsBefore + int(S.Run.size()) + 1);
    bool before = false, inside, after = false, complex = false;
    if (S.PartlySelected) {
      // For c1 = 5, c2 = 8 and a selection of column 6 only (span 6 to 7) all three are true, and
      // columns 5, 6 and 7 are drawn as separate parts.
      before = c1 < S.SpanStart;
      inside = c1 < S.SpanEnd && c2 >= S.SpanStart;
      after = c2 >= S.SpanEnd;
      complex = inside && (before || after);
    } else {
      inside = S.WhollySelected;
    }
    if (!S.Run.empty()) {
      if (!S.Special) {
        // Text without an attribute and the fill after the text take over the colours of the run
        // drawn last. A special line keeps its own, except for the foreground when
        // eoSpecialLineDefaultFg is set.
        S.LineFg = S.RunFg;
        S.LineBg = S.RunBg;
      } else if (Has(eoSpecialLineDefaultFg)) {
        S.LineFg = S.RunFg;
      }
      FTextDrawer->SetStyle(S.RunStyle);
      if (complex) {
        if (before) {
          useColors(false);
          S.TokenRect.right = columnX(S.SpanStart);
          drawPart(S.Run, S.RunColumnsBefore, c1, S.SpanStart);
        }
        useColors(true);
        const int s1 = std::max(S.SpanStart, c1), s2 = std::min(S.SpanEnd, c2);
        S.TokenRect.right = columnX(s2);
        drawPart(S.Run, S.RunColumnsBefore, s1, s2);
        if (after) {
          useColors(false);
          S.TokenRect.right = columnX(c2);
          drawPart(S.Run, S.RunColumnsBefore, S.SpanEnd, c2);
        }
      } else {
        useColors(inside);
        S.TokenRect.right = columnX(c2);
        drawPart(S.Run, S.RunColumnsBefore, c1, c2);
      }
    }
    if (FillToEnd && S.TokenRect.left < S.RowRect.right) {
      // Behind the text an ordinary row goes back to the line's background, so a token's
      // background does not run on to the window's edge.
      if (!S.Special) S.RunBg = LineBackground(S.Line);
      else S.RunBg = S.LineBg;
      S.RunFg = S.LineFg;
      skipOverhang();  // once, before the first fill
      auto fill = [&](int Right, bool Selected) {
        useColors(Selected);
        S.TokenRect.right = Right;
        if (S.TokenRect.left < S.TokenRect.right) c->FillRect(S.TokenRect);
        S.TokenRect.left = Right;
      };
      // Three steps from left to right, each skipped when the text has already reached past it.
      if (S.PartlySelected) {
        const int x1 = columnX(S.SpanStart), x2 = columnX(S.SpanEnd);
        if (S.TokenRect.left < x1) fill(x1, false);
        if (S.TokenRect.left < x2) fill(x2, true);
        if (S.TokenRect.left < S.RowRect.right) fill(S.RowRect.right, false);
      } else {
        fill(S.RowRect.right, S.WhollySelected);
      }
    }
  };

  // Joins neighbouring tokens that look alike into one run, so that they go out in one call. When
  // the look changes, the old run is flushed before the new token replaces it.
  auto accumulate = [&](const AnsiString& Text, int ColumnsBefore, TTxtHighlighterAttributes* Attri) {
    TColor fg, bg;
    TheStyle style;
    if (Attri) {
      fg = Attri->Foreground();
      bg = Attri->Background();
      style = TheStyle(Attri->Style() & 15);
    } else {
      fg = S.LineFg;
      bg = S.LineBg;
      style = StyleBits(Font()->Style());
    }
    // The active line colour covers the tokens' backgrounds on the caret line; elsewhere a token
    // without a background shows the line's.
    if (bg == clNone || (FActiveLineColor != clNone && S.CaretLine)) bg = LineBackground(S.Line);
    if (fg == clNone) fg = Font()->Color();
    if (!S.Run.empty()) {
      bool join = false;
      const bool spaces = AllSpaces(Text);
      // Blanks show no foreground, so their text colour may differ within a run, but not while
      // special characters are visible, because the marks are drawn in that colour. In a wholly
      // selected row the selection colours replace both anyway.
      if (S.RunStyle == style || (!(style & 4) && !(S.RunStyle & 4) && spaces)) {
        if ((S.Special && !Has(eoSpecialLineDefaultFg)) || S.WhollySelected ||
            (S.RunBg == bg && (S.RunFg == fg || (spaces && !FShowingSpecialChars))))
          join = true;
      }
      if (join) {
        S.Run += Text;
        return;
      }
      flush(false);
    }
    S.Run = Text;
    S.RunColumnsBefore = ColumnsBefore;
    S.RunFg = fg;
    S.RunBg = bg;
    S.RunStyle = style;
  };

  S.RowRect = TRect{S.Clip.left, (S.FirstRow - FTopLine) * FLineHeight, S.Clip.right, 0};
  // An empty rectangle above the first row; each pass of the row loop moves it down by one row
  // height.
  S.RowRect.bottom = S.RowRect.top;
  const int totalRows = DisplayRowCount();
  // While a large paste's lines are wrapped in steps, a paint that has lasted
  // long (the glyphs of many characters new to the font are drawn) leaves the
  // rows below to the next paint, so that input is handled in between.
  const bool bounded = FPasteJob && FPasteJob->PendingEnd >= 0 && HandleAllocated();
  const DWORD began = bounded ? GetTickCount() : 0;
  for (int line = S.FirstLine; line <= S.LastLine; ++line) {
    // The first line is painted whatever the time, so every such paint gets further. The unsigned
    // difference stays right when the tick count wraps around.
    if (bounded && line > S.FirstLine && GetTickCount() - began >= kPastePaintSliceMs) {
      const int row = std::max(FirstRowOfLine(line), S.FirstRow);
      RECT rest{S.Clip.left, (row - FTopLine) * FLineHeight, S.Clip.right, S.Clip.bottom};
      if (rest.top < rest.bottom) InvalidateRect(Handle(), &rest, FALSE);
      return;
    }
    S.Line = line;
    // Lines count from 1 here and from 0 in FLines.
    S.LineText = FLines->ExpandedLine(line - 1);
    S.CaretLine = line == FCaretY;
    // Set anew for each line, since both the line colour handler and flush change them.
    S.LineFg = Font()->Color();
    S.LineBg = LineBackground(line);
    S.Special = FireSpecialLineColors(line, S.LineFg, S.LineBg);
    if (S.Special) {
      S.SelFg = S.LineBg;
      S.SelBg = S.LineFg;
    } else {
      S.SelFg = FSelectedColor->Foreground();
      S.SelBg = FSelectedColor->Background();
    }
    const int firstRowOfLine = FirstRowOfLine(line);
    // A wrapped line ends one row before the next line starts, and the last line ends with the
    // last display row. Without wrapping, row and line number are the same.
    const int lastRowOfLine = FWordWrapPlugin ? (line < LineCount() ? FirstRowOfLine(line + 1) - 1 : totalRows) : line;
    for (int row = std::max(firstRowOfLine, S.FirstRow); row <= std::min(lastRowOfLine, S.LastRow); ++row) {
      // a. the row's columns in the line
      // The row's text is cut one column past the last one shown, so that a
      // double-byte character standing in the last column keeps its second
      // byte; what lies beyond is clipped.
      if (FWordWrapPlugin) {
        // Without a highlighter the mapping starts at display column 1, because that branch hands
        // drawPart the row's text from its beginning.
        S.RowFirstColumn = FWordWrapPlugin->MapDisplayToBuffer(TBufferCoord{hl ? S.FirstColumn : 1, row}).Char;
        S.RowLastColumn = FWordWrapPlugin->MapDisplayToBuffer(TBufferCoord{S.LastColumn + 1, row}).Char;
      } else {
        S.RowFirstColumn = S.FirstColumn;
        S.RowLastColumn = S.LastColumn + 1;
      }
      // b. the selected span of the row
      S.SpanStart = S.SpanEnd = 0;
      S.PartlySelected = false;
      if (S.AnySelection && row >= S.SelStart.Line && row <= S.SelEnd.Line) {
        // Starts from the whole visible width and is then narrowed. With columns 1 to 80 in view,
        // a normal selection from row 3 column 5 to row 5 column 9 gives 5 to 81 on row 3, 1 to 81
        // on row 4 (wholly selected) and 1 to 9 on row 5.
        S.SpanStart = S.FirstColumn;
        S.SpanEnd = S.LastColumn + 1;
        const bool column = FActiveSelectionMode == smColumn;
        if (column || (FActiveSelectionMode == smNormal && row == S.SelStart.Line)) {
          // The block or the first row's selection begins right of the view, so nothing of it is
          // visible here.
          if (S.SelStart.Char > S.LastColumn) {
            S.SpanStart = S.SpanEnd = 0;
          } else if (S.SelStart.Char > S.FirstColumn) {
            S.SpanStart = S.SelStart.Char;
            S.PartlySelected = true;
          }
        }
        if (column || (FActiveSelectionMode == smNormal && row == S.SelEnd.Line)) {
          if (S.SelEnd.Char < S.FirstColumn) {
            S.SpanStart = S.SpanEnd = 0;
          } else if (S.SelEnd.Char < S.LastColumn) {
            S.SpanEnd = S.SelEnd.Char;
            S.PartlySelected = true;
          }
        }
        if (column && S.SpanStart > 0) {
          // A block's border may fall inside a double-byte character. Both borders then move right
          // by one: a character cut by the left border stays out, one cut by the right border is
          // taken in whole.
          if (IsTrailAt(S.LineText, S.SpanStart)) ++S.SpanStart;
          if (IsTrailAt(S.LineText, S.SpanEnd)) ++S.SpanEnd;
        }
        if (S.SpanStart == 0) S.PartlySelected = false;
      }
      // c. the row's rectangle
      S.RowRect.top = S.RowRect.bottom;
      S.RowRect.bottom += FLineHeight;
      S.WhollySelected = !S.PartlySelected && S.SpanStart > 0;
      S.TokenRect = S.RowRect;
      const bool lastRow = row == lastRowOfLine;
      const int textLen = int(S.LineText.size());
      S.LineEndMarkColumn = 0;
      if (hl) {
        // d. the highlighter's tokens
        if (line == 1) FHighlighter->ResetScanState();
        else FHighlighter->RestoreScanState(FLines->GetRangeState(line - 2));
        FHighlighter->StartLine(S.LineText, line - 1);
        S.Run.clear();
        int covered = 0;
        bool broke = false;
        while (!FHighlighter->AtLineEnd()) {
          AnsiString token = FHighlighter->TokenText();
          // One empty token is stepped over; a second in a row raises an exception, since the loop
          // might otherwise never reach the line's end.
          if (token.empty()) {
            FHighlighter->NextToken();
            if (FHighlighter->AtLineEnd()) break;
            token = FHighlighter->TokenText();
            if (token.empty()) throw Exception("The highlighter seems to be in an infinite loop");
          }
          const int start = FHighlighter->TokenStart();
          int len = int(token.size());
          covered = start + len;
          // Tokens left of the visible part are not drawn, but they still have to be scanned to
          // reach the visible ones.
          if (start + len >= S.RowFirstColumn) {
            if (start + len > S.RowLastColumn) {
              if (start >= S.RowLastColumn) {
                broke = true;
                break;
              }
              // A token from offset 70 with 20 characters and RowLastColumn 82 keeps 82 - 70 - 1 =
              // 11 of them and ends with column 81. Tokens after RowLastColumn end the scan.
              len = S.RowLastColumn - start - 1;
              if (len <= 0) {
                broke = true;
                break;
              }
              token.resize(std::size_t(len));
            }
            // Turns the offset in the line into columns on the display. In a row that starts at
            // character 81, with FirstColumn 1, offset 85 has 85 + 1 - 81 = 5 columns before it.
            accumulate(token, start + S.FirstColumn - S.RowFirstColumn, FHighlighter->TokenAttribute());
          }
          FHighlighter->NextToken();
        }
        if (!broke && covered < S.RowLastColumn) {
          int from = std::max(covered, S.RowFirstColumn - 1);
          if (from > covered && IsTrailAt(S.LineText, from + 1)) --from;  // from the character's first byte
          const int n = std::min(textLen, S.RowLastColumn) - from - 1;
          if (n > 0) accumulate(S.LineText.substr(std::size_t(from), std::size_t(n)), from + S.FirstColumn - S.RowFirstColumn, nullptr);
          // The mark belongs to the line's last row and appears only if the line's end is in view.
          // The blank added for it gives drawPart a cell to put it in: after 10 characters, column
          // 11.
          if (FShowingSpecialChars && textLen < S.RowLastColumn && lastRow) {
            S.LineEndMarkColumn = textLen + S.FirstColumn - S.RowFirstColumn + 1;
            accumulate(" ", textLen + S.FirstColumn - S.RowFirstColumn, nullptr);
          }
        }
        flush(true);
      } else {
        // e. the whole row in one look
        AnsiString text;
        if (FWordWrapPlugin) {
          const int from = S.RowFirstColumn;
          // The test before it is needed because substr throws for a start beyond the end of the
          // string.
          if (from <= textLen) text = S.LineText.substr(std::size_t(from - 1), std::size_t(std::max(0, S.RowLastColumn - from)));
        } else {
          // Taken from the line's first character even when the view is scrolled, since drawPart
          // picks out the visible columns itself.
          text = S.LineText.substr(0, std::size_t(std::min(textLen, S.RowLastColumn)));
        }
        // the row's text starts in display column 1
        const int before = 0;
        if (FShowingSpecialChars && lastRow && (FWordWrapPlugin || textLen < S.RowLastColumn) &&
            int(text.size()) + 1 <= S.LastColumn) {
          S.LineEndMarkColumn = int(text.size()) + 1;
          text += ' ';
        }
        S.RunFg = S.LineFg;
        S.RunBg = S.LineBg;
        // Each part sets both sides of the rectangle, clipped to the row, because the selected
        // middle is drawn last and the left side that drawPart leaves behind does not fit this
        // order.
        if (S.PartlySelected) {
          useColors(false);
          S.TokenRect.left = std::max(int(S.RowRect.left), columnX(S.FirstColumn));
          S.TokenRect.right = std::min(int(S.RowRect.right), columnX(S.SpanStart));
          drawPart(text, before, S.FirstColumn, S.SpanStart);
          S.TokenRect.left = std::max(int(S.RowRect.left), columnX(S.SpanEnd));
          S.TokenRect.right = std::min(int(S.RowRect.right), columnX(S.LastColumn));
          drawPart(text, before, S.SpanEnd, S.LastColumn);
          useColors(true);
          S.TokenRect.left = std::max(int(S.RowRect.left), columnX(S.SpanStart));
          S.TokenRect.right = std::min(int(S.RowRect.right), columnX(S.SpanEnd));
          drawPart(text, before, S.SpanStart, S.SpanEnd - 1);
        } else {
          useColors(S.WhollySelected);
          S.TokenRect.right = S.RowRect.right;
          drawPart(text, before, S.FirstColumn, S.LastColumn);
        }
      }
      // f. the right edge
      if (S.DrawEdge) {
        c->Pen()->SetColor(FRightEdgeColor);
        c->Pen()->SetWidth(1);
        c->MoveTo(S.EdgeX, S.RowRect.top);
        c->LineTo(S.EdgeX, S.RowRect.bottom + 1);
      }
    }
  }
}

// ---------------------------------------------------------------- invalidation

void TCustomTxtEdit::InvalidateArea(const TRect& Rect, bool Erase) {
  if (!HandleAllocated() || !Visible()) return;
  // While scrolling waits for the paint lock to end, the area is measured
  // against a top line that is not shown yet: the whole window is painted
  // when the lock ends.
  if (FScrollPending) {
    FRepaintPending = true;
    return;
  }
  if (State(esStoreUpdating)) {
    // Areas that come in during an update are gathered into one bounding rectangle, so the rows
    // between two distant ones are included.
    if (IsRectEmpty(&FPendingInvalidArea)) FPendingInvalidArea = Rect;
    else UnionRect(&FPendingInvalidArea, &FPendingInvalidArea, &Rect);
    return;
  }
  InvalidateRect(Handle(), &Rect, Erase ? TRUE : FALSE);
}

// Takes line numbers in either order; -1 for both means the whole gutter.
void TCustomTxtEdit::InvalidateGutterRows(int FirstLine, int LastLine) {
  if (!HandleAllocated() || !Visible()) return;
  if (FirstLine == -1 && LastLine == -1) {
    InvalidateArea(TRect{0, 0, FGutterWidth, ClientHeight()}, false);
    return;
  }
  if (LastLine < FirstLine) std::swap(FirstLine, LastLine);
  int firstRow, lastRow;
  if (FWordWrapPlugin) {
    firstRow = FirstRowOfLine(std::max(FirstLine, 1));
    // A line number past the end of the text stands for everything down to the bottom of the
    // window.
    lastRow = LastLine > LineCount() ? FTopLine + FRowsInWindow : FirstRowOfLine(LastLine);
  } else {
    firstRow = FirstLine;
    lastRow = LastLine;
  }
  // the numbers of these rows may reach into the rows around them
  const int reach = GutterNumberReach();
  firstRow = std::max(firstRow - reach, FTopLine);
  // The test keeps the sum from overflowing when a caller passes a very large last line.
  lastRow = std::min(lastRow > INT_MAX - reach ? INT_MAX : lastRow + reach, FTopLine + FRowsInWindow);
  if (lastRow < firstRow) return;
  // The last row is included, hence the + 1: with FTopLine 11 and 16 pixel rows, rows 12 to 13
  // give 16 to 48.
  InvalidateArea(TRect{0, (firstRow - FTopLine) * FLineHeight, FGutterWidth, (lastRow - FTopLine + 1) * FLineHeight},
                 false);
}

void TCustomTxtEdit::InvalidateTextLines(int FirstLine, int LastLine) {
  if (!HandleAllocated() || !Visible()) return;
  if (FirstLine == -1 && LastLine == -1) {
    InvalidateArea(TRect{FGutterWidth, 0, ClientWidth(), ClientHeight()}, false);
    return;
  }
  if (LastLine < FirstLine) std::swap(FirstLine, LastLine);
  FirstLine = std::max(FirstLine, 1);
  LastLine = std::max(LastLine, 1);
  // When the last line is among them, the area below the text is repainted too, where rows may
  // have been removed.
  const bool toEnd = LastLine >= LineCount();
  int firstRow, lastRow;
  if (FWordWrapPlugin) {
    firstRow = FirstRowOfLine(FirstLine);
    // Covers all rows of a wrapped LastLine by stopping just before the next line's first row.
    lastRow = toEnd ? FTopLine + FRowsInWindow : FirstRowOfLine(LastLine + 1) - 1;
  } else {
    firstRow = FirstLine;
    lastRow = toEnd ? FTopLine + FRowsInWindow : LastLine;
  }
  firstRow = std::max(firstRow, FTopLine);
  lastRow = std::min(lastRow, FTopLine + FRowsInWindow);
  if (lastRow < firstRow) return;
  InvalidateArea(
      TRect{FGutterWidth, (firstRow - FTopLine) * FLineHeight, ClientWidth(), (lastRow - FTopLine + 1) * FLineHeight},
      false);
}

void TCustomTxtEdit::InvalidateTextLine(int Line) {
  if (!HandleAllocated() || !Visible() || Line < 1 || Line > LineCount()) return;
  // A wrapped line may take several rows, which the single rectangle below could not cover.
  if (FWordWrapPlugin) {
    InvalidateTextLines(Line, Line);
    return;
  }
  if (Line < FTopLine || Line > FTopLine + FRowsInWindow) return;
  const int y = (Line - FTopLine) * FLineHeight;
  InvalidateArea(TRect{FGutterWidth, y, ClientWidth(), y + FLineHeight}, false);
}

void TCustomTxtEdit::InvalidateSelection() {
  InvalidateTextLines(GetSelectionStart().Line, GetSelectionEnd().Line);
}

// ---------------------------------------------------------------- caret

bool TCustomTxtEdit::HasFocusNow() { return HandleAllocated() && GetFocus() == Handle(); }

// Picks the shape for insert or overwrite mode and keeps its offset for PositionSystemCaret. The
// caret itself is created only when the window has the focus or FCaretShownUnfocused is set.
void TCustomTxtEdit::CreateSystemCaret() {
  const TTxtEditCaretType type = FInsertMode ? FInsertCaret : FOverwriteCaret;
  int w, h;
  TPoint off{0, 0};
  switch (type) {
    case ctHorizontalLine:
      w = FCharWidth;
      h = 2;
      off = {0, FLineHeight - 2};
      break;
    case ctHalfBlock:
      w = FCharWidth;
      // With 16 pixel rows this is 7 high and starts 7 pixels lower, so it fills the lower half of
      // the row.
      h = (FLineHeight - 2) / 2;
      off = {0, h};
      break;
    case ctBlock:
      w = FCharWidth;
      h = FLineHeight - 2;
      break;
    default:
      w = 2;
      h = FLineHeight - 2;
      // One pixel to the left, so that the 2 pixel bar straddles the border between two cells.
      off = {-1, 0};
      break;
  }
  FCaretShapeOffset = off;
  // A new system caret starts hidden. With the flag still set, ShowCaretNow would return without
  // showing it.
  SetState(esSystemCaretShown, false);
  if (HandleAllocated() && (HasFocusNow() || FCaretShownUnfocused)) {
    CreateCaret(Handle(), nullptr, w, h);
    PositionSystemCaret();
  }
}

void TCustomTxtEdit::DestroySystemCaret() {
  HideCaretNow();
  DestroyCaret();
  SetState(esSystemCaretShown, false);
}

void TCustomTxtEdit::PositionSystemCaret() {
  // Under a paint lock, or while the caret should not appear, the request is only noted in
  // esCaretPending.
  if (FPaintLock > 0 || !HandleAllocated() || !(HasFocusNow() || FCaretShownUnfocused)) {
    SetState(esCaretPending, true);
    return;
  }
  SetState(esCaretPending, false);
  TBufferCoord d = GetDisplayCaret();
  // With word wrap a caret further right than the window's columns is held just after the last
  // one.
  if (FWordWrapPlugin) d.Char = std::min(d.Char, FColumnsInWindow + 1);
  TPoint p = DisplayPosToPixels(d);
  p.x += FCaretShapeOffset.x;
  p.y += FCaretShapeOffset.y + 1;
  SetCaretPos(p.x, p.y);
  const TRect client = ClientRect();
  // Outside the text area, over the gutter or scrolled out of view, the caret is hidden but keeps
  // its position.
  if (p.x >= FGutterWidth && p.x < client.right && p.y >= client.top && p.y < client.bottom) ShowCaretNow();
  else HideCaretNow();
  // The input method's composition window follows the caret. The context has to be released after
  // use; a null context skips this step.
  if (HIMC imc = ImmGetContext(Handle())) {
    COMPOSITIONFORM cf;
    cf.dwStyle = CFS_POINT;
    cf.ptCurrentPos = POINT{p.x, p.y};
    ImmSetCompositionWindow(imc, &cf);
    ImmReleaseContext(Handle(), imc);
  }
}

void TCustomTxtEdit::ShowCaretNow() {
  // Windows counts hide calls, and each needs its own show call. The flag keeps the two balanced,
  // so repeated calls here or in HideCaretNow do nothing.
  if (Has(eoNoCaret) || State(esSystemCaretShown) || !HandleAllocated()) return;
  if (ShowCaret(Handle())) SetState(esSystemCaretShown, true);
}

void TCustomTxtEdit::HideCaretNow() {
  if (!State(esSystemCaretShown) || !HandleAllocated()) return;
  if (HideCaret(Handle())) SetState(esSystemCaretShown, false);
}
