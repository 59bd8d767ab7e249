/*
 * The multi-line text editor: an outer editor holds an inner platform edit window, with property
 * and view classes that size and draw it and a registration section that publishes it. Line breaks
 * are brought to CR LF when a value is set, when text replaces a selection and when text is
 * pasted. Text that reaches the inner window by message becomes the outer editor's value, except
 * while FSetTextLock shows that the inner memo itself is setting it. Cutting, clearing and pasting
 * set FUserAction from the focus: with focus the change stays part of the user's editing, without
 * it Resynchronize makes it the value at once. Keys pass through the inner memo to the outer one,
 * which decides whether they are the memo's input or the surrounding grid's.
 */
#include "editors/uxmemo.h"

#include <algorithm>

#include "editors/uxeditrepository.h"
#include "editors/uxfiltervaluehelpers.h"
#include "editors/uxtextout.h"
#include "framework/uxclasses.h"
#include "platform/classes/filer.h"
#include "platform/controls/menus.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {


// Every line break as CR LF, the form the multi-line edit keeps. A line
// feed followed by a carriage return is two line breaks.
AnsiString NormalizeLineBreaks(const AnsiString& S) {
  AnsiString T;
  T.reserve(S.size());
  for (size_t I = 0; I < S.size(); ++I) {
    char C = S[I];
    // The pair is taken as one break and its second byte skipped, so text already in CR LF form
    // comes out unchanged and may be normalized again. "a\n\r\nb" holds two breaks: the lone line
    // feed, then the pair.
    if (C == '\r' && I + 1 < S.size() && S[I + 1] == '\n') {
      T += "\r\n";
      ++I;
    } else if (C == '\r' || C == '\n') {
      T += "\r\n";
    } else {
      T += C;
    }
  }
  return T;
}

bool WantsHorzScrollBar(TScrollStyle S) { return S == ssHorizontal || S == ssBoth; }
bool WantsVertScrollBar(TScrollStyle S) { return S == ssVertical || S == ssBoth; }

}  // namespace

void uxLimitToFirstLine(AnsiString& Text, int MaxLength) {
  int Total = uxCharCount(Text);
  int Limit = MaxLength > 0 && MaxLength < Total ? MaxLength : Total;
  size_t I = 0;
  for (int N = 0; I < Text.size() && N < Limit; ++N) {
    if (Text[I] == '\r' || Text[I] == '\n') break;
    I += (IsDBCSLeadByte(static_cast<unsigned char>(Text[I])) && I + 1 < Text.size()) ? 2 : 1;
  }
  Text.resize(I);
}

// ---- properties ----

TuxCustomMemoProperties::TuxCustomMemoProperties(TPersistent* AOwner) : TuxCustomTextEditProperties(AOwner) {
  // Must agree with the Default(false) under which AutoSelect is published below, as a value equal
  // to the declared default is not stored.
  SetAutoSelect(false);
  GetAlignment()->SetVert(taTopJustify);
}

void TuxCustomMemoProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomMemoProperties*>(Source);
  // A source that is not a memo's properties has none of the fields below, so the base alone
  // handles it.
  if (!S) return TuxCustomTextEditProperties::Assign(Source);
  // Must be matched by one EndUpdate on either way out, hence the catch block; otherwise the
  // properties would stay in the updating state after an exception.
  BeginUpdate();
  try {
    TuxCustomTextEditProperties::Assign(Source);
    SetScrollBars(S->FScrollBars);
    SetVisibleLineCount(S->FVisibleLineCount);
    SetWantReturns(S->FWantReturns);
    SetWantTabs(S->FWantTabs);
    SetWordWrap(S->FWordWrap);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TuxCustomEditClass TuxCustomMemoProperties::GetContainerClass() { return TuxMemo::StaticClass(); }

TuxViewInfoFactory TuxCustomMemoProperties::GetViewInfoClass() {
  return []() -> TuxCustomEditViewInfo* { return new TuxCustomMemoViewInfo(); };
}

TuxViewDataFactory TuxCustomMemoProperties::GetViewDataClass() {
  return [](TuxCustomEditProperties* P, TuxCustomEditStyle* S, bool I) -> TuxCustomEditViewData* {
    return new TuxCustomMemoViewData(P, S, I);
  };
}

void TuxCustomMemoProperties::GetDisplayText(const Variant& Value, AnsiString& Text, bool FullText) {
  TuxCustomTextEditProperties::GetDisplayText(Value, Text, FullText);
  // The short form is a single line of at most 250 characters; callers that need the rest must ask
  // for FullText.
  if (!FullText) uxLimitToFirstLine(Text, 250);
}

// Compares the full texts. With the short form, two values that differ only after the first line
// would count as equal.
bool TuxCustomMemoProperties::CompareDisplayValues(const Variant& V1, const Variant& V2) {
  AnsiString T1, T2;
  GetDisplayText(V1, T1, true);
  GetDisplayText(V2, T2, true);
  return T1 == T2;
}

// Answers 0 only when a default values provider exists and reports a blob; without a provider the
// value counts as textual.
int TuxCustomMemoProperties::HasTextualValue(bool) {
  IuxEditDefaultValuesProvider* P = DefaultValuesProvider();
  return !(P && P->IsBlobValue());
}

// ---- view ----

void TuxCustomMemoViewInfo::DrawText(TuxCanvas* Canvas) {
  int SavedStart = SelStart, SavedLength = SelLength;
  // The base draws with no selection length, and both fields are put back afterwards so that
  // drawing leaves the view info as it was.
  SelLength = 0;
  TuxCustomTextEditViewInfo::DrawText(Canvas);
  SelStart = SavedStart;
  SelLength = SavedLength;
}

int TuxCustomMemoViewData::GetTextOutFlags() {
  TuxCustomMemoProperties* P = MemoProperties();
  int Flags = HorzAlignment == taRightJustify ? UXTO_RIGHT : HorzAlignment == taCenter ? UXTO_CENTER_HORIZONTALLY
                                                                                       : UXTO_LEFT;
  Flags |= UXTO_EXPANDTABS | UXTO_PREVENT_LEFT_EXCEED;
  // Lines wrap only without a horizontal scroll bar; with one they run on to the side, whatever
  // WordWrap says.
  if (P->WordWrap() && !WantsHorzScrollBar(P->ScrollBars()))
    Flags |= UXTO_WORDBREAK | UXTO_FULL_ROWS_ONLY | UXTO_CHARBREAK;
  else
    Flags |= UXTO_FULL_ROWS_ONLY;
  return Flags;
}

// A VisibleLineCount of 0 means no fixed count and leaves the limit to the text editor.
int TuxCustomMemoViewData::GetRowLimit() {
  int N = MemoProperties()->VisibleLineCount();
  return N > 0 ? N : TuxCustomTextEditViewData::GetRowLimit();
}

TSize TuxCustomMemoViewData::InternalGetEditContentSize(TuxCanvas* Canvas, const Variant& Value,
                                                        const TuxEditSizeProperties& SizeProperties) {
  TuxCustomMemoProperties* P = MemoProperties();
  // Calls TuxCustomEditViewData directly, past the text editor's class; the size of the text is
  // added below.
  TSize Size = TuxCustomEditViewData::InternalGetEditContentSize(Canvas, Value, SizeProperties);
  // Room for the bar is added only when there is an editor to show one.
  if (Edit && WantsHorzScrollBar(P->ScrollBars())) Size.cy += GetSystemMetrics(SM_CYHSCROLL);
  AnsiString Text;
  GetDisplayText(Value, Text);
  TSize Content{0, 0};
  uxCalcTextEditContentSize(Canvas, this, Text, Content, true, 0, SizeProperties, GetTextOutFlags());
  Size.cx += Content.cx;
  if (P->VisibleLineCount() > 0) {
    // Exactly the visible lines, whatever the text holds.
    TuxCanvas* C = Canvas ? Canvas : uxGetScreenCanvas();
    // TextHeight measures with the canvas's current font, so the visible font has to be set first.
    C->SetFont(Style->GetVisibleFont());
    TSize Indents;
    GetContentIndents(Indents);
    // With 3 visible lines, a text height of 13 and indents of 2 this adds 41. The width still
    // comes from the measured text.
    Size.cy += Indents.cy + P->VisibleLineCount() * C->TextHeight("Zg");
  } else {
    Size.cy += Content.cy;
  }
  return Size;
}

// ---- the inner memo ----

TuxCustomInnerMemo::TuxCustomInnerMemo(TComponent* AOwner)
    : TuxCustomInnerTextEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  SetCursor(crIBeam);
  SetParentColor(true);
}

TuxCustomInnerMemo::~TuxCustomInnerMemo() = default;

// Null when the container is not a memo, so callers test the result before using it.
TuxCustomMemo* TuxCustomInnerMemo::Memo() const { return dynamic_cast<TuxCustomMemo*>(Container()); }

// The bars are window styles that CreateParams reads from the field, so an existing window has to
// be made again; without one the field is enough.
void TuxCustomInnerMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  if (HandleAllocated()) RecreateWnd();
}

// Wrapping depends on a style given at creation as well, hence the new window.
void TuxCustomInnerMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  if (HandleAllocated()) RecreateWnd();
}

