/*
 * Shows a BLOB value as an icon or a line of text and lets memo and picture values be edited in a
 * pop-up. The properties object settles what kind of value it holds; painting, text and drop-down
 * code ask it first, so the kind is resolved on demand. On opening, SetupPopupControl creates or
 * reuses a hosted memo or image plus OK and Cancel buttons and loads the edit value into them.
 * Keys and buttons close the pop-up with a reason and a modal result, and PopupWindowClosed then
 * has SaveOnClose decide whether the hosted value goes back. The hosted controls belong to the
 * edit and are deleted in FreePopupControls, while the icon list is shared by all edits until
 * uxDoneBlobEdit.
 */
#include "editors_more/uxblobedit.h"

#include "editors/uxeditrepository.h"
#include "editors/uxeditpaintutils.h"
#include "editors/uxtextout.h"
#include "framework/uxgraphics.h"
#include "framework/uxoffice11.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/strings.h"
#include "platform/win/messages.h"
#include "platform/win/winuser.h"

// ---- properties ----

TuxCustomBlobEditProperties::TuxCustomBlobEditProperties(TPersistent* AOwner) : TuxCustomPopupEditProperties(AOwner) {
  // The first registered graphic class is the starting value, or null when none is registered.
  // IsPictureGraphicClassNameStored compares against the same expression, so the two must stay
  // alike for an untouched class to stay out of the stream.
  FPictureGraphicClass = uxGraphicClassList().empty() ? nullptr : uxGraphicClassList().front();
  SetImmediatePopup(true);
  SetPopupMinWidth(160);
  SetPopupMinHeight(140);
  // The 250 by 200 start size is repeated as the published default of PopupWidth and PopupHeight
  // in uxInitBlobEdit; change both places together.
  SetPopupWidth(250);
  SetPopupHeight(200);
}

void TuxCustomBlobEditProperties::SetBlobEditKind(TuxBlobEditKind Value) {
  FBlobEditKind = Value;
  // Memo and picture open a pop-up, so the first button shows a down arrow; the other kinds,
  // bekAuto included, show an ellipsis. With no buttons there is nothing to adjust.
  if (Buttons()->Count() > 0)
    Buttons()->GetItem(0)->SetKind(Value == bekMemo || Value == bekPict ? bkDown : bkEllipsis);
  Changed();
}

// Replaces bekAuto by a concrete kind, once: the result overwrites the field, so later calls
// return at the first test. If a provider exists but has no data yet, the kind stays bekAuto and
// the next call tries again. With no provider at all the switch gets bkNone and the kind becomes
// bekBlob.
void TuxCustomBlobEditProperties::ResolveBlobEditKind() {
  if (FBlobEditKind != bekAuto) return;
  IuxEditDefaultValuesProvider* P = DefaultValuesProvider();
  if (P && !P->IsDataAvailable()) return;
  const bool Locked = IsChangeLocked();
  // SetBlobEditKind ends in Changed, yet this method runs in the middle of queries and view
  // calculation, so the change lock is set around it. The earlier state is put back rather than
  // plain false, so that a lock already held by a caller survives, also when the setter throws.
  SetChangedLocked(true);
  try {
    switch (P ? P->GetDefaultBlobKind() : bkNone) {
      case bkMemo: SetBlobEditKind(bekMemo); break;
      case bkGraphic: SetBlobEditKind(bekPict); break;
      case bkOLE: SetBlobEditKind(bekOle); break;
      default: SetBlobEditKind(bekBlob); break;
    }
  } catch (...) {
    SetChangedLocked(Locked);
    throw;
  }
  SetChangedLocked(Locked);
}

AnsiString TuxCustomBlobEditProperties::PictureGraphicClassName() const {
  return FPictureGraphicClass ? AnsiString(FPictureGraphicClass->Name) : AnsiString();
}

// An empty name clears the class, while a name that FindGraphicClass does not know leaves the
// current class as it is.
void TuxCustomBlobEditProperties::SetPictureGraphicClassName(const AnsiString& Value) {
  if (Value.empty()) return SetPictureGraphicClass(nullptr);
  if (TClass C = FindGraphicClass(Value)) SetPictureGraphicClass(C);
}

bool TuxCustomBlobEditProperties::IsPictureGraphicClassNameStored() const {
  return FPictureGraphicClass != (uxGraphicClassList().empty() ? nullptr : uxGraphicClassList().front());
}

// A null class has no name to write, so it travels as a separate flag. The last argument limits
// the flag to that case, and reading it clears the class the constructor has put in.
void TuxCustomBlobEditProperties::DefineProperties(TFiler* Filer) {
  TuxCustomPopupEditProperties::DefineProperties(Filer);
  Filer->DefineProperty(
      "IsPictureGraphicClassNameEmpty", [this](TReader* R) { if (R->ReadBoolean()) SetPictureGraphicClass(nullptr); },
      [](TWriter* W) { W->WriteBoolean(true); }, FPictureGraphicClass == nullptr);
}

// The event comes last, so a handler can replace both the fixed class and the bitmap fallback. The
// fallback applies to pasting only; in other cases the result may be null.
TClass TuxCustomBlobEditProperties::GetPictureGraphicClass(TObject* AItem, int ARecordIndex,
                                                           bool APastingFromClipboard) {
  TClass C = FPictureGraphicClass;
  if (!C && APastingFromClipboard) C = TBitmap::StaticClass();
  if (OnGetGraphicClass) OnGetGraphicClass(AItem, ARecordIndex, APastingFromClipboard, C);
  return C;
}

bool TuxCustomBlobEditProperties::CanValidate() {
  ResolveBlobEditKind();
  return FBlobEditKind == bekMemo;
}

TClass TuxCustomBlobEditProperties::GetPopupWindowClass() { return TuxBlobEditPopupWindow::StaticClass(); }

// The value 4 is reported in both cases; 0x20 is added to it only while there is at least one
// button.
int TuxCustomBlobEditProperties::GetSupportedOperations() {
  return Buttons()->Count() > 0 ? 0x24 : 4;
}

int TuxCustomBlobEditProperties::GetSpecialFeatures() {
  ResolveBlobEditKind();
  return TuxCustomPopupEditProperties::GetSpecialFeatures() | (FBlobEditKind == bekPict ? 1 : 0);
}

TuxCustomEditClass TuxCustomBlobEditProperties::GetContainerClass() { return TuxBlobEdit::StaticClass(); }

TuxViewInfoFactory TuxCustomBlobEditProperties::GetViewInfoClass() {
  return []() -> TuxCustomEditViewInfo* { return new TuxBlobEditViewInfo(); };
}

TuxViewDataFactory TuxCustomBlobEditProperties::GetViewDataClass() {
  return [](TuxCustomEditProperties* P, TuxCustomEditStyle* S, bool I) -> TuxCustomEditViewData* {
    return new TuxBlobEditViewData(P, S, I);
  };
}

