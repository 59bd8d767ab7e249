// The lookup grid: a small owner-drawn list with columns, a header row and a
// data controller of its own. It serves as the drop-down list of the lookup
// editors: each row is a record of the list data, each column one item of it.
// A column and the data-controller item it stands for share one index, so
// sorting and value types live in the data controller and the column only
// forwards them. The layout and painting objects are in uxlookupgridinfo.h.
#pragma once
#include <memory>

#include "data/uxdata.h"
#include "editors/uxeditrepository.h"
#include "framework/uxclasses.h"
#include "framework/uxcontrols.h"
#include "framework/uxtimers.h"

class TuxCustomLookupGrid;
class TuxLookupGridColumns;
class TuxLookupGridViewInfo;
class TuxLookupGridPainter;

// ===========================================================================
// columns

class TuxLookupGridColumn : public TCollectionItem, public IuxRepositoryItemListener {
  PV_CLASS(TuxLookupGridColumn, TCollectionItem)
 public:
  explicit TuxLookupGridColumn(TCollection* Collection);
  ~TuxLookupGridColumn() override;
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;
  // After moving, the grid's data controller re-indexes its items.
  void SetIndex(int Value) override;

  // -- published --
  // The default caption until one is assigned.
  AnsiString Caption();
  void SetCaption(const AnsiString& Value);
  bool IsCaptionStored() const { return FCaptionAssigned; }
  bool Fixed() const { return FFixed; }
  void SetFixed(bool Value);
  TAlignment HeaderAlignment() const { return FHeaderAlignment; }
  void SetHeaderAlignment(TAlignment Value);
  int MinWidth() const { return FMinWidth; }
  // Negative values become 0; a minimum above the width raises the width.
  void SetMinWidth(int Value);
  bool Sorting() const { return FSorting; }
  void SetSorting(bool Value);
  // Read from and written through the grid's data controller; soNone without grid.
  TuxDataSortOrder SortOrder();
  void SetSortOrder(TuxDataSortOrder Value);
  TuxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TuxEditRepositoryItem* Value);
  // The default width until one is assigned.
  int Width();
  void SetWidth(int Value);
  bool IsWidthStored() const { return FWidthAssigned; }

  TuxCustomLookupGrid* Grid() const;
  TuxLookupGridColumns* Columns() const;
  TuxCustomEditDefaultValuesProvider* DefaultValuesProvider() const { return FDefaultValuesProvider; }

  // -- repository-item listener --
  void ItemRemoved(TuxEditRepositoryItem* Sender) override;
  void PropertiesChanged(TuxEditRepositoryItem* Sender) override;

  // -- virtual operations --
  virtual void CheckWidth(int& Value);
  virtual TClass GetDefaultValuesProviderClass();
  virtual TuxValueTypeClass GetValueTypeClass();
  virtual void SetValueTypeClass(TuxValueTypeClass Value);
  virtual AnsiString GetDefaultCaption() { return AnsiString(); }
  virtual TuxEditRepositoryItem* GetDefaultRepositoryItem();
  virtual int GetDefaultWidth() { return 64; }
  virtual TFont* GetFont();
  virtual TuxEditRepositoryItem* GetInternalRepositoryItem();
  // The item whose properties draw the column's cells.
  virtual TuxEditRepositoryItem* GetActualRepositoryItem();
  virtual bool IsLeft();
  virtual bool IsRight();
  virtual void RestoreDefaults();

 protected:
  // The grid re-lays out, then the collection hears of the change.
  void ColumnChanged() { Changed(false); }

 private:
  AnsiString FCaption;
  bool FCaptionAssigned = false;
  bool FFixed = false;
  TAlignment FHeaderAlignment = taLeftJustify;
  int FMinWidth = 20;
  bool FSorting = true;
  TuxEditRepositoryItem* FRepositoryItem = nullptr;
  int FWidth = 64;
  bool FWidthAssigned = false;
  TuxCustomEditDefaultValuesProvider* FDefaultValuesProvider = nullptr;  // owned
  TuxEditRepositoryItem* FInternalRepositoryItem = nullptr;             // owned, made on first need
};
using TuxLookupGridColumnClass = TClass;

class TuxLookupGridColumns : public TCollection {
  PV_CLASS(TuxLookupGridColumns, TCollection)
 public:
  using OwnerType = TuxCustomLookupGrid;
  // The column class comes from the grid (GetColumnClass).
  explicit TuxLookupGridColumns(TuxCustomLookupGrid* AGrid);
  TuxLookupGridColumns(TuxCustomLookupGrid* AGrid, TuxLookupGridColumnClass ColumnClass);
  TPersistent* GetOwner() const override;
  TuxCustomLookupGrid* Grid() const { return FGrid; }
  TuxLookupGridColumn* Add() { return static_cast<TuxLookupGridColumn*>(TCollection::Add()); }
  TuxLookupGridColumn* Items(int Index) const { return static_cast<TuxLookupGridColumn*>(TCollection::Items(Index)); }
  // Also lock and unlock the grid (unless it is being destroyed).
  void BeginUpdate() override;
  void EndUpdate() override;
  // Every column's defaults, inside one update.
  void RestoreDefaults();

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TuxCustomLookupGrid* FGrid;
};

