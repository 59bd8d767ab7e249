// Data fields, the field list, relations and the detail objects of master records.
#include <algorithm>
#include <utility>
#include <vector>

#include "data/uxcustomdata.h"
#include "data/uxdataconsts.h"

// ---------------------------------------------------------------------------
// TuxCustomDataField

TuxCustomDataField::TuxCustomDataField(TuxCustomDataFieldList* AFieldList) : FFieldList(AFieldList) {
  if (FFieldList) FFieldList->AddField(this);
}

TuxCustomDataField::~TuxCustomDataField() {
  // The list goes first: RemoveField lets a field that shares this one take over the value
  // definition. Freed before that, the definition and its stored values would be lost to the
  // sharing fields.
  if (FFieldList) FFieldList->RemoveField(this);
  FreeValueDefinition();
}

// Finds the field that holds the type, definition and text flag for this one; a field that shares
// with nobody is its own end. Chains can grow beyond one step: A shares B, then B is set to share
// C, and A reaches C through B.
const TuxCustomDataField* TuxCustomDataField::SharingEnd() const {
  const TuxCustomDataField* f = this;
  // The setter refuses cycles, so the chain ends.
  while (f->FSharedWith) f = f->FSharedWith;
  return f;
}

// Moves ownership of the definition. Source's pointers are cleared so that its destructor finds
// nothing to free, and the definition's link object is set to the surviving field.
void TuxCustomDataField::TakeOver(TuxCustomDataField* Source) {
  FreeValueDefinition();
  FValueDef = Source->FValueDef;
  FValueType = Source->FValueType;
  FKeepText = Source->FKeepText;
  Source->FValueDef = nullptr;
  Source->FValueType = nullptr;
  if (FValueDef) FValueDef->SetLinkObject(this);
  FSharedWith = nullptr;
}

// In provider mode a field is editable without a value definition; otherwise it needs one, its own
// or a shared one.
bool TuxCustomDataField::CanEditValue(int Kind) {
  TuxCustomDataController* c = Controller();
  return ValueDefinition() != nullptr || (c && c->IsProviderMode());
}

// Refreshes the list's count only; the field keeps its place. EndRebuild hands the flag to the new
// definition, so set it before the value type.
void TuxCustomDataField::SetInternal(bool Value) {
  if (FInternal == Value) return;
  FInternal = Value;
  if (FFieldList) FFieldList->RecountInternal();
}

void TuxCustomDataField::SetSharedWith(TuxCustomDataField* Value) {
  if (FSharedWith == Value) return;
  if (Value) {
    // Refuses a cycle silently: if A shares B, then setting B to share A finds B at the end of A's
    // chain and changes nothing.
    const TuxCustomDataField* end = Value->SharingEnd();
    if (end == this) return;
    // Has to run before FSharedWith is set, because SetValueType ignores a field that shares; this
    // releases the field's own definition.
    if (!FSharedWith) SetValueType(nullptr);
    FSharedWith = const_cast<TuxCustomDataField*>(end);
  } else {
    // The field's own type was dropped when sharing began, so it has neither type nor definition
    // until SetValueType is called.
    FSharedWith = nullptr;
  }
}

void TuxCustomDataField::SetKeepText(bool Value) {
  if (FSharedWith || FKeepText == Value) return;
  // Only the kept display texts come or go: the values of every record,
  // internal ones included, move to the rebuilt definition.
  TuxCustomDataController* c = Controller();
  TuxDataStorage* storage = c ? c->DataStorage() : nullptr;
  // The values are read before BeginRebuild frees the old definition. Internal records have
  // negative indexes: with 2 internal and 3 normal records, r runs from -2 to 2.
  std::vector<std::pair<int, Variant>> values;
  if (FValueDef && storage && FRebuildLockCount == 0)
    for (int r = -storage->InternalRecordCount(); r < storage->RecordCount(); ++r) {
      Variant v;
      storage->RecordValue(r, FValueDef, v);
      if (!v.IsNull()) values.emplace_back(r, std::move(v));
    }
  BeginRebuild();
  FKeepText = Value;
  EndRebuild();
  // No definition exists here when the field has no type or an outer rebuild is still open.
  if (FValueDef)
    for (const auto& [record, v] : values) storage->SetRecordValue(record, FValueDef, v);
}

