// The thread hooks of the bar library and the manager's reaction to the
// messages of its form: F10 and Alt open the main menu, shortcuts and access
// keys reach their items, keys go to an open menu, clicks elsewhere close the
// open menus, and the form's activation shows and hides its floating bars.
#include "bars/kxbarhooks.h"
#include "bars/kxbarmdi.h"
#include "bars/kxbarpopup.h"

#include <algorithm>

#include "bars/kxbar.h"
#include "bars/kxbarcustomform.h"
#include "bars/kxbarcustomize.h"
#include "bars/kxbaritems.h"
#include "platform/controls/menus.h"
#include "platform/win/system.h"

// Three hooks on one thread feed this code, and HS() holds the state they share. The keyboard and
// mouse hooks serve an open menu first, then look for a manager to handle the message, and return
// nonzero to swallow it. The call-window hook sees sent messages before their window does and
// hands the wanted ones to FormMessage, which passes activation and hiding on to FormActivated.
// The hooks are set when a manager is added and removed with the last one.
bool kxBarMouseModeFlag = false;

namespace {

struct THookState {
  HHOOK Keyboard = nullptr, Mouse = nullptr, CallWnd = nullptr;
  // Alt went down and no other key has been pressed since, so its release may open the main menu.
  bool AltPressed = false;
  // The press of ForwardedKey went to a menu, so its release must be swallowed even if the menu
  // has closed by then.
  bool Forwarded = false;
  WPARAM ForwardedKey = 0;
  // Set while a hook is at work, so that messages caused by its own closing and showing of windows
  // are not handled again inside it.
  bool MouseReentry = false, CallWndReentry = false;
  // The keyboard procedure was called by kxBarProcessEditKey and not by the system, so the hook
  // chain is left out.
  bool DirectCall = false;
};

THookState& HS() {
  static THookState s;
  return s;
}

// GetKeyState sets the high bit for a pressed key, which makes the SHORT negative. It gives the
// state as of the message being handled, not the state of the hardware now.
bool KeyDown(int Vk) { return GetKeyState(Vk) < 0; }

TCustomForm* FormOfWindow(HWND Wnd) { return dynamic_cast<TCustomForm*>(FindControl(Wnd)); }

// The item control a mouse message belongs to, for the closing rule.
TkxBarItemControl* MouseItemControl(HWND Wnd, POINT Pt) {
  TCustomkxBarControl* head = kxBarGetActiveBarControl();
  if (auto* bar = dynamic_cast<TCustomkxBarControl*>(kxBarFindControlOrParent(Wnd)))
    if (bar->SelectedControl()) return bar->SelectedControl();
  // With the mouse captured, the message names the capturing window and not the one under the
  // cursor, so the steps below look at the point and at an open combo instead.
  if (!head || !GetCapture()) return nullptr;
  if (head->HandleAllocated() && WindowFromPoint(Pt) == head->Handle()) return head->SelectedControl();
  if (auto* combo = dynamic_cast<TCustomkxBarComboControl*>(head->SelectedControl()))
    if (combo->DroppedDown()) return combo;
  return nullptr;
}

bool PopupWindowHit(HWND Wnd) {
  // Walks from the innermost open menu out to its parents; a direct child of any of them counts as
  // a hit too.
  for (TCustomkxBarControl* c = kxBarGetActiveBarControl(); c; c = c->ParentBar()) {
    if (!c->HandleAllocated()) continue;
    if (Wnd == c->Handle() || GetParent(Wnd) == c->Handle()) return true;
  }
  TCustomkxBarControl* head = kxBarGetActiveBarControl();
  if (head)
    if (auto* combo = dynamic_cast<TCustomkxBarComboControl*>(head->SelectedControl()))
      if (combo->DroppedDown() && combo->ComboItem()) {
        // The drop-down list is a window of its own outside the menu chain, so it needs a separate
        // test, or a click in it would close the menu.
        HWND list = combo->ComboItem()->GetDropDownWindow();
        if (list && IsWindowVisible(list) && kxBarIsChildWindow(Wnd, list)) return true;
      }
  return false;
}

// The managers a key goes to: the one of the active form, and the one whose
// main menu takes Alt and F10.
void ChooseManagers(TkxBarManager*& First, TkxBarManager*& MenuManager) {
  // Both stay null when there is no usable active form: none at all, a disabled one or one being
  // designed. Callers have to accept null.
  First = MenuManager = nullptr;
  TCustomForm* form = FormOfWindow(GetActiveWindow());
  if (!form || !form->HandleAllocated() || !IsWindowEnabled(form->Handle()) ||
      form->ComponentState().Contains(csDesigning))
    return;
  // For an MDI frame the active child counts as the form, so the child's own bars get the key
  // first.
  if (form->FormStyle() == fsMDIForm)
    if (TCustomForm* child = form->ActiveMDIChild()) form = child;
  First = kxBarGetManagerByForm(form);
  // A form without a manager borrows that of its parent window's form, unless it is modal.
  if (!First && !form->FormState().Contains(fsModal))
    if (form->HandleAllocated())
      if (TCustomForm* parent = FormOfWindow(GetParent(form->Handle()))) First = kxBarGetManagerByForm(parent);
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (form->FormStyle() == fsMDIChild && main) {
    // An MDI child leaves Alt and F10 to the main form's manager, unless the swap at the end
    // changes this.
    MenuManager = kxBarGetManagerByForm(main);
  } else if (!kxBarGetManagerByForm(form) && main && main != form) {
    TkxBarManager* m = kxBarGetManagerByForm(main);
    // A form without a manager reaches the main form's menu only if that manager allows it and the
    // main form is enabled; a modal dialog usually disables it.
    if (m && m->AllowCallFromAnotherForm() && main->HandleAllocated() && IsWindowEnabled(main->Handle()))
      MenuManager = m;
    else MenuManager = First;
  } else {
    MenuManager = First;
  }
  if (!First) First = MenuManager;
  if (form->FormStyle() == fsMDIChild) {
    TkxBarManager* own = kxBarGetManagerByForm(form);
    // An MDI child with a main menu of its own trades places: First, the child's manager, becomes
    // MenuManager, and the main form's becomes First. Alt then opens the child's menu.
    if (own && own->MainMenuControl()) std::swap(First, MenuManager);
  }
}

bool ProcessShortCutIn(TkxBarManager* M, TShortCut ShortCut) {
  if (!M) return false;
  // The main menu is asked first and even when it is not on the screen, so its shortcuts keep
  // working while hidden. The other bars must have a visible window.
  if (TkxBar* main = M->MainMenuBar())
    if (main->ProcessShortCut(ShortCut)) return true;
  for (int i = 0; i < M->Bars()->Count(); ++i) {
    TkxBar* bar = M->Bars()->Items(i);
    if (!bar->Visible() || bar->IsMainMenu()) continue;
    TkxBarControl* c = bar->Control();
    if (!c || !c->HandleAllocated() || !IsWindowVisible(c->Handle())) continue;
    if (bar->ProcessShortCut(ShortCut)) return true;
  }
  return false;
}

// Whether a bar's window is on the screen: the bars of a hidden form (the
// program sitting in the notification area) take no menu keys.
bool BarShown(TkxBarControl* Control) { return Control && Control->HandleAllocated() && IsWindowVisible(Control->Handle()); }

TkxBarItemLink* FindAccelIn(TkxBarManager* M, Word Key, int Shift) {
  if (!M) return nullptr;
  if (TkxBar* main = M->MainMenuBar())
    if (BarShown(main->Control()))
      if (TkxBarItemLink* l = main->ItemLinks()->FindAccelLink(Key, Shift, nullptr)) return l;
  for (int i = 0; i < M->Bars()->Count(); ++i) {
    TkxBar* bar = M->Bars()->Items(i);
    if (!bar->Visible() || bar->IsMainMenu() || !BarShown(bar->Control())) continue;
    if (TkxBarItemLink* l = bar->ItemLinks()->FindAccelLink(Key, Shift, nullptr)) return l;
  }
  return nullptr;
}

bool ProcessKey(Word Key, TkxBarManager* First, TkxBarManager* MenuManager) {
  TShortCut sc = kxBarShortCutOfKey(Key);
  if (TkxBarPopupMenuLinks* links = kxBarGetFocusedPopupMenuLinks())
    if (links->ProcessShortCut(FindControl(GetFocus()), sc)) return true;
  if (ProcessShortCutIn(First, sc)) return true;
  if (MenuManager != First && ProcessShortCutIn(MenuManager, sc)) return true;
  // What follows concerns access keys, which need Alt; shortcuts were tried above with or without
  // it.
  if (!KeyDown(VK_MENU)) return false;
  // Alt is implied for an access key, so its bit is dropped: Shift+Alt gives 3, and 1 remains.
  int shift = kxBarGetShiftState() & ~2;
  TkxBarItemLink* link = FindAccelIn(First, Key, shift);
  if (!link && MenuManager != First) link = FindAccelIn(MenuManager, Key, shift);
  if (!link || !link->Item() || !link->Item()->Enabled()) return false;
  TkxBarItemLinks* list = link->Owner();
  // Searches on from the link found. Null or the same link again means that no other item shares
  // the key.
  TkxBarItemLink* other = list->FindAccelLink(Key, shift, link);
  bool unique = !other || other == link;
  TkxBarItemControl* control = link->Control();
  auto* bar = dynamic_cast<TkxBarControl*>(list->BarControl());
  // The key counts as handled although there is no control to click, so it does not travel on to
  // the form.
  if (!control || !bar) return true;
  TkxBarControlRef barRef = kxBarRef(bar);
  // When several items share the key, this only selects the first in menu mode and leaves the
  // choice to the user; a unique item is clicked below.
  if (!unique || !control->ClosesMenuOnClick()) bar->ActivateMenuMode(control);
  // Entering menu mode can run code that rebuilds or frees the bar, so both bar and control are
  // checked again before the click.
  if (unique && kxBarIsBarControlAlive(barRef) && bar->OwnsItemControl(control)) {
    if (dynamic_cast<TkxBarSubItemControl*>(control)) bar->SetDroppedDown(true);
    control->ClickByKeyboard(false);
  }
  return true;
}

// Runs for every message sent to any window, so the control is looked up once
// and told a form by its class chain rather than by a cast.
TkxBarManager* WindowManager(HWND Wnd) {
  TWinControl* control = FindControl(Wnd);
  if (!control) return nullptr;
  if (control->InheritsFrom(TCustomForm::StaticClass())) return kxBarGetManagerByForm(control);
  // A form being destroyed is no longer a form by the time its window goes;
  // its manager, destroyed later, still knows it by its address.
  if (control->ComponentState().Contains(csDestroying)) return kxBarGetManagerByForm(control);
  return nullptr;
}

}  // namespace

