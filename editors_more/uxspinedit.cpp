/*
 * Steps a number up or down by buttons, keys, wheel or a repeat timer, and keeps it as an integer
 * or a float. Each of these inputs ends in DoSpin, which takes the current value, lets
 * CalculateSpinValue add the increment under the bound rule of the properties, and writes the new
 * text. The control holds the number in FInternalValue beside the shown text, and
 * FTextEditedByUser tells which of the two counts while it has the focus. The properties convert,
 * bound and format values, and the view data and view info lay out and paint the two or four
 * buttons. A held key or button lasts until StopSpinning, which has to run whenever the hold ends.
 */
#include "editors_more/uxspinedit.h"

#include <algorithm>
#include <cfenv>
#include <climits>
#include <cmath>

#include "editors/uxeditpaintutils.h"
#include "editors/uxeditrepository.h"
#include "framework/uxclasses.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"
#include "data/uxvariants.h"
#include "platform/win/system.h"

// ---- stepping arithmetic ----

namespace {

// These stand in for a bound that is not defined, so an integer editor without limits still steps
// inside the range of its type.
constexpr Int64 kInt64Max = INT64_MAX, kInt64Min = INT64_MIN;

// The nearest integer, ties to the even one, kept within Int64.
Int64 RoundToInt64(double D) {
  // Converting a NaN to an integer is undefined in C++, so it becomes 0 before the cast.
  if (std::isnan(D)) return 0;
  double R = std::nearbyint(D);
  // The literal becomes 2 to the 63rd as a double, one more than Int64 can hold. The test
  // therefore has to be "greater or equal", or that value would reach the cast and overflow. Under
  // the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  if (R >= 9223372036854775807.0) return kInt64Max;
  if (R <= -9223372036854775808.0) return kInt64Min;
  return Int64(R);
}

// Turns an infinity from an overflowing subtraction back into a finite limit. A NaN passes through
// unchanged, because both comparisons are false for it.
double ClampToDoubleRange(double D) {
  if (D > uxSpinMaxDouble) return uxSpinMaxDouble;
  if (D < -uxSpinMaxDouble) return -uxSpinMaxDouble;
  return D;
}

bool IsUpward(int Direction) { return Direction == uxsdUp || Direction == uxsdFastUp; }

bool IsSpinKey(Word Key) { return Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT; }

int KeyDirection(Word Key) {
  switch (Key) {
    case VK_DOWN:
      return uxsdDown;
    case VK_UP:
      return uxsdUp;
    case VK_NEXT:
      return uxsdFastDown;
    // Stands for VK_PRIOR. The caller has already checked the key with IsSpinKey, so no other key
    // arrives here.
    default:
      return uxsdFastUp;
  }
}

}  // namespace

bool uxSpinAddInt(Int64 V, Int64 I, Int64 Min, Int64 Max, int Action, Int64& Result) {
  // The room below and above V, in a wider type so that nothing overflows;
  // a room beyond the type's extremes can never be smaller than a step.
  __int128 Lo = __int128(Min) - V, Hi = __int128(Max) - V;
  if (Lo <= I && I <= Hi) {
    Result = V + I;
    return true;
  }
  switch (Action) {
    case uxsbaClamp:
      Result = I < Lo ? Min : Max;
      return true;
    case uxsbaWrap: {
      // Wrapping treats Max and Min as neighbours. With bounds 0 and 10, 8 plus 5 has room 2
      // above, so R is 0 + 5 - 1 - 2 = 2; going down, 2 minus 5 has room -2, so R is 10 - 5 + 1 +
      // 2 = 8.
      __int128 R = I < Lo ? __int128(Max) + I + 1 - Lo : __int128(Min) + I - 1 - Hi;
      // A step longer than the range goes round as often as it needs.
      __int128 Size = __int128(Max) - Min + 1;
      // The remainder is taken twice because % keeps the sign of its left side and could be
      // negative. With bounds 0 and 10, 8 plus 25 gives R = 22, and 22 modulo the 11 values of the
      // range is 0.
      if (R < Min || R > Max) R = Min + (((R - Min) % Size) + Size) % Size;
      Result = Int64(R);
      return true;
    }
    default:
      return false;
  }
}

// The float twin of uxSpinAddInt, with the same actions and the same result on refusal. The room
// to each bound is clamped, since the difference of two very large numbers can overflow to
// infinity.
bool uxSpinAddFloat(double V, double I, double Min, double Max, int Action, double& Result) {
  double Lo = ClampToDoubleRange(Min - V), Hi = ClampToDoubleRange(Max - V);
  if (Lo <= I && I <= Hi) {
    Result = V + I;
    return true;
  }
  switch (Action) {
    case uxsbaClamp:
      Result = I < Lo ? Min : Max;
      return true;
    case uxsbaWrap: {
      // Max and Min are taken to lie one unit apart, as with integers. With bounds 0 and 10, 10
      // plus 1 gives 0 and 0 minus 1 gives 10.
      double R = I < Lo ? Max + 1 + (I - Lo) : Min + (I - Hi) - 1;
      double Size = Max - Min + 1;
      // Bounds far apart can make the size infinite. The folding below would then add infinity and
      // end in a NaN, so it is skipped.
      if ((R < Min || R > Max) && std::isfinite(Size) && Size > 0) {
        R = Min + std::fmod(std::fmod(R - Min, Size) + Size, Size);
        // The size includes the one-unit gap between Max and Min, and a remainder can fall into
        // that gap. With bounds 0 and 10, 9.5 plus 1 gives R = -0.5, which folds to 10.5 and is
        // brought back to 10.
        if (R > Max) R = Max;
      }
      Result = R;
      return true;
    }
    default:
      return false;
  }
}

// ---- spin buttons ----

TPersistent* TuxSpinEditButtons::GetOwner() const { return FOwner; }

// Passes the change to the owning properties, whose own Changed adds or removes the fast buttons.
// Without an owner there is nobody to tell.
void TuxSpinEditButtons::Changed() {
  if (FOwner) FOwner->Changed();
}

void TuxSpinEditButtons::SetPosition(TuxSpinEditButtonsPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  Changed();
}

void TuxSpinEditButtons::SetShowFastButtons(bool Value) {
  if (FShowFastButtons == Value) return;
  FShowFastButtons = Value;
  Changed();
}

// Writes the fields directly and announces once, inside an update of the owner, so the owner does
// not react to a half-copied state. A source of another class is left to TPersistent.
void TuxSpinEditButtons::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxSpinEditButtons*>(Source);
  if (!S) return TPersistent::Assign(Source);
  if (FOwner) FOwner->BeginUpdate();
  FPosition = S->FPosition;
  FShowFastButtons = S->FShowFastButtons;
  Changed();
  if (FOwner) FOwner->EndUpdate();
}

// ---- assigned values ----

void TuxSpinEditPropertiesValues::SetValueType(bool Value) {
  if (FValueType == Value) return;
  FValueType = Value;
  Changed();
}

void TuxSpinEditPropertiesValues::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxSpinEditPropertiesValues*>(Source);
  BeginUpdate();
  try {
    TuxTextEditPropertiesValues::Assign(Source);
    // The flag is copied only from a source of this class; any other source leaves it as it was.
    // The catch below keeps BeginUpdate and EndUpdate paired when the base copy throws.
    if (S) SetValueType(S->FValueType);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TuxSpinEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  TuxTextEditPropertiesValues::RestoreDefaults();
  SetValueType(false);
  EndUpdate();
}

// ---- the properties ----

TuxCustomSpinEditProperties::TuxCustomSpinEditProperties(TPersistent* AOwner)
    : TuxCustomMaskEditProperties(AOwner) {
  // The settings object comes first, since adding a button can lead to Changed, which reads it.
  // The two buttons are the ordinary down and up pair, and Changed adds or removes the fast pair
  // on top of them.
  FSpinButtons = std::make_unique<TuxSpinEditButtons>(this);
  Buttons()->Add();
  Buttons()->Add();
}

