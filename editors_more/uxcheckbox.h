// The check box editor: a value shown as one of three check states with an
// optional caption, stand-alone or as the editor of grid cells; its layout
// and painting; and the drawing of one check square that the check list box
// uses for its items too.
#pragma once

#include "editors/uxcombobox.h"
#include "editors/uxedit.h"
#include "editors/uxfiltervaluehelpers.h"
#include "editors_more/uxcheckstates.h"
#include "platform/controls/graphics.h"

enum TuxCheckBoxNullValueShowingStyle { nssUnchecked, nssInactive, nssGrayedChecked };
PV_ENUM_NAMES(TuxCheckBoxNullValueShowingStyle, "nssUnchecked nssInactive nssGrayedChecked")

// The state of a check square as a button.
enum TuxCheckButtonState { ecsNormal, ecsHot, ecsPressed, ecsDisabled };

// ---- the check square ----

// Draws one check square in R: from Glyph's cells when it is usable, else a
// frame in the manner of BorderStyle and the mark. Without IsOpaque the
// background colour is not painted. HasPressedState: the glyph has a row of
// pressed cells.
void uxDrawCheckBox(TuxCanvas* Canvas, const TRect& R, TuxCheckBoxState State, TuxCheckButtonState ButtonState,
                    TBitmap* Glyph, int GlyphCount, TuxEditBorderStyle BorderStyle, bool NativeStyle,
                    TColor BorderColor, TColor BackgroundColor, bool IsOpaque, bool IsDesigning, bool Focused,
                    bool HasPressedState, TuxCheckBoxNullValueShowingStyle NullStyle = nssGrayedChecked);
// The size of a square: a glyph cell, or the painters' check size.
void uxGetCheckBoxSize(TuxCanvas* Canvas, bool NativeStyle, TBitmap* Glyph, int GlyphCount, TSize& Size);
// Pixels between the edge of a square's area and the square: 0 when either
// flag is set, else 2 less the border width of the style or kind.
int uxGetCheckBorderOffset(TuxEditBorderStyle BorderStyle, bool NativeStyle, bool GlyphUsable);
int uxGetCheckBorderOffsetByLookAndFeel(TuxLookAndFeelKind Kind, bool NativeStyle, bool GlyphUsable);
// The check mark as a monochrome mask of the painters' check size (black
// where the mark is); built once at start-up.
TBitmap* uxCheckMarkMask();
void uxBuildCheckMarkMask();

// ---- properties ----

class TuxCustomCheckBox;

class TuxCustomCheckBoxProperties : public TuxCustomEditProperties {
  PV_CLASS(TuxCustomCheckBoxProperties, TuxCustomEditProperties)
 public:
  explicit TuxCustomCheckBoxProperties(TPersistent* AOwner);
  ~TuxCustomCheckBoxProperties() override;
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;

  // -- overrides of the edit base --
  bool CanCompareEditValues() override { return true; }
  bool CompareDisplayValues(const Variant& V1, const Variant& V2) override;
  TuxCustomEditClass GetContainerClass() override;
  TuxContainerStyleClass GetStyleClass() override;
  TuxViewInfoFactory GetViewInfoClass() override;
  TuxViewDataFactory GetViewDataClass() override;
  void GetDisplayText(const Variant& Value, AnsiString& Text, bool FullText = false) override;
  int GetSpecialFeatures() override { return TuxCustomEditProperties::GetSpecialFeatures() | 4; }
  int GetSupportedOperations() override { return 0x5AD; }
  bool IsActivationKey(char Key) override { return Key == ' '; }
  bool IsEditValueValid(Variant& Value, bool EditFocused) override;
  bool HasOwnChangeNotification() override { return true; }
  void PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;

  // -- new virtual operations --
  virtual TBitmap* InternalGetGlyph();
  virtual bool ShowsCaptionInplace() { return false; }

  TuxCheckBoxState GetStateOfValue(const Variant& Value);
  // The edit value that stands for a state.
  Variant GetValueOfState(TuxCheckBoxState State) const;

