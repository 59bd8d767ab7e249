// A form of dock panels (docked at the edges, as pages of a tab container,
// in a side container, auto-hidden and floating) written to a window
// description, read into a fresh form that is shown, and written again
// gives the same lines: every panel keeps its place and size, also one that
// slid out of its bar and back.
#include "docking/tests/docktest.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/tests/shownroundtrip.h"

namespace {

class DescribedLayoutTest : public DockTest {
 protected:
  void SetUp() override {
    DockTest::SetUp();
    RegisterClasses({TForm::StaticClass(), TEdit::StaticClass()});
  }
};

TEST_F(DescribedLayoutTest, DockedAutoHiddenAndFloatingPanelsReadBackAlike) {
  const struct {
    const char* Name;
    bool AutoHide;  // the bottom panel hides itself
    bool Float;     // one panel floats
  } Cases[] = {
      {"docked", false, false},
      {"with an auto-hidden panel", true, false},
      {"with a floating panel", false, true},
      {"with both", true, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* F = NewForm("DockForm", 760, 540);
    NewObject<TkxDockingManager>(F)->SetName("DockingManager1");
    TkxDockSite* Site = NewSite(F);
    for (const char* Name : {"LeftPanel", "MainPanel", "NotesPanel", "RightPanel", "PeoplePanel", "BottomPanel",
                             "FloatPanel"}) {
      TkxDockPanel* P = NewPanel(F, Name, 180, 140);
      auto* E = NewObject<TEdit>(F);
      E->SetName(AnsiString(Name) + "Edit");
      E->SetParent(P);
      E->SetBounds(8, 8, 120, 21);
    }
    F->Show();
    Pump();
    auto Panel = [&](const char* N) { return static_cast<TkxDockPanel*>(F->FindComponent(N)); };
    Panel("MainPanel")->DockTo(Site, dtClient, -1);
    Panel("NotesPanel")->DockTo(Panel("MainPanel"), dtClient, -1);
    Panel("LeftPanel")->DockTo(Site, dtLeft, -1);
    Panel("RightPanel")->DockTo(Site, dtRight, -1);
    Panel("PeoplePanel")->DockTo(Panel("RightPanel"), dtBottom, -1);
    Panel("BottomPanel")->DockTo(Site, dtBottom, -1);
    if (C.AutoHide) Panel("BottomPanel")->SetAutoHide(true);
    if (C.Float) Panel("FloatPanel")->MakeFloating(820, 120);
    Pump();
    // The panel made auto-hidden slides out at once; away from it, the
    // pointer lets it slide back into its bar.
    SetCursorPos(5, 5);
    Elapse(3000);
    if (C.AutoHide) ASSERT_FALSE(Panel("BottomPanel")->Visible());
    const auto [Written, Again] = ShownRoundTrip(F, [this] { Pump(); });
    EXPECT_EQ(Again, Written);
    delete F;
    Pump();
  }
}

}  // namespace
