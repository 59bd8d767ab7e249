// Coordinates, caret and selection: conversions between buffer, display and
// pixel positions, caret placement, the selection in its three modes, the
// selected text and its replacement, bookmarks.
#include <algorithm>
#include <climits>
#include <cmath>

#include "editor/txtdbcs.h"
#include "editor/txtedit.h"

namespace {

// An empty string counts as blanks too, which lets InsertStream build the indent of an empty line
// from tabs.
bool IsAllBlanksText(const AnsiString& S) {
  for (char c : S)
    if (c != ' ' && c != '\t') return false;
  return true;
}

AnsiString TrimTrailingBlanksText(const AnsiString& S) {
  std::size_t n = S.size();
  while (n > 0 && (S[n - 1] == ' ' || S[n - 1] == '\t')) --n;
  return S.substr(0, n);
}

// The pieces of a text split at its line breaks (CR LF, CR or LF each count once).
std::vector<AnsiString> SplitPieces(const AnsiString& Text) {
  std::vector<AnsiString> pieces;
  std::size_t start = 0, i = 0;
  const std::size_t n = Text.size();
  while (i < n) {
    if (Text[i] == '\r' || Text[i] == '\n') {
      pieces.push_back(Text.substr(start, i - start));
      if (Text[i] == '\r' && i + 1 < n && Text[i + 1] == '\n') ++i;
      ++i;
      start = i;
    } else {
      ++i;
    }
  }
  // The rest after the last break is pushed even when empty, so the result has at least one piece
  // and callers may use back(). "a\r\nb\n" gives "a", "b" and "".
  pieces.push_back(Text.substr(start));
  return pieces;
}

}  // namespace

// ---------------------------------------------------------------- small helpers

bool TCustomTxtEdit::IsTrailAt(const AnsiString& S, int Column) const {
  // Columns are 1-based bytes. Column 1 can't hold a second byte, and a column past the end holds
  // no byte at all.
  if (Column < 2 || Column > int(S.size())) return false;
  return txtdbcs::TrailAt(reinterpret_cast<const unsigned char*>(S.data()), S.size(), std::size_t(Column - 1));
}

// A negative Direction steps back to the first byte of the character, any other value steps past
// its second byte. Positions outside the buffer come back unchanged.
TBufferCoord TCustomTxtEdit::MoveOffTrail(const TBufferCoord& P, int Direction) const {
  if (P.Line < 1 || P.Line > LineCount()) return P;
  if (!IsTrailAt(LineRef(P.Line), P.Char)) return P;
  return TBufferCoord{P.Char + (Direction < 0 ? -1 : 1), P.Line};
}

void TCustomTxtEdit::StoreLine(int Line, const AnsiString& Text) { FLines->Put(Line - 1, TextToStore(Line, Text)); }

// Decides what a line is stored as. With trimming off, or during a replay, the text stays as
// given. Outside an edit its trailing blanks go at once. Inside an edit it is stored whole and the
// line is noted, so that TrimEditedLines can cut the blanks when the outermost edit ends.
AnsiString TCustomTxtEdit::TextToStore(int Line, const AnsiString& Text) {
  if (!Has(eoTrimTrailingSpaces) || FReplayDepth > 0) return Text;
  if (FEditDepth == 0) return TrimTrailingBlanksText(Text);
  FTrimLines.push_back(Line);  // repeats are dropped when the edit ends
  return Text;
}

void TCustomTxtEdit::BeginEdit() {
  // Edits nest, and only the outermost one takes the snapshot. TrimEditedLines compares the undo
  // list's top item and count with it to tell whether the edit recorded anything.
  if (FEditDepth++ > 0) return;
  FTrimLines.clear();
  FEditTop = FUndoList->Top();
  FEditCount = FUndoList->Count();
}

void TCustomTxtEdit::EndEdit() {
  // An EndEdit without a matching BeginEdit is ignored, and inner levels only count down.
  if (FEditDepth <= 0 || --FEditDepth > 0) return;
  TrimEditedLines();
}

// Lines inserted or deleted during an edit move the lines it stored.
void TCustomTxtEdit::ShiftTrimLines(int Index, int Count) {
  if (FTrimLines.empty()) return;
  std::vector<int> kept;
  for (int l : FTrimLines) {
    if (Count > 0 && l - 1 >= Index) l += Count;
    else if (Count < 0 && l - 1 >= Index - Count) l += Count;
    else if (Count < 0 && l - 1 >= Index) continue;  // the line is gone
    kept.push_back(l);
  }
  FTrimLines = kept;
}

void TCustomTxtEdit::TrimEditedLines() {
  std::vector<int> lines;
  // The list is taken over and emptied first, so it is used up even when the option was switched
  // off during the edit and the next line returns.
  lines.swap(FTrimLines);
  if (!Has(eoTrimTrailingSpaces)) return;
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  // the records of this edit, when it made any: the trimming joins their step
  TTxtEditUndoItem* top = FUndoList->Top();
  const bool recorded = top && (top != FEditTop || FUndoList->Count() != FEditCount);
  const auto before = [](const TBufferCoord& A, const TBufferCoord& B) {
    return A.Line < B.Line || (A.Line == B.Line && A.Char <= B.Char);
  };
  for (int l : lines) {
    if (l < 1 || l > LineCount()) continue;
    const AnsiString& stored = FLines->Record(l - 1).Text;
    if (stored.empty() || (stored.back() != ' ' && stored.back() != '\t')) continue;  // nothing to trim
    // A copy is needed: Put below replaces the stored text, while the removed blanks are still
    // read afterwards for the undo record and the caret.
    const AnsiString line = stored;
    const AnsiString trimmed = TrimTrailingBlanksText(line);
    if (trimmed.size() == line.size()) continue;
    // The span of the blanks, end exclusive: "ab" followed by two spaces gives columns 3 to 5.
    const TBufferCoord from{int(trimmed.size()) + 1, l}, to{int(line.size()) + 1, l};
    // blanks that this edit's insertion brought need no record: undoing the
    // insertion takes away what is left of it
    const bool inserted = recorded &&
                          (top->Reason == urInsert || top->Reason == urPaste || top->Reason == urLineBreak ||
                           top->Reason == urDragDropInsert) &&
                          before(top->StartPos, from) && before(to, top->EndPos);
    FLines->Put(l - 1, trimmed);
    if (!inserted) {
      const int group = FUndoList->GroupStepNumber;
      // Borrowing the step number of the edit's last record makes one undo take back both the edit
      // and its trimming. A group that is already open keeps its own number, and the old value is
      // put back after recording.
      if (recorded && group == 0) FUndoList->GroupStepNumber = top->StepNumber;
      FUndoList->RecordChange(urCharDeleteAfter, from, to, line.substr(trimmed.size()), smNormal);
      FUndoList->GroupStepNumber = group;
    }
    if (l == FCaretY && FCaretX > from.Char) {
      // the caret keeps its screen column after the blanks that went
      const int n = std::min(FCaretX - 1, int(line.size()));
      // Cells left of the caret: the part within the old line with its tabs expanded, plus one
      // cell for each column past its end. With tab width 8, "ab" and a tab with the caret at
      // column 4 make 8 cells; the caret then moves to 3 + 8 - 2 = 9, the same place on screen.
      const int cells = ExpandedLength(line.substr(0, std::size_t(n)), FTabWidth) + (FCaretX - 1 - n);
      FCaretX = from.Char + cells - ExpandedLength(trimmed, FTabWidth);
      FStatusChanges << scCaretX;
      SetState(esCaretPending, true);
    }
  }
}

