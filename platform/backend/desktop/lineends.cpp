#include "platform/backend/desktop/lineends.h"

#include <cstring>

namespace {
// Appends Text to Out with every line end that has an LF written as CR LF or
// as LF alone. It walks from one LF to the next, so that a text of megabytes
// costs one copy.
void AppendWithLineEnds(std::string& Out, std::string_view Text, bool CrLf) {
  const char* p = Text.data();
  const char* const end = p + Text.size();
  while (p < end) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
    if (!lf) {
      Out.append(p, end);
      break;
    }
    // the CR before the LF: in this piece, or ending what came before
    const bool cr = lf > p ? lf[-1] == '\r' : !Out.empty() && Out.back() == '\r';
    if (cr && lf == p) Out.pop_back();
    Out.append(p, cr && lf > p ? lf - 1 : lf);
    Out.append(CrLf ? "\r\n" : "\n");
    p = lf + 1;
  }
}

std::string WithLineEnds(const std::string& Text, bool CrLf) {
  std::string out;
  out.reserve(CrLf ? Text.size() + Text.size() / 32 : Text.size());
  AppendWithLineEnds(out, Text, CrLf);
  return out;
}
}  // namespace

std::string ToDesktopLineEnds(const std::string& text) { return WithLineEnds(text, false); }
std::string FromDesktopLineEnds(const std::string& text) { return WithLineEnds(text, true); }
void AppendFromDesktopLineEnds(std::string& Out, std::string_view Piece) { AppendWithLineEnds(Out, Piece, true); }
