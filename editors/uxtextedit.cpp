/*
 * Decides which format, length and bounds apply to a text edit and turns an edit value into the
 * text that is shown. Each such setting is a field paired with an assigned flag: the getter reads
 * the field only while the flag is set and otherwise asks the default values provider, so the
 * setters raise the flag together with the value. GetDisplayText leads the conversion: it
 * validates a copy of the value, formats it as a number in a value editor, then applies echo or
 * case. Input takes the opposite way through ValidateDisplayValue, which checks the bounds before
 * the base class validates. The separator functions at the end serve both ways and follow the
 * current format settings.
 */
#include "editors/uxtextedit.h"
#include "editors/uxeditrepository.h"

#include <cmath>

#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"

// The control is registered on each call, but the property tables only on the first.
// uxDoneTextEditUnit unregisters just the control, so a later init call has to register it again
// while the tables are still in place.
void uxInitTextEditUnit() {
  uxRegisterTextEditControl();
  static bool Done = false;
  if (Done) return;
  Done = true;
  using V = TuxTextEditPropertiesValues;
  RegisterProps<V>([](TPropBuilder<V>& p) {
    p.Prop("DisplayFormat", &V::DisplayFormat, &V::SetDisplayFormat).Stored([](TObject* O) {
      return static_cast<V*>(O)->IsDisplayFormatStored();
    });
    p.Prop("EditFormat", &V::EditFormat, &V::SetEditFormat).Stored([](TObject* O) {
      return static_cast<V*>(O)->IsEditFormatStored();
    });
    p.Prop("MaxLength", &V::MaxLength, &V::SetMaxLength).Default(false);
    p.Prop("MaxValue", &V::MaxValue, &V::SetMaxValue).Stored([](TObject* O) {
      return static_cast<V*>(O)->IsMaxValueStored();
    });
    p.Prop("MinValue", &V::MinValue, &V::SetMinValue).Stored([](TObject* O) {
      return static_cast<V*>(O)->IsMinValueStored();
    });
  });
  RegisterProps<TuxEditAlignment>([](TPropBuilder<TuxEditAlignment>& p) {
    p.Prop("Horz", &TuxEditAlignment::Horz, &TuxEditAlignment::SetHorz).Stored([](TObject* O) {
      return static_cast<TuxEditAlignment*>(O)->IsHorzStored();
    });
    p.Prop("Vert", &TuxEditAlignment::Vert, &TuxEditAlignment::SetVert).Default(taTopJustify);
  });
  using P = TuxTextEditProperties;
  // A default given here has to equal the value a new object starts with: a property at its
  // default is left out of a stream, and loading then keeps whatever the constructor set.
  RegisterProps<P>([](TPropBuilder<P>& p) {
    p.Prop("Alignment", &P::GetAlignment, &P::SetAlignment);
    p.Prop("AssignedValues", &P::AssignedValues);
    p.Prop("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).Default(true);
    p.Prop("BeepOnError", &P::BeepOnError, &P::SetBeepOnError).Default(false);
    p.Prop("CharCase", &P::CharCase, &P::SetCharCase).Default(TEditCharCase::ecNormal);
    p.Prop("ClearKey", &P::ClearKey, &P::SetClearKey).Default(TShortCut(0));
    p.Prop("ImeMode", &P::ImeMode, &P::SetImeMode).Default(imDontCare);
    p.Prop("PasswordChar", &P::PasswordChar, &P::SetPasswordChar).Default(char(0));
    p.Prop("OnChange", &P::OnChange, &P::OnChange);
    p.Prop("OnEditValueChanged", &P::OnEditValueChanged, &P::OnEditValueChanged);
    p.Prop("OnNewLookupDisplayText", &P::OnNewLookupDisplayText, &P::OnNewLookupDisplayText);
    p.Prop("LookupItems", &P::LookupItems, &P::SetLookupItems);
    p.Prop("ReadOnly", &P::GetReadOnly, &P::SetReadOnly).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsReadOnlyStored();
    });
    p.Prop("UseLeftAlignmentOnEditing", &P::UseLeftAlignmentOnEditing, &P::SetUseLeftAlignmentOnEditing)
        .Default(true);
    p.Prop("EchoMode", &P::EchoMode, &P::SetEchoMode).Default(eemNormal);
    p.Prop("HideSelection", &P::HideSelection, &P::SetHideSelection).Default(true);
    p.Prop("ImeName", &P::ImeName, &P::SetImeName);
    p.Prop("IncrementalSearch", &P::IncrementalSearch, &P::SetIncrementalSearch).Default(true);
    p.Prop("LookupItemsSorted", &P::LookupItemsSorted, &P::SetLookupItemsSorted).Default(false);
    p.Prop("MaxLength", &P::MaxLength, &P::SetMaxLength).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsMaxLengthStored();
    });
    p.Prop("OEMConvert", &P::OEMConvert, &P::SetOEMConvert).Default(false);
    p.Prop("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).Default(false);
  });
}
void uxDoneTextEditUnit() { uxUnregisterTextEditControl(); }

