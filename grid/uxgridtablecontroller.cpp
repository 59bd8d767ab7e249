// The table controller: focus and navigation of records and items, keys,
// incremental search, scrolling with its timers, insertion and deletion of
// records, multiple selection and pull focusing, and the view's copy to the
// clipboard.
#include "grid/uxgridtablecontroller.h"

#include "grid/uxgridrecordsinfo.h"
#include "grid/uxgridtableinfo.h"

#include <functional>

#include "grid/uxgridcells.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridpopup.h"
#include "grid/uxgridtable.h"
#include "framework/uxclasses.h"
#include "platform/controls/forms.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

// Mouse events put button and double-click flags into the same shift state, and multiplying by
// this set drops them. A Ctrl click that arrives as ssCtrl with ssLeft therefore compares equal to
// plain ssCtrl.
const TShiftState kModifierKeys{ssShift, ssAlt, ssCtrl};

TShiftState Modifiers(TShiftState Shift) { return Shift * kModifierKeys; }
// An exact match of the three modifiers: Shift+Ctrl is not "only Ctrl", and an empty Keys asks for
// no modifier at all, as MouseDown does before it starts pull focusing.
bool IsOnly(TShiftState Shift, TShiftState Keys) { return Modifiers(Shift).Mask() == Keys.Mask(); }

// The search over N candidates from S (-1: none) in one direction: the first
// index that passes Test, or -1. With GoOnCycle the search wraps once at
// either end (Cycled reports it) and never comes back to S.
int FindNext(int S, int N, bool GoForward, bool GoOnCycle, const std::function<bool(int)>& Test, bool& Cycled) {
  Cycled = false;
  // With no candidates the search ends before it could wrap, so Test never sees an index and
  // Cycled stays false.
  if (N <= 0) return -1;
  const int Step = GoForward ? 1 : -1;
  int I;
  // From a real start the neighbour is tested first. From -1 a forward search begins at 0, but a
  // backward one begins at N - 1 only with GoOnCycle and otherwise finds nothing. Callers that
  // want the last candidate from -1 must therefore allow cycling, as GoToLast does.
  if (S != -1)
    I = S + Step;
  else if (GoForward)
    I = 0;
  else if (GoOnCycle)
    I = N - 1;
  else
    return -1;
  // First is the first index tested. It ends a round that never meets S, which happens when S lies
  // outside 0..N-1.
  bool FirstSet = false;
  int First = -1;
  for (;;) {
    if (I > N - 1 || I < 0) {
      // A second end reached after the wrap means the range has been gone through. For N = 5 and S
      // = 3 going forward with cycling, the indexes tested are 4, 0, 1 and 2; the search then
      // stops at 3 without testing it.
      if (!GoOnCycle || Cycled) return -1;
      I = GoForward ? 0 : N - 1;
      Cycled = true;
      // A search from -1 began at one end, so on reaching the other it has tested the whole range
      // and a wrap would repeat it. Cycled is already true here although the result is -1, so
      // callers must look at the index before they use Cycled.
      if (S == -1 && (GoForward || FirstSet)) return -1;
    }
    if (Cycled && I == S) return -1;
    if (FirstSet && I == First) return -1;
    if (!FirstSet) {
      FirstSet = true;
      First = I;
    }
    if (Test(I)) return I;
    I += Step;
  }
}

// A null view and a view that is not a table view both give nullptr, so the result has to be
// tested before use.
TuxCustomGridTableController* TableControllerOf(TuxCustomGridView* View) {
  auto* V = dynamic_cast<TuxCustomGridTableView*>(View);
  return V ? V->TableController() : nullptr;
}

}  // namespace

// ===========================================================================
// creation

bool TuxCustomGridTableController::IsViewAlive(const std::shared_ptr<bool>& Alive,
                                               const TuxCustomGridTableController* Self) {
  // Alive is the caller's own copy of the shared flag, taken before the call that might free the
  // view. It must be read first: once it is false, Self points to a destroyed controller and
  // TableView() must not be reached.
  return *Alive && !Self->TableView()->IsDestroying();
}

TuxCustomGridTableController::TuxCustomGridTableController(TuxCustomGridView* AGridView)
    : TuxCustomGridController(AGridView) {}

// The flag goes down before anything is freed. A method further up the stack that holds its copy
// of FAlive then learns that it must return without touching a member. Freeing the timers here
// keeps their handlers, which are bound to this object, from being called afterwards.
TuxCustomGridTableController::~TuxCustomGridTableController() {
  *FAlive = false;
  uxFreeGridPopup(FFilterMRUItemsPopup);
  uxFreeGridPopup(FFilterPopup);
  uxFreeGridPopup(FItemsCustomizationPopup);
  FreeAndNil(FGridModeUpdateTimer);
  FreeAndNil(FScrollTimer);
  FreeAndNil(FPullFocusingScrollTimer);
  FreeAndNil(FDragScrollTimer);
  FreeAndNil(FEditingController);
}

TuxCustomGridTableView* TuxCustomGridTableController::TableView() const {
  // The cast is unchecked although the constructor accepts a general view, so this controller and
  // its descendants must be created for table views.
  return static_cast<TuxCustomGridTableView*>(GridView());
}

TuxCustomGridTableViewData* TuxCustomGridTableController::TableViewData() const {
  return TableView()->TableViewData();
}

// ===========================================================================
// the focused record and item

TuxCustomGridRecord* TuxCustomGridTableController::FocusedRecord() { return GetFocusedRecord(); }

// The new-item row is focused by a flag of the data controller and not by a row index, so the flag
// is asked before the index. The result is nullptr while there is no data controller or view data,
// and callers throughout test for that.
TuxCustomGridRecord* TuxCustomGridTableController::GetFocusedRecord() {
  TuxCustomDataController* DC = DataController();
  TuxCustomGridTableViewData* D = TableViewData();
  if (!DC || !D) return nullptr;
  if (D->NewItemRecord() && DC->GetNewItemRowFocused()) return D->NewItemRecord();
  return D->GetRecordByIndex(DC->GetFocusedRowIndex());
}

// A null Value takes the focus away by passing row index -1.
void TuxCustomGridTableController::SetFocusedRecord(TuxCustomGridRecord* Value) {
  if (Value && Value->IsNewItemRecord())
    DataController()->SetNewItemRowFocused(true);
  else
    ChangeFocusedRowIndex(Value ? Value->Index : -1);
}

int TuxCustomGridTableController::FocusedRecordIndex() { return DataController()->GetFocusedRecordIndex(); }
int TuxCustomGridTableController::FocusedRowIndex() { return DataController()->GetFocusedRowIndex(); }

// The common route for moving the focus to a row; keys, mouse, paging and dragging end up here. It
// returns false when the record cannot take the focus. An index without a record, such as -1,
// skips that test and goes on to the data controller. The call may free the view, so callers that
// go on afterwards keep a copy of FAlive.
bool TuxCustomGridTableController::ChangeFocusedRowIndex(int RowIndex) {
  if (RowIndex != FocusedRowIndex()) uxGridEndComposition(TableView());
  TuxCustomDataController* DC = DataController();
  if (TuxCustomGridRecord* R = TableViewData()->GetRecordByIndex(RowIndex))
    if (!R->CanFocus()) return false;
  // While a master is being edited, the move must survive this view being replaced. The controller
  // found there calls this method again, and since it is used only once no master is editing, the
  // second call takes the ordinary path below.
  if (IsMasterEditHeld()) return FocusAfterMastersWrite(RowIndex, FFocusedItem);
  const int Prev = DC->GetFocusedRowIndex();
  std::shared_ptr<bool> Alive = FAlive;
  const bool Result = DC->ChangeFocusedRowIndex(RowIndex);
  // A handler of the focus change may have freed the view.
  if (!*Alive) return Result;
  // DetailFocused turns FollowFocus off, and then the row changes without this view taking the
  // focus or scrolling. For an unchanged row the record is brought into view here, so that
  // focusing the same row again still scrolls back to it.
  if (Result && FollowFocus) {
    if (RowIndex == Prev) MakeFocusedRecordVisible();
    if (FocusedRecord()) TableView()->SetFocused(true);
  }
  return Result;
}

// Looks at the masters on the way up and not at this view's own edit.
bool TuxCustomGridTableController::IsMasterEditHeld() {
  for (TuxCustomGridView* M = TableView()->MasterGridView(); M; M = M->MasterGridView())
    if (M->DataController() && M->DataController()->IsEditing()) return true;
  return false;
}

// The masters' edits are written before the row takes the focus. Writing a
// master reads its records again and makes its details' views anew, this
// one among them: the row is then found again, by the record ids of its
// masters and of its own, in the view that shows it now, and focused there
// with the column of Item.
bool TuxCustomGridTableController::FocusAfterMastersWrite(int RowIndex, TuxCustomGridTableItem* Item) {
  TuxCustomDataController* DC = DataController();
  struct TLevelStep {
    Variant MasterId;
    int RelationIndex;
  };
  std::vector<TLevelStep> Path;  // from this view up to the top
  TuxCustomGridView* Top = TableView();
  // Collects, level by level, the id of the master record and the index of its relation. Both are
  // plain values that stay usable when the write below frees the views they were read from.
  for (TuxCustomGridView* V = Top; V->IsDetail(); V = V->MasterGridView()) {
    TuxCustomGridView* M = V->MasterGridView();
    if (!M) return false;
    TLevelStep Step{Null(), V->DataController()->GetMasterRelation()->GetIndex()};
    M->DataController()->GetRecordIdValue(V->MasterRecordIndex(), Step.MasterId);
    Path.push_back(Step);
    Top = M;
  }
  // For a row index outside the data, such as -1, the id stays Null. FindRecordById then finds
  // nothing and the method returns false.
  Variant TargetId = Null();
  if (RowIndex >= 0 && RowIndex < DC->GetRowCount()) DC->GetRecordId(RowIndex, TargetId);
  // The item is remembered by its index because the item object can go together with its view.
  const int ItemIndex = Item ? Item->Index() : -1;

  std::shared_ptr<bool> Alive = FAlive;
  // The top view is watched by a link whose Ref is tested after the write, as Top itself would not
  // show that the view has gone. The link is removed on every way out, exceptions included.
  TuxObjectLink* TopLink = uxAddObjectLink(Top);
  TuxFinally Unlink([TopLink] { uxRemoveObjectLink(TopLink); });
  // The write runs from the top master down, as a move of the data
  // controller's own would run it.
  if (!DC->CheckBrowseModeForFocusChange() && *Alive) return false;

  // The view that shows the row now.
  TuxCustomGridView* V = *Alive ? TableView() : nullptr;
  if (!V && TopLink->Ref) {
    V = Top;
    // Path was filled from the bottom up, so it is walked in reverse. With three levels it holds
    // the middle master's record first and the top master's second, and the walk down has to begin
    // with the top one.
    for (auto Step = Path.rbegin(); V && Step != Path.rend(); ++Step) {
      TuxCustomDataController* MDC = V->DataController();
      int Record = -1;
      Variant Id;
      for (int Row = 0; Record < 0 && Row < MDC->GetRowCount(); ++Row) {
        MDC->GetRecordId(Row, Id);
        if (uxVarEquals(Id, Step->MasterId)) Record = MDC->GetRowInfo(Row).RecordIndex;
      }
      // A master record that is not found or whose detail is collapsed has no view showing the
      // row, so the walk ends with nullptr and the focus does not move.
      V = Record < 0 || !MDC->GetDetailExpanded(Record)
              ? nullptr
              : dynamic_cast<TuxCustomGridView*>(MDC->GetDetailDataController(Record, Step->RelationIndex));
    }
  }
  auto* C = V ? dynamic_cast<TuxCustomGridTableController*>(V->Controller()) : nullptr;
  // If the write left a master in edit mode, the move is given up. Otherwise ChangeFocusedRowIndex
  // would come straight back to this method and the two would call each other without end.
  TuxCustomGridRecord* Target = C && !C->IsMasterEditHeld() ? C->FindRecordById(TargetId) : nullptr;
  if (!Target) return false;
  std::shared_ptr<bool> TargetAlive = C->FAlive;
  const bool Result = C->ChangeFocusedRowIndex(Target->Index);
  // Once *Alive is false this controller is gone and only locals may be used. The item is set just
  // in that case, since a view that survived still has its own FFocusedItem. TargetAlive covers
  // the new view being freed by its focus change.
  if (!*Alive && *TargetAlive && ItemIndex >= 0 && ItemIndex < C->TableView()->ItemCount())
    C->SetFocusedItem(C->TableView()->Items(ItemIndex));
  return Result;
}

// Items of another view and items that cannot be focused in the current record are ignored without
// a report. The test uses FocusedRecord(), so a caller that changes both must focus the record
// first and the item second, as MouseDown does. A null Value is allowed and clears the focused
// item.
void TuxCustomGridTableController::SetFocusedItem(TuxCustomGridTableItem* Value) {
  if (Value && Value->GridView() != TableView()) return;
  if (Value && !Value->CanFocus(FocusedRecord())) return;
  if (Value == FFocusedItem) {
    if (Value) MakeItemVisible(Value);
    return;
  }
  uxGridEndComposition(TableView());
  // Leaving the edited cell accepts its value first.
  if (FFocusedItem && FEditingController && FEditingController->IsEditing() &&
      FEditingController->EditItem() != Value)
    FEditingController->HideEdit(true);
  TuxCustomGridTableItem* Prev = FFocusedItem;
  FFocusedItem = Value;
  // FocusedItemChanged notifies the view, which may be freed by that, so the flag is copied before
  // and tested before CheckEdit touches the controller again.
  std::shared_ptr<bool> Alive = FAlive;
  FocusedItemChanged(Prev);
  if (*Alive) CheckEdit();
}

