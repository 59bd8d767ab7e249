// Large buttons (a big glyph with the caption beside, above or below it, in
// gray scale until hot) and colour combos (sixteen standard colours, an
// automatic colour and the colour dialog).
#include <algorithm>
#include <memory>

#include "bars/kxbaritemsext.h"
#include "platform/rtl/strings.h"

namespace kxbaritemsbtn {

// Returns 0 while the bar has no window handle, so a size worked out at that stage holds just the
// glyph and the fixed paddings.
int TextWidthIn(TCustomkxBarControl* Bar, const AnsiString& S) {
  if (!Bar || !Bar->HandleAllocated()) return 0;
  SIZE s{};
  GetTextExtentPoint32A(Bar->FontDC(), S.c_str(), int(S.size()), &s);
  return s.cx;
}

// The cy that GetTextExtentPoint32 reports is the height of the font and does not depend on the
// characters, so a fixed sample stands in for the caption.
int TextHeightIn(TCustomkxBarControl* Bar) {
  if (!Bar || !Bar->HandleAllocated()) return 0;
  SIZE s{};
  GetTextExtentPoint32A(Bar->FontDC(), "Qq", 2, &s);
  return s.cy;
}

// The table order is the row order of the combo: FillList adds the entries in sequence and
// StandardColor indexes the same array. The count 16 is also written out in GetIndexColor,
// GetColorIndex and the combo's constructor, so a new entry means changing those too.
struct TStandardColor {
  Byte R, G, B;
  const char* Caption;
};
// 黑 褐色 绿 深黄 靛蓝 紫色 青色 灰 银灰 红 橙 黄色 蓝 紫红色 浅绿 白
const TStandardColor kStandardColors[16] = {
    {0, 0, 0, "\xBA\xDA"},
    {128, 0, 0, "\xBA\xD6\xC9\xAB"},
    {0, 128, 0, "\xC2\xCC"},
    {128, 128, 0, "\xC9\xEE\xBB\xC6"},
    {0, 0, 128, "\xB5\xE5\xC0\xB6"},
    {128, 0, 128, "\xD7\xCF\xC9\xAB"},
    {0, 128, 128, "\xC7\xE0\xC9\xAB"},
    {128, 128, 128, "\xBB\xD2"},
    {192, 192, 192, "\xD2\xF8\xBB\xD2"},
    {255, 0, 0, "\xBA\xEC"},
    {0, 255, 0, "\xB3\xC8"},
    {255, 255, 0, "\xBB\xC6\xC9\xAB"},
    {0, 0, 255, "\xC0\xB6"},
    {255, 0, 255, "\xD7\xCF\xBA\xEC\xC9\xAB"},
    {0, 255, 255, "\xC7\xB3\xC2\xCC"},
    {255, 255, 255, "\xB0\xD7"},
};
const char* const kAutoColorText = "(\xD7\xD4\xB6\xAF)";             // (自动)
const char* const kCustomColorText = "(\xD7\xD4\xB6\xA8\xD2\xE5)";   // (自定义)

TColor StandardColor(int I) {
  const TStandardColor& c = kStandardColors[I];
  return TColor(RGB(c.R, c.G, c.B));
}

}  // namespace kxbaritemsbtn

using namespace kxbaritemsbtn;

// ===========================================================================
// TkxBarLargeButton

TkxBarLargeButton::TkxBarLargeButton(TComponent* AOwner) : TkxBarButton(AOwner) {
  FHotGlyph = std::make_unique<TBitmap>();
  // With OnChange hooked, drawing into the bitmap in place reaches the button as well, not just
  // assigning a new one.
  FHotGlyph->OnChange = TNotifyEvent(this, &TkxBarLargeButton::HotBitmapChanged);
  FLargeGlyph = std::make_unique<TBitmap>();
  FLargeGlyph->OnChange = TNotifyEvent(this, &TkxBarLargeButton::LargeBitmapChanged);
}

// Walks a copy of the link list, because a callback may rebuild a bar and so change FLinks during
// the loop. Links without a control, or with a control of another class, drop out at the
// dynamic_cast.
template <class F>
void TkxBarLargeButton::ForEachControl(F&& Fn) {
  for (TkxBarItemLink* l : std::vector<TkxBarItemLink*>(FLinks))
    if (auto* c = dynamic_cast<TkxBarLargeButtonControl*>(l->Control())) Fn(c);
}

