/*
 * Carries out the typing, caret movement, deletion, paste and validation of masked text for fixed
 * positions and for regular expressions. The standard mode reads the inner edit's text and
 * selection anew for a key and uses a one-character selection as its overwrite caret. The
 * expression modes split the text in two: FHead has been fed to the automaton and FTail has not,
 * so a change to FHead needs a matching Advance, StepBack or Restart. The auto-completing mode
 * also groups FHead into FUnits, and FResyncNeeded has the split rebuilt from the inner edit. Key
 * handlers return true to leave the key's standard action to the inner edit, false when nothing is
 * left for it to do.
 */
#include "editors/uxmaskeditmodes.h"

#include "editors/uxmaskedit.h"
#include "framework/uxclasses.h"

namespace {

// Compiles Text into Expr; regular-expression errors become one mask error
// that lists each of them on its own line.
void CompileExpression(TuxRegExpr& Expr, const AnsiString& Text) {
  TStringStream stream(Text);
  try {
    Expr.Compile(&stream);
  } catch (const EuxRegExprError& e) {
    AnsiString message = uxTranslateString(uxSMaskEditRegExprError);
    // The translated heading comes first and each error follows after a line break, so an
    // expression with two errors adds two lines below the heading.
    for (int i = 0; i < e.Errors().Count(); ++i) message += "\r\n" + e.Errors().Items(i).GetFullMessage();
    throw EuxMaskEditError(message);
  }
}

// Feeds every character of Text; False at the first one refused.
bool FeedAll(TuxRegExpr& Expr, const AnsiString& Text) {
  // Characters accepted before a refusal stay fed. The callers pass a private copy of the
  // automaton, so the one used for editing does not move.
  for (TuxMaskChar ch : uxMaskChars(Text))
    if (!Expr.Advance(ch)) return false;
  return true;
}

}  // namespace

// ---- standard mode ----

void TuxMaskEditStandardMode::Compile(const AnsiString& Mask) {
  FMask = Mask;
  // An empty mask leaves no positions, so nothing formats by an older one.
  FMaskObject.SetMask(Mask);
  // Without an inner edit the empty value cannot be put in place yet, so the flag leaves that to
  // UpdateEditValue. An empty mask leaves the flag as it was.
  if (!Mask.empty()) FNeedUpdateEditValue = !IsEditUsable();
}

AnsiString TuxMaskEditStandardMode::GetEmptyString() {
  AnsiString result;
  FMaskObject.GetEmptyValueText(result);
  return result;
}

AnsiString TuxMaskEditStandardMode::GetFormattedText(const AnsiString& Text, bool KeepLiterals) {
  AnsiString result = Text;
  FMaskObject.Format(result, true, KeepLiterals);
  return result;
}

// Works in two steps: the text is laid over the mask first and the value is then taken out of the
// formatted result. A mask without positions returns the text unchanged.
AnsiString TuxMaskEditStandardMode::GetValueText(const AnsiString& Text, bool KeepLiterals) {
  if (FMaskObject.Count() == 0) return Text;
  AnsiString result = Text;
  FMaskObject.Format(result, GetProperties()->GetCharCase() == TEditCharCase::ecNormal, KeepLiterals);
  FMaskObject.GetValueText(result);
  return result;
}

bool TuxMaskEditStandardMode::IsTextAccepted(const AnsiString& Text) {
  AnsiString text = Text;
  if (FMaskObject.IsValid(text)) return true;
  // With IgnoreMaskBlank, text equal to the formatted empty string, so just blanks and literals,
  // counts as a field nobody filled in and is accepted although IsValid refused it.
  return GetProperties()->GetIgnoreMaskBlank() && Text == GetFormattedText(AnsiString(), true);
}

// ---- regular-expression mode ----

TuxMaskEditRegExprMode::TuxMaskEditRegExprMode(TuxCustomMaskEdit* Edit, IuxMaskEditModeProperties* Properties)
    : TuxMaskEditCustomMode(Edit, Properties) {
  UpdateCaseInsensitive();
}

void TuxMaskEditRegExprMode::UpdateCaseInsensitive() {
  if (IuxMaskEditModeProperties* P = GetProperties()) FRegExpr.SetCaseInsensitive(P->GetCaseInsensitive());
}

void TuxMaskEditRegExprMode::Compile(const AnsiString& Mask) {
  FMask = Mask;
  // An empty mask leaves no expression in force.
  if (Mask.empty())
    FRegExpr.ClearExpression();
  else
    CompileExpression(FRegExpr, Mask);
}

// Filters through the editing automaton itself, which is restarted and so no longer matches FHead.
// SyncEditValue, which can get here through the base class, rebuilds the head and feeds it again
// afterwards.
AnsiString TuxMaskEditRegExprMode::GetFormattedText(const AnsiString& Text, bool) {
  if (!FRegExpr.IsCompiled()) return AnsiString();
  FRegExpr.Restart();
  AnsiString result;
  FRegExpr.FilterText(Text, result);
  return result;
}

// Gives validation an automaton of its own, so that checking a text leaves the caret position held
// in FRegExpr alone. The result is null when no expression is in force or its source does not
// compile; the mode must have properties.
std::unique_ptr<TuxRegExpr> TuxMaskEditRegExprMode::CompileCopy() const {
  TStream* source = FRegExpr.GetSource();
  if (!source) return nullptr;
  auto copy = std::make_unique<TuxRegExpr>();
  copy->SetCaseInsensitive(GetProperties()->GetCaseInsensitive());
  try {
    copy->Compile(source);
  } catch (const EuxRegExprError&) {
    return nullptr;
  }
  return copy;
}

bool TuxMaskEditRegExprMode::IsTextAccepted(const AnsiString& Text) {
  if (Text.empty()) return true;
  std::unique_ptr<TuxRegExpr> copy = CompileCopy();
  if (!copy || !FeedAll(*copy, Text)) return false;
  // A text that is merely the beginning of a match passes with IgnoreMaskBlank; otherwise it has
  // to be complete. For an expression of three digits, "12" is accepted in the first case and
  // refused in the second.
  return GetProperties()->GetIgnoreMaskBlank() || copy->IsFinal();
}

// ---- auto-completing mode ----

TuxMaskEditRegExprExMode::TuxMaskEditRegExprExMode(TuxCustomMaskEdit* Edit, IuxMaskEditModeProperties* Properties)
    : TuxMaskEditRegExprMode(Edit, Properties) {
  // The handlers are connected before auto-completion goes on, because switching it on reports
  // fixed characters through them. ClearCompletion then starts the collection from nothing.
  FRegExpr.SetOnLiteralAppended(TuxRegExprLiteralAppendedEvent(this, &TuxMaskEditRegExprExMode::LiteralAppended));
  FRegExpr.SetOnLiteralRemoved(TuxRegExprLiteralRemovedEvent(this, &TuxMaskEditRegExprExMode::LiteralRemoved));
  FRegExpr.SetAutoComplete(true);
  ClearCompletion();
}

void TuxMaskEditRegExprExMode::LiteralAppended(TObject*, TuxMaskChar Ch) { uxAppendMaskChar(FCompletionText, Ch); }

void TuxMaskEditRegExprExMode::LiteralRemoved(TObject*) { ++FRemovedLiteralCount; }