void TuxCustomGridTableController::FocusedItemChanged(TuxCustomGridTableItem* PrevFocusedItem) {
  TuxCustomGridTableView* V = TableView();
  // While loading or being destroyed the view is neither laid out, painted nor notified;
  // FFocusedItem has already been changed by the caller.
  if (V->IsLoading() || V->IsDestroying()) return;
  MouseDownOnCell = false;
  CancelIncSearching();
  if (FFocusedItem) MakeItemVisible(FFocusedItem);
  if (TuxCustomGridRecord* R = FocusedRecord()) {
    R->Invalidate(PrevFocusedItem);
    R->Invalidate(FFocusedItem);
  }
  // A change from no item to some item, or back, needs a new layout; between two items, repainting
  // the two cells in the focused record is enough.
  if (!PrevFocusedItem || !FFocusedItem) V->LayoutChanged();
  V->DoFocusedItemChanged(PrevFocusedItem, FFocusedItem);
}

void TuxCustomGridTableController::FocusedRecordChanged(int PrevFocusedRowIndex, int FocusedRowIndex, int PrevFocusedRecordIndex,
                                                        int FocusedRecordIndex, bool NewItemRecordFocusingChanged) {
  MouseDownOnCell = false;
  if (FEditingController && FEditingController->HideEditOnFocusedRecordChange()) FEditingController->HideEdit(true);
  TuxCustomDataController* DC = DataController();
  // Gives a later Shift selection a row to start from. An existing anchor stays where it is, or a
  // range being extended would lose its fixed end.
  if (!DC->IsSelectionAnchorExist() && FocusedRowIndex >= 0) DC->SetSelectionAnchor(FocusedRowIndex);
  TableView()->ControllerFocusedRecordChanged(PrevFocusedRecordIndex, FocusedRecordIndex, NewItemRecordFocusingChanged,
                                              FocusedRowIndex >= 0 && FocusedRowIndex != PrevFocusedRowIndex,
                                              PrevFocusedRowIndex, FocusedRowIndex);
}

bool TuxCustomGridTableController::IsFocusedRecordFirst() {
  const int Row = DataController()->GetFocusedRowIndex();
  // Rows that cannot take the focus do not count, so a record with only such rows above it is
  // still the first one. With no focused row the loop does not run and the answer is true.
  for (int I = Row - 1; I >= 0; --I)
    if (TuxCustomGridRecord* R = TableViewData()->GetRecordByIndex(I); R && R->CanFocus()) return false;
  return true;
}

bool TuxCustomGridTableController::IsFocusedRecordLast() {
  const int Row = DataController()->GetFocusedRowIndex();
  // With no focused row (-1) the loop starts at 0, so the answer is false as soon as one record
  // can take the focus. IsFocusedRecordFirst answers true in the same state.
  for (int I = Row + 1; I < TableViewData()->RecordCount(); ++I)
    if (TuxCustomGridRecord* R = TableViewData()->GetRecordByIndex(I); R && R->CanFocus()) return false;
  return true;
}

// ===========================================================================
// navigation

int TuxCustomGridTableController::FindNextRecordIndex(int FromRowIndex, bool GoForward, bool& Cycled,
                                                      bool GoOnCycle) {
  TuxCustomDataController* DC = DataController();
  TuxCustomGridTableViewData* D = TableViewData();
  // In grid mode the buffer moves by one record at its edge.
  if (DC->IsGridMode() && FromRowIndex != -1) {
    // Scrolling by one record moves the loaded records by one index, so the start index moves
    // along with its record. With 10 records in the buffer and a start at 9, Scroll(1) brings the
    // starting record to 8 and the search goes on with the newly loaded record at 9.
    if (GoForward && FromRowIndex == D->RecordCount() - 1 && !DC->IsEOF()) {
      DC->Scroll(1);
      --FromRowIndex;
    } else if (!GoForward && FromRowIndex == 0 && !DC->IsBOF()) {
      DC->Scroll(-1);
      ++FromRowIndex;
    }
  }
  return FindNext(
      FromRowIndex, D->RecordCount(), GoForward, GoOnCycle,
      [D](int I) {
        TuxCustomGridRecord* R = D->GetRecordByIndex(I);
        return R && R->CanFocus();
      },
      Cycled);
}

// Ends a running edit, picks the target and focuses it through the target's own controller. Going
// forward the target is the first child of the current record, then the next record, then a new
// record, then whatever follows the master's record. A true result can also mean that a new record
// was created or an untouched one was cancelled.
bool TuxCustomGridTableController::FocusNextRecord(int FromRowIndex, bool GoForward, bool GoOutOfDetail,
                                                   bool GoIntoDetail, bool GoOnCycle) {
  TuxCustomGridTableView* V = TableView();
  TuxCustomDataController* DC = DataController();
  TuxGridControl* const Grid = V->GridControl();
  TuxCustomGridView* PrevFocusedView = Grid ? Grid->FocusedView() : nullptr;
  // The record focused before the move is held by its id: posting and the
  // move itself may make the records anew.
  const TuxCustomGridRecord* const Prev = FocusedRecord();
  const bool PrevOnNewItemRow = Prev && Prev->IsNewItemRecord();
  Variant PrevFocusedId = Null();
  if (Prev && !PrevOnNewItemRow) DC->GetRecordId(Prev->Index, PrevFocusedId);

  // The editor's value is handed over first so that the edit state read afterwards includes it.
  // Posting may sort the record to another row, hence the row is read again. An untouched new
  // record is cancelled when the move goes forward before the end of the data or backward at its
  // end, and that alone counts as the move.
  if (DC->IsEditing()) {
    UpdateValue();
    const int State = DC->GetEditState();
    if (State & dceModified) {
      DC->Post();
      FromRowIndex = DC->GetFocusedRowIndex();
    } else if ((State & dceInsert) && GoForward != DC->IsEOF()) {
      DC->Cancel();
      return true;
    }
  }
  // In grid mode the buffer may not hold the end asked for, so the data goes there before the
  // search from -1 begins.
  if (DC->IsGridMode() && FromRowIndex == -1) {
    if (GoForward)
      DC->GotoFirst();
    else
      DC->GotoLast();
  }

  TuxCustomGridRecord* Target = nullptr;
  // In display order the children follow their record: going forward they come before its next
  // sibling. The matching step for going backward is below, where the last child of the previous
  // record comes before that record itself.
  if (GoForward && GoIntoDetail && V->IsMaster() && FromRowIndex != -1)
    if (TuxCustomGridRecord* R = TableViewData()->GetRecordByIndex(FromRowIndex)) Target = R->GetFirstFocusableChild();
  if (!Target) {
    bool Cycled = false;
    const int Index = FindNextRecordIndex(FromRowIndex, GoForward, Cycled, GoOnCycle);
    if (Index == -1) {
      // Moving past the last record appends one if the options and CanAppend agree. This comes
      // before leaving the detail, so a detail that can append keeps the focus.
      if (GoForward && V->TableOptionsData()->Appending() && CanAppend()) {
        CreateNewRecord(true);
        return true;
      }
      if (!(V->IsDetail() && GoOutOfDetail)) return false;
      TuxCustomGridTableController* MC = TableControllerOf(V->MasterGridView());
      if (!MC) return false;
      const int MasterRow =
          MC->DataController()->GetRowIndexByRecordIndex(V->MasterRecordIndex(), false);
      TuxCustomGridRecord* MasterRecord = MC->TableViewData()->GetRecordByIndex(MasterRow);
      // Going backward out of a detail, the master's record is the row just above it and becomes
      // the target. Going forward, the search goes on in the master after that record, with
      // GoIntoDetail false, or it would lead into the same detail again. Backward past a master
      // record that cannot be focused, details are entered from their end.
      if (GoForward || !MasterRecord || !MasterRecord->CanFocus()) {
        if (DC->IsGridMode()) return false;
        return MC->FocusNextRecord(MasterRow, GoForward, GoOutOfDetail, !GoForward, GoOnCycle);
      }
      Target = MasterRecord;
    } else {
      Target = TableViewData()->GetRecordByIndex(Index);
      if (Target && !GoForward && GoIntoDetail && V->IsMaster())
        if (TuxCustomGridRecord* Child = Target->GetLastFocusableChild(true)) Target = Child;
    }
  }
  if (!Target) return false;

  // The target may belong to a detail or a master view, and a row index is meaningful only to that
  // view's controller.
  TuxCustomGridTableController* TC = Target->Controller();
  std::shared_ptr<bool> Alive = FAlive;
  const bool Result = TC->ChangeFocusedRowIndex(Target->Index);
  if (!*Alive) return Result;
  if (Grid && Grid->FocusedView() != PrevFocusedView) {
    // The record left is painted again: when its write made the rows anew,
    // it kept the look of the focused row otherwise.
    if (TuxCustomGridRecord* R = PrevOnNewItemRow ? TableViewData()->NewItemRecord() : FindRecordById(PrevFocusedId)) {
      UnselectFocusedRecordOnExit(R);
      R->Invalidate();
    }
    if (TuxCustomGridTableController* NC = TableControllerOf(Grid->FocusedView())) {
      // On entering another view, the record focused there becomes its sole selection and the
      // start of the next range.
      if (NC->CanMultiSelect()) {
        NC->DataController()->SetSelectionAnchor(NC->FocusedRowIndex());
        NC->SelectOnlyFocused();
      }
    }
  }
  return Result;
}

// FromIndex and the result count visible items, not positions among the view's items. Whether an
// item takes the focus is asked for the given record.
int TuxCustomGridTableController::FindNextItem(int FromIndex, bool GoForward, bool GoOnCycle,
                                               TuxCustomGridRecord* Record, bool& Cycled) {
  TuxCustomGridTableView* V = TableView();
  return FindNext(
      FromIndex, V->VisibleItemCount(), GoForward, GoOnCycle,
      [V, Record](int I) { return V->VisibleItems(I)->CanFocus(Record); }, Cycled);
}

// Finds the item first and then, when the search wrapped, moves to the neighbouring record before
// focusing the item there. Tab in the last column thus lands in the first focusable column of the
// next record. True means that the item really holds the focus at the end.
bool TuxCustomGridTableController::FocusNextItem(int FromIndex, bool GoForward, bool GoOnCycle,
                                                 bool FocusNextRecordOnCycle) {
  bool Cycled = false;
  const int Index = FindNextItem(FromIndex, GoForward, GoOnCycle, FocusedRecord(), Cycled);
  if (!IsNextItemFound(FromIndex, Index)) return false;
  bool Moves = true;
  std::shared_ptr<bool> Alive = FAlive;
  if (Cycled && FocusNextRecordOnCycle) {
    TuxCustomGridRecord* R = FocusedRecord();
    // The new-item row has no next record to go to: its contents are posted and the editing record
    // takes the focus.
    if (R && R->IsNewItemRecord()) {
      TuxCustomDataController* DC = DataController();
      DC->Post();
      TableViewData()->AssignEditingRecord();
      if (TableViewData()->EditingRecord) SetFocusedRecord(TableViewData()->EditingRecord);
    } else {
      // A neighbour without cells, for example a group row, may take the focus, but no item can be
      // focused in it, so the method then returns false.
      Moves = FocusNextRecord(FocusedRowIndex(), GoForward, true, true) && FocusedRecord() &&
              FocusedRecord()->GetHasCells();
    }
  }
  if (!*Alive || !Moves) return false;
  // The index was found before the record changed, and handlers run in between may have altered
  // the visible items, so it is checked again before use.
  if (Index < 0 || Index >= TableView()->VisibleItemCount()) return false;
  TuxCustomGridTableItem* Item = TableView()->VisibleItems(Index);
  SetFocusedItem(Item);
  return *Alive && FFocusedItem == Item;
}

bool TuxCustomGridTableController::FocusNextCell(bool GoForward) {
  const bool OnCycle = TableView()->TableOptionsBehavior()->FocusCellOnCycle();
  TuxCustomGridRecord* R = FocusedRecord();
  // Without a focused item the search starts from -1, the end that lies in the direction of the
  // move.
  if (R && R->GetHasCells())
    return FocusNextItem(FFocusedItem ? FFocusedItem->VisibleIndex() : -1, GoForward, OnCycle, OnCycle);
  if (!OnCycle) return false;
  std::shared_ptr<bool> Alive = FAlive;
  if (!FocusNextRecord(FocusedRowIndex(), GoForward, true, true) || !*Alive) return false;
  R = FocusedRecord();
  // The move ended on another record without cells. The focus has moved, so the key counts as
  // handled although no cell is focused.
  if (!R || !R->GetHasCells()) return true;
  // Cycling is allowed just for the backward direction: FindNext goes to the last item from -1
  // only then. Going forward from -1 it starts at 0 anyway.
  return FocusNextItem(-1, GoForward, !GoForward, false);
}

void TuxCustomGridTableController::GoToFirst() {
  FocusNextRecord(-1, true, false, false);
  if (CanMultiSelect()) {
    DataController()->SetSelectionAnchor(FocusedRowIndex());
    SelectOnlyFocused();
  }
}

