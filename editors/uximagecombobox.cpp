/*
 * Implements a combo box whose rows and edit line show an image beside a description, with a value
 * behind each row. For display, FindItemByValue and GetImageComboBoxDisplayValue turn a value into
 * text and image index, and the view data places both. For input, the lookup data's TextChanged
 * turns the text into an item index, the lookup key, and the editor reads its value from that key,
 * so the key must be current before the value is taken. FSynchronizingDisplay marks text that the
 * editor itself is showing, to keep it from being read back as input. Changes of items and image
 * lists reach the editor through the properties' Changed.
 */
#include "editors/uximagecombobox.h"

#include <algorithm>

#include "data/uxvariants.h"
#include "editors/uxeditpaintutils.h"
#include "editors/uxeditrepository.h"
#include "editors/uxfiltervaluehelpers.h"
#include "editors/uxtextout.h"
#include "framework/uxclasses.h"
#include "framework/uxgraphics.h"
#include "framework/uxwinutils.h"
#include "platform/classes/typinfo.h"
#include "platform/win/system.h"
#include "platform/win/winuser.h"

namespace {

int ImgRW(const TRect& R) { return R.right - R.left; }
int ImgRH(const TRect& R) { return R.bottom - R.top; }

// Accepts a null editor and gives null for properties of another kind, which spares the list box a
// separate check of its owner.
TuxCustomImageComboBoxProperties* ImagePropertiesOf(TuxCustomEdit* E) {
  return E ? dynamic_cast<TuxCustomImageComboBoxProperties*>(E->GetActiveProperties()) : nullptr;
}

// Covers a missing list, a negative index such as -1 for no image, and an index beyond the end of
// a list that has become shorter.
bool IsImageIndexValid(TCustomImageList* Images, int Index) {
  return Images && Index >= 0 && Index < Images->Count();
}

}  // namespace

// ---- items ----

TuxImageComboBoxItem::TuxImageComboBoxItem(TCollection* Collection)
    : TCollectionItem(Collection), FValue(Variant::Null()) {
  // A new item takes the image of its own index while the images reach it.
  auto* Items = dynamic_cast<TuxImageComboBoxItems*>(Collection);
  // Count already includes this item, since the base constructor has entered it in the collection.
  // With three images, the third item takes image 2, while a fourth finds 3 >= 4 false and keeps
  // its initial index. The field is set directly, so no change is announced from inside the
  // constructor.
  TuxCustomImageComboBoxProperties* P = Items ? Items->Properties() : nullptr;
  if (P && P->Images() && P->Images()->Count() >= Collection->Count()) FImageIndex = Index();
}

void TuxImageComboBoxItem::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxImageComboBoxItem*>(Source);
  if (!S) return TCollectionItem::Assign(Source);
  // The setters announce a change just where something differs, so assigning an identical item
  // stays silent. The tag is copied without a notification.
  SetDescription(S->FDescription);
  SetImageIndex(S->FImageIndex);
  FTag = S->FTag;
  SetValue(S->FValue);
}

void TuxImageComboBoxItem::SetDescription(const TCaption& Value) {
  if (Value == FDescription) return;
  FDescription = Value;
  Changed(true);
}

void TuxImageComboBoxItem::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Changed(true);
}

void TuxImageComboBoxItem::SetValue(const Variant& Value) {
  // This test is stricter than the loose one in FindItemByValue: replacing a value by a similar
  // one of another type must still be taken as a change.
  if (uxVarEqualsSameType(Value, FValue)) return;
  FValue = Value;
  Changed(true);
}

TuxImageComboBoxItems::TuxImageComboBoxItems(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TuxImageComboBoxItem::StaticClass()) {}

// Gives null when the collection belongs to some other owner, so callers test the result before
// use.
TuxCustomImageComboBoxProperties* TuxImageComboBoxItems::Properties() const {
  return dynamic_cast<TuxCustomImageComboBoxProperties*>(GetOwner());
}

// The item setters arrive here through Changed(true). Whichever item changed, the properties are
// told as a whole, so the parameter is not needed.
void TuxImageComboBoxItems::Update(TCollectionItem*) {
  if (TuxCustomImageComboBoxProperties* P = Properties()) P->Changed();
}

// ---- properties ----

TuxCustomImageComboBoxProperties::TuxCustomImageComboBoxProperties(TPersistent* AOwner)
    : TuxCustomComboBoxProperties(AOwner) {
  // The collection, the two change links and the notificator are owned here; the image lists are
  // not. Both links call the same handler, and one notificator watches both lists for being freed.
  FItems = std::make_unique<TuxImageComboBoxItems>(this);
  FImagesLink = std::make_unique<TChangeLink>();
  FImagesLink->OnChange = TNotifyEvent(this, &TuxCustomImageComboBoxProperties::ImageListChanged);
  FLargeImagesLink = std::make_unique<TChangeLink>();
  FLargeImagesLink->OnChange = TNotifyEvent(this, &TuxCustomImageComboBoxProperties::ImageListChanged);
  FImagesNotificator = std::make_unique<TuxFreeNotificator>(nullptr);
  FImagesNotificator->OnFreeNotification = [this](TComponent* C) { FreeNotification(C); };
  SetDropDownListStyle(lsFixedList);
}

TuxCustomImageComboBoxProperties::~TuxCustomImageComboBoxProperties() {
  // The image lists can outlive these properties, so they must drop the pointers to the links
  // before the links are destroyed with the object.
  if (FImages) FImages->UnRegisterChanges(FImagesLink.get());
  if (FLargeImages) FLargeImages->UnRegisterChanges(FLargeImagesLink.get());
  // The callback is cleared before the senders are removed, so that no notification can reach the
  // object while it is being destroyed.
  FImagesNotificator->OnFreeNotification = nullptr;
  FImagesNotificator->RemoveSender(FImages);
  FImagesNotificator->RemoveSender(FLargeImages);
}

void TuxCustomImageComboBoxProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomImageComboBoxProperties*>(Source);
  if (!S) return TuxCustomComboBoxProperties::Assign(Source);
  // The bracket groups the notifications of the many setters, and the catch block closes it again
  // before the exception goes on. Items are copied into this object's own collection, while the
  // image lists are shared by pointer.
  BeginUpdate();
  try {
    TuxCustomComboBoxProperties::Assign(Source);
    SetDefaultDescription(S->FDefaultDescription);
    SetDefaultImageIndex(S->FDefaultImageIndex);
    SetImageAlign(S->FImageAlign);
    SetImages(S->FImages);
    SetItems(S->FItems.get());
    SetLargeImages(S->FLargeImages);
    SetMultiLineText(S->FMultiLineText);
    SetShowDescriptions(S->FShowDescriptions);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TuxImageComboBoxItem* TuxCustomImageComboBoxProperties::FindItemByValue(const Variant& Value) const {
  // The search is linear and the first match wins, so of two items with equal values the later one
  // cannot be reached by value.
  for (int I = 0; I < FItems->Count(); ++I)
    if (uxVarEqualsLoose(FItems->GetItem(I)->Value(), Value)) return FItems->GetItem(I);
  return nullptr;
}

TuxImageComboBoxItem* TuxCustomImageComboBoxProperties::FindItemByText(const AnsiString& Text) const {
  // With descriptions hidden the editor shows no text, so no text can name an item. As with
  // values, the first of several equal descriptions is taken.
  if (!FShowDescriptions) return nullptr;
  for (int I = 0; I < FItems->Count(); ++I)
    if (uxStringsEqual(FItems->GetItem(I)->Description(), Text, false)) return FItems->GetItem(I);
  return nullptr;
}

// The one place that decides what a value looks like. A null item, meaning a value that is not in
// the list, gets the default description and default image; with descriptions hidden the text is
// empty, but the image index is still given.
void TuxCustomImageComboBoxProperties::GetImageComboBoxDisplayValue(TuxImageComboBoxItem* Item, AnsiString& Text,
                                                                    int& ImageIndex) const {
  Text = !FShowDescriptions ? AnsiString() : Item ? Item->Description() : FDefaultDescription;
  ImageIndex = Item ? Item->ImageIndex() : FDefaultImageIndex;
}

AnsiString TuxCustomImageComboBoxProperties::DescriptionOf(const Variant& Value) const {
  AnsiString Text;
  int ImageIndex;
  GetImageComboBoxDisplayValue(FindItemByValue(Value), Text, ImageIndex);
  return Text;
}

void TuxCustomImageComboBoxProperties::FreeNotification(TComponent* Sender) {
  TuxCustomComboBoxProperties::FreeNotification(Sender);
  bool Cleared = false;
  // Sender is tested against null because an unset list field is null too and would otherwise
  // match. The second test is not an else branch, as both fields may name the same list; Changed
  // then still runs once.
  if (Sender && Sender == FImages) {
    FImages->UnRegisterChanges(FImagesLink.get());
    FImages = nullptr;
    Cleared = true;
  }
  if (Sender && Sender == FLargeImages) {
    FLargeImages->UnRegisterChanges(FLargeImagesLink.get());
    FLargeImages = nullptr;
    Cleared = true;
  }
  if (Cleared) Changed();
}

void TuxCustomImageComboBoxProperties::SetImageList(TCustomImageList*& Field, TChangeLink* Link,
                                                    TCustomImageList* Value) {
  if (Value == Field) return;
  // Field still holds the old list here, so the comparison below sees the state before the change.
  // If Images and LargeImages both name list A and LargeImages moves to B, the fields are equal at
  // this point and A stays watched on behalf of Images.
  if (Field) {
    Field->UnRegisterChanges(Link);
    // The other reference may name the same list and keep its notification.
    if (FImages != FLargeImages) FImagesNotificator->RemoveSender(Field);
  }
  Field = Value;
  if (Value) {
    // Change notification and free notification are separate: the link reports altered images, the
    // notificator reports the list being freed, upon which FreeNotification clears the field.
    Value->RegisterChanges(Link);
    FImagesNotificator->AddSender(Value);
  }
  Changed();
}

void TuxCustomImageComboBoxProperties::SetImages(TCustomImageList* Value) {
  SetImageList(FImages, FImagesLink.get(), Value);
}

void TuxCustomImageComboBoxProperties::SetLargeImages(TCustomImageList* Value) {
  SetImageList(FLargeImages, FLargeImagesLink.get(), Value);
}

void TuxCustomImageComboBoxProperties::SetItems(TuxImageComboBoxItems* Value) {
  // Assigning the collection to itself is skipped, since an assignment normally clears the target
  // first and would lose the items. The change is announced in either case.
  if (Value != FItems.get()) FItems->Assign(Value);
  Changed();
}

TuxViewDataFactory TuxCustomImageComboBoxProperties::GetViewDataClass() {
  return [](TuxCustomEditProperties* P, TuxCustomEditStyle* S, bool I) -> TuxCustomEditViewData* {
    return new TuxImageComboBoxViewData(P, S, I);
  };
}

TuxCustomEditClass TuxCustomImageComboBoxProperties::GetContainerClass() { return TuxImageComboBox::StaticClass(); }

TuxViewInfoFactory TuxCustomImageComboBoxProperties::GetViewInfoClass() {
  return []() -> TuxCustomEditViewInfo* { return new TuxImageComboBoxViewInfo(); };
}

// Values count as equal when they look the same. Two different values that are both missing from
// the list match, as both show the defaults. With descriptions hidden both texts are empty and the
// image index alone decides, provided Images is set.
bool TuxCustomImageComboBoxProperties::CompareDisplayValues(const Variant& V1, const Variant& V2) {
  AnsiString T1, T2;
  int I1, I2;
  GetImageComboBoxDisplayValue(FindItemByValue(V1), T1, I1);
  GetImageComboBoxDisplayValue(FindItemByValue(V2), T2, I2);
  return T1 == T2 && (!FImages || I1 == I2);
}

void TuxCustomImageComboBoxProperties::GetDisplayText(const Variant& Value, AnsiString& Text, bool) {
  Variant D;
  // Goes through PrepareDisplayValue instead of looking the item up again, so that the display
  // value and the display text cannot drift apart.
  PrepareDisplayValue(Value, D, false);
  Text = VarToStr(D);
}

int TuxCustomImageComboBoxProperties::GetSupportedOperations() {
  // The inherited answer is not consulted; the set is built here from a fixed base. With buttons
  // and shown descriptions the result is 0x31C | 0x20 | 0x40 = 0x37C.
  int Result = 0x31C;
  if (Buttons()->Count() > 0) Result |= 0x20;
  if (FShowDescriptions) Result |= 0x40;
  return Result;
}

void TuxCustomImageComboBoxProperties::PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool) {
  DisplayValue = Variant(DescriptionOf(EditValue));
}

