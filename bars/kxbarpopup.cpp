// Context menus made of item links: shown at a point as a menu window of
// their manager, running modally (the caller continues once the menu closed)
// unless they serve as a drop-down button's menu.
#include "bars/kxbarpopup.h"

#include <vector>

#include "bars/kxbaritems.h"
#include "framework/uxclasses.h"
#include "platform/controls/forms.h"
#include "platform/rtl/strings.h"

namespace {

// Prefers the manager of the owning form. Any other owner, or a form without a manager, falls back
// to the manager at index 0, so null comes back only when no manager exists at all.
TkxBarManager* PopupManagerFor(TComponent* Owner) {
  if (auto* form = dynamic_cast<TCustomForm*>(Owner))
    if (TkxBarManager* m = kxBarGetManagerByForm(form)) return m;
  return kxBarManagerCount() > 0 ? kxBarGetManager(0) : nullptr;
}

}  // namespace

// Needs a manager to exist and throws otherwise. The menu joins the manager's list last, once its
// links and font are in place.
TkxBarPopupMenu::TkxBarPopupMenu(TComponent* AOwner) : TComponent(AOwner) {
  TkxBarManager* m = PopupManagerFor(AOwner);
  if (!m) throw EkxBarError(uxTranslateString(Utf8ToAnsi("没有可用的工具栏管理器")));
  FBarManager = m;
  FBackgroundBitmap = std::make_unique<TBitmap>();
  FFont = std::make_unique<TFont>();
  FFont->Assign(m->Font());
  FFont->RecordDefaults();
  // Hooked up only after the manager's font was copied in. Any earlier, that copy could reach
  // FontChanged and mark the menu as having a font of its own.
  FFont->OnChange = TNotifyEvent(this, &TkxBarPopupMenu::FontChanged);
  FItemLinks = std::make_unique<TkxBarItemLinks>(m, this);
  FItemLinks->SetOwnUseRecentItems(false);
  m->AddPopupMenu(this);
}

// The open window goes first because SubMenuControl finds it through FItemLinks, and after the
// links are reset it could no longer be found. The menu also takes itself off the manager's list,
// which holds plain pointers.
TkxBarPopupMenu::~TkxBarPopupMenu() {
  if (auto* w = SubMenuControl()) w->CloseMenu();
  FItemLinks.reset();
  FFont.reset();
  if (FFontHandle) DeleteObject(FFontHandle);
  FFontHandle = nullptr;
  if (FBarManager) FBarManager->RemovePopupMenu(this);
  FBackgroundBitmap.reset();
}

// Null is ignored, so this setter cannot leave the menu without a manager. Leaving the old list
// before joining the new one keeps the menu registered with a single manager.
void TkxBarPopupMenu::SetBarManager(TkxBarManager* Value) {
  if (Value == FBarManager || !Value) return;
  if (FBarManager) FBarManager->RemovePopupMenu(this);
  FBarManager = Value;
  FItemLinks->SetBarManager(Value);
  Value->AddPopupMenu(this);
}

// Switching off copies the manager's font into FFont, which may call back into FontChanged.
// FChangingUseOwnFont stops that callback from turning the option straight back on, and since
// FUseOwnFont is already false by then, no new handle is built either.
void TkxBarPopupMenu::SetUseOwnFont(bool Value) {
  if (Value == FUseOwnFont) return;
  FChangingUseOwnFont = true;
  FUseOwnFont = Value;
  if (Value) {
    RebuildFontHandle();
  } else {
    if (FBarManager) FFont->Assign(FBarManager->Font());
    if (FFontHandle) DeleteObject(FFontHandle);
    FFontHandle = nullptr;
  }
  FChangingUseOwnFont = false;
}

void TkxBarPopupMenu::SetUseRecentItems(bool Value) {
  FUseRecentItems = Value;
  FItemLinks->SetOwnUseRecentItems(Value);
}

