// The table view's controller: cells and columns on top of the record
// navigation, horizontal scrolling, sorting by header clicks, column
// selection, the new-item row and the scroll bars; and the hit tests of the
// table view's parts.
#include "grid/uxgridtablectl.h"

#include <algorithm>

#include "framework/uxtimers.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgriddetails.h"
#include "grid/uxgridheader.h"
#include "grid/uxgridrecordsinfo.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridtableinfo.h"
#include "grid/uxgridtablelayout.h"
#include "grid/uxgridtableview.h"
#include "platform/classes/classes.h"
#include "platform/controls/forms.h"
#include "platform/win/system.h"

namespace {

const TShiftState kTableModifierKeys{ssShift, ssAlt, ssCtrl};

// The horizontal step of arrow keys, scroll-bar lines and scroll timers.
constexpr int kHorzScrollStep = 10;
// How near an edge of the data area the mouse scrolls while it drags.
constexpr int kDragScrollEdge = 15;

// Directions of the table's scroll timers: left, right, up, down.
constexpr Byte kDirLeft = 1, kDirRight = 2, kDirUp = 3, kDirDown = 4;

// Null stands both for a hit without a view and for a view whose controller is of another class,
// so callers need a single test.
TuxGridTableController* TableControllerOfHit(TuxCustomGridViewHitTest* H) {
  return H->GridView ? dynamic_cast<TuxGridTableController*>(H->GridView->Controller()) : nullptr;
}

}  // namespace

// ===========================================================================
// hit tests

TClass uxGridColumnHeaderMovingObjectClass() { return GetClass("TuxGridColumnHeaderMovingObject"); }
TClass uxGridColumnHorzSizingObjectClass() { return GetClass("TuxGridColumnHorzSizingObject"); }
TClass uxGridRowSizingObjectClass() { return GetClass("TuxGridRowSizingObject"); }

// A null class means the header cannot be dragged: the hit needs a table controller, a column, and
// that column's consent through CanMove. The class comes from the controller, while the two sizing
// hits below name theirs directly.
TClass TuxGridColumnHeaderHitTest::DragAndDropObjectClass() {
  TuxGridTableController* C = TableControllerOfHit(this);
  if (!C || !Column || !Column->CanMove()) return nullptr;
  return C->GetColumnHeaderMovingObjectClass();
}

TClass TuxGridColumnHeaderHorzSizingEdgeHitTest::DragAndDropObjectClass() {
  return uxGridColumnHorzSizingObjectClass();
}

TClass TuxGridRowSizingEdgeHitTest::DragAndDropObjectClass() { return uxGridRowSizingObjectClass(); }

// ===========================================================================
// opening a master row's detail tab while dragging

TuxGridDragOpenInfoMasterDataRowTab::TuxGridDragOpenInfoMasterDataRowTab(TuxGridLevel* ALevel,
                                                                         TuxCustomGridRecord* ARow)
    : TuxGridDragOpenInfoTab(ALevel) {
  // The row is remembered as view data plus index instead of as a record pointer, and GridRow
  // looks it up again when it is needed. Without a row both fields keep their initial values.
  if (ARow) {
    ViewData = ARow->ViewData();
    RowIndex = ARow->Index;
  }
}

TuxCustomGridRecord* TuxGridDragOpenInfoMasterDataRowTab::GridRow() const {
  return ViewData ? ViewData->GetRecordByIndex(RowIndex) : nullptr;
}

// The base comparison has to come first: the unchecked cast below relies on it having turned down
// an info of another class.
bool TuxGridDragOpenInfoMasterDataRowTab::SameAs(TuxCustomGridDragOpenInfo* Other) {
  if (!TuxGridDragOpenInfoTab::SameAs(Other)) return false;
  auto* O = static_cast<TuxGridDragOpenInfoMasterDataRowTab*>(Other);
  return O->ViewData == ViewData && O->RowIndex == RowIndex;
}

void TuxGridDragOpenInfoMasterDataRowTab::Run() {
  // The cast covers two cases at once: no record at the stored index any more, and a record there
  // that is not a data row. In both cases nothing is opened.
  auto* Row = dynamic_cast<TuxGridDataRow*>(GridRow());
  if (Row && Level) Row->SetActiveDetailIndex(Level->Index());
}

// The stored ViewData pointer is only good while the view data and its view exist, so the loss of
// either one counts as a dependency. ViewData is tested first because its GridView is asked for.
bool TuxGridDragOpenInfoMasterDataRowTab::DependsOn(TObject* Goner) {
  return TuxGridDragOpenInfoTab::DependsOn(Goner) ||
         (ViewData && (Goner == ViewData || Goner == ViewData->GridView()));
}

// ===========================================================================
// creation

TuxGridTableController::TuxGridTableController(TuxCustomGridView* AGridView)
    : TuxCustomGridTableController(AGridView) {}

// KeyDown, ProcessKey and MouseUp hold their own shared copy of this flag across calls that may
// destroy the controller. The copy outlives the object, so they can read false from it and return
// without touching a member.
TuxGridTableController::~TuxGridTableController() { *FAliveFlag = false; }

TuxGridTableView* TuxGridTableController::GridView() const {
  return static_cast<TuxGridTableView*>(TuxCustomGridTableController::GridView());
}

TuxGridColumn* TuxGridTableController::FocusedColumn() const { return static_cast<TuxGridColumn*>(FocusedItem()); }

void TuxGridTableController::SetFocusedColumn(TuxGridColumn* Value) { SetFocusedItem(Value); }

bool TuxGridTableController::IsCellMultiSelect() { return GridView()->OptionsSelection()->CellMultiSelect(); }

// ===========================================================================
// what the layout answers

int TuxGridTableController::IndicatorWidth() {
  TuxGridTableOptionsView* O = GridView()->OptionsView();
  return O->Indicator() ? O->IndicatorWidth() : 0;
}

// The table view's own layout answers; a view with another view information
// (a stand-in) is measured from its client bounds and the column widths.
TuxGridTableViewInfo* TuxGridTableController::TableViewInfo() {
  // Null here is what sends the measuring methods below to their fallback branch, so each caller
  // has to test it.
  return dynamic_cast<TuxGridTableViewInfo*>(ViewInfo());
}

