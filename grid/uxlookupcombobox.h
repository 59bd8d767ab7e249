// The lookup combo box: a dataset-bound lookup editor whose drop-down is a
// lookup DB grid owned by its properties; its repository item; its filter
// helper; and the registry that answers, for a dataset field, which repository
// item a column bound to it shows when it has none of its own.
#pragma once

#include <vector>

#include "editors/uxeditrepository.h"
#include "grid/uxdblookupedit.h"

class TuxLookupComboBoxProperties : public TuxCustomDBLookupEditProperties {
  PV_CLASS(TuxLookupComboBoxProperties, TuxCustomDBLookupEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxLookupComboBoxProperties(TPersistent* AOwner);
  ~TuxLookupComboBoxProperties() override;
  void Assign(TPersistent* Source) override;

  TuxCustomLookupDBGrid* Grid() const { return FGrid; }

  // -- the list, on the grid --
  int GetListColumnCount() override;
  TuxCustomLookupGrid* GetLookupGrid() override;
  TuxCustomDataController* GetListDataController() override;
  TuxDBDataController* GetListDBDataController() override;
  int GetListWidth() override;
  int CalcHeightForRows(int Height) override;
  int GetHeightForRows(int Count) override;
  bool IsPointOnListRow(const TPoint& P) override;
  void SetListHandlers(TNotifyEvent Select, TuxLookupListCloseUpEvent CloseUp, TNotifyEvent Notify) override;
  void SetListLookAndFeel(TuxLookAndFeel* LookAndFeel, TColor Color, TFont* Font) override;
  void RememberCursorPos() override;
  void MakeFocusedRowVisible() override;
  void ReleaseListCapture() override;
  void BeginListColumnsUpdate() override;
  void EndListColumnsUpdate() override;
  void AddListColumnForField(const AnsiString& FieldName) override;
  void SetListColumnsFromFieldNames(const AnsiString& Names) override;
  TField* GetListField(int Index) override;
  void GetListFieldName(int Index, AnsiString& Name) override;
  int FindListColumnByFieldName(const AnsiString& Name) override;

  // -- added --
  virtual TClass GetLookupGridClass();
  virtual void ListOptionsChanged(TObject* Sender) { Changed(); }
  TuxCustomEditClass GetContainerClass() override;

  // -- published --
  TuxLookupDBGridColumns* ListColumns() const;
  void SetListColumns(TuxLookupDBGridColumns* Value);
  TuxLookupGridOptions* ListOptions() const;
  void SetListOptions(TuxLookupGridOptions* Value);
  TDataSource* ListSource();
  void SetListSource(TDataSource* Value);
  TNotifyEvent OnSortingChanged() const;
  void SetOnSortingChanged(TNotifyEvent Value);

 private:
  TuxCustomLookupDBGrid* FGrid = nullptr;  // owned
};

class TuxCustomLookupComboBox : public TuxCustomDBLookupEdit {
  PV_CLASS(TuxCustomLookupComboBox, TuxCustomDBLookupEdit)
 public:
  explicit TuxCustomLookupComboBox(TComponent* AOwner, bool AIsInplace = false)
      : TuxCustomDBLookupEdit(AOwner, AIsInplace) {}
  TuxLookupComboBoxProperties* Properties() const {
    return static_cast<TuxLookupComboBoxProperties*>(TuxCustomEdit::Properties());
  }
  TuxLookupComboBoxProperties* GetActiveProperties() {
    return static_cast<TuxLookupComboBoxProperties*>(TuxCustomEdit::GetActiveProperties());
  }
  TuxCustomEditPropertiesClass GetPropertiesClass() override {
    return TuxLookupComboBoxProperties::StaticClass();
  }
};

class TuxLookupComboBox : public TuxCustomLookupComboBox {
  PV_CLASS(TuxLookupComboBox, TuxCustomLookupComboBox)
 public:
  explicit TuxLookupComboBox(TComponent* AOwner, bool AIsInplace = false)
      : TuxCustomLookupComboBox(AOwner, AIsInplace) {}
  void SetProperties(TuxLookupComboBoxProperties* Value) { Properties()->Assign(Value); }
};

// Sets a lookup combo box up to enter a filter value.
class TuxFilterLookupComboBoxHelper : public TuxFilterComboBoxHelper {
 public:
  bool KeepsDefaultValuesProvider(TuxCustomEditProperties* EditProperties) const override;
  TClass GetEditClass() const override;
  void GetFilterValue(TuxCustomEdit* Edit, TuxCustomEditProperties* EditProperties, AnsiString& DisplayText,
                      Variant& Value) const override;
  void SupportedFilterOperators(TuxCustomEditProperties* Properties, TuxValueTypeClass ValueTypeClass,
                                TuxFilterBuilderOperators& Operators, bool ExtendedSet) const override;
  void PrepareProperties(TuxCustomEditProperties* Properties, TuxCustomEditProperties* EditProperties,
                         bool KeepButtons) const override;
  bool IsFilterValueValid(TuxValueTypeClass ValueTypeClass, Variant& Value) const override { return true; }
};

class TuxEditRepositoryLookupComboBoxItem : public TuxEditRepositoryItem {
  PV_CLASS(TuxEditRepositoryLookupComboBoxItem, TuxEditRepositoryItem)
 public:
  explicit TuxEditRepositoryLookupComboBoxItem(TComponent* AOwner) : TuxEditRepositoryItem(AOwner) {}
  TuxCustomEditPropertiesClass GetEditPropertiesClass() override {
    return TuxLookupComboBoxProperties::StaticClass();
  }
  TuxLookupComboBoxProperties* Properties() const {
    return static_cast<TuxLookupComboBoxProperties*>(TuxEditRepositoryItem::Properties());
  }
  void SetProperties(TuxLookupComboBoxProperties* Value) { Properties()->Assign(Value); }
};

// The default repository items by dataset field: by data type, with a
// currency item and a lookup item beside them.
class TuxEditDBRegisteredRepositoryItems : public TuxEditRegisteredRepositoryItems {
  PV_CLASS(TuxEditDBRegisteredRepositoryItems, TuxEditRegisteredRepositoryItems)
 public:
  explicit TuxEditDBRegisteredRepositoryItems(TPersistent* AOwner = nullptr)
      : TuxEditRegisteredRepositoryItems(AOwner) {}
  ~TuxEditDBRegisteredRepositoryItems() override;

