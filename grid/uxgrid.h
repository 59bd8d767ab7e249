// The grid core: the host window of grid views (TuxGridControl) with its
// level tree and change queue, the levels, the custom grid view with its
// handler objects (controller, painter, view data, view information, cache),
// the view's option objects and styles, its site window and the shared hit
// tests. Concrete views (tables) derive from the classes here.
#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "data/uxdata.h"
#include "framework/uxclasses.h"
#include "framework/uxcontrols.h"
#include "framework/uxdragdrop.h"
#include "framework/uxgraphics.h"
#include "framework/uxstyles.h"
#include "platform/controls/formclose.h"
#include "framework/uxtimers.h"
#include "framework/uxwinutils.h"
#include "grid/uxgridslots.h"
#include "grid/uxgridstore.h"

class TuxGridControl;
class TuxGridViewRepository;
class TuxGridLevel;
class TuxCustomGridView;
class TuxCustomGridController;
class TuxCustomGridPainter;
class TuxCustomGridViewData;
class TuxCustomGridViewInfo;
class TuxCustomGridViewInfoCache;
class TuxGridSite;
class TuxCustomGridRecord;
class TuxCustomGridOptions;
class TuxCustomGridBackgroundBitmaps;
class TuxCustomGridOptionsBehavior;
class TuxCustomGridOptionsData;
class TuxCustomGridOptionsSelection;
class TuxCustomGridOptionsView;
class TuxCustomGridViewStyles;
class TuxGridListenerLink;
class TuxNavigatorControlNotifier;
class TuxCustomGridHitTest;
class TuxGridTopDetailsSiteViewInfo;
class TuxCustomGridCustomizationForm;

// ---- cursors ----

// The grid's cursors; set by the grid's start-up before any grid exists.
extern TCursor crGridHorzSize, crGridVertSize, crGridRemove, crGridNoDrop, crGridDrag, crGridMultiDrag,
    crGridSelectRow;
constexpr TCursor crUxGridSelectRow = 4007;

// ---- changes ----

// One pending visual update of a grid; whoever runs or drops it frees it.
class TuxCustomGridChange : public TObject {
  PV_CLASS(TuxCustomGridChange, TObject)
 public:
  TuxGridControl* Control = nullptr;  // set just before the change runs
  // False: the change runs with the grid's update lock released.
  virtual bool CanRunLocked() { return true; }
  virtual void Execute() = 0;
  // True when running Other makes this change unnecessary.
  virtual bool IsCoveredBy(TuxCustomGridChange*) { return false; }
  virtual bool CanDropDuplicate() { return true; }
  virtual bool SameAs(TuxCustomGridChange* Other) { return Other->ClassType() == ClassType(); }
  // False: the change always runs at once, even under the lock.
  virtual bool CanPostpone() { return true; }
};

class TuxCustomGridViewChange : public TuxCustomGridChange {
  PV_CLASS(TuxCustomGridViewChange, TuxCustomGridChange)
 public:
  explicit TuxCustomGridViewChange(TuxCustomGridView* AGridView) : GridView(AGridView) {}
  TuxCustomGridView* GridView;  // nil: the whole grid
  bool SameAs(TuxCustomGridChange* Other) override;
};

class TuxGridLayoutChange : public TuxCustomGridViewChange {
  PV_CLASS(TuxGridLayoutChange, TuxCustomGridViewChange)
 public:
  using TuxCustomGridViewChange::TuxCustomGridViewChange;
  void Execute() override;
  bool IsCoveredBy(TuxCustomGridChange* Other) override;
};

class TuxGridSizeChange : public TuxCustomGridViewChange {
  PV_CLASS(TuxGridSizeChange, TuxCustomGridViewChange)
 public:
  TuxGridSizeChange(TuxCustomGridView* AGridView, bool AKeepMasterCache = false, bool AOwnViewOnly = false);
  bool KeepMasterCache;
  bool OwnViewOnly;
  void Execute() override;
  bool IsCoveredBy(TuxCustomGridChange* Other) override;
  bool SameAs(TuxCustomGridChange* Other) override;
};

class TuxGridViewChange : public TuxCustomGridViewChange {
  PV_CLASS(TuxGridViewChange, TuxCustomGridViewChange)
 public:
  explicit TuxGridViewChange(TuxCustomGridView* AGridView) : TuxCustomGridViewChange(AGridView) {}
  TuxGridViewChange(TuxCustomGridView* AGridView, const TRect& Bounds)
      : TuxCustomGridViewChange(AGridView), UpdateBounds(Bounds) {}
  // The region is copied; the change frees its copy.
  TuxGridViewChange(TuxCustomGridView* AGridView, TuxRegion* Region);
  ~TuxGridViewChange() override;
  TRect UpdateBounds{};
  TuxRegion* UpdateRegion = nullptr;
  void Execute() override;
  bool IsCoveredBy(TuxCustomGridChange* Other) override;
  bool SameAs(TuxCustomGridChange* Other) override;
};

// A data change of a view: always runs at once and covers the view's size changes.
class TuxGridDataChange : public TuxCustomGridViewChange {
  PV_CLASS(TuxGridDataChange, TuxCustomGridViewChange)
 public:
  using TuxCustomGridViewChange::TuxCustomGridViewChange;
  void Execute() override;
  bool CanPostpone() override { return false; }
};

// ---- drag-open ----

class TuxCustomGridDragOpenInfo : public TObject {
  PV_CLASS(TuxCustomGridDragOpenInfo, TObject)
 public:
  virtual bool SameAs(TuxCustomGridDragOpenInfo* Other) { return Other->ClassType() == ClassType(); }
  virtual void Run() = 0;
  // True when Goner (a level or a view that is going) is what the info opens.
  virtual bool DependsOn(TObject* Goner) { return false; }
};

class TuxGridDragOpenInfoTab : public TuxCustomGridDragOpenInfo {
  PV_CLASS(TuxGridDragOpenInfoTab, TuxCustomGridDragOpenInfo)
 public:
  explicit TuxGridDragOpenInfoTab(TuxGridLevel* ALevel) : Level(ALevel) {}
  TuxGridLevel* Level;
  bool SameAs(TuxCustomGridDragOpenInfo* Other) override;
  void Run() override;
  bool DependsOn(TObject* Goner) override;
};

// ---- notifications ----

enum TuxGridNotificationKind : Byte {
  gnkFocusedRecordChanged = 1,
  gnkRecordCountChanged = 2,
  gnkContextMenu = 3,
  gnkCustomization = 4,
  gnkKeyDown = 5
};

// A listener registered with a grid control.
class TuxCustomGridNotification : public TObject {
  PV_CLASS(TuxCustomGridNotification, TObject)
 public:
  // The kinds handled, a set of 0..7 as bits.
  virtual Byte NotificationKinds() = 0;
  virtual void Notify(Byte Kind, TObject* Data, bool& Handled) = 0;
};

// Data of a key-down notification: the key message, consumed by setting its result.
class TuxGridKeyNotificationData : public TObject {
  PV_CLASS(TuxGridKeyNotificationData, TObject)
 public:
  explicit TuxGridKeyNotificationData(TWMKey* AMessage) : Message(AMessage) {}
  TWMKey* Message;
};
// Data of a context-menu notification.
class TuxGridContextMenuNotificationData : public TObject {
  PV_CLASS(TuxGridContextMenuNotificationData, TObject)
 public:
  explicit TuxGridContextMenuNotificationData(bool AFromKeyboard) : FromKeyboard(AFromKeyboard) {}
  bool FromKeyboard;
};

