// The text editors' properties: the inner edit's text settings (case, echo,
// selection, input method, maximum length), the lookup list that completes
// typed text, numeric display and edit formats with value bounds, and the
// conversion of an edit value to its display text.
#pragma once
#include <bitset>
#include <functional>
#include <memory>

#include "editors/uxedit.h"
#include "editors/uxfiltervaluehelpers.h"
#include "editors/uxformats.h"
#include "platform/controls/controls.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/stdwnd.h"
#include "platform/rtl/stringlist.h"

// Divides a text editor into cooperating objects. The properties object holds the settings and
// answers policy questions, such as the editing style or the number of rows, through virtual
// methods. The view data combines those properties with an edit value and fills a view info, which
// can then be painted without a live edit window. The editor control owns the edit value's life
// cycle and hosts an inner edit, a platform window that takes the typing and reports back to it.
// Other editor kinds derive from these classes and change behaviour mainly by overriding the small
// virtual hooks declared here.
enum TuxEditEchoMode { eemNormal, eemPassword };
// The string repeats the enumerator names in declaration order, as do the two lists below. An
// enumerator that is added, renamed or moved has to be changed in both places.
PV_ENUM_NAMES(TuxEditEchoMode, "eemNormal eemPassword")
enum TuxTextEditingStyle { tesFreeText, tesEditList, tesFixedList, tesNoEdit };
PV_ENUM_NAMES(TuxTextEditingStyle, "tesFreeText tesEditList tesFixedList tesNoEdit")
enum TuxTextEditViewStyle { vsNormal, vsHideCursor, vsButtonsOnly, vsButtonsAutoWidth };
PV_ENUM_NAMES(TuxTextEditViewStyle, "vsNormal vsHideCursor vsButtonsOnly vsButtonsAutoWidth")

// Characters of a CP936 text, a double-byte one counting once.
int uxCharCount(const AnsiString& S);
// The first MaxChars characters of S, never half of a double-byte one.
AnsiString uxCutToChars(const AnsiString& S, int MaxChars);

// Buttons view styles of the edit base that the view style maps to.
constexpr int uxbvsNormal = 0, uxbvsButtonsOnly = 1, uxbvsButtonsAutoWidth = 2;

using TuxNewLookupDisplayTextEvent = TEvent<void(TObject* Sender, const TCaption& AText)>;

// Declared ahead because the two classes refer to each other: the values class returns a pointer
// to its owning properties, and the properties class names the values class in AssignedValues().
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
  // Notifies only on a real change: setting false on a flag that is already false returns before
  // Changed(). The field is written first, so whoever reacts to the notification already reads the
  // new value.
  void SetFlag(bool& Field, bool Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  TuxCustomTextEditProperties* TextProperties() const;
  // All flags start false, meaning that nothing has been assigned yet and the provider's defaults
  // apply.
  bool FDisplayFormat = false, FEditFormat = false, FMaxLength = false, FMaxValue = false, FMinValue = false;
};