// Only a memo counts as text, and not even that when the provider says its value is a BLOB.
int TuxCustomBlobEditProperties::HasTextualValue(bool) {
  ResolveBlobEditKind();
  IuxEditDefaultValuesProvider* P = DefaultValuesProvider();
  return FBlobEditKind == bekMemo && (!P || !P->IsBlobValue());
}

// Can return true only for memos painted as text. In the other paint styles even equal values give
// false, and so do two nulls, because both sides must be strings.
bool TuxCustomBlobEditProperties::CompareDisplayValues(const Variant& V1, const Variant& V2) {
  ResolveBlobEditKind();
  if (FBlobPaintStyle != bpsText || FBlobEditKind != bekMemo) return false;
  return VarIsStr(V1) && VarIsStr(V2) && VarToStr(V1) == VarToStr(V2);
}

// Gives the text drawn in the cell. A full-text request for a memo string wins over the paint
// style. Otherwise bpsDefault gives a translated label that differs for null and filled values,
// bpsText gives the memo string cut by uxLimitToFirstLine, and the rest gives an empty string. For
// a memo string of two lines that means both lines with FullText, the label under bpsDefault, and
// nothing under bpsIcon.
AnsiString TuxCustomBlobEditProperties::GetBlobDisplayText(const Variant& Value, bool FullText) {
  ResolveBlobEditKind();
  const bool IsNull = VarIsNull(Value);
  if (FullText && FBlobEditKind == bekMemo && VarIsStr(Value)) return VarToStr(Value);
  if (FBlobPaintStyle == bpsDefault) {
    if (FBlobEditKind == bekMemo) return uxTranslateString(IsNull ? uxSBlobMemoEmpty : uxSBlobMemo);
    if (FBlobEditKind == bekPict) return uxTranslateString(IsNull ? uxSBlobPictureEmpty : uxSBlobPicture);
    return "";
  }
  if (FBlobPaintStyle == bpsText && FBlobEditKind == bekMemo && VarIsStr(Value)) {
    AnsiString S = VarToStr(Value);
    uxLimitToFirstLine(S, 0);
    return S;
  }
  return "";
}

// Unlike the drawn text, this names pictures, OLE objects and BLOBs whatever the paint style is,
// and a null gives an empty string instead of an "empty" label. Memos still go through
// GetBlobDisplayText, so under bpsIcon without FullText their text is empty.
void TuxCustomBlobEditProperties::GetDisplayText(const Variant& Value, AnsiString& Text, bool FullText) {
  ResolveBlobEditKind();
  Text.clear();
  if (VarIsNull(Value)) return;
  switch (FBlobEditKind) {
    case bekMemo: Text = GetBlobDisplayText(Value, FullText); break;
    case bekPict: Text = uxTranslateString(uxSBlobPicture); break;
    case bekOle: Text = "OLE"; break;
    case bekBlob: Text = "BLOB"; break;
    default: break;
  }
}

