// The details site: the area below an expanded master record that shows the
// detail view of one child level at a time, with a strip of tabs (one per
// visible child level) on the left or on top. The site lays out its frame,
// its tabs and the active detail view inside them, measures its height and
// width from the detail view within the master's limits, answers hit tests
// and paints frame and tabs. The record-specific parts come from the master
// row that owns the site.
#pragma once
#include <vector>

#include "framework/uxclasses.h"
#include "grid/uxgridcells.h"

class TuxCustomGridDetailsSiteViewInfo;
class TuxCustomGridDetailsSiteTabsViewInfo;
class TuxCustomGridDetailsSiteTabViewInfo;

// A press on a detail tab.
class TuxGridDetailsSiteTabHitTest : public TuxCustomGridHitTest {
  PV_CLASS(TuxGridDetailsSiteTabHitTest, TuxCustomGridHitTest)
 public:
  int GetHitTestCode() override { return 50; }
  // The child level of the tab.
  TuxGridLevel* Level = nullptr;
  // The record data the details site adds: the master record.
  TuxCustomGridRecord* Record = nullptr;
};

// ---- the site ----

class TuxCustomGridDetailsSiteViewInfo : public TuxComponent {
  PV_CLASS(TuxCustomGridDetailsSiteViewInfo, TuxComponent)
 public:
  // Made through NewObject: the tabs are chosen by a virtual class operation.
  explicit TuxCustomGridDetailsSiteViewInfo(TuxGridLevel* ALevel);
  ~TuxCustomGridDetailsSiteViewInfo() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // The master's level whose children are shown.
  TuxGridLevel* Level() const { return FLevel; }
  // Owned; nil without tabs.
  TuxCustomGridDetailsSiteTabsViewInfo* TabsViewInfo() const { return FTabsViewInfo; }
  TRect Bounds{};
  bool FullyVisible = false;
  int NormalHeight = 0;

  // -- virtual operations --
  virtual int CalculateHeight();
  virtual int CalculateWidth();
  virtual TColor GetBkColor();
  virtual TuxCanvas* GetCanvas() = 0;
  virtual void GetClientBounds(TRect& R);
  // True while the owner lays out a temporary view information to measure:
  // the detail's real site is then left where it is.
  virtual bool IsMeasuringLayout() { return false; }
  virtual int GetEmptyHeight() { return 100; }
  virtual int GetEmptyWidth() { return 200; }
  virtual TColor GetFrameColor();
  virtual int GetFrameWidth();
  virtual bool GetFullyVisible() { return FullyVisible; }
  virtual int GetHeight() { return CalculateHeight(); }
  virtual TuxLookAndFeelPainterClass GetLookAndFeelPainter() = 0;
  virtual TuxCustomGridRecord* GetMasterRecord() = 0;
  virtual int GetMaxHeight() = 0;
  virtual int GetMaxNormalHeight();
  virtual int GetMaxWidth() = 0;
  virtual int GetMinWidth() { return GetMaxWidth(); }
  virtual int GetNormalHeight() { return NormalHeight; }
  virtual int GetWidth() { return CalculateWidth(); }
  virtual TClass GetPainterClass();
  virtual TClass GetTabsViewInfoClass();
  virtual TuxCustomGridView* GetDetailView() = 0;
  virtual bool HasActiveGridView();
  virtual TuxCustomGridView* GetActiveGridView();
  virtual TuxGridLevel* GetActiveLevel() = 0;
  virtual bool IsVisible() { return true; }
  virtual void InitTabHitTest(TuxGridDetailsSiteTabHitTest* HitTest) = 0;
  virtual void Calculate(int ALeft, int ATop);
  virtual void ActiveLevelChanged(TuxGridLevel* ALevel, bool FocusView) = 0;
  virtual TuxCustomGridHitTest* GetHitTest(const TPoint& P);
  virtual bool ShowsAccelerators() { return false; }
  virtual void UpdateActiveViewVisibility(bool Visible);
  // The window the site is drawn on and the look and feel of its tabs.
  virtual TuxControl* GetControl() { return nullptr; }
  virtual TuxLookAndFeel* GetLookAndFeel() { return nullptr; }

