// The table view's controller: stubs until the table view's classes land.
#include "grid/uxgridtablectl.h"

#include "platform/classes/classes.h"

TClass uxGridColumnHeaderMovingObjectClass() { return GetClass("TuxGridColumnHeaderMovingObject"); }
TClass uxGridColumnHorzSizingObjectClass() { return GetClass("TuxGridColumnHorzSizingObject"); }
TClass uxGridRowSizingObjectClass() { return GetClass("TuxGridRowSizingObject"); }

TClass TuxGridColumnHeaderHitTest::DragAndDropObjectClass() { return nullptr; }
TClass TuxGridColumnHeaderHorzSizingEdgeHitTest::DragAndDropObjectClass() { return uxGridColumnHorzSizingObjectClass(); }
TClass TuxGridRowSizingEdgeHitTest::DragAndDropObjectClass() { return uxGridRowSizingObjectClass(); }

TuxGridDragOpenInfoMasterDataRowTab::TuxGridDragOpenInfoMasterDataRowTab(TuxGridLevel* ALevel, TuxCustomGridRecord* ARow)
    : TuxGridDragOpenInfoTab(ALevel) { (void)ARow; }
TuxCustomGridRecord* TuxGridDragOpenInfoMasterDataRowTab::GridRow() const { return nullptr; }
bool TuxGridDragOpenInfoMasterDataRowTab::SameAs(TuxCustomGridDragOpenInfo* Other) { return TuxGridDragOpenInfoTab::SameAs(Other); }
void TuxGridDragOpenInfoMasterDataRowTab::Run() {}

TuxGridTableController::TuxGridTableController(TuxCustomGridView* AGridView) : TuxCustomGridTableController(AGridView) {}
TuxGridTableController::~TuxGridTableController() = default;
TuxGridTableView* TuxGridTableController::GridView() const { return nullptr; }

