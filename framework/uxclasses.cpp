/*
 * Supplies the base pieces that components are built on: a component with design-time links to
 * others, owning and plain pointer lists, weak links to objects, a width distributor, a
 * most-recently-used list and registries of classes. Weak links share one global controller:
 * uxAddObjectLink lists a link there, the destructor of TuxComponent clears the links that point
 * at it, and the holder must still give each link back through uxRemoveObjectLink. The class
 * registries differ in order: one keeps ancestors ahead of descendants so that a backward search
 * meets the nearest class first, the other sorts by description, but only when an entry is next
 * read by index.
 */
#include "framework/uxclasses.h"
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strings.h"

namespace {
// Callers use the index straight after their range check, so this must not return.
[[noreturn]] void IndexError(int Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}
}  // namespace

// ---- TuxComponent ----

TuxComponent::~TuxComponent() { uxClearObjectLinks(this); }

void TuxComponent::Loaded() {
  TComponent::Loaded();
  UpdateFakeLinks();
}

// Marks the component as being destroyed before its destructors run, so that IsDestroying()
// already holds for UpdateFakeLinks and the like. The check keeps Destroying() from running again
// when it has begun already.
void TuxComponent::BeforeDestruction() {
  if (!IsDestroying()) Destroying();
}

void TuxComponent::UpdateFakeLinks() {
  if (!GetIsDesigning() || IsDestroying() || Owner() == nullptr) return;
  std::vector<TComponent*> list;
  GetFakeComponentLinks(list);
  // All three slots are written each time, so stale links go: a list with one component gives that
  // one and two nulls. Entries past the third are ignored.
  for (size_t i = 0; i < 3; ++i) SetFakeLink(int(i), i < list.size() ? list[i] : nullptr);
}

void TuxComponent::SetFakeLink(int Index, TComponent* Value) {
  FFakeLinks[Index] = Value;
  // The linked components may live on other forms: hear when they go, so
  // that a link never outlives its component.
  if (Value && Value != this) Value->FreeNotification(this);
}

void TuxComponent::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // One component may fill several slots, so the loop goes on after a match.
  if (Operation == opRemove)
    for (auto& link : FFakeLinks)
      if (link == AComponent) link = nullptr;
}

void uxInitClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterProps<TuxComponent>([](TPropBuilder<TuxComponent>& p) {
    p.Prop("FakeComponentLink1", &TuxComponent::FakeComponentLink1, &TuxComponent::SetFakeComponentLink1);
    p.Prop("FakeComponentLink2", &TuxComponent::FakeComponentLink2, &TuxComponent::SetFakeComponentLink2);
    p.Prop("FakeComponentLink3", &TuxComponent::FakeComponentLink3, &TuxComponent::SetFakeComponentLink3);
  });
}

// ---- lists ----

int TuxObjectList::Add(TObject* Item) {
  FItems.push_back(Item);
  return Count() - 1;
}

void TuxObjectList::Insert(int Index, TObject* Item) {
  // Index may equal Count(), which appends.
  if (Index < 0 || Index > Count()) IndexError(Index);
  FItems.insert(FItems.begin() + Index, Item);
}

void TuxObjectList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  // The item leaves the list before it is deleted, so its destructor cannot find itself there.
  TObject* item = FItems[Index];
  FItems.erase(FItems.begin() + Index);
  delete item;
}

// Ownership passes back to the caller: the item is taken out but not deleted. Null means it was
// not in the list.
TObject* TuxObjectList::Extract(TObject* Item) {
  int index = IndexOf(Item);
  if (index < 0) return nullptr;
  FItems.erase(FItems.begin() + index);
  return Item;
}

int TuxObjectList::IndexOf(TObject* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TuxObjectList::Clear() {
  // The list is emptied before the items go, so that an item's destructor
  // never sees a list that still holds freed items.
  std::vector<TObject*> items;
  items.swap(FItems);
  for (TObject* item : items) delete item;
}

TObject* TuxObjectList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FItems[Index];
}

int TuxOpenList::Add(void* Item) {
  FItems.push_back(Item);
  return Count() - 1;
}