TPoint TuxCustomInnerMemo::CaretPos() {
  if (!HandleAllocated()) return TPoint{0, 0};
  int Caret = GetSelStart() + GetSelLength();
  int Line = int(CallDefWndProc(EM_LINEFROMCHAR, WPARAM(Caret), 0));
  return TPoint{Caret - int(CallDefWndProc(EM_LINEINDEX, WPARAM(Line), 0)), Line};
}

void TuxCustomInnerMemo::SetCaretPos(const TPoint& Value) {
  if (!HandleAllocated()) return;
  LRESULT Start = CallDefWndProc(EM_LINEINDEX, WPARAM(Value.y), 0);
  // EM_LINEINDEX answers -1 for a line past the last one; the caret then stays where it is.
  if (Start < 0) return;
  int Pos = int(Start) + std::max(0, int(Value.x));
  // Never inside a double-byte character: the edit moves the caret off it.
  SendMessageA(Handle(), EM_SETSEL, WPARAM(Pos), LPARAM(Pos));
}

void TuxCustomInnerMemo::CreateParams(TCreateParams& Params) {
  TuxCustomInnerTextEdit::CreateParams(Params);
  // The bits are cleared first so that the fields of this class alone decide which of them come
  // back; a password style has no place in a multi-line edit.
  Params.Style &= ~DWORD(ES_AUTOHSCROLL | ES_PASSWORD | WS_HSCROLL | WS_VSCROLL);
  Params.Style |= ES_MULTILINE | ES_AUTOVSCROLL | (FWantReturns ? ES_WANTRETURN : 0) |
                  (WantsVertScrollBar(FScrollBars) ? WS_VSCROLL : 0) |
                  (WantsHorzScrollBar(FScrollBars) ? WS_HSCROLL : 0) | (FWordWrap ? 0 : ES_AUTOHSCROLL);
  Params.WindowClass.style &= ~CS_VREDRAW;
  // A change of width moves the line breaks only when the text wraps and there is no horizontal
  // bar. Only then is a full redraw on width changes left as the base set it.
  if (WantsHorzScrollBar(FScrollBars) || !FWordWrap) Params.WindowClass.style &= ~CS_HREDRAW;
}

void TuxCustomInnerMemo::SetEditValue(const Variant& Value) {
  // While the lock is held, the WM_SETTEXT and EM_REPLACESEL handlers in WndProc do not write the
  // text back to the outer editor. It is a counter because setting a value and creating the window
  // may nest, and each must release only its own hold.
  ++FSetTextLock;
  try {
    // A null value is shown as an empty text.
    TuxCustomInnerTextEdit::SetEditValue(
        Variant(NormalizeLineBreaks(VarIsNull(Value) ? AnsiString() : VarToStr(Value))));
  } catch (...) {
    --FSetTextLock;
    throw;
  }
  --FSetTextLock;
}

void TuxCustomInnerMemo::CreateWnd() {
  // Text the window receives while it is being created is not a new value, so the lock covers the
  // whole creation.
  ++FSetTextLock;
  try {
    TuxCustomInnerTextEdit::CreateWnd();
  } catch (...) {
    --FSetTextLock;
    throw;
  }
  --FSetTextLock;
}

void TuxCustomInnerMemo::KeyPress(char& Key) {
  // WM_GETDLGCODE asks for Tab whatever WantTabs says, so an unwanted tab character has to be
  // dropped here.
  if (Key == VK_TAB && !FWantTabs) {
    Key = 0;
    return;
  }
  TuxCustomMemo* M = Memo();
  if (!M) return TCustomEdit::KeyPress(Key);
  // The outer editor sees the key first and may change it or set it to 0; a key of 0 goes no
  // further.
  M->KeyPress(Key);
  // Both characters count, since Enter arrives as a carriage return and Ctrl+Enter as a line feed.
  // The consumed mark is cleared in either case so that it does not carry over to the next key.
  if (Key == '\r' || Key == '\n') {
    if (!M->IsLineBreakKey(uxGetCurrentShiftState())) Key = 0;
    M->SetKeyConsumed(false);
  } else if (Key == VK_ESCAPE) {
    // The platform types nothing for Esc; a consumed one is forgotten here.
    M->SetKeyConsumed(false);
    Key = 0;
  }
  if (Key != 0) TCustomEdit::KeyPress(Key);
}

void TuxCustomInnerMemo::KeyUp(Word& Key, TShiftState Shift) {
  // A wanted Tab is input like any other key: it goes to the outer editor and then to the platform
  // edit, past TuxCustomInnerTextEdit.
  if (Key == VK_TAB && FWantTabs) {
    if (TuxCustomMemo* M = Memo()) M->KeyUp(Key, Shift);
    if (Key != 0) TCustomEdit::KeyUp(Key, Shift);
    return;
  }
  TuxCustomInnerTextEdit::KeyUp(Key, Shift);
}

