// The docking manager, the default properties of created sites, and the
// docking library's start-up (class and property registration).
#include "docking/kxdockmanager.h"

#include "docking/kxdockcontrol.h"
#include "docking/kxdockinternal.h"
#include "docking/kxdockpanel.h"
#include "framework/uxwinutils.h"
#include "platform/controls/menus.h"
#include "platform/rtl/streams.h"

// Keeps one form's docking settings and passes changes to the shared docking controller, which is
// given the owner form to work on. The manager owns five properties objects that act as templates
// for new sites; an object whose ManagerColor or ManagerFont flag is set copies the manager's
// colour or font again when that changes. While a form loads, most setters only store their value,
// and Loaded then refreshes the templates and informs the controller once. The painter class is
// picked from the view style on first request and cached until released. kxInitDocking must run
// before docking forms are streamed, and kxDoneDocking undoes the hook and frees the controller.
void kxFreeDockingController();

// ===================================================================== properties

TkxCustomDockControlProperties::TkxCustomDockControlProperties(TkxDockingManager* AManager)
    : FManager(AManager), FFont(std::make_unique<TFont>()) {}

TkxCustomDockControlProperties::~TkxCustomDockControlProperties() = default;

// Names the manager as owner in the TPersistent sense, which is what name paths are built from. It
// does not mean the manager frees the object through this pointer; the lifetime of the default
// objects lies in FDefaultSitesProperties.
TPersistent* TkxCustomDockControlProperties::GetOwner() const { return FManager; }

// Without a manager this is false, so an object standing alone behaves as if loading were over.
bool TkxCustomDockControlProperties::ManagerLoading() const { return FManager && FManager->IsLoading(); }

// A colour set by hand stops the object from following the manager. While the manager loads, the
// flag is left alone, because the streamed ManagerColor value decides it.
void TkxCustomDockControlProperties::SetColor(TColor Value) {
  FColor = Value;
  if (!ManagerLoading()) FManagerColor = false;
}

// Copies the font's contents, so the caller keeps its own object. The flag follows the same rule
// as in SetColor.
void TkxCustomDockControlProperties::SetFont(TFont* Value) {
  FFont->Assign(Value);
  if (!ManagerLoading()) FManagerFont = false;
}

// Turning the flag on copies the manager's colour at once, and calling it with true again is how
// the manager refreshes an object that already follows it. Turning it off keeps the last colour.
// During loading only the flag is stored, since the manager's own colour may not have been read
// yet; Loaded makes the copy later.
void TkxCustomDockControlProperties::SetManagerColor(bool Value) {
  if (Value && !ManagerLoading() && FManager) FColor = FManager->Color();
  FManagerColor = Value;
}

// Works like SetManagerColor. The font is copied, not shared, so a later change to the manager's
// font arrives only when UpdateDefaultSitesPropertiesFont calls this again.
void TkxCustomDockControlProperties::SetManagerFont(bool Value) {
  if (Value && !ManagerLoading() && FManager) FFont->Assign(FManager->Font());
  FManagerFont = Value;
}

// The manager hears of the menu's end wherever the menu lives, so that no
// properties object keeps a freed menu.
void TkxCustomDockControlProperties::SetPopupMenu(TPopupMenu* Value) {
  // The menu is not owned here. A replaced menu stays registered with the manager, because another
  // properties object may still hold the same menu and needs the notice.
  FPopupMenu = Value;
  if (Value && FManager) Value->FreeNotification(FManager);
}

// TPersistent::Assign on the target ends up here with the target as Dest, so data flows from this
// object outwards. Dest may be a live dock control, which is how a template reaches a site, or
// another properties object. A new setting has to be added to both branches, or it is lost in one
// of the two copies.
void TkxCustomDockControlProperties::AssignTo(TPersistent* Dest) {
  if (auto* C = dynamic_cast<TkxCustomDockControl*>(Dest)) {
    C->SetAllowDock(FAllowDock);
    C->SetAllowDockClients(FAllowDockClients);
    C->SetAllowFloating(FAllowFloating);
    C->SetCaption(FCaption);
    C->SetCaptionButtons(FCaptionButtons);
    C->SetDockable(FDockable);
    C->SetImageIndex(FImageIndex);
    C->SetShowCaption(FShowCaption);
    C->SetColor(FColor);
    C->SetCursor(FCursor);
    C->SetFont(FFont.get());
    C->SetHint(FHint);
    C->SetManagerColor(FManagerColor);
    C->SetManagerFont(FManagerFont);
    C->SetPopupMenu(FPopupMenu);
    C->SetShowHint(FShowHint);
    C->SetTag(FTag);
    return;
  }
  if (auto* P = dynamic_cast<TkxCustomDockControlProperties*>(Dest)) {
    P->FAllowDock = FAllowDock;
    P->FAllowDockClients = FAllowDockClients;
    P->FAllowFloating = FAllowFloating;
    P->FCaption = FCaption;
    P->FCaptionButtons = FCaptionButtons;
    P->FDockable = FDockable;
    P->FImageIndex = FImageIndex;
    P->FShowCaption = FShowCaption;
    // SetColor and SetFont clear the follow flags of P, so the flags must be copied after them.
    // Take a source with red and ManagerColor true, and a P whose manager is blue and not loading:
    // SetColor makes P red with the flag off, then SetManagerColor(true) makes it blue with the
    // flag on. In the reverse order P would stay red and stop following its manager.
    P->SetColor(FColor);
    P->FCursor = FCursor;
    P->SetFont(FFont.get());
    P->FHint = FHint;
    P->SetManagerColor(FManagerColor);
    P->SetManagerFont(FManagerFont);
    // Goes through the setter and not the field, so that the manager of P also asks to be told
    // when the menu is freed.
    P->SetPopupMenu(FPopupMenu);
    P->FShowHint = FShowHint;
    P->FTag = FTag;
    return;
  }
  // For a target of neither kind the inherited method reports the failed assignment by raising an
  // error.
  TPersistent::AssignTo(Dest);
}

