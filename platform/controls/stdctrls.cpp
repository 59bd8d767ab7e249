// Class-library wrappers of the standard window classes.
#include "platform/controls/stdctrls.h"
#include <algorithm>
#include <cstring>
#include "platform/controls/menus.h"
#include "platform/controls/stdwnd_internal.h"

// ---- TButtonControl ----
// Buttons click through BN_CLICKED; a mouse-up click of the control itself
// would run OnClick a second time.
TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {
  TControlStyle cs = ControlStyle();
  // The BUTTON window holds the mouse capture itself while it is pressed, so the library's own
  // capture is switched off together with its click events.
  cs >> csClickEvents >> csCaptureMouse;
  SetControlStyle(cs);
}

// ---- TButton ----
TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(Left(), Top(), 75, 25);
  SetTabStop(true);
}

// FDefault decides the button type only when the window is made; later changes go through
// SetButtonStyle, which alters the type of the live window. BS_MULTILINE is different: it is set
// here and SetWordWrap makes a new window for it.
void TButton::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  CreateSubClass(Params, "BUTTON");
  Params.Style |= WS_TABSTOP | (FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  if (FWordWrap) Params.Style |= BS_MULTILINE;
}

void TButton::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  if (HandleAllocated()) RecreateWnd();
}

// Changes which button is the form's default. The look follows at once only while no TButton has
// the focus; otherwise the focused button keeps the default look, and CMFocusChanged hands it back
// when the focus moves to another kind of control.
void TButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  // Without a focused button elsewhere the default one is the one Enter presses.
  TCustomForm* f = GetParentForm(this);
  TWinControl* focused = f ? f->ActiveControl() : nullptr;
  // dynamic_cast of a null pointer gives null, so having no form or no active control counts as
  // "no button focused" and the style is applied.
  if (!dynamic_cast<TButton*>(focused)) SetButtonStyle(Value);
}

// Marks the button as the one Enter presses and gives it the heavy border. FActive is set even
// when there is no window, because CMDialogKey reads it; FDefault is left alone, so the temporary
// state can be undone from it.
void TButton::SetButtonStyle(bool ADefault) {
  FActive = ADefault;
  if (!HandleAllocated()) return;
  // only the button type changes; BS_MULTILINE and the other bits stay
  const DWORD style = DWORD(GetWindowLongPtrA(Handle(), GWL_STYLE)) & 0xFFFF & ~DWORD(BS_TYPEMASK);
  // The low word of the current style is passed back with a new type, since BM_SETSTYLE replaces
  // the button style bits as a whole. The TRUE asks for a redraw.
  SendMessageA(Handle(), BM_SETSTYLE, style | (ADefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), TRUE);
}

// Moves the default look along with the focus. If the focus goes from the default button A to a
// button B, B becomes active and A does not; if it then goes to an edit box, each button falls
// back to its FDefault, so A is active again. LParam carries the control gaining the focus.
void TButton::CMFocusChanged(TMessage& Message) {
  auto* sender = reinterpret_cast<TWinControl*>(Message.LParam);
  if (dynamic_cast<TButton*>(sender)) SetButtonStyle(sender == this);
  else SetButtonStyle(FDefault);
  TButtonControl::Dispatch(Message);
}

// The accelerator letter clicks the button without focusing it first. A result of 1 reports the
// key as used; a letter that does not match, or a button that cannot take the focus, is left to
// the inherited handling.
void TButton::CMDialogChar(TMessage& Message) {
  if (IsAccel(Word(Message.WParam), Caption()) && CanFocus()) {
    Click();
    Message.Result = 1;
    return;
  }
  TButtonControl::Dispatch(Message);
}

// Presses from the mouse, the accelerator letter, Enter and Escape all arrive here, so the modal
// result is set the same way for each. It is stored in the form before the inherited Click runs,
// so code run by the click already finds it there. mrNone, or a button without a form, leaves the
// form alone.
void TButton::Click() {
  if (FModalResult != mrNone)
    if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TButton::CNCommand(TWMCommand& Message) {
  if (Message.NotifyCode() == BN_CLICKED) Click();
}

// Enter presses the default button and Escape the cancel button of the form.
void TButton::CMDialogKey(TMessage& Message) {
  // FActive rather than FDefault decides about Enter: a focused button that is not the default one
  // has taken over FActive through CMFocusChanged, so Enter presses that button.
  WPARAM key = Message.WParam;
  // Only the plain key: Ctrl+Enter and the like stay with the focused control.
  if (((key == VK_RETURN && FActive) || (key == VK_ESCAPE && FCancel)) && KeyDataToShiftState(Message.LParam).Empty() &&
      CanFocus()) {
    Click();
    Message.Result = 1;
    return;
  }
  TButtonControl::Dispatch(Message);
}

// ---- TCustomCheckBox ----
// The "&" letter of the caption focuses the check box and toggles it.
void TCustomCheckBox::CMDialogChar(TMessage& Message) {
  if (IsAccel(Word(Message.WParam), Caption()) && CanFocus()) {
    SetFocus();
    // SetFocus can run other code that moves the focus on, so the box toggles only if the focus
    // really arrived here. The key counts as used either way.
    if (Focused()) Toggle();
    Message.Result = 1;
    return;
  }
  TButtonControl::Dispatch(Message);
}

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(Left(), Top(), 97, 17);
  SetTabStop(true);
}

void TCustomCheckBox::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  CreateSubClass(Params, "BUTTON");
  // BS_3STATE is not one of the automatic types: the window reports a click but leaves its mark as
  // it is. The mark changes through the BM_SETCHECK in SetState, which keeps FState and the window
  // in step. The style is the same whether or not gray is allowed; Toggle decides that.
  Params.Style |= WS_TABSTOP | BS_3STATE;
}

// Carries a state chosen before the window existed over to the new window. FState is passed as it
// is, so the order of TCheckBoxState has to match BST_UNCHECKED (0), BST_CHECKED (1) and
// BST_INDETERMINATE (2).
void TCustomCheckBox::CreateWndDone() { SendMessageA(Handle(), BM_SETCHECK, WPARAM(FState), 0); }

// Every real change of state ends in Click, whether it comes from the user through Toggle or from
// code. Setting the present state again does nothing, so it raises no click.
void TCustomCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  if (HandleAllocated()) SendMessageA(Handle(), BM_SETCHECK, WPARAM(FState), 0);
  Click();
}

// Steps to the next state: unchecked, checked, gray, unchecked when gray is allowed, otherwise
// unchecked, checked, unchecked. A box that is gray while FAllowGrayed is false still leaves that
// state on the next step.
void TCustomCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked: SetState(cbChecked); break;
    case cbChecked: SetState(FAllowGrayed ? cbGrayed : cbUnchecked); break;
    case cbGrayed: SetState(cbUnchecked); break;
  }
}

void TCustomCheckBox::CNCommand(TWMCommand& Message) {
  if (Message.NotifyCode() == BN_CLICKED) Toggle();
}

// ---- TRadioButton ----
TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(Left(), Top(), 113, 17); }

void TRadioButton::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  CreateSubClass(Params, "BUTTON");
  // BS_RADIOBUTTON is the non-automatic type, so the window neither marks itself nor clears its
  // neighbours; SetChecked does both.
  Params.Style |= BS_RADIOBUTTON;
  if (FAlignment == taLeftJustify) Params.Style |= BS_LEFTTEXT;
  if (FWordWrap) Params.Style |= BS_MULTILINE;
}

void TRadioButton::SetAlignment(TAlignment Value) {
  // The button can stand on the left or the right of its text, so a centred alignment is taken as
  // taRightJustify before the comparison. Setting taCenter on a button that is already
  // right-justified therefore changes nothing.
  if (Value == taCenter) Value = taRightJustify;
  if (FAlignment == Value) return;
  FAlignment = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TRadioButton::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  if (HandleAllocated()) RecreateWnd();
}

