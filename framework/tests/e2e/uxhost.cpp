// A small program for the end-to-end test of the painted scroll bar: one form
// titled "Penvarro Scroll Bar" with an ultra-flat vertical bar, on the display
// named by DISPLAY. Once shown it writes to the file PENVARRO_EVENT_LOG the
// screen points of the bar's down arrow ("down X Y") and thumb ("thumb X Y");
// every scroll step appends "scroll CODE POSITION", and every paint that
// shows another hot or pressed part appends "hot PART pressed PART".
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include "framework/framework_init.h"
#include "framework/uxlookandfeel.h"
#include "framework/uxscrollbar.h"
#include "platform/backend/desktop/desktop.h"
#include "platform/classes/init.h"
#include "platform/classes/resources_init.h"
#include "platform/controls/controls_init.h"
#include "platform/controls/forms.h"

namespace {

void Log(const std::string& Line) {
  const char* path = std::getenv("PENVARRO_EVENT_LOG");
  if (!path || !*path) return;
  std::ofstream f(path, std::ios::binary | std::ios::app);
  f << Line << "\n";
}

class TLoggedBar : public TuxScrollBar {
 public:
  using TuxScrollBar::TuxScrollBar;

 protected:
  void Paint() override {
    TuxScrollBar::Paint();
    const std::string now = "hot " + std::to_string(int(HotPart())) + " pressed " + std::to_string(int(State()));
    if (now != Last) Log(Last = now);
  }

 private:
  std::string Last;
};

struct THostEvents {
  void Scrolled(TObject*, TScrollCode Code, int& Position) {
    Log("scroll " + std::to_string(int(Code)) + " " + std::to_string(Position));
  }
};

}  // namespace

int main() {
  try {
    DesktopBackend::Install();
    InitClasses();
    InitResources();
    InitControls();
    InitFramework();
    Application->Initialize();
    Application->SetTitle("Penvarro Scroll Bar");
    auto* form = new TForm(Application, 0);
    form->SetBounds(100, 100, 300, 300);
    form->SetCaption("Penvarro Scroll Bar");
    Application->SetMainForm(form);
    auto* bar = new TLoggedBar(form);
    bar->SetKind(sbVertical);
    bar->SetBounds(20, 20, 17, 200);
    bar->LookAndFeel()->SetKind(lfUltraFlat);
    bar->SetScrollParams(0, 99, 0, 10);
    bar->SetParent(form);
    THostEvents events;
    bar->OnScroll = TuxScrollEvent(&events, &THostEvents::Scrolled);
    form->Show();
    Application->ProcessMessages();
    const TRect d = bar->LineDownRect(), t = bar->ThumbRect();
    const TPoint dp = bar->ClientToScreen({(d.left + d.right) / 2, (d.top + d.bottom) / 2});
    const TPoint tp = bar->ClientToScreen({(t.left + t.right) / 2, t.top + 2});
    Log("down " + std::to_string(dp.x) + " " + std::to_string(dp.y));
    Log("thumb " + std::to_string(tp.x) + " " + std::to_string(tp.y));
    Application->Run();
    FinalizeFramework();
    FinalizeControls();
    FinalizeClasses();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Penvarro Scroll Bar: %s\n", e.what());
    return 1;
  }
}
