// Editor defaults taken from a dataset field: a grid column or a lookup-list
// column bound to a field shows and edits its value the way the field
// describes it (alignment, formats, mask, maximum length, bounds, precision,
// read-only and required state, blob kind, currency, valid characters).
//
// The provider keeps weak references to its field and data source: it never
// frees them, and a free notification clears a reference before any further
// question can reach the freed object. Without a field, a dataset or an open
// dataset every field-based answer is the neutral base provider's.
#pragma once
#include "editors/uxedit.h"
#include "framework/uxclasses.h"

class TDataSource;
class TField;

class TuxCustomDBEditDefaultValuesProvider : public TuxCustomEditDefaultValuesProvider {
  PV_CLASS(TuxCustomDBEditDefaultValuesProvider, TuxCustomEditDefaultValuesProvider)
 public:
  using OwnerType = TPersistent;
  explicit TuxCustomDBEditDefaultValuesProvider(TPersistent* AOwner);
  ~TuxCustomDBEditDefaultValuesProvider() override;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  TField* Field() const { return FField; }
  void SetField(TField* Value);

  // The answers, in the provider's order.
  bool CanStartEditing() override;
  TAlignment GetDefaultAlignment() override;
  int GetDefaultBlobKind() override;
  bool IsFieldModifiable() override;
  AnsiString GetDefaultDisplayFormat() override;
  AnsiString GetDefaultEditFormat() override;
  AnsiString GetDefaultEditMask() override;
  bool IsDefaultFloatValue() override;
  int GetDefaultMaxLength() override;
  double GetDefaultMaxValue() override;
  double GetDefaultMinValue() override;
  int GetDefaultPrecision() override;
  bool GetDefaultReadOnly() override;
  bool GetDefaultRequired() override;
  bool IsBlobValue() override;
  bool IsCurrencyValue() override;
  // The field is assigned, has a dataset and that dataset is open.
  bool IsDataAvailable() override;
  bool IsDataStore() override { return true; }
  bool HasDisplayFormat(bool CurrencyCounts) override;
  // The field's text is formatted by itself (no display format of its own).
  bool HasGetTextHandler() override;
  bool HasSetTextHandler() override;
  bool IsValidChar(char Key) override;

 protected:
  // The field (or data source) named by Sender is being freed.
  void FieldOrSourceFreed(TComponent* Sender);
  // A bound of the field as the editor uses it (Max selects MaxValue).
  double FieldBound(bool Max);

 private:
  TDataSource* FDataSource = nullptr;  // weak
  TField* FField = nullptr;            // weak
  TuxFreeNotificator* FFreeNotificator = nullptr;  // owned
};

// The neutral provider of a lookup grid's column: a display format is
// defined when the lookup grid's data controller keeps the column's values
// as texts.
class TuxLookupGridDefaultValuesProvider : public TuxCustomEditDefaultValuesProvider {
  PV_CLASS(TuxLookupGridDefaultValuesProvider, TuxCustomEditDefaultValuesProvider)
 public:
  using OwnerType = TPersistent;
  explicit TuxLookupGridDefaultValuesProvider(TPersistent* AOwner) : TuxCustomEditDefaultValuesProvider(AOwner) {}
  bool HasDisplayFormat(bool CurrencyCounts) override;
};

// The provider of a dataset-bound lookup grid's column: field defaults, with
// the lookup grid's rule for display formats.
class TuxLookupDBGridDefaultValuesProvider : public TuxCustomDBEditDefaultValuesProvider {
  PV_CLASS(TuxLookupDBGridDefaultValuesProvider, TuxCustomDBEditDefaultValuesProvider)
 public:
  using OwnerType = TPersistent;
  explicit TuxLookupDBGridDefaultValuesProvider(TPersistent* AOwner) : TuxCustomDBEditDefaultValuesProvider(AOwner) {}
  bool HasDisplayFormat(bool CurrencyCounts) override;
};

// The provider of a grid item's dataset binding. FieldName is the binding's
// field name; an item bound to no field is always modifiable.
class TuxGridDBDefaultValuesProvider : public TuxCustomDBEditDefaultValuesProvider {
  PV_CLASS(TuxGridDBDefaultValuesProvider, TuxCustomDBEditDefaultValuesProvider)
 public:
  using OwnerType = TPersistent;
  explicit TuxGridDBDefaultValuesProvider(TPersistent* AOwner) : TuxCustomDBEditDefaultValuesProvider(AOwner) {}
  const AnsiString& FieldName() const { return FFieldName; }
  void SetFieldName(const AnsiString& Value) { FFieldName = Value; }
  bool IsFieldModifiable() override;
  // The grid item's rule (the grid's own provider's).
  bool HasDisplayFormat(bool CurrencyCounts) override;

 private:
  AnsiString FFieldName;
};
