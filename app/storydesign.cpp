/*
 * Drives a three-pane planning window in which library, template and novel tables are each shown
 * as tree, organisation chart, flow chart, texts and linked narrative subtree.
 * OpenStoryDesignWindow hands over view, focus root and novel table from a story window, and Setup
 * binds the controls on show and ends in SetCurrentView, which arranges the novel side from
 * CurrentView and FocusRoot. Clicks on a tree or chart run through ShowNode, menu commands through
 * shared helpers, each with the pane's own table. Library and template datasets belong to
 * LibDataModule, so they are shared state, while the novel dataset is this window's own.
 */
#include "app/storydesign.h"

#include <memory>

#include "app/codedatamodule.h"
#include "app/libwindow.h"
#include "app/storywrite.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/sysutils.h"
#include "treechart/fceditor.h"

TStoryModuleDesigner::TStoryModuleDesigner(TComponent* AOwner) : TForm(AOwner) {}

// Setup walks this list to prepare the editors, so an editor added to the window must be added
// here too or it misses that preparation.
std::vector<TDBTxtEdit*> TStoryModuleDesigner::Editors() const {
  return {leftTxtEdit, rightTxtEdit, DBTxtEdit1, DBTxtEdit2, DBTxtEdit3, DBTxtEdit4, DBTxtEdit5};
}

void TStoryModuleDesigner::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  // save() dereferences FCurrentEditor from a timer, so the pointer must be cleared as soon as its
  // editor is destroyed. The notice arrives because leftTxtEditEnter registered for it.
  if (Operation == opRemove && AComponent == FCurrentEditor) FCurrentEditor = nullptr;
}

// ---------------------------------------------------------------------------
// set-up and views

void TStoryModuleDesigner::Setup() {
  // Runs on each show, so everything here must bear repeating. The closing SetCurrentView also
  // brings back the handed-over focus root after a focus or whole-tree command.
  TLibDataModule* m = LibDataModule;
  for (TkxDbOrgChart* c : {libChart, kxDbOrgChart1, storyChart}) m->setFieldforOrgChart(c);
  for (TDBTxtEdit* e : Editors()) {
    DropClipboardKeys(e);
    m->initDBTxtEdit(e);
  }
  // The trees stand on pages and panels that may be hidden; their nodes need windows.
  for (TkxDBTreeView* t : {LeftTree, kxDBTreeView1, RightTree, memTree, memTree2, memTree3}) {
    t->HandleNeeded();
    t->SetKeyField("tid");
  }
  for (TkxDbOrgChart* c : {libChart, kxDbOrgChart1, storyChart}) c->SetKeyFieldName("tid");
  // The list type is spelled out because the pointers are of two classes, TkxLookupTreeView and
  // TkxDBLookupTreeView, and a bare braced list in a range-for must have one element type.
  for (TCustomkxLookupTreeView* l : std::initializer_list<TCustomkxLookupTreeView*>{
           libTree, storyTree, linktable, linkpath, NodeType, linktable2, linkpath2, NodeType2, linktable3, linkpath3,
           NodeType3})
    l->SetKeyField("tid");
  // Three editors show ttext1 and the next two ttext2. DBTxtEdit2 and DBTxtEdit4 are in neither
  // list, so these loops leave their field as it is.
  for (TDBTxtEdit* e : {leftTxtEdit, DBTxtEdit1, rightTxtEdit}) e->SetDataField("ttext1");
  for (TDBTxtEdit* e : {DBTxtEdit5, DBTxtEdit3}) e->SetDataField("ttext2");
  // Comes last because it loads the novel tree, which needs the key fields set above.
  SetCurrentView();
}