// Measures the indent that auto-indent would carry over, so it is 0 when eoAutoIndent is off.
// Control characters from 1 up to the space count as blanks, a zero byte ends the run, and a tab
// adds FTabWidth only when ExpandTabs is set.
int TCustomTxtEdit::LeadingBlankCount(const AnsiString& Text, bool ExpandTabs) const {
  if (!Has(eoAutoIndent) || Text.empty()) return 0;
  int n = 0;
  for (char c : Text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 1 || u > 32) break;
    n += (c == '\t' && ExpandTabs) ? FTabWidth : 1;
  }
  return n;
}

// Builds an indent of Width cells, for a run starting at a tab stop. With tab width 4, a width of
// 10 becomes two tabs and two spaces; a width below one tab, or eoTabsToSpaces, gives spaces
// alone. Zero or less gives an empty string.
AnsiString TCustomTxtEdit::BlankRun(int Width, bool WantTabs) const {
  if (Width <= 0) return AnsiString();
  if (!WantTabs || Has(eoTabsToSpaces) || Width < FTabWidth) return AnsiString(std::size_t(Width), ' ');
  return AnsiString(std::size_t(Width / FTabWidth), '\t') + AnsiString(std::size_t(Width % FTabWidth), ' ');
}

// ---------------------------------------------------------------- conversions

int TCustomTxtEdit::DisplayRowCount() const {
  // An empty buffer has no rows, and the wrap plugin isn't asked about it.
  if (FWordWrapPlugin) return LineCount() == 0 ? 0 : FWordWrapPlugin->TotalRows();
  return LineCount();
}

int TCustomTxtEdit::FirstRowOfLine(int Line) const {
  // Without wrapping, display rows and buffer lines are the same numbers.
  if (!FWordWrapPlugin) return Line;
  return FWordWrapPlugin->MapBufferToDisplay(TBufferCoord{1, std::max(Line, 1)}).Line;
}

int TCustomTxtEdit::LineOfRow(int Row) const {
  if (!FWordWrapPlugin) return Row;
  return FWordWrapPlugin->MapDisplayToBuffer(TBufferCoord{1, std::max(Row, 1)}).Line;
}

// Tabs are expanded first and wrapping is applied to the resulting column; DisplayPosToTextPos
// undoes the two steps in reverse order. On a line outside the buffer there is no text to expand,
// so the column is kept.
TBufferCoord TCustomTxtEdit::TextPosToDisplayPos(const TBufferCoord& P) {
  TBufferCoord r = P;
  if (P.Line >= 1 && P.Line <= LineCount()) r.Char = CharIndexToColumn(P.Char, FTabWidth, LineAt(P.Line));
  if (FWordWrapPlugin && r.Char >= 1 && r.Line >= 1) r = FWordWrapPlugin->MapBufferToDisplay(r);
  return r;
}

TBufferCoord TCustomTxtEdit::DisplayPosToTextPos(const TBufferCoord& P) {
  TBufferCoord r = P;
  if (FWordWrapPlugin && r.Char >= 1 && r.Line >= 1) r = FWordWrapPlugin->MapDisplayToBuffer(r);
  if (r.Line >= 1 && r.Line <= LineCount()) {
    const AnsiString s = LineAt(r.Line);
    const int len = int(s.size());
    int x = 0, i = 0;
    // Walks the characters until their cells cover the wanted column, so a column inside a tab
    // maps to the tab itself. With tab width 4 and a line starting with a tab, column 3 gives
    // character 1 and column 5 gives character 2. Past the line's end each character counts as one
    // cell.
    while (x < r.Char) {
      ++i;
      if (i <= len && s[std::size_t(i - 1)] == '\t') x += FTabWidth - x % FTabWidth;
      else ++x;
    }
    if (i < 1) i = 1;
    // Column arithmetic knows nothing of double-byte characters, so a hit on a second byte is
    // moved past the character.
    if (IsTrailAt(s, i)) ++i;
    r.Char = i;
  }
  return r;
}

TPoint TCustomTxtEdit::DisplayPosToPixels(const TBufferCoord& P) const {
  return TPoint{(P.Char - 1) * FCharWidth + FTextStartX, (P.Line - FTopLine) * FLineHeight};
}

TBufferCoord TCustomTxtEdit::PixelsToDisplayPos(int X, int Y) const {
  // At least 1, so the divisions below hold even while the cell size is zero. The integer division
  // picks the cell that contains the pixel.
  const int cw = std::max(FCharWidth, 1), lh = std::max(FLineHeight, 1);
  return TBufferCoord{std::max(1, FLeftChar + (X - FGutterWidth - 2) / cw), std::max(1, FTopLine + Y / lh)};
}

// Finds the column boundary nearest to the pixel, as a caret needs, where PixelsToDisplayPos finds
// the cell under it. With cells 10 pixels wide, a pixel 16 into the text area gives FLeftChar + 2
// here and FLeftChar + 1 there.
TBufferCoord TCustomTxtEdit::PixelsToNearestDisplayPos(int X, int Y) const {
  const int cw = std::max(FCharWidth, 1), lh = std::max(FLineHeight, 1);
  // Below the last full row the position sticks to that row rather than reaching rows outside the
  // window.
  if (Y >= FRowsInWindow * lh) Y = std::max(FRowsInWindow * lh - 1, 0);
  const int row = std::max(1, FTopLine + Y / lh);
  const double cells = double(X - FGutterWidth - 2) / double(cw);
  const int col = std::max(1, FLeftChar + int(std::nearbyint(cells)));  // halves go to even
  return TBufferCoord{col, row};
}

