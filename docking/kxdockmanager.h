// The process-wide docking controller (every dock control and manager, the
// active dock control, the deferred non-client work, the deferred release of
// controls, the lookups under the pointer and the layout save and load) and
// the docking manager component with the default properties of created sites.
#pragma once

#include <memory>
#include <vector>

#include "docking/kxdockpainters.h"
#include "docking/kxdocktypes.h"
#include "framework/uxlookandfeel.h"
#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/controls/imglist.h"

// Forward declarations are enough here because the header uses these two types only through
// pointers. A source file that calls their members has to include the full definitions itself.
class TCustomIniFile;
class TStream;

// Controls and managers are held as bare pointers, never owned here, so each must be unregistered
// before its memory goes. The default font, selection brush and temporary bitmap are owned, and
// their accessors only lend them out. Several fields can point at the same control at once
// (active, activating, dragging, resizing and the work lists), so removing a control means
// thinking of them all, not just of FDockControls.
class TkxDockingController : public TObject {
  PV_CLASS(TkxDockingController, TObject)
 public:
  TkxDockingController();
  // FHandle and FHook are raw Windows handles with no wrapper to free them, unlike the unique_ptr
  // members, which clean up by themselves once the destructor body has run.
  ~TkxDockingController() override;

  // ---- registry ----
  void RegisterDockControl(TkxCustomDockControl* AControl);
  // After this the control must not be found through the registry. RestoreActiveDockControl
  // depends on it: a remembered pointer is put back only if IndexOfDockControl still finds it.
  void UnregisterDockControl(TkxCustomDockControl* AControl);
  int DockControlCount() const { return static_cast<int>(FDockControls.size()); }
  // There is no range check: Index must lie between 0 and DockControlCount() - 1. A "not found"
  // result of -1 passed on to here turns into the largest std::size_t value and reads far outside
  // the vector. An index also goes stale as soon as a control is registered or unregistered, so a
  // loop that may destroy controls must not rely on it.
  TkxCustomDockControl* DockControls(int Index) const { return FDockControls[std::size_t(Index)]; }
  // A negative result means the control is not registered, so callers test for >= 0. Index 0 is a
  // valid hit and must not be read as false.
  int IndexOfDockControl(const TkxCustomDockControl* AControl) const;
  int DockManagerCount() const { return static_cast<int>(FDockManagers.size()); }
  // Unchecked like DockControls: Index must be below DockManagerCount().
  TkxDockingManager* DockManagers(int Index) const { return FDockManagers[std::size_t(Index)]; }
  // Release is deferred, so the object can outlive this call. Code that meets a control in the
  // meantime can ask IsReleased before starting new work with it.
  void ReleaseDockControl(TkxCustomDockControl* AControl);
  void DestroyControls();
  bool IsReleased(const TkxCustomDockControl* AControl) const;
  // Takes a control, but FPendingLayoutForms stores forms. The removal and the check therefore
  // take the form, and several controls of one form share the same pending state.
  void AddPendingLayoutForm(TkxCustomDockControl* AControl);
  void RemovePendingLayoutForm(TCustomForm* AForm);
  void CheckPendingLayoutForm(TCustomForm* AForm);
  // While the layouts of a form are updated, a control's dock zones are made
  // once, at the end, instead of again for every layout that reaches it:
  // true when AControl's are left for then.
  bool DeferDockZones(TkxCustomDockControl* AControl);

