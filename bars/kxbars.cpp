// Bars: the settings of one toolbar or main menu and how each change reaches
// its window; the bar collection with its four form-edge sites and the
// interactive moving of bar windows between floating and docked places.
#include <algorithm>

#include "bars/kxbar.h"
#include "bars/kxbarcustomize.h"
#include "bars/kxbarhooks.h"
#include "bars/kxbaritems.h"
#include "framework/uxwinutils.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

// ===========================================================================
// TkxBar

TkxBar::TkxBar(TCollection* Collection) : TCollectionItem(Collection) {
  // A bar reaches its manager only through the collection that owns it, so a bar whose collection
  // is missing has none. That is why m is tested here and in nearly every setter below.
  TkxBarManager* m = BarManager();
  FBackgroundBitmap = std::make_unique<TBitmap>();
  FBackgroundBitmap->OnChange = TNotifyEvent(this, &TkxBar::BitmapChanged);
  FFont = std::make_unique<TFont>();
  // The manager's font is copied before FontChanged is connected. With the handler in place the
  // copy would count as an edit and set FUseOwnFont, and the bar would no longer follow the
  // manager's font.
  if (m) FFont->Assign(m->Font());
  FFont->RecordDefaults();
  FFont->OnChange = TNotifyEvent(this, &TkxBar::FontChanged);
  FItemLinks = std::make_unique<TkxBarItemLinks>(m, this);
  FItemLinks->SetOwnUseRecentItems(FUseRecentItems);
  FItemLinks->OnChange = [this] { ItemLinksChanged(); };
  // Bars read from a form description are not announced: OnBarAdd and the designer's modified mark
  // are for bars added after loading.
  if (m && !m->IsLoading()) {
    if (m->OnBarAdd) m->OnBarAdd(m, this);
    m->DesignerModified();
  }
}

// The order of the teardown matters. The window goes while the item links still exist, because the
// links hold the pointer to it, then the sub items and the manager drop the bar, and only then are
// the links and the font handle released.
TkxBar::~TkxBar() {
  // The customizing window's toolbar list drops the bar.
  kxBarCustomizingFormBarRemoved(this);
  TkxBarManager* m = BarManager();
  if (m && !m->IsDestroying()) {
    m->DesignerModified();
    if (m->OnBarDelete) {
      // An exception must not leave a destructor, since that would end the program. One thrown by
      // the handler goes to the application object, and the teardown carries on.
      try {
        m->OnBarDelete(m, this);
      } catch (...) {
        if (Application) Application->HandleException(nullptr);
      }
    }
  }
  if (TkxBarControl* c = Control()) {
    // The links let go of the window before it is freed, so that Control() does not hand out a
    // dying window while Free runs.
    FItemLinks->SetBarControl(nullptr);
    c->Free();
  }
  FVisible = false;
  if (m) m->RemovePendingBar(this);
  for (auto it = FDetachingSubItems.rbegin(); it != FDetachingSubItems.rend(); ++it)
    (*it)->BarNotification(opRemove, this);
  FDetachingSubItems.clear();
  if (m && m->MainMenuBar() == this) m->SetMainMenuBar(nullptr);
  FItemLinks.reset();
  if (FFontHandle) DeleteObject(FFontHandle);
  FFontHandle = nullptr;
}

TkxBars* TkxBar::Bars() const { return static_cast<TkxBars*>(Collection()); }
TkxBarManager* TkxBar::BarManager() const { return Bars() ? Bars()->BarManager() : nullptr; }
// The window is not a field of the bar but is held by the item links. The result is null while the
// bar is hidden, while it waits for its form, and once the links are gone in the destructor, so
// callers test it each time.
TkxBarControl* TkxBar::Control() const {
  return FItemLinks ? dynamic_cast<TkxBarControl*>(FItemLinks->BarControl()) : nullptr;
}

bool TkxBar::IsLoading() const {
  TkxBarManager* m = BarManager();
  return m && m->IsLoading();
}

// A site set explicitly wins over the edge site of the bar's side. A null FDockControl with a
// docked style therefore means the main site of that side, and a floating bar without a site gets
// null.
TkxDockControl* TkxBar::RealDockControl() const {
  if (FDockControl) return FDockControl;
  return Bars() ? Bars()->DockControls(FDockingStyle) : nullptr;
}

void TkxBar::RepaintBar() {
  if (TkxBarControl* c = Control())
    if (c->HandleAllocated()) c->InvalidateWithFrame();
}

void TkxBar::RebuildWindow() {
  if (TkxBarControl* c = Control()) c->Rebuild();
}

// Unlike RebuildWindow, this also has the window's frame worked out again, and does so before the
// rebuild. It is for settings that change the border, such as border style and size grip.
void TkxBar::RecalcWindow() {
  if (TkxBarControl* c = Control()) {
    c->FrameChanged();
    c->Rebuild();
  }
}

void TkxBar::ItemLinksChanged() {
  if (TkxBarManager* m = BarManager()) m->DesignerModified();
}

void TkxBar::BitmapChanged(TObject*) {
  if (TkxBarControl* c = Control()) c->FreeBackgroundBitmap();
  RepaintBar();
}

void TkxBar::FontChanged(TObject*) {
  // Any edit of the font makes it the bar's own, except while FInFontChange is set, which marks a
  // font being filled in from the manager.
  if (!FInFontChange && !FUseOwnFont) {
    FInFontChange = true;
    FUseOwnFont = true;
    FInFontChange = false;
  }
  if (TkxBarManager* m = BarManager()) kxBarCreateMenuFont(FFont.get(), FFontHandle, m->Scaled());
  if (TkxBarControl* c = Control()) {
    c->UpdateFont();
    if (c->HandleAllocated()) c->Perform(CM_FONTCHANGED, 0, 0);
  }
}

void TkxBar::ManagerFontChanged() {
  TkxBarManager* m = BarManager();
  if (!m) return;
  bool saved = FInFontChange;
  FInFontChange = true;
  try {
    // A bar with its own font keeps it and only has the handle made again, which depends on the
    // manager's Scaled setting. Other bars take the manager's new font.
    if (FUseOwnFont) {
      kxBarCreateMenuFont(FFont.get(), FFontHandle, m->Scaled());
    } else {
      TNotifyEvent ev = FFont->OnChange;
      // The handler is taken off during the copy so that the window is refreshed once, by the code
      // below, and not a second time from FontChanged.
      FFont->OnChange = TNotifyEvent();
      FFont->Assign(m->Font());
      FFont->OnChange = ev;
    }
    if (TkxBarControl* c = Control()) {
      c->UpdateFont();
      if (c->HandleAllocated()) c->Perform(CM_FONTCHANGED, 0, 0);
    }
  } catch (...) {
    FInFontChange = saved;
    throw;
  }
  FInFontChange = saved;
}

