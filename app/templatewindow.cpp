/*
 * Turns the events of a two-sided editing window into calls on shared helpers: a handler picks one
 * side's controls and tables and hands them over. The left side pairs LeftTree, libChart and
 * libFlowChart with libTable, the right side RightTree, storyChart and rightFlowChart with
 * StoryTable, and the two must not be mixed. Picking an alias switches a side's table, a click in
 * a tree or chart shows the current record, and the designer commands write a flow chart back to
 * that record. RegisterTemplateWindow ties the names of components and handlers to the members,
 * which are null until then filled in from the form's description.
 */
#include "app/templatewindow.h"

#include "app/libwindow.h"
#include "app/mainform.h"
#include "app/storywrite.h"
#include "treechart/fceditor.h"

namespace templatewindow_impl {

// Runs the designer on Chart and stores the result in the current record of
// Table; a cancelled designer stores nothing.
void DesignChart(TkxFlowChart* Chart, TADOTable* Table) {
  // Both callers test that Table is active before coming here, because this function does not. A
  // new caller has to do the same.
  if (kxFcExecuteEditor(Chart, kChartDesignerCaption)) StoreChartInRecord(Table, Chart);
}

}  // namespace templatewindow_impl

using namespace templatewindow_impl;

// ---------------------------------------------------------------------------
// the window's life

void TStoryDesigner::FormShow(TObject*) {
  // Both charts get their field setup from the data module on each show, so this has to stay
  // harmless when it is repeated.
  LibDataModule->setFieldforOrgChart(libChart);
  LibDataModule->setFieldforOrgChart(storyChart);
  // An editor added to the window has to join this list to get the same key handling and setup as
  // the other three.
  for (TDBTxtEdit* e : {leftTxtEdit, rightTxtEdit, DBTxtEdit1}) {
    DropClipboardKeys(e);
    LibDataModule->initDBTxtEdit(e);
  }
}

// Closing commits the tables the window edits (the design elements, the
// template and the linked narrative table): nothing the author typed waits in
// memory for a later save. A save that fails keeps the window open; the
// message loop shows the error.
void TStoryDesigner::FormClose(TObject*, TCloseAction& Action) {
  // The save comes first because a failure leaves by an exception, which skips the assignment
  // below, and the form is then not freed.
  LibDataModule->save();
  // caFree destroys the form after closing, so a pointer returned by NewTemplateWindow must not be
  // used once the window has closed.
  Action = caFree;
}

// ---------------------------------------------------------------------------
// tables and what a node shows

void TStoryDesigner::LibRegionTreeCloseUp(TObject* Sender, bool) {
  // PickedAliasRow alone decides whether the table is switched; the flag that comes with the event
  // is not consulted.
  if (PickedAliasRow(Sender, LibDataModule->libAliasTable))
    SwitchTableTo(LibDataModule->libTable, LibDataModule->libAliasTable);
}

// The right side's counterpart: it looks in storyAliasTable and switches StoryTable, leaving the
// left side's tables alone.
void TStoryDesigner::kxLookupTreeView1CloseUp(TObject* Sender, bool) {
  if (PickedAliasRow(Sender, LibDataModule->storyAliasTable))
    SwitchTableTo(LibDataModule->StoryTable, LibDataModule->storyAliasTable);
}

// Unlike the two handlers above, this one asks for no picked row: each close-up runs the switch,
// using whatever row libAliasTable stands on.
void TStoryDesigner::kxDBLookupTreeView3CloseUp(TObject*, bool) {
  // The left side reloads its design-element table.
  SwitchTableTo(LibDataModule->libTable, LibDataModule->libAliasTable);
}

