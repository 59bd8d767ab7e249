// Layout and painting of the lookup grid. The view info computes a header
// band with one header per column (widths distributed over the control's
// width), rows of equal height under it, optional grid lines and two empty
// areas (right of the last column, below the last row); each cell is drawn by
// the editor view of its column's repository item, so the list shows values
// exactly as the corresponding editor would. The painter draws that picture.
#pragma once
#include <memory>
#include <vector>

#include "editors/uxedit.h"
#include "editors/uxeditstyle.h"
#include "grid/uxlookupgrid.h"

class TuxLookupGridPartViewInfo : public TObject {
  PV_CLASS(TuxLookupGridPartViewInfo, TObject)
 public:
  TRect Bounds{};
  TRect ContentBounds{};  // inside the grid lines
};

class TuxLookupGridColumnViewInfo : public TuxLookupGridPartViewInfo {
  PV_CLASS(TuxLookupGridColumnViewInfo, TuxLookupGridPartViewInfo)
 public:
  TuxLookupGridColumnViewInfo() = default;
  ~TuxLookupGridColumnViewInfo() override;
  TuxLookupGridColumn* Column = nullptr;
  TAlignment Alignment = taLeftJustify;
  TuxBorders Neighbors = 0;  // uxbLeft when not the first, uxbRight when not the last
  TuxBorders Borders = 0;    // the painter's header borders for those neighbours
  TuxDataSortOrder SortOrder = soNone;
  AnsiString Text;
  // Owned while cells of the column are computed.
  TuxCustomEditStyle* EditStyle = nullptr;
  TuxCustomEditViewData* EditViewData = nullptr;
};

class TuxLookupGridCellViewInfo : public TuxLookupGridPartViewInfo {
  PV_CLASS(TuxLookupGridCellViewInfo, TuxLookupGridPartViewInfo)
 public:
  TuxLookupGridCellViewInfo() = default;
  ~TuxLookupGridCellViewInfo() override;
  int ColumnIndex = -1;
  bool Focused = false;  // the grid's focused column
  TuxBorders Borders = 0;
  TColor Color = clWindow;       // the background the cell was calculated with
  TColor TextColor = clWindowText;
  TuxCustomEditViewInfo* EditViewInfo = nullptr;  // owned
};

class TuxLookupGridRowViewInfo : public TObject {
  PV_CLASS(TuxLookupGridRowViewInfo, TObject)
 public:
  TuxLookupGridRowViewInfo() = default;
  ~TuxLookupGridRowViewInfo() override { Clear(); }
  int Count() const { return static_cast<int>(FCells.size()); }
  TuxLookupGridCellViewInfo* Items(int Index) const { return FCells.at(static_cast<std::size_t>(Index)); }
  TuxLookupGridCellViewInfo* Add();
  void Clear();

  int RowIndex = -1;
  int RecordIndex = -1;
  bool Focused = false;
  TRect Bounds{};
  TRect ContentBounds{};
  TuxBorders Borders = 0;

 private:
  std::vector<TuxLookupGridCellViewInfo*> FCells;  // owned
};

class TuxLookupGridColumnsViewInfo : public TObject {
  PV_CLASS(TuxLookupGridColumnsViewInfo, TObject)
 public:
  ~TuxLookupGridColumnsViewInfo() override { Clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TuxLookupGridColumnViewInfo* Items(int Index) const { return FItems.at(static_cast<std::size_t>(Index)); }
  TuxLookupGridColumnViewInfo* Add();
  void Clear();

 private:
  std::vector<TuxLookupGridColumnViewInfo*> FItems;  // owned
};

class TuxLookupGridRowsViewInfo : public TObject {
  PV_CLASS(TuxLookupGridRowsViewInfo, TObject)
 public:
  ~TuxLookupGridRowsViewInfo() override { Clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TuxLookupGridRowViewInfo* Items(int Index) const { return FItems.at(static_cast<std::size_t>(Index)); }
  TuxLookupGridRowViewInfo* Add();
  void Clear();
  // The laid-out row of RowIndex, nil when that row is not laid out.
  TuxLookupGridRowViewInfo* FindByRowIndex(int RowIndex) const;

 private:
  std::vector<TuxLookupGridRowViewInfo*> FItems;  // owned
};

enum TuxLookupGridTopRowMode { lgtmNone, lgtmForward, lgtmBackward };

class TuxLookupGridViewInfo : public TObject {
  PV_CLASS(TuxLookupGridViewInfo, TObject)
 public:
  using OwnerType = TuxCustomLookupGrid;
  explicit TuxLookupGridViewInfo(TuxCustomLookupGrid* AGrid);
  ~TuxLookupGridViewInfo() override;

