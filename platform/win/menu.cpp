// Menus of the platform: menu objects with generation-counted handles, the
// system menu, the menu bar, and pop-up menus tracked in a modal loop with
// classic drawing, keyboard navigation and owner drawing.
#include <algorithm>
#include <cstring>
#include "platform/win/wndinternal.h"

namespace pvwin {

namespace {

// One entry of a menu, held by value in the menu's vector, so inserting or erasing entries
// invalidates pointers to them. `sub` is a handle that is resolved again through M before use, and
// DestroyMenu follows it to destroy the submenu too.
struct Item {
  UINT type = MFT_STRING;
  UINT state = 0;
  UINT id = 0;
  HMENU sub = nullptr;
  std::string text;
  ULONG_PTR data = 0;
  HBITMAP bitmap = nullptr;  // hbmpItem, including the predefined HBMMENU_* markers
  HBITMAP checked = nullptr, unchecked = nullptr;
  // For the items of a menu bar, LayoutBar stores window coordinates here instead.
  RECT rect{0, 0, 0, 0};  // in the pop-up's client area while tracked
};

// The state behind a menu handle. The three bar fields are kept here and not in the Tracker
// because DrawMenuBar also paints when no tracking is going on and sees just the window and its
// menu.
struct Menu {
  HMENU h = nullptr;
  bool popup = false;
  bool system = false;
  std::vector<Item> items;
  unsigned version = 0;  // counts changes, so that an open pop-up lays itself out again
  int barSel = -1;       // the bar's highlighted title while the bar is tracked
  int barButton = 0;     // the pressed button of a maximised MDI child (1 min, 2 restore, 3 close)
  bool barOpen = false;  // ... and whether its drop-down is open (drawn pressed)
};

// A null `m` marks a free slot. `gen` outlives the menu, which is how a handle to a destroyed menu
// is told from one to its successor in the same slot.
struct Slot {
  Menu* m = nullptr;
  std::uint32_t gen = 0;
};
std::vector<Slot>& Slots() {
  static auto* s = new std::vector<Slot>();  // lives as long as the process
  return *s;
}

// Resolves a handle, or returns null for a null, stale or foreign one. The low 32 bits hold the
// slot index plus 16 and the high 32 bits the generation. A null handle gives index 0 - 16 =
// 0xFFFFFFF0, which is past the end of the table, so callers may pass null without a check.
Menu* M(HMENU h) {
  auto v = reinterpret_cast<std::uintptr_t>(h);
  std::uint32_t index = std::uint32_t(v & 0xFFFFFFFFu) - 16u;
  auto& s = Slots();
  if (index >= s.size() || s[index].gen != std::uint32_t(v >> 32) || !s[index].m) return nullptr;
  return s[index].m;
}

HMENU NewMenu(bool popup) {
  auto& s = Slots();
  auto* m = new Menu();
  m->popup = popup;
  // The first free slot is reused, with its generation raised first. Slot 0 gives the handle
  // 0x100000010 for its first menu; once that is destroyed, the next menu there gets 0x200000010
  // and the old handle no longer resolves.
  std::uint32_t index = 0;
  for (; index < s.size(); ++index)
    if (!s[index].m) break;
  if (index == s.size()) s.push_back({});
  ++s[index].gen;
  s[index].m = m;
  m->h = reinterpret_cast<HMENU>((std::uintptr_t(s[index].gen) << 32) | std::uintptr_t(index + 16u));
  return m->h;
}

// Finds an item by command (searching submenus) or by position.
Item* FindItem(HMENU h, UINT item, bool byPosition, Menu** owner = nullptr) {
  Menu* m = M(h);
  if (!m) return nullptr;
  if (byPosition) {
    // The result points into the owner's item vector and holds until that vector next changes.
    // `owner` receives the menu that really contains the item, whose version a caller must raise
    // after a change.
    if (item >= m->items.size()) return nullptr;
    if (owner) *owner = m;
    return &m->items[item];
  }
  // Commands are preferred in this pass: an entry with a submenu is searched into, but its own id
  // is not compared yet. The recursion runs both passes on that submenu before it looks at the
  // later items here.
  for (Item& it : m->items) {
    if (it.id == item && !it.sub) {
      if (owner) *owner = m;
      return &it;
    }
    if (it.sub)
      if (Item* r = FindItem(it.sub, item, false, owner)) return r;
  }
  for (Item& it : m->items)  // a submenu's own id
    if (it.id == item) {
      if (owner) *owner = m;
      return &it;
    }
  return nullptr;
}

// Builds an item from the flag-style arguments of AppendMenuA, InsertMenuA and ModifyMenuA, where
// `id` and `text` change meaning with the flags.
Item FromFlags(UINT flags, UINT_PTR id, LPCSTR text) {
  Item it;
  it.type = flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
  it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT | MF_HILITE);
  // Either disabling flag ends up as MFS_GRAYED, the state that painting, OpenSub and Choose test.
  if (it.state & (MF_GRAYED | MF_DISABLED)) it.state |= MFS_GRAYED;
  if (flags & MF_POPUP) {
    // With MF_POPUP the id argument is the submenu's handle. Its low 32 bits also become the
    // item's id, so the handle 0x100000010 yields id 16.
    it.sub = reinterpret_cast<HMENU>(id);
    it.id = UINT(id);
  } else {
    it.id = UINT(id);
  }
  // `text` is an opaque value for owner-drawn items and a bitmap handle for bitmap items; in those
  // cases it must not be read as a string. Just the plain text case copies characters.
  if (flags & MF_OWNERDRAW) it.data = reinterpret_cast<ULONG_PTR>(text);
  else if (flags & MF_BITMAP) it.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(text));
  else if (!(flags & MF_SEPARATOR) && text) it.text = text;
  return it;
}

bool Insert(HMENU h, UINT pos, bool byPosition, const Item& it) {
  Menu* m = M(h);
  if (!m) return false;
  // Appending is the default, and it stays in force for a position past the end or an id that is
  // not found. With three items, position 1 inserts before the second item, while position 9
  // appends at index 3.
  std::size_t at = m->items.size();
  if (byPosition) {
    if (pos < m->items.size()) at = pos;
  } else if (pos != 0xFFFFFFFF) {
    // Only this menu's own items are compared, not those of submenus. The loop does not stop at a
    // match, so with duplicate ids the last one decides the place.
    for (std::size_t i = 0; i < m->items.size(); ++i)
      if (m->items[i].id == pos) at = i;
  }
  // A menu keeps one default item, so a new default takes the mark from the others.
  if (it.state & MFS_DEFAULT)
    for (Item& o : m->items) o.state &= ~MFS_DEFAULT;
  m->items.insert(m->items.begin() + std::ptrdiff_t(at), it);
  // The raised version is what makes RelayoutOpen measure an open pop-up again.
  ++m->version;
  return true;
}

// The system menu of a window, as the platform builds it.
HMENU BuildSystemMenu(Wnd* w) {
  HMENU h = NewMenu(true);
  // The pointer stays good while items are added, since the Menu is allocated on its own and does
  // not move when the slot table grows.
  Menu* m = M(h);
  m->system = true;
  auto add = [&](UINT id, const char* text, HBITMAP bmp) {
    Item it;
    it.id = id;
    it.text = text;
    it.bitmap = bmp;
    m->items.push_back(it);
  };
  add(SC_RESTORE, "\xBB\xB9\xD4\xAD(&R)", HBMMENU_POPUP_RESTORE);
  add(SC_MOVE, "\xD2\xC6\xB6\xAF(&M)", nullptr);
  add(SC_SIZE, "\xB4\xF3\xD0\xA1(&S)", nullptr);
  add(SC_MINIMIZE, "\xD7\xEE\xD0\xA1\xBB\xAF(&N)", HBMMENU_POPUP_MINIMIZE);
  add(SC_MAXIMIZE, "\xD7\xEE\xB4\xF3\xBB\xAF(&X)", HBMMENU_POPUP_MAXIMIZE);
  Item sep;
  sep.type = MFT_SEPARATOR;
  m->items.push_back(sep);
  add(SC_CLOSE, "\xB9\xD8\xB1\xD5(&C)\tAlt+F4", HBMMENU_POPUP_CLOSE);
  m->items.back().state |= MFS_DEFAULT;
  (void)w;
  return h;
}

// Grays the system menu's items that do not apply in the window's state.
void UpdateSystemMenu(Wnd* w, HMENU h) {
  // Runs on each GetSystemMenu call that returns a menu, so the gray states follow the window. For
  // a maximised window with a thick frame and both boxes, Restore and Minimize are enabled while
  // Move, Size and Maximize are gray.
  Menu* m = M(h);
  if (!m) return;
  bool max = (w->style & WS_MAXIMIZE) != 0, min = (w->style & WS_MINIMIZE) != 0;
  for (Item& it : m->items) {
    bool gray = false;
    switch (it.id) {
      case SC_RESTORE: gray = !max && !min; break;
      case SC_MOVE: gray = max; break;
      case SC_SIZE: gray = max || min || !(w->style & WS_THICKFRAME); break;
      case SC_MINIMIZE: gray = min || !(w->style & WS_MINIMIZEBOX); break;
      case SC_MAXIMIZE: gray = max || !(w->style & WS_MAXIMIZEBOX); break;
      case SC_CLOSE: gray = w->cls && (w->cls->style & CS_NOCLOSE); break;
      // Items with other ids, such as ones the application added, keep the state they were given.
      default: continue;
    }
    if (it.type & MFT_SEPARATOR) continue;
    if (gray) it.state |= MFS_GRAYED;
    else it.state &= ~MFS_GRAYED;
  }
}

