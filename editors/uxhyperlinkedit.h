// The hyperlink editor: a text editor whose text is a link. It is drawn
// underlined in the link colour; a start key or a click (single or double,
// as configured) opens it, and a missing scheme prefix is added when the
// value is validated or opened. Only http, https and mailto addresses are
// handed to the desktop; any other text is shown but never opened.
#pragma once
#include "editors/uxtextedit.h"

class TuxCustomHyperLinkEdit;

class TuxCustomHyperLinkEditProperties : public TuxCustomTextEditProperties {
  PV_CLASS(TuxCustomHyperLinkEditProperties, TuxCustomTextEditProperties)
 public:
  explicit TuxCustomHyperLinkEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;

  TuxCustomEditClass GetContainerClass() override;
  TuxContainerStyleClass GetStyleClass() override;
  TuxViewInfoFactory GetViewInfoClass() override;
  TuxViewDataFactory GetViewDataClass() override;
  int GetSupportedOperations() override {
    return TuxCustomTextEditProperties::GetSupportedOperations() | (FSingleClick ? 1 : 0);
  }
  void ValidateDisplayValue(Variant& DisplayValue, TCaption& ErrorText, bool& Error, TuxCustomEdit* Edit) override;

  // Result is Text, or Prefix followed by the trimmed text when AutoComplete
  // is on, Prefix is set and the trimmed text is neither blank, nor begins
  // with Prefix, nor carries a scheme of its own.
  virtual void AddPrefix(const AnsiString& Text, AnsiString& Result);

  bool AutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool Value) { FAutoComplete = Value; }
  TColor LinkColor() const { return FLinkColor; }
  void SetLinkColor(TColor Value) { SetValue(FLinkColor, Value); }
  AnsiString Prefix() const { return FPrefix; }
  void SetPrefix(const AnsiString& Value) { FPrefix = Value; }
  bool SingleClick() const { return FSingleClick; }
  void SetSingleClick(bool Value) { SetValue(FSingleClick, Value); }
  TShortCut StartKey() const { return FStartKey; }
  void SetStartKey(TShortCut Value) { FStartKey = Value; }
  // The prefix a new editor starts with.
  static AnsiString DefaultPrefix();

  TNotifyEvent OnStartClick;

 private:
  bool FAutoComplete = true, FSingleClick = false;
  TColor FLinkColor = TColor(16711680);
  AnsiString FPrefix;
  TShortCut FStartKey = 16397;
};

class TuxHyperLinkEditProperties : public TuxCustomHyperLinkEditProperties {
  PV_CLASS(TuxHyperLinkEditProperties, TuxCustomHyperLinkEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxHyperLinkEditProperties(TPersistent* AOwner) : TuxCustomHyperLinkEditProperties(AOwner) {}
};

// The hyperlink editor's style: the link colour and an underline.
class TuxHyperLinkStyle : public TuxEditStyle {
  PV_CLASS(TuxHyperLinkStyle, TuxEditStyle)
 public:
  using TuxEditStyle::TuxEditStyle;
  TColor GetTextColor() override;
  TFontStyles GetTextStyle() override;
};

// Paints a link also for a cell without a live editor: underlined, in the
// link colour (or the highlighted-text colour while highlighted).
class TuxHyperLinkEditViewInfo : public TuxCustomTextEditViewInfo {
  PV_CLASS(TuxHyperLinkEditViewInfo, TuxCustomTextEditViewInfo)
 public:
  bool LiveEditor = false;
  // The text is drawn highlighted (a grid cell showing the selection): in
  // the cell's highlighted text colour, not the link colour.
  bool Highlighted = false;
  TColor LinkColor = TColor(16711680);
  void Assign(TObject* Source) override;
  void DrawText(TuxCanvas* Canvas) override;
};

class TuxHyperLinkEditViewData : public TuxCustomTextEditViewData {
  PV_CLASS(TuxHyperLinkEditViewData, TuxCustomTextEditViewData)
 public:
  using TuxCustomTextEditViewData::TuxCustomTextEditViewData;
  void Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button, TShiftState Shift,
                 TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
};

class TuxCustomHyperLinkEdit : public TuxCustomTextEdit {
  PV_CLASS(TuxCustomHyperLinkEdit, TuxCustomTextEdit)
 public:
  explicit TuxCustomHyperLinkEdit(TComponent* AOwner, bool AIsInplace = false)
      : TuxCustomTextEdit(AOwner, AIsInplace) {}
  ~TuxCustomHyperLinkEdit() override;
  TuxCustomHyperLinkEditProperties* GetActiveProperties() {
    return static_cast<TuxCustomHyperLinkEditProperties*>(TuxCustomEdit::GetActiveProperties());
  }
  TuxCustomHyperLinkEditProperties* Properties() const {
    return static_cast<TuxCustomHyperLinkEditProperties*>(TuxCustomEdit::Properties());
  }
  TuxCustomEditPropertiesClass GetPropertiesClass() override {
    return TuxCustomHyperLinkEditProperties::StaticClass();
  }

  TuxContainerStyleClass GetStyleClass() override { return &uxCreateStyleOf<TuxHyperLinkStyle>; }

  // Runs the start-click handlers, or opens the link.
  virtual void DoStartClick();

  void ActivateByMouse(TShiftState Shift, int X, int Y, TuxCustomEditData*& EditData) override;
  void SelectAll() override;
  void PropertiesChanged(TObject* Sender) override;
  void MouseEnter(TControl* Control) override;
  void MouseLeave(TControl* Control) override;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void SetHandCursor();
  void SetCursors(TCursor Value);
  TCursor FSavedCursor = crDefault;
  bool FHandCursor = false;  // the hand cursor is set on the screen
};

class TuxHyperLinkEdit : public TuxCustomHyperLinkEdit {
  PV_CLASS(TuxHyperLinkEdit, TuxCustomHyperLinkEdit)
 public:
  explicit TuxHyperLinkEdit(TComponent* AOwner, bool AIsInplace = false)
      : TuxCustomHyperLinkEdit(AOwner, AIsInplace) {}
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxHyperLinkEditProperties::StaticClass(); }
  TuxHyperLinkEditProperties* Properties() const {
    return static_cast<TuxHyperLinkEditProperties*>(TuxCustomEdit::Properties());
  }
  void SetProperties(TuxHyperLinkEditProperties* Value) { Properties()->Assign(Value); }
  TuxHyperLinkStyle* Style() const { return static_cast<TuxHyperLinkStyle*>(TuxContainer::Style()); }
  void SetStyle(TuxHyperLinkStyle* Value) { TuxContainer::SetStyle(Value); }
};

// Whether a link may be handed to the desktop: an http, https or mailto
// address (scheme in any case) that names a host or mailbox, without
// control characters.
bool uxIsOpenableLink(const AnsiString& Link);

void uxInitHyperLinkEditUnit();
void uxDoneHyperLinkEditUnit();
