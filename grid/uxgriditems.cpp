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
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/strings.h"

namespace {
// Bits of the properties' supported operations that items test.
constexpr int esoAutoHeight = 0x2, esoFiltering = 0x8, esoIncSearch = 0x40, esoSorting = 0x100,
              esoSortingByDisplayText = 0x200;

// A stored value as an integer or a Boolean; False when it is neither.
bool StoredInt(const Variant& V, int& Result) {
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

bool Supports(TuxCustomEditProperties* P, int Operation) { return P && (P->GetSupportedOperations() & Operation); }

// Shows the hourglass around work that may take long (sorting, grouping).
template <class F>
void WithHourglass(F Work) {
  ShowHourglassCursor();
  TuxFinally Hide([] { HideHourglassCursor(); });
  Work();
}
}  // namespace

// ===========================================================================
// item options and styles

TPersistent* TuxCustomGridTableItemCustomOptions::GetOwner() const { return FItem; }

void TuxCustomGridTableItemCustomOptions::Assign(TPersistent* Source) {
  if (!dynamic_cast<TuxCustomGridTableItemCustomOptions*>(Source)) TPersistent::Assign(Source);
}

void TuxCustomGridTableItemCustomOptions::Changed(TuxGridViewChangeKind Kind) {
  if (FItem) FItem->Changed(Kind);
}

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
  SetValue(Content, S->GetValue(Content));
  SetOnGetContentStyle(S->OnGetContentStyle());
}

void TuxCustomGridTableItemStyles::SetOnGetContentStyle(const TuxGridGetCellStyleEvent& Value) {
  if (Value == FOnGetContentStyle) return;
  FOnGetContentStyle = Value;
  if (FItem) FItem->Changed(vcProperty);
}

// ===========================================================================
// table items

TuxCustomGridTableItem::TuxCustomGridTableItem(TComponent* AOwner) : TuxComponent(AOwner) {}

void TuxCustomGridTableItem::AfterConstruction() {
  TuxComponent::AfterConstruction();
  CreateSubClasses();
}

void TuxCustomGridTableItem::BeforeDestruction() {
  TuxComponent::BeforeDestruction();
  SetRepositoryItem(nullptr);
  if (FGridView) FGridView->RemoveItem(this);
}

TuxCustomGridTableItem::~TuxCustomGridTableItem() {
  // An item freed by its owner without BeforeDestruction still leaves its view.
  if (FGridView) FGridView->RemoveItem(this);
  if (FLastUsedDefaultRepositoryItem) FLastUsedDefaultRepositoryItem->RemoveListener(this);
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  DestroyDataBinding();
  DestroySubClasses();
  delete FEditData;
  delete FEditStyle;
  FCells.clear();
}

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

void TuxCustomGridTableItem::SetParentComponent(TComponent* Value) {
  if (auto* V = dynamic_cast<TuxCustomGridTableView*>(Value)) V->AddItem(this);
}

bool TuxCustomGridTableItem::IsLoadingItem() const {
  return ComponentState().Contains(csLoading) || (FGridView && FGridView->ComponentState().Contains(csLoading));
}

void TuxCustomGridTableItem::SetIndex(int Value) {
  if (FGridView) FGridView->ChangeItemIndex(this, Value);
}

// -- data binding and subclasses --

void TuxCustomGridTableItem::CreateDataBinding() {
  TClass C = TuxGridItemDataBinding::StaticClass();
  if (IuxGridDataControllerLink* L = uxGridDataControllerLink(DataController())) C = L->GetItemDataBindingClass();
  FDataBinding = dynamic_cast<TuxGridItemDataBinding*>(C->Create(this));
  if (!FDataBinding) throw EInvalidOperation("Cannot create the item's data binding " + AnsiString(C->Name));
  FDataBinding->SetValueTypeClass(FDataBinding->GetDefaultValueTypeClass());
}

void TuxCustomGridTableItem::DestroyDataBinding() {
  delete FDataBinding;
  FDataBinding = nullptr;
}

void TuxCustomGridTableItem::SetDataBinding(TuxGridItemDataBinding* Value) {
  if (FDataBinding && Value) FDataBinding->Assign(Value);
}

void TuxCustomGridTableItem::CreateSubClasses() {
  FOptions = dynamic_cast<TuxCustomGridTableItemOptions*>(GetOptionsClass()->Create(this));
  FStyles = dynamic_cast<TuxCustomGridTableItemStyles*>(GetStylesClass()->Create(this));
}

