// The desktop backend on the Qt toolkit. Each top-level window of the window
// manager is a frameless native window at the window's screen rectangle that
// shows the image the window manager drew (caption and borders included), so the
// desktop shows exactly what the headless backend composes. Input is queued as
// raw backend input and handed to the window manager when it polls or waits.
#include "platform/backend/desktop/desktop.h"
#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QBackingStore>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QProcess>
#include <QRegion>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyleHints>
#include <unistd.h>
#include <QSurfaceFormat>
#include <QTimer>
#include <xcb/xcb.h>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <bit>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include "platform/backend/desktop/keymap.h"
#include "platform/backend/desktop/lineends.h"
#include "platform/backend/desktop/xselection.h"
#include "platform/win/clipboardread.h"
#include "platform/rtl/exceptions.h"

namespace {

const char kTextMime[] = "text/plain;charset=utf-8";
// How long a notification area may take to embed a new icon.
constexpr int kTrayEmbedWaitMs = 2000;

QImage ToQImage(const BackendImage& img, bool alpha) {
  if (!img.pixels || img.width <= 0 || img.height <= 0) return QImage();
  QImage q(img.width, img.height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < img.height; ++y)
    std::copy_n(img.pixels + std::size_t(y) * img.stride, img.width, reinterpret_cast<std::uint32_t*>(q.scanLine(y)));
  return q;
}

xcb_atom_t Atom(xcb_connection_t* c, const std::string& name) {
  auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(name.size()), name.c_str()), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  free(r);
  return a;
}

QImage TrayImage(const BackendImage& img) {
  QImage q = ToQImage(img, true);
  if (q.isNull()) {  // a plain square, so that the desktop has something to show
    q = QImage(16, 16, QImage::Format_ARGB32);
    q.fill(QColor(0, 0, 128));
  }
  return q;
}

QIcon ToIcon(const BackendImage& img) { return QIcon(QPixmap::fromImage(TrayImage(img))); }

bool IsPrintable(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  return true;
}

Qt::CursorShape CursorFor(int idc) {
  switch (idc) {
    case 32513: return Qt::IBeamCursor;
    case 32514: return Qt::WaitCursor;
    case 32515: return Qt::CrossCursor;
    case 32516: return Qt::UpArrowCursor;
    case 32640: case 32646: return Qt::SizeAllCursor;
    case 32642: return Qt::SizeFDiagCursor;
    case 32643: return Qt::SizeBDiagCursor;
    case 32644: return Qt::SizeHorCursor;
    case 32645: return Qt::SizeVerCursor;
    case 32648: return Qt::ForbiddenCursor;
    case 32649: return Qt::PointingHandCursor;
    case 32650: return Qt::BusyCursor;
    case 32651: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
  }
}

RECT ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

class DesktopWindow;
class OverlayWindow;
class TrayWindow;
class TrayWatch;

}  // namespace

struct DesktopBackend::Impl {
  QGuiApplication* app = nullptr;
  bool noSessionBus = false;  // the environment named no session bus
  QElapsedTimer clock;
  std::deque<BackendInput> queue;
  std::map<BackendWindowId, DesktopWindow*> windows;
  std::vector<BackendWindowId> stack;  // topmost first
  std::atomic<bool> woken{false};
  QAbstractEventDispatcher* dispatcher = nullptr;
  std::map<std::string, std::string> pendingClip;
  bool clipPending = false;
  // Another program's clipboard is read over a connection of our own, with
  // bounded waits; the toolkit serves ours.
  XSelectionReader foreign;
  std::string clipError;
  std::string clipNotice;
  std::map<unsigned, TrayWindow*> tray;
  std::unique_ptr<TrayWatch> trayWatch;  // made with the first icon
  OverlayWindow* overlay = nullptr;
  BackendWindowId capture = 0;       // the top-level window of the window manager's capture
  DesktopWindow* grabbing = nullptr;  // the window we made hold the pointer for it
  int cursorShape = 32512;
  QCursor customCursor;      // the program's own cursor, when cursorShape is -1
  // Activation: what the window manager last heard from us, what we asked the
  // desktop for ourselves (oldest first: the desktop may honour an earlier
  // request after a later one was made), and whether our active window went by
  // our own doing.
  BackendWindowId reportedActive = 0;
  std::vector<BackendWindowId> requestedActive;
  bool lostOwnActive = false;
  // The window manager's sink, as last seen by Poll or Wait.
  IBackendSink* sink = nullptr;
  // Wait also ends when this has something to read (a signal came).
  std::unique_ptr<QSocketNotifier> wakeNotifier;
  // A connection of our own to the display, watched for its end: the toolkit
  // ends the process when its own connection breaks, so the window manager
  // must hear of it first.
  xcb_connection_t* watch = nullptr;
  xcb_connection_t* toolkit = nullptr;  // the toolkit's own connection
  std::unique_ptr<QSocketNotifier> watchNotifier;
  bool lost = false;  // the display went away: nothing is shown or waited for

  void WatchDisplay();
  void DisplayGone();
  std::uint64_t delivered = 0;  // inputs given to the window manager so far
  std::uint64_t presented = 0;  // pictures given to the display so far
  void Push(BackendInput in) { queue.push_back(std::move(in)); }
  void Deliver(IBackendSink& sink) {
    CheckActivation();
    while (!queue.empty()) {
      BackendInput in = std::move(queue.front());
      queue.pop_front();
      ++delivered;
      sink.Input(in);
    }
  }
  void FlushClipboard();
  bool OwnClipboard() const;
  // The data of `mime` from the clipboard another program holds.
  bool ReadForeign(const std::string& mime, std::string& data);
  std::vector<std::string> ForeignFormats();
  void Failed(const std::string& error);
  void ApplyStacking();
  // Marks `w` transient for its owner on the desktop (or for none).
  void Tie(DesktopWindow* w);
  QCursor Cursor() const;
  BackendWindowId IdOf(const QWindow* w) const;
  // Asks the desktop to activate `w`; the activation that follows is not news.
  void RequestActivation(DesktopWindow* w);
  // The native window `w` goes away or hides: when it had the activation, the
  // desktop gives it to its owner (or another frame of ours), so that the
  // keyboard stays with the program while the window manager picks its own.
  void Leaving(DesktopWindow* w);
  // A pop-up of ours (a menu, a drop-down list) that has the window manager's
  // capture holds the pointer on the desktop, as a menu's capture does on the
  // platform: a click anywhere, on another program or the bare desktop, reaches
  // it and closes it. A menu opened from the notification-area icon while no
  // window of ours is active has no other way to hear of such a click.
  void HoldPointerForPopup();
  // Reports a change of the desktop's active window that we did not ask for.
  void CheckActivation();
  // The pixel our windows show at a screen point (for the overlay's exclusive-or).
  std::uint32_t WindowPixelAt(int x, int y) const;
  // A press at a screen point on our notification icon reaches the icon;
  // false when no icon of ours is there.
  bool PressTrayAt(QPoint at, Qt::MouseButton button, ulong timestamp);
};

namespace {

// Paints `image` into `store` over `region` (window coordinates) and shows it:
// what the image does not cover is white until the window manager draws it.
void PaintInto(QBackingStore& store, const QImage& image, const QRegion& region) {
  store.beginPaint(region);
  {
    QPainter p(store.paintDevice());
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : region) {
      const QRect have = r & image.rect();
      if (have != r) p.fillRect(r, Qt::white);
      if (!have.isEmpty()) p.drawImage(have, image, have);
    }
  }
  store.endPaint();
  store.flush(region);
}

// Puts a window manager's image straight into a native window on the X
// server, a band of rows per request, so that the desktop side keeps no image
// of the window beside the window manager's own. Serves windows whose depth
// the display takes as 32-bit pixels in our byte order (every true-colour
// display in practice); for others Bind says no and the toolkit paints.
class WindowPixels {
 public:
  WindowPixels() = default;
  WindowPixels(const WindowPixels&) = delete;
  WindowPixels& operator=(const WindowPixels&) = delete;
  ~WindowPixels() { Release(); }

  // Ready to put pixels into `window` on `c` (asks the server once per
  // native window); false when this window's pixels cannot be put directly.
  bool Bind(xcb_connection_t* c, xcb_window_t window) {
    if (window == window_ && c == c_) return usable_;
    Release();
    c_ = c;
    window_ = window;
    if (!c || !window || xcb_connection_has_error(c)) return false;
    auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!g) return false;
    depth_ = g->depth;
    free(g);
    const xcb_setup_t* setup = xcb_get_setup(c);
    const auto order = std::endian::native == std::endian::little ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
    bool whole = false;  // the depth is stored as whole 32-bit pixels
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
      if (it.data->depth == depth_) whole = it.data->bits_per_pixel == 32 && it.data->scanline_pad <= 32;
    if (!whole || setup->image_byte_order != order || (depth_ != 24 && depth_ != 32)) return false;
    gc_ = xcb_generate_id(c);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // the bytes one request may carry after its header
    maxBytes_ = std::size_t(xcb_get_maximum_request_length(c)) * 4 - 24;
    usable_ = true;
    return true;
  }
  void Release() {
    if (gc_ && c_ && !xcb_connection_has_error(c_)) xcb_free_gc(c_, gc_);
    gc_ = 0;
    window_ = 0;
    usable_ = false;
  }

  // Puts `r` (window coordinates) of `img` into the window; what the image
  // does not cover is white. Pixels with their own alpha are premultiplied
  // already (as a layered window's picture is), which is what the desktop's
  // compositor takes; an opaque window's pixels are opaque whatever their
  // alpha byte says.
  void Put(const BackendImage& img, bool perPixel, const QRect& r) {
    const QRect have = r & QRect(0, 0, img.width, img.height);
    if (have != r) FillWhite(QRegion(r) - have);
    if (have.isEmpty()) return;
    const int w = have.width();
    const std::size_t rowBytes = std::size_t(w) * 4;
    const std::uint32_t* first = img.pixels + std::size_t(have.top()) * img.stride + have.left();
    const bool opaque = !perPixel && depth_ == 32;  // the alpha byte must be set
    if (!opaque && w == img.stride) {
      // whole rows lie one after another in the image: sent from it as they are
      const int band = int(std::max<std::size_t>(1, maxBytes_ / rowBytes));
      for (int y = 0; y < have.height(); y += band) {
        const int rows = std::min(band, have.height() - y);
        PutRows(have.left(), have.top() + y, w, rows, first + std::size_t(y) * img.stride);
      }
      return;
    }
    // otherwise a band of rows at a time through a small buffer
    const int band = int(std::max<std::size_t>(1, std::min(maxBytes_, kBandBytes) / rowBytes));
    std::vector<std::uint32_t> buf(std::size_t(w) * std::min(band, have.height()));
    for (int y = 0; y < have.height(); y += band) {
      const int rows = std::min(band, have.height() - y);
      for (int i = 0; i < rows; ++i) {
        const std::uint32_t* from = first + std::size_t(y + i) * img.stride;
        std::uint32_t* to = buf.data() + std::size_t(i) * w;
        if (opaque) std::transform(from, from + w, to, [](std::uint32_t p) { return p | 0xFF000000u; });
        else std::copy_n(from, w, to);
      }
      PutRows(have.left(), have.top() + y, w, rows, buf.data());
    }
  }
  void Flush() {
    if (c_) xcb_flush(c_);
  }

 private:
  static constexpr std::size_t kBandBytes = 256 * 1024;

  void PutRows(int x, int y, int w, int rows, const std::uint32_t* pixels) {
    xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, std::uint16_t(w), std::uint16_t(rows), std::int16_t(x),
                  std::int16_t(y), 0, depth_, std::uint32_t(std::size_t(w) * rows * 4),
                  reinterpret_cast<const std::uint8_t*>(pixels));
  }
  void FillWhite(const QRegion& region) {
    const std::uint32_t white = depth_ == 32 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    xcb_change_gc(c_, gc_, XCB_GC_FOREGROUND, &white);
    std::vector<xcb_rectangle_t> rects;
    for (const QRect& q : region)
      rects.push_back({std::int16_t(q.x()), std::int16_t(q.y()), std::uint16_t(q.width()), std::uint16_t(q.height())});
    xcb_poly_fill_rectangle(c_, window_, gc_, std::uint32_t(rects.size()), rects.data());
  }

  xcb_connection_t* c_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_gcontext_t gc_ = 0;
  std::uint8_t depth_ = 0;
  std::size_t maxBytes_ = 0;
  bool usable_ = false;
};

