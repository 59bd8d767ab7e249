// Corrections of finished words: before a blank, a punctuation mark, Tab or
// a line break is typed (or an input method's text that begins with one),
// the run of characters since the previous blank is compared with the
// originals of the pairs and, on a match, replaced by the correction (one
// undo step). Optionally the last edited line is corrected
// as a whole when the user clicks into the editor.
#include <algorithm>

#include "editor/txtautotyping.h"
#include "editor/txtdbcs.h"

namespace {

// The characters that continue a word: typing one of them finishes nothing.
const TTxtCharSet& WordContinuationChars() {
  // Built on the first call and kept from then on. Which bytes above 127 count as letters depends
  // on the system's ANSI code page. Starting at 33 leaves blanks and control characters out, so
  // these finish a word.
  static const TTxtCharSet chars = [] {
    TTxtCharSet s;
    for (int c = 33; c <= 255; ++c)
      if (IsCharAlphaNumericA(char(c))) s.set(std::size_t(c));
    return s;
  }();
  return chars;
}

// The cast matters: where char is signed, bytes from 128 up are negative and would pass as
// delimiters.
bool IsWordDelimiter(char C) { return static_cast<unsigned char>(C) <= 32; }

// Whether the last character before 1-based column X of Line is a lead
// byte still waiting for its second byte.
bool HalfCharacterBefore(const AnsiString& Line, int X) {
  // Column X has X - 1 bytes before it, the last at index X - 2. Nothing precedes column 1, and a
  // caret beyond the line's end has no byte directly before it.
  if (X < 2 || X - 1 > int(Line.size())) return false;
  std::vector<std::uint8_t> trail;
  const auto* s = reinterpret_cast<const unsigned char*>(Line.data());
  txtdbcs::MarkTrailBytes(s, std::size_t(X - 1), trail);
  // A byte in the lead range may itself be the second half of a pair, so both tests are needed.
  return !trail[std::size_t(X - 2)] && txtdbcs::IsLead(s[X - 2]);
}

}  // namespace

TCustomTxtAutoCorrect::TCustomTxtAutoCorrect(TComponent* AOwner)
    : TComponent(AOwner), FItems(std::make_unique<TStringList>()) {
  WordContinuationChars();
}

TCustomTxtAutoCorrect::~TCustomTxtAutoCorrect() { SetEditor(nullptr); }

void TCustomTxtAutoCorrect::Unhook() {
  if (!FEditor) return;
  // These must name the same object and methods as in SetEditor for the hooks to be found.
  FEditor->RemoveCommandHook(THookedCommandEvent(this, &TCustomTxtAutoCorrect::EditorCommand));
  FEditor->UnhookMouseDown(TMouseEvent(this, &TCustomTxtAutoCorrect::EditorMouseDown));
  FEditor->RemoveFreeNotification(this);
}

void TCustomTxtAutoCorrect::SetEditor(TCustomTxtEdit* Value) {
  if (FEditor == Value) return;
  Unhook();
  FEditor = Value;
  if (!Value) return;
  Value->FreeNotification(this);
  Value->AddCommandHook(THookedCommandEvent(this, &TCustomTxtAutoCorrect::EditorCommand), nullptr);
  Value->HookMouseDown(TMouseEvent(this, &TCustomTxtAutoCorrect::EditorMouseDown));
}

void TCustomTxtAutoCorrect::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The dying editor is just forgotten, not unhooked; a later SetEditor(nullptr), as in the
  // destructor, then returns at once.
  if (Operation == opRemove && FEditor && static_cast<TComponent*>(FEditor) == AComponent) FEditor = nullptr;
}

void TCustomTxtAutoCorrect::AddCorrection(const AnsiString& AOriginal, const AnsiString& ACorrection) {
  // Joined with the separator in force now. Changing ItemSepChar later leaves stored items as they
  // are, and ItemAt would then split them by the new character.
  FItems->Add(AOriginal + FItemSepChar + ACorrection);
}