bool TuxCustomImageComboBoxProperties::FindLookupText(const AnsiString& Text) {
  return FindItemByText(Text) != nullptr;
}

TClass TuxCustomImageComboBoxProperties::GetLookupDataClass() { return TuxImageComboBoxLookupData::StaticClass(); }

// ---- the drop-down list ----

TuxImageComboBoxListBox::TuxImageComboBoxListBox(TComponent* AOwner) : TuxComboBoxListBox(AOwner) {
  SetBorderStyle(bsNone);
  // Variable row heights are needed because wrapped descriptions take different numbers of lines.
  // GetItemHeight supplies the height of each row.
  SetStyle(lbOwnerDrawVariable);
}

TuxCustomImageComboBoxProperties* TuxImageComboBoxListBox::ImageProperties() const {
  return ImagePropertiesOf(OwningEdit());
}

TCustomImageList* TuxImageComboBoxListBox::ImageList() const {
  TuxCustomImageComboBoxProperties* P = ImageProperties();
  if (!P) return nullptr;
  // The list prefers the large images and falls back to the normal ones. The edit line uses Images
  // alone, so the two can show different sizes.
  return P->LargeImages() ? P->LargeImages() : P->Images();
}

void TuxImageComboBoxListBox::ApplyItemStyle() {
  // Item heights are measured again by a new window.
  SetItemHeight(GetItemHeight(-1));
  // The style is put back in case it was changed, as a fixed-height style would cut off wrapped
  // descriptions.
  if (Style() != lbOwnerDrawVariable) SetStyle(lbOwnerDrawVariable);
  if (HandleAllocated()) RecreateWnd();
}

