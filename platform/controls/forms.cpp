// Forms, data modules, the screen and the application.
#include "platform/controls/forms.h"
#include "platform/controls/formclose.h"
#include "platform/win/clipboardread.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <deque>
#include <exception>
#include <map>
#include <unistd.h>
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/files.h"
#include "platform/rtl/strings.h"

// Both globals stay null until InitForms runs and become null again in DoneForms. Code in this
// library that can run outside that span tests them before use.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {
// The queue is a local static, so it is built on first use and can be filled by code that runs
// before other globals are set up.
std::deque<TModalScriptStep>& ModalScript() {
  static std::deque<TModalScriptStep> q;
  return q;
}

TMessageBoxProc gMessageBoxProc = nullptr;

}  // namespace

// Steps are taken in the order they were pushed, one for each modal form that opens, and run by
// CMRunModalScript inside that form's own loop.
void PushModalScript(TModalScriptStep Step) { ModalScript().push_back(std::move(Step)); }
void ClearModalScript() { ModalScript().clear(); }
int PendingModalScriptSteps() { return int(ModalScript().size()); }

void SetMessageBoxProc(TMessageBoxProc Proc) { gMessageBoxProc = Proc; }

// The text is kept on the form itself, so code that only holds a form, such as a script step, can
// read what a message box says. A null form gives an empty string; the setter below needs a real
// one.
AnsiString PvMessageBoxText(const TCustomForm* Form) { return Form ? Form->FMessageBoxText : AnsiString(); }

void PvSetMessageBoxText(TCustomForm* Form, const AnsiString& Text) { Form->FMessageBoxText = Text; }

// ---------------------------------------------------------------------------
// the plain message box used until the dialogs library installs its own

namespace {
class TPlainMessageForm : public TForm {
 public:
  TPlainMessageForm(const AnsiString& Text, UINT Flags) : TForm(nullptr, 0), FText(Text), FFlags(Flags) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    OnKeyDown = TKeyEvent(this, &TPlainMessageForm::Key);
    // The text is measured at a width of 400 before the form has a window, on a memory device
    // context with the form's own font. DrawTextA then sets r to the room the wrapped text needs.
    TRect r{0, 0, 400, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font()->Handle());
    DrawTextA(dc, Text.c_str(), int(Text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    // The old font goes back into the device context before it is deleted, so the form's font is
    // not still selected in it.
    SelectObject(dc, old);
    DeleteDC(dc);
    // The extra 24 pixels are the 12-pixel margins that Paint leaves on each side; a change to one
    // needs the same change in the other. A short text still gets a client area 200 wide.
    SetClientSize(std::max<int>(r.right + 24, 200), r.bottom + 60);
    PvSetMessageBoxText(this, Text);
  }

  // The result of Enter (the default button) and of Escape (the cancel button; 0: none).
  int DefaultResult() const {
    // The three tables hold the answers of the first, second and third button, indexed by the
    // button set in the flags. A 0 means that the set has no such button.
    static const int first[] = {IDOK, IDOK, IDABORT, IDYES, IDYES, IDRETRY};
    static const int second[] = {0, IDCANCEL, IDRETRY, IDNO, IDNO, IDCANCEL};
    static const int third[] = {0, 0, IDIGNORE, IDCANCEL, 0, 0};
    UINT type = FFlags & MB_TYPEMASK;
    if (type > 5) type = 0;
    switch (FFlags & MB_DEFMASK) {
      // A default button the set does not have falls back to the first one. MB_YESNO with
      // MB_DEFBUTTON2 answers IDNO, while MB_OK with MB_DEFBUTTON2 answers IDOK.
      case MB_DEFBUTTON2: return second[type] ? second[type] : first[type];
      case MB_DEFBUTTON3: return third[type] ? third[type] : first[type];
      default: return first[type];
    }
  }
  // Gives 0 for the sets without a cancel answer, such as yes and no, and Key then ignores Escape
  // so that the user has to decide.
  int CancelResult() const {
    switch (FFlags & MB_TYPEMASK) {
      case MB_OK: return IDOK;
      case MB_OKCANCEL:
      case MB_YESNOCANCEL:
      case MB_RETRYCANCEL: return IDCANCEL;
      default: return 0;
    }
  }

 protected:
  void Paint() override {
    TRect r = ClientRect();
    r.left += 12;
    r.top += 12;
    r.right -= 12;
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->Font()->Assign(Font());
    Canvas()->TextRect(r, FText, DT_WORDBREAK | DT_NOPREFIX);
  }

 private:
  void Key(TObject*, Word& K, TShiftState) {
    if (K == VK_RETURN) SetModalResult(DefaultResult());
    else if (K == VK_ESCAPE && CancelResult()) SetModalResult(CancelResult());
  }
  AnsiString FText;
  UINT FFlags;
};

int PlainMessageBox(HWND, const AnsiString& Text, const AnsiString& Caption, UINT Flags) {
  // The form lives on the stack and is gone when the call returns. Its constructor uses the
  // overload that reads no form description, which also leaves the form ready to be shown at once.
  TPlainMessageForm f(Text, Flags);
  f.SetCaption(Caption);
  int r = f.ShowModal();
  return r;
}
}  // namespace

// The result is a usable procedure in any case: the installed one or the plain form. Callers can
// therefore call it without a test, and a procedure installed later takes effect at the next box.
TMessageBoxProc GetMessageBoxProc() { return gMessageBoxProc ? gMessageBoxProc : &PlainMessageBox; }

int MessageBoxA(HWND Owner, const char* Text, const char* Caption, UINT Flags) {
  // Null texts are turned into empty ones here, because the procedure takes string references and
  // building a string from a null pointer is not allowed.
  return GetMessageBoxProc()(Owner, Text ? Text : "", Caption ? Caption : "", Flags);
}

// ---------------------------------------------------------------------------
// TScrollingWinControl

// ---- TControlScrollBar ----

void TControlScrollBar::Assign(TPersistent* Source) {
  // The plain fields are copied directly and the two setters come last. SetRange brings the
  // window's bars up to date for all of them, and it has to come before SetPosition, which limits
  // the position to the range in force. As an explicit range, it also switches AutoScroll off for
  // the target control.
  if (auto* b = dynamic_cast<TControlScrollBar*>(Source)) {
    FIncrement = b->FIncrement;
    FTracking = b->FTracking;
    FVisible = b->FVisible;
    SetRange(b->FRange);
    SetPosition(b->FPosition);
    return;
  }
  TPersistent::Assign(Source);
}

void TControlScrollBar::SetIncrement(int Value) {
  if (Value < 1) throw EInvalidOperation("A scroll increment must be at least 1");
  FIncrement = Value;
}

int TControlScrollBar::ControlSize() const {
  TRect r = FControl->ClientRect();
  return FKind == sbHorizontal ? r.Width() : r.Height();
}

int TControlScrollBar::MaxPosition() const {
  // A bar that is not wanted has no positions to scroll to, so hiding it brings the contents back
  // to 0 at the next update. Otherwise a range of 500 in an area of 200 can scroll as far as 300.
  if (!FVisible) return 0;
  return std::max(0, FRange - ControlSize());
}

bool TControlScrollBar::IsScrollBarVisible() const { return FVisible && FRange > ControlSize(); }

void TControlScrollBar::SetPosition(int Value) {
  // While the control is being read the position is kept as given; the range
  // may not be known yet.
  bool loading = FControl->ComponentState().Contains(csLoading);
  int v = loading ? std::max(0, Value) : std::clamp(Value, 0, MaxPosition());
  // An unchanged position ends here, which lets UpdateScrollBars call this with the current value
  // merely to have the limits applied again.
  if (v == FPosition) return;
  int old = FPosition;
  FPosition = v;
  if (loading) return;
  // The children move against the bar: going from 10 to 30 scrolls them by -20. FPosition is
  // already the new value at this point, so code run by the move sees the state it leads to.
  if (FKind == sbHorizontal) FControl->ScrollBy(old - v, 0);
  else FControl->ScrollBy(0, old - v);
  if (FControl->HandleAllocated()) SetScrollPos(FControl->Handle(), FKind == sbHorizontal ? SB_HORZ : SB_VERT, v, TRUE);
}

void TControlScrollBar::DoSetRange(int Value) {
  FRange = std::max(0, Value);
  // Once a range has been set the flag stays on. Until then UpdateScrollBars and AdjustClientRect
  // skip their work, so a control that does not scroll pays nothing for its bars.
  FControl->FBarsUsed = FControl->FBarsUsed || FRange > 0;
}

void TControlScrollBar::SetRange(int Value) {
  if (Value < 0) throw EInvalidOperation("A scroll range cannot be negative");
  // A range given from outside ends the automatic one; CalcAutoRange would otherwise replace it at
  // the next alignment. Internal code that must keep AutoScroll calls DoSetRange instead.
  FControl->FAutoScroll = false;
  DoSetRange(Value);
  FControl->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  FControl->UpdateScrollBars();
}

// WM_HSCROLL / WM_VSCROLL of the window's own bar.
void TControlScrollBar::ScrollMessage(TMessage& Message) {
  int code = LOWORD(Message.WParam);
  int page = ControlSize();
  // The message carries 16 bits of the thumb position; longer ranges read the bar.
  auto thumb = [&]() {
    SCROLLINFO si;
    si.fMask = SIF_TRACKPOS;
    // The tracking position is read from the bar as a full int when the range passes 65535. A
    // thumb at 70000 would arrive in the message as 4464.
    if (FRange > 0xFFFF && FControl->HandleAllocated() &&
        GetScrollInfo(FControl->Handle(), FKind == sbHorizontal ? SB_HORZ : SB_VERT, &si))
      return si.nTrackPos;
    return int(HIWORD(Message.WParam));
  };
  switch (code) {
    // The cases add or subtract without checking the ends, since SetPosition limits the result to
    // 0 and MaxPosition.
    case SB_LINEUP: SetPosition(FPosition - FIncrement); break;
    case SB_LINEDOWN: SetPosition(FPosition + FIncrement); break;
    case SB_PAGEUP: SetPosition(FPosition - page); break;
    case SB_PAGEDOWN: SetPosition(FPosition + page); break;
    case SB_THUMBPOSITION: SetPosition(thumb()); break;
    case SB_THUMBTRACK:
      // Without tracking the contents stay put while the thumb is dragged and move once, when
      // SB_THUMBPOSITION reports that it was let go.
      if (FTracking) SetPosition(thumb());
      break;
    case SB_TOP: SetPosition(0); break;
    case SB_BOTTOM: SetPosition(MaxPosition()); break;
    default: break;
  }
  Message.Result = 0;
}

// ---- TScrollingWinControl ----

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner),
      FHorzScrollBar(new TControlScrollBar(this, sbHorizontal)),
      FVertScrollBar(new TControlScrollBar(this, sbVertical)) {}

TScrollingWinControl::~TScrollingWinControl() = default;

// Switching the automatic range off empties both ranges, and the update then returns the contents
// to position 0.
void TScrollingWinControl::SetAutoScroll(bool Value) {
  if (FAutoScroll == Value) return;
  FAutoScroll = Value;
  if (Value) {
    FBarsUsed = true;
    UpdateScrollBars();
  } else {
    FHorzScrollBar->DoSetRange(0);
    FVertScrollBar->DoSetRange(0);
    UpdateScrollBars();
  }
}

void TScrollingWinControl::CalcAutoRange() {
  if (!FAutoScroll || ComponentState().Contains(csLoading)) return;
  // The extent of the children in unscrolled coordinates. Controls aligned to
  // the far edge add their size; alClient controls follow the area and add nothing.
  int hx = 0, hMargin = 0, vy = 0, vMargin = 0;
  // A child's Left and Top already include the scrolling, so the position is added back. With the
  // bar at 40, a child at Left 10 and 100 wide reaches to 150, whatever the user has scrolled to.
  int hp = FHorzScrollBar->FPosition, vp = FVertScrollBar->FPosition;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    switch (c->Align()) {
      case alNone:
        // Only a child fixed to the near edge alone counts. One that is also anchored to the far
        // edge moves or grows with the area, and counting it would let the range feed on itself.
        if (c->Anchors() * TAnchors{akLeft, akRight} == TAnchors{akLeft}) hx = std::max(hx, hp + c->Left() + c->Width());
        if (c->Anchors() * TAnchors{akTop, akBottom} == TAnchors{akTop}) vy = std::max(vy, vp + c->Top() + c->Height());
        break;
      case alLeft: hx = std::max(hx, hp + c->Left() + c->Width()); break;
      case alRight: hMargin += c->Width(); break;
      case alTop: vy = std::max(vy, vp + c->Top() + c->Height()); break;
      case alBottom: vMargin += c->Height(); break;
      default: break;
    }
  }
  // Controls at the far edge need room beyond the others: children reaching to 300 and a
  // right-aligned panel of 80 give a range of 380.
  FHorzScrollBar->DoSetRange(hx + hMargin);
  FVertScrollBar->DoSetRange(vy + vMargin);
}