// The form designer's selection of grid objects (columns, levels, views),
// set on a grid control by a designer while it runs; nil in the program.
class IuxGridDesignerLink {
 public:
  virtual ~IuxGridDesignerLink() = default;
  virtual bool IsObjectSelected(TPersistent* Object) = 0;
  virtual void SelectObject(TPersistent* Object, bool ClearSelection) = 0;
  virtual void UnselectObject(TPersistent* Object) = 0;
};

// ---- the grid control ----

class TuxGridControl : public TuxControl {
  PV_CLASS(TuxGridControl, TuxControl)
 public:
  explicit TuxGridControl(TComponent* AOwner);
  ~TuxGridControl() override;
  void BeforeDestruction() override;

  TuxGridLevel* RootLevel() const { return FRootLevel; }
  TuxGridLevel* Levels() const { return FRootLevel; }
  TuxGridLevel* ActiveLevel() const { return FActiveLevel; }
  TuxCustomGridView* FocusedView() const { return FFocusedView; }
  TuxCustomGridView* ActiveView() const;

  // -- update lock and change queue --
  void BeginUpdate() { ++FUpdateLockCount; }
  void EndUpdate();
  void CancelUpdate();
  bool IsUpdateLocked() const { return FUpdateLockCount != 0; }
  int UpdateLockCount() const { return FUpdateLockCount; }
  void AddChange(TuxCustomGridChange* Change);
  void RunChange(TuxCustomGridChange* Change);
  void RemoveViewChanges(TuxCustomGridView* View);
  // Drops every pointer the control keeps to a view being destroyed.
  void ViewDestroyed(TuxCustomGridView* View);
  int ChangeCount() const { return static_cast<int>(FChanges.size()); }

  // -- levels and focus --
  void SetActiveLevel(TuxGridLevel* Level);
  void SetFocusedView(TuxCustomGridView* View);
  void CheckFocusedView();
  void FocusChanged(bool Focused);
  bool HasFocus() const { return FHasFocus; }
  void FocusNextControl(bool GoForward);

  // -- notifications --
  void RegisterNotification(TuxCustomGridNotification* Notification);
  void UnregisterNotification(TuxCustomGridNotification* Notification);
  bool SendNotification(Byte Kind, TObject* Data);
  // The navigators' notifier (made by the navigator buttons) and the call that
  // refreshes the navigators attached to it.
  TuxNavigatorControlNotifier* NavigatorNotifier = nullptr;
  std::function<void(TuxNavigatorControlNotifier*)> OnRefreshNavigators;
  void RefreshNavigators();

  // -- drag-open --
  int DragOpenDelay() const { return FDragOpenDelay; }
  void SetDragOpenDelay(int Value) { FDragOpenDelay = Value; }
  // Takes ownership of Info.
  void StartDragOpen(TuxCustomGridDragOpenInfo* Info);
  void StopDragOpen();
  // A level or view goes: a pending drag-open that would open it is dropped.
  void ForgetDragOpen(TObject* Goner);
  // Repaints the grid and every view's window in it.
  void InvalidateWithViews();
  // A new look and feel draws every part anew and may size parts anew.
  void LookAndFeelChanged(TuxLookAndFeel* Sender, TuxLookAndFeelValues Changed) override;
  // The grid's own window or a window inside it has the keyboard.
  bool HoldsFocus();
  // While a window inside the grid (a view's site) is a tab stop, it stands
  // for the grid in the tab order: the grid's own window, which only passes
  // the keyboard on to that site, is left out, so Shift+Tab leaves the grid.
  void GetTabOrderList(std::vector<TWinControl*>& List) override;
  TuxCustomGridDragOpenInfo* DragOpenInfo() const { return FDragOpenInfo; }
  TuxTimer* DragOpenTimer() const { return FDragOpenTimer; }

  // Window descriptions: the views the grid stores, then its top levels.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;
  void Loaded() override;

  // The designer's selection link (not owned); nil unless a designer runs.
  IuxGridDesignerLink* DesignerLink = nullptr;

  bool TreatAsFocused() const { return FTreatAsFocused; }
  void SetTreatAsFocused(bool Value) { FTreatAsFocused = Value; }
  bool SitesTabStop() const { return FSitesTabStop; }
  void SetSitesTabStop(bool Value) { FSitesTabStop = Value; }

  // -- virtual operations the services call --
  virtual void SizeChanged();
  virtual void LevelsChanged();
  virtual void ActiveLevelChanged(TuxGridLevel*) {}
  virtual void ViewLayoutChanged(TuxCustomGridView*) {}
  virtual void FocusedViewChanged(TuxCustomGridView*, TuxCustomGridView*) {}
  // The grid's own frame: the tabs of the top levels, when the root level
  // shows them.
  virtual void RecalculateOwnViewInfo();
  // The top levels' tabs; nil when the root level shows none.
  TuxGridTopDetailsSiteViewInfo* TabsSiteViewInfo() const { return FTabsSiteViewInfo; }
  // What lies at P of the grid's own frame (a top level's tab), or nil.
  TuxCustomGridHitTest* GetHitTest(const TPoint& P);

  // The grid takes the active view's site bounds from its client area, less
  // the top levels' tabs.
  virtual TRect GetViewBounds();
  // What the grid's controller hears when the focus of the grid changed.
  virtual void ControllerFocusChanged() {}
  // Posts the rows in edit of every view of the grid; false (with the error
  // shown) when one of them cannot be posted.
  bool PostEditingRecords();

 protected:
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The grid's own window got the focus (Tab into the grid, or the tab order
  // coming round to it): the focus goes on to the focused view's site, where
  // the keys work.
  void FocusChanged() override;
  // The form closes: the rows in edit are posted, or the form stays open.
  void CMFormCloseQuery(TMessage& Message);

  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(CM_FORMCLOSEQUERY, TMessage, CMFormCloseQuery)
  END_MESSAGE_MAP(TuxControl)

 private:
  void ProcessChanges();
  void FreeTabsSiteViewInfo();
  TuxGridTopDetailsSiteViewInfo* FTabsSiteViewInfo = nullptr;  // owned
  void DragOpenTimerHandler(TObject* Sender);
  TuxGridLevel* FRootLevel = nullptr;  // owned
  TuxGridLevel* FActiveLevel = nullptr;
  TuxCustomGridView* FFocusedView = nullptr;
  std::vector<TuxCustomGridChange*> FChanges;  // owned, in arrival order
  std::vector<std::vector<TuxCustomGridChange*>*> FBatches;  // batches being run, innermost last
  std::vector<TuxCustomGridNotification*> FNotifications;
  int FUpdateLockCount = 0;
  bool FHasFocus = false;
  bool FTreatAsFocused = false;
  bool FSitesTabStop = true;
  int FDragOpenDelay = 500;
  TuxCustomGridDragOpenInfo* FDragOpenInfo = nullptr;  // owned
  TuxTimer* FDragOpenTimer = nullptr;                 // owned
};

// ---- levels ----

enum TuxGridDetailTabsPosition { dtpNone, dtpLeft, dtpTop };
PV_ENUM_NAMES(TuxGridDetailTabsPosition, "dtpNone dtpLeft dtpTop")

class TuxGridLevelOptions : public TPersistent {
  PV_CLASS(TuxGridLevelOptions, TPersistent)
 public:
  using OwnerType = TuxGridLevel;
  explicit TuxGridLevelOptions(TuxGridLevel* ALevel) : FLevel(ALevel) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override;
  TColor DetailFrameColor() const { return FDetailFrameColor; }
  void SetDetailFrameColor(TColor Value);
  int DetailFrameWidth() const { return FDetailFrameWidth; }
  void SetDetailFrameWidth(int Value);
  TuxGridDetailTabsPosition DetailTabsPosition() const { return FDetailTabsPosition; }
  void SetDetailTabsPosition(TuxGridDetailTabsPosition Value);