  // -- measures --
  TuxCustomGridView* ActiveGridView() { return GetActiveGridView(); }
  int ClientHeight();
  int ClientWidth();
  int Height() const { return Bounds.bottom - Bounds.top; }
  int Width() const { return Bounds.right - Bounds.left; }
  int NonClientHeight() { return Height() - ClientHeight(); }
  int NonClientWidth() { return Width() - ClientWidth(); }
  int MaxDetailHeight() { return GetMaxHeight() - NonClientHeight(); }
  int MaxDetailWidth() { return GetMaxWidth() - NonClientWidth(); }
  TRect GetFrameBounds();
  void Paint(TuxCanvas* Canvas);
  bool ProcessDialogChar(Word Key);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Follows the view with a free notification.
  void SetActiveGridView(TuxCustomGridView* Value);

 private:
  TuxGridLevel* FLevel;
  TuxCustomGridDetailsSiteTabsViewInfo* FTabsViewInfo = nullptr;  // owned
  TuxCustomGridView* FActiveGridView = nullptr;
};

// ---- the tabs ----

class TuxCustomGridDetailsSiteTabsViewInfo : public TObject {
  PV_CLASS(TuxCustomGridDetailsSiteTabsViewInfo, TObject)
 public:
  using OwnerType = TuxCustomGridDetailsSiteViewInfo;
  explicit TuxCustomGridDetailsSiteTabsViewInfo(TuxCustomGridDetailsSiteViewInfo* ADetailsSite);
  ~TuxCustomGridDetailsSiteTabsViewInfo() override;
  void AfterConstruction() override;

  // The strip between the tabs and the detail.
  static constexpr int TabsRootSize = 4;

  TuxCustomGridDetailsSiteViewInfo* DetailsSite() const { return FDetailsSite; }
  TuxGridLevel* Level() const;
  int Count() const { return static_cast<int>(FItems.size()); }
  TuxCustomGridDetailsSiteTabViewInfo* Items(int Index) const { return FItems.at(static_cast<std::size_t>(Index)); }
  TRect Bounds{};
  // Cached; computed on first use.
  int Height();
  int Width();

  // -- virtual operations --
  virtual int CalculateHeight();
  virtual int CalculateWidth();
  virtual void AdjustDetailHeight(int&) {}
  virtual void AdjustDetailWidth(int&) {}
  virtual int GetActiveTabOffset() = 0;
  virtual TColor GetBkColor();
  virtual bool IsVertical() = 0;
  virtual TClass GetTabClass() = 0;
  virtual int GetTabLength(TuxCustomGridDetailsSiteTabViewInfo* Tab);
  virtual int GetTabThickness(TuxCustomGridDetailsSiteTabViewInfo* Tab);
  virtual TClass GetPainterClass();
  virtual TuxBorders GetRootBorders() = 0;
  virtual void GetRootBounds(TRect& R) = 0;
  virtual void Calculate(const TRect& R);
  virtual void AdjustClientBounds(TRect& R) = 0;
  virtual TuxCustomGridHitTest* GetHitTest(const TPoint& P);
  virtual bool ProcessDialogChar(Word Key);

 protected:
  // The largest tab extent across the strip (heights for top tabs, widths
  // for left tabs) and the sum along it.
  int MaxTabThickness();
  int SumTabLength();

 private:
  TuxCustomGridDetailsSiteViewInfo* FDetailsSite;
  std::vector<TuxCustomGridDetailsSiteTabViewInfo*> FItems;  // owned
  int FHeight = 0, FWidth = 0;
};

