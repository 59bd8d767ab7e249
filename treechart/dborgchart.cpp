// The data-aware organisation chart: loading the records as nodes, following
// the dataset's cursor, and writing node changes back to the records.
#include "treechart/dborgchart.h"

#include <algorithm>
#include <climits>
#include <typeinfo>
#include <utility>

#include "platform/classes/typinfo.h"
#include "platform/rtl/strings.h"

namespace {

// Lowers the chart's write-through flag for a block and, when asked, moves
// the cursor back to where it was; both are restored whatever happens.
class TOcWriteGuard {
 public:
  TOcWriteGuard(bool& Flag, std::function<void()> Restore = nullptr) : FFlag(Flag), FOld(Flag), FRestore(std::move(Restore)) {
    FFlag = false;
  }
  ~TOcWriteGuard() {
    if (FRestore) {
      try {
        FRestore();
      } catch (...) {
      }
    }
    FFlag = FOld;
  }
  TOcWriteGuard(const TOcWriteGuard&) = delete;
  TOcWriteGuard& operator=(const TOcWriteGuard&) = delete;

 private:
  bool& FFlag;
  bool FOld;
  std::function<void()> FRestore;
};

// The integer kinds of variant, which keys compare by value.
bool OcIntegralType(Word T) {
  return T == varSmallint || T == varInteger || T == varShortInt || T == varByte || T == varWord ||
         T == varLongWord || T == varInt64;
}

// A plain integer field's value in an integer cell: its low 32 bits.
Int64 OcPlainCellInt(const pvdb::Cell& C) { return Integer(std::uint32_t(C.i)); }

bool OcIntegerField(const TField* F) {
  if (!F) return false;
  switch (F->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc: return true;
    default: return false;
  }
}

int OcIntValue(TField* F, int IfNull) {
  if (!F || F->IsNull()) return IfNull;
  return F->AsInteger();
}

// One of the integer field classes, which read an integer cell as its low 32
// bits (a field on a column of 64-bit values reads ftLargeint and is not one).
bool OcPlainIntField(const TField* F) {
  if (!OcIntegerField(F)) return false;
  const std::type_info& t = typeid(*F);
  return t == typeid(TIntegerField) || t == typeid(TSmallintField) || t == typeid(TWordField) ||
         t == typeid(TAutoIncField);
}

// OcIntValue of a bound integer field of the current record, its cell read
// once; Plain: the field is an OcPlainIntField when bound.
int OcCellInt(TDataSet* DS, TField* F, bool Plain, int IfNull) {
  const pvdb::Cell* c = DS->PeekFieldCell(F);
  if (!c) return IfNull;
  if (c->kind == pvdb::Cell::Int) {
    if (Plain && OcIntegerField(F)) return Integer(OcPlainCellInt(*c));
    if (c->i >= INT32_MIN && c->i <= INT32_MAX) return int(c->i);
  }
  return F->AsInteger();
}

// The field's Value in the current record, an integer cell of a plain
// integer field read straight.
Variant OcCellValue(TDataSet* DS, TField* F, bool Plain) {
  if (!Plain || !OcIntegerField(F)) return F->Value();
  const pvdb::Cell* c = DS->PeekFieldCell(F);
  if (!c) return Variant::Null();
  if (c->kind == pvdb::Cell::Int) return Variant(Integer(OcPlainCellInt(*c)));
  return F->Value();
}

// The first Size bytes of Text, never ending inside a double-byte character.
AnsiString OcCutText(const AnsiString& Text, int Size) {
  if (Size <= 0 || int(Text.size()) <= Size) return Text;
  int n = Size;
  if (ByteType(Text, n) == mbLeadByte) --n;  // 1-based: the last byte kept starts a character
  return Text.substr(0, std::size_t(n));
}

}  // namespace

int kxOcCompareValues(const Variant& A, const Variant& B) {
  if (A.IsNull() || B.IsNull()) {
    if (A.IsNull() && B.IsNull()) return 0;
    return A.IsNull() ? -1 : 1;
  }
  // Keys are integers almost always: compare them without the general rules.
  if (OcIntegralType(A.Type()) && OcIntegralType(B.Type())) {
    const Int64 a = A.AsInt64(), b = B.AsInt64();
    return a == b ? 0 : (a < b ? -1 : 1);
  }
  try {
    if (A == B) return 0;
    return A < B ? -1 : 1;
  } catch (const EVariantError&) {
    return -1;
  }
}

// ---- nodes and the data link ----

void TkxDbOcNode::ReadData(TStream* Stream) {
  TkxDbOrgChart* c = FChart;
  if (!c) {
    TkxOcNode::ReadData(Stream);
    return;
  }
  {
    TOcWriteGuard guard(c->FWriteThrough);
    TkxOcNode::ReadData(Stream);
  }
  if (Linked()) c->NodeAttributesChanged(this);
}

TkxDbOcNode::TkxDbOcNode(TkxCustomOrgChart* AOwner) : TkxOcNode(AOwner), FChart(dynamic_cast<TkxDbOrgChart*>(AOwner)) {}

TkxDbOcNode::TkxDbOcNode(TkxDbOrgChart* AOwner) : TkxOcNode(AOwner), FChart(AOwner) {}

TkxDbOcNode::TkxDbOcNode(TkxDbOrgChart* AOwner, Integer Key, Integer Order, const Variant& Parent)
    : TkxOcNode(AOwner), RecordKey(Key), ParentKey(Parent), OrderValue(Order), FChart(AOwner) {}

const AnsiString& TkxDbOcNode::FittedText(const AnsiString& Value, AnsiString& Cut) const {
  TField* f = FChart ? FChart->BoundField(TkxDbOrgChart::frText) : nullptr;
  if (!f || f->Size() <= 0 || int(Value.size()) <= f->Size()) return Value;
  Cut = OcCutText(Value, f->Size());
  return Cut;
}

