// The "Custom Filter" dialog: filters one item with at most two conditions
// joined by AND or OR. Each condition is an operator from a list and a value
// typed in an editor of the item's own kind.
#pragma once
#include "editors/uxfiltervaluehelpers.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"

class TuxButton;
class TuxComboBox;
class TuxLookAndFeel;
class TuxRadioButton;

class TuxFilterDialog : public TForm {
  PV_CLASS(TuxFilterDialog, TForm)
 public:
  explicit TuxFilterDialog(TComponent* AOwner) : TForm(AOwner) {}

  TLabel* lblTitle = nullptr;
  TBevel* bvlLine = nullptr;
  TLabel* lblColumnCaption = nullptr;
  TuxComboBox* cbOperator1 = nullptr;
  TuxRadioButton* rbAnd = nullptr;
  TuxRadioButton* rbOr = nullptr;
  TuxComboBox* cbOperator2 = nullptr;
  TLabel* lblEdit1PlaceHolder = nullptr;
  TLabel* lblEdit2PlaceHolder = nullptr;
  TLabel* lblSingle = nullptr;
  TLabel* lblSeries = nullptr;
  TuxButton* btnOK = nullptr;
  TuxButton* btnCancel = nullptr;

  // Fills the lists, makes the value editors and reads the item's existing
  // conditions from Criteria.
  void Initialize(TuxFilterCriteria* ACriteria, TObject* AItemLink, TuxFilterEditHelperClass AHelper,
                  TuxCustomEditProperties* AProperties, const AnsiString& ItemCaption,
                  TuxValueTypeClass AValueType);
  // Replaces the item's conditions in the criteria by the dialog's.
  void ApplyToCriteria();

  TuxCustomEdit* Edit1() const { return FEdit1; }
  TuxCustomEdit* Edit2() const { return FEdit2; }
  const TuxFilterBuilderOperators& Operators() const { return FOperators; }
  // The operator chosen in a list: 0 for none or the empty entry.
  static TuxFilterBuilderOperator SelectedOperator(TuxComboBox* List);
  const Variant& Value1() const { return FValue1; }
  const Variant& Value2() const { return FValue2; }
  // Whether the item's conditions were read from a NOT AND or NOT OR list.
  bool Negated() const { return FNegated; }

  void cbOperator1Click(TObject* Sender);
  void cbOperator2PropertiesChange(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);

  HWND OwnerWnd = nullptr;

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  void FillOperators(TuxComboBox* List, bool WithEmpty);
  void SelectOperator(TuxComboBox* List, TuxFilterBuilderOperator Operator);
  void ReadCondition(TuxFilterCriteriaItem* Item, TuxComboBox* List, TuxCustomEdit* Edit);
  void AdjustWildcards(TuxCustomEdit* Edit, TuxComboBox* List);
  void AdjustHints();
  void ReadValue(TuxCustomEdit* Edit, TuxComboBox* List, Variant& Value, AnsiString& Text);
  void AddCondition(TuxFilterCriteriaItemList* List, TuxComboBox* Operators, const Variant& Value,
                    AnsiString Text);

  TuxFilterCriteria* FCriteria = nullptr;  // not owned
  AnsiString FText1, FText2;
  TuxCustomEdit* FEdit1 = nullptr;  // owned by the form as their parent
  TuxCustomEdit* FEdit2 = nullptr;
  TuxFilterEditHelperClass FHelper = nullptr;
  TuxCustomEditProperties* FProperties = nullptr;
  TuxFilterBuilderOperators FOperators;
  Variant FValue1, FValue2;
  TuxValueTypeClass FValueType = nullptr;
  TObject* FItemLink = nullptr;
  bool FNegated = false;
};

// Whether Criteria hold more than the dialog can show: anything but an AND
// root of single conditions and two-condition AND/OR lists, each over an
// item of its own, with the simple comparison kinds.
bool uxFilterNeedsFilterBuilder(TuxFilterCriteria* Criteria);

// Shows the dialog for one item; true when it closed with OK and the
// criteria were changed. False at once without criteria or without a filter
// helper for the properties' class.
bool uxShowFilterDialog(TuxFilterCriteria* Criteria, TObject* ItemLink, TuxCustomEditProperties* Properties,
                        const AnsiString& ItemCaption, TuxValueTypeClass ValueType,
                        TuxLookAndFeel* LookAndFeel = nullptr, TFont* Font = nullptr);

// Start-up: the dialog's class, fields and handlers.
void uxFilterDialogInit();