void TStoryModuleDesigner::SetCurrentView() {
  // The view record supplies the parent field, the order field and the caption. Changing
  // CurrentView alone shows nothing until this method runs.
  const TNodeView& view = NodeView(CurrentView);
  DBEdit2->SetDataField("tname");
  // Tree and chart must get the same parent field, or the two would show different hierarchies of
  // the same novel.
  RightTree->SetParentField(view.ParentField);
  storyChart->SetParentFieldName(view.ParentField);
  DBEdit1->SetDataField(view.OrderField);
  // View 0 shows sort id and name whatever the box says. In another view whose order field is F, a
  // ticked CheckBox1 gives "F;tname" and an unticked one just "F".
  if (CurrentView == 0)
    RightTree->SetDisplayField("tsortid;tname");
  else
    RightTree->SetDisplayField(CheckBox1->Checked() ? AnsiString(view.OrderField) + ";tname"
                                                     : AnsiString(view.OrderField));
  ViewLabel->SetCaption(view.Name);
  // Both -1 and 0 mean no focus. A FocusRoot of 57 shows the tree from the node with tid 57, and
  // this happens again at every change of view.
  if (FocusRoot != -1 && FocusRoot != 0)
    ShowFocusedTree(RightTree, Variant(FocusRoot));
  else
    ShowWholeTree(RightTree);
  RightTree->Repaint();
}

// The member is set first because SetCurrentView takes no argument and reads the view from it.
void TStoryModuleDesigner::SetView(int View) {
  CurrentView = View;
  SetCurrentView();
}

// These nine handlers pass the view indexes 0 to 8 in order. The handler numbers skip N39, so N38
// passes 7 and N40 passes 8.
void TStoryModuleDesigner::N31Click(TObject*) { SetView(0); }
void TStoryModuleDesigner::N32Click(TObject*) { SetView(1); }
void TStoryModuleDesigner::N33Click(TObject*) { SetView(2); }
void TStoryModuleDesigner::N34Click(TObject*) { SetView(3); }
void TStoryModuleDesigner::N35Click(TObject*) { SetView(4); }
void TStoryModuleDesigner::N36Click(TObject*) { SetView(5); }
void TStoryModuleDesigner::N37Click(TObject*) { SetView(6); }
void TStoryModuleDesigner::N38Click(TObject*) { SetView(7); }
void TStoryModuleDesigner::N40Click(TObject*) { SetView(8); }

// Focus and whole tree leave the handed-over focus root: the next set-up
// brings it back.
void TStoryModuleDesigner::N42Click(TObject*) {
  // The open check stands first so that a closed dataset is never asked for its records.
  if (!StoryTable->Active() || StoryTable->IsEmpty() || !RightTree->Selected()) return;
  // The new root is the tid of the dataset's current record; the selected node is only tested for
  // being there.
  ShowFocusedTree(RightTree, StoryTable->FieldByName("tid")->Value());
  RightTree->Repaint();
}

void TStoryModuleDesigner::N43Click(TObject*) {
  ShowWholeTree(RightTree);
  RightTree->Repaint();
}

// ---------------------------------------------------------------------------
// what a click shows

void TStoryModuleDesigner::ShowNode(TADOTable* Table, TCheckBox* Box, TkxFlowChart* Chart, TADOTable* Narrative,
                                    TkxDBTreeView* Subtree) {
  // Nothing to show before a table is chosen.
  if (!Table->Active() || Table->IsEmpty()) return;
  // The box governs the flow chart alone. Unticked, the chart keeps what it last held, while the
  // linked subtree below still follows the click.
  if (Box->Checked()) LoadChartFromRecord(Table, Chart);
  ShowLinkedSubtree(Table, Narrative, Subtree, true, true);
}

// Each of these three methods ties one pane's table, box, flow chart, narrative table and subtree
// together; mixing members of two panes would show one table's record in another's controls.
void TStoryModuleDesigner::showDesignGrapgh() {
  ShowNode(LibDataModule->libTable, showGrapgh1, libFlowChart, LibDataModule->MemTable, memTree);
}

// LibDataModule->StoryTable is the template table. The bare StoryTable used elsewhere in this
// class is the window's own novel dataset, so the qualifier decides which data is touched.
void TStoryModuleDesigner::showleft2DesignGrapgh() {
  ShowNode(LibDataModule->StoryTable, CheckBox5, kxFlowChart1, LibDataModule->MemTable2, memTree2);
}

void TStoryModuleDesigner::showrightDesignGrapgh() {
  ShowNode(StoryTable, showGrapgh2, rightFlowChart, LibDataModule->MemTable3, memTree3);
}

