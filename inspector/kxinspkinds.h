// Row kinds: each pairs a row with one in-place editor kind, keeps that
// editor's settings as published properties, copies them into the live editor,
// moves the value between row and editor and fills the view data that paints
// the kind's cells. Each kind comes as a kind row (value operations left to
// the forms), a text form holding the value in Text, and a data-aware form
// (kxdbinspkinds.h).
#pragma once

#include "inplace/kxblob.h"
#include "inplace/kxbuttonedit.h"
#include "inplace/kxcalcedit.h"
#include "inplace/kxcheck.h"
#include "inplace/kxcurrency.h"
#include "inplace/kxhyperlink.h"
#include "inplace/kxmru.h"
#include "inplace/kxtime.h"
#include "inplace/kxdate.h"
#include "inplace/kxdropdown.h"
#include "inplace/kxgraphic.h"
#include "inplace/kximage.h"
#include "inplace/kxmask.h"
#include "inplace/kxmemo.h"
#include "inplace/kxpick.h"
#include "inplace/kxpopupedit.h"
#include "inplace/kxspin.h"
#include "inspector/kxinspector.h"

// The inspector's editor of a kind: the in-place editor kind itself, under a
// class of the inspector's own so that its editors are cached apart.
#define KX_INSPECTOR_EDIT(Name, Base)                                                   \
  class Name : public Base {                                                            \
    PV_CLASS(Name, Base)                                                                \
    KX_EDIT_CLASS(Name)                                                                 \
   public:                                                                              \
    explicit Name(TComponent* AOwner) : Base(AOwner) {}                                 \
  };                                                                                    \
  class Name::TClassRef : public Base::TClassRef {                                      \
   public:                                                                              \
    TClass EditClass() const override { return Name::StaticClass(); }                   \
  };

// Each use makes two classes: the editor, and a class reference whose EditClass names that editor.
// The inline GetEditClass bodies of the rows below call ClassRef() on these editors, so each
// editor has to be declared ahead of the row that uses it.
KX_INSPECTOR_EDIT(TkxInspectorMaskEdit, TkxInplaceMaskEdit)
KX_INSPECTOR_EDIT(TkxInspectorDropDownEdit, TkxInplaceDropDownEdit)
KX_INSPECTOR_EDIT(TkxInspectorDateEdit, TkxInplaceDateEdit)
KX_INSPECTOR_EDIT(TkxInspectorCheckEdit, TkxInplaceCheckEdit)
KX_INSPECTOR_EDIT(TkxInspectorCalcEdit, TkxInplaceCalcEdit)
KX_INSPECTOR_EDIT(TkxInspectorSpinEdit, TkxInplaceSpinEdit)
KX_INSPECTOR_EDIT(TkxInspectorPickEdit, TkxInplacePickEdit)
KX_INSPECTOR_EDIT(TkxInspectorImageEdit, TkxInplaceImageEdit)
// The pop-up row's editor. While its pop-up control is a colour box it takes
// no typed text and shows its value as that box draws a colour: a swatch and
// the colour's name, beside its drop-down button.
class TkxInspectorPopupEdit : public TkxInplacePopupEdit {
  // The class and its class reference are spelled out here because KX_INSPECTOR_EDIT leaves no
  // room for a further member, and this editor needs its own PaintWindow.
  PV_CLASS(TkxInspectorPopupEdit, TkxInplacePopupEdit)
  KX_EDIT_CLASS(TkxInspectorPopupEdit)
 public:
  explicit TkxInspectorPopupEdit(TComponent* AOwner) : TkxInplacePopupEdit(AOwner) {}

 protected:
  // The override receives the paints for each sort of pop-up control, so the colour box and the
  // ordinary case both pass through it.
  void PaintWindow(HDC DC) override;
};
class TkxInspectorPopupEdit::TClassRef : public TkxInplacePopupEdit::TClassRef {
 public:
  // Has to name this class itself. Without the override the inherited answer would stand, and the
  // editor would be taken for the plain pop-up editor.
  TClass EditClass() const override { return TkxInspectorPopupEdit::StaticClass(); }
};
KX_INSPECTOR_EDIT(TkxInspectorMemoEdit, TkxInplaceMemoEdit)
KX_INSPECTOR_EDIT(TkxInspectorTimeEdit, TkxInplaceTimeEdit)
KX_INSPECTOR_EDIT(TkxInspectorButtonEdit, TkxInplaceButtonEdit)
KX_INSPECTOR_EDIT(TkxInspectorBlobEdit, TkxInplaceBlobEdit)
KX_INSPECTOR_EDIT(TkxInspectorGraphicEdit, TkxInplaceGraphicEdit)
KX_INSPECTOR_EDIT(TkxInspectorCurrencyEdit, TkxInplaceCurrencyEdit)
KX_INSPECTOR_EDIT(TkxInspectorHyperLinkEdit, TkxInplaceHyperLinkEdit)
KX_INSPECTOR_EDIT(TkxInspectorMRUEdit, TkxInplaceMRUEdit)

using TkxToggleEvent = TEvent<void(TObject* Sender, const AnsiString& Text, TkxCheckBoxState State)>;
using TkxInspectorPickColumnCloseUp = TEvent<void(TObject* Sender, Variant& Value, bool& Accept)>;
using TkxInspectorImageColumnCloseUp = TEvent<void(TObject* Sender, AnsiString& Value, bool& Accept)>;

// Declares the value operations of a text form (the value is its Text).
#define KX_TEXT_FORM(Name, Base)                                                      \
  class Name : public Base {                                                          \
    PV_CLASS(Name, Base)                                                              \
   public:                                                                            \
    explicit Name(TComponent* AOwner) : Base(AOwner) {}                               \
    AnsiString Text() const { return FText; }                                         \
    void SetText(const AnsiString& Value) {                                           \
      FText = Value;                                                                  \
      Changed();                                                                      \
    }                                                                                 \
    void GetDisplayText(AnsiString& T) override { T = FText; }                        \
    void GetEditText(AnsiString& T) override { T = FText; }                           \
    void SetEditText(const AnsiString& T) override {                                  \
      if (T == FText) return;                                                         \
      FText = T;                                                                      \
      Changed();                                                                      \
    }                                                                                 \
                                                                                      \
   private:                                                                           \
    AnsiString FText;                                                                 \
  };

