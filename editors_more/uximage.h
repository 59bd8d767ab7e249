// The image editor: an editor whose edit value is a picture's file bytes in a
// string, with cut, copy, paste, delete, load, save and one custom command on
// a context menu and on the keyboard; and its view, which paints the picture
// at its size (centred or scrolled) or fitted proportionally, the caption when
// there is no picture, and a focus frame.
#pragma once

#include <memory>
#include <vector>

#include "editors/uxedit.h"
#include "platform/controls/graphics.h"
#include "platform/controls/menus.h"

class TuxCustomImage;
class TOpenDialog;

// ---- picture values ----

// The graphic classes an image editor may use, in their fixed order (the
// first is the default).
const std::vector<TClass>& uxGraphicClassList();
// The listed class whose name equals Name ignoring case, or nullptr.
TClass FindGraphicClass(const AnsiString& Name);
bool uxIsPictureEmpty(TPicture* Picture);
// The graphic's saved bytes; empty for no picture or an empty graphic.
AnsiString SavePictureToValue(TPicture* Picture);
// A string value is read by a new graphic of GraphicClass (a bitmap without
// one), skipping an 8-byte graphic-field header. Anything else, an empty
// string or bytes that do not read clear the picture; never raises.
void LoadPictureFromValue(TPicture* Picture, TClass GraphicClass, const Variant& Value);
// The picture rectangle within C for a W x H picture (see the view).
TRect uxImagePictureRect(const TRect& C, int W, int H, bool Stretch, bool Center, int OffsetX = 0, int OffsetY = 0);
// The largest rectangle of W:H proportion at C's top-left that fits C.
TRect GetProportionalRect(const TRect& C, int W, int H);

// ---- settings ----

enum TuxPopupMenuItem { pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave, pmiCustom };
PV_ENUM_NAMES(TuxPopupMenuItem, "pmiCut pmiCopy pmiPaste pmiDelete pmiLoad pmiSave pmiCustom")
using TuxPopupMenuItems = TSet<TuxPopupMenuItem>;
constexpr TuxPopupMenuItems uxDefaultPopupMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave};

enum TuxImageTransparency { gtDefault, gtOpaque, gtTransparent };
PV_ENUM_NAMES(TuxImageTransparency, "gtDefault gtOpaque gtTransparent")

using TuxImageAssignPictureEvent = TEvent<void(TObject* Sender, TPicture* Picture)>;
using TuxImageGraphicClassEvent =
    TEvent<void(TObject* AItem, int ARecordIndex, bool APastingFromClipboard, TClass& AGraphicClass)>;
using TuxImageEditGraphicClassEvent = TEvent<void(TObject* Sender, bool APastingFromClipboard, TClass& AGraphicClass)>;

class TuxPopupMenuLayout : public TPersistent {
  PV_CLASS(TuxPopupMenuLayout, TPersistent)
 public:
  explicit TuxPopupMenuLayout(TuxCustomImage* AImage = nullptr) : FImage(AImage) {}
  void Assign(TPersistent* Source) override;
  TuxCustomImage* Image() const { return FImage; }
  AnsiString CustomMenuItemCaption() const { return FCustomMenuItemCaption; }
  void SetCustomMenuItemCaption(const AnsiString& Value) { FCustomMenuItemCaption = Value; }
  // Created on first read.
  TBitmap* CustomMenuItemGlyph();
  TBitmap* CustomMenuItemGlyphOrNull() const { return FGlyph.get(); }
  // nullptr frees the glyph.
  void SetCustomMenuItemGlyph(TBitmap* Value);
  TuxPopupMenuItems MenuItems() const { return FMenuItems; }
  void SetMenuItems(TuxPopupMenuItems Value) { FMenuItems = Value; }

 private:
  TuxCustomImage* FImage;
  AnsiString FCustomMenuItemCaption;
  std::unique_ptr<TBitmap> FGlyph;
  TuxPopupMenuItems FMenuItems = uxDefaultPopupMenuItems;
};

// ---- properties ----

class TuxCustomImageProperties : public TuxCustomEditProperties {
  PV_CLASS(TuxCustomImageProperties, TuxCustomEditProperties)
 public:
  explicit TuxCustomImageProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;

