// The spin editor: a masked text editor for a number (a 64-bit integer or a
// double) with spin buttons. The value steps up and down by the buttons, the
// arrow and page keys and the mouse wheel; a held button repeats. Stepping
// stays inside the range, which either clamps, wraps or refuses the step.
#pragma once
#include <memory>

#include "editors/uxmaskedit.h"
#include "framework/uxtimers.h"
#include "platform/classes/typinfo.h"

enum TuxSpinEditButtonsPosition { sbpHorzLeftRight, sbpHorzRight, sbpVert };
PV_ENUM_NAMES(TuxSpinEditButtonsPosition, "sbpHorzLeftRight sbpHorzRight sbpVert")
enum TuxSpinEditValueType { vtInt, vtFloat };
PV_ENUM_NAMES(TuxSpinEditValueType, "vtInt vtFloat")

using TuxSpinEditGetValueEvent =
    TEvent<void(TObject* Sender, const TCaption& AText, Variant& AValue, TCaption& ErrorText, bool& Error)>;

// Spin directions; the same numbers are the indexes of the spin buttons.
constexpr int uxsdDown = 0, uxsdUp = 1, uxsdFastDown = 2, uxsdFastUp = 3;
// What stepping does at a bound.
constexpr int uxsbaRefuse = 0, uxsbaClamp = 1, uxsbaWrap = 2;

inline constexpr const char* uxSEditInvalidNumericValue = "Invalid numeric value";
inline constexpr const char* uxSEditValueOutOfBounds = "Value out of bounds";

// The extremes of the two value types.
constexpr double uxSpinMaxDouble = 1.7e308;

// V + I kept within [Min, Max] by Action (uxsba*), without overflow; False
// when the step is refused. V must lie within the range.
bool uxSpinAddInt(Int64 V, Int64 I, Int64 Min, Int64 Max, int Action, Int64& Result);
bool uxSpinAddFloat(double V, double I, double Min, double Max, int Action, double& Result);

class TuxCustomSpinEditProperties;
class TuxCustomSpinEdit;

// Where the spin buttons sit and whether the fast buttons show.
class TuxSpinEditButtons : public TPersistent {
  PV_CLASS(TuxSpinEditButtons, TPersistent)
 public:
  explicit TuxSpinEditButtons(TuxCustomSpinEditProperties* AOwner = nullptr) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override;
  TuxSpinEditButtonsPosition Position() const { return FPosition; }
  void SetPosition(TuxSpinEditButtonsPosition Value);
  bool ShowFastButtons() const { return FShowFastButtons; }
  void SetShowFastButtons(bool Value);

 private:
  void Changed();
  TuxCustomSpinEditProperties* FOwner;
  TuxSpinEditButtonsPosition FPosition = sbpVert;
  bool FShowFastButtons = false;
};

class TuxSpinEditPropertiesValues : public TuxTextEditPropertiesValues {
  PV_CLASS(TuxSpinEditPropertiesValues, TuxTextEditPropertiesValues)
 public:
  explicit TuxSpinEditPropertiesValues(TPersistent* AOwner) : TuxTextEditPropertiesValues(AOwner) {}
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool ValueType() const { return FValueType; }
  void SetValueType(bool Value);

 private:
  bool FValueType = false;
};

class TuxCustomSpinEditProperties : public TuxCustomMaskEditProperties {
  PV_CLASS(TuxCustomSpinEditProperties, TuxCustomMaskEditProperties)
 public:
  explicit TuxCustomSpinEditProperties(TPersistent* AOwner);
  ~TuxCustomSpinEditProperties() override;
  void Assign(TPersistent* Source) override;

  // -- overrides --
  TClass GetAssignedValuesClass() override { return TuxSpinEditPropertiesValues::StaticClass(); }
  TuxViewDataFactory GetViewDataClass() override;
  TuxCustomEditClass GetContainerClass() override;
  TuxViewInfoFactory GetViewInfoClass() override;
  void Changed() override;
  bool IsEditValueValid(Variant& Value, bool EditFocused) override;
  void PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
  void ValidateDisplayValue(Variant& DisplayValue, TCaption& ErrorText, bool& Error, TuxCustomEdit* Edit) override;
  int HasTextualValue(bool Flag) override;
  bool IsValueEditor() override { return true; }
  bool ValidateAndNormalizeValue(Variant& Value, bool IsFocused) override;

  // -- new virtual operations --
  // What the editor shows, focused, for an edit value that is not valid.
  virtual void GetFallbackDisplayValue(Variant& DisplayValue);
  virtual bool IsEditValueNumeric() { return true; }
  virtual bool IsClampedAtBounds() { return true; }
  virtual int GetSpinBoundAction();
  virtual void GetMaxBound(Variant& Value);
  virtual void GetMinBound(Variant& Value);
  virtual bool NormalizesOutOfRangeText() { return true; }
  // Null and an empty string give 0; the result has the value type.
  virtual void ToSpinValue(const Variant& Value, Variant& Result);
  virtual bool KeepsSelectionOnSpin() { return false; }