// A source of another type is left to the base class alone. For a matching source the whole copy
// sits in one update block, and EndUpdate is also called on the exception path because an
// unmatched BeginUpdate would leave the object in its update state.
void TuxCustomBlobEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomBlobEditProperties*>(Source);
  if (!S) return TuxCustomPopupEditProperties::Assign(Source);
  BeginUpdate();
  try {
    TuxCustomPopupEditProperties::Assign(Source);
    SetAlwaysSaveData(S->FAlwaysSaveData);
    // The kind is copied as it stands: a source that has already resolved bekAuto hands over the
    // resolved kind, not bekAuto.
    SetBlobEditKind(S->FBlobEditKind);
    SetBlobPaintStyle(S->FBlobPaintStyle);
    FMemoAutoReplace = S->FMemoAutoReplace;
    FMemoWantReturns = S->FMemoWantReturns;
    FMemoWantTabs = S->FMemoWantTabs;
    FMemoOEMConvert = S->FMemoOEMConvert;
    FMemoWordWrap = S->FMemoWordWrap;
    FMemoMaxLength = S->FMemoMaxLength;
    FMemoCharCase = S->FMemoCharCase;
    FMemoScrollBars = S->FMemoScrollBars;
    FPictureAutoSize = S->FPictureAutoSize;
    FPictureFilter = S->FPictureFilter;
    SetPictureGraphicClass(S->FPictureGraphicClass);
    FPictureTransparency = S->FPictureTransparency;
    FShowExPopupItems = S->FShowExPopupItems;
    FShowPicturePopup = S->FShowPicturePopup;
    OnAssignPicture = S->OnAssignPicture;
    OnGetGraphicClass = S->OnGetGraphicClass;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---- view ----

int uxBlobIconIndex(TuxBlobEditKind Kind, const Variant& Value) {
  // Icons lie in pairs, the even index for no value and the odd one for a value. A memo starts at
  // 2, so null or an empty string gives 2 and "abc" gives 3; a filled picture gives 5. Kinds
  // without a pair of their own, bekAuto included, use 0 and 1.
  int I = Kind == bekMemo ? 2 : Kind == bekPict ? 4 : Kind == bekOle ? 6 : 0;
  if (!VarIsNull(Value) && !(VarIsStr(Value) && VarToStr(Value).empty()) && !VarIsEmpty(Value)) ++I;
  return I;
}

namespace {
// Built at the first call of uxBlobEditImages and shared by every blob edit view; uxDoneBlobEdit
// deletes it and resets the pointer, so a later call builds it anew.
TCustomImageList* BlobImages = nullptr;
}

TCustomImageList* uxBlobEditImages() {
  if (!BlobImages) {
    // The order must match uxBlobIconIndex: BLOB, memo, picture, OLE, each with its null image
    // first.
    static const char* const Names[] = {"UXBMBLOB_BLOB_NULL", "UXBMBLOB_BLOB", "UXBMBLOB_MEMO_NULL",
                                        "UXBMBLOB_MEMO",      "UXBMBLOB_PICT_NULL", "UXBMBLOB_PICT",
                                        "UXBMBLOB_OLE_NULL",  "UXBMBLOB_OLE"};
    BlobImages = new TCustomImageList(uxBlobIconWidth, uxBlobIconHeight);
    for (const char* Name : Names) {
      std::unique_ptr<TBitmap> B(uxLoadResourceBitmap(Name));
      // Pixels of the colour RGB(128, 128, 0) serve as the mask and come out transparent.
      if (B) BlobImages->AddMasked(B.get(), TColor(RGB(128, 128, 0)));
    }
  }
  return BlobImages;
}

void TuxBlobEditViewInfo::Paint(TuxCanvas* Canvas) {
  // The text editor's painting would draw its own focus rectangle on the same
  // rectangle before the icon; drawn twice, the dotted (inverting) lines
  // cancel out. The focus rectangle is drawn once, last, below.
  const bool WasFocused = Focused;
  Focused = false;
  try {
    TuxCustomTextEditViewInfo::Paint(Canvas);
  } catch (...) {
    Focused = WasFocused;
    throw;
  }
  // The real focus state is put back before the icon is drawn, and on the exception path above as
  // well, since the view info outlives this paint.
  Focused = WasFocused;
  // An index of -1 means that text is shown instead of an icon.
  if (IconIndex >= 0) {
    TCustomImageList* L = uxBlobEditImages();
    TRect R = IconRect;
    // Only the clip region is cut down to the client area; the icon is still drawn at its full
    // IconRect. In a cell smaller than the icon it is therefore cropped, not moved or shrunk. The
    // previous clip region is restored right after.
    IntersectRect(&R, &R, &ClientRect);
    if (IconIndex < L->Count() && !IsRectEmpty(&R)) {
      HRGN Saved = uxSetClipRect(Canvas->Handle(), R);
      uxDrawImageListImage(Canvas, L, IconIndex, IconRect, FillColor, Enabled);
      uxRestoreClipRegion(Canvas->Handle(), Saved);
    }
  }
  if (DrawFocus) {
    // The focus rectangle inverts the pixels beneath it, and its pattern depends on the canvas
    // colours, so these are fixed to white and black instead of whatever the text painting left
    // behind.
    Canvas->Font()->SetColor(clWhite);
    Canvas->Brush()->SetColor(clBlack);
    Canvas->DrawFocusRect(uxInflated(ClientRect, -1, -1));
  }
}

// The icon rectangle must move along with the rest, or a shifted cell would paint its icon at the
// old place.
void TuxBlobEditViewInfo::Offset(int DX, int DY) {
  TuxCustomTextEditViewInfo::Offset(DX, DY);
  IconRect = TRect{IconRect.left + DX, IconRect.top + DY, IconRect.right + DX, IconRect.bottom + DY};
}

void TuxBlobEditViewInfo::Assign(TObject* Source) {
  TuxCustomTextEditViewInfo::Assign(Source);
  if (auto* S = dynamic_cast<TuxBlobEditViewInfo*>(Source)) {
    IconRect = S->IconRect;
    IconIndex = S->IconIndex;
    DrawFocus = S->DrawFocus;
  }
}

// The base calculation must come first because it fills in ClientRect, from which the icon
// position is derived. The value is turned into text or an icon index last, and only when an edit
// is attached; without one, that is left to a separate call of EditValueToDrawValue.
void TuxBlobEditViewData::Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button,
                                    TShiftState Shift, TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) {
  TuxCustomDropDownEditViewData::Calculate(Canvas, Bounds, P, Button, Shift, ViewInfo, IsMouseEvent);
  auto* VI = dynamic_cast<TuxBlobEditViewInfo*>(ViewInfo);
  if (!VI) return;  // a bare view info measures the frame only
  const TRect& C = VI->ClientRect;
  const int W = uxBlobIconWidth, H = uxBlobIconHeight;
  // Centres the icon. With a client area from 10 to 110 and an icon 16 wide, the left edge is 10 +
  // (100 - 16) / 2 = 52. In a client area 10 wide the offset is -3, so the icon sticks out on both
  // sides and Paint crops it.
  const int L = C.left + (C.right - C.left - W) / 2, T = C.top + (C.bottom - C.top - H) / 2;
  VI->IconRect = TRect{L, T, L + W, T + H};
  // The control draws its own focus rectangle only when it stands alone and its pop-up is closed;
  // in-place and while open it draws none.
  VI->DrawFocus = Focused && !IsInplace && !IsPopupOpen;
  CalculateTextOutFlags(Canvas, VI);
  if (auto* E = dynamic_cast<TuxCustomEdit*>(Edit)) {
    Variant V;
    E->GetEditValue(V);
    EditValueToDrawValue(Canvas, V, ViewInfo);
  }
}

void TuxBlobEditViewData::CalculateTextOutFlags(TuxCanvas*, TuxCustomTextEditViewInfo* ViewInfo) {
  // One line, centred vertically whatever the cell's alignment; end ellipses
  // stand-alone or when the host asks for them.
  ViewInfo->TextOutFlags =
      UXTO_SINGLELINE | UXTO_CENTER_VERTICALLY | (!IsInplace || (PaintOptions & 8) ? UXTO_END_ELLIPSIS : 0);
  ViewInfo->ComboLayout = IsComboLike();
}

void TuxBlobEditViewData::CalculateEditConstantPartSize(TuxCanvas* Canvas,
                                                        const TuxEditSizeProperties& SizeProperties, TSize& Size) {
  // This names TuxCustomEditViewData directly, not the drop-down view data that Calculate calls.
  // Only the icon style adds a width of its own; text is not measured here.
  TuxCustomEditViewData::CalculateEditConstantPartSize(Canvas, SizeProperties, Size);
  if (BlobProperties()->BlobPaintStyle() == bpsIcon) Size.cx += uxBlobIconWidth;
}

// Text and icon exclude each other: the icon style empties Text so that the inherited painting has
// none to draw, and the other styles set the index to -1 so that Paint skips the icon.
void TuxBlobEditViewData::EditValueToDrawValue(TuxCanvas* Canvas, const Variant& Value,
                                               TuxCustomEditViewInfo* ViewInfo) {
  TuxCustomBlobEditProperties* P = BlobProperties();
  P->ResolveBlobEditKind();
  auto* VI = dynamic_cast<TuxBlobEditViewInfo*>(ViewInfo);
  if (!VI) return;
  if (P->BlobPaintStyle() == bpsIcon) {
    VI->Text.clear();
    VI->IconIndex = uxBlobIconIndex(P->BlobEditKind(), Value);
  } else {
    VI->Text = P->GetBlobDisplayText(Value);
    VI->IconIndex = -1;
  }
}

// ---- the pop-up editors ----

void TuxPopupMemo::DoEditKeyDown(Word& Key, TShiftState Shift) {
  // PopupEditorKey gets the key before the memo does. When it closes the pop-up, the key is set to
  // 0 so that nothing further acts on it.
  if (BlobEdit && BlobEdit->PopupEditorKey(Key, Shift, true)) {
    // The key closed the pop-up: its character must not reach the text.
    MSG M;
    // The WM_CHAR of a key press may already be queued when its key-down is handled, as with
    // Enter, so it is taken out here. HandleAllocated is tested first because asking for Handle
    // would create a window that does not exist.
    while (InnerMemo()->HandleAllocated() &&
           PeekMessageA(&M, InnerMemo()->Handle(), WM_CHAR, WM_CHAR, PM_REMOVE)) {
    }
    Key = 0;
    return;
  }
  TuxMemo::DoEditKeyDown(Key, Shift);
}