// Tree and organisation chart of a pane share one routine, so a click on either has the same
// effect.
void TStoryModuleDesigner::LeftTreeClick(TObject*) { showDesignGrapgh(); }
void TStoryModuleDesigner::libChartClick(TObject*) { showDesignGrapgh(); }
void TStoryModuleDesigner::kxDBTreeView1Click(TObject*) { showleft2DesignGrapgh(); }
void TStoryModuleDesigner::kxDbOrgChart1Click(TObject*) { showleft2DesignGrapgh(); }
void TStoryModuleDesigner::RightTreeClick(TObject*) { showrightDesignGrapgh(); }
void TStoryModuleDesigner::storyChartClick(TObject*) { showrightDesignGrapgh(); }

// ---------------------------------------------------------------------------
// choosers

// A close-up that picked nothing changes nothing; a picked row without a
// table name leaves the library side empty.
void TStoryModuleDesigner::libTreeCloseUp(TObject* Sender, bool) {
  auto* picker = dynamic_cast<TCustomkxLookupTreeView*>(Sender);
  // Only a real picker with a null key stops here. A sender of another class gives a null pointer,
  // skips this test and is judged by PickedAliasRow.
  if (picker && picker->KeyValue().IsNull()) return;
  TADOTable* t = LibDataModule->libTable;
  if (!PickedAliasRow(Sender, LibDataModule->libAliasTable)) {
    CloseSharedTable(t);
    return;
  }
  SwitchTableTo(t, LibDataModule->libAliasTable);
}

// Differs from the library chooser when PickedAliasRow returns false: the template table that is
// open stays open instead of being closed.
void TStoryModuleDesigner::storyTreeCloseUp(TObject* Sender, bool) {
  auto* picker = dynamic_cast<TCustomkxLookupTreeView*>(Sender);
  if (picker && picker->KeyValue().IsNull()) return;
  if (PickedAliasRow(Sender, LibDataModule->storyAliasTable))
    SwitchTableTo(LibDataModule->StoryTable, LibDataModule->storyAliasTable);
}

// Each path chooser lists the narrative table its node links to, in the
// dataset the chooser lists.
void TStoryModuleDesigner::linkpathMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  // Done on mouse down, ahead of the list's own use of the dataset, so that the list follows the
  // node that is current now.
  OpenLinkedTable(LibDataModule->libTable, LibDataModule->MemTable);
}
void TStoryModuleDesigner::linkpath2MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  OpenLinkedTable(LibDataModule->StoryTable, LibDataModule->MemTable2);
}
void TStoryModuleDesigner::linkpath3MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  OpenLinkedTable(StoryTable, LibDataModule->MemTable3);
}

// Hands over to the free function SetChartColor. The names differ by one letter, and that
// difference is what keeps this from calling itself.
void TStoryModuleDesigner::SetChartColour(TADOTable* Table, TColorBox* Box) { SetChartColor(Table, Box); }

void TStoryModuleDesigner::ColorBox1CloseUp(TObject*) { SetChartColour(LibDataModule->libTable, ColorBox1); }
void TStoryModuleDesigner::ColorBox2CloseUp(TObject*) { SetChartColour(LibDataModule->StoryTable, ColorBox2); }
void TStoryModuleDesigner::ColorBox3CloseUp(TObject*) { SetChartColour(StoryTable, ColorBox3); }

// The three inspector handlers reread the pane's table after an edit, so that its other controls
// show the stored values.
void TStoryModuleDesigner::leftkxDBInspector1Edited(TObject*, TkxInspectorNode*, TkxInspectorRow*) {
  if (LibDataModule->libTable->Active()) LibDataModule->libTable->Refresh();
}
void TStoryModuleDesigner::leftkxDBInspector2Edited(TObject*, TkxInspectorNode*, TkxInspectorRow*) {
  if (LibDataModule->StoryTable->Active()) LibDataModule->StoryTable->Refresh();
}
void TStoryModuleDesigner::rightDBInspector1Edited(TObject*, TkxInspectorNode*, TkxInspectorRow*) {
  if (StoryTable->Active()) StoryTable->Refresh();
}

// ---------------------------------------------------------------------------
// editors

