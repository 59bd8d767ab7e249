// Caret, selection and navigation commands: horizontal and vertical steps,
// line start and end, pages, scrolling, word navigation over single-byte and
// double-byte characters, bracket matching, bookmarks, offsets.
#include <algorithm>
#include <bitset>
#include <climits>

#include "editor/txtdbcs.h"
#include "editor/txtedit.h"

namespace {

// The width of a display row; rows past the mapped text (the caret's line in
// an empty text, or a line not mapped yet) hold nothing.
int RowWidthOf(const ITxtEditBufferPlugin& Wrap, int Row) {
  return Row >= 1 && Row <= Wrap.TotalRows() ? Wrap.RowWidth(Row) : 0;
}

using TWordChars = std::bitset<256>;

// The layout of one line: which bytes begin double-byte characters.
struct NavLine {
  // A pointer into the caller's string, not a copy: the string must outlive this object and stay
  // unchanged while it is read. The callers keep the text in a named local for that reason.
  const unsigned char* s;
  int n;
  // Indexed from 0 while the methods take 1-based columns, so trail[c] describes column c + 1;
  // that is why IsLead looks there. For a line made of a single byte, a double-byte character and
  // a single byte the flags are 0 0 1 0: column 2 is a lead and column 3 a trail.
  std::vector<std::uint8_t> trail;
  explicit NavLine(const AnsiString& S) : s(reinterpret_cast<const unsigned char*>(S.data())), n(int(S.size())) {
    txtdbcs::MarkTrailBytes(s, std::size_t(n), trail);
  }
  // 1-based columns
  bool IsLead(int c) const { return c >= 1 && c < n && trail[std::size_t(c)] != 0; }
  bool IsTrail(int c) const { return c >= 1 && c <= n && trail[std::size_t(c - 1)] != 0; }
  bool IsDouble(int c) const { return IsLead(c) || IsTrail(c); }
  // Has no range check; callers must keep c within 1..n.
  unsigned char At(int c) const { return s[c - 1]; }
  // A trail column counts as width 1, so a walk by Width stays on character boundaries only if it
  // starts on one. The scans therefore begin at column 1 or step off a trail byte first.
  int Width(int c) const { return IsLead(c) ? 2 : 1; }
};

// First column >= C whose single-byte character is in (Word) or out of
// (!Word) the word class; double-byte characters are stepped over. 0 when none.
int NavScan(const NavLine& L, int C, const TWordChars& Words, bool Word) {
  if (C < 1) C = 1;
  if (L.IsTrail(C)) ++C;
  while (C <= L.n) {
    if (!L.IsDouble(C) && Words[L.At(C)] == Word) return C;
    C += L.Width(C);
  }
  return 0;
}

// Last column < C with the same test; 0 when none.
int NavScanBack(const NavLine& L, int C, const TWordChars& Words, bool Word) {
  int found = 0;
  // Walks forward by whole characters and keeps the latest hit, so it cannot stop on a second
  // byte. The cost grows with C, not with the distance to the hit.
  for (int i = 1; i < C && i <= L.n; i += L.Width(i))
    if (!L.IsDouble(i) && Words[L.At(i)] == Word) found = i;
  return found;
}

// First double-byte character at or after C; 0 when none.
int NavFirstDouble(const NavLine& L, int C) {
  if (C < 1) C = 1;
  // A C on a second byte moves to the next character, so the double-byte character that C lies in
  // is not reported.
  if (L.IsTrail(C)) ++C;
  for (int i = C; i <= L.n; i += L.Width(i))
    if (L.IsLead(i)) return i;
  return 0;
}

// Last double-byte character starting before C; 0 when none.
int NavLastDouble(const NavLine& L, int C) {
  int found = 0;
  for (int i = 1; i < C && i <= L.n; i += L.Width(i))
    if (L.IsLead(i)) found = i;
  return found;
}

// Each opening bracket stands at an even index with its closing partner right after it.
// MatchingBracketFrom derives both partner and direction from the index, so new pairs must keep
// this layout.
const char kBrackets[] = "()[]{}<>";

}  // namespace