// Collects into a buffer of its own, so that the fixed characters of a validation copy do not mix
// with FCompletionText, which belongs to the key being handled.
void TuxMaskEditRegExprExMode::InternalLiteralAppended(TObject*, TuxMaskChar Ch) {
  uxAppendMaskChar(FInternalCompletionText, Ch);
}

void TuxMaskEditRegExprExMode::ClearCompletion() {
  FCompletionText.clear();
  FRemovedLiteralCount = 0;
}

void TuxMaskEditRegExprExMode::Compile(const AnsiString& Mask) {
  FRegExpr.SetAutoComplete(true);
  ClearCompletion();
  // Cleared before compiling, so a mask that raises an error leaves no starting text of the
  // previous mask behind.
  FStartingText.clear();
  // Compiling with auto-completion on collects the characters every value
  // starts with into the completion text.
  TuxMaskEditRegExprMode::Compile(Mask);
  // If every value begins with "ID-", this becomes "ID-". It serves as the empty value and as the
  // part that Backspace and Delete refuse to remove.
  FStartingText = FCompletionText;
  // While editing, completion is asked for where it is wanted (CompleteNow).
  if (FRegExpr.IsCompiled()) {
    FRegExpr.SetAutoComplete(false);
    FRegExpr.Restart();
  }
  // The old split belongs to the previous expression. Emptying it and asking for a resync makes
  // the next key rebuild it from the shown text.
  FHead.clear();
  FTail.clear();
  FUnits.clear();
  FResyncNeeded = true;
  if (!Mask.empty()) FNeedUpdateEditValue = !IsEditUsable();
}

std::unique_ptr<TuxRegExpr> TuxMaskEditRegExprExMode::CompileCopyWithStart(AnsiString& Starting) {
  Starting.clear();
  std::unique_ptr<TuxRegExpr> copy = CompileCopy();
  if (!copy) return nullptr;
  FInternalCompletionText.clear();
  copy->SetOnLiteralAppended(
      TuxRegExprLiteralAppendedEvent(this, &TuxMaskEditRegExprExMode::InternalLiteralAppended));
  // Switching completion on after the compile makes the copy report the characters all values
  // start with, and it then stands behind them.
  copy->SetAutoComplete(true);
  // The handler is taken off before the copy is handed out, so feeding the copy later does not
  // write into this mode's buffer.
  copy->SetOnLiteralAppended(nullptr);
  Starting = FInternalCompletionText;
  return copy;
}

AnsiString TuxMaskEditRegExprExMode::GetEmptyString() {
  AnsiString starting;
  CompileCopyWithStart(starting);
  return starting;
}

AnsiString TuxMaskEditRegExprExMode::GetFormattedText(const AnsiString& Text, bool) {
  if (!FRegExpr.IsCompiled()) return AnsiString();
  // Completion is off while filtering, so fixed characters are not collected in the middle of the
  // text, just those that CompleteNow finds behind it.
  FRegExpr.SetAutoComplete(false);
  FRegExpr.Restart();
  AnsiString result;
  FRegExpr.FilterText(Text, result);
  CompleteNow();  // the fixed characters after the accepted ones
  // The model no longer follows the automaton.
  FHead.clear();
  FTail.clear();
  FUnits.clear();
  FResyncNeeded = true;
  // For two digits, a dash and two digits, "12" is accepted whole and CompleteNow then yields "-",
  // so the result is "12-".
  return result + FCompletionText;
}

bool TuxMaskEditRegExprExMode::IsTextAccepted(const AnsiString& Text) {
  AnsiString starting;
  std::unique_ptr<TuxRegExpr> copy = CompileCopyWithStart(starting);
  if (!copy) return false;
  if (Text == starting) return true;  // the untouched empty value
  // The copy arrives standing behind the starting characters with completion on. Both are undone,
  // because Text is fed from its first character and contains the fixed characters itself.
  copy->SetAutoComplete(false);
  copy->Restart();
  if (!FeedAll(*copy, Text)) return false;
  return GetProperties()->GetIgnoreMaskBlank() || copy->IsFinal();
}

// ---- base ----

TuxMaskEditCustomMode::TuxMaskEditCustomMode(TuxCustomMaskEdit* Edit, IuxMaskEditModeProperties* Properties)
    : FEdit(Edit), FProperties(Edit ? nullptr : Properties) {}

// An editor is asked for its active properties on every call, so a change of properties takes
// effect at once. The pointer given to the constructor is kept just for a mode without an editor,
// which formats values.
IuxMaskEditModeProperties* TuxMaskEditCustomMode::GetProperties() const {
  if (FEdit) return FEdit->GetActiveProperties();
  return FProperties;
}

bool TuxMaskEditCustomMode::IsEditUsable() const { return FEdit && !FEdit->IsInnerEditMissing(); }

void TuxMaskEditCustomMode::Beep() {
  if (IuxMaskEditModeProperties* P = GetProperties(); P && P->GetBeepOnError()) MessageBeep(0);
}

// Until the inner edit has a window handle, the selection reads as 0 and setting it does nothing.
bool TuxMaskEditCustomMode::WindowExists() const {
  return IsEditUsable() && FEdit->InnerTextEdit()->HandleAllocated();
}

AnsiString TuxMaskEditCustomMode::EditText() const { return IsEditUsable() ? FEdit->InnerText() : AnsiString(); }

// The inner edit's own selection, also while a double-byte character from
// the input method is arriving (the mode changes it itself then).
int TuxMaskEditCustomMode::SelStart() const { return WindowExists() ? FEdit->InnerTextEdit()->SelStart() : 0; }

int TuxMaskEditCustomMode::SelLength() const { return WindowExists() ? FEdit->InnerTextEdit()->SelLength() : 0; }

void TuxMaskEditCustomMode::SetSelStart(int Value) {
  // The qualified call runs the base class's setter and passes by any override in the inner edit.
  if (WindowExists()) FEdit->InnerTextEdit()->TCustomEdit::SetSelStart(Value);
}

void TuxMaskEditCustomMode::SetSelLength(int Value) {
  if (WindowExists()) FEdit->InnerTextEdit()->TCustomEdit::SetSelLength(Value);
}

// The selection alone does not tell at which end the caret stands, so the caret's x coordinate is
// compared with that of the first selected character. For a selection from 3 to 7 the result is 3
// when they agree and 7 otherwise; 7 is also the answer when the position cannot be found.
int TuxMaskEditCustomMode::CaretPosition() const {
  int Start = SelStart(), Length = SelLength();
  if (Length == 0 || !WindowExists()) return Start + Length;
  HWND H = FEdit->InnerTextEdit()->Handle();
  POINT Caret{};
  // GetCaretPos reports the thread's one caret, which belongs to this edit only while it has the
  // focus.
  if (GetFocus() != H || !GetCaretPos(&Caret)) return Start + Length;
  LRESULT P = SendMessage(H, EM_POSFROMCHAR, WPARAM(Start), 0);
  if (P == -1) return Start + Length;
  return SHORT(LOWORD(P)) == Caret.x ? Start : Start + Length;
}

bool TuxMaskEditCustomMode::ShiftFlag() const { return FEdit && FEdit->ShiftFlag(); }