void TkxBarLargeButton::SetAutoGrayScale(bool Value) {
  if (FAutoGrayScale == Value) return;
  FAutoGrayScale = Value;
  // Gray scale does not enter the size calculation, so a repaint is enough and no bar needs a
  // rebuild.
  RepaintControls();
}

void TkxBarLargeButton::SetGlyphLayout(TkxBarGlyphLayout Value) {
  if (FGlyphLayout == Value) return;
  FGlyphLayout = Value;
  GlyphLayoutChanged();
}

void TkxBarLargeButton::SetHeight(int Value) {
  // 0 is a valid value and means automatic: CalcButtonHeight takes the fixed height just when it
  // is above 0. Negative values are ignored.
  if (Value < 0 || FHeight == Value) return;
  FHeight = Value;
  HeightChanged();
}

void TkxBarLargeButton::SetWidth(int Value) {
  // As with the height, 0 hands the width back to CalcButtonWidth.
  if (Value < 0 || FWidth == Value) return;
  FWidth = Value;
  WidthChanged();
}

void TkxBarLargeButton::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  ShowCaptionChanged();
}

void TkxBarLargeButton::SetHotImageIndex(int Value) {
  if (FHotImageIndex == Value) return;
  FHotImageIndex = Value;
  HotGlyphChanged();
}

void TkxBarLargeButton::GlyphLayoutChanged() { ForEachControl([](auto* c) { c->GlyphLayoutChanged(); }); }
void TkxBarLargeButton::HeightChanged() { ForEachControl([](auto* c) { c->HeightChanged(); }); }
void TkxBarLargeButton::ShowCaptionChanged() { ForEachControl([](auto* c) { c->ShowCaptionChanged(); }); }
void TkxBarLargeButton::WidthChanged() { ForEachControl([](auto* c) { c->WidthChanged(); }); }
void TkxBarLargeButton::HotGlyphChanged() { ForEachControl([](auto* c) { c->HotGlyphChanged(); }); }

// While loading, the small index seeds a large index that is still -1, unless a stored sync value
// of false has been read. Example: ImageIndex 5 arrives first, so both become 5; if
// LargeImageIndex 7 follows, LargeGlyphChanged compares 7 with 5 and switches sync off. After
// loading, setting the small index directly ends the sync.
void TkxBarLargeButton::SetImageIndex(int Value) {
  bool loading = IsLoading();
  if (loading && !FInSync) FImageIndexRead = true;
  TkxBarButton::SetImageIndex(Value);
  if (FInSync) return;
  if (loading) {
    if (FLargeImageIndex == -1 && (FSyncImageIndex || !FSyncRead)) {
      // The flag keeps SetLargeImageIndex from marking the large index as read from the stream,
      // and keeps LargeGlyphChanged from copying the value straight back.
      FInSync = true;
      SetLargeImageIndex(ImageIndex());
      FInSync = false;
    }
  } else if (!FSyncRead) {
    SetSyncImageIndex(false);
  }
}

void TkxBarLargeButton::SetLargeImageIndex(int Value) {
  if (IsLoading() && !FInSync) FLargeIndexRead = true;
  if (FLargeImageIndex == Value) return;
  FLargeImageIndex = Value;
  LargeGlyphChanged();
}

// The large index leads: switching sync on overwrites the small index with it by way of
// LargeGlyphChanged. Switching it off leaves both indexes as they are.
void TkxBarLargeButton::SetSyncImageIndex(bool Value) {
  if (IsLoading() && !FInSync) FSyncRead = true;
  if (FSyncImageIndex == Value) return;
  FSyncImageIndex = Value;
  if (Value) LargeGlyphChanged();
}

// Copies the large index to the small one while sync is on, then tells the controls. If the stream
// has already supplied a small index, that value is kept and sync survives just when the two are
// equal.
void TkxBarLargeButton::LargeGlyphChanged() {
  if (!FInSync && FSyncImageIndex) {
    if (IsLoading() && FImageIndexRead) {
      FSyncImageIndex = FLargeImageIndex == ImageIndex();
    } else {
      // FInSync has to be cleared on the exception path too; left set, it would make later index
      // changes look like internal copies and stop the syncing.
      FInSync = true;
      try {
        TkxBarButton::SetImageIndex(FLargeImageIndex);
      } catch (...) {
        FInSync = false;
        throw;
      }
      FInSync = false;
    }
  }
  ForEachControl([](auto* c) { c->LargeGlyphChanged(); });
}

