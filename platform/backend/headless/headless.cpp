// The headless backend.
#include "platform/backend/headless/headless.h"
#include <algorithm>
#include <fstream>
#include "platform/gdi/gdi.h"
#include "platform/gdi/pictures.h"
#include "platform/rtl/exceptions.h"
#include "platform/win/clipboardread.h"
#include "platform/backend/headless/slowholder.h"

namespace {
// A slow holder's transfer time (SetClipboardTransferTime).
struct SlowHolder {
  // Zero means the holder is not slow: the loop in GetClipboard then runs no step and calls
  // nothing.
  std::uint32_t ms = 0;
  // Hears, after each step of the wait, the virtual time waited so far; it may be empty.
  std::function<void(std::uint32_t)> each;
};
// One state for the whole process, not one for each backend object; Reset puts it back to no wait.
SlowHolder& Slow() {
  static SlowHolder s;
  return s;
}
// The longest step of a simulated wait. A transfer of 120 ms is waited for in steps of 50, 50 and
// 20, so the callback hears 50, 100 and 120.
constexpr std::uint32_t kHolderSliceMs = 50;
}  // namespace

// The backend argument is not used, since the setting lives in Slow(). A read already under way
// works on its own copy, so a change made meanwhile counts from the next read.
void SetClipboardTransferTime(HeadlessBackend&, std::uint32_t Ms, std::function<void(std::uint32_t)> Each) {
  Slow().ms = Ms;
  Slow().each = std::move(Each);
}

// The object is made at the first call and not deleted here, so its state goes on from one Install
// to the next until Reset is called.
HeadlessBackend& HeadlessBackend::Install() {
  static HeadlessBackend* b = new HeadlessBackend();
  if (GetBackend() != b) SetBackend(b);
  return *b;
}

void HeadlessBackend::Reset() {
  input_.clear();
  windows_.clear();
  stack_.clear();
  // The overlay keeps its size, but zeros change nothing when they are exclusive-or'ed onto the
  // screen.
  std::fill(overlay_.begin(), overlay_.end(), 0u);
  clipboard_.clear();
  clipFailure_.clear();
  clipReads_ = 0;
  Slow() = SlowHolder();
  tray_.clear();
  trayImages_.clear();
  trayAvailable_ = true;
  trayAnswers_ = true;
  trayLost_.clear();
  beeps_ = 0;
  cursorShape_ = 0;
  imeCaret_ = RECT();
  imeFont_ = ImeFontInfo();
  imeEnded_.clear();
  cursorImage_ = CursorPicture();
  shellOpened_.clear();
  idleInput_ = nullptr;
}

// ---- synthetic input ----

// The pointer stays on the screen, as a display keeps it on its root window:
// input aimed past an edge happens at the edge.
void HeadlessBackend::KeepOnScreen(int& x, int& y) {
  const RECT s = ScreenRect();
  // The right and bottom edges lie outside the screen: with a width of 1920 from 0, an x of 1920
  // or more becomes 1919. The screen must be at least one pixel wide and high, as std::clamp needs
  // its bounds in order.
  x = std::clamp<int>(x, s.left, s.right - 1);
  y = std::clamp<int>(y, s.top, s.bottom - 1);
}

void HeadlessBackend::MouseMove(int x, int y) {
  KeepOnScreen(x, y);
  BackendInput in;
  in.kind = BackendInput::MouseMove;
  // The pointer's place is kept when the input is queued, not when it is delivered, so the calls
  // that follow compare with where the queued moves will leave it.
  in.x = mouseX_ = x;
  in.y = mouseY_ = y;
  Push(in);
}

// The program placed the pointer: the mouse goes on from there, as a pointer
// warped on a display does.
void HeadlessBackend::WarpCursor(int x, int y) {
  // Queues no input: the program hears of no move for a pointer it placed itself.
  KeepOnScreen(x, y);
  mouseX_ = x;
  mouseY_ = y;
}

void HeadlessBackend::MouseDown(int x, int y, Button b) {
  // Clamped before the comparison: a point past the edge would otherwise differ from the kept
  // place each time and queue a needless move. The move goes first, so the program sees the
  // pointer arrive before the button goes down.
  KeepOnScreen(x, y);
  if (x != mouseX_ || y != mouseY_) MouseMove(x, y);
  BackendInput in;
  in.kind = BackendInput::ButtonDown;
  in.x = x;
  in.y = y;
  in.button = b;
  Push(in);
}