void TuxCustomInnerMemo::WndProc(TMessage& Message) {
  TuxCustomMemo* M = Memo();
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      TCustomEdit::WndProc(Message);
      Message.Result |= DLGC_WANTCHARS;
      // GetKeyState is negative while the key is down, so Tab is asked for only without Ctrl, and
      // Ctrl+Tab stays with the dialog.
      if (GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
      if (M && (M->IsInplace() || M->HasPopupWindow())) Message.Result |= DLGC_WANTALLKEYS;
      // While the WM_KEYDOWN of Esc is being handled, the claim to all keys is withdrawn, even in
      // place or with a popup window.
      if (FEscProcessing) Message.Result &= ~LRESULT(DLGC_WANTALLKEYS);
      return;
    case WM_KEYDOWN: {
      // Key and text are kept from before the handling: a handler may set WParam to 0, and the
      // comparison below needs the old text.
      Word Key = Word(Message.WParam);
      AnsiString OldText = GetText();
      // The former state is restored rather than cleared, on the exception path too, so that a key
      // message handled inside another leaves the outer one's state intact.
      bool SavedEsc = FEscProcessing;
      FEscProcessing = Key == VK_ESCAPE;
      try {
        TuxCustomInnerTextEdit::WndProc(Message);
      } catch (...) {
        FEscProcessing = SavedEsc;
        throw;
      }
      FEscProcessing = SavedEsc;
      // The key's handlers may have destroyed the window or detached the memo, so both are looked
      // up again before use.
      M = Memo();
      if (!M || !HandleAllocated()) return;
      M->PostUpdateScrollBars();
      // A key the memo left alone goes on to the owner (a grid's navigation).
      if (Message.WParam != 0 && Key != VK_UP && Key != VK_DOWN && GetText() == OldText) {
        Word K = Key;
        M->DoAfterKeyDown(K, uxGetCurrentShiftState());
      }
      return;
    }
    case WM_CHAR:
      // A line break is two characters.
      if ((Message.WParam == '\r' || Message.WParam == '\n') && M && !FitsMaxLength(2) &&
          M->GetActiveProperties()->GetEditingStyle() != tesNoEdit) {
        // Beeps and ends the message here, so the edit never puts in a break that would pass the
        // limit.
        MessageBeep(0);
        return;
      }
      break;
    // ClearSelection sets FClearing around the message it sends, and that one goes straight to the
    // platform edit. A WM_CLEAR from elsewhere is ignored when the memo is read-only and otherwise
    // takes the base's way.
    case WM_CLEAR:
      // The memo's own clearing: the platform deletes the selection.
      if (M && M->FClearing) {
        TCustomEdit::WndProc(Message);
        return;
      }
      if (M && M->GetActiveProperties()->GetReadOnly()) return;
      break;
    case EM_REPLACESEL: {
      const char* P = reinterpret_cast<const char*>(Message.LParam);
      AnsiString T = NormalizeLineBreaks(P ? AnsiString(P) : AnsiString());
      // LParam now points into T, which therefore has to live until the base has handled the
      // message. A null text was turned into an empty one, which just removes the selection.
      Message.LParam = reinterpret_cast<LPARAM>(T.c_str());
      TuxCustomInnerTextEdit::WndProc(Message);
      // Text put in from outside (the program's Lines) is the editor's value too.
      if ((M = Memo()) && FSetTextLock == 0 && !M->IsDestroying() && HandleAllocated()) M->SynchronizeEditValue();
      return;
    }
    case WM_SETTEXT:
      TuxCustomInnerTextEdit::WndProc(Message);
      // A text set from outside becomes the edit value directly. The lock excludes the inner
      // memo's own SetEditValue and the creation of the window, and a memo being destroyed takes
      // no value any more.
      if ((M = Memo()) && FSetTextLock == 0 && !M->IsDestroying() && HandleAllocated())
        M->SetEditValueDirect(Variant(GetText()));
      return;
    case WM_NCPAINT:
      // The container draws the scroll bars over the memo's own; only the
      // corner between two bars is left, and it is filled plain.
      TuxCustomInnerTextEdit::WndProc(Message);
      if (FScrollBars == ssBoth) FillScrollBarCorner();
      return;
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_WINDOWPOSCHANGED:
      // The edit moves first, so that the bars are then updated from the new position.
      TuxCustomInnerTextEdit::WndProc(Message);
      if ((M = Memo()) && M->HandleAllocated()) M->UpdateScrollBars(false);
      return;
    default:
      break;
  }
  TuxCustomInnerTextEdit::WndProc(Message);
}

