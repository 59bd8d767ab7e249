/*
 * Puts an input mask between the user and a text editor. The properties hold the mask and its
 * kind, and use a cached mode object, FTempMode, to format and judge text when no editor is at
 * hand. The control has its own mode, FMode: keys, caret moves and clipboard actions go to it
 * first, and what it lets through reaches the inner edit. Text enters through SetDisplayValueCore,
 * which shapes it by the mask, and ChangeHandler keeps the resulting value text in FValueText.
 * Until Initialize has created FMode, or while the mask is blank, the control mostly falls back on
 * TuxCustomTextEdit. Registration at the end is counted, so init and done calls must pair.
 */
#include "editors/uxmaskedit.h"

#include "editors/uxeditrepository.h"
#include "framework/uxclasses.h"
#include "platform/classes/typinfo.h"
#include "platform/win/system.h"

inline constexpr const char* uxSMaskEditInvalidEditValue = "The edit value is invalid";

// ---- properties ----

TuxCustomMaskEditProperties::TuxCustomMaskEditProperties(TPersistent* AOwner)
    : TuxCustomTextEditProperties(AOwner) {
  // Must agree with the default of true published for ValidateOnEnter further down.
  SetValidateOnEnter(true);
}

TuxCustomMaskEditProperties::~TuxCustomMaskEditProperties() = default;

// A mask of nothing but blanks counts as no mask, and so does the empty string, for which the loop
// never runs.
bool TuxCustomMaskEditProperties::IsEmptyMask(const AnsiString& Mask) {
  for (char C : Mask)
    if (!uxIsBlankChar(C)) return false;
  return true;
}

// Only the standard kind borrows a mask from the default values provider when none is stored. The
// effective mask can therefore differ from FEditMask, and can change without any setter being
// called.
TuxEditMask TuxCustomMaskEditProperties::GetEditMask() {
  if (FMaskKind == emkStandard && FEditMask.empty()) {
    IuxEditDefaultValuesProvider* P = DefaultValuesProvider();
    return P ? P->GetDefaultEditMask() : AnsiString();
  }
  return FEditMask;
}

bool TuxCustomMaskEditProperties::IsMasked() { return !IsEmptyMask(GetEditMask()); }

TuxMaskEditModeClass TuxCustomMaskEditProperties::GetModeClass(TuxEditMaskKind Kind) {
  switch (Kind) {
    case emkRegExpr:
      return uxMaskEditModeClass<TuxMaskEditRegExprMode>();
    case emkRegExprEx:
      return uxMaskEditModeClass<TuxMaskEditRegExprExMode>();
    default:
      return uxMaskEditModeClass<TuxMaskEditStandardMode>();
  }
}

void TuxCustomMaskEditProperties::SetEditMask(const TuxEditMask& Value) {
  // A value equal to the effective mask is stored without a change notice. This makes a borrowed
  // mask the object's own: if the provider supplies the same text and FEditMask is empty, only the
  // field changes.
  if (Value == GetEditMask()) {
    FEditMask = Value;
    return;
  }
  {
    // A mask that does not compile raises here, before anything is stored.
    std::unique_ptr<TuxMaskEditCustomMode> Mode(GetModeClass(FMaskKind).Create(nullptr, this));
    Mode->Compile(Value);
  }
  FEditMask = Value;
  Changed();
}

void TuxCustomMaskEditProperties::SetMaskKind(TuxEditMaskKind Value) {
  if (FMaskKind == Value) return;
  FMaskKind = Value;
  Changed();
}

void TuxCustomMaskEditProperties::SetCaseInsensitive(bool Value) {
  // Any CharCase other than ecNormal forces the flag to true, whatever Value says. SetCharCase
  // keeps the same rule from its side.
  FCaseInsensitive = CharCase() != TEditCharCase::ecNormal ? true : Value;
  Changed();
}

void TuxCustomMaskEditProperties::SetAlwaysShowBlanksAndLiterals(bool Value) {
  if (FAlwaysShowBlanksAndLiterals == Value) return;
  FAlwaysShowBlanksAndLiterals = Value;
  Changed();
}

void TuxCustomMaskEditProperties::SetCharCase(TEditCharCase Value) {
  // Set ahead of the base call, so that any change announced there already finds the flag in
  // place.
  if (Value != TEditCharCase::ecNormal) FCaseInsensitive = true;
  TuxCustomTextEditProperties::SetCharCase(Value);
}

void TuxCustomMaskEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomMaskEditProperties*>(Source);
  if (!S) return TuxCustomTextEditProperties::Assign(Source);
  BeginUpdate();
  try {
    TuxCustomTextEditProperties::Assign(Source);
    // The kind goes before the mask, because SetEditMask compiles the text by the current kind.
    SetMaskKind(S->FMaskKind);
    // The source's stored mask is copied, not its effective one, so a mask it merely borrows from
    // its provider does not become this object's own.
    SetEditMask(S->FEditMask);
    SetCaseInsensitive(S->FCaseInsensitive);
    SetIgnoreMaskBlank(S->FIgnoreMaskBlank);
    SetAlwaysShowBlanksAndLiterals(S->FAlwaysShowBlanksAndLiterals);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TuxCustomMaskEditProperties::Changed() {
  // The test for reusing the cached mode compares only its class and mask text. A change of any
  // other setting would go unnoticed, so the mode is dropped here and built again on demand.
  FTempMode.reset();
  TuxCustomTextEditProperties::Changed();
}

int TuxCustomMaskEditProperties::GetDisplayFormatOptions() {
  return IsMasked() ? 0 : TuxCustomTextEditProperties::GetDisplayFormatOptions();
}

// With a mask the value passes here unchecked; the text is judged in ValidateDisplayValue.
bool TuxCustomMaskEditProperties::IsEditValueValid(Variant& Value, bool EditFocused) {
  return IsMasked() ? true : TuxCustomTextEditProperties::IsEditValueValid(Value, EditFocused);
}

bool TuxCustomMaskEditProperties::UseLookupData() {
  return IsMasked() ? false : TuxCustomTextEditProperties::UseLookupData();
}

void TuxCustomMaskEditProperties::MaxLengthChanged() {
  if (!IsMasked()) return TuxCustomTextEditProperties::MaxLengthChanged();
  // SetMaxLength(0) can lead back to this method, and the flag ends that recursion. The mask
  // determines the length, so a limit of its own is always taken back to 0.
  if (FMaxLengthSetting) return;
  FMaxLengthSetting = true;
  BeginUpdate();
  try {
    SetMaxLength(0);
  } catch (...) {
    EndUpdate();
    FMaxLengthSetting = false;
    throw;
  }
  EndUpdate();
  FMaxLengthSetting = false;
}

void TuxCustomMaskEditProperties::CreateTempMode() {
  // A blank mask leaves FTempMode null. Otherwise the new mode is stored only after Compile has
  // succeeded, so a mask that raises leaves no half-built mode behind.
  FTempMode.reset();
  AnsiString Mask = GetEditMask();
  if (IsEmptyMask(Mask)) return;
  std::unique_ptr<TuxMaskEditCustomMode> Mode(GetModeClass(FMaskKind).Create(nullptr, this));
  Mode->Compile(Mask);
  FTempMode = std::move(Mode);
}

void TuxCustomMaskEditProperties::PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue,
                                                      bool EditFocused) {
  IuxEditDefaultValuesProvider* P = DefaultValuesProvider();
  // A display format from the provider takes precedence over the mask, but only while the editor
  // is not focused.
  if (!IsMasked() || (!EditFocused && P && P->HasDisplayFormat(true)))
    return TuxCustomTextEditProperties::PrepareDisplayValue(EditValue, DisplayValue, EditFocused);
  AnsiString Mask = GetEditMask();
  // The mask text is compared on each call because a mask borrowed from the provider can change
  // without Changed being called.
  if (!FTempMode || FTempMode->ClassType() != GetModeClass(FMaskKind).Class || FTempMode->GetMask() != Mask)
    CreateTempMode();
  AnsiString Text = VarIsNull(EditValue) || VarIsEmpty(EditValue) ? AnsiString() : VarToStr(EditValue);
  if (!FTempMode) {
    DisplayValue = Variant(Text);
    return;
  }
  // Only an unfocused standard mask without AlwaysShowBlanksAndLiterals shows the bare value text.
  // ShowsFormattedText applies the same rule in the control, and the two must stay in step.
  if (EditFocused || FMaskKind != emkStandard || FAlwaysShowBlanksAndLiterals)
    DisplayValue = Variant(FTempMode->GetFormattedText(Text, false));
  else
    DisplayValue = Variant(FTempMode->GetValueText(Text, false));
}

void TuxCustomMaskEditProperties::ValidateDisplayValue(Variant& DisplayValue, TCaption& ErrorText, bool& Error,
                                                       TuxCustomEdit* Edit) {
  // An error the caller has already set is kept and the mask is not consulted; the base class gets
  // its turn either way.
  if (!Error) {
    auto* E = dynamic_cast<TuxCustomMaskEdit*>(Edit);
    TuxMaskEditCustomMode* Mode = E ? E->Mode() : nullptr;
    if (IsMasked() && !Mode) {
      // Without an editor the properties' own mode judges the text.
      AnsiString Mask = GetEditMask();
      if (!FTempMode || FTempMode->ClassType() != GetModeClass(FMaskKind).Class || FTempMode->GetMask() != Mask)
        CreateTempMode();
      Mode = FTempMode.get();
    }
    if (IsMasked() && Mode) {
      // Null and unassigned values are judged as the empty text, so the mask decides whether an
      // empty entry will do.
      AnsiString Text = VarIsNull(DisplayValue) || VarIsEmpty(DisplayValue) ? AnsiString() : VarToStr(DisplayValue);
      Error = !Mode->IsTextAccepted(Text);
      if (Error) ErrorText = uxTranslateString(uxSMaskEditInvalidEditValue);
    } else {
      Error = false;
    }
  }
  TuxCustomTextEditProperties::ValidateDisplayValue(DisplayValue, ErrorText, Error, Edit);
}

