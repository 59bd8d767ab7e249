// Table items with their options and styles, the table view's item list and
// the options records and items read, and the controller's focused record
// and item.
#include <algorithm>
#include <memory>

#include "editors/uxeditstyle.h"
#include "framework/uxtimers.h"
#include "grid/uxgridcells.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridtable.h"
#include "grid/uxgridtableinfo.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/strings.h"

namespace {
// Bits of the properties' supported operations that items test.
constexpr int esoAutoHeight = 0x2, esoFiltering = 0x8, esoIncSearch = 0x40, esoSorting = 0x100,
              esoSortingByDisplayText = 0x200;

// A stored value as an integer or a Boolean; False when it is neither.
bool StoredInt(const Variant& V, int& Result) {
  // A variant that won't convert makes AsInteger throw. The catch turns that into False, and
  // Result keeps the caller's value. SetStoredPropertyValue then ignores the setting, while
  // CheckStoredPropertyValue raises its own error.
  try {
    Result = V.AsInteger();
    return true;
  } catch (const Exception&) {
    return false;
  }
}
bool StoredBool(const Variant& V, bool& Result) {
  try {
    Result = V.AsBoolean();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// Operation is a bit mask tested against the properties' mask. Null properties support nothing, so
// an item whose properties are not resolved fails the CanSort, CanGroup, CanFilter, CanIncSearch
// and CanAutoHeight tests.
bool Supports(TuxCustomEditProperties* P, int Operation) { return P && (P->GetSupportedOperations() & Operation); }

// Shows the hourglass around work that may take long (sorting, grouping).
template <class F>
void WithHourglass(F Work) {
  ShowHourglassCursor();
  // The guard takes the hourglass down as the scope is left, also when Work throws, so a failed
  // sort can't leave the cursor stuck.
  TuxFinally Hide([] { HideHourglassCursor(); });
  Work();
}
}  // namespace

// ===========================================================================
// item options and styles

TPersistent* TuxCustomGridTableItemCustomOptions::GetOwner() const { return FItem; }

// Options of the same family are accepted without copying anything, since this level has no
// settings of its own to copy. Any other source goes to TPersistent.
void TuxCustomGridTableItemCustomOptions::Assign(TPersistent* Source) {
  if (!dynamic_cast<TuxCustomGridTableItemCustomOptions*>(Source)) TPersistent::Assign(Source);
}

void TuxCustomGridTableItemCustomOptions::Changed(TuxGridViewChangeKind Kind) {
  if (FItem) FItem->Changed(Kind);
}

// Values go through the setters, so a value that differs has its full effect here, such as closing
// an open editor or refreshing the filterable items, and one that is equal costs nothing.
void TuxCustomGridTableItemOptions::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomGridTableItemOptions*>(Source);
  if (!S) {
    TuxCustomGridTableItemCustomOptions::Assign(Source);
    return;
  }
  SetEditing(S->Editing());
  SetFiltering(S->Filtering());
  SetFilteringMRUItemsList(S->FilteringMRUItemsList());
  SetFocusing(S->Focusing());
  SetGrouping(S->Grouping());
  SetIncSearch(S->IncSearch());
  SetMoving(S->Moving());
  SetShowEditButtons(S->ShowEditButtons());
  SetSortByDisplayText(S->SortByDisplayText());
  SetSorting(S->Sorting());
}

void TuxCustomGridTableItemOptions::SetEditing(bool Value) {
  if (Value == FEditing) return;
  FEditing = Value;
  // The flag is already down when the editor is closed, so code run by the closing finds CanEdit
  // refusing this item. An editor open in another item is left alone.
  if (!Value && Item()->GridView() && Item()->Editing()) Item()->SetEditing(false);
  Changed(vcProperty);
}

void TuxCustomGridTableItemOptions::SetFiltering(bool Value) {
  if (Value == FFiltering) return;
  FFiltering = Value;
  if (Item()->GridView()) Item()->GridView()->RefreshFilterableItemsList();
  Changed(vcLayout);
}

void TuxCustomGridTableItemOptions::SetFilteringMRUItemsList(bool Value) {
  if (Value == FFilteringMRUItemsList) return;
  FFilteringMRUItemsList = Value;
  Changed(vcProperty);
}

// Focus is given up after the flag is cleared: CanFocus reads the flag, so it already refuses this
// item while SetFocused(false) looks for another one to take the focus.
void TuxCustomGridTableItemOptions::SetFocusing(bool Value) {
  if (Value == FFocusing) return;
  FFocusing = Value;
  if (!Value && Item()->GridView()) Item()->SetFocused(false);
  Changed(vcProperty);
}

void TuxCustomGridTableItemOptions::SetGrouping(bool Value) {
  if (Value == FGrouping) return;
  FGrouping = Value;
  Changed(vcProperty);
}

void TuxCustomGridTableItemOptions::SetIncSearch(bool Value) {
  if (Value == FIncSearch) return;
  // A search running in this item is cancelled while the option is still on. A search in another
  // item goes on.
  if (!Value && Item()->GridView() && Item()->Controller()->IncSearchingItem() == Item())
    Item()->Controller()->CancelIncSearching();
  FIncSearch = Value;
  Changed(vcProperty);
}

void TuxCustomGridTableItemOptions::SetMoving(bool Value) {
  if (Value == FMoving) return;
  FMoving = Value;
  Changed(vcProperty);
}

void TuxCustomGridTableItemOptions::SetShowEditButtons(TuxGridItemShowEditButtons Value) {
  if (Value == FShowEditButtons) return;
  FShowEditButtons = Value;
  Changed(vcSize);
}

void TuxCustomGridTableItemOptions::SetSortByDisplayText(TuxGridItemSortByDisplayText Value) {
  if (Value == FSortByDisplayText) return;
  FSortByDisplayText = Value;
  // The setting feeds GetSortByDisplayText and so can change the order of the records. That is why
  // the data controller is refreshed here instead of the view being told through Changed.
  if (Item()->GridView()) Item()->DataController()->Refresh();
}

void TuxCustomGridTableItemOptions::SetSorting(bool Value) {
  if (Value == FSorting) return;
  FSorting = Value;
  Changed(vcProperty);
}

TuxCustomGridTableItemStyles::TuxCustomGridTableItemStyles(TuxCustomGridTableItem* AItem)
    : TuxCustomGridStyles(AItem), FItem(AItem) {}

TuxCustomGridView* TuxCustomGridTableItemStyles::GetGridView() const { return FItem ? FItem->GridView() : nullptr; }

void TuxCustomGridTableItemStyles::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomGridTableItemStyles*>(Source);
  if (!S) {
    TuxCustomGridStyles::Assign(Source);
    return;
  }
  // Only the Content style and its event are copied. The inherited Assign is used for sources of
  // another kind, not in addition to this.
  SetValue(Content, S->GetValue(Content));
  SetOnGetContentStyle(S->OnGetContentStyle());
}

void TuxCustomGridTableItemStyles::SetOnGetContentStyle(const TuxGridGetCellStyleEvent& Value) {
  if (Value == FOnGetContentStyle) return;
  FOnGetContentStyle = Value;
  if (FItem) FItem->Changed(vcProperty);
}

// The handler may leave Style null, and then GetViewParams gets no style from the event. The
// record travels on as the untyped Data argument, which GetDefaultViewParams casts back.
void TuxCustomGridTableItemStyles::GetContentParams(TuxCustomGridRecord* ARecord, TuxPaintParams& AParams) {
  TuxStyle* Style = nullptr;
  if (FOnGetContentStyle && FItem) FOnGetContentStyle(FItem->GridView(), ARecord, FItem, Style);
  GetViewParams(Content, ARecord, Style, AParams);
}

// Data is cast to a record without a check, so whoever asks for the Content index must pass a
// record pointer there. Without a table view's styles, or for another index, the inherited
// defaults apply.
void TuxCustomGridTableItemStyles::GetDefaultViewParams(int Index, void* Data, TuxPaintParams& Params) {
  TuxCustomGridView* V = GetGridView();
  auto* VS = V ? dynamic_cast<TuxCustomGridTableViewStyles*>(V->Styles()) : nullptr;
  if (Index == Content && VS)
    VS->GetDefaultItemContentParams(static_cast<TuxCustomGridRecord*>(Data), FItem, Params);
  else
    TuxCustomGridStyles::GetDefaultViewParams(Index, Data, Params);
}

// ===========================================================================
// table items

TuxCustomGridTableItem::TuxCustomGridTableItem(TComponent* AOwner) : TuxComponent(AOwner) {}

// Options and styles don't exist until this has run. Methods such as CanFilter, ShowButtons and
// GetSortByDisplayText read FOptions without a test, so they must not be called from a
// constructor.
void TuxCustomGridTableItem::AfterConstruction() {
  TuxComponent::AfterConstruction();
  CreateSubClasses();
}

// The repository item is released while the view is still attached, because SetRepositoryItem
// reaches the controller through the view to drop the editor made for those properties. Leaving
// the view comes after that.
void TuxCustomGridTableItem::BeforeDestruction() {
  TuxComponent::BeforeDestruction();
  SetRepositoryItem(nullptr);
  if (FGridView) FGridView->RemoveItem(this);
}

