// The caret: one per GUI thread, drawn by inverting its rectangle in the owner
// window, blinking on a window-manager timer.
#include "platform/win/wndinternal.h"

namespace pvwin {
void SetSystemTimer(HWND h, UINT_PTR id, UINT elapse, TIMERPROC proc, bool cosmetic);
void KillSystemTimer(HWND h, UINT_PTR id);

namespace {
// The caret may show only while its window exists, hideCount is 0 and paintHidden is false.
// Inverting twice restores the pixels, so drawn must match the screen or a later erase would leave
// a mark.
struct Caret {
  HWND hwnd = nullptr;
  int width = 0, height = 0;
  POINT pos;
  int hideCount = 1;     // created hidden
  bool drawn = false;    // currently inverted on screen
  bool paintHidden = false;
  UINT blink = 530;
};
Caret& C() {
  static Caret c;
  return c;
}
constexpr UINT_PTR kBlinkTimer = 0xCA7E;

// Leaves drawn untouched; the caller updates it.
void Invert() {
  Caret& c = C();
  if (!W(c.hwnd)) return;
  // clipped to the caret, so that only its pixels count as changed
  POINT at = c.pos;
  // The clip region is in screen coordinates, while PatBlt below takes client ones.
  ClientToScreen(c.hwnd, &at);
  HRGN clip = CreateRectRgn(at.x, at.y, at.x + c.width, at.y + c.height);
  HDC dc = GetDCEx(c.hwnd, clip, DCX_INTERSECTRGN);
  DeleteObject(clip);
  if (!dc) return;
  PatBlt(dc, c.pos.x, c.pos.y, c.width, c.height, DSTINVERT);
  ReleaseDC(c.hwnd, dc);
}

// Must run before the owner, position or size changes, because the second inversion has to cover
// the same pixels as the first.
void Erase() {
  Caret& c = C();
  if (c.drawn) {
    Invert();
    c.drawn = false;
  }
}

void BlinkProc(HWND, UINT, UINT_PTR, DWORD) {
  Caret& c = C();
  // HideCaretForPaint leaves the timer running, so ticks can arrive during painting and must not
  // draw.
  if (!W(c.hwnd) || c.hideCount > 0 || c.paintHidden) return;
  Invert();
  c.drawn = !c.drawn;
}

// Begins a blink cycle with the caret visible, so it shows at once after a move. While hidden it
// only erases.
void Restart() {
  Caret& c = C();
  Erase();
  if (W(c.hwnd) && c.hideCount == 0 && !c.paintHidden) {
    Invert();
    c.drawn = true;
    SetSystemTimer(c.hwnd, kBlinkTimer, c.blink, BlinkProc, true);
  }
}
}  // namespace

void HideCaretForPaint(HWND h) {
  Caret& c = C();
  if (c.hwnd != h || c.paintHidden) return;
  Erase();
  // Kept apart from hideCount so that painting does not disturb the nesting of HideCaret and
  // ShowCaret.
  c.paintHidden = true;
}

void ShowCaretAfterPaint(HWND h) {
  Caret& c = C();
  if (c.hwnd != h || !c.paintHidden) return;
  c.paintHidden = false;
  Restart();
}

void CaretWindowDestroyed(HWND h) {
  if (C().hwnd == h) DestroyCaret();
}

// Drops the state without erasing or stopping the timer, and puts the blink time back to 530,
// unlike DestroyCaret.
void ResetCaret() { C() = Caret(); }
}  // namespace pvwin

using namespace pvwin;

BOOL CreateCaret(HWND h, HBITMAP bitmap, int width, int height) {
  if (!W(h)) return FALSE;
  DestroyCaret();
  Caret& c = C();
  c.hwnd = h;
  c.width = width > 0 ? width : 1;
  c.height = height > 0 ? height : 16;
  // The bitmap supplies only the size; the caret is still an inverted rectangle.
  if (bitmap) {
    BITMAP bm;
    if (GetObjectA(bitmap, sizeof bm, &bm)) {
      c.width = bm.bmWidth;
      c.height = bm.bmHeight;
    }
  }
  c.pos = {0, 0};
  c.hideCount = 1;
  c.drawn = false;
  c.paintHidden = false;
  return TRUE;
}

BOOL DestroyCaret() {
  Caret& c = C();
  if (!c.hwnd) return FALSE;
  Erase();
  KillSystemTimer(c.hwnd, kBlinkTimer);
  // The blink time outlives the caret, so it is carried across the reset.
  UINT blink = c.blink;
  c = Caret();
  c.blink = blink;
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  Caret& c = C();
  if (!c.hwnd) return FALSE;
  // An unchanged position keeps the current blink phase.
  if (c.pos.x == x && c.pos.y == y) return TRUE;
  Erase();
  c.pos = {x, y};
  Restart();
  return TRUE;
}

HWND pvwin::CaretOwner() { return C().hwnd; }
RECT pvwin::CaretRect() {
  const Caret& c = C();
  return {c.pos.x, c.pos.y, c.pos.x + c.width, c.pos.y + c.height};
}

BOOL GetCaretPos(POINT* p) {
  Caret& c = C();
  if (!p || !c.hwnd) return FALSE;
  *p = c.pos;
  return TRUE;
}

BOOL ShowCaret(HWND h) {
  Caret& c = C();
  if (!c.hwnd || (h && h != c.hwnd)) return FALSE;
  // The count stops at 0, so surplus calls are not saved up against a later HideCaret.
  if (c.hideCount == 0) return TRUE;
  if (--c.hideCount == 0) Restart();
  return TRUE;
}

BOOL HideCaret(HWND h) {
  Caret& c = C();
  if (!c.hwnd || (h && h != c.hwnd)) return FALSE;
  // Calls nest: two hides of a visible caret take the count to 2 and need two shows. Only the
  // first has anything to erase.
  if (c.hideCount++ == 0) {
    Erase();
    KillSystemTimer(c.hwnd, kBlinkTimer);
  }
  return TRUE;
}

UINT GetCaretBlinkTime() { return C().blink; }
BOOL SetCaretBlinkTime(UINT ms) {
  // A running timer keeps its old period until the next Restart; 0 selects the default.
  C().blink = ms ? ms : 530;
  return TRUE;
}

bool PvCaretIsDrawn() { return C().drawn; }