  TuxEditRepositoryItem* GetItemByField(TField* Field);
  TuxEditRepositoryItem* GetItemByDataType(TFieldType DataType);
  TuxEditRepositoryItem* GetCurrencyItem();
  TuxEditRepositoryItem* GetLookupItem();
  void RegisterItem(TFieldType DataType, int Version, TuxEditRepositoryItem* Item) {
    TuxEditRegisteredRepositoryItems::RegisterItem(DataType, Version, Item);
  }
  void UnregisterItem(TFieldType DataType, int Version) {
    TuxEditRegisteredRepositoryItems::UnregisterItem(DataType, Version);
  }
  void RegisterCurrencyItem(int Version, TuxEditRepositoryItem* Item);
  void RegisterLookupItem(int Version, TuxEditRepositoryItem* Item);
  void ItemRemoved(TuxEditRepositoryItem* Item) override;
  void ClearAll();
  int CurrencyItemCount() const { return int(FCurrencyItems.size()); }
  int LookupItemCount() const { return int(FLookupItems.size()); }

 private:
  // Item, or the default item when Item's editor kind is not registered.
  TuxEditRepositoryItem* Usable(TuxEditRepositoryItem* Item);
  std::vector<TEntry> FCurrencyItems, FLookupItems;
  bool FDestroying = false;
};

// The process-wide registry, made on first use.
TuxEditDBRegisteredRepositoryItems* GetEditDBRegisteredRepositoryItems();

// Start-up: the editor's class and published properties, its entry
// "LookupComboBox" and filter helper, the repository item class for window
// descriptions and the default items by field kind. Shut-down undoes them.
void uxInitLookupComboBoxUnit();
void uxDoneLookupComboBoxUnit();
