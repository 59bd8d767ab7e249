/*
 * Shared working parts of the windows: they add, delete, walk and renumber tree nodes, move charts
 * between records and their blob field, switch shared tables, and keep the caret over a reload.
 * Trees may load children on demand, so the walking and deleting functions fetch a node's children
 * before they judge its place. Functions that point a shared table elsewhere first write and close
 * it through CloseSharedTable. TNewPlaceOrder and TRecordChartLink carry state between
 * notifications: the node expected to arrive, and the record whose chart is on show.
 */
#include "app/libwindow.h"

#include <memory>

#include "app/codedatamodule.h"
#include "app/libdatamodule.h"
#include "app/mainform.h"
#include "app/storywrite.h"
#include "inplace/kxpopupedit.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/sysutils.h"
#include "treechart/kxlookuptreeview.h"

// The two sets differ in one option: a whole tree navigates the dataset, a focused tree loads its
// records smartly, level by level, which FetchChildren checks for.
const TkxDBTreeViewOptions kWholeTreeOptions{trDBCanDelete, trDBConfirmDelete, trCanDBNavigate, trSmartRecordCopy};
const TkxDBTreeViewOptions kFocusedTreeOptions{trDBCanDelete, trDBConfirmDelete, trSmartRecordLoad, trSmartRecordCopy};

namespace libwindow_impl {
// 节点: the name of a node added from a menu.
const char* const kAddedNodeName = "\xBD\xDA\xB5\xE3";
}  // namespace libwindow_impl

void CopyFrameBarStyle(TMainForm* Frame, TkxBarManager* Manager) {
  if (Frame) Frame->CopyBarStyle(Manager);
}

void ShowWholeTree(TkxDBTreeView* Tree) {
  Tree->SetOptions(kWholeTreeOptions);
  // Without smart loading this reloads nothing: the value is what a node
  // added or copied to the top level takes as its parent, 0 as in every
  // shipped table (a node moved there becomes its own parent).
  Tree->SetRootValue(Variant(0));
}

// The options go first, because the root value is what smart loading starts from: the tree then
// shows the records below Root.
void ShowFocusedTree(TkxDBTreeView* Tree, const Variant& Root) {
  Tree->SetOptions(kFocusedTreeOptions);
  Tree->SetRootValue(Root);
}

// Reads a number out of a text field: " 12 " gives 12, while a missing field, null, blanks or
// "abc" give Fallback.
int FieldAsInt(TField* Field, int Fallback) {
  if (!Field || Field->IsNull()) return Fallback;
  const AnsiString s = Trim(Field->AsString());
  return s.empty() ? Fallback : StrToIntDef(s, Fallback);
}

// ---------------------------------------------------------------------------
// nodes

void FetchChildren(TkxDBTreeView* Tree, TTreeNode* Node) {
  auto* n = dynamic_cast<TkxDBTreeNode*>(Node);
  // ChildrenFetched keeps a node from being loaded twice; in a tree without smart loading nothing
  // is left to fetch.
  if (n && Tree->Options().Contains(trSmartRecordLoad) && !n->ChildrenFetched) Tree->LoadChildren(n, false);
}

void AddTreeNode(TkxDBTreeView* Tree, int View) {
  // With no node selected the parent is null and the new node goes to the top level.
  TTreeNode* added = Tree->Items()->AddChild(Tree->Selected(), libwindow_impl::kAddedNodeName);
  // Selecting comes before addNewRecordbyView, which fills the defaults of the selected node's
  // record.
  added->SetSelected(true);
  LibDataModule->addNewRecordbyView(Tree, View);
  added->Expand(false);
}

void AddTreeNodeIn(TkxDBTreeView* Tree, TADOTable* Table) {
  if (Table->Active()) AddTreeNode(Tree);
}

void EditSelectedNode(TkxDBTreeView* Tree) {
  if (TTreeNode* sel = Tree->Selected()) sel->EditText();
}

void EditSelectedChartNode(TkxDbOrgChart* Chart) {
  if (Chart->Selected()) Chart->BeginEdit();
}

