// The blob editor: a large value (memo text, picture, OLE object or raw
// data) shown in a single-line box as an icon or a short text. Memo texts and
// pictures are edited in a pop-up that hosts a memo or an image editor with
// OK and Cancel buttons; closing it decides whether the edit is kept.
#pragma once

#include "editors/uxbutton.h"
#include "editors/uxmemo.h"
#include "editors/uxpopupedit.h"
#include "editors_more/uximage.h"

// bekAuto is the state a new properties object starts in and does not itself name an editor; the
// other four kinds say what the value holds.
enum TuxBlobEditKind { bekAuto, bekMemo, bekPict, bekOle, bekBlob };
// The string repeats the enumerators in declaration order, so a kind that is added or moved above
// needs the same change here.
PV_ENUM_NAMES(TuxBlobEditKind, "bekAuto bekMemo bekPict bekOle bekBlob")
enum TuxBlobPaintStyle { bpsDefault, bpsIcon, bpsText };
PV_ENUM_NAMES(TuxBlobPaintStyle, "bpsDefault bpsIcon bpsText")

inline constexpr const char* uxSBlobMemoEmpty = "(memo)";
// The memo texts differ only in case, as do the picture texts: lower case stands for an empty
// value, upper case for a filled one. A comparison that ignores case would take the two states for
// the same.
inline constexpr const char* uxSBlobMemo = "(MEMO)";
inline constexpr const char* uxSBlobPictureEmpty = "(picture)";
inline constexpr const char* uxSBlobPicture = "(PICTURE)";
// The ampersand makes the letter after it the access key of the button; it is not shown as a
// character of the caption.
inline constexpr const char* uxSBlobButtonOK = "&OK";
inline constexpr const char* uxSBlobButtonCancel = "&Cancel";
inline constexpr const char* uxSBlobButtonClose = "&Close";
// Shown in the picture pop-up when the stored bytes are not a readable picture.
inline constexpr const char* uxSBlobDamagedPicture = "The stored picture cannot be read";
// The size of a blob icon.
constexpr int uxBlobIconWidth = 18, uxBlobIconHeight = 16;

