// The controller of the row-and-column table view and the hit tests of the
// view's parts. On top of the record navigation of the custom table
// controller it adds the horizontal dimension: the focused column and cell
// navigation with the arrow keys, Home and End, horizontal scrolling in
// pixels (LeftPos), the pressed column header and sorting by header clicks,
// the selection of whole columns (cell multi-selection), the new-item row at
// the top and the view's scroll bars.
#pragma once
#include <memory>
#include <vector>

#include "grid/uxgridtable.h"
#include "grid/uxgridtablecontroller.h"

class TuxGridTableView;
class TuxGridColumn;
class TuxGridMasterDataRow;
class TuxGridTableViewInfo;

// Where a column is shown when a hit test names it.
enum TuxGridColumnContainerKind { ccNone, ccCustomizationForm, ccHeader, ccGroupByBox, ccFooter };

// ---- hit tests of the table view's parts ----

class TuxGridGroupByBoxHitTest : public TuxCustomGridViewHitTest {
  PV_CLASS(TuxGridGroupByBoxHitTest, TuxCustomGridViewHitTest)
 public:
  int GetHitTestCode() override { return 201; }
};

// A hit test that names a column and the container that shows it.
class TuxCustomGridColumnHitTest : public TuxCustomGridViewHitTest {
  PV_CLASS(TuxCustomGridColumnHitTest, TuxCustomGridViewHitTest)
 public:
  TuxGridColumn* Column = nullptr;
  TuxGridColumnContainerKind ColumnContainerKind = ccNone;
};

// Drags the column (moving) when the column can move.
class TuxGridColumnHeaderHitTest : public TuxCustomGridColumnHitTest {
  PV_CLASS(TuxGridColumnHeaderHitTest, TuxCustomGridColumnHitTest)
 public:
  int GetHitTestCode() override { return 202; }
  TClass DragAndDropObjectClass() override;
};

class TuxGridColumnHeaderHorzSizingEdgeHitTest : public TuxCustomGridColumnHitTest {
  PV_CLASS(TuxGridColumnHeaderHorzSizingEdgeHitTest, TuxCustomGridColumnHitTest)
 public:
  int GetHitTestCode() override { return 203; }
  TCursor Cursor() override { return crGridHorzSize; }
  TClass DragAndDropObjectClass() override;
};

class TuxGridColumnHeaderFilterButtonHitTest : public TuxCustomGridColumnHitTest {
  PV_CLASS(TuxGridColumnHeaderFilterButtonHitTest, TuxCustomGridColumnHitTest)
 public:
  int GetHitTestCode() override { return 204; }
};

class TuxGridFooterHitTest : public TuxCustomGridViewHitTest {
  PV_CLASS(TuxGridFooterHitTest, TuxCustomGridViewHitTest)
 public:
  int GetHitTestCode() override { return 205; }
};

class TuxGridFooterCellHitTest : public TuxCustomGridColumnHitTest {
  PV_CLASS(TuxGridFooterCellHitTest, TuxCustomGridColumnHitTest)
 public:
  int GetHitTestCode() override { return 206; }
};

class TuxGridGroupFooterHitTest : public TuxGridFooterHitTest {
  PV_CLASS(TuxGridGroupFooterHitTest, TuxGridFooterHitTest)
 public:
  int GetHitTestCode() override { return 207; }
};

class TuxGridGroupFooterCellHitTest : public TuxGridFooterCellHitTest {
  PV_CLASS(TuxGridGroupFooterCellHitTest, TuxGridFooterCellHitTest)
 public:
  int GetHitTestCode() override { return 208; }
};

// The indicator cell of a row; with MultiSelect set it shows the select-row cursor.
class TuxGridRowIndicatorHitTest : public TuxGridRecordHitTest {
  PV_CLASS(TuxGridRowIndicatorHitTest, TuxGridRecordHitTest)
 public:
  int GetHitTestCode() override { return 213; }
  TCursor Cursor() override { return MultiSelect ? crGridSelectRow : crDefault; }
  bool MultiSelect = false;
};

class TuxGridRowSizingEdgeHitTest : public TuxGridRecordHitTest {
  PV_CLASS(TuxGridRowSizingEdgeHitTest, TuxGridRecordHitTest)
 public:
  int GetHitTestCode() override { return 214; }
  TCursor Cursor() override { return crGridVertSize; }
  TClass DragAndDropObjectClass() override;
};

class TuxGridIndicatorHitTest : public TuxCustomGridViewHitTest {
  PV_CLASS(TuxGridIndicatorHitTest, TuxCustomGridViewHitTest)
 public:
  int GetHitTestCode() override { return 215; }
};