void TkxDbOcNode::SetText(const AnsiString& Value) {
  AnsiString cut;
  TkxOcNode::SetText(FittedText(Value, cut));
}

void TkxDbOcNode::LoadText(const AnsiString& Value) {
  AnsiString cut;
  FText = FittedText(Value, cut);
}

void TkxOcDataLink::ActiveChanged() { FChart->RebindChart(); }

void TkxOcDataLink::DataSetChanged() {
  TDataSet* ds = DataSet();
  if (ds && ds->Filtered() == Filtered && ds->Filter() == Filter) FChart->RefreshChart();
  else FChart->RebindChart();
}

void TkxOcDataLink::DataSetScrolled(int Distance) { FChart->CursorMoved(Distance); }

void TkxOcDataLink::RecordChanged(TField* Field) { FChart->ChartFieldEdited(Field); }

// ---- the chart ----

TkxDbOrgChart::TkxDbOrgChart(TComponent* AOwner) : TkxCustomOrgChart(AOwner) {
  FDataLink = std::make_unique<TkxOcDataLink>(this);
}

TkxDbOrgChart::~TkxDbOrgChart() {
  // The in-place editor closes without applying its text and nothing is
  // selected before any node goes: deleting the selected node would select
  // another and open the editor on it again, with the data link gone.
  FDestroying = true;
  EndEdit(false);
  FSelected = nullptr;
  FWriteThrough = false;
  FDataLink.reset();
  FKeyIndex.clear();
  // the nodes go; nothing here touches records any more
  while (Root()->Count()) TkxCustomOrgChart::DeleteNode(Root()->FirstChild());
}

void TkxDbOrgChart::SetDataSource(TDataSource* Value) {
  if (Value == FDataLink->DataSource()) return;
  if (FDataLink->DataSource()) FDataLink->DataSource()->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
}

void TkxDbOrgChart::Notification(TComponent* AComponent, TOperation Operation) {
  TkxCustomOrgChart::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) SetDataSource(nullptr);
}

void TkxDbOrgChart::SetFieldName(TFieldRole Role, const AnsiString& Value) {
  if (FFieldNames[Role] == Value) return;
  FFieldNames[Role] = Value;
  RebindChart();
}

bool TkxDbOrgChart::Bound() const {
  return FDataLink && FDataLink->Active() && FFields[frKey] && FFields[frParent];
}

bool TkxDbOrgChart::CanModifyData() const {
  TDataSet* ds = FDataLink ? FDataLink->DataSet() : nullptr;
  return ds && ds->CanModify() && !FDataLink->ReadOnly();
}

void TkxDbOrgChart::UnbindFields() {
  for (TField*& f : FFields) f = nullptr;
  for (bool& p : FPlainInt) p = false;
}

void TkxDbOrgChart::BindFields() {
  UnbindFields();
  TDataSet* ds = FDataLink->DataSet();
  if (!FDataLink->Active() || !ds) return;
  for (int r = 0; r < frCount; ++r) {
    if (FFieldNames[r].empty()) continue;
    TField* f = ds->FindField(FFieldNames[r]);
    const bool numeric = r != frKey && r != frParent && r != frText;
    // An integer column read whole (its values past 32 bits) is still one.
    if (f && numeric && !OcIntegerField(f) && f->DataType() != ftLargeint) f = nullptr;
    FFields[r] = f;
    FPlainInt[r] = OcPlainIntField(f);
  }
}

void TkxDbOrgChart::RebindChart() {
  if (FDestroying) return;
  UnbindFields();
  FLoaded.Clear();
  {
    TOcWriteGuard guard(FWriteThrough);
    Clear();
    FKeyIndex.clear();
  }
  if (TDataSet* ds = FDataLink->DataSet()) {
    FDataLink->Filtered = ds->Filtered();
    FDataLink->Filter = ds->Filter();
  }
  BindFields();
  if (Bound()) RefreshChart();
}

void TkxDbOrgChart::RefreshChart() {
  if (!FWriteThrough || FDestroying || !Bound()) return;
  const TDataSetState st = FDataLink->DataSet()->State();
  if (st == dsEdit || st == dsInsert) return;
  // Records as the last load read them (another control walked them) need
  // no new load; the cursor may have moved.
  if (!FLoaded.Holds(FDataLink->DataSet(), static_cast<int>(FKeyIndex.size()))) LoadChart();
  CursorMoved(0);
}