TuxValueTypeClass TuxCustomDataField::ValueType() const { return SharingEnd()->FValueType; }

void TuxCustomDataField::SetValueType(TuxValueTypeClass Value) {
  if (FSharedWith || FValueType == Value) return;
  BeginRebuild();
  FValueType = Value;
  EndRebuild();
}

TuxValueDef* TuxCustomDataField::ValueDefinition() const { return SharingEnd()->FValueDef; }

bool TuxCustomDataField::KeepsText() const { return SharingEnd()->FKeepText; }

// Rebuilds nest: the outermost BeginRebuild frees the definition and the matching EndRebuild
// creates the new one, so several property changes in between cost one rebuild.
void TuxCustomDataField::BeginRebuild() {
  if (FRebuildLockCount == 0) FreeValueDefinition();
  ++FRebuildLockCount;
}

void TuxCustomDataField::EndRebuild() {
  if (--FRebuildLockCount > 0) return;
  FRebuildLockCount = 0;
  // A field without a type, a controller or a data storage stays without a definition.
  if (FSharedWith || !FValueType) return;
  TuxCustomDataController* c = Controller();
  if (!c || !c->DataStorage()) return;
  FValueDef = c->DataStorage()->ValueDefs()->Add(FValueType, FInternal, this, FKeepText);
}

// A sharing field owns no definition and frees none. The member is cleared before the delete, so
// code running during it cannot reach the dying definition through this field.
void TuxCustomDataField::FreeValueDefinition() {
  if (FSharedWith || !FValueDef) return;
  TuxValueDef* def = FValueDef;
  FValueDef = nullptr;
  delete def;
}

// Sends nothing while the provider is locked.
void TuxCustomDataField::NotifyStructureChanged() {
  TuxCustomDataController* c = Controller();
  if (c && c->Provider() && c->Provider()->LockCount() == 0) c->Provider()->LayoutChanged(1);
}

int TuxCustomDataField::FieldIndex() const { return FFieldList ? FFieldList->IndexOf(this) : -1; }

void TuxCustomDataField::SetFieldIndex(int Value) {
  if (FFieldList) FFieldList->MoveField(this, Value);
}

TuxCustomDataController* TuxCustomDataField::Controller() const {
  return FFieldList ? FFieldList->Controller() : nullptr;
}

TuxDataControllerNotifier* TuxCustomDataField::ControllerNotifier() const {
  TuxCustomDataController* c = Controller();
  return c ? c->Notifier() : nullptr;
}

// A null link object, or one that is not a data field, gives 0, the same result as the first
// field; a field outside a list gives -1.
int uxDataFieldIndexOfLinkObject(TObject* LinkObject) {
  auto* field = dynamic_cast<TuxCustomDataField*>(LinkObject);
  return field ? field->FieldIndex() : 0;
}

// ---------------------------------------------------------------------------
// TuxCustomDataFieldList

TuxCustomDataFieldList::~TuxCustomDataFieldList() { RemoveAll(); }

void TuxCustomDataFieldList::ComponentRemoved(TComponent* Component) {
  for (int i = 0; i < Count(); ++i) Items(i)->ComponentRemoved(Component);
}

// Counts afresh instead of stepping the number up or down, so it is right after an addition, a
// removal or a changed flag alike.
void TuxCustomDataFieldList::RecountInternal() {
  FInternalCount = static_cast<int>(std::count_if(FItems.begin(), FItems.end(),
                                                  [](TuxCustomDataField* f) { return f->IsInternal(); }));
}

void TuxCustomDataFieldList::AddField(TuxCustomDataField* Field) {
  if (Field->IsInternal()) {
    FItems.push_back(Field);
  } else {
    // Before the internal fields.
    auto it = std::find_if(FItems.begin(), FItems.end(), [](TuxCustomDataField* f) { return f->IsInternal(); });
    // With no internal field in the list, find_if returns the end and the field is appended.
    FItems.insert(it, Field);
  }
  RecountInternal();
}

