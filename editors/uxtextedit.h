// The text editors' properties: the inner edit's text settings (case, echo,
// selection, input method, maximum length), the lookup list that completes
// typed text, numeric display and edit formats with value bounds, and the
// conversion of an edit value to its display text.
#pragma once
#include <bitset>
#include <functional>
#include <memory>

#include "editors/uxedit.h"
#include "editors/uxformats.h"
#include "platform/controls/controls.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/stringlist.h"

enum TuxEditEchoMode { eemNormal, eemPassword };
PV_ENUM_NAMES(TuxEditEchoMode, "eemNormal eemPassword")
enum TuxTextEditingStyle { tesFreeText, tesEditList, tesFixedList, tesNoEdit };
PV_ENUM_NAMES(TuxTextEditingStyle, "tesFreeText tesEditList tesFixedList tesNoEdit")
enum TuxTextEditViewStyle { vsNormal, vsHideCursor, vsButtonsOnly, vsButtonsAutoWidth };
PV_ENUM_NAMES(TuxTextEditViewStyle, "vsNormal vsHideCursor vsButtonsOnly vsButtonsAutoWidth")

// Buttons view styles of the edit base that the view style maps to.
constexpr int uxbvsNormal = 0, uxbvsButtonsOnly = 1, uxbvsButtonsAutoWidth = 2;

using TuxNewLookupDisplayTextEvent = TEvent<void(TObject* Sender, const TCaption& AText)>;

class TuxCustomTextEditProperties;

// Which formats, the maximum length and the bounds were assigned rather
// than taken from the default-values provider.
class TuxTextEditPropertiesValues : public TuxCustomEditPropertiesValues {
  PV_CLASS(TuxTextEditPropertiesValues, TuxCustomEditPropertiesValues)
 public:
  explicit TuxTextEditPropertiesValues(TPersistent* AOwner) : TuxCustomEditPropertiesValues(AOwner) {}
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(bool Value) { SetFlag(FDisplayFormat, Value); }
  bool EditFormat() const { return FEditFormat; }
  void SetEditFormat(bool Value) { SetFlag(FEditFormat, Value); }
  bool MaxLength() const { return FMaxLength; }
  void SetMaxLength(bool Value);
  bool MaxValue() const { return FMaxValue; }
  void SetMaxValue(bool Value) { SetFlag(FMaxValue, Value); }
  bool MinValue() const { return FMinValue; }
  void SetMinValue(bool Value) { SetFlag(FMinValue, Value); }
  // Whether each flag is written with the owner's values.
  bool IsDisplayFormatStored();
  bool IsEditFormatStored();
  bool IsMaxValueStored();
  bool IsMinValueStored();

 private:
  void SetFlag(bool& Field, bool Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  TuxCustomTextEditProperties* TextProperties() const;
  bool FDisplayFormat = false, FEditFormat = false, FMaxLength = false, FMaxValue = false, FMinValue = false;
};

class TuxCustomTextEditProperties : public TuxCustomEditProperties, public IuxFormatControllerListener {
  PV_CLASS(TuxCustomTextEditProperties, TuxCustomEditProperties)
 public:
  explicit TuxCustomTextEditProperties(TPersistent* AOwner);
  ~TuxCustomTextEditProperties() override;
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;

  // -- overrides of the edit base --
  void AlignmentChanged(TObject* Sender) override;
  void SetAlignment(TuxEditAlignment* Value) override;
  bool CanValidate() override { return true; }
  TClass GetAssignedValuesClass() override { return TuxTextEditPropertiesValues::StaticClass(); }
  int GetDisplayFormatOptions() override { return uxdfoSupported; }
  bool HasOwnChangeNotification() override { return true; }
  bool CanCompareEditValues() override { return true; }
  bool CompareDisplayValues(const Variant& V1, const Variant& V2) override;
  void GetDisplayText(const Variant& Value, AnsiString& Text, bool IsInplace = false) override;
  int GetSupportedOperations() override { return TuxCustomEditProperties::GetSupportedOperations() | 0x15E; }
  bool IsEditValueValid(Variant& Value, bool EditFocused) override;
  bool CanResetEditValue() override { return GetEditingStyle() != tesNoEdit; }
  void PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
  void ValidateDisplayValue(Variant& DisplayValue, TCaption& ErrorText, bool& Error, TuxCustomEdit* Edit) override;
  bool HasTextualValue(bool) override { return true; }
  TuxViewDataFactory GetViewDataClass() override;
  TuxViewInfoFactory GetViewInfoClass() override;