void HeadlessBackend::MouseUp(int x, int y, Button b) {
  KeepOnScreen(x, y);
  if (x != mouseX_ || y != mouseY_) MouseMove(x, y);
  BackendInput in;
  in.kind = BackendInput::ButtonUp;
  in.x = x;
  in.y = y;
  in.button = b;
  Push(in);
}

void HeadlessBackend::Click(int x, int y, Button b) {
  MouseDown(x, y, b);
  MouseUp(x, y, b);
}

// Queues two whole clicks at one place; nothing in the input marks the second as part of a double
// click.
void HeadlessBackend::DoubleClick(int x, int y, Button b) {
  Click(x, y, b);
  Click(x, y, b);
}

void HeadlessBackend::Drag(int x1, int y1, int x2, int y2, int steps, Button b) {
  MouseDown(x1, y1, b);
  // At least one step, which keeps the division below valid and makes the last move land exactly
  // on the end point.
  steps = std::max(1, steps);
  // Multiplied before it is divided, so that the rounding does not add up: from 0 to 10 in 4 steps
  // gives 2, 5, 7 and 10.
  for (int i = 1; i <= steps; ++i) MouseMove(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
  MouseUp(x2, y2, b);
}

void HeadlessBackend::Wheel(int x, int y, int delta) {
  KeepOnScreen(x, y);
  if (x != mouseX_ || y != mouseY_) MouseMove(x, y);
  BackendInput in;
  in.kind = BackendInput::Wheel;
  in.x = x;
  in.y = y;
  in.delta = delta;
  Push(in);
}

void HeadlessBackend::KeyDown(unsigned vk, bool extended, const std::string& text) {
  BackendInput in;
  in.kind = BackendInput::KeyDown;
  in.vk = vk;
  in.extended = extended;
  in.text = text;
  Push(in);
}

// A held key is KeyDown, then as many of these as wanted, then one KeyUp; no release is queued
// between them.
void HeadlessBackend::KeyRepeat(unsigned vk, bool extended) {
  BackendInput in;
  in.kind = BackendInput::KeyDown;
  in.vk = vk;
  in.extended = extended;
  in.repeat = true;
  Push(in);
}

void HeadlessBackend::KeyUp(unsigned vk, bool extended) {
  BackendInput in;
  in.kind = BackendInput::KeyUp;
  in.vk = vk;
  in.extended = extended;
  Push(in);
}

// The modifiers enclose the key and are released in reverse order: with Ctrl and Shift the queue
// gets Ctrl down, Shift down, key down, key up, Shift up, Ctrl up.
void HeadlessBackend::Key(unsigned vk, unsigned mods) {
  if (mods & Ctrl) KeyDown(0x11);
  if (mods & Shift) KeyDown(0x10);
  if (mods & Alt) KeyDown(0x12);
  KeyDown(vk);
  KeyUp(vk);
  if (mods & Alt) KeyUp(0x12);
  if (mods & Shift) KeyUp(0x10);
  if (mods & Ctrl) KeyUp(0x11);
}

void HeadlessBackend::CommitText(const std::string& utf8) {
  BackendInput in;
  in.kind = BackendInput::ImeCommit;
  in.text = utf8;
  Push(in);
}

void HeadlessBackend::ComposeText(const std::string& utf8) {
  BackendInput in;
  in.kind = BackendInput::ImeCompose;
  in.text = utf8;
  Push(in);
}

void HeadlessBackend::TrayMouse(unsigned id, unsigned mouseMessage) { TrayMouse(id, mouseMessage, mouseX_, mouseY_); }

void HeadlessBackend::TrayMouse(unsigned id, unsigned mouseMessage, int x, int y) {
  KeepOnScreen(x, y);
  BackendInput in;
  in.kind = BackendInput::TrayMouse;
  in.trayId = id;
  in.mouseMessage = mouseMessage;
  // The pointer is taken to the icon without a MouseMove being queued.
  in.x = mouseX_ = x;
  in.y = mouseY_ = y;
  Push(in);
}

// Only asks: the window stays in windows_ until the program answers with WindowDestroy.
void HeadlessBackend::RequestClose(BackendWindowId id) {
  BackendInput in;
  in.kind = BackendInput::CloseRequest;
  in.window = id;
  Push(in);
}

void HeadlessBackend::DropFiles(int x, int y, const std::vector<std::string>& paths) {
  KeepOnScreen(x, y);
  BackendInput in;
  in.kind = BackendInput::DropFiles;
  in.x = x;
  in.y = y;
  // Each path ends with a newline, the last one too: two paths a and b give "a\nb\n".
  for (const std::string& p : paths) in.text += p + "\n";
  Push(in);
}

void HeadlessBackend::ActivateFromDesktop(BackendWindowId id) {
  BackendInput in;
  in.kind = BackendInput::Activate;
  in.window = id;
  Push(in);
}

void HeadlessBackend::MinimizeFromDesktop(BackendWindowId id, bool minimized) {
  BackendInput in;
  in.kind = minimized ? BackendInput::Minimize : BackendInput::Restore;
  in.window = id;
  Push(in);
}

// The kept rectangle is not changed here; it follows when the program calls WindowMove. The input
// carries a size, so right and bottom are turned into width and height.
void HeadlessBackend::PlaceFromDesktop(BackendWindowId id, const RECT& rect) {
  BackendInput in;
  in.kind = BackendInput::Place;
  in.window = id;
  in.x = rect.left;
  in.y = rect.top;
  in.width = rect.right - rect.left;
  in.height = rect.bottom - rect.top;
  Push(in);
}

// ---- the pump ----

void HeadlessBackend::Poll(IBackendSink& sink) {
  // The program looks for input, which completes its copy: the next SetClipboard starts with an
  // empty clipboard.
  clipPending_ = false;
  while (!input_.empty()) {
    // Taken off the queue before it is delivered, because the sink may queue more input or poll
    // again from inside the call. What is added meanwhile is delivered by this same loop.
    BackendInput in = std::move(input_.front());
    input_.pop_front();
    lastInput_ = clock_;
    sink.Input(in);
  }
}

// False means that nothing more can arrive and waiting on would be endless; true means that input
// was delivered or virtual time has passed.
bool HeadlessBackend::Wait(IBackendSink& sink, std::uint32_t ms, bool cosmetic) {
  clipPending_ = false;
  if (!input_.empty()) {
    Poll(sink);
    return true;
  }
  if (ms == 0xFFFFFFFFu || cosmetic) {  // nothing can ever arrive, unless the walk gives it
    // The callback must both answer true and have queued something; otherwise the wait ends with
    // false.
    if (!idleInput_ || !idleInput_() || input_.empty()) return false;
    Poll(sink);
    return true;
  }
  clock_ += ms;  // virtual time: the wait is over at once
  // A loop that has run on its timers alone for a while waits for the user too.
  if (idleInput_ && clock_ - lastInput_ > kIdleInputAfterMs) {
    // Set before the callback is asked, so that one with nothing to give is asked again after
    // another full span and not at every wait.
    lastInput_ = clock_;
    if (idleInput_() && !input_.empty()) Poll(sink);
  }
  return true;
}

// ---- windows ----

void HeadlessBackend::WindowCreate(BackendWindowId id, const BackendWindowInfo& info) {
  // An id that is already known keeps its record, with its counters and visibility; the fields
  // below are overwritten.
  Window& w = windows_[id];
  w.rect = info.rect;
  w.popup = info.popup;
  w.topmost = info.topmost;
  w.owner = info.owner;
  w.title = info.title;
  // Taken out first so that an id stands in the stack once. The front of stack_ is the topmost
  // window.
  stack_.erase(std::remove(stack_.begin(), stack_.end(), id), stack_.end());
  stack_.insert(stack_.begin(), id);
}

void HeadlessBackend::WindowDestroy(BackendWindowId id) {
  windows_.erase(id);
  stack_.erase(std::remove(stack_.begin(), stack_.end(), id), stack_.end());
}

void HeadlessBackend::WindowShow(BackendWindowId id, bool visible) {
  auto it = windows_.find(id);
  if (it != windows_.end()) it->second.visible = visible;
}

void HeadlessBackend::WindowMove(BackendWindowId id, const RECT& rect) {
  auto it = windows_.find(id);
  if (it != windows_.end()) it->second.rect = rect;
}

void HeadlessBackend::WindowRestack(BackendWindowId id, BackendWindowId above) {
  stack_.erase(std::remove(stack_.begin(), stack_.end(), id), stack_.end());
  // The window goes directly below `above`: with A, B, C from the top, restacking C under A gives
  // A, C, B. With no `above`, or one that is not in the stack, it goes to the top.
  auto pos = above ? std::find(stack_.begin(), stack_.end(), above) : stack_.end();
  if (pos == stack_.end()) stack_.insert(stack_.begin(), id);
  else stack_.insert(pos + 1, id);
}

void HeadlessBackend::WindowTitle(BackendWindowId id, const std::string& utf8) {
  auto it = windows_.find(id);
  if (it != windows_.end()) it->second.title = utf8;
}

void HeadlessBackend::WindowIcon(BackendWindowId id, const BackendImage& image) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  Window& w = it->second;
  ++w.iconCalls;
  w.icon.clear();
  w.iconWidth = image.pixels ? image.width : 0;
  w.iconHeight = image.pixels ? image.height : 0;
  // Copied row by row, since a row of the source may be longer than the picture is wide; the
  // stride counts pixels, and the kept copy has no gaps.
  for (int y = 0; image.pixels && y < image.height; ++y)
    w.icon.insert(w.icon.end(), image.pixels + std::size_t(y) * image.stride,
                  image.pixels + std::size_t(y) * image.stride + image.width);
}

