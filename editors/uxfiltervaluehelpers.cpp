/*
 * Supplies editors for filter values and translates between filter conditions and the operators
 * shown to the user. A registry maps editor properties classes to helpers, and GetFilterEdit uses
 * a helper to obtain an editor and set it up with a neutral copy of the given properties.
 * Afterwards the helper reads the value and its display text back, and validation converts the
 * value to the field's type or raises an error. The registry is one shared object, created on
 * first request and gone once its last entry is unregistered.
 */
#include "editors/uxfiltervaluehelpers.h"

#include "data/uxdataconsts.h"

namespace {
TuxFilterEditsController* Controller = nullptr;

// Ordered by operator, starting with operator 1 at index 0. A new operator needs its text at the
// same position.
const char* const OperatorTexts[] = {
    uxSFilterOperatorEqual, uxSFilterOperatorNotEqual, uxSFilterOperatorLess, uxSFilterOperatorLessEqual,
    uxSFilterOperatorGreater, uxSFilterOperatorGreaterEqual, uxSFilterOperatorLike, uxSFilterOperatorNotLike,
    uxSFilterOperatorIsNull, uxSFilterOperatorIsNotNull, uxSFilterOperatorBetween, uxSFilterOperatorNotBetween,
    uxSFilterOperatorInList, uxSFilterOperatorNotInList, uxSFilterOperatorYesterday, uxSFilterOperatorToday,
    uxSFilterOperatorTomorrow, uxSFilterOperatorLast7Days, uxSFilterOperatorLastWeek, uxSFilterOperatorLast14Days,
    uxSFilterOperatorLastTwoWeeks, uxSFilterOperatorLast30Days, uxSFilterOperatorLastMonth,
    uxSFilterOperatorLastYear, uxSFilterOperatorInPast, uxSFilterOperatorThisWeek, uxSFilterOperatorThisMonth,
    uxSFilterOperatorThisYear, uxSFilterOperatorNext7Days, uxSFilterOperatorNextWeek, uxSFilterOperatorNext14Days,
    uxSFilterOperatorNextTwoWeeks, uxSFilterOperatorNext30Days, uxSFilterOperatorNextMonth,
    uxSFilterOperatorNextYear, uxSFilterOperatorInFuture};
// Catches a missing or surplus text, but not two texts in the wrong order.
static_assert(sizeof(OperatorTexts) / sizeof(OperatorTexts[0]) == 36);
}  // namespace

// ---- helper base ----

void TuxCustomFilterEditHelper::ClearPropertiesEvents(TuxCustomEditProperties* P) const {
  P->OnButtonClick = nullptr;
  P->OnChange = nullptr;
  P->OnEditValueChanged = nullptr;
  P->OnValidate = nullptr;
}

void TuxCustomFilterEditHelper::InitializeFilterEdit(TuxCustomEdit* Edit,
                                                     TuxCustomEditProperties* EditProperties) const {
  PrepareProperties(Edit->GetActiveProperties(), EditProperties, KeepsButtons());
}

void TuxCustomFilterEditHelper::GetFilterValue(TuxCustomEdit* Edit, TuxCustomEditProperties* EditProperties,
                                               AnsiString& DisplayText, Variant& Value) const {
  Edit->GetEditValue(Value);
  // The text is formatted by the original properties, not by the altered copy inside the filter
  // editor.
  EditProperties->GetDisplayText(Value, DisplayText, true);
}

// Relies on the order of the operator values: the basic set runs from fboEqual to fboNonBlanks and
// the extended one on to fboNotInList. The two Like operators remain for text types only; an
// unknown type counts as not text.
void TuxCustomFilterEditHelper::SupportedFilterOperators(TuxCustomEditProperties*, TuxValueTypeClass ValueTypeClass,
                                                         TuxFilterBuilderOperators& Operators,
                                                         bool ExtendedSet) const {
  Operators.reset();
  for (int I = fboEqual; I <= (ExtendedSet ? fboNotInList : fboNonBlanks); ++I) Operators.set(size_t(I));
  if (!ValueTypeClass || !ValueTypeClass->IsTextType()) {
    Operators.reset(fboLike);
    Operators.reset(fboNotLike);
  }
}