// A bound of a value range that follows a default until it is assigned.
struct TkxRowBound {
  // Means something only while Assigned is true. Read the bound through Get, since the 0 here is
  // also what an untouched bound holds.
  double Value = 0;
  bool Assigned = false;
  // The default is passed in on each call and not kept, so an unassigned bound follows a default
  // that changes later, while an assigned one stays put.
  double Get(double Default) const { return Assigned ? Value : Default; }
  // Assigned is tested before the values are compared, so a first assignment counts even when it
  // equals the 0 already held. On a fresh bound with default 100, Get gives 100; after Set(0) it
  // gives 0. Comparing the values alone would lose that assignment.
  void Set(double V) {
    if (Assigned && V == Value) return;
    Value = V;
    Assigned = true;
  }
  // A bound assigned the same number as its default need not be written out. With default 0,
  // Set(0) gives false and Set(5) gives true. With default 10, Set(0) gives true, as 0 then
  // differs from the default.
  bool Stored(double Default) const { return Assigned && Value != Default; }
  // Resets both fields together, so the bound follows its default again. Setting Value to 0 would
  // not do this, because Assigned would still hold the bound at 0.
  void Clear() { *this = TkxRowBound(); }
};

// ---- mask ----
class TkxInspectorMaskRow : public TkxInspectorRow {
  PV_CLASS(TkxInspectorMaskRow, TkxInspectorRow)
 public:
  explicit TkxInspectorMaskRow(TComponent* AOwner) : TkxInspectorRow(AOwner) {}
  AnsiString EditMask();
  void SetEditMask(const AnsiString& Value);
  bool IsEditMaskStored();
  bool IsEditMaskAssigned() const { return FEditMaskAssigned; }
  // Writing a public field such as this one runs no code, so no Changed() call follows from it.
  // Properties with a setter function are the ones that can react to a new value. The same split
  // runs through the other kinds.
  bool IgnoreMaskBlank = false;
  // Clears the argument instead of leaving it alone, so that whatever the caller's string held
  // before is not taken for a default mask. A derived form overrides this to offer a mask of its
  // own.
  virtual void GetDefaultEditMask(AnsiString& Mask) { Mask.clear(); }
  // A setting added to a kind has to be taken into Assign and RestoreDefaults as well as given its
  // initial value, and into InitEditProperties if the live editor uses it. If one of them is left
  // out, the setting is lost on copying, survives a reset or never reaches the editor.
  void Assign(TPersistent* Source) override;
  void SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) override;
  // Gives the class reference, not an editor. A kind derived from another kind has to override
  // this again: without its own version the date row, for example, would get the plain drop-down
  // editor of its base.
  const TkxInplaceEditClass* GetEditClass() const override { return TkxInspectorMaskEdit::ClassRef(); }
  // Edit comes in as the common editor base, so reaching the settings of this kind takes a cast.
  // That cast holds only while the editor is of the class GetEditClass names, so the two methods
  // must be changed together.
  void InitEditProperties(TkxInplaceEdit* Edit) override;
  void LoadEditValue(TkxInplaceEdit* Edit, Variant& Value) override;
  void RestoreDefaults() override;

 private:
  AnsiString FEditMask;
  // An empty mask can be a deliberate choice, which the string alone cannot show. This flag keeps
  // a mask that was set, empty or not, apart from one that was never set and leaves the matter to
  // GetDefaultEditMask.
  bool FEditMaskAssigned = false;
};

// ---- drop-down base ----
class TkxInspectorDropDownRow : public TkxInspectorRow {
  PV_CLASS(TkxInspectorDropDownRow, TkxInspectorRow)
 public:
  explicit TkxInspectorDropDownRow(TComponent* AOwner) : TkxInspectorRow(AOwner) {}
  ~TkxInspectorDropDownRow() override;
  TBitmap* ButtonGlyph();
  void SetButtonGlyph(TBitmap* Value);
  // Tests the pointer first, since the field starts out null and Empty() cannot be asked of a null
  // bitmap. It reads the field and not ButtonGlyph(), so the question stays const and has no
  // effect on the row.
  bool IsButtonGlyphStored() const { return FButtonGlyph && !FButtonGlyph->Empty(); }
  int DropDownRows = 7;
  int DropDownWidth = 0;
  bool ImmediateDropDown = false;
  bool ImmediatePopup = false;
  TAlignment PopupAlignment = taLeftJustify;
  TkxPopupBorder PopupBorder = pbDefault;
  TNotifyEvent OnEditButtonClick;
  // Does nothing here, so Text and Accept go back to the caller as they came. The pick and image
  // rows override it, each next to an OnCloseUp event of its own type.
  virtual void DoCloseUp(TObject* Sender, AnsiString& Text, bool& Accept) {}
  virtual void DoEditButtonClick(TObject* Sender);
  void Assign(TPersistent* Source) override;
  const TkxInplaceEditClass* GetEditClass() const override { return TkxInspectorDropDownEdit::ClassRef(); }
  void InitEditProperties(TkxInplaceEdit* Edit) override;
  // InitEditProperties serves the live editor and this serves the painted cell. A setting that
  // affects the look has to be passed on in both, or the cell changes its appearance when editing
  // starts.
  void PrepareViewData(TkxEditViewData* ViewData, TkxInspectorCellViewData* Cell) override;
  void RestoreDefaults() override;

 protected:
  // Null until a glyph is set up, so derived rows that read the field directly have to test it
  // first. The destructor is declared for this class because the bitmap is held by a plain
  // pointer.
  TBitmap* FButtonGlyph = nullptr;
};

