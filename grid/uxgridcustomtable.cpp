// The record/item table view: its items and their lists, the bulk
// assignment of item positions, the answers to its data controller, the
// filter builder and the navigator, how cells show selection, the stored
// settings (filter and recent filters as "Hex:" text) and copying records to
// the clipboard.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "editors/uxdropdownedit.h"
#include "framework/uxstorage.h"
#include "grid/uxgridcells.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridrecordsinfo.h"
#include "grid/uxgridtable.h"
#include "grid/uxgridtableinfo.h"
#include "platform/classes/filer.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

// Stands in for the view information while it is no navigator owner, so that
// the navigator buttons always have one.
class TNullNavigatorOwner : public IuxNavigatorOwner {
 public:
  // The notifications do nothing and the queries answer null, false or an empty rectangle. A null
  // canvas, control or look and feel is therefore a normal answer for whoever works with these
  // buttons.
  void NavigatorChanged(int) override {}
  TRect GetNavigatorBounds() override { return TRect{}; }
  TuxCustomNavigatorButtons* GetNavigatorButtons() override { return nullptr; }
  TCanvas* GetNavigatorCanvas() override { return nullptr; }
  TWinControl* GetNavigatorControl() override { return nullptr; }
  bool GetNavigatorFocused() override { return false; }
  TuxLookAndFeel* GetNavigatorLookAndFeel() override { return nullptr; }
  TComponent* GetNavigatorOwner() override { return nullptr; }
  bool GetNavigatorShowHint() override { return false; }
  bool GetNavigatorTabStop() override { return false; }
  void NavigatorStateChanged() override {}
  void RefreshNavigator() override {}
};
TNullNavigatorOwner NullNavigatorOwner;

// SetStoredPropertyValue, CheckStoredPropertyValue and IsRestoredProperty recognise recent filters
// by this prefix, and GetStoredProperties writes it. Changing it would leave settings stored
// earlier unread.
const char* const kFilterMRUItem = "FilterMRUItem";
// Must equal the number of characters in the prefix above: FilterMRUIndex starts reading digits at
// this offset, so a longer prefix with the old number would make it reject every name.
constexpr std::size_t kFilterMRUItemLength = 13;

// Searching backwards from position 0 can match at the very start only, so the rest of S is not
// scanned. The comparison is case-sensitive.
bool StartsWith(const AnsiString& S, const char* Prefix) { return S.rfind(Prefix, 0) == 0; }

// The index after "FilterMRUItem": decimal digits only, or -1.
int FilterMRUIndex(const AnsiString& Name) {
  // At most six characters may follow the prefix, which keeps N at 999999 or less, so the
  // multiplication below cannot overflow an int. The bare prefix is refused too, because it names
  // no entry.
  if (!StartsWith(Name, kFilterMRUItem) || Name.size() == kFilterMRUItemLength || Name.size() > kFilterMRUItemLength + 6)
    return -1;
  int N = 0;
  for (std::size_t I = kFilterMRUItemLength; I < Name.size(); ++I) {
    // One foreign character rejects the whole name, so a sign or a space gives -1 instead of a
    // partial number.
    if (Name[I] < '0' || Name[I] > '9') return -1;
    // For "FilterMRUItem12" N goes 0, 1, 12. Leading zeros are accepted, so "FilterMRUItem007"
    // gives 7.
    N = N * 10 + (Name[I] - '0');
  }
  return N;
}

// The reverse is ParseStoredCriteria, which insists that the text starts with "Hex:". The two must
// be changed together, or stored filters can no longer be restored.
AnsiString CriteriaToHex(TuxFilterCriteria* Criteria) {
  TMemoryStream S;
  Criteria->SaveToStream(&S);
  return uxStreamToHexString(&S);
}

}  // namespace

// ===========================================================================
// open item lists

void TuxGridOpenTableItemList::Put(int Index, TuxCustomGridTableItem* Item) {
  // Positions may arrive in any order. Putting at 3 into an empty list makes four entries with
  // null at 0 to 2, so readers must expect gaps. A second Put at the same position replaces the
  // first, and a negative index means no position and is dropped.
  if (Index < 0) return;
  if (Index >= Count()) FItems.resize(static_cast<std::size_t>(Index) + 1, nullptr);
  FItems[static_cast<std::size_t>(Index)] = Item;
}

// The entry becomes null instead of being erased: an item's place in this list is its pending
// position, and erasing would shift those behind it. If the item stands in several places, all of
// them are cleared.
void TuxGridOpenTableItemList::Remove(TuxCustomGridTableItem* Item) {
  for (TuxCustomGridTableItem*& I : FItems)
    if (I == Item) I = nullptr;
}

// ===========================================================================
// creation and destruction

// The base's destructor reaches only its own handlers and options: the
// table's parts and the items go here, while the data controller still exists.
TuxCustomGridTableView::~TuxCustomGridTableView() {
  // deleted without Free(): leave the grid first, as Free() does
  if (!ComponentState().Contains(csDestroying)) TuxCustomGridTableView::BeforeDestruction();
  // The editor leaves the site before the site and its children go.
  if (TuxCustomGridTableController* C = TableController())
    if (C->HasEditingController()) C->EditingController()->DropEditor();
  // When BeforeDestruction has already emptied the list this returns at once. The items go before
  // the pending lists and options, because RemoveItem still looks into those.
  ClearItems();
  FreePendingLists();
  FreeAndNil(FNavigatorButtons);
  FreeAndNil(FOptionsCustomize);
  FreeAndNil(FFiltering);
  FreeAndNil(FFilterBox);
  FreeAndNil(FNavigatorNotifier);
}

void TuxCustomGridTableView::BeforeDestruction() {
  // What was typed into the row goes to its data while the items still exist.
  if (!IsDestroying()) PostEditingRecord();
  ClearItems();
  TuxCustomGridView::BeforeDestruction();
}

// Returns true when there is nothing to post with, and false when posting failed. The exception
// goes to the application's handler instead of the caller, so that a record which cannot be posted
// does not stop the destruction of the view.
bool TuxCustomGridTableView::PostEditingRecord() {
  TuxCustomGridTableController* C = TableController();
  if (!C || !DataController()) return true;
  try {
    C->PostEditingRecord();
  } catch (...) {
    if (Application) Application->HandleException(this);
    return false;
  }
  return true;
}

// The notifier comes before the base's step and the buttons after it, because the buttons need the
// view information. DestroyHandlers undoes the three steps in the opposite order.
void TuxCustomGridTableView::CreateHandlers() {
  FNavigatorNotifier = new TuxNavigatorControlNotifier();
  TuxCustomGridView::CreateHandlers();
  IuxNavigatorOwner* Owner = dynamic_cast<IuxNavigatorOwner*>(ViewInfo());
  FNavigatorButtons = new TuxNavigatorControlButtons(Owner ? Owner : &NullNavigatorOwner);
  FNavigatorButtons->OnGetDataSource = TuxNavigatorGetDataSourceEvent(this, &TuxCustomGridTableView::GetNavigatorDataSource);
  FNavigatorButtons->SetConfirmDelete(false);
  FNavigatorButtons->RecordDefaults();
}

// Items go first, since RemoveItem still talks to the controller, the view information and the
// data controller. The buttons follow because they were given the view information as their owner.
void TuxCustomGridTableView::DestroyHandlers() {
  ClearItems();
  FreeAndNil(FNavigatorButtons);
  TuxCustomGridView::DestroyHandlers();
  FreeAndNil(FNavigatorNotifier);
}

void TuxCustomGridTableView::CreateOptions() {
  TuxCustomGridView::CreateOptions();
  // These three casts are unchecked. A descendant that overrides one of the class functions must
  // return a class derived from the part created here, or the pointer will be used as the wrong
  // type.
  FFilterBox = static_cast<TuxGridFilterBox*>(GetFilterBoxClass()->Create(this));
  FFiltering = static_cast<TuxCustomGridTableFiltering*>(GetFilteringClass()->Create(this));
  FOptionsCustomize = static_cast<TuxCustomGridTableOptionsCustomize*>(GetOptionsCustomizeClass()->Create(this));
}

// Frees the parts in the reverse of the order in which CreateOptions made them, then lets the base
// free its own options.
void TuxCustomGridTableView::DestroyOptions() {
  FreeAndNil(FOptionsCustomize);
  FreeAndNil(FFiltering);
  FreeAndNil(FFilterBox);
  TuxCustomGridView::DestroyOptions();
}

// The view is its own navigator data source: the buttons ask through this event, and their clicks
// arrive in DoAction.
void TuxCustomGridTableView::GetNavigatorDataSource(IuxNavigatorDataSource*& DataSource) { DataSource = this; }

TClass TuxCustomGridTableView::GetFilterBoxClass() { return TuxGridFilterBox::StaticClass(); }
TClass TuxCustomGridTableView::GetFilteringClass() { return TuxCustomGridTableFiltering::StaticClass(); }
TClass TuxCustomGridTableView::GetNavigatorButtonsClass() { return TuxNavigatorControlButtons::StaticClass(); }
TClass TuxCustomGridTableView::GetOptionsCustomizeClass() { return TuxCustomGridTableOptionsCustomize::StaticClass(); }

// Copies the settings of Value into the view's own buttons. The view does not take over Value,
// which stays with the caller. A null Value is ignored.
void TuxCustomGridTableView::SetNavigatorButtons(TuxNavigatorControlButtons* Value) {
  if (FNavigatorButtons && Value) FNavigatorButtons->Assign(Value);
}

// ===========================================================================
// parts

TuxGridDataController* TuxCustomGridTableView::GridDataController() const {
  // This cast is checked and gives null for a data controller of another kind, so callers must
  // test the result.
  return dynamic_cast<TuxGridDataController*>(DataController());
}
TuxCustomGridTableController* TuxCustomGridTableView::TableController() const {
  // From here down to TableBackgroundBitmaps the casts are unchecked. They hold as long as the
  // view creates its parts from the table classes or their descendants. A part that does not exist
  // yet, or no longer exists, comes back as null, which is why many callers test for it.
  return static_cast<TuxCustomGridTableController*>(Controller());
}
TuxCustomGridTableViewData* TuxCustomGridTableView::TableViewData() const {
  return static_cast<TuxCustomGridTableViewData*>(ViewData());
}
TuxCustomGridTableOptionsBehavior* TuxCustomGridTableView::TableOptionsBehavior() const {
  return static_cast<TuxCustomGridTableOptionsBehavior*>(OptionsBehavior());
}
TuxCustomGridTableOptionsData* TuxCustomGridTableView::TableOptionsData() const {
  return static_cast<TuxCustomGridTableOptionsData*>(OptionsData());
}
TuxCustomGridTableOptionsSelection* TuxCustomGridTableView::TableOptionsSelection() const {
  return static_cast<TuxCustomGridTableOptionsSelection*>(OptionsSelection());
}
TuxCustomGridTableOptionsView* TuxCustomGridTableView::TableOptionsView() const {
  return static_cast<TuxCustomGridTableOptionsView*>(OptionsView());
}
TuxCustomGridTableViewStyles* TuxCustomGridTableView::TableStyles() const {
  return static_cast<TuxCustomGridTableViewStyles*>(Styles());
}
TuxCustomGridTableBackgroundBitmaps* TuxCustomGridTableView::TableBackgroundBitmaps() const {
  return static_cast<TuxCustomGridTableBackgroundBitmaps*>(BackgroundBitmaps());
}