void TStoryModuleDesigner::leftTxtEditEnter(TObject* Sender) {
  auto* editor = dynamic_cast<TDBTxtEdit*>(Sender);
  if (!editor) return;
  // Set on every entry, even when the editor is already the current one, because the data module
  // keeps its own default editor that may have changed since.
  LibDataModule->setDefaultEditor(editor);
  if (FCurrentEditor == editor) return;
  // The order matters: leave the old editor's notice list, switch, then join the new one's. The
  // early return above keeps a repeated entry from going through this again.
  if (FCurrentEditor) FCurrentEditor->RemoveFreeNotification(this);
  FCurrentEditor = editor;
  FCurrentEditor->FreeNotification(this);
}

// Both replace handlers pass their arguments on unchanged, so the answer in Action comes from the
// data module.
void TStoryModuleDesigner::leftTxtEditReplaceText(TObject* Sender, const AnsiString& ASearch,
                                                  const AnsiString& AReplace, int Line, int Column,
                                                  TTxtReplaceAction& Action) {
  LibDataModule->TxtEditReplaceText(Sender, ASearch, AReplace, Line, Column, Action);
}

void TStoryModuleDesigner::rightTxtEditReplaceText(TObject* Sender, const AnsiString& ASearch,
                                                   const AnsiString& AReplace, int Line, int Column,
                                                   TTxtReplaceAction& Action) {
  LibDataModule->TxtEditReplaceText(Sender, ASearch, AReplace, Line, Column, Action);
}

void TStoryModuleDesigner::Find1Click(TObject*) { LibDataModule->ShowSearchReplaceDialog(false); }
// This and FindNext1Click repeat a search without the dialog and differ only in the second flag,
// true here and false there.
void TStoryModuleDesigner::N1Click(TObject*) { LibDataModule->DoSearchReplaceText(false, true); }
void TStoryModuleDesigner::FindNext1Click(TObject*) { LibDataModule->DoSearchReplaceText(false, false); }
void TStoryModuleDesigner::Replace1Click(TObject*) { LibDataModule->ShowSearchReplaceDialog(true); }

// ---------------------------------------------------------------------------
// drops: the tree that receives the drop decides. Onto the library a copy;
// onto the novel or the template a move: within the tree the node changes its
// parent, from another tree it is copied in with its subtree and then deleted,
// records included, where it came from. Ctrl changes nothing.

void TStoryModuleDesigner::LeftTreeDragDropIsCopy(TTreeNode*, TTreeNode*, bool& IsCopy) { IsCopy = true; }
void TStoryModuleDesigner::RightTreeDragDropIsCopy(TTreeNode*, TTreeNode*, bool& IsCopy) { IsCopy = false; }

// Both trees accept whatever node is dropped; the IsCopy handlers above settle what then happens
// to it.
void TStoryModuleDesigner::LeftTreeDragDropTreeNode(TTreeNode*, TTreeNode*, bool& Accept) { Accept = true; }
void TStoryModuleDesigner::RightTreeDragDropTreeNode(TTreeNode*, TTreeNode*, bool& Accept) { Accept = true; }

// The trees are watched here rather than in the constructor, because the component fields are
// still null there and are filled while the form description is read.
void TStoryModuleDesigner::Loaded() {
  TForm::Loaded();
  // The lambda reads CurrentView at the time of the call, so later view changes count. With view 3
  // chosen it returns 3 for RightTree but 0 for the template tree, which has no views here.
  auto* order = new TNewPlaceOrder(this, [this](TkxDBTreeView* Tree) { return Tree == RightTree ? CurrentView : 0; });
  order->Watch(RightTree);
  order->Watch(kxDBTreeView1);
}

// ---------------------------------------------------------------------------
// node commands

