// The command pipeline and the commands that change the text, with the undo
// records each makes; undo and redo replay and the saved state.
#include <algorithm>
#include <climits>
#include <cstring>

#include "editor/txtdbcs.h"
#include "editor/txtedit.h"
#include "platform/rtl/strings.h"

namespace {

bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }

// An empty string has no non-blank character either, so the answer for it is false, and TabCommand
// then treats a caret at the very start of a line as standing in the indent.
bool HasNonBlank(const AnsiString& S) {
  for (char c : S)
    if (!IsBlankChar(c)) return true;
  return false;
}

// Breaks at CR, LF or CRLF and keeps empty pieces, so "a\r\n\r\nb" gives "a", "" and "b". The
// replay of unindent records relies on both: piece k belongs to the k-th line of the block. The
// result holds at least one piece, even for empty text, which lets callers use back() without a
// test.
std::vector<AnsiString> SplitCommandPieces(const AnsiString& Text) {
  std::vector<AnsiString> pieces;
  std::size_t start = 0, i = 0;
  while (i < Text.size()) {
    if (Text[i] == '\r' || Text[i] == '\n') {
      pieces.push_back(Text.substr(start, i - start));
      // Steps onto the LF of a CRLF pair, so that the increment on the next line passes both bytes
      // and the pair counts as one break.
      if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  pieces.push_back(Text.substr(start));
  return pieces;
}

// Turns eoScrollPastEol on for a scope and puts it back as it was.
struct PastEolScope {
  TTxtEditorOptions& Options;
  bool Was;
  // Was is initialised before the body switches the option on, so it holds the caller's setting.
  // Scopes can therefore nest: an inner one finds the option already on and leaves it on when it
  // ends.
  explicit PastEolScope(TTxtEditorOptions& O) : Options(O), Was(O.Contains(eoScrollPastEol)) { Options << eoScrollPastEol; }
  ~PastEolScope() {
    if (!Was) Options >> eoScrollPastEol;
  }
};

// Toggles the case of each character: those whose upper case is themselves
// become lower case, the others upper case; double-byte characters stay.
AnsiString ToggleCaseText(const AnsiString& S) {
  AnsiString r = S;
  const auto* p = reinterpret_cast<const unsigned char*>(S.data());
  for (std::size_t i = 0; i < S.size();) {
    // The second byte of a double-byte character can have the value of an ASCII letter. Changing
    // its case would make another character of the pair, so both bytes are stepped over.
    if (txtdbcs::PairAt(p, S.size(), i)) {
      i += 2;
      continue;
    }
    const AnsiString one(1, S[i]);
    const AnsiString up = AnsiUpperCase(one);
    // A character without case, such as '7', equals its own upper case and then its own lower case
    // too, so it comes out unchanged. The length of the text stays the same.
    r[i] = up == one ? AnsiLowerCase(one)[0] : up[0];
    ++i;
  }
  return r;
}

// Commands that change the text.
bool IsEditingCommand(TTxtEditorCommand Command) {
  // The tests are ranges over the numeric values of the commands. A new constant placed inside a
  // range counts as an editing command at once: it is refused during a large paste and in
  // read-only text.
  return (Command >= ecDeleteLastChar && Command <= ecChar) || Command == ecImeStr || Command == ecString ||
         Command == ecUndo || Command == ecRedo || Command == ecCut || Command == ecPaste ||
         (Command >= ecBlockIndent && Command <= ecShiftTab) ||
         (Command >= ecUpperCase && Command <= ecToggleCaseBlock && Command != 624);
}

}  // namespace

// ---------------------------------------------------------------- pipeline

void TCustomTxtEdit::AddCommandHook(const THookedCommandEvent& Handler, void* HandlerData) {
  if (!Handler) return;
  // A handler is entered at most once. Adding it again changes nothing, and the HandlerData of the
  // second call is dropped.
  for (const HookEntry& e : FCommandHooks)
    if (e.Handler == Handler) return;
  FCommandHooks.push_back(HookEntry{Handler, HandlerData});
}

// Stops after the first match, which is enough because AddCommandHook lets in no duplicates. An
// unknown or empty handler is ignored.
void TCustomTxtEdit::RemoveCommandHook(const THookedCommandEvent& Handler) {
  if (!Handler) return;
  for (int i = int(FCommandHooks.size()) - 1; i >= 0; --i)
    if (FCommandHooks[std::size_t(i)].Handler == Handler) {
      FCommandHooks.erase(FCommandHooks.begin() + i);
      return;
    }
}

void TCustomTxtEdit::RunCommandHooks(bool AfterProcessing, TTxtEditorCommand& Command, char& AChar, void* Data) {
  // One flag goes through the hooks in turn. A hook is still called after an earlier one has set
  // it, and the value left by the last hook decides whether Command becomes ecNone.
  bool handled = false;
  const std::vector<HookEntry> hooks = FCommandHooks;  // handlers may unhook themselves
  for (const HookEntry& e : hooks) e.Handler(this, AfterProcessing, handled, Command, AChar, Data, e.Data);
  if (handled) Command = ecNone;
}

void TCustomTxtEdit::RunCommand(TTxtEditorCommand Command, char AChar, void* Data) {
  // while a large paste goes on, nothing else edits the text: the key beeps
  if (FPasteJob && IsEditingCommand(Command)) {
    MessageBeep(MB_OK);
    return;
  }
  // The stages run in a fixed order: the event, the hooks before, the command itself, the hooks
  // after, the final event. Command is tested again before each stage because an earlier one may
  // have turned it into ecNone. Commands from ecUserFirst upwards have no built-in action and
  // reach only the hooks and events. The final event is fired even for ecNone.
  FireProcessCommand(Command, AChar, Data);
  if (Command != ecNone) RunCommandHooks(false, Command, AChar, Data);
  if (Command != ecNone && Command < ecUserFirst) PerformCommand(Command, AChar, Data);
  if (Command != ecNone) RunCommandHooks(true, Command, AChar, Data);
  FireCommandProcessed(Command, AChar, Data);
}

void TCustomTxtEdit::PerformCommand(TTxtEditorCommand Command, char AChar, void* Data) {
  // The lock is released on both ways out, by hand in the handler and after it. A return added
  // inside the try block would leave painting locked.
  BeginPaintLock();
  try {
    if ((Command >= ecLeft && Command <= ecGotoXY) || (Command >= ecSelLeft && Command <= ecSelGotoXY)) {
      CaretCommand(Command, Data);
    } else if (Command == ecSelWord) {
      SelectWordAtCaret();
    } else if (Command == ecSelectAll) {
      SelectAll();
    } else if (Command == ecCopy) {
      CopyToClipboard();
    } else if (Command >= ecScrollUp && Command <= ecScrollRight) {
      ScrollCommand(Command);
    } else if (Command == ecInsertMode || Command == ecOverwriteMode || Command == ecToggleMode) {
      SetInsertMode(Command == ecInsertMode ? true : Command == ecOverwriteMode ? false : !FInsertMode);
    } else if (Command == ecNormalSelect || Command == ecColumnSelect || Command == ecLineSelect) {
      SetSelectionMode(Command == ecNormalSelect ? smNormal : Command == ecColumnSelect ? smColumn : smLine);
    } else if (Command == ecMatchBracket) {
      JumpToMatchingBracket();
    } else if (Command >= ecGotoMarker0 && Command <= ecGotoMarker9) {
      // The bookmark number is the distance from ecGotoMarker0, so the ten constants must stay
      // consecutive. With the keys disabled the command is dropped without a jump.
      if (FBookMarkOptions->EnableKeys()) JumpToBookmark(Command - ecGotoMarker0);
    } else if (Command >= ecSetMarker0 && Command <= ecSetMarker9) {
      if (FBookMarkOptions->EnableKeys()) SetMarkerCommand(Command - ecSetMarker0, Data);
    } else if (Command == ecContextHelp) {
      if (OnContextHelp) OnContextHelp(this, WordAtCaret());
    } else if (IsEditingCommand(Command) && Command != ecString) {
      // The one read-only test for editing commands that come down the pipeline. The methods
      // behind EditCommand, apart from Undo and Redo, do not test it themselves, so a direct call
      // to one of them goes past it.
      if (!GetReadOnly()) EditCommand(Command, AChar, Data);
    }
  } catch (...) {
    EndPaintLock();
    throw;
  }
  EndPaintLock();
}

void TCustomTxtEdit::EditCommand(TTxtEditorCommand Command, char AChar, void* Data) {
  const bool transient = (Command >= ecDeleteLastChar && Command <= ecDeleteLine) || Command == ecChar;
  if (transient) FirePaintTransient(ttBefore);
  // undo and redo replay records; every other command is one edit
  const bool edit = Command != ecUndo && Command != ecRedo;
  // BeginEdit and EndEdit bracket the whole command, however many lines it stores. EndEdit has to
  // run before the selection is collapsed below, since trimming at the end of the edit can still
  // change the line the caret is on.
  if (edit) BeginEdit();
  try {
    EditCommandBody(Command, AChar, Data);
  } catch (...) {
    if (edit) EndEdit();
    throw;
  }
  if (edit) EndEdit();
  // these commands leave no selection: one that the caret moved away from
  // would otherwise be taken for the start of the next insertion
  if ((Command >= ecDeleteLastChar && Command <= ecChar) || Command == ecImeStr || Command == ecCut ||
      Command == ecPaste)
    CollapseSelectionAtCaret();
  if (transient) FirePaintTransient(ttAfter);
}

void TCustomTxtEdit::EditCommandBody(TTxtEditorCommand Command, char AChar, void* Data) {
  switch (Command) {
    case ecDeleteLastChar: DeleteLastChar(); break;
    case ecDeleteChar: DeleteChar(); break;
    case ecDeleteWord: DeleteWordOrEol(false); break;
    case ecDeleteEOL: DeleteWordOrEol(true); break;
    case ecDeleteLastWord: DeleteLastWordOrBol(false); break;
    case ecDeleteBOL: DeleteLastWordOrBol(true); break;
    case ecDeleteLine: DeleteLine(); break;
    case ecClearAll: ClearAll(); break;
    case ecLineBreak: InsertLineBreak(true); break;
    case ecInsertLine: InsertLineBreak(false); break;
    case ecChar: TypeChar(AChar); break;
    case ecImeStr:
      if (Data) InsertImeString(static_cast<const char*>(Data));
      break;
    case ecUndo: Undo(); break;
    case ecRedo: Redo(); break;
    case ecCut:
      if (HasSelection()) CutToClipboard();
      break;
    case ecPaste: PasteFromClipboard(); break;
    case ecBlockIndent: BlockIndent(); break;
    case ecBlockUnindent: BlockUnindent(); break;
    case ecTab: TabCommand(); break;
    case ecShiftTab: ShiftTabCommand(); break;
    // An editing command without a case of its own above ends up here, and CaseCommand turns any
    // it doesn't know into title case. Whoever widens IsEditingCommand must add a case to this
    // switch as well.
    default: CaseCommand(Command); break;
  }
}

// ---------------------------------------------------------------- replacing

void TCustomTxtEdit::ReplaceSelection(const AnsiString& Text) {
  // The deletion is recorded first and the insertion second, both in one group. Undo therefore
  // meets the insertion first and finds its deletion right below it, the pair that
  // ReplacedDeletionOnTop looks for.
  BeginUndoGroup();
  BeginEdit();
  try {
    if (HasSelection()) {
      // Has to come before SetSelText, while the text to be recorded is still in the lines.
      RecordSelectionDeletion(false);
    } else {
      // the text goes in at the caret, wherever an empty selection was left
      FActiveSelectionMode = FSelectionMode;
      FSelectionAnchor = FSelectionFocus = GetCaretPos();
    }
    // Both ends are read before either field is written, because the start and end are worked out
    // from the anchor and focus. Afterwards the anchor is the earlier end, whichever way the user
    // selected.
    const TBufferCoord s = GetSelectionStart(), e = GetSelectionEnd();
    FSelectionAnchor = s;
    FSelectionFocus = e;
    SetSelText(Text);
    // a column insertion records its own pieces
    if (!Text.empty() && FActiveSelectionMode != smColumn) RecordInsertion(urInsert);
  } catch (...) {
    EndEdit();
    EndUndoGroup();
    throw;
  }
  EndEdit();  // inside the group: trimmed blanks belong to the step
  EndUndoGroup();
}

void TCustomTxtEdit::ReplaceAllText(const AnsiString& Text) {
  TBufferCoord caret = GetCaretPos();
  ++FReplayDepth;  // stored as given, as a replay stores it
  // a step of its own: neither the edit before nor the one after joins it
  if (Has(eoGroupUndo) && FUndoList->HasItems()) FUndoList->PushGroupBreak();
  BeginUndoGroup();
  try {
    SelectAll();
    // In column mode ReplaceSelection would leave the insertion unrecorded, so the mode is forced
    // to normal after SelectAll.
    FActiveSelectionMode = smNormal;
    ReplaceSelection(Text);
  } catch (...) {
    EndUndoGroup();
    --FReplayDepth;
    throw;
  }
  EndUndoGroup();
  --FReplayDepth;
  if (Has(eoGroupUndo) && FUndoList->HasItems()) FUndoList->PushGroupBreak();
  caret.Line = ClampInt(caret.Line, 1, std::max(1, LineCount()));
  caret.Char = ClampInt(caret.Char, 1, int(LineAt(caret.Line).size()) + 1);
  SetCaretAndCollapse(caret);
}

void TCustomTxtEdit::DeleteSelectionByKey() {
  BeginUndoGroup();  // a column block is one record per line
  try {
    // There is no test for a selection here: DeleteLastChar and DeleteChar call this only after
    // HasSelection. The record is made before the text is removed, since it needs that text.
    RecordSelectionDeletion(true);
    SetSelText(AnsiString());
  } catch (...) {
    EndUndoGroup();
    throw;
  }
  EndUndoGroup();
}

void TCustomTxtEdit::ClearAll() {
  FLines->Clear();
  FMarks->Clear();
  // The bookmark slots are plain pointers into FMarks. They are reset along with it so that none
  // refers to a mark that is gone.
  for (TTxtEditMark*& b : FBookmarks) b = nullptr;
  // Clearing the text cannot be undone. The history goes before SetModified, so that a save point
  // set there belongs to the emptied list and no group break is pushed.
  ClearUndoHistory();
  SetModified(false);
}

// ---------------------------------------------------------------- deletion

void TCustomTxtEdit::DeleteLastChar() {
  // After the selection there are four cases: the caret past the line's end, in column 1, behind
  // an ordinary character, or exactly at the end of the leading blanks. Each moves the caret to
  // where the deletion begins and leaves the deleted text in removed, so that one record at the
  // end serves them all.
  if (HasSelection()) {
    DeleteSelectionByKey();
    return;
  }
  const AnsiString T = LineText();
  const int L = int(T.size());
  // a caret left on the second byte of a character deletes the whole character
  if (IsTrailAt(T, FCaretX)) {
    // With a pair in columns 3 and 4 and the caret in 4, the caret first goes to 5. The deletion
    // below then takes two bytes from column 3. P is read after this step, so the record ends
    // behind the whole character.
    ++FCaretX;
    FStatusChanges << scCaretX;
  }
  const TBufferCoord P = GetCaretPos();
  AnsiString removed;
  if (FCaretX > L + 1) {
    int x;
    if (Has(eoSmartTabDelete) && L == 0) {
      // On an empty line the caret goes back to the nearest smaller indent above. With the caret
      // in column 9, v is 8; lines above indented by 8 and then 4 give b = 4, so the caret lands
      // in column 5. With no such line it goes to column 1. No text is removed.
      const int v = FCaretX - 1;
      int b = 0;
      if (v > 0)
        for (int y = FCaretY - 1; y >= 1; --y) {
          const int n = LeadingBlankCount(LineAt(y), Has(eoTrimTrailingSpaces));
          if (n < v) {
            b = n;
            break;
          }
        }
      x = b + 1;
    } else if (Has(eoSmartTabDelete)) {
      x = L + 1;
    } else {
      x = FCaretX - 1;
    }
    FCaretX = x;
    FStatusChanges << scCaretX;
    SetState(esCaretPending, true);
  } else if (FCaretX == 1) {
    if (FCaretY == 1) return;
    const int y = FCaretY;
    const AnsiString prev = LineAt(y - 1);
    FLines->BeginUpdate();
    try {
      // The caret leaves line y before that line is deleted, and lands at the seam, just after the
      // old text of the line above. For y = 5 the calls below delete index 4 and store the joined
      // text at index 3, as FLines counts from 0.
      FCaretX = int(prev.size()) + 1;
      FCaretY = y - 1;
      FStatusChanges << scCaretX << scCaretY;
      FLines->Delete(y - 1);
      DoLinesDeleted(y - 1, 1);
      FLines->Put(y - 2, TextToStore(y - 1, prev + T));
    } catch (...) {
      FLines->EndUpdate();
      throw;
    }
    FLines->EndUpdate();
    removed = "\r\n";
  } else if (!(IsBlankChar(T[std::size_t(FCaretX - 2)]) && FCaretX - 1 == LeadingBlankCount(T, false))) {
    // Blanks come here too, unless the caret is exactly at the end of the leading blanks. With
    // four leading blanks a caret in column 3 deletes one blank here, while a caret in column 5
    // goes to the branch below and takes a whole indent step.
    const int n = IsTrailAt(T, FCaretX - 1) ? 2 : 1;
    AnsiString after = T;
    removed = after.substr(std::size_t(FCaretX - 1 - n), std::size_t(n));
    after.erase(std::size_t(FCaretX - 1 - n), std::size_t(n));
    const int newX = FCaretX - n;
    StoreLine(FCaretY, after);
    FCaretX = newX;
    if (Has(eoTrimTrailingSpaces) && after.find('\t') != AnsiString::npos) {
      // StoreLine may have trimmed blanks, and a tab among them fills several screen columns with
      // one character. The difference in screen columns is added to the caret so that it stays
      // where the user saw it. Spaces need no such correction, hence the test for a tab.
      const AnsiString stored = LineText();
      if (stored.size() < after.size()) {
        PastEolScope scope(FOptions);
        FCaretX += CharIndexToColumn(newX, FTabWidth, after) - CharIndexToColumn(newX, FTabWidth, stored);
      }
    }
    FStatusChanges << scCaretX;
    SetState(esCaretPending, true);
  } else {
    int count;
    if (Has(eoSmartTabDelete)) {
      // The step goes back to the nearest smaller indent above: with 8 leading blanks and lines
      // above indented by 8 and then 4, four characters go. If no line above has fewer, the whole
      // indent is removed.
      const int s1 = LeadingBlankCount(T, false);
      int s2 = 0;
      for (int y = FCaretY - 1; y >= 1; --y) {
        const int n = LeadingBlankCount(LineAt(y), false);
        if (n < s1) {
          s2 = n;
          break;
        }
      }
      count = s1 - s2;
    } else {
      const int d = GetDisplayX();
      // k is the number of screen columns back to the previous tab stop. For a tab width of 4,
      // display column 7 gives 2; column 9 stands on a stop itself, where the remainder is 0, and
      // gives a full 4.
      int k = (d - 1) % FTabWidth;
      if (k == 0) k = FTabWidth;
      const AnsiString expanded = FLines->ExpandedLine(FCaretY - 1);
      count = 0;
      // Turns the screen columns into a count of characters. A tab ends the count, because that
      // single character accounts for the columns left up to the caret.
      for (int col = d - k; col <= d - 1 && count < k; ++col) {
        ++count;
        if (col >= 1 && col <= int(expanded.size()) && expanded[std::size_t(col - 1)] == '\t') break;
      }
    }
    count = std::min(count, FCaretX - 1);
    AnsiString after = T;
    removed = after.substr(std::size_t(FCaretX - 1 - count), std::size_t(count));
    after.erase(std::size_t(FCaretX - 1 - count), std::size_t(count));
    FCaretX -= count;
    FStatusChanges << scCaretX;
    StoreLine(FCaretY, after);
    SetState(esCaretPending, true);
  }
  // The record runs from the new caret position to the old one. Where only the caret moved,
  // removed is empty and replaying the record just moves the caret back. If the caret did not
  // move, nothing is recorded.
  if (!(GetCaretPos() == P)) FUndoList->RecordChange(urCharDeleteBefore, GetCaretPos(), P, removed, smNormal);
  MakeCaretVisible();
}

void TCustomTxtEdit::DeleteChar() {
  if (HasSelection()) {
    DeleteSelectionByKey();
    return;
  }
  const AnsiString T = LineText();
  const int L = int(T.size());
  AnsiString removed;
  TBufferCoord end;
  if (FCaretX > L) {
    // At or past the end of the last line there is no line break left to delete.
    if (FCaretY >= LineCount()) return;
    const AnsiString next = LineAt(FCaretY + 1);
    // The number of blanks needed to bring the next line's text up to the caret. With a line of 5
    // characters and the caret in column 9 it is 3, filling columns 6 to 8, and the joined text
    // begins in column 9.
    const int filler = FCaretX - L - 1;
    FLines->BeginUpdate();
    try {
      StoreLine(FCaretY, T + AnsiString(std::size_t(filler), ' ') + next);
      FLines->Delete(FCaretY);
      DoLinesDeleted(FCaretY, 1);
    } catch (...) {
      FLines->EndUpdate();
      throw;
    }
    FLines->EndUpdate();
    // the line break went at the line's end, the filler up to the caret came
    // in its place: one step of two records
    BeginUndoGroup();
    FUndoList->RecordChange(urCharDeleteAfter, TBufferCoord{L + 1, FCaretY}, TBufferCoord{1, FCaretY + 1}, "\r\n",
                            smNormal);
    if (filler > 0)
      FUndoList->RecordChange(urInsert, TBufferCoord{L + 1, FCaretY}, GetCaretPos(), AnsiString(), smNormal);
    EndUndoGroup();
    return;
  } else {
    const int n = (FCaretX < L && IsTrailAt(T, FCaretX + 1)) ? 2 : 1;
    AnsiString after = T;
    removed = after.substr(std::size_t(FCaretX - 1), std::size_t(n));
    after.erase(std::size_t(FCaretX - 1), std::size_t(n));
    StoreLine(FCaretY, after);
    // The end is a position in the text as it was before the deletion, one character on, or two
    // bytes for a pair. Undo and redo take the span to delete or restore from it.
    end = TBufferCoord{FCaretX + n, FCaretY};
  }
  FUndoList->RecordChange(urCharDeleteAfter, GetCaretPos(), end, removed, smNormal);
}

void TCustomTxtEdit::DeleteWordOrEol(bool Eol) {
  const AnsiString T = LineText();
  const int L = int(T.size());
  TBufferCoord e;
  if (Eol) {
    e = TBufferCoord{L + 1, FCaretY};
  } else {
    e = CurrentWordEndFrom(GetCaretPos());
    // The word end found does not lie beyond the caret's column. Behind the line's text the span
    // then runs to the start of the next line, so that the line break goes. On a character other
    // than a space it takes just that character, with both bytes of a pair.
    if (e.Char < FCaretX || (e.Char == FCaretX && FCaretY < LineCount())) {
      if (L < e.Char) {
        e = TBufferCoord{1, FCaretY + 1};
      } else if (e.Char <= L && T[std::size_t(e.Char - 1)] != ' ') {
        e.Char += IsTrailAt(T, e.Char + 1) ? 2 : 1;
      }
    }
    // Spaces after the word go with it: for "foo  bar" with the caret in column 1, the end moves
    // from 4 to 6 and "bar" remains. When the span ends at the start of the next line, that line's
    // leading spaces go as well. Tabs stop the run.
    const AnsiString el = LineAt(e.Line);
    while (e.Char <= int(el.size()) && el[std::size_t(e.Char - 1)] == ' ') ++e.Char;
  }
  const TBufferCoord caret = GetCaretPos();
  if (e == caret) return;
  const TTxtSelectionMode mode = FSelectionMode;
  // The span is a stream of characters even when the user's mode is column or line, so the mode is
  // switched only while the two ends are set.
  FSelectionMode = smNormal;
  SetSelectionStart(caret);
  SetSelectionEnd(e);
  FSelectionMode = mode;
  const AnsiString taken = GetSelText();
  if (taken.empty()) {  // nothing follows the caret: nothing to delete
    SetCaretAndCollapse(caret);
    return;
  }
  const TBufferCoord from = GetSelectionStart();
  // A caret past the line's end lies to the right of where the selection begins. For a line of 5
  // characters and the caret in column 9, a selection starting in column 6 gives 3 blanks, which
  // stand in for the deleted text and keep the rest in the caret's column.
  const int spaces = std::max(0, caret.Char - from.Char);
  BeginUndoGroup();
  try {
    // the deleted span, then the filler that keeps a caret past the line's
    // end in its column
    FUndoList->RecordChange(urCharDeleteAfter, from, GetSelectionEnd(), taken, smNormal);
    ReplaceSelectionInMode(smNormal, AnsiString(std::size_t(spaces), ' '), true);
    if (spaces > 0) FUndoList->RecordChange(urInsert, from, GetCaretPos(), AnsiString(), smNormal);
  } catch (...) {
    EndUndoGroup();
    throw;
  }
  EndUndoGroup();
  // The caret may now stand past the end of what is left of the line, and without the option it
  // could be drawn back to the line's end.
  PastEolScope scope(FOptions);
  MoveCaretTo(caret);
}

void TCustomTxtEdit::DeleteLastWordOrBol(bool Bol) {
  const TBufferCoord caret = GetCaretPos();
  const TBufferCoord s = Bol ? TBufferCoord{1, FCaretY} : PrecedingWordStart();
  if (s == caret) return;
  const TTxtSelectionMode mode = FSelectionMode;
  FSelectionMode = smNormal;
  SetSelectionStart(caret);
  SetSelectionEnd(s);
  FSelectionMode = mode;
  const AnsiString taken = GetSelText();
  // Read before the replacement, which leaves no selection to ask. The record needs the end as a
  // position in the old text.
  const TBufferCoord end = GetSelectionEnd();
  ReplaceSelectionInMode(smNormal, AnsiString(), true);
  // the removed span, so that a redo removes it again
  if (!taken.empty()) FUndoList->RecordChange(urCharDeleteBefore, s, end, taken, smNormal);
  MoveCaretTo(s);
}

void TCustomTxtEdit::DeleteLine() {
  const int count = LineCount();
  // Nothing to do in an empty text or on an empty last line. An empty line with others below it is
  // still deleted.
  if (count == 0 || (FCaretY >= count && LineText().empty())) return;
  if (HasSelection()) SetSelectionStart(GetCaretPos());
  const AnsiString T = LineText();
  const int y = FCaretY;
  // The last line is emptied rather than removed, so its record holds the text alone and ends on
  // the same line. Any other line is recorded with its line break up to column 1 of the next line,
  // so that putting the text back at column 1 makes the line again.
  if (y >= count) {
    FLines->Put(y - 1, AnsiString());
    FUndoList->RecordChange(urCharDeleteAfter, TBufferCoord{1, y}, TBufferCoord{int(T.size()) + 1, y}, T, smNormal);
  } else {
    FLines->BeginUpdate();
    try {
      FLines->Delete(y - 1);
      DoLinesDeleted(y, 1);
    } catch (...) {
      FLines->EndUpdate();
      throw;
    }
    FLines->EndUpdate();
    FUndoList->RecordChange(urCharDeleteAfter, TBufferCoord{1, y}, TBufferCoord{1, y + 1}, T + "\r\n", smNormal);
  }
  PlaceCaret(true, TBufferCoord{1, y});
}

// ---------------------------------------------------------------- line breaks and typing

void TCustomTxtEdit::InsertLineBreak(bool MoveCaret) {
  BeginUndoGroup();
  FLines->BeginUpdate();
  try {
    if (HasSelection()) {
      RecordSelectionDeletion(false);
      SetSelText(AnsiString());
    }
    const AnsiString T = LineText();
    const int L = int(T.size());
    const TBufferCoord P = GetCaretPos();
    // each break is recorded as the stream span it inserts: a line break and
    // the indent that starts the new line
    int insertedAt;  // 1-based line that was inserted
    TBufferCoord target = P;
    // On an empty line the new line goes in above it. The indent of the nearest line at or above
    // that has text only sets the caret's column; no blanks are stored, so the record ends in
    // column 1.
    if (L == 0) {
      if (LineCount() == 0) FLines->Add(AnsiString());
      int indent = 0;
      if (Has(eoAutoIndent))
        for (int y = FCaretY; y >= 1; --y)
          if (!LineAt(y).empty()) {
            indent = LeadingBlankCount(LineAt(y), true);
            break;
          }
      FLines->Insert(FCaretY - 1, AnsiString());
      insertedAt = FCaretY;
      FUndoList->RecordChange(urLineBreak, TBufferCoord{1, FCaretY}, TBufferCoord{1, FCaretY + 1}, AnsiString(),
                              smNormal);
      target = TBufferCoord{indent + 1, FCaretY + 1};
    } else if (L < FCaretX) {
      // Also taken when the caret is just behind the last character. The break is recorded at the
      // line's end, not at the caret, because the line is not padded. "  foo" with the caret in
      // column 6 gives a new line of two blanks and a caret in column 3; without MoveCaret the new
      // line stays empty.
      const int indent = LeadingBlankCount(T, false);
      const AnsiString ind = MoveCaret && indent > 0 ? T.substr(0, std::size_t(indent)) : AnsiString();
      FLines->Insert(FCaretY, ind);
      insertedAt = FCaretY + 1;
      target = TBufferCoord{indent + 1, FCaretY + 1};
      FUndoList->RecordChange(urLineBreak, TBufferCoord{L + 1, FCaretY}, TBufferCoord{int(ind.size()) + 1, FCaretY + 1},
                              AnsiString(), smNormal);
    } else if (FCaretX == 1) {
      // In column 1 of a line with text, an empty line is put in above and the old line keeps its
      // content. That spares a store of the line, and insertedAt is the caret's line, not the one
      // below.
      FLines->Insert(FCaretY - 1, AnsiString());
      insertedAt = FCaretY;
      FUndoList->RecordChange(urLineBreak, P, TBufferCoord{1, FCaretY + 1}, AnsiString(), smNormal);
      target = TBufferCoord{FCaretX, FCaretY + 1};
    } else {
      const AnsiString left = T.substr(0, std::size_t(FCaretX - 1));
      const AnsiString right = T.substr(std::size_t(FCaretX - 1));
      // The indent is measured on the part left of the caret, so a break inside the leading blanks
      // repeats only those before it. The record and the target use the length of ind itself,
      // which is what the new line really starts with.
      const AnsiString ind = BlankRun(LeadingBlankCount(left, true), true);
      // The right part is stored in the new line before the old line is cut back to the left part.
      // Inserting at index FCaretY does not shift the caret's own line, which has index FCaretY -
      // 1.
      FLines->Insert(FCaretY, ind + right);
      StoreLine(FCaretY, left);
      insertedAt = FCaretY + 1;
      FUndoList->RecordChange(urLineBreak, P, TBufferCoord{int(ind.size()) + 1, FCaretY + 1}, AnsiString(), smNormal);
      target = TBufferCoord{int(ind.size()) + 1, FCaretY + 1};
    }
    DoLinesInserted(insertedAt, 1);
    if (MoveCaret) {
      PastEolScope scope(FOptions);
      PlaceCaret(false, target);
    }
    SetSelectionStart(GetCaretPos());
    MakeCaretVisible();
    RememberCaretColumn();
  } catch (...) {
    FLines->EndUpdate();
    EndUndoGroup();
    throw;
  }
  FLines->EndUpdate();
  EndUndoGroup();
}

void TCustomTxtEdit::TypeChar(char AChar) {
  const unsigned char c = static_cast<unsigned char>(AChar);
  // The test is made on the unsigned value: a byte such as 0x83 would be negative as a signed char
  // and be dropped as a control character, which would break double-byte input.
  if (c < 32 || c == 127) return;
  if (!FInsertMode && !HasSelection()) {
    const AnsiString line = LineText();
    // A double-byte character that arrives a byte at a time overwrites one
    // character: its trail byte joins the lead byte just typed.
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t before = std::size_t(FCaretX - 1);
    // The byte left of the caret must be a lead byte and not itself the second half of an earlier
    // pair. The first byte typed has already overwritten a character, so its trail byte is only
    // inserted; selecting again would overwrite two characters for one.
    const bool completes = before >= 1 && before <= line.size() && txtdbcs::IsTrailByte(c) &&
                           txtdbcs::IsLead(p[before - 1]) && !txtdbcs::TrailAt(p, before, before - 1);
    // a double-byte character under the caret is overwritten whole
    if (!completes) SelectByLength(IsTrailAt(line, FCaretX + 1) ? 2 : 1);
  }
  ReplaceSelection(AnsiString(1, AChar));
}

void TCustomTxtEdit::InsertImeString(const char* Text) {
  const AnsiString s = Text;
  if (s.empty()) return;
  if (HasSelection()) {
    ReplaceSelection(s);
    InvalidateGutter();
    return;
  }
  PastEolScope scope(FOptions);
  AnsiString T = LineText();
  TBufferCoord start = GetCaretPos();
  if (int(T.size()) < FCaretX - 1) {
    // With a line of 5 characters and the caret in column 9, three blanks are added and the
    // recorded span starts in column 6, so undo takes the filler out together with the text.
    start.Char = int(T.size()) + 1;  // the filler is part of the insertion
    T += AnsiString(std::size_t(FCaretX - 1 - int(T.size())), ' ');
  }
  AnsiString overwritten;
  if (!FInsertMode) {
    // In overwrite mode the string replaces as many bytes as it has itself, but no more than the
    // line still holds: 4 bytes typed in column 9 of a 10-byte line overwrite 2. The padding above
    // keeps the difference from going below zero.
    int n = std::min(int(s.size()), int(T.size()) - (FCaretX - 1));
    // a double-byte character just after the span stays whole
    if (n > 0 && IsTrailAt(T, FCaretX + n)) --n;
    if (n > 0) {
      overwritten = T.substr(std::size_t(FCaretX - 1), std::size_t(n));
      T.erase(std::size_t(FCaretX - 1), std::size_t(n));
    }
  }
  T.insert(std::size_t(FCaretX - 1), s);
  StoreLine(FCaretY, T);
  FCaretX += int(s.size());
  FStatusChanges << scCaretX;
  SetState(esCaretPending, true);
  // One record does for both halves of an overwrite. The replaced text travels in the insertion's
  // own Text, which undo puts back in place of the inserted span.
  FUndoList->RecordChange(urInsert, start, GetCaretPos(), overwritten, smNormal);
  // Scrolls by up to 25 columns at once, so that the view does not move with each string. In a
  // narrow window the step stays one column below the window's width.
  if (FCaretX >= FLeftChar + FColumnsInWindow) SetLeftChar(FLeftChar + std::min(25, FColumnsInWindow - 1));
}

// ---------------------------------------------------------------- tabs and indents

void TCustomTxtEdit::TabCommand() {
  if (Has(eoTabIndent) && ((HasSelection() && SelectionSpansLines()) || SelectionCoversWholeLines())) {
    // When a single line was covered whole, BlockIndent has shifted the start of the selection
    // behind the new indent. Its left end is put back to column 1, so that the selection covers
    // the whole line again and a further Tab indents once more.
    const bool single = !SelectionSpansLines();
    BlockIndent();
    if (single) {
      if (FSelectionAnchor.Char < FSelectionFocus.Char) FSelectionAnchor.Char = 1;
      else FSelectionFocus.Char = 1;
    }
    return;
  }
  // the smart stop under the next word of a line above
  int w = 0;
  int stopColumn = 0;  // display column of the smart stop
  const int d = GetDisplayX();
  if (Has(eoSmartTabs))
    for (int y = FCaretY - 1; y >= 1; --y) {
      // The first line above that reaches the caret's screen column decides. From there the rest
      // of the word and the blanks after it are skipped: above "foo bar", a caret in column 1
      // gives a stop at 5 and w = 4. As i moves on by at least one, a found stop is never mistaken
      // for w = 0.
      const AnsiString ex = FLines->ExpandedLine(y - 1);
      if (int(ex.size()) < d) continue;
      int i = d;
      while (i <= int(ex.size()) && !IsBlankChar(ex[std::size_t(i - 1)])) ++i;
      while (i <= int(ex.size()) && IsBlankChar(ex[std::size_t(i - 1)])) ++i;
      w = i - d;
      stopColumn = i;
      break;
    }
  BeginUndoGroup();
  try {
    if (HasSelection()) {
      RecordSelectionDeletion(false);
      SetSelText(AnsiString());
    }
    const AnsiString line = LineText();
    const int x = FCaretX;
    if (w == 0) {
      w = FTabWidth;
      // Spaces fill only up to the next tab stop: with a width of 4 and the caret in column 6, w
      // is 3 and the caret goes to column 9.
      if (Has(eoTabsToSpaces)) w -= (x - 1) % FTabWidth;
    }
    AnsiString text;
    int n;
    const bool nothingAfter = x > int(line.size());
    if (Has(eoTabsToSpaces)) {
      text = AnsiString(std::size_t(w), ' ');
      n = x + w;
    } else if (Has(eoTrimTrailingSpaces) && nothingAfter) {
      // Blanks at the line's end would be trimmed again, so text stays empty and only the caret
      // moves. With a width of 4 and display column 6 the target is 9, three columns on.
      const int target = stopColumn > 0 ? stopColumn : (d - 1) / FTabWidth * FTabWidth + FTabWidth + 1;
      n = x + (target - d);
    } else {
      if (stopColumn > 0) {
        const AnsiString before = line.substr(0, std::min<std::size_t>(line.size(), std::size_t(x - 1)));
        if (HasNonBlank(before)) {
          text = "\t";
        } else {
          int col = d;  // display column, brought to the stop
          // In the indent the stop is reached with tabs as far as they fit and spaces for the
          // rest. For a width of 4, d = 1 and a stop at 7, one tab leads to column 5, a second
          // would overshoot to 9, and two spaces follow.
          const int nextStop = (col - 1) / FTabWidth * FTabWidth + FTabWidth + 1;
          if (nextStop <= stopColumn) {
            text += '\t';
            col = nextStop;
            while (col + FTabWidth <= stopColumn) {
              text += '\t';
              col += FTabWidth;
            }
          }
          text += AnsiString(std::size_t(std::max(0, stopColumn - col)), ' ');
        }
      } else {
        text = "\t";
      }
      // (a blank line that loses its blanks at the end of the edit keeps the
      // caret's screen column there)
      n = x + int(text.size());
    }
    if (!text.empty()) {
      SetSelText(text);
      if (FActiveSelectionMode != smColumn) RecordInsertion(urInsert);
    }
    EndUndoGroup();
    PastEolScope scope(FOptions);
    PlaceCaret(true, TBufferCoord{n, FCaretY});
    CollapseSelectionAtCaret();
  } catch (...) {
    EndUndoGroup();
    throw;
  }
}

void TCustomTxtEdit::ShiftTabCommand() {
  if (Has(eoTabIndent) && ((HasSelection() && SelectionSpansLines()) || SelectionCoversWholeLines())) {
    BlockUnindent();
    return;
  }
  const AnsiString line = LineText();
  int c = FCaretX;
  if (Has(eoSmartTabs) && FCaretX > 1 && FCaretY > 1) {
    for (int y = FCaretY - 1; y >= 1; --y) {
      const AnsiString above = LineAt(y);
      if (int(above.size()) < FCaretX - 1) continue;
      // Walks back on the line above, over spaces and then to the start of the word before them.
      // Under "foo bar baz" a caret in column 9 starts at 8, passes the space to 7 and stops at 5,
      // the start of "bar". Lines too short to reach the caret are passed over.
      int i = FCaretX - 1;
      while (i > 1 && above[std::size_t(i - 1)] == ' ') --i;
      while (i > 1 && above[std::size_t(i - 2)] != ' ') --i;
      c = i;
      break;
    }
  }
  if (c == FCaretX) {
    // q is the tab stop before the caret: for a width of 4, columns 6 and 9 both give 5, and
    // column 5 gives 1. Past the line's end the caret goes straight there; otherwise a single tab
    // goes, or spaces back to q at most. Behind any other character c stays put and the command
    // does nothing.
    const int q = FTabWidth * ((FCaretX - 2) / FTabWidth) + 1;
    if (FCaretX > int(line.size())) {
      c = q;
    } else if (FCaretX > 1 && line[std::size_t(FCaretX - 2)] == '\t' && q < c) {
      c = c - 1;
    } else {
      while (c > q && c > 1 && line[std::size_t(c - 2)] == ' ') --c;
    }
  }
  c = std::max(c, 1);
  // a column taken from another line may split a character of this one: the
  // whole character goes
  if (IsTrailAt(line, c)) --c;
  if (c == FCaretX) return;
  const TBufferCoord old = GetCaretPos();
  const TTxtSelectionMode mode = FSelectionMode;
  FSelectionMode = smNormal;
  SetSelectionStart(TBufferCoord{c, FCaretY});
  SetSelectionEnd(old);
  FSelectionMode = mode;
  const AnsiString taken = GetSelText();
  ReplaceSelectionInMode(smNormal, AnsiString(), true);
  FUndoList->RecordChange(urCharDeleteBefore, TBufferCoord{c, old.Line}, old, taken, smNormal);
  PlaceCaret(true, TBufferCoord{c, old.Line});
  CollapseSelectionAtCaret();
}

void TCustomTxtEdit::BlockIndent() {
  if (!HasSelection()) return;
  const TBufferCoord bb = GetSelectionStart(), be = GetSelectionEnd();
  const TTxtSelectionMode mode = FActiveSelectionMode;
  const TBufferCoord caret = GetCaretPos();
  // A selection that ends in column 1 of a later line takes in nothing of that line, so the line
  // is not indented.
  const int lastLine = (be.Char == 1 && be.Line > bb.Line) ? be.Line - 1 : be.Line;
  const AnsiString indent = Has(eoTabsToSpaces) ? AnsiString(std::size_t(FTabWidth), ' ') : AnsiString("\t");
  const int n = int(indent.size());
  // One indent for each line, joined by line breaks but with none after the last, so the column
  // insertion touches exactly the lines from the first to lastLine.
  AnsiString block;
  for (int l = bb.Line; l <= lastLine; ++l) {
    if (l > bb.Line) block += "\r\n";
    block += indent;
  }
  const int col = mode == smColumn ? std::min(bb.Char, be.Char) : 1;
  BeginUndoGroup();
  try {
    InsertColumnBlock(TBufferCoord{col, bb.Line}, TBufferCoord{col, bb.Line}, block, true);
    // These two records hold no text; their replay only sets the selection. The first has the old
    // positions and the second the shifted ones, so undo passes from new to old and redo from old
    // to new. The inserted blanks are the business of the column insertion.
    FUndoList->RecordChange(urIndent, bb, be, AnsiString(), smColumn);
    FUndoList->RecordChange(urIndent, TBufferCoord{bb.Char + n, bb.Line}, TBufferCoord{be.Char + n, be.Line},
                            AnsiString(), smColumn);
  } catch (...) {
    EndUndoGroup();
    throw;
  }
  EndUndoGroup();
  const int newCaretX = be.Char == 1 ? 1 : caret.Char + (Has(eoTabsToSpaces) ? FTabWidth : 1);
  PastEolScope scope(FOptions);
  FActiveSelectionMode = mode;
  const TTxtSelectionMode prop = FSelectionMode;
  // PlaceCaretAndSelection works in the current mode, so both mode fields take the mode of the
  // block for the call. The user's own mode is put back after it, and the active one is set again
  // in case the call changed it.
  FSelectionMode = mode;
  PlaceCaretAndSelection(TBufferCoord{newCaretX, caret.Line}, TBufferCoord{bb.Char + n, bb.Line},
                         TBufferCoord{be.Char > 1 ? be.Char + n : be.Char, be.Line});
  FSelectionMode = prop;
  FActiveSelectionMode = mode;
}

void TCustomTxtEdit::BlockUnindent() {
  if (!HasSelection()) return;
  const TBufferCoord bb = GetSelectionStart(), be = GetSelectionEnd();
  const TTxtSelectionMode mode = FActiveSelectionMode;
  const TBufferCoord caret = GetCaretPos();
  const int lastLine = (be.Char == 1 && be.Line > bb.Line) ? be.Line - 1 : be.Line;
  const int col = mode == smColumn ? std::min(bb.Char, be.Char) : 1;
  // What each line will lose is worked out before any line is touched, so a block with nothing to
  // take away ends without an edit or a record. For a width of 4, "  \tx" loses both spaces and
  // the tab, "      x" loses four spaces, and "x" loses nothing.
  std::vector<AnsiString> prefixes;
  bool any = false;
  for (int l = bb.Line; l <= lastLine; ++l) {
    const AnsiString line = LineAt(l);
    AnsiString p;
    if (col <= int(line.size()) && line[std::size_t(col - 1)] == '\t') {
      p = "\t";
    } else {
      int i = col;
      while (i <= int(line.size()) && line[std::size_t(i - 1)] == ' ' && i - col < FTabWidth) ++i;
      p = line.substr(std::min<std::size_t>(line.size(), std::size_t(col - 1)), std::size_t(i - col));
      if (int(p.size()) < FTabWidth && i <= int(line.size()) && line[std::size_t(i - 1)] == '\t') p += '\t';
    }
    if (!p.empty()) any = true;
    prefixes.push_back(p);
  }
  if (!any) return;
  AnsiString joined;
  FLines->BeginUpdate();
  try {
    for (int l = bb.Line; l <= lastLine; ++l) {
      const AnsiString& p = prefixes[std::size_t(l - bb.Line)];
      // Lines that lose nothing add an empty piece, so the number of pieces equals the number of
      // lines and the replay can match them by position.
      if (l > bb.Line) joined += "\r\n";
      joined += p;
      if (p.empty()) continue;
      AnsiString line = LineAt(l);
      line.erase(std::size_t(col - 1), p.size());
      FLines->Put(l - 1, line);
    }
  } catch (...) {
    FLines->EndUpdate();
    throw;
  }
  FLines->EndUpdate();
  FUndoList->RecordChange(urUnindent, bb, be, joined, mode);
  TBufferCoord nb = bb, ne = be, nc = caret;
  // The start and the caret move left by what their own line lost, but not below column 1, as the
  // caret may have stood inside the removed blanks. A column block keeps its columns.
  if (mode != smColumn) {
    const int caretIdx = caret.Line - bb.Line;
    if (nc.Char != 1 && caretIdx >= 0 && caretIdx < int(prefixes.size()))
      nc.Char = std::max(1, nc.Char - int(prefixes[std::size_t(caretIdx)].size()));
    nb.Char = std::max(1, nb.Char - int(prefixes.front().size()));
    for (auto it = prefixes.rbegin(); it != prefixes.rend(); ++it)
      if (!it->empty()) {
        if (ne.Char > 1) ne.Char = std::max(1, ne.Char - int(it->size()));
        break;
      }
  }
  const TTxtSelectionMode prop = FSelectionMode;
  FSelectionMode = mode;
  PlaceCaretAndSelection(nc, nb, ne);
  FSelectionMode = prop;
  FActiveSelectionMode = mode;
}

// ---------------------------------------------------------------- case conversion

void TCustomTxtEdit::CaseCommand(TTxtEditorCommand Command) {
  const bool word = Command >= ecUpperCase && Command <= ecTitleCase;
  const TBufferCoord caret = GetCaretPos();
  const bool hadSelection = HasSelection();
  const TBufferCoord anchor = FSelectionAnchor, focus = FSelectionFocus;
  if (word) {
    // the word is a stream of characters whatever the selection mode
    const TTxtSelectionMode prop = FSelectionMode;
    FSelectionMode = FActiveSelectionMode = smNormal;
    SelectWordAtCaret();
    // If the caret is not on a word, the preceding word is tried, at most twice. When that finds
    // nothing either, the caret goes back and no record is made.
    for (int k = 0; k < 2 && !HasSelection(); ++k) {
      MoveCaretTo(PrecedingWordStart());
      SelectWordAtCaret();
    }
    FSelectionMode = prop;
    FActiveSelectionMode = smNormal;
  } else if (!hadSelection) {
    const AnsiString line = LineText();
    // With nothing selected a block command works on the next character. At a line's end there is
    // none, so the caret only moves on to the next line, and no text or undo record changes.
    if (FCaretX > int(line.size()) && FCaretY < LineCount()) {
      MoveCaretTo(TBufferCoord{1, FCaretY + 1});
      return;
    }
    // the next character, as a stream whatever the selection mode
    const TTxtSelectionMode prop = FSelectionMode;
    FSelectionMode = FActiveSelectionMode = smNormal;
    SelectByLength(IsTrailAt(line, FCaretX + 1) ? 2 : 1);
    FSelectionMode = prop;
    FActiveSelectionMode = smNormal;
  }
  if (!HasSelection()) {
    MoveCaretTo(caret);
    return;
  }
  auto convert = [Command](const AnsiString& Text, bool First) {
    switch (Command) {
      case ecUpperCase:
      case ecUpperCaseBlock: return AnsiUpperCase(Text);
      case ecLowerCase:
      case ecLowerCaseBlock: return AnsiLowerCase(Text);
      case ecToggleCase:
      case ecToggleCaseBlock: return ToggleCaseText(Text);
      default: {  // title case: the first character of the text upper case
        AnsiString r = AnsiLowerCase(Text);
        if (First && !r.empty()) r = AnsiUpperCase(r.substr(0, 1)) + r.substr(1);
        return r;
      }
    }
  };
  const TBufferCoord s = GetSelectionStart(), e = GetSelectionEnd();
  BeginUndoGroup();
  try {
    // The old selection and caret are recorded ahead of the text changes. Undo replays backwards
    // and so sets them last, when the old text is in place again.
    if (hadSelection) FUndoList->RecordChange(urSelection, anchor, focus, AnsiString(), FActiveSelectionMode);
    else FUndoList->RecordChange(urSelection, caret, caret, AnsiString(), FActiveSelectionMode);
    FUndoList->RecordChange(urCaret, caret, caret, AnsiString(), FActiveSelectionMode);
    if (FActiveSelectionMode != smNormal) {
      // a block or whole lines are converted where they stand: nothing is
      // padded, moved, overwritten or taken from other display columns
      const bool column = FActiveSelectionMode == smColumn;
      // Lines mode converts from column 1 with no right limit; b is cut to the line's length
      // further down. In column mode the corners may be given in either order, hence the minimum
      // and maximum.
      const int lo = column ? std::min(s.Char, e.Char) : 1, hi = column ? std::max(s.Char, e.Char) : INT_MAX;
      bool first = true;
      for (int l = s.Line; l <= e.Line; ++l) {
        AnsiString L = LineAt(l);
        int a = lo, b = hi;
        // The edges of a block may cut through a pair. At the left edge such a character is left
        // out, at the right edge it is taken whole: with a pair in columns 4 and 5, a = 5 becomes
        // 6 and b = 5 becomes 6, b being the column after the last.
        if (IsTrailAt(L, a)) ++a;
        if (IsTrailAt(L, b)) ++b;
        b = std::min(b, int(L.size()) + 1);
        if (a >= b) continue;
        const AnsiString piece = L.substr(std::size_t(a - 1), std::size_t(b - a));
        const AnsiString conv = convert(piece, first);
        // Cleared only once a line had something to convert, so a line too short for the block
        // does not use up the one capital of title case.
        first = false;
        if (conv == piece) continue;
        L.replace(std::size_t(a - 1), piece.size(), conv);
        FLines->Put(l - 1, L);
        // The old piece goes into the insertion record as the text it replaced. Lines whose
        // conversion changes nothing are neither stored nor recorded.
        FUndoList->RecordChange(urInsert, TBufferCoord{a, l}, TBufferCoord{a + int(conv.size()), l}, piece,
                                smNormal);
      }
    } else {
      ReplaceSelection(convert(GetSelText(), true));
    }
  } catch (...) {
    EndUndoGroup();
    throw;
  }
  EndUndoGroup();
  // A block command that had no selection is left out here: its caret stays where ReplaceSelection
  // put it, while a word command goes back to the old caret.
  if (hadSelection || word) {
    if (!word && hadSelection) {
      SetSelectionStart(s);
      SetSelectionEnd(e);
      MoveCaretTo(caret);
    } else {
      SetCaretXY(caret);
      FActiveSelectionMode = FSelectionMode;
    }
  }
}

// ---------------------------------------------------------------- undo and redo

static void PushBreakWithStep(TTxtEditUndoList* List, int Step) {
  // Two breaks in a row would part nothing more than one does, so a second is not pushed.
  if (List->TopReason() == urGroupBreak) return;
  // Items pass by plain pointer: Push hands this one to the list, and whoever pops an item later
  // has to delete it.
  auto* b = new TTxtEditUndoItem();
  b->Reason = urGroupBreak;
  b->StepNumber = Step;
  List->Push(b);
}

namespace {
// Replaying records stores lines exactly as they were.
struct ReplayScope {
  int& Depth;
  explicit ReplayScope(int& D) : Depth(D) { ++Depth; }
  ~ReplayScope() { --Depth; }
};
}  // namespace

void TCustomTxtEdit::Undo() {
  if (GetReadOnly()) return;
  if (FPasteJob) {
    MessageBeep(MB_OK);  // a large paste is going on
    return;
  }
  ReplayScope replay(FReplayDepth);
  // A break on top parts the step about to be undone from later edits. It is carried over to the
  // redo list first, under its own step number, so that redo finds it below the step and can put
  // it back.
  if (FUndoList->TopReason() == urGroupBreak) {
    TTxtEditUndoItem* b = FUndoList->Pop();
    const int step = b->StepNumber;
    delete b;
    PushBreakWithStep(FRedoList.get(), step);
  }
  TTxtEditUndoItem* f = FUndoList->Top();
  if (!f) return;
  const TTxtUndoReason r = f->Reason;
  const int step = f->StepNumber;
  const int savedGroup = FRedoList->GroupStepNumber;
  // The redo list works under the undone step's number while the records are replayed. Its own
  // number is put back on both ways out, or later records would be counted to this step.
  FRedoList->GroupStepNumber = step;
  try {
    BeginPaintLock();
    try {
      // One record is replayed, then the next one decides whether to go on. It is taken along if
      // it lies inside the same completion or paste, shares a step number, or, with eoGroupUndo,
      // has the same reason. Insertions of steps 7, 6 and 5 thus go in one call, while a group
      // break between them has another reason and ends the run.
      for (;;) {
        // Read before the replay, which pops the record and frees it. The list is not empty here:
        // f was found before the loop, and the loop ends as soon as no record is left.
        const int lastStep = FUndoList->Top()->StepNumber;
        const TTxtUndoReason last = ReplayUndoRecord();
        TTxtEditUndoItem* n = FUndoList->Top();
        if (!n) break;
        if (r == urAutoCompleteEnd || r == urPasteEnd) {
          const TTxtUndoReason begin = r == urAutoCompleteEnd ? urAutoCompleteBegin : urPasteBegin;
          if (n->Reason == begin) break;
          continue;
        }
        // a step that like records drew in goes whole, never half
        if (n->StepNumber == step || n->StepNumber == lastStep) continue;
        if (Has(eoGroupUndo) && n->Reason == last && last != urIndent && last != urUnindent) continue;
        break;
      }
      if ((r == urAutoCompleteEnd && FUndoList->TopReason() == urAutoCompleteBegin) ||
          (r == urPasteEnd && FUndoList->TopReason() == urPasteBegin)) {
        ReplayUndoRecord();
        UpdateModifiedFromSavePoint();
      }
    } catch (...) {
      EndPaintLock();
      throw;
    }
    EndPaintLock();
  } catch (...) {
    FRedoList->GroupStepNumber = savedGroup;
    throw;
  }
  FRedoList->GroupStepNumber = savedGroup;
  UpdateModifiedFromSavePoint();
}

void TCustomTxtEdit::Redo() {
  if (GetReadOnly()) return;
  if (FPasteJob) {
    MessageBeep(MB_OK);  // a large paste is going on
    return;
  }
  ReplayScope replay(FReplayDepth);
  TTxtEditUndoItem* f = FRedoList->Top();
  if (!f) return;
  const TTxtUndoReason r = f->Reason;
  const int step = f->StepNumber;
  const int savedGroup = FUndoList->GroupStepNumber;
  FUndoList->GroupStepNumber = step;
  try {
    BeginPaintLock();
    try {
      for (;;) {
        // Both values are read before the replay, as ReplayRedoRecord returns nothing and frees
        // the record it has popped.
        const TTxtUndoReason last = FRedoList->TopReason();
        const int lastStep = FRedoList->Top()->StepNumber;
        ReplayRedoRecord();
        TTxtEditUndoItem* n = FRedoList->Top();
        if (!n) break;
        if (r == urAutoCompleteBegin || r == urPasteBegin) {
          const TTxtUndoReason end = r == urAutoCompleteBegin ? urAutoCompleteEnd : urPasteEnd;
          if (last == end) break;
          continue;
        }
        if (n->StepNumber == step || n->StepNumber == lastStep) continue;
        if (Has(eoGroupUndo) && n->Reason == last && last != urIndent && last != urUnindent) continue;
        break;
      }
    } catch (...) {
      EndPaintLock();
      throw;
    }
    EndPaintLock();
  } catch (...) {
    FUndoList->GroupStepNumber = savedGroup;
    throw;
  }
  FUndoList->GroupStepNumber = savedGroup;
  // The counterpart of the break moved in Undo: once the step is redone, the break that followed
  // it lies on top and goes back above the step in the undo list.
  if (FRedoList->TopReason() == urGroupBreak) {
    TTxtEditUndoItem* b = FRedoList->Pop();
    const int s = b->StepNumber;
    delete b;
    PushBreakWithStep(FUndoList.get(), s);
  }
  UpdateModifiedFromSavePoint();
}

TTxtUndoReason TCustomTxtEdit::ReplayUndoRecord() {
  std::unique_ptr<TTxtEditUndoItem> item(FUndoList->Pop());
  if (!item) return urNone;
  // The reason is returned for the grouping test in Undo. When an insertion takes its deletion
  // along, the deletion's reason is returned, since that was the last record used up.
  TTxtUndoReason replayed = item->Reason;
  const TTxtSelectionMode oldMode = FSelectionMode, oldActive = FActiveSelectionMode;
  FSelectionMode = FActiveSelectionMode = item->SelectionMode;
  PastEolScope scope(FOptions);
  BeginPaintLock();
  // Called by hand after the switch and in the handler. A return from inside the try block would
  // leave the record's selection mode and the paint lock in force.
  auto restore = [&]() {
    FSelectionMode = oldMode;
    FActiveSelectionMode = oldActive;
    EndPaintLock();
  };
  // The caret, the selection and the redo record that undoing a deletion
  // leaves once its text is back.
  auto deletionRestored = [this](const TTxtEditUndoItem& D) {
    const TBufferCoord s = D.StartPos, e = D.EndPos;
    // Deletions of a selection get the selection back, with the caret at the end it was deleted
    // from. Deletions by key get only the caret: in front of the text for urCharDeleteAfter,
    // behind it for urCharDeleteBefore.
    if (D.Reason == urReverseDelete || D.Reason == urDelete) {
      PlaceCaretAndSelection(D.Reason == urReverseDelete ? s : e, s, e);
    } else {
      SetCaretAndCollapse(D.Reason == urCharDeleteAfter ? s : e);
    }
    MakeCaretVisible();
    FRedoList->RecordChange(D.Reason, s, e, AnsiString(), D.SelectionMode);
  };
  try {
    const TBufferCoord s = item->StartPos, e = item->EndPos;
    switch (item->Reason) {
      case urInsert:
      case urPaste:
      case urDragDropInsert:
      case urLineBreak: {  // a line break is recorded as the span it inserted
        SetSelectionStart(s);
        SetSelectionEnd(e);
        const AnsiString taken = GetSelText();
        // A replacement within one line (the deletion, then the insertion at
        // its place, in one step) gets its old text back in one store of the
        // line rather than a cut and a fill.
        std::unique_ptr<TTxtEditUndoItem> deletion;
        // (An insertion whose blanks were trimmed may select less than its
        // span, or nothing: then the caret is where the cut leaves it.)
        if (item->Text.empty() && HasSelection() && GetSelectionStart() == s && ReplacedDeletionOnTop(*item))
          deletion.reset(FUndoList->Pop());
        ReplaceSelectionInMode(item->SelectionMode, deletion ? deletion->Text : item->Text, false);
        const TBufferCoord restoredEnd = GetCaretPos();
        PlaceCaret(true, s);
        // The redo list is last in, first out. The insertion is pushed first, so a deletion record
        // pushed after it is replayed before it, in the order of the original edit.
        FRedoList->RecordChange(item->Reason, s, e, taken, item->SelectionMode);
        // Redo removes the text put back here before it inserts again.
        if (!item->Text.empty())
          FRedoList->RecordChange(urCharDeleteAfter, s, restoredEnd, AnsiString(), item->SelectionMode);
        if (deletion) {
          deletionRestored(*deletion);
          replayed = deletion->Reason;
        }
        break;
      }
      case urReverseDelete:
      case urDelete:
      case urCharDeleteBefore:
      case urCharDeleteAfter: {
        TBufferCoord p = EarlierPosition(s, e);
        if (item->SelectionMode == smColumn) p = TBufferCoord{std::min(s.Char, e.Char), std::min(s.Line, e.Line)};
        // The recorded place can lie below the last line, when the lines it named went with the
        // deletion. A line is added first so that the text has somewhere to go.
        if ((item->Reason == urReverseDelete || item->Reason == urCharDeleteAfter) && p.Line > LineCount()) {
          FLines->Add(AnsiString());
          PlaceCaret(false, TBufferCoord{1, LineCount()});
        }
        SetCaretAndCollapse(p);
        ReplaceSelectionInMode(item->SelectionMode, item->Text, false);
        deletionRestored(*item);
        break;
      }
      case urIndent:
        PlaceCaretAndSelection(e, s, e);
        FRedoList->RecordChange(urIndent, s, e, item->Text, item->SelectionMode);
        break;
      case urUnindent: {
        const int col = item->SelectionMode == smColumn ? std::min(s.Char, e.Char) : 1;
        const std::vector<AnsiString> pieces = SplitCommandPieces(item->Text);
        FLines->BeginUpdate();
        try {
          for (std::size_t k = 0; k < pieces.size(); ++k) {
            // Piece k goes back to the k-th line from the start of the block; lines that lost
            // nothing have an empty piece and are passed over.
            const int l = s.Line + int(k);
            if (l > LineCount() || pieces[k].empty()) continue;
            AnsiString line = LineAt(l);
            // A line that has become shorter than the block's column is filled up first, or the
            // insertion would start behind its end. For column 5 and a line of 2 characters, two
            // blanks are added.
            if (int(line.size()) < col - 1) line += AnsiString(std::size_t(col - 1 - int(line.size())), ' ');
            line.insert(std::size_t(col - 1), pieces[k]);
            FLines->Put(l - 1, line);
          }
        } catch (...) {
          FLines->EndUpdate();
          throw;
        }
        FLines->EndUpdate();
        PlaceCaretAndSelection(s, s, e);
        FRedoList->RecordChange(urUnindent, s, e, item->Text, item->SelectionMode);
        break;
      }
      case urCaret:
        // The present caret is saved for redo before the recorded one is set, so undo and redo
        // exchange the two positions. The selection record below works the same way.
        FRedoList->RecordChange(urCaret, GetCaretPos(), GetCaretPos(), AnsiString(), item->SelectionMode);
        PlaceCaret(true, s);
        break;
      case urSelection:
        FRedoList->RecordChange(urSelection, GetSelectionStart(), GetSelectionEnd(), AnsiString(),
                                item->SelectionMode);
        SetSelectionStart(s);
        SetSelectionEnd(e);
        break;
      default: break;
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return replayed;
}

bool TCustomTxtEdit::ReplacedDeletionOnTop(const TTxtEditUndoItem& Insertion) const {
  // Recognises a replacement inside one line: "cat" replaced by "horse" in column 5 leaves a
  // deletion from 5 to 8 under an insertion from 5 to 10, both with the same step number. Each
  // test rules out a case where one store of the line could not bring the old text back. On false,
  // Undo replays the two records one after the other.
  const TTxtEditUndoItem* d = FUndoList->Top();
  const TBufferCoord s = Insertion.StartPos;
  if (!d || Insertion.SelectionMode != smNormal || s.Line != Insertion.EndPos.Line || Insertion.EndPos.Char <= s.Char)
    return false;
  if (d->StepNumber != Insertion.StepNumber || d->SelectionMode != smNormal || d->Text.empty()) return false;
  if (d->Reason != urDelete && d->Reason != urReverseDelete && d->Reason != urCharDeleteBefore &&
      d->Reason != urCharDeleteAfter)
    return false;
  if (d->StartPos.Line != s.Line || d->EndPos.Line != s.Line || !(EarlierPosition(d->StartPos, d->EndPos) == s))
    return false;
  return s.Line >= 1 && s.Line <= LineCount() && d->Text.find_first_of("\r\n") == AnsiString::npos;
}

void TCustomTxtEdit::ReplayRedoRecord() {
  std::unique_ptr<TTxtEditUndoItem> item(FRedoList->Pop());
  if (!item) return;
  const TTxtSelectionMode oldMode = FSelectionMode, oldActive = FActiveSelectionMode;
  FSelectionMode = FActiveSelectionMode = item->SelectionMode;
  PastEolScope scope(FOptions);
  // While this is set, UndoItemAdded does not clear the redo list. Otherwise the first record
  // pushed on the undo list here would throw away the rest of the step still to be redone.
  FUndoList->RedoRunning = true;
  BeginPaintLock();
  auto restore = [&]() {
    FSelectionMode = oldMode;
    FActiveSelectionMode = oldActive;
    FUndoList->RedoRunning = false;
    EndPaintLock();
  };
  try {
    const TBufferCoord s = item->StartPos, e = item->EndPos;
    switch (item->Reason) {
      case urInsert:
      case urPaste:
      case urDragDropInsert:
      case urLineBreak: {
        SetCaretAndCollapse(s);
        ReplaceSelectionInMode(item->SelectionMode, item->Text, false);
        PlaceCaret(true, e);
        FUndoList->RecordChange(item->Reason, s, e, GetSelText(), item->SelectionMode);
        if (item->Reason == urDragDropInsert) PlaceCaretAndSelection(s, s, e);
        break;
      }
      case urReverseDelete:
      case urCharDeleteAfter:
      case urDelete:
      case urCharDeleteBefore: {
        SetSelectionStart(s);
        SetSelectionEnd(e);
        // Undo leaves the redo record of a deletion without text, so the text is read from the
        // lines here, before it is removed, and goes into the new undo record.
        const AnsiString taken = GetSelText();
        ReplaceSelectionInMode(item->SelectionMode, item->Text, false);
        const bool toEnd = item->Reason == urReverseDelete || item->Reason == urCharDeleteAfter;
        FUndoList->RecordChange(item->Reason, s, e, taken, item->SelectionMode);
        PlaceCaret(true, toEnd ? e : s);
        break;
      }
      case urIndent:
        PlaceCaretAndSelection(e, s, e);
        FUndoList->RecordChange(urIndent, s, e, item->Text, item->SelectionMode);
        break;
      case urUnindent: {
        const int col = item->SelectionMode == smColumn ? std::min(s.Char, e.Char) : 1;
        const std::vector<AnsiString> pieces = SplitCommandPieces(item->Text);
        FLines->BeginUpdate();
        try {
          for (std::size_t k = 0; k < pieces.size(); ++k) {
            const int l = s.Line + int(k);
            if (l > LineCount()) break;
            AnsiString line = LineAt(l);
            // Only the length of the piece counts here. A line that ends before the block's column
            // is left as it is.
            if (col - 1 < int(line.size())) line.erase(std::size_t(col - 1), pieces[k].size());
            FLines->Put(l - 1, line);
          }
        } catch (...) {
          FLines->EndUpdate();
          throw;
        }
        FLines->EndUpdate();
        if (item->SelectionMode == smColumn) {
          PlaceCaretAndSelection(s, s, e);
        } else {
          const TBufferCoord b{std::max(1, s.Char - FTabWidth), s.Line};
          const TBufferCoord en{std::max(1, e.Char - int(pieces.back().size())), e.Line};
          PlaceCaretAndSelection(b, b, en);
        }
        FUndoList->RecordChange(urUnindent, s, e, item->Text, item->SelectionMode);
        break;
      }
      case urCaret:
        FUndoList->RecordChange(urCaret, GetCaretPos(), GetCaretPos(), AnsiString(), item->SelectionMode);
        PlaceCaret(true, s);
        break;
      case urSelection:
        FUndoList->RecordChange(urSelection, GetSelectionStart(), GetSelectionEnd(), AnsiString(),
                                item->SelectionMode);
        SetSelectionStart(s);
        SetSelectionEnd(e);
        break;
      default: break;
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void TCustomTxtEdit::UndoItemAdded(TObject* Sender) {
  UpdateModifiedFromSavePoint();
  // A new edit makes the redo records useless, since they refer to positions in the text before
  // it. Records pushed by a redo, and group breaks, which change no text, leave the redo list
  // alone; so do records that Undo adds to the redo list, as Sender is then the other list.
  if (Sender == FUndoList.get() && !FUndoList->RedoRunning && FUndoList->TopReason() != urGroupBreak)
    FRedoList->Clear();
  auto* list = static_cast<TTxtEditUndoList*>(Sender);
  // Inside an open group no change event is fired, so a command that makes several records does
  // not report each of them.
  if (list->GroupDepth() == 0) FireChange();
}

// The flag follows the place in the history, not the number of edits: undoing back to the save
// point makes the text unmodified again, and undoing past it makes it modified.
void TCustomTxtEdit::UpdateModifiedFromSavePoint() { SetModified(!FUndoList->AtSavePoint()); }

void TCustomTxtEdit::SetModified(bool Value) {
  if (FModified == Value) return;
  if (!Value) {
    // The break keeps later edits from joining the step before the save point. Without it, one
    // undo under eoGroupUndo could run across the saved state without stopping there.
    if (Has(eoGroupUndo) && FUndoList->HasItems()) FUndoList->PushGroupBreak();
    FUndoList->SetSavePoint(true);
  } else {
    FUndoList->SetSavePoint(false);
  }
  FModified = Value;
  AddStatusChanges({scModified});
}