void TuxPopupImage::KeyDown(Word& Key, TShiftState Shift) {
  // Passing false for IsMemo makes Enter accept without conditions, as an image has no line breaks
  // to type. There is no text for a stray character to reach either, so the message queue is left
  // alone.
  if (BlobEdit && BlobEdit->PopupEditorKey(Key, Shift, false)) {
    Key = 0;
    return;
  }
  TuxImage::KeyDown(Key, Shift);
}

// With MemoAutoReplace on and a writable memo, the forwarded character replaces the whole text and
// the caret is placed behind it. In other cases the base class handles the character.
void TuxBlobEditPopupWindow::ForwardChar(const AnsiString& Ch) {
  auto* E = dynamic_cast<TuxCustomBlobEdit*>(OwnerControl());
  auto* Memo = E ? dynamic_cast<TuxPopupMemo*>(E->PopupEditor()) : nullptr;
  if (Memo && !Memo->GetActiveProperties()->GetReadOnly() && E->GetActiveProperties()->MemoAutoReplace()) {
    Memo->InnerMemo()->SetText(Ch);
    Memo->SetSelStart(int(Ch.size()));
    Memo->SetSelLength(0);
    // SaveOnClose drops the value when ModifiedAfterEnter is false, so the replacement has to be
    // marked as an edit here. The OK button is then enabled just as PopupEditorChanged does it.
    Memo->SetModifiedAfterEnter(true);
    Memo->SetModified(true);
    if (E->OKButton()) {
      E->OKButton()->SetEnabled(true);
      E->OKButton()->SetDefault(true);
    }
    return;
  }
  TuxPopupEditPopupWindow::ForwardChar(Ch);
}

// ---- the control ----

TuxCustomBlobEdit::TuxCustomBlobEdit(TComponent* AOwner, bool AIsInplace) : TuxCustomPopupEdit(AOwner, AIsInplace) {}

// After BeforeDestruction the pointers are already null, and this call then deletes nothing.
TuxCustomBlobEdit::~TuxCustomBlobEdit() { FreePopupControls(); }

void TuxCustomBlobEdit::BeforeDestruction() {
  // The hosted editor and buttons go before the pop-up window that holds them.
  if (DroppedDown()) RestorePopupControl();
  FreePopupControls();
  TuxCustomPopupEdit::BeforeDestruction();
}

void TuxCustomBlobEdit::Initialize() {
  TuxCustomPopupEdit::Initialize();
  SetTabStop(true);
}

// The properties let go of the editor before it is deleted, or they would keep a dangling pointer.
// The active properties can be a different object from the edit's own, so both are cleared. Each
// pointer is set to null because other methods use it to test whether the control exists.
void TuxCustomBlobEdit::FreePopupControls() {
  if (Properties()) Properties()->SetPopupControl(nullptr);
  if (auto* P = GetActiveProperties(); P && P != Properties()) P->SetPopupControl(nullptr);
  delete FOKButton;
  FOKButton = nullptr;
  delete FCancelButton;
  FCancelButton = nullptr;
  delete FPopupEditor;
  FPopupEditor = nullptr;
}

// The answer is false for BLOB and OLE kinds, and also until SetupPopupControl has created the
// hosted editor, so DoInitPopup has to run before this is asked.
bool TuxCustomBlobEdit::CanDropDown() {
  TuxCustomBlobEditProperties* P = GetActiveProperties();
  P->ResolveBlobEditKind();
  return (P->BlobEditKind() == bekMemo || P->BlobEditKind() == bekPict) && FPopupEditor;
}

void TuxCustomBlobEdit::DoInitPopup() {
  // The base part runs first, so whatever it changes in the properties is already in place when
  // SetupPopupControl reads them.
  TuxCustomPopupEdit::DoInitPopup();
  SetupPopupControl();
}

// The first change in the hosted editor enables OK and makes it the default button. In a read-only
// pop-up there is no OK button.
void TuxCustomBlobEdit::PopupEditorChanged(TObject*) {
  if (!FOKButton) return;
  FOKButton->SetEnabled(true);
  FOKButton->SetDefault(true);
}