void TCustomTxtAutoCorrect::ItemAt(int Index, AnsiString& Original, AnsiString& Correction) const {
  const AnsiString s = FItems->Get(Index);
  // Splitting at the last separator lets an original contain it, but not a correction: with "=" as
  // separator, "a=b=c" gives the original "a=b" and the correction "c".
  const std::size_t sep = s.rfind(FItemSepChar);
  // A line without a separator is an original with an empty correction, so a match deletes the
  // word.
  if (sep == AnsiString::npos) {
    Original = s;
    Correction.clear();
  } else {
    Original = s.substr(0, sep);
    Correction = s.substr(sep + 1);
  }
}

// ---------------------------------------------------------------- hooks

void TCustomTxtAutoCorrect::EditorCommand(TObject*, bool AfterProcessing, bool& Handled,
                                          TTxtEditorCommand& Command, char& AChar, void* Data, void*) {
  // The hook is called before and after a command. The first call notes the word that the command
  // finishes, the second corrects it once the command has run.
  if (AfterProcessing) {
    if (FPendingCommand == ecNone || Command != FPendingCommand || !FEditor) return;
    // Cleared before correcting, so the same pending word cannot be taken up twice.
    FPendingCommand = ecNone;
    CorrectPendingWord();
    return;
  }
  // Drops a word left from an earlier command whose second call never got this far.
  FPendingCommand = ecNone;
  if (Handled || !FEnabled || !FEditor) return;
  // Remembers the line on which the command starts; EditorMouseDown corrects that line later.
  FPrevLine = FEditor->CaretY();
  // An input method's text is the author's chosen phrase: its first
  // character finishes the word before it, as that character typed would.
  const char* committed = Command == ecImeStr ? static_cast<const char*>(Data) : nullptr;
  const bool finishes = Command == ecLineBreak || Command == ecTab ||
                        (Command == ecChar && !WordContinuationChars()[static_cast<unsigned char>(AChar)]) ||
                        (committed && *committed && !WordContinuationChars()[static_cast<unsigned char>(*committed)]);
  if (!finishes) return;
  // the second byte of a double-byte character finishes no word
  if (Command == ecChar && HalfCharacterBefore(FEditor->LineText(), FEditor->CaretX())) return;
  AnsiString word = LastWordBeforeCaret();
  // Nothing to do when the caret follows a blank or stands at the line's start, as with the second
  // of two blanks.
  if (word.empty()) return;
  FPendingWord = word;
  // Taken before the command moves the caret: for "teh" typed at the line's start this is column
  // 4.
  FPendingEnd = FEditor->GetCaretPos();
  FPendingCommand = Command;
}

void TCustomTxtAutoCorrect::CorrectPendingWord() {
  // the command may have taken the word away (typed over a selection)
  const TBufferCoord end = FPendingEnd;
  const int w = int(FPendingWord.size());
  // Lines and columns count from 1. With the word's end in column 4 and three bytes, 4 - 1 - 3 = 0
  // is its offset in the line; a negative result means the word cannot be there.
  if (end.Line < 1 || end.Line > FEditor->Lines()->Count() || end.Char - 1 - w < 0) return;
  const AnsiString line = FEditor->Lines()->Get(end.Line - 1);
  if (int(line.size()) < end.Char - 1 || line.compare(std::size_t(end.Char - 1 - w), std::size_t(w), FPendingWord) != 0)
    return;
  const TBufferCoord caret = FEditor->GetCaretPos();
  const int lengthBefore = int(line.size());
  bool corrected = false;
  // After a line break the caret is on the next line, so ApplyCorrection has to be told where the
  // word is.
  FCorrectingLine = end.Line;
  try {
    // The first pair that is applied ends the search, so the order of the items decides between
    // pairs with the same original. A pair refused by OnAutoCorrect lets the next one try.
    for (int i = 0; i < FItems->Count() && !corrected; ++i) {
      AnsiString original, correction;
      ItemAt(i, original, correction);
      int position = end.Char;
      AnsiString word = FPendingWord;
      corrected = ApplyCorrection(word, original, position, correction);
    }
  } catch (...) {
    FCorrectingLine = 0;
    throw;
  }
  FCorrectingLine = 0;
  if (corrected) {
    // the caret stays after what finished the word
    TBufferCoord c = caret;
    // Moves the caret by the change in length. "dont" and a blank leave it in column 6; with
    // "don't" the line grows from 5 to 6 bytes and the caret goes to column 7. After a line break
    // it is on another line and stays.
    if (c.Line == end.Line && c.Char >= end.Char)
      c.Char += int(FEditor->Lines()->Get(end.Line - 1).size()) - lengthBefore;
    FEditor->SetCaretXY(c);
  }
  if (OnCorrected) OnCorrected(this);
}

