// The COMBOBOX window class: simple (edit and list always shown), drop-down
// (edit and a drop-down list) and drop-down list (a selection field and a
// drop-down list), with owner-drawn items. The list is a LISTBOX window
// ("ComboLBox" pop-up for the drop-down styles) whose notifications and
// owner-draw messages come to the combo box; the combo box passes them on to
// its parent as CBN_* notifications and ODT_COMBOBOX owner-draw messages.
//
// The height given to a drop-down combo box is the height of the box with its
// list dropped; the window itself keeps the height of the selection field.
#include <algorithm>
#include <cstring>
#include "platform/controls/stdwnd_internal.h"

namespace pvstd {
namespace {

// The state of one combo box, found by its window handle. Many calls below send messages that
// reach the parent, whose handler may destroy the combo box. After such a call the pointer is
// fetched again with States().Get(h), and null means that the work must stop.
struct Combo {
  // edit stays null for the drop-down list style, and much of the code uses that to choose between
  // the edit's text and the list's current item.
  HWND h = nullptr, edit = nullptr, list = nullptr;
  // The edit's own window procedure, saved when EditSubclass replaces it and called for what the
  // combo box doesn't use.
  WNDPROC editProc = nullptr;
  HFONT font = nullptr;
  int fieldH = 20;
  // Height of the box with its list dropped, field included, in client pixels. Drop takes fieldH
  // off it to get the room for the list.
  int dropH = 100;
  // The least width of the dropped list. Zero leaves the list as wide as the combo box.
  int dropW = 0;
  // The list's selection when it was dropped. Cancelling goes back to it, and accepting compares
  // with it to see whether anything changed.
  int selAtDrop = -1;
  // sizing is set while the combo box resizes itself, so that WM_WINDOWPOSCHANGING doesn't take
  // the height of the field for a new dropped height. buttonDown means that the press which opened
  // the list has not been released yet.
  bool dropped = false, focus = false, extendedUI = false, buttonDown = false, sizing = false;
  // A button went down on the list since it dropped: only that press's
  // release away from the list cancels it.
  bool listPressed = false;
  bool beenFocused = false;  // the edit's text was selected on the first focus
  DWORD Style() const { return DWORD(GetWindowLongPtrA(h, GWL_STYLE)); }
  // The kind is a number in the low two bits: CBS_DROPDOWNLIST, 3, contains the bits of both other
  // kinds, so it must be compared and not tested bit by bit.
  DWORD Kind() const { return Style() & 3; }
  bool Simple() const { return Kind() == CBS_SIMPLE; }
  bool DropList() const { return Kind() == CBS_DROPDOWNLIST; }
};

StateMap<Combo>& States() {
  static StateMap<Combo> m;
  return m;
}

constexpr int kButton = 16;

void Notify(Combo* c, int code) { NotifyParent(c->h, UINT(code)); }

// Without a list window each request fails with CB_ERR, which equals LB_ERR, so callers handle a
// missing list as they handle a refused request.
LRESULT List(Combo* c, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return c->list ? SendMessageA(c->list, msg, wp, lp) : CB_ERR; }

std::string ItemText(Combo* c, int i) {
  // A negative length means that there is no such item and gives an empty string. Otherwise the
  // buffer has one byte more than the text for the terminating zero that LB_GETTEXT writes.
  LRESULT n = List(c, LB_GETTEXTLEN, WPARAM(i));
  if (n < 0) return {};
  std::string s(std::size_t(n) + 1, '\0');
  List(c, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(s.data()));
  s.resize(std::size_t(n));
  return s;
}

bool HasStrings(Combo* c) {
  DWORD st = c->Style();
  // An owner-drawn list without CBS_HASSTRINGS holds a data value per item and no text, so asking
  // it for text would not give characters.
  return !(st & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) || (st & CBS_HASSTRINGS);
}

// Shows the current item in the edit or the selection field.
void ShowSelection(Combo* c) {
  int i = int(List(c, LB_GETCURSEL));
  if (c->edit) {
    // With no current item, or items without text, the edit is emptied.
    std::string t = i >= 0 && HasStrings(c) ? ItemText(c, i) : std::string();
    SetWindowTextA(c->edit, t.c_str());
    SendMessageA(c->edit, EM_SETSEL, 0, -1);
  }
  InvalidateRect(c->h, nullptr, FALSE);
}

RECT ButtonRect(Combo* c) {
  RECT cr;
  GetClientRect(c->h, &cr);
  // The button sits two pixels inside the field's edge. In a client width of 100 it runs from 82
  // to 98. The height comes from fieldH and not from the client area, which in a simple combo box
  // also holds the list.
  return MakeRect(cr.right - 2 - kButton, 2, cr.right - 2, c->fieldH - 2);
}

void Layout(Combo* c) {
  RECT cr;
  GetClientRect(c->h, &cr);
  if (c->Simple()) {
    if (c->edit) MoveWindow(c->edit, 0, 0, cr.right, c->fieldH, TRUE);
    if (c->list) MoveWindow(c->list, 0, c->fieldH, cr.right, std::max(0, int(cr.bottom) - c->fieldH), TRUE);
    return;
  }
  // The edit lies inside the three-pixel edge on each side and leaves room for the button: a
  // client width of 100 gives it 100 - 6 - 16 = 78. The maximum keeps a very narrow box from
  // giving a negative width. The pop-up list is placed by Drop instead.
  if (c->edit) MoveWindow(c->edit, 3, 3, std::max(0, int(cr.right) - 6 - kButton), c->fieldH - 6, TRUE);
}

// Ends a drop, keeping the list's selection when ok and going back to the one before the drop when
// not. Closing a list that isn't dropped does nothing, so callers need not check first.
void Close(HWND h, bool ok) {
  Combo* c = States().Get(h);
  if (!c || !c->dropped) return;
  // Cleared before anything else, because ReleaseCapture below sends WM_CAPTURECHANGED to this
  // window, and that handler would call Close again as a cancel.
  c->dropped = false;
  c->buttonDown = false;
  ShowWindow(c->list, SW_HIDE);
  if (GetCapture() == h) ReleaseCapture();
  int sel = int(List(c, LB_GETCURSEL));
  if (!ok && sel != c->selAtDrop) {
    List(c, LB_SETCURSEL, WPARAM(c->selAtDrop));
    sel = c->selAtDrop;
  }
  InvalidateRect(h, nullptr, FALSE);
  // While the list is down, moving the mouse changes its selection without telling the parent, so
  // the change is found by comparing here.
  bool changed = ok && sel != c->selAtDrop;
  if (changed) ShowSelection(c);
  // The parent hears CBN_SELENDOK or CBN_SELENDCANCEL, then CBN_CLOSEUP, then CBN_SELCHANGE if the
  // selection changed. The edit already has the new text by then. Each message may destroy the
  // window, hence the lookups in between.
  Notify(c, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (!(c = States().Get(h))) return;
  Notify(c, CBN_CLOSEUP);
  if (changed && (c = States().Get(h))) Notify(c, CBN_SELCHANGE);
}

void Drop(HWND h) {
  Combo* c = States().Get(h);
  if (!c || c->dropped || c->Simple()) return;
  // Sent before the items are counted and measured, so a parent that fills the list in this
  // notification gets a list of the right size.
  Notify(c, CBN_DROPDOWN);
  if (!(c = States().Get(h))) return;
  RECT wr;
  GetWindowRect(h, &wr);
  // At least 1, because the height divides the room below.
  int itemH = std::max(1, int(List(c, LB_GETITEMHEIGHT, 0)));
  int count = int(List(c, LB_GETCOUNT));
  // With dropH 120 and fieldH 24 the room is 120 - 24 - 2 = 94, the 2 being the list's border.
  // Items 16 high give 94 / 16 = 5 rows. A list of 3 items shrinks that to 3, so the window is 3 *
  // 16 + 2 = 50 high, and an empty list still shows one row.
  int room = std::max(itemH, c->dropH - c->fieldH - 2);
  int rows = std::clamp(room / itemH, 1, std::max(1, count));
  int w = std::max<int>(c->dropW, wr.right - wr.left);
  c->selAtDrop = int(List(c, LB_GETCURSEL));
  c->listPressed = false;
  // The list is shown without being activated, so the keyboard focus stays with the combo box or
  // its edit and keys keep going through Key.
  SetWindowPos(c->list, HWND_TOPMOST, wr.left, wr.bottom, w, rows * itemH + 2, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (c->selAtDrop >= 0) List(c, LB_SETTOPINDEX, WPARAM(c->selAtDrop));
  c->dropped = true;
  // With the capture, mouse messages come to the combo box even over the list, and a press outside
  // both can close the list. The mouse handlers therefore work out for themselves which item is
  // meant.
  SetCapture(h);
  InvalidateRect(h, nullptr, FALSE);
}

// Moves the selection by keyboard; `delta` items, or to `abs` when >= 0.
void Step(HWND h, int delta, int abs = -1) {
  Combo* c = States().Get(h);
  int n = int(List(c, LB_GETCOUNT));
  if (n == 0) return;
  int cur = int(List(c, LB_GETCURSEL));
  // With no current item the first step selects item 0, whatever the direction. Otherwise the
  // target stays in the list: from item 8 of 10, a step of 5 ends at 9. abs is not clamped, so its
  // callers must pass an existing index.
  int target = abs >= 0 ? abs : cur < 0 ? 0 : std::clamp(cur + delta, 0, n - 1);
  // At the ends of the list nothing moves, and the parent gets no CBN_SELCHANGE.
  if (target == cur) return;
  List(c, LB_SETCURSEL, WPARAM(target));
  ShowSelection(c);
  if ((c = States().Get(h))) Notify(c, CBN_SELCHANGE);
}

// Keys shared by the combo box and its edit; returns true when used.
bool Key(HWND h, WPARAM vk) {
  Combo* c = States().Get(h);
  bool alt = GetKeyState(VK_MENU) < 0;
  // F4, or Alt with an arrow, opens and closes the list. Closing it this way accepts the
  // selection.
  if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
    if (c->dropped)
      Close(h, true);
    else
      Drop(h);
    return true;
  }
  // Return and Escape are used just while the list is down. Otherwise the function returns false
  // for them.
  if (c->dropped && vk == VK_RETURN) {
    Close(h, true);
    return true;
  }
  if (c->dropped && vk == VK_ESCAPE) {
    Close(h, false);
    return true;
  }
  if (c->Simple() && c->edit && (vk == VK_UP || vk == VK_DOWN)) {
    Step(h, vk == VK_UP ? -1 : 1);
    return true;
  }
  switch (vk) {
    case VK_UP: Step(h, -1); return true;
    case VK_DOWN:
      // In the extended interface the down arrow opens a closed list and doesn't change the
      // selection unseen.
      if (c->extendedUI && !c->dropped) {
        Drop(h);
        return true;
      }
      Step(h, 1);
      return true;
    // A page is a quarter of the items and at least one: 40 items move by 10, and 3 items by 1.
    case VK_PRIOR: Step(h, -std::max(1, int(List(c, LB_GETCOUNT)) / 4)); return true;
    case VK_NEXT: Step(h, std::max(1, int(List(c, LB_GETCOUNT)) / 4)); return true;
    case VK_HOME:
      // Home and End move the caret when there is an edit, so they are left to it.
      if (c->edit) return false;
      Step(h, 0, 0);
      return true;
    case VK_END:
      if (c->edit) return false;
      // For an empty list this gives 0, and Step returns before using it because the count is 0.
      Step(h, 0, std::max(0, int(List(c, LB_GETCOUNT)) - 1));
      return true;
  }
  return false;
}

// Stands in front of the edit's window procedure so that the combo box sees the keys first, since
// the edit and not the combo box has the focus. Keys that Key doesn't use go on to the edit.
LRESULT EditSubclass(HWND e, UINT msg, WPARAM wp, LPARAM lp) {
  HWND h = GetParent(e);
  Combo* c = States().Get(h);
  // Once the combo box's state is gone the saved procedure is gone with it, so the edit class's
  // own procedure serves the remaining messages.
  WNDPROC old = c ? c->editProc : EditProc;
  if (c) {
    if (msg == WM_KEYDOWN && Key(h, wp)) return 0;
    if (msg == WM_SYSKEYDOWN && (wp == VK_DOWN || wp == VK_UP) && Key(h, wp)) return 0;
    if (msg == WM_CHAR && (wp == VK_RETURN || wp == VK_ESCAPE) && c->dropped) return 0;
    if (msg == WM_GETDLGCODE) {
      LRESULT r = CallWindowProcA(old, e, msg, wp, lp);
      // While the list is down the edit claims all keys. Otherwise a dialog would take Return and
      // Escape for its default and cancel buttons and the list would not close.
      if ((c = States().Get(h)) && c->dropped) r |= DLGC_WANTALLKEYS;
      return r;
    }
  }
  return CallWindowProcA(old, e, msg, wp, lp);
}

void Paint(Combo* c, HDC dc) {
  RECT cr;
  GetClientRect(c->h, &cr);
  if (c->Simple()) {
    FillRect(dc, &cr, GetSysColorBrush(COLOR_BTNFACE));
    return;
  }
  HWND h = c->h;
  HBRUSH bg = ControlColor(h, dc, c->DropList() ? WM_CTLCOLORLISTBOX : WM_CTLCOLOREDIT);
  // The parent's colour handler may have destroyed the window, so the state is fetched again.
  if (!(c = States().Get(h))) return;
  RECT field = MakeRect(0, 0, cr.right, c->fieldH);
  FillRect(dc, &field, bg ? bg : GetSysColorBrush(COLOR_WINDOW));
  RECT edge = field;
  DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  RECT b = ButtonRect(c);
  DrawFrameControl(dc, &b, DFC_SCROLL,
                   DFCS_SCROLLCOMBOBOX | (c->buttonDown ? DFCS_PUSHED | DFCS_FLAT : 0) |
                       (IsWindowEnabled(h) ? 0 : DFCS_INACTIVE));
  // With an edit, the child window draws the text, and just the frame and the button are drawn
  // here.
  if (!c->DropList()) return;
  RECT face = MakeRect(3, 3, b.left - 1, c->fieldH - 3);
  int sel = int(List(c, LB_GETCURSEL));
  // The field is highlighted when it has the focus with the list closed. While the list is down
  // the highlight belongs to the list.
  bool hot = c->focus && !c->dropped;
  DWORD st = c->Style();
  if (st & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = UINT(GetDlgCtrlID(h));
    // With no current item the ID becomes -1 as an unsigned number, and itemData is 0. The owner
    // is still asked to draw, so that it can paint the empty field.
    dis.itemID = UINT(sel);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_COMBOBOXEDIT | (hot ? ODS_SELECTED | ODS_FOCUS : 0) | (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = face;
    dis.itemData = sel >= 0 ? ULONG_PTR(List(c, LB_GETITEMDATA, WPARAM(sel))) : 0;
    if (HWND p = GetParent(h)) SendMessageA(p, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  HGDIOBJ oldFont = SelectObject(dc, FontOr(c->font));
  if (hot) {
    FillRect(dc, &face, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else if (!IsWindowEnabled(h)) {
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  SetBkMode(dc, TRANSPARENT);
  if (sel >= 0) {
    std::string t = ItemText(c, sel);
    RECT tr = MakeRect(face.left + 2, face.top, face.right, face.bottom);
    // DT_NOPREFIX shows an ampersand in an item as it is and does not underline the letter after
    // it.
    DrawTextA(dc, t.c_str(), int(t.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if (hot) DrawFocusRect(dc, &face);
  SelectObject(dc, oldFont);
}

// Builds the child windows on WM_CREATE: the field height from the font, then the list, then the
// edit if the style has one, and last the window's own height. Creating a child can send messages
// through to the parent, so the state is looked up after each creation.
void Create(HWND h, Combo* c) {
  DWORD st = c->Style();
  FontInfo fi = MeasureFont(c->font);
  c->fieldH = fi.height + 8;
  DWORD ls = WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_COMBOBOX;
  // The CBS_ and LBS_ bits differ, so each style is translated by itself. Copied as it is,
  // CBS_SORT, 0x100, would mean LBS_NOINTEGRALHEIGHT to the list.
  if (st & CBS_SORT) ls |= LBS_SORT;
  if (st & CBS_OWNERDRAWFIXED) ls |= LBS_OWNERDRAWFIXED;
  if (st & CBS_OWNERDRAWVARIABLE) ls |= LBS_OWNERDRAWVARIABLE;
  if (st & CBS_HASSTRINGS) ls |= LBS_HASSTRINGS;
  if (st & CBS_NOINTEGRALHEIGHT) ls |= LBS_NOINTEGRALHEIGHT;
  if (st & CBS_DISABLENOSCROLL) ls |= LBS_DISABLENOSCROLL;
  RECT cr;
  GetClientRect(h, &cr);
  if (c->Simple()) {
    // The list of a simple combo box gets LBS_NOINTEGRALHEIGHT in any case, so that it fills the
    // space below the field and isn't cut to whole rows.
    c->list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | ls | LBS_NOINTEGRALHEIGHT, 0, c->fieldH,
                              cr.right, std::max(0, int(cr.bottom) - c->fieldH), h,
                              reinterpret_cast<HMENU>(std::intptr_t(PV_COMBO_LIST_ID)), nullptr, nullptr);
  } else {
    // a pop-up's menu argument is a menu, not an id
    c->list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "ComboLBox", "", WS_POPUP | ls, 0,
                              0, cr.right, 100, h, nullptr, nullptr, nullptr);
  }
  if (!(c = States().Get(h))) return;
  ListBoxSetOwnerCombo(c->list, h);
  if (!c->DropList()) {
    DWORD es = WS_CHILD | WS_VISIBLE | ((st & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0) |
               ((st & CBS_UPPERCASE) ? ES_UPPERCASE : 0) | ((st & CBS_LOWERCASE) ? ES_LOWERCASE : 0);
    DWORD ex = c->Simple() ? WS_EX_CLIENTEDGE : 0;
    // The size given here is provisional. Layout sets the real one at the end of this function.
    c->edit = CreateWindowExA(ex, "EDIT", "", es, 0, 0, 10, 10, h,
                              reinterpret_cast<HMENU>(std::intptr_t(PV_COMBO_EDIT_ID)), nullptr, nullptr);
    if (!(c = States().Get(h))) return;
    // Replaces the edit's window procedure and keeps the old one, which EditSubclass needs to pass
    // messages on.
    c->editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(c->edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(EditSubclass)));
  }
  if (!c->Simple()) {
    // The height at creation is kept as the dropped height, and the window is then cut down to the
    // field. Created 120 high without a border and with a 16-pixel font, it ends with dropH 120
    // and a height of 24.
    c->dropH = cr.bottom;
    RECT wr;
    GetWindowRect(h, &wr);
    int nc = (wr.bottom - wr.top) - cr.bottom;
    c->sizing = true;
    SetWindowPos(h, nullptr, 0, 0, wr.right - wr.left, c->fieldH + nc, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if ((c = States().Get(h))) c->sizing = false;
  }
  if ((c = States().Get(h))) Layout(c);
}

void SetFont(Combo* c, HFONT f, bool redraw) {
  c->font = f;
  if (c->edit) SendMessageA(c->edit, WM_SETFONT, reinterpret_cast<WPARAM>(f), 0);
  if (c->list) SendMessageA(c->list, WM_SETFONT, reinterpret_cast<WPARAM>(f), 0);
  // Eight pixels more than the text: Layout takes off six for the edge, which leaves the edit two
  // more than the font height. A 16-pixel font gives a field of 24 and an edit of 18.
  c->fieldH = MeasureFont(f).height + 8;
  if (!c->Simple()) {
    RECT wr, cr;
    GetWindowRect(c->h, &wr);
    GetClientRect(c->h, &cr);
    // nc is what the window's frame adds to the client height. fieldH is a client height, so nc is
    // added back for SetWindowPos, which takes the size of the whole window.
    int nc = (wr.bottom - wr.top) - cr.bottom;
    c->sizing = true;
    SetWindowPos(c->h, nullptr, 0, 0, wr.right - wr.left, c->fieldH + nc, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    c->sizing = false;
  }
  Layout(c);
  if (redraw) InvalidateRect(c->h, nullptr, TRUE);
}

// A screen point in the list's client coordinates (the list has a one-pixel border).
POINT ListPoint(Combo* c, POINT screen) {
  RECT lr, cr;
  GetWindowRect(c->list, &lr);
  GetClientRect(c->list, &cr);
  int bx = ((lr.right - lr.left) - cr.right) / 2, by = ((lr.bottom - lr.top) - cr.bottom) / 2;
  return POINT{screen.x - lr.left - bx, screen.y - lr.top - by};
}

bool OverList(Combo* c, POINT screen) {
  RECT lr;
  GetWindowRect(c->list, &lr);
  // Tests the whole list window in screen coordinates, border included, so a hit doesn't mean that
  // there is an item under the point.
  return Inside(lr, screen.x, screen.y);
}

}  // namespace

LRESULT ComboBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Combo* c = States().Get(h);
  if (!c) {
    if (msg == WM_NCCREATE) {
      c = States().Make(h);
      c->h = h;
    }
    return DefWindowProcA(h, msg, wp, lp);
  }
  switch (msg) {
    case WM_CREATE: Create(h, c); return 0;
    case WM_DESTROY:
      // The drop-down list is a pop-up and not a child, so it is destroyed here explicitly. The
      // handle is then cleared, and later requests through List fail with CB_ERR instead of
      // reaching a dead window.
      if (c->list && IsWindow(c->list)) DestroyWindow(c->list);
      if ((c = States().Get(h))) c->list = nullptr;
      return 0;
    case WM_NCDESTROY:
      States().Drop(h);
      return DefWindowProcA(h, msg, wp, lp);
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      // A new height from outside is the dropped height: it goes into dropH and the window keeps
      // the height of its field. Asked for 200 with no frame and a field of 24, dropH becomes 200
      // and cy becomes 24. Before the list exists the size passes unchanged, since Create still
      // has to read it.
      if (!c->Simple() && !c->sizing && !(pos->flags & SWP_NOSIZE) && c->list) {
        RECT wr, cr;
        GetWindowRect(h, &wr);
        GetClientRect(h, &cr);
        int nc = (wr.bottom - wr.top) - cr.bottom;
        c->dropH = pos->cy - nc;
        pos->cy = c->fieldH + nc;
      }
      return DefWindowProcA(h, msg, wp, lp);
    }
    case WM_SIZE: Layout(c); InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (dc) Paint(c, dc);
      EndPaint(h, &ps);
      return 0;
    }
    // Claims that the background is erased, because Paint fills the field itself. Erasing first
    // would make it flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT: SetFont(c, reinterpret_cast<HFONT>(wp), lp != 0); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(c->font);
    case WM_ENABLE:
      if (c->edit) EnableWindow(c->edit, BOOL(wp));
      if ((c = States().Get(h)) && c->list) EnableWindow(c->list, BOOL(wp));
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_SETTEXT: {
      if (c->edit) return SendMessageA(c->edit, WM_SETTEXT, wp, lp);
      // Without an edit the text can only be that of an item, so setting it selects the item that
      // matches in full, searching from the top. The parent isn't notified.
      int i = int(List(c, LB_FINDSTRINGEXACT, WPARAM(-1), lp));
      if (i < 0) return CB_ERR;
      List(c, LB_SETCURSEL, WPARAM(i));
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (c->edit) return SendMessageA(c->edit, msg, wp, lp);
      int i = int(List(c, LB_GETCURSEL));
      std::string t = i >= 0 && HasStrings(c) ? ItemText(c, i) : std::string();
      if (msg == WM_GETTEXTLENGTH) return LRESULT(t.size());
      char* buf = reinterpret_cast<char*>(lp);
      // A size of 0 is refused here because wp - 1 below would wrap round to a huge count.
      if (!buf || wp == 0) return 0;
      // The size includes the terminating zero: with 4 bytes for "abcdef" the caller gets "abc"
      // and the result 3.
      std::size_t n = std::min(t.size(), std::size_t(wp - 1));
      std::memcpy(buf, t.data(), n);
      buf[n] = 0;
      return LRESULT(n);
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
      if (c->edit) {
        // The focus is handed to the edit. The focus flag and CBN_SETFOCUS are left to the
        // EN_SETFOCUS that the edit sends back, so the parent hears it once.
        SetFocus(c->edit);
        // The first focus selects the whole text, so that typing replaces it.
        if ((c = States().Get(h)) && !c->beenFocused) {
          c->beenFocused = true;
          SendMessageA(c->edit, EM_SETSEL, 0, -1);
        }
        return 0;
      }
      c->focus = true;
      InvalidateRect(h, nullptr, FALSE);
      Notify(c, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // With an edit this just means that the focus moved on to it. Really leaving the combo box
      // is reported by EN_KILLFOCUS.
      if (c->edit) return 0;
      Close(h, false);
      if (!(c = States().Get(h))) return 0;
      c->focus = false;
      InvalidateRect(h, nullptr, FALSE);
      Notify(c, CBN_KILLFOCUS);
      return 0;
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lp);
      // Read as a signed number, since list codes such as LBN_ERRSPACE are negative.
      int code = SHORT(HIWORD(wp));
      if (from && from == c->edit) {
        switch (UINT(code)) {
          case EN_CHANGE: Notify(c, CBN_EDITCHANGE); break;
          case EN_UPDATE: Notify(c, CBN_EDITUPDATE); break;
          case EN_SETFOCUS:
            c->focus = true;
            Notify(c, CBN_SETFOCUS);
            break;
          case EN_KILLFOCUS:
            // Leaving the combo box cancels an open list, and the parent hears of that before
            // CBN_KILLFOCUS.
            Close(h, false);
            if ((c = States().Get(h))) {
              c->focus = false;
              Notify(c, CBN_KILLFOCUS);
            }
            break;
        }
        return 0;
      }
      if (from && from == c->list) {
        // Just the always visible list reports its selection from here. For the drop-down styles
        // the mouse handlers, Step and Close report it, so the list's own notification is ignored.
        if (code == LBN_SELCHANGE && c->Simple()) {
          ShowSelection(c);
          if ((c = States().Get(h))) Notify(c, CBN_SELCHANGE);
        } else if (code == LBN_DBLCLK && c->Simple()) {
          Notify(c, CBN_DBLCLK);
        }
        return 0;
      }
      return 0;
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM: {
      HWND p = GetParent(h);
      // The parent knows the combo box and not the list inside it, so the measuring request gets
      // the combo box's type and ID. The message itself is also sent on with the combo box's ID.
      if (msg == WM_MEASUREITEM) {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        mi->CtlType = ODT_COMBOBOX;
        mi->CtlID = UINT(GetDlgCtrlID(h));
      }
      return p ? SendMessageA(p, msg, WPARAM(GetDlgCtrlID(h)), lp) : 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      POINT sp = pt;
      // The capture delivers points relative to the combo box even when they lie over the list, so
      // they are turned into screen coordinates to compare the two windows.
      ClientToScreen(h, &sp);
      if (c->dropped) {
        if (OverList(c, sp)) {
          // A press on the list chooses nothing yet: the release does. It is remembered so that
          // dragging off the list and releasing there cancels.
          c->listPressed = true;
          return 0;
        }
        Close(h, false);
        return 0;
      }
      if (c->Simple()) return 0;
      if (GetFocus() != h && !(c->edit && GetFocus() == c->edit)) SetFocus(h);
      if (!(c = States().Get(h))) return 0;
      RECT b = ButtonRect(c);
      // A drop-down list opens on a click anywhere in the field. With an edit, just the button
      // opens it.
      if (c->DropList() || Inside(b, pt.x, pt.y)) {
        // Set before Drop, so that the button is drawn pressed and the release of this same click
        // can be told from a later one.
        c->buttonDown = true;
        Drop(h);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (c->dropped) {
        POINT sp{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        ClientToScreen(h, &sp);
        // The item under the pointer is selected as the mouse moves over the list, with or without
        // a button held. Without MK_LBUTTON it is skipped while buttonDown is still set.
        if (OverList(c, sp) && (wp & MK_LBUTTON || !c->buttonDown)) {
          POINT lpnt = ListPoint(c, sp);
          LRESULT r = List(c, LB_ITEMFROMPOINT, 0, MAKELPARAM(lpnt.x, lpnt.y));
          // A non-zero high word means that the point is not on an item. Comparing with the
          // current selection saves a repaint for each small movement.
          if (!HIWORD(r) && int(LOWORD(r)) != int(List(c, LB_GETCURSEL))) {
            List(c, LB_SETCURSEL, LOWORD(r));
            // the field shows the list's selection: drawn again with it
            InvalidateRect(h, nullptr, FALSE);
          }
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (c->dropped) {
        POINT sp{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        ClientToScreen(h, &sp);
        // Two ways of choosing depend on this. Click and release on the button leaves the list
        // open for a second click, while press, drag to an item and release picks it in one go.
        // Released off the list, the opening click therefore closes nothing.
        bool wasDown = c->buttonDown;
        c->buttonDown = false;
        InvalidateRect(h, nullptr, FALSE);
        if (OverList(c, sp)) {
          POINT lpnt = ListPoint(c, sp);
          LRESULT r = List(c, LB_ITEMFROMPOINT, 0, MAKELPARAM(lpnt.x, lpnt.y));
          if (!HIWORD(r)) List(c, LB_SETCURSEL, LOWORD(r));
          Close(h, true);
        } else if (!wasDown && c->listPressed) {
          Close(h, false);
        }
      }
      return 0;
    case WM_CAPTURECHANGED:
      // lp is the window that gets the capture. If it is another one the list can no longer follow
      // the mouse, so it is cancelled.
      if (c->dropped && reinterpret_cast<HWND>(lp) != h) Close(h, false);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (Key(h, wp)) return 0;
      return msg == WM_SYSKEYDOWN ? DefWindowProcA(h, msg, wp, lp) : 0;
    case WM_CHAR:
      if (c->DropList() && wp >= 0x20 && HasStrings(c)) {
        char s[2] = {char(wp), 0};
        // The search starts after the current item and wraps round, so typing the same letter
        // again goes through the items that begin with it.
        int i = int(List(c, LB_FINDSTRING, WPARAM(List(c, LB_GETCURSEL)), reinterpret_cast<LPARAM>(s)));
        if (i >= 0) Step(h, 0, i);
      }
      return 0;
    case WM_MOUSEWHEEL:
      // One item per message, however far the wheel turned, and nothing while the list is down.
      if (!c->dropped) Step(h, GET_WHEEL_DELTA_WPARAM(wp) > 0 ? -1 : 1);
      return 0;
    // ---- the list ----
    case CB_ADDSTRING: return List(c, LB_ADDSTRING, wp, lp);
    case CB_INSERTSTRING: return List(c, LB_INSERTSTRING, wp, lp);
    case CB_DELETESTRING: {
      int cur = int(List(c, LB_GETCURSEL));
      LRESULT r = List(c, LB_DELETESTRING, wp, lp);
      // The field shows the current item, so it needs drawing again just when that item was
      // deleted.
      if (r >= 0 && cur == int(LONG(wp))) InvalidateRect(h, nullptr, FALSE);
      return r;
    }
    case CB_RESETCONTENT:
      List(c, LB_RESETCONTENT);
      if ((c = States().Get(h)) && c->edit) SetWindowTextA(c->edit, "");
      InvalidateRect(h, nullptr, FALSE);
      return CB_OKAY;
    case CB_GETCOUNT: return List(c, LB_GETCOUNT);
    case CB_GETCURSEL: return List(c, LB_GETCURSEL);
    case CB_SETCURSEL: {
      LRESULT r = List(c, LB_SETCURSEL, wp);
      if ((c = States().Get(h))) {
        // A negative index removes the selection. The edit is emptied here and the result is
        // CB_ERR even though the request was carried out, so a caller passing -1 must not take it
        // for a failure. The parent gets no CBN_SELCHANGE for a selection set by message.
        if (int(LONG(wp)) < 0 && c->edit) SetWindowTextA(c->edit, "");
        else ShowSelection(c);
      }
      return int(LONG(wp)) < 0 ? CB_ERR : r;
    }
    case CB_GETLBTEXT: return List(c, LB_GETTEXT, wp, lp);
    case CB_GETLBTEXTLEN: return List(c, LB_GETTEXTLEN, wp, lp);
    case CB_GETITEMDATA: return List(c, LB_GETITEMDATA, wp, lp);
    case CB_SETITEMDATA: return List(c, LB_SETITEMDATA, wp, lp) == LB_ERR ? CB_ERR : CB_OKAY;
    case CB_FINDSTRING: return List(c, LB_FINDSTRING, wp, lp);
    case CB_FINDSTRINGEXACT: return List(c, LB_FINDSTRINGEXACT, wp, lp);
    case CB_SELECTSTRING: {
      int i = int(List(c, LB_FINDSTRING, wp, lp));
      if (i < 0) return CB_ERR;
      List(c, LB_SETCURSEL, WPARAM(i));
      // The item's full text replaces what the edit held, although the search matched its
      // beginning alone.
      if ((c = States().Get(h))) ShowSelection(c);
      return i;
    }
    case CB_GETTOPINDEX: return List(c, LB_GETTOPINDEX);
    case CB_SETTOPINDEX: return List(c, LB_SETTOPINDEX, wp) == LB_ERR ? CB_ERR : CB_OKAY;
    case CB_GETHORIZONTALEXTENT: return List(c, LB_GETHORIZONTALEXTENT);
    case CB_SETHORIZONTALEXTENT: List(c, LB_SETHORIZONTALEXTENT, wp); return 0;
    case CB_INITSTORAGE: return LRESULT(wp);
    case CB_DIR: return CB_ERR;
    case CB_GETITEMHEIGHT:
      // Index -1 means the selection field and not a list item. The six pixels are the field's
      // edge, and CB_SETITEMHEIGHT adds them back: setting 18 makes fieldH 24, and asking again
      // gives 18.
      if (LONG(wp) == -1) return c->fieldH - 6;
      return List(c, LB_GETITEMHEIGHT, wp);
    case CB_SETITEMHEIGHT:
      if (LONG(wp) == -1) {
        int hgt = int(lp);
        if (hgt <= 0 || hgt > 255) return CB_ERR;
        c->fieldH = hgt + 6;
        if (!c->Simple()) {
          RECT wr, cr;
          GetWindowRect(h, &wr);
          GetClientRect(h, &cr);
          int nc = (wr.bottom - wr.top) - cr.bottom;
          // As in Create and SetFont, the flag keeps dropH unchanged while the window takes its
          // new field height.
          c->sizing = true;
          SetWindowPos(h, nullptr, 0, 0, wr.right - wr.left, c->fieldH + nc, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
          if ((c = States().Get(h))) c->sizing = false;
        }
        if ((c = States().Get(h))) Layout(c);
        return CB_OKAY;
      }
      return List(c, LB_SETITEMHEIGHT, wp, lp) == LB_ERR ? CB_ERR : CB_OKAY;
    // ---- the edit ----
    case CB_GETEDITSEL: {
      if (!c->edit) return CB_ERR;
      return SendMessageA(c->edit, EM_GETSEL, wp, lp);
    }
    case CB_SETEDITSEL:
      if (!c->edit) return CB_ERR;
      // Start and end come packed in one lParam and are widened as signed numbers, so 0xFFFF
      // arrives at the edit as -1, which stands for the end of the text.
      SendMessageA(c->edit, EM_SETSEL, WPARAM(SHORT(LOWORD(lp))), LPARAM(SHORT(HIWORD(lp))));
      return TRUE;
    case CB_LIMITTEXT:
      if (!c->edit) return CB_ERR;
      SendMessageA(c->edit, EM_LIMITTEXT, wp, 0);
      return TRUE;
    // ---- the drop-down ----
    case CB_SHOWDROPDOWN:
      // Hiding the list by message is a cancel: the selection goes back to what it was when the
      // list dropped.
      if (wp)
        Drop(h);
      else
        Close(h, false);
      return TRUE;
    case CB_GETDROPPEDSTATE: return c->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      if (auto* r = reinterpret_cast<RECT*>(lp)) {
        GetWindowRect(h, r);
        // Reports the box as if dropped, whether it is or not. The bottom comes from dropH, so a
        // list that Drop shortened to its few items is really smaller than this.
        r->bottom = r->top + std::max(c->dropH, c->fieldH);
      }
      return TRUE;
    }
    case CB_SETEXTENDEDUI: c->extendedUI = wp != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return c->extendedUI ? TRUE : FALSE;
    case CB_GETDROPPEDWIDTH: {
      RECT wr;
      GetWindowRect(h, &wr);
      return std::max<int>(c->dropW, wr.right - wr.left);
    }
    case CB_SETDROPPEDWIDTH:
      c->dropW = int(wp);
      return c->dropW;
    case CB_GETLOCALE:
    case CB_SETLOCALE: return 0x0804;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace pvstd