TuxCustomGridTableItem::~TuxCustomGridTableItem() {
  // An item freed by its owner without BeforeDestruction still leaves its view.
  if (FGridView) FGridView->RemoveItem(this);
  // Both repository items may outlive this item, so they must drop it from their listeners before
  // its memory goes. Otherwise a later change would be reported to a dead object.
  if (FLastUsedDefaultRepositoryItem) FLastUsedDefaultRepositoryItem->RemoveListener(this);
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  DestroyDataBinding();
  DestroySubClasses();
  delete FEditData;
  // The view data goes before the style: DestroyEditViewData gives back one use of FEditStyle and,
  // if that was the last, deletes the style and nulls the pointer. The delete that follows then
  // does nothing.
  DestroyEditViewData(FBestFitViewData);
  delete FEditStyle;
  FCells.clear();
}

// This accessor and the two after it give null while the item is in no view. Code that uses their
// results must test either the result or FGridView first.
TuxCustomDataController* TuxCustomGridTableItem::DataController() const {
  return FGridView ? FGridView->DataController() : nullptr;
}
TuxCustomGridTableController* TuxCustomGridTableItem::Controller() const {
  return FGridView ? FGridView->TableController() : nullptr;
}
TuxCustomGridTableViewData* TuxCustomGridTableItem::ViewData() const {
  return FGridView ? FGridView->TableViewData() : nullptr;
}

TComponent* TuxCustomGridTableItem::GetParentComponent() const { return FGridView; }

// The parent in the component tree is the table view. Setting it enters the item into that view's
// list; a parent of another kind is ignored.
void TuxCustomGridTableItem::SetParentComponent(TComponent* Value) {
  if (auto* V = dynamic_cast<TuxCustomGridTableView*>(Value)) V->AddItem(this);
}

// The view's state counts as well as the item's own, as the item may be done loading while its
// view is not. Setters use this to put off size checks and data refreshes.
bool TuxCustomGridTableItem::IsLoadingItem() const {
  return ComponentState().Contains(csLoading) || (FGridView && FGridView->ComponentState().Contains(csLoading));
}

void TuxCustomGridTableItem::SetIndex(int Value) {
  // During a restore the position is noted instead of applied, because moving one item shifts the
  // others. With A, B and C bound for 2, 0 and 1, moving them one at a time would disturb places
  // already set. A negative index isn't noted and goes to ChangeItemIndex.
  if (FGridView && FGridView->IsRestoringItems() && Value >= 0) {
    FGridView->PendingItemIndexes()->Put(Value, this);
    return;
  }
  if (FGridView) FGridView->ChangeItemIndex(this, Value);
}

// -- data binding and subclasses --

void TuxCustomGridTableItem::CreateDataBinding() {
  // The plain binding class is the fallback. A data controller that offers a link chooses the
  // class itself, so the item must already be attached to its view when this is called.
  TClass C = TuxGridItemDataBinding::StaticClass();
  if (IuxGridDataControllerLink* L = uxGridDataControllerLink(DataController())) C = L->GetItemDataBindingClass();
  FDataBinding = dynamic_cast<TuxGridItemDataBinding*>(C->Create(this));
  if (!FDataBinding) throw EInvalidOperation("Cannot create the item's data binding " + AnsiString(C->Name));
  // The value type is set once the binding exists, since the binding itself names its default
  // type.
  FDataBinding->SetValueTypeClass(FDataBinding->GetDefaultValueTypeClass());
}

void TuxCustomGridTableItem::DestroyDataBinding() {
  delete FDataBinding;
  FDataBinding = nullptr;
}

// The settings are copied into the item's own binding; the passed object is not taken over. Null,
// or an item without a binding, leaves things as they are.
void TuxCustomGridTableItem::SetDataBinding(TuxGridItemDataBinding* Value) {
  if (FDataBinding && Value) FDataBinding->Assign(Value);
}

// The two class getters must name descendants of the item's options and styles classes. With any
// other class the cast gives null, and later code uses FOptions untested.
void TuxCustomGridTableItem::CreateSubClasses() {
  FOptions = dynamic_cast<TuxCustomGridTableItemOptions*>(GetOptionsClass()->Create(this));
  FStyles = dynamic_cast<TuxCustomGridTableItemStyles*>(GetStylesClass()->Create(this));
}

// FPropertiesValue may point at the FProperties object deleted here, so it is cleared along with
// it.
void TuxCustomGridTableItem::DestroySubClasses() {
  delete FProperties;
  FProperties = nullptr;
  FPropertiesValue = nullptr;
  delete FStyles;
  FStyles = nullptr;
  delete FOptions;
  FOptions = nullptr;
}

// The old binding belongs to the old view's data controller and goes before the pointer changes.
// The new one is made after, as CreateDataBinding asks the new view. The properties are resolved
// last, because their default comes from the new binding.
void TuxCustomGridTableItem::SetGridView(TuxCustomGridTableView* Value) {
  if (Value == FGridView) return;
  DestroyDataBinding();
  FGridView = Value;
  if (FGridView) CreateDataBinding();
  ResolvePropertiesValue();
}

// -- properties --

void TuxCustomGridTableItem::ResolvePropertiesValue() {
  // The properties in force are chosen in this order: the repository item's, then the item's own,
  // then the default from the data binding. With both a repository item and FProperties set, the
  // second test fails and the third branch takes the repository item. Without a view there are
  // none.
  TuxCustomEditProperties* Old = FPropertiesValue;
  // The previous default is dropped before choosing, even if the same one is picked again below.
  // The item thus listens to a default repository item just while it uses it.
  if (FLastUsedDefaultRepositoryItem) {
    FLastUsedDefaultRepositoryItem->RemoveListener(this);
    FLastUsedDefaultRepositoryItem = nullptr;
  }
  TuxCustomEditProperties* New = nullptr;
  if (!FGridView) {
    New = nullptr;
  } else if (!FRepositoryItem && FProperties) {
    New = FProperties;
  } else if (FRepositoryItem) {
    New = FRepositoryItem->Properties();
  } else if (!IsBeingDestroyed() && FDataBinding) {
    // An item being destroyed takes no default, since that would register a dying object as a
    // listener.
    if (TuxEditRepositoryItem* R = FDataBinding->GetDefaultRepositoryItem()) {
      R->AddListener(this);
      FLastUsedDefaultRepositoryItem = R;
      New = R->Properties();
    }
  }
  FPropertiesValue = New;
  // The data is refreshed when another properties object has come into force, not when the same
  // object has changed inside. The latter goes through PropertiesChanged.
  if (New != Old && !IsBeingDestroyed() && DataController() && !IsLoadingItem()) DataController()->Refresh();
}

AnsiString TuxCustomGridTableItem::PropertiesClassName() const {
  return FProperties ? FProperties->ClassName() : AnsiString();
}

void TuxCustomGridTableItem::SetPropertiesClassName(const AnsiString& Value) {
  TuxRegisteredClasses* R = uxGetEditPropertiesRegistry();
  // An empty name, or a missing registry, gives a null class. That removes the item's own
  // properties and lets it fall back to the repository item or the binding's default.
  SetPropertiesClass(R && !Value.empty() ? R->FindByClassName(Value) : nullptr);
}

void TuxCustomGridTableItem::SetPropertiesClass(TClass Value) {
  if (Value == FPropertiesClass) return;
  if (FProperties) {
    // The controller must let go of the editor made for these properties while they still exist.
    // FPropertiesValue is cleared next, so ResolvePropertiesValue doesn't compare against a
    // deleted object.
    if (Controller()) Controller()->RemoveEdit(FProperties);
    if (FPropertiesValue == FProperties) FPropertiesValue = nullptr;
    delete FProperties;
    FProperties = nullptr;
  }
  FPropertiesClass = Value;
  RecreateProperties();
  ResolvePropertiesValue();
  PropertiesChanged();
}

// With no class the item stays without its own properties. A class that doesn't make edit
// properties is undone: the object is freed and FPropertiesClass is reset, so the class and the
// object agree.
void TuxCustomGridTableItem::RecreateProperties() {
  if (!FPropertiesClass) return;
  TObject* O = FPropertiesClass->Create(this);
  FProperties = dynamic_cast<TuxCustomEditProperties*>(O);
  if (!FProperties) {
    delete O;
    FPropertiesClass = nullptr;
    return;
  }
  // The callback captures this without a guard. That holds because the item owns FProperties and
  // deletes it in DestroySubClasses.
  FProperties->OnPropertiesChanged = [this](TObject*) { PropertiesValueChanged(); };
}

// This copies into existing properties and does nothing while the item has none, so
// SetPropertiesClass has to come first, as it does in Assign.
void TuxCustomGridTableItem::SetProperties(TuxCustomEditProperties* Value) {
  if (FProperties && Value) FProperties->Assign(Value);
}

void TuxCustomGridTableItem::SetRepositoryItem(TuxEditRepositoryItem* Value) {
  if (Value == FRepositoryItem) return;
  if (FRepositoryItem) {
    FRepositoryItem->RemoveListener(this);
    // The editor is removed before FRepositoryItem is replaced, as the old item is what leads to
    // the properties the editor was made for.
    if (Controller()) Controller()->RemoveEdit(FRepositoryItem->Properties());
  }
  FRepositoryItem = Value;
  if (FRepositoryItem) FRepositoryItem->AddListener(this);
  ResolvePropertiesValue();
  if (!IsBeingDestroyed()) PropertiesChanged();
}

void TuxCustomGridTableItem::ItemRemoved(TuxEditRepositoryItem* Sender) {
  // The sender is going away. Its pointer is cleared before resolving again, because
  // ResolvePropertiesValue would otherwise call RemoveListener on it, and FPropertiesValue is
  // cleared because it points into the sender.
  if (Sender == FLastUsedDefaultRepositoryItem) {
    FLastUsedDefaultRepositoryItem = nullptr;
    FPropertiesValue = nullptr;
    ResolvePropertiesValue();
  } else if (Sender == FRepositoryItem) {
    // The sender's properties are still read here, so it must send this notice before it frees
    // them.
    if (Controller()) Controller()->RemoveEdit(FRepositoryItem->Properties());
    FRepositoryItem = nullptr;
    FPropertiesValue = nullptr;
    ResolvePropertiesValue();
    PropertiesChanged();
  }
}