// ---- assigned values ----

TuxCustomTextEditProperties* TuxTextEditPropertiesValues::TextProperties() const {
  // Null when the owner is not a text edit properties object, so the callers test the result
  // before using it.
  return dynamic_cast<TuxCustomTextEditProperties*>(Properties());
}

// MaxLengthChanged runs at once from here, so the owner must have stored its new length before it
// raises this flag.
void TuxTextEditPropertiesValues::SetMaxLength(bool Value) {
  if (FMaxLength == Value) return;
  FMaxLength = Value;
  if (TuxCustomTextEditProperties* P = TextProperties()) P->MaxLengthChanged();
}

// Copies flags only, not the formats, length or bounds they stand for; the properties' own Assign
// carries those over. A source of another class goes to the base class. The catch block keeps the
// update count balanced when a setter throws.
void TuxTextEditPropertiesValues::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxTextEditPropertiesValues*>(Source);
  if (!S) return TuxCustomEditPropertiesValues::Assign(Source);
  BeginUpdate();
  try {
    SetReadOnly(S->ReadOnly());
    SetDisplayFormat(S->FDisplayFormat);
    SetEditFormat(S->FEditFormat);
    SetMaxLength(S->FMaxLength);
    SetMaxValue(S->FMaxValue);
    SetMinValue(S->FMinValue);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Clears the flags and leaves the owner's fields as they are. The old values stay in memory but
// are no longer read, because the getters turn to the provider as soon as a flag is off.
void TuxTextEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  TuxCustomEditPropertiesValues::RestoreDefaults();
  SetDisplayFormat(false);
  SetEditFormat(false);
  SetMaxLength(false);
  SetMaxValue(false);
  SetMinValue(false);
  EndUpdate();
}

// The flag needs storing only for an assigned but empty format. A format with text raises the flag
// through SetDisplayFormat when it is set again, while an empty one would otherwise look the same
// as one never assigned.
bool TuxTextEditPropertiesValues::IsDisplayFormatStored() {
  TuxCustomTextEditProperties* P = TextProperties();
  return FDisplayFormat && P && P->DisplayFormat().empty() && IsPublishedProp(P, "DisplayFormat");
}
bool TuxTextEditPropertiesValues::IsEditFormatStored() {
  TuxCustomTextEditProperties* P = TextProperties();
  return FEditFormat && P && P->EditFormat().empty() && IsPublishedProp(P, "EditFormat");
}
// Same rule as for the formats, with zero in the place of the empty text: an assigned bound of 0
// differs from no bound, and only the flag tells them apart.
bool TuxTextEditPropertiesValues::IsMaxValueStored() {
  TuxCustomTextEditProperties* P = TextProperties();
  return FMaxValue && P && P->MaxValue() == 0 && IsPublishedProp(P, "MaxValue");
}
bool TuxTextEditPropertiesValues::IsMinValueStored() {
  TuxCustomTextEditProperties* P = TextProperties();
  return FMinValue && P && P->MinValue() == 0 && IsPublishedProp(P, "MinValue");
}

// ---- the properties ----

TClass& TuxCustomTextEditProperties::uxTextEditLookupDataClass() {
  // Returned by reference so that a caller can set the class as well as read it; it is null until
  // then.
  static TClass Registered = nullptr;
  return Registered;
}

