// A novelist's heavy edits in the story window's body text, driven as the
// author drives them on the headless backend (keys, clicks, the body text's
// pop-up menu and the replace dialogs): a 5.5 MB Chinese text pasted, a
// replace-all of a word found 40,000 times (替换, then 替换所有), one Undo of
// it, 保存, and a one-character edit then 保存.
//
// Each operation is timed next to an anchor measured the same way in the same
// run, the two alternating: the editing operations on a plain editor of the
// same size, set up as the body text is (same options, font, word wrap and
// highlighter) but bound to no record, through the same dialogs; the saves as
// the least any save must do: the editor's text written to the node's row of
// a copy of the story file with SQLite directly (UTF-8, one transaction, the
// program's journal and sync settings). Each line reports the medians
// project_ms and anchor_ms and their ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/libdatamodule.h"
#include "app/mainform.h"
#include "app/program.h"
#include "main/startup.h"
#include "app/storywrite.h"
#include "bars/kxbar.h"
#include "bench/node_table_fixture.h"
#include "bench/novel_text_fixture.h"
#include "editor/txtedit.h"
#include "editor/txteditsearch.h"
#include "app/searchdialogs.h"
#include "platform/backend/headless/headless.h"
#include "platform/controls/forms.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;


constexpr int kMatches = 40000;

const std::string& Text() {
  static const std::string text = NovelText(kMatches);
  return text;
}

// An installation with the shipped library and template, and a story whose
// novel table holds one node with an empty body text.
const fs::path& Root() {
  static fs::path root = [] {
    const fs::path r = InstallForBench("pv_body_bench", "body.t");
    sqlite3* db = nullptr;
    CheckSqlite(sqlite3_open((r / "story" / "body.t").c_str(), &db), db);
    CheckSqlite(sqlite3_exec(db, "INSERT INTO Story1 (tid, tparent, tname, tsortid, ttext2) VALUES (1, 0, '第一章', '01', '')",
                             nullptr, nullptr, nullptr),
                db);
    sqlite3_close(db);
    fs::copy_file(r / "story" / "body.t", r / "story" / "anchor.t");
    return r;
  }();
  return root;
}

HeadlessBackend* hb = nullptr;

void Pump() { Application->ProcessMessages(); }

double Ms(Clock::time_point From) { return std::chrono::duration<double, std::milli>(Clock::now() - From).count(); }

void PutOnClipboard(const std::string& Text) {
  OpenClipboard(nullptr);
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, Text.size() + 1);
  auto* p = static_cast<char*>(GlobalLock(mem));
  std::memcpy(p, Text.data(), Text.size());
  p[Text.size()] = 0;
  GlobalUnlock(mem);
  SetClipboardData(CF_TEXT, mem);
  CloseClipboard();
}

// The story window on the node, the plain editor beside it, and the anchor's
// own connection to a copy of the story file.
struct Bench {
  TStoryWrite* W = nullptr;
  TDBTxtEdit* Body = nullptr;
  TForm* PlainForm = nullptr;
  TTxtEdit* Plain = nullptr;
  sqlite3* Db = nullptr;
  sqlite3_stmt* Update = nullptr;
  std::string Stored;  // what the last anchor save wrote (CP936)

  Bench() {
    hb = &HeadlessBackend::Install();
    InitProgram();
    const std::string exe = (Root() / "bin" / "penvro").string();
    const char* argv[] = {exe.c_str()};
    CreateWorkbench(1, argv);
    MainForm->SetBounds(0, 0, 1440, 900);
    MainForm->Show();
    Pump();
    W = OpenStoryWindow(MainForm, (Root() / "story" / "body.t").string(), "body", false);
    Pump();
    Body = W->Text1TxtEdit;
    if (TTreeNode* n = W->FolderTree->FindNodeByKey(Variant(1))) n->SetSelected(true);
    Pump();
    // the plain editor: a window of its own, the body text's size and setup
    PlainForm = new TForm(Application, 0);
    PlainForm->SetBounds(0, 0, 1440, 900);
    Plain = NewObject<TTxtEdit>(PlainForm);
    Plain->SetParent(PlainForm);
    Plain->SetBounds(0, 0, Body->Width(), Body->Height());
    Plain->Gutter()->SetShowLineNumbers(true);
    Plain->SetScrollBars(Body->ScrollBars());
    Plain->SetOptions(Body->Options());
    LibDataModule->initDBTxtEdit(Plain);
    Plain->SetSearchEngine(Body->SearchEngine());
    Plain->OnReplaceText = TReplaceTextEvent(LibDataModule, &TLibDataModule::TxtEditReplaceText);
    CheckSqlite(sqlite3_open((Root() / "story" / "anchor.t").c_str(), &Db), Db);
    CheckSqlite(sqlite3_exec(Db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_spill=16384; "
                                     "PRAGMA secure_delete=FAST", nullptr, nullptr, nullptr), Db);
    CheckSqlite(sqlite3_prepare_v2(Db, "UPDATE Story1 SET ttext2 = ?1 WHERE tid = 1", -1, &Update, nullptr), Db);
  }

