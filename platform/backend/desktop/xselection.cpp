#include "platform/backend/desktop/xselection.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

std::string Seconds(int ms) {
  const int tenths = (ms + 50) / 100;
  return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "") + " 秒";
}

std::string TooLarge(std::size_t limit) {
  return "剪贴板中的数据超过 " + std::to_string(limit >> 20) + " MB，未取用任何内容";
}

// How long the holder gets before abandoned transfers are looked for.
constexpr int kPromptAnswerMs = 300;
// How long a holder that did not answer is taken for silent (one paste asks
// for the formats, then for the data).
constexpr int kSilentForS = 10;
// How long a found property's writer gets to put the next piece into it after
// it was deleted, before the property is taken for something else and put back.
constexpr int kNextPieceMs = 500;
// Abandoned pieces are at least this large (a small property is no piece of a
// piecewise transfer), unless the property is the announcement itself.
constexpr std::uint32_t kSmallestPiece = 4096;

}  // namespace

XSelectionReader::~XSelectionReader() {
  if (c_) xcb_disconnect(c_);
}

bool XSelectionReader::Connect(std::string& error) {
  if (c_ && !xcb_connection_has_error(c_)) return true;
  if (c_) xcb_disconnect(c_);
  atoms_.clear();
  int screenNumber = 0;
  c_ = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c_)) {
    xcb_disconnect(c_);
    c_ = nullptr;
    error = "无法连接显示服务器，读不到剪贴板";
    return false;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  // an invisible window that receives the data and hears of its pieces
  window_ = xcb_generate_id(c_);
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, it.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  property_ = Atom("PENVARRO_CLIPBOARD");
  return true;
}

std::uint32_t XSelectionReader::Atom(const std::string& name) {
  auto it = atoms_.find(name);
  if (it != atoms_.end()) return it->second;
  auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(name.size()), name.c_str()), nullptr);
  const std::uint32_t a = r ? r->atom : std::uint32_t(XCB_ATOM_NONE);
  free(r);
  if (a != XCB_ATOM_NONE) atoms_[name] = a;
  return a;
}

template <class Match>
void* XSelectionReader::WaitFor(Match match, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
      if (match(e)) return e;
      free(e);
    }
    if (xcb_connection_has_error(c_)) return nullptr;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return nullptr;
    pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
    poll(&p, 1, int(left));
  }
}

bool XSelectionReader::TakeProperty(std::string& out, std::uint32_t& type, std::string& error) {
  out.clear();
  std::uint32_t offset = 0;  // in 32-bit units
  for (;;) {
    // a property that is read to its end is deleted with the last request
    auto* r = xcb_get_property_reply(
        c_, xcb_get_property(c_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, offset, 1u << 20), nullptr);
    if (!r) {
      error = "无法从显示服务器读取剪贴板中的数据";
      return false;
    }
    type = r->type;
    const int length = xcb_get_property_value_length(r);
    const bool more = r->bytes_after > 0;
    if (length > 0) out.append(static_cast<const char*>(xcb_get_property_value(r)), std::size_t(length));
    free(r);
    if (out.size() > sizeLimit_) {
      error = TooLarge(sizeLimit_);
      return false;
    }
    if (!more) return true;
    offset += std::uint32_t(length / 4);
  }
}

bool XSelectionReader::Convert(std::uint32_t target, int ms, std::uint32_t& property) {
  const std::uint32_t clipboard = Atom("CLIPBOARD"), window = window_;
  xcb_delete_property(c_, window_, property_);
  xcb_convert_selection(c_, window_, clipboard, target, property_, XCB_CURRENT_TIME);
  xcb_flush(c_);
  auto* e = static_cast<xcb_selection_notify_event_t*>(WaitFor(
      [&](xcb_generic_event_t* g) {
        if ((g->response_type & 0x7F) != XCB_SELECTION_NOTIFY) return false;
        auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(g);
        return n->requestor == window && n->selection == clipboard;
      },
      ms));
  if (!e) return false;
  property = e->property;
  free(e);
  return true;
}

