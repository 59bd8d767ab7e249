/*
 * Keeps the books behind streamed components: a name-to-class registry that creates objects, a
 * tree of components in which an owner deletes what it owns, a list of roots that can be found by
 * name, and collections of owned items. Joining or leaving an owner or a collection goes through
 * paired insert and remove methods, which keep the list, the back pointer and the listeners in
 * step. Deleting a component or an item makes it leave its list by itself. The registry and the
 * root list are function-level statics shared by the whole program, with no locking.
 */
#include "platform/classes/classes.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/classes/filer.h"
#include "platform/rtl/rtlconsts.h"
#include "platform/rtl/strings.h"

namespace {

// Fills in the first %s only. The argument is not scanned again, so a %s inside a name stays as it
// is.
AnsiString Replace1(const char* pattern, const AnsiString& arg) {
  AnsiString s = pattern;
  auto p = s.find("%s");
  if (p != AnsiString::npos) s.replace(p, 2, arg);
  return s;
}

AnsiString ReplaceD(const char* pattern, long long n) {
  AnsiString s = pattern;
  auto p = s.find("%d");
  if (p != AnsiString::npos) s.replace(p, 2, std::to_string(n));
  return s;
}

// Built on first use, so static initialisers in other source files can register classes whatever
// order they run in. Keys are upper-cased names, which makes lookups blind to case.
std::map<AnsiString, TClass>& ClassMap() {
  static std::map<AnsiString, TClass> m;
  return m;
}

// Classes kept out of the registry for good (see ExcludeClasses).
std::set<TClass>& Excluded() {
  static std::set<TClass> e;
  return e;
}

std::vector<TComponent*>& Roots() {
  static std::vector<TComponent*> r;
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// class registry

void RegisterClass(TClass AClass) {
  // Climbs from the class to its ancestors, so registering one class makes its bases known by name
  // too. The climb ends at TPersistent, at a class already registered, or when there is no parent;
  // a null class does nothing.
  for (TClass c = AClass; c; c = c->Parent) {
    if (Excluded().count(c)) continue;  // an abstract base: its ancestors still count
    auto& m = ClassMap();
    AnsiString key = UpperCase(c->Name);
    auto it = m.find(key);
    if (it != m.end()) {
      // The same name with another class descriptor is a clash. Names that differ only in case
      // clash too, as they share one key.
      if (it->second != c)
        throw EFilerError(Replace1("A class named %s already exists", c->Name));
      return;  // this class and so its ancestors are known
    }
    m.emplace(key, c);
    if (c == TPersistent::StaticClass()) return;
  }
}

void RegisterClasses(std::initializer_list<TClass> Classes) {
  for (TClass c : Classes) RegisterClass(c);
}

void ExcludeClasses(std::initializer_list<TClass> Classes) {
  for (TClass c : Classes) {
    if (!c) continue;
    // Recorded before it is unregistered, so a later RegisterClass of this class or of a
    // descendant passes over it instead of bringing it back.
    Excluded().insert(c);
    UnRegisterClass(c);
  }
}

void UnRegisterClass(TClass AClass) {
  if (!AClass) return;
  auto& m = ClassMap();
  auto it = m.find(UpperCase(AClass->Name));
  // Compares the descriptor as well as the name: another class registered under the same name
  // keeps its entry.
  if (it != m.end() && it->second == AClass) m.erase(it);
}

TClass GetClass(const AnsiString& ClassName) {
  auto& m = ClassMap();
  auto it = m.find(UpperCase(ClassName));
  return it == m.end() ? nullptr : it->second;
}

// The result is in the order of the upper-cased names, not in the order of registration.
std::vector<TClass> GetRegisteredClasses() {
  std::vector<TClass> out;
  out.reserve(ClassMap().size());
  for (const auto& [name, c] : ClassMap()) out.push_back(c);
  return out;
}

// The throwing form of GetClass, for callers that cannot go on without the class.
TClass FindClass(const AnsiString& ClassName) {
  TClass c = GetClass(ClassName);
  if (!c) throw EClassNotFound(Replace1(SClassNotFound, ClassName));
  return c;
}

// Never returns null: a null class, one with no Create function and a Create that yields nothing
// all end in EClassNotFound.
TObject* CreateObject(TClass AClass, TObject* Owner) {
  if (!AClass || !AClass->Create)
    throw EClassNotFound(Replace1("Class %s cannot be created", AClass ? AClass->Name : "nil"));
  TObject* obj = AClass->Create(Owner);
  if (!obj) throw EClassNotFound(Replace1("Class %s cannot be created", AClass->Name));
  return obj;
}

// Exclusions are dropped as well, so a class that ExcludeClasses kept out can be registered again
// afterwards.
void ClearClassRegistry() {
  ClassMap().clear();
  Excluded().clear();
}

bool IsValidIdent(const AnsiString& Ident, bool AllowDots) {
  if (Ident.empty()) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // True while the next character must open a part. With dots allowed, "A.B1" passes; "A..B" fails
  // at the second dot, and "A." fails at the end because a part was still expected.
  bool start = true;
  for (char c : Ident) {
    if (start) {
      if (!alpha(c)) return false;
      start = false;
    } else if (c == '.' && AllowDots) {
      start = true;
    } else if (!alpha(c) && !digit(c)) {
      return false;
    }
  }
  return !start;
}

// ---------------------------------------------------------------------------
// TInterfacedPersistent

int TInterfacedPersistent::_AddRef() {
  // Reference counting is handed to the owner when that implements IInterface. Without such an
  // owner the result is -1 and nothing is counted, so a release never deletes this object.
  IInterface* owner = dynamic_cast<IInterface*>(GetOwner());
  return owner ? owner->_AddRef() : -1;
}

int TInterfacedPersistent::_Release() {
  IInterface* owner = dynamic_cast<IInterface*>(GetOwner());
  return owner ? owner->_Release() : -1;
}

// ---------------------------------------------------------------------------
// TComponent

TComponent::TComponent(TComponent* AOwner) {
  // Runs before any derived constructor, while the name is still empty. SetReference therefore
  // binds no field of the owner here; that happens when SetName gives the name.
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // A read in progress forgets this component.
  TReader::ComponentFreed(this);
  // A root being destroyed can no longer be found by name.
  if (FIsGlobalRoot) RemoveGlobalRoot(this);
  // Marks the whole owned subtree before the first notification goes out, so a listener can
  // already see csDestroying. After BeforeDestruction has run, this is a no-op.
  Destroying();
  // Tell everyone who asked; each removes itself from our list in return.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    // Taken off the list before the call, so the loop moves on whatever the notified component
    // does to the list.
    FFreeNotifies.pop_back();
    other->Notification(this, opRemove);
  }
  // The children go while this component is still in its owner's list; only then does it leave the
  // owner.
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount()) throw EListError(ReplaceD(SListIndexError, Index));
  return FComponents[static_cast<std::size_t>(Index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& v = FOwner->FComponents;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

// Out-of-range values are clamped, not refused: with three siblings, 7 becomes 2 and -1 becomes 0.
// Without an owner nothing happens.
void TComponent::SetComponentIndex(int Value) {
  if (!FOwner) return;
  int cur = ComponentIndex();
  if (cur < 0) return;
  auto& v = FOwner->FComponents;
  int last = static_cast<int>(v.size()) - 1;
  if (Value < 0) Value = 0;
  if (Value > last) Value = last;
  if (Value == cur) return;
  // Value is the final position, because the component is taken out first. Moving A to 2 in A, B,
  // C leaves B, C, and inserting at 2 gives B, C, A.
  v.erase(v.begin() + cur);
  v.insert(v.begin() + Value, this);
}

// All checks come before the first change, so a refused name leaves the old name and its field
// binding in place. An empty name is allowed.
void TComponent::SetName(const AnsiString& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError(Replace1(SInvalidName, NewName));
  if (FOwner) FOwner->ValidateRename(this, FName, NewName);
  else ValidateRename(nullptr, FName, NewName);
  // The owner's field is found through the current name, so the old field must be cleared before
  // ChangeName and the new one set after it.
  SetReference(false);
  ChangeName(NewName);
  SetReference(true);
}

void TComponent::ValidateRename(TComponent* AComponent, const AnsiString& CurName, const AnsiString& NewName) {
  // A change of case only, such as "ok" to "OK", is let through, since the component would
  // otherwise clash with itself. During an insertion AComponent does not yet belong to this owner,
  // so this test passes and InsertComponent looks for the duplicate itself.
  if (AComponent && !SameText(CurName, NewName) && AComponent->FOwner == this && FindComponent(NewName))
    throw EComponentError(Replace1(SDuplicateName, NewName));
  // At design time the check goes on up the chain of owners.
  if (FComponentState.Contains(csDesigning) && FOwner) FOwner->ValidateRename(AComponent, CurName, NewName);
}

void TComponent::ValidateContainer(TComponent* AComponent) { AComponent->ValidateInsert(this); }

TComponent* TComponent::FindComponent(const AnsiString& AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

// The bare list operation, with no checks and no notifications; InsertComponent is the one that
// adds them.
void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  AComponent->FOwner = nullptr;
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) FComponents.erase(it);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent) return;
  if (AComponent->FOwner == this) return;
  AComponent->ValidateContainer(this);
  ValidateRename(AComponent, "", AComponent->FName);
  // Two components of one owner never share a name, however the second arrives.
  if (!AComponent->FName.empty() && FindComponent(AComponent->FName))
    throw EComponentError(Replace1(SDuplicateName, AComponent->FName));
  // The old owner is left only after every check has passed, so a refused insertion leaves the
  // component where it was.
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  // Needs FOwner to be set, so it follows Insert. A component that arrives with a name fills the
  // matching field of its new owner.
  AComponent->SetReference(true);
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  // Listeners are told while the component is still owned and listed. SetReference also needs
  // FOwner, so Remove has to come last.
  Notification(AComponent, opRemove);
  AComponent->SetReference(false);
  Remove(AComponent);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* instance = FComponents.back();
    // Only a component that took part in free notifications has its siblings told; the others are
    // just unlinked. Either way FOwner is null before the delete, so the child's destructor does
    // not call back into this list.
    if (instance->FComponentState.Contains(csFreeNotification)) RemoveComponent(instance);
    else Remove(instance);
    delete instance;
  }
}

