/*
 * Keeps shared sets of editor properties as components and finds the right one for a type of data.
 * An item and its repository point at each other, and SetRepository, AddItem and RemoveItem call
 * one another until both sides agree. Changes to an item's properties and its destruction go out
 * to its listeners; the registries below are such listeners and drop their entries when an item
 * dies. Lookups go through lists sorted by type id and version, with a fallback item for unknown
 * types. uxInitEditRepository fills the default repository and the data registry, and
 * uxDoneEditRepository takes them down in a fixed order.
 */
#include "editors/uxeditrepository.h"

#include <algorithm>
#include <climits>

#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"

namespace {
// These three are made by their getters on first use, so other start-up code may register before
// uxInitEditRepository runs. They have no owner; uxDoneEditRepository deletes them.
TuxEditRepository* DefaultRepository = nullptr;
TuxRegisteredClasses* PropertiesRegistry = nullptr;
TuxEditDataRegisteredRepositoryItems* DataRegistry = nullptr;
bool RepositoryUnitStarted = false;

// ValueType is a function, so the class reference is fetched when the table is walked and not
// while it is being initialised.
struct TDefaultDataEditor {
  TuxValueTypeClass (*ValueType)();
  TClass ItemClass;
};
}  // namespace

// ---- repository item ----

TuxEditRepositoryItem::TuxEditRepositoryItem(TComponent* AOwner) : TComponent(AOwner) {}

TuxCustomEditProperties* TuxEditRepositoryItem::Properties() const {
  if (!FProperties) {
    // The cast allows creation inside a const getter. The item becomes the sender of changes: the
    // handler calls the virtual PropertiesChanged, which passes them on to the listeners.
    auto* Self = const_cast<TuxEditRepositoryItem*>(this);
    FProperties = dynamic_cast<TuxCustomEditProperties*>(Self->GetEditPropertiesClass()->Create(Self));
    FProperties->OnPropertiesChanged = [Self](TObject* S) { Self->PropertiesChanged(S); };
  }
  return FProperties;
}

// Tells the listeners while the item is still a complete object. A listener may remove itself or
// others from FListeners during the call, so the loop runs backwards and checks the index again:
// with three listeners, if the call at 2 removes two, index 1 is skipped and index 0 is still
// served. The list is then emptied so that the destructor does not tell them twice.
void TuxEditRepositoryItem::BeforeDestruction() {
  for (int I = int(FListeners.size()) - 1; I >= 0; --I)
    if (I < int(FListeners.size())) FListeners[size_t(I)]->ItemRemoved(this);
  FListeners.clear();
  SetRepository(nullptr);
  TComponent::BeforeDestruction();
}

TuxEditRepositoryItem::~TuxEditRepositoryItem() {
  if (!FListeners.empty()) {  // destroyed without Free
    // Works on a copy, because ItemRemoved may call RemoveListener, which would invalidate
    // iterators into FListeners.
    auto L = FListeners;
    for (auto I = L.rbegin(); I != L.rend(); ++I) (*I)->ItemRemoved(this);
  }
  SetRepository(nullptr);
  delete FProperties;
}

void TuxEditRepositoryItem::PropertiesChanged(TObject*) {
  for (int I = int(FListeners.size()) - 1; I >= 0; --I)
    if (I < int(FListeners.size())) FListeners[size_t(I)]->PropertiesChanged(this);
}

// A listener is held once however often it is added. The registry counts on this when several of
// its entries name the same item.
void TuxEditRepositoryItem::AddListener(IuxRepositoryItemListener* Listener) {
  if (std::find(FListeners.begin(), FListeners.end(), Listener) == FListeners.end()) FListeners.push_back(Listener);
}

void TuxEditRepositoryItem::RemoveListener(IuxRepositoryItemListener* Listener) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), Listener), FListeners.end());
}

// Joins the repository's name and the class name after the prefix: TuxEditRepositoryTextItem in a
// repository named Repo1 gives Repo1TextItem. Without the prefix in the class name, only the
// repository's name is left.
AnsiString TuxEditRepositoryItem::GetBaseName() {
  AnsiString N = ClassName();
  AnsiString Prefix = "TuxEditRepository";
  size_t P = N.find(Prefix);
  AnsiString Tail = P != AnsiString::npos ? N.substr(P + Prefix.size()) : AnsiString();
  return (FRepository ? FRepository->Name() : AnsiString()) + Tail;
}