void TuxCustomGridTableController::GoToLast(bool GoIntoDetail) {
  // The last argument allows cycling, without which a backward search from -1 finds nothing.
  FocusNextRecord(-1, false, false, GoIntoDetail, true);
  if (CanMultiSelect()) {
    DataController()->SetSelectionAnchor(FocusedRowIndex());
    SelectOnlyFocused();
  }
}

// The selection follows the focus only if the move succeeded; a failed move at the end of the data
// leaves a multiple selection as it was.
void TuxCustomGridTableController::GoToNext(bool GoIntoDetail, bool Select) {
  if (FocusNextRecord(FocusedRowIndex(), true, false, GoIntoDetail) && Select && CanMultiSelect()) {
    DataController()->SetSelectionAnchor(FocusedRowIndex());
    SelectOnlyFocused();
  }
}

void TuxCustomGridTableController::GoToPrev(bool GoIntoDetail, bool Select) {
  if (FocusNextRecord(FocusedRowIndex(), false, false, GoIntoDetail) && Select && CanMultiSelect()) {
    DataController()->SetSelectionAnchor(FocusedRowIndex());
    SelectOnlyFocused();
  }
}

// The first press goes to the last record shown, and the page scrolls only if the focus is already
// there. With record 20 on top and 10 shown, a focus on 23 goes to 29 without scrolling; the next
// press scrolls and then focuses the last record of the new page.
void TuxCustomGridTableController::FocusNextPage(bool SelectionFlag) {
  TuxCustomGridRecord* R = FocusedRecord();
  if (R && IsLastVisibleRecord(R)) ScrollPage(true);
  const int Index = std::min(FTopRecordIndex + GetRecordsVisibleCount() - 1, TableViewData()->RecordCount() - 1);
  std::shared_ptr<bool> Alive = FAlive;
  if (Index >= 0) ChangeFocusedRowIndex(Index);
  if (!*Alive) return;
  if (SelectionFlag && CanMultiSelect()) {
    DataController()->SetSelectionAnchor(FocusedRowIndex());
    SelectOnlyFocused();
  }
  if (Site()) Site()->Update();
}

// The mirror of FocusNextPage: the focus goes to the top record, and the page scrolls first if it
// is there already. An empty view has top index -1, which the range test keeps from being focused.
void TuxCustomGridTableController::FocusPrevPage(bool SelectionFlag) {
  TuxCustomGridRecord* R = FocusedRecord();
  if (R && IsFirstVisibleRecord(R)) ScrollPage(false);
  std::shared_ptr<bool> Alive = FAlive;
  if (FTopRecordIndex >= 0 && FTopRecordIndex < TableViewData()->RecordCount()) ChangeFocusedRowIndex(FTopRecordIndex);
  if (!*Alive) return;
  if (SelectionFlag && CanMultiSelect()) {
    DataController()->SetSelectionAnchor(FocusedRowIndex());
    SelectOnlyFocused();
  }
  if (Site()) Site()->Update();
}

// ===========================================================================
// scrolling

int TuxCustomGridTableController::GetLastScrollRecordIndex() {
  const int Count = TableViewData()->RecordCount();
  // The largest top index that leaves no unused room below the last record. Of 100 records, if 12
  // fit counting upwards from record 99, the result is 88. When everything fits, or there are no
  // records, it is 0.
  return std::max(0, Count - GetVisibleRecordCount(Count - 1, false));
}

// Counts the records that fit from FirstIndex on, downwards or upwards. Cheap answers are tried
// first: a fixed number that fits, equal heights, a kept or already laid out page; a trial layout
// is the last resort. Scrolling, paging and the visibility tests all rest on this number.
int TuxCustomGridTableController::GetVisibleRecordCount(int FirstIndex, bool CalculateDown) {
  TRect B = ViewInfo()->ClientBounds();
  if (IsRectEmpty(&B)) return 0;
  const int Count = TableViewData()->RecordCount();
  // The number of records there are in the asked direction, FirstIndex included. Of 50 records, 5
  // remain downwards from 45 and 4 upwards from 3, even if more would fit.
  const int Limit = CalculateDown ? Count - FirstIndex : FirstIndex + 1;
  // Records of one height: as many as the table view information says fit.
  int Fitting = GetFittingRecordCount();
  auto* VI = dynamic_cast<TuxCustomGridTableViewInfo*>(ViewInfo());
  if (Fitting == -1 && VI && TableView()->IsEqualHeightRecords()) Fitting = VI->GetFittingRecordCount();
  if (Fitting != -1) return std::max(0, std::min(Fitting, Limit));
  // Records of different heights: a layout from FirstIndex tells.
  if (VI) {
    const bool LastPage = !CalculateDown && FirstIndex == Count - 1;
    // The count of the last page is asked for by nearly every range check of the top record. It is
    // used again only while the first index, the number of records and the client bounds are those
    // it was measured with.
    if (LastPage && FLastPageKept && FLastPage.FirstIndex == FirstIndex && FLastPage.RecordCount == Count &&
        EqualRect(&FLastPage.Bounds, &B))
      return FLastPage.Result;
    int Result = -1;
    if (FKeepMeasuredCounts)
      for (const MeasuredCount& M : FMeasuredCounts)
        if (M.FirstIndex == FirstIndex && M.Down == CalculateDown && M.RecordCount == Count &&
            EqualRect(&M.Bounds, &B)) {
          Result = M.Result;
          break;
        }
    if (Result < 0) {
      // The page just laid out on the screen already tells how many records fit downwards from its
      // first one, so no trial layout is needed for it.
      if (FLaidOutPageValid && CalculateDown && FLaidOutPage.FirstIndex == FirstIndex &&
          FLaidOutPage.RecordCount == Count && EqualRect(&FLaidOutPage.Bounds, &B))
        Result = FLaidOutPage.Result;
      else
        Result = MeasureVisibleRecordCount(VI, FirstIndex, CalculateDown);
      if (FKeepMeasuredCounts) FMeasuredCounts.push_back({FirstIndex, Count, Result, CalculateDown, B});
    }
    if (LastPage) FLastPage = {FirstIndex, Count, Result, false, B};
    return Result;
  }
  return CalculateVisibleRecordCount(FirstIndex, CalculateDown);
}

// A temporary view information of the view's own class, laid out from
// FirstIndex in the asked direction over the current client bounds, counts the
// records that fit; the current view information carries the direction
// meanwhile and lays out downwards again afterwards.
int TuxCustomGridTableController::MeasureVisibleRecordCount(TuxCustomGridTableViewInfo* Current, int FirstIndex,
                                                            bool CalculateDown) {
  const int Count = TableViewData()->RecordCount();
  // A start outside the records shows none. For an empty view GetLastScrollRecordIndex asks with
  // -1 and ends here or at an earlier limit of 0.
  if (FirstIndex < 0 || FirstIndex >= Count) return 0;
  const TRect Bounds = Current->ClientBounds();
  TuxCustomGridTableViewInfo* Temp = nullptr;
  int Result = 0;
  Current->CalculateDown = CalculateDown;
  try {
    Temp = dynamic_cast<TuxCustomGridTableViewInfo*>(Current->ClassType()->Create(GridView()));
    if (Temp) {
      Temp->CalculateDown = CalculateDown;
      Temp->SetFirstRecordIndex(FirstIndex);
      Temp->Calculate(Bounds);
      if (TuxCustomGridRecordsViewInfo* R = Temp->RecordsViewInfo()) Result = R->VisibleCount;
    }
  } catch (...) {
    // An exception from the trial layout must not leave Current laying out upwards, nor leak the
    // temporary object, so both are put right before it goes on.
    if (Temp) Temp->Free();
    Current->CalculateDown = true;
    throw;
  }
  if (Temp) Temp->Free();
  Current->CalculateDown = true;
  return Result;
}

// Without a table layout at least the first record counts as shown.
int TuxCustomGridTableController::CalculateVisibleRecordCount(int FirstIndex, bool CalculateDown) {
  const int Count = TableViewData()->RecordCount();
  const int Limit = CalculateDown ? Count - FirstIndex : FirstIndex + 1;
  return Limit > 0 ? 1 : 0;
}

int TuxCustomGridTableController::GetRecordsVisibleCount() { return GetVisibleRecordCount(FTopRecordIndex, true); }

bool TuxCustomGridTableController::IsFirstVisibleRecord(TuxCustomGridRecord* Record) {
  return Record && Record->Index == FTopRecordIndex;
}

bool TuxCustomGridTableController::IsLastVisibleRecord(TuxCustomGridRecord* Record) {
  // Records below the page count as last too. FocusNextPage therefore scrolls also when the
  // focused record lies beneath the part shown.
  return Record && Record->Index >= FTopRecordIndex + GetRecordsVisibleCount() - 1;
}

bool TuxCustomGridTableController::AreAllRecordsVisible() {
  return GetRecordsVisibleCount() == TableViewData()->RecordCount();
}

bool TuxCustomGridTableController::IsFirstRecordInBuffer() {
  // True when, in grid mode, the data goes on before the loaded records. The scroll bar then gets
  // one extra position at its start.
  return DataController()->IsGridMode() && !DataController()->IsBOF();
}

bool TuxCustomGridTableController::IsLastRecordInBuffer() {
  // The counterpart at the other end: in grid mode the data goes on after the loaded records.
  return DataController()->IsGridMode() && !DataController()->IsEOF();
}

int TuxCustomGridTableController::GetScrollBarPos() {
  IuxGridDataControllerLink* L = uxGridDataControllerLink(DataController());
  const int Pos = L ? L->GetScrollBarPos() : -1;
  if (Pos != -1) return Pos;
  return FTopRecordIndex + (IsFirstRecordInBuffer() ? 1 : 0);
}

// A count of -1 from the link means that it leaves the answer to the controller. With 20 records
// loaded and more data on both sides the range is 22, and top record 0 stands at position 1, which
// leaves the thumb one step to move either way.
int TuxCustomGridTableController::GetScrollBarRecordCount() {
  IuxGridDataControllerLink* L = uxGridDataControllerLink(DataController());
  const int Count = L ? L->GetScrollBarRecordCount() : -1;
  if (Count != -1) return Count;
  return TableViewData()->RecordCount() + (IsFirstRecordInBuffer() ? 1 : 0) + (IsLastRecordInBuffer() ? 1 : 0);
}

void TuxCustomGridTableController::SetScrollBarPos(int Value) {
  IuxGridDataControllerLink* L = uxGridDataControllerLink(DataController());
  if (L && L->SetScrollBarPos(Value)) return;
  if (DataController()->IsGridMode()) {
    // Takes back the extra position that GetScrollBarPos adds. With data before the buffer,
    // position 0 becomes index -1, which CheckTopRecordIndex turns into a scroll of the data by
    // one record and top index 0.
    int Index = Value - (IsFirstRecordInBuffer() ? 1 : 0);
    CheckTopRecordIndex(Index);
    SetTopRecordIndex(Index);
  } else {
    SetTopRecordIndex(Value);
  }
}

void TuxCustomGridTableController::ScrollPage(bool Forward) {
  IuxGridDataControllerLink* L = uxGridDataControllerLink(DataController());
  if (L && L->DoScrollPage(Forward)) return;
  if (Forward)
    ScrollPageForward();
  else
    ScrollPageBackward();
}

void TuxCustomGridTableController::ScrollRecords(bool Forward, int Count) {
  IuxGridDataControllerLink* L = uxGridDataControllerLink(DataController());
  if (L && L->DoScroll(Forward)) return;
  SetTopRecordIndex(FTopRecordIndex + (Forward ? Count : -Count));
}

// Brings a wanted top index into the range that can be shown, and in grid mode moves the data by
// the part that lies outside the buffer. The guard stops a nested call, since scrolling the data
// or measuring a page may lead back here; such a call leaves its Index unchanged.
void TuxCustomGridTableController::CheckTopRecordIndex(int& Index) {
  if (FCheckingTopRecord) return;
  FCheckingTopRecord = true;
  TuxCustomGridViewInfo* VI = ViewInfo();
  const bool RemoveSite = VI->RemoveSiteWhenHidden;
  // Sites that go out of view during the trial layouts and scrolls are not removed; the previous
  // setting returns with the guard when the method is left.
  VI->RemoveSiteWhenHidden = false;
  TuxFinally Done([this, VI, RemoveSite] {
    VI->RemoveSiteWhenHidden = RemoveSite;
    FCheckingTopRecord = false;
  });
  TuxCustomDataController* DC = DataController();
  const bool Inserting = (DC->GetEditState() & dceInsert) != 0;
  if (Index < 0) {
    // In grid mode an index of -3 moves the data back by three records while the top index becomes
    // 0. A record being inserted holds the data in place.
    if (DC->IsGridMode() && !DC->IsBOF() && !Inserting) DC->Scroll(Index);
    Index = 0;
  }
  const int Count = TableViewData()->RecordCount();
  if (Index > Count - 1) {
    if (DC->IsGridMode() && !DC->IsEOF()) DC->Scroll(Index - (Count - 1));
    // The count is read again because the scroll may have changed the buffer. With no records the
    // index ends as -1, which is the top index of an empty view.
    Index = TableViewData()->RecordCount() - 1;
  }
  if (Index <= 0) return;
  // A shortcut that avoids measuring the last page: the top has not changed and more records
  // remain below than are shown. With top 10, 100 records and 20 shown, 20 is less than 90 and the
  // index stands.
  if (!DC->IsGridMode() && Index == FTopRecordIndex && GetRecordsVisibleCount() < Count - Index) return;
  int Last = GetLastScrollRecordIndex();
  if (Index > Last) {
    // What exceeds the last page is scrolled in the data instead. The last possible top is then
    // measured again, as the newly loaded records may have other heights.
    if (DC->IsGridMode() && !IsCheckingCoordinates && !DC->IsEOF() && !Inserting) {
      DC->Scroll(Index - Last);
      Last = GetLastScrollRecordIndex();
    }
    if (Index > Last) Index = Last;
  }
}