void TCustomTxtEdit::MoveCaretToPixel(int X, int Y) {
  TBufferCoord d = PixelsToNearestDisplayPos(X, Y);
  // A point below the text goes to the last display row; an empty buffer still offers row 1.
  d.Line = ClampInt(d.Line, 1, std::max(1, DisplayRowCount()));
  SetCaretFromDisplay(d);
}

void TCustomTxtEdit::SetCaretFromDisplay(const TBufferCoord& P) {
  BeginPaintLock();
  try {
    MoveCaretTo(DisplayPosToTextPos(P));
    if (FWordWrapPlugin) {
      const bool rowExists = P.Line >= 1 && P.Line <= FWordWrapPlugin->TotalRows();
      // The end of a wrapped row and the start of the next are one buffer position. When the
      // wanted column lies past the row's width and the caret maps back to another row, the flag
      // says to show it at the row's end. It is set after the move because PlaceCaret clears it.
      if (rowExists && P.Char > FWordWrapPlugin->RowWidth(P.Line) &&
          TextPosToDisplayPos(GetCaretPos()).Line != P.Line)
        FCaretAtWrapEnd = true;
    }
  } catch (...) {
    // The paint lock is counted, so it has to be released on the error path as well, or painting
    // would stay held back.
    EndPaintLock();
    throw;
  }
  EndPaintLock();
  // Taken last, once it is settled which of the two rows the caret is shown on.
  FKeptCaretColumn = GetDisplayX();
}

// Besides reading the position, this drops FCaretAtWrapEnd once the caret no longer sits at the
// start of a row. With the flag valid, column 1 of row 4 becomes the column after the last one of
// row 3.
TBufferCoord TCustomTxtEdit::GetDisplayCaret() {
  TBufferCoord d = TextPosToDisplayPos(GetCaretPos());
  if (FWordWrapPlugin && FCaretAtWrapEnd) {
    if (d.Char == 1 && d.Line > 1) {
      d.Line -= 1;
      d.Char = FWordWrapPlugin->RowWidth(d.Line) + 1;
    } else {
      FCaretAtWrapEnd = false;
    }
  }
  return d;
}

bool TCustomTxtEdit::CaretInView() {
  const TBufferCoord d = GetDisplayCaret();
  // Both upper bounds are inclusive, so a caret one column or one row beyond the full cells of the
  // window still counts as in view.
  return d.Char >= FLeftChar && d.Char <= FLeftChar + FColumnsInWindow && d.Line >= FTopLine &&
         d.Line <= FTopLine + FRowsInWindow;
}

void TCustomTxtEdit::RememberCaretColumn() {
  FPrevRowEndedWrap = false;
  FKeptCaretColumn = GetDisplayX();
}

// ---------------------------------------------------------------- caret

void TCustomTxtEdit::PlaceCaret(bool EnsureVisible, TBufferCoord P) {
  FCaretAtWrapEnd = false;
  if (HandleAllocated()) FirePaintTransient(ttBefore);
  // The column limit: none under word wrap, otherwise one past the maximum scroll width. Without
  // eoScrollPastEol it is tightened below to one past the line's end.
  int limit = FWordWrapPlugin ? INT_MAX : FMaxScrollWidth + 1;
  const int count = LineCount();
  if (P.Line > count) P.Line = count;
  if (P.Line < 1) {
    P.Line = 1;
    if (!Has(eoScrollPastEol)) limit = 1;
  } else if (!Has(eoScrollPastEol)) {
    limit = int(LineRef(P.Line).size()) + 1;
  }
  // With both options on, the column may exceed the maximum scroll width.
  if (P.Char > limit && !(Has(eoScrollPastEol) && Has(eoAutoSizeMaxScrollWidth))) P.Char = limit;
  if (P.Char < 1) P.Char = 1;
  // never inside a double-byte character: a column on its second byte goes after it
  if (P.Line <= LineCount() && IsTrailAt(LineRef(P.Line), P.Char)) ++P.Char;
  if (P.Char == FCaretX && P.Line == FCaretY) {
    // Even when the caret stays put, the column kept for vertical moves is refreshed.
    RememberCaretColumn();
  } else {
    BeginPaintLock();
    try {
      if (P.Char != FCaretX) {
        FCaretX = P.Char;
        FStatusChanges << scCaretX;
      }
      const bool lineChanged = P.Line != FCaretY;
      if (lineChanged) {
        // the old caret line where it is shown now; the new one once the
        // caret is in view, where it will be shown
        if (FActiveLineColor != clNone) InvalidateTextLine(FCaretY);
        FCaretY = P.Line;
        FStatusChanges << scCaretY;
      }
      RememberCaretColumn();
      if (EnsureVisible) MakeCaretVisible();
      if (lineChanged && FActiveLineColor != clNone) InvalidateTextLine(FCaretY);
      SetState(esCaretPending, true);
      SetState(esScrollBarsPending, true);
    } catch (...) {
      EndPaintLock();
      throw;
    }
    EndPaintLock();
  }
  if (HandleAllocated()) FirePaintTransient(ttAfter);
}

void TCustomTxtEdit::SetCaretAndCollapse(const TBufferCoord& P) {
  BeginPaintLock();
  try {
    FStatusChanges << scSelection;
    MoveCaretTo(P);
    // The old selection is invalidated while anchor and focus still describe it; after the next
    // line its extent is lost.
    if (HasSelection()) InvalidateSelection();
    FSelectionAnchor = FSelectionFocus = GetCaretPos();
  } catch (...) {
    EndPaintLock();
    throw;
  }
  EndPaintLock();
}

// Makes the selection empty at the caret without moving the caret, and ends a temporary selection
// mode by going back to FSelectionMode.
void TCustomTxtEdit::CollapseSelectionAtCaret() {
  FActiveSelectionMode = FSelectionMode;
  if (FSelectionAnchor == GetCaretPos() && FSelectionFocus == GetCaretPos()) return;
  if (HasSelection()) InvalidateSelection();
  FSelectionAnchor = FSelectionFocus = GetCaretPos();
  AddStatusChanges({scSelection});
}