  // -- values --
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { SetValue(FAllowGrayed, Value); }
  TAlignment Alignment() { return GetAlignment()->Horz(); }
  void SetHorzAlignment(TAlignment Value) { GetAlignment()->SetHorz(Value); }
  bool IsAlignmentStored() { return GetAlignment()->IsHorzAssigned(); }
  AnsiString Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  bool CaptionAssigned() const { return FCaptionAssigned; }
  void ClearCaptionAssigned() { FCaptionAssigned = false; }
  WideString DisplayChecked() const { return FDisplayChecked; }
  void SetDisplayChecked(const WideString& Value) { SetValue(FDisplayChecked, Value); }
  WideString DisplayGrayed() const { return FDisplayGrayed; }
  void SetDisplayGrayed(const WideString& Value) { SetValue(FDisplayGrayed, Value); }
  WideString DisplayUnchecked() const { return FDisplayUnchecked; }
  void SetDisplayUnchecked(const WideString& Value) { SetValue(FDisplayUnchecked, Value); }
  bool FullFocusRect() const { return FFullFocusRect; }
  void SetFullFocusRect(bool Value) { SetValue(FFullFocusRect, Value); }
  TBitmap* Glyph() { return InternalGetGlyph(); }
  bool HasGlyph() const { return FGlyph != nullptr; }
  void SetGlyph(TBitmap* Value);
  int GlyphCount() const { return FGlyphCount; }
  void SetGlyphCount(int Value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value) { SetValue(FMultiLine, Value); }
  TuxCheckBoxNullValueShowingStyle NullStyle() const { return FNullStyle; }
  void SetNullStyle(TuxCheckBoxNullValueShowingStyle Value) { SetValue(FNullStyle, Value); }
  bool UseAlignmentWhenInplace() const { return FUseAlignmentWhenInplace; }
  void SetUseAlignmentWhenInplace(bool Value) { SetValue(FUseAlignmentWhenInplace, Value); }
  Variant ValueChecked() const { return FValueChecked; }
  void SetValueChecked(const Variant& Value);
  Variant ValueGrayed() const { return FValueGrayed; }
  void SetValueGrayed(const Variant& Value);
  Variant ValueUnchecked() const { return FValueUnchecked; }
  void SetValueUnchecked(const Variant& Value);

  bool IsDisplayCheckedStored() const;
  bool IsDisplayGrayedStored() const;
  bool IsDisplayUncheckedStored() const;
  bool IsValueCheckedStored() const;
  bool IsValueGrayedStored() const;
  bool IsValueUncheckedStored() const;

 private:
  bool EqualsOneOfValues(const Variant& Value) const;
  void GlyphChanged(TObject*) { Changed(); }
  void ReadCaption(TReader* Reader);
  AnsiString FCaption;
  bool FCaptionAssigned = false;
  WideString FDisplayChecked, FDisplayGrayed, FDisplayUnchecked;
  bool FFullFocusRect = false;
  TBitmap* FGlyph = nullptr;
  int FGlyphCount = 6;
  bool FMultiLine = false;
  TuxCheckBoxNullValueShowingStyle FNullStyle = nssGrayedChecked;
  bool FUseAlignmentWhenInplace = false;
  Variant FValueChecked, FValueGrayed, FValueUnchecked;
  bool FAllowGrayed = false;
};

class TuxCheckBoxProperties : public TuxCustomCheckBoxProperties {
  PV_CLASS(TuxCheckBoxProperties, TuxCustomCheckBoxProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxCheckBoxProperties(TPersistent* AOwner) : TuxCustomCheckBoxProperties(AOwner) {}
};

// The check box's style: no border widths of its own.
class TuxCheckBoxStyle : public TuxEditStyle {
  PV_CLASS(TuxCheckBoxStyle, TuxEditStyle)
 public:
  using TuxEditStyle::TuxEditStyle;
  bool HasBorder() override { return false; }
};

// ---- view ----

class TuxCustomCheckBoxViewInfo : public TuxCustomEditViewInfo {
  PV_CLASS(TuxCustomCheckBoxViewInfo, TuxCustomEditViewInfo)
 public:
  // the caption's fields
  AnsiString Text;
  TRect TextRect{};
  unsigned TextFlags = 0;
  // the square's fields
  TAlignment Alignment = taLeftJustify;  // of the square
  int CheckBorderOffset = 0;
  TuxEditBorderStyle CheckBorderStyle = ebsNone;
  TBitmap* Glyph = nullptr;
  int GlyphCount = 6;
  TRect CheckBoxRect{};
  TuxCheckButtonState CheckBoxState = ecsNormal;
  TRect FocusRect{};
  bool IsGlyphUsable = false;
  bool HasOwnTextColor = false;
  TuxCheckBoxNullValueShowingStyle NullValueShowingStyle = nssGrayedChecked;
  TuxCheckBoxState State = cbsUnchecked;
  TColor CheckBorderColor = clBtnShadow;
  bool IsDesigning = false;
  bool IsInnerControl = false;

  void Assign(TObject* Source) override;
  void Paint(TuxCanvas* Canvas) override;
  void Offset(int DX, int DY) override;
  TuxRegion* GetRepaintRegion(TuxContainerViewInfo* OldViewInfo) override;
  bool RepaintChanges(TWinControl* Control, const TRect& InnerEditRect, TuxCustomEditViewInfo* Old) override;
  void DrawCaption(TuxCanvas* Canvas);
};

class TuxCustomCheckBoxViewData : public TuxCustomEditViewData {
  PV_CLASS(TuxCustomCheckBoxViewData, TuxCustomEditViewData)
 public:
  using TuxCustomEditViewData::TuxCustomEditViewData;
  TuxCustomCheckBoxProperties* CheckProperties() const {
    return static_cast<TuxCustomCheckBoxProperties*>(Properties);
  }
  void Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button, TShiftState Shift,
                 TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
  void EditValueToDrawValue(TuxCanvas* Canvas, const Variant& Value, TuxCustomEditViewInfo* ViewInfo) override;
  TuxEditBorderStyle GetBorderStyle() override { return ebsNone; }
  void CalculateEditConstantPartSize(TuxCanvas* Canvas, const TuxEditSizeProperties& SizeProperties,
                                     TSize& Size) override;
  virtual unsigned GetCaptionTextFlags();
  // Set for a view data whose square always shows checked.
  bool ShowChecked = false;

