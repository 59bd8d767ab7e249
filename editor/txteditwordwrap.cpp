/*
 * Cuts lines of expanded text into display rows and translates positions between lines and rows.
 * WrapLine does the cutting; RebuildMap runs it over the text, while the Note methods patch the
 * two arrays for the lines that changed and return the number of rows gained or lost. FLineRowEnds
 * holds running totals, so a change in one line's rows must also be added to the entries of the
 * lines after it. Methods that wrap read the editor's lines, so the text must be changed before
 * they are called. With no usable width nothing is mapped and positions pass through unchanged.
 */
#include "editor/txteditwordwrap.h"

#include <algorithm>

#include "editor/txtdbcs.h"

namespace {

// Arrays grow to the next multiple of their step above what is needed.
template <class V>
void GrowTo(V& v, std::size_t Needed, std::size_t Step) {
  if (v.capacity() < Needed) v.reserve((Needed / Step + 1) * Step);
}

}  // namespace

TTxtWordWrapPlugin::TTxtWordWrapPlugin(TCustomTxtEdit* Editor) : FEditor(Editor) {
  if (!Editor) throw Exception("Owner of TTxtWordWrapPlugin must be a TCustomTxtEdit");
  RebuildMap();
}

void TTxtWordWrapPlugin::Check(bool Condition, const char* What) const {
  if (!Condition) throw EAssertionFailed(AnsiString(What) + " (TxtEditWordWrap)");
}

int TTxtWordWrapPlugin::RowWidth(int Row) const {
  if (Row < 1 || Row > TotalRows()) throw EListError("List index out of bounds (" + std::to_string(Row) + ")");
  return FRowWidths[std::size_t(Row - 1)];
}

void TTxtWordWrapPlugin::WrapLine(const AnsiString& S, std::vector<int>& Rows) const {
  const auto* s = reinterpret_cast<const unsigned char*>(S.data());
  const int L = int(S.size()), M = FMaxRowWidth, m = FMinRowWidth;
  int q = 0;
  // A line of exactly M bytes still fits in one row. For "one two three" with M = 9 and m = 6, the
  // scan looks at bytes 9, 8 and 7, finds the space at 7 and cuts there: rows of 7 and 6, the
  // space opening the second. If it finds no cut character, the cut stays at M.
  while (q + M < L) {
    int cut = q + M;
    for (int p = q + M; p >= q + m + 1; --p)
      if (FCutChars[s[p]]) {
        cut = p;
        break;
      }
    // Find out whether the cut falls on the second byte of a double-byte
    // character: walk the characters from the row's start.
    int i = q;
    while (i < cut) i += int(txtdbcs::CharWidth(s, std::size_t(L), std::size_t(i)));
    // Overshooting means that cut lies inside a double-byte character, so the whole character
    // moves to the next row.
    if (i > cut) --cut;
    // A row holds at least one character, even one wider than the row.
    if (cut <= q) cut = q + int(txtdbcs::CharWidth(s, std::size_t(L), std::size_t(q)));
    Rows.push_back(cut - q);
    q = cut;
  }
  // An empty line still gets one row, of width 0, since the mapping needs a row for each line.
  // Nothing is left over when a last character wider than the row has just used up the text.
  if (q < L || L == 0) Rows.push_back(L - q);
}

std::vector<int> TTxtWordWrapPlugin::WrapText(const AnsiString& S) const {
  std::vector<int> rows;
  WrapLine(S, rows);
  return rows;
}

void TTxtWordWrapPlugin::RebuildMap() {
  FMaxRowWidth = FEditor->ColumnsInWindow();
  // With 80 columns this is 80 - 26 = 54, so WrapLine looks for a break at offsets 80 down to 55
  // from the row's start.
  FMinRowWidth = std::max(1, FMaxRowWidth - FMaxRowWidth / 3);
  TTxtCharSet ident;
  if (FEditor->Highlighter()) {
    ident = FEditor->Highlighter()->IdentifierChars();
  } else {
    for (int c = 33; c < 256; ++c) ident.set(std::size_t(c));
  }
  FCutChars = ~ident;
  FLineRowEnds.clear();
  FRowWidths.clear();
  FMappedLines = 0;
  TTxtEditStringList* lines = FEditor->Lines();
  const int n = lines->Count();
  if (n == 0 || FMaxRowWidth <= 0) {
    FLineRowEnds.shrink_to_fit();
    FRowWidths.shrink_to_fit();
    return;
  }
  GrowTo(FLineRowEnds, std::size_t(n), 256);
  const int skipFrom = std::clamp(FUnwrappedFrom, 0, n), skipTo = std::clamp(FUnwrappedTo, skipFrom, n);
  for (int i = 0; i < n; ++i) {
    if (i == skipFrom && skipTo > skipFrom) {
      // lines a later step wraps: one row each meanwhile
      const int base = int(FRowWidths.size());
      FRowWidths.insert(FRowWidths.end(), std::size_t(skipTo - skipFrom), FMaxRowWidth);
      for (int k = 1; i < skipTo; ++i, ++k) FLineRowEnds.push_back(base + k);
      if (i == n) break;
    }
    WrapLine(lines->ExpandedLine(i), FRowWidths);
    FLineRowEnds.push_back(int(FRowWidths.size()));
  }
  // Set last: until here FMappedLines is 0, so an exception while wrapping leaves an empty map
  // instead of a half-built one.
  FMappedLines = n;
}