TRect TuxGridTableController::DataClientBounds() {
  if (TuxGridTableViewInfo* VI = TableViewInfo()) {
    TRect R;
    VI->GetClientBounds(R);
    return R;
  }
  TRect R = ViewInfo()->ClientBounds();
  // The left edge stops at the right one, so a narrow client area gives zero width and not a
  // negative one: bounds 0 to 10 with an indicator of 12 become 10 to 10.
  R.left = std::min<int>(R.right, R.left + IndicatorWidth());
  return R;
}

int TuxGridTableController::DataWidth() {
  if (TuxGridTableViewInfo* VI = TableViewInfo()) return VI->DataWidth();
  TuxGridTableView* V = GridView();
  // Columns that stretch to the view take exactly the visible width. The difference SetLeftPos
  // computes is then 0, and there is nothing to scroll horizontally.
  if (V->OptionsView()->ColumnAutoWidth()) return VisibleDataWidth();
  int W = 0;
  for (int I = 0; I < V->VisibleColumnCount(); ++I) W += V->VisibleColumns(I)->Width();
  return W;
}

int TuxGridTableController::VisibleDataWidth() {
  const TRect R = DataClientBounds();
  return std::max(0, static_cast<int>(R.right - R.left));
}

TRect TuxGridTableController::DataAreaBounds() {
  if (TuxGridTableViewInfo* VI = TableViewInfo()) {
    TRect R;
    VI->GetDataAreaBounds(R, false);
    // An empty data area is replaced by the client bounds below, so edge tests and column
    // positions still have a rectangle to work with.
    if (!IsRectEmpty(&R)) return R;
  }
  return DataClientBounds();
}

// With the table layout this is the same area as the data area. In the fallback it is the whole
// client area, including the strip that DataClientBounds leaves to the indicator.
TRect TuxGridTableController::GetRecordsAreaBounds() {
  if (TableViewInfo()) return DataAreaBounds();
  return ViewInfo()->ClientBounds();
}

int TuxGridTableController::HeaderTopEdge() {
  if (TuxGridTableViewInfo* VI = TableViewInfo()) {
    TRect R;
    VI->GetDataAreaBounds(R, false);
    return R.top - VI->HeaderHeight();
  }
  return ViewInfo()->ClientBounds().top;
}

// Where the column's header cell lies at the current LeftPos (the header is
// laid out from the data's left edge after the level indents).
TRect TuxGridTableController::ColumnHeaderBounds(TuxGridColumn* Column) {
  TuxGridTableView* V = GridView();
  // A hidden column, or an index past the visible ones, gives an empty rectangle at the origin.
  // MakeItemVisible makes the same test itself before it relies on the result.
  if (!Column || Column->VisibleIndex() < 0 || Column->VisibleIndex() >= V->VisibleColumnCount()) return TRect{};
  const TRect A = DataAreaBounds();
  // The position is not clipped to the data area. With a data left edge of 20, LeftPos 30, no
  // indents and widths 50 and 60, the second column runs from 20 - 30 + 50 = 40 to 100. Further
  // scrolling makes the left edge smaller than the area's, and that is how MakeItemVisible notices
  // a column cut off on the left.
  int Left = DataClientBounds().left - FLeftPos;
  if (TuxGridTableViewInfo* VI = TableViewInfo()) Left += VI->LevelIndentsWidth();
  for (int I = 0; I < Column->VisibleIndex(); ++I) Left += V->VisibleColumns(I)->Width();
  return TRect{Left, A.top, Left + Column->Width(), A.bottom};
}

// Records of one height: as many as whole rows fit the client area.
int TuxGridTableController::GetFittingRecordCount() {
  auto* VI = dynamic_cast<TuxCustomGridTableViewInfo*>(ViewInfo());
  // -1 says that no single count exists, either because the layout is of another kind or because
  // record heights differ.
  if (!VI || !GridView()->IsEqualHeightRecords()) return -1;
  return VI->GetFittingRecordCount();
}

// ===========================================================================
// the view's hooks

void TuxGridTableController::ScrollViewHorz(int DX) { GridView()->ScrollByOffset(0, DX, 0); }

void TuxGridTableController::NotifySelectionChanged() { GridView()->DoSelectionChanged(); }

void TuxGridTableController::InvalidateView() {
  if (TuxCustomGridPainter* P = GridView()->Painter()) P->Invalidate();
}

// ===========================================================================
// horizontal position

void TuxGridTableController::SetLeftPos(int Value) {
  // The largest position puts the end of the data at the right edge: data 500 wide in 300 visible
  // pixels gives 200, so a request for 250 ends at 200. Data narrower than the view gives 0.
  // Callers can therefore pass any value, negative ones included.
  const int Max = std::max(0, DataWidth() - VisibleDataWidth());
  Value = std::clamp(Value, 0, Max);
  // An unchanged position ends here, so a request beyond a limit already reached causes neither
  // repainting nor a DoLeftPosChanged.
  if (Value == FLeftPos) return;
  const int Prev = FLeftPos;
  // The new position is stored before the scroll or layout below, because ColumnHeaderBounds and
  // the scroll bar setup read this field.
  FLeftPos = Value;
  TuxGridTableView* V = GridView();
  // Where the view can shift its contents, they move by the opposite of the change: going from 20
  // to 30 passes -10. Otherwise the whole layout is made again.
  if (V->CanOffsetHorz())
    ScrollViewHorz(Prev - Value);
  else
    LayoutChanged();
  V->DoLeftPosChanged();
}

// Brings the focused record into view first and then scrolls horizontally by the smallest amount
// that shows the column. Hidden columns and items that are not columns are ignored.
void TuxGridTableController::MakeItemVisible(TuxCustomGridTableItem* Item) {
  auto* Column = dynamic_cast<TuxGridColumn*>(Item);
  if (!Column || Column->VisibleIndex() < 0 || Column->VisibleIndex() >= GridView()->VisibleColumnCount()) return;
  // Making the record visible or scrolling can lead back to this method. The flag turns such a
  // nested call into a no-op, and TuxFinally clears it on every way out.
  if (FMakingItemVisible) return;
  FMakingItemVisible = true;
  TuxFinally Done([this] { FMakingItemVisible = false; });
  MakeFocusedRecordVisible();
  const TRect A = DataAreaBounds();
  TRect R = ColumnHeaderBounds(Column);
  if (R.right > A.right) {
    // A column wider than the data area cannot be shown whole: it is shown
    // from its left edge, as much of it as the area holds.
    const bool Fits = R.right - R.left < A.right - A.left;
    // In an area from 0 to 100, a column at 120 to 170 fits, so LeftPos grows by 70 and the right
    // edges meet. A column at 90 to 250 does not fit, so LeftPos grows by 90 and the left edges
    // meet.
    SetLeftPos(FLeftPos + (Fits ? R.right - A.right : R.left - A.left));
    // LeftPos has changed, so the old rectangle no longer holds for the test of the left edge.
    R = ColumnHeaderBounds(Column);
  }
  if (R.left < A.left) SetLeftPos(FLeftPos - (A.left - R.left));
}