// Splits an item's text at its first tab into label and shortcut: "Close\tAlt+F4" returns "Close"
// and stores "Alt+F4". Without a tab the whole text is the label and the shortcut is empty.
// `accel` may be null when just the label is wanted.
std::string StripTab(const std::string& s, std::string* accel) {
  std::size_t t = s.find('\t');
  if (accel) *accel = t == std::string::npos ? std::string() : s.substr(t + 1);
  return t == std::string::npos ? s : s.substr(0, t);
}

// The mnemonic of an item: the character after '&' (lower case); "&&" is a
// literal '&'.
int Mnemonic(const std::string& s) {
  // In "Save && &Exit" the pair "&&" is stepped over and the later '&' yields 'e'. The bound i + 1
  // leaves a '&' at the very end without a mnemonic, and the result is then -1.
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    // Both bytes of a double-byte character are skipped, so its second byte is never taken for a
    // '&'.
    if (IsLeadByte(BYTE(s[i]))) {
      ++i;
      continue;
    }
    if (s[i] == '&' && s[i + 1] == '&') {
      ++i;
      continue;
    }
    if (s[i] == '&') {
      char c = s[i + 1];
      return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : BYTE(c);
    }
  }
  return -1;
}

// Tests the rectangles of the last layout, so the caller must lay the menu out first and pass a
// point in the same coordinates. Right and bottom edges are exclusive: neighbours never both
// match, and an empty rectangle matches nothing.
int ItemAt(HMENU menu, POINT client) {
  Menu* m = M(menu);
  if (!m) return -1;
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    const RECT& r = m->items[i].rect;
    if (client.x >= r.left && client.x < r.right && client.y >= r.top && client.y < r.bottom) return int(i);
  }
  return -1;
}

// ---- drawing helpers ----

// The menu font, and its bold form for default items.
HFONT MenuFont(bool bold) {
  // Creates a new font on each call; the caller owns it and must delete it after selecting it out
  // of its device context.
  NONCLIENTMETRICSA ncm;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
  if (bold) ncm.lfMenuFont.lfWeight = FW_BOLD;
  return CreateFontIndirectA(&ncm.lfMenuFont);
}

// Item text; a disabled item that is not highlighted is drawn embossed.
void DrawItemText(HDC dc, const std::string& s, RECT r, UINT format, bool gray, bool selected, COLORREF normal) {
  if (gray && !selected) {
    // The light copy goes first, one pixel down and to the right, and the shadow copy over it
    // leaves just a light rim. This needs the transparent background mode that the callers set, as
    // an opaque second pass would wipe out the first.
    RECT o{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
    DrawTextA(dc, s.c_str(), int(s.size()), &o, format);
    SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
  } else {
    SetTextColor(dc, gray ? GetSysColor(COLOR_GRAYTEXT) : normal);
  }
  DrawTextA(dc, s.c_str(), int(s.size()), &r, format);
}

// A check mark, bullet or sub-menu arrow in Color. The frame control draws
// these as masks, black on white; only the black pixels go onto the menu.
void DrawMenuMark(HDC dc, const RECT& r, UINT kind, COLORREF color) {
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  HDC mem = CreateCompatibleDC(dc);
  // The bitmap is made to match `dc`, not `mem`: a new memory context holds a monochrome bitmap,
  // and one compatible with it would be monochrome too.
  HBITMAP bmp = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ old = SelectObject(mem, bmp);
  RECT m{0, 0, w, h};
  DrawFrameControl(mem, &m, DFC_MENU, kind);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((GetPixel(mem, x, y) & 0xFFFFFF) == 0) SetPixel(dc, r.left + x, r.top + y, color);
  // The bitmap must be selected out before it is deleted, because GDI does not delete an object
  // that is still selected.
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}

// ---- the menu bar's geometry ----

constexpr int kBarHeight = 19;

// The handle is resolved and not just compared with null, since the application may have destroyed
// a menu that is still attached to the window.
bool HasBar(Wnd* w) { return w && w->menu && M(w->menu) && IsTopLevel(w) && !(w->style & WS_CHILD); }

// The widest frame is tested first because the styles overlap: WS_CAPTION includes both
// WS_DLGFRAME and WS_BORDER, so a captioned window without a thick frame gets 3 and not 1.
int BarFrameWidth(Wnd* w) {
  if (w->style & WS_THICKFRAME) return 4;
  if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) return 3;
  if (w->style & WS_BORDER) return 1;
  return 0;
}

// The bar in window coordinates: below the caption, inside the frame.
RECT BarRect(Wnd* w) {
  // A 400 pixel wide window with a thick frame, whose caption ends at 22, has its bar at {4, 23,
  // 396, 42}. Without a caption the bar starts right below the frame, at 4.
  int f = BarFrameWidth(w);
  CaptionLayout c = GetCaptionLayout(w);
  int top = c.present ? c.bar.bottom + 1 : f;
  return {f, top, w->rect.Width() - f, top + kBarHeight};
}

// A maximised MDI child of the frame shows its icon at the left of the frame's
// bar and its minimise, restore and close buttons at the right.
struct ChildButtons {
  HWND child = nullptr;
  RECT icon{0, 0, 0, 0}, min{0, 0, 0, 0}, restore{0, 0, 0, 0}, close{0, 0, 0, 0};
};

// Finds the maximised child by asking the MDI clients among the window's children, and stops at
// the first that has one. A null `child` means that there is nothing to draw or hit, and the
// rectangles are then empty.
ChildButtons GetChildButtons(Wnd* w, RECT bar) {
  ChildButtons b;
  for (Wnd* c = w->firstChild; c && !b.child; c = c->next)
    if (IsMdiClient(c->h)) {
      BOOL max = FALSE;
      HWND active = reinterpret_cast<HWND>(Send(c->h, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&max)));
      if (max && W(active)) b.child = active;
    }
  if (!b.child) return b;
  // The buttons are placed from the right edge inwards. For the bar {4, 23, 396, 42} the close
  // button spans 378 to 394, restore 360 to 376 and minimise 344 to 360, all from 25 to 39.
  // Minimise and restore touch, while a gap of two pixels sets off close.
  int top = bar.top + 2, bottom = bar.bottom - 3;
  b.icon = {bar.left + 2, bar.top + 1, bar.left + 18, bar.top + 17};
  b.close = {bar.right - 18, top, bar.right - 2, bottom};
  b.restore = {b.close.left - 18, top, b.close.left - 2, bottom};
  b.min = {b.restore.left - 16, top, b.restore.left, bottom};
  return b;
}

bool PtIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Places the bar's items from left to right in window coordinates; items that
// do not fit, separators and right-justify markers get an empty rectangle.
void LayoutBar(Wnd* w, HDC dc, RECT bar) {
  Menu* m = M(w->menu);
  if (!m) return;
  ChildButtons cb = GetChildButtons(w, bar);
  // The titles get the space between the child's icon and its buttons.
  if (cb.child) {
    bar.left = cb.icon.right;
    bar.right = cb.min.left - 2;
  }
  int x = bar.left + 2;
  for (Item& it : m->items) {
    it.rect = {0, 0, 0, 0};
    if (it.type & (MFT_SEPARATOR | MFT_OWNERDRAW)) continue;
    std::string text = StripTab(it.text, nullptr);
    SIZE sz;
    GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &sz);
    // The 14 pixels are shared padding around the centred text. In a bar starting at 4, titles
    // with texts of 30 and 20 pixels occupy 6 to 50 and 50 to 84.
    int width = sz.cx + 14;
    if (x + width > bar.right) break;
    it.rect = {x, bar.top, x + width, bar.bottom - 1};
    x += width;
  }
}

// Lays the bar out with the menu font when no paint has done it yet.
void LayoutBarNow(Wnd* w) {
  // Measuring needs no window, so the screen's device context serves. The old font goes back in
  // before the menu font is deleted.
  HDC dc = GetDC(nullptr);
  HFONT f = MenuFont(false);
  HGDIOBJ of = SelectObject(dc, f);
  LayoutBar(w, dc, BarRect(w));
  SelectObject(dc, of);
  DeleteObject(f);
  ReleaseDC(nullptr, dc);
}

// Returns the title under a screen point, or -1 outside the bar and between or beyond the titles.
// It lays the bar out first, so that the rectangles tested match the menu and window as they are
// now.
int BarItemAt(Wnd* w, POINT screen) {
  LayoutBarNow(w);
  RECT wr = ScreenRect(w);
  RECT bar = BarRect(w);
  POINT p{screen.x - wr.left, screen.y - wr.top};
  if (p.x < bar.left || p.x >= bar.right || p.y < bar.top || p.y >= bar.bottom) return -1;
  return ItemAt(w->menu, p);
}

// Also true on the empty part of the bar, where BarItemAt gives -1. HandleMouse needs the
// difference to know that the cursor is on level 0 but on no title.
bool InBar(Wnd* w, POINT screen) {
  RECT wr = ScreenRect(w);
  RECT bar = BarRect(w);
  POINT p{screen.x - wr.left, screen.y - wr.top};
  return p.x >= bar.left && p.x < bar.right && p.y >= bar.top && p.y < bar.bottom;
}