void TkxDbOrgChart::LoadChart() {
  if (!Bound()) return;
  TDataSet* ds = FDataLink->DataSet();
  FLoaded.Clear();
  for (TkxDbOcNode* n : FKeyIndex) n->Visited = false;
  // The nodes this load makes carry its number: the children that only it
  // placed stand in their order (LoadOrderIndex), unless a handler called
  // during the load moved nodes.
  ++FLoadSerial;
  FLoadInOrder = !OnCreateNode && !OnLoadNode;
  FRootInLoadOrder = Root()->Count() == 0;
  TOcWriteGuard guard(FWriteThrough);
  ds->DisableControls();
  struct Enable {
    TDataSet* ds;
    ~Enable() { ds->EnableControls(); }
  } enable{ds};
  FLastPos = -1;
  FCursorPos = 0;
  FMaxKey = Variant::Null();
  FLoadHint[0] = FLoadHint[1] = 0;
  // Every record is read: the bound columns for all rows in one pass first.
  ds->PrefetchFields(std::vector<TField*>(std::begin(FFields), std::end(FFields)));
  const int back = -ds->MoveBy(-99999999);
  // Plain integer keys are read and found as integers while every key in
  // the index is one and no handler may make or move nodes during the load.
  // (The fields' types are taken once the rows are read: a column found to
  // hold 64-bit values turns its integer field into a large one.)
  FLoadIntKeys = FLoadInOrder && OcPlainIntField(FFields[frKey]) && OcPlainIntField(FFields[frParent]) &&
                 (!FFields[frOrder] || OcPlainIntField(FFields[frOrder]));
  FLoadHasMax = false;
  FLoadKeys.clear();
  if (FLoadIntKeys) {
    FLoadKeys.reserve(FKeyIndex.size());
    for (TkxDbOcNode* n : FKeyIndex) {
      if (!OcIntegralType(n->RecordKey.Type())) {
        FLoadIntKeys = false;
        FLoadKeys.clear();
        break;
      }
      FLoadKeys.push_back(n->RecordKey.AsInt64());
    }
  }
  BeginUpdate();
  try {
    while (!ds->Eof()) {
      ++FLastPos;
      FCursorPos = FLastPos;
      LoadRecord();
      ds->Next();
    }
    EndIntKeys();
    PlaceTopLevelNodes();
    for (;;) {
      auto it = std::find_if(FKeyIndex.begin(), FKeyIndex.end(), [](TkxDbOcNode* n) { return !n->Visited; });
      if (it == FKeyIndex.end()) break;
      DeleteNode(*it);
    }
  } catch (...) {
    EndIntKeys();
    EndUpdate();
    throw;
  }
  EndUpdate();
  FCursorPos += ds->MoveBy(back - FCursorPos);
  // A later change of other columns leaves the nodes as loaded, unless a
  // handler read what it liked from the records.
  std::vector<TField*> shown;
  if (!OnLoadNode && !OnCreateNode)
    for (TField* f : FFields)
      if (f) shown.push_back(f);
  FLoaded.Set(ds, static_cast<int>(FKeyIndex.size()), std::move(shown));
}

int TkxDbOrgChart::OrderIndex(TkxOcNode* Parent, const Variant& Order, const TkxOcNode* Skip) const {
  TkxOcNode* p = Parent ? Parent : Root();
  int index = 0;
  for (int i = 0; i < p->Count(); ++i) {
    auto* s = static_cast<TkxDbOcNode*>(p->Items(i));
    if (s == Skip) continue;
    if (kxOcCompareValues(s->OrderValue, Order) > 0) return index;
    ++index;
  }
  return -1;
}

int TkxDbOrgChart::LoadOrderIndex(TkxOcNode* Parent, const Variant& Order) const {
  const bool inOrder =
      FLoadInOrder && (Parent ? static_cast<TkxDbOcNode*>(Parent)->LoadedBy == FLoadSerial : FRootInLoadOrder);
  if (inOrder) {
    const TkxOcNode* last = (Parent ? Parent : Root())->LastChild();
    if (!last || kxOcCompareValues(static_cast<const TkxDbOcNode*>(last)->OrderValue, Order) <= 0) return -1;
  }
  return OrderIndex(Parent, Order, nullptr);
}

void TkxDbOrgChart::EndIntKeys() {
  FLoadIntKeys = false;
  FLoadKeys.clear();
  FLoadKeys.shrink_to_fit();
  if (!FLoadHasMax) return;
  FLoadHasMax = false;
  const Variant max{Integer(FLoadMax)};  // read as a 32-bit value
  if (FMaxKey.IsNull() || kxOcCompareValues(max, FMaxKey) > 0) FMaxKey = max;
}

TkxDbOrgChart::TOcKeyRead TkxDbOrgChart::ReadIntKeys(TOcIntKeys& Keys) {
  if (FLoadKeys.size() != FKeyIndex.size() || !OcIntegerField(FFields[frKey]) || !OcIntegerField(FFields[frParent]) ||
      (FFields[frOrder] && !OcIntegerField(FFields[frOrder]))) {
    // the index changed behind the load, or a column was found to hold wider
    // values: the keys are found the general way
    FLoadIntKeys = false;
    FLoadKeys.clear();
    return krOther;
  }
  TDataSet* ds = FDataLink->DataSet();
  const pvdb::Cell* c = ds->PeekFieldCell(FFields[frKey]);
  if (!c) return krNoKey;
  if (c->kind != pvdb::Cell::Int) return krOther;
  const Int64 key = OcPlainCellInt(*c);
  c = ds->PeekFieldCell(FFields[frParent]);
  if (c && c->kind != pvdb::Cell::Int) return krOther;
  Keys.HasParent = c && OcPlainCellInt(*c) != key;
  Keys.Parent = Keys.HasParent ? OcPlainCellInt(*c) : 0;
  Keys.Node = FindLoadIntNode(key);
  Keys.Order = key;
  if (!Keys.Node && FFields[frOrder]) {
    c = ds->PeekFieldCell(FFields[frOrder]);
    if (c && c->kind != pvdb::Cell::Int) return krOther;
    Keys.Order = c ? OcPlainCellInt(*c) : 0;
  }
  Keys.Key = key;
  if (!FLoadHasMax || key > FLoadMax) {
    FLoadMax = key;
    FLoadHasMax = true;
  }
  Keys.ParentNode = Keys.HasParent ? FindLoadIntNode(Keys.Parent) : nullptr;
  return krRead;
}

