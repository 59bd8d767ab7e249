// Layout of the row-and-column table view: where the group-by box, filter
// bar, column header, rows, footer and indicator lie, the row heights and
// which rows are visible, the level indents in front of the rows and the
// grid lines, the per-row cached sizes, and the painters of the rows area and
// of the whole view (which draws every grid line of the rows in one pass).
#pragma once
#include <vector>

#include "grid/uxgridrecordsinfo.h"
#include "grid/uxgridtableinfo.h"

class TuxGridTableView;
class TuxGridTableController;
class TuxGridColumn;
class TuxCustomGridRow;
class TuxGridGroupByBoxViewInfo;
class TuxGridHeaderViewInfo;
class TuxGridFooterViewInfo;
class TuxGridIndicatorViewInfo;
class TuxGridIndicatorRowItemViewInfo;
class TuxGridRowFootersViewInfo;
class TuxGridTableViewInfo;
class TuxGridRowsViewInfo;
class TuxCustomGridRowViewInfo;

// Fixed measures of the table layout.
constexpr int uxGridExpandButtonOffset = 3;
constexpr int uxGridLineWidth = 1;
constexpr int uxGridOffice11GroupRowSeparatorWidth = 2;
// Where a view measured for its master is calculated horizontally.
constexpr int uxGridMeasuringOrigin = 30000;

// ---- cache items ----

class TuxGridTableViewInfoCacheItem : public TuxCustomGridTableViewInfoCacheItem {
  PV_CLASS(TuxGridTableViewInfoCacheItem, TuxCustomGridTableViewInfoCacheItem)
 public:
  using TuxCustomGridTableViewInfoCacheItem::TuxCustomGridTableViewInfoCacheItem;
  int PreviewHeight() const { return FPreviewHeight; }
  void SetPreviewHeight(int Value) {
    FPreviewHeight = Value;
    FIsPreviewHeightAssigned = true;
  }
  bool IsPreviewHeightAssigned() const { return FIsPreviewHeightAssigned; }
  void UnassignValues(bool KeepMaster) override;

 private:
  int FPreviewHeight = 0;
  bool FIsPreviewHeightAssigned = false;
};

// The sizes of a master row's details site, kept between calculations.
class TuxGridMasterTableViewInfoCacheItem : public TuxGridTableViewInfoCacheItem {
  PV_CLASS(TuxGridMasterTableViewInfoCacheItem, TuxGridTableViewInfoCacheItem)
 public:
  using TuxGridTableViewInfoCacheItem::TuxGridTableViewInfoCacheItem;
  bool DetailsSiteFullyVisible() const { return FDetailsSiteFullyVisible; }
  void SetDetailsSiteFullyVisible(bool Value) {
    FDetailsSiteFullyVisible = Value;
    FIsDetailsSiteFullyVisibleAssigned = true;
  }
  bool IsDetailsSiteFullyVisibleAssigned() const { return FIsDetailsSiteFullyVisibleAssigned; }
  int DetailsSiteHeight() const { return FDetailsSiteHeight; }
  void SetDetailsSiteHeight(int Value) {
    FDetailsSiteHeight = Value;
    FIsDetailsSiteHeightAssigned = true;
  }
  bool IsDetailsSiteHeightAssigned() const { return FIsDetailsSiteHeightAssigned; }
  int DetailsSiteNormalHeight() const { return FDetailsSiteNormalHeight; }
  void SetDetailsSiteNormalHeight(int Value) {
    FDetailsSiteNormalHeight = Value;
    FIsDetailsSiteNormalHeightAssigned = true;
  }
  bool IsDetailsSiteNormalHeightAssigned() const { return FIsDetailsSiteNormalHeightAssigned; }
  int DetailsSiteWidth() const { return FDetailsSiteWidth; }
  void SetDetailsSiteWidth(int Value) {
    FDetailsSiteWidth = Value;
    FIsDetailsSiteWidthAssigned = true;
  }
  bool IsDetailsSiteWidthAssigned() const { return FIsDetailsSiteWidthAssigned; }
  // Also clears the cache of the expanded row's detail view (once per item).
  void UnassignValues(bool KeepMaster) override;