// ===========================================================================
// items

int TuxCustomGridTableView::GroupedItemCount() const {
  return DataController() ? DataController()->Groups()->GetGroupedItemCount() : 0;
}

TuxCustomGridTableItem* TuxCustomGridTableView::GroupedItems(int Index) const {
  // Index is a grouping position below GroupedItemCount, and a data controller is required here
  // although the count does without one. The result is an item index, and one outside the current
  // list gives null.
  const int I = DataController()->Groups()->GetGroupedItemIndex(Index);
  return I >= 0 && I < ItemCount() ? Items(I) : nullptr;
}

int TuxCustomGridTableView::SortedItemCount() const {
  return DataController() ? DataController()->GetSortingItemCount() : 0;
}

TuxCustomGridTableItem* TuxCustomGridTableView::SortedItems(int Index) const {
  // The same mapping as for grouped items, from a place in the sort order to an item. The caller
  // keeps Index below SortedItemCount, which is 0 without a data controller.
  const int I = DataController()->GetSortingItemIndex(Index);
  return I >= 0 && I < ItemCount() ? Items(I) : nullptr;
}

// An ID is not an index. It stays with its item when ChangeItemIndex moves it, so it is the key
// for matching items between views and in stored settings.
TuxCustomGridTableItem* TuxCustomGridTableView::FindItemByID(int ID) const {
  for (TuxCustomGridTableItem* I : FItems)
    if (I->ID() == ID) return I;
  return nullptr;
}

// SameText ignores case, and the first match in item order wins.
TuxCustomGridTableItem* TuxCustomGridTableView::FindItemByName(const AnsiString& AName) const {
  for (TuxCustomGridTableItem* I : FItems)
    if (SameText(I->Name(), AName)) return I;
  return nullptr;
}

// Items are known to the storage in one of two ways. Without a StoringName the object name is the
// component name. With one it is the ID written as a number, so "7" finds the item with ID 7, and
// text that is no number finds none. CreateStoredObject follows the same rule when it creates an
// item.
TuxCustomGridTableItem* TuxCustomGridTableView::GetItemByObjectName(const AnsiString& AObjectName) const {
  if (StoringName.empty()) return FindItemByName(AObjectName);
  if (AObjectName.empty()) return nullptr;
  int ID = 0;
  if (!TryStrToInt(AObjectName, ID)) return nullptr;
  return FindItemByID(ID);
}

int TuxCustomGridTableView::IndexOfItem(TuxCustomGridTableItem* AItem) const {
  auto It = std::find(FItems.begin(), FItems.end(), AItem);
  return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
}

TuxCustomGridTableItem* TuxCustomGridTableView::CreateItem() {
  TClass C = GetItemClass();
  // The new item belongs to the owner of the view, not to the view. GetChildren and IDOnReading
  // compare owners for this reason.
  auto* Item = dynamic_cast<TuxCustomGridTableItem*>(C ? C->Create(Owner()) : nullptr);
  if (!Item) throw EInvalidOperation("Cannot create an item of the view");
  AddItem(Item);
  return Item;
}

void TuxCustomGridTableView::AddItem(TuxCustomGridTableItem* AItem) {
  // Adding an item a second time changes nothing, in particular not its ID.
  if (!AItem || IndexOfItem(AItem) >= 0) return;
  // An item is in one view at a time, so it leaves its former view with full clean-up before it is
  // numbered here.
  if (AItem->GridView()) AItem->GridView()->RemoveItem(AItem);
  if (ComponentState().Contains(csTransient)) AItem->SetTransient(true);
  FItems.push_back(AItem);
  AItem->SetIndexInternal(ItemCount() - 1);
  // The ID comes from a counter that runs on when items are removed. With IDs 0, 1 and 2 given and
  // 1 removed, the next item gets 3, not 1.
  AItem->SetIDInternal(NextID++);
  DataController()->AddItem(AItem);
  DataController()->UpdateItemIndexes();
  // The item is in FItems, numbered and known to the data controller before it learns its view.
  // What SetVisible sets off can then find it at its index.
  AItem->SetGridView(this);
  AItem->SetVisible(true);
  RefreshVisibleItemsList();
  RefreshFilterableItemsList();
  SizeChanged();
}

// Gives an item of this view a stored ID. True means that the item now has the ID, also when it
// had it before. False means that the ID is negative, belongs to another item, or that the item is
// not in this view.
bool TuxCustomGridTableView::TakeItemID(TuxCustomGridTableItem* AItem, int ID) {
  if (ID < 0 || IndexOfItem(AItem) < 0) return false;
  if (TuxCustomGridTableItem* Other = FindItemByID(ID)) return Other == AItem;
  AItem->SetIDInternal(ID);
  // Keeps the counter above each ID in use. With NextID at 3, taking 7 moves it to 8, while taking
  // a free 1 leaves it at 3.
  NextID = std::max(NextID, ID + 1);
  return true;
}

// Foretells the ID that AddItem would give this item if the items of its owner were created again
// in order, each taking its present ID after that. Returns -1 for an item that is not in the view.
int TuxCustomGridTableView::IDOnReading(const TuxCustomGridTableItem* AItem) const {
  int Next = 0;
  for (TuxCustomGridTableItem* I : FItems) {
    if (I->Owner() != AItem->Owner()) continue;  // not written with it
    if (I == AItem) return Next;
    // Follows AddItem's counter and the jump in TakeItemID. For IDs 0, 1, 5 and 6 of one owner
    // Next runs 0, 1, 2, 6: the third item would get 2 although its ID is 5, and the fourth would
    // get its own 6.
    Next = std::max(Next + 1, I->ID() + 1);
  }
  return -1;
}

void TuxCustomGridTableView::RemoveItem(TuxCustomGridTableItem* AItem) {
  if (IndexOfItem(AItem) < 0) return;
  // Cells showing the item go first, while it still exists (the next
  // calculation makes the view's cells again).
  if (AItem->CellCount() > 0 && ViewInfo() && !ViewInfo()->IsCalculating()) ViewInfo()->RecreateViewInfos();
  // The pending lists hold plain pointers. Without this an item freed during a bulk assignment
  // would still be reached by ApplyPendingIndexes.
  for (TuxGridOpenTableItemList* L : {FPendingGroupItems.get(), FPendingSortItems.get(), FPendingItemIndexes.get()})
    if (L) L->Remove(AItem);
  std::erase(FPendingUnsortedItems, AItem);
  // The controller's references to the item are cleared while it is still listed and has its
  // index. Editing ends before the focus goes.
  if (TuxCustomGridTableController* C = TableController()) {
    if (C->EditingItem() == AItem) C->SetEditingItem(nullptr);
    if (C->FocusedItem() == AItem) C->SetFocusedItem(nullptr);
    if (C->MovingItem == AItem) C->MovingItem = nullptr;
    if (C->ForcingWidthItem == AItem) C->ForcingWidthItem = nullptr;
  }
  BeginUpdate();
  try {
    if (TableOptionsBehavior() && TableOptionsBehavior()->IncSearchItem() == AItem)
      TableOptionsBehavior()->SetIncSearchItem(nullptr);
    // Hidden while still in FItems, so the usual effects of hiding run against a complete list.
    // ClearItems skips this, because refreshing the lists for each of many doomed items would be
    // wasted work.
    if (!FClearingItems) AItem->SetVisible(false);
    FItems.erase(std::find(FItems.begin(), FItems.end(), AItem));
    AItem->SetIndexInternal(-1);
    AItem->SetVisibleIndexInternal(-1);
    // Indexes must match positions in FItems before the data controller is told, since callers use
    // an item's Index to look it up in both.
    for (int I = 0; I < ItemCount(); ++I) FItems[static_cast<std::size_t>(I)]->SetIndexInternal(I);
    if (DataController()) DataController()->RemoveItem(AItem);
  } catch (...) {
    // The lock must be released on failure too, or the view would stay locked against updates.
    EndUpdate();
    throw;
  }
  EndUpdate();
  // The link to the view goes last, when no list here holds the item. From then on the item can be
  // added to another view or finish its destruction.
  AItem->SetGridView(nullptr);
  // During ClearItems the remaining steps are left out: ClearItems empties the visible and
  // filterable lists itself once the last item is gone.
  if (FClearingItems) return;
  if (DataController()) DataController()->UpdateItemIndexes();
  if (FFiltering) FFiltering->MRUItems()->DeleteEmptyItems();
  // The ID is never given again: stored settings and filters name items by it.
  RefreshVisibleItemsList();
  RefreshFilterableItemsList();
  RefreshCustomizationForm();
  SynchronizeClones();
  SizeChanged();
}

// AIndex is the position the item has after the move. With A, B, C, D, moving A to 2 first leaves
// B, C, D and then gives B, C, A, D. Values out of range are clamped, so -5 means the first place
// and 99 the last. The item's ID does not change.
void TuxCustomGridTableView::ChangeItemIndex(TuxCustomGridTableItem* AItem, int AIndex) {
  if (IndexOfItem(AItem) < 0) return;
  AIndex = std::clamp(AIndex, 0, ItemCount() - 1);
  if (AIndex == AItem->Index()) return;
  FItems.erase(std::find(FItems.begin(), FItems.end(), AItem));
  FItems.insert(FItems.begin() + AIndex, AItem);
  for (int I = 0; I < ItemCount(); ++I) FItems[static_cast<std::size_t>(I)]->SetIndexInternal(I);
  // Moving a hidden item leaves the order of the visible ones as it is, so their list need not be
  // built again.
  if (AItem->GetActuallyVisible()) RefreshVisibleItemsList();
  DataController()->UpdateItemIndexes();
  SizeChanged();
}

void TuxCustomGridTableView::ClearItems() {
  if (FItems.empty()) return;
  // While this is set, RemoveItem skips hiding and the refreshing of lists, and
  // RefreshFilterableItemsList does nothing.
  FClearingItems = true;
  TuxFinally Done([this] { FClearingItems = false; });
  const bool Lock = !IsDestroying();
  if (Lock) BeginUpdate();
  // Declared after the other guard, so it runs before it: the update lock is released while
  // FClearingItems is still set. During destruction no lock is taken, as there will be no new
  // layout.
  TuxFinally Unlock([this, Lock] {
    if (Lock) EndUpdate();
  });
  while (!FItems.empty()) FItems.back()->Free();
  // Both lists still hold pointers to the freed items at this point, because RemoveItem left them
  // alone.
  FVisibleItems.clear();
  FFilterableItems.clear();
  // With no items left there is no ID to collide with, so numbering starts again at 0. Removing
  // items one at a time does not reset it.
  NextID = 0;
}

