// Customizing mode of a manager: switching it on and off, the modal loop that
// drags links between bars and menus (or commands from the customizing
// window onto them) with its cursors and insertion mark, what a drop does,
// and the content of the toolbar list pop-up. Also the seam through which
// the customizing window's unit is reached.
#include "bars/kxbarcustomize.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <utility>

#include "bars/kxbaranim.h"
#include "bars/kxbaritems.h"
#include "bars/kxbarpopup.h"
#include "framework/uxclasses.h"
#include "platform/rtl/strings.h"

namespace kxbarcustomize {

// Empty until kxBarSetCustomizingFormHooks copies a table in. The forwarders below test the entry
// they need first, so the bars also work with no customizing window installed.
TkxBarCustomizingFormHooks gHooks;

// "自定义(&C)..."
const char* const kCustomize = "\xD7\xD4\xB6\xA8\xD2\xE5(&C)...";

// The drag cursors of the bar library.
constexpr TCursor crDragMove = 1041, crDragCopy = 1042, crDragNoDrop = 1043;

// What one drag has found so far.
struct TCustomizeDragState {
  // Not owned. A bar can go away while the drag pumps messages, so TDragLoop::TargetRef is checked
  // before this pointer is used.
  TCustomkxBarControl* Target = nullptr;
  TkxBarItemControl* Control = nullptr;
  // Place relative to Control. InGap with Before is ahead of the separator in front of it, InGap
  // alone is between that separator and the control. Without InGap, Before means directly in front
  // of the control and its absence means behind it.
  bool InGap = false, Vertical = false, Before = false;
  bool MarkDrawn = false;
  // CopyChanged makes the next Move judge the place again even though the mouse is still over the
  // same spot, because validity depends on Copy.
  bool Copy = false, CopyChanged = false;
  bool Moved = false, Dropped = false;
  // Offset of the mouse inside the dragged link's rectangle at the start. Drop subtracts it, so
  // that only real travel counts.
  TPoint Grab{};
  // Last mouse position, in screen coordinates.
  TPoint Last{};
};

// Right and bottom edges are outside, so two rectangles that touch do not both claim the shared
// edge, and an empty one holds no point.
bool PointIn(const TRect& R, const TPoint& P) {
  return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}

// The first visible bar window of the manager whose window holds the point.
TCustomkxBarControl* BarWindowAt(TkxBarManager* M, const TPoint& P) {
  for (int i = 0; TCustomkxBarControl* c = kxBarGetBarControl(i); ++i) {
    if (c->BarManager() != M || !c->HandleAllocated() || !IsWindowVisible(c->Handle())) continue;
    if (PointIn(c->GetWindowRect(), P)) return c;
  }
  return nullptr;
}

bool IsSubItemControl(TkxBarItemControl* C) { return dynamic_cast<TkxBarSubItemControl*>(C) != nullptr; }

}  // namespace kxbarcustomize

namespace kc = kxbarcustomize;

// ===========================================================================
// the customizing window's routines

void kxBarSetCustomizingFormHooks(const TkxBarCustomizingFormHooks& Hooks) { kc::gHooks = Hooks; }
const TkxBarCustomizingFormHooks& kxBarCustomizingFormHooks() { return kc::gHooks; }

void kxBarShowCustomizingForm(TkxBarManager* Manager, bool Show) {
  if (kc::gHooks.Show) kc::gHooks.Show(Manager, Show);
}
// Null means that no customizing window is open; SetCustomizing, the drag loop and the update
// routines below all rely on that answer.
TCustomForm* kxBarGetCustomizingForm() { return kc::gHooks.Form ? kc::gHooks.Form() : nullptr; }
HWND kxBarGetSubMenuEditorWindow() { return kc::gHooks.SubMenuEditor ? kc::gHooks.SubMenuEditor() : nullptr; }

// The routines that keep an open window up to date.
#define KXBAR_FORM_CALL(Hook, ...)                       \
  do {                                                   \
    if (kc::gHooks.Hook && kxBarGetCustomizingForm()) kc::gHooks.Hook(__VA_ARGS__); \
  } while (false)

