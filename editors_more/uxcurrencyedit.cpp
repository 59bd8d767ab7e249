/*
 * Reads text as a floating-point amount and shows amounts as text for a currency editor, then
 * registers that editor with its published properties and filter helper. StrToCurrencyValue
 * decides what counts as an amount: key filtering, validation and the conversion of text into the
 * edit value all end there. The properties object prepares the shown text and supplies the limits,
 * while the editor clamps to those limits and writes the edit value. The number of decimals
 * follows the locale until a flag in the assigned-values object says that the properties carry
 * their own.
 */
#include "editors_more/uxcurrencyedit.h"

#include <cmath>
#include <cstdlib>

#include "editors/uxeditrepository.h"
#include "editors/uxformats.h"
#include "framework/uxclasses.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"

namespace {

// Compares with the ASCII digits directly, so neither the C locale nor a negative char can affect
// the result.
bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// The platform's text-to-float conversion in extended precision: blanks
// around, a sign, digits with at most one decimal separator, and an
// exponent marker with an optional sign and digits (a marker without digits
// counts as exponent 0).
bool TextToExtended(const AnsiString& Text, long double& Value) {
  const AnsiString S = Trim(Text);
  const char Dec = FormatSettings().DecimalSeparator;
  // C collects a copy of the number with '.' as its separator for strtold, so "1,5" in a locale
  // with a decimal comma is converted as "1.5".
  std::string C;
  std::size_t I = 0;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) C += S[I++];
  // Digits counts on both sides of the separator: ".5" and "5." are numbers, while "." or a lone
  // sign is none.
  int Digits = 0;
  while (I < S.size() && IsDigit(S[I])) C += S[I++], ++Digits;
  if (I < S.size() && S[I] == Dec) {
    C += '.';
    ++I;
    while (I < S.size() && IsDigit(S[I])) C += S[I++], ++Digits;
  }
  if (Digits == 0) return false;
  if (I < S.size() && (S[I] == 'e' || S[I] == 'E')) {
    ++I;
    // The exponent is gathered apart and joined to C only when a digit follows: "12e3" gives
    // 12000, while "12e" and "12e-" both give 12.
    std::string E = "e";
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) E += S[I++];
    int ExpDigits = 0;
    while (I < S.size() && IsDigit(S[I])) E += S[I++], ++ExpDigits;
    if (ExpDigits > 0) C += E;
  }
  // Whatever the steps above did not consume makes the text invalid: "1.2.3" stops at its second
  // separator. Value is left unset then, so callers may use it only after true.
  if (I != S.size()) return false;
  Value = std::strtold(C.c_str(), nullptr);
  return true;
}

// Registered and unregistered by its address, so this one object has to last as long as the
// controller may use it.
const TuxFilterCurrencyEditHelper FilterCurrencyEditHelper;

}  // namespace

// Separators are dropped wherever they stand, so with ',' as the thousand separator "1,234.5"
// gives 1234.5 and "1,2,3" gives 123. A text made of nothing but separators is empty after that
// and is accepted as 0, while one of blanks is refused.
bool StrToCurrencyValue(const AnsiString& Text, double& Value) {
  AnsiString S;
  const char Sep = FormatSettings().ThousandSeparator;
  for (char C : Text)
    if (C != Sep) S += C;
  long double E = 0;
  if (TextToExtended(S, E)) {
    const long double A = std::fabs(E);
    // The range is tested before the cast to double. Where long double is the wider type, 1e309
    // would otherwise become infinity and 1e-400 would silently turn into 0. Zero itself lies
    // below the lower limit and needs its own test.
    if (E == 0 || (A >= 5e-324L && A <= 1.7e308L)) {
      Value = double(E);
      return true;
    }
  }
  // Value is written on this path too, so a caller can read it even after a false result.
  Value = 0;
  return S.empty();
}

// ---- assigned values ----

void TuxCurrencyEditPropertiesValues::SetDecimalPlaces(bool Value) {
  if (FDecimalPlaces == Value) return;
  FDecimalPlaces = Value;
  Changed();
}

