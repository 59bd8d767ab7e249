// The single-line text editor and its inner edit: how the editor's value and
// the text being typed stay in step (display text, selection, clipboard,
// undo, keys), the inner edit's placement and look, and the published
// editor with its registrations.
#include <algorithm>
#include <memory>

#include "data/uxvariants.h"
#include "editors/uxeditlookup.h"
#include "editors/uxeditrepository.h"
#include "editors/uxfiltervaluehelpers.h"
#include "editors/uxtextedit.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

// Counts characters, not bytes, in an ANSI string: a lead byte and the byte after it count as one.
// The four bytes a, lead, trail, b give 3. A lead byte that ends the string has no partner and
// counts as one character by itself.
int uxCharCount(const AnsiString& S) {
  int N = 0;
  for (size_t I = 0; I < S.size(); ++I, ++N)
    if (IsDBCSLeadByte(static_cast<unsigned char>(S[I])) && I + 1 < S.size()) ++I;
  return N;
}

// Steps over whole characters with the same pairing as uxCharCount, so the cut never splits a
// double-byte character. For a, lead, trail, b and MaxChars 2 the index goes 0, 1, 3 and three
// bytes come back. A MaxChars of zero or less gives an empty string.
AnsiString uxCutToChars(const AnsiString& S, int MaxChars) {
  size_t I = 0;
  for (int N = 0; I < S.size() && N < MaxChars; ++N)
    I += (IsDBCSLeadByte(static_cast<unsigned char>(S[I])) && I + 1 < S.size()) ? 2 : 1;
  return S.substr(0, I);
}

namespace {

bool IsLead(char C) { return IsDBCSLeadByte(static_cast<unsigned char>(C)); }
int CharCount(const AnsiString& S) { return uxCharCount(S); }
AnsiString CutToChars(const AnsiString& S, int MaxChars) { return uxCutToChars(S, MaxChars); }

// S without its last character, a double-byte one removed whole.
AnsiString DropLastChar(const AnsiString& S) {
  // The walk starts at the front because a trail byte can have a value that also counts as a lead
  // byte, so the string's end alone can't tell where its last character begins.
  size_t Last = 0;
  for (size_t I = 0; I < S.size(); I += (IsLead(S[I]) && I + 1 < S.size()) ? 2 : 1) Last = I;
  return S.substr(0, S.empty() ? 0 : Last);
}

// The two styles whose text has to match an entry of the list: CheckLookupText drops other text,
// and DoEditKeyPress drops a character that finds nothing.
bool IsListStyle(TuxTextEditingStyle S) { return S == tesEditList || S == tesFixedList; }

}  // namespace

// ---- the inner edit ----

TuxCustomInnerTextEdit::TuxCustomInnerTextEdit(TComponent* AOwner)
    : TCustomEdit(AOwner), FContainer(dynamic_cast<TuxCustomTextEdit*>(AOwner)) {
  // An owner that is not a TuxCustomTextEdit leaves FContainer null, which is why the methods
  // below test it before they forward anything. The frame and the tab stop are switched off here.
  FControlStyle << csDoubleClicks;
  SetParentColor(true);
  SetParentFont(false);
  SetBorderStyle(bsNone);
  SetTabStop(false);
  FAlignment = taLeftJustify;
}

TuxContainer* TuxCustomInnerTextEdit::GetControlContainer() { return FContainer; }

// Sends a message straight to the native edit procedure, past WndProc below. The editor's own
// WM_CUT or EM_SETSEL therefore does not come back into the handlers there, which would call the
// editor again, and a selection set this way does not raise FOnSelChange. Without a window it does
// nothing and returns 0.
LRESULT TuxCustomInnerTextEdit::CallDefWndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!HandleAllocated()) return 0;
  return CallWindowProcA(DefWndProc(), Handle(), Msg, WParam, LParam);
}

void TuxCustomInnerTextEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  static const DWORD ByAlignment[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
  // The old alignment and password bits are cleared before the new ones are added, since a mix of
  // ES_RIGHT and ES_CENTER would be left otherwise. ByAlignment is indexed by the TAlignment
  // value, so its order has to follow that enumeration: left, right, center.
  Params.Style &= ~(ES_LEFT | ES_RIGHT | ES_CENTER | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | ES_PASSWORD);
  Params.Style |= ByAlignment[FAlignment] | ES_AUTOHSCROLL | (FEchoMode ? ES_PASSWORD : 0);
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

void TuxCustomInnerTextEdit::CreateWndDone() {
  TCustomEdit::CreateWndDone();
  // The editor counts MaxLength in characters; the window's byte limit stays open.
  CallDefWndProc(EM_LIMITTEXT, 0, 0);
  // The password character belongs to the window, so each newly created window has to be given it
  // again. A stored value of 0 means the asterisk.
  if (FEchoMode) CallDefWndProc(EM_SETPASSWORDCHAR, WPARAM(BYTE(FPasswordCharValue ? FPasswordCharValue : '*')), 0);
  SetMargins();
}

void TuxCustomInnerTextEdit::SetMargins() {
  // The low word is the left margin and the high word the right one: 0 pixels on the left, 1 on
  // the right. It is applied again after creation, after each WM_SIZE and at the end of
  // PropertiesChanged.
  if (HandleAllocated()) CallDefWndProc(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(0, 1));
}

// Alignment is a window style set in CreateParams, so a change recreates an existing window. The
// container's properties can force left alignment while editing, and this is settled before the
// comparison so that a forced value causes no needless recreation.
void TuxCustomInnerTextEdit::SetAlignment(TAlignment Value) {
  if (FContainer && FContainer->GetActiveProperties()->UseLeftAlignmentOnEditing()) Value = taLeftJustify;
  if (FAlignment == Value) return;
  FAlignment = Value;
  if (HandleAllocated()) RecreateWnd();
}

// Unlike the alignment, this needs no new window: sending a password character starts the masking
// and sending 0 ends it.
void TuxCustomInnerTextEdit::SetEchoMode(bool Value) {
  if (FEchoMode == Value) return;
  FEchoMode = Value;
  if (HandleAllocated())
    CallDefWndProc(EM_SETPASSWORDCHAR, Value ? WPARAM(BYTE(FPasswordCharValue ? FPasswordCharValue : '*')) : 0, 0);
}

// With the echo mode off the character is just stored; SetEchoMode or CreateWndDone sends it
// later.
void TuxCustomInnerTextEdit::SetPasswordChar(char Value) {
  if (FPasswordCharValue == Value) return;
  FPasswordCharValue = Value;
  if (FEchoMode && HandleAllocated()) CallDefWndProc(EM_SETPASSWORDCHAR, WPARAM(BYTE(Value ? Value : '*')), 0);
}

// While characters from the input method are arriving (FImeCharCount above 0), this getter and the
// three accessors after it work on a kept copy of the selection instead of the window's. The
// WM_CHAR handler writes the copy to the window once the last byte is in, if a lookup has found a
// match.
int TuxCustomInnerTextEdit::GetSelStart() { return FImeCharCount > 0 ? FImeSelStart : SelStart(); }
int TuxCustomInnerTextEdit::GetSelLength() { return FImeCharCount > 0 ? FImeSelLength : SelLength(); }

void TuxCustomInnerTextEdit::SetSelStart(int Value) {
  if (FImeCharCount > 0)
    FImeSelStart = Value;
  else
    TCustomEdit::SetSelStart(Value);
}

void TuxCustomInnerTextEdit::SetSelLength(int Value) {
  if (FImeCharCount > 0)
    FImeSelLength = Value;
  else
    TCustomEdit::SetSelLength(Value);
}

void TuxCustomInnerTextEdit::SetEditValue(const Variant& Value) {
  AnsiString T = VarIsNull(Value) ? AnsiString() : VarToStr(Value);
  // The same text again leaves the caret, the selection and the undo alone.
  if (T == GetText()) return;
  // Without a window the text is stored through SetText. With one, WM_SETTEXT goes directly to the
  // native edit and does not pass through WndProc.
  if (!HandleAllocated()) {
    SetText(T);
    return;
  }
  CallDefWndProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(T.c_str()));
}

// The WM_SETFOCUS handler selects the whole text when AutoSelect is on, so the flag is off for the
// duration of SetFocus and put back afterwards, also when an exception passes through.
void TuxCustomInnerTextEdit::FocusWithoutAutoSelect() {
  bool Saved = AutoSelect();
  TCustomEdit::SetAutoSelect(false);
  try {
    if (CanFocus()) SetFocus();
  } catch (...) {
    TCustomEdit::SetAutoSelect(Saved);
    throw;
  }
  TCustomEdit::SetAutoSelect(Saved);
}

bool TuxCustomInnerTextEdit::CanFocus() { return FContainer ? FContainer->CanFocus() : TCustomEdit::CanFocus(); }

void TuxCustomInnerTextEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // While AdjustInnerEdit holds the lock, requests for new bounds are dropped, not postponed.
  // AdjustInnerEditPosition calls the base method by its qualified name and so is not stopped
  // here.
  if (FLockBoundsCount > 0) return;
  TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Tells whether AddedChars more characters fit once the selection has been replaced, which is why
