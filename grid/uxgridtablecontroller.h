// The controller of a record/item table view: turns keys, mouse actions and
// navigator buttons into work on the view's records. It owns the focused item
// and the top visible record, moves the focus from record to record (into and
// out of detail views), keeps the multiple selection, runs the incremental
// search, inserts and deletes records, scrolls (also on timers while the mouse
// pulls the focus beyond the records), and owns the editing controller.
#pragma once
#include <memory>
#include <vector>

#include "grid/uxgrid.h"

class TuxCustomGridTableView;
class TuxCustomGridTableViewData;
class TuxCustomGridTableItem;
class TuxCustomGridRecord;
class TuxGridEditingController;
class TuxCustomEditProperties;
class TuxCustomGridCellViewInfo;
class TuxCustomGridTableViewInfo;

// Directions of the scroll timers: none, backward, forward (by record), and
// the pull-focusing directions before and beyond the records area.
constexpr Byte uxgsdNone = 0, uxgsdBackward = 1, uxgsdForward = 2, uxgsdPullBefore = 3, uxgsdPullBeyond = 4;

// Opens (expands) a record that something is dragged over, after the grid's
// delay. It keeps the record's view data and row, never the record object,
// which a refresh of the records may free meanwhile.
class TuxGridDragOpenInfoExpand : public TuxCustomGridDragOpenInfo {
  PV_CLASS(TuxGridDragOpenInfoExpand, TuxCustomGridDragOpenInfo)
 public:
  explicit TuxGridDragOpenInfoExpand(TuxCustomGridRecord* ARecord);
  TuxCustomGridTableViewData* ViewData = nullptr;
  int RecordRowIndex = -1;
  TuxCustomGridRecord* GridRecord() const;
  bool SameAs(TuxCustomGridDragOpenInfo* Other) override;
  void Run() override;
  bool DependsOn(TObject* Goner) override;
};

class TuxCustomGridTableController : public TuxCustomGridController {
  PV_CLASS(TuxCustomGridTableController, TuxCustomGridController)
 public:
  using OwnerType = TuxCustomGridView;
  explicit TuxCustomGridTableController(TuxCustomGridView* AGridView);
  ~TuxCustomGridTableController() override;
  TuxCustomGridTableView* TableView() const;
  TuxCustomGridTableViewData* TableViewData() const;

  // -- state --
  // While False, CheckEdit does nothing.
  bool AllowCheckEdit = true;
  // Set while the editing controller forwards a key: the record's own key handling is skipped.
  bool FromEditor = false;
  // An editor check waits for the end of the grid's update lock (run after painting).
  bool EditCheckPending = false;
  // The data cell that took the last mouse press (cells set and clear it).
  TObject* ClickedCell = nullptr;
  // Set by a data cell when a press lands on it; every focus change clears it.
  bool MouseDownOnCell = false;
  // While set, a successful focus change shows the record and focuses the view.
  bool FollowFocus = true;
  // The item whose width is being forced, for the duration of that assignment.
  TuxCustomGridTableItem* ForcingWidthItem = nullptr;
  // The item dragged by an item moving object.
  TuxCustomGridTableItem* MovingItem = nullptr;
  // Ctrl+Space changed the selection: the following character is ignored once.
  bool SpaceToggledSelection = false;
  // A selected record was pressed; its selection change waits for the mouse-up.
  bool UnselectingOnMouseUp = false;
  int UnselectingRecordIndex = -1;
  AnsiString DragDropText;
  bool IsCheckingTopRecord() const { return FCheckingTopRecord; }