// A change to the font from outside SetUseOwnFont counts as choosing an own font, so the option
// turns itself on and the handle follows the new settings.
void TkxBarPopupMenu::FontChanged(TObject*) {
  if (!FChangingUseOwnFont) FUseOwnFont = true;
  if (FUseOwnFont) RebuildFontHandle();
}

// The menu owns this GDI handle: the old one is deleted here before it is replaced, and the last
// one in the destructor or when the own font is switched off.
void TkxBarPopupMenu::RebuildFontHandle() {
  if (FFontHandle) DeleteObject(FFontHandle);
  FFontHandle = kxBarCopyFontHandle(FFont.get());
}

void TkxBarPopupMenu::DoPaintBar(TCanvas* Canvas, const TRect& R) {
  if (OnPaintBar) OnPaintBar(this, Canvas, R);
}

// The menu keeps no window pointer of its own but asks its links for their current bar control. A
// null result means no submenu window is open, which is how Popup and the destructor use it.
TkxBarSubMenuControl* TkxBarPopupMenu::SubMenuControl() const {
  return FItemLinks ? dynamic_cast<TkxBarSubMenuControl*>(FItemLinks->BarControl()) : nullptr;
}

void TkxBarPopupMenu::Loaded() {
  TComponent::Loaded();
  FItemLinks->ApplyLoadedState(true);
}

// FShown is set before the handler runs, so a handler that asks already sees the menu as shown.
void TkxBarPopupMenu::DoPopup(TObject*) {
  FShown = true;
  if (OnPopup) OnPopup(this);
}

// Clearing FShown is what ends the modal loop in Popup. The handler comes last, and no member is
// touched after it.
void TkxBarPopupMenu::DoCloseUp(TObject*) {
  FShown = false;
  if (OnCloseUp) OnCloseUp(this);
}

bool TkxBarPopupMenu::ProcessShortCut(TShortCut ShortCut) { return FItemLinks->ProcessShortCut(ShortCut); }

// Builds the shortcut value as key code plus 8192 for Shift, 16384 for Ctrl and 32768 for Alt.
// Ctrl+Shift+S gives 83 + 8192 + 16384 = 24659. A negative GetKeyState means the key is down; Alt
// is read from bit 29 of the message's key data instead.
bool TkxBarPopupMenu::IsShortCut(const TWMKey& Message) {
  Word key = Message.CharCode();
  if (key == 0) return false;
  int shortCut = key;
  if (GetKeyState(VK_SHIFT) < 0) shortCut += 8192;
  if (GetKeyState(VK_CONTROL) < 0) shortCut += 16384;
  if (Message.KeyData() & 0x20000000) shortCut += 32768;
  return ProcessShortCut(TShortCut(shortCut));
}

void TkxBarPopupMenu::PopupAtCursor() {
  POINT p;
  GetCursorPos(&p);
  Popup(p.x, p.y);
}

// Hands its extra arguments to Popup through fields, which Popup copies to the window it creates.
// They go back to their defaults on both the normal and the throwing path, so that a later plain
// Popup does not inherit them. Note that the default for FAnimate is true.
void TkxBarPopupMenu::PopupEx(int X, int Y, const TRect* OwnerRect, bool Animate, int OwnerHeight, int OwnerWidth) {
  FOwnerWidth = OwnerWidth;
  FOwnerHeight = OwnerHeight;
  FAnimate = Animate;
  FHasOwnerRect = OwnerRect != nullptr;
  if (OwnerRect) FOwnerRect = *OwnerRect;
  auto reset = [this] {
    FOwnerWidth = FOwnerHeight = 0;
    FAnimate = true;
    FHasOwnerRect = false;
    FOwnerRect = TRect{};
  };
  try {
    Popup(X, Y);
  } catch (...) {
    reset();
    throw;
  }
  reset();
}

