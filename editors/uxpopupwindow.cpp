/*
 * Keeps the open pop-up windows in one list, oldest first, and closes them when something around
 * them changes. ShowPopup adds a window to the list and ClosePopup removes it before any closing
 * event runs, so being listed is what counts as open. Three hooks on the installing thread consult
 * the list: they see sent messages, key messages and mouse presses, and close pop-ups whose owner
 * is hidden, moved or clicked away from. Closing runs event handlers that may close or free other
 * windows, so the closing loops work on copies of the list or start over after a close.
 */
#include "editors/uxpopupwindow.h"

#include <algorithm>

#include "framework/uxtimers.h"
#include "framework/uxwinutils.h"
#include "platform/win/system.h"

namespace {

// Plain pointers without ownership; the destructor takes a window out. The order matters: the last
// entry is the newest, and the closing order and the key hook depend on it.
std::vector<TuxCustomPopupWindow*> Shown;
HHOOK CallWndProcHook = nullptr, GetMessageHook = nullptr, MouseHook = nullptr;
// True only while MouseAction is inside ClosePopup, so that code run by the closing can ask
// uxIsPopupClosingForPress whether a press caused it.
bool MouseClosing = false;

bool IsShown(TuxCustomPopupWindow* P) { return std::find(Shown.begin(), Shown.end(), P) != Shown.end(); }
void RemoveShown(TuxCustomPopupWindow* P) { Shown.erase(std::remove(Shown.begin(), Shown.end(), P), Shown.end()); }

// Null counts as being destroyed, which lets callers pass OwnerControl() without a test of their
// own.
bool IsBeingDestroyed(TComponent* C) { return !C || C->ComponentState().Contains(csDestroying); }

HWND OwnWindow(TControl* C) {
  auto* W = dynamic_cast<TWinControl*>(C);
  // HandleAllocated is asked first because reading Handle would create the window.
  return W && W->HandleAllocated() ? W->Handle() : nullptr;
}

HWND PopupWindowOf(TuxCustomPopupWindow* P) { return P->HandleAllocated() ? P->Handle() : nullptr; }

// Closes P as the hooks do: with deactivation handling held back.
void CloseLocked(TuxCustomPopupWindow* P) {
  // Hiding an active window makes the system activate another one, which leads to Deactivate.
  // Without the lock that would go on to close other pop-ups in the list.
  P->SetDeactivateLocked(true);
  try {
    P->ClosePopup();
  } catch (...) {
    if (IsShown(P) || true) P->SetDeactivateLocked(false);
    throw;
  }
  P->SetDeactivateLocked(false);
}

// Runs before the target window handles the message, so W is still in its earlier state as far as
// its own handler is concerned.
void CallWndProcAction(HWND W, UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case WM_DESTROY:
      for (TuxCustomPopupWindow* P : std::vector(Shown))
        if (!IsBeingDestroyed(P) && PopupWindowOf(P) == W) {
          P->Close();
          break;
        }
      break;
    case WM_CLOSE:
      for (TuxCustomPopupWindow* P : std::vector(Shown)) {
        if (PopupWindowOf(P) == W) {
          // CloseQuery may refuse, and then the pop-up stays listed. The test below relies on
          // that: only when a focus-capturing pop-up has really closed is the request passed on to
          // the top-level window of its owner.
          if (P->CloseQuery()) P->ClosePopup();
          if (!IsShown(P) && P->CaptureFocus() && !IsBeingDestroyed(P->OwnerControl()))
            if (HWND Owner = OwnWindow(P->OwnerControl()))
              if (HWND Top = uxFindFirstNonChildParent(Owner)) SendMessageA(Top, WM_CLOSE, 0, 0);
          return;
        }
      }
      // Reached when W is not a pop-up. Only the first pop-up that leaves the focus alone and has
      // a living owner is looked at; it closes if its owner's form is W, or if there is no form
      // with a window.
      for (TuxCustomPopupWindow* P : std::vector(Shown)) {
        if (P->CaptureFocus() || IsBeingDestroyed(P->OwnerControl())) continue;
        TCustomForm* F = GetParentForm(P->OwnerControl());
        if (!F || !F->HandleAllocated() || F->Handle() == W) P->ClosePopup();
        break;
      }
      break;
    case WM_SHOWWINDOW:
      // A nonzero WParam means the window is being shown; only hiding matters here.
      if (WParam) break;
      for (int I = int(Shown.size()) - 1; I >= 0; --I) {
        TuxCustomPopupWindow* P = Shown[I];
        if (IsBeingDestroyed(P->OwnerControl()) || OwnWindow(P->OwnerControl()) != W) continue;
        // The pop-up whose owner is being hidden closes together with those opened after it,
        // newest first. With A, B, C listed and B's owner hidden, C closes, then B, and A stays.
        // Each is checked again, since closing one may already have closed another.
        std::vector<TuxCustomPopupWindow*> Later(Shown.begin() + I, Shown.end());
        for (auto It = Later.rbegin(); It != Later.rend(); ++It)
          if (IsShown(*It)) (*It)->ClosePopup();
        break;
      }
      break;
    case WM_ACTIVATEAPP:
      // Nonzero means the application is becoming active, which closes nothing.
      if (WParam) break;
      // Each close may change the list, so the scan starts over with a fresh copy until a full
      // pass closes nothing.
      for (bool Closed = true; Closed;) {
        Closed = false;
        for (TuxCustomPopupWindow* P : std::vector(Shown)) {
          if (!IsShown(P)) continue;
          // A focus-capturing pop-up that is the active form stays open when the application loses
          // activation, and so does a disabled one.
          if (P->Enabled() && (!P->CaptureFocus() || Screen->ActiveForm() != P)) {
            // Read before closing, because P may no longer exist afterwards.
            TControl* Owner = P->OwnerControl();
            P->ClosePopup();
            if (auto* C = dynamic_cast<TuxContainer*>(Owner); C && !IsBeingDestroyed(C)) C->FocusChanged();
            Closed = true;
            break;
          }
        }
      }
      break;
    case WM_WINDOWPOSCHANGED:
      for (bool Closed = true; Closed;) {
        Closed = false;
        for (TuxCustomPopupWindow* P : std::vector(Shown)) {
          if (!P->HandleAllocated() || IsBeingDestroyed(P)) continue;
          // The owner's own window, or one inside W (a pop-up opened from
          // a control on a pop-up that was just hidden).
          HWND O = OwnWindow(P->OwnerControl());
          // IsWindowVisible is also false when a parent is hidden, so an owner on a hidden page
          // counts even though its own window was not touched.
          if (O && (O == W || IsChild(W, O)) && !IsWindowVisible(O)) {
            P->ClosePopup();
            Closed = true;
            break;
          }
        }
      }
      // A top-level window moved, sized or minimised from outside (the
      // desktop's window manager does it without a press the mouse hook
      // would see): the pop-ups opened from its controls close rather than
      // stay behind, away from their owners.
      if (const auto* Wp = reinterpret_cast<const WINDOWPOS*>(LParam);
          Wp && (!(Wp->flags & SWP_NOMOVE) || !(Wp->flags & SWP_NOSIZE)) && !(GetWindowLongA(W, GWL_STYLE) & WS_CHILD))
        for (bool Closed = true; Closed;) {
          Closed = false;
          for (TuxCustomPopupWindow* P : std::vector(Shown)) {
            if (!IsShown(P) || IsBeingDestroyed(P) || IsBeingDestroyed(P->OwnerControl()) || PopupWindowOf(P) == W) continue;
            const HWND O = OwnWindow(P->OwnerControl());
            // Only the top-level window that carries the owner counts; moving an unrelated window
            // leaves P open.
            if (!O || uxFindFirstNonChildParent(O) != W) continue;
            CloseLocked(P);
            Closed = true;
            break;
          }
        }
      break;
  }
}