 private:
  bool FDetailsSiteFullyVisible = false;
  int FDetailsSiteHeight = 0, FDetailsSiteNormalHeight = 0, FDetailsSiteWidth = 0;
  bool FIsDetailsSiteFullyVisibleAssigned = false, FIsDetailsSiteHeightAssigned = false,
       FIsDetailsSiteNormalHeightAssigned = false, FIsDetailsSiteWidthAssigned = false;
  bool FUnassigning = false;
};

// ---- rows ----

// The rows area: row heights, the new-item row and which rows are visible.
class TuxGridRowsViewInfo : public TuxCustomGridRecordsViewInfo {
  PV_CLASS(TuxGridRowsViewInfo, TuxCustomGridRecordsViewInfo)
 public:
  using OwnerType = TuxCustomGridTableViewInfo;
  explicit TuxGridRowsViewInfo(TuxCustomGridTableViewInfo* AGridViewInfo);
  ~TuxGridRowsViewInfo() override;
  void AfterConstruction() override;

  TuxGridTableViewInfo* TableViewInfo() const;
  TuxGridTableView* TableView() const;
  TuxCustomGridRowViewInfo* Rows(int Index);
  // The data row height taken at the start of the calculation.
  int DataRowHeight() { return GetDataRowHeight(); }
  int GroupRowHeight() const { return FGroupRowHeight; }
  TuxCustomGridRowViewInfo* NewItemRowViewInfo() const { return FNewItemRowViewInfo; }
  bool HasNewItemRow() const { return FNewItemRowViewInfo != nullptr; }
  // Row view informations created by the last calculation.
  int RowsCreatedCount() const { return FRowsCreatedCount; }
  // The height still free above the last placed row's top.
  int RestHeight() const { return FRestHeight; }
  // The rows' content left edge and the width of the data.
  int DataWidth();
  // The top of the records below the new-item row.
  int RecordsTop();

  // Computed heights and the minimum the height options accept.
  virtual int CalculateDataRowHeight();
  virtual int CalculateGroupRowHeight();
  virtual int GetDataRowHeight() { return FDataRowHeight; }
  virtual int GetMinDataRowHeight() { return CalculateDataRowHeight(); }
  virtual int GetMinGroupRowHeight();
  // The height of one row when paging: data row height + RowSeparatorWidth.
  virtual int GetRowPagingHeight();
  // The pixel distance of scrolling Count rows, negative for Count > 0.
  virtual int GetPixelScrollSize(int Count);
  virtual bool IsDataRowHeightAssigned();
  virtual TClass GetNewItemRowViewInfoClass();
  virtual void CreateNewItemRowViewInfo();
  virtual void DestroyNewItemRowViewInfo();
  virtual void CalculateRows();

  // overrides of the records area
  void BeforeCalculate() override;
  void CalculateVisibleCount() override;
  void GetContentBounds(TRect& R) override;
  bool GetAutoDataRecordHeight() override;
  int GetItemLeftBound(int Index) override;
  int GetItemsOffset(int Count) override;
  int GetItemTopBound(int Index) override;
  void OffsetItem(int Index, int Offset) override;
  void Offset(int DX, int DY) override;
  TuxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  TClass GetPainterClass() override;
  void MainCalculate() override;

 private:
  int FDataRowHeight = 0;
  int FGroupRowHeight = 0;
  TuxCustomGridRowViewInfo* FNewItemRowViewInfo = nullptr;  // owned
  int FRowsCreatedCount = 0;
  int FRestHeight = 0;
};

// ---- the table view's layout ----