TuxCustomSpinEditProperties::~TuxCustomSpinEditProperties() = default;

void TuxCustomSpinEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomSpinEditProperties*>(Source);
  if (!S) return TuxCustomMaskEditProperties::Assign(Source);
  BeginUpdate();
  try {
    SetDefaultValuesProvider(S->DefaultValuesProvider());
    // Clearing the flag first lets a source without an explicit value type leave this object
    // without one too, so that the type is again worked out by ValueType. If the source has one,
    // SetValueType sets the flag again.
    AssignedValues()->SetValueType(false);
    if (S->AssignedValues()->ValueType()) SetValueType(S->FValueType);
    TuxCustomMaskEditProperties::Assign(Source);
    SetCanEdit(S->FCanEdit);
    SetCircular(S->FCircular);
    SetExceptionOnInvalidInput(S->FExceptionOnInvalidInput);
    SetIncrement(S->FIncrement);
    SetLargeIncrement(S->FLargeIncrement);
    // Copies the settings into the existing object, so each properties object keeps its own spin
    // buttons. Their change notice also brings the number of buttons into line.
    FSpinButtons->Assign(S->FSpinButtons.get());
    SetUseCtrlIncrement(S->FUseCtrlIncrement);
    OnGetValue = S->OnGetValue;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TuxViewDataFactory TuxCustomSpinEditProperties::GetViewDataClass() {
  return [](TuxCustomEditProperties* P, TuxCustomEditStyle* S, bool I) -> TuxCustomEditViewData* {
    return new TuxSpinEditViewData(P, S, I);
  };
}

TuxViewInfoFactory TuxCustomSpinEditProperties::GetViewInfoClass() {
  return []() -> TuxCustomEditViewInfo* { return new TuxSpinEditViewInfo(); };
}

TuxCustomEditClass TuxCustomSpinEditProperties::GetContainerClass() { return TuxSpinEdit::StaticClass(); }

void TuxCustomSpinEditProperties::Changed() {
  // The fast buttons come and go with ShowFastButtons.
  if (FSpinButtons && !FAdjustingButtons) {
    int Count = Buttons()->Count();
    bool Fast = FSpinButtons->ShowFastButtons();
    if ((Fast && Count == 2) || (!Fast && Count == 4)) {
      // Adding or deleting a button can call Changed again while the count is 3. The flag stops
      // that inner call from adjusting the buttons a second time.
      FAdjustingButtons = true;
      BeginUpdate();
      if (Fast) {
        Buttons()->Add();
        Buttons()->Add();
      } else {
        // The last button goes first. Deleting index 2 first would move the other one down to 2,
        // and index 3 would no longer exist.
        Buttons()->Delete(3);
        Buttons()->Delete(2);
      }
      // The button change is part of this change, not one of its own.
      EndUpdate(false);
      FAdjustingButtons = false;
    }
  }
  TuxCustomMaskEditProperties::Changed();
}

// An explicitly assigned type wins, then the type suggested by the default values provider, then
// float. The stored FValueType means nothing while its flag is off.
TuxSpinEditValueType TuxCustomSpinEditProperties::ValueType() {
  if (AssignedValues() && AssignedValues()->ValueType()) return FValueType;
  if (IuxEditDefaultValuesProvider* P = DefaultValuesProvider()) return P->IsDefaultFloatValue() ? vtFloat : vtInt;
  return vtFloat;
}

void TuxCustomSpinEditProperties::SetValueType(TuxSpinEditValueType Value) {
  // Setting the type that is already in force still has to go on when the flag is off, because it
  // turns an inherited type into an explicit one.
  if (AssignedValues()->ValueType() && FValueType == Value) return;
  FValueType = Value;
  // Setting the flag announces the change once.
  BeginUpdate();
  AssignedValues()->SetValueType(true);
  // When the flag was already on, setting it again returns early and tells nobody, so a switch
  // from integer to float needs this notice of its own.
  Changed();
  EndUpdate();
}

// Brings a number to the type of the editor and returns anything else, such as null or a text, as
// it came. Ordinals go straight to Int64, because a detour through a double would lose digits
// beyond 2 to the 53rd. For an integer type 2.5 becomes 2.
Variant TuxCustomSpinEditProperties::ToValueType(const Variant& Value) {
  if (!VarIsNumeric(Value)) return Value;
  if (IsIntType()) {
    if (VarIsOrdinal(Value)) return Variant(Int64(Value.AsInt64()));
    return Variant(RoundToInt64(Value.AsDouble()));
  }
  return Variant(Value.AsDouble());
}

// Value is emptied first, so after a failure it holds nothing of an earlier call. An integer
// editor refuses the text "2.5" here; rounding applies to numbers, not to texts.
bool TuxCustomSpinEditProperties::StrToValue(const AnsiString& Text, Variant& Value) {
  Value = Variant();
  if (IsIntType()) {
    Int64 I;
    if (!TryStrToInt64(Text, I)) return false;
    Value = Variant(I);
    return true;
  }
  double D;
  // Besides unreadable text this refuses infinities, NaN and anything beyond the largest value the
  // editor steps to, so a parsed number can be compared with the bounds.
  if (!TextToFloat(Text, D) || !std::isfinite(D) || D < -uxSpinMaxDouble || D > uxSpinMaxDouble) return false;
  Value = Variant(D);
  return true;
}

// Gives the upper limit in the type of the value, with the extreme of that type where no maximum
// is defined. Callers can therefore compare without asking whether a bound exists. Bound 1 is the
// maximum and bound 0 the minimum.
void TuxCustomSpinEditProperties::GetMaxBound(Variant& Value) {
  if (IsValueBoundDefined(1))
    Value = IsIntType() ? Variant(RoundToInt64(MaxValue())) : Variant(MaxValue());
  else
    Value = IsIntType() ? Variant(kInt64Max) : Variant(uxSpinMaxDouble);
  Value = ToValueType(Value);
}

void TuxCustomSpinEditProperties::GetMinBound(Variant& Value) {
  if (IsValueBoundDefined(0))
    Value = IsIntType() ? Variant(RoundToInt64(MinValue())) : Variant(MinValue());
  else
    Value = IsIntType() ? Variant(kInt64Min) : Variant(-uxSpinMaxDouble);
  Value = ToValueType(Value);
}

// Circular takes precedence over clamping: with both set, a step past the end wraps.
int TuxCustomSpinEditProperties::GetSpinBoundAction() {
  if (Circular()) return uxsbaWrap;
  return IsClampedAtBounds() ? uxsbaClamp : uxsbaRefuse;
}

// Gives 0 where the bounds allow it, otherwise the bound nearest to it: 5 for the range 5 to 10,
// and -3 for the range -10 to -3.
Variant TuxCustomSpinEditProperties::ZeroInRange() {
  double Z = 0;
  if (IsValueBoundDefined(0) && Z < MinValue())
    Z = MinValue();
  else if (IsValueBoundDefined(1) && Z > MaxValue())
    Z = MaxValue();
  return ToValueType(Variant(Z));
}

// Null and the empty text count as 0 here, whatever the bounds are. Code that needs a value inside
// the range uses ZeroInRange instead.
void TuxCustomSpinEditProperties::ToSpinValue(const Variant& Value, Variant& Result) {
  if (VarIsNull(Value) || (VarIsStr(Value) && VarToStr(Value).empty()))
    Result = Variant(0);
  else
    Result = Value;
  Result = ToValueType(Result);
}

// Checks and converts in one go: on success Value is replaced by the typed number, so "12" becomes
// 12 and null becomes 0. The bounds are not part of this test, and an exception during conversion
// counts as invalid.
bool TuxCustomSpinEditProperties::IsEditValueValid(Variant& Value, bool) {
  try {
    if (VarIsStr(Value) && !VarToStr(Value).empty()) {
      Variant N;
      if (!StrToValue(VarToStr(Value), N)) return false;
      Value = N;
    } else if (!VarIsNumeric(Value) && !VarIsNull(Value) && !VarIsStr(Value) && !uxVarIsDateTime(Value)) {
      return false;
    }
    Variant R;
    ToSpinValue(Value, R);
    Value = ToValueType(R);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void TuxCustomSpinEditProperties::PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue,
                                                      bool EditFocused) {
  // A 64-bit integer keeps all its digits where no format applies.
  if (VarIsOrdinal(EditValue) && VarType(EditValue) != varBoolean) {
    bool IsCurrency = false, ProviderFormats = false;
    AnsiString Format;
    if (EditFocused)
      GetEditFormat(IsCurrency, ProviderFormats, Format, nullptr);
    else
      Format = DisplayFormat();
    if (!IsCurrency && Format.empty() && !UseThousandSeparators(false)) {
      DisplayValue = Variant(IntToStr(EditValue.AsInt64()));
      return;
    }
  }
  TuxCustomMaskEditProperties::PrepareDisplayValue(EditValue, DisplayValue, EditFocused);
}

void TuxCustomSpinEditProperties::GetFallbackDisplayValue(Variant& DisplayValue) {
  PrepareDisplayValue(ZeroInRange(), DisplayValue, true);
}

int TuxCustomSpinEditProperties::HasTextualValue(bool Flag) {
  return !Flag && !AssignedValues()->DisplayFormat();
}

bool TuxCustomSpinEditProperties::ValidateAndNormalizeValue(Variant& Value, bool IsFocused) {
  if (!TuxCustomMaskEditProperties::ValidateAndNormalizeValue(Value, IsFocused)) return false;
  // An empty text needs no number and is accepted before parsing, which would refuse it.
  if (!NormalizesOutOfRangeText() || (VarIsStr(Value) && VarToStr(Value).empty())) return true;
  try {
    Variant N, Min, Max;
    if (!StrToValue(VarToStr(Value), N)) return false;
    GetMinBound(Min);
    GetMaxBound(Max);
    // The bounds decide here whether the text is rewritten, not what the number is. An
    // out-of-range number stays the same number in plain form, and ValidateDisplayValue is where
    // it is clamped or reported.
    if (N < Min || N > Max) Value = Variant(VarToStr(N));
  } catch (const Exception&) {
    return false;
  }
  return true;
}

// Typed text is parsed. If the text was not typed, the internal value is used instead, since a
// display format may have dropped digits from it. Without a spin editor the text is parsed too,
// and one that does not read counts as null.
void TuxCustomSpinEditProperties::ValidateDisplayValue(Variant& DisplayValue, TCaption& ErrorText, bool& Error,
                                                       TuxCustomEdit* Edit) {
  auto* E = dynamic_cast<TuxCustomSpinEdit*>(Edit);
  Variant V;
  if (E && E->TextEditedByUser()) {
    TCaption Err;
    if (!E->TextToSpinValue(VarToStr(DisplayValue), false, Err, V)) {
      // Without ExceptionOnInvalidInput the previous value stays, silently.
      if (ExceptionOnInvalidInput()) {
        Error = true;
        ErrorText = Err;
      } else {
        V = E->InternalValue();
      }
    }
  } else if (E) {
    V = E->InternalValue();
  } else if (!StrToValue(VarToStr(DisplayValue), V)) {
    V = Null();
  }
  if (!Error) {
    // An empty entry ends up as a value inside the range, so validation leaves a number in the
    // text.
    if (VarIsNull(V) || VarIsEmpty(V)) V = ZeroInRange();
    V = ToValueType(V);
    Variant Min, Max;
    GetMinBound(Min);
    GetMaxBound(Max);
    bool Outside = VarIsNumeric(V) && (V < Min || V > Max);
    // With a maximum of 100, a typed 150 quietly becomes 100 when ExceptionOnInvalidInput is off.
    // When it is on, the number stays 150 and the error is set after the text has been rebuilt.
    if (Outside && !ExceptionOnInvalidInput()) V = V < Min ? Min : Max;
    Variant D;
    PrepareDisplayValue(V, D, true);
    DisplayValue = Variant(VarToStr(D));
    if (Outside && ExceptionOnInvalidInput()) {
      Error = true;
      ErrorText = uxTranslateString(uxSEditValueOutOfBounds);
    }
  }
  // Calls TuxCustomEditProperties directly instead of the immediate base class, and runs after a
  // failure as well, so the common step gets the final text and error.
  TuxCustomEditProperties::ValidateDisplayValue(DisplayValue, ErrorText, Error, Edit);
}

// ---- view info ----

void TuxSpinEditViewInfo::Assign(TObject* Source) {
  TuxCustomTextEditViewInfo::Assign(Source);
  if (auto* S = dynamic_cast<TuxSpinEditViewInfo*>(Source)) {
    ButtonsPosition = S->ButtonsPosition;
    ShowFastButtons = S->ShowFastButtons;
  }
}

void TuxSpinEditViewInfo::DrawSpinArrow(TuxCanvas* Canvas, int Index, const TRect& R) {
  TuxEditButtonViewInfo* B = ButtonsInfo[Index];
  int Dir = B->ButtonIndex;
  bool Fast = Dir >= uxsdFastDown;
  // Fast buttons lie at the sides in every layout, so their arrows point left or right even when
  // the ordinary pair is stacked.
  bool Vertical = ButtonsPosition == sbpVert && !Fast;
  int Arrow = IsUpward(Dir) ? (Vertical ? uxadUp : uxadRight) : (Vertical ? uxadDown : uxadLeft);
  // The arrow takes about half of the shorter side, from 1 to 4 pixels: a side of 9 gives (9 - 1)
  // / 2 = 4, and a side of 5 gives 2.
  int Size = std::max(1, std::min((std::min(R.right - R.left, R.bottom - R.top) - 1) / 2, 4));
  // Button states here are 0 for disabled, 1 for normal, 2 for pressed and 3 for hot.
  // CalculateButtons sets them.
  TColor C = B->State == 0 ? clBtnShadow : clBtnText;
  uxDrawArrows(Canvas, Size, R, Arrow, Fast ? 1 : 0, B->State == 2, C);
}

void TuxSpinEditViewInfo::DrawButton(TuxCanvas* Canvas, int Index) {
  TuxEditButtonViewInfo* B = ButtonsInfo[Index];
  if (IsRectEmpty(&B->VisibleBounds)) return;
  // The frame and face come from the ordinary edit-button painter; the
  // arrows are the spin buttons' own.
  TuxEditButtonKind Kind = B->Kind;
  AnsiString Caption = B->Caption, VisibleCaption = B->VisibleCaption;
  // The kind and captions are swapped out just for the base call, so the base draws an empty text
  // button. They must be put back at once, because layout and later painting read the same record.
  B->Kind = bkText;
  B->Caption = B->VisibleCaption = "";
  TuxCustomTextEditViewInfo::DrawButton(Canvas, Index);
  B->Kind = Kind;
  B->Caption = Caption;
  B->VisibleCaption = VisibleCaption;
  // With a drawing handler set, the arrow is left out so that it does not paint over what the
  // handler drew.
  if (OnDrawButton) return;
  TuxRegion* Saved = Canvas->GetClipRegion();
  // Clips to the visible part but draws the arrow by the full bounds, so a button cut at the
  // text's side shows a cut arrow instead of one squeezed into the rest.
  Canvas->IntersectClipRect(B->VisibleBounds);
  DrawSpinArrow(Canvas, Index, B->Bounds);
  Canvas->SetClipRegion(Saved, rcoCopy);
}

void TuxSpinEditViewInfo::DrawButtonBlock(TuxCanvas* Canvas) {
  // The buttons share their borders: one face, a line between neighbours,
  // and the frame of a hot or pressed button drawn around it.
  TuxEditButtonStyle S = ButtonsInfo[0]->Style;
  bool Office = S == btsOffice11;
  for (size_t I = 0; I < ButtonsInfo.size(); ++I) {
    TuxEditButtonViewInfo* B = ButtonsInfo[I];
    if (IsRectEmpty(&B->VisibleBounds)) continue;
    TuxRegion* Saved = Canvas->GetClipRegion();
    Canvas->IntersectClipRect(B->VisibleBounds);
    bool Active = B->State == 2 || B->State == 3;
    TColor Face = S == btsHotFlat ? clBtnFace : (Active ? uxGetUltraFlatButtonColor(B->State == 2, Office) : FillColor);
    if (!B->Transparent) DrawButtonBackground(Canvas, int(I), Face, B->Bounds);
    if (S == btsHotFlat)
      Canvas->FrameRect(B->Bounds, B->State == 2 ? clBtnShadow : (B->State == 3 ? clBtnHighlight : clBtnFace));
    else if (Active)
      Canvas->FrameRect(B->Bounds, uxGetEditBorderHighlightColor(Office));
    DrawSpinArrow(Canvas, int(I), B->Bounds);
    Canvas->SetClipRegion(Saved, rcoCopy);
  }
}

void TuxSpinEditViewInfo::DrawButtons(TuxCanvas* Canvas) {
  if (ButtonsInfo.empty()) return;
  TuxEditButtonStyle S = ButtonsInfo[0]->Style;
  // These flat styles are painted as one block. A handler for drawing buttons sends them down the
  // ordinary path, which goes through DrawButton.
  if ((S == btsHotFlat || S == btsUltraFlat || S == btsOffice11) && !OnDrawButton) {
    DrawButtonBlock(Canvas);
    return;
  }
  TuxCustomTextEditViewInfo::DrawButtons(Canvas);
}

// ---- view data ----

bool TuxSpinEditViewData::IsButtonPressed(TuxCustomEditViewInfo* ViewInfo, int Index) {
  // KeyPressedButton is the spin direction plus one, so that 0 can mean no key while direction 0
  // stays usable. The button is matched by its ButtonIndex, not by its place in the list.
  if (KeyPressedButton == 0 || Index < 0 || Index >= int(ViewInfo->ButtonsInfo.size())) return false;
  return ViewInfo->ButtonsInfo[Index]->ButtonIndex == KeyPressedButton - 1;
}

void TuxSpinEditViewData::CalculateButtons(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button,
                                           TShiftState Shift, TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) {
  // Measuring passes a plain view info: the layout is the same, only the
  // spin view info keeps the settings for painting.
  auto* SpinVI = dynamic_cast<TuxSpinEditViewInfo*>(ViewInfo);
  TuxSpinEditButtons* SB = SpinProperties()->SpinButtons();
  const TuxSpinEditButtonsPosition Position = SB->Position();
  const bool ShowFast = SB->ShowFastButtons();
  // Taken before the base call below, which overwrites states and the pressed index. The rules at
  // the end need to know what was pressed or hot before this calculation.
  int PrevPressed = IsMouseEvent ? ViewInfo->PressedButton : -1;
  std::vector<int> PrevStates;
  for (TuxEditButtonViewInfo* B : ViewInfo->ButtonsInfo) PrevStates.push_back(B->State);
  if (SpinVI) {
    SpinVI->ButtonsPosition = Position;
    SpinVI->ShowFastButtons = ShowFast;
  }
  // Lay the buttons out first so that the state computed below sees their
  // final bounds.
  TuxCustomTextEditViewData::CalculateButtons(Canvas, Bounds, P, Button, Shift, ViewInfo, IsMouseEvent);
  auto& BI = ViewInfo->ButtonsInfo;
  if (BI.empty()) return;
  TRect W;
  GetBorderWidths(W);
  TRect Area{Bounds.left + W.left, Bounds.top + W.top, Bounds.right - W.right, Bounds.bottom - W.bottom};
  if (Area.right <= Area.left || Area.bottom <= Area.top) return;
  int Height = Area.bottom - Area.top;
  TSize Arrow;
  uxCalcArrowSize(TSize{Height, Height}, uxadLeft, Arrow);
  // The width follows the arrow, with the arrow counted as 4 at most: an arrow 4 wide gives 4 * 4
  // - 3 = 13, and the fast button then gets (3 * 13 + 1) / 2 = 20. Very small arrows still get 4
  // pixels.
  int RegularW = std::max(4, 4 * std::min(Arrow.cx, 4) - 3);
  int FastW = (3 * RegularW + 1) / 2;
  // The stacked pair takes its width from the system's scroll bar metric, so it follows the user's
  // desktop settings rather than the arrow size.
  int PairW = GetSystemMetrics(SM_CYHSCROLL);
  TuxCustomEditViewInfo* V = ViewInfo;
  auto Find = [&](int Dir) -> TuxEditButtonViewInfo* {
    for (TuxEditButtonViewInfo* B : V->ButtonsInfo)
      if (B->ButtonIndex == Dir) return B;
    return nullptr;
  };
  // Accepts a null button, so the layout below can place a button without first asking whether it
  // exists.
  auto Place = [](TuxEditButtonViewInfo* B, const TRect& R) {
    if (!B) return;
    B->Bounds = B->VisibleBounds = R;
    B->Width = R.right - R.left;
  };
  TuxEditButtonViewInfo *Down = Find(uxsdDown), *Up = Find(uxsdUp), *FastDown = Find(uxsdFastDown),
                        *FastUp = Find(uxsdFastUp);
  int Right = Area.right, Left = Area.left;
  // Buttons are placed from the outer edges inward, with Right and Left moving past each one. The
  // order of the steps is the order on screen, and the fast up button takes the far right in every
  // layout.
  if (ShowFast && FastUp) {
    Place(FastUp, TRect{Right - FastW, Area.top, Right, Area.bottom});
    Right -= FastW;
  }
  switch (Position) {
    case sbpVert: {
      // With an odd height the lower button gets the extra pixel: 21 pixels split into 10 and 11.
      int Mid = Area.top + Height / 2;
      Place(Up, TRect{Right - PairW, Area.top, Right, Mid});
      Place(Down, TRect{Right - PairW, Mid, Right, Area.bottom});
      Right -= PairW;
      if (ShowFast && FastDown) {
        Place(FastDown, TRect{Right - FastW, Area.top, Right, Area.bottom});
        Right -= FastW;
      }
      break;
    }
    case sbpHorzRight:
      Place(Up, TRect{Right - RegularW, Area.top, Right, Area.bottom});
      Right -= RegularW;
      Place(Down, TRect{Right - RegularW, Area.top, Right, Area.bottom});
      Right -= RegularW;
      if (ShowFast && FastDown) {
        Place(FastDown, TRect{Right - FastW, Area.top, Right, Area.bottom});
        Right -= FastW;
      }
      break;
    case sbpHorzLeftRight:
      Place(Up, TRect{Right - RegularW, Area.top, Right, Area.bottom});
      Right -= RegularW;
      // In this layout the down buttons go to the left edge, with the fast one outermost,
      // mirroring the up buttons on the right.
      if (ShowFast && FastDown) {
        Place(FastDown, TRect{Left, Area.top, Left + FastW, Area.bottom});
        Left += FastW;
      }
      Place(Down, TRect{Left, Area.top, Left + RegularW, Area.bottom});
      Left += RegularW;
      break;
  }
  // Buttons that do not fit are cut at the text's side.
  for (TuxEditButtonViewInfo* B : BI) {
    B->LeftAligned = Position == sbpHorzLeftRight && (B->ButtonIndex == uxsdDown || B->ButtonIndex == uxsdFastDown);
    // A button wholly outside the area ends with its left edge at or beyond its right edge. The
    // painting code sees that as empty and skips it.
    B->VisibleBounds.left = std::max<int>(B->VisibleBounds.left, Area.left);
    B->VisibleBounds.right = std::min<int>(B->VisibleBounds.right, Area.right);
  }
  // The states again, now over the final bounds, by the rules of every
  // editor button.
  int Capture = GetCaptureButtonIndex();
  bool LeftHeld = Shift.Contains(ssLeft);
  bool AnyHeld = LeftHeld || Shift.Contains(ssRight) || Shift.Contains(ssMiddle);
  TShiftState OnlyLeft = TShiftState() << ssLeft, LeftDouble = TShiftState() << ssLeft << ssDouble;
  // The base call chose these two from its own layout, so they start again from none.
  ViewInfo->PressedButton = ViewInfo->HotButton = -1;
  for (size_t I = 0; I < BI.size(); ++I) {
    TuxEditButtonViewInfo* B = BI[I];
    if (B->State == 0) continue;
    // A button that was not there in the previous calculation counts as normal.
    int Prev = I < PrevStates.size() ? PrevStates[I] : 1;
    bool Forced = IsButtonPressed(ViewInfo, int(I));
    bool Under = !IsDesigning && PtInRect(&B->VisibleBounds, P);
    if (!Forced && !Under)
      B->State = 1;
    else if (Forced)
      B->State = 2;
    else if (Button == 0 && LeftHeld && Prev == 1 && Capture == int(I) && CanPressButton(ViewInfo, int(I)))
      B->State = 2;
    else if ((Shift == OnlyLeft || Shift == LeftDouble) &&
             ((Button == 1 && CanPressButton(ViewInfo, int(I))) || PrevPressed == int(I)))
      B->State = 2;
    else if (Prev == 2 && LeftHeld)
      B->State = 2;
    else
      B->State = AnyHeld ? 1 : 3;
    if (B->State == 2) ViewInfo->PressedButton = int(I);
    if (B->State == 3) ViewInfo->HotButton = int(I);
    if (ViewInfo->OnCalculateButtonState) ViewInfo->OnCalculateButtonState(ViewInfo, int(I), B->State);
  }
}

// ---- the control ----

TuxCustomSpinEdit::TuxCustomSpinEdit(TComponent* AOwner, bool AIsInplace) : TuxCustomMaskEdit(AOwner, AIsInplace) {}

TuxCustomSpinEdit::~TuxCustomSpinEdit() {
  // StopSpinning moves the timer from FTimer to FStoppedTimer and clears the first, so the two do
  // not point to the same object and each can be deleted.
  delete FTimer;
  FTimer = nullptr;
  delete FStoppedTimer;
  FStoppedTimer = nullptr;
}

void TuxCustomSpinEdit::Initialize() {
  TuxCustomMaskEdit::Initialize();
  // A new editor starts at 0 and not at null, in step with IsValueStored, which does not store a
  // 0.
  FEditValue = Variant(0);
  FKeyPressedButton = 0;
}

TuxContainerViewInfoClass TuxCustomSpinEdit::GetViewInfoClass() {
  return []() -> TuxContainerViewInfo* { return new TuxSpinEditViewInfo(); };
}

void TuxCustomSpinEdit::InitializeViewData(TuxCustomEditViewData* ViewData) {
  TuxCustomMaskEdit::InitializeViewData(ViewData);
  if (auto* D = dynamic_cast<TuxSpinEditViewData*>(ViewData)) D->KeyPressedButton = FKeyPressedButton;
}

bool TuxCustomSpinEdit::IsValueStored() {
  try {
    Variant V = GetValue();
    return !(VarIsNumeric(V) && V == Variant(0));
  } catch (const Exception&) {
    // If the value cannot be read, it is treated as stored, so nothing is dropped silently.
    return true;
  }
}

bool TuxCustomSpinEdit::RefreshView(const TPoint& P, Byte Button, TShiftState Shift, bool IsMouseEvent) {
  bool Result = TuxCustomMaskEdit::RefreshView(P, Button, Shift, IsMouseEvent);
  // A repeat whose button was let go ends here.
  if (FTimer && GetViewInfo() && !GetViewInfo()->ButtonsInfo.empty() && GetViewInfo()->PressedButton < 0 &&
      CaptureButton() < 0)
    StopSpinning();
  return Result;
}

void TuxCustomSpinEdit::ChangeHandler(TObject* Sender) {
  // The flag set by the key and clipboard handlers is handed over before the base runs, so code
  // called from there already knows whether the text was typed. It is cleared afterwards, so that
  // one input marks one change.
  FTextEditedByUser = FUserChangeUnderWay;
  TuxCustomMaskEdit::ChangeHandler(Sender);
  FUserChangeUnderWay = false;
}

void TuxCustomSpinEdit::DoButtonDown(int Index) {
  TuxCustomMaskEdit::DoButtonDown(Index);
  // A spin key is being held; the mouse must not start a second run of steps beside it.
  if (FKeyPressedButton != 0) return;
  TuxCustomEditViewInfo* VI = GetViewInfo();
  if (VI->PressedButton < 0 || VI->PressedButton >= int(VI->ButtonsInfo.size())) return;
  // The first step happens at once. The timer then waits 400 ms before the first repeat, so a
  // short click gives a single step.
  DoSpin(VI->ButtonsInfo[VI->PressedButton]->ButtonIndex);
  // A read-only editor or one without data gets no repeat timer.
  if (GetActiveProperties()->GetReadOnly() || !DataBinding()->IsDataAvailableNow()) return;
  if (!FTimer) {
    FTimer = NewObject<TuxTimer>(this);
    FTimer->SetOnTimer(TNotifyEvent(this, &TuxCustomSpinEdit::TimerTick));
  }
  FTimer->SetInterval(400);
  FTimer->SetEnabled(true);
}

void TuxCustomSpinEdit::TimerTick(TObject*) {
  if (!FTimer) return;
  // The interval itself tells whether this is the first tick: 400 means the starting delay has
  // just passed, and the repeats then come every 100 ms.
  if (FTimer->Interval() == 400) FTimer->SetInterval(100);
  TuxCustomEditViewInfo* VI = GetViewInfo();
  // A step may stop the spinning; the timer then goes only after its tick.
  FInTimerTick = true;
  // Both ways out clear the flag and delete a timer that was set aside during the step. If an
  // exception left the flag set, later calls of StopSpinning would go on putting timers aside
  // instead of deleting them.
  try {
    if (VI->PressedButton >= 0 && VI->PressedButton < int(VI->ButtonsInfo.size()))
      DoSpin(VI->ButtonsInfo[VI->PressedButton]->ButtonIndex);
  } catch (...) {
    FInTimerTick = false;
    delete FStoppedTimer;
    FStoppedTimer = nullptr;
    throw;
  }
  FInTimerTick = false;
  delete FStoppedTimer;
  FStoppedTimer = nullptr;
}

void TuxCustomSpinEdit::StopSpinning() {
  if (FKeyPressedButton != 0) {
    // Cleared before the recalculation, because InitializeViewData copies this field into the view
    // data, where it would force the button to look pressed again.
    FKeyPressedButton = 0;
    if (HandleAllocated()) {
      CalculateAtCursor();
      for (TuxEditButtonViewInfo* B : GetViewInfo()->ButtonsInfo) InvalidateRect(B->Bounds, false);
    }
  }
  TuxCustomEditViewInfo* VI = GetViewInfo();
  for (size_t I = 0; VI && I < VI->ButtonsInfo.size() && I < 2; ++I) {
    TuxEditButtonViewInfo* B = VI->ButtonsInfo[I];
    if (B->State == 2) {
      B->State = 1;
      if (VI->PressedButton == int(I)) VI->PressedButton = -1;
      if (HandleAllocated()) InvalidateRect(B->Bounds, false);
    }
  }
  // Inside a tick the timer is still running its own handler and must not be deleted. It is
  // disabled and set aside for TimerTick to delete.
  if (FTimer && FInTimerTick) {
    FTimer->SetEnabled(false);
    FStoppedTimer = FTimer;
  } else {
    delete FTimer;
  }
  FTimer = nullptr;
  if (HandleAllocated() && MouseCapture()) SetMouseCapture(false);
}

void TuxCustomSpinEdit::FocusChanged() {
  TuxCustomMaskEdit::FocusChanged();
  StopSpinning();
}

void TuxCustomSpinEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TuxCustomMaskEdit::MouseUp(Button, Shift, X, Y);
  StopSpinning();
}

void TuxCustomSpinEdit::DblClick() {
  // The second press of a double click on a button is a press like the first and goes on spinning.
  // Anywhere else the double click ends it.
  TuxCustomMaskEdit::DblClick();
  TPoint P;
  uxGetCursorPos(P);
  if (HandleAllocated()) P = ScreenToClient(P);
  if (GetButtonIndexAt(P) < 0) StopSpinning();
}

bool TuxCustomSpinEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (!IsMouseWheelAllowed(Shift)) return false;
  // Handlers of the event see the wheel first.
  if (TuxCustomMaskEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (WheelDelta != 0) DoSpin(WheelDelta < 0 ? uxsdDown : uxsdUp);
  // The wheel counts as handled even when the step is refused, so at a bound it is not passed on.
  return true;
}

void TuxCustomSpinEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  FUserChangeUnderWay = false;
  TuxCustomSpinEditProperties* P = GetActiveProperties();
  // With UseCtrlIncrement on, the arrow and page keys step only together with Ctrl. Without it
  // they take the path of ordinary keys.
  if (!IsSpinKey(Key) || (P->UseCtrlIncrement() && !Shift.Contains(ssCtrl))) {
    StopSpinning();
    // Marks the text change that may follow as the user's. Escape is left out because it does not
    // enter text.
    if (Key != VK_ESCAPE) FUserChangeUnderWay = true;
    // With CanEdit off the text is locked, but stepping is not: DoSpin does not ask for CanEdit.
    // Keys that would change the text are consumed here.
    if (!P->CanEdit() && CanKeyDownModifyEdit(Key, Shift)) {
      DoAfterKeyDown(Key, Shift);
      Key = 0;
      return;
    }
    TuxCustomMaskEdit::DoEditKeyDown(Key, Shift);
    return;
  }
  // The editor could not go into editing, so nothing is stepped and the key is passed on
  // unchanged.
  if (!DataBinding()->IsEditing() && !DoEditing()) return;
  int Dir = KeyDirection(Key);
  // Shows the matching button as pressed while the key is down. The field has to be set before
  // CalculateAtCursor, which reads it through the view data.
  FKeyPressedButton = Byte(Dir + 1);
  if (HandleAllocated()) CalculateAtCursor();
  if (HandleAllocated() && MouseCapture()) SetMouseCapture(false);
  DoSpin(Dir);
  // Consumes the key, so the inner edit does not also move the caret.
  Key = 0;
}