  // ---- managers and settings ----
  TkxDockingManager* FindManager(TCustomForm* AForm);
  // Settings are looked up by form because the process can hold several managers, each tied to the
  // form its ParentForm returns. The getters below follow the same pattern, with one controller
  // method for each manager setting.
  TkxDockingManager* GetManager(TCustomForm* AForm);
  void RegisterManager(TkxDockingManager* AManager);
  void UnregisterManager(TkxDockingManager* AManager);
  int GetAutoHideInterval(TCustomForm* AForm);
  int GetAutoHideMovingInterval(TCustomForm* AForm);
  int GetAutoHideMovingSize(TCustomForm* AForm);
  int GetAutoShowInterval(TCustomForm* AForm);
  TColor GetColor(TCustomForm* AForm);
  int GetDockZonesWidth(TCustomForm* AForm);
  TFont* GetFont(TCustomForm* AForm);
  TCustomImageList* GetImages(TCustomForm* AForm);
  TkxDockingOptions GetOptions(TCustomForm* AForm);
  int GetResizeZonesWidth(TCustomForm* AForm);
  int GetSelectionFrameWidth(TCustomForm* AForm);
  int GetTabsScrollInterval(TCustomForm* AForm);
  // The result is typed as TPersistent, the base class that Assign works with, so the code
  // creating a site can copy the defaults without knowing the concrete properties class. The
  // copying itself is done by the AssignTo of the properties object.
  TPersistent* DefaultLayoutSiteProperties(TCustomForm* AForm);
  TPersistent* DefaultFloatSiteProperties(TCustomForm* AForm);
  TPersistent* DefaultHorizContainerSiteProperties(TCustomForm* AForm);
  TPersistent* DefaultVertContainerSiteProperties(TCustomForm* AForm);
  TPersistent* DefaultTabContainerSiteProperties(TCustomForm* AForm);
  TkxDockControlPainterClass GetPainterClass(TCustomForm* AForm);

  // ---- relays to the manager's events ----
  void DoActiveDockControlChanged(TkxCustomDockControl* AControl, bool CallEvent);
  void DoCreateFloatSite(TkxCustomDockControl* AControl, TkxFloatDockSite* ASite);
  void DoCreateLayoutSite(TkxCustomDockControl* AControl, TkxLayoutDockSite* ASite);
  void DoCreateSideContainerSite(TkxCustomDockControl* AControl, TkxSideContainerDockSite* ASite);
  void DoCreateTabContainerSite(TkxCustomDockControl* AControl, TkxTabContainerDockSite* ASite);
  void DoSetFloatFormCaption(TkxCustomDockControl* ASite, TkxFloatForm* AForm);
  void DoUpdateDockZones(TkxCustomDockControl* AControl);
  void DoUpdateResizeZones(TkxCustomDockControl* AControl);
  void DoControlLayoutChanged(TkxCustomDockControl* AControl);
  void DoLayoutChanged(TCustomForm* AForm);
  bool DoCustomDrawDockingSelection(TkxCustomDockControl* AControl, HDC DC, TkxZone* Zone, const TRect& R,
                                    bool Erasing);
  bool DoCustomDrawResizingSelection(TkxCustomDockControl* AControl, HDC DC, TkxZone* Zone, const TPoint& P,
                                     bool Erasing);

  // ---- propagation of manager changes (AForm nil: every form) ----
  bool IsParentForm(TkxCustomDockControl* AControl, TCustomForm* AForm);
  void UpdateManagerSettings(TCustomForm* AForm);
  void UpdateManagerColors(TCustomForm* AForm);
  void UpdateManagerFonts(TCustomForm* AForm);
  void UpdateManagerImages(TCustomForm* AForm);
  void UpdateManagerOptions(TCustomForm* AForm);
  void UpdateZonesWidth(TCustomForm* AForm);
  void ViewChanged(TCustomForm* AForm, bool ResetManagerDefaults);
  void UpdateLayouts(TCustomForm* AForm);
  void CalculateControls(TCustomForm* AForm);
  void InvalidateControls(TCustomForm* AForm, bool Recalculate);
  bool ApplyingManagerSettings() const { return FApplyingManagerSettings; }

  // ---- locking and deferred non-client work ----
  void BeginUpdateNC();
  // Pairs with BeginUpdateNC. The lock is a count and not a flag, so nested pairs are possible and
  // an inner end must not be taken for the end of the whole update. An exception between the two
  // calls must still reach this one, or the non-client work stays deferred.
  void EndUpdateNC();
  bool CanUpdateNC(TkxCustomDockControl* AControl);
  bool CanCalculateNC(TkxCustomDockControl* AControl);
  int LockCount() const { return FLockCount; }