// ---- the tracking loop shared by pop-up menus and the menu bar ----

struct Level {
  // One open menu in the chain. It holds handles and an index rather than pointers, as message
  // handlers may destroy windows or change menus while the chain is open.
  HMENU menu = nullptr;
  HWND popup = nullptr;  // null for the menu bar
  int selected = -1;
  unsigned version = 0;  // the menu's version when the pop-up was laid out
};

struct Tracker {
  std::vector<Level> levels;  // the root first (a pop-up or the menu bar), open submenus after it
  HWND owner = nullptr;
  // The window that holds the mouse for the session: the root pop-up, or the owner when the bar is
  // tracked. RunLoop gives up as soon as the capture is elsewhere.
  HWND capture = nullptr;
  UINT flags = 0;
  bool bar = false;  // levels[0] is the owner's menu bar
  // Ends RunLoop at its next check. Choose, a click outside, closing keys and EndMenu set it;
  // `chosen` tells whether an item was picked.
  bool done = false;
  HMENU chosenMenu = nullptr;
  int chosen = -1;
  int pressed = -1;  // a bar item without a drop-down, pressed with the mouse
  HFONT font = nullptr, bold = nullptr;
  // where the mouse was last seen: a move to the same point (one made for a
  // window that appeared under the still cursor) selects nothing, as on the
  // original platform
  POINT lastMouse = S().cursor;
};
// The session in progress, or null. PaintPopup and EndMenu reach the session through it, and both
// tracking entry points refuse to start while it is set.
Tracker* g_tracker = nullptr;

// Gray items can be highlighted with keys and mouse; Choose and OpenSub are where they are turned
// down.
bool Selectable(const Item& it) { return !(it.type & MFT_SEPARATOR); }

void RedrawBar(Tracker& t) {
  if (!t.bar || t.levels.empty()) return;
  Wnd* w = W(t.owner);
  Menu* m = w ? M(w->menu) : nullptr;
  if (!m) return;
  // The tracker's state is copied into the menu before painting, because DrawMenuBar reads the
  // highlight from there. A second level means that a drop-down is open and the title is drawn
  // sunken.
  m->barSel = t.levels[0].selected;
  m->barOpen = t.levels.size() > 1;
  HDC dc = GetWindowDC(t.owner);
  if (!dc) return;
  DrawMenuBar(w, dc, BarRect(w));
  ReleaseDC(t.owner, dc);
}

void NotifySelect(Tracker& t, Level& l) {
  if (t.flags & TPM_NONOTIFY) return;
  Menu* m = M(l.menu);
  // Clearing the selection sends nothing; the message for a closed menu comes from Finish.
  if (!m || l.selected < 0 || std::size_t(l.selected) >= m->items.size()) return;
  const Item& it = m->items[std::size_t(l.selected)];
  UINT f = (it.state & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE)) | MF_HILITE | (it.sub ? MF_POPUP : 0) |
           (it.type & (MF_OWNERDRAW | MF_BITMAP)) | (m->system ? MF_SYSMENU : 0);
  // The low word is the position for an item with a submenu and the command id for others, with
  // MF_POPUP in the flags telling the owner which it is.
  Send(t.owner, WM_MENUSELECT, MAKEWPARAM(it.sub ? l.selected : int(it.id), int(f)),
       reinterpret_cast<LPARAM>(l.menu));
}

// `keep` is the number of levels that stay: with the bar and two drop-downs open, 1 leaves just
// the bar. The level is popped before its window is destroyed, so that handlers run by
// DestroyWindow already see the shorter chain.
void CloseLevelsAbove(Tracker& t, std::size_t keep) {
  bool closed = false;
  while (t.levels.size() > keep) {
    HWND p = t.levels.back().popup;
    t.levels.pop_back();
    if (W(p)) DestroyWindow(p);
    closed = true;
  }
  if (closed) RedrawBar(t);
}

void Select(Tracker& t, std::size_t level, int index) {
  if (level >= t.levels.size()) return;
  // Deeper levels close even when the index is unchanged, so selecting the current item again
  // folds up its submenu. The early return below then just saves a repaint and a notification.
  CloseLevelsAbove(t, level + 1);
  Level& l = t.levels[level];
  if (index == l.selected) return;
  l.selected = index;
  if (W(l.popup)) InvalidateRect(l.popup, nullptr, TRUE);
  else RedrawBar(t);
  // Sent last, since the owner's handler may do anything to the menus and levels.
  NotifySelect(t, l);
}

// A separator's height in a pop-up menu.
constexpr int kSeparatorHeight = 9;

// The height of a text item of a pop-up menu in the font selected into DC:
// the height of the menu bar's line, or the font's text height with the
// item's margins when that is taller.
int TextItemHeight(HDC dc) {
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // With a menu line of 19, a font of height 16 without external leading gives max(19, 20) = 20.
  return std::max(GetSystemMetrics(SM_CYMENU), int(tm.tmHeight + tm.tmExternalLeading) + 4);
}

// Stacks the items from the top, storing each rectangle, and returns the size of the whole pop-up.
// `dc` must have the normal menu font selected and `menu` must resolve on entry.
void Layout(Tracker& t, HMENU menu, HDC dc, int* width, int* height) {
  Menu* m = M(menu);
  const int textHeight = TextItemHeight(dc);
  int y = 2, maxText = 0, maxAccel = 0;
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    Item& it = m->items[i];
    int h;
    if (it.type & MFT_SEPARATOR) {
      h = kSeparatorHeight;
    } else if (it.type & MFT_OWNERDRAW) {
      MEASUREITEMSTRUCT mis;
      mis.CtlType = ODT_MENU;
      mis.itemID = it.id;
      mis.itemData = it.data;
      // The height is preset, so an owner that leaves it alone gets the height of a text item.
      mis.itemHeight = UINT(textHeight);
      Send(t.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
      // The owner's handler may have destroyed the menu, which leaves `m` and `it` dangling.
      // Callers notice this by resolving the handle again.
      if (!M(menu)) return;
      h = int(mis.itemHeight);
      maxText = std::max(maxText, int(mis.itemWidth));
    } else {
      std::string accel, text = StripTab(it.text, &accel);
      // The default item is measured in bold because PaintPopup draws it in bold, which is usually
      // wider.
      HGDIOBJ of = (it.state & MFS_DEFAULT) && t.bold ? SelectObject(dc, t.bold) : nullptr;
      SIZE sz;
      GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &sz);
      maxText = std::max<int>(maxText, sz.cx);
      if (!accel.empty()) {
        GetTextExtentPoint32A(dc, accel.c_str(), int(accel.size()), &sz);
        maxAccel = std::max<int>(maxAccel, sz.cx);
      }
      if (of) SelectObject(dc, of);
      h = textHeight;
    }
    it.rect = {2, y, 0, y + h};
    y += h;
  }
  *width = 2 + 19 + maxText + (maxAccel ? 12 + maxAccel : 0) + 19 + 2;
  // The common width is known only after all items are measured, so the right edges are set in a
  // second pass. A widest label of 60 and shortcut of 40 give 2 + 19 + 60 + 12 + 40 + 19 + 2 =
  // 154, and the items end at 152. Without shortcuts the width would be 102.
  for (Item& it : m->items) it.rect.right = *width - 2;
  *height = y + 2;
}

// Besides returning the size, this refreshes the item rectangles that painting and hit testing
// use. It may send WM_MEASUREITEM, so callers must check their menu and windows again afterwards.
void MeasurePopup(Tracker& t, HMENU menu, int* width, int* height) {
  *width = *height = 0;
  HDC screen = GetDC(nullptr);
  HGDIOBJ of = SelectObject(screen, t.font);
  Layout(t, menu, screen, width, height);
  SelectObject(screen, of);
  ReleaseDC(nullptr, screen);
}