// One object carries the settings for all kinds of value, so the memo settings and the picture
// settings exist side by side whatever the kind is. Most setters only store the value and notify
// nobody; the paint style and the graphic class go through SetValue instead.
class TuxCustomBlobEditProperties : public TuxCustomPopupEditProperties {
  PV_CLASS(TuxCustomBlobEditProperties, TuxCustomPopupEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxCustomBlobEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;

  // Settles bekAuto from the default-values provider; the kind then stays.
  void ResolveBlobEditKind();
  // The display text of a value (see GetDisplayText) by kind and paint style.
  AnsiString GetBlobDisplayText(const Variant& Value, bool FullText = false);
  TClass GetPictureGraphicClass(TObject* AItem, int ARecordIndex, bool APastingFromClipboard);

  // -- overrides --
  bool CanValidate() override;
  // Zero is an empty option set.
  int GetDisplayFormatOptions() override { return 0; }
  TClass GetPopupWindowClass() override;
  int GetSupportedOperations() override;
  int GetSpecialFeatures() override;
  // Accepts every value and leaves it as it came, although the non-const reference would let an
  // override alter it.
  bool IsEditValueValid(Variant&, bool) override { return true; }
  TuxCustomEditClass GetContainerClass() override;
  TuxViewInfoFactory GetViewInfoClass() override;
  TuxViewDataFactory GetViewDataClass() override;
  int HasTextualValue(bool EditFocused) override;
  bool CompareDisplayValues(const Variant& V1, const Variant& V2) override;
  void GetDisplayText(const Variant& Value, AnsiString& Text, bool FullText = false) override;

  bool AlwaysSaveData() const { return FAlwaysSaveData; }
  void SetAlwaysSaveData(bool Value) { FAlwaysSaveData = Value; }
  TuxBlobEditKind BlobEditKind() const { return FBlobEditKind; }
  void SetBlobEditKind(TuxBlobEditKind Value);
  TuxBlobPaintStyle BlobPaintStyle() const { return FBlobPaintStyle; }
  // SetValue receives the field itself, so both the comparison with the old value and the store
  // are left to it.
  void SetBlobPaintStyle(TuxBlobPaintStyle Value) { SetValue(FBlobPaintStyle, Value); }
  bool MemoAutoReplace() const { return FMemoAutoReplace; }
  void SetMemoAutoReplace(bool Value) { FMemoAutoReplace = Value; }
  bool MemoWantReturns() const { return FMemoWantReturns; }
  void SetMemoWantReturns(bool Value) { FMemoWantReturns = Value; }
  bool MemoWantTabs() const { return FMemoWantTabs; }
  void SetMemoWantTabs(bool Value) { FMemoWantTabs = Value; }
  bool MemoOEMConvert() const { return FMemoOEMConvert; }
  void SetMemoOEMConvert(bool Value) { FMemoOEMConvert = Value; }
  bool MemoWordWrap() const { return FMemoWordWrap; }
  void SetMemoWordWrap(bool Value) { FMemoWordWrap = Value; }
  int MemoMaxLength() const { return FMemoMaxLength; }
  void SetMemoMaxLength(int Value) { FMemoMaxLength = Value; }
  TEditCharCase MemoCharCase() const { return FMemoCharCase; }
  void SetMemoCharCase(TEditCharCase Value) { FMemoCharCase = Value; }
  TScrollStyle MemoScrollBars() const { return FMemoScrollBars; }
  void SetMemoScrollBars(TScrollStyle Value) { FMemoScrollBars = Value; }
  bool PictureAutoSize() const { return FPictureAutoSize; }
  void SetPictureAutoSize(bool Value) { FPictureAutoSize = Value; }
  AnsiString PictureFilter() const { return FPictureFilter; }
  void SetPictureFilter(const AnsiString& Value) { FPictureFilter = Value; }
  TClass PictureGraphicClass() const { return FPictureGraphicClass; }
  void SetPictureGraphicClass(TClass Value) { SetValue(FPictureGraphicClass, Value); }
  // The class has no field for the name. The text has to be derived from FPictureGraphicClass, and
  // setting it has to lead back to a class reference.
  AnsiString PictureGraphicClassName() const;
  void SetPictureGraphicClassName(const AnsiString& Value);
  bool IsPictureGraphicClassNameStored() const;
  TuxImageTransparency PictureTransparency() const { return FPictureTransparency; }
  void SetPictureTransparency(TuxImageTransparency Value) { FPictureTransparency = Value; }
  bool ShowExPopupItems() const { return FShowExPopupItems; }
  void SetShowExPopupItems(bool Value) { FShowExPopupItems = Value; }
  bool ShowPicturePopup() const { return FShowPicturePopup; }
  void SetShowPicturePopup(bool Value) { FShowPicturePopup = Value; }

  // Both events are plain public members that stay empty until somebody assigns them, so they need
  // a test before each call.
  TuxImageAssignPictureEvent OnAssignPicture;
  TuxImageGraphicClassEvent OnGetGraphicClass;

 protected:
  // Streaming hook for data that the ordinary property streaming does not cover.
  void DefineProperties(TFiler* Filer) override;

 private:
  bool FAlwaysSaveData = true;
  TuxBlobEditKind FBlobEditKind = bekAuto;
  TuxBlobPaintStyle FBlobPaintStyle = bpsIcon;
  bool FMemoAutoReplace = false, FMemoWantReturns = true, FMemoWantTabs = true, FMemoOEMConvert = false,
       FMemoWordWrap = true;
  // Zero is the usual edit control value for no length limit.
  int FMemoMaxLength = 0;
  TEditCharCase FMemoCharCase = TEditCharCase::ecNormal;
  TScrollStyle FMemoScrollBars = ssNone;
  bool FPictureAutoSize = true;
  AnsiString FPictureFilter;
  // Null means that no particular graphic class has been set.
  TClass FPictureGraphicClass = nullptr;
  TuxImageTransparency FPictureTransparency = gtDefault;
  bool FShowExPopupItems = true, FShowPicturePopup = true;
};

// Adds no behaviour, only a class of its own; TuxBlobEdit names it in GetPropertiesClass as the
// type to create.
class TuxBlobEditProperties : public TuxCustomBlobEditProperties {
  PV_CLASS(TuxBlobEditProperties, TuxCustomBlobEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxBlobEditProperties(TPersistent* AOwner) : TuxCustomBlobEditProperties(AOwner) {}
};

// ---- view ----

class TuxBlobEditViewInfo : public TuxCustomTextEditViewInfo {
  PV_CLASS(TuxBlobEditViewInfo, TuxCustomTextEditViewInfo)
 public:
  // IconRect is unknown to the base class. A move has to shift it together with the inherited
  // rectangles, or the icon would be painted at its old place.
  void Offset(int DX, int DY) override;
  // A copy has to carry the three fields below as well, since the inherited Assign cannot know
  // them.
  void Assign(TObject* Source) override;
  void Paint(TuxCanvas* Canvas) override;
  TRect IconRect{};
  bool DrawFocus = false;  // a stand-alone focused editor whose pop-up is closed
  int IconIndex = -1;  // -1: the value shows as text
};

// Works out what TuxBlobEditViewInfo later paints, so decisions about icon or text belong here and
// not in Paint.
class TuxBlobEditViewData : public TuxCustomDropDownEditViewData {
  PV_CLASS(TuxBlobEditViewData, TuxCustomDropDownEditViewData)
 public:
  using TuxCustomDropDownEditViewData::TuxCustomDropDownEditViewData;
  // The cast is unchecked: this view data may only be created for properties that derive from
  // TuxCustomBlobEditProperties.
  TuxCustomBlobEditProperties* BlobProperties() const {
    return static_cast<TuxCustomBlobEditProperties*>(Properties);
  }
  void Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button, TShiftState Shift,
                 TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
  void EditValueToDrawValue(TuxCanvas* Canvas, const Variant& Value, TuxCustomEditViewInfo* ViewInfo) override;
  void CalculateTextOutFlags(TuxCanvas* Canvas, TuxCustomTextEditViewInfo* ViewInfo) override;
  // The frame and buttons, and the icon's width in icon mode.
  void CalculateEditConstantPartSize(TuxCanvas* Canvas, const TuxEditSizeProperties& SizeProperties,
                                     TSize& Size) override;
};

// The blob icons (made on first use, freed when the unit finishes).
TCustomImageList* uxBlobEditImages();

// The icon index a value shows with in icon mode (0 blob, 2 memo, 4 picture,
// 6 OLE; one more when the value is neither Null nor empty).
int uxBlobIconIndex(TuxBlobEditKind Kind, const Variant& Value);

// ---- the pop-up editors ----

class TuxCustomBlobEdit;

// A memo that knows the blob editor it serves. Its key handler needs that link because the blob
// editor's PopupEditorKey decides whether a key closes the pop-up.
class TuxPopupMemo : public TuxMemo {
  PV_CLASS(TuxPopupMemo, TuxMemo)
 public:
  explicit TuxPopupMemo(TComponent* AOwner) : TuxMemo(AOwner) {}
  // A plain back pointer that the constructor does not set: it stays null until the creator of the
  // memo fills it in, and it owns nothing.
  TuxCustomBlobEdit* BlobEdit = nullptr;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
};

// The picture counterpart of TuxPopupMemo, with the same back pointer and the same reason for
// overriding the key handler.
class TuxPopupImage : public TuxImage {
  PV_CLASS(TuxPopupImage, TuxImage)
 public:
  explicit TuxPopupImage(TComponent* AOwner) : TuxImage(AOwner) {}
  TuxCustomBlobEdit* BlobEdit = nullptr;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
};

class TuxBlobEditPopupWindow : public TuxPopupEditPopupWindow {
  PV_CLASS(TuxBlobEditPopupWindow, TuxPopupEditPopupWindow)
 public:
  using OwnerType = TControl;
  explicit TuxBlobEditPopupWindow(TControl* AOwnerControl) : TuxPopupEditPopupWindow(AOwnerControl) {}
  void ForwardChar(const AnsiString& Ch) override;
};

// ---- the control ----

class TuxCustomBlobEdit : public TuxCustomPopupEdit {
  PV_CLASS(TuxCustomBlobEdit, TuxCustomPopupEdit)
 public:
  // AIsInplace is false for a stand-alone control and true for an editor that works inside a
  // container.
  explicit TuxCustomBlobEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TuxCustomBlobEdit() override;
  // Runs before the destructors, while the object is still whole, so virtual calls still reach the
  // overrides of derived classes.
  void BeforeDestruction() override;
  // Hides the base accessor to give the precise type. The cast holds because GetPropertiesClass
  // names a blob properties class; an override there must keep to that family.
  TuxCustomBlobEditProperties* Properties() const {
    return static_cast<TuxCustomBlobEditProperties*>(TuxCustomEdit::Properties());
  }
  TuxCustomBlobEditProperties* GetActiveProperties() {
    return static_cast<TuxCustomBlobEditProperties*>(TuxCustomEdit::GetActiveProperties());
  }
  TuxCustomEditPropertiesClass GetPropertiesClass() override {
    return TuxCustomBlobEditProperties::StaticClass();
  }