// ---- settings ----

void TkxBar::SetAllowClose(bool Value) {
  // Only a floating window is rebuilt here; a docked one is left as it is. The customizing window
  // is told in both cases.
  if (Value == FAllowClose) return;
  FAllowClose = Value;
  if (TkxBarControl* c = Control())
    if (c->DockingStyle() == dsNone) c->Rebuild();
  kxBarCustomizingFormBarChanged(this);
}

void TkxBar::SetAllowQuickCustomizing(bool Value) {
  if (Value == FAllowQuickCustomizing) return;
  FAllowQuickCustomizing = Value;
  if (TkxBarManager* m = BarManager())
    if (m->GetEffectiveStyle() != bmsStandard) RebuildWindow();
}

void TkxBar::SetAlphaBlendValue(Byte Value) {
  if (Value == FAlphaBlendValue) return;
  FAlphaBlendValue = Value;
  if (TkxBarControl* c = Control())
    if (c->DockingStyle() == dsNone) c->UpdateLayeredAttributes();
}

void TkxBar::SetBackgroundBitmap(TBitmap* Value) {
  // A null Value clears the picture. The handler is off during the assignment so that the window
  // is refreshed once below, and clearing a picture that was already empty refreshes nothing.
  bool wasEmpty = FBackgroundBitmap->Empty();
  TNotifyEvent ev = FBackgroundBitmap->OnChange;
  FBackgroundBitmap->OnChange = TNotifyEvent();
  if (Value) FBackgroundBitmap->Assign(Value);
  else {
    TBitmap empty;
    FBackgroundBitmap->Assign(&empty);
  }
  FBackgroundBitmap->OnChange = ev;
  if (Value || !wasEmpty) {
    if (TkxBarControl* c = Control()) {
      c->FreeBackgroundBitmap();
      c->UpdateDoubleBuffered();
    }
    RepaintBar();
  }
}

void TkxBar::SetBorderStyle(TkxBarBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  RecalcWindow();
}

void TkxBar::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  if (TkxBarControl* c = Control()) c->UpdateDoubleBuffered();
  RecalcWindow();
}

void TkxBar::SetCaption(const AnsiString& Value) {
  if (Value == FCaption) return;
  TkxBars* bars = Bars();
  // Captions are unique within the collection. A caption another bar already has is ignored
  // without an error: with a bar "Tools" present, giving a second bar "Tools" leaves its old
  // caption, name and designer state untouched.
  if (bars)
    for (int i = 0; i < bars->Count(); ++i)
      if (bars->Items(i) != this && bars->Items(i)->FCaption == Value) return;
  FCaption = Value;
  if (TkxBarControl* c = Control()) c->CaptionChanged();
  TkxBarManager* m = BarManager();
  // A bar that has no name yet takes one from the first caption it gets after loading. Later
  // captions leave the name alone.
  if (FName.empty() && m && !m->IsLoading()) SetUniqueName(Value);
  if (m) m->DesignerModified();
  kxBarCustomizingFormBarChanged(this);
}

void TkxBar::SetName(const AnsiString& Value) { FName = Value; }

// The text is used as it stands unless another bar has it, and then a number is added. If "Edit"
// is taken the name becomes "Edit1", or "Edit2" when "Edit1" exists as well. An empty text is
// stored as it is.
void TkxBar::SetUniqueName(const AnsiString& Text) {
  TkxBars* bars = Bars();
  bool taken = false;
  if (bars)
    for (int i = 0; i < bars->Count(); ++i)
      if (bars->Items(i) != this && bars->Items(i)->FName == Text) taken = true;
  FName = Text.empty() || !taken ? Text : bars->GetUniqueBarName(Text);
}

// While a description loads, a site named before its own manager reference is
// read has no manager yet: it is taken now and checked when loading ends.
static bool IsForeignSite(TkxBarDockControl* Site, TkxBarManager* Manager, bool Loading) {
  // A null site is never foreign, so the setters can still clear a site with it.
  if (!Site || Site->BarManager() == Manager) return false;
  return !(Loading && !Site->BarManager());
}

void TkxBar::SetDockedDockControl(TkxBarDockControl* Value) {
  if (IsForeignSite(Value, BarManager(), IsLoading())) return;
  FDockedDockControl = Value;
  // Only a real site marks the docked place as known. Clearing the site leaves the mark as it was,
  // while SetDockedDockingStyle sets it for whatever side it is given.
  if (Value) FDockedPlaceKnown = true;
  if (TkxBarManager* m = BarManager()) m->DesignerModified();
}

void TkxBar::SetDockedDockingStyle(TkxBarDockingStyle Value) {
  FDockedDockingStyle = Value;
  FDockedPlaceKnown = true;
  if (TkxBarManager* m = BarManager()) m->DesignerModified();
}

void TkxBar::SetDockedLeft(int Value) {
  // Docked coordinates count from the site's corner and are held at zero or more, so -5 is stored
  // as 0. The floating ones below are screen coordinates and may be negative.
  FDockedLeft = std::max(Value, 0);
  if (TkxBarManager* m = BarManager()) m->DesignerModified();
}

void TkxBar::SetDockedTop(int Value) {
  FDockedTop = std::max(Value, 0);
  if (TkxBarManager* m = BarManager()) m->DesignerModified();
}

void TkxBar::SetFloatLeft(int Value) {
  FFloatLeft = Value;
  if (TkxBarManager* m = BarManager()) m->DesignerModified();
}
void TkxBar::SetFloatTop(int Value) {
  FFloatTop = Value;
  if (TkxBarManager* m = BarManager()) m->DesignerModified();
}
void TkxBar::SetFloatClientWidth(int Value) {
  FFloatClientWidth = Value;
  if (TkxBarManager* m = BarManager()) m->DesignerModified();
}
void TkxBar::SetFloatClientHeight(int Value) {
  FFloatClientHeight = Value;
  if (TkxBarManager* m = BarManager()) m->DesignerModified();
}