void TuxCustomDataFieldList::RemoveField(TuxCustomDataField* Field) {
  auto it = std::find(FItems.begin(), FItems.end(), Field);
  if (it == FItems.end()) return;
  FFieldDestroyed = true;
  // Done while Field is still listed and intact, since its definition may pass to another field.
  ReleaseSharing(Field);
  // Searched for again, so that the erase does not rest on an iterator taken before ReleaseSharing
  // ran.
  FItems.erase(std::find(FItems.begin(), FItems.end(), Field));
  if (FController) FController->FieldRemoved(Field);
  RecountInternal();
}

// The first field that shares Field directly inherits its definition, and the others are pointed
// at that one: if B and C share A, B takes A's definition and C then shares B.
void TuxCustomDataFieldList::ReleaseSharing(TuxCustomDataField* Field) {
  TuxCustomDataField* first = nullptr;
  for (TuxCustomDataField* f : FItems) {
    if (f == Field || f->FSharedWith != Field) continue;
    if (!first) {
      first = f;
      f->TakeOver(Field);
    } else {
      f->FSharedWith = first;
    }
  }
}

TuxCustomDataField* TuxCustomDataFieldList::FieldByItem(TObject* Item) const {
  for (TuxCustomDataField* f : FItems)
    if (f->Item() == Item) return f;
  return nullptr;
}

// Each field's destructor takes it out of FItems through RemoveField, which is what ends the loop.
void TuxCustomDataFieldList::RemoveAll() {
  while (!FItems.empty()) delete FItems.back();
}

void TuxCustomDataFieldList::MoveField(TuxCustomDataField* Field, int NewIndex) {
  auto it = std::find(FItems.begin(), FItems.end(), Field);
  if (it == FItems.end()) return;
  FItems.erase(it);
  // Clamped after the erase, so NewIndex means the field's final position.
  NewIndex = std::clamp(NewIndex, 0, Count());
  FItems.insert(FItems.begin() + NewIndex, Field);
}