// Shows the current record of libTable in two independent steps, the flow chart and then the
// linked subtree. With the box unchecked and a record present, the first step is skipped and the
// subtree still appears. With a closed or empty table both are skipped, and nothing here clears
// what was shown before.
void TStoryDesigner::showDesignGrapgh() {
  TADOTable* t = LibDataModule->libTable;
  // The chart is loaded only while the box is checked. Unchecked, libFlowChart keeps its last
  // content while the author moves to other nodes, which matters to libflowchartSaveBtnClick.
  if (showGrapgh1->Checked() && t->Active() && !t->IsEmpty()) LoadChartFromRecord(t, libFlowChart);
  // The table is tested again on its own because the subtree does not depend on the check box.
  if (!t->Active() || t->IsEmpty()) return;
  ShowLinkedSubtree(t, LibDataModule->MemTable, memTree, true, false);
}

// The right side shows a flow chart only. No linked subtree is built here, so MemTable2 is left as
// it is.
void TStoryDesigner::showrightDesignGrapgh() {
  TADOTable* t = LibDataModule->StoryTable;
  if (showGrapgh2->Checked() && t->Active() && !t->IsEmpty()) LoadChartFromRecord(t, rightFlowChart);
}

// A click in the tree and one in the chart end in the same method, since what is shown comes from
// the table's current record and not from the control clicked.
void TStoryDesigner::LeftTreeClick(TObject*) { showDesignGrapgh(); }
void TStoryDesigner::libChartClick(TObject*) { showDesignGrapgh(); }
void TStoryDesigner::RightTreeClick(TObject*) { showrightDesignGrapgh(); }
void TStoryDesigner::storyChartClick(TObject*) { showrightDesignGrapgh(); }

void TStoryDesigner::linkpathMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  // MemTable is also the dataset showDesignGrapgh fills memTree from, so a change to how it is
  // opened here affects that tree too.
  OpenLinkedTable(LibDataModule->libTable, LibDataModule->MemTable);
}

void TStoryDesigner::kxDBLookupTreeView4MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  // The right side opens its linked table in MemTable2, so a press here leaves the left side's
  // MemTable undisturbed.
  OpenLinkedTable(LibDataModule->StoryTable, LibDataModule->MemTable2);
}

// The colour goes to the side's table on each close-up of the box, even when the author picked the
// same colour again.
void TStoryDesigner::ColorBox1CloseUp(TObject*) { SetChartColor(LibDataModule->libTable, ColorBox1); }
void TStoryDesigner::ColorBox2CloseUp(TObject*) { SetChartColor(LibDataModule->StoryTable, ColorBox2); }

// The edited node and row are ignored: whichever row changed, the whole table is refreshed.
void TStoryDesigner::leftkxDBInspectorEdited(TObject*, TkxInspectorNode*, TkxInspectorRow*) {
  RefreshWhenOpen(LibDataModule->libTable);
}
void TStoryDesigner::rightDBInspectorEdited(TObject*, TkxInspectorNode*, TkxInspectorRow*) {
  RefreshWhenOpen(LibDataModule->StoryTable);
}

// Drops between and within the trees copy, onto any node.
void TStoryDesigner::LeftTreeDragDropIsCopy(TTreeNode*, TTreeNode*, bool& IsCopy) { IsCopy = true; }
void TStoryDesigner::RightTreeDragDropIsCopy(TTreeNode*, TTreeNode*, bool& IsCopy) { IsCopy = true; }
// Accept is set without looking at either node, so a rule that forbids certain targets would have
// to be added here and in the right tree's handler.
void TStoryDesigner::LeftTreeDragDropTreeNode(TTreeNode*, TTreeNode*, bool& Accept) { Accept = true; }
void TStoryDesigner::RightTreeDragDropTreeNode(TTreeNode*, TTreeNode*, bool& Accept) { Accept = true; }

// ---------------------------------------------------------------------------
// tree and chart commands

void TStoryDesigner::Add1Click(TObject*) { AddTreeNodeIn(LeftTree, LibDataModule->libTable); }
void TStoryDesigner::Delete1Click(TObject*) { DeleteLeafNode(LeftTree); }
void TStoryDesigner::Editor1Click(TObject*) { EditSelectedNode(LeftTree); }
void TStoryDesigner::Expand1Click(TObject*) { LeftTree->FullExpand(); }
void TStoryDesigner::Collapse1Click(TObject*) { LeftTree->FullCollapse(); }
void TStoryDesigner::Refresh1Click(TObject*) { ResetTreeDisplay(LeftTree); }
void TStoryDesigner::N16Click(TObject*) { CopySelectedNode(LeftTree); }
// Adding and pasting need the table as well as the tree, while deleting, editing and copying are
// given the tree alone.
void TStoryDesigner::N17Click(TObject*) { PasteNodeIn(LeftTree, LibDataModule->libTable); }