void TuxEditRepositoryItem::SetRepository(TuxEditRepository* Value) {
  if (FRepository == Value) return;
  TuxEditRepository* Old = FRepository;
  // Must be set before the two calls below. RemoveItem and AddItem compare Repository() with
  // themselves and would call back here if it still held the old value.
  FRepository = Value;
  if (Old) Old->RemoveItem(this);
  if (Value) Value->AddItem(this);
}

TComponent* TuxEditRepositoryItem::GetParentComponent() const { return FRepository; }

// While loading, this is where the item joins its repository, since SetParentComponent does
// nothing under csLoading.
void TuxEditRepositoryItem::ReadState(TReader* Reader) {
  TComponent::ReadState(Reader);
  if (auto* R = dynamic_cast<TuxEditRepository*>(Reader->Parent())) SetRepository(R);
}

void TuxEditRepositoryItem::SetParentComponent(TComponent* Value) {
  if (ComponentState().Contains(csLoading)) return;
  auto* R = dynamic_cast<TuxEditRepository*>(Value);
  // Null is allowed and detaches the item; only a parent of another kind is refused.
  if (Value && !R) throw EInvalidCast("Invalid class typecast");
  SetRepository(R);
}

// ---- repository ----

TuxEditRepository::~TuxEditRepository() {
  // Reads the last item afresh on each pass, because freeing it shortens FItems. Items owned by
  // another component are freed too.
  while (!FItems.empty()) {
    TuxEditRepositoryItem* I = FItems.back();
    I->Free();  // leaves the list through SetRepository
  }
}

// The owner may differ from the repository. It decides streaming, as GetChildren reports an item
// only to the root that owns it.
TuxEditRepositoryItem* TuxEditRepository::CreateItemEx(TuxEditRepositoryItemClass ItemClass, TComponent* Owner) {
  auto* I = dynamic_cast<TuxEditRepositoryItem*>(ItemClass->Create(Owner));
  if (!I) throw EuxEditError(uxTranslateString("Invalid repository item class"));
  I->SetRepository(this);
  return I;
}

void TuxEditRepository::AddItem(TuxEditRepositoryItem* Item) {
  if (std::find(FItems.begin(), FItems.end(), Item) == FItems.end()) FItems.push_back(Item);
  // Needed when AddItem is called directly. SetRepository then calls AddItem again, which finds
  // the item listed and its repository set, and the recursion ends.
  if (Item->Repository() != this) Item->SetRepository(this);
}

void TuxEditRepository::RemoveItem(TuxEditRepositoryItem* Item) {
  // Erased before the link is cleared, so the nested call from SetRepository finds nothing more to
  // do.
  FItems.erase(std::remove(FItems.begin(), FItems.end(), Item), FItems.end());
  if (Item->Repository() == this) Item->SetRepository(nullptr);
}

void TuxEditRepository::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TuxEditRepositoryItem* I : FItems)
    if (I->Owner() == Root) Proc(I);
}

TuxEditRepository* uxGetDefaultEditRepository() {
  if (!DefaultRepository) DefaultRepository = new TuxEditRepository(nullptr);
  return DefaultRepository;
}

// ---- registries ----

TuxRegisteredClasses* uxGetEditPropertiesRegistry() {
  if (!PropertiesRegistry) {
    PropertiesRegistry = new TuxRegisteredClasses(false);
    PropertiesRegistry->SetSorted(true);
  }
  return PropertiesRegistry;
}

TuxEditRegisteredRepositoryItems::~TuxEditRegisteredRepositoryItems() {
  // Keeps DeleteItem from calling Changed during destruction. Clear still takes this object off
  // the items' listener lists, as the items may outlive it.
  FDestroying = true;
  Clear();
}