// The one place where FTopRecordIndex changes in this code. The value passed may be out of range,
// since it is corrected first, and nothing is laid out or reported if the corrected value is the
// current one.
void TuxCustomGridTableController::SetTopRecordIndex(int Value) {
  CheckTopRecordIndex(Value);
  if (Value == FTopRecordIndex) return;
  const int Old = FTopRecordIndex;
  FTopRecordIndex = Value;
  TuxCustomGridTableView* V = TableView();
  TuxCustomGridViewInfo* VI = ViewInfo();
  const bool Check = VI->CheckCoordinatesEnabled;
  // The layout started below would otherwise check the coordinates and could set the top record
  // again in the middle of this change. The old setting is back before the view is told of the new
  // top.
  VI->CheckCoordinatesEnabled = false;
  {
    TuxFinally Restore([VI, Check] { VI->CheckCoordinatesEnabled = Check; });
    if (Value != -1) {
      // A short scroll keeps the rows still shown and moves their pixels;
      // a longer one lays the view out again.
      if (Old != -1 && V->CanOffset(Value - Old))
        V->ScrollByOffset(Value - Old, 0, 0);
      else if (V->IsMaster())
        V->SizeChanged(!V->IsDetail(), false);
      else
        V->LayoutChanged(true);
    }
  }
  V->DoTopRecordIndexChanged();
}

void TuxCustomGridTableController::MakeRecordVisible(TuxCustomGridRecord* Record) {
  TuxCustomGridTableView* V = TableView();
  if (!Record || !V->Control()) return;
  if (TuxGridControl* G = V->GridControl()) {
    TuxCustomGridView* F = G->FocusedView();
    // While a detail of this view is taking the focus, the master does not scroll its own record
    // into view, which could move the detail away.
    if (F && F != V && F->IsDetailOf(V) && F->Controller()->IsFocusing) return;
  }
  if (Record->Index < FTopRecordIndex) {
    SetTopRecordIndex(Record->Index);
  } else {
    // The new top is found by counting upwards from the record: for record 50 with 8 records
    // fitting above and including it, the top becomes 43. With different heights one step may not
    // be enough, so the test is repeated until the record is on the page or the top no longer
    // moves.
    while (Record->Index > FTopRecordIndex + GetRecordsVisibleCount() - 1) {
      const int Prev = FTopRecordIndex;
      // A view not laid out yet has room for no record: the record then
      // becomes the top one, never a top past it.
      SetTopRecordIndex(Record->Index - std::max(1, GetVisibleRecordCount(Record->Index, false)) + 1);
      if (FTopRecordIndex == Prev) break;
    }
  }
  if (FFocusedItem) MakeItemVisible(FFocusedItem);
}

// Scrolls record by record until the cell is shown whole or cannot be shown better. The result
// does not tell whether it is whole: it says that the view and the item still exist, so the caller
// may go on using them. For a null item it is true at once.
bool TuxCustomGridTableController::MakeFocusedCellWhollyVisible(TuxCustomGridTableItem* Item) {
  if (!Item) return true;
  const std::shared_ptr<bool> Alive = FAlive;
  TuxObjectLink* ItemLink = uxAddObjectLink(Item);
  TuxFinally Unlink([ItemLink] { uxRemoveObjectLink(ItemLink); });
  MakeItemVisible(Item);
  // Each step scrolls one record; the rows above bound how many there are.
  for (int Step = 0; *Alive && ItemLink->Ref && (!Item->GetFocusedCellViewInfo() || Item->GetFocusedCellPartVisible());
       ++Step) {
    // The view that scrolls is the outermost one: a detail's row moves with
    // its master's.
    TuxCustomGridTableView* V = TableView();
    TuxCustomGridRecord* R = FocusedRecord();
    while (R && V->IsDetail()) {
      R = V->MasterGridRecord();
      V = dynamic_cast<TuxCustomGridTableView*>(V->MasterGridView());
      if (!V) return true;
    }
    TuxCustomGridTableController* C = V->TableController();
    // Scrolling on makes no sense once the record is the top one, as the next step would push it
    // out of view.
    if (!R || !C || C->TopRecordIndex() >= R->Index || Step > R->Index) break;
    const int Top = C->TopRecordIndex();
    C->SetTopRecordIndex(Top + 1);
    if (!*Alive || C->TopRecordIndex() == Top) break;
  }
  return *Alive && ItemLink->Ref;
}

// Starts and stops the repeated scrolling. The old timer is freed first, so there is never more
// than one, and a new one is made for each direction because the interval depends on it.
void TuxCustomGridTableController::SetScrollDirection(Byte Value) {
  if (Value == FScrollDirection) return;
  FreeAndNil(FScrollTimer);
  FScrollDirection = Value;
  if (Value == uxgsdNone) return;
  FScrollTimer = new TuxTimer(nullptr);
  FScrollTimer->SetInterval(GetScrollTimerInterval(Value));
  FScrollTimer->SetOnTimer(TNotifyEvent(this, &TuxCustomGridTableController::ScrollTimerHandler));
  FScrollTimer->SetEnabled(true);
}

void TuxCustomGridTableController::ScrollTimerHandler(TObject*) {
  if (!CanScrollByTimer(FScrollDirection)) return;
  DoScrollByTimer(FScrollDirection);
  // The pointer rests while the records move beneath it, so no mouse message arrives. The drag
  // operation is given the current position again, so that its target follows the scrolled
  // contents.
  if (IsDragAndDropRunning() && Site()) {
    POINT P{};
    GetCursorPos(&P);
    const TPoint At = Site()->ScreenToClient(TPoint{P.x, P.y});
    bool Accepted = false;
    Site()->DragAndDrop(At, Accepted);
  }
}

// ===========================================================================
// grid mode

void TuxCustomGridTableController::CheckGridModeBufferCount() {
  if (!DataController()->IsGridMode()) return;
  // Several requests before the timer fires end in a single refresh, because they share one timer
  // and only switch it on again.
  FGridModeUpdatePending = true;
  if (!FGridModeUpdateTimer) {
    FGridModeUpdateTimer = new TuxTimer(nullptr);
    FGridModeUpdateTimer->SetInterval(1);
    FGridModeUpdateTimer->SetOnTimer(TNotifyEvent(this, &TuxCustomGridTableController::GridModeUpdateTimerHandler));
  }
  FGridModeUpdateTimer->SetEnabled(true);
}

// The buffer is refreshed only once the layout is valid; until then the
// timer keeps waiting.
void TuxCustomGridTableController::GridModeUpdateTimerHandler(TObject*) {
  if (!ViewInfo()->IsCalculated() || ViewInfo()->IsCalculating()) return;
  // Switched off before the refresh, so that a new request made during it starts the timer again
  // and is not lost.
  FGridModeUpdateTimer->SetEnabled(false);
  FGridModeUpdatePending = false;
  if (IuxGridDataControllerLink* L = uxGridDataControllerLink(DataController())) L->UpdateGridModeBufferCount();
}

// ===========================================================================
// editing

TClass TuxCustomGridTableController::GetEditingControllerClass() {
  return TuxGridEditingController::StaticClass();
}

// Created on first use. Code that only asks about or closes an editor uses FEditingController
// directly and treats null as "nothing is being edited"; calling this method there would create
// the object needlessly.
TuxGridEditingController* TuxCustomGridTableController::EditingController() {
  if (!FEditingController) {
    TClass C = GetEditingControllerClass();
    FEditingController = dynamic_cast<TuxGridEditingController*>(C ? C->Create(this) : nullptr);
    if (!FEditingController) throw EInvalidOperation("Cannot create the view's editing controller");
  }
  return FEditingController;
}

TuxCustomGridTableItem* TuxCustomGridTableController::EditingItem() {
  return FEditingController ? FEditingController->EditItem() : nullptr;
}

void TuxCustomGridTableController::SetEditingItem(TuxCustomGridTableItem* Value) {
  // Without an editing controller no item can be in editing, so clearing it needs none to be
  // created.
  if (!Value && !FEditingController) return;
  EditingController()->SetEditItem(Value);
}

void TuxCustomGridTableController::ShowEditByKey(TuxCustomGridTableItem* Item, char Key) {
  EditingController()->ShowEditByKey(Item, Key);
}

// The editor comes back by itself only with AlwaysShowEditor; while the
// grid's update is locked the check waits for the next painting.
void TuxCustomGridTableController::CheckEdit() {
  EditCheckPending = false;
  if (!AllowCheckEdit) return;
  TuxCustomGridTableView* V = TableView();
  if (V->TableOptionsBehavior()->AlwaysShowEditor()) {
    if (V->GridControl() && V->GridControl()->IsUpdateLocked()) {
      EditCheckPending = true;
      return;
    }
    EditingController()->CheckEdit();
  }
}

void TuxCustomGridTableController::UpdateEditValue() {
  if (FEditingController) FEditingController->UpdateEditValue();
}

void TuxCustomGridTableController::UpdateValue() {
  if (FEditingController) FEditingController->UpdateValue();
}

// The editor's value goes to the data first; otherwise a text just typed would not yet count as a
// modification and a new record would be cancelled with it. A modified record is posted and an
// untouched new one cancelled. An edit of an existing record without changes stays open.
void TuxCustomGridTableController::PostEditingRecord() {
  UpdateValue();
  TuxCustomDataController* DC = DataController();
  if (!DC->IsEditing()) return;
  const int State = DC->GetEditState();
  if (State & dceModified)
    DC->Post();
  else if (State & dceInsert)
    DC->Cancel();
}

void TuxCustomGridTableController::PostKeepingRowInSight() {
  TuxCustomDataController* DC = DataController();
  // The number of grouped items is also the level of the data rows. With two of them, group rows
  // have level 0 or 1 and records have level 2, which is how the code below tells them apart.
  const int Levels = DC->Groups()->GetGroupedItemCount();
  const TuxCustomGridRecord* R = FocusedRecord();
  // The new-item row's record is focused as itself once posted.
  const bool OnDataRow = R && (R->IsNewItemRecord() || R->Level() == Levels);
  // Posting may make the records anew, so R is not used after this line and what is needed from it
  // has been noted before.
  DC->Post();
  // Nothing is left to do if the focus was on a group row to begin with, if there is no grouping,
  // or if the record is still being edited after the post.
  if (!OnDataRow || Levels == 0 || DC->IsEditing()) return;
  const int Row = DC->GetFocusedRowIndex();
  if (Row < 0 || Row >= DC->GetRowCount() || DC->GetRowInfo(Row).Level == Levels) return;
  // A group row of the posted record's group: its first record, the one posted.
  DC->ChangeFocusedRecordIndex(DC->GetFocusedRecordIndex());
}

void TuxCustomGridTableController::RemoveEdit(TuxCustomEditProperties* Properties) {
  if (FEditingController && Properties) FEditingController->RemoveEdit(Properties);
}

bool TuxCustomGridTableController::CanEdit() {
  const int Ops = DataController()->GetEditOperations();
  return FFocusedItem && TableView()->TableOptionsData()->Editing() && (Ops & dceopEdit) &&
         (Ops & dceopShowEditor);
}

// The mask leaves the insert bit alone only if the new record has neither a changing nor a
// modified value. Insert together with modified differs from dceInsert, so typed data is never
// cancelled on exit through this test.
bool TuxCustomGridTableController::IsCancelOnExitNeeded() {
  return TableView()->TableOptionsData()->CancelOnExit() &&
         (DataController()->GetEditState() & (dceInsert | dceChanging | dceModified)) == dceInsert;
}

bool TuxCustomGridTableController::IsKeyForController(Word Key, TShiftState) {
  switch (Key) {
    case VK_TAB:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_INSERT:
      return true;
    // With the editor always shown, left and right move between cells; otherwise they are not
    // claimed for the controller.
    case VK_LEFT:
    case VK_RIGHT:
      return TableView()->TableOptionsBehavior()->AlwaysShowEditor();
    default:
      return false;
  }
}

// ===========================================================================
// insertion and deletion

bool TuxCustomGridTableController::CanAppend() {
  TuxCustomDataController* DC = DataController();
  // Pull focusing past the last record runs through FocusNextRecord, which would append there. The
  // FPullFocusing test keeps a drag of the mouse from adding records.
  return (DC->GetEditOperations() & dceopAppend) && !DC->IsEditing() && !FPullFocusing;
}

bool TuxCustomGridTableController::CanDelete(bool CheckOptions) {
  return (DataController()->GetEditOperations() & dceopDelete) &&
         (!CheckOptions || TableView()->TableOptionsData()->Deleting());
}

bool TuxCustomGridTableController::CanInsert(bool CheckOptions) {
  return (DataController()->GetEditOperations() & dceopInsert) &&
         (!CheckOptions || TableView()->TableOptionsData()->Inserting());
}

