// The bar manager: settings, style and painter, fonts, image lists, the
// update lock, lookups and reading from a window description.
#include <algorithm>

#include "bars/kxbar.h"
#include "bars/kxbarpopup.h"
#include "bars/kxbarcustomize.h"
#include "bars/kxbarhooks.h"
#include "framework/uxclasses.h"
#include "framework/uxcontrols.h"
#include "framework/uxoffice11.h"
#include "platform/classes/filer.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {
// "工具栏管理器必须有窗体容器"
const char* const kNeedsForm =
    "\xB9\xA4\xBE\xDF\xC0\xB8\xB9\xDC\xC0\xED\xC6\xF7\xB1\xD8\xD0\xEB\xD3\xD0\xB4\xB0\xCC\xE5\xC8\xDD\xC6\xF7";
// "一个窗体中只能包含一个工具栏管理器"
const char* const kOnlyOne =
    "\xD2\xBB\xB8\xF6\xB4\xB0\xCC\xE5\xD6\xD0\xD6\xBB\xC4\xDC\xB0\xFC\xBA\xAC\xD2\xBB\xB8\xF6\xB9\xA4\xBE\xDF\xC0\xB8"
    "\xB9\xDC\xC0\xED\xC6\xF7";
// "默认"

// The theme classes the native-theme painter needs: ComboBox, Edit, Progress,
// Rebar, ScrollBar, Spin, Status, ToolBar and Window.
constexpr TkxThemeClassKinds kBarThemeKinds =
    kxThemeKind(tckComboBox) | kxThemeKind(tckEdit) | kxThemeKind(tckProgress) | kxThemeKind(tckRebar) |
    kxThemeKind(tckScrollBar) | kxThemeKind(tckSpin) | kxThemeKind(tckStatus) | kxThemeKind(tckToolBar) |
    kxThemeKind(tckWindow);
}  // namespace

bool kxBarVisualStylesAvailable() { return AreVisualStylesAvailable(kBarThemeKinds); }

TkxBarItemControlPainterClass kxBarFlatPainterClass = nullptr;
TkxBarItemControlPainterClass kxBarOffice11PainterClass = nullptr;

// Evaluated while the base class is being constructed. Without an owner the application's main
// form is used; if that is missing too, the constructor throws.
TComponent* TkxBarManager::ResolveOwner(TComponent* AOwner) {
  if (!AOwner && Application && Application->MainForm()) return Application->MainForm();
  return AOwner;
}

TkxBarManager::TkxBarManager(TComponent* AOwner) : TComponent(ResolveOwner(AOwner)) {
  FOwnerForm = dynamic_cast<TCustomForm*>(Owner());
  if (!FOwnerForm) throw EkxBarError(uxTranslateString(kNeedsForm));
  // Both refusals come before kxBarAddManager, so a manager that is turned down never enters the
  // list of managers.
  if (kxBarGetManagerByForm(FOwnerForm)) throw EkxBarError(uxTranslateString(kOnlyOne));
  FConstructing = false;
  kxBarAddManager(this);
  // When a constructor throws, C++ does not run the destructor, so the registration just made is
  // undone by hand in the handler.
  try {
    FBackgrounds = std::make_unique<TkxBarBackgrounds>(this);
    // Sets the painter class before the bars exist, because several methods, such as
    // GetBarGripSize, use it without a null check.
    UpdatePainter();
    FDesignerNotification = true;
    FDesigning = Owner()->ComponentState().Contains(csDesigning);
    FCategories = std::make_unique<TkxBarManagerCategories>(this);
    FBars = std::make_unique<TkxBars>(this);
    FPopupMenuLinks = std::make_unique<TkxBarPopupMenuLinks>(this);
    FFont = std::make_unique<TFont>();
    FFont->OnChange = TNotifyEvent(this, &TkxBarManager::FontChanged);
    FHelpButtonGlyph = std::make_unique<TBitmap>();
    FHelpButtonGlyph->OnChange = TNotifyEvent(this, &TkxBarManager::HelpButtonGlyphChanged);
    // One link for each image list. The index is the same as the Which argument of SetImageList,
    // and ImageChangeLinkChanged relies on that to find the list.
    for (auto& link : FChangeLinks) {
      link = std::make_unique<TChangeLink>();
      link->OnChange = TNotifyEvent(this, &TkxBarManager::ImageChangeLinkChanged);
    }
    FThemeNotificator = std::make_unique<TkxThemeChangedNotificator>();
    FThemeNotificator->OnThemeChanged = [this] { StyleChanged(); };
    CalcInitialUseCount();
    FLookAndFeel = std::make_unique<TuxLookAndFeel>(this);
    FLookAndFeel->OnChanged = [this](TuxLookAndFeel*, TuxLookAndFeelValues) {
      if (!IsDestroying()) StyleChanged();
    };
    // Written directly so that the next call sees a different value and runs StyleChanged for the
    // first time; SetStyle ignores an equal value.
    FStyle = bmsStandard;
    SetStyle(bmsEnhanced);
    // Loading the menu font fires the font's OnChange, so FontChanged also creates the menu font
    // handle here.
    SetUseSystemFont(true);
    FFont->RecordDefaults();  // the system menu font is the manager's own
    CreateResources();
  } catch (...) {
    kxBarRemoveManager(this);
    throw;
  }
}