// ---------------------------------------------------------------- word characters

static TWordChars NavWordChars(TTxtCustomHighlighter* H) {
  TWordChars w;
  if (H) {
    // With a highlighter its identifier characters decide, less its separators; the fixed set
    // below serves only when there is none.
    w = H->IdentifierChars() & ~H->WordSeparators;
    return w;
  }
  for (int c = '0'; c <= '9'; ++c) w.set(std::size_t(c));
  for (int c = 'A'; c <= 'Z'; ++c) w.set(std::size_t(c));
  for (int c = 'a'; c <= 'z'; ++c) w.set(std::size_t(c));
  w.set('_');
  // From 192 up, the three ranges leave out just 215 and 247, which therefore end a word.
  for (int c = 192; c <= 214; ++c) w.set(std::size_t(c));
  for (int c = 216; c <= 246; ++c) w.set(std::size_t(c));
  for (int c = 248; c <= 255; ++c) w.set(std::size_t(c));
  return w;
}

// Skips the rest of the word under Pos, then what separates it from the next one. In "ab cd"
// column 1 leads to the space at 3 and then to 4. A double-byte character is a stop of its own,
// and a line outside the text returns Pos unchanged.
TBufferCoord TCustomTxtEdit::FollowingWordStartFrom(const TBufferCoord& Pos) {
  if (Pos.Line < 1 || Pos.Line > LineCount()) return Pos;
  const TWordChars words = NavWordChars(FHighlighter);
  const AnsiString text = LineAt(Pos.Line);
  const NavLine L(text);
  int C = Pos.Char;
  // A column on the last character or beyond it goes on to the next line; on the last line Pos
  // comes back as it is.
  if (C < L.n) {
    // Starting at C + 1 passes over a double-byte character that begins at C, so the caret leaves
    // it instead of finding it again.
    const int x = NavFirstDouble(L, C + 1);
    if (C >= 1 && !L.IsDouble(C) && words[L.At(C)]) C = NavScan(L, C, words, false);
    // A 0 here means the word runs to the end of the line. NavScan would raise it to 1 and find
    // the first word of the line, behind the caret.
    if (C > 0) C = NavScan(L, C, words, true);
    // The nearer of the two stops wins, or the double-byte character alone when no further word
    // was found.
    if (x > 0 && (C == 0 || x < C)) C = x;
    if (C == 0) C = L.n + 1;
    return TBufferCoord{C, Pos.Line};
  }
  if (Pos.Line < LineCount()) {
    const AnsiString next = LineAt(Pos.Line + 1);
    const NavLine N(next);
    int w = NavScan(N, 1, words, true), d = NavFirstDouble(N, 1);
    // A 0 from either scan means not found and must not win the minimum. With neither, as on an
    // empty line, the result is column 1.
    int c = w == 0 ? d : d == 0 ? w : std::min(w, d);
    return TBufferCoord{c == 0 ? 1 : c, Pos.Line + 1};
  }
  return Pos;
}

// Judges by the character before Pos, so a position right behind a word still belongs to it. In
// "ab cd" column 3 gives 1 and column 5 gives 4. When no single-byte separator is found, 0 + 1
// yields the line start.
TBufferCoord TCustomTxtEdit::CurrentWordStartFrom(const TBufferCoord& Pos) {
  if (Pos.Line < 1 || Pos.Line > LineCount()) return Pos;
  const TWordChars words = NavWordChars(FHighlighter);
  const AnsiString text = LineAt(Pos.Line);
  const NavLine L(text);
  int C = std::min(Pos.Char, L.n + 1);
  if (C > 1 && !L.IsDouble(C - 1) && words[L.At(C - 1)]) C = NavScanBack(L, C, words, false) + 1;
  return TBufferCoord{C, Pos.Line};
}

TBufferCoord TCustomTxtEdit::CurrentWordEndFrom(const TBufferCoord& Pos) {
  if (Pos.Line < 1 || Pos.Line > LineCount()) return Pos;
  const TWordChars words = NavWordChars(FHighlighter);
  const AnsiString text = LineAt(Pos.Line);
  const NavLine L(text);
  int C = NavScan(L, Pos.Char, words, false);
  if (C == 0) C = L.n + 1;
  return TBufferCoord{C, Pos.Line};
}

