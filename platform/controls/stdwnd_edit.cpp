// The EDIT window class (single- and multi-line) and the core it shares with
// the rich-edit window in plain-text mode.
//
// Text is CP936; every position is a byte offset and is kept on a character
// start, so the caret never sits inside a double-byte character. The
// selection has an anchor (where it started) and a caret end; EM_GETSEL
// reports them ordered, EM_SETSEL(start, end) puts the anchor at start and the
// caret at end. Multi-line text breaks lines at CR LF; without ES_AUTOHSCROLL
// the lines also wrap at the format rectangle's width.
#include <algorithm>
#include <cstring>
#include <vector>
#include "platform/controls/stdwnd_internal.h"
#include "platform/rtl/strings.h"

namespace pvstd {
namespace {

// One laid-out line as byte offsets into Edit::text, with the break left out of len. For
// "ab\r\ncd" the lines are {0, 2, 4} and {4, 2, 6}. A wrapped line has next equal to start + len,
// which is how Paint tells a wrap from a real line break.
struct Line {
  std::size_t start = 0, len = 0, next = 0;  // next: where the following line starts
};
// A full copy of the text together with its selection, so restoring one needs no knowledge of what
// the change was.
struct Snap {
  std::string text;
  std::size_t anchor = 0, caret = 0;
};

// State of one window, kept in States() from WM_NCCREATE to WM_NCDESTROY. The fields lines and fmt
// are derived by Layout from the text, font, margins, options, style and client size, so a change
// to one of those needs a new Layout before anything measures or paints.
struct Edit {
  HWND h = nullptr;
  bool rich = false;
  std::string text;
  std::size_t anchor = 0, caret = 0;
  HFONT font = nullptr;
  FontInfo fi;
  // Left and right margins in pixels; Layout takes them off the client rectangle unless fmtFixed
  // is set.
  int ml = 1, mr = 1;
  RECT fmt;
  // Set while a rectangle given by EM_SETRECT or EM_SETRECTNP is in force; Layout then leaves fmt
  // alone, even when the window is resized. A null rectangle or EM_SETMARGINS clears it.
  bool fmtFixed = false;
  // Holds at least one line after any Layout, even for empty text. LineOf, ScrollCaret and
  // PointToPos index it without checking for that reason.
  std::vector<Line> lines;
  int first = 0;  // first visible line (multi-line)
  int xoff = 0;   // horizontal scroll in pixels
  // In bytes. ReplaceSel enforces it; WM_SETTEXT and the creation text do not, so the text can
  // already be longer than this.
  std::size_t limit = 32767;
  DWORD bars = 0;  // WS_VSCROLL and WS_HSCROLL as created: a hidden bar comes back when needed
  bool modified = false;
  char pw = '*';
  // single-level undo of the EDIT class: undoing again redoes
  Snap undo;
  bool canUndo = false;
  bool typing = false;  // the last change was typing that further typing joins
  // multi-level undo and redo of the rich-edit window
  std::vector<Snap> undos, redos;
  // Event mask of the rich-edit window. It starts at 0, so change, update, scroll and selection
  // notifications stay off until EM_SETEVENTMASK turns them on.
  DWORD mask = 0;
  DWORD options = 0;
  // CLR_INVALID stands for the system window colour, which is looked up at paint time and so
  // follows a change of colour scheme.
  COLORREF bk = CLR_INVALID;
  // One format for the whole text; only the colour and underline attributes are merged into it.
  CHARFORMATA cf;
  void* oleCallback = nullptr;
  bool focus = false, track = false;
  int lead = -1;  // lead byte waiting for its trail byte (WM_CHAR pairs)
  // Read from the window each time rather than cached, so a style bit changed from outside counts
  // at the next call.
  DWORD Style() const { return DWORD(GetWindowLongPtrA(h, GWL_STYLE)); }
  bool Multi() const { return (Style() & ES_MULTILINE) != 0; }
  bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
  // ES_PASSWORD has no effect on a multi-line window.
  bool Password() const { return !Multi() && (Style() & ES_PASSWORD) != 0; }
  std::size_t SelMin() const { return std::min(anchor, caret); }
  std::size_t SelMax() const { return std::max(anchor, caret); }
  // At least 1, because Visible and PointToPos divide by it.
  int LineH() const { return std::max(1, fi.height); }
  // Whole lines that fit, at least 1: a rectangle 50 pixels high with 16-pixel lines gives 3.
  // Paint adds one more for the line cut off at the bottom.
  int Visible() const { return std::max(1, int(fmt.bottom - fmt.top) / LineH()); }
};

StateMap<Edit>& States() {
  static StateMap<Edit> m;
  return m;
}

// ---- characters ----
std::size_t CharStart(const std::string& s, std::size_t pos) {
  if (pos >= s.size()) return s.size();
  return AdjustToCharStart(s, pos);
}
// Steps over CR LF as one unit, so the caret cannot stop between the two: in "a\r\nb" position 1
// goes to 3.
std::size_t Next(const std::string& s, std::size_t pos) {
  if (pos >= s.size()) return s.size();
  if (s[pos] == '\r' && pos + 1 < s.size() && s[pos + 1] == '\n') return pos + 2;
  return CharNext(s, pos);
}
// The mirror of Next, with the same treatment of CR LF: in "a\r\nb" position 3 goes back to 1.
std::size_t Prev(const std::string& s, std::size_t pos) {
  if (pos == 0) return 0;
  if (pos >= 2 && s[pos - 1] == '\n' && s[pos - 2] == '\r') return pos - 2;
  return CharPrev(s, pos);
}
// Sorts characters for word movement and double-click: 0 blank, 1 line break, 2 double-byte, 3
// word character, 4 anything else. A lead byte with nothing after it falls through to 3 because it
// is at least 0x80. Callers pass a pos inside the text.
int CharClass(const std::string& s, std::size_t pos) {
  unsigned char c = s[pos];
  if (c == ' ' || c == '\t') return 0;
  if (c == '\r' || c == '\n') return 1;
  if (IsLead(c) && pos + 1 < s.size()) return 2;
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80) return 3;
  return 4;
}
std::size_t CountChars(const std::string& s, std::size_t from, std::size_t to) {
  std::size_t n = 0;
  for (std::size_t i = from; i < to; i = CharNext(s, i)) ++n;
  return n;
}

// ---- notifications ----
void Notify(Edit* e, UINT code) {
  if (e->rich) {
    if (code == EN_CHANGE && !(e->mask & ENM_CHANGE)) return;
    if (code == EN_UPDATE && !(e->mask & ENM_UPDATE)) return;
    if ((code == EN_HSCROLL || code == EN_VSCROLL) && !(e->mask & ENM_SCROLL)) return;
  }
  NotifyParent(e->h, code);
}

// Takes the ordered selection from before the change and compares it with the current one.
// Swapping anchor and caret over the same range therefore sends nothing.
void SelChanged(Edit* e, std::size_t oldMin, std::size_t oldMax) {
  if (!e->rich || !(e->mask & ENM_SELCHANGE)) return;
  if (oldMin == e->SelMin() && oldMax == e->SelMax()) return;
  HWND parent = GetParent(e->h);
  if (!parent) return;
  SELCHANGE sc;
  sc.nmhdr.hwndFrom = e->h;
  sc.nmhdr.idFrom = UINT_PTR(GetDlgCtrlID(e->h));
  sc.nmhdr.code = EN_SELCHANGE;
  sc.chrg.cpMin = LONG(e->SelMin());
  sc.chrg.cpMax = LONG(e->SelMax());
  sc.seltyp = WORD(e->SelMin() == e->SelMax() ? SEL_EMPTY : SEL_TEXT);
  SendMessageA(parent, WM_NOTIFY, WPARAM(sc.nmhdr.idFrom), reinterpret_cast<LPARAM>(&sc));
}

// ---- layout ----
std::string Shown(const Edit* e, std::size_t from, std::size_t to) {
  if (!e->Password()) return e->text.substr(from, to - from);
  return std::string(CountChars(e->text, from, to), e->pw);
}

// Measures what is displayed, so password text is as wide as its mask. An empty or reversed range
// is 0 wide.
int Width(const Edit* e, std::size_t from, std::size_t to) {
  if (to <= from) return 0;
  return TextWidth(e->font, Shown(e, from, to));
}

// Splits the paragraph [s, end) into lines no wider than width and appends them to lines; only the
// last one gets next, the start of the following paragraph. Each round measures the rest, takes
// the longest prefix that fits and moves back to its last space. If "hello wo" is what fits of
// "hello world", the first line is "hello " with 6 bytes and the second starts at "world".
void WrapLine(Edit* e, std::size_t s, std::size_t end, std::size_t next, int width) {
  const std::string& t = e->text;
  std::size_t pos = s;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FontOr(e->font));
  while (true) {
    // Reaches 0 when the paragraph's last character was by itself wider than the width; the empty
    // line added then still carries next.
    std::size_t n = end - pos;
    std::vector<int> dx(n + 1);
    SIZE sz;
    if (n) GetTextExtentExPointA(dc, t.data() + pos, int(n), 0, nullptr, dx.data(), &sz);
    if (n == 0 || sz.cx <= width) {
      e->lines.push_back({pos, n, next});
      break;
    }
    // longest prefix that fits, on a character start
    std::size_t fit = 0;
    // dx[k] is the width up to and including byte k, so dx[j - pos - 1] is the width of the text
    // from pos to j.
    for (std::size_t i = pos; i < end;) {
      std::size_t j = CharNext(t, i);
      if (dx[j - pos - 1] > width) break;
      fit = j - pos;
      i = j;
    }
    std::size_t brk = 0;
    for (std::size_t i = pos; i < pos + fit;) {  // last space inside the prefix
      std::size_t j = CharNext(t, i);
      if (t[i] == ' ') brk = j - pos;
      i = j;
    }
    if (brk == 0 || (fit < n && IsLead(t[pos + fit]))) brk = fit;  // double-byte text breaks anywhere
    // Not even one character fits: take one anyway, or pos would stand still and the loop would
    // not end.
    if (brk == 0) brk = CharNext(t, pos) - pos;
    // next is the line's own end here, since no break characters lie between this line and the
    // following one.
    e->lines.push_back({pos, brk, pos + brk});
    pos += brk;
  }
  // The font goes out of the device context before the context is deleted; the font itself is not
  // owned here.
  SelectObject(dc, old);
  DeleteDC(dc);
}

