// The published names of the dock panel and the form-edge dock site, read and
// written through window descriptions: each loads, reads back, is written
// when it differs from its default and left out when it equals it.
#include "docking/tests/docktest.h"
#include "editors/tests/publishednames.h"

namespace {

// Feeds two tables of published names to ExpectPublishedRows, which reads and writes them through
// window descriptions. The form class gives the event rows something to bind to: one method for
// each parameter list those events use. RegisterPublishedForm makes the class and its methods
// known by name, and the fixture runs it before the test body, since a description refers to both
// by text. The panel rows are placed inside a docked site, while the site rows stand beside the
// platform companions alone.
class TDockPublishedForm : public TForm {
  PV_CLASS(TDockPublishedForm, TForm)
 public:
  explicit TDockPublishedForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  // The handlers are empty because the rows refer to them by name and nothing here depends on
  // their effect. What counts is the parameter list, so events of the same shape share a method:
  // DockNotify serves OnAutoHideChanged, OnClose and OnLayoutChanged.
  void Notify(TObject*) {}
  void Activate(TkxCustomDockControl*, bool) {}
  void DockNotify(TkxCustomDockControl*) {}
  void CanResize(TkxCustomDockControl*, int, int, bool&) {}
  void CloseQuery(TkxCustomDockControl*, bool&) {}
  void Dock(TkxCustomDockControl*, TkxCustomDockControl*, TkxDockingType, int) {}
  void Docking(TkxCustomDockControl*, TkxZone*, int, int, bool&) {}
  void EndDocking(TkxCustomDockControl*, TkxZone*, int, int) {}
  void StartDocking(TkxCustomDockControl*, int, int) {}
  void UnDock(TkxCustomDockControl*, TkxCustomDockControl*) {}
  void UpdateZones(TkxCustomDockControl*, TkxZoneList&) {}
  void LayoutSite(TkxCustomDockControl*, TkxLayoutDockSite*) {}
  void AutoHideControl(TkxDockSite*, TkxCustomDockControl*) {}
};

// SetUp calls this for each test of the fixture, but registration belongs to the whole process.
// The static flag lets the first call through and makes later ones return at once.
void RegisterPublishedForm() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClass(TDockPublishedForm::StaticClass());
  // These strings are the names the event rows carry in their last column. A new event row needs
  // its handler both declared in the form and listed here under the same spelling.
  RegisterHandlers<TDockPublishedForm>([](THandlerBuilder<TDockPublishedForm>& h) {
    using F = TDockPublishedForm;
    h.Handler("Notify", &F::Notify);
    h.Handler("Activate", &F::Activate);
    h.Handler("DockNotify", &F::DockNotify);
    h.Handler("CanResize", &F::CanResize);
    h.Handler("CloseQuery", &F::CloseQuery);
    h.Handler("Dock", &F::Dock);
    h.Handler("Docking", &F::Docking);
    h.Handler("EndDocking", &F::EndDocking);
    h.Handler("StartDocking", &F::StartDocking);
    h.Handler("UnDock", &F::UnDock);
    h.Handler("UpdateZones", &F::UpdateZones);
    h.Handler("LayoutSite", &F::LayoutSite);
    h.Handler("AutoHideControl", &F::AutoHideControl);
  });
}

class DockPublishedNames : public DockTest {
 protected:
  // The names are registered after the base fixture is ready and before the test body reads its
  // first description.
  void SetUp() override {
    DockTest::SetUp();
    RegisterPublishedForm();
  }
};