void TuxMaskEditCustomMode::SetShiftFlag(bool Value) {
  if (FEdit) FEdit->SetShiftFlag(Value);
}

void TuxMaskEditCustomMode::SyncEditValue() {
  if (!IsEditUsable()) return;
  Variant Display;
  // Text the user has changed is the newest state and is reformatted as it stands. Otherwise the
  // display is made again from the edit value through the properties.
  if (FEdit->Modified()) {
    AnsiString Text;
    FEdit->GetCurrentDisplayText(Text);
    Display = Variant(GetFormattedText(Text, true));
  } else {
    FEdit->GetActiveProperties()->PrepareDisplayValue(FEdit->EditValue(), Display, FEdit->Focused());
  }
  FEdit->SetInnerEditDisplayValue(Display);
}

// ---- standard mode: keys ----

namespace {

// Byte offsets at which the characters of Text start, followed by the length
// of Text: a double-byte character is one entry.
std::vector<int> CharStarts(const AnsiString& Text) {
  // For "a", a double-byte character and "b" the result is {0, 1, 3, 4}. The extra end entry makes
  // the character count one less than the size and lets any character's length be read as the
  // difference to the next entry.
  std::vector<int> Starts;
  std::size_t Pos = 0;
  while (Pos < Text.size()) {
    Starts.push_back(int(Pos));
    int Length = 0;
    uxMaskCharAt(Text, Pos, Length);
    // At least one byte is passed over, so a reported length of 0 cannot keep the loop from
    // ending.
    Pos += std::size_t(std::max(1, Length));
  }
  Starts.push_back(int(Text.size()));
  return Starts;
}

// The character index whose start is at or after byte Pos.
int CharIndexOf(const std::vector<int>& Starts, int Pos) {
  // With starts {0, 1, 3, 4}, byte 2 lies inside the double-byte character and gives index 2, the
  // character after it. A position beyond the text gives the index of the end entry.
  for (int I = 0; I < int(Starts.size()); ++I)
    if (Starts[std::size_t(I)] >= Pos) return I;
  return int(Starts.size()) - 1;
}

}  // namespace

// An index outside the mask is no literal, which is what ends the loops that skip literals.
bool TuxMaskEditStandardMode::IsLiteralPosition(int Index) const {
  return Index >= 0 && Index < FMaskObject.Count() &&
         dynamic_cast<TuxStandardMaskLiteralItem*>(FMaskObject.Items(Index)) != nullptr;
}

// Widens a plain caret to the character behind it, a double-byte one as a whole, so that it looks
// and acts as an overwrite caret. A selection that exists already stays, and at the end of the
// text there is nothing to widen over.
void TuxMaskEditStandardMode::SelectCaretChar() {
  if (!WindowExists() || !HasMask() || SelLength() != 0) return;
  AnsiString Text = EditText();
  int Start = SelStart();
  if (Start >= int(Text.size())) return;
  int Length = 0;
  uxMaskCharAt(Text, std::size_t(Start), Length);
  Edit()->SetSelLengthInternal(std::max(1, Length));
}

// Stores the empty value once after a Compile that had no inner edit; clearing the flag keeps
// later calls from overwriting what was entered since.
void TuxMaskEditStandardMode::UpdateEditValue() {
  if (!FNeedUpdateEditValue || !Edit()) return;
  AnsiString Empty;
  FMaskObject.GetEmptyValueText(Empty);
  Edit()->SetEditValueDirect(Variant(Empty));
  FNeedUpdateEditValue = false;
}

void TuxMaskEditStandardMode::CursorMoved() { SelectCaretChar(); }

void TuxMaskEditStandardMode::ApplyText(const AnsiString&) { SelectCaretChar(); }

void TuxMaskEditStandardMode::SyncEditValue() {
  TuxMaskEditCustomMode::SyncEditValue();
  SelectCaretChar();
}

// Leading literals count as part of the start: in "(12" both position 0 and position 1 qualify. A
// selection of two or more characters qualifies only with the caret at its left end.
bool TuxMaskEditStandardMode::IsCaretAtStart() {
  AnsiString Text = EditText();
  std::vector<int> Starts = CharStarts(Text);
  int Leading = 0;
  while (IsLiteralPosition(Leading)) ++Leading;
  int Start = CharIndexOf(Starts, SelStart());
  int Length = CharIndexOf(Starts, SelStart() + SelLength()) - Start;
  return Start <= Leading && (Length < 2 || CaretPosition() == SelStart());
}

bool TuxMaskEditStandardMode::IsCaretAtEnd() { return SelStart() == int(EditText().size()); }

// Moves the caret to the character Index; CursorMoved widens it again.
void TuxMaskEditStandardMode::MoveTo(int Index) {
  std::vector<int> Starts = CharStarts(EditText());
  // The character count itself is a valid index and stands for the place behind the last
  // character.
  Index = std::clamp(Index, 0, int(Starts.size()) - 1);
  Edit()->SetSelStartInternal(Starts[std::size_t(Index)]);
  CursorMoved();
}

bool TuxMaskEditStandardMode::HandleLeft() {
  if (!IsEditUsable()) return true;
  AnsiString Text = EditText();
  std::vector<int> Starts = CharStarts(Text);
  int Count = int(Starts.size()) - 1;
  int Start = CharIndexOf(Starts, SelStart());
  int Length = CharIndexOf(Starts, SelStart() + SelLength()) - Start;
  if (ShiftFlag()) {
    if (Length == 1) {
      // The overwrite caret becomes a plain caret behind the character, so
      // that the selection grows over it.
      Edit()->SetSelStartInternal(Starts[std::size_t(Start + 1)]);
      Edit()->SendKeyDown(VK_LEFT);
    }
    return true;
  }
  if (Length < 2) {
    // Passes over literals: in "12-34" the step from index 3 skips the dash at 2 and ends at 1.
    // With no editable position to the left the caret stays.
    for (int I = Start - 1; I >= 0; --I)
      if (!IsLiteralPosition(I)) {
        MoveTo(I);
        break;
      }
    return false;
  }
  // A longer selection collapses to its first editable character. If it holds only literals, the
  // caret goes behind the text when the selection reached the end, and otherwise to the
  // selection's start.
  int Target = -1;
  for (int I = Start; I < Start + Length; ++I)
    if (!IsLiteralPosition(I)) {
      Target = I;
      break;
    }
  if (Target < 0) Target = Start + Length >= Count ? Count : Start;
  MoveTo(Target);
  return false;
}

bool TuxMaskEditStandardMode::HandleRight() {
  if (!IsEditUsable()) return true;
  AnsiString Text = EditText();
  std::vector<int> Starts = CharStarts(Text);
  int Count = int(Starts.size()) - 1;
  int Start = CharIndexOf(Starts, SelStart());
  int Length = CharIndexOf(Starts, SelStart() + SelLength()) - Start;
  if (ShiftFlag()) {
    // The overwrite caret is turned back into a plain caret, so the key's own action begins
    // selecting from there and not from a character that is selected already.
    if (Length == 1 && CaretPosition() == SelStart()) Edit()->SetSelLengthInternal(0);
    return true;
  }
  if (Length < 2) {
    // In "12-34" the step from index 1 skips the dash and ends at 3. From the last character,
    // index 4, it ends at 5, behind the text; from there it goes no further.
    int I = Start + 1;
    while (I < Count && IsLiteralPosition(I)) ++I;
    if (I <= Count) MoveTo(I);
    return false;
  }
  // A longer selection collapses to its last editable character, or to the place behind the text
  // when it reached the end.
  int End = Start + Length;
  int Target = -1;
  if (End >= Count) {
    Target = Count;
  } else {
    for (int I = End - 1; I >= Start; --I)
      if (!IsLiteralPosition(I)) {
        Target = I;
        break;
      }
    if (Target < 0) Target = End - 1;
  }
  MoveTo(Target);
  return false;
}