int TuxImageComboBoxListBox::MeasureRow(int Index, int ClientWidth) {
  TuxCustomImageComboBoxProperties* P = ImageProperties();
  TCustomImageList* IL = ImageList();
  // From the row's width go 2 pixels of margin and, with images, the image's width plus 4. A row
  // 200 wide with 16 by 16 images leaves 200 - 2 - 20 = 178 for the text and is at least 18 high.
  int TextWidth = ClientWidth - 2 - (IL ? IL->Width() + 4 : 0);
  const int MinHeight = IL ? IL->Height() + 2 : 0;
  // Measuring uses the screen canvas with the list's font, so heights can be found before the list
  // has a window of its own.
  TuxCanvas* C = uxGetScreenCanvas();
  C->Font()->Assign(Font());
  if (P && P->MultiLineText() && TextWidth > 0 && Index >= 0 && Index < P->Items()->Count()) {
    const AnsiString& S = P->Items()->GetItem(Index)->Description();
    RECT R{0, 0, TextWidth, 0};
    // DT_CALCRECT draws nothing and extends R.bottom to the height of the wrapped text. The
    // word-break, tab and prefix flags must match those in DoDrawItem, or the drawn text would
    // need another height than the one measured here.
    DrawTextA(C->Handle(), S.c_str(), int(S.size()), &R, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    return std::max<int>(MinHeight, R.bottom - R.top + 2);
  }
  // The single-line case, also reached for a negative index or when no width is known. The sample
  // text has a tall letter and one with a descender, so the height suits ordinary text.
  return std::max<int>(MinHeight, C->TextHeight("Wg") + 2);
}

int TuxImageComboBoxListBox::GetItemHeight(int Index) {
  // A negative index asks for the standard row height without reference to an item.
  if (Index < 0) return MeasureRow(-1, 0);
  // FClientWidth must have been set by GetItemsHeight first; while it is 0, wrapped rows are
  // measured as single lines. An owner that measures rows itself gets the computed height in H and
  // may replace it.
  int H = MeasureRow(Index, FClientWidth);
  TuxCustomComboBox* E = ComboBox();
  if (E && E->IsOwnerMeasured()) E->MeasureItem(Index, UxCanvas(), H);
  return H;
}

int TuxImageComboBoxListBox::GetItemsHeight(int Count, int MaxHeight) {
  TuxCustomImageComboBoxProperties* P = ImageProperties();
  TuxCustomComboBox* E = ComboBox();
  auto Sum = [&]() {
    int H = 0;
    for (int I = 0; I < Count; ++I) H += GetItemHeight(I);
    return H;
  };
  FScrollBar = false;
  if (!P || !E || !P->MultiLineText()) {
    // Without wrapping, the height does not depend on the width, so 0 is enough and one pass
    // settles it.
    FClientWidth = 0;
    return Sum();
  }
  // Rows wrap for the width of the drop-down, which is the editor's.
  int W = E->Width();
  if (TuxCustomEditPopupWindow* PW = E->PopupWindow()) {
    TRect O;
    PW->GetViewInfo()->GetClientOffsets(O);
    // The popup window's borders take part of the width. An editor 200 wide with borders of 1 on
    // either side leaves 198 for the rows.
    W -= O.left + O.right;
  }
  FClientWidth = W;
  int H = Sum();
  // A scroll bar is expected when the rows exceed the height limit, where 0 means no limit, or
  // when fewer rows are asked for than there are items.
  if ((MaxHeight > 0 && H > MaxHeight) || Count < P->Items()->Count()) {
    // Measured again for the width beside the scroll bar.
    FScrollBar = true;
    // The narrower width can wrap descriptions onto more lines, so the first sum no longer holds.
    // The new width stays in FClientWidth, because later calls of GetItemHeight have to measure
    // for the same layout.
    FClientWidth = W - GetSystemMetrics(SM_CXVSCROLL);
    H = Sum();
  }
  return H;
}

int TuxImageComboBoxListBox::GetItemWidth(int Index) {
  TuxCustomImageComboBoxProperties* P = ImageProperties();
  // Wrapped rows adapt to the width they are given, so they report none of their own.
  if (P && P->MultiLineText()) return 0;
  TCustomImageList* IL = ImageList();
  return TuxComboBoxListBox::GetItemWidth(Index) + (IL ? IL->Width() + 4 : 0);
}

int TuxImageComboBoxListBox::GetPreferredWidth() {
  TuxCustomImageComboBoxProperties* P = ImageProperties();
  if (!P) return 0;
  TCustomImageList* IL = ImageList();
  // The image allowance is its width plus 8, or 4 without images. With 16 pixel images and a
  // widest description of 100 this gives 24 + 100 = 124, plus the scroll bar when there are more
  // items than DropDownRows.
  int W = IL ? IL->Width() + 8 : 4;
  TuxCanvas* C = uxGetScreenCanvas();
  C->Font()->Assign(Font());
  int Widest = 0;
  for (int I = 0; I < P->Items()->Count(); ++I)
    Widest = std::max(Widest, C->TextWidth(P->Items()->GetItem(I)->Description()));
  W += Widest;
  if (P->Items()->Count() > P->DropDownRows()) W += GetSystemMetrics(SM_CXVSCROLL);
  return W;
}

bool TuxImageComboBoxListBox::DoDrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  // The inherited method comes first; if it reports the row as drawn, nothing is painted over its
  // result.
  if (TuxComboBoxListBox::DoDrawItem(Index, Rect, State)) return true;
  TCanvas* C = Canvas();
  C->FillRect(Rect);
  TuxCustomImageComboBoxProperties* P = ImageProperties();
  // The background is already filled here, so a row without an item is left blank and still
  // reported as drawn.
  if (!P || Index < 0 || Index >= P->Items()->Count()) return true;
  TuxImageComboBoxItem* Item = P->Items()->GetItem(Index);
  const bool RTL = UseRightToLeftReading();
  UINT Flags = P->MultiLineText() ? DT_WORDBREAK | DT_EXPANDTABS : DT_SINGLELINE | DT_VCENTER;
  Flags |= DT_NOPREFIX;
  if (RTL) Flags |= DT_RIGHT | DT_RTLREADING;
  TRect TR = Rect;
  if (RTL)
    TR.right -= 2;
  else
    TR.left += 2;
  if (TCustomImageList* IL = ImageList()) {
    // The part beside the text is reserved whenever there is an image list, even for an item
    // without a valid image, so that the descriptions of all rows line up.
    const int PartWidth = IL->Width() + 4;
    TRect Part = Rect;
    if (P->ImageAlign() == iaRight)
      Part.left = Part.right - PartWidth;
    else
      Part.right = Part.left + PartWidth;
    if (IsImageIndexValid(IL, Item->ImageIndex())) {
      // The image is centred in the row: in a row 34 high, a 32 pixel image starts 1 pixel down.
      // It is drawn disabled together with its editor; a list without an editor counts as enabled.
      TuxCustomEdit* E = OwningEdit();
      IL->Draw(C, Part.left + 1, Part.top + (ImgRH(Part) - IL->Height()) / 2, Item->ImageIndex(),
               !E || E->Enabled());
    }
    if (P->ImageAlign() == iaRight)
      TR.right = std::min(TR.right, Part.left);
    else
      TR.left = std::max(TR.left, Part.right);
  }
  // Through the canvas, so that the font colour chosen for the row (the
  // highlight text of the selected one) is the one drawn with; over the
  // background already filled.
  const TBrushStyle Style = C->Brush()->Style();
  // A clear brush makes the text draw without a background of its own. The old style is put back
  // afterwards because the canvas is used again for the following rows.
  C->Brush()->SetStyle(bsClear);
  C->TextRect(TR, Item->Description(), Flags);
  C->Brush()->SetStyle(Style);
  return true;
}

// ---- lookup data ----

void TuxImageComboBoxLookupData::GetItem(int Index, AnsiString& Text) {
  auto* P = dynamic_cast<TuxCustomImageComboBoxProperties*>(ActiveProperties());
  // An index outside the list gives an empty text, which cannot be told apart from an item with an
  // empty description.
  Text = P && Index >= 0 && Index < P->Items()->Count() ? P->Items()->GetItem(Index)->Description() : AnsiString();
}

int TuxImageComboBoxLookupData::GetItemCount() {
  auto* P = dynamic_cast<TuxCustomImageComboBoxProperties*>(ActiveProperties());
  return P ? P->Items()->Count() : 0;
}

