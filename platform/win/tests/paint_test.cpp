// Painting: update regions, erasing, clipping of children, scrolling, the
// desktop overlay and screenshots.
#include <cstdio>
#include <fstream>
#include <iterator>
#include "platform/gdi/pictures.h"
#include "platform/win/tests/wintest.h"
#include "platform/rtl/tests/rtltest.h"

namespace {

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

// The colour (0xRRGGBB) a window's finished image shows at a client point.
std::uint32_t ClientPixel(HWND h, int x, int y) {
  RECT wr;
  GetWindowRect(h, &wr);
  POINT p{x, y};
  ClientToScreen(h, &p);
  PvWindowImage img = PvCaptureWindow(h);
  int ix = p.x - wr.left, iy = p.y - wr.top;
  if (ix < 0 || iy < 0 || ix >= img.width || iy >= img.height) return 0xDEADBEEF;
  return img.pixels[std::size_t(iy) * img.width + ix] & 0xFFFFFF;
}

void Fill(HDC dc, RECT r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// Windows whose WM_PAINT fills the client area with their colour (by window).
std::map<HWND, COLORREF>& Colors() {
  static std::map<HWND, COLORREF> m;
  return m;
}

bool PaintColors(HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
  if (m != WM_PAINT || !Colors().count(h)) return false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT cr;
  GetClientRect(h, &cr);
  Fill(dc, cr, Colors()[h]);
  EndPaint(h, &ps);
  *r = 0;
  return true;
}

std::vector<RECT> RegionRects(HRGN rgn) {
  DWORD size = GetRegionData(rgn, 0, nullptr);
  std::vector<char> buf(size);
  GetRegionData(rgn, size, buf.data());
  auto* hdr = reinterpret_cast<RGNDATAHEADER*>(buf.data());
  std::vector<RECT> r(hdr->nCount);
  std::memcpy(r.data(), buf.data() + hdr->dwSize, hdr->nCount * sizeof(RECT));
  return r;
}

}  // namespace

class PaintTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    Colors().clear();
  }
};

TEST_F(PaintTest, UpdateRegionsGrowShrinkAndProduceOnePaint) {
  HWND h = Top(0, 0, 300, 200, WS_POPUP | WS_VISIBLE);
  Pump();
  RECT r;
  EXPECT_FALSE(GetUpdateRect(h, &r, FALSE));
  RECT a{10, 10, 30, 30}, b{50, 10, 70, 30};
  InvalidateRect(h, &a, FALSE);
  InvalidateRect(h, &b, TRUE);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(h, rgn, FALSE), COMPLEXREGION);
  HRGN want = CreateRectRgn(10, 10, 30, 30);
  HRGN other = CreateRectRgn(50, 10, 70, 30);
  CombineRgn(want, want, other, RGN_OR);
  EXPECT_TRUE(EqualRgn(rgn, want));
  RECT v{50, 10, 70, 30};
  ValidateRect(h, &v);
  GetUpdateRect(h, &r, FALSE);
  EXPECT_EQ(r, a);
  // the area outside the client area is never part of it
  RECT big{-50, -50, 1000, 20};
  InvalidateRect(h, &big, FALSE);
  GetUpdateRect(h, &r, FALSE);
  EXPECT_EQ(r, (RECT{0, 0, 300, 30}));
  static RECT paintRect;
  static BOOL erase;
  R().handler = [](HWND w, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    BeginPaint(w, &ps);
    paintRect = ps.rcPaint;
    erase = ps.fErase;
    EndPaint(w, &ps);
    return true;
  };
  Clear();
  Pump();
  EXPECT_EQ(R().Count(h, WM_PAINT), 1);
  EXPECT_EQ(R().Count(h, WM_ERASEBKGND), 1);
  EXPECT_EQ(paintRect, (RECT{0, 0, 300, 30}));
  EXPECT_FALSE(erase);  // the class brush erased it
  EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
  Clear();
  Pump();
  EXPECT_EQ(R().Count(h, WM_PAINT), 0);
  DeleteObject(rgn);
  DeleteObject(want);
  DeleteObject(other);
}

TEST_F(PaintTest, EraseFillsOnlyTheInvalidAreaWithTheClassBrush) {
  HWND h = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  Pump();
  HDC dc = GetDC(h);
  Fill(dc, {0, 0, 100, 100}, RGB(255, 0, 0));
  ReleaseDC(h, dc);
  RECT a{10, 10, 20, 20};
  InvalidateRect(h, &a, TRUE);
  RECT b{40, 40, 50, 50};
  InvalidateRect(h, &b, FALSE);  // no erase asked: the union is still erased, once
  Pump();
  EXPECT_EQ(ClientPixel(h, 15, 15), kWhite);
  EXPECT_EQ(ClientPixel(h, 45, 45), kWhite);
  EXPECT_EQ(ClientPixel(h, 5, 5), kRed);
  EXPECT_EQ(ClientPixel(h, 30, 30), kRed);
}