  // ---- activation ----
  TkxCustomDockControl* ActiveDockControl() const { return FActiveDockControl; }
  // This is the regular way to change the active control, and it is subject to the suspension made
  // by BeginActivation. RestoreActiveDockControl writes the field directly instead.
  void SetActiveDockControl(TkxCustomDockControl* AControl);
  TkxCustomDockControl* ActivatingDockControl() const { return FActivatingDockControl; }
  // A plain store with no check and no notification. Whoever sets the control must also set it
  // back, since nothing here clears it.
  void SetActivatingDockControl(TkxCustomDockControl* AControl) { FActivatingDockControl = AControl; }
  void RedrawActiveCaption();
  // Puts back an active control that was remembered, without notifications
  // (when it is still registered).
  void RestoreActiveDockControl(TkxCustomDockControl* AControl) {
    // Null is accepted and clears the active control. A pointer that is no longer registered is
    // ignored and the current active control stays, because the remembered control may have been
    // destroyed in the meantime.
    if (!AControl || IndexOfDockControl(AControl) >= 0) FActiveDockControl = AControl;
  }
  bool IsDockControlFocusedEx(TkxCustomDockControl* AControl);
  // Suspends and resumes activation (the hook's and SetActiveDockControl's)
  // while a container moves the focus between its pages.
  void BeginActivation() {
    // Both values are counters, so calls may nest. Two begins followed by one end leave each at 1,
    // and activation remains suspended until the second end.
    ++FActivationDepth;
    ++FActivationSuspended;
  }
  void EndActivation() {
    // Each call must match one BeginActivation. Nothing stops the counters at zero: a surplus call
    // leaves -1, and the next begin would then only bring them back to 0, which no longer reads as
    // suspended.
    --FActivationDepth;
    --FActivationSuspended;
  }

  // ---- lookups under the pointer ----
  TkxCustomDockControl* GetDockControlAtPos(const TPoint& P);
  TkxFloatDockSite* GetFloatDockSiteAtPos(const TPoint& P);
  TkxDockSite* GetNearestDockSiteAtPos(const TPoint& P);
  TkxCustomDockControl* GetDockControlForWindow(HWND Wnd);
  // The pointer doubles as the state, with no separate flag. Docking is in progress exactly as
  // long as a dragging control is set, and IsResizing works the same way with its own pointer.
  bool IsDocking() const { return FDraggingControl != nullptr; }
  bool IsResizing() const { return FResizingControl != nullptr; }
  TkxCustomDockControl* DraggingControl() const { return FDraggingControl; }
  TkxCustomDockControl* ResizingControl() const { return FResizingControl; }
  // Storing a control makes IsDocking true at once and storing null makes it false, so the order
  // of this call against other steps of a drag matters to code that tests the state.
  void SetDraggingControl(TkxCustomDockControl* AControl) { FDraggingControl = AControl; }
  void SetResizingControl(TkxCustomDockControl* AControl) { FResizingControl = AControl; }
  void FinishDocking();
  void FinishResizing();
  // Lent, not given: the controller keeps ownership through FSelectionBrush, and callers must not
  // delete it.
  TBrush* SelectionBrush() const { return FSelectionBrush.get(); }

  // ---- float forms ----
  bool IsFloatSiteOfForm(TCustomForm* AForm, TkxFloatDockSite* ASite);
  void HideFloatForms(TCustomForm* AForm);
  void ShowFloatForms(TCustomForm* AForm);
  void SetFloatFormsOnTop(TCustomForm* AForm, bool OnTop);

  // ---- layout ----
  // Both raise EkxDockingLayoutError for a text that cannot be loaded; nothing
  // of the arrangement changes then.
  void LoadLayoutFromStream(TStream* Stream, TCustomForm* AForm);
  void SaveLayoutToStream(TStream* Stream, TCustomForm* AForm);
  void LoadLayoutFromIniFile(TCustomIniFile* IniFile, TCustomForm* AForm);
  void SaveLayoutToIniFile(TCustomIniFile* IniFile, TCustomForm* AForm);
  // Section names the part of the file that describes this control, and AParent is the control it
  // goes under. A nested arrangement is thus loaded one control at a time from its sections.
  void LoadControlFromIniFile(TCustomIniFile* IniFile, TCustomForm* AForm, const AnsiString& Section,
                              TkxCustomDockControl* AParent);
  void SaveControlToIniFile(TCustomIniFile* IniFile, TkxCustomDockControl* AControl);
  void ClearLayout(TCustomForm* AForm);
  // Builds the arrangement a saved text describes again after an operation
  // failed halfway: what the operation left is taken apart first. Should even
  // that fail, the form's panels are left undocked, every tree whole.
  void RestoreLayout(TCustomIniFile* Before, TCustomForm* AForm);