// the selected part is left out of the count. With a limit of 5 and "abcde", one more character
// gives 6 and is refused; with "cd" selected, "abe" plus one gives 4 and fits. A limit of zero or
// less means no limit.
bool TuxCustomInnerTextEdit::FitsMaxLength(int AddedChars) {
  if (FCharMaxLength <= 0) return true;
  AnsiString T = GetText();
  int S = SelStart(), L = SelLength();
  AnsiString Rest = T.substr(0, std::min<size_t>(S, T.size())) + T.substr(std::min<size_t>(S + L, T.size()));
  return CharCount(Rest) + AddedChars <= FCharMaxLength;
}

void TuxCustomInnerTextEdit::KeyDown(Word& Key, TShiftState Shift) {
  // The editor sees the key first. It marks a key as used up by setting it to 0, and then the edit
  // does not get it. KeyPress and KeyUp follow the same rule.
  if (FContainer) FContainer->KeyDown(Key, Shift);
  if (Key != 0) TCustomEdit::KeyDown(Key, Shift);
}

void TuxCustomInnerTextEdit::KeyPress(char& Key) {
  if (Key == VK_TAB) {
    Key = 0;
    return;
  }
  if (FContainer) {
    FContainer->KeyPress(Key);
    if (Key == VK_RETURN || Key == VK_ESCAPE) {
      // Enter and Esc are kept from the edit when the editor is in place or has already used the
      // key, and Enter also when BeepOnEnter is off. FKeyConsumed serves one key press, so it is
      // cleared whether or not it decided the outcome.
      bool Swallow = FContainer->IsInplace() || FContainer->FKeyConsumed ||
                     (Key == VK_RETURN && !FContainer->BeepOnEnter());
      FContainer->FKeyConsumed = false;
      if (Swallow) Key = 0;
    }
  }
  if (Key != 0) TCustomEdit::KeyPress(Key);
}

void TuxCustomInnerTextEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_TAB) {
    Key = 0;
    return;
  }
  if (FContainer) FContainer->KeyUp(Key, Shift);
  if (Key != 0) TCustomEdit::KeyUp(Key, Shift);
}

void TuxCustomInnerTextEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomEdit::MouseDown(Button, Shift, X, Y);
  if (!FContainer) return;
  // With automatic dragging, a left press starts a drag of the whole editor and is not forwarded
  // as a click.
  if (Button == mbLeft && FContainer->DragMode() == dmAutomatic && !FContainer->IsDesigning()) {
    FContainer->BeginDrag(false);
    return;
  }
  // The flag is set just while the editor handles a press that came from its inner edit, and is
  // cleared on an exception too. Left() and Top() turn the edit's coordinates into the editor's.
  FContainer->FInnerControlMouseDown = true;
  try {
    FContainer->MouseDown(Button, Shift, X + Left(), Y + Top());
  } catch (...) {
    FContainer->FInnerControlMouseDown = false;
    throw;
  }
  FContainer->FInnerControlMouseDown = false;
}

void TuxCustomInnerTextEdit::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomEdit::MouseMove(Shift, X, Y);
  if (FContainer) FContainer->MouseMove(Shift, X + Left(), Y + Top());
}

void TuxCustomInnerTextEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomEdit::MouseUp(Button, Shift, X, Y);
  if (FContainer) FContainer->MouseUp(Button, Shift, X + Left(), Y + Top());
}

void TuxCustomInnerTextEdit::DoEnter() {
  TCustomEdit::DoEnter();
  // Focus on the inner edit counts as focus on the editor, so entering and leaving are both
  // reported to it.
  if (FContainer) FContainer->FocusChanged();
}

void TuxCustomInnerTextEdit::DoExit() {
  TCustomEdit::DoExit();
  if (FContainer) FContainer->FocusChanged();
}

void TuxCustomInnerTextEdit::WndProc(TMessage& Message) {
  TuxCustomTextEdit* E = FContainer;
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      TCustomEdit::WndProc(Message);
      // Tab is asked for unless Ctrl is down, which GetKeyState reports as a negative value. In
      // place, or with the pop-up open, all keys are asked for, so that Enter, Esc and the arrows
      // come here and not to the dialog's own key handling.
      Message.Result |= DLGC_WANTCHARS;
      if (GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
      if (E && (E->IsInplace() || E->HasPopupWindow())) Message.Result |= DLGC_WANTALLKEYS;
      return;
    // The focus leaving for another top-level window (a modal form hiding,
    // another form clicked) sends no exit message: the window messages tell
    // the editor, so that it repaints and a closing modal form takes its value.
    case WM_KILLFOCUS: {
      // The token is taken before the base handler runs because events raised there may free the
      // editor. The shared flag outlives it, so *Alive can still be read afterwards, when E itself
      // may not be touched.
      std::shared_ptr<bool> Alive = E ? E->AliveToken() : nullptr;
      // The focus moving into the editor's own pop-up (its list) stays the editor's.
      const HWND To = reinterpret_cast<HWND>(Message.WParam);
      const bool Inside = E && To && uxIsWindowOfControl(E, To, true);
      TCustomEdit::WndProc(Message);
      if (Alive && *Alive && !Inside && !E->IsDestroying()) E->FocusChanged();
      return;
    }
    // Esc undoes a modified editor before a dialog's cancel button may take it.
    case CM_WANTSPECIALKEY:
      if (Message.WParam == VK_ESCAPE && E && E->Modified()) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_ERASEBKGND:
      // A nonzero result tells Windows the background has been dealt with, so nothing is erased
      // here; the next case likewise leaves the non-client area unpainted.
      Message.Result = 1;
      return;
    case WM_NCPAINT:
      Message.Result = 0;
      return;
    case WM_SIZE:
      TCustomEdit::WndProc(Message);
      SetMargins();
      return;
    case WM_IME_CHAR: {
      // The limit is tested here for the whole character, counted as one however many bytes it
      // has. The WM_CHAR messages sent below skip the test because FImeCharCount is then above 0.
      if (E && E->GetActiveProperties()->GetEditingStyle() != tesNoEdit && !FitsMaxLength(1)) {
        MessageBeep(0);
        Message.Result = 0;
        return;
      }
      // A double-byte character arrives as two WM_CHARs; the selection
      // keeps its place until both are in.
      bool Double = Message.WParam > 0xFF;
      // It is judged whole by its lead byte: a refused lead byte goes alone
      // through the usual refusal (one beep) and its trail byte is dropped,
      // never to be taken as a character of its own.
      if (Double && E && !E->IsValidChar(char((Message.WParam >> 8) & 0xFF))) {
        // With the count and the lead byte cleared, the editor sees the refused byte as an
        // ordinary single character, not as part of a pair.
        FImeCharCount = 0;
        FImeLastChar = 0;
        SendMessageA(Handle(), WM_CHAR, (Message.WParam >> 8) & 0xFF, Message.LParam);
        Message.Result = 0;
        return;
      }
      // The selection is kept before the first byte is sent, since typing it could move the
      // window's own. For WParam 0x8140 the count becomes 2, FImeLastChar 0x81 and FImeChar
      // 0x8140. The count is still 2 while the lead byte is handled, 1 during the trail byte and 0
      // afterwards; InputMethodCharacter and IsInputMethodTrailByte read the state from it.
      FImeSelStart = SelStart();
      FImeSelLength = SelLength();
      FImeCharCount = Double ? 2 : 1;
      FImeLastChar = Double ? char((Message.WParam >> 8) & 0xFF) : 0;
      FImeChar = Double ? Word(Message.WParam & 0xFFFF) : 0;
      // Sent as characters so that the editor sees each one.
      if (Double) {
        SendMessageA(Handle(), WM_CHAR, (Message.WParam >> 8) & 0xFF, Message.LParam);
        if (HandleAllocated()) SendMessageA(Handle(), WM_CHAR, Message.WParam & 0xFF, Message.LParam);
      } else {
        SendMessageA(Handle(), WM_CHAR, Message.WParam & 0xFF, Message.LParam);
      }
      Message.Result = 0;
      return;
    }
    case WM_CHAR: {
      unsigned char C = static_cast<unsigned char>(Message.WParam);
      // Control characters and code 127 pass without the length test, so Backspace still works in
      // a full editor.
      if (C >= 32 && C != 127 && FImeCharCount == 0 && !FitsMaxLength(1) && E &&
          E->GetActiveProperties()->GetEditingStyle() != tesNoEdit) {
        MessageBeep(0);
        return;
      }
      // The state before the character is compared with the state after it, to learn whether the
      // edit itself changed the text or the selection.
      AnsiString OldText = GetText();
      int OldStart = SelStart(), OldLength = SelLength();
      if (E) E->FLookupItemChanging = false;
      std::shared_ptr<bool> Alive = E ? E->AliveToken() : nullptr;
      TCustomEdit::WndProc(Message);
      if (Alive && !*Alive) return;  // freed by the character's own events
      // The character's handlers set it to 0 when they have used it up, and the zero arrives back
      // in WParam.
      bool Consumed = Message.WParam == 0;
      // Only when the last expected byte is in does the kept selection go to the window, and only
      // if FFindSelection says a lookup completed the text. In other cases the window keeps the
      // selection it has.
      if (FImeCharCount > 0 && --FImeCharCount == 0) {
        FImeLastChar = 0;
        if (E && E->FFindSelection && HandleAllocated()) {
          CallDefWndProc(EM_SETSEL, WPARAM(FImeSelStart), LPARAM(FImeSelStart + FImeSelLength));
        }
      }
      // A change that the edit made itself, not the lookup, means that the selected tail is no
      // longer a found completion, so the mark is dropped.
      if (E && !Consumed && HandleAllocated() &&
          (GetText() != OldText || SelStart() != OldStart || SelLength() != OldLength))
        E->FFindSelection = false;
      return;
    }
    case WM_KEYDOWN: {
      // With the pop-up open, the lookup's own list takes its keys first.
      if (E && E->HasPopupWindow() && E->FLookupData &&
          E->GetActiveProperties()->IsPopupKey(Word(Message.WParam), uxGetCurrentShiftState())) {
        // A result of 0 from the list means that it took the key, and the edit must not act on it
        // as well.
        TWinControl* L = E->FLookupData->GetListControl();
        if (L && L->HandleAllocated() && SendMessageA(L->Handle(), WM_KEYDOWN, Message.WParam, Message.LParam) == 0)
          return;
      }
      AnsiString OldText = GetText();
      int OldStart = SelStart(), OldLength = SelLength();
      // a key that closes the list may free the editor, and this edit with it
      std::shared_ptr<bool> Alive = E ? E->AliveToken() : nullptr;
      TCustomEdit::WndProc(Message);
      // A key set to 0 by its handlers is finished. The token is tested before the window because
      // this edit may be gone together with the editor.
      if (!E || !*Alive || !HandleAllocated() || Message.WParam == 0) return;
      if (GetText() != OldText || SelStart() != OldStart || SelLength() != OldLength) {
        E->FFindSelection = false;
      } else {
        // A key that changed nothing here (an arrow at the edge of the text)
        // is the owner's to navigate with: a grid moves to the next cell.
        Word K = Word(Message.WParam);
        E->DoAfterKeyDown(K, uxGetCurrentShiftState());
      }
      return;
    }
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR: {
      if (!E) break;
      // In a read-only editor, paste and clear are ignored, while cut still copies.
      bool RO = E->GetActiveProperties()->GetReadOnly();
      if (RO && Message.Msg != WM_CUT) return;
      // Run as a user action, the operation has to be granted by DoEditing and leaves the edit
      // value alone until it is committed. The editor's methods reach the native edit through
      // CallDefWndProc, so they do not return to this case.
      E->AsUserAction(true, [&] {
        if (Message.Msg == WM_CUT) {
          if (RO)
            E->CopyToClipboard();
          else
            E->CutToClipboard();
        } else if (Message.Msg == WM_PASTE) {
          E->PasteFromClipboard();
        } else {
          E->ClearSelection();
        }
      });
      return;
    }
    case WM_IME_COMPOSITION:
      // A composition that editing is not allowed to start for is dropped before any of its text
      // shows.
      if (E && !E->DoEditing()) return;
      break;
    case EM_SETSEL:
      TCustomEdit::WndProc(Message);
      if (FOnSelChange) FOnSelChange(this);
      return;
    case WM_SETFOCUS: {
      std::shared_ptr<bool> Alive = E ? E->AliveToken() : nullptr;
      TCustomEdit::WndProc(Message);
      if (!Alive || !*Alive) return;
      // All text is selected here on focus, which is what FocusWithoutAutoSelect avoids by
      // switching AutoSelect off.
      if (AutoSelect() && E->FInnerEdit == this && HandleAllocated()) TCustomEdit::SelectAll();
      const HWND From = reinterpret_cast<HWND>(Message.WParam);
      // Focus handed down from the editor's own window stays within the editor, so it is not
      // reported as a change.
      if (!E->IsDestroying() && !(E->HandleAllocated() && From == E->Handle())) E->FocusChanged();
      return;
    }
    case WM_LBUTTONDBLCLK:
      // The editor hears the double click on its text (the edit selects the word first).
      TCustomEdit::WndProc(Message);
      if (E) E->DblClick();
      return;
    default:
      break;
  }
  TCustomEdit::WndProc(Message);
}