void HeadlessBackend::WindowShape(BackendWindowId id, bool shaped, const std::vector<RECT>& rects) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  it->second.shaped = shaped;
  // The rectangles are relative to the window's picture. A shaped window with no rectangles shows
  // nothing.
  it->second.shape = shaped ? rects : std::vector<RECT>{};
}

void HeadlessBackend::WindowOpacity(BackendWindowId id, int alpha, bool perPixel) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  it->second.alpha = alpha;
  it->second.perPixel = perPixel;
}

// Keeps the size and the counts but not the pixels; WindowImage fetches those when they are asked
// for.
void HeadlessBackend::Present(BackendWindowId id, const BackendImage& img, const RECT& damage) {
  auto it = windows_.find(id);
  if (it == windows_.end() || !img.pixels) return;
  Window& w = it->second;
  w.width = img.width;
  w.height = img.height;
  ++w.presents;
  // Widened before the multiplication so that a large area does not overflow. An empty or reversed
  // damage rectangle counts as zero.
  w.presentedPixels += std::int64_t(std::max<LONG>(0, damage.right - damage.left)) *
                       std::max<LONG>(0, damage.bottom - damage.top);
}

void HeadlessBackend::PresentOverlay(const BackendImage& img, const RECT&) {
  ++overlayPresents_;
  overlayW_ = img.width;
  overlayH_ = img.height;
  // The whole picture is copied whatever part was damaged, so ComposeScreen can read it after the
  // caller's buffer is gone.
  overlay_.resize(std::size_t(img.width) * img.height);
  for (int y = 0; y < img.height; ++y)
    std::copy_n(img.pixels + std::size_t(y) * img.stride, img.width, &overlay_[std::size_t(y) * img.width]);
}