void TuxCustomGridTableView::ItemVisibilityChanged(TuxCustomGridTableItem* AItem, bool AValue) {
  // A search running in an item that is being hidden would go on in a cell nobody sees, so it ends
  // before the visible list changes.
  if (!AValue && TableController() && TableController()->IsIncSearching() &&
      TableController()->IncSearchingItem() == AItem)
    TableController()->CancelIncSearching();
  RefreshVisibleItemsList();
  AItem->Changed(vcSize);
  if (TuxCustomGridTableController* C = TableController()) {
    // With cell selection on, the first item shown while none is focused gets the focus. Hiding
    // the focused item takes the focus from it without choosing another here.
    if (AValue && !C->FocusedItem() && TableOptionsSelection()->CellSelect()) C->SetFocusedItem(AItem);
    if (!AValue && C->FocusedItem() == AItem) AItem->SetFocused(false);
  }
  RefreshCustomizationForm();
}

void TuxCustomGridTableView::RefreshVisibleItemsList() {
  FVisibleItems.clear();
  for (TuxCustomGridTableItem* I : FItems) {
    if (I->GetActuallyVisible()) {
      // The visible index is the size of the list before the item is appended. Shown, hidden,
      // shown gives 0, -1, 1.
      I->SetVisibleIndexInternal(VisibleItemCount());
      FVisibleItems.push_back(I);
    } else {
      I->SetVisibleIndexInternal(-1);
    }
  }
}

void TuxCustomGridTableView::RefreshFilterableItemsList() {
  // The list may hold stale pointers until ClearItems empties it, and a view being destroyed has
  // no more use for it.
  if (FClearingItems || IsDestroying()) return;
  FFilterableItems.clear();
  for (TuxCustomGridTableItem* I : FItems)
    if (I->GetFilterable()) FFilterableItems.push_back(I);
}

void TuxCustomGridTableView::RefreshCustomizationForm() {
  if (Controller()) Controller()->RefreshCustomizationForm();
}

void TuxCustomGridTableView::GetVisibleItemsList(std::vector<TuxCustomGridTableItem*>& List) { List = FVisibleItems; }

// The flag for copying everything makes no difference here: it concerns rows, and the columns are
// the visible items in both cases.
void TuxCustomGridTableView::GetItemsForClipboard(std::vector<TuxCustomGridTableItem*>& List, bool) {
  GetVisibleItemsList(List);
}

// The data controller chooses the binding class through its grid link, so bindings fit the kind of
// data behind the view. A controller without the link gets the general binding.
TClass TuxCustomGridTableView::GetItemDataBindingClass() {
  IuxGridDataControllerLink* L = uxGridDataControllerLink(DataController());
  return L ? L->GetItemDataBindingClass() : TuxGridItemDataBinding::StaticClass();
}

void TuxCustomGridTableView::ItemValueTypeClassChanged(int AItemIndex) {
  if (AItemIndex >= 0 && AItemIndex < ItemCount()) Items(AItemIndex)->ValueTypeClassChanged();
}

void TuxCustomGridTableView::ApplyBestFit(TuxCustomGridTableItem* AItem, bool ACheckSizingAbility, bool AFireEvents) {
  (void)ACheckSizingAbility;
  (void)AFireEvents;
  if (AItem) return;  // the table kind's columns fit themselves
}

// ===========================================================================
// bulk assignment

void TuxCustomGridTableView::CreatePendingIndexLists() {
  // Positions are collected here because they mean nothing until all items have theirs: an item
  // read first may belong at position 2 of a grouping whose positions 0 and 1 come later.
  FPendingGroupItems = std::make_unique<TuxGridOpenTableItemList>();
  FPendingSortItems = std::make_unique<TuxGridOpenTableItemList>();
}

void TuxCustomGridTableView::ApplyPendingIndexes() {
  // The lists are moved into locals first, so the members are null while the setters run and
  // nothing can be added to a list being walked.
  std::unique_ptr<TuxGridOpenTableItemList> Group = std::move(FPendingGroupItems), Sort = std::move(FPendingSortItems);
  if (Group)
    for (int I = 0; I < Group->Count(); ++I)
      if (TuxCustomGridTableItem* Item = Group->Items(I)) Item->SetGroupIndex(I);
  if (Sort)
    for (int I = 0; I < Sort->Count(); ++I)
      if (TuxCustomGridTableItem* Item = Sort->Items(I)) Item->SetSortIndex(I);
  std::vector<TuxCustomGridTableItem*> Unsorted;
  Unsorted.swap(FPendingUnsortedItems);
  for (TuxCustomGridTableItem* Item : Unsorted) Item->SetSortIndex(-1);
}

// Each item is kept once, however often it is reported during the assignment.
void TuxCustomGridTableView::AddPendingUnsortedItem(TuxCustomGridTableItem* Item) {
  if (std::find(FPendingUnsortedItems.begin(), FPendingUnsortedItems.end(), Item) == FPendingUnsortedItems.end())
    FPendingUnsortedItems.push_back(Item);
}

void TuxCustomGridTableView::BeginAssigningItems() {
  // Calls may nest, for instance when assigning properties inside a restore. Just the outermost
  // call makes the lists; an inner one making them anew would lose the positions collected so far.
  if (FAssigningLevel++ > 0) return;
  CreatePendingIndexLists();
  FAssigningItems = true;
}

void TuxCustomGridTableView::EndAssigningItems() {
  // An end without a begin is ignored. With two begins the first end takes the level from 2 to 1
  // and returns, and the second takes it to 0 and applies the positions.
  if (FAssigningLevel == 0 || --FAssigningLevel > 0) return;
  FAssigningItems = false;
  // Tells the applying phase from the collecting one, whose flag has just been cleared. The guard
  // lowers it also when a setter raises.
  FApplyingPendingIndexes = true;
  TuxFinally Done([this] { FApplyingPendingIndexes = false; });
  ApplyPendingIndexes();
}

// Drops the collected positions without applying them; for the destructor, where the items are
// gone already.
void TuxCustomGridTableView::FreePendingLists() {
  FPendingUnsortedItems.clear();
  FPendingGroupItems.reset();
  FPendingSortItems.reset();
  FPendingItemIndexes.reset();
}

// Wraps the reading of the view, so group and sort positions met in the stream wait until the
// reading is over.
void TuxCustomGridTableView::ReadState(TReader* Reader) {
  BeginAssigningItems();
  TuxFinally Done([this] { EndAssigningItems(); });
  TuxCustomGridView::ReadState(Reader);
}

void TuxCustomGridTableView::BeforeRestoring() {
  TuxCustomGridView::BeforeRestoring();
  BeginAssigningItems();
  // While this list exists the view counts as restoring. It is made after the base's step and
  // taken down in AfterRestoring, and the two calls must come in pairs because the assignment
  // level is raised here.
  FPendingItemIndexes = std::make_unique<TuxGridOpenTableItemList>();
}

void TuxCustomGridTableView::AfterRestoring() {
  std::unique_ptr<TuxGridOpenTableItemList> Indexes = std::move(FPendingItemIndexes);
  // Ascending order matters, as each move shifts the items behind it. To turn A, B, C into C, A,
  // B, C moves to 0 first, after which A and B are already in place. Going from the end could
  // disturb places already set.
  if (Indexes)
    for (int I = 0; I < Indexes->Count(); ++I)
      if (TuxCustomGridTableItem* Item = Indexes->Items(I)) Item->SetIndex(I);
  // Still restoring while the group and sort positions are applied: the
  // items keep the restored visibility they had before grouping.
  FPendingItemIndexes = std::make_unique<TuxGridOpenTableItemList>();
  {
    TuxFinally Done([this] { FPendingItemIndexes.reset(); });
    EndAssigningItems();
  }
  TuxCustomGridView::AfterRestoring();
}

void TuxCustomGridTableView::AssignViewProperties(TuxCustomGridView* Source) {
  auto* S = dynamic_cast<TuxCustomGridTableView*>(Source);
  if (!S) {
    TuxCustomGridView::AssignViewProperties(Source);
    return;
  }
  BeginUpdate();
  BeginAssigningItems();
  try {
    for (int I = 0; I < S->ItemCount(); ++I) {
      TuxCustomGridTableItem* From = S->Items(I);
      // Items are matched by ID, not by name or position, so renamed or reordered items still find
      // their counterparts, and those already here are kept instead of being made anew.
      TuxCustomGridTableItem* Item = FindItemByID(From->ID());
      if (!Item) {
        Item = CreateItem();
        // The search above has shown the ID to be free, so it can replace the number CreateItem
        // just gave. The same ID on both sides makes the next assignment find this item again.
        Item->SetIDInternal(From->ID());
        NextID = std::max(NextID, From->ID() + 1);
      }
      ChangeItemIndex(Item, I);
      Item->Assign(From);
    }
    while (ItemCount() > S->ItemCount()) Items(ItemCount() - 1)->Free();
    // Also covers IDs that the source gave to items it has since removed, so that an item added
    // here does not get one of them.
    NextID = std::max(NextID, S->NextID);
    FFilterBox->Assign(S->FFilterBox);
    FFiltering->Assign(S->FFiltering);
    FNavigatorButtons->Assign(S->FNavigatorButtons);
    FOptionsCustomize->Assign(S->FOptionsCustomize);
    // The event handlers are shared, not copied objects: both views call the same methods
    // afterwards, and a handler tells the views apart by the sender passed to it.
    OnCanFocusRecord = S->OnCanFocusRecord;
    OnCanSelectRecord = S->OnCanSelectRecord;
    OnCellClick = S->OnCellClick;
    OnCellDblClick = S->OnCellDblClick;
    OnCustomDrawCell = S->OnCustomDrawCell;
    OnCustomDrawPartBackground = S->OnCustomDrawPartBackground;
    OnEditing = S->OnEditing;
    OnEditChanged = S->OnEditChanged;
    OnEditValueChanged = S->OnEditValueChanged;
    OnEditKeyDown = S->OnEditKeyDown;
    OnEditKeyUp = S->OnEditKeyUp;
    OnEditKeyPress = S->OnEditKeyPress;
    OnFocusedItemChanged = S->OnFocusedItemChanged;
    OnFocusedRecordChanged = S->OnFocusedRecordChanged;
    OnGetCellHeight = S->OnGetCellHeight;
    OnGetDragDropText = S->OnGetDragDropText;
    OnInitEdit = S->OnInitEdit;
    OnSelectionChanged = S->OnSelectionChanged;
    OnTopRecordIndexChanged = S->OnTopRecordIndexChanged;
    OnFilterControlDialogShow = S->OnFilterControlDialogShow;
    OnFilterCustomization = S->OnFilterCustomization;
    OnFilterDialogShow = S->OnFilterDialogShow;
    TuxCustomGridView::AssignViewProperties(Source);
  } catch (...) {
    // Both levels opened above must be closed on failure too. The assignment ends before the
    // update lock in both paths, so the pending positions are applied while the view is still
    // locked and lead to one layout.
    EndAssigningItems();
    EndUpdate();
    throw;
  }
  EndAssigningItems();
  EndUpdate();
}