  // -- new virtual operations --
  void FormatChanged() override;
  virtual void CheckValueBounds(const Variant& DisplayValue, TCaption& ErrorText, TuxCustomEdit* Edit, bool& Error);
  virtual void GetEmptyValue(Variant& Value) { Value = Variant(AnsiString()); }
  virtual bool FindLookupText(const AnsiString& Text);
  virtual void GetDefaultDisplayFormat(AnsiString& Format) { Format = ""; }
  virtual int GetDefaultMaxLength();
  virtual int GetDropDownRows() { return 8; }
  virtual TuxTextEditingStyle GetEditingStyle() { return FHideCursor ? tesNoEdit : tesFreeText; }
  // The lookup data class; null while no lookup data kind is registered.
  virtual TClass GetLookupDataClass() { return uxTextEditLookupDataClass(); }
  virtual bool UseThousandSeparators(bool Synchronizing) { return false; }
  virtual void GetEditFormat(bool& IsCurrency, bool& ProviderFormats, AnsiString& Format, TuxCustomEdit* Edit);
  virtual bool IsValueEditor() { return false; }
  virtual bool HasPopupLookupList() { return false; }
  virtual bool IsMultiLine() { return false; }
  virtual bool IsPopupKey(Word Key, TShiftState Shift) { return false; }
  virtual bool IsValueBoundDefined(int Bound);
  virtual bool IsValueBoundsDefined();
  virtual void ChangedAgain() { Changed(); }
  virtual void MaxLengthChanged() { Changed(); }
  virtual void SetCharCase(TEditCharCase Value) { SetValue(FCharCase, Value); }
  virtual bool UseLookupData() { return GetLookupDataClass() != nullptr; }
  virtual void DisplayValueToDisplayText(AnsiString& Text);
  virtual bool ValidateAndNormalizeValue(Variant& Value, bool IsFocused);

  // -- values --
  TuxTextEditPropertiesValues* AssignedValues() const {
    return static_cast<TuxTextEditPropertiesValues*>(TuxCustomEditProperties::AssignedValues());
  }
  TEditCharCase CharCase() const { return FCharCase; }
  AnsiString DisplayFormat();
  void SetDisplayFormat(const AnsiString& Value);
  TuxEditEchoMode EchoMode() const { return FEchoMode; }
  void SetEchoMode(TuxEditEchoMode Value) { SetValue(FEchoMode, Value); }
  AnsiString EditFormat() const { return FEditFormat; }
  void SetEditFormat(const AnsiString& Value);
  bool HighlightFixedListText() const { return FHighlightFixedListText; }
  void SetHighlightFixedListText(bool Value);
  bool FormatChanging() const { return FFormatChanging; }
  bool HideCursor() const { return FHideCursor; }
  void SetHideCursor(bool Value) { SetValue(FHideCursor, Value); }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { SetValue(FHideSelection, Value); }
  TImeMode ImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value) { SetValue(FImeMode, Value); }
  AnsiString ImeName() const { return FImeName; }
  void SetImeName(const AnsiString& Value) { SetValue(FImeName, Value); }
  bool ImmediateUpdateText() const { return FImmediateUpdateText; }
  void SetImmediateUpdateText(bool Value) { FImmediateUpdateText = Value; }
  bool IncrementalSearch() const { return FIncrementalSearch; }
  void SetIncrementalSearch(bool Value) { SetValue(FIncrementalSearch, Value); }
  TStringList* LookupItems() const { return FLookupItems.get(); }
  void SetLookupItems(TStrings* Value) { FLookupItems->Assign(Value); }
  bool LookupItemsSorted() const { return FLookupItems->Sorted(); }
  void SetLookupItemsSorted(bool Value) { FLookupItems->SetSorted(Value); }
  int MaxLength();
  void SetMaxLength(int Value);
  double MaxValue();
  void SetMaxValue(double Value);
  double MinValue();
  void SetMinValue(double Value);
  bool WholeItemSync() const { return FWholeItemSync; }
  void SetWholeItemSync(bool Value) { SetValue(FWholeItemSync, Value); }
  std::bitset<256>& ValidChars() { return FValidChars; }
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool Value) { SetValue(FOEMConvert, Value); }
  char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char Value) { SetValue(FPasswordChar, Value); }
  bool UseDisplayFormatWhenEditing() const { return FUseDisplayFormatWhenEditing; }
  void SetUseDisplayFormatWhenEditing(bool Value) { SetValue(FUseDisplayFormatWhenEditing, Value); }
  TuxTextEditViewStyle ViewStyle();
  void SetViewStyle(TuxTextEditViewStyle Value);
  bool IsDisplayFormatStored() { return AssignedValues()->DisplayFormat(); }
  bool IsEditFormatStored() { return AssignedValues()->EditFormat(); }
  bool IsMaxLengthStored() { return AssignedValues()->MaxLength(); }
  bool IsMaxValueStored() { return AssignedValues()->MaxValue(); }
  bool IsMinValueStored() { return AssignedValues()->MinValue(); }

  TuxNewLookupDisplayTextEvent OnNewLookupDisplayText;

  // Where the lookup data kind registers its class (the edit list box unit).
  static TClass& uxTextEditLookupDataClass();

 private:
  void LookupItemsChanged(TObject*) { Changed(); }
  TEditCharCase FCharCase = TEditCharCase::ecNormal;
  AnsiString FDisplayFormat, FEditFormat, FImeName;
  TuxEditEchoMode FEchoMode = eemNormal;
  bool FHighlightFixedListText = true, FFormatChanging = false, FHideCursor = false, FHideSelection = true,
       FImmediateUpdateText = false, FIncrementalSearch = true, FWholeItemSync = false, FOEMConvert = false,
       FUseDisplayFormatWhenEditing = false;
  TImeMode FImeMode = imDontCare;
  std::unique_ptr<TStringList> FLookupItems;
  int FMaxLength = 0;
  double FMaxValue = 0, FMinValue = 0;
  std::bitset<256> FValidChars;
  char FPasswordChar = 0;
};