TEST_F(PaintTest, ClippingChildrenKeepsTheParentOffThem) {
  for (bool clip : {false, true}) {
    SCOPED_TRACE(clip);
    PvResetWindowManager();
    HWND p = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE | (clip ? WS_CLIPCHILDREN : 0));
    HWND c = Child(p, 50, 50, 40, 40);
    Colors()[p] = RGB(255, 0, 0);
    Colors()[c] = RGB(0, 0, 255);
    R().handler = PaintColors;
    Pump();
    EXPECT_EQ(ClientPixel(p, 10, 10), kRed);
    EXPECT_EQ(ClientPixel(p, 60, 60), kBlue);
    Clear();
    InvalidateRect(p, nullptr, TRUE);
    Pump();
    // without the style the child is invalidated with its parent and repaints over it
    EXPECT_EQ(R().Count(c, WM_PAINT), clip ? 0 : 1);
    EXPECT_EQ(ClientPixel(p, 60, 60), kBlue);
    // the parent's DC never reaches into a clipped child
    HDC dc = GetDC(p);
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(RectVisible(dc, &(const RECT&)RECT{60, 60, 61, 61}) != FALSE, !clip);
    ReleaseDC(p, dc);
    R().handler = nullptr;
  }
}

// A child shows only inside its parent's client area: where it reaches past
// the client edge, a parent that clips its children still draws its frame
// through a window DC (as a toolbar draws its own edges), and the child's part
// inside the client area stays the child's.
TEST_F(PaintTest, AChildPastTheClientEdgeHidesNoneOfTheParentsFrame) {
  HWND p = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_THICKFRAME);
  RECT client;
  GetClientRect(p, &client);
  POINT corner{0, 0};
  ClientToScreen(p, &corner);
  const int frameTop = corner.y + client.bottom;  // the first row of the bottom frame on the screen
  ASSERT_GT(200 - frameTop, 1) << "a frame at least two rows high";
  // the child's lower part lies over the bottom frame
  HWND c = Child(p, 20, client.bottom - 10, 40, 30);
  Colors()[c] = RGB(0, 0, 255);
  R().handler = [](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r) {
    if (m != WM_NCPAINT || Colors().count(h)) return PaintColors(h, m, w, l, r);
    HDC dc = GetWindowDC(h);
    RECT wr;
    GetWindowRect(h, &wr);
    Fill(dc, RECT{0, 0, wr.right - wr.left, wr.bottom - wr.top}, RGB(255, 0, 0));
    ReleaseDC(h, dc);
    *r = 0;
    return true;
  };
  Pump();
  RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
  Pump();
  auto shown = [&](int x, int y) { return hb->ScreenPixel(x, y) & 0xFFFFFF; };
  const int x = corner.x + 30;
  EXPECT_EQ(shown(x, frameTop), kRed) << "the frame under the child";
  EXPECT_EQ(shown(x, frameTop + 1), kRed);
  EXPECT_EQ(shown(x - 20, frameTop), kRed) << "the frame beside it";
  EXPECT_EQ(shown(x, frameTop - 1), kBlue) << "the child inside the client area";
  R().handler = nullptr;
  DestroyWindow(p);
}