bool TuxMaskEditStandardMode::HandleHome() {
  if (!IsEditUsable()) return true;
  if (ShiftFlag()) return true;
  MoveTo(0);
  // Position 0 of "(12" is a literal, so HandleRight moves on to the first editable one, position
  // 1.
  if (IsLiteralPosition(0)) {
    SetShiftFlag(false);
    HandleRight();
  }
  return false;
}

bool TuxMaskEditStandardMode::HandleEnd() {
  if (!IsEditUsable()) return true;
  if (ShiftFlag()) return true;
  Edit()->SetSelStartInternal(int(EditText().size()));
  return false;
}

// The inner edit never deletes by itself here, since that would shift the characters behind the
// selection out of their mask positions. Deleting means putting blanks in place.
bool TuxMaskEditStandardMode::HandleDelete() {
  if (!IsEditUsable()) return false;
  AnsiString Text = EditText();
  std::vector<int> Starts = CharStarts(Text);
  int SelStartBytes = SelStart();
  int Start = CharIndexOf(Starts, SelStartBytes);
  int End = CharIndexOf(Starts, SelStartBytes + SelLength());
  if (End <= Start) return false;
  AnsiString NewText = Text.substr(0, std::size_t(Starts[std::size_t(Start)]));
  // Selecting indexes 1 to 3 of "12-34" with "_" as the blank gives "1_-_4": the dash is a literal
  // and stays. GetBlank counts positions from 1, and a blank of 0 leaves the character as it is.
  for (int I = Start; I < End; ++I) {
    AnsiString Ch = Text.substr(std::size_t(Starts[std::size_t(I)]),
                                std::size_t(Starts[std::size_t(I + 1)] - Starts[std::size_t(I)]));
    if (!IsLiteralPosition(I)) {
      TuxMaskChar Blank = GetBlank(I + 1);
      if (Blank != 0) Ch = uxMaskCharToText(Blank);
    }
    NewText += Ch;
  }
  NewText += Text.substr(std::size_t(Starts[std::size_t(End)]));
  if (NewText != Text) {
    PutText(NewText, SelStartBytes);
  } else {
    // Nothing to blank (literals or blanks only): the selection still goes
    // back to one character at its start, as after a change.
    Edit()->SetSelStartInternal(SelStartBytes);
    CursorMoved();
  }
  return false;
}

bool TuxMaskEditStandardMode::HandleBackspace() {
  if (!IsEditUsable()) return false;
  std::vector<int> Starts = CharStarts(EditText());
  int Start = CharIndexOf(Starts, SelStart());
  int Length = CharIndexOf(Starts, SelStart() + SelLength()) - Start;
  if (Length <= 1) {
    // Steps back onto the previous editable position, which is then blanked.
    bool SavedShift = ShiftFlag();
    // With the Shift flag set, HandleLeft would take its selecting branch and not step back. The
    // flag is restored because the key is still being handled.
    SetShiftFlag(false);
    HandleLeft();
    SetShiftFlag(SavedShift);
  }
  HandleDelete();
  return false;
}

// Puts Text into the inner edit and the caret back at byte Caret.
void TuxMaskEditStandardMode::PutText(const AnsiString& Text, int Caret) {
  Edit()->SetInnerEditDisplayValue(Variant(Text));
  Edit()->SetSelStartInternal(Caret);
  CursorMoved();
}

// Always returns false: the character is written here by replacing one position, as an insertion
// by the inner edit would push the rest out of place.
bool TuxMaskEditStandardMode::HandleChar(TuxMaskChar& Ch) {
  if (!IsEditUsable() || !HasMask()) return false;
  AnsiString Text = EditText();
  std::vector<int> Starts = CharStarts(Text);
  int Count = int(Starts.size()) - 1;
  int SelStartBytes = SelStart();
  int Start = CharIndexOf(Starts, SelStartBytes);
  if (Text.empty() || Start >= Count || Start >= FMaskObject.Count()) return false;
  int Length = CharIndexOf(Starts, SelStartBytes + SelLength()) - Start;
  if (IsLiteralPosition(Start)) {
    // Typing at a literal passes over it and tries the next position.
    SetShiftFlag(false);
    // A longer selection that begins at a literal is blanked first, as typing over it replaces all
    // of it.
    if (Length > 1) HandleDelete();
    HandleRight();
    // The repeated call depends on the caret having moved, so typing at closing literals ends
    // instead of recursing forever.
    if (SelStart() != SelStartBytes) HandleChar(Ch);
    return false;
  }
  if (!FMaskObject.Items(Start)->Check(Ch)) return false;
  // A double-byte character is asked about by its lead byte.
  char Asked = Ch < 0x100 ? char(Ch) : char(Ch >> 8);
  if (!Edit()->IsCharAllowedAt(Asked, Start + 1)) return false;
  if (Asked == 0) {
    Beep();
    return false;
  }
  // IsCharAllowedAt may have exchanged the character, and a single-byte one takes over the
  // exchange. For a double-byte one the answer merely allows or drops it.
  if (Ch < 0x100) Ch = static_cast<unsigned char>(Asked);
  if (Length > 1) {
    // The text and its offsets are read again, because a blank can have another byte length than
    // the character it replaced.
    HandleDelete();
    Text = EditText();
    Starts = CharStarts(Text);
  }
  AnsiString NewText = Text.substr(0, std::size_t(Starts[std::size_t(Start)])) + uxMaskCharToText(Ch) +
                       Text.substr(std::size_t(Starts[std::size_t(Start + 1)]));
  PutText(NewText, Starts[std::size_t(Start)]);
  // Shift may be held just to type a capital letter; left set, the flag would make HandleRight
  // select instead of moving to the next editable position.
  SetShiftFlag(false);
  HandleRight();
  return false;
}

void TuxMaskEditStandardMode::BeforePaste() {
  if (!IsEditUsable()) return;
  FSavedSelStart = SelStart();
  // Setting the start drops the old selection, so the length of the pasted text alone decides what
  // is overwritten.
  Edit()->SetSelStartInternal(FSavedSelStart);
  // The pasted text overwrites as many positions as it is long.
  AnsiString Text = EditText();
  std::vector<int> Starts = CharStarts(Text);
  // Rounds to a whole character, so that no half of a double-byte one is selected. In "12-34" with
  // the caret at 1 and three pasted bytes, the end is 4 and "2-3" is overwritten.
  int End = CharIndexOf(Starts, std::min<int>(FSavedSelStart + PasteLength(), int(Text.size())));
  Edit()->SetSelLengthInternal(Starts[std::size_t(End)] - FSavedSelStart);
}