// Takes the settings back from a layout view prepared by PrepareLayoutView. Items are matched
// through the link set there. No items are created or freed, and those without a link into this
// view are skipped.
void TuxCustomGridTableView::AssignLayout(TuxCustomGridView* ALayoutView) {
  auto* S = dynamic_cast<TuxCustomGridTableView*>(ALayoutView);
  if (!S) return;
  BeginUpdate();
  BeginAssigningItems();
  try {
    for (int I = 0; I < S->ItemCount(); ++I) {
      TuxCustomGridTableItem* From = S->Items(I);
      auto* Item = From->DataBinding() ? dynamic_cast<TuxCustomGridTableItem*>(From->DataBinding()->LinkedObject())
                                       : nullptr;
      if (!Item || Item->GridView() != this) continue;
      // The tag belongs to the application and is not part of the layout, so the value from before
      // is put back after the assignment.
      const NativeInt Tag = Item->Tag();
      Item->Assign(From);
      Item->SetTag(Tag);
      ChangeItemIndex(Item, From->Index());
    }
  } catch (...) {
    EndAssigningItems();
    EndUpdate();
    throw;
  }
  EndAssigningItems();
  EndUpdate();
}

void TuxCustomGridTableView::PrepareLayoutView(TuxCustomGridView* ALayoutView) {
  auto* V = dynamic_cast<TuxCustomGridTableView*>(ALayoutView);
  if (!V) return;
  // The sample view gets editing, multiple selection and the navigator switched on whatever the
  // real view has. These changes do not come back, as AssignLayout copies items and no view
  // options.
  V->TableOptionsData()->SetAppending(true);
  V->TableOptionsData()->SetDeleting(true);
  V->TableOptionsData()->SetEditing(true);
  V->TableOptionsData()->SetInserting(true);
  V->TableOptionsSelection()->SetMultiSelect(true);
  V->TableOptionsView()->SetNavigator(true);
  // Links are made by position, so this must run while both views have their items in the same
  // order. Later moves in the layout view do no harm, since AssignLayout follows the link and not
  // the index.
  for (int I = 0; I < V->ItemCount() && I < ItemCount(); ++I)
    if (TuxGridItemDataBinding* B = V->Items(I)->DataBinding()) B->SetLinkedObject(Items(I));
}

// ===========================================================================
// data controller notifications

namespace {

// Tells DataChanged whether a change to one record can show outside its own row, as a total in a
// footer or a group caption.
bool HasSummaryItems(TuxCustomDataController* DC) {
  TuxDataSummary* S = DC ? DC->Summary() : nullptr;
  return S && (S->FooterSummaryItems()->Count() > 0 || S->DefaultGroupSummaryItems()->Count() > 0 ||
               S->SummaryGroups()->Count() > 0);
}

}  // namespace

void TuxCustomGridTableView::DataChanged(TuxUpdateControlInfo* Info) {
  if (!IsLoading() && !IsDestroying() && TableViewData()) {
    // Compares the records the view holds with the rows the data controller has now. When the
    // numbers differ, repainting single records is not enough and the records are built again.
    const bool SameRows = TableViewData()->RecordCount() == DataController()->GetRowCount();
    if (auto* D = dynamic_cast<TuxDataChangedInfo*>(Info)) {
      // A change of one record repaints it, unless the rows changed with it
      // or the layout of the rows may follow the values (row heights, merged
      // cells): then the rows are laid out again.
      if (SameRows && (D->Kind == dcRecordChanged || D->Kind == dcValueChanged) && !IsRecordHeightDependsOnData() &&
          TableViewData()->GetRecordByRecordIndex(D->RecordIndex)) {
        // Totals in footers, group footers and group captions follow the
        // record too.
        if (HasSummaryItems(DataController())) {
          SizeChanged();
        } else {
          TuxCustomGridRecord* R = TableViewData()->GetRecordByRecordIndex(D->RecordIndex);
          // A change known to concern one item repaints just its cell. An item index outside the
          // list, such as -1, passes null and repaints the whole record.
          R->Invalidate(D->ItemIndex >= 0 && D->ItemIndex < ItemCount() ? Items(D->ItemIndex) : nullptr);
        }
      } else {
        ControllerDataChanged();
      }
    } else if (auto* L = dynamic_cast<TuxLayoutChangedInfo*>(Info)) {
      // Comes before any rebuilding, while the detail's link to its master record can still be
      // followed.
      if (L->ExpandedRecordIndex >= 0) TakeFocusFromCollapsedDetail(L->ExpandedRecordIndex);
      if (!SameRows) {
        ControllerDataChanged();
      } else if (const TExpandingChange E = L->ExpandedRecordIndex >= 0 ? ExpandingChange(L->ExpandedRecordIndex) : ecLayout;
                 E == ecNothing) {
        // Nor does the navigator change (the records and the focus stay):
        // nothing is painted again.
        ControllerRecordExpandingChanged(L->ExpandedRecordIndex);
        // Leaves the method early, so both the navigators and the base's DataChanged are skipped.
        // The row itself was brought up to date in the call before.
        return;
      } else if (E == ecPage && TableController()) {
        // The guard lives until the end of this branch and so covers the whole layout change. It
        // must stay declared before that call.
        TuxCustomGridTableController::LastPageKept Kept(TableController());
        ControllerLayoutChanged();
      } else {
        ControllerLayoutChanged();
      }
    } else if (auto* F = dynamic_cast<TuxFocusedRecordChangedInfo*>(Info)) {
      TableController()->FocusedRecordChanged(F->PrevFocusedRowIndex, F->FocusedRowIndex, F->PrevFocusedRecordIndex,
                                              F->FocusedRecordIndex, F->NewItemRowFocusingChanged);
    } else if (auto* S = dynamic_cast<TuxSelectionChangedInfo*>(Info)) {
      ControllerSelectionChanged(S);
    } else if (dynamic_cast<TuxSearchChangedInfo*>(Info)) {
      ControllerSearchChanged();
    } else if (auto* U = dynamic_cast<TuxUpdateRecordInfo*>(Info)) {
      ControllerRecordChanged(U->RecordIndex);
    }
    RefreshNavigators();
  }
  // Runs also while the view is loading or being destroyed, when the part above is skipped.
  // AfterLoaded makes up for what was skipped during loading.
  TuxCustomGridView::DataChanged(Info);
}

// The heavy path, for when rows may have come or gone: the highlighted record is dropped first, as
// it may not survive, the items are told, and an open editor reads its value again after the
// change is posted.
void TuxCustomGridTableView::ControllerDataChanged() {
  TuxCustomGridTableController* C = TableController();
  if (C) C->SetDragHighlightedRecord(nullptr);
  for (TuxCustomGridTableItem* I : FItems) I->DataChanged();
  PostChange(new TuxGridDataChange(this));
  if (C && C->HasEditingController()) C->UpdateEditValue();
  SynchronizeClones();
}

// The lighter path: the records stay, their row information is read again and the view is laid
// out. It suits changes that leave the number of rows as it was.
void TuxCustomGridTableView::ControllerLayoutChanged() {
  TableViewData()->RefreshRecordInfos();
  SizeChanged();
  if (TableController() && TableController()->HasEditingController()) TableController()->UpdateEditValue();
  SynchronizeClones();
}

// The cheapest path, for a row whose expanding changes nothing on the screen: one record, its kept
// sizes, the editor and the clones. A record that is in no row at the moment gives -1 and leaves
// the first two alone.
void TuxCustomGridTableView::ControllerRecordExpandingChanged(int RecordIndex) {
  const int Row = DataController()->GetRowIndexByRecordIndex(RecordIndex, false);
  if (TuxCustomGridRecord* R = Row >= 0 ? TableViewData()->CreatedRecord(Row) : nullptr) R->RefreshRecordInfo();
  TableViewData()->AssignEditingRecord();
  // The row's kept sizes are measured again when it is next laid out.
  if (ViewInfoCache() && Row >= 0 && Row < ViewInfoCache()->Count())
    if (TuxCustomGridViewInfoCacheItem* Item = ViewInfoCache()->Items(Row)) Item->UnassignValues(false);
  if (TableController() && TableController()->HasEditingController()) TableController()->UpdateEditValue();
  SynchronizeClones();
}

// Hands the focus to this view when the focused view lies somewhere inside the detail of a record
// that has just been collapsed. It does nothing when this view cannot take the focus, the index is
// past the last record or the record is still expanded.
void TuxCustomGridTableView::TakeFocusFromCollapsedDetail(int RecordIndex) {
  TuxGridControl* G = GridControl();
  TuxCustomGridView* F = G ? G->FocusedView() : nullptr;
  if (!F || F == this || !CanFocus() || RecordIndex >= DataController()->GetRecordCount() ||
      DataController()->GetDetailExpanded(RecordIndex))
    return;
  // Climbs from the focused view to the detail directly below this view. With this view over D
  // over F and F focused, it stops at D. It ends with null when the focused view is not below this
  // one.
  TuxCustomGridView* D = F;
  while (D && D->MasterGridView() != this) D = D->MasterGridView();
  auto* T = dynamic_cast<TuxCustomGridTableView*>(D);
  TuxCustomGridRecord* R = T ? T->MasterGridRecord() : nullptr;
  if (!R || R->RecordIndex() != RecordIndex) return;
  G->SetFocusedView(this);
}

// Chooses the smallest repaint that is correct: a new layout when values can change row heights,
// the one record when it can be found, and otherwise the whole view.
void TuxCustomGridTableView::ControllerRecordChanged(int ARecordIndex) {
  TableViewData()->AssignEditingRecord();
  if (IsRecordHeightDependsOnData()) {
    SizeChanged();
  } else if (TuxCustomGridRecord* R = TableViewData()->GetRecordByRecordIndex(ARecordIndex)) {
    R->Invalidate();
  } else {
    LayoutChanged();
  }
  if (TableController() && TableController()->HasEditingController()) TableController()->UpdateEditValue();
}