TEST_F(PaintTest, SiblingsClipByStyleAndParentsPaintBeforeChildren) {
  HWND p = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
  // A new child goes below its older siblings, so the first one created is on top.
  HWND above = Child(p, 40, 40, 60, 60, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  HWND below = Child(p, 10, 10, 60, 60, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  ASSERT_EQ(GetTopWindow(p), above);
  ASSERT_EQ(GetWindow(above, GW_HWNDNEXT), below);
  Colors()[p] = RGB(255, 0, 0);
  Colors()[below] = RGB(0, 255, 0);
  Colors()[above] = RGB(0, 0, 255);
  R().handler = PaintColors;
  Clear();
  Pump();
  std::vector<HWND> order;
  for (const Rec& r : R().log)
    if (r.msg == WM_PAINT) order.push_back(r.hwnd);
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), p);
  EXPECT_EQ(ClientPixel(p, 50, 50), kBlue);  // overlap: the upper sibling wins
  EXPECT_EQ(ClientPixel(p, 20, 20), kGreen);
  // repainting the lower sibling alone does not draw over the upper one
  InvalidateRect(below, nullptr, TRUE);
  Pump();
  EXPECT_EQ(ClientPixel(p, 50, 50), kBlue);
  // raising it shows it over the other
  SetWindowPos(below, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Pump();
  EXPECT_EQ(ClientPixel(p, 50, 50), kGreen);
  EXPECT_EQ(ClientPixel(p, 90, 90), kBlue);
  // moving a child uncovers its parent
  MoveWindow(below, 120, 120, 60, 60, TRUE);
  Pump();
  EXPECT_EQ(ClientPixel(p, 20, 20), kRed);
  EXPECT_EQ(ClientPixel(p, 50, 50), kBlue);
  EXPECT_EQ(ClientPixel(p, 130, 130), kGreen);
}

TEST_F(PaintTest, AChildThatMovesOrShrinksAwayUncoversTheFramesBelowIt) {
  // the lower sibling has a border; the upper one covers its left part, then
  // goes away by each of the ways a window leaves a place
  struct Case {
    const char* how;
    void (*leave)(HWND);
  } cases[] = {{"shrinks", [](HWND h) { SetWindowPos(h, nullptr, 0, 0, 1, 100, SWP_NOMOVE | SWP_NOZORDER); }},
               {"moves", [](HWND h) { MoveWindow(h, 150, 0, 40, 100, TRUE); }},
               {"hides", [](HWND h) { ShowWindow(h, SW_HIDE); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    HWND p = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
    HWND above = Child(p, 0, 0, 40, 100, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    HWND below = Child(p, 20, 20, 100, 60, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER);
    Colors()[p] = RGB(255, 0, 0);
    Colors()[below] = RGB(0, 255, 0);
    Colors()[above] = RGB(0, 0, 255);
    R().handler = PaintColors;
    Pump();
    const std::uint32_t border = ClientPixel(p, 20 + 99, 50);  // the border's right side, never covered
    ASSERT_NE(border, kGreen);
    ASSERT_EQ(ClientPixel(p, 20, 50), kBlue);
    c.leave(above);
    Pump();
    EXPECT_EQ(ClientPixel(p, 20, 50), border) << "the left side of the border";
    EXPECT_EQ(ClientPixel(p, 30, 20), border) << "the top side of the border";
    EXPECT_EQ(ClientPixel(p, 30, 50), kGreen);
    DestroyWindow(p);
  }
}

TEST_F(PaintTest, AFrameInvalidatedAroundAnEmptyClientAreaIsPainted) {
  // a bordered child shrinks to its frame alone (no client rows): its frame,
  // invalidated however, must be drawn at the new size though no WM_PAINT
  // region of its client area waits
  struct Case {
    const char* how;
    void (*act)(HWND);
  } cases[] = {
      {"shrunk", [](HWND c) { SetWindowPos(c, nullptr, 0, 0, 100, 2, SWP_NOMOVE | SWP_NOZORDER); }},
      {"shrunk with redraw off, then redrawn with its frame",
       [](HWND c) {
         SendMessageA(c, WM_SETREDRAW, FALSE, 0);
         SetWindowPos(c, nullptr, 0, 0, 100, 2, SWP_NOMOVE | SWP_NOZORDER);
         SendMessageA(c, WM_SETREDRAW, TRUE, 0);
         RedrawWindow(c, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
       }},
      {"its frame alone invalidated after a shrink that drew nothing",
       [](HWND c) {
         SendMessageA(c, WM_SETREDRAW, FALSE, 0);
         SetWindowPos(c, nullptr, 0, 0, 100, 2, SWP_NOMOVE | SWP_NOZORDER);
         SendMessageA(c, WM_SETREDRAW, TRUE, 0);
         PvProcessMessages();
         RedrawWindow(c, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
       }},
  };
  const COLORREF f = GetSysColor(COLOR_WINDOWFRAME);
  const std::uint32_t frame = std::uint32_t(GetRValue(f)) << 16 | GetGValue(f) << 8 | GetBValue(f);
  ASSERT_NE(frame, kGreen);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.how);
    HWND p = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
    HWND c = Child(p, 20, 20, 100, 60, WS_CHILD | WS_VISIBLE | WS_BORDER);
    Colors()[p] = RGB(255, 0, 0);
    Colors()[c] = RGB(0, 255, 0);
    R().handler = PaintColors;
    Pump();
    // what the screen shows (a capture would paint what waits first)
    auto shown = [&](int x, int y) { return hb->ScreenPixel(x, y) & 0xFFFFFF; };
    ASSERT_EQ(shown(70, 21), kGreen);
    k.act(c);
    Pump();
    EXPECT_EQ(shown(70, 20), frame) << "the top side";
    EXPECT_EQ(shown(70, 21), frame) << "the bottom side";
    EXPECT_EQ(shown(70, 22), kRed) << "under it the parent";
    DestroyWindow(p);
  }
}

TEST_F(PaintTest, AParentThatDoesNotClipItsChildrenRepaintsTheirFramesWithThem) {
  // the parent paints over the bordered child's frame; the child, invalidated
  // with it, draws its frame again where the invalidated area covers it
  const struct {
    const char* how;
    bool whole;
    RECT area;  // the parent's invalidated rectangle
    bool frameDrawn;
  } cases[] = {
      {"the whole parent", true, {}, true},
      {"across the child's left side", false, {10, 30, 30, 60}, true},
      {"inside the child's client area", false, {40, 30, 80, 60}, false},
  };
  const COLORREF f = GetSysColor(COLOR_WINDOWFRAME);
  const std::uint32_t frame = std::uint32_t(GetRValue(f)) << 16 | GetGValue(f) << 8 | GetBValue(f);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.how);
    HWND p = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
    HWND c = Child(p, 20, 20, 100, 60, WS_CHILD | WS_VISIBLE | WS_BORDER);
    Colors()[p] = RGB(255, 0, 0);
    Colors()[c] = RGB(0, 255, 0);
    R().handler = PaintColors;
    Pump();
    auto shown = [&](int x, int y) { return hb->ScreenPixel(x, y) & 0xFFFFFF; };
    ASSERT_EQ(shown(20, 50), frame);
    Clear();
    InvalidateRect(p, k.whole ? nullptr : &k.area, TRUE);
    Pump();
    EXPECT_EQ(R().Count(c, WM_NCPAINT), k.frameDrawn ? 1 : 0);
    EXPECT_EQ(shown(20, 50), frame) << "the left side";
    EXPECT_EQ(shown(50, 50), kGreen);
    R().handler = nullptr;
    DestroyWindow(p);
  }
}

TEST_F(PaintTest, ScrollWindowExMovesPixelsAndReportsTheUncoveredPart) {
  HWND h = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND c = Child(h, 10, 60, 10, 10);
  Pump();
  HDC dc = GetDC(h);
  Fill(dc, {0, 0, 100, 50}, RGB(255, 0, 0));
  Fill(dc, {0, 50, 100, 100}, RGB(0, 0, 255));
  ReleaseDC(h, dc);
  RECT pending{0, 80, 10, 90};
  ValidateRect(h, nullptr);
  InvalidateRect(h, &pending, FALSE);
  HRGN upd = CreateRectRgn(0, 0, 0, 0);
  RECT updRect;
  int type = ScrollWindowEx(h, 0, -20, nullptr, nullptr, upd, &updRect, SW_INVALIDATE | SW_SCROLLCHILDREN);
  EXPECT_EQ(type, SIMPLEREGION);
  EXPECT_EQ(updRect, (RECT{0, 80, 100, 100}));
  // the child moved with the content
  RECT cr;
  GetWindowRect(c, &cr);
  POINT o{0, 0};
  ClientToScreen(h, &o);
  EXPECT_EQ(cr.top - o.y, 40);
  // the pending update moved too, and the uncovered strip joined it
  HRGN now = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(h, now, FALSE);
  HRGN want = CreateRectRgn(0, 60, 10, 70);
  HRGN strip = CreateRectRgn(0, 80, 100, 100);
  CombineRgn(want, want, strip, RGN_OR);
  EXPECT_TRUE(EqualRgn(now, want)) << RegionRects(now).size();
  ValidateRect(h, nullptr);
  // pixels: the boundary between red and blue moved up by 20
  EXPECT_EQ(ClientPixel(h, 50, 29), kRed);
  EXPECT_EQ(ClientPixel(h, 50, 30), kBlue);
  EXPECT_EQ(ClientPixel(h, 50, 70), kBlue);
  // nothing to scroll: an empty region
  EXPECT_EQ(ScrollWindowEx(h, 0, 0, nullptr, nullptr, upd, nullptr, 0), NULLREGION);
  for (HRGN r : {upd, now, want, strip}) DeleteObject(r);
}

TEST_F(PaintTest, ScrollingWithinARectangleLeavesTheRestAlone) {
  HWND h = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  Pump();
  HDC dc = GetDC(h);
  Fill(dc, {0, 0, 100, 100}, RGB(0, 255, 0));
  Fill(dc, {20, 20, 30, 30}, RGB(255, 0, 0));
  ReleaseDC(h, dc);
  RECT area{0, 0, 50, 50};
  RECT upd;
  ScrollWindowEx(h, 10, 0, &area, &area, nullptr, &upd, 0);
  EXPECT_EQ(upd, (RECT{0, 0, 10, 50}));
  EXPECT_EQ(ClientPixel(h, 35, 25), kRed);
  EXPECT_EQ(ClientPixel(h, 25, 25), kGreen);  // the moved square's old left part
  EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));  // no SW_INVALIDATE
}