TShortCut kxBarShortCutOfKey(Word Key) {
  TShortCut sc = Key;
  if (KeyDown(VK_SHIFT)) sc |= scShift;
  if (KeyDown(VK_CONTROL)) sc |= scCtrl;
  if (KeyDown(VK_MENU)) sc |= scAlt;
  return sc;
}

int kxBarGetShiftState() {
  // Bits: 1 Shift, 2 Alt, 4 Ctrl, so Shift+Ctrl gives 5. ProcessKey relies on Alt being 2.
  int s = 0;
  if (KeyDown(VK_SHIFT)) s |= 1;
  if (KeyDown(VK_MENU)) s |= 2;
  if (KeyDown(VK_CONTROL)) s |= 4;
  return s;
}

bool kxBarIsAnyKeyDown() {
  // Starts at 8 to leave out the mouse buttons, which have lower codes. The Alt keys are skipped
  // because the caller asks while Alt itself is being released.
  for (int vk = 8; vk < 256; ++vk) {
    if (vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU) continue;
    if (GetKeyState(vk) < 0) return true;
  }
  return false;
}

bool kxBarProcessShortCut(TShortCut ShortCut) {
  if (TkxBarPopupMenuLinks* links = kxBarGetFocusedPopupMenuLinks())
    if (links->ProcessShortCut(FindControl(GetFocus()), ShortCut)) return true;
  TkxBarManager *first, *menu;
  ChooseManagers(first, menu);
  // Usually both managers are the same one; the comparison keeps it from being asked twice.
  return ProcessShortCutIn(first, ShortCut) || (menu != first && ProcessShortCutIn(menu, ShortCut));
}

