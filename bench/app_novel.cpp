// Work over a whole novel in the story window, driven as the author drives it
// on the headless backend.
//
// BM_NovelReplace: "全局替换" from the body text's pop-up menu, the pair
// 月光 → 星辉 typed into its dialog and "替换" clicked, over a novel of 450
// nodes holding 2.5 million characters; the clock runs from the click on
// "替换" until the command is done and the file written. The anchor, measured
// alternately in the same run, is SQLite's own
//   UPDATE Story1 SET ttext2 = replace(ttext2, '月光', '星辉'), ttext1 = ...
// on a copy of the same file (opened, updated, closed, as the sqlite3
// command does it). Both files are checked afterwards.
//
// BM_NextNode: "下一个节点" on the body text's toolbar clicked over a novel of
// 486 nodes, each click timed until the window is idle again (the next node's
// body text loaded, the tree and the chart pane following, painted). Arg 0:
// nodes of their own; 1: every node linked to a group of 600 narrative
// elements of the library, whose tree follows too; 2: bodies stored with LF
// line ends and trailing blanks, as another program may leave them.
//
// BM_TypeInALongBody: see there; the same on a desktop against SciTE, from
// the key to its glyph on the screen: scripts/perf-typing.sh.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/mainform.h"
#include "app/novelreplace.h"
#include "app/program.h"
#include "app/storywrite.h"
#include "bars/kxbar.h"
#include "bench/node_table_fixture.h"
#include "bench/novel_text_fixture.h"
#include "main/startup.h"
#include "platform/backend/headless/headless.h"
#include "platform/controls/forms.h"
#include "platform/rtl/strings.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kMatches = 20000;

HeadlessBackend* hb = nullptr;
fs::path root;