// This and the following routines do nothing unless their hook is set and a window is open, so bar
// code may call them at any time.
void kxBarCustomizingFormStyleChanged() { KXBAR_FORM_CALL(StyleChanged); }
void kxBarCustomizingFormHelpButtonChanged() { KXBAR_FORM_CALL(HelpButtonChanged); }
void kxBarCustomizingFormBarRemoved(TkxBar* Bar) { KXBAR_FORM_CALL(BarRemoved, Bar); }
void kxBarCustomizingFormBarChanged(TkxBar* Bar) { KXBAR_FORM_CALL(BarChanged, Bar); }
void kxBarCustomizingFormItemsChanged() { KXBAR_FORM_CALL(ItemsChanged); }
void kxBarCustomizingFormSelectItem(TkxBarItem* Item, bool Force) { KXBAR_FORM_CALL(SelectItem, Item, Force); }
void kxBarCustomizingFormItemDestroyed() { KXBAR_FORM_CALL(ItemDestroyed); }
void kxBarCustomizingFormOptionsChanged() { KXBAR_FORM_CALL(OptionsChanged); }
void kxBarCustomizingFormCategoryChanged(TkxBarItem* Item) { KXBAR_FORM_CALL(CategoryChanged, Item); }
void kxBarCustomizingFormItemNameChanged() { KXBAR_FORM_CALL(ItemNameChanged); }
void kxBarCustomizingFormDescriptionChanged(TkxBarItem* Item) { KXBAR_FORM_CALL(DescriptionChanged, Item); }
void kxBarCustomizingFormGroupsChanged() { KXBAR_FORM_CALL(GroupsChanged); }
void kxBarCustomizingFormGroupItemsChanged() { KXBAR_FORM_CALL(GroupItemsChanged); }

#undef KXBAR_FORM_CALL


void kxBarInstallDragCursors() {
  if (!Screen) return;
  const std::pair<TCursor, const char*> cursors[] = {{kc::crDragMove, "KXBARDRAGCURSOR"},
                                                     {kc::crDragCopy, "KXBARDRAGCOPYCURSOR"},
                                                     {kc::crDragNoDrop, "KXBARDRAGNODROPCURSOR"},
                                                     {kxBarEditSizingCursor, "KXBAREDITSIZINGCURSOR"}};
  // A cursor that fails to load leaves its index in Screen as it was.
  for (const auto& [index, name] : cursors)
    if (HCURSOR h = LoadCursorA(nullptr, name)) Screen->SetCursors(index, h);
}

// ===========================================================================
// customizing mode

void TkxBarManager::SetCustomizing(bool Value) {
  if (Value == FIsCustomizing) return;
  // Only one customizing window is reached through the hooks, so the mode cannot be switched on
  // while one is open, whichever manager asks. Switching off is not held up by this test.
  if (Value && kxBarGetCustomizingForm()) return;
  // the bars stop working as menus and toolbars (or start again)
  HideAll();
  // The order matters: item controls are destroyed under the old mode, the flag changes, the link
  // lists are refreshed under the new mode, and only then are controls created from the refreshed
  // lists.
  std::vector<TkxBarControl*> windows;
  for (int i = 0; FBars && i < FBars->Count(); ++i)
    if (TkxBarControl* c = FBars->Items(i)->Control()) {
      c->CloseChain();
      c->DestroyItemControls();
      windows.push_back(c);
    }
  // The selected item may be one of the controls just destroyed, so the selection is dropped
  // before anything can look at it.
  SetSelectedItem(nullptr);
  FIsCustomizing = Value;
  for (int i = 0; FBars && i < FBars->Count(); ++i) FBars->Items(i)->ItemLinks()->RefreshLists();
  for (TkxBarControl* c : windows) c->CreateItemControls();
  for (TkxBarItem* item : FItems)
    if (TkxBarItemLinks* links = item->SubItemLinks()) links->RefreshLists();
  for (TkxBarPopupMenu* menu : FPopupMenus)
    if (menu->ItemLinks()) menu->ItemLinks()->RefreshLists();
  // The event comes before the window is shown and after it is hidden, so handlers run on the
  // outside of the window's life in both directions.
  if (Value) {
    if (OnShowCustomizingForm) OnShowCustomizingForm(this);
    kxBarShowCustomizingForm(this, true);
  } else {
    kxBarShowCustomizingForm(this, false);
    if (OnHideCustomizingForm) OnHideCustomizingForm(this);
  }
  // Event handlers and the customizing window have run since the list was collected, so each bar
  // is checked again before it is restyled and rebuilt.
  for (TkxBarControl* c : windows)
    if (kxBarIsBarControlAlive(kxBarRef(c))) {
      c->UpdateControlStyle();
      c->Rebuild();
    }
}