  // The author's side: the story window active, the focus in its body text.
  void ToStory() {
    if (GetActiveWindow() != MainForm->Handle()) {
      PlainForm->Hide();
      Pump();
    }
    ClickBody();
    // as entering it does when the window was left with the focus elsewhere
    LibDataModule->setDefaultEditor(Body);
  }
  // A click into the body text; the caret stays where it was.
  void ClickBody() {
    const TBufferCoord caret = Body->GetCaretPos();
    const TPoint p = Body->ClientToScreen(TPoint(300, 60));
    hb->AdvanceClock(2000);
    hb->Click(p.x, p.y);
    Pump();
    Body->SetCaretXY(caret);
  }
  void ToPlain() {
    PlainForm->Show();
    Pump();
    Plain->SetFocus();
    Pump();
    LibDataModule->setDefaultEditor(Plain);
  }
  // 保存 on the body text's toolbar.
  void ClickSave() {
    TkxBarItemLink* link = W->kxBarManager1->ItemByName("kxBarButtonSave")->Links(0);
    const TRect r = link->ItemRect();
    const TPoint p = link->BarControl()->ClientToScreen(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    hb->AdvanceClock(2000);
    hb->Click(p.x, p.y);
    Pump();
  }
  void Key(unsigned Vk, unsigned Mods = 0) {
    hb->Key(Vk, Mods);
    Pump();
  }
  // Ctrl+V, and a large paste's steps to its end; the longest time the
  // program was away from its messages is kept.
  double LongestStepMs = 0;
  void Paste() {
    auto t = Clock::now();
    Key('V', HeadlessBackend::Ctrl);
    LongestStepMs = Ms(t);
    while (Body->Pasting() || Plain->Pasting()) {
      hb->AdvanceClock(USER_TIMER_MINIMUM);
      t = Clock::now();
      Pump();
      LongestStepMs = std::max(LongestStepMs, Ms(t));
    }
  }
  // The replace dialog answered with the word and its replacement; the
  // confirmation answered with 替换所有 (Alt+A), the time taken from there.
  void AnswerReplaceAll(Clock::time_point& Start) {
    PushModalScript([](TCustomForm* Form) {
      auto* d = dynamic_cast<TTextReplaceDialog*>(Form);
      d->SetFindText(Utf8ToAnsi("月光"));
      d->SetReplaceWith(Utf8ToAnsi("星辉"));
      d->SetModalResult(mrOk);
    });
    PushModalScript([&Start](TCustomForm*) {
      Start = Clock::now();
      hb->Key('A', HeadlessBackend::Alt);
    });
  }
  // 替换 from the body text's pop-up menu.
  double ReplaceAllInBody() {
    Clock::time_point start;
    AnswerReplaceAll(start);
    const TPoint p = Body->ClientToScreen(TPoint(300, 60));
    hb->AdvanceClock(2000);
    hb->Click(p.x, p.y, HeadlessBackend::Right);
    for (int i = 0; i < 4; ++i) hb->Key(VK_DOWN);
    hb->Key(VK_RETURN);
    Pump();
    return Ms(start);
  }
  double ReplaceAllInPlain() {
    Clock::time_point start;
    AnswerReplaceAll(start);
    LibDataModule->ShowSearchReplaceDialog(true);
    Pump();
    return Ms(start);
  }
  // 替换 opened and left with 取消; the time until the dialog shows.
  double OpenReplaceInBody() {
    Clock::time_point shown;
    PushModalScript([&shown](TCustomForm* Form) {
      shown = Clock::now();
      Form->SetModalResult(mrCancel);
    });
    const TPoint p = Body->ClientToScreen(TPoint(300, 60));
    hb->AdvanceClock(2000);
    const auto start = Clock::now();
    hb->Click(p.x, p.y, HeadlessBackend::Right);
    for (int i = 0; i < 4; ++i) hb->Key(VK_DOWN);
    hb->Key(VK_RETURN);
    Pump();
    return std::chrono::duration<double, std::milli>(shown - start).count();
  }
  double OpenReplaceInPlain() {
    Clock::time_point shown;
    PushModalScript([&shown](TCustomForm* Form) {
      shown = Clock::now();
      Form->SetModalResult(mrCancel);
    });
    const auto start = Clock::now();
    LibDataModule->ShowSearchReplaceDialog(true);
    Pump();
    return std::chrono::duration<double, std::milli>(shown - start).count();
  }
  // The least a save does: the text as the editor saves it, in UTF-8, into
  // the row, in one transaction.
  void AnchorSave() {
    TMemoryStream s;
    Plain->Lines()->SaveToStream(&s);
    Stored.assign(static_cast<const char*>(s.Memory()), std::size_t(s.Size()));
    const std::string utf8 = AnsiToUtf8(Stored);
    CheckSqlite(sqlite3_exec(Db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), Db);
    sqlite3_bind_text(Update, 1, utf8.data(), int(utf8.size()), SQLITE_STATIC);
    CheckSqlite(sqlite3_step(Update), Db);
    sqlite3_reset(Update);
    CheckSqlite(sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr), Db);
  }
  std::string StoryRow() {
    sqlite3* db = nullptr;
    sqlite3_open_v2((Root() / "story" / "body.t").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT ttext2 FROM Story1 WHERE tid = 1", -1, &st, nullptr);
    std::string out;
    if (sqlite3_step(st) == SQLITE_ROW)
      out.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), std::size_t(sqlite3_column_bytes(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return Utf8ToAnsi(out);
  }
};

Bench& B() {
  static Bench b;
  return b;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Runs Setup (untimed), then the anchor's and the project's timed steps
// alternately; reports their medians and ratio.
template <class Setup, class Anchor, class Project>
void Alternate(benchmark::State& state, Setup setup, Anchor anchor, Project project) {
  std::vector<double> a, p;
  for (auto _ : state) {
    setup();
    a.push_back(anchor());
    p.push_back(project());
    state.SetIterationTime(p.back() / 1000.0);
  }
  state.counters["project_ms"] = Median(p);
  state.counters["anchor_ms"] = Median(a);
  state.counters["ratio"] = Median(p) / std::max(Median(a), 1e-9);
}

// Both sides hold the whole text as pasted, not replaced.
void EnsurePasted() {
  Bench& b = B();
  if (b.Plain->Lines()->Count() < 1000) {
    b.ToPlain();
    PutOnClipboard(Text());
    b.Paste();
  }
  if (b.Body->Lines()->Count() < 1000) {
    b.ToStory();
    PutOnClipboard(Text());
    b.Paste();
  }
}

bool Replaced(TCustomTxtEdit* E) { return E->Lines()->GetText().find(Utf8ToAnsi("星辉")) != std::string::npos; }

// Text pasted into the empty body text, against the same paste into the
// plain editor; both must end with the same lines, at least MinLines of them.
void PasteBoth(benchmark::State& state, const std::string& Pasted, int MinLines) {
  Bench& b = B();
  Alternate(
      state,
      [&] {
        // both empty, the body's record too
        b.ToPlain();
        b.Key('A', HeadlessBackend::Ctrl);
        b.Key(VK_DELETE);
        b.ToStory();
        b.Key('A', HeadlessBackend::Ctrl);
        b.Key(VK_DELETE);
        b.ClickSave();
        PutOnClipboard(Pasted);
        b.ToPlain();
      },
      [&] {
        const auto t = Clock::now();
        b.Paste();
        return Ms(t);
      },
      [&] {
        b.ToStory();
        const auto t = Clock::now();
        b.Paste();
        return Ms(t);
      });
  if (b.Body->Lines()->GetText() != b.Plain->Lines()->GetText() || b.Body->Lines()->Count() < MinLines)
    state.SkipWithError("the pasted texts differ");
}

void BM_Paste(benchmark::State& state) { PasteBoth(state, Text(), 28000); }
BENCHMARK(BM_Paste)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A 30 MB paste.
void BM_Paste30MB(benchmark::State& state) {
  static const std::string big = NovelText(kMatches, 30u * 1024 * 1024);
  PasteBoth(state, big, 150000);
  // the body's paste is the last one timed
  state.counters["body_longest_step_ms"] = B().LongestStepMs;
}
BENCHMARK(BM_Paste30MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReplaceAll(benchmark::State& state) {
  Bench& b = B();
  EnsurePasted();
  Alternate(
      state,
      [&] {
        for (TCustomTxtEdit* e : {static_cast<TCustomTxtEdit*>(b.Plain), static_cast<TCustomTxtEdit*>(b.Body)})
          if (Replaced(e)) {
            e == b.Plain ? b.ToPlain() : b.ToStory();
            b.Key('Z', HeadlessBackend::Ctrl);
          }
        b.ToPlain();
      },
      [&] { return b.ReplaceAllInPlain(); },
      [&] {
        b.ToStory();
        return b.ReplaceAllInBody();
      });
  const AnsiString star = Utf8ToAnsi("星辉");
  const AnsiString text = b.Body->Lines()->GetText();
  std::size_t n = 0;
  for (std::size_t at = text.find(star); at != std::string::npos; at = text.find(star, at + 4)) ++n;
  if (n != std::size_t(kMatches) || text != b.Plain->Lines()->GetText()) state.SkipWithError("replace-all");
}
BENCHMARK(BM_ReplaceAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UndoReplaceAll(benchmark::State& state) {
  Bench& b = B();
  EnsurePasted();
  Alternate(
      state,
      [&] {
        // both replaced, the replace-all the newest step
        if (!Replaced(b.Plain)) {
          b.ToPlain();
          b.ReplaceAllInPlain();
        }
        if (!Replaced(b.Body)) {
          b.ToStory();
          b.ReplaceAllInBody();
        }
        b.ToPlain();
        b.Key(VK_END, HeadlessBackend::Ctrl);
        b.ToStory();
        b.Key(VK_END, HeadlessBackend::Ctrl);
        b.ToPlain();
      },
      [&] {
        const auto t = Clock::now();
        b.Key('Z', HeadlessBackend::Ctrl);
        return Ms(t);
      },
      [&] {
        b.ToStory();
        const auto t = Clock::now();
        b.Key('Z', HeadlessBackend::Ctrl);
        return Ms(t);
      });
  if (Replaced(b.Body) || b.Body->Lines()->GetText() != b.Plain->Lines()->GetText()) state.SkipWithError("undo");
}
BENCHMARK(BM_UndoReplaceAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The replace dialog opened over a body text that holds what the file
// holds (pasted and saved), against the same dialog over the plain editor.
void BM_OpenReplaceDialogOnASavedBody(benchmark::State& state) {
  Bench& b = B();
  EnsurePasted();
  b.ToStory();
  b.ClickSave();
  Alternate(
      state, [&] { b.ToPlain(); }, [&] { return b.OpenReplaceInPlain(); },
      [&] {
        // as the author comes to it: 保存 clicked, then 替换 from the pop-up menu
        b.ToStory();
        b.ClickSave();
        return b.OpenReplaceInBody();
      });
}
BENCHMARK(BM_OpenReplaceDialogOnASavedBody)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// 保存 of a text that differs from the stored one in 40,000 places: the
// replace-all done or undone, in turn.
void BM_Save(benchmark::State& state) {
  Bench& b = B();
  EnsurePasted();
  // the replace-all the newest step on both sides
  if (!Replaced(b.Plain)) {
    b.ToPlain();
    b.ReplaceAllInPlain();
  }
  if (!Replaced(b.Body)) {
    b.ToStory();
    b.ReplaceAllInBody();
  }
  b.ClickSave();
  bool undo = true;
  Alternate(
      state,
      [&] {
        b.ToPlain();
        b.Key('Z', undo ? HeadlessBackend::Ctrl : HeadlessBackend::Ctrl | HeadlessBackend::Shift);
        b.ToStory();
        b.Key('Z', undo ? HeadlessBackend::Ctrl : HeadlessBackend::Ctrl | HeadlessBackend::Shift);
        undo = !undo;
      },
      [&] {
        const auto t = Clock::now();
        b.AnchorSave();
        return Ms(t);
      },
      [&] {
        const auto t = Clock::now();
        b.ClickSave();
        return Ms(t);
      });
  TMemoryStream s;
  b.Body->Lines()->SaveToStream(&s);
  if (b.StoryRow() != std::string(static_cast<const char*>(s.Memory()), std::size_t(s.Size())))
    state.SkipWithError("the file does not hold the body text");
}
BENCHMARK(BM_Save)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

// One character typed at the start, then 保存.
void BM_EditThenSave(benchmark::State& state) {
  Bench& b = B();
  EnsurePasted();
  Alternate(
      state,
      [&] {
        b.ToPlain();
        b.Key(VK_HOME, HeadlessBackend::Ctrl);
        b.ToStory();
        b.Key(VK_HOME, HeadlessBackend::Ctrl);
        b.ToPlain();
      },
      [&] {
        const auto t = Clock::now();
        b.Key('X');
        b.AnchorSave();
        return Ms(t);
      },
      [&] {
        b.ToStory();
        const auto t = Clock::now();
        b.Key('X');
        b.ClickSave();
        return Ms(t);
      });
  TMemoryStream s;
  b.Body->Lines()->SaveToStream(&s);
  if (b.StoryRow() != std::string(static_cast<const char*>(s.Memory()), std::size_t(s.Size())) ||
      b.Body->Lines()->Get(0).substr(0, 5) != "xxxxx")
    state.SkipWithError("the file does not hold the edited body text");
}
BENCHMARK(BM_EditThenSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