TkxBarManager::~TkxBarManager() {
  if (FConstructing) return;
  kxBarHintManagerGone(this);
  // Both can call StyleChanged, so they go before the bars and resources that method works on.
  FLookAndFeel.reset();
  FThemeNotificator.reset();
  if (FIsCustomizing) {
    // leave customizing mode without touching the bar windows that go with us
    FIsCustomizing = false;
    kxBarShowCustomizingForm(this, false);
  }
  FreeResources();
  // Pop-up menus and groups are components of the form; the ones still alive go now.
  while (!FPopupMenus.empty()) {
    TkxBarPopupMenu* m = FPopupMenus.back();
    // Taken off the list before Free, so the loop always moves on and the list never holds a freed
    // menu.
    FPopupMenus.pop_back();
    m->Free();
  }
  // The image lists can outlive the manager and must not keep pointers to links that are about to
  // be freed.
  for (auto& link : FChangeLinks)
    if (link && link->Sender()) link->Sender()->UnRegisterChanges(link.get());
  FHelpButtonGlyph.reset();
  while (!FGroups.empty()) {
    TkxBarGroup* g = FGroups.front();
    FGroups.erase(FGroups.begin());
    g->Free();
  }
  if (FMenuFontHandle) DeleteObject(FMenuFontHandle);
  FMenuFontHandle = nullptr;
  FBars.reset();
  // Sites on the form's panels stay with the form; they only forget us.
  for (TkxDockControl* d : std::vector<TkxDockControl*>(FDockControls)) d->SetBarManager(nullptr);
  FDockControls.clear();
  while (!FItems.empty()) {
    TkxBarItem* item = FItems.back();
    FItems.pop_back();
    // The item is detached before it is freed, after its entry has already left the list.
    item->SetBarManager(nullptr);
    item->Free();
  }
  kxBarRemoveManager(this);
  // The font and categories go after the bars and items that may still refer to them.
  FFont.reset();
  FCategories.reset();
  FPendingBars.reset();
  FPopupMenuLinks.reset();
  FBackgrounds.reset();
}

// ---------------------------------------------------------------------------
// style and painter

TkxBarManagerStyle TkxBarManager::GetEffectiveStyle() const {
  // An explicit style wins; only bmsUseLookAndFeel is worked out from the look-and-feel settings.
  if (FStyle != bmsUseLookAndFeel) return FStyle;
  // Native style counts only when visual styles are available; otherwise the kind decides, so
  // lfStandard gives bmsStandard.
  if (FLookAndFeel && FLookAndFeel->NativeStyle() && FVisualStyles) return bmsXP;
  switch (FLookAndFeel ? FLookAndFeel->Kind() : lfUltraFlat) {
    case lfFlat: return bmsEnhanced;
    case lfStandard: return bmsStandard;
    case lfUltraFlat: return bmsFlat;
    case lfOffice11: return bmsOffice11;
  }
  return bmsEnhanced;
}

TkxBarItemControlPainterClass TkxBarManager::GetPainterClass() {
  auto enhanced = TkxBarItemControlEnhancedPainter::Instance();
  switch (GetEffectiveStyle()) {
    case bmsFlat: return TkxBarItemControlFlatPainter::Instance();
    // The XP style can also be set explicitly, so the check for visual styles is needed here too;
    // without them the enhanced painter draws.
    case bmsXP: return FVisualStyles ? TkxBarItemControlXPPainter::Instance() : enhanced;
    case bmsEnhanced: return enhanced;
    case bmsOffice11: return TkxBarItemControlOffice11Painter::Instance();
    default: return TkxBarItemControlStandardPainter::Instance();
  }
}

void TkxBarManager::UpdatePainter() {
  // Must come first: GetPainterClass reads this flag, directly and through GetEffectiveStyle.
  FVisualStyles = kxBarVisualStylesAvailable();
  FPainterClass = GetPainterClass();
}

void TkxBarManager::SetStyle(TkxBarManagerStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  StyleChanged();
}

