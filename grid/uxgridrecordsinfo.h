// The records area of a table view: the records view information that owns
// one record view information per shown record (made lazily from the row),
// reuses them when the view scrolls by a few records, and paints them; the
// record view information with its focus, selection, expand button and
// cached height; the cells of a record, and the data cell that shows one
// item's value of one record through the item's editor in view-only form.
#pragma once
#include <vector>

#include "editors/uxedit.h"
#include "grid/uxgridtableinfo.h"

class TuxCustomGridRecordsViewInfo;
class TuxCustomGridRecordViewInfo;
class TuxGridTableDataCellViewInfo;

// ---- a record ----

// What a record view information is made from when its class is chosen at run time.
class TuxGridRecordViewInfoCreateArgs : public TObject {
  PV_CLASS(TuxGridRecordViewInfoCreateArgs, TObject)
 public:
  TuxGridRecordViewInfoCreateArgs(TuxCustomGridRecordsViewInfo* ARecordsViewInfo, TuxCustomGridRecord* ARecord)
      : RecordsViewInfo(ARecordsViewInfo), Record(ARecord) {}
  TuxCustomGridRecordsViewInfo* RecordsViewInfo;
  TuxCustomGridRecord* Record;
};

class TuxCustomGridRecordViewInfo : public TuxCustomGridViewCellViewInfo {
  PV_CLASS(TuxCustomGridRecordViewInfo, TuxCustomGridViewCellViewInfo)
 public:
  using OwnerType = TuxGridRecordViewInfoCreateArgs;
  TuxCustomGridRecordViewInfo(TuxCustomGridRecordsViewInfo* ARecordsViewInfo, TuxCustomGridRecord* ARecord);
  explicit TuxCustomGridRecordViewInfo(TuxGridRecordViewInfoCreateArgs* Args)
      : TuxCustomGridRecordViewInfo(Args->RecordsViewInfo, Args->Record) {}
  ~TuxCustomGridRecordViewInfo() override;

  TuxCustomGridRecordsViewInfo* RecordsViewInfo() const { return FRecordsViewInfo; }
  // The record; nil once the record is gone.
  TuxCustomGridRecord* GridRecord() const { return FGridRecord; }
  // The record forgets this view information (it is being freed).
  void RecordDestroyed() { FGridRecord = nullptr; }
  TRect ExpandButtonBounds{};
  // The record already had a view information when this one was made.
  bool IsSecondary() const { return FIsSecondary; }
  TuxCustomGridTableViewInfoCacheItem* CacheItem();
  TuxCustomGridTableView* TableView() const;
  TuxCustomGridTableViewInfo* TableViewInfo() const;
  TuxCustomGridTableController* TableController() const;
  bool Expanded();
  bool Focused();
  bool Selected();
  // Position in the records view information's list; -1 when not listed.
  int Index() const;
  // ResetParams, Calculate at the current place, then the after-calculation hook.
  void Recalculate();