// The published properties of the plain text editor.
class TuxTextEditProperties : public TuxCustomTextEditProperties {
  PV_CLASS(TuxTextEditProperties, TuxCustomTextEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxTextEditProperties(TPersistent* AOwner) : TuxCustomTextEditProperties(AOwner) {}
};

// ---- view data and view info ----

class TuxCustomTextEditViewInfo;
// Paints the rectangle in place of the text (the combo box's owner drawing).
using TuxTextEditOwnerDrawEvent = std::function<void(TuxCanvas* Canvas, const TRect& R)>;

// The calculated picture of a text editor: the display text, how it is laid
// out and drawn, and its selection.
class TuxCustomTextEditViewInfo : public TuxCustomEditViewInfo {
  PV_CLASS(TuxCustomTextEditViewInfo, TuxCustomEditViewInfo)
 public:
  bool TextHighlighted = false;  // the whole text in the highlight colours
  TuxTextEditingStyle EditingStyle = tesFreeText;
  bool PopupOpen = false;
  bool InnerEditShowsText = false;  // the live inner edit shows the text
  bool OwnerDraw = false;
  TuxTextEditOwnerDrawEvent OnOwnerDraw;
  int TextOutFlags = 0;
  int MaxLineCount = 0;
  int SelStart = 0, SelLength = 0;
  TColor SelTextColor = clHighlightText, SelBackgroundColor = clHighlight;
  AnsiString Text;
  TRect TextRect{};
  bool ComboLayout = false;

  void Assign(TObject* Source) override;
  void Paint(TuxCanvas* Canvas) override;
  void Offset(int DX, int DY) override;
  bool GetHintInfo(const TPoint& P, TRect& ATextRect, bool& IsMultiLine, AnsiString& AText,
                   const TRect& Area) override;
  virtual void DrawText(TuxCanvas* Canvas);
};

// Lays out a text editor: its display text, text rectangle, text-out flags
// and selection colours.
class TuxCustomTextEditViewData : public TuxCustomEditViewData {
  PV_CLASS(TuxCustomTextEditViewData, TuxCustomEditViewData)
 public:
  TuxCustomTextEditViewData(TuxCustomEditProperties* AProperties, TuxCustomEditStyle* AStyle, bool AIsInplace);
  TuxCustomTextEditProperties* TextProperties() const {
    return static_cast<TuxCustomTextEditProperties*>(Properties);
  }
  bool IsValueFormattedByProvider = false;

  void InitFromProperties() override;
  void GetDisplayText(const Variant& Value, AnsiString& Text) override;
  TSize InternalGetEditContentSize(TuxCanvas* Canvas, const Variant& Value,
                                   const TuxEditSizeProperties& SizeProperties) override;
  void Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button, TShiftState Shift,
                 TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
  void EditValueToDrawValue(TuxCanvas* Canvas, const Variant& Value, TuxCustomEditViewInfo* ViewInfo) override;
  void GetClientExtent(TuxCustomEditViewInfo* ViewInfo, TRect& R) override;

  virtual bool HasInnerEdit();
  virtual int GetRowLimit() { return MaxLineCount; }
  virtual bool IsComboLike() { return false; }
  virtual void CalculateTextOutFlags(TuxCanvas* Canvas, TuxCustomTextEditViewInfo* ViewInfo);
  virtual void DisplayValueToDrawValue(const Variant& Value, TuxCustomTextEditViewInfo* ViewInfo);
  virtual int GetTextOutFlags();
  virtual void GetTextInnerRect(TRect& R);
};

void uxPaintTextEditViewInfo(TuxCanvas* Canvas, TuxCustomTextEditViewInfo* ViewInfo);
// The content size of Text: its rows in the style's visible font, with the
// content offsets when UseContentOffset, plus DrawTextOffset in width.
void uxCalcTextEditContentSize(TuxCanvas* Canvas, TuxCustomEditViewData* ViewData, const AnsiString& Text,
                               TSize& Size, bool UseContentOffset, int DrawTextOffset,
                               const TuxEditSizeProperties& SizeSettings, int Flags);
// The offsets of the text inside the client rectangle.
void uxGetTextEditInnerRect(TuxCustomEditViewData* ViewData, TRect& R);

// Thousand separators of number texts (the locale's separators).
void uxInsertThousandSeparators(AnsiString& Text);
void uxSplitExponent(AnsiString& Text, AnsiString& Exponent);
void uxRemoveThousandSeparators(AnsiString& Text);
bool uxIsValidNumberText(const AnsiString& Text);

void uxInitTextEditUnit();
void uxDoneTextEditUnit();