void TuxOpenList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  // Only the pointer is dropped; unlike TuxObjectList, this list does not free what it holds.
  FItems.erase(FItems.begin() + Index);
}

int TuxOpenList::IndexOf(void* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void* TuxOpenList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FItems[Index];
}

// Writing past the end grows the list and fills the gap with nulls: with two items, setting index
// 5 gives a count of 6 with 2 to 4 null. Reading past the end still throws.
void TuxOpenList::SetItems(int Index, void* Item) {
  if (Index < 0) IndexError(Index);
  if (Index >= Count()) FItems.resize(static_cast<size_t>(Index) + 1, nullptr);
  FItems[Index] = Item;
}

// ---- weak object links ----

namespace {
// The controller lives from the first link added to the last one removed.
TuxObjectLinkController* gLinkController = nullptr;
// Counts links not yet given back, including those whose object is gone and which are no longer
// listed. Two links to a destroyed object leave the list empty but the count at 2.
int gLinkCount = 0;
}  // namespace

TuxObjectLink* uxAddObjectLink(TObject* AObject) {
  ++gLinkCount;
  if (!gLinkController) gLinkController = new TuxObjectLinkController;
  auto* link = new TuxObjectLink;
  link->Ref = AObject;
  gLinkController->FLinks.push_back(link);
  return link;
}

void uxRemoveObjectLink(TuxObjectLink* ALink) {
  if (!ALink) return;
  // A link still listed goes from the list before it is freed. That includes a
  // link made for no object, which no clearing ever takes out: the list must
  // never keep a freed link.
  if (gLinkController) {
    auto& v = gLinkController->FLinks;
    v.erase(std::remove(v.begin(), v.end(), ALink), v.end());
  }
  delete ALink;
  if (gLinkCount > 0 && --gLinkCount == 0) {
    delete gLinkController;
    gLinkController = nullptr;
  }
}

// The links are set to null and unlisted but not freed, because their holders still have pointers
// to them and test Ref to learn that the object is gone.
void uxClearObjectLinks(TObject* AObject) {
  if (!gLinkController || !AObject) return;
  auto& v = gLinkController->FLinks;
  for (auto it = v.begin(); it != v.end();) {
    if ((*it)->Ref == AObject) {
      (*it)->Ref = nullptr;
      it = v.erase(it);
    } else {
      ++it;
    }
  }
}

int uxObjectLinkCount() { return gLinkCount; }

TuxObjectLinkController* uxGetObjectLinkController() { return gLinkController; }

// ---- free routines ----

AnsiString uxTranslateString(const AnsiString& Text) { return Text; }

int uxRangeMiddle(int Bound1, int Bound2) {
  // The sum of two ints may not fit an int, so it is taken in a wider type.
  long long sum = static_cast<long long>(Bound1) + Bound2;
  long long q = sum / 2;
  // Division truncates towards zero, so an odd negative sum is moved down by one. For -3 and 0 the
  // sum is -3, the quotient -1 and the result -2; for 3 and 4 it is 3, so rounding is downwards on
  // both sides of zero.
  if (sum < 0 && sum % 2 != 0) --q;
  return static_cast<int>(q);
}

TPersistent* uxGetOwner(TPersistent* APersistent) {
  return APersistent ? APersistent->GetOwner() : nullptr;
}

int uxFirstCharByteLength(const AnsiString& Text) { return CharLength(Text, 0); }

SIZE uxSize(int Width, int Height) {
  SIZE s;
  s.cx = Width;
  s.cy = Height;
  return s;
}

// ---- TuxAutoWidthObject ----

TuxAutoWidthItem* TuxAutoWidthObject::AddItem() {
  auto* item = new TuxAutoWidthItem;
  FItems.push_back(item);
  return item;
}

TuxAutoWidthItem* TuxAutoWidthObject::Items(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FItems[Index];
}

int TuxAutoWidthObject::Width() const {
  int w = 0;
  for (auto* item : FItems) w += item->Width;
  return w;
}