void PaintPopup(HWND h) {
  Tracker* t = g_tracker;
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even when no level belongs to the window, for instance before
  // OpenSub has added it. Otherwise the update region would stay invalid and WM_PAINT would keep
  // coming.
  HDC dc = BeginPaint(h, &ps);
  RECT cr;
  GetClientRect(h, &cr);
  Level* level = nullptr;
  if (t)
    for (Level& l : t->levels)
      if (l.popup == h) level = &l;
  Menu* m = level ? M(level->menu) : nullptr;
  if (m) {
    FillRect(dc, &cr, GetSysColorBrush(COLOR_MENU));
    RECT edge = cr;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    HGDIOBJ oldFont = t->font ? SelectObject(dc, t->font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    HMENU menu = level->menu;
    // The handle is resolved anew on each turn, as a WM_DRAWITEM handler may destroy or shorten
    // the menu between two items.
    for (std::size_t i = 0; M(menu) && i < M(menu)->items.size(); ++i) {
      Item& it = M(menu)->items[i];
      RECT r = it.rect;
      bool sel = int(i) == level->selected;
      bool gray = (it.state & MFS_GRAYED) != 0;
      if (it.type & MFT_SEPARATOR) {
        // Of the separator's 9 rows, the two-pixel etched line takes the fourth and fifth, leaving
        // three above and four below.
        RECT line{r.left + 1, r.top + 3, r.right - 1, r.top + 5};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        continue;
      }
      if (it.type & MFT_OWNERDRAW) {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_MENU;
        dis.itemID = it.id;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (sel ? ODS_SELECTED : 0) | (gray ? ODS_GRAYED : 0) |
                        ((it.state & MFS_CHECKED) ? ODS_CHECKED : 0) | ((it.state & MFS_DEFAULT) ? ODS_DEFAULT : 0);
        dis.hwndItem = reinterpret_cast<HWND>(menu);
        dis.hDC = dc;
        dis.rcItem = r;
        dis.itemData = it.data;
        Send(t->owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        // The handler may have destroyed this pop-up or ended the session, and then nothing of the
        // remaining items may be drawn.
        if (!W(h) || g_tracker != t) break;
        // the owner draws the item; the sub-menu arrow is the menu's own
        if (it.sub) {
          COLORREF c = GetSysColor(gray ? COLOR_GRAYTEXT : sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
          DrawMenuMark(dc, RECT{r.right - 19, r.top, r.right, r.bottom}, DFCS_MENUARROW, c);
        }
        continue;
      }
      if (sel) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      COLORREF textColor = GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
      SetTextColor(dc, gray ? GetSysColor(COLOR_GRAYTEXT) : textColor);
      COLORREF markColor = gray ? GetSysColor(COLOR_GRAYTEXT) : textColor;
      if (it.state & MFS_CHECKED)
        DrawMenuMark(dc, RECT{r.left, r.top, r.left + 19, r.bottom},
                     (it.type & MFT_RADIOCHECK) ? DFCS_MENUBULLET : DFCS_MENUCHECK, markColor);
      std::string accel, text = StripTab(it.text, &accel);
      // The 19 pixels kept free on the left hold the check mark and those on the right the submenu
      // arrow, matching the width that Layout adds up. Label and shortcut share this rectangle,
      // one aligned left and the other right.
      RECT tr{r.left + 19, r.top, r.right - 19, r.bottom};
      HGDIOBJ of = (it.state & MFS_DEFAULT) && t->bold ? SelectObject(dc, t->bold) : nullptr;
      DrawItemText(dc, text, tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT, gray, sel, textColor);
      if (of) SelectObject(dc, of);
      if (!accel.empty())
        DrawItemText(dc, accel, tr, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX, gray, sel, textColor);
      if (it.sub) DrawMenuMark(dc, RECT{r.right - 19, r.top, r.right, r.bottom}, DFCS_MENUARROW, markColor);
    }
    if (oldFont) SelectObject(dc, oldFont);
  }
  EndPaint(h, &ps);
}

LRESULT PopupProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: PaintPopup(h); return 0;
    // PaintPopup fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    // Clicks on a pop-up leave the activation with the window that had it.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

void EnsurePopupClass() {
  // The class is registered once per process, when the first session starts.
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSEXA wc;
  wc.style = CS_SAVEBITS | CS_DBLCLKS;
  wc.lpfnWndProc = PopupProc;
  wc.lpszClassName = "#32768";
  RegisterClassExA(&wc);
}

// Lays out again the pop-ups whose menus a message handler has changed since
// they opened.
void RelayoutOpen(Tracker& t) {
  for (Level& l : t.levels) {
    // The menu bar has no pop-up window and is skipped here; DrawMenuBar lays it out whenever it
    // paints.
    if (!W(l.popup) || !M(l.menu) || M(l.menu)->version == l.version) continue;
    // The version is recorded before measuring, so a change made by a WM_MEASUREITEM handler
    // meanwhile still counts as new and causes another layout later.
    l.version = M(l.menu)->version;
    int width, height;
    MeasurePopup(t, l.menu, &width, &height);
    if (!M(l.menu) || !W(l.popup)) continue;
    // The selection is an index: if item 4 was selected and the menu has shrunk to three items,
    // nothing is selected any more.
    if (l.selected >= int(M(l.menu)->items.size())) l.selected = -1;
    RECT pr;
    GetWindowRect(l.popup, &pr);
    if (pr.right - pr.left != width || pr.bottom - pr.top != height)
      SetWindowPos(l.popup, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(l.popup, nullptr, TRUE);
  }
}

// Shows `menu` as a pop-up at (x, y), aligned by the TPM_* flags; a submenu
// that does not fit to the right of its parent (`avoid`) opens to its left.
// A menu opened at a point (`atPoint`) that does not fit below or to the
// right of it opens above or to its left instead, so that the point stays
// at its corner, outside its items, wherever it was opened.
HWND OpenPopup(Tracker& t, HMENU menu, int x, int y, UINT flags, int index, const RECT* avoid = nullptr,
               bool atPoint = false) {
  // The owner may fill or change the menu in this handler, so it has to run before the menu is
  // measured.
  Send(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(index, M(menu) && M(menu)->system ? 1 : 0));
  // Each thing needed below may have gone during the handler: the menu, the owner or the session
  // itself.
  if (!M(menu) || !W(t.owner) || g_tracker != &t) return nullptr;
  // The same handler may have changed menus that are already open, so they are brought up to date
  // before the new window appears.
  RelayoutOpen(t);
  int width = 0, height = 0;
  MeasurePopup(t, menu, &width, &height);
  if (!M(menu)) return nullptr;
  if (flags & TPM_RIGHTALIGN) x -= width;
  else if (flags & TPM_CENTERALIGN) x -= width / 2;
  if (flags & TPM_BOTTOMALIGN) y -= height;
  else if (flags & TPM_VCENTERALIGN) y -= height / 2;
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // On an 800 pixel wide screen, a 150 pixel submenu at 700 would end at 850; with its parent's
  // left edge at 600 it opens at 450 instead.
  if (avoid && x + width > sw) x = avoid->left - width;
  // The flip applies just where the caller asked for no alignment in that direction. A 150 pixel
  // menu opened at x = 790 on an 800 pixel screen then covers 640 to 790.
  if (atPoint && !(flags & (TPM_RIGHTALIGN | TPM_CENTERALIGN)) && x + width > sw) x -= width;
  if (atPoint && !(flags & (TPM_BOTTOMALIGN | TPM_VCENTERALIGN)) && y + height > sh) y -= height;
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires. A menu
  // larger than the screen starts at 0.
  x = std::clamp(x, 0, std::max(0, sw - width));
  y = std::clamp(y, 0, std::max(0, sh - height));
  HWND p = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "#32768", "", WS_POPUP, x, y, width,
                           height, t.owner, nullptr, nullptr, nullptr);
  // Shown without activation, so the owner keeps the focus while the menu is open.
  ShowWindow(p, SW_SHOWNA);
  return p;
}

// Finds the next item that is not a separator, wrapping at both ends, or returns -1 when there is
// none. From -1 with direction 1 it starts at item 0; from 0 with direction -1 it starts at the
// last. If `from` is the one selectable item, the search comes round to it again.
int Step(HMENU menu, int from, int dir) {
  Menu* m = M(menu);
  if (!m) return -1;
  int n = int(m->items.size());
  if (n == 0) return -1;
  int i = from;
  for (int k = 0; k < n; ++k) {
    i = (i + dir + n) % n;
    if (Selectable(m->items[std::size_t(i)])) return i;
  }
  return -1;
}

// Opens the submenu of the selected item of the deepest level: below a bar
// item, or beside a pop-up's item.
bool OpenSub(Tracker& t, bool selectFirst) {
  if (t.levels.empty()) return false;
  std::size_t at = t.levels.size() - 1;
  // A copy and not a reference: OpenPopup sends messages whose handlers may shorten the vector.
  // The submenu handle and item rectangle are copied out for the same reason.
  Level l = t.levels[at];
  Menu* m = M(l.menu);
  if (!m || l.selected < 0 || std::size_t(l.selected) >= m->items.size()) return false;
  const Item& it = m->items[std::size_t(l.selected)];
  if (!it.sub || (it.state & MFS_GRAYED) || !M(it.sub)) return false;
  HMENU sub = it.sub;
  RECT itemRect = it.rect, parent;
  int x, y;
  if (!l.popup) {
    Wnd* w = W(t.owner);
    if (!w) return false;
    RECT wr = ScreenRect(w);
    x = wr.left + itemRect.left;
    y = wr.top + itemRect.bottom;
  } else {
    GetWindowRect(l.popup, &parent);
    // An item's right edge lies two pixels inside its pop-up, so the submenu overlaps the parent's
    // border. The 2 taken off the y coordinate offsets the submenu's own top margin and puts its
    // first item level with the parent item.
    x = parent.left + itemRect.right;
    y = parent.top + itemRect.top - 2;
  }
  HWND popup = OpenPopup(t, sub, x, y, 0, l.selected, l.popup ? &parent : nullptr);
  if (!popup) return false;
  if (t.levels.size() != at + 1 || t.levels[at].menu != l.menu) {  // the handler closed levels meanwhile
    DestroyWindow(popup);
    return false;
  }
  Level next;
  next.menu = sub;
  next.popup = popup;
  // Read after WM_INITMENUPOPUP, so changes made in that handler, which are already laid out, do
  // not count as new.
  next.version = M(sub) ? M(sub)->version : 0;
  t.levels.push_back(next);
  // Done after the level is added, because RedrawBar takes a second level as the sign to draw the
  // title sunken.
  if (!l.popup) RedrawBar(t);
  // Keyboard use starts on the first item; opening by mouse leaves the submenu without a
  // selection.
  if (selectFirst) Select(t, t.levels.size() - 1, Step(sub, -1, 1));
  return true;
}

// Acts on an item as if it were clicked. Separators and gray items are ignored and leave the menu
// open, an item with a submenu opens it, and any other ends the loop with its menu and index
// recorded for Finish.
void Choose(Tracker& t, std::size_t level, int index) {
  Menu* m = level < t.levels.size() ? M(t.levels[level].menu) : nullptr;
  if (!m || index < 0 || std::size_t(index) >= m->items.size()) return;
  const Item& it = m->items[std::size_t(index)];
  if (!Selectable(it) || (it.state & MFS_GRAYED)) return;
  if (it.sub) {
    Select(t, level, index);
    OpenSub(t, true);
    return;
  }
  t.chosenMenu = t.levels[level].menu;
  t.chosen = index;
  t.done = true;
}

// On the bar with a drop-down open: the previous or next title opens its own.
void MoveOnBar(Tracker& t, int dir) {
  // If the new title has no drop-down, OpenSub fails and the session goes on with just the
  // highlighted title on the bar.
  CloseLevelsAbove(t, 1);
  Select(t, 0, Step(t.levels[0].menu, t.levels[0].selected, dir));
  OpenSub(t, true);
}

// The items of the deepest level whose mnemonic is `c`: the first and how many.
int FindMnemonic(HMENU menu, int c, int* count) {
  // Mnemonic returns lower case, so the typed character is folded too. Gray items count as
  // matches; a menu that no longer exists gives -1 and a count of 0.
  if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  Menu* m = M(menu);
  int found = -1;
  *count = 0;
  for (std::size_t i = 0; m && i < m->items.size(); ++i)
    if (Selectable(m->items[i]) && Mnemonic(m->items[i].text) == c) {
      if (found < 0) found = int(i);
      ++*count;
    }
  return found;
}

void HandleMouse(Tracker& t, const MSG& msg) {
  // the deepest open level under the cursor; the bar counts as level 0
  int level = -1, at = -1;
  // The search runs from the deepest level up, because a submenu overlaps its parent and must win
  // where the two share pixels.
  for (int i = int(t.levels.size()) - 1; i >= 0 && level < 0; --i) {
    HWND p = t.levels[std::size_t(i)].popup;
    if (!p) continue;
    RECT pr;
    GetWindowRect(p, &pr);
    if (msg.pt.x >= pr.left && msg.pt.x < pr.right && msg.pt.y >= pr.top && msg.pt.y < pr.bottom) {
      level = i;
      at = ItemAt(t.levels[std::size_t(i)].menu, {msg.pt.x - pr.left, msg.pt.y - pr.top});
    }
  }
  Wnd* w = t.bar ? W(t.owner) : nullptr;
  if (level < 0 && w && InBar(w, msg.pt)) {
    level = 0;
    at = BarItemAt(w, msg.pt);
  }
  bool onBar = t.bar && level == 0;
  UINT m = msg.message;
  bool still = msg.pt.x == t.lastMouse.x && msg.pt.y == t.lastMouse.y;
  t.lastMouse = msg.pt;
  if (m == WM_MOUSEMOVE) {
    // Leaving the items or the menu keeps the current selection and open submenus.
    if (still || level < 0 || at < 0) return;
    Level& l = t.levels[std::size_t(level)];
    // Moving back from a submenu to the item that opened it must not close that submenu or reset
    // it.
    bool openParent = std::size_t(level) + 1 < t.levels.size() && l.selected == at;
    if (openParent) return;
    if (onBar) {
      // while a drop-down is open, moving along the bar switches drop-downs
      bool wasOpen = t.levels.size() > 1;
      if (l.selected != at) {
        Select(t, 0, at);
        // Titles open on hover just when a drop-down was open already. The flag is taken
        // beforehand because Select closes it.
        if (wasOpen) OpenSub(t, false);
      }
    } else if (l.selected != at || std::size_t(level) + 1 != t.levels.size()) {
      Select(t, std::size_t(level), at);
      OpenSub(t, false);  // hovering a submenu's item opens it
    }
    return;
  }
  // The pop-up class has CS_DBLCLKS, so the second of two quick presses arrives as a double click
  // and has to count as a press too.
  bool down = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK;
  bool up = m == WM_LBUTTONUP || m == WM_RBUTTONUP;
  if (down) {
    // The empty part of the bar counts as elsewhere. A press inside a pop-up does nothing yet,
    // since the item there is chosen on release.
    if (level < 0 || (onBar && at < 0)) {
      t.done = true;  // a click elsewhere closes the menu without a command
    } else if (onBar) {
      if (t.levels[0].selected == at && t.levels.size() > 1) {
        t.done = true;  // the open title clicked again
      } else {
        Select(t, 0, at);
        // A title without a usable drop-down is remembered as pressed and is chosen when the
        // button is released over the same title.
        if (!OpenSub(t, false)) t.pressed = at;
      }
    }
  } else if (up) {
    if (onBar) {
      if (at >= 0 && at == t.pressed) Choose(t, 0, at);
    } else if (level >= 0 && at >= 0) {
      // Release alone decides, so pressing on a title, dragging down and letting go on an item
      // chooses it in one gesture.
      Choose(t, std::size_t(level), at);
    }
    t.pressed = -1;
  }
}

void HandleKey(Tracker& t, MSG& msg) {
  // RunLoop calls this with at least one level open, so the subtraction cannot wrap.
  std::size_t top = t.levels.size() - 1;
  Level& l = t.levels[top];
  bool onBar = t.bar && top == 0;
  switch (msg.wParam) {
    case VK_DOWN:
    case VK_UP:
      // On the bar both keys open the drop-down. In a pop-up without a selection, Down searches
      // from -1 and finds the first item, while Up searches from 0 and wraps to the last.
      if (onBar) OpenSub(t, true);
      else Select(t, top, Step(l.menu, l.selected < 0 ? (msg.wParam == VK_DOWN ? -1 : 0) : l.selected,
                              msg.wParam == VK_DOWN ? 1 : -1));
      break;
    case VK_HOME:
      if (!onBar) Select(t, top, Step(l.menu, -1, 1));
      break;
    case VK_END:
      if (!onBar) Select(t, top, Step(l.menu, 0, -1));
      break;
    case VK_RIGHT:
      // On the bar the arrow just moves the highlight. In a pop-up, Right opens the item's
      // submenu, and if there is none to open, a bar session goes on to the next title.
      if (onBar) Select(t, 0, Step(l.menu, l.selected, 1));
      else if (!OpenSub(t, true) && t.bar) MoveOnBar(t, 1);
      break;
    case VK_LEFT:
      // Left in a drop-down directly below the bar goes to the previous title; deeper down, or
      // below a root pop-up, it closes one level.
      if (onBar) Select(t, 0, Step(l.menu, l.selected, -1));
      else if (t.bar && top == 1) MoveOnBar(t, -1);
      else if (top > 0) CloseLevelsAbove(t, top);
      break;
    case VK_RETURN:
      if (onBar && OpenSub(t, true)) break;
      Choose(t, top, l.selected);
      break;
    case VK_ESCAPE:
      if (top > 0) CloseLevelsAbove(t, top);  // back one level (to the bar's title)
      else t.done = true;
      break;
    case VK_MENU:
    case VK_F10: t.done = true; break;
    // Other keys are translated into character messages, which come back through the queue to
    // HandleChar for the mnemonics.
    default: TranslateMessage(&msg); break;
  }
}

void HandleChar(Tracker& t, const MSG& msg) {
  std::size_t top = t.levels.size() - 1;
  int count = 0;
  int found = FindMnemonic(t.levels[top].menu, int(msg.wParam & 0xFF), &count);
  if (found < 0) {
    // An unknown letter beeps only on the bar itself; in an open pop-up it is ignored silently.
    if (t.bar && top == 0) MessageBeep(0);
    return;
  }
  Select(t, top, found);
  if (count != 1) return;  // several items share it: the key only moves between them
  if (t.bar && top == 0) {
    // A title without a drop-down is a command of its own and is chosen at once.
    if (!OpenSub(t, true)) Choose(t, 0, found);
  } else {
    Choose(t, top, found);
  }
}

// The modal loop: reads the queue until an item is chosen or the menu closes.
void RunLoop(Tracker& t) {
  State& s = S();
  MSG msg;
  bool idle = false;
  // Checked again on each turn, as handlers may destroy the menu, the owner or the root pop-up at
  // any point. The bar has no window of its own, so that test is skipped for it.
  while (!t.done && !t.levels.empty() && M(t.levels.front().menu) && W(t.owner) &&
         (t.bar || W(t.levels.front().popup))) {
    if (s.capture != t.capture) break;  // someone took the mouse: the menu closes
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // WM_ENTERIDLE goes out once each time the queue runs empty. The loop then looks at the
      // queue again before it waits, since the handler may have posted something.
      if (!idle) {
        idle = true;
        Send(t.owner, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(t.levels.back().popup));
        continue;
      }
      WaitMessage();
      continue;
    }
    idle = false;
    if (msg.message == WM_QUIT) {
      // The quit message was removed from the queue here, so it is posted again for the loop that
      // runs outside this one.
      PostQuitMessage(int(msg.wParam));
      break;
    }
    // The loop condition was tested before PeekMessageA, and `done` may have been set since, for
    // instance by EndMenu in a handler that ran during the call.
    if (t.done) {
      // what ended the menu as it arrived (a click on the notification icon)
      // is handled once the menu has closed
      s.cooked.push_front(msg);
      break;
    }
    if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
        (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK)) {
      // Non-client mouse messages are shifted to their client counterparts, as both series run in
      // the same order: 0xA1, a left press, becomes 0x201. HandleMouse uses the screen point in
      // `pt`, so the differing lParam does not matter.
      if (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK)
        msg.message += WM_MOUSEMOVE - WM_NCMOUSEMOVE;
      HandleMouse(t, msg);
      continue;
    }
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      HandleKey(t, msg);
      continue;
    }
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
      HandleChar(t, msg);
      continue;
    }
    // Releases are dropped, so the key that opened the menu does not reach the owner when it comes
    // up.
    if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) continue;
    // Paint, timer and other messages still go to their windows, which may change an open menu;
    // hence the layout check after it.
    DispatchMessageA(&msg);
    RelayoutOpen(t);
  }
}