class DesktopWindow : public QWindow {
 public:
  DesktopWindow(DesktopBackend::Impl* impl, BackendWindowId id, const BackendWindowInfo& info)
      : impl_(impl), id_(id), owner_(info.owner), rect_(info.rect), popup_(info.popup), pressed_(Qt::NoButton),
        diverted_(Qt::NoButton) {
    setSurfaceType(QSurface::RasterSurface);
    setFlags(Flags(info));
    // a pop-up appears without taking the activation from the frame
    if (popup_) setProperty("_q_showWithoutActivating", true);
    setTitle(QString::fromStdString(info.title));
    Place(info.rect);  // (not shown yet: the news is the place)
    // said when the desktop changes the state and when the state is set here
    QObject::connect(this, &QWindow::windowStateChanged, [this] { StateChanged(); });
  }

  static Qt::WindowFlags Flags(const BackendWindowInfo& info) {
    Qt::WindowFlags f = Qt::FramelessWindowHint;
    if (info.popup) f |= Qt::ToolTip | Qt::WindowDoesNotAcceptFocus;
    // an owned window is a dialog to the desktop: only those (and tool
    // windows) are marked transient for their owner and kept above it
    else f |= info.toolWindow ? Qt::Tool : info.owner ? Qt::Dialog : Qt::Window;
    if (info.topmost) f |= Qt::WindowStaysOnTopHint;
    return f;
  }
  // A new owner (0: none). A hidden window that turns from a frame into an
  // owned one or back changes its kind on the desktop with it.
  void SetOwner(BackendWindowId owner) {
    owner_ = owner;
    if (popup_ || isVisible()) return;
    const Qt::WindowFlags type = flags() & Qt::WindowType_Mask;
    if (type == Qt::Tool) return;
    const Qt::WindowType want = owner ? Qt::Dialog : Qt::Window;
    if (type != want) setFlags((flags() & ~Qt::WindowType_Mask) | want);
  }

  void Place(const RECT& r) {
    if (minimized_) return;  // it keeps its place on the desktop for its return
    rect_ = r;
    const QRect g(r.left, r.top, std::max<int>(1, r.right - r.left), std::max<int>(1, r.bottom - r.top));
    if (handle() && isVisible()) {
      // The place the window has, or will have once the desktop did what we
      // asked, is not asked again: the desktop's window manager might take
      // the request for the program's (a maximised window would lose its
      // state). The desktop tells of the place later; until then that news
      // is our own doing coming back, not the desktop's.
      if (g == (asked_.empty() ? news_ : asked_.back())) return;
      asked_.push_back(g);
    } else {
      news_ = g;  // a hidden window has its new place at once
    }
    setGeometry(g);
  }
  const RECT& Rect() const { return rect_; }
  bool Minimized() const { return minimized_; }
  // The window manager minimised the window or brought it back: the desktop
  // shows it in its taskbar, or at its place again.
  void SetMinimized(bool minimized) {
    if (minimized == minimized_) return;
    minimized_ = minimized;
    if (!isVisible()) return;
    if (minimized) showMinimized();
    else showNormal();
  }
  bool Popup() const { return popup_; }
  // A button pressed on this window is still down (the pointer is grabbed by it).
  bool Pressed() const { return pressed_ != Qt::NoButton; }
  BackendWindowId Id() const { return id_; }
  BackendWindowId Owner() const { return owner_; }