void TTxtWordWrapPlugin::NoteWindowChanged() {
  if (FEditor->ColumnsInWindow() != FMaxRowWidth) RebuildMap();
}

int TTxtWordWrapPlugin::NoteLinesInserted(int Index, int Count) {
  if (FMaxRowWidth <= 0) return 0;
  Check(Count > 0 && Index >= 0 && Index <= FMappedLines, "NoteLinesInserted");
  // With row ends 2, 3 and a two-row line inserted at index 1, base is 2 and the new end is 4; the
  // old 3 moves to 5, giving 2, 4, 5.
  const int base = RowEnd(Index - 1);
  FScratch.clear();
  std::vector<int> ends(static_cast<std::size_t>(Count));
  TTxtEditStringList* lines = FEditor->Lines();
  for (int k = 0; k < Count; ++k) {
    WrapLine(lines->ExpandedLine(Index + k), FScratch);
    ends[std::size_t(k)] = base + int(FScratch.size());
  }
  const int added = int(FScratch.size());
  GrowTo(FRowWidths, FRowWidths.size() + std::size_t(added), 512);
  GrowTo(FLineRowEnds, FLineRowEnds.size() + std::size_t(Count), 256);
  FRowWidths.insert(FRowWidths.begin() + base, FScratch.begin(), FScratch.end());
  FLineRowEnds.insert(FLineRowEnds.begin() + Index, ends.begin(), ends.end());
  FMappedLines += Count;
  for (int j = Index + Count; j < FMappedLines; ++j) FLineRowEnds[std::size_t(j)] += added;
  return added;
}

int TTxtWordWrapPlugin::NoteLinesDeleted(int Index, int Count) {
  if (FMaxRowWidth <= 0) return 0;
  Check(Count > 0 && Index >= 0 && Index + Count <= FMappedLines, "NoteLinesDeleted");
  // Both bounds come from the old totals, so they must be read before anything is erased. The
  // result is a positive count of removed rows, where NoteLinesReplaced returns a signed
  // difference.
  const int first = RowEnd(Index - 1), last = RowEnd(Index + Count - 1);
  const int removed = last - first;
  FRowWidths.erase(FRowWidths.begin() + first, FRowWidths.begin() + last);
  FLineRowEnds.erase(FLineRowEnds.begin() + Index, FLineRowEnds.begin() + Index + Count);
  FMappedLines -= Count;
  for (int j = Index; j < FMappedLines; ++j) FLineRowEnds[std::size_t(j)] -= removed;
  return removed;
}

int TTxtWordWrapPlugin::NoteLinesReplaced(int Index, int Count) {
  if (FMaxRowWidth <= 0) return 0;
  Check(Count > 0 && Index >= 0 && Index + Count <= FMappedLines, "NoteLinesReplaced");
  if (Count == 1) return RewrapLine(Index);
  // the rows of all the lines are worked out first, then put in place at once
  const int first = RowEnd(Index - 1), oldEnd = RowEnd(Index + Count - 1);
  FScratch.clear();
  std::vector<int> ends(static_cast<std::size_t>(Count));
  TTxtEditStringList* lines = FEditor->Lines();
  for (int k = 0; k < Count; ++k) {
    WrapLine(lines->ExpandedLine(Index + k), FScratch);
    ends[std::size_t(k)] = first + int(FScratch.size());
  }
  // Room is made or removed at the end of the old rows, then the new widths are copied over the
  // whole span. When 5 rows become 3, diff is -2: the last two are erased and the other three
  // overwritten.
  const int diff = int(FScratch.size()) - (oldEnd - first);
  if (diff > 0) {
    GrowTo(FRowWidths, FRowWidths.size() + std::size_t(diff), 512);
    FRowWidths.insert(FRowWidths.begin() + oldEnd, std::size_t(diff), 0);
  } else if (diff < 0) {
    FRowWidths.erase(FRowWidths.begin() + oldEnd + diff, FRowWidths.begin() + oldEnd);
  }
  std::copy(FScratch.begin(), FScratch.end(), FRowWidths.begin() + first);
  std::copy(ends.begin(), ends.end(), FLineRowEnds.begin() + Index);
  if (diff != 0)
    for (int j = Index + Count; j < FMappedLines; ++j) FLineRowEnds[std::size_t(j)] += diff;
  return diff;
}