void TuxCustomGridTableItem::DestroySubClasses() {
  delete FProperties;
  FProperties = nullptr;
  FPropertiesValue = nullptr;
  delete FStyles;
  FStyles = nullptr;
  delete FOptions;
  FOptions = nullptr;
}

void TuxCustomGridTableItem::SetGridView(TuxCustomGridTableView* Value) {
  if (Value == FGridView) return;
  DestroyDataBinding();
  FGridView = Value;
  if (FGridView) CreateDataBinding();
  ResolvePropertiesValue();
}

// -- properties --

void TuxCustomGridTableItem::ResolvePropertiesValue() {
  TuxCustomEditProperties* Old = FPropertiesValue;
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
    if (TuxEditRepositoryItem* R = FDataBinding->GetDefaultRepositoryItem()) {
      R->AddListener(this);
      FLastUsedDefaultRepositoryItem = R;
      New = R->Properties();
    }
  }
  FPropertiesValue = New;
  if (New != Old && !IsBeingDestroyed() && DataController() && !IsLoadingItem()) DataController()->Refresh();
}

AnsiString TuxCustomGridTableItem::PropertiesClassName() const {
  return FProperties ? FProperties->ClassName() : AnsiString();
}

void TuxCustomGridTableItem::SetPropertiesClassName(const AnsiString& Value) {
  TuxRegisteredClasses* R = uxGetEditPropertiesRegistry();
  SetPropertiesClass(R && !Value.empty() ? R->FindByClassName(Value) : nullptr);
}