void TuxCustomFilterEditHelper::PrepareProperties(TuxCustomEditProperties* Properties,
                                                  TuxCustomEditProperties* EditProperties, bool KeepButtons) const {
  // Has to come first, because the settings below override what is copied here.
  Properties->Assign(EditProperties);
  TuxEditAlignment* A = Properties->GetAlignment();
  A->SetHorz(taLeftJustify);
  A->SetVert(taTopJustify);
  Properties->SetBeepOnError(false);
  if (!KeepButtons) Properties->Buttons()->Clear();
  Properties->SetReadOnly(false);
  Properties->SetValidateOnEnter(true);
  if (!KeepsDefaultValuesProvider(EditProperties)) Properties->SetDefaultValuesProvider(nullptr);
  ClearPropertiesEvents(Properties);
}

bool TuxCustomFilterEditHelper::IsFilterValueValid(TuxValueTypeClass ValueTypeClass, Variant& Value) const {
  // Null and values without a known type pass unchecked. Otherwise the value counts as valid if it
  // can be converted.
  if (VarIsNull(Value) || !ValueTypeClass) return true;
  return ValueTypeClass->ConvertVariant(Value);
}

// ---- controller ----

namespace {
// Entries are keyed by the parent of the properties class, so classes with the same parent share
// one helper. A class without a parent is its own key, and null stays null.
TClass KeyOf(TClass PropertiesClass) {
  return PropertiesClass && PropertiesClass->Parent ? PropertiesClass->Parent : PropertiesClass;
}
}  // namespace

void TuxFilterEditsController::Register(TClass PropertiesClass, TuxFilterEditHelperClass HelperClass) {
  TClass K = KeyOf(PropertiesClass);
  for (auto& I : FItems)
    if (I.first == K) {
      // A second registration for the same key replaces the helper instead of adding an entry, so
      // a key occurs once at most.
      I.second = HelperClass;
      return;
    }
  FItems.push_back({K, HelperClass});
}

void TuxFilterEditsController::Unregister(TClass PropertiesClass, TuxFilterEditHelperClass HelperClass) {
  TClass K = KeyOf(PropertiesClass);
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].first == K && FItems[I].second == HelperClass) {
      FItems.erase(FItems.begin() + long(I));
      break;
    }
  // The shared controller deletes itself with its last entry. No member may be touched after this,
  // and callers must fetch the controller anew.
  if (FItems.empty() && this == Controller) {
    Controller = nullptr;
    delete this;
  }
}

// Returns nullptr if neither the key class nor an ancestor of it is registered.
TuxFilterEditHelperClass TuxFilterEditsController::LookupHelper(TClass PropertiesClass) const {
  // The nearest registered ancestor of the parent class.
  for (TClass C = KeyOf(PropertiesClass); C; C = C->Parent)
    for (const auto& I : FItems)
      if (I.first == C) return I.second;
  return nullptr;
}

TuxFilterEditsController* uxGetFilterEditsController() {
  if (!Controller) Controller = new TuxFilterEditsController();
  return Controller;
}

// Lets a caller check for the controller without creating it, as uxGetFilterEditsController would.
bool uxFilterEditsControllerExists() { return Controller != nullptr; }

TuxCustomEdit* GetFilterEdit(TuxFilterEditHelperClass HelperClass, TuxCustomEditProperties* EditProperties,
                             TuxInplaceEditList* InplaceEditList) {
  TClass EditClass = HelperClass->GetEditClass();
  if (!EditClass) throw EuxEditError(uxTranslateString("The filter helper names no editor class"));
  TuxCustomEdit* E;
  if (InplaceEditList) {
    // The list is searched by properties class, which is learned from a temporary editor that is
    // destroyed at the end of this block.
    std::unique_ptr<TuxCustomEdit> Probe(uxCreateEditEx(EditClass, nullptr, true));
    E = InplaceEditList->GetEditByClass(Probe->GetPropertiesClass());
  } else {
    E = uxCreateEditEx(EditClass, nullptr, false);
  }
  // Runs for an editor from the list as well, since it may still be set up for another field.
  HelperClass->InitializeFilterEdit(E, EditProperties);
  return E;
}

