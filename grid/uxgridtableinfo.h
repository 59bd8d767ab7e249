// The layout of a record/item table view: the view information that owns the
// filter bar, the records area, the navigator site and the record navigator,
// stacks the full-width strips ("parts") above and below the records, places
// the navigator left of the horizontal scroll bar and shifts the records when
// the view scrolls by a few records; the per-record cache of heights; the
// painter of the view (navigator, records, "no data" text) and the cell that
// hosts the navigator inside the view.
#pragma once
#include <vector>

#include "editors_more/uxnavigator.h"
#include "grid/uxgridcells.h"
#include "grid/uxgridtable.h"

class TuxCustomGridTableView;
class TuxCustomGridPartViewInfo;
class TuxGridFilterViewInfo;
class TuxCustomGridRecordsViewInfo;
class TuxNavigatorSiteViewInfo;
class TuxCustomGridTableViewInfoCache;

// ---- the view information ----

class TuxCustomGridTableViewInfo : public TuxCustomGridViewInfo, public IuxNavigatorOwner {
  PV_CLASS(TuxCustomGridTableViewInfo, TuxCustomGridViewInfo)
 public:
  explicit TuxCustomGridTableViewInfo(TuxCustomGridView* AGridView);
  ~TuxCustomGridTableViewInfo() override;
  void AfterConstruction() override;

  TuxCustomGridTableView* TableView() const;
  TuxCustomGridTableController* TableController() const;
  TuxCustomGridTableViewData* TableViewData() const;

  // -- owned view informations --
  TuxGridFilterViewInfo* FilterViewInfo() const { return FFilterViewInfo; }
  TuxNavigatorSiteViewInfo* NavigatorSiteViewInfo() const { return FNavigatorSiteViewInfo; }
  // Kept when the view informations are recreated.
  TuxNavigatorViewInfo* NavigatorViewInfo() const { return FNavigatorViewInfo; }
  TuxCustomGridRecordsViewInfo* RecordsViewInfo() const { return FRecordsViewInfo; }

  // The row the records area starts from: the assigned one, else the
  // controller's top record. An assigned row (not -1) marks a view
  // information used for measuring.
  int FirstRecordIndex() const;
  int AssignedFirstRecordIndex() const { return FFirstRecordIndex; }
  void SetFirstRecordIndex(int Value) { FFirstRecordIndex = Value; }
  // Width and height of the navigator's buttons row.
  TSize NavigatorSize{};
  // Records are laid out from the first record downwards.
  bool CalculateDown = true;

  // -- parts, in registration order (index 0 is the outermost) --
  int PartCount() const { return static_cast<int>(FParts.size()); }
  TuxCustomGridPartViewInfo* Parts(int Index) const { return FParts.at(static_cast<std::size_t>(Index)); }
  int IndexOfPart(TuxCustomGridPartViewInfo* Part) const;
  void AddPart(TuxCustomGridPartViewInfo* Part);
  void RemovePart(TuxCustomGridPartViewInfo* Part);
  void MovePart(TuxCustomGridPartViewInfo* Part, int NewIndex);

  int ExpandButtonSize() const;
  int TopPartsHeight() const;
  int BottomPartsHeight() const;

