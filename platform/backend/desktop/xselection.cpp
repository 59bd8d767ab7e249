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

// How long a holder that did not answer is taken for silent (one paste asks
// for the formats, then for the data), and how long it is waited for then.
constexpr int kSilentForS = 10;
constexpr int kSilentWaitMs = 300;
// The longest the program is kept from its input while the holder is waited for.
constexpr int kWaitSliceMs = 50;
// How much of a property one request reads (in 32-bit units: 256 KiB), and how
// much of a text that came in pieces is joined, between the program's turns.
constexpr std::uint32_t kPropertyStepUnits = 1u << 16;
constexpr std::size_t kJoinStepBytes = std::size_t(512) << 10;

const char kGivenUp[] = "程序正在结束，剪贴板中的数据没有读完，未从中取得任何内容";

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

std::string XSelectionReader::AtomName(std::uint32_t atom) {
  if (atom == XCB_ATOM_NONE) return {};
  auto* r = xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, atom), nullptr);
  if (!r) return {};
  std::string name(xcb_get_atom_name_name(r), std::size_t(xcb_get_atom_name_name_length(r)));
  free(r);
  return name;
}

template <class Match>
void* XSelectionReader::WaitFor(Match match, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (givenUp_) return nullptr;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
      if (match(e)) return e;
      free(e);
    }
    if (xcb_connection_has_error(c_)) return nullptr;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return nullptr;
    pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
    if (poll(&p, 1, int(std::min<long long>(left, kWaitSliceMs))) == 0 && !Between()) return nullptr;
  }
}

bool XSelectionReader::TakeProperty(std::string& out, std::uint32_t& type, std::string& error, int* format) {
  out.clear();
  std::uint32_t offset = 0;  // in 32-bit units
  for (;;) {
    // a property that is read to its end is deleted with the last request
    auto* r = xcb_get_property_reply(
        c_, xcb_get_property(c_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, offset, kPropertyStepUnits), nullptr);
    if (!r) {
      error = "无法从显示服务器读取剪贴板中的数据";
      return false;
    }
    type = r->type;
    if (format) *format = r->format;
    const int length = xcb_get_property_value_length(r);
    const bool more = r->bytes_after > 0;
    if (more && out.empty()) out.reserve(std::size_t(length) + r->bytes_after);
    if (length > 0) out.append(static_cast<const char*>(xcb_get_property_value(r)), std::size_t(length));
    free(r);
    if (out.size() > sizeLimit_) {
      error = TooLarge(sizeLimit_);
      return false;
    }
    if (!more) return true;
    offset += std::uint32_t(length / 4);
    if (!Between()) return GiveUp(error);
  }
}