  // -- the base's answers --
  TBitmap* GetBackgroundBitmap() override;
  TuxCanvas* GetCanvas() override;
  int GetHeight() override;
  TClass GetHitTestClass() override;
  void InitHitTest(TuxCustomGridHitTest* AHitTest) override;
  bool IsVisible() override;
  // A row only partly shown (laid out but not counted as visible) is still
  // painted and hit.
  bool IsVisibleForPainting() override { return Calculated && Index() >= 0; }
  bool IsVisibleForHitTest() override { return IsVisibleForPainting(); }
  void Offset(int DX, int DY) override;
  void ResetParams() override;
  TuxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  bool MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) override;
  TClass GetPainterClass() override;

  // -- virtual operations --
  virtual void CalculateExpandButtonBounds(TRect& R) = 0;
  virtual bool CalculateSelected();
  virtual bool HasExpandButton() { return true; }
  virtual void ForwardHook() {}
  virtual bool GetCellAutoHeight() { return false; }
  virtual void GetBackgroundBitmapBounds(TRect& R) { GetBackgroundBounds(R); }
  virtual bool HasCellBackgroundBitmap(TuxCustomGridCellViewInfo*) { return HasBackgroundBitmap(); }
  virtual void GetBackgroundBounds(TRect& R) { R = Bounds; }
  virtual void GetExpandButtonAreaBounds(TRect& R) { R = TRect{}; }
  virtual void GetFocusRectBounds(TRect& R) { R = Bounds; }
  virtual bool GetHideFocusRect();
  virtual bool HasRecordFocusRect();
  virtual bool AllowsFocusOnClick(TuxCustomGridHitTest* AHitTest);
  virtual int GetCellCount() { return 0; }
  virtual void VisibilityChanged(bool) {}
  // A character of the dialog keys (Alt+letter) the record's parts may take.
  virtual bool ProcessDialogChar(Word) { return false; }
  // Item: the column whose cell was pressed, focused with the record when
  // a master's write makes the view anew under the press.
  virtual bool FocusRecord(TShiftState Shift, TuxCustomGridTableItem* Item = nullptr);
  virtual void GetCellBounds(TuxCustomGridTableItem* Item, TRect& R);
  virtual void GetItemCellBounds(TuxCustomGridTableItem*, TRect& R) { R = TRect{}; }
  virtual TuxCustomGridCellViewInfo* GetCellViewInfoByItem(TuxCustomGridTableItem*) { return nullptr; }
  virtual void Calculate(int ALeft, int ATop);
  using TuxCustomGridViewCellViewInfo::Calculate;
  // Runs after Recalculate (the table kind re-places editors, for example).
  virtual void AfterRecalculation() {}

 private:
  TuxCustomGridRecordsViewInfo* FRecordsViewInfo;
  TuxCustomGridRecord* FGridRecord;
  bool FIsSecondary = false;
  bool FExpanded = false, FExpandedCalculated = false;
  bool FSelected = false, FSelectedCalculated = false;
};

// ---- the records area ----

class TuxCustomGridRecordsViewInfo : public TObject {
  PV_CLASS(TuxCustomGridRecordsViewInfo, TObject)
 public:
  using OwnerType = TuxCustomGridTableViewInfo;
  explicit TuxCustomGridRecordsViewInfo(TuxCustomGridTableViewInfo* AGridViewInfo);
  ~TuxCustomGridRecordsViewInfo() override;

  TuxCustomGridTableViewInfo* GridViewInfo() const { return FGridViewInfo; }
  TBitmap* BackgroundBitmap = nullptr;
  TRect Bounds{};
  TRect ContentBounds{};
  int ItemsOffset = 0;
  int VisibleCount = 0;
  // The first position the last offset laid out in the room below the rows it
  // moved (-1 when none): the pixels moved there show them as laid out before.
  int RoomRowsFrom = -1;

  int Count() const { return static_cast<int>(FItems.size()); }
  // The entry at Index; an index at the end makes the view information of the
  // row at that position and appends it; nil when its record is gone.
  TuxCustomGridRecordViewInfo* Items(int Index);
  // The stored entry without making one.
  TuxCustomGridRecordViewInfo* ItemAt(int Index) const {
    return Index >= 0 && Index < Count() ? FItems[static_cast<std::size_t>(Index)] : nullptr;
  }
  int IndexOf(const TuxCustomGridRecordViewInfo* Item) const;
  TuxCanvas* Canvas() const;
  TuxCustomGridTableController* Controller() const;
  int FirstRecordIndex() const;
  TuxCustomGridTableView* GridView() const;
  TuxCustomGridTableViewData* ViewData() const;
  int MaxCount() const;
  // The row shown at a list position, and the position of a row (-1 outside).
  int GetRecordIndex(int Position) const;
  int GetPosition(int RecordIndex) const;
  // The incremental-search cell, looked up once per calculation.
  TuxCustomGridCellViewInfo* IncSearchingCellViewInfo();
  void ResetIncSearchingCell();
  // Frees every entry (every full calculation starts from an empty list).
  void ClearItems();
  // A records painter for the canvas (the area's own canvas when nil) paints the area.
  void Paint(TuxCanvas* ACanvas = nullptr);