void TuxCustomSpinEdit::DoEditKeyUp(Word& Key, TShiftState Shift) {
  FUserChangeUnderWay = false;
  // The base call takes the key by reference and may clear it, so the test afterwards uses a copy.
  Word K = Key;
  TuxCustomMaskEdit::DoEditKeyUp(Key, Shift);
  if (IsSpinKey(K)) StopSpinning();
}

void TuxCustomSpinEdit::DoEditKeyPress(char& Key) {
  const char Dec = FormatSettings().DecimalSeparator;
  // Point and comma both become the current decimal separator, so either key works under any
  // locale. With a comma as separator, typing 1.5 gives 1,5.
  if (Key == '.' || Key == ',') Key = Dec;
  unsigned char C = static_cast<unsigned char>(Key);
  // Other control characters skip the check, since they enter no text. Backspace, code 8, does
  // change the text and is checked.
  if (C >= 32 || C == 8 || Key == Dec) {
    // The second byte of a double-byte character means nothing alone, so it is not tested as a
    // character.
    if (!IsInputMethodTrailByte() && !IsValidChar(Key)) {
      Key = 0;
      MessageBeep(0);
      return;
    }
    FUserChangeUnderWay = true;
  }
  TuxCustomMaskEdit::DoEditKeyPress(Key);
}

