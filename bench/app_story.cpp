// Opening a story: a story file whose novel table has 10,000 nodes with about
// 200 Chinese characters of body text each, opened in the story window as the
// frame opens it (the alias list and the novel table opened, the tree loaded
// in its stored view, the first node's text in the body-text editor, one
// paint), next to reading the same rows raw through SQLite (every column of
// every row) in the same run. The process's peak memory is reported.
//
// A story whose parents form one chain (4,000 or 100,000 levels) in the story
// window: moving the dataset to the deepest record (the tree expands the chain
// down to it and shows it) and expanding the whole tree, each with the paint
// that follows.
//
// Saving a scene of the novel whose body text is a 5 MB text: 保存 on the body
// text's toolbar clicked as the author clicks it, after the whole text changed
// (BM_SaveStory) or after one character typed (BM_EditThenSaveStory). Each
// save is timed next to the same durable write of the same text into the same
// row of a twin of the story file, by the sqlite3 command (its start included)
// and by the SQLite library through a connection held open, both with the
// program's journal mode, sync setting and other pragmas; the three in turn,
// their order reversed every other time, in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/mainform.h"
#include "app/program.h"
#include "app/storywrite.h"
#include "bars/kxbar.h"
#include "bench/node_table_fixture.h"
#include "bench/novel_text_fixture.h"
#include "editor/txtdbedit.h"
#include "main/startup.h"
#include "platform/backend/headless/headless.h"
#include "platform/controls/forms.h"
#include "platform/rtl/strings.h"