// ---- the editor ----

template <class F>
void TuxCustomTextEdit::AsUserAction(bool Value, F&& Fn) {
  // The previous value is restored, not simply cleared, so calls can be nested and an exception
  // leaves the flag as it was. While the flag is true, TrySetDisplayText and ApplyLookupToText ask
  // DoEditing first, and SetDisplayValueCore does not touch the edit value.
  bool Saved = FUserAction;
  FUserAction = Value;
  try {
    Fn();
  } catch (...) {
    FUserAction = Saved;
    throw;
  }
  FUserAction = Saved;
}

void TuxCustomTextEdit::Initialize() {
  TuxCustomEdit::Initialize();
  FBeepOnEnter = true;
  FFindSelection = false;
  // The inner edit comes first because most of the editor's methods use it. Its selection and
  // change events are connected before it gets its parent.
  FInnerEdit = CreateInnerTextEdit();
  FInnerEdit->SetColor(clWindow);
  FInnerEdit->SetOnSelChange(TNotifyEvent(this, &TuxCustomTextEdit::InnerSelectionChanged));
  FInnerEdit->SetOnChange(TNotifyEvent(this, &TuxCustomTextEdit::ChangeHandler));
  FInnerEdit->SetParent(this);
  // The inner edit shows the editor's hint, not hints of its own.
  FInnerEdit->SetParentShowHint(false);
  SetInnerControl(FInnerEdit);
  SetWidth(121);
  SetHeight(21);
  // The properties decide whether there is a lookup at all. FLookupDataObject owns the object and
  // FLookupData is its interface; both stay null when no class is given, so users of the lookup
  // test FLookupData or call UsesLookup.
  if (TClass C = GetActiveProperties()->GetLookupDataClass()) {
    FLookupDataObject = C->Create(this);
    FLookupData = dynamic_cast<IuxTextEditLookupData*>(FLookupDataObject);
    if (FLookupData) FLookupData->SetOnItemChosen(TNotifyEvent(this, &TuxCustomTextEdit::LookupDataChanged));
  }
  if (uxFormatControllerExists()) {
    uxGetFormatController()->AddListener(this);
    // Remembered so that the destructor removes the listener only if it was added.
    FRegistered = true;
  }
  // Comes last, since it shows the value through the inner edit and may reset the lookup's
  // highlight.
  SynchronizeDisplayValue();
}

void TuxCustomTextEdit::BeforeDestruction() {
  if (FInnerEdit) {
    // WM_GETTEXT and WM_GETTEXTLENGTH answer from this copy once Properties() returns null.
    FSavedText = FInnerEdit->GetText();
    // The inner edit outlives this part of the editor: it no longer calls back.
    FInnerEdit->SetOnChange(nullptr);
    FInnerEdit->SetOnSelChange(nullptr);
    FInnerEdit->FContainer = nullptr;
  }
  TuxCustomEdit::BeforeDestruction();
}


TuxCustomTextEdit::~TuxCustomTextEdit() {
  // Freed without BeforeDestruction (a plain delete): the inner edit, freed
  // later with the controls, must not call back into this part.
  if (FInnerEdit) FInnerEdit->FContainer = nullptr;
  // The format controller may already be gone at shutdown, so its existence is tested again before
  // the listener is removed.
  if (FRegistered && uxFormatControllerExists()) uxGetFormatController()->RemoveListener(this);
  FRegistered = false;
  // The interface points into the object deleted next, so it is cleared first.
  FLookupData = nullptr;
  delete FLookupDataObject;
  FLookupDataObject = nullptr;
}

TuxContainerViewInfoClass TuxCustomTextEdit::GetViewInfoClass() {
  return []() -> TuxContainerViewInfo* { return new TuxCustomTextEditViewInfo(); };
}

void TuxCustomTextEdit::FormatChanged() {
  // The properties take in the new formats before the display text is rebuilt from the unchanged
  // edit value.
  GetActiveProperties()->Changed();
  SynchronizeDisplayValue();
}

AnsiString TuxCustomTextEdit::Text() { return GetText(); }
void TuxCustomTextEdit::SetText(const AnsiString& Value) { TuxCustomEdit::SetText(Value); }

// -- selection --

int TuxCustomTextEdit::SelStart() {
  TuxTextEditingStyle S = GetActiveProperties()->GetEditingStyle();
  // A fixed list has a selection to report only while a found completion is shown; tesNoEdit has
  // none. SelLength follows the same rule, and both give 0 without a window.
  if (S == tesNoEdit || (S == tesFixedList && !FFindSelection)) return 0;
  return FInnerEdit->HandleAllocated() ? FInnerEdit->GetSelStart() : 0;
}

int TuxCustomTextEdit::SelLength() {
  TuxTextEditingStyle S = GetActiveProperties()->GetEditingStyle();
  if (S == tesNoEdit || (S == tesFixedList && !FFindSelection)) return 0;
  return FInnerEdit->HandleAllocated() ? FInnerEdit->GetSelLength() : 0;
}