  // -- the focused record and item --
  TuxCustomGridRecord* FocusedRecord();
  virtual TuxCustomGridRecord* GetFocusedRecord();
  virtual void SetFocusedRecord(TuxCustomGridRecord* Value);
  int FocusedRecordIndex();
  int FocusedRowIndex();
  TuxCustomGridTableItem* FocusedItem() const { return FFocusedItem; }
  void SetFocusedItem(TuxCustomGridTableItem* Value);
  bool IsRecordFocused(TuxCustomGridRecord* Record) { return Record && Record == FocusedRecord(); }
  // True when the change reached the data controller (a record that refuses
  // the focus stops it).
  bool ChangeFocusedRowIndex(int RowIndex);
  // A master of this view (at any level above) has a record being edited,
  // which a move to a row of this view writes first.
  bool IsMasterEditHeld();
  // ChangeFocusedRowIndex while a master's edit is held: the masters are
  // written first; when that makes this view anew, the row and Item are
  // focused in the view that shows them now.
  bool FocusAfterMastersWrite(int RowIndex, TuxCustomGridTableItem* Item);
  bool IsChangingFocus() const { return FChangingFocus; }
  // The first or last focusable record before or after the focused one.
  bool IsFocusedRecordFirst();
  bool IsFocusedRecordLast();

  // -- navigation --
  int FindNextRecordIndex(int FromRowIndex, bool GoForward, bool& Cycled, bool GoOnCycle = false);
  virtual bool FocusNextRecord(int FromRowIndex, bool GoForward, bool GoOutOfDetail, bool GoIntoDetail,
                               bool GoOnCycle = false);
  // The next visible item index that can be focused in Record; -1 when none.
  virtual int FindNextItem(int FromIndex, bool GoForward, bool GoOnCycle, TuxCustomGridRecord* Record, bool& Cycled);
  virtual bool IsNextItemFound(int FromIndex, int FoundIndex) { return FoundIndex != -1; }
  bool FocusNextItem(int FromIndex, bool GoForward, bool GoOnCycle, bool FocusNextRecordOnCycle = false);
  bool FocusFirstItem() { return FocusNextItem(-1, true, false, false); }
  bool FocusNextCell(bool GoForward);
  void GoToFirst();
  void GoToLast(bool GoIntoDetail = true);
  void GoToNext(bool GoIntoDetail = true, bool Select = true);
  void GoToPrev(bool GoIntoDetail = true, bool Select = true);
  virtual void FocusNextPage(bool SelectionFlag);
  virtual void FocusPrevPage(bool SelectionFlag);

  // -- scrolling --
  int TopRecordIndex() const { return FTopRecordIndex; }
  // The view is being laid out anew (not measured): the last page's count
  // measured before is forgotten unless a LastPageKept is alive.
  void ViewLayoutStarting() {
    if (!FLastPageKept) FLastPage.RecordCount = -1;
  }
  // While one is alive, the last page's count measured since the view was
  // last laid out is answered again: the layouts it runs change only rows
  // before the last page.
  class LastPageKept {
   public:
    explicit LastPageKept(TuxCustomGridTableController* C) : FController(C), FOuter(C->FLastPageKept) {
      C->FLastPageKept = true;
    }
    ~LastPageKept() { FController->FLastPageKept = FOuter; }
    LastPageKept(const LastPageKept&) = delete;
    LastPageKept& operator=(const LastPageKept&) = delete;

   private:
    TuxCustomGridTableController* FController;
    bool FOuter;
  };
  // While one is alive (the view information setting up the scroll bars
  // right after it laid the view out), the records that fit from the first
  // record it laid out are those it laid out, not measured anew.
  class LaidOutPageKept {
   public:
    LaidOutPageKept(TuxCustomGridTableController* C, int FirstIndex, int RecordCount, int Result, const TRect& Bounds)
        : FController(C), FFirstIndex(C->FLaidOutPage.FirstIndex), FRecordCount(C->FLaidOutPage.RecordCount),
          FResult(C->FLaidOutPage.Result), FBounds(C->FLaidOutPage.Bounds), FValid(C->FLaidOutPageValid) {
      C->FLaidOutPage = {FirstIndex, RecordCount, Result, true, Bounds};
      C->FLaidOutPageValid = true;
    }
    ~LaidOutPageKept() {
      FController->FLaidOutPage = {FFirstIndex, FRecordCount, FResult, true, FBounds};
      FController->FLaidOutPageValid = FValid;
    }
    LaidOutPageKept(const LaidOutPageKept&) = delete;
    LaidOutPageKept& operator=(const LaidOutPageKept&) = delete;

