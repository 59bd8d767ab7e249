// The table of hosts: a name (used by --hosts and in reproductions) and the
// function that makes the host.
#include "explore/hosts/hosts.h"

namespace {
// The list is a static inside the function, built on the first call. ExpHosts and ExpRegisterHost
// both go through here, so they share one vector whichever runs first, even when a registration
// comes from another file's static initializer.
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
      {"text_editor", &MakeTextEditorHost},
    };
    // The editor hosts go in after the fixed ones, and hosts registered later follow both, so a
    // walk in table order meets them in that sequence.
    for (const TExpHostEntry& E : EditorAloneHosts()) H.push_back(E);
    return H;
  }();
  return Hosts;
}
}  // namespace

// This is a reference to the live table, not a copy: a registration made while a caller iterates
// may move the entries and leave its iterators dangling.
const std::vector<TExpHostEntry>& ExpHosts() { return Table(); }

// Names are not compared on the way in: an entry whose name is already in the table is added
// beside the first one and does not replace it.
void ExpRegisterHost(const TExpHostEntry& Entry) { Table().push_back(Entry); }

std::vector<TExpAllowed> ExpBarCustomizingQuestions() {
  return {
      {"是否确认要放弃对工具栏 '%s' 的修改?", "the customizing window's reset asks before a toolbar's changes go"},
      {"是否确认要删除工具栏 '%s' ?", "the customizing window's delete button asks before a toolbar goes"},
      {"此操作将删除您在此应用程序中使用过的命令的记录，并使菜单和工具栏恢复其默认的命令设置。它不会撤消任何明显的"
       "自定义设置。是否确认要进行这项操作?",
       "the customizing window's reset of the usage data asks before the record of used commands goes"},
      {"一个命令名未能为空.请输入一个名字.",
       "the name box of a link's customizing pop-up emptied (its text cut through the box's own context menu, "
       "or deleted) and left by Tab or Enter: the pop-up refuses the empty name, closes and keeps the caption"},
  };
}

// Builds 21 entries: 6 plain conversions, 4 field kinds in 2 forms each, 2 range messages and 5
// fixed texts. Cause is the reason given for each, and the last two add to it.
std::vector<TExpAllowed> ExpBadValueTyped(const char* Cause) {
  std::vector<TExpAllowed> A;
  for (const char* Kind : {"integer value", "floating point value", "date", "time", "date and time", "boolean value"})
    A.push_back({std::string("'%s' is not a valid ") + Kind, Cause});
  // The field messages word one kind differently, "date and time value", so the list above cannot
  // be reused. Each is listed with and without a leading name, as in "%s: '%s' is not a valid
  // boolean value for field '%s'".
  for (const char* Kind : {"integer value", "floating point value", "date and time value", "boolean value"})
    for (const char* Prefix : {"", "%s: "})
      A.push_back({std::string(Prefix) + "'%s' is not a valid " + Kind + " for field '%s'", Cause});
  for (const char* Prefix : {"", "%s: "})
    A.push_back({std::string(Prefix) + "%s is not a valid value for field '%s'. The allowed range is %s to %s", Cause});
  A.push_back({"Invalid Date", Cause});
  A.push_back({"Invalid numeric value", Cause});
  A.push_back({"Invalid input value. Use escape key to abandon changes", Cause});
  // Differs from the entry above by the second space after the full stop; both spellings are
  // needed where texts are compared exactly.
  A.push_back({"Invalid input value.  Use escape key to abandon changes", std::string(Cause) + ", in an in-place mask editor"});
  A.push_back({"The edit value is invalid", std::string(Cause) + ": a text that does not fit a mask, left by Enter or Tab"});
  return A;
}

// Takes the 21 entries of ExpBadValueTyped and adds 3 fixed texts and 2 prefixed pairs, 28 in all.
// The joined cause is a temporary that lives until that call has returned.
std::vector<TExpAllowed> ExpGridRecordMessages(const char* ValueCells, const char* TextCells) {
  std::vector<TExpAllowed> A = ExpBadValueTyped((std::string("a text typed into ") + ValueCells).c_str());
  A.push_back({"删除当前记录吗?", "the Delete key or the navigator's delete button asks before a record goes"});
  A.push_back({"删除所有选定的记录吗?", "the same for several records selected"});
  A.push_back({"当前单元格无法完整显示，不能编辑：输入的文字没有写入。",
               "F2 or text on a cell the grid is too low to show whole, even scrolled"});
  for (const char* Prefix : {"", "%s: "}) {
    A.push_back({std::string(Prefix) + "Field 'id' cannot be modified.",
                 "typing into the key column, which the file numbers itself"});
    A.push_back({std::string(Prefix) +
                     "Field '%s' is too small for the value: it holds at most %d characters, the value has %d",
                 std::string("a text longer than its column holds typed or pasted into ") + TextCells});
  }
  return A;
}

// Gives two entries, the bare message and the one led by a name, both with the same Cause.
std::vector<TExpAllowed> ExpRowChangedElsewhere(const char* Cause) {
  std::vector<TExpAllowed> A;
  for (const char* Prefix : {"", "%s: "})
    A.push_back({std::string(Prefix) +
                     "Row cannot be located for updating. Some values may have been changed since it was last read.",
                 Cause});
  return A;
}