void TCustomTxtEdit::GoToLineCentered(int Line) {
  // The caret is placed without scrolling, so that CaretInView below can still tell whether the
  // line was already in the window.
  PlaceCaret(false, TBufferCoord{1, Line});
  if (HasSelection()) InvalidateSelection();
  FSelectionAnchor = FSelectionFocus = GetCaretPos();
  AddStatusChanges({scSelection});
  MakeCaretVisibleCentred(!CaretInView());
}

// ---------------------------------------------------------------- selection

TBufferCoord TCustomTxtEdit::GetSelectionStart() const {
  const TBufferCoord& a = FSelectionAnchor;
  const TBufferCoord& f = FSelectionFocus;
  return (f.Line < a.Line || (f.Line == a.Line && f.Char < a.Char)) ? f : a;
}

TBufferCoord TCustomTxtEdit::GetSelectionEnd() const {
  const TBufferCoord& a = FSelectionAnchor;
  const TBufferCoord& f = FSelectionFocus;
  return (f.Line < a.Line || (f.Line == a.Line && f.Char < a.Char)) ? a : f;
}

// In column mode a block of zero width is no selection however many lines it spans. In the other
// modes a difference in line alone is enough.
bool TCustomTxtEdit::HasSelection() const {
  return FSelectionAnchor.Char != FSelectionFocus.Char ||
         (FSelectionAnchor.Line != FSelectionFocus.Line && FActiveSelectionMode != smColumn);
}

bool TCustomTxtEdit::SelectionSpansLines() const {
  return FSelectionAnchor.Line != FSelectionFocus.Line && FActiveSelectionMode != smColumn;
}

bool TCustomTxtEdit::SelectionCoversWholeLines() {
  const TBufferCoord s = GetSelectionStart(), e = GetSelectionEnd();
  return s.Char <= 1 && e.Char > int(LineText().size()) && HasSelection();
}

// FSelectionMode is the lasting choice and FActiveSelectionMode the one in force now, which may
// differ for a while. SetSelectionStart and SetSelectionEnd go back to the lasting one.
void TCustomTxtEdit::SetSelectionMode(TTxtSelectionMode Value) {
  if (FSelectionMode == Value) return;
  FSelectionMode = Value;
  SetActiveSelectionMode(Value);
}

void TCustomTxtEdit::SetActiveSelectionMode(TTxtSelectionMode Value) {
  if (FActiveSelectionMode == Value) return;
  // The same two ends cover different cells in each mode, so the area is invalidated under the old
  // mode and again under the new one.
  if (HasSelection()) InvalidateSelection();
  FActiveSelectionMode = Value;
  if (HasSelection()) InvalidateSelection();
  AddStatusChanges({scSelection});
}

// Sets both ends to P, which leaves the selection empty. It has to come before SetSelectionEnd,
// which moves only the focus.
void TCustomTxtEdit::SetSelectionStart(TBufferCoord P) {
  FActiveSelectionMode = FSelectionMode;
  P.Char = std::max(P.Char, 1);
  if (Has(eoScrollPastEol) && !FWordWrapPlugin) P.Char = std::min(P.Char, FMaxScrollWidth + 1);
  P.Line = ClampInt(P.Line, 1, std::max(1, LineCount()));
  if (FActiveSelectionMode == smNormal) {
    // In normal mode an end can't lie past the line's text. The line and column modes keep such a
    // column.
    if (P.Line >= 1 && P.Line <= LineCount()) P.Char = std::min(P.Char, int(LineRef(P.Line).size()) + 1);
    else P.Char = 1;
  }
  bool changed;
  if (HasSelection()) {
    // The repainted range takes in the whole old selection as well as the new line.
    const int lo = std::min({P.Line, FSelectionAnchor.Line, FSelectionFocus.Line});
    const int hi = std::max({P.Line, FSelectionAnchor.Line, FSelectionFocus.Line});
    InvalidateTextLines(lo, hi);
    changed = true;
  } else {
    changed = !(P == FSelectionAnchor) || !(P == FSelectionFocus);
  }
  FSelectionAnchor = FSelectionFocus = P;
  if (changed) AddStatusChanges({scSelection});
}

void TCustomTxtEdit::SetSelectionEnd(TBufferCoord P) {
  if (Has(eoNoSelection)) return;
  FActiveSelectionMode = FSelectionMode;
  P.Char = std::max(P.Char, 1);
  if (Has(eoScrollPastEol) && !FWordWrapPlugin) P.Char = std::min(P.Char, FMaxScrollWidth + 1);
  P.Line = ClampInt(P.Line, 1, std::max(1, LineCount()));
  if (FActiveSelectionMode == smNormal) {
    if (P.Line >= 1 && P.Line <= LineCount()) P.Char = std::min(P.Char, int(LineRef(P.Line).size()) + 1);
    else P.Char = 1;
  }
  if (P == FSelectionFocus) return;
  // On a second byte the end steps back to the first, unlike the caret, which goes forward. That
  // may land on the present focus, hence the second comparison.
  if (P.Line >= 1 && P.Line <= LineCount() && IsTrailAt(LineRef(P.Line), P.Char)) --P.Char;
  if (P == FSelectionFocus) return;
  // In column mode a new column changes the width of the block on each of its rows, so the other
  // branch repaints from anchor to focus. With the column unchanged only the rows between the old
  // and the new focus differ.
  if (FActiveSelectionMode != smColumn || P.Char == FSelectionFocus.Char) {
    const int lo = std::min(FSelectionFocus.Line, P.Line), hi = std::max(FSelectionFocus.Line, P.Line);
    // A column block that ends on its anchor's column has no width and shows nothing, so it needs
    // no repaint.
    if (FActiveSelectionMode != smColumn || FSelectionAnchor.Char != P.Char) InvalidateTextLines(lo, hi);
    FSelectionFocus = P;
  } else {
    const int lo = std::min({FSelectionAnchor.Line, FSelectionFocus.Line, P.Line});
    const int hi = std::max({FSelectionAnchor.Line, FSelectionFocus.Line, P.Line});
    InvalidateTextLines(lo, hi);
    FSelectionFocus = P;
  }
  AddStatusChanges({scSelection});
}

void TCustomTxtEdit::PlaceCaretAndSelection(const TBufferCoord& Caret, const TBufferCoord& Begin,
                                            const TBufferCoord& End) {
  // Both setters reset the active mode to FSelectionMode, so the mode in force on entry is saved
  // and put back on each way out.
  const TTxtSelectionMode mode = FActiveSelectionMode;
  BeginPaintLock();
  try {
    MoveCaretTo(Caret);
    SetSelectionStart(Begin);
    SetSelectionEnd(End);
  } catch (...) {
    FActiveSelectionMode = mode;
    EndPaintLock();
    throw;
  }
  FActiveSelectionMode = mode;
  EndPaintLock();
}

