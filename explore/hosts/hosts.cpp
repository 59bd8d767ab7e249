// The table of hosts: a name (used by --hosts and in reproductions) and the
// function that makes the host.
#include "explore/hosts/hosts.h"

namespace {
std::vector<TExpHostEntry>& Table() {
  static std::vector<TExpHostEntry> Hosts = [] {
    std::vector<TExpHostEntry> H = {
      {"frame", &MakeFrameHost},
      {"story_window", &MakeStoryWindowHost},
      {"design_window", &MakeDesignWindowHost},
      {"narrative_window", &MakeNarrativeWindowHost},
      {"template_window", &MakeTemplateWindowHost},
      {"replace_window", &MakeReplaceWindowHost},
      {"copy_window", &MakeCopyWindowHost},
      {"settings_dialog", &MakeSettingsDialogHost},
      {"find_dialog", &MakeFindDialogHost},
      {"replace_dialog", &MakeReplaceDialogHost},
      {"grid_books", &MakeGridBooksHost},
      {"grid_cells", &MakeGridCellsHost},
      {"check_controls", &MakeCheckControlsHost},
      {"bars_menus", &MakeBarsMenusHost},
      {"dock_sites", &MakeDockSitesHost},
      {"page_control", &MakePageControlHost},
      {"db_tree", &MakeDbTreeHost},
      {"org_chart", &MakeOrgChartHost},
      {"flow_chart", &MakeFlowChartHost},
      {"db_inspector", &MakeDbInspectorHost},
    };
    for (const TExpHostEntry& E : EditorAloneHosts()) H.push_back(E);
    return H;
  }();
  return Hosts;
}
}  // namespace

const std::vector<TExpHostEntry>& ExpHosts() { return Table(); }

void ExpRegisterHost(const TExpHostEntry& Entry) { Table().push_back(Entry); }

std::vector<TExpAllowed> ExpBarCustomizingQuestions() {
  return {
      {"是否确认要放弃对工具栏", "the customizing window's reset asks before a toolbar's changes go"},
      {"是否确认要删除工具栏", "the customizing window's delete button asks before a toolbar goes"},
      {"是否确认要进行这项操作", "the customizing window's reset of the usage data asks before the record of used commands goes"},
  };
}