// Rebuilds the format rectangle and the line table from scratch. It neither repaints nor updates
// scroll bars or caret, so callers follow it with UpdateBars, ScrollCaret or PlaceCaret, and
// Redraw as needed.
void Layout(Edit* e) {
  RECT cr;
  GetClientRect(e->h, &cr);
  if (!e->fmtFixed) {
    e->fmt = cr;
    // The selection bar is an 8-pixel strip left of the text; clicks there select whole lines.
    int bar = e->rich && (e->options & ECO_SELECTIONBAR) ? 8 : 0;
    e->fmt.left += e->ml + bar;
    e->fmt.right -= e->mr;
    // A window narrower than its margins gets an empty rectangle instead of a reversed one.
    if (e->fmt.right < e->fmt.left) e->fmt.right = e->fmt.left;
  }
  e->lines.clear();
  if (!e->Multi()) {
    // A single-line window has exactly one line over the whole text, even if WM_SETTEXT put CR LF
    // into it.
    e->lines.push_back({0, e->text.size(), e->text.size()});
    return;
  }
  bool wrap = !(e->Style() & ES_AUTOHSCROLL);
  int width = e->fmt.right - e->fmt.left;
  const std::string& t = e->text;
  std::size_t s = 0;
  // One round per paragraph. The loop ends after the piece that has no CR LF behind it, so a
  // trailing break yields an empty last line: "ab\r\n" gives {0, 2, 4} and {4, 0, 4}, and the
  // caret can stand there.
  while (true) {
    std::size_t crlf = t.find("\r\n", s);
    std::size_t end = crlf == std::string::npos ? t.size() : crlf;
    std::size_t next = crlf == std::string::npos ? t.size() : crlf + 2;
    // An empty paragraph, or a rectangle without width, is taken as one unwrapped line.
    if (wrap && width > 0 && end > s)
      WrapLine(e, s, end, next, width);
    else
      e->lines.push_back({s, end - s, next});
    if (crlf == std::string::npos) break;
    s = next;
  }
  // The text may have shrunk below the old scroll position, so the first visible line is brought
  // back into the table.
  int maxFirst = std::max(0, int(e->lines.size()) - 1);
  e->first = std::clamp(e->first, 0, maxFirst);
}