void TCustomTxtEdit::SelectAll() {
  const int n = LineCount();
  const TBufferCoord last = n == 0 ? TBufferCoord{1, 1} : TBufferCoord{int(LineRef(n).size()) + 1, n};
  PlaceCaretAndSelection(last, TBufferCoord{1, 1}, last);
  AddStatusChanges({scSelection});
}

void TCustomTxtEdit::SelectWordAt(TBufferCoord P) {
  P.Char = std::max(P.Char, 1);
  if (Has(eoScrollPastEol) && !FWordWrapPlugin) P.Char = std::min(P.Char, FMaxScrollWidth + 1);
  P.Line = ClampInt(P.Line, 1, std::max(1, LineCount()));
  const AnsiString line = LineAt(P.Line);
  // Past the line's end there is no word: the caret goes to the end of the line and nothing is
  // selected.
  if (int(line.size()) + 1 < P.Char) {
    MoveCaretTo(TBufferCoord{int(line.size()) + 1, P.Line});
    return;
  }
  const TBufferCoord s = CurrentWordStartFrom(P), e = CurrentWordEndFrom(P);
  // Nothing changes unless the word is non-empty and lies wholly on the line asked for.
  if (s.Line == P.Line && e.Line == P.Line && s.Char < e.Char) PlaceCaretAndSelection(e, s, e);
}

bool TCustomTxtEdit::IsPointInSelection(const TBufferCoord& Value) const {
  const TBufferCoord s = GetSelectionStart(), e = GetSelectionEnd();
  if (Value.Line < s.Line || Value.Line > e.Line || s == e) return false;
  switch (FActiveSelectionMode) {
    case smLine: return true;
    case smColumn: {
      const int lo = std::min(s.Char, e.Char), hi = std::max(s.Char, e.Char);
      return lo != hi && Value.Char >= lo && Value.Char < hi;
    }
    default:
      if (Value.Line == s.Line && Value.Char < s.Char) return false;
      if (Value.Line < e.Line) return true;
      return Value.Char < e.Char;
  }
}

AnsiString TCustomTxtEdit::GetSelText() {
  if (!HasSelection()) return AnsiString();
  const TBufferCoord s = GetSelectionStart(), e = GetSelectionEnd();
  AnsiString out;
  auto piece = [](const AnsiString& L, int From, int To) {  // columns From..To-1, 1-based
    From = std::max(From, 1);
    if (From > int(L.size())) return AnsiString();
    // To is cut to the line's end before the subtraction, so callers may pass INT_MAX for "up to
    // the end".
    const int n = std::max(0, std::min(To, int(L.size()) + 1) - From);
    return L.substr(std::size_t(From - 1), std::size_t(n));
  };
  switch (FActiveSelectionMode) {
    case smNormal:
      if (s.Line == e.Line) return piece(LineRef(s.Line), s.Char, e.Char);
      out = piece(LineAt(s.Line), s.Char, INT_MAX) + "\r\n";
      for (int l = s.Line + 1; l < e.Line; ++l) out += LineAt(l) + "\r\n";
      out += piece(LineAt(e.Line), 1, e.Char);
      return out;
    case smLine:
      for (int l = s.Line; l <= e.Line; ++l) {
        out += LineAt(l);
        // A line break follows each line except the last one of the buffer, so whole lines copied
        // from the middle of a text end with a break.
        if (l < e.Line || l < LineCount()) out += "\r\n";
      }
      return out;
    case smColumn: {
      // The block is taken in display columns and rows, so that it stays rectangular on screen
      // across tabs and wrapped lines. Each row is then mapped back to its own buffer columns.
      const TBufferCoord ds = TextPosToDisplayPos(s), de = TextPosToDisplayPos(e);
      const int left = std::min(ds.Char, de.Char), right = std::max(ds.Char, de.Char);
      for (int row = ds.Line; row <= de.Line; ++row) {
        TBufferCoord a = DisplayPosToTextPos(TBufferCoord{left, row});
        TBufferCoord b = DisplayPosToTextPos(TBufferCoord{right, row});
        const AnsiString L = LineAt(a.Line);
        if (IsTrailAt(L, a.Char)) ++a.Char;
        if (IsTrailAt(L, b.Char)) ++b.Char;
        AnsiString text = piece(L, a.Char, b.Char);
        const int want = b.Char - a.Char;
        // Short rows are padded to the width of the block. For "abc" and columns 2 to 6 the text
        // is "bc" and the wanted width 4, so two spaces are added. Under eoTrimTrailingSpaces no
        // padding is made.
        if (int(text.size()) < want && !Has(eoTrimTrailingSpaces))
          text += AnsiString(std::size_t(want - int(text.size())), ' ');
        out += text;
        if (row < de.Line) out += "\r\n";
      }
      return out;
    }
  }
  return out;
}

// ---------------------------------------------------------------- replacing the selection

void TCustomTxtEdit::DeleteSelectionInMode() {
  const TBufferCoord s = GetSelectionStart(), e = GetSelectionEnd();
  switch (FActiveSelectionMode) {
    case smNormal: {
      const AnsiString first = LineAt(s.Line), last = LineAt(e.Line);
      // The start may lie past the line's end, in which case the whole first line is kept.
      AnsiString joined = first.substr(0, std::min<std::size_t>(first.size(), std::size_t(s.Char - 1)));
      if (e.Char - 1 < int(last.size())) joined += last.substr(std::size_t(e.Char - 1));
      if (Has(eoScrollPastEol) && Has(eoTrimTrailingSpaces)) joined = TextToStore(s.Line, joined);
      FLines->Put(s.Line - 1, joined);
      if (e.Line > s.Line) {
        FLines->RemoveLines(s.Line, e.Line - s.Line);
        DoLinesDeleted(s.Line, e.Line - s.Line);
      }
      PlaceCaret(false, s);
      break;
    }
    case smLine: {
      if (e.Line >= LineCount()) {
        FLines->Put(e.Line - 1, AnsiString());
        if (e.Line > s.Line) FLines->RemoveLines(s.Line - 1, e.Line - s.Line);
      } else {
        FLines->RemoveLines(s.Line - 1, e.Line - s.Line + 1);
      }
      DoLinesDeleted(s.Line, e.Line - s.Line + 1);
      PlaceCaret(false, TBufferCoord{1, s.Line});
      break;
    }
    case smColumn: {
      int lo = std::min(s.Char, e.Char), hi = std::max(s.Char, e.Char);
      for (int l = s.Line; l <= e.Line; ++l) {
        AnsiString L = LineAt(l);
        int a = lo, b = hi;
        if (IsTrailAt(L, a)) ++a;
        if (IsTrailAt(L, b)) ++b;
        // A line too short to reach the block is left as it is, and one that ends inside it loses
        // only what it has.
        if (a <= int(L.size())) L.erase(std::size_t(a - 1), std::size_t(std::min(b, int(L.size()) + 1) - a));
        StoreLine(l, L);
      }
      PlaceCaret(false, TBufferCoord{lo, s.Line});
      break;
    }
  }
}

