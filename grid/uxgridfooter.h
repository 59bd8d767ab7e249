// The footer under the rows of a table view, with one summary cell per
// column that has a footer summary, and the group footers under the last row
// of a group with the group footer summaries of that group. Both are column
// containers that line their cells up with the column headers.
#pragma once
#include <vector>

#include "grid/uxgridheader.h"
#include "grid/uxgridtablelayout.h"

class TuxGridTableView;
class TuxGridColumn;
class TuxCustomGridRow;
class TuxGridFooterViewInfo;
class TuxGridRowFooterViewInfo;
class TuxGridRowFootersViewInfo;

// ---- the view footer ----

// One summary cell of the footer.
class TuxGridFooterCellViewInfo : public TuxGridColumnHeaderViewInfo {
  PV_CLASS(TuxGridFooterCellViewInfo, TuxGridColumnHeaderViewInfo)
 public:
  // A footer cell has none of the header's areas.
  TuxGridFooterCellViewInfo(TuxGridColumnContainerViewInfo* AContainer, TuxGridColumn* AColumn);
  TuxGridFooterViewInfo* FooterViewInfo() const;
  // The painter's footer cell offset: the inset of the content on every side.
  int CellOffset();
  // The index of the summary item the cell shows, -1 when the column has none.
  int SummaryItemIndex() { return GetSummaryItemIndex(); }
  bool HasSummary() { return GetSummaryItemIndex() != -1; }

  virtual int GetSummaryItemIndex();
  virtual AnsiString GetSummaryText();
  // Places the cell; the footer gives every measure.
  void CalculateCell(int ALeft, int ATop, int AWidth, int AHeight);

  // -- the header's answers that a footer cell changes --
  void CreateAreas() override {}
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  using TuxGridColumnHeaderViewInfo::Calculate;
  TuxBorders CalculateNeighbors() override { return 0; }
  int CalculateHeight() override;
  int GetBestFitWidth() override;
  bool CanPress() override { return false; }
  bool CanHorzSize() override { return false; }
  bool CanFilter() override { return false; }
  bool CanSort() override { return false; }
  bool IsDesignSelected() override { return false; }
  TuxBorders GetBorders() override { return uxAllBorders; }
  int GetBorderWidth(TuxBorder Side) override;
  TAlignment GetAlignmentHorz() override;
  TuxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  void GetText(AnsiString& AText) override { AText = GetSummaryText(); }
  bool CalculateMultiLine() override;
  bool CalculateMultiLinePainting() override { return CalculateMultiLine(); }
  bool ShowEndEllipsis() override { return false; }
  void GetViewParams(TuxPaintParams& Params) override;
  TBitmap* GetBackgroundBitmap() override;
  TuxGridCellState GetState() override { return gcsNone; }
  bool IsHotTrackable() override { return false; }
  bool IsVisible() override;
  bool HasHint() override { return false; }
  bool HasCustomDraw() override;
  bool DoCustomDraw(TuxCanvas* Canvas) override;
  TClass GetHitTestClass() override;
  TClass GetPainterClass() override;
  // Footer cells are never pressed and fire no header click.
  bool MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) override;
};

// The footer: a separator at its top, then a border around the cells.
class TuxGridFooterViewInfo : public TuxGridHeaderViewInfo {
  PV_CLASS(TuxGridFooterViewInfo, TuxGridHeaderViewInfo)
 public:
  using TuxGridHeaderViewInfo::TuxGridHeaderViewInfo;
  TuxGridFooterCellViewInfo* FooterItems(int Index) { return static_cast<TuxGridFooterCellViewInfo*>(Items(Index)); }
  // The painter's footer border width on every side where it draws a border.
  int BorderWidth(TuxBorder Side);
  // The separator strip at the top (empty without one).
  TRect SeparatorBounds();
  // The part below the separator, the cells area inside the borders.
  TRect BordersBounds();
  TRect CellsAreaBounds();
  // The widest cell of Column (for the column's best fit), 0 without one.
  int GetCellBestFitWidth(TuxGridColumn* Column);

  // Where the columns start: the header's left edge in the footer's place.
  virtual int ColumnsOrigin() { return Bounds.left; }
  virtual int GetSeparatorWidth();
  virtual TuxBorders GetFooterBorders();
  // The left edge of the column's cell and its width (the header's measures).
  virtual void GetCellHorzBounds(int Index, int& ALeft, int& AWidth);
  // The width a cell is measured in before the footer is placed.
  virtual int GetCellMeasureWidth(int Index);
  virtual void CalculateCells();
  // The footer's own parameters: no row, no column, level -1.
  virtual void GetFooterParams(TuxPaintParams& Params);

  int GetKind() override { return uxckFooter; }
  TClass GetItemClass() override;
  TuxGridColumnHeaderViewInfo* CreateItem(TuxGridColumn* Column) override;
  int CalculateItemHeight() override;
  int CalculateHeight() override;
  int CalculateWidth() override;
  int GetPartAlignment() override { return uxpaBottom; }
  bool IsFullWidth() override { return false; }
  bool IsScrollable() override { return true; }
  bool IsVisible() override;
  void GetViewParams(TuxPaintParams& Params) override { GetFooterParams(Params); }
  TBitmap* GetBackgroundBitmap() override;
  TClass GetHitTestClass() override;
  TClass GetPainterClass() override;
  // No auto width of its own: the cells follow the header.
  void CalculateColumnWidths() override {}
  void CalculateColumnAutoWidths() override {}
  void CalculateItems() override { CalculateCells(); }
  void GetZonesAreaBounds(TRect& R) override { R = TRect{}; }
  int GetItemZoneIndex(const TPoint&) override { return -1; }
  void Calculate(int ALeft, int ATop, int AWidth, int AHeight) override;
  using TuxGridHeaderViewInfo::Calculate;
  void Offset(int DX, int DY) override;
};