// Brings the new window in line with FChecked. The tab stop follows the check mark, so Tab reaches
// a group at its checked button and passes over the others.
void TRadioButton::CreateWndDone() {
  SendMessageA(Handle(), BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
  SetTabStop(FChecked);
}

// Checks or unchecks the button and keeps at most one radio button checked among the controls of
// one parent. Unchecking returns before the loop and before Click, so clearing the siblings
// neither recurses further nor raises clicks on them: only the newly checked button clicks.
void TRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  // FChecked is set before the siblings are visited and before Click, so code run from the click
  // sees the finished state.
  FChecked = Value;
  SetTabStop(Value);
  if (HandleAllocated()) SendMessageA(Handle(), BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
  if (!Value) return;
  // exclusive within the parent
  if (TWinControl* p = Parent()) {
    for (int i = 0; i < p->ControlCount(); ++i) {
      auto* other = dynamic_cast<TRadioButton*>(p->Controls(i));
      // A sibling that is already unchecked returns at once from its own SetChecked, so the loop
      // costs little in a large group.
      if (other && other != this) other->SetChecked(false);
    }
  }
  if (!FClicksDisabled) Click();
}

void TRadioButton::CNCommand(TWMCommand& Message) {
  // While FClicksDisabled is set, the notices of the window are dropped, double clicks included;
  // SetChecked called from code still changes the state but skips its Click.
  if (FClicksDisabled) return;
  switch (Message.NotifyCode()) {
    case BN_CLICKED: SetChecked(true); break;
    case BN_DOUBLECLICKED: DblClick(); break;
  }
}

// Tabbing into an unchecked radio button checks it (a mouse press checks it by clicking).
// The "&" letter of the caption focuses the radio button, which checks it.
void TRadioButton::CMDialogChar(TMessage& Message) {
  if (IsAccel(Word(Message.WParam), Caption()) && CanFocus()) {
    SetFocus();
    // Taking the focus may already have checked the button through CMEnter2; the test covers the
    // case where it has not.
    if (!FChecked) SetChecked(true);
    Message.Result = 1;
    return;
  }
  TButtonControl::Dispatch(Message);
}

void TRadioButton::CMEnter2(TMessage& Message) {
  TButtonControl::Dispatch(Message);
  // GetKeyState is negative while the key is down, so a value of 0 or more means the left button
  // is up and the focus came from the keyboard or from code. During a mouse press the check is
  // left to BN_CLICKED.
  if (!FChecked && GetKeyState(VK_LBUTTON) >= 0) SetChecked(true);
}

// ---- TCustomGroupBox ----
TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle cs = ControlStyle();
  // csAcceptsControls lets other controls be placed inside the box.
  cs << csAcceptsControls << csSetCaption;
  SetControlStyle(cs);
  SetBounds(Left(), Top(), 185, 105);
}

// Shrinks the area for child controls by the caption line at the top and by 2 pixels for the frame
// on the other sides.
void TCustomGroupBox::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  Rect.top += pvstd::MeasureFont(Font()->Handle()).height;  // no window needed to measure
  Rect.left += 2;
  Rect.right -= 2;
  Rect.bottom -= 2;
  // A box smaller than its margins would give an inverted rectangle, so it collapses to an empty
  // one. With edges 0 and 3, left becomes 2 and right becomes 1, and right is then raised to 2.
  if (Rect.right < Rect.left) Rect.right = Rect.left;
  if (Rect.bottom < Rect.top) Rect.bottom = Rect.top;
}

// Draws the etched frame first and the caption over it. The frame starts half a text line down, so
// its top edge runs through the middle of the caption; for a text height of 13 it starts at 6.
void TCustomGroupBox::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  HDC dc = c->Handle();
  // The height is measured on a fixed character, so the frame stays in place when the caption is
  // empty.
  int th = c->TextHeight("0");
  TRect r = ClientRect();
  r.top += th / 2;
  DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
  AnsiString text = Caption();
  if (!text.empty()) {
    // The rectangle starts with no width at x = 8, and DT_CALCRECT widens it to fit the text
    // without drawing anything.
    TRect tr{8, 0, 8, th};
    DrawTextA(dc, text.c_str(), int(text.size()), &tr, DT_SINGLELINE | DT_CALCRECT);
    // The background is filled one pixel wider than the text on both sides to leave a gap in the
    // frame line. The left edge is moved back before drawing, so the text still starts at x = 8.
    tr.left -= 1;
    tr.right += 1;
    c->Brush()->SetColor(Color());
    FillRect(dc, &tr, c->Brush()->Handle());
    SetBkMode(dc, TRANSPARENT);
    // The disabled colour is a system colour index with 0xFF in its top byte, not an RGB value, so
    // it has to be resolved before GDI can use it.
    SetTextColor(dc, ResolveColor(Enabled() ? Font()->Color() : COLORREF(0xFF000000 + COLOR_GRAYTEXT)));
    tr.left += 1;
    DrawTextA(dc, text.c_str(), int(text.size()), &tr, DT_SINGLELINE);
  }
}

// ---- TCustomEdit ----
TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(Left(), Top(), 121, 21);
  SetTabStop(true);
  // An edit box uses the system's window colour instead of its parent's, which is why ParentColor
  // is switched off here; kFieldDefaults declares the same for the properties.
  SetColor(TColor(0xFF000000 + COLOR_WINDOW));
  SetParentColor(false);
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, "EDIT");
  // These options are turned into window styles here. Case conversion, the border and the hidden
  // selection are changed later by making the window again, while read-only and the password
  // character also have messages that work on a live window.
  Params.Style |= WS_TABSTOP | ES_AUTOHSCROLL | (FReadOnly ? ES_READONLY : 0) |
                  (FHideSelection ? 0 : ES_NOHIDESEL) | (FCharCase == TEditCharCase::ecUpperCase ? ES_UPPERCASE : 0) |
                  (FCharCase == TEditCharCase::ecLowerCase ? ES_LOWERCASE : 0) | (FPasswordChar ? ES_PASSWORD : 0);
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

// Gives a new window the settings that are sent as messages and not as styles. A limit of 0
// selects the edit control's own maximum, so 0 means "no limit set".
void TCustomEdit::CreateWndDone() {
  SendMessageA(Handle(), EM_LIMITTEXT, WPARAM(FMaxLength), 0);
  // The cast to BYTE keeps a character above 127 from being sign-extended into a large WPARAM.
  if (FPasswordChar) SendMessageA(Handle(), EM_SETPASSWORDCHAR, WPARAM(BYTE(FPasswordChar)), 0);
  SendMessageA(Handle(), EM_SETMODIFY, FModified, 0);
}

void TCustomEdit::SetMaxLength(int Value) {
  // A negative length is treated as 0, which removes the limit.
  FMaxLength = std::max(0, Value);
  if (HandleAllocated()) SendMessageA(Handle(), EM_LIMITTEXT, WPARAM(FMaxLength), 0);
}

void TCustomEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (HandleAllocated()) SendMessageA(Handle(), EM_SETREADONLY, Value, 0);
}

void TCustomEdit::SetPasswordChar(char Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  if (HandleAllocated()) {
    SendMessageA(Handle(), EM_SETPASSWORDCHAR, WPARAM(BYTE(Value)), 0);
    Invalidate();
  }
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  if (HandleAllocated()) RecreateWnd();
}

// Typing changes the flag inside the window, so the window is asked whenever it exists and
// FModified is refreshed from it. Without a window the last known value is returned; CreateWndDone
// passes that value to the next window.
bool TCustomEdit::Modified() {
  if (HandleAllocated()) FModified = SendMessageA(Handle(), EM_GETMODIFY, 0, 0) != 0;
  return FModified;
}

void TCustomEdit::SetModified(bool Value) {
  FModified = Value;
  if (HandleAllocated()) SendMessageA(Handle(), EM_SETMODIFY, Value, 0);
}

// The positions are fetched through pointers because the packed return value of EM_GETSEL has just
// 16 bits for each. The start is the lower end of the selection, wherever the caret stands.
int TCustomEdit::SelStart() {
  DWORD a = 0, b = 0;
  SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  return int(a);
}

// Start and end are the same, so any selection collapses to a caret at Value. SelStart has to be
// set before SelLength, which is counted from it.
void TCustomEdit::SetSelStart(int Value) { SendMessageA(Handle(), EM_SETSEL, WPARAM(Value), LPARAM(Value)); }

int TCustomEdit::SelLength() {
  DWORD a = 0, b = 0;
  SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  return int(b - a);
}

// Keeps the start and moves the end: with a start of 3, a length of 4 selects positions 3 to 7.
// EM_SETSEL does not scroll by itself, so the caret is brought into view afterwards.
void TCustomEdit::SetSelLength(int Value) {
  int s = SelStart();
  SendMessageA(Handle(), EM_SETSEL, WPARAM(s), LPARAM(s + Value));
  SendMessageA(Handle(), EM_SCROLLCARET, 0, 0);
}

AnsiString TCustomEdit::SelText() {
  AnsiString t = Text();
  DWORD a = 0, b = 0;
  SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  // substr throws for a start beyond the end of the string, so that case returns an empty text.
  // The end is limited too: with 5 characters and a selection of 2 to 9, three characters from
  // position 2 are returned.
  if (a > t.size()) return {};
  return t.substr(a, std::min<std::size_t>(b, t.size()) - a);
}