void TScrollingWinControl::UpdateScrollBars() {
  // The counter stops the method from entering itself, because showing or hiding a bar changes the
  // client size and the resulting WM_SIZE calls back into it. While the control is being read or
  // destroyed the ranges or the children are not in a usable state.
  if (FUpdatingScrollBars > 0 || !FBarsUsed || ComponentState().Contains(csLoading) ||
      ComponentState().Contains(csDestroying))
    return;
  ++FUpdatingScrollBars;
  try {
    CalcAutoRange();
    // Showing one bar narrows the client area and may make the other necessary:
    // settle until the client size stays put.
    for (int pass = 0; pass < 3; ++pass) {
      TRect before = ClientRect();
      for (TControlScrollBar* b : {FHorzScrollBar.get(), FVertScrollBar.get()}) {
        int size = b->ControlSize();
        if (HandleAllocated()) {
          SCROLLINFO si;
          si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
          si.nMin = 0;
          bool needed = b->FVisible && b->FRange > size;
          // The system's bar counts the last unit rather than the size, and its highest position
          // is nMax - nPage + 1. A range of 500 with an area of 200 gives 499 and 200, hence 300,
          // the same as MaxPosition. A bar that is not needed gets an empty range, which hides it.
          si.nMax = needed ? b->FRange - 1 : 0;
          si.nPage = needed ? UINT(size) : 0;
          si.nPos = needed ? std::min(b->FPosition, b->MaxPosition()) : 0;
          SetScrollInfo(Handle(), b->FKind == sbHorizontal ? SB_HORZ : SB_VERT, &si, TRUE);
        }
      }
      if (ClientRect() == before) break;
    }
    // The client area may have grown: pull the contents back within range.
    for (TControlScrollBar* b : {FHorzScrollBar.get(), FVertScrollBar.get()}) b->SetPosition(b->FPosition);
  } catch (...) {
    // The counter has to go down on this path too, or the control's bars would not be updated
    // again after one failure.
    --FUpdatingScrollBars;
    throw;
  }
  --FUpdatingScrollBars;
}

void TScrollingWinControl::AdjustClientRect(TRect& Rect) {
  // Aligned children are laid out over the whole scrolled area.
  TWinControl::AdjustClientRect(Rect);
  if (!FBarsUsed) return;
  int hp = FHorzScrollBar->FVisible ? FHorzScrollBar->FPosition : 0;
  int vp = FVertScrollBar->FVisible ? FVertScrollBar->FPosition : 0;
  int w = std::max(Rect.Width(), FHorzScrollBar->FVisible ? FHorzScrollBar->FRange : 0);
  int h = std::max(Rect.Height(), FVertScrollBar->FVisible ? FVertScrollBar->FRange : 0);
  // The rectangle starts left of and above the client area by the scrolled distance and spans at
  // least the range. An area 200 wide with a range of 500 at position 40 gives -40 to 460, so
  // aligned children keep their places in the contents while the view moves.
  Rect = {Rect.left - hp, Rect.top - vp, Rect.left - hp + w, Rect.top - vp + h};
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  // The ranges are worked out before the children are laid out and the bars afterwards, when the
  // final places are known. The level counter keeps a nested alignment from calculating again in
  // the middle of the outer one.
  if (FAutoRangeLevel == 0) {
    ++FAutoRangeLevel;
    CalcAutoRange();
    --FAutoRangeLevel;
  }
  TWinControl::AlignControls(AControl, Rect);
  UpdateScrollBars();
}

void TScrollingWinControl::CreateWnd() {
  TWinControl::CreateWnd();
  UpdateScrollBars();
}

void TScrollingWinControl::WMSize(TWMSize& Message) {
  TWinControl::WMSize(Message);
  UpdateScrollBars();
}

void TScrollingWinControl::WMHScroll(TMessage& Message) {
  // A zero LParam means the window's own bar. Otherwise it is the handle of a scroll bar control
  // inside the window, and the inherited handler deals with that message.
  if (Message.LParam == 0 && FBarsUsed) {
    FHorzScrollBar->ScrollMessage(Message);
    return;
  }
  TWinControl::WMHScroll(Message);
}

void TScrollingWinControl::WMVScroll(TMessage& Message) {
  if (Message.LParam == 0 && FBarsUsed) {
    FVertScrollBar->ScrollMessage(Message);
    return;
  }
  TWinControl::WMVScroll(Message);
}

bool TScrollingWinControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // The inherited handling goes first and may use up the wheel movement; the bars scroll only when
  // it did not.
  if (TWinControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // The vertical bar scrolls (the horizontal one with Shift, or when it is the only one).
  TControlScrollBar* b = FVertScrollBar.get();
  if (Shift.Contains(ssShift) || !b->IsScrollBarVisible()) b = FHorzScrollBar.get();
  if (!b->IsScrollBarVisible() || WheelDelta == 0) return false;
  int lines = Mouse ? Mouse->WheelScrollLines() : 3;
  // The system reports a negative count when the wheel is set to move by pages. That and zero are
  // treated as three lines.
  if (lines <= 0) lines = 3;
  // One notch of 120 with three lines and an increment of 8 moves 24 units. The product is formed
  // in 64 bits and divided last, so small steps lose little and large ones do not overflow.
  long long step = static_cast<long long>(WheelDelta) * lines * b->FIncrement / WHEEL_DELTA;
  // Fine wheels send a fraction of a notch, which can round to nothing; such a message still moves
  // one unit in its direction.
  if (step == 0) step = WheelDelta > 0 ? 1 : -1;
  b->SetPosition(int(std::clamp<long long>(b->FPosition - step, 0, b->MaxPosition())));
  return true;
}

void TScrollingWinControl::AutoScrollInView(TControl* AControl) {
  // Unlike ScrollInView, which works when it is called directly, this reaction to a focus change
  // applies only with AutoScroll on and after both controls have been read.
  if (FAutoScroll && AControl && !ComponentState().Contains(csLoading) && !AControl->ComponentState().Contains(csLoading))
    ScrollInView(AControl);
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
  // Only a control inside this one has bounds that can be put into its client coordinates.
  if (!AControl || AControl == this || !ContainsControl(AControl)) return;
  // The control's bounds in this control's client coordinates.
  TPoint o = AControl->ClientToParent({0, 0}, this);
  TRect r{o.x, o.y, o.x + AControl->Width(), o.y + AControl->Height()};
  TRect client = ClientRect();
  auto bring = [](TControlScrollBar* b, int lo, int hi, int size) {
    if (!b->IsScrollBarVisible()) return;
    // A control that starts at -15 moves the bar back by 15. One that ends at 230 in an area of
    // 200 moves it on by 30. A control already in full view moves nothing.
    if (lo < 0) b->SetPosition(b->Position() + lo);
    else if (hi > size) {
      // A control larger than the area shows its leading edge.
      if (hi - lo > size) hi = lo + size;
      b->SetPosition(b->Position() + hi - size);
    }
  };
  bring(FHorzScrollBar.get(), r.left, r.right, client.Width());
  bring(FVertScrollBar.get(), r.top, r.bottom, client.Height());
}

// ---------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner), FIcon(new TIcon), FCanvas(new TControlCanvas) {
  // The fields are set directly, not through their setters, as there is no window or parent yet
  // that would have to hear of the changes.
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FControlState << csCustomPaint;
  FVisible = false;
  FColor = clBtnFace;
  FParentColor = false;
  FParentFont = false;
  FBrush->SetColor(FColor);
  FWidth = 320;
  FHeight = 240;
  FLeft = 100;
  FTop = 100;
  FCanvas->SetControl(this);
  // While fsCreating is set, a request to show the form is only noted. AfterConstruction clears
  // the flag once the description has been read, or the constructor with the extra int clears it
  // at once.
  FFormState << fsCreating;
  AddGlobalRoot(this);
  if (Screen) Screen->AddForm(this);
  FIcon->OnChange = TNotifyEvent(this, &TCustomForm::IconChanged);
}

// Hands the form's Icon to its window whenever it changes.
void TCustomForm::IconChanged(TObject*) {
  // Without a window there is nobody to tell; CreateWnd calls this again when the window is made.
  if (HandleAllocated()) SendMessageA(FHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FIcon->Handle()));
}

namespace {
// The form that stays the application's active form while a pop-up control
// that belongs to no form has the activation (a drop-down tree, a calendar):
// such a window is no form of the application, so the form is neither
// deactivated for it nor activated again when the activation comes back.
// Kept by handle, so that a form freed meanwhile is never touched.
HWND gFormBehindPopup = nullptr;

bool IsFormlessPopup(HWND Window) {
  TWinControl* c = Window ? FindControl(Window) : nullptr;
  // Belongs to the application, since a control was found for the handle, but is neither inside
  // another control nor a form itself.
  return c && !c->Parent() && !dynamic_cast<TCustomForm*>(c);
}
}  // namespace

TCustomForm::TCustomForm(TComponent* AOwner, int) : TCustomForm(AOwner) {
  // Nothing to read: the form can be shown as soon as it exists.
  FCreateNew = true;
  FFormState >> fsCreating;
}

TCustomForm::~TCustomForm() {
  // The handle is forgotten here because the system may give the same value to a later window,
  // which would then pass for the form behind the pop-up.
  if (FHandle && gFormBehindPopup == FHandle) gFormBehindPopup = nullptr;
  FCanvas->FreeHandle();
  // an MDI child's window goes through its client here, while the form is still whole
  if (FFormStyle == fsMDIChild && FHandle) DestroyWindowHandle();
  if (Screen) Screen->RemoveForm(this);
  if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
  // The icon's event is cut before the members are destroyed, so a last change of the icon does
  // not call into a form that is half gone.
  FIcon->OnChange = TNotifyEvent();
  if (FMenu) FMenu->SetWindowHandle(nullptr);
  FActiveControl = nullptr;
  FFocusedControl = nullptr;
}

void TCustomForm::AfterConstruction() {
  TScrollingWinControl::AfterConstruction();
  try {
    // Only classes derived from TForm have a description to read, and for them a missing one is an
    // error. TForm and TCustomForm themselves, and forms made with the extra int, start empty.
    if (!FCreateNew && ClassType() != TForm::StaticClass() && ClassType() != TCustomForm::StaticClass()) {
      if (!InitInheritedComponent(this, TForm::StaticClass()))
        throw EResNotFound("Resource " + ClassName() + " not found");
    }
  } catch (...) {
    // The flag is cleared on failure as well, so the code that cleans up after the exception does
    // not find a form that still counts as being created.
    FFormState >> fsCreating;
    throw;
  }
  FFormState >> fsCreating;
  DoCreate();
  // An MDI child is shown as soon as it exists, whatever its description says about Visible.
  if (FFormStyle == fsMDIChild) FFormState << fsVisible;
  if (FFormState.Contains(fsVisible)) {
    FFormState >> fsVisible;
    // The setter acts on a change only, so the field is first put back to hidden. The flag set
    // while reading then becomes a real showing, after OnCreate has run.
    FVisible = false;
    SetVisible(true);
  }
}

void TCustomForm::BeforeDestruction() {
  // The flag makes sure that OnDestroy is raised once even if this method is entered again. An
  // exception from the handler is reported and not passed on, so the destruction goes on.
  if (!FDestroyedHandled) {
    FDestroyedHandled = true;
    try {
      DoDestroy();
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
  if (Screen) Screen->RemoveForm(this);
  TScrollingWinControl::BeforeDestruction();
}

// A failing OnCreate is reported through the application and the form is
// made all the same, so a window whose start-up work fails still opens.
void TCustomForm::DoCreate() {
  if (!OnCreate) return;
  try {
    OnCreate(this);
  } catch (...) {
    if (!Application) throw;
    Application->HandleException(this);
  }
}
void TCustomForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}
void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}
void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}
void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}
void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}
void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintWindow(HDC DC) {
  FCanvas->FreeHandle();
  FCanvas->Lock();
  // The canvas borrows the device context for the length of one paint. Both ways out take it back
  // and unlock, since the context is not the form's to keep.
  FCanvas->SetHandle(DC);
  try {
    Paint();
  } catch (...) {
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
    throw;
  }
  FCanvas->SetHandle(nullptr);
  FCanvas->Unlock();
}

void TCustomForm::Loaded() {
  TScrollingWinControl::Loaded();
  // The client size from a description is applied only now, when border, menu and style have been
  // read, because all of them change how much frame lies around it. A missing half, stored as 0,
  // keeps the current size.
  if (FClientWidth > 0 || FClientHeight > 0) {
    TRect c = ClientRect();
    int w = FClientWidth > 0 ? FClientWidth : c.right;
    int h = FClientHeight > 0 ? FClientHeight : c.bottom;
    // The stored values are cleared before the size is set, so that a later Loaded does not bring
    // the old description's size back.
    FClientWidth = FClientHeight = 0;
    SetClientSize(w, h);
  }
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollingWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The form only points at these components and does not own them through the fields. Clearing
  // each pointer when its component goes keeps later code from using a freed object.
  if (AComponent == FMenu) {
    FMenu = nullptr;
  }
  if (AComponent == FActiveControl) FActiveControl = nullptr;
  if (AComponent == FFocusedControl) FFocusedControl = nullptr;
  if (AComponent == FWindowMenu) FWindowMenu = nullptr;
}

void TCustomForm::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Components without a parent (menus, lists, timers) come first, then the controls.
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    if (!c->HasParent()) Proc(c);
  }
  TScrollingWinControl::GetChildren(Proc, Root);
}

void TCustomForm::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  // A top-level window and a child window are created with different styles, so the old window is
  // dropped and the base class makes a fitting one when it is needed.
  if (FHandle && !FParent && AParent) DestroyHandle();
  TScrollingWinControl::SetParent(AParent);
}

// -- style --

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (Value == FFormStyle) return;
  // A form that already has its window cannot become an MDI child, whose window must be created
  // inside the client. Other style changes are made by creating the window again.
  if (Value == fsMDIChild && FHandle && !ComponentState().Contains(csLoading)) {
    throw EInvalidOperation("Cannot change the style of a form that is shown");
  }
  FFormStyle = Value;
  if (FHandle) RecreateWnd();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  if (FHandle) RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (Value == FBorderIcons) return;
  FBorderIcons = Value;
  if (FHandle) RecreateWnd();
}

void TCustomForm::SetPosition(TPosition Value) { FPosition = Value; }