void TkxBar::SetHidden(bool Value) {
  FHidden = Value;
  if (TkxBarManager* m = BarManager()) m->DesignerModified();
}

void TkxBar::SetIsMainMenu(bool Value) {
  if (Value == FIsMainMenu) return;
  TkxBarManager* m = BarManager();
  bool saved = m ? m->LockedUpdate() : false;
  if (m) m->LockUpdate(true);
  try {
    // The manager has one main menu at most. The former one is switched off first, and its own
    // call clears the manager's reference before this bar is entered there.
    if (Value && m && m->MainMenuBar() && m->MainMenuBar() != this) m->MainMenuBar()->SetIsMainMenu(false);
    FIsMainMenu = Value;
    if (Value) {
      if (m) m->SetMainMenuBar(this);
      // The fields are written directly because SetWholeRow would hide and show a docked bar. One
      // rebuild further down takes up both changes.
      FWholeRow = true;
      FMultiLine = true;
    } else {
      if (m && m->MainMenuBar() == this) m->SetMainMenuBar(nullptr);
      FMultiLine = false;
      FWholeRow = false;
    }
    if (m && !m->IsLoading())
      if (TkxBarControl* c = Control())
        if (c->DockingStyle() != dsNone) c->Rebuild();
  } catch (...) {
    if (m) m->LockUpdate(saved);
    throw;
  }
  if (m) m->LockUpdate(saved);
  kxBarCustomizingFormBarChanged(this);
}

void TkxBar::SetMultiLine(bool Value) {
  if (Value == FMultiLine) return;
  // A main menu stays multi-line: turning this off is refused until the bar stops being the main
  // menu, which clears the flag itself.
  if (!Value && FIsMainMenu) return;
  FMultiLine = Value;
  if (TkxBarControl* c = Control())
    if (c->DockingStyle() != dsNone) c->Rebuild();
}

void TkxBar::SetNotDocking(TkxBarDockingStyles Value) {
  if (Value == FNotDocking) return;
  FNotDocking = Value;
  RebuildWindow();
}

void TkxBar::SetRotateWhenVertical(bool Value) {
  if (Value == FRotateWhenVertical) return;
  FRotateWhenVertical = Value;
  if (TkxBarControl* c = Control())
    if (c->HandleAllocated()) c->Perform(CM_FONTCHANGED, 0, 0);
}

void TkxBar::SetShowMark(bool Value) {
  if (Value == FShowMark) return;
  FShowMark = Value;
  RebuildWindow();
}

void TkxBar::SetSizeGrip(bool Value) {
  if (Value == FSizeGrip) return;
  FSizeGrip = Value;
  // The grip shows only on a borderless whole-row bar at the bottom, so for other bars the value
  // is kept without touching the window.
  if (IsBottomWholeRow()) RecalcWindow();
}

void TkxBar::SetUseOwnFont(bool Value) {
  if (Value == FUseOwnFont) return;
  FUseOwnFont = Value;
  TkxBarManager* m = BarManager();
  if (Value) {
    if (m) kxBarCreateMenuFont(FFont.get(), FFontHandle, m->Scaled());
  } else {
    if (m) {
      // The assignment still runs FontChanged, and the flag keeps that from turning FUseOwnFont
      // back on. FontChanged also passes FFontHandle on to have a font made, which is why the
      // handle is deleted after this step and not before.
      FInFontChange = true;
      FFont->Assign(m->Font());
      FInFontChange = false;
    }
    if (FFontHandle) DeleteObject(FFontHandle);
    FFontHandle = nullptr;
  }
  if (TkxBarControl* c = Control()) {
    c->UpdateFont();
    if (c->HandleAllocated()) c->Perform(CM_FONTCHANGED, 0, 0);
  }
}

void TkxBar::SetUseRecentItems(bool Value) {
  if (Value == FUseRecentItems) return;
  FUseRecentItems = Value;
  FItemLinks->SetOwnUseRecentItems(Value);
  FItemLinks->SetRecentItemCount(-1);
  RebuildWindow();
}

void TkxBar::SetUseRestSpace(bool Value) {
  if (Value == FUseRestSpace) return;
  FUseRestSpace = Value;
  RebuildWindow();
}

void TkxBar::SetWholeRow(bool Value) {
  if (Value == FWholeRow) return;
  FWholeRow = Value;
  if (TkxBarControl* c = Control())
    if (c->DockingStyle() != dsNone) {
      // Hiding stores the side, row and position and frees the window; showing docks a new one
      // there with the new setting. The local c is no longer valid after the first call, and
      // OnBarVisibleChange fires for both.
      SetVisible(false);
      SetVisible(true);
    }
}

void TkxBar::SetLockUpdate(bool Value) {
  if (Value == FLockUpdate) return;
  FLockUpdate = Value;
  // Only a floating window is rebuilt when the lock is released. A caller that changed a docked
  // bar under the lock rebuilds it itself, as Reset does with RebuildWindow.
  if (!Value)
    if (TkxBarControl* c = Control())
      if (c->DockingStyle() == dsNone && c->HandleAllocated()) c->Rebuild();
}

// ---- visibility and place ----

