// The data-aware tree: binding, the node index, loading (full and smart),
// and the tree and the dataset following each other.
#include "treechart/kxdbtreeview.h"

#include <algorithm>

#include "platform/classes/typinfo.h"
#include "treechart/kxdbtreeview_internal.h"

namespace kxdbtree {

bool gParentEditBusy = false;

bool IsNullKey(const Variant& V) { return V.IsNull() || V.IsEmpty(); }
bool SameKey(const Variant& A, const Variant& B) { return VarCompareTotal(A, B) == 0; }

ControlsOff::ControlsOff(TDataSet* DataSet) : FDataSet(DataSet), FDid(DataSet && !DataSet->ControlsDisabled()) {
  if (FDid) FDataSet->DisableControls();
}
ControlsOff::~ControlsOff() {
  try {
    Restore();
  } catch (...) {
  }
}
void ControlsOff::Restore() {
  if (!FDid) return;
  FDid = false;
  FDataSet->EnableControls();
}

RecordKeeper::RecordKeeper(TDataSet* DataSet) : FDataSet(DataSet), FBookmark(DataSet ? DataSet->GetBookmark() : nullptr) {}
RecordKeeper::~RecordKeeper() {
  try {
    Restore();
  } catch (...) {
  }
}
void RecordKeeper::Restore() {
  if (!FBookmark) return;
  TBookmark b = FBookmark;
  FBookmark = nullptr;
  try {
    if (FDataSet->BookmarkValid(b)) FDataSet->GotoBookmark(b);
  } catch (...) {
    FDataSet->FreeBookmark(b);
    throw;
  }
  FDataSet->FreeBookmark(b);
}

}  // namespace kxdbtree

using namespace kxdbtree;

bool kxDBTreeParentEditBusy() { return gParentEditBusy; }

// ---------------------------------------------------------------------------
// TkxDBTreeNodes

TkxDBTreeNodes::Probe::Probe(const Variant& K) : Key(K), IsInt(K.Type() == varInteger) {
  if (IsInt) Int = K.AsInteger();
}

int TkxDBTreeNodes::Compare(const TkxDBTreeNode* N, const Probe& K) {
  if (N->FKeyIsInt && K.IsInt) return N->FKeyInt < K.Int ? -1 : N->FKeyInt > K.Int ? 1 : 0;
  return VarCompareTotal(N->RecordKey(), K.Key);
}

bool TkxDBTreeNodes::FindIndex(const Variant& Key, int& Index) const {
  Index = -1;
  if (FList.empty() || IsNullKey(Key)) return false;
  const Probe key(Key);
  // A load meets its keys mostly in ascending order: a key above the last
  // node's is new without a search.
  if (Compare(FList.back(), key) < 0) {
    Index = static_cast<int>(FList.size());
    return false;
  }
  // The first node with the key, as the search below would find it: the one
  // found last, or (a load going on to the next parent) the one after it.
  const std::size_t last = FLastFound;
  if (last < FList.size()) {
    const int here = Compare(FList[last], key);
    if (here == 0 && (last == 0 || Compare(FList[last - 1], key) < 0)) {
      Index = static_cast<int>(last);
      return true;
    }
    if (here < 0 && last + 1 < FList.size() && Compare(FList[last + 1], key) == 0) {
      FLastFound = last + 1;
      Index = static_cast<int>(last + 1);
      return true;
    }
  }
  if (Compare(FList.front(), key) > 0) return false;
  auto it = std::lower_bound(FList.begin(), FList.end(), key,
                             [](const TkxDBTreeNode* N, const Probe& K) { return Compare(N, K) < 0; });
  Index = static_cast<int>(it - FList.begin());
  const bool found = it != FList.end() && Compare(*it, key) == 0;
  if (found) FLastFound = std::size_t(Index);
  return found;
}

TkxDBTreeNode* TkxDBTreeNodes::FindNodeByKey(const Variant& Key) const {
  int i;
  return FindIndex(Key, i) ? FList[std::size_t(i)] : nullptr;
}

Variant TkxDBTreeNodes::GreatestKey() const { return FList.empty() ? Null() : FList.back()->RecordKey(); }

void TkxDBTreeNodes::Add(TkxDBTreeNode* Node) {
  const Probe key(Node->RecordKey());
  // Keys mostly arrive in ascending order: try the end first.
  if (FList.empty() || Compare(FList.back(), key) <= 0) {
    FList.push_back(Node);
    return;
  }
  auto it = std::upper_bound(FList.begin(), FList.end(), key,
                             [](const Probe& K, const TkxDBTreeNode* N) { return Compare(N, K) > 0; });
  FList.insert(it, Node);
}

void TkxDBTreeNodes::Remove(TkxDBTreeNode* Node) {
  const Probe key(Node->RecordKey());
  auto it = std::lower_bound(FList.begin(), FList.end(), key,
                             [](const TkxDBTreeNode* N, const Probe& K) { return Compare(N, K) < 0; });
  for (; it != FList.end() && Compare(*it, key) == 0; ++it)
    if (*it == Node) {
      FList.erase(it);
      return;
    }
  auto any = std::find(FList.begin(), FList.end(), Node);
  if (any != FList.end()) FList.erase(any);
}

void TkxDBTreeNodes::ReleaseAll() {
  for (TkxDBTreeNode* n : FList) n->FIndex = nullptr;
  FList.clear();
}