  // ---- off-screen bitmap of the non-client painting ----
  void CreateTempBitmap(const TRect& R);
  // A pointer obtained earlier from TempBitmap must not be used after this call. TempBitmap
  // returns null whenever FTempBitmap holds nothing, for example before the first
  // CreateTempBitmap.
  void ReleaseTempBitmap();
  TBitmap* TempBitmap() const { return FTempBitmap.get(); }

  HWND Handle() const { return FHandle; }

 private:
  void WndProc(TMessage& Message);
  // Works on the controls collected while updates were locked. The lists hold bare pointers, so a
  // control destroyed in between must be gone from them by the time this runs.
  void ApplyDeferredUpdates();
  void SortForUpdate(std::vector<TkxCustomDockControl*>& List);
  // Static because Windows hooks take a plain function pointer with no room for an object. For
  // this kind of hook LParam points to a CWPSTRUCT, which is the form in which HookMessage
  // receives the message.
  static LRESULT HookProc(int Code, WPARAM WParam, LPARAM LParam);
  // The message is const because a hook of this kind sees it before the window procedure does but
  // cannot change it. It can only react to it.
  void HookMessage(const CWPSTRUCT& Msg);
  // Decides from the message number alone and needs no controller state. Such a hook sees a great
  // many messages, so a cheap test up front matters. A message newly handled in HookMessage has to
  // be let through here as well.
  static bool HookWants(UINT Msg);
  // The trees of a layout text, checked and planned: Plan receives a text that
  // loads without surprise. Raises EkxDockingLayoutError for a text that
  // cannot be loaded.
  void PlanLayout(TCustomIniFile* IniFile, TCustomForm* AForm, TCustomIniFile* Plan);
  // Takes the plan made by PlanLayout, never the raw text. Checking comes first and building
  // second, and that order is what lets a text that cannot be loaded be refused while the present
  // arrangement is still untouched.
  void BuildLayout(TCustomIniFile* Plan, TCustomForm* AForm);
  void ReleaseStrayControls(TCustomForm* AForm);

  TkxCustomDockControl* FActivatingDockControl = nullptr;
  TkxCustomDockControl* FActiveDockControl = nullptr;
  int FActivationDepth = 0;
  int FActivationSuspended = 0;
  TkxCustomDockControl* FCalculatingControl = nullptr;
  // Controls whose release was asked for but put off. They are listed here by pointer only.
  std::vector<TkxCustomDockControl*> FReleasedControls;
  std::vector<TCustomForm*> FPendingLayoutForms;
  // Works together with FDeferredZoneControls: while deferral is on, DeferDockZones leaves
  // controls for later, and UpdateDeferredDockZones makes their zones at the end.
  int FDockZonesDeferred = 0;
  std::vector<TkxCustomDockControl*> FDeferredZoneControls;
  void UpdateDeferredDockZones();
  std::vector<TkxCustomDockControl*> FDockControls;
  std::vector<TkxDockingManager*> FDockManagers;
  TkxCustomDockControl* FDraggingControl = nullptr;
  TkxCustomDockControl* FResizingControl = nullptr;
  std::unique_ptr<TFont> FDefaultFont;
  HWND FHandle = nullptr;
  std::vector<TkxCustomDockControl*> FInvalidNCControls;
  std::vector<TkxCustomDockControl*> FInvalidLayoutControls;
  std::vector<TkxCustomDockControl*> FRedrawSuspendedControls;
  std::unique_ptr<TBrush> FSelectionBrush;
  std::unique_ptr<TBitmap> FTempBitmap;
  int FLockCount = 0;
  bool FApplyingManagerSettings = false;
  HHOOK FHook = nullptr;
};

// ---- default properties of the sites that docking creates ----

class TkxCustomDockControlProperties : public TPersistent {
  PV_CLASS(TkxCustomDockControlProperties, TPersistent)
 public:
  using OwnerType = TkxDockingManager;
  // The manager pointer is kept without ownership. That works because the manager holds these
  // objects in FDefaultSitesProperties and so normally outlives them. FManager has no initializer
  // of its own, so the constructor must set it.
  explicit TkxCustomDockControlProperties(TkxDockingManager* AManager);
  ~TkxCustomDockControlProperties() override;
  TPersistent* GetOwner() const override;
  TkxDockingManager* Manager() const { return FManager; }