void TuxCustomGridTableItem::SetPropertiesClass(TClass Value) {
  if (Value == FPropertiesClass) return;
  if (FProperties) {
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

void TuxCustomGridTableItem::RecreateProperties() {
  if (!FPropertiesClass) return;
  TObject* O = FPropertiesClass->Create(this);
  FProperties = dynamic_cast<TuxCustomEditProperties*>(O);
  if (!FProperties) {
    delete O;
    FPropertiesClass = nullptr;
    return;
  }
  FProperties->OnPropertiesChanged = [this](TObject*) { PropertiesValueChanged(); };
}

void TuxCustomGridTableItem::SetProperties(TuxCustomEditProperties* Value) {
  if (FProperties && Value) FProperties->Assign(Value);
}

void TuxCustomGridTableItem::SetRepositoryItem(TuxEditRepositoryItem* Value) {
  if (Value == FRepositoryItem) return;
  if (FRepositoryItem) {
    FRepositoryItem->RemoveListener(this);
    if (Controller()) Controller()->RemoveEdit(FRepositoryItem->Properties());
  }
  FRepositoryItem = Value;
  if (FRepositoryItem) FRepositoryItem->AddListener(this);
  ResolvePropertiesValue();
  if (!IsBeingDestroyed()) PropertiesChanged();
}

void TuxCustomGridTableItem::ItemRemoved(TuxEditRepositoryItem* Sender) {
  if (Sender == FLastUsedDefaultRepositoryItem) {
    FLastUsedDefaultRepositoryItem = nullptr;
    FPropertiesValue = nullptr;
    ResolvePropertiesValue();
  } else if (Sender == FRepositoryItem) {
    if (Controller()) Controller()->RemoveEdit(FRepositoryItem->Properties());
    FRepositoryItem = nullptr;
    FPropertiesValue = nullptr;
    ResolvePropertiesValue();
    PropertiesChanged();
  }
}

void TuxCustomGridTableItem::PropertiesChanged(TuxEditRepositoryItem*) { RepositoryItemPropertiesChanged(); }

void TuxCustomGridTableItem::RepositoryItemPropertiesChanged() {
  if (FGridView && !FGridView->IsPattern()) PropertiesChanged();
}

void TuxCustomGridTableItem::PropertiesChanged() {
  if (!FGridView || IsBeingDestroyed()) return;
  FGridView->RefreshFilterableItemsList();
  if (FEditData) FEditData->Clear();
  TuxCustomDataController* DC = DataController();
  const int I = DC->GetItemIndexByItem(this);
  if (IsLoadingItem() || I < 0 || !DC->RefreshIfSorted(I)) Changed(vcSize);
}

void TuxCustomGridTableItem::PropertiesValueChanged() { PropertiesChanged(); }

void TuxCustomGridTableItem::InitProperties(TuxCustomEditProperties* AProperties) {
  if (!AProperties) return;
  const bool WasLocked = AProperties->IsChangeLocked();
  AProperties->SetChangedLocked(true);
  TuxFinally Unlock([AProperties, WasLocked] { AProperties->SetChangedLocked(WasLocked); });
  AProperties->SetDefaultValuesProvider(FDataBinding ? FDataBinding->DefaultValuesProvider() : nullptr);
}

TuxCustomEditProperties* TuxCustomGridTableItem::DoGetProperties(TuxCustomGridRecord* ARecord) {
  TuxCustomEditProperties* P = FPropertiesValue;
  if (FOnGetProperties) FOnGetProperties(this, ARecord, P);
  return P;
}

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

TuxCustomEditProperties* TuxCustomGridTableItem::GetProperties() {
  InitProperties(FPropertiesValue);
  return FPropertiesValue;
}

TuxCustomEditProperties* TuxCustomGridTableItem::GetPropertiesForEdit() {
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

AnsiString TuxCustomGridTableItem::Caption() const {
  return FIsCaptionAssigned ? FCaption : const_cast<TuxCustomGridTableItem*>(this)->GetDefaultCaption();
}

void TuxCustomGridTableItem::SetCaption(const AnsiString& Value) {
  if (Value == Caption()) return;
  FCaption = Value;
  FIsCaptionAssigned = true;
  CaptionChanged();
}

bool TuxCustomGridTableItem::IsCaptionStored() const {
  return FIsCaptionAssigned && FCaption != const_cast<TuxCustomGridTableItem*>(this)->GetDefaultCaption();
}

void TuxCustomGridTableItem::DefineProperties(TFiler* Filer) {
  TuxComponent::DefineProperties(Filer);
  Filer->DefineProperty(
      "IsCaptionAssigned", [this](TReader* R) { FIsCaptionAssigned = R->ReadBoolean(); },
      [this](TWriter* W) { W->WriteBoolean(FIsCaptionAssigned); }, FIsCaptionAssigned && FCaption.empty());
}

void TuxCustomGridTableItem::CaptionChanged() {
  Changed(GetActuallyVisible() || GroupIndex() != -1 ? vcLayout : vcProperty);
  if (FGridView) FGridView->RefreshCustomizationForm();
}

int TuxCustomGridTableItem::Width() { return FWidthAssigned ? FWidth : GetDefaultWidth(); }

void TuxCustomGridTableItem::SetWidth(int Value) {
  const int Min = HasFixedWidth() ? 0 : FMinWidth;
  if (Value < Min) Value = Min;
  if (!IsLoadingItem() && Value == Width()) return;
  FWidth = Value;
  FWidthAssigned = true;
  Changed(vcSize);
}

void TuxCustomGridTableItem::SetMinWidth(int Value) {
  if (Value < 0) Value = 0;
  FMinWidth = Value;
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
  const int I = DC ? DC->GetItemIndexByItem(const_cast<TuxCustomGridTableItem*>(this)) : -1;
  return I >= 0 ? DC->GetItemSortOrder(I) : soNone;
}

void TuxCustomGridTableItem::SetSortOrder(TuxDataSortOrder Value) {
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
  const int Old = GroupIndex();
  if (Value == Old) return;
  TuxCustomDataController* DC = DataController();
  const int I = DC ? DC->GetItemIndexByItem(this) : -1;
  if (I < 0) return;
  if (Old == -1) FWasVisibleBeforeGrouping = GetVisible();
  WithHourglass([&] { DC->Groups()->ChangeGroupIndex(I, Value); });
}

// -- events --

template <class E>
void TuxCustomGridTableItem::ChangeEvent(E& Field, const E& Value, TuxGridViewChangeKind Kind) {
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
  return !AVisually || FGridView->OptionsCustomize()->ItemFiltering();
}

bool TuxCustomGridTableItem::CanFilterMRUValueItems() {
  return FGridView && FGridView->Filtering()->ItemMRUItemsList() && FOptions->FilteringMRUItemsList();
}

bool TuxCustomGridTableItem::CanFocus(TuxCustomGridRecord* ARecord) {
  if (!FGridView || !GetActuallyVisible() || !FOptions->Focusing()) return false;
  if (!ARecord) return FGridView->TableOptionsSelection()->CellSelect();
  return ARecord->CanFocusCells();
}

bool TuxCustomGridTableItem::CanGroup() {
  return FGridView && Supports(GetProperties(), esoSorting) && FGridView->OptionsCustomize()->ItemGrouping() &&
         FOptions->Grouping();
}

bool TuxCustomGridTableItem::CanHide() {
  if (!CanMove()) return false;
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
      const TuxGridShowEditButtons S = FGridView->TableOptionsView()->ShowEditButtons();
      return S == gsebAlways || (S == gsebForFocusedRecord && AFocused);
    }
  }
}

void TuxCustomGridTableItem::ValueTypeClassChanged() {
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
  if (!DC || !Controller()->FocusedRecord()) {
    Value = Null();
    return;
  }
  TuxCustomEditProperties* P = GetPropertiesForEdit();
  DC->GetEditValue(DC->GetItemIndexByItem(this), P && P->HasTextualValue(true) ? evsText : evsValue, Value);
}

void TuxCustomGridTableItem::SetEditValue(const Variant& Value) {
  TuxCustomDataController* DC = DataController();
  if (!DC) return;
  TuxCustomEditProperties* P = GetPropertiesForEdit();
  DC->SetEditValue(DC->GetItemIndexByItem(this), Value, P && P->HasTextualValue(true) ? evsText : evsValue);
}

// -- edit style and edit data --

TuxCustomEditStyle* TuxCustomGridTableItem::CreateEditStyle() {
  TuxCustomEditProperties* P = GetProperties();
  TuxContainerStyleClass Make = P ? P->GetStyleClass() : &uxCreateStyleOf<TuxEditStyle>;
  std::unique_ptr<TuxContainerStyle> S(Make(this, cssNormal, nullptr, false));
  auto* Style = dynamic_cast<TuxCustomEditStyle*>(S.get());
  if (!Style) throw EInvalidOperation("The item's properties name no editor style");
  S.release();
  if (FGridView && FGridView->Control()) Style->GetLookAndFeel()->SetMasterLookAndFeel(FGridView->Control()->LookAndFeel());
  return Style;
}

TuxCustomEditStyle* TuxCustomGridTableItem::GetEditStyle() {
  if (!FEditStyle) FEditStyle = CreateEditStyle();
  ++FEditStyleUseCount;
  return FEditStyle;
}

void TuxCustomGridTableItem::ReleaseEditStyle() {
  if (FEditStyleUseCount == 0) return;
  if (--FEditStyleUseCount == 0) {
    delete FEditStyle;
    FEditStyle = nullptr;
  }
}

TuxCustomGridCellViewInfo* TuxCustomGridTableItem::GetFocusedCellViewInfo() {
  return FGridView ? FGridView->GetFocusedCellViewInfo(this) : nullptr;
}

bool TuxCustomGridTableItem::GetFocusedCellPartVisible() {
  TuxCustomGridCellViewInfo* Cell = GetFocusedCellViewInfo();
  if (!Cell || !FGridView->ViewInfo()) return false;
  const TRect Area = FGridView->ViewInfo()->ClientBounds();
  const TRect& B = Cell->Bounds;
  return B.left < Area.left || B.top < Area.top || B.right > Area.right || B.bottom > Area.bottom;
}

void TuxCustomGridTableItem::InitStyle(TuxCustomEditStyle* AStyle, const TuxPaintParams& AParams, bool AFocused) {
  AStyle->SetColor(AParams.Color);
  if (AParams.Font) AStyle->SetFont(AParams.Font);
  AStyle->SetTextColor(AParams.TextColor);
  AStyle->SetButtonTransparency(ShowButtons(AFocused) ? ebtNone : ebtHideInactive);
  AStyle->SetHotTrack(true);
}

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
  delete FEditData;
  FEditData = Value;
}