// ---------------------------------------------------------------------------
// TkxDBTreeNode

TkxDBTreeNode::~TkxDBTreeNode() {
  if (FIndex) FIndex->Tree()->NodeDestroying(this);
}

void TkxDBTreeNode::SetRecordKey(const Variant& Value) {
  if (FIndex) FIndex->Remove(this);
  AssignRecordKey(Value);
  if (FIndex) FIndex->Add(this);
}

void TkxDBTreeNode::AssignRecordKey(Variant Value) {
  FRecordKey = std::move(Value);
  FKeyIsInt = FRecordKey.Type() == varInteger;
  FKeyInt = FKeyIsInt ? FRecordKey.AsInteger() : 0;
}

// ---------------------------------------------------------------------------
// TDataLinkTreeView

void TDataLinkTreeView::ActiveChanged() { FTree->DataLinkActiveChanged(); }
void TDataLinkTreeView::DataSetChanged() { FTree->DataLinkDataSetChanged(); }
void TDataLinkTreeView::DataSetScrolled(int) { FTree->SyncToCursor(); }

void TDataLinkTreeView::RecordChanged(TField* Field) {
  TDataSet* ds = DataSet();
  if (!ds) return;
  if (ds->State() == dsEdit) FTree->FieldEdited(Field);
  else if (ds->State() == dsInsert) FTree->RecordInserting();
}

void TDataLinkTreeView::DataEvent(TDataEvent Event, NativeInt Info) {
  // Closed while its controls are disabled: the fields may be gone until the
  // change that EnableControls sends, so the tree lets go of them now.
  if (Event == deDisabledStateChange && Info == 0) FTree->ClearFields();
  TDataLink::DataEvent(Event, Info);
}

// ---------------------------------------------------------------------------
// TkxDBTreeView: creation and settings

TkxDBTreeView::TkxDBTreeView(TComponent* AOwner) : TCustomkxTreeView(AOwner) {
  FDataLink = std::make_unique<TDataLinkTreeView>(this);
  FIndex = std::make_unique<TkxDBTreeNodes>(this);
  FRootValue = Null();
  SetOptions(FOptions);
}

TkxDBTreeView::~TkxDBTreeView() {
  UnhookLabelEditor();
  FIndex->Destroying = true;
  if (HandleAllocated()) {
    TkxFlagGuard sync(FSyncLock, true);
    FIndex->ReleaseAll();
    Items()->Clear();
  }
  FDataLink->SetDataSource(nullptr);
}

void TkxDBTreeView::SetDataSource(TDataSource* Value) {
  if (Value == DataSource()) return;
  if (TDataSource* old = DataSource()) old->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
}

void TkxDBTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomkxTreeView::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == DataSource()) SetDataSource(nullptr);
}

void TkxDBTreeView::SetKeyField(const AnsiString& Value) {
  if (Value == FKeyFieldName) return;
  FKeyFieldName = Value;
  RebindAndReload();
}
void TkxDBTreeView::SetParentField(const AnsiString& Value) {
  if (Value == FParentFieldName) return;
  FParentFieldName = Value;
  RebindAndReload();
}
void TkxDBTreeView::SetListField(const AnsiString& Value) {
  if (Value == FListFieldName) return;
  FListFieldName = Value;
  RebindAndReload();
}
void TkxDBTreeView::SetDisplayField(const AnsiString& Value) {
  if (Value == FDisplayFieldName) return;
  FDisplayFieldName = Value;
  RebindAndReload();
}
void TkxDBTreeView::SetImageIndexField(const AnsiString& Value) {
  if (Value == FImageIndexFieldName) return;
  FImageIndexFieldName = Value;
  RebindAndReload();
}
void TkxDBTreeView::SetStateIndexField(const AnsiString& Value) {
  if (Value == FStateIndexFieldName) return;
  FStateIndexFieldName = Value;
  RebindAndReload();
}

void TkxDBTreeView::SetRootValue(const Variant& Value) {
  FRootValue = Value;
  FLoaded.Clear();  // the next load places the top level anew
  if (!SmartLoad()) return;
  {
    TkxFlagGuard sync(FSyncLock, true);
    RemoveAllNodes();
  }
  RebindAndReload();
}

void TkxDBTreeView::SetSeparatedSt(const AnsiString& Value) {
  if (Value == FSeparatedSt) return;
  FSeparatedSt = Value;
  if (!FDisplayFields.empty()) RebindAndReload();
}

void TkxDBTreeView::SetOptions(TkxDBTreeViewOptions Value) {
  FOptions = Value;
  SetCanDeleteByKey(Value.Contains(trDBCanDelete));
  SetConfirmDeleteByKey(Value.Contains(trDBConfirmDelete));
  if (HandleAllocated()) LoadTree();
}

// ---------------------------------------------------------------------------
// binding

namespace {
bool IsIndexFieldType(TFieldType T) {
  return T == ftSmallint || T == ftInteger || T == ftWord || T == ftFloat || T == ftCurrency || T == ftAutoInc;
}
}  // namespace

void TkxDBTreeView::ClearFields() {
  FImageIndexField = FKeyField = FListField = FParentField = FStateIndexField = nullptr;
  FDisplayFields.clear();
  FListShownAt = -1;
  FLoadParents.reset();
}