  // -- virtual operations --
  virtual void GetNavigatorBounds(TRect& R);
  virtual void AfterOffset();
  virtual void BeforeOffset();
  virtual void GetPartBounds(TuxCustomGridPartViewInfo* Part, TRect& R);
  virtual int GetFittingRecordCount() { return -1; }
  virtual int GetDefaultGridModeBufferCount() { return 0; }
  virtual TClass GetFilterViewInfoClass();
  virtual int GetNavigatorOffset();
  virtual void GetNavigatorSiteBounds(TRect& R);
  virtual TClass GetNavigatorSiteViewInfoClass();
  virtual TClass GetNavigatorViewInfoClass();
  virtual void GetNoDataInfoTextAreaBounds(TRect& R);
  virtual void GetNoDataInfoTextParams(TuxPaintParams& Params);
  virtual bool IsNoData();
  virtual int GetNonRecordsHeight(bool WithScrollBar);
  virtual TClass GetRecordsViewInfoClass() = 0;
  // Areas the cells and the scrolling use: the client bounds here; the
  // table kind narrows the scrollable ones.
  virtual void GetCellsVisibleArea(TRect& R);
  virtual void GetContentAreaBounds(TRect& R);
  virtual void GetScrollableAreaBoundsHorz(TRect& R);
  virtual void GetScrollableAreaBoundsVert(TRect& R);
  virtual void OffsetRecords(int Count);
  virtual void OffsetContent(int DX, int DY);
  virtual bool CanOffsetView() { return true; }
  virtual bool CanOffset(int Count);
  virtual void DoOffset(int Count, int DX, int DY);
  virtual int FitHeight(int Height, int ExtraCount) { return Height; }
  virtual int GetHeightForRecordCount(int) { return 0; }
  // The client bounds less the parts above and below the records.
  virtual void GetClientBounds(TRect& R);
  TRect GetClientBounds() {
    TRect R;
    GetClientBounds(R);
    return R;
  }
  // What the controller forwards to the layout: passed on to the records area.
  virtual void ForwardHook();

  // -- the base's steps --
  void CreateViewInfos() override;
  void DestroyViewInfos(bool Recreating) override;
  void AfterCalculating() override;
  void DoCalculate() override;
  TuxCustomGridHitTest* GetAreaHitTest(const TPoint& P) override;
  void GetHScrollBarBounds(TRect& R) override;
  bool IsInternalFlag() override;
  void UpdateSiteVisibility(bool Visible) override;

  // -- the navigator's owner --
  void NavigatorChanged(int ChangeType) override;
  TRect GetNavigatorBounds() override {
    TRect R;
    GetNavigatorBounds(R);
    return R;
  }
  TuxCustomNavigatorButtons* GetNavigatorButtons() override;
  TCanvas* GetNavigatorCanvas() override;
  TWinControl* GetNavigatorControl() override;
  bool GetNavigatorFocused() override;
  TuxLookAndFeel* GetNavigatorLookAndFeel() override;
  TComponent* GetNavigatorOwner() override;
  bool GetNavigatorShowHint() override;
  bool GetNavigatorTabStop() override { return false; }
  void NavigatorStateChanged() override;
  void RefreshNavigator() override;

 private:
  TuxGridFilterViewInfo* FFilterViewInfo = nullptr;            // owned
  int FFirstRecordIndex = -1;
  TuxNavigatorSiteViewInfo* FNavigatorSiteViewInfo = nullptr;  // owned
  TuxNavigatorViewInfo* FNavigatorViewInfo = nullptr;          // owned
  std::vector<TuxCustomGridPartViewInfo*> FParts;              // not owned
  TuxCustomGridRecordsViewInfo* FRecordsViewInfo = nullptr;    // owned
};

// ---- the per-record cache ----

class TuxCustomGridTableViewInfoCacheItem;

// What a cache item is made from when its class is chosen at run time.
class TuxGridCacheItemCreateArgs : public TObject {
  PV_CLASS(TuxGridCacheItemCreateArgs, TObject)
 public:
  TuxGridCacheItemCreateArgs(TuxCustomGridViewInfoCache* ACache, int AIndex) : Cache(ACache), Index(AIndex) {}
  TuxCustomGridViewInfoCache* Cache;
  int Index;
};

class TuxCustomGridTableViewInfoCacheItem : public TuxCustomGridViewInfoCacheItem {
  PV_CLASS(TuxCustomGridTableViewInfoCacheItem, TuxCustomGridViewInfoCacheItem)
 public:
  using OwnerType = TuxGridCacheItemCreateArgs;
  TuxCustomGridTableViewInfoCacheItem(TuxCustomGridViewInfoCache* AOwner, int AIndex)
      : TuxCustomGridViewInfoCacheItem(AOwner, AIndex) {}
  explicit TuxCustomGridTableViewInfoCacheItem(TuxGridCacheItemCreateArgs* Args)
      : TuxCustomGridViewInfoCacheItem(Args->Cache, Args->Index) {}