void TuxImageComboBoxLookupData::TextChanged() {
  auto* P = dynamic_cast<TuxCustomImageComboBoxProperties*>(ActiveProperties());
  TuxCustomEdit* E = Edit();
  // The starting point is the item of the current value; it remains the answer unless the user's
  // text names another one.
  TuxImageComboBoxItem* Item = P && E ? P->FindItemByValue(E->EditValue()) : nullptr;
  // A description the user typed (or completed) names its own item until the
  // value follows it.
  auto* TE = dynamic_cast<TuxCustomImageComboBox*>(E);
  // Typed text counts just while the editor has the focus and is not showing a value itself.
  // Without the synchronizing test, the old text still in the inner edit could win over a value
  // that was just set.
  if (P && TE && !TE->SynchronizingDisplay() && TE->Focused() && TE->InnerTextEdit()) {
    const AnsiString Shown = TE->InnerTextEdit()->GetText();
    AnsiString ValueText;
    int ImageIndex;
    P->GetImageComboBoxDisplayValue(Item, ValueText, ImageIndex);
    // Text equal to the value's own description is not looked up. If two items share a
    // description, a search would give the first one and move the key away from the item the value
    // belongs to.
    if (Shown != ValueText)
      if (TuxImageComboBoxItem* Typed = P->FindItemByText(Shown)) Item = Typed;
  }
  // The lookup key is the item's index, or -1 for none, from which LookupKeyToEditValue makes a
  // Null value.
  SetLookupKeyInternal(Item ? Item->Index() : -1);
}

// ---- view info ----

void TuxImageComboBoxViewInfo::Assign(TObject* Source) {
  TuxCustomTextEditViewInfo::Assign(Source);
  // Images is copied as a plain pointer, so the copy refers to the same list and does not own it.
  if (auto* S = dynamic_cast<TuxImageComboBoxViewInfo*>(Source)) {
    ImageRect = S->ImageRect;
    ImageIndex = S->ImageIndex;
    Images = S->Images;
    ImageAlign = S->ImageAlign;
    ShowDescriptions = S->ShowDescriptions;
  }
}

void TuxImageComboBoxViewInfo::Offset(int DX, int DY) {
  TuxCustomTextEditViewInfo::Offset(DX, DY);
  // The inherited method does not know the image rectangle; without this line a moved view would
  // leave its image behind.
  OffsetRect(&ImageRect, DX, DY);
}

void TuxImageComboBoxViewInfo::Paint(TuxCanvas* Canvas) {
  // The image is painted before the inherited text and background, then taken out of the clip
  // region so that the fill cannot cover it.
  if (Canvas->RectVisible(Bounds) && IsImageIndexValid(Images, ImageIndex)) {
    TRect Clip;
    // The image is cut to the border rectangle, as one larger than the editor would otherwise
    // spill over the frame. If the two do not overlap, nothing is drawn or excluded.
    if (IntersectRect(&Clip, &ImageRect, &BorderRect)) {
      HRGN Saved = uxSetClipRect(Canvas->Handle(), Clip);
      if (Transparent)
        Images->Draw(Canvas->Canvas(), ImageRect.left, ImageRect.top, ImageIndex, Enabled);
      else
        uxDrawImageListImage(Canvas, Images, ImageIndex, ImageRect, FillColor, Enabled);
      // The saved region must be restored before the image is excluded; in the other order,
      // restoring would undo the exclusion.
      uxRestoreClipRegion(Canvas->Handle(), Saved);
      // The background fill of the text view info leaves the image alone.
      if (!Transparent) Canvas->ExcludeClipRect(Clip);
    }
  }
  TuxCustomTextEditViewInfo::Paint(Canvas);
}

// ---- view data ----

void TuxImageComboBoxViewData::Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button,
                                         TShiftState Shift, TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) {
  // The inherited calculation has to run first, because it fills ClientRect, which is divided
  // between image and text below.
  TuxCustomDropDownEditViewData::Calculate(Canvas, Bounds, P, Button, Shift, ViewInfo, IsMouseEvent);
  auto* VI = dynamic_cast<TuxImageComboBoxViewInfo*>(ViewInfo);
  if (!VI) return;
  TuxCustomImageComboBoxProperties* IP = ImageProperties();
  VI->ImageAlign = IP->ImageAlign();
  VI->Images = IP->Images();
  VI->ShowDescriptions = IP->ShowDescriptions();
  TRect R = VI->ClientRect;
  // Reset first, so that a view info used again after the images were removed does not keep an old
  // image position.
  VI->ImageRect = TRect{0, 0, 0, 0};
  if (TCustomImageList* IL = VI->Images) {
    TRect IR = R;
    // Take a client area 100 by 20 and a 16 by 16 image. IR becomes 2 to 98. On the left the image
    // gets 2 to 18 and the rest starts at 20; on the right it gets 82 to 98 and the rest ends at
    // 80; with descriptions hidden it is centred at 42 to 58.
    InflateRect(&IR, -2, 0);
    const int W = IL->Width(), H = IL->Height();
    if (W >= ImgRW(IR)) {
      R = TRect{R.left, R.top, R.left, R.bottom};  // no room for the text
    } else if (!VI->ShowDescriptions) {
      IR.left += (ImgRW(IR) - W) / 2;
      IR.right = IR.left + W;
    } else if (VI->ImageAlign == iaRight) {
      IR.left = IR.right - W;
      R.right = IR.left - 2;
    } else {
      IR.right = IR.left + W;
      R.left = IR.right + 2;
    }
    // Centres the image vertically: 16 pixels in a height of 20 start at 2 and end at 18. A taller
    // image keeps the full height and is cut off when painted.
    if (ImgRH(IR) > H) {
      IR.top += (ImgRH(IR) - H) / 2;
      IR.bottom = IR.top + H;
    }
    VI->ImageRect = IR;
  }
  // ClientRect gives up the image's room unless the inner edit shows the text; TextRect is
  // narrowed in both cases.
  if (!VI->InnerEditShowsText) VI->ClientRect = R;
  VI->TextRect = R;
  InflateRect(&VI->TextRect, -2, -1);
  // When the image took the whole width, R has no width and the inflation by -2 puts the right
  // edge 4 pixels before the left one. The correction turns that into an empty rectangle instead
  // of a reversed one.
  if (VI->TextRect.right < VI->TextRect.left) VI->TextRect.right = VI->TextRect.left;
  if (!VI->ShowDescriptions) VI->Text = "";
}