// Computes the line without the selection and moves the caret to the cut, but stores nothing:
// InsertStream takes Joined and stores the finished line once. On false nothing was changed and
// the caller has to delete the selection the usual way.
bool TCustomTxtEdit::CutSelectionInLine(AnsiString& Joined) {
  // the cut is stored trimmed outside an edit (see DeleteSelectionInMode)
  const bool trimsCut = Has(eoScrollPastEol) && Has(eoTrimTrailingSpaces) && FEditDepth == 0 && FReplayDepth == 0;
  if (FActiveSelectionMode != smNormal || trimsCut) return false;
  const TBufferCoord s = GetSelectionStart(), e = GetSelectionEnd();
  if (s.Line != e.Line || s.Line < 1 || s.Line > LineCount()) return false;
  const AnsiString& line = LineRef(s.Line);
  if (s.Char < 1 || e.Char - 1 > int(line.size())) return false;
  Joined = line.substr(0, std::size_t(s.Char - 1)) + line.substr(std::size_t(e.Char - 1));
  // the caret lands where it would on the cut line
  if (IsTrailAt(line, s.Char) || IsTrailAt(Joined, s.Char)) return false;
  PlaceCaret(false, s);
  return true;
}

// Inserts Text at the caret as running text and returns the number of line breaks in it. Line,
// when given, stands in for the caret line's stored text. FInsertFrom, FInsertTo and FInsertOver
// are left behind for RecordInsertion.
int TCustomTxtEdit::InsertStream(const AnsiString& Text, const AnsiString* Line) {
  const AnsiString line = Line ? *Line : LineText();
  AnsiString left = line.substr(0, std::min<std::size_t>(line.size(), std::size_t(std::max(FCaretX - 1, 0))));
  FInsertFrom = GetCaretPos();
  FInsertOver.clear();
  if (FCaretX - 1 > int(left.size())) {
    // past the line's end: the filler belongs to the insertion
    if (IsAllBlanksText(left) && !Has(eoTabsToSpaces)) {
      // The old blanks are replaced by a fresh indent, so the changed span starts at column 1 and
      // the old blanks are kept as overwritten text. With tab width 4, an empty line and display
      // column 11, the indent is two tabs and two spaces.
      FInsertFrom = TBufferCoord{1, FCaretY};
      FInsertOver = left;
      left = BlankRun(GetDisplayX() - 1, true);
    } else {
      FInsertFrom = TBufferCoord{int(left.size()) + 1, FCaretY};
      // Plain spaces up to the caret: "ab" with the caret at column 5 gets two, and the insertion
      // counts from column 3.
      left += AnsiString(std::size_t(FCaretX - 1 - int(left.size())), ' ');
    }
  }
  const AnsiString right = FCaretX - 1 < int(line.size()) ? line.substr(std::size_t(FCaretX - 1)) : AnsiString();
  // a large paste split its text already
  std::vector<TTxtEditStringRec> lines;
  if (FPresplit) {
    lines = std::move(*FPresplit);
  } else {
    std::vector<AnsiString> pieces = SplitPieces(Text);
    lines.resize(pieces.size());
    for (std::size_t k = 0; k < pieces.size(); ++k) lines[k].Text = std::move(pieces[k]);
  }
  // Cleared on both paths, so one prepared split serves a single insertion.
  FPresplit = nullptr;
  const int breaks = int(lines.size()) - 1;
  AnsiString str;
  if (breaks == 0) {
    str = left + lines[0].Text + right;
    StoreLine(FCaretY, str);
  } else {
    StoreLine(FCaretY, left + lines[0].Text);
    // the other lines go in at once: the store tells of them once, so that
    // wrapping and highlighting take each line once, however many there are
    // and are moved into the store, not copied
    lines.back().Text += right;
    // Kept before any trimming, because the end of the insertion and the caret column below are
    // worked out from the full text.
    str = lines.back().Text;
    const bool trim = Has(eoTrimTrailingSpaces) && FReplayDepth == 0;
    if (trim && FEditDepth == 0)
      for (int k = 1; k <= breaks; ++k) {
        AnsiString& t = lines[std::size_t(k)].Text;
        // InsertTexts takes the lines directly, without TextToStore, so trimming outside an edit
        // is done here.
        if (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t = TrimTrailingBlanksText(t);
      }
    const int first = FCaretY + 1;
    FLines->InsertTexts(FCaretY, std::move(lines), 1);
    // inside an edit the lines are trimmed when it ends
    if (trim && FEditDepth > 0)
      for (int k = 1; k <= breaks; ++k) FTrimLines.push_back(first + k - 1);
    FCaretY += breaks;
    FStatusChanges << scCaretY;
  }
  // The end of the inserted text is where the old tail begins. "ab", "XY" and the tail "cd" give 6
  // - 2 + 1 = column 5.
  FInsertTo = TBufferCoord{int(str.size()) - int(right.size()) + 1, FCaretY};
  if (Has(eoTrimTrailingSpaces) && right.empty()) {
    // the caret stays after blanks that trimming removed (or will remove)
    const AnsiString stored = LineAt(FCaretY);
    // The stored length plus the cells that trimming took away. If "ab" and two spaces was stored
    // as "ab", the caret gets 2 + (4 - 2) + 1 = 5 and stays where typing left it.
    FCaretX = int(stored.size()) + (ExpandedLength(str, FTabWidth) - ExpandedLength(stored, FTabWidth)) + 1;
  } else {
    FCaretX = FInsertTo.Char;
  }
  FStatusChanges << scCaretX;
  return breaks;
}

// Puts each piece at the same column on successive lines, adding lines where the buffer ends, and
// returns how many it added. Unlike the other two insertions it makes its own undo records, since
// its changes don't form one continuous span.
int TCustomTxtEdit::InsertColumn(const AnsiString& Text, bool AddToUndoList) {
  const int insertCol = FCaretX;
  const std::vector<AnsiString> pieces = SplitPieces(Text);
  int added = 0;
  int at = insertCol;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const AnsiString& piece = pieces[k];
    AnsiString L;
    at = insertCol;
    int from = at;  // where the line starts to change: filler counts as inserted
    if (FCaretY > LineCount()) {
      if (AddToUndoList) {
        // The added line is recorded as a line break at the end of the last line, so it has to be
        // recorded before Add changes the line count.
        const TBufferCoord end{int(LineRef(LineCount()).size()) + 1, LineCount()};
        FUndoList->RecordChange(urLineBreak, end, TBufferCoord{1, LineCount() + 1}, AnsiString(), smNormal);
      }
      if (!piece.empty()) {
        L = AnsiString(std::size_t(insertCol - 1), ' ') + piece;
        from = 1;
      }
      FLines->Add(L);
      // Stored once more so that the text passes through TextToStore and gets its trailing blanks
      // treated.
      if (!L.empty()) StoreLine(LineCount(), L);
      ++added;
    } else {
      L = LineAt(FCaretY);
      if (piece.empty() && int(L.size()) < insertCol - 1) {
        // nothing to put on a short line: it gets no filler either
      } else if (int(L.size()) < insertCol - 1) {
        // For "ab", insert column 6 and piece "X", three spaces fill columns 3 to 5 and the
        // recorded span runs from column 3 to 7.
        from = int(L.size()) + 1;
        L += AnsiString(std::size_t(insertCol - 1 - int(L.size())), ' ') + piece;
      } else {
        // On the second byte of a character the piece goes in after that character, so this line's
        // column may be one more than insertCol.
        if (IsTrailAt(L, at)) ++at;
        from = at;
        L.insert(std::size_t(std::min(at - 1, int(L.size()))), piece);
      }
      if (!piece.empty()) StoreLine(FCaretY, L);
    }
    // each piece is one span of its own line, undone and redone as a stream
    if (AddToUndoList && at + int(piece.size()) > from)
      FUndoList->RecordChange(urPaste, TBufferCoord{from, FCaretY}, TBufferCoord{at + int(piece.size()), FCaretY},
                              AnsiString(), smNormal);
    if (k + 1 < pieces.size()) {
      ++FCaretY;
      FStatusChanges << scCaretY;
    }
  }
  // The caret ends after the last piece, at the column actually used on that line.
  FCaretX = at + int(pieces.back().size());
  FStatusChanges << scCaretX;
  return added;
}