void TkxDBTreeView::BindFields() {
  ClearFields();
  if (!FDataLink->Active()) return;
  TDataSet* ds = FDataLink->DataSet();
  auto bind = [ds](const AnsiString& Name) -> TField* { return Name.empty() ? nullptr : ds->FieldByName(Name); };
  FKeyField = bind(FKeyFieldName);
  FParentField = bind(FParentFieldName);
  FListField = bind(FListFieldName);
  FImageIndexField = bind(FImageIndexFieldName);
  if (FImageIndexField && !IsIndexFieldType(FImageIndexField->DataType())) FImageIndexField = nullptr;
  FStateIndexField = bind(FStateIndexFieldName);
  if (FStateIndexField && !IsIndexFieldType(FStateIndexField->DataType())) FStateIndexField = nullptr;
  if (!FDisplayFieldName.empty()) ds->GetFieldList(FDisplayFields, FDisplayFieldName);
  // A string field gives the same text for display and for editing (unless a
  // handler supplies them): shown, it is read once for both.
  if (dynamic_cast<TStringField*>(FListField)) {
    auto shown = std::find(FDisplayFields.begin(), FDisplayFields.end(), FListField);
    if (shown != FDisplayFields.end()) FListShownAt = int(shown - FDisplayFields.begin());
  }
}

void TkxDBTreeView::RebindAndReload() {
  BindFields();
  if (FKeyField && !IsNullKey(FRootValue)) {
    switch (FKeyField->DataType()) {
      case ftSmallint: FRootValue = VarAsType(FRootValue, varSmallint); break;
      case ftInteger:
      case ftWord:
      case ftAutoInc: FRootValue = VarAsType(FRootValue, varInteger); break;
      case ftFloat:
      case ftCurrency: FRootValue = VarAsType(FRootValue, varDouble); break;
      default: FRootValue = VarToStr(FRootValue); break;
    }
  }
  if (HandleAllocated()) LoadTree();
}

bool TkxDBTreeView::LocateInDataSet(TDataSet* DataSet, const AnsiString& KeyFields, const Variant& KeyValue,
                                    TLocateOptions Options) {
  return DataSet && DataSet->Locate(KeyFields, KeyValue, Options);
}

// ---------------------------------------------------------------------------
// records and keys

Variant TkxDBTreeView::CurrentKey() const { return FKeyField ? FKeyField->Value() : Null(); }

bool TkxDBTreeView::IsCurrentRecord(const TkxDBTreeNode* Node) const {
  return FKeyField && !IsNullKey(Node->RecordKey()) && SameKey(FKeyField->Value(), Node->RecordKey());
}

bool TkxDBTreeView::LocateKey(const Variant& Key) {
  return !IsNullKey(Key) && LocateInDataSet(FDataLink->DataSet(), FKeyFieldName, Key);
}

bool TkxDBTreeView::GotoNodeRecord(TkxDBTreeNode* Node) {
  TDataSet* ds = FDataLink->DataSet();
  if (!ds || !FKeyField) return false;
  if (!Node->FBookmark.empty()) {
    try {
      ds->SetBookmark(Node->FBookmark);
      if (IsCurrentRecord(Node)) return true;
    } catch (const EDatabaseError&) {
      // the record is gone: look for the key
    }
  }
  return LocateKey(Node->RecordKey());
}

TkxDBTreeNode* TkxDBTreeView::CurrentRecordNode() const {
  if (!FKeyField) return nullptr;
  Variant k = FKeyField->Value();
  return IsNullKey(k) ? nullptr : FIndex->FindNodeByKey(k);
}

AnsiString TkxDBTreeView::NodeDisplayText() { return NodeDisplayText(nullptr); }

AnsiString TkxDBTreeView::NodeDisplayText(AnsiString* ListText) {
  AnsiString text;
  bool listRead = false;
  if (FDisplayFields.empty()) {
    if (FListField) text = FListField->Text();
    listRead = true;
    if (ListText) *ListText = text;
  } else if (FDisplayFields.size() == 1) {
    text = FDisplayFields[0]->DisplayText();
  } else {
    // Each part is read once, and the text made at its full length.
    FTextParts.resize(FDisplayFields.size());
    std::size_t length = FSeparatedSt.size() * (FDisplayFields.size() - 1);
    for (std::size_t i = 0; i < FDisplayFields.size(); ++i) {
      FTextParts[i] = FDisplayFields[i]->DisplayText();
      length += FTextParts[i].size();
    }
    text.reserve(length);
    for (std::size_t i = 0; i < FDisplayFields.size(); ++i) {
      if (i) text += FSeparatedSt;
      text += FTextParts[i];
    }
  }
  if (ListText && !listRead) {
    // The list field shown among the display fields is not read again.
    if (FListShownAt < 0 || FListField->OnGetText) *ListText = FListField ? FListField->Text() : AnsiString();
    else if (FDisplayFields.size() == 1) *ListText = text;
    else *ListText = std::move(FTextParts[std::size_t(FListShownAt)]);
  }
  if (OnSetDisplayItemText) OnSetDisplayItemText(this, text);
  return text;
}

Variant TkxDBTreeView::NewKeyValue() {
  Variant v = FIndex->GreatestKey();
  if (OnCreateNewKeyValue) {
    OnCreateNewKeyValue(nullptr, v);
  } else if (v.IsNull()) {
    v = 0;
  } else {
    try {
      v = v + Variant(1);
    } catch (const Exception&) {
      // a key that cannot be counted on stays as it is
    }
  }
  return v;
}