void TuxCustomTextEdit::SetSelStart(int Value) {
  if (GetActiveProperties()->GetEditingStyle() == tesNoEdit || !FInnerEdit->HandleAllocated()) return;
  FInnerEdit->SetSelStart(Value);
}

void TuxCustomTextEdit::SetSelLength(int Value) {
  if (GetActiveProperties()->GetEditingStyle() == tesNoEdit || !FInnerEdit->HandleAllocated()) return;
  FInnerEdit->SetSelLength(Value);
}

void TuxCustomTextEdit::SetSelection(int Start, int Length) {
  SetSelStart(Start);
  SetSelLength(Length);
}

void TuxCustomTextEdit::SelectAll() {
  if (FInnerEdit->HandleAllocated()) FInnerEdit->SelectAll();
}

// -- view --

bool TuxCustomTextEdit::UsesInnerEdit() {
  TuxTextEditingStyle S = GetActiveProperties()->GetEditingStyle();
  // The live edit is shown for the two styles with typed text, and not at design time. Without
  // focus it stays visible just for left-aligned text; for other alignments the view info draws
  // the text until the focus arrives.
  if ((S != tesFreeText && S != tesEditList) || !FInnerEdit || IsDesigning()) return false;
  return Focused() || GetActiveProperties()->GetAlignment()->Horz() == taLeftJustify;
}

void TuxCustomTextEdit::GetInnerControlVisibleArea(const TRect& R, TWinControl* Control,
                                                   TuxControlVisibleArea& Area) {
  if (UsesInnerEdit()) return TuxCustomEdit::GetInnerControlVisibleArea(R, Control, Area);
  // The inner window shows nothing: the view info draws the text.
  Area.IsEmpty = false;
  Area.WholeControl = false;
  Area.Rect = TRect{0, 0, 0, 0};
}

bool TuxCustomTextEdit::RefreshView(const TPoint& P, Byte Button, TShiftState Shift, bool IsMouseEvent) {
  bool Result = TuxCustomEdit::RefreshView(P, Button, Shift, IsMouseEvent);
  // Colors and font are passed on to the inner edit only when the view's state has really changed.
  if (Result) AdjustInnerEdit();
  // Painted directly in every case: the double-buffered paint shows the
  // transparent border band that the window region leaves out.
  return Result;
}

void TuxCustomTextEdit::GetEditSizeSettings(TuxEditSizeProperties& Settings) {
  TuxCustomEdit::GetEditSizeSettings(Settings);
  // One line, without the width limit of the base.
  if (GetViewInfo()) Settings.Width = -1;
}

int TuxCustomTextEdit::GetTextHeight() {
  // Measured on the screen canvas, so no window is needed. The sample has a capital and a
  // descender, so the height covers a full line.
  TuxCanvas* C = uxGetScreenCanvas();
  C->SetFont(FInnerEdit->Font());
  return C->TextHeight("Zg");
}

void TuxCustomTextEdit::AdjustInnerEdit() {
  if (!FInnerEdit) return;
  // Assigning the font may make the edit resize itself; the lock discards that, and
  // AdjustInnerEditPosition alone decides the placement.
  FInnerEdit->LockBounds(true);
  try {
    FInnerEdit->SetColor(GetViewInfo()->FillColor);
    TFont F;
    F.Assign(GetActiveEditStyle()->GetFont());
    F.SetColor(GetViewInfo()->TextColor);
    // With the style's text style, so a hyperlink's live edit is underlined.
    F.SetStyle(GetActiveEditStyle()->GetTextStyle());
    FInnerEdit->SetFont(&F);
  } catch (...) {
    FInnerEdit->LockBounds(false);
    throw;
  }
  FInnerEdit->LockBounds(false);
}

void TuxCustomTextEdit::AdjustInnerEditPosition() {
  // FPositioning turns away nested calls while the bounds are being set and the controls aligned.
  if (FPositioning || !FInnerEdit || IsDestroying()) return;
  FPositioning = true;
  try {
    int H = GetTextHeight();
    const TRect& C = GetViewInfo()->ClientRect;
    TRect O;
    TuxCustomEditViewData::GetEditContentOffsets(IsInplace(), O);
    int Top;
    switch (GetActiveProperties()->GetAlignment()->Vert()) {
      case taBottomJustify:
        Top = C.bottom - H - O.bottom;
        break;
      case taVCenter:
        // Centers the text in what the offsets leave free. With a client area from 0 to 21, a text
        // height of 13 and offsets of 2, that is 0 + 2 + (21 - 13 - 2 - 2) / 2 = 4.
        Top = C.top + O.top + (C.bottom - C.top - H - O.top - O.bottom) / 2;
        break;
      default:
        Top = C.top + O.top;
        break;
    }
    // Text taller than the area would start above it: a height of 25 in the example gives 2 + (21
    // - 25 - 4) / 2 = -2. It is held at the top offset, so the beginning of the text stays visible
    // and the excess falls at the bottom.
    Top = std::max<int>(Top, C.top + O.top);
    TRect B{C.left + O.left, Top, C.left + O.left + (C.right - C.left - O.left - O.right + 1), Top + H};
    // Unchanged bounds are not set again. The qualified call goes past the bounds lock of the
    // inner edit.
    if (FInnerEdit->BoundsRect() != B) FInnerEdit->TCustomEdit::SetBounds(B.left, B.top, B.right - B.left, H);
    TRect Visible = C;
    // In place, one pixel at the top and one at the bottom are left out of the visible part.
    if (IsInplace()) {
      ++Visible.top;
      --Visible.bottom;
    }
    AlignControls(FInnerEdit, Visible);
  } catch (...) {
    FPositioning = false;
    throw;
  }
  FPositioning = false;
}

void TuxCustomTextEdit::UpdateDisplayedValue() {
  // Carries the inner edit's text into the view info and then repaints. The drawn value is
  // prepared even without a window; the mouse state, the highlight and the repaint need one. The
  // highlight follows the drawn value because it measures VI->Text.
  if (!GetViewInfo() || IsDestroying()) return;
  std::unique_ptr<TuxCustomEditViewData> D(CreateViewData());
  auto* TD = dynamic_cast<TuxCustomTextEditViewData*>(D.get());
  AnsiString T;
  GetCurrentDisplayText(T);
  if (TD) TD->DisplayValueToDrawValue(Variant(T), GetViewInfo());
  if (!HandleAllocated()) return;
  CalculateAtCursor();
  WriteCompletionHighlight();
  Invalidate();
}

void TuxCustomTextEdit::WriteCompletionHighlight() {
  TuxCustomTextEditViewInfo* VI = GetViewInfo();
  TuxCustomTextEditProperties* P = GetActiveProperties();
  TuxTextEditingStyle S = P->GetEditingStyle();
  // In the other two styles the inner edit shows its own selection, so the view's is left alone.
  if (S != tesFixedList && S != tesNoEdit) return;
  if (S == tesNoEdit || !FFindSelection || !P->HighlightFixedListText()) {
    VI->SelLength = 0;
    return;
  }
  int InnerStart = FInnerEdit->HandleAllocated() ? FInnerEdit->GetSelStart() : 0;
  int InnerLength = FInnerEdit->HandleAllocated() ? FInnerEdit->GetSelLength() : 0;
  // With "Monday" found for a typed "Mo", the inner selection starts at 2 and is 4 long. Normally
  // those four characters are drawn highlighted. If the whole text is already highlighted, the
  // typed part is picked out instead, with the colors swapped: start 0, length 6 - 4 = 2.
  if (VI->TextHighlighted) {
    VI->SelStart = 0;
    VI->SelLength = int(VI->Text.size()) - InnerLength;
    VI->SelTextColor = clHighlight;
    VI->SelBackgroundColor = clHighlightText;
  } else {
    VI->SelStart = InnerStart;
    VI->SelLength = InnerLength;
    VI->SelTextColor = clHighlightText;
    VI->SelBackgroundColor = clHighlight;
  }
}

// -- values --

void TuxCustomTextEdit::GetCurrentDisplayText(AnsiString& Text) {
  Text = FInnerEdit ? FInnerEdit->GetText() : AnsiString();
}

void TuxCustomTextEdit::SetInnerEditDisplayValue(const Variant& Value) {
  if (!FInnerEdit) return;
  AnsiString Old = FInnerEdit->GetText();
  FInnerEdit->SetEditValue(Value);
  // At design time the change event is raised by hand, and only when the text really differs.
  if (IsDesigning() && FInnerEdit->GetText() != Old && FInnerEdit->OnChange) FInnerEdit->OnChange(FInnerEdit);
}

void TuxCustomTextEdit::SetDisplayValueCore(const Variant& Value) {
  DataBinding()->SetDisplayValue(Value);
  // During a user action only the display changes, and the edit value is taken over later, on
  // commit. Set from code, the edit value follows at once and the editor counts as unmodified.
  if (FUserAction) return;
  if (GetActiveProperties()->UseLookupData()) FFindSelection = false;
  SynchronizeEditValue();
  SetModifiedAfterEnter(false);
}