// The right tree's commands mirror the left's. RightTree must always go with StoryTable, or a new
// node would be directed at the other side's table.
void TStoryDesigner::MenuItem1Click(TObject*) { AddTreeNodeIn(RightTree, LibDataModule->StoryTable); }
void TStoryDesigner::MenuItem2Click(TObject*) { DeleteLeafNode(RightTree); }
void TStoryDesigner::MenuItem3Click(TObject*) { EditSelectedNode(RightTree); }
void TStoryDesigner::MenuItem4Click(TObject*) { RightTree->FullExpand(); }
void TStoryDesigner::MenuItem5Click(TObject*) { RightTree->FullCollapse(); }
void TStoryDesigner::MenuItem6Click(TObject*) { ResetTreeDisplay(RightTree); }
void TStoryDesigner::N20Click(TObject*) { CopySelectedNode(RightTree); }
void TStoryDesigner::N21Click(TObject*) { PasteNodeIn(RightTree, LibDataModule->StoryTable); }
// The export is given the alias table, not StoryTable as the add and paste commands are. Only the
// right tree has this command.
void TStoryDesigner::N24Click(TObject*) { ExportTree(RightTree, LibDataModule->storyAliasTable); }

// Rotation and zoom are toggles that read the chart's present state: not rotated becomes rotated,
// and a second click turns it back.
void TStoryDesigner::N4Click(TObject*) { libChart->SetRotated(!libChart->Rotated()); }
void TStoryDesigner::N5Click(TObject*) { libChart->ExpandAll(); }
void TStoryDesigner::N6Click(TObject*) { libChart->SetZoom(!libChart->Zoom()); }
// The chart's add, delete, copy and paste commands go through LeftTree, so the tree's selection
// counts, not a node marked only in the chart.
void TStoryDesigner::N8Click(TObject*) { AddTreeNodeIn(LeftTree, LibDataModule->libTable); }
void TStoryDesigner::N9Click(TObject*) { DeleteLeafNode(LeftTree); }
// Editing is the exception among the node commands: it works on the chart's own selected node.
void TStoryDesigner::N10Click(TObject*) { EditSelectedChartNode(libChart); }
void TStoryDesigner::N3Click(TObject*) { CopySelectedNode(LeftTree); }
void TStoryDesigner::N22Click(TObject*) { PasteNodeIn(LeftTree, LibDataModule->libTable); }

void TStoryDesigner::MenuItem7Click(TObject*) { storyChart->SetRotated(!storyChart->Rotated()); }
void TStoryDesigner::MenuItem8Click(TObject*) { storyChart->ExpandAll(); }
void TStoryDesigner::MenuItem9Click(TObject*) { storyChart->SetZoom(!storyChart->Zoom()); }
// As on the left, these node commands act through the tree, here RightTree, and only the edit
// command addresses storyChart itself.
void TStoryDesigner::MenuItem11Click(TObject*) { AddTreeNodeIn(RightTree, LibDataModule->StoryTable); }
void TStoryDesigner::MenuItem12Click(TObject*) { DeleteLeafNode(RightTree); }
void TStoryDesigner::MenuItem13Click(TObject*) { EditSelectedChartNode(storyChart); }
void TStoryDesigner::N14Click(TObject*) { CopySelectedNode(RightTree); }
void TStoryDesigner::N23Click(TObject*) { PasteNodeIn(RightTree, LibDataModule->StoryTable); }

// ---------------------------------------------------------------------------
// flow charts

void TStoryDesigner::libflowchartBtnClick(TObject*) {
  // With the table closed the designer does not even open, so the author cannot draw a chart that
  // has no record to go to.
  if (LibDataModule->libTable->Active()) DesignChart(libFlowChart, LibDataModule->libTable);
}

