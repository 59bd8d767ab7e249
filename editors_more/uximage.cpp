/*
 * Implements an edit control that shows, scrolls, loads, saves and exchanges a picture, along with
 * its properties, view data and view info. The edit value is a byte string holding the encoded
 * graphic, and SavePictureToValue and LoadPictureFromValue convert between it and a TPicture. The
 * editor paints the TPicture it owns, which its view info borrows, while EditValueToDrawValue
 * decodes a value into a picture the view info owns. Changes to the editor's picture arrive at
 * PictureChanged, which resets scrolling, repaints and reports the change unless a value is being
 * set. uxInitImage registers the classes and loads the shared menu images that uxDoneImage frees.
 */
#include "editors_more/uximage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editors/uxeditrepository.h"
#include "framework/uxclasses.h"
#include "framework/uxscrollbar.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/imglist.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/system.h"

// ---- picture values ----

namespace {

// A read-only stream over bytes kept elsewhere.
class TValueStream : public TCustomMemoryStream {
  PV_CLASS(TValueStream, TCustomMemoryStream)
 public:
  // The stream holds a bare pointer, so the bytes must outlive it.
  TValueStream(const char* P, std::size_t N) { SetPointer(const_cast<char*>(P), Int64(N)); }
  // Reporting zero bytes written keeps the const_cast above from letting a Write change the
  // caller's bytes.
  LongInt Write(const void*, LongInt) override { return 0; }
};

// Builds a little-endian number from its highest byte down, whatever the alignment of P. Bytes 00
// 01 with N = 2 give 1 first, then (1 << 8) | 0 = 0x0100. N may be at most 4, the size of the
// result.
unsigned ReadLe(const char* P, int N) {
  unsigned V = 0;
  for (int I = N - 1; I >= 0; --I) V = (V << 8) | static_cast<unsigned char>(P[I]);
  return V;
}

}  // namespace

// The order matters: the first entry is the class new properties start with and the one
// GetDefaultGraphicClass returns.
const std::vector<TClass>& uxGraphicClassList() {
  // Metafiles have no decoder on this platform and are not listed.
  static const std::vector<TClass> List{TBitmap::StaticClass(), TIcon::StaticClass(),
                                        TJPEGImage::StaticClass()};
  return List;
}

// Ignores case and returns null for a name that is not in the list.
TClass FindGraphicClass(const AnsiString& Name) {
  for (TClass C : uxGraphicClassList())
    if (SameText(C->Name, Name)) return C;
  return nullptr;
}

// Once this returns false, callers may use Picture->Graphic() without a null test of their own.
bool uxIsPictureEmpty(TPicture* Picture) {
  return !Picture || !Picture->Graphic() || Picture->Graphic()->Empty();
}

// The value holds just what the graphic writes and does not record its class, so whoever loads it
// must supply the matching class. An empty picture gives an empty string.
AnsiString SavePictureToValue(TPicture* Picture) {
  if (uxIsPictureEmpty(Picture)) return "";
  TMemoryStream M;
  Picture->Graphic()->SaveToStream(&M);
  return AnsiString(static_cast<const char*>(M.Memory()), std::size_t(M.Size()));
}

// A value that is not a string, or is empty, clears the picture, and so do bytes that fail to
// decode. A null GraphicClass means the bytes are read as a bitmap.
void LoadPictureFromValue(TPicture* Picture, TClass GraphicClass, const Variant& Value) {
  if (!Picture) return;
  if (!VarIsStr(Value) || Value.AsString().empty()) {
    Picture->SetGraphic(nullptr);
    return;
  }
  // P and the stream below point into S, so S has to stay alive and unchanged until loading is
  // done.
  const AnsiString S = Value.AsString();
  const char* P = S.data();
  std::size_t N = S.size();
  // Skips an eight-byte header when one is present: the number 1, then 0x0100, then the count of
  // bytes that follow. A 108-byte value starting 01 00 00 01 64 00 00 00 matches, since 0x64 = 100
  // = 108 - 8. The test N > 7 comes first so that the reads stay inside the string and N - 8
  // cannot wrap round.
  if (N > 7 && ReadLe(P, 2) == 1 && ReadLe(P + 2, 2) == 0x0100 && ReadLe(P + 4, 4) == N - 8) {
    P += 8;
    N -= 8;
  }
  try {
    TValueStream Stream(P, N);
    if (GraphicClass) {
      // The unique_ptr frees the graphic on each way out, including a failed load.
      std::unique_ptr<TObject> O(CreateObject(GraphicClass, nullptr));
      auto* G = dynamic_cast<TGraphic*>(O.get());
      // Caught by the handler below, so a class that is no graphic clears the picture instead of
      // raising to the caller.
      if (!G) throw EInvalidGraphic("Unknown picture kind");
      G->LoadFromStream(&Stream);
      Picture->SetGraphic(G);
    } else {
      Picture->Bitmap()->LoadFromStream(&Stream);
    }
  } catch (const Exception&) {
    // Bytes that are no picture of this kind show nothing.
    Picture->SetGraphic(nullptr);
  }
}

// Fits W by H into C at the same proportions, enlarging if need be, and anchors the result at the
// top left. For C of 200 by 100, a 100 by 100 picture has the smaller ratio (2 >= 1) and becomes
// 100 by 100, while a 400 by 100 one keeps the width and gets height 200 * 100 / 400 = 50. Any
// size that is not positive returns C unchanged.
TRect GetProportionalRect(const TRect& C, int W, int H) {
  const int CW = C.right - C.left, CH = C.bottom - C.top;
  if (CW <= 0 || CH <= 0 || W <= 0 || H <= 0) return C;
  TRect R = C;
  // The products below are taken in long long so that large pictures do not overflow int. The
  // division drops the fraction and can reach 0: 1000 by 1 in a 100 by 100 area gives height 100 *
  // 1 / 1000 = 0.
  if (static_cast<long double>(CW) / CH >= static_cast<long double>(W) / H)
    R.right = C.left + int(static_cast<long long>(CH) * W / H);
  else
    R.bottom = C.top + int(static_cast<long long>(CW) * H / W);
  return R;
}