void TuxGridTableController::LayoutChanged() { GridView()->LayoutChanged(true); }

// The reference counts as lying before itself. With the reference at visible index 2 of 5, items 0
// to 2 answer true and 3 and 4 false. If the reference is the last visible column, it alone
// answers true.
bool TuxGridTableController::IsItemBeforeReference(TuxCustomGridTableItem* Item) {
  TuxCustomGridTableItem* Ref = ForcingWidthItem;
  if (!Ref || !Item) return false;
  if (Item == Ref) return true;
  TuxGridTableView* V = GridView();
  const bool RefIsLast = Ref->VisibleIndex() == V->VisibleColumnCount() - 1;
  return !RefIsLast && Item->VisibleIndex() < Ref->VisibleIndex();
}

// ===========================================================================
// the extra scroll step of a master view

bool TuxGridTableController::NeedsExtraScrollStep(bool Strict) {
  // The extra step exists for a last master row whose expanded detail still has records to show:
  // the master view may then scroll one position further than its own records require.
  // GetLastScrollRecordIndex, GetScrollBarRecordCount and AreAllRecordsVisible all ask this
  // method, so that the limit, the bar and the visibility answer agree.
  TuxGridTableView* V = GridView();
  TuxCustomGridTableViewData* D = TableViewData();
  const int Count = D->RecordCount();
  if (!V->IsMaster() || Count == 0) return false;
  // Outside strict mode, a view showing at most one record gets no extra step.
  if (!Strict && GetRecordsVisibleCount() <= 1) return false;
  // The base version is named explicitly. This class's own GetLastScrollRecordIndex calls
  // NeedsExtraScrollStep, so an unqualified call would recurse without end.
  const bool AtLastTop = TopRecordIndex() >= TuxCustomGridTableController::GetLastScrollRecordIndex();
  if (!(AtLastTop || (Strict && Count == 1))) return false;
  auto* Row = dynamic_cast<TuxGridMasterDataRow*>(D->GetRecordByIndex(Count - 1));
  // The existence test comes before the detail view is fetched below, so only a row that already
  // has its active detail view gets that far.
  if (!Row || !Row->GetExpanded() || !Row->ActiveDetailGridViewExists()) return false;
  auto* Detail = dynamic_cast<TuxCustomGridTableView*>(Row->ActiveDetailGridView());
  if (!Detail) return false;
  TuxCustomGridTableController* C = Detail->TableController();
  // A detail that already stands at its end, or shows all its records, gives no reason for the
  // extra step.
  const bool ScrolledToEnd = C->TopRecordIndex() >= C->GetLastScrollRecordIndex();
  return !ScrolledToEnd && !C->AreAllRecordsVisible();
}

int TuxGridTableController::GetLastScrollRecordIndex() {
  // If the base limit is 6 and the top record is 6, the limit becomes 7. The step is measured from
  // the present top, which NeedsExtraScrollStep has found to be at or past the base limit.
  if (NeedsExtraScrollStep(false)) return TopRecordIndex() + 1;
  return TuxCustomGridTableController::GetLastScrollRecordIndex();
}

int TuxGridTableController::GetScrollBarRecordCount() {
  // The range grows by the same single step as the limit above, so the bar has a position for it.
  return TuxCustomGridTableController::GetScrollBarRecordCount() + (NeedsExtraScrollStep(false) ? 1 : 0);
}

bool TuxGridTableController::AreAllRecordsVisible() {
  if (!TuxCustomGridTableController::AreAllRecordsVisible()) return false;
  return !GridView()->IsMaster() || !NeedsExtraScrollStep(false);
}

// ===========================================================================
// the new-item row

TuxCustomGridRecord* TuxGridTableController::NewItemRow() {
  // The option decides, whatever the view data holds. Null from here is the sign, for the methods
  // below, that the view has no new-item row.
  if (!GridView()->OptionsView()->NewItemRow()) return nullptr;
  return TableViewData()->NewItemRecord();
}

bool TuxGridTableController::IsNewItemRowFocused() {
  // The data controller keeps this focus state. It counts only while the row is shown.
  return NewItemRow() && DataController()->GetNewItemRowFocused();
}

void TuxGridTableController::SetNewItemRowFocused(bool Value) {
  if (NewItemRow()) DataController()->SetNewItemRowFocused(Value);
}

// Returns true when the key has been dealt with, and the caller then skips its usual navigation.
// Backward keys can enter the row from the first record, and forward keys can leave it for the
// records.
bool TuxGridTableController::NewItemRowKey(bool Backward) {
  TuxCustomGridRecord* NewRow = NewItemRow();
  if (!NewRow) return false;
  if (Backward) {
    // Nothing lies above the new-item row, so a backward key is used up without moving the focus.
    if (IsNewItemRowFocused()) return true;
    TuxCustomDataController* DC = DataController();
    // In grid mode the first loaded record need not be the first of the data set. The data
    // controller must also be at its beginning, otherwise normal navigation has to bring in
    // earlier records.
    const bool AtFirst = IsFocusedRecordFirst() && (!DC->IsGridMode() || DC->IsBOF());
    if (!AtFirst) return false;
    SetFocusedRecord(NewRow);
    return true;
  }
  if (!IsNewItemRowFocused()) return false;
  // The focus goes to the topmost visible record, which is not record 0 when the view is scrolled.
  // With no record there the key is left unhandled.
  TuxCustomGridRecord* Top = TableViewData()->GetRecordByIndex(TopRecordIndex());
  if (!Top) return false;
  SetFocusedRecord(Top);
  // The focus change may be refused, so the key counts as handled only if the focus really
  // arrived.
  return FocusedRecord() == Top;
}

bool TuxGridTableController::CanAppend() {
  return TuxCustomGridTableController::CanAppend() && !GridView()->OptionsView()->NewItemRow();
}

bool TuxGridTableController::CanDelete(bool CheckOptions) {
  return TuxCustomGridTableController::CanDelete(CheckOptions) && !IsNewItemRowFocused();
}