// Steps back over separators to the last character of a word, then to that word's first character.
// In "ab cd" column 4 first finds 2, then 1; column 6 is already behind a word and gives 4. With
// only separators before Pos it goes to the end of the previous line, or to column 1 on the first
// line.
TBufferCoord TCustomTxtEdit::PrecedingWordStartFrom(const TBufferCoord& Pos) {
  if (Pos.Line < 1 || Pos.Line > LineCount()) return Pos;
  const TWordChars words = NavWordChars(FHighlighter);
  const AnsiString text = LineAt(Pos.Line);
  const NavLine L(text);
  int C = std::min(Pos.Char, L.n + 1);
  if (C > 1) {
    const int x = NavLastDouble(L, C);
    if (!L.IsDouble(C - 1) && !words[L.At(C - 1)]) C = NavScanBack(L, C, words, true);
    if (C > 0) C = NavScanBack(L, C, words, false) + 1;
    // A double-byte character that starts after the word found is nearer to Pos and becomes the
    // stop.
    if (x > 0 && (C == 0 || C < x)) C = x;
    if (C == 0) {
      if (Pos.Line > 1) return TBufferCoord{int(LineRef(Pos.Line - 1).size()) + 1, Pos.Line - 1};
      return TBufferCoord{1, Pos.Line};
    }
    return TBufferCoord{C, Pos.Line};
  }
  if (Pos.Line > 1) return TBufferCoord{int(LineRef(Pos.Line - 1).size()) + 1, Pos.Line - 1};
  return TBufferCoord{1, Pos.Line};
}

AnsiString TCustomTxtEdit::GetWordAtPos(const TBufferCoord& Pos) {
  const TBufferCoord s = CurrentWordStartFrom(Pos), e = CurrentWordEndFrom(Pos);
  // A line outside the text comes back unchanged from both searches, so the equal columns end the
  // method here, before LineAt is asked for that line. A position with no word before or at it
  // ends here too.
  if (s.Line != e.Line || s.Char >= e.Char) return AnsiString();
  const AnsiString line = LineAt(s.Line);
  return line.substr(std::size_t(s.Char - 1), std::size_t(e.Char - s.Char));
}

// ---------------------------------------------------------------- brackets and tokens

bool TCustomTxtEdit::TokenAttributeAt(const TBufferCoord& Pos, AnsiString& Token, TTxtHighlighterAttributes*& Attri) {
  int type = 0, start = 0;
  return TokenAttributeAt(Pos, Token, type, start, Attri);
}

// Scans the line again from its start until a token covers Pos, so each call costs up to a whole
// line and moves the highlighter's scan position. The outputs are cleared first, so a false result
// leaves them empty, null and 0.
bool TCustomTxtEdit::TokenAttributeAt(const TBufferCoord& Pos, AnsiString& Token, int& TokenType, int& Start,
                                      TTxtHighlighterAttributes*& Attri) {
  Token.clear();
  Attri = nullptr;
  TokenType = 0;
  Start = 0;
  if (!FHighlighter || Pos.Line < 1 || Pos.Line > LineCount()) return false;
  const AnsiString line = LineAt(Pos.Line);
  if (Pos.Char < 1 || Pos.Char > int(line.size())) return false;
  if (Pos.Line == 1) FHighlighter->ResetScanState();
  else FHighlighter->RestoreScanState(FLines->GetRangeState(Pos.Line - 2));
  FHighlighter->StartLine(line, Pos.Line - 1);
  while (!FHighlighter->AtLineEnd()) {
    const int start = FHighlighter->TokenStart();
    const AnsiString token = FHighlighter->TokenText();
    // TokenStart counts from 0 and Pos.Char from 1: a token at 2 with three characters covers
    // columns 3 to 5.
    if (Pos.Char >= start + 1 && Pos.Char < start + 1 + int(token.size())) {
      Token = token;
      Attri = FHighlighter->TokenAttribute();
      TokenType = FHighlighter->TokenKind();
      Start = start + 1;
      return true;
    }
    FHighlighter->NextToken();
  }
  return false;
}