bool TuxCustomSpinEdit::IsValidChar(char Key) {
  TuxCustomSpinEditProperties* P = GetActiveProperties();
  unsigned char C = static_cast<unsigned char>(Key);
  // A handler may turn any text into a number, so no character can be ruled out while one is set.
  if (P->CanEdit() && (P->OnGetValue || Properties()->OnGetValue)) return true;
  bool Valid = (Key >= '0' && Key <= '9') || Key == '+' || Key == '-' || Key == 'e' || Key == 'E' || C < 32 ||
               (!P->IsIntType() && Key == FormatSettings().DecimalSeparator) || P->ValidChars()[C];
  // With CanEdit off, printable characters and backspace are refused, even those that belong to a
  // number.
  if (!P->CanEdit() && (C == 8 || C >= 32)) return false;
  return Valid;
}

// Runs a text change with the mark that ChangeHandler reads, so the new text counts as typed and
// is parsed. The mark is cleared on both ways out; left set, it would make a later change by the
// program look like the user's.
template <class F>
void TuxCustomSpinEdit::AsUserChange(F&& Fn) {
  FUserChangeUnderWay = true;
  try {
    Fn();
  } catch (...) {
    FUserChangeUnderWay = false;
    throw;
  }
  FUserChangeUnderWay = false;
}