void TuxCustomGridTableItem::PropertiesChanged(TuxEditRepositoryItem*) { RepositoryItemPropertiesChanged(); }

void TuxCustomGridTableItem::RepositoryItemPropertiesChanged() {
  // A change in a shared repository item is passed over for a pattern view.
  if (FGridView && !FGridView->IsPattern()) PropertiesChanged();
}

void TuxCustomGridTableItem::PropertiesChanged() {
  if (!FGridView || IsBeingDestroyed()) return;
  FGridView->RefreshFilterableItemsList();
  // Both the edit data and the measuring data were built for the former properties, so they are
  // dropped and made anew when next needed.
  if (FEditData) FEditData->Clear();
  DestroyEditViewData(FBestFitViewData);
  TuxCustomDataController* DC = DataController();
  const int I = DC->GetItemIndexByItem(this);
  // A data refresh, done if the item is sorted, takes the place of the size change. The tests run
  // from left to right, so RefreshIfSorted is called neither while loading nor with the index -1
  // of an item the data controller doesn't know.
  if (IsLoadingItem() || I < 0 || !DC->RefreshIfSorted(I)) Changed(vcSize);
}

void TuxCustomGridTableItem::PropertiesValueChanged() { PropertiesChanged(); }

void TuxCustomGridTableItem::InitProperties(TuxCustomEditProperties* AProperties) {
  if (!AProperties) return;
  // Setting the provider happens under a change lock, so that merely reading the properties
  // doesn't count as changing them. The earlier lock state is put back, not simply cleared, since
  // a caller may hold the lock already.
  const bool WasLocked = AProperties->IsChangeLocked();
  AProperties->SetChangedLocked(true);
  TuxFinally Unlock([AProperties, WasLocked] { AProperties->SetChangedLocked(WasLocked); });
  AProperties->SetDefaultValuesProvider(FDataBinding ? FDataBinding->DefaultValuesProvider() : nullptr);
}

// The handler sees the resolved properties and may replace them for this record. Its choice is not
// kept in FPropertiesValue, so it is asked again on the next call.
TuxCustomEditProperties* TuxCustomGridTableItem::DoGetProperties(TuxCustomGridRecord* ARecord) {
  TuxCustomEditProperties* P = FPropertiesValue;
  if (FOnGetProperties) FOnGetProperties(this, ARecord, P);
  return P;
}

// The two handlers form a chain: OnGetPropertiesForEdit starts from what OnGetProperties chose,
// and so has the last word for editing.
TuxCustomEditProperties* TuxCustomGridTableItem::DoGetPropertiesForEdit(TuxCustomGridRecord* ARecord) {
  TuxCustomEditProperties* P = DoGetProperties(ARecord);
  if (FOnGetPropertiesForEdit) FOnGetPropertiesForEdit(this, ARecord, P);
  return P;
}

TuxCustomEditProperties* TuxCustomGridTableItem::GetProperties(TuxCustomGridRecord* ARecord) {
  TuxCustomEditProperties* P = DoGetProperties(ARecord);
  InitProperties(P);
  return P;
}

// Without a record no handler is asked, so this gives the item-wide properties. The permission
// tests such as CanSort rely on these and ignore choices made per record.
TuxCustomEditProperties* TuxCustomGridTableItem::GetProperties() {
  InitProperties(FPropertiesValue);
  return FPropertiesValue;
}

TuxCustomEditProperties* TuxCustomGridTableItem::GetPropertiesForEdit() {
  // Editing concerns the focused record. With none focused the handlers are called with a null
  // record and must be ready for it.
  TuxCustomEditProperties* P = DoGetPropertiesForEdit(Controller() ? Controller()->FocusedRecord() : nullptr);
  InitProperties(P);
  return P;
}

bool TuxCustomGridTableItem::GetSortByDisplayText(bool AUseDefault) {
  switch (FOptions->SortByDisplayText()) {
    case isbtOn:
      return true;
    case isbtOff:
      return false;
    default:
      // In the default setting a data text handler alone is enough to sort by text, whatever
      // AUseDefault says. Without the handler, the properties are asked only if the caller allows
      // the default.
      if (FOnGetDataText) return true;
      return AUseDefault && Supports(GetProperties(), esoSortingByDisplayText);
  }
}

// -- caption, width, alignment, visibility --

AnsiString TuxCustomGridTableItem::GetDefaultCaption() {
  AnsiString S;
  if (FDataBinding) FDataBinding->GetDefaultCaption(S);
  return S;
}

int TuxCustomGridTableItem::GetDefaultWidth() { return FDataBinding ? FDataBinding->GetDefaultWidth() : 64; }

// The flag, not the text, tells whether a caption was set. An assigned empty caption therefore
// stays empty instead of giving way to the binding's default.
AnsiString TuxCustomGridTableItem::Caption() const {
  return FIsCaptionAssigned ? FCaption : const_cast<TuxCustomGridTableItem*>(this)->GetDefaultCaption();
}

void TuxCustomGridTableItem::SetCaption(const AnsiString& Value) {
  // The comparison is with the caption shown, so assigning the text of the default leaves the
  // caption unassigned, and it keeps following the binding.
  if (Value == Caption()) return;
  FCaption = Value;
  FIsCaptionAssigned = true;
  CaptionChanged();
}

bool TuxCustomGridTableItem::IsCaptionStored() const {
  return FIsCaptionAssigned && FCaption != const_cast<TuxCustomGridTableItem*>(this)->GetDefaultCaption();
}

// The flag is written just for an assigned empty caption, so that a deliberately blank heading is
// read back as assigned instead of turning into the default caption.
void TuxCustomGridTableItem::DefineProperties(TFiler* Filer) {
  TuxComponent::DefineProperties(Filer);
  Filer->DefineProperty(
      "IsCaptionAssigned", [this](TReader* R) { FIsCaptionAssigned = R->ReadBoolean(); },
      [this](TWriter* W) { W->WriteBoolean(FIsCaptionAssigned); }, FIsCaptionAssigned && FCaption.empty());
  // Filters name items by ID. Reading makes the items in their order with
  // IDs counted from 0, so an ID that order would not give (a moved or
  // removed column's) is written.
  Filer->DefineProperty(
      "ID", [this](TReader* R) {
        // The number is read even without a view, because the reader has to move past it. It takes
        // effect only through the view, which hands out the IDs.
        const int Value = R->ReadInteger();
        if (FGridView) FGridView->TakeItemID(this, Value);
      },
      [this](TWriter* W) { W->WriteInteger(FID); }, FGridView && FGridView->IDOnReading(this) != FID);
}

void TuxCustomGridTableItem::CaptionChanged() {
  // A hidden item's caption matters to the layout only while the view is grouped by it. In other
  // cases a plain property change will do.
  Changed(GetActuallyVisible() || GroupIndex() != -1 ? vcLayout : vcProperty);
  if (FGridView) FGridView->RefreshCustomizationForm();
}

int TuxCustomGridTableItem::Width() { return FWidthAssigned ? FWidth : GetDefaultWidth(); }

void TuxCustomGridTableItem::SetWidth(int Value) {
  // The minimum is applied before the comparison with the present width: with a minimum of 20,
  // SetWidth(5) means 20. A fixed-width item is held only to zero.
  const int Min = HasFixedWidth() ? 0 : FMinWidth;
  if (Value < Min) Value = Min;
  // After loading, setting the width already shown changes nothing: with a default of 64,
  // SetWidth(64) leaves the width unassigned. While loading the value is taken even if equal, so a
  // width that was read counts as assigned.
  if (!IsLoadingItem() && Value == Width()) return;
  FWidth = Value;
  FWidthAssigned = true;
  Changed(vcSize);
}

void TuxCustomGridTableItem::SetMinWidth(int Value) {
  if (Value < 0) Value = 0;
  FMinWidth = Value;
  // While loading the limit is only stored, as the width may not have been read yet. Later a width
  // below it is raised: a width of 50 and a new minimum of 80 give SetWidth(80), which also marks
  // the width as assigned.
  if (IsLoadingItem()) return;
  if (Width() < Value)
    SetWidth(Value);
  else
    Changed(vcSize);
}

void TuxCustomGridTableItem::SetBestFitMaxWidth(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FBestFitMaxWidth) return;
  FBestFitMaxWidth = Value;
  Changed(vcProperty);
}

void TuxCustomGridTableItem::SetHeaderAlignmentHorz(TAlignment Value) {
  // Setting the value already held returns before the flag is set, so it doesn't make the
  // alignment an assigned one.
  if (Value == FHeaderAlignmentHorz) return;
  FHeaderAlignmentHorz = Value;
  FHeaderAlignmentHorzAssigned = true;
  Changed(vcLayout);
}

void TuxCustomGridTableItem::SetHeaderAlignmentVert(TuxAlignmentVert Value) {
  if (Value == FHeaderAlignmentVert) return;
  FHeaderAlignmentVert = Value;
  FHeaderAlignmentVertAssigned = true;
  Changed(vcLayout);
}