void TkxBarLargeButton::Loaded() {
  TkxBarButton::Loaded();
  // The flags describe a single loading pass. If FSyncRead stayed set, a later direct change of
  // ImageIndex would no longer switch sync off.
  FImageIndexRead = FLargeIndexRead = FSyncRead = false;
}

// On a bar control with the caption hidden there is no underlined letter to see, so the
// accelerator is refused. For a null link or another kind of parent the inherited answer stands.
bool TkxBarLargeButton::CanUseAccel(TkxBarItemLink* Link) const {
  if (!TkxBarButton::CanUseAccel(Link)) return false;
  return !(Link && dynamic_cast<TkxBarControl*>(Link->BarControl()) && !FShowCaption);
}

// ===========================================================================
// TkxBarLargeButtonControl

TkxBarLargeButton* TkxBarLargeButtonControl::LargeButton() const { return dynamic_cast<TkxBarLargeButton*>(Item()); }

// Picks the picture for the hot or normal state. A bitmap wins over an image list, and each state
// falls back to the other's picture. The helpers write to img after their checks have passed, so a
// failed attempt leaves no trace in it.
TkxBarLargeButtonControl::TImage TkxBarLargeButtonControl::ChooseImage(bool Hot) {
  TImage img;
  TkxBarLargeButton* b = LargeButton();
  if (!b) return img;
  auto fromList = [&](TCustomImageList* List, int Index) {
    if (!List || Index < 0 || Index >= List->Count()) return false;
    img.Images = List;
    img.Index = Index;
    img.Width = List->Width();
    img.Height = List->Height();
    return true;
  };
  auto fromBitmap = [&](TBitmap* B) {
    if (!B || B->Empty()) return false;
    img.Bitmap = B;
    img.Width = B->Width();
    img.Height = B->Height();
    return true;
  };
  auto hot = [&] { return fromBitmap(b->HotGlyph()) || fromList(GetHotImages(), b->HotImageIndex()); };
  auto large = [&] { return fromBitmap(b->LargeGlyph()) || fromList(GetLargeImages(), b->LargeImageIndex()); };
  if (Hot ? (hot() || large()) : (large() || hot())) return img;
  // With no usable picture, the list and its cell size are still filled in, large list before hot
  // list, while Index keeps its default.
  img.Images = GetLargeImages() ? GetLargeImages() : GetHotImages();
  if (img.Images) {
    img.Width = img.Images->Width();
    img.Height = img.Images->Height();
  }
  return img;
}

// Used for changes that alter the size of the button, since its neighbours have to move too.
// Controls outside a toolbar are left alone.
void TkxBarLargeButtonControl::RebuildOnToolbar() {
  if (OnToolbar()) FParent->Rebuild();
}

void TkxBarLargeButtonControl::GlyphLayoutChanged() { RebuildOnToolbar(); }
void TkxBarLargeButtonControl::HeightChanged() { RebuildOnToolbar(); }
void TkxBarLargeButtonControl::ShowCaptionChanged() { RebuildOnToolbar(); }
void TkxBarLargeButtonControl::WidthChanged() { RebuildOnToolbar(); }
// ChooseImage can fall back to the hot picture in the normal state, so a new hot picture can
// change the measured size just like a large one.
void TkxBarLargeButtonControl::HotGlyphChanged() { LargeGlyphChanged(); }

void TkxBarLargeButtonControl::LargeGlyphChanged() {
  if (!OnToolbar()) return;
  TkxBarLargeButton* b = LargeButton();
  // With width and height both fixed, a new picture cannot change the size, so the costlier
  // rebuild is avoided.
  if (b && b->Width() > 0 && b->Height() > 0) Repaint();
  else FParent->Rebuild();
}

bool TkxBarLargeButtonControl::CanShowGlyph() {
  if (!OnToolbar()) return TkxBarButtonControl::CanShowGlyph();
  TkxBarManager* m = BarManager();
  // A disabled button on a toolbar shows its glyph just when the manager has a list of disabled
  // large images.
  return (m && m->DisabledLargeImages()) || IsEnabled();
}

