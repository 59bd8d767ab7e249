/*
 * Turns a flag word and a zero-terminated text into rows, gives the rows origins in a rectangle
 * and draws them on a device context, or stops after measuring. uxTextOut drives the work:
 * uxPrepareTextParams decodes the flags and reads the font's metrics, uxMakeTextRows calls
 * BreakRow until the text or the room runs out, PlaceRows sets the origins and DrawRows paints.
 * The rows point into the caller's text, which must outlive them. The same font must stay selected
 * from preparation to drawing, because widths measured early decide later what is clipped,
 * stretched or cut for the ellipsis.
 */
#include "editors/uxtextout.h"

#include "framework/uxgraphics.h"
#include "platform/rtl/strings.h"

#include <algorithm>
#include <cstring>

namespace {

const char uxtoEllipsis[] = "...";
int uxtoEllipsisLength = int(std::strlen(uxtoEllipsis));  // computed once at start-up

bool IsLineBreak(char C) { return C == '\r' || C == '\n'; }

bool IsJustified(const TuxTextParams& P) {
  return P.HorzAlignment == UXTO_JUSTIFY_EXCEPT_LAST || P.HorzAlignment == UXTO_JUSTIFY;
}

// A tab counts as a break character beside the font's own one, both for wrapping and for counting
// the gaps of a justified row.
bool IsBreakChar(const TuxTextParams& P, char C) { return C == P.BreakChar || C == '\t'; }

// Bytes of the character at Text[Pos] within Length: a lead byte and its
// trail byte go together, a lead byte at the end stands alone.
int CharBytes(const char* Text, int Pos, int Length) {
  // The test for a nonzero second byte keeps a terminator from being taken as a trail byte. If C3
  // is a lead byte of the system code page, the bytes C3 FB give 2 with Length 2 but 1 with Length
  // 1.
  return (IsDBCSLeadByte(Text[Pos]) && Pos + 1 < Length && Text[Pos + 1] != 0) ? 2 : 1;
}

int ExtentOf(HDC DC, const char* Text, int Length, bool ExpandTabs) {
  // Empty pieces do occur, such as the tail behind a selection that reaches the end of its row.
  if (Length <= 0) return 0;
  TSize S;
  uxGetTextExtent(DC, Text, Length, S, ExpandTabs);
  return S.cx;
}

// Byte offsets of the character starts of Text[0, Length), and Length last.
std::vector<int> CharStarts(const char* Text, int Length) {
  // Starts[K] is the byte length of the first K characters, so there is one entry more than there
  // are characters. One single-byte, one double-byte and one single-byte character give 0, 1, 3,
  // 4.
  std::vector<int> Starts;
  for (int I = 0; I < Length; I += CharBytes(Text, I, Length)) Starts.push_back(I);
  Starts.push_back(Length);
  return Starts;
}

// The longest prefix of whole characters of Text[0, Length) that is not
// wider than Width, found with few measurements: the length is halved until
// the prefix fits, then bisected between that and the full length. A text
// more than eight times too wide is not estimated at all.
struct TFitEstimate {
  int Bytes = 0;
  int Width = 0;
};

// Ten characters of 10 pixels with Width 35: the whole is 100, halving tries 5 (50) and stops at 2
// (20), bisecting then tries 6, 4 and 3, and the answer is 3 characters with width 30.
TFitEstimate EstimateFit(HDC DC, const char* Text, int Length, int Width, bool ExpandTabs) {
  TFitEstimate E;
  if (Length <= 0 || Width <= 0) return E;
  const int Whole = ExtentOf(DC, Text, Length, ExpandTabs);
  if (Whole <= Width) return {Length, Whole};
  // An empty estimate is still a correct one: BreakRow then simply measures character by character
  // from the start of the row.
  if (Whole > 8 * Width) return E;
  const std::vector<int> Starts = CharStarts(Text, Length);
  const int Chars = int(Starts.size()) - 1;
  int Lo = Chars;
  int LoWidth = Whole;
  while (Lo > 1) {
    Lo /= 2;
    LoWidth = ExtentOf(DC, Text, Starts[Lo], ExpandTabs);
    if (LoWidth <= Width) break;
  }
  if (LoWidth > Width) return E;  // not even one character fits
  int Hi = Chars;                 // known not to fit
  // Starts[Lo] fits and Starts[Hi] does not throughout the loop, and LoWidth belongs to Lo, so
  // neighbouring values end the search.
  while (Hi - Lo > 1) {
    const int Mid = (Lo + Hi) / 2;
    const int W = ExtentOf(DC, Text, Starts[Mid], ExpandTabs);
    if (W <= Width) {
      Lo = Mid;
      LoWidth = W;
    } else {
      Hi = Mid;
    }
  }
  return {Starts[Lo], LoWidth};
}

// Breaks one row from Text[Pos, Length); answers the position after the row
// and what follows it (the skipped break characters and one line break).
int BreakRow(HDC DC, const char* Text, int Pos, int Length, int MaxWidth, bool LastRow,
             const TuxTextParams& P, TuxTextRow& Row) {
  // Walks the text by whole characters and stops at a line break, at the edge or at the end of the
  // text. Only offsets and measurements go into Row; PlaceRows fills in the origins later.
  Row = TuxTextRow();
  Row.Text = Text + Pos;
  Row.StartOffset = Pos;
  const bool Justified = IsJustified(P);
  // Justified text wraps even without UXTO_WORDBREAK, since only a broken row has an edge to be
  // stretched to; a single line never wraps.
  const bool Wrap = !P.SingleLine && (P.WordBreak || Justified);
  const bool BreakInWords = Wrap && P.CharBreak;
  // Such a row takes line breaks as ordinary characters and swallows the rest of the text once it
  // overflows, so that its measured width tells DrawRows to add the ellipsis.
  const bool EllipsisRow = LastRow && P.EndEllipsis && !Justified && !P.FullRowsOnly && !P.NoClip;
  // Without any of these the row ends only at a line break, and the loop needs no measuring.
  const bool TrackWidth = Wrap || EllipsisRow || P.SingleLine;
  const int Remaining = Length - Pos;

  TFitEstimate Fit;
  if (TrackWidth) {
    // The estimate stops at the first line break, which ends the row anyway.
    int Scan = 0;
    if (!EllipsisRow && !P.SingleLine)
      while (Scan < Remaining && !IsLineBreak(Row.Text[Scan])) Scan += CharBytes(Row.Text, Scan, Remaining);
    else
      Scan = Remaining;
    Fit = EstimateFit(DC, Row.Text, Scan, MaxWidth, P.ExpandTabs);
  }

  int End = 0;              // bytes taken into the row
  int Width = 0;            // running width of Row.Text[0, End)
  int BreakCount = 0;
  int LastBreakEnd = -1;    // row length just after the last break character
  int BreakCountAtLastBreak = 0;
  bool Overflowed = false;  // waiting for a break character to end an overlong word
  bool EndedByLineBreak = false;
  while (End < Remaining) {
    const char C = Row.Text[End];
    if (IsLineBreak(C) && !EllipsisRow && !P.SingleLine) {
      EndedByLineBreak = true;
      break;
    }
    const int N = CharBytes(Row.Text, End, Remaining);
    // The loop steps by whole characters and asks for N == 1, so half of a double-byte character
    // is never mistaken for a break.
    const bool IsBreak = N == 1 && IsBreakChar(P, C);
    // An overlong word that may not be broken runs on to the next break character, which still
    // belongs to this row.
    if (Overflowed && IsBreak) {
      End += N;
      ++BreakCount;
      break;
    }
    int NewWidth = Width;
    if (TrackWidth && !Overflowed) {
      // Inside the estimate no character is measured: Width stays 0 until the estimate's last
      // character brings in Fit.Width. Past it a tab's width depends on where it stands, so with
      // tabs the whole prefix is measured again; otherwise the character's own width is added.
      if (End + N <= Fit.Bytes)
        NewWidth = End + N == Fit.Bytes ? Fit.Width : Width;
      else if (P.ExpandTabs)
        NewWidth = ExtentOf(DC, Row.Text, End + N, true);
      else
        NewWidth = Width + ExtentOf(DC, Row.Text + End, N, false);
    }
    // Characters inside the estimate are known to fit, and their Width is not yet real, so only
    // those behind it are compared with the edge.
    if (TrackWidth && !Overflowed && NewWidth > MaxWidth && End + N > Fit.Bytes) {
      if (EllipsisRow || P.SingleLine) {
        // The overflowing character stays: the row is then wider than the
        // rectangle, which is what asks for the ellipsis or the clip.
        End += N;
        Width = NewWidth;
        if (IsBreak) ++BreakCount;
        // An ellipsis row or a single line is not broken further.
        while (End < Remaining) End += CharBytes(Row.Text, End, Remaining);
        break;
      }
      if (IsBreak) {
        // A blank that reaches past the edge ends the row there.
        End += N;
        ++BreakCount;
        break;
      }
      // Goes back to just after the last break character. For "ab cde" at 10 pixels a character
      // and MaxWidth 45, the estimate covers 4 bytes, "d" would reach 50, and the row becomes "ab
      // " with the next one starting at "c".
      if (LastBreakEnd > 0) {
        End = LastBreakEnd;
        BreakCount = BreakCountAtLastBreak;
        break;
      }
      if (BreakInWords) {
        // With an empty row the caller would step over this character without having put it into
        // any row.
        if (End == 0) End = N;  // at least one character
        break;
      }
      // From here on the width is no longer measured; the row grows until a break character, a
      // line break or the end of the text.
      Overflowed = true;
    }
    End += N;
    Width = NewWidth;
    if (IsBreak) {
      ++BreakCount;
      LastBreakEnd = End;
      BreakCountAtLastBreak = BreakCount;
    }
  }
  const int Taken = End;  // what the row used up, before trailing blanks are dropped
  if (Justified)
    // (break characters are below 0x40, so never the trail byte of a character)
    while (End > 0 && IsBreakChar(P, Row.Text[End - 1])) {
      --End;
      // The dropped blanks must leave the count too. "ab cd " has 2 breaks but only 1 inner gap,
      // and that gap has to receive all the spare width.
      if (BreakCount > 0) --BreakCount;
    }
  Row.TextLength = End;
  Row.BreakCount = BreakCount;
  // Measured after the trimming, so a justified row's spare width is right. Other rows keep a
  // trailing blank in their extent, which also counts when they are centred or set right.
  uxGetTextExtent(DC, Row.Text, End, Row.TextExtents, P.ExpandTabs);
  if (End == 0) Row.TextExtents.cy = P.RowHeightWithoutLeading;

  // What follows the row: break characters, one Tab, one CR (the paragraph
  // ends), one LF.
  int Next = Pos + Taken;
  if (!EndedByLineBreak)
    while (Next < Length && IsBreakChar(P, Text[Next])) ++Next;
  if (Next < Length && Text[Next] == '\t') ++Next;
  bool ParagraphEnd = false;
  // CR LF is used up as one break, also when the row was wrapped just before it, so no empty row
  // appears there. A second CR LF directly behind it does give an empty row, while a text that
  // ends in CR LF gets no extra one.
  if (Next < Length && Text[Next] == '\r') {
    ++Next;
    ParagraphEnd = true;
  }
  if (Next < Length && Text[Next] == '\n') ++Next;
  // A count of 0 is what keeps DrawRows from stretching the row.
  if (P.HorzAlignment == UXTO_JUSTIFY_EXCEPT_LAST && (EndedByLineBreak || ParagraphEnd || Next >= Length))
    Row.BreakCount = 0;
  return Next;
}

// Expects measured rows and writes only their origins. Horizontal placement goes row by row from
// each extent, vertical placement from the common pitch.
void PlaceRows(const TRect& R, TuxTextRows& Rows, int RowCount, const TuxTextParams& P) {
  if (RowCount <= 0) return;
  const int Height = R.bottom - R.top;
  int Pitch = P.RowHeight;
  int Spread = 0;
  if (P.VertAlignment == UXTO_DISTRIBUTE_VERTICALLY && RowCount > 1) {
    const int Q = (Height - P.RowHeight) / (RowCount - 1);
    // Rows are only spread, never squeezed: if the even pitch is not larger than the row height
    // they stay at the normal pitch from the top. Height 100 with four rows of 20 gives pitch 26
    // and Spread 2.
    if (Q > P.RowHeight) {
      Pitch = Q;
      Spread = (Height - P.RowHeight) % (RowCount - 1);
    }
  }
  int Top;
  if (P.VertAlignment == UXTO_CENTER_VERTICALLY)
    Top = R.top + (Height - RowCount * Pitch) / 2;
  else if (P.VertAlignment == UXTO_BOTTOM)
    Top = R.bottom - RowCount * Pitch + P.ExternalLeading;
  else
    Top = R.top;
  // Matters for centred or bottom-aligned rows that are together taller than the rectangle, whose
  // first row would otherwise start above it.
  if (P.PreventTopExceed) Top = std::max(Top, int(R.top));
  const int Width = R.right - R.left;
  for (int I = 0; I < RowCount; ++I) {
    TuxTextRow& Row = Rows[I];
    // The first Spread gaps are one pixel wider. With pitch 26 and Spread 2 the origins are 0, 27,
    // 54 and 80, and the last row of 20 ends exactly at 100.
    Row.TextOriginY = Top + I * Pitch + std::min(I, Spread);
    int X;
    if (P.HorzAlignment == UXTO_CENTER_HORIZONTALLY)
      X = R.left + (Width - Row.TextExtents.cx) / 2;
    else if (P.HorzAlignment == UXTO_RIGHT)
      X = R.right - Row.TextExtents.cx;
    else
      X = R.left;
    if (P.PreventLeftExceed) X = std::max(X, int(R.left));
    Row.TextOriginX = X;
  }
}

// The tab origin is the row's own left edge, so tabs fall where the measuring, which starts at 0,
// assumed them.
void DrawRowText(HDC DC, const TuxTextRow& Row, int Length, const TuxTextParams& P) {
  if (Length <= 0) return;
  if (P.ExpandTabs)
    TabbedTextOutA(DC, Row.TextOriginX, Row.TextOriginY, Row.Text, Length, 0, nullptr, Row.TextOriginX);
  else
    TextOutA(DC, Row.TextOriginX, Row.TextOriginY, Row.Text, Length);
}

// Bytes of Row's text that fit into Width (whole characters, at least one).
int FitBytes(HDC DC, const TuxTextRow& Row, int Width, const TuxTextParams& P) {
  // Width may be smaller than one character or even negative when the rectangle is narrower than
  // the ellipsis; the first character is kept all the same.
  const std::vector<int> Starts = CharStarts(Row.Text, Row.TextLength);
  int Best = Starts.size() > 1 ? Starts[1] : Row.TextLength;
  for (std::size_t I = 2; I < Starts.size(); ++I) {
    if (ExtentOf(DC, Row.Text, Starts[I], P.ExpandTabs) > Width) break;
    Best = Starts[I];
  }
  return Best;
}

// Each row goes through a fixed order: justification and clip on, text, selected part, ellipsis,
// then clip and justification off again. Both are states of the device context and would otherwise
// leak into the next row or to the caller.
void DrawRows(HDC DC, const TRect& R, TuxTextRows& Rows, int RowCount, bool EllipsisRequested, int SelStart,
              int SelLength, TColor SelBkColor, TColor SelTextColor, const TuxTextParams& P) {
  const int OldMode = SetBkMode(DC, TRANSPARENT);
  const int RWidth = R.right - R.left;
  for (int I = 0; I < RowCount; ++I) {
    TuxTextRow& Row = Rows[I];
    const bool Last = I == RowCount - 1;
    // A row that fits still gets the ellipsis when the caller knows that more text follows it.
    const bool NeedsEllipsis = Last && P.EndEllipsis && (EllipsisRequested || Row.TextExtents.cx > RWidth);
    if (Row.TextLength == 0) {
      if (NeedsEllipsis) {
        const RECT* Clip = P.NoClip ? nullptr : &R;
        ExtTextOutA(DC, Row.TextOriginX, Row.TextOriginY, P.NoClip ? 0 : ETO_CLIPPED, Clip, uxtoEllipsis,
                    UINT(uxtoEllipsisLength), nullptr);
      }
      continue;
    }
    // Width 100, extent 88 and 3 breaks leave 12 pixels, 4 for each gap. The setting stays on
    // while the selection is measured, so its edges move along with the stretched text.
    const bool Justify = IsJustified(P) && !NeedsEllipsis && Row.BreakCount > 0 && Row.TextExtents.cx < RWidth;
    if (Justify) SetTextJustification(DC, RWidth - Row.TextExtents.cx, Row.BreakCount);
    HRGN Saved = nullptr;
    bool Clipped = false;
    const int RowBottom = Row.TextOriginY + P.RowHeight;
    if (!P.NoClip && (Row.TextExtents.cx > RWidth || Row.TextOriginY < R.top || RowBottom > R.bottom ||
                      Row.TextOriginX < R.left || Row.TextOriginX + Row.TextExtents.cx > R.right)) {
      TRect Band = R;
      Band.top = std::max(int(R.top), Row.TextOriginY);
      Band.bottom = std::min(int(R.bottom), RowBottom);
      Saved = uxSetClipRect(DC, Band);
      // Saved is also null when the context had no clip region, so a separate flag has to tell
      // whether there is something to restore.
      Clipped = true;
    }
    int Length = Row.TextLength;
    // Room for the ellipsis is taken off first: a width of 100 and an ellipsis of 12 leave 88 for
    // the text.
    if (NeedsEllipsis) Length = FitBytes(DC, Row, RWidth - P.EllipsisWidth, P);
    DrawRowText(DC, Row, Length, P);

    // The selected part, drawn again over its own background.
    const int RowStart = Row.StartOffset;
    // Cuts the selection to the bytes drawn in this row. Selection 5 to 15 and a row of 4 bytes
    // from offset 8 give A = 8 and B = 12. Length is already shortened for an ellipsis, so hidden
    // text is not highlighted.
    const int A = std::max(SelStart, RowStart), B = std::min(SelStart + SelLength, RowStart + Length);
    if (SelLength > 0 && A < B) {
      const int From = A - RowStart, To = B - RowStart;
      int X1, X2;
      if (uxIsMultiByteTextStart(P.CharSet, AnsiString(Row.Text, Length))) {
        const int Right = Row.TextOriginX + ExtentOf(DC, Row.Text, Length, P.ExpandTabs);
        X1 = Right - ExtentOf(DC, Row.Text + From, Length - From, P.ExpandTabs);
        X2 = Right - ExtentOf(DC, Row.Text + To, Length - To, P.ExpandTabs);
      } else {
        // After the call Dx[K - 1] is the width of the first K bytes, hence the special case for
        // From = 0.
        std::vector<int> Dx(std::size_t(Length) + 1, 0);
        SIZE S;
        GetTextExtentExPointA(DC, Row.Text, Length, 0, nullptr, Dx.data(), &S);
        X1 = Row.TextOriginX + (From > 0 ? Dx[From - 1] : 0);
        X2 = Row.TextOriginX + Dx[To - 1];
      }
      TRect Part = uxRect(X1, Row.TextOriginY, X2, RowBottom);
      // This clip nests inside the row's own one and must be restored before it.
      HRGN SelSaved = uxSetClipRect(DC, Part);
      HBRUSH Brush = CreateSolidBrush(ColorToRGB(SelBkColor));
      FillRect(DC, &Part, Brush);
      DeleteObject(Brush);
      const COLORREF OldColor = SetTextColor(DC, ColorToRGB(SelTextColor));
      // The whole row is drawn again and the clip shows only the selected part, so the glyphs land
      // exactly on those of the first pass.
      DrawRowText(DC, Row, Length, P);
      SetTextColor(DC, OldColor);
      uxRestoreClipRegion(DC, SelSaved);
    }
    if (NeedsEllipsis) {
      const int X = Row.TextOriginX + ExtentOf(DC, Row.Text, Length, P.ExpandTabs);
      const bool Fits = X + P.EllipsisWidth <= R.right;
      ExtTextOutA(DC, X, Row.TextOriginY, (Fits || P.NoClip) ? 0 : ETO_CLIPPED, &R, uxtoEllipsis,
                  UINT(uxtoEllipsisLength), nullptr);
    }
    if (Clipped) uxRestoreClipRegion(DC, Saved);
    if (Justify) SetTextJustification(DC, 0, 0);
  }
  SetBkMode(DC, OldMode);
}

}  // namespace

