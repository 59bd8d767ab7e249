// Prose-like Chinese text for the benchmarks that work on novels.
#pragma once
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/strings.h"

// About Bytes of UTF-8 (5 MiB unless asked) of prose-like Chinese in lines of 30 to 80 characters
// with punctuation and a few Latin words, LF line ends as a desktop clipboard
// gives them; the word 月光 stands in it exactly Count times and its characters
// and those of 星辉 nowhere else. Returned in code page 936.
inline std::string NovelText(int Count, std::size_t Bytes = 5u * 1024 * 1024) {
  std::mt19937 rng(1);
  auto below = [&](int n) { return int(rng() % unsigned(n)); };
  const std::string banned = "月光星辉";
  std::vector<std::string> pool;
  for (int hi = 0xB0; hi <= 0xD7; ++hi)
    for (int lo = 0xA1; lo <= 0xFE; ++lo) {
      if (hi == 0xD7 && lo > 0xF9) continue;
      const std::string c = AnsiToUtf8(std::string{char(hi), char(lo)});
      if (banned.find(c) == std::string::npos) pool.push_back(c);
    }
  const char* common = "的一是了不在人有我他这个们中来上大为和国地到以说时要就出会可也你对生能而子那得于着下自之年过"
                       "发后作里用道行所然家种事成方多经么去法学如都同现当没动面起看定天分还进好小部其些主样理心她本前";
  std::vector<std::string> often;
  for (const char* p = common; *p; p += 3) often.emplace_back(p, 3);
  static const char* const kAscii[] = {"Penvarro", "ok", "GPS", "2026", "A4", "Wi-Fi", "CPU", "DNA", "x", "OK"};
  static const char* const kMarks[] = {"、", "；", "！", "？"};
  std::vector<std::vector<std::string>> lines;
  std::size_t size = 0;
  while (size < Bytes) {
    std::vector<std::string> line;
    const int n = 30 + below(51);
    for (int i = 0; i < n; ++i) {
      line.push_back(below(10) < 6 ? often[std::size_t(below(int(often.size())))] : pool[std::size_t(below(int(pool.size())))]);
      const int r = below(1000);
      if (r < 80) line.push_back("，");
      else if (r < 100) line.push_back("。");
      else if (r < 105) line.push_back(kMarks[below(4)]);
      else if (r < 112) line.push_back(std::string(" ") + kAscii[below(10)] + " ");
    }
    for (const auto& word : line) size += word.size();
    ++size;
    lines.push_back(std::move(line));
  }
  for (int k = 0; k < Count; ++k) {
    auto& line = lines[std::size_t(below(int(lines.size())))];
    line.insert(line.begin() + below(int(line.size()) + 1), "月光");
  }
  std::string text;
  for (const auto& line : lines) {
    std::string l;
    for (const auto& word : line) l += word;
    while (!l.empty() && l.front() == ' ') l.erase(l.begin());
    while (!l.empty() && l.back() == ' ') l.pop_back();  // the editor trims trailing blanks
    text += l + "\n";
  }
  return Utf8ToAnsi(text);
}

