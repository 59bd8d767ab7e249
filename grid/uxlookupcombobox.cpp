/*
 * Backs a lookup combo box with a DB grid that its properties object owns, and picks the default
 * editor for a dataset field. The list overrides forward to that grid, and changes to its data or
 * options come back as property changes. The registry resolves a field to a lookup, currency or
 * data type item and passes the result through a usability check with fallbacks. Start-up
 * registers the editor before it creates the default items, and shut-down removes the registry
 * before it frees them. The registry, the item list and its notificator are process-wide state
 * shared by these functions.
 */
#include "grid/uxlookupcombobox.h"

#include <algorithm>

#include "framework/uxclasses.h"
#include "grid/uxlookupgridinfo.h"
#include "platform/classes/classes.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/controls.h"
#include "platform/rtl/strings.h"

// ---- properties ----

TuxLookupComboBoxProperties::TuxLookupComboBoxProperties(TPersistent* AOwner)
    : TuxCustomDBLookupEditProperties(AOwner) {
  FGrid = static_cast<TuxCustomLookupDBGrid*>(CreateObject(GetLookupGridClass(), nullptr));
  FGrid->SetPopupMode(true);
  FGrid->Options()->OnChanged = TNotifyEvent(this, &TuxLookupComboBoxProperties::ListOptionsChanged);
  // Has to follow the creation of the grid: the listener goes to the controller that
  // GetListDataController finds through FGrid, and with a null FGrid nothing would be hooked. A
  // base constructor could not do it, because this class's override is not in effect there yet.
  AddDataChangedListener();
}

TuxLookupComboBoxProperties::~TuxLookupComboBoxProperties() {
  // Runs while FGrid is still set, since the controller to unhook from is reached through it.
  RemoveDataChangedListener();
  TuxCustomLookupDBGrid* G = FGrid;
  // Cleared before the grid is freed, so that GetListColumnCount, GetListDataController and
  // SetListHandlers find no grid, instead of a dying one, if they are called during the teardown.
  FGrid = nullptr;
  if (G) {
    // The handlers come off before Free, so the grid cannot call into this partly destroyed
    // object, or into an editor's lookup data, while it goes.
    G->Options()->OnChanged = nullptr;
    G->OnSelectItem = nullptr;
    G->OnCloseUp = nullptr;
    G->OnListNotify = nullptr;
    G->Free();
  }
}