// ---- date ----
class TkxInspectorDateRow : public TkxInspectorDropDownRow {
  PV_CLASS(TkxInspectorDateRow, TkxInspectorDropDownRow)
 public:
  explicit TkxInspectorDateRow(TComponent* AOwner) : TkxInspectorDropDownRow(AOwner) {}
  TDateButtons DateButtons = TDateButtons{btnToday, btnClear};
  TDateOnError DateOnError = deToday;
  bool DateValidation = false;
  bool SaveTime = true;
  bool UseEditMask = false;
  TkxDateValidateInput OnDateValidateInput;
  // Answers no for the kind itself. It is virtual so that a derived form which knows more about
  // its value can answer otherwise.
  virtual bool IsValueRequired() { return false; }
  void Assign(TPersistent* Source) override;
  const TkxInplaceEditClass* GetEditClass() const override { return TkxInspectorDateEdit::ClassRef(); }
  void InitEditProperties(TkxInplaceEdit* Edit) override;
  void RestoreDefaults() override;

 private:
  // The text is read-only here, while the date, the message and the error flag are references, so
  // what is written to them reaches the caller of the validation.
  void RouteDateValidateInput(TObject* Sender, const AnsiString& AText, TDateTime& ADate, AnsiString& AMessage,
                              bool& AError);
};

// ---- check ----
class TkxInspectorCheckRow : public TkxInspectorRow {
  PV_CLASS(TkxInspectorCheckRow, TkxInspectorRow)
 public:
  explicit TkxInspectorCheckRow(TComponent* AOwner);
  ~TkxInspectorCheckRow() override;
  bool AllowGrayed = false;
  bool Border3D() const { return FBorder3D; }
  void SetBorder3D(bool Value);
  TBitmap* Glyph();
  void SetGlyph(TBitmap* Value);
  // As with the button glyph, the null test comes first and the field is read directly, so a row
  // without a glyph answers false.
  bool IsGlyphStored() const { return FGlyph && !FGlyph->Empty(); }
  int GlyphCount() const { return FGlyphCount; }
  void SetGlyphCount(int Value);
  TkxShowNullFieldStyle ShowNullFieldStyle() const { return FShowNullFieldStyle; }
  void SetShowNullFieldStyle(TkxShowNullFieldStyle Value);
  AnsiString ValueChecked() const { return FValueChecked; }
  void SetValueChecked(const AnsiString& Value);
  AnsiString ValueGrayed() const { return FValueGrayed; }
  void SetValueGrayed(const AnsiString& Value);
  AnsiString ValueUnchecked() const { return FValueUnchecked; }
  void SetValueUnchecked(const AnsiString& Value);
  // The handler gets the text as a const reference and the state by value, so it can respond to a
  // toggle but cannot change or refuse it through these arguments.
  TkxToggleEvent OnToggleClick;
  // This and TextOfState translate in opposite directions between the row's text and the three
  // states. Both depend on the row's value strings, so a change to one direction has to be matched
  // in the other, or a value would not survive the trip through the editor.
  TkxCheckBoxState StateOfText(const AnsiString& Text) const;
  AnsiString TextOfState(TkxCheckBoxState State) const;
  void Assign(TPersistent* Source) override;
  void DoChange(TObject* Sender) override;
  int GetMinRowHeight(TCanvas* Canvas) override;
  void SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) override;
  const TkxInplaceEditClass* GetEditClass() const override { return TkxInspectorCheckEdit::ClassRef(); }
  void InitEditProperties(TkxInplaceEdit* Edit) override;
  void LoadEditValue(TkxInplaceEdit* Edit, Variant& Value) override;
  bool IsTextClipped(bool IsValue, const TRect& CellRect, AnsiString& Text) override;
  void PrepareViewData(TkxEditViewData* ViewData, TkxInspectorCellViewData* Cell) override;
  void RestoreDefaults() override;

 private:
  bool FBorder3D = false;
  TBitmap* FGlyph = nullptr;
  int FGlyphCount = 6;
  TkxShowNullFieldStyle FShowNullFieldStyle = nsUnchecked;
  // The three strings should differ from one another: two states sharing one text cannot be told
  // apart once only the text is left.
  AnsiString FValueChecked, FValueGrayed, FValueUnchecked;
};

// ---- calculator ----
class TkxInspectorCalcRow : public TkxInspectorDropDownRow {
  PV_CLASS(TkxInspectorCalcRow, TkxInspectorDropDownRow)
 public:
  explicit TkxInspectorCalcRow(TComponent* AOwner) : TkxInspectorDropDownRow(AOwner) {}
  bool BeepOnError = true;
  TkxButtonStyle ButtonStyle = bsStandard;
  // A Byte holds 0 to 255, and a larger number wraps round without warning: 256 becomes 0 and 269
  // becomes 13.
  Byte Precision = 13;
  bool QuickClose = false;
  bool ShowButtonFrame = false;
  void Assign(TPersistent* Source) override;
  const TkxInplaceEditClass* GetEditClass() const override { return TkxInspectorCalcEdit::ClassRef(); }
  void InitEditProperties(TkxInplaceEdit* Edit) override;
  void RestoreDefaults() override;
};

// ---- spin ----
class TkxInspectorSpinRow : public TkxInspectorRow {
  PV_CLASS(TkxInspectorSpinRow, TkxInspectorRow)
 public:
  explicit TkxInspectorSpinRow(TComponent* AOwner) : TkxInspectorRow(AOwner) {}
  bool EditorEnabled = true;
  double Increment = 1;
  bool UseCtrlIncrement = true;
  // Not const, because the default behind an unassigned bound comes from GetDefaultMinValue, a
  // virtual method that is not const. The same goes for MaxValue and the two stored tests.
  double MinValue();
  void SetMinValue(double Value);
  double MaxValue();
  void SetMaxValue(double Value);
  bool IsMinValueStored();
  bool IsMaxValueStored();
  // Feeds the lower bound until one is assigned. As both defaults are 0, a fresh row reports 0 for
  // the minimum and the maximum alike, and a derived form can put other limits in their place
  // without assigning either bound.
  virtual double GetDefaultMinValue() { return 0; }
  virtual double GetDefaultMaxValue() { return 0; }
  // The kind itself works with whole numbers. Code that needs the type should call this and not
  // assume vtInt, since the text form below answers from its own ValueType field.
  virtual TkxValueType GetValueType() { return vtInt; }
  void Assign(TPersistent* Source) override;
  void SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) override;
  const TkxInplaceEditClass* GetEditClass() const override { return TkxInspectorSpinEdit::ClassRef(); }
  void InitEditProperties(TkxInplaceEdit* Edit) override;
  void LoadEditValue(TkxInplaceEdit* Edit, Variant& Value) override;
  void PrepareViewData(TkxEditViewData* ViewData, TkxInspectorCellViewData* Cell) override;
  void RestoreDefaults() override;

 private:
  // The two bounds are independent: assigning the maximum leaves the minimum following its
  // default, and the struct itself does not check that the minimum stays below the maximum.
  TkxRowBound FMin, FMax;
};