void CopySelectedNode(TkxDBTreeView* Tree) {
  if (Tree->Selected()) LibDataModule->NodeCopy(Tree);
}

void PasteNodeIn(TkxDBTreeView* Tree, TADOTable* Table) {
  if (Table->Active()) LibDataModule->NodePost(Tree);
}

void ExportTree(TkxDBTreeView* Tree, TDataSet* Alias) {
  // The export hook may be unset, and then nothing happens. The alias row's tsortid, the table's
  // display name, becomes the name of the files.
  if (StoryWindowHooks().ExportToFile && Alias->Active())
    StoryWindowHooks().ExportToFile(Tree, Alias->FieldByName("tsortid")->AsString());
}

void RefreshWhenOpen(TADOTable* Table) {
  if (Table->Active()) Table->Refresh();
}

// Asks the watched component to announce its destruction, so a function can tell after a dialog
// whether the component still exists. The watch has no owner and can live on the stack.
TFreeWatch::TFreeWatch(TComponent* Watched) : TComponent(nullptr), FWatched(Watched) {
  if (FWatched) FWatched->FreeNotification(this);
}

TFreeWatch::~TFreeWatch() {
  // Withdraws the request, or the component would later notify a watch that is gone. FWatched is
  // already null if the component went first.
  if (FWatched) FWatched->RemoveFreeNotification(this);
}

void TFreeWatch::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FWatched) FWatched = nullptr;
}

// View is a function, not a number, so a tree that switches views is asked for its view at the
// moment a node arrives.
TNewPlaceOrder::TNewPlaceOrder(TComponent* AOwner, std::function<int(TkxDBTreeView*)> View)
    : TComponent(AOwner), FView(std::move(View)) {}

void TNewPlaceOrder::Watch(TkxDBTreeView* Tree) {
  if (!Tree) return;
  Tree->OnDBAction = TkxDBTreeViewActionEvent(this, &TNewPlaceOrder::DBAction);
  Tree->OnAddNewItem = TAddNewDBTreeNodeEvent(this, &TNewPlaceOrder::NodeAdded);
}

void TNewPlaceOrder::DBAction(TObject* Sender, TTreeNode* DBNode1, TTreeNode* DBNode2, TkxDBTreeViewAction Action,
                              bool&) {
  // Each action drops the expected node, so one that never arrived cannot be mistaken for a later
  // one.
  FArriving = nullptr;
  auto* tree = dynamic_cast<TkxDBTreeView*>(Sender);
  auto* node = dynamic_cast<TkxDBTreeNode*>(DBNode1);
  if (!tree || !node) return;
  // A node from another tree gets its order label only in NodeAdded, when its copy is in place;
  // here it is just remembered.
  if (Action == trDBMove && DBNode2 && node->TreeView() != tree) {
    // the copy of Node is added as DBNode2, and written before it is announced
    FArriving = DBNode2;
  } else if (Action == trDBChangeParent && node->TreeView() == tree) {
    // Node stands under its new parent already; the tree writes the parent
    // next, on the record it finds current
    TDataSet* ds = tree->DataSource() ? tree->DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active()) return;
    TField* key = ds->FindField(tree->KeyField());
    // The dataset may stand on a record other than the moved node's. If it stands on key 5 and
    // node 9 is moved, 9 is located and relabelled, then 5 is made current again for the tree's
    // own write.
    const Variant current = key ? key->Value() : Variant::Null();
    // the controls on the dataset see no record but the one they stood on
    ds->DisableControls();
    try {
      if (ds->Locate(tree->KeyField(), node->RecordKey(), {})) {
        LibDataModule->TakeNextFreeOrder(tree, node, FView(tree));
        if (!current.IsNull()) ds->Locate(tree->KeyField(), current, {});
      }
    } catch (...) {
      ds->EnableControls();
      throw;
    }
    ds->EnableControls();
  }
}