void TCustomTxtAutoCorrect::EditorMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  if (!FOptions.Contains(ascoCorrectOnMouseDown) || !FEditor || !FEnabled || FPrevLine < 1 ||
      FPrevLine > FEditor->Lines()->Count())
    return;
  const AnsiString before = FEditor->Lines()->Get(FPrevLine - 1);
  AnsiString text = before;
  bool corrected = false;
  for (int i = 0; i < FItems->Count() && !corrected; ++i) {
    AnsiString original, correction;
    ItemAt(i, original, correction);
    // A negative position selects text mode: the corrections go into the local copy and the editor
    // is untouched until the handler below has agreed.
    int position = -1;
    corrected = ApplyCorrection(text, original, position, correction);
  }
  if (!corrected) return;
  TAutoCorrectAction action = aaCorrect;
  if (OnAutoCorrect) OnAutoCorrect(this, before, text, FEditor->CaretY(), 0, action);
  if (action == aaAbort) return;
  // replaced as one undoable change, so the undo history stays in step
  TCustomTxtEdit* e = FEditor;
  const TBufferCoord caret = e->GetCaretPos();
  e->BeginUpdate();
  try {
    e->SetCaretXY(TBufferCoord{1, FPrevLine});
    // From column 1 to one past the last byte: the whole line without its line break.
    e->SetSelectionEnd(TBufferCoord{int(before.size()) + 1, FPrevLine});
    e->ReplaceSelection(text);
    e->SetCaretXY(caret);
  } catch (...) {
    e->EndUpdate();
    throw;
  }
  e->EndUpdate();
  if (OnCorrected) OnCorrected(this);
}

// ---------------------------------------------------------------- matching

AnsiString TCustomTxtAutoCorrect::LastWordBeforeCaret() const {
  if (!FEditor) return AnsiString();
  const int c = FEditor->CaretX();
  const AnsiString line = FEditor->LineText();
  if (int(line.size()) < c - 1) return AnsiString();
  std::vector<std::uint8_t> trail;
  const auto* s = reinterpret_cast<const unsigned char*>(line.data());
  txtdbcs::MarkTrailBytes(s, line.size(), trail);
  const std::size_t end = std::size_t(c - 1);
  // No extra end characters are given, so punctuation stays part of the word: "(teh" is compared
  // with its parenthesis and does not match "teh". From "see teh" with the caret in column 8 comes
  // "teh", offsets 4 to 7.
  const std::size_t start = txtdbcs::RunStartBefore(s, end, trail, [](unsigned char) { return false; });
  return line.substr(start, end - start);
}