bool TkxDBTreeView::HasChildRecord(const Variant& Key) {
  TDataSet* ds = FDataLink->DataSet();
  if (!ds || !FParentField || IsNullKey(Key)) return false;
  if (FParentScopes > 0) {
    if (!FLoadParents) {
      // One pass gathers every parent value for the rest of this load.
      FLoadParents = std::make_unique<std::set<Variant, VariantLess>>();
      ControlsOff off(ds);
      RecordKeeper keep(ds);
      for (ds->First(); !ds->Eof(); ds->Next()) {
        const Variant parent = FParentField->Value();
        if (!FKeyField || !SameKey(parent, FKeyField->Value())) FLoadParents->insert(parent);
      }
      keep.Restore();
      off.Restore();
    }
    return FLoadParents->count(Key) != 0;
  }
  ControlsOff off(ds);
  RecordKeeper keep(ds);
  bool found = LocateChildRecord(Key);
  keep.Restore();
  off.Restore();
  return found;
}

// Moves to the first record whose parent is Key, other than Key's own record:
// a record that is its own parent is a root record, not its own child.
bool TkxDBTreeView::LocateChildRecord(const Variant& Key) {
  TDataSet* ds = FDataLink->DataSet();
  if (!LocateInDataSet(ds, FParentFieldName, Key)) return false;
  if (!FKeyField || !SameKey(FKeyField->Value(), Key)) return true;
  for (ds->Next(); !ds->Eof(); ds->Next())
    if (SameKey(FParentField->Value(), Key)) return true;
  return false;
}

TkxDBTreeView::ParentScope::ParentScope(TkxDBTreeView* Tree) : FTree(Tree) { ++FTree->FParentScopes; }
TkxDBTreeView::ParentScope::~ParentScope() {
  if (--FTree->FParentScopes == 0) FTree->FLoadParents.reset();
}

// ---------------------------------------------------------------------------
// nodes from records

TTreeNode* TkxDBTreeView::CreateNode() {
  if (!FKeyField || !FParentField)
    throw EInvalidOperation("Cannot add a node: the tree's key or parent field is not bound");
  auto* n = new TkxDBTreeNode(Items());
  n->FIndex = FIndex.get();
  if (FSyncLock) {
    n->AssignRecordKey(FNewNode.Set ? std::move(*FNewNode.Key) : FKeyField->Value());
    n->FHasRecord = true;
  } else {
    n->AssignRecordKey(NewKeyValue());
    n->PendingInsert = true;
  }
  FIndex->Add(n);
  if (SelectedIndex() != -1) n->SetSelectedIndex(SelectedIndex());
  if (FNewNode.Set) {
    if (FImageIndexField) n->SetImageIndex(FNewNode.Image);
    if (FStateIndexField) n->SetStateIndex(FNewNode.State);
  }
  return n;
}

int TkxDBTreeView::RecordImageIndex() const {
  return !FImageIndexField || FImageIndexField->IsNull() ? 0 : FImageIndexField->AsInteger();
}
int TkxDBTreeView::RecordStateIndex() const {
  return !FStateIndexField || FStateIndexField->IsNull() ? -1 : FStateIndexField->AsInteger();
}

// Each field of the record is read once: the node goes in with its key,
// text, image and state as read here.
TkxDBTreeNode* TkxDBTreeView::RefreshFromRecord() {
  TDataSet* ds = FDataLink->DataSet();
  if (!ds || !FKeyField || !FParentField) return nullptr;
  Variant key = FKeyField->Value();
  if (IsNullKey(key)) return nullptr;
  TkxFlagGuard sync(FSyncLock, true);
  AnsiString listText;
  AnsiString text = NodeDisplayText(&listText);
  Variant parentKey = FParentField->Value();
  const int image = RecordImageIndex();
  const int state = RecordStateIndex();
  TkxDBTreeNode* n = FIndex->FindNodeByKey(key);
  TkxDBTreeNode* p = FIndex->FindNodeByKey(parentKey);
  if (n) {
    // A node at root level stays there; the orphan pass of a load moves it.
    TTreeNode* current = n->Parent();
    if (current && current != p && n != p) {
      if (p) {
        n->MoveTo(p, naAddChild);
        p->SetHasChildren(true);
      } else {
        n->MoveTo(nullptr, naAdd);
      }
    }
    if (n->Text() != text) n->SetText(text);
  } else {
    // The item goes in with its key, image and state at once, not set after it.
    FNewNode.Key = &key;
    FNewNode.Image = image;
    FNewNode.State = state;
    TkxFlagGuard newNode(FNewNode.Set, true);
    n = static_cast<TkxDBTreeNode*>(p ? Items()->AddChild(p, std::move(text)) : Items()->Add(nullptr, std::move(text)));
  }
  n->ParentKey = std::move(parentKey);
  n->FBookmark = ds->Bookmark();
  n->FHasRecord = true;
  if (SmartLoad()) {
    if (!FOptions.Contains(trCheckHasChildren) || HasChildRecord(n->RecordKey())) n->SetHasChildren(true);
  }
  n->ListFieldText = std::move(listText);
  if (FImageIndexField && n->ImageIndex() != image) n->SetImageIndex(image);
  if (FStateIndexField && n->StateIndex() != state) n->SetStateIndex(state);
  n->Visited = true;
  if (OnRefreshNode) OnRefreshNode(this, n);
  const int count = FIndex->Count();
  FDataLink->SetBufferCount(count < 100 && count > FDataLink->BufferCount() ? count : 100);
  return n;
}

