// Data rows of a table view: one record shown as a row of cells (vertically
// merging equal cells of merging columns) with an optional preview line, the
// background area of the row's cells, and the new-item row at the top of
// the rows with its info text and separator; their painters.
#pragma once
#include <vector>

#include "grid/uxgridrecordsinfo.h"
#include "grid/uxgridtablelayout.h"

class TuxGridTableView;
class TuxGridColumn;
class TuxGridDataRow;
class TuxGridDataRowViewInfo;
class TuxGridDataCellViewInfo;
class TuxGridColumnHeaderViewInfo;

// A press on a row's preview line.
class TuxGridPreviewHitTest : public TuxGridRecordCellHitTest {
  PV_CLASS(TuxGridPreviewHitTest, TuxGridRecordCellHitTest)
 public:
  int GetHitTestCode() override { return 231; }
};

// A cell that lives in a row: borders in the view's grid line colour, one
// pixel wide, and the view's cell parameters for its record.
class TuxGridCellViewInfo : public TuxGridTableCellViewInfo {
  PV_CLASS(TuxGridCellViewInfo, TuxGridTableCellViewInfo)
 public:
  using TuxGridTableCellViewInfo::TuxGridTableCellViewInfo;
  TuxCustomGridRowViewInfo* RowViewInfo() const;
  TuxGridTableView* GridTableView() const;
  TuxGridTableViewInfo* GridTableViewInfo() const;

  TColor GetBorderColor(TuxBorder Side) override;
  int GetBorderWidth(TuxBorder Side) override;
  void GetViewParams(TuxPaintParams& Params) override;
};

// Draws one border of a row's cell: into the table painter's grid-line
// collection while it collects, else straight onto the canvas.
void uxGridDrawCellBorder(TuxCanvas* Canvas, TuxCustomGridCellViewInfo* Cell, TuxBorder Side);

// ---- data cells ----

class TuxGridDataCellViewInfo : public TuxGridTableDataCellViewInfo {
  PV_CLASS(TuxGridDataCellViewInfo, TuxGridTableDataCellViewInfo)
 public:
  using TuxGridTableDataCellViewInfo::TuxGridTableDataCellViewInfo;
  ~TuxGridDataCellViewInfo() override;

  TuxGridDataRowViewInfo* RowViewInfo() const;
  TuxGridColumn* Column() const;
  TuxGridTableView* GridTableView() const;
  TuxGridTableViewInfo* GridTableViewInfo() const;

  // -- vertical merging --
  // This cell covers the equal cells of the rows below it.
  bool IsMerging() const { return !FMergedCells.empty(); }
  // This cell is covered by the cell of a row above (MergingCell).
  bool IsMerged() const { return FMergingCell != nullptr; }
  TuxGridDataCellViewInfo* MergingCell() const { return FMergingCell; }
  int MergedCellCount() const { return static_cast<int>(FMergedCells.size()); }
  TuxGridDataCellViewInfo* MergedCells(int Index) const { return FMergedCells.at(static_cast<std::size_t>(Index)); }
  // The cell's own rectangle from before merging.
  TRect OriginalBounds() const { return FOriginalBounds; }
  int OriginalHeight() const { return FOriginalBounds.bottom - FOriginalBounds.top; }
  // Merges the equal cells of the following rows into this one.
  void DoMerging();
  // Drops the merge: flags and list reset, the cell's own bottom back.
  void RemoveMerging();

  // The cell may start a merge: its row is no expanded master row and its
  // column merges cells.
  virtual bool CanCellMerging();
  // The merging comparison of the column: same properties, equal values,
  // then the column's two merging events.
  virtual bool CanMergeWith(TuxGridDataCellViewInfo* Cell);
  // The cell shows the state of: itself, or for a merging cell the covered
  // cell whose row is the focused row.
  TuxGridDataCellViewInfo* GetFocusedMergedCell();

  // -- the data cell's answers that rows change --
  TuxBorders GetBorders() override;
  TColor GetBorderColor(TuxBorder Side) override;
  int GetBorderWidth(TuxBorder Side) override;
  bool IsVisible() override;
  bool IsVisibleForHitTest() override { return Visible; }
  bool HasHitTestPoint(const TPoint& P) override;
  // A merged cell answers for its own rectangle with its merging cell.
  TuxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  bool CalculateSelected() override;
  bool IsFocusedCell() override;
  TClass GetPainterClass() override;
  void GetPaintBounds(TRect& R) override;
  void Calculate(int ALeft, int ATop, int AWidth, int AHeight) override;
  using TuxGridTableDataCellViewInfo::Calculate;
  void Offset(int DX, int DY) override;
  void Invalidate() override;
  using TuxGridTableDataCellViewInfo::Invalidate;
  bool MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) override;

 private:
  friend class TuxGridDataRowViewInfo;
  std::vector<TuxGridDataCellViewInfo*> FMergedCells;
  TuxGridDataCellViewInfo* FMergingCell = nullptr;
  TRect FOriginalBounds{};
};