// A shown caret is no part of the pixels a scroll moves: it is hidden while
// they move and shown again, where the content took it when it lay in the
// scrolled rectangle. Its inverted pixels copied along, or content copied
// over it, would leave a stale bar once it is next erased.
TEST_F(PaintTest, ScrollingLeavesNoTraceOfTheCaret) {
  struct Case {
    const char* what;
    const RECT* area;
    int dx, dy;
    POINT at, after;
  };
  static const RECT kTop{0, 0, 100, 40}, kRight{20, 0, 100, 100};
  const Case cases[] = {
      {"in the scrolled client area", nullptr, 0, -20, {10, 40}, {10, 20}},
      {"in a scrolled rectangle", &kRight, -10, 0, {50, 40}, {40, 40}},
      {"beside the scrolled rectangle", &kTop, 0, -20, {10, 60}, {10, 60}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    HWND h = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
    Colors()[h] = RGB(255, 255, 255);
    R().handler = PaintColors;
    Pump();
    ASSERT_TRUE(CreateCaret(h, nullptr, 2, 16));
    SetCaretPos(k.at.x, k.at.y);
    ShowCaret(h);
    ASSERT_EQ(ClientPixel(h, k.at.x, k.at.y), 0u);
    ScrollWindowEx(h, k.dx, k.dy, k.area, k.area, nullptr, nullptr, SW_INVALIDATE);
    Pump();
    POINT p;
    GetCaretPos(&p);
    EXPECT_EQ(p, k.after);
    // the caret's bar, where it now is, is all that is not white
    auto dark = [&] {
      std::vector<POINT> d;
      for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
          if (ClientPixel(h, x, y) != kWhite) d.push_back({x, y});
      return d;
    };
    std::vector<POINT> bar = dark();
    ASSERT_EQ(bar.size(), 32u);
    EXPECT_EQ(bar.front(), k.after);
    HideCaret(h);
    EXPECT_TRUE(dark().empty());
    DestroyCaret();
    R().handler = nullptr;
    DestroyWindow(h);
  }
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceAndRedrawOffSuppressesPainting) {
  HWND h = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  Pump();
  InvalidateRect(h, nullptr, TRUE);
  Clear();
  UpdateWindow(h);
  EXPECT_EQ(R().Count(h, WM_PAINT), 1);
  SendMessageA(h, WM_SETREDRAW, FALSE, 0);
  InvalidateRect(h, nullptr, TRUE);
  Clear();
  Pump();
  EXPECT_EQ(R().Count(h, WM_PAINT), 0);
  SendMessageA(h, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_EQ(R().Count(h, WM_PAINT), 1);
}

TEST_F(PaintTest, NonClientAreaIsPaintedInClassicColours) {
  HWND h = Top(0, 0, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Pump();
  PvWindowImage img = PvCaptureWindow(h);
  auto px = [&](int x, int y) { return img.pixels[std::size_t(y) * img.width + x] & 0xFFFFFF; };
  auto rgb = [](COLORREF c) { return std::uint32_t(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c); };
  EXPECT_EQ(px(100, 10), rgb(GetSysColor(COLOR_ACTIVECAPTION)));
  EXPECT_EQ(px(100, 60), rgb(GetSysColor(COLOR_WINDOW)));
  HWND other = Top(300, 0, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  (void)other;
  Pump();
  img = PvCaptureWindow(h);
  EXPECT_EQ(px(100, 10), rgb(GetSysColor(COLOR_INACTIVECAPTION)));
  // hit testing follows the same layout
  RECT wr;
  GetWindowRect(h, &wr);
  struct {
    int x, y, hit;
  } cases[] = {{100, 10, HTCAPTION}, {100, 60, HTCLIENT}, {1, 50, HTLEFT}, {198, 98, HTBOTTOMRIGHT},
               {wr.Width() - 12, 10, HTCLOSE}, {2, 2, HTTOPLEFT}, {12, 12, HTSYSMENU}};
  for (auto c : cases)
    EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(wr.left + c.x, wr.top + c.y)), c.hit) << c.x << "," << c.y;
}

TEST_F(PaintTest, DesktopDrawingIsAnOverlayThatXorUndoes) {
  HWND h = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  Pump();
  std::uint32_t before = hb->ScreenPixel(50, 50) & 0xFFFFFF;
  EXPECT_EQ(before, kWhite);
  HDC dc = GetDC(nullptr);
  PatBlt(dc, 40, 40, 20, 20, DSTINVERT);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(hb->ScreenPixel(50, 50) & 0xFFFFFF, 0u);
  EXPECT_EQ(ClientPixel(h, 50, 50), kWhite);  // the window itself is untouched
  dc = GetDC(nullptr);
  PatBlt(dc, 40, 40, 20, 20, DSTINVERT);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(hb->ScreenPixel(50, 50) & 0xFFFFFF, kWhite);
}

// What is drawn on a window's DC is on the screen as soon as it is drawn, as
// on a screen that shows the windows' own pixels: no message loop has to
// run before it shows.
TEST_F(PaintTest, DrawingOnAWindowOutsidePaintingShowsOnTheScreenAtOnce) {
  HWND h = Top(0, 0, 200, 100, WS_POPUP | WS_VISIBLE);
  HWND c = Child(h, 100, 0, 100, 100);
  Pump();
  struct {
    HWND Drawn;
    int X, Y;  // a screen point inside the drawn square, drawn at (10, 10) in the window
  } cases[] = {{h, 20, 20}, {c, 120, 20}};
  for (auto k : cases) {
    ASSERT_EQ(hb->ScreenPixel(k.X, k.Y) & 0xFFFFFF, kWhite);
    HDC dc = GetDC(k.Drawn);
    PatBlt(dc, 10, 10, 20, 20, BLACKNESS);
    ReleaseDC(k.Drawn, dc);
    EXPECT_EQ(hb->ScreenPixel(k.X, k.Y) & 0xFFFFFF, 0u) << (k.Drawn == h ? "top" : "child");
  }
}

// Layouts measure text on a window's DC many times over: only a DC that drew
// sends its part of the window to the desktop again. A window's own DC, kept
// between uses, sends what it drew since it was last released.
TEST_F(PaintTest, AWindowDcUsedOnlyForMeasuringSendsNothingToTheDesktop) {
  static const bool registered = [] {
    WNDCLASSEXA own;
    own.style = CS_OWNDC;
    own.lpfnWndProc = RecProc;
    own.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_WINDOW + 1));
    own.lpszClassName = "RecOwnDC";
    return RegisterClassExA(&own) != 0;
  }();
  ASSERT_TRUE(registered);
  HWND h = Top(0, 0, 200, 100, WS_POPUP | WS_VISIBLE);
  HWND plain = Child(h, 0, 0, 100, 100);
  HWND own = CreateWindowExA(0, "RecOwnDC", "own", WS_CHILD | WS_VISIBLE, 100, 0, 100, 100, h, nullptr, nullptr,
                             nullptr);
  Pump();
  const HeadlessBackend::Window* shown = hb->FindWindow(reinterpret_cast<BackendWindowId>(h));
  ASSERT_TRUE(shown);
  for (HWND c : {plain, own}) {
    const char* which = c == own ? "own DC" : "cached DC";
    auto measure = [&] {
      HDC dc = GetDC(c);
      SIZE sz;
      GetTextExtentPoint32A(dc, "Abc", 3, &sz);
      ReleaseDC(c, dc);
      Pump();
    };
    std::int64_t before = shown->presentedPixels;
    measure();
    EXPECT_EQ(shown->presentedPixels, before) << which;
    HDC dc = GetDC(c);
    PatBlt(dc, 10, 10, 5, 5, BLACKNESS);
    ReleaseDC(c, dc);
    Pump();
    EXPECT_GT(shown->presentedPixels, before) << which << ": what it drew goes";
    EXPECT_EQ(hb->ScreenPixel((c == own ? 100 : 0) + 12, 12) & 0xFFFFFF, 0u) << which;
    before = shown->presentedPixels;
    measure();
    EXPECT_EQ(shown->presentedPixels, before) << which << ": what it drew went already";
  }
}