void TkxDBTreeView::RemoveAllNodes() {
  if (!HandleAllocated()) return;
  TkxFlagGuard sync(FSyncLock, true);
  FLoaded.Clear();
  FIndex->ReleaseAll();
  Items()->Clear();
}

// ---------------------------------------------------------------------------
// loading

void TkxDBTreeView::LoadTree() {
  TkxFlagGuard sync(FSyncLock, true);
  TDataSet* ds = FDataLink->DataSet();
  FLoaded.Clear();
  if (!FKeyField || !FListField || !FParentField || !ds || !ds->Active()) {
    RemoveAllNodes();
  } else {
    Items()->BeginUpdate();
    const TSortType sort = FSortType;
    struct Finish {
      TkxDBTreeView* Tree;
      TSortType Sort;
      ~Finish() {
        Tree->Items()->EndUpdate();
        Tree->FSortType = stNone;
        try {
          Tree->SetSortType(Sort);
        } catch (...) {
        }
      }
    } finish{this, sort};
    FSortType = stNone;
    for (TkxDBTreeNode* n : FIndex->List()) n->Visited = false;
    ParentScope parents(this);
    ControlsOff off(ds);
    RecordKeeper keep(ds);
    if (SmartLoad()) {
      if (FIndex->Count() == 0) {
        ds->First();
      } else {
        // The nodes loaded so far, refreshed from their records; a node whose
        // record is gone stays unvisited and goes in the sweep.
        const std::vector<TkxDBTreeNode*> loaded = FIndex->List();
        for (TkxDBTreeNode* n : loaded) {
          n->ChildrenFetched = false;
          if (!IsCurrentRecord(n) && !GotoNodeRecord(n)) continue;
          RefreshFromRecord();
          ds->Next();
        }
      }
      // The top level: every record whose parent is the root value, wherever
      // it stands (tables come in key order, not grouped by parent). Without
      // a root value, the records that are their own parent (the mark of a
      // root record there) stand at the top level too.
      if (IsNullKey(FRootValue)) {
        for (ds->First(); !ds->Eof(); ds->Next()) {
          const Variant parent = FParentField->Value();
          if (IsNullKey(parent) || SameKey(parent, FKeyField->Value())) RefreshFromRecord();
        }
      } else if (LocateInDataSet(ds, FParentFieldName, FRootValue)) {
        for (; !ds->Eof(); ds->Next())
          if (SameKey(FParentField->Value(), FRootValue)) RefreshFromRecord();
      }
    } else {
      // Every record is read: the columns the nodes show are read for all
      // rows in one pass first, not record by record inside the walk.
      std::vector<TField*> shown{FKeyField, FParentField, FListField, FImageIndexField, FStateIndexField};
      shown.insert(shown.end(), FDisplayFields.begin(), FDisplayFields.end());
      ds->PrefetchFields(shown);
      for (ds->First(); !ds->Eof(); ds->Next()) RefreshFromRecord();
    }
    keep.Restore();
    off.Restore();
    // Orphans: nodes added at root level before their parent was loaded.
    std::vector<TkxDBTreeNode*> roots;
    for (TTreeNode* r = Items()->GetFirstNode(); r; r = r->GetNextSibling()) roots.push_back(static_cast<TkxDBTreeNode*>(r));
    for (TkxDBTreeNode* r : roots) {
      if (!r->Visited) continue;
      TkxDBTreeNode* p = FIndex->FindNodeByKey(r->ParentKey);
      if (p && p != r) {
        p->SetHasChildren(true);
        r->MoveTo(p, naAddChild);
      }
    }
    SweepUnvisited();
    // A later change of other columns leaves the nodes as loaded, unless a
    // handler read what it liked from the records or orders the nodes.
    std::vector<TField*> shown;
    if (!OnRefreshNode && !(FSortType != stNone && OnCompare)) {
      shown = {FKeyField, FParentField, FListField, FImageIndexField, FStateIndexField};
      shown.insert(shown.end(), FDisplayFields.begin(), FDisplayFields.end());
    }
    FLoaded.Set(ds, Items()->Count(), std::move(shown));
  }
  SyncToCursor();
}

// Deletes the nodes whose records were not read (no record is touched). A
// node read from its record never goes with them: whatever it stood under is
// gone, so it stands at root level until its parent is loaded again.
void TkxDBTreeView::SweepUnvisited() {
  // A load that read every node's record leaves nothing to sweep: no node
  // asks the tree for its parent then.
  const std::vector<TkxDBTreeNode*>& loaded = FIndex->List();
  if (std::all_of(loaded.begin(), loaded.end(), [](const TkxDBTreeNode* n) { return n->Visited; })) return;
  const std::vector<TkxDBTreeNode*> all = loaded;
  std::vector<TkxDBTreeNode*> stranded, doomed;
  for (TkxDBTreeNode* n : all) {
    auto* p = static_cast<TkxDBTreeNode*>(n->Parent());
    if (n->Visited) {
      if (p && !p->Visited) stranded.push_back(n);
    } else if (!p || p->Visited) {
      doomed.push_back(n);
    }
  }
  for (TkxDBTreeNode* n : stranded) n->MoveTo(nullptr, naAdd);
  for (TkxDBTreeNode* n : doomed) n->Delete();
}