// Binary search for the last line that starts at or before pos. A position on a CR LF belongs to
// the line it ends, and a position at a wrap belongs to the later line.
int LineOf(const Edit* e, std::size_t pos) {
  int lo = 0, hi = int(e->lines.size()) - 1;
  while (lo < hi) {
    // Rounded up so that lo = mid makes progress: with lo 0 and hi 1, rounding down would give mid
    // 0 again and again.
    int mid = (lo + hi + 1) / 2;
    if (e->lines[mid].start <= pos)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

// Extra pixels left of a centred or right-aligned line. With 100 pixels available and a 60-pixel
// line it is 40 for right and 20 for centre; a line that is too wide starts at the left edge.
int AlignOffset(const Edit* e, int li) {
  DWORD st = e->Style();
  if (!(st & (ES_CENTER | ES_RIGHT))) return 0;
  const Line& l = e->lines[li];
  int w = Width(e, l.start, l.start + l.len);
  int room = (e->fmt.right - e->fmt.left) - w;
  if (room <= 0) return 0;
  return (st & ES_RIGHT) ? room : room / 2;
}

// Client x of the line's first character, with horizontal scrolling and alignment applied.
int LineX(const Edit* e, int li) { return e->fmt.left - e->xoff + AlignOffset(e, li); }
// Client y of the line's top; lines before the first visible one come out above the format
// rectangle.
int LineY(const Edit* e, int li) { return e->fmt.top + (li - e->first) * e->LineH(); }

// The top-left point of the character at pos, in client coordinates. It may lie outside the window
// when that text is scrolled away.
POINT PosToPoint(const Edit* e, std::size_t pos) {
  int li = LineOf(e, pos);
  const Line& l = e->lines[li];
  // A position on the line break is drawn at the end of the visible text.
  std::size_t p = std::min(pos, l.start + l.len);
  POINT pt;
  pt.x = LineX(e, li) + Width(e, l.start, p);
  pt.y = LineY(e, li);
  return pt;
}

// Finds the character boundary nearest to x on one line. The result stays between the line's start
// and the end of its visible text, so it does not land inside the break.
std::size_t PosInLine(const Edit* e, int li, int x) {
  const Line& l = e->lines[li];
  int base = LineX(e, li);
  std::size_t best = l.start;
  for (std::size_t i = l.start; i < l.start + l.len;) {
    std::size_t j = CharNext(e->text, i);
    int x0 = base + Width(e, l.start, i), x1 = base + Width(e, l.start, j);
    // Compares with the middle without halving: for a character from 10 to 18, x = 13 gives 26 <
    // 28 and picks its left side, while x = 14 gives 28 and goes on to its right side.
    if (2 * x < x0 + x1) return i;  // in the left half
    best = j;
    i = j;
  }
  return best;
}

std::size_t PointToPos(const Edit* e, int x, int y, int* lineOut = nullptr) {
  int li = e->first + (y - e->fmt.top) / e->LineH();
  // Integer division rounds toward zero, so 5 pixels above the top would still count as the first
  // visible line. Choosing the line before it lets a drag above the window scroll up through
  // ScrollCaret.
  if (y < e->fmt.top) li = e->first - 1;
  li = std::clamp(li, 0, int(e->lines.size()) - 1);
  if (lineOut) *lineOut = li;
  return PosInLine(e, li, x);
}

// ---- scroll bars, caret and scrolling ----
int ContentWidth(const Edit* e) {
  int w = 0;
  for (const Line& l : e->lines) w = std::max(w, Width(e, l.start, l.start + l.len));
  return w;
}

// Publishes the scroll state in the window's bars. The bars recorded at creation are added to the
// current style, because a bar the system has hidden no longer shows in the style.
void UpdateBars(Edit* e) {
  DWORD st = e->Style() | e->bars;
  // A rich-edit window with ES_DISABLENOSCROLL keeps bars it does not need, disabled.
  const UINT keep = e->rich && (st & ES_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0;
  if (st & WS_VSCROLL) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | keep;
    si.nMin = 0;
    // The range is inclusive, so the farthest thumb position is nMax - nPage + 1. Ten lines with
    // four visible give 9 - 4 + 1 = 6, the same end that VScroll clamps to.
    si.nMax = std::max(0, int(e->lines.size()) - 1);
    si.nPage = UINT(e->Visible());
    si.nPos = e->first;
    SetScrollInfo(e->h, SB_VERT, &si, TRUE);
  }
  if (st & WS_HSCROLL) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | keep;
    si.nMin = 0;
    // The last pixel, not the width, for the same reason: the end then agrees with maxX in
    // HScroll.
    si.nMax = std::max(0, ContentWidth(e) - 1);
    si.nPage = UINT(std::max(1, int(e->fmt.right - e->fmt.left)));
    si.nPos = e->xoff;
    SetScrollInfo(e->h, SB_HORZ, &si, TRUE);
  }
}

void PlaceCaret(Edit* e) {
  // The system caret is shared by the thread's windows, so a window without focus must not move
  // it.
  if (!e->focus) return;
  POINT pt = PosToPoint(e, e->caret);
  SetCaretPos(pt.x, pt.y);
  // Keeps the input method's composition window at the caret. The context must be released again
  // once it was obtained.
  if (HIMC imc = ImmGetContext(e->h)) {
    COMPOSITIONFORM cf;
    cf.dwStyle = CFS_POINT;
    cf.ptCurrentPos = pt;
    ImmSetCompositionWindow(imc, &cf);
    ImmReleaseContext(e->h, imc);
  }
}

void Redraw(Edit* e) { InvalidateRect(e->h, nullptr, TRUE); }

// Scrolls so that the caret is visible.
void ScrollCaret(Edit* e) {
  int oldFirst = e->first, oldX = e->xoff;
  int li = LineOf(e, e->caret);
  if (e->Multi()) {
    if (li < e->first) e->first = li;
    if (li >= e->first + e->Visible()) e->first = li - e->Visible() + 1;
  }
  bool hscroll = !e->Multi() || (e->Style() & ES_AUTOHSCROLL);
  const int w = e->fmt.right - e->fmt.left;
  // A formatting rectangle without width shows nothing: no scrolling for it.
  if (hscroll && w > 0) {
    const Line& l = e->lines[li];
    int cx = AlignOffset(e, li) + Width(e, l.start, std::min(e->caret, l.start + l.len));
    // Leaves the caret a quarter of the width inside the edge, so the next steps in that direction
    // do not scroll again.
    if (cx - e->xoff < 0) e->xoff = std::max(0, cx - w / 4);
    // With w = 100, a 300-pixel line, xoff 0 and the caret at 100, xoff becomes 25 and the caret
    // shows at 75. The bound below adds 1 to the content width so that the caret after the last
    // character still has a pixel to stand in.
    if (cx - e->xoff >= w) e->xoff = cx - w + std::max(1, w / 4);
    // Never scrolled past the end of the text: a window grown wide enough shows it all.
    e->xoff = std::min(e->xoff, std::max(0, ContentWidth(e) + 1 - w));
    if (e->xoff < 0) e->xoff = 0;
  }
  // Only a real scroll repaints and moves the bars; the caret is placed in any case, since it may
  // have moved without scrolling.
  if (oldFirst != e->first || oldX != e->xoff) {
    Redraw(e);
    UpdateBars(e);
  }
  PlaceCaret(e);
}

// ---- selection ----
void SetSel(Edit* e, std::size_t anchor, std::size_t caret, bool scroll) {
  std::size_t oldMin = e->SelMin(), oldMax = e->SelMax();
  e->anchor = CharStart(e->text, std::min(anchor, e->text.size()));
  e->caret = CharStart(e->text, std::min(caret, e->text.size()));
  // Moving the caret ends the run of typing, so the next typed character begins an undo step of
  // its own.
  e->typing = false;
  if (oldMin != e->SelMin() || oldMax != e->SelMax()) Redraw(e);
  if (scroll)
    ScrollCaret(e);
  else
    PlaceCaret(e);
  SelChanged(e, oldMin, oldMax);
}

// ---- changes ----
void PushUndo(Edit* e) {
  Snap s{e->text, e->anchor, e->caret};
  if (e->rich) {
    e->undos.push_back(std::move(s));
    // At most 100 steps are kept and the oldest goes first; each one holds a whole copy of the
    // text.
    if (e->undos.size() > 100) e->undos.erase(e->undos.begin());
    // A new change starts a new branch: the redo steps belong to text that no longer exists.
    e->redos.clear();
  } else {
    e->undo = std::move(s);
    e->canUndo = true;
  }
}

// Changes ASCII letters only. Both bytes of a double-byte character are skipped, because a CP936
// trail byte can have the value of a letter and changing it would turn the character into another.
std::string ApplyCase(const Edit* e, std::string s) {
  DWORD st = e->Style();
  if (!(st & (ES_UPPERCASE | ES_LOWERCASE))) return s;
  for (std::size_t i = 0; i < s.size();) {
    if (IsLead(s[i]) && i + 1 < s.size()) {
      i += 2;
      continue;
    }
    char& c = s[i];
    if ((st & ES_UPPERCASE) && c >= 'a' && c <= 'z') c = char(c - 32);
    if ((st & ES_LOWERCASE) && c >= 'A' && c <= 'Z') c = char(c + 32);
    ++i;
  }
  return s;
}

// Tells whether the current text stays within the format rectangle when auto-scroll is off: by
// width for a single line, by line count for several. It reads lines, so Layout must have run on
// the new text.
bool Fits(Edit* e) {
  DWORD st = e->Style();
  if (!e->Multi())
    return (st & ES_AUTOHSCROLL) || Width(e, 0, e->text.size()) <= e->fmt.right - e->fmt.left;
  return (st & ES_AUTOVSCROLL) || int(e->lines.size()) <= e->Visible();
}

// Replaces the selection with s. `user`: typed, pasted or cut by the user
// (the fit rules of a control without auto-scroll apply). Returns false when
// nothing changed.
bool ReplaceSel(HWND h, std::string s, bool undoable, bool typing, bool user) {
  Edit* e = States().Get(h);
  if (!e) return false;
  if (!e->Multi()) {
    // A single line takes the text up to the first break: "ab\r\ncd" inserts "ab".
    std::size_t cut = s.find_first_of("\r\n");
    if (cut != std::string::npos) s.resize(cut);
  }
  // never keep half a double-byte character at the end
  std::size_t valid = 0;
  while (valid < s.size()) {
    if (IsLead(s[valid])) {
      if (valid + 1 >= s.size()) break;
      valid += 2;
    } else {
      ++valid;
    }
  }
  s.resize(valid);
  s = ApplyCase(e, std::move(s));
  std::size_t a = e->SelMin(), b = e->SelMax();
  // Bytes that remain once the selection is gone. With a limit of 10 and 10 bytes of text of which
  // 4 are selected, keep is 6 and 4 new bytes fit.
  std::size_t keep = e->text.size() - (b - a);
  bool maxed = false;
  if (keep + s.size() > e->limit) {
    // Text set by WM_SETTEXT may exceed the limit already; the test stops the unsigned subtraction
    // from wrapping to a huge room.
    std::size_t room = e->limit > keep ? e->limit - keep : 0;
    std::size_t n = 0;
    while (n < s.size()) {
      // Cuts between characters: a room of 3 bytes takes only the first of two double-byte
      // characters.
      std::size_t step = IsLead(s[n]) ? 2 : 1;
      if (n + step > room) break;
      n += step;
    }
    s.resize(n);
    maxed = true;
  }
  // Nothing to insert and nothing to delete. With a selection the function goes on, so a
  // replacement cut down to nothing still deletes the selected text.
  if (s.empty() && a == b) {
    if (maxed) Notify(e, EN_MAXTEXT);
    return false;
  }
  // Taken before the splice because both the rollback and the undo step need the old state.
  Snap before{e->text, e->anchor, e->caret};
  // Typing that continues earlier typing adds no snapshot: the one from before the first character
  // stays, and one undo removes the whole run. It needs that snapshot to exist, hence the test for
  // a stored step.
  bool joinTyping = typing && e->typing && (e->rich ? !e->undos.empty() : e->canUndo);
  e->text.replace(a, b - a, s);
  e->anchor = e->caret = a + s.size();
  Layout(e);
  // Wrapping decides the line count, so the fit is known only after the new text is laid out. On
  // failure text, selection and lines all go back, and the parent gets EN_MAXTEXT instead of a
  // change.
  if (user && !Fits(e)) {
    e->text = before.text;
    e->anchor = before.anchor;
    e->caret = before.caret;
    Layout(e);
    Notify(e, EN_MAXTEXT);
    return false;
  }
  if (undoable && !joinTyping) {
    // PushUndo copies the current state, so the old one is put in place for the call and the new
    // one is moved back afterwards.
    Snap now{e->text, e->anchor, e->caret};
    e->text = before.text;
    e->anchor = before.anchor;
    e->caret = before.caret;
    PushUndo(e);
    e->text = std::move(now.text);
    e->anchor = now.anchor;
    e->caret = now.caret;
  }
  e->typing = typing;
  e->modified = true;
  Redraw(e);
  ScrollCaret(e);
  // Called even if ScrollCaret did not scroll, since the number or width of the lines may have
  // changed.
  UpdateBars(e);
  SelChanged(e, a, b);
  Notify(e, EN_UPDATE);
  // The parent may have destroyed the window while handling EN_UPDATE. The change did happen, so
  // the result is still true.
  if (!(e = States().Get(h))) return true;
  Notify(e, EN_CHANGE);
  if (maxed && (e = States().Get(h))) Notify(e, EN_MAXTEXT);
  return true;
}

// Puts a snapshot in place for Undo and Redo, which store the current state first. The handle must
// still have its state on entry. The change counts as a modification and sends the same
// notifications as an edit.
void Restore(HWND h, Snap s) {
  Edit* e = States().Get(h);
  std::size_t oldMin = e->SelMin(), oldMax = e->SelMax();
  e->text = std::move(s.text);
  e->anchor = std::min(s.anchor, e->text.size());
  e->caret = std::min(s.caret, e->text.size());
  e->typing = false;
  e->modified = true;
  Layout(e);
  Redraw(e);
  ScrollCaret(e);
  UpdateBars(e);
  SelChanged(e, oldMin, oldMax);
  Notify(e, EN_UPDATE);
  if ((e = States().Get(h))) Notify(e, EN_CHANGE);
}

// The rich-edit window moves one step from undos to redos; the EDIT window swaps its single
// snapshot with the current state. Typing "b" after "a" and undoing twice shows "a" and then "ab"
// again, which is why canUndo stays set.
bool Undo(HWND h) {
  Edit* e = States().Get(h);
  if (e->rich) {
    if (e->undos.empty()) return false;
    Snap s = std::move(e->undos.back());
    e->undos.pop_back();
    e->redos.push_back({e->text, e->anchor, e->caret});
    Restore(h, std::move(s));
    return true;
  }
  if (!e->canUndo) return false;
  Snap s = std::move(e->undo);
  e->undo = {e->text, e->anchor, e->caret};  // undoing again redoes
  Restore(h, std::move(s));
  return true;
}

// Available in the rich-edit window only. The current state is pushed directly, because PushUndo
// would clear the redo steps that are still left.
bool Redo(HWND h) {
  Edit* e = States().Get(h);
  if (!e->rich || e->redos.empty()) return false;
  Snap s = std::move(e->redos.back());
  e->redos.pop_back();
  e->undos.push_back({e->text, e->anchor, e->caret});
  Restore(h, std::move(s));
  return true;
}

// Also used when WM_SETTEXT replaces the text, so that undo does not lead back to the earlier
// contents.
void EmptyUndo(Edit* e) {
  e->canUndo = false;
  e->undo = {};
  e->undos.clear();
  e->redos.clear();
  e->typing = false;
}

// ---- clipboard ----
void Copy(Edit* e) {
  // Password text does not reach the clipboard. Read-only text may be copied, since nothing
  // changes.
  if (e->Password() || e->SelMin() == e->SelMax()) return;
  PvSetClipboardText(e->h, e->text.substr(e->SelMin(), e->SelMax() - e->SelMin()));
}

void Paste(HWND h) {
  Edit* e = States().Get(h);
  if (!e || e->ReadOnly()) return;
  std::string s;
  // Counts as a user change, so the fit rules apply, but not as typing, so it is an undo step of
  // its own.
  if (PvGetClipboardText(h, s)) ReplaceSel(h, s, true, false, true);
}

void Clear(HWND h) {
  Edit* e = States().Get(h);
  if (!e || e->ReadOnly() || e->SelMin() == e->SelMax()) return;
  ReplaceSel(h, std::string(), true, false, true);
}

void Cut(HWND h) {
  Edit* e = States().Get(h);
  // Password windows are refused here because Copy would do nothing and Clear would still delete
  // the selection.
  if (!e || e->ReadOnly() || e->Password()) return;
  // Copy must come first: Clear removes the selection it reads.
  Copy(e);
  Clear(h);
}

// ---- painting ----
void Paint(Edit* e) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(e->h, &ps);
  if (!dc) return;
  RECT cr;
  GetClientRect(e->h, &cr);
  bool enabled = IsWindowEnabled(e->h);
  HBRUSH bg;
  HBRUSH own = nullptr;
  if (e->rich) {
    COLORREF c = e->bk == CLR_INVALID ? GetSysColor(COLOR_WINDOW) : e->bk;
    // This brush is created for one paint and deleted at the end; the brush from ControlColor is
    // not, so the two are kept apart in own and bg.
    own = CreateSolidBrush(c);
    bg = own;
    SetBkColor(dc, c);
    COLORREF fg = (e->cf.dwMask & CFM_COLOR) && !(e->cf.dwEffects & CFE_AUTOCOLOR) ? e->cf.crTextColor
                                                                                  : GetSysColor(COLOR_WINDOWTEXT);
    SetTextColor(dc, fg);
  } else {
    bg = ControlColor(e->h, dc, (e->ReadOnly() || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  }
  if (!bg) bg = GetSysColorBrush(COLOR_WINDOW);
  FillRect(dc, &cr, bg);
  // Placed after the colour choices above so that grey wins for a disabled window.
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  HFONT font = FontOr(e->font);
  HFONT made = nullptr;
  // Underlining needs a font of its own: a copy of the window's font with the underline set,
  // living for this paint only.
  if (e->rich && (e->cf.dwMask & CFM_UNDERLINE) && (e->cf.dwEffects & CFE_UNDERLINE)) {
    LOGFONTA lf;
    if (GetObjectA(font, sizeof lf, &lf)) {
      lf.lfUnderline = 1;
      made = CreateFontIndirectA(&lf);
      font = made;
    }
  }
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  // Set after the background fill, which must cover the margins too. From here on partly visible
  // characters and lines are cut at the format rectangle.
  IntersectClipRect(dc, e->fmt.left, e->fmt.top, e->fmt.right, e->fmt.bottom);
  // A selection without focus stays hidden unless the style or the rich-edit option asks to keep
  // it visible.
  bool showSel = e->SelMin() != e->SelMax() &&
                 (e->focus || (e->Style() & ES_NOHIDESEL) || (e->rich && (e->options & ECO_NOHIDESEL)));
  COLORREF text = GetTextColor(dc);
  // One line more than fits completely, for the line that is cut off at the bottom.
  int last = std::min(int(e->lines.size()), e->first + e->Visible() + 1);
  for (int li = e->Multi() ? e->first : 0; li < last; ++li) {
    const Line& l = e->lines[li];
    int x = LineX(e, li), y = LineY(e, li);
    std::string shown = Shown(e, l.start, l.start + l.len);
    // The last argument is the origin for tab stops. The selected part below passes the same x, so
    // its tabs land where they do in the full line.
    if (!shown.empty()) TabbedTextOutA(dc, x, y, shown.data(), int(shown.size()), 0, nullptr, x);
    if (!showSel) continue;
    std::size_t s0 = std::max(e->SelMin(), l.start), s1 = std::min(e->SelMax(), l.start + l.len);
    // True when the selection covers this line's CR LF. For line {0, 2, 4} with 1 to 4 selected, 4
    // > 2, 1 <= 2 and 4 > 2 all hold; a wrapped line fails the last test.
    bool brkSel = e->SelMax() > l.start + l.len && e->SelMin() <= l.start + l.len && l.next > l.start + l.len;
    // Only a reversed range is skipped. An equal one goes on, because on an empty line the
    // selected break may be the only thing to show.
    if (s1 < s0) continue;
    int x0 = x + Width(e, l.start, s0), x1 = x + Width(e, l.start, s1);
    if (brkSel) x1 += std::max(2, e->fi.aveWidth / 2);  // a selected line break shows as a little block
    if (x1 <= x0) continue;
    RECT hr = MakeRect(x0, y, x1, y + e->LineH());
    FillRect(dc, &hr, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    std::string part = Shown(e, s0, s1);
    if (!part.empty()) TabbedTextOutA(dc, x0, y, part.data(), int(part.size()), 0, nullptr, x);
    // Back to the normal colour for the next line, whatever the parent or the format had chosen.
    SetTextColor(dc, text);
  }
  // The font must be out of the device context before it can be deleted.
  SelectObject(dc, oldFont);
  if (made) DeleteObject(made);
  if (own) DeleteObject(own);
  EndPaint(e->h, &ps);
}

// ---- keyboard ----
std::size_t WordLeft(const std::string& t, std::size_t pos) {
  while (pos > 0 && CharClass(t, Prev(t, pos)) == 0) pos = Prev(t, pos);
  if (pos == 0) return 0;
  int cls = CharClass(t, Prev(t, pos));
  while (pos > 0 && CharClass(t, Prev(t, pos)) == cls) pos = Prev(t, pos);
  return pos;
}
// Skips the run under the caret and the blanks behind it: in "foo  bar" position 0 goes to 3 and
// then to 5. On a line break it moves past that one break only.
std::size_t WordRight(const std::string& t, std::size_t pos) {
  if (pos >= t.size()) return t.size();
  int cls = CharClass(t, pos);
  if (cls == 1) return Next(t, pos);
  while (pos < t.size() && CharClass(t, pos) == cls) pos = Next(t, pos);
  while (pos < t.size() && CharClass(t, pos) == 0) pos = Next(t, pos);
  return pos;
}

// Movement keys only compute pos, and the SetSel at the end applies it. Keys that edit or copy
// clear move and do their work in the switch.
void KeyDown(HWND h, WPARAM vk) {
  Edit* e = States().Get(h);
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  const std::string& t = e->text;
  std::size_t pos = e->caret;
  bool move = true;
  int li = LineOf(e, pos);
  switch (vk) {
    case VK_LEFT:
      // A plain arrow key with a selection drops the selection at its edge on that side instead of
      // moving one character further.
      if (!shift && e->anchor != e->caret && !ctrl)
        pos = e->SelMin();
      else
        pos = ctrl ? WordLeft(t, pos) : Prev(t, pos);
      break;
    case VK_RIGHT:
      if (!shift && e->anchor != e->caret && !ctrl)
        pos = e->SelMax();
      else
        pos = ctrl ? WordRight(t, pos) : Next(t, pos);
      break;
    case VK_HOME: pos = ctrl ? 0 : e->lines[li].start; break;
    case VK_END: pos = ctrl ? t.size() : e->lines[li].start + e->lines[li].len; break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      // With a single line, up and down act like left and right.
      if (!e->Multi()) {
        if (vk == VK_UP || vk == VK_PRIOR)
          pos = Prev(t, pos);
        else
          pos = Next(t, pos);
        break;
      }
      int step = (vk == VK_UP || vk == VK_DOWN) ? 1 : e->Visible();
      int target = li + ((vk == VK_UP || vk == VK_PRIOR) ? -step : step);
      target = std::clamp(target, 0, int(e->lines.size()) - 1);
      // Paging scrolls by as many lines as the caret moves, so the caret keeps its row on the
      // screen where the ends of the text allow it.
      if (vk == VK_PRIOR || vk == VK_NEXT)
        e->first = std::clamp(e->first + (target - li), 0, std::max(0, int(e->lines.size()) - 1));
      // Keeps the caret's horizontal place: its present x is looked up again on the target line.
      pos = PosInLine(e, target, PosToPoint(e, e->caret).x);
      break;
    }
    case VK_DELETE:
      move = false;
      if (e->ReadOnly()) break;
      if (shift) {
        Cut(h);
      } else if (e->anchor != e->caret) {
        Clear(h);
      } else if (pos < t.size()) {
        // Selects the next character and deletes it as a selection, so a CR LF or a double-byte
        // character goes as a whole.
        e->anchor = Next(t, pos);
        ReplaceSel(h, std::string(), true, false, true);
      }
      break;
    case VK_INSERT:
      move = false;
      if (ctrl)
        Copy(e);
      else if (shift)
        Paste(h);
      break;
    case 'C':
    case 'V':
    case 'X':
      move = false;
      // Ctrl and the letter alone; through the window's own messages as the characters are.
      if (e->rich && ctrl && !shift && GetKeyState(VK_MENU) >= 0)
        SendMessageA(h, vk == 'C' ? WM_COPY : vk == 'V' ? WM_PASTE : WM_CUT, 0, 0);
      break;
    default: move = false;
  }
  if (!move) return;
  if (!(e = States().Get(h))) return;
  // With Shift the anchor stays and the selection grows or shrinks; without it both ends meet at
  // pos.
  SetSel(e, shift ? e->anchor : pos, pos, true);
}

// Takes one byte at a time. A lead byte is held in lead until its trail byte arrives, and both are
// inserted together: 0xB0 and then 0xA1 make one replacement of two bytes.
void Char(HWND h, unsigned ch) {
  Edit* e = States().Get(h);
  if (e->lead >= 0) {
    char s[2] = {char(e->lead), char(ch)};
    // Cleared before anything else happens, so the read-only exit leaves no lead byte to join with
    // the next key.
    e->lead = -1;
    if (e->ReadOnly()) {
      MessageBeep(0);
      return;
    }
    ReplaceSel(h, std::string(s, 2), true, true, true);
    return;
  }
  if (IsLead(ch)) {
    e->lead = int(ch);
    return;
  }
  switch (ch) {
    // The clipboard and undo characters go through the window's own messages,
    // so that a window procedure that wraps this one sees and may refuse them.
    // The rich edit box takes the clipboard keys on key-down instead.
    case 0x03:
      if (!e->rich) SendMessageA(h, WM_COPY, 0, 0);
      return;
    case 0x16:
      if (!e->rich) SendMessageA(h, WM_PASTE, 0, 0);
      return;
    case 0x18:
      if (!e->rich) SendMessageA(h, WM_CUT, 0, 0);
      return;
    case 0x1A:
      if (!e->ReadOnly()) SendMessageA(h, WM_UNDO, 0, 0);
      return;
    case 0x01:
      if (e->rich) SetSel(e, 0, e->text.size(), false);
      return;
    case 0x08:
      if (e->ReadOnly()) {
        MessageBeep(0);
        return;
      }
      if (e->anchor == e->caret) {
        if (e->caret == 0) return;
        // Backspace without a selection selects the character before the caret and deletes it
        // through the same path as a selection.
        e->anchor = Prev(e->text, e->caret);
      }
      ReplaceSel(h, std::string(), true, false, true);
      return;
    case '\r':
    case '\n':
      if (!e->Multi()) return;
      if (e->ReadOnly()) {
        MessageBeep(0);
        return;
      }
      // Either character inserts the pair, because Layout breaks lines only at CR LF.
      ReplaceSel(h, "\r\n", true, false, true);
      return;
    case '\t':
      // A tab in a multi-line window leaves the switch and is inserted like a printable character.
      if (!e->Multi()) return;
      break;
    default:
      if (ch < 0x20) return;
  }
  if (e->ReadOnly()) {
    MessageBeep(0);
    return;
  }
  ReplaceSel(h, std::string(1, char(ch)), true, true, true);
}

// ---- mouse ----
void SelectWordAt(Edit* e, std::size_t pos) {
  const std::string& t = e->text;
  if (t.empty()) return;
  if (pos >= t.size()) pos = Prev(t, t.size());
  int cls = CharClass(t, pos);
  std::size_t a = pos, b = Next(t, pos);
  if (cls != 1) {
    while (a > 0 && CharClass(t, Prev(t, a)) == cls) a = Prev(t, a);
    while (b < t.size() && CharClass(t, b) == cls) b = Next(t, b);
  }
  SetSel(e, a, b, true);
}

void ContextMenu(HWND h, LPARAM lp) {
  Edit* e = States().Get(h);
  // Taking the focus notifies the parent, which may destroy the window, so the state is fetched
  // again after it.
  if (GetFocus() != h) SetFocus(h);
  if (!(e = States().Get(h))) return;
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  // A position of -1 means the menu was opened from the keyboard; it then appears at the caret,
  // converted to screen coordinates like a mouse position.
  if (lp == -1) {
    pt = PosToPoint(e, e->caret);
    ClientToScreen(h, &pt);
  }
  bool sel = e->SelMin() != e->SelMax(), ro = e->ReadOnly();
  bool canUndo = e->rich ? !e->undos.empty() : e->canUndo;
  // The item identifiers are the message numbers themselves, so the chosen command can be sent to
  // the window directly.
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_STRING | ((canUndo && !ro) ? 0 : MF_GRAYED), WM_UNDO, Utf8ToAnsi("撤消(&U)").c_str());
  AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(m, MF_STRING | ((sel && !ro && !e->Password()) ? 0 : MF_GRAYED), WM_CUT, Utf8ToAnsi("剪切(&T)").c_str());
  AppendMenuA(m, MF_STRING | ((sel && !e->Password()) ? 0 : MF_GRAYED), WM_COPY, Utf8ToAnsi("复制(&C)").c_str());
  AppendMenuA(m, MF_STRING | ((!ro && IsClipboardFormatAvailable(CF_TEXT)) ? 0 : MF_GRAYED), WM_PASTE,
              Utf8ToAnsi("粘贴(&P)").c_str());
  AppendMenuA(m, MF_STRING | ((sel && !ro) ? 0 : MF_GRAYED), WM_CLEAR, Utf8ToAnsi("删除(&D)").c_str());
  AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
  bool all = e->SelMin() == 0 && e->SelMax() == e->text.size();
  AppendMenuA(m, MF_STRING | ((!e->text.empty() && !all) ? 0 : MF_GRAYED), EM_SETSEL, Utf8ToAnsi("全选(&A)").c_str());
  UINT cmd = UINT(TrackPopupMenu(m, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, pt.x, pt.y, 0, h, nullptr));
  DestroyMenu(m);
  // The menu runs its own message loop, during which the window may have been destroyed.
  if (!IsWindow(h)) return;
  if (cmd == EM_SETSEL)
    SendMessageA(h, EM_SETSEL, 0, -1);
  else if (cmd)
    SendMessageA(h, cmd, 0, 0);
}

// Moves the view only; the caret keeps its text position and may scroll out of sight. The cases
// may overshoot, as SB_BOTTOM does with n, since the clamp below brings first into range.
void VScroll(Edit* e, int code, int thumb) {
  int old = e->first, n = int(e->lines.size());
  switch (code) {
    case SB_LINEUP: --e->first; break;
    case SB_LINEDOWN: ++e->first; break;
    // A page keeps one line of the old view: with 10 visible lines it moves by 9.
    case SB_PAGEUP: e->first -= std::max(1, e->Visible() - 1); break;
    case SB_PAGEDOWN: e->first += std::max(1, e->Visible() - 1); break;
    case SB_TOP: e->first = 0; break;
    case SB_BOTTOM: e->first = n; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: e->first = thumb; break;
  }
  e->first = std::clamp(e->first, 0, std::max(0, n - e->Visible()));
  if (old != e->first) {
    Redraw(e);
    UpdateBars(e);
    PlaceCaret(e);
  }
}

// The horizontal counterpart of VScroll, in pixels. Thumb codes take an absolute position, which
// EM_LINESCROLL uses to scroll by a computed amount.
void HScroll(Edit* e, int code, int thumb) {
  int old = e->xoff, w = e->fmt.right - e->fmt.left, maxX = std::max(0, ContentWidth(e) - w);
  switch (code) {
    case SB_LINELEFT: e->xoff -= e->fi.aveWidth; break;
    case SB_LINERIGHT: e->xoff += e->fi.aveWidth; break;
    case SB_PAGELEFT: e->xoff -= w; break;
    case SB_PAGERIGHT: e->xoff += w; break;
    case SB_LEFT: e->xoff = 0; break;
    case SB_RIGHT: e->xoff = maxX; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: e->xoff = thumb; break;
  }
  e->xoff = std::clamp(e->xoff, 0, std::max(maxX, 0));
  if (old != e->xoff) {
    Redraw(e);
    UpdateBars(e);
    PlaceCaret(e);
  }
}

std::size_t LineLengthAt(const Edit* e, std::size_t pos) {
  const Line& l = e->lines[LineOf(e, pos)];
  return l.len;
}

}  // namespace