int TCustomTxtAutoCorrect::FindWord(const AnsiString& Text, const AnsiString& Word, bool WholeWord,
                                    bool CaseSensitive, int Start) const {
  const int n = int(Text.size()), w = int(Word.size());
  // An empty word would match at any offset.
  if (w == 0 || Start < 0) return -1;
  // Offsets found in the upper-cased copy are used on the caller's text, which relies on the
  // conversion keeping the length in bytes.
  const AnsiString text = CaseSensitive ? Text : AnsiUpperCase(Text);
  const AnsiString word = CaseSensitive ? Word : AnsiUpperCase(Word);
  std::vector<std::uint8_t> trail;
  txtdbcs::MarkTrailBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size(), trail);
  auto matchAt = [&](int i) { return text.compare(std::size_t(i), std::size_t(w), word) == 0; };
  int i = Start;
  if (!WholeWord) {
    for (; i <= n - w; ++i)
      if (!trail[std::size_t(i)] && matchAt(i)) return i;
    return -1;
  }
  while (i < n && IsWordDelimiter(text[std::size_t(i)])) ++i;
  // Tries word starts only. In "a teh tehx", "teh" fails at 0 and matches at 2, where a blank
  // follows; "tehx" would fail because its fourth byte is no delimiter. Word itself may contain
  // blanks, as the end is checked just after its full length.
  while (i <= n - w) {
    if (!trail[std::size_t(i)] && matchAt(i) && (i + w == n || IsWordDelimiter(text[std::size_t(i + w)])))
      return i;
    // on to the start of the next word
    while (i < n && !IsWordDelimiter(text[std::size_t(i)])) ++i;
    while (i < n && IsWordDelimiter(text[std::size_t(i)])) ++i;
  }
  return -1;
}

AnsiString TCustomTxtAutoCorrect::MatchCase(const AnsiString& Typed, const AnsiString& Correction) const {
  if (!FOptions.Contains(ascoMaintainCase)) return Correction;
  // The order decides: a single capital such as "I" counts as all upper case, not as capitalised.
  // "TEH" gives "THE", "teh" gives "the", "Teh" gives "The", and a mixed form such as "tEh" takes
  // the correction as it is stored.
  if (Typed == AnsiUpperCase(Typed)) return AnsiUpperCase(Correction);
  if (Typed == AnsiLowerCase(Typed)) return AnsiLowerCase(Correction);
  auto capitalised = [](const AnsiString& S) {
    if (S.empty()) return S;
    // The first character may have two bytes, which must not be parted.
    const std::size_t first = std::size_t(CharLength(S, 0));
    return UpperCase(S.substr(0, first)) + LowerCase(S.substr(first));
  };
  if (Typed == capitalised(Typed)) return capitalised(Correction);
  return Correction;
}

bool TCustomTxtAutoCorrect::ApplyCorrection(AnsiString& Text, const AnsiString& Original, int& Position,
                                            const AnsiString& Correction) {
  if (!FEditor || FEditor->ReadOnly()) return false;
  const bool caseSensitive = !FOptions.Contains(ascoIgnoreCase);
  const int w = int(Original.size());
  bool result = false;
  int a = FindWord(Text, Original, true, caseSensitive, 0);
  while (a >= 0) {
    const AnsiString replacement = MatchCase(Text.substr(std::size_t(a), std::size_t(w)), Correction);
    // In editor mode Text is the word alone, so a match covers it completely and Position is the
    // column just after it. The method returns after this one replacement and leaves Text and
    // Position unchanged.
    if (Position >= 0) {
      const int line = FCorrectingLine > 0 ? FCorrectingLine : FEditor->CaretY(), column = Position;
      TAutoCorrectAction action = aaCorrect;
      if (OnAutoCorrect) OnAutoCorrect(this, Original, replacement, line, column, action);
      if (action == aaAbort) return false;
      FEditor->BeginUpdate();
      try {
        // For "teh" ending before column 4 the selection runs from column 1 to column 4.
        FEditor->SetSelectionStart(TBufferCoord{column - w, line});
        FEditor->SetSelectionEnd(TBufferCoord{column, line});
        FEditor->ReplaceSelection(replacement);
      } catch (...) {
        FEditor->EndUpdate();
        throw;
      }
      FEditor->EndUpdate();
      return true;
    }
    Text = Text.substr(0, std::size_t(a)) + replacement + Text.substr(std::size_t(a + w));
    result = true;
    // Goes on behind the replacement, so a correction that contains its original is not corrected
    // again and the loop ends. "teh teh" becomes "the teh", and the search from 3 finds the second
    // word at 4.
    a = FindWord(Text, Original, true, caseSensitive, a + int(replacement.size()));
  }
  return result;
}
