// A small program for the end-to-end test of the bar library: one form titled
// "Penvarro Bars" with a toolbar "Tools" docked at its top and a toolbar
// "Menus" below it whose sub item "Format" opens a menu that tears off as the
// hidden toolbar "Format", on the display named by DISPLAY. Once shown it
// writes to the file PENVARRO_EVENT_LOG the screen point of the toolbar's
// grip ("grip X Y") and the screen rectangle of the sub item ("format L T R
// B"); every change of the Tools bar's docking style appends "style NAME",
// of the Format bar "format-style NAME"; tearing the menu off appends
// "detaching"; when the form closes, the Tools bar's last place is appended
// ("final NAME row ROW float W H").
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>

#include "bars/bars_init.h"
#include "bars/kxbar.h"
#include "bars/kxbaritems.h"
#include "framework/framework_init.h"
#include "platform/backend/desktop/desktop.h"
#include "platform/classes/filer.h"
#include "platform/classes/init.h"
#include "platform/classes/resources_init.h"
#include "platform/controls/controls_init.h"
#include "platform/controls/forms.h"
#include "platform/rtl/strings.h"

namespace {

// The three bars take indexes 0 to 2 in the order they are listed, so DetachingBar = 2 on
// FormatMenu points at the hidden 'Format' bar; inserting a bar before it means changing that
// number. Button4 and Button5 are linked from the Tools bar, the Format bar and the menu, so a
// click on either logs the same name wherever it was made. ShortCut 16472 is 16384 (Ctrl) + 88
// ('X'), that is Ctrl+X. The ampersands set the access keys the keyboard test types: Alt+O for the
// menu, then B for Button4.
const char* const kHostForm = R"(object BarsHost: TForm
  Left = 100
  Top = 100
  Width = 520
  Height = 320
  Caption = 'Penvarro Bars'
  object BarManager1: TkxBarManager
    Bars = <
      item
        Caption = 'Tools'
        DockingStyle = dsTop
        DockedDockingStyle = dsTop
        DockedLeft = 0
        DockedTop = 0
        FloatLeft = 0
        FloatTop = 0
        FloatClientWidth = 0
        FloatClientHeight = 0
        ItemLinks = <
          item
            Item = Button1
            Visible = True
          end
          item
            Item = Button2
            Visible = True
          end
          item
            Item = Button3
            Visible = True
          end
          item
            Item = Button4
            BeginGroup = True
            Visible = True
          end
          item
            Item = Button5
            Visible = True
          end>
        Name = 'Tools'
        OneOnRow = True
        Row = 0
        Visible = True
      end
      item
        Caption = 'Menus'
        DockingStyle = dsTop
        DockedDockingStyle = dsTop
        DockedLeft = 0
        DockedTop = 0
        FloatLeft = 0
        FloatTop = 0
        FloatClientWidth = 0
        FloatClientHeight = 0
        ItemLinks = <
          item
            Item = FormatMenu
            Visible = True
          end>
        Name = 'Menus'
        OneOnRow = True
        Row = 1
        Visible = True
      end
      item
        Caption = 'Format'
        DockingStyle = dsNone
        DockedDockingStyle = dsTop
        DockedLeft = 0
        DockedTop = 0
        FloatLeft = 0
        FloatTop = 0
        FloatClientWidth = 0
        FloatClientHeight = 0
        ItemLinks = <
          item
            Item = Button4
            Visible = True
          end
          item
            Item = Button5
            Visible = True
          end>
        Name = 'Format'
        OneOnRow = True
        Row = 0
        Visible = False
      end>
    Style = bmsStandard
    object Button1: TkxBarButton
      Caption = 'Cut'
      Category = 0
      Visible = ivAlways
      ShortCut = 16472
    end
    object Button2: TkxBarButton
      Caption = 'Copy'
      Category = 0
      Visible = ivAlways
    end
    object Button3: TkxBarButton
      Caption = 'Paste'
      Category = 0
      Visible = ivAlways
    end
    object Button4: TkxBarButton
      Caption = '&Bold'
      Category = 0
      Visible = ivAlways
    end
    object Button5: TkxBarButton
      Caption = 'Italic'
      Category = 0
      Visible = ivAlways
    end
    object FormatMenu: TkxBarSubItem
      Caption = 'F&ormat'
      Category = 0
      Visible = ivAlways
      Detachable = True
      DetachingBar = 2
      ItemLinks = <
        item
          Item = Button4
          Visible = True
        end
        item
          Item = Button5
          Visible = True
        end>
    end
  end
end
)";

// The words are part of the log format the tests match, such as "style top" and "style floating".
// A bar with dsNone has no case of its own and falls to the default, "floating".
const char* StyleName(TkxBarDockingStyle S) {
  switch (S) {
    case dsLeft: return "left";
    case dsTop: return "top";
    case dsRight: return "right";
    case dsBottom: return "bottom";
    default: return "floating";
  }
}