  // The pop-up's editor (a TuxPopupMemo or TuxPopupImage), and its buttons.
  TuxCustomEdit* PopupEditor() const { return FPopupEditor; }
  // Null as long as the pop-up's buttons have not been made, so callers have to test it.
  TuxButton* OKButton() const { return FOKButton; }
  TuxButton* CancelButton() const { return FCancelButton; }
  TClass SavedGraphicClass() const { return FSavedGraphicClass; }

  // Virtual together with FreePopupControls, so a derived editor can host another control; an
  // override that creates more controls has to release them in the other method.
  virtual void SetupPopupControl();
  virtual void FreePopupControls();
  // The pop-up editor asks whether it may edit.
  virtual void PopupControlEditing(TObject* Sender, bool& CanEdit) { CanEdit = CanModify(); }
  // A key in the pop-up editor; True when it closed the pop-up (consumed).
  bool PopupEditorKey(Word Key, TShiftState Shift, bool IsMemo);
  TClass GetPictureGraphicClass(bool APastingFromClipboard);

  AnsiString Text();
  void SetText(const AnsiString& Value);

  // -- overrides --
  bool CanDropDown() override;
  void DoInitPopup() override;
  TWinControl* GetPopupFocusedControl() override;
  void GetPopupClientSize(TSize& Size) override;
  void PreparePopupWindow() override;
  void PositionPopupChildren(const TRect& R) override;
  void PopupWindowClosed(TObject* Sender) override;
  void GetEditingValue(Variant& Value) override;
  void GetCurrentDisplayText(AnsiString& Text) override;
  void SetDisplayValue(const Variant& Value) override;
  // The box has no inner edit window to type in. Its icon or text is painted by the view info, and
  // editing happens in the pop-up.
  bool UsesInnerEdit() override { return false; }
  // Each call of the returned factory makes a new view info, which passes to the caller.
  TuxContainerViewInfoClass GetViewInfoClass() override {
    return []() -> TuxContainerViewInfo* { return new TuxBlobEditViewInfo(); };
  }
  // With no inner edit whose text must follow the value, refreshing the mouse state is all that is
  // done here.
  void SynchronizeDisplayValue() override { RefreshMouseState(false); }
  void SynchronizeEditValue() override;
  void PropertiesChanged(TObject* Sender) override;
  // Colour and font changes reach the open pop-up's memo and buttons.
  void ContainerStyleChanged(TObject* Sender) override;