void TkxBarManager::StyleChanged() {
  FStyleChanging = true;
  try {
    // The painter is chosen first, since the sizes cached below and in CalcImageSizes are asked
    // from it.
    UpdatePainter();
    FGripOffset = FPainterClass->GetGripOffset();
    FGripAreaSize = FPainterClass->GetGripAreaSize();
    FMenuSeparatorIndent = FPainterClass->GetMenuSeparatorIndent();
    CalcImageSizes();
    if (FBars)
      for (int i = 0; i < FBars->Count(); ++i)
        if (TkxBarControl* c = FBars->Items(i)->Control())
          if (c->HandleAllocated()) c->RecreateBar();
    RefreshBars();
  } catch (...) {
    // The flag is cleared on failure as well, or the manager would seem to be changing style from
    // then on.
    FStyleChanging = false;
    throw;
  }
  FStyleChanging = false;
  // Menus open while the style changes (a pop-up the program keeps open) are
  // drawn again by the new painter.
  for (int i = 0; TCustomkxBarControl* c = kxBarGetBarControl(i); ++i)
    if (c->IsMenuWindow() && c->BarManager() == this && c->HandleAllocated())
      RedrawWindow(c->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  kxBarCustomizingFormStyleChanged();
}

void TkxBarManager::RefreshBars() {
  // Nothing is drawn again while loading, because Loaded lays out the dock sites at its end.
  if (IsLoading() || IsDestroying()) return;
  for (TkxDockControl* d : FDockControls) {
    d->FreeBackgroundCache();
    d->UpdateDoubleBuffered();
    if (d->HandleAllocated()) {
      d->UpdateDock();
      d->Invalidate();
    }
  }
  if (FBars)
    for (int i = 0; i < FBars->Count(); ++i)
      if (TkxBarControl* c = FBars->Items(i)->Control()) {
        c->UpdateControlStyle();
        if (c->HandleAllocated()) {
          // Neither vertical nor horizontal means floating. Docked bars are laid out by UpdateDock
          // above, so only the floating ones are rebuilt.
          if (!c->IsVertical() && !c->IsHorizontal()) c->Rebuild();
          c->InvalidateWithFrame();
        }
      }
}

// For settings that change the contents or sizes of controls; RefreshBars mostly lays out and
// repaints.
void TkxBarManager::RebuildBarWindows() {
  if (IsLoading() || IsDestroying() || !FBars) return;
  for (int i = 0; i < FBars->Count(); ++i)
    if (TkxBarControl* c = FBars->Items(i)->Control()) c->Rebuild();
}

void TkxBarManager::CalcImageSizes() {
  FImageSize = 16;
  // Large icons take the width of the large image list if it is in use, otherwise 32. That one
  // number serves for width and height, so with a painter margin of 7 a 16-pixel image gives a
  // button side of 23.
  if (FLargeIcons) FImageSize = UseLargeImages() ? FLargeImages->Width() : 32;
  TkxBarItemControlPainterClass p = FPainterClass ? FPainterClass : TkxBarItemControlEnhancedPainter::Instance();
  FButtonWidth = FImageSize + p->GetButtonWidthMargin();
  FButtonHeight = FImageSize + p->GetButtonHeightMargin();
  FDropDownArrowWidth = p->CalcDropDownArrowWidth(this);
}

// Finds the smallest count n for which n * (100 - p) / 100 reaches 1 in whole numbers: 95 percent
// gives 20, since 19 * 5 / 100 is still 0, and 80 percent gives 5. At 100 the product stays 0 and
// the loop would never end, hence the early return.
void TkxBarManager::CalcInitialUseCount() {
  int p = FMostRecentItemsPercents;
  if (p >= 100) {
    FInitialUseCount = 0;
    return;
  }
  int n = 1;
  while (n * (100 - p) / 100 <= 0) ++n;
  FInitialUseCount = n;
}

int TkxBarManager::GetFloatingBorderWidth() const { return FPainterClass->GetFloatingBorderWidth(); }
int TkxBarManager::GetFloatingBorderHeight() const { return FPainterClass->GetFloatingBorderHeight(); }

int TkxBarManager::GetBarGripSize(TkxBar* Bar) const {
  // A bar that can't be moved has no grip and gets only the border indent; so does a null bar.
  return Bar && Bar->CanBeMoved() ? FGripAreaSize : FPainterClass->GetDockedBorderIndent();
}

int TkxBarManager::GetLargeDropDownArrowWidth() { return FPainterClass->GetLargeDropDownArrowWidth(this); }

// Prefers the customizing form, then a visible application window, then the owner form. The form's
// window is created if it does not exist yet.
HWND TkxBarManager::GetDragCaptureWindow() {
  if (FIsCustomizing)
    if (TCustomForm* f = kxBarGetCustomizingForm(); f && f->HandleAllocated()) return f->Handle();
  if (Application && Application->Handle() && IsWindowVisible(Application->Handle())) return Application->Handle();
  return FOwnerForm ? FOwnerForm->Handle() : nullptr;
}

// ---------------------------------------------------------------------------
// settings

void TkxBarManager::SetAutoDockColor(bool Value) {
  if (Value == FAutoDockColor) return;
  FAutoDockColor = Value;
  // GetDockColor switches between the form's colour and the stored one with this flag, so each
  // dock site has to fetch its colour again.
  for (TkxDockControl* d : FDockControls) {
    d->UpdateColor();
    d->Invalidate();
  }
}

void TkxBarManager::SetAutoHideEmptyBars(bool Value) {
  if (Value == FAutoHideEmptyBars) return;
  FAutoHideEmptyBars = Value;
  // Only switching off acts at once, by bringing back bars that were hidden for being empty.
  if (!Value && FBars)
    for (int i = 0; i < FBars->Count(); ++i) FBars->Items(i)->SetAutoHidden(false);
}

void TkxBarManager::SetBars(TkxBars* Value) { FBars->Assign(Value); }

void TkxBarManager::SetButtonArrowWidth(int Value) {
  // Widths below 2 are ignored rather than raised to 2.
  if (Value < 2 || Value == FButtonArrowWidth) return;
  FButtonArrowWidth = Value;
  // The painter's arrow width is cached by CalcImageSizes, so it is refreshed before the bars
  // rebuild. The large arrow width is asked for at each use and needs no such step.
  CalcImageSizes();
  RebuildBarWindows();
}

void TkxBarManager::SetLargeButtonArrowWidth(int Value) {
  if (Value < 2 || Value == FLargeButtonArrowWidth) return;
  FLargeButtonArrowWidth = Value;
  RebuildBarWindows();
}

void TkxBarManager::SetDockColor(TColor Value) {
  FStoredDockColor = Value;
  // A chosen colour ends automatic colouring. There is no early return for an equal value, because
  // this switch may change even when the colour does not.
  FAutoDockColor = false;
  for (TkxDockControl* d : FDockControls) {
    d->UpdateColor();
    d->Invalidate();
  }
}

TColor TkxBarManager::GetDockColor() const {
  if (FAutoDockColor && FOwnerForm) return FOwnerForm->Color();
  return FStoredDockColor;
}

void TkxBarManager::SetFlatCloseButton(bool Value) {
  if (Value == FFlatCloseButton) return;
  FFlatCloseButton = Value;
  if (TkxBarControl* c = MainMenuControl()) {
    // The highlight in the main menu is dropped before its controls are rebuilt, so the selection
    // does not refer to one of the old controls.
    if (FSelectedItem && FSelectedItem->Parent() == c) c->HotTrack(nullptr);
    c->Rebuild();
  }
}

void TkxBarManager::SetShowCloseButton(bool Value) {
  if (Value == FShowCloseButton) return;
  FShowCloseButton = Value;
  if (TkxBarControl* c = MainMenuControl()) {
    if (FSelectedItem && FSelectedItem->Parent() == c) c->HotTrack(nullptr);
    c->Rebuild();
  }
}

void TkxBarManager::SetHideFloatingBarsWhenInactive(bool Value) {
  if (Value == FHideFloatingBarsWhenInactive) return;
  FHideFloatingBarsWhenInactive = Value;
  // Runs the activation step again with the present state, so floating bars follow the new setting
  // without waiting for the form to change its activation.
  if (!IsLoading()) FormActivated(FFormActive || (FOwnerForm && FOwnerForm->Active()), false, nullptr);
}

void TkxBarManager::SetImageListBkColor(TColor Value) {
  if (Value == FImageListBkColor) return;
  FImageListBkColor = Value;
  if (FBars)
    for (int i = 0; i < FBars->Count(); ++i) FBars->Items(i)->RepaintBar();
}

void TkxBarManager::SetLargeIcons(bool Value) {
  if (Value == FLargeIcons) return;
  FLargeIcons = Value;
  LargeIconsChanged();
}

void TkxBarManager::SetUseLargeImagesForLargeIcons(bool Value) {
  if (Value == FUseLargeImagesForLargeIcons) return;
  FUseLargeImagesForLargeIcons = Value;
  LargeIconsChanged();
}

void TkxBarManager::LargeIconsChanged() {
  // The sizes come first, since the rebuilt bars lay themselves out with them.
  CalcImageSizes();
  DesignerModified();
  CustomizingRefresh();
  RebuildBarWindows();
}

void TkxBarManager::SetMakeDisabledImagesFaded(bool Value) {
  if (Value == FMakeDisabledImagesFaded) return;
  FMakeDisabledImagesFaded = Value;
  RebuildBarWindows();
}

void TkxBarManager::SetMenuAnimations(TkxBarMenuAnimations Value) {
  FMenuAnimations = Value;
  DesignerModified();
  CustomizingRefresh();
}

void TkxBarManager::SetMenusShowRecentItemsFirst(bool Value) {
  FMenusShowRecentItemsFirst = Value;
  DesignerModified();
  CustomizingRefresh();
}

void TkxBarManager::SetShowFullMenusAfterDelay(bool Value) {
  FShowFullMenusAfterDelay = Value;
  DesignerModified();
  CustomizingRefresh();
}

void TkxBarManager::SetShowHint(bool Value) {
  FShowHint = Value;
  DesignerModified();
  CustomizingRefresh();
}

void TkxBarManager::SetShowShortCutInHint(bool Value) {
  FShowShortCutInHint = Value;
  DesignerModified();
  CustomizingRefresh();
}

void TkxBarManager::SetMostRecentItemsPercents(Byte Value) {
  // The type is unsigned, so only the upper end needs a limit: 120 becomes 100, which gives an
  // initial use count of 0.
  if (Value > 100) Value = 100;
  FMostRecentItemsPercents = Value;
  CalcInitialUseCount();
}

void TkxBarManager::SetNotDocking(TkxBarDockingStyles Value) {
  if (Value == FNotDocking) return;
  FNotDocking = Value;
  StyleChanged();
}

void TkxBarManager::SetScaled(bool Value) {
  if (Value == FScaled) return;
  FScaled = Value;
  // With the system font in use the height already comes from the system; otherwise it is taken
  // over now. Switching off leaves the font as it is.
  if (FScaled && !FUseSystemFont) UpdateSystemFont();
}

void TkxBarManager::SetSunkenBorder(bool Value) {
  if (Value == FSunkenBorder) return;
  FSunkenBorder = Value;
  for (TkxDockControl* d : FDockControls) d->RecreateFrame();
}

void TkxBarManager::SetWaitForDockingTime(int Value) {
  // A negative time is ignored and the old value stays; zero is accepted.
  if (Value >= 0) FWaitForDockingTime = Value;
}

void TkxBarManager::HelpButtonGlyphChanged(TObject*) { kxBarCustomizingFormHelpButtonChanged(); }

void TkxBarManager::SetShowHelpButton(bool V) {
  FShowHelpButton = V;
  kxBarCustomizingFormHelpButtonChanged();
}

void TkxBarManager::CustomizingRefresh() { kxBarCustomizingFormOptionsChanged(); }

// ---------------------------------------------------------------------------
// fonts

void TkxBarManager::SetUseSystemFont(bool Value) {
  // No test for an equal value, so setting true again reads the system menu font anew. Setting
  // false keeps the present font.
  FUseSystemFont = Value;
  if (Value) UpdateSystemFont();
}

void TkxBarManager::UpdateSystemFont() {
  NONCLIENTMETRICSA m;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
  if (FUseSystemFont) {
    // Tells FontChanged that the change comes from here. Without the flag it would take it for a
    // font chosen by the program and switch FUseSystemFont off.
    FSystemFontFlag = true;
    try {
      FFont->SetHandle(CreateFontIndirectA(&m.lfMenuFont));
    } catch (...) {
      FSystemFontFlag = false;
      throw;
    }
    FSystemFontFlag = false;
  } else if (FScaled) {
    // A scaled font keeps its own face and style; only its height follows the system menu font.
    FFont->SetHeight(m.lfMenuFont.lfHeight);
  }
}

void TkxBarManager::FontChanged(TObject*) {
  if (!FSystemFontFlag) FUseSystemFont = false;
  // While a description is read, Scaled may come after the font: the
  // height follows the system menu font once everything is read (Loaded).
  if (FScaled && !IsLoading()) {
    // The handler is taken off because UpdateSystemFont changes this same font and would call
    // FontChanged again from inside itself.
    TNotifyEvent saved = FFont->OnChange;
    FFont->OnChange = TNotifyEvent();
    try {
      UpdateSystemFont();
    } catch (...) {
      FFont->OnChange = saved;
      throw;
    }
    FFont->OnChange = saved;
  }
  // Done after the height is final and before the bars are told, so they find the new menu font
  // handle.
  kxBarCreateMenuFont(FFont.get(), FMenuFontHandle, FScaled);
  if (FBars)
    for (int i = 0; i < FBars->Count(); ++i) FBars->Items(i)->ManagerFontChanged();
}

// ---------------------------------------------------------------------------
// image lists

void TkxBarManager::SetImageList(int Which, TCustomImageList* Value) {
  // The order fixes the numbers used for Which: 0 images, 1 hot, 2 large, 3 disabled, 4 disabled
  // large. The setters, the change links and ImageListChanged depend on it.
  TCustomImageList** slot[5] = {&FImages, &FHotImages, &FLargeImages, &FDisabledImages, &FDisabledLargeImages};
  TCustomImageList*& list = *slot[Which];
  if (list == Value) return;
  // Links to the old list are cut before the new ones are made, so later changes in the old list
  // no longer reach the manager.
  if (list) {
    list->UnRegisterChanges(FChangeLinks[Which].get());
    list->RemoveFreeNotification(this);
  }
  list = Value;
  if (list) {
    list->RegisterChanges(FChangeLinks[Which].get());
    // Asks to be told when the list is freed; Notification then sets the slot to null.
    list->FreeNotification(this);
  }
  // Only the large list can change the button size, and only while large icons are shown with it,
  // so the sizes are recalculated in that case alone.
  if (Which == 2 && FLargeIcons && FUseLargeImagesForLargeIcons) LargeIconsChanged();
  ImageListChanged(Which);
}

void TkxBarManager::SetImages(TCustomImageList* Value) { SetImageList(0, Value); }
void TkxBarManager::SetHotImages(TCustomImageList* Value) { SetImageList(1, Value); }
void TkxBarManager::SetLargeImages(TCustomImageList* Value) { SetImageList(2, Value); }
void TkxBarManager::SetDisabledImages(TCustomImageList* Value) { SetImageList(3, Value); }
void TkxBarManager::SetDisabledLargeImages(TCustomImageList* Value) { SetImageList(4, Value); }

void TkxBarManager::ImageChangeLinkChanged(TObject* Sender) {
  // The sender is one of the five links, and its position tells which list changed.
  for (int i = 0; i < 5; ++i)
    if (FChangeLinks[i].get() == Sender) {
      if (i == 0 && IsLoading()) return;
      ImageListChanged(i);
    }
}

void TkxBarManager::ImageListChanged(int Which) {
  if (IsLoading() || IsDestroying()) return;
  // Remembers the present state, so that a caller who already holds the lock still holds it
  // afterwards.
  bool saved = FLockUpdate;
  LockUpdate(true);
  try {
    // Walks a copy, so an item's reaction may add or remove items without upsetting the loop.
    for (TkxBarItem* item : std::vector<TkxBarItem*>(FItems)) {
      switch (Which) {
        case 0:
        case 3:
          if (item->GetImageIndex() >= 0) item->GlyphChanged();
          break;
        case 1:
          if (item->UsesHotImages()) item->HotGlyphChanged();
          break;
        // Covers both large lists, 2 and 4.
        default:
          if (item->UsesLargeImages()) item->LargeGlyphChanged();
          break;
      }
    }
  } catch (...) {
    LockUpdate(saved);
    throw;
  }
  LockUpdate(saved);
}

// ---------------------------------------------------------------------------
// colours

void TkxBarManager::CreateBrushes() {
  TColor shadow = TColor(ColorToRGB(clBtnShadow)), face = TColor(ColorToRGB(clBtnFace));
  // Darkens a channel to 80 percent, so 128 becomes 102. The next one moves a channel 16 percent
  // of the way to white: 192 becomes 192 + 63 * 16 / 100 = 202, rounded down.
  auto scale = [](int c) { return c * 8 / 10; };
  auto lighten = [](int c) { return c + (255 - c) * 16 / 100; };
  FColors[0] = kxBarNearestColor(TColor(RGB(BYTE(scale(GetRValue(shadow))), BYTE(scale(GetGValue(shadow))),
                                            BYTE(scale(GetBValue(shadow))))));
  FColors[1] = kxBarNearestColor(
      TColor(RGB(BYTE(lighten(GetRValue(face))), BYTE(lighten(GetGValue(face))), BYTE(lighten(GetBValue(face))))));
  FColors[2] = kxBarNearestColor(BlendSystemColors(11, 9, 73));
  FColors[3] = kxBarNearestColor(BlendSystemColors(14, 44, 40));
  FColors[4] = kxBarNearestColor(BlendSystemColors(-2, 30, 72));
  for (int i = 0; i < 5; ++i) FBrushes[i] = CreateSolidBrush(ColorToRGB(FColors[i]));
  if (FVisualStyles) FThemedToolbarBrush = CreateSolidBrush(ColorToRGB(kxBarThemeToolbarColor()));
}

void TkxBarManager::DeleteBrushes() {
  for (HBRUSH& b : FBrushes) {
    if (b) DeleteObject(b);
    // Handles are set to null after deletion, so calling this twice, or before any brush was made,
    // does no harm.
    b = nullptr;
  }
  if (FThemedToolbarBrush) DeleteObject(FThemedToolbarBrush);
  FThemedToolbarBrush = nullptr;
}

void TkxBarManager::CreateResources() {
  CreateBrushes();
  // The flag pairs one acquire with one release of the shared Office 11 colours, however often
  // this method is called.
  if (!FOffice11Acquired) {
    AcquireOffice11Colors();
    FOffice11Acquired = true;
  }
  RefreshBars();
}

void TkxBarManager::RefreshResources() {
  // The old brushes go first, because CreateBrushes overwrites the handles without freeing them.
  // The hold on the Office 11 colours is kept and only their values are rebuilt.
  DeleteBrushes();
  CreateBrushes();
  RebuildOffice11Colors();
  RefreshBars();
}

void TkxBarManager::FreeResources() {
  DeleteBrushes();
  if (FOffice11Acquired) {
    ReleaseOffice11ColorsRef();
    FOffice11Acquired = false;
  }
}

// ---------------------------------------------------------------------------
// lookups

TkxBarItem* TkxBarManager::ItemByName(const AnsiString& Name) const {
  for (TkxBarItem* i : FItems)
    if (SameText(i->Name(), Name)) return i;
  return nullptr;
}

TkxBar* TkxBarManager::BarByName(const AnsiString& Text) const {
  for (int i = 0; i < FBars->Count(); ++i)
    if (FBars->Items(i)->Name() == Text) return FBars->Items(i);
  return nullptr;
}

TkxBar* TkxBarManager::BarByCaption(const AnsiString& Text) const {
  for (int i = 0; i < FBars->Count(); ++i)
    if (FBars->Items(i)->Caption() == Text) return FBars->Items(i);
  return nullptr;
}

TkxBarItem* TkxBarManager::GetItem(int Index) const {
  return Index >= 0 && Index < ItemCount() ? FItems[std::size_t(Index)] : nullptr;
}

void TkxBarManager::MoveItem(int From, int To) {
  if (From < 0 || From >= ItemCount() || To < 0 || To >= ItemCount() || From == To) return;
  TkxBarItem* item = FItems[std::size_t(From)];
  // To is the final position, since the insertion comes after the removal: moving 0 to 2 in A B C
  // D gives B C A D.
  FItems.erase(FItems.begin() + From);
  FItems.insert(FItems.begin() + To, item);
  DesignerModified();
}

void TkxBarManager::ExchangeItems(int A, int B) {
  if (A < 0 || A >= ItemCount() || B < 0 || B >= ItemCount()) return;
  std::swap(FItems[std::size_t(A)], FItems[std::size_t(B)]);
  DesignerModified();
}

TkxBarGroup* TkxBarManager::GetGroup(int Index) const {
  return Index >= 0 && Index < GroupCount() ? FGroups[std::size_t(Index)] : nullptr;
}

TkxBarGroup* TkxBarManager::AddGroup() {
  // The form owns the group, while the manager becomes its parent component and frees the groups
  // still listed when it goes.
  auto* g = new TkxBarGroup(Owner());
  g->SetParentComponent(this);
  return g;
}

TkxDockControl* TkxBarManager::GetDockControl(int Index) const {
  return Index >= 0 && Index < DockControlCount() ? FDockControls[std::size_t(Index)] : nullptr;
}

void TkxBarManager::AddDockControl(TkxDockControl* DockControl) {
  if (!DockControl || std::find(FDockControls.begin(), FDockControls.end(), DockControl) != FDockControls.end())
    return;
  FDockControls.push_back(DockControl);
  // If the site is freed by someone else, Notification passes it to RemoveDockControl.
  DockControl->FreeNotification(this);
}

void TkxBarManager::RemoveDockControl(TkxDockControl* DockControl) {
  auto it = std::find(FDockControls.begin(), FDockControls.end(), DockControl);
  if (it == FDockControls.end()) return;
  if (FBars) {
    for (int i = 0; i < FBars->Count(); ++i) {
      TkxBar* bar = FBars->Items(i);
      // Bars standing on the site are hidden before their references to it are cut.
      if (bar->Control() && bar->Control()->DockControl() == DockControl) bar->SetVisible(false);
      if (bar->DockControl() == DockControl) bar->SetDockControl(nullptr);
      if (bar->DockedDockControl() == DockControl) bar->SetDockedDockControl(nullptr);
    }
    FBars->ForgetDockControl(DockControl);
  }
  // Searched for again rather than reusing the first iterator, because the calls above run other
  // code that may have changed the list.
  FDockControls.erase(std::find(FDockControls.begin(), FDockControls.end(), DockControl));
  DockControl->RemoveFreeNotification(this);
  // A site that lives on takes its parent's colour again; one being destroyed is not touched.
  if (!DockControl->ComponentState().Contains(csDestroying)) DockControl->SetParentColor(true);
}

TkxBarControl* TkxBarManager::MainMenuControl() const { return FMainMenuBar ? FMainMenuBar->Control() : nullptr; }

void TkxBarManager::SetSelectedItem(TkxBarItemControl* Control) {
  if (Control == FSelectedItem) return;
  TkxBarItemControl* old = FSelectedItem;
  // While customizing, leaving a toolbar for another or for nothing closes the menus open from it.
  // A move within the same toolbar leaves them open.
  if (IsCustomizingOrDesigning() && old &&
      (!Control || kxBarGetItemControlRootToolbar(Control) != kxBarGetItemControlRootToolbar(old))) {
    if (TkxBarControl* root = kxBarGetItemControlRootToolbar(old))
      if (root->ChildMenu()) {
        // the old selection may sit in the menus that close: it goes with them
        TuxObjectLink* alive = uxAddObjectLink(old);
        root->ChildMenu()->CloseMenu();
        if (!alive->Ref) old = nullptr;
        uxRemoveObjectLink(alive);
      }
  }
  // Stored before repainting, so the old control already finds itself unselected when it draws.
  FSelectedItem = Control;
  RepaintUnselected(old);
}

// An item that lost the selection shows without its highlight or, while
// customizing, without the frame of the choice.
void TkxBarManager::RepaintUnselected(TkxBarItemControl* Old) {
  // During a drag nothing is repainted here, and a control without a parent or link is skipped.
  // The old control may also be null if it went with its menu.
  if (Old && Old->Parent() && !FDragging && Old->Link()) {
    Old->Repaint();
    if (IsCustomizingOrDesigning()) Old->Parent()->InvalidateCustomizingFrame(Old);
  }
}

void TkxBarManager::AddItem(TkxBarItem* Item) {
  if (std::find(FItems.begin(), FItems.end(), Item) == FItems.end()) FItems.push_back(Item);
}

void TkxBarManager::RemoveItem(TkxBarItem* Item) { std::erase(FItems, Item); }

void TkxBarManager::DesignerModified() {
  // The running program never designs; a form designer would be told here.
  if (!FDesigning || IsLoading() || IsDestroying() || FDockLayout || !FDesignerNotification) return;
}

void TkxBarManager::ItemChangedInCustomizing(TkxBarItem*) { kxBarCustomizingFormItemsChanged(); }

void TkxBarManager::HideAll() {
  // Closes the whole chain of open menus from the active one; with none active there is nothing to
  // do.
  if (TCustomkxBarControl* head = kxBarGetActiveBarControl()) head->CloseChain();
}

// ---------------------------------------------------------------------------
// update lock

void TkxBarManager::LockUpdate(bool Locked) {
  // The lock is a flag, not a counter: one unlock ends it whatever the number of locks. A caller
  // that may run inside another lock must restore the earlier value, as ImageListChanged does.
  if (Locked == FLockUpdate) return;
  FLockUpdate = Locked;
  for (TkxDockControl* d : FDockControls)
    if (d->Visible() && d->HandleAllocated()) SendMessageA(d->Handle(), WM_SETREDRAW, !Locked, 0);
  if (FBars)
    for (int i = 0; i < FBars->Count(); ++i) FBars->Items(i)->SetLockUpdate(Locked);
  if (!Locked) {
    // Painting was off, so the sites are laid out again and both frame and client area are
    // redrawn.
    for (TkxDockControl* d : FDockControls)
      if (d->Visible() && d->HandleAllocated()) {
        d->UpdateDock();
        SendMessageA(d->Handle(), WM_NCPAINT, 0, 0);
        d->Invalidate();
      }
    if (FBars)
      for (int i = 0; i < FBars->Count(); ++i) {
        TkxBarControl* c = FBars->Items(i)->Control();
        if (!c) continue;
        // Floating bars stand on no dock site, so they have to rebuild themselves; docked ones
        // were placed by the loop above.
        if (c->DockingStyle() == dsNone) {
          c->Rebuild();
          c->InvalidateWithFrame();
        } else {
          c->Invalidate();
        }
      }
  }
}

// ---------------------------------------------------------------------------
// docking permission and events

bool TkxBarManager::CanDocking(TkxBar* Bar, TkxBarDockingStyle Style, TkxDockControl* DockControl) {
  bool answer;
  // The bar's own ban comes first. Without a site, or on a main one, the manager's ban decides;
  // any other site is asked itself. The OnDocking handler sees the answer last and can reverse it
  // either way.
  if (Bar->NotDocking().Contains(Style)) {
    answer = false;
  } else if ((!DockControl || DockControl->IsMain()) && !FNotDocking.Contains(Style)) {
    answer = true;
  } else {
    answer = DockControl && !DockControl->IsMain() && DockControl->CanDocking(Bar);
  }
  if (OnDocking) OnDocking(Bar, Style, DockControl, answer);
  return answer;
}

void TkxBarManager::DoClickItem(TkxBarItem* Item) {
  if (OnClickItem) OnClickItem(this, Item);
}
void TkxBarManager::DoBarAfterReset(TkxBar* Bar) {
  if (OnBarAfterReset) OnBarAfterReset(this, Bar);
}
void TkxBarManager::DoBarBeforeReset(TkxBar* Bar) {
  if (OnBarBeforeReset) OnBarBeforeReset(this, Bar);
}
void TkxBarManager::DoBarClose(TkxBar* Bar) {
  if (OnBarClose) OnBarClose(this, Bar);
}
void TkxBarManager::DoBarDockingStyleChange(TkxBar* Bar) {
  // While the bars are locked, as when Loaded applies the places it has read, the handler is not
  // called.
  if (FBars && FBars->Locked()) return;
  if (OnBarDockingStyleChange) OnBarDockingStyleChange(this, Bar);
  DesignerModified();
}
void TkxBarManager::DoCloseButtonClick() {
  if (OnCloseButtonClick) OnCloseButtonClick(this);
}
void TkxBarManager::DoHelpButtonClick() {
  if (OnHelpButtonClick) OnHelpButtonClick(this);
}
void TkxBarManager::DoShowCustomizingPopup(TkxBarItemLinks* Links) {
  if (OnShowCustomizingPopup) OnShowCustomizingPopup(Links);
}
void TkxBarManager::DoShowToolbarsPopup(TkxBarItemLinks* Links) {
  if (OnShowToolbarsPopup) OnShowToolbarsPopup(Links);
}

// ---------------------------------------------------------------------------
// bars waiting for the form's window

void TkxBarManager::CreatePendingBarList() {
  if (!FPendingBars) FPendingBars = std::make_unique<std::vector<TkxBar*>>();
}

void TkxBarManager::AddPendingBar(TkxBar* Bar) {
  CreatePendingBarList();
  if (std::find(FPendingBars->begin(), FPendingBars->end(), Bar) == FPendingBars->end())
    FPendingBars->push_back(Bar);
}

void TkxBarManager::RemovePendingBar(TkxBar* Bar) {
  if (FPendingBars) std::erase(*FPendingBars, Bar);
}

void TkxBarManager::ShowPendingBars(TkxDockControl* DockControl) {
  if (!FPendingBars) return;
  // A docked bar asks for its stored row among the rows already there, so
  // the docked bars come in the order of their rows (the floating ones keep
  // their places in the list): a bar listed before the bars of the rows
  // above it would otherwise land in one of theirs.
  std::vector<TkxBar*> order(*FPendingBars), docked;
  for (TkxBar* bar : order)
    if (bar->IsDocked()) docked.push_back(bar);
  // A stable sort keeps bars of the same row in their listed order.
  std::stable_sort(docked.begin(), docked.end(), [](TkxBar* A, TkxBar* B) { return A->Row() < B->Row(); });
  auto next = docked.begin();
  // Only the places held by docked bars are refilled. A list of A in row 2, a floating F and B in
  // row 0 becomes B, F, A.
  for (TkxBar*& bar : order)
    if (bar->IsDocked()) bar = *next++;
  for (TkxBar* bar : order) {
    // Showing one bar can take others off the list or drop the list itself, so each bar is checked
    // again before its turn.
    if (!FPendingBars || std::find(FPendingBars->begin(), FPendingBars->end(), bar) == FPendingBars->end())
      continue;
    TkxDockControl* site = bar->RealDockControl();
    // With a site given, only bars docked there are shown. Without one, bars with no site or with
    // a site whose window exists are shown; the rest go on waiting.
    bool show = DockControl ? (site == DockControl && bar->IsDocked())
                            : (!site || site->HandleAllocated());
    if (!show) continue;
    // Removed first, so that a bar which has to wait again can put itself back on the list.
    RemovePendingBar(bar);
    bar->ReshowPending();
  }
  if (FPendingBars && FPendingBars->empty()) FPendingBars.reset();
}

// ---------------------------------------------------------------------------
// reading and writing

void TkxBarManager::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Items with a negative category or another owner are left out, so they are not written with
  // this root.
  for (TkxBarItem* item : FItems)
    if (item->Owner() == Root && item->Category() >= 0) Proc(item);
  for (TkxBarGroup* g : FGroups)
    if (g->Owner() == Root) Proc(g);
}