class TuxGridTableViewInfo : public TuxCustomGridTableViewInfo {
  PV_CLASS(TuxGridTableViewInfo, TuxCustomGridTableViewInfo)
 public:
  using OwnerType = TuxCustomGridView;
  explicit TuxGridTableViewInfo(TuxCustomGridView* AGridView);
  ~TuxGridTableViewInfo() override;

  TuxGridTableView* TableView() const;
  TuxGridTableController* TableController() const;
  TuxGridGroupByBoxViewInfo* GroupByBoxViewInfo() const { return FGroupByBoxViewInfo; }
  TuxGridHeaderViewInfo* HeaderViewInfo() const { return FHeaderViewInfo; }
  TuxGridFooterViewInfo* FooterViewInfo() const { return FFooterViewInfo; }
  TuxGridIndicatorViewInfo* IndicatorViewInfo() const { return FIndicatorViewInfo; }
  TuxGridRowsViewInfo* RowsViewInfo() const;
  int ExpandButtonIndent() const { return uxGridExpandButtonOffset; }
  // Expand button size + 2 × the expand button offset.
  int LevelIndent();
  // Indents in front of the data: grouped columns (less one in the Office 11
  // group row style), one more for a master view.
  int LevelCount();
  int LevelIndentsWidth() { return LevelCount() * LevelIndent(); }
  // Indents in front of a record of level Level.
  int GetLevelIndentCount(int Level);
  int GridLineWidth() const { return uxGridLineWidth; }
  TColor GridLineColor();
  // Cell borders of the grid line mode; IsRight asks for the right-most form.
  TuxBorders GetCellBorders(bool IsRight);
  int GroupRowSeparatorWidth();
  // The data width (cached at each calculation) and the scroll position.
  int DataWidth();
  int LeftPos();
  // The width given to this view as a detail of a master.
  int GetDetailWidth();
  // The data area: the records area widened up over the header and down over
  // the footer when Full is set.
  void GetDataAreaBounds(TRect& R, bool Full);
  void GetIndicatorAreaBounds(TRect& R);
  // Every part whose contents follow the horizontal scroll position.
  virtual void GetScrollableParts(std::vector<TuxCustomGridViewCellViewInfo*>& List);
  // The height of "Qq" in Font (the view's font when Font is nil).
  int TextHeightOf(TFont* Font);
  int HeaderHeight();
  int FooterHeight();
  // The site's client area less its visible scroll bars.
  TRect SiteClientBounds();
  // The footer as a part of the layout (nil without one).
  TuxCustomGridPartViewInfo* FooterPart() const;
  int GroupByBoxHeight();

  // class choices
  virtual TClass GetGroupByBoxViewInfoClass();
  virtual TClass GetHeaderViewInfoClass();
  virtual TClass GetFooterViewInfoClass();
  virtual TClass GetIndicatorViewInfoClass();
  virtual TClass GetFooterPainterClass();

  // overrides of the table view information
  void CreateViewInfos() override;
  void DestroyViewInfos(bool Recreating) override;
  void AfterCalculating() override;
  void BeforeCalculating() override;
  void DoCalculate() override;
  void GetClientBounds(TRect& R) override;
  TuxCustomGridHitTest* GetAreaHitTest(const TPoint& P) override;
  void GetPartBounds(TuxCustomGridPartViewInfo* Part, TRect& R) override;
  TClass GetRecordsViewInfoClass() override;
  int GetDefaultGridModeBufferCount() override;
  int GetFittingRecordCount() override;
  int FitHeight(int Height, int ExtraCount) override;
  int GetHeightForRecordCount(int Count) override;
  void GetHeight(int MaxHeight, int& Height, bool& FullyVisible) override;
  void GetWidth(int MaxWidth, int& Width) override;
  void OffsetContent(int DX, int DY) override;

 protected:
  virtual void CalculateParts();
  virtual void CalculateIndicator();