// Settings live in fields, but the editor's behaviour is asked for through virtual methods whose
// defaults describe a plain editor: free text, one line, eight drop-down rows, no popup list. A
// derived kind overrides the question instead of adding a setting. As a format controller listener
// the object also hears of changed formats, through FormatChanged().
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
  // Adds to the inherited set and can never take an operation away from it. The mask 0x15E turns
  // on bits 1, 2, 3, 4, 6 and 8, whatever the base class returned.
  int GetSupportedOperations() override { return TuxCustomEditProperties::GetSupportedOperations() | 0x15E; }
  bool IsEditValueValid(Variant& Value, bool EditFocused) override;
  // Goes through the virtual GetEditingStyle(), so the answer follows derived kinds. With the
  // style defined here, setting HideCursor gives tesNoEdit and therefore false.
  bool CanResetEditValue() override { return GetEditingStyle() != tesNoEdit; }
  void PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
  void ValidateDisplayValue(Variant& DisplayValue, TCaption& ErrorText, bool& Error, TuxCustomEdit* Edit) override;
  int HasTextualValue(bool) override { return 1; }
  TuxViewDataFactory GetViewDataClass() override;
  TuxViewInfoFactory GetViewInfoClass() override;
  TuxCustomEditClass GetContainerClass() override;

  // -- new virtual operations --
  void FormatChanged() override;
  virtual void CheckValueBounds(const Variant& DisplayValue, TCaption& ErrorText, TuxCustomEdit* Edit, bool& Error);
  // The empty value is a string variant of length zero, not a null variant, so a test for null
  // alone does not recognise it.
  virtual void GetEmptyValue(Variant& Value) { Value = Variant(AnsiString()); }
  virtual bool FindLookupText(const AnsiString& Text);
  virtual void GetDefaultDisplayFormat(AnsiString& Format) { Format = ""; }
  virtual int GetDefaultMaxLength();
  virtual int GetDropDownRows() { return 8; }
  // Only two of the four styles can come from here. tesEditList and tesFixedList need an override
  // in a kind that has a list to choose from.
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
  // A hook of its own, so that a derived kind can react to a new maximum length without also
  // reacting to every other property change. An override that drops Changed() leaves listeners
  // uninformed.
  virtual void MaxLengthChanged() { Changed(); }
  // Virtual, unlike most setters of this class, so a derived kind can refuse or adjust the case.
  virtual void SetCharCase(TEditCharCase Value) { SetValue(FCharCase, Value); }
  // Follows GetLookupDataClass(), so overriding that method changes both answers together. While
  // the registered class is null, this returns false and the editor has no lookup data to complete
  // text from.
  virtual bool UseLookupData() { return GetLookupDataClass() != nullptr; }
  virtual void DisplayValueToDisplayText(AnsiString& Text);
  // Value is passed by reference because the call can replace it as well as judge it. Pass a copy
  // when the original is still needed after the check.
  virtual bool ValidateAndNormalizeValue(Variant& Value, bool IsFocused);

  // -- values --
  TuxTextEditPropertiesValues* AssignedValues() const {
    // The cast is unchecked and relies on GetAssignedValuesClass(). A derived class that overrides
    // that method has to return TuxTextEditPropertiesValues or a descendant of it, otherwise the
    // flags are read from an object that does not have them.
    return static_cast<TuxTextEditPropertiesValues*>(TuxCustomEditProperties::AssignedValues());
  }
  TEditCharCase CharCase() const { return FCharCase; }
  AnsiString DisplayFormat();
  void SetDisplayFormat(const AnsiString& Value);
  TuxEditEchoMode EchoMode() const { return FEchoMode; }
  void SetEchoMode(TuxEditEchoMode Value) { SetValue(FEchoMode, Value); }
  // Gives the stored string alone. GetEditFormat() is the overridable query, which also reports
  // whether the format is a currency one and whether the provider does the formatting.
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
  // Writes the field directly instead of going through SetValue like its neighbours, so switching
  // it raises no change notification and causes no refresh by itself.
  void SetImmediateUpdateText(bool Value) { FImmediateUpdateText = Value; }
  bool IncrementalSearch() const { return FIncrementalSearch; }
  void SetIncrementalSearch(bool Value) { SetValue(FIncrementalSearch, Value); }
  // The list stays owned by the properties object. Callers may read and edit it, but must not
  // delete it or keep the pointer longer than the properties live.
  TStringList* LookupItems() const { return FLookupItems.get(); }
  // Copies the strings into the existing list. The caller keeps ownership of Value, and pointers
  // obtained earlier from LookupItems() remain valid.
  void SetLookupItems(TStrings* Value) { FLookupItems->Assign(Value); }
  bool LookupItemsSorted() const { return FLookupItems->Sorted(); }
  // Sorting moves items, so an index remembered from before the call can point to a different
  // string afterwards.
  void SetLookupItemsSorted(bool Value) { FLookupItems->SetSorted(Value); }
  int MaxLength();
  void SetMaxLength(int Value);
  double MaxValue();
  void SetMaxValue(double Value);
  double MinValue();
  void SetMinValue(double Value);
  bool WholeItemSync() const { return FWholeItemSync; }
  void SetWholeItemSync(bool Value) { SetValue(FWholeItemSync, Value); }
  // Returns the live set, so a write through the reference takes effect without a change
  // notification. The index is a byte value from 0 to 255. Where char is signed, convert to
  // unsigned char first: byte 0xB0 held in a char is -80 and would turn into a huge index, far
  // outside the set.
  std::bitset<256>& ValidChars() { return FValidChars; }
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool Value) { SetValue(FOEMConvert, Value); }
  char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char Value) { SetValue(FPasswordChar, Value); }
  bool UseDisplayFormatWhenEditing() const { return FUseDisplayFormatWhenEditing; }
  void SetUseDisplayFormatWhenEditing(bool Value) { SetValue(FUseDisplayFormatWhenEditing, Value); }
  TuxTextEditViewStyle ViewStyle();
  void SetViewStyle(TuxTextEditViewStyle Value);
  // Ties saving to the assigned flag, as the four tests below do. A value that came from the
  // provider is left out of the saved form, so it goes on following the provider after loading.
  bool IsDisplayFormatStored() { return AssignedValues()->DisplayFormat(); }
  bool IsEditFormatStored() { return AssignedValues()->EditFormat(); }
  bool IsMaxLengthStored() { return AssignedValues()->MaxLength(); }
  bool IsMaxValueStored() { return AssignedValues()->MaxValue(); }
  bool IsMinValueStored() { return AssignedValues()->MinValue(); }

  TuxNewLookupDisplayTextEvent OnNewLookupDisplayText;

  // Where the lookup data kind registers its class (the edit list box unit).
  static TClass& uxTextEditLookupDataClass();

 private:
  // Has the signature of a notify event, which lets the string list report its own edits. Changes
  // made straight through LookupItems() can then reach listeners like any other property change.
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
  // Zero is both the starting value and a perfectly legal bound, so these numbers cannot tell
  // whether a bound exists. The MinValue and MaxValue flags of the assigned values record that,
  // and IsValueBoundDefined() is the question to ask.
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
  // These start as the system highlight pair and can be replaced for each picture, so drawing code
  // should read them here and not use the system colours directly.
  TColor SelTextColor = clHighlightText, SelBackgroundColor = clHighlight;
  AnsiString Text;
  TRect TextRect{};
  bool ComboLayout = false;

  void Assign(TObject* Source) override;
  void Paint(TuxCanvas* Canvas) override;
  // Moves a finished picture without laying it out again. A rectangle kept in this class, such as
  // TextRect, has to move here together with the inherited ones, or the text would be drawn away
  // from its frame.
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
    // Unchecked cast: this view data may only be created for properties that descend from
    // TuxCustomTextEditProperties, although the constructor accepts the more general base type.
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
  // Takes the limit from MaxLineCount. It is virtual so that a kind with another rule for its rows
  // can replace the number without touching the size calculation.
  virtual int GetRowLimit() { return MaxLineCount; }
  virtual bool IsComboLike() { return false; }
  // One of the overridable steps of the layout. Results go into the view info that is passed in,
  // not into this object, so the same view data can be used to calculate several pictures in turn.
  virtual void CalculateTextOutFlags(TuxCanvas* Canvas, TuxCustomTextEditViewInfo* ViewInfo);
  virtual void DisplayValueToDrawValue(const Variant& Value, TuxCustomTextEditViewInfo* ViewInfo);
  virtual int GetTextOutFlags();
  virtual void GetTextInnerRect(TRect& R);
};

