// Item controls: the visual instance of one link on one bar window; they
// measure, paint and turn a click into the item's click.
#include <algorithm>

#include "bars/kxbar.h"
#include "bars/kxbaritems.h"

// Shows one link on one bar window and turns clicks into clicks of the link's item. Captions,
// glyphs and states are read through the link each time, while measuring and painting go through
// the painter and the parent window. Changes of the item arrive as notifications, which rebuild
// the parent if the layout may change and otherwise repaint this control. A click may close menus
// and destroy the control while it runs, so the click methods work on local copies and object
// links. Without a link or parent, most queries give neutral answers.
TkxBarItemControl::TkxBarItemControl(TkxBarItemLink* ALink) : FLink(ALink), FParent(ALink ? ALink->BarControl() : nullptr) {}

TkxBarItemControl::~TkxBarItemControl() {
  TkxBarManager* m = BarManager();
  // only forgotten: a change of the choice closes the menus it sits in while
  // customizing (this one's own bar among them) and repaints it
  if (m && m->SelectedItem() == this) m->ForgetSelectedItem();
  // Cleared only if it still points here, since the link may already have another control.
  if (FLink && FLink->FControl == this) FLink->FControl = nullptr;
  if (FParent && m && !m->IsDestroying() && !m->IsCustomizingOrDesigning() && FParent->SelectedControl() == this) {
    // Hot tracking is left in the normal way only while the link is still shown and the bar is not
    // locked; otherwise the selection is just dropped.
    if (!FLink || FLink->ShownIndex() < 0 || FParent->Locked()) FParent->ClearSelectedControl();
    else FParent->HotTrack(nullptr);
  } else if (FParent && FParent->SelectedControl() == this) {
    FParent->ClearSelectedControl();
  }
  // Empties the links that others hold to this control; Click and ClickByKeyboard learn from them
  // that it is gone.
  uxClearObjectLinks(this);
}

TkxBarManager* TkxBarItemControl::BarManager() const { return FLink ? FLink->BarManager() : nullptr; }
TkxBarItem* TkxBarItemControl::Item() const { return FLink ? FLink->Item() : nullptr; }

TkxBarItemAlign TkxBarItemControl::Align() const {
  // The item's alignment counts only where the parent allows it; otherwise the control is placed
  // from the left.
  if (Item() && FParent && FParent->CanAlignItemControl(const_cast<TkxBarItemControl*>(this))) return Item()->Align();
  return iaLeft;
}

bool TkxBarItemControl::HasGlyph() {
  TBitmap* g = GetGlyph();
  return (g && !g->Empty()) || HasImage();
}

bool TkxBarItemControl::HasImage() {
  TCustomImageList* images = GetImages(true);
  int i = GetImageIndex();
  // An index outside the list counts as no image, and so does -1, which an item-less control
  // returns.
  return images && i >= 0 && i < images->Count();
}

bool TkxBarItemControl::UnclickAfterDoing() const {
  auto* b = dynamic_cast<TkxBarButton*>(Item());
  // Controls of items other than buttons are released after the click.
  return b ? b->UnclickAfterDoing() : true;
}

bool TkxBarItemControl::IsInQuickControl() const { return FParent && FParent->IsQuickCustomizing(); }

bool TkxBarItemControl::IsPressedUnderMouse() const {
  if (!FParent || !const_cast<TkxBarItemControl*>(this)->IsEnabled() || !FParent->HandleAllocated()) return false;
  POINT p;
  GetCursorPos(&p);
  TPoint c = FParent->ScreenToClient(TPoint{p.x, p.y});
  TRect r;
  FParent->GetItemRect(const_cast<TkxBarItemControl*>(this), r);
  // The right and bottom edges are outside, so a point between two neighbouring items belongs to
  // one of them.
  if (!(c.x >= r.left && c.x < r.right && c.y >= r.top && c.y < r.bottom)) return false;
  return kxBarIsLeftButtonDown();
}

int TkxBarItemControl::DefaultHeight() {
  if (Align() == iaClient && kxBarIsVerticalToolbar(FParent)) {
    int least = kxBarIsRotatedToolbar(FParent) ? GetMinWidth() : GetClientAlignedHeight();
    // a vertical bar is as long as its items: it must hold the control whole,
    // the layout only stretches it further where the bar is longer
    return std::max(least, GetHeight());
  }
  return GetHeight();
}

int TkxBarItemControl::DefaultWidth() {
  // A client-aligned control asks for its minimum along the bar, and the layout stretches it from
  // there.
  if (Align() == iaClient && !kxBarIsVerticalToolbar(FParent)) return GetMinWidth();
  return GetWidth();
}

TRect TkxBarItemControl::ItemRect() const {
  TRect r{};
  if (FParent) FParent->GetItemRect(const_cast<TkxBarItemControl*>(this), r);
  return r;
}

// ---- notifications ----

void TkxBarItemControl::ItemChanged() {
  if (FParent) FParent->Rebuild();
}