 private:
  TuxGridGroupByBoxViewInfo* FGroupByBoxViewInfo = nullptr;  // owned
  TuxGridHeaderViewInfo* FHeaderViewInfo = nullptr;          // owned
  TuxGridFooterViewInfo* FFooterViewInfo = nullptr;          // owned
  TuxGridIndicatorViewInfo* FIndicatorViewInfo = nullptr;    // owned
  int FDataWidth = -1;
  int FPrevDataRowHeight = 0;
};

// ---- rows ----

// The common view information of every row: level indents, group footers
// under the row, the row separator and the closing grid line.
class TuxCustomGridRowViewInfo : public TuxCustomGridRecordViewInfo {
  PV_CLASS(TuxCustomGridRowViewInfo, TuxCustomGridRecordViewInfo)
 public:
  TuxCustomGridRowViewInfo(TuxCustomGridRecordsViewInfo* ARecordsViewInfo, TuxCustomGridRecord* ARecord);
  explicit TuxCustomGridRowViewInfo(TuxGridRecordViewInfoCreateArgs* Args)
      : TuxCustomGridRowViewInfo(Args->RecordsViewInfo, Args->Record) {}
  ~TuxCustomGridRowViewInfo() override;

  TuxGridRowsViewInfo* RowsViewInfo() const;
  TuxGridTableViewInfo* TableViewInfo() const;
  TuxGridTableView* TableView() const;
  TuxCustomGridRow* GridRow() const;
  TuxGridIndicatorRowItemViewInfo* IndicatorItem() const { return FIndicatorItem; }
  // The indicator clears the link when the item goes.
  void IndicatorItemDestroyed() { FIndicatorItem = nullptr; }
  TuxGridRowFootersViewInfo* FootersViewInfo() const { return FFootersViewInfo; }

  int Level();
  int LevelIndentCount();
  int LevelIndentsWidth();
  int ContentLeft();
  int ContentWidth();
  int FootersHeight();
  int SeparatorWidth();
  // 1 when the row draws its own bottom grid line.
  int BottomLineHeight();
  // The row's data part: the height less footers, separator and bottom line.
  int DataHeight();
  // True when the record is the last of its group at the group level Level.
  bool IsLastInGroup(int Level);
  // The group footer index under this row that belongs to the group level of indent Index.
  int GetFooterIndexOfIndent(int Index);
  // The expand button inside R: offset 3 from the row's left, centred.
  TRect CalculateExpandButtonBoundsIn(const TRect& R);

  // Footer index G (innermost 0) shows a group footer under this row.
  virtual bool HasFooter(int G);
  virtual TRect GetLevelIndentBounds(int Index);
  virtual TRect GetLevelIndentBackgroundBounds(int Index);
  virtual TRect GetLevelIndentHorzLineBounds(int Index);
  virtual TRect GetLevelIndentVertLineBounds(int Index);
  virtual TRect GetSeparatorBounds();
  virtual TRect GetBottomLineBounds();
  // Around the calculation of all rows (not while measuring): merging cells.
  virtual void BeforeRowsRecalculation() {}
  virtual void AfterRowsCalculated() {}
  // Row sizing by the user; a height of 0 goes back to the computed height.
  virtual bool CanSize() { return false; }
  // The height the count of visible rows sees (a row with details may ask
  // for more to start the next page).
  virtual int GetVisibleRowHeight() { return GetHeight(); }
  virtual int GetRowHeight() { return GetHeight(); }
  virtual void SetRowHeight(int) {}
  virtual bool HasSeparator() { return true; }
  virtual bool HasFooters();
  virtual bool ShowBottomLine();
  virtual TClass GetFootersViewInfoClass();
  virtual void CalculateFooters();
  virtual TColor GetLevelIndentColor(int Index);