void TuxCustomGridTableView::ControllerRecordCountChanged() {
  const int Rows = DataController()->GetRowCount();
  // The cache and the records follow the number of rows, not of data records: group rows count and
  // the contents of collapsed groups do not. The notification goes out last, when both fit the new
  // number.
  if (ViewInfoCache()) ViewInfoCache()->SetCount(Rows);
  TableViewData()->Refresh(Rows);
  if (GridControl()) GridControl()->SendNotification(gnkRecordCountChanged, this);
}

void TuxCustomGridTableView::ControllerSearchChanged() {
  TuxCustomGridTableController* C = TableController();
  if (TuxCustomGridRecord* R = C ? C->FocusedRecord() : nullptr) R->Invalidate(C->GetIncSearchingItem());
}

// The indexes in the change are rows. Rows without a created record have nothing to repaint and
// are skipped. A change without a list of rows repaints the whole view, and the event fires either
// way.
void TuxCustomGridTableView::ControllerSelectionChanged(TuxSelectionChangedInfo* AInfo) {
  if (AInfo && AInfo->GetCount() > 0) {
    for (int I = 0; I < AInfo->GetCount(); ++I)
      if (TuxCustomGridRecord* R = TableViewData()->CreatedRecord(AInfo->GetRowIndex(I))) R->Invalidate();
  } else {
    LayoutChanged();
  }
  DoSelectionChanged();
}

void TuxCustomGridTableView::ControllerFilterChanged() {
  if (FFiltering) FFiltering->RefreshMRUItems();
  // Other rows, the header's filter buttons and the filter bar (which may
  // appear or go) all change: the whole site is painted again once the
  // new layout is in.
  if (!IsLoading() && !IsDestroying() && Painter()) Painter()->Invalidate();
}

void TuxCustomGridTableView::ControllerFocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                                                            bool ANewItemRecordFocusingChanged, bool AFocusedRowMoved,
                                                            int APrevFocusedRowIndex, int AFocusedRowIndex) {
  auto* Change = new TuxGridFocusedRecordChange(this, APrevFocusedRecordIndex, AFocusedRecordIndex,
                                                ANewItemRecordFocusingChanged, AFocusedRowMoved);
  // The record indexes go through the constructor, the row indexes as fields. Both are needed,
  // because after sorting or filtering the same record can stand in another row.
  Change->PrevFocusedRowIndex = APrevFocusedRowIndex;
  Change->FocusedRowIndex = AFocusedRowIndex;
  PostChange(Change);
}

// Three kinds of navigator may show this view: the one inside it, outside controls attached to its
// notifier, and the grid's own, which follows the view that has the focus.
void TuxCustomGridTableView::RefreshNavigators() {
  if (IsDestroying()) return;
  if (TableOptionsView() && TableOptionsView()->Navigator())
    if (auto* Owner = dynamic_cast<IuxNavigatorOwner*>(ViewInfo())) Owner->RefreshNavigator();
  if (FNavigatorNotifier) FNavigatorNotifier->RefreshNavigators();
  if (GridControl() && GridControl()->FocusedView() == this) GridControl()->RefreshNavigators();
}

void TuxCustomGridTableView::UpdateData() {
  if (TableController() && TableController()->HasEditingController()) TableController()->UpdateValue();
}

// ===========================================================================
// layout questions

bool TuxCustomGridTableView::CanOffset(int ARecordCountDelta) {
  auto* VI = dynamic_cast<TuxCustomGridTableViewInfo*>(ViewInfo());
  return VI && Site() && IsVisible() && VI->CanOffset(ARecordCountDelta);
}

// The positions kept in the view information move first, then the painter scrolls the picture, so
// that newly uncovered parts are painted from the new positions. Without a table view information
// a full layout is made instead.
void TuxCustomGridTableView::ScrollByOffset(int ARecordCount, int DX, int DY) {
  auto* VI = dynamic_cast<TuxCustomGridTableViewInfo*>(ViewInfo());
  if (!VI) {
    LayoutChanged();
    return;
  }
  VI->DoOffset(ARecordCount, DX, DY);
  if (auto* P = dynamic_cast<TuxCustomGridTablePainter*>(Painter())) P->Scroll(ARecordCount, DX, DY);
}

// The table painter and cache work on the table view information; a view
// with another kind of view information keeps the base's.
bool TuxCustomGridTableView::HasTableViewInfo() {
  TClass C = GetViewInfoClass();
  return C && C->InheritsFrom(TuxCustomGridTableViewInfo::StaticClass());
}

TClass TuxCustomGridTableView::GetPainterClass() {
  return HasTableViewInfo() ? TuxCustomGridTablePainter::StaticClass() : TuxCustomGridView::GetPainterClass();
}

TClass TuxCustomGridTableView::GetViewInfoCacheClass() {
  return HasTableViewInfo() ? TuxCustomGridTableViewInfoCache::StaticClass() : TuxCustomGridView::GetViewInfoCacheClass();
}

bool TuxCustomGridTableView::IsEqualHeightRecords() {
  auto* VI = dynamic_cast<TuxCustomGridTableViewInfo*>(ViewInfo());
  // A view information of another kind, or one without records, counts as having equal heights.
  return !(VI && VI->RecordsViewInfo() && VI->RecordsViewInfo()->GetAutoDataRecordHeight());
}

// DataChanged and ControllerRecordChanged use this to choose between repainting a record and a new
// layout. Properties chosen for each record count too, since another value may then bring another
// editor with another height.
bool TuxCustomGridTableView::IsRecordHeightDependsOnData() {
  if (TableOptionsView()->CellAutoHeight() || OnGetCellHeight || !IsEqualHeightRecords()) return true;
  for (TuxCustomGridTableItem* I : FItems)
    if (I->OnGetProperties()) return true;
  return false;
}

bool TuxCustomGridTableView::IsRecordHeightDependsOnFocus() {
  return IsRecordHeightDependsOnData() && TableOptionsView()->ShowEditButtons() == gsebForFocusedRecord;
}

bool TuxCustomGridTableView::StartItemEditing(int AItemIndex, bool& AResult) {
  AResult = false;
  if (AItemIndex >= 0 && AItemIndex < ItemCount()) {
    TuxCustomGridTableItem* Item = Items(AItemIndex);
    Item->SetEditing(true);
    // Read back instead of taken for granted, because the item may refuse to be edited, for
    // example when an OnEditing handler forbids it.
    AResult = Item->Editing();
  }
  return AResult;
}

int TuxCustomGridTableView::GetDefaultActiveDetailIndex() {
  TuxGridLevel* L = Level();
  if (!L || !L->HasVisibleItems()) return -1;
  if (GridControl() && GridControl()->ComponentState().Contains(csDestroying)) return -1;
  // The answer is an index among all sublevels, not among the visible ones. If the first sublevel
  // is hidden and the second shown, the result is 1. Without a visible sublevel it is -1.
  return L->VisibleItems(0)->Index();
}

TuxCustomGridRecord* TuxCustomGridTableView::MasterGridRecord() const {
  auto* Master = dynamic_cast<TuxCustomGridTableView*>(MasterGridView());
  if (!Master) return nullptr;
  const int Row = MasterRowIndex();
  // The stored row may no longer exist after the master's rows have changed, so it is checked
  // before use. Null also means that the view has no table view as its master.
  return Master->TableViewData()->IsRecordIndexValid(Row) ? Master->TableViewData()->GetRecordByIndex(Row) : nullptr;
}

// ===========================================================================
// events

bool TuxCustomGridTableView::DoCanSelectRecord(int ARecordIndex) {
  bool Allow = true;
  // The index is a row of the data controller.
  if (OnCanSelectRecord) OnCanSelectRecord(this, TableViewData()->GetRecordByIndex(ARecordIndex), Allow);
  return Allow;
}

bool TuxCustomGridTableView::DoCanFocusRecord(TuxCustomGridRecord* ARecord) {
  // Allowed unless a handler objects, as in DoCanSelectRecord and DoEditing. The click and dialog
  // events further down start from false instead, and a handler sets it to replace the usual
  // action.
  bool Allow = true;
  if (OnCanFocusRecord) OnCanFocusRecord(this, ARecord, Allow);
  return Allow;
}

bool TuxCustomGridTableView::DoCellClick(TuxGridTableDataCellViewInfo* ACellViewInfo, TMouseButton AButton,
                                         TShiftState AShift) {
  bool Handled = false;
  if (OnCellClick) OnCellClick(this, ACellViewInfo, AButton, AShift, Handled);
  return Handled;
}

bool TuxCustomGridTableView::DoCellDblClick(TuxGridTableDataCellViewInfo* ACellViewInfo, TMouseButton AButton,
                                            TShiftState AShift) {
  bool Handled = false;
  if (OnCellDblClick) OnCellDblClick(this, ACellViewInfo, AButton, AShift, Handled);
  return Handled;
}

bool TuxCustomGridTableView::DoEditing(TuxCustomGridTableItem* AItem) {
  bool Allow = true;
  if (OnEditing) OnEditing(this, AItem, Allow);
  return Allow;
}

void TuxCustomGridTableView::DoTopRecordIndexChanged() {
  if (OnTopRecordIndexChanged) OnTopRecordIndexChanged(this);
}

void TuxCustomGridTableView::DoFocusedItemChanged(TuxCustomGridTableItem* APrevFocusedItem,
                                                  TuxCustomGridTableItem* AFocusedItem) {
  if (OnFocusedItemChanged) OnFocusedItemChanged(this, APrevFocusedItem, AFocusedItem);
}

void TuxCustomGridTableView::DoCustomDrawCell(TuxCanvas* ACanvas, TuxGridTableDataCellViewInfo* AViewInfo,
                                              bool& ADone) {
  if (OnCustomDrawCell) OnCustomDrawCell(this, ACanvas, reinterpret_cast<TObject*>(AViewInfo), ADone);
}

void TuxCustomGridTableView::DoCustomDrawPartBackground(TuxCanvas* ACanvas, TuxCustomGridCellViewInfo* AViewInfo,
                                                        bool& ADone) {
  if (OnCustomDrawPartBackground) OnCustomDrawPartBackground(this, ACanvas, AViewInfo, ADone);
}

void TuxCustomGridTableView::DoEditChanged(TuxCustomGridTableItem* AItem) {
  if (OnEditChanged) OnEditChanged(this, AItem);
}

void TuxCustomGridTableView::DoEditKeyDown(TuxCustomGridTableItem* AItem, TuxCustomEdit* AEdit, Word& Key,
                                           TShiftState Shift) {
  if (OnEditKeyDown) OnEditKeyDown(this, AItem, AEdit, Key, Shift);
}

void TuxCustomGridTableView::DoEditKeyPress(TuxCustomGridTableItem* AItem, TuxCustomEdit* AEdit, char& Key) {
  if (OnEditKeyPress) OnEditKeyPress(this, AItem, AEdit, Key);
}