// Replaces the selection, or inserts at the caret when nothing is selected. The 0 means that the
// change cannot be undone with the edit control's own undo.
void TCustomEdit::SetSelText(const AnsiString& Value) {
  SendMessageA(Handle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

// An end of -1 stands for the end of the text, so the length is not needed.
void TCustomEdit::SelectAll() { SendMessageA(Handle(), EM_SETSEL, 0, -1); }

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::CNCommand(TWMCommand& Message) {
  if (Message.NotifyCode() == EN_CHANGE) Change();
}

void TCustomEdit::CMEnter2(TMessage& Message) {
  // As with a radio button, a mouse press is left out: it places the caret itself, and selecting
  // everything would work against that.
  if (FAutoSelect && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
  TWinControl::Dispatch(Message);
}

// ---- TWinItemStrings ----
AnsiString TWinItemStrings::Get(int Index) const {
  LRESULT n = SendMessageA(Wnd(), Msg(LB_GETTEXTLEN, CB_GETLBTEXTLEN), WPARAM(Index), 0);
  if (n < 0) throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
  // The window writes a terminating zero after the text, so the buffer has one byte more than the
  // length; the resize below takes it off again.
  std::string s(std::size_t(n) + 1, '\0');
  SendMessageA(Wnd(), Msg(LB_GETTEXT, CB_GETLBTEXT), WPARAM(Index), reinterpret_cast<LPARAM>(s.data()));
  s.resize(std::size_t(n));
  return s;
}

int TWinItemStrings::GetCount() const { return int(SendMessageA(Wnd(), Msg(LB_GETCOUNT, CB_GETCOUNT), 0, 0)); }

TObject* TWinItemStrings::GetObject(int Index) const {
  LRESULT r = SendMessageA(Wnd(), Msg(LB_GETITEMDATA, CB_GETITEMDATA), WPARAM(Index), 0);
  // CB_ERR has the same value as LB_ERR, -1, so this one test covers both kinds of window.
  if (r == LB_ERR) throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
  return reinterpret_cast<TObject*>(r);
}

void TWinItemStrings::PutObject(int Index, TObject* AObject) {
  SendMessageA(Wnd(), Msg(LB_SETITEMDATA, CB_SETITEMDATA), WPARAM(Index), reinterpret_cast<LPARAM>(AObject));
}

// The window puts the string at Index even if the list is sorted; to get the sorted position, use
// Add.
void TWinItemStrings::Insert(int Index, const AnsiString& S) {
  if (SendMessageA(Wnd(), Msg(LB_INSERTSTRING, CB_INSERTSTRING), WPARAM(Index), reinterpret_cast<LPARAM>(S.c_str())) <
      0)
    throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}

// Returns the index at which the string ended up. In a sorted list that is its place in the order
// and not the end, so the result is needed to attach an object to the right item.
int TWinItemStrings::Add(const AnsiString& S) {
  LRESULT r = SendMessageA(Wnd(), Msg(LB_ADDSTRING, CB_ADDSTRING), 0, reinterpret_cast<LPARAM>(S.c_str()));
  if (r < 0) throw EOutOfResources("Cannot add an item to the list");
  return int(r);
}

void TWinItemStrings::Delete(int Index) {
  if (SendMessageA(Wnd(), Msg(LB_DELETESTRING, CB_DELETESTRING), WPARAM(Index), 0) < 0)
    throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}

void TWinItemStrings::Clear() {
  if (!FCombo) {
    SendMessageA(Wnd(), LB_RESETCONTENT, 0, 0);
    return;
  }
  // a combo box keeps the text of its edit box when its list is cleared
  const AnsiString text = FControl->Text();
  SendMessageA(Wnd(), CB_RESETCONTENT, 0, 0);
  FControl->SetText(text);
}

// A start of -1 makes the window search the whole list from its first item. The whole string has
// to match, but upper and lower case are treated as equal. Returns -1 when nothing matches.
int TWinItemStrings::IndexOf(const AnsiString& S) const {
  LRESULT r = SendMessageA(Wnd(), Msg(LB_FINDSTRINGEXACT, CB_FINDSTRINGEXACT), WPARAM(-1),
                           reinterpret_cast<LPARAM>(S.c_str()));
  return r < 0 ? -1 : int(r);
}

// Turns painting off for a batch of changes. Turning it on again does not repaint what was changed
// in between, so a refresh follows. Without a window there is nothing to hold back.
void TWinItemStrings::SetUpdateState(bool Updating) {
  if (!FControl->HandleAllocated()) return;
  SendMessageA(Wnd(), WM_SETREDRAW, Updating ? FALSE : TRUE, 0);
  if (!Updating) FControl->Refresh();
}

namespace {
// Copies strings and object pointers out of a window that is about to go, since that window is
// where the items are kept. The objects themselves are not copied. An earlier saved copy is
// replaced.
void SaveItems(TStrings* from, std::unique_ptr<TStringList>& to) {
  to = std::make_unique<TStringList>();
  for (int i = 0; i < from->GetCount(); ++i) to->AddObject(from->Get(i), from->GetObject(i));
}
// Puts saved items into the new window and then drops the copy, so the same items are not added
// twice. Nothing happens when no copy was made. If adding fails, updating is ended before the
// exception goes on, because otherwise the list would stay without painting; the copy is kept in
// that case.
void RestoreItems(std::unique_ptr<TStringList>& from, TStrings* to) {
  if (!from) return;
  to->BeginUpdate();
  try {
    for (int i = 0; i < from->GetCount(); ++i) to->AddObject(from->Get(i), from->GetObject(i));
  } catch (...) {
    to->EndUpdate();
    throw;
  }
  to->EndUpdate();
  from.reset();
}
}  // namespace

// ---- TCustomListBox ----
TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TWinItemStrings>(this, false)),
      FCanvas(std::make_unique<TCanvas>()) {
  // The list window captures the mouse itself and tells of clicks and double
  // clicks by its selection and double-click notices: the control's own
  // click events would repeat them.
  SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks, csOpaque});
  SetBounds(Left(), Top(), 121, 97);
  SetTabStop(true);
  SetColor(TColor(0xFF000000 + COLOR_WINDOW));
  SetParentColor(false);
}

TCustomListBox::~TCustomListBox() = default;

// Turns the list's options into window styles. A virtual list holds no strings: LBS_NODATA
// requires a fixed owner-drawn list and does not go with LBS_HASSTRINGS or LBS_SORT, so both are
// left out for it.
void TCustomListBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, "LISTBOX");
  Params.Style |= WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | (IsVirtual() ? LBS_NODATA | LBS_OWNERDRAWFIXED : LBS_HASSTRINGS) |
                  (FSorted && !IsVirtual() ? LBS_SORT : 0) | (FIntegralHeight ? 0 : LBS_NOINTEGRALHEIGHT) |
                  (FMultiSelect ? (FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL) : 0) |
                  (FColumns > 0 ? LBS_MULTICOLUMN | WS_HSCROLL : 0) |
                  (FStyle == lbOwnerDrawFixed ? LBS_OWNERDRAWFIXED : 0) |
                  (FStyle == lbOwnerDrawVariable ? LBS_OWNERDRAWVARIABLE : 0) |
                  (FScrollWidth > 0 ? WS_HSCROLL : 0) | (FTabWidth > 0 ? LBS_USETABSTOPS : 0);
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
  // SetScrollWidth needs to know whether the live window can show a horizontal bar. The bit may
  // come from the columns as well as from the scroll width, so the finished style is tested.
  FMadeWithHScroll = (Params.Style & WS_HSCROLL) != 0;
}

// Completes a new window in a fixed order: measurements first, then the items, and the selection
// last, since an index can only be selected once its item exists.
void TCustomListBox::CreateWndDone() {
  if (FStyle != lbStandard) SendMessageA(Handle(), LB_SETITEMHEIGHT, 0, FItemHeight);
  // The width is shared evenly among the columns, so 121 pixels and 3 columns give 40 each. The
  // minimum of 1 covers more columns than pixels.
  if (FColumns > 0) SendMessageA(Handle(), LB_SETCOLUMNWIDTH, WPARAM(std::max(1, Width() / FColumns)), 0);
  // A single tab stop makes the window repeat that distance along the whole line.
  if (FTabWidth > 0) SendMessageA(Handle(), LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&FTabWidth));
  if (FScrollWidth > 0) SendMessageA(Handle(), LB_SETHORIZONTALEXTENT, WPARAM(FScrollWidth), 0);
  if (IsVirtual()) {
    SendMessageA(Handle(), LB_SETCOUNT, WPARAM(FCount), 0);
    FSaved.reset();  // items kept from a style that had them
  } else {
    RestoreItems(FSaved, FItems.get());
  }
  if (FSavedIndex >= 0) SetItemIndex(FSavedIndex);
  // The index is used up here, so a later window does not select it again unless DestroyWnd has
  // stored a new one.
  FSavedIndex = -1;
}