// Copies just the two tab settings and leaves the rest to the inherited method, which runs in
// every case. A target that is a side container, or its properties, matches neither branch and
// still receives the common settings.
void TkxTabContainerDockSiteProperties::AssignTo(TPersistent* Dest) {
  if (auto* T = dynamic_cast<TkxTabContainerDockSite*>(Dest)) {
    T->SetTabsPosition(FTabsPosition);
    T->SetTabsScroll(FTabsScroll);
  } else if (auto* P = dynamic_cast<TkxTabContainerDockSiteProperties*>(Dest)) {
    P->FTabsPosition = FTabsPosition;
    P->FTabsScroll = FTabsScroll;
  }
  TkxSideContainerDockSiteProperties::AssignTo(Dest);
}

// ===================================================================== manager

TkxDockingManager::TkxDockingManager(TComponent* AOwner) : TComponent(AOwner) {
  // The link is what an image list calls when its pictures change, so edits inside the same list
  // reach ImagesChanged without a new SetImages call.
  FChangeLink = std::make_unique<TChangeLink>();
  FChangeLink->OnChange = TNotifyEvent(this, &TkxDockingManager::ImagesChanged);
  // The templates can be created before FFont exists because their constructor only stores the
  // manager pointer. They read its colour and font later, when a follow flag is applied.
  CreateDefaultSitesProperties();
  FFont = std::make_unique<TFont>();
  // The handler is attached after the font is built, so later edits are reported, whether made
  // through SetFont or directly on the font object.
  FFont->OnChange = TNotifyEvent(this, &TkxDockingManager::FontChangeHandler);
  FLookAndFeel = std::make_unique<TuxLookAndFeel>(this);
  FLookAndFeel->OnChanged = [this](TuxLookAndFeel* Sender, TuxLookAndFeelValues Changed) {
    LookAndFeelChangeHandler(Sender, Changed);
  };
  // Registration comes last, when the font, look and feel and templates exist, so the controller
  // is never handed a half-built manager.
  GetDockingController()->RegisterManager(this);
  FRegistered = true;
}

TkxDockingManager::~TkxDockingManager() {
  // Mirrors the constructor: the manager leaves the controller first, before the objects it would
  // be asked for are gone.
  if (FRegistered) GetDockingController()->UnregisterManager(this);
  ReleasePainterClass();
  FLookAndFeel.reset();
  FFont.reset();
  DestroyDefaultSitesProperties();
  // The image list is not owned and may outlive the manager, so the link must be taken out of it
  // before the link is freed; otherwise the list would later call a dead object. A list already in
  // destruction is left alone.
  if (FImages && !FImages->ComponentState().Contains(csDestroying)) FImages->UnRegisterChanges(FChangeLink.get());
  FChangeLink.reset();
}

// Gives null when the owner is not a form. The result is the key under which the controller calls
// below find the controls to update.
TCustomForm* TkxDockingManager::ParentForm() const { return dynamic_cast<TCustomForm*>(Owner()); }

// Catches up on what the setters held back during loading. The inherited call comes first because
// it ends this component's loading state, and the template refreshes copy values only once
// IsLoading is false. The templates are brought up to date before the controller is told to apply
// the settings.
void TkxDockingManager::Loaded() {
  TComponent::Loaded();
  UpdateDefaultSitesPropertiesColor();
  UpdateDefaultSitesPropertiesFont();
  TkxDockingController* C = GetDockingController();
  C->RemovePendingLayoutForm(ParentForm());
  C->UpdateManagerSettings(ParentForm());
}

// Handles the end of components the manager refers to but does not own: the image list and the
// templates' popup menus.
void TkxDockingManager::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // An image list freed with the manager's form goes first: forget it, so
  // that the destructor does not reach for it.
  if (AComponent == FImages && ComponentState().Contains(csDestroying)) FImages = nullptr;
  if (ComponentState().Contains(csDestroying)) return;
  // Going through the setter also makes the controls drop their images. The setter sees that the
  // list is being destroyed and does not try to take the link out of it.
  if (AComponent == FImages) SetImages(nullptr);
  // The loop does not stop at the first match, since several templates may share one menu.
  for (auto& P : FDefaultSitesProperties)
    if (P->PopupMenu() == AComponent) P->SetPopupMenu(nullptr);
}

void TkxDockingManager::LoadLayoutFromStream(TStream* AStream) {
  GetDockingController()->LoadLayoutFromStream(AStream, ParentForm());
}