 private:
  TuxGridLevel* FLevel;
  TColor FDetailFrameColor = clDefault;
  int FDetailFrameWidth = 1;
  TuxGridDetailTabsPosition FDetailTabsPosition = dtpNone;
};

using TuxGridLevelGetGridViewEvent =
    TEvent<void(TuxGridLevel* Sender, TuxCustomGridRecord* AMasterRecord, TuxCustomGridView*& AGridView)>;

// Asked on the level whose tab is drawn, for the tab of a master record.
using TuxGridLevelGetOwnTabStyleEvent =
    TEvent<void(TuxGridLevel* Sender, TuxCustomGridRecord* AMasterRecord, TuxStyle*& AStyle)>;
// Asked on the level that owns the tabs, for the tab of one of its child levels.
using TuxGridLevelGetTabStyleEvent = TEvent<void(TuxGridLevel* Sender, TuxGridLevel* ATabLevel, TuxStyle*& AStyle)>;

class TuxGridLevelStyles : public TuxStyles {
  PV_CLASS(TuxGridLevelStyles, TuxStyles)
 public:
  enum { Tab = 0, TabsBackground = 1 };
  using TuxStyles::TuxStyles;
  TuxGridLevel* Level() const;
  void GetDefaultViewParams(int Index, void* Data, TuxPaintParams& Params) override;
  TuxGridLevelGetOwnTabStyleEvent OnGetOwnTabStyle;
  TuxGridLevelGetTabStyleEvent OnGetTabStyle;
  virtual void DoGetOwnTabStyle(TuxCustomGridRecord* MasterRecord, TuxStyle*& Style);
  // The view parameters of the tab of TabLevel (a child of this level) in the
  // detail area of MasterRecord: the style the events choose wins over Tab's.
  virtual void GetTabParams(TuxCustomGridRecord* MasterRecord, TuxGridLevel* TabLevel, TuxPaintParams& Params);

 protected:
  void Changed(int Index) override;
};

class TuxGridLevel : public TuxComponent {
  PV_CLASS(TuxGridLevel, TuxComponent)
 public:
  explicit TuxGridLevel(TComponent* AOwner);
  ~TuxGridLevel() override;

  // published
  AnsiString Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  TuxCustomGridView* GridView() const { return FGridView; }
  void SetGridView(TuxCustomGridView* Value);
  int MaxDetailHeight() const { return FMaxDetailHeight; }
  void SetMaxDetailHeight(int Value);
  TuxGridLevelOptions* Options() const { return FOptions; }
  TuxGridLevelStyles* Styles() const { return FStyles; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TuxGridLevelGetGridViewEvent OnGetGridView;

  TuxGridControl* Control() const { return FControl; }
  TuxGridLevel* Parent() const { return FParent; }
  TuxCustomDataRelation* DataRelation() const { return FDataRelation; }

  int Count() const { return static_cast<int>(FItems.size()); }
  TuxGridLevel* Items(int Index) const { return FItems.at(Index); }
  int VisibleCount() const { return static_cast<int>(FVisibleItems.size()); }
  TuxGridLevel* VisibleItems(int Index) const { return FVisibleItems.at(Index); }
  int Index() const;
  int VisibleIndex() const;
  bool HasVisibleItems() const { return !FVisibleItems.empty(); }
  bool IsRoot() const;
  bool IsTop() const;
  bool IsActive() const;
  bool IsVisibleInTree() const;
  bool IsShown() const;
  void SetActive(bool Value);

  // Takes ownership of Child.
  void AddItem(TuxGridLevel* Child);
  void RemoveItem(TuxGridLevel* Child);
  void SetItemIndex(TuxGridLevel* Child, int NewIndex);
  void DestroyItems();
  // A new child level, owned by the level's owner.
  TuxGridLevel* Add();

  // streaming
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;
  // A placeholder under which designers group the style events; nothing calls it.
  TNotifyEvent StylesEvents;

  virtual TuxCustomGridView* CreateDetailView(TuxCustomDataRelation* Relation, int MasterRecordIndex);
  virtual void Changed(bool LevelsOnly);
  virtual void CheckHeight(int& Height);
  virtual AnsiString GetDisplayCaption();
  virtual void VisibleChildChanged(TuxGridLevel* Child);

  // Internal: the root level of a grid control.
  void SetControlOfRoot(TuxGridControl* AControl) { FControl = AControl; }
  void GridViewDestroying(TuxCustomGridView* View);

 private:
  void RebuildVisibleItems();
  void AddDataRelation(TuxGridLevel* Child);
  void RemoveDataRelation(TuxGridLevel* Child);
  void SetDetailMode(bool AVisible, bool AIsPattern);
  AnsiString FCaption;
  TuxCustomGridView* FGridView = nullptr;
  int FMaxDetailHeight = 0;
  TuxGridLevelOptions* FOptions = nullptr;
  TuxGridLevelStyles* FStyles = nullptr;
  bool FVisible = true;
  TuxGridControl* FControl = nullptr;
  TuxGridLevel* FParent = nullptr;
  std::vector<TuxGridLevel*> FItems;  // owned
  std::vector<TuxGridLevel*> FVisibleItems;
  TuxCustomDataRelation* FDataRelation = nullptr;
};

// ---- the view ----

enum TuxGridViewChangeKind { vcProperty, vcLayout, vcSize };

using TuxGridViewGetStoredPropertiesEvent = TEvent<void(TuxCustomGridView* Sender, TStrings* AProperties)>;
using TuxGridViewGetStoredPropertyValueEvent =
    TEvent<void(TuxCustomGridView* Sender, const AnsiString& AName, Variant& AValue)>;
using TuxGridViewSetStoredPropertyValueEvent =
    TEvent<void(TuxCustomGridView* Sender, const AnsiString& AName, const Variant& AValue)>;

using TuxGridViewInitStoredObjectEvent = TEvent<void(TuxCustomGridView* Sender, TObject* AObject)>;

class TuxCustomGridView : public TuxControlChildComponent, public IuxStoredObject, public IuxStoredParent {
  PV_CLASS(TuxCustomGridView, TuxControlChildComponent)
 public:
  explicit TuxCustomGridView(TComponent* AOwner);
  // A detail clone for Control: owned by the control's owner, transient.
  TuxCustomGridView(TuxGridControl* AControl, bool AssignOwner);
  ~TuxCustomGridView() override;
  void BeforeDestruction() override;
  bool IsDestroying() const override;

  TuxGridControl* GridControl() const;
  TuxCustomDataController* DataController() const { return FDataController; }
  TuxCustomGridController* Controller() const { return FController; }
  TuxCustomGridPainter* Painter() const { return FPainter; }
  TuxCustomGridViewData* ViewData() const { return FViewData; }
  TuxCustomGridViewInfo* ViewInfo() const { return FViewInfo; }
  TuxCustomGridViewInfoCache* ViewInfoCache() const { return FViewInfoCache; }
  TuxCustomGridBackgroundBitmaps* BackgroundBitmaps() const { return FBackgroundBitmaps; }
  TuxCustomGridOptionsBehavior* OptionsBehavior() const { return FOptionsBehavior; }
  TuxCustomGridOptionsData* OptionsData() const { return FOptionsData; }
  TuxCustomGridOptionsSelection* OptionsSelection() const { return FOptionsSelection; }
  TuxCustomGridOptionsView* OptionsView() const { return FOptionsView; }
  TuxCustomGridViewStyles* Styles() const { return FStyles; }
  std::vector<TuxCustomGridOptions*>& OptionsList() { return FOptionsList; }
  TuxGridLevel* Level() const { return FLevel; }
  TuxGridControl* StorageControl() const { return FStorageControl; }
  // The view repository that holds the view, or nil.
  TuxGridViewRepository* Repository() const { return FRepository; }
  void SetRepository(TuxGridViewRepository* Value);
  TuxCustomGridView* PatternGridView() const { return FPatternGridView; }
  int CloneCount() const { return static_cast<int>(FClones.size()); }
  TuxCustomGridView* Clones(int Index) const { return FClones.at(Index); }
  void AddClone(TuxCustomGridView* Clone);
  void RemoveClone(TuxCustomGridView* Clone);