  TkxDockingTypes AllowDock() const { return FAllowDock; }
  // Like the other inline setters of this class, it only stores the value and tells nobody. Sites
  // that already exist are not changed by it.
  void SetAllowDock(TkxDockingTypes V) { FAllowDock = V; }
  TkxDockingTypes AllowDockClients() const { return FAllowDockClients; }
  void SetAllowDockClients(TkxDockingTypes V) { FAllowDockClients = V; }
  bool AllowFloating() const { return FAllowFloating; }
  void SetAllowFloating(bool V) { FAllowFloating = V; }
  AnsiString Caption() const { return FCaption; }
  void SetCaption(const AnsiString& V) { FCaption = V; }
  TkxCaptionButtons CaptionButtons() const { return FCaptionButtons; }
  void SetCaptionButtons(TkxCaptionButtons V) { FCaptionButtons = V; }
  bool Dockable() const { return FDockable; }
  void SetDockable(bool V) { FDockable = V; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int V) { FImageIndex = V; }
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool V) { FShowCaption = V; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor V) { FCursor = V; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  AnsiString Hint() const { return FHint; }
  void SetHint(const AnsiString& V) { FHint = V; }
  bool ManagerColor() const { return FManagerColor; }
  void SetManagerColor(bool Value);
  bool ManagerFont() const { return FManagerFont; }
  void SetManagerFont(bool Value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  // The menu is not owned. This class is a TPersistent and not a component, so it gets no
  // Notification when the menu is freed. Only a component, such as the manager, can hear of that
  // and clear the pointer.
  void SetPopupMenu(TPopupMenu* Value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool V) { FShowHint = V; }
  int Tag() const { return FTag; }
  void SetTag(int V) { FTag = V; }

 protected:
  // Assign on the target ends up here when the target does not know this class, so the properties
  // object decides what is copied. A new property has to be added here too, or created sites will
  // not receive it.
  void AssignTo(TPersistent* Dest) override;
  bool ManagerLoading() const;
  TkxDockingManager* FManager;
  TkxDockingTypes FAllowDock = kxAllDockingTypes;
  TkxDockingTypes FAllowDockClients = kxAllDockingTypes;
  bool FAllowFloating = true;
  AnsiString FCaption;
  TkxCaptionButtons FCaptionButtons = kxAllCaptionButtons;
  bool FDockable = true;
  // By the usual image list convention, -1 means no image. Index 0 is the first image.
  int FImageIndex = -1;
  bool FShowCaption = true;
  TColor FColor = clBtnFace;
  TCursor FCursor = 0;
  std::unique_ptr<TFont> FFont;
  AnsiString FHint;
  // Marks whether the colour follows the manager's or is the object's own. FManagerFont does the
  // same for the font, which is why the manager has a separate update method for each of the two.
  bool FManagerColor = true;
  bool FManagerFont = true;
  TPopupMenu* FPopupMenu = nullptr;
  bool FShowHint = false;
  int FTag = 0;
};

// Adds no members. The separate type keeps the defaults for layout sites distinct from the others,
// both in the manager's typed accessors and at run time.
class TkxLayoutDockSiteProperties : public TkxCustomDockControlProperties {
  PV_CLASS(TkxLayoutDockSiteProperties, TkxCustomDockControlProperties)
 public:
  using TkxCustomDockControlProperties::TkxCustomDockControlProperties;
};
class TkxFloatDockSiteProperties : public TkxCustomDockControlProperties {
  PV_CLASS(TkxFloatDockSiteProperties, TkxCustomDockControlProperties)
 public:
  using TkxCustomDockControlProperties::TkxCustomDockControlProperties;
};
// One class serves both horizontal and vertical containers, so the type alone does not tell which
// of the two an object is meant for.
class TkxSideContainerDockSiteProperties : public TkxCustomDockControlProperties {
  PV_CLASS(TkxSideContainerDockSiteProperties, TkxCustomDockControlProperties)
 public:
  using TkxCustomDockControlProperties::TkxCustomDockControlProperties;
};
// Derives from the side container properties, so a run-time type test for that class also matches
// this one. Code that treats the two differently must test for the tab type first.
class TkxTabContainerDockSiteProperties : public TkxSideContainerDockSiteProperties {
  PV_CLASS(TkxTabContainerDockSiteProperties, TkxSideContainerDockSiteProperties)
 public:
  using TkxSideContainerDockSiteProperties::TkxSideContainerDockSiteProperties;
  TkxTabContainerTabsPosition TabsPosition() const { return FTabsPosition; }
  void SetTabsPosition(TkxTabContainerTabsPosition V) { FTabsPosition = V; }
  bool TabsScroll() const { return FTabsScroll; }
  void SetTabsScroll(bool V) { FTabsScroll = V; }

 protected:
  // The inherited version knows nothing of FTabsPosition and FTabsScroll, so these two depend on
  // this override to reach the target.
  void AssignTo(TPersistent* Dest) override;
  TkxTabContainerTabsPosition FTabsPosition = tctpBottom;
  bool FTabsScroll = true;
};

// ---- the manager ----

class TkxDockingManager : public TComponent {
  PV_CLASS(TkxDockingManager, TComponent)
 public:
  explicit TkxDockingManager(TComponent* AOwner);
  ~TkxDockingManager() override;
  // Called by the component streaming once the stored properties are read. The inherited Loaded
  // removes csLoading, so work that tests IsLoading must come after that call to see the component
  // as ready.
  void Loaded() override;
  // Components announce their destruction here with opRemove. FImages is a bare pointer to a
  // component owned elsewhere, so this is where it can be dropped in time.
  void Notification(TComponent* AComponent, TOperation Operation) override;

  void LoadLayoutFromStream(TStream* AStream);
  void SaveLayoutToStream(TStream* AStream);
  TCustomForm* ParentForm() const;

  int AutoHideInterval() const { return FAutoHideInterval; }
  // Stores the value only. Intervals are asked for through the controller when needed, whereas
  // colour, font, images, options and zone widths have setters of their own that are not inline,
  // with matching update methods on the controller.
  void SetAutoHideInterval(int V) { FAutoHideInterval = V; }
  int AutoHideMovingInterval() const { return FAutoHideMovingInterval; }
  void SetAutoHideMovingInterval(int V) { FAutoHideMovingInterval = V; }
  int AutoHideMovingSize() const { return FAutoHideMovingSize; }
  void SetAutoHideMovingSize(int V) { FAutoHideMovingSize = V; }
  int AutoShowInterval() const { return FAutoShowInterval; }
  void SetAutoShowInterval(int V) { FAutoShowInterval = V; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  int DockZonesWidth() const { return FDockZonesWidth; }
  void SetDockZonesWidth(int Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TuxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TuxLookAndFeel* Value);
  TkxDockingOptions Options() const { return FOptions; }
  void SetOptions(TkxDockingOptions Value);
  int ResizeZonesWidth() const { return FResizeZonesWidth; }
  void SetResizeZonesWidth(int Value);
  int SelectionFrameWidth() const { return FSelectionFrameWidth; }
  void SetSelectionFrameWidth(int V) { FSelectionFrameWidth = V; }
  int TabsScrollInterval() const { return FTabsScrollInterval; }
  void SetTabsScrollInterval(int V) { FTabsScrollInterval = V; }
  bool UseDefaultSitesProperties() const { return FUseDefaultSitesProperties; }
  void SetUseDefaultSitesProperties(bool V) { FUseDefaultSitesProperties = V; }
  TkxDockingViewStyle ViewStyle() const { return FViewStyle; }
  // The painter class is cached, so one chosen for the old style would stay in use until
  // ReleasePainterClass drops it.
  void SetViewStyle(TkxDockingViewStyle Value);

  int DefaultSitesPropertiesCount() const { return static_cast<int>(FDefaultSitesProperties.size()); }
  TkxCustomDockControlProperties* DefaultSitesProperties(int Index) const;
  TkxLayoutDockSiteProperties* DefaultLayoutSiteProperties() const;
  void SetDefaultLayoutSiteProperties(TkxLayoutDockSiteProperties* Value);
  TkxFloatDockSiteProperties* DefaultFloatSiteProperties() const;
  void SetDefaultFloatSiteProperties(TkxFloatDockSiteProperties* Value);
  // Same return type as the vertical accessor, so the two entries in FDefaultSitesProperties
  // cannot be told apart by class.
  TkxSideContainerDockSiteProperties* DefaultHorizContainerSiteProperties() const;
  void SetDefaultHorizContainerSiteProperties(TkxSideContainerDockSiteProperties* Value);
  TkxSideContainerDockSiteProperties* DefaultVertContainerSiteProperties() const;
  void SetDefaultVertContainerSiteProperties(TkxSideContainerDockSiteProperties* Value);
  TkxTabContainerDockSiteProperties* DefaultTabContainerSiteProperties() const;
  void SetDefaultTabContainerSiteProperties(TkxTabContainerDockSiteProperties* Value);

  // The painter class of the view style, cached until released.
  virtual TkxDockControlPainterClass GetPainterClass();
  virtual void InitializePainterClass(bool ResetDefaults);
  virtual void ReleasePainterClass();
  // Virtual, but when called while this class's own constructor or destructor runs, C++ picks this
  // class's version and not that of a derived manager.
  virtual void CreateDefaultSitesProperties();
  // The objects belong to FDefaultSitesProperties, so pointers handed out earlier by the accessors
  // dangle once they are destroyed.
  virtual void DestroyDefaultSitesProperties();

  // Controls do not raise these events themselves. They pass through the controller's Do methods,
  // which take the control or form concerned and lead to the manager's handler.
  TNotifyEvent OnActiveDockControlChanged;
  TkxCreateFloatSiteEvent OnCreateFloatSite;
  TkxCreateLayoutSiteEvent OnCreateLayoutSite;
  TkxCreateSideContainerEvent OnCreateSideContainer;
  TkxCreateTabContainerEvent OnCreateTabContainer;
  TkxCustomDrawSelectionEvent OnCustomDrawDockingSelection;
  TkxCustomDrawSelectionEvent OnCustomDrawResizingSelection;
  TkxDockControlNotifyEvent OnLayoutChanged;
  TkxSetFloatFormCaptionEvent OnSetFloatFormCaption;
  TNotifyEvent OnViewChanged;
  TkxUpdateZonesEvent OnUpdateDockZones;
  TkxUpdateZonesEvent OnUpdateResizeZones;

  // True while stored properties are being read. Property values then arrive one by one, so
  // anything that combines several of them has to wait for Loaded.
  bool IsLoading() const { return ComponentState().Contains(csLoading); }

 private:
  void ImagesChanged(TObject* Sender);
  // Lets the manager learn of changes made inside the font object, such as a new size set through
  // Font(), which never pass through SetFont.
  void FontChangeHandler(TObject* Sender);
  void LookAndFeelChangeHandler(TuxLookAndFeel* Sender, TuxLookAndFeelValues Changed);
  void UpdateDefaultSitesPropertiesColor();
  void UpdateDefaultSitesPropertiesFont();

  int FAutoHideInterval = 500;
  int FAutoHideMovingInterval = 1;
  int FAutoHideMovingSize = 20;
  int FAutoShowInterval = 300;
  // Connects the manager to the image list's change notices without owning the list.
  std::unique_ptr<TChangeLink> FChangeLink;
  TColor FColor = clBtnFace;
  std::vector<std::unique_ptr<TkxCustomDockControlProperties>> FDefaultSitesProperties;
  int FDockZonesWidth = 20;
  // Members are destroyed in reverse order of declaration, so the font goes before the site
  // properties above it, unless those were destroyed earlier. Their destructors must not count on
  // it.
  std::unique_ptr<TFont> FFont;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TuxLookAndFeel> FLookAndFeel;
  TkxDockingOptions FOptions = kxDefaultDockingOptions;
  int FResizeZonesWidth = 3;
  int FSelectionFrameWidth = 4;
  int FTabsScrollInterval = 300;
  bool FUseDefaultSitesProperties = true;
  TkxDockingViewStyle FViewStyle = vsStandard;
  // Starts as null, meaning that no painter class has been chosen yet.
  TkxDockControlPainterClass FPainterClass = nullptr;
  bool FRegistered = false;
};

// Start-up of the docking library: registers its classes and published
// properties (once) and installs the parent-form hook. Idempotent.
void kxInitDocking();
// Shutdown: frees the controller and clears the hook. Call after the forms are freed.
void kxDoneDocking();