void TuxAutoWidthObject::Clear() {
  for (auto* item : FItems) delete item;
  FItems.clear();
}

// Shares AvailableWidth among the items in proportion to Width, in repeated passes. Items whose
// share does not exceed their minimum are settled first, and the rest divide what is left. Take
// 100 available and two items of Width 100 with minimums 70 and 10: both shares are 50, so the
// first gets 70; the next pass offers the second 30, nothing hits a minimum, and the final pass
// assigns 30. Apart from fixed items, only those that come in with AutoWidth at -1 get a value.
void TuxAutoWidthObject::Calculate() {
  int available = AvailableWidth;
  int width = Width();
  for (auto* item : FItems)
    if (item->Fixed) {
      item->AutoWidth = item->Width;
      available -= item->AutoWidth;
      width -= item->Width;
    }
  bool finalPass = false;
  while (true) {
    // Every share in a pass is worked out from the same totals, although available and width
    // shrink as minimums are hit. Otherwise the result would depend on the order of the items.
    const int passAvailable = available, passWidth = width;
    int prior = 0;
    bool hitMinimum = false;
    for (auto* item : FItems) {
      // Settled items are skipped without adding to prior, because passWidth no longer includes
      // them.
      if (item->AutoWidth != -1) continue;
      // The share is the difference of two rounded running totals, so rounding errors do not add
      // up. Three items of Width 1 in 10 get 3, 4 and 3, exactly 10.
      int share = MulDiv(prior + item->Width, passAvailable, passWidth) - MulDiv(prior, passAvailable, passWidth);
      if (finalPass) {
        item->AutoWidth = share;
      } else if (item->MinWidth >= share) {
        item->AutoWidth = item->MinWidth;
        available -= item->MinWidth;
        width -= item->Width;
        hitMinimum = true;
      }
      // This also counts an item settled in this very pass, as passWidth still contains it.
      prior += item->Width;
    }
    // A pass without a hit turns the final pass on, and the final pass turns it off again, which
    // ends the loop below. A width of 0 means nothing is left to share.
    if (!hitMinimum) finalPass = !finalPass;
    if (width == 0 || (!hitMinimum && !finalPass)) break;
  }
}

// ---- TuxRegisteredClassList ----

bool TuxRegisteredClassList::Find(TClass ItemClass, int& Index) const {
  for (int i = Count() - 1; i >= 0; --i) {
    TClass c = FItems[i]->ItemClass;
    if (ItemClass && ItemClass->InheritsFrom(c)) {
      Index = i;
      return true;
    }
    if (c && c->InheritsFrom(ItemClass)) Index = i;
  }
  return false;
}

// Keeps ancestors before descendants. With Base and Leaf listed, registering Mid, which lies
// between them, finds Base at 0 and goes in at 1: Base, Mid, Leaf. A class with only descendants
// listed goes before the first of them, and an unrelated one goes to the end.
void TuxRegisteredClassList::Register(TClass ItemClass, TClass RegisteredClass) {
  auto* pair = new TuxRegisteredClassListItemData{ItemClass, RegisteredClass};
  int index = -1;
  if (Find(ItemClass, index))
    FItems.insert(FItems.begin() + index + 1, pair);
  else if (index != -1)
    FItems.insert(FItems.begin() + index, pair);
  else
    FItems.push_back(pair);
}

void TuxRegisteredClassList::Unregister(TClass ItemClass, TClass RegisteredClass) {
  // Going backwards keeps the remaining indexes valid while pairs are erased.
  for (int i = Count() - 1; i >= 0; --i)
    if (FItems[i]->ItemClass == ItemClass && FItems[i]->RegisteredClass == RegisteredClass) {
      delete FItems[i];
      FItems.erase(FItems.begin() + i);
    }
}

TClass TuxRegisteredClassList::FindClass(TClass ItemClass) const {
  int index = -1;
  return Find(ItemClass, index) ? FItems[index]->RegisteredClass : nullptr;
}

void TuxRegisteredClassList::Clear() {
  for (auto* pair : FItems) delete pair;
  FItems.clear();
}

