/*
 * Geometry, painting and text helpers for the frame of a sizeable drop-down, followed by a watch
 * that closes open pop-ups when their top-level window moves. The two painting functions receive a
 * strip in R and narrow it to the button or grip, so the caller learns where that stands. The
 * watch keeps shared state: a list of watches and one thread hook, installed with the first watch
 * and removed with the last. The list has no lock, so watching and unwatching belong on one
 * thread.
 */
#include "treechart/dropdownhelpers.h"

#include "platform/win/messages.h"
#include "platform/win/system.h"

#include <algorithm>
#include <vector>

int kxPopupNCBarHeight() {
  return std::max(GetSystemMetrics(SM_CYHSCROLL) + 2, GetSystemMetrics(SM_CYSIZE)) + 1;
}

Byte kxGetSizeGripCorner(const RECT& OwnerRect, const RECT& PopupRect) {
  // The middle entries are swapped because the index has the horizontal test as its high bit,
  // while corner numbers have the vertical side there. A pop-up that reaches right of the owner's
  // left edge but does not end below it gives index 2, hence corner 1, top-right.
  static const Byte Corners[] = {0, 2, 1, 3};
  const int Index = 2 * (OwnerRect.left < PopupRect.right ? 1 : 0) + (OwnerRect.bottom < PopupRect.bottom ? 1 : 0);
  return Corners[Index];
}

int kxCornerToHitTest(Byte Corner) {
  static const int Codes[] = {HTTOPLEFT, HTTOPRIGHT, HTBOTTOMLEFT, HTBOTTOMRIGHT};
  return Codes[(Corner & 0x7F) & 3];  // only corners 0..3 reach here; never index past the table
}

void kxDrawPopupCloseButton(HDC DC, RECT& R, bool Hot, Byte Corner, int StateIndex) {
  static const UINT Edges[] = {BDR_RAISEDINNER, BDR_SUNKENOUTER};
  static const UINT States[] = {DFCS_CAPTIONCLOSE, DFCS_CAPTIONCLOSE | DFCS_PUSHED};
  StateIndex = StateIndex == 1 ? 1 : 0;
  const int W = GetSystemMetrics(SM_CXSIZE), H = W + 1;
  // The button takes the end of the strip opposite the grip: the left end for the right-hand
  // corners 1 and 3.
  if (Corner == 1 || Corner == 3) R.right = R.left + W;
  else R.left = R.right - W;
  R.top = (R.top + R.bottom - H) / 2;
  if (Corner == 2 || Corner == 3) ++R.top;
  R.bottom = R.top + H;
  // R leaves the function as it stands after this line; the later insets and the shift of the top
  // are all undone.
  R.left += 1; R.right -= 1; R.top += 2; R.bottom -= 2;
  HBRUSH Face = GetSysColorBrush(COLOR_BTNFACE);
  if (Hot) DrawEdge(DC, &R, Edges[StateIndex], BF_RECT);
  else FrameRect(DC, &R, Face);
  R.left += 1; R.top += 1; R.right -= 1; R.bottom -= 1;
  FrameRect(DC, &R, Face);
  HRGN Saved = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn gives 1 only when the DC had a clip region; without one the restore passes null,
  // which removes the clip set here. SelectClipRgn works on a copy, so Saved can be deleted after
  // it.
  const bool HadClip = GetClipRgn(DC, Saved) == 1;
  // The clip lies inside the rectangle given to DrawFrameControl, so the button's own border is
  // cut off and the edge painted above survives.
  IntersectClipRect(DC, R.left + 1, R.top + 1, R.right - 1, R.bottom - 1);
  R.left -= 1; R.top -= 1; R.right += 1; R.bottom += 1;
  const int SavedTop = R.top;
  if (GetSystemMetrics(SM_CXSIZE) != 22) ++R.top;
  DrawFrameControl(DC, &R, DFC_CAPTION, States[StateIndex] | DFCS_FLAT);
  R.top = SavedTop;
  SelectClipRgn(DC, HadClip ? Saved : nullptr);
  DeleteObject(Saved);
}