void TuxCustomGridTableItem::RemoveCell(TObject* Cell) {
  auto It = std::find(FCells.begin(), FCells.end(), Cell);
  if (It != FCells.end()) FCells.erase(It);
}

void TuxCustomGridTableItem::GetFakeComponentLinks(std::vector<TComponent*>&) {}

// -- stored settings --

AnsiString TuxCustomGridTableItem::GetObjectName() {
  return FGridView && !FGridView->StoringName.empty() ? IntToStr(FID) : Name();
}

bool TuxCustomGridTableItem::GetStoredProperties(TStrings* Names) {
  for (const char* N : {"AlignmentHorz", "Index", "Visible", "SortOrder", "SortIndex", "WasVisibleBeforeGrouping"})
    Names->Add(N);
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
    FOnGetStoredPropertyValue(this, Name, Value);
  }
}

void TuxCustomGridTableItem::SetStoredPropertyValue(const AnsiString& Name, const Variant& Value) {
  int N = 0;
  bool B = false;
  if (Name == "AlignmentHorz") {
    if (!StoredInt(Value, N) || N < taLeftJustify || N > taCenter) return;
    TuxCustomEditProperties* P = GetProperties();
    if (P && static_cast<int>(P->GetAlignment()->Horz()) == N) return;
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
  FHeaderAlignmentHorzAssigned = S->FHeaderAlignmentHorzAssigned;
  FHeaderAlignmentHorz = S->FHeaderAlignmentHorz;
  FHeaderAlignmentVertAssigned = S->FHeaderAlignmentVertAssigned;
  FHeaderAlignmentVert = S->FHeaderAlignmentVert;
  SetHidden(S->FHidden);
  SetMinWidth(S->FMinWidth);
  FOptions->Assign(S->FOptions);
  SetPropertiesClass(S->FPropertiesClass);
  SetProperties(S->FProperties);
  SetRepositoryItem(S->FRepositoryItem);
  SetSortOrder(S->SortOrder());
  SetSortIndex(S->SortIndex());
  FStyles->Assign(S->FStyles);
  SetTag(S->Tag());
  SetVisible(S->FVisible);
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
// the table view's options

#define UX_SET_OPTION(Class, Name, Type, Kind) \
  void Class::Set##Name(Type Value) {          \
    if (Value == F##Name) return;              \
    F##Name = Value;                           \
    Changed(Kind);                             \
  }

UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, AlwaysShowEditor, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, GoToNextCellOnEnter, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, CopyCaptionsToClipboard, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, DragDropText, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, DragFocusing, TuxGridDragFocusing, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, DragHighlighting, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, DragOpening, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, DragScrolling, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, FocusCellOnCycle, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, FocusFirstCellOnNewRecord, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, IncSearchItem, TuxCustomGridTableItem*, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, PullFocusing, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsData, Appending, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsData, CancelOnExit, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsData, DeletingConfirmation, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsSelection, UnselectFocusedRecordOnExit, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsCustomize, ItemFiltering, bool, vcSize)
UX_SET_OPTION(TuxCustomGridTableOptionsCustomize, ItemGrouping, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsCustomize, ItemMoving, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsCustomize, ItemSorting, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsView, ShowEditButtons, TuxGridShowEditButtons, vcSize)
UX_SET_OPTION(TuxCustomGridTableFiltering, ItemMRUItemsList, bool, vcProperty)
#undef UX_SET_OPTION

void TuxCustomGridTableOptionsBehavior::SetBestFitMaxRecordCount(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FBestFitMaxRecordCount) return;
  FBestFitMaxRecordCount = Value;
  Changed(vcProperty);
}