void TNewPlaceOrder::NodeAdded(TObject*, TkxDBTreeNode*& Node) {
  // Nodes that were not announced by a move, such as those added from a menu, keep the label they
  // have.
  if (!Node || Node != FArriving) return;
  FArriving = nullptr;
  auto* tree = dynamic_cast<TkxDBTreeView*>(Node->TreeView());
  if (!tree) return;
  LibDataModule->TakeNextFreeOrder(tree, Node, FView(tree));
  // The display text can contain the order label, so it is built again after the label has
  // changed.
  Node->SetText(tree->NodeDisplayText());
}

namespace {
// Fetches first, since a node not yet opened in a smart-loading tree has no child nodes to count.
bool HasLoadedChildren(TkxDBTreeView* Tree, TTreeNode* Node) {
  FetchChildren(Tree, Node);
  return Node->HasChildren() && Node->Count() > 0;
}
}  // namespace

void DeleteLeafNode(TkxDBTreeView* Tree) {
  auto* sel = dynamic_cast<TkxDBTreeNode*>(Tree->Selected());
  if (!sel || HasLoadedChildren(Tree, sel)) return;
  // The node is found again by its key after the question: while it was open
  // the tree may have been reloaded, or its window closed.
  const Variant key = sel->RecordKey();
  TFreeWatch tree(Tree);
  if (!Tree->ConfirmDelete(sel) || !tree.Alive()) return;
  TkxDBTreeNode* node = Tree->FindNodeByKey(key);
  // The leaf test is repeated because the node may have gained children while the question was
  // open.
  if (node && !HasLoadedChildren(Tree, node)) node->Delete();
}

// Steps back in reading order. With A holding A1 and A2, and A2 holding A2a, the node before A's
// next sibling B is A2a, and the one before A1 is its parent A.
TTreeNode* PreviousTreeNode(TkxDBTreeView* Tree) {
  TTreeNode* sel = Tree->Selected();
  if (!sel) return nullptr;
  TTreeNode* prev = sel->GetPrevSibling();
  if (!prev) return sel->Parent();
  // The last node of the previous sibling's subtree, read as far down as it goes.
  for (FetchChildren(Tree, prev); prev->GetLastChild(); FetchChildren(Tree, prev)) prev = prev->GetLastChild();
  return prev;
}

TTreeNode* NextTreeNode(TkxDBTreeView* Tree) {
  TTreeNode* sel = Tree->Selected();
  if (!sel) return nullptr;
  FetchChildren(Tree, sel);
  TTreeNode* next = sel->GetFirstChild();
  // Without a child, the search climbs from the node itself until some level has a next sibling:
  // from A2a through A2 and A to B. Past the last node it returns null.
  for (TTreeNode* n = sel; !next && n; n = n->Parent()) next = n->GetNextSibling();
  return next;
}

// ---------------------------------------------------------------------------
// charts

bool LoadChartFromRecord(TDataSet* DataSet, TkxCustomFlowChart* Chart) {
  try {
    TMemoryStream stream;
    if (auto* blob = dynamic_cast<TBlobField*>(DataSet->FieldByName("ttext7"))) blob->SaveToStream(&stream);
    // An empty field holds no chart: an empty one is shown.
    if (stream.Size() == 0) {
      Chart->Clear();
      return true;
    }
    // Writing the field into the stream left its position at the end, so it is rewound before the
    // chart reads it.
    stream.SetPosition(0);
    Chart->LoadFromStream(&stream);
    return true;
  } catch (const Exception&) {
    // A chart that cannot be read leaves what the load got to.
    return false;
  }
}

void TRecordChartLink::Resume() {
  // Suspensions nest: after two of them only the second Resume reloads, and a surplus Resume does
  // nothing.
  if (FSuspended > 0 && --FSuspended == 0) Reload();
}

void TRecordChartLink::Reload() {
  // Forgetting the shown table matters when Follow returns early, while suspended or inserting:
  // the next Follow then cannot take the old chart for current.
  FShownTable.clear();
  Follow(true);
}