// One menu session: fonts, the loop's notifications, and the cleanup that
// still runs when a message handler throws.
struct Session {
  // Publishes the tracker for its lifetime. Early returns in the tracking functions rely on the
  // destructor for the cleanup.
  Tracker& t;
  Tracker* saved;
  bool open = true;
  explicit Session(Tracker& tr) : t(tr), saved(g_tracker) {
    EnsurePopupClass();
    t.font = MenuFont(false);
    t.bold = MenuFont(true);
    g_tracker = &t;
  }
  void Close() {
    // Finish closes the session explicitly before it sends its messages, and the destructor runs
    // afterwards, so a second call must do nothing.
    if (!open) return;
    open = false;
    // The mouse is released only while it is still the session's own; another window may have
    // taken it, which is one way the loop ends.
    if (t.capture && S().capture == t.capture) ReleaseCapture();
    // The pop-ups go first, while the fonts and g_tracker that PaintPopup uses are still in place.
    // The bar's level stays a little longer, as RedrawBar needs it to paint the title without its
    // highlight.
    CloseLevelsAbove(t, t.bar ? 1 : 0);
    if (t.bar && !t.levels.empty()) {
      t.levels[0].selected = -1;
      RedrawBar(t);
      t.levels.clear();
    }
    DeleteObject(t.font);
    DeleteObject(t.bold);
    g_tracker = saved;
    // the release of the Alt or F10 that closed the menu does not open it again
    S().lastKeyDown = 0;
  }
  ~Session() { Close(); }
};