void TkxDockingManager::SaveLayoutToStream(TStream* AStream) {
  GetDockingController()->SaveLayoutToStream(AStream, ParentForm());
}

// FColor has to be stored before the refresh, because the templates read it back through Color().
// Templates with ManagerColor off keep their own colour.
void TkxDockingManager::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  if (!IsLoading()) {
    UpdateDefaultSitesPropertiesColor();
    GetDockingController()->UpdateManagerColors(ParentForm());
  }
}

// Needs no further step: the assignment fires the font's change event, and FontChangeHandler does
// the updating.
void TkxDockingManager::SetFont(TFont* Value) { FFont->Assign(Value); }

void TkxDockingManager::FontChangeHandler(TObject*) {
  if (IsLoading()) return;
  UpdateDefaultSitesPropertiesFont();
  GetDockingController()->UpdateManagerFonts(ParentForm());
}

// Moves the change link and the free notification from the old list to the new one; null just
// detaches. The early exit for an unchanged list keeps the link from being registered twice.
void TkxDockingManager::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  if (FImages) {
    if (!FImages->ComponentState().Contains(csDestroying)) FImages->UnRegisterChanges(FChangeLink.get());
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FChangeLink.get());
    FImages->FreeNotification(this);
  }
  // The link reports only changes inside a list, so replacing the list itself has to be announced
  // by hand.
  ImagesChanged(this);
}

void TkxDockingManager::ImagesChanged(TObject*) {
  if (!IsLoading()) GetDockingController()->UpdateManagerImages(ParentForm());
}

// Copies the settings into the manager's own object, whose OnChanged callback then leads to
// LookAndFeelChangeHandler.
void TkxDockingManager::SetLookAndFeel(TuxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }

// The look and feel affects the painter choice only under vsUseLookAndFeel, so with a fixed view
// style its changes need no update.
void TkxDockingManager::LookAndFeelChangeHandler(TuxLookAndFeel*, TuxLookAndFeelValues) {
  if (IsLoading() || FViewStyle != vsUseLookAndFeel) return;
  GetDockingController()->ViewChanged(ParentForm(), true);
}

void TkxDockingManager::SetOptions(TkxDockingOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  if (!IsLoading()) GetDockingController()->UpdateManagerOptions(ParentForm());
}

// Unlike SetColor and SetOptions, this has no loading check, so the controller is also called for
// a value read from the form. SetResizeZonesWidth does the same.
void TkxDockingManager::SetDockZonesWidth(int Value) {
  if (Value == FDockZonesWidth) return;
  FDockZonesWidth = Value;
  GetDockingController()->UpdateZonesWidth(ParentForm());
}

void TkxDockingManager::SetResizeZonesWidth(int Value) {
  if (Value == FResizeZonesWidth) return;
  FResizeZonesWidth = Value;
  GetDockingController()->UpdateZonesWidth(ParentForm());
}

// OnViewChanged fires after the controller has handled the new style, so a handler sees the
// updated state. Neither loading nor a look and feel change raises it from here.
void TkxDockingManager::SetViewStyle(TkxDockingViewStyle Value) {
  if (Value == FViewStyle) return;
  FViewStyle = Value;
  if (IsLoading()) return;
  GetDockingController()->ViewChanged(ParentForm(), true);
  if (OnViewChanged) OnViewChanged(this);
}

// Returns null for an index outside the list, which includes every index once the list has been
// cleared.
TkxCustomDockControlProperties* TkxDockingManager::DefaultSitesProperties(int Index) const {
  if (Index < 0 || Index >= DefaultSitesPropertiesCount()) return nullptr;
  return FDefaultSitesProperties[std::size_t(Index)].get();
}

// The five getters rely on the fixed order in CreateDefaultSitesProperties. A wrong order shows up
// as null from the cast, except for indexes 2 and 3: both hold the same type, so swapping
// horizontal and vertical would pass unnoticed.
TkxLayoutDockSiteProperties* TkxDockingManager::DefaultLayoutSiteProperties() const {
  return dynamic_cast<TkxLayoutDockSiteProperties*>(DefaultSitesProperties(0));
}
TkxFloatDockSiteProperties* TkxDockingManager::DefaultFloatSiteProperties() const {
  return dynamic_cast<TkxFloatDockSiteProperties*>(DefaultSitesProperties(1));
}
TkxSideContainerDockSiteProperties* TkxDockingManager::DefaultHorizContainerSiteProperties() const {
  return dynamic_cast<TkxSideContainerDockSiteProperties*>(DefaultSitesProperties(2));
}
TkxSideContainerDockSiteProperties* TkxDockingManager::DefaultVertContainerSiteProperties() const {
  return dynamic_cast<TkxSideContainerDockSiteProperties*>(DefaultSitesProperties(3));
}
TkxTabContainerDockSiteProperties* TkxDockingManager::DefaultTabContainerSiteProperties() const {
  return dynamic_cast<TkxTabContainerDockSiteProperties*>(DefaultSitesProperties(4));
}