  // -- conversions --
  // A number converted to the value type; anything else unchanged.
  Variant ToValueType(const Variant& Value);
  // Text as a value of the value type; False (and an empty value) when it is none.
  bool StrToValue(const AnsiString& Text, Variant& Value);
  // 0 raised to MinValue or lowered to MaxValue where a bound applies.
  Variant ZeroInRange();
  // Whether the value type is the integer one.
  bool IsIntType() { return ValueType() == vtInt; }

  // -- values --
  TuxSpinEditPropertiesValues* AssignedValues() const {
    return static_cast<TuxSpinEditPropertiesValues*>(TuxCustomEditProperties::AssignedValues());
  }
  TuxSpinEditButtons* SpinButtons() const { return FSpinButtons.get(); }
  void SetSpinButtons(TuxSpinEditButtons* Value) { FSpinButtons->Assign(Value); }
  bool CanEdit() const { return FCanEdit; }
  void SetCanEdit(bool Value) { SetValue(FCanEdit, Value); }
  bool Circular() const { return FCircular; }
  void SetCircular(bool Value) { SetValue(FCircular, Value); }
  double Increment() const { return FIncrement; }
  void SetIncrement(double Value) { SetValue(FIncrement, Value); }
  bool IsIncrementStored() const { return FIncrement != 1.0; }
  double LargeIncrement() const { return FLargeIncrement; }
  void SetLargeIncrement(double Value) { SetValue(FLargeIncrement, Value); }
  bool IsLargeIncrementStored() const { return FLargeIncrement != 10.0; }
  bool ExceptionOnInvalidInput() const { return FExceptionOnInvalidInput; }
  void SetExceptionOnInvalidInput(bool Value) { SetValue(FExceptionOnInvalidInput, Value); }
  bool UseCtrlIncrement() const { return FUseCtrlIncrement; }
  void SetUseCtrlIncrement(bool Value) { SetValue(FUseCtrlIncrement, Value); }
  TuxSpinEditValueType ValueType();
  void SetValueType(TuxSpinEditValueType Value);
  bool IsValueTypeStored() const { return AssignedValues()->ValueType(); }

  TuxSpinEditGetValueEvent OnGetValue;

 private:
  std::unique_ptr<TuxSpinEditButtons> FSpinButtons;
  bool FCanEdit = true, FCircular = false, FExceptionOnInvalidInput = false, FUseCtrlIncrement = false;
  double FIncrement = 1.0, FLargeIncrement = 10.0;
  TuxSpinEditValueType FValueType = vtFloat;
  bool FAdjustingButtons = false;
};

class TuxSpinEditProperties : public TuxCustomSpinEditProperties {
  PV_CLASS(TuxSpinEditProperties, TuxCustomSpinEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxSpinEditProperties(TPersistent* AOwner) : TuxCustomSpinEditProperties(AOwner) {}
};

// ---- view ----

class TuxSpinEditViewInfo : public TuxCustomTextEditViewInfo {
  PV_CLASS(TuxSpinEditViewInfo, TuxCustomTextEditViewInfo)
 public:
  TuxSpinEditButtonsPosition ButtonsPosition = sbpVert;
  bool ShowFastButtons = false;
  void Assign(TObject* Source) override;
  void DrawButton(TuxCanvas* Canvas, int Index) override;
  void DrawButtons(TuxCanvas* Canvas) override;

 private:
  // The arrow of button Index in R.
  void DrawSpinArrow(TuxCanvas* Canvas, int Index, const TRect& R);
  // Hot-flat, ultra-flat and Office 2003 buttons as one block.
  void DrawButtonBlock(TuxCanvas* Canvas);
};

class TuxSpinEditViewData : public TuxCustomTextEditViewData {
  PV_CLASS(TuxSpinEditViewData, TuxCustomTextEditViewData)
 public:
  using TuxCustomTextEditViewData::TuxCustomTextEditViewData;
  // The spin button shown pressed by a held key: button index + 1, 0 none.
  Byte KeyPressedButton = 0;
  void CalculateButtons(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button, TShiftState Shift,
                        TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
  bool IsButtonPressed(TuxCustomEditViewInfo* ViewInfo, int Index) override;
  TuxCustomSpinEditProperties* SpinProperties() const {
    return static_cast<TuxCustomSpinEditProperties*>(Properties);
  }
};

// ---- the control ----

class TuxCustomSpinEdit : public TuxCustomMaskEdit {
  PV_CLASS(TuxCustomSpinEdit, TuxCustomMaskEdit)
 public:
  explicit TuxCustomSpinEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TuxCustomSpinEdit() override;

  TuxCustomSpinEditProperties* GetActiveProperties() {
    return static_cast<TuxCustomSpinEditProperties*>(TuxCustomEdit::GetActiveProperties());
  }
  TuxCustomSpinEditProperties* Properties() const {
    return static_cast<TuxCustomSpinEditProperties*>(TuxCustomEdit::Properties());
  }
  void SetProperties(TuxCustomSpinEditProperties* Value) { Properties()->Assign(Value); }