void TkxBar::SetVisible(bool Value) {
  // Hiding saves the place from the window and frees it; showing makes a new window from the saved
  // place. A pointer from Control() must therefore not be kept across a change of visibility. A
  // bar can also be visible without a window, while it waits in the manager's pending list.
  TkxBarManager* m = BarManager();
  if (Value && m && m->IsDestroying()) return;
  if (!Value && !FVisible) {
    if (m) m->RemovePendingBar(this);
    return;
  }
  if (Value == FVisible) return;
  FAutoHidden = false;
  // While the form loads, the bar's site and links may not be read yet. The value is only noted,
  // and ApplyLoadedVisible acts on it later.
  if (m && m->IsLoading()) {
    FLoadedVisible = Value;
    return;
  }
  if (!Value) {
    if (TkxBarControl* c = Control()) {
      if (c->DockingStyle() == dsNone) {
        // Without a handle the window has no real position, so the stored floating place is kept.
        if (c->HandleAllocated()) {
          FFloatLeft = c->Left();
          FFloatTop = c->Top();
          FFloatClientWidth = c->ClientWidth();
          FFloatClientHeight = c->ClientHeight();
        }
      } else if (TkxDockControl* site = c->DockControl()) {
        int row = -1;
        // The row and column are known only while the window is docked, so everything needed to
        // put the bar back is read before the window is freed below.
        if (TkxDockCol* col = site->FindCol(c, &row)) {
          col->StorePos();
          FDockedDockingStyle = c->DockingStyle();
          FDockedPlaceKnown = true;
          // A main site is stored as null, because the docking side alone is enough to find it
          // again. Only a site placed on the form is remembered by pointer.
          FDockedDockControl = site->IsMain() ? nullptr : dynamic_cast<TkxBarDockControl*>(site);
          FRow = std::max(row, 0);
          // The bar counts as alone on its row when its own column is the only one there at the
          // moment of hiding.
          FOneOnRow = site->Rows(row)->ColCount() == 1;
          FDockedLeft = std::max(int(col->Pos.x), 0);
          FDockedTop = std::max(int(col->Pos.y), 0);
        }
      }
    }
    // The flag falls before the window is freed, so code that runs during Free already sees a
    // hidden bar.
    FVisible = false;
    if (m) m->RemovePendingBar(this);
    if (TkxBarControl* c = Control()) {
      FItemLinks->SetBarControl(nullptr);
      c->Free();
    }
  } else {
    FVisible = true;
    TCustomForm* form = m ? m->OwnerForm() : nullptr;
    TkxDockControl* site = FDockingStyle != dsNone ? RealDockControl() : nullptr;
    bool waiting = !form || !form->HandleAllocated() || (FDockingStyle != dsNone && (!site || !site->Parent()));
    if (!waiting && site && !site->HandleAllocated()) {
      // a site on a panel whose window is not made yet waits with it
      waiting = !uxHasAllocatedParentHandle(site);
      if (!waiting) site->HandleNeeded();
    }
    if (waiting) {
      // The form or the site has no window to hold the bar yet. FVisible is already true, and
      // ReshowPending makes the attempt again from the start.
      if (m) m->AddPendingBar(this);
    } else {
      auto* c = static_cast<TkxBarControl*>(FItemLinks->CreateBarControl());
      if (FDockingStyle != dsNone) {
        c->BeginUpdate();
        try {
          c->SetDockingStyle(FDockingStyle);
          c->SetDockControl(site);
          // its items are measured on its window: one docked while its
          // form is hidden takes its window now, so that it is placed at
          // the size it shows at
          if (site->HandleAllocated()) c->HandleNeeded();
          // While this is on, the window is being put back at its stored place and not dropped
          // there by the user. It covers just the docking call.
          c->SetPlacingFromStoredValues(true);
          // The stored place is relative to the site, while docking takes a screen point. With the
          // site's client corner at screen (100, 200), a stored left of 40 and top of 0 become
          // (140, 200).
          TPoint p = site->ClientToScreen(TPoint{FDockedLeft, FDockedTop});
          Bars()->DockBarControl(site, FDockingStyle, p, c);
          c->SetPlacingFromStoredValues(false);
        } catch (...) {
          c->EndUpdate();
          throw;
        }
        c->EndUpdate();
        c->SetVisible(true);
        if (c->HandleAllocated()) c->Rebuild();
        // placed while its place changes were not stored: a window that the
        // layout leaves where it was put (or whose handle comes later, at the
        // same place) stores its edge and row only here
        if (TkxBarControl* now = Control(); now == c && !Bars()->Locked()) c->StoreBarPosition();
      } else {
        c->BeginUpdate();
        c->SetDockingStyle(dsNone);
        // The window must exist before it is measured. Only the corner comes from the stored
        // values: the size is worked out anew for the floating look, so that it fits the present
        // items and font.
        c->HandleNeeded();
        TSize size;
        c->GetSizeForDockingStyle(dsNone, size);
        c->SetBounds(FFloatLeft, FFloatTop, size.cx, size.cy);
        c->EndUpdate();
        // hidden with a minimised form, also while the bars are customized:
        // the form's restore shows it
        bool show = form->Visible() && IsWindowVisible(form->Handle()) && !IsIconic(form->Handle()) &&
                    (!m->HideFloatingBarsWhenInactive() || form->Active() || m->IsCustomizing() ||
                     GetActiveWindow() == form->Handle());
        // The window shows only with a visible form that is not minimised. If the manager hides
        // floating bars of inactive forms, the form must also be active or the bars be in
        // customizing. Otherwise the window is made but left hidden, and the bar itself still
        // counts as visible.
        if (show) {
          c->SetVisible(true);
          // Shown without being activated, so that the keyboard focus stays where it was.
          SetWindowPos(c->Handle(), nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        }
        c->Rebuild();
        // the window was laid out while its place changes were not stored;
        // a window left hidden (its form minimised) gets no later change that
        // would store them, and the bar would keep the size of its old look
        if (TkxBarControl* now = Control(); now == c && c->HandleAllocated()) c->StoreBarPosition();
      }
      if (m) m->RemovePendingBar(this);
    }
  }
  // The event also comes for a bar that was only put in the pending list, so a handler cannot rely
  // on Control() being set. It does not come while the form loads, since that case has returned
  // earlier.
  if (m && !m->IsDestroying() && m->OnBarVisibleChange) m->OnBarVisibleChange(m, this);
  kxBarCustomizingFormBarChanged(this);
}

void TkxBar::ReshowPending() {
  if (!FVisible) return;
  // SetVisible does nothing when the value is unchanged, so the flag is cleared first to make it
  // run in full. If the form or site is still not ready, the bar is queued once more.
  FVisible = false;
  SetVisible(true);
}

void TkxBar::ApplyLoadedPlace() {
  // Sites whose manager was not known yet were accepted during loading. They are checked now, and
  // a site of another manager is dropped.
  if (FDockedDockControl && FDockedDockControl->BarManager() != BarManager()) FDockedDockControl = nullptr;
  if (FLoadedDockControl && FLoadedDockControl->BarManager() != BarManager()) FLoadedDockControl = nullptr;
  // A loaded site takes precedence over a loaded side, because SetDockControl takes the side from
  // the site. This must run after loading has ended; before that the setters would only record the
  // values again.
  if (FLoadedDockControl) SetDockControl(FLoadedDockControl);
  else if (FHasLoadedPlace) SetDockingStyle(FLoadedDockingStyle);
  FLoadedDockControl = nullptr;
  FHasLoadedPlace = false;
}

void TkxBar::ApplyLoadedVisible() {
  bool v = FLoadedVisible;
  FLoadedVisible = false;
  if (v) SetVisible(true);
}

void TkxBar::SetDockingStyle(TkxBarDockingStyle Value) {
  // During loading even an unchanged side is recorded, because FHasLoadedPlace has to note that
  // the description gave one.
  if (Value == FDockingStyle && !IsLoading()) return;
  if (IsLoading()) {
    FLoadedDockingStyle = Value;
    FHasLoadedPlace = true;
    return;
  }
  TkxBarControl* c = Control();
  // A window that is on another side already has to be made anew, so the bar is hidden and shown
  // around the change. MoveBarControl avoids this by giving the window its new side first.
  bool reshow = !FInPlaceChange && c && c->DockingStyle() != Value;
  if (reshow) SetVisible(false);
  FDockingStyle = Value;
  if (!FInPlaceChange) {
    FInPlaceChange = true;
    // A side given by itself means the main site of that side, so a placed site is dropped here.
    FDockControl = nullptr;
    FInPlaceChange = false;
  }
  FItemLinks->SetRecentItemCount(-1);
  if (reshow) SetVisible(true);
  if (!FInPlaceChange)
    if (TkxBarManager* m = BarManager()) m->DoBarDockingStyleChange(this);
}

void TkxBar::SetDockControl(TkxBarDockControl* Value) {
  TkxBarManager* m = BarManager();
  if (IsForeignSite(Value, m, IsLoading())) return;
  if (IsLoading()) {
    FLoadedDockControl = Value;
    return;
  }
  if (Value == FDockControl) return;
  TkxBarDockingStyle oldStyle = FDockingStyle;
  TkxBarControl* c = Control();
  // The window has to be made anew when it sits in a different site from the one asked for, or
  // when it leaves a placed site for a main one.
  bool reshow = !FInPlaceChange && c &&
                ((Value && c->DockControl() != Value) || (!Value && c->DockControl() && !c->DockControl()->IsMain()));
  if (reshow) SetVisible(false);
  FDockControl = Value;
  FItemLinks->SetRecentItemCount(-1);
  if (!FInPlaceChange) {
    FInPlaceChange = true;
    try {
      // A placed site decides the side. Without one the bar keeps the side it had, which
      // SetDockingStyleAndControl relies on.
      FDockingStyle = Value ? Value->BarDockingStyle() : oldStyle;
    } catch (...) {
      FInPlaceChange = false;
      throw;
    }
    FInPlaceChange = false;
  }
  if (reshow) SetVisible(true);
  // The window is fetched again because hiding and showing has replaced the one c pointed to.
  if ((c = Control())) c->SetDockControl(RealDockControl());
  if (!FInPlaceChange && m) m->DoBarDockingStyleChange(this);
}

void TkxBar::SetDockingStyleAndControl(TkxBarDockingStyle Style, TkxDockControl* Site) {
  auto* user = Site && !Site->IsMain() ? dynamic_cast<TkxBarDockControl*>(Site) : nullptr;
  // Leaving a placed site for a main one (or for floating) on another side:
  // the side is taken first, so that the bar and its window go to the main
  // site of that side and not to the one of the side the placed site had.
  if (!user && FDockControl && Style != FDockingStyle && !IsLoading()) FDockingStyle = Style;
  // Take a bar on a placed left site that goes to the main top site. The side was set to dsTop
  // above, so this branch calls SetDockControl(nullptr), which keeps dsTop, and RealDockControl
  // then yields the top main site. A bar going from one main site to another has no placed site
  // and takes the other branch.
  if (Style == FDockingStyle || user != FDockControl) SetDockControl(user);
  else SetDockingStyle(Style);
}

// ---- queries ----

int TkxBar::GetNonClientWidth(TkxBarDockingStyle Style) const {
  // This is the width the frame adds around the items. With a system frame of 4 and a side padding
  // of 2, a floating bar gets 2 * 4 + 2 * 2 = 12.
  TkxBarManager* m = BarManager();
  if (!m) return 0;
  TkxBarItemControlPainterClass p = m->PainterClass();
  if (Style == dsNone) {
    if (p->UsesSystemFrame()) return 2 * GetSystemMetrics(SM_CXSIZEFRAME) + 2 * p->GetFloatingPaddingSide();
    return 2 * p->GetFloatingBorderWidth() + 2 * p->GetFloatingPaddingSide();
  }
  if (FBorderStyle == bbsSingle) {
    TRect r;
    p->GetSingleBorderMargins(const_cast<TkxBar*>(this), Style, r);
    int w = r.left + r.right;
    // The grip lies at the start of the bar, so it adds to the width of a horizontal bar and to
    // the height of a vertical one. With margins of 2 and 2 and a grip of 7, the width is 11 at
    // the top and 4 at the left.
    if (Style == dsTop || Style == dsBottom) w += m->GetBarGripSize(const_cast<TkxBar*>(this));
    return w;
  }
  if (IsSizeGripVisible()) {
    TSize s;
    p->GetSizeGripSize(m, s);
    return s.cx;
  }
  return 0;
}

int TkxBar::GetNonClientHeight(TkxBarDockingStyle Style) const {
  TkxBarManager* m = BarManager();
  if (!m) return 0;
  TkxBarItemControlPainterClass p = m->PainterClass();
  if (Style == dsNone) {
    int frame = p->UsesSystemFrame() ? 2 * GetSystemMetrics(SM_CYSIZEFRAME) : 2 * p->GetFloatingBorderHeight();
    return frame + p->GetFloatingCaptionHeight(nullptr, nullptr) + p->GetFloatingPaddingTop() +
           p->GetFloatingPaddingBottom();
  }
  if (FBorderStyle == bbsSingle) {
    TRect r;
    p->GetSingleBorderMargins(const_cast<TkxBar*>(this), Style, r);
    int h = r.top + r.bottom;
    if (Style == dsLeft || Style == dsRight) h += m->GetBarGripSize(const_cast<TkxBar*>(this));
    return h;
  }
  // A bar without a border adds no height, except for the whole-row bar at the bottom edge, which
  // has a border of its own.
  if (IsBottomWholeRow()) return p->GetBottomBarBorderHeight(m);
  return 0;
}

bool TkxBar::CanClose() const {
  if (!FAllowClose || FIsMainMenu) return false;
  // a docked toolbar can be closed too (through the toolbar lists); only a
  // window without a caption frame cannot
  TkxBarControl* c = Control();
  return !c || c->HasCaption();
}

bool TkxBar::CanBeMoved() const {
  const TkxBarDockingStyles all{dsNone, dsLeft, dsTop, dsRight, dsBottom};
  TkxBarManager* m = BarManager();
  // A bar is fixed only when its own set or the manager's set rules out all five places. Whether
  // one particular place is allowed is asked through CanDocking during the move.
  return FNotDocking != all && (!m || m->NotDocking() != all);
}

bool TkxBar::IsBottomWholeRow() const {
  return FBorderStyle == bbsNone && FDockingStyle == dsBottom && FWholeRow;
}

bool TkxBar::IsSizeGripVisible() const {
  if (!IsBottomWholeRow() || !FSizeGrip) return false;
  TkxBarManager* m = BarManager();
  TCustomForm* form = m ? m->OwnerForm() : nullptr;
  if (form && form->WindowState() == wsMaximized) return false;
  TkxBarControl* c = Control();
  // Before the window exists its position cannot be tested, so the grip is taken as visible and
  // its width is counted.
  if (!c || !c->HandleAllocated()) return true;
  // The grip makes sense only when nothing lies below the bar in the form. Climbing from the bar's
  // window, each window must end exactly at its parent's client bottom: if it ends at 380 in a
  // parent 400 high, the answer is false.
  for (HWND h = c->Handle(); h;) {
    HWND parent = GetParent(h);
    // GetParent returns the owner for a window that is not a child, so the style is tested as well
    // to stop the climb at the top-level window.
    if (!parent || !(GetWindowLongPtrA(h, GWL_STYLE) & LONG_PTR(WS_CHILD))) break;
    RECT r, pc;
    GetWindowRect(h, &r);
    GetClientRect(parent, &pc);
    POINT bottom{0, r.bottom};
    ScreenToClient(parent, &bottom);
    if (bottom.y != pc.bottom) return false;
    // An MDI child is a form in its own right, so where it lies inside the MDI client area does
    // not count.
    if (GetWindowLongPtrA(parent, GWL_EXSTYLE) & LONG_PTR(WS_EX_MDICHILD)) break;
    h = parent;
  }
  return true;
}

bool TkxBar::ProcessShortCut(TShortCut ShortCut) { return FItemLinks->ProcessShortCut(ShortCut); }

void TkxBar::AddDetachingSubItem(TCustomkxBarSubItem* Item) {
  // Each sub item is entered once, so that the destructor notifies it a single time.
  if (std::find(FDetachingSubItems.begin(), FDetachingSubItems.end(), Item) == FDetachingSubItems.end())
    FDetachingSubItems.push_back(Item);
}

void TkxBar::RemoveDetachingSubItem(TCustomkxBarSubItem* Item) { std::erase(FDetachingSubItems, Item); }

void TkxBar::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxBar*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The values go through the setters, so their rules apply here too: a caption in use is ignored
  // and a site of another manager is refused. The order counts where one setter changes what
  // another one sets.
  SetAllowClose(src->FAllowClose);
  SetAllowCustomizing(src->FAllowCustomizing);
  SetAllowQuickCustomizing(src->FAllowQuickCustomizing);
  SetAllowReset(src->FAllowReset);
  SetCaption(src->FCaption);
  TkxBarManager* m = BarManager();
  // The name is taken over only while the manager is updating, the state Reset puts it in. An
  // ordinary copy keeps the name it has.
  if (m && m->ComponentState().Contains(csUpdating)) SetUniqueName(src->FName);
  SetDockedDockControl(src->FDockedDockControl);
  SetDockedDockingStyle(src->FDockedDockingStyle);
  SetDockedLeft(src->FDockedLeft);
  SetDockedTop(src->FDockedTop);
  // SetDockedDockingStyle has just marked the place as known, so the source's own mark is put back
  // afterwards.
  FDockedPlaceKnown = src->FDockedPlaceKnown;
  SetFloatLeft(src->FFloatLeft);
  SetFloatTop(src->FFloatTop);
  SetFloatClientWidth(src->FFloatClientWidth);
  SetFloatClientHeight(src->FFloatClientHeight);
  SetHidden(src->FHidden);
  SetIsMainMenu(src->FIsMainMenu);
  FItemLinks->Assign(src->FItemLinks.get());
  SetNotDocking(src->FNotDocking);
  SetOneOnRow(src->FOneOnRow);
  SetRotateWhenVertical(src->FRotateWhenVertical);
  SetRow(src->FRow);
  // This has to follow SetIsMainMenu, which sets the whole-row flag to a value of its own.
  SetWholeRow(src->FWholeRow);
  SetDockingStyleAndControl(src->FDockingStyle, src->FDockControl);
  SetUseRecentItems(src->FUseRecentItems);
  SetUseRestSpace(src->FUseRestSpace);
  SetColor(src->FColor);
  SetFont(src->FFont.get());
  // Filling the font can turn FUseOwnFont on through FontChanged, so the source's choice comes
  // after it. If that is false, the manager's font is copied in again.
  SetUseOwnFont(src->FUseOwnFont);
  // Visibility comes last, so a bar that was hidden gets its window with all other settings and
  // its place already decided.
  SetVisible(src->FVisible);
}

