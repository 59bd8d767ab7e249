// A notification area for the desktop tests: the system-tray protocol of X,
// as a desktop's panel speaks it. It serves the icons that ask to dock on a
// thread of its own, as a panel (another program) would, whatever the test
// is doing meanwhile.
#pragma once
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pvtest {

// Makes Window the owner of Selection; true when the server agrees.
inline bool ClaimSelection(xcb_connection_t* C, xcb_window_t Window, xcb_atom_t Selection) {
  xcb_set_selection_owner(C, Window, Selection, XCB_CURRENT_TIME);
  auto* owner = xcb_get_selection_owner_reply(C, xcb_get_selection_owner(C, Selection), nullptr);
  const bool mine = owner && owner->owner == Window;
  free(owner);
  return mine;
}

// A notification area on the display: it owns the system-tray selection and
// embeds the icon windows that ask to dock, side by side in its own window of
// 240 x 32 at (X, Y). One that does not answer owns the selection and
// embeds nothing. One that does not keep the icons takes them with it when
// it goes, as an area that leaves them out of its save-set does.
class TrayHost {
 public:
  explicit TrayHost(int X = 1000, int Y = 0, bool Answers = true, bool KeepsIcons = true)
      : x_(X), y_(Y), answers_(Answers), keepsIcons_(KeepsIcons) {}
  ~TrayHost() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (c_) xcb_disconnect(c_);
  }
  bool Start(std::string* why) {
    int screenNumber = 0;
    c_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c_)) {
      *why = "cannot connect to the display";
      return false;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
    xcb_screen_t* screen = it.data;
    window_ = xcb_generate_id(c_);
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, int16_t(x_), int16_t(y_), 240, 32, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    // a panel stays where it is: no window manager places or decorates it
    const uint32_t unmanaged = 1;
    xcb_change_window_attributes(c_, window_, XCB_CW_OVERRIDE_REDIRECT, &unmanaged);
    xcb_map_window(c_, window_);
    const xcb_atom_t selection = Atom("_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
    opcode_ = Atom("_NET_SYSTEM_TRAY_OPCODE");
    xembed_ = Atom("_XEMBED");
    if (!ClaimSelection(c_, window_, selection)) {
      *why = "another program owns the notification area";
      return false;
    }
    Send(screen->root, Atom("MANAGER"), {XCB_CURRENT_TIME, selection, window_, 0, 0},
         XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    thread_ = std::thread([this] { Serve(); });
    return true;
  }
  // The icons docked so far.
  std::vector<xcb_window_t> Poll() {
    std::lock_guard<std::mutex> lock(mutex_);
    return icons_;
  }
  // How many times an icon asked to dock (whether or not it was embedded).
  int Requests() const { return requests_; }
  // Lays the icons out as a panel aligned to the right does (trayer, GTK's
  // tray): the first at the area's right end, each later one to the left of
  // those before, each in a socket window of its own that is made at the
  // area's corner and moved into place only after the icon went into it (so
  // the icon's window is never told where it ended up). Called before Start.
  void AlignRight() { alignRight_ = true; }
  // Whether the docked icon window `Icon` is there and shown in the area.
  bool Shows(xcb_window_t Icon) {
    auto* a = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, Icon), nullptr);
    const bool mapped = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    free(a);
    auto* t = mapped ? xcb_query_tree_reply(c_, xcb_query_tree(c_, Icon), nullptr) : nullptr;
    bool inside = t && t->parent == window_;
    if (t && !inside) {  // in a socket of the area's
      auto* s = xcb_query_tree_reply(c_, xcb_query_tree(c_, t->parent), nullptr);
      inside = s && s->parent == window_;
      free(s);
    }
    free(t);
    return inside;
  }

 private:
  void Serve() {
    while (!stop_) {
      xcb_generic_event_t* e = xcb_poll_for_event(c_);
      if (!e) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
        auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
        if (m->type == opcode_ && m->data.data32[1] == 0) {
          ++requests_;
          if (answers_) Dock(m->data.data32[2]);
        }
      }
      free(e);
    }
  }
  xcb_atom_t Atom(const std::string& name) {
    auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(name.size()), name.c_str()), nullptr);
    xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
  }
  void Send(xcb_window_t to, xcb_atom_t type, std::array<uint32_t, 5> data, uint32_t mask) {
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = to;
    ev.type = type;
    for (int i = 0; i < 5; ++i) ev.data.data32[i] = data[std::size_t(i)];
    xcb_send_event(c_, 0, to, mask, reinterpret_cast<const char*>(&ev));
    xcb_flush(c_);
  }
  void Dock(xcb_window_t icon) {
    // a window that is gone cannot be embedded; one embedded already stays
    auto* a = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, icon), nullptr);
    const bool exists = a != nullptr;
    free(a);
    std::size_t count;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!exists || std::find(icons_.begin(), icons_.end(), icon) != icons_.end()) return;
      count = icons_.size();
    }
    const int x = alignRight_ ? 240 - 28 * (int(count) + 1) : 4 + 28 * int(count);
    // as areas do, so that the icon outlives the area's going away
    if (keepsIcons_) xcb_change_save_set(c_, XCB_SET_MODE_INSERT, icon);
    const uint32_t size[] = {24, 24};
    if (alignRight_) {
      const xcb_window_t socket = xcb_generate_id(c_);
      xcb_create_window(c_, XCB_COPY_FROM_PARENT, socket, window_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                        XCB_COPY_FROM_PARENT, 0, nullptr);
      xcb_map_window(c_, socket);
      xcb_reparent_window(c_, icon, socket, 0, 0);
      xcb_configure_window(c_, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
      xcb_map_window(c_, icon);
      xcb_flush(c_);
      // the panel's layout comes a moment later
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const uint32_t place[] = {uint32_t(x), 4, 24, 24};
      xcb_configure_window(c_, socket,
                           XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                           place);
    } else {
      xcb_reparent_window(c_, icon, window_, int16_t(x), 4);
      xcb_configure_window(c_, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
      xcb_map_window(c_, icon);
    }
    Send(icon, xembed_, {XCB_CURRENT_TIME, 0 /* embedded notify */, 0, window_, 0}, XCB_EVENT_MASK_NO_EVENT);
    std::lock_guard<std::mutex> lock(mutex_);
    icons_.push_back(icon);
  }
  int x_, y_;
  bool answers_, keepsIcons_;
  bool alignRight_ = false;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_atom_t opcode_ = XCB_ATOM_NONE, xembed_ = XCB_ATOM_NONE;
  std::mutex mutex_;
  std::vector<xcb_window_t> icons_;
  std::atomic<int> requests_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace pvtest