// Copies the grid's settings first and the inherited ones after them. The lookup base copies the
// list field index, and SetListFieldIndex limits it to the columns present: with no columns yet,
// an index of 2 would become 0. A source of another class goes to the inherited Assign alone.
void TuxLookupComboBoxProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxLookupComboBoxProperties*>(Source);
  if (!S) return TuxCustomDBLookupEditProperties::Assign(Source);
  BeginUpdate();
  try {
    SetGridMode(S->GridMode());
    SetListOptions(S->ListOptions());
    // For a list defined by a lookup field the source is not the user's to set, and SetListSource
    // can raise an error there, so such a target skips this block.
    if (!IsDefinedByLookupField()) {
      SetListSource(S->ListSource());
      SetListColumns(S->ListColumns());
    }
    SetOnSortingChanged(S->OnSortingChanged());
    TuxCustomDBLookupEditProperties::Assign(Source);
    // Asked again after the inherited Assign, so the answer that holds now counts. A target
    // defined by a lookup field skipped the columns above and gets them here.
    if (IsDefinedByLookupField()) SetListColumns(S->ListColumns());
  } catch (...) {
    // EndUpdate runs on the failing path too; otherwise the BeginUpdate above would stay open
    // after the exception.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// The zero for a missing grid also protects GetListWidth, GetListField, GetListFieldName and
// FindListColumnByFieldName: their range checks or loops end before they touch FGrid.
int TuxLookupComboBoxProperties::GetListColumnCount() { return FGrid ? FGrid->Columns()->Count() : 0; }

TuxCustomLookupGrid* TuxLookupComboBoxProperties::GetLookupGrid() { return FGrid; }

TuxCustomDataController* TuxLookupComboBoxProperties::GetListDataController() {
  return FGrid ? FGrid->DataController() : nullptr;
}

TuxDBDataController* TuxLookupComboBoxProperties::GetListDBDataController() {
  return FGrid ? FGrid->DataController() : nullptr;
}

// Adds up the column widths, so columns of 80 and 120 give 200 and an empty list gives 0.
// GetListPreferredSize uses the sum as the width of the drop-down.
int TuxLookupComboBoxProperties::GetListWidth() {
  int W = 0;
  for (int I = 0; I < GetListColumnCount(); ++I) W += FGrid->Columns()->Items(I)->Width();
  return W;
}

int TuxLookupComboBoxProperties::CalcHeightForRows(int Height) { return FGrid->CalcHeightForRows(Height); }

int TuxLookupComboBoxProperties::GetHeightForRows(int Count) { return FGrid->GetHeightForRows(Count); }

bool TuxLookupComboBoxProperties::IsPointOnListRow(const TPoint& P) { return FGrid->IsPointOnRow(P); }

// The lookup data connects its handlers here when the list drops down and passes three nulls when
// it closes. The grid has one slot for each event, so the latest call replaces the handlers set
// before.
void TuxLookupComboBoxProperties::SetListHandlers(TNotifyEvent Select, TuxLookupListCloseUpEvent CloseUp,
                                                  TNotifyEvent Notify) {
  if (!FGrid) return;
  FGrid->OnSelectItem = Select;
  FGrid->OnCloseUp = CloseUp;
  FGrid->OnListNotify = Notify;
}

void TuxLookupComboBoxProperties::SetListLookAndFeel(TuxLookAndFeel* LookAndFeel, TColor Color, TFont* Font) {
  FGrid->LookAndFeel()->SetMasterLookAndFeel(LookAndFeel);
  FGrid->SetColor(Color);
  // A null Font leaves the grid's font as it was.
  if (Font) FGrid->Font()->Assign(Font);
}

void TuxLookupComboBoxProperties::RememberCursorPos() { FGrid->RememberCursorPos(); }

void TuxLookupComboBoxProperties::MakeFocusedRowVisible() { FGrid->MakeFocusedRowVisible(); }

// Called as the list closes. A grid that kept the mouse capture would go on getting mouse messages
// meant for other windows.
void TuxLookupComboBoxProperties::ReleaseListCapture() {
  if (FGrid && FGrid->MouseCapture()) FGrid->SetMouseCapture(false);
}

// Goes straight to the grid, so each call has to be paired with EndListColumnsUpdate, also when
// the work between them fails.
void TuxLookupComboBoxProperties::BeginListColumnsUpdate() { FGrid->BeginUpdate(); }

void TuxLookupComboBoxProperties::EndListColumnsUpdate() { FGrid->EndUpdate(); }

// Puts the new column in front and moves the others up one place: adding ID and then NAME to an
// empty grid gives NAME, ID. An empty name, or one that already has a column, changes nothing.
void TuxLookupComboBoxProperties::AddListColumnForField(const AnsiString& FieldName) {
  if (FieldName.empty() || FGrid->Columns()->FindByFieldName(FieldName)) return;
  TuxLookupDBGridColumn* C = FGrid->Columns()->Add();
  C->SetFieldName(FieldName);
  C->SetIndex(0);
}

void TuxLookupComboBoxProperties::SetListColumnsFromFieldNames(const AnsiString& Names) {
  FGrid->SetListColumnsFromFieldNames(Names);
}

// An index out of range gives null, so the -1 of a failed FindListColumnByFieldName can be passed
// on without a check.
TField* TuxLookupComboBoxProperties::GetListField(int Index) {
  if (Index < 0 || Index >= GetListColumnCount()) return nullptr;
  return FGrid->Columns()->Items(Index)->GetField();
}

void TuxLookupComboBoxProperties::GetListFieldName(int Index, AnsiString& Name) {
  Name = Index >= 0 && Index < GetListColumnCount() ? FGrid->Columns()->Items(Index)->FieldName() : AnsiString();
}

// Compares without regard to case and returns the first match, or -1 when there is none.
int TuxLookupComboBoxProperties::FindListColumnByFieldName(const AnsiString& Name) {
  for (int I = 0; I < GetListColumnCount(); ++I)
    if (AnsiCompareText(FGrid->Columns()->Items(I)->FieldName(), Name) == 0) return I;
  return -1;
}

TClass TuxLookupComboBoxProperties::GetLookupGridClass() { return TuxCustomLookupDBGrid::StaticClass(); }

TuxCustomEditClass TuxLookupComboBoxProperties::GetContainerClass() { return TuxLookupComboBox::StaticClass(); }

TuxLookupDBGridColumns* TuxLookupComboBoxProperties::ListColumns() const { return FGrid->Columns(); }

// The clamp runs last, so it works on whatever columns and index the two calls before it leave. An
// index of 3 with two columns left becomes 1.
void TuxLookupComboBoxProperties::SetListColumns(TuxLookupDBGridColumns* Value) {
  FGrid->Columns()->Assign(Value);
  SyncListFieldFromLookup();
  ClampListFieldIndex();
}

TuxLookupGridOptions* TuxLookupComboBoxProperties::ListOptions() const { return FGrid->Options(); }

void TuxLookupComboBoxProperties::SetListOptions(TuxLookupGridOptions* Value) { FGrid->Options()->Assign(Value); }

TDataSource* TuxLookupComboBoxProperties::ListSource() {
  // The internal source of a lookup field stays hidden.
  if (IsDefinedByLookupField()) return nullptr;
  return FGrid->DataSource();
}

// When a lookup field defines the list, a new source is accepted only if SyncLookup succeeds;
// otherwise the error leaves the grid untouched. The check for circular links also comes before
// the grid gets the source, so a refusal there keeps the old one. Null skips that check and
// detaches the list.
void TuxLookupComboBoxProperties::SetListSource(TDataSource* Value) {
  if (IsDefinedByLookupField() && !SyncLookup())
    DatabaseError(uxTranslateString("Property already defined by lookup field"));
  if (Value) CheckCircularLinks(Value);
  FGrid->SetDataSource(Value);
  Changed();
}

// The handler is kept on the grid's data controller only, so there is no second copy here to hold
// in step.
TNotifyEvent TuxLookupComboBoxProperties::OnSortingChanged() const {
  return FGrid->DataController()->OnSortingChanged;
}

void TuxLookupComboBoxProperties::SetOnSortingChanged(TNotifyEvent Value) {
  FGrid->DataController()->OnSortingChanged = Value;
}

// ---- filter helper ----

bool TuxFilterLookupComboBoxHelper::KeepsDefaultValuesProvider(TuxCustomEditProperties* EditProperties) const {
  // Editors of other kinds make the cast null and answer false.
  auto* P = dynamic_cast<TuxCustomLookupEditProperties*>(EditProperties);
  return P && P->IsDefinedByLookupField();
}

TClass TuxFilterLookupComboBoxHelper::GetEditClass() const { return TuxLookupComboBox::StaticClass(); }

// Value is the key the editor holds, and DisplayText is what the lookup data finds for that key.
// The text stays empty when the editor is not a text editor or has no lookup data.
void TuxFilterLookupComboBoxHelper::GetFilterValue(TuxCustomEdit* Edit, TuxCustomEditProperties*,
                                                   AnsiString& DisplayText, Variant& Value) const {
  Value = Edit->EditValue();
  DisplayText = "";
  if (auto* E = dynamic_cast<TuxCustomTextEdit*>(Edit))
    if (IuxTextEditLookupData* L = E->GetLookupDataInterface()) L->GetDisplayText(Value, DisplayText);
}

// GetFilterValue hands over a key, and ordering or pattern tests on keys would say nothing about
// the text the user sees. So only equality and the blank tests are offered, and the reset drops
// whatever the caller had in the set.
void TuxFilterLookupComboBoxHelper::SupportedFilterOperators(TuxCustomEditProperties*, TuxValueTypeClass,
                                                             TuxFilterBuilderOperators& Operators, bool) const {
  Operators.reset();
  Operators.set(fboEqual);
  Operators.set(fboNotEqual);
  Operators.set(fboBlanks);
  Operators.set(fboNonBlanks);
}

void TuxFilterLookupComboBoxHelper::PrepareProperties(TuxCustomEditProperties* Properties,
                                                      TuxCustomEditProperties* EditProperties,
                                                      bool KeepButtons) const {
  // The inherited call comes first, so that the four settings below win over anything it takes
  // from the column's own editor.
  TuxFilterComboBoxHelper::PrepareProperties(Properties, EditProperties, KeepButtons);
  auto* P = static_cast<TuxCustomLookupEditProperties*>(Properties);
  P->SetDropDownAutoSize(true);
  P->SetDropDownListStyle(lsFixedList);
  P->SetDropDownSizeable(true);
  P->SetIncrementalFiltering(true);
}

// ---- default items by field kind ----

TuxEditDBRegisteredRepositoryItems::~TuxEditDBRegisteredRepositoryItems() {
  FDestroying = true;
  // Done here because the currency and lookup lists are members of this class: by the time the
  // base destructor runs they no longer exist.
  ClearAll();
}

// Tries three items in turn: the given one, this registry's fallback, and the fallback of the
// general edit registry, which is returned without the test. A null Item is handled like an
// unusable one.
TuxEditRepositoryItem* TuxEditDBRegisteredRepositoryItems::Usable(TuxEditRepositoryItem* Item) {
  // Compares the exact class, so properties derived from TuxCustomEditProperties pass and only the
  // base class itself fails.
  auto Known = [](TuxEditRepositoryItem* I) {
    // An item whose editor kind was not registered holds base properties.
    return I && I->Properties() && I->Properties()->ClassType() != TuxCustomEditProperties::StaticClass();
  };
  if (Known(Item)) return Item;
  if (TuxEditRepositoryItem* D = GetFallbackItem(); Known(D)) return D;
  // Not even the default kind is there: the text editor.
  return uxGetEditDataRepositoryItems()->GetFallbackItem();
}

// The order of the tests decides. A lookup field also has a data type, and a currency field is
// also a plain number, so the special cases come before the type. A null field gets the fallback
// item.
TuxEditRepositoryItem* TuxEditDBRegisteredRepositoryItems::GetItemByField(TField* Field) {
  if (!Field) return Usable(GetFallbackItem());
  if (Field->Lookup()) return Usable(GetLookupItem());
  // A numeric field whose published "currency" property is True.
  if (dynamic_cast<TNumericField*>(Field))
    if (const TPropInfo* Info = GetPropInfo(Field, "currency"))
      if (Info->Kind == tkEnumeration && Info->EnumType == &TEnumNames<bool>::Info &&
          GetOrdProp(Field, Info->Name) != 0)
        return Usable(GetCurrencyItem());
  // Numeric fields whose currency property is missing or False arrive here too and are resolved by
  // type like the rest.
  return GetItemByDataType(Field->DataType());
}

TuxEditRepositoryItem* TuxEditDBRegisteredRepositoryItems::GetItemByDataType(TFieldType DataType) {
  return Usable(GetItem(std::intptr_t(DataType)));
}

// The front entry is the one in force; an empty list answers with the fallback item.
TuxEditRepositoryItem* TuxEditDBRegisteredRepositoryItems::GetCurrencyItem() {
  return FCurrencyItems.empty() ? GetFallbackItem() : FCurrencyItems.front().Item;
}

TuxEditRepositoryItem* TuxEditDBRegisteredRepositoryItems::GetLookupItem() {
  return FLookupItems.empty() ? GetFallbackItem() : FLookupItems.front().Item;
}

// Version goes to InsertItem, and the entry that ends up in front is the one GetCurrencyItem
// returns.
void TuxEditDBRegisteredRepositoryItems::RegisterCurrencyItem(int Version, TuxEditRepositoryItem* Item) {
  InsertItem(FCurrencyItems, 0, Item, Version);
}

void TuxEditDBRegisteredRepositoryItems::RegisterLookupItem(int Version, TuxEditRepositoryItem* Item) {
  InsertItem(FLookupItems, 0, Item, Version);
}

void TuxEditDBRegisteredRepositoryItems::ItemRemoved(TuxEditRepositoryItem* Item) {
  TuxEditRegisteredRepositoryItems::ItemRemoved(Item);
  // Walks from the end because DeleteItem shortens the list: removing entry 1 of three moves entry
  // 2 into its place, and that one has been looked at already. The inherited call does not know
  // these two lists.
  for (int I = int(FLookupItems.size()) - 1; I >= 0; --I)
    if (FLookupItems[size_t(I)].Item == Item) DeleteItem(FLookupItems, I);
  for (int I = int(FCurrencyItems.size()) - 1; I >= 0; --I)
    if (FCurrencyItems[size_t(I)].Item == Item) DeleteItem(FCurrencyItems, I);
}

void TuxEditDBRegisteredRepositoryItems::ClearAll() {
  Clear();
  for (int I = int(FLookupItems.size()) - 1; I >= 0; --I) DeleteItem(FLookupItems, I);
  for (int I = int(FCurrencyItems.size()) - 1; I >= 0; --I) DeleteItem(FCurrencyItems, I);
}

namespace {

TuxEditDBRegisteredRepositoryItems* DBRegistry = nullptr;

// The filter controller is given this object's address at start-up and the same address again to
// unregister it, so it has to be one object that lives as long as the program.
const TuxFilterLookupComboBoxHelper FilterLookupComboBoxHelper;

// The items the unit made in the default repository (freed at shut-down,
// unless something freed them before).
std::vector<TuxEditRepositoryItem*>& UnitItems() {
  // Local to the function, so the list is built on first use and does not depend on the order in
  // which static objects are initialized.
  static std::vector<TuxEditRepositoryItem*> Items;
  return Items;
}

// Tells the unit when one of its items is freed by someone else, so UnitItems holds no pointer to
// a dead object.
TuxFreeNotificator* UnitItemsNotificator = nullptr;

void UnitItemFreed(TComponent* Sender) {
  auto& Items = UnitItems();
  // Sender is only compared as a pointer, since the component is on its way out.
  Items.erase(std::remove(Items.begin(), Items.end(), Sender), Items.end());
}

// Holds a function instead of the class itself, so StaticClass is not called until the items are
// registered.
struct TTypeItem {
  TFieldType DataType;
  TClass (*ItemClass)();
};

// Read by RegisterDefaultItems and again at shut-down to unregister the same types. A type without
// a row, such as ftString, gets the fallback item by default.
const TTypeItem TypeItems[] = {
    {ftBoolean, &TuxEditRepositoryCheckBoxItem::StaticClass},
    {ftDate, &TuxEditRepositoryDateItem::StaticClass},
    {ftTime, &TuxEditRepositoryTimeItem::StaticClass},
    {ftDateTime, &TuxEditRepositoryDateItem::StaticClass},
    {ftBytes, &TuxEditRepositoryBlobItem::StaticClass},
    {ftVarBytes, &TuxEditRepositoryBlobItem::StaticClass},
    {ftBlob, &TuxEditRepositoryBlobItem::StaticClass},
    {ftMemo, &TuxEditRepositoryMemoItem::StaticClass},
    {ftGraphic, &TuxEditRepositoryImageItem::StaticClass},
    {ftFmtMemo, &TuxEditRepositoryBlobItem::StaticClass},
    {ftParadoxOle, &TuxEditRepositoryBlobItem::StaticClass},
    {ftDBaseOle, &TuxEditRepositoryBlobItem::StaticClass},
    {ftTypedBinary, &TuxEditRepositoryBlobItem::StaticClass},
    {ftTimeStamp, &TuxEditRepositoryDateItem::StaticClass},
};

TuxEditRepositoryItem* NewUnitItem(TClass ItemClass) {
  TuxEditRepositoryItem* I = uxGetDefaultEditRepository()->CreateItem(ItemClass);
  if (!UnitItemsNotificator) {
    UnitItemsNotificator = new TuxFreeNotificator(nullptr);
    UnitItemsNotificator->OnFreeNotification = [](TComponent* Sender) { UnitItemFreed(Sender); };
  }
  // Without this, an item freed early would stay in UnitItems, and shut-down would call Free on it
  // a second time.
  UnitItemsNotificator->AddSender(I);
  UnitItems().push_back(I);
  return I;
}

// Registers everything under version -1, the same number shut-down uses to unregister. The mask
// item serves as the fallback, and the lookup item is set up before it is registered.
void RegisterDefaultItems() {
  TuxEditDBRegisteredRepositoryItems* R = GetEditDBRegisteredRepositoryItems();
  R->RegisterFallbackItem(-1, NewUnitItem(TuxEditRepositoryMaskItem::StaticClass()));
  R->RegisterCurrencyItem(-1, NewUnitItem(TuxEditRepositoryCurrencyItem::StaticClass()));
  auto* Lookup =
      static_cast<TuxEditRepositoryLookupComboBoxItem*>(NewUnitItem(TuxEditRepositoryLookupComboBoxItem::StaticClass()));
  Lookup->Properties()->ListOptions()->SetGridLines(glNone);
  Lookup->Properties()->SetDropDownListStyle(lsEditFixedList);
  Lookup->Properties()->ListOptions()->SetShowHeader(false);
  R->RegisterLookupItem(-1, Lookup);
  // Each row gets an item of its own, so ftDate and ftDateTime share a class but not their
  // settings.
  for (const TTypeItem& T : TypeItems) R->RegisterItem(T.DataType, -1, NewUnitItem(T.ItemClass()));
}

void PublishLookupComboBox() {
  // Shut-down does not take the published properties back, so the flag stays set and a second
  // start-up does not publish them twice.
  static bool Published = false;
  if (Published) return;
  Published = true;
  RegisterClasses({TuxCustomLookupComboBox::StaticClass(), TuxLookupComboBox::StaticClass(),
                   TuxLookupComboBoxProperties::StaticClass(), TuxEditRepositoryLookupComboBoxItem::StaticClass(),
                   TuxCustomLookupDBGrid::StaticClass(), TuxLookupDBGridColumn::StaticClass(),
                   TuxLookupDBGridColumns::StaticClass()});
  RegisterProps<TuxLookupDBGridColumn>([](TPropBuilder<TuxLookupDBGridColumn>& p) {
    using C = TuxLookupDBGridColumn;
    p.Prop("FieldName", &C::FieldName, &C::SetFieldName).Default(AnsiString());
  });
  RegisterProps<TuxCustomLookupDBGrid>([](TPropBuilder<TuxCustomLookupDBGrid>& p) {
    using G = TuxCustomLookupDBGrid;
    p.Prop("DataSource", &G::DataSource, &G::SetDataSource);
    p.Prop("KeyFieldNames", &G::KeyFieldNames, &G::SetKeyFieldNames).Default(AnsiString());
  });
  using P = TuxLookupComboBoxProperties;
  RegisterProps<P>([](TPropBuilder<P>& p) {
    p.Prop("AssignedValues", &P::AssignedValues);
    // The drop-down button alone is the default: it is not written.
    p.Prop("Buttons", &P::Buttons, &P::SetButtons).Stored([](TObject* O) {
      return !static_cast<P*>(O)->HasDefaultButtons();
    });
    p.Prop("ButtonGlyph", &P::ButtonGlyph, &P::SetButtonGlyph).Stored([](TObject* O) {
      return !static_cast<P*>(O)->ButtonGlyph()->Empty();
    });
    p.Prop("CharCase", &P::CharCase, &P::SetCharCase).Default(TEditCharCase::ecNormal);
    // The defaults here have to equal what the constructors set. A property at its default is not
    // written, and on loading it keeps the constructor's value, so a mismatch would lose the
    // setting.
    p.Prop("DropDownAutoSize", &P::DropDownAutoSize, &P::SetDropDownAutoSize).Default(false);
    p.Prop("DropDownHeight", &P::DropDownHeight, &P::SetDropDownHeight).Default(0);
    p.Prop("DropDownListStyle", &P::DropDownListStyle, &P::SetDropDownListStyle).Default(lsEditFixedList);
    p.Prop("DropDownRows", &P::DropDownRows, &P::SetDropDownRows).Default(8);
    p.Prop("DropDownSizeable", &P::DropDownSizeable, &P::SetDropDownSizeable).Default(false);
    p.Prop("DropDownWidth", &P::DropDownWidth, &P::SetDropDownWidth).Default(0);
    p.Prop("GridMode", &P::GridMode, &P::SetGridMode).Default(false);
    p.Prop("HideSelection", &P::HideSelection, &P::SetHideSelection).Default(true);
    p.Prop("ImeMode", &P::ImeMode, &P::SetImeMode).Default(imDontCare);
    p.Prop("ImeName", &P::ImeName, &P::SetImeName);
    p.Prop("ImmediateDropDown", &P::ImmediateDropDown, &P::SetImmediateDropDown).Default(true);
    p.Prop("IncrementalFiltering", &P::IncrementalFiltering, &P::SetIncrementalFiltering).Default(true);
    // With a lookup field the key names come from the field, so writing them would keep a second
    // copy that could go stale. ListColumns and ListFieldIndex follow the same rule.
    p.Prop("KeyFieldNames", &P::KeyFieldNames, &P::SetKeyFieldNames).Stored([](TObject* O) {
      auto* o = static_cast<P*>(O);
      return !o->IsDefinedByLookupField() && !o->KeyFieldNames().empty();
    });
    p.Prop("ListColumns", &P::ListColumns, &P::SetListColumns).Stored([](TObject* O) {
      auto* o = static_cast<P*>(O);
      return !o->IsDefinedByLookupField() && o->ListColumns()->Count() > 0;
    });
    p.Prop("ListFieldNames", &P::ListFieldNames, &P::SetListFieldNames).Stored(false);
    // SetListFieldIndex cuts the index to the columns present, so an index set before the columns
    // would become 0.
    p.Prop("ListFieldIndex", &P::ListFieldIndex, &P::SetListFieldIndex).Stored([](TObject* O) {
      auto* o = static_cast<P*>(O);
      return !o->IsDefinedByLookupField() && o->ListFieldIndex() != 0;
    });
    p.Prop("ListOptions", &P::ListOptions, &P::SetListOptions);
    p.Prop("ListSource", &P::ListSource, &P::SetListSource);
    p.Prop("MaxLength", &P::MaxLength, &P::SetMaxLength).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsMaxLengthStored();
    });
    p.Prop("OEMConvert", &P::OEMConvert, &P::SetOEMConvert).Default(false);
    p.Prop("PopupAlignment", &P::PopupAlignment, &P::SetPopupAlignment).Default(taLeftJustify);
    p.Prop("PostPopupValueOnTab", &P::PostPopupValueOnTab, &P::SetPostPopupValueOnTab).Default(false);
    p.Prop("Revertable", &P::Revertable, &P::SetRevertable).Default(false);
    p.Prop("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).Default(true);
    // These events are plain members, so one member pointer serves for reading and writing.
    // OnSortingChanged needs accessors because it is kept on the data controller.
    p.Prop("OnCloseUp", &P::OnCloseUp, &P::OnCloseUp);
    p.Prop("OnInitPopup", &P::OnInitPopup, &P::OnInitPopup);
    p.Prop("OnNewLookupDisplayText", &P::OnNewLookupDisplayText, &P::OnNewLookupDisplayText);
    p.Prop("OnPopup", &P::OnPopup, &P::OnPopup);
    p.Prop("OnSortingChanged", &P::OnSortingChanged, &P::SetOnSortingChanged);
  });
  RegisterProps<TuxLookupComboBox>([](TPropBuilder<TuxLookupComboBox>& p) {
    using E = TuxLookupComboBox;
    p.Prop("Properties", &E::Properties, &E::SetProperties);
    p.Prop("EditValue", [](E* O) { return O->EditValue(); }, [](E* O, const Variant& V) { O->SetEditValue(V); })
        .Stored([](TObject* O) { return !VarIsNull(static_cast<E*>(O)->EditValue()); });
    uxPublishEditStyles(p);
    p.Prop("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(true);
    p.Prop("BeepOnEnter", &TuxCustomTextEdit::BeepOnEnter, &TuxCustomTextEdit::SetBeepOnEnter).Default(true);
    PublishControlProps(p,
                        "Anchors Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName ParentColor "
                        "ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible OnClick "
                        "OnContextPopup OnDblClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown "
                        "OnMouseMove OnMouseUp",
                        TControlPropDefaults{clWindow, false, true, true});
  });
  RegisterProps<TuxEditRepositoryLookupComboBoxItem>([](TPropBuilder<TuxEditRepositoryLookupComboBoxItem>& p) {
    using I = TuxEditRepositoryLookupComboBoxItem;
    p.Prop("Properties", &I::Properties, &I::SetProperties);
  });
}

}  // namespace

// Made on first use, and the pointer is cleared at shut-down, so a later call would start a new,
// empty registry.
TuxEditDBRegisteredRepositoryItems* GetEditDBRegisteredRepositoryItems() {
  if (!DBRegistry) DBRegistry = new TuxEditDBRegisteredRepositoryItems();
  return DBRegistry;
}

// The base unit comes first and the default items last. An item whose editor kind is unknown holds
// only base properties, and RegisterDefaultItems casts the lookup item's properties to this
// editor's class.
void uxInitLookupComboBoxUnit() {
  uxInitLookupEditUnit();
  uxRegisterEditClass<TuxLookupComboBox>();
  uxGetEditPropertiesRegistry()->Register(
      TuxLookupComboBoxProperties::StaticClass(),
      uxTranslateString("LookupComboBox|Represents a lookup combo box control"));
  uxGetFilterEditsController()->Register(TuxLookupComboBoxProperties::StaticClass(), &FilterLookupComboBoxHelper);
  PublishLookupComboBox();
  RegisterDefaultItems();
}

void uxDoneLookupComboBoxUnit() {
  // Asked first because the controller may already be gone at shut-down.
  if (uxFilterEditsControllerExists())
    uxGetFilterEditsController()->Unregister(TuxLookupComboBoxProperties::StaticClass(), &FilterLookupComboBoxHelper);
  if (DBRegistry) {
    // Only the fallback and the type entries are unregistered by hand; the currency and lookup
    // entries go with the registry's destructor.
    DBRegistry->UnregisterFallbackItem(-1);
    for (const TTypeItem& T : TypeItems) DBRegistry->UnregisterItem(T.DataType, -1);
    // Deleted before the items are freed, so it does not hold entries for items that no longer
    // exist.
    delete DBRegistry;
    DBRegistry = nullptr;
  }
  while (!UnitItems().empty()) UnitItems().back()->Free();  // each leaves the list as it goes
  // Has to outlive the loop above: its callback takes each freed item off the list, and without it
  // the loop would not end.
  delete UnitItemsNotificator;
  UnitItemsNotificator = nullptr;
  uxDoneLookupEditUnit();
}