// The setters copy into the existing template and never replace it, so pointers handed out by the
// getters stay valid. They need the list to be filled, as it is from the constructor until the
// destructor.
void TkxDockingManager::SetDefaultLayoutSiteProperties(TkxLayoutDockSiteProperties* V) {
  DefaultLayoutSiteProperties()->Assign(V);
}
void TkxDockingManager::SetDefaultFloatSiteProperties(TkxFloatDockSiteProperties* V) {
  DefaultFloatSiteProperties()->Assign(V);
}
void TkxDockingManager::SetDefaultHorizContainerSiteProperties(TkxSideContainerDockSiteProperties* V) {
  DefaultHorizContainerSiteProperties()->Assign(V);
}
void TkxDockingManager::SetDefaultVertContainerSiteProperties(TkxSideContainerDockSiteProperties* V) {
  DefaultVertContainerSiteProperties()->Assign(V);
}
void TkxDockingManager::SetDefaultTabContainerSiteProperties(TkxTabContainerDockSiteProperties* V) {
  DefaultTabContainerSiteProperties()->Assign(V);
}

// The position in the list is the only thing that gives a template its role: 0 layout, 1 float, 2
// horizontal, 3 vertical, 4 tab container. Keep it in step with the getters above, and append new
// kinds at the end.
void TkxDockingManager::CreateDefaultSitesProperties() {
  FDefaultSitesProperties.clear();
  FDefaultSitesProperties.push_back(std::make_unique<TkxLayoutDockSiteProperties>(this));
  FDefaultSitesProperties.push_back(std::make_unique<TkxFloatDockSiteProperties>(this));
  FDefaultSitesProperties.push_back(std::make_unique<TkxSideContainerDockSiteProperties>(this));
  FDefaultSitesProperties.push_back(std::make_unique<TkxSideContainerDockSiteProperties>(this));
  FDefaultSitesProperties.push_back(std::make_unique<TkxTabContainerDockSiteProperties>(this));
}

void TkxDockingManager::DestroyDefaultSitesProperties() { FDefaultSitesProperties.clear(); }

// Setting the flag to true again makes the template copy the current manager colour. Templates
// with the flag off are skipped, so colours chosen by hand survive.
void TkxDockingManager::UpdateDefaultSitesPropertiesColor() {
  for (auto& P : FDefaultSitesProperties)
    if (P->ManagerColor()) P->SetManagerColor(true);
}

void TkxDockingManager::UpdateDefaultSitesPropertiesFont() {
  for (auto& P : FDefaultSitesProperties)
    if (P->ManagerFont()) P->SetManagerFont(true);
}

// Resolves the view style to a painter class once and caches it. A later change of style has no
// effect on the result until ReleasePainterClass clears the cache.
TkxDockControlPainterClass TkxDockingManager::GetPainterClass() {
  if (FPainterClass) return FPainterClass;
  TkxDockingViewStyle S = FViewStyle;
  if (S == vsUseLookAndFeel) {
    // Native style wins only if the system can draw themed controls; otherwise the kind decides.
    // For example, lfUltraFlat with native style on but no visual styles gives vsNET, and so the
    // NET painter.
    if (FLookAndFeel->NativeStyle() && AreVisualStylesAvailable()) {
      S = vsXP;
    } else {
      switch (FLookAndFeel->Kind()) {
        case lfFlat:
        case lfUltraFlat: S = vsNET; break;
        case lfOffice11: S = vsOffice11; break;
        default: S = vsStandard; break;
      }
    }
  }
  switch (S) {
    case vsNET: FPainterClass = TkxDockControlNETPainter::Class(); break;
    case vsOffice11: FPainterClass = TkxDockControlOfficePainter::Class(); break;
    case vsXP: FPainterClass = TkxDockControlXPPainter::Class(); break;
    default: FPainterClass = TkxDockControlPainter::Class(); break;
  }
  return FPainterClass;
}

// Prepares the painter's shared colours and, on request, lets the painter set its preferred colour
// and font on this manager. Pass false to keep what the user has chosen.
void TkxDockingManager::InitializePainterClass(bool ResetDefaults) {
  TkxDockControlPainterClass C = GetPainterClass();
  C->CreateColors();
  if (ResetDefaults) {
    C->InitManagerColor(this);
    C->InitManagerFont(this);
  }
}

// Gives back the painter's colours and clears the cache, so the next GetPainterClass looks at the
// view style afresh. A second call does nothing.
void TkxDockingManager::ReleasePainterClass() {
  if (!FPainterClass) return;
  FPainterClass->ReleaseColors();
  FPainterClass = nullptr;
}

// ===================================================================== registration