static bool FormMessageWanted(UINT Msg);

bool kxBarHooksInstalled() { return HS().Keyboard || HS().Mouse || HS().CallWnd; }

void kxBarAddManager(TkxBarManager* Manager) {
  kxBarListAddManager(Manager);
  if (!Manager->Owner() || !Manager->Owner()->ComponentState().Contains(csDesigning)) kxBarCreateHintWindow();
  THookState& s = HS();
  DWORD thread = GetCurrentThreadId();
  // Each hook is tested by itself, so one that could not be set is tried again when the next
  // manager is added. The hooks watch only the thread that runs this.
  if (!s.Keyboard) s.Keyboard = SetWindowsHookExA(WH_KEYBOARD, kxBarKeyboardHookProc, nullptr, thread);
  if (!s.Mouse) s.Mouse = SetWindowsHookExA(WH_MOUSE, kxBarMouseHookProc, nullptr, thread);
  if (!s.CallWnd) {
    s.CallWnd = SetWindowsHookExA(WH_CALLWNDPROC, kxBarCallWndProcHookProc, nullptr, thread);
    // every other message sent passes the hook without calling it
    PvSetHookMessageFilter(s.CallWnd, FormMessageWanted);
  }
}

void kxBarRemoveManager(TkxBarManager* Manager) {
  kxBarListRemoveManager(Manager);
  // The hooks and the hint window are shared and stay until the last manager has left the list.
  if (kxBarManagerCount() > 0) return;
  THookState& s = HS();
  if (s.CallWnd) UnhookWindowsHookEx(s.CallWnd);
  if (s.Mouse) UnhookWindowsHookEx(s.Mouse);
  if (s.Keyboard) UnhookWindowsHookEx(s.Keyboard);
  kxBarFreeHintWindow();
  // Clears the handles, so the next manager added sets the hooks again, and drops any
  // half-finished Alt or forwarded key.
  s = THookState();
}

// ---------------------------------------------------------------------------
// the keyboard hook