  TuxImageEditGraphicClassEvent OnGetGraphicClass;

 protected:
  void Initialize() override;

 private:
  void PopupEditorChanged(TObject* Sender);
  void PopupButtonClick(TObject* Sender);
  void PopupImageClosePopup(TObject* Sender, int Reason);
  // The same question arrives in two signatures: this one carries the item and record index, the
  // next one a sender. Both give their answer through AGraphicClass.
  void PopupImageGetGraphicClass(TObject* AItem, int ARecordIndex, bool APastingFromClipboard, TClass& AGraphicClass);
  void PopupImageEditGetGraphicClass(TObject* Sender, bool APastingFromClipboard, TClass& AGraphicClass);
  void PositionButtons();
  void SaveOnClose();
  // Held by the common base class because it may be a memo or an image; code that needs more than
  // that must check the kind before casting.
  TuxCustomEdit* FPopupEditor = nullptr;
  TuxButton* FOKButton = nullptr;
  TuxButton* FCancelButton = nullptr;
  int FButtonWidth = 0, FButtonHeight = 0;
  TClass FSavedGraphicClass = nullptr;
};

// Like its properties class, it adds only the concrete types to the custom editor.
class TuxBlobEdit : public TuxCustomBlobEdit {
  PV_CLASS(TuxBlobEdit, TuxCustomBlobEdit)
 public:
  explicit TuxBlobEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomBlobEdit(AOwner, AIsInplace) {}
  // Relies on GetPropertiesClass below: the editor's properties are created from that class, which
  // makes the narrower cast valid.
  TuxBlobEditProperties* Properties() const {
    return static_cast<TuxBlobEditProperties*>(TuxCustomEdit::Properties());
  }
  // Copies the settings into the editor's own object. The pointer is not kept, so Value stays with
  // the caller and later changes to it have no effect here.
  void SetProperties(TuxBlobEditProperties* Value) { Properties()->Assign(Value); }
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxBlobEditProperties::StaticClass(); }
};

// Start and end of the unit, to be called as a pair; the icon list must not be used after the
// second call.
void uxInitBlobEdit();
void uxDoneBlobEdit();