const TuxRegisteredClassListItemData& TuxRegisteredClassList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return *FItems[Index];
}

// ---- TuxMRUItems ----

void TuxMRUItems::Add(TuxMRUItem* Item) {
  if (!Item) return;
  int index = IndexOf(Item);
  if (index >= 0) {
    TuxMRUItem* present = FItems[index];
    FItems.erase(FItems.begin() + index);
    FItems.insert(FItems.begin(), present);
    // The same object may be added again; it is then the one kept and must not be deleted.
    if (present != Item) delete Item;
  } else {
    FItems.insert(FItems.begin(), Item);
    Trim();
  }
}

void TuxMRUItems::Delete(int Index) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  TuxMRUItem* item = FItems[Index];
  FItems.erase(FItems.begin() + Index);
  delete item;
}

void TuxMRUItems::Clear() {
  while (!FItems.empty()) Delete(Count() - 1);
}

TuxMRUItem* TuxMRUItems::Items(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FItems[Index];
}

int TuxMRUItems::IndexOf(TuxMRUItem* Item) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[i]->Equals(Item)) return i;
  return -1;
}

void TuxMRUItems::SetMaxCount(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FMaxCount) return;
  FMaxCount = Value;
  Trim();
}

void TuxMRUItems::Trim() {
  // A maximum of 0 means no limit. Otherwise items go from the end, where the least recently added
  // stand: with a maximum of 3, adding d to c, b, a frees a.
  if (FMaxCount == 0) return;
  while (Count() > FMaxCount) Delete(Count() - 1);
}

// ---- unique component names ----

void uxGetUniqueComponentName(TComponent* Owner, TComponent* NamePrefixComponent, TComponent* Item,
                              AnsiString& Name, const AnsiString& FieldName, const AnsiString& ClassPrefix) {
  AnsiString base;
  for (size_t i = 0; i < FieldName.size();) {
    // Steps by whole characters, because the second byte of a double-byte character can look like
    // an ASCII letter.
    int len = CharLength(FieldName, i);
    unsigned char c = static_cast<unsigned char>(FieldName[i]);
    if (len == 1 && c < 0x80 && (std::isalnum(c) || c == '_')) base += FieldName[i];
    i += len > 0 ? len : 1;
  }
  AnsiString className = Item ? Item->ClassName() : AnsiString();
  // A name cannot be empty or begin with a digit, so the class name goes in front. For class
  // TuxGridColumn, prefix TuxGrid and field "2nd Name", the base is Column2ndName. Without a
  // matching prefix only the leading T is dropped.
  if ((base.empty() || std::isdigit(static_cast<unsigned char>(base[0]))) && !className.empty()) {
    if (!ClassPrefix.empty() && className.size() >= ClassPrefix.size() &&
        SameText(className.substr(0, ClassPrefix.size()), ClassPrefix))
      base = className.substr(ClassPrefix.size()) + base;
    else
      base = (className[0] == 'T' ? className.substr(1) : className) + base;
  }
  AnsiString prefix = NamePrefixComponent ? NamePrefixComponent->Name() : AnsiString();
  // With a field name the plain name is tried first and numbers start at 1 after that; without
  // one, numbering starts at once, as in Column1. The counter is wider than int so that passing
  // INT_MAX ends the loop instead of overflowing.
  for (long long n = FieldName.empty() ? 1 : 0; n <= INT_MAX; ++n) {
    Name = prefix + base + (n > 0 ? std::to_string(n) : AnsiString());
    bool taken = false;
    if (Owner)
      for (int i = 0; i < Owner->ComponentCount() && !taken; ++i) {
        TComponent* c = Owner->Components(i);
        // The item itself is left out, so it may keep the name it has.
        taken = c != Item && SameText(c->Name(), Name);
      }
    if (!taken) return;
  }
}