LRESULT CallWndProcHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  // With no pop-up open the hook does nothing but pass the message on.
  if (Code == HC_ACTION && !Shown.empty()) {
    auto* C = reinterpret_cast<CWPSTRUCT*>(LParam);
    CallWndProcAction(C->hwnd, C->message, C->wParam, C->lParam);
  }
  return CallNextHookEx(CallWndProcHook, Code, WParam, LParam);
}

LRESULT GetMessageHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  // A message may be peeked at several times before it is taken; acting only on removal handles it
  // once.
  if (Code == HC_ACTION && !Shown.empty() && WParam == PM_REMOVE) {
    MSG* M = reinterpret_cast<MSG*>(LParam);
    TuxCustomPopupWindow* Last = Shown.back();
    // The newest pop-up decides about Alt keys. One with a modal loop is left out, as ShowPopup
    // filters keys there itself. A refused key becomes WM_NULL and so reaches no window as a key:
    // Alt+Down passes by default, Alt+F does not.
    if (M->message == WM_SYSKEYDOWN && !(Last->CaptureFocus() && Last->ModalLoop()) &&
        !Last->IsSysKeyAccepted(Word(M->wParam)))
      M->message = WM_NULL;
  }
  return CallNextHookEx(GetMessageHook, Code, WParam, LParam);
}

