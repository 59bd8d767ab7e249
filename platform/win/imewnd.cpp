// The input method's composition window: while the author composes (pinyin
// letters not yet turned into hanzi) in a window that leaves the composition
// to the default handling, the text being composed shows in a small window of
// its own at the composition position the window set (the caret of an
// editor), or at the caret, drawn in the composition font with a dotted
// underline. It never takes the activation or the focus, and goes when the
// composition ends.
#include <algorithm>

#include "platform/win/wndinternal.h"

namespace pvwin {

namespace {

constexpr const char* kImeClass = "PvImeComposition";

struct CompositionWindow {
  HWND hwnd = nullptr;
  HWND target = nullptr;
  std::string text;  // code page 936
  HFONT font = nullptr;
};
CompositionWindow& CW() {
  static CompositionWindow c;
  return c;
}

void FreeFont() {
  if (CW().font) DeleteObject(CW().font);
  CW().font = nullptr;
}

LRESULT CompositionProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT r;
      GetClientRect(h, &r);
      FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
      HGDIOBJ oldFont = SelectObject(dc, CW().font ? CW().font : GetStockObject(DEFAULT_GUI_FONT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      const std::string& t = CW().text;
      TextOutA(dc, 1, 0, t.data(), int(t.size()));
      // the dotted underline of text not yet committed
      HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_WINDOWTEXT));
      HGDIOBJ oldPen = SelectObject(dc, pen);
      MoveToEx(dc, 1, r.bottom - 1, nullptr);
      LineTo(dc, r.right - 1, r.bottom - 1);
      SelectObject(dc, oldPen);
      DeleteObject(pen);
      SelectObject(dc, oldFont);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_NCDESTROY:
      if (CW().hwnd == h) CW().hwnd = nullptr;
      break;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

bool RegisterOnce() {
  static bool done = false;
  if (done) return true;
  WNDCLASSEXA wc;
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = CompositionProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kImeClass;
  done = RegisterClassExA(&wc) != 0;
  return done;
}

// The font of the composition: the one the window gave the input method,
// else the window's own.
HFONT CompositionFont(HWND target) {
  LOGFONTA lf;
  if (ImeCompositionFont(&lf)) return CreateFontIndirectA(&lf);
  auto f = reinterpret_cast<HFONT>(SendMessageA(target, WM_GETFONT, 0, 0));
  if (f && GetObjectA(f, sizeof lf, &lf)) return CreateFontIndirectA(&lf);
  return nullptr;
}

}  // namespace

void ImeShowComposition(HWND target) {
  CompositionWindow& c = CW();
  const std::string& text = ImeCompositionText();
  if (text.empty() || !W(target)) {
    ImeEndComposition(target);
    return;
  }
  if (!RegisterOnce()) return;
  if (c.target != target || !c.font) {
    FreeFont();
    c.font = CompositionFont(target);
  }
  c.target = target;
  c.text = text;
  // where it shows: the window's own composition point, else its caret, else
  // its client area's lower left corner
  POINT at;
  if (!ImeCompositionPoint(target, &at) && !(CaretOwner() == target && GetCaretPos(&at))) {
    RECT cr;
    GetClientRect(target, &cr);
    at = POINT{0, cr.bottom};
  }
  ClientToScreen(target, &at);
  HDC dc = GetDC(target);
  HGDIOBJ old = SelectObject(dc, c.font ? c.font : GetStockObject(DEFAULT_GUI_FONT));
  SIZE ext{0, 0};
  GetTextExtentPoint32A(dc, text.data(), int(text.size()), &ext);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(target, dc);
  const int w = int(ext.cx) + 2, h = std::max<int>(int(ext.cy), int(tm.tmHeight)) + 2;
  // kept on the screen, as a pop-up menu is
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  int x = std::max(0, std::min<int>(at.x, sw - w)), y = std::max(0, std::min<int>(at.y, sh - h));
  HWND owner = GetAncestor(target, GA_ROOT);
  if (!W(c.hwnd)) {
    c.hwnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kImeClass, "", WS_POPUP, x, y, w, h,
                             owner, nullptr, nullptr, nullptr);
    if (!c.hwnd) return;
  } else {
    SetWindowPos(c.hwnd, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE);
  }
  InvalidateRect(c.hwnd, nullptr, TRUE);
  ShowWindow(c.hwnd, SW_SHOWNOACTIVATE);
}

void ImeEndComposition(HWND) {
  CompositionWindow& c = CW();
  c.text.clear();
  c.target = nullptr;
  FreeFont();
  if (W(c.hwnd)) DestroyWindow(c.hwnd);
  c.hwnd = nullptr;
}

void ImeResetComposition() {
  FreeFont();
  CW() = CompositionWindow();
}

}  // namespace pvwin