void TuxCustomSpinEdit::CutToClipboard() {
  if (Focused() && !GetActiveProperties()->CanEdit()) return;
  AsUserChange([&] { TuxCustomMaskEdit::CutToClipboard(); });
}

void TuxCustomSpinEdit::PasteFromClipboard() {
  if (Focused() && !GetActiveProperties()->CanEdit()) return;
  AsUserChange([&] { TuxCustomMaskEdit::PasteFromClipboard(); });
}

void TuxCustomSpinEdit::ClearSelection() {
  if (Focused() && !GetActiveProperties()->CanEdit()) return;
  AsUserChange([&] { TuxCustomMaskEdit::ClearSelection(); });
}

void TuxCustomSpinEdit::GetEditingValueFromText(Variant& Value) { Value = GetValue(); }

void TuxCustomSpinEdit::PropertiesChanged(TObject* Sender) {
  TuxCustomMaskEdit::PropertiesChanged(Sender);
  // New bounds are applied at once to a value that was modified in an unbound editor. A value that
  // belongs to a data store is not changed from here.
  if (!IsBoundToDataStore() && Modified()) CheckEditValueBounds();
}

void TuxCustomSpinEdit::SynchronizeDisplayValue() {
  TuxCustomSpinEditProperties* P = GetActiveProperties();
  Variant V;
  GetEditValue(V);
  // V is a local copy that the check converts in place; the edit value itself is not altered. A
  // null therefore gives an internal value of 0 while the editor still holds null.
  bool Valid = P->IsEditValueValid(V, GetConversionFocusFlag());
  if (Valid) {
    Variant R;
    P->ToSpinValue(V, R);
    FInternalValue = R;
  } else {
    FInternalValue = P->ZeroInRange();
  }
  TuxCustomMaskEdit::SynchronizeDisplayValue();
  if (!Valid && Focused()) {
    // A focused editor shows a value it can step from.
    Variant D;
    P->GetFallbackDisplayValue(D);
    // Showing the fallback is not a modification by the user, so the modified state is put back
    // whether or not the text could be set.
    SaveModifiedState();
    try {
      SetInnerEditDisplayValue(D);
    } catch (...) {
      RestoreModifiedState();
      throw;
    }
    RestoreModifiedState();
  }
}