// A source of another class leaves the flag as it is and gets only the inherited handling. The
// catch branch repeats EndUpdate because an exception would otherwise leave the update lock held.
void TuxCurrencyEditPropertiesValues::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCurrencyEditPropertiesValues*>(Source);
  BeginUpdate();
  try {
    TuxTextEditPropertiesValues::Assign(Source);
    if (S) SetDecimalPlaces(S->FDecimalPlaces);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TuxCurrencyEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  TuxTextEditPropertiesValues::RestoreDefaults();
  // With the flag cleared, DecimalPlaces() of the properties follows the locale again; the number
  // held in FDecimalPlaces stays but is no longer used.
  SetDecimalPlaces(false);
  EndUpdate();
}

// ---- properties ----

TuxCustomCurrencyEditProperties::TuxCustomCurrencyEditProperties(TPersistent* AOwner)
    : TuxCustomTextEditProperties(AOwner) {
  // This start value has to agree with the Default(true) under which ValidateOnEnter is published
  // in uxInitCurrencyEdit.
  SetValidateOnEnter(true);
}

int TuxCustomCurrencyEditProperties::DecimalPlaces() {
  return AssignedValues()->DecimalPlaces() ? FDecimalPlaces : FormatSettings().CurrencyDecimals;
}

void TuxCustomCurrencyEditProperties::SetDecimalPlaces(int Value) {
  // An equal number is skipped only when it is already assigned. Setting 2 on fresh properties,
  // where FDecimalPlaces is 2 from the start, must still raise the flag, or the locale would go on
  // deciding.
  if (AssignedValues()->DecimalPlaces() && FDecimalPlaces == Value) return;
  BeginUpdate();
  AssignedValues()->SetDecimalPlaces(true);
  FDecimalPlaces = Value;
  Changed();
  EndUpdate();
}

void TuxCustomCurrencyEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomCurrencyEditProperties*>(Source);
  if (!S) return TuxCustomTextEditProperties::Assign(Source);
  BeginUpdate();
  try {
    TuxCustomTextEditProperties::Assign(Source);
    // The flag is cleared first and raised again only if the source has its own number. A source
    // that follows the locale thus makes this object follow it too, instead of freezing the
    // current locale's decimals here.
    AssignedValues()->SetDecimalPlaces(false);
    if (S->AssignedValues()->DecimalPlaces()) SetDecimalPlaces(S->FDecimalPlaces);
    SetNullable(S->FNullable);
    SetNullString(S->FNullString);
    SetUseThousandSeparator(S->FUseThousandSeparator);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TuxCustomCurrencyEditProperties::GetDefaultDisplayFormat(AnsiString& Format) {
  Format = uxGetFormatController()->CurrencyFormat;
}

TuxCustomEditClass TuxCustomCurrencyEditProperties::GetContainerClass() { return TuxCurrencyEdit::StaticClass(); }

// The value counts as textual only when Flag is false and there is a defaults provider that
// reports a display format; with no provider the result is 0.
int TuxCustomCurrencyEditProperties::HasTextualValue(bool Flag) {
  if (Flag) return false;
  IuxEditDefaultValuesProvider* P = DefaultValuesProvider();
  return P && P->HasDisplayFormat(false);
}

// Any one of the three results is enough. A true answer makes ValidateAndNormalizeValue accept the
// text unread and lets IsValidChar be less strict, because formatted text need not be a plain
// number.
bool TuxCustomCurrencyEditProperties::HasEditFormat(TuxCustomEdit* Edit) {
  bool IsCurrency, ProviderFormats;
  AnsiString Format;
  GetEditFormat(IsCurrency, ProviderFormats, Format, Edit);
  return IsCurrency || ProviderFormats || !Format.empty();
}

bool TuxCustomCurrencyEditProperties::CheckDecimals(const AnsiString& Text) {
  const std::size_t Dec = Text.find(FormatSettings().DecimalSeparator);
  if (Dec != AnsiString::npos) {
    std::size_t End = Text.size();
    // Exponent digits are not decimals. With two places allowed, "12.34e5" counts 5 - 2 - 1 = 2
    // and passes, while "12.345e2" counts 6 - 2 - 1 = 3 and fails.
    const std::size_t E = Text.find_first_of("eE", Dec + 1);
    if (E != AnsiString::npos) End = E;
    if (int(End - Dec - 1) > DecimalPlaces()) return false;
  }
  double V;
  return StrToCurrencyValue(Text, V);
}

// Only tests the value and never changes it. Without focus, or with an edit format, the text may
// hold more than a number and is accepted as it stands.
bool TuxCustomCurrencyEditProperties::ValidateAndNormalizeValue(Variant& Value, bool IsFocused) {
  if (!IsFocused || HasEditFormat(nullptr)) return true;
  double D;
  return StrToCurrencyValue(VarToStr(Value), D);
}

void TuxCustomCurrencyEditProperties::PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue,
                                                          bool EditFocused) {
  // Null, an unassigned value and an empty string are treated alike. While focused they show as an
  // empty text ready for typing; otherwise as NullString, or as a formatted 0 when the editor is
  // not nullable.
  if (VarIsNull(EditValue) || VarIsEmpty(EditValue) || (VarIsStr(EditValue) && VarToStr(EditValue).empty())) {
    if (EditFocused)
      DisplayValue = Variant(AnsiString());
    else if (FNullable)
      DisplayValue = Variant(FNullString);
    else
      TuxCustomTextEditProperties::PrepareDisplayValue(Variant(0.0), DisplayValue, false);
    return;
  }
  // The inherited formatting can raise a conversion error on a string that is no number. Such a
  // value then shows unformatted, or as an empty text while the editor has the focus, and the
  // exception goes no further.
  try {
    TuxCustomTextEditProperties::PrepareDisplayValue(EditValue, DisplayValue, EditFocused);
  } catch (const EConvertError&) {
    DisplayValue = EditFocused ? Variant(AnsiString()) : Variant(VarToStr(EditValue));
  } catch (const EVariantError&) {
    DisplayValue = EditFocused ? Variant(AnsiString()) : Variant(VarToStr(EditValue));
  }
}