namespace {

// Set once and not cleared by kxDoneDocking, so the class and property tables are filled a single
// time per process.
bool gRegistered = false;

// Lets a class choose by name which of the inherited events it publishes. A name must be spelled
// exactly as the member, since one that matches nothing is passed over without an error.
template <class C>
void PublishDockEvents(TPropBuilder<C>& p, std::initializer_list<const char*> Names) {
  using B = TkxCustomDockControl;
  for (const char* N : Names) {
    const AnsiString Name = N;
// The macro turns one identifier into both the published name and the member pointers, so the two
// cannot drift apart. A new event needs a line here before a class can list its name.
#define PV_DOCK_EVENT(E) \
  if (Name == #E) p.Prop(#E, &B::E, &B::E);
    PV_DOCK_EVENT(OnActivate)
    PV_DOCK_EVENT(OnAutoHideChanged)
    PV_DOCK_EVENT(OnAutoHideChanging)
    PV_DOCK_EVENT(OnCanResize)
    PV_DOCK_EVENT(OnClose)
    PV_DOCK_EVENT(OnCloseQuery)
    PV_DOCK_EVENT(OnCanDocking)
    PV_DOCK_EVENT(OnCreateFloatSite)
    PV_DOCK_EVENT(OnCreateLayoutSite)
    PV_DOCK_EVENT(OnCreateSideContainer)
    PV_DOCK_EVENT(OnCreateTabContainer)
    PV_DOCK_EVENT(OnCustomDrawDockingSelection)
    PV_DOCK_EVENT(OnCustomDrawResizingSelection)
    PV_DOCK_EVENT(OnDock)
    PV_DOCK_EVENT(OnDocking)
    PV_DOCK_EVENT(OnEndDocking)
    PV_DOCK_EVENT(OnEndResizing)
    PV_DOCK_EVENT(OnGetAutoHidePosition)
    PV_DOCK_EVENT(OnLayoutChanged)
    PV_DOCK_EVENT(OnMakeFloating)
    PV_DOCK_EVENT(OnResizing)
    PV_DOCK_EVENT(OnRestoreDockPosition)
    PV_DOCK_EVENT(OnStartDocking)
    PV_DOCK_EVENT(OnStartResizing)
    PV_DOCK_EVENT(OnStoreDockPosition)
    PV_DOCK_EVENT(OnUnDock)
    PV_DOCK_EVENT(OnUpdateDockZones)
    PV_DOCK_EVENT(OnUpdateResizeZones)
#undef PV_DOCK_EVENT
    if (Name == "OnResize") p.Prop("OnResize", &TControl::OnResize, &TControl::OnResize);
  }
}

// The settings every dock control publishes (first group of its class).
template <class C>
void PublishDockSettings(TPropBuilder<C>& p, std::initializer_list<const char*> Names) {
  using B = TkxCustomDockControl;
  // Works by name like PublishDockEvents. A Default is the value the streamer may leave out of the
  // form, so it has to equal the value a new control starts with; change both together. NoDefault
  // makes the value always be written.
  for (const char* N : Names) {
    const AnsiString Name = N;
    if (Name == "AllowDock") p.Prop("AllowDock", &B::AllowDock, &B::SetAllowDock).Default(kxAllDockingTypes);
    else if (Name == "AllowDockClients")
      p.Prop("AllowDockClients", &B::AllowDockClients, &B::SetAllowDockClients).Default(kxAllDockingTypes);
    else if (Name == "AllowFloating") p.Prop("AllowFloating", &B::AllowFloating, &B::SetAllowFloating).NoDefault();
    else if (Name == "AutoHide") p.Prop("AutoHide", &B::AutoHide, &B::SetAutoHide).NoDefault();
    else if (Name == "CaptionButtons")
      p.Prop("CaptionButtons", &B::CaptionButtons, &B::SetCaptionButtons).Default(kxAllCaptionButtons);
    else if (Name == "Dockable") p.Prop("Dockable", &B::Dockable, &B::SetDockable).Default(true);
    else if (Name == "ImageIndex") p.Prop("ImageIndex", &B::ImageIndex, &B::SetImageIndex).Default(-1);
    else if (Name == "ShowCaption") p.Prop("ShowCaption", &B::ShowCaption, &B::SetShowCaption).Default(true);
    else if (Name == "Caption") p.Prop("Caption", &TControl::Caption, &TControl::SetCaption);
  }
}

template <class C>
void PublishPropertiesBase(TPropBuilder<C>& p) {
  using P = TkxCustomDockControlProperties;
  // A colour borrowed from the manager is not written, as it would only be overwritten on loading.
  // With ManagerColor off both the colour and the flag are stored, the flag because false differs
  // from its default. Font follows the same rule.
  p.Prop("Color", &P::Color, &P::SetColor).Default(clBtnFace).Idents(ColorIdentMap()).Stored([](TObject* O) {
    return !static_cast<P*>(dynamic_cast<P*>(O))->ManagerColor();
  });
  p.Prop("Cursor", &P::Cursor, &P::SetCursor).Default(0).Idents(CursorIdentMap());
  p.Prop("Font", &P::Font, &P::SetFont).Stored([](TObject* O) {
    return !static_cast<P*>(dynamic_cast<P*>(O))->ManagerFont();
  });
  p.Prop("Hint", &P::Hint, &P::SetHint);
  p.Prop("ManagerColor", &P::ManagerColor, &P::SetManagerColor).Default(true);
  p.Prop("ManagerFont", &P::ManagerFont, &P::SetManagerFont).Default(true);
  p.Prop("PopupMenu", &P::PopupMenu, &P::SetPopupMenu);
  p.Prop("ShowHint", &P::ShowHint, &P::SetShowHint).Default(false);
  p.Prop("Tag", &P::Tag, &P::SetTag).Default(0);
}

// The extra settings for side container templates. Tab container templates derive from that class
// and add only their tab settings further down.
template <class C>
void PublishSidePropertiesBase(TPropBuilder<C>& p) {
  using P = TkxCustomDockControlProperties;
  p.Prop("AllowDock", &P::AllowDock, &P::SetAllowDock).Default(kxAllDockingTypes);
  p.Prop("AllowDockClients", &P::AllowDockClients, &P::SetAllowDockClients).Default(kxAllDockingTypes);
  p.Prop("AllowFloating", &P::AllowFloating, &P::SetAllowFloating).Default(true);
  p.Prop("CaptionButtons", &P::CaptionButtons, &P::SetCaptionButtons).Default(kxAllCaptionButtons);
  p.Prop("Dockable", &P::Dockable, &P::SetDockable).NoDefault();
  p.Prop("ImageIndex", &P::ImageIndex, &P::SetImageIndex).NoDefault();
  p.Prop("ShowCaption", &P::ShowCaption, &P::SetShowCaption).Default(true);
}

// Builds the property tables from the base class down. Settings in a base class block, such as
// Color or Visible, are not repeated for its descendants, so something that only some descendants
// should publish must not be moved up.
void RegisterDockingProps() {
  using B = TkxCustomDockControl;
  RegisterProps<TkxCustomDockControl>([](TPropBuilder<TkxCustomDockControl>& p) {
    p.Prop("Color", &TControl::Color, &TControl::SetColor)
        .Default(clWindow)
        .Idents(ColorIdentMap())
        .Stored([](TObject* O) { return dynamic_cast<B*>(O)->IsColorStored(); });
    p.Prop("Font", &TControl::Font, &TControl::SetFont).Stored([](TObject* O) {
      return dynamic_cast<B*>(O)->IsFontStored();
    });
    p.Prop("ManagerColor", &B::ManagerColor, &B::SetManagerColor).Default(true);
    p.Prop("ManagerFont", &B::ManagerFont, &B::SetManagerFont).Default(true);
    p.Prop("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
    p.Prop("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(false);
    p.Prop("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
    p.Prop("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
    // Written only when it is not taken from the parent, because setting ShowHint on loading would
    // switch ParentShowHint off.
    p.Prop("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Stored([](TObject* O) {
      return !dynamic_cast<TControl*>(O)->ParentShowHint();
    });
    p.Prop("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
  });
  RegisterProps<TkxCustomDockSite>([](TPropBuilder<TkxCustomDockSite>& p) {
    PublishDockSettings(p, {"AllowDockClients"});
    PublishDockEvents(p, {"OnCanDocking", "OnLayoutChanged", "OnUpdateDockZones", "OnUpdateResizeZones"});
  });
  RegisterProps<TkxLayoutDockSite>([](TPropBuilder<TkxLayoutDockSite>& p) {
    PublishDockEvents(p, {"OnCreateLayoutSite"});
  });
  RegisterProps<TkxDockSite>([](TPropBuilder<TkxDockSite>& p) {
    p.Prop("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
    // Anchors normally follow from Align, so they are stored only when they differ from the set
    // that belongs to the current alignment.
    p.Prop("Anchors", &TControl::Anchors, &TControl::SetAnchors).Stored([](TObject* O) {
      auto* C = dynamic_cast<TControl*>(O);
      return C->Anchors() != AnchorsOfAlign(C->Align());
    });
    p.Prop("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(false);
    PublishDockEvents(p, {"OnCreateLayoutSite"});
    p.Prop("OnHideControl", &TkxDockSite::OnHideControl, &TkxDockSite::OnHideControl);
    p.Prop("OnShowControl", &TkxDockSite::OnShowControl, &TkxDockSite::OnShowControl);
  });
  RegisterProps<TkxContainerDockSite>([](TPropBuilder<TkxContainerDockSite>& p) {
    p.Prop("ActiveChildIndex", &TkxContainerDockSite::ActiveChildIndex, &TkxContainerDockSite::SetActiveChildIndex)
        .NoDefault();
    PublishDockSettings(p, {"AllowDock", "AllowFloating"});
    p.Prop("OnActiveChildChanged", &TkxContainerDockSite::OnActiveChildChanged,
           &TkxContainerDockSite::OnActiveChildChanged);
    PublishDockEvents(p, {"OnCanResize", "OnCreateFloatSite", "OnCustomDrawDockingSelection",
                          "OnCustomDrawResizingSelection", "OnEndResizing", "OnResize", "OnResizing",
                          "OnRestoreDockPosition", "OnStartResizing", "OnStoreDockPosition"});
  });
  // Shared by the tab and side container blocks. Being static, the list can be used in their
  // lambdas without a capture, and its strings and array stay valid after this function returns.
  static const std::initializer_list<const char*> kContainerEvents = {
      "OnActivate", "OnAutoHideChanged", "OnAutoHideChanging", "OnClose",         "OnCloseQuery",
      "OnDock",     "OnDocking",         "OnEndDocking",       "OnGetAutoHidePosition", "OnMakeFloating",
      "OnStartDocking", "OnUnDock"};
  RegisterProps<TkxTabContainerDockSite>([](TPropBuilder<TkxTabContainerDockSite>& p) {
    using T = TkxTabContainerDockSite;
    PublishDockSettings(p, {"AutoHide", "CaptionButtons", "Dockable", "ImageIndex", "ShowCaption"});
    p.Prop("TabsPosition", &T::TabsPosition, &T::SetTabsPosition).Default(tctpBottom);
    p.Prop("TabsScroll", &T::TabsScroll, &T::SetTabsScroll).Default(true);
    PublishDockEvents(p, kContainerEvents);
    PublishDockEvents(p, {"OnCreateSideContainer"});
  });
  RegisterProps<TkxSideContainerDockSite>([](TPropBuilder<TkxSideContainerDockSite>& p) {
    PublishDockSettings(p, {"AutoHide", "CaptionButtons", "Dockable", "ImageIndex", "ShowCaption"});
    PublishDockEvents(p, kContainerEvents);
  });
  RegisterProps<TkxFloatDockSite>([](TPropBuilder<TkxFloatDockSite>& p) {
    using F = TkxFloatDockSite;
    p.Prop("FloatLeft", &F::FloatLeft, &F::SetFloatLeft).NoDefault();
    p.Prop("FloatTop", &F::FloatTop, &F::SetFloatTop).NoDefault();
    p.Prop("FloatWidth", &F::FloatWidth, &F::SetFloatWidth).NoDefault();
    p.Prop("FloatHeight", &F::FloatHeight, &F::SetFloatHeight).NoDefault();
    p.Prop("OnSetFloatFormCaption", &F::OnSetFloatFormCaption, &F::OnSetFloatFormCaption);
  });
  RegisterProps<TkxDockPanel>([](TPropBuilder<TkxDockPanel>& p) {
    // The panel is no container site, so it names its full set of settings and events itself.
    PublishDockSettings(p, {"AllowDock", "AllowDockClients", "AllowFloating", "AutoHide", "Caption",
                            "CaptionButtons", "Dockable", "ImageIndex", "ShowCaption"});
    p.Prop("ShowSingleTab", &TkxDockPanel::ShowSingleTab, &TkxDockPanel::SetShowSingleTab).Default(false);
    p.Prop("TabPosition", &TkxDockPanel::TabPosition, &TkxDockPanel::SetTabPosition).Default(tctpBottom);
    PublishDockEvents(p, {"OnActivate",         "OnAutoHideChanged", "OnAutoHideChanging", "OnCanResize",
                          "OnClose",            "OnCloseQuery",      "OnCreateFloatSite",  "OnCreateSideContainer",
                          "OnCreateTabContainer", "OnCustomDrawDockingSelection", "OnCustomDrawResizingSelection",
                          "OnDock",             "OnDocking",         "OnEndDocking",       "OnEndResizing",
                          "OnGetAutoHidePosition", "OnLayoutChanged", "OnMakeFloating",    "OnResize",
                          "OnResizing",         "OnRestoreDockPosition", "OnStartDocking", "OnStartResizing",
                          "OnStoreDockPosition", "OnUnDock",         "OnUpdateDockZones",  "OnUpdateResizeZones"});
  });

  RegisterProps<TkxCustomDockControlProperties>(
      [](TPropBuilder<TkxCustomDockControlProperties>& p) { PublishPropertiesBase(p); });
  RegisterProps<TkxLayoutDockSiteProperties>([](TPropBuilder<TkxLayoutDockSiteProperties>& p) {
    using P = TkxCustomDockControlProperties;
    p.Prop("AllowDockClients", &P::AllowDockClients, &P::SetAllowDockClients).Default(kxAllDockingTypes);
  });
  RegisterProps<TkxFloatDockSiteProperties>([](TPropBuilder<TkxFloatDockSiteProperties>& p) {
    using P = TkxCustomDockControlProperties;
    p.Prop("AllowDockClients", &P::AllowDockClients, &P::SetAllowDockClients).Default(kxAllDockingTypes);
  });
  RegisterProps<TkxSideContainerDockSiteProperties>(
      [](TPropBuilder<TkxSideContainerDockSiteProperties>& p) { PublishSidePropertiesBase(p); });
  RegisterProps<TkxTabContainerDockSiteProperties>([](TPropBuilder<TkxTabContainerDockSiteProperties>& p) {
    using T = TkxTabContainerDockSiteProperties;
    p.Prop("TabsPosition", &T::TabsPosition, &T::SetTabsPosition).Default(tctpBottom);
    p.Prop("TabsScroll", &T::TabsScroll, &T::SetTabsScroll).Default(true);
  });

  RegisterProps<TkxDockingManager>([](TPropBuilder<TkxDockingManager>& p) {
    using M = TkxDockingManager;
    // The five templates are written to the form only while UseDefaultSitesProperties is on. With
    // it off none of them is stored, and edits made to them are gone after the next load.
    auto UseDefaults = [](TObject* O) { return dynamic_cast<M*>(O)->UseDefaultSitesProperties(); };
    p.Prop("AutoHideInterval", &M::AutoHideInterval, &M::SetAutoHideInterval).Default(500);
    p.Prop("AutoHideMovingInterval", &M::AutoHideMovingInterval, &M::SetAutoHideMovingInterval).Default(1);
    p.Prop("AutoHideMovingSize", &M::AutoHideMovingSize, &M::SetAutoHideMovingSize).Default(20);
    p.Prop("AutoShowInterval", &M::AutoShowInterval, &M::SetAutoShowInterval).Default(300);
    p.Prop("Color", &M::Color, &M::SetColor).Idents(ColorIdentMap());
    p.Prop("DefaultLayoutSiteProperties", &M::DefaultLayoutSiteProperties, &M::SetDefaultLayoutSiteProperties)
        .Stored(UseDefaults);
    p.Prop("DefaultFloatSiteProperties", &M::DefaultFloatSiteProperties, &M::SetDefaultFloatSiteProperties)
        .Stored(UseDefaults);
    p.Prop("DefaultHorizContainerSiteProperties", &M::DefaultHorizContainerSiteProperties,
           &M::SetDefaultHorizContainerSiteProperties)
        .Stored(UseDefaults);
    p.Prop("DefaultVertContainerSiteProperties", &M::DefaultVertContainerSiteProperties,
           &M::SetDefaultVertContainerSiteProperties)
        .Stored(UseDefaults);
    p.Prop("DefaultTabContainerSiteProperties", &M::DefaultTabContainerSiteProperties,
           &M::SetDefaultTabContainerSiteProperties)
        .Stored(UseDefaults);
    p.Prop("DockZonesWidth", &M::DockZonesWidth, &M::SetDockZonesWidth).Default(20);
    p.Prop("Font", &M::Font, &M::SetFont);
    p.Prop("Images", &M::Images, &M::SetImages);
    p.Prop("LookAndFeel", &M::LookAndFeel, &M::SetLookAndFeel);
    p.Prop("Options", &M::Options, &M::SetOptions).NoDefault();
    p.Prop("ResizeZonesWidth", &M::ResizeZonesWidth, &M::SetResizeZonesWidth).Default(3);
    p.Prop("SelectionFrameWidth", &M::SelectionFrameWidth, &M::SetSelectionFrameWidth).Default(4);
    p.Prop("TabsScrollInterval", &M::TabsScrollInterval, &M::SetTabsScrollInterval).Default(300);
    p.Prop("UseDefaultSitesProperties", &M::UseDefaultSitesProperties, &M::SetUseDefaultSitesProperties)
        .Default(true);
    p.Prop("ViewStyle", &M::ViewStyle, &M::SetViewStyle).NoDefault();
    p.Prop("OnActiveDockControlChanged", &M::OnActiveDockControlChanged, &M::OnActiveDockControlChanged);
    p.Prop("OnCreateFloatSite", &M::OnCreateFloatSite, &M::OnCreateFloatSite);
    p.Prop("OnCreateLayoutSite", &M::OnCreateLayoutSite, &M::OnCreateLayoutSite);
    p.Prop("OnCreateSideContainer", &M::OnCreateSideContainer, &M::OnCreateSideContainer);
    p.Prop("OnCreateTabContainer", &M::OnCreateTabContainer, &M::OnCreateTabContainer);
    p.Prop("OnCustomDrawDockingSelection", &M::OnCustomDrawDockingSelection, &M::OnCustomDrawDockingSelection);
    p.Prop("OnCustomDrawResizingSelection", &M::OnCustomDrawResizingSelection, &M::OnCustomDrawResizingSelection);
    p.Prop("OnLayoutChanged", &M::OnLayoutChanged, &M::OnLayoutChanged);
    p.Prop("OnSetFloatFormCaption", &M::OnSetFloatFormCaption, &M::OnSetFloatFormCaption);
    p.Prop("OnViewChanged", &M::OnViewChanged, &M::OnViewChanged);
    p.Prop("OnUpdateDockZones", &M::OnUpdateDockZones, &M::OnUpdateDockZones);
    p.Prop("OnUpdateResizeZones", &M::OnUpdateResizeZones, &M::OnUpdateResizeZones);
  });
}

}  // namespace

// May be called repeatedly. The hook is set each time, because kxDoneDocking clears it, while
// registration runs only on the first call. After an Init, Done, Init sequence the hook is back
// and the tables from the first call are still in use.
void kxInitDocking() {
  ParentFormHook = &kxDockingGetParentForm;
  if (gRegistered) return;
  gRegistered = true;
  // The streamer creates components from class names found in a form, so a new site or properties
  // class that can appear there must be added to this list as well as given its properties.
  RegisterClasses({TkxLayoutDockSite::StaticClass(), TkxContainerDockSite::StaticClass(),
                   TkxTabContainerDockSite::StaticClass(), TkxSideContainerDockSite::StaticClass(),
                   TkxVertContainerDockSite::StaticClass(), TkxHorizContainerDockSite::StaticClass(),
                   TkxFloatDockSite::StaticClass(), TkxDockSite::StaticClass(), TkxDockingManager::StaticClass(),
                   TkxDockPanel::StaticClass(), TkxCustomDockControlProperties::StaticClass(),
                   TkxLayoutDockSiteProperties::StaticClass(), TkxFloatDockSiteProperties::StaticClass(),
                   TkxSideContainerDockSiteProperties::StaticClass(),
                   TkxTabContainerDockSiteProperties::StaticClass()});
  RegisterDockingProps();
}

// Frees the controller while the parent form hook is still in place, then removes the hook.
// Managers should be destroyed before this, since their destructor still calls the controller to
// unregister.
void kxDoneDocking() {
  kxFreeDockingController();
  ParentFormHook = nullptr;
}