void TuxCustomSpinEdit::SynchronizeEditValue() {
  // The edit value is the value of the shown text, not the text itself.
  Variant Old = FEditValue;
  AnsiString T;
  GetCurrentDisplayText(T);
  Variant V;
  try {
    TextToEditValue(T, V, Focused());
  } catch (const Exception&) {
    // A text that cannot be read falls back to the last good number instead of leaving the edit
    // value undefined.
    V = FInternalValue;
  }
  FEditValue = V;
  if (FUserAction)
    SetModified(true);
  else
    SetModifiedAfterEnter(false);
  Variant Internal;
  // An emptied text makes the edit value null but the internal value 0, so there is still a number
  // to step from.
  GetActiveProperties()->ToSpinValue(FEditValue, Internal);
  FInternalValue = Internal;
  // The type is compared too, so a 5 that turns from integer into float is announced even though
  // the numbers are equal.
  bool Changed = VarType(Old) != VarType(FEditValue) || !uxVarEqualsLoose(Old, FEditValue);
  if (Changed) {
    DoEditValueChanged();
    if (!GetActiveProperties()->HasOwnChangeNotification()) DoChange();
  }
}

void TuxCustomSpinEdit::TextToEditValue(const AnsiString& Text, Variant& EditValue, bool) {
  TCaption Err;
  TextToSpinValue(Text, true, Err, EditValue);
}

