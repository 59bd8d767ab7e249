// Search and replace in the editor: the area searched, the walk over its lines
// through the search engine, selecting each match, replacing it and asking
// about it.
#include <utility>

#include "editor/txtedit.h"

// Returns the number of matches selected, which counts one the handler then skips or cancels. An
// empty SearchText gives 0, and a missing engine throws. A plain search stops at its first match,
// leaving it selected with the caret at its far end in the search direction.
int TCustomTxtEdit::FindReplace(const AnsiString& SearchText, const AnsiString& ReplaceText,
                                TTxtSearchFlags Options) {
  if (!FSearchEngine) throw ETxtEditError("No search engine has been assigned");
  if (SearchText.empty()) return 0;
  const bool backward = Options.Contains(sfBackwards);
  bool prompt = Options.Contains(sfPromptOnReplace);
  const bool replace = Options.Contains(sfReplace);
  bool replaceAll = Options.Contains(sfReplaceAll);
  // With nothing selected the flag is dropped, so the search falls back to the caret or whole-text
  // area instead of an empty one.
  if (!HasSelection()) Options >> sfSelectedOnly;
  const bool selectedOnly = Options.Contains(sfSelectedOnly);

  // the area
  TBufferCoord start, end;
  if (selectedOnly) {
    start = GetSelectionStart();
    end = GetSelectionEnd();
    if (FActiveSelectionMode == smLine) {
      start.Char = 1;
      end.Char = int(LineRef(end.Line).size()) + 1;
    } else if (FActiveSelectionMode == smColumn && start.Char > end.Char) {
      std::swap(start.Char, end.Char);
    }
  } else {
    start = TBufferCoord{1, 1};
    // The end column is exclusive, one past the last character, so a match may finish exactly at
    // the end of the last line.
    end = TBufferCoord{int(LineRef(LineCount()).size()) + 1, LineCount()};
    if (!Options.Contains(sfEntireScope)) {
      if (backward) end = GetCaretPos();
      else start = GetCaretPos();
    }
  }
  const bool columnArea = selectedOnly && FActiveSelectionMode == smColumn;
  const bool lineArea = selectedOnly && FActiveSelectionMode == smLine;

  FSearchEngine->SetSearchOptions(Options);
  FSearchEngine->SetFindText(SearchText);
  int found = 0;
  int replaceLength = 0;
  // These flags record what has been opened, so that finish closes just that, on both the normal
  // and the exception path.
  bool paintLocked = false, undoGroup = false;
  FirePaintTransientNested(ttBefore, true);
  auto finish = [&]() {
    if (paintLocked) EndPaintLock();
    if (undoGroup) EndUndoGroup();
    FirePaintTransientNested(ttAfter, true);
  };
  try {
    if (replaceAll && !prompt) {
      BeginPaintLock();
      paintLocked = true;
      BeginUndoGroup();
      undoGroup = true;
    }
    bool stop = false;
    // Both bounds are tested on each pass, so one condition ends the walk in either direction.
    for (int line = backward ? end.Line : start.Line; !stop && line >= start.Line && line <= end.Line;
         line += backward ? -1 : 1) {
      const int n = FSearchEngine->FindInText(LineAt(line));
      int offset = 0;
      for (int k = 0; k < n && !stop; ++k) {
        const int index = backward ? n - 1 - k : k;
        // The engine's positions date from before any edit to the line. Replacing "cat" by "horse"
        // in "cat cat" makes offset 2, so the second match moves from 5 to 7. Going backward,
        // edits lie to the right of the matches still to come and offset stays 0.
        const int f = FSearchEngine->FoundPosition(index) + offset;
        const int len = FSearchEngine->FoundLength(index);
        if (columnArea) {
          // A column area bounds the match on each line, but one of zero width lets every match
          // through.
          if ((f < start.Char || f + len > end.Char) && start.Char != end.Char) continue;
        } else if (!lineArea) {
          // Only the first and last lines of the area cut matches off; lines between them count in
          // full.
          if ((line == start.Line && f < start.Char) || (line == end.Line && f + len > end.Char)) continue;
        }
        ++found;
        // select and show the match; it is selected as a stream, so that in
        // line mode a replacement takes the match and not its whole line
        SetSelectionStart(TBufferCoord{f, line});
        PlaceCaret(false, TBufferCoord{1, line});
        MakeCaretVisibleCentred(true);
        SetSelectionEnd(TBufferCoord{f + len, line});
        FActiveSelectionMode = smNormal;
        MoveCaretTo(backward ? GetSelectionStart() : TBufferCoord{f + len, line});
        if (!replace && !replaceAll) {
          stop = true;
          break;
        }
        TTxtReplaceAction action = raReplace;
        if (prompt && OnReplaceText) {
          // Cancel is preset, so a handler that leaves the action alone ends the search.
          action = raCancel;
          FireReplaceText(SearchText, ReplaceText, line, f, action);
          if (action == raCancel) {
            stop = true;
            break;
          }
        }
        if (action != raSkip) {
          // From here on the remaining matches are replaced without asking, under the same lock
          // and undo group as an unprompted replace-all.
          if (action == raReplaceAll) {
            if (!paintLocked) {
              BeginPaintLock();
              paintLocked = true;
            }
            replaceAll = true;
            prompt = false;
            if (!undoGroup) {
              BeginUndoGroup();
              undoGroup = true;
            }
          }
          ReplaceSelection(FSearchEngine->ReplacementFor(GetSelText(), ReplaceText));
          replaceLength = FCaretX - f;
        }
        if (!backward) {
          // after a skipped match the caret goes past that match, so that the
          // next search from the caret does not meet it again
          MoveCaretTo(TBufferCoord{f + (action == raSkip ? len : replaceLength), line});
          if (action != raSkip && replaceLength != len) {
            offset += replaceLength - len;
            // The area's end moves with the text on its last line. In "cat cat" the end goes from
            // 8 to 10; otherwise the second match, now ending at 10, would be rejected as outside.
            if (FSelectionMode != smColumn && FCaretY == end.Line) {
              end.Char += replaceLength - len;
              SetSelectionEnd(end);
              FActiveSelectionMode = smNormal;
            }
          }
        }
        // Without replace-all one match is handled per call, even if it was skipped.
        if (!replaceAll) stop = true;
      }
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return found;
}
