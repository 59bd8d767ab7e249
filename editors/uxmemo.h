// The memo: a multi-line text editor. Its inner control is the platform's
// multi-line edit window; the memo adds scroll bars drawn by the container,
// word wrap, the choice whether Enter and Tab go into the text, a height
// given in visible lines, and a cell display text that shows only the first
// line. Positions are CP936 bytes; lines end in CR LF.
#pragma once
#include "editors/uxtextedit.h"

class TuxCustomMemoProperties : public TuxCustomTextEditProperties {
  PV_CLASS(TuxCustomMemoProperties, TuxCustomTextEditProperties)
 public:
  explicit TuxCustomMemoProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;

  TuxCustomEditClass GetContainerClass() override;
  TuxViewInfoFactory GetViewInfoClass() override;
  TuxViewDataFactory GetViewDataClass() override;
  bool HandlesTabKey() override { return FWantTabs; }
  void GetDisplayText(const Variant& Value, AnsiString& Text, bool FullText = false) override;
  // Whole texts: values that differ after the first line are different.
  bool CompareDisplayValues(const Variant& V1, const Variant& V2) override;
  int HasTextualValue(bool EditFocused) override;
  bool IsMultiLine() override { return true; }

  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value) { SetValue(FScrollBars, Value); }
  int VisibleLineCount() const { return FVisibleLineCount; }
  void SetVisibleLineCount(int Value) { SetValue(FVisibleLineCount, std::max(0, Value)); }
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { SetValue(FWantReturns, Value); }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { SetValue(FWantTabs, Value); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value) { SetValue(FWordWrap, Value); }

 private:
  TScrollStyle FScrollBars = ssNone;
  int FVisibleLineCount = 0;
  bool FWantReturns = true, FWantTabs = false, FWordWrap = true;
};

class TuxMemoProperties : public TuxCustomMemoProperties {
  PV_CLASS(TuxMemoProperties, TuxCustomMemoProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxMemoProperties(TPersistent* AOwner) : TuxCustomMemoProperties(AOwner) {}
  // Published as a plain alignment: the horizontal one.
  TAlignment PlainAlignment() { return GetAlignment()->Horz(); }
  void SetPlainAlignment(TAlignment Value) { GetAlignment()->SetHorz(Value); }
};

// ---- view ----

// Draws the text like the text editor's view info, without a selection.
class TuxCustomMemoViewInfo : public TuxCustomTextEditViewInfo {
  PV_CLASS(TuxCustomMemoViewInfo, TuxCustomTextEditViewInfo)
 public:
  void DrawText(TuxCanvas* Canvas) override;
};

class TuxCustomMemoViewData : public TuxCustomTextEditViewData {
  PV_CLASS(TuxCustomMemoViewData, TuxCustomTextEditViewData)
 public:
  using TuxCustomTextEditViewData::TuxCustomTextEditViewData;
  TuxCustomMemoProperties* MemoProperties() const { return static_cast<TuxCustomMemoProperties*>(Properties); }
  int GetTextOutFlags() override;
  int GetRowLimit() override;
  TSize InternalGetEditContentSize(TuxCanvas* Canvas, const Variant& Value,
                                   const TuxEditSizeProperties& SizeProperties) override;
};

// ---- the inner memo ----

class TuxCustomMemo;

// The memo's inner control: the platform's multi-line edit window without a
// border of its own. Keys, mouse and clipboard go to the memo editor first.
class TuxCustomInnerMemo : public TuxCustomInnerTextEdit {
  PV_CLASS(TuxCustomInnerMemo, TuxCustomInnerTextEdit)
 public:
  explicit TuxCustomInnerMemo(TComponent* AOwner);
  ~TuxCustomInnerMemo() override;
  TuxCustomMemo* Memo() const;

  TStrings* Lines() const { return FLines.get(); }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // The caret as (column, line), the column in bytes from the line's start.
  TPoint CaretPos();
  void SetCaretPos(const TPoint& Value);