namespace {

namespace fs = std::filesystem;
constexpr int kNodes = 10000;


// An installation with the shipped library and template, and the story: ten
// volumes of chapters of scenes, ten children each, in table Story1.
const fs::path& Root() {
  static fs::path root = [] {
    const fs::path r = InstallForBench("pv_story_bench", "big.t");
    sqlite3* db = nullptr;
    CheckSqlite(sqlite3_open((r / "story" / "big.t").c_str(), &db), db);
    CheckSqlite(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    std::string body;
    for (int k = 0; k < 22; ++k) body += "夜色渐深，城中灯火";  // 198 characters
    InsertNovelNodes(db, "Story1", kNodes, body);
    CheckSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    return r;
  }();
  return root;
}

std::string StoryFile() { return (Root() / "story" / "big.t").string(); }

// The story of a chain Depth deep, one file for each depth.
std::string ChainStoryFile(int Depth) {
  const fs::path f = Root() / "story" / ("chain" + std::to_string(Depth) + ".t");
  if (!fs::exists(f)) {
    fs::copy_file(Root() / "data" / "template.te", f);
    sqlite3* db = nullptr;
    CheckSqlite(sqlite3_open(f.c_str(), &db), db);
    CheckSqlite(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    InsertChainNodes(db, "Story1", Depth);
    CheckSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
  }
  return f.string();
}

void BM_RawSqliteRead(benchmark::State& state) {
  long long sum = 0;
  for (auto _ : state)
    if (ReadEveryColumn(StoryFile(), "SELECT * FROM Story1 ORDER BY rowid", sum) != kNodes)
      state.SkipWithError("row count");
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RawSqliteRead)->Unit(benchmark::kMillisecond);

HeadlessBackend* hb = nullptr;

// The workbench as the program builds it, without a story.
void StartWorkbench() {
  static bool done = false;
  if (done) return;
  done = true;
  hb = &HeadlessBackend::Install();
  InitProgram();
  const std::string exe = (Root() / "bin" / "penvro").string();
  const char* argv[] = {exe.c_str()};
  CreateWorkbench(1, argv);
  MainForm->Show();
  Application->ProcessMessages();
}

double PeakMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

void BM_OpenStory(benchmark::State& state) {
  StartWorkbench();
  const AnsiString file = StoryFile();
  int nodes = 0;
  std::size_t text = 0;
  for (auto _ : state) {
    TStoryWrite* w = OpenStoryWindow(MainForm, file, "big", false);
    Application->ProcessMessages();  // shown and painted
    nodes = w->FolderTree->Items()->Count();
    text = w->Text1TxtEdit->Text().size();
    state.PauseTiming();
    w->Close();
    Application->ProcessMessages();
    state.ResumeTiming();
  }
  if (nodes != kNodes) state.SkipWithError("node count");
  if (text < 390) state.SkipWithError("first node's text");
  state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_OpenStory)->Unit(benchmark::kMillisecond);

// The deepest node reached from the dataset (Deepest) or every node expanded.
void DeepStory(benchmark::State& state, bool Deepest) {
  StartWorkbench();
  const int depth = int(state.range(0));
  const AnsiString file = ChainStoryFile(depth);
  for (auto _ : state) {
    state.PauseTiming();
    TStoryWrite* w = OpenStoryWindow(MainForm, file, "chain", false);
    Application->ProcessMessages();
    TkxDBTreeView* tree = w->FolderTree;
    if (tree->Items()->Count() != depth) state.SkipWithError("node count");
    state.ResumeTiming();
    if (Deepest) tree->DataSource()->DataSet()->Last();
    else tree->FullExpand();
    Application->ProcessMessages();  // painted
    state.PauseTiming();
    TTreeNode* last = tree->Items()->GetFirstNode();
    while (last && last->GetFirstChild()) last = last->GetFirstChild();
    if (!last || !last->IsVisible()) state.SkipWithError("the deepest node is not shown");
    w->Close();
    Application->ProcessMessages();
    state.ResumeTiming();
  }
}
void BM_DeepStoryGoToDeepest(benchmark::State& state) { DeepStory(state, true); }
void BM_DeepStoryFullExpand(benchmark::State& state) { DeepStory(state, false); }
BENCHMARK(BM_DeepStoryGoToDeepest)->Arg(4000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DeepStoryFullExpand)->Arg(4000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---------------------------------------------------------------------------
// Saving

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point From) { return std::chrono::duration<double, std::milli>(Clock::now() - From).count(); }
// The processor time this process has used, in ms.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
// A time taken, and the processor time used meanwhile: on a loaded machine
// the time waits for the processor and the disk; the processor time does not.
struct Took {
  double Ms = 0, CpuMs = 0;
};

// A scene: 1234 under 123 under 12 under 1.
constexpr int kSavedNode = 1234;
// What the program and the anchors set on a story file they write.
constexpr const char* kPragmas =
    "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_spill=16384; PRAGMA secure_delete=FAST;";

// The novel's text for the saved scene (code page 936, LF line ends).
const std::string& SceneText() {
  static const std::string text = NovelText(40000);
  return text;
}

std::string WithCrLf(const std::string& Text) {
  std::string out;
  out.reserve(Text.size() + Text.size() / 40);
  for (char c : Text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

double Load1() {
  double load = -1;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

std::string RowText(const fs::path& File) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(File.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, ("SELECT ttext2 FROM Story1 WHERE tid = " + std::to_string(kSavedNode)).c_str(), -1, &st,
                     nullptr);
  std::string out;
  if (sqlite3_step(st) == SQLITE_ROW)
    out.assign(static_cast<const char*>(sqlite3_column_blob(st, 0)), std::size_t(sqlite3_column_bytes(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// The story window on the large novel with the scene's body text focused, and
// the anchors' twins of its file: one for the sqlite3 command, one for the
// library's connection.
struct SaveBench {
  TStoryWrite* W = nullptr;
  TDBTxtEdit* Body = nullptr;
  fs::path File, ShellTwin, LibTwin, RowFile;
  sqlite3* Lib = nullptr;
  sqlite3_stmt* Update = nullptr;
  std::string Utf8;  // what the next save writes

  SaveBench() {
    StartWorkbench();
    File = Root() / "story" / "save.t";
    ShellTwin = Root() / "story" / "save-sqlite3.t";
    LibTwin = Root() / "story" / "save-library.t";
    RowFile = Root() / "out" / "row.txt";
    fs::copy_file(Root() / "story" / "big.t", File);
    {
      sqlite3* db = nullptr;
      CheckSqlite(sqlite3_open(File.c_str(), &db), db);
      const std::string text = WithCrLf(AnsiToUtf8(SceneText()));
      sqlite3_stmt* st = nullptr;
      CheckSqlite(sqlite3_prepare_v2(db, "UPDATE Story1 SET ttext2 = ?1 WHERE tid = ?2", -1, &st, nullptr), db);
      sqlite3_bind_text(st, 1, text.data(), int(text.size()), SQLITE_STATIC);
      sqlite3_bind_int(st, 2, kSavedNode);
      CheckSqlite(sqlite3_step(st), db);
      sqlite3_finalize(st);
      sqlite3_close(db);
    }
    fs::copy_file(File, ShellTwin);
    fs::copy_file(File, LibTwin);
    ::sync();  // no copy's pages wait to be written by the first save's sync
    CheckSqlite(sqlite3_open(LibTwin.c_str(), &Lib), Lib);
    CheckSqlite(sqlite3_exec(Lib, kPragmas, nullptr, nullptr, nullptr), Lib);
    CheckSqlite(sqlite3_prepare_v2(Lib, "UPDATE Story1 SET ttext2 = ?1 WHERE tid = ?2", -1, &Update, nullptr), Lib);

    MainForm->SetBounds(0, 0, 1440, 900);
    Application->ProcessMessages();
    W = OpenStoryWindow(MainForm, File.string(), "save", false);
    Application->ProcessMessages();
    Body = W->Text1TxtEdit;
    W->FolderTree->DataSource()->DataSet()->Locate("tid", Variant(kSavedNode), {});
    Application->ProcessMessages();
    const TPoint p = Body->ClientToScreen(TPoint(300, 60));
    hb->AdvanceClock(2000);
    hb->Click(p.x, p.y);
    Application->ProcessMessages();
  }
  bool Ready() const { return Body->Lines()->Count() > 1000 && GetFocus() == Body->Handle(); }

  void Key(unsigned Vk, unsigned Mods = 0) {
    hb->Key(Vk, Mods);
    Application->ProcessMessages();
  }
  // 保存 on the body text's toolbar.
  void ClickSave() {
    TkxBarItemLink* link = W->kxBarManager1->ItemByName("kxBarButtonSave")->Links(0);
    const TRect r = link->ItemRect();
    const TPoint p = link->BarControl()->ClientToScreen(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    hb->AdvanceClock(2000);
    hb->Click(p.x, p.y);
    Application->ProcessMessages();
  }
  // What the editor's text is in the file once saved, ready for the anchors.
  void PrepareAnchors() {
    Utf8 = AnsiToUtf8(Body->Lines()->StreamText());
    std::ofstream(RowFile, std::ios::binary | std::ios::trunc).write(Utf8.data(), std::streamsize(Utf8.size()));
  }
  // The sqlite3 command writing the row, from its start to its end.
  Took ShellSave() {
    const std::string sql = std::string(kPragmas) + " UPDATE Story1 SET ttext2 = CAST(readfile('" + RowFile.string() +
                            "') AS TEXT) WHERE tid = " + std::to_string(kSavedNode) + ";";
    const std::string twin = ShellTwin.string();
    const char* argv[] = {"sqlite3", twin.c_str(), sql.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto t = Clock::now();
    pid_t pid = 0;
    int status = -1;
    rusage used{};
    if (posix_spawnp(&pid, "sqlite3", &actions, nullptr, const_cast<char* const*>(argv), environ) == 0)
      wait4(pid, &status, 0, &used);
    const double ms = MsSince(t);
    posix_spawn_file_actions_destroy(&actions);
    if (status != 0) {
      std::fprintf(stderr, "sqlite3 failed\n");
      std::abort();
    }
    const auto tvMs = [](const timeval& v) { return double(v.tv_sec) * 1e3 + double(v.tv_usec) / 1e3; };
    return {ms, tvMs(used.ru_utime) + tvMs(used.ru_stime)};
  }
  // The library writing the row in one transaction.
  Took LibrarySave() {
    const double cpu = CpuMs();
    const auto t = Clock::now();
    CheckSqlite(sqlite3_exec(Lib, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), Lib);
    sqlite3_bind_text(Update, 1, Utf8.data(), int(Utf8.size()), SQLITE_STATIC);
    sqlite3_bind_int(Update, 2, kSavedNode);
    CheckSqlite(sqlite3_step(Update), Lib);
    sqlite3_reset(Update);
    CheckSqlite(sqlite3_exec(Lib, "COMMIT", nullptr, nullptr, nullptr), Lib);
    return {MsSince(t), CpuMs() - cpu};
  }
  Took ProgramSave() {
    const double cpu = CpuMs();
    const auto t = Clock::now();
    ClickSave();
    return {MsSince(t), CpuMs() - cpu};
  }
};

SaveBench& Saving() {
  static SaveBench b;
  return b;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
double Median(const std::vector<Took>& v, double Took::*Part) {
  std::vector<double> parts;
  for (const Took& t : v) parts.push_back(t.*Part);
  return Median(parts);
}

// Change (untimed) makes the editor's text differ from the stored one, then
// the program's save and the anchors' run in turn; the medians, their ratios
// and the load are reported, and the three files must hold the editor's text.
void TimeSaves(benchmark::State& state, const std::function<void()>& Change) {
  SaveBench& b = Saving();
  if (!b.Ready()) {
    state.SkipWithError("the scene's body text is not open and focused");
    return;
  }
  const double loadBefore = Load1();
  std::vector<Took> program, shell, lib;
  int turn = 0;
  for (auto _ : state) {
    Change();
    b.PrepareAnchors();
    if (turn++ % 2 == 0) {
      program.push_back(b.ProgramSave());
      shell.push_back(b.ShellSave());
      lib.push_back(b.LibrarySave());
    } else {
      lib.push_back(b.LibrarySave());
      shell.push_back(b.ShellSave());
      program.push_back(b.ProgramSave());
    }
    state.SetIterationTime(program.back().Ms / 1000.0);
  }
  const double programMs = Median(program, &Took::Ms), shellMs = Median(shell, &Took::Ms), libMs = Median(lib, &Took::Ms);
  state.counters["program_ms"] = programMs;
  state.counters["sqlite3_ms"] = shellMs;
  state.counters["library_ms"] = libMs;
  state.counters["ratio"] = programMs / std::max(shellMs, 1e-9);
  state.counters["ratio_lib"] = programMs / std::max(libMs, 1e-9);
  state.counters["program_cpu_ms"] = Median(program, &Took::CpuMs);
  state.counters["sqlite3_cpu_ms"] = Median(shell, &Took::CpuMs);
  state.counters["library_cpu_ms"] = Median(lib, &Took::CpuMs);
  state.counters["load1_start"] = loadBefore;
  state.counters["load1_end"] = Load1();
  if (RowText(b.File) != b.Utf8 || RowText(b.ShellTwin) != b.Utf8 || RowText(b.LibTwin) != b.Utf8)
    state.SkipWithError("a file does not hold the body text");
}

// The whole text changed: a paste over all of it (the replace-all of the
// novel's word) made once, then undone and redone in turn.
void BM_SaveStory(benchmark::State& state) {
  SaveBench& b = Saving();
  static bool pasted = false;
  if (!pasted && b.Ready()) {
    pasted = true;
    std::string replaced = AnsiToUtf8(SceneText());
    for (std::size_t at = replaced.find("月光"); at != std::string::npos; at = replaced.find("月光", at))
      replaced.replace(at, 6, "星辉");
    hb->SetDesktopClipboardText(replaced);
    b.Key('A', HeadlessBackend::Ctrl);
    b.Key('V', HeadlessBackend::Ctrl);
    while (b.Body->Pasting()) {
      hb->AdvanceClock(USER_TIMER_MINIMUM);
      Application->ProcessMessages();
    }
    // stored in all three files, so that the first undo writes again
    b.PrepareAnchors();
    b.ProgramSave();
    b.ShellSave();
    b.LibrarySave();
  }
  bool undo = true;
  TimeSaves(state, [&] {
    b.Key('Z', undo ? HeadlessBackend::Ctrl : HeadlessBackend::Ctrl | HeadlessBackend::Shift);
    undo = !undo;
  });
}
BENCHMARK(BM_SaveStory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

// One character typed at the start of the text.
void BM_EditThenSaveStory(benchmark::State& state) {
  SaveBench& b = Saving();
  TimeSaves(state, [&] {
    b.Key(VK_HOME, HeadlessBackend::Ctrl);
    b.Key('X');
  });
}
BENCHMARK(BM_EditThenSaveStory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

BENCHMARK_MAIN();