  // -- handler shortcuts --
  bool IsDetail() const;
  bool IsPattern() const;
  bool IsMaster() const;
  // True while the view takes its pattern's settings (SynchronizeWith).
  bool IsAssigningPattern() const { return FAssigningPattern; }
  TuxCustomGridView* MasterGridView() const;
  int MasterRecordIndex() const;
  // The row of the master record in the master's data controller; -1 without one.
  int MasterRowIndex() const;
  TuxCustomGridView* PatternOrSelf() { return FPatternGridView ? FPatternGridView : this; }
  bool IsDetailOf(TuxCustomGridView* View) const;
  bool IsClone(TuxCustomGridView* View) const;
  TuxGridSite* Site() const;
  TuxLookAndFeelPainterClass LookAndFeelPainter() const;
  bool IsFocused() const;
  void SetFocused(bool Value);

  // -- update lock --
  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();
  bool IsUpdateLocked() const { return FUpdateLockCount > 0; }

  // -- change posting --
  // Takes ownership of Change; False when it was refused (and freed).
  bool PostChange(TuxCustomGridChange* Change);
  void LayoutChanged(bool OwnOnly = true);
  void SizeChanged(bool OwnViewOnly = false, bool KeepMasterCache = false);
  void ViewChanged();
  void ViewChanged(const TRect& R);
  void Changed(TuxGridViewChangeKind ChangeKind);

  // -- synchronization of clones --
  bool Synchronization() const;
  void SetSynchronization(bool Value);
  bool IsSynchronizationActive() const;
  void Synchronize(bool CanPostpone);
  void SynchronizeWith(TuxCustomGridView* Source);
  void CheckSynchronizationAssign();
  bool SynchronizationNeeded() const { return FSynchronizationNeeded; }
  bool SynchronizationAssignNeeded() const { return FSynchronizationAssignNeeded; }

  // -- listener links --
  TuxGridListenerLink* AddListenerLink();
  void RemoveListenerLink(TuxGridListenerLink* Link);

  // -- settings and events kept by the site --
  TDragMode DragMode() const;
  void SetDragMode(TDragMode Value);
  TComponent* PopupMenu() const;
  void SetPopupMenu(TComponent* Value);
  // An event of the site, read and written through the view (Member is one of
  // the site's event fields); another handler is stored and the view changes.
  template <class E, class C>
  E SiteEvent(E C::*Member) const;
  template <class E, class C>
  void SetSiteEvent(E C::*Member, const E& Value);
  // Sets one of the view's own events; another handler is stored and the view changes.
  template <class E>
  void SetEvent(E& Event, const E& Value) {
    if (Event == Value) return;
    Event = Value;
    Changed(vcProperty);
  }
  // Placeholders under which designers group the events of the data
  // controller and of the styles; nothing calls them.
  TNotifyEvent DataControllerEvents;
  TNotifyEvent StylesEvents;

  // -- stored settings --
  AnsiString StoringName;
  int StoredVersion = 0;
  TuxGridViewGetStoredPropertiesEvent OnGetStoredProperties;
  TuxGridViewGetStoredPropertyValueEvent OnGetStoredPropertyValue;
  TuxGridViewSetStoredPropertyValueEvent OnSetStoredPropertyValue;
  TNotifyEvent OnCustomization;
  TuxGridViewInitStoredObjectEvent OnInitStoredObject;
  AnsiString GetObjectName() override;
  bool GetStoredProperties(TStrings* AProperties) override;
  void GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) override;
  // "Version" must be a whole number from 1 to the version this program writes.
  void CheckStoredPropertyValue(const AnsiString& AName, const Variant& AValue) override;
  void BeforeRestoring() override {}
  void AfterRestoring() override { RestoringFinished(); }
  virtual void RestoringFinished() {}
  // A child for the store to restore into: nil in the base.
  virtual TObject* CreateStoredObject(const AnsiString&, const AnsiString&) { return nullptr; }
  TObject* CreateStoredObjectEx(const AnsiString& AObjectName, const AnsiString& AClassName) override;
  void DeleteStoredObject(TObject* AObject) override { delete AObject; }
  void GetStoredChildren(TStringList*) override {}
  virtual void DoInitStoredObject(TObject* AObject);

  void Assign(TPersistent* Source) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SetControl(TuxControl* Value) override;
  // The components a designer must keep loaded with the view: those the data
  // controller names, then the owners of the styles the view uses.
  void GetFakeComponentLinks(std::vector<TComponent*>& List) override;
  // Both run inside the view's update lock.
  void Updating() override;
  void Updated() override;
  // A view is stored as a child of the grid control that stores it or of its
  // repository, and a view being read takes the parent it was written under.
  bool HasParent() const override {
    return FStorageControl != nullptr || FRepository != nullptr || ComponentState().Contains(csReading);
  }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

  // -- layout editing by design tools --
  // Takes the layout (item settings) of Source; nothing in the base.
  virtual void AssignLayout(TuxCustomGridView*) {}
  // Readies View for editing a layout; nothing in the base.
  virtual void PrepareLayoutView(TuxCustomGridView*) {}
  virtual AnsiString GetLayoutCustomizationCaption() { return AnsiString(); }
  virtual bool HasLayoutCustomizationForm() { return false; }
  virtual bool IsLayoutChangeable() { return true; }
  // Opens the customization form.
  virtual void RunLayoutCustomization();

  // -- virtual operations --
  // A broadcast to the clones of a pattern; each clone passes it on to its own.
  virtual void SynchronizeClones();
  virtual bool CanFocus();
  virtual bool IsSiteTabStop();
  virtual void DetailDataChanged(TuxCustomGridView*) {}
  virtual void DetailVisibleChanged(TuxGridLevel*, int, int) {}
  virtual void DoChanged(TuxGridViewChangeKind ChangeKind);
  virtual bool IsShowable();
  virtual bool IsVisibleEx(bool LevelVisible);
  virtual bool IsControlFocused();
  virtual bool LayoutAffectsSize() { return false; }
  virtual bool IsVisible();
  virtual void UpdateAfterLoad() {}
  virtual bool IsDetailVisible(TuxCustomGridView*) { return false; }
  virtual void FocusChanged(bool Focused);
  virtual void AfterLoaded() { SizeChanged(false, false); }
  virtual void SetLevel(TuxGridLevel* Value);
  virtual void UpdateFocusability(bool Focusable);
  virtual void DataChanged(TuxUpdateControlInfo* Info);
  virtual void LayoutOrSizeChanged(bool OwnViewOnly, bool KeepMasterCache);
  virtual void DoCustomization();
  virtual void AssignPattern(TuxCustomGridView* Source);
  // Runs a queued data change: the table views take the new record count here.
  virtual void ControllerRecordCountChanged() {}
  // The site is being freed with its parent window; what the view put on it goes first.
  virtual void SiteDestroying() {}