  // The window manager's image changed inside `damage`: those pixels go to the
  // desktop now, from the window manager's own pixels (see Repaint).
  void Present(const BackendImage& img, const RECT& damage) {
    if (!img.pixels || img.width <= 0 || img.height <= 0) return;
    if (shown_.width() != img.width || shown_.height() != img.height) {
      shown_ = QSize(img.width, img.height);
      Repaint(QRect(QPoint(), size()));
      return;
    }
    int x1 = std::max<int>(0, damage.left), x2 = std::min<int>(img.width, damage.right);
    int y1 = std::max<int>(0, damage.top), y2 = std::min<int>(img.height, damage.bottom);
    if (x1 >= x2 || y1 >= y2) return;
    Repaint(QRect(x1, y1, x2 - x1, y2 - y1));
  }
  // The window manager's image of this window (no copy: it wraps the window
  // manager's pixels, valid until it next runs).
  QImage Image() const {
    const BackendImage img = BackendWindowImage(id_);
    if (!img.pixels || img.width <= 0 || img.height <= 0) return QImage();
    return QImage(reinterpret_cast<const uchar*>(img.pixels), img.width, img.height, qsizetype(img.stride) * 4,
                  perPixel_ ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  }

  // Pixels with their own alpha need a native window with an alpha channel,
  // which the desktop gives to windows made after this is said.
  void SetPerPixel(bool perPixel) {
    if (perPixel == perPixel_) return;
    perPixel_ = perPixel;
    QSurfaceFormat f = format();
    f.setAlphaBufferSize(perPixel ? 8 : -1);
    setFormat(f);
    Repaint(QRect(QPoint(), size()));
  }
  bool PerPixel() const { return perPixel_; }

  void SetImeCaret(const RECT& caret) {
    imeCaret_ = caret;
    if (QGuiApplication::focusWindow() == this)
      QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
  }
  void SetImeFont(const QFont& font) {
    imeFont_ = font;
    if (QGuiApplication::focusWindow() == this) QGuiApplication::inputMethod()->update(Qt::ImFont);
  }
  // The program ended the composition itself: the input method forgets
  // what it was composing; whatever it hands over while it does so is the
  // program's no more (it already committed or dropped that text).
  void EndComposition() {
    composing_ = false;
    if (QGuiApplication::focusWindow() != this) return;
    forgetting_ = true;
    QGuiApplication::inputMethod()->reset();
    forgetting_ = false;
  }
  // What the input method asks of the window (its answers as a focus object).
  QVariant InputMethodQuery(Qt::InputMethodQuery q) const {
    switch (q) {
      case Qt::ImEnabled: return !popup_;
      case Qt::ImCursorRectangle:
      case Qt::ImAnchorRectangle:
        return QRect(imeCaret_.left - rect_.left, imeCaret_.top - rect_.top,
                     std::max<int>(1, imeCaret_.right - imeCaret_.left),
                     std::max<int>(1, imeCaret_.bottom - imeCaret_.top));
      case Qt::ImFont: return imeFont_;
      case Qt::ImHints: return int(Qt::ImhNone);
      case Qt::ImSurroundingText: return QString();
      case Qt::ImCursorPosition: case Qt::ImAnchorPosition: return 0;
      default: return QVariant();
    }
  }

 protected:
  bool event(QEvent* e) override {
    switch (e->type()) {
      // Tab and Backtab belong to the window manager, not to the toolkit's focus chain
      case QEvent::KeyPress: keyPressEvent(static_cast<QKeyEvent*>(e)); return true;
      case QEvent::ShortcutOverride: e->accept(); return true;
      case QEvent::InputMethod: InputMethodEvent(static_cast<QInputMethodEvent*>(e)); return true;
      case QEvent::InputMethodQuery: {
        auto* q = static_cast<QInputMethodQueryEvent*>(e);
        for (unsigned bit = 1; bit; bit <<= 1)
          if (q->queries() & bit) q->setValue(Qt::InputMethodQuery(bit), InputMethodQuery(Qt::InputMethodQuery(bit)));
        q->accept();
        return true;
      }
      case QEvent::Leave: Left(); break;
      case QEvent::DragEnter: {
        auto* d = static_cast<QDragEnterEvent*>(e);
        if (!popup_ && HasFiles(d->mimeData())) d->acceptProposedAction();
        return true;
      }
      case QEvent::DragMove: {
        auto* d = static_cast<QDragMoveEvent*>(e);
        if (!popup_ && HasFiles(d->mimeData())) d->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: Dropped(static_cast<QDropEvent*>(e)); return true;
      default: break;
    }
    return QWindow::event(e);
  }

  void exposeEvent(QExposeEvent*) override {
    if (isExposed()) Repaint(QRect(QPoint(), size()));
  }

  void Mouse(BackendInput::Kind kind, const QPointF& local, Qt::MouseButton b) {
    BackendInput in;
    in.kind = kind;
    in.x = rect_.left + int(std::floor(local.x()));
    in.y = rect_.top + int(std::floor(local.y()));
    in.window = id_;
    if (kind != BackendInput::MouseMove) {
      if (b == Qt::LeftButton) in.button = 0;
      else if (b == Qt::RightButton) in.button = 1;
      else if (b == Qt::MiddleButton) in.button = 2;
      else return;
    }
    impl_->Push(std::move(in));
  }
  // The desktop's window manager sized or moved the window (a user dragging
  // its edge): the window manager hears it and lays the window out again.
  // The toolkit's geometry runs ahead to what was asked last; the events
  // carry what the desktop told. A change of place and size comes as a
  // resize and then a move: a size alone is judged once the move did not come.
  void resizeEvent(QResizeEvent* e) override {
    QWindow::resizeEvent(e);
    news_.setSize(e->size());
    if (!sizeAlone_) {
      sizeAlone_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (!sizeAlone_) return;
            sizeAlone_ = false;
            ReportPlace();
          },
          Qt::QueuedConnection);
    }
    if (isExposed()) Repaint(QRect(QPoint(), size()));
  }
  void moveEvent(QMoveEvent* e) override {
    QWindow::moveEvent(e);
    news_.moveTopLeft(e->pos());
    sizeAlone_ = false;
    ReportPlace();
  }
  // The desktop says where the window is now. Places we asked for come back
  // in the order asked (those the desktop passed over with them); any other
  // place is the desktop's own doing (its window manager moved, sized,
  // maximised or restored the window), and the window manager of the program
  // must hear it: pop-ups are placed from where it thinks its windows are.
  void ReportPlace() {
    const QRect g = news_;
    if (g == told_) return;
    told_ = g;
    const auto mine = std::find(asked_.begin(), asked_.end(), g);
    if (mine != asked_.end()) {
      asked_.erase(asked_.begin(), mine + 1);
      return;
    }
    // what was asked before went by without news (the desktop changed it)
    asked_.clear();
    if (popup_ || minimized_ || !isVisible()) return;
    if (g == QRect(rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top)) return;
    rect_ = RECT{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
    BackendInput in;
    in.kind = BackendInput::Place;
    in.window = id_;
    in.x = g.x();
    in.y = g.y();
    in.width = g.width();
    in.height = g.height();
    impl_->Push(std::move(in));
  }
  // the desktop minimised the window or brought it back; the window manager decides
  void StateChanged() {
    if (!isVisible() || popup_) return;
    const bool now = (windowStates() & Qt::WindowMinimized) != 0;
    if (now == minimized_) return;
    BackendInput in;
    in.kind = now ? BackendInput::Minimize : BackendInput::Restore;
    in.window = id_;
    impl_->Push(std::move(in));
  }

  void mousePressEvent(QMouseEvent* e) override {
    // A menu holding the pointer hears of presses everywhere; one outside it
    // on our notification icon reaches the icon, which closes the menu as a
    // click elsewhere does (a double click on the icon that opened the menu
    // with its first press is a double click).
    if (popup_ && impl_->grabbing == this) {
      const QPoint at = e->globalPosition().toPoint();
      if (!geometry().contains(at) && impl_->PressTrayAt(at, e->button(), e->timestamp())) {
        diverted_ |= e->button();
        return;
      }
    }
    // a click gives a frame the keyboard, as a desktop with click-to-focus would;
    // the window manager activates it from the click itself
    if (!popup_ && !isActive()) impl_->RequestActivation(this);
    pressed_ |= e->button();
    Mouse(BackendInput::MouseMove, e->position(), Qt::NoButton);
    Mouse(BackendInput::ButtonDown, e->position(), e->button());
  }
  // double clicks are decided by the window manager's own rules; the toolkit
  // gives the second press as a double click only, so it becomes a press
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (!((pressed_ | diverted_) & e->button())) mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (diverted_ & e->button()) {  // its press went to the icon
      diverted_ &= ~e->button();
      return;
    }
    pressed_ &= ~e->button();
    Mouse(BackendInput::MouseMove, e->position(), Qt::NoButton);
    Mouse(BackendInput::ButtonUp, e->position(), e->button());
  }
  void mouseMoveEvent(QMouseEvent* e) override { Mouse(BackendInput::MouseMove, e->position(), Qt::NoButton); }
  void Left() {
    // where the pointer went: over no window of ours the window manager sends the leave
    QPoint p = QCursor::pos();
    BackendInput in;
    in.kind = BackendInput::MouseMove;
    in.x = p.x();
    in.y = p.y();
    impl_->Push(std::move(in));
  }
  void wheelEvent(QWheelEvent* e) override {
    int delta = e->angleDelta().y();
    if (!delta) return;
    BackendInput in;
    in.kind = BackendInput::Wheel;
    in.x = rect_.left + int(e->position().x());
    in.y = rect_.top + int(e->position().y());
    in.delta = delta;
    impl_->Push(std::move(in));
  }

  void Key(QKeyEvent* e, bool down) {
    VirtualKey vk = KeyToVirtualKey(e->key(), (e->modifiers() & Qt::KeypadModifier) != 0, e->nativeScanCode());
    QString text = e->text();
    bool printable = IsPrintable(text);
    if (!vk.vk) {
      if (!printable) return;
      vk.vk = 0xE7;  // a character with no key of its own on the layout
    }
    BackendInput in;
    in.kind = down ? BackendInput::KeyDown : BackendInput::KeyUp;
    in.vk = vk.vk;
    in.extended = vk.extended;
    in.repeat = down && e->isAutoRepeat();
    if (down && printable) in.text = text.toStdString();
    impl_->Push(std::move(in));
  }
  void keyPressEvent(QKeyEvent* e) override { Key(e, true); }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (e->isAutoRepeat()) return;  // held keys repeat as presses
    Key(e, false);
  }

  // files dropped from the desktop; the window manager finds the window that accepts them
  static bool HasFiles(const QMimeData* md) {
    if (!md || !md->hasUrls()) return false;
    for (const QUrl& u : md->urls())
      if (u.isLocalFile()) return true;
    return false;
  }
  void Dropped(QDropEvent* e) {
    if (popup_ || !HasFiles(e->mimeData())) return;
    BackendInput in;
    in.kind = BackendInput::DropFiles;
    in.x = rect_.left + int(e->position().x());
    in.y = rect_.top + int(e->position().y());
    for (const QUrl& u : e->mimeData()->urls())
      if (u.isLocalFile()) in.text += u.toLocalFile().toStdString() + "\n";
    impl_->Push(std::move(in));
    e->acceptProposedAction();
  }

  void closeEvent(QCloseEvent* e) override {
    e->ignore();  // the window manager decides
    BackendInput in;
    in.kind = BackendInput::CloseRequest;
    in.window = id_;
    impl_->Push(std::move(in));
  }

  void InputMethodEvent(QInputMethodEvent* e) {
    if (popup_) return;
    if (forgetting_) {
      e->accept();
      return;
    }
    QString commit = e->commitString(), pre = e->preeditString();
    if (!commit.isEmpty()) {
      BackendInput in;
      in.kind = BackendInput::ImeCommit;
      in.text = commit.toStdString();
      impl_->Push(std::move(in));
      composing_ = false;
    }
    if (!pre.isEmpty()) {
      BackendInput in;
      in.kind = BackendInput::ImeCompose;
      in.text = pre.toStdString();
      impl_->Push(std::move(in));
      composing_ = true;
    } else if (composing_) {  // the composition went away without a result
      BackendInput in;
      in.kind = BackendInput::ImeCompose;
      impl_->Push(std::move(in));
      composing_ = false;
    }
    e->accept();
  }

 private:
  // Brings `region` of the window up to date on the desktop from the window
  // manager's image (only while the desktop shows the window). The pixels go
  // to the X server from that image; only a display that cannot take them so,
  // or a desktop that scales windows (the toolkit scales the image up), gets
  // the toolkit's backing store, a second image of the window.
  void Repaint(const QRegion& region) {
    if (!isExposed() || region.isEmpty()) return;
    const QRect all(QPoint(), size());
    if (!store_ && devicePixelRatio() == 1.0 && pixels_.Bind(impl_->toolkit, xcb_window_t(winId()))) {
      const BackendImage img = BackendWindowImage(id_);
      const BackendImage none{};
      for (const QRect& r : region & all) pixels_.Put(img.pixels ? img : none, perPixel_, r);
      pixels_.Flush();
      return;
    }
    if (!store_) store_ = std::make_unique<QBackingStore>(this);
    QRegion r = region;
    if (store_->size() != all.size()) {
      store_->resize(all.size());
      r = all;
    }
    PaintInto(*store_, Image(), r & all);
  }

  DesktopBackend::Impl* impl_;
  BackendWindowId id_;
  BackendWindowId owner_;
  RECT rect_;
  bool popup_;
  Qt::MouseButtons pressed_;  // buttons whose press the window manager was given
  Qt::MouseButtons diverted_;  // buttons whose press went to the notification icon
  QFont imeFont_;
  bool perPixel_ = false;
  bool composing_ = false;
  bool forgetting_ = false;  // the input method is being told to forget its composition
  bool minimized_ = false;  // as the window manager has it
  RECT imeCaret_;
  QSize shown_;  // the size of the image last presented
  // Places asked of the desktop that it has not told of yet (oldest first),
  // the place it told of last, and what it told in the events so far.
  std::deque<QRect> asked_;
  QRect told_;
  QRect news_;
  bool sizeAlone_ = false;  // a size came, its move may follow
  WindowPixels pixels_;
  std::unique_ptr<QBackingStore> store_;  // only where the pixels cannot be put directly
};