// Walks away from the bracket at Pos, counting nesting across lines until its partner is found.
// Returns {0, 0} when Pos is not on a bracket or the text ends first.
TBufferCoord TCustomTxtEdit::MatchingBracketFrom(const TBufferCoord& Pos) {
  const TBufferCoord none{0, 0};
  if (Pos.Line < 1 || Pos.Line > LineCount()) return none;
  AnsiString text = LineAt(Pos.Line);
  {
    const NavLine L(text);
    if (Pos.Char < 1 || Pos.Char > L.n || L.IsDouble(Pos.Char)) return none;
  }
  const char* at = std::strchr(kBrackets, text[std::size_t(Pos.Char - 1)]);
  // strchr also finds the terminating zero of kBrackets when the text holds a zero byte; the
  // second test rejects that case.
  if (!at || !*at) return none;
  const int idx = int(at - kBrackets);
  const char same = kBrackets[idx];
  // Flipping the lowest bit swaps the neighbours of a pair: '[' at 2 and ']' at 3 lead to each
  // other.
  const char partner = kBrackets[idx ^ 1];
  const bool forward = (idx % 2) == 0;
  // occurrences inside strings and comments do not count
  auto excepted = [&](int Col, int Line) {
    if (!FHighlighter) return false;
    AnsiString tok;
    TTxtHighlighterAttributes* a = nullptr;
    if (!TokenAttributeAt(TBufferCoord{Col, Line}, tok, a) || !a) return false;
    return a == FHighlighter->DefaultAttribute(3) || a == FHighlighter->DefaultAttribute(0);
  };
  // Counts the starting bracket itself. For "(a(b))" from column 1 the level goes to 2 at column
  // 3, 1 at column 5 and 0 at column 6, which is the match.
  int level = 1;
  int line = Pos.Line;
  int col = Pos.Char;
  for (;;) {
    const NavLine L(text);
    if (forward) {
      int c = col + L.Width(col);
      if (col == 0) c = 1;
      for (; c <= L.n; c += L.Width(c)) {
        if (L.IsDouble(c)) continue;
        const char ch = char(L.At(c));
        if ((ch == same || ch == partner) && !excepted(c, line)) {
          level += ch == same ? 1 : -1;
          if (level == 0) return TBufferCoord{c, line};
        }
      }
      if (++line > LineCount()) return none;
      col = 0;
    } else {
      // the characters before col, last first
      std::vector<int> starts;
      // Character starts are gathered left to right, because the step width depends on the lead
      // byte, and then visited in reverse.
      for (int c = 1; c < col && c <= L.n; c += L.Width(c)) starts.push_back(c);
      for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        const int c = *it;
        if (L.IsDouble(c)) continue;
        const char ch = char(L.At(c));
        if ((ch == same || ch == partner) && !excepted(c, line)) {
          level += ch == same ? 1 : -1;
          if (level == 0) return TBufferCoord{c, line};
        }
      }
      if (--line < 1) return none;
      // Lets the next pass take the whole line, since only its length then bounds the walk.
      col = INT_MAX;
    }
    // Replaces the string that L points into, so L must not be used after this; the next pass
    // builds a new one.
    text = LineAt(line);
  }
}

TBufferCoord TCustomTxtEdit::MatchingBracket() { return MatchingBracketFrom(GetCaretPos()); }

void TCustomTxtEdit::JumpToMatchingBracket() {
  TBufferCoord p = MatchingBracket();
  // Without a match the caret goes to the start of the text.
  if (p.Char < 1 || p.Line < 1) p = TBufferCoord{1, 1};
  SetCaretXY(p);
}

// ---------------------------------------------------------------- offsets

int TCustomTxtEdit::PositionToOffset(const TBufferCoord& Pos) const {
  int off = 0;
  const int upto = std::min(Pos.Line, LineCount());
  // Each line break counts as two characters. With the lines "abc" and "de", position {2, 2} gives
  // 3 + 2 + 1 = 6, and OffsetToPosition turns 6 back into {2, 2}.
  for (int l = 1; l < upto; ++l) off += int(LineRef(l).size()) + 2;
  return off + Pos.Char - 1;
}