TuxCustomTextEditProperties::TuxCustomTextEditProperties(TPersistent* AOwner) : TuxCustomEditProperties(AOwner) {
  FLookupItems = std::make_unique<TStringList>();
  FLookupItems->Duplicates = dupAccept;
  FLookupItems->OnChange = [this](TObject* S) { LookupItemsChanged(S); };
  if (uxFormatControllerExists()) uxGetFormatController()->AddListener(this);
}

TuxCustomTextEditProperties::~TuxCustomTextEditProperties() {
  if (uxFormatControllerExists()) uxGetFormatController()->RemoveListener(this);
  // The handler captures this object, so it is detached before the list goes, and no change notice
  // can reach a half destroyed owner.
  FLookupItems->OnChange = nullptr;
  FLookupItems.reset();
}

// FFormatChanging is true only while Changed runs, which lets code called from there tell a format
// change from a property change. It is reset on an exception too, or later changes would be taken
// for format changes.
void TuxCustomTextEditProperties::FormatChanged() {
  FFormatChanging = true;
  try {
    Changed();
  } catch (...) {
    FFormatChanging = false;
    throw;
  }
  FFormatChanging = false;
}

void TuxCustomTextEditProperties::AlignmentChanged(TObject* Sender) {
  BeginUpdate();
  TuxCustomEditProperties::AlignmentChanged(Sender);
  EndUpdate();
}

void TuxCustomTextEditProperties::SetAlignment(TuxEditAlignment* Value) {
  BeginUpdate();
  TuxCustomEditProperties::SetAlignment(Value);
  EndUpdate();
}

void TuxCustomTextEditProperties::SetHighlightFixedListText(bool Value) {
  if (FHighlightFixedListText == Value) return;
  FHighlightFixedListText = Value;
  if (GetEditingStyle() == tesFixedList) Changed();
}

// An assigned format wins even when it is empty, which is how a provider's format is switched off.
// Without one, the provider's format is used if it has text, and last the class default.
AnsiString TuxCustomTextEditProperties::DisplayFormat() {
  if (AssignedValues()->DisplayFormat()) return FDisplayFormat;
  if (IuxEditDefaultValuesProvider* P = DefaultValuesProvider()) {
    AnsiString F = P->GetDefaultDisplayFormat();
    if (!F.empty()) return F;
  }
  AnsiString F;
  GetDefaultDisplayFormat(F);
  return F;
}

void TuxCustomTextEditProperties::SetDisplayFormat(const AnsiString& Value) {
  // Comparing the text alone is not enough. Setting "" on a new object equals the field's content,
  // yet it must still raise the flag so that the empty format hides the provider's.
  if (AssignedValues()->DisplayFormat() && FDisplayFormat == Value) return;
  BeginUpdate();
  AssignedValues()->SetDisplayFormat(true);
  FDisplayFormat = Value;
  Changed();
  EndUpdate();
}

void TuxCustomTextEditProperties::SetEditFormat(const AnsiString& Value) {
  if (AssignedValues()->EditFormat() && FEditFormat == Value) return;
  BeginUpdate();
  AssignedValues()->SetEditFormat(true);
  FEditFormat = Value;
  Changed();
  EndUpdate();
}

int TuxCustomTextEditProperties::GetDefaultMaxLength() {
  IuxEditDefaultValuesProvider* P = DefaultValuesProvider();
  return P ? P->GetDefaultMaxLength() : 0;
}

int TuxCustomTextEditProperties::MaxLength() {
  return AssignedValues()->MaxLength() ? FMaxLength : GetDefaultMaxLength();
}

// A negative length becomes 0. The field is written before the flag because raising the flag calls
// MaxLengthChanged immediately, and that call would otherwise find the old length.
void TuxCustomTextEditProperties::SetMaxLength(int Value) {
  if (Value < 0) Value = 0;
  if (AssignedValues()->MaxLength() && FMaxLength == Value) return;
  BeginUpdate();
  FMaxLength = Value;
  if (AssignedValues()->MaxLength())
    MaxLengthChanged();
  else
    AssignedValues()->SetMaxLength(true);  // tells MaxLengthChanged itself
  EndUpdate();
}

// The 0 returned without a provider does not by itself mean an upper bound of zero;
// IsValueBoundDefined decides whether the number counts.
double TuxCustomTextEditProperties::MaxValue() {
  if (AssignedValues()->MaxValue()) return FMaxValue;
  IuxEditDefaultValuesProvider* P = DefaultValuesProvider();
  return P ? P->GetDefaultMaxValue() : 0.0;
}