void TkxBarItemControl::CaptionChanged() {
  // The layout sets a client-aligned control's length, so a new caption needs just a repaint;
  // others may need another width.
  if (Align() == iaClient) Repaint();
  else if (FParent) FParent->Rebuild();
}

void TkxBarItemControl::EnabledChanged() {
  // A disabled item must not stay selected, and the selection goes before the repaint so that it
  // is drawn without it.
  if (FParent && Item() && !Item()->Enabled() && FParent->SelectedControl() == this) FParent->ClearSelectedControl();
  Repaint();
}

void TkxBarItemControl::StateChanged() {
  // During a click the repaint is put off; Click calls this again once FClicking is reset.
  if (!FClicking) Repaint();
}

void TkxBarItemControl::ShortCutChanged() {
  // A shortcut takes part in the layout of menu windows only.
  if (FParent && FParent->IsMenuWindow()) FParent->Rebuild();
}

void TkxBarItemControl::VisibleChanged() {
  if (FParent) FParent->Rebuild();
}

void TkxBarItemControl::BeginGroupChanged() {
  if (FParent) FParent->Rebuild();
}

void TkxBarItemControl::AlignChanged() {
  if (FParent) FParent->Rebuild();
}

bool TkxBarItemControl::IsOwnItem() const {
  TkxBarItem* item = Item();
  TkxBarManager* m = BarManager();
  if (!item || !m) return false;
  // Items of another manager count as own when this manager comes from an inherited form.
  return item->BarManager() == m || m->ComponentState().Contains(csAncestor);
}

bool TkxBarItemControl::IsSelectable() {
  if (FParent && FParent->IsCustomizing()) return IsOwnItem();
  return true;
}

bool TkxBarItemControl::IsSelected() {
  if (!FParent || FParent->SelectedControl() != this) return false;
  // A disabled item still shows as selected when the keyboard reached it, so the user can see
  // where they are in a menu.
  return IsEnabled() || !FSelectedByMouse;
}

bool TkxBarItemControl::AcceptsDoubleClick() {
  TkxBarManager* m = BarManager();
  return (m && m->IsDesigning()) || OpensChildMenu();
}

// ---- clicks ----

void TkxBarItemControl::ClickByKeyboard(bool Flag) {
  if (!IsEnabled()) return;
  // Activate may destroy this control or its window, so both are watched from outside and members
  // are not read until they are known to exist.
  TuxObjectLink* self = uxAddObjectLink(this);
  TCustomkxBarControl* parent = FParent;
  TkxBarControlRef parentRef = kxBarRef(parent);
  Activate(Flag);
  // The order matters: parent may be called only after its reference has proved alive.
  bool alive = self->Ref && kxBarIsBarControlAlive(parentRef) && parent->OwnsItemControl(this);
  uxRemoveObjectLink(self);
  if (alive) Click(Flag);
}

void TkxBarItemControl::Click(bool Flag) {
  if (FParent && FParent->IsMenuWindow() && dynamic_cast<TkxBarButtonControl*>(this)) kxBarPlaySound(1);
  // Everything needed later is copied now, because closing the menus below can destroy this
  // control.
  TkxBarItemLink* link = FLink;
  TkxBarItemLink* source = link ? link->SourceLink() : nullptr;
  TkxBarItem* item = Item();
  bool clickable = IsClickable();
  bool closes = ClosesMenuOnClick();
  TCustomkxBarControl* parent = FParent;
  if (closes) {
    try {
      // Usage is recorded before the menus close, while the links exist. A failure here must not
      // stop the click.
      if (source) source->MarkUsed(true);
      // A link that is its own source is counted once.
      if (link && link != source) link->MarkUsed(true);
    } catch (...) {
    }
  }
  TuxObjectLink* self = uxAddObjectLink(this);
  // A click that closes a menu window leaves no control to release, so FClicking is not used
  // there.
  bool armed = UnclickAfterDoing() && (!closes || !(parent && parent->IsMenuWindow()));
  if (armed) FClicking = true;
  if (closes) {
    if (parent && kxBarIsBarControlAlive(kxBarRef(parent))) parent->CloseChain();
  } else if (!source) {
    // A click that closes nothing can name this link itself. After CloseChain the link may be
    // gone, so then just a source link is passed on, or null.
    source = link;
  }
  if (clickable && item) {
    // The click handler may delete the item, so the item is touched afterwards only if this link
    // still holds it.
    TuxObjectLink* itemRef = uxAddObjectLink(item);
    item->SetClickItemLink(source);
    try {
      item->DirectClick();
    } catch (...) {
      if (itemRef->Ref) item->SetClickItemLink(nullptr);
      uxRemoveObjectLink(itemRef);
      uxRemoveObjectLink(self);
      throw;
    }
    if (itemRef->Ref) item->SetClickItemLink(nullptr);
    uxRemoveObjectLink(itemRef);
  }
  // Reset only if the control survived its own click; StateChanged then draws the repaint held
  // back meanwhile.
  if (armed && self->Ref) {
    FClicking = false;
    StateChanged();
  }
  uxRemoveObjectLink(self);
}