// Inserts or appends and then, if the option asks for it, goes to the first item. The operations
// are tested again here, so a call that is not permitted does nothing.
void TuxCustomGridTableController::CreateNewRecord(bool AtEnd) {
  TuxCustomDataController* DC = DataController();
  // Read before the insertion, which may close the editor. It lets the editor open again in the
  // first cell, so that typing continues in the new record.
  const bool WasEditing = EditingItem() != nullptr;
  if (AtEnd) {
    if (!CanAppend()) return;
    DC->Append();
  } else {
    if (!CanInsert(false)) return;
    DC->Insert();
    if (CanMultiSelect()) {
      TableViewData()->AssignEditingRecord();
      if (TuxCustomGridRecord* R = TableViewData()->EditingRecord) R->SetSelected(true);
    }
  }
  // The edit state shows whether the insertion really took place; if not, the focused item stays
  // as it was.
  if ((DC->GetEditState() & dceInsert) && TableView()->TableOptionsBehavior()->FocusFirstCellOnNewRecord()) {
    FocusFirstItem();
    if (WasEditing && FFocusedItem) FFocusedItem->SetEditing(true);
  }
}

bool TuxCustomGridTableController::CanHScrollBarHide() {
  return !TableView()->TableOptionsView()->Navigator();
}

// Deletes the selected records or the focused one, after asking if the options say so. The
// question comes before the editor is closed, so that answering Cancel leaves the edit untouched.
// The Deleting option is not looked at here; ProcessKey tests it for the key.
void TuxCustomGridTableController::DeleteSelection() {
  if (!CanDelete(false)) return;
  TuxCustomDataController* DC = DataController();
  const int Selected = DC->GetSelectedCount();
  // A single selected record counts as a selection if it is not the focused one, because deleting
  // the focused record would then remove a row that is not marked. The selected count is tested
  // first, so that index 0 is read only if it exists.
  const bool Several = CanMultiSelect() && Selected > 0 &&
                       (Selected > 1 || DC->GetSelectedRowIndex(0) != DC->GetFocusedRowIndex());
  if (TableView()->TableOptionsData()->DeletingConfirmation()) {
    const AnsiString Text = uxTranslateString(
        Utf8ToAnsi(Several ? "删除所有选定的记录吗?" : "删除当前记录吗?"));
    const AnsiString Caption = uxTranslateString(Utf8ToAnsi("确认"));
    if (Application->MessageBox(Text, Caption, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  }
  // An editor open on the row (Ctrl+Delete from it) goes with the row: left
  // open, it would edit a record that is no longer there.
  if (FEditingController && FEditingController->IsEditing()) {
    const std::shared_ptr<bool> Alive = FAlive;
    FEditingController->HideEdit(false);
    if (!*Alive) return;
  }
  if (Several)
    DC->DeleteSelection();
  else
    DC->DeleteFocused();
}

// ===========================================================================
// selection

bool TuxCustomGridTableController::CanMultiSelect(bool CheckFocus) {
  TuxCustomGridTableView* V = TableView();
  if (!V->TableOptionsSelection()->MultiSelect()) return false;
  // With CheckFocus the view must also be the one focused in the grid, so that keys do not change
  // the selection of a view that only has a remembered focused record.
  return !CheckFocus || (V->GridControl() && V->GridControl()->FocusedView() == V);
}

bool TuxCustomGridTableController::IsMultiSelectClick(TuxCustomGridHitTest* HitTest, TShiftState) {
  auto* H = dynamic_cast<TuxGridRecordHitTest*>(HitTest);
  // The clicked record must already be focused. MouseDown therefore asks after moving the focus,
  // and a click whose focus change was refused leaves the selection alone.
  return CanMultiSelect(false) && H && H->CanClick() && H->GridRecord() && H->GridRecord() == FocusedRecord();
}

bool TuxCustomGridTableController::IsKeyForMultiSelect(Word Key, TShiftState Shift, bool FocusedRecordChanged) {
  return CanMultiSelect(true) && IsSelectionKey(Key, Shift, FocusedRecordChanged);
}

// Space and the page keys act on the selection even if the focus stays, since a page key may be
// pressed on the last record. Other keys do so only if they moved the focus. The copy keys are
// left out, or copying would reduce a selection to one record.
bool TuxCustomGridTableController::IsSelectionKey(Word Key, TShiftState Shift, bool FocusedRecordChanged) {
  if (Key == VK_SPACE || Key == VK_PRIOR || Key == VK_NEXT) return true;
  if (!FocusedRecordChanged) return false;
  if (IsOnly(Shift, TShiftState{ssCtrl}) && (Key == VK_INSERT || Key == 'C')) return false;
  return true;
}

// Runs after the key has moved the focus. Ctrl+Space toggles the record, Shift extends from the
// anchor, and Ctrl with another key moves the anchor but keeps the selection, so that records can
// be picked one by one. Without modifiers the focused record is selected alone.
void TuxCustomGridTableController::DoKeySelection(Word& Key, TShiftState Shift) {
  TuxCustomDataController* DC = DataController();
  const int Row = FocusedRowIndex();
  if (Key == VK_SPACE && IsOnly(Shift, TShiftState{ssCtrl})) {
    if (TuxCustomGridRecord* R = FocusedRecord()) {
      R->SetSelected(!R->Selected());
      // The same key press still produces a space character; KeyPress sees this mark and swallows
      // it.
      SpaceToggledSelection = true;
    }
    return;
  }
  if (Shift.Contains(ssShift) && Key != 0) {
    SelectRange(true);
    return;
  }
  if (Row >= 0) DC->SetSelectionAnchor(Row);
  if (!IsOnly(Shift, TShiftState{ssCtrl})) SelectOnlyFocused();
}

void TuxCustomGridTableController::DoMouseSelection(TuxCustomGridHitTest* HitTest, TShiftState Shift) {
  TuxCustomGridRecord* R = HitRecord(HitTest);
  if (!R) return;
  TuxCustomDataController* DC = DataController();
  const TShiftState Mods = Modifiers(Shift);
  const bool Ctrl = IsOnly(Shift, TShiftState{ssCtrl});
  // A plain or Ctrl click starts a new range at the record. A Shift click must keep the old
  // anchor, as the range is drawn from there.
  if (Mods.Empty() || Ctrl) DC->SetSelectionAnchor(R->Index);
  // A press on a record that is already selected changes nothing yet; the record is noted and the
  // release does the work. A drag started by this press thus takes the whole selection along. A
  // double click and a press during editing act at once.
  const bool MarkSelected = R->Selected() && IsNotEditing() && !IsDblClick;
  if (Ctrl && CanToggleWithCtrl()) {
    if (MarkSelected) {
      UnselectingOnMouseUp = true;
      UnselectingRecordIndex = R->Index;
    } else {
      R->SetSelected(!R->Selected());
    }
  } else if (IsOnly(Shift, TShiftState{ssShift})) {
    SelectRangeByMouse(true, HitTest);
  } else if (IsOnly(Shift, TShiftState{ssShift, ssCtrl}) && CanRangeAddWithCtrl()) {
    SelectRangeByMouse(false, HitTest);
  } else if (MarkSelected) {
    UnselectingOnMouseUp = true;
    UnselectingRecordIndex = R->Index;
  } else {
    SelectOnlyFocusedByMouse(HitTest);
  }
}

void TuxCustomGridTableController::DoMouseUpSelection(TuxCustomGridHitTest* HitTest, TShiftState Shift) {
  if (!UnselectingOnMouseUp) return;
  TuxCustomGridRecord* R = HitRecord(HitTest);
  // The release must be on the record that was pressed. If the mouse was released elsewhere, the
  // selection stays and only the mark is dropped.
  if (R && R->Index == UnselectingRecordIndex) {
    if (IsOnly(Shift, TShiftState{ssCtrl})) {
      R->SetSelected(!R->Selected());
      // Unselecting the anchor's row drops the anchor; the record clicked is
      // where the next range starts.
      DataController()->SetSelectionAnchor(R->Index);
    } else {
      SelectOnlyFocusedByMouse(HitTest);
    }
  }
  ClearUnselectMark();
}

// Leaves the focused record as the whole selection, or clears the selection if no record is
// focused. Between BeginUpdate and EndUpdate the clearing and the selecting are shown as one
// change, and nothing is done if the result is already there.
void TuxCustomGridTableController::SelectOnlyFocused() {
  TuxCustomDataController* DC = DataController();
  TuxCustomGridRecord* R = FocusedRecord();
  // The row selected alone is where the next range starts.
  if (R && FocusedRowIndex() >= 0) DC->SetSelectionAnchor(FocusedRowIndex());
  if (DC->GetSelectedCount() == 1 && R && R->Selected()) return;
  TableView()->BeginUpdate();
  TuxFinally Unlock([this] { TableView()->EndUpdate(); });
  DC->ClearSelection();
  if (R) R->SetSelected(true);
}

// Selects from the anchor to the focused row. Without an anchor the focused row becomes one and
// the range is that single row. With ReplaceSelection false the range is added to what is
// selected.
void TuxCustomGridTableController::SelectRange(bool ReplaceSelection) {
  TuxCustomDataController* DC = DataController();
  const int Row = FocusedRowIndex();
  if (Row < 0) return;
  if (!DC->IsSelectionAnchorExist()) DC->SetSelectionAnchor(Row);
  DC->SelectFromAnchor(Row, !ReplaceSelection);
}

void TuxCustomGridTableController::ClearSelection() { DataController()->ClearSelection(); }
void TuxCustomGridTableController::SelectAll() { DataController()->SelectAll(); }

void TuxCustomGridTableController::UnselectFocusedRecordOnExit(TuxCustomGridRecord* Record) {
  if (!Record || !TableView()->TableOptionsSelection()->UnselectFocusedRecordOnExit() || !CanMultiSelect()) return;
  TuxCustomDataController* DC = DataController();
  // Applies only if the record is the sole one selected. A larger selection was made on purpose
  // and outlives the focus leaving the view.
  if (DC->GetSelectedCount() == 1 && DC->GetSelectedRowIndex(0) == Record->Index) Record->SetSelected(false);
}

// Finds a record again after a write or reload made the record objects anew, when neither the
// pointer nor the row index can be relied on. It goes through the rows in turn, and a Null id
// matches none.
TuxCustomGridRecord* TuxCustomGridTableController::FindRecordById(const Variant& Id) {
  if (VarIsNull(Id)) return nullptr;
  TuxCustomDataController* DC = DataController();
  Variant RowId;
  for (int Row = 0; Row < TableViewData()->RecordCount(); ++Row) {
    DC->GetRecordId(Row, RowId);
    if (uxVarEquals(RowId, Id)) return TableViewData()->GetRecordByIndex(Row);
  }
  return nullptr;
}

void TuxCustomGridTableController::InvalidateFocusedRecord() {
  if (TuxCustomGridRecord* R = FocusedRecord()) R->Invalidate();
}

void TuxCustomGridTableController::InvalidateSelection() {
  TuxCustomDataController* DC = DataController();
  for (int I = 0; I < DC->GetSelectedCount(); ++I)
    if (TuxCustomGridRecord* R = TableViewData()->GetRecordByIndex(DC->GetSelectedRowIndex(I))) R->Invalidate();
  // The focused record can be outside the selection, after a Ctrl move for example, so it is
  // painted separately.
  InvalidateFocusedRecord();
}

// ===========================================================================
// incremental search

TuxCustomGridTableItem* TuxCustomGridTableController::GetIncSearchingItem() {
  // Chooses the column in which a new search would start. With cell selection it is the focused
  // item, which may be null. Otherwise it is the item set in the options, or else the first
  // visible one.
  TuxCustomGridTableView* V = TableView();
  if (V->TableOptionsSelection()->CellSelect()) return FFocusedItem;
  if (TuxCustomGridTableItem* I = V->TableOptionsBehavior()->IncSearchItem()) return I;
  return V->VisibleItemCount() > 0 ? V->VisibleItems(0) : nullptr;
}

// The column of a search that is already running, nullptr if there is none. Callers ask this first
// and fall back to GetIncSearchingItem, so that a running search stays in its column.
TuxCustomGridTableItem* TuxCustomGridTableController::IncSearchingItem() {
  TuxCustomDataController* DC = DataController();
  if (!DC || !DC->Search() || !DC->Search()->GetSearching()) return nullptr;
  const int Index = DC->Search()->GetItemIndex();
  if (Index < 0 || Index >= DC->GetItemCount()) return nullptr;
  return dynamic_cast<TuxCustomGridTableItem*>(DC->GetItem(Index));
}

bool TuxCustomGridTableController::IsIncSearching() {
  TuxCustomDataController* DC = DataController();
  return DC && DC->Search() && DC->Search()->GetSearching();
}

AnsiString TuxCustomGridTableController::IncSearchingText() {
  return IsIncSearching() ? DataController()->Search()->GetSearchText() : AnsiString();
}

// Takes the whole new search text, not just the added character. An empty text ends the search,
// because there is nothing left to locate.
void TuxCustomGridTableController::IncSearch(const AnsiString& Text) {
  if (Text == IncSearchingText()) return;
  TuxCustomGridTableItem* Item = IncSearchingItem();
  if (!Item) Item = GetIncSearchingItem();
  if (!Item) return;
  TuxCustomDataController* DC = DataController();
  if (Text.empty())
    CancelIncSearching();
  else
    DC->Search()->Locate(DC->GetItemIndexByItem(Item), Text);
}

// A double-byte character leaves the text as a whole.
void TuxCustomGridTableController::IncSearchKeyDown(Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_BACK: {
      AnsiString Text = IncSearchingText();
      if (!Text.empty()) {
        // The text is walked from its start because a trail byte cannot be told from a single-byte
        // character when read from the end. For a single byte followed by a two-byte character,
        // Cut takes the values 0 and 1, and erasing from 1 removes both bytes of the last
        // character.
        std::size_t Cut = 0;
        for (std::size_t I = 0; I < Text.size();) {
          Cut = I;
          I += IsDBCSLeadByte(static_cast<Byte>(Text[I])) && I + 1 < Text.size() ? 2 : 1;
        }
        Text.erase(Cut);
      }
      // A lead byte still waiting for its second half is dropped, or it would join the next
      // character typed.
      FIncSearchLeadByte = 0;
      IncSearch(Text);
      Key = 0;
      break;
    }
    case VK_ESCAPE:
      CancelIncSearching();
      Key = 0;
      break;
    case VK_UP:
    case VK_DOWN:
      // Only with Ctrl do the arrows go to the next or previous match. Without it Key is left as
      // it is and moves the focus in the ordinary way.
      if (IsOnly(Shift, TShiftState{ssCtrl})) {
        DataController()->Search()->LocateNext(Key == VK_DOWN);
        Key = 0;
      }
      break;
    default:
      break;
  }
}

void TuxCustomGridTableController::CancelIncSearching() {
  // Cleared even if no search is running yet: the first character of a search may be half typed at
  // this point.
  FIncSearchLeadByte = 0;
  TuxCustomDataController* DC = DataController();
  if (DC && DC->Search() && DC->Search()->GetSearching()) DC->Search()->Cancel();
}

// ===========================================================================
// pull focusing

bool TuxCustomGridTableController::IsPullFocusingEnabled() {
  return TableView()->TableOptionsBehavior()->PullFocusing();
}

// Keeps what the press looked like. Whether Ctrl was down then decides for the whole drag if
// ranges are added or replace the selection. The Null record id makes the first record reached
// count as a new one.
void TuxCustomGridTableController::StartPullFocusing(TShiftState Shift) {
  FPullFocusing = true;
  FPullFocusingOrigin = ViewInfo()->MousePos;
  FPullFocusingShift = Shift;
  FPullFocusingRecordId = Null();
  FPullFocusingItem = FFocusedItem;
}

// Called from MouseUp and CancelMouseOperations whether or not a pull is going on, so it must do
// no harm in the idle state. It also ends the scrolling timer.
void TuxCustomGridTableController::StopPullFocusing() {
  FPullFocusing = false;
  SetPullFocusingScrollDirection(uxgsdNone);
  FPullFocusingRecordId = Null();
  FPullFocusingItem = nullptr;
}

// Notes the record and item reached so that the next mouse move can tell whether anything changed.
// The record is held by its id, which still fits after the records have moved in the buffer.
void TuxCustomGridTableController::RememberPullFocusing() {
  Variant Id = Null();
  if (FocusedRowIndex() >= 0) DataController()->GetRecordId(FocusedRowIndex(), Id);
  FPullFocusingRecordId = Id;
  FPullFocusingItem = FFocusedItem;
}

void TuxCustomGridTableController::PullFocusingTo(TuxCustomGridHitTest* HitTest) {
  TuxCustomGridRecord* R = HitRecord(HitTest);
  if (!R) return;
  ChangeFocusedRowIndex(R->Index);
  if (auto* C = dynamic_cast<TuxGridRecordCellHitTest*>(HitTest))
    if (C->Item) SetFocusedItem(C->Item);
  if (CanMultiSelect()) {
    Variant Id = Null();
    if (FocusedRowIndex() >= 0) DataController()->GetRecordId(FocusedRowIndex(), Id);
    const bool SameRecord = !VarIsNull(FPullFocusingRecordId) && !VarIsNull(Id) && VarToStr(Id) == VarToStr(FPullFocusingRecordId);
    // Moves within the same cell do not select the range again.
    if (!SameRecord || FPullFocusingItem != FFocusedItem) SelectRange(!FPullFocusingShift.Contains(ssCtrl));
  }
}

// The focus jumps to the record at the edge first and then goes one further, and making that
// record visible scrolls the view by the needed amount. With top 10 and 8 records shown, pulling
// beyond focuses 17 and then 18. Directions other than the two pull ones do nothing.
void TuxCustomGridTableController::PullFocusingScroll(Byte Direction) {
  if (Direction == uxgsdPullBefore) {
    if (FTopRecordIndex >= 0 && FTopRecordIndex < TableViewData()->RecordCount()) ChangeFocusedRowIndex(FTopRecordIndex);
  } else if (Direction == uxgsdPullBeyond) {
    const int Last = std::min(FTopRecordIndex + GetRecordsVisibleCount() - 1, TableViewData()->RecordCount() - 1);
    if (Last >= 0) ChangeFocusedRowIndex(Last);
  } else {
    return;
  }
  FocusNextRecord(FocusedRowIndex(), Direction == uxgsdPullBeyond, false, false);
  MakeFocusedRecordVisible();
  if (CanMultiSelect()) SelectRange(!FPullFocusingShift.Contains(ssCtrl));
}

TRect TuxCustomGridTableController::GetRecordsAreaBounds() { return ViewInfo()->ClientBounds(); }

// The right and bottom edges are exclusive, as usual for a TRect: in an area from 0 to 100,
// position 99 is inside and 100 already lies beyond. Inside the area Direction is not written, so
// the result must be tested.
bool TuxCustomGridTableController::GetPullFocusingScrollDirection(int X, int Y, Byte& Direction) {
  const TRect R = GetRecordsAreaBounds();
  const bool Horz = IsRecordsScrollHorizontal();
  const int P = Horz ? X : Y;
  const int Lo = Horz ? R.left : R.top;
  const int Hi = Horz ? R.right : R.bottom;
  if (P < Lo)
    Direction = uxgsdPullBefore;
  else if (P >= Hi)
    Direction = uxgsdPullBeyond;
  else
    return false;
  return true;
}

void TuxCustomGridTableController::SetPullFocusingScrollDirection(Byte Value) {
  // Equal directions are not enough to return: a timer must exist for a real direction and be
  // absent for none. If the two do not agree, the state is built again.
  if (Value == FPullFocusingScrollDirection && (Value == uxgsdNone) == (FPullFocusingScrollTimer == nullptr)) return;
  FPullFocusingScrollDirection = Value;
  FreeAndNil(FPullFocusingScrollTimer);
  if (Value == uxgsdNone) return;
  FPullFocusingScrollTimer = new TuxTimer(nullptr);
  FPullFocusingScrollTimer->SetInterval(50);
  FPullFocusingScrollTimer->SetOnTimer(
      TNotifyEvent(this, &TuxCustomGridTableController::PullFocusingScrollTimerHandler));
  FPullFocusingScrollTimer->SetEnabled(true);
}

void TuxCustomGridTableController::PullFocusingScrollTimerHandler(TObject*) {
  if (!FPullFocusing) return;
  PullFocusingScroll(FPullFocusingScrollDirection);
  if (Site()) Site()->Update();
  // The scroll has moved the focus without a mouse move, so the position reached is noted here
  // too.
  RememberPullFocusing();
}

// ===========================================================================
// pop-ups

TComponent* TuxCustomGridTableController::MakePopup(TComponent*& Popup, TClass Class) {
  // Popup is the caller's field, filled on the first request and returned unchanged afterwards. An
  // object of the wrong kind is deleted at once, and the field then stays null, as it does without
  // a class.
  if (!Popup && Class) {
    TObject* O = Class->Create(TableView());
    Popup = dynamic_cast<TComponent*>(O);
    if (!Popup) delete O;
  }
  return Popup;
}

TComponent* TuxCustomGridTableController::FilterMRUItemsPopup() {
  return MakePopup(FFilterMRUItemsPopup, GetFilterMRUItemsPopupClass());
}
TComponent* TuxCustomGridTableController::FilterPopup() { return MakePopup(FFilterPopup, GetFilterPopupClass()); }
TComponent* TuxCustomGridTableController::ItemsCustomizationPopup() {
  return MakePopup(FItemsCustomizationPopup, GetItemsCustomizationPopupClass());
}

// ===========================================================================
// drag and drop of records

TuxGridDragOpenInfoExpand::TuxGridDragOpenInfoExpand(TuxCustomGridRecord* ARecord)
    : ViewData(ARecord ? ARecord->ViewData() : nullptr), RecordRowIndex(ARecord ? ARecord->Index : -1) {}

// The record is looked up when it is needed, since the object that was under the pointer may have
// been replaced while the drag waited to open it.
TuxCustomGridRecord* TuxGridDragOpenInfoExpand::GridRecord() const {
  return ViewData ? ViewData->GetRecordByIndex(RecordRowIndex) : nullptr;
}

bool TuxGridDragOpenInfoExpand::SameAs(TuxCustomGridDragOpenInfo* Other) {
  // The base comparison must come first: the cast that follows is unchecked and relies on Other
  // having been accepted as the same kind.
  if (!TuxCustomGridDragOpenInfo::SameAs(Other)) return false;
  auto* O = static_cast<TuxGridDragOpenInfoExpand*>(Other);
  return O->ViewData == ViewData && O->RecordRowIndex == RecordRowIndex;
}

void TuxGridDragOpenInfoExpand::Run() {
  if (TuxCustomGridRecord* R = GridRecord()) R->Expand(false);
}

// Reports whether a destroyed object makes this information useless. Both the view data and its
// view are named, because ViewData would point to freed memory after either has gone.
bool TuxGridDragOpenInfoExpand::DependsOn(TObject* Goner) {
  return ViewData && (Goner == ViewData || Goner == ViewData->GridView());
}

TuxCustomGridDragOpenInfo* TuxCustomGridTableController::GetDragOpenInfo(TuxCustomGridHitTest* HitTest) {
  if (!HitTest || HitTest->GetHitTestCode() != 108) return nullptr;
  TuxCustomGridRecord* R = HitRecord(HitTest);
  return R ? new TuxGridDragOpenInfoExpand(R) : nullptr;
}

void TuxCustomGridTableController::GetDragDropTextParams(TuxPaintParams& Params) {
  TableView()->Styles()->GetViewParams(TuxCustomGridViewStyles::Background, nullptr, nullptr, Params);
}

Byte TuxCustomGridTableController::GetDragScrollDirection(int X, int Y) {
  TuxCustomGridRecord* R = HitRecord(ViewInfo()->GetHitTest(X, Y));
  if (!R) return uxgsdNone;
  // If a single record fills the page it is first and last at once, and backward wins unless it is
  // record 0. On record 0 there is nothing above to scroll to.
  if (IsFirstVisibleRecord(R) && R->Index > 0) return uxgsdBackward;
  if (IsLastVisibleRecord(R)) return uxgsdForward;
  return uxgsdNone;
}

// Holds one timer at most, as the old one is freed before another is made. Passing uxgsdNone ends
// the scrolling, which EndDrag and a leaving drag rely on.
void TuxCustomGridTableController::SetDragScrollDirection(Byte Value) {
  if (Value == FDragScrollDirection) return;
  FDragScrollDirection = Value;
  FreeAndNil(FDragScrollTimer);
  if (Value == uxgsdNone) return;
  FDragScrollTimer = new TuxTimer(nullptr);
  FDragScrollTimer->SetInterval(GetDragScrollInterval());
  FDragScrollTimer->SetOnTimer(TNotifyEvent(this, &TuxCustomGridTableController::DragScrollTimerHandler));
  FDragScrollTimer->SetEnabled(true);
}

void TuxCustomGridTableController::DragScrollTimerHandler(TObject*) {
  if (FDragScrollDirection != uxgsdNone) DoDragScroll(FDragScrollDirection);
}

TuxCustomGridRecord* TuxCustomGridTableController::DragHighlightedRecord() const {
  return TableViewData()->CreatedRecord(FDragHighlightedRowIndex);
}

void TuxCustomGridTableController::SetDragHighlightedRecord(TuxCustomGridRecord* Value) {
  const int Row = Value ? Value->Index : -1;
  if (Row == FDragHighlightedRowIndex) return;
  // The old record must be repainted before the index changes, because DragHighlightedRecord finds
  // it through that index.
  if (TuxCustomGridRecord* Old = DragHighlightedRecord()) Old->Invalidate();
  FDragHighlightedRowIndex = Row;
  if (Value) Value->Invalidate();
}

void TuxCustomGridTableController::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TuxCustomGridController::DragOver(Source, X, Y, State, Accept);
  TuxCustomGridTableView* V = TableView();
  TuxCustomGridTableOptionsBehavior* O = V->TableOptionsBehavior();
  const bool Leaving = State == dsDragLeave;
  // When the drag leaves, H stays null and the steps below undo their effects with it: no record
  // is highlighted, the scrolling timer stops and the waiting expansion is called off.
  TuxCustomGridHitTest* H = Leaving ? nullptr : ViewInfo()->GetHitTest(X, Y);
  if (H && !IsHitTestOfView(H)) H = nullptr;
  TuxCustomGridRecord* R = HitRecord(H);
  if (O->DragScrolling()) SetDragScrollDirection(Leaving ? uxgsdNone : GetDragScrollDirection(X, Y));
  if (O->DragOpening())
    if (TuxGridControl* G = V->GridControl()) {
      if (TuxCustomGridDragOpenInfo* Info = GetDragOpenInfo(H))
        G->StartDragOpen(Info);
      else
        G->StopDragOpen();
    }
  if (O->DragHighlighting()) SetDragHighlightedRecord(R);
  if (O->DragFocusing() == dfDragOver && H) {
    if (R)
      ChangeFocusedRowIndex(R->Index);
    else if (dynamic_cast<TuxCustomGridViewHitTest*>(H))
      V->SetFocused(true);
  }
}