void TuxGridTableController::SetLeftPos(int Value) {}
void TuxGridTableController::SetPressedColumn(TuxGridColumn* Value) {}
TuxGridColumn* TuxGridTableController::FocusedColumn() const { return nullptr; }
void TuxGridTableController::SetFocusedColumn(TuxGridColumn* Value) {}
bool TuxGridTableController::IsItemBeforeReference(TuxCustomGridTableItem* Item) { return false; }
void TuxGridTableController::LayoutChanged() {}
bool TuxGridTableController::NeedsExtraScrollStep(bool Strict) { return false; }
bool TuxGridTableController::IsFocusedColumnChanged(TuxCustomGridTableItem* PrevFocusedItem) { return false; }
void TuxGridTableController::DoColumnSelectionKey(Word Key, TShiftState Shift) {}
bool TuxGridTableController::IsCellMultiSelect() { return false; }
void TuxGridTableController::SelectColumns(TuxGridColumn* From, TuxGridColumn* To) {}
void TuxGridTableController::SelectAllColumns() {}
void TuxGridTableController::ClearSelectedColumns() {}
void TuxGridTableController::SelectOnlyFocusedColumn() {}
void TuxGridTableController::SelectColumnsFromAnchor() {}
void TuxGridTableController::AddSelectedColumn(TuxGridColumn* Column) {}
void TuxGridTableController::RemoveSelectedColumn(TuxGridColumn* Column) {}
void TuxGridTableController::ShowAllGroupedColumns() {}
void TuxGridTableController::SortByHeaderClick(TShiftState Shift) {}
bool TuxGridTableController::CanAppend() { return false; }
bool TuxGridTableController::CanDelete(bool CheckOptions) { return false; }
TuxCustomGridRecord* TuxGridTableController::GetFocusedRecord() { return nullptr; }
TClass TuxGridTableController::GetItemsCustomizationPopupClass() { return nullptr; }
TClass TuxGridTableController::GetCustomizationFormClass() { return nullptr; }
int TuxGridTableController::GetLastScrollRecordIndex() { return 0; }
int TuxGridTableController::GetScrollBarRecordCount() { return 0; }
void TuxGridTableController::FocusedItemChanged(TuxCustomGridTableItem* PrevFocusedItem) {}
void TuxGridTableController::SetFocusedRecord(TuxCustomGridRecord* Value) {}
bool TuxGridTableController::IsSelectionKey(Word Key, TShiftState Shift, bool FocusedRecordChanged) { return false; }
bool TuxGridTableController::IsNotEditing() { return false; }
bool TuxGridTableController::IsMultiSelectClick(TuxCustomGridHitTest* HitTest, TShiftState Shift) { return false; }
void TuxGridTableController::SelectOnlyFocusedByMouse(TuxCustomGridHitTest* HitTest) {}
void TuxGridTableController::SelectRangeByMouse(bool ReplaceSelection, TuxCustomGridHitTest* HitTest) {}
void TuxGridTableController::SelectOnlyFocused() {}
void TuxGridTableController::DoKeySelection(Word& Key, TShiftState Shift) {}
bool TuxGridTableController::IsPullFocusingEnabled() { return false; }
bool TuxGridTableController::GetPullFocusingScrollDirection(int X, int Y, Byte& Direction) { return false; }
void TuxGridTableController::PullFocusingScroll(Byte Direction) {}
TuxCustomGridDragOpenInfo* TuxGridTableController::GetDragOpenInfo(TuxCustomGridHitTest* HitTest) { return nullptr; }
bool TuxGridTableController::CanScrollByTimer(Byte Direction) { return false; }
void TuxGridTableController::DoScrollByTimer(Byte Direction) {}
void TuxGridTableController::DoDragScroll(Byte Direction) {}
void TuxGridTableController::ScrollPageForward() {}
void TuxGridTableController::ScrollPageBackward() {}
void TuxGridTableController::MakeItemVisible(TuxCustomGridTableItem* Item) {}
void TuxGridTableController::SelectAll() {}
void TuxGridTableController::ClearSelection() {}
void TuxGridTableController::CheckScrollOnItemMoving(const TPoint& P) {}
Byte TuxGridTableController::GetDragScrollDirection(int X, int Y) { return 0; }
void TuxGridTableController::CheckCustomizationFormBounds(TRect& R) {}
bool TuxGridTableController::AreAllRecordsVisible() { return false; }
void TuxGridTableController::InitScrollBarsParameters() {}
void TuxGridTableController::Scroll(TScrollBarKind Kind, TScrollCode Code, int& Pos) {}
void TuxGridTableController::KeyDown(Word& Key, TShiftState Shift) {}
void TuxGridTableController::ProcessKey(Word& Key, TShiftState Shift) {}
void TuxGridTableController::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {}
void TuxGridTableController::EndDragAndDrop(bool Accepted) {}
void TuxGridTableController::CancelMouseOperations() {}
void TuxGridTableController::CheckCoordinates() {}
void TuxGridTableController::ViewLostFocus() {}
bool TuxGridTableController::GetDesignHitTest(TuxCustomGridHitTest* HitTest) { return false; }
int TuxGridTableController::DataWidth() { return 0; }
int TuxGridTableController::VisibleDataWidth() { return 0; }
TRect TuxGridTableController::DataAreaBounds() { return TRect{}; }
TRect TuxGridTableController::GetRecordsAreaBounds() { return TRect{}; }
TRect TuxGridTableController::ColumnHeaderBounds(TuxGridColumn* Column) { return TRect{}; }
TuxCustomGridRecord* TuxGridTableController::NewItemRow() { return nullptr; }
bool TuxGridTableController::IsNewItemRowFocused() { return false; }
void TuxGridTableController::SetNewItemRowFocused(bool Value) {}
bool TuxGridTableController::NewItemRowKey(bool Backward, bool& Done) { return false; }
bool TuxGridTableController::FocusedRecordHasCells() { return false; }