  // -- a memo has no echo mode and no password character --
  bool GetEchoMode() override { return false; }
  void SetEchoMode(bool) override {}
  char GetPasswordChar() override { return 0; }
  void SetPasswordChar(char) override {}
  bool GetMultiLine() override { return true; }
  void SetEditValue(const Variant& Value) override;

  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;

 protected:
  void CreateWnd() override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;

 private:
  // Fills the square between the two scroll bars with the button face.
  void FillScrollBarCorner();
  std::unique_ptr<TStrings> FLines;
  TScrollStyle FScrollBars = ssNone;
  bool FWantReturns = true, FWantTabs = false, FWordWrap = true;
  bool FEscProcessing = false;
  // Held while the memo itself writes its window text: only text written
  // from outside (the program through Lines) becomes the editor's value.
  int FSetTextLock = 0;
};

// ---- the memo editor ----

class TuxCustomMemo : public TuxCustomTextEdit {
  PV_CLASS(TuxCustomMemo, TuxCustomTextEdit)
 public:
  explicit TuxCustomMemo(TComponent* AOwner, bool AIsInplace = false) : TuxCustomTextEdit(AOwner, AIsInplace) {}
  TuxCustomMemoProperties* GetActiveProperties() {
    return static_cast<TuxCustomMemoProperties*>(TuxCustomEdit::GetActiveProperties());
  }
  TuxCustomMemoProperties* Properties() const {
    return static_cast<TuxCustomMemoProperties*>(TuxCustomEdit::Properties());
  }
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxCustomMemoProperties::StaticClass(); }
  TuxCustomInnerMemo* InnerMemo() const { return static_cast<TuxCustomInnerMemo*>(InnerTextEdit()); }
  TStrings* Lines() const { return InnerMemo()->Lines(); }
  void SetLines(TStrings* Value) { InnerMemo()->Lines()->Assign(Value); }

  // Enter when WantReturns or with Ctrl held; Tab when WantTabs.
  virtual bool IsMemoInputKey(Word Key, TShiftState Shift);
  // Whether Enter with Shift makes a line break.
  bool IsLineBreakKey(TShiftState Shift);

  TuxCustomInnerTextEdit* CreateInnerTextEdit() override;
  void InitializeViewData(TuxCustomEditViewData* ViewData) override;
  void PropertiesChanged(TObject* Sender) override;
  void AdjustInnerEditPosition() override;
  bool CanAutoSize() override;
  bool CanKeyDownModifyEdit(Word Key, TShiftState Shift) override;
  bool CanKeyPressModifyEdit(char Key) override;
  void ChangeHandler(TObject* Sender) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  bool ShouldSendActivationKey(char Key) override { return Key != '\r'; }
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void ClearSelection() override;
  void SetEditingTextWithLookup(const AnsiString& Text) override;
  bool HasScrollBars() override { return true; }
  void Scroll(TScrollBarKind Kind, TScrollCode Code, int& Pos) override;

 protected:
  void Initialize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void ReadState(TReader* Reader) override;
  void WndProc(TMessage& Message) override;

 private:
  friend class TuxCustomInnerMemo;
  // After an operation that was not the user's own: display, value, flags.
  void Resynchronize();
  bool FClearing = false, FPlacing = false;
};

class TuxMemo : public TuxCustomMemo {
  PV_CLASS(TuxMemo, TuxCustomMemo)
 public:
  explicit TuxMemo(TComponent* AOwner, bool AIsInplace = false) : TuxCustomMemo(AOwner, AIsInplace) {}
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxMemoProperties::StaticClass(); }
  TuxMemoProperties* Properties() const { return static_cast<TuxMemoProperties*>(TuxCustomEdit::Properties()); }
  TuxMemoProperties* GetActiveProperties() {
    return static_cast<TuxMemoProperties*>(TuxCustomEdit::GetActiveProperties());
  }
  void SetProperties(TuxMemoProperties* Value) { Properties()->Assign(Value); }
};

// Cuts Text at its first line break found within MaxLength characters, and
// in any case to MaxLength characters (the whole length when MaxLength is
// not positive). Double-byte characters count once and are never split.
void uxLimitToFirstLine(AnsiString& Text, int MaxLength);

void uxInitMemoUnit();
void uxDoneMemoUnit();