void TuxCustomGridTableItem::SetVisible(bool Value) {
  if (Value == GetVisible()) return;
  FVisible = Value;
  // The view gets its own notice instead of a Changed, as it has to learn which item appeared or
  // went.
  if (FGridView) FGridView->ItemVisibilityChanged(this, Value);
}

void TuxCustomGridTableItem::SetHidden(bool Value) {
  if (Value == FHidden) return;
  FHidden = Value;
  HiddenChanged();
}

void TuxCustomGridTableItem::HiddenChanged() {
  if (FGridView) FGridView->RefreshCustomizationForm();
  Changed(vcProperty);
}

// Only the flags are reset. The old caption and width stay in their fields, but Caption() and
// Width() pass over them and ask the binding again. One size change covers all four.
void TuxCustomGridTableItem::RestoreDefaults() {
  FIsCaptionAssigned = false;
  FHeaderAlignmentHorzAssigned = false;
  FHeaderAlignmentVertAssigned = false;
  FWidthAssigned = false;
  Changed(vcSize);
}

// -- sorting and grouping --

TuxDataSortOrder TuxCustomGridTableItem::SortOrder() const {
  TuxCustomDataController* DC = DataController();
  // An item in no view, or one the data controller doesn't know, has index -1 and reads as
  // unsorted. SortIndex and GroupIndex treat it the same way and give -1.
  const int I = DC ? DC->GetItemIndexByItem(const_cast<TuxCustomGridTableItem*>(this)) : -1;
  return I >= 0 ? DC->GetItemSortOrder(I) : soNone;
}

void TuxCustomGridTableItem::SetSortOrder(TuxDataSortOrder Value) {
  // The early returns come before the hourglass, so an unchanged order or an unknown item causes
  // neither a sort nor a flicker of the cursor.
  if (Value == SortOrder()) return;
  TuxCustomDataController* DC = DataController();
  const int I = DC ? DC->GetItemIndexByItem(this) : -1;
  if (I < 0) return;
  WithHourglass([&] { DC->ChangeSorting(I, Value); });
}

bool TuxCustomGridTableItem::IsSortOrderStored() const { return SortOrder() != soNone && SortIndex() != -1; }

int TuxCustomGridTableItem::SortIndex() const {
  TuxCustomDataController* DC = DataController();
  const int I = DC ? DC->GetItemIndexByItem(const_cast<TuxCustomGridTableItem*>(this)) : -1;
  return I >= 0 ? DC->GetItemSortingIndex(I) : -1;
}

void TuxCustomGridTableItem::SetSortIndex(int Value) {
  // While the view takes its items in bulk, positions wait for the end.
  if (FGridView && FGridView->AssigningItems() && FGridView->PendingSortItems()) {
    // An item stands in one of the two pending lists, never both, and the last call wins.
    // SetSortIndex(2) followed by SetSortIndex(-1) takes it out of the sorted list and leaves it
    // among the unsorted.
    if (Value >= 0) {
      FGridView->RemovePendingUnsortedItem(this);
      FGridView->PendingSortItems()->Put(Value, this);
    } else {
      FGridView->PendingSortItems()->Remove(this);
      FGridView->AddPendingUnsortedItem(this);
    }
    return;
  }
  if (Value == SortIndex()) return;
  TuxCustomDataController* DC = DataController();
  const int I = DC ? DC->GetItemIndexByItem(this) : -1;
  if (I < 0) return;
  WithHourglass([&] { DC->ChangeItemSortingIndex(I, Value); });
}

int TuxCustomGridTableItem::GroupIndex() const {
  TuxCustomDataController* DC = DataController();
  const int I = DC ? DC->GetItemIndexByItem(const_cast<TuxCustomGridTableItem*>(this)) : -1;
  return I >= 0 ? DC->Groups()->GetItemGroupIndex(I) : -1;
}

void TuxCustomGridTableItem::SetGroupIndex(int Value) {
  // Only positions to group by wait for the end of a bulk assignment. Ungrouping with -1 goes on
  // to the data controller at once.
  if (Value >= 0 && FGridView && FGridView->AssigningItems() && FGridView->PendingGroupItems()) {
    FGridView->PendingGroupItems()->Put(Value, this);
    return;
  }
  // The old index is read before the change, because only the step from ungrouped to grouped notes
  // the visibility. Going from -1 to 0 records it; moving on from 0 to 2 keeps the first record,
  // since by then the grouping may have changed what is visible.
  const int Old = GroupIndex();
  if (Value == Old) return;
  TuxCustomDataController* DC = DataController();
  const int I = DC ? DC->GetItemIndexByItem(this) : -1;
  if (I < 0) return;
  // Restored settings bring the visibility before grouping along with the
  // visibility the grouping left.
  if (Old == -1 && !(FGridView && FGridView->IsRestoringItems())) FWasVisibleBeforeGrouping = GetVisible();
  WithHourglass([&] { DC->Groups()->ChangeGroupIndex(I, Value); });
}

// -- events --

template <class E>
void TuxCustomGridTableItem::ChangeEvent(E& Field, const E& Value, TuxGridViewChangeKind Kind) {
  // Setting the handler already in place tells the view nothing. Otherwise the field changes
  // first, so whatever the notice sets off already finds the new handler.
  if (Field == Value) return;
  Field = Value;
  Changed(Kind);
}

void TuxCustomGridTableItem::SetOnCustomDrawCell(const TuxGridTableDataCellCustomDrawEvent& V) {
  ChangeEvent(FOnCustomDrawCell, V, vcProperty);
}
void TuxCustomGridTableItem::SetOnGetDataText(const TuxGridGetDataTextEvent& V) {
  ChangeEvent(FOnGetDataText, V, vcProperty);
}
void TuxCustomGridTableItem::SetOnGetDisplayText(const TuxGridGetDisplayTextEvent& V) {
  ChangeEvent(FOnGetDisplayText, V, vcProperty);
}
void TuxCustomGridTableItem::SetOnGetFilterDisplayText(const TuxGridGetFilterDisplayTextEvent& V) {
  ChangeEvent(FOnGetFilterDisplayText, V, vcProperty);
}
void TuxCustomGridTableItem::SetOnGetFilterValues(const TuxGridGetFilterValuesEvent& V) {
  ChangeEvent(FOnGetFilterValues, V, vcProperty);
}
void TuxCustomGridTableItem::SetOnGetProperties(const TuxGridGetPropertiesEvent& V) {
  // This handler decides which properties the cells are shown with, so the view lays itself out
  // again. The other item events report a plain property change.
  ChangeEvent(FOnGetProperties, V, vcLayout);
}
void TuxCustomGridTableItem::SetOnGetPropertiesForEdit(const TuxGridGetPropertiesEvent& V) {
  ChangeEvent(FOnGetPropertiesForEdit, V, vcProperty);
}
void TuxCustomGridTableItem::SetOnGetStoredProperties(const TuxGridTableItemGetStoredPropertiesEvent& V) {
  ChangeEvent(FOnGetStoredProperties, V, vcProperty);
}
void TuxCustomGridTableItem::SetOnGetStoredPropertyValue(const TuxGridTableItemGetStoredPropertyValueEvent& V) {
  ChangeEvent(FOnGetStoredPropertyValue, V, vcProperty);
}
void TuxCustomGridTableItem::SetOnSetStoredPropertyValue(const TuxGridTableItemSetStoredPropertyValueEvent& V) {
  ChangeEvent(FOnSetStoredPropertyValue, V, vcProperty);
}
void TuxCustomGridTableItem::SetOnUserFiltering(const TuxGridUserFilteringEvent& V) {
  ChangeEvent(FOnUserFiltering, V, vcProperty);
}

void TuxCustomGridTableItem::DoGetDataText(int ARecordIndex, AnsiString& AText) {
  // The text arrives already filled in and the handler edits it in place. Without a handler it
  // passes through unchanged, as in the display text methods below.
  if (FOnGetDataText) FOnGetDataText(this, ARecordIndex, AText);
}
void TuxCustomGridTableItem::DoGetDisplayText(TuxCustomGridRecord* ARecord, AnsiString& AText) {
  if (FOnGetDisplayText) FOnGetDisplayText(this, ARecord, AText);
}
void TuxCustomGridTableItem::DoGetFilterDisplayText(const Variant& Value, AnsiString& Text) {
  if (FOnGetFilterDisplayText) FOnGetFilterDisplayText(this, Value, Text);
}
void TuxCustomGridTableItem::DoGetFilterValues(TuxDataFilterValueList* AValueList) {
  if (FOnGetFilterValues) FOnGetFilterValues(this, AValueList);
}
void TuxCustomGridTableItem::DoUserFiltering(const Variant& AValue, const AnsiString& ADisplayText) {
  if (FOnUserFiltering) FOnUserFiltering(this, AValue, ADisplayText);
}

// -- permissions --

bool TuxCustomGridTableItem::CanAutoHeight() { return Supports(GetProperties(), esoAutoHeight); }

// Editing needs a focused record that lets this item take the focus, the Editing option of both
// view and item, a cell view info for the focused cell, and a data controller that permits edits.
// The controller is used untested because the view was checked first.
bool TuxCustomGridTableItem::CanEdit() {
  if (!FGridView) return false;
  TuxCustomGridTableController* C = Controller();
  if (!C->FocusedRecord() || !CanFocus(C->FocusedRecord())) return false;
  if (!FGridView->TableOptionsData()->Editing() || !FOptions->Editing()) return false;
  if (!GetFocusedCellViewInfo()) return false;
  return (DataController()->GetEditOperations() & dceopEdit) != 0;
}