// ---- control ----

TuxCustomMaskEdit::TuxCustomMaskEdit(TComponent* AOwner, bool AIsInplace) : TuxCustomTextEdit(AOwner, AIsInplace) {}

TuxCustomMaskEdit::~TuxCustomMaskEdit() = default;

bool TuxCustomMaskEdit::IsMasked() { return GetActiveProperties()->IsMasked(); }

AnsiString TuxCustomMaskEdit::InnerText() {
  return InnerTextEdit() ? InnerTextEdit()->GetText() : AnsiString();
}

void TuxCustomMaskEdit::Initialize() {
  TuxCustomTextEdit::Initialize();
  TuxCustomMaskEditProperties* P = GetActiveProperties();
  // PropertiesChanged compiles the mask into this mode once it finds that the two masks differ. It
  // does nothing of its own until the mode exists.
  FMode.reset(P->GetModeClass(P->MaskKind()).Create(this, P));
  FShiftFlag = false;
  P->SetEmptyString(P->IsMasked() ? FMode->GetEmptyString() : AnsiString());
}

// Sends a key straight to the inner edit. While FKeySending is set, KeyDown, KeyPress and KeyUp
// return at once, so the artificial key is not handled as if the user had pressed it. The earlier
// value is restored rather than cleared, so that nested sends work.
void TuxCustomMaskEdit::SendKeyDown(Word Key) {
  if (!InnerTextEdit() || !InnerTextEdit()->HandleAllocated()) return;
  bool Saved = FKeySending;
  FKeySending = true;
  try {
    SendMessage(InnerTextEdit()->Handle(), WM_KEYDOWN, WPARAM(Key), 0);
  } catch (...) {
    FKeySending = Saved;
    throw;
  }
  FKeySending = Saved;
}

void TuxCustomMaskEdit::SendChar(char Ch) {
  if (!InnerTextEdit() || !InnerTextEdit()->HandleAllocated()) return;
  bool Saved = FKeySending;
  FKeySending = true;
  try {
    // The cast keeps a byte from 0x80 up from being sign-extended, so 0xE4 is sent as 0xE4.
    SendMessage(InnerTextEdit()->Handle(), WM_CHAR, WPARAM(static_cast<unsigned char>(Ch)), 0);
  } catch (...) {
    FKeySending = Saved;
    throw;
  }
  FKeySending = Saved;
}

// FSelectionSetting tells SelectionChanged that the program is moving the caret, so the move is
// not reported back to the mode as the user's. SetSelLengthInternal works the same way.
void TuxCustomMaskEdit::SetSelStartInternal(int Value) {
  bool Saved = FSelectionSetting;
  FSelectionSetting = true;
  try {
    if (InnerTextEdit() && InnerTextEdit()->HandleAllocated()) InnerTextEdit()->TCustomEdit::SetSelStart(Value);
  } catch (...) {
    FSelectionSetting = Saved;
    throw;
  }
  FSelectionSetting = Saved;
}

void TuxCustomMaskEdit::SetSelLengthInternal(int Value) {
  bool Saved = FSelectionSetting;
  FSelectionSetting = true;
  try {
    if (InnerTextEdit() && InnerTextEdit()->HandleAllocated()) InnerTextEdit()->TCustomEdit::SetSelLength(Value);
  } catch (...) {
    FSelectionSetting = Saved;
    throw;
  }
  FSelectionSetting = Saved;
}

void TuxCustomMaskEdit::RefreshDisplayText() { SetDisplayValueCore(Variant(Text())); }

bool TuxCustomMaskEdit::ShowsFormattedText() {
  return Focused() || GetActiveProperties()->MaskKind() != emkStandard ||
         GetActiveProperties()->AlwaysShowBlanksAndLiterals();
}

void TuxCustomMaskEdit::Loaded() {
  TuxCustomTextEdit::Loaded();
  // SetDisplayValueCore leaves the text unmasked while the component is loading, so the mask is
  // applied here. Change events are locked meanwhile, because loading is not an edit.
  if (!IsMasked()) return;
  LockChangeEvents(true);
  try {
    RefreshDisplayText();
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

void TuxCustomMaskEdit::ChangeHandler(TObject* Sender) {
  // Refreshed before the base call, since whatever that call sets off may read the text through
  // ReadDisplayText.
  if (FMode) FValueText = FMode->GetValueText(InnerText(), true);
  TuxCustomTextEdit::ChangeHandler(Sender);
}

void TuxCustomMaskEdit::ReadDisplayText(AnsiString& Text) {
  if (IsMasked())
    Text = FValueText;
  else
    TuxCustomTextEdit::ReadDisplayText(Text);
}

bool TuxCustomMaskEdit::WriteDisplayText(const AnsiString& Text) {
  if (!IsMasked()) return TuxCustomTextEdit::WriteDisplayText(Text);
  // The text goes in as an edit value and FValueText is read back from the result, so it holds
  // what was actually accepted.
  SetEditValueDirect(Variant(Text));
  FValueText = VarToStr(EditValue());
  return true;
}

void TuxCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (FKeySending) return;
  TuxCustomTextEdit::KeyDown(Key, Shift);
}

void TuxCustomMaskEdit::KeyPress(char& Key) {
  if (FKeySending) return;
  TuxCustomTextEdit::KeyPress(Key);
}

void TuxCustomMaskEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (FKeySending) return;
  TuxCustomTextEdit::KeyUp(Key, Shift);
}