bool IsPressMessage(WPARAM Msg) {
  switch (Msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK:
      return true;
  }
  return false;
}

// Whether W belongs to the MDI frame around the owner's MDI child form.
bool IsMDIRelated(TCustomForm* OwnerForm, HWND W) {
  if (!OwnerForm || OwnerForm->FormStyle() != fsMDIChild || !OwnerForm->HandleAllocated()) return false;
  // An MDI child's parent is the client window, whose parent is the frame; the three tests below
  // accept the client, the frame and whatever lies inside the frame.
  HWND Client = GetParent(OwnerForm->Handle());
  if (W == Client) return true;
  HWND Frame = Client ? GetParent(Client) : nullptr;
  return Frame && (W == Frame || IsChild(Frame, W));
}

// Returns true when the mouse message is to be discarded.
bool MouseAction(WPARAM Msg, HWND W, const TPoint& Pt) {
  for (bool Again = true; Again;) {
    Again = false;
    for (TuxCustomPopupWindow* P : std::vector(Shown)) {
      if (!IsShown(P)) continue;
      // A focus-capturing pop-up that is not the active form is not closed by presses.
      if (P->CaptureFocus() && Screen->ActiveForm() != P) continue;
      // A press inside the pop-up itself leaves it open.
      if (uxIsWindowOfControl(P, W, true)) continue;
      TControl* Owner = P->OwnerControl();
      if (IsBeingDestroyed(Owner)) continue;
      TCustomForm* OF = GetParentForm(Owner);
      auto* OwnerPopupForm = dynamic_cast<TuxCustomPopupWindow*>(OF);
      // Closes P for a press on its owner's form, and also when the owner sits on another pop-up
      // that is already closed, since P has then lost what it was opened from.
      if (uxIsWindowOfControlForm(Owner, W) || (OwnerPopupForm && !IsShown(OwnerPopupForm))) {
        bool OnOwner = false;
        // Worked out before closing, while the owner is still there to be measured. The right and
        // bottom edges are exclusive: for an owner spanning 10 to 110, x = 109 is on it and x =
        // 110 is not.
        if (Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONDBLCLK) {
          auto* OW = dynamic_cast<TWinControl*>(Owner);
          TRect B;
          P->GetOwnerScreenBounds(B);
          OnOwner = OW && uxIsWindowOfControl(OW, W, true) && Pt.x >= B.left && Pt.x < B.right && Pt.y >= B.top &&
                    Pt.y < B.bottom;
        }
        // The token is shared, so it can still be read after the owner has been freed by a closing
        // event.
        std::shared_ptr<bool> Alive;
        if (auto* X = dynamic_cast<TuxControl*>(Owner)) Alive = X->AliveToken();
        P->SetDeactivateLocked(true);
        MouseClosing = true;
        try {
          P->ClosePopup();
        } catch (...) {
          P->SetDeactivateLocked(false);
          MouseClosing = false;
          throw;
        }
        P->SetDeactivateLocked(false);
        MouseClosing = false;
        // The token is tested before Owner is touched. A press on an owner that closing has freed
        // or hidden is discarded; otherwise the press goes on to its target after the scan.
        if (OnOwner && ((Alive && !*Alive) || IsBeingDestroyed(Owner) || !Owner->Visible())) return true;
        Again = true;
        break;
      }
      if (IsMDIRelated(OF, W)) {
        P->ClosePopup();
        Again = true;
        break;
      }
    }
  }
  return false;
}