// Gives the height of the button as if the bar were horizontal; GetHeight and GetWidth swap the
// results on a rotated bar. Example: a 32x32 glyph and 13 pixel text give 32 + 6 + 13 + 1 = 52
// with the glyph on top, but max(38, 19) = 38 with the glyph at the left.
int TkxBarLargeButtonControl::CalcButtonHeight() {
  TkxBarLargeButton* b = LargeButton();
  if (!OnToolbar() || !b) return TkxBarButtonControl::CalcButtonHeight();
  // A fixed height is final: neither the caption nor the lowered border is added to it.
  if (b->Height() > 0) return b->Height();
  TImage img = ChooseImage(false);
  bool caption = b->ShowCaption();
  // The glyph is not turned along with the bar. As the result becomes the width on screen when
  // rotated with a caption, the width of the picture has to be used here.
  int h = !img.Exists() ? 26 : (kxBarIsRotatedToolbar(FParent) && caption ? img.Width : img.Height) + 6;
  if (caption) {
    int th = TextHeightIn(FParent);
    if (b->GlyphLayout() == glLeft || b->GlyphLayout() == glRight) h = std::max(h, th + 6);
    else h += th + 1;
  }
  if (b->Lowered()) h += 2 * GetPainter()->GetButtonBorderWidth(this);
  return h;
}

// Counterpart of CalcButtonHeight. Example: a 32 pixel glyph and a 50 pixel caption give max(42,
// 66) = 66 with the glyph above or below, and 42 + 50 + 6 = 98 with the glyph beside the text.
int TkxBarLargeButtonControl::CalcButtonWidth() {
  TkxBarLargeButton* b = LargeButton();
  if (!OnToolbar() || !b) return TkxBarButtonControl::CalcButtonWidth();
  if (b->Width() > 0) return b->Width();
  TImage img = ChooseImage(false);
  bool caption = b->ShowCaption();
  int w = !img.Exists() ? 30 : (kxBarIsRotatedToolbar(FParent) && caption ? img.Height : img.Width) + 10;
  if (caption) {
    // The accelerator marks are stripped first because they take no room when the caption is
    // drawn.
    int tw = TextWidthIn(FParent, kxBarStripAccelChars(GetCaption()));
    if (b->GlyphLayout() == glTop || b->GlyphLayout() == glBottom) w = std::max(w, tw + 16);
    else w += tw + 6;
  }
  if (b->Lowered()) w += 2 * GetPainter()->GetButtonBorderWidth(this);
  return w;
}

int TkxBarLargeButtonControl::GetHeight() {
  TkxBarLargeButton* b = LargeButton();
  if (!OnToolbar() || !b) return TkxBarButtonControl::GetHeight();
  // Without a caption nothing is turned, so the button keeps its horizontal measures on a rotated
  // bar. GetWidth must use the same condition, or the two would return the same side twice.
  bool swap = kxBarIsRotatedToolbar(FParent) && b->ShowCaption();
  return swap ? CalcButtonWidth() : CalcButtonHeight();
}

int TkxBarLargeButtonControl::GetWidth() {
  TkxBarLargeButton* b = LargeButton();
  if (!OnToolbar() || !b) return TkxBarButtonControl::GetWidth();
  bool swap = kxBarIsRotatedToolbar(FParent) && b->ShowCaption();
  int w = swap ? CalcButtonHeight() : CalcButtonWidth();
  // Added after the swap, because Paint cuts the arrow from the right edge on rotated bars as
  // well.
  if (b->ButtonStyle() == bsDropDown) w += GetArrowWidth();
  return w;
}

int TkxBarLargeButtonControl::GetArrowWidth() {
  TkxBarManager* m = BarManager();
  if (OnToolbar() && m) return GetPainter()->GetLargeDropDownArrowWidth(m);
  return TkxBarButtonControl::GetArrowWidth();
}

void TkxBarLargeButtonControl::AdjustPaintStyle(TkxBarPaintStyle& Style) {
  if (Style == TkxBarPaintStyle::psStandard) Style = TkxBarPaintStyle::psCaption;
}