void TuxCustomTextEditProperties::SetMaxValue(double Value) {
  if (AssignedValues()->MaxValue() && FMaxValue == Value) return;
  BeginUpdate();
  AssignedValues()->SetMaxValue(true);
  FMaxValue = Value;
  Changed();
  EndUpdate();
}

double TuxCustomTextEditProperties::MinValue() {
  if (AssignedValues()->MinValue()) return FMinValue;
  IuxEditDefaultValuesProvider* P = DefaultValuesProvider();
  return P ? P->GetDefaultMinValue() : 0.0;
}

void TuxCustomTextEditProperties::SetMinValue(double Value) {
  if (AssignedValues()->MinValue() && FMinValue == Value) return;
  BeginUpdate();
  AssignedValues()->SetMinValue(true);
  FMinValue = Value;
  Changed();
  EndUpdate();
}

// A buttons style hides the cursor setting: FHideCursor matters only when the buttons are in
// neither of the two special styles.
TuxTextEditViewStyle TuxCustomTextEditProperties::ViewStyle() {
  switch (ButtonsViewStyle()) {
    case uxbvsButtonsOnly:
      return vsButtonsOnly;
    case uxbvsButtonsAutoWidth:
      return vsButtonsAutoWidth;
    default:
      return FHideCursor ? vsHideCursor : vsNormal;
  }
}