void TuxCustomGridTableController::DrawDragImage(TuxCanvas* ACanvas, const TRect& ABounds) {
  TuxPaintParams P;
  GetDragDropTextParams(P);
  TRect R = ABounds;
  ACanvas->FillRect(R, P.Color);
  // The text box starts 25 pixels from the left and its border is drawn as three nested frames.
  // These margins must agree with the size returned by GetDragImagesSize.
  R.left += 25;
  for (int I = 0; I < 3; ++I) {
    ACanvas->FrameRect(R, P.TextColor);
    InflateRect(&R, -1, -1);
  }
  if (P.Font) ACanvas->SetFont(P.Font);
  ACanvas->Font()->SetColor(P.TextColor);
  ACanvas->Brush()->SetStyle(bsClear);
  R = ABounds;
  R.left += 25;
  InflateRect(&R, -5, -5);
  ACanvas->DrawText(DragDropText, R, 0);
}

TSize TuxCustomGridTableController::GetDragImagesSize() {
  if (DragDropText.empty()) return TSize{0, 0};
  TuxPaintParams P;
  GetDragDropTextParams(P);
  TuxCanvas* C = ViewInfo()->Canvas();
  if (!C) return TSize{0, 0};
  if (P.Font) C->SetFont(P.Font);
  TSize S{};
  C->TextExtent(DragDropText, S);
  // The width adds the 25 pixels on the left and 5 on either side of the text, the height 5 above
  // and below. A text of 80 by 13 pixels gives an image of 115 by 23.
  return TSize{S.cx + 35, S.cy + 10};
}