// The mode's Handle methods return true when the inner edit should still process the key, so
// Consumed is the opposite of their result. A consumed key is set to 0 and never reaches the base
// class. Tab skips the mode and goes straight there.
void TuxCustomMaskEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (!FMode || !IsMasked() || IsClearOrClickKey(Key, Shift)) return TuxCustomTextEdit::DoEditKeyDown(Key, Shift);
  if (!CanProcessKey(Key, Shift)) {
    DoAfterKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  if (Key != VK_TAB) {
    FShiftFlag = Shift.Contains(ssShift);
    bool Consumed = false;
    switch (Key) {
      case VK_UP:
      case VK_DOWN:
        // Without a popup window these keys are kept from the inner edit, where a single-line edit
        // would move the caret by one character.
        if (!HasPopupWindow()) {
          DoAfterKeyDown(Key, Shift);
          Key = 0;
          return;
        }
        break;
      case VK_LEFT:
        if (Shift.Contains(ssCtrl)) {
          // Ctrl+Left is treated as Home: the inner edit gets the key first, then the mode
          // follows.
          SendKeyDown(VK_HOME);
          Consumed = !FMode->HandleHome();
        } else {
          // Read before HandleLeft can move the caret. Only a press made when the caret already
          // stood at the start is passed to DoAfterKeyDown, not the one that brings it there.
          // Right does the same at the end.
          bool AtStart = FMode->IsCaretAtStart();
          Consumed = !FMode->HandleLeft();
          if (Consumed && AtStart) DoAfterKeyDown(Key, Shift);
        }
        break;
      case VK_RIGHT:
        if (Shift.Contains(ssCtrl)) {
          SendKeyDown(VK_END);
          Consumed = !FMode->HandleEnd();
        } else {
          bool AtEnd = FMode->IsCaretAtEnd();
          Consumed = !FMode->HandleRight();
          if (Consumed && AtEnd) DoAfterKeyDown(Key, Shift);
        }
        break;
      case VK_DELETE:
        if (!Shift.Contains(ssShift)) {
          Consumed = !FMode->HandleDelete();
        } else if (SelLength() == 0) {
          // Backspace's own work: a mode that lets the key through has
          // stepped back already, and the inner edit would take Shift+Delete
          // for a cut of nothing.
          if (FMode->HandleBackspace()) SendChar(char(VK_BACK));
          Consumed = true;
        } else {
          // A cut through the mask, so that the text keeps the mask's form.
          CutToClipboard();
          Consumed = true;
        }
        break;
      case VK_INSERT:
        // A paste through the mask, so that the text keeps the mask's form.
        if (Shift.Contains(ssShift) && !Shift.Contains(ssCtrl)) {
          // In a read-only editor nothing is pasted, but the key is still consumed, so the inner
          // edit cannot paste by itself.
          if (!GetActiveProperties()->GetReadOnly()) PasteFromClipboard();
          Consumed = true;
        }
        break;
      case VK_HOME:
        Consumed = !FMode->HandleHome();
        break;
      case VK_END:
        Consumed = !FMode->HandleEnd();
        break;
      default:
        break;
    }
    if (Consumed || Key == 0) {
      Key = 0;
      return;
    }
  }
  TuxCustomTextEdit::DoEditKeyDown(Key, Shift);
}

void TuxCustomMaskEdit::DoEditKeyPress(char& Key) {
  if (!FMode || !IsMasked()) {
    // A lead byte left over from masked input must not join a later, unrelated character.
    FPendingLead = 0;
    return TuxCustomTextEdit::DoEditKeyPress(Key);
  }
  unsigned char C = static_cast<unsigned char>(Key);
  // A lead byte 0x83 followed by 0x41 gives 0x8341. Without this branch the 0x41 would be taken
  // for the letter A.
  if (FPendingLead) {
    // The trail byte: the double-byte character goes to the mode whole.
    TuxMaskChar Ch = TuxMaskChar((static_cast<unsigned char>(FPendingLead) << 8) | C);
    FPendingLead = 0;
    Key = 0;
    if (FMode->HandleChar(Ch) && InnerTextEdit()->HandleAllocated()) {
      AnsiString T = uxMaskCharToText(Ch);
      // Key holds a single byte, so the whole character is inserted by message instead, replacing
      // the selection. TRUE keeps the insertion undoable.
      InnerTextEdit()->CallDefWndProc(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(T.c_str()));
    }
    return;
  }
  if (Key == VK_TAB || Key == VK_ESCAPE) {
    Key = 0;
    return;
  }
  if (!ValidateKeyPress(Key)) {
    Key = 0;
    return;
  }
  // These characters go on to the inner edit without the mode being asked.
  if (Key == VK_RETURN || Key == 3 || Key == 22 || Key == 24) return;
  if (Key == VK_BACK) {
    // When the mode returns true, the key stays and the inner edit does the deleting.
    if (!FMode->HandleBackspace()) Key = 0;
    return;
  }
  if (IsDBCSLeadByte(C)) {
    // Held back until the next character message brings the trail byte; the inner edit sees
    // neither byte as a key.
    FPendingLead = Key;
    Key = 0;
    return;
  }
  TuxMaskChar Ch = C;
  // What goes on is Ch, not the key as typed, and only if it fits into one byte; otherwise the key
  // is dropped.
  if (FMode->HandleChar(Ch) && Ch < 0x100)
    Key = char(Ch);
  else
    Key = 0;
}