void TStoryModuleDesigner::Add1Click(TObject*) {
  // Adding needs an open table, so the guard tests the table behind the tree. The same pattern
  // returns in the novel and template commands, each with its own table.
  if (LibDataModule->libTable->Active()) AddTreeNode(LeftTree);
}
void TStoryModuleDesigner::Delete1Click(TObject*) { DeleteLeafNode(LeftTree); }
void TStoryModuleDesigner::Editor1Click(TObject*) {
  if (TTreeNode* sel = LeftTree->Selected()) sel->EditText();
}
void TStoryModuleDesigner::Expand1Click(TObject*) { LeftTree->FullExpand(); }
void TStoryModuleDesigner::Collapse1Click(TObject*) { LeftTree->FullCollapse(); }
void TStoryModuleDesigner::Refresh1Click(TObject*) {
  LeftTree->SetDisplayField("tsortid;tname");
  LeftTree->Repaint();
}
void TStoryModuleDesigner::N16Click(TObject*) {
  // Copying asks for a selected node. NodePost below asks only for an open table, so it is also
  // called when nothing is selected.
  if (LeftTree->Selected()) LibDataModule->NodeCopy(LeftTree);
}
void TStoryModuleDesigner::N17Click(TObject*) {
  if (LibDataModule->libTable->Active()) LibDataModule->NodePost(LeftTree);
}
void TStoryModuleDesigner::N4Click(TObject*) { libChart->SetRotated(!libChart->Rotated()); }
void TStoryModuleDesigner::N5Click(TObject*) { libChart->ExpandAll(); }
void TStoryModuleDesigner::N6Click(TObject*) { libChart->SetZoom(!libChart->Zoom()); }
void TStoryModuleDesigner::N8Click(TObject* Sender) { Add1Click(Sender); }
void TStoryModuleDesigner::N9Click(TObject*) { DeleteLeafNode(LeftTree); }
void TStoryModuleDesigner::N10Click(TObject*) {
  // Editing in the chart needs a selected node, as in the two other charts.
  if (libChart->Selected()) libChart->BeginEdit();
}

// The novel tree's menu acts on the novel tree, whichever tree showed it.
void TStoryModuleDesigner::MenuItem1Click(TObject*) {
  // Passes the view on, so the node is added under the view now shown. MenuItem11Click passes 0
  // instead, whichever view is on.
  if (StoryTable->Active()) AddTreeNode(RightTree, CurrentView);
}
void TStoryModuleDesigner::MenuItem2Click(TObject*) { DeleteLeafNode(RightTree); }
void TStoryModuleDesigner::MenuItem3Click(TObject*) {
  if (TTreeNode* sel = RightTree->Selected()) sel->EditText();
}
void TStoryModuleDesigner::MenuItem4Click(TObject*) { RightTree->FullExpand(); }
void TStoryModuleDesigner::MenuItem5Click(TObject*) { RightTree->FullCollapse(); }
void TStoryModuleDesigner::MenuItem6Click(TObject*) {
  // Shows sort id and name in any view. Choosing a view sets the display field again through
  // SetCurrentView.
  RightTree->SetDisplayField("tsortid;tname");
  RightTree->Repaint();
}
void TStoryModuleDesigner::N13Click(TObject*) {
  if (RightTree->Selected()) LibDataModule->NodeCopy(RightTree);
}
void TStoryModuleDesigner::N28Click(TObject*) {
  if (StoryTable->Active()) LibDataModule->NodePost(RightTree);
}
void TStoryModuleDesigner::MenuItem7Click(TObject*) { storyChart->SetRotated(!storyChart->Rotated()); }
void TStoryModuleDesigner::MenuItem8Click(TObject*) { storyChart->ExpandAll(); }
void TStoryModuleDesigner::MenuItem9Click(TObject*) { storyChart->SetZoom(!storyChart->Zoom()); }
void TStoryModuleDesigner::MenuItem11Click(TObject*) {
  if (StoryTable->Active()) AddTreeNode(RightTree, 0);
}
void TStoryModuleDesigner::MenuItem12Click(TObject*) { DeleteLeafNode(RightTree); }
void TStoryModuleDesigner::MenuItem13Click(TObject*) {
  if (storyChart->Selected()) storyChart->BeginEdit();
}

void TStoryModuleDesigner::MenuItem14Click(TObject*) { kxDbOrgChart1->SetRotated(!kxDbOrgChart1->Rotated()); }
void TStoryModuleDesigner::MenuItem15Click(TObject*) { kxDbOrgChart1->ExpandAll(); }
void TStoryModuleDesigner::MenuItem16Click(TObject*) { kxDbOrgChart1->SetZoom(!kxDbOrgChart1->Zoom()); }
void TStoryModuleDesigner::MenuItem18Click(TObject*) {
  // The guard is on the data module's StoryTable because kxDBTreeView1 shows the template, not the
  // novel.
  if (LibDataModule->StoryTable->Active()) AddTreeNode(kxDBTreeView1);
}
void TStoryModuleDesigner::MenuItem19Click(TObject*) { DeleteLeafNode(kxDBTreeView1); }
void TStoryModuleDesigner::MenuItem20Click(TObject*) {
  if (kxDbOrgChart1->Selected()) kxDbOrgChart1->BeginEdit();
}
void TStoryModuleDesigner::N20Click(TObject*) {
  if (kxDBTreeView1->Selected()) LibDataModule->NodeCopy(kxDBTreeView1);
}
void TStoryModuleDesigner::N21Click(TObject*) {
  if (LibDataModule->StoryTable->Active()) LibDataModule->NodePost(kxDBTreeView1);
}