void kxPaintSizeGrip(HDC DC, RECT& R, Byte Corner) {
  const int CX = GetSystemMetrics(SM_CXVSCROLL), CY = GetSystemMetrics(SM_CYHSCROLL);
  if (Corner == 1 || Corner == 3) R.left = R.right - CX;
  else R.right = R.left + CX;
  if (Corner == 2 || Corner == 3) R.top = R.bottom - CY;
  else R.bottom = R.top + CY;
  const bool MirrorX = Corner == 0 || Corner == 2, MirrorY = Corner == 0 || Corner == 1;
  RECT G = R;
  HBRUSH Face = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_BTNFACE + 1));
  RECT Strip = R;
  if (MirrorX) { Strip.right = R.left + 2; G.left += 2; }
  else { Strip.left = R.right - 2; G.right -= 2; }
  FillRect(DC, &Strip, Face);
  Strip = R;
  if (MirrorY) { Strip.bottom = R.top + 2; G.top += 2; }
  else { Strip.top = R.bottom - 2; G.bottom -= 2; }
  FillRect(DC, &Strip, Face);
  const int W = G.right - G.left, H = G.bottom - G.top;
  if (W <= 0 || H <= 0) return;
  HDC Mem = CreateCompatibleDC(DC);
  // Compatible with DC, not Mem: a new memory DC holds a monochrome bitmap, and a bitmap made to
  // match it would lose the colours.
  HBITMAP Bmp = CreateCompatibleBitmap(DC, W, H);
  HGDIOBJ Old = SelectObject(Mem, Bmp);
  RECT B{0, 0, W, H};
  DrawFrameControl(Mem, &B, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  // The system's grip is drawn for the bottom-right corner and mirrored for the others by negative
  // source extents. With W 15 and a left corner the copy starts at source column 14 and runs back
  // to 0.
  StretchBlt(DC, G.left, G.top, W, H, Mem, MirrorX ? W - 1 : 0, MirrorY ? H - 1 : 0, MirrorX ? -W : W,
             MirrorY ? -H : H, SRCCOPY);
  SelectObject(Mem, Old);
  DeleteObject(Bmp);
  DeleteDC(Mem);
}

int kxDrawTextStr(HDC DC, const AnsiString& Text, int Count, RECT& R, UINT Format) {
  return DrawTextA(DC, Text.c_str(), Count, &R, Format);
}

BOOL kxExtTextOutStr(HDC DC, int X, int Y, UINT Options, const RECT* R, const AnsiString& Text) {
  return ExtTextOutA(DC, X, Y, Options, R, Text.c_str(), UINT(Text.size()), nullptr);
}

BOOL kxGetTextExtentStr(HDC DC, const AnsiString& Text, int Count, SIZE& Size) {
  if (Count < 0) Count = int(Text.size());
  Count = std::min<int>(Count, int(Text.size()));  // never read past the string
  return GetTextExtentPoint32A(DC, Text.c_str(), Count, &Size);
}

namespace {
struct TTopWindowWatch {
  const void* Key;
  std::function<HWND()> Window;
  std::function<void()> Close;
};
std::vector<TTopWindowWatch> gTopWindowWatches;
HHOOK gTopWindowHook = nullptr;

bool IsWatched(const void* Key) {
  return std::any_of(gTopWindowWatches.begin(), gTopWindowWatches.end(),
                     [Key](const TTopWindowWatch& W) { return W.Key == Key; });
}

LRESULT TopWindowHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  const auto* m = reinterpret_cast<const CWPSTRUCT*>(LParam);
  if (Code == HC_ACTION && m && m->message == WM_WINDOWPOSCHANGED &&
      !(GetWindowLongA(m->hwnd, GWL_STYLE) & WS_CHILD))
    if (const auto* wp = reinterpret_cast<const WINDOWPOS*>(m->lParam);
        wp && (!(wp->flags & SWP_NOMOVE) || !(wp->flags & SWP_NOSIZE)))
      // A copy: a closing may end or start other watches.
      for (const TTopWindowWatch& W : std::vector(gTopWindowWatches)) {
        // A Close called earlier in this pass may have ended this watch, and its callbacks must
        // then not run.
        if (!IsWatched(W.Key)) continue;
        const HWND Edit = W.Window();
        if (Edit && GetAncestor(Edit, GA_ROOT) == m->hwnd) W.Close();
      }
  return CallNextHookEx(gTopWindowHook, Code, WParam, LParam);
}
}  // namespace

void kxWatchTopWindowMoves(const void* Key, std::function<HWND()> Window, std::function<void()> Close) {
  // A key already watched keeps its first callbacks.
  if (IsWatched(Key)) return;
  gTopWindowWatches.push_back({Key, std::move(Window), std::move(Close)});
  if (!gTopWindowHook)
    gTopWindowHook = SetWindowsHookExA(WH_CALLWNDPROC, TopWindowHookProc, nullptr, GetCurrentThreadId());
}

void kxUnwatchTopWindowMoves(const void* Key) {
  gTopWindowWatches.erase(std::remove_if(gTopWindowWatches.begin(), gTopWindowWatches.end(),
                                         [Key](const TTopWindowWatch& W) { return W.Key == Key; }),
                          gTopWindowWatches.end());
  if (gTopWindowWatches.empty() && gTopWindowHook) {
    UnhookWindowsHookEx(gTopWindowHook);
    gTopWindowHook = nullptr;
  }
}
