// Reading the X clipboard (the CLIPBOARD selection) that another program
// holds, over a connection of our own, so that the toolkit's event queue is
// never touched while waiting. Large data arrives in pieces (the INCR
// protocol). Every wait is bounded: when the holder sends nothing for the
// stall limit (a holder busy with another program's transfer, or slow), the
// read fails with a message (in Chinese) that says so. Nothing but our own
// window is ever read from or written to.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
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
  // `join`, when given, appends each piece to what came before in place of a
  // plain append (a text's line ends converted as it is joined).
  using Joiner = void (*)(std::string& out, std::string_view piece);
  // How the holder typed what it sent: the type's name and the bits of each
  // item (8, 16 or 32); for data sent in pieces, those of the pieces.
  struct Kind {
    std::string type;
    int format = 0;
  };
  bool Read(const std::string& target, std::string& out, std::string& error, Joiner join = nullptr,
            Kind* kind = nullptr);

  // How long the holder may stay silent before a read fails (5 s at first).
  void SetStallLimit(int ms) { stallMs_ = ms; }
  // Called between the pieces of a transfer and while the holder is waited
  // for, so that the program can go on with its input meanwhile. A read that
  // it starts again is refused (the transfer under way is kept whole). When
  // it answers false (the program is ending) the read is given up at once.
  void SetBetween(std::function<bool()> between) { between_ = std::move(between); }
  // The largest transfer taken (256 MiB at first); a larger one fails.
  void SetSizeLimit(std::size_t bytes) { sizeLimit_ = bytes; }

 private:
  bool Connect(std::string& error);
  std::uint32_t Atom(const std::string& name);
  // Reads the whole property from our window and deletes it; its type and
  // format are set.
  bool TakeProperty(std::string& out, std::uint32_t& type, std::string& error, int* format = nullptr);
  // The name of an atom of the server; empty when it has none.
  std::string AtomName(std::uint32_t atom);
  // Waits for the next event that `match` accepts, at most `ms`; null on time-out.
  template <class Match>
  void* WaitFor(Match match, int ms);
  // The server's time now, read from a change of our own property.
  std::uint32_t ServerTime();
  // Asks the holder for `target` into our property and waits at most `ms` for
  // its answer; the answer's property (none when it refused), false on time-out.
  // An answer the holder gives late to an earlier request is told apart by its
  // time and passed over.
  bool Convert(std::uint32_t target, int ms, std::uint32_t& property);
  bool ReadOnce(const std::string& target, std::string& out, std::string& error, Joiner join, Kind* kind);
  // Lets the program go on; false once it asked for the read to be given up.
  bool Between();
  // Ends a read that was given up: false, with the error that says so.
  bool GiveUp(std::string& error) const;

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
  std::function<bool()> between_;
  bool reading_ = false;
  bool givenUp_ = false;  // the read under way is given up
};