// ---- pick ----
class TkxInspectorPickRow : public TkxInspectorDropDownRow {
  PV_CLASS(TkxInspectorPickRow, TkxInspectorDropDownRow)
 public:
  explicit TkxInspectorPickRow(TComponent* AOwner);
  ~TkxInspectorPickRow() override;
  bool DropDownListStyle = false;
  // Gives out the row's own list and not a copy, so adding or removing lines through it edits the
  // row directly. The caller must not free it, as the row goes on using it.
  TStrings* Items() const { return FItems; }
  void SetItems(TStrings* Value);
  bool CanDeleteText = false;
  bool Revertable = true;
  bool Sorted = false;
  // Carries the value as a Variant, while DoCloseUp works on an AnsiString, so the value changes
  // type between the two. The image row's event of the same name passes a string and needs no such
  // step.
  TkxInspectorPickColumnCloseUp OnCloseUp;
  void Assign(TPersistent* Source) override;
  void DoCloseUp(TObject* Sender, AnsiString& Text, bool& Accept) override;
  const TkxInplaceEditClass* GetEditClass() const override { return TkxInspectorPickEdit::ClassRef(); }
  void InitEditProperties(TkxInplaceEdit* Edit) override;
  void RestoreDefaults() override;

 private:
  TStringList* FItems = nullptr;
};

