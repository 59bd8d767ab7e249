// Reading exported documents back in tests: the text of an RTF document as
// the exporter writes it, with or without the colours a reader shows it in,
// and the page a headless Chromium (from the Debian
// archive, when installed) builds from an HTML file.
#pragma once
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/rtl/strings.h"

namespace exportread {

// Walks the body of an RTF document as this exporter writes it: the groups
// of the header skipped, Char for each byte of text (hexadecimal escapes as
// bytes), Word for each control word with its number (0 without one).
template <class TChar, class TWord>
void RtfBody(const AnsiString& Rtf, TChar Char, TWord Word) {
  int depth = 0, skipFrom = 0;
  for (std::size_t i = 0; i < Rtf.size();) {
    const char c = Rtf[i];
    if (c == '{') {
      ++depth;
      if (depth >= 2 && !skipFrom) skipFrom = depth;
      ++i;
    } else if (c == '}') {
      if (depth == skipFrom) skipFrom = 0;
      --depth;
      ++i;
    } else if (c == '\\') {
      const char n = i + 1 < Rtf.size() ? Rtf[i + 1] : '\0';
      if (n == '\\' || n == '{' || n == '}') {
        if (!skipFrom) Char(n);
        i += 2;
      } else if (n == '\'') {
        if (!skipFrom && i + 3 < Rtf.size()) Char(char(HexDigitValue(Rtf[i + 2]) * 16 + HexDigitValue(Rtf[i + 3])));
        i += 4;
      } else {
        std::size_t j = i + 1;
        while (j < Rtf.size() && std::isalpha(static_cast<unsigned char>(Rtf[j]))) ++j;
        const std::string word = Rtf.substr(i + 1, j - i - 1);
        const std::size_t digits = j;
        while (j < Rtf.size() && (std::isdigit(static_cast<unsigned char>(Rtf[j])) || Rtf[j] == '-')) ++j;
        if (!skipFrom) Word(word, j > digits ? std::atoi(Rtf.substr(digits, j - digits).c_str()) : 0);
        if (j < Rtf.size() && Rtf[j] == ' ') ++j;
        i = j;
      }
    } else if (c == '\r' || c == '\n') {
      ++i;
    } else {
      if (!skipFrom) Char(c);
      ++i;
    }
  }
}

// The text of an RTF document as this exporter writes it: the groups of the
// header skipped, "\par" as a line break, hexadecimal escapes as bytes.
inline AnsiString RtfText(const AnsiString& Rtf) {
  AnsiString r;
  RtfBody(
      Rtf, [&](char C) { r += C; },
      [&](const std::string& Word, int) {
        if (Word == "par") r += "\n";
      });
  return r;
}

// The text of an RTF document as a reader that honours the colour control
// words shows it: RtfText's characters, and before the first character and
// wherever the colours change a mark "<text colour/background>". A colour is
// "#RRGGBB" from the colour table, or "auto" where the document leaves it to
// the reader (no \cf or \cb yet, or a table entry without components); an
// automatic background is no background at all.
inline std::string RtfColours(const AnsiString& Rtf) {
  auto hex = [](int V) {
    const char* d = "0123456789ABCDEF";
    return std::string{d[(V >> 4) & 15], d[V & 15]};
  };
  // the colour table: entries end with ";", each "\redN\greenN\blueN" or empty
  std::vector<std::string> table;
  const std::size_t t = Rtf.find("{\\colortbl");
  if (t != AnsiString::npos) {
    int rgb[3] = {-1, -1, -1};
    for (std::size_t i = t + 10; i < Rtf.size() && Rtf[i] != '}'; ++i) {
      if (Rtf[i] == ';') {
        table.push_back(rgb[0] < 0 ? "auto" : "#" + hex(rgb[0]) + hex(rgb[1]) + hex(rgb[2]));
        rgb[0] = rgb[1] = rgb[2] = -1;
        continue;
      }
      int k = -1;
      std::size_t len = 0;
      if (Rtf.compare(i, 4, "\\red") == 0) k = 0, len = 4;
      else if (Rtf.compare(i, 6, "\\green") == 0) k = 1, len = 6;
      else if (Rtf.compare(i, 5, "\\blue") == 0) k = 2, len = 5;
      if (k < 0) continue;
      std::size_t j = i + len;
      int v = 0;
      while (j < Rtf.size() && std::isdigit(static_cast<unsigned char>(Rtf[j]))) v = v * 10 + (Rtf[j++] - '0');
      rgb[k] = v;
      i = j - 1;
    }
  }
  auto colour = [&](int N) { return N >= 0 && std::size_t(N) < table.size() ? table[std::size_t(N)] : "auto"; };
  std::string r, fg = "auto", bg = "auto", shown;
  auto put = [&](char C) {
    if (C != '\n') {
      const std::string mark = "<" + fg + "/" + bg + ">";
      if (mark != shown) r += mark, shown = mark;
    }
    r += C;
  };
  RtfBody(Rtf, put, [&](const std::string& Word, int Arg) {
    if (Word == "par") put('\n');
    else if (Word == "cf") fg = colour(Arg);
    else if (Word == "cb") bg = colour(Arg);
    else if (Word == "plain") fg = bg = "auto";
  });
  return r;
}

// The headless browser's path, or empty when none is installed.
inline std::string HeadlessBrowser() {
  for (const char* b : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (std::filesystem::exists(b)) return b;
  return std::string();
}

// The start of a browser command line whose profile lives in WorkDir.
inline std::string BrowserCommand(const std::string& Browser, const std::string& WorkDir) {
  return "timeout 120 " + Browser + " --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir=" +
         WorkDir + "/profile ";
}

// The DOM the browser builds from the page at Page (a path), as UTF-8; empty
// when the browser fails. Its profile and output stay in WorkDir.
inline std::string BrowserDom(const std::string& Browser, const std::string& Page, const std::string& WorkDir) {
  const std::string out = WorkDir + "/dom.txt";
  if (std::system((BrowserCommand(Browser, WorkDir) + "--dump-dom file://" + Page + " > " + out + " 2>/dev/null")
                      .c_str()) != 0)
    return std::string();
  std::ifstream dom(out);
  return std::string((std::istreambuf_iterator<char>(dom)), std::istreambuf_iterator<char>());
}

}  // namespace exportread