// ===========================================================================
// options

class TuxLookupGridOptions : public TPersistent {
  PV_CLASS(TuxLookupGridOptions, TPersistent)
 public:
  using OwnerType = TuxCustomLookupGrid;
  explicit TuxLookupGridOptions(TuxCustomLookupGrid* AGrid) : FGrid(AGrid) {}
  // All seven values inside one grid update.
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override;
  TuxCustomLookupGrid* Grid() const { return FGrid; }

  // Members of the grid data controller's options; False without grid.
  bool AnsiSort() const;
  void SetAnsiSort(bool Value);
  bool CaseInsensitive() const;
  void SetCaseInsensitive(bool Value);
  bool ColumnSorting() const { return FColumnSorting; }
  void SetColumnSorting(bool Value) { FColumnSorting = Value; }
  bool FocusRowOnMouseMove() const { return FFocusRowOnMouseMove; }
  void SetFocusRowOnMouseMove(bool Value) { FFocusRowOnMouseMove = Value; }
  TuxGridLines GridLines() const { return FGridLines; }
  void SetGridLines(TuxGridLines Value);
  // Switching it on clears the focused column; no repaint.
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  bool ShowHeader() const { return FShowHeader; }
  void SetShowHeader(bool Value);

  // The grid re-lays out, then OnChanged.
  virtual void Changed();
  TNotifyEvent OnChanged;

 private:
  TuxCustomLookupGrid* FGrid;
  bool FColumnSorting = true, FFocusRowOnMouseMove = true, FRowSelect = true, FShowHeader = true;
  TuxGridLines FGridLines = glBoth;
};

// ===========================================================================
// the grid's data controller

class TuxLookupGridDataController : public TuxDataController {
  PV_CLASS(TuxLookupGridDataController, TuxDataController)
 public:
  using TuxDataController::TuxDataController;
  // The grid's column at Index.
  TObject* GetItem(int Index) override;
  TuxCustomLookupGrid* Grid() const;
};

// ===========================================================================
// the grid

enum TuxLookupGridHitTestKind { lghtNone, lghtHeader, lghtRows };

struct TuxLookupGridHitTest {
  TuxLookupGridHitTestKind Kind = lghtNone;
  int RowIndex = -1;
  int ColumnIndex = -1;
};

// Change flags collected while the grid is locked; any of the three low ones
// makes the layout recalculate.
constexpr int uxlgcLayout = 1, uxlgcSize = 2, uxlgcData = 4;

// Scroll states while a button is held outside the rows.
constexpr int uxlgssNone = 0, uxlgssUp = 1, uxlgssDown = 2;

using TuxLookupGridCloseUpEvent = TEvent<void(TObject* Sender, bool Accepted)>;

class TuxCustomLookupGrid : public TuxControl {
  PV_CLASS(TuxCustomLookupGrid, TuxControl)
 public:
  explicit TuxCustomLookupGrid(TComponent* AOwner);
  ~TuxCustomLookupGrid() override;
  // The parts that depend on the descendant's classes (columns, view
  // objects, data controller) are made here.
  void AfterConstruction() override;
  void BeforeDestruction() override;

  void BeginUpdate();
  void EndUpdate();
  void ApplyPendingChanges();
  int LockCount() const { return FLockCount; }
  int PendingChanges() const { return FPendingChanges; }

  TuxLookupGridColumns* Columns() const { return FColumns; }
  void SetColumns(TuxLookupGridColumns* Value) { AssignColumns(Value); }
  TuxLookupGridOptions* Options() const { return FOptions; }
  void SetOptions(TuxLookupGridOptions* Value) { AssignOptions(Value); }
  TuxCustomDataController* DataController() const { return FDataController; }
  TuxLookupGridPainter* Painter() const { return FPainter; }
  TuxLookupGridViewInfo* ViewInfo() const { return FViewInfo; }

  TuxLookupGridColumn* FocusedColumn() const { return FFocusedColumn; }
  // Always nil with RowSelect.
  void SetFocusedColumn(TuxLookupGridColumn* Value);
  int FocusedColumnIndex() const;
  void SetFocusedColumnIndex(int Index);
  int FocusedRowIndex() const;
  void SetFocusedRowIndex(int Index);
  int RowCount() const;
  int TopRowIndex() const { return FTopRowIndex; }
  void SetTopRowIndex(int Index);
  // Rows shown completely (the view info's FullRowCount).
  int VisibleRowCount() const;
  bool PopupMode() const { return FPopupMode; }
  void SetPopupMode(bool Value);
  bool Pressed() const { return FPressed; }
  int ScrollState() const { return FScrollState; }
  TuxTimer* ScrollTimer() const { return FScrollTimer.get(); }

