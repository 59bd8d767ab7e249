// Other programs on the display for the desktop tests: clipboard holders
// that answer badly, served on a thread of their own, and plain windows.
#pragma once
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "platform/backend/desktop/tests/trayhost.h"

namespace pvtest {

// Another program on the display: a connection of its own and a 1x1
// input-only window of its own on the screen's root.
class OtherProgram {
 public:
  ~OtherProgram() {
    if (c_) xcb_disconnect(c_);
  }

 protected:
  // Connects and makes the window, which hears of the events in `eventMask`.
  bool Connect(uint32_t eventMask = 0) {
    int screen = 0;
    c_ = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(c_)) return false;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    for (int i = 0; i < screen; ++i) xcb_screen_next(&it);
    root_ = it.data->root;
    window_ = NewWindow(eventMask);
    return true;
  }
  // Another 1x1 input-only window on the root, hearing of `eventMask`.
  xcb_window_t NewWindow(uint32_t eventMask) {
    const xcb_window_t w = xcb_generate_id(c_);
    const uint32_t valueMask = eventMask ? uint32_t(XCB_CW_EVENT_MASK) : 0u;
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, valueMask, eventMask ? &eventMask : nullptr);
    return w;
  }
  xcb_atom_t Atom(const char* name) {
    auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
    xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
  }
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0, window_ = 0;
};

// Another program that holds the clipboard and serves its requests on a
// thread of its own; `Handle` answers each event that comes. A holder calls
// `Stop` in its own destructor, so that the thread ends before what `Handle`
// uses is gone.
class ClipboardHolder : public OtherProgram {
 public:
  virtual ~ClipboardHolder() { Stop(); }
  // Claims the clipboard and starts serving: false where it could not.
  bool Start() {
    if (!Connect()) return false;
    clipboard_ = Atom("CLIPBOARD");
    targets_ = Atom("TARGETS");
    utf8_ = Atom("UTF8_STRING");
    incr_ = Atom("INCR");
    const bool mine = ClaimSelection(c_, window_, clipboard_);
    if (mine) thread_ = std::thread([this] { Serve(); });
    return mine;
  }

 protected:
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  virtual void Handle(xcb_generic_event_t* e) = 0;
  // Tells the requestor that its request was answered (in `r->property`).
  void Notify(const xcb_selection_request_event_t* r) {
    xcb_selection_notify_event_t ev{};
    ev.response_type = XCB_SELECTION_NOTIFY;
    ev.requestor = r->requestor;
    ev.selection = r->selection;
    ev.target = r->target;
    ev.property = r->property;
    ev.time = r->time;
    xcb_send_event(c_, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    xcb_flush(c_);
  }
  // Answers `r` with `n` items of `format` bits.
  void Reply(const xcb_selection_request_event_t* r, xcb_atom_t type, int format, const void* data, uint32_t n) {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, r->requestor, r->property, type, uint8_t(format), n, data);
    Notify(r);
  }
  // Offers the clipboard's text as UTF-8.
  void OfferTargets(const xcb_selection_request_event_t* r) {
    const xcb_atom_t offered[] = {targets_, utf8_};
    Reply(r, XCB_ATOM_ATOM, 32, offered, 2);
  }
  xcb_atom_t clipboard_ = 0, targets_ = 0, utf8_ = 0, incr_ = 0;
  std::atomic<bool> stop_{false};

 private:
  void Serve() {
    while (!stop_) {
      xcb_generic_event_t* e = xcb_poll_for_event(c_);
      if (!e) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      Handle(e);
      free(e);
    }
  }
  std::thread thread_;
};

// Another program that holds the clipboard and then does not answer, or
// stops halfway through sending a large text, or answers each request only
// after a while (one at a time, as a busy program does): a read waits for it
// up to the stall limit and then ends with a message that says so, and the
// program goes on.
class SilentOwner : public ClipboardHolder {
 public:
  enum Mode { NeverAnswers, StopsAfterFirstPiece, AnswersSlowly };
  explicit SilentOwner(Mode mode, int delayMs = 0) : mode_(mode), delayMs_(delayMs) {}
  ~SilentOwner() override { Stop(); }
  // How long it takes over the requests from now on.
  void SetDelay(int ms) { delayMs_ = ms; }
  // How many requests came, and how many it has answered so far.
  int Requests() const { return requests_; }
  int Answered() const { return answered_; }
  // The text it offers when it answers.
  static constexpr const char* kText = "慢慢来";