// Exclusive-or drawing on the desktop (the frames shown while sizing or docking):
// a borderless window above all others, shaped to the drawn pixels, showing
// them exclusive-or'ed with what our windows show below.
class OverlayWindow : public QWindow {
 public:
  explicit OverlayWindow(DesktopBackend::Impl* impl) : impl_(impl), store_(this) {
    setSurfaceType(QSurface::RasterSurface);
    setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
             Qt::WindowTransparentForInput);
    setProperty("_q_showWithoutActivating", true);
  }
  void Update(const BackendImage& img) {
    mask_ = ToQImage(img, false);
    QRegion region;
    for (int y = 0; y < mask_.height(); ++y) {
      const std::uint32_t* row = reinterpret_cast<const std::uint32_t*>(mask_.constScanLine(y));
      for (int x = 0; x < mask_.width();) {
        if (!(row[x] & 0xFFFFFFu)) {
          ++x;
          continue;
        }
        int start = x;
        while (x < mask_.width() && (row[x] & 0xFFFFFFu)) ++x;
        region += QRect(start, y, x - start, 1);
      }
    }
    if (region.isEmpty()) {
      hide();
      return;
    }
    setGeometry(0, 0, mask_.width(), mask_.height());
    setMask(region);
    show();
    raise();
    Repaint();
  }
  // Paints again what lies under the drawn pixels (the windows below changed).
  void Repaint() {
    if (!isExposed() || !isVisible()) return;
    const QRect r = QRect(QPoint(), size()) & mask_.rect() & mask().boundingRect();
    if (r.isEmpty()) return;
    if (store_.size() != size()) store_.resize(size());
    QImage out(r.size(), QImage::Format_RGB32);
    for (int y = 0; y < r.height(); ++y) {
      const std::uint32_t* m = reinterpret_cast<const std::uint32_t*>(mask_.constScanLine(r.top() + y)) + r.left();
      std::uint32_t* o = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
      for (int x = 0; x < r.width(); ++x)
        o[x] = (impl_->WindowPixelAt(r.left() + x, r.top() + y) ^ m[x]) | 0xFF000000u;
    }
    store_.beginPaint(r);
    {
      QPainter p(store_.paintDevice());
      p.drawImage(r.topLeft(), out);
    }
    store_.endPaint();
    store_.flush(r);
  }

 protected:
  void exposeEvent(QExposeEvent*) override { Repaint(); }

 private:
  DesktopBackend::Impl* impl_;
  QImage mask_;
  QBackingStore store_;
};

// The program's icon in the desktop's notification area, by the system-tray
// protocol of X: a window that asks the area's owner to embed it and is
// mapped by the area, never by us. Clicks become activations as the toolkit's
// tray icons report them, and hovering shows the tip.
class TrayWindow : public QWindow {
 public:
  TrayWindow(DesktopBackend::Impl* impl, unsigned id) : impl_(impl), id_(id), store_(this) {
    setSurfaceType(QSurface::RasterSurface);
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    resize(22, 22);  // the common size; the area sizes it as it likes
    tipTimer_.setSingleShot(true);
    QObject::connect(&tipTimer_, &QTimer::timeout, [this] { ShowTip(); });
  }
  ~TrayWindow() override { HideTip(); }
  void SetIcon(const QImage& icon) {
    icon_ = icon;
    Repaint();
  }
  void SetTip(const QString& tip) { tip_ = tip; }
  // The area that embedded the icon went away (it left the icon's window on
  // the bare screen, or took it with it: the next area is offered a new one).
  // The program hears of it once for each area that had the icon.
  void Undocked(bool destroyed) {
    if (area_ != XCB_NONE && !destroyed_) Gone();
    area_ = XCB_NONE;
    destroyed_ = destroyed_ || destroyed;
  }
  // Whether an area has embedded the icon (its window stands in the area's).
  bool Embedded(xcb_connection_t* c) {
    if (destroyed_ || area_ == XCB_NONE) return false;
    auto* r = xcb_query_tree_reply(c, xcb_query_tree(c, xcb_window_t(winId())), nullptr);
    const bool in = r && r->parent != r->root;
    free(r);
    return in;
  }
  // Asks the notification area owned by `area` to embed the icon. Every area
  // that announces itself is asked, whatever became of the icon before (but
  // the one that holds it).
  void Dock(xcb_connection_t* c, xcb_window_t area) {
    if (!destroyed_ && area == area_ && Embedded(c)) return;  // it holds the icon already
    if (destroyed_) {
      destroy();
      create();
      destroyed_ = false;
    }
    area_ = area;
    const xcb_window_t w = xcb_window_t(winId());
    // the area sizes its place for the icon from the window's minimum size
    setMinimumSize(QSize(22, 22));
    const xcb_atom_t info = Atom(c, "_XEMBED_INFO");
    const std::uint32_t mapped[] = {0, 1};  // protocol version 0, mapped by the embedder
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, info, info, 32, 2, mapped);
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = area;
    ev.type = Atom(c, "_NET_SYSTEM_TRAY_OPCODE");
    ev.data.data32[0] = XCB_CURRENT_TIME;
    ev.data.data32[1] = 0;  // SYSTEM_TRAY_REQUEST_DOCK
    ev.data.data32[2] = w;
    xcb_send_event(c, 0, area, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::Enter) tipTimer_.start(700);
    if (e->type() == QEvent::Leave) {
      tipTimer_.stop();
      HideTip();
    }
    return QWindow::event(e);
  }
  void exposeEvent(QExposeEvent*) override { Repaint(); }
  void resizeEvent(QResizeEvent*) override { Repaint(); }
  void mousePressEvent(QMouseEvent* e) override {
    tipTimer_.stop();
    HideTip();
    Pressed(e->button(), e->globalPosition().toPoint(), e->timestamp());
  }
  // the toolkit follows the second press of a double click with this one;
  // the press has told the icon already
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->timestamp() != lastStamp_) Pressed(e->button(), e->globalPosition().toPoint(), e->timestamp());
  }

 public:
  // A press on the icon that a menu of ours held the pointer for (the menu
  // the icon opened): it reaches the icon as it would have.
  void PressedThrough(Qt::MouseButton button, QPoint at, ulong timestamp) { Pressed(button, at, timestamp); }
  // Where the icon's window stands on the screen, asked of the display: the
  // area may have moved the socket it stands in, which the window is never
  // told of.
  QRect OnScreen(xcb_connection_t* c) {
    const xcb_window_t w = xcb_window_t(winId());
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
    auto* at = tree ? xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, tree->root, 0, 0), nullptr)
                    : nullptr;
    auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    const QRect r = at && g ? QRect(at->dst_x, at->dst_y, g->width, g->height) : QRect();
    free(tree);
    free(at);
    free(g);
    return r;
  }

 private:
  // Every press tells the icon, as the area does on the platform the program
  // was designed for: the second press of a double click (by the display's
  // clock, which a busy program does not stretch) as a double click only.
  void Pressed(Qt::MouseButton button, QPoint at, ulong timestamp) {
    const bool dbl = button == Qt::LeftButton && lastButton_ == Qt::LeftButton &&
                     timestamp - lastStamp_ < ulong(QGuiApplication::styleHints()->mouseDoubleClickInterval()) &&
                     (at - lastAt_).manhattanLength() <= QGuiApplication::styleHints()->startDragDistance();
    lastButton_ = dbl ? Qt::NoButton : button;  // a third press starts anew
    lastAt_ = at;
    lastStamp_ = timestamp;
    if (dbl) Activated(kTrayDoubleClick);
    else if (button == Qt::LeftButton) Activated(kTrayTrigger);
    else if (button == Qt::RightButton) Activated(kTrayContext);
    else if (button == Qt::MiddleButton) Activated(kTrayMiddleClick);
  }
  void Gone() {
    BackendInput in;
    in.kind = BackendInput::TrayGone;
    in.trayId = id_;
    impl_->Push(std::move(in));
  }
  void Activated(int reason) {
    for (unsigned msg : TrayMouseMessages(reason)) {
      BackendInput in;
      in.kind = BackendInput::TrayMouse;
      in.trayId = id_;
      in.mouseMessage = msg;
      const QPoint at = QCursor::pos();
      in.x = at.x();
      in.y = at.y();
      impl_->Push(std::move(in));
    }
  }
  // The icon, centred and never enlarged, over what the area shows behind it.
  void Repaint() {
    if (!isExposed()) return;
    const QRect all(QPoint(), size());
    if (store_.size() != all.size()) store_.resize(all.size());
    QImage back = Background(all.size());
    store_.beginPaint(all);
    {
      QPainter p(store_.paintDevice());
      p.setCompositionMode(QPainter::CompositionMode_Source);
      if (back.isNull()) p.fillRect(all, Qt::transparent);
      else p.drawImage(0, 0, back);
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      if (!icon_.isNull()) {
        QSize s = icon_.size();
        if (s.width() > all.width() || s.height() > all.height()) s.scale(all.size(), Qt::KeepAspectRatio);
        const QRect at(QPoint((all.width() - s.width()) / 2, (all.height() - s.height()) / 2), s);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(at, icon_);
      }
    }
    store_.endPaint();
    store_.flush(all);
  }
  // Without an alpha channel the window shows the area's own background
  // behind the icon: the window is cleared to its parent's pixels and those
  // are read back. With one, the area composes the icon itself (null image).
  QImage Background(const QSize& size) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || format().hasAlpha()) return QImage();
    xcb_connection_t* c = x11->connection();
    const xcb_window_t w = xcb_window_t(winId());
    const std::uint32_t parentRelative = XCB_BACK_PIXMAP_PARENT_RELATIVE;
    xcb_void_cookie_t set = xcb_change_window_attributes_checked(c, w, XCB_CW_BACK_PIXMAP, &parentRelative);
    if (xcb_generic_error_t* err = xcb_request_check(c, set)) {  // a parent of another depth
      free(err);
      return QImage();
    }
    xcb_clear_area(c, 0, w, 0, 0, 0, 0);
    auto* r = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, std::uint16_t(size.width()), std::uint16_t(size.height()), ~0u),
        nullptr);
    QImage back;
    if (r && r->depth == 24 && xcb_get_image_data_length(r) >= size.width() * size.height() * 4) {
      back = QImage(size, QImage::Format_RGB32);
      const std::uint8_t* data = xcb_get_image_data(r);
      const int rowBytes = xcb_get_image_data_length(r) / size.height();
      for (int y = 0; y < size.height(); ++y) std::memcpy(back.scanLine(y), data + y * rowBytes, std::size_t(size.width()) * 4);
    }
    free(r);
    return back;
  }
  void ShowTip() {
    if (tip_.isEmpty()) return;
    if (!tipWindow_) tipWindow_ = std::make_unique<TipWindow>();
    tipWindow_->Show(tip_, QCursor::pos() + QPoint(2, 16));
  }
  void HideTip() {
    if (tipWindow_) tipWindow_->hide();
  }

  // The tip shown while the pointer rests on the icon.
  class TipWindow : public QWindow {
   public:
    TipWindow() : store_(this) {
      setSurfaceType(QSurface::RasterSurface);
      setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
      setProperty("_q_showWithoutActivating", true);
      hideTimer_.setSingleShot(true);
      QObject::connect(&hideTimer_, &QTimer::timeout, [this] { hide(); });
    }
    void Show(const QString& text, QPoint at) {
      text_ = text;
      const QFontMetrics fm(QGuiApplication::font());
      const QRect box = fm.boundingRect(QRect(0, 0, 400, 1000), Qt::AlignLeft | Qt::TextWordWrap, text_);
      QSize size(box.width() + 8, box.height() + 6);
      if (QScreen* s = QGuiApplication::screenAt(at)) {  // kept on the screen
        const QRect scr = s->geometry();
        at.setX(std::clamp(at.x(), scr.left(), std::max(scr.left(), scr.right() + 1 - size.width())));
        if (at.y() + size.height() > scr.bottom() + 1) at.setY(at.y() - size.height() - 20);
      }
      setGeometry(QRect(at, size));
      show();
      Repaint();
      hideTimer_.start(10000 + 40 * std::max<int>(0, int(text_.size()) - 100));
    }

   protected:
    void exposeEvent(QExposeEvent*) override { Repaint(); }

   private:
    void Repaint() {
      if (!isExposed()) return;
      const QRect all(QPoint(), size());
      if (store_.size() != all.size()) store_.resize(all.size());
      store_.beginPaint(all);
      {
        QPainter p(store_.paintDevice());
        const QPalette pal = QGuiApplication::palette();
        p.fillRect(all, pal.color(QPalette::ToolTipBase));
        p.setPen(pal.color(QPalette::ToolTipText));
        p.drawRect(all.adjusted(0, 0, -1, -1));
        p.setFont(QGuiApplication::font());
        p.drawText(all.adjusted(4, 3, -4, -3), Qt::AlignLeft | Qt::TextWordWrap, text_);
      }
      store_.endPaint();
      store_.flush(all);
    }
    QString text_;
    QBackingStore store_;
    QTimer hideTimer_;
  };

  DesktopBackend::Impl* impl_;
  unsigned id_;
  xcb_window_t area_ = XCB_NONE;  // the area asked last
  bool destroyed_ = false;        // the native window went with an area
  ulong lastStamp_ = 0;           // the display's time of the last press on the icon
  Qt::MouseButton lastButton_ = Qt::NoButton;
  QPoint lastAt_;
  QImage icon_;
  QString tip_;
  QBackingStore store_;
  QTimer tipTimer_;
  std::unique_ptr<TipWindow> tipWindow_;
};