void TkxBarItemControl::GetArrowColors(int PaintKind, int& ColorIndex, HBRUSH& Brush, bool PressedOrDroppedDown,
                                       bool Selected, bool Enabled) {
  GetPainter()->GetArrowColors(this, PaintKind, ColorIndex, Brush, PressedOrDroppedDown, Selected, Enabled);
}

AnsiString TkxBarItemControl::GetCaption() { return FLink ? FLink->Caption() : AnsiString(); }
bool TkxBarItemControl::IsEnabled() { return FLink && Item() ? Item()->Enabled() : false; }
TBitmap* TkxBarItemControl::GetGlyph() { return FLink ? FLink->Glyph() : nullptr; }
// Without an item the answer is -1, which HasImage takes as no image.
int TkxBarItemControl::GetImageIndex() { return Item() ? Item()->GetImageIndex() : -1; }

TCustomImageList* TkxBarItemControl::GetImages(bool Small) {
  TkxBarManager* m = BarManager();
  if (!m) return nullptr;
  bool large = !Small && m->LargeIcons() && m->UseLargeImages();
  if (!IsEnabled()) {
    TCustomImageList* disabled = large ? m->DisabledLargeImages() : m->DisabledImages();
    // Without a list for disabled items, the search goes on to the normal images.
    if (disabled) return disabled;
  }
  if (large) return m->LargeImages();
  return Item() ? Item()->GetImages() : m->Images();
}

AnsiString TkxBarItemControl::GetHint() { return Item() ? Item()->Hint() : AnsiString(); }
TCustomImageList* TkxBarItemControl::GetHotImages() { return BarManager() ? BarManager()->HotImages() : nullptr; }

bool TkxBarItemControl::CanShowGlyph() {
  if (IsEnabled()) return true;
  TkxBarManager* m = BarManager();
  // A disabled item shows a glyph only if the manager has images for the disabled state.
  if (!m || !m->DisabledImages()) return false;
  TBitmap* g = GetGlyph();
  if (g && g->Empty() && !HasImage()) return false;
  return true;
}

TCustomImageList* TkxBarItemControl::GetLargeImages() {
  TkxBarManager* m = BarManager();
  if (!m) return nullptr;
  if (!IsEnabled() && m->DisabledLargeImages()) return m->DisabledLargeImages();
  return m->LargeImages();
}

TkxBarItemControlPainterClass TkxBarItemControl::GetPainter() const {
  TkxBarManager* m = BarManager();
  // Falls back to the enhanced painter, so callers can use the result without a null test.
  return m && m->PainterClass() ? m->PainterClass() : TkxBarItemControlEnhancedPainter::Instance();
}

TShortCut TkxBarItemControl::GetShortCut() { return Item() ? Item()->ShortCut() : 0; }
int TkxBarItemControl::GetTextIndent() { return GetPainter()->GetItemTextIndent(this); }

// Hints are for docked or floating bars; a control in another kind of window reports none.
bool TkxBarItemControl::HasHint() { return !GetHint().empty() && dynamic_cast<TkxBarControl*>(FParent); }
int TkxBarItemControl::IsFlatItems() { return FParent ? FParent->IsFlatItems() : 0; }

void TkxBarItemControl::Repaint() {
  if (!FParent || FParent->Locked()) return;
  // The former value is put back, also after an exception, so a repaint nested in another does not
  // end the outer one's state.
  bool saved = FParent->RepaintingItem();
  FParent->SetRepaintingItem(true);
  try {
    FParent->RepaintItem(this);
  } catch (...) {
    FParent->SetRepaintingItem(saved);
    throw;
  }
  FParent->SetRepaintingItem(saved);
}

// ---- drawing helpers ----

void TkxBarItemControl::DrawLowered(HDC DC, TRect& R) { GetPainter()->DrawLoweredBorder(this, DC, R); }

void TkxBarItemControl::DrawGlyphButton(HDC DC, const TRect& R, const TkxBarButtonPaintState& S, bool CaptionOnly,
                                        const TRect* DropDownR) {
  // The drawing helpers leave the look to the manager's painter, so a change of style needs no
  // change here. The painter's parameters come in another order in some of them.
  GetPainter()->DrawGlyphButton(this, DC, R, S, CaptionOnly, DropDownR);
}

void TkxBarItemControl::DrawMenuButton(HDC DC, const TRect& R, bool Down, bool HasCaption, bool Selected) {
  GetPainter()->DrawMenuButton(this, DC, Down, HasCaption, Selected, R);
}

void TkxBarItemControl::DrawCaption(HDC DC, const AnsiString& Text, bool Highlight, bool Clip, bool Rotated,
                                    bool Selected, bool Enabled, int Alignment, const TRect& R) {
  GetPainter()->DrawItemCaption(this, DC, Highlight, Clip, Rotated, Selected, Enabled, Alignment, R, Text);
}