void TkxDBTreeView::LoadChildren(TkxDBTreeNode* Node, bool Recursive) {
  TDataSet* ds = FDataLink->DataSet();
  if (!Node || !ds || !FKeyField || !FParentField) return;
  TkxFlagGuard sync(FSyncLock, true);
  ParentScope parents(this);
  ControlsOff off(ds);
  RecordKeeper keep(ds);
  // Recursive loading goes down the subtree with a stack of its own: a chain
  // of records may be of any depth.
  std::vector<TkxDBTreeNode*> pending{Node};
  bool first = true;
  while (!pending.empty()) {
    TkxDBTreeNode* n = pending.back();
    pending.pop_back();
    if (!first && n->ChildrenFetched) continue;
    first = false;
    n->ChildrenFetched = true;
    const Variant key = n->RecordKey();
    const bool any = LocateChildRecord(key);
    n->SetHasChildren(any);
    std::vector<TkxDBTreeNode*> below;
    if (any) {
      // Every record with this parent, wherever it stands after the first.
      for (; !ds->Eof(); ds->Next()) {
        if (!SameKey(FParentField->Value(), key)) continue;
        TkxDBTreeNode* c = FIndex->FindNodeByKey(FKeyField->Value());
        if (!c) c = RefreshFromRecord();
        // Only real descendants are followed: a record that is its own parent,
        // or parents that form a circle, end here.
        if (Recursive && c && c != n && c->HasAsParent(n)) below.push_back(c);
      }
    }
    pending.insert(pending.end(), below.rbegin(), below.rend());
    if (FSortType != stNone) n->AlphaSort(false);
  }
  keep.Restore();
  off.Restore();
}

void TkxDBTreeView::SetChildrenFetched(TkxDBTreeNode* Node, bool Value) {
  if (!Node || Node->ChildrenFetched == Value) return;
  if (Value) {
    LoadChildren(Node, false);
    return;
  }
  Node->ChildrenFetched = false;
  while (TTreeNode* c = Node->GetFirstChild()) c->Delete();
  Node->SetHasChildren(true);
}

void TkxDBTreeView::RefreshTree() {
  if (FSyncLock || !HandleAllocated()) return;
  TDataSet* ds = FDataLink->DataSet();
  if (ds && (ds->State() == dsInsert || ds->State() == dsEdit)) return;
  CancelLabelEdit();
  BindFields();
  LoadTree();
  SyncToCursor();
}

void TkxDBTreeView::CancelLabelEdit() {
  if (HandleAllocated() && IsEditing()) TreeView_EndEditLabelNow(Handle(), TRUE);
}

// ---------------------------------------------------------------------------
// the tree follows the dataset

void TkxDBTreeView::SyncToCursor() {
  if (FOptions.Contains(trCanDBNavigate) && FKeyField) GotoNode(FKeyField->Value());
}

void TkxDBTreeView::GotoNode(const Variant& Key) {
  if (IsNullKey(Key) || !HandleAllocated()) return;
  if (TkxDBTreeNode* n = FIndex->FindNodeByKey(Key)) {
    n->MakeVisible();
    n->SetSelected(true);
    return;
  }
  TDataSet* ds = FDataLink->DataSet();
  if (!SmartLoad() || FSyncLock || !ds || !FKeyField || !FParentField) return;
  TkxFlagGuard sync(FSyncLock, true);
  if (!SameKey(FKeyField->Value(), Key) && !LocateKey(Key)) return;
  RecordKeeper keep(ds);
  ControlsOff off(ds);
  ParentScope parents(this);
  // Climb to the nearest loaded ancestor; records that are their own parent,
  // and parents that come round again, end the climb.
  std::vector<Variant> path;
  std::set<Variant, VariantLess> seen{Key};
  bool anchored = false;
  for (;;) {
    const Variant parent = FParentField->Value();
    if (IsNullKey(parent) || SameKey(parent, FKeyField->Value()) || !seen.insert(parent).second) break;
    if (!LocateKey(parent)) break;
    path.push_back(parent);
    if (FIndex->FindNodeByKey(parent)) {
      anchored = true;
      break;
    }
  }
  if (!anchored)
    if (TkxDBTreeNode* top = RefreshFromRecord()) LoadChildren(top, false);
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (!LocateKey(*it)) continue;
    if (TkxDBTreeNode* n = FIndex->FindNodeByKey(*it)) LoadChildren(n, false);
  }
  GotoNode(Key);
  off.Restore();
  keep.Restore();
}

// ---------------------------------------------------------------------------
// the dataset follows the tree

void TkxDBTreeView::MoveDataSetTo(TkxDBTreeNode* Node) {
  TDataSet* ds = FDataLink->DataSet();
  if (!FKeyField || !ds || !Node || IsNullKey(Node->RecordKey()) || IsCurrentRecord(Node) ||
      ds->State() == dsInsert || ds->IsEmpty())
    return;
  TkxFlagGuard sync(FSyncLock, true);
  TkxDBTreeNode* edited = ds->State() == dsEdit ? CurrentRecordNode() : nullptr;
  if (edited && edited != Selected()) {
    // Posting the edit reports the fields of the selected node: for the
    // moment that is the edited record's node.
    SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
    edited->SetSelected(true);
    try {
      GotoNodeRecord(Node);
    } catch (const Exception&) {
    }
    Node->SetSelected(true);
    SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
    Invalidate();
    return;
  }
  try {
    GotoNodeRecord(Node);
  } catch (const Exception&) {
  }
}

