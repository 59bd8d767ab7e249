// Code page 936 text to UTF-8 and back, as saving and loading a story's body
// and reading the cells of a table convert it: a 5 MiB novel in one piece,
// 100,000 short titles one by one, and the first text a thread converts
// (its tables made on the way).
#include <benchmark/benchmark.h>

#include <string>
#include <thread>
#include <vector>

#include "bench/novel_text_fixture.h"

namespace {

const std::string& Novel() {
  static const std::string text = NovelText(0);
  return text;
}

const std::vector<std::string>& Titles() {
  static const std::vector<std::string> titles = [] {
    std::vector<std::string> t;
    const std::string& novel = Novel();
    std::size_t at = 0;
    for (int i = 0; i < 100000; ++i) {
      const std::size_t len = 2 * (3 + i % 8);
      if (at + len > novel.size()) at = 0;
      AnsiString s = novel.substr(at, len);
      at += len + 1;  // odd steps: some titles start at a trail byte, as broken data may
      t.push_back(s);
    }
    return t;
  }();
  return titles;
}

void BM_NovelToUtf8(benchmark::State& state) {
  const std::string& text = Novel();
  for (auto _ : state) benchmark::DoNotOptimize(AnsiToUtf8(text));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_NovelToUtf8)->Unit(benchmark::kMillisecond);

void BM_NovelFromUtf8(benchmark::State& state) {
  const std::string utf8 = AnsiToUtf8(Novel());
  for (auto _ : state) benchmark::DoNotOptimize(Utf8ToAnsi(utf8));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(utf8.size()));
}
BENCHMARK(BM_NovelFromUtf8)->Unit(benchmark::kMillisecond);

void BM_TitlesBothWays(benchmark::State& state) {
  const std::vector<std::string>& titles = Titles();
  std::vector<std::string> utf8;
  for (const std::string& t : titles) utf8.push_back(AnsiToUtf8(t));
  for (auto _ : state) {
    AnsiString into;
    for (const std::string& u : utf8) {
      Utf8ToAnsi(u, into);
      benchmark::DoNotOptimize(into);
    }
    for (const std::string& t : titles) benchmark::DoNotOptimize(AnsiToUtf8(t));
  }
}
BENCHMARK(BM_TitlesBothWays)->Unit(benchmark::kMillisecond);

// A thread of its own each time: its tables start empty.
void BM_FirstNovelOfAThread(benchmark::State& state) {
  const std::string& text = Novel();
  const std::string utf8 = AnsiToUtf8(text);
  for (auto _ : state) {
    std::thread([&] {
      benchmark::DoNotOptimize(AnsiToUtf8(text));
      benchmark::DoNotOptimize(Utf8ToAnsi(utf8));
    }).join();
  }
}
BENCHMARK(BM_FirstNovelOfAThread)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