TuxCustomGridRecord* TuxGridTableController::GetFocusedRecord() {
  // An ordinary focused record takes precedence. The new-item row is given only when the base
  // class has none.
  if (TuxCustomGridRecord* R = TuxCustomGridTableController::GetFocusedRecord()) return R;
  return IsNewItemRowFocused() ? NewItemRow() : nullptr;
}

void TuxGridTableController::SetFocusedRecord(TuxCustomGridRecord* Value) {
  TuxCustomGridRecord* NewRow = NewItemRow();
  // The data controller's flag is set before the base call, so the base already finds it in its
  // new state. It is cleared here only when the focus goes to null; for a move to an ordinary
  // record this method leaves it alone.
  if (NewRow && Value != FocusedRecord()) {
    if (Value == NewRow)
      SetNewItemRowFocused(true);
    else if (!Value && IsNewItemRowFocused())
      SetNewItemRowFocused(false);
  }
  TuxCustomGridTableController::SetFocusedRecord(Value);
}

void TuxGridTableController::ViewLostFocus() {
  // The new-item focus is given up before the base class handles the loss of focus.
  if (IsNewItemRowFocused()) SetNewItemRowFocused(false);
  TuxCustomGridTableController::ViewLostFocus();
}

// ===========================================================================
// pop-up and form classes

TClass TuxGridTableController::GetItemsCustomizationPopupClass() {
  // A class registered under this name takes precedence, and the base class's choice serves when
  // none is found. The form class below is chosen in the same way.
  if (TClass C = GetClass("TuxGridColumnsCustomizationPopup")) return C;
  return TuxCustomGridTableController::GetItemsCustomizationPopupClass();
}

TClass TuxGridTableController::GetCustomizationFormClass() {
  if (TClass C = GetClass("TuxGridTableCustomizationForm")) return C;
  return TuxCustomGridTableController::GetCustomizationFormClass();
}

void TuxGridTableController::CheckCustomizationFormBounds(TRect& R) {
  TuxCustomGridTableController::CheckCustomizationFormBounds(R);
  // Converting to screen coordinates needs an existing window, so without one the bounds stay as
  // the base class set them.
  if (!Site() || !Site()->HandleAllocated()) return;
  const TPoint HeaderTop = Site()->ClientToScreen(TPoint{0, HeaderTopEdge()});
  // The form is only ever moved down, and its size is kept: with its top at 100 and the header's
  // top at 130 it moves by 30.
  if (R.top < HeaderTop.y) OffsetRect(&R, 0, HeaderTop.y - R.top);
}

// ===========================================================================
// focused item and column selection

void TuxGridTableController::FocusedItemChanged(TuxCustomGridTableItem* PrevFocusedItem) {
  // Only the first focused column becomes the anchor on its own. Later focus moves leave it in
  // place, so that Shift can extend the range from the same column. SelectOnlyFocused is what
  // moves it afterwards.
  if (!FAnchorColumn) FAnchorColumn = FocusedColumn();
  TuxCustomGridTableController::FocusedItemChanged(PrevFocusedItem);
}

// Horizontal focus moves matter to the selection only when cells are selected. KeyDown uses this
// to decide whether the columns must follow the focus.
bool TuxGridTableController::IsFocusedColumnChanged(TuxCustomGridTableItem* PrevFocusedItem) {
  return IsCellMultiSelect() && FocusedItem() != PrevFocusedItem;
}

void TuxGridTableController::DoColumnSelectionKey(Word, TShiftState Shift) {
  if (Shift.Contains(ssShift))
    SelectColumnsFromAnchor();
  else
    SelectOnlyFocusedColumn();
}

void TuxGridTableController::AddSelectedColumn(TuxGridColumn* Column) {
  if (!Column) return;
  // The column's own flag and the list have to change together, since painting and hit tests can
  // ask the column while clearing goes through the list. The search below keeps a column from
  // being listed twice.
  Column->SetSelectedInternal(true);
  if (std::find(FSelectedColumns.begin(), FSelectedColumns.end(), Column) == FSelectedColumns.end())
    FSelectedColumns.push_back(Column);
  InvalidateView();
}

void TuxGridTableController::RemoveSelectedColumn(TuxGridColumn* Column) {
  if (!Column) return;
  Column->SetSelectedInternal(false);
  auto It = std::find(FSelectedColumns.begin(), FSelectedColumns.end(), Column);
  if (It != FSelectedColumns.end()) FSelectedColumns.erase(It);
  InvalidateView();
}

void TuxGridTableController::ClearSelectedColumns() {
  if (FSelectedColumns.empty()) return;
  // The flags are reset while the list still exists, because the list is what tells which columns
  // carry them.
  for (TuxGridColumn* C : FSelectedColumns) C->SetSelectedInternal(false);
  FSelectedColumns.clear();
  InvalidateView();
}

// Replaces the column selection by the visible range between two columns, in whichever order they
// come. A null or hidden From means the first visible column and such a To the last, which is why
// SelectAllColumns passes two nulls.
void TuxGridTableController::SelectColumns(TuxGridColumn* From, TuxGridColumn* To) {
  TuxGridTableView* V = GridView();
  V->BeginUpdate();
  {
    // The inner block ends the update before NotifySelectionChanged below, so this method's own
    // lock is released when the view is told.
    TuxFinally Unlock([V] { V->EndUpdate(); });
    const int Count = V->VisibleColumnCount();
    auto PosOf = [&](TuxGridColumn* C, int Default) {
      for (int I = 0; I < Count; ++I)
        if (V->VisibleColumns(I) == C) return I;
      return Default;
    };
    int A = PosOf(From, 0), B = PosOf(To, Count - 1);
    // From at 3 and To at 1 become the range 1 to 3. With no visible columns A is 0 and B is -1,
    // which are swapped to -1 and 0, and the I >= 0 test then ends the loop before it asks for a
    // column.
    if (A > B) std::swap(A, B);
    ClearSelectedColumns();
    for (int I = A; I <= B && I >= 0; ++I) AddSelectedColumn(V->VisibleColumns(I));
  }
  NotifySelectionChanged();
}

void TuxGridTableController::SelectAllColumns() { SelectColumns(nullptr, nullptr); }

// Clears the references to a departing column from the selection list, the anchor, the press and
// the sizing. The column itself is not called, and no repaint is asked for. A new field that holds
// a column needs the same treatment here.
void TuxGridTableController::ColumnRemoved(TuxGridColumn* Column) {
  if (!Column) return;
  auto It = std::find(FSelectedColumns.begin(), FSelectedColumns.end(), Column);
  if (It != FSelectedColumns.end()) FSelectedColumns.erase(It);
  if (FAnchorColumn == Column) FAnchorColumn = nullptr;
  if (FPressedColumn == Column) FPressedColumn = nullptr;
  if (HorzSizingColumn == Column) HorzSizingColumn = nullptr;
}