TkxDbOcNode* TkxDbOrgChart::FindLoadIntNode(Int64 Key) {
  if (FLoadKeys.empty() || Key > FLoadKeys.back()) return nullptr;
  // as FindLoadNode: the last key, then the hinted places, then a search
  if (Key == FLoadKeys.back()) return FKeyIndex.back();
  for (std::size_t at : {FLoadHint[0], FLoadHint[1], FLoadHint[1] + 1})
    if (at < FLoadKeys.size() && FLoadKeys[at] == Key) {
      FLoadHint[1] = at;
      return FKeyIndex[at];
    }
  const auto it = std::lower_bound(FLoadKeys.begin(), FLoadKeys.end(), Key);
  if (it == FLoadKeys.end() || *it != Key) return nullptr;
  FLoadHint[1] = std::size_t(it - FLoadKeys.begin());
  return FKeyIndex[FLoadHint[1]];
}

void TkxDbOrgChart::LoadRecord() {
  TOcIntKeys ints;
  const TOcKeyRead read = FLoadIntKeys ? ReadIntKeys(ints) : krOther;
  if (read == krNoKey) return;
  if (read == krOther) {
    LoadRecordByValues();
    return;
  }
  // The parent's key is kept for a node whose parent is not loaded yet, or
  // for a node loaded before that has none.
  Variant parentKey =
      ints.HasParent && (ints.Node || !ints.ParentNode) ? Variant(Integer(ints.Parent)) : Variant::Null();
  TkxDbOcNode* n = ints.Node;
  if (!n) {
    FNewNodeKeys = &ints;
    n = NewLoadNode(ints.ParentNode);
    FNewNodeKeys = nullptr;
    if (!n) return;
    if (n->RecordKey.IsNull()) {  // made without the keys (NewNode replaced)
      n->RecordKey = Variant(Integer(ints.Key));
      n->OrderValue = Variant(Integer(ints.Order));
    }
  }
  LoadAttributes(n, ints.ParentNode, !ints.Node, parentKey);
}

void TkxDbOrgChart::LoadRecordByValues() {
  TDataSet* ds = FDataLink->DataSet();
  Variant key = OcCellValue(ds, FFields[frKey], FPlainInt[frKey]);
  if (key.IsNull()) return;
  if (FMaxKey.IsNull() || kxOcCompareValues(key, FMaxKey) > 0) FMaxKey = key;
  Variant parentKey = OcCellValue(ds, FFields[frParent], FPlainInt[frParent]);
  if (!parentKey.IsNull() && kxOcCompareValues(parentKey, key) == 0) parentKey = Variant::Null();
  TkxDbOcNode* n = FindLoadNode(key);
  TkxDbOcNode* q = parentKey.IsNull() ? nullptr : FindLoadNode(parentKey);
  const bool fresh = !n;
  if (fresh) {
    TField* of = FFields[frOrder];
    Variant order = of ? OcCellValue(ds, of, FPlainInt[frOrder]) : key;
    if (order.IsNull()) order = Variant(0);
    n = NewLoadNode(q);
    if (!n) return;
    n->RecordKey = std::move(key);
    n->OrderValue = std::move(order);
  }
  LoadAttributes(n, q, fresh, parentKey);
}

TkxDbOcNode* TkxDbOrgChart::NewLoadNode(TkxDbOcNode* Parent) {
  auto* n = static_cast<TkxDbOcNode*>(PrepareNode(Parent, 0));
  if (!n) return nullptr;
  n->RecordPos = FCursorPos;
  if (Parent && n->ParentKey.IsNull()) n->ParentKey = Parent->RecordKey;
  n->LoadedBy = FLoadSerial;
  return n;
}

void TkxDbOrgChart::LoadAttributes(TkxDbOcNode* Node, TkxDbOcNode* Parent, bool Fresh, Variant& ParentKey) {
  TDataSet* ds = FDataLink->DataSet();
  // A new node takes the record's values before it joins the tree, so that
  // setting them tells nobody and lays nothing out; a node loaded before
  // takes them in the tree, where each change counts.
  if (!Fresh) {
    if (Node->ParentKey.IsNull()) Node->ParentKey = ParentKey;
    if (Parent != Node->Parent() && Parent != Node && !(Parent && Parent->IsDescendantOf(Node)))
      MoveNodeTo(Parent, Node, OrderIndex(Parent, Node->OrderValue, Node));
  }
  if (TField* tf = FFields[frText]) LoadNodeText(Node, tf, Fresh);
  const auto cellInt = [&](TFieldRole Role, int IfNull) {
    return OcCellInt(ds, FFields[Role], FPlainInt[Role], IfNull);
  };
  if (FFields[frWidth]) Node->SetWidth(Word(std::clamp(cellInt(frWidth, 0), 0, 65535)));
  if (FFields[frHeight]) Node->SetHeight(Word(std::clamp(cellInt(frHeight, 0), 0, 65535)));
  if (FFields[frColor]) Node->SetColor(cellInt(frColor, clNone));
  if (FFields[frShape]) Node->SetShape(TkxOcNodeShape(std::clamp(cellInt(frShape, 0), 0, int(nsDiamond))));
  if (FFields[frChildAlign])
    Node->SetChildAlign(TkxOcChildAlignment(std::clamp(cellInt(frChildAlign, 1), 0, int(oaRight))));
  if (FFields[frImageAlign])
    Node->SetImageAlign(TkxOcImageAlign(std::clamp(cellInt(frImageAlign, 0), 0, int(iaBR))));
  if (FFields[frImage]) Node->SetImageIndex(SmallInt(std::clamp(cellInt(frImage, -1), -32768, 32767)));
  if (Fresh) {
    AttachNode(Parent, Node, LoadOrderIndex(Parent, Node->OrderValue));
    IndexAdd(Node);
    if (Node->ParentKey.IsNull()) Node->ParentKey = std::move(ParentKey);
  }
  if (OnLoadNode && !FDestroying) OnLoadNode(this, Node);
  Node->RecordPos = FCursorPos;
  Node->Visited = true;
}