 protected:
  void InitChildComponent() override;
  virtual void CreateHandlers();
  virtual void DestroyHandlers();
  virtual void InitDataController();
  virtual void CreateOptions();
  virtual void DestroyOptions();
  virtual void BeforeAssign(TuxCustomGridView* Source);
  virtual void AssignViewProperties(TuxCustomGridView* Source);
  virtual void AfterAssign(TuxCustomGridView* Source);
  virtual TClass GetControllerClass();
  // The grid data controller of the concrete view (an unbound controller answers its items).
  virtual TClass GetDataControllerClass() = 0;
  virtual TClass GetPainterClass();
  virtual TClass GetViewDataClass() = 0;
  virtual TClass GetViewInfoCacheClass() { return nullptr; }
  virtual TClass GetViewInfoClass() = 0;
  virtual TClass GetBackgroundBitmapsClass();
  virtual TClass GetOptionsBehaviorClass();
  virtual TClass GetOptionsDataClass();
  virtual TClass GetOptionsSelectionClass();
  virtual TClass GetOptionsViewClass();
  virtual TClass GetStylesClass();

 private:
  friend class TuxGridLevel;
  void DataControllerUpdate(TuxUpdateControlInfo* Info) { DataChanged(Info); }
  TuxCustomDataController* FDataController = nullptr;
  TuxCustomGridController* FController = nullptr;
  TuxCustomGridPainter* FPainter = nullptr;
  TuxCustomGridViewData* FViewData = nullptr;
  TuxCustomGridViewInfo* FViewInfo = nullptr;
  TuxCustomGridViewInfoCache* FViewInfoCache = nullptr;
  TuxCustomGridBackgroundBitmaps* FBackgroundBitmaps = nullptr;
  TuxCustomGridOptionsBehavior* FOptionsBehavior = nullptr;
  TuxCustomGridOptionsData* FOptionsData = nullptr;
  TuxCustomGridOptionsSelection* FOptionsSelection = nullptr;
  TuxCustomGridOptionsView* FOptionsView = nullptr;
  TuxCustomGridViewStyles* FStyles = nullptr;
  std::vector<TuxCustomGridOptions*> FOptionsList;
  TuxGridControl* FStorageControl = nullptr;
  TuxGridViewRepository* FRepository = nullptr;
  TuxGridLevel* FLevel = nullptr;
  TuxCustomGridView* FPatternGridView = nullptr;
  std::vector<TuxCustomGridView*> FClones;
  std::vector<TuxGridListenerLink*> FListenerLinks;
  int FUpdateLockCount = 0;
  bool FSynchronization = true;
  bool FSynchronizing = false;
  bool FAssigningPattern = false;
  bool FSynchronizationNeeded = false;
  bool FSynchronizationAssignNeeded = false;
};

// Holds views outside any grid control (the patterns of lookup editors, for
// example); its views are stored as its children and freed with it.
class TuxGridViewRepository : public TuxComponent {
  PV_CLASS(TuxGridViewRepository, TuxComponent)
 public:
  explicit TuxGridViewRepository(TComponent* AOwner) : TuxComponent(AOwner) {}
  ~TuxGridViewRepository() override;
  int Count() const { return static_cast<int>(FItems.size()); }
  TuxCustomGridView* Items(int Index) const { return FItems.at(static_cast<std::size_t>(Index)); }
  // A new view of ViewClass in the repository, owned by the repository's owner.
  TuxCustomGridView* CreateItem(TClass ViewClass);
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

 private:
  friend class TuxCustomGridView;
  std::vector<TuxCustomGridView*> FItems;  // listed, freed with the repository
};

// A reference to a view that is cleared when the view dies.
class TuxGridListenerLink : public TObject {
  PV_CLASS(TuxGridListenerLink, TObject)
 public:
  explicit TuxGridListenerLink(TuxCustomGridView* AGridView) : GridView(AGridView) {}
  ~TuxGridListenerLink() override;
  TuxCustomGridView* GridView;
};

// The registry of view classes; sorted, "DB..." descriptions after the others.
class TuxGridRegisteredViews : public TuxRegisteredClasses {
 public:
  TuxGridRegisteredViews() : TuxRegisteredClasses(true) { SetSorted(true); }
  int CompareItems(int Index1, int Index2) const override;
};
// Exists between the grid's start-up and shut-down.
TuxGridRegisteredViews* uxGridRegisteredViews();

// ---- handlers ----

class TuxGridViewHandler : public TuxInterfacedPersistent {
  PV_CLASS(TuxGridViewHandler, TuxInterfacedPersistent)
 public:
  using OwnerType = TuxCustomGridView;
  explicit TuxGridViewHandler(TuxCustomGridView* AGridView) : TuxInterfacedPersistent(AGridView), FGridView(AGridView) {}
  TuxCustomGridView* GridView() const { return FGridView; }
  TuxGridControl* Control() const { return FGridView->GridControl(); }
  TuxCustomGridController* Controller() const { return FGridView->Controller(); }
  TuxCustomDataController* DataController() const { return FGridView->DataController(); }
  TuxGridSite* Site() const { return FGridView->Site(); }
  TuxCustomGridViewData* ViewData() const { return FGridView->ViewData(); }
  TuxCustomGridViewInfo* ViewInfo() const { return FGridView->ViewInfo(); }

 private:
  TuxCustomGridView* FGridView;
};

class TuxCustomGridViewData : public TuxGridViewHandler {
  PV_CLASS(TuxCustomGridViewData, TuxGridViewHandler)
 public:
  using TuxGridViewHandler::TuxGridViewHandler;
};

// ---- options and styles ----

class TuxCustomGridOptions : public TuxInterfacedPersistent {
  PV_CLASS(TuxCustomGridOptions, TuxInterfacedPersistent)
 public:
  using OwnerType = TuxCustomGridView;
  explicit TuxCustomGridOptions(TuxCustomGridView* AGridView);
  ~TuxCustomGridOptions() override;
  void Assign(TPersistent* Source) override;
  TuxCustomGridView* GridView() const { return FGridView; }
  virtual void Changed(TuxGridViewChangeKind ChangeKind);
  virtual void Notification(TComponent*, TOperation) {}

 private:
  TuxCustomGridView* FGridView;
};

class TuxCustomGridBackgroundBitmaps : public TuxCustomGridOptions {
  PV_CLASS(TuxCustomGridBackgroundBitmaps, TuxCustomGridOptions)
 public:
  using TuxCustomGridOptions::TuxCustomGridOptions;
  ~TuxCustomGridBackgroundBitmaps() override;
  void Assign(TPersistent* Source) override;
  // The bitmap at Index; the list grows to Index + 1 and the entry is created empty.
  TBitmap* GetValue(int Index);
  void SetValue(int Index, TBitmap* Value);
  TBitmap* Background() { return GetValue(0); }
  void SetBackground(TBitmap* Value) { SetValue(0, Value); }
  int Count() const { return static_cast<int>(FItems.size()); }
  // The stored entry without creating it (nil until first access).
  TBitmap* Entry(int Index) const { return Index < Count() ? FItems[Index] : nullptr; }
  virtual int GetBitmapStyleIndex(int Index) { return Index == 0 ? 0 : -1; }
  virtual TBitmap* GetDefaultBitmap(int Index);
  virtual TBitmap* GetBitmap(int Index);

 private:
  void BitmapChanged(TObject*) { Changed(vcLayout); }
  std::vector<TBitmap*> FItems;  // owned, entries nil until first access
};

class TuxCustomGridOptionsBehavior : public TuxCustomGridOptions {
  PV_CLASS(TuxCustomGridOptionsBehavior, TuxCustomGridOptions)
 public:
  using TuxCustomGridOptions::TuxCustomGridOptions;
  void Assign(TPersistent* Source) override;
  bool PostponedSynchronization() const;
  void SetPostponedSynchronization(bool Value) { FPostponedSynchronization = Value; }