void TkxBarManager::ReadState(TReader* Reader) {
  ++FReadCount;
  TComponent::ReadState(Reader);
}

void TkxBarManager::Loaded() {
  TComponent::Loaded();
  // Makes up for the step FontChanged skips while loading: the font and the Scaled setting are
  // both known now.
  if (FScaled && !FUseSystemFont) UpdateSystemFont();
  if (FLockUpdate) return;
  // Locked while places and visibility are applied, so docking events stay silent; the handler
  // below unlocks on failure too.
  FBars->SetLocked(true);
  try {
    for (TkxBarItem* item : std::vector<TkxBarItem*>(FItems)) item->ManagerLoaded();
    for (int i = 0; i < FBars->Count(); ++i) {
      TkxBar* bar = FBars->Items(i);
      // For each bar the links come first, then the place and last the visibility, so that a bar
      // appears with its contents and where it belongs.
      bar->ItemLinks()->ApplyLoadedState(true);
      bar->SetDeclared(true);
      bar->ApplyLoadedPlace();
      bar->ApplyLoadedVisible();
    }
    // Read after the declared state, so that a stored layout can replace it.
    if (!FDesigning && !kxBarReadingTempForm) LoadStoredLayout();
  } catch (...) {
    FBars->SetLocked(false);
    throw;
  }
  FBars->SetLocked(false);
  FCategories->ApplyReadLists();
  for (int i = 0; i < FCategories->Count(); ++i)
    if (TkxBarCategoryData* d = FCategories->Data(i); d && d->HasReadItemsVisible) {
      // Cleared before use, so the value read is applied once only.
      d->HasReadItemsVisible = false;
      SetCategoryItemsVisible(i, d->ReadItemsVisible);
    }
  // While this is set DesignerModified returns at once, so laying out the sites does not count as
  // a change.
  FDockLayout = true;
  for (TkxDockControl* d : std::vector<TkxDockControl*>(FDockControls)) d->UpdateDock();
  FDockLayout = false;
}