 private:
  void Handle(xcb_generic_event_t* e) override {
    if ((e->response_type & 0x7F) != XCB_SELECTION_REQUEST || mode_ == NeverAnswers) return;
    auto* r = reinterpret_cast<xcb_selection_request_event_t*>(e);
    ++requests_;
    if (mode_ == AnswersSlowly) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs_.load());
      while (!stop_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (r->target == targets_) {
      OfferTargets(r);
    } else if (r->target == utf8_ && mode_ == AnswersSlowly) {
      Reply(r, utf8_, 8, kText, uint32_t(std::strlen(kText)));
    } else if (r->target == utf8_) {
      // announces 5 MB in pieces and sends none of them
      const uint32_t size = 5000000;
      Reply(r, incr_, 32, &size, 1);
    }
    ++answered_;
  }
  Mode mode_;
  std::atomic<int> delayMs_;
  std::atomic<int> requests_{0}, answered_{0};
};

// Another program that holds a large text and sends it in pieces, one each
// time the requestor has taken the last (a slow one only `pauseMs` after
// that). After the first piece it calls `midway` once (on its own thread)
// before it sends the next, so a test can make something happen while the
// transfer is under way.
class PiecewiseOwner : public ClipboardHolder {
 public:
  PiecewiseOwner(std::string text, std::size_t pieceBytes, std::function<void()> midway, int pauseMs = 0)
      : text_(std::move(text)), piece_(pieceBytes), midway_(std::move(midway)), pauseMs_(pauseMs) {}
  ~PiecewiseOwner() override { Stop(); }
  // How many pieces it had sent when `midway` returned (0: not yet called).
  int PiecesBeforeMidway() const { return beforeMidway_; }
  int PiecesSent() const { return sent_; }

 private:
  void Handle(xcb_generic_event_t* e) override {
    const int type = e->response_type & 0x7F;
    if (type == XCB_SELECTION_REQUEST) {
      auto* r = reinterpret_cast<xcb_selection_request_event_t*>(e);
      if (r->target == targets_) {
        OfferTargets(r);
      } else if (r->target == utf8_) {
        // the requestor's deletions tell when to send the next piece
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_, r->requestor, XCB_CW_EVENT_MASK, &mask);
        requestor_ = r->requestor;
        property_ = r->property;
        at_ = 0;
        sending_ = true;
        const uint32_t size = uint32_t(text_.size());
        Reply(r, incr_, 32, &size, 1);
      } else {
        Notify(r);
      }
    } else if (type == XCB_PROPERTY_NOTIFY && sending_) {
      auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e);
      if (n->window == requestor_ && n->atom == property_ && n->state == XCB_PROPERTY_DELETE) {
        if (sent_ == 1 && midway_) {
          midway_();
          beforeMidway_ = sent_.load();
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(pauseMs_);
        while (!stop_ && std::chrono::steady_clock::now() < until)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::size_t n = std::min(piece_, text_.size() - at_);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor_, property_, utf8_, 8, uint32_t(n),
                            text_.data() + at_);
        xcb_flush(c_);
        at_ += n;
        ++sent_;
        if (n == 0) sending_ = false;  // the empty piece ends it
      }
    }
  }
  std::string text_;
  std::size_t piece_;
  std::function<void()> midway_;
  int pauseMs_;
  std::atomic<int> sent_{0}, beforeMidway_{0};
  // the transfer under way (only the serving thread touches these)
  xcb_window_t requestor_ = XCB_NONE;
  xcb_atom_t property_ = XCB_NONE;
  std::size_t at_ = 0;
  bool sending_ = false;
};

// Another program that offers UTF-8 text and answers with `data` typed as it
// chooses: a type named `type` and items of `format` bits (data that is no
// text under a text's name, or bytes that are no UTF-8).
class TypedOwner : public ClipboardHolder {
 public:
  TypedOwner(std::string type, int format, std::string data)
      : typeName_(std::move(type)), format_(format), data_(std::move(data)) {}
  ~TypedOwner() override { Stop(); }

 private:
  void Handle(xcb_generic_event_t* e) override {
    if ((e->response_type & 0x7F) != XCB_SELECTION_REQUEST) return;
    auto* r = reinterpret_cast<xcb_selection_request_event_t*>(e);
    if (r->target == targets_) {
      OfferTargets(r);
    } else if (r->target == utf8_) {
      if (!type_) type_ = Atom(typeName_.c_str());
      Reply(r, type_, format_, data_.data(), uint32_t(data_.size() / std::size_t(format_ / 8)));
    } else {
      xcb_selection_request_event_t refused = *r;
      refused.property = XCB_ATOM_NONE;
      Notify(&refused);
    }
  }
  std::string typeName_;
  int format_;
  std::string data_;
  xcb_atom_t type_ = 0;
};

}  // namespace pvtest