  // -- virtual operations --
  virtual void AfterCalculate();
  virtual void BeforeCalculate();
  virtual void BeforeRecordRecalculation();
  virtual void AfterOffset() {}
  virtual void BeforeOffset();
  virtual void CalculateBounds();
  virtual void GetBounds(TRect& R);
  virtual void GetContentBounds(TRect& R) { R = Bounds; }
  virtual TuxCustomGridCellViewInfo* FindIncSearchingCellViewInfo();
  virtual void CalculateVisibleCount() { VisibleCount = 0; }
  virtual void GetCellsVisibleArea(TuxCustomGridCellViewInfo* Cell, TRect& R);
  virtual bool GetAutoDataRecordHeight() { return GetAutoDataCellHeight(); }
  virtual bool GetAutoDataCellHeight();
  virtual TBitmap* GetBackgroundBitmap();
  virtual int GetItemLeftBound(int Index) = 0;
  virtual int GetItemsOffset(int Count) = 0;
  virtual int GetItemTopBound(int Index) = 0;
  virtual bool IsEmpty() { return FItems.empty(); }
  virtual void OffsetItem(int Index, int Offset) = 0;
  virtual void ForwardHook();
  virtual void VisibilityChanged(bool Visible);
  virtual TClass GetPainterClass();
  virtual bool CanOffset(int Count);
  virtual TuxCustomGridHitTest* GetHitTest(const TPoint& P);
  virtual TuxCustomGridRecordViewInfo* GetRecordViewInfo(TuxCustomGridRecord* Record);
  virtual void MainCalculate();
  virtual void OffsetRecords(int Count);
  virtual void Offset(int DX, int DY);

 protected:
  // Makes the record view information of the row (of the class its record names).
  TuxCustomGridRecordViewInfo* CreateRecordViewInfo(int RecordIndex);
  // Calculates an entry at its left and top bound.
  void CalculateItem(int Index);

 private:
  TuxCustomGridTableViewInfo* FGridViewInfo;
  std::vector<TuxCustomGridRecordViewInfo*> FItems;  // owned
  TuxCustomGridCellViewInfo* FIncSearchingCellViewInfo = nullptr;
  bool FIncSearchingCellViewInfoCalculated = false;
};

// ---- painters ----

class TuxCustomGridRecordsPainter : public TObject {
  PV_CLASS(TuxCustomGridRecordsPainter, TObject)
 public:
  using OwnerType = TuxCustomGridRecordsViewInfo;
  TuxCustomGridRecordsPainter(TuxCanvas* ACanvas, TuxCustomGridRecordsViewInfo* AViewInfo)
      : Canvas(ACanvas), ViewInfo(AViewInfo) {}
  // The class factory's form: the canvas is set before painting.
  explicit TuxCustomGridRecordsPainter(TuxCustomGridRecordsViewInfo* AViewInfo) : ViewInfo(AViewInfo) {}
  TuxCanvas* Canvas = nullptr;
  TuxCustomGridRecordsViewInfo* ViewInfo;
  virtual void Paint();
};

class TuxCustomGridRecordPainter : public TuxCustomGridCellPainter {
  PV_CLASS(TuxCustomGridRecordPainter, TuxCustomGridCellPainter)
 public:
  using TuxCustomGridCellPainter::TuxCustomGridCellPainter;
  TuxCustomGridRecordViewInfo* RecordViewInfo() const { return static_cast<TuxCustomGridRecordViewInfo*>(ViewInfo); }
  void BeforePaint() override;
  void Draw() override {}
  void DrawContentBackground() override;
  void Paint() override;

