// The lookup editor bound to a list dataset: the list is a lookup grid over a
// dataset-bound data controller whose key fields identify a record and whose
// columns are bound to fields by name; the display column's field gives the
// text. A lookup field of the edited dataset may define the list itself. In
// grid mode only a window of the list dataset is loaded, and display texts
// come from a bounded cache of the texts found.
#pragma once

#include <memory>

#include "data/uxdbdata.h"
#include "grid/uxdbdefaults.h"
#include "grid/uxlookupedit.h"
#include "grid/uxlookupgrid.h"
#include "platform/db/db.h"

class TuxCustomDBLookupEdit;
class TuxCustomDBLookupEditProperties;
class TuxCustomLookupDBGrid;
class TuxLookupGridDBDataController;

// The current key of a dataset-bound list is the record's key-field value
// (a variant array for several key fields).
class TuxCustomDBLookupEditLookupData : public TuxCustomLookupEditLookupData {
  PV_CLASS(TuxCustomDBLookupEditLookupData, TuxCustomLookupEditLookupData)
 public:
  using OwnerType = TPersistent;
  explicit TuxCustomDBLookupEditLookupData(TPersistent* AOwner) : TuxCustomLookupEditLookupData(AOwner) {}
  void SetCurrentKeyFromRecord(int RecordIndex) override;
  void LocateCurrentKey() override;
};