bool TuxEditRegisteredRepositoryItems::Find(const std::vector<TEntry>& Entries, std::intptr_t TypeID, int Version,
                                            int& Index) {
  // Descending by type id, then by version.
  int L = 0, H = int(Entries.size()) - 1;
  while (L <= H) {
    int M = (L + H) / 2;
    const TEntry& E = Entries[size_t(M)];
    int C;
    // C is negative when the entry sorts before the wanted key, which moves the search to the
    // right.
    if (E.TypeID != TypeID)
      C = E.TypeID > TypeID ? -1 : 1;
    else if (Version == INT_MAX || E.Version == Version)
      C = 0;
    else
      C = E.Version > Version ? -1 : 1;
    if (C == 0) {
      Index = M;
      return true;
    }
    if (C < 0)
      L = M + 1;
    else
      H = M - 1;
  }
  // The place that keeps the order: with entries (9, -1) and (5, -1), a search for (7, -1) goes
  // right of the first and left of the second, and ends with index 1.
  Index = L;
  return false;
}

int TuxEditRegisteredRepositoryItems::InsertItem(std::vector<TEntry>& Entries, std::intptr_t TypeID,
                                                 TuxEditRepositoryItem* Item, int Version) {
  int I;
  // A pair that is already registered keeps its item; the new one is ignored and Changed is not
  // called.
  if (Find(Entries, TypeID, Version, I)) return I;
  Entries.insert(Entries.begin() + I, TEntry{TypeID, Version, Item});
  if (Item) Item->AddListener(this);
  Changed();
  return I;
}

void TuxEditRegisteredRepositoryItems::DeleteItem(std::vector<TEntry>& Entries, int Index) {
  TuxEditRepositoryItem* Item = Entries[size_t(Index)].Item;
  // Erased before the scan, or the entry would count as a user of its own item.
  Entries.erase(Entries.begin() + Index);
  // The item stays a listener target while another entry still names it.
  bool StillUsed = false;
  for (auto* L : {&FEntries, &FFallbacks})
    for (const TEntry& E : *L)
      if (E.Item == Item) StillUsed = true;
  if (Item && !StillUsed) Item->RemoveListener(this);
  if (!FDestroying) Changed();
}

// All fallbacks have type id 0, so the descending order puts the highest version in front. One
// registered with version 0 wins over the built-in -1.
TuxEditRepositoryItem* TuxEditRegisteredRepositoryItems::GetFallbackItem() {
  return FFallbacks.empty() ? nullptr : FFallbacks.front().Item;
}

// Type id 0 goes straight to the fallback. An entry registered with a null item answers null, not
// the fallback.
TuxEditRepositoryItem* TuxEditRegisteredRepositoryItems::GetItem(std::intptr_t TypeID) {
  int I;
  if (TypeID != 0 && Find(FEntries, TypeID, INT_MAX, I)) return FEntries[size_t(I)].Item;
  return GetFallbackItem();
}

void TuxEditRegisteredRepositoryItems::RegisterFallbackItem(int Version, TuxEditRepositoryItem* Item) {
  InsertItem(FFallbacks, 0, Item, Version);
}

void TuxEditRegisteredRepositoryItems::RegisterItem(std::intptr_t TypeID, int Version, TuxEditRepositoryItem* Item) {
  InsertItem(FEntries, TypeID, Item, Version);
}

void TuxEditRegisteredRepositoryItems::UnregisterFallbackItem(int Version) {
  int I;
  // Find takes INT_MAX as any version, so the version is compared again; otherwise unregistering
  // INT_MAX would delete some other version's entry.
  if (Find(FFallbacks, 0, Version, I) && FFallbacks[size_t(I)].Version == Version) DeleteItem(FFallbacks, I);
}

void TuxEditRegisteredRepositoryItems::UnregisterItem(std::intptr_t TypeID, int Version) {
  int I;
  if (Find(FEntries, TypeID, Version, I) && FEntries[size_t(I)].Version == Version) DeleteItem(FEntries, I);
}

void TuxEditRegisteredRepositoryItems::ItemRemoved(TuxEditRepositoryItem* Item) {
  // Backwards, because a deletion shifts only the entries after it, which have been checked
  // already.
  for (int I = int(FFallbacks.size()) - 1; I >= 0; --I)
    if (FFallbacks[size_t(I)].Item == Item) DeleteItem(FFallbacks, I);
  for (int I = int(FEntries.size()) - 1; I >= 0; --I)
    if (FEntries[size_t(I)].Item == Item) DeleteItem(FEntries, I);
}