void TuxMaskEditStandardMode::AfterPaste() {
  if (!IsEditUsable()) return;
  AnsiString Text = EditText();
  std::vector<int> Starts = CharStarts(Text);
  int Count = int(Starts.size()) - 1;
  int Index = CharIndexOf(Starts, FSavedSelStart + PasteLength());
  // The caret stays on the last character at most, even when the paste filled the text to its end;
  // the lower limit of 0 covers an empty text.
  Index = std::max(0, std::min(Index, Count - 1));
  MoveTo(Index);
  if (IsLiteralPosition(Index)) {
    SetShiftFlag(false);
    HandleRight();
  }
}

// ---- regular-expression mode: keys ----

namespace {

// The last character of Text and its byte length (0 for an empty text).
TuxMaskChar LastChar(const AnsiString& Text, int& Length) {
  std::vector<int> Starts = CharStarts(Text);
  Length = 0;
  if (Starts.size() < 2) return 0;
  int Start = Starts[Starts.size() - 2];
  return uxMaskCharAt(Text, std::size_t(Start), Length);
}

int CharsIn(const AnsiString& Text) { return int(CharStarts(Text).size()) - 1; }

}  // namespace

void TuxMaskEditRegExprMode::Resync() {
  if (!WindowExists()) return;
  AnsiString Text = EditText();
  // An empty split beside a text that is not empty means the text came from elsewhere, so it is
  // rebuilt even when nobody asked for it.
  if (!FResyncNeeded && !(FHead.empty() && FTail.empty() && !Text.empty())) return;
  FResyncNeeded = false;
  FRegExpr.Restart();
  FHead.clear();
  FTail = Text;
  int Caret = std::min<int>(CaretPosition(), int(Text.size()));
  // The split is placed at the end of the selection where the caret is. A character the automaton
  // refuses ends the head early, so that FHead never holds anything that was not fed.
  while (int(FHead.size()) < Caret && !FTail.empty()) {
    int Length = 0;
    TuxMaskChar Ch = uxMaskCharAt(FTail, 0, Length);
    if (!FRegExpr.Advance(Ch)) break;
    FHead += FTail.substr(0, std::size_t(Length));
    FTail.erase(0, std::size_t(Length));
  }
}

// Tries the rest of the text from the caret on and then takes back just the accepted steps, so the
// automaton is again at the end of FHead whatever the answer.
bool TuxMaskEditRegExprMode::TailFits() {
  int Fed = 0;
  bool Fits = true;
  for (TuxMaskChar Ch : uxMaskChars(FTail)) {
    if (!FRegExpr.Advance(Ch)) {
      Fits = false;
      break;
    }
    ++Fed;
  }
  while (Fed-- > 0) FRegExpr.StepBack();
  return Fits;
}

void TuxMaskEditRegExprMode::DropTail() {
  if (!IsEditUsable()) return;
  AnsiString Text = EditText();
  // The tail is cut only if the shown text really ends with it. "12345" with the tail "45" becomes
  // "123" with the caret at 3. A character the current key is about to remove may still stand
  // before it.
  if (!FTail.empty() && Text.size() >= FTail.size() && Text.compare(Text.size() - FTail.size(), FTail.size(), FTail) == 0)
    Text.resize(Text.size() - FTail.size());
  Edit()->DataBinding()->SetDisplayValue(Variant(Text));
  Edit()->SetSelStartInternal(int(Text.size()));
  FTail.clear();
}

void TuxMaskEditRegExprMode::ApplyText(const AnsiString& Text) {
  FRegExpr.Restart();
  FHead.clear();
  FTail = Text;
  // After a paste the split goes behind the pasted text: a start of 2 and a length of 3 feed the
  // first 5 bytes. Without one the whole text becomes the tail.
  if (FPasteLength >= 1 && !Text.empty()) {
    int Count = std::min<int>(FPasteStart + FPasteLength, int(Text.size()));
    while (int(FHead.size()) < Count && !FTail.empty()) {
      int Length = 0;
      TuxMaskChar Ch = uxMaskCharAt(FTail, 0, Length);
      if (!FRegExpr.Advance(Ch)) break;
      FHead += FTail.substr(0, std::size_t(Length));
      FTail.erase(0, std::size_t(Length));
    }
  }
  // The length counts for one call only, so later text is not taken for another paste.
  FPasteLength = 0;
}

void TuxMaskEditRegExprMode::BeforePaste() { FPasteStart = SelStart(); }

void TuxMaskEditRegExprMode::SyncEditValue() {
  TuxMaskEditCustomMode::SyncEditValue();
  if (!IsEditUsable()) return;
  // The base call may have run the automaton while formatting, so the split is built again from
  // what is now shown: all of it is head, with the caret at the end.
  FHead = EditText();
  Edit()->SetSelStartInternal(int(FHead.size()));
  FTail.clear();
  FResyncNeeded = false;
  FRegExpr.Restart();
  for (TuxMaskChar Ch : uxMaskChars(FHead)) FRegExpr.Advance(Ch);
}

// Takes the selection out of the model while the inner edit still shows it, so the new character
// or the deletion is tested as if it were gone. It lies in the tail or in the head, depending on
// the caret's end. Just a head part was fed and needs stepping back. FSelection stays empty when
// nothing was taken out.
void TuxMaskEditRegExprMode::RemoveSelection() {
  FSelection.clear();
  int Start = SelStart(), Length = SelLength();
  if (Length <= 0) return;
  if (Start == int(FHead.size())) {
    FSelection = FTail.substr(0, std::size_t(Length));
    FTail.erase(0, std::size_t(Length));
    FSelectionAtTail = true;
  } else if (Start + Length == int(FHead.size())) {
    FSelection = FHead.substr(std::size_t(Start));
    FHead.resize(std::size_t(Start));
    for (int I = CharsIn(FSelection); I > 0; --I) FRegExpr.StepBack();
    FSelectionAtTail = false;
  }
}

// Undoes RemoveSelection when the typed character is refused. A part taken from the head is fed
// again; a part of the tail was never fed.
void TuxMaskEditRegExprMode::PutBackSelection() {
  if (FSelection.empty()) return;
  if (FSelectionAtTail) {
    FTail = FSelection + FTail;
  } else {
    for (TuxMaskChar Ch : uxMaskChars(FSelection)) FRegExpr.Advance(Ch);
    FHead += FSelection;
  }
  FSelection.clear();
}

// A run lasts while text and caret are exactly as the last character left them. Moving the caret,
// selecting or changing the text ends it, and with it a refusal.
bool TuxMaskEditRegExprMode::InTypingRun() const {
  return SelLength() == 0 && SelStart() == FRunCaret && EditText() == FRunText;
}

void TuxMaskEditRegExprMode::ContinueTypingRun(bool Refused) {
  FRunText = EditText();
  FRunCaret = SelStart();
  // A refusal holds for the rest of the run only in editors that ask for it; elsewhere the next
  // character is tried afresh.
  FRunRefused = Refused && Edit()->StopsTypingOnRefusal();
}