TBufferCoord TCustomTxtEdit::OffsetToPosition(int Index) const {
  int off = 0;
  for (int l = 1; l <= LineCount(); ++l) {
    const int len = int(LineRef(l).size()) + 2;
    // The break belongs to the line it ends: after "abc", offset 3 gives column 4 and offset 4
    // gives column 5 of the same line.
    if (off + len > Index) return TBufferCoord{Index - off + 1, l};
    off += len;
  }
  return TBufferCoord{1, LineCount() + 1};
}

void TCustomTxtEdit::SelectByLength(int N) {
  const TBufferCoord s = GetSelectionStart();
  const int target = PositionToOffset(s) + N;
  if (N < 0 && target >= 0) {
    // For a negative length the caret goes to the earlier end, while the two selection bounds are
    // still passed in text order.
    const TBufferCoord p = OffsetToPosition(target);
    PlaceCaretAndSelection(p, p, s);
    return;
  }
  TBufferCoord p;
  if (target < 0) {
    const int n = LineCount();
    p = n == 0 ? TBufferCoord{1, 1} : TBufferCoord{int(LineRef(n).size()) + 1, n};
  } else {
    p = OffsetToPosition(target);
  }
  PlaceCaretAndSelection(p, s, p);
}

// ---------------------------------------------------------------- caret steps

void TCustomTxtEdit::MoveCaretWithSelection(const TBufferCoord& Before, const TBufferCoord& After,
                                            bool SelectionCommand) {
  // A caret move ends the current undo group, so typing before and after it is undone separately.
  if (Has(eoGroupUndo) && FUndoList->HasItems()) FUndoList->PushGroupBreak();
  BeginPaintLock();
  try {
    if (SelectionCommand) {
      // Before serves as the fixed end only when a selection begins; an existing one keeps its
      // start and just its end moves.
      if (!HasSelection()) SetSelectionStart(Before);
      SetSelectionEnd(After);
    } else {
      SetSelectionStart(After);
    }
    MoveCaretTo(After);
  } catch (...) {
    // The lock must be released on this path as well, or the count of paint locks would stay
    // unbalanced.
    EndPaintLock();
    throw;
  }
  EndPaintLock();
}

void TCustomTxtEdit::StepCaretHorizontally(int DX, bool Sel) {
  if (FWordWrapPlugin) {
    const TBufferCoord d = TextPosToDisplayPos(GetCaretPos());
    // At a wrap, one text position can be shown after the end of a row or at the start of the
    // next. Moving left from the start of a continuation row only switches to the first form; text
    // position and selection stay as they are.
    if (DX <= 0 && FCaretX > 1 && d.Char == 1 && !FCaretAtWrapEnd) {
      FCaretAtWrapEnd = true;
      FKeptCaretColumn = GetDisplayX();
      FPrevRowEndedWrap = false;
      SetState(esCaretPending, true);
      PositionSystemCaret();
      return;
    }
    // The reverse switch: moving right from the end of a wrapped row first shows the same position
    // at the start of the next row.
    if (DX > 0 && FCaretAtWrapEnd) {
      FCaretAtWrapEnd = false;
      FKeptCaretColumn = GetDisplayX();
      PositionSystemCaret();
      return;
    }
  }
  const AnsiString line = LineText();
  const int len = int(line.size());
  TBufferCoord dst = GetCaretPos();
  // Only steps of exactly one column cross to a neighbouring line, and only without
  // eoScrollPastEol. Longer steps stay on the line and are limited below.
  if (!Has(eoScrollPastEol) && DX == -1 && FCaretX == 1 && FCaretY > 1) {
    dst = TBufferCoord{int(LineRef(FCaretY - 1).size()) + 1, FCaretY - 1};
  } else if (!Has(eoScrollPastEol) && DX == 1 && FCaretX > len && FCaretY < LineCount()) {
    dst = TBufferCoord{1, FCaretY + 1};
  } else {
    dst.Char = std::max(1, FCaretX + DX);
    if (DX > 0 && !Has(eoScrollPastEol)) dst.Char = std::min(dst.Char, len + 1);
    // Leaves a second byte in the direction of travel: left onto the character's first byte, right
    // past the whole character.
    if (IsTrailAt(line, dst.Char)) dst.Char += DX < 0 ? -1 : 1;
  }
  MoveCaretWithSelection(FSelectionAnchor, dst, Sel);
  if (FWordWrapPlugin && DX > 0 && FCaretX <= int(LineText().size())) {
    const TBufferCoord d = TextPosToDisplayPos(GetCaretPos());
    // Having arrived at a wrap by moving right, the caret is shown at the end of the row it came
    // along rather than at the start of the next.
    if (d.Char == 1 && d.Line != FirstRowOfLine(FCaretY)) {
      FCaretAtWrapEnd = true;
      PositionSystemCaret();
    } else if (d.Char > FColumnsInWindow + 1) {
      FCaretAtWrapEnd = false;
      PositionSystemCaret();
    }
  }
}