void TkxDBTreeView::Change(TTreeNode* Node) {
  if (!Node) return;
  if (!FSyncLock) MoveDataSetTo(static_cast<TkxDBTreeNode*>(Node));
  TCustomkxTreeView::Change(Node);
}

bool TkxDBTreeView::CanExpand(TTreeNode* Node) {
  bool allow = TCustomkxTreeView::CanExpand(Node);
  if (allow && SmartLoad()) SetChildrenFetched(static_cast<TkxDBTreeNode*>(Node), true);
  return allow;
}

void TkxDBTreeView::Collapse(TTreeNode* Node) {
  TCustomkxTreeView::Collapse(Node);
  if (SmartLoad()) {
    TkxFlagGuard unloading(FUnloadingChildren, true);
    SetChildrenFetched(static_cast<TkxDBTreeNode*>(Node), false);
  }
  // The selection may have moved to the collapsed node.
  if (!FSyncLock) MoveDataSetTo(static_cast<TkxDBTreeNode*>(Selected()));
}

// ---------------------------------------------------------------------------
// data-link notifications

void TkxDBTreeView::DataLinkActiveChanged() {
  TDataSet* ds = FDataLink->DataSet();
  FDataLink->SeenFilter = ds ? ds->Filter() : AnsiString();
  FDataLink->SeenFiltered = ds ? ds->Filtered() : false;
  RebindAndReload();
}

void TkxDBTreeView::DataLinkDataSetChanged() {
  TDataSet* ds = FDataLink->DataSet();
  if (ds && (ds->Filter() != FDataLink->SeenFilter || ds->Filtered() != FDataLink->SeenFiltered)) {
    FDataLink->SeenFilter = ds->Filter();
    FDataLink->SeenFiltered = ds->Filtered();
    RebindAndReload();
  } else if (!FSyncLock && HandleAllocated() && ds && ds->State() == dsBrowse && FLoaded.Holds(ds, Items()->Count())) {
    // The records are as the last load read them (another control walked
    // them): only the cursor may have moved.
    SyncToCursor();
  } else {
    RefreshTree();
  }
}

void TkxDBTreeView::FieldEdited(TField* Field) {
  TTreeNode* selected = HandleAllocated() ? Selected() : nullptr;
  if (gParentEditBusy || !FKeyField || !selected || !Field) return;
  auto* s = static_cast<TkxDBTreeNode*>(selected);
  if (Field == FListField) {
    TkxFlagGuard sync(FSyncLock, true);
    if (s->Text() != Field->Text()) s->SetText(Field->Text());
  } else if (Field == FImageIndexField) {
    s->SetImageIndex(Field->IsNull() ? -1 : Field->AsInteger());
    TRect r = s->DisplayRect(false);
    InvalidateRect(Handle(), &r, TRUE);
  } else if (Field == FStateIndexField) {
    s->SetStateIndex(Field->IsNull() ? -1 : Field->AsInteger());
    TRect r = s->DisplayRect(false);
    InvalidateRect(Handle(), &r, TRUE);
  } else if (Field == FParentField) {
    const Variant value = Field->Value();
    const Variant old = s->ParentKey;
    if (IsNullKey(value) || IsNullKey(old) || SameKey(value, old)) return;
    TkxFlagGuard busy(gParentEditBusy, true);
    try {
      if (SmartLoad()) {
        TkxFlagGuard sync(FSyncLock, true);
        FDataLink->DataSet()->Post();
      }
      s->ParentKey = value;
      TkxDBTreeNode* p = FIndex->FindNodeByKey(value);
      if (p != s->Parent()) {
        TkxFlagGuard sync(FSyncLock, true);
        if (p && p != s) {
          if (SmartLoad()) SetChildrenFetched(p, true);
          p->SetHasChildren(true);
          s->MoveTo(p, naAddChild);
        } else {
          s->MoveTo(nullptr, naAdd);
        }
      }
      TkxFlagGuard sync(FSyncLock, true);
      const AnsiString text = NodeDisplayText();
      if (s->Text() != text) s->SetText(text);
      Invalidate();
    } catch (const Exception&) {
      // the record keeps its old parent; nothing is reported
      s->ParentKey = old;
      try {
        TDataSet* ds = FDataLink->DataSet();
        if (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) Field->SetValue(old);
      } catch (const Exception&) {
      }
    }
  }
}

void TkxDBTreeView::RecordInserting() {
  if (!FKeyField || !HandleAllocated() || IsNullKey(FKeyField->Value())) return;
  if (!FSyncLock) RefreshFromRecord();
  TkxDBTreeNode* n = CurrentRecordNode();
  if (!n) return;
  n->SetSelected(true);
  n->MakeVisible();
  if (!IsNullKey(n->ParentKey) && OnAddNewItem) OnAddNewItem(nullptr, n);
}

// ---------------------------------------------------------------------------
// the window

void TkxDBTreeView::CreateWnd() {
  {
    TkxFlagGuard sync(FSyncLock, true);
    TCustomkxTreeView::CreateWnd();
  }
  LoadTree();
}