void TStoryDesigner::libflowchartSaveBtnClick(TObject*) {
  // While the box is unchecked the chart is not reloaded on a change of node and may still belong
  // to an earlier one. Refusing to store then keeps that chart out of the current record.
  if (showGrapgh1->Checked()) StoreChartInRecord(LibDataModule->libTable, libFlowChart);
}

void TStoryDesigner::rightFlowChartClick(TObject*) {
  // The designer runs before the table is looked at, so here it opens even with StoryTable closed.
  if (!kxFcExecuteEditor(rightFlowChart, kChartDesignerCaption)) return;
  TADOTable* t = LibDataModule->StoryTable;
  // A closed table refuses the edit; the message loop shows the error.
  if (!t->Active()) t->Edit();
  // Reached only with an open table, because Edit on a closed dataset raises an exception and
  // leaves the handler above this line.
  StoreChartInRecord(t, rightFlowChart);
}

void TStoryDesigner::ToolButton1Click(TObject*) {
  if (LibDataModule->StoryTable->Active()) DesignChart(rightFlowChart, LibDataModule->StoryTable);
}

void TStoryDesigner::ToolButton4Click(TObject*) {
  // Stores the chart as the control holds it now, without opening the designer.
  if (LibDataModule->StoryTable->Active()) StoreChartInRecord(LibDataModule->StoryTable, rightFlowChart);
}

// ---------------------------------------------------------------------------
// editors

void TStoryDesigner::leftTxtEditEnter(TObject* Sender) {
  // The find and replace commands below name no editor, so the data module has to be told which
  // one the author entered. The cast lets a sender of another kind pass without effect.
  if (auto* e = dynamic_cast<TCustomTxtEdit*>(Sender)) LibDataModule->setDefaultEditor(e);
}
void TStoryDesigner::leftTxtEditReplaceText(TObject* Sender, const AnsiString& ASearch, const AnsiString& AReplace,
                                            int Line, int Column, TTxtReplaceAction& Action) {
  // Action is passed on by reference, so the data module's answer goes straight back to the editor
  // that asked.
  LibDataModule->TxtEditReplaceText(Sender, ASearch, AReplace, Line, Column, Action);
}
void TStoryDesigner::rightTxtEditReplaceText(TObject* Sender, const AnsiString& ASearch, const AnsiString& AReplace,
                                             int Line, int Column, TTxtReplaceAction& Action) {
  LibDataModule->TxtEditReplaceText(Sender, ASearch, AReplace, Line, Column, Action);
}
// The flag selects the dialog's form: false for finding, true for replacing, as Replace1Click
// passes it.
void TStoryDesigner::Find1Click(TObject*) { LibDataModule->ShowSearchReplaceDialog(false); }
// This and FindNext1Click differ only in the second flag; neither opens the dialog through
// ShowSearchReplaceDialog.
void TStoryDesigner::N1Click(TObject*) { LibDataModule->DoSearchReplaceText(false, true); }
void TStoryDesigner::FindNext1Click(TObject*) { LibDataModule->DoSearchReplaceText(false, false); }
void TStoryDesigner::Replace1Click(TObject*) { LibDataModule->ShowSearchReplaceDialog(true); }

// ---------------------------------------------------------------------------
// the frame's entry and registration

TStoryDesigner* NewTemplateWindow(TMainForm* Frame) {
  return NewLibraryWindow<TStoryDesigner>(Frame);
}

void ProvideTemplateWindow() {
  // The frame opens the window through this entry, so it has to be set before the frame's command
  // is used. The lambda drops the returned pointer, as the window's owner looks after its life.
  FrameWindows().NewTemplateWindow = [](TMainForm* Frame) { NewTemplateWindow(Frame); };
}