// Items and the current index live in the window, so they are read before the inherited call
// destroys it; CreateWndDone puts them back. A virtual list has no strings to save, as FCount is
// enough to set it up again.
void TCustomListBox::DestroyWnd() {
  if (HandleAllocated() && Count() > 0) {
    if (!IsVirtual()) SaveItems(FItems.get(), FSaved);
    FSavedIndex = ItemIndex();
  }
  TWinControl::DestroyWnd();
}

// The count is remembered even when the list is not virtual or has no window yet; CreateWndDone
// sends it once both hold. LB_SETCOUNT works only on a window made with LBS_NODATA.
void TCustomListBox::SetCount(int Value) {
  Value = std::max(0, Value);
  FCount = Value;
  if (IsVirtual() && HandleAllocated()) SendMessageA(Handle(), LB_SETCOUNT, WPARAM(Value), 0);
}

// Gives the text of an item for both kinds of list: from the window for a normal one, from OnData
// for a virtual one. An index out of range, or a virtual list without a handler, gives an empty
// text and no exception.
AnsiString TCustomListBox::ItemText(int Index) {
  if (!IsVirtual()) return Index >= 0 && Index < Count() ? FItems->Get(Index) : AnsiString();
  AnsiString Data;
  if (OnData && Index >= 0 && Index < FCount) OnData(this, Index, Data);
  return Data;
}

// -1 means "not found", which is also the answer when no handler is set.
int TCustomListBox::DoFindData(const AnsiString& Data) { return OnDataFind ? OnDataFind(this, Data) : -1; }

TObject* TCustomListBox::DoGetDataObject(int Index) {
  TObject* O = nullptr;
  if (OnDataObject) OnDataObject(this, Index, O);
  return O;
}

// In a multiple-selection list this is the item with the focus rectangle, which need not be
// selected; ask Selected for that. In a single-selection list it is the selected item, or -1.
int TCustomListBox::ItemIndex() {
  if (FMultiSelect) return int(SendMessageA(Handle(), LB_GETCARETINDEX, 0, 0));
  return int(SendMessageA(Handle(), LB_GETCURSEL, 0, 0));
}

// Follows the same split as ItemIndex: with multiple selection it moves the focus rectangle and
// leaves the selection alone. In a single-selection list -1 clears the selection. The window sends
// no LBN_SELCHANGE for this, so Click does not run.
void TCustomListBox::SetItemIndex(int Value) {
  if (FMultiSelect)
    SendMessageA(Handle(), LB_SETCARETINDEX, WPARAM(Value), 0);
  else
    SendMessageA(Handle(), LB_SETCURSEL, WPARAM(Value), 0);
}

bool TCustomListBox::Selected(int Index) {
  LRESULT r = SendMessageA(Handle(), LB_GETSEL, WPARAM(Index), 0);
  if (r < 0) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return r != 0;
}

// LB_SETSEL works only with multiple selection, so a single-selection list goes through the item
// index. There, clearing an item has an effect only if it is the selected one: with item 2
// selected, SetSelected(5, false) changes nothing and SetSelected(2, false) leaves no selection.
void TCustomListBox::SetSelected(int Index, bool Value) {
  if (FMultiSelect) {
    if (SendMessageA(Handle(), LB_SETSEL, Value, Index) < 0) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  } else if (Value) {
    SetItemIndex(Index);
  } else if (ItemIndex() == Index) {
    SetItemIndex(-1);
  }
}

int TCustomListBox::SelCount() {
  return FMultiSelect ? int(SendMessageA(Handle(), LB_GETSELCOUNT, 0, 0)) : (ItemIndex() >= 0 ? 1 : 0);
}
int TCustomListBox::TopIndex() { return int(SendMessageA(Handle(), LB_GETTOPINDEX, 0, 0)); }
void TCustomListBox::SetTopIndex(int Value) { SendMessageA(Handle(), LB_SETTOPINDEX, WPARAM(Value), 0); }

// Finds the item under a point in client coordinates by testing rectangles from the first visible
// item on. When no item is hit, the result is -1 if Existing is set, and otherwise the item count,
// which can serve as the position for adding at the end.
int TCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing) {
  int n = Count();
  for (int i = TopIndex(); i < n; ++i) {
    TRect r = ItemRect(i);
    if (Pos.x >= r.left && Pos.x < r.right && Pos.y >= r.top && Pos.y < r.bottom) return i;
    // Items that start below the visible area cannot contain a visible point, so a long list is
    // not searched to its end.
    if (r.top > ClientHeight()) break;
  }
  return Existing ? -1 : n;
}

TRect TCustomListBox::ItemRect(int Index) {
  RECT r{};
  // The index just past the last item is accepted without an exception, so callers can ask about
  // the position after the end; the rectangle starts out as zeros for that case.
  if (SendMessageA(Handle(), LB_GETITEMRECT, WPARAM(Index), reinterpret_cast<LPARAM>(&r)) < 0 && Index != Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return r;
}

// The height of a standard list comes from its window. In the owner-drawn styles, or before there
// is a window, the stored FItemHeight is the answer.
int TCustomListBox::ItemHeight() {
  if (HandleAllocated() && FStyle == lbStandard) return int(SendMessageA(Handle(), LB_GETITEMHEIGHT, 0, 0));
  return FItemHeight;
}

void TCustomListBox::SetItemHeight(int Value) {
  // Zero and negative heights are ignored and leave the old height in place.
  if (Value <= 0 || Value == FItemHeight) return;
  FItemHeight = Value;
  if (HandleAllocated() && FStyle != lbStandard) RecreateWnd();
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (FStyle == Value) return;
  // The style is stored first because CreateParams and CreateWndDone read it while the window is
  // made again. The other setters that call RecreateWnd keep the same order.
  FStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomListBox::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomListBox::SetExtendedSelect(bool Value) {
  if (FExtendedSelect == Value) return;
  FExtendedSelect = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomListBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (HandleAllocated()) RecreateWnd();  // the items come back in order
}

void TCustomListBox::SetColumns(int Value) {
  // A negative number of columns is ignored; 0 turns the multi-column layout off.
  if (FColumns == Value || Value < 0) return;
  FColumns = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomListBox::SetIntegralHeight(bool Value) {
  if (FIntegralHeight == Value) return;
  FIntegralHeight = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

// The window holds the current extent, so FScrollWidth is refreshed from it before it is returned.
// SetScrollWidth compares against this refreshed value.
int TCustomListBox::ScrollWidth() {
  if (HandleAllocated()) FScrollWidth = int(SendMessageA(Handle(), LB_GETHORIZONTALEXTENT, 0, 0));
  return FScrollWidth;
}

void TCustomListBox::SetScrollWidth(int Value) {
  Value = std::max(0, Value);
  if (ScrollWidth() == Value) return;
  // The horizontal bar is part of the window style: a window made without it
  // is made again for a positive width; one made with it keeps it and hides
  // the bar while the width is 0.
  const bool Recreate = Value > 0 && HandleAllocated() && !FMadeWithHScroll;
  // Stored before the window is made again, since CreateParams takes WS_HSCROLL from it and
  // CreateWndDone takes the extent.
  FScrollWidth = Value;
  if (!HandleAllocated()) return;
  if (Recreate)
    RecreateWnd();
  else
    SendMessageA(Handle(), LB_SETHORIZONTALEXTENT, WPARAM(Value), 0);
}

void TCustomListBox::SetTabWidth(int Value) {
  Value = std::max(0, Value);
  if (FTabWidth == Value) return;
  FTabWidth = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomListBox::CNCommand(TWMCommand& Message) {
  switch (SHORT(Message.NotifyCode())) {
    case LBN_SELCHANGE: Click(); break;
    case LBN_DBLCLK: DblClick(); break;
  }
}

// ---- TCustomComboBox ----
TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TWinItemStrings>(this, true)),
      FCanvas(std::make_unique<TCanvas>()) {
  SetBounds(Left(), Top(), 145, 21);
  SetTabStop(true);
  SetColor(TColor(0xFF000000 + COLOR_WINDOW));
  SetParentColor(false);
  // The box's own window procedure holds the capture while its list is
  // dropped down; releasing it when the button comes up would close the list.
  FControlStyle >> csCaptureMouse;
}

TCustomComboBox::~TCustomComboBox() = default;

void TCustomComboBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, "COMBOBOX");
  // Both owner-drawn styles fall into the last case and become drop-down lists without an edit
  // part. CBS_HASSTRINGS is added for them below so that the window still keeps the item texts,
  // which FItems reads back.
  DWORD kind = FStyle == csSimple ? CBS_SIMPLE : FStyle == csDropDown ? CBS_DROPDOWN : CBS_DROPDOWNLIST;
  Params.Style |= WS_TABSTOP | kind | CBS_AUTOHSCROLL | (FSorted ? CBS_SORT : 0) |
                  (FStyle == csOwnerDrawFixed ? CBS_OWNERDRAWFIXED | CBS_HASSTRINGS : 0) |
                  (FStyle == csOwnerDrawVariable ? CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS : 0);
}

// The item height goes in before the items, and the selection comes after them because its index
// needs existing items. A saved selection takes precedence over FText, as selecting an item also
// sets the text shown.
void TCustomComboBox::CreateWndDone() {
  if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable)
    SendMessageA(Handle(), CB_SETITEMHEIGHT, 0, FItemHeight);
  RestoreItems(FSaved, FItems.get());
  // The text set before the window existed (or kept by a recreation) goes
  // into the edit part; a list style shows only its selected item.
  if (FSavedIndex >= 0) SetItemIndex(FSavedIndex);
  else if (FStyle != csDropDownList && !FText.empty()) SetWindowTextA(Handle(), FText.c_str());
  FSavedIndex = -1;
}

// Works like the list box: the items and the selected index are saved while the window still
// exists, and CreateWndDone uses both up. An empty combo box has nothing to save.
void TCustomComboBox::DestroyWnd() {
  if (HandleAllocated() && FItems->GetCount() > 0) {
    SaveItems(FItems.get(), FSaved);
    FSavedIndex = ItemIndex();
  }
  TWinControl::DestroyWnd();
}

int TCustomComboBox::ItemIndex() { return int(SendMessageA(Handle(), CB_GETCURSEL, 0, 0)); }
// -1 clears the selection. The window sends no CBN_SELCHANGE for a change made by message, so
// Click, OnSelect and OnChange do not run.
void TCustomComboBox::SetItemIndex(int Value) { SendMessageA(Handle(), CB_SETCURSEL, WPARAM(Value), 0); }

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomComboBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (HandleAllocated()) RecreateWnd();
}