// Does nothing if the menu's window is already open. Otherwise it cancels running mouse or menu
// modes, creates and sets up the window, shows it, and pumps messages until DoCloseUp clears
// FShown.
void TkxBarPopupMenu::Popup(int X, int Y) {
  if (SubMenuControl()) return;
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  if (!form && FBarManager) form = FBarManager->OwnerForm();
  if (form && form->HandleAllocated()) SendMessageA(form->Handle(), WM_CANCELMODE, 0, 0);
  // The capture may belong to a window other than the form, so its holder is told separately.
  // ReleaseCapture covers a holder that handles the message without letting go.
  if (HWND capture = GetCapture()) {
    SendMessageA(capture, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
  }
  // The cast relies on these links creating a submenu window. Position, owner data and event
  // handlers are all set before kxBarShowSubMenu, since showing the window already makes use of
  // them.
  auto* menu = static_cast<TkxBarSubMenuControl*>(FItemLinks->CreateBarControl());
  menu->SetBounds(X, Y, menu->Width(), menu->Height());
  if (FHasOwnerRect) menu->SetOwnerItemRect(FOwnerRect);
  if (TkxBarItemControl* owner = FDropDownOwner) {
    menu->SetOwnerControl(owner);
    menu->SetOwnerBarControl(owner->Parent());
  }
  menu->SetOwnerWidth(FOwnerWidth);
  menu->SetOwnerHeight(FOwnerHeight);
  if (auto* owner = dynamic_cast<TWinControl*>(Owner()))
    if (owner->HandleAllocated()) menu->SetParentWindow2(owner->Handle());
  // These two handlers keep FShown in step with the window. Without them the modal loop below
  // would not start, or would not notice the closing.
  menu->OnPopup = TNotifyEvent(this, &TkxBarPopupMenu::DoPopup);
  menu->OnCloseUp = TNotifyEvent(this, &TkxBarPopupMenu::DoCloseUp);
  menu->SetAnimate(FAnimate);
  // Showing or running the menu can destroy its window, so the error paths check this reference
  // before using the raw pointer.
  TkxBarControlRef menuRef = kxBarRef(menu);
  try {
    kxBarShowSubMenu(menu);
  } catch (...) {
    if (kxBarIsBarControlAlive(menuRef)) menu->CloseChain();
    // a window that failed before it had a handle never sends its close
    // notice; the menu still closes the way it opened
    if (FShown) DoCloseUp(this);
    throw;
  }
  if (FDropDownOwner) return;
  // The modal loop. Commands posted while the menu is open are kept and
  // posted again once it has closed, so that none is lost.
  TuxObjectLink* self = uxAddObjectLink(this);
  std::vector<MSG> commands;
  try {
    // A dispatched message may destroy this menu object. The link is therefore tested first, and
    // FShown, a member, is read only while the object still exists.
    while (self->Ref && FShown) {
      MSG msg;
      BOOL got = GetMessageA(&msg, nullptr, 0, 0);
      // GetMessageA has three outcomes: -1 is an error and 0 is WM_QUIT. The quit message is
      // posted again with the same exit code so that the outer message loop ends too.
      if (got == -1) break;
      if (!got) {
        PostQuitMessage(int(msg.wParam));
        break;
      }
      // GetMessageA also delivers sent messages while it waits, and these can close or destroy the
      // menu. The message just fetched then belongs to the caller's loop and goes back to the
      // queue.
      if (!self->Ref || !FShown) {
        PostMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        break;
      }
      if (msg.message == WM_COMMAND) {
        commands.push_back(msg);
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  } catch (...) {
    for (const MSG& c : commands) PostMessageA(c.hwnd, c.message, c.wParam, c.lParam);
    // Must be read before the link is removed, as self cannot be used afterwards.
    bool alive = self->Ref != nullptr;
    uxRemoveObjectLink(self);
    if (alive && kxBarIsBarControlAlive(menuRef)) menu->CloseChain();
    throw;
  }
  // From here on only locals are used, because the menu object may be gone by now.
  uxRemoveObjectLink(self);
  for (const MSG& c : commands) PostMessageA(c.hwnd, c.message, c.wParam, c.lParam);
}

// ---------------------------------------------------------------------------

bool kxBarIsAnyPopupMenuShowing() {
  // Asks all managers, going by the Shown flag rather than by whether a window exists.
  for (int i = 0; i < kxBarManagerCount(); ++i) {
    TkxBarManager* m = kxBarGetManager(i);
    for (int k = 0; k < m->PopupMenuCount(); ++k)
      if (m->GetPopupMenu(k)->Shown()) return true;
  }
  return false;
}

// Adding a menu twice has no effect, so one removal is enough to take it off the list.
void TkxBarManager::AddPopupMenu(TkxBarPopupMenu* Menu) {
  if (std::find(FPopupMenus.begin(), FPopupMenus.end(), Menu) == FPopupMenus.end()) FPopupMenus.push_back(Menu);
}

void TkxBarManager::RemovePopupMenu(TkxBarPopupMenu* Menu) { std::erase(FPopupMenus, Menu); }

void kxBarRegisterCompanions() {
  RegisterClasses({TkxBarPopupMenu::StaticClass(), TkxBarGroup::StaticClass(), TkxBarManagerCategories::StaticClass(),
                   TkxBarBackgrounds::StaticClass()});
  RegisterClasses({TkxBarPopupMenuLink::StaticClass(), TkxBarPopupMenuLinks::StaticClass()});
  RegisterProps<TkxBarPopupMenuLink>([](TPropBuilder<TkxBarPopupMenuLink>& p) {
    using L = TkxBarPopupMenuLink;
    p.Prop("Control", &L::Control, &L::SetControl);
    p.Prop("PopupMenu", &L::PopupMenu, &L::SetPopupMenu);
    // In VCL-style streaming a value equal to its declared default is not written, so the default
    // given here has to match what a newly created object starts with. The same holds for the
    // other defaults below.
    p.Prop("ProcessChildren", &L::ProcessChildren, &L::SetProcessChildren).Default(true);
    p.Prop("OnAction", &L::OnAction, &L::OnAction);
  });
  RegisterProps<TkxBarGroup>([](TPropBuilder<TkxBarGroup>& p) {
    p.Prop("Enabled", &TkxBarGroup::Enabled, &TkxBarGroup::SetEnabled).Default(true);
    p.Prop("Visible", &TkxBarGroup::Visible, &TkxBarGroup::SetVisible).Default(ivAlways);
  });
  RegisterProps<TkxBarBackgrounds>([](TPropBuilder<TkxBarBackgrounds>& p) {
    p.Prop("Bar", &TkxBarBackgrounds::Bar, &TkxBarBackgrounds::SetBar);
    p.Prop("SubMenu", &TkxBarBackgrounds::SubMenu, &TkxBarBackgrounds::SetSubMenu);
  });

  RegisterProps<TkxBarPopupMenu>([](TPropBuilder<TkxBarPopupMenu>& p) {
    using P = TkxBarPopupMenu;
    p.Prop("BackgroundBitmap", &P::BackgroundBitmap, &P::SetBackgroundBitmap);
    p.Prop("BarManager", &P::BarManager, &P::SetBarManager);
    p.Prop("BarSize", &P::BarSize, &P::SetBarSize).Default(0);
    // Written only while the menu has its own font; otherwise the font is just a copy taken from
    // the manager.
    p.Prop("Font", &P::Font, &P::SetFont).Stored([](TObject* o) { return static_cast<P*>(o)->UseOwnFont(); });
    p.Prop("ItemLinks", &P::ItemLinks, &P::SetItemLinks);
    p.Prop("UseOwnFont", &P::UseOwnFont, &P::SetUseOwnFont).NoDefault();
    p.Prop("UseRecentItems", &P::UseRecentItems, &P::SetUseRecentItems).Default(false);
    p.Prop("OnCloseUp", &P::OnCloseUp, &P::OnCloseUp);
    p.Prop("OnPaintBar", &P::OnPaintBar, &P::OnPaintBar);
    p.Prop("OnPopup", &P::OnPopup, &P::OnPopup);
  });
}

// ---------------------------------------------------------------------------
// pop-up menu links

namespace {
// Runs a control's own context-popup handling from outside it.
struct TPopupLinkContextAccess : public TControl {
  using TControl::DoContextPopup;
};
}  // namespace

// The manager is reached through the owning collection, so a link outside a TkxBarPopupMenuLinks
// has none.
TkxBarManager* TkxBarPopupMenuLink::BarManager() const {
  auto* links = dynamic_cast<TkxBarPopupMenuLinks*>(Collection());
  return links ? links->BarManager() : nullptr;
}

// A control is accepted only if its form is served by this link's manager; otherwise the old value
// silently stays. Null is accepted and clears the link. FreeNotification lets the manager learn of
// the control's destruction, so that ComponentGone can drop the pointer.
void TkxBarPopupMenuLink::SetControl(TWinControl* Value) {
  if (Value == FControl) return;
  TkxBarManager* m = BarManager();
  if (Value && (!m || kxBarGetManagerByForm(GetParentForm(Value)) != m)) return;
  FControl = Value;
  if (Value && m) Value->FreeNotification(m);
}

void TkxBarPopupMenuLink::SetPopupMenu(TkxBarPopupMenu* Value) {
  if (Value == FPopupMenu) return;
  FPopupMenu = Value;
  if (TkxBarManager* m = BarManager(); Value && m) Value->FreeNotification(m);
}

void TkxBarPopupMenuLink::ComponentGone(TComponent* Component) {
  if (Component == FControl) FControl = nullptr;
  if (Component == FPopupMenu) FPopupMenu = nullptr;
}

// Control and menu are matched by name among the components of this manager's owner, not copied as
// pointers. A link copied from another form thus refers to the same-named components here, and to
// null where there are none.
void TkxBarPopupMenuLink::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TkxBarPopupMenuLink*>(Source);
  if (!other) {
    TCollectionItem::Assign(Source);
    return;
  }
  TkxBarManager* m = BarManager();
  TComponent* root = m ? m->Owner() : nullptr;
  auto find = [root](TComponent* c) -> TComponent* { return root && c ? root->FindComponent(c->Name()) : nullptr; };
  SetControl(dynamic_cast<TWinControl*>(find(other->FControl)));
  SetPopupMenu(dynamic_cast<TkxBarPopupMenu*>(find(other->FPopupMenu)));
  FProcessChildren = other->FProcessChildren;
}

// The handler can veto the shortcut through allow. It gets the point -1, -1 and false for the
// mouse flag, as no position is involved. Allowing it without a menu still returns false, so the
// search goes on.
bool TkxBarPopupMenuLink::TryShortCut(TShortCut ShortCut) {
  bool allow = FPopupMenu != nullptr;
  if (OnAction) {
    int x = -1, y = -1;
    OnAction(this, x, y, false, allow);
  }
  return allow && FPopupMenu && FPopupMenu->ProcessShortCut(ShortCut);
}

// True means the request is dealt with and the caller stops searching; false lets it try further
// links.
bool TkxBarPopupMenuLink::TryPopup(HWND Wnd, TPoint P) {
  MSG pending;
  // Drops further context menu requests already queued for this window, which would otherwise open
  // a menu again after this one.
  while (PeekMessageA(&pending, Wnd, WM_CONTEXTMENU, WM_CONTEXTMENU, PM_REMOVE)) {
  }
  bool byMouse = P.x != -1;
  // Two versions of one point are kept: inWindow, relative to Wnd, places the menu, and inControl,
  // relative to the linked control, goes to the handlers. They differ when Wnd is a child. With
  // screen point 300,200, Wnd at 250,180 and the control at 200,150, they are 50,20 and 100,50. A
  // keyboard request uses the caret or the window's corner, and handlers get -1,-1.
  TPoint inWindow, inControl;
  if (!byMouse) {
    POINT caret;
    if (GetFocus() == Wnd && GetCaretPos(&caret)) inWindow = TPoint{caret.x, caret.y};
    else inWindow = TPoint{0, 0};
    inControl = TPoint{-1, -1};
  } else {
    POINT q{P.x, P.y};
    ScreenToClient(Wnd, &q);
    inWindow = TPoint{q.x, q.y};
    POINT c{P.x, P.y};
    if (FControl && FControl->HandleAllocated()) ScreenToClient(FControl->Handle(), &c);
    inControl = TPoint{c.x, c.y};
  }
  // The control's own context handling goes first. If it reports the request as handled, neither
  // OnAction nor the linked menu is used.
  if (FControl) {
    bool handled = false;
    (FControl->*(&TPopupLinkContextAccess::DoContextPopup))(inControl, handled);
    if (handled) return true;
  }
  bool allow = FPopupMenu != nullptr;
  if (OnAction) {
    int x = inControl.x, y = inControl.y;
    OnAction(this, x, y, byMouse, allow);
    // Only a mouse request can be moved. In the example above, a handler changing 100,50 to 110,50
    // makes inWindow 60,20, and the menu opens at screen point 310,200.
    if (byMouse && FControl && FControl->HandleAllocated() && (x != inControl.x || y != inControl.y)) {
      // the handler moved the point: it is in the control's coordinates
      POINT c{x, y};
      MapWindowPoints(FControl->Handle(), Wnd, &c, 1);
      inWindow = TPoint{c.x, c.y};
    }
  }
  // If the handler left allow set but there is no menu, the result is true: the handler counts as
  // having answered the request itself. TryShortCut differs here and returns false.
  if (!allow || !FPopupMenu) return allow;
  if (IsWindowEnabled(Wnd)) SetFocus(Wnd);
  POINT s{inWindow.x, inWindow.y};
  ClientToScreen(Wnd, &s);
  FPopupMenu->Popup(s.x, s.y);
  return true;
}

TkxBarPopupMenuLinks::TkxBarPopupMenuLinks(TkxBarManager* Manager)
    : TOwnedCollection(Manager, TkxBarPopupMenuLink::StaticClass()), FBarManager(Manager) {}

// Links of the control itself come first, then those of its parents from the nearest outwards, the
// latter only with ProcessChildren set. A link that declines does not end the search. For an edit
// on a panel, the edit's links are tried, then the panel's, then the form's.
bool TkxBarPopupMenuLinks::ProcessShortCut(TWinControl* Control, TShortCut ShortCut) {
  if (!Control) return false;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Control() == Control && Items(i)->TryShortCut(ShortCut)) return true;
  for (TWinControl* p = Control->Parent(); p; p = p->Parent())
    for (int i = 0; i < Count(); ++i)
      if (Items(i)->ProcessChildren() && Items(i)->Control() == p && Items(i)->TryShortCut(ShortCut)) return true;
  return false;
}

// Searches in the same order as ProcessShortCut, but is switched off at design time.
bool TkxBarPopupMenuLinks::ProcessContextMenu(TWinControl* Control, HWND Wnd, TPoint P) {
  if (!Control || FBarManager->IsDesigning()) return false;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Control() == Control && Items(i)->TryPopup(Wnd, P)) return true;
  for (TWinControl* p = Control->Parent(); p; p = p->Parent())
    for (int i = 0; i < Count(); ++i)
      if (Items(i)->ProcessChildren() && Items(i)->Control() == p && Items(i)->TryPopup(Wnd, P)) return true;
  return false;
}

// Goes from the focused window to its control, form and manager. A missing step gives null, for
// instance when the focus is on a window that belongs to no control.
TkxBarPopupMenuLinks* kxBarGetFocusedPopupMenuLinks() {
  TWinControl* c = FindControl(GetFocus());
  TCustomForm* form = c ? GetParentForm(c) : nullptr;
  TkxBarManager* m = form ? kxBarGetManagerByForm(form) : nullptr;
  return m ? m->PopupMenuLinks() : nullptr;
}

// Copies the contents and keeps the manager's own collection object, so pointers to it stay valid.
void TkxBarManager::SetPopupMenuLinks(TkxBarPopupMenuLinks* Value) { FPopupMenuLinks->Assign(Value); }