TEST_F(PaintTest, TheScreenDcUsedOnlyForMeasuringShowsNothing) {
  Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  Pump();
  const int before = hb->OverlayPresents();
  for (int i = 0; i < 3; ++i) {
    HDC dc = GetDC(nullptr);
    SIZE sz;
    GetTextExtentPoint32A(dc, "Abc", 3, &sz);
    ReleaseDC(nullptr, dc);
  }
  EXPECT_EQ(hb->OverlayPresents(), before);
  HDC dc = GetDC(nullptr);
  PatBlt(dc, 10, 10, 5, 5, DSTINVERT);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(hb->OverlayPresents(), before + 1);
  EXPECT_EQ(hb->ScreenPixel(12, 12) & 0xFFFFFF, 0u);
  dc = GetDC(nullptr);
  PatBlt(dc, 10, 10, 5, 5, DSTINVERT);  // undone: the overlay is empty again and goes once more
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(hb->OverlayPresents(), before + 2);
  EXPECT_EQ(hb->ScreenPixel(12, 12) & 0xFFFFFF, kWhite);
}

TEST_F(PaintTest, ScreenshotOfASmallWindowTreeIsAPng) {
  HWND p = Top(10, 10, 120, 80, WS_POPUP | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN);
  HWND a = Child(p, 10, 10, 30, 30);
  HWND b = Child(p, 60, 10, 30, 30, WS_CHILD | WS_VISIBLE | WS_BORDER);
  Colors()[a] = RGB(255, 0, 0);
  Colors()[b] = RGB(0, 0, 255);
  R().handler = PaintColors;
  Pump();
  TempDir tmp;
  std::string path = tmp.Path + "/pv_win_tree.png";
  RECT area{0, 0, 160, 120};
  hb->SaveScreenshot(path, &area);
  std::ifstream f(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 8u);
  TRawImage img = DecodePng(bytes.data(), bytes.size());
  ASSERT_EQ(img.Width, 160);
  ASSERT_EQ(img.Height, 120);
  auto at = [&](int x, int y) { return img.At(x, y) & 0xFFFFFF; };
  // p's client starts at (11,11) inside its border
  EXPECT_EQ(at(11 + 10 + 5, 11 + 10 + 5), kRed);
  EXPECT_EQ(at(11 + 60 + 5, 11 + 10 + 5), kBlue);
  EXPECT_EQ(at(11 + 60, 11 + 10), 0u);  // b's black border
  EXPECT_EQ(at(11 + 50, 11 + 50), kWhite);
  EXPECT_EQ(at(10, 10), 0u);  // p's border
  COLORREF desk = GetSysColor(COLOR_BACKGROUND);
  EXPECT_EQ(at(5, 5), std::uint32_t(GetRValue(desk)) << 16 | GetGValue(desk) << 8 | GetBValue(desk));
  std::remove(path.c_str());
  // one window's own image, whatever covers it on the screen
  HWND cover = Top(0, 0, 300, 300, WS_POPUP | WS_VISIBLE);
  (void)cover;
  PvSaveWindowPng(b, path);
  std::ifstream g(path, std::ios::binary);
  std::vector<std::uint8_t> wb((std::istreambuf_iterator<char>(g)), std::istreambuf_iterator<char>());
  TRawImage wi = DecodePng(wb.data(), wb.size());
  EXPECT_EQ(wi.Width, 30);
  EXPECT_EQ(wi.At(0, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(wi.At(15, 15) & 0xFFFFFF, kBlue);
  std::remove(path.c_str());
}

TEST_F(PaintTest, WindowRegionsShapeHitTestingAndDrawing) {
  HWND below = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND shaped = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  SetWindowRgn(shaped, CreateRectRgn(50, 0, 100, 100), TRUE);
  EXPECT_EQ(WindowFromPoint({10, 10}), below);
  EXPECT_EQ(WindowFromPoint({60, 10}), shaped);
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(shaped, r), SIMPLEREGION);
  RECT box;
  GetRgnBox(r, &box);
  EXPECT_EQ(box, (RECT{50, 0, 100, 100}));
  DeleteObject(r);
  HDC dc = GetDC(shaped);
  EXPECT_FALSE(PtVisible(dc, 10, 10));
  EXPECT_TRUE(PtVisible(dc, 60, 10));
  ReleaseDC(shaped, dc);
}

// A top-level window's region shapes what the screen shows of it and where
// the mouse meets it: a pop-up with its corners cut shows, and gives the
// clicks to, the window beneath there; setting no region gives it all back.
TEST_F(PaintTest, TopLevelRegionsShapeTheScreenAndTheMouse) {
  R().handler = PaintColors;
  HWND below = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND shaped = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  Colors()[below] = RGB(255, 0, 0);
  Colors()[shaped] = RGB(0, 0, 255);
  HRGN rgn = CreateRectRgn(0, 0, 97, 97);
  HRGN shadow = CreateRectRgn(3, 3, 100, 100);
  CombineRgn(rgn, rgn, shadow, RGN_OR);
  DeleteObject(shadow);
  SetWindowRgn(shaped, rgn, TRUE);
  Pump();
  auto Screen = [&](int x, int y) { return hb->ScreenPixel(x, y) & 0xFFFFFF; };
  const std::uint32_t Red = 0xFF0000, Blue = 0x0000FF;
  struct Probe {
    int x, y;
    std::uint32_t pixel;
    HWND hit;
  } Probes[] = {
      {98, 1, Red, below},    // the top-right corner is cut
      {1, 98, Red, below},    // the bottom-left one too
      {50, 50, Blue, shaped},
      {98, 98, Blue, shaped},  // the shadow's own corner belongs to it
      {96, 1, Blue, shaped},
  };
  for (const Probe& P : Probes) {
    SCOPED_TRACE(testing::Message() << P.x << "," << P.y);
    // (a click on the window beneath brings it up: the shaped one goes back on top)
    SetWindowPos(shaped, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Pump();
    EXPECT_EQ(Screen(P.x, P.y), P.pixel);
    Clear();
    hb->Click(P.x, P.y);
    Pump();
    std::vector<HWND> Pressed;
    for (auto& M : R().log)
      if (M.msg == WM_LBUTTONDOWN) Pressed.push_back(M.hwnd);
    EXPECT_EQ(Pressed, std::vector<HWND>{P.hit});
  }
  // An empty region shows nothing of the window; no region, all of it.
  SetWindowRgn(shaped, CreateRectRgn(0, 0, 0, 0), TRUE);
  Pump();
  EXPECT_EQ(Screen(50, 50), Red);
  SetWindowRgn(shaped, nullptr, TRUE);
  Pump();
  EXPECT_EQ(Screen(98, 1), Blue);
  EXPECT_EQ(Screen(1, 98), Blue);
}

TEST_F(PaintTest, LockedWindowsDrawNothingUntilUnlocked) {
  HWND h = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  Pump();
  ASSERT_TRUE(LockWindowUpdate(h));
  EXPECT_FALSE(LockWindowUpdate(h));  // one at a time
  HDC dc = GetDC(h);
  Fill(dc, {0, 0, 100, 100}, RGB(255, 0, 0));
  ReleaseDC(h, dc);
  EXPECT_EQ(ClientPixel(h, 5, 5), kWhite);
  dc = GetDCEx(h, nullptr, DCX_LOCKWINDOWUPDATE);
  Fill(dc, {0, 0, 10, 10}, RGB(0, 0, 255));
  ReleaseDC(h, dc);
  EXPECT_EQ(ClientPixel(h, 5, 5), kBlue);
  LockWindowUpdate(nullptr);
  EXPECT_TRUE(GetUpdateRect(h, nullptr, FALSE));  // unlocking repaints it
}

// A window whose frame alone waits for painting (a minimised child has no
// client area) gets its WM_NCPAINT from the loop even when no other window
// waits for a paint: the screen then equals a full repaint.
TEST_F(PaintTest, AFrameAloneWaitingForPaintIsPaintedByTheLoop) {
  struct Case {
    const char* how;
    void (*change)(HWND);
  } cases[] = {{"minimised", [](HWND h) { ShowWindow(h, SW_MINIMIZE); }},
               {"its frame invalidated while minimised", [](HWND h) {
                  ShowWindow(h, SW_MINIMIZE);
                  PvProcessMessages();
                  SetWindowLongPtrA(h, GWL_STYLE, GetWindowLongPtrA(h, GWL_STYLE) & ~LONG_PTR(WS_SYSMENU));
                  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
                }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    HWND p = Top(0, 0, 200, 60, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    // a child with a caption covering its parent, as a maximised MDI child does
    HWND kid = Child(p, 0, -30, 200, 90, WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    Colors()[p] = RGB(255, 0, 0);
    Colors()[kid] = RGB(0, 0, 255);
    R().handler = PaintColors;
    Pump();
    c.change(kid);
    Pump();
    ASSERT_TRUE(IsIconic(kid));
    // the screen as it is, not painted first
    const std::vector<std::uint32_t> shown = hb->ComposeScreen(RECT{0, 0, 200, 60});
    RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    const std::vector<std::uint32_t> full = hb->ComposeScreen(RECT{0, 0, 200, 60});
    ASSERT_EQ(shown.size(), full.size());
    int unlike = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) unlike += (shown[i] & 0xFFFFFF) != (full[i] & 0xFFFFFF);
    EXPECT_EQ(unlike, 0);
    DestroyWindow(p);
  }
}