bool TuxMaskEditRegExprMode::HandleChar(TuxMaskChar& Ch) {
  if (!IsEditUsable()) return true;
  if (TypingRunRefused()) {
    Beep();
    return false;
  }
  Resync();
  // The selection leaves the model first, because the character has to fit where the selection
  // began.
  RemoveSelection();
  bool Result = false;
  if (FRegExpr.Advance(Ch)) {
    uxAppendMaskChar(FHead, Ch);
    FRunRefused = false;
    Result = true;
    if (!TailFits()) {
      // DropTail needs the new text in the edit to find the tail at its end, so the deletion and
      // the typing are done here. The false result keeps the inner edit from inserting the
      // character twice.
      if (!FSelection.empty()) {
        Edit()->SendKeyDown(VK_DELETE);
        for (char C : uxMaskCharToText(Ch)) Edit()->SendChar(C);
        Result = false;
      }
      // Without a selection the tail is cut before the inner edit inserts the character, which
      // then lands at the end of the text.
      DropTail();
    }
  } else {
    PutBackSelection();
    ContinueTypingRun(true);
  }
  if (!Result) Beep();
  FSelection.clear();
  return Result;
}

bool TuxMaskEditRegExprMode::HandleBackspace() {
  if (!IsEditUsable()) return true;
  Resync();
  bool Result = true;
  if (SelLength() > 0) {
    RemoveSelection();
    if (!TailFits()) {
      Edit()->SendChar(char(VK_BACK));
      DropTail();
      Result = false;
    }
  } else if (!FHead.empty()) {
    FRegExpr.StepBack();
    int Length = 0;
    LastChar(FHead, Length);
    FHead.resize(FHead.size() - std::size_t(Length));
    // In "12|34", Backspace takes "2" from the head. If "34" no longer fits, the edit is cut to
    // "12" with the caret at its end, and the key's own action then leaves "1".
    if (!TailFits()) DropTail();
  }
  if (!Result) Beep();
  FSelection.clear();
  return Result;
}

bool TuxMaskEditRegExprMode::HandleDelete() {
  if (!IsEditUsable()) return true;
  Resync();
  bool Result = true;
  if (SelLength() > 0) {
    RemoveSelection();
    if (!TailFits()) {
      Edit()->SendKeyDown(VK_DELETE);
      DropTail();
      Result = false;
    }
  } else if (!FTail.empty()) {
    int Length = 0;
    uxMaskCharAt(FTail, 0, Length);
    FTail.erase(0, std::size_t(Length));
    if (!TailFits()) {
      // The shown text still holds the removed character: the caret goes
      // back before it for the key's own deletion.
      DropTail();
      // In "12|34" with "4" no longer fitting, the cut leaves "123" and the caret at 3; going back
      // to 2 lets the key delete the "3".
      Edit()->SetSelStartInternal(std::max(0, SelStart() - Length));
    }
  }
  if (!Result) Beep();
  FSelection.clear();
  return Result;
}

bool TuxMaskEditRegExprMode::HandleHome() {
  if (!IsEditUsable()) return true;
  Resync();
  // The whole text becomes tail and the automaton returns to its start, matching the caret the key
  // is about to move there.
  FTail = FHead + FTail;
  FHead.clear();
  FRegExpr.Restart();
  return true;
}

bool TuxMaskEditRegExprMode::HandleEnd() {
  if (!IsEditUsable()) return true;
  Resync();
  while (!FTail.empty()) {
    int Length = 0;
    TuxMaskChar Ch = uxMaskCharAt(FTail, 0, Length);
    if (!FRegExpr.Advance(Ch)) break;
    FHead += FTail.substr(0, std::size_t(Length));
    FTail.erase(0, std::size_t(Length));
  }
  return true;
}

// Selecting everything leaves the caret at the end of the text, so the split moves there
// beforehand.
void TuxMaskEditRegExprMode::PrepareSelectAll() { HandleEnd(); }

bool TuxMaskEditRegExprMode::IsCaretAtStart() { return SelStart() == 0; }

bool TuxMaskEditRegExprMode::IsCaretAtEnd() { return SelStart() == int(EditText().size()); }

// Moves Count characters from the end of the head to the front of the tail.
void TuxMaskEditRegExprMode::MoveLeft(int Count) {
  while (Count-- > 0 && !FHead.empty()) {
    int Length = 0;
    LastChar(FHead, Length);
    FRegExpr.StepBack();
    FTail = FHead.substr(FHead.size() - std::size_t(Length)) + FTail;
    FHead.resize(FHead.size() - std::size_t(Length));
  }
}

// Moves Count characters from the front of the tail to the head, feeding them.
void TuxMaskEditRegExprMode::MoveRight(int Count) {
  while (Count-- > 0 && !FTail.empty()) {
    int Length = 0;
    TuxMaskChar Ch = uxMaskCharAt(FTail, 0, Length);
    if (!FRegExpr.Advance(Ch)) break;
    FHead += FTail.substr(0, std::size_t(Length));
    FTail.erase(0, std::size_t(Length));
  }
}

bool TuxMaskEditRegExprMode::HandleLeft() {
  if (!IsEditUsable()) return true;
  Resync();
  if (FHead.empty()) return true;
  int Start = SelStart(), Length = SelLength();
  // Without Shift the key collapses the selection to its left end. If the selection lies in the
  // head, all its characters move to the tail; if it lies in the tail, the split is there already.
  if (Length > 0 && !ShiftFlag()) {
    if (Start + Length == int(FHead.size())) MoveLeft(CharsIn(FHead.substr(std::size_t(Start))));
  } else {
    MoveLeft(1);
  }
  return true;
}

bool TuxMaskEditRegExprMode::HandleRight() {
  if (!IsEditUsable()) return true;
  Resync();
  if (FTail.empty()) return true;
  int Start = SelStart(), Length = SelLength();
  // The reverse of HandleLeft: a selection in the tail is passed as a whole, and one in the head
  // already ends at the split.
  if (Length > 0 && !ShiftFlag()) {
    if (Start == int(FHead.size())) MoveRight(CharsIn(FTail.substr(0, std::size_t(Length))));
  } else {
    MoveRight(1);
  }
  return true;
}

// ---- auto-completing mode: keys ----

int TuxMaskEditRegExprExMode::CompleteNow() {
  ClearCompletion();
  if (!FRegExpr.IsCompiled()) return 0;
  FRegExpr.SetAutoComplete(true);
  FRegExpr.SetAutoComplete(false);
  return CharsIn(FCompletionText);
}

// Moves one unit, a character with the fixed characters completed after it, into the head. For two
// digits, a dash and two digits, "12-34" splits into "1", "2-", "3" and "4".
bool TuxMaskEditRegExprExMode::MoveUnitRight() {
  if (FTail.empty() || !FRegExpr.IsCompiled()) return false;
  int Length = 0;
  TuxMaskChar Ch = uxMaskCharAt(FTail, 0, Length);
  if (!FRegExpr.Advance(Ch)) return false;
  int Count = CompleteNow();
  // The completed characters are in the text already.
  if (FTail.compare(std::size_t(Length), FCompletionText.size(), FCompletionText) != 0) {
    // One step for the character and one for each completed one, so a failed move leaves the
    // automaton at the end of FHead.
    for (int I = 0; I <= Count; ++I) FRegExpr.StepBack();
    return false;
  }
  std::size_t Bytes = std::size_t(Length) + FCompletionText.size();
  FHead += FTail.substr(0, Bytes);
  FTail.erase(0, Bytes);
  FUnits.push_back(1 + Count);
  return true;
}