void TuxCustomMaskEdit::DoEditKeyUp(Word& Key, TShiftState Shift) { TuxCustomTextEdit::DoEditKeyUp(Key, Shift); }

void TuxCustomMaskEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && IsMasked() && FMode) FMode->CursorMoved();
  TuxCustomTextEdit::MouseDown(Button, Shift, X, Y);
}

void TuxCustomMaskEdit::MouseMove(TShiftState Shift, int X, int Y) {
  TuxCustomTextEdit::MouseMove(Shift, X, Y);
  if (Shift.Contains(ssLeft) && IsMasked() && FMode) {
    // Dragging with the left button selects like a caret move with Shift, so the flag is raised
    // for this one call and then put back.
    bool Saved = FShiftFlag;
    FShiftFlag = true;
    FMode->CursorMoved();
    FShiftFlag = Saved;
  }
}

void TuxCustomMaskEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TuxCustomTextEdit::MouseUp(Button, Shift, X, Y);
}

void TuxCustomMaskEdit::SelectionChanged() {
  // Skips caret moves made through the two internal setters; all others are reported to the mode.
  if (!FSelectionSetting && FMode && IsMasked()) FMode->CursorMoved();
  TuxCustomTextEdit::SelectionChanged();
}

void TuxCustomMaskEdit::DblClick() {
  if (IsMasked() && FMode) FMode->PrepareSelectAll();
  TuxCustomTextEdit::DblClick();
}

void TuxCustomMaskEdit::DoEnter() {
  if (GetActiveProperties()->AutoSelect() && IsMasked() && FMode) FMode->PrepareSelectAll();
  TuxCustomTextEdit::DoEnter();
}

void TuxCustomMaskEdit::CutToClipboard() {
  if (!FMode || !IsMasked()) return TuxCustomTextEdit::CutToClipboard();
  // With nothing selected the method ends before the copy, so the clipboard keeps its content.
  if (!InnerTextEdit()->HandleAllocated() || InnerTextEdit()->GetSelLength() == 0) return;
  InnerTextEdit()->CallDefWndProc(WM_COPY, 0, 0);
  // The text is copied first and then deleted through the mode. If the mode lets the deletion
  // through, a backspace sent to the inner edit removes the selection.
  if (FMode->HandleDelete()) SendChar(char(VK_BACK));
}

void TuxCustomMaskEdit::PasteFromClipboard() {
  if (!FMode || !IsMasked()) return TuxCustomTextEdit::PasteFromClipboard();
  std::string Clip;
  if (!PvGetClipboardText(HandleAllocated() ? Handle() : nullptr, Clip)) return;
  // A single-line editor takes the clipboard's first line.
  size_t Cut = Clip.find_first_of("\r\n");
  // A clipboard text of 12, a line break and 34 pastes as 12.
  if (Cut != std::string::npos) Clip.resize(Cut);
  SetEditingTextWithLookup(Clip);
}

void TuxCustomMaskEdit::SetEditingTextWithLookup(const AnsiString& Text) {
  if (!FMode || !IsMasked()) return TuxCustomTextEdit::SetEditingTextWithLookup(Text);
  // The order matters: the mode learns the length in bytes and prepares itself before the text
  // arrives, and finishes afterwards. A text of 1234 announces 4.
  FMode->SetPasteLength(int(Text.size()));
  FMode->BeforePaste();
  TuxCustomTextEdit::SetEditingTextWithLookup(Text);
  FMode->AfterPaste();
}

void TuxCustomMaskEdit::SetDisplayValueCore(const Variant& Value) {
  // During loading the value passes through unshaped; Loaded applies the mask later.
  if (!FMode || !IsMasked() || ComponentState().Contains(csLoading))
    return TuxCustomTextEdit::SetDisplayValueCore(Value);
  AnsiString T = VarIsNull(Value) || VarIsEmpty(Value) ? AnsiString() : VarToStr(Value);
  if (ShowsFormattedText())
    T = FMode->GetFormattedText(T, true);
  else
    T = FMode->GetValueText(T, true);
  TuxCustomTextEdit::SetDisplayValueCore(Variant(T));
  // The mode is given the text as read back from the control after the base call, not the string
  // passed in, so that the two agree.
  FMode->ApplyText(Text());
}

