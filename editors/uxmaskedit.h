// The mask editor: a text editor whose typing, caret movement, deletion and
// clipboard handling follow an edit mask, written either in the fixed-position
// notation or as a regular expression. Every masked keystroke goes to the
// mask mode of the kind in force; with an empty mask the editor behaves as
// the text editor. Drop-down, spin, time and date editors derive from it.
#pragma once
#include <memory>

#include "editors/uxfiltervaluehelpers.h"
#include "editors/uxmaskeditmodes.h"
#include "editors/uxtextedit.h"

using TuxEditMask = AnsiString;

class TuxCustomMaskEdit;

// The mask properties: the mask, its notation and how it validates. The
// properties keep a compiled mode of their own for formatting values outside
// an editor.
class TuxCustomMaskEditProperties : public TuxCustomTextEditProperties, public IuxMaskEditModeProperties {
  PV_CLASS(TuxCustomMaskEditProperties, TuxCustomTextEditProperties)
 public:
  explicit TuxCustomMaskEditProperties(TPersistent* AOwner);
  ~TuxCustomMaskEditProperties() override;

  // -- overrides --
  void Assign(TPersistent* Source) override;
  int GetDisplayFormatOptions() override;
  TuxCustomEditClass GetContainerClass() override;
  void Changed() override;
  bool IsEditValueValid(Variant& Value, bool EditFocused) override;
  void PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
  void ValidateDisplayValue(Variant& DisplayValue, TCaption& ErrorText, bool& Error, TuxCustomEdit* Edit) override;
  void MaxLengthChanged() override;
  void SetCharCase(TEditCharCase Value) override;
  bool UseLookupData() override;
  // The mode class for a mask notation.
  virtual TuxMaskEditModeClass GetModeClass(TuxEditMaskKind Kind);

  // -- IuxMaskEditModeProperties --
  bool GetCaseInsensitive() const override { return FCaseInsensitive; }
  bool GetIgnoreMaskBlank() const override { return FIgnoreMaskBlank; }
  TEditCharCase GetCharCase() const override { return CharCase(); }
  bool GetBeepOnError() const override { return BeepOnError(); }

  // -- values --
  // The effective mask: a data field's edit mask stands in for an empty
  // standard mask.
  TuxEditMask GetEditMask();
  // Raises EuxMaskEditError, storing nothing, when Value does not compile.
  void SetEditMask(const TuxEditMask& Value);
  // The mask as it was set, without the data field's.
  const TuxEditMask& StoredEditMask() const { return FEditMask; }
  TuxEditMaskKind MaskKind() const { return FMaskKind; }
  void SetMaskKind(TuxEditMaskKind Value);
  bool CaseInsensitive() const { return FCaseInsensitive; }
  void SetCaseInsensitive(bool Value);
  bool IgnoreMaskBlank() const { return FIgnoreMaskBlank; }
  void SetIgnoreMaskBlank(bool Value) { FIgnoreMaskBlank = Value; }
  bool AlwaysShowBlanksAndLiterals() const { return FAlwaysShowBlanksAndLiterals; }
  void SetAlwaysShowBlanksAndLiterals(bool Value);
  // The effective mask is not an empty mask.
  bool IsMasked();
  // An empty mask, or one of blank characters only, is no mask.
  static bool IsEmptyMask(const AnsiString& Mask);
  // The value text of an empty masked value, filled in by the editor.
  const AnsiString& GetEmptyString() const { return FEmptyString; }
  void SetEmptyString(const AnsiString& Value) { FEmptyString = Value; }
  // The properties' own mode for formatting (none until first needed).
  TuxMaskEditCustomMode* TempMode() const { return FTempMode.get(); }

 protected:
  // Makes the temporary mode for the effective mask (none for an empty one).
  void CreateTempMode();

 private:
  friend class TuxCustomMaskEdit;
  TuxEditMaskKind FMaskKind = emkStandard;
  TuxEditMask FEditMask;
  bool FCaseInsensitive = true, FIgnoreMaskBlank = false, FAlwaysShowBlanksAndLiterals = false;
  AnsiString FEmptyString;
  std::unique_ptr<TuxMaskEditCustomMode> FTempMode;
  bool FMaxLengthSetting = false;
};

// The published mask properties.
class TuxMaskEditProperties : public TuxCustomMaskEditProperties {
  PV_CLASS(TuxMaskEditProperties, TuxCustomMaskEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxMaskEditProperties(TPersistent* AOwner) : TuxCustomMaskEditProperties(AOwner) {}
};

// The mask editor control. It owns one mode of the kind in force from
// Initialize to its destruction.
class TuxCustomMaskEdit : public TuxCustomTextEdit {
  PV_CLASS(TuxCustomMaskEdit, TuxCustomTextEdit)
 public:
  explicit TuxCustomMaskEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TuxCustomMaskEdit() override;