void TCustomTxtEdit::StepCaretVertically(int DY, bool Sel) {
  const TBufferCoord d = GetDisplayCaret();
  const int rows = std::max(1, DisplayRowCount());
  // Works in display rows, so a wrapped line takes several steps. The clamp turns a step of -5
  // from row 3 into row 1.
  TBufferCoord target{d.Char, ClampInt(d.Line + DY, 1, rows)};
  const bool rowChanged = target.Line != d.Line;
  if (rowChanged && Has(eoKeepCaretX)) target.Char = FKeptCaretColumn;
  TBufferCoord dst = DisplayPosToTextPos(target);
  if (rowChanged) {
    // Gives back the column that the previous vertical step took away. With eoKeepCaretX this is
    // not needed, as the kept column is used instead.
    if (FPrevRowEndedWrap && !Has(eoKeepCaretX)) ++dst.Char;
    // a column on a second byte moves back; the next vertical step then makes up for it
    const AnsiString line = LineAt(dst.Line);
    if (IsTrailAt(line, dst.Char)) {
      --dst.Char;
      // Records that the column was moved back by one: if column 6 was a second byte, the caret
      // goes to 5 and the next step starts again from 6.
      FPrevRowEndedWrap = true;
    } else {
      FPrevRowEndedWrap = false;
    }
  }
  // Both values are written back after the move, so whatever the move sets in them does not
  // disturb a run of vertical steps.
  const int kept = FKeptCaretColumn;
  const bool prev = FPrevRowEndedWrap;
  BeginPaintLock();
  try {
    MoveCaretWithSelection(FSelectionAnchor, dst, Sel);
    if (FWordWrapPlugin) {
      const TBufferCoord shown = TextPosToDisplayPos(GetCaretPos());
      // The position reached is also the start of another row; the flag keeps the caret on the row
      // that was asked for.
      FCaretAtWrapEnd = shown.Char == 1 && shown.Line != target.Line;
    }
  } catch (...) {
    EndPaintLock();
    throw;
  }
  EndPaintLock();
  FKeptCaretColumn = kept;
  FPrevRowEndedWrap = prev;
}

// ---------------------------------------------------------------- caret commands

void TCustomTxtEdit::LineStartTarget(bool Sel) {
  const AnsiString line = LineText();
  const int len = int(line.size());
  const TBufferCoord d = GetDisplayCaret();
  const bool onFirstRow = !FWordWrapPlugin || d.Line == FirstRowOfLine(FCaretY);
  int a = 1;
  if (Has(eoEnhanceHomeKey) && onFirstRow) {
    int to = len;
    if (FWordWrapPlugin)  // only the caret's row counts
      to = std::min(to, DisplayPosToTextPos(TBufferCoord{RowWidthOf(*FWordWrapPlugin, d.Line) + 1, d.Line}).Char - 1);
    // Stands when the examined part holds only blanks, making the end of the line the target.
    a = len + 1;
    for (int i = 1; i <= to; ++i)
      if (line[std::size_t(i - 1)] != ' ' && line[std::size_t(i - 1)] != '\t') {
        a = i;
        break;
      }
    // Toggles between the first non-blank and column 1. With four leading spaces the caret goes
    // from 9 to 5, from 5 to 1 and from 1 back to 5.
    if (a >= FCaretX && FCaretX != 1) a = 1;
  }
  TBufferCoord target{a, FCaretY};
  // Keeps the target in the caret's own row: on a continuation row a is still 1, which becomes the
  // first character of that row.
  if (FWordWrapPlugin) target = DisplayPosToTextPos(TBufferCoord{TextPosToDisplayPos(target).Char, d.Line});
  MoveCaretWithSelection(GetCaretPos(), target, Sel);
}