void TuxGridTableController::SelectOnlyFocusedColumn() {
  // The record anchor moves along with the focus, so that a later Shift range starts at this row.
  // A negative index has no row to anchor.
  if (FocusedRowIndex() >= 0) DataController()->SetSelectionAnchor(FocusedRowIndex());
  SelectOnlyFocused();
}

// A missing anchor makes the range start at the first visible column, and a missing focused column
// makes it end at the last, by the defaults of SelectColumns.
void TuxGridTableController::SelectColumnsFromAnchor() { SelectColumns(FAnchorColumn, FocusedColumn()); }

// ===========================================================================
// record selection refined for columns

bool TuxGridTableController::IsSelectionKey(Word Key, TShiftState Shift, bool FocusedRecordChanged) {
  if (TuxCustomGridTableController::IsSelectionKey(Key, Shift, FocusedRecordChanged)) return true;
  if (Key == VK_UP || Key == VK_DOWN) return true;
  // Home and End select records only where they move between records. If the focused record has
  // selectable cells, ProcessKey uses them to move between columns instead.
  if (Key == VK_HOME || Key == VK_END) return !FocusedRecordHasCells(true);
  return false;
}

bool TuxGridTableController::IsNotEditing() {
  return TuxCustomGridTableController::IsNotEditing() && !IsCellMultiSelect();
}

bool TuxGridTableController::IsMultiSelectClick(TuxCustomGridHitTest* HitTest, TShiftState Shift) {
  if (!TuxCustomGridTableController::IsMultiSelectClick(HitTest, Shift)) return false;
  // A click without the left button on a cell whose column and record are both selected is not a
  // selecting click, so the selection under the mouse survives it.
  if (IsCellMultiSelect() && !Shift.Contains(ssLeft))
    if (auto* H = dynamic_cast<TuxGridRecordCellHitTest*>(HitTest)) {
      auto* Column = dynamic_cast<TuxGridColumn*>(H->Item);
      TuxCustomGridRecord* R = H->GridRecord();
      if (Column && R && Column->Selected() && R->Selected()) return false;
    }
  return true;
}

void TuxGridTableController::SelectOnlyFocusedByMouse(TuxCustomGridHitTest* HitTest) {
  TuxCustomGridTableController::SelectOnlyFocusedByMouse(HitTest);
  // The indicator stands for the whole row, so every visible column is selected. This must follow
  // the base call, because a SelectOnlyFocused made during it would reduce the columns to the
  // focused one.
  if (IsCellMultiSelect() && dynamic_cast<TuxGridRowIndicatorHitTest*>(HitTest)) SelectAllColumns();
}

void TuxGridTableController::SelectRangeByMouse(bool ReplaceSelection, TuxCustomGridHitTest* HitTest) {
  TuxCustomGridTableController::SelectRangeByMouse(ReplaceSelection, HitTest);
  if (!IsCellMultiSelect()) return;
  // Two parts of one range: the base call above has taken the records, and the columns follow
  // here, either all of them for the indicator or those from the anchor to the focus.
  if (dynamic_cast<TuxGridRowIndicatorHitTest*>(HitTest))
    SelectAllColumns();
  else
    SelectColumnsFromAnchor();
}

void TuxGridTableController::SelectOnlyFocused() {
  TuxGridTableView* V = GridView();
  V->BeginUpdate();
  {
    // The lock ends with this block, so record and column changes are made together and
    // NotifySelectionChanged comes after them.
    TuxFinally Unlock([V] { V->EndUpdate(); });
    TuxCustomGridTableController::SelectOnlyFocused();
    if (IsCellMultiSelect()) {
      TuxGridColumn* F = FocusedColumn();
      // If the focused column is already the only one selected, the list and the anchor stay as
      // they are and no repaint is needed. With no focused column the selection is emptied and the
      // anchor becomes null.
      const bool OnlyFocused = FSelectedColumns.size() == 1 && FSelectedColumns.front() == F;
      if (!OnlyFocused) {
        ClearSelectedColumns();
        AddSelectedColumn(F);
        FAnchorColumn = F;
      }
    }
  }
  NotifySelectionChanged();
}

void TuxGridTableController::DoKeySelection(Word& Key, TShiftState Shift) {
  // Without cell selection the base class's rules hold. With it, Shift extends the record range
  // here, while KeyDown extends the columns if the focused one has changed.
  if (!IsCellMultiSelect()) {
    TuxCustomGridTableController::DoKeySelection(Key, Shift);
    return;
  }
  if (Shift.Contains(ssShift)) {
    SelectRange(true);
    return;
  }
  if (FocusedRowIndex() >= 0) DataController()->SetSelectionAnchor(FocusedRowIndex());
  SelectOnlyFocused();
}

void TuxGridTableController::SelectAll() {
  TuxGridTableView* V = GridView();
  V->BeginUpdate();
  // This lock spans both calls, and the one inside SelectColumns nests within it.
  TuxFinally Unlock([V] { V->EndUpdate(); });
  TuxCustomGridTableController::SelectAll();
  SelectAllColumns();
}

void TuxGridTableController::ClearSelection() {
  ClearSelectedColumns();
  TuxCustomGridTableController::ClearSelection();
}

// ===========================================================================
// pull focusing

bool TuxGridTableController::IsPullFocusingEnabled() {
  return TuxCustomGridTableController::IsPullFocusingEnabled() || IsCellMultiSelect();
}

bool TuxGridTableController::GetPullFocusingScrollDirection(int X, int Y, Byte& Direction) {
  // The base class's directions come first, so left and right are considered only when it finds
  // none. The right edge is exclusive: X equal to A.right is already outside.
  if (TuxCustomGridTableController::GetPullFocusingScrollDirection(X, Y, Direction)) return true;
  const TRect A = DataAreaBounds();
  if (X < A.left)
    Direction = kDirLeft;
  else if (X >= A.right)
    Direction = kDirRight;
  else
    return false;
  return true;
}