void TkxBarManager::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Separate tests rather than a chain, since one image list may fill several slots. Going through
  // the setters also refreshes the items that used it.
  if (AComponent == FImages) SetImages(nullptr);
  if (AComponent == FHotImages) SetHotImages(nullptr);
  if (AComponent == FLargeImages) SetLargeImages(nullptr);
  if (AComponent == FDisabledImages) SetDisabledImages(nullptr);
  if (AComponent == FDisabledLargeImages) SetDisabledLargeImages(nullptr);
  if (auto* d = dynamic_cast<TkxDockControl*>(AComponent)) RemoveDockControl(d);
  if (FPopupMenuLinks)
    for (int i = 0; i < FPopupMenuLinks->Count(); ++i) FPopupMenuLinks->Items(i)->ComponentGone(AComponent);
  if (auto* item = dynamic_cast<TkxBarItem*>(AComponent)) {
    (void)item;  // items leave the list themselves
  }
}

void TkxBarManager::SetName(const AnsiString& NewName) {
  AnsiString old = Name();
  TComponent::SetName(NewName);
  if (!FDesigning || old.empty()) return;
  for (TkxBarItem* item : FItems) {
    if (item->Owner() != Owner()) continue;
    AnsiString n = item->Name();
    // Only while designing: items named after the manager follow its new name. Renaming Bars1 to
    // Main turns Bars1Open into MainOpen, while an item called just Bars1 is too short to match.
    if (n.size() > old.size() && SameText(n.substr(0, old.size()), old)) {
      // A name that is refused, for instance because it is taken, leaves that item as it was and
      // the loop goes on.
      try {
        item->SetName(NewName + n.substr(old.size()));
      } catch (const Exception&) {
      }
    }
  }
}