TWindowState TCustomForm::WindowState() const {
  if (FHandle) {
    if (IsIconic(FHandle)) return wsMinimized;
    if (IsZoomed(FHandle)) return wsMaximized;
    // A window that exists but is not shown yet reports neither state, so the stored value, the
    // one it will be shown with, is given instead.
    return FShowing ? wsNormal : FWindowState;
  }
  return FWindowState;
}

void TCustomForm::SetWindowState(TWindowState Value) {
  // The value is stored in any case; a form that is not showing uses it when it appears. The table
  // depends on the order normal, minimized, maximized of the enumeration, as does the one in
  // CMVisibleChanged3.
  FWindowState = Value;
  if (FHandle && FShowing) {
    static const int cmd[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
    ShowWindow(FHandle, cmd[Value]);
  }
}

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (FMenu == Value) return;
  if (FMenu) {
    // The old menu is taken off the window and told to forget this form before the new one is
    // attached. The notification asked for below is what lets Notification clear FMenu when the
    // menu is freed first.
    FMenu->SetWindowHandle(nullptr);
    FMenu->RemoveFreeNotification(this);
  }
  FMenu = Value;
  if (Value) {
    Value->FreeNotification(this);
    if (FHandle) Value->SetWindowHandle(FHandle);
  }
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  if (FParent) return;  // a form placed inside another control acts as a child
  if (FParentWindow) {
    // a form given a parent window is a child window of it, without a frame
    Params.Style &= ~DWORD(WS_TABSTOP);
    if (!FEnabled) Params.Style |= WS_DISABLED;
    Params.Style |= WS_CLIPCHILDREN;
    Params.WndParent = FParentWindow;
    Params.WindowClass.style = CS_DBLCLKS;
    return;
  }
  // The inherited styles are for a child control, so a top-level form starts again from nothing.
  // Each property read here takes effect only when the window is created, which is why their
  // setters recreate it.
  Params.Style = WS_CLIPCHILDREN;
  Params.ExStyle = 0;
  switch (FBorderStyle) {
    case bsNone: Params.Style |= WS_POPUP; break;
    case bsSingle:
    case bsToolWindow: Params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable:
    case bsSizeToolWin: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION;
      Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
  }
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) Params.ExStyle |= WS_EX_TOOLWINDOW;
  if (FBorderStyle != bsNone && FBorderIcons.Contains(biSystemMenu)) {
    Params.Style |= WS_SYSMENU;
    // Dialogs and tool windows get the close box only; the minimize and maximize icons are ignored
    // for them.
    if (FBorderStyle != bsDialog && FBorderStyle != bsToolWindow && FBorderStyle != bsSizeToolWin) {
      if (FBorderIcons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
      if (FBorderIcons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    }
  }
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  Params.WndParent = nullptr;
  if (FFormStyle == fsMDIChild) {
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    // An MDI child needs the main form's client window as its parent, so the main form must be an
    // MDI frame whose window already exists.
    if (!main || main->FFormStyle != fsMDIForm || !main->FClientHandle)
      throw EInvalidOperation("Cannot create form. No MDI forms are currently active");
    Params.Style |= WS_CHILD | WS_CLIPSIBLINGS;
    Params.Style &= ~DWORD(WS_POPUP);
    Params.ExStyle |= WS_EX_MDICHILD;
    Params.WndParent = main->FClientHandle;
    // the MDI client keeps the child's activation, maximized state and size
    Params.WindowClass.lpfnWndProc = DefMDIChildProcA;
  } else if (Application && Application->MainForm() && Application->MainForm() != this &&
             Application->MainForm()->HandleAllocated()) {
    // Secondary windows stay above the main form.
    Params.WndParent = Application->MainForm()->FHandle;
  } else if (FParentWindow) {
    Params.WndParent = FParentWindow;
  }
  Params.WindowClass.style = CS_DBLCLKS;
}

void TCustomForm::CreateWnd() {
  TScrollingWinControl::CreateWnd();
  // The client window that holds the MDI children is made once with the frame's window. Its first
  // size is the whole client area; AlignControls then fits it into what the aligned controls leave
  // free.
  if (FFormStyle == fsMDIForm && !FClientHandle) {
    RECT r;
    GetClientRect(FHandle, &r);
    FClientHandle = CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                    0, 0, r.right, r.bottom, FHandle, nullptr, nullptr, nullptr);
  }
  if (FMenu) FMenu->SetWindowHandle(FHandle);
  if (!FText.empty()) SetWindowTextA(FHandle, FText.c_str());
  if (!FIcon->Empty()) IconChanged(nullptr);
}

void TCustomForm::DestroyWindowHandle() {
  // an MDI child leaves through its client, which activates the next child first
  if (FFormStyle == fsMDIChild && FHandle)
    if (HWND client = GetParent(FHandle)) SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(FHandle), 0);
  // The MDI client is a child window and goes with the form's window, so only its handle has to be
  // forgotten. A window made later gets a new client because of this.
  FClientHandle = nullptr;
  TScrollingWinControl::DestroyWindowHandle();
}

TRect TCustomForm::ClientRect() {
  if (FHandle || !FMenu) return TScrollingWinControl::ClientRect();
  // Before the window exists: the menu bar it will get takes its line too, so
  // that a client size set now (a description's) holds once the bar is there.
  TCreateParams p;
  CreateParams(p);
  if (p.Style & WS_CHILD) return TScrollingWinControl::ClientRect();
  RECT nc{0, 0, 0, 0};
  // Adjusting an empty rectangle gives the frame alone. With borders of 4, a caption of 20 and a
  // menu line of 20, a form of 320 x 240 would get a client area of 312 x 192.
  AdjustWindowRectEx(&nc, p.Style, TRUE, p.ExStyle);
  return {0, 0, std::max(0, FWidth - nc.Width()), std::max(0, FHeight - nc.Height())};
}

void TCustomForm::AlignControls(TControl* AControl, TRect& Rect) {
  TScrollingWinControl::AlignControls(AControl, Rect);
  if (FClientHandle) SetWindowPos(FClientHandle, nullptr, Rect.left, Rect.top, std::max<int>(0, Rect.Width()),
                                  std::max<int>(0, Rect.Height()), SWP_NOZORDER | SWP_NOACTIVATE);
}

// -- showing --

void TCustomForm::PlaceForm() {
  if (FParent || FFormStyle == fsMDIChild) return;
  TRect work = Screen ? Screen->WorkAreaRect() : TRect{0, 0, 1920, 1080};
  auto center = [&](const TRect& area) {
    // The numbers are measured from the area's own corner, so centering on another form works as
    // well as on the screen. A form 320 wide over one at 100 that is 600 wide goes to 240.
    SetBounds(area.left + (area.Width() - FWidth) / 2, area.top + (area.Height() - FHeight) / 2, FWidth, FHeight);
  };
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter: center(work); break;
    case poMainFormCenter:
      if (Application && Application->MainForm() && Application->MainForm() != this) center(Application->MainForm()->BoundsRect());
      else center(work);
      break;
    case poOwnerFormCenter: {
      // Without a form as owner the main form is used, and without that the work area.
      auto* owner = dynamic_cast<TCustomForm*>(Owner());
      if (owner && owner != this) center(owner->BoundsRect());
      else if (Application && Application->MainForm() && Application->MainForm() != this) center(Application->MainForm()->BoundsRect());
      else center(work);
      break;
    }
    default: break;
  }
  // The position is reset so that a form hidden and shown again stays where the user moved it.
  FPosition = poDesigned;  // placed once
}

void TCustomForm::Show() {
  // SetVisible does nothing when the form is already visible, so the lines below bring such a form
  // to the front and activate it.
  SetVisible(true);
  if (FHandle && FShowing) {
    if (FFormStyle == fsMDIChild) {
      if (Application && Application->MainForm()) Application->MainForm()->ActivateMDIChild(this);
    } else {
      SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      SetActiveWindow(FHandle);
    }
  }
}

void TCustomForm::CMVisibleChanged3(TMessage& M) {
  // During creation a request to show the form becomes the fsVisible flag, and FVisible goes back
  // to false. AfterConstruction turns the flag into a showing when the form is complete.
  if (FFormState.Contains(fsCreating) || ComponentState().Contains(csLoading) ||
      FControlState.Contains(csReadingState)) {
    // Shown once construction is over.
    if (FVisible) FFormState << fsVisible;
    else FFormState >> fsVisible;
    FVisible = false;
    return;
  }
  // A form placed inside another control is shown and hidden like any child control, without the
  // steps for a window of its own.
  if (FParent) {
    TScrollingWinControl::CMVisibleChanged2(M);
    return;
  }
  if (FVisible) {
    if (!FHandle) CreateHandle();
    if (FShowing) return;
    // Set before the handlers run, so that a Show from within OnShow ends at the test above
    // instead of starting over. The catch below takes it back.
    FShowing = true;
    try {
      // The loop runs over a copy, as making the children's windows can change the list. OnShow
      // comes before PlaceForm, so a form that sets its size in the handler is centered with the
      // new size.
      for (TWinControl* c : std::vector<TWinControl*>(FWinControls)) c->UpdateShowing();
      Realign();
      DoShow();
      PlaceForm();
      static const int cmd[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
      ShowWindow(FHandle, cmd[FWindowState]);
      if (FFormStyle == fsMDIChild && Application && Application->MainForm())
        Application->MainForm()->ActivateMDIChild(this);
    } catch (...) {
      FShowing = false;
      throw;
    }
  } else {
    if (!FHandle || !FShowing) return;
    if (gFormBehindPopup == FHandle) LoseActivation();  // hidden while a pop-up of its own is active
    DoHide();
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    // Asked before the window is hidden, because ActiveMDIChild looks for the topmost child that
    // is showing. Afterwards that call finds the child to activate next.
    bool wasActiveChild = FFormStyle == fsMDIChild && main && main->ActiveMDIChild() == this;
    ShowWindow(FHandle, SW_HIDE);
    FShowing = false;
    if (wasActiveChild) {
      if (TCustomForm* next = main->ActiveMDIChild()) main->ActivateMDIChild(next);
    }
  }
}

void TCustomForm::CMShowingChanged2(TMessage& M) {
  // A top-level form has done this work in CMVisibleChanged3 already; only a form inside another
  // control needs the inherited handling.
  if (FParent) TScrollingWinControl::CMShowingChanged(M);
}

// Looks at the form's own state only, not at a parent's, and does not ask whether its window
// exists.
bool TCustomForm::CanFocus() { return FVisible && FEnabled; }

void TCustomForm::SetFocus() {
  if (!FVisible || !FEnabled) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (FFormStyle == fsMDIChild) {
    if (Application && Application->MainForm()) Application->MainForm()->ActivateMDIChild(this);
    return;
  }
  SetActiveWindow(Handle());
  // Activating the window may already have moved the focus; this puts it on the active control, or
  // on the form when there is none that can take it.
  if (FActiveControl && FActiveControl->CanFocus()) ::SetFocus(FActiveControl->Handle());
  else ::SetFocus(FHandle);
}

// -- closing --

namespace {
// Every control inside Parent, innermost first, until one refuses.
bool ControlsCloseQuery(TWinControl* Parent) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* c = Parent->Controls(i);
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (!ControlsCloseQuery(w)) return false;
    // A container is asked after its contents, so a panel sees what its controls have saved. A
    // refusal at any depth stops the walk, and the remaining controls are not asked.
    if (c->Perform(CM_FORMCLOSEQUERY, 0, 0) != 0) return false;
  }
  return true;
}
}  // namespace

bool TCustomForm::CloseQuery() {
  if (FFormStyle == fsMDIForm) {
    // In an MDI frame every child has to agree before the frame's own controls and handler are
    // asked. The first refusal ends it, though children asked earlier may have saved already.
    for (TCustomForm* c : MDIChildList())
      if (!c->CloseQuery()) return false;
  }
  // The controls save what they hold before the form's own handler decides.
  if (!ControlsCloseQuery(this)) return false;
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

void TCustomForm::Close() {
  // A modal form only notes the cancel here. Its loop sees the result and calls CloseModal, which
  // asks the question; asking here too would raise OnCloseQuery twice.
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  // An MDI child is minimized by default, or stays as it is when it has no minimize icon. It goes
  // away only if OnClose changes the action to caFree or caHide.
  if (FFormStyle == fsMDIChild) action = FBorderIcons.Contains(biMinimize) ? caMinimize : caNone;
  DoClose(action);
  if (action == caNone) return;
  // Closing the main form ends the program whichever action was chosen, except caNone, which has
  // already returned.
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
  }
}

void TCustomForm::Release() {
  // The message dies with the window, so a form freed meanwhile is never touched.
  PostMessageA(Handle(), CM_RELEASE, 0, 0);
}

