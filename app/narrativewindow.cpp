/*
 * Drives a window over the data module's shared MemTable, which other windows can open or switch
 * as well. A choice in TableAlisTree switches that table, sets the tree's root and only then binds
 * the controls; FTableChosen remembers that the choice was made here. Commands that write to the
 * table test this flag together with the table's open state, then hand the work to shared helpers
 * or to the data module. Pending edits are committed by the timer, before formatting and on
 * closing. The registration at the end ties the names in the form description to the members and
 * handlers.
 */
#include "app/narrativewindow.h"

#include "app/authorswords.h"
#include "app/libwindow.h"
#include "app/mainform.h"
#include "app/storywrite.h"
#include "platform/controls/dialogs.h"
#include "treechart/fceditor.h"

void TMetaDataForm::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  // save() passes this pointer on, so it must not outlive the editor. The notice arrives because
  // MetedateText2TxtEditEnter asked for it with FreeNotification.
  if (Operation == opRemove && AComponent == FRememberedEditor) FRememberedEditor = nullptr;
}

// ---------------------------------------------------------------------------
// opening, saving and the window's life

// No table is opened here: the tree stays empty until one is chosen, also
// when another window has a narrative table open.
void TMetaDataForm::OpenLibFile() {
  ShowChosenTable(false);
  ResetTreeDisplay(LibraryTree);
}

// The controls that show the narrative table follow it only once a table was
// chosen in this window's chooser.
void TMetaDataForm::ShowChosenTable(bool Shown) {
  FTableChosen = Shown;
  // A null source detaches the controls. That matters because MemTable may be open for another
  // window, and its records would otherwise appear here.
  TDataSource* source = Shown ? LibDataModule->MemTableDS : nullptr;
  LibraryTree->SetDataSource(source);
  // the editors stay bound, to a source of no table, so that typing into
  // them is refused with the reason instead of going nowhere
  if (!FNoTable) FNoTable = new TDataSource(this);
  // FNoTable is made once, on the first call, and is owned by the form, so later calls reuse it
  // and it goes away with the form.
  for (TDBTxtEdit* e : {MetedateText2TxtEdit, MetedateText1TxtEdit}) {
    e->SetDataSource(Shown ? source : FNoTable);
    e->OnNoRecord = TNoRecordEvent(this, &TMetaDataForm::EditorNoRecord);
  }
  // Unlike the two text editors, these controls get the plain null source while no table is
  // chosen.
  for (TkxDBLookupTreeView* l : {Ttype, linktable, linkpath}) l->SetDataSource(source);
  for (TDBEdit* e : {DBEdit4, DBEdit5}) e->SetDataSource(source);
  MduleOrgChart->SetDataSource(source);
  kxDBInspector->SetDataSource(source);
}

// Reason is handed back to the editor that refused the typing. Once a table was chosen here, the
// cause lies with the table or its records, so the data module words it; before that, the text
// asks the author to choose a table.
void TMetaDataForm::EditorNoRecord(TObject* Sender, AnsiString& Reason) {
  if (FTableChosen)
    LibDataModule->LibEditorNoRecord(Sender, Reason);
  else
    Reason = A("这个窗口还没有选择叙述表，输入的文字无处保存：请先在“目录”里选一个叙述表，再输入文字。");
}

// The shared table may be open for another window while this one shows
// nothing: the node commands then have no node of this window to act on.
bool TMetaDataForm::ShowsTable() const { return FTableChosen && LibDataModule->MemTable->Active(); }

// Guard for commands the author starts expecting a result. Handlers that may do nothing without a
// word call ShowsTable instead.
bool TMetaDataForm::ShowsTableOrSaySo() const {
  if (ShowsTable()) return true;
  ShowMessage(A("这个窗口还没有选择叙述表。\n\n请先在“目录”里选择一个叙述表。"));
  return false;
}