// Draws from what the view info already contains and receives no edit value or properties, so the
// view info has to be calculated before this is called.
void uxPaintTextEditViewInfo(TuxCanvas* Canvas, TuxCustomTextEditViewInfo* ViewInfo);
// The content size of Text: its rows in the style's visible font, with the
// content offsets when UseContentOffset, plus DrawTextOffset in width.
void uxCalcTextEditContentSize(TuxCanvas* Canvas, TuxCustomEditViewData* ViewData, const AnsiString& Text,
                               TSize& Size, bool UseContentOffset, int DrawTextOffset,
                               const TuxEditSizeProperties& SizeSettings, int Flags);
// The offsets of the text inside the client rectangle.
void uxGetTextEditInnerRect(TuxCustomEditViewData* ViewData, TRect& R);

// ---- the text editor control ----

class TuxCustomTextEdit;
// A forward declaration is enough because the editor only stores and returns a pointer to it. Code
// that calls methods on the lookup data has to include the full definition.
class IuxTextEditLookupData;

// What the lookup data needs of its text editor: the flag that tells the
// editor a lookup item is being applied.
class IuxTextEditLookupDataOwner {
 public:
  virtual ~IuxTextEditLookupDataOwner() = default;
  virtual void SetLookupItemChanging(bool Value) = 0;
};