// Works on the item and link already stored in the manager. With no item there is nothing to drag,
// and the stored state is cleared instead.
void TkxBarManager::StartDragItem() {
  TkxBarItem* item = FDragItem;
  TkxBarItemLink* link = FDragItemLink;
  if (item) DragItem(item, link);
  else SetDragState(nullptr, nullptr);
}

// ===========================================================================
// the insertion mark

void TkxBarManager::DrawDragMark(TkxBarItemControl* ItemControl, bool InGap, bool Vertical, bool Before) {
  // Draws by inverting pixels, so a second call with the same arguments over an unchanged bar
  // removes the mark. TDragLoop keeps those arguments and a drawn flag for this purpose.
  if (!ItemControl || !ItemControl->Parent() || !ItemControl->Link()) return;
  TCustomkxBarControl* bar = ItemControl->Parent();
  if (!bar->HandleAllocated()) return;
  TkxBarItemLinks* links = bar->ItemLinks();
  int shown = links ? links->IndexOfShown(ItemControl->Link()) : -1;
  auto shownControl = [&](int Index) -> TkxBarItemControl* {
    if (!links || Index < 0 || Index >= links->ShownItemCount()) return nullptr;
    return links->ShownItems(Index)->Control();
  };
  // the control the mark is drawn at, and whether at its end
  TkxBarItemControl* at = ItemControl;
  bool atEnd = false;
  // Ahead of a separator the mark belongs at the end of the previous item. With A | B and the
  // place in front of the bar, it is drawn at the end of A; if nothing precedes B, it stays at the
  // start of B.
  if (InGap && Before) {
    if (TkxBarItemControl* prev = shownControl(shown - 1)) {
      at = prev;
      atEnd = true;
    }
  } else if (!InGap && !Before) {
    TkxBarItemControl* next = shownControl(shown + 1);
    // Behind an item the mark normally sits at the start of the next one. At the end of a row,
    // before a separator or with no next item, that would show it away from the drop place, so it
    // goes to the item's own end.
    if (!next || ItemControl->LastInRow() || next->Link()->BeginGroup()) {
      atEnd = true;
    } else {
      at = next;
    }
  }
  TRect r;
  bar->GetItemRect(at, r);
  if (IsRectEmpty(&r)) return;
  HDC dc = GetDC(bar->Handle());
  // R2_NOT ignores the pen colour and flips what is on the screen, which lets the mark be erased
  // without a repaint.
  int rop = SetROP2(dc, R2_NOT);
  HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  auto line = [dc](int X1, int Y1, int X2, int Y2) {
    MoveToEx(dc, X1, Y1, nullptr);
    LineTo(dc, X2, Y2);
  };
  // The strokes below meet but do not cross on an item of normal size: a pixel drawn twice would
  // flip back and leave a hole. LineTo leaves out its end point, which is why the ends are one
  // past the last pixel.
  int L = r.left, T = r.top, R = r.right, B = r.bottom;
  if (Vertical) {
    // The mark is 6 pixels thick. For an item from top 10 to bottom 32, the end position gives T =
    // 26 and covers rows 26 to 31.
    if (atEnd) T = B - 6;
    line(L, T, L, T + 6);
    line(L + 1, T + 1, L + 1, T + 5);
    line(L + 2, T + 2, R - 2, T + 2);
    line(L + 2, T + 3, R - 2, T + 3);
    line(R - 2, T + 1, R - 2, T + 5);
    line(R - 1, T, R - 1, T + 6);
  } else {
    if (atEnd) L = R - 6;
    line(L, T, L + 6, T);
    line(L + 1, T + 1, L + 5, T + 1);
    line(L + 2, T + 2, L + 2, B - 2);
    line(L + 3, T + 2, L + 3, B - 2);
    line(L + 1, B - 2, L + 5, B - 2);
    line(L, B - 1, L + 6, B - 1);
  }
  // The old pen and drawing mode go back before the DC is released; the stock pen needs no
  // deletion.
  SelectObject(dc, pen);
  SetROP2(dc, rop);
  ReleaseDC(bar->Handle(), dc);
}