void TkxDBTreeView::DestroyWnd() {
  UnhookLabelEditor();
  RemoveAllNodes();
  TCustomkxTreeView::DestroyWnd();
}

// A frame around the selected node's text keeps the selection recognisable
// while another control has the focus.
void TkxDBTreeView::PaintSelectionFrame() {
  if (!HandleAllocated() || Focused() || FSyncLock || IsEditing()) return;
  TTreeNode* s = Selected();
  if (!s || !s->IsVisible()) return;
  TRect r = s->DisplayRect(true);
  if (r.right <= r.left) return;
  HDC dc = GetDC(Handle());
  HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
  SIZE size{};
  const AnsiString text = s->Text();
  GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
  RECT frame{r.left, r.top, r.left + size.cx + 4, r.bottom};
  HBRUSH brush = CreateSolidBrush(ColorToRGB(Font()->Color()));
  FrameRect(dc, &frame, brush);
  DeleteObject(brush);
  SelectObject(dc, oldFont);
  ReleaseDC(Handle(), dc);
}

void TkxDBTreeView::WndProc(TMessage& Message) {
  // A window destroyed with its parent takes its nodes along: no record goes
  // with them.
  if (Message.Msg == WM_DESTROY) {
    UnhookLabelEditor();
    RemoveAllNodes();
    TkxFlagGuard sync(FSyncLock, true);
    TCustomkxTreeView::WndProc(Message);
    return;
  }
  TCustomkxTreeView::WndProc(Message);
  if (!FDeleteRefusal.empty()) {
    const AnsiString Refusal = std::move(FDeleteRefusal);
    FDeleteRefusal.clear();
    DatabaseError(Refusal);
  }
  switch (Message.Msg) {
    case TVM_INSERTITEMA:
      if (Message.Result) ItemInserted(reinterpret_cast<HTREEITEM>(Message.Result));
      break;
    case TVM_SETITEMA:
      if (Message.Result && Message.LParam) ItemTextSet(*reinterpret_cast<const TVITEMA*>(Message.LParam));
      break;
    case WM_PAINT:
    case TVM_SELECTITEM:
      PaintSelectionFrame();
      break;
    case WM_KXDBTREE_APPLYIMAGES:
      ApplyRecordImages(reinterpret_cast<HTREEITEM>(Message.WParam));
      break;
    default: break;
  }
}

void TkxDBTreeView::ApplyRecordImages(HTREEITEM Item) {
  auto* n = dynamic_cast<TkxDBTreeNode*>(Items()->GetNode(Item));
  if (!n || !IsCurrentRecord(n)) return;
  if (FImageIndexField) n->SetImageIndex(FImageIndexField->IsNull() ? 0 : FImageIndexField->AsInteger());
  if (FStateIndexField) n->SetStateIndex(FStateIndexField->IsNull() ? -1 : FStateIndexField->AsInteger());
}

// ---------------------------------------------------------------------------
// start-up

void kxInitDBTreeViews() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TkxDBTreeView::StaticClass()});
  RegisterProps<TkxDBTreeView>([](TPropBuilder<TkxDBTreeView>& p) {
    p.Prop("DataSource", &TkxDBTreeView::DataSource, &TkxDBTreeView::SetDataSource);
    p.Prop("KeyField", &TkxDBTreeView::KeyField, &TkxDBTreeView::SetKeyField);
    p.Prop("ParentField", &TkxDBTreeView::ParentField, &TkxDBTreeView::SetParentField);
    p.Prop("ListField", &TkxDBTreeView::ListField, &TkxDBTreeView::SetListField);
    p.Prop("DisplayField", &TkxDBTreeView::DisplayField, &TkxDBTreeView::SetDisplayField);
    p.Prop("ImageIndexField", &TkxDBTreeView::ImageIndexField, &TkxDBTreeView::SetImageIndexField);
    p.Prop("StateIndexField", &TkxDBTreeView::StateIndexField, &TkxDBTreeView::SetStateIndexField);
    p.Prop("RootValue", &TkxDBTreeView::RootValue, &TkxDBTreeView::SetRootValue)
        .Stored([](TObject* o) { return !static_cast<TkxDBTreeView*>(o)->RootValue().IsNull(); });
    p.Prop("SeparatedSt", &TkxDBTreeView::SeparatedSt, &TkxDBTreeView::SetSeparatedSt).Default(" - ");
    p.Prop("Options", &TkxDBTreeView::Options, &TkxDBTreeView::SetOptions).Default(kxDBTreeViewDefaultOptions);
    p.Prop("RaiseOnError", &TkxDBTreeView::RaiseOnError, &TkxDBTreeView::SetRaiseOnError).Default(true);
    p.Prop("SelectedIndex", &TkxDBTreeView::SelectedIndex, &TkxDBTreeView::SetSelectedIndex).Default(-1);
    p.Field("OnAddNewItem", &TkxDBTreeView::OnAddNewItem);
    p.Field("OnCreateNewKeyValue", &TkxDBTreeView::OnCreateNewKeyValue);
    p.Field("OnSetDisplayItemText", &TkxDBTreeView::OnSetDisplayItemText);
    p.Field("OnInsertNodeError", &TkxDBTreeView::OnInsertNodeError);
    p.Field("OnDBAction", &TkxDBTreeView::OnDBAction);
    p.Field("OnRefreshNode", &TkxDBTreeView::OnRefreshNode);
  });
}