void TuxCustomGridTableController::StartDrag(TDragObject*& DragObject) {
  TuxCustomGridController::StartDrag(DragObject);
  if (TuxGridSite* S = Site()) S->SetDragCursor(DataController()->GetSelectedCount() < 2 ? crGridDrag : crGridMultiDrag);
  // Fetched once at the start and kept in DragDropText, from which GetDragImagesSize and
  // DrawDragImage work. An empty text gives an image size of zero.
  GetDragDropText(DragObject, DragDropText);
}

// The highlight, the waiting expansion and the scrolling timer belong to the drag and end before
// the base does its own part.
void TuxCustomGridTableController::EndDrag(TObject* Target, int X, int Y) {
  SetDragHighlightedRecord(nullptr);
  if (TuxGridControl* G = TableView()->GridControl()) G->StopDragOpen();
  SetDragScrollDirection(uxgsdNone);
  TuxCustomGridController::EndDrag(Target, X, Y);
}

void TuxCustomGridTableController::GetDragDropText(TObject*, AnsiString& Text) {
  Text.clear();
  TuxCustomGridTableView* V = TableView();
  if (!V->TableOptionsBehavior()->DragDropText()) return;
  V->DoGetDragDropText(FocusedRecord(), FFocusedItem, Text);
}

TuxCustomGridRecord* TuxCustomGridTableController::HitRecord(TuxCustomGridHitTest* HitTest) {
  auto* H = dynamic_cast<TuxGridRecordHitTest*>(HitTest);
  // A hit may fall on a record of a detail view shown inside this one. Its index would mean
  // nothing here, so it is rejected.
  if (!H || H->GridView != GridView()) return nullptr;
  return H->GridRecord();
}

// ===========================================================================
// the view information's calculation and painting

void TuxCustomGridTableController::AfterViewInfoCalculate() {
  if (TuxGridSite* S = Site())
    if (S->HandleAllocated()) S->UpdateCursor();
  if (FEditingController) {
    // The editor is placed anew only if its cell has a view information, which it lacks when it is
    // scrolled out of sight.
    if (FEditingController->IsEditing() && FEditingController->EditItem()->GetFocusedCellViewInfo())
      FEditingController->EditCellCalculated();
    FEditingController->AfterViewInfoCalculate();
  }
  UpdateScrollBars();
}

void TuxCustomGridTableController::BeforeViewInfoCalculate() {
  if (FEditingController) FEditingController->BeforeViewInfoCalculate();
}

void TuxCustomGridTableController::AfterPaint() {
  TuxCustomGridController::AfterPaint();
  if (EditCheckPending) CheckEdit();
}

void TuxCustomGridTableController::BeforePaint() {
  TuxCustomGridController::BeforePaint();
  if (FEditingController) FEditingController->CheckEditPosition();
}

// ===========================================================================
// the base's steps

void TuxCustomGridTableController::BeforeKillFocus() {
  TuxCustomGridTableView* V = TableView();
  // The value is accepted when the focus leaves, but dropped if the view is being destroyed. The
  // editor closes before UpdateData, so that its value is part of what the data controller takes
  // over.
  if (FEditingController) FEditingController->HideEdit(!V->IsDestroying());
  if (!V->IsDestroying() && DataController()->IsEditing()) DataController()->UpdateData();
  TuxCustomGridController::BeforeKillFocus();
}

bool TuxCustomGridTableController::CanFocusOnClick(int X, int Y) {
  if (!TuxCustomGridController::CanFocusOnClick(X, Y)) return false;
  if (Site() && Site()->Focused() && EditingItem()) {
    TuxCustomGridHitTest* H = ViewInfo()->GetHitTest(X, Y);
    if (H && H->GetHitTestCode() == 1) return false;
  }
  return true;
}

void TuxCustomGridTableController::CheckCoordinates() {
  TuxCustomGridController::CheckCoordinates();
  // Setting the top index to its present value runs the range check again. If 100 records have 88
  // on top and the area grows from 12 to 20 records, the last possible top is 80 and the view
  // moves there.
  int Index = FTopRecordIndex;
  SetTopRecordIndex(Index);
}

bool TuxCustomGridTableController::ProcessDetailDialogChar(TuxCustomGridView* Detail, Word CharCode) {
  if (TuxCustomGridController::ProcessDetailDialogChar(Detail, CharCode)) return true;
  if (!Detail) return false;
  TuxCustomGridRecord* R = TableViewData()->GetRecordByRecordIndex(Detail->MasterRecordIndex());
  auto* VI = R ? dynamic_cast<TuxCustomGridRecordViewInfo*>(R->ViewInfo) : nullptr;
  return VI && VI->ProcessDialogChar(CharCode);
}

bool TuxCustomGridTableController::IsSysCharConsumedByMaster(Word CharCode) {
  TuxCustomGridRecord* R = FocusedRecord();
  auto* VI = R ? dynamic_cast<TuxCustomGridRecordViewInfo*>(R->ViewInfo) : nullptr;
  if (VI && VI->ProcessDialogChar(CharCode)) return true;
  return TuxCustomGridController::IsSysCharConsumedByMaster(CharCode);
}

void TuxCustomGridTableController::DetailFocused(TuxCustomGridView* Detail) {
  const bool Follow = FollowFocus;
  // The master's focused row follows the detail, but ChangeFocusedRowIndex must not give the focus
  // to the master, or the detail would lose it right after getting it.
  FollowFocus = false;
  TuxFinally Restore([this, Follow] { FollowFocus = Follow; });
  TuxCustomGridController::DetailFocused(Detail);
  ChangeFocusedRowIndex(DataController()->GetRowIndexByRecordIndex(Detail->MasterRecordIndex(), false));
}

void TuxCustomGridTableController::DoEnter() {
  TuxCustomGridController::DoEnter();
  // A site made after FocusCellOnTab was set takes the Tab key as well.
  if (TuxGridSite* S = Site())
    if (TableView()->TableOptionsBehavior()->FocusCellOnTab() && !S->WantedKeys().Contains(wkTab)) {
      TuxWantedKeys Keys = S->WantedKeys();
      S->SetWantedKeys(Keys << wkTab);
    }
  if (AllowCheckEdit) EditCheckPending = true;
}

void TuxCustomGridTableController::DoExit() {
  const std::shared_ptr<bool> Alive = FAlive;
  if (IsCancelOnExitNeeded())
    DataController()->Cancel();
  else if (FEditingController)
    FEditingController->PostEditingData();
  // cancelling a detail's new record may reload the master's records, which
  // frees the detail views and this controller with them
  if (!IsViewAlive(Alive, this)) return;
  TuxCustomGridController::DoExit();
}

TObject* TuxCustomGridTableController::GetPatternObject(TObject* Object) {
  if (auto* Item = dynamic_cast<TuxCustomGridTableItem*>(Object)) {
    auto* P = dynamic_cast<TuxCustomGridTableView*>(TableView()->PatternGridView());
    // The pattern view has items of its own, so the counterpart is found by the item's ID. Without
    // a pattern view the item stands for itself.
    if (P) return P->FindItemByID(Item->ID());
    return Item;
  }
  return TuxCustomGridController::GetPatternObject(Object);
}

bool TuxCustomGridTableController::MayFocus() {
  if (!TuxCustomGridController::MayFocus()) return false;
  if (!Site() || !Site()->Focused() || !FEditingController || !FEditingController->IsEditing()) return true;
  // Reached only while the focused site has an open editor. With AlwaysShowEditor the view does
  // not take the focus then; otherwise it depends on whether the editor's text is valid.
  if (TableView()->TableOptionsBehavior()->AlwaysShowEditor()) return false;
  TuxCustomEdit* E = FEditingController->Editor();
  return !E || E->ValidateEdit(false);
}

void TuxCustomGridTableController::ViewLostFocus() {
  TuxCustomGridController::ViewLostFocus();
  UnselectFocusedRecordOnExit(FocusedRecord());
  InvalidateFocusedRecord();
}

void TuxCustomGridTableController::DoViewFocused(bool FocusDetail) {
  // If the site may not take the focus because of the editor, the base step is left out as well,
  // so the view does not become half focused.
  if (FEditingController && !FEditingController->SiteMayTakeFocus()) return;
  TuxCustomGridController::DoViewFocused(FocusDetail);
  InvalidateFocusedRecord();
  // The editor is not opened inside the focus change; AfterPaint does it once the view has been
  // painted.
  if (AllowCheckEdit) EditCheckPending = true;
}

void TuxCustomGridTableController::CancelMouseOperations() {
  TuxCustomGridController::CancelMouseOperations();
  ClickedCell = nullptr;
  StopPullFocusing();
  ClearUnselectMark();
}

bool TuxCustomGridTableController::IsFocused() {
  if (TuxCustomGridController::IsFocused()) return true;
  // An open editor has a window of its own that holds the keyboard focus, and the view counts as
  // focused all the same.
  TuxCustomEdit* E = FEditingController ? FEditingController->Editor() : nullptr;
  return E && E->Focused();
}

void TuxCustomGridTableController::BeginDragAndDrop() {
  if (FEditingController) FEditingController->HideEdit(true);
  TuxCustomGridController::BeginDragAndDrop();
}

void TuxCustomGridTableController::EndDragAndDrop(bool Accepted) {
  // The scrolling timer is stopped first, as its handler would pass further moves to an operation
  // that is ending.
  SetScrollDirection(uxgsdNone);
  TuxCustomGridController::EndDragAndDrop(Accepted);
  CheckEdit();
}

void TuxCustomGridTableController::BeforeStartDrag() {
  TuxCustomGridController::BeforeStartDrag();
  TuxCustomDataController* DC = DataController();
  // A drag must not start from a record that is half edited: changes are posted, and an edit
  // without changes is cancelled.
  if (DC->IsEditing()) {
    if (DC->GetEditState() & dceModified)
      DC->Post();
    else
      DC->Cancel();
  }
}

bool TuxCustomGridTableController::CanDrag(int X, int Y) {
  if (!TuxCustomGridController::CanDrag(X, Y)) return false;
  auto* H = dynamic_cast<TuxGridRecordHitTest*>(ViewInfo()->GetHitTest(X, Y));
  return H && H->CanClick();
}

void TuxCustomGridTableController::DragDrop(TObject* Source, int X, int Y) {
  // The record under the pointer takes the focus before the base handles the drop, so the focused
  // record is then the drop target.
  if (TableView()->TableOptionsBehavior()->DragFocusing() == dfDragDrop)
    if (TuxCustomGridRecord* R = HitRecord(ViewInfo()->GetHitTest(X, Y))) ChangeFocusedRowIndex(R->Index);
  TuxCustomGridController::DragDrop(Source, X, Y);
}

// ===========================================================================
// keys

void TuxCustomGridTableController::KeyDown(Word& Key, TShiftState Shift) {
  std::shared_ptr<bool> Alive = FAlive;
  // a key the input method passed on ends its composition first
  if (Key != VK_SHIFT && Key != VK_CONTROL && Key != VK_MENU && Key != VK_PROCESSKEY) uxGridEndComposition(TableView());
  // A running search sees the key before the navigation does and sets Key to 0 for what it uses
  // up.
  if (IsIncSearching()) {
    IncSearchKeyDown(Key, Shift);
    if (!IsViewAlive(Alive, this)) {
      Key = 0;
      return;
    }
  }
  const int PrevRow = FocusedRowIndex();
  const int PrevTop = FTopRecordIndex;
  TuxCustomGridController::KeyDown(Key, Shift);
  if (!IsViewAlive(Alive, this)) {
    Key = 0;
    return;
  }
  // The row is compared with the one before the key, because most keys select only if the focus
  // moved: Down on the last record leaves the selection alone. A Key of 0 was used up earlier and
  // selects nothing either.
  const bool Changed = FocusedRowIndex() != PrevRow;
  if (Key && IsKeyForMultiSelect(Key, Shift, Changed)) DoKeySelection(Key, Shift);
  if (FTopRecordIndex != PrevTop && Site()) Site()->Update();
}