int TuxCustomDataFieldList::IndexOf(const TuxCustomDataField* Field) const {
  auto it = std::find(FItems.begin(), FItems.end(), Field);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// ---------------------------------------------------------------------------
// Relations

TuxCustomDataRelation::~TuxCustomDataRelation() {
  // The detail controller is detached first, so that it does not go on referring to a relation
  // that is being destroyed.
  if (FDetailDataController) FDetailDataController->SetPatternMasterRelation(nullptr, false);
  if (FRelationList) FRelationList->RemoveRelation(this);
}

void TuxCustomDataRelation::NotifyChanged() {
  if (FRelationList) FRelationList->NotifyChanged(this);
}

TuxCustomDataController* TuxCustomDataRelation::GetMasterDataController() const {
  return FRelationList ? FRelationList->Controller() : nullptr;
}

int TuxCustomDataRelation::GetIndex() const { return FRelationList ? FRelationList->IndexOf(this) : -1; }

TuxDetailInfoObject::~TuxDetailInfoObject() {
  // The info object owns its link object. The member is cleared before Free, so code running
  // during the release finds no link here.
  TObject* link = LinkObject;
  LinkObject = nullptr;
  if (link) link->Free();
}

// Only ever lengthens the list; new slots are null until something is stored in them.
void TuxDetailObject::Grow(int Count) {
  if (InfoCount() < Count) FInfoObjects.resize(static_cast<std::size_t>(Count), nullptr);
}

// Makes a slot for each relation and settles the active one. With three relations of which only
// number 1 has a detail controller, an active index of 5 is clamped to 2 and then becomes 1. If
// none has a controller, the clamped index stays.
void TuxDetailObject::ValidateDetailObject(TuxCustomDataRelationList* Relations) {
  const int count = Relations ? Relations->GetCount() : 0;
  Grow(count);
  if (count == 0) {
    ActiveRelationIndex = -1;
    return;
  }
  ActiveRelationIndex = std::clamp(ActiveRelationIndex, 0, count - 1);
  if (!Relations->RelationItems(ActiveRelationIndex)->DetailDataController()) {
    for (int i = 0; i < count; ++i)
      if (Relations->RelationItems(i)->DetailDataController()) {
        ActiveRelationIndex = i;
        break;
      }
  }
}

TuxDetailInfoObject* TuxDetailObject::InfoObject(int Index) const {
  return Index >= 0 && Index < InfoCount() ? FInfoObjects[static_cast<std::size_t>(Index)] : nullptr;
}

TObject* TuxDetailObject::LinkObject(int Index) const {
  TuxDetailInfoObject* info = InfoObject(Index);
  return info ? info->LinkObject : nullptr;
}

void TuxDetailObject::SetInfoObject(int Index, TuxDetailInfoObject* Info) {
  if (Index < 0) return;
  Grow(Index + 1);
  // The slot owns Info from here on: FreeInfoObject deletes it.
  FInfoObjects[static_cast<std::size_t>(Index)] = Info;
}

void TuxDetailObject::SetLinkObject(int Index, TObject* Object) {
  if (Index < 0) return;
  Grow(Index + 1);
  // A reference to the slot, so that an info object created here is stored in it.
  TuxDetailInfoObject*& info = FInfoObjects[static_cast<std::size_t>(Index)];
  if (!info) info = new TuxDetailInfoObject;
  info->LinkObject = Object;
}

// Empties the slot but keeps it, so the later indexes still match their relations. The slot is
// cleared first because deleting the info object also frees its link object.
void TuxDetailObject::FreeInfoObject(int Index) {
  if (Index < 0 || Index >= InfoCount()) return;
  TuxDetailInfoObject* info = FInfoObjects[static_cast<std::size_t>(Index)];
  FInfoObjects[static_cast<std::size_t>(Index)] = nullptr;
  delete info;
}

void TuxDetailObject::RemoveAllInfo() {
  for (int i = InfoCount() - 1; i >= 0; --i) FreeInfoObject(i);
  FInfoObjects.clear();
}

// An info object without a link object counts as empty, so HasDetailLink does not report it.
bool TuxDetailObject::IsEmpty() const {
  for (TuxDetailInfoObject* info : FInfoObjects)
    if (info && info->LinkObject) return false;
  return true;
}

// Returns whether a flag was really set, so a caller can tell if anything changed.
bool TuxDetailObject::ResetHasChildrenFlags() {
  bool any = false;
  for (TuxDetailInfoObject* info : FInfoObjects)
    if (info && info->HasChildrenAssigned) {
      info->HasChildrenAssigned = false;
      any = true;
    }
  return any;
}

// ---------------------------------------------------------------------------
// TuxCustomDataRelationList

TuxCustomDataRelationList::~TuxCustomDataRelationList() {
  // Each deleted relation calls RemoveRelation, which notifies; the raised lock count keeps that
  // from updating and reloading the controller once per relation.
  ++FLockCount;
  while (!FItems.empty()) delete FItems.back();
  --FLockCount;
  if (FDetailObjectField) {
    TuxCustomDataField* field = FDetailObjectField;
    FDetailObjectField = nullptr;
    delete field;
  }
}

TuxCustomDataRelation* TuxCustomDataRelationList::Add(TObject* Item) {
  TObject* obj = CreateObject(FController->GetRelationClass(), this);
  auto* relation = dynamic_cast<TuxCustomDataRelation*>(obj);
  if (!relation) {
    // Deleted before the error is raised, since nothing else owns the object yet.
    delete obj;
    uxDataControllerError("Invalid relation class");
  }
  // List and item are set before AddRelation, whose notification already works with the relation.
  relation->FRelationList = this;
  relation->FItem = Item;
  AddRelation(relation);
  return relation;
}

void TuxCustomDataRelationList::Assign(TuxCustomDataRelationList* Source) {
  // Deleting and adding under one lock leaves a single update, sent by EndUpdate. It also runs on
  // an exception, so the lock is not left behind.
  BeginUpdate();
  try {
    while (!FItems.empty()) delete FItems.back();
    if (Source)
      for (TuxCustomDataRelation* r : Source->FItems) Add(r->Item())->AssignFrom(r);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Notifies on each call, but NotifyChanged returns while the count is above 0. From a count of 2,
// the first call is silent and the second sends the update, with null because no single relation
// is meant.
void TuxCustomDataRelationList::EndUpdate() {
  if (FLockCount > 0) --FLockCount;
  NotifyChanged(nullptr);
}

void TuxCustomDataRelationList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex || CurIndex < 0 || CurIndex >= GetCount()) return;
  NewIndex = std::clamp(NewIndex, 0, GetCount() - 1);
  TuxCustomDataRelation* r = FItems[static_cast<std::size_t>(CurIndex)];
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, r);
  // Info objects are stored by relation index, so stored details no longer fit the new order; the
  // update drops them through DropAllDetails.
  NotifyChanged(nullptr);
}