void TuxCustomMaskEdit::TextToEditValue(const AnsiString& Text, Variant& EditValue, bool EditFocused) {
  TuxCustomMaskEditProperties* P = GetActiveProperties();
  if (!FMode || !IsMasked()) {
    EditValue = Variant(Text);
    return;
  }
  if (EditFocused || P->MaskKind() != emkStandard) {
    EditValue = Variant(FMode->GetValueText(Text, true));
    return;
  }
  auto* Standard = dynamic_cast<TuxMaskEditStandardMode*>(FMode.get());
  // An unfocused standard mask normally shows the value text already, so it is taken as it stands.
  // Only when literals are displayed but not meant to be saved must the mode strip them again.
  if (Standard && !Standard->StandardMask().SaveLiteralCharacters() && P->AlwaysShowBlanksAndLiterals())
    EditValue = Variant(FMode->GetValueText(Text, true));
  else
    EditValue = Variant(Text);
}

void TuxCustomMaskEdit::SynchronizeEditValue() {
  if (!FMode || !IsMasked()) return TuxCustomTextEdit::SynchronizeEditValue();
  Variant Old = FEditValue;
  AnsiString T;
  GetCurrentDisplayText(T);
  Variant V;
  TextToEditValue(T, V, Focused());
  // The field is assigned directly, and the change notices follow below only if the value really
  // differs.
  FEditValue = V;
  if (FUserAction)
    SetModified(true);
  else
    SetModifiedAfterEnter(false);
  // The types are compared as well, because Null and an empty string give the same text but are
  // different values.
  if (VarType(Old) != VarType(FEditValue) || VarToStr(Old) != VarToStr(FEditValue)) {
    DoEditValueChanged();
    if (!GetActiveProperties()->HasOwnChangeNotification()) DoChange();
  }
}

void TuxCustomMaskEdit::SynchronizeDisplayValue() {
  TuxCustomTextEdit::SynchronizeDisplayValue();
  if (IsMasked() && FMode) FMode->ApplyText(Text());
}

// Brings the mode into line with the properties in a fixed order: kind, mask, character case. Then
// the base class applies the rest and the selection is put back. Which parts changed is worked out
// before anything is altered, by comparing the properties with what the mode remembers.
void TuxCustomMaskEdit::PropertiesChanged(TObject* Sender) {
  TuxCustomMaskEditProperties* P = GetActiveProperties();
  if (!FMode || !InnerTextEdit()) return TuxCustomTextEdit::PropertiesChanged(Sender);
  // The steps below call setters such as SetMaxLength on the same properties. The lock holds back
  // their change notices, which would lead back here; it must be released on an exception too.
  P->SetChangedLocked(true);
  bool KindChanging = false, MaskChanging = false, CaseChanging = false;
  bool SelectionSaved = false;
  int SavedStart = 0, SavedLength = 0;
  try {
    AnsiString Mask = P->GetEditMask();
    MaskChanging = FMode->GetMask() != Mask || P->FormatChanging();
    KindChanging = FMode->GetModeKind() != P->MaskKind();
    CaseChanging = P->CharCase() != FMode->LastCharCase();
    bool MaskCleared = false;
    if (KindChanging) {
      bool WasStandard = FMode->GetModeKind() == emkStandard;
      FMode.reset();
      FMode.reset(P->GetModeClass(P->MaskKind()).Create(this, P));
      // Only a switch between the standard kind and a regular expression kind clears the mask.
      // Going from emkRegExpr to emkRegExprEx keeps it.
      if (WasStandard != (P->MaskKind() == emkStandard)) {
        // A mask of one notation means nothing in the other.
        P->FEditMask.clear();
        MaskCleared = true;
      }
      // Asked for again, because after the clearing the standard kind may still get a mask from
      // the provider.
      AnsiString NewMask = P->GetEditMask();
      FMode->Compile(NewMask);
      if (!P->IsEmptyMask(NewMask)) FMode->SyncEditValue();
      P->SetEmptyString(P->IsMasked() ? FMode->GetEmptyString() : AnsiString());
    }
    if (MaskChanging) {
      if (!P->IsEmptyMask(Mask) && P->MaxLength() != 0) P->SetMaxLength(0);
      FMode->Compile(Mask);
      // A mask that differs from the old mode's was set together with the new kind and is meant
      // for it. If the kind turns to emkRegExpr and the mask to [0-9]+ in one update, the clearing
      // above removes the new mask and this line restores it. If only the kind changed, the mask
      // stays cleared.
      if (MaskCleared) P->FEditMask = Mask;
      if (!P->IsEmptyMask(Mask)) {
        FMode->SyncEditValue();
      } else if (FMode->GetModeKind() == emkStandard && InnerTextEdit()->HandleAllocated() &&
                 InnerTextEdit()->SelLength() == 1) {
        // The overwrite caret of the removed mask becomes a plain caret.
        SetSelLengthInternal(0);
      }
      P->SetEmptyString(P->IsMasked() ? FMode->GetEmptyString() : AnsiString());
    }
    if (CaseChanging) {
      if (P->CharCase() == TEditCharCase::ecNormal) {
        InnerTextEdit()->SetCharCase(TEditCharCase::ecNormal);
        FMode->SyncEditValue();
      }
      FMode->SetLastCharCase(P->CharCase());
    }
    // The base call below applies the new echo mode, so the selection is noted before it and
    // restored after it. The internal setters are used for that, so the mode does not take it for
    // a caret move.
    if (int(P->EchoMode()) != FMode->LastEchoMode() && InnerTextEdit()->HandleAllocated()) {
      SavedStart = InnerTextEdit()->SelStart();
      SavedLength = InnerTextEdit()->SelLength();
      SelectionSaved = true;
    }
    // A Null value is left alone, so that applying a mask does not turn it into a text.
    if (P->IsMasked() && VarIsNull(EditValue()) == false) FMode->UpdateEditValue();
  } catch (...) {
    P->SetChangedLocked(false);
    throw;
  }
  P->SetChangedLocked(false);
  if (auto* R = dynamic_cast<TuxMaskEditRegExprMode*>(FMode.get())) R->UpdateCaseInsensitive();
  TuxCustomTextEdit::PropertiesChanged(Sender);
  // A masked text has the mask's length.
  if (P->IsMasked()) InnerTextEdit()->SetMaxLength(0);
  if (SelectionSaved) {
    SetSelStartInternal(SavedStart);
    SetSelLengthInternal(SavedLength);
  }
  FMode->SetLastEchoMode(int(P->EchoMode()));
  // The same inner text can yield another value text under the new mask, kind or case.
  if (KindChanging || MaskChanging || CaseChanging) FValueText = FMode->GetValueText(InnerText(), true);
}