void TuxCustomGridTableOptionsBehavior::SetIncSearch(bool Value) {
  if (Value == FIncSearch) return;
  if (!Value)
    if (auto* V = dynamic_cast<TuxCustomGridTableView*>(GridView())) V->TableController()->CancelIncSearching();
  FIncSearch = Value;
  Changed(vcProperty);
}

void TuxCustomGridTableOptionsBehavior::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxCustomGridTableOptionsBehavior*>(Source)) {
    SetAlwaysShowEditor(S->AlwaysShowEditor());
    SetBestFitMaxRecordCount(S->BestFitMaxRecordCount());
    SetCopyCaptionsToClipboard(S->CopyCaptionsToClipboard());
    SetDragDropText(S->DragDropText());
    SetDragFocusing(S->DragFocusing());
    SetDragHighlighting(S->DragHighlighting());
    SetDragOpening(S->DragOpening());
    SetDragScrolling(S->DragScrolling());
    SetFocusCellOnCycle(S->FocusCellOnCycle());
    SetFocusCellOnTab(S->FocusCellOnTab());
    SetFocusFirstCellOnNewRecord(S->FocusFirstCellOnNewRecord());
    SetGoToNextCellOnEnter(S->GoToNextCellOnEnter());
    SetIncSearch(S->IncSearch());
    // The item of another view stands for this view's item with its ID.
    TuxCustomGridTableItem* Item = S->IncSearchItem();
    auto* V = dynamic_cast<TuxCustomGridTableView*>(GridView());
    if (Item && V && Item->GridView() != V) Item = V->FindItemByID(Item->ID());
    SetIncSearchItem(Item);
    SetPullFocusing(S->PullFocusing());
  }
  TuxCustomGridOptionsBehavior::Assign(Source);
}

void TuxCustomGridTableOptionsCustomize::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxCustomGridTableOptionsCustomize*>(Source)) {
    SetItemFiltering(S->ItemFiltering());
    SetItemGrouping(S->ItemGrouping());
    SetItemMoving(S->ItemMoving());
    SetItemSorting(S->ItemSorting());
  }
  TuxCustomGridOptions::Assign(Source);
}