// ---- group footers ----

class TuxGridRowFooterCellViewInfo : public TuxGridFooterCellViewInfo {
  PV_CLASS(TuxGridRowFooterCellViewInfo, TuxGridFooterCellViewInfo)
 public:
  TuxGridRowFooterCellViewInfo(TuxGridColumnContainerViewInfo* AContainer, TuxGridColumn* AColumn)
      : TuxGridFooterCellViewInfo(AContainer, AColumn) {}
  TuxGridRowFooterViewInfo* RowFooterViewInfo() const;
  int GetSummaryItemIndex() override;
  AnsiString GetSummaryText() override;
  void GetViewParams(TuxPaintParams& Params) override;
  TClass GetHitTestClass() override;
};

// One group footer under a row; Index 0 is the innermost footer level.
class TuxGridRowFooterViewInfo : public TuxGridFooterViewInfo {
  PV_CLASS(TuxGridRowFooterViewInfo, TuxGridFooterViewInfo)
 public:
  TuxGridRowFooterViewInfo(TuxGridRowFootersViewInfo* AContainer, int AIndex);
  TuxGridRowFootersViewInfo* Container() const { return FContainer; }
  int Index() const { return FIndex; }
  TuxCustomGridRowViewInfo* RowViewInfo() const;
  TuxCustomGridRow* GridRow() const;
  // The group level whose summaries the footer shows.
  int GroupLevel();
  // The level indents in front of the footer, in pixels.
  int Indent();

  bool IsPart() override { return false; }
  int ColumnsOrigin() override { return Bounds.left - Indent(); }
  int GetSeparatorWidth() override { return 0; }
  void GetCellHorzBounds(int Index, int& ALeft, int& AWidth) override;
  int GetCellMeasureWidth(int Index) override;
  void GetFooterParams(TuxPaintParams& Params) override;
  TClass GetItemClass() override;
  TuxGridColumnHeaderViewInfo* CreateItem(TuxGridColumn* Column) override;
  int CalculateWidth() override;
  bool IsVisible() override { return true; }
  bool IsScrollable() override { return false; }
  TClass GetHitTestClass() override;
  // Placed by the row, not by the header.
  void Calculate(int ALeft, int ATop, int AWidth, int AHeight) override;
  using TuxGridFooterViewInfo::Calculate;

 private:
  TuxGridRowFootersViewInfo* FContainer;
  int FIndex;
};

// The group footers under one row, stacked from the innermost level outwards.
class TuxGridRowFootersViewInfo : public TObject {
  PV_CLASS(TuxGridRowFootersViewInfo, TObject)
 public:
  using OwnerType = TuxCustomGridRowViewInfo;
  explicit TuxGridRowFootersViewInfo(TuxCustomGridRowViewInfo* ARowViewInfo);
  ~TuxGridRowFootersViewInfo() override;

  TuxCustomGridRowViewInfo* RowViewInfo() const { return FRowViewInfo; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TuxGridRowFooterViewInfo* Items(int Index) const { return FItems.at(static_cast<std::size_t>(Index)); }
  // The footer of footer level Index (0 innermost), nil when the row shows none there.
  TuxGridRowFooterViewInfo* FindItem(int Index) const;
  // The bounds of the footer of footer level Index; false when there is none.
  bool GetFooterBounds(int Index, TRect& R) const;
  // The sum of the footers' heights, cached until the row is recalculated.
  int Height();
  // Places the footers, the first at (ALeft + its indent, ATop).
  void Calculate(int ALeft, int ATop);
  void Offset(int DX, int DY);
  TuxCustomGridHitTest* GetHitTest(const TPoint& P);
  void Paint(TuxCanvas* Canvas);
  // The widest group footer cell of Column in this row, 0 without one.
  int GetCellBestFitWidth(TuxGridColumn* Column);

  virtual TuxGridRowFooterViewInfo* CreateItem(int Index);
  // Makes a footer for every footer level the row shows.
  virtual void CreateItems();
  virtual void DestroyItems();

 private:
  TuxCustomGridRowViewInfo* FRowViewInfo;
  std::vector<TuxGridRowFooterViewInfo*> FItems;  // owned
  int FHeight = -1;
};

// ---- painters ----

class TuxGridFooterPainter : public TuxGridHeaderPainter {
  PV_CLASS(TuxGridFooterPainter, TuxGridHeaderPainter)
 public:
  using TuxGridHeaderPainter::TuxGridHeaderPainter;
  TuxGridFooterViewInfo* FooterViewInfo() const { return static_cast<TuxGridFooterViewInfo*>(ViewInfo); }
  virtual void DrawSeparator();
  virtual void DrawFooterBorder();
  bool DrawItemsFirst() override;
  void DrawBorders() override;
};

class TuxGridFooterCellPainter : public TuxGridColumnHeaderPainter {
  PV_CLASS(TuxGridFooterCellPainter, TuxGridColumnHeaderPainter)
 public:
  using TuxGridColumnHeaderPainter::TuxGridColumnHeaderPainter;
  TuxGridFooterCellViewInfo* FooterCellViewInfo() const { return static_cast<TuxGridFooterCellViewInfo*>(ViewInfo); }
  void DrawContent() override;
  void DrawAreas() override {}
  void DrawPressed() override {}
};