// The test is on the shared table, not on FTableChosen, so a window that shows nothing still
// commits a table opened elsewhere. FRememberedEditor may be null here, when no editor has had the
// focus yet.
void TMetaDataForm::save() {
  if (LibDataModule->MemTable->Active())
    BatchSaveKeepingCaret(this, FRememberedEditor, {LibDataModule->MemTable});
}

void TMetaDataForm::libsave() { BatchSave(LibDataModule->libTable); }

void TMetaDataForm::Timer1Timer(TObject*) { save(); }

void TMetaDataForm::FormShow(TObject*) {
  for (TDBTxtEdit* e : {MetedateText2TxtEdit, MetedateText1TxtEdit}) DropClipboardKeys(e);
  LibDataModule->initDBTxtEdit(MetedateText2TxtEdit);
  LibDataModule->initDBTxtEdit(MetedateText1TxtEdit);
  // Names the record fields the chart draws from. A node set up by addNewRecordbyView, for
  // example, holds 60 in tchartwidth and 30 in tchartheight.
  LibDataModule->setFieldforOrgChart(MduleOrgChart);
}

// The commit comes first, while the editors still exist. caFree then has the form destroyed after
// closing, so no pointer to it may be used from then on.
void TMetaDataForm::FormClose(TObject*, TCloseAction& Action) {
  save();
  Action = caFree;
}

// ---------------------------------------------------------------------------
// the table and its focus

void TMetaDataForm::TableAlisTreeCloseUp(TObject* Sender, bool) {
  TADOTable* alias = LibDataModule->memAliasTable;
  // Without a picked row nothing changes and the table shown before stays. After a pick, the
  // current row of alias is the chosen one, and both the switch and the root below read it.
  if (!PickedAliasRow(Sender, alias)) return;
  SwitchTableTo(LibDataModule->MemTable, alias);
  // The tree opens on the focus stored with the table; -1 stands for the
  // whole table, as the shipped library stores it.
  const int root = FieldAsInt(alias->FieldByName("trootvalue"), 0);
  // A stored 57 opens the tree focused on key 57, and -1 opens all of it. The fallback 0 is not
  // -1, so it takes the focused path as Variant(0).
  if (root == -1)
    ShowWholeTree(LibraryTree);
  else
    ShowFocusedTree(LibraryTree, Variant(root));
  // Binding comes last, so on the first choice the controls meet the new table with its root
  // already set. On later choices they are already bound while the table switches.
  ShowChosenTable(true);
}

// Makes the current node the table's stored focus: with tid 57, trootvalue becomes 57, and
// TableAlisTreeCloseUp reads it back at the next choice. The write goes to the current row of the
// alias list, so that row must belong to the table shown.
void TMetaDataForm::N14Click(TObject*) {
  if (!ShowsTableOrSaySo()) return;
  TADOTable* alias = LibDataModule->memAliasTable;
  const int key = LibDataModule->MemTable->FieldByName("tid")->AsInteger();
  alias->Edit();
  alias->FieldByName("trootvalue")->SetAsInteger(key);
  alias->Post();
  ShowFocusedTree(LibraryTree, Variant(key));
  LibraryTree->Repaint();
}

// Widens the display only. trootvalue is not written here, so choosing the table again returns to
// the stored focus.
void TMetaDataForm::N15Click(TObject*) {
  ShowWholeTree(LibraryTree);
  LibraryTree->Repaint();
}

void TMetaDataForm::showDesignGrapgh() {
  TADOTable* t = LibDataModule->MemTable;
  // Active is tested before IsEmpty, which needs an open table. The chart comes from the table's
  // current record, so the selection must have moved there first; when a test fails, the chart
  // keeps what it showed.
  if (showGrapgh->Checked() && t->Active() && !t->IsEmpty()) LoadChartFromRecord(t, kxFlowChart1);
}

void TMetaDataForm::LibraryTreeClick(TObject*) { showDesignGrapgh(); }

