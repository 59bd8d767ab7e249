// The panel groups of the program's windows, as their shipped descriptions
// build them, dragged by the author with the mouse: a group dragged out of
// its window by its caption floats in a window of its own with its pages, and
// dragged back by that window's caption docks at the edge it is dropped on; a
// page dragged by its tab to the window's edge docks there. Each window's dock
// trees keep their rules through it all.
#include <functional>
#include <string>

#include "app/designwindow.h"
#include "app/libreplace.h"
#include "app/narrativewindow.h"
#include "app/storydesign.h"
#include "app/templatewindow.h"
#include "app/tests/storytest.h"
#include "docking/kxdockcontrol.h"
#include "docking/kxdockpanel.h"
#include "docking/tests/docktest.h"

namespace {

// One drag of a case: what the hand takes, by which part, and where it lets go.
struct TMove {
  enum TGrab { Caption, Tab, FloatCaption } Grab;
  const char* Control;  // a group, or a page (a page's tab is taken in its group)
  enum TDrop { Out, LeftEdge } Drop;
};

struct TGroupCase {
  const char* Window;
  std::function<TCustomForm*()> Open;
  const char* Site;  // the window's form-edge dock site
  std::vector<TMove> Moves;
};

// The errors that reach the message loop.
struct TErrorLog : TObject {
  std::string Text;
  void Add(TObject*, Exception* E) { Text += AnsiToUtf8(E->Message) + "\n"; }
};

class PanelGroupsTest : public StoryTest {
 protected:
  TErrorLog Log;
  void SetUp() override {
    StoryTest::SetUp();
    ASSERT_NE(Open(), nullptr);
    Application->OnException = TExceptionEvent(&Log, &TErrorLog::Add);
    MainForm->SetBounds(0, 0, 1000, 700);
    Pump();
  }
  void TearDown() override {
    if (Application) Application->OnException = nullptr;
    StoryTest::TearDown();
  }
  template <class T>
  static T* Named(TCustomForm* Form, const char* Name) {
    auto* c = dynamic_cast<T*>(Form->FindComponent(Name));
    EXPECT_NE(c, nullptr) << Name;
    return c;
  }
  // Screen points on a dock control's caption, on one of its tabs, and on a
  // dock site just inside its left edge, half way down.
  static TPoint CaptionPoint(TkxCustomDockControl* C) {
    const TRect w = C->ScreenWindowRect(), r = C->CaptionRect();
    return TPoint(w.left + (r.left + r.right) / 2, w.top + (r.top + r.bottom) / 2);
  }
  static TPoint TabPoint(TkxTabContainerDockSite* C, int Index) {
    const TRect w = C->ScreenWindowRect(), r = C->TabRect(Index);
    return TPoint(w.left + (r.left + r.right) / 2, w.top + (r.top + r.bottom) / 2);
  }
  static TPoint LeftEdgePoint(TkxDockSite* Site) { return Site->ClientToScreen(TPoint(4, Site->ClientHeight() / 2)); }
  // The caption of the window a control floats in.
  static TPoint FloatCaptionPoint(TkxCustomDockControl* C) {
    RECT w;
    GetWindowRect(C->FloatForm()->Handle(), &w);
    POINT client{0, 0};
    ClientToScreen(C->FloatForm()->Handle(), &client);
    return TPoint(w.left + 40, (w.top + client.y) / 2);
  }
  // Below the frame, where no window takes a drop.
  static TPoint Outside() { return TPoint(MainForm->Left() + 300, MainForm->Top() + MainForm->Height() + 150); }
  // The errors reported and the messages shown since the last call.
  std::string Errors() {
    std::string s = Log.Text;
    for (const TDialogRecord& d : DialogLog()) s += U8(d.Text) + "\n";
    Log.Text.clear();
    ClearDialogLog();
    return s;
  }
  // Opens the case's window and makes its drags, checking each.
  void Play(const TGroupCase& c) {
    TCustomForm* w = c.Open();
    ASSERT_NE(w, nullptr);
    auto* site = Named<TkxDockSite>(w, c.Site);
    ASSERT_NE(site, nullptr);
    ASSERT_EQ(Errors(), "");
    int outs = 0;
    for (const TMove& m : c.Moves) {
      SCOPED_TRACE(m.Control);
      auto* control = Named<TkxCustomDockControl>(w, m.Control);
      ASSERT_NE(control, nullptr);
      const std::string pages = Pages(control);
      TPoint from;
      if (m.Grab == TMove::Tab) {
        auto* group = control->TabContainer();
        ASSERT_NE(group, nullptr);
        from = TabPoint(group, control->DockIndex());
      } else if (m.Grab == TMove::Caption) {
        ASSERT_TRUE(control->HasCaption());
        from = CaptionPoint(control);
      } else {
        ASSERT_NE(control->FloatForm(), nullptr);
        from = FloatCaptionPoint(control);
      }
      // Each one let go outside at a place of its own, clear of the last.
      const TPoint to = m.Drop == TMove::Out ? TPoint(Outside().x + 450 * outs++, Outside().y) : LeftEdgePoint(site);
      DragTo(from, to);
      EXPECT_EQ(Errors(), "");
      // Found again: a drop that fails puts back the arrangement that stood,
      // with containers made anew.
      control = Named<TkxCustomDockControl>(w, m.Control);
      ASSERT_NE(control, nullptr);
      if (m.Drop == TMove::Out) {
        // Floating where it was let go, with its pages.
        ASSERT_EQ(control->GetDockingState(), dcsFloating);
        RECT fw;
        GetWindowRect(control->FloatForm()->Handle(), &fw);
        EXPECT_TRUE(IsWindowVisible(control->FloatForm()->Handle()));
        EXPECT_TRUE(to.x >= fw.left && to.x < fw.right && to.y >= fw.top && to.y < fw.bottom);
      } else {
        EXPECT_EQ(control->GetDockingState(), dcsDocked);
        EXPECT_EQ(control->TopMostDockControl(), site);
        EXPECT_EQ(control->DockType(), dtLeft);
      }
      EXPECT_EQ(Pages(control), pages);
      EXPECT_EQ(FormTreeFaults(w), "");
    }
  }
  // The pages of a container by caption, "|" between them.
  static std::string Pages(TkxCustomDockControl* C) {
    std::string s;
    for (int i = 0; i < C->ChildCount(); ++i) s += (i ? "|" : "") + U8(C->Children(i)->Caption());
    return s;
  }
};

TEST_F(PanelGroupsTest, GroupsAndPagesDraggedOutFloatAndDraggedToTheWindowsEdgeDockThere) {
  using M = TMove;
  const TGroupCase cases[] = {
      // A side group out by its caption, and back to the window's edge.
      {"narrative-element window",
       [] { return OpenedBy<TMetaDataForm>(MainForm->N4); },
       "MainHost",
       {{M::Caption, "leftTabContainerDockSite", M::Out}, {M::FloatCaption, "leftTabContainerDockSite", M::LeftEdge}}},
      {"design-element window",
       [] { return OpenedBy<TSystemModuleForm>(MainForm->SystemModule); },
       "MainHost",
       {{M::Caption, "leftTabContainerDockSite", M::Out}, {M::FloatCaption, "leftTabContainerDockSite", M::LeftEdge}}},
      {"template window, left",
       [] { return OpenedBy<TStoryDesigner>(MainForm->StoryDesignMenu); },
       "LeftDockSite",
       {{M::Caption, "leftTabContainer", M::Out}, {M::FloatCaption, "leftTabContainer", M::LeftEdge}}},
      {"template window, right",
       [] { return OpenedBy<TStoryDesigner>(MainForm->StoryDesignMenu); },
       "RightDockSite",
       {{M::Caption, "rightTabContainer", M::Out}, {M::FloatCaption, "rightTabContainer", M::LeftEdge}}},
      // A side group without a caption, its pages taken out one by one: the
      // last goes by its own caption once the group has dissolved into it.
      {"story design window, its tree group",
       [this] { return OpenedBy<TStoryModuleDesigner>(W->kxBarManager1->ItemByName("kxBarButtonStoryDesign")); },
       "LeftDockSite",
       {{M::Tab, "kxDockPanel19", M::Out}, {M::Caption, "kxDockPanel20", M::Out}}},
      // A window's only group: a page taken by its tab to the window's edge.
      {"story design window, its library group",
       [this] { return OpenedBy<TStoryModuleDesigner>(W->kxBarManager1->ItemByName("kxBarButtonStoryDesign")); },
       "LibDockSite",
       {{M::Tab, "leftPanel1", M::LeftEdge}, {M::Caption, "leftPanel1", M::Out}}},
      {"library-wide replace window",
       [] { return OpenedBy<TSearchallForm>(MainForm->kxBarButton10); },
       "kxDockSite1",
       {{M::Tab, "kxDockPanel2", M::LeftEdge}}},
  };
  for (const TGroupCase& c : cases) {
    SCOPED_TRACE(c.Window);
    Play(c);
  }
}

}  // namespace