LRESULT MouseHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HC_ACTION && !Shown.empty() && IsPressMessage(WParam)) {
    auto* M = reinterpret_cast<MOUSEHOOKSTRUCT*>(LParam);
    // A nonzero result from a mouse hook keeps the message from being delivered.
    if (MouseAction(WParam, M->hwnd, TPoint{M->pt.x, M->pt.y})) return 1;
  }
  return CallNextHookEx(MouseHook, Code, WParam, LParam);
}

}  // namespace

// ---- free routines ----

std::vector<TuxCustomPopupWindow*> uxShownPopupWindows() { return Shown; }

bool uxIsPopupWindowShown(HWND Window) {
  for (TuxCustomPopupWindow* P : Shown)
    if (PopupWindowOf(P) == Window) return true;
  return false;
}

bool uxIsPopupClosingForPress() { return MouseClosing; }

void uxInstallPopupHooks() {
  // This one handle stands for all three hooks, here as in uxRemovePopupHooks, so a repeated call
  // installs nothing twice.
  if (CallWndProcHook) return;
  // The hooks cover only the calling thread, so call this on the thread that runs the pop-ups.
  CallWndProcHook = SetWindowsHookExA(WH_CALLWNDPROC, CallWndProcHookProc, nullptr, GetCurrentThreadId());
  GetMessageHook = SetWindowsHookExA(WH_GETMESSAGE, GetMessageHookProc, nullptr, GetCurrentThreadId());
  MouseHook = SetWindowsHookExA(WH_MOUSE, MouseHookProc, nullptr, GetCurrentThreadId());
}

void uxRemovePopupHooks() {
  if (!CallWndProcHook) return;
  UnhookWindowsHookEx(MouseHook);
  UnhookWindowsHookEx(GetMessageHook);
  UnhookWindowsHookEx(CallWndProcHook);
  MouseHook = GetMessageHook = CallWndProcHook = nullptr;
}

bool uxPopupHooksInstalled() { return CallWndProcHook != nullptr; }

// ---- TuxCustomPopupWindow ----

TuxCustomPopupWindow::TuxCustomPopupWindow(TControl* AOwnerControl)
    : TuxPopupWindow(AOwnerControl), FOwnerControl(AOwnerControl) {
  SetFormStyle(fsNormal);
  SetVisible(false);
  SetKeyPreview(true);
  // Asks the owner to report its destruction, which arrives in Notification.
  if (FOwnerControl) FOwnerControl->FreeNotification(this);
}

void TuxCustomPopupWindow::AfterConstruction() {
  // Style and view info are made here and not in the constructor because their factories come from
  // virtual methods: during construction the overrides of derived classes would not be reached.
  FStyle.reset(GetStyleClass()(this, cssNormal, nullptr, false));
  FStyle->OnChanged = TNotifyEvent(this, &TuxCustomPopupWindow::StyleChangedHandler);
  FViewInfo.reset(GetViewInfoClass()());
  TuxPopupWindow::AfterConstruction();
}

TuxCustomPopupWindow::~TuxCustomPopupWindow() {
  // Clears the links first, so that a ShowPopup or ClosePopup still on the call stack finds Ref
  // null and stops using this object.
  uxClearObjectLinks(this);
  RemoveShown(this);
  if (FOwnerControl) FOwnerControl->RemoveFreeNotification(this);
  FViewInfo.reset();
  // Detached before the style goes, so its destruction cannot call back into this half-destroyed
  // window.
  if (FStyle) FStyle->OnChanged = nullptr;
  FStyle.reset();
}

void TuxCustomPopupWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TuxPopupWindow::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FOwnerControl) {
    // Closed while FOwnerControl is still set, because the closing steps read it.
    if (IsShown(this)) ClosePopup();
    FOwnerControl = nullptr;
  }
  if (AComponent == FFocusedControl) FFocusedControl = nullptr;
  if (AComponent == AnchorControl()) SetAnchorControl(nullptr);
}

TuxContainerStyleClass TuxCustomPopupWindow::GetStyleClass() { return &uxCreateStyleOf<TuxContainerStyle>; }