void TuxCustomInnerMemo::FillScrollBarCorner() {
  if (!HandleAllocated()) return;
  SCROLLBARINFO V{}, H{};
  V.cbSize = H.cbSize = sizeof(SCROLLBARINFO);
  if (!GetScrollBarInfo(Handle(), OBJID_VSCROLL, &V) || !GetScrollBarInfo(Handle(), OBJID_HSCROLL, &H)) return;
  const DWORD Hidden = STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
  // The first state entry describes the bar as a whole. If either bar is hidden or off the screen,
  // there is no corner to fill.
  if ((V.rgstate[0] & Hidden) || (H.rgstate[0] & Hidden)) return;
  RECT W;
  GetWindowRect(Handle(), &W);
  // The corner has the vertical bar's columns and the horizontal bar's rows, turned from screen to
  // window coordinates because the window DC starts at the window's top left. With the window at
  // (100, 200), a vertical bar from x 283 to 300 and a horizontal bar from y 272 to 289, the
  // corner is (183, 72) to (200, 89).
  RECT R{V.rcScrollBar.left - W.left, H.rcScrollBar.top - W.top, V.rcScrollBar.right - W.left,
         H.rcScrollBar.bottom - W.top};
  if (R.right <= R.left || R.bottom <= R.top) return;
  HDC DC = GetWindowDC(Handle());
  HBRUSH B = CreateSolidBrush(ColorToRGB(clBtnFace));
  FillRect(DC, &R, B);
  DeleteObject(B);
  ReleaseDC(Handle(), DC);
}

// ---- the memo editor ----

TuxCustomInnerTextEdit* TuxCustomMemo::CreateInnerTextEdit() { return NewObject<TuxCustomInnerMemo>(this); }

void TuxCustomMemo::Initialize() {
  TuxCustomTextEdit::Initialize();
  SetWidth(185);
  SetHeight(89);
}

void TuxCustomMemo::InitializeViewData(TuxCustomEditViewData* ViewData) {
  TuxCustomTextEdit::InitializeViewData(ViewData);
  // The scroll bars lie over the inner memo: the client keeps no room for them.
  ViewData->HScrollBarHeight = 0;
  ViewData->VScrollBarWidth = 0;
}

void TuxCustomMemo::PropertiesChanged(TObject* Sender) {
  // The inner memo takes the new settings before the base reacts to the change, so the base works
  // with an inner window that already matches them.
  TuxCustomInnerMemo* I = InnerTextEdit() ? InnerMemo() : nullptr;
  if (I && !IsInnerEditMissing()) {
    TuxCustomMemoProperties* P = GetActiveProperties();
    if (I->ScrollBars() != P->ScrollBars()) {
      I->SetScrollBars(P->ScrollBars());
      // The outer window is made anew as well, since it draws its own bars over those of the inner
      // memo.
      if (HandleAllocated()) RecreateWnd();
    }
    I->SetWantReturns(P->WantReturns());
    I->SetWantTabs(P->WantTabs());
    I->SetWordWrap(P->WordWrap());
  }
  TuxCustomTextEdit::PropertiesChanged(Sender);
  // A new line count or font gives a new automatic height.
  if (CanAutoSize() && !IsDestroying() && !ComponentState().Contains(csLoading)) {
    int W = Width(), H = Height();
    // CanResize may change W and H, which are passed by reference; bounds that come out the same
    // are not set again.
    if (CanResize(W, H) && (W != Width() || H != Height())) SetBounds(Left(), Top(), W, H);
  }
}

void TuxCustomMemo::AdjustInnerEditPosition() {
  TuxCustomInnerTextEdit* I = InnerTextEdit();
  // Moving the inner memo can lead back into this method; FPlacing ends such a nested call at
  // once.
  if (FPlacing || !I || IsDestroying() || !GetViewInfo()) return;
  FPlacing = true;
  try {
    // The inner memo has no frame of its own: it fills the client area, the
    // text at the content offsets of the view info.
    TRect C = GetViewInfo()->ClientRect;
    TRect O;
    TuxCustomEditViewData::GetEditContentOffsets(IsInplace(), O);
    // Only the left and top offsets are used; to the right and below the inner memo reaches the
    // edge of the client area, where its scroll bars lie.
    TRect B{C.left + O.left, C.top + O.top, C.right, C.bottom};
    if (I->BoundsRect() != B) I->TCustomEdit::SetBounds(B.left, B.top, B.right - B.left, B.bottom - B.top);
    AlignControls(I, C);
  } catch (...) {
    FPlacing = false;
    throw;
  }
  FPlacing = false;
}

// The memo does not publish AutoSize: its height follows VisibleLineCount.
bool TuxCustomMemo::CanAutoSize() { return !IsInplace() && GetActiveProperties()->VisibleLineCount() >= 1; }