void uxGetTextExtent(HDC DC, const char* Text, int Length, TSize& Size, bool ExpandTabs) {
  Size.cx = Size.cy = 0;
  if (ExpandTabs) {
    // The call packs width and height into 16 bits each. It uses the same default tab stops as
    // DrawRowText, and the two must stay alike.
    const DWORD E = GetTabbedTextExtentA(DC, Text, Length, 0, nullptr);
    Size.cx = LOWORD(E);
    Size.cy = HIWORD(E);
  } else {
    GetTextExtentPoint32A(DC, Text, Length, &Size);
  }
}

HRGN uxSetClipRect(HDC DC, const TRect& R) {
  HRGN Saved = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn fills a region that must already exist and returns 1 only if the context had a
  // clip.
  if (GetClipRgn(DC, Saved) != 1) {
    DeleteObject(Saved);
    Saved = nullptr;
  }
  IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
  return Saved;
}

void uxRestoreClipRegion(HDC DC, HRGN& Region) {
  // SelectClipRgn works with a copy, so the region can be deleted right after it.
  SelectClipRgn(DC, Region);
  if (Region) DeleteObject(Region);
  Region = nullptr;
}

void uxPrepareTextParams(HDC DC, int Flags, TuxTextParams& Params) {
  Params = TuxTextParams();
  TEXTMETRICA TM{};
  // Reads the font that is selected now; after a change of font the parameters have to be prepared
  // again.
  GetTextMetricsA(DC, &TM);
  Params.RowHeightWithoutLeading = TM.tmHeight;
  if (Flags & UXTO_EXTERNALLEADING) Params.ExternalLeading = TM.tmExternalLeading;
  Params.RowHeight = Params.RowHeightWithoutLeading + Params.ExternalLeading;
  Params.EndEllipsis = (Flags & UXTO_END_ELLIPSIS) != 0;
  if (Params.EndEllipsis) Params.EllipsisWidth = ExtentOf(DC, uxtoEllipsis, uxtoEllipsisLength, false);
  Params.BreakChar = char(TM.tmBreakChar ? TM.tmBreakChar : ' ');
  Params.HorzAlignment = Flags & UXTO_HORZ_ALIGN_MASK;
  Params.VertAlignment = Flags & UXTO_VERT_ALIGN_MASK;
  Params.PreventLeftExceed = (Flags & UXTO_PREVENT_LEFT_EXCEED) != 0;
  Params.PreventTopExceed = (Flags & UXTO_PREVENT_TOP_EXCEED) != 0;
  Params.WordBreak = (Flags & UXTO_WORDBREAK) != 0;
  Params.SingleLine = (Flags & UXTO_SINGLELINE) != 0;
  Params.ExpandTabs = (Flags & UXTO_EXPANDTABS) != 0;
  Params.FullRowsOnly = (Flags & UXTO_FULL_ROWS_ONLY) != 0;
  Params.NoClip = (Flags & UXTO_NOCLIP) != 0;
  Params.CharBreak = (Flags & UXTO_CHARBREAK) != 0;
  Params.CalcOnly = (Flags & UXTO_CALCRECT) != 0;
  Params.CalcRowCount = (Flags & UXTO_CALCROWCOUNT) != 0;
  Params.MaxCharWidth = TM.tmMaxCharWidth;
  Params.CharSet = TM.tmCharSet;
}

