// Reading the X clipboard (the CLIPBOARD selection) that another program
// holds, over a connection of our own, so that the toolkit's event queue is
// never touched while waiting. Large data arrives in pieces (the INCR
// protocol). Every wait is bounded: when the holder sends nothing for the
// stall limit, the read fails with a message (in Chinese) that says so.
//
// A holder that sends large data in pieces to one requestor at a time (xclip
// does) answers nobody else until that requestor has taken every piece. A
// requestor that gives up halfway (the input method's clipboard history does,
// for anything above one piece) leaves it waiting for ever. When the holder
// does not answer at once, such an abandoned transfer is looked for and taken
// to its end, so that the holder is free again for our request.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct xcb_connection_t;

class XSelectionReader {
 public:
  XSelectionReader() = default;
  ~XSelectionReader();
  XSelectionReader(const XSelectionReader&) = delete;
  XSelectionReader& operator=(const XSelectionReader&) = delete;

  // The targets (format names) the holder offers; false with `error` set when
  // it did not answer, false with an empty error when nobody holds the clipboard.
  bool Targets(std::vector<std::string>& out, std::string& error);
  // The data of `target`; false with an empty error when the holder has no such
  // format (or there is no holder), false with `error` set when it failed.
  bool Read(const std::string& target, std::string& out, std::string& error);

  // How long the holder may stay silent before a read fails (5 s at first).
  void SetStallLimit(int ms) { stallMs_ = ms; }
  // The largest transfer taken (256 MiB at first); a larger one fails.
  void SetSizeLimit(std::size_t bytes) { sizeLimit_ = bytes; }

 private:
  bool Connect(std::string& error);
  std::uint32_t Atom(const std::string& name);
  // Reads the whole property from our window and deletes it; its type is set.
  bool TakeProperty(std::string& out, std::uint32_t& type, std::string& error);
  // Waits for the next event that `match` accepts, at most `ms`; null on time-out.
  template <class Match>
  void* WaitFor(Match match, int ms);
  // Asks the holder for `target` into our property and waits at most `ms` for
  // its answer; the answer's property (none when it refused), false on time-out.
  bool Convert(std::uint32_t target, int ms, std::uint32_t& property);
  // Takes abandoned piecewise transfers of other requestors to their end; true
  // when one was found.
  bool ReleaseAbandonedTransfers();
  // Takes the pieces the holder puts into `property` of `window` after each
  // deletion, up to the empty last one.
  void Drain(std::uint32_t window, std::uint32_t property);

  xcb_connection_t* c_ = nullptr;
  std::uint32_t window_ = 0;
  std::uint32_t property_ = 0;
  std::map<std::string, std::uint32_t> atoms_;
  int stallMs_ = 5000;
  // The holder that last let a request go unanswered, and when: for a while it
  // gets a short wait only, so that one paste does not wait twice.
  std::uint32_t silentOwner_ = 0;
  std::chrono::steady_clock::time_point silentAt_;
  std::size_t sizeLimit_ = std::size_t(256) << 20;
};
