// The MRU edit: a combo box whose list holds the most recently used texts.
// Every committed text moves to the top of the list (or is inserted there),
// the list is cut to MaxItemCount, and an ellipsis button beside the
// drop-down button fires OnButtonClick.
#pragma once
#include "editors/uxcombobox.h"

class TuxCustomMRUEditProperties : public TuxCustomComboBoxProperties {
  PV_CLASS(TuxCustomMRUEditProperties, TuxCustomComboBoxProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxCustomMRUEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;
  TuxCustomEditClass GetContainerClass() override;
  void SyncListItemsTo(TuxCustomEditProperties* Properties) override;

  // 0 keeps every item; negative values are taken as 0.
  int MaxItemCount() const { return FMaxItemCount; }
  void SetMaxItemCount(int Value);
  bool ShowEllipsis() const { return FShowEllipsis; }
  void SetShowEllipsis(bool Value);
  // Deletes the last items until at most MaxItemCount remain.
  void DeleteExtraItems();

  // The ellipsis button's click (hides the editor base's button event).
  TNotifyEvent OnButtonClick;

 private:
  int FMaxItemCount = 0;
  bool FShowEllipsis = true;
};

class TuxMRUEditProperties : public TuxCustomMRUEditProperties {
  PV_CLASS(TuxMRUEditProperties, TuxCustomMRUEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxMRUEditProperties(TPersistent* AOwner) : TuxCustomMRUEditProperties(AOwner) {}
};

class TuxCustomMRUEdit : public TuxCustomComboBox {
  PV_CLASS(TuxCustomMRUEdit, TuxCustomComboBox)
 public:
  explicit TuxCustomMRUEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomComboBox(AOwner, AIsInplace) {}
  TuxCustomMRUEditProperties* Properties() const {
    return static_cast<TuxCustomMRUEditProperties*>(TuxCustomEdit::Properties());
  }
  TuxCustomMRUEditProperties* GetActiveProperties() {
    return static_cast<TuxCustomMRUEditProperties*>(TuxCustomEdit::GetActiveProperties());
  }
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxCustomMRUEditProperties::StaticClass(); }

  // Puts Text at the top of the list: moved there when present (ignoring
  // case), else announced as a new lookup text, inserted and the list cut.
  virtual void AddItem(const AnsiString& Text);

  void DoButtonClick(int Index) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void LookupDataChanged(TObject* Sender) override;
  void SetDisplayValue(const Variant& Value) override;
  void PropertiesChanged(TObject* Sender) override;

 private:
  bool FAdding = false;
};

class TuxMRUEdit : public TuxCustomMRUEdit {
  PV_CLASS(TuxMRUEdit, TuxCustomMRUEdit)
 public:
  explicit TuxMRUEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomMRUEdit(AOwner, AIsInplace) {}
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxMRUEditProperties::StaticClass(); }
  TuxMRUEditProperties* Properties() const {
    return static_cast<TuxMRUEditProperties*>(TuxCustomEdit::Properties());
  }
  void SetProperties(TuxMRUEditProperties* Value) { Properties()->Assign(Value); }
};

// The MRU edit's class, published properties, editor-properties entry and
// filter helper; start-up and shutdown are counted.
void uxInitMRUEditUnit();
void uxDoneMRUEditUnit();