bool TuxCustomGridTableItem::CanFilter(bool AVisually) {
  if (!FGridView || !Supports(GetProperties(), esoFiltering) || !FOptions->Filtering()) return false;
  // AVisually asks on behalf of the user interface. The view's ItemFiltering option therefore
  // blocks the user's filtering, while a caller passing False may still filter.
  return !AVisually || FGridView->OptionsCustomize()->ItemFiltering();
}

bool TuxCustomGridTableItem::CanFilterMRUValueItems() {
  return FGridView && FGridView->Filtering()->ItemMRUItemsList() && FOptions->FilteringMRUItemsList();
}

bool TuxCustomGridTableItem::CanFocus(TuxCustomGridRecord* ARecord) {
  if (!FGridView || !GetActuallyVisible() || !FOptions->Focusing()) return false;
  // Without a record the question is a general one and the view's CellSelect answers it. With a
  // record, the record decides, since some kinds have no cells to focus.
  if (!ARecord) return FGridView->TableOptionsSelection()->CellSelect();
  return ARecord->CanFocusCells();
}

bool TuxCustomGridTableItem::CanGroup() {
  // Grouping has no operation bit of its own here and asks for the sorting one, so properties that
  // can't be sorted can't be grouped by either.
  return FGridView && Supports(GetProperties(), esoSorting) && FGridView->OptionsCustomize()->ItemGrouping() &&
         FOptions->Grouping();
}

bool TuxCustomGridTableItem::CanHide() {
  if (!CanMove()) return false;
  // The last visible item can't be hidden, or the view would show nothing. With a visible count of
  // 1 this is False for that item, while an item already hidden still gets True.
  return !(GetActuallyVisible() && FGridView->VisibleItemCount() == 1);
}

bool TuxCustomGridTableItem::CanIncSearch() {
  return FGridView && Supports(GetProperties(), esoIncSearch) && FGridView->TableOptionsBehavior()->IncSearch() &&
         FOptions->IncSearch();
}

bool TuxCustomGridTableItem::CanInitEditing() {
  TuxCustomDataController* DC = DataController();
  const int I = DC ? DC->GetItemIndexByItem(this) : -1;
  return I >= 0 && DC->CanInitEditing(I);
}

bool TuxCustomGridTableItem::CanMove() {
  return FGridView && FGridView->OptionsCustomize()->ItemMoving() && FOptions->Moving();
}

bool TuxCustomGridTableItem::CanSort() {
  return FGridView && Supports(GetProperties(), esoSorting) && FGridView->OptionsCustomize()->ItemSorting() &&
         FOptions->Sorting();
}

void TuxCustomGridTableItem::Changed(TuxGridViewChangeKind Kind) {
  if (FGridView) FGridView->Changed(Kind);
}

bool TuxCustomGridTableItem::ShowButtons(bool AFocused) {
  switch (FOptions->ShowEditButtons()) {
    case isebAlways:
      return true;
    case isebNever:
      return false;
    default: {
      if (!FGridView) return false;
      // An item left at the default follows the view. With gsebForFocusedRecord the buttons show
      // for AFocused True and not for False; the item's own Always or Never is settled before this
      // and overrides the view.
      const TuxGridShowEditButtons S = FGridView->TableOptionsView()->ShowEditButtons();
      return S == gsebAlways || (S == gsebForFocusedRecord && AFocused);
    }
  }
}

void TuxCustomGridTableItem::ValueTypeClassChanged() {
  // Recently used filter values are of the former type and would not match the new one, so they
  // are forgotten. The properties are resolved next, because the binding's default may be another
  // one now.
  if (FDataBinding) FDataBinding->FilterValueMRU()->Clear();
  ResolvePropertiesValue();
  if (FProperties) FProperties->Changed();
}

// -- focus, editing and edit values --

bool TuxCustomGridTableItem::Focused() const { return Controller() && Controller()->FocusedItem() == this; }

void TuxCustomGridTableItem::SetFocused(bool Value) {
  TuxCustomGridTableController* C = Controller();
  if (!C) return;
  if (Value) {
    C->SetFocusedItem(this);
  } else if (Focused()) {
    // Giving up the focus first offers it to the next item from this one's visible place. Only if
    // none takes it is the focused item cleared. An item without the focus is left alone.
    if (!C->FocusNextItem(FVisibleIndex, true, false)) C->SetFocusedItem(nullptr);
  }
}

bool TuxCustomGridTableItem::Editing() const { return Controller() && Controller()->EditingItem() == this; }

void TuxCustomGridTableItem::SetEditing(bool Value) {
  TuxCustomGridTableController* C = Controller();
  if (!C) return;
  if (Value)
    C->SetEditingItem(this);
  else if (Editing())
    C->SetEditingItem(nullptr);
}

void TuxCustomGridTableItem::GetEditValue(Variant& Value) {
  TuxCustomDataController* DC = DataController();
  // Editing works on the focused record, so without one the answer is Null and not the value of
  // some other record.
  if (!DC || !Controller()->FocusedRecord()) {
    Value = Null();
    return;
  }
  TuxCustomEditProperties* P = GetPropertiesForEdit();
  // The editing properties decide whether the editor works with text or with the value.
  // SetEditValue asks them the same way, so a value is read and written back in the same form.
  DC->GetEditValue(DC->GetItemIndexByItem(this), P ? P->HasTextualValue(true) : evsValue, Value);
}

void TuxCustomGridTableItem::SetEditValue(const Variant& Value) {
  TuxCustomDataController* DC = DataController();
  if (!DC) return;
  TuxCustomEditProperties* P = GetPropertiesForEdit();
  DC->SetEditValue(DC->GetItemIndexByItem(this), Value, P ? P->HasTextualValue(true) : evsValue);
}

// -- edit style and edit data --

TuxCustomEditStyle* TuxCustomGridTableItem::CreateEditStyle() {
  TuxCustomEditProperties* P = GetProperties();
  // An item without properties still gets a style, the plain TuxEditStyle, so callers needn't
  // handle a null.
  TuxContainerStyleClass Make = P ? P->GetStyleClass() : &uxCreateStyleOf<TuxEditStyle>;
  // The pointer owns the new style until its kind is checked, so a wrong kind is freed when the
  // exception leaves. After release() the caller owns it.
  std::unique_ptr<TuxContainerStyle> S(Make(this, cssNormal, nullptr, false));
  auto* Style = dynamic_cast<TuxCustomEditStyle*>(S.get());
  if (!Style) throw EInvalidOperation("The item's properties name no editor style");
  S.release();
  if (FGridView && FGridView->Control()) Style->GetLookAndFeel()->SetMasterLookAndFeel(FGridView->Control()->LookAndFeel());
  return Style;
}

TuxCustomEditViewData* TuxCustomGridTableItem::CreateEditViewData(TuxCustomEditProperties* AProperties) {
  if (!AProperties) return nullptr;
  // GetEditStyle counts a use for this view data. It must therefore be freed through
  // DestroyEditViewData, which gives the use back; a bare delete would keep the style alive too
  // long.
  TuxCustomEditViewData* D = AProperties->CreateViewData(GetEditStyle(), true);
  D->Item = this;
  D->OnGetDisplayText = [this](TObject* AObject, AnsiString& AText) {
    // The handler is written for grid records, so calls made for another object, or for none,
    // leave the text as it is.
    if (auto* R = dynamic_cast<TuxCustomGridRecord*>(AObject)) DoGetDisplayText(R, AText);
  };
  return D;
}

void TuxCustomGridTableItem::DestroyEditViewData(TuxCustomEditViewData*& AViewData) {
  if (!AViewData) return;
  // The view data goes before its use of the style is given back, because the release may delete
  // the style the view data was made with. The caller's pointer is nulled through the reference.
  delete AViewData;
  AViewData = nullptr;
  ReleaseEditStyle();
}

TuxCustomEditViewData* TuxCustomGridTableItem::GetBestFitViewData(TuxCustomGridRecord* ARecord) {
  // With an OnGetProperties handler each record may have its own properties, so every call makes
  // new view data. Without one, a single object is kept in FBestFitViewData and reused.
  // ReleaseBestFitViewData must follow in either case, as it knows which of the two to free.
  if (OnGetProperties()) return CreateEditViewData(ARecord ? GetProperties(ARecord) : GetProperties());
  if (!FBestFitViewData) FBestFitViewData = CreateEditViewData(GetProperties());
  return FBestFitViewData;
}

void TuxCustomGridTableItem::ReleaseBestFitViewData(TuxCustomEditViewData*& AViewData) {
  if (AViewData != FBestFitViewData) DestroyEditViewData(AViewData);
  AViewData = nullptr;
}