TuxContainerViewInfoClass TuxCustomPopupWindow::GetViewInfoClass() {
  return []() { return new TuxContainerViewInfo(); };
}

bool TuxCustomPopupWindow::IsVisible() const { return IsShown(const_cast<TuxCustomPopupWindow*>(this)); }

TCustomForm* TuxCustomPopupWindow::OwnerForm() const {
  return FOwnerControl ? GetParentForm(FOwnerControl) : nullptr;
}

// The range takes in Page Up, Page Down, End, Home and the four arrow keys.
bool TuxCustomPopupWindow::IsSysKeyAccepted(Word Key) { return (Key >= VK_PRIOR && Key <= VK_DOWN) || Key == VK_F4; }

void TuxCustomPopupWindow::GetOwnerScreenBounds(TRect& R) {
  R = OwnerBounds();
  auto* O = dynamic_cast<TWinControl*>(FOwnerControl);
  TWinControl* P = OwnerParent();
  // OwnerBounds are in the parent's coordinates, so both corners are converted through the parent.
  // Without a parent or a child window for the owner, R stays as it was.
  if (P && O && O->HandleAllocated() && uxIsChildWindow(O->Handle())) {
    TPoint TL = P->ClientToScreen(TPoint{R.left, R.top}), BR = P->ClientToScreen(TPoint{R.right, R.bottom});
    R = TRect{TL.x, TL.y, BR.x, BR.y};
  }
}

void TuxCustomPopupWindow::CreateParams(TCreateParams& Params) {
  TuxPopupWindow::CreateParams(Params);
  TCustomForm* F = OwnerForm();
  // Cleared first, then set again below only for a capturing pop-up with FTopMost whose owner has
  // no form or one that stays on top.
  Params.ExStyle &= ~WS_EX_TOPMOST;
  if (FCaptureFocus) {
    if (F && F->HandleAllocated()) Params.WndParent = F->Handle();
    Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
    if (FTopMost && (!F || F->FormStyle() == fsStayOnTop)) Params.ExStyle |= WS_EX_TOPMOST;
  } else {
    // A tool window that never takes the activation, owned by the owner's
    // form or else by the hidden message window.
    Params.Style = WS_POPUP;
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    if (F && F->HandleAllocated())
      Params.WndParent = F->Handle();
    else if (uxMessageWindow())
      Params.WndParent = uxMessageWindow()->Handle();
  }
  Params.Style |= WS_CLIPCHILDREN;
}

void TuxCustomPopupWindow::CreateHandle() {
  bool WasShown = IsShown(this);
  if (!WasShown) Shown.push_back(this);  // the hooks see its first messages as a pop-up's
  try {
    TuxPopupWindow::CreateHandle();
  } catch (...) {
    if (!WasShown) RemoveShown(this);
    throw;
  }
  // The entry was only for the creation messages. When ShowPopup asks for the handle the window is
  // already listed, WasShown is true and the entry stays.
  if (!WasShown) RemoveShown(this);
}

void TuxCustomPopupWindow::CorrectBoundsToWorkArea(TPoint& P) {
  if (!ShrinksToWorkArea()) return;
  TRect R = uxGetDesktopWorkArea(P);
  int W = Width(), H = Height();
  // What sticks out on the left or top is cut from the size while the position moves to the edge:
  // with the edge at 0, x = -30 and a width of 250 become x = 0 and 220.
  if (P.x < R.left) {
    W -= R.left - P.x;
    P.x = R.left;
  }
  if (P.y < R.top) {
    H -= R.top - P.y;
    P.y = R.top;
  }
  H = std::min<int>(H, R.bottom - P.y);
  W = std::min<int>(W, R.right - P.x);
  // Only the size is applied here; the corrected P goes back to ShowPopup, which sets the
  // position.
  SetBounds(Left(), Top(), W, H);
  // The window may refuse the smaller height. If 80 was asked for and it stays 100, P.y moves up
  // by 20, so the bottom edge still lies where it was meant to.
  if (Height() != H && P.y == R.top) P.y += H - Height();
}