void TuxGridTableController::PullFocusingScroll(Byte Direction) {
  if (Direction == kDirLeft || Direction == kDirRight) {
    TuxCustomGridTableItem* Prev = FocusedItem();
    // With no focused item the search starts at -1, just before the first column.
    FocusNextItem(Prev ? Prev->VisibleIndex() : -1, Direction == kDirRight, false);
    if (CanMultiSelect()) {
      SelectRange(!PullFocusingShift().Contains(ssCtrl));
      // The column range is made after the focus has moved, since SelectColumnsFromAnchor reads
      // the focused column as its far end.
      if (IsCellMultiSelect()) SelectColumnsFromAnchor();
    }
  }
  TuxCustomGridTableController::PullFocusingScroll(Direction);
}

void TuxGridTableController::PullFocusingTo(TuxCustomGridHitTest* HitTest) {
  TuxCustomGridTableController::PullFocusingTo(HitTest);
  // The base call has to move the focus first, because the column range ends at the focused
  // column.
  if (IsCellMultiSelect() && CanMultiSelect()) SelectColumnsFromAnchor();
}

// ===========================================================================
// scrolling

bool TuxGridTableController::CanScrollByTimer(Byte Direction) {
  switch (Direction) {
    case kDirLeft:
      return FLeftPos != 0;
    case kDirRight: {
      const int Max = std::max(0, DataWidth() - VisibleDataWidth());
      // This repeats the limits of SetLeftPos without scrolling. With a maximum of 200, position
      // 195 can still move to 200, while at 200 the clamped value stays the same and the answer is
      // false.
      return std::clamp(FLeftPos + kHorzScrollStep, 0, Max) != FLeftPos;
    }
    case kDirUp:
      return TopRecordIndex() != 0;
    case kDirDown: {
      int Index = TopRecordIndex() + 1;
      // The check corrects Index in place. If it comes back as the present top record, there is no
      // further step down.
      CheckTopRecordIndex(Index);
      return Index != TopRecordIndex();
    }
    default:
      return false;
  }
}

void TuxGridTableController::DoScrollByTimer(Byte Direction) {
  switch (Direction) {
    case kDirLeft:
      SetLeftPos(FLeftPos - kHorzScrollStep);
      break;
    case kDirRight:
      SetLeftPos(FLeftPos + kHorzScrollStep);
      break;
    case kDirUp:
      ScrollRecords(false, 1);
      break;
    case kDirDown:
      ScrollRecords(true, 1);
      break;
    default:
      break;
  }
}

void TuxGridTableController::DoDragScroll(Byte Direction) {
  if (CanScrollByTimer(Direction)) DoScrollByTimer(Direction);
}

void TuxGridTableController::ScrollPageForward() {
  if (TopRecordIndex() == -1) return;
  // One record stays in view as a link between pages: with 10 visible and the top at 20 the new
  // top is 29. The minimum of 1 keeps the key working when only one record fits. A top index of -1
  // has ended the method before.
  SetTopRecordIndex(TopRecordIndex() + std::max(1, GetRecordsVisibleCount() - 1));
}

// Counts the records that fit upward from the present top, that one included, and scrolls so that
// the old top becomes the last one shown. With the top at 20 and 10 fitting, the new top is 11.
void TuxGridTableController::ScrollPageBackward() {
  const int Top = TopRecordIndex();
  if (Top == -1) return;
  const bool GridMode = DataController()->IsGridMode();
  const int Visible = GetRecordsVisibleCount();
  int Count;
  if (Top == 0) {
    // Outside grid mode nothing precedes record 0. In grid mode earlier records may exist beyond
    // the loaded ones, so a full page is requested: with 10 visible the target is 0 - 10 + 1 = -9.
    if (!GridMode) return;
    Count = Visible;
  } else {
    Count = GetVisibleRecordCount(Top, false);
    // Count equal to Top + 1 means that counting reached the first loaded record. If that is less
    // than a page, grid mode asks for a whole one: top 3, count 4 and 10 visible give 3 - 10 + 1 =
    // -6, a position before the loaded records.
    if (GridMode && Count == Top + 1 && Count < Visible) Count = Visible;
  }
  // A count of 1 would give the present top again, so the view moves at least one record up.
  if (Count <= 1)
    SetTopRecordIndex(Top - 1);
  else
    SetTopRecordIndex(Top - Count + 1);
}

void TuxGridTableController::CheckScrollOnItemMoving(const TPoint& P) {
  const TRect A = DataAreaBounds();
  // Starting from no direction matters: once the mouse leaves the edge zones or the area, the call
  // below passes that value on. In an area from 0 to 200, x up to 14 scrolls left, x from 185
  // scrolls right, and 15 to 184 does neither.
  Byte Direction = uxgsdNone;
  if (PtInRect(&A, P)) {
    if (P.x < A.left + kDragScrollEdge)
      Direction = kDirLeft;
    else if (P.x >= A.right - kDragScrollEdge)
      Direction = kDirRight;
  }
  SetScrollDirection(Direction);
}

Byte TuxGridTableController::GetDragScrollDirection(int X, int Y) {
  const TPoint P{X, Y};
  const TRect R = GetRecordsAreaBounds();
  // The vertical zones are tested first, so in a corner the records scroll up or down and the
  // columns stay.
  if (PtInRect(&R, P)) {
    if (Y < R.top + kDragScrollEdge) return kDirUp;
    if (Y >= R.bottom - kDragScrollEdge) return kDirDown;
  }
  const TRect A = DataAreaBounds();
  if (PtInRect(&A, P)) {
    if (X < A.left + kDragScrollEdge) return kDirLeft;
    if (X >= A.right - kDragScrollEdge) return kDirRight;
  }
  return uxgsdNone;
}

void TuxGridTableController::InitScrollBarsParameters() {
  // The maximum is inclusive and the page is the visible width. By the Windows scroll bar
  // convention the last position is maximum - page + 1: for 500 and 300 that is 499 - 300 + 1 =
  // 200, the same limit as in SetLeftPos.
  SetScrollBarInfo(sbHorizontal, 0, DataWidth() - 1, kHorzScrollStep, VisibleDataWidth(), FLeftPos, true,
                   CanHScrollBarHide());
  MeasuredCountsKept Kept(this);
  SetScrollBarInfo(sbVertical, 0, GetScrollBarRecordCount() - 1, 1, GetRecordsVisibleCount(), GetScrollBarPos(),
                   true, true);
}