// Removes the last unit from the head and from the automaton without giving it to the tail. The
// byte count returned lets MoveUnitLeft cut the same piece from its saved copy of the head.
int TuxMaskEditRegExprExMode::DropLastUnit() {
  if (FUnits.empty()) return 0;
  int Count = FUnits.back();
  FUnits.pop_back();
  int Bytes = 0;
  for (int I = 0; I < Count && !FHead.empty(); ++I) {
    int Length = 0;
    LastChar(FHead, Length);
    FHead.resize(FHead.size() - std::size_t(Length));
    Bytes += Length;
    FRegExpr.StepBack();
  }
  FRemovedLiteralCount = Count - 1;
  return Bytes;
}

bool TuxMaskEditRegExprExMode::MoveUnitLeft() {
  if (FUnits.empty()) return false;
  AnsiString Head = FHead;
  int Bytes = DropLastUnit();
  FTail = Head.substr(Head.size() - std::size_t(Bytes)) + FTail;
  return true;
}

// The starting text forms one unit of its own, with no typed character in it, and this tells it
// from typed text that Backspace may remove.
bool TuxMaskEditRegExprExMode::HeadIsStartingText() const {
  return !FStartingText.empty() && FUnits.size() == 1 && FHead == FStartingText;
}

void TuxMaskEditRegExprExMode::ResyncEx() {
  if (!WindowExists() || !FRegExpr.IsCompiled()) return;
  AnsiString Text = EditText();
  if (FHead.empty() && FTail.empty() && !Text.empty()) FResyncNeeded = true;
  if (!FResyncNeeded) return;
  FResyncNeeded = false;
  // Both ends are kept before anything moves. The split goes to the start, the end is found by
  // moving on, and the same number of units is then moved back.
  int Start = SelStart(), End = Start + SelLength();
  FRegExpr.Restart();
  FHead.clear();
  FUnits.clear();
  FTail = Text;
  while (int(FHead.size()) < Start && MoveUnitRight()) {
  }
  // A caret inside a completed run goes to the start of its unit.
  if (int(FHead.size()) > Start) MoveUnitLeft();
  int NewStart = int(FHead.size()), Moved = 0;
  while (int(FHead.size()) < End && MoveUnitRight()) ++Moved;
  int NewEnd = int(FHead.size());
  while (Moved-- > 0) MoveUnitLeft();
  // The shown selection is widened to whole units. In "12-34" with the units "1", "2-", "3" and
  // "4", a selection from 2 to 4 becomes 1 to 4, because a dash cannot go without its "2".
  if (NewStart != Start || NewEnd != End) {
    Edit()->SetSelStartInternal(NewStart);
    if (NewEnd > NewStart) Edit()->SetSelLengthInternal(NewEnd - NewStart);
  }
}

void TuxMaskEditRegExprExMode::RemoveSelection() {
  FSelection.clear();
  int Start = SelStart(), Length = SelLength();
  if (Length <= 0) return;
  // The split goes back to the unit border at or before the selection's start. The removed text
  // therefore always comes from the tail and needs no feeding when it is put back.
  while (int(FHead.size()) > Start && MoveUnitLeft()) {
  }
  int End = Start + Length;
  FSelection = FTail.substr(0, std::size_t(std::max(0, End - int(FHead.size()))));
  FTail.erase(0, FSelection.size());
  FSelectionAtTail = true;
  // The inner edit's selection is the removed text.
  Edit()->SetSelStartInternal(int(FHead.size()));
  Edit()->SetSelLengthInternal(int(FSelection.size()));
}

void TuxMaskEditRegExprExMode::PutBackSelection() {
  FTail = FSelection + FTail;
  FSelection.clear();
}

// Takes the starting text out of a selection that begins at 0, so it survives typing and deletion.
// With "ID-" as the starting text and "ID-42" selected, 3 to 5 remains selected. Callers then call
// themselves again, which happens once, as the selection no longer starts at 0.
bool TuxMaskEditRegExprExMode::NarrowSelectionAtStart() {
  if (FStartingText.empty() || SelStart() != 0 || SelLength() == 0) return false;
  AnsiString Text = EditText();
  if (Text.compare(0, FStartingText.size(), FStartingText) != 0) return false;
  int End = SelLength();
  FRegExpr.Restart();
  FHead.clear();
  FUnits.clear();
  FTail = Text;
  // After the restart, completion alone takes the automaton through the starting characters, so
  // the head is assigned and not fed.
  CompleteNow();
  FHead = FStartingText;
  FTail.erase(0, FStartingText.size());
  FUnits.push_back(CharsIn(FStartingText));
  int Start = int(FStartingText.size());
  Edit()->SetSelStartInternal(Start);
  if (End > Start) Edit()->SetSelLengthInternal(End - Start);
  return true;
}

// Once the tail fits, fixed characters may be due behind it. They are typed at the end of the edit
// and join the tail; then all steps are taken back, and the caret returns to the split.
void TuxMaskEditRegExprExMode::RefeedTail() {
  int Fed = 0;
  for (TuxMaskChar Ch : uxMaskChars(FTail)) {
    if (!FRegExpr.Advance(Ch)) break;
    ++Fed;
  }
  int Count = CompleteNow();
  if (Count > 0) {
    AnsiString Added = FCompletionText;
    Edit()->SetSelStartInternal(int(EditText().size()));
    for (char C : Added) Edit()->SendChar(C);
    FTail += Added;
  }
  for (int I = 0; I < Fed + Count; ++I) FRegExpr.StepBack();
  Edit()->SetSelStartInternal(int(FHead.size()));
}

// The inner edit must show the head and the tail before this runs, since one branch types at the
// end of its text and the other cuts there.
void TuxMaskEditRegExprExMode::RefeedOrDropTail() {
  if (TailFits())
    RefeedTail();
  else
    DropTail();
}

bool TuxMaskEditRegExprExMode::HandleChar(TuxMaskChar& Ch) {
  if (!IsEditUsable() || !FRegExpr.IsCompiled()) return false;
  if (TypingRunRefused()) {
    Beep();
    return false;
  }
  // Asked before ResyncEx, which may move the caret and so make a continuing run look ended.
  const bool InRun = InTypingRun();
  ResyncEx();
  ClearCompletion();
  if (NarrowSelectionAtStart()) return HandleChar(Ch);
  RemoveSelection();
  if (FRegExpr.Advance(Ch)) {
    int Count = CompleteNow();
    // Remembered so that a user who types the completed characters anyway is not taken to have
    // typed something wrong.
    FRunCompletion = FCompletionText;
    FRunRetyped = 0;
    AnsiString Unit = uxMaskCharToText(Ch) + FCompletionText;
    // Fixed characters the rest of the text starts with already are kept
    // rather than typed again.
    AnsiString Typed = Unit;
    // With the head "1" and the tail "-34", typing "2" completes "-", which the tail already
    // begins with. Just "2" is sent, the tail becomes "34" and the caret goes to 3, behind "2-".
    if (!FCompletionText.empty() && FTail.compare(0, FCompletionText.size(), FCompletionText) == 0) {
      Typed = uxMaskCharToText(Ch);
      FTail.erase(0, FCompletionText.size());
      // The selection is set again so that the first character sent replaces it.
      Edit()->SetSelLengthInternal(int(FSelection.size()));
      for (char C : Typed) Edit()->SendChar(C);
      Edit()->SetSelStartInternal(int(FHead.size() + Unit.size()));
    } else {
      for (char C : Typed) Edit()->SendChar(C);
    }
    FHead += Unit;
    FUnits.push_back(1 + Count);
    RefeedOrDropTail();
    ContinueTypingRun(false);
  } else {
    PutBackSelection();
    const AnsiString Typed = uxMaskCharToText(Ch);
    // In a mask that ignores case, "AY" typed after "tod" completed to "today" types it again.
    const AnsiString Completed = InRun ? FRunCompletion.substr(std::min(FRunRetyped, FRunCompletion.size()), Typed.size())
                                       : AnsiString();
    // Compares with the next untyped part of the last completion: after "ay" was completed, "a"
    // matches at 0 and "y" then at 1. The limit on the start keeps substr in range once everything
    // was typed again.
    const bool Retyped = InRun && (Completed == Typed || (Completed.size() == Typed.size() &&
                                                          GetProperties()->GetCaseInsensitive() &&
                                                          AnsiSameText(Completed, Typed)));
    if (Retyped) FRunRetyped += Typed.size();
    // A retyped character still beeps and changes nothing, but it does not count as a refusal, so
    // the run goes on.
    ContinueTypingRun(!Retyped);
    Beep();
  }
  FSelection.clear();
  return false;
}