// Prepares the pop-up's contents for one opening. Hosted controls are kept between openings and
// replaced only when the kind changes, so settings, value and captions are assigned again each
// time instead of only at creation.
void TuxCustomBlobEdit::SetupPopupControl() {
  TuxCustomBlobEditProperties* P = GetActiveProperties();
  P->ResolveBlobEditKind();
  const TuxBlobEditKind Kind = P->BlobEditKind();
  if (Kind != bekMemo && Kind != bekPict) return;
  TClass Wanted = Kind == bekMemo ? TuxPopupMemo::StaticClass() : TuxPopupImage::StaticClass();
  // A memo cannot serve a picture or the reverse. Freeing removes the buttons too, and they are
  // created again further down.
  if (FPopupEditor && FPopupEditor->ClassType() != Wanted) FreePopupControls();
  if (!FPopupEditor) {
    if (Kind == bekMemo) {
      // Created without an owner, so nothing but FreePopupControls deletes it.
      auto* M = NewObject<TuxPopupMemo>(nullptr);
      M->BlobEdit = this;
      FPopupEditor = M;
    } else {
      auto* I = NewObject<TuxPopupImage>(nullptr);
      I->BlobEdit = this;
      FPopupEditor = I;
    }
    FPopupEditor->OnEditing = TuxEditEditingEvent(this, &TuxCustomBlobEdit::PopupControlEditing);
    FPopupEditor->GetStyle()->SetBorderStyle(ebsNone);
    FPopupEditor->Properties()->OnChange = TNotifyEvent(this, &TuxCustomBlobEdit::PopupEditorChanged);
  }
  // Decides three things below: whether the hosted editor accepts input, whether the second button
  // reads Close or Cancel, and whether an OK button exists.
  const bool ReadOnly = !CanModify();
  FPopupEditor->Properties()->SetReadOnly(ReadOnly);
  P->SetPopupControl(FPopupEditor);
  FPopupEditor->SetParent(PopupWindow());
  if (auto* M = dynamic_cast<TuxPopupMemo*>(FPopupEditor)) {
    TuxMemoProperties* MP = M->Properties();
    MP->SetCharCase(P->MemoCharCase());
    MP->SetImeMode(P->ImeMode());
    MP->SetImeName(P->ImeName());
    MP->SetMaxLength(P->MemoMaxLength());
    MP->SetOEMConvert(P->MemoOEMConvert());
    MP->SetScrollBars(P->MemoScrollBars());
    MP->SetWantReturns(P->MemoWantReturns());
    MP->SetWantTabs(P->MemoWantTabs());
    MP->SetWordWrap(P->MemoWordWrap());
    // Set on every pass because the same properties object may have had auto-size switched on by
    // the picture branch.
    P->SetPopupAutoSize(false);
    Variant V;
    GetEditValue(V);
    M->SetEditValue(V);
    M->GetStyle()->SetFont(GetStyle()->GetVisibleFont());
    M->GetStyle()->SetColor(GetActiveStyle()->GetColor());
  } else if (auto* I = dynamic_cast<TuxPopupImage*>(FPopupEditor)) {
    TuxImageProperties* IP = I->Properties();
    IP->SetShowFocusRect(false);
    IP->SetStretch(true);
    IP->SetCustomFilter(P->PictureFilter());
    IP->SetGraphicTransparency(P->PictureTransparency());
    // With ShowPicturePopup off the menu is emptied altogether, so ShowExPopupItems, which only
    // takes away load and save, matters just while it is on.
    TuxPopupMenuItems Items = IP->PopupMenuLayout()->MenuItems();
    if (!P->ShowPicturePopup())
      Items = TuxPopupMenuItems{};
    else if (!P->ShowExPopupItems()) {
      Items >> pmiLoad;
      Items >> pmiSave;
    }
    IP->PopupMenuLayout()->SetMenuItems(Items);
    IP->SetGraphicClass(P->PictureGraphicClass());
    // Both graphic class events lead to GetPictureGraphicClass, so pasting into the image follows
    // the same rules as loading the value below.
    IP->OnClosePopup = TuxEditClosePopupEvent(this, &TuxCustomBlobEdit::PopupImageClosePopup);
    IP->OnGetGraphicClass = TuxImageGraphicClassEvent(this, &TuxCustomBlobEdit::PopupImageGetGraphicClass);
    I->OnGetGraphicClass = TuxImageEditGraphicClassEvent(this, &TuxCustomBlobEdit::PopupImageEditGetGraphicClass);
    Variant V;
    GetEditValue(V);
    LoadPictureFromValue(I->Picture(), GetPictureGraphicClass(false), V);
    // Bytes that do not read leave the picture empty; say so instead of
    // showing an empty picture, and keep the stored bytes until the user
    // puts another picture in.
    const bool Damaged = VarIsStr(V) && !VarToStr(V).empty() && uxIsPictureEmpty(I->Picture());
    // The image is reused, so the caption must also be cleared when the picture can be read.
    IP->SetCaption(Damaged ? uxTranslateString(uxSBlobDamagedPicture) : AnsiString());
    P->SetPopupAutoSize(P->PictureAutoSize());
  }
  // Loading the value may have marked the editor as modified. Clearing the flags afterwards means
  // that a pop-up closed without an edit writes nothing back, which also keeps bytes that could
  // not be read.
  FPopupEditor->SetModifiedAfterEnter(false);
  FPopupEditor->SetModified(false);

  // The buttons.
  AnsiString Second = uxTranslateString(ReadOnly ? uxSBlobButtonClose : uxSBlobButtonCancel);
  AnsiString OK = uxTranslateString(uxSBlobButtonOK);
  TuxCanvas* C = Canvas();
  C->Font()->Assign(GetStyle()->GetVisibleFont());
  // Both buttons get the width of the longer caption plus that of two zeros as a margin. The
  // height scales with the font: a text height of 13 gives 20, and 26 gives 40. PreparePopupWindow
  // and PositionButtons rely on these two fields.
  FButtonWidth = std::max(C->TextWidth(OK + "00"), C->TextWidth(Second + "00"));
  FButtonHeight = MulDiv(C->TextHeight("Wg"), 20, 13);
  if (!FCancelButton) {
    FCancelButton = NewObject<TuxButton>(nullptr);
    FCancelButton->SetUseSystemPaint(false);
    FCancelButton->OnClick = TNotifyEvent(this, &TuxCustomBlobEdit::PopupButtonClick);
  }
  FCancelButton->SetCaption(Second);
  FCancelButton->SetCancel(true);
  FCancelButton->SetModalResult(mrCancel);
  FCancelButton->Font()->Assign(GetStyle()->GetVisibleFont());
  FCancelButton->SetParent(PopupWindow());
  // A missing OK button is how the layout and PopupEditorChanged recognise a read-only pop-up, so
  // one left from an earlier opening is deleted.
  if (ReadOnly) {
    delete FOKButton;
    FOKButton = nullptr;
  } else {
    if (!FOKButton) {
      FOKButton = NewObject<TuxButton>(nullptr);
      FOKButton->SetUseSystemPaint(false);
      FOKButton->OnClick = TNotifyEvent(this, &TuxCustomBlobEdit::PopupButtonClick);
    }
    FOKButton->SetCaption(OK);
    FOKButton->SetModalResult(mrOk);
    // Reset after the value has been loaded, as loading may have run PopupEditorChanged and
    // enabled the button.
    FOKButton->SetDefault(false);
    FOKButton->SetEnabled(false);
    FOKButton->Font()->Assign(GetStyle()->GetVisibleFont());
    FOKButton->SetParent(PopupWindow());
  }
}

TWinControl* TuxCustomBlobEdit::GetPopupFocusedControl() {
  return FPopupEditor ? FPopupEditor : TuxCustomPopupEdit::GetPopupFocusedControl();
}

// An auto-sized picture asks for its own size plus 4 each way, so 100 by 80 gives 104 by 84. This
// needs the picture that SetupPopupControl has loaded.
void TuxCustomBlobEdit::GetPopupClientSize(TSize& Size) {
  TuxCustomBlobEditProperties* P = GetActiveProperties();
  auto* I = dynamic_cast<TuxPopupImage*>(FPopupEditor);
  if (P->BlobEditKind() == bekPict && P->PictureAutoSize() && I) {
    Size = TSize{I->Picture()->Width() + 4, I->Picture()->Height() + 4};
    return;
  }
  TuxCustomPopupEdit::GetPopupClientSize(Size);
}

void TuxCustomBlobEdit::PreparePopupWindow() {
  TuxCustomPopupEdit::PreparePopupWindow();
  if (!FPopupEditor || !PopupWindow()) return;
  TuxCustomEditPopupWindow* W = PopupWindow();
  const int h = FButtonHeight, w = FButtonWidth;
  W->SetSysPanelStyle(true);
  W->SetSysPanelMinHeight(h + h / 3);
  int Unit = h / 3 + w;
  // Keeps room for the buttons at the smallest width. With h = 20 and w = 50, Unit is 6 + 50 = 56,
  // so two buttons need 112 plus the scroll bar width plus 10; a lone Cancel needs 56 instead of
  // 112.
  W->SetMinWidth(GetSystemMetrics(SM_CXVSCROLL) + (FOKButton ? 2 * Unit : Unit) + h / 2);
}