// Ends a session: the closing notifications, then the chosen command.
BOOL Finish(Tracker& t, Session& session) {
  UINT id = 0;
  bool system = false;
  // The id is read before the session closes, because destroying the pop-ups runs handlers that
  // could change the menu.
  if (Menu* mm = M(t.chosenMenu); mm && t.chosen >= 0 && std::size_t(t.chosen) < mm->items.size()) {
    id = mm->items[std::size_t(t.chosen)].id;
    system = mm->system;
  }
  bool chosen = t.chosen >= 0;
  session.Close();
  if (W(t.owner)) {
    // Flags of 0xFFFF with a null menu tell the owner that the menu has closed.
    if (!(t.flags & TPM_NONOTIFY)) Send(t.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    Send(t.owner, WM_EXITMENULOOP, t.bar ? FALSE : TRUE, 0);
  }
  // Here the result is the command itself, with 0 when nothing was chosen, and no command message
  // is posted.
  if (t.flags & TPM_RETURNCMD) return BOOL(id);
  // Posted and not sent, so the command is handled after this function has returned and may open
  // another menu.
  if (chosen && !(t.flags & TPM_NONOTIFY) && W(t.owner))
    PostMessageA(t.owner, system ? WM_SYSCOMMAND : WM_COMMAND, id, 0);
  return chosen;
}

}  // namespace

// Paints the bar into `r` in window coordinates. It lays the titles out again on the way, so hit
// tests that follow use what was painted.
void DrawMenuBar(Wnd* w, HDC dc, RECT r) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_MENU));
  Menu* m = M(w->menu);
  if (!m) return;
  HFONT font = MenuFont(false);
  HGDIOBJ of = SelectObject(dc, font);
  LayoutBar(w, dc, r);
  SetBkMode(dc, TRANSPARENT);
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    const Item& it = m->items[i];
    RECT ir = it.rect;
    // Titles without a rectangle did not fit or are of a kind that the bar does not show.
    if (ir.right <= ir.left) continue;
    bool hot = int(i) == m->barSel;
    if (hot) DrawEdge(dc, &ir, m->barOpen ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    std::string text = StripTab(it.text, nullptr);
    RECT tr = ir;
    // The text of an open title moves one pixel down and right along with the sunken edge.
    if (hot && m->barOpen) tr = {ir.left + 1, ir.top + 1, ir.right + 1, ir.bottom + 1};
    DrawItemText(dc, text, tr, DT_SINGLELINE | DT_VCENTER | DT_CENTER, (it.state & MFS_GRAYED) != 0, false,
                 GetSysColor(COLOR_MENUTEXT));
  }
  ChildButtons cb = GetChildButtons(w, r);
  if (Wnd* child = W(cb.child)) {
    // The small class icon is preferred, then the large one drawn at 16 by 16.
    HICON icon = child->cls ? (child->cls->iconSm ? child->cls->iconSm : child->cls->icon) : nullptr;
    if (icon) {
      DrawIconEx(dc, cb.icon.left, cb.icon.top, icon, 16, 16, 0, nullptr, DI_NORMAL);
    } else {  // a small window as the child's system-menu glyph
      RECT g{cb.icon.left + 1, cb.icon.top + 2, cb.icon.right - 1, cb.icon.bottom - 2};
      FillRect(dc, &g, GetSysColorBrush(COLOR_WINDOW));
      FrameRect(dc, &g, GetSysColorBrush(COLOR_WINDOWFRAME));
      RECT band{g.left, g.top, g.right, g.top + 3};
      FillRect(dc, &band, GetSysColorBrush(COLOR_ACTIVECAPTION));
    }
    RECT b = cb.min;
    DrawFrameControl(dc, &b, DFC_CAPTION, DFCS_CAPTIONMIN | (m->barButton == 1 ? DFCS_PUSHED : 0));
    b = cb.restore;
    DrawFrameControl(dc, &b, DFC_CAPTION, DFCS_CAPTIONRESTORE | (m->barButton == 2 ? DFCS_PUSHED : 0));
    b = cb.close;
    DrawFrameControl(dc, &b, DFC_CAPTION, DFCS_CAPTIONCLOSE | (m->barButton == 3 ? DFCS_PUSHED : 0));
  }
  SelectObject(dc, of);
  DeleteObject(font);
}

namespace {

// Unlike RedrawBar this needs no tracker and leaves the highlight fields alone; TrackChildButtons
// uses it to show a button going down and up.
void RedrawBarNow(Wnd* w) {
  if (!HasBar(w)) return;
  HDC dc = GetWindowDC(w->h);
  if (!dc) return;
  DrawMenuBar(w, dc, BarRect(w));
  ReleaseDC(w->h, dc);
}

// A click on a maximised MDI child's icon or buttons in the frame's bar: the
// icon opens the child's system menu; a button is pressed while the mouse is
// held over it and sends its command to the child when released there.
bool TrackChildButtons(Wnd* w, POINT screen) {
  // Returns true when the click was used up, in which case TrackMenuBar stops, and false when it
  // should go on to the titles.
  RECT wr = ScreenRect(w), bar = BarRect(w);
  POINT p{screen.x - wr.left, screen.y - wr.top};
  ChildButtons cb = GetChildButtons(w, bar);
  if (!cb.child) return false;
  HWND h = w->h, child = cb.child;
  if (PtIn(cb.icon, p)) {
    HMENU sys = GetSystemMenu(child, FALSE);
    if (!sys) return true;
    // The pop-up is owned by the frame, so its command would go there. TPM_RETURNCMD brings the id
    // back instead, and it is sent to the child if that still exists.
    UINT id = UINT(TrackPopupMenuEx(sys, TPM_RETURNCMD, wr.left + cb.icon.left, wr.top + bar.bottom, h, nullptr));
    if (id && W(child)) Send(child, WM_SYSCOMMAND, id, 0);
    return true;
  }
  const RECT* rects[] = {&cb.min, &cb.restore, &cb.close};
  static const UINT cmds[] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
  // 0 means no button; 1 to 3 follow the order of both arrays and are the values that DrawMenuBar
  // compares with barButton.
  int which = 0;
  for (int i = 0; i < 3; ++i)
    if (PtIn(*rects[i], p)) which = i + 1;
  if (!which) return false;
  RECT button = *rects[which - 1];
  State& s = S();
  auto press = [&](bool down) {
    // The window and its menu are resolved on each call, as handlers run between the calls.
    Wnd* ww = W(h);
    if (Menu* m = ww ? M(ww->menu) : nullptr) {
      m->barButton = down ? which : 0;
      RedrawBarNow(ww);
    }
  };
  press(true);
  SetCapture(h);
  struct Cleanup {  // an exception from a message handler still releases the mouse
    HWND h;
    ~Cleanup() {
      if (S().capture == h) ReleaseCapture();
    }
  } cleanup{h};
  bool inside = true, released = false;
  MSG msg;
  // Losing the capture or the window ends the press, and `released` then stays false, so no
  // command is sent.
  while (W(h) && s.capture == h) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));
      break;
    }
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
      // The frame's position is read again for each message, because the button's rectangle is
      // relative to the window.
      RECT now = ScreenRect(W(h));
      bool in = PtIn(button, {msg.pt.x - now.left, msg.pt.y - now.top});
      // Repaints only when the cursor crosses the button's edge.
      if (in != inside) press(inside = in);
      if (msg.message == WM_LBUTTONUP) {
        released = true;
        break;
      }
      continue;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
    // Other keyboard and mouse input is discarded while the button is held; the rest, such as
    // painting, is dispatched.
    if ((msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
        (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST))
      continue;
    DispatchMessageA(&msg);
  }
  // Capture and pressed look are undone before the command goes out, as the command may restore,
  // minimise or close the child.
  if (s.capture == h) ReleaseCapture();
  if (W(h)) press(false);
  if (released && inside && W(child)) Send(child, WM_SYSCOMMAND, cmds[which - 1], 0);
  return true;
}

}  // namespace