// Draws in the order border, glyph cell, caption, arrow. Each step narrows the rectangle left for
// the next, and outside a toolbar the inherited painting takes over.
void TkxBarLargeButtonControl::Paint(HDC DC, const TRect& R, int PaintKind) {
  TkxBarLargeButton* b = LargeButton();
  if (!OnToolbar() || !b) {
    TkxBarButtonControl::Paint(DC, R, PaintKind);
    return;
  }
  if (kxBarRectEmpty(R)) return;
  TkxBarItemControlPainterClass p = GetPainter();
  TRect r = R;
  if (b->Lowered()) DrawLowered(DC, r);
  bool dropDown = b->ButtonStyle() == bsDropDown;
  TRect arrowR{};
  if (dropDown) {
    // Takes away exactly the width that GetWidth added, so the face keeps its calculated size.
    arrowR = TRect{r.right - GetArrowWidth(), r.top, r.right, r.bottom};
    r.right = arrowR.left;
  }
  bool selected = IsSelected();
  TkxBarManager* m = BarManager();
  bool menuMode = m && FParent && m->BarInMenuMode() == FParent;
  // Two cases count as pressed: the drop-down is open from menu mode on the selected button, or a
  // click is under way. A check-style button is left out of the second case.
  bool pressed = (FDroppedDown && menuMode && selected && !FClicking) || (FClicking && b->ButtonStyle() != bsChecked);
  bool hot = selected || pressed;
  TkxBarButtonPaintState st;
  st.DropDownButton = dropDown;
  st.DropDownMenu = dropDown;
  // A pressed button counts as hot, so it shows in colour even when it is not selected.
  st.Grayscale = b->AutoGrayScale() && IsEnabled() && !hot;
  st.Pressed = pressed;
  st.Down = b->Down() || (FDroppedDown && b->DropDownMenu());
  st.Selected = selected;
  st.PaintKind = PaintKind;
  TRect face = r;
  InflateRect(&face, -1, -1);
  p->OffsetButtonCaption(this, pressed, face);
  TImage img = ChooseImage(hot);
  st.NoGlyph = !img.Exists();
  TRect g{0, 0, img.Width, img.Height};
  // Centres the glyph on both axes; the layout then moves it along one axis. Example: in a face 40
  // wide starting at 1, a 32 pixel glyph starts at 1 + (40 - 32) / 2 = 5.
  OffsetRect(&g, face.left + (face.Width() - img.Width) / 2, face.top + (face.Height() - img.Height) / 2);
  bool rotated = PaintKind == kxPaintKindRotated;
  bool caption = b->ShowCaption();
  if (caption) {
    auto moveX = [&g](int X) { OffsetRect(&g, X - g.left, 0); };
    auto moveY = [&g](int Y) { OffsetRect(&g, 0, Y - g.top); };
    // On a rotated bar the layouts turn a quarter clockwise: left becomes top, top becomes right,
    // right becomes bottom and bottom becomes left.
    switch (b->GlyphLayout()) {
      case glLeft: rotated ? moveY(face.top + 4) : moveX(face.left + 4); break;
      case glRight: rotated ? moveY(face.bottom - img.Height - 4) : moveX(face.right - img.Width - 4); break;
      case glTop: rotated ? moveX(face.right - img.Width - 2) : moveY(face.top + 2); break;
      case glBottom: rotated ? moveX(face.left + 2) : moveY(face.bottom - img.Height - 2); break;
    }
  }
  p->DrawGlyphCell(this, DC, r, st, img.Index, img.Images, img.Bitmap, g);
  if (caption) {
    TRect cr = face;
    int align = 1;
    // The caption gets what the glyph leaves of the face, so this switch has to follow the same
    // quarter turn as the one above. Glyphs beside the text keep a gap of 3 pixels, and align
    // stays 1 for glyphs above or below.
    switch (b->GlyphLayout()) {
      case glLeft:
        (rotated ? cr.top : cr.left) = (rotated ? g.bottom : g.right) + 3;
        align = 0;
        break;
      case glRight:
        (rotated ? cr.bottom : cr.right) = (rotated ? g.top : g.left) - 3;
        align = 2;
        break;
      case glTop: (rotated ? cr.right : cr.top) = rotated ? g.left : g.bottom; break;
      case glBottom: (rotated ? cr.left : cr.bottom) = rotated ? g.right : g.top; break;
    }
    DrawToolbarCaption(DC, pressed, false, rotated, align, cr);
  }
  if (dropDown) DrawArrowPart(DC, arrowR, PaintKind, pressed, selected);
}

// ===========================================================================
// TkxBarColorCombo

namespace kxbaritemsbtn {
// The holder is a local static, so it comes into being on first use and does not depend on the
// initialisation order of other files.
std::unique_ptr<TColorDialog>& SharedColorDialog() {
  static std::unique_ptr<TColorDialog> dialog;
  return dialog;
}
}  // namespace kxbaritemsbtn

// Creates the dialog on the first request and shares it between the combos. The holder owns it, so
// a pointer kept across kxBarFreeColorDialog dangles; the next request makes a new dialog.
TColorDialog* kxBarColorDialog() {
  std::unique_ptr<TColorDialog>& d = SharedColorDialog();
  if (!d) d = std::make_unique<TColorDialog>(nullptr);
  return d.get();
}