// Opens, appends and closes the file on each call, so a line is already on disk when the call
// returns and a test can poll the log while the program runs. With the variable unset or empty
// nothing is written and the program works as usual.
void Log(const std::string& Line) {
  const char* path = std::getenv("PENVARRO_EVENT_LOG");
  if (!path || !*path) return;
  std::ofstream f(path, std::ios::binary | std::ios::app);
  f << Line << "\n";
}

// Turns events into log lines. The bar pointers must be set before Shown or Closing runs, since
// both use Bar without a null check.
class THostEvents {
 public:
  TkxBar* Bar = nullptr;
  TkxBar* Menus = nullptr;
  TkxBar* Format = nullptr;
  // The event belongs to the manager and comes for whichever bar changed, so the bar is told apart
  // by pointer; a change of the Menus bar matches neither test and is not logged.
  void StyleChanged(TkxBarManager*, TkxBar* B) {
    if (B == Bar) Log(std::string("style ") + StyleName(B->DockingStyle()));
    if (B == Format) Log(std::string("format-style ") + StyleName(B->DockingStyle()));
  }
  void Detaching(TObject*) { Log("detaching"); }
  // Logs the component name, not the caption: the '&Bold' button gives "click Button4".
  void Clicked(TkxBarManager*, TkxBarItem* Item) { Log("click " + std::string(Item->Name())); }
  // Called directly by main rather than attached to an event. Without a window for the Tools bar
  // neither line is written; without one for the Menus bar only the grip line is.
  void Shown(TObject*) {
    TkxBarControl* c = Bar->Control();
    if (!c || !c->HandleAllocated()) return;
    TRect w = c->GetWindowRect();
    // A point 3 pixels inside the left edge, halfway down: a bar from left 100, top 130 to bottom
    // 156 gives "grip 103 143".
    Log("grip " + std::to_string(w.left + 3) + " " + std::to_string((w.top + w.bottom) / 2));
    TkxBarControl* m = Menus->Control();
    if (!m || !m->HandleAllocated() || Menus->ItemLinks()->Count() == 0) return;
    TRect r{};
    // The count check above makes index 0 valid. If the link has no control, r keeps its zeros and
    // the line reads "format 0 0 0 0".
    if (TkxBarItemControl* item = Menus->ItemLinks()->Items(0)->Control()) m->GetItemScreenRect(item, r);
    Log("format " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
        std::to_string(r.bottom));
  }
  // Runs while the bar still exists, so its last state can be read. The close action is left as it
  // came, so the form closes normally.
  void Closing(TObject*, TCloseAction&) {
    Log(std::string("final ") + StyleName(Bar->DockingStyle()) + " row " + std::to_string(Bar->Row()) + " float " +
        std::to_string(Bar->FloatClientWidth()) + " " + std::to_string(Bar->FloatClientHeight()));
  }
};

}  // namespace

int main() {
  try {
    // The backend and the libraries are set up before the form is created and read from its text.
    DesktopBackend::Install();
    InitClasses();
    InitResources();
    InitControls();
    InitFramework();
    InitBars();
    Application->Initialize();
    Application->SetTitle("Penvarro Bars");
    auto* form = new TForm(Application, 0);
    ReadComponentFromText(AnsiString(kHostForm), form);
    Application->SetMainForm(form);
    // The handlers below keep this object's address, so it has to outlive Run.
    THostEvents events;
    auto* m = dynamic_cast<TkxBarManager*>(form->FindComponent("BarManager1"));
    // Looked up by the Name property in the form text; the pointers are filled before any handler
    // is attached.
    events.Bar = m->BarByName("Tools");
    events.Menus = m->BarByName("Menus");
    events.Format = m->BarByName("Format");
    if (auto* sub = dynamic_cast<TCustomkxBarSubItem*>(form->FindComponent("FormatMenu")))
      sub->OnDetaching = TNotifyEvent(&events, &THostEvents::Detaching);
    // Attached after the form text is read, so style changes made during loading are not logged.
    m->OnBarDockingStyleChange = TkxBarEvent(&events, &THostEvents::StyleChanged);
    m->OnClickItem = TkxBarClickItemEvent(&events, &THostEvents::Clicked);
    form->OnClose = TCloseEvent(&events, &THostEvents::Closing);
    form->Show();
    // Handles the messages Show left pending, so that Shown measures the bars where they finally
    // stand.
    Application->ProcessMessages();
    events.Shown(nullptr);
    Application->Run();
    // Taken down in the reverse order of the Init calls; an exception skips these steps and ends
    // with status 1, while the tests expect 0.
    FinalizeBars();
    FinalizeFramework();
    FinalizeControls();
    FinalizeClasses();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Penvarro Bars: %s\n", e.what());
    return 1;
  }
}