// The menu bar's modal loop, entered from WM_SYSCOMMAND: SC_MOUSEMENU with the
// screen point of a click on the bar, SC_KEYMENU with 0 (Alt or F10 alone:
// the first title is selected) or with a character (Alt+letter: the title
// with that mnemonic opens).
void TrackMenuBar(HWND h, UINT cmd, LPARAM lp) {
  Wnd* w = W(h);
  // A session already in progress refuses a second one, so g_tracker never has to serve two at
  // once from here.
  if (!HasBar(w) || (w->style & WS_MINIMIZE) || g_tracker) return;
  LayoutBarNow(w);
  HMENU bar = w->menu;
  int start = -1;
  bool open = false, selectFirst = false;
  // The low four bits of a WM_SYSCOMMAND code are used by the system and must be masked off:
  // 0xF095 compares as 0xF090.
  if ((cmd & 0xFFF0) == SC_MOUSEMENU) {
    if (TrackChildButtons(w, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)})) return;
    start = BarItemAt(w, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    open = true;
  } else if (lp == 0) {
    start = Step(bar, -1, 1);
  } else {
    int count = 0;
    start = FindMnemonic(bar, int(lp & 0xFF), &count);
    if (start < 0) {
      MessageBeep(0);
      return;
    }
    open = selectFirst = true;
  }
  if (start < 0) return;
  Tracker t;
  t.owner = h;
  t.bar = true;
  // Created before the first message goes out, so a handler that tries to open another menu is
  // already refused.
  Session session(t);
  Send(h, WM_ENTERMENULOOP, FALSE, 0);
  if (!W(h)) return;
  Send(h, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
  // The handlers may have destroyed the window or swapped its menu, and `start` is an index into
  // the bar it was computed from.
  if (!W(h) || W(h)->menu != bar || !M(bar)) return;
  Level root;
  root.menu = bar;
  t.levels.push_back(root);
  SetCapture(h);
  t.capture = h;
  Select(t, 0, start);
  if (open && !OpenSub(t, selectFirst)) {
    const Item* it = std::size_t(start) < M(bar)->items.size() ? &M(bar)->items[std::size_t(start)] : nullptr;
    // The button is still down at this point, so the click is completed by HandleMouse when the
    // release arrives.
    if (it && !it->sub && (cmd & 0xFFF0) == SC_MOUSEMENU) t.pressed = start;  // chosen when released on it
    else if (it && !it->sub) Choose(t, 0, start);                             // Alt+letter of a command title
  }
  RunLoop(t);
  Finish(t, session);
}

}  // namespace pvwin

using namespace pvwin;

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

// Destroys the submenus first, then frees the slot for reuse. The slot keeps its generation, so
// all remaining copies of the handle stop resolving. An item whose submenu is already gone does no
// harm, as the nested call just returns FALSE.
BOOL DestroyMenu(HMENU h) {
  Menu* m = M(h);
  if (!m) return FALSE;
  for (Item& it : m->items)
    if (it.sub) DestroyMenu(it.sub);
  auto v = reinterpret_cast<std::uintptr_t>(h);
  Slots()[std::uint32_t(v & 0xFFFFFFFFu) - 16u].m = nullptr;
  delete m;
  return TRUE;
}

BOOL IsMenu(HMENU h) { return M(h) != nullptr; }

BOOL AppendMenuA(HMENU h, UINT flags, UINT_PTR id, LPCSTR text) {
  // 0xFFFFFFFF as a position is past the end of the list, which Insert treats as append.
  return Insert(h, 0xFFFFFFFF, true, FromFlags(flags, id, text));
}

BOOL InsertMenuA(HMENU h, UINT pos, UINT flags, UINT_PTR id, LPCSTR text) {
  return Insert(h, pos, (flags & MF_BYPOSITION) != 0, FromFlags(flags, id, text));
}

BOOL ModifyMenuA(HMENU h, UINT pos, UINT flags, UINT_PTR id, LPCSTR text) {
  Menu* owner = nullptr;
  Item* it = FindItem(h, pos, (flags & MF_BYPOSITION) != 0, &owner);
  if (!it) return FALSE;
  // The item is replaced as a whole, so check marks, bitmaps and data not given again are lost. A
  // submenu it held is detached and not destroyed.
  ++owner->version;
  *it = FromFlags(flags, id, text);
  return TRUE;
}

// Copies just the fields named in fMask, so SetMenuItemInfoA changes part of an item, while
// InsertMenuItemA fills in a default one.
static void ApplyInfo(Item& it, const MENUITEMINFOA* mi) {
  if (mi->fMask & (MIIM_TYPE | MIIM_FTYPE)) it.type = mi->fType & ~UINT(MF_POPUP);
  if (mi->fMask & MIIM_STATE) it.state = mi->fState;
  if (mi->fMask & MIIM_ID) it.id = mi->wID;
  if (mi->fMask & MIIM_SUBMENU) it.sub = mi->hSubMenu;
  if (mi->fMask & MIIM_DATA) it.data = mi->dwItemData;
  if (mi->fMask & MIIM_CHECKMARKS) {
    it.checked = mi->hbmpChecked;
    it.unchecked = mi->hbmpUnchecked;
  }
  if (mi->fMask & MIIM_BITMAP) it.bitmap = mi->hbmpItem;
  // MIIM_TYPE gives dwTypeData a meaning that depends on fType: text here, a bitmap handle or an
  // owner-draw value in the two lines below. MIIM_STRING means text regardless of the type. A null
  // pointer sets an empty text.
  if ((mi->fMask & MIIM_STRING) || ((mi->fMask & MIIM_TYPE) && !(mi->fType & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW))))
    it.text = mi->dwTypeData ? mi->dwTypeData : "";
  if ((mi->fMask & MIIM_TYPE) && (mi->fType & MFT_BITMAP)) it.bitmap = reinterpret_cast<HBITMAP>(mi->dwTypeData);
  if ((mi->fMask & MIIM_TYPE) && (mi->fType & MFT_OWNERDRAW)) it.data = reinterpret_cast<ULONG_PTR>(mi->dwTypeData);
}

BOOL InsertMenuItemA(HMENU h, UINT item, BOOL byPosition, const MENUITEMINFOA* mi) {
  if (!mi || !M(h)) return FALSE;
  Item it;
  ApplyInfo(it, mi);
  return Insert(h, item, byPosition != FALSE, it);
}

BOOL SetMenuItemInfoA(HMENU h, UINT item, BOOL byPosition, const MENUITEMINFOA* mi) {
  Menu* owner = nullptr;
  Item* it = mi ? FindItem(h, item, byPosition != FALSE, &owner) : nullptr;
  if (!it) return FALSE;
  ++owner->version;
  ApplyInfo(*it, mi);
  return TRUE;
}

BOOL GetMenuItemInfoA(HMENU h, UINT item, BOOL byPosition, MENUITEMINFOA* mi) {
  Item* it = mi ? FindItem(h, item, byPosition != FALSE) : nullptr;
  if (!it) return FALSE;
  if (mi->fMask & (MIIM_TYPE | MIIM_FTYPE)) mi->fType = it->type;
  if (mi->fMask & MIIM_STATE) mi->fState = it->state;
  if (mi->fMask & MIIM_ID) mi->wID = it->id;
  if (mi->fMask & MIIM_SUBMENU) mi->hSubMenu = it->sub;
  if (mi->fMask & MIIM_DATA) mi->dwItemData = it->data;
  if (mi->fMask & MIIM_CHECKMARKS) {
    mi->hbmpChecked = it->checked;
    mi->hbmpUnchecked = it->unchecked;
  }
  if (mi->fMask & MIIM_BITMAP) mi->hbmpItem = it->bitmap;
  if (mi->fMask & (MIIM_STRING | MIIM_TYPE)) {
    // `cch` is the buffer size with the terminator on entry and the full text length on return.
    // "Open" with a size of 3 gives "Op" and returns 4; with a null buffer a caller learns the
    // length first and allocates one more.
    if (mi->dwTypeData && mi->cch > 0) {
      std::size_t n = std::min<std::size_t>(it->text.size(), mi->cch - 1);
      std::memcpy(mi->dwTypeData, it->text.data(), n);
      mi->dwTypeData[n] = 0;
    }
    mi->cch = UINT(it->text.size());
  }
  return TRUE;
}