  bool CanValidate() override { return true; }
  void GetDisplayText(const Variant& Value, AnsiString& Text, bool FullText = false) override;
  int HasTextualValue(bool) override { return 0; }
  int GetSpecialFeatures() override { return TuxCustomEditProperties::GetSpecialFeatures() | 1; }
  int GetSupportedOperations() override { return TuxCustomEditProperties::GetSupportedOperations() | 6; }
  bool CanResetEditValue() override { return true; }
  TuxCustomEditClass GetContainerClass() override;
  TuxViewInfoFactory GetViewInfoClass() override;
  TuxViewDataFactory GetViewDataClass() override;
  void ValidateDisplayValue(Variant& DisplayValue, TCaption& ErrorText, bool& Error, TuxCustomEdit* Edit) override;
  virtual TClass GetDefaultGraphicClass();
  // The graphic class for an item and record: the set class, else a bitmap
  // when pasting; then OnGetGraphicClass may change it.
  virtual TClass GetGraphicClass(TObject* AItem, int ARecordIndex, bool APastingFromClipboard);

  AnsiString Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value) { SetValue(FCaption, Value); }
  bool Center() const { return FCenter; }
  void SetCenter(bool Value) { SetValue(FCenter, Value); }
  AnsiString CustomFilter() const { return FCustomFilter; }
  void SetCustomFilter(const AnsiString& Value) { FCustomFilter = Value; }
  int DefaultContentHeight() const { return 15; }
  TClass GraphicClass() const { return FGraphicClass; }
  void SetGraphicClass(TClass Value) { SetValue(FGraphicClass, Value); }
  AnsiString GraphicClassName() const;
  void SetGraphicClassName(const AnsiString& Value);
  bool IsGraphicClassNameStored() { return FGraphicClass != GetDefaultGraphicClass(); }
  TuxImageTransparency GraphicTransparency() const { return FGraphicTransparency; }
  void SetGraphicTransparency(TuxImageTransparency Value) { SetValue(FGraphicTransparency, Value); }
  TuxPopupMenuLayout* PopupMenuLayout() const { return FPopupMenuLayout.get(); }
  void SetPopupMenuLayout(TuxPopupMenuLayout* Value) { FPopupMenuLayout->Assign(Value); }
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value) { SetValue(FShowFocusRect, Value); }
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value) { SetValue(FStretch, Value); }

  TuxImageAssignPictureEvent OnAssignPicture;
  TNotifyEvent OnCustomClick;
  TuxImageGraphicClassEvent OnGetGraphicClass;

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  AnsiString FCaption;
  bool FCenter = true;
  AnsiString FCustomFilter;
  TClass FGraphicClass = nullptr;
  TuxImageTransparency FGraphicTransparency = gtDefault;
  std::unique_ptr<TuxPopupMenuLayout> FPopupMenuLayout;
  bool FShowFocusRect = true;
  bool FStretch = false;
};

class TuxImageProperties : public TuxCustomImageProperties {
  PV_CLASS(TuxImageProperties, TuxCustomImageProperties)
 public:
  explicit TuxImageProperties(TPersistent* AOwner) : TuxCustomImageProperties(AOwner) {}
};

// ---- view ----

class TuxImageViewInfo : public TuxCustomEditViewInfo {
  PV_CLASS(TuxImageViewInfo, TuxCustomEditViewInfo)
 public:
  TuxImageViewInfo() = default;
  ~TuxImageViewInfo() override;
  void Paint(TuxCanvas* Canvas) override;
  bool NeedsRepaintOnStateChange() override;
  void Assign(TObject* Source) override;
  // The picture the view info owns (made for grid cells on first use).
  TPicture* OwnPicture();
  TBitmap* CacheBitmap() const { return FCacheBitmap.get(); }

  bool ShowFocusRect = false;
  int TopLeftX = 0, TopLeftY = 0;  // the scroll positions
  AnsiString Caption;
  bool Center = true;
  TPicture* Picture = nullptr;  // the editor's, or the owned one
  bool Stretch = false;

 private:
  bool FOwnsPicture = false;
  std::unique_ptr<TBitmap> FCacheBitmap;
};

class TuxImageViewData : public TuxCustomEditViewData {
  PV_CLASS(TuxImageViewData, TuxCustomEditViewData)
 public:
  using TuxCustomEditViewData::TuxCustomEditViewData;
  void Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button, TShiftState Shift,
                 TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
  void EditValueToDrawValue(TuxCanvas* Canvas, const Variant& Value, TuxCustomEditViewInfo* ViewInfo) override;
  TSize InternalGetEditContentSize(TuxCanvas* Canvas, const Variant& Value,
                                   const TuxEditSizeProperties& SizeProperties) override;
  TuxCustomImageProperties* ImageProperties() const { return static_cast<TuxCustomImageProperties*>(Properties); }
};

// ---- the control ----