void TuxGridTableController::Scroll(TScrollBarKind Kind, TScrollCode Code, int& Pos) {
  if (Kind == sbHorizontal) {
    switch (Code) {
      case scLineUp:
        SetLeftPos(FLeftPos - kHorzScrollStep);
        break;
      case scLineDown:
        SetLeftPos(FLeftPos + kHorzScrollStep);
        break;
      case scPageUp:
        SetLeftPos(FLeftPos - VisibleDataWidth());
        break;
      case scPageDown:
        SetLeftPos(FLeftPos + VisibleDataWidth());
        break;
      case scTrack:
        SetLeftPos(Pos);
        break;
      default:
        break;
    }
    // Pos goes back to the caller as the position really reached, after clamping, so the bar does
    // not stay at a place the view did not go to.
    Pos = FLeftPos;
    return;
  }
  const bool GridMode = DataController()->IsGridMode();
  switch (Code) {
    case scLineUp:
      ScrollRecords(false, 1);
      break;
    case scLineDown:
      ScrollRecords(true, 1);
      break;
    case scPageUp:
      ScrollPage(false);
      break;
    case scPageDown:
      ScrollPage(true);
      break;
    // Grid mode moves the records only when the thumb is released, and the other mode follows it
    // while it is dragged. Each mode ignores the other's code, so one drag is not applied twice.
    case scPosition:
      if (GridMode) SetScrollBarPos(Pos);
      break;
    case scTrack:
      if (!GridMode) SetScrollBarPos(Pos);
      break;
    default:
      break;
  }
  Pos = GetScrollBarPos();
}

void TuxGridTableController::CheckCoordinates() {
  TuxCustomGridTableController::CheckCoordinates();
  // Setting the position to itself looks idle but applies the limits again. If the columns have
  // shrunk so that the maximum is now 120, a LeftPos of 200 becomes 120; a position still in range
  // returns at once.
  SetLeftPos(FLeftPos);
}

// ===========================================================================
// keys

bool TuxGridTableController::FocusedRecordHasCells(bool CheckCellSelect) {
  TuxCustomGridRecord* R = FocusedRecord();
  // A record without cells answers false whatever the argument. The argument adds the demand that
  // the view lets single cells be selected.
  if (!R || !R->GetHasCells()) return false;
  return !CheckCellSelect || GridView()->OptionsSelection()->CellSelect();
}

void TuxGridTableController::KeyDown(Word& Key, TShiftState Shift) {
  // The copy must be taken before the base call, which can lead to the destruction of this
  // controller. After that only the local flag may be read.
  std::shared_ptr<bool> Alive = FAliveFlag;
  TuxCustomGridTableItem* Prev = FocusedItem();
  TuxCustomGridTableController::KeyDown(Key, Shift);
  if (!*Alive) return;
  if (IsFocusedColumnChanged(Prev)) DoColumnSelectionKey(Key, Shift);
}

void TuxGridTableController::ProcessKey(Word& Key, TShiftState Shift) {
  std::shared_ptr<bool> Alive = FAliveFlag;
  // These keys are tried before the base class sees them. Page Up and Page Down may enter or leave
  // the new-item row, and Left and Right move between cells if the focused record has them.
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
      if (NewItemRowKey(Key == VK_PRIOR)) {
        // Zero marks the key as used, so nothing further acts on it.
        Key = 0;
        return;
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (FocusedRecordHasCells(true) && FocusNextCell(Key == VK_RIGHT)) return;
      // Moving between cells may have destroyed the controller even though it reported no move, so
      // the base call below must not be reached then.
      if (!*Alive) return;
      break;
    default:
      break;
  }
  TuxCustomGridTableController::ProcessKey(Key, Shift);
  if (!*Alive) {
    Key = 0;
    return;
  }
  const bool Ctrl = Shift.Contains(ssCtrl);
  // Key is read again because the base call receives it by reference and may have changed it. A
  // key set to zero there matches none of these cases.
  switch (Key) {
    case VK_END:
      // With selectable cells and no Ctrl, End and Home move between columns. With Ctrl, or on a
      // record without such cells, they move between records.
      if (!Ctrl && FocusedRecordHasCells(true))
        FocusNextItem(-1, false, true, false);
      else
        FocusNextRecord(-1, false, false, false, true);
      break;
    case VK_HOME:
      if (!Ctrl && FocusedRecordHasCells(true))
        FocusNextItem(-1, true, false, false);
      else
        FocusNextRecord(-1, true, false, false);
      break;
    case VK_LEFT:
      // Reached only when the focus could not move to another cell or there are no selectable
      // cells, so the arrow key scrolls the view instead. Right works the same way.
      SetLeftPos(FLeftPos - kHorzScrollStep);
      break;
    case VK_RIGHT:
      SetLeftPos(FLeftPos + kHorzScrollStep);
      break;
    case VK_UP:
    case VK_DOWN: {
      // Up on the very first record enters the new-item row and Down leaves it. All other cases go
      // on to the ordinary move.
      if (NewItemRowKey(Key == VK_UP)) break;
      const bool Details = !Shift.Contains(ssShift);
      FocusNextRecord(FocusedRowIndex(), Key == VK_DOWN, Details, Details);
      // The flag is tested first, since moving the focus may have destroyed the controller. Update
      // paints at once, so the focus can be seen to move while the key is held down.
      if (*Alive && !CanMultiSelect() && Site()) Site()->Update();
      break;
    }
    default:
      break;
  }
}

// ===========================================================================
// the mouse and header clicks

void TuxGridTableController::SetPressedColumn(TuxGridColumn* Value) {
  if (Value == FPressedColumn) return;
  TuxGridColumn* Prev = FPressedColumn;
  FPressedColumn = Value;
  // The new value is kept, but nothing is repainted while the layout is being calculated, as the
  // header cells are then still in the making.
  if (ViewInfo()->IsCalculating()) return;
  InvalidateColumnHeader(Prev);
  InvalidateColumnHeader(Value);
}

// The column's header and group-by box cells repaint (the whole view while
// another view information stands in).
void TuxGridTableController::InvalidateColumnHeader(TuxGridColumn* Column) {
  if (!Column) return;
  TuxGridTableViewInfo* VI = TableViewInfo();
  TuxCustomGridPainter* P = GridView()->Painter();
  if (!VI || !P) {
    InvalidateView();
    return;
  }
  // A column can have a cell in the header and one in the group-by box, so both containers are
  // searched to the end. Missing containers and missing cells are passed over.
  for (TuxGridColumnContainerViewInfo* Container :
       {static_cast<TuxGridColumnContainerViewInfo*>(VI->HeaderViewInfo()),
        static_cast<TuxGridColumnContainerViewInfo*>(VI->GroupByBoxViewInfo())}) {
    if (!Container) continue;
    for (int I = 0; I < Container->Count(); ++I)
      if (TuxGridColumnHeaderViewInfo* Cell = Container->CreatedItem(I); Cell && Cell->Column() == Column)
        P->InvalidateRect(Cell->Bounds);
  }
}