BOOL RemoveMenu(HMENU h, UINT pos, UINT flags) {
  Menu* owner = nullptr;
  Item* it = FindItem(h, pos, (flags & MF_BYPOSITION) != 0, &owner);
  if (!it || !owner) return FALSE;
  // A search by command may have found the item in a submenu, so it is erased from the owner and
  // not from `h`. Its submenu stays alive and belongs to the caller again, unlike with DeleteMenu.
  owner->items.erase(owner->items.begin() + (it - owner->items.data()));
  ++owner->version;
  return TRUE;
}

BOOL DeleteMenu(HMENU h, UINT pos, UINT flags) {
  Item* it = FindItem(h, pos, (flags & MF_BYPOSITION) != 0);
  if (!it) return FALSE;
  // Read before the removal, because erasing the item invalidates `it`.
  HMENU sub = it->sub;
  RemoveMenu(h, pos, flags);
  if (sub) DestroyMenu(sub);
  return TRUE;
}

int GetMenuItemCount(HMENU h) {
  Menu* m = M(h);
  return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU h, int pos) {
  Menu* m = M(h);
  if (!m || pos < 0 || std::size_t(pos) >= m->items.size()) return 0xFFFFFFFF;
  const Item& it = m->items[std::size_t(pos)];
  // An item with a submenu has no command id to report and gives the same value as a bad position.
  return it.sub ? 0xFFFFFFFF : it.id;
}

HMENU GetSubMenu(HMENU h, int pos) {
  Menu* m = M(h);
  if (!m || pos < 0 || std::size_t(pos) >= m->items.size()) return nullptr;
  return m->items[std::size_t(pos)].sub;
}

int GetMenuStringA(HMENU h, UINT item, LPSTR buf, int max, UINT flags) {
  Item* it = FindItem(h, item, (flags & MF_BYPOSITION) != 0);
  if (!it) return 0;
  if (!buf || max <= 0) return int(it->text.size());
  // One byte is kept for the terminator: a 10 character text and a `max` of 5 copy 4 characters
  // and return 4. The text is the raw one, with '&' and any tab and shortcut.
  int n = std::min<int>(int(it->text.size()), max - 1);
  std::memcpy(buf, it->text.data(), std::size_t(n));
  buf[n] = 0;
  return n;
}

UINT GetMenuState(HMENU h, UINT item, UINT flags) {
  Item* it = FindItem(h, item, (flags & MF_BYPOSITION) != 0);
  if (!it) return 0xFFFFFFFF;
  // For a submenu the item count moves into the second byte: three items and no state bits give
  // 0x300 | MF_POPUP = 0x310.
  if (it->sub) return (UINT(GetMenuItemCount(it->sub)) << 8) | MF_POPUP | (it->state & 0xFF);
  return it->state | it->type;
}

DWORD CheckMenuItem(HMENU h, UINT item, UINT check) {
  Menu* owner = nullptr;
  Item* it = FindItem(h, item, (check & MF_BYPOSITION) != 0, &owner);
  if (!it) return 0xFFFFFFFF;
  ++owner->version;
  // The previous state is returned as MF_CHECKED or 0, which keeps it distinct from the 0xFFFFFFFF
  // of a missing item.
  DWORD old = it->state & MF_CHECKED;
  if (check & MF_CHECKED) it->state |= MFS_CHECKED;
  else it->state &= ~MFS_CHECKED;
  return old;
}

BOOL EnableMenuItem(HMENU h, UINT item, UINT enable) {
  Menu* owner = nullptr;
  Item* it = FindItem(h, item, (enable & MF_BYPOSITION) != 0, &owner);
  if (!it) return -1;
  ++owner->version;
  BOOL old = it->state & MFS_GRAYED;
  // Both disabling flags have the same effect here; without them the item is enabled. A missing
  // item returned -1 above.
  if (enable & (MF_GRAYED | MF_DISABLED)) it->state |= MFS_GRAYED;
  else it->state &= ~MFS_GRAYED;
  return old;
}

UINT GetMenuDefaultItem(HMENU h, UINT byPosition, UINT flags) {
  Menu* m = M(h);
  if (!m) return 0xFFFFFFFF;
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    const Item& it = m->items[i];
    if (!(it.state & MFS_DEFAULT)) continue;
    // A gray default item counts as no default unless the caller passes GMDI_USEDISABLED.
    if ((it.state & MFS_GRAYED) && !(flags & GMDI_USEDISABLED)) return 0xFFFFFFFF;
    if (it.sub && (flags & GMDI_GOINTOPOPUPS)) {
      // With GMDI_GOINTOPOPUPS the submenu's own default is preferred, and the item that opens the
      // submenu is the answer when there is none.
      UINT r = GetMenuDefaultItem(it.sub, byPosition, flags);
      if (r != 0xFFFFFFFF) return r;
    }
    return byPosition ? UINT(i) : it.id;
  }
  return 0xFFFFFFFF;
}

BOOL SetMenuDefaultItem(HMENU h, UINT item, UINT byPosition) {
  Menu* m = M(h);
  if (!m) return FALSE;
  ++m->version;
  for (Item& it : m->items) it.state &= ~MFS_DEFAULT;
  // This value asks for no default item at all, so clearing the old mark is the whole job.
  if (item == 0xFFFFFFFF) return TRUE;
  Item* it = FindItem(h, item, byPosition != 0);
  if (!it) return FALSE;
  it->state |= MFS_DEFAULT;
  return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  Wnd* w = W(hwnd);
  if (!w) return nullptr;
  // Reverting just drops the changed menu; the next call without `revert` builds a fresh one.
  if (revert) {
    if (w->sysMenu) DestroyMenu(w->sysMenu);
    w->sysMenu = nullptr;
    return nullptr;
  }
  if (!(w->style & WS_SYSMENU)) return nullptr;
  // Built on first use, and again if the application has destroyed the menu it was given.
  if (!M(w->sysMenu)) w->sysMenu = BuildSystemMenu(w);
  UpdateSystemMenu(w, w->sysMenu);
  return w->sysMenu;
}

HMENU GetMenu(HWND hwnd) {
  Wnd* w = W(hwnd);
  return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Wnd* w = W(hwnd);
  if (!w || (w->style & WS_CHILD) || (menu && !M(menu))) return FALSE;
  // A null menu takes the bar away. The previous menu is not destroyed and stays with the caller.
  w->menu = menu;
  // Nothing moves or resizes; SWP_FRAMECHANGED makes the window work out its frame again, since a
  // bar that appears or goes changes the client area.
  SetWindowPosImpl(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
  Wnd* w = W(hwnd);
  if (!w) return FALSE;
  RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  return TRUE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, TPMPARAMS*) {
  if (!M(menu) || !W(owner) || g_tracker) return FALSE;
  Tracker t;
  t.owner = owner;
  t.flags = flags;
  Session session(t);
  Send(owner, WM_ENTERMENULOOP, TRUE, 0);
  if (W(owner)) Send(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  if (!W(owner) || !M(menu)) return FALSE;
  Level root;
  root.menu = menu;
  // The point stays at a corner of the menu, because no parent rectangle is passed and `atPoint`
  // is set.
  root.popup = OpenPopup(t, menu, x, y, flags, 0, nullptr, true);
  if (!root.popup) return FALSE;
  // Taken after the pop-up was laid out, so that changes made in the opening handlers do not
  // trigger a second layout.
  root.version = M(menu) ? M(menu)->version : 0;
  t.levels.push_back(root);
  // The root pop-up holds the mouse for the whole session, submenus included, which is why
  // HandleMouse works with screen points.
  SetCapture(root.popup);
  t.capture = root.popup;
  RunLoop(t);
  // Returns the command id with TPM_RETURNCMD, otherwise whether an item was chosen.
  return Finish(t, session);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

// Gives an item's rectangle in screen coordinates. It works for the window's menu bar at any time,
// and for other menus just while they are open as a pop-up.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, RECT* r) {
  Menu* m = M(menu);
  if (!m || !r || item >= m->items.size()) return FALSE;
  Wnd* w = W(hwnd);
  RECT ir = m->items[item].rect, origin;
  if (w && w->menu == menu && HasBar(w)) {
    LayoutBarNow(w);
    // Read again because the layout has just rewritten the rectangles.
    ir = m->items[item].rect;
    origin = ScreenRect(w);
  } else {
    HWND popup = nullptr;
    if (g_tracker)
      for (const Level& l : g_tracker->levels)
        if (l.menu == menu && l.popup) popup = l.popup;
    if (!popup) return FALSE;
    GetWindowRect(popup, &origin);
  }
  if (ir.right <= ir.left) return FALSE;
  *r = {origin.left + ir.left, origin.top + ir.top, origin.left + ir.right, origin.top + ir.bottom};
  return TRUE;
}

// Measures as Layout does, with the same font and the same helper, so the result matches the rows
// of an open pop-up.
int PvMenuItemHeight(bool Separator) {
  if (Separator) return kSeparatorHeight;
  HDC screen = GetDC(nullptr);
  HFONT font = MenuFont(false);
  HGDIOBJ of = SelectObject(screen, font);
  const int h = TextItemHeight(screen);
  SelectObject(screen, of);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  return h;
}

BOOL EndMenu() {
  if (!g_tracker) return FALSE;
  // Only the flag is set, so this can be called from a handler inside the loop; RunLoop ends at
  // its next check and the session cleans up there.
  g_tracker->done = true;
  return TRUE;
}