// ===========================================================================
// TkxBars

TkxBars::TkxBars(TkxBarManager* Manager) : TCollection(TkxBar::StaticClass()), FBarManager(Manager) {
  // DockControls depends on this order: index 0 is left, 1 top, 2 right and 3 bottom.
  static const TkxBarDockingStyle styles[4] = {dsLeft, dsTop, dsRight, dsBottom};
  for (int i = 0; i < 4; ++i) FSites[i] = new TkxDockControl(Manager, styles[i], Manager->OwnerForm());
}

namespace {
// The wait timer and the collection it serves are shared by all managers, so only one docking can
// be pending at a time.
UINT_PTR gWaitTimer = 0;
TkxBars* gWaitBars = nullptr;
// A point far away from any screen, used as the last drag point so that the next mouse move is
// never mistaken for a repeat.
const TPoint kNoPoint{-100000, -100000};
}  // namespace

TkxBars::~TkxBars() {
  if (gWaitBars == this) gWaitBars = nullptr;
  // the bars (and their windows) go before the sites they are docked in
  Clear();
  for (TkxDockControl*& site : FSites) {
    TkxDockControl* s = site;
    // The entry is cleared before the site is freed, so DockControls cannot return a site that is
    // being destroyed.
    site = nullptr;
    if (s) s->Free();
  }
}