// ---- filter helper ----

TClass TuxFilterMaskEditHelper::GetEditClass() const { return TuxMaskEdit::StaticClass(); }

void TuxFilterMaskEditHelper::SupportedFilterOperators(TuxCustomEditProperties* Properties,
                                                       TuxValueTypeClass ValueTypeClass,
                                                       TuxFilterBuilderOperators& Operators, bool ExtendedSet) const {
  Operators.reset();
  for (int I : {fboEqual, fboNotEqual, fboLess, fboLessEqual, fboGreater, fboGreaterEqual, fboBlanks, fboNonBlanks})
    Operators.set(size_t(I));
  auto* P = dynamic_cast<TuxCustomMaskEditProperties*>(Properties);
  // Like and NotLike are offered only for text values without a mask, since a mask could refuse
  // the wildcards of a pattern. Properties of another class count as unmasked, and a null value
  // type gets neither operator.
  if ((!P || !P->IsMasked()) && ValueTypeClass && ValueTypeClass->IsTextType()) {
    Operators.set(fboLike);
    Operators.set(fboNotLike);
  }
  if (ExtendedSet)
    for (int I : {fboBetween, fboNotBetween, fboInList, fboNotInList}) Operators.set(size_t(I));
}

void TuxFilterMaskEditHelper::PrepareProperties(TuxCustomEditProperties* Properties,
                                                TuxCustomEditProperties* EditProperties, bool KeepButtons) const {
  TuxFilterTextEditHelper::PrepareProperties(Properties, EditProperties, KeepButtons);
  auto* P = dynamic_cast<TuxCustomMaskEditProperties*>(Properties);
  auto* EP = dynamic_cast<TuxCustomMaskEditProperties*>(EditProperties);
  if (!P) return;
  // Comes after the base call, so that nothing copied there overwrites the kind. AutoSelect is
  // decided last, when the mask and kind are final.
  if (EP && EP->MaskKind() == emkRegExpr) P->SetMaskKind(emkRegExprEx);
  P->SetAutoSelect(!P->IsMasked());
}

// ---- registration ----

TuxCustomEditClass TuxCustomMaskEditProperties::GetContainerClass() { return TuxMaskEdit::StaticClass(); }