bool TCustomComboBox::DroppedDown() { return SendMessageA(Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0; }
void TCustomComboBox::SetDroppedDown(bool Value) { SendMessageA(Handle(), CB_SHOWDROPDOWN, Value, 0); }

void TCustomComboBox::CNCommand(TWMCommand& Message) {
  switch (SHORT(Message.NotifyCode())) {
    case CBN_DROPDOWN: {
      // the list shows DropDownCount items
      int n = std::max(1, std::min(FDropDownCount, std::max(1, FItems->GetCount())));
      int ih = int(SendMessageA(Handle(), CB_GETITEMHEIGHT, 0, 0));
      RECT wr;
      GetWindowRect(Handle(), &wr);
      // The height given to a combo box covers the box and its open list together, so the list's
      // part is added to the present height. For a box of 21 pixels and 3 items of 16, that is 21
      // + 48 + 2 = 71. SWP_NOMOVE makes the window ignore the zero position.
      SetWindowPos(Handle(), nullptr, 0, 0, wr.right - wr.left, (wr.bottom - wr.top) + n * ih + 2,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      if (OnDropDown) OnDropDown(this);
      break;
    }
    case CBN_CLOSEUP:
      if (OnCloseUp) OnCloseUp(this);
      break;
    case CBN_SELCHANGE:
      // A choice from the list raises three events in a fixed order: the click, OnSelect, then
      // OnChange. Typing in the edit part arrives as CBN_EDITCHANGE and raises OnChange alone.
      Click();
      if (OnSelect) OnSelect(this);
      if (OnChange) OnChange(this);
      break;
    case CBN_EDITCHANGE:
      if (OnChange) OnChange(this);
      break;
  }
}

void TCustomComboBox::SetItemHeight(int Value) {
  if (Value <= 0) return;
  FItemHeight = Value;
  // The height of an owner-drawn box can be changed on the live window; for the other styles the
  // value is just stored and has no effect on the window.
  if (HandleAllocated() && (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable))
    SendMessageA(Handle(), CB_SETITEMHEIGHT, 0, Value);
}

// ---- owner draw ----
TOwnerDrawState TOwnerDrawHelper::StateOf(UINT ItemState) {
  // ODS_* are the set's bits, except the combo box's edit flag (0x1000)
  TOwnerDrawState s = TOwnerDrawState::FromMask(ItemState & 0x3FF);
  if (ItemState & ODS_COMBOBOXEDIT) s << odComboBoxEdit;
  return s;
}

// Draws an item as plain text when there is no OnDrawItem handler. The background has to be filled
// while the brush is still solid; the brush is then cleared so that the text does not paint a
// background of its own. DT_NOPREFIX shows a '&' in an item as it is.
void TOwnerDrawHelper::DrawDefault(TCanvas* Canvas, const TRect& Rect, const AnsiString& Text,
                                   TOwnerDrawState State) {
  if (State.Contains(odSelected)) {
    Canvas->Brush()->SetColor(clHighlight);
    Canvas->Font()->SetColor(clHighlightText);
  }
  Canvas->FillRect(Rect);
  TRect r = Rect;
  // Indents the text 2 pixels, inside the filled area, so it does not touch the edge.
  r.left += 2;
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->TextRect(r, Text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

namespace {
// Runs Draw with Canvas bound to the item's DC, restoring the DC afterwards.
template <class F>
void WithItemCanvas(TCanvas* Canvas, TWinControl* Control, HDC DC, F&& Draw) {
  // The DC belongs to the window that asked for the drawing, so its state is saved first and
  // restored on both ways out. The canvas lets go of the DC before the restore and does not keep a
  // handle that is valid for one message only.
  int saved = SaveDC(DC);
  Canvas->SetHandle(DC);
  // Font and brush are loaded afresh for every item, so colours or a clear brush left by the
  // previous item do not carry over. The control's colour is set after the brush is assigned,
  // since assigning would replace it.
  Canvas->Font()->Assign(Control->Font());
  Canvas->Brush()->Assign(Control->Brush());
  Canvas->Brush()->SetColor(Control->Color());
  try {
    Draw();
  } catch (...) {
    Canvas->SetHandle(nullptr);
    RestoreDC(DC, saved);
    throw;
  }
  Canvas->SetHandle(nullptr);
  RestoreDC(DC, saved);
}
}  // namespace

// A handler replaces the default drawing completely, background included. The rectangle is passed
// by value, so a change made to it does not reach the caller.
void TCustomListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  TOwnerDrawHelper::DrawDefault(FCanvas.get(), Rect, ItemText(Index), State);
}

void TCustomListBox::MeasureItem(int Index, int& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

// Draws one item with the canvas bound to the DC from the message, then the focus rectangle on top
// of it. The rectangle is drawn here for items with a handler too, so a handler need not draw it.
// A result of 1 tells the window that the drawing is done.
void TCustomListBox::CNDrawItem(TMessage& Message) {
  auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
  if (!dis) return;
  TOwnerDrawState state = TOwnerDrawHelper::StateOf(dis->itemState);
  WithItemCanvas(FCanvas.get(), this, dis->hDC, [&] {
    // The item number arrives unsigned, with "no item" as the highest value; the cast turns that
    // into -1.
    int index = int(dis->itemID);
    // a selected item starts with the selection colours, as handlers expect
    if (index >= 0 && state.Contains(odSelected)) {
      FCanvas->Brush()->SetColor(clHighlight);
      FCanvas->Font()->SetColor(clHighlightText);
    }
    // an empty list still gets a focus rectangle drawn with item -1
    if (index >= 0) DrawItem(index, dis->rcItem, state);
    if (state.Contains(odFocused) && !state.Contains(odNoFocusRect)) FCanvas->DrawFocusRect(dis->rcItem);
  });
  Message.Result = 1;
}

// Answers the window's question about the item height. The height already in the message is used
// if it is positive, otherwise FItemHeight. OnMeasureItem is asked only in the variable style, and
// the result is at least 1.
void TCustomListBox::CNMeasureItem(TMessage& Message) {
  auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
  if (!mis) return;
  int h = int(mis->itemHeight) > 0 ? int(mis->itemHeight) : FItemHeight;
  if (FStyle == lbOwnerDrawVariable) MeasureItem(int(mis->itemID), h);
  mis->itemHeight = UINT(std::max(1, h));
  Message.Result = 1;
}

void TCustomComboBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  // In a virtual list ItemText would fetch the text from a handler, but a combo box has its
  // strings in the window, so they are read directly. An index outside the list draws an empty
  // text.
  TOwnerDrawHelper::DrawDefault(FCanvas.get(), Rect,
                                Index >= 0 && Index < FItems->GetCount() ? FItems->Get(Index) : "", State);
}

void TCustomComboBox::MeasureItem(int Index, int& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TCustomComboBox::CNDrawItem(TMessage& Message) {
  auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
  if (!dis) return;
  TOwnerDrawState state = TOwnerDrawHelper::StateOf(dis->itemState);
  WithItemCanvas(FCanvas.get(), this, dis->hDC, [&] {
    // An item number of -1 draws no item, though the focus rectangle below can still appear.
    // DrawDefault sets the selection colours itself; a handler here starts with the control's own
    // colours and gets the selection through the state.
    if (int(dis->itemID) >= 0) DrawItem(int(dis->itemID), dis->rcItem, state);
    if (state.Contains(odFocused) && !state.Contains(odNoFocusRect)) FCanvas->DrawFocusRect(dis->rcItem);
  });
  Message.Result = 1;
}

void TCustomComboBox::CNMeasureItem(TMessage& Message) {
  auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
  if (!mis) return;
  // Starts from FItemHeight and ignores the height in the message, unlike the list box. The
  // handler may change it in the variable style, and the lower limit of 1 holds there as well.
  int h = FItemHeight;
  if (FStyle == csOwnerDrawVariable) MeasureItem(int(mis->itemID), h);
  mis->itemHeight = UINT(std::max(1, h));
  Message.Result = 1;
}

// ---- TCustomLabel ----

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  TControlStyle cs = ControlStyle();
  cs << csSetCaption;
  SetControlStyle(cs);
  SetBounds(Left(), Top(), 65, 17);
  // The field is set directly and not through SetAutoSize, so the starting size of 65 by 17 stays
  // until a change of text, font or options calls AdjustBounds.
  FAutoSize = true;
}

// Paint and AdjustBounds both take their flags from here, so the text is measured in the same way
// as it is drawn. If they differed, an automatically sized label could cut off its text.
UINT TCustomLabel::TextFlags() const {
  UINT f = FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
  f |= FWordWrap ? DT_WORDBREAK : DT_SINGLELINE;
  if (!FShowAccelChar) f |= DT_NOPREFIX;
  return f | DT_EXPANDTABS;
}

void TCustomLabel::Paint() {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  TRect r = ClientRect();
  if (!FTransparent) {
    c->Brush()->SetColor(Color());
    c->FillRect(r);
  }
  c->Font()->Assign(Font());
  SelectObject(dc, c->Font()->Handle());
  AnsiString text = Caption();
  // A caption of a single "&" marks an accelerator without a letter, so there is nothing to draw.
  if (text.empty() || (FShowAccelChar && text == "&")) return;
  UINT flags = TextFlags();
  // DrawText can centre or bottom-align vertically only for single lines, so the text height is
  // measured on a copy of the rectangle and the top is moved down. With 40 pixels of height and 16
  // of text, the shift is 24 for tlBottom and 12 for centred text.
  if (FLayout != tlTop) {
    TRect calc = r;
    DrawTextA(dc, text.c_str(), int(text.size()), &calc, flags | DT_CALCRECT);
    int h = calc.bottom - calc.top;
    int dy = FLayout == tlBottom ? r.Height() - h : (r.Height() - h) / 2;
    r.top += dy;
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ResolveColor(COLORREF(Font()->Color())));
  pvstd::DrawLabel(dc, text, r, flags, Enabled());
}

// Fits the label to its caption. A memory DC is enough for measuring, so this works before the
// label is visible anywhere. Without automatic sizing the bounds stay as they are.
void TCustomLabel::AdjustBounds() {
  if (!FAutoSize) return;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  AnsiString text = Caption();
  // An empty caption is measured as a blank, so the label keeps the height of one line and does
  // not shrink to nothing.
  if (text.empty()) text = " ";
  // With word wrap the present width is the limit and the height grows with the lines; without it
  // the width starts at 0 and grows with the text.
  TRect r{0, 0, FWordWrap ? Width() : 0, 0};
  DrawTextA(dc, text.c_str(), int(text.size()), &r, TextFlags() | DT_CALCRECT);
  // The DC's original font is selected back first, since a DC should not be deleted while it still
  // holds the label's font.
  SelectObject(dc, old);
  DeleteDC(dc);
  int left = Left();
  // Keeps the edge the text is aligned to in place while the width changes. When a label of 65
  // pixels shrinks to 40, a right-justified one moves 25 to the right and a centred one moves 12.
  if (!FWordWrap && FAlignment == taRightJustify) left += Width() - r.right;
  if (!FWordWrap && FAlignment == taCenter) left += (Width() - r.right) / 2;
  SetBounds(left, Top(), r.right, r.bottom);
}

void TCustomLabel::SetAutoSize(bool Value) {
  TGraphicControl::SetAutoSize(Value);
  AdjustBounds();
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  // The alignment does not affect the size of the text, so a repaint is enough. Word wrap and the
  // accelerator markers do affect it, which is why those setters also call AdjustBounds.
  Invalidate();
}
void TCustomLabel::SetLayout(TTextLayout Value) {
  FLayout = Value;
  Invalidate();
}
void TCustomLabel::SetWordWrap(bool Value) {
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}
void TCustomLabel::SetTransparent(bool Value) {
  FTransparent = Value;
  Invalidate();
}
void TCustomLabel::SetShowAccelChar(bool Value) {
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

// The label does not own the linked control. It asks to be told when that control is freed, and
// ends the request to the previous one, so that Notification can clear the pointer in time.
void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // The linked control is going away; clearing the pointer keeps CMDialogChar from using a freed
  // object.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::CMTextChanged2(TMessage& Message) {
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::CMFontChanged3(TMessage& Message) {
  TGraphicControl::Dispatch(Message);
  AdjustBounds();
}

// A label cannot take the focus itself, so its accelerator letter passes the focus to the linked
// control. Nothing happens when the label is disabled, shows its '&' as plain text, or the linked
// control cannot take the focus.
void TCustomLabel::CMDialogChar(TMessage& Message) {
  if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(Word(Message.WParam), Caption()) &&
      FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    Message.Result = 1;
  }
}

// ---- TMemoStrings ----
AnsiString TMemoStrings::Get(int Index) const {
  LRESULT start = SendMessageA(Wnd(), EM_LINEINDEX, WPARAM(Index), 0);
  if (start < 0) return {};
  LRESULT len = SendMessageA(Wnd(), EM_LINELENGTH, WPARAM(start), 0);
  // EM_GETLINE expects the buffer size in the first WORD of the buffer itself, so even an empty or
  // one-character line gets 2 bytes. The WORD also limits a line to 65535 characters.
  std::string buf(std::max<std::size_t>(std::size_t(len), sizeof(WORD)), '\0');
  WORD size = WORD(std::min<LRESULT>(len, 0xFFFF));
  std::memcpy(buf.data(), &size, sizeof size);
  LRESULT n = SendMessageA(Wnd(), EM_GETLINE, WPARAM(Index), reinterpret_cast<LPARAM>(buf.data()));
  // The window does not end the copied line with a zero, so its return value is the length. For an
  // empty line the 2-byte buffer shrinks to nothing.
  buf.resize(std::size_t(std::max<LRESULT>(n, 0)));
  return buf;
}

// Counts lines as a string list does. For "a", line break, "b", line break, the window reports 3
// lines and the result is 2; an empty memo is reported as 1 line and gives 0.
int TMemoStrings::GetCount() const {
  int n = int(SendMessageA(Wnd(), EM_GETLINECOUNT, 0, 0));
  // an empty last line (text ending in a line break) is not a line of its own
  if (n > 0 && SendMessageA(Wnd(), EM_LINELENGTH, WPARAM(SendMessageA(Wnd(), EM_LINEINDEX, WPARAM(n - 1), 0)), 0) == 0)
    --n;
  return n;
}

void TMemoStrings::Insert(int Index, const AnsiString& S) {
  // The check comes first because EM_LINEINDEX takes -1 as the line with the caret and would not
  // report it as an error. An index equal to the count is allowed and adds at the end.
  if (Index < 0 || Index > GetCount()) throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
  LRESULT at = SendMessageA(Wnd(), EM_LINEINDEX, WPARAM(Index), 0);
  AnsiString line;
  if (at >= 0) {
    // The new line goes in front of the existing one and brings its own line break. The empty last
    // line after a final break also has a position, so adding to "a" plus a break takes this
    // branch.
    line = S + "\r\n";
  } else {  // after the last line
    at = GetWindowTextLengthA(Wnd());
    AnsiString text = FMemo->Text();
    // Without a final line break the new line has to start with one, or it would join the last
    // line: adding "b" to "a" inserts a break and then "b".
    line = (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) || text.empty() ? S + "\r\n"
                                                                                                 : "\r\n" + S;
  }
  // The caret is placed at the insertion point with nothing selected, so EM_REPLACESEL inserts
  // without removing text.
  SendMessageA(Wnd(), EM_SETSEL, WPARAM(at), LPARAM(at));
  SendMessageA(Wnd(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

void TMemoStrings::Delete(int Index) {
  LRESULT start = SendMessageA(Wnd(), EM_LINEINDEX, WPARAM(Index), 0);
  if (start < 0 || Index >= GetCount()) throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
  LRESULT next = SendMessageA(Wnd(), EM_LINEINDEX, WPARAM(Index + 1), 0);
  if (next < 0) next = GetWindowTextLengthA(Wnd());
  SendMessageA(Wnd(), EM_SETSEL, WPARAM(start), LPARAM(next));
  SendMessageA(Wnd(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
}

void TMemoStrings::Clear() { SetWindowTextA(Wnd(), ""); }

// Gets the whole text in one call, with the line breaks as the window holds them. The extra byte
// is for the terminating zero, which the resize removes.
AnsiString TMemoStrings::GetText() const {
  int n = GetWindowTextLengthA(Wnd());
  std::string s(std::size_t(n) + 1, '\0');
  GetWindowTextA(Wnd(), s.data(), n + 1);
  s.resize(std::size_t(n));
  return s;
}

// Accepts CR LF, a single LF and a single CR as line ends and writes each as CR LF, the form in
// which an edit window breaks lines.
void TMemoStrings::SetText(const AnsiString& Text) {
  // lines end in CR LF in the window
  AnsiString t;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    char ch = Text[i];
    // The pair is tested first and both characters are consumed; otherwise it would count as two
    // line ends and leave an empty line between the lines.
    if (ch == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
      t += "\r\n";
      ++i;
    } else if (ch == '\n' || ch == '\r') {
      t += "\r\n";
    } else {
      t += ch;
    }
  }
  SetWindowTextA(Wnd(), t.c_str());
}

// ---- TCustomMemo ----
TCustomMemo::TCustomMemo(TComponent* AOwner)
    : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  SetBounds(Left(), Top(), 185, 89);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // The inherited styles suit a single-line box. ES_AUTOHSCROLL turns off word wrapping in a
  // multi-line window, so it is removed here and added again below only when FWordWrap is false.
  Params.Style &= ~DWORD(ES_AUTOHSCROLL | ES_PASSWORD);
  Params.Style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN |
                  ((FScrollBars == ssVertical || FScrollBars == ssBoth) ? WS_VSCROLL : 0) |
                  ((FScrollBars == ssHorizontal || FScrollBars == ssBoth) ? WS_HSCROLL : 0) |
                  (FWordWrap ? 0 : ES_AUTOHSCROLL);
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  if (HandleAllocated()) RecreateWnd();
}

TPoint TCustomMemo::CaretPos() {
  DWORD a = 0, b = 0;
  SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  int line = int(SendMessageA(Handle(), EM_LINEFROMCHAR, WPARAM(b), 0));
  int col = int(b) - int(SendMessageA(Handle(), EM_LINEINDEX, WPARAM(line), 0));
  return TPoint{col, line};
}

void TCustomMemo::SetCaretPos(const TPoint& Value) {
  LRESULT start = SendMessageA(Handle(), EM_LINEINDEX, WPARAM(Value.y), 0);
  // A line past the end leaves the caret where it is. A negative column counts as 0.
  if (start < 0) return;
  int pos = int(start) + std::max(0, int(Value.x));
  SendMessageA(Handle(), EM_SETSEL, WPARAM(pos), LPARAM(pos));
}

// The inherited handling sees the key first. Setting it to 0 then discards it, so an unwanted
// Enter or Tab does not reach the text.
void TCustomMemo::KeyPress(char& Key) {
  TCustomEdit::KeyPress(Key);
  if ((Key == '\r' && !FWantReturns) || (Key == '\t' && !FWantTabs)) Key = 0;
}

// Tells the dialog keyboard handling which keys the memo wants. The window's own answer claims
// these keys by itself, so both bits are cleared and then set again from FWantTabs and
// FWantReturns; without this, Enter could not reach the default button.
void TCustomMemo::WMGetDlgCode(TMessage& Message) {
  TCustomEdit::Dispatch(Message);
  Message.Result = (Message.Result & ~LRESULT(DLGC_WANTALLKEYS | DLGC_WANTTAB)) | (FWantTabs ? DLGC_WANTTAB : 0);
  if (FWantReturns) Message.Result |= DLGC_WANTALLKEYS;
}

// ---- TCustomStaticText ----
TCustomStaticText::TCustomStaticText(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle cs = ControlStyle();
  // csOpaque fits because Paint fills the whole client area, so nothing behind the control shows
  // through.
  cs << csSetCaption << csOpaque;
  SetControlStyle(cs);
  SetBounds(Left(), Top(), 65, 17);
  FAutoSize = true;
  SetColor(clBtnFace);
}

void TCustomStaticText::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  HDC dc = c->Handle();
  if (FBorderStyle == sbsSingle) {
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(r);
  } else if (FBorderStyle == sbsSunken) {
    RECT e = r;
    DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
  }
  // Both border kinds are one pixel wide, so the text area loses one pixel on each side.
  // AdjustBounds adds the matching 2 pixels to the width and height; the two have to change
  // together.
  if (FBorderStyle != sbsNone) r = TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  AnsiString text = Caption();
  if (text.empty()) return;
  c->Font()->Assign(Font());
  SelectObject(dc, c->Font()->Handle());
  UINT flags = (FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT) |
               DT_SINGLELINE | DT_EXPANDTABS | (FShowAccelChar ? 0 : DT_NOPREFIX);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ResolveColor(COLORREF(Font()->Color())));
  pvstd::DrawLabel(dc, text, r, flags, Enabled());
}

// Sizes the control like a label, but for a single line and with its left edge fixed. An empty
// caption keeps the height of one line.
void TCustomStaticText::AdjustBounds() {
  if (!FAutoSize) return;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  AnsiString text = Caption();
  if (text.empty()) text = " ";
  RECT r{0, 0, 0, 0};
  DrawTextA(dc, text.c_str(), int(text.size()), &r,
            DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT | (FShowAccelChar ? 0 : DT_NOPREFIX));
  SelectObject(dc, old);
  DeleteDC(dc);
  // With a border, a text of 40 by 13 pixels gives a control of 42 by 15.
  int border = FBorderStyle == sbsNone ? 0 : 2;
  SetBounds(Left(), Top(), r.right + border, r.bottom + border);
}

void TCustomStaticText::SetAutoSize(bool Value) {
  TCustomControl::SetAutoSize(Value);
  AdjustBounds();
}
void TCustomStaticText::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}
void TCustomStaticText::SetBorderStyle(TStaticBorderStyle Value) {
  FBorderStyle = Value;
  AdjustBounds();
  Invalidate();
}
void TCustomStaticText::SetShowAccelChar(bool Value) {
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}
void TCustomStaticText::SetFocusControl(TWinControl* Value) {
  // Uses the same arrangement as a label's linked control: the old request for notice is ended, a
  // new one is made, and Notification clears the pointer.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}
void TCustomStaticText::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}
void TCustomStaticText::CMTextChanged3(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  AdjustBounds();
  Invalidate();
}
void TCustomStaticText::CMFontChanged4(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  AdjustBounds();
}
// Passes the focus to the linked control for the accelerator letter, under the same conditions as
// a label.
void TCustomStaticText::CMDialogChar2(TMessage& Message) {
  if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(Word(Message.WParam), Caption()) &&
      FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    Message.Result = 1;
  }
}

// ---- registration ----

namespace {
// Names of the inherited properties and events shared by the windowed controls below.
// PublishControlProps takes them as one list separated by blanks, so each piece except the last
// ends with one.
constexpr const char* kWinCommon =
    "Align Anchors Color Constraints Ctl3D Cursor DragCursor DragKind DragMode Enabled Font ImeMode ImeName "
    "ParentColor ParentCtl3D ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible "
    "OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnKeyDown OnKeyPress "
    "OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDrag";
// Edit, list and combo boxes: a window-coloured field of their own that takes the focus.
constexpr TControlPropDefaults kFieldDefaults{.ParentColor = false, .TabStop = true};
}

void InitStdCtrlsProps() {
  // Registration takes place on the first call and later calls return at once. The flag is set
  // before the work starts, so a call made during registration does not start it again.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TButtonControl::StaticClass(), TButton::StaticClass(), TCustomCheckBox::StaticClass(),
                   TCheckBox::StaticClass(), TRadioButton::StaticClass(), TCustomGroupBox::StaticClass(),
                   TGroupBox::StaticClass(), TCustomEdit::StaticClass(), TEdit::StaticClass(),
                   TCustomListBox::StaticClass(), TListBox::StaticClass(), TCustomComboBox::StaticClass(),
                   TComboBox::StaticClass(), TCustomLabel::StaticClass(), TLabel::StaticClass(),
                   TCustomMemo::StaticClass(), TMemo::StaticClass(), TCustomStaticText::StaticClass(),
                   TStaticText::StaticClass()});
  RegisterProps<TButton>([](TPropBuilder<TButton>& p) {
    // The defaults declared here have to agree with what the constructors set, such as TabStop
    // true for a button. When a constructor changes, its entry here has to change as well.
    PublishControlProps(p, kWinCommon, {.TabStop = true});
    PublishControlProps(p, "Action BiDiMode Caption ParentBiDiMode");
    p.Prop("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
    p.Prop("Default", &TButton::Default, &TButton::SetDefault).Default(false);
    p.Prop("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(0);
    p.Prop("WordWrap", &TButton::WordWrap, &TButton::SetWordWrap).Default(false);
  });
  RegisterProps<TCustomCheckBox>([](TPropBuilder<TCustomCheckBox>& p) {
    PublishControlProps(p, kWinCommon, {.TabStop = true});
    PublishControlProps(p, "Action BiDiMode Caption ParentBiDiMode");
    p.Prop("AllowGrayed", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed).Default(false);
    p.Prop("State", &TCustomCheckBox::State, &TCustomCheckBox::SetState).Default(cbUnchecked);
    // Checked is State in another form; State is the one stored
    p.Prop("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked).Stored(false);
  });
  RegisterProps<TRadioButton>([](TPropBuilder<TRadioButton>& p) {
    // No TabStop default is given here, unlike for the check box: a radio button starts unchecked,
    // and its tab stop follows the check mark.
    PublishControlProps(p, kWinCommon);
    PublishControlProps(p, "Action BiDiMode Caption ParentBiDiMode");
    p.Prop("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment).Default(taRightJustify);
    p.Prop("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
    p.Prop("WordWrap", &TRadioButton::WordWrap, &TRadioButton::SetWordWrap).Default(false);
  });
  RegisterProps<TCustomGroupBox>([](TPropBuilder<TCustomGroupBox>& p) {
    PublishControlProps(p, kWinCommon);
    PublishControlProps(p, "BiDiMode Caption ParentBiDiMode OnResize");
  });
  RegisterProps<TCustomEdit>([](TPropBuilder<TCustomEdit>& p) {
    PublishControlProps(p, kWinCommon, kFieldDefaults);
    PublishControlProps(p, "AutoSize BiDiMode ParentBiDiMode Text");
    p.Prop("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(true);
    p.Prop("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase).Default(TEditCharCase::ecNormal);
    p.Prop("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection).Default(true);
    p.Prop("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle).Default(bsSingle);
    p.Prop("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
    p.Prop("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar).Default(0);
    p.Prop("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
    p.Field("OnChange", &TCustomEdit::OnChange);
  });
  RegisterProps<TCustomMemo>([](TPropBuilder<TCustomMemo>& p) {
    // a memo stores Lines, not Text
    p.Prop("Text", &TControl::Text, &TControl::SetText).Stored(false);
    p.Prop("Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines);
    p.Prop("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars).Default(ssNone);
    p.Prop("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns).Default(true);
    p.Prop("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs).Default(false);
    p.Prop("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(true);
  });
  RegisterProps<TCustomListBox>([](TPropBuilder<TCustomListBox>& p) {
    PublishControlProps(p, kWinCommon, kFieldDefaults);
    PublishControlProps(p, "BiDiMode ParentBiDiMode");
    p.Prop("Columns", &TCustomListBox::Columns, &TCustomListBox::SetColumns).Default(0);
    p.Prop("ExtendedSelect", &TCustomListBox::ExtendedSelect, &TCustomListBox::SetExtendedSelect).Default(true);
    p.Prop("IntegralHeight", &TCustomListBox::IntegralHeight, &TCustomListBox::SetIntegralHeight).Default(false);
    // a standard list box takes its item height from its font
    p.Prop("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight)
        .Default(16)
        .Stored([](TObject* o) { return static_cast<TCustomListBox*>(o)->Style() != lbStandard; });
    p.Prop("Items", &TCustomListBox::Items, &TCustomListBox::SetItems);
    p.Prop("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect).Default(false);
    p.Prop("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted).Default(false);
    p.Prop("BorderStyle", &TCustomListBox::BorderStyle, &TCustomListBox::SetBorderStyle).Default(bsSingle);
    p.Prop("ScrollWidth", &TCustomListBox::ScrollWidth, &TCustomListBox::SetScrollWidth).Default(0);
    p.Prop("TabWidth", &TCustomListBox::TabWidth, &TCustomListBox::SetTabWidth).Default(0);
    p.Prop("Style", &TCustomListBox::Style, &TCustomListBox::SetStyle).Default(lbStandard);
    p.Field("OnDrawItem", &TCustomListBox::OnDrawItem);
    p.Field("OnMeasureItem", &TCustomListBox::OnMeasureItem);
  });
  RegisterProps<TCustomComboBox>([](TPropBuilder<TCustomComboBox>& p) {
    PublishControlProps(p, kWinCommon, kFieldDefaults);
    PublishControlProps(p, "BiDiMode ParentBiDiMode Text");
    p.Prop("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount).Default(8);
    p.Prop("ItemHeight", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight).Default(16);
    p.Prop("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems);
    p.Prop("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted).Default(false);
    p.Prop("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle).Default(csDropDown);
    // the selection is applied once Items are read (they come first in a description)
    p.Prop("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex).Default(-1);
    p.Field("OnChange", &TCustomComboBox::OnChange);
    p.Field("OnSelect", &TCustomComboBox::OnSelect);
    p.Field("OnDropDown", &TCustomComboBox::OnDropDown);
    p.Field("OnCloseUp", &TCustomComboBox::OnCloseUp);
    p.Field("OnDrawItem", &TCustomComboBox::OnDrawItem);
    p.Field("OnMeasureItem", &TCustomComboBox::OnMeasureItem);
  });
  RegisterProps<TCustomLabel>([](TPropBuilder<TCustomLabel>& p) {
    PublishControlProps(p,
                        "Align Anchors AutoSize BiDiMode Caption Color Constraints Cursor DragCursor DragKind "
                        "DragMode Enabled Font ParentBiDiMode ParentColor ParentFont ParentShowHint PopupMenu "
                        "ShowHint Visible OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDrag "
                        "OnMouseDown OnMouseMove OnMouseUp OnStartDrag");
    // The getter comes from TControl but the setter is the label's own, so that switching the
    // property on also resizes the label. Static text does the same.
    p.Prop("AutoSize", &TControl::AutoSize, &TCustomLabel::SetAutoSize).Default(true);
    p.Prop("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment).Default(taLeftJustify);
    p.Prop("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
    p.Prop("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout).Default(tlTop);
    p.Prop("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar).Default(true);
    p.Prop("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent).Default(false);
    p.Prop("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(false);
  });
  RegisterProps<TCustomStaticText>([](TPropBuilder<TCustomStaticText>& p) {
    PublishControlProps(p, kWinCommon, {.Color = clBtnFace, .ParentColor = false});
    PublishControlProps(p, "BiDiMode Caption ParentBiDiMode");
    p.Prop("AutoSize", &TControl::AutoSize, &TCustomStaticText::SetAutoSize).Default(true);
    p.Prop("Alignment", &TCustomStaticText::Alignment, &TCustomStaticText::SetAlignment).Default(taLeftJustify);
    p.Prop("BorderStyle", &TCustomStaticText::BorderStyle, &TCustomStaticText::SetBorderStyle).Default(sbsNone);
    p.Prop("FocusControl", &TCustomStaticText::FocusControl, &TCustomStaticText::SetFocusControl);
    p.Prop("ShowAccelChar", &TCustomStaticText::ShowAccelChar, &TCustomStaticText::SetShowAccelChar).Default(true);
  });
}