TPersistent* TkxBars::GetOwner() const { return FBarManager; }

TkxDockControl* TkxBars::DockControls(TkxBarDockingStyle Style) const {
  switch (Style) {
    case dsLeft: return FSites[0];
    case dsTop: return FSites[1];
    case dsRight: return FSites[2];
    case dsBottom: return FSites[3];
    default: return nullptr;
  }
}

void TkxBars::ForgetDockControl(TkxDockControl* Site) {
  for (TkxDockControl*& s : FSites)
    if (s == Site) s = nullptr;
}

// Numbers are tried from 1 upwards until no bar has the name, so "Bar" gives "Bar1", then "Bar2".
// The comparison covers the whole collection, including the bar that is to be renamed.
AnsiString TkxBars::GetUniqueBarName(const AnsiString& Text) const {
  for (int n = 1;; ++n) {
    AnsiString name = Text + IntToStr(n);
    bool taken = false;
    for (int i = 0; i < Count() && !taken; ++i) taken = Items(i)->Name() == name;
    if (!taken) return name;
  }
}

void TkxBars::DockBarControl(TkxDockControl* Site, TkxBarDockingStyle Style, const TPoint& ScreenPoint,
                             TkxBarControl* Window) {
  TkxDockControl* site = Site ? Site : DockControls(Style);
  if (!site) return;
  site->DockBar(Window, ScreenPoint, true);
}