class TuxCustomImage : public TuxCustomEdit {
  PV_CLASS(TuxCustomImage, TuxCustomEdit)
 public:
  explicit TuxCustomImage(TComponent* AOwner, bool AIsInplace = false);
  ~TuxCustomImage() override;

  TuxCustomImageProperties* ActiveProperties() {
    return static_cast<TuxCustomImageProperties*>(GetActiveProperties());
  }
  TuxCustomImageProperties* ImageProperties() const {
    return static_cast<TuxCustomImageProperties*>(Properties());
  }
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  UINT ClipboardFormat() const { return FClipboardFormat; }
  bool DialogShowing() const { return FDialogShowing; }
  // The context menu (made on first use).
  TPopupMenu* ImagePopupMenu();

  void GetEditValue(Variant& Value) override;
  void SetEditValueInternal(const Variant& Value) override;
  void Clear() override;
  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void LoadFromFile();
  void SaveToFile();
  // Runs a menu command (0 cut … 6 custom) as a user edit.
  void RunCommand(int Command);
  // Shows the context menu at a client point (what a right click does).
  void ShowImagePopupMenu(const TPoint& ClientPoint);
  void PropertiesChanged(TObject* Sender) override;
  // Sizes itself only to a picture.
  bool CanAutoSize(int& NewWidth, int& NewHeight) override {
    return !uxIsPictureEmpty(FPicture.get()) && TuxCustomEdit::CanAutoSize(NewWidth, NewHeight);
  }
  // Focused also while a file dialog of the editor is open.
  bool IsContainerFocused() override;
  bool IsFocused() override { return IsContainerFocused(); }
  // True when a picture larger than the client area can be scrolled: a
  // stand-alone editor, not sized to its picture, showing a picture at its
  // natural size from the top-left (neither centred nor stretched).
  bool CanScrollPicture();

  // The editor's own scroll bars (not an inner control's): ranges over the
  // picture, 8-pixel lines, the view's offsets following the positions.
  bool HasScrollBars() override { return !IsInplace(); }
  using TuxContainer::UpdateScrollBars;
  void UpdateScrollBars(bool JustHide) override;
  void SetInternalControlsBounds() override { TuxControl::SetInternalControlsBounds(); }
  TRect GetClientBounds() override;
  void InitScrollBarsParameters() override;
  // Sizing to the picture and the style's border change what the client
  // area shows: the scroll bars follow.
  void SetAutoSize(bool Value) override;
  void ContainerStyleChanged(TObject* Sender) override;
  void Scroll(TScrollBarKind Kind, TScrollCode Code, int& ScrollPos) override;

  virtual bool CanPasteFromClipboard();
  virtual void DoOnCustomClick();
  virtual TClass GetGraphicClass(bool APastingFromClipboard);

  TuxImageEditGraphicClassEvent OnGetGraphicClass;

 protected:
  void Initialize() override;
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxImageProperties::StaticClass(); }
  TuxContainerViewInfoClass GetViewInfoClass() override {
    return []() -> TuxContainerViewInfo* { return new TuxImageViewInfo(); };
  }
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void InitializeViewData(TuxCustomEditViewData* ViewData) override;
  void PictureChanged(TObject* Sender);
  // The view's offsets follow the positions of the visible scroll bars (0
  // for a hidden one); a change repaints the client area.
  void UpdateViewOffsets();
  void MenuItemClick(TObject* Sender);
  void UpdateMenu();
  void WMContextMenu(TMessage& Message);

  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(WM_CONTEXTMENU, TMessage, WMContextMenu)
  END_MESSAGE_MAP(TuxCustomEdit)

 private:
  UINT FClipboardFormat = 0;
  std::unique_ptr<TPicture> FPicture;
  bool FDialogShowing = false;
  TPopupMenu* FPopupMenu = nullptr;  // owned by the control as a component
  bool FSettingValue = false;
};

class TuxImage : public TuxCustomImage {
  PV_CLASS(TuxImage, TuxCustomImage)
 public:
  explicit TuxImage(TComponent* AOwner, bool AIsInplace = false) : TuxCustomImage(AOwner, AIsInplace) {}
  TuxImageProperties* Properties() const { return static_cast<TuxImageProperties*>(TuxCustomEdit::Properties()); }
  void SetProperties(TuxImageProperties* Value) { TuxCustomEdit::Properties()->Assign(Value); }
};

void uxInitImage();
void uxDoneImage();
// The context menu's images (cut, copy, paste, delete, load, save), made from
// the "UXMENUIMAGE_*" bitmaps at start-up; nullptr before or without them.
TCustomImageList* uxImageMenuImages();