void TMetaDataForm::LibraryTreeMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button == mbRight) lefttreePopupMenu->PopupAtCursor();
}

void TMetaDataForm::MetedateText2TxtEditMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button == mbRight) EditTextPopMenu->PopupAtCursor();
}

void TMetaDataForm::ColorBox1CloseUp(TObject*) {
  // A colour picked while no table is shown is dropped without a message.
  if (ShowsTable()) SetChartColor(LibDataModule->MemTable, ColorBox1);
}

void TMetaDataForm::kxDBInspectorEdited(TObject*, TkxInspectorNode*, TkxInspectorRow*) {
  RefreshWhenOpen(LibDataModule->MemTable);
}

// Answers the same for whatever nodes are dragged, so the tree is told to copy on each drop, not
// to move.
void TMetaDataForm::LibraryTreeDragDropIsCopy(TTreeNode*, TTreeNode*, bool& IsCopy) { IsCopy = true; }

// ---------------------------------------------------------------------------
// nodes

void TMetaDataForm::MenuItem1Click(TObject*) {
  if (ShowsTableOrSaySo()) AddTreeNodeIn(LibraryTree, LibDataModule->MemTable);
}
// This command and the next three pass only the tree, which has no data source before a choice.
// Commands that pass MemTable need the guard, since that table may be open for another window.
void TMetaDataForm::MenuItem2Click(TObject*) { DeleteLeafNode(LibraryTree); }
void TMetaDataForm::MenuItem3Click(TObject*) { EditSelectedNode(LibraryTree); }
void TMetaDataForm::MenuItem4Click(TObject*) { LibraryTree->FullExpand(); }
void TMetaDataForm::MenuItem5Click(TObject*) { LibraryTree->FullCollapse(); }
void TMetaDataForm::MenuItem6Click(TObject*) {
  libsave();
  ResetTreeDisplay(LibraryTree);
}
void TMetaDataForm::N11Click(TObject*) { CopySelectedNode(LibraryTree); }
void TMetaDataForm::N12Click(TObject*) {
  if (ShowsTableOrSaySo()) PasteNodeIn(LibraryTree, LibDataModule->MemTable);
}
void TMetaDataForm::N2Click(TObject*) {
  if (ShowsTableOrSaySo()) ExportTree(LibraryTree, LibDataModule->memAliasTable);
}
void TMetaDataForm::kxBarButton6Click(TObject*) {
  // The move comes from a button and not from a click in the tree, so the chart is loaded here. A
  // false result leaves it as it is.
  if (SelectTreeNeighbour(LibraryTree, false)) showDesignGrapgh();
}
void TMetaDataForm::kxBarButton7Click(TObject*) {
  if (SelectTreeNeighbour(LibraryTree, true)) showDesignGrapgh();
}
void TMetaDataForm::kxBarButton8Click(TObject*) { BatchSave(LibDataModule->MemTable); }

// ---------------------------------------------------------------------------
// charts

void TMetaDataForm::ChartEditorClick(TObject*) { EditSelectedChartNode(MduleOrgChart); }
// The new state is derived from the chart's own, so the form keeps no flag that could fall out of
// step; N7Click does the same with the zoom.
void TMetaDataForm::N5Click(TObject*) { MduleOrgChart->SetRotated(!MduleOrgChart->Rotated()); }
void TMetaDataForm::N6Click(TObject*) { MduleOrgChart->ExpandAll(); }
void TMetaDataForm::N7Click(TObject*) { MduleOrgChart->SetZoom(!MduleOrgChart->Zoom()); }

void TMetaDataForm::ToolButton1Click(TObject*) {
  // The designer opens even with no table; its result is then dropped.
  if (!kxFcExecuteEditor(kxFlowChart1, kChartDesignerCaption)) return;
  // Reached only when the designer returned true, so a dismissed designer stores nothing.
  if (ShowsTable()) StoreChartInRecord(LibDataModule->MemTable, kxFlowChart1);
}