void TCustomTxtEdit::LineEndTarget(bool Sel) {
  const AnsiString line = LineText();
  const int full = int(line.size());
  int trimmed = full;
  while (trimmed > 0 && (line[std::size_t(trimmed - 1)] == ' ' || line[std::size_t(trimmed - 1)] == '\t')) --trimmed;
  if (!FWordWrapPlugin) {
    int e = full;
    if (Has(eoEnhanceEndKey)) {
      e = trimmed;
      // A second press goes on to the real end: for "ab" followed by two spaces the caret goes to
      // 3, then to 5.
      if (FCaretX == e + 1) e = full;
    }
    MoveCaretWithSelection(GetCaretPos(), TBufferCoord{e + 1, FCaretY}, Sel);
    return;
  }
  const TBufferCoord d = GetDisplayCaret();
  const int lastRow = FCaretY < LineCount() ? FirstRowOfLine(FCaretY + 1) - 1 : DisplayRowCount();
  int col;
  // the last row of the line that holds text
  int lastTextRow = lastRow;
  while (lastTextRow > FirstRowOfLine(FCaretY) && RowWidthOf(*FWordWrapPlugin, lastTextRow) == 0) --lastTextRow;
  if (Has(eoEnhanceEndKey) && d.Line == lastTextRow) {
    const int rowStart = DisplayPosToTextPos(TBufferCoord{1, d.Line}).Char;
    // Does not let the trimmed end fall before this row, which would otherwise happen when the row
    // holds only trailing blanks.
    int e = std::max(trimmed, rowStart - 1);
    if (FCaretX == e + 1) e = full;
    col = TextPosToDisplayPos(TBufferCoord{e + 1, FCaretY}).Char;
  } else {
    col = RowWidthOf(*FWordWrapPlugin, d.Line) + 1;
  }
  col = std::min(col, FColumnsInWindow + 1);
  const TBufferCoord target = DisplayPosToTextPos(TBufferCoord{col, d.Line});
  MoveCaretWithSelection(GetCaretPos(), target, Sel);
  const TBufferCoord shown = TextPosToDisplayPos(GetCaretPos());
  // The position after the last character of a wrapped row is also the start of the next row, so
  // the flag is needed to show the caret where End was pressed.
  if (shown.Line != d.Line && shown.Char == 1) {
    FCaretAtWrapEnd = true;
    PositionSystemCaret();
  }
}

void TCustomTxtEdit::ScrollCommand(TTxtEditorCommand Command) {
  const TBufferCoord d = GetDisplayCaret();
  switch (Command) {
    case ecScrollUp:
    case ecScrollDown: {
      // With the caret's row out of view, the command only brings the caret back into view and
      // does not scroll by a row.
      if (d.Line < FTopLine || d.Line >= FTopLine + FRowsInWindow) {
        MakeCaretVisible();
        break;
      }
      if (Command == ecScrollUp) {
        SetTopLine(FTopLine - 1);
        // Uses the top row actually in effect after the scroll. With 20 rows and a new top of 10
        // the last row is 29, so a caret on row 30 is moved up by one.
        const int last = FTopLine + FRowsInWindow - 1;
        if (d.Line > last) StepCaretVertically(last - d.Line, false);
      } else {
        SetTopLine(FTopLine + 1);
        if (d.Line < FTopLine) StepCaretVertically(FTopLine - d.Line, false);
      }
      MakeCaretVisible();
      break;
    }
    case ecScrollLeft: SetLeftChar(FLeftChar - 1); break;
    case ecScrollRight: SetLeftChar(FLeftChar + 1); break;
    default: break;
  }
  if (HandleAllocated()) ::UpdateWindow(Handle());
}