void TuxCustomBlobEdit::PositionPopupChildren(const TRect& R) {
  TuxCustomPopupEdit::PositionPopupChildren(R);
  PositionButtons();
}

void TuxCustomBlobEdit::PositionButtons() {
  if (!FCancelButton || !PopupWindow()) return;
  TuxCustomEditPopupWindow* W = PopupWindow();
  // The client, grip and panel rectangles read below come from the view info, so it is
  // recalculated first.
  W->CalculateViewInfo();
  TuxCustomEditPopupWindowViewInfo* VI = W->GetViewInfo();
  const int h = FButtonHeight, w = FButtonWidth;
  const bool Top = uxIsTopGripCorner(VI->SizeGripCorner);
  const bool GripRight = VI->Sizeable && (VI->SizeGripCorner == sgcBottomRight || VI->SizeGripCorner == sgcTopRight);
  const TRect& C = VI->ClientRect;
  int Right;
  if (GripRight && VI->SizeGripRect.right > VI->SizeGripRect.left)
    Right = VI->SizeGripRect.left - h / 6;
  else {
    // Without a grip at a right corner the buttons end near the frame, 6 pixels inside it for h =
    // 20. Should a grip rectangle still lie in the right half and overlap them, they end at its
    // left edge.
    Right = W->Width() - VI->FrameWidth() - 2 * (h / 6);
    if (VI->Sizeable && VI->SizeGripRect.right > VI->SizeGripRect.left && Right > VI->SizeGripRect.left &&
        VI->SizeGripRect.left > C.left + (C.right - C.left) / 2)
      Right = VI->SizeGripRect.left;
  }
  // The panel lies above the client area when the grip is at the top, and otherwise ends
  // SysPanelExtent below it.
  const int PanelTop = Top ? C.top - VI->SysPanelExtent() : C.bottom + (VI->SysPanelExtent() - VI->SysPanelHeight);
  // Centres the buttons in the panel and shifts them 2 pixels towards the client area. With a
  // panel 26 high and h = 20 the centring offset is 3, which makes 5 in a top panel and 1 in a
  // bottom one.
  int T = PanelTop + (VI->SysPanelHeight - h) / 2 + (Top ? 2 : -2);
  TAnchors A = Top ? TAnchors{akRight, akTop} : TAnchors{akRight, akBottom};
  FCancelButton->SetBounds(Right - w, T, w, h);
  FCancelButton->SetAnchors(A);
  FCancelButton->SetVisible(true);
  if (FOKButton) {
    // OK sits left of Cancel with a gap of h / 3. With Right = 300, w = 50 and h = 20, Cancel
    // starts at 250 and OK at 194.
    FOKButton->SetBounds(Right - w - h / 3 - w, T, w, h);
    FOKButton->SetAnchors(A);
    FOKButton->SetVisible(true);
  }
}

void TuxCustomBlobEdit::PopupImageClosePopup(TObject*, int Reason) {
  // The image's own load command reports here; while the pop-up is open it
  // decides nothing, the pop-up's closing does.
  if (DroppedDown()) return;
  if (Reason == int(pcrAccept)) SaveOnClose();
  DoClosePopup(Reason);
}

void TuxCustomBlobEdit::ContainerStyleChanged(TObject* Sender) {
  TuxCustomPopupEdit::ContainerStyleChanged(Sender);
  // A closed pop-up needs no update, since SetupPopupControl assigns font and colours at the next
  // opening.
  if (!DroppedDown() || !FPopupEditor) return;
  TFont* F = GetStyle()->GetVisibleFont();
  if (auto* M = dynamic_cast<TuxPopupMemo*>(FPopupEditor)) {
    M->GetStyle()->SetColor(GetActiveStyle()->GetColor());
    M->GetStyle()->SetFont(F);
  }
  if (FOKButton) FOKButton->Font()->Assign(F);
  if (FCancelButton) FCancelButton->Font()->Assign(F);
}

void TuxCustomBlobEdit::PopupButtonClick(TObject* Sender) {
  // In a read-only pop-up FOKButton is null and cannot equal the sender, so a click there counts
  // as cancel.
  if (DroppedDown()) ClosePopupWithReason(Sender == FOKButton ? pcrAccept : pcrCancel);
}

void TuxCustomBlobEdit::PopupImageGetGraphicClass(TObject*, int, bool APastingFromClipboard, TClass& AGraphicClass) {
  AGraphicClass = GetPictureGraphicClass(APastingFromClipboard);
}

void TuxCustomBlobEdit::PopupImageEditGetGraphicClass(TObject*, bool APastingFromClipboard, TClass& AGraphicClass) {
  AGraphicClass = GetPictureGraphicClass(APastingFromClipboard);
}

// Returns true when the key has closed the pop-up, which tells the hosted editor to swallow it.
// Escape always cancels; F4 without Alt and Alt with Up or Down accept only if AlwaysSaveData is
// on. Enter accepts in an image. In a memo that wants returns, plain Enter goes into the text and
// Ctrl+Enter accepts.
bool TuxCustomBlobEdit::PopupEditorKey(Word Key, TShiftState Shift, bool IsMemo) {
  if (!DroppedDown()) return false;
  const bool Alt = Shift.Contains(ssAlt);
  TuxCustomBlobEditProperties* P = GetActiveProperties();
  TuxPopupCloseReason Reason;
  if ((Key == VK_F4 && !Alt) || Key == VK_ESCAPE || (Alt && (Key == VK_UP || Key == VK_DOWN)))
    Reason = P->AlwaysSaveData() && Key != VK_ESCAPE ? pcrAccept : pcrCancel;
  else if (Key == VK_RETURN && (!IsMemo || !P->MemoWantReturns() || Shift.Contains(ssCtrl)))
    Reason = pcrAccept;
  else
    return false;
  // Set before closing, because SaveOnClose gives the window's modal result precedence over the
  // close reason.
  PopupWindow()->SetModalResult(Reason == pcrAccept ? mrOk : mrCancel);
  ClosePopupWithReason(Reason);
  return true;
}

// In-place, the properties choose the class, with their own event told the item and record.
// Stand-alone, that event is not raised and only the fixed class and the bitmap fallback apply.
// The control's own event has the last word in both cases.
TClass TuxCustomBlobEdit::GetPictureGraphicClass(bool APastingFromClipboard) {
  TClass C;
  if (IsInplace())
    C = GetActiveProperties()->GetPictureGraphicClass(InplaceItem, InplaceRecordIndex, APastingFromClipboard);
  else {
    C = GetActiveProperties()->PictureGraphicClass();
    if (!C && APastingFromClipboard) C = TBitmap::StaticClass();
  }
  if (OnGetGraphicClass) OnGetGraphicClass(this, APastingFromClipboard, C);
  return C;
}