void TRecordChartLink::Follow(bool Always) {
  if (!FChart || FSuspended > 0) return;
  TDataSet* ds = DataSet();
  // A record being inserted has no key yet: its chart is shown once posted.
  if (ds && ds->State() == dsInsert) return;
  if (!ds || !ds->Active() || ds->IsEmpty()) {
    // No record: nothing of another record's chart may stay on show.
    FChart->Clear();
    FShownTable.clear();
    FShownKey = Null();
    return;
  }
  // Key values can repeat between tables, and one dataset component can be pointed at several, so
  // the table name is part of what identifies the shown record.
  AnsiString table = ds->Name();
  if (auto* t = dynamic_cast<TADOTable*>(ds)) table += ":" + t->TableName();
  Variant key;
  try {
    key = ds->FieldByName("tid")->Value();
  } catch (const Exception&) {
  }
  // Skips the load when the same record is announced again. A null key, also left by a missing tid
  // field, never counts as the same record.
  if (!Always && table == FShownTable && !key.IsNull() && !FShownKey.IsNull() && key == FShownKey) return;
  // Noted before loading, so a chart that cannot be read is not tried again at each notification
  // for the same record.
  FShownTable = table;
  FShownKey = key;
  if (!LoadChartFromRecord(ds, FChart)) FChart->Clear();
}

void StoreChartInRecord(TDataSet* DataSet, TkxCustomFlowChart* Chart) {
  if (DataSet->IsEmpty()) return;
  TMemoryStream stream;
  // The chart is written to memory before the record enters edit mode, so a failure here leaves
  // the record untouched.
  Chart->SaveToStream(&stream);
  stream.SetPosition(0);
  DataSet->Edit();
  auto* blob = dynamic_cast<TBlobField*>(DataSet->FieldByName("ttext7"));
  if (!blob) {
    DataSet->Cancel();
    throw EDatabaseError("Field 'ttext7' holds no chart");
  }
  blob->LoadFromStream(&stream);
  DataSet->Post();
}

// ---------------------------------------------------------------------------
// tables

bool PickedAliasRow(TObject* Picker, TDataSet* Alias) {
  auto* p = dynamic_cast<TCustomkxLookupTreeView*>(Picker);
  if (!Alias->Active() || Alias->IsEmpty()) return false;
  // Moves Alias to the picked row as a side effect, and the callers then read that row. A picker
  // of another kind, or one without a key, leaves the current row to be judged.
  if (p && !p->KeyValue().IsNull() && !Alias->Locate("tid", p->KeyValue(), {})) return false;
  return !Alias->FieldByName("tname")->AsString().empty();
}

void CloseSharedTable(TADOTable* Table) {
  if (!Table->Active()) return;
  // The order matters: an open edit is posted into the batch, the batch is written to the file,
  // and only then is the table closed. Closing earlier would lose the pending changes.
  if (Table->State() == dsEdit || Table->State() == dsInsert) Table->Post();
  Table->UpdateBatch(arAll);
  Table->Close();
}

void SwitchTableTo(TADOTable* Table, TDataSet* Alias) {
  const AnsiString name = Alias->FieldByName("tname")->AsString();
  // The name is checked before the old table is closed, so an alias row without one leaves that
  // table open.
  if (name.empty()) return;
  CloseSharedTable(Table);
  Table->SetTableName(name);
  Table->SetActive(true);
}

void BatchSave(TADOTable* Table) {
  // Null is accepted so that callers can pass the result of a failed cast.
  if (Table && Table->Active()) Table->UpdateBatch(arAll);
}

void OpenLinkedTable(TDataSet* DataSet, TADOTable* NarrativeTable) {
  if (!DataSet->Active() || DataSet->IsEmpty()) return;
  // tlinktable holds the key of an alias row, not a table name, so it is resolved first; a key
  // that leads nowhere leaves NarrativeTable as it was.
  const AnsiString name = LibDataModule->GetTableNameByID(DataSet->FieldByName("tlinktable")->AsString());
  if (name.empty()) return;
  CloseSharedTable(NarrativeTable);
  NarrativeTable->SetTableName(name);
  NarrativeTable->SetActive(true);
}