// ===========================================================================
// the drag loop

namespace kxbarcustomize {

// Whether a drop at the place would change anything.
bool IsValidDropPlace(TkxBarItemLink* Dragged, bool Copy, TkxBarItemControl* Control, bool InGap, bool Before) {
  // A bar without items has no control to judge by; Drop accepts that case through its own
  // emptyTarget test.
  if (!Control) return false;
  // A command from the customizing window or a copy adds a new link, so it changes something
  // wherever it lands.
  if (!Dragged || Copy) return true;
  TkxBarItemLink* at = Control->Link();
  // On itself a link can only move ahead of its own separator, out of the group it begins.
  if (at == Dragged) return InGap && Before;
  TkxBarItemLinks* links = Dragged->Owner();
  int i = links ? links->IndexOfShown(Dragged) : -1;
  TkxBarItemLink* prev = i > 0 ? links->ShownItems(i - 1) : nullptr;
  TkxBarItemLink* next = i >= 0 && i + 1 < links->ShownItemCount() ? links->ShownItems(i + 1) : nullptr;
  // Dragging B in A B C: behind A is where B already is, so nothing would change. If B begins a
  // group, the same place lies across the separator and counts as a move.
  if (at == prev && !Dragged->BeginGroup() && !InGap && !Before) return false;
  if (!next) return true;
  // The mirror case: in front of C, B is already there. If C begins a group, only the place ahead
  // of its separator is B's present one; directly in front of C would carry B into C's group.
  if (at == next && ((InGap && Before) || (Before && !next->BeginGroup()))) return false;
  return true;
}

// The drag loop of one manager; its state lives for one DragItem call.
class TDragLoop {
 public:
  TDragLoop(TkxBarManager* Manager, TCustomizeDragState& State) : M(Manager), S(State) {}
  void Move(const TPoint& P);
  // A bar rebuilt under the drag (customizing ended by its window closing)
  // has new item controls and has painted itself afresh: its mark is gone.
  void EraseMark() {
    // The flag goes first, so a mark is not inverted twice. The state must still hold the values
    // it was drawn with, which is why Move erases before storing a new place.
    if (!S.MarkDrawn) return;
    S.MarkDrawn = false;
    if (S.Control && kxBarIsBarControlAlive(TargetRef) && S.Target->OwnsItemControl(S.Control))
      M->DrawDragMark(S.Control, S.InGap, S.Vertical, S.Before);
  }
  void DrawMark() {
    if (S.MarkDrawn || !S.Control) return;
    M->DrawDragMark(S.Control, S.InGap, S.Vertical, S.Before);
    S.MarkDrawn = true;
  }
  // Set together with S.Target and tells whether that bar still exists.
  TkxBarControlRef TargetRef;