void TuxCustomGridTableView::DoEditKeyUp(TuxCustomGridTableItem* AItem, TuxCustomEdit* AEdit, Word& Key,
                                         TShiftState Shift) {
  if (OnEditKeyUp) OnEditKeyUp(this, AItem, AEdit, Key, Shift);
}

void TuxCustomGridTableView::DoEditValueChanged(TuxCustomGridTableItem* AItem) {
  if (OnEditValueChanged) OnEditValueChanged(this, AItem);
}

bool TuxCustomGridTableView::DoFilterCustomization() {
  bool Done = false;
  if (OnFilterCustomization) OnFilterCustomization(this, Done);
  return Done;
}

bool TuxCustomGridTableView::DoFilterDialogShow(TuxCustomGridTableItem* AItem) {
  bool Done = false;
  if (OnFilterDialogShow) OnFilterDialogShow(this, AItem, Done);
  return Done;
}

void TuxCustomGridTableView::DoFocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                                                    bool ANewItemRecordFocusingChanged) {
  if (GridControl()) GridControl()->SendNotification(gnkFocusedRecordChanged, this);
  if (!OnFocusedRecordChanged) return;
  TuxCustomDataController* DC = DataController();
  // The previous record may have been deleted since, so an index past the end gives the handler
  // null instead of a lookup with a stale number.
  auto RecordOf = [&](int RecordIndex) -> TuxCustomGridRecord* {
    return RecordIndex >= 0 && RecordIndex < DC->GetRecordCount() ? TableViewData()->GetRecordByRecordIndex(RecordIndex)
                                                                  : nullptr;
  };
  OnFocusedRecordChanged(this, RecordOf(APrevFocusedRecordIndex), RecordOf(AFocusedRecordIndex),
                         ANewItemRecordFocusingChanged);
}

void TuxCustomGridTableView::DoGetCellHeight(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem,
                                             TuxGridTableDataCellViewInfo* ACellViewInfo, int& AHeight) {
  if (OnGetCellHeight) OnGetCellHeight(this, ARecord, AItem, ACellViewInfo, AHeight);
}

void TuxCustomGridTableView::DoGetDragDropText(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem,
                                               AnsiString& AText) {
  // The handler gets the cell's display text as a starting value and may replace it. Without a
  // record or an item it starts from an empty text.
  AText = ARecord && AItem ? ARecord->GetDisplayText(AItem->Index()) : AnsiString();
  if (OnGetDragDropText) OnGetDragDropText(this, ARecord, AItem, AText);
}

void TuxCustomGridTableView::DoInitEdit(TuxCustomGridTableItem* AItem, TuxCustomEdit* AEdit) {
  if (OnInitEdit) OnInitEdit(this, AItem, AEdit);
}

void TuxCustomGridTableView::DoSelectionChanged() {
  if (OnSelectionChanged) OnSelectionChanged(this);
}

// ===========================================================================
// what the data controller asks about items

bool TuxCustomGridTableView::GetDisplayText(int ARecordIndex, int AItemIndex, AnsiString& AText) {
  // False means that the view has no text of its own to offer and AText is not to be used.
  if (AItemIndex < 0 || AItemIndex >= ItemCount()) return false;
  TuxCustomGridTableItem* Item = Items(AItemIndex);
  TuxCustomEditProperties* P = nullptr;
  if (Item->OnGetProperties()) {
    TuxCustomGridRecord* R = TableViewData()->GetRecordByRecordIndex(ARecordIndex);
    // Properties that depend on the record are asked for that record. If the view has no record
    // for the index, for instance because it is filtered out, the item's general properties are
    // used.
    P = R ? Item->GetProperties(R) : Item->GetProperties();
  } else {
    P = Item->GetProperties();
  }
  // Here the properties report that the value is its own text, so the data controller's text will
  // do.
  if (!P || P->HasTextualValue(false)) return false;
  const Variant V = DataController()->GetValue(ARecordIndex, AItemIndex);
  // A value the source holds but could not read shows as its text.
  if (V.IsNull() && DataController()->GetUnreadText(ARecordIndex, AItemIndex, AText)) return true;
  P->GetDisplayText(V, AText);
  return true;
}

// ===========================================================================
// selection display

bool TuxCustomGridTableView::DrawRecordFocused(TuxCustomGridRecord* ARecord) {
  return ARecord && ARecord->Focused() && IsFocused();
}

// With single selection a selected record shows it while the view has the focus; with multiple
// selection it shows it without the focus too. The record highlighted as a drop target looks
// selected whatever its state.
bool TuxCustomGridTableView::DrawRecordSelected(TuxCustomGridRecord* ARecord) {
  if (!ARecord) return false;
  TuxCustomGridTableController* C = TableController();
  return (ARecord->Selected() && (IsFocused() || TableOptionsSelection()->MultiSelect())) ||
         (C && C->DragHighlightedRecord() == ARecord);
}

bool TuxCustomGridTableView::DrawRecordActive(TuxCustomGridRecord* ARecord) {
  TuxCustomGridTableController* C = TableController();
  return IsControlFocused() || (ARecord && C && C->DragHighlightedRecord() == ARecord);
}

// Decides for one cell, taking for granted that its record is selected, which DrawSelected checks
// first. With InvertSelect the whole record is marked except the focused cell. Without it, single
// selection marks just the focused cell, and multiple selection marks all cells but the one
// showing an editor.
bool TuxCustomGridTableView::DrawCellSelected(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem,
                                              TuxCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfo) {
  if (!ARecord) return false;
  if (!ARecord->CanFocusCells()) return true;
  // The two sources can differ between a change of focus and the next layout: the cell's view
  // information gives the state it was laid out with, the record gives the present one.
  const bool RecordFocused = AUseViewInfo && ACellViewInfo ? CellRecordFocused(ACellViewInfo)
                                                           : DrawRecordFocused(ARecord);
  TuxCustomGridTableController* C = TableController();
  const bool FocusedCell = C && AItem && C->FocusedItem() == AItem && RecordFocused;
  if (TableOptionsSelection()->InvertSelect()) return !FocusedCell;
  if (!TableOptionsSelection()->MultiSelect() && !FocusedCell) return false;
  return !(ACellViewInfo && CellShowsEditor(ACellViewInfo));
}

// Runs through its conditions from the cell to the control, and the first that fails ends it. A
// caller without a cell skips the tests that need one. HideSelection comes last and matters just
// while the control is without the focus.
bool TuxCustomGridTableView::DrawSelected(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem,
                                          TuxCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfo) {
  if (ACellViewInfo && !CellCanShowSelection(ACellViewInfo)) return false;
  if (!ARecord) return false;
  const bool RecordSelected = AUseViewInfo && ACellViewInfo ? CellRecordSelected(ACellViewInfo)
                                                            : DrawRecordSelected(ARecord);
  if (!RecordSelected) return false;
  const bool CellSelected = (ACellViewInfo && CellAlwaysSelected(ACellViewInfo)) ||
                            DrawCellSelected(ARecord, AItem, ACellViewInfo, AUseViewInfo);
  if (!CellSelected) return false;
  return IsControlFocused() || !TableOptionsSelection()->HideSelection();
}

// ===========================================================================
// the filter builder's link

AnsiString TuxCustomGridTableView::GetCaption(int Index) { return FilterableItems(Index)->Caption(); }
// The indexes of this link count filterable items, not the items of the view. With the first of
// three items not filterable, index 0 here means the view's second item.
int TuxCustomGridTableView::GetCount() { return FilterableItemCount(); }
TuxFilterCriteria* TuxCustomGridTableView::GetCriteria() { return DataController()->Filter(); }

TObject* TuxCustomGridTableView::GetItemLink(int Index) {
  // The link is the ID cast to a pointer, not an address, so it must not be followed. The ID 0
  // gives a null pointer, and null is therefore no sign of a missing item.
  return reinterpret_cast<TObject*>(static_cast<std::intptr_t>(FilterableItems(Index)->ID()));
}

AnsiString TuxCustomGridTableView::GetFieldName(int Index) {
  AnsiString Text;
  if (TuxGridItemDataBinding* B = FilterableItems(Index)->DataBinding()) B->GetFilterFieldName(Text);
  return Text;
}

TuxCustomEditProperties* TuxCustomGridTableView::GetProperties(int Index) {
  return FilterableItems(Index)->GetProperties();
}

TuxValueTypeClass TuxCustomGridTableView::GetValueType(int Index) {
  TuxCustomGridTableItem* Item = FilterableItems(Index);
  // Translates from the filterable list to the data controller's numbering. An item the controller
  // does not know has no value type.
  const int I = DataController()->GetItemIndexByItem(Item);
  return I >= 0 ? DataController()->GetItemValueTypeClass(I) : nullptr;
}

// ===========================================================================
// the navigator's data source

bool TuxCustomGridTableView::CanDelete() { return TableController()->CanDelete(true); }
bool TuxCustomGridTableView::CanEdit() { return TableController()->CanEdit(); }
bool TuxCustomGridTableView::CanInsert() { return TableController()->CanInsert(true); }

// A controller without a data set holds its records itself and is always active.
bool TuxCustomGridTableView::IsActive() {
  TuxCustomDataProvider* P = DataController()->Provider();
  return !P->IsActiveDataSet() || P->IsActive();
}

bool TuxCustomGridTableView::IsBof() {
  IuxGridDataControllerLink* L = uxGridDataControllerLink(DataController());
  // Without the grid link both this and IsEof answer false, so the view then claims to be at
  // neither end.
  return L && L->IsFocusedRecordFirst();
}

bool TuxCustomGridTableView::IsEof() {
  IuxGridDataControllerLink* L = uxGridDataControllerLink(DataController());
  return L && L->IsFocusedRecordLast();
}

// -1 is the data controller's mark for no stored record.
bool TuxCustomGridTableView::IsBookmarkAvailable() { return DataController()->StoredFocusedRecordIndex() != -1; }
bool TuxCustomGridTableView::IsEditing() { return DataController()->IsEditing(); }
void TuxCustomGridTableView::ClearBookmark() { DataController()->ClearStoredFocus(); }