// What a text editor asks of its inner edit.
class IuxInnerTextEdit : public IuxCustomInnerEdit {
 public:
  virtual void ClearSelection() = 0;
  virtual void CopyToClipboard() = 0;
  virtual TAlignment GetAlignment() = 0;
  virtual void SetAlignment(TAlignment Value) = 0;
  virtual bool GetAutoSelect() = 0;
  virtual void SetAutoSelect(bool Value) = 0;
  virtual TEditCharCase GetCharCase() = 0;
  virtual void SetCharCase(TEditCharCase Value) = 0;
  // A bool here, while the properties use TuxEditEchoMode. The unscoped enum converts implicitly:
  // eemNormal is 0 and gives false, eemPassword is 1 and gives true. A third mode would also
  // become true and could not be told apart from eemPassword.
  virtual bool GetEchoMode() = 0;
  virtual void SetEchoMode(bool Value) = 0;
  virtual bool GetHideSelection() = 0;
  virtual void SetHideSelection(bool Value) = 0;
  // The lead byte of a double-byte character still arriving, else 0.
  virtual char GetImeLastChar() = 0;
  virtual TImeMode GetImeMode() = 0;
  virtual void SetImeMode(TImeMode Value) = 0;
  virtual AnsiString GetImeName() = 0;
  virtual void SetImeName(const AnsiString& Value) = 0;
  virtual bool GetInternalUpdating() = 0;
  virtual void SetInternalUpdating(bool Value) = 0;
  virtual int GetMaxLength() = 0;
  virtual void SetMaxLength(int Value) = 0;
  virtual bool GetMultiLine() = 0;
  virtual bool GetOEMConvert() = 0;
  virtual void SetOEMConvert(bool Value) = 0;
  virtual void SetOnSelChange(TNotifyEvent Value) = 0;
  virtual char GetPasswordChar() = 0;
  virtual void SetPasswordChar(char Value) = 0;
  virtual int GetSelLength() = 0;
  virtual void SetSelLength(int Value) = 0;
  virtual int GetSelStart() = 0;
  virtual void SetSelStart(int Value) = 0;
  virtual AnsiString GetSelText() = 0;
  virtual void SetSelText(const AnsiString& Value) = 0;
  virtual void SelectAll() = 0;
};

// The inner edit of a text editor: the platform's single-line edit window,
// without a border of its own, that hands keys, mouse and clipboard to its
// editor. Positions are CP936 bytes and never fall inside a double-byte
// character.
class TuxCustomInnerTextEdit : public TCustomEdit, public IuxInnerTextEdit {
  PV_CLASS(TuxCustomInnerTextEdit, TCustomEdit)
 public:
  explicit TuxCustomInnerTextEdit(TComponent* AOwner);
  TuxCustomTextEdit* Container() const { return FContainer; }

  // -- IuxContainerInnerControl and IuxCustomInnerEdit --
  TWinControl* GetControl() override { return this; }
  TuxContainer* GetControlContainer() override;
  LRESULT CallDefWndProc(UINT Msg, WPARAM WParam, LPARAM LParam) override;
  // The result is a string variant whatever kind of value the editor holds, and an empty edit
  // gives an empty string, not null. Turning the text into a number or a date is left to the
  // caller.
  Variant GetEditValue() override { return Variant(GetText()); }
  TNotifyEvent GetOnChange() override { return OnChange; }
  bool GetReadOnly() override { return ReadOnly(); }
  // Counts instead of setting a flag, so locks can nest: true, true, false leaves the count at 1
  // and the lock still in force. Every call with true needs exactly one later call with false.
  void LockBounds(bool Lock) override { FLockBoundsCount += Lock ? 1 : -1; }
  void FocusWithoutAutoSelect() override;
  void SetEditValue(const Variant& Value) override;
  // The qualified call is essential. An unqualified SetParent would find this override again and
  // recurse without end. The same holds for the other setters here that share a name with one in
  // TCustomEdit.
  void SetParent(TWinControl* Value) override { TCustomEdit::SetParent(Value); }
  void SetOnChange(TNotifyEvent Value) override { OnChange = Value; }
  void SetReadOnly(bool Value) override { TCustomEdit::SetReadOnly(Value); }