void TuxCustomCurrencyEditProperties::ValidateDisplayValue(Variant& DisplayValue, TCaption& ErrorText, bool& Error,
                                                           TuxCustomEdit* Edit) {
  double D;
  // Error is worked out before the inherited call, which receives it by reference together with
  // the error text and can still change both.
  Error = !StrToCurrencyValue(VarToStr(DisplayValue), D);
  TuxCustomTextEditProperties::ValidateDisplayValue(DisplayValue, ErrorText, Error, Edit);
}

// ---- the editor ----

void TuxCustomCurrencyEdit::Initialize() {
  TuxCustomTextEdit::Initialize();
  // In the VCL this style copies a control's name into its text; without it a new editor does not
  // start with its component name where an amount belongs.
  FControlStyle >> csSetCaption;
}

double TuxCustomCurrencyEdit::Value() {
  const Variant V = EditValue();
  if (VarIsNull(V) || VarIsEmpty(V)) return 0;
  if (VarIsStr(V)) {
    // A text that does not convert to Currency, or is zero as one, ends here with 0. Only the
    // others are read again by StrToCurrencyValue, which keeps the precision of a double.
    if (StrToCurrDef(VarToStr(V), Currency(0)) == Currency(0)) return 0;
    double D;
    return StrToCurrencyValue(VarToStr(V), D) ? D : 0;
  }
  try {
    return V.AsDouble();
  } catch (const Exception&) {
    return 0;
  }
}

void TuxCustomCurrencyEdit::SetValue(double X) {
  // Bound 0 is the minimum and bound 1 the maximum, and each counts only when defined. With limits
  // of 10 and 100, 250 is stored as 100 and 3 as 10.
  TuxCustomCurrencyEditProperties* P = GetActiveProperties();
  if (P->IsValueBoundDefined(0) && X < P->MinValue())
    X = P->MinValue();
  else if (P->IsValueBoundDefined(1) && X > P->MaxValue())
    X = P->MaxValue();
  SetEditValue(Variant(X));
}

