#include "platform/backend/desktop/lineends.h"

#include <cstring>

namespace {
// Writes every line end that has an LF as CR LF or as LF alone. It walks the
// text from one LF to the next, so that a text of megabytes costs one copy.
std::string WithLineEnds(const std::string& text, bool crlf) {
  std::string out;
  out.reserve(crlf ? text.size() + text.size() / 32 : text.size());
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
    if (!lf) {
      out.append(p, end);
      break;
    }
    // (a CR before the LF is on this line: p stands at the text's start or after an LF)
    const bool cr = lf > p && lf[-1] == '\r';
    out.append(p, cr ? lf - 1 : lf);
    out.append(crlf ? "\r\n" : "\n");
    p = lf + 1;
  }
  return out;
}
}  // namespace

std::string ToDesktopLineEnds(const std::string& text) { return WithLineEnds(text, false); }
std::string FromDesktopLineEnds(const std::string& text) { return WithLineEnds(text, true); }