void TuxImageComboBoxViewData::EditValueToDrawValue(TuxCanvas* Canvas, const Variant& Value,
                                                    TuxCustomEditViewInfo* ViewInfo) {
  TuxCustomDropDownEditViewData::EditValueToDrawValue(Canvas, Value, ViewInfo);
  auto* VI = dynamic_cast<TuxImageComboBoxViewInfo*>(ViewInfo);
  if (!VI) return;
  AnsiString Text;
  // The inherited method has already prepared the view info; text and image index are replaced
  // here from one lookup, so they belong to the same item.
  ImageProperties()->GetImageComboBoxDisplayValue(ImageProperties()->FindItemByValue(Value), Text, VI->ImageIndex);
  TextProperties()->DisplayValueToDisplayText(Text);
  VI->Text = Text;
}

void TuxImageComboBoxViewData::DisplayValueToDrawValue(const Variant& Value, TuxCustomTextEditViewInfo* ViewInfo) {
  auto* VI = dynamic_cast<TuxImageComboBoxViewInfo*>(ViewInfo);
  auto* E = dynamic_cast<TuxCustomImageComboBox*>(Edit);
  // The passed value is not used when a live image combo box is present, since its lookup key says
  // more exactly which item is meant. Otherwise the inherited method handles the value.
  if (!VI || !E) return TuxCustomDropDownEditViewData::DisplayValueToDrawValue(Value, ViewInfo);
  TuxCustomImageComboBoxProperties* IP = ImageProperties();
  TuxImageComboBoxItem* Item = nullptr;
  IuxTextEditLookupData* L = E->GetLookupDataInterface();
  const int Key = L ? E->LookupKeyToItemIndex(L->GetLookupKey()) : -1;
  // A valid key wins over the edit value, so image and text can follow an item that was typed or
  // selected before the value has caught up. With no usable key the value's own item is shown.
  if (Key >= 0 && Key < IP->Items()->Count())
    Item = IP->Items()->GetItem(Key);
  else
    Item = IP->FindItemByValue(E->EditValue());
  AnsiString Text;
  IP->GetImageComboBoxDisplayValue(Item, Text, VI->ImageIndex);
  TextProperties()->DisplayValueToDisplayText(Text);
  VI->Text = Text;
}

void TuxImageComboBoxViewData::GetDisplayText(const Variant& Value, AnsiString& Text) {
  Text = ImageProperties()->DescriptionOf(Value);
}

void TuxImageComboBoxViewData::CalculateEditConstantPartSize(TuxCanvas* Canvas,
                                                             const TuxEditSizeProperties& SizeProperties,
                                                             TSize& Size) {
  // The inherited size comes first and the width for the image is added to it: a 16 pixel wide
  // image adds 21, no image list adds 1.
  TuxCustomDropDownEditViewData::CalculateEditConstantPartSize(Canvas, SizeProperties, Size);
  // The image stands beside the text, in the content: it widens the constant
  // part, and its height is a minimum of the content's (not added to it).
  if (TCustomImageList* IL = ImageProperties()->Images())
    Size.cx += 5 + IL->Width();
  else
    Size.cx += 1;
}

TSize TuxImageComboBoxViewData::InternalGetEditContentSize(TuxCanvas* Canvas, const Variant& Value,
                                                           const TuxEditSizeProperties& SizeProperties) {
  TSize Size = TuxCustomDropDownEditViewData::InternalGetEditContentSize(Canvas, Value, SizeProperties);
  // The larger of the two heights counts: text 13 high beside a 16 pixel image needs 16, and not
  // 29.
  if (TCustomImageList* IL = ImageProperties()->Images()) Size.cy = std::max<int>(Size.cy, IL->Height());
  return Size;
}

// ---- the editor ----

bool TuxCustomImageComboBox::IsValidChar(char Key) { return uxIsPrintableChar(Key); }

TuxContainerViewInfoClass TuxCustomImageComboBox::GetViewInfoClass() {
  return []() -> TuxContainerViewInfo* { return new TuxImageComboBoxViewInfo(); };
}

void TuxCustomImageComboBox::GetPopupClientSize(TSize& Size) {
  TuxCustomComboBox::GetPopupClientSize(Size);
  // Wrapped rows ask for no width of their own, matching GetItemsHeight, which wraps them to the
  // editor's width. Otherwise the popup grows to the widest row but does not fall below the
  // inherited width.
  if (GetActiveProperties()->MultiLineText())
    Size.cx = 0;
  else if (auto* L = dynamic_cast<TuxImageComboBoxListBox*>(ListBox()))
    Size.cx = std::max<int>(Size.cx, L->GetPreferredWidth());
}

// The display text is ignored: the value comes from the lookup key, so the lookup data must have
// processed the text before this is called. Without lookup data the key is -1 and the value
// becomes Null.
void TuxCustomImageComboBox::DisplayValueToEditValue(const Variant&, Variant& EditValue, bool) {
  IuxTextEditLookupData* L = GetLookupDataInterface();
  LookupKeyToEditValue(L ? L->GetLookupKey() : Variant(-1), EditValue);
}

void TuxCustomImageComboBox::GetEditingValueFromText(Variant& Value) {
  DisplayValueToEditValue(Variant(Text()), Value, true);
}

void TuxCustomImageComboBox::LookupKeyToEditValue(const Variant& Key, Variant& Value) {
  // A key outside the list gives Null, not an error. A text that names no item can therefore end
  // as an empty value.
  const int Index = LookupKeyToItemIndex(Key);
  TuxImageComboBoxItems* Items = GetActiveProperties()->Items();
  if (Index < 0 || Index >= Items->Count())
    Value = Variant::Null();
  else
    Value = Items->GetItem(Index)->Value();
}