// Outside a grid Enter makes a break when WantReturns is set or Ctrl is held. In place with
// WantReturns, Enter makes the break and Ctrl+Enter does not; without WantReturns it is the other
// way round.
bool TuxCustomMemo::IsLineBreakKey(TShiftState Shift) {
  if (!IsInplace()) return IsMemoInputKey(VK_RETURN, Shift);
  // In place, Ctrl turns Enter from a line break into the grid's key and back.
  return Shift.Contains(ssCtrl) != GetActiveProperties()->WantReturns();
}

// Enter and Tab are input only under these conditions. Both checks below use this answer, so that
// such keys count as changing the text.
bool TuxCustomMemo::IsMemoInputKey(Word Key, TShiftState Shift) {
  TuxCustomMemoProperties* P = GetActiveProperties();
  if (Key == VK_RETURN) return P->WantReturns() || Shift.Contains(ssCtrl);
  return Key == VK_TAB && P->WantTabs();
}

bool TuxCustomMemo::CanKeyDownModifyEdit(Word Key, TShiftState Shift) {
  return TuxCustomTextEdit::CanKeyDownModifyEdit(Key, Shift) || IsMemoInputKey(Key, Shift);
}

// The character can be compared with key codes because carriage return and tab have the values of
// VK_RETURN and VK_TAB. The cast to unsigned keeps bytes from 0x80 up from turning into large
// values by sign extension.
bool TuxCustomMemo::CanKeyPressModifyEdit(char Key) {
  return TuxCustomTextEdit::CanKeyPressModifyEdit(Key) ||
         IsMemoInputKey(Word(static_cast<unsigned char>(Key)), uxGetCurrentShiftState());
}

void TuxCustomMemo::ChangeHandler(TObject* Sender) {
  TuxCustomTextEdit::ChangeHandler(Sender);
  // A changed text can have another number of lines, so the bars have to follow.
  if (HandleAllocated()) PostUpdateScrollBars();
}

void TuxCustomMemo::KeyDown(Word& Key, TShiftState Shift) {
  if (IsInplace() && Key == VK_RETURN) {
    // An Enter that makes a line break is the memo's, not the grid's.
    if (IsLineBreakKey(Shift)) {
      DoEditKeyDown(Key, Shift);
      return;
    }
  }
  TuxCustomTextEdit::KeyDown(Key, Shift);
}

void TuxCustomMemo::DoEditKeyDown(Word& Key, TShiftState Shift) {
  // The base runs first, so a handler that sets Key to 0 also stops Ctrl+A from selecting.
  TuxCustomTextEdit::DoEditKeyDown(Key, Shift);
  if (Key == 'A' && Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt) &&
      !Text().empty()) {
    SelectAll();
    // Has to come before Key is set to 0, as the after-key handling needs the real key.
    DoAfterKeyDown(Key, Shift);
    Key = 0;
  }
}

// Turns a change made by the program into the edit value and clears the modified mark, so it does
// not count as the user's. During a user action nothing happens here: the text stays a pending
// edit.
void TuxCustomMemo::Resynchronize() {
  if (FUserAction) return;
  UpdateDisplayedValue();
  SynchronizeEditValue();
  SetModifiedAfterEnter(false);
}

void TuxCustomMemo::ClearSelection() {
  TuxCustomInnerTextEdit* I = InnerTextEdit();
  if (!I || !I->HandleAllocated() || SelLength() == 0) return;
  bool IsFocused = Focused();
  // Only a focused memo asks whether editing may begin; a refusal leaves the text as it is.
  if (IsFocused && !DoEditing()) return;
  bool SavedUser = FUserAction, SavedClearing = FClearing;
  FUserAction = IsFocused;
  FClearing = true;
  try {
    SendMessageA(I->Handle(), WM_CLEAR, 0, 0);
    // FClearing covers the one WM_CLEAR only and is put back before the value is brought up to
    // date.
    FClearing = SavedClearing;
    Resynchronize();
  } catch (...) {
    FClearing = SavedClearing;
    FUserAction = SavedUser;
    throw;
  }
  FUserAction = SavedUser;
}

void TuxCustomMemo::CutToClipboard() {
  TuxCustomInnerTextEdit* I = InnerTextEdit();
  if (!I || !I->HandleAllocated() || I->GetSelLength() == 0) return;
  // The copy has to come before the selection is removed. If ClearSelection is then refused, the
  // text stays and has only been copied.
  I->CallDefWndProc(WM_COPY, 0, 0);
  ClearSelection();
}

// The clipboard text replaces the selection under the limits of SetEditingTextWithLookup; without
// text on the clipboard nothing changes.
void TuxCustomMemo::PasteFromClipboard() {
  std::string Clip;
  if (!PvGetClipboardText(HandleAllocated() ? Handle() : nullptr, Clip)) return;
  SetEditingTextWithLookup(Clip);
}