void kxBarFreeColorDialog() { SharedColorDialog().reset(); }

TkxBarColorCombo::TkxBarColorCombo(TComponent* AOwner)
    : TkxBarCustomCombo(AOwner), FAutoColorText(kAutoColorText), FCustomColorText(kCustomColorText) {
  SetShowEditor(false);
  SetDropDownCount(16);
  FillList();
  // FGuard marks that the index is following the colour. Without it, a Change raised by
  // SetItemIndex would write FColor back from the list.
  FGuard = true;
  SetItemIndex(GetColorIndex(FColor));
  FGuard = false;
}

// The automatic entry, when shown, must be row 0 and the standard colours must follow in table
// order; GetIndexColor and GetColorIndex calculate with exactly this layout.
void TkxBarColorCombo::FillList() {
  Items()->BeginUpdate();
  Items()->Clear();
  if (FShowAutoColor) Items()->Add(uxTranslateString(FAutoColorText));
  for (const TStandardColor& c : kStandardColors) Items()->Add(uxTranslateString(c.Caption));
  Items()->EndUpdate();
}

// Example with the automatic entry shown: row 0 gives FAutoColor, row 1 the first table entry and
// row 16 the last. Rows outside the list, such as -1 for a custom colour, give the current FColor.
TColor TkxBarColorCombo::GetIndexColor(int Index) const {
  int a = FShowAutoColor ? 1 : 0;
  if (Index < 0 || Index >= 16 + a) return FColor;
  if (Index == 0 && FShowAutoColor) return FAutoColor;
  return StandardColor(Index - a);
}

// Returns -1 for a colour that is not in the list. The automatic colour is compared as stored and
// tested first, while standard colours are compared as resolved RGB. So a system colour that
// resolves to 255,0,0 lands on table entry 9, which is row 10 when the automatic entry is shown.
int TkxBarColorCombo::GetColorIndex(TColor Value) const {
  int a = FShowAutoColor ? 1 : 0;
  if (FShowAutoColor && Value == FAutoColor) return 0;
  COLORREF rgb = ColorToRGB(Value);
  for (int i = 0; i < 16; ++i)
    if (ColorToRGB(StandardColor(i)) == rgb) return i + a;
  return -1;
}

void TkxBarColorCombo::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  FGuard = true;
  try {
    int i = GetColorIndex(Value);
    // Two custom colours both map to -1, so going from one to the other does not move the index.
    // The repaint and the Change call are then made by hand, with the guard lifted first.
    if (i == ItemIndex()) {
      RepaintControls();
      FGuard = false;
      Change();
    } else {
      SetItemIndex(i);
    }
  } catch (...) {
    FGuard = false;
    throw;
  }
  FGuard = false;
}

void TkxBarColorCombo::SetAutoColor(TColor Value) {
  if (FAutoColor == Value) return;
  FAutoColor = Value;
  // While the entry is hidden, FAutoColor plays no part in the row mapping, so the index cannot
  // change.
  if (!FShowAutoColor) return;
  FGuard = true;
  // The current colour may have started or stopped matching row 0, so its row is looked up again.
  SetItemIndex(GetColorIndex(FColor));
  FGuard = false;
  RepaintControls();
}

void TkxBarColorCombo::SetAutoColorText(const AnsiString& Value) {
  if (FAutoColorText == Value) return;
  FAutoColorText = Value;
  // Row 0 belongs to the automatic entry just while that entry is shown; otherwise it is the first
  // standard colour.
  if (FShowAutoColor && Items()->Count() > 0) Items()->Put(0, Value);
  RepaintControls();
}

void TkxBarColorCombo::SetCustomColorText(const AnsiString& Value) {
  FCustomColorText = Value;
  RepaintControls();
}

void TkxBarColorCombo::SetShowCustomColorButton(bool Value) {
  if (FShowCustomColorButton == Value) return;
  FShowCustomColorButton = Value;
  RepaintControls();
}

void TkxBarColorCombo::SetShowAutoColor(bool Value) {
  if (FShowAutoColor == Value) return;
  // Read before the flag flips, so that the comparison below uses the default of the old state. A
  // row count that was set by hand is kept, one that equals the default follows the new default.
  int oldDefault = DefaultDropDownCount();
  FShowAutoColor = Value;
  FGuard = true;
  try {
    if (Value) Items()->Insert(0, uxTranslateString(FAutoColorText));
    else if (Items()->Count() > 0) Items()->Delete(0);
    if (DropDownCount() == oldDefault) SetDropDownCount(DefaultDropDownCount());
    // Adding or removing row 0 shifts the standard colours by one, so the index is derived again
    // from FColor, which itself stays the same.
    SetItemIndex(GetColorIndex(FColor));
  } catch (...) {
    FGuard = false;
    throw;
  }
  FGuard = false;
  RepaintControls();
}