int TuxCustomGridTableItem::CalculateBestFitWidth() {
  TuxCustomGridTableViewData* D = FGridView ? FGridView->TableViewData() : nullptr;
  TuxCustomEditProperties* P = PropertiesValue();
  if (!D || !P) return 0;
  TuxCanvas* Canvas = uxGetScreenCanvas();
  int First = 0, Last = D->RecordCount() - 1;
  if (const int Limit = FGridView->TableOptionsBehavior()->BestFitMaxRecordCount(); Limit != 0) {
    // A limit measures a window that starts at the top record. With a limit of 20 and top record 5
    // it covers 5 to 24; if there are only 10 records, it stops at 9. A limit of 0 measures them
    // all.
    First = std::max(FGridView->TableController()->TopRecordIndex(), 0);
    if (First + Limit - 1 <= Last) Last = First + Limit - 1;
  }
  const TuxEditSizeProperties SizeProperties;
  int Result = 0;
  for (int I = First; I <= Last; ++I) {
    TuxCustomGridRecord* R = D->Records(I);
    // Records without cells, such as those that take up a whole row, say nothing about this item's
    // width.
    if (!R || !R->GetHasCells()) continue;
    TuxCustomEditViewData* VD = GetBestFitViewData(R);
    if (!VD) continue;
    TuxPaintParams Params;
    FGridView->TableStyles()->GetContentParams(R, this, Params);
    // The style is shared by all view data of the item, so the record's font and colours are set
    // anew before each measurement.
    InitStyle(VD->Style, Params, false);
    VD->RecordIndex = R->RecordIndex();
    // Textual editors show the record's display text; the others draw the value.
    const Variant V = VD->Properties->HasTextualValue(false) ? Variant(R->GetDisplayText(Index())) : R->GetValue(Index());
    Result = std::max(Result, VD->InternalGetEditContentSize(Canvas, V, SizeProperties).cx);
    // The index is reset because the cached view data lives on and must not keep pointing at a
    // measured record.
    VD->RecordIndex = -1;
    ReleaseBestFitViewData(VD);
  }
  // What the editor draws whatever the value: its minimal content and its constant part.
  if (TuxCustomEditViewData* VD = GetBestFitViewData(nullptr)) {
    TSize MinContent, Constant;
    VD->GetEditConstantPartSize(Canvas, SizeProperties, MinContent, Constant);
    // The constant part is added once, to the larger of the widest content and the minimal
    // content. Contents of 80, a minimum of 30 and a constant part of 18 give 80 + 18 = 98, and
    // 100 with the two pixels added below.
    Result = std::max(Result, MinContent.cx) + Constant.cx;
    ReleaseBestFitViewData(VD);
  }
  // Zero means that nothing could be measured, so it is passed on without the margin.
  return Result > 0 ? Result + 2 : 0;
}

// One style serves all users and is made at the first request. Each call counts as a use and needs
// one ReleaseEditStyle. The count goes up after the creation, so an exception there leaves it
// unchanged.
TuxCustomEditStyle* TuxCustomGridTableItem::GetEditStyle() {
  if (!FEditStyle) FEditStyle = CreateEditStyle();
  ++FEditStyleUseCount;
  return FEditStyle;
}

void TuxCustomGridTableItem::ReleaseEditStyle() {
  if (FEditStyleUseCount == 0) return;
  // The last release deletes the style, and the next request builds one from the properties then
  // in force. This is how a change of properties reaches the style once the old view data is gone.
  if (--FEditStyleUseCount == 0) {
    delete FEditStyle;
    FEditStyle = nullptr;
  }
}

TuxCustomGridCellViewInfo* TuxCustomGridTableItem::GetFocusedCellViewInfo() {
  return FGridView ? FGridView->GetFocusedCellViewInfo(this) : nullptr;
}

// A cell that fits the content area on an axis must lie wholly inside it
// there; one wider (or taller) than the area can never be shown whole, so it
// counts as shown as far as it can be while some of it is in the area. Its
// editor then covers the part the area shows.
bool TuxCustomGridTableItem::GetFocusedCellPartVisible() {
  // Returns True when the cell is not shown well enough on either axis. With no focused cell or no
  // view info there is nothing to judge, and the answer is False.
  TuxCustomGridCellViewInfo* Cell = GetFocusedCellViewInfo();
  if (!Cell || !FGridView->ViewInfo()) return false;
  TRect Area = FGridView->ViewInfo()->ClientBounds();
  if (auto* TableInfo = dynamic_cast<TuxCustomGridTableViewInfo*>(FGridView->ViewInfo()))
    TableInfo->GetContentAreaBounds(Area);
  // A detail's site shows only the part of the view that the grid's edge
  // leaves in sight: the cell must lie in that part.
  TRect Shown = Area;
  if (TuxGridSite* S = FGridView->Site()) {
    const TRect Site = S->ClientRect();
    Shown = TRect{std::max(Area.left, Site.left), std::max(Area.top, Site.top), std::min(Area.right, Site.right),
                  std::min(Area.bottom, Site.bottom)};
  }
  // Whether a cell fits is asked of the largest area it could be scrolled
  // into: a detail cut by the grid's edge has only the rest of its area in
  // sight, its masters' areas are what scrolling can give it.
  int Width = Area.right - Area.left, Height = Area.bottom - Area.top;
  // Each master can only enlarge the room. For a detail area 80 high inside a master's 300, a cell
  // 120 high still counts as fitting, because scrolling the master could show it whole.
  for (TuxCustomGridView* M = FGridView->MasterGridView(); M; M = M->MasterGridView())
    if (auto* MasterInfo = dynamic_cast<TuxCustomGridTableViewInfo*>(M->ViewInfo())) {
      TRect R;
      MasterInfo->GetContentAreaBounds(R);
      Width = std::max(Width, int(R.right - R.left));
      Height = std::max(Height, int(R.bottom - R.top));
    }
  const TRect& B = Cell->Bounds;
  auto Outside = [](int Lo, int Hi, int Room, int ShownLo, int ShownHi) {
    // With a room and shown part of 0 to 100, a cell from 90 to 110 would fit and sticks out, so
    // it is outside. A cell from -50 to 150 is wider than the room and counts as shown, since some
    // of it is in sight; from 100 to 300 none of it is.
    if (Hi - Lo > Room) return Hi <= ShownLo || Lo >= ShownHi;
    return Lo < ShownLo || Hi > ShownHi;
  };
  return Outside(B.left, B.right, Width, Shown.left, Shown.right) ||
         Outside(B.top, B.bottom, Height, Shown.top, Shown.bottom);
}

void TuxCustomGridTableItem::InitStyle(TuxCustomEditStyle* AStyle, const TuxPaintParams& AParams, bool AFocused) {
  AStyle->SetColor(AParams.Color);
  // Params without a font leave the style the font it already has.
  if (AParams.Font) AStyle->SetFont(AParams.Font);
  AStyle->SetTextColor(AParams.TextColor);
  AStyle->SetButtonTransparency(ShowButtons(AFocused) ? ebtNone : ebtHideInactive);
  AStyle->SetHotTrack(true);
}

// The marks are up only while SetWidth runs, so code reached from there can tell a forced width
// and its item from an ordinary change. The guard clears them on an exception too, on the same
// controller that was marked.
void TuxCustomGridTableItem::ForceWidth(int Value) {
  FForcingWidth = true;
  TuxCustomGridTableController* C = Controller();
  if (C) C->ForcingWidthItem = this;
  TuxFinally Done([this, C] {
    FForcingWidth = false;
    if (C) C->ForcingWidthItem = nullptr;
  });
  SetWidth(Value);
}

void TuxCustomGridTableItem::SetEditData(TuxCustomEditData* Value) {
  if (Value == FEditData) return;
  // The item takes ownership of the edit data and frees the one before. Passing the same object
  // again returns earlier, or it would be deleted while still in use.
  delete FEditData;
  FEditData = Value;
}

void TuxCustomGridTableItem::RemoveCell(TObject* Cell) {
  // A cell that isn't in the list is passed over, so removing it twice does no harm.
  auto It = std::find(FCells.begin(), FCells.end(), Cell);
  if (It != FCells.end()) FCells.erase(It);
}

void TuxCustomGridTableItem::GetFakeComponentLinks(std::vector<TComponent*>&) {}

// -- stored settings --

AnsiString TuxCustomGridTableItem::GetObjectName() {
  // In a view with a StoringName, the item is known in stored settings by its ID, such as "7".
  // Otherwise its component name is used, so changing StoringName changes the key its settings are
  // found under.
  return FGridView && !FGridView->StoringName.empty() ? IntToStr(FID) : Name();
}

bool TuxCustomGridTableItem::GetStoredProperties(TStrings* Names) {
  for (const char* N : {"AlignmentHorz", "Index", "Visible", "SortOrder", "SortIndex", "WasVisibleBeforeGrouping"})
    Names->Add(N);
  // The handler runs after the built-in names are in the list and can add its own, whose values
  // then go through the two stored value events.
  if (FOnGetStoredProperties) FOnGetStoredProperties(this, Names);
  return true;
}

void TuxCustomGridTableItem::GetStoredPropertyValue(const AnsiString& Name, Variant& Value) {
  if (Name == "AlignmentHorz") {
    TuxCustomEditProperties* P = GetProperties();
    Value = static_cast<int>(P ? P->GetAlignment()->Horz() : taLeftJustify);
  } else if (Name == "Index") {
    Value = FIndex;
  } else if (Name == "Visible") {
    Value = GetVisible();
  } else if (Name == "SortOrder") {
    Value = static_cast<int>(SortOrder());
  } else if (Name == "SortIndex") {
    Value = SortIndex();
  } else if (Name == "WasVisibleBeforeGrouping") {
    Value = FWasVisibleBeforeGrouping;
  } else if (FOnGetStoredPropertyValue) {
    // The event is asked only for names not handled above, so a handler can't replace a built-in
    // value. SetStoredPropertyValue follows the same rule.
    FOnGetStoredPropertyValue(this, Name, Value);
  }
}