LRESULT kxBarKeyboardHookProc(int Code, WPARAM Key, LPARAM KeyData) {
  THookState& s = HS();
  LRESULT result = 0;
  // Copied at the start, so the choice between a direct call and the hook chain holds for this
  // whole call even if a nested one changes the field.
  bool direct = s.DirectCall;
  auto chain = [&]() -> LRESULT {
    if (direct) return result;
    LRESULT next = CallNextHookEx(s.Keyboard, Code, Key, KeyData);
    // A nonzero result of our own wins over the next hook's answer, which still gets its call.
    return result ? result : next;
  };
  try {
    // Bit 31 of the key data is set when the key is being released.
    bool releasing = (KeyData & (LPARAM(1) << 31)) != 0;
    // The message was only peeked at and will come again when it is removed; acting now would
    // handle the key twice.
    if (Code == HC_NOREMOVE) return chain();
    {
      MSG m{};
      m.message = releasing ? WM_KEYUP : WM_KEYDOWN;
      m.wParam = Key;
      m.lParam = KeyData;
      if (!direct && kxBarTakeStrayDragMessage(m)) {
        result = 1;
        return chain();
      }
    }
    // While this flag is set, keys that get this far are swallowed, presses and releases alike.
    if (kxBarMouseModeFlag) {
      result = 1;
      return chain();
    }
    if (Key == 229 || Code < 0) return chain();
    if (s.Forwarded && Key == s.ForwardedKey && releasing) {
      // One release is swallowed per forwarded press, so the next use of the same key is handled
      // normally.
      s.Forwarded = false;
      result = 1;
      return chain();
    }
    if (TCustomkxBarControl* head = kxBarGetActiveBarControl()) {
      TkxBarManager* m = head->BarManager();
      // while a customize drag or a menu's detach drag runs, its loop reads the keys itself
      if (!m || (!m->SubMenuDragging() && !m->Dragging() && !m->DetachingMenu())) {
        if (!head->IsCustomizing()) {
          auto* edit = dynamic_cast<TkxBarWinControl*>(head->SelectedControl());
          // A shown in-place editor gets its keys itself, so they are not sent to the menu window.
          if (!(edit && edit->Shown())) {
            if (!releasing) {
              // Set before sending, because the key may close the menu and bring its release in
              // before SendMessage returns.
              s.Forwarded = true;
              s.ForwardedKey = Key;
            }
            if (head->HandleAllocated()) SendMessageA(head->Handle(), releasing ? WM_KEYUP : WM_KEYDOWN, Key, KeyData);
            // The mark stays only if the menu has closed while the key is still held. If Enter
            // closes it, the later release is swallowed and the form does not see it; with a menu
            // still open the release is sent there.
            if (kxBarGetActiveBarControl() || GetAsyncKeyState(int(Key)) >= 0) s.Forwarded = false;
            result = 1;
            return chain();
          }
        } else {
          // Escape ends a drag on the bar being customized by taking its capture away. Other keys
          // are simply swallowed here.
          if (Key == VK_ESCAPE && head->HandleAllocated() && GetCapture() == head->Handle()) ReleaseCapture();
          result = 1;
          return chain();
        }
      }
    }
    // While a window holds the mouse, for instance during a drag, menu keys, shortcuts and access
    // keys are left alone.
    if (!GetCapture()) {
      // the context-menu keys: Applications released, Shift+F10 pressed
      bool shiftOnly = KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL) && !KeyDown(VK_MENU);
      if ((Key == VK_APPS && releasing) || (Key == VK_F10 && !releasing && shiftOnly))
        if (TkxBarPopupMenuLinks* links = kxBarGetFocusedPopupMenuLinks()) {
          HWND focus = GetFocus();
          // The point -1,-1 is the Windows convention for a context menu asked for by keyboard,
          // with no mouse position.
          if (links->ProcessContextMenu(FindControl(focus), focus, TPoint{-1, -1})) {
            result = 1;
            return chain();
          }
        }
      TkxBarManager *first, *menu;
      ChooseManagers(first, menu);
      if (menu && !menu->IsCustomizingOrDesigning() && !menu->HasBarInMenuMode()) {
        if (!releasing) {
          if (Key == VK_MENU) {
            s.AltPressed = true;
          } else {
            // Any other press cancels the pending Alt, so releasing Alt after Alt+F does not open
            // the menu as well.
            s.AltPressed = false;
            if (ProcessKey(Word(Key), first, menu)) result = 1;
          }
        } else if (TkxBarControl* main = menu->MainMenuControl(); BarShown(main)) {
          bool noModifier = !KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL) && !KeyDown(VK_MENU);
          // Both keys act on release. Alt must have been pressed alone with nothing else held, and
          // F10 must come without modifiers, which leaves Shift+F10 to the context menu above.
          if ((Key == VK_MENU && s.AltPressed && !kxBarIsAnyKeyDown()) ||
              (Key == VK_F10 && menu->UseF10ForMenu() && noModifier)) {
            s.AltPressed = false;
            main->ActivateMenuMode(nullptr);
            result = 1;
          } else {
            s.AltPressed = false;
          }
        }
      }
    }
  } catch (...) {
    // The other hooks still get the message before the exception leaves.
    chain();
    throw;
  }
  return chain();
}

bool kxBarProcessEditKey(Word Key, LPARAM KeyData, bool AltKey) {
  THookState& s = HS();
  bool saved = s.DirectCall;
  // Makes the hook procedure return its own result without calling the next hook. The old value is
  // put back on both ways out, because calls can be nested.
  s.DirectCall = true;
  LRESULT r = 0;
  try {
    LPARAM data = KeyData;
    // KF_ALTDOWN is defined for the high word of the key data, hence the shift by 16.
    if (AltKey) data |= LPARAM(KF_ALTDOWN) << 16;
    r = kxBarKeyboardHookProc(HC_ACTION, Key, data);
  } catch (...) {
    s.DirectCall = saved;
    throw;
  }
  s.DirectCall = saved;
  return r != 0;
}

// ---------------------------------------------------------------------------
// the mouse hook