void Pump() { Application->ProcessMessages(); }
double Ms(Clock::time_point From) { return std::chrono::duration<double, std::milli>(Clock::now() - From).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void StartWorkbench() {
  if (hb) return;
  root = InstallForBench("pv_novel_bench", "empty.t");
  hb = &HeadlessBackend::Install();
  InitProgram();
  const std::string exe = (root / "bin" / "penvro").string();
  const char* argv[] = {exe.c_str()};
  CreateWorkbench(1, argv);
  MainForm->SetBounds(0, 0, 1440, 900);
  MainForm->Show();
  Pump();
}

// A story whose novel table Story1 holds Nodes nodes (ten volumes of chapters
// of scenes) sharing about Chars characters of body text, CR LF line ends as
// the program stores them; 月光 stands in it kMatches times. Made once per size.
fs::path NovelFile(int Nodes, std::size_t Chars, long long& Characters) {
  const fs::path f = root / "story" / ("novel" + std::to_string(Nodes) + ".t");
  static std::vector<std::pair<fs::path, long long>> made;
  for (const auto& [p, c] : made)
    if (p == f) {
      Characters = c;
      return f;
    }
  fs::copy_file(root / "data" / "template.te", f);
  // UTF-8: about 3 bytes for each character, most of them hanzi
  const std::string text = AnsiToUtf8(NovelText(kMatches, Chars * 3));
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  sqlite3* db = nullptr;
  CheckSqlite(sqlite3_open(f.c_str(), &db), db);
  CheckSqlite(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  InsertNovelNodes(db, "Story1", Nodes, "");
  sqlite3_stmt* up = nullptr;
  CheckSqlite(sqlite3_prepare_v2(db, "UPDATE Story1 SET ttext2 = ?1 WHERE tid = ?2", -1, &up, nullptr), db);
  for (int i = 0; i < Nodes; ++i) {
    std::string body;
    for (std::size_t l = lines.size() * std::size_t(i) / std::size_t(Nodes);
         l < lines.size() * std::size_t(i + 1) / std::size_t(Nodes); ++l)
      body += lines[l] + "\r\n";
    sqlite3_bind_text(up, 1, body.data(), int(body.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(up, 2, i + 1);
    CheckSqlite(sqlite3_step(up), db);
    sqlite3_reset(up);
  }
  sqlite3_finalize(up);
  CheckSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT sum(length(ttext2)) FROM Story1", -1, &q, nullptr);
  sqlite3_step(q);
  Characters = sqlite3_column_int64(q, 0);
  sqlite3_finalize(q);
  sqlite3_close(db);
  made.emplace_back(f, Characters);
  return f;
}

// The number of times Word stands in the body texts of File.
long long Occurrences(const fs::path& File, const std::string& Word) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(File.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  const std::string sql = "SELECT sum((length(ttext2) - length(replace(ttext2, ?1, ''))) / length(?1)) FROM Story1";
  sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr);
  sqlite3_bind_text(q, 1, Word.c_str(), -1, SQLITE_TRANSIENT);
  long long n = -1;
  if (sqlite3_step(q) == SQLITE_ROW) n = sqlite3_column_int64(q, 0);
  sqlite3_finalize(q);
  sqlite3_close(db);
  return n;
}

// The story window on File with its first node selected and the focus in the
// body text.
TStoryWrite* OpenOnFirstNode(const fs::path& File) {
  TStoryWrite* w = OpenStoryWindow(MainForm, File.string(), "novel", false);
  Pump();
  if (TTreeNode* n = w->FolderTree->FindNodeByKey(Variant(1))) n->SetSelected(true);
  Pump();
  const TPoint p = w->Text1TxtEdit->ClientToScreen(TPoint(300, 60));
  hb->AdvanceClock(2000);
  hb->Click(p.x, p.y);
  Pump();
  return w;
}

void CloseWindow(TStoryWrite* W) {
  W->Close();
  Pump();
}

void BM_NovelReplace(benchmark::State& state) {
  StartWorkbench();
  long long characters = 0;
  const fs::path fresh = NovelFile(450, 2500000, characters);
  const fs::path work = root / "story" / "replace.t", anchor = root / "story" / "anchor.t";
  std::vector<double> p, a;
  bool ok = true;
  for (auto _ : state) {
    for (const fs::path& f : {work, anchor}) fs::copy_file(fresh, f, fs::copy_options::overwrite_existing);
    // the anchor
    auto t = Clock::now();
    sqlite3* db = nullptr;
    CheckSqlite(sqlite3_open(anchor.c_str(), &db), db);
    CheckSqlite(sqlite3_exec(db,
                             "UPDATE Story1 SET ttext2 = replace(ttext2, '月光', '星辉'), "
                             "ttext1 = replace(ttext1, '月光', '星辉')",
                             nullptr, nullptr, nullptr),
                db);
    sqlite3_close(db);
    a.push_back(Ms(t));
    // the program
    TStoryWrite* w = OpenOnFirstNode(work);
    Clock::time_point start;
    bool dialog = false;
    PushModalScript([&](TCustomForm* Form) {
      auto* f = dynamic_cast<TReplaceForm*>(Form);
      if (!f) {
        Form->SetModalResult(mrCancel);
        return;
      }
      dialog = true;
      f->PageControl1->SetActivePage(f->TabSheet1);
      f->cbSearchText->SetText(Utf8ToAnsi("月光"));
      f->cbReplaceText->SetText(Utf8ToAnsi("星辉"));
      start = Clock::now();
      f->Button1->Click();
    });
    const TPoint m = w->Text1TxtEdit->ClientToScreen(TPoint(300, 60));
    hb->AdvanceClock(2000);
    hb->Click(m.x, m.y, HeadlessBackend::Right);
    for (int i = 0; i < 5; ++i) hb->Key(VK_DOWN);
    hb->Key(VK_RETURN);
    Pump();
    p.push_back(Ms(start));
    state.SetIterationTime(p.back() / 1000.0);
    CloseWindow(w);
    if (!dialog) ok = false;
    for (const fs::path& f : {work, anchor})
      if (Occurrences(f, "月光") != 0 || Occurrences(f, "星辉") != kMatches) ok = false;
  }
  if (!ok) state.SkipWithError("a file was not replaced as asked");
  state.counters["characters"] = double(characters);
  state.counters["project_ms"] = Median(p);
  state.counters["anchor_ms"] = Median(a);
  state.counters["ratio"] = Median(p) / std::max(Median(a), 1e-9);
}
BENCHMARK(BM_NovelReplace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The library's narrative table mem1 with 600 elements (ten groups of
// sixty), made once; with Linked, every node of the story File is linked to
// one of its groups, as an author links scenes to the characters in them.
void LinkNodes(const fs::path& File, bool Linked) {
  static bool made = false;
  sqlite3* db = nullptr;
  if (!made) {
    made = true;
    CheckSqlite(sqlite3_open((root / "data" / "lib.l").c_str(), &db), db);
    CheckSqlite(sqlite3_exec(db, "BEGIN; DELETE FROM mem1;", nullptr, nullptr, nullptr), db);
    for (int i = 1; i <= 600; ++i) {
      const std::string sql = "INSERT INTO mem1 (tid, tparent, tname, tsortid) VALUES (" + std::to_string(i) + ", " +
                              std::to_string(i <= 10 ? 0 : (i - 1) % 10 + 1) + ", '人物" + std::to_string(i) + "', '" +
                              std::to_string(i % 100) + "')";
      CheckSqlite(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
    }
    CheckSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
  }
  CheckSqlite(sqlite3_open(File.c_str(), &db), db);
  CheckSqlite(sqlite3_exec(db,
                           Linked ? "UPDATE Story1 SET tlinktable = '1', tlinkpath = CAST(tid % 10 + 1 AS TEXT)"
                                  : "UPDATE Story1 SET tlinktable = NULL, tlinkpath = NULL",
                           nullptr, nullptr, nullptr),
              db);
  sqlite3_close(db);
}

// One click on a toolbar button of the story window, as the mouse gives it.
void ClickBarItem(TStoryWrite* W, const char* Name) {
  TkxBarItemLink* link = W->kxBarManager1->ItemByName(Name)->Links(0);
  const TRect r = link->ItemRect();
  const TPoint p = link->BarControl()->ClientToScreen(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  hb->AdvanceClock(2000);
  hb->Click(p.x, p.y);
  Pump();
}

void BM_NextNode(benchmark::State& state) {
  StartWorkbench();
  long long characters = 0;
  const fs::path file = NovelFile(486, 2600000, characters);
  LinkNodes(file, state.range(0) == 1);
  if (state.range(0) == 2) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "UPDATE Story1 SET ttext2 = replace(ttext2, char(13), '') || '  '", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  TStoryWrite* w = OpenOnFirstNode(file);
  w->FolderTree->FullExpand();
  Pump();
  std::vector<double> steps;
  int key = 1;
  for (auto _ : state) {
    const auto t = Clock::now();
    ClickBarItem(w, "kxBarButton4");
    steps.push_back(Ms(t));
    state.SetIterationTime(steps.back() / 1000.0);
    auto* n = dynamic_cast<TkxDBTreeNode*>(w->FolderTree->Selected());
    const int now = n ? n->RecordKey().AsInteger() : 0;
    if (now == key || w->Text1TxtEdit->Lines()->Count() < 10) state.SkipWithError("no step to a node with its text");
    key = now;
  }
  CloseWindow(w);
  state.counters["characters"] = double(characters);
  state.counters["median_ms"] = Median(steps);
}
BENCHMARK(BM_NextNode)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// Typing into a long body text: one character committed by the input method
// into the focused body text (word-wrapped, as the program sets it up) of a
// node holding about 1 MB, timed until the window is idle again (painted),
// at the end of the text (Arg 1) and at its top (Arg 0).
void BM_TypeInALongBody(benchmark::State& state) {
  StartWorkbench();
  // lines of 30 to 80 characters, or paragraphs of about 2,000
  const bool paragraphs = state.range(1) != 0;
  const fs::path file = root / "story" / (paragraphs ? "paragraphs.t" : "long.t");
  if (!fs::exists(file)) {
    fs::copy_file(root / "data" / "template.te", file);
    const std::string lines = AnsiToUtf8(NovelText(0, 1500000));
    std::string text;
    int n = 0;
    for (const char c : lines)
      if (c != '\n') text += c;
      else if (!paragraphs || ++n % 40 == 0) text += "\r\n";
    sqlite3* db = nullptr;
    CheckSqlite(sqlite3_open(file.c_str(), &db), db);
    InsertNovelNodes(db, "Story1", 1, text);
    sqlite3_close(db);
  }
  TStoryWrite* w = OpenOnFirstNode(file);
  TDBTxtEdit* body = w->Text1TxtEdit;
  if (!body->WordWrap()) state.SkipWithError("the body text does not wrap its lines");
  hb->Key(state.range(0) ? VK_END : VK_HOME, HeadlessBackend::Ctrl);
  Pump();
  std::vector<double> keys;
  const std::size_t before = body->Lines()->GetText().size();
  for (auto _ : state) {
    const auto t = Clock::now();
    if (state.range(2)) hb->Key('A');
    else hb->CommitText("字");
    Pump();
    // and what its timers do once they are due, as a user's clock runs on
    for (int i = 0; i < 10; ++i) {
      hb->AdvanceClock(50);
      Pump();
    }
    keys.push_back(Ms(t));
    state.SetIterationTime(keys.back() / 1000.0);
  }
  if (body->Lines()->GetText().size() != before + (state.range(2) ? 1 : 2) * keys.size()) state.SkipWithError("not every key was typed");
  state.counters["bytes"] = double(before);
  state.counters["median_ms"] = Median(keys);
  CloseWindow(w);
}
BENCHMARK(BM_TypeInALongBody)->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