void TuxCustomGridTableOptionsData::SetEditing(bool Value) {
  if (Value == FEditing) return;
  if (!Value)
    if (auto* V = dynamic_cast<TuxCustomGridTableView*>(GridView())) V->TableController()->SetEditingItem(nullptr);
  FEditing = Value;
  if (GridView() && GridView()->GridControl()) GridView()->GridControl()->RefreshNavigators();
  Changed(vcProperty);
}

// The site takes the Tab key itself while Tab moves between cells.
void TuxCustomGridTableOptionsBehavior::SetFocusCellOnTab(bool Value) {
  if (Value == FFocusCellOnTab) return;
  FFocusCellOnTab = Value;
  if (GridView() && GridView()->Site()) {
    TuxWantedKeys Keys = GridView()->Site()->WantedKeys();
    if (Value)
      Keys << wkTab;
    else
      Keys >> wkTab;
    GridView()->Site()->SetWantedKeys(Keys);
  }
  Changed(vcProperty);
}

// Deleting and inserting change what the navigators offer.
void TuxCustomGridTableOptionsData::SetDeleting(bool Value) {
  if (Value == FDeleting) return;
  FDeleting = Value;
  if (GridView() && GridView()->GridControl()) GridView()->GridControl()->RefreshNavigators();
  Changed(vcProperty);
}

void TuxCustomGridTableOptionsData::SetInserting(bool Value) {
  if (Value == FInserting) return;
  FInserting = Value;
  if (GridView() && GridView()->GridControl()) GridView()->GridControl()->RefreshNavigators();
  Changed(vcProperty);
}

void TuxCustomGridTableOptionsData::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxCustomGridTableOptionsData*>(Source)) {
    SetAppending(S->Appending());
    SetCancelOnExit(S->CancelOnExit());
    SetDeleting(S->Deleting());
    SetDeletingConfirmation(S->DeletingConfirmation());
    SetEditing(S->Editing());
    SetInserting(S->Inserting());
  }
  TuxCustomGridOptionsData::Assign(Source);
}

void TuxCustomGridTableOptionsSelection::SetCellSelect(bool Value) {
  if (Value == FCellSelect) return;
  FCellSelect = Value;
  if (auto* V = dynamic_cast<TuxCustomGridTableView*>(GridView())) {
    TuxCustomGridTableController* C = V->TableController();
    if (!Value)
      C->SetFocusedItem(nullptr);
    else if (!C->FocusedItem())
      C->FocusNextItem(-1, true, false);
  }
  Changed(vcProperty);
}

void TuxCustomGridTableOptionsSelection::SetMultiSelect(bool Value) {
  if (Value == FMultiSelect) return;
  FMultiSelect = Value;
  if (GridView() && GridView()->DataController()) GridView()->DataController()->SetMultiSelect(Value);
  Changed(vcProperty);
}

void TuxCustomGridTableOptionsSelection::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxCustomGridTableOptionsSelection*>(Source)) {
    SetCellSelect(S->CellSelect());
    SetMultiSelect(S->MultiSelect());
    SetUnselectFocusedRecordOnExit(S->UnselectFocusedRecordOnExit());
  }
  TuxCustomGridOptionsSelection::Assign(Source);
}

void TuxCustomGridTableOptionsView::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxCustomGridTableOptionsView*>(Source)) SetShowEditButtons(S->ShowEditButtons());
  TuxCustomGridOptionsView::Assign(Source);
}

void TuxCustomGridTableFiltering::SetItemMRUItemsListCount(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FItemMRUItemsListCount) return;
  FItemMRUItemsListCount = Value;
  if (auto* V = dynamic_cast<TuxCustomGridTableView*>(GridView()))
    for (int I = 0; I < V->ItemCount(); ++I)
      if (TuxGridItemDataBinding* B = V->Items(I)->DataBinding()) B->FilterValueMRU()->SetMaxCount(Value);
  Changed(vcProperty);
}

void TuxCustomGridTableFiltering::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxCustomGridTableFiltering*>(Source)) {
    SetItemMRUItemsList(S->ItemMRUItemsList());
    SetItemMRUItemsListCount(S->ItemMRUItemsListCount());
  }
  TuxCustomGridOptions::Assign(Source);
}

// ===========================================================================
// the table view

// The base's destructor reaches only its own DestroyOptions: the table
// options and the items go here, while the data controller still exists.
TuxCustomGridTableView::~TuxCustomGridTableView() {
  // The editor leaves the site before the site and its children go.
  if (TuxCustomGridTableController* C = TableController())
    if (C->HasEditingController()) C->EditingController()->DropEditor();
  ClearItems();
  FreeAndNil(FOptionsCustomize);
  FreeAndNil(FFiltering);
}