void TuxCustomPopupWindow::ShowPopup(TWinControl* AFocusedControl) {
  if (IsShown(this)) return;
  auto* OW = dynamic_cast<TWinControl*>(FOwnerControl);
  // A pop-up without an owner, or with one that cannot be seen, is silently not opened.
  if (!FOwnerControl || !FOwnerControl->Visible() || (OW && !uxIsControlWindowVisible(OW))) return;
  InitPopup();
  // The position is calculated after the size, and both are fitted to the work area before the
  // window appears.
  CalculateSize();
  TPoint P;
  CalculatePosition(P);
  CorrectBoundsToWorkArea(P);
  // Listed before OnShowing and the creation of the handle, so the hooks treat it as open from its
  // first message.
  Shown.push_back(this);
  if (OnShowing) OnShowing(this);
  SetBounds(P.x, P.y, Width(), Height());
  HandleNeeded();
  // A capturing pop-up is shown and activated as a normal form; the other kind is shown with
  // SW_SHOWNA, which leaves the activation where it is.
  if (FCaptureFocus)
    Show();
  else
    ShowWindow(Handle(), SW_SHOWNA), SetVisible(true);
  // A given control that cannot take the focus or is no tab stop is replaced by the first one in
  // the tab order, and if there is none, by the window itself.
  if (FCaptureFocus) {
    TWinControl* F = nullptr;
    if (!AFocusedControl)
      F = this;
    else if (AFocusedControl->CanFocus() && AFocusedControl->TabStop())
      F = AFocusedControl;
    else
      F = FindNextControl(nullptr, true, true, false);
    FFocusedControl = F ? F : this;
  } else {
    FFocusedControl = AFocusedControl;
  }
  // Lets Notification clear FFocusedControl if that control is freed while the pop-up still refers
  // to it.
  if (FFocusedControl) FFocusedControl->FreeNotification(this);
  if (FCaptureFocus) {
    if (FFocusedControl && FFocusedControl->CanFocus()) FFocusedControl->SetFocus();
  } else if (FFocusedControl && FFocusedControl->CanFocus()) {
    FFocusedControl->SetFocus();
  }
  TCustomForm* F = OwnerForm();
  bool OnTop = !F || F->FormStyle() == fsStayOnTop || (!FCaptureFocus);
  SetWindowPos(Handle(), OnTop ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // A result left over from an earlier showing would end the loop below at once.
  SetModalResult(0);
  // The owner's events may free the pop-up (with its owner) while it opens.
  TuxObjectLink* Self = uxAddObjectLink(this);
  DoShown();
  const bool Alive = Self->Ref != nullptr;
  uxRemoveObjectLink(Self);
  // Without a modal loop the method returns here while the pop-up is still open.
  if (!Alive || !(FCaptureFocus && FModalLoop)) return;
  std::shared_ptr<bool> OwnerAlive;
  if (auto* X = dynamic_cast<TuxControl*>(FOwnerControl)) OwnerAlive = X->AliveToken();
  // ClosePopup ends the loop by taking the window out of the list.
  while (IsShown(this) && Visible() && !Application->Terminated()) {
    if (OwnerAlive && !*OwnerAlive) break;
    MSG M;
    // Takes Alt+Enter, Alt alone and Alt+Space off the queue unhandled, so that Alt+Space, for
    // one, does not bring up the system menu.
    if (PeekMessageA(&M, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE) &&
        (M.wParam == VK_RETURN || M.wParam == VK_MENU || M.wParam == VK_SPACE))
      PeekMessageA(&M, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
    if (ModalResult() != 0) {
      // If CloseQuery refuses, the result is reset to 0; otherwise the next pass would ask again
      // without end.
      if (CloseQuery())
        ModalResultClose();
      else
        SetModalResult(0);
      continue;
    }
    Application->HandleMessage();
  }
}

void TuxCustomPopupWindow::ClosePopup() {
  if (!IsShown(this)) return;
  // Removed before any event fires, so a nested ClosePopup from a handler returns at the first
  // line.
  RemoveShown(this);
  // DoClosing and DoClosed may free this window. The link outlives it, and its Ref is checked
  // after each step before a member is used.
  TuxObjectLink* Self = uxAddObjectLink(this);
  DoClosing();
  if (Self->Ref) {
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
    Hide();
  }
  if (Self->Ref) DoClosed();
  const bool Alive = Self->Ref != nullptr;
  uxRemoveObjectLink(Self);
  if (!Alive) return;  // freed by a closing event
  // A hidden window, or a child of it, that kept the mouse capture would go on receiving the mouse
  // messages.
  HWND Cap = GetCapture();
  if (Cap && HandleAllocated() && (Cap == Handle() || IsChild(Handle(), Cap))) ReleaseCapture();
}

void TuxCustomPopupWindow::DoHide() {
  TuxPopupWindow::DoHide();
  Closed();
}

void TuxCustomPopupWindow::Closed() {
  if (!FCaptureFocus || (HandleAllocated() && IsWindowVisible(Handle()))) return;
  auto* O = dynamic_cast<TWinControl*>(FOwnerControl);
  if (!O || IsBeingDestroyed(O) || O->ComponentState().Contains(csDesigning)) return;
  TCustomForm* F = GetParentForm(O);
  // The focus goes to the owner only when it has landed on the owner's form itself; if another
  // control has it by now, it stays there.
  if (F && F->HandleAllocated() && GetFocus() == F->Handle() && O->CanFocus()) O->SetFocus();
}

bool TuxCustomPopupWindow::Focused() {
  if (!IsShown(this) || !FCaptureFocus || !HandleAllocated()) return false;
  HWND F = GetFocus();
  return F == Handle() || IsChild(Handle(), F);
}

void TuxCustomPopupWindow::Deactivate() {
  FDroppedDownFlag = false;
  if (FDeactivateLocked) return;
  HWND Active = GetActiveWindow();
  std::vector<TuxCustomPopupWindow*> L = Shown;
  // Goes from the newest down and stops at the pop-up that has become active. With A, B, C listed
  // and A active, C and B close and A stays; if no pop-up is active, the enabled ones all close.
  for (auto It = L.rbegin(); It != L.rend(); ++It) {
    TuxCustomPopupWindow* P = *It;
    if (!IsShown(P)) continue;
    if (PopupWindowOf(P) == Active) break;
    if (P->Enabled()) P->ClosePopup();
  }
  if (!Shown.empty()) ClosePopup();
}

void TuxCustomPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  // While the pop-up holds the mouse capture, Escape only gives that up. The key is set to 0 and
  // not handled further, so it takes another press to reach the inherited handling.
  if (Key == VK_ESCAPE && IsShown(this) && HandleAllocated() && GetCapture() == Handle()) {
    ReleaseCapture();
    Key = 0;
    return;
  }
  TuxPopupWindow::KeyDown(Key, Shift);
}

void TuxCustomPopupWindow::Paint() { FViewInfo->Paint(UxCanvas()); }

void TuxCustomPopupWindow::WMEraseBkgnd(TMessage& M) {
  if (ErasesBackground())
    TuxPopupWindow::Dispatch(M);
  else
    M.Result = 1;
}

void TuxCustomPopupWindow::CMMouseEnter(TMessage& M) { TuxPopupWindow::Dispatch(M); }

void TuxCustomPopupWindow::CMMouseLeave(TMessage& M) { TuxPopupWindow::Dispatch(M); }

void TuxCustomPopupWindow::UXMClosePopup(TMessage&) {
  CloseLocked(this);
  // Sends the message without moving the focus, so the owner reacts as if it had just received it.
  if (HWND O = OwnWindow(FOwnerControl)) SendMessageA(O, WM_SETFOCUS, 0, 0);
}

void TuxCustomPopupWindow::RecreateAndReshow() {
  bool WasShown = IsShown(this);
  // CreateParams reads both flags only when a window is created, so a change needs a new one. The
  // pop-up is closed and shown again around that, which also runs its closing and showing events.
  if (WasShown) ClosePopup();
  if (HandleAllocated()) RecreateWnd();
  if (WasShown) ShowPopup(FFocusedControl);
}

void TuxCustomPopupWindow::SetCaptureFocus(bool Value) {
  // An unchanged value must not get through, as it would close and reopen a pop-up for nothing.
  if (FCaptureFocus == Value) return;
  FCaptureFocus = Value;
  RecreateAndReshow();
}

void TuxCustomPopupWindow::SetTopMost(bool Value) {
  if (FTopMost == Value) return;
  FTopMost = Value;
  RecreateAndReshow();
}