void TuxCustomGridTableController::ProcessKey(Word& Key, TShiftState Shift) {
  std::shared_ptr<bool> Alive = FAlive;
  TuxCustomGridTableView* V = TableView();
  // Keys that come from the editor are not offered to the record a second time. The record may
  // change Key, and the switch below works with what is left.
  if (!FromEditor)
    if (TuxCustomGridRecord* R = FocusedRecord()) {
      R->KeyDown(Key, Shift);
      if (!IsViewAlive(Alive, this)) {
        Key = 0;
        return;
      }
    }
  TuxCustomDataController* DC = DataController();
  const TShiftState Mods = Modifiers(Shift);
  switch (Key) {
    case VK_TAB:
    case VK_RETURN: {
      const bool Allowed = Key == VK_TAB ? V->TableOptionsBehavior()->FocusCellOnTab()
                                         : V->TableOptionsBehavior()->GoToNextCellOnEnter();
      if (!Allowed) break;
      if (Mods.Empty() || IsOnly(Shift, TShiftState{ssShift})) {
        const bool Moved = FocusNextCell(!Shift.Contains(ssShift));
        if (!IsViewAlive(Alive, this)) {
          Key = 0;
          return;
        }
        // If Tab finds no further cell the focus leaves the grid for the next control. Return is
        // used up in either case and stays in the grid.
        if (Moved || Key == VK_RETURN) {
          Key = 0;
        } else if (V->GridControl()) {
          V->GridControl()->FocusNextControl(!Shift.Contains(ssShift));
          Key = 0;
        }
      } else if (Key == VK_TAB && (IsOnly(Shift, TShiftState{ssCtrl}) || IsOnly(Shift, TShiftState{ssCtrl, ssShift}))) {
        if (V->GridControl()) V->GridControl()->FocusNextControl(!Shift.Contains(ssShift));
        Key = 0;
      }
      break;
    }
    case VK_ESCAPE:
      if (DC->IsEditing()) {
        DC->Cancel();
        if (!IsViewAlive(Alive, this)) {
          Key = 0;
          return;
        }
        // Cancelling may have removed a new record that was the selection, so the record now
        // focused is selected again.
        if (!DC->IsEditing() && CanMultiSelect())
          if (TuxCustomGridRecord* R = FocusedRecord()) R->SetSelected(true);
      }
      break;
    // The selection of page moves is the key selection's work (after this step).
    case VK_PRIOR:
      FocusPrevPage(false);
      break;
    case VK_NEXT:
      FocusNextPage(false);
      break;
    case VK_INSERT:
      if (Mods.Empty() && CanInsert(true)) {
        CreateNewRecord(false);
        // With Key at 0 the selection step in KeyDown is left out, so the selection made by
        // CreateNewRecord stands.
        Key = 0;
      } else if (IsOnly(Shift, TShiftState{ssCtrl}) && IsNotEditing()) {
        V->CopyToClipboard(false);
      }
      break;
    case VK_DELETE:
      if ((Mods.Empty() || IsOnly(Shift, TShiftState{ssCtrl})) && CanDelete(true)) {
        DeleteSelection();
        Key = 0;
      }
      break;
    case 'A':
      // Key stays set here. The focus has not moved, so IsSelectionKey turns it down and KeyDown
      // does not reduce the selection to one record.
      if (IsOnly(Shift, TShiftState{ssCtrl})) SelectAll();
      break;
    case 'C':
      if (IsOnly(Shift, TShiftState{ssCtrl}) && IsNotEditing()) V->CopyToClipboard(false);
      break;
    default:
      break;
  }
}

void TuxCustomGridTableController::WndProc(TMessage& Message) {
  // A press anywhere on the view first ends what is being composed in the
  // cell that has the keyboard.
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK:
      uxGridEndComposition(TableView());
      break;
    default:
      break;
  }
  if ((Message.Msg == WM_KEYDOWN || Message.Msg == WM_IME_STARTCOMPOSITION) && FEditingController)
    FEditingController->NewInput();
  TuxCustomGridController::WndProc(Message);
  if (Message.Msg != WM_IME_CHAR) return;
  // While a pop-up's list takes the keys, committed text goes there too: the
  // default handling posts it as characters, which the list receives.
  if (uxGridPopupTakesKeys()) return;
  // Text for an incremental search goes on as characters to the site.
  TuxCustomGridTableItem* SearchItem = IncSearchingItem();
  if (!SearchItem) SearchItem = GetIncSearchingItem();
  if (SearchItem && SearchItem->CanIncSearch() && !DataController()->IsEditing()) return;
  TuxGridEditingController* E = EditingController();
  if (!E) return;
  if (!E->IsEditing()) {
    TuxCustomGridRecord* R = FocusedRecord();
    if (!R) return;
    // Text from an input method arrives without an ordinary key, so the record is sent
    // VK_PROCESSKEY to let it open the editor for the text to come.
    Word Key = VK_PROCESSKEY;
    R->KeyDown(Key, TShiftState{});
    // No editor could open where the text is meant to go: it is refused
    // aloud, never passed on as characters that would be dropped.
    if (!E->IsEditing() && E->CellOutOfSight()) {
      E->RefuseTypingOutOfSight();
      Message.Msg = 0;
      return;
    }
  }
  TuxCustomEdit* Editor = E->IsEditing() ? E->Editor() : nullptr;
  // With no editor window the message is left for the default handling.
  if (!Editor || !Editor->HandleAllocated()) return;
  // The editor's own window (or its inner edit, which holds the focus) takes
  // the character; the site then does nothing more with it.
  HWND Target = Editor->Handle();
  HWND F = GetFocus();
  if (F && (F == Target || IsChild(Target, F))) Target = F;
  SendMessageA(Target, WM_IME_CHAR, Message.WParam, Message.LParam);
  Message.Msg = 0;
}

void TuxCustomGridTableController::KeyPress(char& Key) {
  // Swallows the one space that follows a Ctrl+Space toggle, so that it starts neither a search
  // nor an edit.
  if (SpaceToggledSelection) {
    SpaceToggledSelection = false;
    Key = 0;
    return;
  }
  // Through unsigned char, bytes from 128 up, as found in double-byte text, pass the test for 32
  // and above; as a signed char they would be negative and fail it.
  const auto C = static_cast<unsigned char>(Key);
  TuxCustomDataController* DC = DataController();
  if (C == 8 || C >= 32) {
    TuxCustomGridTableItem* Item = IncSearchingItem();
    if (!Item) Item = GetIncSearchingItem();
    if (Item && Item->CanIncSearch() && !DC->IsEditing()) {
      if (C != 8) {
        // A lead byte waits for its trail byte: the search never sees half a character.
        if (FIncSearchLeadByte) {
          const AnsiString Text = IncSearchingText() + FIncSearchLeadByte + Key;
          FIncSearchLeadByte = 0;
          IncSearch(Text);
        } else if (IsDBCSLeadByte(C)) {
          FIncSearchLeadByte = Key;
        } else {
          IncSearch(IncSearchingText() + Key);
        }
      }
      // A backspace is swallowed too: the key step has already shortened the search text.
      Key = 0;
      return;
    }
  }
  TuxCustomGridRecord* R = FocusedRecord();
  if (!R) return;
  // The key that expanded the record also sends a character. The mark is used once, and that
  // character does not reach the cells.
  if (R->ExpandingByKey) {
    R->ExpandingByKey = false;
    return;
  }
  R->KeyPress(Key);
}

// ===========================================================================
// mouse

bool TuxCustomGridTableController::EditorKeptFocusFrom(TShiftState Shift, int X, int Y) {
  // True if a single press over a place that takes the focus left it in the editor's window. A
  // double click is not treated this way.
  if (!FEditingController || !FEditingController->IsEditing() || Shift.Contains(ssDouble)) return false;
  TuxCustomEdit* E = FEditingController->Editor();
  TuxGridSite* S = Site();
  return E && S && S->Pressing() && E->Focused() && !S->Focused() && S->CanFocusOnClickAt(X, Y);
}

// The record, its indexes and the item are read before the base handles the press, because that
// may write the edited record and rebuild the rows. Afterwards the hit test is made again and
// compared with them. Focus comes first, then selection, then pull focusing, as each step needs
// the result of the one before.
void TuxCustomGridTableController::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  std::shared_ptr<bool> Alive = FAlive;
  if (FEditingController) FEditingController->StopDelayedEdit();
  TuxCustomGridHitTest* H = ViewInfo()->GetHitTest(X, Y);
  const bool OwnHit = H && IsHitTestOfView(H);
  // A part of a record that takes no clicks (its expand button, its level
  // indent) leaves the focus where it is.
  auto* Clicked = dynamic_cast<TuxGridRecordHitTest*>(H);
  TuxCustomGridRecord* R = OwnHit && Clicked && Clicked->CanClick() ? HitRecord(H) : nullptr;
  const int RowIndex = R ? R->Index : -1;
  const int RecordIndex = R ? R->RecordIndex() : -1;
  const bool IsNewItem = R && R->IsNewItemRecord();
  TuxCustomGridTableItem* CellItem = nullptr;
  if (auto* C = dynamic_cast<TuxGridRecordCellHitTest*>(H)) CellItem = C->Item;
  // The press went to take the focus from the editor and the editor kept it:
  // it refused its text and has said so. A press on a record ends there, so
  // that moving the focus does not raise (and show) the same refusal again.
  if (R && EditorKeptFocusFrom(Shift, X, Y)) return;
  TuxCustomGridController::MouseDown(Button, Shift, X, Y);
  if (!IsViewAlive(Alive, this)) return;
  // A press on a record focuses it (and the cell's item); an editor that
  // refuses to close raises here and the focus stays.
  if (R && RowIndex >= 0 && (Button == mbLeft || !Shift.Contains(ssShift))) {
    H = ViewInfo()->GetHitTest(X, Y);
    R = HitRecord(H);
    // The record clicked took the focus where writing the edited record
    // sorted it to, and another row came under the pointer: the focus stays
    // on the record clicked.
    if (R && R != FocusedRecord() && !IsNewItem && RecordIndex >= 0 && FocusedRecordIndex() == RecordIndex)
      R = nullptr;
    if (R) {
      if (R != FocusedRecord()) {
        if (FEditingController && FEditingController->IsEditing()) FEditingController->HideEdit(true);
        if (IsNewItem)
          SetFocusedRecord(R);
        else
          ChangeFocusedRowIndex(RowIndex);
      }
      // The item is set only if the record really took the focus, or the cell would be focused in
      // another row.
      if (CellItem && CellItem->GridView() == TableView() && FocusedRecord() == R) SetFocusedItem(CellItem);
    }
  }
  if (!IsViewAlive(Alive, this)) return;
  H = ViewInfo()->GetHitTest(X, Y);
  if (!H || !IsHitTestOfView(H)) return;
  if (IsMultiSelectClick(H, Shift)) DoMouseSelection(H, Shift);
  auto* RH = dynamic_cast<TuxGridRecordHitTest*>(H);
  // Starts just for a plain left press while the site holds the mouse capture, without which moves
  // outside the window would not arrive. With automatic dragging the same movement means a drag.
  if (Button == mbLeft && IsOnly(Shift, TShiftState{}) && RH && RH->CanClick() && IsPullFocusingEnabled() &&
      Site() && GetCapture() == Site()->Handle() && Site()->DragMode() == dmManual)
    StartPullFocusing(Shift);
}

void TuxCustomGridTableController::MouseMove(TShiftState Shift, int X, int Y) {
  TuxCustomGridController::MouseMove(Shift, X, Y);
  if (!FPullFocusing) return;
  TuxCustomGridHitTest* H = ViewInfo()->GetHitTest(X, Y);
  TuxCustomGridRecord* R = H && IsHitTestOfView(H) ? HitRecord(H) : nullptr;
  const TPoint P{X, Y};
  Byte Direction = uxgsdNone;
  if (R && R->CanFocus()) {
    // Windows may send a move although the pointer stands still, for example after the view
    // scrolled beneath it. Such a message must not move the focus.
    if (P.x == FPullFocusingOrigin.x && P.y == FPullFocusingOrigin.y) return;
    // The pointer is over a record again, so the repeated scrolling ends and the focus follows the
    // mouse directly.
    SetPullFocusingScrollDirection(uxgsdNone);
    FPullFocusingOrigin = P;
    PullFocusingTo(H);
    RememberPullFocusing();
    if (Site()) Site()->Update();
  } else if (GetPullFocusingScrollDirection(X, Y, Direction)) {
    FPullFocusingOrigin = P;
    SetPullFocusingScrollDirection(Direction);
  }
}

void TuxCustomGridTableController::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  std::shared_ptr<bool> Alive = FAlive;
  TuxCustomGridController::MouseUp(Button, Shift, X, Y);
  // A click handler may have freed the view.
  if (!IsViewAlive(Alive, this)) return;
  StopPullFocusing();
  if (Button == mbLeft) {
    TuxCustomGridHitTest* H = ViewInfo()->GetHitTest(X, Y);
    // Tested against the place of the release, so that a press and a release on different records
    // leave the selection unchanged.
    DoMouseUpSelection(H, Shift);
  }
  ClearUnselectMark();
}