// The background of a row's cells, shown only while the view has no
// visible column.
class TuxGridDataRowCellsAreaViewInfo : public TuxGridCellViewInfo {
  PV_CLASS(TuxGridDataRowCellsAreaViewInfo, TuxGridCellViewInfo)
 public:
  using TuxGridCellViewInfo::TuxGridCellViewInfo;
  TuxBorders GetBorders() override;
  bool IsVisible() override;
  TClass GetPainterClass() override;
};

// The preview line of a data row: the text of the preview column.
class TuxGridPreviewCellViewInfo : public TuxGridDataCellViewInfo {
  PV_CLASS(TuxGridPreviewCellViewInfo, TuxGridDataCellViewInfo)
 public:
  using TuxGridDataCellViewInfo::TuxGridDataCellViewInfo;
  int LeftIndent();
  int RightIndent();

  bool CanCellMerging() override { return false; }
  TuxBorders GetBorders() override;
  int CalculateHeight() override;
  bool CalculateMultiLine() override { return true; }
  bool GetCellAutoHeight() override;
  int GetMaxLineCount() override;
  void GetTextAreaBounds(TRect& R) override;
  // The editor draws its text between the indents: its usual 1-pixel
  // offsets become LeftIndent - 1 and RightIndent - 1.
  void GetEditContentOffsets(TRect& R) override;
  void GetViewParams(TuxPaintParams& Params) override;
  TBitmap* GetBackgroundBitmap() override;
  bool HasBackgroundBitmap() override;
  TClass GetHitTestClass() override;
  bool IsFocusedCell() override { return false; }
  bool CanShowEditor() override { return false; }
};

// ---- data rows ----

class TuxGridDataRowViewInfo : public TuxCustomGridRowViewInfo {
  PV_CLASS(TuxGridDataRowViewInfo, TuxCustomGridRowViewInfo)
 public:
  TuxGridDataRowViewInfo(TuxCustomGridRecordsViewInfo* ARecordsViewInfo, TuxCustomGridRecord* ARecord);
  explicit TuxGridDataRowViewInfo(TuxGridRecordViewInfoCreateArgs* Args)
      : TuxGridDataRowViewInfo(Args->RecordsViewInfo, Args->Record) {}
  ~TuxGridDataRowViewInfo() override;

  TuxGridDataRow* GridDataRow() const;
  // One slot per header column; the cell is made on first use.
  int CellViewInfoCount();
  TuxGridDataCellViewInfo* CellViewInfos(int Index);
  // The made cell of a slot, or nil.
  TuxGridDataCellViewInfo* InternalCellViewInfos(int Index) const;
  TuxGridDataRowCellsAreaViewInfo* CellsAreaViewInfo() const { return FCellsAreaViewInfo; }
  // Only while a preview is active.
  TuxGridPreviewCellViewInfo* PreviewViewInfo() const { return FPreviewViewInfo; }
  TRect CellsAreaBounds() const { return FCellsAreaBounds; }
  int CellHeight();
  virtual bool HasPreview();
  int PreviewHeight();
  // Paints every shown cell, then the cells area (also for a drag image).
  void PaintCells(TuxCanvas* Canvas);

  // -- virtual operations --
  virtual TClass GetCellViewInfoClass(int Index);
  virtual TClass GetCellsAreaViewInfoClass();
  virtual TClass GetPreviewViewInfoClass();
  // The header of the slot's column, or nil.
  virtual TuxGridColumnHeaderViewInfo* GetHeaderViewInfo(int Index);
  // The left edge of the slot's header without its left extension, taken
  // from the rows' scrolled content left and the header widths (so it holds
  // whether or not the header has been moved yet).
  int GetHeaderLeft(int Index);
  virtual bool IsCellVisible(int Index);
  virtual int GetCellLeftBound(int Index);
  virtual int GetCellWidth(int Index);
  // The height of the cells: the data part without the preview.
  virtual int CalculateCellHeight();
  // The row's data part (cells and preview) without the row-level parts.
  virtual int CalculateDataPartHeight();
  virtual int CalculatePreviewHeight();
  virtual void CalculateCellsAreaBounds(TRect& R);
  virtual void CalculatePreviewBounds(TRect& R);
  virtual void CalculateCell(int Index);
  virtual void CalculateCells();
  // Whether the row shows cells (the new-item row may show its info text instead).
  virtual bool ShowCells() { return true; }
  // Row sizing by the user.
  bool CanSize() override;
  int GetRowHeight() override;
  void SetRowHeight(int Value) override;
  // Cell merging, after all rows are calculated / before the next calculation.
  void AfterRowsCalculated() override;
  void BeforeRowsRecalculation() override;
  // A row laid out again on its own: the cells covering its merged cells
  // take its new state (focus, selection) and are repainted.
  void AfterRecalculation() override;