void TComponent::Destroying() {
  // Ends repeated calls at once, which also spares a second walk of the subtree.
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState << csDestroying;
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::BeforeDestruction() { Destroying(); }

void TComponent::RemoveNotification(TComponent* AComponent) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // Siblings under one owner need no list entry, because the owner's Notification reaches them
  // all. Only the flag is set for them, and it makes DestroyComponents send that notification.
  if (!FOwner || AComponent->FOwner != FOwner) {
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
      FFreeNotifies.push_back(AComponent);
      // Makes the link mutual, so whichever side dies first tells the other. The recursion ends
      // because the entry just added is found on the way back.
      AComponent->FreeNotification(this);
    }
  }
  FComponentState << csFreeNotification;
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // Drops the link in both directions, so neither component keeps a pointer to the one that is
  // leaving.
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // Walk backwards and re-check the bound: a notified component may remove others.
  int i = ComponentCount() - 1;
  while (i >= 0) {
    FComponents[static_cast<std::size_t>(i)]->Notification(AComponent, Operation);
    --i;
    // If the child at 4 of five removes three components, two are left: i goes from 4 to 3 and is
    // then pulled back to 1, the last valid index.
    if (i >= ComponentCount()) i = ComponentCount() - 1;
  }
}

void TComponent::SetSubComponent(bool Value) {
  if (Value) FComponentStyle << csSubComponent;
  else FComponentStyle >> csSubComponent;
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  if (Value) FComponentState << csDesigning;
  else FComponentState >> csDesigning;
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

void TComponent::SetInline(bool Value) {
  if (Value) FComponentState << csInline;
  else FComponentState >> csInline;
}

// Goes down to all owned components, unlike SetInline and SetTransient, which mark this one only.
void TComponent::SetAncestor(bool Value) {
  if (Value) FComponentState << csAncestor;
  else FComponentState >> csAncestor;
  for (TComponent* c : FComponents) c->SetAncestor(Value);
}

void TComponent::SetTransient(bool Value) {
  if (Value) FComponentState << csTransient;
  else FComponentState >> csTransient;
}

void TComponent::Loaded() { FComponentState >> csLoading; }

void TComponent::Updating() { FComponentState << csUpdating; }

void TComponent::Updated() { FComponentState >> csUpdating; }

void TComponent::ReadState(TReader* Reader) { Reader->ReadData(this); }

void TComponent::WriteState(TWriter* Writer) { Writer->WriteData(this); }

// Keeps the owner's field of the same name pointing at this component. Nothing happens without an
// owner, a name or such a field.
void TComponent::SetReference(bool Enable) {
  if (!FOwner || FName.empty()) return;
  const TFieldInfo* f = FindField(FOwner->ClassType(), FName);
  if (!f) return;
  if (Enable) {
    // A field of an unrelated class is left alone, as storing this pointer in it would break its
    // type.
    if (InheritsFrom(f->FieldClass)) f->Set(FOwner, this);
  } else if (f->Get(FOwner) == this) {
    f->Set(FOwner, nullptr);
  }
}

void TComponent::DefineProperties(TFiler* Filer) {
  // Components that are not controls keep their designer position in DesignInfo.
  auto lo = [this] { return static_cast<SmallInt>(FDesignInfo & 0xFFFF); };
  auto hi = [this] { return static_cast<SmallInt>((static_cast<LongWord>(FDesignInfo) >> 16) & 0xFFFF); };
  auto set = [this](int left, int top) {
    FDesignInfo = static_cast<LongInt>((static_cast<LongWord>(top & 0xFFFF) << 16) | static_cast<LongWord>(left & 0xFFFF));
  };
  // Each reader passes the other half back unchanged, so Left and Top can arrive in either order.
  Filer->DefineProperty(
      "Left", [this, hi, set](TReader* r) { set(r->ReadInteger(), hi()); },
      [lo](TWriter* w) { w->WriteInteger(lo()); }, lo() != 0);
  Filer->DefineProperty(
      "Top", [this, lo, set](TReader* r) { set(lo(), r->ReadInteger()); },
      [hi](TWriter* w) { w->WriteInteger(hi()); }, hi() != 0);
}

// ---------------------------------------------------------------------------
// global roots

void AddGlobalRoot(TComponent* Root) {
  // The flag keeps a root from being listed twice and tells the destructor to take it off the
  // list. The list does not own its roots.
  if (!Root || Root->FIsGlobalRoot) return;
  Roots().push_back(Root);
  Root->FIsGlobalRoot = true;
}

void RemoveGlobalRoot(TComponent* Root) {
  if (!Root || !Root->FIsGlobalRoot) return;
  auto& r = Roots();
  r.erase(std::remove(r.begin(), r.end(), Root), r.end());
  Root->FIsGlobalRoot = false;
}

int GlobalRootCount() { return static_cast<int>(Roots().size()); }

TComponent* GlobalRoot(int Index) {
  if (Index < 0 || Index >= GlobalRootCount()) throw EListError(ReplaceD(SListIndexError, Index));
  return Roots()[static_cast<std::size_t>(Index)];
}

// With several roots of the same name, the one added first wins.
TComponent* FindGlobalComponent(const AnsiString& Name) {
  if (Name.empty()) return nullptr;
  for (TComponent* c : Roots())
    if (SameText(c->Name(), Name)) return c;
  return nullptr;
}

TComponent* FindNestedComponent(TComponent* Root, const AnsiString& Path) {
  if (Path.empty()) return nullptr;
  auto dot = Path.find('.');
  if (dot == AnsiString::npos) {
    if (Root) {
      // For a plain name a child of Root comes before Root itself, and the global roots come last.
      if (TComponent* c = Root->FindComponent(Path)) return c;
      if (SameText(Root->Name(), Path)) return Root;
    }
    return FindGlobalComponent(Path);
  }
  AnsiString head = Path.substr(0, dot);
  TComponent* base = nullptr;
  // For the first part of a dotted path Root itself comes before its children, the reverse of the
  // plain case.
  if (Root && SameText(Root->Name(), head)) base = Root;
  else if (Root && (base = Root->FindComponent(head)) != nullptr) {
  } else base = FindGlobalComponent(head);
  std::size_t start = dot + 1;
  while (base) {
    std::size_t next = Path.find('.', start);
    AnsiString part = Path.substr(start, next == AnsiString::npos ? AnsiString::npos : next - start);
    // Later parts are looked up only among the children of the component just found. For
    // "Form1.Panel1.Button1" the loop runs twice; a missing or empty part gives null and ends the
    // search.
    base = base->FindComponent(part);
    if (next == AnsiString::npos) return base;
    start = next + 1;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// collections

TCollectionItem::TCollectionItem(TCollection* Collection) {
  // A constructor that throws does not get its own destructor run, so the item has to be unlinked
  // here. The list is edited directly because RemoveItem would call the listeners again.
  try {
    SetCollection(Collection);
  } catch (...) {
    // A listener failed: the half-made item must not stay in the list.
    if (FCollection) {
      auto& items = FCollection->FItems;
      items.erase(std::remove(items.begin(), items.end(), this), items.end());
      FCollection = nullptr;
    }
    throw;
  }
}

// Leaving the collection is part of dying, which is why the loops that delete FItems.back() come
// to an end.
TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::SetCollection(TCollection* Value) {
  if (FCollection == Value) return;
  // The old collection is left first, so an item is never in two lists.
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  auto& v = FCollection->FItems;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void TCollectionItem::SetIndex(int Value) {
  int cur = Index();
  if (cur < 0 || cur == Value) return;
  auto& v = FCollection->FItems;
  // Unlike SetComponentIndex, a position outside the list throws instead of being clamped.
  if (Value < 0 || Value >= static_cast<int>(v.size())) throw EListError(ReplaceD(SListIndexError, Value));
  v.erase(v.begin() + cur);
  v.insert(v.begin() + Value, this);
  Changed(true);
}

void TCollectionItem::Changed(bool AllItems) {
  // A null argument to Update stands for the collection as a whole, otherwise it names the one
  // changed item. Nothing is reported while an update is open.
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

AnsiString TCollectionItem::GetNamePath() const {
  if (!FCollection) return ClassName();
  return FCollection->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

TCollection::TCollection(TCollectionItemClass ItemClass) : FItemClass(ItemClass) {}

TCollection::~TCollection() {
  FUpdateCount = 1;  // no change reports while dying
  while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(ReplaceD(SListIndexError, Index));
  return FItems[static_cast<std::size_t>(Index)];
}

TCollectionItem* TCollection::Add() {
  // The item joins from its base constructor, before its own members exist;
  // listeners hear of the change once it is whole.
  BeginUpdate();
  TCollectionItem* item = nullptr;
  try {
    TObject* obj = CreateObject(FItemClass, this);
    // The item class is chosen at run time, so the new object may turn out not to be a collection
    // item; it is then deleted before the error goes out.
    item = dynamic_cast<TCollectionItem*>(obj);
    if (!item) {
      delete obj;
      throw EComponentError(Replace1("%s is not a collection item class", FItemClass->Name));
    }
    // Covers an item whose creation did not join it to the collection passed as owner.
    if (item->FCollection != this) item->SetCollection(this);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  Added(item);
  return item;
}

TCollectionItem* TCollection::Insert(int Index) {
  TCollectionItem* item = Add();
  // The item is already at the end, so an index outside the list just leaves it there.
  if (Index >= 0 && Index < Count()) item->SetIndex(Index);
  return item;
}

void TCollection::Delete(int Index) {
  TCollectionItem* item = Items(Index);
  // Sent while the item is still whole. The delete then brings cnExtracting through RemoveItem, so
  // a listener hears of both.
  Notify(item, cnDeleting);
  delete item;
}

// The items go from the last to the first, with one Update at the end instead of one for each.
// They report cnExtracting but not cnDeleting, and an empty collection reports nothing.
void TCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  try {
    while (!FItems.empty()) delete FItems.back();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* i : FItems)
    if (i->FID == ID) return i;
  return nullptr;
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  // Updates nest: going from 2 to 1 reports nothing, and the change goes out when the count
  // reaches 0.
  if (FUpdateCount > 0) --FUpdateCount;
  Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item) {
  FItems.push_back(Item);
  Item->FCollection = this;
  // IDs count up and are not handed out again after a removal, so an ID stays a stable handle
  // while indexes shift. An item that moves to another collection gets a new one there.
  Item->FID = FNextID++;
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  // Listeners are told while the item still has its index and its collection; Changed comes after
  // it has left both.
  Notify(Item, cnExtracting);
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it != FItems.end()) FItems.erase(it);
  Item->FCollection = nullptr;
  Changed();
}

void TCollection::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TCollection*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // Without this, Clear would destroy the very items about to be copied.
  if (src == this) return;
  BeginUpdate();
  try {
    Clear();
    // The items are new objects of this collection's own item class, filled by their Assign. If
    // one fails, the old items are already gone and those added so far stay.
    for (TCollectionItem* i : src->FItems) Add()->Assign(i);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Finds the name by looking through the owner's properties for the one whose object is this
// collection. A name found is cached; a failed search is repeated on the next call.
AnsiString TCollection::PropName() const {
  if (!FPropName.empty()) return FPropName;
  TPersistent* owner = GetOwner();
  if (!owner) return "";
  for (const TPropInfo* p : GetPropList(owner->ClassType())) {
    if (p->Kind != tkClass || !p->Get) continue;
    TPropValue v;
    p->Get(owner, v);
    if (v.Obj == this) {
      FPropName = p->Name;
      break;
    }
  }
  return FPropName;
}

// Gives a path such as "Grid1.Columns", to which an item adds its index, as in "Grid1.Columns[2]".
// If the owner, its path or the property name is missing, the class name stands in.
AnsiString TCollection::GetNamePath() const {
  TPersistent* owner = GetOwner();
  if (!owner) return ClassName();
  AnsiString s = owner->GetNamePath();
  if (s.empty()) return ClassName();
  AnsiString p = PropName();
  if (p.empty()) return ClassName();
  return s + "." + p;
}