// The screen of the display the program shows on (the number after the dot).
int DisplayScreen() {
  int screen = 0;
  if (const char* d = std::getenv("DISPLAY")) {
    const char* colon = std::strrchr(d, ':');
    const char* dot = colon ? std::strchr(colon, '.') : nullptr;
    if (dot) screen = std::atoi(dot + 1);
  }
  return screen;
}
// The system-tray selection of that screen: its owner is the notification area.
xcb_atom_t TraySelection(xcb_connection_t* c) { return Atom(c, "_NET_SYSTEM_TRAY_S" + std::to_string(DisplayScreen())); }
// The window of the desktop's notification area (none when there is no area).
xcb_window_t TrayArea(xcb_connection_t* c) {
  const xcb_atom_t selection = TraySelection(c);
  if (selection == XCB_ATOM_NONE) return XCB_NONE;
  auto* o = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
  const xcb_window_t owner = o ? o->owner : xcb_window_t(XCB_NONE);
  free(o);
  return owner;
}

// Follows the notification area for the icons: an area that comes (a panel
// started again) is asked to embed them; one that goes leaves them on the bare
// screen, where they are taken out of sight until the next one comes.
class TrayWatch : public QAbstractNativeEventFilter {
 public:
  TrayWatch(DesktopBackend::Impl* impl, xcb_connection_t* c)
      : impl_(impl), c_(c), selection_(TraySelection(c)), manager_(Atom(c, "MANAGER")) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < DisplayScreen() && it.rem; ++i) xcb_screen_next(&it);
    root_ = it.data->root;
    // an area announces itself to the root window's structure listeners
    auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root_), nullptr);
    const std::uint32_t mask = (a ? a->your_event_mask : 0) | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    free(a);
    xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override;

 private:
  DesktopBackend::Impl* impl_;
  xcb_connection_t* c_;
  xcb_atom_t selection_, manager_;
  xcb_window_t root_ = XCB_NONE;
};
}  // namespace

bool TrayWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t") return false;
  auto* e = static_cast<xcb_generic_event_t*>(message);
  const int kind = e->response_type & 0x7F;
  if (kind == XCB_CLIENT_MESSAGE) {
    auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
    if (m->type == manager_ && m->data.data32[1] == selection_)
      for (auto& [id, t] : impl_->tray) t->Dock(c_, m->data.data32[2]);
  } else if (kind == XCB_REPARENT_NOTIFY) {
    auto* r = reinterpret_cast<xcb_reparent_notify_event_t*>(e);
    if (r->parent == root_)
      for (auto& [id, t] : impl_->tray)
        if (xcb_window_t(t->winId()) == r->window) {
          t->Undocked(false);
          xcb_unmap_window(c_, r->window);
          xcb_flush(c_);
        }
  } else if (kind == XCB_DESTROY_NOTIFY) {
    auto* d = reinterpret_cast<xcb_destroy_notify_event_t*>(e);
    for (auto& [id, t] : impl_->tray)
      if (xcb_window_t(t->winId()) == d->window) t->Undocked(true);
  }
  return false;  // the toolkit hears of them too
}

void DesktopBackend::Impl::FlushClipboard() {
  if (!clipPending) return;
  clipPending = false;
  auto* md = new QMimeData();
  for (auto& [mime, data] : pendingClip) {
    if (mime.rfind("text/plain", 0) == 0) {
      const std::string text = ToDesktopLineEnds(data);
      md->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    } else if (mime == "text/html") {
      md->setHtml(QString::fromUtf8(data.data(), qsizetype(data.size())));
    } else if (mime == "image/png") {
      md->setImageData(QImage::fromData(QByteArray(data.data(), qsizetype(data.size())), "PNG"));
    } else {
      md->setData(QString::fromStdString(mime), QByteArray(data.data(), qsizetype(data.size())));
    }
  }
  pendingClip.clear();
  QGuiApplication::clipboard()->setMimeData(md);
}

QCursor DesktopBackend::Impl::Cursor() const {
  if (cursorShape == -1) return customCursor;
  if (cursorShape == 0) return QCursor(Qt::BlankCursor);
  return QCursor(CursorFor(cursorShape));
}

bool DesktopBackend::Impl::PressTrayAt(QPoint at, Qt::MouseButton button, ulong timestamp) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return false;
  for (auto& [id, t] : tray)
    if (t->isExposed() && t->OnScreen(x11->connection()).contains(at)) {
      t->PressedThrough(button, at, timestamp);
      return true;
    }
  return false;
}

BackendWindowId DesktopBackend::Impl::IdOf(const QWindow* w) const {
  if (!w) return 0;
  for (auto& [id, nw] : windows)
    if (nw == w) return id;
  return 0;
}

void DesktopBackend::Impl::RequestActivation(DesktopWindow* w) {
  std::erase(requestedActive, w->Id());
  requestedActive.push_back(w->Id());
  w->requestActivate();
}

void DesktopBackend::Impl::HoldPointerForPopup() {
  if (grabbing || !capture) return;
  auto c = windows.find(capture);
  if (c == windows.end() || !c->second->Popup() || !c->second->isVisible()) return;
  grabbing = c->second;
  grabbing->setMouseGrabEnabled(true);
}

void DesktopBackend::Impl::Leaving(DesktopWindow* w) {
  if (grabbing == w) {
    w->setMouseGrabEnabled(false);
    grabbing = nullptr;
  }
  // The pointer is held by the window a button was pressed on; when that one
  // goes while the capture lies in another window, the other one takes the
  // pointer, so that the drag goes on there (a menu torn off as a toolbar).
  if (w->Pressed() && capture && !grabbing) {
    auto c = windows.find(capture);
    if (c != windows.end() && c->second != w && c->second->isVisible()) {
      grabbing = c->second;
      grabbing->setMouseGrabEnabled(true);
    }
  }
  if (!w->isActive()) return;
  lostOwnActive = true;
  DesktopWindow* next = nullptr;
  auto o = windows.find(w->Owner());
  if (o != windows.end() && o->second != w && o->second->isVisible() && !o->second->Popup()) next = o->second;
  for (auto it = stack.begin(); !next && it != stack.end(); ++it) {
    auto c = windows.find(*it);
    if (c != windows.end() && c->second != w && c->second->isVisible() && !c->second->Popup()) next = c->second;
  }
  if (next) RequestActivation(next);
}

void DesktopBackend::Impl::CheckActivation() {
  BackendWindowId now = IdOf(QGuiApplication::focusWindow());
  if (now == reportedActive) return;
  if (now && !reportedActive) {
    // The keyboard comes back: a modifier let go while it was elsewhere (the
    // Alt of the Alt+F4 that hid the last window) sent us no release.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    BackendInput keys;
    keys.kind = BackendInput::Modifiers;
    keys.vk = (held & Qt::ShiftModifier ? 1u : 0u) | (held & Qt::ControlModifier ? 2u : 0u) |
              (held & Qt::AltModifier ? 4u : 0u);
    Push(std::move(keys));
  }
  reportedActive = now;
  auto asked = std::find(requestedActive.begin(), requestedActive.end(), now);
  if (now && asked != requestedActive.end()) {  // what we asked for: the window manager knows
    requestedActive.erase(requestedActive.begin(), asked + 1);
    lostOwnActive = false;
    return;
  }
  if (!now && lostOwnActive) return;  // our own window went; the window manager activates the next
  lostOwnActive = false;
  requestedActive.clear();  // the desktop went its own way: what we asked before is moot
  BackendInput in;
  in.kind = BackendInput::Activate;
  in.window = now;
  Push(std::move(in));
}