  virtual void DrawExpandButton();
  virtual bool DrawExpandButtonBeforeCells() { return false; }
  virtual void DrawFocusRect();

 private:
  bool FExpandButtonDrawn = false;
};

// ---- cells ----

class TuxGridTableCellViewInfo : public TuxCustomGridViewCellViewInfo {
  PV_CLASS(TuxGridTableCellViewInfo, TuxCustomGridViewCellViewInfo)
 public:
  using OwnerType = TuxCustomGridRecordViewInfo;
  explicit TuxGridTableCellViewInfo(TuxCustomGridRecordViewInfo* ARecordViewInfo);

  TuxCustomGridRecordViewInfo* RecordViewInfo() const { return FRecordViewInfo; }
  TuxCustomGridRecord* GridRecord() const { return FRecordViewInfo->GridRecord(); }
  TuxCustomGridTableViewInfoCacheItem* CacheItem() { return FRecordViewInfo->CacheItem(); }
  TuxCustomGridTableController* Controller() const;
  TuxCustomGridTableView* TableView() const;
  // The cached answer of CalculateSelected (dropped by every Calculate).
  bool Selected();

  TuxCanvas* GetCanvas() override;
  TClass GetHitTestClass() override;
  bool HasBackgroundBitmap() override;
  void InitHitTest(TuxCustomGridHitTest* AHitTest) override;
  bool MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) override;
  void Calculate(int ALeft, int ATop, int AWidth, int AHeight) override;
  using TuxCustomGridViewCellViewInfo::Calculate;

  virtual bool CalculateSelected();
  virtual bool AlwaysSelected() { return false; }
  virtual bool CanShowSelection() { return false; }

 private:
  TuxCustomGridRecordViewInfo* FRecordViewInfo;
  bool FSelected = false;
  bool FSelectedCalculated = false;
};

// What a data cell is made from when its class is chosen at run time.
class TuxGridDataCellCreateArgs : public TObject {
  PV_CLASS(TuxGridDataCellCreateArgs, TObject)
 public:
  TuxGridDataCellCreateArgs(TuxCustomGridRecordViewInfo* ARecordViewInfo, TuxCustomGridTableItem* AItem)
      : RecordViewInfo(ARecordViewInfo), Item(AItem) {}
  TuxCustomGridRecordViewInfo* RecordViewInfo;
  TuxCustomGridTableItem* Item;
};

class TuxGridTableDataCellViewInfo : public TuxGridTableCellViewInfo {
  PV_CLASS(TuxGridTableDataCellViewInfo, TuxGridTableCellViewInfo)
 public:
  using OwnerType = TuxGridDataCellCreateArgs;
  TuxGridTableDataCellViewInfo(TuxCustomGridRecordViewInfo* ARecordViewInfo, TuxCustomGridTableItem* AItem);
  explicit TuxGridTableDataCellViewInfo(TuxGridDataCellCreateArgs* Args)
      : TuxGridTableDataCellViewInfo(Args->RecordViewInfo, Args->Item) {}
  ~TuxGridTableDataCellViewInfo() override;

  // Editor view data borrowed for a calculation.
  TuxCustomEditViewData* EditViewData = nullptr;
  // The cell's editor view information (owned).
  TuxCustomEditViewInfo* EditViewInfo = nullptr;
  // The borrowed view data must be freed after use.
  bool IsLocalEditViewData = false;
  TuxCustomGridTableItem* Item() const { return FItem; }
  // The item's properties for this record, taken at creation.
  TuxCustomEditProperties* Properties() const { return FProperties; }
  // The item's shared edit style, referenced at creation.
  TuxCustomEditStyle* EditStyle() const { return FEditStyle; }
  bool WasFocusedBeforeClick = false;

  // The cell shows the in-place editor.
  bool IsEditingCell();
  // Recalculates the parameters and bounds, repaints, and lets the editing
  // controller bring its editor's look up to date.
  void InvalidateEditViewInfo();
  // Recalculates the editor view information for MousePos and repaints when it looks different.
  void UpdateHotTrack(const TPoint& MousePos);
  // Makes the cell's parameters current and puts them into the item's
  // shared edit style, for the in-place editor that takes the style over.
  void PrepareEditViewParams();

