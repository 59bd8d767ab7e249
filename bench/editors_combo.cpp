// Opening the drop-down of a combo box that holds 100,000 Chinese items, on a
// shown form: each iteration opens the list (sized, filled and painted) and
// closes it again. The anchor is the same drop-down with 100 items, measured
// in the same run: opening should cost what the visible rows cost, not what
// the item count costs.
#include <benchmark/benchmark.h>

#include <string>

#include "editors/editors_init.h"
#include "editors/uxcombobox.h"
#include "framework/uxlookandfeel.h"
#include "platform/backend/headless/headless.h"
#include "platform/classes/init.h"
#include "platform/controls/controls_init.h"
#include "platform/controls/forms.h"
#include "platform/rtl/strings.h"
#include "platform/win/winuser.h"

namespace {

struct ComboWindow {
  TForm* Form;
  TuxComboBox* Combo;
  explicit ComboWindow(int Count) {
    static bool once = false;
    if (!once) {
      once = true;
      HeadlessBackend::Install();
      InitClasses();
      InitControls();
      uxInitLookAndFeel();
      InitEditors();
    }
    Form = new TForm(nullptr, 0);
    Form->SetBounds(0, 0, 400, 300);
    Combo = NewObject<TuxComboBox>(Form);
    Combo->SetParent(Form);
    Combo->SetBounds(10, 10, 200, 21);
    TStrings* items = Combo->Properties()->Items();
    items->BeginUpdate();
    const AnsiString stem = Utf8ToAnsi("人物条目");
    for (int i = 0; i < Count; ++i) items->Add(stem + AnsiString(std::to_string(i)));
    items->EndUpdate();
    Form->Show();
    Combo->SetFocus();
    Pump();
  }
  ~ComboWindow() { delete Form; }
  static void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
};

void BM_ComboDropDown(benchmark::State& state) {
  ComboWindow w(int(state.range(0)));
  for (auto _ : state) {
    w.Combo->SetDroppedDown(true);
    ComboWindow::Pump();  // shown and painted
    state.PauseTiming();
    if (!w.Combo->DroppedDown()) {
      state.SkipWithError("the list did not open");
      break;
    }
    w.Combo->SetDroppedDown(false);
    ComboWindow::Pump();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ComboDropDown)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