  TuxCustomLookupGrid* Grid() const { return FGrid; }
  TuxLookupGridColumnsViewInfo* Columns() const { return FColumns.get(); }
  TuxLookupGridRowsViewInfo* Rows() const { return FRows.get(); }
  int BorderSize = 0;
  TRect HeaderRect{};
  TRect RowsRect{};
  TRect VisibleRowsRect{};  // the rows shown completely
  TRect EmptyRectRight{};
  TRect EmptyRectBottom{};
  int FullRowCount = 0;      // rows shown completely; at least 1 when any row is shown
  int LaidOutRowCount = 0;   // rows laid out, the last one possibly cut
  int MinRowHeight = 0;
  TuxLookupGridTopRowMode TopRowMode = lgtmNone;
  int InternalTopRowIndex = 0;

  // The height of one row when sizing: MinRowHeight plus a horizontal line.
  int GetRowHeight();
  // The grid's client rectangle (inside border and scroll bars).
  TRect ClientBounds();

  // -- virtual operations --
  virtual int GetHeaderHeight();
  virtual void CalcHeaderRect();
  virtual void CalcBlankAreas();
  virtual void LayoutColumns();
  virtual void CalcRows();
  virtual void Calculate();
  // The top row that lets the rows from Index fill the rows area.
  virtual int AdjustTopRowIndex(int Index);
  virtual void InitColumnStyle(TuxLookupGridColumnViewInfo* ColumnViewInfo, TuxLookupGridColumn* Column);
  virtual void BeginCellsCalc(TuxLookupGridColumnViewInfo* ColumnViewInfo, TuxLookupGridColumn* Column);
  virtual void EndCellsCalc(TuxLookupGridColumnViewInfo* ColumnViewInfo, TuxLookupGridColumn* Column);
  virtual TColor GetBackgroundColor();
  virtual TFont* GetFont();
  virtual TColor GetTextColor();
  virtual TColor GetGridLineColor() { return clBtnFace; }
  virtual int GetGridLineWidth() { return 1; }
  virtual TColor GetHeaderColor();
  virtual TFont* GetHeaderFont();
  virtual TColor GetHeaderTextColor();
  virtual TColor GetSelectionColor();
  virtual TColor GetSelectionTextColor();

  // Lays out one row at Top (moved to the row's bottom).
  TuxLookupGridRowViewInfo* AddRow(int RowIndex, int& Top);
  // The focused flag and the cells of a laid-out row, again.
  void RecalculateRow(TuxLookupGridRowViewInfo* Row);
  void CalculateCell(TuxLookupGridRowViewInfo* Row, TuxLookupGridCellViewInfo* Cell);

 private:
  TuxLookAndFeelPainterClass LFPainter();
  TuxCustomLookupGrid* FGrid;
  std::unique_ptr<TuxLookupGridColumnsViewInfo> FColumns;
  std::unique_ptr<TuxLookupGridRowsViewInfo> FRows;
};

class TuxLookupGridPainter : public TObject {
  PV_CLASS(TuxLookupGridPainter, TObject)
 public:
  using OwnerType = TuxCustomLookupGrid;
  explicit TuxLookupGridPainter(TuxCustomLookupGrid* AGrid);
  ~TuxLookupGridPainter() override;

  TuxCustomLookupGrid* Grid() const { return FGrid; }
  TuxLookAndFeelPainterClass LFPainterClass() const { return FLFPainterClass; }
  void SetLFPainterClass(TuxLookAndFeelPainterClass Value) { FLFPainterClass = Value; }
  // The grid's canvas once it has a window, else a screen canvas of its own
  // (sizes can be measured before the drop-down is shown).
  TuxCanvas* Canvas();
  TuxLookupGridViewInfo* ViewInfo() const;

  // -- virtual operations --
  virtual void DrawBorder();
  virtual void DrawCell(TuxLookupGridCellViewInfo* Cell);
  virtual void Paint();
  virtual void DrawEmptyAreas();
  virtual void DrawHeaders();
  virtual void DrawRow(TuxLookupGridRowViewInfo* Row);
  virtual void DrawRows();

 private:
  void DrawLineFrame(const TRect& R, TuxBorders Borders);
  TuxCustomLookupGrid* FGrid;
  std::unique_ptr<TuxScreenCanvas> FCanvas;
  TuxLookAndFeelPainterClass FLFPainterClass = nullptr;
};