// Window procedure of both classes; rich selects the differences. State exists only between
// WM_NCCREATE and WM_NCDESTROY, and messages outside that span go to the default procedure. After
// a call that can run foreign code, e has to be fetched again before use.
LRESULT EditCoreProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool rich) {
  Edit* e = States().Get(h);
  if (!e) {
    if (msg == WM_NCCREATE) {
      e = States().Make(h);
      e->h = h;
      e->rich = rich;
      e->limit = 32767;
      e->bars = DWORD(GetWindowLongPtrA(h, GWL_STYLE)) & (WS_VSCROLL | WS_HSCROLL);
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
      if (cs && cs->lpszName) e->text = cs->lpszName;
      e->fi = MeasureFont(e->font);
      // Fills the line table at once, because later messages index it without checking whether it
      // is empty.
      Layout(e);
    }
    return DefWindowProcA(h, msg, wp, lp);
  }
  switch (msg) {
    case WM_NCDESTROY:
      States().Drop(h);
      return DefWindowProcA(h, msg, wp, lp);
    case WM_CREATE:
      Layout(e);
      UpdateBars(e);
      return 0;
    case WM_SIZE:
      Layout(e);
      // Comes after Layout, as both the bars and the caret position depend on the new format
      // rectangle and lines.
      UpdateBars(e);
      ScrollCaret(e);
      Redraw(e);
      return 0;
    // Wrapping and alignment follow from the style, so a style change needs a new layout.
    case WM_STYLECHANGED:
      Layout(e);
      Redraw(e);
      return 0;
    case WM_PAINT:
      Paint(e);
      return 0;
    // Claims the background as erased; Paint fills the whole client area itself, which avoids a
    // flash in between.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      // Only the handle is kept and it is not deleted here, so the sender must keep the font alive
      // while the window uses it.
      e->font = reinterpret_cast<HFONT>(wp);
      e->fi = MeasureFont(e->font);
      Layout(e);
      UpdateBars(e);
      // The caret is as high as a line, so a new font needs a new caret.
      if (e->focus) {
        CreateCaret(h, nullptr, 1, e->LineH());
        ShowCaret(h);
      }
      PlaceCaret(e);
      if (lp) Redraw(e);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(e->font);
    case WM_SETTEXT: {
      const char* t = reinterpret_cast<const char*>(lp);
      std::size_t oldMin = e->SelMin(), oldMax = e->SelMax();
      e->text = t ? t : "";
      // The old positions mean nothing in the new text, so selection and scrolling start again
      // before the layout and caret are computed.
      e->anchor = e->caret = 0;
      e->first = 0;
      e->xoff = 0;
      e->modified = false;
      e->lead = -1;
      EmptyUndo(e);
      Layout(e);
      UpdateBars(e);
      Redraw(e);
      PlaceCaret(e);
      SelChanged(e, oldMin, oldMax);
      Notify(e, EN_UPDATE);
      if ((e = States().Get(h))) Notify(e, EN_CHANGE);
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buf = reinterpret_cast<char*>(lp);
      if (!buf || wp == 0) return 0;
      // wp counts the terminating zero as well. With wp = 4 and two double-byte characters, 3
      // bytes would fit and the next line cuts that to 2, so no half character is returned.
      std::size_t n = std::min(e->text.size(), std::size_t(wp - 1));
      n = CharStart(e->text, n);
      std::memcpy(buf, e->text.data(), n);
      buf[n] = 0;
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH: return LRESULT(e->text.size());
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (e->Multi()) {
        code |= DLGC_WANTALLKEYS;
        if (auto* m = reinterpret_cast<const MSG*>(lp)) {
          if (m->message == WM_KEYDOWN || m->message == WM_CHAR) {
            // Enter without ES_WANTRETURN, Esc and Tab are left to the dialog, for its default
            // button, closing and moving the focus.
            if ((m->wParam == VK_RETURN && !(e->Style() & ES_WANTRETURN)) || m->wParam == VK_ESCAPE ||
                m->wParam == VK_TAB)
              code &= ~LRESULT(DLGC_WANTALLKEYS);
          }
        }
      }
      return code;
    }
    case WM_SETFOCUS:
      // Must be set before PlaceCaret, which does nothing without it.
      e->focus = true;
      CreateCaret(h, nullptr, 1, e->LineH());
      PlaceCaret(e);
      ShowCaret(h);
      // The highlight normally shows only with focus, so a selection has to be repainted when the
      // focus comes or goes.
      if (e->SelMin() != e->SelMax()) Redraw(e);
      Notify(e, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e->focus = false;
      e->track = false;
      DestroyCaret();
      if (e->SelMin() != e->SelMax()) Redraw(e);
      Notify(e, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      Redraw(e);
      return 0;
    case WM_KEYDOWN:
      KeyDown(h, wp);
      return 0;
    case WM_CHAR:
      // Both bytes of a double-byte character may come in one message, with the lead byte in the
      // higher half. The first Char call stores it and the second one inserts the pair.
      if (wp > 0xFF) {
        Char(h, unsigned((wp >> 8) & 0xFF));
        if ((e = States().Get(h))) Char(h, unsigned(wp & 0xFF));
      } else {
        Char(h, unsigned(wp));
      }
      return 0;
    case WM_IME_CHAR:
      if (wp > 0xFF) {
        // The input method delivers a whole character here, so a lead byte still waiting from
        // WM_CHAR is dropped.
        e->lead = -1;
        if (e->ReadOnly()) {
          MessageBeep(0);
          return 0;
        }
        char s[2] = {char((wp >> 8) & 0xFF), char(wp & 0xFF)};
        ReplaceSel(h, std::string(s, 2), true, true, true);
      } else {
        Char(h, unsigned(wp));
      }
      return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != h) SetFocus(h);
      if (!(e = States().Get(h))) return 0;
      int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
      // A click in the selection bar selects the line beside it. The range runs to next, so the
      // line break is included.
      if (e->rich && (e->options & ECO_SELECTIONBAR) && x < e->fmt.left) {
        int li = 0;
        PointToPos(e, e->fmt.left, y, &li);
        SetSel(e, e->lines[li].start, e->lines[li].next, true);
        return 0;
      }
      std::size_t pos = PointToPos(e, x, y);
      SetSel(e, (wp & MK_SHIFT) ? e->anchor : pos, pos, true);
      if ((e = States().Get(h))) {
        e->track = true;
        // Capture keeps the mouse messages coming while the drag leaves the window.
        SetCapture(h);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (e->track && (wp & MK_LBUTTON)) {
        std::size_t pos = PointToPos(e, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        // Unchanged positions are ignored, so small movements within a character cause no work.
        if (pos != e->caret) SetSel(e, e->anchor, pos, true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (e->track) {
        e->track = false;
        if (GetCapture() == h) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      e->track = false;
      return 0;
    case WM_LBUTTONDBLCLK:
      if (e->rich && (e->options & ECO_SELECTIONBAR) && GET_X_LPARAM(lp) < e->fmt.left) {
        SetSel(e, 0, e->text.size(), true);
        return 0;
      }
      SelectWordAt(e, PointToPos(e, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));
      return 0;
    case WM_CONTEXTMENU:
      // The rich edit box has no menu of its own: its parent may show one.
      if (e->rich) return DefWindowProcA(h, msg, wp, lp);
      ContextMenu(h, lp);
      return 0;
    case WM_VSCROLL:
      Notify(e, EN_VSCROLL);
      if ((e = States().Get(h))) VScroll(e, LOWORD(wp), SHORT(HIWORD(wp)));
      return 0;
    case WM_HSCROLL:
      Notify(e, EN_HSCROLL);
      if ((e = States().Get(h))) HScroll(e, LOWORD(wp), SHORT(HIWORD(wp)));
      return 0;
    case WM_MOUSEWHEEL: {
      if (!e->Multi()) return DefWindowProcA(h, msg, wp, lp);
      // One wheel step scrolls three lines and a positive delta means up: a delta of 240 is 2
      // steps and scrolls 6 lines.
      int notches = GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA;
      Notify(e, EN_VSCROLL);
      if (!(e = States().Get(h))) return 0;
      for (int i = 0; i < std::abs(notches) * 3; ++i) VScroll(e, notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
      return 0;
    }
    case WM_CUT: Cut(h); return 0;
    case WM_COPY: Copy(e); return 0;
    case WM_PASTE: Paste(h); return 0;
    case WM_CLEAR: Clear(h); return 0;
    case WM_UNDO:
    case EM_UNDO: return Undo(h) ? TRUE : FALSE;
    case EM_CANUNDO: return (e->rich ? !e->undos.empty() : e->canUndo) ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER: EmptyUndo(e); return 0;
    case EM_GETSEL: {
      if (wp) *reinterpret_cast<DWORD*>(wp) = DWORD(e->SelMin());
      if (lp) *reinterpret_cast<DWORD*>(lp) = DWORD(e->SelMax());
      // The packed result has only 16 bits for each end; beyond that it is -1, and only the two
      // pointers carry the real values.
      if (e->SelMax() > 0xFFFF) return -1;
      return MAKELONG(WORD(e->SelMin()), WORD(e->SelMax()));
    }
    case EM_SETSEL: {
      LONG a = LONG(wp), c = LONG(lp);
      std::size_t n = e->text.size();
      // A start of -1 drops the selection at the caret. Any other negative number means the end of
      // the text, so 0 and -1 select everything.
      if (a == -1) {
        SetSel(e, e->caret, e->caret, false);
      } else {
        std::size_t an = a < 0 ? n : std::size_t(a), ca = c < 0 ? n : std::size_t(c);
        // Only the rich-edit window scrolls to the caret here; the EDIT window waits for
        // EM_SCROLLCARET.
        SetSel(e, an, ca, rich);
      }
      return 0;
    }
    case EM_EXGETSEL: {
      if (auto* cr = reinterpret_cast<CHARRANGE*>(lp)) {
        cr->cpMin = LONG(e->SelMin());
        cr->cpMax = LONG(e->SelMax());
      }
      return 0;
    }
    case EM_EXSETSEL: {
      auto* cr = reinterpret_cast<const CHARRANGE*>(lp);
      if (!cr) return LRESULT(e->SelMax());
      std::size_t n = e->text.size();
      if (cr->cpMin == -1)
        SetSel(e, e->caret, e->caret, true);
      else
        SetSel(e, cr->cpMin < 0 ? n : std::size_t(cr->cpMin), cr->cpMax < 0 ? n : std::size_t(cr->cpMax), true);
      if (!(e = States().Get(h))) return 0;
      return LRESULT(e->SelMax());
    }
    case EM_REPLACESEL:
      // A change made by the program skips the fit rules and the read-only state, but the text
      // limit still applies. wp says whether it can be undone.
      ReplaceSel(h, lp ? reinterpret_cast<const char*>(lp) : "", wp != 0, false, false);
      return 0;
    case EM_GETSELTEXT: {
      char* buf = reinterpret_cast<char*>(lp);
      std::string s = e->text.substr(e->SelMin(), e->SelMax() - e->SelMin());
      // Copies the terminating zero too. The message carries no buffer size, so the caller must
      // provide room for the selection plus one byte.
      if (buf) std::memcpy(buf, s.c_str(), s.size() + 1);
      return LRESULT(s.size());
    }
    case EM_LIMITTEXT:
      // Zero asks for the largest limit. Text that is already longer is not cut.
      e->limit = wp ? std::size_t(wp) : std::size_t(0x7FFFFFFE);
      return 0;
    case EM_EXLIMITTEXT:
      e->limit = lp > 0 ? std::size_t(lp) : std::size_t(65536);
      return 0;
    case EM_GETLIMITTEXT: return LRESULT(e->limit);
    case EM_GETMODIFY: return e->modified ? TRUE : FALSE;
    case EM_SETMODIFY: e->modified = wp != 0; return 0;
    case EM_SETREADONLY: {
      DWORD st = e->Style();
      // The style bit is the read-only state itself; ReadOnly reads it back from the window.
      SetWindowLongPtrA(h, GWL_STYLE, LONG_PTR(wp ? (st | ES_READONLY) : (st & ~ES_READONLY)));
      Redraw(e);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
      if (e->Multi()) return 0;
      DWORD st = e->Style();
      if (wp) e->pw = char(wp);
      SetWindowLongPtrA(h, GWL_STYLE, LONG_PTR(wp ? (st | ES_PASSWORD) : (st & ~ES_PASSWORD)));
      // Changing the style sends messages to the window, so the state is fetched again before the
      // new layout, which has to account for the changed text width.
      if ((e = States().Get(h))) {
        Layout(e);
        Redraw(e);
        PlaceCaret(e);
      }
      return 0;
    }
    case EM_GETPASSWORDCHAR: return e->Password() ? LRESULT(BYTE(e->pw)) : 0;
    case EM_SETMARGINS: {
      int l = SHORT(LOWORD(lp)), r = SHORT(HIWORD(lp));
      // EC_USEFONTINFO is a value of its own, not a flag: both margins from the font.
      if (wp == EC_USEFONTINFO) {
        // Half the average character width, at least 1: a width of 7 gives margins of 3.
        e->ml = e->mr = std::max(1, e->fi.aveWidth / 2);
      } else {
        if (wp & EC_LEFTMARGIN) e->ml = l;
        if (wp & EC_RIGHTMARGIN) e->mr = r;
      }
      // New margins return the format rectangle to the client area, since a fixed rectangle would
      // ignore them.
      e->fmtFixed = false;
      Layout(e);
      Redraw(e);
      PlaceCaret(e);
      return 0;
    }
    case EM_GETMARGINS: return MAKELONG(WORD(e->ml), WORD(e->mr));
    case EM_SETRECT:
    case EM_SETRECTNP: {
      if (auto* r = reinterpret_cast<const RECT*>(lp)) {
        e->fmt = *r;
        e->fmtFixed = true;
      } else {
        e->fmtFixed = false;
      }
      Layout(e);
      UpdateBars(e);
      // This repaint is the only difference between the two messages.
      if (msg == EM_SETRECT) Redraw(e);
      PlaceCaret(e);
      return 0;
    }
    case EM_GETRECT:
      if (auto* r = reinterpret_cast<RECT*>(lp)) *r = e->fmt;
      return 0;
    case EM_GETLINECOUNT: return e->Multi() ? LRESULT(e->lines.size()) : 1;
    case EM_LINEINDEX: {
      int li = int(LONG(wp));
      if (li < 0) li = LineOf(e, e->caret);
      if (li >= int(e->lines.size())) return -1;
      return LRESULT(e->lines[li].start);
    }
    case EM_LINELENGTH: {
      LONG idx = LONG(wp);
      if (!e->Multi()) return LRESULT(e->text.size());
      // A negative index asks for the unselected bytes on the lines the selection touches: those
      // before its start plus those after its end. In "hello\r\nworld" with 2 to 9 selected that
      // is 2 + (12 - 9) = 5.
      if (idx < 0) {
        if (e->SelMin() == e->SelMax()) return LRESULT(LineLengthAt(e, e->caret));
        const Line& a = e->lines[LineOf(e, e->SelMin())];
        const Line& b = e->lines[LineOf(e, e->SelMax())];
        std::size_t bEnd = b.start + b.len;
        return LRESULT((e->SelMin() - a.start) + (bEnd > e->SelMax() ? bEnd - e->SelMax() : 0));
      }
      if (std::size_t(idx) > e->text.size()) return 0;
      return LRESULT(LineLengthAt(e, std::size_t(idx)));
    }
    case EM_GETLINE: {
      char* buf = reinterpret_cast<char*>(lp);
      if (!buf) return 0;
      WORD size;
      // The caller passes the buffer size in its first word, so it has to be read before the text
      // overwrites it. No terminating zero is written; the caller must use the returned count.
      std::memcpy(&size, buf, sizeof size);
      std::size_t li = e->Multi() ? std::size_t(wp) : 0;
      if (li >= e->lines.size()) return 0;
      const Line& l = e->lines[li];
      std::size_t n = std::min<std::size_t>(l.len, size);
      std::memcpy(buf, e->text.data() + l.start, n);
      return LRESULT(n);
    }
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR: {
      if (!e->Multi()) return 0;
      LONG idx = msg == EM_LINEFROMCHAR ? LONG(wp) : LONG(lp);
      // A negative index asks for the line where the selection starts.
      std::size_t pos = idx < 0 ? e->SelMin() : std::min(std::size_t(idx), e->text.size());
      return LineOf(e, pos);
    }
    case EM_LINESCROLL:
      if (!e->Multi()) return FALSE;
      if (LONG(lp)) {
        int old = e->first;
        // Clamped to the last line itself, so this message can scroll further than the bar, up to
        // a single line at the top.
        e->first = std::clamp(e->first + int(LONG(lp)), 0, std::max(0, int(e->lines.size()) - 1));
        if (old != e->first) Redraw(e);
      }
      if (LONG(wp)) HScroll(e, SB_THUMBPOSITION, e->xoff + int(LONG(wp)) * e->fi.aveWidth);
      UpdateBars(e);
      PlaceCaret(e);
      return TRUE;
    case EM_SCROLL: {
      if (!e->Multi()) return FALSE;
      int old = e->first;
      if (wp > SB_PAGEDOWN) return FALSE;
      VScroll(e, int(wp), 0);
      // The low word is the signed number of lines really scrolled, which is smaller than asked
      // for near either end.
      return MAKELONG(WORD(SHORT(e->first - old)), TRUE);
    }
    case EM_SCROLLCARET:
      ScrollCaret(e);
      return TRUE;
    case EM_GETFIRSTVISIBLELINE: {
      if (e->Multi()) return e->first;
      // For a single line the answer is the offset of the first character visible at the left
      // edge, not a line number.
      return LRESULT(PosInLine(e, 0, e->fmt.left));
    }
    case EM_CHARFROMPOS: {
      int x, y;
      // The classes pass the point differently: the rich-edit window by pointer, the EDIT window
      // packed into lp. The results differ as well, a full offset against offset and line in 16
      // bits each.
      if (rich) {
        auto* p = reinterpret_cast<const POINT*>(lp);
        if (!p) return -1;
        x = p->x;
        y = p->y;
      } else {
        x = GET_X_LPARAM(lp);
        y = GET_Y_LPARAM(lp);
      }
      int li = 0;
      std::size_t pos = PointToPos(e, x, y, &li);
      if (rich) return LRESULT(pos);
      return MAKELONG(WORD(pos), WORD(li));
    }
    case EM_POSFROMCHAR: {
      // In the rich-edit form wp is the point to fill and lp the index, and the end of the text is
      // a valid index. The EDIT form below answers -1 for it.
      if (rich) {
        auto* p = reinterpret_cast<POINT*>(wp);
        std::size_t idx = std::size_t(lp);
        if (!p || lp < 0 || idx > e->text.size()) return 0;
        *p = PosToPoint(e, idx);
        return 0;
      }
      if (LONG(wp) < 0 || std::size_t(wp) >= e->text.size()) return -1;
      POINT pt = PosToPoint(e, std::size_t(wp));
      return MAKELONG(WORD(SHORT(pt.x)), WORD(SHORT(pt.y)));
    }
    case EM_CANPASTE: return IsClipboardFormatAvailable(CF_TEXT) ? TRUE : FALSE;
    case EM_FMTLINES: return wp ? TRUE : FALSE;
    case EM_SETTABSTOPS: return TRUE;
    default: break;
  }
  if (rich) {
    switch (msg) {
      case EM_SETEVENTMASK: {
        DWORD old = e->mask;
        e->mask = DWORD(lp);
        return LRESULT(old);
      }
      case EM_GETEVENTMASK: return LRESULT(e->mask);
      case EM_GETTEXTLENGTHEX: {
        auto* g = reinterpret_cast<const GETTEXTLENGTHEX*>(wp);
        // Characters are counted only on request; otherwise the length is in bytes, like all
        // positions here.
        if (g && (g->flags & GTL_NUMCHARS)) return LRESULT(CountChars(e->text, 0, e->text.size()));
        return LRESULT(e->text.size());
      }
      case EM_REDO: return Redo(h) ? TRUE : FALSE;
      case EM_CANREDO: return e->redos.empty() ? FALSE : TRUE;
      case EM_SETBKGNDCOLOR: {
        COLORREF old = e->bk == CLR_INVALID ? GetSysColor(COLOR_WINDOW) : e->bk;
        // A nonzero wp asks for the system colour and lp is then ignored.
        e->bk = wp ? CLR_INVALID : COLORREF(lp);
        Redraw(e);
        return LRESULT(old);
      }
      case EM_SETCHARFORMAT: {
        auto* cf = reinterpret_cast<const CHARFORMATA*>(lp);
        if (!cf) return 0;
        // Only attributes named in the caller's mask are merged; the others keep their earlier
        // setting.
        if (cf->dwMask & CFM_COLOR) {
          e->cf.dwMask |= CFM_COLOR;
          e->cf.crTextColor = cf->crTextColor;
          e->cf.dwEffects = (e->cf.dwEffects & ~CFE_AUTOCOLOR) | (cf->dwEffects & CFE_AUTOCOLOR);
        }
        if (cf->dwMask & CFM_UNDERLINE) {
          e->cf.dwMask |= CFM_UNDERLINE;
          e->cf.dwEffects = (e->cf.dwEffects & ~CFE_UNDERLINE) | (cf->dwEffects & CFE_UNDERLINE);
        }
        // The underline type lies beyond the end of the smaller structure, so the size is checked
        // before it is read. It comes after the plain underline flag and wins when both are given.
        if ((cf->dwMask & CFM_UNDERLINETYPE) && cf->cbSize >= sizeof(CHARFORMAT2A)) {
          auto* cf2 = reinterpret_cast<const CHARFORMAT2A*>(lp);
          e->cf.dwMask |= CFM_UNDERLINE;
          e->cf.dwEffects = (e->cf.dwEffects & ~CFE_UNDERLINE) |
                            (cf2->bUnderlineType != CFU_UNDERLINENONE ? CFE_UNDERLINE : 0);
        }
        Redraw(e);
        return TRUE;
      }
      case EM_GETCHARFORMAT: {
        if (auto* cf = reinterpret_cast<CHARFORMATA*>(lp)) {
          cf->dwMask = CFM_COLOR | CFM_UNDERLINE;
          cf->dwEffects = e->cf.dwEffects;
          // Without a colour of its own the text uses the system colour, which is reported as
          // automatic.
          if (!(e->cf.dwMask & CFM_COLOR)) cf->dwEffects |= CFE_AUTOCOLOR;
          cf->crTextColor = e->cf.crTextColor;
        }
        return LRESULT(CFM_COLOR | CFM_UNDERLINE);
      }
      case EM_SETOPTIONS: {
        // The new options are combined with the current ones as wp says, and the read-only part is
        // written back to the window style below, where ReadOnly looks for it.
        DWORD o = DWORD(lp);
        // The read-only option starts from the window's own state (EM_SETREADONLY, ES_READONLY).
        e->options = (e->options & ~DWORD(ECO_READONLY)) | (e->ReadOnly() ? ECO_READONLY : 0);
        switch (wp) {
          case ECOOP_SET: e->options = o; break;
          case ECOOP_OR: e->options |= o; break;
          case ECOOP_AND: e->options &= o; break;
          case ECOOP_XOR: e->options ^= o; break;
        }
        DWORD st = e->Style();
        SetWindowLongPtrA(h, GWL_STYLE, LONG_PTR((e->options & ECO_READONLY) ? (st | ES_READONLY) : (st & ~ES_READONLY)));
        if ((e = States().Get(h))) {
          // The selection bar option moves the left edge of the text, so the lines must be laid
          // out again.
          Layout(e);
          Redraw(e);
          return LRESULT(e->options);
        }
        return 0;
      }
      // Read-only is taken from the style as well, since EM_SETREADONLY changes the style without
      // touching options.
      case EM_GETOPTIONS: return LRESULT(e->options | (e->ReadOnly() ? ECO_READONLY : 0));
      // The window keeps plain text and has no embedded objects: the text mode
      // is accepted when it asks for plain text, the object callback is kept.
      case EM_SETTEXTMODE: return (wp & TM_RICHTEXT) ? 1 : 0;
      case EM_GETTEXTMODE: return LRESULT(TM_PLAINTEXT | TM_MULTILEVELUNDO | TM_SINGLECODEPAGE);
      case EM_SETOLECALLBACK:
        e->oleCallback = reinterpret_cast<void*>(lp);
        return TRUE;
    }
  }
  return DefWindowProcA(h, msg, wp, lp);
}

LRESULT EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return EditCoreProc(h, msg, wp, lp, false); }

}  // namespace pvstd