// Writes the hosted value back when the user changed it and the close allows it. Acceptance saves,
// cancelling does not, and a close that is neither, with no modal result and another reason, saves
// only if AlwaysSaveData is on. DoEditing can still refuse.
void TuxCustomBlobEdit::SaveOnClose() {
  if (!FPopupEditor) return;
  TuxCustomBlobEditProperties* P = GetActiveProperties();
  const int R = PopupWindow() ? PopupWindow()->ModalResult() : 0;
  // The close reason counts only while the modal result is mrNone, which is also the value used
  // when there is no window.
  const bool Accepted = R == mrOk || (R == mrNone && FCloseReason == pcrAccept);
  const bool Cancelled = R == mrCancel || (R == mrNone && FCloseReason == pcrCancel);
  if (!FPopupEditor->ModifiedAfterEnter()) return;
  if (!(Accepted || (!Cancelled && P->AlwaysSaveData()))) return;
  if (!DoEditing()) return;
  TPicture* Picture = nullptr;
  if (auto* M = dynamic_cast<TuxPopupMemo*>(FPopupEditor)) {
    SetEditValue(Variant(M->Lines()->Text()));
  } else if (auto* I = dynamic_cast<TuxPopupImage*>(FPopupEditor)) {
    Picture = I->Picture();
    FSavedGraphicClass = Picture->Graphic() ? Picture->Graphic()->ClassType() : nullptr;
    Variant V;
    I->GetEditValue(V);
    SetEditValue(V);
  }
  // Set after SetEditValue, because the value comes from the user and not from an assignment in
  // code.
  SetModifiedAfterEnter(true);
  SetModified(true);
  if (Picture) {
    TuxCustomBlobEditProperties* Own = Properties();
    // The edit's own properties are notified first, then the active ones if they are a different
    // object, so that a handler shared by way of the properties is not called twice for one
    // object.
    if (Own->OnAssignPicture) Own->OnAssignPicture(this, Picture);
    if (P != Own && P->OnAssignPicture) P->OnAssignPicture(this, Picture);
    // Whatever DoEditing does to the modified flags here is undone afterwards, on the exception
    // path too, so the edit stays marked as changed.
    SaveModifiedState();
    try {
      DoEditing();
    } catch (...) {
      RestoreModifiedState();
      throw;
    }
    RestoreModifiedState();
  }
  // Posting at once needs all three in this order: the option, a value that may be posted, and
  // successful validation. Otherwise the value stays in the edit, uncommitted.
  if (P->ImmediatePost() && CanPostEditValue() && ValidateEdit(true)) CommitEditValue(false);
}