  // -- the row's answers --
  int CalculateHeight() override;
  void Calculate(int ALeft, int ATop) override;
  using TuxCustomGridRowViewInfo::Calculate;
  bool GetCellAutoHeight() override;
  int GetCellCount() override { return CellViewInfoCount(); }
  TuxCustomGridCellViewInfo* GetCellViewInfoByItem(TuxCustomGridTableItem* Item) override;
  void GetItemCellBounds(TuxCustomGridTableItem* Item, TRect& R) override;
  TuxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void GetPaintBounds(TRect& R) override;
  void Invalidate() override;
  void Offset(int DX, int DY) override;
  void ResetParams() override;
  TClass GetPainterClass() override;

 protected:
  void FreeCell(int Index);
  void CreatePreview();
  void DestroyPreview();

 private:
  std::vector<TuxGridDataCellViewInfo*> FCellViewInfos;  // owned, nil until used
  TuxGridDataRowCellsAreaViewInfo* FCellsAreaViewInfo = nullptr;  // owned
  TuxGridPreviewCellViewInfo* FPreviewViewInfo = nullptr;         // owned
  TRect FCellsAreaBounds{};
  int FCellHeight = -1;
};

// The row above the data where a new record is typed.
class TuxGridNewItemRowViewInfo : public TuxGridDataRowViewInfo {
  PV_CLASS(TuxGridNewItemRowViewInfo, TuxGridDataRowViewInfo)
 public:
  using TuxGridDataRowViewInfo::TuxGridDataRowViewInfo;
  int SeparatorWidth();
  TColor SeparatorColor();
  // The separator bar below the cells.
  TRect NewItemSeparatorBounds();
  AnsiString InfoText();
  // The info text shows while the row is not the focused row of the focused view.
  bool ShowInfoText();
  TRect InfoTextBounds();
  void GetInfoTextParams(TuxPaintParams& Params);

  // Forgets the height computed for the last calculation.
  void ResetHeight() { FHeight = -1; }
  bool HasPreview() override { return false; }
  int GetCellLeftBound(int Index) override;
  int GetCellWidth(int Index) override;
  int CalculateDataPartHeight() override;
  int CalculatePreviewHeight() override { return 0; }
  bool ShowCells() override { return !ShowInfoText(); }
  bool CanSize() override { return false; }
  void AfterRowsCalculated() override {}

  int CalculateHeight() override;
  bool GetCellAutoHeight() override { return false; }
  bool HasSeparator() override { return false; }
  bool ShowBottomLine() override { return false; }
  // Not one of the listed records: shown and hit whenever it is laid out.
  bool IsVisible() override { return Visible && Calculated; }
  bool IsVisibleForPainting() override { return IsVisible(); }
  bool IsVisibleForHitTest() override { return IsVisible(); }
  bool HasFooters() override { return false; }
  TClass GetPainterClass() override;

 private:
  int FHeight = -1;
};

// ---- painters ----

class TuxGridDataCellPainter : public TuxGridTableDataCellPainter {
  PV_CLASS(TuxGridDataCellPainter, TuxGridTableDataCellPainter)
 public:
  using TuxGridTableDataCellPainter::TuxGridTableDataCellPainter;
  void DrawBorder(TuxBorder Side) override;
  // Where the editor covers less than the content (the preview's indents),
  // the rest of the content takes the cell's background first.
  void DrawContent() override;
};

class TuxGridDataRowCellsAreaPainter : public TuxCustomGridCellPainter {
  PV_CLASS(TuxGridDataRowCellsAreaPainter, TuxCustomGridCellPainter)
 public:
  using TuxCustomGridCellPainter::TuxCustomGridCellPainter;
  void DrawBorder(TuxBorder Side) override;
};

class TuxGridDataRowPainter : public TuxCustomGridRowPainter {
  PV_CLASS(TuxGridDataRowPainter, TuxCustomGridRowPainter)
 public:
  using TuxCustomGridRowPainter::TuxCustomGridRowPainter;
  TuxGridDataRowViewInfo* DataRowViewInfo() const { return static_cast<TuxGridDataRowViewInfo*>(ViewInfo); }
  virtual void DrawCells();
  virtual void DrawPreview();
  void Paint() override;
};

class TuxGridNewItemRowPainter : public TuxGridDataRowPainter {
  PV_CLASS(TuxGridNewItemRowPainter, TuxGridDataRowPainter)
 public:
  using TuxGridDataRowPainter::TuxGridDataRowPainter;
  TuxGridNewItemRowViewInfo* NewItemRowViewInfo() const { return static_cast<TuxGridNewItemRowViewInfo*>(ViewInfo); }
  virtual void DrawInfoText();
  virtual void DrawNewItemSeparator();
  void DrawCells() override;
  void Paint() override;
};
