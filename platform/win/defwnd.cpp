// The default window procedure and the classic non-client geometry.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>
#include "platform/win/system.h"
#include "platform/win/wndinternal.h"

namespace pvwin {

// Gives a window its behaviour for the messages its own procedure passes on. DefWindowProcA is the
// hub: it answers simple messages from the Wnd record and hands geometry, painting, scrolling and
// dragging to helpers. One set of frame measurements serves the client area, the hit test and
// AdjustWindowRectEx, so these must change together. A press on the frame travels as a hit code,
// becomes WM_SYSCOMMAND sent to the window itself, and ends in a show command, a menu or the modal
// MoveSizeLoop. A sent message can destroy the window, so handlers that still need the Wnd look
// its handle up again.
void DefNcPaint(HWND h, HRGN rgn);             // paint.cpp
LRESULT DefEraseBackground(HWND h, HDC dc);    // paint.cpp
void DefPaint(HWND h);                         // paint.cpp
void DefPrint(HWND h, HDC dc, UINT flags);     // paint.cpp
void DefNcActivateRedraw(HWND h);              // paint.cpp
void MoveSizeLoop(HWND h, UINT cmd, POINT start);  // below
void TrackMenuBar(HWND h, UINT cmd, LPARAM lp);    // menu.cpp

constexpr int kCaption = 19, kSmallCaption = 15, kMenuBar = 19, kScroll = 16;

// The widest frame style wins, then the sunken edges add to it on all four sides, and the caption
// and menu bar add to the top only. A sizing frame with a client edge gives 4 + 2 = 6 all round; a
// normal caption makes the top 25, and a menu 44.
RECT NcBorders(DWORD style, DWORD exStyle, bool hasMenu, bool topLevel) {
  int b = 0;
  if (style & WS_THICKFRAME) b = 4;
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) b = 3;
  else if (style & WS_BORDER) b = 1;
  if (exStyle & WS_EX_CLIENTEDGE) b += 2;
  if (exStyle & WS_EX_STATICEDGE) b += 1;
  RECT r{b, b, b, b};
  // WS_CAPTION is two bits, border and dialog frame, so both must be set; a nonzero test would
  // give a plainly bordered window a title bar.
  if ((style & WS_CAPTION) == WS_CAPTION) r.top += (exStyle & WS_EX_TOOLWINDOW) ? kSmallCaption : kCaption;
  if (hasMenu && topLevel && !(style & WS_CHILD)) r.top += kMenuBar;
  return r;
}

// The outer frame alone. The sunken edges NcBorders adds are left out because the caption and the
// sizing border lie outside them.
static int FrameWidth(DWORD style, DWORD exStyle) {
  if (style & WS_THICKFRAME) return 4;
  if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return 3;
  if (style & WS_BORDER) return 1;
  return 0;
}

// Turns the window rectangle into the client rectangle in place: borders first, then the scroll
// bars from what remains. A window 200 wide with a sizing frame and a vertical bar keeps 200 - 8 -
// 16 = 176.
void DefaultNcCalcSize(Wnd* w, RECT* r) {
  if (w->style & WS_MINIMIZE) {  // a minimised window has no client area
    r->right = r->left;
    r->bottom = r->top;
    return;
  }
  RECT b = NcBorders(w->style, w->exStyle, w->menu != nullptr, IsTopLevel(w));
  r->left += b.left;
  r->top += b.top;
  r->right -= b.right;
  r->bottom -= b.bottom;
  // A bar takes its strip only where at least 16 pixels are left.
  if ((w->style & WS_VSCROLL) && r->right - r->left >= kScroll) r->right -= kScroll;
  if ((w->style & WS_HSCROLL) && r->bottom - r->top >= kScroll) r->bottom -= kScroll;
  // A window smaller than its borders gets an empty client area, not an inverted one.
  if (r->right < r->left) r->right = r->left;
  if (r->bottom < r->top) r->bottom = r->top;
}