void TuxCustomCurrencyEdit::CheckEditValueBounds() {
  TuxCustomCurrencyEditProperties* P = GetActiveProperties();
  // Moving the value to a bound is not an edit by the user, so the modified state is saved around
  // it and put back on the exception path as well. Value() gives 0 for Null, so a minimum of 10
  // turns an empty editor into 10.
  SaveModifiedState();
  try {
    const double V = Value();
    if (P->IsValueBoundDefined(0) && V < P->MinValue())
      SetValue(P->MinValue());
    else if (P->IsValueBoundDefined(1) && V > P->MaxValue())
      SetValue(P->MaxValue());
  } catch (...) {
    RestoreModifiedState();
    throw;
  }
  RestoreModifiedState();
}

void TuxCustomCurrencyEdit::TextToEditValue(const AnsiString& Text, Variant& EditValue, bool) {
  TuxCustomCurrencyEditProperties* P = GetActiveProperties();
  double D;
  // A text equal to NullString stands for no value even if it could be read as a number: with
  // NullString "0", typing 0 gives Null. This reverses what PrepareDisplayValue shows for an empty
  // value.
  if (!Text.empty() && Text != P->NullString() && StrToCurrencyValue(Text, D)) {
    EditValue = Variant(D);
    return;
  }
  if (P->Nullable())
    EditValue = Null();
  else
    EditValue = Variant(Currency(0));
}

void TuxCustomCurrencyEdit::GetEditingValueFromText(Variant& Value) {
  AnsiString T;
  GetCurrentDisplayText(T);
  TextToEditValue(T, Value, true);
}

void TuxCustomCurrencyEdit::SynchronizeEditValue() {
  const Variant Old = FEditValue;
  AnsiString T;
  GetCurrentDisplayText(T);
  Variant V;
  TextToEditValue(T, V, Focused());
  // The field is written directly instead of through SetEditValue, so the bounds are not applied
  // here and the notifications below have to be sent by hand.
  FEditValue = V;
  if (FUserAction)
    SetModified(true);
  else
    SetModifiedAfterEnter(false);
  // The types are compared first, so that AsDouble below is only used on two values of the same
  // numeric type. Numbers are compared as numbers: going from "1.5" to "1.50" is no change.
  bool Changed = VarType(Old) != VarType(FEditValue);
  if (!Changed && VarIsNumeric(Old))
    Changed = Old.AsDouble() != FEditValue.AsDouble();
  else if (!Changed && !VarIsNull(Old) && !VarIsEmpty(Old))
    Changed = VarToStr(Old) != VarToStr(FEditValue);
  if (Changed) {
    DoEditValueChanged();
    if (!GetActiveProperties()->HasOwnChangeNotification()) DoChange();
  }
}

// The locale's thousand separator, when it is one apart from the decimal
// separator: typed, it is read as what the locale writes it for, so that
// "1,234.5" is taken as 1234.5 and never as another number.
static bool IsThousandSeparator(char Key) {
  const TFormatSettings& FS = FormatSettings();
  // A locale without a thousand separator has '\0' here, which must not match a key that was
  // already cleared to 0.
  return Key == FS.ThousandSeparator && FS.ThousandSeparator != FS.DecimalSeparator && FS.ThousandSeparator != '\0';
}

// Tries the key out: it builds the text that typing it would give, with the selection replaced,
// and accepts the key if CheckDecimals passes. With "12.34" and two places, a 5 at the end gives
// "12.345" and is refused, while at the start it gives "512.34" and is accepted.
bool TuxCustomCurrencyEdit::IsValidChar(char Key) {
  if (!TuxCustomTextEdit::IsValidChar(Key)) return false;
  TuxCustomCurrencyEditProperties* P = GetActiveProperties();
  const TFormatSettings& FS = FormatSettings();
  const bool Candidate = IsDigit(Key) || Key == '+' || Key == '-' || Key == FS.DecimalSeparator || Key == 'e' ||
                         Key == 'E' || IsThousandSeparator(Key);
  if (!Candidate) return false;
  const AnsiString Current = Text();
  // With an edit format the present text may already fail the check, and then no inserted key
  // could pass it. Any candidate character is let through in that case.
  if (P->HasEditFormat(this) && !P->CheckDecimals(Current)) return true;
  // Both values are cut to the text's length, since substr and insert throw for a start beyond the
  // end.
  const int Start = std::min(SelStart(), int(Current.size()));
  const int Length = std::min(SelLength(), int(Current.size()) - Start);
  const AnsiString Rest = Current.substr(0, std::size_t(Start)) + Current.substr(std::size_t(Start + Length));
  // A lone minus has no digit and would fail the conversion, so it is let through as the start of
  // a negative amount.
  if (Key == '-' && Rest.empty()) return true;
  AnsiString New = Rest;
  New.insert(std::size_t(Start), 1, Key);
  return P->CheckDecimals(New);
}