   private:
    TuxCustomGridTableController* FController;
    int FFirstIndex, FRecordCount, FResult;
    TRect FBounds;
    bool FValid;
  };
  void SetTopRecordIndex(int Value);
  virtual void CheckTopRecordIndex(int& Index);
  virtual int GetLastScrollRecordIndex();
  // The records that fit from FirstIndex down (CalculateDown) or up.
  virtual int GetVisibleRecordCount(int FirstIndex, bool CalculateDown = true);
  // The number of records the current layout shows from the top one.
  virtual int GetRecordsVisibleCount();
  bool IsFirstVisibleRecord(TuxCustomGridRecord* Record);
  virtual bool IsLastVisibleRecord(TuxCustomGridRecord* Record);
  virtual bool AreAllRecordsVisible();
  // Whether records follow each other horizontally (the table kind says no).
  virtual bool IsRecordsScrollHorizontal() { return false; }
  bool IsFirstRecordInBuffer();
  bool IsLastRecordInBuffer();
  int GetScrollBarPos();
  virtual int GetScrollBarRecordCount();
  void SetScrollBarPos(int Value);
  void ScrollPage(bool Forward);
  void ScrollRecords(bool Forward, int Count);
  virtual void ScrollPageForward() { SetTopRecordIndex(FTopRecordIndex + GetRecordsVisibleCount()); }
  virtual void ScrollPageBackward() { SetTopRecordIndex(FTopRecordIndex - GetRecordsVisibleCount()); }
  void MakeFocusedRecordVisible() { MakeRecordVisible(FocusedRecord()); }
  virtual void MakeRecordVisible(TuxCustomGridRecord* Record);
  // Scrolls the grid until the focused cell of Item is laid out and lies wholly in its view's
  // content area, as far as the rows above it can go: the row (or the master
  // row holding this detail) moves up one record at a time, never past the
  // top. Answers whether the controller and the item are still alive afterwards.
  bool MakeFocusedCellWhollyVisible(TuxCustomGridTableItem* Item);
  // False once the controller is freed: asked after a call that may free it.
  std::shared_ptr<bool> AliveFlag() const { return FAlive; }
  // The table kind scrolls its columns into sight.
  virtual void MakeItemVisible(TuxCustomGridTableItem*) {}
  // The navigator sits left of the horizontal scroll bar: while it is shown
  // the bar stays (disabled when the content fits) so the navigator does too.
  virtual bool CanHScrollBarHide();
  // Auto-repeat scrolling: a new direction frees the timer and, unless 0, starts another.
  Byte ScrollDirection() const { return FScrollDirection; }
  void SetScrollDirection(Byte Value);
  TuxTimer* ScrollTimer() const { return FScrollTimer; }
  virtual bool CanScrollByTimer(Byte) { return false; }
  virtual void DoScrollByTimer(Byte) {}
  virtual Cardinal GetScrollTimerInterval(Byte) { return 35; }

  // -- grid mode --
  // Asks the data controller to refresh its record buffer once the layout is valid.
  void CheckGridModeBufferCount();
  bool GridModeUpdatePending() const { return FGridModeUpdatePending; }
  TuxTimer* GridModeUpdateTimer() const { return FGridModeUpdateTimer; }

  // -- editing --
  TuxGridEditingController* EditingController();
  bool HasEditingController() const { return FEditingController != nullptr; }
  virtual TClass GetEditingControllerClass();
  TuxCustomGridTableItem* EditingItem();
  void SetEditingItem(TuxCustomGridTableItem* Value);
  virtual bool IsNotEditing() { return EditingItem() == nullptr; }
  void ShowEditByKey(TuxCustomGridTableItem* Item, char Key);
  void CheckEdit();
  void UpdateEditValue();
  void UpdateValue();
  // Finishes the row in edit as leaving it would: the editor's value goes into
  // the record, a modified row is posted, a new row left untouched is dropped.
  // What posting raises propagates, with the row still in edit.
  void PostEditingRecord();
  // Posts the row in edit, the focus staying on it: when the post moves the
  // row to a group where it comes first (a new group, or one the user
  // closed), the focus is left on that group's row; it goes back to the row,
  // its group opened.
  void PostKeepingRowInSight();
  void RemoveEdit(TuxCustomEditProperties* Properties);
  virtual bool CanEdit();
  virtual bool IsCancelOnExitNeeded();
  // Keys from the editor that the controller handles itself.
  virtual bool IsKeyForController(Word Key, TShiftState Shift);
  // The character that opened the editor, until the next edit is prepared or hidden.
  char LastEditKey = 0;