void ShowLinkedSubtree(TDataSet* DataSet, TADOTable* NarrativeTable, TkxDBTreeView* Tree, bool CloseWhenUnlinked,
                       bool CloseWhenUnknown) {
  const AnsiString table = Trim(DataSet->FieldByName("tlinktable")->AsString());
  const AnsiString path = Trim(DataSet->FieldByName("tlinkpath")->AsString());
  // A link needs both its table and its path. The two flags let the caller choose, for a missing
  // link and for an unknown table, between closing the narrative table and leaving the last one on
  // show.
  if (table.empty() || path.empty()) {
    if (CloseWhenUnlinked) CloseSharedTable(NarrativeTable);
    return;
  }
  const AnsiString name = LibDataModule->GetTableNameByID(table);
  if (name.empty()) {
    if (CloseWhenUnknown) CloseSharedTable(NarrativeTable);
    return;
  }
  CloseSharedTable(NarrativeTable);
  NarrativeTable->SetTableName(name);
  NarrativeTable->Open();
  // The path is the root value of the shown part: "37" shows the nodes below 37, and a path that
  // is no number falls back to 0, the top level.
  ShowFocusedTree(Tree, Variant(StrToIntDef(path, 0)));
  Tree->FullExpand();
}

// ---------------------------------------------------------------------------
// editors

void DropClipboardKeys(TCustomTxtEdit* Editor) {
  TTxtEditKeyStrokes* keys = Editor->Keystrokes();
  const struct {
    Word Key;
    TShiftState Shift;
  } dropped[] = {{VK_INSERT, TShiftState{ssCtrl}}, {VK_DELETE, TShiftState{ssShift}}, {VK_INSERT, TShiftState{ssShift}}};
  for (const auto& k : dropped)
    if (const int i = keys->FindKey(k.Key, k.Shift); i >= 0) keys->Delete(i);
}

void SetChartColor(TDataSet* DataSet, TCustomColorBox* Box) {
  // The box closed up inside an inspector's pop-up: the pick ends the pop-up,
  // which closes once this notification is done.
  if (auto* popup = dynamic_cast<TkxPopupEditForm*>(Box->Parent())) popup->SetModalResult(mrOk);
  if (!DataSet->Active() || DataSet->IsEmpty()) return;
  DataSet->Edit();
  DataSet->FieldByName("tchartcolor")->SetAsInteger(static_cast<Integer>(Box->Selected()));
  DataSet->Post();
}

// Shows the order label of the first view followed by the name.
void ResetTreeDisplay(TkxDBTreeView* Tree) {
  Tree->SetDisplayField("tsortid;tname");
  Tree->Repaint();
}

// Returns false at either end of the tree or with nothing selected, and the selection then stays.
bool SelectTreeNeighbour(TkxDBTreeView* Tree, bool Next) {
  TTreeNode* n = Next ? NextTreeNode(Tree) : PreviousTreeNode(Tree);
  if (!n) return false;
  n->SetSelected(true);
  return true;
}

void KeepingCaret(TComponent* Owner, TCustomTxtEdit* Editor, const std::function<void()>& Reload) {
  std::unique_ptr<TCodeDataModule> keeper;
  if (Editor) {
    keeper = std::make_unique<TCodeDataModule>(Owner);
    // The place is remembered before Reload runs and restored after it, since reloading the record
    // can reset the editor. Without an editor Reload simply runs.
    keeper->Remember(Editor);
  }
  Reload();
  if (keeper) keeper->Restore();
}

void BatchSaveKeepingCaret(TComponent* Owner, TCustomTxtEdit* Editor, std::initializer_list<TADOTable*> Tables) {
  KeepingCaret(Owner, Editor, [&] {
    // The tables are written in the order given; null or closed ones are skipped.
    for (TADOTable* t : Tables) BatchSave(t);
  });
}