namespace kxbarhooks_mouse {

// While the customizing window is open the managers' forms are disabled: a
// mouse message over one of them arrives for the form with the hit test
// "error". The first customizing bar window under the cursor then takes it.
TCustomkxBarControl* CustomizingTarget(const MOUSEHOOKSTRUCT* Mh) {
  if (Mh->wHitTestCode != UINT(HTERROR)) return nullptr;
  auto* form = dynamic_cast<TCustomForm*>(FindControl(Mh->hwnd));
  if (!form) return nullptr;
  TkxBarManager* m = kxBarGetManagerByForm(form);
  // The form under the cursor may belong to another manager than the one being customized; the
  // customizing manager then takes over.
  if (!m || !m->IsCustomizing()) m = kxBarGetCustomizingManager();
  TCustomForm* window = kxBarGetCustomizingForm();
  if (!m || !m->IsCustomizing() || !window || !window->HandleAllocated() || GetActiveWindow() != window->Handle())
    return nullptr;
  // The list ends at the first null. The first visible bar containing the point wins, in list
  // order and not by which window lies on top.
  for (int i = 0; TCustomkxBarControl* c = kxBarGetBarControl(i); ++i) {
    if (c->BarManager() != m || !c->HandleAllocated() || !IsWindowVisible(c->Handle())) continue;
    RECT r;
    GetWindowRect(c->Handle(), &r);
    if (PtInRect(&r, Mh->pt)) return c;
  }
  return nullptr;
}

// Sends a mouse message to the target as a client message of its own.
void ForwardToCustomizingTarget(TCustomkxBarControl* Target, UINT Msg, POINT Pt) {
  HWND h = Target->Handle();
  // The messages follow the order Windows uses for real mouse input: hit test, cursor, then the
  // mouse message. Each handler may destroy the window, hence the IsWindow checks in between.
  SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(Pt.x, Pt.y));
  if (!IsWindow(h)) return;
  // The non-client messages run parallel to the client ones, so a fixed offset converts them:
  // WM_NCLBUTTONDOWN, 0x00A1, becomes 0x0201, WM_LBUTTONDOWN.
  if (Msg >= WM_NCMOUSEMOVE && Msg <= WM_NCMBUTTONDBLCLK) Msg = Msg - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
  SendMessageA(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, Msg));
  if (!IsWindow(h)) return;
  // Anything but a plain move brings the customizing window to the front, which CustomizingTarget
  // needs to be active for the next message.
  if (Msg != WM_MOUSEMOVE)
    if (TCustomForm* window = kxBarGetCustomizingForm(); window && window->HandleAllocated())
      SetForegroundWindow(window->Handle());
  WPARAM keys = 0;
  // The message itself counts as well as the key state: a press adds its button here, and a
  // release takes it away below, whatever GetKeyState still reports.
  if (GetKeyState(VK_LBUTTON) < 0 || Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONDBLCLK) keys |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0 || Msg == WM_RBUTTONDOWN || Msg == WM_RBUTTONDBLCLK) keys |= MK_RBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  if (GetKeyState(VK_MBUTTON) < 0 || Msg == WM_MBUTTONDOWN || Msg == WM_MBUTTONDBLCLK) keys |= MK_MBUTTON;
  if (Msg == WM_LBUTTONUP) keys &= ~WPARAM(MK_LBUTTON);
  if (Msg == WM_RBUTTONUP) keys &= ~WPARAM(MK_RBUTTON);
  if (Msg == WM_MBUTTONUP) keys &= ~WPARAM(MK_MBUTTON);
  POINT p = Pt;
  // Client mouse messages carry client coordinates, while the hit test above took screen ones.
  ScreenToClient(h, &p);
  SendMessageA(h, Msg, keys, MAKELPARAM(p.x, p.y));
}

}  // namespace kxbarhooks_mouse

LRESULT kxBarMouseHookProc(int Code, WPARAM Message, LPARAM MouseData) {
  THookState& s = HS();
  LRESULT result = 0;
  auto chain = [&]() -> LRESULT {
    LRESULT next = CallNextHookEx(s.Mouse, Code, Message, MouseData);
    return result ? result : next;
  };
  auto* mh = reinterpret_cast<MOUSEHOOKSTRUCT*>(MouseData);
  if (Code < 0 || !mh) return chain();
  try {
    UINT msg = UINT(Message);
    if (Code == HC_ACTION) {
      MSG m{};
      m.hwnd = mh->hwnd;
      m.message = msg;
      m.pt = mh->pt;
      // Comes before all other handling, so a message left over from a drag neither closes a menu
      // nor reaches a bar.
      if (kxBarTakeStrayDragMessage(m)) {
        result = 1;
        return chain();
      }
    }
    if (TCustomkxBarControl* target = kxbarhooks_mouse::CustomizingTarget(mh)) {
      kxbarhooks_mouse::ForwardToCustomizingTarget(target, msg, mh->pt);
      result = 1;
      return chain();
    }
    bool press = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
                 msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK || msg == WM_NCLBUTTONDOWN ||
                 msg == WM_NCRBUTTONDOWN || msg == WM_NCMBUTTONDOWN || msg == WM_NCLBUTTONDBLCLK ||
                 msg == WM_NCRBUTTONDBLCLK || msg == WM_NCMBUTTONDBLCLK;
    bool otherRelease = msg == WM_RBUTTONUP || msg == WM_MBUTTONUP || msg == WM_NCRBUTTONUP || msg == WM_NCMBUTTONUP;
    bool leftRelease = msg == WM_LBUTTONUP || msg == WM_NCLBUTTONUP;
    if (kxBarGetActiveBarControl() && !s.MouseReentry) {
      s.MouseReentry = true;
      try {
        HWND wnd = mh->hwnd;
        // Releasing the right or middle button away from the open menus is swallowed, so it does
        // not open a context menu in the window below.
        if (otherRelease && !MouseItemControl(wnd, mh->pt) && !PopupWindowHit(wnd)) {
          result = 1;
        } else {
          TCustomkxBarControl* head = kxBarGetActiveBarControl();
          TkxBarManager* m = head ? head->BarManager() : nullptr;
          bool dragging = m && m->Dragging();
          // A left release away from any item closes a bar's menu or a submenu. A pop-up menu
          // without a parent bar stays open, and a press elsewhere closes it.
          bool closeOnRelease = leftRelease && !MouseItemControl(wnd, mh->pt) && head && !head->IsCustomizing() &&
                                (dynamic_cast<TkxBarControl*>(head) || head->ParentBar());
          if (!dragging && (press || closeOnRelease) && !PopupWindowHit(wnd)) {
            // CloseChain ends one chain, and another may become active afterwards. The loop stops
            // when none is left or the head does not change, and the bound of 64 keeps it from
            // running on forever.
            for (int guard = 0; guard < 64; ++guard) {
              TCustomkxBarControl* h = kxBarGetActiveBarControl();
              if (!h) break;
              h->CloseChain();
              if (kxBarGetActiveBarControl() == h) break;
            }
          }
          // Closing the menus may have hidden or destroyed the window the message was meant for;
          // it is then swallowed.
          if (IsWindow(wnd) && !IsWindowVisible(wnd)) result = 1;
          if (!IsWindow(wnd)) result = 1;
        }
      } catch (...) {
        s.MouseReentry = false;
        throw;
      }
      s.MouseReentry = false;
    } else if (msg == WM_RBUTTONUP || msg == WM_NCRBUTTONUP) {
      // A right-button release over a control linked to a pop-up menu. Once
      // the linked menu has run, the release is swallowed: the window would
      // otherwise open its own context menu as well.
      auto* control = dynamic_cast<TWinControl*>(kxBarFindControlOrParent(mh->hwnd));
      // A disabled control opens no menu; a null at any of the steps below leaves the release to
      // the window.
      if (control && control->HandleAllocated() && IsWindowEnabled(control->Handle()))
        if (TCustomForm* form = GetParentForm(control))
          if (TkxBarManager* m = kxBarGetManagerByForm(form))
            if (m->PopupMenuLinks()->ProcessContextMenu(control, mh->hwnd, TPoint{mh->pt.x, mh->pt.y})) result = 1;
    }
  } catch (...) {
    chain();
    throw;
  }
  return chain();
}