  // -- records: insertion and deletion --
  virtual bool CanAppend();
  virtual bool CanDelete(bool CheckOptions);
  virtual bool CanInsert(bool CheckOptions);
  void CreateNewRecord(bool AtEnd);
  void DeleteSelection();

  // -- selection --
  virtual bool CanMultiSelect(bool CheckFocus = false);
  virtual bool IsMultiSelectClick(TuxCustomGridHitTest* HitTest, TShiftState Shift);
  virtual bool IsKeyForMultiSelect(Word Key, TShiftState Shift, bool FocusedRecordChanged);
  virtual bool IsSelectionKey(Word Key, TShiftState Shift, bool FocusedRecordChanged);
  virtual void DoKeySelection(Word& Key, TShiftState Shift);
  virtual void DoMouseSelection(TuxCustomGridHitTest* HitTest, TShiftState Shift);
  virtual void DoMouseUpSelection(TuxCustomGridHitTest* HitTest, TShiftState Shift);
  virtual bool CanRangeAddWithCtrl() { return true; }
  virtual bool CanToggleWithCtrl() { return true; }
  virtual void SelectOnlyFocusedByMouse(TuxCustomGridHitTest*) { SelectOnlyFocused(); }
  virtual void SelectRangeByMouse(bool ReplaceSelection, TuxCustomGridHitTest*) { SelectRange(ReplaceSelection); }
  virtual void SelectOnlyFocused();
  // The records from the anchor to the focused one become selected.
  void SelectRange(bool ReplaceSelection);
  void ClearUnselectMark() { UnselectingOnMouseUp = false; }
  virtual void ClearSelection();
  virtual void SelectAll();
  void UnselectFocusedRecordOnExit(TuxCustomGridRecord* Record);
  // The record shown for the data controller's record id Id (GetRecordId); nil when none.
  TuxCustomGridRecord* FindRecordById(const Variant& Id);
  void InvalidateFocusedRecord();
  void InvalidateSelection();

  // -- incremental search --
  virtual TuxCustomGridTableItem* GetIncSearchingItem();
  // The item the running search looks in, or nil.
  TuxCustomGridTableItem* IncSearchingItem();
  bool IsIncSearching();
  AnsiString IncSearchingText();
  void IncSearch(const AnsiString& Text);
  virtual void IncSearchKeyDown(Word& Key, TShiftState Shift);
  virtual void CancelIncSearching();

  // -- pull focusing --
  bool PullFocusing() const { return FPullFocusing; }
  TuxCustomGridTableItem* PullFocusingItem() const { return FPullFocusingItem; }
  TPoint PullFocusingOrigin() const { return FPullFocusingOrigin; }
  TShiftState PullFocusingShift() const { return FPullFocusingShift; }
  Variant PullFocusingRecordId() const { return FPullFocusingRecordId; }
  Byte PullFocusingScrollDirection() const { return FPullFocusingScrollDirection; }
  TuxTimer* PullFocusingScrollTimer() const { return FPullFocusingScrollTimer; }
  virtual bool IsPullFocusingEnabled();
  virtual void StartPullFocusing(TShiftState Shift);
  void StopPullFocusing();
  virtual void PullFocusingTo(TuxCustomGridHitTest* HitTest);
  virtual void PullFocusingScroll(Byte Direction);
  virtual bool GetPullFocusingScrollDirection(int X, int Y, Byte& Direction);
  // The part of the site where the records lie (by default all of the client bounds).
  virtual TRect GetRecordsAreaBounds();