// Stores the chart as it stands, without opening the designer, and tells the author when there is
// no table to take it.
void TMetaDataForm::ToolButton5Click(TObject*) {
  if (ShowsTableOrSaySo()) StoreChartInRecord(LibDataModule->MemTable, kxFlowChart1);
}

// ---------------------------------------------------------------------------
// editors

void TMetaDataForm::MetedateText2TxtEditEnter(TObject* Sender) {
  auto* e = dynamic_cast<TCustomTxtEdit*>(Sender);
  if (!e) return;
  // The find and replace handlers below pass no editor, so the data module is told here which one
  // has the focus.
  LibDataModule->setDefaultEditor(e);
  if (FRememberedEditor != e) {
    // Moving from one editor to the other withdraws the request from the first before the second
    // is remembered. Entering the same editor again changes nothing.
    if (FRememberedEditor) FRememberedEditor->RemoveFreeNotification(this);
    FRememberedEditor = e;
    e->FreeNotification(this);
  }
}
void TMetaDataForm::Text1TxtEditReplaceText(TObject* Sender, const AnsiString& ASearch, const AnsiString& AReplace,
                                            int Line, int Column, TTxtReplaceAction& Action) {
  // Action is passed by reference, so the data module's answer reaches the editor that asked.
  LibDataModule->TxtEditReplaceText(Sender, ASearch, AReplace, Line, Column, Action);
}
void TMetaDataForm::Find1Click(TObject*) { LibDataModule->ShowSearchReplaceDialog(false); }
void TMetaDataForm::N1Click(TObject*) { LibDataModule->DoSearchReplaceText(false, true); }
void TMetaDataForm::FindNext1Click(TObject*) { LibDataModule->DoSearchReplaceText(false, false); }
void TMetaDataForm::Replace1Click(TObject*) { LibDataModule->ShowSearchReplaceDialog(true); }
void TMetaDataForm::Format1Click(TObject*) {
  // Typed text is committed before formatting changes it. The formatting goes to
  // MetedateText2TxtEdit, whichever editor has the focus.
  save();
  LibDataModule->format(MetedateText2TxtEdit);
}

// ---------------------------------------------------------------------------
// the frame's entry and registration

TMetaDataForm* NewNarrativeWindow(TMainForm* Frame) {
  auto* w = NewLibraryWindow<TMetaDataForm>(Frame);
  // OpenLibFile uses the component pointers without testing them, so they must be filled in by the
  // time NewLibraryWindow returns.
  w->OpenLibFile();
  return w;
}

void ProvideNarrativeWindow() {
  // The frame reaches this window only through the hook, which must be set before it is called.
  // The returned pointer can be dropped because FormClose has the window freed.
  FrameWindows().NewNarrativeWindow = [](TMainForm* Frame) { NewNarrativeWindow(Frame); };
}