// Puts the pieces in as whole lines at the caret's line, whatever its column, and returns how many
// lines were added. Like InsertStream it leaves the changed span in the FInsert fields for
// RecordInsertion.
int TCustomTxtEdit::InsertLines(const AnsiString& Text) {
  FCaretX = 1;
  FStatusChanges << scCaretX;
  std::vector<AnsiString> pieces = SplitPieces(Text);
  // A text ending with a line break carries no line after it.
  if (pieces.size() > 1 && pieces.back().empty()) pieces.pop_back();
  const bool wasEmpty = LineCount() == 0;
  FInsertFrom = TBufferCoord{1, std::max(FCaretY, 1)};
  FInsertOver.clear();
  int inserted = 0;
  for (const AnsiString& piece : pieces) {
    // In overwrite mode a piece replaces an existing line, whose text is gathered with its break
    // for undo. From the last line on, lines are inserted in both modes.
    if (FCaretY >= LineCount() || FInsertMode) {
      FLines->Insert(std::min(FCaretY - 1, LineCount()), AnsiString());
      ++inserted;
    } else {
      FInsertOver += LineAt(FCaretY) + "\r\n";  // overwritten
    }
    StoreLine(FCaretY, piece);
    ++FCaretY;
    FStatusChanges << scCaretY;
  }
  // as a stream: the pieces, each with its line break, before the line that
  // followed (an empty store had no line to follow)
  FInsertTo = wasEmpty ? TBufferCoord{int(pieces.back().size()) + 1, LineCount()} : TBufferCoord{1, FCaretY};
  if (wasEmpty) {  // no line followed: the caret ends after the last piece
    FCaretY = FInsertTo.Line;
    FCaretX = FInsertTo.Char;
  }
  return inserted;
}

// Mode is the shape of the new Text; the old selection is deleted by its own active mode. An empty
// Text just deletes.
void TCustomTxtEdit::ReplaceSelectionInMode(TTxtSelectionMode Mode, const AnsiString& Text, bool AddToUndoList) {
  BeginPaintLock();
  FLines->BeginUpdate();
  try {
    // A replacement within one line stores that line once, not cut and then
    // filled: each store re-wraps and re-highlights the line and tells the
    // line's watchers.
    AnsiString joined;
    bool cut = false;
    if (HasSelection()) {
      // With an empty Text nothing would store the joined line afterwards, so the ordinary
      // deletion is used.
      cut = Mode == smNormal && !Text.empty() && CutSelectionInLine(joined);
      if (!cut) DeleteSelectionInMode();
    }
    if (!Text.empty()) {
      const int fromLine = FCaretY + (Mode == smNormal && FCaretX > 1 ? 1 : 0);
      int added = 0;
      switch (Mode) {
        case smNormal: added = InsertStream(Text, cut ? &joined : nullptr); break;
        case smColumn: added = InsertColumn(Text, AddToUndoList); break;
        case smLine: added = InsertLines(Text); break;
      }
      if (added > 0) DoLinesInserted(fromLine, added);
      MakeCaretVisible();
    }
    if (FCaretY < 1) FCaretY = 1;
  } catch (...) {
    FLines->EndUpdate();
    EndPaintLock();
    throw;
  }
  FLines->EndUpdate();
  SetState(esCaretPending, true);
  EndPaintLock();
}

// Works from what the last InsertStream or InsertLines left behind, so it has to follow that call
// directly. A span with no length that overwrote nothing makes no record.
void TCustomTxtEdit::RecordInsertion(TTxtUndoReason Reason) {
  if (FInsertTo == FInsertFrom && FInsertOver.empty()) return;
  FUndoList->RecordChange(Reason, FInsertFrom, FInsertTo, FInsertOver, smNormal);
}