void TuxCustomMemo::SetEditingTextWithLookup(const AnsiString& Text) {
  TuxCustomInnerTextEdit* I = InnerTextEdit();
  if (!I || !I->HandleAllocated()) return;
  AnsiString T = NormalizeLineBreaks(Text);
  bool IsFocused = Focused();
  int Max = GetActiveProperties()->MaxLength();
  // MaxLength limits only what goes in while the memo has the focus; text put in without it is not
  // cut.
  if (IsFocused && Max > 0) {
    // What stays of the text outside the selection counts as well.
    AnsiString Cur = I->GetText();
    // Start and End are held within the text, since substr throws for a start beyond the end.
    int Start = std::min<int>(I->GetSelStart(), int(Cur.size()));
    int End = std::min<int>(Start + I->GetSelLength(), int(Cur.size()));
    // With a limit of 10 and 8 characters of which 2 are selected, 6 stay and there is room for 4,
    // so "12345" goes in as "1234".
    int Room = Max - uxCharCount(Cur.substr(0, Start)) - uxCharCount(Cur.substr(End));
    if (Room <= 0) return;
    T = uxCutToChars(T, Room);
    // Never half of a line break.
    if (!T.empty() && T.back() == '\r') T.pop_back();
    if (T.empty()) return;
  }
  if (IsFocused && !DoEditing()) return;
  bool Saved = FUserAction;
  FUserAction = IsFocused;
  try {
    // TRUE lets the user undo the insertion.
    I->CallDefWndProc(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(T.c_str()));
    Resynchronize();
  } catch (...) {
    FUserAction = Saved;
    throw;
  }
  FUserAction = Saved;
}

void TuxCustomMemo::Scroll(TScrollBarKind Kind, TScrollCode Code, int& Pos) {
  TuxCustomInnerTextEdit* I = InnerTextEdit();
  if (!I || !I->HandleAllocated()) return;
  bool Vert = Kind == sbVertical;
  // Single line steps are sent as a scroll by one line. Other requests pass their code and
  // position on as a scroll message, which needs the values of TScrollCode to equal the platform's
  // SB_ codes.
  if (Vert && (Code == scLineUp || Code == scLineDown))
    I->CallDefWndProc(EM_LINESCROLL, 0, Code == scLineUp ? -1 : 1);
  else
    SendMessageA(I->Handle(), Vert ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(WORD(Code), WORD(Pos)), 0);
  // The caller gets back the position the edit really took, which may differ from the one asked
  // for.
  Pos = GetScrollPos(I->Handle(), Vert ? SB_VERT : SB_HORZ);
  UpdateScrollBars(false);
}

void TuxCustomMemo::ReadState(TReader* Reader) {
  TuxCustomTextEdit::ReadState(Reader);
  // Lines read from the description make the edit value.
  if (InnerTextEdit() && !InnerTextEdit()->GetText().empty()) {
    bool Saved = FUserAction;
    // Loading is not the user's doing, so the flag is off while the value is taken over, then gets
    // its former state back.
    FUserAction = false;
    SynchronizeEditValue();
    FUserAction = Saved;
  }
}

void TuxCustomMemo::WndProc(TMessage& Message) {
  // The base handles the message first, so the bars are updated for the new size or font.
  TuxCustomTextEdit::WndProc(Message);
  switch (Message.Msg) {
    case WM_WINDOWPOSCHANGED:
    case WM_NCCALCSIZE:
    case WM_SETTINGCHANGE:
      if (HandleAllocated()) PostUpdateScrollBars();
      break;
    case CM_FONTCHANGED:
      if (HandleAllocated()) UpdateScrollBars(false);
      break;
    default:
      break;
  }
}

// ---- registration ----

namespace {

// A memo's filter value is entered in a text editor and compared by pattern
// or blankness only.
class TuxFilterMemoHelper : public TuxCustomFilterEditHelper {
 public:
  TClass GetEditClass() const override { return TuxTextEdit::StaticClass(); }
  void PrepareProperties(TuxCustomEditProperties* Properties, TuxCustomEditProperties* EditProperties,
                         bool KeepButtons) const override {
    TuxCustomFilterEditHelper::PrepareProperties(Properties, EditProperties, KeepButtons);
    // The cast holds because GetEditClass names a text editor, whose properties these are.
    auto* P = static_cast<TuxCustomTextEditProperties*>(Properties);
    P->SetAutoSelect(true);
    P->SetHideSelection(true);
    P->SetViewStyle(vsNormal);
  }
  void AssignValue(TuxCustomEdit* Edit, TuxCustomEditProperties*, const Variant& Value) const override {
    Edit->SetEditValue(Value);
  }
  void SupportedFilterOperators(TuxCustomEditProperties*, TuxValueTypeClass, TuxFilterBuilderOperators& Operators,
                                bool) const override {
    // Whatever operators were set before are replaced, whatever the type of the value.
    Operators.reset();
    for (TuxFilterBuilderOperator O : {fboLike, fboNotLike, fboBlanks, fboNonBlanks}) Operators.set(size_t(O));
  }
};

// The controller is given the address of this object, so it has to exist for as long as it is
// registered; uxDoneMemoUnit takes it out again.
const TuxFilterMemoHelper FilterMemoHelper;

}  // namespace