// ---- image ----
class TkxInspectorImageRow : public TkxInspectorDropDownRow {
  PV_CLASS(TkxInspectorImageRow, TkxInspectorDropDownRow)
 public:
  explicit TkxInspectorImageRow(TComponent* AOwner);
  ~TkxInspectorImageRow() override;
  bool DefaultImages() const { return FDefaultImages; }
  void SetDefaultImages(bool Value);
  TStrings* Descriptions() const { return FDescriptions; }
  void SetDescriptions(TStrings* Value);
  // The indexes are kept as text, one string to a line, like the other two lists. An entry such as
  // "3" has to be turned into a number before it can pick an image.
  TStrings* ImageIndexes() const { return FImageIndexes; }
  void SetImageIndexes(TStrings* Value);
  TStrings* Values() const { return FValues; }
  void SetValues(TStrings* Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  bool MultiLineText() const { return FMultiLineText; }
  void SetMultiLineText(bool Value);
  bool ShowDescription() const { return FShowDescription; }
  void SetShowDescription(bool Value);
  // Another name for DropDownWidth, with no storage of its own. After SetListWidth(120) both read
  // 120, and a later write to DropDownWidth shows up here too, so the two must not be treated as
  // separate settings.
  int ListWidth() const { return DropDownWidth; }
  void SetListWidth(int Value) { DropDownWidth = Value; }
  TkxInspectorImageColumnCloseUp OnCloseUp;
  void Assign(TPersistent* Source) override;
  void DoCloseUp(TObject* Sender, AnsiString& Text, bool& Accept) override;
  int GetMinRowHeight(TCanvas* Canvas) override;
  const TkxInplaceEditClass* GetEditClass() const override { return TkxInspectorImageEdit::ClassRef(); }
  void InitEditProperties(TkxInplaceEdit* Edit) override;
  bool IsTextClipped(bool IsValue, const TRect& CellRect, AnsiString& Text) override;
  void PrepareViewData(TkxEditViewData* ViewData, TkxInspectorCellViewData* Cell) override;
  void RestoreDefaults() override;

 protected:
  // The image lists are components that can be freed while the row lives on. This is the VCL's way
  // of telling the row that a component is going, and FImages and FLargeImages must not keep
  // pointing at one that has gone.
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Has the shape of a notification handler. The sender is ignored because a change in one list
  // counts as a change of the row as a whole.
  void ListsChanged(TObject* Sender) { Changed(); }
  void ImagesChanged(TObject* Sender) { Changed(); }
  bool FDefaultImages = true;
  TStringList* FDescriptions = nullptr;
  TStringList* FImageIndexes = nullptr;
  TStringList* FValues = nullptr;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FLargeImages = nullptr;
  // An image list notifies the change links registered with it when its pictures change. There is
  // one link for each image list, so that replacing the small images leaves the connection to the
  // large ones alone.
  TChangeLink* FImagesLink = nullptr;
  TChangeLink* FLargeImagesLink = nullptr;
  bool FMultiLineText = false;
  bool FShowDescription = false;
};

// ---- pop-up ----
class TkxInspectorPopupRow : public TkxInspectorDropDownRow {
  PV_CLASS(TkxInspectorPopupRow, TkxInspectorDropDownRow)
 public:
  explicit TkxInspectorPopupRow(TComponent* AOwner) : TkxInspectorDropDownRow(AOwner) {}
  bool HideEditCursor = false;
  bool PopupAutoSize = true;
  TControl* PopupControl() const { return FPopupControl; }
  // The control comes from outside and may be null, which is how the row starts out. Like the
  // image lists it can be freed before the row, which is why this class overrides Notification
  // too.
  void SetPopupControl(TControl* Value);
  TkxPopupEditFormBorderStyle PopupFormBorderStyle = pbsDialog;
  AnsiString PopupFormCaption;
  bool PopupFormClientEdge = false;
  bool PopupFormFlatBorder = true;
  bool PopupFormSizeable = true;
  int PopupHeight() const { return FPopupHeight; }
  // Raises a value that is too small to the minimum instead of rejecting it: with the minimum at
  // 100, a height of 60 becomes 100. There is no upper limit.
  void SetPopupHeight(int Value) { FPopupHeight = std::max(Value, FPopupMinHeight); }
  int PopupMinHeight() const { return FPopupMinHeight; }
  // Stores the new minimum first and then passes the current height through SetPopupHeight, so the
  // height is never left below it. A minimum of 300 lifts a height of 200 to 300. Lowering the
  // minimum to 100 afterwards leaves 300, because the earlier height is not remembered. A negative
  // minimum becomes 0.
  void SetPopupMinHeight(int Value) {
    FPopupMinHeight = std::max(Value, 0);
    SetPopupHeight(FPopupHeight);
  }
  int PopupMinWidth() const { return FPopupMinWidth; }
  // Works on the width as SetPopupMinHeight does on the height, and the order matters in the same
  // way: clamping before the store would use the old minimum. A minimum of 400 lifts the initial
  // width of 250 to 400.
  void SetPopupMinWidth(int Value) {
    FPopupMinWidth = std::max(Value, 0);
    SetPopupWidth(FPopupWidth);
  }
  int PopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(int Value) { FPopupWidth = std::max(Value, FPopupMinWidth); }
  TkxPopupEditCloseQueryEvent OnCloseQuery;
  TkxPopupEditCloseUpEvent OnCloseUp;
  TNotifyEvent OnInitPopup;
  TkxPopupEditPopupEvent OnPopup;
  virtual void DoPopupCloseQuery(TObject* Sender, bool& CanClose);
  // Separate from the inherited DoCloseUp, which this row does not override. Code meant to run
  // when the pop-up form closes belongs here, since the drop-down hook of that name stays empty
  // for this kind.
  virtual void DoPopupCloseUp(TObject* Sender, AnsiString& Text, bool& Accept);
  virtual void DoInitPopup(TObject* Sender);
  virtual void DoPopup(TObject* Sender, const AnsiString& EditText);
  void DoDrawValue(TCanvas* Canvas, const TRect& R, AnsiString& Text, bool& Done) override;
  void Assign(TPersistent* Source) override;
  const TkxInplaceEditClass* GetEditClass() const override { return TkxInspectorPopupEdit::ClassRef(); }
  void InitEditProperties(TkxInplaceEdit* Edit) override;
  void RestoreDefaults() override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TControl* FPopupControl = nullptr;
  // The initial sizes already respect their minimums. When copying or loading sizes, set the
  // minimum before the size. Starting from these values, minimum height 50 and then height 60
  // gives 60, but height 60 first is raised to 100 and stays there when the minimum drops to 50.
  int FPopupHeight = 200, FPopupMinHeight = 100, FPopupMinWidth = 100, FPopupWidth = 250;
};

// ---- memo ----
class TkxInspectorMemoRow : public TkxInspectorRow {
  PV_CLASS(TkxInspectorMemoRow, TkxInspectorRow)
 public:
  explicit TkxInspectorMemoRow(TComponent* AOwner) : TkxInspectorRow(AOwner) {}
  bool HideScrollBars = true;
  TScrollStyle ScrollBars = ssNone;
  bool SelectionBar() const { return FSelectionBar; }
  void SetSelectionBar(bool Value);
  bool WantReturns = true;
  bool WantTabs = false;
  bool WordWrap = true;
  // Uses the edit text unless a form overrides it, so for the text form the memo text is simply
  // its Text. The override point lets a form fetch long text another way without altering what
  // GetEditText gives.
  virtual void GetMemoText(AnsiString& Text) { GetEditText(Text); }
  void Assign(TPersistent* Source) override;
  const TkxInplaceEditClass* GetEditClass() const override { return TkxInspectorMemoEdit::ClassRef(); }
  void InitEditProperties(TkxInplaceEdit* Edit) override;
  void PrepareViewData(TkxEditViewData* ViewData, TkxInspectorCellViewData* Cell) override;
  void RestoreDefaults() override;

 private:
  bool FSelectionBar = false;
};

// ---- button ----
enum TkxEditButtonStyle { ebsSimple, ebsEllipsis, ebsDown, ebsGlyph };

class TkxInspectorButtonRow;

// The button collection of a button row: a change of its buttons changes the row.
class TkxRowEditButtons : public TkxEditButtons {
  PV_CLASS(TkxRowEditButtons, TkxEditButtons)
 public:
  TkxRowEditButtons() = default;
  // Fixes TkxEditButton as the class of the items. This class adds no field for its row, so the
  // owner passed here is what can lead from the collection back to a row.
  explicit TkxRowEditButtons(TComponent* AOwner) : TkxEditButtons(AOwner, TkxEditButton::StaticClass()) {}
  // By VCL convention Item is the button that changed, or null when the change concerns the
  // collection as a whole, as after adding or deleting. Item therefore must not be used without a
  // null test.
  void Update(TCollectionItem* Item) override;
};

class TkxInspectorButtonRow : public TkxInspectorDropDownRow {
  PV_CLASS(TkxInspectorButtonRow, TkxInspectorDropDownRow)
 public:
  explicit TkxInspectorButtonRow(TComponent* AOwner);
  ~TkxInspectorButtonRow() override;
  bool ButtonOnly() const { return FButtonOnly; }
  void SetButtonOnly(bool Value);
  TkxRowEditButtons* Buttons() const { return FButtons; }
  // Copies the buttons into the row's own collection, so the caller keeps its object and the
  // pointer given out by Buttons() stays valid. FButtons has to exist by then, which makes
  // creating it a task for the constructor.
  void SetButtons(TkxEditButtons* Value) { FButtons->Assign(Value); }
  TkxEditButtonStyle EditButtonStyle() const { return FEditButtonStyle; }
  void SetEditButtonStyle(TkxEditButtonStyle Value);
  TShortCut ClickKey = 16397;
  TBitmap* Glyph() const { return FGlyph; }
  void SetGlyph(TBitmap* Value);
  bool HideEditCursor() const { return FHideEditCursor; }
  void SetHideEditCursor(bool Value);
  TkxEditButtonClickEvent OnButtonClick;
  virtual void DoButtonClick(TObject* Sender, int AbsoluteIndex);
  void Assign(TPersistent* Source) override;
  const TkxInplaceEditClass* GetEditClass() const override { return TkxInspectorButtonEdit::ClassRef(); }
  void InitEditProperties(TkxInplaceEdit* Edit) override;
  void PrepareViewData(TkxEditViewData* ViewData, TkxInspectorCellViewData* Cell) override;
  void RestoreDefaults() override;