std::uint32_t XSelectionReader::ServerTime() {
  // appending nothing changes nothing but tells the time of the change
  xcb_change_property(c_, XCB_PROP_MODE_APPEND, window_, property_, XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_flush(c_);
  const std::uint32_t window = window_, property = property_;
  auto* e = static_cast<xcb_property_notify_event_t*>(WaitFor(
      [&](xcb_generic_event_t* g) {
        if ((g->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
        auto* n = reinterpret_cast<xcb_property_notify_event_t*>(g);
        return n->window == window && n->atom == property && n->state == XCB_PROPERTY_NEW_VALUE;
      },
      1000));
  const std::uint32_t time = e ? e->time : std::uint32_t(XCB_CURRENT_TIME);
  free(e);
  return time;
}

bool XSelectionReader::Convert(std::uint32_t target, int ms, std::uint32_t& property) {
  const std::uint32_t clipboard = Atom("CLIPBOARD"), window = window_;
  const std::uint32_t time = ServerTime();
  xcb_delete_property(c_, window_, property_);
  xcb_convert_selection(c_, window_, clipboard, target, property_, time);
  xcb_flush(c_);
  auto* e = static_cast<xcb_selection_notify_event_t*>(WaitFor(
      [&](xcb_generic_event_t* g) {
        if ((g->response_type & 0x7F) != XCB_SELECTION_NOTIFY) return false;
        auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(g);
        // a holder answers with the time of the request it answers
        return n->requestor == window && n->selection == clipboard &&
               (n->time == time || n->time == XCB_CURRENT_TIME || time == XCB_CURRENT_TIME);
      },
      ms));
  if (!e) return false;
  property = e->property;
  free(e);
  return true;
}

bool XSelectionReader::Between() {
  if (between_ && !givenUp_ && !between_()) givenUp_ = true;
  return !givenUp_;
}

bool XSelectionReader::GiveUp(std::string& error) const {
  error = kGivenUp;
  return false;
}

bool XSelectionReader::Read(const std::string& target, std::string& out, std::string& error, Joiner join,
                            Kind* kind) {
  if (reading_) {
    error = "剪贴板中的数据正在读取，请稍后再试";
    return false;
  }
  struct Busy {
    bool& b;
    ~Busy() { b = false; }
  } busy{reading_};
  reading_ = true;
  givenUp_ = false;
  return ReadOnce(target, out, error, join, kind);
}

bool XSelectionReader::ReadOnce(const std::string& target, std::string& out, std::string& error, Joiner join,
                               Kind* kind) {
  error.clear();
  if (!Connect(error)) return false;
  const std::uint32_t clipboard = Atom("CLIPBOARD"), incr = Atom("INCR"), wanted = Atom(target);
  auto* reply = xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard), nullptr);
  const std::uint32_t owner = reply ? reply->owner : std::uint32_t(XCB_NONE);
  free(reply);
  if (owner == XCB_NONE || wanted == XCB_ATOM_NONE) return false;
  // A holder that was silent a moment ago gets a short wait only, so that one
  // paste (the formats, then the data) does not wait twice.
  const bool silentLately =
      owner == silentOwner_ && std::chrono::steady_clock::now() - silentAt_ < std::chrono::seconds(kSilentForS);
  const int wait = silentLately ? std::min(stallMs_, kSilentWaitMs) : stallMs_;
  std::uint32_t answer = XCB_NONE;
  if (!Convert(wanted, wait, answer)) {
    if (givenUp_) return GiveUp(error);
    silentOwner_ = owner;
    silentAt_ = std::chrono::steady_clock::now();
    // after a short wait for a holder silent a moment ago, the author is told
    // the whole while it has been given
    error = "持有剪贴板的程序在 " + Seconds(stallMs_) +
            "内没有应答（它可能正忙或已停止响应），未从中取得任何内容";
    return false;
  }
  silentOwner_ = 0;
  if (answer == XCB_NONE) return false;
  std::uint32_t type = 0;
  int format = 0;
  std::string data;
  if (!TakeProperty(data, type, error, &format)) return false;
  if (type != incr) {
    if (kind) *kind = {AtomName(type), format};
    if (join) {
      out.clear();
      join(out, data);
    } else {
      out.swap(data);
    }
    return true;
  }
  // In pieces: each comes after the last was deleted; an empty one ends them.
  std::uint32_t announced = 0;
  if (data.size() >= 4) std::memcpy(&announced, data.data(), 4);
  // the pieces are kept as they come and joined at the end, a piece a step:
  // a holder need not announce the size, and growing one string as they came
  // would copy all that came before in a single step
  std::vector<std::string> pieces;
  std::size_t total = 0;
  std::uint32_t pieceType = XCB_ATOM_NONE;
  int pieceFormat = 0;
  const std::uint32_t property = property_, window = window_;
  for (;;) {
    auto* p = static_cast<xcb_generic_event_t*>(WaitFor(
        [&](xcb_generic_event_t* g) {
          if ((g->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
          auto* n = reinterpret_cast<xcb_property_notify_event_t*>(g);
          return n->window == window && n->atom == property && n->state == XCB_PROPERTY_NEW_VALUE;
        },
        stallMs_));
    if (!p && givenUp_) return GiveUp(error);
    if (!p) {
      error = "持有剪贴板的程序传来 " + std::to_string(total) +
              (announced ? " / " + std::to_string(announced) : std::string()) + " 字节后停止应答（" +
              Seconds(stallMs_) + "内没有新数据），未从中取得任何内容";
      return false;
    }
    free(p);
    std::string piece;
    if (!TakeProperty(piece, type, error, &format)) return false;
    if (piece.empty()) break;
    pieceType = type;
    pieceFormat = format;
    if (total + piece.size() > sizeLimit_) {
      error = TooLarge(sizeLimit_);
      return false;
    }
    total += piece.size();
    pieces.push_back(std::move(piece));
    if (!Between()) return GiveUp(error);
  }
  if (kind) *kind = {AtomName(pieceType), pieceFormat};
  if (!join && pieces.size() == 1) {
    out.swap(pieces.front());
    return true;
  }
  std::string all;
  all.reserve(join ? total + total / 32 : total);  // room for some more bytes a joiner adds
  std::size_t joined = 0;  // since the last pause
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (join) {
      join(all, pieces[i]);
    } else {
      all += pieces[i];
    }
    joined += pieces[i].size();
    std::string().swap(pieces[i]);
    if (joined >= kJoinStepBytes && i + 1 < pieces.size()) {
      if (!Between()) return GiveUp(error);
      joined = 0;
    }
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