int TTxtWordWrapPlugin::NoteLinesInsertedUnwrapped(int Index, int Count) {
  if (FMaxRowWidth <= 0) return 0;
  Check(Count > 0 && Index >= 0 && Index <= FMappedLines, "NoteLinesInsertedUnwrapped");
  const int base = RowEnd(Index - 1);
  GrowTo(FRowWidths, FRowWidths.size() + std::size_t(Count), 512);
  GrowTo(FLineRowEnds, FLineRowEnds.size() + std::size_t(Count), 256);
  FRowWidths.insert(FRowWidths.begin() + base, std::size_t(Count), FMaxRowWidth);
  FLineRowEnds.insert(FLineRowEnds.begin() + Index, std::size_t(Count), 0);
  for (int k = 0; k < Count; ++k) FLineRowEnds[std::size_t(Index + k)] = base + k + 1;
  FMappedLines += Count;
  for (int j = Index + Count; j < FMappedLines; ++j) FLineRowEnds[std::size_t(j)] += Count;
  return Count;
}

int TTxtWordWrapPlugin::RewrapLine(int Index) {
  FScratch.clear();
  WrapLine(FEditor->Lines()->ExpandedLine(Index), FScratch);
  const int first = RowEnd(Index - 1);
  const int oldRows = RowEnd(Index) - first, newRows = int(FScratch.size());
  const int diff = newRows - oldRows;
  if (diff > 0) {
    GrowTo(FRowWidths, FRowWidths.size() + std::size_t(diff), 512);
    FRowWidths.insert(FRowWidths.begin() + first + oldRows, std::size_t(diff), 0);
  } else if (diff < 0) {
    FRowWidths.erase(FRowWidths.begin() + first + newRows, FRowWidths.begin() + first + oldRows);
  }
  // Starts at Index itself, unlike the loop in NoteLinesReplaced, because this line's own total
  // has not been updated yet.
  if (diff != 0)
    for (int j = Index; j < FMappedLines; ++j) FLineRowEnds[std::size_t(j)] += diff;
  std::copy(FScratch.begin(), FScratch.end(), FRowWidths.begin() + first);
  return diff;
}

TBufferCoord TTxtWordWrapPlugin::MapBufferToDisplay(const TBufferCoord& Pos) {
  Check(Pos.Char >= 1 && Pos.Line >= 1, "MapBufferToDisplay");
  if (Pos.Line > FMappedLines) return TBufferCoord{Pos.Char, TotalRows() + Pos.Line - FMappedLines};
  const int first = RowEnd(Pos.Line - 2), last = RowEnd(Pos.Line - 1);  // rows of the line, 0-based
  int before = 0;
  for (int r = first; r < last; ++r) {
    const int sum = before + FRowWidths[std::size_t(r)];
    // With rows of 7 and 6, column 7 stays on the first row and column 8 becomes column 1 of the
    // second.
    if (sum >= Pos.Char) return TBufferCoord{Pos.Char - before, r + 1};
    if (r == last - 1) return TBufferCoord{Pos.Char - before, r + 1};  // past the end of the line
    before = sum;
  }
  return TBufferCoord{Pos.Char, last};
}

TBufferCoord TTxtWordWrapPlugin::MapDisplayToBuffer(const TBufferCoord& Pos) {
  Check(Pos.Char >= 1 && Pos.Line >= 1, "MapDisplayToBuffer");
  const int total = TotalRows();
  if (Pos.Line > total) return TBufferCoord{Pos.Char, Pos.Line + FMappedLines - total};
  const int row = Pos.Line - 1;  // 0-based
  // The first total greater than row belongs to the line that holds it: with totals 2, 3, row 2
  // gives index 1. lower_bound would stop at the total equal to row, one line too early.
  auto it = std::upper_bound(FLineRowEnds.begin(), FLineRowEnds.begin() + FMappedLines, row);
  const int line = int(it - FLineRowEnds.begin());  // 0-based
  const int first = RowEnd(line - 1), last = RowEnd(line);
  const int width = FRowWidths[std::size_t(row)];
  int x = Pos.Char;
  // One column past a row that continues is allowed; it is the same text position as column 1 of
  // the next row. With rows of 7 and 6, column 30 on the first becomes 8.
  if (row < last - 1) x = std::min(x, width + 1);
  else x = std::min(x, FMaxRowWidth + 1);
  for (int r = first; r < row; ++r) x += FRowWidths[std::size_t(r)];
  return TBufferCoord{x, line + 1};
}