  // -- IuxInnerTextEdit --
  void ClearSelection() override { SendMessageA(Handle(), WM_CLEAR, 0, 0); }
  // Sent as a window message, so it passes through WndProc just like a copy the user starts from
  // the edit's own menu. SendMessageA waits for the handler, so the copying has been dealt with
  // when the call returns.
  void CopyToClipboard() override { SendMessageA(Handle(), WM_COPY, 0, 0); }
  TAlignment GetAlignment() override { return FAlignment; }
  void SetAlignment(TAlignment Value) override;
  bool GetAutoSelect() override { return AutoSelect(); }
  void SetAutoSelect(bool Value) override { TCustomEdit::SetAutoSelect(Value); }
  TEditCharCase GetCharCase() override { return CharCase(); }
  void SetCharCase(TEditCharCase Value) override { TCustomEdit::SetCharCase(Value); }
  bool GetEchoMode() override { return FEchoMode; }
  void SetEchoMode(bool Value) override;
  bool GetHideSelection() override { return HideSelection(); }
  void SetHideSelection(bool Value) override { TCustomEdit::SetHideSelection(Value); }
  // Ask here rather than reading FImeLastChar, because the field may still hold an old byte. Only
  // a count of 2 makes it current; with a count of 0 or 1 the answer is 0, whatever the field
  // contains.
  char GetImeLastChar() override { return FImeCharCount == 2 ? FImeLastChar : 0; }
  TImeMode GetImeMode() override { return ImeMode(); }
  void SetImeMode(TImeMode Value) override { TCustomEdit::SetImeMode(Value); }
  AnsiString GetImeName() override { return ImeName(); }
  void SetImeName(const AnsiString& Value) override { TCustomEdit::SetImeName(Value); }
  bool GetInternalUpdating() override { return FInternalUpdating; }
  // A plain flag, unlike the counter behind LockBounds. If a nested update sets it to false when
  // it finishes, the outer update loses its protection too, so nested code should save the old
  // value and put it back.
  void SetInternalUpdating(bool Value) override { FInternalUpdating = Value; }
  int GetMaxLength() override { return FCharMaxLength; }
  // Negative limits become 0; passing -5 stores 0. The number stays in this class's own field and
  // is not handed to TCustomEdit, so this call neither tells the window about a limit nor shortens
  // text already present. FitsMaxLength() is the test for text about to be added.
  void SetMaxLength(int Value) override { FCharMaxLength = std::max(0, Value); }
  bool GetMultiLine() override { return false; }
  bool GetOEMConvert() override { return FOEMConvert; }
  // Records the setting only; the call itself does nothing to a window that already exists.
  void SetOEMConvert(bool Value) override { FOEMConvert = Value; }
  void SetOnSelChange(TNotifyEvent Value) override { FOnSelChange = Value; }
  char GetPasswordChar() override { return FPasswordCharValue; }
  void SetPasswordChar(char Value) override;
  int GetSelLength() override;
  void SetSelLength(int Value) override;
  // Counts bytes, whereas uxCharCount counts characters. Behind two double-byte characters the
  // caret is at position 4 while the character count is 2, so a position must not be compared with
  // a character limit without converting it.
  int GetSelStart() override;
  void SetSelStart(int Value) override;
  AnsiString GetSelText() override { return SelText(); }
  void SetSelText(const AnsiString& Value) override { TCustomEdit::SetSelText(Value); }
  void SelectAll() override { TCustomEdit::SelectAll(); }

  bool CanFocus() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // Runs while the window is being created. A setting that ends up as a window style therefore
  // shows only once the window is created again.
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;

 protected:
  void CreateWndDone() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Key is a reference so that a handler can swallow the character: by the usual VCL convention,
  // setting it to 0 stops further processing.
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoEnter() override;
  void DoExit() override;
  // Whether a typed or pasted text of Length characters still fits MaxLength.
  bool FitsMaxLength(int AddedChars);