void TuxEditRegisteredRepositoryItems::Clear() {
  while (!FFallbacks.empty()) DeleteItem(FFallbacks, int(FFallbacks.size()) - 1);
  while (!FEntries.empty()) DeleteItem(FEntries, int(FEntries.size()) - 1);
}

TuxEditDataRegisteredRepositoryItems* uxGetEditDataRepositoryItems() {
  if (!DataRegistry) DataRegistry = new TuxEditDataRegisteredRepositoryItems(nullptr);
  return DataRegistry;
}

// ---- start-up ----

namespace {
// Each row gets an item of its own, even where two rows name the same item class.
const TDefaultDataEditor DefaultDataEditors[] = {
    {&TuxBooleanValueType::Instance, TuxEditRepositoryCheckBoxItem::StaticClass()},
    {&TuxCurrencyValueType::Instance, TuxEditRepositoryCurrencyItem::StaticClass()},
    {&TuxDateTimeValueType::Instance, TuxEditRepositoryDateItem::StaticClass()},
    {&TuxFMTBcdValueType::Instance, TuxEditRepositoryCurrencyItem::StaticClass()},
    {&TuxSQLTimeStampValueType::Instance, TuxEditRepositoryDateItem::StaticClass()},
};
}  // namespace

void uxInitEditRepository() {
  if (RepositoryUnitStarted) return;
  RepositoryUnitStarted = true;
  RegisterClasses({TuxEditRepository::StaticClass(), TuxEditRepositoryItem::StaticClass(),
                   TuxEditRepositoryTextItem::StaticClass(), TuxEditRepositoryButtonItem::StaticClass(),
                   TuxEditRepositoryImageItem::StaticClass(), TuxEditRepositoryComboBoxItem::StaticClass(),
                   TuxEditRepositoryMaskItem::StaticClass(), TuxEditRepositoryPopupItem::StaticClass(),
                   TuxEditRepositoryCalcItem::StaticClass(), TuxEditRepositoryDateItem::StaticClass(),
                   TuxEditRepositoryCurrencyItem::StaticClass(), TuxEditRepositorySpinItem::StaticClass(),
                   TuxEditRepositoryMemoItem::StaticClass(), TuxEditRepositoryImageComboBoxItem::StaticClass(),
                   TuxEditRepositoryBlobItem::StaticClass(), TuxEditRepositoryCheckBoxItem::StaticClass(),
                   TuxEditRepositoryTimeItem::StaticClass(), TuxEditRepositoryMRUItem::StaticClass(),
                   TuxEditRepositoryHyperLinkItem::StaticClass(), TuxEditRepositoryRadioGroupItem::StaticClass()});
  RegisterProps<TuxEditRepositoryItem>([](TPropBuilder<TuxEditRepositoryItem>& p) {
    using I = TuxEditRepositoryItem;
    p.Prop("Properties", &I::GetProperties, &I::SetProperties);
    p.Field("PropertiesEvents", &I::PropertiesEvents);
  });
  TuxEditRepository* R = uxGetDefaultEditRepository();
  TuxEditDataRegisteredRepositoryItems* D = uxGetEditDataRepositoryItems();
  // The items belong to the default repository; the registry only refers to them. Types without a
  // row in the table get this text item.
  D->RegisterFallbackItem(-1, R->CreateItem(TuxEditRepositoryTextItem::StaticClass()));
  for (const TDefaultDataEditor& E : DefaultDataEditors)
    D->RegisterItemByValueType(E.ValueType(), -1, R->CreateItem(E.ItemClass));
}

void uxDoneEditRepository() {
  if (!RepositoryUnitStarted) return;
  RepositoryUnitStarted = false;
  if (DataRegistry) {
    DataRegistry->UnregisterFallbackItem(-1);
    for (const TDefaultDataEditor& E : DefaultDataEditors) DataRegistry->UnregisterItemByValueType(E.ValueType(), -1);
    // The registry goes before the repository, while the items it listens to still exist and can
    // drop it from their lists.
    delete DataRegistry;
    DataRegistry = nullptr;
  }
  delete DefaultRepository;
  DefaultRepository = nullptr;
  // Goes last, because the repository items look up their properties class here.
  delete PropertiesRegistry;
  PropertiesRegistry = nullptr;
}