// This only examines a value and changes nothing, so settings can be refused before they are
// applied. Names it doesn't know pass, as they may belong to a handler.
void TuxCustomGridTableItem::CheckStoredPropertyValue(const AnsiString& Name, const Variant& Value) {
  int N = 0;
  bool B = false;
  auto Refuse = [&] {
    throw EuxStoreError("The stored \"" + Name + "\" of item \"" + GetObjectName() + "\" is out of its range");
  };
  if (Name == "AlignmentHorz") {
    if (!StoredInt(Value, N) || N < taLeftJustify || N > taCenter) Refuse();
  } else if (Name == "Index") {
    if (!StoredInt(Value, N) || N < -1 || N >= 1000000) Refuse();
  } else if (Name == "SortOrder") {
    if (!StoredInt(Value, N) || N < soNone || N > soDescending) Refuse();
  } else if (Name == "SortIndex") {
    // -1 is allowed and means unsorted. The upper bound doesn't depend on the number of items:
    // with 3 items, a stored 5 passes here and is then ignored by SetStoredPropertyValue, which
    // compares with ItemCount.
    if (!StoredInt(Value, N) || N < -1 || N >= 1000000) Refuse();
  } else if (Name == "Visible" || Name == "WasVisibleBeforeGrouping") {
    if (!StoredBool(Value, B)) Refuse();
  }
}

void TuxCustomGridTableItem::SetStoredPropertyValue(const AnsiString& Name, const Variant& Value) {
  int N = 0;
  bool B = false;
  if (Name == "AlignmentHorz") {
    // Unlike the check above, applying a value passes over a bad one quietly, so one unusable
    // setting doesn't stop the others.
    if (!StoredInt(Value, N) || N < taLeftJustify || N > taCenter) return;
    TuxCustomEditProperties* P = GetProperties();
    if (P && static_cast<int>(P->GetAlignment()->Horz()) == N) return;
    // These properties come from the binding's default and may serve other items too. The item
    // first gets its own copy of the same class and contents, so the new alignment stays with it.
    // An alignment already right returned above, without making a copy. A chosen repository item's
    // properties are not touched.
    if (!FRepositoryItem && !FProperties && P) {
      SetPropertiesClass(P->ClassType());
      if (FProperties) FProperties->Assign(P);
    }
    if (FProperties) FProperties->GetAlignment()->SetHorz(static_cast<TAlignment>(N));
  } else if (Name == "Index") {
    if (StoredInt(Value, N)) SetIndex(N);
  } else if (Name == "Visible") {
    if (StoredBool(Value, B)) SetVisible(B);
  } else if (Name == "SortOrder") {
    if (StoredInt(Value, N) && N >= soNone && N <= soDescending) SetSortOrder(static_cast<TuxDataSortOrder>(N));
  } else if (Name == "SortIndex") {
    if (StoredInt(Value, N) && N >= -1 && N < (FGridView ? FGridView->ItemCount() : 0)) SetSortIndex(N);
  } else if (Name == "WasVisibleBeforeGrouping") {
    if (StoredBool(Value, B)) FWasVisibleBeforeGrouping = B;
  } else if (FOnSetStoredPropertyValue) {
    FOnSetStoredPropertyValue(this, Name, Value);
  }
}

// Most settings go through the setters for their side effects; the values paired with an assigned
// flag are copied with the flag, so that a default in the source stays a default here.
void TuxCustomGridTableItem::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomGridTableItem*>(Source);
  if (!S) {
    TuxComponent::Assign(Source);
    return;
  }
  SetBestFitMaxWidth(S->BestFitMaxWidth());
  if (S->DataBinding()) SetDataBinding(S->DataBinding());
  FIsCaptionAssigned = S->FIsCaptionAssigned;
  if (S->FIsCaptionAssigned) {
    FCaption = S->FCaption;
    CaptionChanged();
  }
  SetGroupIndex(S->GroupIndex());
  // The fields are copied directly because the setters would mark the alignments as assigned,
  // whatever the source has.
  FHeaderAlignmentHorzAssigned = S->FHeaderAlignmentHorzAssigned;
  FHeaderAlignmentHorz = S->FHeaderAlignmentHorz;
  FHeaderAlignmentVertAssigned = S->FHeaderAlignmentVertAssigned;
  FHeaderAlignmentVert = S->FHeaderAlignmentVert;
  SetHidden(S->FHidden);
  // The minimum precedes the width, so SetWidth below clamps to the new limit.
  SetMinWidth(S->FMinWidth);
  FOptions->Assign(S->FOptions);
  // The class comes first because it creates the object that SetProperties then fills.
  SetPropertiesClass(S->FPropertiesClass);
  SetProperties(S->FProperties);
  SetRepositoryItem(S->FRepositoryItem);
  SetSortOrder(S->SortOrder());
  SetSortIndex(S->SortIndex());
  FStyles->Assign(S->FStyles);
  SetTag(S->Tag());
  // The visibility is set after the grouping, so the source's value replaces whatever the grouping
  // left.
  SetVisible(S->FVisible);
  // The flag is copied late on purpose: SetMinWidth above may have raised the width and marked it
  // as assigned. If the source uses its default width, this puts the item back on its own default.
  FWidthAssigned = S->FWidthAssigned;
  if (S->FWidthAssigned) SetWidth(S->FWidth);
  SetOnCustomDrawCell(S->FOnCustomDrawCell);
  SetOnGetDataText(S->FOnGetDataText);
  SetOnGetDisplayText(S->FOnGetDisplayText);
  SetOnGetFilterDisplayText(S->FOnGetFilterDisplayText);
  SetOnGetFilterValues(S->FOnGetFilterValues);
  SetOnGetProperties(S->FOnGetProperties);
  SetOnGetPropertiesForEdit(S->FOnGetPropertiesForEdit);
  SetOnGetStoredProperties(S->FOnGetStoredProperties);
  SetOnGetStoredPropertyValue(S->FOnGetStoredPropertyValue);
  SetOnSetStoredPropertyValue(S->FOnSetStoredPropertyValue);
  SetOnUserFiltering(S->FOnUserFiltering);
}

// ===========================================================================
// registration