void TuxCustomTextEditProperties::SetViewStyle(TuxTextEditViewStyle Value) {
  BeginUpdate();
  try {
    if (Value == vsButtonsOnly)
      SetButtonsViewStyle(uxbvsButtonsOnly);
    else if (Value == vsButtonsAutoWidth)
      SetButtonsViewStyle(uxbvsButtonsAutoWidth);
    else
      SetButtonsViewStyle(uxbvsNormal);
    // The cursor is hidden for both button styles as well, not just for vsHideCursor. If the
    // buttons style alone is later set back to normal, ViewStyle therefore gives vsHideCursor.
    SetHideCursor(Value != vsNormal);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Bound 0 asks for the lower bound, any other number for the upper. When the maximum exceeds the
// minimum both apply, even if one is just a default: with only a maximum of 100 assigned and a
// default minimum of 0, -5 is out of bounds. Otherwise a bound applies only if it alone is
// assigned: a maximum of -5 with a default minimum of 0 limits only upwards. If both or neither
// are assigned, there is no bound, as with 10 and 5 or 0 and 0.
bool TuxCustomTextEditProperties::IsValueBoundDefined(int Bound) {
  if (MaxValue() > MinValue()) return true;
  bool MinAssigned = AssignedValues()->MinValue(), MaxAssigned = AssignedValues()->MaxValue();
  if (MinAssigned == MaxAssigned) return false;
  return Bound == 0 ? MinAssigned : MaxAssigned;
}

// True exactly when IsValueBoundDefined is true for at least one of the two bounds, so the two
// conditions have to be changed together.
bool TuxCustomTextEditProperties::IsValueBoundsDefined() {
  return MaxValue() > MinValue() || AssignedValues()->MinValue() != AssignedValues()->MaxValue();
}

// The comparison ignores case, so ValidateAndNormalizeValue can look a text up before it converts
// the case.
bool TuxCustomTextEditProperties::FindLookupText(const AnsiString& Text) {
  for (int I = 0; I < FLookupItems->Count(); ++I)
    if (AnsiCompareText(FLookupItems->Strings(I), Text) == 0) return true;
  return false;
}

// Password echo comes before case conversion, which would make no difference to the echo
// characters. Empty text stays empty.
void TuxCustomTextEditProperties::DisplayValueToDisplayText(AnsiString& Text) {
  if (FEchoMode == eemPassword) {
    // One echo character per character: a double-byte character counts once.
    std::size_t Count = 0;
    for (std::size_t P = 0; P < Text.size(); P = CharNext(Text, P)) ++Count;
    Text = AnsiString(Count, FPasswordChar ? FPasswordChar : '*');
  } else if (FCharCase == TEditCharCase::ecUpperCase) {
    Text = AnsiUpperCase(Text);
  } else if (FCharCase == TEditCharCase::ecLowerCase) {
    Text = AnsiLowerCase(Text);
  }
}

// Only text that is not empty is looked up, and only in the two list styles with lookup data, so
// clearing the edit is always accepted. On success Value becomes a string whatever type it had; on
// failure it is left untouched.
bool TuxCustomTextEditProperties::ValidateAndNormalizeValue(Variant& Value, bool) {
  AnsiString Text = VarToStr(Value);
  bool Result = true;
  TuxTextEditingStyle S = GetEditingStyle();
  if (!Text.empty() && (S == tesEditList || S == tesFixedList) && UseLookupData()) Result = FindLookupText(Text);
  if (Result) {
    if (FCharCase == TEditCharCase::ecUpperCase)
      Text = AnsiUpperCase(Text);
    else if (FCharCase == TEditCharCase::ecLowerCase)
      Text = AnsiLowerCase(Text);
    Value = Variant(Text);
  }
  return Result;
}

// Null and values that are not strings pass unchanged. A number thus keeps its type for
// PrepareDisplayValue and is not looked up in the list.
bool TuxCustomTextEditProperties::IsEditValueValid(Variant& Value, bool EditFocused) {
  if (VarIsNull(Value) || !VarIsStr(Value)) return true;
  return ValidateAndNormalizeValue(Value, EditFocused);
}

// The first source that answers wins: the assigned edit format (even if empty), formatting by the
// provider, the provider's edit format, then the display format. A null Edit counts as one that is
// not in place.
void TuxCustomTextEditProperties::GetEditFormat(bool& IsCurrency, bool& ProviderFormats, AnsiString& Format,
                                                TuxCustomEdit* Edit) {
  IsCurrency = false;
  ProviderFormats = false;
  Format = "";
  if (AssignedValues()->EditFormat()) {
    Format = FEditFormat;
    return;
  }
  IuxEditDefaultValuesProvider* P = DefaultValuesProvider();
  if ((!Edit || !Edit->IsInplace()) && IsValueFormattedByProvider(false)) {
    ProviderFormats = true;
    return;
  }
  if (P) {
    AnsiString F = P->GetDefaultEditFormat();
    if (!F.empty()) {
      Format = F;
      return;
    }
  }
  Format = DisplayFormat();
  // This must come before Format is cleared below: a display format rules out currency formatting
  // even when it is not used for editing.
  if (Format.empty() && P) IsCurrency = !(GetDisplayFormatOptions() & uxdfoNoCurrencyValue) && P->IsCurrencyValue();
  if (!FUseDisplayFormatWhenEditing) Format = "";
}

void TuxCustomTextEditProperties::PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue,
                                                      bool EditFocused) {
  if (!IsValueEditor()) {
    DisplayValue = Variant(VarToStr(EditValue));
    return;
  }
  if (VarIsNull(EditValue) || VarIsEmpty(EditValue) || (VarIsStr(EditValue) && VarToStr(EditValue).empty())) {
    DisplayValue = Variant(AnsiString());
    return;
  }
  if (!VarIsNumeric(EditValue) && !VarIsStr(EditValue))
    throw EConvertError(uxTranslateString("Could not convert to numeric value"));
  // A function rather than a value computed up front, so that text is parsed only where a number
  // is needed; without a display format, text that is no number passes through unchanged instead
  // of raising an error. Separators go first because the parser does not take them: with ',' as
  // separator "1,234.5" becomes 1234.5.
  auto ToNumber = [&]() -> double {
    if (VarIsNumeric(EditValue)) return EditValue.AsDouble();
    AnsiString T = VarToStr(EditValue);
    uxRemoveThousandSeparators(T);
    double D;
    if (!TryStrToFloat(T, D)) throw EConvertError(uxTranslateString("Could not convert to numeric value"));
    return D;
  };
  if (EditFocused) {
    bool IsCurrency, ProviderFormats;
    AnsiString Format;
    GetEditFormat(IsCurrency, ProviderFormats, Format, nullptr);
    IuxEditDefaultValuesProvider* P = DefaultValuesProvider();
    // 15 significant decimal digits are what a double holds reliably; more would show rounding
    // noise.
    int Precision = P ? P->GetDefaultPrecision() : 15;
    AnsiString T;
    if (IsCurrency)
      T = FloatToStrF(ToNumber(), ffFixed, Precision, FormatSettings().CurrencyDecimals);
    else if (!Format.empty())
      T = FormatFloat(Format, ToNumber());
    else {
      T = FloatToStrF(ToNumber(), ffGeneral, Precision, 0);
      if (UseThousandSeparators(false)) uxInsertThousandSeparators(T);
    }
    DisplayValue = Variant(T);
    return;
  }
  AnsiString F = DisplayFormat();
  // With the format "0.00" the text "1,234.5" is shown as "1234.50".
  DisplayValue = Variant(F.empty() ? VarToStr(EditValue) : FormatFloat(F, ToNumber()));
}

void TuxCustomTextEditProperties::GetDisplayText(const Variant& Value, AnsiString& Text, bool IsInplace) {
  // Text formatted by the provider is final: neither the formats nor the echo and case step below
  // are applied to it.
  if (IsValueFormattedByProvider(IsInplace)) {
    Text = VarToStr(Value);
    return;
  }
  // The editing form is used only outside in-place edits and when the conversion does not depend
  // on focus; otherwise the text gets the display format.
  bool EditFocused = !IsInplace && !DependsOnFocusForConversion();
  // Validation may rewrite its argument, so it works on a copy, and the fallbacks for a refused
  // value still show the original.
  Variant V = Value, D;
  if (IsEditValueValid(V, EditFocused))
    PrepareDisplayValue(V, D, EditFocused);
  else if (VarType(Value) == varDate)
    D = Variant(DateTimeToStr(VarToDateTime(Value)));
  else
    D = Variant(VarToStr(Value));
  Text = VarToStr(D);
  DisplayValueToDisplayText(Text);
}

// Values are equal when they look equal: in a value editor using the format "0.00", 1.001 and
// 1.002 both give "1.00".
bool TuxCustomTextEditProperties::CompareDisplayValues(const Variant& V1, const Variant& V2) {
  AnsiString T1, T2;
  GetDisplayText(V1, T1);
  GetDisplayText(V2, T2);
  return T1 == T2;
}

// Both bounds are inclusive: with 0 and 100, "100" passes and "1,200" is read as 1200 and refused.
// Text that is no number is not judged here. Error is only ever raised, never cleared, so an error
// the caller already has survives.
void TuxCustomTextEditProperties::CheckValueBounds(const Variant& DisplayValue, TCaption& ErrorText,
                                                   TuxCustomEdit* Edit, bool& Error) {
  Variant V = DisplayValue;
  if (VarIsStr(V)) {
    // Converted as an edit value would be: the number the text stands for.
    AnsiString T = VarToStr(V);
    uxRemoveThousandSeparators(T);
    double D;
    if (!TryStrToFloat(Trim(T), D)) return;
    V = Variant(D);
  }
  if (!VarIsNumeric(V) && VarType(V) != varDate) return;
  double D = V.AsDouble();
  if ((IsValueBoundDefined(0) && D < MinValue()) || (IsValueBoundDefined(1) && D > MaxValue())) {
    Error = true;
    ErrorText = uxTranslateString("Value out of bounds");
  }
}

// The base class runs even after a bounds error and gets the same Error and ErrorText, so it sees
// the result of the bounds check.
void TuxCustomTextEditProperties::ValidateDisplayValue(Variant& DisplayValue, TCaption& ErrorText, bool& Error,
                                                       TuxCustomEdit* Edit) {
  if (IsValueEditor() && IsValueBoundsDefined()) CheckValueBounds(DisplayValue, ErrorText, Edit, Error);
  TuxCustomEditProperties::ValidateDisplayValue(DisplayValue, ErrorText, Error, Edit);
}

void TuxCustomTextEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomTextEditProperties*>(Source);
  if (!S) return TuxCustomEditProperties::Assign(Source);
  BeginUpdate();
  try {
    TuxCustomEditProperties::Assign(Source);
    SetCharCase(S->FCharCase);
    SetEchoMode(S->FEchoMode);
    SetHighlightFixedListText(S->FHighlightFixedListText);
    SetHideCursor(S->FHideCursor);
    SetHideSelection(S->FHideSelection);
    FImmediateUpdateText = S->FImmediateUpdateText;
    SetIncrementalSearch(S->FIncrementalSearch);
    SetWholeItemSync(S->FWholeItemSync);
    FValidChars = S->FValidChars;
    // Sorting is off while the items are copied, so that they arrive in the source's order, and is
    // then set as in the source.
    FLookupItems->SetSorted(false);
    FLookupItems->Assign(S->FLookupItems.get());
    FLookupItems->SetSorted(S->FLookupItems->Sorted());
    TuxTextEditPropertiesValues* A = AssignedValues();
    TuxTextEditPropertiesValues* SA = S->AssignedValues();
    // Each flag is cleared first, so a setting the source leaves to its provider becomes
    // unassigned here too. With the flag down the setter cannot return early, and it raises the
    // flag again even for an equal value.
    A->SetDisplayFormat(false);
    if (SA->DisplayFormat()) SetDisplayFormat(S->FDisplayFormat);
    A->SetEditFormat(false);
    if (SA->EditFormat()) SetEditFormat(S->FEditFormat);
    A->SetMaxLength(false);
    if (SA->MaxLength()) SetMaxLength(S->FMaxLength);
    A->SetMaxValue(false);
    if (SA->MaxValue()) SetMaxValue(S->FMaxValue);
    A->SetMinValue(false);
    if (SA->MinValue()) SetMinValue(S->FMinValue);
    SetOEMConvert(S->FOEMConvert);
    SetImeMode(S->FImeMode);
    SetImeName(S->FImeName);
    SetPasswordChar(S->FPasswordChar);
    SetUseDisplayFormatWhenEditing(S->FUseDisplayFormatWhenEditing);
    OnNewLookupDisplayText = S->OnNewLookupDisplayText;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TuxCustomTextEditProperties::DefineProperties(TFiler* Filer) {
  TuxCustomEditProperties::DefineProperties(Filer);
  // An older property: read into the assigned flag, never written.
  Filer->DefineProperty(
      "IsDisplayFormatAssigned", [this](TReader* R) { AssignedValues()->SetDisplayFormat(R->ReadBoolean()); },
      nullptr, false);
}

// ---- thousand separators ----

void uxSplitExponent(AnsiString& Text, AnsiString& Exponent) {
  // The letter goes with the exponent, so joining both parts restores the text: "1.5E+20" gives
  // "1.5" and "E+20". Without an exponent Text is unchanged.
  std::size_t P = Text.find_first_of("Ee");
  if (P == AnsiString::npos) {
    Exponent = "";
    return;
  }
  Exponent = Text.substr(P);
  Text.erase(P);
}

void uxRemoveThousandSeparators(AnsiString& Text) {
  char Sep = FormatSettings().ThousandSeparator;
  // Separators are removed wherever they stand, with no check of the grouping: with ',' the text
  // "1,2,3" becomes "123".
  std::erase(Text, Sep);
}

// Outer spaces and the exponent are set aside and put back around the grouped number. Old
// separators are dropped first, so grouping a grouped text again gives the same result. Text that
// is empty or all spaces is unchanged.
void uxInsertThousandSeparators(AnsiString& Text) {
  std::size_t First = Text.find_first_not_of(' ');
  if (First == AnsiString::npos) return;
  std::size_t Last = Text.find_last_not_of(' ');
  AnsiString Lead = Text.substr(0, First), Trail = Text.substr(Last + 1);
  AnsiString Number = Text.substr(First, Last - First + 1), Exponent;
  uxSplitExponent(Number, Exponent);
  uxRemoveThousandSeparators(Number);
  const TFormatSettings& F = FormatSettings();
  std::size_t Dec = Number.find(F.DecimalSeparator);
  std::size_t End = Dec == AnsiString::npos ? Number.size() : Dec;
  int Digits = 0;
  for (std::size_t I = End; I > 0 && Number[I - 1] >= '0' && Number[I - 1] <= '9'; --I) {
    if (Digits > 0 && Digits % 3 == 0) Number.insert(I, 1, F.ThousandSeparator);
    ++Digits;
  }
  Text = Lead + Number + Exponent + Trail;
}

bool uxIsValidNumberText(const AnsiString& Text) {
  AnsiString T = Text;
  uxRemoveThousandSeparators(T);
  double D;
  // Emptiness is tested after the separators are gone, so a text of separators alone is not a
  // number.
  return !T.empty() && TryStrToFloat(T, D);
}