void TCustomTxtEdit::RecordSelectionDeletion(bool ByKey) {
  if (!HasSelection()) return;
  const TBufferCoord s = GetSelectionStart(), e = GetSelectionEnd();
  const bool forward = FSelectionAnchor == s;
  // Only a deletion by key whose focus lies before the anchor counts as reversed. The ends are
  // passed anchor first, so the record also holds the direction of the selection.
  const TTxtUndoReason reason = ByKey && !forward ? urReverseDelete : urDelete;
  switch (FActiveSelectionMode) {
    case smNormal: {
      // an end past its line's end deletes from the line's end
      auto clamp = [this](TBufferCoord P) {
        P.Char = std::min(P.Char, int(LineRef(P.Line).size()) + 1);
        return P;
      };
      FUndoList->RecordChange(reason, clamp(FSelectionAnchor), clamp(FSelectionFocus), GetSelText(), smNormal);
      break;
    }
    case smLine: {
      // the lines as a stream; the last line of the store is emptied, not removed
      const TBufferCoord a{1, s.Line};
      // The span runs to the start of the next line, taking the last break along. At the end of
      // the buffer there is no next line and it stops at the end of the text.
      const TBufferCoord b = e.Line < LineCount() ? TBufferCoord{1, e.Line + 1}
                                                  : TBufferCoord{int(LineRef(e.Line).size()) + 1, e.Line};
      const AnsiString text = GetSelText();
      if (forward) FUndoList->RecordChange(reason, a, b, text, smNormal);
      else FUndoList->RecordChange(reason, b, a, text, smNormal);
      break;
    }
    case smColumn: {
      // the columns each line loses, as DeleteSelectionInMode takes them
      const int lo = std::min(s.Char, e.Char), hi = std::max(s.Char, e.Char);
      for (int l = s.Line; l <= e.Line; ++l) {
        const AnsiString L = LineAt(l);
        int a = lo, b = hi;
        if (IsTrailAt(L, a)) ++a;
        if (IsTrailAt(L, b)) ++b;
        b = std::min(b, int(L.size()) + 1);
        // The line ends before the block and loses nothing, so it gets no record.
        if (a >= b) continue;
        FUndoList->RecordChange(urDelete, TBufferCoord{a, l}, TBufferCoord{b, l},
                                L.substr(std::size_t(a - 1), std::size_t(b - a)), smNormal);
      }
      break;
    }
  }
}

void TCustomTxtEdit::InsertColumnBlock(const TBufferCoord& Begin, const TBufferCoord& End, const AnsiString& Text,
                                       bool AddToUndoList) {
  PlaceCaretAndSelection(Begin, Begin, End);
  // Set after the call above, which puts back the mode it found. From here the block is deleted
  // and replaced as columns.
  FActiveSelectionMode = smColumn;
  ReplaceSelectionInMode(smColumn, Text, AddToUndoList);
  AddStatusChanges({scSelection});
}

void TCustomTxtEdit::DoLinesDeleted(int FirstLine, int Count) {
  if (Count <= 0) return;
  for (int i = 0; i < FMarks->Count(); ++i) {
    TTxtEditMark* m = FMarks->Items(i);
    if (m->Line() >= FirstLine + Count) m->SetLine(m->Line() - Count);
    else if (m->Line() > FirstLine) m->SetLine(FirstLine);
  }
  for (TTxtEditPlugin* p : FPluginList) p->LinesDeleted(FirstLine, Count);
}

void TCustomTxtEdit::DoLinesInserted(int FirstLine, int Count) {
  if (Count <= 0) return;
  for (int i = 0; i < FMarks->Count(); ++i) {
    TTxtEditMark* m = FMarks->Items(i);
    // A mark on FirstLine itself moves down too, since the new lines come before it.
    if (m->Line() >= FirstLine) m->SetLine(m->Line() + Count);
  }
  for (TTxtEditPlugin* p : FPluginList) p->LinesInserted(FirstLine, Count);
}

// ---------------------------------------------------------------- bookmarks

void TCustomTxtEdit::PlaceBookmark(int Index, int X, int Y) {
  if (Index < 0 || Index > 9 || Y < 1 || Y > std::max(1, LineCount())) return;
  auto* mark = new TTxtEditMark();
  mark->SetLine(Y);
  mark->SetChar(X);
  mark->SetImageIndex(Index);
  mark->SetBookmarkIndex(Index);
  mark->SetVisible(true);
  mark->SetUseInternalImage(FBookMarkOptions->BookmarkImages() == nullptr);
  TTxtEditMark* passed = mark;
  try {
    // The handler may replace the mark or set it to null to refuse the bookmark. Until FMarks
    // takes the mark over, the one made here has to be deleted on each path that drops it.
    FirePlaceBookmark(passed);
  } catch (...) {
    delete mark;
    throw;
  }
  if (!passed) {
    delete mark;
    return;
  }
  if (passed != mark) delete mark;
  // The old bookmark of this number is removed only now, so a refused or failed placement leaves
  // it in place.
  if (FBookmarks[Index]) RemoveBookmark(Index);
  FBookmarks[Index] = passed;
  FMarks->Add(passed);
}

void TCustomTxtEdit::RemoveBookmark(int Index) {
  if (Index < 0 || Index > 9 || !FBookmarks[Index]) return;
  TTxtEditMark* mark = FBookmarks[Index];
  // The handler gets a copy of the pointer, so whatever it assigns has no effect on which mark is
  // removed.
  TTxtEditMark* passed = mark;
  FireClearBookmark(passed);
  FBookmarks[Index] = nullptr;
  FMarks->Remove(mark);
}

void TCustomTxtEdit::JumpToBookmark(int Index) {
  if (Index < 0 || Index > 9 || !FBookmarks[Index]) return;
  TTxtEditMark* m = FBookmarks[Index];
  // A mark whose line is not in the buffer is passed over, and caret and selection stay as they
  // are.
  if (m->Line() < 1 || m->Line() > LineCount()) return;
  PlaceCaret(false, TBufferCoord{m->Char(), m->Line()});
  MakeCaretVisibleCentred(!CaretInView());
  if (HasSelection()) InvalidateSelection();
  FSelectionAnchor = FSelectionFocus = GetCaretPos();
  AddStatusChanges({scSelection});
}

// X and Y are written only when the bookmark exists; on false they keep their values.
bool TCustomTxtEdit::GetBookmark(int Index, int& X, int& Y) const {
  TTxtEditMark* m = Bookmark(Index);
  if (!m) return false;
  X = m->Char();
  Y = m->Line();
  return true;
}