// ---------------------------------------------------------------------------
// flow charts: each stores its chart into ttext7 of its table's current record

void TStoryModuleDesigner::DesignChart(TADOTable* Table, TkxFlowChart* Chart) {
  if (!Table->Active()) return;
  // The record is written only when the editor returns true; otherwise ttext7 keeps its old chart.
  if (kxFcExecuteEditor(Chart, kChartDesignerCaption)) StoreChartInRecord(Table, Chart);
}

// Stores the chart as it stands, without opening the editor. The chart goes into whichever record
// is current at that moment, as no record is passed.
void TStoryModuleDesigner::SaveChart(TADOTable* Table, TkxFlowChart* Chart) {
  if (Table->Active()) StoreChartInRecord(Table, Chart);
}

void TStoryModuleDesigner::libflowchartBtnClick(TObject*) { DesignChart(LibDataModule->libTable, libFlowChart); }
void TStoryModuleDesigner::libflowchartSaveBtnClick(TObject*) { SaveChart(LibDataModule->libTable, libFlowChart); }
void TStoryModuleDesigner::ToolButton5Click(TObject*) { DesignChart(LibDataModule->StoryTable, kxFlowChart1); }
void TStoryModuleDesigner::ToolButton8Click(TObject*) { SaveChart(LibDataModule->StoryTable, kxFlowChart1); }
void TStoryModuleDesigner::ToolButton1Click(TObject*) { DesignChart(StoryTable, rightFlowChart); }
void TStoryModuleDesigner::ToolButton4Click(TObject*) { SaveChart(StoryTable, rightFlowChart); }

// ---------------------------------------------------------------------------
// saving and the window's life

void TStoryModuleDesigner::save() {
  // The shared tables are saved first and regardless of the novel, whose dataset may be closed.
  LibDataModule->save();
  if (!StoryTable->Active()) return;
  std::unique_ptr<TCodeDataModule> keeper;
  // Before any editor has been entered there is no caret to keep, and keeper stays null.
  if (FCurrentEditor) {
    keeper = std::make_unique<TCodeDataModule>(this);
    keeper->Remember(FCurrentEditor);
  }
  // Must lie between Remember and Restore, since writing the batch can disturb the editor's
  // position. The unique_ptr frees the keeper even if the write throws.
  StoryTable->UpdateBatch(arAll);
  if (keeper) keeper->Restore();
}

void TStoryModuleDesigner::Timer1Timer(TObject*) { save(); }

// The set-up runs when the window is shown, not when it paints: a paint
// would reload the novel tree and undo a focus or a whole-tree command.
void TStoryModuleDesigner::FormShow(TObject*) { Setup(); }

// Closing commits every table the window edits: the library's, the linked
// narrative texts of the template and of the novel, and the novel, whose
// dataset goes with the window.
void TStoryModuleDesigner::FormClose(TObject*, TCloseAction& Action) {
  try {
    LibDataModule->save();
    for (TADOTable* t : {LibDataModule->MemTable2, LibDataModule->MemTable3, StoryTable}) BatchSave(t);
  } catch (const Exception&) {
    // The error is reported here instead of leaving the handler, so the line after the block still
    // runs and the window closes.
    Application->HandleException(this);
  }
  // caFree destroys the window on closing; the usual default for a form would only hide it.
  Action = caFree;
}

// ---------------------------------------------------------------------------
// start-up