 private:
  bool FButtonOnly = false;
  // Starts null, yet SetButtons uses it without a test, so it must be set during construction and
  // stay set until the destructor runs.
  TkxRowEditButtons* FButtons = nullptr;
  TkxEditButtonStyle FEditButtonStyle = ebsEllipsis;
  TBitmap* FGlyph = nullptr;
  bool FHideEditCursor = false;
};

// ---- blob ----
using TkxInspectorBlobRowAssignPictureEvent = TEvent<void(TObject* Sender, TPicture*& Picture)>;
using TkxInspectorBlobRowGetGraphicClassEvent = TEvent<void(TObject* Sender, TClass& GraphicClass)>;

class TkxInspectorCustomBlobRow : public TkxInspectorDropDownRow {
  PV_CLASS(TkxInspectorCustomBlobRow, TkxInspectorDropDownRow)
 public:
  explicit TkxInspectorCustomBlobRow(TComponent* AOwner) : TkxInspectorDropDownRow(AOwner) {}
  bool AlwaysSaveText = false;
  TkxBlobPaintStyle BlobPaintStyle() const { return FBlobPaintStyle; }
  void SetBlobPaintStyle(TkxBlobPaintStyle Value);
  TkxBlobEditKind BlobEditKind() const { return FBlobEditKind; }
  void SetBlobEditKind(TkxBlobEditKind Value);
  // A limit for the painted text, separate from MemoMaxLength, which belongs to the memo settings:
  // changing one does not affect the other.
  int MaxDisplayLength = 255;
  TEditCharCase MemoCharCase = TEditCharCase::ecNormal;
  bool MemoHideScrollBars = true;
  int MemoMaxLength = 0;
  bool MemoOEMConvert = false;
  TScrollStyle MemoScrollBars = ssBoth;
  bool MemoSelectionBar = false;
  bool MemoWantReturns = true;
  bool MemoWantTabs = true;
  bool MemoWordWrap = true;
  bool PictureAutoSize = true;
  AnsiString PictureFilter;
  TkxGraphicEditTransparency PictureTransparency = gtDefault;
  // Unlike the sizes of the pop-up row, these two are plain fields with no minimum behind them, so
  // whatever is written is kept as it is.
  int PopupHeight = 140;
  int PopupWidth = 200;
  bool ShowExPopupItems = false;
  bool ShowPicturePopup = false;
  bool SizeablePopup = true;
  UINT PictureClipFormat = 0;
  TClass PictureGraphicClass = nullptr;
  TkxInspectorBlobRowAssignPictureEvent OnAssignPicture;
  TkxInspectorBlobRowGetGraphicClassEvent OnGetGraphicClass;
  // Picture is a reference to a pointer, so an override or handler can put another picture object
  // in place of the one offered, besides changing its contents. The caller has to go on with the
  // pointer as it stands after the call.
  virtual void DoAssignPicture(TObject* Sender, TPicture*& Picture);
  // The class comes back through the reference. PictureGraphicClass starts as null, so code that
  // creates a graphic has to be ready for there being no class.
  virtual void DoGetGraphicClass(TObject* Sender, TClass& GraphicClass);
  virtual void SavePopupSize(TObject* Edit);
  // Wraps the edit text in a Variant, which suits a form whose value is text. A form holding
  // binary data has to override this, or its contents would go through a string conversion.
  virtual void GetBlobValue(Variant& Value) { Value = Variant(EditText()); }
  // Ask this, not BlobEditKind(), for the kind to work with. The property returns just the stored
  // setting, while a derived form can override this one to settle the kind by other means.
  virtual TkxBlobEditKind GetBlobEditKind() { return FBlobEditKind; }
  virtual void GetBlobDisplayText(AnsiString& Text) { GetDisplayText(Text); }
  virtual TClass GetGraphicClass();
  void Assign(TPersistent* Source) override;
  void SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) override;
  const TkxInplaceEditClass* GetEditClass() const override { return TkxInspectorBlobEdit::ClassRef(); }
  void InitEditProperties(TkxInplaceEdit* Edit) override;
  void LoadEditValue(TkxInplaceEdit* Edit, Variant& Value) override;
  void PrepareViewData(TkxEditViewData* ViewData, TkxInspectorCellViewData* Cell) override;
  void RestoreDefaults() override;

 private:
  TkxBlobPaintStyle FBlobPaintStyle = bpsIcon;
  TkxBlobEditKind FBlobEditKind = bekMemo;
};