TEST_F(DockPublishedNames, EachNameLoadsAndIsWrittenAgainstItsDefault) {
  // The columns are class, published name, kind, default and a value other than the default. For
  // ShowCaption that is True and False: False has to appear in the written text, True has to be
  // left out. A nullptr in the fourth column means the row states no default.
  const PublishedRow Rows[] = {
      // the panel's settings
      {"TkxDockPanel", "AllowDock", kValue, "[dtClient,dtLeft,dtTop,dtRight,dtBottom]", "[dtLeft, dtRight]"},
      {"TkxDockPanel", "AllowDockClients", kValue, "[dtClient,dtLeft,dtTop,dtRight,dtBottom]", "[dtClient]"},
      {"TkxDockPanel", "AllowFloating", kValue, nullptr, "False"},
      {"TkxDockPanel", "Caption", kValue, nullptr, "'Notes'"},
      {"TkxDockPanel", "CaptionButtons", kValue, "[cbMaximize,cbHide,cbClose]", "[cbClose]"},
      {"TkxDockPanel", "Dockable", kValue, "True", "False"},
      {"TkxDockPanel", "ImageIndex", kValue, "-1", "2"},
      {"TkxDockPanel", "ShowCaption", kValue, "True", "False"},
      {"TkxDockPanel", "ShowSingleTab", kValue, "False", "True"},
      {"TkxDockPanel", "TabPosition", kValue, "tctpBottom", "tctpTop"},
      {"TkxDockPanel", "ManagerColor", kValue, "True", "False"},
      {"TkxDockPanel", "ManagerFont", kValue, "True", "False"},
      {"TkxDockPanel", "ParentShowHint", kValue, "True", "False"},
      {"TkxDockPanel", "PopupMenu", kValue, "", "Menu1"},
      {"TkxDockPanel", "ShowHint", kValue, nullptr, "True"},
      {"TkxDockPanel", "Visible", kValue, "True", "False"},
      // one event of each kind of signature
      {"TkxDockPanel", "OnActivate", kEvent, nullptr, "Activate"},
      {"TkxDockPanel", "OnAutoHideChanged", kEvent, nullptr, "DockNotify"},
      {"TkxDockPanel", "OnCanResize", kEvent, nullptr, "CanResize"},
      {"TkxDockPanel", "OnClose", kEvent, nullptr, "DockNotify"},
      {"TkxDockPanel", "OnCloseQuery", kEvent, nullptr, "CloseQuery"},
      {"TkxDockPanel", "OnDock", kEvent, nullptr, "Dock"},
      {"TkxDockPanel", "OnDocking", kEvent, nullptr, "Docking"},
      {"TkxDockPanel", "OnEndDocking", kEvent, nullptr, "EndDocking"},
      {"TkxDockPanel", "OnResize", kEvent, nullptr, "Notify"},
      {"TkxDockPanel", "OnStartDocking", kEvent, nullptr, "StartDocking"},
      {"TkxDockPanel", "OnUnDock", kEvent, nullptr, "UnDock"},
      {"TkxDockPanel", "OnUpdateDockZones", kEvent, nullptr, "UpdateZones"},
  };
  // These rows are kept apart because the site is itself the object under test and must not be
  // nested in Site1 as the panels are. OnHideControl and OnShowControl have the same signature and
  // share one handler.
  const PublishedRow SiteRows[] = {
      // the form-edge site's
      {"TkxDockSite", "Align", kValue, "alNone", "alLeft"},
      {"TkxDockSite", "AllowDockClients", kValue, "[dtClient,dtLeft,dtTop,dtRight,dtBottom]", "[dtLeft]"},
      {"TkxDockSite", "Anchors", kValue, "[akLeft,akTop]", "[akRight, akBottom]"},
      {"TkxDockSite", "AutoSize", kValue, "False", "True"},
      {"TkxDockSite", "Visible", kValue, "True", "False"},
      {"TkxDockSite", "OnCreateLayoutSite", kEvent, nullptr, "LayoutSite"},
      {"TkxDockSite", "OnHideControl", kEvent, nullptr, "AutoHideControl"},
      {"TkxDockSite", "OnLayoutChanged", kEvent, nullptr, "DockNotify"},
      {"TkxDockSite", "OnShowControl", kEvent, nullptr, "AutoHideControl"},
  };
  // A panel lives in a dock site, docked.
  static const AnsiString InASite = AnsiString(kPlatformCompanions) +
                                    "  object Site1: TkxDockSite\n"
                                    "    Align = alClient\n"
                                    "@C1 DockType = 1\n"
                                    "  end\n";
  // InASite begins with kPlatformCompanions, so both calls supply the same companions; the panel
  // rows get Site1 in addition, aligned to fill the form.
  ExpectPublishedRows("TDockPublishedForm", Rows, InASite.c_str());
  ExpectPublishedRows("TDockPublishedForm", SiteRows, kPlatformCompanions);
}

}  // namespace