// The registry entries are made on every call, while the classes and their published properties
// are registered once, guarded by Published. The unit can so be initialized again after
// uxDoneMemoUnit has removed the entries.
void uxInitMemoUnit() {
  uxRegisterEditClass<TuxMemo>();
  uxGetEditPropertiesRegistry()->Register(TuxMemoProperties::StaticClass(),
                                          uxTranslateString("Memo|Represents an edit control that allows editing memo data"));
  uxGetFilterEditsController()->Register(TuxMemoProperties::StaticClass(), &FilterMemoHelper);
  static bool Published = false;
  if (Published) return;
  Published = true;
  RegisterClasses({TuxCustomMemo::StaticClass(), TuxMemo::StaticClass(), TuxMemoProperties::StaticClass()});
  using P = TuxCustomMemoProperties;
  RegisterProps<TuxMemoProperties>([](TPropBuilder<TuxMemoProperties>& p) {
    p.Prop("Alignment", &TuxMemoProperties::PlainAlignment, &TuxMemoProperties::SetPlainAlignment)
        .Stored([](TObject* O) { return static_cast<TuxMemoProperties*>(O)->GetAlignment()->IsHorzStored(); });
    p.Prop("AssignedValues", &P::AssignedValues);
    p.Prop("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).Default(false);
    p.Prop("CharCase", &P::CharCase, &P::SetCharCase).Default(TEditCharCase::ecNormal);
    p.Prop("ClearKey", &P::ClearKey, &P::SetClearKey).Default(TShortCut(0));
    p.Prop("HideSelection", &P::HideSelection, &P::SetHideSelection).Default(true);
    p.Prop("ImeMode", &P::ImeMode, &P::SetImeMode).Default(imDontCare);
    p.Prop("ImeName", &P::ImeName, &P::SetImeName);
    p.Prop("MaxLength", &P::MaxLength, &P::SetMaxLength).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsMaxLengthStored();
    });
    p.Prop("OEMConvert", &P::OEMConvert, &P::SetOEMConvert).Default(false);
    p.Prop("ReadOnly", &P::GetReadOnly, &P::SetReadOnly).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsReadOnlyStored();
    });
    p.Prop("OnChange", &P::OnChange, &P::OnChange);
    p.Prop("OnEditValueChanged", &P::OnEditValueChanged, &P::OnEditValueChanged);
    // The defaults from here on have to match the values a new properties object starts with. A
    // value equal to its default is not written, so a mismatch would lose it on loading.
    p.Prop("ScrollBars", &P::ScrollBars, &P::SetScrollBars).Default(ssNone);
    p.Prop("VisibleLineCount", &P::VisibleLineCount, &P::SetVisibleLineCount).Default(0);
    p.Prop("WantReturns", &P::WantReturns, &P::SetWantReturns).Default(true);
    p.Prop("WantTabs", &P::WantTabs, &P::SetWantTabs).Default(false);
    p.Prop("WordWrap", &P::WordWrap, &P::SetWordWrap).Default(true);
  });
  RegisterProps<TuxMemo>([](TPropBuilder<TuxMemo>& p) {
    p.Prop("Lines", &TuxCustomMemo::Lines, &TuxCustomMemo::SetLines);
    p.Prop("Properties", &TuxMemo::Properties, &TuxMemo::SetProperties);
    uxPublishEditStyles(p);
    PublishControlProps(p,
                        "Align Anchors Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName "
                        "ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible "
                        "OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDock OnEndDrag OnEnter "
                        "OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDock "
                        "OnStartDrag",
                        TControlPropDefaults{clWindow, false, true, true});
    p.Prop("OnMouseEnter", [](TuxMemo* M) { return M->OnMouseEnter; },
           [](TuxMemo* M, TuxControlEvent V) { M->OnMouseEnter = V; });
    p.Prop("OnMouseLeave", [](TuxMemo* M) { return M->OnMouseLeave; },
           [](TuxMemo* M, TuxControlEvent V) { M->OnMouseLeave = V; });
  });
}

void uxDoneMemoUnit() {
  // The controller is asked for only if it still exists, as it may be gone by the time the unit is
  // closed.
  if (uxFilterEditsControllerExists())
    uxGetFilterEditsController()->Unregister(TuxMemoProperties::StaticClass(), &FilterMemoHelper);
  uxGetEditPropertiesRegistry()->Unregister(TuxMemoProperties::StaticClass());
}