// Caption layout in window coordinates.
CaptionLayout GetCaptionLayout(Wnd* w) {
  CaptionLayout c;
  if ((w->style & WS_CAPTION) != WS_CAPTION) return c;
  int f = FrameWidth(w->style, w->exStyle);
  int edge = ((w->exStyle & WS_EX_CLIENTEDGE) ? 2 : 0) + ((w->exStyle & WS_EX_STATICEDGE) ? 1 : 0);
  (void)edge;
  bool tool = (w->exStyle & WS_EX_TOOLWINDOW) != 0;
  int height = tool ? kSmallCaption : kCaption;
  c.present = true;
  // The bar is one pixel shorter than the caption height, so code that stacks something below it
  // has to add that pixel back. At width 200 with a frame of 4 it is {4, 4, 196, 22}.
  c.bar = {f, f, w->rect.Width() - f, f + height - 1};
  int bw = (tool ? 12 : 18) - 2, bh = height - 5;
  int right = c.bar.right - 2;
  int top = c.bar.top + 2;
  // Buttons are placed from the right end inwards. With the bar ending at 196, close covers 178 to
  // 194, then after a gap of two pixels maximise covers 160 to 176, and minimise touches it at 144
  // to 160. Either box style is enough to lay out both buttons.
  if (w->style & WS_SYSMENU) {
    c.close = {right - bw, top, right, top + bh};
    right = c.close.left - 2;
    if (!tool && (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) && !(w->exStyle & WS_EX_TOOLWINDOW)) {
      c.max = {right - bw, top, right, top + bh};
      c.min = {c.max.left - bw, top, c.max.left, top + bh};
    }
    if (!tool && !(w->exStyle & WS_EX_DLGMODALFRAME)) c.icon = {c.bar.left + 2, c.bar.top + 1, c.bar.left + 18, c.bar.top + 17};
  }
  return c;
}