  // -- overrides --
  TuxContainerStyleValues GetUnusedStyleValues() override { return 0x1000; }
  bool RefreshView(const TPoint& P, Byte Button, TShiftState Shift, bool IsMouseEvent) override;
  void ChangeHandler(TObject* Sender) override;
  void DoButtonDown(int Index) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  void DoEditKeyUp(Word& Key, TShiftState Shift) override;
  void GetEditingValueFromText(Variant& Value) override;
  bool IsValidChar(char Key) override;
  void PropertiesChanged(TObject* Sender) override;
  void SynchronizeDisplayValue() override;
  void SynchronizeEditValue() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void ClearSelection() override;
  TuxCustomEditPropertiesClass GetPropertiesClass() override {
    return TuxCustomSpinEditProperties::StaticClass();
  }
  void TextToEditValue(const AnsiString& Text, Variant& EditValue, bool EditFocused) override;
  void CheckEditValueBounds() override;
  void InitializeViewData(TuxCustomEditViewData* ViewData) override;
  TuxContainerViewInfoClass GetViewInfoClass() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

  // -- new virtual operations --
  virtual double GetIncrement(int Direction);
  virtual Variant GetValue();
  virtual void SetValue(const Variant& Value);
  virtual void ValueToDisplayText(const Variant& Value, AnsiString& Text);
  // One step in Direction; True when the text changed.
  virtual bool DoSpin(int Direction);
  // Text as a value; True when the text gives one. Raise allows exceptions.
  bool TextToSpinValue(const AnsiString& Text, bool Raise, TCaption& ErrorText, Variant& Value);
  void StopSpinning();

  const Variant& InternalValue() const { return FInternalValue; }
  bool TextEditedByUser() const { return FTextEditedByUser; }
  Byte KeyPressedButton() const { return FKeyPressedButton; }
  TuxTimer* RepeatTimer() const { return FTimer; }
  Variant Value() { return GetValue(); }
  bool IsValueStored();

 protected:
  void Initialize() override;
  void FocusChanged() override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  // The new value of a step from V; False when the step is refused.
  bool CalculateSpinValue(const Variant& V, int Direction, Variant& Result);
  void SetInternalValue(const Variant& Value) { FInternalValue = Value; }

  bool FTextEditedByUser = false, FUserChangeUnderWay = false;

 private:
  void TimerTick(TObject* Sender);
  // Runs Fn as a user change of the text (cut, paste, clear).
  template <class F>
  void AsUserChange(F&& Fn);
  Variant FInternalValue;
  Byte FKeyPressedButton = 0;
  TuxTimer* FTimer = nullptr;
  TuxTimer* FStoppedTimer = nullptr;  // stopped during its own tick, freed after it
  bool FInTimerTick = false;
};

class TuxSpinEdit : public TuxCustomSpinEdit {
  PV_CLASS(TuxSpinEdit, TuxCustomSpinEdit)
 public:
  explicit TuxSpinEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomSpinEdit(AOwner, AIsInplace) {}
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxSpinEditProperties::StaticClass(); }
  TuxSpinEditProperties* Properties() const {
    return static_cast<TuxSpinEditProperties*>(TuxCustomEdit::Properties());
  }
  void SetProperties(TuxSpinEditProperties* Value) { Properties()->Assign(Value); }
};

// Sets a spin editor up to enter a filter value.
class TuxFilterSpinEditHelper : public TuxFilterMaskEditHelper {
 public:
  TClass GetEditClass() const override;
  bool KeepsButtons() const override { return true; }
  void SupportedFilterOperators(TuxCustomEditProperties* Properties, TuxValueTypeClass ValueTypeClass,
                                TuxFilterBuilderOperators& Operators, bool ExtendedSet) const override;
  void PrepareProperties(TuxCustomEditProperties* Properties, TuxCustomEditProperties* EditProperties,
                         bool KeepButtons) const override;
};
const TuxFilterSpinEditHelper* uxFilterSpinEditHelper();

// The control properties both published spin-based editors show.
template <class E>
void uxPublishSpinEditControlProps(TPropBuilder<E>& p) {
  p.Prop("Style", &TuxCustomEdit::GetStyle, &TuxContainer::SetStyle);
  p.Prop("StyleDisabled", &TuxCustomEdit::GetStyleDisabled, &TuxContainer::SetStyleDisabled);
  p.Prop("StyleFocused", &TuxCustomEdit::GetStyleFocused, &TuxContainer::SetStyleFocused);
  p.Prop("StyleHot", &TuxCustomEdit::GetStyleHot, &TuxContainer::SetStyleHot);
  p.Prop("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(true);
  PublishControlProps(p,
                      "Align Anchors Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName "
                      "ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible "
                      "OnClick OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnKeyDown "
                      "OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDrag",
                      TControlPropDefaults{clWindow, false, true, true});
}

void uxInitSpinEdit();
void uxDoneSpinEdit();