void DesktopBackend::Impl::ApplyStacking() {
  // raise from the bottom up so that the desktop's order ends as ours
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    auto w = windows.find(*it);
    if (w != windows.end() && w->second->isVisible()) w->second->raise();
  }
  if (overlay && overlay->isVisible()) overlay->raise();
}

std::uint32_t DesktopBackend::Impl::WindowPixelAt(int x, int y) const {
  for (BackendWindowId id : stack) {
    auto it = windows.find(id);
    if (it == windows.end() || !it->second->isVisible()) continue;
    const RECT& r = it->second->Rect();
    const BackendImage img = BackendWindowImage(id);
    int lx = x - r.left, ly = y - r.top;
    if (!img.pixels || lx < 0 || ly < 0 || lx >= img.width || ly >= img.height) continue;
    return img.pixels[std::size_t(ly) * img.stride + lx];
  }
  return 0;
}

// ---------------------------------------------------------------------------

bool DesktopBackend::DisplayAvailable() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}

namespace {
// The toolkit ends the process when it cannot reach the X server; ask the server
// first so that a wrong DISPLAY is reported as such. Only X displays are tried.
// The connection is returned open (null when nothing was asked) and closed only
// once the toolkit has its own: a server whose last client leaves resets, and
// turns away whoever connects meanwhile.
struct XcbClose {
  void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using XcbConnection = std::unique_ptr<xcb_connection_t, XcbClose>;
XcbConnection CheckXServer() {
  const char* d = std::getenv("DISPLAY");
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!d || !*d || (platform && std::string(platform).rfind("xcb", 0) != 0)) return nullptr;
  XcbConnection c(xcb_connect(nullptr, nullptr));
  if (xcb_connection_has_error(c.get()))
    throw EInvalidOperation(std::string("Cannot open the display \"") + d +
                            "\": no X server answers there (is DISPLAY right, and is the server running?)");
  return c;
}
}  // namespace

DesktopBackend& DesktopBackend::Install() {
  static DesktopBackend* b = nullptr;
  if (!b) {
    if (!DisplayAvailable()) throw EInvalidOperation("No display to show windows on: DISPLAY is not set");
    XcbConnection check = QCoreApplication::instance() ? nullptr : CheckXServer();
    b = new DesktopBackend();
  }
  if (GetBackend() != b) SetBackend(b);
  return *b;
}

namespace {
// The bus the fcitx input method is on, as it writes it for programs of the
// display that have none named: "<settings>/fcitx/dbus/<machine>-<display>"
// holds the address, ended by a zero byte. Empty when there is none, or it
// is not a local socket.
std::string FcitxBusAddress() {
  std::string machine;
  for (const char* f : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
    std::FILE* in = std::fopen(f, "r");
    if (!in) continue;
    char buf[64] = {};
    if (std::fgets(buf, sizeof buf, in)) machine = buf;
    std::fclose(in);
    machine.erase(std::remove_if(machine.begin(), machine.end(), [](char c) { return !std::isxdigit(uchar(c)); }),
                  machine.end());
    if (!machine.empty()) break;
  }
  const char* display = std::getenv("DISPLAY");
  if (machine.empty() || !display) return {};
  std::string number = display;
  const std::size_t colon = number.rfind(':');
  if (colon == std::string::npos) return {};
  number = number.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (number.empty() || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return {};
  std::string settings;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) settings = x;
  else if (const char* h = std::getenv("HOME"); h && *h) settings = std::string(h) + "/.config";
  else return {};
  std::FILE* in = std::fopen((settings + "/fcitx/dbus/" + machine + "-" + number).c_str(), "rb");
  if (!in) return {};
  char buf[1024] = {};
  const std::size_t n = std::fread(buf, 1, sizeof buf - 1, in);
  std::fclose(in);
  std::string address(buf, strnlen(buf, n));
  while (!address.empty() && std::isspace(uchar(address.back()))) address.pop_back();
  if (address.rfind("unix:", 0) != 0) return {};
  return address;
}
}  // namespace

DesktopBackend::DesktopBackend() : d_(std::make_unique<Impl>()) {
  if (!QCoreApplication::instance()) {
    // windows are placed at exact positions, which X11 allows and Wayland does not
    if (std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "xcb", 1);
    // With no session bus named, the toolkit's accessibility bridge would
    // have the D-Bus library launch one for the display (a fork of the whole
    // program, and a bus daemon left running) while the first window waits;
    // the program starts no bus of its own. Programs it opens get the
    // environment as it was. An input method that talks over the bus
    // (fcitx, ibus) still needs it found: fcitx's own word on where it is
    // is taken, else the environment is left alone.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* im = std::getenv("QT_IM_MODULE");
    const std::string module = im ? im : "";
    const bool imOnBus = module.rfind("fcitx", 0) == 0 || module.rfind("ibus", 0) == 0;
    if ((!bus || !*bus) && !imOnBus) {
      setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
      d_->noSessionBus = true;
    } else if ((!bus || !*bus) && module.rfind("fcitx", 0) == 0) {
      // fcitx tells programs with no bus named the one it is on; without it
      // a launched bus would be one that fcitx is not on
      const std::string fcitxBus = FcitxBusAddress();
      if (!fcitxBus.empty()) {
        setenv("DBUS_SESSION_BUS_ADDRESS", fcitxBus.c_str(), 1);
        d_->noSessionBus = true;
      }
    }
    static int argc = 1;
    static char name[] = "penvro";
    static char* argv[] = {name, nullptr};
    d_->app = new QGuiApplication(argc, argv);
  } else {
    d_->app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!d_->app) throw EInvalidOperation("The desktop backend needs a GUI application object");
  }
  d_->app->setQuitOnLastWindowClosed(false);
  d_->dispatcher = QAbstractEventDispatcher::instance(d_->app->thread());
  d_->clock.start();
  // another program took the clipboard; our own changes are no news
  Impl* impl = d_.get();
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, d_->app, [impl] {
    if (QGuiApplication::clipboard()->ownsClipboard()) return;
    BackendInput in;
    in.kind = BackendInput::ClipboardChanged;
    impl->Push(std::move(in));
  });
  // What another program put on the clipboard before we started is news too:
  // the desktop tells of changes only, so without this the program would
  // offer nothing to paste until the clipboard next changed.
  BackendInput atStart;
  atStart.kind = BackendInput::ClipboardChanged;
  d_->Push(std::move(atStart));
  // the desktop activated another window (of ours, of another program, or none)
  QObject::connect(d_->app, &QGuiApplication::focusWindowChanged, d_->app, [impl] { impl->CheckActivation(); });
  d_->WatchDisplay();
}

namespace {
// The backend whose display is watched, for the toolkit's messages below.
DesktopBackend::Impl* gWatched = nullptr;
QtMessageHandler gToolkitHandler = nullptr;

// The toolkit may find its own connection broken before our connection is
// seen readable; it then warns and ends the process with exit(), which would
// tear down what the session's end still needs. Its warning comes first, on
// the main thread, with everything in place: the session ends there.
void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (gWatched && !gWatched->lost && (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) &&
      gWatched->toolkit && xcb_connection_has_error(gWatched->toolkit)) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    gWatched->DisplayGone();
  }
  if (gToolkitHandler) gToolkitHandler(type, context, message);
  else std::fprintf(stderr, "%s\n", qPrintable(message));
}
}  // namespace

void DesktopBackend::Impl::WatchDisplay() {
  const char* display = std::getenv("DISPLAY");
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!display || !*display || !x11) return;
  toolkit = x11->connection();
  gWatched = this;
  gToolkitHandler = qInstallMessageHandler(&OnToolkitMessage);
  watch = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(watch)) {
    xcb_disconnect(watch);
    watch = nullptr;
    return;
  }
  // It asks for no events: it becomes readable only when the server goes.
  watchNotifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(watch), QSocketNotifier::Read);
  QObject::connect(watchNotifier.get(), &QSocketNotifier::activated, [this] {
    while (xcb_generic_event_t* e = xcb_poll_for_event(watch)) free(e);
    if (xcb_connection_has_error(watch)) DisplayGone();
  });
}

void DesktopBackend::Impl::DisplayGone() {
  if (lost) return;
  lost = true;
  if (watchNotifier) watchNotifier->setEnabled(false);
  if (wakeNotifier) wakeNotifier->setEnabled(false);
  std::fprintf(stderr, "penvro: the display went away; what is open is saved and the program ends\n");
  // From inside the toolkit's event handling, before it could look at its
  // own broken connection: the window manager ends the session and the
  // process and does not come back.
  if (sink) sink->DisplayGone();
  std::fflush(nullptr);
  _exit(0);
}

DesktopBackend::~DesktopBackend() {
  if (gWatched == d_.get()) {
    gWatched = nullptr;
    qInstallMessageHandler(gToolkitHandler);
  }
  d_->watchNotifier.reset();
  d_->wakeNotifier.reset();
  if (d_->watch) xcb_disconnect(d_->watch);
  for (auto& [id, w] : d_->windows) delete w;
  for (auto& [id, t] : d_->tray) delete t;
  delete d_->overlay;
}

void* DesktopBackend::NativeWindow(BackendWindowId id) const {
  auto it = d_->windows.find(id);
  return it == d_->windows.end() ? nullptr : static_cast<QWindow*>(it->second);
}

std::uint32_t DesktopBackend::DisplayWindowId(BackendWindowId id) const {
  auto it = d_->windows.find(id);
  return it == d_->windows.end() ? 0 : std::uint32_t(it->second->winId());
}

void DesktopBackend::SyncDisplay() {
  if (d_->lost || !d_->toolkit) return;
  // a request with a reply: the server answers it after all that came before
  free(xcb_get_input_focus_reply(d_->toolkit, xcb_get_input_focus(d_->toolkit), nullptr));
}

std::uint64_t DesktopBackend::InputsDelivered() const { return d_->delivered; }
std::uint64_t DesktopBackend::PicturesPresented() const { return d_->presented; }

// ---- windows ----

void DesktopBackend::WindowCreate(BackendWindowId id, const BackendWindowInfo& info) {
  WindowDestroy(id);
  auto* w = new DesktopWindow(d_.get(), id, info);
  d_->windows[id] = w;
  d_->stack.insert(d_->stack.begin(), id);
  d_->Tie(w);
  w->setCursor(d_->Cursor());
}