TStoryModuleDesigner* OpenStoryDesignWindow(TStoryWrite* Story) {
  // Application is the owner, so the caller need not keep or delete the returned pointer.
  auto* w = NewObject<TStoryModuleDesigner>(Application);
  w->SetWindowState(wsMaximized);
  // View and focus root must be in place before SetCurrentView below, which reads both.
  w->CurrentView = Story->CurrentView;
  w->FocusRoot = Story->RootValue;
  // The connection, read-only state and table name take effect on opening, so the dataset is
  // closed before they are set and opened once they all are.
  w->StoryTable->Close();
  w->StoryTable->SetConnectionString(Story->StoryConnection->ConnectionString());
  // a story the window only reads (another program holds it, or the file
  // cannot be written) is only read here too
  w->StoryTable->SetReadOnly(Story->StoryConnection->ReadOnly());
  w->StoryTable->SetTableName(Story->ClientUserTable->TableName());
  w->StoryTable->Open();
  w->SetCurrentView();
  TADOTable* alias = LibDataModule->storyAliasTable;
  // The tests run from open to non-empty to named, each needed by the next. If one fails, the
  // shared template table is left as it is.
  if (alias->Active() && !alias->IsEmpty() && !alias->FieldByName("tname")->AsString().empty())
    SwitchTableTo(LibDataModule->StoryTable, alias);
  return w;
}

void ProvideStoryDesign() {
  // The hook's lambda drops the returned window, which Application owns. It captures nothing, so
  // it can outlive this call.
  StoryWindowHooks().StoryDesign = [](TStoryWrite* Story) { OpenStoryDesignWindow(Story); };
}