 private:
  bool FPostponedSynchronization = true;
};

class TuxCustomGridOptionsData : public TuxCustomGridOptions {
  PV_CLASS(TuxCustomGridOptionsData, TuxCustomGridOptions)
 public:
  using TuxCustomGridOptions::TuxCustomGridOptions;
};

class TuxCustomGridOptionsSelection : public TuxCustomGridOptions {
  PV_CLASS(TuxCustomGridOptionsSelection, TuxCustomGridOptions)
 public:
  using TuxCustomGridOptions::TuxCustomGridOptions;
};

class TuxCustomGridOptionsView : public TuxCustomGridOptions {
  PV_CLASS(TuxCustomGridOptionsView, TuxCustomGridOptions)
 public:
  using TuxCustomGridOptions::TuxCustomGridOptions;
  void Assign(TPersistent* Source) override;
  TScrollStyle ScrollBars() const;
  void SetScrollBars(TScrollStyle Value);
};

class TuxCustomGridStyles : public TuxStyles {
  PV_CLASS(TuxCustomGridStyles, TuxStyles)
 public:
  using TuxStyles::TuxStyles;
  void GetDefaultViewParams(int Index, void* Data, TuxPaintParams& Params) override;
  virtual TuxCustomGridView* GetGridView() const;
  TuxLookAndFeelPainterClass LookAndFeelPainter() const;
  // Adds the owner of every style in use, unless it is the view's own owner or already listed.
  virtual void GetFakeComponentLinks(std::vector<TComponent*>& List);

 protected:
  void Changed(int Index) override;
};

class TuxCustomGridViewStyles : public TuxCustomGridStyles {
  PV_CLASS(TuxCustomGridViewStyles, TuxCustomGridStyles)
 public:
  enum { Background = 0 };
  using OwnerType = TuxCustomGridView;
  explicit TuxCustomGridViewStyles(TuxCustomGridView* AView) : TuxCustomGridStyles(AView) {}
  void GetDefaultViewParams(int Index, void* Data, TuxPaintParams& Params) override;
  TuxCustomGridView* GetGridView() const override;
};

// ---- hit tests ----

class TuxCustomGridHitTest : public TObject {
  PV_CLASS(TuxCustomGridHitTest, TObject)
 public:
  // A cell still linked to the hit test forgets it.
  ~TuxCustomGridHitTest() override;
  TPoint Pos{};
  // The cell the hit test refers to, or nil.
  TObject* ViewInfo = nullptr;
  virtual int GetHitTestCode() { return -1; }
  virtual TCursor Cursor() { return crDefault; }
  virtual TClass DragAndDropObjectClass() { return nullptr; }
};

class TuxCustomGridViewHitTest : public TuxCustomGridHitTest {
  PV_CLASS(TuxCustomGridViewHitTest, TuxCustomGridHitTest)
 public:
  TuxCustomGridView* GridView = nullptr;
};

class TuxGridViewNoneHitTest : public TuxCustomGridViewHitTest {
  PV_CLASS(TuxGridViewNoneHitTest, TuxCustomGridViewHitTest)
 public:
  int GetHitTestCode() override { return 0; }
};
class TuxGridNavigatorHitTest : public TuxCustomGridViewHitTest {
  PV_CLASS(TuxGridNavigatorHitTest, TuxCustomGridViewHitTest)
 public:
  int GetHitTestCode() override { return 1; }
};
class TuxGridCustomizationFormHitTest : public TuxCustomGridViewHitTest {
  PV_CLASS(TuxGridCustomizationFormHitTest, TuxCustomGridViewHitTest)
 public:
  int GetHitTestCode() override { return 2; }
};

// The shared hit-test instances, one per class, for the whole program.
class TGridHitTests {
 public:
  ~TGridHitTests();
  // The instance of exactly that class (made on first request), at P.
  TuxCustomGridHitTest* Instance(TClass Class, const TPoint& P);
  int Count() const { return static_cast<int>(FItems.size()); }
  // A cell that goes away is forgotten by every instance that still names
  // it (a cell links back to only the last hit test it filled).
  void ForgetViewInfo(TObject* ViewInfo);

 private:
  std::vector<TuxCustomGridHitTest*> FItems;  // owned
};
// Exists between the grid's start-up and shut-down.
TGridHitTests* GridHitTests();

// ---- view information ----

class TuxCustomGridViewInfo : public TuxGridViewHandler {
  PV_CLASS(TuxCustomGridViewInfo, TuxGridViewHandler)
 public:
  explicit TuxCustomGridViewInfo(TuxCustomGridView* AGridView);
  ~TuxCustomGridViewInfo() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  TuxGridSite* Site() const { return FSite; }
  // A site freed with its parent window (the grid or a master's site) is forgotten.
  void SiteDestroyed(TuxGridSite* ASite) {
    if (FSite == ASite) FSite = nullptr;
  }
  TRect ClientBounds() const { return FClientBounds; }
  bool IsCalculating() const { return FIsCalculating; }
  bool IsUpdatingSiteVisibility() const { return FIsUpdatingSiteVisibility; }
  bool IsMeasuring() const { return FIsMeasuring; }
  bool IsInternal = false;
  bool CheckCoordinatesEnabled = true;
  bool RemoveSiteWhenHidden = true;
  TPoint MousePos{};
  // Sets MousePos to where the pointer rests now, in the site's coordinates.
  void TakeMousePos();

  bool IsCalculated() const { return !IsRectEmpty(&(FClientBounds)); }
  TuxCanvas* Canvas() const;
  TRect GetCalculationBounds() const;
  void SetCalculationBounds(const TRect& R) {
    FCalculationBounds = R;
    FHasCalculationBounds = true;
  }
  bool HasCalculationBounds() const { return FHasCalculationBounds; }
  void ClearCalculationBounds() {
    FCalculationBounds = TRect{};
    FHasCalculationBounds = false;
  }
  int CalculationHeight() const {
    const TRect R = GetCalculationBounds();
    return R.bottom - R.top;
  }
  int CalculationWidth() const {
    const TRect R = GetCalculationBounds();
    return R.right - R.left;
  }
  TWinControl* GetSiteParent() const;
  int GetFontHeight(TFont* Font);
  // The measures of GetHeight and GetWidth with IsMeasuring set meanwhile.
  void GetHeightEx(int MaxHeight, int& Height, bool& FullyVisible);
  void GetWidthEx(int MaxWidth, int& Width);
  void Calculate(const TRect& Bounds);
  void Recalculate();
  void UpdateVisibility(bool Visible);

  // cell registry
  void RegisterCell(TObject* Cell) { FCellRegistry.push_back(Cell); }
  bool IsCellRegistered(TObject* Cell) const;
  void UnregisterCell(TObject* Cell);

  virtual void CreateViewInfos() {}
  virtual void DestroyViewInfos(bool) {}
  virtual void RecreateViewInfos();
  virtual bool CanRemoveSite();
  virtual TClass GetSiteClass();
  virtual void AfterCalculating();
  virtual void BeforeCalculating();
  virtual void DoCalculate() {}
  virtual void GetHeight(int MaxHeight, int& Height, bool& FullyVisible);
  virtual void GetWidth(int MaxWidth, int& Width);
  virtual bool CanCheckCoordinates() { return !IsInternalFlag() && CheckCoordinatesEnabled; }
  virtual TuxCustomGridHitTest* GetAreaHitTest(const TPoint& P);
  virtual bool CanRecalculateOnResize() { return !FIsCalculating && !FIsUpdatingSiteVisibility; }
  virtual TBitmap* GetBackgroundBitmap();
  virtual TColor GetBackgroundColor();
  virtual bool IsInternalFlag() { return IsInternal; }
  virtual bool CanUpdateSiteVisibility();
  virtual void InitHitTest(TuxCustomGridHitTest* HitTest);
  virtual void UpdateSiteVisibility(bool Visible);
  // Over the open customization form the form's hit test, else the area's.
  virtual TuxCustomGridHitTest* GetHitTest(const TPoint& P);
  // May change the rectangle of the site's horizontal scroll bar.
  virtual void GetHScrollBarBounds(TRect&) {}
  TuxCustomGridHitTest* GetHitTest(int X, int Y) { return GetHitTest(TPoint{X, Y}); }