// Reads the text in stages: empty text, then a plain number, then the OnGetValue handlers. Returns
// true with a typed value. On an unreadable text it either throws, when Raise and
// ExceptionOnInvalidInput are both set, or returns false with the internal value.
bool TuxCustomSpinEdit::TextToSpinValue(const AnsiString& Text, bool Raise, TCaption& ErrorText, Variant& Value) {
  TuxCustomSpinEditProperties* P = GetActiveProperties();
  if (Text.empty()) {
    IuxEditDefaultValuesProvider* Pr = P->DefaultValuesProvider();
    // Empty text means null, unless the data requires a value; then it means 0 or the bound
    // nearest to it.
    Value = Pr && Pr->GetDefaultRequired() ? P->ZeroInRange() : Null();
    return true;
  }
  bool Error = true;
  if (P->StrToValue(Text, Value)) {
    Error = false;
  } else if (Properties()->OnGetValue || (RepositoryItem() && P->OnGetValue)) {
    try {
      // The editor's own handler is asked first. The handler of the shared repository properties
      // follows if those are a different object, and it gets the same variables, so it can
      // overrule the first.
      if (Properties()->OnGetValue) Properties()->OnGetValue(this, Text, Value, ErrorText, Error);
      if (RepositoryItem() && P != Properties() && P->OnGetValue) P->OnGetValue(this, Text, Value, ErrorText, Error);
    } catch (const Exception& E) {
      if (Raise) throw;
      ErrorText = E.Message;
      return false;
    }
  }
  if (Error) {
    if (ErrorText.empty()) ErrorText = uxTranslateString(uxSEditInvalidNumericValue);
    // The error text is dropped when invalid input is to be ignored, so the caller has nothing to
    // show.
    if (!P->ExceptionOnInvalidInput()) ErrorText = "";
    if (Raise && P->ExceptionOnInvalidInput()) throw EuxEditError(ErrorText);
    Value = FInternalValue;
    return false;
  }
  // A handler may return a number of another type: for an integer editor 2.5 becomes 2.
  Value = P->ToValueType(Value);
  return true;
}

void TuxCustomSpinEdit::CheckEditValueBounds() {
  Variant V;
  try {
    V = GetValue();
  } catch (const Exception&) {
    return;  // a text that does not read is reported on validation
  }
  // Pulling the value to a bound is not the user's edit, so the modified state is saved and put
  // back around it, also after an exception.
  SaveModifiedState();
  try {
    TuxCustomSpinEditProperties* P = GetActiveProperties();
    Variant Min, Max;
    P->GetMinBound(Min);
    P->GetMaxBound(Max);
    if (VarIsNumeric(V)) {
      if (V < Min)
        SetValue(Min);
      else if (V > Max)
        SetValue(Max);
    }
  } catch (...) {
    RestoreModifiedState();
    throw;
  }
  RestoreModifiedState();
}

double TuxCustomSpinEdit::GetIncrement(int Direction) {
  TuxCustomSpinEditProperties* P = GetActiveProperties();
  double I = Direction >= uxsdFastDown ? P->LargeIncrement() : P->Increment();
  if (P->IsIntType()) {
    double R = std::nearbyint(I);
    // A fractional step of an integer value still moves it.
    if (R == 0 && I != 0) R = I > 0 ? 1 : -1;
    I = R;
  }
  // The increment is signed here, once, so the arithmetic below simply adds. A negative increment
  // therefore reverses both directions.
  return IsUpward(Direction) ? I : -I;
}

// With the focus, typed text is parsed, while text written by the program is not: the internal
// value may hold digits that the format hides. Without the focus the edit value is read. Parsing
// typed text can throw when ExceptionOnInvalidInput is set, so callers have to be ready for that.
Variant TuxCustomSpinEdit::GetValue() {
  TuxCustomSpinEditProperties* P = GetActiveProperties();
  Variant R;
  if (Focused()) {
    if (FTextEditedByUser) {
      AnsiString T;
      GetCurrentDisplayText(T);
      TextToEditValue(T, R, true);
    } else {
      R = FInternalValue;
    }
    if (!VarIsNumeric(R)) R = P->ZeroInRange();
  } else {
    Variant E;
    GetEditValue(E);
    if (VarIsNumeric(E))
      R = E;
    else if (VarIsStr(E) && !VarToStr(E).empty()) {
      if (!P->StrToValue(VarToStr(E), R)) R = P->ZeroInRange();
    } else
      R = P->ZeroInRange();
  }
  return P->ToValueType(R);
}

void TuxCustomSpinEdit::SetValue(const Variant& Value) {
  // Values that are not numbers are ignored without an error. The check below converts to the
  // value type but does not look at the bounds.
  if (!VarIsNumeric(Value)) return;
  Variant V = Value;
  if (GetActiveProperties()->IsEditValueValid(V, GetConversionFocusFlag())) SetEditValueDirect(V);
}

void TuxCustomSpinEdit::ValueToDisplayText(const Variant& Value, AnsiString& Text) {
  Variant D;
  GetActiveProperties()->PrepareDisplayValue(Value, D, GetConversionFocusFlag());
  Text = VarToStr(D);
}

bool TuxCustomSpinEdit::CalculateSpinValue(const Variant& V, int Direction, Variant& Result) {
  TuxCustomSpinEditProperties* P = GetActiveProperties();
  Variant Min, Max;
  P->GetMinBound(Min);
  P->GetMaxBound(Max);
  int Action = P->GetSpinBoundAction();
  Variant Value = P->ToValueType(V);
  // A value already outside steps to the nearest bound when it moves inward: with bounds 0 and 10,
  // stepping down from 15 gives 10 and not 14. Moving further out is refused unless the editor is
  // circular.
  if (Value < Min) {
    if (IsUpward(Direction))
      Result = Min;
    else if (Action == uxsbaWrap)
      Result = Max;
    else
      return false;
  } else if (Value > Max) {
    if (!IsUpward(Direction))
      Result = Max;
    else if (Action == uxsbaWrap)
      Result = Min;
    else
      return false;
  } else if (P->IsIntType()) {
    Int64 R;
    // The step is rounded to an integer first, so an integer value never passes through a double.
    if (!uxSpinAddInt(Value.AsInt64(), RoundToInt64(GetIncrement(Direction)), Min.AsInt64(), Max.AsInt64(), Action, R))
      return false;
    Result = Variant(R);
  } else {
    double R;
    if (!uxSpinAddFloat(Value.AsDouble(), GetIncrement(Direction), Min.AsDouble(), Max.AsDouble(), Action, R))
      return false;
    Result = Variant(R);
  }
  Result = P->ToValueType(Result);
  return true;
}