  int Height() const { return FHeight; }
  // Sets the height and marks it assigned.
  void SetHeight(int Value);
  bool IsHeightAssigned() const { return FIsHeightAssigned; }
  // The view data's record at the item's index.
  TuxCustomGridRecord* GridRecord() const;
  void UnassignValues(bool KeepMaster) override;

 private:
  int FHeight = 0;
  bool FIsHeightAssigned = false;
};

class TuxCustomGridTableViewInfoCache : public TuxCustomGridViewInfoCache {
  PV_CLASS(TuxCustomGridTableViewInfoCache, TuxCustomGridViewInfoCache)
 public:
  using TuxCustomGridViewInfoCache::TuxCustomGridViewInfoCache;
  TuxCustomGridViewInfoCacheItem* CreateItem(int Index) override;
  // The class the record at that row names for its cache item.
  virtual TClass GetItemClass(int Index);
};

// ---- the painter of the view ----

class TuxCustomGridTablePainter : public TuxCustomGridPainter {
  PV_CLASS(TuxCustomGridTablePainter, TuxCustomGridPainter)
 public:
  using TuxCustomGridPainter::TuxCustomGridPainter;
  TuxCustomGridTableViewInfo* TableViewInfo() const;

  void DrawBackground() override;
  void BeforePainting() override;
  void PaintContent() override;
  void DrawFocusRect(const TRect& R, bool HideFocusRect) override;

  virtual bool CanScrollContent(int Count, int DX, int DY);
  virtual void DrawFilterBar();
  virtual void DrawNoDataText();
  virtual void DrawNavigator();
  virtual void DrawRecords();
  virtual void ScrollRecords(int Distance);
  virtual void ScrollContent(int DX, int DY);
  // Moves the site's pixels after the view information shifted its contents.
  void Scroll(int Count, int DX, int DY);
};

// The resource text shown over a view without records.
extern const char* const scxGridNoDataInfoText;

// ---- the navigator inside the view ----

class TuxNavigatorSiteViewInfo : public TuxCustomGridViewCellViewInfo {
  PV_CLASS(TuxNavigatorSiteViewInfo, TuxCustomGridViewCellViewInfo)
 public:
  using OwnerType = TuxCustomGridTableViewInfo;
  explicit TuxNavigatorSiteViewInfo(TuxCustomGridTableViewInfo* AViewInfo);
  ~TuxNavigatorSiteViewInfo() override;
  void BeforeDestruction() override;
  TuxCustomGridTableViewInfo* TableViewInfo() const;
  TuxNavigatorViewInfo* NavigatorViewInfo() const;

  int CalculateHeight() override { return 0; }
  int CalculateWidth() override;
  int GetWidth() override;
  bool IsVisible() override;
  void GetViewParams(TuxPaintParams& Params) override;
  bool IsHotTrackable() override { return true; }
  TClass GetHitTestClass() override;
  TClass GetPainterClass() override;
  bool MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) override;
  bool MouseMove(TuxCustomGridHitTest* AHitTest, TShiftState Shift) override;
  bool MouseUp(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) override;
  void MouseLeave() override;
};

// Draws nothing of its own (the navigator paints itself); its bounds leave
// the canvas's clip region after painting.
// The navigator paints its buttons first and takes them out of the clip
// region; the site then fills what is left of it (the navigator offset beside
// the scroll bar) with its colour, as a cell fills its background, so no
// pixel of the site is left to whatever lay under it.
class TuxNavigatorSitePainter : public TuxCustomGridCellPainter {
  PV_CLASS(TuxNavigatorSitePainter, TuxCustomGridCellPainter)
 public:
  using TuxCustomGridCellPainter::TuxCustomGridCellPainter;
  bool NeedsExcludeFromClipRect() override { return true; }
};