 private:
  // The editor class names this class as a friend in return, so each can use the other's private
  // members. Before changing the meaning of a private field in either class, search both.
  friend class TuxCustomTextEdit;
  void SetMargins();
  // Has no initialiser, so the constructor has to set it before any message or event handler can
  // use it.
  TuxCustomTextEdit* FContainer;
  TAlignment FAlignment = taLeftJustify;
  bool FEchoMode = false, FOEMConvert = false, FInternalUpdating = false;
  char FPasswordCharValue = 0;
  int FCharMaxLength = 0;
  int FLockBoundsCount = 0;
  int FImeCharCount = 0;
  char FImeLastChar = 0;
  Word FImeChar = 0;  // the whole character while its bytes arrive
  int FImeSelStart = 0, FImeSelLength = 0;
  TNotifyEvent FOnSelChange;
};

// The single-line text editor: the base of every text-based editor. The edit
// value lives in the editor base; the inner edit holds the text being typed.
class TuxCustomTextEdit : public TuxCustomEdit,
                          public IuxFormatControllerListener,
                          public IuxTextEditLookupDataOwner {
  PV_CLASS(TuxCustomTextEdit, TuxCustomEdit)
 public:
  // Only passes its arguments on. Set-up that depends on the editor kind belongs in Initialize(),
  // because a virtual call made from this constructor, for example to CreateInnerTextEdit(), would
  // not reach the override of a derived class.
  explicit TuxCustomTextEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomEdit(AOwner, AIsInplace) {}
  ~TuxCustomTextEdit() override;
  // The place for clean-up that needs virtual calls, since the object is still whole at this
  // point. Once this class's destructor body runs, the derived parts are gone and their overrides
  // are no longer reached.
  void BeforeDestruction() override;

  TuxCustomTextEditProperties* GetActiveProperties() {
    // Narrows the base result with an unchecked cast. It holds as long as every
    // GetPropertiesClass() override in derived editors returns a descendant of
    // TuxCustomTextEditProperties.
    return static_cast<TuxCustomTextEditProperties*>(TuxCustomEdit::GetActiveProperties());
  }
  TuxCustomTextEditProperties* Properties() const {
    return static_cast<TuxCustomTextEditProperties*>(TuxCustomEdit::Properties());
  }
  // Copies the settings into the editor's own properties object. Value stays with the caller, and
  // later changes to it do not show up here.
  void SetProperties(TuxCustomTextEditProperties* Value) { Properties()->Assign(Value); }
  TuxCustomTextEditViewInfo* GetViewInfo() const {
    return static_cast<TuxCustomTextEditViewInfo*>(TuxCustomEdit::GetViewInfo());
  }
  // The same object that InnerTextEdit() returns, seen through its interface. It is null until the
  // inner edit has been created, so code that can run early has to check.
  IuxInnerTextEdit* GetInnerTextEdit() const { return FInnerEdit; }
  // The lookup data's interface; nullptr without one.
  IuxTextEditLookupData* GetLookupDataInterface() const { return FLookupData; }
  TObject* LookupDataObject() const { return FLookupDataObject; }
  void SetLookupItemChanging(bool Value) override { FLookupItemChanging = Value; }
  // A non-virtual front for GetItemIndex(). Override that method, not this one, to change what
  // counts as the current item.
  int ItemIndex() { return GetItemIndex(); }
  TuxCustomInnerTextEdit* InnerTextEdit() const { return FInnerEdit; }
  bool BeepOnEnter() const { return FBeepOnEnter; }
  void SetBeepOnEnter(bool Value) { FBeepOnEnter = Value; }
  bool CompletionShown() const { return FFindSelection; }
  bool KeyConsumed() const { return FKeyConsumed; }
  void SetKeyConsumed(bool Value) { FKeyConsumed = Value; }
  AnsiString Text();
  void SetText(const AnsiString& Value);

  int SelStart();
  void SetSelStart(int Value);
  int SelLength();
  void SetSelLength(int Value);
  void SetSelection(int Start, int Length);

  // -- overrides of the editor base --
  void GetInnerControlVisibleArea(const TRect& R, TWinControl* Control, TuxControlVisibleArea& Area) override;
  bool RefreshView(const TPoint& P, Byte Button, TShiftState Shift, bool IsMouseEvent) override;
  bool CanKeyDownModifyEdit(Word Key, TShiftState Shift) override;
  bool CanKeyPressModifyEdit(char Key) override;
  void GetCurrentDisplayText(AnsiString& Text) override;
  // Only tesNoEdit forbids editing. An editor with tesFixedList passes this test as well, so a
  // true result does not mean that free typing is accepted.
  bool IsEditingAllowed() override { return GetActiveProperties()->GetEditingStyle() != tesNoEdit; }
  void SetDisplayValueCore(const Variant& Value) override;
  bool IsValidChar(char Key) override;
  bool IsInputMethodTrailByte() override;
  // The whole input-method character (lead byte high) while its lead byte
  // is being typed, else 0.
  Word InputMethodCharacter();
  void PropertiesChanged(TObject* Sender) override;
  void SetInnerEditDisplayValue(const Variant& Value) override;
  void SynchronizeDisplayValue() override;
  void SynchronizeEditValue() override;
  void UpdateDisplayedValue() override;
  bool IsTextEditor() override { return true; }
  void Activate(TuxCustomEditData*& EditData) override;
  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  TuxCustomEditPropertiesClass GetPropertiesClass() override {
    return TuxCustomTextEditProperties::StaticClass();
  }
  TuxContainerViewInfoClass GetViewInfoClass() override;
  bool UsesInnerEdit() override;
  void SelectAll() override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  // Connects the base class's hook to the text editor's own virtual method. Derived text editors
  // override AdjustInnerEditPosition(), and both routes then lead to the same code;
  // AdjustInnerControl() is paired with AdjustInnerEdit() in the same way.
  void AlignInnerControl() override { AdjustInnerEditPosition(); }
  void GetEditSizeSettings(TuxEditSizeProperties& Settings) override;
  void AdjustInnerControl() override { AdjustInnerEdit(); }

  // -- the text editor's own operations --
  void FormatChanged() override;
  virtual void AdjustInnerEdit();
  virtual void AdjustInnerEditPosition();
  virtual bool ApplyLookupToText(const AnsiString& Text, AnsiString& NewText, int& NewSelStart);
  virtual int GetTextHeight();
  // The inner edit the editor hosts (kinds give their own inner edit class).
  virtual TuxCustomInnerTextEdit* CreateInnerTextEdit() { return NewObject<TuxCustomInnerTextEdit>(this); }
  // Forms a pair with WriteDisplayText(). A kind that changes one has to keep the other in step,
  // otherwise text that is read and written back unchanged could come out different.
  virtual void ReadDisplayText(AnsiString& Text) { GetCurrentDisplayText(Text); }
  virtual bool WriteDisplayText(const AnsiString& Text) { return TrySetDisplayText(Text); }
  // Clears the flag only, after which CompletionShown() returns false. The text and the selection
  // in the inner edit are left as they are.
  virtual void ResetLookupHighlight() { FFindSelection = false; }
  virtual void SelectionChanged() {}
  virtual void SetEditingText(const AnsiString& Text);
  virtual void SetEditingTextWithLookup(const AnsiString& Text);
  virtual void ClearSelection();
  virtual void CheckLookupText();
  // Goes back to the editor's value through ResetEditValue() and does not send the inner edit an
  // undo message, so it is not a step-by-step undo of single keystrokes.
  virtual void Undo() { ResetEditValue(); }
  virtual void DoOnNewLookupDisplayText(const AnsiString& Text);
  virtual int GetItemIndex();
  virtual void SetItemIndex(int Index);
  virtual bool IsLookupNavigationAllowed(bool ByWheel) { return false; }
  virtual void LookupDataChanged(TObject* Sender);
  // The index itself serves as the key: item 3 gets the key 3. Nothing is checked, so -1 becomes
  // the key -1. A kind with real keys has to override this together with LookupKeyToItemIndex(),
  // since the two must remain inverses.
  virtual void ItemIndexToLookupKey(int Index, Variant& Key) { Key = Variant(Index); }
  virtual void LookupKeyToEditValue(const Variant& Key, Variant& Value);
  virtual int LookupKeyToItemIndex(const Variant& Key);
  virtual bool CanCheckLookupText();
  void SetDisplayValue(const Variant& Value) override;
  virtual void CheckValueBoundsIfNeeded();
  // Value editors clamp their value to the bounds here (spin, date, currency).
  virtual void CheckEditValueBounds() {}
  void Loaded() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  bool TrySetDisplayText(const AnsiString& Text);
  void ChangeHandler(TObject* Sender);

 protected:
  void Initialize() override;
  void KeyPress(char& Key) override;
  void DoExit() override;
  void WndProc(TMessage& Message) override;

 private:
  friend class TuxCustomInnerTextEdit;
  // Gives the inner edit a handler with the event signature and forwards to the virtual
  // SelectionChanged(), so derived editors override that method without having to attach an event
  // again.
  void InnerSelectionChanged(TObject*) { SelectionChanged(); }
  void WriteCompletionHighlight();
  // The user-action flag set for the call of F.
  template <class F>
  void AsUserAction(bool Value, F&& Fn);
  bool UsesLookup();
  // Completes the search text T from the lookup items; true when found.
  bool LookupText(AnsiString T);
  void MoveInLookup(Word Key, TShiftState Shift);
  // Created with this editor passed as the owning component, and null until then. Do not delete it
  // separately without clearing this pointer.
  TuxCustomInnerTextEdit* FInnerEdit = nullptr;
  TObject* FLookupDataObject = nullptr;  // owned
  // A second view of the object in FLookupDataObject, not another owner. Set and clear the two
  // together; deleting the object while this pointer remains would leave it dangling.
  IuxTextEditLookupData* FLookupData = nullptr;
  char FPendingLead = 0;                  // a lead byte waiting for its trail byte
  bool FNavigating = false;
  bool FBeepOnEnter = true;
  bool FFindSelection = false;  // a completion is shown after the caret
  bool FIsSetTextGuard = false, FSynchronizing = false, FPositioning = false, FKeyConsumed = false;
  bool FLookupItemChanging = false;
  bool FRegistered = false;
  AnsiString FSavedText;
};