// ---- graphic ----
class TkxInspectorGraphicRow : public TkxInspectorRow {
  PV_CLASS(TkxInspectorGraphicRow, TkxInspectorRow)
 public:
  explicit TkxInspectorGraphicRow(TComponent* AOwner);
  ~TkxInspectorGraphicRow() override;
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  AnsiString CustomFilter;
  bool CustomGraphic() const { return FCustomGraphic; }
  void SetCustomGraphic(bool Value);
  bool DblClickActivate = true;
  TkxGraphicEditTransparency GraphicTransparency() const { return FGraphicTransparency; }
  void SetGraphicTransparency(TkxGraphicEditTransparency Value);
  TkxPopupToolBarWindow* PopupToolBar() const { return FPopupToolBar; }
  // Copies the settings of the given tool bar into the row's own object and does not adopt Value.
  // FPopupToolBar must already exist, since it is used without a null test.
  void SetPopupToolBar(TkxPopupToolBarWindow* Value) { FPopupToolBar->Assign(Value); }
  bool PopupToolbarPosStored() const { return FPopupToolbarPosStored; }
  void SetPopupToolbarPosStored(bool Value);
  bool QuickDraw() const { return FQuickDraw; }
  void SetQuickDraw(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  TPoint ToolbarPos = kxPoint(-10000, -10000);
  UINT PictureClipFormat = 0;
  // There is no setter to match, so the picture object stays the same and its contents are changed
  // through this pointer. The row goes on using it, so the caller must not free it.
  TPicture* Picture() const { return FPicture; }
  TkxGraphicEditAssignPictureEvent OnAssignPicture;
  TNotifyEvent OnCustomClick;
  TkxGraphicEditGetGraphicClassEvent OnGetGraphicClass;
  virtual void DoAssignPicture(TObject* Sender, TPicture*& Picture);
  virtual void DoCustomClick(TObject* Sender);
  virtual void DoGetGraphicClass(TObject* Sender, TClass& GraphicClass);
  virtual TClass GetGraphicClass();
  // Gives the edit text as the value, just as the blob row does, and a form that holds real
  // picture data overrides it.
  virtual void GetGraphicValue(Variant& Value) { Value = Variant(EditText()); }
  void Assign(TPersistent* Source) override;
  void SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) override;
  const TkxInplaceEditClass* GetEditClass() const override { return TkxInspectorGraphicEdit::ClassRef(); }
  void InitEditProperties(TkxInplaceEdit* Edit) override;
  void LoadEditValue(TkxInplaceEdit* Edit, Variant& Value) override;
  void PrepareViewData(TkxEditViewData* ViewData, TkxInspectorCellViewData* Cell) override;
  void RestoreDefaults() override;

 private:
  bool FCenter = true;
  bool FCustomGraphic = false;
  TkxGraphicEditTransparency FGraphicTransparency = gtDefault;
  TkxPopupToolBarWindow* FPopupToolBar = nullptr;
  bool FPopupToolbarPosStored = true;
  bool FQuickDraw = false;
  bool FStretch = true;
  TPicture* FPicture = nullptr;
};

// ---- time ----
class TkxInspectorTimeRow : public TkxInspectorRow {
  PV_CLASS(TkxInspectorTimeRow, TkxInspectorRow)
 public:
  explicit TkxInspectorTimeRow(TComponent* AOwner) : TkxInspectorRow(AOwner) {}
  TkxTimeEditFormat TimeEditFormat = tfHourMinSec;
  bool UseCtrlIncrement = true;
  void Assign(TPersistent* Source) override;
  // Only saving is particular to this kind. There is no LoadEditValue here, so the value enters
  // the editor the inherited way, and the text saved must be in a form that this route can read
  // back.
  void SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) override;
  const TkxInplaceEditClass* GetEditClass() const override { return TkxInspectorTimeEdit::ClassRef(); }
  void InitEditProperties(TkxInplaceEdit* Edit) override;
  void RestoreDefaults() override;
};

// ---- currency ----
class TkxInspectorCurrencyRow : public TkxInspectorRow {
  PV_CLASS(TkxInspectorCurrencyRow, TkxInspectorRow)
 public:
  explicit TkxInspectorCurrencyRow(TComponent* AOwner);
  // Unsigned, so a negative number does not stay negative: with a 32-bit unsigned, -1 turns into
  // 4294967295. Check the sign before assigning a computed value.
  unsigned DecimalPlaces = 2;
  AnsiString DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const AnsiString& Value);
  // Goes by the flag alone, so a format that was assigned counts as stored even if it equals the
  // default. The bounds of this row differ: TkxRowBound::Stored also compares the value.
  bool IsDisplayFormatStored() const { return FDisplayFormatAssigned; }
  double MinValue();
  void SetMinValue(double Value);
  double MaxValue();
  void SetMaxValue(double Value);
  bool IsMinValueStored();
  bool IsMaxValueStored();
  bool UseThousandSeparator = false;
  bool Nullable() const { return FNullable; }
  void SetNullable(bool Value);
  AnsiString NullString() const { return FNullString; }
  void SetNullString(const AnsiString& Value);
  virtual void GetValue(Variant& Value);
  // Windows settings can change while the program runs, and formats taken from them are then out
  // of date. An assigned display format is the user's own choice, and FDisplayFormatAssigned is
  // what marks it as such.
  void WinIniChanged() override;
  // Used for the lower bound while none is assigned, as in the spin row. Once SetMinValue has been
  // called, an override of this no longer affects the minimum, though it still counts in the
  // stored test.
  virtual double GetDefaultMinValue() { return 0; }
  virtual double GetDefaultMaxValue() { return 0; }
  void Assign(TPersistent* Source) override;
  void SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) override;
  const TkxInplaceEditClass* GetEditClass() const override { return TkxInspectorCurrencyEdit::ClassRef(); }
  void InitEditProperties(TkxInplaceEdit* Edit) override;
  void LoadEditValue(TkxInplaceEdit* Edit, Variant& Value) override;
  void PrepareViewData(TkxEditViewData* ViewData, TkxInspectorCellViewData* Cell) override;
  void RestoreDefaults() override;

 private:
  AnsiString FDisplayFormat;
  bool FDisplayFormatAssigned = false;
  TkxRowBound FMin, FMax;
  bool FNullable = false;
  AnsiString FNullString;
};

// ---- hyperlink ----
class TkxInspectorHyperLinkRow : public TkxInspectorRow {
  PV_CLASS(TkxInspectorHyperLinkRow, TkxInspectorRow)
 public:
  explicit TkxInspectorHyperLinkRow(TComponent* AOwner);
  ~TkxInspectorHyperLinkRow() override;
  TColor EditBackgroundColor() const { return FEditBackgroundColor; }
  void SetEditBackgroundColor(TColor Value);
  TColor EditFontColor() const { return FEditFontColor; }
  void SetEditFontColor(TColor Value);
  bool SingleClick() const { return FSingleClick; }
  void SetSingleClick(bool Value);
  TShortCut StartKey = 16397;
  TNotifyEvent OnStartClick;
  // Has no setter, as the row makes this font itself in RebuildLinkFont. Use it for reading: a
  // change made from outside can be lost at the next rebuild.
  TFont* LinkFont() const { return FLinkFont; }
  virtual void DoStartClick(TObject* Sender);
  void Assign(TPersistent* Source) override;
  const TkxInplaceEditClass* GetEditClass() const override { return TkxInspectorHyperLinkEdit::ClassRef(); }
  void InitEditProperties(TkxInplaceEdit* Edit) override;
  void PrepareViewData(TkxEditViewData* ViewData, TkxInspectorCellViewData* Cell) override;
  void RestoreDefaults() override;

