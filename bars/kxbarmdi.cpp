// MDI menu merging: the frame manager follows its MDI client's active child,
// copies a maximized child's main menu links into the frame's main menu (and
// takes them out again), and puts the child's system menu at the menu's left
// end as an item that shows the child's icon.
#include "bars/kxbarmdi.h"

#include <map>

#include "bars/kxbarhooks.h"
#include "platform/controls/menus.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/strings.h"

namespace {

// The stored bounds of a control set without moving its window.
struct TkxMDIBoundsAccess : TControl {
  // Taking the member pointer through the derived type gets past the protected access, and the
  // pointer still works on any TControl, so C need not be a TkxMDIBoundsAccess.
  static void Set(TControl* C, const TRect& R) { (C->*&TkxMDIBoundsAccess::UpdateBoundsRect)(R); }
};

// An entry exists only between kxBarSaveFormBounds and the matching kxBarRestoreFormBounds, which
// erases it.
std::map<TCustomForm*, TRect>& kxMDISavedBounds() {
  static std::map<TCustomForm*, TRect> m;
  return m;
}

// Gives null for a null handle, for a window without a control and for a control that is not a
// form, so callers test just one result.
TCustomForm* kxMDIFormOf(HWND Window) { return Window ? dynamic_cast<TCustomForm*>(FindControl(Window)) : nullptr; }

// The resource glyph of a predefined menu bitmap (close, restore, maximize, minimize), or none.
const char* kxMDIGlyphName(HBITMAP Bitmap) {
  if (Bitmap == HBMMENU_POPUP_CLOSE) return "KXBARCLOSE";
  if (Bitmap == HBMMENU_POPUP_RESTORE) return "KXBARRESTORE";
  if (Bitmap == HBMMENU_POPUP_MAXIMIZE) return "KXBARMAXIMIZE";
  if (Bitmap == HBMMENU_POPUP_MINIMIZE) return "KXBARMINIMIZE";
  return nullptr;
}

// Copies the pixels, so the glyph doesn't depend on the menu's bitmap. With no usable source the
// glyph is left untouched, which FillFromMenu relies on when it tests Empty().
void kxMDICopyBitmap(TBitmap* Glyph, HBITMAP Source) {
  BITMAP bm;
  if (!Source || !GetObjectA(Source, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return;
  Glyph->SetWidth(bm.bmWidth);
  Glyph->SetHeight(bm.bmHeight);
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, Source);
  BitBlt(Glyph->Canvas()->Handle(), 0, 0, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
  // The menu's bitmap must be out of the DC before the DC is deleted; the bitmap itself is not
  // ours to delete.
  SelectObject(src, old);
  DeleteDC(src);
}

}  // namespace

// ---------------------------------------------------------------------------
// the frame manager

HWND TkxBarManager::GetActiveMDIChild() const {
  if (!FOwnerForm || !FOwnerForm->ClientHandle()) return nullptr;
  return reinterpret_cast<HWND>(SendMessageA(FOwnerForm->ClientHandle(), WM_MDIGETACTIVE, 0, 0));
}

// Ignores the window it is told about and asks the MDI client instead, so repeated or late
// notifications only compare the current state with the last one seen.
void TkxBarManager::ChildActivated(HWND) {
  HWND active = GetActiveMDIChild();
  bool wasMaximized = FChildMaximized;
  FChildMaximized = active && IsZoomed(active);
  // The merge functions lock the menu bar themselves, and some paths leave it locked. The earlier
  // state is kept here so that it can be put back after all of them.
  FMergeLock = FMainMenuBar ? FMainMenuBar->LockUpdate() : false;
  try {
    if (active == FLastActiveChild) {
      // Same child, but maximized or restored. With FAlwaysMerge its links stay merged in either
      // state, so only the system menu item is added or removed.
      if (wasMaximized != FChildMaximized) kxBarMergeChildMenu(this, active, FChildMaximized, FAlwaysMerge, false);
    } else {
      // The old child's links go first, and the bar stays locked until the new child has been
      // merged.
      kxBarMergeChildMenu(this, FLastActiveChild, false, false, true);
      kxBarMergeChildMenu(this, active, true, false, false);
    }
  } catch (...) {
    if (FMainMenuBar) FMainMenuBar->SetLockUpdate(FMergeLock);
    // Recorded on failure too, so the next notification for this child does not merge it a second
    // time.
    FLastActiveChild = active;
    throw;
  }
  if (FMainMenuBar) FMainMenuBar->SetLockUpdate(FMergeLock);
  // the links changed under the lock when another child took over, even
  // when both were maximized: the window shows the new links only rebuilt
  if ((wasMaximized != FChildMaximized || active != FLastActiveChild) && FMainMenuBar)
    if (TkxBarControl* c = FMainMenuBar->Control())
      if (c->HandleAllocated()) c->Rebuild();
  // Must follow the rebuild test above, which still needs the previous child.
  FLastActiveChild = active;
}

// Called by the window hook after an MDI child's activation, maximizing or destruction.
void kxBarMDIChildNotification(HWND Window) {
  // Expects the chain child, MDICLIENT, frame form; a window with any other kind of parent is
  // ignored.
  HWND client = Window ? GetParent(Window) : nullptr;
  if (!client) return;
  char cls[32] = {};
  GetClassNameA(client, cls, sizeof cls);
  if (!SameText(cls, "MDICLIENT")) return;
  if (TCustomForm* frame = kxMDIFormOf(GetParent(client)))
    if (TkxBarManager* m = kxBarGetManagerByForm(frame)) m->ChildActivated(Window);
}

// ---------------------------------------------------------------------------
// merging

void kxBarSaveFormBounds(TCustomForm* Form) {
  // Puts the window's real rectangle, in parent coordinates, in place of the form's stored bounds
  // while the child's menu bar changes visibility. Calls must be paired: a second save before the
  // restore would overwrite the original bounds with the temporary ones.
  if (!Form || !Form->HandleAllocated()) return;
  kxMDISavedBounds()[Form] = Form->BoundsRect();
  RECT r;
  GetWindowRect(Form->Handle(), &r);
  if (HWND parent = GetParent(Form->Handle())) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  TkxMDIBoundsAccess::Set(Form, TRect(r));
}

void kxBarRestoreFormBounds(TCustomForm* Form) {
  auto it = kxMDISavedBounds().find(Form);
  if (it == kxMDISavedBounds().end()) return;
  // Copied out because erasing the entry invalidates the iterator.
  TRect saved = it->second;
  kxMDISavedBounds().erase(it);
  TkxMDIBoundsAccess::Set(Form, saved);
}

void kxBarMergeChildMenu(TkxBarManager* Frame, HWND ChildWindow, bool Merge, bool SystemMenuOnly, bool KeepLocked) {
  TkxBar* menu = Frame ? Frame->MainMenuBar() : nullptr;
  TCustomForm* form = kxMDIFormOf(ChildWindow);
  if (!menu || !form) return;
  if (Merge) {
    // Done before the child's manager is looked up, so a maximized child without a menu bar of its
    // own still gets its system menu item.
    if (IsZoomed(ChildWindow)) kxBarAddSystemMenuItem(Frame, ChildWindow);
  } else {
    kxBarRemoveSystemMenuItem(Frame);
  }
  if (SystemMenuOnly) return;
  TkxBarManager* child = kxBarGetManagerByForm(form);
  if (!child || child == Frame || !child->MainMenuBar()) return;
  TkxBar* childMenu = child->MainMenuBar();
  TkxBarItemLinks* links = menu->ItemLinks();
  if (Merge) {
    if (!Frame->AlwaysMerge() && !IsZoomed(ChildWindow)) return;
    // Must be read before the bar is hidden below; unmerging uses it to decide whether to show the
    // bar again.
    Frame->SetSavedChildMenuVisible(childMenu->Visible());
    // A handler replaces the built-in copying when merging. When unmerging it runs after the
    // built-in removal.
    if (Frame->OnMenuMerge) {
      Frame->OnMenuMerge(Frame, child, true);
    } else {
      menu->SetLockUpdate(true);
      for (int i = 0; i < childMenu->ItemLinks()->Count(); ++i) links->Add()->Assign(childMenu->ItemLinks()->Items(i));
      menu->SetLockUpdate(Frame->MergeLock());
    }
    kxBarSaveFormBounds(form);
    childMenu->SetVisible(false);
    kxBarRestoreFormBounds(form);
    return;
  }
  menu->SetLockUpdate(true);
  // Runs backwards because freeing a link shortens the list: freeing link 3 leaves 0 to 2 where
  // they were. Links are picked by their item's manager, so the frame's own links stay.
  for (int i = links->Count() - 1; i >= 0; --i) {
    TkxBarItemLink* l = links->Items(i);
    if (l->Item() && l->Item()->BarManager() == child) l->Free();
  }
  if (!KeepLocked) menu->SetLockUpdate(Frame->MergeLock());
  if (Frame->OnMenuMerge) Frame->OnMenuMerge(Frame, child, false);
  kxBarSaveFormBounds(form);
  if (!Frame->AlwaysMerge() && !childMenu->Visible()) childMenu->SetVisible(Frame->SavedChildMenuVisible());
  kxBarRestoreFormBounds(form);
}

void kxBarAddSystemMenuItem(TkxBarManager* Frame, HWND ChildWindow) {
  TkxBar* menu = Frame ? Frame->MainMenuBar() : nullptr;
  if (!menu || !GetSystemMenu(ChildWindow, FALSE)) return;
  menu->SetLockUpdate(true);
  // Has to come before the new item is registered as temporary, or the new item would be among
  // those freed.
  kxBarFreeTempItems();
  auto* item = new TSystemMenuSubItem(Frame->OwnerForm());
  kxBarAddTempItem(item);
  item->SetChildWindow(ChildWindow);
  TkxBarItemLink* link = menu->ItemLinks()->Add();
  link->SetItem(item);
  // Add puts the link at the end. It moves to index 0, the only place kxBarRemoveSystemMenuItem
  // looks.
  link->SetIndex(0);
}

void kxBarRemoveSystemMenuItem(TkxBarManager* Frame) {
  TkxBar* menu = Frame ? Frame->MainMenuBar() : nullptr;
  if (!menu || menu->ItemLinks()->Count() == 0) return;
  TkxBarItemLink* first = menu->ItemLinks()->Items(0);
  if (!dynamic_cast<TSystemMenuSubItem*>(first->Item())) return;
  menu->SetLockUpdate(true);
  // The link goes before the item it points to.
  first->Free();
  kxBarFreeTempItems();
}

// ---------------------------------------------------------------------------
// the system-menu entry

void TSystemMenuSubItem::Rebuild() {
  kxBarFreeTempItems();
  if (HMENU sys = IsWindow(FChildWindow) ? GetSystemMenu(FChildWindow, FALSE) : nullptr) FillFromMenu(this, sys);
}

// Refills the entries at each opening, so they show the child's current system menu.
void TSystemMenuSubItem::Popup() {
  Rebuild();
  TCustomkxBarSubItem::Popup();
}

// Turns each menu entry into a temporary bar item, calling itself for submenus. A separator makes
// no item but sets beginGroup for the next one: Restore, separator, Close gives two links, the
// second starting a group. Separators in a row count once, and one at the end has no effect.
void TSystemMenuSubItem::FillFromMenu(TCustomkxBarSubItem* SubItem, HMENU Menu) {
  char text[1024];
  bool beginGroup = false;
  int count = GetMenuItemCount(Menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOA mi;
    mi.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | (kxBarHasMenuItemBitmaps ? MIIM_BITMAP : 0);
    mi.dwTypeData = text;
    // Set again for every entry, since GetMenuItemInfoA overwrites cch with the text length.
    mi.cch = sizeof text;
    text[0] = 0;
    if (!GetMenuItemInfoA(Menu, UINT(i), TRUE, &mi)) {
      // An entry that can't be read is treated as all zeros and becomes an item with an empty
      // caption.
      mi = MENUITEMINFOA();
      text[0] = 0;
    }
    if (mi.fType & MFT_SEPARATOR) {
      beginGroup = true;
      continue;
    }
    // For a bitmap entry dwTypeData returns a bitmap handle rather than text, so the caption is
    // asked for separately.
    if (mi.fType & MFT_BITMAP) {
      text[0] = 0;
      GetMenuStringA(Menu, UINT(i), text, sizeof text, MF_BYPOSITION);
    }
    AnsiString caption(text), shortCut;
    // Menu text holds the shortcut after a tab: "Close\tAlt+F4" gives the caption "Close" and the
    // shortcut "Alt+F4".
    if (std::size_t tab = caption.find('\t'); tab != AnsiString::npos) {
      shortCut = caption.substr(tab + 1);
      caption.erase(tab);
    }
    TkxBarItem* item;
    if (mi.hSubMenu) {
      auto* sub = new TkxBarSubItem(SubItem->Owner());
      FillFromMenu(sub, mi.hSubMenu);
      item = sub;
    } else {
      auto* button = new TkxBarButton(SubItem->Owner());
      // The tag carries the command id that SendCommand later passes to the child.
      button->SetTag(NativeInt(mi.wID));
      if (auto* self = dynamic_cast<TSystemMenuSubItem*>(SubItem))
        button->OnClick = TNotifyEvent(self, &TSystemMenuSubItem::SendCommand);
      if (mi.fState & MFS_CHECKED) {
        button->SetButtonStyle(bsChecked);
        button->SetDown(true);
      }
      item = button;
    }
    kxBarAddTempItem(item);
    item->SetCaption(caption);
    item->SetEnabled(!(mi.fState & (MFS_GRAYED | MFS_DISABLED)));
    // The predefined handles are special values, not real bitmaps, so they can't be copied and a
    // resource glyph is used instead.
    if (const char* name = kxMDIGlyphName(mi.hbmpItem)) {
      if (FindResourceData(RT_BITMAP, name)) item->Glyph()->LoadFromResourceName(name);
    } else {
      kxMDICopyBitmap(item->Glyph(), (mi.fState & MFS_CHECKED) ? mi.hbmpChecked : mi.hbmpUnchecked);
      if (item->Glyph()->Empty() && (mi.fType & MFT_BITMAP)) kxMDICopyBitmap(item->Glyph(), mi.hbmpItem);
    }
    item->SetShortCut(TextToShortCut(shortCut));
    TkxBarItemLink* link = SubItem->ItemLinks()->Add();
    link->SetItem(item);
    link->SetBeginGroup(beginGroup);
    beginGroup = false;
  }
}

void TSystemMenuSubItem::SendCommand(TObject* Button) {
  auto* item = dynamic_cast<TkxBarItem*>(Button);
  // The child may have been destroyed since the menu was filled, hence the window check.
  if (item && IsWindow(FChildWindow)) SendMessageA(FChildWindow, WM_SYSCOMMAND, WPARAM(item->Tag()), 0);
}

bool TSystemMenuSubItemControl::IsSelectable() {
  TkxBarManager* m = BarManager();
  return !m || !m->IsCustomizingOrDesigning();
}

void TSystemMenuSubItemControl::DoubleClick() {
  TkxBarSubItemControl::DoubleClick();
  auto* item = dynamic_cast<TSystemMenuSubItem*>(Item());
  // Read before the menu chain is closed; after that only the window handle is used, not the item.
  HWND child = item ? item->ChildWindow() : nullptr;
  if (FParent) FParent->CloseChain();
  if (!child || !IsWindow(child)) return;
  HMENU sys = GetSystemMenu(child, FALSE);
  // Returns a command id, or -1 when there is no default entry or it is disabled; then nothing is
  // sent.
  UINT cmd = sys ? GetMenuDefaultItem(sys, FALSE, 0) : UINT(-1);
  if (cmd != UINT(-1)) SendMessageA(child, WM_SYSCOMMAND, WPARAM(cmd), 0);
}

void TSystemMenuSubItemControl::Paint(HDC DC, const TRect& R, int PaintKind) {
  (void)PaintKind;
  // The background is filled even when there is no child or icon to draw.
  if (FParent) FParent->FillBackground(DC, R, true, FParent->ItemBrush(), nullptr);
  auto* item = dynamic_cast<TSystemMenuSubItem*>(Item());
  HWND child = item ? item->ChildWindow() : nullptr;
  if (!child || !IsWindow(child)) return;
  auto icon = reinterpret_cast<HICON>(SendMessageA(child, WM_GETICON, ICON_SMALL, 0));
  if (!icon) icon = reinterpret_cast<HICON>(SendMessageA(child, WM_GETICON, ICON_BIG, 0));
  if (!icon) return;
  // The icon returned by WM_GETICON belongs to the child, so a copy is drawn and only the copy is
  // destroyed.
  HICON copy = CopyIcon(icon);
  if (!copy) return;
  DrawIconEx(DC, R.left, R.top, copy, R.Width(), R.Height(), 0, nullptr, DI_NORMAL);
  DestroyIcon(copy);
}

// ---------------------------------------------------------------------------
// registration

void kxBarRegisterMDIItems() {
  kxBarRegisterItemClass(TSystemMenuSubItem::StaticClass(), TSystemMenuSubItemControl::StaticClass(), false);
}

void kxBarUnregisterMDIItems() { kxBarUnregisterItemClass(TSystemMenuSubItem::StaticClass()); }