  TuxCustomMaskEditProperties* GetActiveProperties() {
    return static_cast<TuxCustomMaskEditProperties*>(TuxCustomEdit::GetActiveProperties());
  }
  TuxCustomMaskEditProperties* Properties() const {
    return static_cast<TuxCustomMaskEditProperties*>(TuxCustomEdit::Properties());
  }
  void SetProperties(TuxCustomMaskEditProperties* Value) { Properties()->Assign(Value); }

  // The mode of the kind in force.
  TuxMaskEditCustomMode* Mode() const { return FMode.get(); }
  // Whether the active properties carry a mask.
  bool IsMasked();

  // -- operations the modes use --
  // A key-down or character message to the inner edit, which performs the
  // key's standard action while the editor's own key handling stays out.
  void SendKeyDown(Word Key);
  void SendChar(char Ch);
  // Moves the caret or selection without telling the mode.
  void SetSelStartInternal(int Value);
  void SetSelLengthInternal(int Value);
  // Whether Shift was held with the key being handled; modes read and clear it.
  bool ShiftFlag() const { return FShiftFlag; }
  void SetShiftFlag(bool Value) { FShiftFlag = Value; }
  bool KeySending() const { return FKeySending; }
  bool SelectionSetting() const { return FSelectionSetting; }
  // The inner edit's text.
  AnsiString InnerText();
  // The mode's value text of what the inner edit shows.
  const AnsiString& ValueText() const { return FValueText; }

  // -- new virtual operations --
  // Asked before the standard mode puts Ch into the 1-based Position: False
  // drops the key silently; True with Ch set to #0 drops it with a beep.
  virtual bool IsCharAllowedAt(char& Ch, int Position) { return true; }
  // Shows the current Text again.
  virtual void RefreshDisplayText();
  // Whether the regular-expression modes refuse the rest of a run of typed
  // characters once they refused one of it (the characters after it would
  // land in other places of the value). False: each character is tried.
  virtual bool StopsTypingOnRefusal() { return false; }

  // -- overrides --
  void Loaded() override;
  void ChangeHandler(TObject* Sender) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  void DoEditKeyUp(Word& Key, TShiftState Shift) override;
  void SetDisplayValueCore(const Variant& Value) override;
  void PropertiesChanged(TObject* Sender) override;
  void SynchronizeDisplayValue() override;
  void SynchronizeEditValue() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  TuxCustomEditPropertiesClass GetPropertiesClass() override {
    return TuxCustomMaskEditProperties::StaticClass();
  }
  void TextToEditValue(const AnsiString& Text, Variant& EditValue, bool EditFocused) override;
  void ReadDisplayText(AnsiString& Text) override;
  bool WriteDisplayText(const AnsiString& Text) override;
  void SelectionChanged() override;
  void SetEditingTextWithLookup(const AnsiString& Text) override;

 protected:
  void Initialize() override;
  void DblClick() override;
  void DoEnter() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  // Whether a standard mask shows and takes its value text with blanks and
  // literal characters (focused, or always shown).
  bool ShowsFormattedText();
  std::unique_ptr<TuxMaskEditCustomMode> FMode;
  bool FKeySending = false, FSelectionSetting = false, FShiftFlag = false;
  char FPendingLead = 0;  // a lead byte waiting for its trail byte
  AnsiString FValueText;
};

// The published mask editor.
class TuxMaskEdit : public TuxCustomMaskEdit {
  PV_CLASS(TuxMaskEdit, TuxCustomMaskEdit)
 public:
  explicit TuxMaskEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomMaskEdit(AOwner, AIsInplace) {}
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxMaskEditProperties::StaticClass(); }
  TuxMaskEditProperties* Properties() const {
    return static_cast<TuxMaskEditProperties*>(TuxCustomEdit::Properties());
  }
  void SetProperties(TuxMaskEditProperties* Value) { Properties()->Assign(Value); }
};

// Sets a mask editor up to enter a filter value.
class TuxFilterMaskEditHelper : public TuxFilterTextEditHelper {
 public:
  TClass GetEditClass() const override;
  void SupportedFilterOperators(TuxCustomEditProperties* Properties, TuxValueTypeClass ValueTypeClass,
                                TuxFilterBuilderOperators& Operators, bool ExtendedSet) const override;
  void PrepareProperties(TuxCustomEditProperties* Properties, TuxCustomEditProperties* EditProperties,
                         bool KeepButtons) const override;
};

// The mask editor's class, published properties, editor-properties entry
// and filter helper; start-up and shutdown are counted.
void uxInitMaskEditUnit();
void uxDoneMaskEditUnit();