void RegisterTemplateWindow() {
  // The guard makes repeated calls harmless: the class and its names are registered once per
  // process.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TStoryDesigner::StaticClass()});
  // Each entry pairs a name used by the form's description with a member. The compiler checks the
  // member but not the text in quotes, so a misspelt name still builds. A new component or event
  // handler needs both its declaration in the header and a line here.
  RegisterHandlers<TStoryDesigner>([](THandlerBuilder<TStoryDesigner>& h) {
    using F = TStoryDesigner;
    h.Field("kxDockPanel24", &F::kxDockPanel24);
    h.Field("kxDockPanel25", &F::kxDockPanel25);
    h.Field("kxDockPanel1", &F::kxDockPanel1);
    h.Field("kxDockPanel2", &F::kxDockPanel2);
    h.Field("kxDockPanel3", &F::kxDockPanel3);
    h.Field("kxDockPanel5", &F::kxDockPanel5);
    h.Field("kxDockPanel16", &F::kxDockPanel16);
    h.Field("kxDockPanel17", &F::kxDockPanel17);
    h.Field("kxDockPanel4", &F::kxDockPanel4);
    h.Field("kxDockPanel7", &F::kxDockPanel7);
    h.Field("kxDockPanel8", &F::kxDockPanel8);
    h.Field("LeftTree", &F::LeftTree);
    h.Field("RightTree", &F::RightTree);
    h.Field("memTree", &F::memTree);
    h.Field("LibRegionTree", &F::LibRegionTree);
    h.Field("kxLookupTreeView1", &F::kxLookupTreeView1);
    h.Field("linktable", &F::linktable);
    h.Field("linkpath", &F::linkpath);
    h.Field("NoteType", &F::NoteType);
    h.Field("kxDBLookupTreeView3", &F::kxDBLookupTreeView3);
    h.Field("kxDBLookupTreeView4", &F::kxDBLookupTreeView4);
    h.Field("kxDBLookupTreeView5", &F::kxDBLookupTreeView5);
    h.Field("leftTxtEdit", &F::leftTxtEdit);
    h.Field("rightTxtEdit", &F::rightTxtEdit);
    h.Field("DBTxtEdit1", &F::DBTxtEdit1);
    h.Field("libFlowChart", &F::libFlowChart);
    h.Field("rightFlowChart", &F::rightFlowChart);
    h.Field("libChart", &F::libChart);
    h.Field("storyChart", &F::storyChart);
    h.Field("leftkxDBInspector", &F::leftkxDBInspector);
    h.Field("rightDBInspector", &F::rightDBInspector);
    h.Field("ColorBox1", &F::ColorBox1);
    h.Field("ColorBox2", &F::ColorBox2);
    h.Field("showGrapgh1", &F::showGrapgh1);
    h.Field("showGrapgh2", &F::showGrapgh2);
    h.Field("leftTreePopupMenu", &F::leftTreePopupMenu);
    h.Field("rightTreePopupMenu", &F::rightTreePopupMenu);
    h.Field("leftmoduleMenu", &F::leftmoduleMenu);
    // The quoted text must equal the component's name letter for letter, so a rename has to change
    // the description, this string and the member together.
    h.Field("roghtmoduleMenu", &F::roghtmoduleMenu);
    h.Field("leftEditorMenu", &F::leftEditorMenu);
    h.Field("kxBarManager1", &F::kxBarManager1);
    // Handlers are bound by name like the fields, although their parameter lists differ. Each must
    // keep the signature of the event it serves.
    h.Handler("Add1Click", &F::Add1Click);
    h.Handler("Delete1Click", &F::Delete1Click);
    h.Handler("Editor1Click", &F::Editor1Click);
    h.Handler("Expand1Click", &F::Expand1Click);
    h.Handler("Collapse1Click", &F::Collapse1Click);
    h.Handler("Refresh1Click", &F::Refresh1Click);
    h.Handler("N16Click", &F::N16Click);
    h.Handler("N17Click", &F::N17Click);
    h.Handler("MenuItem1Click", &F::MenuItem1Click);
    h.Handler("MenuItem2Click", &F::MenuItem2Click);
    h.Handler("MenuItem3Click", &F::MenuItem3Click);
    h.Handler("MenuItem4Click", &F::MenuItem4Click);
    h.Handler("MenuItem5Click", &F::MenuItem5Click);
    h.Handler("MenuItem6Click", &F::MenuItem6Click);
    h.Handler("N20Click", &F::N20Click);
    h.Handler("N21Click", &F::N21Click);
    h.Handler("N24Click", &F::N24Click);
    h.Handler("N4Click", &F::N4Click);
    h.Handler("N5Click", &F::N5Click);
    h.Handler("N6Click", &F::N6Click);
    h.Handler("N8Click", &F::N8Click);
    h.Handler("N9Click", &F::N9Click);
    h.Handler("N10Click", &F::N10Click);
    h.Handler("N3Click", &F::N3Click);
    h.Handler("N22Click", &F::N22Click);
    h.Handler("MenuItem7Click", &F::MenuItem7Click);
    h.Handler("MenuItem8Click", &F::MenuItem8Click);
    h.Handler("MenuItem9Click", &F::MenuItem9Click);
    h.Handler("MenuItem11Click", &F::MenuItem11Click);
    h.Handler("MenuItem12Click", &F::MenuItem12Click);
    h.Handler("MenuItem13Click", &F::MenuItem13Click);
    h.Handler("N14Click", &F::N14Click);
    h.Handler("N23Click", &F::N23Click);
    h.Handler("Find1Click", &F::Find1Click);
    h.Handler("N1Click", &F::N1Click);
    h.Handler("FindNext1Click", &F::FindNext1Click);
    h.Handler("Replace1Click", &F::Replace1Click);
    h.Handler("libflowchartBtnClick", &F::libflowchartBtnClick);
    h.Handler("libflowchartSaveBtnClick", &F::libflowchartSaveBtnClick);
    h.Handler("rightFlowChartClick", &F::rightFlowChartClick);
    h.Handler("ToolButton1Click", &F::ToolButton1Click);
    h.Handler("ToolButton4Click", &F::ToolButton4Click);
    // The form's own events are bound the same way as those of its controls. Without these two
    // entries the setup on showing and the save on closing could not be found by name.
    h.Handler("FormShow", &F::FormShow);
    h.Handler("FormClose", &F::FormClose);
    h.Handler("LeftTreeClick", &F::LeftTreeClick);
    h.Handler("libChartClick", &F::libChartClick);
    h.Handler("RightTreeClick", &F::RightTreeClick);
    h.Handler("storyChartClick", &F::storyChartClick);
    h.Handler("LibRegionTreeCloseUp", &F::LibRegionTreeCloseUp);
    h.Handler("kxLookupTreeView1CloseUp", &F::kxLookupTreeView1CloseUp);
    h.Handler("kxDBLookupTreeView3CloseUp", &F::kxDBLookupTreeView3CloseUp);
    h.Handler("linkpathMouseDown", &F::linkpathMouseDown);
    h.Handler("kxDBLookupTreeView4MouseDown", &F::kxDBLookupTreeView4MouseDown);
    h.Handler("ColorBox1CloseUp", &F::ColorBox1CloseUp);
    h.Handler("ColorBox2CloseUp", &F::ColorBox2CloseUp);
    h.Handler("leftkxDBInspectorEdited", &F::leftkxDBInspectorEdited);
    h.Handler("rightDBInspectorEdited", &F::rightDBInspectorEdited);
    h.Handler("leftTxtEditEnter", &F::leftTxtEditEnter);
    h.Handler("leftTxtEditReplaceText", &F::leftTxtEditReplaceText);
    h.Handler("rightTxtEditReplaceText", &F::rightTxtEditReplaceText);
    // These four entries carry the answers that make drops copy and be accepted, so both trees
    // need their pair.
    h.Handler("LeftTreeDragDropIsCopy", &F::LeftTreeDragDropIsCopy);
    h.Handler("RightTreeDragDropIsCopy", &F::RightTreeDragDropIsCopy);
    h.Handler("LeftTreeDragDropTreeNode", &F::LeftTreeDragDropTreeNode);
    h.Handler("RightTreeDragDropTreeNode", &F::RightTreeDragDropTreeNode);
  });
}