void TuxCustomGridTableView::BeforeDestruction() {
  ClearItems();
  TuxCustomGridView::BeforeDestruction();
}

TuxGridDataController* TuxCustomGridTableView::GridDataController() const {
  return dynamic_cast<TuxGridDataController*>(DataController());
}
TuxCustomGridTableController* TuxCustomGridTableView::TableController() const {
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

void TuxCustomGridTableView::CreateOptions() {
  TuxCustomGridView::CreateOptions();
  FFiltering = static_cast<TuxCustomGridTableFiltering*>(GetFilteringClass()->Create(this));
  FOptionsCustomize = static_cast<TuxCustomGridTableOptionsCustomize*>(GetOptionsCustomizeClass()->Create(this));
}

void TuxCustomGridTableView::DestroyOptions() {
  FreeAndNil(FOptionsCustomize);
  FreeAndNil(FFiltering);
  TuxCustomGridView::DestroyOptions();
}

TuxCustomGridTableItem* TuxCustomGridTableView::FindItemByID(int ID) const {
  for (TuxCustomGridTableItem* I : FItems)
    if (I->ID() == ID) return I;
  return nullptr;
}

TuxCustomGridTableItem* TuxCustomGridTableView::CreateItem() {
  TClass C = GetItemClass();
  auto* Item = dynamic_cast<TuxCustomGridTableItem*>(C ? C->Create(Owner()) : nullptr);
  if (!Item) throw EInvalidOperation("Cannot create an item of the view");
  AddItem(Item);
  return Item;
}

void TuxCustomGridTableView::AddItem(TuxCustomGridTableItem* Item) {
  if (!Item || std::find(FItems.begin(), FItems.end(), Item) != FItems.end()) return;
  if (Item->GridView()) Item->GridView()->RemoveItem(Item);
  Item->SetIDInternal(NextID++);
  FItems.push_back(Item);
  Item->SetIndexInternal(ItemCount() - 1);
  DataController()->AddItem(Item);
  DataController()->UpdateItemIndexes();
  Item->SetGridView(this);
  Item->SetVisible(true);
  RefreshVisibleItemsList();
  RefreshFilterableItemsList();
  SizeChanged();
}

void TuxCustomGridTableView::RemoveItem(TuxCustomGridTableItem* Item) {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  if (It == FItems.end()) return;
  if (TuxCustomGridTableController* C = TableController()) {
    if (C->EditingItem() == Item) C->SetEditingItem(nullptr);
    if (C->FocusedItem() == Item) C->SetFocusedItem(nullptr);
  }
  if (TableOptionsBehavior() && TableOptionsBehavior()->IncSearchItem() == Item)
    TableOptionsBehavior()->SetIncSearchItem(nullptr);
  if (DataController()) DataController()->RemoveItem(Item);
  FItems.erase(It);
  for (int I = 0; I < ItemCount(); ++I) FItems[static_cast<std::size_t>(I)]->SetIndexInternal(I);
  Item->SetGridView(nullptr);
  Item->SetIndexInternal(-1);
  Item->SetVisibleIndexInternal(-1);
  if (FClearingItems) return;
  if (DataController()) DataController()->UpdateItemIndexes();
  RefreshVisibleItemsList();
  RefreshFilterableItemsList();
  SizeChanged();
}

void TuxCustomGridTableView::ChangeItemIndex(TuxCustomGridTableItem* Item, int NewIndex) {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  if (It == FItems.end()) return;
  NewIndex = std::clamp(NewIndex, 0, ItemCount() - 1);
  if (NewIndex == Item->Index()) return;
  FItems.erase(It);
  FItems.insert(FItems.begin() + NewIndex, Item);
  for (int I = 0; I < ItemCount(); ++I) FItems[static_cast<std::size_t>(I)]->SetIndexInternal(I);
  DataController()->UpdateItemIndexes();
  RefreshVisibleItemsList();
  SizeChanged();
}

void TuxCustomGridTableView::ClearItems() {
  FClearingItems = true;
  TuxFinally Done([this] { FClearingItems = false; });
  while (!FItems.empty()) FItems.back()->Free();
  FVisibleItems.clear();
  FFilterableItems.clear();
}

void TuxCustomGridTableView::ItemVisibilityChanged(TuxCustomGridTableItem* Item, bool Value) {
  RefreshVisibleItemsList();
  if (!Value && Item->Focused()) Item->SetFocused(false);
  SizeChanged();
}

void TuxCustomGridTableView::RefreshVisibleItemsList() {
  FVisibleItems.clear();
  for (TuxCustomGridTableItem* I : FItems) {
    if (I->GetActuallyVisible()) {
      I->SetVisibleIndexInternal(VisibleItemCount());
      FVisibleItems.push_back(I);
    } else {
      I->SetVisibleIndexInternal(-1);
    }
  }
}

void TuxCustomGridTableView::RefreshFilterableItemsList() {
  if (FClearingItems || IsDestroying()) return;
  FFilterableItems.clear();
  for (TuxCustomGridTableItem* I : FItems)
    if (I->GetFilterable()) FFilterableItems.push_back(I);
}

int TuxCustomGridTableView::GetDefaultActiveDetailIndex() {
  TuxGridLevel* L = Level();
  if (!L || !L->HasVisibleItems()) return -1;
  if (GridControl() && GridControl()->ComponentState().Contains(csDestroying)) return -1;
  return L->VisibleItems(0)->Index();
}

void TuxCustomGridTableView::ControllerRecordCountChanged() {
  const int Rows = DataController()->GetRowCount();
  if (ViewInfoCache()) ViewInfoCache()->SetCount(Rows);
  TableViewData()->Refresh(Rows);
  if (GridControl()) GridControl()->SendNotification(gnkRecordCountChanged, this);
}

void TuxCustomGridTableView::DataChanged(TuxUpdateControlInfo* Info) {
  TuxCustomGridView::DataChanged(Info);
  if (IsLoading() || IsDestroying() || !TableViewData()) return;
  if (auto* D = dynamic_cast<TuxDataChangedInfo*>(Info)) {
    // A change of one record repaints it, unless the rows changed with it.
    const bool SameRows = TableViewData()->RecordCount() == DataController()->GetRowCount();
    if (SameRows && (D->Kind == dcRecordChanged || D->Kind == dcValueChanged)) {
      if (TuxCustomGridRecord* R = TableViewData()->GetRecordByRecordIndex(D->RecordIndex)) {
        R->Invalidate(D->ItemIndex >= 0 && D->ItemIndex < ItemCount() ? Items(D->ItemIndex) : nullptr);
        return;
      }
    }
    PostChange(new TuxGridDataChange(this));
  } else if (dynamic_cast<TuxLayoutChangedInfo*>(Info)) {
    if (TableViewData()->RecordCount() != DataController()->GetRowCount())
      PostChange(new TuxGridDataChange(this));
    else
      TableViewData()->RefreshRecordInfos();
    SizeChanged();
  } else if (auto* F = dynamic_cast<TuxFocusedRecordChangedInfo*>(Info)) {
    TableController()->FocusedRecordChanged(F->PrevFocusedRowIndex, F->FocusedRowIndex, F->PrevFocusedRecordIndex,
                                            F->FocusedRecordIndex, F->NewItemRowFocusingChanged);
  } else if (auto* S = dynamic_cast<TuxSelectionChangedInfo*>(Info)) {
    for (int I = 0; I < S->GetCount(); ++I)
      if (TuxCustomGridRecord* R = TableViewData()->CreatedRecord(S->GetRowIndex(I))) R->Invalidate();
  }
}

void TuxCustomGridTableView::SiteDestroying() {
  if (TuxCustomGridTableController* C = TableController())
    if (C->HasEditingController()) C->EditingController()->DropEditor();
}

void TuxCustomGridTableView::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TuxCustomGridView::GetChildren(Proc, Root);
  for (TuxCustomGridTableItem* I : FItems)
    if (I->Owner() == Root) Proc(I);
}

// ===========================================================================
// registration

void uxGridRegisterTableClasses() {
  static bool Done = false;
  RegisterClasses({TuxGridItemDataBinding::StaticClass()});
  if (Done) return;
  Done = true;
  RegisterProps<TuxGridItemDataBinding>([](TPropBuilder<TuxGridItemDataBinding>& p) {
    p.Prop("ValueType", &TuxGridItemDataBinding::ValueType, &TuxGridItemDataBinding::SetValueType)
        .Stored([](TObject* B) { return static_cast<TuxGridItemDataBinding*>(B)->IsValueTypeStored(); });
  });
  RegisterProps<TuxCustomGridTableItemOptions>([](TPropBuilder<TuxCustomGridTableItemOptions>& p) {
    using O = TuxCustomGridTableItemOptions;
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
  RegisterProps<TuxCustomGridTableView>([](TPropBuilder<TuxCustomGridTableView>& p) {
    p.Prop("DataController", &TuxCustomGridTableView::GridDataController);
  });
}