void RegisterStoryDesign() {
  // Makes a second call do nothing, so start-up code may call this more than once without
  // registering twice.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TStoryModuleDesigner::StaticClass()});
  RegisterHandlers<TStoryModuleDesigner>([](THandlerBuilder<TStoryModuleDesigner>& h) {
    using F = TStoryModuleDesigner;
// The member's name doubles as the lookup name: PV_FIELD(Timer1) becomes h.Field("Timer1",
// &F::Timer1). Renaming a member therefore means renaming the component in the form description
// too, which is why odd spellings such as roghtmoduleMenu must match on both sides.
#define PV_FIELD(n) h.Field(#n, &F::n)
    PV_FIELD(uxPageControl1); PV_FIELD(uxTabSheet1); PV_FIELD(uxTabSheet2); PV_FIELD(StoryTable);
    PV_FIELD(StoryTableDS); PV_FIELD(Timer1); PV_FIELD(libTree); PV_FIELD(storyTree); PV_FIELD(LeftTree);
    PV_FIELD(kxDBTreeView1); PV_FIELD(RightTree); PV_FIELD(memTree); PV_FIELD(memTree2); PV_FIELD(memTree3);
    PV_FIELD(leftkxDBInspector1); PV_FIELD(leftkxDBInspector2); PV_FIELD(rightDBInspector1);
    PV_FIELD(linktable); PV_FIELD(linkpath); PV_FIELD(NodeType); PV_FIELD(linktable2); PV_FIELD(linkpath2);
    PV_FIELD(NodeType2); PV_FIELD(linktable3); PV_FIELD(linkpath3); PV_FIELD(NodeType3); PV_FIELD(ColorBox1);
    PV_FIELD(ColorBox2); PV_FIELD(ColorBox3); PV_FIELD(leftTxtEdit); PV_FIELD(DBTxtEdit1); PV_FIELD(DBTxtEdit2);
    PV_FIELD(DBTxtEdit3); PV_FIELD(DBTxtEdit4); PV_FIELD(DBTxtEdit5); PV_FIELD(rightTxtEdit);
    PV_FIELD(libFlowChart); PV_FIELD(kxFlowChart1); PV_FIELD(rightFlowChart); PV_FIELD(libChart);
    PV_FIELD(kxDbOrgChart1); PV_FIELD(storyChart); PV_FIELD(showGrapgh1); PV_FIELD(CheckBox5);
    PV_FIELD(showGrapgh2); PV_FIELD(CheckBox1); PV_FIELD(ViewLabel); PV_FIELD(DBEdit1); PV_FIELD(DBEdit2);
    PV_FIELD(kxBarManager1); PV_FIELD(leftTreePopupMenu); PV_FIELD(leftmoduleMenu); PV_FIELD(rightTreePopupMenu);
    PV_FIELD(roghtmoduleMenu); PV_FIELD(PopupMenu1); PV_FIELD(leftEditorMenu);
#undef PV_FIELD
// Works like PV_FIELD for event handlers. A handler named in the form description needs its entry
// in this list, as the compiler cannot notice a missing one.
#define PV_HANDLER(n) h.Handler(#n, &F::n)
    PV_HANDLER(FormShow); PV_HANDLER(FormClose); PV_HANDLER(Timer1Timer); PV_HANDLER(LeftTreeClick);
    PV_HANDLER(libChartClick); PV_HANDLER(kxDBTreeView1Click); PV_HANDLER(kxDbOrgChart1Click);
    PV_HANDLER(RightTreeClick); PV_HANDLER(storyChartClick); PV_HANDLER(libTreeCloseUp);
    PV_HANDLER(storyTreeCloseUp); PV_HANDLER(linkpathMouseDown); PV_HANDLER(linkpath2MouseDown);
    PV_HANDLER(linkpath3MouseDown); PV_HANDLER(ColorBox1CloseUp); PV_HANDLER(ColorBox2CloseUp);
    PV_HANDLER(ColorBox3CloseUp); PV_HANDLER(leftkxDBInspector1Edited); PV_HANDLER(leftkxDBInspector2Edited);
    PV_HANDLER(rightDBInspector1Edited); PV_HANDLER(leftTxtEditEnter); PV_HANDLER(leftTxtEditReplaceText);
    PV_HANDLER(rightTxtEditReplaceText); PV_HANDLER(LeftTreeDragDropIsCopy); PV_HANDLER(RightTreeDragDropIsCopy);
    PV_HANDLER(LeftTreeDragDropTreeNode); PV_HANDLER(RightTreeDragDropTreeNode); PV_HANDLER(Add1Click);
    PV_HANDLER(Delete1Click); PV_HANDLER(Editor1Click); PV_HANDLER(Expand1Click); PV_HANDLER(Collapse1Click);
    PV_HANDLER(Refresh1Click); PV_HANDLER(N16Click); PV_HANDLER(N17Click); PV_HANDLER(N4Click);
    PV_HANDLER(N5Click); PV_HANDLER(N6Click); PV_HANDLER(N8Click); PV_HANDLER(N9Click); PV_HANDLER(N10Click);
    PV_HANDLER(MenuItem1Click); PV_HANDLER(MenuItem2Click); PV_HANDLER(MenuItem3Click);
    PV_HANDLER(MenuItem4Click); PV_HANDLER(MenuItem5Click); PV_HANDLER(MenuItem6Click); PV_HANDLER(N13Click);
    PV_HANDLER(N28Click); PV_HANDLER(N31Click); PV_HANDLER(N32Click); PV_HANDLER(N33Click);
    PV_HANDLER(N34Click); PV_HANDLER(N35Click); PV_HANDLER(N36Click); PV_HANDLER(N37Click);
    PV_HANDLER(N38Click); PV_HANDLER(N40Click); PV_HANDLER(N42Click); PV_HANDLER(N43Click);
    PV_HANDLER(MenuItem7Click); PV_HANDLER(MenuItem8Click); PV_HANDLER(MenuItem9Click);
    PV_HANDLER(MenuItem11Click); PV_HANDLER(MenuItem12Click); PV_HANDLER(MenuItem13Click);
    PV_HANDLER(MenuItem14Click); PV_HANDLER(MenuItem15Click); PV_HANDLER(MenuItem16Click);
    PV_HANDLER(MenuItem18Click); PV_HANDLER(MenuItem19Click); PV_HANDLER(MenuItem20Click);
    PV_HANDLER(N20Click); PV_HANDLER(N21Click); PV_HANDLER(Find1Click); PV_HANDLER(N1Click);
    PV_HANDLER(FindNext1Click); PV_HANDLER(Replace1Click); PV_HANDLER(libflowchartBtnClick);
    PV_HANDLER(libflowchartSaveBtnClick); PV_HANDLER(ToolButton5Click); PV_HANDLER(ToolButton8Click);
    PV_HANDLER(ToolButton1Click); PV_HANDLER(ToolButton4Click);
#undef PV_HANDLER
  });
}