void TkxBars::UndockBarControl(TkxBarControl* Window) {
  if (!Window || !Window->DockControl()) return;
  Window->DockControl()->UndockBar(Window, true);
}

void TkxBars::FindDockingPlace(TkxBar* Bar, TPoint ScreenPoint, TkxBarDockingStyle& Style, TkxDockControl*& Site) {
  Style = dsNone;
  Site = nullptr;
  // Holding Ctrl during a drag keeps the bar floating, because no site is looked for.
  if (FMoving && (GetKeyState(VK_CONTROL) & 0x8000)) return;
  static const TkxBarDockingStyle order[4] = {dsLeft, dsRight, dsTop, dsBottom};
  // During a drag the point passed in has the grab offset added. The first pass tests that point
  // and the second the bare cursor: with the cursor at y 100 and an offset of 12, first 112 and
  // then 100. Outside a drag one pass is enough.
  for (int pass = 0; pass < 2; ++pass) {
    for (TkxBarDockingStyle s : order)
      for (int i = 0; i < FBarManager->DockControlCount(); ++i) {
        TkxDockControl* d = FBarManager->GetDockControl(i);
        if (d->DockingStyle() != s) continue;
        bool focusable = d->Visible() && d->Enabled() && d->Parent() && d->Parent()->Showing();
        if (!focusable && !FBarManager->IsDesigning()) continue;
        if (!FBarManager->CanDocking(Bar, s, d)) continue;
        // The right and bottom edges do not belong to the zone: one from 0 to 30 takes 29 but not
        // 30. Where zones overlap, the first match in the order left, right, top, bottom wins.
        TRect zone = d->GetDockZone();
        if (ScreenPoint.x < zone.left || ScreenPoint.x >= zone.right || ScreenPoint.y < zone.top ||
            ScreenPoint.y >= zone.bottom)
          continue;
        // not covered by a sibling of the site's parent
        if (TWinControl* parent = d->Parent())
          if (TWinControl* grand = parent->Parent()) {
            TPoint local = grand->ScreenToClient(ScreenPoint);
            TControl* top = grand->ControlAtPos(local, true, true);
            if (top && top != parent) continue;
          }
        Style = s;
        Site = d;
        return;
      }
    if (!FMoving) return;
    ScreenPoint.x -= FGrabOffset.x;
    ScreenPoint.y -= FGrabOffset.y;
  }
}

void kxBarWaitForDockingTimerProc(HWND, UINT, UINT_PTR Id, DWORD) {
  // The timer works once. It is stopped before anything else, and the bar is then moved to where
  // the cursor is now, not to where it was when the wait began, provided that a drag is still
  // going on.
  if (Id != gWaitTimer) return;
  KillTimer(nullptr, gWaitTimer);
  gWaitTimer = 0;
  TkxBars* bars = gWaitBars;
  gWaitBars = nullptr;
  if (!bars || !bars->FMoving || !bars->FMovingWindow) return;
  POINT p;
  GetCursorPos(&p);
  bars->MoveBarControl(bars->FMovingWindow, TPoint{p.x + bars->FGrabOffset.x, p.y + bars->FGrabOffset.y}, true);
}