bool TuxCustomSpinEdit::DoSpin(int Direction) {
  // Change events are held back for the whole step, as several calls below can raise them. Both
  // ways out have to unlock.
  LockChangeEvents(true);
  bool Result = false;
  try {
    Variant V;
    // DoEditing comes first, so an editor that may not be edited is left alone before any value is
    // read.
    if (DoEditing() && CalculateSpinValue(GetValue(), Direction, V)) {
      AnsiString Old;
      GetCurrentDisplayText(Old);
      int OldStart = SelStart(), OldLength = SelLength();
      AnsiString T;
      ValueToDisplayText(V, T);
      // Stored before the text is written, because the shown text may be shortened by the format
      // and the next step has to start from the exact value.
      FInternalValue = V;
      // A change made by the program, not typed.
      FUserChangeUnderWay = false;
      SaveModifiedState();
      SetInnerEditDisplayValue(Variant(T));
      RestoreModifiedState();
      // Writing the same text again may raise no change, and ChangeHandler would then not reset
      // the flag. Clearing it here makes GetValue use the internal value in either case.
      FTextEditedByUser = false;
      AnsiString Now;
      GetCurrentDisplayText(Now);
      // A step counts as a change when the shown text differs. Only then are the modified flag,
      // the selection and the immediate posting dealt with.
      Result = Now != Old;
      if (Result) {
        SetModified(true);
        if (GetActiveProperties()->KeepsSelectionOnSpin())
          SetSelection(OldStart, OldLength);
        else
          SetSelection(int(Now.size()), 0);
        // The value is posted after each step if it can be posted and passes validation. The
        // display is then built anew from the committed value.
        if (GetActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(true)) {
          CommitEditValue(false);
          SynchronizeDisplayValue();
        }
      }
    }
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
  return Result;
}

// ---- the filter helper ----

TClass TuxFilterSpinEditHelper::GetEditClass() const { return TuxSpinEdit::StaticClass(); }

void TuxFilterSpinEditHelper::SupportedFilterOperators(TuxCustomEditProperties*, TuxValueTypeClass,
                                                       TuxFilterBuilderOperators& Operators, bool ExtendedSet) const {
  // The caller's set is emptied first, so the result does not depend on what it held. Ranges and
  // lists join in when the extended set is asked for.
  Operators.reset();
  for (int Op : {fboEqual, fboNotEqual, fboLess, fboLessEqual, fboGreater, fboGreaterEqual, fboBlanks, fboNonBlanks})
    Operators.set(Op);
  if (ExtendedSet)
    for (int Op : {fboBetween, fboNotBetween, fboInList, fboNotInList}) Operators.set(Op);
}

void TuxFilterSpinEditHelper::PrepareProperties(TuxCustomEditProperties* Properties,
                                                TuxCustomEditProperties* EditProperties, bool KeepButtons) const {
  TuxFilterMaskEditHelper::PrepareProperties(Properties, EditProperties, KeepButtons);
  // In the filter builder the value must be typed in, even when the editor these settings come
  // from allows stepping only.
  if (auto* P = dynamic_cast<TuxCustomSpinEditProperties*>(Properties)) P->SetCanEdit(true);
}

const TuxFilterSpinEditHelper* uxFilterSpinEditHelper() {
  // One shared instance, so that start-up and shut-down hand the same pointer to the filter
  // controller.
  static const TuxFilterSpinEditHelper Helper;
  return &Helper;
}

// ---- start-up ----

void uxInitSpinEdit() {
  uxRegisterEditClass<TuxSpinEdit>();
  uxGetEditPropertiesRegistry()->Register(TuxSpinEditProperties::StaticClass(),
                                          uxTranslateString("SpinEdit|Represents a spin editor"));
  uxGetFilterEditsController()->Register(TuxSpinEditProperties::StaticClass(), uxFilterSpinEditHelper());
  static bool Published = false;
  // The registrations above are made on each call, while the classes and property tables below are
  // published once per process.
  if (Published) return;
  Published = true;
  RegisterClasses({TuxSpinEdit::StaticClass(), TuxSpinEditProperties::StaticClass()});
  using B = TuxSpinEditButtons;
  RegisterProps<B>([](TPropBuilder<B>& p) {
    p.Prop("Position", &B::Position, &B::SetPosition).Default(sbpVert);
    p.Prop("ShowFastButtons", &B::ShowFastButtons, &B::SetShowFastButtons).Default(false);
  });
  using V = TuxSpinEditPropertiesValues;
  RegisterProps<V>([](TPropBuilder<V>& p) {
    p.Prop("ValueType", &V::ValueType, &V::SetValueType).Default(false);
  });
  // The spin buttons are made by the properties themselves.
  RegisterProps<TuxCustomSpinEditProperties>([](TPropBuilder<TuxCustomSpinEditProperties>& p) {
    using P = TuxCustomSpinEditProperties;
    // The constructor adds its own two buttons and Changed adjusts their number, so stored ones
    // would come on top of them.
    p.Prop("Buttons", &P::Buttons, &P::SetButtons).Stored(false);
  });
  using P = TuxSpinEditProperties;
  RegisterProps<P>([](TPropBuilder<P>& p) {
    p.Prop("AssignedValues", &P::AssignedValues);
    p.Prop("CanEdit", &P::CanEdit, &P::SetCanEdit).Default(true);
    // on, as the masked editors' properties start
    p.Prop("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).Default(true);
    p.Prop("DisplayFormat", &P::DisplayFormat, &P::SetDisplayFormat).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsDisplayFormatStored();
    });
    p.Prop("EditFormat", &P::EditFormat, &P::SetEditFormat).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsEditFormatStored();
    });
    p.Prop("ExceptionOnInvalidInput", &P::ExceptionOnInvalidInput, &P::SetExceptionOnInvalidInput).Default(false);
    p.Prop("Increment", &P::Increment, &P::SetIncrement).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsIncrementStored();
    });
    p.Prop("LargeIncrement", &P::LargeIncrement, &P::SetLargeIncrement).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsLargeIncrementStored();
    });
    p.Prop("MaxValue", &P::MaxValue, &P::SetMaxValue).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsMaxValueStored();
    });
    p.Prop("MinValue", &P::MinValue, &P::SetMinValue).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsMinValueStored();
    });
    p.Prop("SpinButtons", &P::SpinButtons, &P::SetSpinButtons);
    p.Prop("UseCtrlIncrement", &P::UseCtrlIncrement, &P::SetUseCtrlIncrement).Default(false);
    p.Prop("ValueType", &P::ValueType, &P::SetValueType).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsValueTypeStored();
    });
    p.Prop("OnGetValue", &P::OnGetValue, &P::OnGetValue);
  });
  using E = TuxSpinEdit;
  RegisterProps<E>([](TPropBuilder<E>& p) {
    p.Prop("Properties", &E::Properties, &E::SetProperties);
    p.Prop("Value", &E::Value, [](E* o, const Variant& V) { o->SetValue(V); }).Stored([](TObject* O) {
      return static_cast<E*>(O)->IsValueStored();
    });
    uxPublishSpinEditControlProps(p);
  });
}

void uxDoneSpinEdit() {
  // The controller may already be gone at shut-down, so its existence is checked before it is
  // used.
  if (uxFilterEditsControllerExists())
    uxGetFilterEditsController()->Unregister(TuxSpinEditProperties::StaticClass(), uxFilterSpinEditHelper());
}