void uxPrepareTextParams(TCanvas* Canvas, int Flags, TuxTextParams& Params) {
  uxPrepareTextParams(TuxCanvas(Canvas).Handle(), Flags, Params);
}

// Whatever the flags, rows are laid out from the top of the text, and StartOffset grows from row
// to row. An empty or null text is no failure: it gives no rows and the answer true.
bool uxMakeTextRows(HDC DC, const char* Text, const TRect& R, int MaxLineCount, int& RowCount, TuxTextRows& Rows,
                    const TuxTextParams& Params) {
  Rows.clear();
  RowCount = 0;
  const int Length = Text ? int(std::strlen(Text)) : 0;
  if (Length == 0) return true;
  const int Width = R.right - R.left, Height = R.bottom - R.top;
  // Measuring a single line needs no breaking; the whole text is one row, line breaks included.
  if (Params.CalcOnly && Params.SingleLine) {
    TuxTextRow Row;
    Row.Text = Text;
    Row.TextLength = Length;
    uxGetTextExtent(DC, Text, Length, Row.TextExtents, Params.ExpandTabs);
    Rows.push_back(Row);
    RowCount = 1;
    return true;
  }
  // Placing rows from the centre or bottom, or measuring them, needs their full number, so the
  // height of R does not stop the layout then.
  const bool ByCount = Params.VertAlignment != UXTO_TOP || Params.CalcOnly;
  int Pos = 0;
  int Accumulated = 0;
  while (Pos < Length) {
    const int Index = RowCount;
    bool Last = false;
    if (Params.SingleLine) {
      Last = true;
    } else {
      if (MaxLineCount > 0 && Index + 1 >= MaxLineCount) Last = true;
      if (!ByCount) {
        const bool Clipping = !Params.NoClip;
        // A row that would be cut at the bottom is not laid out at all.
        if (Params.FullRowsOnly && Clipping && Index > 0 && Accumulated + Params.RowHeight > Height) break;
        // Height 50 and rows of 20: the third row, from 40 to 60, is cut and becomes the last.
        // With full rows only and clipping, the next line already makes the second row the last,
        // as 20 + 40 exceeds 50.
        if (Accumulated + Params.RowHeight >= Height) Last = true;
        if (Params.FullRowsOnly && Clipping && Accumulated + 2 * Params.RowHeight > Height) Last = true;
      }
    }
    TuxTextRow Row;
    const int Next = BreakRow(DC, Text, Pos, Length, Width, Last, Params, Row);
    // Every row moves on by at least one character.
    Pos = Next > Pos ? Next : Pos + CharBytes(Text, Pos, Length);
    Rows.push_back(Row);
    ++RowCount;
    Accumulated += Params.RowHeight;
    if (Last) break;
  }
  // Only the row limit makes the answer false; rows dropped for lack of height do not.
  return Params.SingleLine || Params.CalcOnly || !(MaxLineCount > 0 && RowCount == MaxLineCount && Pos < Length);
}