void TuxCustomCurrencyEdit::KeyPress(char& Key) {
  const TFormatSettings& FS = FormatSettings();
  // The order of the tests matters: where ',' groups thousands it must stay a comma, and '.' is
  // the key that becomes the decimal separator. With a blank for thousands and a decimal comma,
  // '.' is turned into ','.
  if (IsThousandSeparator(Key)) {
    // the thousand separator passes unchanged
  } else if (Key == ',' || Key == '.') {
    Key = FS.DecimalSeparator;
  }
  TuxCustomTextEdit::KeyPress(Key);
}

void TuxCustomCurrencyEdit::PropertiesChanged(TObject* Sender) {
  TuxCustomCurrencyEditProperties* P = GetActiveProperties();
  if (Sender && P->FormatChanging()) return;
  // A focused editor keeps the text being typed; only one without focus rebuilds its display,
  // because a changed format or null text may alter it.
  if (!Focused() && !IsDestroying()) DataBinding()->UpdateDisplayValue();
  TuxCustomTextEdit::PropertiesChanged(Sender);
}

void TuxCustomCurrencyEdit::PasteFromClipboard() {
  if (CanModify()) TuxCustomTextEdit::PasteFromClipboard();
}

// ---- the filter helper ----

void TuxFilterCurrencyEditHelper::SupportedFilterOperators(TuxCustomEditProperties*, TuxValueTypeClass,
                                                           TuxFilterBuilderOperators& Operators,
                                                           bool ExtendedSet) const {
  Operators.reset();
  // Both loops rely on the operators between their two ends being declared consecutively.
  for (int I = fboEqual; I <= fboGreaterEqual; ++I) Operators.set(std::size_t(I));
  Operators.set(fboBlanks);
  Operators.set(fboNonBlanks);
  if (ExtendedSet)
    for (int I = fboBetween; I <= fboNotInList; ++I) Operators.set(std::size_t(I));
}

void TuxFilterCurrencyEditHelper::PrepareProperties(TuxCustomEditProperties* Properties,
                                                    TuxCustomEditProperties* EditProperties, bool KeepButtons) const {
  TuxCustomFilterEditHelper::PrepareProperties(Properties, EditProperties, KeepButtons);
  auto* T = static_cast<TuxCustomTextEditProperties*>(Properties);
  T->SetAutoSelect(true);
  T->SetHideSelection(true);
  T->SetViewStyle(vsNormal);
  auto* P = static_cast<TuxCustomCurrencyEditProperties*>(Properties);
  // These settings follow the inherited call so that they replace whatever it took from the
  // column's properties. Being nullable with an empty null text lets the filter value be left
  // blank.
  P->SetMinValue(0);
  P->SetMaxValue(0);
  P->SetNullable(true);
  P->SetNullString("");
}

// ---- registration ----

