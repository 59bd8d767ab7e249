// A replace-all over a 5 MB Chinese text in a shown editor (every "李四"
// replaced by "王五", tens of thousands of records in one step), the one Undo
// that gives the whole text back, and the Redo that makes the change again.
// Each of the three is timed alone on the same window; the ratios of Undo and
// Redo to the replace-all are read from one run.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/editor_text_fixture.h"
#include "editor/txtedit.h"
#include "editor/txteditinit.h"
#include "editor/txteditsearch.h"
#include "platform/backend/headless/headless.h"
#include "platform/classes/init.h"
#include "platform/controls/controls_init.h"
#include "platform/controls/forms.h"

namespace {

// A form with one editor with the program's options for its body texts.
struct EditorWindow {
  TForm* Form;
  TTxtEdit* Editor;
  EditorWindow() {
    static bool once = false;
    if (!once) {
      once = true;
      HeadlessBackend::Install();
      InitClasses();
      InitControls();
      InitEditorClasses();
    }
    Form = new TForm(nullptr, 0);
    Form->SetBounds(0, 0, 800, 600);
    Editor = NewObject<TTxtEdit>(Form);
    Editor->SetParent(Form);
    Editor->SetAlign(alClient);
    Editor->Gutter()->SetShowLineNumbers(true);
    Editor->SetWordWrap(true);
    Editor->SetOptions(Editor->Options() + TTxtEditorOptions{eoHideShowScrollbars, eoRightMouseMovesCursor,
                                                              eoTrimTrailingSpaces});
    Editor->SetSearchEngine(NewObject<TTxtEditSearch>(Form));
    Form->Show();
    UpdateWindow(Editor->Handle());
  }
  ~EditorWindow() { delete Form; }
};

// One shown editor holding the text, shared by the three measurements.
struct UndoCase {
  EditorWindow W;
  AnsiString Before, After;
  int Matches = 0;
  UndoCase() {
    W.Editor->Lines()->SetText(MakeChineseText(5u << 20));
    Before = W.Editor->Lines()->GetText();
  }
  int ReplaceAll() {
    return W.Editor->FindReplace("\xC0\xEE\xCB\xC4", "\xCD\xF5\xCE\xE5", {sfReplaceAll, sfEntireScope});
  }
};

UndoCase& Case() {
  static UndoCase c;
  return c;
}

// Settles the window after a timed step, as the message loop would.
void Show(UndoCase& c) { UpdateWindow(c.W.Editor->Handle()); }

void BM_ReplaceAll(benchmark::State& state) {
  UndoCase& c = Case();
  for (auto _ : state) {
    c.Matches = c.ReplaceAll();
    Show(c);
    state.PauseTiming();
    c.After = c.W.Editor->Lines()->GetText();
    c.W.Editor->Undo();
    Show(c);
    state.ResumeTiming();
  }
  state.counters["matches"] = double(c.Matches);
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UndoReplaceAll(benchmark::State& state) {
  UndoCase& c = Case();
  c.ReplaceAll();
  Show(c);
  const int records = c.W.Editor->UndoList()->Count();
  for (auto _ : state) {
    c.W.Editor->Undo();
    Show(c);
    state.PauseTiming();
    if (c.W.Editor->Lines()->GetText() != c.Before || c.W.Editor->CanUndo()) {
      state.SkipWithError("one Undo did not give back the whole text");
      break;
    }
    c.W.Editor->Redo();
    Show(c);
    state.ResumeTiming();
  }
  state.counters["records"] = double(records);
}
BENCHMARK(BM_UndoReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RedoReplaceAll(benchmark::State& state) {
  UndoCase& c = Case();
  // the text is replaced on entry (left so by the Undo bench's last Redo)
  for (auto _ : state) {
    state.PauseTiming();
    c.W.Editor->Undo();
    Show(c);
    state.ResumeTiming();
    c.W.Editor->Redo();
    Show(c);
    state.PauseTiming();
    if (c.W.Editor->Lines()->GetText() != c.After) {
      state.SkipWithError("one Redo did not make the whole change again");
      break;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RedoReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