 private:
  TkxBarManager* M;
  TCustomizeDragState& S;
};

// Takes a screen point, finds the bar and place under it, sets the cursor and moves the mark.
// DragItem calls it for mouse moves and also when Ctrl changes.
void TDragLoop::Move(const TPoint& P) {
  S.Moved = true;
  S.Last = P;
  HWND wnd = kxBarWindowFromScreenPoint(POINT{P.x, P.y});
  auto* target = dynamic_cast<TCustomkxBarControl*>(wnd ? FindControl(wnd) : nullptr);
  if (target && target->BarManager() != M) target = nullptr;
  HWND editor = kxBarGetSubMenuEditorWindow();
  // Over the submenu editor the editor is told of the drag by message, and no bar counts as the
  // target.
  if (editor && wnd && kxBarIsChildWindow(wnd, editor)) {
    SendMessageA(editor, WM_KXBAR_DRAGOVEREDITOR, 0, 0);
    target = nullptr;
  } else if (!target) {
    // When the window under the mouse is not a bar of this manager, bars are searched by
    // rectangle. The customizing window is excluded, or a bar lying beneath it would receive the
    // drop.
    TCustomForm* form = kxBarGetCustomizingForm();
    bool inForm = form && form->HandleAllocated() && wnd && kxBarIsChildWindow(wnd, form->Handle());
    if (!inForm) target = BarWindowAt(M, P);
  }
  if (target && !target->IsCustomizing()) target = nullptr;
  TkxBarItemControl* control = nullptr;
  bool inGap = false, vertical = false, before = false;
  if (target) control = target->GetDropPlace(target->ScreenToClient(P), inGap, vertical, before);
  TkxBarItemLink* dragged = M->DragItemLink();
  TCursor cursor;
  // No control is acceptable only on a bar that shows no items. Without a dragged link the source
  // is a command, which stays where it is, so the copy cursor is shown.
  if (!target || (!control && target->ItemLinks() && target->ItemLinks()->ShownItemCount() > 0))
    cursor = crDragNoDrop;
  else
    cursor = !dragged || S.Copy ? crDragCopy : crDragMove;
  if (Screen) Screen->SetCursor(cursor);
  if (!target) {
    EraseMark();
    S.Control = nullptr;
    S.Target = nullptr;
    TargetRef = TkxBarControlRef();
    return;
  }
  auto* menu = dynamic_cast<TkxBarSubMenuControl*>(target);
  bool animating = menu && kxBarAnimatedMenu() == menu;
  // Acts only when something changed, which spares the mark from flickering on each mouse move.
  // During a menu's animation the place is left unrecorded, so a later move picks it up.
  if (!animating && (target != S.Target || control != S.Control || inGap != S.InGap || vertical != S.Vertical ||
                     before != S.Before || S.CopyChanged)) {
    EraseMark();
    bool controlChanged = control != S.Control;
    // Taken before the selection changes, since tracking an item can close menus and with them the
    // target itself.
    TkxBarControlRef ref = kxBarRef(target);
    if (controlChanged && control) {
      // Moving onto or off an item with a submenu goes through hot tracking; between plain items
      // only the selection moves.
      if (IsSubItemControl(control) || IsSubItemControl(target->SelectedControl())) {
        target->HotTrack(control);
      } else {
        M->SetSelectedItem(control);
        target->SetSelectedControl(control);
      }
    }
    if (!kxBarIsBarControlAlive(ref)) {
      S.Target = nullptr;
      S.Control = nullptr;
      return;
    }
    S.Target = target;
    TargetRef = ref;
    S.Control = control;
    S.InGap = inGap;
    S.Vertical = vertical;
    S.Before = before;
    S.CopyChanged = false;
    if (IsValidDropPlace(dragged, S.Copy, control, inGap, before)) {
      // the selection repaints first, so that no later paint covers the mark
      if (target->HandleAllocated()) UpdateWindow(target->Handle());
      DrawMark();
    }
  }
  if (menu && menu->HandleAllocated()) {
    // the menu scrolls and opens nested menus under the dragged item itself
    TPoint c = menu->ScreenToClient(P);
    // DragItem's loop consumes mouse moves without dispatching them, so the menu has to be sent
    // its own, in client coordinates.
    SendMessageA(menu->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(c.x, c.y));
    // That message may have started an animation, which would paint over the inverted pixels.
    if (kxBarAnimatedMenu() == menu) EraseMark();
  }
}

// The drop at the end of a drag that moved; answers whether the dragged link
// was freed.
bool Drop(TkxBarManager* M, TCustomkxBarControl* Target, const TCustomizeDragState& S) {
  TkxBarItem* item = M->DragItem();
  TkxBarItemLink* dragged = M->DragItemLink();
  TkxBarItemControl* control = S.Control;
  if (!Target) {
    // dragged off every bar: a moved link goes
    TCustomkxBarControl* bar = M->SelectedItem() ? M->SelectedItem()->Parent() : nullptr;
    // Deleting the link may take the bar with it, hence the reference made beforehand and the
    // check before Rebuild.
    TkxBarControlRef ref = kxBarRef(bar);
    bool freed = false;
    if (dragged && !S.Copy) {
      delete dragged;
      freed = true;
      M->DesignerModified();
    }
    if (bar && kxBarIsBarControlAlive(ref)) bar->Rebuild();
    M->SetSelectedItem(nullptr);
    return freed;
  }
  bool ontoItself = control && dragged && control->Link() == dragged && !S.Copy && !(S.InGap && S.Before);
  if (ontoItself) {
    // along its own bar: a drag of more than 3 pixels forward gives it a
    // separator before it, back takes that away
    TCustomkxBarControl* bar = dragged->BarControl();
    if (!bar || !bar->HandleAllocated()) return false;
    TPoint p = bar->ScreenToClient(S.Last);
    TRect r = dragged->ItemRect();
    bool vertical = kxBarIsVerticalToolbar(bar) || bar->IsMenuWindow();
    // With the item's left edge at 40 and a grab offset of 5, a release at x = 52 gives d = 7 and
    // asks for a separator; at x = 47 it gives d = 2, which is ignored.
    int d = vertical ? p.y - r.top - S.Grab.y : p.x - r.left - S.Grab.x;
    if (std::abs(d) <= 3) return false;
    TkxBarItemControl* c = dragged->Control();
    // The separator already is as the drag asks, so the item is merely selected.
    if (dragged->BeginGroup() == (d > 0)) {
      if (c) bar->SelectItem(c);
      return false;
    }
    if (c) {
      bar->SetSelectedControl(c);
      M->SetSelectedItem(c);
    }
    dragged->SetBeginGroup(d > 0);
    return false;
  }
  bool valid = IsValidDropPlace(dragged, S.Copy, control, S.InGap, S.Before);
  // A move to where the link already stands ends here, before any link is created.
  if (control && dragged && !S.Copy && !(S.InGap && S.Before) && !valid) return false;
  TkxBarItemLinks* links = Target->ItemLinks();
  bool emptyTarget = links && links->ShownItemCount() == 0 && PointIn(Target->ClientRect(), Target->ScreenToClient(S.Last));
  if (!links || (!control && !emptyTarget)) {
    M->SetSelectedItem(nullptr);
    return false;
  }
  TkxBarControlRef targetRef = kxBarRef(Target);
  auto* toolbar = dynamic_cast<TkxBarControl*>(Target);
  // A move is an insertion followed by deletion of the old link. The dragged link stays untouched
  // until the new one is in place, so an error while filling the new link loses nothing.
  TkxBarItemLink* added = links->Add();
  try {
    added->BringToFront(true);
    added->SetItem(item);
    if (dragged) added->Assign(dragged);
  } catch (...) {
    delete added;
    throw;
  }
  if (control) {
    TkxBarItemLink* at = control->Link();
    // The old link still counts here. Moving A behind C in A B C gives 2 + 1 = 3, the last index
    // once the new link is added; deleting the old A then leaves B C A.
    int index = at->Index() + (!S.InGap && !S.Before ? 1 : 0);
    added->SetIndex(std::min(index, links->Count() - 1));
    // The new link becomes the first of the group and takes the separator over: X dropped directly
    // in front of B in A | B gives A | X B. On a toolbar both changes are held in one update.
    if ((S.InGap && !S.Before) || (S.Before && !S.InGap && at->BeginGroup())) {
      if (toolbar) toolbar->BeginUpdate();
      added->SetBeginGroup(true);
      at->SetBeginGroup(false);
      if (toolbar) toolbar->EndUpdate();
    }
  }
  // The new link's control is looked up only after the rebuild, which brings the bar in line with
  // its links.
  Target->Rebuild();
  if (added->Control()) {
    M->SetSelectedItem(added->Control());
    Target->SetSelectedControl(added->Control());
  }
  bool freed = false;
  if (dragged && !S.Copy) {
    delete dragged;
    freed = true;
  }
  M->DesignerModified();
  // If menus are open from a different root than this toolbar, they are all closed and menu mode
  // starts at the new item. HideAll can destroy bars, so the target is checked again.
  TCustomkxBarControl* head = kxBarGetActiveBarControl();
  if (head && toolbar && kxBarIsBarControlAlive(targetRef) && kxBarGetRootBarControl(head) != toolbar) {
    M->HideAll();
    if (kxBarIsBarControlAlive(targetRef) && added->Control()) toolbar->ActivateMenuMode(added->Control());
  }
  return freed;
}

}  // namespace kxbarcustomize