class TuxGridRowLevelIndentHitTest : public TuxGridRecordHitTest {
  PV_CLASS(TuxGridRowLevelIndentHitTest, TuxGridRecordHitTest)
 public:
  int GetHitTestCode() override { return 216; }
  bool CanClick() override { return false; }
};

class TuxGridHeaderHitTest : public TuxCustomGridViewHitTest {
  PV_CLASS(TuxGridHeaderHitTest, TuxCustomGridViewHitTest)
 public:
  int GetHitTestCode() override { return 217; }
};

// The drag objects that the column header and sizing hit tests start are
// made by the column moving and sizing code; until it registers them under
// these names, nothing is dragged from those hit tests.
TClass uxGridColumnHeaderMovingObjectClass();
TClass uxGridColumnHorzSizingObjectClass();
TClass uxGridRowSizingObjectClass();

// Opens a master row's detail tab that something is dragged over: the tab's
// level becomes the row's active detail. It keeps the row's view data and
// index, never the row object.
class TuxGridDragOpenInfoMasterDataRowTab : public TuxGridDragOpenInfoTab {
  PV_CLASS(TuxGridDragOpenInfoMasterDataRowTab, TuxGridDragOpenInfoTab)
 public:
  TuxGridDragOpenInfoMasterDataRowTab(TuxGridLevel* ALevel, TuxCustomGridRecord* ARow);
  TuxCustomGridTableViewData* ViewData = nullptr;
  int RowIndex = -1;
  TuxCustomGridRecord* GridRow() const;
  bool SameAs(TuxCustomGridDragOpenInfo* Other) override;
  void Run() override;
  bool DependsOn(TObject* Goner) override;
};

// ---- the controller ----

class TuxGridTableController : public TuxCustomGridTableController {
  PV_CLASS(TuxGridTableController, TuxCustomGridTableController)
 public:
  explicit TuxGridTableController(TuxCustomGridView* AGridView);
  ~TuxGridTableController() override;
  TuxGridTableView* GridView() const;

  // -- state --
  // The column where a column selection started (cell multi-selection).
  TuxGridColumn* AnchorColumn() const { return FAnchorColumn; }
  void SetAnchorColumn(TuxGridColumn* Value) { FAnchorColumn = Value; }
  // The column being sized by the user, else nil.
  TuxGridColumn* HorzSizingColumn = nullptr;
  // The horizontal scroll position of the data area, in pixels; clamped.
  int LeftPos() const { return FLeftPos; }
  void SetLeftPos(int Value);
  TuxGridColumn* PressedColumn() const { return FPressedColumn; }
  void SetPressedColumn(TuxGridColumn* Value);
  int SelectedColumnCount() const { return static_cast<int>(FSelectedColumns.size()); }
  TuxGridColumn* SelectedColumns(int Index) const { return FSelectedColumns.at(static_cast<std::size_t>(Index)); }
  TuxGridColumn* FocusedColumn() const;
  void SetFocusedColumn(TuxGridColumn* Value);

  // -- operations added, in slot order --
  // A column asks this while widths are forced, to keep its width fixed.
  virtual bool IsItemBeforeReference(TuxCustomGridTableItem* Item);
  // A layout change of this view alone.
  virtual void LayoutChanged();
  // A master view's last expanded row may need one more scroll step to show its detail.
  virtual bool NeedsExtraScrollStep(bool Strict);
  virtual TClass GetColumnHeaderMovingObjectClass() { return uxGridColumnHeaderMovingObjectClass(); }
  virtual bool IsFocusedColumnChanged(TuxCustomGridTableItem* PrevFocusedItem);
  virtual void DoColumnSelectionKey(Word Key, TShiftState Shift);
  virtual bool IsCellMultiSelect();

  // -- column selection --
  void SelectColumns(TuxGridColumn* From, TuxGridColumn* To);
  void SelectAllColumns();
  void ClearSelectedColumns();
  void SelectOnlyFocusedColumn();
  void SelectColumnsFromAnchor();
  void AddSelectedColumn(TuxGridColumn* Column);
  void RemoveSelectedColumn(TuxGridColumn* Column);
  // A column that leaves the view is no longer pressed, sized, selected or the anchor.
  void ColumnRemoved(TuxGridColumn* Column);
  // Every grouped column is shown again and the grouping is cleared.
  void ShowAllGroupedColumns();
  // Sorts by the pressed column as a header click does (Shift adds, Ctrl removes).
  void SortByHeaderClick(TShiftState Shift);