  // -- the base's answers --
  bool IsHotTrackable() override;
  bool CalculateMultiLine() override;
  bool ShowEndEllipsis() override;
  bool HasHint() override;
  void GetViewParams(TuxPaintParams& Params) override;
  void GetText(AnsiString& AText) override;
  bool HasCustomDraw() override;
  bool DoCustomDraw(TuxCanvas* Canvas) override;
  void CalculateParams() override;
  void SaveParams(TuxCanvas* Canvas) override;
  void ApplyParams(TuxCanvas* Canvas) override;
  void SetParams(const TuxPaintParams& Saved) override;
  void GetParams(TuxPaintParams& Saved) override;
  void GetVisibleArea(TRect& R) override;
  void GetHintTextBounds(TRect& R) override;
  bool NeedShowHint(const TPoint& MousePos, AnsiString& AText, TRect& TextRect, bool& IsMultiLine) override;
  void ResetParams() override;
  void Offset(int DX, int DY) override;
  bool InvalidateOnStateChange() override { return false; }
  void StateChanged() override;
  void MouseLeave() override;
  bool MouseMove(TuxCustomGridHitTest* AHitTest, TShiftState Shift) override;
  bool MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) override;
  bool MouseUp(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) override;
  TClass GetHitTestClass() override;
  void InitHitTest(TuxCustomGridHitTest* AHitTest) override;
  TClass GetPainterClass() override;
  int CalculateHeight() override;
  void Calculate(int ALeft, int ATop, int AWidth, int AHeight) override;
  using TuxGridTableCellViewInfo::Calculate;
  bool CanShowSelection() override { return true; }
  bool CalculateSelected() override;

  // -- virtual operations --
  virtual void CalculateEditViewInfo(TuxCustomEditViewInfo* AEditViewInfo, const TPoint& MousePos);
  virtual bool CanActivateEditorOnMouse(TMouseButton Button);
  virtual bool CanShowEditor() { return true; }
  virtual bool GetCellAutoHeight();
  virtual void GetValue(Variant& Value);
  virtual void GetEditBounds(TRect& R);
  virtual void GetEditViewInfoBounds(TRect& R) { R = ContentBounds(); }
  virtual void GetEditContentOffsets(TRect& R) { R = TRect{1, 1, 1, 1}; }
  virtual bool IsFocusedCell();
  virtual int GetMaxLineCount();
  virtual void GetRecordValue(Variant& Value);
  virtual bool CanDrawFocusRect();
  virtual void SetIncSearchParams();
  virtual bool IsIncSearchCell();
  virtual bool AllowZeroHeight() { return false; }
  virtual bool UseStandardHint() { return false; }
  virtual void InitEditStyle();
  virtual void Invalidate(bool ARecalculate);
  using TuxGridTableCellViewInfo::Invalidate;

 protected:
  // Borrows editor view data from the item for Properties (the item's kept
  // instance unless it picks properties per record); ReleaseEditViewData gives it back.
  void BorrowEditViewData();
  void ReleaseEditViewData();

 private:
  TuxCustomGridTableItem* FItem;
  TuxCustomEditProperties* FProperties = nullptr;
  TuxCustomEditStyle* FEditStyle = nullptr;
};

class TuxGridTableDataCellPainter : public TuxCustomGridCellPainter {
  PV_CLASS(TuxGridTableDataCellPainter, TuxCustomGridCellPainter)
 public:
  using TuxCustomGridCellPainter::TuxCustomGridCellPainter;
  TuxGridTableDataCellViewInfo* DataCellViewInfo() const {
    return static_cast<TuxGridTableDataCellViewInfo*>(ViewInfo);
  }
  void DrawContent() override;
  void Draw() override;
};