class TuxGridDetailsSiteLeftTabsViewInfo : public TuxCustomGridDetailsSiteTabsViewInfo {
  PV_CLASS(TuxGridDetailsSiteLeftTabsViewInfo, TuxCustomGridDetailsSiteTabsViewInfo)
 public:
  using TuxCustomGridDetailsSiteTabsViewInfo::TuxCustomGridDetailsSiteTabsViewInfo;
  bool IsVertical() override { return true; }
  int GetActiveTabOffset() override { return 3; }
  TClass GetTabClass() override;
  void AdjustDetailHeight(int& H) override;
  TuxBorders GetRootBorders() override { return uxbLeft | uxbTop | uxbBottom; }
  void GetRootBounds(TRect& R) override;
  void Calculate(const TRect& R) override;
  void AdjustClientBounds(TRect& R) override;
};

class TuxGridDetailsSiteTopTabsViewInfo : public TuxCustomGridDetailsSiteTabsViewInfo {
  PV_CLASS(TuxGridDetailsSiteTopTabsViewInfo, TuxCustomGridDetailsSiteTabsViewInfo)
 public:
  using TuxCustomGridDetailsSiteTabsViewInfo::TuxCustomGridDetailsSiteTabsViewInfo;
  bool IsVertical() override { return false; }
  int GetActiveTabOffset() override { return 2; }
  TClass GetTabClass() override;
  int CalculateHeight() override;
  int CalculateWidth() override;
  int GetTabLength(TuxCustomGridDetailsSiteTabViewInfo* Tab) override;
  int GetTabThickness(TuxCustomGridDetailsSiteTabViewInfo* Tab) override;
  void AdjustDetailWidth(int& W) override;
  TuxBorders GetRootBorders() override { return uxbLeft | uxbTop | uxbRight; }
  void GetRootBounds(TRect& R) override;
  void Calculate(const TRect& R) override;
  void AdjustClientBounds(TRect& R) override;
};

// What a tab is made from when its class is chosen at run time.
class TuxGridDetailsSiteTabCreateArgs : public TObject {
  PV_CLASS(TuxGridDetailsSiteTabCreateArgs, TObject)
 public:
  TuxGridDetailsSiteTabCreateArgs(TuxCustomGridDetailsSiteTabsViewInfo* ATabs, TuxGridLevel* ALevel)
      : TabsViewInfo(ATabs), Level(ALevel) {}
  TuxCustomGridDetailsSiteTabsViewInfo* TabsViewInfo;
  TuxGridLevel* Level;
};

class TuxCustomGridDetailsSiteTabViewInfo : public TuxCustomGridCellViewInfo {
  PV_CLASS(TuxCustomGridDetailsSiteTabViewInfo, TuxCustomGridCellViewInfo)
 public:
  using OwnerType = TuxGridDetailsSiteTabCreateArgs;
  TuxCustomGridDetailsSiteTabViewInfo(TuxCustomGridDetailsSiteTabsViewInfo* ATabsViewInfo, TuxGridLevel* ALevel);
  explicit TuxCustomGridDetailsSiteTabViewInfo(TuxGridDetailsSiteTabCreateArgs* Args)
      : TuxCustomGridDetailsSiteTabViewInfo(Args->TabsViewInfo, Args->Level) {}

  TuxCustomGridDetailsSiteTabsViewInfo* TabsViewInfo() const { return FTabsViewInfo; }
  TuxCustomGridDetailsSiteViewInfo* DetailsSite() const { return FTabsViewInfo->DetailsSite(); }
  // The child level of the tab.
  TuxGridLevel* Level() const { return FLevel; }
  // The level's visible index when the tab was made.
  int Index() const { return FIndex; }
  bool IsVertical() { return FTabsViewInfo->IsVertical(); }

  bool IsActive();
  bool HasLeftNeighbourActive();
  bool HasRightNeighbourActive();
  // The look-and-feel painter's button state for the tab.
  TuxButtonState TabState();