 private:
  bool AnyInternal();
  TuxGridSite* FSite = nullptr;  // owned
  TRect FClientBounds{};
  TRect FCalculationBounds{};
  bool FHasCalculationBounds = false;
  bool FIsCalculating = false;
  bool FIsUpdatingSiteVisibility = false;
  bool FIsMeasuring = false;
  std::vector<TObject*> FCellRegistry;
};

class TuxCustomGridViewInfoCache;

class TuxCustomGridViewInfoCacheItem : public TObject {
  PV_CLASS(TuxCustomGridViewInfoCacheItem, TObject)
 public:
  TuxCustomGridViewInfoCacheItem(TuxCustomGridViewInfoCache* AOwner, int AIndex) : Owner(AOwner), Index(AIndex) {}
  TuxCustomGridViewInfoCache* Owner;
  int Index;
  virtual void UnassignValues(bool) {}
};

class TuxCustomGridViewInfoCache : public TuxGridViewHandler {
  PV_CLASS(TuxCustomGridViewInfoCache, TuxGridViewHandler)
 public:
  using TuxGridViewHandler::TuxGridViewHandler;
  ~TuxCustomGridViewInfoCache() override { Clear(); }
  int Count() const { return FItems.Count(); }
  // The item of a row, or nil before it was made; an index outside the list throws.
  TuxCustomGridViewInfoCacheItem* Items(int Index) const;
  // Made on first use; an index beyond the list grows it.
  TuxCustomGridViewInfoCacheItem* ItemsEx(int Index);
  void Clear();
  void SetCount(int Value);
  virtual TuxCustomGridViewInfoCacheItem* CreateItem(int Index) = 0;
  virtual void UnassignValues(bool KeepMaster);

 private:
  TuxGridRowSlots<TuxCustomGridViewInfoCacheItem> FItems;  // owned, entries nil until used
  bool FUnassigning = false;
};

// ---- painter ----

class TuxCustomGridPainter : public TuxGridViewHandler {
  PV_CLASS(TuxCustomGridPainter, TuxGridViewHandler)
 public:
  using TuxGridViewHandler::TuxGridViewHandler;
  ~TuxCustomGridPainter() override;
  TuxCanvas* Canvas() const;
  TuxCustomGridViewInfo* PaintViewInfo() const;
  void Paint(TuxCustomGridViewInfo* AViewInfo, TuxCanvas* ACanvas);
  void Invalidate();
  void InvalidateRect(const TRect& R);
  void InvalidateRegion(TuxRegion* Region);
  void ExcludeFromBackground(const TRect& R);
  TuxRegion* BackgroundRegion() const { return FBackgroundRegion; }

  virtual void DrawBackground();
  virtual void AfterPainting();
  virtual void BeforePainting();
  virtual void PaintContent() {}
  virtual void DrawFocusRect(const TRect& R, bool HideFocusRect);

 private:
  TuxCanvas* FCanvas = nullptr;
  TuxCustomGridViewInfo* FViewInfo = nullptr;
  TuxRegion* FBeforePaintClipRegion = nullptr;
  TuxRegion* FBackgroundRegion = nullptr;
};

// ---- controller ----

// At design time: the controller's selection requests, with an object of a
// clone mapped to the pattern's, passed to the grid control's designer link.
class TuxGridDesignController : public TObject {
  PV_CLASS(TuxGridDesignController, TObject)
 public:
  using OwnerType = TuxCustomGridController;
  explicit TuxGridDesignController(TuxCustomGridController* AController) : Controller(AController) {}
  TuxCustomGridController* Controller;
  virtual bool IsObjectSelected(TPersistent* Object);
  virtual void SelectObject(TPersistent* Object, bool ClearSelection);
  virtual void UnselectObject(TPersistent* Object);

 private:
  IuxGridDesignerLink* Link() const;
  TPersistent* PatternObject(TPersistent* Object) const;
};

class TuxCustomGridController : public TuxGridViewHandler, public IuxMouseTrackingCallerEx {
  PV_CLASS(TuxCustomGridController, TuxGridViewHandler)
 public:
  using TuxGridViewHandler::TuxGridViewHandler;
  ~TuxCustomGridController() override;
  bool Customization() const { return FCustomization; }
  bool IsDblClick = false;
  bool IsFocusing = false;
  int FocusReceivedCount = 0, FocusLostCount = 0;

  // During an own drag, the drag object hides its image before painting and shows it after.
  virtual void AfterPaint();
  virtual void BeforePaint();
  virtual void BeforeKillFocus() {}
  virtual bool CanFocusOnClick(int, int) { return true; }
  virtual bool IsHitTestOfView(TuxCustomGridHitTest* HitTest);
  virtual void ViewFocused(bool FocusDetail);
  virtual void DoViewFocused(bool FocusDetail);
  virtual void ViewLostFocus();
  // The open customization form brings its lists up to date.
  virtual void ViewChanged();
  virtual void DetailFocused(TuxCustomGridView*) {}
  virtual bool MayFocus() { return true; }
  virtual TCursor GetCursor(int X, int Y);
  virtual bool IsFocused() { return false; }
  virtual void FocusReceived() { ++FocusReceivedCount; }
  virtual void FocusLost() { ++FocusLostCount; }
  virtual void KeyDown(Word& Key, TShiftState Shift) { ProcessKey(Key, Shift); }
  virtual void ProcessKey(Word&, TShiftState) {}
  virtual void KeyPress(char&) {}
  virtual void KeyUp(Word&, TShiftState) {}
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  // The site's mouse-capture object when it is a cell, else nil.
  TObject* MouseCaptureCell();
  virtual void DoEnter() {}
  virtual void DoExit() {}
  virtual void CustomizationChanged();
  void SetCustomization(bool Value);
  TuxCustomGridCustomizationForm* CustomizationForm() const { return FCustomizationForm; }
  // Where the form was last (screen); empty until it has been placed once.
  TRect CustomizationFormBounds{};
  virtual TClass GetCustomizationFormClass();
  virtual void CheckCustomizationFormBounds(TRect&) {}
  void RefreshCustomizationForm();
  // The form tells its controller that it goes.
  void CustomizationFormDestroying(TuxCustomGridCustomizationForm* Form);
  // Frees the open form without telling anybody (the controller goes).
  void FreeCustomizationForm();

  // -- hints for clipped texts --
  // Shows Text in the hint window over TextBounds (site coordinates) while the
  // mouse stays in HintArea; nothing when CanShowHint says no.
  void ShowHint(const TRect& HintArea, const TRect& TextBounds, TObject* Cell, TFont* Font, bool MultiLine,
                const AnsiString& Text);
  void HideHint();
  THintWindow* HintWindow() const { return FHintWindow; }
  TObject* HintCellViewInfo() const { return FHintCellViewInfo; }
  TRect HintAreaBounds() const { return FHintAreaBounds; }
  TRect HintTextBounds() const { return FHintTextBounds; }
  TuxTimer* HintCheckTimer() const { return FHintCheckTimer; }
  virtual bool CanShowHint();
  virtual TClass GetHintWindowClass();
  virtual bool PtInHintArea(const TPoint& P);
  void MouseLeave() override { HideHint(); }
  bool ContainsPoint(const TPoint& P) override { return PtInHintArea(P); }