void DesktopBackend::Impl::Tie(DesktopWindow* w) {
  auto o = windows.find(w->Owner());
  if (o == windows.end() || o->second == w) {
    w->setTransientParent(nullptr);
    return;
  }
  w->winId();
  o->second->winId();
  w->setTransientParent(o->second);
}

void DesktopBackend::WindowOwner(BackendWindowId id, BackendWindowId owner) {
  auto it = d_->windows.find(id);
  if (it == d_->windows.end()) return;
  it->second->SetOwner(owner);
  d_->Tie(it->second);
}

void DesktopBackend::WindowDestroy(BackendWindowId id) {
  auto it = d_->windows.find(id);
  if (it == d_->windows.end()) return;
  DesktopWindow* w = it->second;
  d_->Leaving(w);
  d_->windows.erase(it);
  std::erase(d_->requestedActive, id);
  d_->stack.erase(std::remove(d_->stack.begin(), d_->stack.end(), id), d_->stack.end());
  // windows that were transient for this one lose their owner first
  for (auto& [oid, ow] : d_->windows)
    if (ow->transientParent() == w) ow->setTransientParent(nullptr);
  delete w;
}

void DesktopBackend::WindowShow(BackendWindowId id, bool visible) {
  if (d_->lost) return;
  auto it = d_->windows.find(id);
  if (it == d_->windows.end()) return;
  DesktopWindow* w = it->second;
  if (visible == w->isVisible()) return;
  if (!visible) {
    d_->Leaving(w);
    w->hide();
    return;
  }
  w->Place(w->Rect());
  if (w->Minimized()) w->showMinimized();
  else w->show();
  d_->ApplyStacking();
  d_->HoldPointerForPopup();
  // a frame that appears takes the keyboard, as programs' main windows do
  if (!w->Popup() && !w->Minimized()) d_->RequestActivation(w);
}

void DesktopBackend::CaptureMouse(BackendWindowId id) {
  if (d_->lost) return;
  d_->capture = id;
  // a pointer grab taken over for an earlier capture ends with it
  auto it = d_->windows.find(id);
  if (d_->grabbing && (it == d_->windows.end() || it->second != d_->grabbing)) {
    d_->grabbing->setMouseGrabEnabled(false);
    d_->grabbing = nullptr;
  }
  d_->HoldPointerForPopup();
}

void DesktopBackend::WindowMove(BackendWindowId id, const RECT& rect) {
  if (d_->lost) return;
  auto it = d_->windows.find(id);
  if (it != d_->windows.end()) it->second->Place(rect);
}

void DesktopBackend::WindowMinimize(BackendWindowId id, bool minimized) {
  if (d_->lost) return;
  auto it = d_->windows.find(id);
  if (it == d_->windows.end() || it->second->Minimized() == minimized) return;
  DesktopWindow* w = it->second;
  if (minimized) d_->Leaving(w);
  w->SetMinimized(minimized);
  if (!minimized && w->isVisible() && !w->Popup()) d_->RequestActivation(w);
}

void DesktopBackend::WindowRestack(BackendWindowId id, BackendWindowId above) {
  if (d_->lost) return;
  auto& st = d_->stack;
  st.erase(std::remove(st.begin(), st.end(), id), st.end());
  auto pos = above ? std::find(st.begin(), st.end(), above) : st.end();
  if (pos == st.end()) st.insert(st.begin(), id);
  else st.insert(pos + 1, id);
  d_->ApplyStacking();
}

void DesktopBackend::WindowTitle(BackendWindowId id, const std::string& utf8) {
  if (d_->lost) return;
  auto it = d_->windows.find(id);
  if (it != d_->windows.end()) it->second->setTitle(QString::fromStdString(utf8));
}

void DesktopBackend::WindowIcon(BackendWindowId id, const BackendImage& image) {
  if (d_->lost) return;
  auto it = d_->windows.find(id);
  if (it != d_->windows.end() && image.pixels) it->second->setIcon(ToIcon(image));
}

void DesktopBackend::WindowShape(BackendWindowId id, bool shaped, const std::vector<RECT>& rects) {
  if (d_->lost) return;
  auto it = d_->windows.find(id);
  if (it == d_->windows.end()) return;
  if (!shaped) {
    it->second->setMask(QRegion());
    return;
  }
  // The native window's mask (an X shape): what lies outside is neither shown
  // nor hit. An empty region hides everything: a mask of one pixel outside.
  QRegion mask;
  for (const RECT& r : rects) mask += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  if (mask.isEmpty()) mask = QRegion(-1, -1, 1, 1);
  it->second->setMask(mask);
}

void DesktopBackend::WindowOpacity(BackendWindowId id, int alpha, bool perPixel) {
  if (d_->lost) return;
  auto it = d_->windows.find(id);
  if (it == d_->windows.end()) return;
  it->second->SetPerPixel(perPixel);
  it->second->setOpacity(std::clamp(alpha, 0, 255) / 255.0);
}

void DesktopBackend::Present(BackendWindowId id, const BackendImage& image, const RECT& damage) {
  if (d_->lost) return;
  ++d_->presented;
  auto it = d_->windows.find(id);
  if (it != d_->windows.end()) it->second->Present(image, damage);
  if (d_->overlay && d_->overlay->isVisible()) d_->overlay->Repaint();
}

void DesktopBackend::PresentOverlay(const BackendImage& image, const RECT&) {
  if (d_->lost) return;
  ++d_->presented;
  if (!d_->overlay) d_->overlay = new OverlayWindow(d_.get());
  d_->overlay->Update(image);
}

// ---- the pump ----

void DesktopBackend::Poll(IBackendSink& sink) {
  d_->sink = &sink;
  if (d_->lost) return;
  d_->FlushClipboard();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  d_->Deliver(sink);
}

bool DesktopBackend::Wait(IBackendSink& sink, std::uint32_t ms, bool) {
  d_->sink = &sink;
  if (d_->lost) return false;  // nothing can arrive any more
  d_->FlushClipboard();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (d_->queue.empty() && ms != 0 && !d_->woken.load()) {
    // The wait ends when this timer expires, by its own firing: the toolkit
    // may fire a timer a little before a clock read here says it is due, and
    // a wait that then went on would sleep until the next input. Ending early
    // costs nothing: the window manager waits again for what is left.
    bool expired = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&expired] { expired = true; });
    if (ms != 0xFFFFFFFFu) timer.start(int(std::min<std::uint32_t>(ms, 0x7FFFFFFF)));
    while (d_->queue.empty() && !d_->woken.load() && !expired)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  d_->woken = false;
  d_->Deliver(sink);
  return true;  // on a display input can always arrive
}

void DesktopBackend::Wake() {
  d_->woken = true;
  if (d_->dispatcher) d_->dispatcher->wakeUp();
}

void DesktopBackend::WakeOnReadable(int fd) {
  if (d_->wakeNotifier && d_->wakeNotifier->socket() == fd) return;
  d_->wakeNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  Impl* impl = d_.get();
  // the window manager reads what came; the wait only has to end
  QObject::connect(impl->wakeNotifier.get(), &QSocketNotifier::activated, [impl] { impl->woken = true; });
}

std::uint32_t DesktopBackend::Now() { return std::uint32_t(d_->clock.elapsed()); }

// ---- desktop services ----

RECT DesktopBackend::ScreenRect() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? ToRect(s->geometry()) : RECT{0, 0, 1920, 1080};
}

RECT DesktopBackend::WorkArea() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? ToRect(s->availableGeometry()) : RECT{0, 0, 1920, 1080};
}

void DesktopBackend::SetCursorShape(int idc) {
  if (d_->lost) return;
  if (idc == d_->cursorShape) return;
  d_->cursorShape = idc;
  for (auto& [id, w] : d_->windows) w->setCursor(d_->Cursor());
}

void DesktopBackend::SetCursorImage(const BackendImage& image, int hotX, int hotY) {
  if (d_->lost) return;
  QImage img = ToQImage(image, true);
  if (img.isNull()) {
    SetCursorShape(32512);
    return;
  }
  d_->cursorShape = -1;
  d_->customCursor = QCursor(QPixmap::fromImage(img), hotX, hotY);
  for (auto& [id, w] : d_->windows) w->setCursor(d_->customCursor);
}

void DesktopBackend::WarpCursor(int x, int y) {
  if (d_->lost) return;
  QCursor::setPos(x, y);
}

void DesktopBackend::SetImeCaret(BackendWindowId id, const RECT& caret) {
  auto it = d_->windows.find(id);
  if (it != d_->windows.end()) it->second->SetImeCaret(caret);
}

void DesktopBackend::SetImeFont(BackendWindowId id, const std::string& faceUtf8, int height) {
  auto it = d_->windows.find(id);
  if (it == d_->windows.end()) return;
  QFont f;
  if (!faceUtf8.empty()) f.setFamily(QString::fromStdString(faceUtf8));
  if (height > 0) f.setPixelSize(height);
  it->second->SetImeFont(f);
}

void DesktopBackend::EndImeComposition(BackendWindowId id) {
  auto it = d_->windows.find(id);
  if (it != d_->windows.end()) it->second->EndComposition();
}

bool DesktopBackend::ShellOpen(const std::string& target) {
  // only addresses of the web and mail, and files that exist; never through a shell
  QString t = QString::fromStdString(target);
  QString lower = t.toLower();
  bool address = lower.startsWith("http://") || lower.startsWith("https://") || lower.startsWith("mailto:");
  if (!address && !QFileInfo::exists(t)) return false;
  QProcess opener;
  opener.setProgram("xdg-open");
  opener.setArguments({t});
  if (d_->noSessionBus) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    opener.setProcessEnvironment(env);
  }
  return opener.startDetached();
}

void DesktopBackend::Beep(unsigned) {
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
    xcb_bell(x11->connection(), 0);
    xcb_flush(x11->connection());
  }
}

void DesktopBackend::SetClipboard(const std::string& mime, const std::string& data) {
  // the formats of one clipboard change arrive one by one; they reach the
  // desktop together when the program next looks for input
  if (!d_->clipPending) {
    d_->pendingClip.clear();
    d_->clipPending = true;
  }
  d_->pendingClip[mime] = data;
}

bool DesktopBackend::Impl::OwnClipboard() const {
  return QGuiApplication::clipboard()->ownsClipboard();
}