void TuxCustomBlobEdit::PopupWindowClosed(TObject* Sender) {
  // Handlers run during closing may delete this control. The shared token outlives it, and after
  // the calls no member may be touched unless the token still says alive; that is why the early
  // return skips unlocking. SaveOnClose goes first so that the base class's closing code already
  // meets the new value.
  std::shared_ptr<bool> Alive = AliveToken();
  LockChangeEvents(true);
  try {
    SaveOnClose();
    TuxCustomPopupEdit::PopupWindowClosed(Sender);
    if (!*Alive) return;  // freed by OnCloseUp
    RefreshMouseState(false);
  } catch (...) {
    if (*Alive) LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

// While the pop-up is open the value comes live from the hosted editor. The editor's type is
// checked together with the current kind, since the kind may have changed after the editor was
// created; if they disagree, the stored edit value is returned.
void TuxCustomBlobEdit::GetEditingValue(Variant& Value) {
  TuxCustomBlobEditProperties* P = GetActiveProperties();
  if (DroppedDown() && FPopupEditor) {
    if (auto* M = dynamic_cast<TuxPopupMemo*>(FPopupEditor); M && P->BlobEditKind() == bekMemo) {
      Value = M->Lines()->Text();
      return;
    }
    if (auto* I = dynamic_cast<TuxPopupImage*>(FPopupEditor); I && P->BlobEditKind() == bekPict) {
      I->GetEditValue(Value);
      return;
    }
  }
  GetEditValue(Value);
}

void TuxCustomBlobEdit::GetCurrentDisplayText(AnsiString& Text) {
  if (auto* M = dynamic_cast<TuxPopupMemo*>(FPopupEditor); M && GetActiveProperties()->BlobEditKind() == bekMemo) {
    Text = M->Lines()->Text();
    return;
  }
  TuxCustomPopupEdit::GetCurrentDisplayText(Text);
}

void TuxCustomBlobEdit::SetDisplayValue(const Variant& Value) {
  if (auto* M = dynamic_cast<TuxPopupMemo*>(FPopupEditor); M && GetActiveProperties()->BlobEditKind() == bekMemo)
    M->InnerMemo()->SetText(VarToStr(Value));
  TuxCustomPopupEdit::SetDisplayValue(Value);
}

void TuxCustomBlobEdit::SynchronizeEditValue() {
  // Synchronising is limited to memos; for the other kinds the edit value is not text.
  if (FPopupEditor && GetActiveProperties()->BlobEditKind() == bekMemo) TuxCustomPopupEdit::SynchronizeEditValue();
}

// At design time the raw value is returned as a string for every kind. At run time only memos have
// text: the open memo's current lines, or else the stored value if it is a string.
AnsiString TuxCustomBlobEdit::Text() {
  Variant V;
  if (IsDesigning()) {
    GetEditValue(V);
    return VarToStr(V);
  }
  TuxCustomBlobEditProperties* P = GetActiveProperties();
  P->ResolveBlobEditKind();
  if (P->BlobEditKind() != bekMemo) return "";
  if (auto* M = dynamic_cast<TuxPopupMemo*>(FPopupEditor); M && DroppedDown()) return M->Lines()->Text();
  GetEditValue(V);
  return VarIsStr(V) ? VarToStr(V) : AnsiString();
}

// Mirrors Text. At run time a kind other than memo ignores the value. While the memo is open the
// text goes into it and the edit value is left as it is.
void TuxCustomBlobEdit::SetText(const AnsiString& Value) {
  if (IsDesigning()) return SetEditValue(Variant(Value));
  TuxCustomBlobEditProperties* P = GetActiveProperties();
  P->ResolveBlobEditKind();
  if (P->BlobEditKind() != bekMemo) return;
  if (auto* M = dynamic_cast<TuxPopupMemo*>(FPopupEditor); M && DroppedDown())
    M->InnerMemo()->SetText(Value);
  else
    SetEditValue(Variant(Value));
}

void TuxCustomBlobEdit::PropertiesChanged(TObject* Sender) {
  // Once destruction has begun nothing is refreshed, as the hosted editor may already be gone.
  if (ComponentState().Contains(csDestroying)) return;
  TuxCustomPopupEdit::PropertiesChanged(Sender);
  RefreshMouseState(false);
  // An existing hosted editor receives only the graphic class or the IME settings at once; the
  // other memo and picture settings wait for the next SetupPopupControl.
  if (auto* I = dynamic_cast<TuxPopupImage*>(FPopupEditor))
    I->Properties()->SetGraphicClass(GetActiveProperties()->PictureGraphicClass());
  if (auto* M = dynamic_cast<TuxPopupMemo*>(FPopupEditor)) {
    M->Properties()->SetImeMode(GetActiveProperties()->ImeMode());
    M->Properties()->SetImeName(GetActiveProperties()->ImeName());
  }
}

// ---- registration ----

void uxInitBlobEdit() {
  // These two registrations are repeated on every call, as uxDoneBlobEdit takes the properties out
  // of the registry again. Publishing the classes and properties is not undone there, so the
  // static flag limits it to the first call.
  uxRegisterEditClass<TuxBlobEdit>();
  uxGetEditPropertiesRegistry()->Register(TuxBlobEditProperties::StaticClass(),
                                          uxTranslateString("BlobEdit|Represents the BLOB editor"));
  static bool Published = false;
  if (Published) return;
  Published = true;
  RegisterClasses({TuxCustomBlobEdit::StaticClass(), TuxBlobEdit::StaticClass(),
                   TuxBlobEditProperties::StaticClass(), TuxPopupMemo::StaticClass(),
                   TuxPopupImage::StaticClass()});
  using P = TuxBlobEditProperties;
  // A default only tells the streaming code which value to leave out; it sets nothing. It has to
  // match the value a new object starts with, or a setting equal to the default would be missing
  // from the stream and come back as something else.
  RegisterProps<P>([](TPropBuilder<P>& p) {
    p.Prop("AlwaysSaveData", &P::AlwaysSaveData, &P::SetAlwaysSaveData).Default(true);
    p.Prop("AssignedValues", &P::AssignedValues);
    p.Prop("BlobEditKind", &P::BlobEditKind, &P::SetBlobEditKind).Default(bekAuto);
    // on, as the masked editors' properties start
    p.Prop("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).Default(true);
    p.Prop("BlobPaintStyle", &P::BlobPaintStyle, &P::SetBlobPaintStyle).Default(bpsIcon);
    p.Prop("ClearKey", &P::ClearKey, &P::SetClearKey).Default(TShortCut(0));
    p.Prop("ImeMode", &P::ImeMode, &P::SetImeMode).Default(imDontCare);
    p.Prop("ImeName", &P::ImeName, &P::SetImeName);
    p.Prop("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).Default(false);
    p.Prop("MemoAutoReplace", &P::MemoAutoReplace, &P::SetMemoAutoReplace).Default(false);
    p.Prop("MemoCharCase", &P::MemoCharCase, &P::SetMemoCharCase).Default(TEditCharCase::ecNormal);
    p.Prop("MemoMaxLength", &P::MemoMaxLength, &P::SetMemoMaxLength).Default(0);
    p.Prop("MemoOEMConvert", &P::MemoOEMConvert, &P::SetMemoOEMConvert).Default(false);
    p.Prop("MemoScrollBars", &P::MemoScrollBars, &P::SetMemoScrollBars).Default(ssNone);
    p.Prop("MemoWantReturns", &P::MemoWantReturns, &P::SetMemoWantReturns).Default(true);
    p.Prop("MemoWantTabs", &P::MemoWantTabs, &P::SetMemoWantTabs).Default(true);
    p.Prop("MemoWordWrap", &P::MemoWordWrap, &P::SetMemoWordWrap).Default(true);
    p.Prop("PictureAutoSize", &P::PictureAutoSize, &P::SetPictureAutoSize).Default(true);
    p.Prop("PictureFilter", &P::PictureFilter, &P::SetPictureFilter);
    // A string has no default here, so the stored test decides: the name is written only when the
    // class differs from the first registered one.
    p.Prop("PictureGraphicClassName", &P::PictureGraphicClassName, &P::SetPictureGraphicClassName)
        .Stored([](TObject* O) { return static_cast<P*>(O)->IsPictureGraphicClassNameStored(); });
    p.Prop("PictureTransparency", &P::PictureTransparency, &P::SetPictureTransparency).Default(gtDefault);
    p.Prop("PopupHeight", &P::PopupHeight, &P::SetPopupHeight).Default(200);
    p.Prop("PopupWidth", &P::PopupWidth, &P::SetPopupWidth).Default(250);
    p.Prop("ReadOnly", &P::GetReadOnly, &P::SetReadOnly).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsReadOnlyStored();
    });
    p.Prop("ShowExPopupItems", &P::ShowExPopupItems, &P::SetShowExPopupItems).Default(true);
    p.Prop("ShowPicturePopup", &P::ShowPicturePopup, &P::SetShowPicturePopup).Default(true);
    p.Prop("OnAssignPicture", &P::OnAssignPicture, &P::OnAssignPicture);
    p.Prop("OnButtonClick", &P::OnButtonClick, &P::OnButtonClick);
    p.Prop("OnChange", &P::OnChange, &P::OnChange);
    p.Prop("OnCloseQuery", &P::OnCloseQuery, &P::OnCloseQuery);
    p.Prop("OnCloseUp", &P::OnCloseUp, &P::OnCloseUp);
    p.Prop("OnEditValueChanged", &P::OnEditValueChanged, &P::OnEditValueChanged);
    p.Prop("OnGetGraphicClass", &P::OnGetGraphicClass, &P::OnGetGraphicClass);
    p.Prop("OnInitPopup", &P::OnInitPopup, &P::OnInitPopup);
    p.Prop("OnPopup", &P::OnPopup, &P::OnPopup);
    p.Prop("OnValidate", &P::OnValidate, &P::OnValidate);
  });
  using B = TuxBlobEdit;
  RegisterProps<B>([](TPropBuilder<B>& p) {
    p.Prop("Properties", &B::Properties, &B::SetProperties);
    uxPublishEditStyles(p);
    p.Prop("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(true);
    // At run time SetText ignores the text unless the kind resolves to memo, so this value depends
    // on Properties having been set before it.
    p.Prop("Text", &B::Text, &B::SetText);
    p.Prop("BeepOnEnter", &TuxCustomTextEdit::BeepOnEnter, &TuxCustomTextEdit::SetBeepOnEnter).Default(true);
    PublishControlProps(p,
                        "Align Anchors Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName "
                        "ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible "
                        "OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnKeyDown "
                        "OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDrag",
                        TControlPropDefaults{clWindow, false, true, true});
  });
}

void uxDoneBlobEdit() {
  uxGetEditPropertiesRegistry()->Unregister(TuxBlobEditProperties::StaticClass());
  delete BlobImages;
  // With the pointer reset, uxBlobEditImages can build the list again after a new initialisation.
  BlobImages = nullptr;
}