void uxInitCurrencyEdit() {
  uxRegisterEditClass<TuxCurrencyEdit>();
  uxGetEditPropertiesRegistry()->Register(
      TuxCurrencyEditProperties::StaticClass(),
      uxTranslateString("CurrencyEdit|Represents an editor enabling editing currency data"));
  uxGetFilterEditsController()->Register(TuxCurrencyEditProperties::StaticClass(), &FilterCurrencyEditHelper);
  // The registrations above run on every call, so the editor can be set up again after
  // uxDoneCurrencyEdit; the classes and properties below are published once per process.
  static bool Published = false;
  if (Published) return;
  Published = true;
  RegisterClasses({TuxCustomCurrencyEdit::StaticClass(), TuxCurrencyEdit::StaticClass(),
                   TuxCurrencyEditProperties::StaticClass()});
  using V = TuxCurrencyEditPropertiesValues;
  RegisterProps<V>([](TPropBuilder<V>& p) {
    p.Prop("DecimalPlaces", &V::DecimalPlaces, &V::SetDecimalPlaces).Default(false);
  });
  using P = TuxCurrencyEditProperties;
  RegisterProps<P>([](TPropBuilder<P>& p) {
    p.Prop("Alignment", &P::GetAlignment, &P::SetAlignment);
    p.Prop("AssignedValues", &P::AssignedValues);
    p.Prop("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).Default(true);
    p.Prop("BeepOnError", &P::BeepOnError, &P::SetBeepOnError).Default(false);
    p.Prop("ClearKey", &P::ClearKey, &P::SetClearKey).Default(TShortCut(0));
    // Stored only when assigned, so that properties which follow the locale go on following it
    // after they are saved and loaded.
    p.Prop("DecimalPlaces", &P::DecimalPlaces, &P::SetDecimalPlaces).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsDecimalPlacesStored();
    });
    p.Prop("DisplayFormat", &P::DisplayFormat, &P::SetDisplayFormat).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsDisplayFormatStored();
    });
    p.Prop("EditFormat", &P::EditFormat, &P::SetEditFormat).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsEditFormatStored();
    });
    p.Prop("HideSelection", &P::HideSelection, &P::SetHideSelection).Default(true);
    p.Prop("ImeMode", &P::ImeMode, &P::SetImeMode).Default(imDontCare);
    p.Prop("ImeName", &P::ImeName, &P::SetImeName);
    p.Prop("MaxValue", &P::MaxValue, &P::SetMaxValue).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsMaxValueStored();
    });
    p.Prop("MinValue", &P::MinValue, &P::SetMinValue).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsMinValueStored();
    });
    // The defaults given here have to match the member initialisers in the class: Nullable starts
    // true and UseThousandSeparator false.
    p.Prop("Nullable", &P::Nullable, &P::SetNullable).Default(true);
    p.Prop("NullString", &P::NullString, &P::SetNullString);
    p.Prop("ReadOnly", &P::GetReadOnly, &P::SetReadOnly).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsReadOnlyStored();
    });
    p.Prop("UseDisplayFormatWhenEditing", &P::UseDisplayFormatWhenEditing, &P::SetUseDisplayFormatWhenEditing)
        .Default(false);
    p.Prop("UseLeftAlignmentOnEditing", &P::UseLeftAlignmentOnEditing, &P::SetUseLeftAlignmentOnEditing)
        .Default(true);
    p.Prop("UseThousandSeparator", &P::UseThousandSeparator, &P::SetUseThousandSeparator).Default(false);
    p.Prop("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).Default(true);
    p.Prop("OnChange", &P::OnChange, &P::OnChange);
    p.Prop("OnEditValueChanged", &P::OnEditValueChanged, &P::OnEditValueChanged);
    p.Prop("OnValidate", &P::OnValidate, &P::OnValidate);
  });
  using C = TuxCurrencyEdit;
  RegisterProps<C>([](TPropBuilder<C>& p) {
    p.Prop("BeepOnEnter", &TuxCustomTextEdit::BeepOnEnter, &TuxCustomTextEdit::SetBeepOnEnter).Default(true);
    p.Prop("Properties", &C::Properties, &C::SetProperties);
    p.Prop("EditValue", [](C* O) { return O->EditValue(); }, [](C* O, Variant V) { O->SetEditValue(V); })
        .Stored([](TObject* O) { return static_cast<C*>(O)->ShouldStoreEditValue(); });
    // Never stored, because it is another view of EditValue, which is stored by its own rule
    // above.
    p.Prop("Value", [](C* O) { return O->Value(); }, [](C* O, double V) { O->SetValue(V); }).Stored(false);
    uxPublishEditStyles(p);
    p.Prop("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(true);
    PublishControlProps(p,
                        "Align Anchors Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName "
                        "ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible "
                        "OnClick OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnKeyDown "
                        "OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDrag",
                        TControlPropDefaults{clWindow, false, true, true});
  });
}

void uxDoneCurrencyEdit() {
  // Shut-down may find no controller, and then there is nothing to unregister from.
  if (uxFilterEditsControllerExists())
    uxGetFilterEditsController()->Unregister(TuxCurrencyEditProperties::StaticClass(), &FilterCurrencyEditHelper);
}