  // -- pop-ups, created on first use from their classes (owner: the view) --
  virtual TClass GetFilterMRUItemsPopupClass() { return GetClass("TuxGridFilterMRUItemsPopup"); }
  virtual TClass GetFilterPopupClass() { return GetClass("TuxGridFilterPopup"); }
  virtual TClass GetItemsCustomizationPopupClass() { return nullptr; }
  TComponent* FilterMRUItemsPopup();
  TComponent* FilterPopup();
  TComponent* ItemsCustomizationPopup();
  bool HasFilterMRUItemsPopup() const { return FFilterMRUItemsPopup != nullptr; }
  bool HasFilterPopup() const { return FFilterPopup != nullptr; }
  bool HasItemsCustomizationPopup() const { return FItemsCustomizationPopup != nullptr; }

  // -- drag and drop of records --
  virtual TuxCustomGridDragOpenInfo* GetDragOpenInfo(TuxCustomGridHitTest* HitTest);
  virtual void GetDragDropText(TObject* DragObject, AnsiString& Text);
  virtual void GetDragDropTextParams(TuxPaintParams& Params);
  virtual Cardinal GetDragScrollInterval() { return 20; }
  // Backward over the first visible record (unless it is the first one),
  // forward over the last visible one, otherwise none.
  virtual Byte GetDragScrollDirection(int X, int Y);
  Byte DragScrollDirection() const { return FDragScrollDirection; }
  // One tick of the drag-scroll timer (the table kind also scrolls sideways).
  virtual void DoDragScroll(Byte Direction) { ScrollRecords(Direction == uxgsdForward, 1); }
  void SetDragScrollDirection(Byte Value);
  TuxTimer* DragScrollTimer() const { return FDragScrollTimer; }
  TuxCustomGridRecord* DragHighlightedRecord() const;
  void SetDragHighlightedRecord(TuxCustomGridRecord* Value);
  virtual void CheckScrollOnItemMoving(const TPoint&) {}

  // -- view events the controller answers --
  virtual void FocusedItemChanged(TuxCustomGridTableItem* PrevFocusedItem);
  virtual void FocusedRecordChanged(int PrevFocusedRowIndex, int FocusedRowIndex, int PrevFocusedRecordIndex,
                                    int FocusedRecordIndex, bool NewItemRecordFocusingChanged);
  virtual void AfterViewInfoCalculate();
  virtual void BeforeViewInfoCalculate();