// ---- operators ----

TuxFilterConditionKind uxGetFilterOperatorKind(TuxFilterBuilderOperator Op) {
  // Matching runs of both enums are converted by offset, so they must keep the same inner order.
  // fboNotBetween, one after fboBetween, becomes the kind one after fckBetween.
  if (Op >= fboEqual && Op <= fboNotLike) return TuxFilterConditionKind(fckEqual + (Op - fboEqual));
  if (Op == fboBlanks) return fckEqual;
  if (Op == fboNonBlanks) return fckNotEqual;
  if (Op >= fboBetween && Op <= fboNotInList) return TuxFilterConditionKind(fckBetween + (Op - fboBetween));
  if (Op >= fboYesterday && Op <= fboFuture) return TuxFilterConditionKind(fckYesterday + (Op - fboYesterday));
  return fckEqual;
}

TuxFilterBuilderOperator uxGetFilterControlOperator(Byte Kind, bool IsNullValue) {
  // The two special null kinds are tested before the range comparisons, which could otherwise
  // claim them.
  if (Kind == uxFilterNullOperatorKind) return fboBlanks;
  if (Kind == uxFilterNotNullOperatorKind) return fboNonBlanks;
  int Op = fboNone;
  // The limits are tested in ascending order, each covering what the one before left. A kind above
  // fckInFuture stays fboNone.
  if (Kind <= fckNotLike)
    Op = fboEqual + (Kind - fckEqual);
  else if (Kind <= fckNotInList)
    Op = fboBetween + (Kind - fckBetween);
  else if (Kind <= fckInFuture)
    Op = fboYesterday + (Kind - fckYesterday);
  // Undoes the mapping of uxGetFilterOperatorKind: blanks are stored as equal with a null value
  // and come back as blanks.
  if (IsNullValue && Op == fboEqual) Op = fboBlanks;
  if (IsNullValue && Op == fboNotEqual) Op = fboNonBlanks;
  return Op;
}

// Operators count from 1 and the table from 0. A value outside 1 to 36 gives an empty text.
void uxGetFilterControlOperatorText(TuxFilterBuilderOperator Operator, AnsiString& Text) {
  Text = (Operator >= 1 && Operator <= 36) ? uxTranslateString(OperatorTexts[Operator - 1]) : AnsiString();
}

void uxFilterControlError(const AnsiString& Message) { throw EuxFilterControlError(Message); }

void uxFilterControlValidateValue(TuxCustomEdit*, Variant& Value, TuxFilterBuilderOperator Operator,
                                  TuxFilterEditHelperClass HelperClass, TuxValueTypeClass ValueTypeClass) {
  // For a type that is not text, an empty input means no value and becomes null, which is accepted
  // below.
  if (ValueTypeClass && !ValueTypeClass->IsTextType() && VarType(Value) == varString && VarToStr(Value).empty())
    Value = Null();
  // Like patterns need not be valid values of the field's type, so they skip the conversion.
  if (VarIsNull(Value) || Operator == fboLike || Operator == fboNotLike) return;
  bool Valid = false;
  try {
    // A conversion that throws is treated like one that returns false, so the user sees the same
    // message for both.
    Valid = HelperClass->IsFilterValueValid(ValueTypeClass, Value);
  } catch (const Exception&) {
    Valid = false;
  }
  if (!Valid) uxFilterControlError(uxTranslateString("Invalid value"));
}

void uxInitFilterValueHelpers() { uxFilterTextHook = &uxTranslateString; }

void uxDoneFilterValueHelpers() {
  // Cleared only if it still points to this function, so a hook installed later by other code
  // survives.
  if (uxFilterTextHook == &uxTranslateString) uxFilterTextHook = nullptr;
}