void TuxCustomImageComboBox::SynchronizeDisplayValue() {
  if (!InnerTextEdit()) return;
  IuxTextEditLookupData* L = GetLookupDataInterface();
  // Showing a value is no edit by the user, so the modified state is saved here and restored on
  // both ways out.
  SaveModifiedState();
  // The former flag is kept and put back, not simply cleared, because calls nest:
  // UpdateDisplayedValue below sets the same flag. While it is set, SynchronizeEditValue does
  // nothing and TextChanged ignores the inner text.
  const bool Saved = FSynchronizingDisplay;
  FSynchronizingDisplay = true;
  try {
    const int Old = L ? LookupKeyToItemIndex(L->GetLookupKey()) : -1;
    if (L) {
      // Clicks are locked while the lookup data moves its key. The index before and after is
      // compared instead, which gives one Click when the item really changed.
      LockClick(true);
      try {
        L->TextChanged();
      } catch (...) {
        LockClick(false);
        throw;
      }
      LockClick(false);
      if (LookupKeyToItemIndex(L->GetLookupKey()) != Old) Click();
    }
    ResetLookupHighlight();
    UpdateDisplayedValue();
  } catch (...) {
    FSynchronizingDisplay = Saved;
    RestoreModifiedState();
    throw;
  }
  FSynchronizingDisplay = Saved;
  RestoreModifiedState();
}

void TuxCustomImageComboBox::SynchronizeEditValue() {
  // The shown description follows the value while it is being shown.
  if (FSynchronizingDisplay) return;
  Variant Old = FEditValue;
  Variant V;
  // The lookup key decides the new value here, even though the text is handed along.
  DisplayValueToEditValue(Variant(Text()), V, Focused());
  FEditValue = V;
  // Input by the user marks the editor as modified; a change made by the program clears the mark
  // for changes since entering.
  if (UserAction())
    SetModified(true);
  else
    SetModifiedAfterEnter(false);
  // The types are compared as well, because the loose comparison alone could take a change of type
  // for no change. DoChange is called here just when the properties do not send change
  // notifications themselves.
  if (VarType(Old) != VarType(FEditValue) || !uxVarEqualsLoose(Old, FEditValue)) {
    DoEditValueChanged();
    if (!GetActiveProperties()->HasOwnChangeNotification()) DoChange();
  }
}

void TuxCustomImageComboBox::UpdateDisplayedValue() {
  TuxCustomComboBox::UpdateDisplayedValue();
  TuxCustomInnerTextEdit* Inner = InnerTextEdit();
  if (!Inner || !GetViewInfo() || IsDestroying()) return;
  // The inherited call has refreshed the view, so its text is what the inner edit must show. Equal
  // text is left alone, which avoids needless change events.
  const AnsiString& Shown = GetViewInfo()->Text;
  if (Inner->GetText() == Shown) return;
  SaveModifiedState();
  const bool Saved = FSynchronizingDisplay;
  // Setting the inner text can raise a change that leads to SynchronizeEditValue. The flag stops
  // it there, so a text that was merely shown does not become a new value.
  FSynchronizingDisplay = true;
  try {
    SetInnerEditDisplayValue(Variant(Shown));
  } catch (...) {
    FSynchronizingDisplay = Saved;
    RestoreModifiedState();
    throw;
  }
  FSynchronizingDisplay = Saved;
  RestoreModifiedState();
}

// ---- filter helper ----

TClass TuxFilterImageComboBoxHelper::GetEditClass() const { return TuxImageComboBox::StaticClass(); }

void TuxFilterImageComboBoxHelper::SupportedFilterOperators(TuxCustomEditProperties*, TuxValueTypeClass,
                                                            TuxFilterBuilderOperators& Operators,
                                                            bool ExtendedSet) const {
  // The set is built afresh instead of being extended. List values can be tested for equality and
  // blanks, and the extended set adds membership in a list; comparisons by order are not offered.
  Operators.reset();
  for (int I : {fboEqual, fboNotEqual, fboBlanks, fboNonBlanks}) Operators.set(size_t(I));
  if (ExtendedSet)
    for (int I : {fboInList, fboNotInList}) Operators.set(size_t(I));
}

void TuxFilterImageComboBoxHelper::PrepareProperties(TuxCustomEditProperties* Properties,
                                                     TuxCustomEditProperties* EditProperties,
                                                     bool KeepButtons) const {
  // The inherited method copies the settings of the source properties, so the fixed ones must come
  // after it. Descriptions are switched on even if the source hides them, because FindItemByText
  // finds nothing without them.
  TuxFilterComboBoxHelper::PrepareProperties(Properties, EditProperties, KeepButtons);
  auto* P = static_cast<TuxCustomImageComboBoxProperties*>(Properties);
  P->SetDropDownListStyle(lsFixedList);
  P->SetImmediateDropDown(true);
  P->SetShowDescriptions(true);
}

// ---- registration ----