bool TuxCustomTextEdit::TrySetDisplayText(const AnsiString& Text) {
  Variant V(Text);
  // Validation comes before DoEditing, so a text that is refused does not start editing. It may
  // also rewrite V, and the normalized form is what gets displayed.
  if (!GetActiveProperties()->ValidateAndNormalizeValue(V, Focused())) return false;
  if (FUserAction && !DoEditing()) return false;
  SetDisplayValueCore(V);
  return true;
}

void TuxCustomTextEdit::SynchronizeDisplayValue() {
  if (!FInnerEdit) return;
  TuxCustomTextEditProperties* P = GetActiveProperties();
  bool IsFocused = Focused();
  Variant D;
  // A valid value is formatted for display. An invalid one becomes the empty value while the
  // editor has the focus; without focus it is shown as plain text, a date through DateTimeToStr,
  // and as empty text if the conversion throws.
  if (P->CanValidate()) {
    Variant V = FEditValue;
    bool Valid = P->IsEditValueValid(V, IsFocused);
    if (Valid || IsFocused) {
      if (Valid)
        PrepareDisplayValue(V, D, IsFocused);
      else
        P->GetEmptyValue(D);
    } else if (uxVarIsDateTime(FEditValue)) {
      D = Variant(DateTimeToStr(VarToDateTime(FEditValue)));
    } else {
      try {
        D = Variant(VarToStr(FEditValue));
      } catch (const Exception&) {
        D = Variant(AnsiString());
      }
    }
  } else {
    PrepareDisplayValue(FEditValue, D, IsFocused);
  }
  bool Saved = FSynchronizing;
  // Setting the display value makes the inner edit report a change. The flag keeps ChangeHandler
  // from marking the editor modified for it, and the saved state undoes whatever else alters the
  // mark.
  FSynchronizing = true;
  SaveModifiedState();
  try {
    DataBinding()->SetDisplayValue(D);
  } catch (...) {
    RestoreModifiedState();
    FSynchronizing = Saved;
    throw;
  }
  RestoreModifiedState();
  FSynchronizing = Saved;
  ResetLookupHighlight();
  UpdateDisplayedValue();
}

void TuxCustomTextEdit::SynchronizeEditValue() {
  Variant Old = FEditValue;
  AnsiString T;
  GetCurrentDisplayText(T);
  FEditValue = Variant(T);  // the edit value is the display text unchanged
  // A user action marks the editor as modified; a value set from code becomes the new unmodified
  // starting point.
  if (FUserAction)
    SetModified(true);
  else
    SetModifiedAfterEnter(false);
  // A different type alone counts as a change: the number 5 and the text "5" are not the same
  // value here.
  bool Changed = VarType(Old) != VarType(FEditValue) || !uxVarEqualsLoose(Old, FEditValue);
  if (Changed) {
    DoEditValueChanged();
    // Properties with a change notification of their own raise it themselves, so it is not
    // doubled.
    if (!GetActiveProperties()->HasOwnChangeNotification()) DoChange();
  }
}

void TuxCustomTextEdit::ChangeHandler(TObject*) {
  // Change events stay locked throughout because inserting the separators below alters the text
  // again.
  LockChangeEvents(true);
  try {
    // With focus, a change is the user's typing unless SynchronizeDisplayValue is writing the
    // text. Without focus it is passed to the data binding instead.
    if (Focused() && !FSynchronizing)
      SetModified(true);
    else if (!Focused())
      DataBinding()->InnerValueChanged();
    DoChange();
    UpdateDisplayedValue();
    TuxCustomTextEditProperties* P = GetActiveProperties();
    if (Focused() && P->IsValueEditor() && P->UseThousandSeparators(FSynchronizing) && FInnerEdit->HandleAllocated()) {
      // Separators follow the typed digits; the caret keeps its place among them.
      AnsiString T = FInnerEdit->GetText();
      // The caret is remembered as the number of non-separator characters before it. In "1234"
      // with the caret after the 2, Digits is 2; once the text is "1,234", the loop below walks
      // over 1, the comma and 2, and puts the caret at 3.
      int Caret = FInnerEdit->GetSelStart(), Digits = 0;
      const char Sep = FormatSettings().ThousandSeparator;
      for (int I = 0; I < Caret && I < int(T.size()); ++I)
        if (T[I] != Sep) ++Digits;
      AnsiString N = T;
      uxInsertThousandSeparators(N);
      // An unfinished or malformed number is left just as typed.
      if (N != T && uxIsValidNumberText(N)) {
        FInnerEdit->SetEditValue(Variant(N));
        int Pos = 0;
        for (int Seen = 0; Pos < int(N.size()) && Seen < Digits; ++Pos)
          if (N[Pos] != Sep) ++Seen;
        FInnerEdit->SetSelStart(Pos);
        FInnerEdit->SetSelLength(0);
      }
    }
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

void TuxCustomTextEdit::PropertiesChanged(TObject* Sender) {
  TuxCustomTextEditProperties* P = GetActiveProperties();
  if (!FInnerEdit) return TuxCustomEdit::PropertiesChanged(Sender);
  FInnerEdit->SetAlignment(P->GetAlignment()->Horz());
  // While a lookup item is itself being changed, telling the lookup about the list and the text
  // again is skipped.
  if (FLookupData && !FLookupItemChanging) {
    FLookupData->ListChanged();
    FLookupData->TextChanged();
  }
  if (!IsDestroying()) UpdateDisplayedValue();
  SetImeMode(P->ImeMode());
  SetImeName(P->ImeName());
  if (!IsInplace()) FInnerEdit->SetAutoSelect(P->AutoSelect());
  FInnerEdit->SetCharCase(P->CharCase());
  FInnerEdit->SetEchoMode(P->EchoMode() == eemPassword);
  FInnerEdit->SetHideSelection(P->HideSelection());
  FInnerEdit->SetImeMode(P->ImeMode());
  FInnerEdit->SetImeName(P->ImeName());
  FInnerEdit->SetMaxLength(P->MaxLength());
  FInnerEdit->SetOEMConvert(P->OEMConvert());
  FInnerEdit->SetPasswordChar(P->PasswordChar());
  // tesNoEdit is made read-only in the window too, whatever the ReadOnly setting says.
  FInnerEdit->SetReadOnly(P->GetReadOnly() || P->GetEditingStyle() == tesNoEdit);
  // The value checks come after the inner edit has its new settings, and the display is refreshed
  // after them because they can replace the text.
  CheckValueBoundsIfNeeded();
  CheckLookupText();
  UpdateDisplayedValue();
  TuxCustomEdit::PropertiesChanged(Sender);
  // Repeated at the end because the settings above can recreate or alter the inner window.
  FInnerEdit->SetMargins();
}

void TuxCustomTextEdit::CheckLookupText() {
  if (!FInnerEdit || IsDestroying()) return;
  TuxCustomTextEditProperties* P = GetActiveProperties();
  if (!IsListStyle(P->GetEditingStyle())) {
    // Any text is allowed outside the list styles, so the display is simply updated through the
    // binding, except while the form is loading.
    if (!ComponentState().Contains(csLoading)) DataBinding()->UpdateDisplayValue();
    return;
  }
  AnsiString T;
  GetCurrentDisplayText(T);
  Variant V(T);
  if (P->ValidateAndNormalizeValue(V, Focused())) return SynchronizeDisplayValue();
  // A text the list does not hold is dropped.
  Variant Empty;
  P->GetEmptyValue(Empty);
  SaveModifiedState();
  DataBinding()->SetDisplayValue(Empty);
  RestoreModifiedState();
  // While the form is loading, the edit value is left as it is and only the display is emptied.
  if (!ComponentState().Contains(csLoading)) SynchronizeEditValue();
}

// -- keys --

bool TuxCustomTextEdit::CanKeyDownModifyEdit(Word Key, TShiftState Shift) {
  // Delete, and Shift+Insert, which pastes.
  return Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift));
}

bool TuxCustomTextEdit::CanKeyPressModifyEdit(char Key) {
  unsigned char C = static_cast<unsigned char>(Key);
  // Backspace (8), Ctrl+V (0x16), Ctrl+X (0x18) and everything from the space up. The unsigned
  // cast matters: as a signed char, a byte from 0x80 up would be negative and fail the comparison.
  return C == 8 || C == 0x16 || C == 0x18 || C >= 32;
}

bool TuxCustomTextEdit::IsValidChar(char Key) {
  return TuxCustomEdit::IsValidChar(Key) || GetActiveProperties()->ValidChars()[static_cast<unsigned char>(Key)];
}

bool TuxCustomTextEdit::IsInputMethodTrailByte() {
  // The count is 1 during the trail byte. A single-byte character also has the count 1, but its
  // FImeLastChar is 0.
  return FInnerEdit && FInnerEdit->FImeCharCount == 1 && FInnerEdit->FImeLastChar != 0;
}

Word TuxCustomTextEdit::InputMethodCharacter() {
  // The whole double-byte character is offered while its lead byte is being handled, when the
  // count is still 2; at other times the result is 0.
  return FInnerEdit && FInnerEdit->FImeCharCount == 2 ? FInnerEdit->FImeChar : 0;
}