// Returns where the whole picture lies, which may reach outside C, so the caller has to clip. The
// scroll offsets count only when neither Stretch nor Center is set. Centring a 140 wide picture in
// 100 shifts it by (100 - 140) / 2 = -20, cutting 20 from each side.
TRect uxImagePictureRect(const TRect& C, int W, int H, bool Stretch, bool Center, int OffsetX, int OffsetY) {
  TRect R;
  if (Stretch) {
    R = GetProportionalRect(C, W, H);
    if (Center) OffsetRect(&R, ((C.right - C.left) - (R.right - R.left)) / 2, ((C.bottom - C.top) - (R.bottom - R.top)) / 2);
    return R;
  }
  R = TRect{C.left, C.top, C.left + W, C.top + H};
  if (Center)
    OffsetRect(&R, ((C.right - C.left) - W) / 2, ((C.bottom - C.top) - H) / 2);
  else
    OffsetRect(&R, -OffsetX, -OffsetY);
  return R;
}

// ---- pop-up menu layout ----

TBitmap* TuxPopupMenuLayout::CustomMenuItemGlyph() {
  // Reading this property creates the bitmap. Code that only asks whether there is a glyph uses
  // CustomMenuItemGlyphOrNull instead.
  if (!FGlyph) FGlyph = std::make_unique<TBitmap>();
  return FGlyph.get();
}

// Null drops the glyph. Otherwise the contents go into the layout's own bitmap and the caller
// keeps ownership of Value.
void TuxPopupMenuLayout::SetCustomMenuItemGlyph(TBitmap* Value) {
  if (!Value) {
    FGlyph.reset();
    return;
  }
  CustomMenuItemGlyph()->Assign(Value);
}

void TuxPopupMenuLayout::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxPopupMenuLayout*>(Source);
  if (!S) return TPersistent::Assign(Source);
  FMenuItems = S->FMenuItems;
  FCustomMenuItemCaption = S->FCustomMenuItemCaption;
  // Passes the raw pointer so that a source without a glyph clears this one, where the getter
  // would create an empty bitmap in the source.
  SetCustomMenuItemGlyph(S->FGlyph.get());
}

// ---- properties ----

TuxCustomImageProperties::TuxCustomImageProperties(TPersistent* AOwner)
    : TuxCustomEditProperties(AOwner),
      FGraphicClass(uxGraphicClassList().front()),
      FPopupMenuLayout(std::make_unique<TuxPopupMenuLayout>(dynamic_cast<TuxCustomImage*>(AOwner))) {}

void TuxCustomImageProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomImageProperties*>(Source);
  if (!S) return TuxCustomEditProperties::Assign(Source);
  // EndUpdate has to run on both the normal and the failing path to balance this call.
  BeginUpdate();
  try {
    TuxCustomEditProperties::Assign(Source);
    SetCaption(S->Caption());
    SetCenter(S->Center());
    SetCustomFilter(S->CustomFilter());
    SetGraphicClass(S->GraphicClass());
    SetGraphicTransparency(S->GraphicTransparency());
    SetPopupMenuLayout(S->PopupMenuLayout());
    SetShowFocusRect(S->ShowFocusRect());
    SetStretch(S->Stretch());
    OnAssignPicture = S->OnAssignPicture;
    OnCustomClick = S->OnCustomClick;
    OnGetGraphicClass = S->OnGetGraphicClass;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// A picture has no text of its own, so any value that is not null is represented by the caption.
void TuxCustomImageProperties::GetDisplayText(const Variant& Value, AnsiString& Text, bool) {
  Text = VarIsNull(Value) ? AnsiString() : FCaption;
}

TuxCustomEditClass TuxCustomImageProperties::GetContainerClass() { return TuxImage::StaticClass(); }

TuxViewInfoFactory TuxCustomImageProperties::GetViewInfoClass() {
  return []() -> TuxCustomEditViewInfo* { return new TuxImageViewInfo(); };
}

TuxViewDataFactory TuxCustomImageProperties::GetViewDataClass() {
  return [](TuxCustomEditProperties* P, TuxCustomEditStyle* S, bool I) -> TuxCustomEditViewData* {
    return new TuxImageViewData(P, S, I);
  };
}

// Checks nothing in the value itself. It gives the OnAssignPicture handlers their chance to alter
// the editor's picture, the editor's own first and then the repository item's, with edit value
// assignment locked meanwhile.
void TuxCustomImageProperties::ValidateDisplayValue(Variant&, TCaption&, bool&, TuxCustomEdit* Edit) {
  auto* Image = dynamic_cast<TuxCustomImage*>(Edit);
  if (!Image) return;
  Image->LockEditValueAssign(true);
  try {
    auto* Own = Image->ImageProperties();
    if (Own->OnAssignPicture) Own->OnAssignPicture(Image, Image->Picture());
    if (Image->RepositoryItem()) {
      auto* P = dynamic_cast<TuxCustomImageProperties*>(Image->GetActiveProperties());
      // Comparing with Own keeps the same handler from running twice when the active properties
      // are the editor's own.
      if (P && P != Own && P->OnAssignPicture) P->OnAssignPicture(Image, Image->Picture());
    }
  } catch (...) {
    Image->LockEditValueAssign(false);
    throw;
  }
  Image->LockEditValueAssign(false);
  // DoEditing runs with the modified-after-enter flag cleared, and the saved state is put back
  // whether it returns or throws.
  Image->SaveModifiedState();
  Image->SetModifiedAfterEnter(false);
  try {
    Image->DoEditing();
  } catch (...) {
    Image->RestoreModifiedState();
    throw;
  }
  Image->RestoreModifiedState();
}

TClass TuxCustomImageProperties::GetDefaultGraphicClass() { return uxGraphicClassList().front(); }

// The stored class comes first, then bitmap as the fallback for pasting, and the event has the
// last word. The result can still be null, which LoadPictureFromValue takes as a bitmap.
TClass TuxCustomImageProperties::GetGraphicClass(TObject* AItem, int ARecordIndex, bool APastingFromClipboard) {
  TClass C = FGraphicClass;
  if (!C && APastingFromClipboard) C = TBitmap::StaticClass();
  if (OnGetGraphicClass) OnGetGraphicClass(AItem, ARecordIndex, APastingFromClipboard, C);
  return C;
}

AnsiString TuxCustomImageProperties::GraphicClassName() const {
  return FGraphicClass ? AnsiString(FGraphicClass->Name) : AnsiString();
}

// An empty name sets the class to null, while an unknown name leaves the present class as it is.
void TuxCustomImageProperties::SetGraphicClassName(const AnsiString& Value) {
  if (Value.empty()) return SetGraphicClass(nullptr);
  if (TClass C = FindGraphicClass(Value)) SetGraphicClass(C);
}

void TuxCustomImageProperties::DefineProperties(TFiler* Filer) {
  TuxCustomEditProperties::DefineProperties(Filer);
  // New properties start with a class set, so a cleared class needs its own mark in the stream.
  // The mark is written only while the class is null, and reading it clears the class again.
  Filer->DefineProperty(
      "IsGraphicClassNameEmpty", [this](TReader* R) { if (R->ReadBoolean()) SetGraphicClass(nullptr); },
      [](TWriter* W) { W->WriteBoolean(true); }, FGraphicClass == nullptr);
}

// ---- view info ----

TuxImageViewInfo::~TuxImageViewInfo() {
  // A borrowed picture belongs to someone else, such as the editor, and must not be deleted here.
  if (FOwnsPicture) delete Picture;
}

// Changes from a borrowed picture to an owned one on first use, dropping the borrowed pointer
// without freeing it. Later calls return the same object, so decoding value after value reuses it.
TPicture* TuxImageViewInfo::OwnPicture() {
  if (!FOwnsPicture) {
    Picture = new TPicture();
    FOwnsPicture = true;
  }
  return Picture;
}

void TuxImageViewInfo::Assign(TObject* Source) {
  TuxCustomEditViewInfo::Assign(Source);
  if (auto* S = dynamic_cast<TuxImageViewInfo*>(Source)) {
    ShowFocusRect = S->ShowFocusRect;
    TopLeftX = S->TopLeftX;
    TopLeftY = S->TopLeftY;
    Caption = S->Caption;
    Center = S->Center;
    Stretch = S->Stretch;
    // Copies the pointer, not the picture, so the source's picture must outlive its use here. A
    // view info that already owns a picture keeps it, as overwriting the pointer would leak it.
    if (!FOwnsPicture) Picture = S->Picture;
  }
}

// Matches the case in which Paint draws the caption in TextColor.
bool TuxImageViewInfo::NeedsRepaintOnStateChange() { return uxIsPictureEmpty(Picture) && !Caption.empty(); }

// Without a picture the base painting comes first and the caption and focus frame go on top. With
// one, the base paints only around the client area, then the picture is drawn, and last the
// background it leaves free is filled, so that no pixel is first filled and then covered.
void TuxImageViewInfo::Paint(TuxCanvas* Canvas) {
  TRect C = ClientRect;
  if (uxIsPictureEmpty(Picture)) {
    TuxCustomEditViewInfo::Paint(Canvas);
    if (!Caption.empty()) {
      if (Font) Canvas->SetFont(Font);
      Canvas->Font()->SetColor(TextColor);
      // A clear brush keeps the text and the frame from filling what lies behind them. It is set
      // back to solid before returning.
      Canvas->Brush()->SetStyle(bsClear);
      Canvas->DrawText(Caption, C, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (ShowFocusRect) {
      Canvas->Brush()->SetStyle(bsClear);
      Canvas->Pen()->SetColor(TextColor);
      Canvas->Canvas()->Rectangle(C);
    }
    Canvas->Brush()->SetStyle(bsSolid);
    return;
  }
  // The region is needed twice: after the base painting and again at the end. The first restore
  // therefore passes false, and the last one leaves that argument at its default.
  TuxRegion* Saved = Canvas->GetClipRegion();
  Canvas->ExcludeClipRect(C);
  TuxCustomEditViewInfo::Paint(Canvas);
  Canvas->SetClipRegion(Saved, rcoCopy, false);
  if (ShowFocusRect) {
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Pen()->SetColor(TextColor);
    Canvas->Canvas()->Rectangle(C);
    Canvas->Brush()->SetStyle(bsSolid);
    // Moves the picture inside the one-pixel frame so that it cannot paint over it. C is a copy,
    // so ClientRect keeps its size.
    InflateRect(&C, -1, -1);
  }
  // Cuts off the parts of a scrolled or oversized picture that fall outside the client area.
  Canvas->IntersectClipRect(C);
  TGraphic* G = Picture->Graphic();
  const TRect PR = uxImagePictureRect(C, G->Width(), G->Height(), Stretch, Center, TopLeftX, TopLeftY);
  // A see-through graphic on an opaque editor needs the background beneath it. The two are put
  // together in a bitmap and reach the screen in one draw, which avoids flicker.
  if (Transparent || !G->Transparent()) {
    Canvas->Canvas()->StretchDraw(PR, G);
  } else {
    try {
      if (!FCacheBitmap) FCacheBitmap = std::make_unique<TBitmap>();
      // A stretched picture can come out with a side of 0, and the bitmap needs at least one pixel
      // each way.
      const int W = std::max(1, int(PR.right - PR.left)), H = std::max(1, int(PR.bottom - PR.top));
      // The bitmap is kept between paints and resized only when the size differs. Its contents are
      // drawn afresh each time.
      if (FCacheBitmap->Width() != W || FCacheBitmap->Height() != H) FCacheBitmap->SetSize(W, H);
      FCacheBitmap->Canvas()->Brush()->SetColor(FillColor);
      FCacheBitmap->Canvas()->FillRect(TRect{0, 0, W, H});
      FCacheBitmap->Canvas()->StretchDraw(TRect{0, 0, W, H}, G);
      Canvas->Draw(PR.left, PR.top, FCacheBitmap.get());
    } catch (const EOutOfResources&) {
      // If the bitmap cannot be made, the same result is drawn straight onto the canvas,
      // background first.
      Canvas->FillRect(C, FillColor);
      Canvas->Canvas()->StretchDraw(PR, G);
    }
  }
  // Fills what the picture leaves uncovered, with the picture's area excluded so that it survives.
  // In a client area 100 wide, a picture from 0 to 60 leaves the strip from 60 to 100. A picture
  // that covers the whole area needs no fill.
  if (!Transparent && !(PR.left <= C.left && PR.top <= C.top && PR.right >= C.right && PR.bottom >= C.bottom)) {
    Canvas->ExcludeClipRect(PR);
    Canvas->FillRect(C, FillColor);
  }
  Canvas->SetClipRegion(Saved, rcoCopy);
}

// ---- view data ----

void TuxImageViewData::Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button,
                                 TShiftState Shift, TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) {
  TuxCustomEditViewData::Calculate(Canvas, Bounds, P, Button, Shift, ViewInfo, IsMouseEvent);
  // Measuring lays the editor out into a plain view info, which has none of
  // the picture's fields.
  auto* VI = dynamic_cast<TuxImageViewInfo*>(ViewInfo);
  if (IsRectEmpty(&Bounds) || !VI) return;
  TuxCustomImageProperties* Props = ImageProperties();
  VI->Caption = Props->Caption();
  VI->Center = Props->Center();
  VI->Stretch = Props->Stretch();
  // Only a focused editor that is not in place gets the frame.
  VI->ShowFocusRect = Props->ShowFocusRect() && Focused && !IsInplace;
  // Such pictures cannot be scrolled, the same rule CanScrollPicture applies, so an old offset
  // must not linger.
  if (VI->Center || VI->Stretch) VI->TopLeftX = VI->TopLeftY = 0;
}

// Decodes into the view info's own picture. If the view info was borrowing the editor's,
// OwnPicture parts from it first, so neither loading nor clearing here touches the editor.
void TuxImageViewData::EditValueToDrawValue(TuxCanvas*, const Variant& Value, TuxCustomEditViewInfo* ViewInfo) {
  auto* VI = dynamic_cast<TuxImageViewInfo*>(ViewInfo);
  if (!VI) return;
  if (VarIsStr(Value) && !Value.AsString().empty()) {
    TPicture* Pic = VI->OwnPicture();
    LoadPictureFromValue(Pic, ImageProperties()->GetGraphicClass(Item, RecordIndex, false), Value);
    // gtDefault leaves the transparency as the graphic loaded it.
    if (ImageProperties()->GraphicTransparency() != gtDefault && !uxIsPictureEmpty(Pic))
      Pic->Graphic()->SetTransparent(ImageProperties()->GraphicTransparency() == gtTransparent);
  } else if (VI->Picture) {
    VI->OwnPicture()->SetGraphic(nullptr);
  }
}

namespace {
// Rounds to the nearest integer, halves to even.
int RoundEven(double V) { return int(std::nearbyint(V)); }
}  // namespace

// Three cases: an editor that is not in place is as large as its picture, one in place is as large
// as its present inner area, and with no editor at all the value is decoded just to be measured.
TSize TuxImageViewData::InternalGetEditContentSize(TuxCanvas* Canvas, const Variant& Value,
                                                   const TuxEditSizeProperties& SizeProperties) {
  auto* Image = dynamic_cast<TuxCustomImage*>(Edit);
  // The editor measures itself while it is being made, before it has its picture.
  if (!IsInplace)
    return Image && Image->Picture() ? TSize{Image->Picture()->Width(), Image->Picture()->Height()} : TSize{0, 0};
  if (Edit) {
    // Used as four border widths, not as a rectangle.
    TRect W;
    Edit->GetBorderWidths(W);
    return TSize{Edit->Width() - W.left - W.right, Edit->Height() - W.top - W.bottom};
  }
  TSize S{0, ImageProperties()->DefaultContentHeight()};
  if (VarIsStr(Value)) {
    TPicture Pic;
    LoadPictureFromValue(&Pic, ImageProperties()->GetGraphicClass(Item, RecordIndex, false), Value);
    const int PW = Pic.Width(), PH = Pic.Height();
    S = TSize{PW, PH};
    // The given width wins, and the height is used only when the width cannot be. A 200 by 100
    // picture at width 50 measures 50 by 50 * 100 / 200 = 25.
    if (ImageProperties()->Stretch()) {
      if (SizeProperties.Width > 0 && PW > 0) {
        S.cx = SizeProperties.Width;
        S.cy = RoundEven(double(SizeProperties.Width) * PH / PW);
      } else if (SizeProperties.Height > 0 && PH > 0) {
        S.cy = SizeProperties.Height;
        S.cx = RoundEven(double(SizeProperties.Height) * PW / PH);
      }
    }
  } else if (!ImageProperties()->Caption().empty()) {
    // The font has to be set before TextExtent, which measures with the canvas's current one.
    if (Style) Canvas->SetFont(Style->GetVisibleFont());
    Canvas->TextExtent(ImageProperties()->Caption(), S);
  }
  return S;
}

// ---- the control ----

TuxCustomImage::TuxCustomImage(TComponent* AOwner, bool AIsInplace) : TuxCustomEdit(AOwner, AIsInplace) {}

TuxCustomImage::~TuxCustomImage() {
  // Detached first so that nothing the picture does while being destroyed can call back into a
  // control that is itself going away.
  if (FPicture) FPicture->OnChange = nullptr;
}

// The picture is made after the base set-up and the sizing, so methods that can run during those
// steps have to allow for a null FPicture.
void TuxCustomImage::Initialize() {
  TuxCustomEdit::Initialize();
  SetAutoSize(false);
  SetWidth(140);
  SetHeight(100);
  FClipboardFormat = CF_PICTURE;
  FPicture = std::make_unique<TPicture>();
  FPicture->OnChange = TNotifyEvent(this, &TuxCustomImage::PictureChanged);
  // The view info only borrows the picture. The cast relies on GetViewInfoClass making a
  // TuxImageViewInfo.
  static_cast<TuxImageViewInfo*>(GetViewInfo())->Picture = FPicture.get();
}

void TuxCustomImage::InitializeViewData(TuxCustomEditViewData* ViewData) {
  TuxCustomEdit::InitializeViewData(ViewData);
  ViewData->Focused = IsContainerFocused();
}

// An open file dialog takes the focus away, yet the editor still counts as focused until the
// dialog closes.
bool TuxCustomImage::IsContainerFocused() { return FDialogShowing || Focused(); }

void TuxCustomImage::GetEditValue(Variant& Value) {
  AnsiString S = SavePictureToValue(FPicture.get());
  Value = S.empty() ? Null() : Variant(S);
}

void TuxCustomImage::SetEditValueInternal(const Variant& Value) {
  // The previous flag is restored rather than cleared, so nested calls keep it set until the
  // outermost one ends. While it is set, PictureChanged neither marks the editor modified nor
  // calls DoChange.
  const bool Saved = FSettingValue;
  FSettingValue = true;
  try {
    if (VarIsStr(Value))
      LoadPictureFromValue(FPicture.get(), GetGraphicClass(false), Value);
    else
      FPicture->SetGraphic(nullptr);
  } catch (...) {
    FSettingValue = Saved;
    throw;
  }
  FSettingValue = Saved;
  SetModifiedAfterEnter(false);
}

// Runs on each change the picture reports, and is called directly when the properties change.
// Change events are locked for its length, and the scroll bars are settled only after the lock is
// released, on the failing path too.
void TuxCustomImage::PictureChanged(TObject*) {
  LockChangeEvents(true);
  try {
    TGraphic* G = FPicture->Graphic();
    // Asks for the handle only for its side effect; the result is dropped.
    if (auto* Icon = dynamic_cast<TIcon*>(G)) (void)Icon->Handle();
    TuxImageTransparency T = ActiveProperties()->GraphicTransparency();
    if (T != gtDefault && !uxIsPictureEmpty(FPicture.get())) {
      // Setting the transparency can itself report a change, so the handler is taken off meanwhile
      // to keep this method from entering itself.
      TNotifyEvent Old = FPicture->OnChange;
      FPicture->OnChange = nullptr;
      G->SetTransparent(T == gtTransparent);
      FPicture->OnChange = Old;
    }
    if (!FIsCreating && !IsLoading()) {
      auto* VI = static_cast<TuxImageViewInfo*>(GetViewInfo());
      // A changed picture is shown from its top left corner, so the painted offset and both bars
      // go back to the start together.
      VI->TopLeftX = VI->TopLeftY = 0;
      for (TuxControlScrollBar* Bar : {HScrollBar(), VScrollBar()})
        if (Bar) {
          Bar->Data.Position = 0;
          if (Bar->Position() > Bar->Min()) Bar->SetPosition(Bar->Min());
        }
      if (HandleAllocated()) {
        CalculateAtCursor();
        Invalidate();
      }
    }
    // Only a change made through RunCommand or another user action marks the editor as modified by
    // the user.
    if (!FSettingValue) {
      if (UserAction()) ModifiedByUser();
      DoChange();
    }
    if (ActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(true)) CommitEditValue(false);
  } catch (...) {
    LockChangeEvents(false);
    if (!FIsCreating) UpdateScrollBars();
    throw;
  }
  LockChangeEvents(false);
  if (!FIsCreating) UpdateScrollBars();
}

void TuxCustomImage::PropertiesChanged(TObject* Sender) {
  if (IsDestroying()) return;
  // Applies the new transparency and layout to the present picture. FPicture is still null if this
  // runs before Initialize has made it.
  if (FPicture) PictureChanged(nullptr);
  if (!FIsCreating) UpdateScrollBars();
  TuxCustomEdit::PropertiesChanged(Sender);
}

// ---- scrolling ----

namespace {
// Pixels moved by one line step, shared by the bar set-up and Scroll.
constexpr int ImageScrollStep = 8;
}

// Centred, stretched and auto-sized pictures have no hidden part to scroll to by offset, and an
// editor in place does not scroll.
bool TuxCustomImage::CanScrollPicture() {
  if (IsInplace() || AutoSize() || uxIsPictureEmpty(FPicture.get())) return false;
  TuxCustomImageProperties* P = ActiveProperties();
  return !P->Center() && !P->Stretch();
}

TRect TuxCustomImage::GetClientBounds() {
  // Worked out afresh rather than read from the view info: while the scroll
  // bars are being settled the view info still has the previous layout.
  if (IsInplace()) return TuxCustomEdit::GetClientBounds();
  std::unique_ptr<TuxCustomEditViewData> D(CreateViewData());
  TRect E;
  // E holds the space taken at each side, not a rectangle. With a width of 140 and 2 at left and
  // right, the result runs from 2 to 138. The maximum keeps a very small editor from giving an
  // inverted rectangle.
  D->GetClientExtent(GetViewInfo(), E);
  return TRect{E.left, E.top, std::max<int>(E.left, Width() - E.right), std::max<int>(E.top, Height() - E.bottom)};
}

void TuxCustomImage::SetAutoSize(bool Value) {
  TuxCustomEdit::SetAutoSize(Value);
  // Auto-size decides whether CanScrollPicture allows scrolling, so the bars have to follow it.
  if (!FIsCreating && !IsLoading()) UpdateScrollBars();
}

void TuxCustomImage::ContainerStyleChanged(TObject* Sender) {
  TuxCustomEdit::ContainerStyleChanged(Sender);
  if (!FIsCreating && !IsLoading() && !IsDestroying()) UpdateScrollBars();
}

void TuxCustomImage::InitScrollBarsParameters() {
  // Nothing to scroll: both bars get an empty range at position 0.
  if (!CanScrollPicture()) {
    SetScrollBarInfo(sbHorizontal, 0, 0, ImageScrollStep, 0, 0, false, true);
    SetScrollBarInfo(sbVertical, 0, 0, ImageScrollStep, 0, 0, false, true);
    return;
  }
  const TRect C = GetClientBounds();
  const int W = FPicture->Width(), H = FPicture->Height();
  const int PageX = std::max<int>(C.right - C.left, 0), PageY = std::max<int>(C.bottom - C.top, 0);
  // A position past the last page (the editor grew) comes back to it.
  const int X = std::clamp(HScrollBar()->Position(), 0, std::max(W - PageX, 0));
  const int Y = std::clamp(VScrollBar()->Position(), 0, std::max(H - PageY, 0));
  // The upper end is inclusive and the page counts towards it. A 300 wide picture in a 100 wide
  // area has the range 0 to 299 with page 100, so the last position is 200, the same limit the
  // clamp above uses.
  SetScrollBarInfo(sbHorizontal, 0, W - 1, ImageScrollStep, PageX, X, true, true);
  SetScrollBarInfo(sbVertical, 0, H - 1, ImageScrollStep, PageY, Y, true, true);
}

// Line steps start from the bar's position, while other codes take the position passed in. The
// corrected position goes back to the caller through ScrollPos.
void TuxCustomImage::Scroll(TScrollBarKind Kind, TScrollCode Code, int& ScrollPos) {
  TuxControlScrollBar* Bar = Kind == sbHorizontal ? HScrollBar() : VScrollBar();
  if (!Bar || !CanScrollPicture()) return;
  const TRect C = GetClientBounds();
  const int Size = Kind == sbHorizontal ? FPicture->Width() : FPicture->Height();
  const int Page = Kind == sbHorizontal ? C.right - C.left : C.bottom - C.top;
  int Pos = ScrollPos;
  if (Code == scLineUp)
    Pos = Bar->Position() - ImageScrollStep;
  else if (Code == scLineDown)
    Pos = Bar->Position() + ImageScrollStep;
  // With size 300 and page 100, a line down from 196 asks for 204 and gets 200, and a line up from
  // 5 asks for -3 and gets 0. A picture smaller than the page stays at 0.
  Pos = std::clamp(Pos, 0, std::max(Size - Page, 0));
  ScrollPos = Pos;
  Bar->Data.Position = Pos;
  if (Bar->Position() != Pos) Bar->SetPosition(Pos);
  UpdateViewOffsets();
}

// Carries the bar positions over to the offsets Paint uses. A hidden bar counts as 0, and
// unchanged offsets return early so that nothing is repainted needlessly.
void TuxCustomImage::UpdateViewOffsets() {
  auto* VI = static_cast<TuxImageViewInfo*>(GetViewInfo());
  const int X = IsHScrollBarVisible() ? HScrollBar()->Position() : 0;
  const int Y = IsVScrollBarVisible() ? VScrollBar()->Position() : 0;
  if (X == VI->TopLeftX && Y == VI->TopLeftY) return;
  VI->TopLeftX = X;
  VI->TopLeftY = Y;
  if (HandleAllocated()) {
    TRect R = VI->ClientRect;
    InvalidateRect(R, false);
  }
}

void TuxCustomImage::UpdateScrollBars(bool) {
  if (!HasScrollBars() || IsDestroying() || FIsCreating) return;
  // Taken before the base call, which may show or hide bars, so that a change can be noticed
  // afterwards.
  const bool H0 = IsHScrollBarVisible(), V0 = IsVScrollBarVisible();
  TuxControl::UpdateScrollBars();
  if (!HScrollBar()) return;
  if (IsHScrollBarVisible() != H0 || IsVScrollBarVisible() != V0) {
    // The client area changed: lay the editor out again and paint it whole.
    if (HandleAllocated()) {
      CalculateAtCursor();
      Invalidate();
    }
  }
  UpdateViewOffsets();
}

// In place, the properties decide with the item and record at hand, including their own event.
// Otherwise only their stored class is used. In both cases the editor's event comes last and can
// override the choice.
TClass TuxCustomImage::GetGraphicClass(bool APastingFromClipboard) {
  TClass C;
  if (IsInplace())
    C = ActiveProperties()->GetGraphicClass(InplaceItem, InplaceRecordIndex, APastingFromClipboard);
  else {
    C = ActiveProperties()->GraphicClass();
    if (!C && APastingFromClipboard) C = TBitmap::StaticClass();
  }
  if (OnGetGraphicClass) OnGetGraphicClass(this, APastingFromClipboard, C);
  return C;
}

// JPEG depends on the bitmap format as well, because PasteFromClipboard receives a bitmap and
// compresses it. Icons cannot be pasted, and other classes, or none, go by FClipboardFormat.
bool TuxCustomImage::CanPasteFromClipboard() {
  TClass C = ActiveProperties()->GraphicClass();
  if (C == TBitmap::StaticClass() || C == TJPEGImage::StaticClass()) return ClipboardHasFormat(CF_BITMAP);
  if (C == TIcon::StaticClass()) return false;
  return ClipboardHasFormat(FClipboardFormat);
}

// Runs the editor's own handler and then the repository item's, skipping the second when both are
// the same properties object.
void TuxCustomImage::DoOnCustomClick() {
  auto* Own = ImageProperties();
  if (Own->OnCustomClick) Own->OnCustomClick(this);
  if (RepositoryItem()) {
    auto* P = ActiveProperties();
    if (P != Own && P->OnCustomClick) P->OnCustomClick(this);
  }
}

void TuxCustomImage::Clear() {
  // If editing is refused the picture stays. Otherwise the change goes on through PictureChanged.
  if (DoEditing()) FPicture->SetGraphic(nullptr);
}

void TuxCustomImage::CopyToClipboard() {
  if (FPicture->Graphic()) CopyPictureToClipboard(FPicture.get());
}

void TuxCustomImage::CutToClipboard() {
  // Copying has to come first, as Clear removes the graphic. If editing is refused, the cut
  // amounts to a copy.
  CopyToClipboard();
  Clear();
}

void TuxCustomImage::PasteFromClipboard() {
  // The clipboard is checked first so that editing does not begin when there is nothing to paste.
  if (!CanPasteFromClipboard() || !DoEditing()) return;
  // The platform's clipboard gives pictures as bitmaps.
  TPicture Pasted;
  if (!PastePictureFromClipboard(&Pasted)) return;
  if (GetGraphicClass(true) == TJPEGImage::StaticClass()) {
    // A JPEG graphic takes the pasted bitmap compressed.
    TJPEGImage Jpeg;
    Jpeg.Assign(Pasted.Graphic());
    FPicture->SetGraphic(&Jpeg);
  } else {
    FPicture->Bitmap()->Assign(Pasted.Graphic());
  }
}

void TuxCustomImage::LoadFromFile() {
  if (!CanModify()) return;
  TOpenPictureDialog Dialog(nullptr);
  const AnsiString Custom = ActiveProperties()->CustomFilter();
  TClass C = ActiveProperties()->GraphicClass();
  // A custom filter wins, then the filter for the chosen class, then the one for all graphics.
  Dialog.SetFilter(!Custom.empty() ? Custom : C ? ::GraphicFilter(C) : ::GraphicFilter());
  FDialogShowing = true;
  bool Ok;
  try {
    Ok = Dialog.Execute();
  } catch (...) {
    FDialogShowing = false;
    throw;
  }
  FDialogShowing = false;
  // Editing begins only once a file has been chosen, so cancelling leaves the value alone.
  if (Ok && DoEditing()) {
    FPicture->LoadFromFile(Dialog.FileName());
    DoClosePopup(4);
  } else {
    DoClosePopup(3);
  }
}

void TuxCustomImage::SaveToFile() {
  if (uxIsPictureEmpty(FPicture.get())) return;
  TSavePictureDialog Dialog(nullptr);
  const AnsiString Custom = ActiveProperties()->CustomFilter();
  // The filter and extension follow the graphic actually held, since that is what gets written,
  // and not the class set in the properties.
  TClass C = FPicture->Graphic()->ClassType();
  Dialog.SetFilter(!Custom.empty() ? Custom : ::GraphicFilter(C));
  Dialog.SetDefaultExt(GraphicExtension(C));
  FDialogShowing = true;
  bool Ok;
  try {
    Ok = Dialog.Execute();
  } catch (...) {
    FDialogShowing = false;
    throw;
  }
  FDialogShowing = false;
  if (Ok) FPicture->SaveToFile(Dialog.FileName());
}

// The numbers are the menu item tags. They also index MenuCaptions, the menu images and the
// Enabled table, and are cast to TuxPopupMenuItem, so all of these must keep the same order. The
// user action flag is set for the length of the command so that PictureChanged counts the change
// as the user's, and then returns to its former state.
void TuxCustomImage::RunCommand(int Command) {
  const bool Saved = UserAction();
  SetUserAction(true);
  try {
    switch (Command) {
      case 0: CutToClipboard(); break;
      case 1: CopyToClipboard(); break;
      case 2: PasteFromClipboard(); break;
      case 3: Clear(); break;
      case 4: LoadFromFile(); break;
      case 5: SaveToFile(); break;
      case 6: DoOnCustomClick(); break;
      default: break;
    }
  } catch (...) {
    SetUserAction(Saved);
    throw;
  }
  SetUserAction(Saved);
}

namespace {
const char* const MenuCaptions[] = {"Cu&t", "&Copy", "&Paste", "&Delete", "&Load...", "Save &As..."};
}

// Built on first use and owned by the editor as a component. The positions are commands 0 to 3, a
// line at 4, commands 4 and 5 at positions 5 and 6, a line at 7 and command 6 at 8. UpdateMenu
// addresses both lines by position, so a new item here means changing it too.
TPopupMenu* TuxCustomImage::ImagePopupMenu() {
  if (FPopupMenu) return FPopupMenu;
  FPopupMenu = new TPopupMenu(this);
  FPopupMenu->SetImages(uxImageMenuImages());
  auto Add = [this](int Tag) {
    auto* I = new TMenuItem(FPopupMenu);
    I->SetTag(Tag);
    I->SetImageIndex(Tag);
    I->OnClick = TNotifyEvent(this, &TuxCustomImage::MenuItemClick);
    FPopupMenu->Items()->Add(I);
  };
  for (int I = 0; I < 4; ++I) Add(I);
  FPopupMenu->Items()->Add(NewLine());
  Add(4);
  Add(5);
  FPopupMenu->Items()->Add(NewLine());
  Add(6);
  if (TBitmap* G = ImageProperties()->PopupMenuLayout()->CustomMenuItemGlyphOrNull()) G->SetTransparent(true);
  return FPopupMenu;
}

// Captions, visibility and enabled states are worked out anew before each showing, as the picture,
// clipboard and properties may have changed.
void TuxCustomImage::UpdateMenu() {
  TPopupMenu* M = ImagePopupMenu();
  TuxPopupMenuLayout* L = ActiveProperties()->PopupMenuLayout();
  const TuxPopupMenuItems Items = L->MenuItems();
  const bool Modifiable = CanModify(), Empty = uxIsPictureEmpty(FPicture.get()),
             Icon = ActiveProperties()->GraphicClass() == TIcon::StaticClass();
  // Indexed by command number. Cut and copy are off when the properties' class is TIcon.
  const bool Enabled[] = {Modifiable && !Empty && !Icon, !Empty && !Icon, Modifiable && CanPasteFromClipboard(),
                          Modifiable && !Empty,          Modifiable,      !Empty,
                          true};
  for (int I = 0; I < M->Items()->Count(); ++I) {
    TMenuItem* Item = M->Items()->Items(I);
    if (Item->IsLine()) continue;
    const int Cmd = int(Item->Tag());
    if (Cmd < 6) {
      Item->SetCaption(uxTranslateString(MenuCaptions[Cmd]));
    } else {
      Item->SetCaption(L->CustomMenuItemCaption());
      if (TBitmap* G = L->CustomMenuItemGlyphOrNull()) Item->SetBitmap(G);
    }
    Item->SetVisible(Items.Contains(TuxPopupMenuItem(Cmd)));
    Item->SetEnabled(Enabled[Cmd]);
  }
  // Each line shows only if the group after it has an item to show, so the menu does not end in a
  // stray line.
  M->Items()->Items(4)->SetVisible(Items.Contains(pmiLoad) || Items.Contains(pmiSave));
  M->Items()->Items(7)->SetVisible(Items.Contains(pmiCustom));
}

void TuxCustomImage::MenuItemClick(TObject* Sender) {
  if (auto* Item = dynamic_cast<TMenuItem*>(Sender)) RunCommand(int(Item->Tag()));
}

void TuxCustomImage::ShowImagePopupMenu(const TPoint& ClientPoint) {
  // Must come first, because it creates FPopupMenu if there is none yet.
  UpdateMenu();
  const TPoint P = ClientToScreen(ClientPoint);
  FPopupMenu->SetPopupComponent(this);
  FPopupMenu->Popup(P.x, P.y);
}

void TuxCustomImage::WMContextMenu(TMessage& Message) {
  // A menu assigned to the control takes precedence, and a layout without items shows none, so
  // both cases go to the base handling.
  if (PopupMenu() || ActiveProperties()->PopupMenuLayout()->MenuItems().Empty()) {
    TuxCustomEdit::Dispatch(Message);
    return;
  }
  // The macros keep the sign, which matters on a monitor left of or above the main one. The pair
  // -1, -1 means the menu was asked for from the keyboard, and it then opens at a fixed point
  // inside the editor.
  const TPoint Screen{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  Message.Result = 1;
  if (Screen.x == -1 && Screen.y == -1)
    ShowImagePopupMenu(TPoint{10, 10});
  else
    ShowImagePopupMenu(ScreenToClient(Screen));
}

void TuxCustomImage::KeyDown(Word& Key, TShiftState Shift) {
  // The base goes first and may use up the key by setting it to 0.
  TuxCustomEdit::KeyDown(Key, Shift);
  if (Key == 0) return;
  int Cmd = -1;
  // The shift state is compared as a whole, so Ctrl+Shift+Insert matches none of these.
  if (Key == VK_INSERT && Shift == TShiftState{ssShift}) Cmd = 2;
  else if (Key == VK_INSERT && Shift == TShiftState{ssCtrl}) Cmd = 1;
  else if (Key == VK_DELETE && Shift == TShiftState{ssShift}) Cmd = 0;
  if (Cmd < 0) return;
  RunCommand(Cmd);
  Key = 0;
}

void TuxCustomImage::KeyPress(char& Key) {
  TuxCustomEdit::KeyPress(Key);
  int Cmd = Key == 3 ? 1 : Key == 22 ? 2 : Key == 24 ? 0 : -1;  // Ctrl+C, Ctrl+V, Ctrl+X
  if (Cmd < 0) return;
  RunCommand(Cmd);
  // Marks the character as used, so nothing handles it again.
  Key = 0;
}

// ---- start-up ----

namespace {
// One list shared by the menus of all image editors, null until LoadMenuImages runs and after
// uxDoneImage.
TImageList* MenuImages = nullptr;

void LoadMenuImages() {
  // In command order, since each menu item uses its tag as image index.
  static const char* const Names[] = {"UXMENUIMAGE_CUT",    "UXMENUIMAGE_COPY", "UXMENUIMAGE_PASTE",
                                      "UXMENUIMAGE_DELETE", "UXMENUIMAGE_LOAD", "UXMENUIMAGE_SAVE"};
  if (MenuImages) return;
  TBitmap Bmp;
  for (const char* Name : Names) {
    // A missing image is asked for first rather than caught: a program
    // without them throws nothing at start-up.
    if (FindResourceData(RT_BITMAP, Name))
      Bmp.LoadFromResourceName(Name);
    else
      Bmp.SetSize(16, 16);  // keeps the later images at their indexes
    // The list is made at the first image and takes its size from it.
    if (!MenuImages) {
      MenuImages = new TImageList(nullptr);
      MenuImages->SetWidth(Bmp.Width());
      MenuImages->SetHeight(Bmp.Height());
    }
    MenuImages->AddMasked(&Bmp, clDefault);
  }
}
}  // namespace

// The steps before the Done test run on each call, so the images are loaded again after
// uxDoneImage. Class and property registration happens once.
void uxInitImage() {
  uxGetEditPropertiesRegistry()->Register(TuxImageProperties::StaticClass(), "Image|Represents an image editor");
  uxRegisterEditClass<TuxImage>();
  LoadMenuImages();
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClasses({TuxImage::StaticClass(), TuxImageProperties::StaticClass()});
  using L = TuxPopupMenuLayout;
  RegisterProps<L>([](TPropBuilder<L>& p) {
    p.Prop("CustomMenuItemCaption", &L::CustomMenuItemCaption, &L::SetCustomMenuItemCaption);
    // Stored looks through CustomMenuItemGlyphOrNull because the normal getter would create a
    // bitmap merely by being asked. A missing or empty glyph is not written.
    p.Prop("CustomMenuItemGlyph", &L::CustomMenuItemGlyph, &L::SetCustomMenuItemGlyph).Stored([](TObject* O) {
      TBitmap* G = static_cast<L*>(O)->CustomMenuItemGlyphOrNull();
      return G && !G->Empty();
    });
    p.Prop("MenuItems", &L::MenuItems, &L::SetMenuItems).Default(uxDefaultPopupMenuItems);
  });
  using P = TuxImageProperties;
  RegisterProps<P>([](TPropBuilder<P>& p) {
    p.Prop("AssignedValues", &P::AssignedValues);
    p.Prop("Caption", &P::Caption, &P::SetCaption);
    // A property equal to its default is left out of the stream, so each default here must match
    // what a new object starts with.
    p.Prop("Center", &P::Center, &P::SetCenter).Default(true);
    p.Prop("CustomFilter", &P::CustomFilter, &P::SetCustomFilter);
    p.Prop("GraphicClassName", &P::GraphicClassName, &P::SetGraphicClassName).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsGraphicClassNameStored();
    });
    p.Prop("GraphicTransparency", &P::GraphicTransparency, &P::SetGraphicTransparency).Default(gtDefault);
    p.Prop("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).Default(false);
    p.Prop("PopupMenuLayout", &P::PopupMenuLayout, &P::SetPopupMenuLayout);
    p.Prop("ShowFocusRect", &P::ShowFocusRect, &P::SetShowFocusRect).Default(true);
    p.Prop("Stretch", &P::Stretch, &P::SetStretch).Default(false);
    // The events are plain fields, so small functions stand in for getter and setter.
    p.Prop("OnAssignPicture", [](P* O) { return O->OnAssignPicture; },
           [](P* O, TuxImageAssignPictureEvent E) { O->OnAssignPicture = E; });
    p.Prop("OnCustomClick", [](P* O) { return O->OnCustomClick; }, [](P* O, TNotifyEvent E) { O->OnCustomClick = E; });
    p.Prop("OnGetGraphicClass", [](P* O) { return O->OnGetGraphicClass; },
           [](P* O, TuxImageGraphicClassEvent E) { O->OnGetGraphicClass = E; });
  });
  using I = TuxImage;
  RegisterProps<I>([](TPropBuilder<I>& p) {
    p.Prop("AutoSize", &TControl::AutoSize, &TuxCustomEdit::SetAutoSize).Default(false);
    TControlPropDefaults Defaults;
    Defaults.ParentColor = false;
    Defaults.TabStop = true;
    PublishControlProps(p, "ParentColor PopupMenu OnDragDrop OnDragOver OnEndDock OnEndDrag OnStartDock OnStartDrag "
                           "OnMouseWheel OnMouseWheelDown OnMouseWheelUp", Defaults);
    p.Prop("OnMouseEnter", [](I* O) { return O->OnMouseEnter; }, [](I* O, TuxControlEvent V) { O->OnMouseEnter = V; });
    p.Prop("OnMouseLeave", [](I* O) { return O->OnMouseLeave; }, [](I* O, TuxControlEvent V) { O->OnMouseLeave = V; });
    p.Prop("Picture", &I::Picture, &I::SetPicture);
    p.Prop("Properties", &I::Properties, &I::SetProperties);
    p.Prop("OnGetGraphicClass", [](I* O) { return O->OnGetGraphicClass; },
           [](I* O, TuxImageEditGraphicClassEvent E) { O->OnGetGraphicClass = E; });
  });
}


TCustomImageList* uxImageMenuImages() { return MenuImages; }

void uxDoneImage() {
  delete MenuImages;
  // Lets a later uxInitImage build the list anew and makes a second call here harmless.
  MenuImages = nullptr;
}