void RegisterNarrativeWindow() {
  static bool done = false;
  if (done) return;
  // Set before the work, so a repeated call, even one made during registration, returns at once.
  done = true;
  RegisterClasses({TMetaDataForm::StaticClass()});
  RegisterHandlers<TMetaDataForm>([](THandlerBuilder<TMetaDataForm>& h) {
    using F = TMetaDataForm;
    // The strings must match the component names in the form description. A member that gets no
    // match keeps its nullptr, and methods such as ShowChosenTable and FormShow would then
    // dereference it.
    h.Field("leftPanel1", &F::leftPanel1);
    h.Field("leftPanel2", &F::leftPanel2);
    h.Field("kxDockPanel1", &F::kxDockPanel1);
    h.Field("kxDockPanel2", &F::kxDockPanel2);
    h.Field("kxDockPanel3", &F::kxDockPanel3);
    h.Field("LibraryTree", &F::LibraryTree);
    h.Field("TableAlisTree", &F::TableAlisTree);
    h.Field("Ttype", &F::Ttype);
    h.Field("linktable", &F::linktable);
    h.Field("linkpath", &F::linkpath);
    h.Field("MetedateText2TxtEdit", &F::MetedateText2TxtEdit);
    h.Field("MetedateText1TxtEdit", &F::MetedateText1TxtEdit);
    h.Field("kxFlowChart1", &F::kxFlowChart1);
    h.Field("MduleOrgChart", &F::MduleOrgChart);
    h.Field("kxDBInspector", &F::kxDBInspector);
    h.Field("DBEdit4", &F::DBEdit4);
    h.Field("DBEdit5", &F::DBEdit5);
    h.Field("ColorBox1", &F::ColorBox1);
    h.Field("showGrapgh", &F::showGrapgh);
    h.Field("Timer1", &F::Timer1);
    h.Field("ChartPopupMenu", &F::ChartPopupMenu);
    h.Field("kxBarManager1", &F::kxBarManager1);
    h.Field("lefttreePopupMenu", &F::lefttreePopupMenu);
    h.Field("EditTextPopMenu", &F::EditTextPopMenu);
    // A new handler needs an entry here besides its declaration, as the compiler cannot check
    // these names against the description. EditorNoRecord has none because ShowChosenTable
    // attaches it in code.
    h.Handler("FormShow", &F::FormShow);
    h.Handler("FormClose", &F::FormClose);
    h.Handler("Timer1Timer", &F::Timer1Timer);
    h.Handler("MenuItem1Click", &F::MenuItem1Click);
    h.Handler("MenuItem2Click", &F::MenuItem2Click);
    h.Handler("MenuItem3Click", &F::MenuItem3Click);
    h.Handler("MenuItem4Click", &F::MenuItem4Click);
    h.Handler("MenuItem5Click", &F::MenuItem5Click);
    h.Handler("MenuItem6Click", &F::MenuItem6Click);
    h.Handler("N11Click", &F::N11Click);
    h.Handler("N12Click", &F::N12Click);
    h.Handler("N14Click", &F::N14Click);
    h.Handler("N15Click", &F::N15Click);
    h.Handler("N2Click", &F::N2Click);
    h.Handler("Find1Click", &F::Find1Click);
    h.Handler("N1Click", &F::N1Click);
    h.Handler("FindNext1Click", &F::FindNext1Click);
    h.Handler("Replace1Click", &F::Replace1Click);
    h.Handler("Format1Click", &F::Format1Click);
    h.Handler("kxBarButton6Click", &F::kxBarButton6Click);
    h.Handler("kxBarButton7Click", &F::kxBarButton7Click);
    h.Handler("kxBarButton8Click", &F::kxBarButton8Click);
    h.Handler("ChartEditorClick", &F::ChartEditorClick);
    h.Handler("N5Click", &F::N5Click);
    h.Handler("N6Click", &F::N6Click);
    h.Handler("N7Click", &F::N7Click);
    h.Handler("ToolButton1Click", &F::ToolButton1Click);
    h.Handler("ToolButton5Click", &F::ToolButton5Click);
    h.Handler("LibraryTreeClick", &F::LibraryTreeClick);
    h.Handler("LibraryTreeMouseDown", &F::LibraryTreeMouseDown);
    h.Handler("MetedateText2TxtEditMouseDown", &F::MetedateText2TxtEditMouseDown);
    h.Handler("TableAlisTreeCloseUp", &F::TableAlisTreeCloseUp);
    h.Handler("ColorBox1CloseUp", &F::ColorBox1CloseUp);
    h.Handler("kxDBInspectorEdited", &F::kxDBInspectorEdited);
    h.Handler("MetedateText2TxtEditEnter", &F::MetedateText2TxtEditEnter);
    h.Handler("Text1TxtEditReplaceText", &F::Text1TxtEditReplaceText);
    h.Handler("LibraryTreeDragDropIsCopy", &F::LibraryTreeDragDropIsCopy);
  });
}