class TuxCustomDBLookupEditProperties : public TuxCustomLookupEditProperties {
  PV_CLASS(TuxCustomDBLookupEditProperties, TuxCustomLookupEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxCustomDBLookupEditProperties(TPersistent* AOwner);
  ~TuxCustomDBLookupEditProperties() override;
  void Assign(TPersistent* Source) override;

  // -- queries --
  TField* GetDefaultsField();
  TField* GetBoundLookupField();
  AnsiString GetLookupResultFieldName();
  TField* GetDisplayField();
  bool IsGridMode() const { return FLookupList != nullptr; }
  TField* LookupField() const { return FLookupField; }
  TDataSource* LookupSource() const { return FLookupSource.get(); }
  TuxLookupList* LookupList() const { return FLookupList.get(); }
  bool SyncLookup() const { return FSyncLookup; }
  // Most display texts the grid-mode cache keeps before it starts over.
  static constexpr int MaxCachedTexts = 4096;

  // -- virtual operations added --
  virtual void BeginListColumnsUpdate() {}
  virtual void AddListColumnForField(const AnsiString& FieldName) {}
  virtual void SetListColumnsFromFieldNames(const AnsiString& Names) {}
  virtual void EndListColumnsUpdate() {}
  virtual TField* GetListField(int Index) { return nullptr; }
  virtual void GetListFieldName(int Index, AnsiString& Name) { Name = ""; }
  virtual int FindListColumnByFieldName(const AnsiString& Name) { return -1; }
  virtual TuxDBDataController* GetListDBDataController() { return nullptr; }
  virtual void UpdateLookupField();
  virtual void SyncListFieldFromLookup();
  virtual void LookupFieldFreed(TComponent* Sender);

  // -- overrides of the lookup list --
  bool IsLookupFieldBound() override { return GetBoundLookupField() != nullptr; }
  int GetListFieldIndex() override;
  void SetListFieldIndex(int Index) override;
  bool GetIncrementalFiltering() override;
  void GetNullKey(Variant& Key) override;
  bool IsKeyTheListField() override;
  void LockListData() override;
  void UnlockListData() override;
  int FindByText(int ColumnIndex, const AnsiString& Text, bool Partial) override;
  void GetDisplayText(const Variant& Key, AnsiString& Text, bool FullText = false) override;
  int HasTextualValue(bool EditFocused) override;
  TAlignment GetDefaultHorzAlignment() override;
  int GetDefaultMaxLength() override;
  void DefaultValuesProviderDestroyed() override;
  void Changed() override;
  TClass GetLookupDataClass() override;
  TuxCustomEditClass GetContainerClass() override;

  // -- published --
  AnsiString KeyFieldNames();
  void SetKeyFieldNames(const AnsiString& Value);
  AnsiString ListFieldNames();
  void SetListFieldNames(const AnsiString& Value);
  int ListFieldIndex() { return GetListFieldIndex(); }
  bool GridMode() const { return IsGridMode(); }
  void SetGridMode(bool Value);

  // Raises "Circular datalinks are not allowed" when Source would feed the
  // dataset of the edited field (or a master above it).
  void CheckCircularLinks(TDataSource* Source);
  void CheckCircularLinks();
  // Empties the grid-mode cache (the list dataset changed or reopened).
  void ClearLookupCache();

 protected:
  void SetLookupField(TField* Field);
  void ApplyGridMode();
  // The list data source the circular check tests (the list data controller's).
  TDataSource* GetListDataSource();

 private:
  class TCacheLink;
  TField* FLookupField = nullptr;
  std::unique_ptr<TuxFreeNotificator> FLookupFieldNotificator;
  std::unique_ptr<TDataSource> FLookupSource;
  std::unique_ptr<TuxLookupList> FLookupList;
  std::unique_ptr<TCacheLink> FCacheLink;
  bool FSyncLookup = false;
  bool FLocatingText = false;  // the list dataset moves for a lookup of this object
  int FLockGridModeCount = 0;
};

class TuxCustomDBLookupEdit : public TuxCustomLookupEdit {
  PV_CLASS(TuxCustomDBLookupEdit, TuxCustomLookupEdit)
 public:
  explicit TuxCustomDBLookupEdit(TComponent* AOwner, bool AIsInplace = false)
      : TuxCustomLookupEdit(AOwner, AIsInplace) {}
  TuxCustomDBLookupEditProperties* Properties() const {
    return static_cast<TuxCustomDBLookupEditProperties*>(TuxCustomEdit::Properties());
  }
  TuxCustomDBLookupEditProperties* GetActiveProperties() {
    return static_cast<TuxCustomDBLookupEditProperties*>(TuxCustomEdit::GetActiveProperties());
  }
  TuxCustomEditPropertiesClass GetPropertiesClass() override {
    return TuxCustomDBLookupEditProperties::StaticClass();
  }
  void GetClearValue(Variant& Value) override;
  bool IsValidChar(char Key) override;
  void ItemIndexToLookupKey(int Index, Variant& Key) override;
  void LookupKeyToEditValue(const Variant& Key, Variant& Value) override { Value = Key; }
  int LookupKeyToItemIndex(const Variant& Key) override;
};

// ---- the lookup DB grid ----

// A list column bound to a field of the list dataset by name.
class TuxLookupDBGridColumn : public TuxLookupGridColumn {
  PV_CLASS(TuxLookupDBGridColumn, TuxLookupGridColumn)
 public:
  explicit TuxLookupDBGridColumn(TCollection* ACollection);
  void Assign(TPersistent* Source) override;
  TuxLookupGridDBDataController* DataController() const;
  AnsiString FieldName() const;
  void SetFieldName(const AnsiString& Value);
  TField* GetField() const;
  AnsiString GetDefaultCaption() override;
  TuxEditRepositoryItem* GetDefaultRepositoryItem() override;
  int GetDefaultWidth() override;
  TClass GetDefaultValuesProviderClass() override;
  void UpdateProviderField();
};

class TuxLookupDBGridColumns : public TuxLookupGridColumns {
  PV_CLASS(TuxLookupDBGridColumns, TuxLookupGridColumns)
 public:
  using TuxLookupGridColumns::TuxLookupGridColumns;
  TuxLookupDBGridColumn* Add() { return static_cast<TuxLookupDBGridColumn*>(TCollection::Add()); }
  TuxLookupDBGridColumn* Items(int Index) const {
    return static_cast<TuxLookupDBGridColumn*>(TCollection::Items(Index));
  }
  TuxLookupDBGridColumn* FindByFieldName(const AnsiString& Name) const;
};

// The list's dataset-bound data controller: it never follows the dataset's
// position or inserts into it by itself.
class TuxLookupGridDBDataController : public TuxDBDataController {
  PV_CLASS(TuxLookupGridDBDataController, TuxDBDataController)
 public:
  explicit TuxLookupGridDBDataController(TComponent* AOwner);
  TuxCustomLookupDBGrid* Grid() const;
  TObject* GetItem(int Index) override;
  void UpdateScrollBars() override;
};

class TuxCustomLookupDBGrid : public TuxCustomLookupGrid {
  PV_CLASS(TuxCustomLookupDBGrid, TuxCustomLookupGrid)
 public:
  explicit TuxCustomLookupDBGrid(TComponent* AOwner);
  TuxLookupDBGridColumns* Columns() const { return static_cast<TuxLookupDBGridColumns*>(TuxCustomLookupGrid::Columns()); }
  TuxLookupGridDBDataController* DataController() const {
    return static_cast<TuxLookupGridDBDataController*>(TuxCustomLookupGrid::DataController());
  }
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  AnsiString KeyFieldNames() const;
  void SetKeyFieldNames(const AnsiString& Value);

  virtual void CreateColumnsFromFieldNames(const std::vector<AnsiString>& List);
  void SetListColumnsFromFieldNames(const AnsiString& Names);

  TClass GetColumnClass() override;
  TClass GetColumnsClass() override;
  TClass GetDataControllerClass() override;
  void DataChanged() override;
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind Kind, TScrollCode Code, int& ScrollPos) override;

 protected:
  // In grid mode over a sequenced dataset the scroll bar stands for the
  // whole dataset, not for the loaded window.
  bool UsesDataSetScrollBar();
};