bool TuxMaskEditRegExprExMode::HandleBackspace() {
  if (!IsEditUsable() || !FRegExpr.IsCompiled()) return false;
  ResyncEx();
  ClearCompletion();
  if (SelLength() > 0) {
    if (NarrowSelectionAtStart()) return HandleBackspace();
    RemoveSelection();
    // One Backspace removes the whole selection. With nothing selected it would delete the
    // character before the caret, so it is not sent.
    if (!FSelection.empty()) Edit()->SendChar(char(VK_BACK));
    FSelection.clear();
    RefeedOrDropTail();
    return false;
  }
  if (FUnits.empty()) return false;
  if (HeadIsStartingText()) {
    Beep();
    return false;
  }
  // Read before DropLastUnit takes the entry away. Behind "12-" the unit is "2-", so two
  // Backspaces are sent and "1" remains.
  int Count = FUnits.back();
  DropLastUnit();
  for (int I = 0; I < Count; ++I) Edit()->SendChar(char(VK_BACK));
  RefeedOrDropTail();
  return false;
}

bool TuxMaskEditRegExprExMode::HandleDelete() {
  if (!IsEditUsable() || !FRegExpr.IsCompiled()) return false;
  ResyncEx();
  ClearCompletion();
  // Removing a selection gives the same result for both keys, so the code is shared.
  if (SelLength() > 0) return HandleBackspace();
  if (FTail.empty()) return false;
  if (FHead.empty() && !FStartingText.empty() && FTail.compare(0, FStartingText.size(), FStartingText) == 0) {
    Beep();
    return false;
  }
  // Moving over the unit is how its length is found, as the tail has no units. Dropping it then
  // removes it from the model for good.
  if (!MoveUnitRight()) return false;
  int Count = FUnits.back();
  DropLastUnit();
  // The caret stands before the unit: each Delete removes one character.
  Edit()->SetSelStartInternal(int(FHead.size()));
  for (int I = 0; I < Count; ++I) Edit()->SendKeyDown(VK_DELETE);
  RefeedOrDropTail();
  return false;
}

bool TuxMaskEditRegExprExMode::HandleHome() {
  if (!IsEditUsable()) return true;
  ResyncEx();
  ClearCompletion();
  FTail = FHead + FTail;
  FHead.clear();
  // Units describe just the head, so they go when it is emptied.
  FUnits.clear();
  if (FRegExpr.IsCompiled()) FRegExpr.Restart();
  return true;
}

bool TuxMaskEditRegExprExMode::HandleEnd() {
  if (!IsEditUsable()) return true;
  ResyncEx();
  ClearCompletion();
  while (MoveUnitRight()) {
  }
  return true;
}

void TuxMaskEditRegExprExMode::PrepareSelectAll() { HandleEnd(); }

bool TuxMaskEditRegExprExMode::HandleLeft() {
  if (!IsEditUsable()) return true;
  ResyncEx();
  ClearCompletion();
  if (FHead.empty()) return true;
  int Start = SelStart(), Length = SelLength();
  // The key itself collapses the selection, so here the split alone has to move to its left end.
  if (Length > 0 && !ShiftFlag()) {
    while (int(FHead.size()) > Start && MoveUnitLeft()) {
    }
    return true;
  }
  // A head that is not empty has at least one unit. The count is read first, since MoveUnitLeft
  // removes the entry.
  int Count = FUnits.back();
  MoveUnitLeft();
  // The key moves one character; the rest of the unit is passed over here.
  for (int I = 1; I < Count; ++I) Edit()->SendKeyDown(VK_LEFT);
  return true;
}

bool TuxMaskEditRegExprExMode::HandleRight() {
  if (!IsEditUsable()) return true;
  ResyncEx();
  ClearCompletion();
  if (FTail.empty()) return true;
  int Start = SelStart(), Length = SelLength();
  if (Length > 0 && !ShiftFlag()) {
    while (int(FHead.size()) < Start + Length && MoveUnitRight()) {
    }
    return true;
  }
  if (!MoveUnitRight()) return true;
  // The last entry is the unit just passed; the key moves over its first character and the
  // messages over the others.
  for (int I = 1; I < FUnits.back(); ++I) Edit()->SendKeyDown(VK_RIGHT);
  return true;
}

void TuxMaskEditRegExprExMode::ApplyText(const AnsiString& Text) {
  FPasteLength = 0;
  FHead.clear();
  FTail.clear();
  FUnits.clear();
  if (!FRegExpr.IsCompiled()) return;
  FRegExpr.Restart();
  // The model is rebuilt unit by unit from the shown text and the caret.
  FResyncNeeded = true;
  ResyncEx();
}

void TuxMaskEditRegExprExMode::SyncEditValue() {
  TuxMaskEditCustomMode::SyncEditValue();
  if (!IsEditUsable()) return;
  // With the caret at the end, ResyncEx feeds the text unit by unit up to there, so the head ends
  // behind the shown value.
  Edit()->SetSelStartInternal(int(EditText().size()));
  FHead.clear();
  FTail.clear();
  FUnits.clear();
  FResyncNeeded = true;
  ResyncEx();
}

// Puts the starting text in place as the empty value, once after a Compile that found no inner
// edit.
void TuxMaskEditRegExprExMode::UpdateEditValue() {
  if (!FNeedUpdateEditValue || !Edit()) return;
  Edit()->SetEditValueDirect(Variant(FStartingText));
  FNeedUpdateEditValue = false;
}

void TuxMaskEditRegExprExMode::BeforePaste() {
  // Runs first because it may widen the selection to whole units, and the paste start has to be
  // read from the corrected selection.
  ResyncEx();
  TuxMaskEditRegExprMode::BeforePaste();
}

// The caret was put behind the pasted text without telling the mode.
void TuxMaskEditRegExprExMode::AfterPaste() { FResyncNeeded = true; }