  // -- the base's steps --
  void AfterPaint() override;
  void BeforePaint() override;
  void BeforeKillFocus() override;
  bool CanFocusOnClick(int X, int Y) override;
  void CheckCoordinates() override;
  void DetailFocused(TuxCustomGridView* Detail) override;
  // The tab accelerators of a master row's details: the row of Detail's
  // master record, or the focused row, consumes the character.
  bool ProcessDetailDialogChar(TuxCustomGridView* Detail, Word CharCode) override;
  bool IsSysCharConsumedByMaster(Word CharCode) override;
  void DoEnter() override;
  void DoExit() override;
  TObject* GetPatternObject(TObject* Object) override;
  bool MayFocus() override;
  void ViewLostFocus() override;
  void DoViewFocused(bool FocusDetail) override;
  void CancelMouseOperations() override;
  bool IsFocused() override;
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool Accepted) override;
  void BeforeStartDrag() override;
  bool CanDrag(int X, int Y) override;
  void DragDrop(TObject* Source, int X, int Y) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DrawDragImage(TuxCanvas* ACanvas, const TRect& R) override;
  TSize GetDragImagesSize() override;
  bool HasDragImages() override { return true; }
  void StartDrag(TDragObject*& DragObject) override;
  void EndDrag(TObject* Target, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void ProcessKey(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  // Input-method text on the site goes to the in-place editor (opened for
  // it, as the input method's process key does) unless a search takes it.
  void WndProc(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 protected:
  // The count of records of one height that fit the client bounds; -1 when
  // records differ in height (the layout must then be measured).
  virtual int GetFittingRecordCount() { return -1; }
  // A press at (X, Y) went to take the focus to the site and the open editor
  // kept it (it refused its text, and said so).
  bool EditorKeptFocusFrom(TShiftState Shift, int X, int Y);
  // The records that fit from FirstIndex without a table layout to measure with.
  virtual int CalculateVisibleRecordCount(int FirstIndex, bool CalculateDown);
  // The records that fit from FirstIndex in the given direction, counted by a
  // temporary layout of the view from that record.
  int MeasureVisibleRecordCount(TuxCustomGridTableViewInfo* Current, int FirstIndex, bool CalculateDown);
  // While one is alive, a count measured by a layout is kept and answered
  // again for the same record, direction, bounds and record count: setting
  // up the scroll bars asks for the same counts more than once, and each
  // measurement lays the records out anew.
  class MeasuredCountsKept {
   public:
    explicit MeasuredCountsKept(TuxCustomGridTableController* C) : FController(C), FOuter(C->FKeepMeasuredCounts) {
      C->FKeepMeasuredCounts = true;
    }
    ~MeasuredCountsKept() {
      FController->FKeepMeasuredCounts = FOuter;
      if (!FOuter) FController->FMeasuredCounts.clear();
    }
    MeasuredCountsKept(const MeasuredCountsKept&) = delete;
    MeasuredCountsKept& operator=(const MeasuredCountsKept&) = delete;

   private:
    TuxCustomGridTableController* FController;
    bool FOuter;
  };
  // The record that the hit test names, when it is a record of this view.
  TuxCustomGridRecord* HitRecord(TuxCustomGridHitTest* HitTest);

 private:
  void ScrollTimerHandler(TObject* Sender);
  void GridModeUpdateTimerHandler(TObject* Sender);
  void PullFocusingScrollTimerHandler(TObject* Sender);
  void DragScrollTimerHandler(TObject* Sender);
  void SetPullFocusingScrollDirection(Byte Value);
  // Static: it is asked after a handler may have freed the controller, and
  // looks at the controller only while Alive says it still exists.
  static bool IsViewAlive(const std::shared_ptr<bool>& Alive, const TuxCustomGridTableController* Self);
  TComponent* MakePopup(TComponent*& Popup, TClass Class);
  void RememberPullFocusing();

  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  TuxCustomGridTableItem* FFocusedItem = nullptr;
  TuxGridEditingController* FEditingController = nullptr;  // owned
  TComponent* FFilterMRUItemsPopup = nullptr;               // owned
  TComponent* FFilterPopup = nullptr;                       // owned
  TComponent* FItemsCustomizationPopup = nullptr;           // owned
  int FTopRecordIndex = 0;
  struct MeasuredCount {
    int FirstIndex, RecordCount, Result;
    bool Down;
    TRect Bounds;
  };
  bool FKeepMeasuredCounts = false;
  std::vector<MeasuredCount> FMeasuredCounts;
  MeasuredCount FLastPage{-1, -1, 0, false, {}};
  MeasuredCount FLaidOutPage{-1, -1, 0, true, {}};
  bool FLaidOutPageValid = false;
  bool FLastPageKept = false;
  bool FChangingFocus = false;
  bool FCheckingTopRecord = false;
  bool FGridModeUpdatePending = false;
  TuxTimer* FGridModeUpdateTimer = nullptr;  // owned
  Byte FScrollDirection = uxgsdNone;
  TuxTimer* FScrollTimer = nullptr;  // owned
  bool FPullFocusing = false;
  TuxCustomGridTableItem* FPullFocusingItem = nullptr;
  TPoint FPullFocusingOrigin{};
  TShiftState FPullFocusingShift;
  Variant FPullFocusingRecordId;
  Byte FPullFocusingScrollDirection = uxgsdNone;
  TuxTimer* FPullFocusingScrollTimer = nullptr;  // owned
  Byte FDragScrollDirection = uxgsdNone;
  TuxTimer* FDragScrollTimer = nullptr;  // owned
  int FDragHighlightedRowIndex = -1;  // the row, not the record object (records are remade)
  // A lead byte typed for the incremental search waits for its trail byte.
  char FIncSearchLeadByte = 0;
};