// Runs modally until drop or cancel and then clears the drag state. The FDragging test refuses a
// second drag, since messages dispatched inside the loop could start one.
void TkxBarManager::DragItem(TkxBarItem* Item, TkxBarItemLink* Link) {
  if (!Item || FDragging) return;
  FDragItem = Item;
  FDragItemLink = Link;
  FDragging = true;
  kc::TCustomizeDragState s;
  kc::TDragLoop loop(this, s);
  POINT cursor;
  GetCursorPos(&cursor);
  if (Link && Link->BarControl() && Link->BarControl()->HandleAllocated()) {
    TPoint p = Link->BarControl()->ScreenToClient(TPoint{cursor.x, cursor.y});
    TRect r = Link->ItemRect();
    s.Grab = TPoint{p.x - r.left, p.y - r.top};
  }
  // A negative value means the key is down, so Ctrl held at the start begins as a copy.
  s.Copy = GetKeyState(VK_CONTROL) < 0;
  TCursor savedCursor = Screen ? Screen->Cursor() : crDefault;
  HWND capture = GetDragCaptureWindow();
  SetCapture(capture);
  std::exception_ptr error;
  try {
    MSG msg;
    // Losing the mouse capture to another window ends the drag without a drop, since Dropped stays
    // false.
    while (GetCapture() == capture) {
      if (!kxBarGetDragMessage(msg)) break;
      if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) {
        if (msg.wParam == VK_ESCAPE) break;
        if (msg.wParam != VK_CONTROL) continue;
        bool copy = msg.message == WM_KEYDOWN;
        // Key repeat sends WM_KEYDOWN again and again; only a real change of mode is flagged.
        if (copy != s.Copy) s.CopyChanged = true;
        s.Copy = copy;
        POINT p;
        GetCursorPos(&p);
        // Judges the place again at once, so cursor and mark follow Ctrl without a mouse move.
        // Before the first move Last is unset, so the cursor position is used.
        loop.Move(s.Moved ? s.Last : TPoint{p.x, p.y});
        continue;
      }
      // Other keys are swallowed, so no window acts on them during the drag.
      if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
      // the right button gives the drag up, as it does any other drag
      if (msg.message == WM_RBUTTONDOWN) break;
      if (msg.message == WM_LBUTTONUP) {
        s.Dropped = true;
        s.Last = TPoint{msg.pt.x, msg.pt.y};
        break;
      }
      if (msg.message == WM_MOUSEMOVE) {
        loop.Move(TPoint{msg.pt.x, msg.pt.y});
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  } catch (...) {
    // Held back until capture, cursor and drag fields are restored, then rethrown at the end.
    error = std::current_exception();
  }
  // the end of the drag, also after an error
  loop.EraseMark();
  // Capture that has meanwhile passed to another window is left to it.
  if (GetCapture() == capture) ReleaseCapture();
  if (Screen) Screen->SetCursor(savedCursor);
  FDragging = false;
  bool linkFreed = false;
  try {
    // A plain click, with no move in between, drops nothing.
    if (!error && s.Dropped && s.Moved)
      linkFreed = kc::Drop(this, s.Target && kxBarIsBarControlAlive(loop.TargetRef) ? s.Target : nullptr, s);
  } catch (...) {
    if (!error) error = std::current_exception();
  }
  FDragItem = nullptr;
  TkxBarItemLink* link = FDragItemLink;
  FDragItemLink = nullptr;
  // linkFreed guards this pointer: after a move the old link is gone and must not be touched.
  if (link && !linkFreed && link->Control()) link->Control()->Repaint();
  // the drag chose the item under the mouse without framing it; a drop that
  // moved nothing leaves it chosen, framed now the drag is over
  if (FSelectedItem && FSelectedItem->Parent() && FSelectedItem->Link() &&
      (!link || linkFreed || FSelectedItem != link->Control()))
    FSelectedItem->Repaint();
  if (error) std::rethrow_exception(error);
}

// ===========================================================================
// the toolbar list

void TkxBarManager::FillToolbarsPopup(TkxBarItemLinks* Links) {
  if (!Links) return;
  for (int i = 0; FBars && i < FBars->Count(); ++i) {
    TkxBar* bar = FBars->Items(i);
    if (!bar->CanClose() || bar->Hidden()) continue;
    auto* button = new TkxBarButton(nullptr);
    kxBarAddTempItem(button);
    button->SetBarManager(this);
    button->SetCaption(bar->Caption());
    button->SetButtonStyle(bsChecked);
    // The tag is the index among all bars, including skipped ones: if bar 1 is hidden, the buttons
    // carry 0 and 2. ToolbarsPopupClick uses it to find the bar again.
    button->SetTag(i);
    button->SetDown(bar->Visible());
    button->OnClick = TNotifyEvent(this, &TkxBarManager::ToolbarsPopupClick);
    Links->Add()->SetItem(button);
  }
  // Added after the bars and before the event, so handlers see the complete list.
  AddCustomizeItem(Links, true, TkxBarButton::StaticClass());
  DoShowToolbarsPopup(Links);
}

void TkxBarManager::AddCustomizeItem(TkxBarItemLinks* Links, bool BeginGroup, TClass ItemClass) {
  if (!Links || !FCanCustomize) return;
  auto* item = dynamic_cast<TkxBarItem*>(CreateObject(ItemClass, nullptr));
  if (!item) return;
  kxBarAddTempItem(item);
  item->SetBarManager(this);
  item->SetCaption(uxTranslateString(kc::kCustomize));
  // Greyed while a customizing window is open, matching SetCustomizing, which would refuse the
  // request then.
  item->SetEnabled(kxBarGetCustomizingForm() == nullptr);
  item->SetTag(kxBarCustomizeEntryTag);
  item->OnClick = TNotifyEvent(this, &TkxBarManager::ToolbarsPopupClick);
  TkxBarItemLink* link = Links->Add();
  link->SetItem(item);
  link->SetBeginGroup(BeginGroup);
}

void TkxBarManager::ToolbarsPopupClick(TObject* Sender) {
  auto* item = dynamic_cast<TkxBarItem*>(Sender);
  if (!item) return;
  // The reserved tag is tested before the tag is read as a bar index. The range test covers a list
  // of bars that has shrunk since the pop-up was filled.
  if (item->Tag() == kxBarCustomizeEntryTag) {
    SetCustomizing(true);
  } else if (FBars && item->Tag() >= 0 && item->Tag() < FBars->Count()) {
    TkxBar* bar = FBars->Items(int(item->Tag()));
    bar->SetVisible(!bar->Visible());
  }
}