// The right and bottom edges are outside, so neighbouring rectangles share no point and an empty
// rectangle contains none.
static bool In(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Tests regions in a fixed order and returns the first match: outside, client, frame, caption,
// menu, scroll bars. The early tests use screen coordinates; from p on they are relative to the
// window's top left corner.
int DefaultHitTest(Wnd* w, POINT screen) {
  RECT wr = ScreenRect(w);
  if (!In(wr, screen)) return HTNOWHERE;
  RECT cr = ScreenClient(w);
  if (In(cr, screen)) return HTCLIENT;
  POINT p{screen.x - wr.left, screen.y - wr.top};
  int width = wr.Width(), height = wr.Height();
  // With no client area, the whole of a minimised window can be dragged like a caption.
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  int f = FrameWidth(w->style, w->exStyle);
  if ((w->style & WS_THICKFRAME) && !(w->style & WS_MAXIMIZE)) {
    // Corners reach 16 pixels past the frame along each edge, so they are easier to catch than the
    // thin frame itself. With a frame of 4, the point (10, 2) is on the top edge and within 20 of
    // the left, which gives HTTOPLEFT.
    const int corner = 16 + f;
    bool left = p.x < f, right = p.x >= width - f, top = p.y < f, bottom = p.y >= height - f;
    if (left || right || top || bottom) {
      bool nearLeft = p.x < corner, nearRight = p.x >= width - corner;
      bool nearTop = p.y < corner, nearBottom = p.y >= height - corner;
      // Corners come before edges because a point in a corner also passes an edge test.
      if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
      if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
      if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
      if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
      if (left) return HTLEFT;
      if (right) return HTRIGHT;
      if (top) return HTTOP;
      return HTBOTTOM;
    }
  } else if (f > 0 && (p.x < f || p.y < f || p.x >= width - f || p.y >= height - f)) {
    // A frame that cannot be dragged, including that of a maximised window. A press on HTBORDER
    // starts no command in DefWindowProcA.
    return HTBORDER;
  }
  CaptionLayout c = GetCaptionLayout(w);
  if (c.present && In(c.bar, p)) {
    // The buttons and the icon lie inside the bar, so they are tried before the bar itself counts
    // as caption.
    if (In(c.close, p)) return HTCLOSE;
    if (In(c.max, p)) return HTMAXBUTTON;
    if (In(c.min, p)) return HTMINBUTTON;
    if (In(c.icon, p)) return HTSYSMENU;
    return HTCAPTION;
  }
  if (w->menu && IsTopLevel(w) && !(w->style & WS_CHILD)) {
    // The extra 1 restores the pixel the bar is short of: 4 + 18 + 1 = 23, the same top NcBorders
    // reaches before it adds the menu.
    int top = f + (c.present ? c.bar.bottom - c.bar.top + 1 : 0);
    if (p.y >= top && p.y < top + kMenuBar) return HTMENU;
  }
  int sb = ScrollHitTest(w, screen);
  if (sb != HTNOWHERE) return sb;
  return HTBORDER;
}

// The sizes the window allows: the defaults, then what it answers to
// WM_GETMINMAXINFO. Only a top-level window with a sizing frame (or an
// overlapped one) has a smallest size of its own; any other window is held
// only by what it answers. False when the window went away meanwhile.
static bool TrackingLimits(Wnd* w, MINMAXINFO& mmi) {
  State& s = S();
  // Without a backend a 1920 by 1080 desktop is assumed.
  RECT work = s.backend ? s.backend->WorkArea() : RECT{0, 0, 1920, 1080};
  mmi.ptMaxSize = {work.Width(), work.Height()};
  mmi.ptMaxPosition = {work.left, work.top};
  const bool framed = !(w->style & WS_CHILD) && ((w->style & WS_THICKFRAME) || !(w->style & WS_POPUP));
  mmi.ptMinTrackSize = {framed ? 112 : 0, framed ? 27 : 0};
  mmi.ptMaxTrackSize = {work.Width() + 8, work.Height() + 8};
  // The handle is kept because w may no longer exist once the message has been handled.
  HWND h = w->h;
  Send(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  // a maximum below the minimum gives way to it
  mmi.ptMinTrackSize = {std::min(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x),
                        std::min(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y)};
  // On false the caller must not touch w again.
  return W(h) != nullptr;
}

// Edits the proposed size in place before it is applied. Requests that keep the size, minimised or
// maximised windows, and pop-ups or children without a sizing frame pass through unchanged.
static void ClampToMinMax(Wnd* w, WINDOWPOS* wp) {
  if (wp->flags & SWP_NOSIZE) return;
  if (!((w->style & WS_THICKFRAME) || !(w->style & (WS_POPUP | WS_CHILD)))) return;
  if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) return;
  MINMAXINFO mmi;
  if (!TrackingLimits(w, mmi)) return;
  // std::clamp requires the low bound not to exceed the high one; TrackingLimits ensures this by
  // lowering the minimum to the maximum.
  wp->cx = std::clamp<int>(wp->cx, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
  wp->cy = std::clamp<int>(wp->cy, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
}

// Opposite edges and opposite corners stretch along the same line, so they share a cursor.
static HCURSOR CursorForHit(int hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return LoadCursorA(nullptr, IDC_SIZEWE);
    case HTTOP:
    case HTBOTTOM: return LoadCursorA(nullptr, IDC_SIZENS);
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return LoadCursorA(nullptr, IDC_SIZENWSE);
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return LoadCursorA(nullptr, IDC_SIZENESW);
    default: return LoadCursorA(nullptr, IDC_ARROW);
  }
}

// The modal loop of SC_MOVE and SC_SIZE: follows the mouse until the button is released.
void MoveSizeLoop(HWND h, UINT cmd, POINT start) {
  Wnd* w = W(h);
  if (!w || (w->style & WS_MAXIMIZE)) return;
  State& s = S();
  int hit = int(cmd & 0x0F);  // SC_SIZE + WMSZ_* edge; 0 with SC_SIZE from the keyboard
  // The low bits must be masked off first, since a press on the caption arrives as SC_MOVE +
  // HTCAPTION. In that case hit holds 2, which the moving branch ignores.
  bool moving = (cmd & 0xFFF0) == SC_MOVE;
  RECT orig = w->rect;
  // Sizing keeps within the tracking sizes the window gives, whatever its
  // style (a drop-down sized by its own grip has no sizing frame).
  MINMAXINFO limits;
  // Asked once, before the capture is taken, so one answer holds for the whole drag. A move never
  // reads limits, which then stay unset.
  if (!moving && !TrackingLimits(w, limits)) return;
  Send(h, WM_ENTERSIZEMOVE);
  SetCapture(h);
  MSG msg;
  bool done = false;
  struct Cleanup {  // an exception from a message handler still ends the loop
    HWND h;
    // Releases only a capture this window still holds, so after a normal end it finds nothing to
    // do.
    ~Cleanup() {
      if (S().capture == h) ReleaseCapture();
    }
  } cleanup{h};
  // Handlers run inside the loop and may destroy the window, hence the lookup on each pass.
  while (!done && W(h)) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A lost capture ends the drag, but only once the queue is empty, so messages already
      // waiting are still handled.
      if (s.capture != h) break;
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      // This loop took the quit message out of the queue, so it is posted again with its exit code
      // for the outer loop to see.
      PostQuitMessage(int(msg.wParam));
      break;
    }
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
      POINT p = msg.pt;
      // Each step is measured from the starting point and the original rectangle, not from the
      // previous step, so limits and changes made by handlers do not build up over the drag.
      int dx = p.x - start.x, dy = p.y - start.y;
      RECT r = orig;
      if (moving) {
        r = {orig.left + dx, orig.top + dy, orig.right + dx, orig.bottom + dy};
        // The handler may change r. Only its left and top count afterwards, because a move is
        // applied with SWP_NOSIZE.
        Send(h, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
      } else {
        // WMSZ_LEFT 1, RIGHT 2, TOP 3, TOPLEFT 4, TOPRIGHT 5, BOTTOM 6, BOTTOMLEFT 7, BOTTOMRIGHT 8
        if (hit == 1 || hit == 4 || hit == 7) r.left += dx;
        if (hit == 2 || hit == 5 || hit == 8) r.right += dx;
        if (hit == 3 || hit == 4 || hit == 5) r.top += dy;
        if (hit == 6 || hit == 7 || hit == 8) r.bottom += dy;
        // the dragged edges stop where the size reaches a limit
        const auto clampEdge = [](LONG& moved, LONG fixed, int sign, int lo, int hi) {
          // The sign makes the size positive for either side. Dragging a left edge to 450 with the
          // right fixed at 500 and a minimum of 112 gives -1 * (450 - 500) = 50, raised to 112, so
          // the edge stops at 500 - 112 = 388.
          moved = fixed + sign * std::clamp<int>(sign * (moved - fixed), lo, hi);
        };
        if (hit == 1 || hit == 4 || hit == 7)
          clampEdge(r.left, r.right, -1, limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x);
        if (hit == 2 || hit == 5 || hit == 8)
          clampEdge(r.right, r.left, 1, limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x);
        if (hit == 3 || hit == 4 || hit == 5)
          clampEdge(r.top, r.bottom, -1, limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y);
        if (hit == 6 || hit == 7 || hit == 8)
          clampEdge(r.bottom, r.top, 1, limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y);
        // The handler gets a rectangle already within the limits, and whatever it leaves in r is
        // what SetWindowPosImpl receives.
        Send(h, WM_SIZING, WPARAM(hit), reinterpret_cast<LPARAM>(&r));
      }
      if (!W(h)) break;
      SetWindowPosImpl(h, nullptr, r.left, r.top, r.Width(), r.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE | (moving ? SWP_NOSIZE : 0));
      // The release is applied as a last step too, so the window ends where the button came up.
      if (msg.message == WM_LBUTTONUP) done = true;
      continue;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      // Escape puts back the rectangle from before the drag, then leaves through the normal exit
      // below.
      SetWindowPosImpl(h, nullptr, orig.left, orig.top, orig.Width(), orig.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    // Other keys and mouse messages are dropped so that no window acts on them during the drag;
    // the rest, such as painting and timers, are dispatched as usual.
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (s.capture == h) ReleaseCapture();
  if (W(h)) Send(h, WM_EXITSIZEMOVE);
}

// Yields the edge numbers MoveSizeLoop reads from the low four bits of SC_SIZE. Zero means the hit
// is no sizing edge, and DefWindowProcA relies on that as its test.
static int HitToSizeEdge(int hit) {
  switch (hit) {
    case HTLEFT: return 1;
    case HTRIGHT: return 2;
    case HTTOP: return 3;
    case HTTOPLEFT: return 4;
    case HTTOPRIGHT: return 5;
    case HTBOTTOM: return 6;
    case HTBOTTOMLEFT: return 7;
    case HTBOTTOMRIGHT: return 8;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// window icons (WM_SETICON / WM_GETICON) and the picture the desktop shows

namespace {

struct WindowIcons {
  HICON big = nullptr, small = nullptr;
};
// The map is never deleted, so it stays usable while static objects are destroyed at exit.
std::unordered_map<HWND, WindowIcons>& Icons() {
  static auto* m = new std::unordered_map<HWND, WindowIcons>();
  return *m;
}

// The icon drawn over black and over white: equal pixels are opaque, black/white
// pairs are holes, anything between is partly transparent.
bool IconToPixels(HICON icon, std::vector<std::uint32_t>& out, int* width, int* height) {
  ICONINFO ii;
  if (!icon || !GetIconInfo(icon, &ii)) return false;
  BITMAP bm;
  int w = 0, h = 0;
  if (ii.hbmColor && GetObjectA(ii.hbmColor, sizeof bm, &bm)) {
    w = bm.bmWidth;
    h = bm.bmHeight;
  } else if (ii.hbmMask && GetObjectA(ii.hbmMask, sizeof bm, &bm)) {
    w = bm.bmWidth;
    h = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;  // a monochrome icon stacks AND over XOR
  }
  // GetIconInfo hands its caller new bitmaps, which must be deleted whether or not their size
  // could be read.
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  // On this and the earlier failure the output arguments are left untouched.
  if (w <= 0 || h <= 0 || w > 1024 || h > 1024) return false;
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = w;
  // A negative height puts the top row first in memory.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biBitCount = 32;
  void* bits[2] = {nullptr, nullptr};
  HBITMAP dib[2];
  HDC mem = CreateCompatibleDC(nullptr);
  for (int k = 0; k < 2; ++k) {
    dib[k] = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits[k], nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib[k]);
    RECT r{0, 0, w, h};
    FillRect(mem, &r, static_cast<HBRUSH>(GetStockObject(k ? WHITE_BRUSH : BLACK_BRUSH)));
    DrawIconEx(mem, 0, 0, icon, w, h, 0, nullptr, DI_NORMAL);
    // The bitmap is taken out of the DC here because GDI does not delete one that is still
    // selected.
    SelectObject(mem, old);
  }
  DeleteDC(mem);
  out.assign(std::size_t(w) * h, 0);
  auto* onBlack = static_cast<const std::uint32_t*>(bits[0]);
  auto* onWhite = static_cast<const std::uint32_t*>(bits[1]);
  for (std::size_t i = 0; i < out.size(); ++i) {
    std::uint32_t b = onBlack[i], wh = onWhite[i];
    int spread = 0;
    // The widest gap between the white and black renderings gives the transparency: 0 for an
    // opaque pixel, 255 for a hole.
    for (int sh = 0; sh < 24; sh += 8) spread = std::max(spread, int((wh >> sh) & 0xFF) - int((b >> sh) & 0xFF));
    unsigned a = unsigned(255 - std::clamp(spread, 0, 255));
    std::uint32_t px = a << 24;
    // Over black a colour appears multiplied by its alpha, so it is divided out again, with a / 2
    // for rounding. Black 64 and white 191 give a spread of 127, alpha 128 and colour (64 * 255 +
    // 64) / 128 = 128. Alpha 0 would divide by zero, so the pixel stays empty.
    if (a)
      for (int sh = 0; sh < 24; sh += 8) px |= std::min(255u, (((b >> sh) & 0xFF) * 255 + a / 2) / a) << sh;
    out[i] = px;
  }
  // The pixel memory belongs to these bitmaps, so they can go only after the loop has read it.
  DeleteObject(dib[0]);
  DeleteObject(dib[1]);
  *width = w;
  *height = h;
  return true;
}
}  // namespace

// Gives the desktop the top-level window's picture: its big icon, else its small
// one, else its class's; none leaves the desktop's own.
void BackendIcon(Wnd* w) {
  if (!w || !S().backend || !IsTopLevel(w)) return;
  HICON icon = nullptr;
  auto it = Icons().find(w->h);
  if (it != Icons().end()) icon = it->second.big ? it->second.big : it->second.small;
  if (!icon && w->cls) icon = w->cls->icon ? w->cls->icon : w->cls->iconSm;
  std::vector<std::uint32_t> store;
  BackendImage img;
  int iw = 0, ih = 0;
  // A null or unreadable icon leaves img as constructed, and that is still passed on so that an
  // earlier picture can be replaced.
  if (IconToPixels(icon, store, &iw, &ih)) {
    // img only borrows the memory of store, which is gone when this function returns.
    img.pixels = store.data();
    img.width = img.stride = iw;
    img.height = ih;
  }
  S().backend->WindowIcon(reinterpret_cast<BackendWindowId>(w->h), img);
}

// Without this, a later window given the same handle value would inherit the entry. The icons
// themselves are not destroyed.
void ForgetWindowIcons(HWND h) { Icons().erase(h); }

}  // namespace pvwin

using namespace pvwin;

// A handle with no window behind it answers 0 to every message.
LRESULT DefWindowProcA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Wnd* w = W(h);
  if (!w) return 0;
  State& s = S();
  switch (msg) {
    case WM_NCCREATE: {
      if (w->style & (WS_HSCROLL | WS_VSCROLL)) {
        w->hs = ScrollBarState();
        w->vs = ScrollBarState();
      }
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      // wParam says what lParam points to: a parameter block whose first rectangle counts, or a
      // bare rectangle. Either one holds the window rectangle on entry and the client rectangle on
      // return.
      RECT* r = wp ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0] : reinterpret_cast<RECT*>(lp);
      if (r) DefaultNcCalcSize(w, r);
      return 0;
    }
    case WM_NCHITTEST: return DefaultHitTest(w, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    case WM_NCPAINT:
      DefNcPaint(h, reinterpret_cast<HRGN>(wp));
      return 0;
    case WM_NCACTIVATE:
      w->ncActive = wp != FALSE;
      DefNcActivateRedraw(h);
      // TRUE lets the change of activation go ahead.
      return TRUE;
    case WM_ERASEBKGND:
      return DefEraseBackground(h, reinterpret_cast<HDC>(wp));
    case WM_PAINT:
      DefPaint(h);
      return 0;
    case WM_PRINT:
      DefPrint(h, reinterpret_cast<HDC>(wp), UINT(lp));
      return 0;
    case WM_SETTEXT: {
      const char* t = reinterpret_cast<const char*>(lp);
      w->text = t ? t : "";
      if (IsTopLevel(w)) BackendTitle(w);
      // a child with a caption (an MDI child) draws its own title bar too
      if ((w->style & WS_CAPTION) == WS_CAPTION) DefNcActivateRedraw(h);
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buf = reinterpret_cast<char*>(lp);
      int max = int(wp);
      if (!buf || max <= 0) return 0;
      std::size_t n = std::min(w->text.size(), std::size_t(max - 1));
      // never cut a double-byte character in half
      std::size_t i = 0;
      // wParam counts the terminator, so n is one less. With room for 3 bytes and a text of one
      // single-byte and one double-byte character, n is 2: the first character fits, the second
      // would reach 3, and only one byte is copied.
      while (i < n) {
        std::size_t len = IsLeadByte(BYTE(w->text[i])) && i + 1 < w->text.size() ? 2 : 1;
        if (i + len > n) break;
        i += len;
      }
      std::memcpy(buf, w->text.data(), i);
      buf[i] = 0;
      return LRESULT(i);
    }
    case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
    case WM_CLOSE:
      DestroyWindow(h);
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    case WM_SYSCOMMAND: {
      // The low four bits carry a hit code or sizing edge. They are masked for the switch, while
      // the full value goes on to the move, size and menu code.
      UINT cmd = UINT(wp) & 0xFFF0;
      // A nonzero answer from a CBT hook cancels the command.
      if (HooksInstalled(WH_CBT) && CallHooks(WH_CBT, HCBT_SYSCOMMAND, wp, lp)) return 0;
      switch (cmd) {
        case SC_CLOSE: Send(h, WM_CLOSE); return 0;
        case SC_MINIMIZE: ShowWindow(h, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(h, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(h, SW_RESTORE); return 0;
        case SC_MOVE:
        case SC_SIZE: MoveSizeLoop(h, UINT(wp), {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}); return 0;
        case SC_KEYMENU:
        case SC_MOUSEMENU: TrackMenuBar(h, UINT(wp), lp); return 0;
      }
      return 0;
    }
    case WM_NCLBUTTONDOWN: {
      int hit = int(wp);
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // Presses are sent back to the window as WM_SYSCOMMAND instead of being acted on here, so
      // its own procedure can step in first.
      if (hit == HTCAPTION) {
        Send(h, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lp);
      } else if (hit == HTMENU) {
        Send(h, WM_SYSCOMMAND, SC_MOUSEMENU + HTMENU, lp);
      } else if (int edge = HitToSizeEdge(hit)) {
        Send(h, WM_SYSCOMMAND, SC_SIZE + edge, lp);
      } else if (hit == HTVSCROLL || hit == HTHSCROLL) {
        ScrollTrackClick(w, hit, pt);
      } else if (hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON) {
        UINT cmd = hit == HTCLOSE ? SC_CLOSE : hit == HTMINBUTTON ? SC_MINIMIZE
                   : (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE;
        if (hit == HTCLOSE && w->cls && (w->cls->style & CS_NOCLOSE)) return 0;
        Send(h, WM_SYSCOMMAND, cmd, lp);
      }
      return 0;
    }
    // The second of two quick presses arrives as a double click, so on a scroll bar it is treated
    // as another plain press.
    case WM_NCLBUTTONDBLCLK:
      if (wp == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
        Send(h, WM_SYSCOMMAND, (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE, lp);
      else if (wp == HTSYSMENU && (w->style & WS_SYSMENU))
        Send(h, WM_SYSCOMMAND, SC_CLOSE, lp);
      else if (wp == HTVSCROLL || wp == HTHSCROLL)
        ScrollTrackClick(w, int(wp), {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_NCRBUTTONUP:
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // The client version of the message carries client coordinates, the non-client one screen
      // coordinates; WM_CONTEXTMENU needs the latter.
      if (msg == WM_RBUTTONUP) ClientToScreen(h, &p);
      Send(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_CONTEXTMENU:
    case WM_HELP:
    case WM_MOUSEWHEEL:
      // Each parent that also leaves the message to this procedure passes it further up, until a
      // window that is no child is reached.
      if ((w->style & WS_CHILD) && w->parent) return Send(w->parent->h, msg, wp, lp);
      return 0;
    case WM_MOUSEACTIVATE: {
      if ((w->style & WS_CHILD) && w->parent) {
        // The parent is asked first and any nonzero answer from it stands.
        LRESULT r = Send(w->parent->h, WM_MOUSEACTIVATE, wp, lp);
        if (r) return r;
      }
      Wnd* top = TopLevelOf(W(h));
      if (top && (top->exStyle & WS_EX_NOACTIVATE)) return MA_NOACTIVATE;
      return MA_ACTIVATE;
    }
    case WM_ACTIVATE:
      // The high word is set for a minimised window, which takes no focus.
      if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp)) {
        Wnd* last = W(w->lastFocus);
        // Focus goes back to the window that had it only if that is still a visible, enabled
        // descendant; otherwise the window takes it itself.
        if (last && last != w && IsDescendant(w, last) && IsReallyVisible(last) && !(last->style & WS_DISABLED))
          SetFocus(last->h);
        else
          SetFocus(h);
      }
      return 0;
    case WM_SETCURSOR: {
      if ((w->style & WS_CHILD) && w->parent) {
        if (Send(w->parent->h, WM_SETCURSOR, wp, lp)) return TRUE;
        if (!(w = W(h))) return FALSE;
      }
      // Hit codes can be negative: HTERROR is -2 and arrives as 0xFFFE, which would not match
      // without the cast to SHORT.
      int hit = SHORT(LOWORD(lp));
      UINT mouseMsg = HIWORD(lp);
      if (hit == HTERROR) {
        if (mouseMsg == WM_LBUTTONDOWN || mouseMsg == WM_RBUTTONDOWN || mouseMsg == WM_MBUTTONDOWN) MessageBeep(0);
        return FALSE;
      }
      if (hit == HTCLIENT) {
        if (w->cls && w->cls->cursor) {
          SetCursor(w->cls->cursor);
          return TRUE;
        }
        return FALSE;
      }
      SetCursor(CursorForHit(hit));
      return TRUE;
    }
    case WM_WINDOWPOSCHANGING:
      ClampToMinMax(w, reinterpret_cast<WINDOWPOS*>(lp));
      return 0;
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      // WM_MOVE and WM_SIZE come from here, so a procedure that keeps WM_WINDOWPOSCHANGED to
      // itself does not get them from this code.
      if (!(pos->flags & SWP_NOCLIENTMOVE)) {
        Send(h, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
        if (!(w = W(h))) return 0;
      }
      // A change of state sends WM_SIZE even when the client size is the same, because its type
      // has changed.
      if (!(pos->flags & SWP_NOCLIENTSIZE) || (pos->flags & SWP_STATECHANGED)) {
        UINT type = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
        w->needSizeMove = false;
        Send(h, WM_SIZE, type, MAKELPARAM(w->client.Width(), w->client.Height()));
      }
      return 0;
    }
    case WM_SYSKEYDOWN:
      // Shift+F10 asks for the focused window's context menu (position -1, -1)
      // instead of the menu bar.
      if (wp == VK_F10 && !(lp & (LPARAM(1) << 29)) && (GetKeyState(VK_SHIFT) & 0x8000)) {
        // Cleared so that releasing F10 does not open the menu bar as well.
        s.lastKeyDown = 0;
        Send(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), LPARAM(-1));
        return 0;
      }
      // Bit 29 is set while Alt is down. The command goes to the top-level window, even when a
      // child has the focus.
      if (wp == VK_F4 && (lp & (LPARAM(1) << 29))) {
        Wnd* top = TopLevelOf(w);
        if (top) Send(top->h, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSKEYUP:
    case WM_KEYUP:
      // the menu key asks for the context menu when it is released
      if (msg == WM_KEYUP && wp == VK_APPS) {
        Send(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), LPARAM(-1));
        return 0;
      }
      // Alt or F10 pressed and released alone asks for the menu
      if ((wp == VK_MENU || wp == VK_F10) && s.lastKeyDown == wp) {
        s.lastKeyDown = 0;
        if (Wnd* top = TopLevelOf(w)) Send(top->h, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR:
      if (Wnd* top = TopLevelOf(w)) Send(top->h, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wp));
      return 0;
    case WM_CANCELMODE:
      if (s.capture == h) ReleaseCapture();
      return 0;
    case WM_SETREDRAW:
      w->redrawOff = !wp;
      return 0;
    case WM_IME_STARTCOMPOSITION: return 0;
    case WM_IME_ENDCOMPOSITION:
      ImeEndComposition(h);
      return 0;
    case WM_IME_COMPOSITION:
      // the text being composed shows in the composition window; a result
      // (or a cancelled composition) takes it away
      if (lp & GCS_COMPSTR) ImeShowComposition(h);
      else ImeEndComposition(h);
      if (lp & GCS_RESULTSTR) {
        // The text is copied because handlers run between its characters.
        std::string text = ImeResultString();
        for (std::size_t i = 0; i < text.size();) {
          WPARAM ch;
          // A lead byte and its follower go out as one value with the lead byte on top: 0xC4 and
          // 0xE3 become 0xC4E3.
          if (IsLeadByte(BYTE(text[i])) && i + 1 < text.size()) {
            ch = WPARAM((BYTE(text[i]) << 8) | BYTE(text[i + 1]));
            i += 2;
          } else {
            ch = BYTE(text[i]);
            i += 1;
          }
          Send(h, WM_IME_CHAR, ch, 1);
          if (!W(h)) break;
        }
      }
      return 0;
    case WM_IME_CHAR:
      // The reverse of that packing: 0xC4E3 is posted as two WM_CHAR messages, 0xC4 and then 0xE3.
      if (wp > 0xFF) {
        PostMessageA(h, WM_CHAR, (wp >> 8) & 0xFF, lp);
        PostMessageA(h, WM_CHAR, wp & 0xFF, lp);
      } else {
        PostMessageA(h, WM_CHAR, wp, lp);
      }
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wp);
      bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
      SetTextColor(dc, GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
      // The text background has the same colour as the returned brush for all but the scroll bar,
      // so text blends into its control.
      SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(msg == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR
                                                        : window ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case WM_VKEYTOITEM:
    // -1 tells the list box to carry out its usual action for the key.
    case WM_CHARTOITEM: return -1;
    case WM_DROPFILES: return 0;
    case WM_SHOWWINDOW:
      // pop-ups follow their owner's minimising and restoring
      if (lp == SW_PARENTCLOSING && (w->style & WS_VISIBLE) && IsTopLevel(w)) {
        w->hiddenByOwner = true;
        SetWindowPosImpl(h, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      } else if (lp == SW_PARENTOPENING && w->hiddenByOwner) {
        w->hiddenByOwner = false;
        SetWindowPosImpl(h, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    case WM_SETICON: {
      // returns the icon it replaces; the window does not own its icons
      if (wp != ICON_BIG && wp != ICON_SMALL) return 0;
      WindowIcons& icons = Icons()[h];
      HICON& slot = wp == ICON_BIG ? icons.big : icons.small;
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lp);
      // The slot is already updated, as BackendIcon reads the map again.
      if (old != slot) BackendIcon(w);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: {
      auto it = Icons().find(h);
      if (it == Icons().end()) return 0;
      if (wp == ICON_BIG) return reinterpret_cast<LRESULT>(it->second.big);
      if (wp == ICON_SMALL) return reinterpret_cast<LRESULT>(it->second.small);
      // Only ICON_SMALL2 falls back to the big icon.
      if (wp == ICON_SMALL2) return reinterpret_cast<LRESULT>(it->second.small ? it->second.small : it->second.big);
      return 0;
    }
    case WM_NOTIFYFORMAT: return 1;  // NFR_ANSI
    default: return 0;
  }
}

// The reverse of the border step in DefaultNcCalcSize; scroll bars are not allowed for. A client
// area of 300 by 200 with an overlapped sizing frame and no menu becomes {-4, -23, 304, 204}.
BOOL AdjustWindowRectEx(RECT* r, DWORD style, BOOL menu, DWORD exStyle) {
  if (!r) return FALSE;
  if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION;  // overlapped windows always have one
  RECT b = NcBorders(style, exStyle, menu != FALSE, !(style & WS_CHILD));
  r->left -= b.left;
  r->top -= b.top;
  r->right += b.right;
  r->bottom += b.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(RECT* r, DWORD style, BOOL menu) { return AdjustWindowRectEx(r, style, menu, 0); }