  TuxLookupGridHitTest HitTest(const TPoint& P);
  bool IsPointOnRow(const TPoint& P);
  // Drop-down sizing: whole rows that fit into Height, and the height of Count rows.
  int CalcHeightForRows(int Height);
  int GetHeightForRows(int Count);
  // Remembers the screen cursor position; a mouse move to the same place is
  // then ignored (a list that opens under a resting mouse keeps its row).
  void RememberCursorPos();
  void MakeFocusedRowVisible();
  void AssignColumns(TuxLookupGridColumns* Value);
  void AssignOptions(TuxLookupGridOptions* Value);
  void PageUp();
  void PageDown();
  void MoveFocusedRow(bool Down);
  // The scroll timer's handler.
  void AutoScroll(TObject* Sender);
  bool IsGridMode() const;
  // True from the start of the grid's destruction.
  bool IsDestroyingGrid() const { return FDestroyingGrid; }

  TNotifyEvent OnDataChanged;
  // Set by the lookup editor: the focused record is taken, the list closes
  // (accepted or not), and a third notification.
  TNotifyEvent OnSelectItem;
  TuxLookupGridCloseUpEvent OnCloseUp;
  TNotifyEvent OnListNotify;

  // -- virtual operations --
  virtual void ItemAdded(TuxLookupGridColumn* Column);
  virtual void LayoutChanged(int Flags);
  virtual void CreateViewSubClasses();
  virtual void CreateDataController();
  virtual void DestroyViewSubClasses();
  virtual void DestroyDataController();
  virtual void RowCellClick(int RowIndex, int ColumnIndex, TShiftState Shift);
  virtual void ColumnHeaderClick(int ColumnIndex, TShiftState Shift);
  virtual TuxLookupGridColumnClass GetColumnClass();
  virtual TClass GetColumnsClass();
  virtual TClass GetDataControllerClass();
  virtual TuxLookAndFeelPainterClass GetLFPainterClass();
  virtual TClass GetPainterClass();
  virtual int GetTopExtraRow();
  virtual int GetBottomExtraRow();
  virtual TClass GetViewInfoClass();
  virtual bool IsHotTrack();
  virtual void ItemRemoved(TuxLookupGridColumn* Column);
  virtual void SetScrollState(int State);
  virtual void InvalidateFocusedRow();
  virtual void InvalidateRow(int RowIndex, bool Recalculate);
  virtual void RecalculateAndPaint();
  virtual void DataChanged();
  virtual void DataLayoutChanged();
  virtual void DoSelectItem();
  virtual void DoCloseUp(bool Accepted);
  virtual void DoListNotify();
  virtual void FocusedRowChanged(int PrevRow, int NewRow);
  virtual void LayoutRecalculate();
  virtual void SelectionChanged(TuxSelectionChangedInfo* Info);
  virtual void DataControllerChanged(TuxUpdateControlInfo* Info);
  virtual void SetFocusedSelected(bool Value);

  // -- control operations taken over --
  void Loaded() override;
  int GetBorderSize() override;
  void BoundsChanged() override;
  void FontChanged() override;
  void ColorChanged() override;
  void LookAndFeelChanged(TuxLookAndFeel* Sender, TuxLookAndFeelValues Changed) override;
  void FocusChanged() override;
  bool MayProcessUnfocusedMouseDown() override { return true; }
  // As a drop-down the list leaves the focus with the editor that dropped it:
  // the editor keeps judging its text as focused while a row is clicked.
  bool CanFocusOnClickAt(int X, int Y) override { return !FPopupMode && TuxControl::CanFocusOnClickAt(X, Y); }
  void CancelMouseOperations() override;
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind Kind, TScrollCode Code, int& ScrollPos) override;

 protected:
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

  void CheckTopRowIndex(int& Index);
  void SetTopRowIndexInternal(int Index, bool NoPaint);

 private:
  friend class TuxLookupGridColumns;
  TuxLookupGridColumns* FColumns = nullptr;                // owned
  TuxLookupGridOptions* FOptions = nullptr;                // owned
  TuxCustomDataController* FDataController = nullptr;     // owned
  TuxLookupGridPainter* FPainter = nullptr;                // owned
  TuxLookupGridViewInfo* FViewInfo = nullptr;              // owned
  TuxLookupGridColumn* FFocusedColumn = nullptr;
  int FTopRowIndex = 0;
  int FLockCount = 0;
  int FPendingChanges = 0;
  bool FPopupMode = false;
  bool FPressed = false;
  int FScrollState = uxlgssNone;
  std::unique_ptr<TuxTimer> FScrollTimer;
  bool FDestroyingGrid = false;
};

// Start-up: the published properties of the columns and options, and the
// column class for window descriptions.
void uxLookupGridRegisterClasses();