// The published plain text editor.
class TuxTextEdit : public TuxCustomTextEdit {
  PV_CLASS(TuxTextEdit, TuxCustomTextEdit)
 public:
  explicit TuxTextEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomTextEdit(AOwner, AIsInplace) {}
  // Has to agree with the cast in Properties() below. Returning a less derived class here would
  // make that cast refer to an object of the wrong type.
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxTextEditProperties::StaticClass(); }
  TuxTextEditProperties* Properties() const {
    return static_cast<TuxTextEditProperties*>(TuxCustomEdit::Properties());
  }
  void SetProperties(TuxTextEditProperties* Value) { Properties()->Assign(Value); }
};

// Sets a text editor up to enter a filter value.
class TuxFilterTextEditHelper : public TuxCustomFilterEditHelper {
 public:
  // This class adds no fields and its methods are const. Whatever they work on arrives as an
  // argument, so nothing from one editor is carried over to the next.
  TClass GetEditClass() const override;
  void PrepareProperties(TuxCustomEditProperties* Properties, TuxCustomEditProperties* EditProperties,
                         bool KeepButtons) const override;
  void AssignValue(TuxCustomEdit* Edit, TuxCustomEditProperties*, const Variant& Value) const override;
};

// Thousand separators of number texts (the locale's separators).
void uxInsertThousandSeparators(AnsiString& Text);
// Text is a non-const reference here and in the two separator functions, so the caller's string is
// rewritten in place. Pass a copy when the original text is still needed.
void uxSplitExponent(AnsiString& Text, AnsiString& Exponent);
void uxRemoveThousandSeparators(AnsiString& Text);
bool uxIsValidNumberText(const AnsiString& Text);

// The text editor's class, published properties, editor-properties entry
// and filter helper (part of the text edit unit's start-up).
void uxRegisterTextEditControl();
void uxUnregisterTextEditControl();

// Call this before the first text editor is created, and call uxDoneTextEditUnit() only after the
// last one is gone, because editors depend on the registrations made at start-up.
void uxInitTextEditUnit();
void uxDoneTextEditUnit();