// Texts equal to the built-in defaults report false, so just changed texts count as stored.
bool TkxBarColorCombo::IsAutoColorTextStored() const { return FAutoColorText != kAutoColorText; }
bool TkxBarColorCombo::IsCustomColorTextStored() const { return FCustomColorText != kCustomColorText; }

// Under the guard FColor is already right and is not read back from the list. While FColorButton
// is set, from PressColorButton to the end of DoClick, the inherited Change is not run.
void TkxBarColorCombo::Change() {
  if (!FGuard) FColor = GetIndexColor(ItemIndex());
  if (!FColorButton) TkxBarCustomCombo::Change();
}

// Has to run before the click, because DoClick reads both fields. It records the colour of the
// current row as the starting colour for the dialog.
void TkxBarColorCombo::PressColorButton() {
  FColorButton = true;
  FButtonColor = GetIndexColor(ItemIndex());
}

void TkxBarColorCombo::DoClick() {
  try {
    TkxBarCustomCombo::DoClick();
    // An OnClick handler replaces the built-in dialog, and a read-only combo does not open it.
    if (!OnClick && !ReadOnly()) {
      TColorDialog* d = kxBarColorDialog();
      d->SetColor(FColorButton ? FButtonColor : FColor);
      if (d->Execute()) SetColor(d->Color());
    }
  } catch (...) {
    FColorButton = false;
    throw;
  }
  // Cleared on the normal and the exception path; left set, it would keep later selections from
  // reaching the inherited Change.
  FColorButton = false;
}

// Index -1 stands for a colour outside the list and is drawn with the custom text. An OnDrawItem
// handler or a missing canvas passes the work to the inherited method.
void TkxBarColorCombo::DrawItem(int Index, const TRect& R, unsigned State) {
  TCanvas* c = GetCanvas();
  if (OnDrawItem || !c) {
    TkxBarCustomCombo::DrawItem(Index, R, State);
    return;
  }
  AnsiString text = Index == -1 ? FCustomColorText : (Index < Items()->Count() ? Items()->Get(Index) : AnsiString());
  int value = int(FColor);
  // System colours have the high bit set and are negative as an int. In row -1, one that lies
  // above clInfoBk gets no colour box, and the text then takes the whole width.
  bool box = !(Index == -1 && value < 0 && value > int(clInfoBk));
  // Kept because the box changes the brush; it is put back before the focus rectangle is drawn.
  TColor brush = c->Brush()->Color();
  TRect tr = R;
  if (box) tr.left = R.left + 30;
  c->FillRect(tr);
  // Empty text is measured as "0" to get a real line height.
  int th = c->TextHeight(text.empty() ? AnsiString("0") : text);
  c->TextOut(tr.left + 1, tr.top + (tr.Height() - th) / 2, text);
  if (box) {
    // The box is built from outside in: a frame in the row's own brush, a shadow frame, then the
    // colour. Each is one pixel further in, so of the 30 pixels across, 26 show the colour.
    TRect b{R.left, R.top, tr.left, R.bottom};
    c->FrameRect(b);
    InflateRect(&b, -1, -1);
    c->Brush()->SetColor(clBtnShadow);
    c->FrameRect(b);
    InflateRect(&b, -1, -1);
    c->Brush()->SetColor(GetIndexColor(Index));
    c->FillRect(b);
  }
  c->Brush()->SetColor(brush);
  if (State & ODS_FOCUS) c->DrawFocusRect(R);
}

// Measures on the screen DC with the menu font if the manager has one, else with the DC's default
// font. The old font is selected back before the DC is released, and 4 pixels are added to the
// text height.
void TkxBarColorCombo::MeasureItem(int Index, int& Height) {
  if (OnMeasureItem) {
    TkxBarCustomCombo::MeasureItem(Index, Height);
    return;
  }
  SIZE s{};
  HDC dc = GetDC(nullptr);
  HFONT f = BarManager() ? BarManager()->MenuFontHandle() : nullptr;
  HGDIOBJ old = f ? SelectObject(dc, f) : nullptr;
  GetTextExtentPoint32A(dc, "0", 1, &s);
  if (old) SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  Height = s.cy + 4;
}