 private:
  void CalculateFocusRect(TuxCanvas* Canvas, TuxCustomCheckBoxViewInfo* VI);
};

// ---- the editor ----

class TuxCustomCheckBox : public TuxCustomEdit {
  PV_CLASS(TuxCustomCheckBox, TuxCustomEdit)
 public:
  explicit TuxCustomCheckBox(TComponent* AOwner, bool AIsInplace = false) : TuxCustomEdit(AOwner, AIsInplace) {}
  void Loaded() override;

  TuxCustomCheckBoxProperties* GetActiveCheckProperties() {
    return static_cast<TuxCustomCheckBoxProperties*>(GetActiveProperties());
  }
  TuxCustomCheckBoxProperties* CheckProperties() const {
    return static_cast<TuxCustomCheckBoxProperties*>(Properties());
  }
  TuxCustomCheckBoxViewInfo* CheckViewInfo() const {
    return static_cast<TuxCustomCheckBoxViewInfo*>(GetViewInfo());
  }

  TuxCheckBoxState State();
  void SetState(TuxCheckBoxState Value);
  bool Checked() { return State() == cbsChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbsChecked : cbsUnchecked); }
  // Not stored when the linked action's Checked gives the same state.
  bool IsStateStored();
  // Takes an integer state (0, 1, 2) and gives its edit value; Empty for
  // any other input.
  void TextToEditValue(const Variant& Text, Variant& EditValue);
  virtual void Toggle();

  void Clear() override { SetChecked(false); }
  void SetEditValueInternal(const Variant& Value) override;
  void PropertiesChanged(TObject* Sender) override;
  void UpdateButtonStates(TuxCustomEditViewInfo* Old) override;
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxCustomCheckBoxProperties::StaticClass(); }
  TuxContainerStyleValues GetUnusedStyleValues() override {
    return TuxCustomEdit::GetUnusedStyleValues() | uxStyleValue(csvEdges);
  }
  TuxContainerViewInfoClass GetViewInfoClass() override;
  TuxContainerStyleClass GetStyleClass() override;
  bool DefaultParentColor() override { return true; }
  bool DrawsParentBackground() override;
  bool ParentBackground() const { return ControlStyle().Contains(csParentBackground); }
  void SetParentBackground(bool Value);
  bool UsesOwnBorderRegion() override;
  bool IsBoundToDataStore();
  bool SpacePressed() const { return FSpacePressed; }
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  // Checked from an action: no click and no change events.
  void SetCheckedQuietly(bool Value);

 protected:
  void Initialize() override;
  void GetEditSizeSettings(TuxEditSizeProperties& Settings) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void DoExit() override;
  void WndProc(TMessage& Message) override;

 private:
  bool FSpacePressed = false;
  bool FIsLoading = false;
  bool FStateAssignedWhileLoading = false;
  TuxCheckBoxState FPendingState = cbsUnchecked;
};

class TuxCheckBox : public TuxCustomCheckBox {
  PV_CLASS(TuxCheckBox, TuxCustomCheckBox)
 public:
  explicit TuxCheckBox(TComponent* AOwner, bool AIsInplace = false) : TuxCustomCheckBox(AOwner, AIsInplace) {}
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxCheckBoxProperties::StaticClass(); }
  TuxCheckBoxProperties* GetProperties() const { return static_cast<TuxCheckBoxProperties*>(Properties()); }
  void SetProperties(TuxCheckBoxProperties* Value) { Properties()->Assign(Value); }
};

// How a check box condition is entered in the filter builder: equals, does
// not equal, is blank, is not blank, the value chosen in a fixed list of the
// checked and unchecked display texts.
class TuxFilterCheckBoxHelper : public TuxFilterComboBoxHelper {
 public:
  void SupportedFilterOperators(TuxCustomEditProperties* Properties, TuxValueTypeClass ValueTypeClass,
                                TuxFilterBuilderOperators& Operators, bool ExtendedSet) const override;
  void PrepareProperties(TuxCustomEditProperties* Properties, TuxCustomEditProperties* EditProperties,
                         bool KeepButtons) const override;
  // Item 0 gives the checked value, item 1 the unchecked one, no item Null
  // and an empty text.
  void GetFilterValue(TuxCustomEdit* Edit, TuxCustomEditProperties* EditProperties, AnsiString& DisplayText,
                      Variant& Value) const override;
  void AssignValue(TuxCustomEdit* Edit, TuxCustomEditProperties* EditProperties,
                   const Variant& Value) const override;
  bool UsesDisplayValue() const override { return true; }
};

// Start-up: the editor registry entry "CheckBox", the check mark, the
// classes and their published properties. Counted: the last shut-down undoes it.
void uxInitCheckBox();
void uxDoneCheckBox();