void TuxCustomGridTableView::DoAction(int ButtonIndex) {
  TuxCustomGridTableController* C = TableController();
  TuxCustomDataController* DC = DataController();
  switch (ButtonIndex) {
    case NBDI_FIRST:
      C->GoToFirst();
      break;
    case NBDI_PRIORPAGE:
      C->FocusPrevPage(true);
      break;
    case NBDI_PRIOR:
      C->GoToPrev(false, true);
      break;
    case NBDI_NEXT:
      C->GoToNext(false, true);
      break;
    case NBDI_NEXTPAGE:
      C->FocusNextPage(true);
      break;
    case NBDI_LAST:
      C->GoToLast(false);
      break;
    case NBDI_INSERT:
      C->CreateNewRecord(false);
      break;
    case NBDI_DELETE:
      C->DeleteSelection();
      break;
    case NBDI_EDIT:
      // The data controller enters its editing state before the editor opens. If no item is
      // focused, just the record goes into editing.
      DC->Edit();
      if (TuxCustomGridTableItem* Item = C->FocusedItem()) Item->SetEditing(true);
      break;
    case NBDI_POST:
      // The open editor's text must reach the record before it is posted, or the last typing would
      // be missing from it.
      C->UpdateValue();
      C->PostKeepingRowInSight();
      break;
    case NBDI_CANCEL:
      DC->Cancel();
      break;
    case NBDI_REFRESH:
      DC->RefreshExternalData();
      break;
    case NBDI_SAVEBOOKMARK:
      DC->StoreFocus();
      break;
    case NBDI_GOTOBOOKMARK:
      DC->RestoreStoredFocus();
      break;
    case NBDI_FILTER:
      FFiltering->RunCustomizeDialog(nullptr);
      break;
    default:
      break;
  }
}

// ===========================================================================
// stored settings

bool TuxCustomGridTableView::GetStoredProperties(TStrings* AProperties) {
  AProperties->Add("FilterActive");
  AProperties->Add("Filter");
  // Names run from the last entry to the first, for example 2, 1, 0 with three filters.
  // SetStoredPropertyValue adds each one as it is restored, so entry 0 is added last.
  if (FFiltering->MRUItemsList())
    for (int I = FFiltering->MRUItems()->Count() - 1; I >= 0; --I) AProperties->Add(kFilterMRUItem + IntToStr(I));
  return TuxCustomGridView::GetStoredProperties(AProperties);
}

// Recent filters stored by a view that held more of them than this one
// holds now are restored too.
bool TuxCustomGridTableView::IsRestoredProperty(const AnsiString& AName) {
  return FFiltering->MRUItemsList() && FilterMRUIndex(AName) >= 0;
}

void TuxCustomGridTableView::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
  if (AName == "FilterActive") {
    AValue = DataController()->Filter()->Active();
  } else if (AName == "Filter") {
    AValue = CriteriaToHex(DataController()->Filter());
  } else if (const int I = FilterMRUIndex(AName); I >= 0) {
    TuxGridFilterMRUItems* L = FFiltering->MRUItems();
    // An index past the present list is stored as empty text, which ParseStoredCriteria reads back
    // as criteria without conditions.
    AValue = I < L->Count() ? CriteriaToHex(L->Items(I)->Filter()) : AnsiString();
  } else {
    TuxCustomGridView::GetStoredPropertyValue(AName, AValue);
  }
}

namespace {
// New criteria of the data controller read from a stored "Hex:" text; raises
// EuxStoreError naming the property for a text that is no criteria.
std::unique_ptr<TuxDataFilterCriteria> ParseStoredCriteria(TuxCustomDataController* DC, const AnsiString& Name,
                                                           const Variant& Value) {
  std::unique_ptr<TuxDataFilterCriteria> Criteria(DC->CreateFilter());
  try {
    const AnsiString Text = VarToStr(Value);
    if (!Text.empty()) {
      // The prefix is compared without regard to case, and a text too short to hold it is refused
      // before substr is reached. Empty text skips the block and gives empty criteria.
      if (Text.size() < 4 || UpperCase(Text.substr(0, 4)) != "HEX:")
        throw EuxHexStringConvertError("the text does not start with \"Hex:\"");
      TMemoryStream S;
      uxHexStringToStream(Text, &S);
      // Writing leaves the position at the end of the stream, where loading would find nothing. A
      // text that is just the prefix yields no bytes and leaves the criteria empty.
      S.SetPosition(0);
      if (S.Size() > 0) Criteria->LoadFromStream(&S);
    }
  } catch (const EuxStoreError&) {
    // This handler must stand before the general one, or a store error would be wrapped in a
    // second message.
    throw;
  } catch (const Exception& E) {
    throw EuxStoreError("The stored filter \"" + Name + "\" cannot be read: " + E.Message);
  }
  return Criteria;
}
}  // namespace

// A trial run of SetStoredPropertyValue: it uses the same conversions and throws the results away,
// so a bad value raises EuxStoreError before any setting is touched.
void TuxCustomGridTableView::CheckStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  if (AName == "FilterActive") {
    try {
      uxStrToBoolean(VarToStr(AValue));
    } catch (const Exception& E) {
      throw EuxStoreError("The stored \"FilterActive\" is no Boolean: " + E.Message);
    }
  } else if (AName == "Filter" || FilterMRUIndex(AName) >= 0) {
    ParseStoredCriteria(DataController(), AName, AValue);
  } else {
    TuxCustomGridView::CheckStoredPropertyValue(AName, AValue);
  }
}

void TuxCustomGridTableView::SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  if (AName == "FilterActive") {
    DataController()->Filter()->SetActive(uxStrToBoolean(VarToStr(AValue)));
  } else if (AName == "Filter") {
    // Read into separate criteria first, so a text that fails to parse leaves the filter in use
    // unchanged.
    std::unique_ptr<TuxDataFilterCriteria> Criteria = ParseStoredCriteria(DataController(), AName, AValue);
    TuxDataFilterCriteria* F = DataController()->Filter();
    // Whether the filter is active is stored under its own name. The present state is put into the
    // new criteria before the assignment, so restoring the conditions does not switch the filter
    // on or off.
    Criteria->SetActive(F->Active());
    F->Assign(Criteria.get());
  } else if (FilterMRUIndex(AName) >= 0) {
    std::unique_ptr<TuxDataFilterCriteria> Criteria = ParseStoredCriteria(DataController(), AName, AValue);
    FFiltering->MRUItems()->AddFilter(Criteria.get());
  } else {
    TuxCustomGridView::SetStoredPropertyValue(AName, AValue);
  }
}

// Names the objects whose settings are stored below the view. CreateStoredObject takes these names
// apart, so the two must agree: the first item of the second summary group is
// "SummaryGroup1_Item0".
void TuxCustomGridTableView::GetStoredChildren(TStringList* AChildren) {
  for (TuxCustomGridTableItem* I : FItems) AChildren->AddObject(I->GetObjectName(), I);
  TuxDataSummary* S = DataController()->Summary();
  if (!S) return;
  TuxDataSummaryItems* Footer = S->FooterSummaryItems();
  for (int I = 0; Footer && I < Footer->Count(); ++I)
    AChildren->AddObject("FooterSummaryItem" + IntToStr(I), Footer->GetItem(I));
  TuxDataSummaryItems* Default = S->DefaultGroupSummaryItems();
  for (int I = 0; Default && I < Default->Count(); ++I)
    AChildren->AddObject("DefaultGroupSummaryItem" + IntToStr(I), Default->GetItem(I));
  TuxDataSummaryGroups* Groups = S->SummaryGroups();
  for (int G = 0; Groups && G < Groups->Count(); ++G) {
    TuxDataSummaryGroup* Group = Groups->GetItem(G);
    const AnsiString Name = "SummaryGroup" + IntToStr(G);
    // The group comes before its items and links, because CreateStoredObject can add those just to
    // a group that already exists.
    AChildren->AddObject(Name, Group);
    TuxDataSummaryItems* Items = Group->SummaryItems();
    for (int I = 0; Items && I < Items->Count(); ++I) AChildren->AddObject(Name + "_Item" + IntToStr(I), Items->GetItem(I));
    if (Group->HasLinks())
      for (int I = 0; I < Group->Links()->Count(); ++I)
        AChildren->AddObject(Name + "_Link" + IntToStr(I), Group->Links()->GetItem(I));
  }
}

TObject* TuxCustomGridTableView::CreateStoredObject(const AnsiString& AObjectName, const AnsiString& AClassName) {
  TClass ItemClass = GetItemClass();
  if (ItemClass && AClassName == ItemClass->Name) {
    TuxCustomGridTableItem* Item = CreateItem();
    // An item stored by its ID keeps it.
    int ID = 0;
    // CreateItem has given a fresh ID by now. If the stored one belongs to another item,
    // TakeItemID refuses it and the fresh one stays.
    if (!StoringName.empty() && TryStrToInt(AObjectName, ID)) TakeItemID(Item, ID);
    return Item;
  }
  TuxDataSummary* S = DataController()->Summary();
  if (S) {
    // The number in the name is not read: new summary items are appended, so they end up in the
    // stored order when they are created in that order.
    if (StartsWith(AObjectName, "FooterSummaryItem")) return S->FooterSummaryItems()->Add();
    if (StartsWith(AObjectName, "DefaultGroupSummaryItem")) return S->DefaultGroupSummaryItems()->Add();
    if (StartsWith(AObjectName, "SummaryGroup")) {
      // 12 is the length of "SummaryGroup". In "SummaryGroup1_Item0" the bar stands at 13, which
      // leaves "1" as the group number; a name without a bar is digits to its end.
      const std::size_t Bar = AObjectName.find('_', 12);
      const AnsiString Digits = AObjectName.substr(12, Bar == AnsiString::npos ? AnsiString::npos : Bar - 12);
      int G = 0;
      if (Digits.empty() || !TryStrToInt(Digits, G) || G < 0) return nullptr;
      // Plain digits are required, so a form such as "+1" is refused whatever TryStrToInt makes of
      // it.
      for (char Ch : Digits)
        if (Ch < '0' || Ch > '9') return nullptr;
      TuxDataSummaryGroups* Groups = S->SummaryGroups();
      const bool Exists = G < Groups->Count();
      if (AObjectName.find("Item") != AnsiString::npos)
        return Exists ? static_cast<TObject*>(Groups->GetItem(G)->SummaryItems()->Add()) : nullptr;
      // Neither an item nor a link, so the name means the group itself. It is appended whatever
      // its number, while items and links of a group that does not exist give null.
      if (AObjectName.find("Link") == AnsiString::npos) return Groups->Add();
      return Exists ? static_cast<TObject*>(Groups->GetItem(G)->Links()->Add()) : nullptr;
    }
  }
  return TuxCustomGridView::CreateStoredObject(AObjectName, AClassName);
}

// ===========================================================================
// the base's steps

void TuxCustomGridTableView::SiteDestroying() {
  if (TuxCustomGridTableController* C = TableController())
    if (C->HasEditingController()) C->EditingController()->DropEditor();
}

void TuxCustomGridTableView::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TuxCustomGridView::GetChildren(Proc, Root);
  // An item with another owner is left to that owner to write. IDOnReading passes over such items
  // for the same reason, so the two conditions must stay alike.
  for (TuxCustomGridTableItem* I : FItems)
    if (I->Owner() == Root) Proc(I);
}