  // overrides of the record view information
  void Calculate(int ALeft, int ATop) override;
  int GetHeight() override;
  int GetWidth() override;
  int CalculateWidth() override;
  TuxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  bool MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) override;
  void Offset(int DX, int DY) override;
  void Invalidate() override;
  void GetExpandButtonAreaBounds(TRect& R) override;
  void CalculateExpandButtonBounds(TRect& R) override;
  TClass GetPainterClass() override;

 private:
  TuxGridIndicatorRowItemViewInfo* FIndicatorItem = nullptr;  // owned by the indicator
  TuxGridRowFootersViewInfo* FFootersViewInfo = nullptr;      // owned
};

// Paints the pieces common to all rows, then the record.
class TuxCustomGridRowPainter : public TuxCustomGridRecordPainter {
  PV_CLASS(TuxCustomGridRowPainter, TuxCustomGridRecordPainter)
 public:
  using TuxCustomGridRecordPainter::TuxCustomGridRecordPainter;
  TuxCustomGridRowViewInfo* RowViewInfo() const { return static_cast<TuxCustomGridRowViewInfo*>(ViewInfo); }
  void Paint() override;
  virtual void DrawFooters();
  virtual void DrawLevelIndents();
  virtual void DrawBottomLine();
  virtual void DrawSeparator();
};

// Paints the new-item row first, then the records.
class TuxGridRowsPainter : public TuxCustomGridRecordsPainter {
  PV_CLASS(TuxGridRowsPainter, TuxCustomGridRecordsPainter)
 public:
  using TuxCustomGridRecordsPainter::TuxCustomGridRecordsPainter;
  TuxGridRowsViewInfo* RowsViewInfo() const { return static_cast<TuxGridRowsViewInfo*>(ViewInfo); }
  void Paint() override;
  // One data row on its own (the drag image): every cell, then the cells area.
  static void DrawDataRowCells(TuxCanvas* Canvas, TuxCustomGridRowViewInfo* Row);
};

// Paints the table view in a fixed order and the rows' grid lines in one pass.
class TuxGridTablePainter : public TuxCustomGridTablePainter {
  PV_CLASS(TuxGridTablePainter, TuxCustomGridTablePainter)
 public:
  using OwnerType = TuxCustomGridView;
  using TuxCustomGridTablePainter::TuxCustomGridTablePainter;
  TuxGridTableViewInfo* TableViewInfo() const;
  TuxGridTableView* TableView() const;
  // While the records are drawn, cells add their borders here instead of
  // filling them; nil otherwise.
  std::vector<TRect>* GridLines() const { return FGridLines; }
  bool AddGridLine(const TRect& R);
  // Draws the collected lines with one multi-segment polyline call.
  virtual void DrawGridLines(TuxCanvas* ACanvas, const std::vector<TRect>& Lines);
  // Paints a part and keeps the view's background off it.
  void DrawPart(TuxCustomGridViewCellViewInfo* Part);
  virtual void DrawGroupByBox();
  virtual void DrawIndicator();
  virtual void DrawHeader();
  virtual void DrawFooter();
  // The scrolled and uncovered rectangles of a vertical (DY) or horizontal
  // (DX) pixel scroll.
  void GetScrollRects(int DX, int DY, TRect& ScrollRect, TRect& UpdateRect);
  // WholeArea: the area the rectangles are cut from.
  void GetScrollRects(int DX, int DY, TRect& ScrollRect, TRect& UpdateRect, TRect& WholeArea);
  // Moves the pixels that stay by (DX, DY) and invalidates the uncovered strip.
  void MovePixels(int DX, int DY);

  void PaintContent() override;
  void DrawFilterBar() override;
  void DrawRecords() override;
  bool CanScrollContent(int Count, int DX, int DY) override;
  void ScrollRecords(int Distance) override;
  void ScrollContent(int DX, int DY) override;

 private:
  // Invalidates the focused row, whose moved focus frame is drawn afresh.
  void InvalidateFocusedRecord();
  std::vector<TRect>* FGridLines = nullptr;
};