void TuxCustomTextEdit::KeyPress(char& Key) {
  // For Esc the consumed mark holds only while the pop-up is open. Otherwise it is cleared here,
  // before the inner edit's KeyPress reads it to decide whether to swallow the key.
  if (Key == VK_ESCAPE && FKeyConsumed && !HasPopupWindow()) FKeyConsumed = false;
  TuxCustomEdit::KeyPress(Key);
}

void TuxCustomTextEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TuxTextEditingStyle S = GetActiveProperties()->GetEditingStyle();
  // A fixed list has no caret to move and no text to delete. These keys end the running search and
  // are offered to the owner for navigation.
  if (S == tesFixedList && !IsClickKey(Key, Shift) && (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_DELETE)) {
    FFindSelection = false;
    DoAfterKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  // Read before the base handles the key, since Enter may commit there and reset the flag.
  bool WasShown = FFindSelection;
  TuxCustomEdit::DoEditKeyDown(Key, Shift);
  if (Key == VK_RETURN && WasShown) SelectAll();
  if (Key == 0) return;
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
      // Without Shift, an arrow collapses the selection to its near end: with start 2 and length
      // 3, Right goes to 5 and Left to 2. The key is then used up, so the caret does not move one
      // further.
      if (!Shift.Contains(ssShift) && SelLength() > 0 && FInnerEdit->HandleAllocated()) {
        int Start = FInnerEdit->GetSelStart(), Length = FInnerEdit->GetSelLength();
        int To = Key == VK_RIGHT ? Start + Length : Start;
        FInnerEdit->CallDefWndProc(EM_SETSEL, WPARAM(To), LPARAM(To));
        Key = 0;
      }
      FFindSelection = false;
      break;
    case VK_DELETE:
      // In an edit list, deleting freely could leave a text that the list does not hold, so the
      // key is not passed to the edit.
      if (S == tesEditList) {
        DoAfterKeyDown(Key, Shift);
        Key = 0;
      } else {
        FFindSelection = false;
      }
      break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_END:
    case VK_HOME:
      // Home and End move the caret where text can be typed; only in a fixed list do they go
      // through the items.
      if ((Key == VK_END || Key == VK_HOME) && S != tesFixedList) {
        if (Key == VK_END && SelLength() == 0) FFindSelection = false;
        break;
      }
      // Without a usable lookup, the key goes to the owner, unless the edit has several lines. In
      // either case it is used up here.
      if (UsesLookup() && IsLookupNavigationAllowed(false) && !FLookupData->IsEmpty()) {
        MoveInLookup(Key, Shift);
      } else if (!FInnerEdit->GetMultiLine()) {
        DoAfterKeyDown(Key, Shift);
      }
      Key = 0;
      break;
    default:
      break;
  }
}

bool TuxCustomTextEdit::UsesLookup() { return FLookupData && GetActiveProperties()->UseLookupData(); }

void TuxCustomTextEdit::MoveInLookup(Word Key, TShiftState Shift) {
  // The old key is kept to tell a real move from one stopped at the end of the list. Only a real
  // move marks the editor as modified and, with ImmediatePost, commits the value. Change events
  // stay locked until that is done, while clicks are released earlier.
  Variant OldKey = FLookupData->GetLookupKey();
  LockChangeEvents(true);
  FNavigating = true;
  LockClick(true);
  try {
    bool Ctrl = Shift.Contains(ssCtrl);
    switch (Key) {
      case VK_PRIOR: FLookupData->Go(Ctrl ? ldFirst : ldPageUp, false); break;
      case VK_NEXT: FLookupData->Go(Ctrl ? ldLast : ldPageDown, false); break;
      case VK_END: FLookupData->Go(ldLast, false); break;
      case VK_HOME: FLookupData->Go(ldFirst, false); break;
      case VK_UP: FLookupData->Go(ldPrior, false); break;
      default: FLookupData->Go(ldNext, false); break;
    }
  } catch (...) {
    LockClick(false);
    FNavigating = false;
    LockChangeEvents(false);
    throw;
  }
  LockClick(false);
  FNavigating = false;
  if (!uxVarEqualsSameType(OldKey, FLookupData->GetLookupKey())) {
    ModifiedByUser();
    if (GetActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(false)) CommitEditValue(false);
  }
  LockChangeEvents(false);
}

bool TuxCustomTextEdit::LookupText(AnsiString T) {
  // Looks for an entry beginning with T and completes the text from it. For "Mo" and an entry
  // "Monday", Tail is "nday", the editor shows "Monday" and the selection starts at 2 with length
  // 4, so the next key replaces the completion. FFindSelection records that this state holds. When
  // nothing is found the text stays, except that an empty T clears it outside a fixed list. The
  // caller must make sure FLookupData exists.
  TuxTextEditingStyle S = GetActiveProperties()->GetEditingStyle();
  AnsiString Tail;
  bool Found = !T.empty() && FLookupData->Locate(T, Tail, false);
  if (Found) {
    DataBinding()->SetDisplayValue(Variant(T + Tail));
    // Through the inner edit's selection, which keeps it aside while a
    // double-byte character from the input method is still arriving.
    if (FInnerEdit->HandleAllocated()) {
      FInnerEdit->SetSelStart(int(T.size()));
      FInnerEdit->SetSelLength(int(Tail.size()));
    }
  } else if (T.empty() && S != tesFixedList) {
    DataBinding()->SetDisplayValue(Variant(AnsiString()));
  }
  FFindSelection = Found;
  UpdateDisplayedValue();
  return Found;
}

void TuxCustomTextEdit::DoEditKeyPress(char& Key) {
  if (!UsesLookup()) {
    TuxCustomEdit::DoEditKeyPress(Key);
    return;
  }
  TuxCustomTextEditProperties* P = GetActiveProperties();
  TuxTextEditingStyle S = P->GetEditingStyle();
  FLookupItemChanging = false;
  // Without highlighting, Backspace in a fixed list just ends the search; the next character
  // starts a new one.
  if (S == tesFixedList && !P->HighlightFixedListText() && Key == 8) {
    FFindSelection = false;
    Key = 0;
    return;
  }
  // A double-byte character is looked up whole: its lead byte waits here.
  AnsiString Ch;
  // The second byte skips ValidateKeyPress because its value means nothing without the lead byte
  // kept from the previous call.
  if (FPendingLead) {
    Ch = AnsiString{FPendingLead, Key};
    FPendingLead = 0;
  } else if (IsLead(Key)) {
    if (!ValidateKeyPress(Key)) return;
    FPendingLead = Key;
    Key = 0;
    return;
  } else {
    if (!ValidateKeyPress(Key)) return;
    Ch = AnsiString(1, Key);
  }
  Variant OldKey = FLookupData->GetLookupKey();
  bool Consumed = false;
  AsUserAction(true, [&] {
    LockClick(true);
    try {
      bool Incremental = (S == tesFreeText && P->IncrementalSearch()) || IsListStyle(S);
      AnsiString Text;
      GetCurrentDisplayText(Text);
      int Start = FInnerEdit->HandleAllocated() ? FInnerEdit->GetSelStart() : int(Text.size());
      int Length = FInnerEdit->HandleAllocated() ? FInnerEdit->GetSelLength() : 0;
      if (Ch == "\b" && Incremental) {
        // In an edit list Backspace first treats everything after the caret as a completion. With
        // "Monday" and the caret at 3, "Mon" remains, loses its last character and "Mo" is looked
        // up, which brings back "Monday" with "nday" selected.
        if (S == tesEditList && !Text.empty() && !FFindSelection) {
          FInnerEdit->CallDefWndProc(EM_SETSEL, WPARAM(Start), LPARAM(Text.size()));
          Length = int(Text.size()) - Start;
          FFindSelection = true;
        }
        if (FFindSelection) {
          AnsiString Before = Text.substr(0, Start);
          Before = DropLastChar(Before);
          LookupText(Before);
          Consumed = true;
        }
        if (S == tesFixedList) Consumed = true;
      } else if (static_cast<unsigned char>(Ch[0]) >= 32 && Incremental) {
        // In free text, completion starts at the end of the text or over a selection. A character
        // typed in the middle is left to the edit.
        bool CanStart = IsListStyle(S) || (Length == 0 && Start == int(Text.size())) || FFindSelection || Length > 0;
        if (CanStart) {
          bool WasShown = FFindSelection;
          AnsiString T;
          // A selection is replaced by the new character: "Monday" with "nday" selected, then n,
          // searches for "Mon". Without one, the character is inserted at the caret. A fixed list
          // continues the search only while a completion is shown, and otherwise starts again from
          // the character alone.
          if (Length > 0 && S != tesFixedList)
            T = Text.substr(0, Start) + Ch;
          else if (S != tesFixedList)
            T = Text.substr(0, Start) + Ch + Text.substr(Start);
          else if (WasShown)
            T = Text.substr(0, Start) + Ch;
          else
            T = Ch;
          bool Found = LookupText(T);
          // When the longer search fails, a fixed list tries the new character as the start of a
          // new search: after "Mo", a T that continues nothing looks for "T". The test against Ch
          // avoids repeating the same search.
          if (!Found && S == tesFixedList && (WasShown || !P->HighlightFixedListText()) && T != Ch)
            Found = LookupText(Ch);
          if (Found) {
            Consumed = true;
          } else if (IsListStyle(S)) {
            Consumed = true;  // a character that finds nothing is dropped
            // LookupText has just cleared the flag. It is set again because the text was not
            // changed and the previous completion still stands.
            if ((S == tesEditList && !Text.empty()) || (S == tesFixedList && P->HighlightFixedListText() && WasShown))
              FFindSelection = true;
          }
        }
      }
      // A single byte that was not used stays in Key and the edit types it. The lead byte of a
      // pair was already taken from the edit earlier, so here both bytes must be inserted
      // together.
      if (!Consumed && Ch.size() == 2 && FInnerEdit->HandleAllocated()) {
        // The double-byte character found nothing: it is typed whole.
        FInnerEdit->CallDefWndProc(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Ch.c_str()));
        FFindSelection = false;
        Consumed = true;
      }
    } catch (...) {
      LockClick(false);
      throw;
    }
    LockClick(false);
  });
  if (!uxVarEqualsSameType(OldKey, FLookupData->GetLookupKey())) ModifiedByUser();
  if (Consumed) Key = 0;
}