void DesktopBackend::Impl::Failed(const std::string& error) {
  clipError = error;
  if (!error.empty()) std::fprintf(stderr, "penvro: clipboard: %s\n", error.c_str());
}

namespace {
// Text targets of other programs, the best first.
const char* const kTextTargets[] = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING", "TEXT"};
bool Offered(const std::vector<std::string>& targets, const std::string& t) {
  return std::find(targets.begin(), targets.end(), t) != targets.end();
}
// A picture as PNG bytes; false for no picture.
bool PngBytes(const QImage& img, std::string& data) {
  if (img.isNull()) return false;
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  if (!img.save(&buf, "PNG")) return false;
  data.assign(png.constData(), std::size_t(png.size()));
  return true;
}
}  // namespace

namespace {
// Whether what came for the text target `target` is text: 8-bit items typed
// as a text (the target itself, a text type, or a text/ format).
bool IsTextKind(const std::string& target, const XSelectionReader::Kind& kind) {
  if (kind.format != 8) return false;
  const std::string& t = kind.type;
  return t == target || t == "UTF8_STRING" || t == "STRING" || t == "TEXT" || t == "C_STRING" ||
         t.rfind("text/", 0) == 0;
}
// Makes each byte of `s` that is not part of a well-formed UTF-8 sequence
// (overlong forms, surrogates and values past U+10FFFF among them) a "?";
// the count of them.
std::size_t MarkNotUtf8(std::string& s) {
  std::size_t bad = 0;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = std::uint8_t(s[i]);
    std::size_t n = 0;
    std::uint32_t lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (b < 0x80) n = 1;
    else if (b >= 0xC2 && b <= 0xDF) n = 2;
    else if (b >= 0xE0 && b <= 0xEF) n = 3, lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
    else if (b >= 0xF0 && b <= 0xF4) n = 4, lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
    bool ok = n > 0 && i + n <= s.size();
    for (std::size_t k = 1; ok && k < n; ++k) {
      const auto c = std::uint8_t(s[i + k]);
      ok = k == 1 ? c >= lo && c <= hi : (c & 0xC0) == 0x80;
    }
    if (ok) {
      i += n;
    } else {
      ++bad;
      s[i++] = '?';
    }
  }
  return bad;
}
}  // namespace

bool DesktopBackend::Impl::ReadForeign(const std::string& mime, std::string& data) {
  std::vector<std::string> targets;
  std::string error;
  if (!foreign.Targets(targets, error)) {
    Failed(error);
    return false;
  }
  auto read = [&](const std::string& target, std::string& out, XSelectionReader::Joiner join = nullptr) {
    if (foreign.Read(target, out, error, join)) return true;
    Failed(error);
    return false;
  };
  if (mime.rfind("text/plain", 0) == 0) {
    for (const char* t : kTextTargets) {
      if (!Offered(targets, t)) continue;
      // the line ends made the program's as the pieces are joined
      XSelectionReader::Kind kind;
      if (foreign.Read(t, data, error, AppendFromDesktopLineEnds, &kind)) {
        // what a holder sends under a text's name but typed as something
        // else (numbers, atoms, 16-bit items) is no text: none of it goes in
        if (!IsTextKind(t, kind)) {
          data.clear();
          Failed("持有剪贴板的程序以文字格式 " + std::string(t) + " 提供的数据不是文字（类型为 " +
                 (kind.type.empty() ? std::string("无") : kind.type) + "，每项 " + std::to_string(kind.format) +
                 " 位），未从中取得任何内容");
          return false;
        }
      } else {
        Failed(error);
        return false;
      }
      // STRING is Latin-1; the others are UTF-8
      if (std::string(t) == "STRING") {
        data = QString::fromLatin1(data.data(), qsizetype(data.size())).toStdString();
      } else if (const std::size_t bad = MarkNotUtf8(data)) {
        clipNotice = "剪贴板中的文字有 " + std::to_string(bad) +
                     " 个字节不是 UTF-8 编码的文字，它们粘贴后显示为“?”";
      }
      return true;
    }
    return false;
  }
  if (mime == "text/html") {
    std::string raw;
    if (!Offered(targets, mime) || !read(mime, raw)) return false;
    // some programs send HTML as UTF-16 with its byte-order mark
    if (raw.size() >= 2 && std::uint8_t(raw[0]) == 0xFF && std::uint8_t(raw[1]) == 0xFE)
      raw = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.data() + 2), qsizetype((raw.size() - 2) / 2))
                .toStdString();
    data = raw;
    return true;
  }
  if (mime == "image/png") {
    // a PNG as it is; any other picture the toolkit can read becomes one
    std::string target = Offered(targets, mime) ? mime : std::string();
    for (std::size_t i = 0; target.empty() && i < targets.size(); ++i)
      if (targets[i].rfind("image/", 0) == 0) target = targets[i];
    std::string raw;
    if (target.empty() || !read(target, raw)) return false;
    if (target == mime) {
      data.swap(raw);
      return true;
    }
    return PngBytes(QImage::fromData(QByteArray(raw.data(), qsizetype(raw.size()))), data);
  }
  return Offered(targets, mime) && read(mime, data);
}

std::vector<std::string> DesktopBackend::Impl::ForeignFormats() {
  std::vector<std::string> targets, r;
  std::string error;
  if (!foreign.Targets(targets, error)) {
    Failed(error);
    return r;
  }
  auto add = [&r](const std::string& m) {
    if (std::find(r.begin(), r.end(), m) == r.end()) r.push_back(m);
  };
  for (const std::string& t : targets) {
    if (std::find(std::begin(kTextTargets), std::end(kTextTargets), t) != std::end(kTextTargets)) add(kTextMime);
    else if (t.rfind("image/", 0) == 0) add("image/png");
    else if (t.find('/') != std::string::npos) add(t);
  }
  return r;
}

bool DesktopBackend::GetClipboard(const std::string& mime, std::string& data) {
  d_->FlushClipboard();
  d_->clipError.clear();
  d_->clipNotice.clear();
  if (!d_->OwnClipboard()) {
    // the program goes on with its input while the data comes, which for a
    // large text takes a while (the formats alone come at once: no hook)
    struct Hooked {
      XSelectionReader& r;
      explicit Hooked(XSelectionReader& reader) : r(reader) { r.SetBetween([] { return pvwin::BetweenClipboardPieces(); }); }
      ~Hooked() { r.SetBetween(nullptr); }
    } hooked(d_->foreign);
    return d_->ReadForeign(mime, data);
  }
  // ours: what the toolkit serves
  const QMimeData* md = QGuiApplication::clipboard()->mimeData();
  if (!md) return false;
  if (mime.rfind("text/plain", 0) == 0) {
    if (!md->hasText()) return false;
    data = FromDesktopLineEnds(md->text().toStdString());
    return true;
  }
  if (mime == "text/html") {
    if (!md->hasHtml()) return false;
    data = md->html().toStdString();
    return true;
  }
  if (mime == "image/png") {
    return md->hasImage() && PngBytes(qvariant_cast<QImage>(md->imageData()), data);
  }
  QString m = QString::fromStdString(mime);
  if (!md->hasFormat(m)) return false;
  QByteArray b = md->data(m);
  data.assign(b.constData(), std::size_t(b.size()));
  return true;
}

std::vector<std::string> DesktopBackend::ClipboardFormats() {
  d_->FlushClipboard();
  d_->clipError.clear();
  if (!d_->OwnClipboard()) return d_->ForeignFormats();
  std::vector<std::string> r;
  const QMimeData* md = QGuiApplication::clipboard()->mimeData();
  if (!md) return r;
  for (const QString& f : md->formats()) {
    std::string s = f.startsWith("text/plain") ? std::string(kTextMime) : f.toStdString();
    if (std::find(r.begin(), r.end(), s) == r.end()) r.push_back(s);
  }
  if (md->hasImage() && std::find(r.begin(), r.end(), "image/png") == r.end()) r.push_back("image/png");
  return r;
}

std::string DesktopBackend::ClipboardError() { return d_->clipError; }

std::string DesktopBackend::ClipboardNotice() { return d_->clipNotice; }

void DesktopBackend::SetClipboardStallLimit(int ms) { d_->foreign.SetStallLimit(ms); }

bool DesktopBackend::TrayAdd(unsigned id, const std::string& tip, const BackendImage& icon) {
  if (d_->lost) return false;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return false;
  const xcb_window_t area = TrayArea(x11->connection());
  if (area == XCB_NONE) return false;
  if (!d_->trayWatch) {
    d_->trayWatch = std::make_unique<TrayWatch>(d_.get(), x11->connection());
    d_->app->installNativeEventFilter(d_->trayWatch.get());
  }
  if (auto old = d_->tray.find(id); old != d_->tray.end()) {
    if (old->second->Embedded(x11->connection())) return false;  // there already
    delete old->second;  // its area went: offered afresh
    d_->tray.erase(old);
  }
  auto* t = new TrayWindow(d_.get(), id);
  t->SetIcon(TrayImage(icon));
  t->SetTip(QString::fromStdString(tip));
  t->Dock(x11->connection(), area);
  // The icon is there only once the area has embedded it: an area that does
  // not answer leaves the program as if there were none (a window hidden
  // behind an icon nobody shows could not be reached again).
  QElapsedTimer waited;
  waited.start();
  while (!t->Embedded(x11->connection())) {
    if (waited.elapsed() >= kTrayEmbedWaitMs) {
      delete t;
      return false;
    }
    usleep(10000);
  }
  d_->tray[id] = t;
  return true;
}

bool DesktopBackend::TrayModify(unsigned id, const std::string& tip, const BackendImage& icon) {
  if (d_->lost) return false;
  auto it = d_->tray.find(id);
  if (it == d_->tray.end()) return false;
  it->second->SetTip(QString::fromStdString(tip));
  if (icon.pixels) it->second->SetIcon(TrayImage(icon));
  // kept for the next area; while none shows it, the icon is not there
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 && it->second->Embedded(x11->connection());
}

bool DesktopBackend::TrayAreaPresent() {
  if (d_->lost) return false;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 && TrayArea(x11->connection()) != XCB_NONE;
}

bool DesktopBackend::TrayRemove(unsigned id) {
  auto it = d_->tray.find(id);
  if (it == d_->tray.end()) return false;
  delete it->second;
  d_->tray.erase(it);
  return true;
}