// ---------------------------------------------------------------------------
// the call-window-procedure hook

// The messages a manager acts on for its form (FormMessage); every other
// message sent anywhere passes the hook without a window lookup.
static bool FormMessageWanted(UINT Msg) {
  // This list must agree with the cases in FormMessage: a message handled there but missing here
  // would not arrive.
  switch (Msg) {
    case WM_CREATE: case WM_DESTROY: case WM_ACTIVATE: case WM_SYSCOLORCHANGE: case WM_WININICHANGE:
    case WM_ACTIVATEAPP: case WM_CHILDACTIVATE: case WM_WINDOWPOSCHANGING: case WM_WINDOWPOSCHANGED:
    case WM_DISPLAYCHANGE: case WM_SYSCOMMAND: case WM_MDIACTIVATE:
      return true;
    default:
      return false;
  }
}

LRESULT kxBarCallWndProcHookProc(int Code, WPARAM Flag, LPARAM MessageData) {
  THookState& s = HS();
  auto* cwp = reinterpret_cast<CWPSTRUCT*>(MessageData);
  // Messages sent while FormMessage runs, such as those from showing and hiding bars, are passed
  // on without being handled.
  if (Code >= 0 && cwp && !s.CallWndReentry && FormMessageWanted(cwp->message)) {
    s.CallWndReentry = true;
    try {
      TkxBarManager* m = WindowManager(cwp->hwnd);
      if (m) {
        m->FormMessage(cwp->message, cwp->wParam, cwp->lParam);
      } else if (cwp->message == WM_ACTIVATE) {
        auto* bar = dynamic_cast<TCustomkxBarControl*>(FindControl(cwp->hwnd));
        bool subMenu = bar && bar->IsMenuWindow();
        // Activation of a window that has no manager and is no bar, such as a dialog, is reported
        // to the manager of the form it belongs to. For an owned top-level window GetParent
        // returns the owner.
        if (!subMenu && !bar) {
          HWND parent = GetParent(cwp->hwnd);
          TCustomForm* form = FormOfWindow(parent);
          if (form && form->Visible())
            if (TkxBarManager* pm = kxBarGetManagerByForm(form)) pm->FormMessage(cwp->message, cwp->wParam, cwp->lParam);
        }
      }
    } catch (...) {
      s.CallWndReentry = false;
      CallNextHookEx(s.CallWnd, Code, Flag, MessageData);
      throw;
    }
    s.CallWndReentry = false;
  }
  LRESULT r = CallNextHookEx(s.CallWnd, Code, Flag, MessageData);
  // Done after the other hooks and outside the re-entry guard, so MDI changes caused by
  // FormMessage itself are reported too.
  if (Code >= 0 && cwp &&
      (cwp->message == WM_DESTROY || cwp->message == WM_CHILDACTIVATE || cwp->message == WM_MDIACTIVATE))
    kxBarMDIChildNotification(cwp->hwnd);
  return r;
}

// ---------------------------------------------------------------------------
// the manager and its form