void TkxBarColorCombo::MeasureItemWidth(int Index, int& Width) {
  TkxBarCustomCombo::MeasureItemWidth(Index, Width);
  // Room for the colour box; it must match the 30 pixels that DrawItem reserves to the left of the
  // text.
  Width += 30;
}

// ===========================================================================
// TkxBarColorComboControl

void TkxBarColorComboControl::StateChanged() {
  Repaint();
  // Pressing the colour button closes an open list.
  if (FClicking) SetDroppedDown(false);
}

// Keeps the control drawn as selected while the colour button's click is being handled.
bool TkxBarColorComboControl::IsSelected() { return TkxBarComboControl::IsSelected() || FClicking; }

void TkxBarColorComboControl::Paint(HDC DC, const TRect& R, int PaintKind) {
  // Emptied first, so that the early returns below leave no clickable area from an earlier paint.
  FColorButtonRect = TRect{};
  auto* item = dynamic_cast<TkxBarColorCombo*>(Item());
  if (!item || !item->ShowCustomColorButton()) {
    TkxBarComboControl::Paint(DC, R, PaintKind);
    return;
  }
  // Rounds the button width down to a multiple of 7 plus 4. Example: height 22 gives 18 / 7 * 7 +
  // 4 = 18, and height 17 gives 13 / 7 * 7 + 4 = 11.
  int b = (R.Height() - 4) / 7 * 7 + 4;
  // The button is left out when it would take half the width or more: at 18 pixels it is dropped
  // in a control 36 wide and drawn in one 40 wide.
  if (b >= R.Width() / 2) {
    TkxBarComboControl::Paint(DC, R, PaintKind);
    return;
  }
  TRect rest = R;
  rest.right -= b;
  TkxBarComboControl::Paint(DC, rest, PaintKind);
  TRect inner{};
  GetPainter()->DrawEllipsisButton(this, DC, IsSelected(), FClicking, inner,
                                   TRect{rest.right, R.top, rest.right + b, R.bottom});
  // This is the area that WndProc tests, so it must equal the rectangle just drawn.
  FColorButtonRect = TRect{rest.right, R.top, rest.right + b, R.bottom};
}

// Catches a left click on the colour button, or Ctrl+Enter as its keyboard equivalent, and turns
// it into a click of the item. Other messages go to the inherited handler.
void TkxBarColorComboControl::WndProc(TMessage& Message) {
  auto* item = dynamic_cast<TkxBarColorCombo*>(Item());
  bool button = false;
  if (item && Message.Msg == WM_LBUTTONDOWN && !kxBarRectEmpty(FColorButtonRect) && FParent && FWindow) {
    // The casts to short keep negative coordinates negative. The point is relative to FWindow
    // while the stored rectangle is in the parent's coordinates, hence the mapping.
    POINT p{short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))};
    MapWindowPoints(FWindow, FParent->Handle(), &p, 1);
    button = p.x >= FColorButtonRect.left && p.x < FColorButtonRect.right && p.y >= FColorButtonRect.top &&
             p.y < FColorButtonRect.bottom;
  } else if (item && Message.Msg == WM_KEYDOWN && Message.WParam == VK_RETURN && GetKeyState(VK_CONTROL) < 0) {
    button = true;
  }
  if (!button) {
    TkxBarComboControl::WndProc(Message);
    return;
  }
  // Must come before Click, so that DoClick finds the flag and the starting colour in place.
  item->PressColorButton();
  if (FLink) FLink->SourceLink()->MarkUsed(true);
  bool toolbar = FParent && !FParent->IsMenuWindow();
  if (toolbar) {
    FClicking = true;
    StateChanged();
  } else if (FParent) {
    // In a menu the whole chain is closed before the click is carried out, so no pressed state has
    // to be shown or reset.
    FParent->CloseChain();
  }
  // The click can run handlers or a modal dialog, during which this control may be destroyed. The
  // link's Ref tells afterwards whether it still exists.
  TuxObjectLink* self = uxAddObjectLink(this);
  try {
    item->Click();
  } catch (...) {
  }
  // Members may be touched again just when Ref is still set; toolbar is a local variable and can
  // be tested either way.
  if (toolbar && self->Ref) {
    FClicking = false;
    StateChanged();
  }
  // An exception from Click ends in the catch above, so the link is removed and the pressed state
  // reset in that case too.
  uxRemoveObjectLink(self);
  Message.Result = 0;
}