bool XSelectionReader::ReleaseAbandonedTransfers() {
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
  auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, it.data->root), nullptr);
  if (!tree) return false;
  std::vector<std::uint32_t> windows(xcb_query_tree_children(tree),
                                     xcb_query_tree_children(tree) + xcb_query_tree_children_length(tree));
  free(tree);
  // the data types a selection is sent in
  const std::uint32_t incr = Atom("INCR");
  std::vector<std::uint32_t> dataTypes = {incr};
  for (const char* t : {"UTF8_STRING", "STRING", "TEXT", "COMPOUND_TEXT"})
    if (const std::uint32_t a = Atom(t)) dataTypes.push_back(a);
  auto isDataType = [&](std::uint32_t type) {
    if (std::find(dataTypes.begin(), dataTypes.end(), type) != dataTypes.end()) return true;
    auto* r = xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, type), nullptr);
    if (!r) return false;
    const std::string name(xcb_get_atom_name_name(r), std::size_t(xcb_get_atom_name_name_length(r)));
    free(r);
    return name.rfind("text/", 0) == 0 || name.rfind("image/", 0) == 0;
  };
  std::vector<xcb_list_properties_cookie_t> lists;
  for (std::uint32_t w : windows) lists.push_back(xcb_list_properties(c_, w));
  struct Candidate {
    std::uint32_t window, property;
    xcb_get_property_cookie_t size;
  };
  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    auto* r = xcb_list_properties_reply(c_, lists[i], nullptr);
    if (!r) continue;
    const xcb_atom_t* atoms = xcb_list_properties_atoms(r);
    for (int k = 0; k < xcb_list_properties_atoms_length(r); ++k)
      if (windows[i] != window_)
        candidates.push_back({windows[i], atoms[k],
                              xcb_get_property(c_, 0, windows[i], atoms[k], XCB_GET_PROPERTY_TYPE_ANY, 0, 0)});
    free(r);
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
  for (Candidate& c : candidates) {
    auto* r = xcb_get_property_reply(c_, c.size, nullptr);
    if (!r) continue;
    const std::uint32_t type = r->type, size = r->bytes_after;
    free(r);
    if ((type == incr || size >= kSmallestPiece) && isDataType(type)) found.emplace_back(c.window, c.property);
  }
  bool released = false;
  for (auto [window, property] : found) {
    // what it holds, to put it back when it is no piece of a waiting transfer
    auto* r = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, std::uint32_t(sizeLimit_ / 4)),
        nullptr);
    if (!r) continue;
    const std::uint32_t type = r->type;
    const std::uint8_t format = r->format;
    const std::string value(static_cast<const char*>(xcb_get_property_value(r)),
                            std::size_t(xcb_get_property_value_length(r)));
    free(r);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE, none = 0;
    xcb_change_window_attributes(c_, window, XCB_CW_EVENT_MASK, &mask);
    xcb_delete_property(c_, window, property);
    xcb_flush(c_);
    auto* next = WaitFor(
        [&](xcb_generic_event_t* g) {
          if ((g->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
          auto* n = reinterpret_cast<xcb_property_notify_event_t*>(g);
          return n->window == window && n->atom == property && n->state == XCB_PROPERTY_NEW_VALUE;
        },
        kNextPieceMs);
    if (next) {
      free(next);
      Drain(window, property);
      released = true;
    } else if (format) {
      // nobody waited for its deletion: it is put back as it was
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, property, type, format,
                          std::uint32_t(value.size() / (format / 8)), value.data());
    }
    xcb_change_window_attributes(c_, window, XCB_CW_EVENT_MASK, &none);
    xcb_flush(c_);
  }
  return released;
}