// Data may carry a position; without it the caret's is used. Setting a bookmark again on its own
// line removes it, and on another line moves it there.
void TCustomTxtEdit::SetMarkerCommand(int Index, void* Data) {
  const TBufferCoord pos = Data ? *static_cast<TBufferCoord*>(Data) : GetCaretPos();
  if (TTxtEditMark* m = Bookmark(Index)) {
    // Must be read before RemoveBookmark, after which m is no longer used.
    const bool otherLine = m->Line() != pos.Line;
    RemoveBookmark(Index);
    if (otherLine) PlaceBookmark(Index, pos.Char, pos.Line);
  } else {
    PlaceBookmark(Index, pos.Char, pos.Line);
  }
}

void TCustomTxtEdit::CaretCommand(TTxtEditorCommand Command, void* Data) {
  const bool sel = Command >= ecSelLeft && Command <= ecSelGotoXY;
  // Each selecting command must stay exactly 100 above its plain counterpart in the enumeration,
  // since one switch serves both.
  const TTxtEditorCommand plain = sel ? TTxtEditorCommand(Command - 100) : Command;
  bool update = false;
  switch (plain) {
    case ecLeft: StepCaretHorizontally(-1, sel); break;
    case ecRight: StepCaretHorizontally(1, sel); break;
    case ecUp:
      StepCaretVertically(-1, sel);
      update = true;
      break;
    case ecDown:
      StepCaretVertically(1, sel);
      update = true;
      break;
    case ecWordLeft: MoveCaretWithSelection(GetCaretPos(), PrecedingWordStart(), sel); break;
    case ecWordRight: MoveCaretWithSelection(GetCaretPos(), FollowingWordStart(), sel); break;
    case ecLineStart: LineStartTarget(sel); break;
    case ecLineEnd: LineEndTarget(sel); break;
    case ecPageUp:
    case ecPageDown: {
      int n = FRowsInWindow;
      // With 20 rows and both options set, a page is 20 / 2 - 1 = 9 rows.
      if (Has(eoHalfPageScroll)) n >>= 1;
      if (Has(eoScrollByOneLess)) --n;
      if (plain == ecPageUp) n = -n;
      // Window and caret move by the same number of rows, so the caret keeps its place in the
      // window unless the start or end of the text limits one of them.
      SetTopLine(FTopLine + n);
      StepCaretVertically(n, sel);
      update = true;
      break;
    }
    case ecPageLeft: StepCaretHorizontally(-FColumnsInWindow, sel); break;
    case ecPageRight: StepCaretHorizontally(FColumnsInWindow, sel); break;
    case ecPageTop:
    case ecPageBottom: {
      const int row = plain == ecPageTop ? FTopLine : FTopLine + FRowsInWindow - 1;
      const TBufferCoord target =
          DisplayPosToTextPos(TBufferCoord{GetDisplayX(), ClampInt(row, 1, std::max(1, DisplayRowCount()))});
      MoveCaretWithSelection(GetCaretPos(), target, sel);
      update = true;
      break;
    }
    case ecEditorTop:
      MoveCaretWithSelection(GetCaretPos(), TBufferCoord{1, 1}, sel);
      update = true;
      break;
    case ecEditorBottom: {
      const int n = LineCount();
      MoveCaretWithSelection(GetCaretPos(), TBufferCoord{int(LineRef(n).size()) + 1, std::max(n, 1)}, sel);
      update = true;
      break;
    }
    case ecGotoXY:
      if (!Data) return;
      MoveCaretWithSelection(GetCaretPos(), *static_cast<TBufferCoord*>(Data), sel);
      update = true;
      break;
    default: break;
  }
  // Paints vertical moves at once instead of waiting for the next paint message, provided the
  // window exists.
  if (update && HandleAllocated()) ::UpdateWindow(Handle());
}