const HeadlessBackend::Window* HeadlessBackend::FindWindow(BackendWindowId id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : &it->second;
}

BackendImage HeadlessBackend::WindowImage(BackendWindowId id) const {
  const Window* w = FindWindow(id);
  // A window that has not presented yet has no picture, so ComposeScreen leaves out one that is
  // shown but not painted.
  if (!w || w->presents == 0) return BackendImage();
  return BackendWindowImage(id);
}

static std::uint32_t Blend(std::uint32_t dst, std::uint32_t src, int alpha) {
  auto ch = [&](int shift) {
    int d = int((dst >> shift) & 0xFF), s = int((src >> shift) & 0xFF);
    // Adding 127 rounds to the nearest value: 200 over 100 at alpha 129 is 38400 / 255, about
    // 150.6, and gives 151. Alpha must lie in 0 to 255, or a channel could spill into its
    // neighbour.
    return std::uint32_t((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
  };
  return 0xFF000000u | ch(0) | ch(8) | ch(16);
}

std::vector<std::uint32_t> HeadlessBackend::ComposeScreen(const RECT& area) const {
  int aw = std::max<int>(0, area.right - area.left), ah = std::max<int>(0, area.bottom - area.top);
  COLORREF bg = GetSysColor(COLOR_BACKGROUND);
  // A COLORREF has red in its lowest byte, while the pixels here have blue there, so the channels
  // are placed one by one.
  std::uint32_t bgPixel = 0xFF000000u | (GetRValue(bg) << 16) | (GetGValue(bg) << 8) | GetBValue(bg);
  std::vector<std::uint32_t> out(std::size_t(aw) * ah, bgPixel);
  // From the bottom window to the top one, so that each is blended over what lies beneath it.
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
    auto wi = windows_.find(*it);
    if (wi == windows_.end() || !wi->second.visible) continue;
    const Window& w = wi->second;
    const BackendImage img = WindowImage(*it);
    if (!img.pixels) continue;
    auto inShape = [&w](int x, int y) {
      if (!w.shaped) return true;
      for (const RECT& r : w.shape)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
      return false;
    };
    for (int y = 0; y < img.height; ++y) {
      // From the window's rows to those of the area: with the window's top at 100 and the area's
      // at 120, row 20 is the first one drawn.
      int sy = w.rect.top + y - area.top;
      if (sy < 0 || sy >= ah) continue;
      for (int x = 0; x < img.width; ++x) {
        int sx = w.rect.left + x - area.left;
        if (sx < 0 || sx >= aw || !inShape(x, y)) continue;
        std::uint32_t p = img.pixels[std::size_t(y) * img.stride + x];
        std::uint32_t& d = out[std::size_t(sy) * aw + sx];
        int a = w.alpha;
        // The window's alpha and the pixel's own are multiplied: 128 with 127 gives 63. The
        // colours are taken as not yet multiplied by alpha, since Blend does that.
        if (w.perPixel) a = a * int(p >> 24) / 255;
        d = a >= 255 ? (p | 0xFF000000u) : Blend(d, p, a);
      }
    }
  }
  // the overlay is exclusive-or'ed over everything (XOR frames of the desktop DC)
  for (int y = 0; y < ah; ++y) {
    int oy = y + area.top;
    if (oy < 0 || oy >= overlayH_) continue;
    for (int x = 0; x < aw; ++x) {
      int ox = x + area.left;
      if (ox < 0 || ox >= overlayW_) continue;
      // The mask leaves the top byte alone, so the result stays opaque.
      out[std::size_t(y) * aw + x] ^= overlay_[std::size_t(oy) * overlayW_ + ox] & 0x00FFFFFFu;
    }
  }
  return out;
}

std::uint32_t HeadlessBackend::ScreenPixel(int x, int y) const {
  // An area of one pixel gives exactly one element, the background colour where no window lies.
  return ComposeScreen({x, y, x + 1, y + 1})[0];
}

void HeadlessBackend::SaveScreenshot(const std::string& path, const RECT* area) const {
  RECT a = area ? *area : RECT{0, 0, 1920, 1080};
  TRawImage img;
  img.Width = std::max<int>(0, a.right - a.left);
  img.Height = std::max<int>(0, a.bottom - a.top);
  img.Pixels = ComposeScreen(a);
  TBytes png = EncodePng(img);
  std::ofstream f(path, std::ios::binary);
  // The stream creates the file but no directory, so a path into a missing directory ends here.
  if (!f) throw EFCreateError("Cannot create screenshot file " + path);
  f.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  if (!f) throw EWriteError("Cannot write screenshot file " + path);
}

// ---- desktop services ----

bool HeadlessBackend::ShellOpen(const std::string& target) {
  shellOpened_.push_back(target);  // recorded, never run
  return true;
}

// Like the desktop, the formats of one copy arrive one by one and replace the
// whole clipboard; the copy is complete when the program next looks for input.
void HeadlessBackend::SetClipboard(const std::string& mime, const std::string& data) {
  if (!clipPending_) {
    clipboard_.clear();
    clipPending_ = true;
  }
  clipboard_[mime] = data;
}

bool HeadlessBackend::GetClipboard(const std::string& mime, std::string& data) {
  // Reads that fail are counted too.
  ++clipReads_;
  // a slow holder: the wait, with the program's time between the pieces
  const SlowHolder slow = Slow();
  for (std::uint32_t waited = 0; waited < slow.ms;) {
    // The last step is cut to what is left, so the clock advances by exactly the transfer time.
    const std::uint32_t step = std::min(kHolderSliceMs, slow.ms - waited);
    clock_ += step;
    waited += step;
    if (!pvwin::BetweenClipboardPieces()) return false;  // the program is ending
    if (slow.each) slow.each(waited);
  }
  // Looked at after the wait, so a holder that fails takes its time first. On each false return
  // `data` is left as it was.
  if (!clipFailure_.empty()) return false;
  auto it = clipboard_.find(mime);
  if (it == clipboard_.end()) return false;
  data = it->second;
  return true;
}

// The names come in the map's sorted order, not in the order they were set. Asking for them
// neither waits nor counts as a read.
std::vector<std::string> HeadlessBackend::ClipboardFormats() {
  std::vector<std::string> r;
  for (auto& [k, v] : clipboard_) r.push_back(k);
  return r;
}

void HeadlessBackend::SetDesktopClipboardText(const std::string& utf8) {
  SetDesktopClipboard({{"text/plain;charset=utf-8", utf8}});
}

void HeadlessBackend::SetDesktopClipboard(const std::map<std::string, std::string>& formats) {
  // The contents change at once, but the program hears of it when it next takes input.
  // SetClipboard, the program's own copy, queues no such notice.
  clipboard_ = formats;
  BackendInput in;
  in.kind = BackendInput::ClipboardChanged;
  Push(in);
}

void HeadlessBackend::SetCursorImage(const BackendImage& image, int hotX, int hotY) {
  cursorShape_ = -1;  // none of the standard shapes
  cursorImage_.width = image.width;
  cursorImage_.height = image.height;
  cursorImage_.hotX = hotX;
  cursorImage_.hotY = hotY;
  cursorImage_.pixels.clear();
  for (int y = 0; y < image.height; ++y)
    cursorImage_.pixels.insert(cursorImage_.pixels.end(), image.pixels + std::size_t(y) * image.stride,
                               image.pixels + std::size_t(y) * image.stride + image.width);
}

void HeadlessBackend::KeepTrayImage(unsigned id, const BackendImage& icon) {
  TrayPicture& p = trayImages_[id];
  // Starts from an empty record, so an icon without a picture does not keep an earlier one under
  // the same id.
  p = TrayPicture();
  if (!icon.pixels) return;
  p.width = icon.width;
  p.height = icon.height;
  for (int y = 0; y < icon.height; ++y)
    p.pixels.insert(p.pixels.end(), icon.pixels + std::size_t(y) * icon.stride,
                    icon.pixels + std::size_t(y) * icon.stride + icon.width);
}

void HeadlessBackend::SetTrayAvailable(bool available) {
  trayAvailable_ = available;
  // Turning the area off this way leaves the present icons in place and only refuses new ones;
  // TrayAreaGone is the call that takes them away.
  if (!available) return;
  // The icons that went with the area come back with their tips; their pictures stayed in
  // trayImages_ meanwhile.
  tray_.merge(trayLost_);
  trayLost_.clear();
}

void HeadlessBackend::TrayAreaGone() {
  trayAvailable_ = false;
  for (auto& [id, tip] : tray_) {
    BackendInput in;
    in.kind = BackendInput::TrayGone;
    in.trayId = id;
    Push(in);
  }
  // Done after the loop, as merge moves the entries out of tray_ and would leave no ids to report.
  trayLost_.merge(tray_);
  tray_.clear();
}

bool HeadlessBackend::TrayAdd(unsigned id, const std::string& tip, const BackendImage& icon) {
  if (!trayAvailable_ || !trayAnswers_ || tray_.count(id)) return false;
  // An id must not be in both maps: TrayRemove stops at the lost entry and would leave the shown
  // icon behind.
  trayLost_.erase(id);
  tray_[id] = tip;
  KeepTrayImage(id, icon);
  return true;
}

bool HeadlessBackend::TrayModify(unsigned id, const std::string& tip, const BackendImage& icon) {
  // An icon that went with the tray area is not in tray_, so changing it fails until the area is
  // back.
  if (!tray_.count(id)) return false;
  tray_[id] = tip;
  if (icon.pixels) KeepTrayImage(id, icon);  // no picture: the icon keeps its own
  return true;
}

bool HeadlessBackend::TrayRemove(unsigned id) {
  trayImages_.erase(id);
  // A lost icon can be removed as well, and then does not return with the area.
  if (trayLost_.erase(id)) return true;
  return tray_.erase(id) > 0;
}