void TuxCustomTextEdit::SetDisplayValue(const Variant& Value) {
  if (UsesLookup() && GetActiveProperties()->GetEditingStyle() == tesFreeText) {
    AnsiString T = VarIsNull(Value) ? AnsiString() : VarToStr(Value);
    // In free text, a text the list does not know is announced before it is set, so a handler can
    // add it to the list first.
    if (!GetActiveProperties()->FindLookupText(T)) DoOnNewLookupDisplayText(T);
  }
  TuxCustomEdit::SetDisplayValue(Value);
}

void TuxCustomTextEdit::DoOnNewLookupDisplayText(const AnsiString& Text) {
  // Both handlers run when both are set: the editor's own first, then the one on the repository
  // item.
  if (Properties()->OnNewLookupDisplayText) Properties()->OnNewLookupDisplayText(this, Text);
  if (RepositoryItem()) {
    auto* P = static_cast<TuxCustomTextEditProperties*>(RepositoryItem()->Properties());
    if (P->OnNewLookupDisplayText) P->OnNewLookupDisplayText(this, Text);
  }
}

int TuxCustomTextEdit::GetItemIndex() {
  return FLookupData ? LookupKeyToItemIndex(FLookupData->GetLookupKey()) : -1;
}

int TuxCustomTextEdit::LookupKeyToItemIndex(const Variant& Key) {
  // For this editor the lookup key is the item's index; a null or empty key means no item, -1.
  return VarIsNull(Key) || VarIsEmpty(Key) ? -1 : int(Key.AsInteger());
}

void TuxCustomTextEdit::LookupKeyToEditValue(const Variant& Key, Variant& Value) {
  AnsiString T;
  if (FLookupData) FLookupData->GetDisplayText(Key, T);
  Value = Variant(T);  // the edit value is the display text unchanged
}

void TuxCustomTextEdit::SetItemIndex(int Index) {
  if (!FLookupData) return;
  int Old = GetItemIndex();
  LockClick(true);
  try {
    Variant Key;
    ItemIndexToLookupKey(Index, Key);
    FLookupData->SetLookupKey(Key);
    Variant V;
    // The key is read back from the lookup, not taken from the argument, so the value matches what
    // the lookup now holds.
    LookupKeyToEditValue(FLookupData->GetLookupKey(), V);
    if (!uxVarEqualsSameType(V, EditValue())) SetEditValue(V);
  } catch (...) {
    LockClick(false);
    throw;
  }
  LockClick(false);
  // Clicks were locked during the change, so a single Click follows, and only if the index really
  // moved.
  if (GetItemIndex() != Old) {
    SetModifiedAfterEnter(false);
    Click();
  }
}

void TuxCustomTextEdit::LookupDataChanged(TObject*) {
  Variant V;
  LookupKeyToEditValue(FLookupData->GetLookupKey(), V);
  bool Differs = !uxVarEqualsSameType(V, EditValue());
  // A different value needs permission to edit; a refusal leaves the value as it was. Choosing the
  // item already shown asks for nothing.
  if (Differs && !DoEditing()) return;
  // The modified mark is kept across the assignment and then set only for a real difference, so
  // choosing the same item again does not mark the editor.
  SaveModifiedState();
  try {
    SetEditValueDirect(V);
  } catch (...) {
    RestoreModifiedState();
    throw;
  }
  RestoreModifiedState();
  if (Differs) SetModified(true);
  SelectAll();
  RefreshMouseState(false);
}

bool TuxCustomTextEdit::CanCheckLookupText() { return !IsInplace(); }

void TuxCustomTextEdit::CheckValueBoundsIfNeeded() {
  TuxCustomTextEditProperties* P = GetActiveProperties();
  if (DataBinding()->CanCheckEditorValue() && P->IsValueEditor() && FInnerEdit && P->IsValueBoundsDefined())
    CheckEditValueBounds();
}

void TuxCustomTextEdit::Loaded() {
  TuxCustomEdit::Loaded();
  RefreshMouseState(false);
}

bool TuxCustomTextEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TuxCustomEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!IsLookupNavigationAllowed(true) || HasPopupWindow() || !UsesLookup() || FLookupData->IsEmpty() ||
      !IsMouseWheelAllowed(Shift))
    return false;
  // One step for each wheel message, whatever the size of the delta. The message counts as handled
  // even when editing is refused.
  if (DoEditing()) MoveInLookup(WheelDelta > 0 ? VK_UP : VK_DOWN, TShiftState());
  return true;
}

void TuxCustomTextEdit::DoExit() {
  TuxCustomEdit::DoExit();
  // A completion does not outlast the focus; the next visit starts a new search.
  FFindSelection = false;
}

// -- editing operations --

bool TuxCustomTextEdit::ApplyLookupToText(const AnsiString& Text, AnsiString& NewText, int& NewSelStart) {
  TuxCustomTextEditProperties* P = GetActiveProperties();
  TuxTextEditingStyle S = P->GetEditingStyle();
  // Works out the text and caret that would result from putting Text over the selection, without
  // writing them. False means the change must not be made: the style forbids it, it doesn't fit,
  // it fails validation, or editing is refused.
  if (FUserAction && S == tesNoEdit) return false;
  if (S == tesFixedList || S == tesNoEdit) SelectAll();
  AnsiString Cur;
  GetCurrentDisplayText(Cur);
  int Start = FInnerEdit->HandleAllocated() ? FInnerEdit->GetSelStart() : int(Cur.size());
  int Length = FInnerEdit->HandleAllocated() ? FInnerEdit->GetSelLength() : 0;
  // The selection is clamped to the text, which keeps the substr calls below within range.
  Start = std::min<int>(Start, int(Cur.size()));
  Length = std::min<int>(Length, int(Cur.size()) - Start);
  AnsiString Before = Cur.substr(0, Start) + Text, After = Cur.substr(Start + Length);
  if (FUserAction && S == tesFreeText && P->MaxLength() > 0) {
    // The limit counts characters and the excess is cut from the end of the whole text. With a
    // limit of 5, "xyz" put into "abc" at 1 gives "axyzbc", cut to "axyzb", with the caret at 4.
    // If the cut falls before the insertion point, nothing is changed.
    NewText = CutToChars(Before + After, P->MaxLength());
    NewSelStart = std::min<int>(int(Before.size()), int(NewText.size()));
    if (NewSelStart < Start) return false;
  } else {
    NewText = S == tesFixedList ? Text : Before + After;
    NewSelStart = Start + int(Text.size());
  }
  Variant V(NewText);
  if (!P->ValidateAndNormalizeValue(V, Focused())) return false;
  if (FUserAction && !DoEditing()) return false;
  NewText = VarToStr(V);
  return true;
}

void TuxCustomTextEdit::SetEditingText(const AnsiString& Text) {
  if (!DoEditing()) return;
  SetText(Text);
  SetModified(true);
}

void TuxCustomTextEdit::SetEditingTextWithLookup(const AnsiString& Text) {
  // Without focus this is not a user action: the edit value then follows at once, and
  // ApplyLookupToText does not apply MaxLength.
  AsUserAction(Focused(), [&] {
    AnsiString NewText;
    int Caret = 0;
    if (!ApplyLookupToText(Text, NewText, Caret)) return;
    SetDisplayValueCore(Variant(NewText));
    if (FUserAction) SetModified(true);
    if (FInnerEdit->HandleAllocated()) FInnerEdit->CallDefWndProc(EM_SETSEL, WPARAM(Caret), LPARAM(Caret));
  });
}