namespace {

int ImageComboInitCount = 0;
// Registered and unregistered by address, so it has to exist for as long as the filter controller
// may use it.
const TuxFilterImageComboBoxHelper FilterImageComboBoxHelper;

void PublishImageComboBox() {
  // The descriptions are registered once per program run and are not withdrawn by
  // uxDoneImageComboBoxUnit, so a second initialisation must not repeat them.
  static bool Published = false;
  if (Published) return;
  Published = true;
  RegisterClasses({TuxCustomImageComboBox::StaticClass(), TuxImageComboBox::StaticClass(),
                   TuxImageComboBoxProperties::StaticClass(), TuxImageComboBoxItem::StaticClass(),
                   TuxImageComboBoxItems::StaticClass()});
  using I = TuxImageComboBoxItem;
  RegisterProps<I>([](TPropBuilder<I>& p) {
    p.Prop("Description", [](I* i) { return i->Description(); },
           [](I* i, const TCaption& V) { i->SetDescription(V); });
    p.Prop("ImageIndex", &I::ImageIndex, &I::SetImageIndex).Default(-1);
    p.Prop("Tag", &I::Tag, &I::SetTag).Default(0);
    // A Null value is not stored. Nothing is lost, as a new item starts with Null.
    p.Prop("Value", [](I* i) { return i->Value(); }, [](I* i, const Variant& V) { i->SetValue(V); })
        .Stored([](TObject* O) { return !VarIsNull(static_cast<I*>(O)->Value()); });
  });
  using P = TuxImageComboBoxProperties;
  // Declared defaults must agree with the values that new properties start with, since a value
  // equal to its default is left out of the stored form and comes back as the initial one.
  RegisterProps<P>([](TPropBuilder<P>& p) {
    p.Prop("Alignment", &P::GetAlignment, &P::SetAlignment);
    p.Prop("ButtonGlyph", &P::ButtonGlyph, &P::SetButtonGlyph).Stored([](TObject* O) {
      return !static_cast<P*>(O)->ButtonGlyph()->Empty();
    });
    p.Prop("ClearKey", &P::ClearKey, &P::SetClearKey).Default(TShortCut(0));
    p.Prop("DefaultDescription", [](P* o) { return o->DefaultDescription(); },
           [](P* o, const AnsiString& V) { o->SetDefaultDescription(V); });
    p.Prop("DefaultImageIndex", &P::DefaultImageIndex, &P::SetDefaultImageIndex).Default(-1);
    p.Prop("DropDownRows", &P::DropDownRows, &P::SetDropDownRows).Default(8);
    p.Prop("ImageAlign", &P::ImageAlign, &P::SetImageAlign).Default(iaLeft);
    p.Prop("Images", &P::Images, &P::SetImages);
    p.Prop("ImmediateDropDown", &P::ImmediateDropDown, &P::SetImmediateDropDown).Default(true);
    p.Prop("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).Default(false);
    p.Prop("ImmediateUpdateText", &P::ImmediateUpdateText, &P::SetImmediateUpdateText).Default(false);
    p.Prop("Items", &P::Items, &P::SetItems);
    p.Prop("LargeImages", &P::LargeImages, &P::SetLargeImages);
    p.Prop("MultiLineText", &P::MultiLineText, &P::SetMultiLineText).Default(false);
    p.Prop("PopupAlignment", &P::PopupAlignment, &P::SetPopupAlignment).Default(taLeftJustify);
    p.Prop("PostPopupValueOnTab", &P::PostPopupValueOnTab, &P::SetPostPopupValueOnTab).Default(false);
    p.Prop("ReadOnly", &P::GetReadOnly, &P::SetReadOnly).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsReadOnlyStored();
    });
    p.Prop("Revertable", &P::Revertable, &P::SetRevertable).Default(false);
    p.Prop("ShowDescriptions", &P::ShowDescriptions, &P::SetShowDescriptions).Default(true);
    p.Prop("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).Default(true);
    p.Prop("OnChange", &P::OnChange, &P::OnChange);
    p.Prop("OnCloseUp", &P::OnCloseUp, &P::OnCloseUp);
    p.Prop("OnDrawItem", &P::OnDrawItem, &P::OnDrawItem);
    p.Prop("OnEditValueChanged", &P::OnEditValueChanged, &P::OnEditValueChanged);
    p.Prop("OnInitPopup", &P::OnInitPopup, &P::OnInitPopup);
    p.Prop("OnMeasureItem", &P::OnMeasureItem, &P::OnMeasureItem);
    p.Prop("OnPopup", &P::OnPopup, &P::OnPopup);
    p.Prop("OnValidate", &P::OnValidate, &P::OnValidate);
  });
  RegisterProps<TuxImageComboBox>([](TPropBuilder<TuxImageComboBox>& p) {
    p.Prop("Properties", &TuxImageComboBox::Properties, &TuxImageComboBox::SetProperties);
    // As with the items, a Null edit value is left out of the stored form.
    p.Prop("EditValue", [](TuxImageComboBox* E) { return E->EditValue(); },
           [](TuxImageComboBox* E, const Variant& V) { E->SetEditValue(V); })
        .Stored([](TObject* O) { return !VarIsNull(static_cast<TuxImageComboBox*>(O)->EditValue()); });
    uxPublishEditStyles(p);
    p.Prop("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(true);
    p.Prop("BeepOnEnter", &TuxCustomTextEdit::BeepOnEnter, &TuxCustomTextEdit::SetBeepOnEnter).Default(true);
    PublishControlProps(p,
                        "Align Anchors Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName "
                        "ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible "
                        "OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnKeyDown "
                        "OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDrag",
                        TControlPropDefaults{clWindow, false, true, true});
  });
}

}  // namespace

void uxInitImageComboBoxUnit() {
  // The first of several calls does the registration; the others just raise the count, which
  // uxDoneImageComboBoxUnit lowers again.
  if (ImageComboInitCount++ > 0) return;
  uxRegisterEditClass<TuxImageComboBox>();
  uxGetEditPropertiesRegistry()->Register(
      TuxImageComboBoxProperties::StaticClass(),
      uxTranslateString("ImageComboBox|Represents an editor displaying the list of images and text strings within "
                        "the dropdown window"));
  uxGetFilterEditsController()->Register(TuxImageComboBoxProperties::StaticClass(), &FilterImageComboBoxHelper);
  PublishImageComboBox();
}

void uxDoneImageComboBoxUnit() {
  // The test for 0 comes first, so a surplus call cannot drive the count below zero. The last
  // matching call removes the registrations.
  if (ImageComboInitCount == 0 || --ImageComboInitCount > 0) return;
  // The controller is asked for after checking that it still exists, as it may already be gone at
  // shut-down.
  if (uxFilterEditsControllerExists())
    uxGetFilterEditsController()->Unregister(TuxImageComboBoxProperties::StaticClass(), &FilterImageComboBoxHelper);
  uxGetEditPropertiesRegistry()->Unregister(TuxImageComboBoxProperties::StaticClass());
}