void TuxGridTableController::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  std::shared_ptr<bool> Alive = FAliveFlag;
  TuxCustomGridTableController::MouseUp(Button, Shift, X, Y);
  if (!*Alive) return;
  // Read only after the base call: if that ends a drag through EndDragAndDrop, the pressed column
  // is already null and the drag does not sort as well. Releasing the button outside the client
  // area cancels the click.
  if (FPressedColumn && Site()) {
    const TRect C = Site()->ClientRect();
    const TPoint P{X, Y};
    if (PtInRect(&C, P)) SortByHeaderClick(Shift);
  }
  // Sorting can run code that destroys the controller, so the flag is tested a second time before
  // a member is touched.
  if (*Alive) SetPressedColumn(nullptr);
}

void TuxGridTableController::EndDragAndDrop(bool Accepted) {
  SetPressedColumn(nullptr);
  TuxCustomGridTableController::EndDragAndDrop(Accepted);
}

void TuxGridTableController::CancelMouseOperations() {
  TuxCustomGridTableController::CancelMouseOperations();
  SetPressedColumn(nullptr);
}

TuxCustomGridTableItem* TuxGridTableController::GroupedItem(int Index) {
  const int ItemIndex = DataController()->Groups()->GetGroupedItemIndex(Index);
  TuxGridTableView* V = GridView();
  // The data controller's index is checked against the view's items, so null comes back for a
  // group without a matching item.
  return ItemIndex >= 0 && ItemIndex < V->ItemCount() ? V->Items(ItemIndex) : nullptr;
}

void TuxGridTableController::ShowAllGroupedColumns() {
  TuxGridTableView* V = GridView();
  V->BeginUpdate();
  TuxFinally Unlock([V] { V->EndUpdate(); });
  TuxDataControllerGroups* G = DataController()->Groups();
  // The columns are shown before the grouping is cleared, because GroupedItem finds them through
  // it.
  for (int I = G->GetGroupedItemCount() - 1; I >= 0; --I)
    if (TuxCustomGridTableItem* Item = GroupedItem(I)) Item->SetVisible(true);
  G->ClearGrouping();
}

// A plain click makes the column the only sorting, Shift adds it to the others, and Ctrl takes its
// sorting away. If the view groups by sorting, the grouping follows. Nothing happens unless the
// pressed column allows sorting.
void TuxGridTableController::SortByHeaderClick(TShiftState Shift) {
  TuxGridColumn* Column = FPressedColumn;
  if (!Column || !Column->CanSort()) return;
  TuxGridTableView* V = GridView();
  TuxCustomDataController* DC = DataController();
  const bool GroupBySorting = V->OptionsCustomize()->GroupBySorting();
  ShowHourglassCursor();
  TuxFinally Hide([] { HideHourglassCursor(); });
  {
    V->BeginUpdate();
    // All the changes fall under one lock, which ends with this block, so the focused record is
    // brought into view only after the view has been updated.
    TuxFinally Unlock([V] { V->EndUpdate(); });
    if (Shift.Contains(ssCtrl)) {
      const bool WasFirstGrouped = Column->GroupIndex() == 0;
      if (GroupBySorting && WasFirstGrouped && Column->CanGroup()) {
        // A first grouped column loses its group along with its sorting, and is made visible
        // because it may have been hidden while grouped.
        Column->SetGroupIndex(-1);
        Column->SetVisible(true);
      }
      Column->SetSortOrder(soNone);
      // When no group is left, the first remaining sorted column that can be grouped takes over as
      // group 0. The loop stops there, since grouping may change the list it walks through.
      if (GroupBySorting && DC->Groups()->GetGroupedItemCount() == 0)
        for (int I = 0; I < DC->GetSortingItemCount(); ++I) {
          auto* C = dynamic_cast<TuxGridColumn*>(V->Items(DC->GetSortingItemIndex(I)));
          if (C && C->CanGroup()) {
            C->SetGroupIndex(0);
            break;
          }
        }
    } else {
      // The column's own order decides the new one, even when the other sortings end.
      const TuxDataSortOrder Prev = Column->SortOrder();
      // Clearing the other sortings is for ungrouped columns only. A click on a grouped column
      // just reverses its order and leaves the rest alone.
      if (!Shift.Contains(ssShift) && Column->GroupIndex() == -1) {
        if (GroupBySorting && Column->CanGroup()) ShowAllGroupedColumns();
        DC->ClearSorting(true);
      }
      // Prev is needed because ClearSorting may have reset the column. With A ascending and B
      // descending, a plain click on B leaves B alone, ascending; with Shift, A stays sorted too.
      // An unsorted column starts ascending.
      Column->SetSortOrder(Prev == soAscending ? soDescending : soAscending);
      // The column is grouped only if it leads the sorting and no group exists, so adding a second
      // sorting with Shift does not group by it.
      if (GroupBySorting && Column->SortIndex() == 0 && DC->Groups()->GetGroupedItemCount() == 0 && Column->CanGroup())
        Column->SetGroupIndex(0);
    }
  }
  MakeFocusedRecordVisible();
  if (V->ComponentState().Contains(csDesigning)) NotifyDesigner();
}

TuxCustomGridDragOpenInfo* TuxGridTableController::GetDragOpenInfo(TuxCustomGridHitTest* HitTest) {
  if (TuxCustomGridDragOpenInfo* Info = TuxCustomGridTableController::GetDragOpenInfo(HitTest)) return Info;
  if (auto* Tab = dynamic_cast<TuxGridDetailsSiteTabHitTest*>(HitTest))
    if (Tab->Level && Tab->Record) return new TuxGridDragOpenInfoMasterDataRowTab(Tab->Level, Tab->Record);
  return nullptr;
}

bool TuxGridTableController::GetDesignHitTest(TuxCustomGridHitTest* HitTest) {
  if (TuxCustomGridTableController::GetDesignHitTest(HitTest)) return true;
  if (!HitTest) return false;
  const int Code = HitTest->GetHitTestCode();
  // These values are compared with what the hit tests return from GetHitTestCode, so a change of a
  // code there has to be repeated here.
  return Code == 50 || Code == 108 || Code == 202;
}