  // -- new virtual operations --
  virtual bool ProcessDialogChar(Word Key);

  // -- the cell's answers --
  int CalculateHeight() override;
  int CalculateWidth() override;
  int GetBorderWidth(TuxBorder Side) override;
  TuxCanvas* GetCanvas() override;
  TClass GetHitTestClass() override;
  TClass GetPainterClass() override;
  bool IsHotTrackable() override;
  bool HasFocusRect() override;
  TuxGridCellState GetState() override;
  void GetText(AnsiString& AText) override;
  void GetTextBounds(TRect& R) override;
  unsigned GetTextAttributes(bool ForPainting) override;
  void GetDisplayText(AnsiString& AText) override;
  void GetViewParams(TuxPaintParams& Params) override;
  void InitHitTest(TuxCustomGridHitTest* AHitTest) override;
  bool MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) override;
  void Invalidate() override;
  TuxControl* GetControl() override;

 private:
  TuxCustomGridDetailsSiteTabsViewInfo* FTabsViewInfo;
  TuxGridLevel* FLevel;
  int FIndex;
};

class TuxGridDetailsSiteLeftTabViewInfo : public TuxCustomGridDetailsSiteTabViewInfo {
  PV_CLASS(TuxGridDetailsSiteLeftTabViewInfo, TuxCustomGridDetailsSiteTabViewInfo)
 public:
  using TuxCustomGridDetailsSiteTabViewInfo::TuxCustomGridDetailsSiteTabViewInfo;
  int CalculateHeight() override;
  int CalculateWidth() override;
  TuxBorders GetBorders() override;
  TuxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  void Calculate(int ALeft, int ATop, int AWidth, int AHeight) override;
  using TuxCustomGridDetailsSiteTabViewInfo::Calculate;
};

class TuxGridDetailsSiteTopTabViewInfo : public TuxCustomGridDetailsSiteTabViewInfo {
  PV_CLASS(TuxGridDetailsSiteTopTabViewInfo, TuxCustomGridDetailsSiteTabViewInfo)
 public:
  using TuxCustomGridDetailsSiteTabViewInfo::TuxCustomGridDetailsSiteTabViewInfo;
  int CalculateHeight() override;
  int CalculateWidth() override;
  TuxBorders GetBorders() override;
  void Calculate(int ALeft, int ATop, int AWidth, int AHeight) override;
  using TuxCustomGridDetailsSiteTabViewInfo::Calculate;
};

// ---- the grid's own tabs ----

// The top levels of a grid shown as tabs along its client area: the root
// level's tabs, with the active top level's view below (or beside) them.
// The grid lays out and shows its active view itself; this site gives it
// the bounds, draws the tabs and makes a pressed tab's level active.
class TuxGridTopDetailsSiteViewInfo : public TuxCustomGridDetailsSiteViewInfo {
  PV_CLASS(TuxGridTopDetailsSiteViewInfo, TuxCustomGridDetailsSiteViewInfo)
 public:
  explicit TuxGridTopDetailsSiteViewInfo(TuxGridControl* AControl);
  TuxGridControl* Control() const { return FControl; }
  // Lays out the tabs over R, the grid's client area.
  void CalculateIn(const TRect& R);

  int CalculateHeight() override { return Height(); }
  int CalculateWidth() override { return Width(); }
  TuxCanvas* GetCanvas() override;
  TuxLookAndFeelPainterClass GetLookAndFeelPainter() override;
  TuxCustomGridRecord* GetMasterRecord() override { return nullptr; }
  int GetMaxHeight() override { return Height(); }
  int GetMaxWidth() override { return Width(); }
  TuxCustomGridView* GetDetailView() override;
  TuxCustomGridView* GetActiveGridView() override;
  TuxGridLevel* GetActiveLevel() override;
  void InitTabHitTest(TuxGridDetailsSiteTabHitTest*) override {}
  void ActiveLevelChanged(TuxGridLevel* ALevel, bool FocusView) override;
  // The grid shows and hides its top views itself.
  void UpdateActiveViewVisibility(bool) override {}
  TuxControl* GetControl() override;
  TuxLookAndFeel* GetLookAndFeel() override;