void TuxCustomGridTableView::SetChildOrder(TComponent* Child, int Order) {
  TuxCustomGridView::SetChildOrder(Child, Order);
  if (auto* I = dynamic_cast<TuxCustomGridTableItem*>(Child))
    if (I->GridView() == this) I->SetIndex(Order);
}

// Items named after the view ("View1Column2") follow its new name.
void TuxCustomGridTableView::SetName(const AnsiString& NewName) {
  const AnsiString OldName = Name();
  TuxCustomGridView::SetName(NewName);
  // Without an old name there is no prefix to replace; every item's name would seem to start with
  // it.
  if (OldName.empty() || OldName == NewName) return;
  for (TuxCustomGridTableItem* I : FItems) {
    const AnsiString N = I->Name();
    // Something must follow the old name, so an item called exactly like the view is left alone.
    // Renaming "View1" to "Main" turns "View1Column2" into "MainColumn2".
    if (N.size() > OldName.size() && N.compare(0, OldName.size(), OldName) == 0) {
      const AnsiString Renamed = NewName + N.substr(OldName.size());
      // Two components of one owner cannot share a name, and SetName would fail, so an item whose
      // new name is taken keeps its old one.
      if (!I->Owner() || !I->Owner()->FindComponent(Renamed)) I->SetName(Renamed);
    }
  }
}

void TuxCustomGridTableView::UpdateAfterLoad() {
  TuxCustomGridView::UpdateAfterLoad();
  // A freshly loaded view with cell selection gets a focused item here, unless one was set while
  // loading.
  if (TuxCustomGridTableController* C = TableController())
    if (!C->FocusedItem() && TableOptionsSelection()->CellSelect()) C->FocusNextItem(-1, true, false);
}

void TuxCustomGridTableView::AfterLoaded() {
  BeginUpdate();
  TuxFinally Unlock([this] { EndUpdate(); });
  TuxCustomGridView::AfterLoaded();
  // DataChanged ignores notifications while the view loads, so the records are brought up to date
  // once here. The lock joins this with what the base does into one layout.
  ControllerDataChanged();
}

void TuxCustomGridTableView::DetailVisibleChanged(TuxGridLevel* ALevel, int APrevCount, int ACount) {
  // A pattern just passes the change on to its clones, under one lock. A real view needs new
  // records when its first visible level appears or its last goes: 0 to 1 counts, 1 to 2 does not.
  if (IsPattern()) {
    BeginUpdate();
    TuxFinally Unlock([this] { EndUpdate(); });
    for (int I = 0; I < CloneCount(); ++I) Clones(I)->DetailVisibleChanged(ALevel, APrevCount, ACount);
  } else if (APrevCount == 0 || ACount == 0) {
    ControllerDataChanged();
  }
}

bool TuxCustomGridTableView::IsSiteTabStop() {
  TuxCustomGridTableController* C = TableController();
  // While an editor is open it is the stop for the Tab key, and the site behind it is none.
  return TuxCustomGridView::IsSiteTabStop() && !(C && C->HasEditingController() && C->EditingController()->IsEditing());
}

bool TuxCustomGridTableView::IsControlFocused() {
  if (TuxCustomGridView::IsControlFocused()) return true;
  // The grid holds the focus while the site of its focused view has it.
  TuxCustomGridView* F = GridControl() ? GridControl()->FocusedView() : nullptr;
  if (F && F->Site() && F->Site()->Focused()) return true;
  TuxCustomGridTableController* C = TableController();
  if (!C) return false;
  // The editor holds the focus also while its own pop-up (a calendar, a
  // list) has it: the focused record looks the same before and after the
  // drop-down, as a full repaint draws it.
  if (C->HasEditingController() && C->EditingController()->IsEditing())
    if (TuxCustomEdit* E = C->EditingController()->Editor()) {
      auto* D = dynamic_cast<TuxCustomDropDownEdit*>(E);
      if (D ? D->Focused() : E->Focused()) return true;
    }
  auto Shown = [](TComponent* P) {
    auto* W = dynamic_cast<TControl*>(P);
    return W && W->Visible();
  };
  // An open filter or customization pop-up counts as the focus being here, or HideSelection would
  // make the selection vanish as soon as the user opens one. Each pop-up is asked for only after
  // its Has test.
  return (C->HasFilterPopup() && Shown(C->FilterPopup())) ||
         (C->HasFilterMRUItemsPopup() && Shown(C->FilterMRUItemsPopup())) ||
         (C->HasItemsCustomizationPopup() && Shown(C->ItemsCustomizationPopup()));
}

// A detail shows while its master record is laid out and expanded.
bool TuxCustomGridTableView::IsDetailVisible(TuxCustomGridView* ADetail) {
  auto* D = dynamic_cast<TuxCustomGridTableView*>(ADetail);
  TuxCustomGridRecord* R = D ? D->MasterGridRecord() : nullptr;
  return R && R->HasViewInfo() && R->Expanded();
}

void TuxCustomGridTableView::RestoreDefaults() {
  BeginUpdate();
  TuxFinally Unlock([this] { EndUpdate(); });
  for (TuxCustomGridTableItem* I : FItems) I->RestoreDefaults();
}

void TuxCustomGridTableView::GetFakeComponentLinks(std::vector<TComponent*>& List) {
  TuxCustomGridView::GetFakeComponentLinks(List);
  for (TuxCustomGridTableItem* I : FItems)
    if (I->Styles()) I->Styles()->GetFakeComponentLinks(List);
}

// ===========================================================================
// copying to the clipboard

// The focused record's view information knows its cells; a record off the
// screen (or none focused) has none.
TuxCustomGridCellViewInfo* TuxCustomGridTableView::GetFocusedCellViewInfo(TuxCustomGridTableItem* Item) {
  TuxCustomGridTableController* C = TableController();
  TuxCustomGridRecord* R = C ? C->FocusedRecord() : nullptr;
  // The cast also covers a record without view information: it gives null, and so does the method.
  auto* RV = R ? dynamic_cast<TuxCustomGridRecordViewInfo*>(R->ViewInfo) : nullptr;
  return RV && Item ? RV->GetCellViewInfoByItem(Item) : nullptr;
}

AnsiString TuxCustomGridTableView::GetClipboardText(bool CopyAll) {
  GetItemsForClipboard(FClipboardItems, CopyAll);
  FClipboardText.clear();
  const AnsiString LineEnd = "\r\n";
  AnsiString& Text = FClipboardText;
  if (TableOptionsBehavior()->CopyCaptionsToClipboard()) {
    for (TuxCustomGridTableItem* I : FClipboardItems) Text += I->Caption() + "\t";
    // Takes away the tab after the last caption. With no columns there is nothing to take away,
    // and pop_back on an empty string is not allowed.
    if (!Text.empty()) Text.pop_back();
    Text += LineEnd;
  }
  TuxCustomDataController* DC = DataController();
  const int GroupingCount = DC->Groups()->GetGroupedItemCount();
  bool First = true;
  auto AddRow = [&](int RowIndex) {
    // Every row but the first starts on a line of its own, however short the text before it.
    if (!First && (Text.size() < 2 || Text.compare(Text.size() - 2, 2, LineEnd) != 0)) Text += LineEnd;
    First = false;
    const TuxRowInfo Info = DC->GetRowInfo(RowIndex);
    for (TuxCustomGridTableItem* I : FClipboardItems) {
      int ItemIndex = DC->GetItemIndexByItem(I);
      Text += DC->GetRowDisplayText(Info, ItemIndex) + "\t";
      // A row above the last grouping level is a group row and has one text. With one grouped
      // item, level 0 stops after the first column, while a data row at level 1 writes them all.
      if (Info.Level < GroupingCount) break;
    }
    // Removes just one tab, so empty cells at the end of a row keep their columns: the cells "a",
    // empty and empty give "a", tab, tab.
    if (!FClipboardItems.empty() && !Text.empty() && Text.back() == '\t') Text.pop_back();
  };
  if (CopyAll) {
    for (int Row = 0; Row < DC->GetRowCount(); ++Row) AddRow(Row);
  } else {
    // Selected positions are translated into rows, so group rows in the selection are copied too.
    for (int I = 0; I < DC->GetSelectedCount(); ++I) AddRow(DC->GetSelectedRowIndex(I));
  }
  AnsiString Result;
  // Swapping hands the text over without copying it and leaves the member empty. The item list is
  // cleared as well, so no pointers to items remain after the call.
  Result.swap(FClipboardText);
  FClipboardItems.clear();
  return Result;
}

void TuxCustomGridTableView::CopyToClipboard(bool CopyAll) {
  const AnsiString Text = GetClipboardText(CopyAll);
  // The handle is asked for only if the window exists already, since reading Handle would
  // otherwise create it.
  PvSetClipboardText(Site() && Site()->HandleAllocated() ? Site()->Handle() : nullptr, Text);
}

// ===========================================================================
// what cells tell about their selection (table cells answer; others show none)

namespace {
// Null covers both a null cell and one of another kind, so the answers below need no test of their
// own for either.
TuxGridTableCellViewInfo* TableCell(TuxCustomGridCellViewInfo* C) { return dynamic_cast<TuxGridTableCellViewInfo*>(C); }
}  // namespace

bool TuxCustomGridTableView::CellSelected(TuxCustomGridCellViewInfo* C) {
  TuxGridTableCellViewInfo* T = TableCell(C);
  return T && T->Selected();
}
bool TuxCustomGridTableView::CellCanShowSelection(TuxCustomGridCellViewInfo* C) {
  TuxGridTableCellViewInfo* T = TableCell(C);
  return T && T->CanShowSelection();
}
bool TuxCustomGridTableView::CellAlwaysSelected(TuxCustomGridCellViewInfo* C) {
  TuxGridTableCellViewInfo* T = TableCell(C);
  return T && T->AlwaysSelected();
}
bool TuxCustomGridTableView::CellShowsEditor(TuxCustomGridCellViewInfo* C) {
  // Asks for the data cell class, which is narrower than the one used by the neighbouring answers,
  // as an editor is shown in data cells.
  auto* D = dynamic_cast<TuxGridTableDataCellViewInfo*>(C);
  return D && D->IsEditingCell();
}
// Answers from the state kept in the record's view information, while DrawRecordFocused asks the
// record itself. AUseViewInfo chooses between the two.
bool TuxCustomGridTableView::CellRecordFocused(TuxCustomGridCellViewInfo* C) {
  TuxGridTableCellViewInfo* T = TableCell(C);
  return T && T->RecordViewInfo() && T->RecordViewInfo()->Focused();
}
bool TuxCustomGridTableView::CellRecordSelected(TuxCustomGridCellViewInfo* C) {
  TuxGridTableCellViewInfo* T = TableCell(C);
  return T && T->RecordViewInfo() && T->RecordViewInfo()->Selected();
}