void TkxBarManager::FormMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!FOwnerForm) return;
  if (FOwnerForm->ComponentState().Contains(csDestroying)) {
    // Once the form is being destroyed only the layout is saved, while its bars can still be read;
    // the rest would act on a form half gone.
    if (Msg == WM_DESTROY) SaveStoredLayout();
    return;
  }
  switch (Msg) {
    case WM_CREATE:
      if (FPendingBars) {
        FWindowCreating = true;
        try {
          // Works on a copy of the list, because creating the windows may change it. Docks go
          // first so that the pending bars find their windows ready.
          for (TkxDockControl* d : std::vector<TkxDockControl*>(FDockControls))
            if (d->Parent() && (d->Parent() == FOwnerForm || d->Parent()->HandleAllocated())) d->HandleNeeded();
          ShowPendingBars(nullptr);
        } catch (...) {
          FWindowCreating = false;
          throw;
        }
        FWindowCreating = false;
      }
      break;
    case WM_ACTIVATE: {
      HWND other = reinterpret_cast<HWND>(LParam);
      // The high word tells whether the window is minimised, so only the low word is compared.
      bool active = LOWORD(WParam) != WA_INACTIVE;
      // When focus goes to one of this manager's own bars, the form still counts as active and
      // nothing is hidden.
      if (!active && other)
        if (auto* bar = dynamic_cast<TCustomkxBarControl*>(FindControl(other)))
          if (bar->BarManager() == this) break;
      FFormActive = active;
      FormActivated(active, false, other);
      break;
    }
    case WM_SYSCOLORCHANGE:
      kxBarRefreshSystemResources();
      RefreshResources();
      break;
    case WM_WININICHANGE:
      if (WParam == 42) UpdateSystemFont();
      else if (WParam == 47) KeepFloatingBarsOnScreen();
      break;
    case WM_ACTIVATEAPP:
      if (!WParam) {
        FormActivated(false, false, nullptr);
        if (FSelectedItem && FSelectedItem->Parent() && FSelectedItem->Parent()->HandleAllocated())
          SendMessageA(FSelectedItem->Parent()->Handle(), WM_MOUSELEAVE, 0, 0);
        // Read only now, as the handler of WM_MOUSELEAVE may already have changed the selection.
        // The field is cleared before the repaint so the item is drawn unselected.
        TkxBarItemControl* old = FSelectedItem;
        FSelectedItem = nullptr;
        RepaintUnselected(old);
      }
      break;
    case WM_CHILDACTIVATE:
      FormActivated(true, false, nullptr);
      break;
    case WM_WINDOWPOSCHANGING: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(LParam);
      // The hook runs before the form is actually hidden, so the floating bars go first and are
      // not left alone on the screen.
      if (wp && (wp->flags & SWP_HIDEWINDOW)) FormActivated(false, true, nullptr);
      break;
    }
    case WM_WINDOWPOSCHANGED: {
      // The customizing window is shown and hidden with the form.
      auto* wp = reinterpret_cast<WINDOWPOS*>(LParam);
      if (wp && FIsCustomizing && (wp->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
        kxBarCustomizingFormOwnerShown(this, (wp->flags & SWP_SHOWWINDOW) != 0);
      // Moved or sized (the desktop's window manager does it without a press
      // on the form that would close the menus first): menus opened from the
      // form's bars close rather than stay behind, away from their items.
      if (wp && (!(wp->flags & SWP_NOMOVE) || !(wp->flags & SWP_NOSIZE)) && FOwnerForm->HandleAllocated())
        CloseMenusOfBarsIn(FOwnerForm->Handle());
      // Restored from outside (the desktop's window manager or taskbar), the
      // form gets its restore as a queued command the hook does not see: the
      // floating bars come back here as they do for the command. A bar made
      // while the form was minimised (a new style) has no window the restore
      // brings back by itself.
      if (FOwnerForm->HandleAllocated()) {
        const bool iconic = IsIconic(FOwnerForm->Handle());
        // Compares with the state kept from the last position change, so the bars are shown once
        // on leaving the minimised state and not at each move.
        if (FFormIconic && !iconic && IsWindowVisible(FOwnerForm->Handle())) ShowFloatingBars();
        FFormIconic = iconic;
      }
      break;
    }
    case WM_DISPLAYCHANGE:
      KeepFloatingBarsOnScreen();
      break;
    case WM_SYSCOMMAND: {
      // Windows uses the low four bits of the command internally, so they are masked out before
      // comparing.
      UINT cmd = UINT(WParam) & 0xFFF0;
      for (int i = 0; i < FBars->Count(); ++i) {
        TkxBarControl* c = FBars->Items(i)->Control();
        if (!c || c->DockingStyle() != dsNone || !c->HandleAllocated()) continue;
        // Floating bars are windows of their own and would stay behind when the form is minimised
        // or closed.
        if (cmd == SC_MINIMIZE || cmd == SC_CLOSE) {
          if (IsWindowVisible(c->Handle())) ShowWindow(c->Handle(), SW_HIDE);
        }
      }
      if (cmd == SC_MAXIMIZE || cmd == SC_RESTORE) ShowFloatingBars();
      break;
    }
    case WM_MDIACTIVATE:
      // LParam holds the child being activated, so the same message tells one child that it is
      // active and the other that it is not.
      if (FOwnerForm->FormStyle() == fsMDIChild)
        FormActivated(reinterpret_cast<HWND>(LParam) == FOwnerForm->Handle(), false, nullptr);
      break;
    default:
      break;
  }
}

void TkxBarManager::ShowFloatingBars() {
  for (int i = 0; i < FBars->Count(); ++i) {
    TkxBarControl* c = FBars->Items(i)->Control();
    if (!c || c->DockingStyle() != dsNone || !c->HandleAllocated() || !FBars->Items(i)->Visible()) continue;
    // Shown without activation, so the focus stays where the user has it.
    ShowWindow(c->Handle(), SW_SHOWNOACTIVATE);
    UpdateWindow(c->Handle());
  }
}