namespace {

// Registered by address with the filter controller, so it must live as long as the registration
// does.
const TuxFilterMaskEditHelper FilterMaskEditHelper;
int InitCount = 0;

// Registers the classes and their properties once per process; uxDoneMaskEditUnit does not undo
// this. Each Default must equal the value a new object starts with, because such values are left
// out when a form is stored and would otherwise load back differently.
void PublishMaskEdit() {
  static bool Published = false;
  if (Published) return;
  Published = true;
  RegisterClasses({TuxCustomMaskEdit::StaticClass(), TuxMaskEdit::StaticClass()});
  using P = TuxMaskEditProperties;
  RegisterProps<P>([](TPropBuilder<P>& p) {
    p.Prop("Alignment", &P::GetAlignment, &P::SetAlignment);
    p.Prop("AlwaysShowBlanksAndLiterals", &P::AlwaysShowBlanksAndLiterals, &P::SetAlwaysShowBlanksAndLiterals)
        .Default(false);
    p.Prop("AssignedValues", &P::AssignedValues);
    p.Prop("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).Default(true);
    p.Prop("BeepOnError", &P::BeepOnError, &P::SetBeepOnError).Default(false);
    p.Prop("CaseInsensitive", &P::CaseInsensitive, &P::SetCaseInsensitive).Default(true);
    p.Prop("CharCase", &P::CharCase, &P::SetCharCase).Default(TEditCharCase::ecNormal);
    p.Prop("ClearKey", &P::ClearKey, &P::SetClearKey).Default(TShortCut(0));
    p.Prop("EchoMode", &P::EchoMode, &P::SetEchoMode).Default(eemNormal);
    p.Prop("HideSelection", &P::HideSelection, &P::SetHideSelection).Default(true);
    p.Prop("IgnoreMaskBlank", &P::IgnoreMaskBlank, &P::SetIgnoreMaskBlank).Default(false);
    p.Prop("ImeMode", &P::ImeMode, &P::SetImeMode).Default(imDontCare);
    p.Prop("ImeName", &P::ImeName, &P::SetImeName);
    p.Prop("IncrementalSearch", &P::IncrementalSearch, &P::SetIncrementalSearch).Default(true);
    p.Prop("LookupItems", &P::LookupItems, &P::SetLookupItems);
    p.Prop("LookupItemsSorted", &P::LookupItemsSorted, &P::SetLookupItemsSorted).Default(false);
    // Listed before EditMask, so that the kind is already set when a loaded mask is compiled.
    p.Prop("MaskKind", &P::MaskKind, &P::SetMaskKind).Default(emkStandard);
    // Always written, so a stored empty mask overrides a data field's.
    p.Prop("EditMask", &P::StoredEditMask, &P::SetEditMask).Stored([](TObject*) { return true; });
    p.Prop("MaxLength", &P::MaxLength, &P::SetMaxLength).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsMaxLengthStored();
    });
    p.Prop("OEMConvert", &P::OEMConvert, &P::SetOEMConvert).Default(false);
    p.Prop("PasswordChar", &P::PasswordChar, &P::SetPasswordChar).Default(char(0));
    p.Prop("ReadOnly", &P::GetReadOnly, &P::SetReadOnly).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsReadOnlyStored();
    });
    p.Prop("UseLeftAlignmentOnEditing", &P::UseLeftAlignmentOnEditing, &P::SetUseLeftAlignmentOnEditing)
        .Default(true);
    p.Prop("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).Default(true);
    p.Prop("OnChange", &P::OnChange, &P::OnChange);
    p.Prop("OnEditValueChanged", &P::OnEditValueChanged, &P::OnEditValueChanged);
    p.Prop("OnNewLookupDisplayText", &P::OnNewLookupDisplayText, &P::OnNewLookupDisplayText);
    p.Prop("OnValidate", &P::OnValidate, &P::OnValidate);
  });
  RegisterProps<TuxMaskEdit>([](TPropBuilder<TuxMaskEdit>& p) {
    p.Prop("Properties", &TuxMaskEdit::Properties, &TuxMaskEdit::SetProperties);
    uxPublishEditStyles(p);
    p.Prop("Text", &TuxCustomTextEdit::Text, &TuxCustomTextEdit::SetText);
    p.Prop("BeepOnEnter", &TuxCustomTextEdit::BeepOnEnter, &TuxCustomTextEdit::SetBeepOnEnter).Default(true);
    p.Prop("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(true);
    PublishControlProps(p,
                        "Align Anchors Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName "
                        "ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible "
                        "OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnKeyDown "
                        "OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDrag",
                        TControlPropDefaults{clWindow, false, true, true});
  });
}

}  // namespace

// Only the first of several calls registers anything. After two calls, one uxDoneMaskEditUnit
// leaves everything in place and the second removes it.
void uxInitMaskEditUnit() {
  if (InitCount++ > 0) return;
  uxRegisterEditClass<TuxMaskEdit>();
  uxGetEditPropertiesRegistry()->Register(TuxMaskEditProperties::StaticClass(),
                                          uxTranslateString("MaskEdit|Represents a generic masked edit control."));
  uxGetFilterEditsController()->Register(TuxMaskEditProperties::StaticClass(), &FilterMaskEditHelper);
  PublishMaskEdit();
}

void uxDoneMaskEditUnit() {
  // A call without a matching init is ignored, so the count never drops below 0.
  if (InitCount == 0 || --InitCount > 0) return;
  // The controller may already be gone at shutdown, so it is asked for only if it still exists.
  if (uxFilterEditsControllerExists())
    uxGetFilterEditsController()->Unregister(TuxMaskEditProperties::StaticClass(), &FilterMaskEditHelper);
  uxGetEditPropertiesRegistry()->Unregister(TuxMaskEditProperties::StaticClass());
}