void TuxCustomTextEdit::ClearSelection() {
  if (SelLength() == 0 || !FInnerEdit->HandleAllocated()) return;
  AsUserAction(Focused(), [&] {
    AnsiString Cur;
    GetCurrentDisplayText(Cur);
    int Start = FInnerEdit->GetSelStart(), Length = FInnerEdit->GetSelLength();
    AnsiString Rest = Cur.substr(0, Start) + Cur.substr(std::min<size_t>(Start + Length, Cur.size()));
    // A remaining text that validation or DoEditing refuses leaves both text and selection as they
    // were. Otherwise the caret ends up where the selection began.
    if (!TrySetDisplayText(Rest)) return;
    if (FUserAction) SetModified(true);
    FInnerEdit->CallDefWndProc(EM_SETSEL, WPARAM(Start), LPARAM(Start));
  });
}

void TuxCustomTextEdit::CopyToClipboard() {
  TuxTextEditingStyle S = GetActiveProperties()->GetEditingStyle();
  // These styles have no selection of the user's own, so the whole text is copied.
  if (S == tesFixedList || S == tesNoEdit) SelectAll();
  if (FInnerEdit->HandleAllocated() && FInnerEdit->GetSelLength() > 0) FInnerEdit->CallDefWndProc(WM_COPY, 0, 0);
}

void TuxCustomTextEdit::CutToClipboard() {
  if (!FInnerEdit->HandleAllocated() || FInnerEdit->GetSelLength() == 0) return;
  if (Focused()) {
    AnsiString NewText;
    int Caret;
    // The result is used only as permission. The native cut then does the work itself, so its undo
    // keeps working.
    if (ApplyLookupToText("", NewText, Caret)) FInnerEdit->CallDefWndProc(WM_CUT, 0, 0);
  } else {
    // Without focus the text is copied first, because removing the selection afterwards takes it
    // away.
    FInnerEdit->CallDefWndProc(WM_COPY, 0, 0);
    SetEditingTextWithLookup("");
  }
}

void TuxCustomTextEdit::PasteFromClipboard() {
  std::string Clip;
  if (!PvGetClipboardText(HandleAllocated() ? Handle() : nullptr, Clip)) return;
  // A single-line editor takes the clipboard's first line.
  size_t Cut = Clip.find_first_of("\r\n");
  if (Cut != std::string::npos) Clip.resize(Cut);
  // Without focus the text goes through the display value and so reaches the edit value directly;
  // with focus it is put into the inner edit, as typing would be.
  if (!Focused()) {
    SetEditingTextWithLookup(Clip);
    return;
  }
  AnsiString NewText;
  int Caret;
  if (!ApplyLookupToText(Clip, NewText, Caret)) return;
  AnsiString Cur;
  GetCurrentDisplayText(Cur);
  if (NewText == Cur) return;  // nothing fits
  // The whole new text replaces the old one in one undoable step, so that
  // MaxLength counts characters rather than the window's bytes.
  FInnerEdit->CallDefWndProc(EM_SETSEL, 0, LPARAM(-1));
  FInnerEdit->CallDefWndProc(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(NewText.c_str()));
  FInnerEdit->CallDefWndProc(EM_SETSEL, WPARAM(Caret), LPARAM(Caret));
}

void TuxCustomTextEdit::Activate(TuxCustomEditData*& EditData) {
  TuxCustomEdit::Activate(EditData);
  if (!HandleAllocated() || !FInnerEdit->HandleAllocated()) return;
  // The caret goes to the start first, so without AutoSelect no selection is left from the last
  // activation.
  FInnerEdit->CallDefWndProc(EM_SETSEL, 0, 0);
  if (GetActiveProperties()->AutoSelect()) SelectAll();
}

void TuxCustomTextEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT: {
      AnsiString T;
      if (Properties())
        ReadDisplayText(T);
      else
        T = FSavedText;
      int Max = int(Message.WParam);
      // WParam is the buffer size including the final zero: 5 allows four bytes of text. With no
      // room or no buffer nothing is written.
      if (Max < 1 || !Message.LParam) {
        Message.Result = 0;
        return;
      }
      int N = std::min<int>(int(T.size()), Max - 1);
      // Never half of a double-byte character.
      if (N > 0 && N < int(T.size()) && ByteType(T, N) == mbLeadByte) --N;
      char* Buffer = reinterpret_cast<char*>(Message.LParam);
      std::copy(T.begin(), T.begin() + N, Buffer);
      Buffer[N] = 0;
      Message.Result = N;
      return;
    }
    case WM_GETTEXTLENGTH: {
      AnsiString T;
      if (Properties())
        ReadDisplayText(T);
      else
        T = FSavedText;
      Message.Result = LRESULT(T.size());
      return;
    }
    case WM_SETTEXT:
      // Writing the display text can send WM_SETTEXT to this window again; the nested message goes
      // to the base instead of starting over.
      if (FIsSetTextGuard) break;
      FIsSetTextGuard = true;
      try {
        const char* P = reinterpret_cast<const char*>(Message.LParam);
        Message.Result = WriteDisplayText(P ? AnsiString(P) : AnsiString()) ? 1 : 0;
      } catch (...) {
        FIsSetTextGuard = false;
        throw;
      }
      FIsSetTextGuard = false;
      return;
    case WM_CLEAR:
      // With read-only properties or no data available the message is ignored, but still counts as
      // handled.
      if (!GetActiveProperties()->GetReadOnly() && DataBinding()->IsDataAvailableNow())
        AsUserAction(true, [&] { ClearSelection(); });
      return;
    default:
      break;
  }
  TuxCustomEdit::WndProc(Message);
}

// ---- registrations ----

TuxCustomEditClass TuxCustomTextEditProperties::GetContainerClass() { return TuxTextEdit::StaticClass(); }

TClass TuxFilterTextEditHelper::GetEditClass() const { return TuxTextEdit::StaticClass(); }

void TuxFilterTextEditHelper::PrepareProperties(TuxCustomEditProperties* Properties,
                                                TuxCustomEditProperties* EditProperties, bool KeepButtons) const {
  // The base copies the settings of the source editor first, so the three below override whatever
  // was copied.
  TuxCustomFilterEditHelper::PrepareProperties(Properties, EditProperties, KeepButtons);
  auto* P = static_cast<TuxCustomTextEditProperties*>(Properties);
  P->SetAutoSelect(true);
  P->SetHideSelection(true);
  P->SetViewStyle(vsNormal);
}

void TuxFilterTextEditHelper::AssignValue(TuxCustomEdit* Edit, TuxCustomEditProperties*,
                                          const Variant& Value) const {
  Edit->SetEditValue(Value);
}

namespace {

// The controller is given this object's address, so it has to live as long as the registration,
// and the same address is passed to unregister it.
const TuxFilterTextEditHelper FilterTextEditHelper;

}  // namespace

void uxRegisterTextEditControl() {
  uxRegisterEditClass<TuxTextEdit>();
  uxGetEditPropertiesRegistry()->Register(TuxTextEditProperties::StaticClass(),
                                          uxTranslateString("TextEdit|Represents a single line text editor"));
  uxGetFilterEditsController()->Register(TuxTextEditProperties::StaticClass(), &FilterTextEditHelper);
  // The registrations above are made on each call, so they can be repeated after unregistering.
  // The published classes and properties are not withdrawn then, so they are added once for the
  // whole run.
  static bool Published = false;
  if (Published) return;
  Published = true;
  RegisterClasses({TuxCustomTextEdit::StaticClass(), TuxTextEdit::StaticClass()});
  // Every text editor control publishes the mouse entering and leaving it.
  RegisterProps<TuxCustomTextEdit>([](TPropBuilder<TuxCustomTextEdit>& p) {
    p.Prop("OnMouseEnter", [](TuxCustomTextEdit* E) { return E->OnMouseEnter; },
           [](TuxCustomTextEdit* E, TuxControlEvent V) { E->OnMouseEnter = V; });
    p.Prop("OnMouseLeave", [](TuxCustomTextEdit* E) { return E->OnMouseLeave; },
           [](TuxCustomTextEdit* E, TuxControlEvent V) { E->OnMouseLeave = V; });
  });
  RegisterProps<TuxTextEdit>([](TPropBuilder<TuxTextEdit>& p) {
    p.Prop("BeepOnEnter", &TuxCustomTextEdit::BeepOnEnter, &TuxCustomTextEdit::SetBeepOnEnter).Default(true);
    p.Prop("Properties", &TuxTextEdit::Properties, &TuxTextEdit::SetProperties);
    uxPublishEditStyles(p);
    p.Prop("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(true);
    p.Prop("Text", &TuxCustomTextEdit::Text, &TuxCustomTextEdit::SetText);
    PublishControlProps(p,
                        "Align Anchors Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName "
                        "ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible "
                        "OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnKeyDown "
                        "OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDrag",
                        TControlPropDefaults{clWindow, false, true, true});
  });
}

void uxUnregisterTextEditControl() {
  // The filter controller may be gone by the time of shutdown, and asking for it then could create
  // it again.
  if (uxFilterEditsControllerExists())
    uxGetFilterEditsController()->Unregister(TuxTextEditProperties::StaticClass(), &FilterTextEditHelper);
  uxGetEditPropertiesRegistry()->Unregister(TuxTextEditProperties::StaticClass());
}