void TkxDbOrgChart::LoadNodeText(TkxDbOcNode* Node, TField* Field, bool Fresh) {
  // A plain text field's value is its cell's text: the node takes it from the
  // cell without a copy in between, unless a text handler might move the
  // cursor from under the cell. A node just made, whose size does not follow
  // its text, takes the text as it is: it has none yet and tells nobody.
  if (typeid(*Field) == typeid(TStringField) && !OnGetText && !OnSetText) {
    const pvdb::Cell* c = FDataLink->DataSet()->PeekFieldCell(Field);
    const bool text = c && (c->kind == pvdb::Cell::Text || c->kind == pvdb::Cell::Blob);
    if (!c || text) {
      static const AnsiString none;
      const AnsiString& value = text ? c->s : none;
      if (Fresh && !FitsNodesToText()) Node->LoadText(value);
      else Node->ApplyEditedText(value);
      return;
    }
  }
  Node->ApplyEditedText(Field->AsString());
}

TkxDbOcNode* TkxDbOrgChart::FindLoadNode(const Variant& Key) {
  if (Key.IsNull() || FKeyIndex.empty()) return nullptr;
  // A key above the last one is new (records mostly come in key order); the
  // last one is often the parent of the record that follows it.
  const int last = kxOcCompareValues(Key, FKeyIndex.back()->RecordKey);
  if (last > 0) return nullptr;
  if (last == 0) return FKeyIndex.back();
  for (std::size_t at : {FLoadHint[0], FLoadHint[1], FLoadHint[1] + 1})
    if (at < FKeyIndex.size() && kxOcCompareValues(FKeyIndex[at]->RecordKey, Key) == 0) {
      FLoadHint[1] = at;
      return FKeyIndex[at];
    }
  bool found = false;
  const int at = IndexSearch(Key, found);
  if (!found) return nullptr;
  FLoadHint[1] = std::size_t(at);
  return FKeyIndex[std::size_t(at)];
}

void TkxDbOrgChart::PlaceTopLevelNodes() {
  std::vector<TkxOcNode*> tops;
  for (int i = 0; i < Root()->Count(); ++i) tops.push_back(Root()->Items(i));
  for (TkxOcNode* t : tops) {
    auto* n = static_cast<TkxDbOcNode*>(t);
    if (!n->Visited || n->ParentKey.IsNull()) continue;
    TkxDbOcNode* q = FindNode(n->ParentKey);
    if (!q || q == n || q->IsDescendantOf(n)) continue;
    MoveNodeTo(q, n, OrderIndex(q, n->OrderValue, n));
  }
}

// ---- the key index ----