  // -- overrides of the custom table controller --
  bool CanAppend() override;
  bool CanDelete(bool CheckOptions) override;
  TuxCustomGridRecord* GetFocusedRecord() override;
  bool IsRecordsScrollHorizontal() override { return false; }
  TClass GetItemsCustomizationPopupClass() override;
  TClass GetCustomizationFormClass() override;
  int GetLastScrollRecordIndex() override;
  int GetScrollBarRecordCount() override;
  void FocusedItemChanged(TuxCustomGridTableItem* PrevFocusedItem) override;
  void SetFocusedRecord(TuxCustomGridRecord* Value) override;
  bool IsSelectionKey(Word Key, TShiftState Shift, bool FocusedRecordChanged) override;
  bool IsNotEditing() override;
  bool IsMultiSelectClick(TuxCustomGridHitTest* HitTest, TShiftState Shift) override;
  void SelectOnlyFocusedByMouse(TuxCustomGridHitTest* HitTest) override;
  void SelectRangeByMouse(bool ReplaceSelection, TuxCustomGridHitTest* HitTest) override;
  void SelectOnlyFocused() override;
  void DoKeySelection(Word& Key, TShiftState Shift) override;
  bool CanRangeAddWithCtrl() override { return !IsCellMultiSelect(); }
  bool CanToggleWithCtrl() override { return !IsCellMultiSelect(); }
  bool IsPullFocusingEnabled() override;
  bool GetPullFocusingScrollDirection(int X, int Y, Byte& Direction) override;
  void PullFocusingScroll(Byte Direction) override;
  // With cell multi-selection the pulled columns are selected too.
  void PullFocusingTo(TuxCustomGridHitTest* HitTest) override;
  TuxCustomGridDragOpenInfo* GetDragOpenInfo(TuxCustomGridHitTest* HitTest) override;
  bool CanScrollByTimer(Byte Direction) override;
  void DoScrollByTimer(Byte Direction) override;
  void DoDragScroll(Byte Direction) override;
  void ScrollPageForward() override;
  void ScrollPageBackward() override;
  void MakeItemVisible(TuxCustomGridTableItem* Item) override;
  void SelectAll() override;
  void ClearSelection() override;
  void CheckScrollOnItemMoving(const TPoint& P) override;
  Byte GetDragScrollDirection(int X, int Y) override;
  void CheckCustomizationFormBounds(TRect& R) override;
  bool AreAllRecordsVisible() override;
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind Kind, TScrollCode Code, int& Pos) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void ProcessKey(Word& Key, TShiftState Shift) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void EndDragAndDrop(bool Accepted) override;
  void CancelMouseOperations() override;
  void CheckCoordinates() override;
  TuxWheelScrollKind GetMouseWheelScrollingKind() override { return wskVertical; }
  bool HidesScrollBarWhenContentFits(TScrollBarKind Kind) override { return Kind == sbHorizontal; }
  void ViewLostFocus() override;
  bool GetDesignHitTest(TuxCustomGridHitTest* HitTest) override;

  // -- what the layout answers (kept here so the controller reads the layout in one place) --
  // The width of all columns and the part of it the data area shows.
  int DataWidth();
  int VisibleDataWidth();
  // The data area (site coordinates): the rows under the header, right of the indicator.
  TRect DataAreaBounds();
  TRect GetRecordsAreaBounds() override;
  // The header cell of a column (its horizontal place), empty when the header does not show it.
  TRect ColumnHeaderBounds(TuxGridColumn* Column);
  int IndicatorWidth();
  int HeaderTopEdge();
  // The client area of the data: right of the indicator, between the parts.
  TRect DataClientBounds();

 protected:
  int GetFittingRecordCount() override;
  // The new-item row when the view shows one.
  TuxCustomGridRecord* NewItemRow();
  bool IsNewItemRowFocused();
  void SetNewItemRowFocused(bool Value);
  // The new-item row step of Page Up / Up (Backward) and Page Down / Down;
  // True when the key is done with.
  bool NewItemRowKey(bool Backward);
  // The focused record shows cells (and, when asked, cells can be selected).
  bool FocusedRecordHasCells(bool CheckCellSelect);
  // Moves the view's contents after LeftPos changed by -DX pixels.
  void ScrollViewHorz(int DX);
  void NotifySelectionChanged();
  void InvalidateColumnHeader(TuxGridColumn* Column);
  void InvalidateView();
  // The view's table layout, or nil while another view information stands in.
  TuxGridTableViewInfo* TableViewInfo();
  // The item grouped at Index of the data controller's grouping.
  TuxCustomGridTableItem* GroupedItem(int Index);

 private:
  TuxGridColumn* FAnchorColumn = nullptr;
  int FLeftPos = 0;
  TuxGridColumn* FPressedColumn = nullptr;
  std::vector<TuxGridColumn*> FSelectedColumns;
  bool FMakingItemVisible = false;
  // Cleared by the destructor: a handler may free the view while a key or click runs.
  std::shared_ptr<bool> FAliveFlag = std::make_shared<bool>(true);
};