 private:
  TuxGridControl* FControl;
};

// ---- painters ----

// Frame, tabs and background of the site; keeps the site off the canvas afterwards.
class TuxGridDetailsSitePainter : public TObject {
  PV_CLASS(TuxGridDetailsSitePainter, TObject)
 public:
  using OwnerType = TuxCustomGridDetailsSiteViewInfo;
  TuxGridDetailsSitePainter(TuxCanvas* ACanvas, TuxCustomGridDetailsSiteViewInfo* AViewInfo)
      : Canvas(ACanvas), ViewInfo(AViewInfo) {}
  // The class factory's form: the canvas is set before painting.
  explicit TuxGridDetailsSitePainter(TuxCustomGridDetailsSiteViewInfo* AViewInfo) : Canvas(nullptr), ViewInfo(AViewInfo) {}
  TuxCanvas* Canvas;
  TuxCustomGridDetailsSiteViewInfo* ViewInfo;
  virtual void Paint();
  virtual void DrawFrame();
  virtual void DrawTabs();
  virtual void DrawBackground();
};

// The tab strip: background, the root line toward the detail, every tab.
// The tabs themselves take the look of the page control of the view's
// look-and-feel kind.
class TuxGridDetailsSiteTabsPainter : public TObject {
  PV_CLASS(TuxGridDetailsSiteTabsPainter, TObject)
 public:
  using OwnerType = TuxCustomGridDetailsSiteTabsViewInfo;
  TuxGridDetailsSiteTabsPainter(TuxCanvas* ACanvas, TuxCustomGridDetailsSiteTabsViewInfo* AViewInfo)
      : Canvas(ACanvas), ViewInfo(AViewInfo) {}
  explicit TuxGridDetailsSiteTabsPainter(TuxCustomGridDetailsSiteTabsViewInfo* AViewInfo)
      : Canvas(nullptr), ViewInfo(AViewInfo) {}
  TuxCanvas* Canvas;
  TuxCustomGridDetailsSiteTabsViewInfo* ViewInfo;
  virtual void Paint();
  virtual void DrawBackground();
  virtual void DrawRoot();
  virtual void DrawItems();
};

class TuxGridDetailsSiteTabPainter : public TuxCustomGridCellPainter {
  PV_CLASS(TuxGridDetailsSiteTabPainter, TuxCustomGridCellPainter)
 public:
  using TuxCustomGridCellPainter::TuxCustomGridCellPainter;
  TuxCustomGridDetailsSiteTabViewInfo* TabViewInfo() const {
    return static_cast<TuxCustomGridDetailsSiteTabViewInfo*>(ViewInfo);
  }
  void DrawBorder(TuxBorder Side) override;
  void DrawContent() override;
};

// ---- the look of the tabs ----

// Tabs take the look of the page control's painter of the site's
// look-and-feel kind: each tab is drawn by that painter at the tab's own
// bounds, active tabs as the selected tab. Without a look and feel the
// look-and-feel painter's tab drawing stays.
bool uxGridDetailTabDrawsItself(TuxCustomGridDetailsSiteTabViewInfo* Tab);
void uxGridDrawDetailTab(TuxCanvas* Canvas, TuxCustomGridDetailsSiteTabViewInfo* Tab);
void uxGridDrawDetailTabsRoot(TuxCanvas* Canvas, TuxCustomGridDetailsSiteTabsViewInfo* Tabs, const TRect& R);
bool uxGridDetailTabsHotTrack(TuxCustomGridDetailsSiteViewInfo* Site, bool Vertical);
// Frees the hidden tab control that draws the tabs (at shut-down).
void uxGridFreeDetailTabRenderer();