// Runs from the message queue, after the handler that called Release has returned, so the form is
// not freed under code still working in it.
void TCustomForm::CMRelease(TMessage&) { Free(); }

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::WMQueryEndSession(TMessage& M) {
  bool can = false;
  try {
    // the controls (a grid's row in edit) and the form's own handler save now
    can = !ComponentState().Contains(csDesigning) && CloseQuery();
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
  // An exception leaves the answer at no: it is reported, and the session is asked to stay open
  // because something may not be saved.
  M.Result = can ? 1 : 0;
}

void TCustomForm::WMEndSession(TMessage& M) {
  if (!M.WParam || ComponentState().Contains(csDesigning)) return;  // the session goes on
  // The session ends whatever anybody answered: the form closes as it
  // would by its close box (the program ends after, so nothing is hidden or
  // freed), its MDI children first. Hidden forms other than the main form
  // were never open to the author and are left alone.
  if (FFormStyle == fsMDIForm)
    for (TCustomForm* c : MDIChildList()) c->CloseForSessionEnd();
  if (FShowing || (Application && Application->MainForm() == this)) CloseForSessionEnd();
}

void TCustomForm::CloseForSessionEnd() {
  // The action is handed to OnClose because the event needs one, but what comes back is not
  // carried out.
  TCloseAction action = FFormStyle == fsMDIChild ? caNone : caHide;
  try {
    DoClose(action);
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
}

void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  switch (action) {
    // Going back to mrNone is what keeps the modal loop running after a refusal. An allowed close
    // leaves the result as it was, and the loop ends with it.
    case caNone: FModalResult = mrNone; break;
    case caFree: Release(); break;
    default: break;
  }
}

namespace {
// The list holds just the windows this modal form has disabled. Ones that were disabled before, by
// an outer modal form or by the program, are not in it and stay disabled afterwards.
struct DisabledWindows {
  std::vector<HWND> list;
  HWND except = nullptr;
};
BOOL DisableProc(HWND h, LPARAM l) {
  auto* d = reinterpret_cast<DisabledWindows*>(l);
  // Windows that belong to no control of the library are passed over, and so are hint windows. The
  // modal form itself is the exception named in the structure.
  if (h != d->except && IsWindowVisible(h) && IsWindowEnabled(h) && FindControl(h) &&
      !dynamic_cast<THintWindow*>(FindControl(h))) {
    d->list.push_back(h);
    EnableWindow(h, FALSE);
  }
  return TRUE;
}
}  // namespace

int TCustomForm::ShowModal() {
  if (FVisible || !FEnabled || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
    throw EInvalidOperation("Cannot make a visible window modal");
  // Once the session ends (a termination signal, the display gone) the
  // windows have saved and gone and the program is to end: nobody would
  // answer, so the form is not shown and gets the cancel answer.
  if (PvSessionEnding()) return mrCancel;
  // A mouse capture, a drag or a hint left over from before would hold the input back from the new
  // form, so each is ended first.
  if (HWND cap = GetCapture()) {
    SendMessageA(cap, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
  }
  CancelDrag();
  if (Application) Application->CancelHint();
  HWND activeWindow = GetActiveWindow();
  FFormState << fsModal;
  if (Application) Application->FModalLevel++;
  // The window must exist before the others are disabled, since its handle is what tells
  // DisableProc to leave it alone.
  HandleNeeded();
  DisabledWindows disabled;
  disabled.except = FHandle;
  EnumWindows(&DisableProc, reinterpret_cast<LPARAM>(&disabled));
  // Undoes the preparations on every way out, exceptions included: the windows are enabled, the
  // former active window is activated again, and the modal state ends. Handles are tested first,
  // as windows may have gone while the form was open.
  struct Restore {
    TCustomForm* self;
    DisabledWindows& d;
    HWND active;
    ~Restore() {
      for (HWND h : d.list)
        if (IsWindow(h)) EnableWindow(h, TRUE);
      if (active && IsWindow(active)) SetActiveWindow(active);
      self->FFormState >> fsModal;
      if (Application) Application->FModalLevel--;
    }
  } restore{this, disabled, activeWindow};
  int result;
  {
    // This inner scope ends before Restore does its work, so the form is hidden first and the
    // other windows are enabled after. Exceptions are swallowed because a destructor may run while
    // another one is on its way.
    struct HideOnExit {
      TCustomForm* self;
      ~HideOnExit() {
        try {
          self->Hide();
        } catch (...) {
        }
      }
    } hide{this};
    Show();
    FModalResult = mrNone;
    // Posted and not sent, so the step runs from the loop below, when the form is up and its
    // result can be noticed.
    if (!ModalScript().empty()) PostMessageA(FHandle, CM_RUNMODALSCRIPT, 0, 0);
    SendMessageA(FHandle, CM_ACTIVATE, 0, 0);
    do {
      Application->HandleMessage();
      // When the program ends, the loop is left with cancel and without asking CloseQuery, so a
      // refusal cannot hold the program open.
      if (Application->Terminated()) FModalResult = mrCancel;
      else if (FModalResult != mrNone) CloseModal();
    } while (FModalResult == mrNone);
    result = FModalResult;
    SendMessageA(FHandle, CM_DEACTIVATE, 0, 0);
  }
  return result;
}

// -- activation and focus --

void TCustomForm::WndProc(TMessage& Message) {
  // The activation leaves the application: a form behind a pop-up is no longer active.
  if (Message.Msg == WM_ACTIVATEAPP && !Message.WParam) ReleaseFormBehindPopup(nullptr);
  if (Message.Msg == WM_SETFOCUS && FHandle) {
    TWinControl* target = nullptr;
    if (FFormStyle == fsMDIForm) target = ActiveMDIChild();
    else if (FActiveControl != this) target = FActiveControl;
    // Focusing a control that is being destroyed, or one inside such a parent, would call into an
    // object half taken apart; the form then keeps the focus itself.
    bool going = false;  // the target or a parent of it is being freed
    for (TWinControl* c = target; c && c != this; c = c->Parent())
      if (c->ComponentState().Contains(csDestroying)) going = true;
    if (target && !going && GetParentForm(target, false) == this && target->HandleAllocated() && target->CanFocus()) {
      ::SetFocus(target->Handle());
      return;
    }
  }
  TScrollingWinControl::WndProc(Message);
}

void TCustomForm::ReleaseFormBehindPopup(TCustomForm* Except) {
  const HWND held = gFormBehindPopup;
  if (!held || (Except && Except->FHandle == held)) return;
  // The handle is cleared before the form is told, so that a handler causing another activation
  // does not come through here for the same form again.
  gFormBehindPopup = nullptr;
  if (auto* f = dynamic_cast<TCustomForm*>(FindControl(held))) f->LoseActivation();
}

void TCustomForm::WMActivate(TMessage& M) {
  // The default handling comes first because it moves the focus to the window that last had it;
  // the code below then corrects that where needed.
  DefaultHandler(M);
  const bool active = LOWORD(M.WParam) != WA_INACTIVE;
  if (!active && FActive && FHandle && FFormStyle != fsMDIChild &&
      IsFormlessPopup(reinterpret_cast<HWND>(M.LParam))) {
    gFormBehindPopup = FHandle;
    return;
  }
  if (active && FHandle && gFormBehindPopup == FHandle) {
    gFormBehindPopup = nullptr;  // back from its pop-up: it never stopped being the active form
    return;
  }
  if (active) ReleaseFormBehindPopup(this);
  if (FFormStyle == fsMDIForm && active) {
    // The frame's activation goes on to its active child.
    if (TCustomForm* c = ActiveMDIChild()) {
      // The child is marked and told directly, since the MDI client sends nothing to its children
      // when only the frame's activation changes.
      c->FActive = true;
      c->Activate();
      if (c->FActiveControl && c->FActiveControl->CanFocus()) c->FocusActiveControlKeepingInner();
      if (Screen) Screen->SetActiveForm(c);
      return;
    }
  }
  if (!active) {
    LoseActivation();
    return;
  }
  // A second message for a form already active raises nothing, so OnActivate and OnDeactivate come
  // in pairs.
  if (FActive) return;
  FActive = true;
  if (Screen) Screen->SetActiveForm(this);
  Activate();
  // OnActivate may have closed the form's window, so the handle is tested again before the focus
  // is set.
  if (!FHandle) return;
  if (FActiveControl && FActiveControl->CanFocus() && !FActiveControl->ComponentState().Contains(csDestroying)) {
    FocusActiveControlKeepingInner();
  } else if (!FActiveControl) {
    // Without an active control, the first one that Tab would reach gets the focus; a form with
    // none takes it itself.
    TWinControl* first = FindNextControl(nullptr, true, true, false);
    if (first) first->SetFocus();
    else ::SetFocus(FHandle);
  }
}

void TCustomForm::LoseActivation() {
  if (FHandle && gFormBehindPopup == FHandle) gFormBehindPopup = nullptr;
  if (!FActive) return;
  // Cleared before the handler is called, so a message box opened in OnDeactivate does not lead
  // back here.
  FActive = false;
  Deactivate();
  if (FFormStyle == fsMDIForm)
    if (TCustomForm* c = ActiveMDIChild()) {
      c->FActive = false;
      c->Deactivate();
    }
}

// The default handling of an activation gave the focus back to the window
// that last had it; a window inside the active control (an editor it hosts)
// keeps it, anything else gives it to the active control.
void TCustomForm::FocusActiveControlKeepingInner() {
  const HWND focus = GetFocus();
  const HWND active = FActiveControl->Handle();
  if (!(focus && focus != active && IsChild(active, focus))) ::SetFocus(active);
}

// The MDI client activates a child (also the next one when the active child
// closes): the child's OnActivate and OnDeactivate follow.
void TCustomForm::WMMDIActivate(TMessage& M) {
  DefaultHandler(M);
  if (FFormStyle != fsMDIChild || !FHandle) return;
  // LParam names the child being activated, and both the old and the new one get the message. Each
  // compares it with its own handle to learn which of the two it is.
  const bool active = reinterpret_cast<HWND>(M.LParam) == FHandle;
  // ActivateMDIChild also sets FActive itself, so this test keeps the same change from raising the
  // events twice.
  if (active == FActive) return;
  FActive = active;
  if (active) {
    if (Screen) Screen->SetActiveForm(this);
    Activate();
  } else {
    Deactivate();
  }
}

void TCustomForm::CMActivate(TMessage&) {}
void TCustomForm::CMDeactivate(TMessage&) {}

void TCustomForm::WMMouseActivate(TMessage& M) {
  DefaultHandler(M);
  if (FFormStyle == fsMDIChild && Application && Application->MainForm())
    Application->MainForm()->ActivateMDIChild(this);
}

void TCustomForm::WMNCActivate(TMessage& M) { DefaultHandler(M); }
void TCustomForm::WMShowWindow(TMessage& M) { DefaultHandler(M); }

namespace {
// Whether Control may become the form's active control: it and every parent
// up to the form are shown and enabled. A form that is not shown (or not
// enabled) yet still records the control, to focus it once it is.
bool MayBecomeActive(TCustomForm* Form, TWinControl* Control) {
  if (Form->Visible() && Form->Enabled()) return Control->CanFocus();
  for (TControl* c = Control; c && c != Form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}
}  // namespace

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (Control == FActiveControl) {
    // The control is already the active one, but the keyboard focus may be elsewhere, so it is
    // only brought back.
    if (Control && FActive && FHandle && !Control->Focused() && Control->CanFocus()) ::SetFocus(Control->Handle());
    return;
  }
  // The form itself is never its own active control, not even in a
  // description; whether a described control can take the focus is only
  // known once the whole form exists.
  if (Control == this) throw EInvalidOperation("Invalid active control");
  if (Control && !ComponentState().Contains(csLoading)) {
    if (GetParentForm(Control) != this) throw EInvalidOperation("Invalid active control");
    if (!MayBecomeActive(this, Control)) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  }
  FActiveControl = Control;
  // The notification lets the form drop the pointer when the control is freed. The focus moves at
  // once only in an active form; an inactive one sets it when WMActivate runs.
  if (Control) Control->FreeNotification(this);
  if (!ComponentState().Contains(csLoading) && FActive && FHandle && Control && Control->CanFocus())
    ::SetFocus(Control->Handle());
}

void TCustomForm::FocusControl(TWinControl* Control) {
  // Remembered before the control is set. In an active form SetActiveControl has moved the focus
  // already; otherwise the window has to be activated first and the focus set afterwards.
  bool wasActive = FActive;
  SetActiveControl(Control);
  if (!wasActive && FVisible && FEnabled && FHandle) {
    if (FFormStyle == fsMDIChild) {
      if (Application && Application->MainForm()) Application->MainForm()->ActivateMDIChild(this);
    } else {
      SetActiveWindow(FHandle);
    }
    if (Control && Control->CanFocus()) ::SetFocus(Control->Handle());
  }
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  // SetFocusedControl may be in the middle of its exit round. Its list is reached through
  // FLeaving, and entries for the control being removed, or for anything inside it, become null so
  // that they are skipped.
  if (Removing && FLeaving)
    for (TWinControl*& p : *FLeaving)
      if (p && (p == Control || Control->ContainsControl(p))) p = nullptr;
  // The focused control becomes the parent of the one leaving, so a later focus change still tells
  // the containers that remain.
  if (Removing && FFocusedControl && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
  if (FActiveControl && Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
  // The screen must not keep a control that is going away.
  if (Removing && Screen && Screen->ActiveControl() && Control->ContainsControl(Screen->ActiveControl()))
    Screen->SetActiveControl(nullptr);
  // The form keeps the keyboard: a focus inside a control that leaves it
  // goes to the form itself before the control's windows go.
  if (Removing && FHandle && Control->HandleAllocated()) {
    const HWND Focus = GetFocus();
    if (Focus && (Focus == Control->Handle() || IsChild(Control->Handle(), Focus))) ::SetFocus(FHandle);
  }
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (ComponentState().Contains(csDestroying)) return false;
  // The form taking the focus itself does not change its active control, so the focus can go back
  // to that later.
  if (Control != this) FActiveControl = Control;
  if (Screen) Screen->SetActiveControl(Control);
  // Every call gets its own number, even one that finds nothing to change. A handler that moves
  // the focus raises the count, and the outer call sees that its number is out of date and stops.
  const unsigned focusing = ++FFocusCount;
  if (FFocusedControl == Control) return true;
  TWinControl* old = FFocusedControl;
  // Leave the controls that do not contain the new one, innermost first. A
  // handler may free one of them (leaving a grid's new record reloads what
  // held it): it is not told again, nor asked for its parent. Each stays the
  // focused control until its exit is over: a handler that takes the focus
  // back (an editor refusing what it holds) leaves the new control unentered,
  // so nothing tells it that it is left.
  std::vector<TWinControl*> leaving;
  for (TWinControl* p = old; p && p != this; p = p->Parent()) {
    // The walk ends at the first control that also holds the new one, as that one is not left.
    // From an edit in panel A to an edit in panel B, the first edit and then A are left.
    if (p == Control || p->ContainsControl(Control)) break;
    leaving.push_back(p);
  }
  // Then enter the controls that did not contain the old one, outermost
  // first (found now, while the old one is still there).
  std::vector<TWinControl*> chain;
  for (TWinControl* p = Control; p && p != this; p = p->Parent()) {
    if (old && (p == old || p->ContainsControl(old))) break;
    chain.push_back(p);
  }
  {
    // Exit handlers can cause another focus change with a list of its own. The outer list is kept
    // and put back by the guard, also after an exception.
    std::vector<TWinControl*>* const outer = FLeaving;
    FLeaving = &leaving;
    struct Restore {
      std::vector<TWinControl*>*& slot;
      std::vector<TWinControl*>* was;
      ~Restore() { slot = was; }
    } restore{FLeaving, outer};
    for (std::size_t i = 0; i < leaving.size(); ++i) {
      if (!leaving[i]) continue;
      FFocusedControl = leaving[i];
      leaving[i]->Perform(CM_EXIT, 0, 0);
      if (FFocusCount != focusing) return false;  // a handler moved the focus elsewhere
    }
  }
  FFocusedControl = Control;
  // The chain was gathered from the inside out and is walked backwards, so a panel is entered
  // before the edit in it.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    (*it)->Perform(CM_ENTER, 0, 0);
    // An enter handler may move the focus on or free the control, and then the rest of this change
    // no longer applies.
    if (FFocusCount != focusing || FFocusedControl != Control) return false;
  }
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
  // Scrolling containers bring the control into view, innermost first.
  if (Control && Control != this)
    for (TWinControl* p = Control->Parent(); p; p = p->Parent())
      if (auto* s = dynamic_cast<TScrollingWinControl*>(p)) s->AutoScrollInView(Control);
  return true;
}

// -- keys --

void TCustomForm::CMDialogKey2(TMessage& M) {
  // Keys with Alt held are left to the inherited handling. GetKeyState gives a negative value
  // while a key is down, so "not negative" means released.
  if (GetKeyState(VK_MENU) >= 0) {
    switch (M.WParam) {
      case VK_TAB:
        if (GetKeyState(VK_CONTROL) >= 0) {
          // The second argument is the direction: without Shift forward, with Shift back. Ctrl+Tab
          // does not come here and goes on to the inherited handler.
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          M.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (FActiveControl && FActiveControl->Parent()) {
          // Arrows move among the controls of the same parent, and the last argument lets them
          // reach controls that Tab skips, such as the other buttons of a radio group.
          FActiveControl->Parent()->SelectNext(FActiveControl, M.WParam == VK_RIGHT || M.WParam == VK_DOWN, false);
          M.Result = 1;
        }
        return;
      default: break;
    }
  }
  TScrollingWinControl::CMDialogKey(M);
}

void TCustomForm::WMNextDlgCtl(TMessage& M) {
  if (M.LParam) {
    // With a non-zero LParam, WParam is the handle of the control to focus. Otherwise it is a
    // direction: 0 goes to the next control and any other value to the previous one.
    if (M.WParam) ::SetFocus(reinterpret_cast<HWND>(M.WParam));
  } else {
    SelectNext(FActiveControl, M.WParam == 0, true);
  }
}

bool TCustomForm::IsShortCut(TWMKey& Message) {
  bool handled = false;
  // The form's own event is asked first, then its menu, then the active MDI child and last the
  // action lists. The first that takes the key ends the search, so a shortcut used twice goes to
  // the earlier one.
  if (OnShortCut) OnShortCut(Message, handled);
  if (handled) return true;
  if (FMenu && FMenu->IsShortCut(Message)) return true;
  if (FFormStyle == fsMDIForm)
    if (TCustomForm* c = ActiveMDIChild())
      if (c->IsShortCut(Message)) return true;
  TShortCut sc = ShortCutFromMessage(Message);
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* l = dynamic_cast<TCustomActionList*>(Components(i)))
      if (l->IsShortCut(sc)) return true;
  return false;
}

void TCustomForm::UpdateActions() {
  if (ComponentState().Contains(csDesigning) || ComponentState().Contains(csDestroying)) return;
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    if (auto* l = dynamic_cast<TCustomActionList*>(c)) {
      l->UpdateActions();
    } else if (auto* m = dynamic_cast<TMenu*>(c)) {
      // Menu items nest to any depth, so the function calls itself; it is a std::function because
      // a lambda held by auto cannot name itself.
      std::function<void(TMenuItem*)> walk = [&](TMenuItem* item) {
        for (int k = 0; k < item->Count(); ++k) {
          item->Items(k)->InitiateAction();
          walk(item->Items(k));
        }
      };
      walk(m->Items());
    }
  }
  std::function<void(TWinControl*)> walk = [&](TWinControl* w) {
    for (int k = 0; k < w->ControlCount(); ++k) {
      TControl* c = w->Controls(k);
      // A hidden control ends the walk for its whole subtree, which saves the update work for
      // pages nobody sees.
      if (!c->Visible()) continue;
      // The qualified name calls TControl's version directly and not an override in a derived
      // class.
      c->TControl::InitiateAction();
      if (auto* cw = dynamic_cast<TWinControl*>(c)) walk(cw);
    }
  };
  walk(this);
}

// -- window messages --

void TCustomForm::WMSysCommand(TMessage& M) {
  switch (M.WParam & 0xFFF0) {
    case SC_MINIMIZE:
      if (Application && Application->MainForm() == this) {
        DefaultHandler(M);
        return;
      }
      break;
    default: break;
  }
  DefaultHandler(M);
}

void TCustomForm::WMCommand2(TWMCommand& M) {
  // LParam is 0 for commands from a menu, with code 0, and from an accelerator, with code 1.
  // Commands from a control carry its handle and go to the inherited handler.
  if (M.LParam == 0 && M.NotifyCode() <= 1) {
    if (FMenu && FMenu->DispatchCommand(M.ItemID())) return;
    // Pop-up menus have no window to send their commands to the right place, so each one on the
    // form is asked whether the number is its own.
    for (int i = 0; i < ComponentCount(); ++i)
      if (auto* pm = dynamic_cast<TPopupMenu*>(Components(i)))
        if (pm->DispatchCommand(M.ItemID())) return;
  }
  TScrollingWinControl::WMCommand(M);
}

void TCustomForm::WMMenuMessage(TMessage& M) {
  // The menu gets the first chance at drawing and measuring messages, because owner-drawn menu
  // items and owner-drawn controls use the same ones.
  if (FMenu && FMenu->DispatchMenuMessage(M)) return;
  if (M.Msg == WM_DRAWITEM) TScrollingWinControl::WMDrawItem(M);
  else if (M.Msg == WM_MEASUREITEM) TScrollingWinControl::WMMeasureItem(M);
  else DefaultHandler(M);
}

void TCustomForm::WMSize2(TWMSize& M) {
  TScrollingWinControl::WMSize(M);
  // The application window is minimised and restored with its main form, and
  // is told so as the platform tells it.
  const bool wasMinimized = FWindowState == wsMinimized;
  if (Application && Application->MainForm() == this && Application->FHandle &&
      (M.SizeType() == SIZE_MINIMIZED) != wasMinimized)
    SendMessageA(Application->FHandle, WM_SIZE, M.SizeType(), 0);
  if (M.SizeType() == SIZE_MINIMIZED) FWindowState = wsMinimized;
  else if (M.SizeType() == SIZE_MAXIMIZED) FWindowState = wsMaximized;
  else if (M.SizeType() == SIZE_RESTORED) FWindowState = wsNormal;
}

void TCustomForm::WMGetMinMaxInfo(TMessage& M) {
  DefaultHandler(M);
  auto* mmi = reinterpret_cast<MINMAXINFO*>(M.LParam);
  if (!mmi) return;
  // A constraint of 0 means no limit, and the value the system filled in stays.
  if (Constraints()->MinWidth() > 0) mmi->ptMinTrackSize.x = Constraints()->MinWidth();
  if (Constraints()->MinHeight() > 0) mmi->ptMinTrackSize.y = Constraints()->MinHeight();
  if (Constraints()->MaxWidth() > 0) mmi->ptMaxTrackSize.x = Constraints()->MaxWidth();
  if (Constraints()->MaxHeight() > 0) mmi->ptMaxTrackSize.y = Constraints()->MaxHeight();
}

void TCustomForm::CMTextChanged2(TMessage& M) { TScrollingWinControl::CMTextChanged(M); }
void TCustomForm::CMMenuChanged(TMessage&) {}

// -- MDI --

std::vector<TCustomForm*> TCustomForm::MDIChildList() {
  std::vector<TCustomForm*> r;
  if (!FClientHandle) return r;
  // The system lists the windows from the top of the stacking order down, so the first entry is
  // the child on top. The list is made anew at each call; activating or closing a child changes
  // the order, and loops that do so should work on one copy.
  for (HWND h = GetWindow(FClientHandle, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    if (auto* f = dynamic_cast<TCustomForm*>(FindControl(h)))
      if (f->FFormStyle == fsMDIChild && !f->ComponentState().Contains(csDestroying)) r.push_back(f);
  return r;
}

int TCustomForm::MDIChildCount() { return int(MDIChildList().size()); }

// The index follows the stacking order, so the same number can mean another child after an
// activation.
TCustomForm* TCustomForm::MDIChildren(int Index) {
  auto l = MDIChildList();
  if (Index < 0 || Index >= int(l.size())) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return l[std::size_t(Index)];
}

TCustomForm* TCustomForm::ActiveMDIChild() {
  for (TCustomForm* f : MDIChildList())
    if (f->FShowing) return f;
  return nullptr;
}

void TCustomForm::ActivateMDIChild(TCustomForm* Child) {
  if (!Child || !Child->FHandle || !FClientHandle) return;
  TCustomForm* old = ActiveMDIChild();
  // Noted before the client is told, since WMMDIActivate sets FActive on the way and the later
  // tests need to know how things stood.
  const bool wasActive = Child->FActive;
  SetWindowPos(Child->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The client tells both children (WMMDIActivate); the focus moves below.
  SendMessageA(FClientHandle, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Child->FHandle), 0);
  // The handlers run by that message can close the child or the frame, so both handles are tested
  // again.
  if (!Child->FHandle || !FClientHandle) return;
  // Already active with the focus on one of its controls: nothing moves. (A
  // child the client activated by itself, when it took the focus on showing,
  // has heard of it but its controls have not.)
  const HWND focus = GetFocus();
  if (old == Child && wasActive && focus && IsChild(Child->FHandle, focus)) return;
  if (old && old != Child && old->FActive) {
    // Usually WMMDIActivate has done this already and FActive is false. The test covers a child
    // the client did not tell.
    old->FActive = false;
    old->Deactivate();
  }
  if (!Child->FActive) {
    Child->FActive = true;
    if (Screen) Screen->SetActiveForm(Child);
    Child->Activate();
  }
  if (!Child->FHandle) return;
  if (Child->FActiveControl && Child->FActiveControl->CanFocus()) ::SetFocus(Child->FActiveControl->Handle());
  else if (TWinControl* first = Child->FindNextControl(nullptr, true, true, false)) first->SetFocus();
  else ::SetFocus(Child->FHandle);
}

void TCustomForm::Cascade() {
  if (!FClientHandle) return;
  auto list = MDIChildList();  // top first
  std::vector<TCustomForm*> shown;
  // The list is walked from the bottom up, and each window is put on top in turn. The child that
  // was on top is placed last, so it stays on top.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)->FShowing && !IsIconic((*it)->FHandle)) shown.push_back(*it);
  if (shown.empty()) return;
  RECT cr;
  GetClientRect(FClientHandle, &cr);
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  int n = int(shown.size());
  // Three windows with a step of 25 in a client area of 800 x 600 get 750 x 550 at 0, 25 and 50,
  // so the last one ends at the edge. With many windows the size stops at half the area.
  int w = std::max<int>(cr.right - step * (n - 1), cr.right / 2);
  int h = std::max<int>(cr.bottom - step * (n - 1), cr.bottom / 2);
  for (int i = 0; i < n; ++i) {
    int off = step * i;
    // A window whose caption would fall too near the lower edge starts again at the top left
    // corner.
    if (off + step > cr.bottom - step) off = 0;
    // A maximized window is restored first, as it would not keep the place and size set below.
    if (IsZoomed(shown[std::size_t(i)]->FHandle)) ShowWindow(shown[std::size_t(i)]->FHandle, SW_RESTORE);
    SetWindowPos(shown[std::size_t(i)]->FHandle, HWND_TOP, off, off, w, h, SWP_NOACTIVATE);
  }
}

void TCustomForm::Tile() {
  if (!FClientHandle) return;
  auto list = MDIChildList();
  std::vector<TCustomForm*> shown;
  for (TCustomForm* f : list)
    if (f->FShowing && !IsIconic(f->FHandle)) shown.push_back(f);
  if (shown.empty()) return;
  RECT cr;
  GetClientRect(FClientHandle, &cr);
  int n = int(shown.size());
  // One row or column for up to three windows, a grid beyond.
  int lines = n <= 3 ? n : int(std::ceil(std::sqrt(double(n))));
  int across = (n + lines - 1) / lines;
  int k = 0;
  for (int line = 0; line < lines && k < n; ++line) {
    int inLine = std::min(across, n - k);
    // The last line takes all that are left, so each window gets a place.
    if (line == lines - 1) inLine = n - k;
    for (int j = 0; j < inLine; ++j, ++k) {
      TCustomForm* f = shown[std::size_t(k)];
      int x, y, w, h;
      if (FTileMode == tbHorizontal) {
        // Wide windows stacked from top to bottom.
        h = cr.bottom / lines;
        y = line * h;
        w = cr.right / inLine;
        x = j * w;
        // The division drops a remainder, which the last window of each direction takes up: a
        // height of 100 in three lines gives 33, 33 and 34.
        if (line == lines - 1) h = cr.bottom - y;
        if (j == inLine - 1) w = cr.right - x;
      } else {
        // Tall windows side by side.
        w = cr.right / lines;
        x = line * w;
        h = cr.bottom / inLine;
        y = j * h;
        if (line == lines - 1) w = cr.right - x;
        if (j == inLine - 1) h = cr.bottom - y;
      }
      if (IsZoomed(f->FHandle)) ShowWindow(f->FHandle, SW_RESTORE);
      SetWindowPos(f->FHandle, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

void TCustomForm::ArrangeIcons() {
  if (!FClientHandle) return;
  RECT cr;
  GetClientRect(FClientHandle, &cr);
  int iw = GetSystemMetrics(SM_CXMINIMIZED), ih = GetSystemMetrics(SM_CYMINIMIZED);
  // The metrics can be missing, and a size of 0 would put all the icons on one spot.
  if (iw <= 0) iw = 160;
  if (ih <= 0) ih = 24;
  int x = 0, y = cr.bottom - ih;
  auto list = MDIChildList();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    TCustomForm* f = *it;
    if (!f->FShowing || !IsIconic(f->FHandle)) continue;
    // Only the place is set; SWP_NOSIZE keeps the window's size, so iw and ih serve as the
    // spacing. The rows fill from the lower left corner to the right and then upwards.
    SetWindowPos(f->FHandle, nullptr, x, y, iw, ih, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    x += iw;
    if (x + iw > cr.right) {
      x = 0;
      y -= ih;
    }
  }
}

void TCustomForm::Next() {
  auto list = MDIChildList();
  std::vector<TCustomForm*> shown;
  for (TCustomForm* f : list)
    if (f->FShowing) shown.push_back(f);
  if (shown.size() < 2) return;
  // The active child goes to the back; the one below it becomes active.
  SetWindowPos(shown.front()->FHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The old child is told here, because once it is at the back ActivateMDIChild takes the next one
  // for the child active so far and would not deactivate this one. From A, B, C the order becomes
  // B, C, A.
  shown.front()->FActive = false;
  shown.front()->Deactivate();
  ActivateMDIChild(shown[1]);
}

void TCustomForm::Previous() {
  auto list = MDIChildList();
  std::vector<TCustomForm*> shown;
  for (TCustomForm* f : list)
    if (f->FShowing) shown.push_back(f);
  if (shown.size() < 2) return;
  // Fetches the bottom child to the top, which undoes Next: B, C, A becomes A, B, C.
  ActivateMDIChild(shown.back());
}

void TCustomForm::MergeMenu(bool) {}
void TCustomForm::UpdateWindowState() {}

// ---------------------------------------------------------------------------
// TDataModule

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner) {
  // A module is a root of its own like a form, but has no window. The screen keeps a list of
  // modules next to the one of forms, and the destructor takes the module out again.
  AddGlobalRoot(this);
  if (Screen) Screen->FDataModules.push_back(this);
}

TDataModule::TDataModule(TComponent* AOwner, int) : TDataModule(AOwner) { FCreateNew = true; }

TDataModule::~TDataModule() {
  if (Screen) {
    auto& v = Screen->FDataModules;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
}

void TDataModule::AfterConstruction() {
  TComponent::AfterConstruction();
  // As with forms, a derived class must have a description, while TDataModule itself and modules
  // made with the extra int read none. A failing OnCreate is reported and the module is kept,
  // unless there is no application to report it.
  if (!FCreateNew && ClassType() != TDataModule::StaticClass()) {
    if (!InitInheritedComponent(this, TDataModule::StaticClass()))
      throw EResNotFound("Resource " + ClassName() + " not found");
  }
  if (OnCreate) {
    try {
      OnCreate(this);
    } catch (...) {
      if (!Application) throw;
      Application->HandleException(this);
    }
  }
}

void TDataModule::BeforeDestruction() {
  if (!FDestroyed) {
    // Set before the handler runs, so OnDestroy is raised once even if this method is entered
    // again.
    FDestroyed = true;
    try {
      if (OnDestroy) OnDestroy(this);
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
  TComponent::BeforeDestruction();
}

void TDataModule::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (int i = 0; i < ComponentCount(); ++i)
    if (!Components(i)->HasParent()) Proc(Components(i));
}

// ---------------------------------------------------------------------------
// TScreen

TRect TMonitor::BoundsRect() const {
  MONITORINFO mi;
  GetMonitorInfoA(FHandle, &mi);
  return mi.rcMonitor;
}
TRect TMonitor::WorkareaRect() const {
  MONITORINFO mi;
  GetMonitorInfoA(FHandle, &mi);
  return mi.rcWork;
}

TScreen::TScreen(TComponent* AOwner)
    : TComponent(AOwner), FHintFont(new TFont), FMenuFont(new TFont), FIconFont(new TFont) {
  // The screen works with a single monitor object, the primary one; Monitors and the MonitorFrom
  // methods give out this object.
  FMonitor = std::make_unique<TMonitor>(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

TScreen::~TScreen() {
  // Only the shapes made by MakeOwnCursor are destroyed. Handles passed to SetCursors remain the
  // business of whoever made them.
  for (auto& c : FOwnCursors) DestroyCursor(c.second);
}

namespace {

// The class library's own cursor shapes, drawn on a 32 x 32 grid: '#' black,
// '.' white, anything else transparent.
const char* const kArrowRows[] = {
    "#",          "##",         "#.#",        "#..#",       "#...#",      "#....#",      "#.....#",
    "#......#",   "#.......#",  "#........#", "#.....#####", "#..#..#",   "#.# #..#",    "##  #..#",
    "#    #..#",  "     #..#",  "      ##",
};

// A small drawing board for cursors: shapes are put into the cells and Make turns them into the
// two bit planes the system wants. Put cuts off what passes the right or lower edge, while Box and
// Line check nothing and need coordinates from 0 to 31.
struct CursorGrid {
  char cell[32][32];
  CursorGrid() { std::memset(cell, ' ', sizeof cell); }
  void Put(int x, int y, const char* const* rows, int count) {
    for (int r = 0; r < count; ++r)
      for (int c = 0; rows[r][c]; ++c)
        if (rows[r][c] != ' ' && y + r < 32 && x + c < 32) cell[y + r][x + c] = rows[r][c];
  }
  // A white box with a black outline.
  void Box(int l, int t, int r, int b) {
    for (int y = t; y <= b; ++y)
      for (int x = l; x <= r; ++x) cell[y][x] = (y == t || y == b || x == l || x == r) ? '#' : '.';
  }
  void Line(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) cell[y][x] = '#';
  }
  HCURSOR Make(int hotX, int hotY) const {
    // The AND plane decides whether the screen shows through and the XOR plane adds white. Both
    // bits at their start values mean transparent; clearing the AND bit gives black, and setting
    // the XOR bit as well gives white.
    unsigned char andPlane[32 * 4], xorPlane[32 * 4];
    std::memset(andPlane, 0xFF, sizeof andPlane);
    std::memset(xorPlane, 0, sizeof xorPlane);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // The leftmost pixel is the highest bit of its byte, with four bytes to a row. Column 10
        // is bit 0x20 of the second byte.
        unsigned char bit = static_cast<unsigned char>(0x80 >> (x % 8));
        if (cell[y][x] == '#' || cell[y][x] == '.') andPlane[y * 4 + x / 8] &= static_cast<unsigned char>(~bit);
        if (cell[y][x] == '.') xorPlane[y * 4 + x / 8] |= bit;
      }
    return CreateCursor(nullptr, hotX, hotY, 32, 32, andPlane, xorPlane);
  }
};

HCURSOR MakeOwnCursor(int Index) {
  CursorGrid g;
  switch (Index) {
    case crDrag:  // the arrow carrying one item
      g.Put(0, 0, kArrowRows, int(std::size(kArrowRows)));
      g.Box(9, 15, 19, 23);
      return g.Make(0, 0);
    case crMultiDrag:  // the arrow carrying several items
      g.Put(0, 0, kArrowRows, int(std::size(kArrowRows)));
      // The box behind is drawn first and the nearer one over it, so the two look like a stack.
      g.Box(13, 13, 23, 21);
      g.Box(9, 17, 19, 25);
      return g.Make(0, 0);
    case crHSplit:  // two upright bars with arrows to the sides: moves a divider sideways
      g.Line(14, 6, 14, 25);
      g.Line(17, 6, 17, 25);
      for (int i = 0; i < 4; ++i) {
        // Each step draws an upright line one pixel further in and two pixels taller, from 2
        // pixels at the tip to 8, which makes an arrowhead. The second call mirrors it for the
        // other side.
        g.Line(7 + i, 15 - i, 7 + i, 16 + i);
        g.Line(24 - i, 15 - i, 24 - i, 16 + i);
      }
      g.Line(7, 15, 13, 16);
      g.Line(18, 15, 24, 16);
      return g.Make(15, 15);
    case crVSplit:  // the same turned upright: moves a divider up and down
      g.Line(6, 14, 25, 14);
      g.Line(6, 17, 25, 17);
      for (int i = 0; i < 4; ++i) {
        g.Line(15 - i, 7 + i, 16 + i, 7 + i);
        g.Line(15 - i, 24 - i, 16 + i, 24 - i);
      }
      g.Line(15, 7, 16, 13);
      g.Line(15, 18, 16, 24);
      return g.Make(15, 15);
    default:
      return nullptr;
  }
}

}  // namespace

void TScreen::AddForm(TCustomForm* F) {
  // A form is listed once, however often it is added.
  if (std::find(FForms.begin(), FForms.end(), F) == FForms.end()) FForms.push_back(F);
}

void TScreen::RemoveForm(TCustomForm* F) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), F), FForms.end());
  // RemoveForm runs both from BeforeDestruction and from the destructor; the second call finds
  // nothing and raises no event.
  if (FActiveForm == F) {
    FActiveForm = nullptr;
    if (OnActiveFormChange) OnActiveFormChange(this);
  }
  if (FActiveControl && GetParentForm(FActiveControl, false) == F) FActiveControl = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* F) {
  // The event is raised on a change only, after the field is set, so a handler reads the new form
  // from the screen.
  if (F == FActiveForm) return;
  FActiveForm = F;
  if (OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::SetActiveControl(TWinControl* C) {
  if (C == FActiveControl) return;
  FActiveControl = C;
  if (OnActiveControlChange) OnActiveControlChange(this);
}

TCustomForm* TScreen::Forms(int Index) const {
  if (Index < 0 || Index >= FormCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FForms[std::size_t(Index)];
}

TDataModule* TScreen::DataModules(int Index) const {
  if (Index < 0 || Index >= DataModuleCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FDataModules[std::size_t(Index)];
}

void TScreen::SetCursor(TCursor Value) {
  FCursor = Value;
  ::SetCursor(Cursors(Value == crDefault ? crArrow : Value));
}

HCURSOR TScreen::Cursors(int Index) const {
  // Cursors registered by the program come first, so it can replace a built-in shape by using its
  // number.
  for (const auto& c : FCursorList)
    if (c.first == Index) return c.second;
  if (Index == crDrag || Index == crMultiDrag || Index == crHSplit || Index == crVSplit) {
    for (const auto& c : FOwnCursors)
      if (c.first == Index) return c.second;
    if (HCURSOR h = MakeOwnCursor(Index)) {
      // A shape of the library is drawn on first use and kept, as each call would otherwise make a
      // new system object.
      FOwnCursors.emplace_back(Index, h);
      return h;
    }
  }
  LPCSTR id = IDC_ARROW;
  switch (Index) {
    case crNone: return nullptr;
    case crCross: id = IDC_CROSS; break;
    case crIBeam: id = IDC_IBEAM; break;
    case crSizeNESW: id = IDC_SIZENESW; break;
    case crSizeNS: id = IDC_SIZENS; break;
    case crSizeNWSE: id = IDC_SIZENWSE; break;
    case crSizeWE: id = IDC_SIZEWE; break;
    case crUpArrow: id = IDC_UPARROW; break;
    case crHourGlass: case crSQLWait: id = IDC_WAIT; break;
    case crNoDrop: case crNo: id = IDC_NO; break;
    case crHSplit: id = IDC_SIZEWE; break;  // when the shape cannot be made
    case crVSplit: id = IDC_SIZENS; break;
    case crAppStart: id = IDC_APPSTARTING; break;
    case crHelp: id = IDC_HELP; break;
    case crHandPoint: id = IDC_HAND; break;
    case crSizeAll: id = IDC_SIZEALL; break;
    // An unknown number gives the arrow, while crNone above gives no cursor at all.
    default: break;
  }
  return LoadCursorA(nullptr, id);
}

void TScreen::SetCursors(int Index, HCURSOR Handle) {
  for (auto& c : FCursorList)
    if (c.first == Index) {
      c.second = Handle;
      return;
    }
  FCursorList.emplace_back(Index, Handle);
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

TRect TScreen::WorkAreaRect() const {
  // The whole screen is filled in first, so that a failing query still leaves a usable rectangle.
  RECT r{0, 0, Width(), Height()};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

TStrings* TScreen::Fonts() {
  if (!FFonts) {
    FFonts = std::make_unique<TStringList>();
    // Sorting and the rule for duplicates have to be set before the first Add, since they act as
    // names come in. A fixed name that is also installed then appears once. The list is built on
    // first use and not refreshed later.
    FFonts->SetSorted(true);
    FFonts->Duplicates = dupIgnore;
    // The installed families, then the faces the drawing layer maps onto them
    // (宋体, 新宋体, 黑体 ...) and its built-in fixed font, which draw as well.
    for (const std::string& f : EnumFontFamilyNames()) FFonts->Add(f);
    for (const char* f : {"\xCB\xCE\xCC\xE5", "\xD0\xC2\xCB\xCE\xCC\xE5", "\xBA\xDA\xCC\xE5", "MS Sans Serif", "Tahoma", "Arial", "Courier New", "Fixedsys",
                          "Default", PV_FIXED_FONT_NAME})
      FFonts->Add(f);
  }
  return FFonts.get();
}

TMonitor* TScreen::Monitors(int Index) const {
  if (Index != 0) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FMonitor.get();
}

TMonitor* TScreen::MonitorFromPoint(const TPoint& Point, DWORD MonitorDefault) const {
  // The system's handle only tells whether there is a monitor for the place; the object returned
  // is the one the screen holds.
  return ::MonitorFromPoint(Point, MonitorDefault) ? FMonitor.get() : nullptr;
}
TMonitor* TScreen::MonitorFromWindow(HWND Handle, DWORD MonitorDefault) const {
  return ::MonitorFromWindow(Handle, MonitorDefault) ? FMonitor.get() : nullptr;
}
TMonitor* TScreen::MonitorFromRect(const TRect& Rect, DWORD MonitorDefault) const {
  return ::MonitorFromRect(&Rect, MonitorDefault) ? FMonitor.get() : nullptr;
}

// ---------------------------------------------------------------------------
// TApplication

namespace {
// What the application's loop does with a message it took: its own handling
// (OnMessage, hints, MDI keys, shortcuts) and else the window's; an exception
// is reported by the application. Set when an application is made.
void (*gHandleTaken)(TApplication*, MSG&) = nullptr;
}  // namespace

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  // One empty argument stands for the program's name until SetArgs is called, and ExeName then
  // asks the system for the path.
  FArgs.push_back("");
  gHandleTaken = [](TApplication* A, MSG& Msg) {
    try {
      bool handled = false;
      // The order gives the program's handler the first word, then hints, MDI keys and shortcuts.
      // Only a message none of them has taken is translated and dispatched.
      if (A->OnMessage) A->OnMessage(Msg, handled);
      if (!handled && !A->IsHintMsg(Msg) && !A->IsMDIMsg(Msg) && !A->IsKeyMsg(Msg)) {
        TranslateMessage(&Msg);
        DispatchMessageA(&Msg);
      }
    } catch (...) {
      // Caught for each single message, so one failing handler is reported and the loop goes on
      // with the next.
      A->HandleException(A);
    }
  };
  // keys and the mouse handled while another program's clipboard data comes
  // go the same way as the loop's
  pvwin::SetClipboardWaitHandler([](MSG& Msg) {
    if (Application) {
      gHandleTaken(Application, Msg);
    } else {
      TranslateMessage(&Msg);
      DispatchMessageA(&Msg);
    }
  });
}

TApplication::~TApplication() {
  CancelHint();
  delete FHintWindow;
  FHintWindow = nullptr;
  // Forms and modules go first, each told it is being destroyed.
  while (ComponentCount() > 0) Components(ComponentCount() - 1)->Free();
  if (FHandle) DeallocateHWnd(FHandle);
}

HWND TApplication::Handle() {
  // The application's window is made on first demand; it carries the hint timer and needs no form.
  if (!FHandle) FHandle = AllocateHWnd([this](TMessage& M) { WndProc(M); });
  return FHandle;
}

void TApplication::WndProc(TMessage& M) {
  if (M.Msg == WM_TIMER && M.WParam == 1) {
    HintTimerExpired();
    return;
  }
  M.Result = DefWindowProcA(FHandle, M.Msg, M.WParam, M.LParam);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    if (AComponent == FMainForm) FMainForm = nullptr;
    if (auto* c = dynamic_cast<TControl*>(AComponent)) ControlDestroyed(c);
  }
}

void TApplication::ControlDestroyed(TControl* Control) {
  // Each pointer that may name the control is checked on its own, as one control can play several
  // parts. For a hint's control the hint and the timer end too, so no timer goes off for a control
  // that is gone.
  if (FMainForm == Control) FMainForm = nullptr;
  if (FMouseControl == Control) FMouseControl = nullptr;
  if (FHintControl == Control) {
    FHintControl = nullptr;
    HideHint();
    StopHintTimer();
  }
  if (FHintWindow == Control) FHintWindow = nullptr;
}

AnsiString TApplication::ExeName() const {
  if (FArgs.size() > 0 && !FArgs[0].empty()) return ExpandFileName(FArgs[0]);
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  // readlink adds no closing zero, so the string is built from the length it returned. Failure
  // gives an empty name.
  return FromSysFileName(std::string(buf, std::size_t(n)));
}

void TApplication::SetArgs(int argc, const char* const* argv) {
  FArgs.clear();
  for (int i = 0; i < argc; ++i) FArgs.push_back(argv[i] ? FromSysFileName(argv[i]) : AnsiString());
  // FArgs keeps at least one entry, the program's name.
  if (FArgs.empty()) FArgs.push_back("");
}

AnsiString TApplication::ParamStr(int Index) const {
  if (Index == 0) return ExeName();
  if (Index < 0 || Index >= int(FArgs.size())) return "";
  return FArgs[std::size_t(Index)];
}

void TApplication::Run() {
  if (FMainForm && FShowMainForm) FMainForm->Show();
  while (!FTerminated) HandleMessage();
}

void TApplication::Terminate() {
  if (FTerminated) return;
  // Only a quit message is posted here. FTerminated becomes true when ProcessMessage takes it, so
  // messages already waiting are still handled first.
  PostQuitMessage(0);
}

void TApplication::ProcessMessages() {
  MSG msg;
  // Runs until the queue is empty and does not wait, so a long task can call it to keep the
  // windows alive.
  while (ProcessMessage(msg)) {
  }
}

void TApplication::HandleMessage() {
  MSG msg;
  // Takes one message, or does the idle work when there is none. Idle waits for the next message,
  // so the loops around this call do not spin.
  if (!ProcessMessage(msg)) Idle(msg);
}

bool TApplication::ProcessMessage(MSG& Msg) {
  if (!PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  gHandleTaken(this, Msg);
  return true;
}

void TApplication::Idle(const MSG&) {
  DoMouseIdle();
  bool done = true;
  try {
    DoIdle(done);
  } catch (...) {
    HandleException(this);
  }
  // An OnIdle handler that sets its argument to false is called again at once; otherwise the
  // program sleeps until a message comes. An exception leaves done as the handler last set it.
  if (done) WaitMessage();
}

void TApplication::DoIdle(bool& Done) {
  Done = true;
  if (OnIdle) OnIdle(this, Done);
  if (!Screen) return;
  // The loop runs over a copy, because an update handler may show or free forms and so change the
  // screen's list.
  for (TCustomForm* f : std::vector<TCustomForm*>(Screen->FForms))
    if (f->Visible() && !f->ComponentState().Contains(csDestroying)) f->UpdateActions();
}

bool TApplication::ExecuteAction(TBasicAction* Action) {
  bool handled = false;
  if (OnActionExecute) OnActionExecute(Action, handled);
  return handled;
}

bool TApplication::UpdateAction(TBasicAction* Action) {
  bool handled = false;
  if (OnActionUpdate) OnActionUpdate(Action, handled);
  return handled;
}

bool TApplication::IsShortCut(TWMKey& Message) {
  bool handled = false;
  if (OnShortCut) OnShortCut(Message, handled);
  if (handled) return true;
  // The main form's shortcuts work from other forms too, but not while it is disabled, which is
  // how a modal form keeps them out. When the main form is itself active it is not asked here.
  if (FMainForm && FMainForm->HandleAllocated() && IsWindowEnabled(FMainForm->Handle())) {
    TCustomForm* active = Screen ? Screen->ActiveForm() : nullptr;
    if (active != FMainForm) return FMainForm->IsShortCut(Message);
  }
  return false;
}

bool TApplication::IsKeyMsg(MSG& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  HWND wnd = GetCapture();
  if (!wnd) wnd = Msg.hwnd;
  TWinControl* c = nullptr;
  // The key may be aimed at a window inside a control, such as the edit of a combo box, so the
  // search goes up to the nearest window that has a control.
  for (HWND h = wnd; h && !c; h = GetParent(h)) c = FindControl(h);
  if (!c) return false;
  if (DragControl()) return false;
  // The control gets the key as a CN message before the window sees it. A non-zero answer means it
  // was used up as a shortcut or dialog key, and it is not dispatched.
  return c->Perform(CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

// Ctrl+F4 closes the active MDI child, Ctrl+F6 and Ctrl+Tab (with Shift:
// backwards) activate the next one, before the focused control sees the key.
bool TApplication::IsMDIMsg(MSG& Msg) {
  if (Msg.message != WM_KEYDOWN && Msg.message != WM_SYSKEYDOWN) return false;
  if (!FMainForm || FMainForm->FormStyle() != fsMDIForm || !(GetKeyState(VK_CONTROL) & 0x8000)) return false;
  TCustomForm* focused = Screen ? Screen->ActiveForm() : nullptr;
  if (!focused || focused->FormStyle() != fsMDIChild) return false;
  // the keys act on the child the frame's client has active, as the system's
  // MDI accelerators do
  TCustomForm* active = FMainForm->ActiveMDIChild();
  if (!active) return false;
  switch (Msg.wParam) {
    case VK_F4: active->Close(); return true;
    case VK_F6:
    case VK_TAB:
      if (GetKeyState(VK_SHIFT) & 0x8000)
        FMainForm->Previous();
      else
        FMainForm->Next();
      return true;
    default: return false;
  }
}

bool TApplication::IsHintMsg(MSG& Msg) {
  if (Msg.message == WM_MOUSEMOVE) {
    POINT p;
    GetCursorPos(&p);
    TControl* c = FindDragTarget(p, true);
    HintMouseMessage(c, Msg);
  }
  if (FHintWindow && FHintWindow->Showing() && FHintWindow->IsHintMsg(Msg)) CancelHint();
  // The message is only watched, not taken, so the result is false even when a hint was cancelled.
  return false;
}

namespace {
bool WantsHint(TControl* c) { return c && c->ShowHint() && !GetShortHint(c->Hint()).empty(); }
// The control whose hint belongs to the pointer over Control: Control itself,
// or, when it shows no hints, the nearest parent that does (the inner parts
// of a composite control show the hint of the control around them).
TControl* HintControlOf(TControl* c) {
  while (c && !c->ShowHint()) c = c->Parent();
  return c;
}
}  // namespace

void TApplication::SetHint(const AnsiString& Value) {
  if (Value == FHint) return;
  FHint = Value;
  if (OnHint) OnHint(this);
}

void TApplication::SetShowHint(bool Value) {
  if (Value == FShowHint) return;
  FShowHint = Value;
  if (!Value) CancelHint();
}

void TApplication::SetHintColor(TColor Value) {
  // The color is kept for hints to come and also given to a hint window that already exists.
  FHintColor = Value;
  if (FHintWindow) FHintWindow->SetColor(Value);
}

void TApplication::StartHintTimer(int Value) {
  // There is one timer for both waits, so the old one is stopped first. A pause below 1 is raised
  // to 1.
  StopHintTimer();
  SetTimer(Handle(), 1, UINT(std::max(Value, 1)), nullptr);
  FHintTimerRunning = true;
}

void TApplication::StopHintTimer() {
  if (FHintTimerRunning && FHandle) KillTimer(FHandle, 1);
  FHintTimerRunning = false;
}

void TApplication::HintMouseMessage(TControl* Control, MSG& Msg) {
  // The long hint goes out through OnHint even when pop-up hints are switched off, so a status
  // line keeps working.
  if (Control) SetHint(GetLongHint(Control->Hint()));
  if (!FShowHint) return;
  Control = HintControlOf(Control);
  POINT p;
  GetCursorPos(&p);
  if (Control == FHintControl && FHintActive) {
    // Still inside the rectangle the hint belongs to.
    if (p.x >= FHintCursorRect.left && p.x < FHintCursorRect.right && p.y >= FHintCursorRect.top &&
        p.y < FHintCursorRect.bottom)
      return;
  }
  // Kind 1 is the wait before a hint appears. Further moves over the same control leave the timer
  // running; starting it again each time would keep the hint away until the mouse stood still.
  if (Control == FHintControl && FHintTimerRunning && FHintTimerKind == 1) return;
  bool wasActive = FHintActive;
  HideHint();
  FHintControl = Control;
  if (WantsHint(Control)) {
    FHintTimerKind = 1;
    // When a hint was showing, the next one comes after the short pause, so moving along a toolbar
    // shows one after the other quickly.
    StartHintTimer(wasActive ? FHintShortPause : FHintPause);
  } else {
    StopHintTimer();
  }
}

void TApplication::HintTimerExpired() {
  StopHintTimer();
  if (FHintTimerKind == 1) {
    POINT p;
    GetCursorPos(&p);
    // The pointer is looked up afresh, since it may have left the control without a mouse message
    // reaching this program.
    if (FHintControl && HintControlOf(FindDragTarget(p, true)) == FHintControl) ActivateHint(p);
  } else {
    HideHint();
  }
}

void TApplication::ActivateHint(const TPoint& CursorPos) {
  TControl* c = FHintControl;
  if (!c || !WantsHint(c) || !FShowHint) return;
  THintInfo info;
  info.HintControl = c;
  info.HintWindowClass = HintWindowClass;
  // The hint goes below the pointer: with a cursor height of 32 and the pointer at 300, its top is
  // at 320.
  info.HintPos = {CursorPos.x, CursorPos.y + GetSystemMetrics(SM_CYCURSOR) / 2 + 4};
  info.HintMaxWidth = Screen ? Screen->Width() : 1920;
  info.HintColor = FHintColor;
  info.CursorRect = c->ClientRect();
  info.CursorPos = c->ScreenToClient(CursorPos);
  info.HideTimeout = FHintHidePause;
  info.HintStr = GetShortHint(c->Hint());
  // The control can fill in or change the details, or refuse with a non-zero answer. OnShowHint
  // has the last word and may also change the text, so an empty text is tested for after both.
  bool canShow = c->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  if (canShow && OnShowHint) OnShowHint(info.HintStr, canShow, info);
  if (!canShow || info.HintStr.empty()) return;
  // The hint window is kept between hints and replaced only when another class is asked for. If
  // the object made is no hint window, it is deleted and no hint appears.
  if (!FHintWindow || FHintWindow->ClassType() != info.HintWindowClass) {
    delete FHintWindow;
    FHintWindow = nullptr;
    TObject* o = CreateObject(info.HintWindowClass ? info.HintWindowClass : THintWindow::StaticClass(), nullptr);
    FHintWindow = dynamic_cast<THintWindow*>(o);
    if (!FHintWindow) {
      delete o;
      return;
    }
  }
  FHintWindow->SetColor(info.HintColor);
  TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  // Only the size of the calculated rectangle is used; the place comes from HintPos, which the
  // handlers may have moved.
  r = {info.HintPos.x, info.HintPos.y, info.HintPos.x + r.Width(), info.HintPos.y + r.Height()};
  FHintWindow->ActivateHintData(r, info.HintStr, info.HintData);
  FHintActive = true;
  TPoint o = c->ClientToScreen({info.CursorRect.left, info.CursorRect.top});
  // Kept in screen coordinates, to be compared with the pointer in HintMouseMessage. A control can
  // narrow CursorRect to one of its cells, and leaving that cell then starts a new hint.
  FHintCursorRect = {o.x, o.y, o.x + info.CursorRect.Width(), o.y + info.CursorRect.Height()};
  if (info.HideTimeout > 0) {
    // Kind 2 is the wait before the hint is taken away. With a timeout of 0 or less it stays until
    // the pointer leaves or a message ends it.
    FHintTimerKind = 2;
    StartHintTimer(info.HideTimeout);
  }
}

void TApplication::HideHint() {
  // Only the window goes; the object stays for the next hint.
  if (FHintWindow && FHintWindow->Showing()) FHintWindow->ReleaseHandle();
  FHintActive = false;
}

void TApplication::CancelHint() {
  HideHint();
  StopHintTimer();
  FHintControl = nullptr;
}

void TApplication::DoMouseIdle() {
  POINT p;
  GetCursorPos(&p);
  TControl* c = FindDragTarget(p, true);
  // Works on the change of control and not on each move, so leave and enter are raised once. It
  // runs when the queue is empty, which also catches a control that moved away under a still
  // pointer.
  if (c == FMouseControl) return;
  TControl* old = FMouseControl;
  FMouseControl = c;
  if (old) old->Perform(CM_MOUSELEAVE, 0, 0);
  if (c) c->Perform(CM_MOUSEENTER, 0, 0);
}

void TApplication::HandleException(TObject* Sender) {
  // Must be called from inside a catch block, because the exception is fetched from there;
  // anywhere else there is none and the call does nothing.
  std::exception_ptr ep = std::current_exception();
  if (!ep) return;
  // A control that failed in the middle of a mouse action may still hold the capture, and the
  // error box could then not be clicked.
  if (GetCapture()) ReleaseCapture();
  try {
    std::rethrow_exception(ep);
  } catch (const EAbort&) {
    return;
  } catch (Exception& e) {
    if (OnException) OnException(Sender, &e);
    else ShowException(&e);
  } catch (const std::exception& e) {
    // Exceptions from outside the class library are wrapped, so OnException has one type to deal
    // with. The wrapper lives only during the call, and a handler must not keep the pointer.
    Exception ex(e.what());
    if (OnException) OnException(Sender, &ex);
    else ShowException(&ex);
  } catch (...) {
    Exception ex("Unknown exception");
    if (OnException) OnException(Sender, &ex);
    else ShowException(&ex);
  }
}

void TApplication::ShowException(const Exception* E) {
  AnsiString msg = E->Message;
  // A closing period is added unless the text ends in one or in a line break. When the byte before
  // the last is a lead byte, the last byte is the second half of a double-byte character; such a
  // text is left without the period.
  if (!msg.empty() && msg.back() != '.' && msg.back() != '\n' && !(msg.size() >= 2 && IsDBCSLeadByte(static_cast<unsigned char>(msg[msg.size() - 2]))))
    msg += ".";
  if (FHandlingException) return;  // an error while showing an error: do not recurse
  FHandlingException = true;
  try {
    MessageBox(msg, FTitle.empty() ? AnsiString("Error") : FTitle, MB_OK | MB_ICONSTOP);
  } catch (...) {
    FHandlingException = false;
    throw;
  }
  FHandlingException = false;
}

int TApplication::MessageBox(const AnsiString& Text, const AnsiString& Caption, UINT Flags) {
  HWND owner = GetActiveWindow();
  return GetMessageBoxProc()(owner, Text, Caption, Flags);
}

void TApplication::Minimize() {
  if (FMainForm && FMainForm->HandleAllocated()) ShowWindow(FMainForm->Handle(), SW_MINIMIZE);
  if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore() {
  if (FMainForm && FMainForm->HandleAllocated()) ShowWindow(FMainForm->Handle(), SW_RESTORE);
  if (OnRestore) OnRestore(this);
}

void TApplication::BringToFront() {
  // The last active pop-up is brought forward and not the main form itself, so an open dialog does
  // not end up behind it.
  if (FMainForm && FMainForm->HandleAllocated()) SetForegroundWindow(GetLastActivePopup(FMainForm->Handle()));
}

// ---------------------------------------------------------------------------
// modal script message

void TCustomForm::CMRunModalScript(TMessage&) {
  if (ModalScript().empty()) return;
  // The step leaves the queue before it runs. It may open another modal form, which takes the step
  // after this one, so nested dialogs are scripted in the order in which they open.
  TModalScriptStep step = std::move(ModalScript().front());
  ModalScript().pop_front();
  step(this);
}

void TCustomForm::SetDescClientWidth(int Value) {
  // While the description is being read the value is only stored, and Loaded applies it once frame
  // and menu are known. Set from code, it takes effect at once.
  if (FControlState.Contains(csReadingState)) FClientWidth = Value;
  else SetClientWidth(Value);
}

void TCustomForm::SetDescClientHeight(int Value) {
  if (FControlState.Contains(csReadingState)) FClientHeight = Value;
  else SetClientHeight(Value);
}

// ---------------------------------------------------------------------------
// registration

void InitFormsProps() {
  static bool done = false;
  if (done) return;
  // Set before the registration, so that a call coming back in on the way does not register
  // everything twice.
  done = true;
  RegisterClasses({TControlScrollBar::StaticClass(), TScrollingWinControl::StaticClass(), TCustomForm::StaticClass(), TForm::StaticClass(),
                   TDataModule::StaticClass(), TScreen::StaticClass(), TApplication::StaticClass()});
  RegisterProps<TControlScrollBar>([](TPropBuilder<TControlScrollBar>& p) {
    // A value equal to the declared default is left out when a form is written, so the default
    // here must agree with the one the class starts with.
    p.Prop("Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement).Default(8);
    // Range comes before Position so that a stored position fits the stored range.
    // With AutoScroll the range follows the children and is not stored.
    p.Prop("Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange).Default(0).Stored([](TObject* o) {
      auto* b = dynamic_cast<TControlScrollBar*>(o);
      return b && !b->Control()->AutoScroll();
    });
    p.Prop("Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition).Default(0);
    p.Prop("Tracking", &TControlScrollBar::Tracking, &TControlScrollBar::SetTracking).Default(false);
    p.Prop("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible).Default(true);
  });
  RegisterProps<TScrollingWinControl>([](TPropBuilder<TScrollingWinControl>& p) {
    p.Prop("AutoScroll", &TScrollingWinControl::AutoScroll, &TScrollingWinControl::SetAutoScroll).NoDefault();
    p.Prop("HorzScrollBar", &TScrollingWinControl::HorzScrollBar);
    p.Prop("VertScrollBar", &TScrollingWinControl::VertScrollBar);
  });
  RegisterProps<TCustomForm>([](TPropBuilder<TCustomForm>& p) {
    PublishControlProps(p,
                        "Action Anchors AutoSize BiDiMode Caption Color Constraints Ctl3D DragKind DragMode Enabled "
                        "Font ParentBiDiMode ParentFont PopupMenu ShowHint Visible DoubleBuffered BorderWidth "
                        "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp OnMouseWheel OnMouseWheelDown "
                        "OnMouseWheelUp OnResize OnCanResize OnConstrainedResize OnContextPopup OnDragDrop OnDragOver "
                        "OnEndDrag OnStartDrag OnKeyDown OnKeyPress OnKeyUp",
                        {.Color = clBtnFace, .Visible = false});
    // The focus may rest on a control the form made without a name (a site a
    // layout control made for itself): that one is not written, so that the
    // text does not name it and it reads back as it was, unnamed.
    p.Prop("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl).Stored([](TObject* o) {
      const TWinControl* C = static_cast<TCustomForm*>(o)->ActiveControl();
      return C && !C->Name().empty();
    });
    p.Prop("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
        .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
    p.Prop("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable);
    p.Prop("ClientHeight", [](TCustomForm* f) { return f->ClientHeight(); }, &TCustomForm::SetDescClientHeight);
    p.Prop("ClientWidth", [](TCustomForm* f) { return f->ClientWidth(); }, &TCustomForm::SetDescClientWidth);
    p.Prop("DefaultMonitor", &TCustomForm::DefaultMonitor, &TCustomForm::SetDefaultMonitor).Default(dmActiveForm);
    p.Prop("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(fsNormal);
    // An empty icon is not written.
    p.Prop("Icon", &TCustomForm::Icon).Stored([](TObject* o) { return !static_cast<TCustomForm*>(o)->Icon()->Empty(); });
    p.Prop("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false);
    p.Prop("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
    p.Prop("OldCreateOrder", &TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder).NoDefault();
    p.Prop("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch).NoDefault();
    p.Prop("Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDesigned);
    p.Prop("PrintScale", &TCustomForm::PrintScale, &TCustomForm::SetPrintScale).Default(poProportional);
    p.Prop("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(true);
    p.Prop("TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight).NoDefault();
    p.Prop("TileMode", &TCustomForm::TileMode, &TCustomForm::SetTileMode).Default(tbHorizontal);
    p.Prop("WindowMenu", &TCustomForm::WindowMenu, &TCustomForm::SetWindowMenu);
    p.Prop("WindowState", [](TCustomForm* f) { return f->WindowState(); }, &TCustomForm::SetWindowState).Default(wsNormal);
    p.Prop("OnActivate", &TCustomForm::OnActivate, &TCustomForm::OnActivate);
    p.Prop("OnClose", &TCustomForm::OnClose, &TCustomForm::OnClose);
    p.Prop("OnCloseQuery", &TCustomForm::OnCloseQuery, &TCustomForm::OnCloseQuery);
    p.Prop("OnCreate", &TCustomForm::OnCreate, &TCustomForm::OnCreate);
    p.Prop("OnDeactivate", &TCustomForm::OnDeactivate, &TCustomForm::OnDeactivate);
    p.Prop("OnDestroy", &TCustomForm::OnDestroy, &TCustomForm::OnDestroy);
    p.Prop("OnHide", &TCustomForm::OnHide, &TCustomForm::OnHide);
    p.Prop("OnPaint", &TCustomForm::OnPaint, &TCustomForm::OnPaint);
    p.Prop("OnShortCut", &TCustomForm::OnShortCut, &TCustomForm::OnShortCut);
    p.Prop("OnShow", &TCustomForm::OnShow, &TCustomForm::OnShow);
  });
  RegisterProps<TDataModule>([](TPropBuilder<TDataModule>& p) {
    p.Prop("OldCreateOrder", &TDataModule::OldCreateOrder, &TDataModule::SetOldCreateOrder).NoDefault();
    p.Field("Height", &TDataModule::DesignHeight).NoDefault();
    p.Field("Width", &TDataModule::DesignWidth).NoDefault();
    p.Prop("OnCreate", &TDataModule::OnCreate, &TDataModule::OnCreate);
    p.Prop("OnDestroy", &TDataModule::OnDestroy, &TDataModule::OnDestroy);
  });
}

void InitForms() {
  InitFormsProps();
  // Each object is made only if it is missing, so the call may be repeated. The screen is made
  // first; forms register with it as they are created.
  if (!Screen) Screen = new TScreen(nullptr);
  if (!Application) Application = new TApplication(nullptr);
}

void DoneForms() {
  // Steps left over must not reach a modal form opened during the shutdown or after a new start.
  ClearModalScript();
  TApplication* a = Application;
  Application = nullptr;
  if (a) {
    // Keep the global usable while the forms are freed.
    Application = a;
    while (a->ComponentCount() > 0) a->Components(a->ComponentCount() - 1)->Free();
    // Cleared before the object is deleted, so code run by its destructor finds no application and
    // does not use one half gone.
    Application = nullptr;
    delete a;
  }
  if (Screen) {
    // Forms without an owner.
    while (Screen->FormCount() > 0) Screen->Forms(Screen->FormCount() - 1)->Free();
    delete Screen;
    Screen = nullptr;
  }
}