// Gives null for an index out of range, where the sorting list's Entries raises an error.
TuxCustomDataRelation* TuxCustomDataRelationList::RelationItems(int Index) const {
  if (Index < 0 || Index >= GetCount()) return nullptr;
  return FItems[static_cast<std::size_t>(Index)];
}

TuxCustomDataRelation* TuxCustomDataRelationList::RelationByItem(TObject* Item) const {
  for (TuxCustomDataRelation* r : FItems)
    if (r->Item() == Item) return r;
  return nullptr;
}

void TuxCustomDataRelationList::RemoveAllRelations() {
  BeginUpdate();
  try {
    while (!FItems.empty()) delete FItems.back();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

int TuxCustomDataRelationList::IndexOf(const TuxCustomDataRelation* Relation) const {
  auto it = std::find(FItems.begin(), FItems.end(), Relation);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TuxCustomDataRelationList::AddRelation(TuxCustomDataRelation* Relation) {
  FItems.push_back(Relation);
  NotifyChanged(Relation);
}

void TuxCustomDataRelationList::RemoveRelation(TuxCustomDataRelation* Relation) {
  auto it = std::find(FItems.begin(), FItems.end(), Relation);
  if (it == FItems.end()) return;
  // Runs while the relation is still listed and knows its list; skipped when the controller itself
  // is being destroyed.
  if (!FController->IsDestroying()) FController->ClearDetailMasterRelations(Relation);
  FItems.erase(std::find(FItems.begin(), FItems.end(), Relation));
  // From here on the relation reports no master controller and an index of -1.
  Relation->FRelationList = nullptr;
  NotifyChanged(Relation);
}

void TuxCustomDataRelationList::NotifyChanged(TuxCustomDataRelation* Relation) {
  if (FLockCount > 0 || FController->IsDestroying()) return;
  // The info update is closed on both paths, so an exception in UpdateRelations cannot leave it
  // open.
  FController->BeginInfoUpdate();
  try {
    UpdateRelations(Relation);
  } catch (...) {
    FController->EndInfoUpdate();
    throw;
  }
  FController->EndInfoUpdate();
}

// Ties the internal detail field to the presence of relations: the first relation creates it, the
// last one's removal deletes it, and changes in between drop the stored details. The data is
// reloaded in each case.
void TuxCustomDataRelationList::UpdateRelations(TuxCustomDataRelation* Relation) {
  if (FItems.empty()) {
    if (FDetailObjectField) {
      TuxCustomDataField* field = FDetailObjectField;
      FDetailObjectField = nullptr;
      delete field;
    }
  } else if (FDetailObjectField) {
    FController->DropAllDetails();
  } else {
    FDetailObjectField = FController->CreateInternalField();
    FDetailObjectField->SetValueType(TuxObjectValueType::Instance());
  }
  FController->ReloadData(Relation);
}

void TuxCustomDataRelationList::DataFieldRemovedFromList(TuxCustomDataField* Field) {
  // The field is already being removed elsewhere, so the pointer is only forgotten, not deleted.
  if (FDetailObjectField == Field) FDetailObjectField = nullptr;
  for (TuxCustomDataRelation* r : FItems) r->DataFieldRemoved(Field);
}

// A controller with a master relation asks its pattern controller's relations instead of its own.
// Relations count as in use once one of them has a detail controller.
bool TuxCustomDataRelationList::RelationsInUse() const {
  TuxCustomDataController* pattern = FController->GetMasterRelation() ? FController->GetPatternDataController()
                                                                      : FController;
  if (!pattern) return false;
  TuxCustomDataRelationList* relations = pattern->Relations();
  if (!relations) return false;
  for (TuxCustomDataRelation* r : relations->FItems)
    if (r->DetailDataController()) return true;
  return false;
}

// Looks up without creating, so queries can use it freely; GetDetailObject is the one that
// creates. Internal records, with negative indexes, give null.
TuxDetailObject* TuxCustomDataRelationList::FindDetailObject(int RecordIndex) const {
  if (!FDetailObjectField || !FDetailObjectField->ValueDefinition()) return nullptr;
  TuxDataStorage* store = FController->DataStorage();
  if (RecordIndex < 0 || RecordIndex >= store->RecordCount()) return nullptr;
  // Most records of a long list have no detail object: their slot says so
  // without a value being read.
  TuxValueDef* def = FDetailObjectField->ValueDefinition();
  const Byte* buffer = store->NormalRecordBuffer(RecordIndex);
  if (!buffer || !def->HasValueSlot() || def->SlotIsNull(buffer)) return nullptr;
  Variant v;
  store->RecordValue(RecordIndex, def, v);
  if (v.IsNull() || v.IsEmpty()) return nullptr;
  // The cell holds the address as a TObject pointer, so it has to be read back as TObject before
  // the cast to the derived class.
  return static_cast<TuxDetailObject*>(reinterpret_cast<TObject*>(static_cast<std::intptr_t>(v.AsInt64())));
}

// Searches From up to but not including To. With details in records 3 and 8 of 10, starting at 0
// gives 3, at 4 gives 8 and at 9 gives -1.
int TuxCustomDataRelationList::NextDetailRecord(int From, int To) const {
  if (!FDetailObjectField || !FDetailObjectField->ValueDefinition()) return -1;
  TuxValueDef* def = FDetailObjectField->ValueDefinition();
  if (!def->HasValueSlot()) return -1;
  TuxDataStorage* store = FController->DataStorage();
  To = std::min(To, store->RecordCount());
  for (int r = std::max(From, 0); r < To; ++r) {
    const Byte* buffer = store->NormalRecordBuffer(r);
    if (buffer && !def->SlotIsNull(buffer)) return r;
  }
  return -1;
}

// Creates the record's detail object on first request while relations are in use; once they are
// not, it removes a leftover object and returns null.
TuxDetailObject* TuxCustomDataRelationList::GetDetailObject(int RecordIndex) {
  FController->CheckRecordRange(RecordIndex);
  if (!FDetailObjectField || !FDetailObjectField->ValueDefinition() || RecordIndex < 0) return nullptr;
  TuxDataStorage* store = FController->DataStorage();
  TuxDetailObject* detail = FindDetailObject(RecordIndex);
  if (RelationsInUse()) {
    if (!detail) {
      detail = new TuxDetailObject;
      detail->ActiveRelationIndex = FController->GetDefaultActiveRelationIndex();
      store->SetRecordValue(RecordIndex, FDetailObjectField->ValueDefinition(),
                            Variant(static_cast<Int64>(reinterpret_cast<std::intptr_t>(static_cast<TObject*>(detail)))));
    }
    // Repeated on each call, because relations may have been added or removed since the object was
    // stored.
    detail->ValidateDetailObject(this);
    return detail;
  }
  if (detail) {
    // Detail controllers are detached from their master first, because freeing the detail object
    // may also free the link objects they are found by.
    for (int i = 0; i < detail->InfoCount(); ++i)
      if (TObject* link = detail->LinkObject(i))
        if (TuxCustomDataController* dc = FController->GetDetailDataControllerByLinkObject(link))
          dc->SetMasterRelation(nullptr, -1);
    // Null frees the object the cell owns.
    store->SetRecordValue(RecordIndex, FDetailObjectField->ValueDefinition(), Null());
  }
  return nullptr;
}

bool TuxCustomDataRelationList::HasDetailLink(int RecordIndex, int RelationIndex) {
  TuxDetailObject* detail = FindDetailObject(RecordIndex);
  if (!detail) return false;
  // An index of -1 asks about all relations together.
  if (RelationIndex != -1) return detail->LinkObject(RelationIndex) != nullptr;
  return !detail->IsEmpty();
}

// Frees the info objects and their links but keeps the detail object and its active relation
// index. True means that a detail object exists, even if it held no links.
bool TuxCustomDataRelationList::ClearDetailLinks(int RecordIndex, int RelationIndex) {
  TuxDetailObject* detail = FindDetailObject(RecordIndex);
  if (!detail) return false;
  if (RelationIndex == -1) {
    for (int i = detail->InfoCount() - 1; i >= 0; --i) detail->FreeInfoObject(i);
  } else {
    detail->FreeInfoObject(RelationIndex);
  }
  return true;
}