bool uxStreamsAreEqual(TMemoryStream* Stream1, TMemoryStream* Stream2) {
  if (!Stream1 || !Stream2) return Stream1 == Stream2;
  Int64 size = Stream1->Size();
  if (size != Stream2->Size()) return false;
  // An empty stream may have no memory block, and memcmp must not be given null even for zero
  // bytes.
  if (size == 0) return true;
  return std::memcmp(Stream1->Memory(), Stream2->Memory(), static_cast<size_t>(size)) == 0;
}

void TuxFreeNotificator::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && OnFreeNotification) OnFreeNotification(AComponent);
}

void uxRenameComponentsByPrefix(TComponent* View, TComponent* Owner, const AnsiString& NewName,
                                const TuxGetComponentItemFunc& GetItem, int ItemCount,
                                const AnsiString& OldName) {
  if (!View || View->ComponentState().Contains(csAncestor) || !GetItem) return;
  for (int i = 0; i < ItemCount; ++i) {
    TComponent* item = GetItem(View, i);
    if (!item || item->Owner() != Owner) continue;
    const AnsiString& name = item->Name();
    // Only names longer than the old prefix qualify: going from Grid1 to Grid2, Grid1Name becomes
    // Grid2Name, while an item called just Grid1 stays.
    if (name.size() > OldName.size() && SameText(name.substr(0, OldName.size()), OldName)) {
      try {
        item->SetName(NewName + name.substr(OldName.size()));
      } catch (const EComponentError&) {
        // an invalid or duplicate name leaves this item as it was
      }
    }
  }
}

// ---- TuxRegisteredClasses ----

void TuxRegisteredClasses::Register(TClass AClass, const AnsiString& Text) {
  if (!AClass || FItems->IndexOfClass(AClass) >= 0) return;
  // The streaming registry first: a name it refuses leaves this registry as it was.
  if (FRegisterClasses) ::RegisterClasses({AClass});
  FItems->AddClass(Text, AClass);
  if (FSorted) FSortPending = true;
}

void TuxRegisteredClasses::EnsureSorted() const {
  if (!FSortPending) return;
  // The flag is cleared before sorting because the comparison reads descriptions through Texts,
  // which calls back here and would otherwise recurse without end.
  FSortPending = false;
  const_cast<TuxRegisteredClasses*>(this)->Sort();
}

void TuxRegisteredClasses::Unregister(TClass AClass) {
  int index = AClass ? FItems->IndexOfClass(AClass) : -1;
  if (index >= 0) FItems->Delete(index);
}

TClass TuxRegisteredClasses::Items(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  // A pending sort can move entries, so an index obtained before a Register may mean another class
  // afterwards.
  EnsureSorted();
  return FItems->ClassAt(Index);
}

AnsiString TuxRegisteredClasses::Texts(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  EnsureSorted();
  return FItems->Strings(Index);
}

// The description is the text before the first bar, so "Grid|Extra" gives "Grid"; without a bar it
// is the whole text.
AnsiString TuxRegisteredClasses::GetDescription(int Index) const {
  AnsiString text = Texts(Index);
  size_t bar = text.find('|');
  return bar == AnsiString::npos ? text : text.substr(0, bar);
}

TClass TuxRegisteredClasses::FindByClassName(const AnsiString& Name) const {
  // The order does not matter for a search by name, so a pending sort is left pending.
  for (int i = 0; i < Count(); ++i)
    if (Name == FItems->ClassAt(i)->Name) return FItems->ClassAt(i);
  return nullptr;
}

void TuxRegisteredClasses::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  // Switching sorting off also drops a pending sort, and the entries stay in their present order.
  FSortPending = Value;
}

int TuxRegisteredClasses::CompareItems(int Index1, int Index2) const {
  return AnsiCompareText(GetDescription(Index1), GetDescription(Index2));
}

namespace {
// CustomSort takes a plain function, so the registry is reached through the owner of the list. The
// cast relies on the list being the registry's own FItems.
int CompareRegisteredClasses(TStringList* List, int Index1, int Index2) {
  return static_cast<TuxRegisteredClassesStringList*>(List)->Owner()->CompareItems(Index1, Index2);
}
}  // namespace

void TuxRegisteredClasses::Sort() { FItems->CustomSort(&CompareRegisteredClasses); }