void TkxBarManager::GetDockControlHeights(int Sizes[4]) const {
  static const TkxBarDockingStyle order[4] = {dsLeft, dsRight, dsTop, dsBottom};
  for (int i = 0; i < 4; ++i) {
    TkxDockControl* d = FBars ? FBars->DockControls(order[i]) : nullptr;
    // The first two sites are the vertical ones and give their width, top and bottom their height;
    // a missing site counts as 0.
    Sizes[i] = d ? (i < 2 ? d->Width() : d->Height()) : 0;
  }
}

void TkxBarManager::SetDockControlHeights(const int Sizes[4]) {
  static const TkxBarDockingStyle order[4] = {dsLeft, dsRight, dsTop, dsBottom};
  for (int i = 0; i < 4; ++i) {
    TkxDockControl* d = FBars ? FBars->DockControls(order[i]) : nullptr;
    // Negative sizes are skipped, but zero is applied and closes the site up.
    if (!d || Sizes[i] < 0) continue;
    if (i < 2) d->SetWidth(Sizes[i]);
    else d->SetHeight(Sizes[i]);
  }
}

void TkxBarManager::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  Filer->DefineProperty(
      "DockControlHeights",
      [this](TReader* R) {
        int sizes[4] = {0, 0, 0, 0};
        R->ReadListBegin();
        for (int i = 0; !R->EndOfList(); ++i) {
          int v = R->ReadInteger();
          // Extra values are still read, so the reader reaches the end of the list, but only the
          // first four count. Missing ones stay 0, and 50000 is cut to 30000.
          if (i < 4) sizes[i] = std::clamp(v, 0, 30000);
        }
        R->ReadListEnd();
        SetDockControlHeights(sizes);
      },
      [this](TWriter* W) {
        int sizes[4];
        GetDockControlHeights(sizes);
        W->WriteListBegin();
        for (int v : sizes) W->WriteInteger(v);
        W->WriteListEnd();
      },
      true);
}

void TkxBarManager::SyncFormColor() {}
