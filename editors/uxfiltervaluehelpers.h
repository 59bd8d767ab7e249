// Filter-value edit helpers: for each editor kind, how its editor is set up
// to enter the value of a filter condition, which operators make sense, and
// how values are checked; the controller that maps properties classes to
// helpers; the filter builder's operator codes, texts and value check.
#pragma once
#include <bitset>

#include "data/uxdatastorage.h"
#include "data/uxfilter.h"
#include "editors/uxedit.h"

PV_DECLARE_EXCEPTION(EuxFilterControlError, Exception)

// Filter builder operator codes 0..36 and sets of them.
using TuxFilterBuilderOperator = int;
constexpr TuxFilterBuilderOperator fboNone = 0, fboEqual = 1, fboNotEqual = 2, fboLess = 3, fboLessEqual = 4,
                                   fboGreater = 5, fboGreaterEqual = 6, fboLike = 7, fboNotLike = 8,
                                   fboBlanks = 9, fboNonBlanks = 10, fboBetween = 11, fboNotBetween = 12,
                                   fboInList = 13, fboNotInList = 14, fboYesterday = 15, fboToday = 16,
                                   fboFuture = 36;
inline constexpr int uxFilterBuilderOperatorCount = 37;
using TuxFilterBuilderOperators = std::bitset<uxFilterBuilderOperatorCount>;

// Helpers act through their operations only: one shared instance per kind.
class TuxCustomFilterEditHelper {
 public:
  virtual ~TuxCustomFilterEditHelper() = default;
  virtual void ClearPropertiesEvents(TuxCustomEditProperties* Properties) const;
  virtual void InitializeFilterEdit(TuxCustomEdit* Edit, TuxCustomEditProperties* EditProperties) const;
  virtual bool KeepsDefaultValuesProvider(TuxCustomEditProperties* EditProperties) const { return true; }
  virtual bool KeepsButtons() const { return false; }
  // The editor class of the kind (registered with uxRegisterEditClass); none in the base.
  virtual TClass GetEditClass() const { return nullptr; }
  virtual void GetFilterValue(TuxCustomEdit* Edit, TuxCustomEditProperties* EditProperties, AnsiString& DisplayText,
                              Variant& Value) const;
  virtual void SupportedFilterOperators(TuxCustomEditProperties* Properties, TuxValueTypeClass ValueTypeClass,
                                        TuxFilterBuilderOperators& Operators, bool ExtendedSet) const;
  virtual void PrepareProperties(TuxCustomEditProperties* Properties, TuxCustomEditProperties* EditProperties,
                                 bool KeepButtons) const;
  virtual bool IsFilterValueValid(TuxValueTypeClass ValueTypeClass, Variant& Value) const;
  virtual void AssignValue(TuxCustomEdit* Edit, TuxCustomEditProperties* EditProperties,
                           const Variant& Value) const {}
  virtual bool UsesDisplayValue() const { return false; }
};
using TuxFilterEditHelperClass = const TuxCustomFilterEditHelper*;

// Maps a properties class (by its parent class) to a helper.
class TuxFilterEditsController {
 public:
  void Register(TClass PropertiesClass, TuxFilterEditHelperClass HelperClass);
  // Frees the process-wide controller when it becomes empty.
  void Unregister(TClass PropertiesClass, TuxFilterEditHelperClass HelperClass);
  TuxFilterEditHelperClass LookupHelper(TClass PropertiesClass) const;
  int Count() const { return int(FItems.size()); }

 private:
  std::vector<std::pair<TClass, TuxFilterEditHelperClass>> FItems;
};

TuxFilterEditsController* uxGetFilterEditsController();
// Whether the process-wide controller exists now (without making it).
bool uxFilterEditsControllerExists();

// An editor for filter values: the list's cached one for the helper's editor
// class, or a new one without owner (the caller frees it).
TuxCustomEdit* GetFilterEdit(TuxFilterEditHelperClass HelperClass, TuxCustomEditProperties* EditProperties,
                             TuxInplaceEditList* InplaceEditList = nullptr);

TuxFilterConditionKind uxGetFilterOperatorKind(TuxFilterBuilderOperator Operator);
// Also takes the criteria's own null kinds (is blank, is not blank).
TuxFilterBuilderOperator uxGetFilterControlOperator(Byte Kind, bool IsNullValue);
void uxGetFilterControlOperatorText(TuxFilterBuilderOperator Operator, AnsiString& Text);
// Raises EuxFilterControlError "Invalid value" for a value the helper refuses.
void uxFilterControlValidateValue(TuxCustomEdit* Edit, Variant& Value, TuxFilterBuilderOperator Operator,
                                  TuxFilterEditHelperClass HelperClass, TuxValueTypeClass ValueTypeClass);
[[noreturn]] void uxFilterControlError(const AnsiString& Message);

// Start-up: installs the library's text translation as the filter texts' hook.
void uxInitFilterValueHelpers();
void uxDoneFilterValueHelpers();