int TkxDbOrgChart::IndexSearch(const Variant& Key, bool& Found) const {
  int lo = 0, hi = int(FKeyIndex.size());
  Found = false;
  // A load meets its keys mostly in ascending order: a key above the last
  // one is new, and goes at the end, without a search.
  if (hi > 0 && kxOcCompareValues(Key, FKeyIndex.back()->RecordKey) > 0) return hi;
  while (lo != hi) {
    const int mid = (lo + hi) / 2;
    const int c = kxOcCompareValues(Key, FKeyIndex[std::size_t(mid)]->RecordKey);
    if (c == 0) {
      Found = true;
      return mid;
    }
    if (c > 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

TkxDbOcNode* TkxDbOrgChart::FindNode(const Variant& Key) const {
  if (Key.IsNull()) return nullptr;
  bool found = false;
  const int at = IndexSearch(Key, found);
  return found ? FKeyIndex[std::size_t(at)] : nullptr;
}

void TkxDbOrgChart::IndexAdd(TkxDbOcNode* Node) {
  // A load on integer keys keeps FLoadKeys beside the index while it can.
  const bool ints =
      FLoadIntKeys && FLoadKeys.size() == FKeyIndex.size() && OcIntegralType(Node->RecordKey.Type());
  if (FLoadIntKeys && !ints) {
    FLoadIntKeys = false;
    FLoadKeys.clear();
  }
  const Int64 key = ints ? Node->RecordKey.AsInt64() : 0;
  std::size_t at = FKeyIndex.size();
  if (!ints || (!FLoadKeys.empty() && key <= FLoadKeys.back())) {
    bool found = false;
    at = std::size_t(IndexSearch(Node->RecordKey, found));
  }
  FKeyIndex.insert(FKeyIndex.begin() + std::ptrdiff_t(at), Node);
  if (ints) FLoadKeys.insert(FLoadKeys.begin() + std::ptrdiff_t(at), key);
  FLoadHint[0] = at;
}

void TkxDbOrgChart::IndexRemove(TkxDbOcNode* Node) {
  auto it = std::find(FKeyIndex.begin(), FKeyIndex.end(), Node);
  if (it == FKeyIndex.end()) return;
  if (FLoadIntKeys) {
    if (FLoadKeys.size() == FKeyIndex.size()) FLoadKeys.erase(FLoadKeys.begin() + (it - FKeyIndex.begin()));
    else {
      FLoadIntKeys = false;
      FLoadKeys.clear();
    }
  }
  FKeyIndex.erase(it);
}

// ---- the position cache ----

void TkxDbOrgChart::MoveCursorTo(int Pos) {
  if (FCursorPos == Pos) return;
  FCursorPos += FDataLink->DataSet()->MoveBy(Pos - FCursorPos);
}

bool TkxDbOrgChart::GoToNodeRecord(TkxDbOcNode* Node) {
  TDataSet* ds = FDataLink->DataSet();
  MoveCursorTo(Node->RecordPos);
  if (FCursorPos == Node->RecordPos && kxOcCompareValues(FFields[frKey]->Value(), Node->RecordKey) == 0) return true;
  if (Node->RecordKey.IsNull() || !ds->Locate(FFieldNames[frKey], Node->RecordKey, TLocateOptions{})) return false;
  // the cached position was stale: take the record's real one
  const int recNo = ds->RecNo();
  if (recNo > 0) {
    FCursorPos = recNo - 1;
    Node->RecordPos = FCursorPos;
  } else {
    FCursorPos = -ds->MoveBy(-99999999);
    FCursorPos += ds->MoveBy(FCursorPos);
    Node->RecordPos = FCursorPos;
  }
  return true;
}

void TkxDbOrgChart::UpdateRecordPos(TkxDbOcNode* Node) {
  TDataSet* ds = FDataLink->DataSet();
  int pos;
  const int recNo = ds->RecNo();
  if (recNo > 0) pos = recNo - 1;
  else pos = -ds->MoveBy(-99999999);
  FCursorPos = pos;
  const int old = Node->RecordPos;
  if (pos == old) return;
  for (TkxDbOcNode* n : FKeyIndex) {
    if (n == Node) continue;
    if (n->RecordPos > old) --n->RecordPos;
    if (n->RecordPos >= pos) ++n->RecordPos;
  }
  Node->RecordPos = pos;
}

Variant TkxDbOrgChart::CreateKeyValue() {
  Variant k = Variant::Null();
  if (OnNewKey && !FDestroying) {
    OnNewKey(this, FMaxKey, k);
    if (!k.IsNull() && !FMaxKey.IsNull() && kxOcCompareValues(k, FMaxKey) <= 0) k = Variant::Null();
  }
  if (k.IsNull() && OcIntegerField(FFields[frKey]))
    k = FMaxKey.IsNull() ? Variant(0) : FMaxKey + Variant(1);
  if (k.IsNull()) throw EVariantError("Cannot create new key.");
  FMaxKey = k;
  return k;
}

void TkxDbOrgChart::WriteParentValue(TkxDbOcNode* Node) {
  TField* pf = FFields[frParent];
  Variant v = Node->ParentKey;
  if (v.IsNull() && pf->Required()) v = Node->RecordKey;
  pf->SetValue(v);
}

void TkxDbOrgChart::RenumberSiblings(TkxDbOcNode* Node) {
  if (!FKeyOrder && !FFields[frOrder]) return;
  TDataSet* ds = FDataLink->DataSet();
  for (auto* n = Node; n;) {
    auto* m = static_cast<TkxDbOcNode*>(n->NextSibling());
    if (!m) break;
    if (kxOcCompareValues(n->OrderValue, m->OrderValue) >= 0 && GoToNodeRecord(m)) {
      if (TField* of = FFields[frOrder]) {
        m->OrderValue = n->OrderValue + Variant(1);
        ds->Edit();
        of->SetValue(m->OrderValue);
        ds->Post();
        UpdateRecordPos(m);
      } else {
        const Variant key = CreateKeyValue();
        m->OrderValue = key;
        ds->Edit();
        FFields[frKey]->SetValue(key);
        ds->Post();
        IndexRemove(m);
        m->RecordKey = key;
        FKeyIndex.push_back(m);
        UpdateRecordPos(m);
        for (int i = 0; i < m->Count(); ++i) {
          auto* c = static_cast<TkxDbOcNode*>(m->Items(i));
          c->ParentKey = key;
          if (GoToNodeRecord(c)) {
            ds->Edit();
            WriteParentValue(c);
            ds->Post();
            UpdateRecordPos(c);
          }
        }
      }
    }
    n = m;
  }
}

// ---- node operations written through ----

TkxOcNode* TkxDbOrgChart::NewNode() {
  // a node for a record of a load on integer keys is made with its keys
  if (const TOcIntKeys* k = std::exchange(FNewNodeKeys, nullptr))
    return new TkxDbOcNode(this, Integer(k->Key), Integer(k->Order),
                           k->ParentNode ? k->ParentNode->RecordKey : Variant::Null());
  return new TkxDbOcNode(this);
}

TkxOcNode* TkxDbOrgChart::InsertNodeAt(TkxOcNode* Parent, int Data, int Index) {
  if (!Bound()) return nullptr;
  if (FWriteThrough && !CanModifyData()) return nullptr;
  auto* n = static_cast<TkxDbOcNode*>(TkxCustomOrgChart::InsertNodeAt(Parent, Data, Index));
  if (!n || !FWriteThrough) return n;
  TDataSet* ds = FDataLink->DataSet();
  const int saved = FCursorPos;
  try {
    TOcWriteGuard guard(FWriteThrough, [this, saved] { MoveCursorTo(saved); });
    TField* keyField = FFields[frKey];
    const bool autoInc = keyField->DataType() == ftAutoInc;
    if (!autoInc) n->RecordKey = CreateKeyValue();
    auto* parent = static_cast<TkxDbOcNode*>(n->Parent());
    n->ParentKey = parent ? parent->RecordKey : Variant::Null();
    auto* prev = static_cast<TkxDbOcNode*>(n->PrevSibling());
    n->OrderValue = prev ? prev->OrderValue + Variant(1) : Variant(0);
    ds->Append();
    ++FLastPos;
    FCursorPos = n->RecordPos = FLastPos;
    try {
      if (!autoInc) keyField->SetValue(n->RecordKey);
      WriteParentValue(n);
      if (FFields[frOrder]) FFields[frOrder]->SetValue(n->OrderValue);
      ds->Post();
    } catch (...) {
      ds->Cancel();
      --FLastPos;
      throw;
    }
    if (autoInc) n->RecordKey = keyField->Value();
    if (FMaxKey.IsNull() || kxOcCompareValues(n->RecordKey, FMaxKey) > 0) FMaxKey = n->RecordKey;
    if (!FFields[frOrder]) n->OrderValue = n->RecordKey;
    UpdateRecordPos(n);
    IndexAdd(n);
    RenumberSiblings(n);
  } catch (...) {
    // no record: no node
    TOcWriteGuard guard(FWriteThrough);
    IndexRemove(n);
    TkxCustomOrgChart::DeleteNode(n);
    throw;
  }
  return n;
}

void TkxDbOrgChart::MoveNodeTo(TkxOcNode* NewParent, TkxOcNode* Node, int Index) {
  if (FWriteThrough && Bound() && !CanModifyData()) return;
  auto* n = dynamic_cast<TkxDbOcNode*>(Node);
  if (!n) return;
  TkxOcNode* target = NewParent ? NewParent : Root();
  TkxCustomOrgChart::MoveNodeTo(NewParent, Node, Index);
  if (Node->Parent() != (target == Root() ? nullptr : target)) return;  // refused
  auto* p = static_cast<TkxDbOcNode*>(Node->Parent());
  n->ParentKey = p ? p->RecordKey : Variant::Null();
  if (!FWriteThrough || !Bound()) return;
  TDataSet* ds = FDataLink->DataSet();
  const int saved = FCursorPos;
  TOcWriteGuard guard(FWriteThrough, [this, saved] { MoveCursorTo(saved); });
  if (GoToNodeRecord(n)) {
    ds->Edit();
    WriteParentValue(n);
    ds->Post();
    UpdateRecordPos(n);
  }
  auto* from = static_cast<TkxDbOcNode*>(n->PrevSibling());
  RenumberSiblings(from ? from : n);
}

void TkxDbOrgChart::DeleteNode(TkxOcNode* Node) {
  auto* n = dynamic_cast<TkxDbOcNode*>(Node);
  if (!n || n->Owner() != this || Node == Root()) return;
  if (FWriteThrough && Bound()) {
    if (!CanModifyData()) return;
    TDataSet* ds = FDataLink->DataSet();
    int saved = FCursorPos;
    TOcWriteGuard guard(FWriteThrough, [this, &saved] { MoveCursorTo(saved); });
    if (GoToNodeRecord(n)) {
      const int gone = n->RecordPos;
      ds->Delete();
      --FLastPos;
      FCursorPos = std::min(FCursorPos, FLastPos);
      for (TkxDbOcNode* m : FKeyIndex)
        if (m->RecordPos > gone) --m->RecordPos;
      if (saved > gone) --saved;
    }
  }
  IndexRemove(n);
  TkxCustomOrgChart::DeleteNode(Node);
}

void TkxDbOrgChart::NodeAttributesChanged(TkxOcNode* Node) {
  if (!FWriteThrough) return;  // a load, or a change this chart makes itself
  auto* n = dynamic_cast<TkxDbOcNode*>(Node);
  if (!n || !Bound() || !CanModifyData()) return;
  TDataSet* ds = FDataLink->DataSet();
  const int saved = FCursorPos;
  // A refused write leaves the cursor on the selected node: the name applied
  // as the selection moves on is refused before the selection moves, though
  // the cursor already went ahead to the next node.
  TkxDbOcNode* back = nullptr;
  TOcWriteGuard guard(FWriteThrough, [this, saved, &back] {
    if (!back || !GoToNodeRecord(back)) MoveCursorTo(saved);
  });
  if (!GoToNodeRecord(n)) return;
  ds->Edit();
  try {
    if (FFields[frText]) FFields[frText]->SetAsString(n->GetText());
    if (FFields[frWidth]) FFields[frWidth]->SetAsInteger(n->Width());
    if (FFields[frHeight]) FFields[frHeight]->SetAsInteger(n->Height());
    if (FFields[frColor]) FFields[frColor]->SetAsInteger(n->Color());
    if (FFields[frShape]) FFields[frShape]->SetAsInteger(n->Shape());
    if (FFields[frChildAlign]) FFields[frChildAlign]->SetAsInteger(n->ChildAlign());
    if (FFields[frImageAlign]) FFields[frImageAlign]->SetAsInteger(n->ImageAlign());
    if (FFields[frImage]) FFields[frImage]->SetAsInteger(n->ImageIndex());
    ds->Post();
  } catch (...) {
    ds->Cancel();
    back = static_cast<TkxDbOcNode*>(Selected());
    throw;
  }
  UpdateRecordPos(n);
}

// ---- cursor and selection ----

void TkxDbOrgChart::CursorMoved(int Distance) {
  if (!FWriteThrough || !FFields[frKey] || FDestroying) return;
  TOcWriteGuard guard(FWriteThrough);
  FCursorPos += Distance;
  TkxDbOcNode* n = FindNode(FFields[frKey]->Value());
  SetSelected(n);
  if (n) n->MakeVisible();
}

void TkxDbOrgChart::SelectionChanging(TkxOcNode* Node, bool& Allow) {
  TkxCustomOrgChart::SelectionChanging(Node, Allow);
  if (!Allow || !FWriteThrough || !Bound()) return;
  auto* n = dynamic_cast<TkxDbOcNode*>(Node);
  if (!n) return;
  const int saved = FCursorPos;
  TOcWriteGuard guard(FWriteThrough);
  try {
    Allow = GoToNodeRecord(n);
  } catch (...) {
    Allow = false;
  }
  if (!Allow) {
    try {
      MoveCursorTo(saved);
    } catch (...) {
    }
  }
}

void TkxDbOrgChart::SelectionChanged(TkxOcNode* Node) {
  if (FWriteThrough && Bound() && Node) {
    TOcWriteGuard guard(FWriteThrough);
    try {
      GoToNodeRecord(static_cast<TkxDbOcNode*>(Node));
    } catch (...) {
    }
  }
  TkxCustomOrgChart::SelectionChanged(Node);
}

void TkxDbOrgChart::ChartFieldEdited(TField* Field) {
  if (!FWriteThrough || !Selected() || !Bound() || FDestroying) return;
  if (FDataLink->DataSet()->State() != dsEdit) return;
  TOcWriteGuard guard(FWriteThrough);
  TField* tf = FFields[frText];
  TField* imf = FFields[frImage];
  if (tf && (!Field || Field == tf)) Selected()->ApplyEditedText(tf->AsString());
  if (imf && (!Field || Field == imf)) Selected()->SetImageIndex(SmallInt(OcIntValue(imf, -1)));
}

TkxOcInplaceEdit* TkxDbOrgChart::NewEditor() {
  TkxOcInplaceEdit* e = TkxCustomOrgChart::NewEditor();
  if (e && FFields[frText] && FFields[frText]->Size() > 0) e->SetMaxLength(FFields[frText]->Size());
  return e;
}

void TkxDbOrgChart::BeginEdit() {
  if (FDestroying || !Bound() || !CanModifyData()) return;
  TkxCustomOrgChart::BeginEdit();
}

// ---- registration ----

void kxInitOrgChartClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  using C = TkxDbOrgChart;
  using B = TkxCustomOrgChart;
  RegisterClasses({C::StaticClass()});
  RegisterProps<C>([](TPropBuilder<C>& p) {
    TControlPropDefaults d;
    d.Color = clWindow;
    d.ParentColor = false;
    d.TabStop = true;
    PublishControlProps(p,
                        "Align Anchors Color Constraints Ctl3D Cursor DragCursor Enabled Font ParentColor ParentCtl3D "
                        "ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible OnClick OnDblClick "
                        "OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown "
                        "OnMouseMove OnMouseUp OnStartDrag",
                        d);
    p.Prop("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(false);
    p.Prop("BorderStyle", &B::BorderStyle, &B::SetBorderStyle).Default(bsSingle);
    p.Prop("Images", &B::Images, &B::SetImages);
    p.Prop("DefaultImageAlign", &B::DefaultImageAlign, &B::SetDefaultImageAlign).Default(iaNone);
    p.Prop("DefaultNodeWidth", &B::DefaultNodeWidth, &B::SetDefaultNodeWidth).Default(64);
    p.Prop("DefaultNodeHeight", &B::DefaultNodeHeight, &B::SetDefaultNodeHeight).Default(40);
    p.Prop("EditMode", &B::EditMode, &B::SetEditMode).Default(TkxOcEditMode{emWrap});
    p.Prop("IndentX", &B::StoredIndentX, &B::SetIndentX).Default(16);
    p.Prop("IndentY", &B::StoredIndentY, &B::SetIndentY).Default(16);
    p.Prop("LineColor", &B::LineColor, &B::SetLineColor).Default(clBlack).Idents(ColorIdentMap());
    p.Prop("LineWidth", &B::StoredLineWidth, &B::SetLineWidth).Default(1);
    p.Prop("Options", &B::Options, &B::SetOptions).NoDefault();
    p.Prop("Rotated", &B::Rotated, &B::SetRotated).Default(false);
    p.Prop("SelectedNodeColor", &B::SelectedNodeColor, &B::SetSelectedNodeColor)
        .Default(clHighlight)
        .Idents(ColorIdentMap());
    p.Prop("SelectedNodeTextColor", &B::SelectedNodeTextColor, &B::SetSelectedNodeTextColor)
        .Default(clHighlightText)
        .Idents(ColorIdentMap());
    p.Prop("Zoom", &B::Zoom, &B::SetZoom).Default(false);
    p.Prop("DataSource", &C::DataSource, &C::SetDataSource);
    p.Prop("KeyFieldName", &C::KeyFieldName, &C::SetKeyFieldName);
    p.Prop("ParentFieldName", &C::ParentFieldName, &C::SetParentFieldName);
    p.Prop("TextFieldName", &C::TextFieldName, &C::SetTextFieldName);
    p.Prop("OrderFieldName", &C::OrderFieldName, &C::SetOrderFieldName);
    p.Prop("ImageFieldName", &C::ImageFieldName, &C::SetImageFieldName);
    p.Prop("KeyOrder", &C::KeyOrder, &C::SetKeyOrder).Default(false);
    p.Prop("OnChange", &B::OnChange, &B::OnChange);
    p.Prop("OnChanging", &B::OnChanging, &B::OnChanging);
    p.Prop("OnCollapsed", &B::OnCollapsed, &B::OnCollapsed);
    p.Prop("OnCollapsing", &B::OnCollapsing, &B::OnCollapsing);
    p.Prop("OnCreateNode", &B::OnCreateNode, &B::OnCreateNode);
    p.Prop("OnDeletion", &B::OnDeletion, &B::OnDeletion);
    p.Prop("OnDrawNode", &B::OnDrawNode, &B::OnDrawNode);
    p.Prop("OnEdited", &B::OnEdited, &B::OnEdited);
    p.Prop("OnEditing", &B::OnEditing, &B::OnEditing);
    p.Prop("OnExpanded", &B::OnExpanded, &B::OnExpanded);
    p.Prop("OnExpansion", &B::OnExpansion, &B::OnExpansion);
    p.Prop("OnGetText", &B::OnGetText, &B::OnGetText);
    p.Prop("OnLoadNode", &C::OnLoadNode, &C::OnLoadNode);
    p.Prop("OnNewKey", &C::OnNewKey, &C::OnNewKey);
    p.Prop("OnSetFont", &B::OnSetFont, &B::OnSetFont);
    p.Prop("OnSetText", &B::OnSetText, &B::OnSetText);
  });
}