void XSelectionReader::Drain(std::uint32_t window, std::uint32_t property) {
  for (;;) {
    auto* r = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr);
    const bool last = !r || r->bytes_after == 0;
    free(r);
    xcb_delete_property(c_, window, property);
    xcb_flush(c_);
    if (last) return;
    auto* next = WaitFor(
        [&](xcb_generic_event_t* g) {
          if ((g->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
          auto* n = reinterpret_cast<xcb_property_notify_event_t*>(g);
          return n->window == window && n->atom == property && n->state == XCB_PROPERTY_NEW_VALUE;
        },
        stallMs_);
    if (!next) return;
    free(next);
  }
}

bool XSelectionReader::Read(const std::string& target, std::string& out, std::string& error) {
  error.clear();
  if (!Connect(error)) return false;
  const std::uint32_t clipboard = Atom("CLIPBOARD"), incr = Atom("INCR"), wanted = Atom(target);
  auto* reply = xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard), nullptr);
  const std::uint32_t owner = reply ? reply->owner : std::uint32_t(XCB_NONE);
  free(reply);
  if (owner == XCB_NONE || wanted == XCB_ATOM_NONE) return false;
  // a holder that answers at once needs nothing more; one that does not may be
  // held up by a transfer another requestor abandoned
  const bool silentLately =
      owner == silentOwner_ && std::chrono::steady_clock::now() - silentAt_ < std::chrono::seconds(kSilentForS);
  const int wait = silentLately ? std::min(stallMs_, kPromptAnswerMs) : stallMs_;
  std::uint32_t answer = XCB_NONE;
  bool answered = Convert(wanted, std::min(wait, kPromptAnswerMs), answer);
  if (!answered && ReleaseAbandonedTransfers()) answered = Convert(wanted, wait, answer);
  else if (!answered && wait > kPromptAnswerMs) answered = Convert(wanted, wait - kPromptAnswerMs, answer);
  if (!answered) {
    silentOwner_ = owner;
    silentAt_ = std::chrono::steady_clock::now();
    error = "持有剪贴板的程序在 " + Seconds(wait) + "内没有应答，未从中取得任何内容";
    return false;
  }
  silentOwner_ = 0;
  if (answer == XCB_NONE) return false;
  std::uint32_t type = 0;
  std::string data;
  if (!TakeProperty(data, type, error)) return false;
  if (type != incr) {
    out.swap(data);
    return true;
  }
  // In pieces: each comes after the last was deleted; an empty one ends them.
  std::uint32_t announced = 0;
  if (data.size() >= 4) std::memcpy(&announced, data.data(), 4);
  std::string all;
  all.reserve(std::min<std::size_t>(announced, sizeLimit_));
  const std::uint32_t property = property_, window = window_;
  for (;;) {
    auto* p = static_cast<xcb_generic_event_t*>(WaitFor(
        [&](xcb_generic_event_t* g) {
          if ((g->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
          auto* n = reinterpret_cast<xcb_property_notify_event_t*>(g);
          return n->window == window && n->atom == property && n->state == XCB_PROPERTY_NEW_VALUE;
        },
        stallMs_));
    if (!p) {
      error = "持有剪贴板的程序传来 " + std::to_string(all.size()) +
              (announced ? " / " + std::to_string(announced) : std::string()) + " 字节后停止应答（" +
              Seconds(stallMs_) + "内没有新数据），未从中取得任何内容";
      return false;
    }
    free(p);
    std::string piece;
    if (!TakeProperty(piece, type, error)) return false;
    if (piece.empty()) break;
    if (all.size() + piece.size() > sizeLimit_) {
      error = TooLarge(sizeLimit_);
      return false;
    }
    all += piece;
  }
  out.swap(all);
  return true;
}

bool XSelectionReader::Targets(std::vector<std::string>& out, std::string& error) {
  out.clear();
  std::string raw;
  if (!Read("TARGETS", raw, error)) return false;
  std::vector<xcb_get_atom_name_cookie_t> cookies;
  for (std::size_t i = 0; i + 4 <= raw.size(); i += 4) {
    std::uint32_t a;
    std::memcpy(&a, raw.data() + i, 4);
    if (a != XCB_ATOM_NONE) cookies.push_back(xcb_get_atom_name(c_, a));
  }
  for (auto cookie : cookies) {
    auto* r = xcb_get_atom_name_reply(c_, cookie, nullptr);
    if (!r) continue;
    out.emplace_back(xcb_get_atom_name_name(r), std::size_t(xcb_get_atom_name_name_length(r)));
    free(r);
  }
  return true;
}