void uxGridRegisterTableClasses() {
  static bool Done = false;
  // This stands before the guard and is repeated on every call, while the property tables below
  // are filled once.
  RegisterClasses({TuxGridItemDataBinding::StaticClass()});
  if (Done) return;
  Done = true;
  RegisterProps<TuxGridItemDataBinding>([](TPropBuilder<TuxGridItemDataBinding>& p) {
    p.Prop("ValueType", &TuxGridItemDataBinding::ValueType, &TuxGridItemDataBinding::SetValueType)
        .Stored([](TObject* B) { return static_cast<TuxGridItemDataBinding*>(B)->IsValueTypeStored(); });
  });
  RegisterProps<TuxCustomGridTableItemOptions>([](TPropBuilder<TuxCustomGridTableItemOptions>& p) {
    using O = TuxCustomGridTableItemOptions;
    // A default tells the writer which value may be left out, so it must equal the value a new
    // object starts with. If they differed, a setting left out on writing would come back as
    // something else.
    p.Prop("Editing", &O::Editing, &O::SetEditing).Default(true);
    p.Prop("Filtering", &O::Filtering, &O::SetFiltering).Default(true);
    p.Prop("FilteringMRUItemsList", &O::FilteringMRUItemsList, &O::SetFilteringMRUItemsList).Default(true);
    p.Prop("Focusing", &O::Focusing, &O::SetFocusing).Default(true);
    p.Prop("IncSearch", &O::IncSearch, &O::SetIncSearch).Default(true);
    p.Prop("ShowEditButtons", &O::ShowEditButtons, &O::SetShowEditButtons).Default(isebDefault);
  });
  RegisterProps<TuxCustomGridTableItem>([](TPropBuilder<TuxCustomGridTableItem>& p) {
    using I = TuxCustomGridTableItem;
    p.Prop("Caption", &I::Caption, &I::SetCaption).Stored(&I::IsCaptionStored);
    p.Prop("DataBinding", &I::DataBinding, &I::SetDataBinding);
    // The class name is registered ahead of Properties because its setter creates the object that
    // Properties gives access to. Before that there is nothing to read the nested settings into.
    p.Prop("PropertiesClassName", &I::PropertiesClassName, &I::SetPropertiesClassName);
    p.Prop("Properties", &I::Properties, &I::SetProperties);
    p.Prop("RepositoryItem", &I::RepositoryItem, &I::SetRepositoryItem);
    p.Prop("Visible", &I::Visible, &I::SetVisible);
    p.Prop("OnCustomDrawCell", &I::OnCustomDrawCell, &I::SetOnCustomDrawCell);
    p.Prop("OnGetDataText", &I::OnGetDataText, &I::SetOnGetDataText);
    p.Prop("OnGetDisplayText", &I::OnGetDisplayText, &I::SetOnGetDisplayText);
    p.Prop("OnGetProperties", &I::OnGetProperties, &I::SetOnGetProperties);
    p.Prop("OnGetPropertiesForEdit", &I::OnGetPropertiesForEdit, &I::SetOnGetPropertiesForEdit);
    p.Prop("OnGetStoredProperties", &I::OnGetStoredProperties, &I::SetOnGetStoredProperties);
    p.Prop("OnGetStoredPropertyValue", &I::OnGetStoredPropertyValue, &I::SetOnGetStoredPropertyValue);
    p.Prop("OnSetStoredPropertyValue", &I::OnSetStoredPropertyValue, &I::SetOnSetStoredPropertyValue);
    p.Prop("OnUserFiltering", &I::OnUserFiltering, &I::SetOnUserFiltering);
  });
  RegisterProps<TuxCustomGridTableOptionsBehavior>([](TPropBuilder<TuxCustomGridTableOptionsBehavior>& p) {
    using O = TuxCustomGridTableOptionsBehavior;
    p.Prop("AlwaysShowEditor", &O::AlwaysShowEditor, &O::SetAlwaysShowEditor).Default(false);
    p.Prop("CellHints", &O::CellHints, &O::SetCellHints).Default(false);
    p.Prop("CopyCaptionsToClipboard", &O::CopyCaptionsToClipboard, &O::SetCopyCaptionsToClipboard).Default(true);
    p.Prop("DragDropText", &O::DragDropText, &O::SetDragDropText).Default(false);
    p.Prop("DragFocusing", &O::DragFocusing, &O::SetDragFocusing).Default(dfNone);
    p.Prop("DragHighlighting", &O::DragHighlighting, &O::SetDragHighlighting).Default(true);
    p.Prop("DragOpening", &O::DragOpening, &O::SetDragOpening).Default(true);
    p.Prop("DragScrolling", &O::DragScrolling, &O::SetDragScrolling).Default(true);
    p.Prop("FocusCellOnTab", &O::FocusCellOnTab, &O::SetFocusCellOnTab).Default(false);
    p.Prop("FocusFirstCellOnNewRecord", &O::FocusFirstCellOnNewRecord, &O::SetFocusFirstCellOnNewRecord)
        .Default(false);
    p.Prop("GoToNextCellOnEnter", &O::GoToNextCellOnEnter, &O::SetGoToNextCellOnEnter).Default(false);
    p.Prop("ImmediateEditor", &O::ImmediateEditor, &O::SetImmediateEditor).Default(true);
    p.Prop("IncSearch", &O::IncSearch, &O::SetIncSearch).Default(false);
    p.Prop("IncSearchItem", &O::IncSearchItem, &O::SetIncSearchItem);
    p.Prop("NavigatorHints", &O::NavigatorHints, &O::SetNavigatorHints).Default(false);
  });
  RegisterProps<TuxCustomGridTableOptionsData>([](TPropBuilder<TuxCustomGridTableOptionsData>& p) {
    using O = TuxCustomGridTableOptionsData;
    p.Prop("Appending", &O::Appending, &O::SetAppending).Default(false);
    p.Prop("CancelOnExit", &O::CancelOnExit, &O::SetCancelOnExit).Default(true);
    p.Prop("Deleting", &O::Deleting, &O::SetDeleting).Default(true);
    p.Prop("DeletingConfirmation", &O::DeletingConfirmation, &O::SetDeletingConfirmation).Default(true);
    p.Prop("Editing", &O::Editing, &O::SetEditing).Default(true);
    p.Prop("Inserting", &O::Inserting, &O::SetInserting).Default(true);
  });
  RegisterProps<TuxCustomGridTableOptionsSelection>([](TPropBuilder<TuxCustomGridTableOptionsSelection>& p) {
    using O = TuxCustomGridTableOptionsSelection;
    p.Prop("CellSelect", &O::CellSelect, &O::SetCellSelect).Default(true);
    p.Prop("HideFocusRect", &O::HideFocusRect, &O::SetHideFocusRect).Default(true);
    // The same value under its other name, read but never written twice.
    p.Prop("HideFocusRectOnExit", &O::HideFocusRectOnExit, &O::SetHideFocusRectOnExit)
        .Stored([](TObject*) { return false; });
    p.Prop("HideSelection", &O::HideSelection, &O::SetHideSelection).Default(false);
    // Whether this and MultiSelect are written is asked of the object at the time, instead of
    // being compared with a fixed default.
    p.Prop("InvertSelect", &O::InvertSelect, &O::SetInvertSelect).Stored(&O::IsInvertSelectStored);
    p.Prop("MultiSelect", &O::MultiSelect, &O::SetMultiSelect).Stored(&O::IsMultiSelectStored);
    p.Prop("UnselectFocusedRecordOnExit", &O::UnselectFocusedRecordOnExit, &O::SetUnselectFocusedRecordOnExit)
        .Default(true);
  });
  RegisterProps<TuxCustomGridTableOptionsView>([](TPropBuilder<TuxCustomGridTableOptionsView>& p) {
    using O = TuxCustomGridTableOptionsView;
    p.Prop("CellEndEllipsis", &O::CellEndEllipsis, &O::SetCellEndEllipsis).Default(false);
    p.Prop("FocusRect", &O::FocusRect, &O::SetFocusRect).Default(true);
    p.Prop("Navigator", &O::Navigator, &O::SetNavigator).Default(false);
    p.Prop("NavigatorOffset", &O::NavigatorOffset, &O::SetNavigatorOffset).Default(50);
    p.Prop("ShowEditButtons", &O::ShowEditButtons, &O::SetShowEditButtons).Default(gsebNever);
  });
  RegisterProps<TuxCustomGridTableViewStyles>([](TPropBuilder<TuxCustomGridTableViewStyles>& p) {
    using S = TuxCustomGridTableViewStyles;
    // All styles share one pair of accessors and differ by index. The index is captured by value
    // because the accessors are used long after this call has returned; p is needed only during
    // it.
    auto Slot = [&p](const char* Name, int Index) {
      p.Prop(
          Name, [Index](S* Styles) { return Styles->StyleOf(Index); },
          [Index](S* Styles, TuxStyle* Value) { Styles->SetStyleOf(Index, Value); });
    };
    Slot("Content", S::Content);
    Slot("ContentEven", S::ContentEven);
    Slot("ContentOdd", S::ContentOdd);
    Slot("FilterBox", S::FilterBox);
    Slot("Inactive", S::Inactive);
    Slot("IncSearch", S::IncSearch);
    Slot("Selection", S::Selection);
    p.Prop("OnGetContentStyle", &S::OnGetContentStyle, &S::SetOnGetContentStyle);
  });
  RegisterProps<TuxCustomGridTableBackgroundBitmaps>([](TPropBuilder<TuxCustomGridTableBackgroundBitmaps>& p) {
    using B = TuxCustomGridTableBackgroundBitmaps;
    auto Bitmap = [&p](const char* Name, int Index) {
      p.Prop(
           Name, [Index](B* Bitmaps) { return Bitmaps->GetValue(Index); },
           [Index](B* Bitmaps, TBitmap* Value) { Bitmaps->SetValue(Index, Value); })
          .Stored([Index](TObject* O) {
            // A bitmap slot that is null or holds an empty picture is not written.
            TBitmap* Bmp = static_cast<B*>(O)->Entry(Index);
            return Bmp && !Bmp->Empty();
          });
    };
    Bitmap("Content", B::Content);
    Bitmap("FilterBox", B::FilterBox);
  });
  RegisterProps<TuxGridFilterBox>([](TPropBuilder<TuxGridFilterBox>& p) {
    using F = TuxGridFilterBox;
    p.Prop("CustomizeDialog", &F::CustomizeDialog, &F::SetCustomizeDialog).Default(true);
    p.Prop("MRUItemsListDropDownCount", &F::MRUItemsListDropDownCount, &F::SetMRUItemsListDropDownCount).Default(0);
    p.Prop("Position", &F::Position, &F::SetPosition).Default(fpBottom);
    p.Prop("Visible", &F::Visible, &F::SetVisible).Default(fvNonEmpty);
  });
  RegisterProps<TuxCustomGridTableFiltering>([](TPropBuilder<TuxCustomGridTableFiltering>& p) {
    using F = TuxCustomGridTableFiltering;
    p.Prop("MRUItemsList", &F::MRUItemsList, &F::SetMRUItemsList).Default(true);
    p.Prop("MRUItemsListCount", &F::MRUItemsListCount, &F::SetMRUItemsListCount).Default(10);
  });
  RegisterProps<TuxCustomGridTableView>([](TPropBuilder<TuxCustomGridTableView>& p) {
    using V = TuxCustomGridTableView;
    // The data controller has a getter and no setter: it is the view's own object, whose settings
    // can be changed but which can't be swapped for another.
    p.Prop("DataController", &V::GridDataController);
    p.Prop("FilterBox", &V::FilterBox, &V::SetFilterBox);
    p.Prop("NavigatorButtons", &V::NavigatorButtons, &V::SetNavigatorButtons);
    // Field binds the member itself where Prop goes through a getter and setter. Assigning one of
    // these events therefore runs no code and sends the view no change notice.
    p.Field("NavigatorButtonsEvents", &V::NavigatorButtonsEvents);
    p.Field("OnCanFocusRecord", &V::OnCanFocusRecord);
    p.Field("OnCanSelectRecord", &V::OnCanSelectRecord);
    p.Field("OnCellClick", &V::OnCellClick);
    p.Field("OnCellDblClick", &V::OnCellDblClick);
    p.Field("OnCustomDrawCell", &V::OnCustomDrawCell);
    p.Field("OnCustomDrawPartBackground", &V::OnCustomDrawPartBackground);
    p.Field("OnEditing", &V::OnEditing);
    p.Field("OnEditChanged", &V::OnEditChanged);
    p.Field("OnEditKeyDown", &V::OnEditKeyDown);
    p.Field("OnEditKeyPress", &V::OnEditKeyPress);
    p.Field("OnEditKeyUp", &V::OnEditKeyUp);
    p.Field("OnEditValueChanged", &V::OnEditValueChanged);
    p.Field("OnFocusedItemChanged", &V::OnFocusedItemChanged);
    p.Field("OnFocusedRecordChanged", &V::OnFocusedRecordChanged);
    p.Field("OnGetCellHeight", &V::OnGetCellHeight);
    p.Field("OnGetDragDropText", &V::OnGetDragDropText);
    p.Field("OnInitEdit", &V::OnInitEdit);
    p.Field("OnSelectionChanged", &V::OnSelectionChanged);
    p.Field("OnTopRecordIndexChanged", &V::OnTopRecordIndexChanged);
  });
}