  // -- the framework's own drag-and-drop, started from the hit test --
  TuxDragAndDropObject* DragAndDropObject();
  bool IsDragAndDropRunning();
  void SetDragAndDropObjectClass(TClass Value);
  // The site tells the form designer that the form changed.
  void NotifyDesigner();
  virtual bool StartDragAndDrop(const TPoint& P);
  virtual void BeginDragAndDrop() {}
  virtual void DragAndDrop(const TPoint&, bool&) {}
  virtual void EndDragAndDrop(bool) {}
  virtual void CancelMouseOperations() {}
  // True when something can be dragged from the hit test.
  virtual bool GetDesignHitTest(TuxCustomGridHitTest* HitTest);

  // -- scrolling and keys --
  virtual TuxWheelScrollKind GetMouseWheelScrollingKind() { return wskNone; }
  virtual bool HidesScrollBarWhenContentFits(TScrollBarKind) { return false; }
  virtual void InitScrollBarsParameters() {}
  virtual void Scroll(TScrollBarKind, TScrollCode, int&) {}
  void UpdateScrollBars();
  void SetScrollBarInfo(TScrollBarKind Kind, int Min, int Max, int Step, int Page, int Pos, bool AllowShow,
                        bool AllowHide);
  virtual void CheckCoordinates() {}
  // CheckCoordinates with IsCheckingCoordinates set meanwhile.
  void CheckCoordinatesGuarded();
  bool IsCheckingCoordinates = false;
  // A detail asks its master whether the master takes a system character.
  virtual bool ProcessDetailDialogChar(TuxCustomGridView*, Word) { return false; }
  virtual bool IsSysCharConsumedByMaster(Word CharCode);
  // Runs before the site's window procedure: a system character the master
  // takes is discarded (the message number becomes 0).
  virtual void WndProc(TMessage& Message);
  // At design time an object of a clone stands for the pattern's.
  virtual TObject* GetPatternObject(TObject* Object) { return Object; }
  virtual TClass GetDesignControllerClass();
  // Made on first use while the view is being designed; nil otherwise.
  TuxGridDesignController* DesignController();

  // -- the platform's drag and drop --
  virtual void BeforeStartDrag() {}
  virtual bool CanDrag(int, int) { return true; }
  virtual void DragDrop(TObject*, int, int) {}
  virtual void DragOver(TObject*, int, int, TDragState, bool&) {}
  virtual void DrawDragImage(TuxCanvas*, const TRect&) {}
  virtual void EndDrag(TObject*, int, int) {}
  virtual TSize GetDragImagesSize() { return TSize{0, 0}; }
  virtual bool HasDragImages() { return false; }
  virtual void StartDrag(TDragObject*&) {}

 private:
  void HintCheckTimerHandler(TObject* Sender);
  bool FCustomization = false;
  TuxCustomGridCustomizationForm* FCustomizationForm = nullptr;
  THintWindow* FHintWindow = nullptr;  // owned, made on first use
  TObject* FHintCellViewInfo = nullptr;
  TRect FHintAreaBounds{}, FHintTextBounds{};
  TuxTimer* FHintCheckTimer = nullptr;  // owned
  TuxGridDesignController* FDesignController = nullptr;  // owned
};

// ---- site ----

class TuxGridSite : public TuxControl {
  PV_CLASS(TuxGridSite, TuxControl)
 public:
  using OwnerType = TuxCustomGridViewInfo;
  explicit TuxGridSite(TuxCustomGridViewInfo* AViewInfo);
  ~TuxGridSite() override;
  TuxCustomGridViewInfo* ViewInfo() const { return FViewInfo; }
  TuxCustomGridView* GridView() const { return FViewInfo->GridView(); }
  TuxCustomGridController* Controller() const { return GridView()->Controller(); }
  TuxGridControl* Container() const { return GridView()->GridControl(); }
  int SiteClientWidth() const { return FClientWidth; }
  int SiteClientHeight() const { return FClientHeight; }
  TuxTimer* DeferredResizeTimer() const { return FDeferredResizeTimer; }
  bool IsParked() const { return Left() == 30000; }
  // A press of the mouse is being handled, after the site tried to take the
  // focus for it.
  bool Pressing() const { return FPressing; }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // The view information places the site; no alignment is asked of the parent.
  void RequestAlign() override {}
  void SetParent(TWinControl* AParent) override;
  void SetFocus() override;
  bool IsFocused() override;
  // Actions the site does not handle go to the focused view's data controller.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  bool IsDesigning() override;
  TCursor GetCursor(int X, int Y) override;
  bool MayFocus() override;
  bool CanFocusOnClickAt(int X, int Y) override;
  bool AllowFocusOnClick() override;
  bool AllowAutoDragAndDropAtPoint(int, int, TShiftState) override { return false; }
  bool MayProcessUnfocusedMouseDown() override;
  void BoundsChanged() override;
  void FocusChanged() override;
  void CancelMouseOperations() override;
  bool GetDesignHitTest(int X, int Y, TShiftState Shift) override;
  void MouseLeave(TControl* AControl) override;
  void WndProc(TMessage& Message) override;
  TuxWheelScrollKind GetMouseWheelScrollingKind() override;
  bool HidesScrollBarWhenContentFits(TScrollBarKind Kind) override;
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind Kind, TScrollCode Code, int& Pos) override;
  // Nothing while the layout is being calculated; only for a visible view.
  void UpdateScrollBars() override;
  TRect GetHScrollBarBounds() override;

  // the own drag-and-drop and the platform's, handed to the controller
  bool CanDrag(int X, int Y) override;
  bool StartDragAndDrop(const TPoint& P) override;
  void BeginDragAndDrop() override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;
  void DoStartDrag(TDragObject*& DragObject) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, int X, int Y) override;
  void DoEndDrag(TObject* Target, int X, int Y) override;
  void DrawDragImage(TuxCanvas* ACanvas, const TRect& R) override;
  TSize GetDragImagesSize() override;
  bool HasDragImages() override;

 protected:
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void DoEnter() override;
  void DoExit() override;
  void BeforeMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void DeferredResize(TObject* Sender);
  void CNKeyDownGrid(TWMKey& M);
  TuxCustomGridViewInfo* FViewInfo;
  int FClientWidth = 0, FClientHeight = 0;
  TuxTimer* FDeferredResizeTimer = nullptr;  // owned
  bool FPressing = false;

  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(CN_KEYDOWN, TWMKey, CNKeyDownGrid)
    PV_MESSAGE_HANDLER(CN_SYSKEYDOWN, TWMKey, CNKeyDownGrid)
  END_MESSAGE_MAP(TuxControl)
};

template <class E, class C>
E TuxCustomGridView::SiteEvent(E C::*Member) const {
  static_assert(std::is_base_of_v<C, TuxGridSite>);
  TuxGridSite* S = Site();
  return S ? S->*Member : E();
}

template <class E, class C>
void TuxCustomGridView::SetSiteEvent(E C::*Member, const E& Value) {
  static_assert(std::is_base_of_v<C, TuxGridSite>);
  TuxGridSite* S = Site();
  if (!S || S->*Member == Value) return;
  S->*Member = Value;
  Changed(vcProperty);
}

// Start-up and shut-down of the view registry and the shared hit tests.
void uxGridCreateRegistries();
// The published properties of the grid control, its levels and views.
void uxGridRegisterProperties();
void uxGridFreeRegistries();