int uxTextOut(HDC DC, const char* Text, TRect& R, int Flags, int SelStart, int SelLength, TColor SelBkColor,
              TColor SelTextColor, int MaxLineCount, int LeftIndent, int RightIndent) {
  if (!Text || !*Text) return 0;
  TuxTextParams P;
  uxPrepareTextParams(DC, Flags, P);
  TRect TextR = R;
  TextR.left += LeftIndent;
  TextR.right -= RightIndent;
  // The height is a result when measuring, so only the width has to be positive then.
  if (P.CalcOnly ? TextR.right <= TextR.left : uxIsRectEmpty(TextR)) return 0;

  TuxTextRows Rows;
  int RowCount = 0;
  const bool Whole = uxMakeTextRows(DC, Text, TextR, MaxLineCount, RowCount, Rows, P);
  if (P.CalcOnly) {
    if (MaxLineCount > 0 && MaxLineCount < RowCount) RowCount = MaxLineCount;
    int Widest = 0;
    for (int I = 0; I < RowCount; ++I) Widest = std::max(Widest, int(Rows[I].TextExtents.cx));
    TextR.right = TextR.left + Widest;
    if (!P.SingleLine) {
      // The rows are broken again at the narrowed width, so that those placed below belong to the
      // rectangle that is returned.
      uxMakeTextRows(DC, Text, TextR, MaxLineCount, RowCount, Rows, P);
      if (MaxLineCount > 0 && MaxLineCount < RowCount) RowCount = MaxLineCount;
    }
    PlaceRows(TextR, Rows, RowCount, P);
    if (RowCount > 0) TextR.bottom = Rows[RowCount - 1].TextOriginY + P.RowHeight;
    R = TextR;
    // Left 10, indents 2 and 3 and a widest row of 50 give a text from 12 to 62 and a returned
    // rectangle from 10 to 65.
    R.left -= LeftIndent;
    R.right += RightIndent;
  } else {
    if (MaxLineCount > 0 && RowCount > MaxLineCount) RowCount = MaxLineCount;
    // With full rows only, BreakRow does not let the last row run over the edge, so the cut must
    // be passed to DrawRows separately.
    const bool EllipsisRequested = !Whole && P.EndEllipsis && P.FullRowsOnly && !P.SingleLine;
    const int Length = int(std::strlen(Text));
    // A start outside the text switches the selection off, and one that runs past the end is
    // shortened: 8 + 5 in a text of 10 bytes leaves 2.
    if (SelStart < 0 || SelStart >= Length) SelLength = 0;
    else if (SelStart + SelLength > Length) SelLength = Length - SelStart;
    PlaceRows(TextR, Rows, RowCount, P);
    DrawRows(DC, TextR, Rows, RowCount, EllipsisRequested, SelStart, SelLength, SelBkColor, SelTextColor, P);
  }
  if (RowCount == 0) return 0;
  // Counted from the top of the rectangle, so the space above centred or bottom-aligned rows is
  // included: one row of 20 centred in 100 gives 60.
  const int Height = Rows[RowCount - 1].TextOriginY + P.RowHeight - TextR.top;
  return (P.CalcRowCount || Height == 0) ? RowCount : Height;
}

int uxCanvasTextOut(TCanvas* Canvas, const char* Text, TRect& R, int Flags, int SelStart, int SelLength,
                    TColor SelBkColor, TColor SelTextColor, int MaxLineCount, int LeftIndent, int RightIndent) {
  return uxTextOut(TuxCanvas(Canvas).Handle(), Text, R, Flags, SelStart, SelLength, SelBkColor, SelTextColor,
                   MaxLineCount, LeftIndent, RightIndent);
}

int uxDrawEditText(TCanvas* Canvas, const AnsiString& Text, TRect& R, int Flags, int MaxLineCount, int LeftIndent,
                   int RightIndent) {
  // With a selection length of 0 the two colours are never used.
  return uxCanvasTextOut(Canvas, Text.c_str(), R, Flags, 0, 0, clBlack, clWhite, MaxLineCount, LeftIndent,
                         RightIndent);
}