void TkxBarManager::CloseMenusOfBarsIn(HWND Window) {
  if (!Window) return;
  for (int guard = 0; guard < 64; ++guard) {
    TCustomkxBarControl* head = kxBarGetActiveBarControl();
    if (!head || head->BarManager() != this) return;
    TCustomkxBarControl* root = head;
    // Climbs from the innermost menu to the bar it was opened from. The bound and the comparison
    // with itself end the walk if the links form a loop.
    for (int depth = 0; depth < 64 && root; ++depth) {
      TCustomkxBarControl* up = root->ParentBar() ? root->ParentBar() : root->OwnerBarControl();
      if (!up || up == root) break;
      root = up;
    }
    // Menus whose root bar lies in another window, such as a floating bar, are left open.
    if (!root || !root->HandleAllocated() || (root->Handle() != Window && !IsChild(Window, root->Handle()))) return;
    head->CloseChain();
    // The head did not change, so closing made no progress and trying again would not help.
    if (kxBarGetActiveBarControl() == head) return;
  }
}

void TkxBarManager::FormActivated(bool Active, bool Hiding, HWND OtherWindow) {
  if (FActivationReentry) return;
  FActivationReentry = true;
  // Clears the flag on each way out, including the early returns and exceptions.
  struct TGuard {
    bool& F;
    ~TGuard() { F = false; }
  } guard{FActivationReentry};
  auto floating = [this](auto&& Fn) {
    for (int i = 0; i < FBars->Count(); ++i)
      if (TkxBarControl* c = FBars->Items(i)->Control())
        if (c->DockingStyle() == dsNone && c->HandleAllocated()) Fn(FBars->Items(i), c);
  };
  // the captions show whether the form is active; bars hidden when it is
  // inactive still stay shown while a window it owns is active, so their
  // frames are drawn again whenever they are not being hidden
  if (!Hiding) floating([](TkxBar*, TkxBarControl* c) { SendMessageA(c->Handle(), WM_NCPAINT, 0, 0); });
  // A form still minimised keeps its bars hidden even though it is active; they come back with the
  // restore.
  if (Active) {
    if (!FOwnerForm->HandleAllocated() || !IsIconic(FOwnerForm->Handle()))
      floating([](TkxBar* b, TkxBarControl* c) {
        if (b->Visible()) ShowWindow(c->Handle(), SW_SHOWNOACTIVATE);
      });
    return;
  }
  // Focus went to a window belonging to the form, such as an owned dialog, so the menus and the
  // bars stay as they are.
  if (OtherWindow && FOwnerForm->HandleAllocated() && GetParent(OtherWindow) == FOwnerForm->Handle()) return;
  if (TCustomkxBarControl* head = kxBarGetActiveBarControl())
    if (head->BarManager() == this) head->CloseChain();
  // With bars that stay visible there is nothing to hide, only the quick control to close. Hiding
  // the form goes on regardless of this setting.
  if (!FHideFloatingBarsWhenInactive && !Hiding) {
    if (TkxBarQuickControl* q = kxBarGetQuickControl()) q->Close();
    return;
  }
  // The bars also stay for a window that is neither the application's nor one of its forms. When
  // the whole program is deactivated the caller passes null, so this test does not stop the
  // hiding.
  if (OtherWindow && IsWindow(OtherWindow) && (!Application || OtherWindow != Application->Handle()) &&
      !FormOfWindow(OtherWindow))
    return;
  floating([](TkxBar*, TkxBarControl* c) {
    SetWindowPos(c->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  });
  // With WParam 0 the form draws its caption as inactive.
  if (FOwnerForm->HandleAllocated()) SendMessageA(FOwnerForm->Handle(), WM_NCACTIVATE, 0, 0);
}

void TkxBarManager::KeepFloatingBarsOnScreen() {
  if (!FOwnerForm) return;
  TRect fr = FOwnerForm->BoundsRect();
  // The monitor is chosen by the middle of the form, so bars floating on another monitor are
  // brought to the form's.
  TRect work = kxBarGetWorkArea(TPoint{(fr.left + fr.right) / 2, (fr.top + fr.bottom) / 2});
  for (int i = 0; i < FBars->Count(); ++i) {
    TkxBar* bar = FBars->Items(i);
    TkxBarControl* c = bar->Control();
    if (bar->DockingStyle() != dsNone) continue;
    // A bar without a window is measured from its stored position and client size plus its frame.
    TRect r = c && c->HandleAllocated() ? c->BoundsRect()
                                        : TRect{bar->FloatLeft(), bar->FloatTop(),
                                                bar->FloatLeft() + bar->FloatClientWidth() + bar->GetNonClientWidth(dsNone),
                                                bar->FloatTop() + bar->FloatClientHeight() + bar->GetNonClientHeight(dsNone)};
    if (r.bottom > work.bottom) OffsetRect(&r, 0, work.bottom - r.bottom);
    if (r.top < work.top) OffsetRect(&r, 0, work.top - r.top);
    // In a work area from 0 to 1920, a bar at 1800 with width 200 ends at 2000 and moves 80 left,
    // to 1720. Top and left are corrected after bottom and right, so a bar that is too large keeps
    // its upper left corner visible.
    if (r.right > work.right) OffsetRect(&r, work.right - r.right, 0);
    if (r.left < work.left) OffsetRect(&r, work.left - r.left, 0);
    // With a window the bounds are set directly; without one the position is stored for when the
    // window is made.
    if (c && c->HandleAllocated()) c->SetBounds(r.left, r.top, r.Width(), r.Height());
    else {
      bar->SetFloatLeft(r.left);
      bar->SetFloatTop(r.top);
    }
  }
}