void TkxBars::MoveBarControl(TkxBarControl* Window, TPoint ScreenPoint, bool FromTimer) {
  TkxBar* bar = Window->Bar();
  TkxBarDockingStyle style;
  TkxDockControl* site;
  FindDockingPlace(bar, ScreenPoint, style, site);
  // A place that is not allowed, floating included, leaves the window where it is until the cursor
  // reaches one that is.
  if (!FBarManager->CanDocking(bar, style, site)) return;
  // A floating bar does not dock as soon as it touches a site. Each move over a zone starts the
  // wait again, so the bar docks once the cursor has rested for the waiting time, and until then
  // it follows the cursor as a floating window. The timer's own call passes FromTimer and docks at
  // once.
  if (!FromTimer && Window->DockingStyle() == dsNone && style != dsNone) {
    if (gWaitTimer) KillTimer(nullptr, gWaitTimer);
    gWaitBars = this;
    gWaitTimer = SetTimer(nullptr, 0, UINT(std::max(FBarManager->WaitForDockingTime(), 1)),
                          kxBarWaitForDockingTimerProc);
    style = dsNone;
    site = nullptr;
  }
  // The grab offset serves only to find a row in a site, so it is taken off again for a floating
  // window. A cursor at y 300 with an offset of 12 arrives as 312 and becomes 300; with a drag
  // offset of 40 the window's top is then at 260.
  if (style == dsNone) {
    ScreenPoint.x -= FGrabOffset.x;
    ScreenPoint.y -= FGrabOffset.y;
  }
  if (style == Window->DockingStyle() && (style == dsNone || site == Window->DockControl())) {
    if (style != dsNone) {
      site->MoveBar(Window, ScreenPoint);
    } else {
      TPoint g;
      Window->GetDragOffset(dsNone, g);
      SetWindowPos(Window->Handle(), nullptr, ScreenPoint.x - g.x, ScreenPoint.y - g.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return;
  }
  // The window is hidden while it changes place, so that the steps between are not seen. It is
  // shown again at the end without taking the focus.
  ShowWindow(Window->Handle(), SW_HIDE);
  if (Window->DockControl()) {
    UndockBarControl(Window);
    bar->ItemLinks()->SetRecentItemCount(-1);
  }
  Window->BeginUpdate();
  try {
    if (style != dsNone) {
      // The window gets its side and site before the bar does. The bar's setters compare the new
      // place with the window's, and a difference would make them hide and show the bar, which
      // would free the window being dragged.
      Window->SetDockingStyle(style);
      Window->SetDockControl(site);
      bar->SetDockingStyleAndControl(style, site);
      DockBarControl(site, style, ScreenPoint, Window);
    } else {
      Window->SetDockingStyle(dsNone);
      Window->SetDockControl(nullptr);
      // the item controls measure through the new window
      Window->HandleNeeded();
      TSize size;
      Window->GetSizeForDockingStyle(dsNone, size);
      TPoint g;
      Window->GetDragOffset(dsNone, g);
      Window->SetBounds(ScreenPoint.x - g.x, ScreenPoint.y - g.y, size.cx, size.cy);
    }
  } catch (...) {
    Window->EndUpdate();
    throw;
  }
  Window->EndUpdate();
  SetWindowPos(Window->Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

bool TkxBars::TakeDragMessage(MSG& Msg, bool& Ends) {
  Ends = false;
  // Ctrl pressed or let go: the docking decision is made again at the cursor
  if ((Msg.message == WM_KEYDOWN || Msg.message == WM_KEYUP) && Msg.wParam == VK_CONTROL) {
    POINT p;
    GetCursorPos(&p);
    FLastDragPoint = kNoPoint;
    Msg.message = WM_MOUSEMOVE;
    Msg.pt = p;
  }
  // All other keys are consumed during the drag, so that they do not reach the focused control.
  // Escape also ends the loop.
  if (Msg.message >= WM_KEYFIRST && Msg.message <= WM_KEYLAST) {
    Ends = Msg.message == WM_KEYDOWN && Msg.wParam == VK_ESCAPE;
    return true;
  }
  if (Msg.message == WM_MOUSEMOVE) {
    TPoint p{Msg.pt.x, Msg.pt.y};
    // Windows can send mouse moves without any movement. Handling those would start the docking
    // wait again and again, so an unchanged point is dropped.
    if (p == FLastDragPoint || !FMovingWindow) return true;
    FLastDragPoint = p;
    MoveBarControl(FMovingWindow, TPoint{p.x + FGrabOffset.x, p.y + FGrabOffset.y});
    return true;
  }
  if (Msg.message == WM_LBUTTONUP) {
    Ends = true;
    return true;
  }
  return false;
}

void TkxBars::DragBarControl(TkxBarControl* Window) {
  TkxBar* bar = Window->Bar();
  if (!bar || !bar->CanBeMoved()) return;
  TkxDockControl* site = Window->DockControl();
  if (site)
    if (TkxDockCol* col = site->FindCol(Window)) {
      // The column gets the bar's stored place, so the drag starts from the position the bar asked
      // for and not from one its neighbours pushed it to.
      col->Pos.x = bar->DockedLeft();
      col->Pos.y = bar->DockedTop();
    }
  FMoving = true;
  FMovingWindow = Window;
  Window->SetDragMode(true);
  // the press that started the drag, not where the mouse went since
  DWORD pos = GetMessagePos();
  // The two halves are read as signed 16-bit numbers, since screens to the left of or above the
  // main one have negative coordinates: 0xFFF6 means -10, not 65526.
  POINT cursor{short(LOWORD(pos)), short(HIWORD(pos))};
  FStartStyle = Window->DockingStyle();
  FGrabOffset = TPoint{0, 0};
  FCursorOffset = TPoint{0, 0};
  if (site) {
    int row = 0;
    site->FindCol(Window, &row);
    TPoint colPoint = site->ClientToScreen(TPoint{Window->Left(), Window->Top()});
    site->UndockBar(Window, false);
    TPoint middle{cursor.x, cursor.y};
    // The middle of the row is asked for once the bar has been taken out. The offset leads from
    // the cursor to that middle, across the bar's direction only: a cursor at y 105 and a middle
    // at 112 give a horizontal bar an offset of 7.
    site->GetRowMiddlePoint(row, bar->OneOnRow(), middle);
    if (Window->IsHorizontal()) FGrabOffset.y = middle.y - cursor.y;
    else FGrabOffset.x = middle.x - cursor.x;
    Window->SetPlacingFromStoredValues(false);
    // docked again where the first move would put it, the grab offset taking
    // the cursor to the band that keeps the bar's row: its window's corner,
    // once its row is gone, lies on the row below
    site->DockBar(Window, TPoint{cursor.x + FGrabOffset.x, cursor.y + FGrabOffset.y}, false);
    FCursorOffset = TPoint{cursor.x - colPoint.x, cursor.y - colPoint.y};
  }
  // the capture comes first: input queued meanwhile goes to the drag, not to the window under it
  HWND capture = FBarManager->GetDragCaptureWindow();
  SetCapture(capture);
  kxBarDispatchPaintMessages();
  FLastDragPoint = kNoPoint;
  TkxBarDragLoopOf loop(capture, [this](MSG& Msg, bool& Ends) { return TakeDragMessage(Msg, Ends); });
  try {
    loop.Run();
  } catch (...) {
    if (gWaitTimer) KillTimer(nullptr, gWaitTimer);
    gWaitTimer = 0;
    // The capture is given up only if the drag still holds it, as another window may have taken it
    // in the meantime.
    if (GetCapture() == capture) ReleaseCapture();
    Window->SetDragMode(false);
    FMoving = false;
    FMovingWindow = nullptr;
    throw;
  }
  // A wait still running is cancelled, so that the bar does not jump into a site after the button
  // has been let go.
  if (gWaitTimer) KillTimer(nullptr, gWaitTimer);
  gWaitTimer = 0;
  gWaitBars = nullptr;
  if (GetCapture() == capture) ReleaseCapture();
  Window->SetDragMode(false);
  // The positions of the whole site are stored once at the end, since moving one bar can shift its
  // neighbours. A bar that ends up floating has no site to store.
  if (Window->DockControl()) Window->DockControl()->StoreBarPositions();
  FMoving = false;
  FMovingWindow = nullptr;
}