 private:
  // The link font is derived from other state, so whatever it is built from must be followed by a
  // call to this, or cells would go on being drawn with the old font.
  void RebuildLinkFont();
  TColor FEditBackgroundColor = TColor(16777215);
  TColor FEditFontColor = TColor(16711680);
  bool FSingleClick = false;
  TFont* FLinkFont = nullptr;
};

// ---- most recently used ----
class TkxInspectorMRURow : public TkxInspectorPickRow {
  PV_CLASS(TkxInspectorMRURow, TkxInspectorPickRow)
 public:
  // The body runs after the constructors of the pick and drop-down rows, so the setting ends up
  // false here whatever those constructors left in it.
  explicit TkxInspectorMRURow(TComponent* AOwner) : TkxInspectorPickRow(AOwner) { ImmediateDropDown = false; }
  int MaxItemCount = 7;
  bool ShowEllipsis() const { return FShowEllipsis; }
  void SetShowEllipsis(bool Value);
  TNotifyEvent OnButtonClick;
  virtual void DoButtonClick(TObject* Sender);
  void Assign(TPersistent* Source) override;
  // The pick row it derives from has no SaveEditValue, so this is the first kind in its line to
  // step into saving. Loading is left as inherited.
  void SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) override;
  const TkxInplaceEditClass* GetEditClass() const override { return TkxInspectorMRUEdit::ClassRef(); }
  void InitEditProperties(TkxInplaceEdit* Edit) override;
  void PrepareViewData(TkxEditViewData* ViewData, TkxInspectorCellViewData* Cell) override;
  void RestoreDefaults() override;

 private:
  bool FShowEllipsis = true;
};

// SetText calls Changed() even when the text is the same, while SetEditText returns early if
// nothing differs. An editor closed without an edit therefore does not mark the row as changed.
// The kind rows never see the text field itself and reach the value through the virtual
// GetDisplayText, GetEditText and SetEditText.
KX_TEXT_FORM(TkxInspectorTextButtonRow, TkxInspectorButtonRow)
KX_TEXT_FORM(TkxInspectorTextBlobRow, TkxInspectorCustomBlobRow)
KX_TEXT_FORM(TkxInspectorTextTimeRow, TkxInspectorTimeRow)
KX_TEXT_FORM(TkxInspectorTextGraphicRow, TkxInspectorGraphicRow)
KX_TEXT_FORM(TkxInspectorTextCurrencyRow, TkxInspectorCurrencyRow)
KX_TEXT_FORM(TkxInspectorTextHyperLinkRow, TkxInspectorHyperLinkRow)
KX_TEXT_FORM(TkxInspectorTextMRURow, TkxInspectorMRURow)
KX_TEXT_FORM(TkxInspectorTextMaskRow, TkxInspectorMaskRow)
KX_TEXT_FORM(TkxInspectorTextDateRow, TkxInspectorDateRow)
KX_TEXT_FORM(TkxInspectorTextCheckRow, TkxInspectorCheckRow)
KX_TEXT_FORM(TkxInspectorTextCalcRow, TkxInspectorCalcRow)
KX_TEXT_FORM(TkxInspectorTextPickRow, TkxInspectorPickRow)
KX_TEXT_FORM(TkxInspectorTextImageRow, TkxInspectorImageRow)
KX_TEXT_FORM(TkxInspectorTextPopupRow, TkxInspectorPopupRow)
KX_TEXT_FORM(TkxInspectorTextMemoRow, TkxInspectorMemoRow)

class TkxInspectorTextSpinRow : public TkxInspectorSpinRow {
  PV_CLASS(TkxInspectorTextSpinRow, TkxInspectorSpinRow)
 public:
  explicit TkxInspectorTextSpinRow(TComponent* AOwner) : TkxInspectorSpinRow(AOwner) {}
  AnsiString Text() const { return FText; }
  // Notifies without comparing, unlike SetEditText below, so setting the same text again still
  // counts as a change.
  void SetText(const AnsiString& Value) {
    FText = Value;
    Changed();
  }
  // The reason this form is written out and not made by KX_TEXT_FORM: it has a setting of its own,
  // which Assign and RestoreDefaults then have to cover. It starts as vtInt, the same answer the
  // kind row gives.
  TkxValueType ValueType = vtInt;
  TkxValueType GetValueType() override { return ValueType; }
  void GetDisplayText(AnsiString& T) override { T = FText; }
  void GetEditText(AnsiString& T) override { T = FText; }
  // The value coming back from the editor. Text equal to the current one is dropped before
  // Changed(), so "5" saved over "5" has no effect, while "5.0" over "5" counts as a change
  // because strings are compared, not numbers.
  void SetEditText(const AnsiString& T) override {
    if (T == FText) return;
    FText = T;
    Changed();
  }
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;

 private:
  AnsiString FText;
};

// The default check strings ("True" and "False" from the string table).
AnsiString kxInspectorCheckedText();
AnsiString kxInspectorUncheckedText();
// Sets both texts in one call and takes no row, so the setting is shared by the whole program and
// does not belong to a single check row.
void SetInspectorCheckTexts(const AnsiString& Checked, const AnsiString& Unchecked);

// This and kxDoneInspectorKinds are a pair that takes no arguments, so what they set up and take
// down is shared by all rows. The second belongs after the last use of the kinds.
void kxInitInspectorKinds();
void kxDoneInspectorKinds();
