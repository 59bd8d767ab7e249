/*
 * Shows the rows of a data controller under columns, as a control of its own or as the list inside
 * a drop-down. A column's index is also the controller's item index, so columns register with the
 * controller when they are created and leave it when they are destroyed. Column and option changes
 * reach LayoutChanged, which gathers flags until the grid is unlocked and then recalculates the
 * view info and repaints. Keys and the mouse ask the controller to move its focused row, and the
 * controller answers through DataControllerChanged, which repaints the rows concerned or the whole
 * grid. FTopRowIndex is the scroll position that painting, hit tests, keys and the scroll bar
 * share.
 */
#include "grid/uxlookupgrid.h"

#include <algorithm>

#include "grid/uxdbdefaults.h"
#include "grid/uxlookupgridinfo.h"
#include "platform/classes/typinfo.h"

// ===========================================================================
// columns

namespace {

// The result is null for a column with no collection or one in some other kind of collection, so
// callers test it before use.
TuxCustomLookupGrid* GridOfCollection(TCollection* Collection) {
  auto* Columns = dynamic_cast<TuxLookupGridColumns*>(Collection);
  return Columns ? Columns->Grid() : nullptr;
}

// A grid lock that ends however the work inside it ends.
class TLookupGridLock {
 public:
  // A null grid is accepted and makes the lock do nothing, which lets a column without a grid run
  // the same code.
  explicit TLookupGridLock(TuxCustomLookupGrid* AGrid) : FGrid(AGrid) {
    if (FGrid) FGrid->BeginUpdate();
  }
  TLookupGridLock(const TLookupGridLock&) = delete;
  TLookupGridLock& operator=(const TLookupGridLock&) = delete;
  // EndUpdate can run a whole layout and may throw, so this destructor is allowed to throw on a
  // normal exit. During unwinding a second exception would end the program, so there it is
  // swallowed.
  ~TLookupGridLock() noexcept(false) {
    if (!FGrid) return;
    // The count is compared with the one taken at construction, not with zero. A lock made while
    // another exception is already unwinding starts at 1; if it is still 1 here, the work inside
    // succeeded and an error from EndUpdate may pass on.
    if (std::uncaught_exceptions() > FExceptions) {
      try {
        FGrid->EndUpdate();
      } catch (...) {
      }
    } else {
      FGrid->EndUpdate();
    }
  }

 private:
  TuxCustomLookupGrid* FGrid;
  int FExceptions = std::uncaught_exceptions();
};

}  // namespace

TuxLookupGridColumn::TuxLookupGridColumn(TCollection* Collection) : TCollectionItem(Collection) {}

// The provider's class and the grid's answers depend on the column's real
// class, which the constructor cannot see yet.
void TuxLookupGridColumn::AfterConstruction() {
  TCollectionItem::AfterConstruction();
  TuxCustomLookupGrid* G = Grid();
  // The lock spans the whole method, so the layout that ColumnChanged asks for waits until
  // ItemAdded has told the data controller about the column.
  TLookupGridLock Lock(G);
  TObject* P = GetDefaultValuesProviderClass()->Create(this);
  FDefaultValuesProvider = dynamic_cast<TuxCustomEditDefaultValuesProvider*>(P);
  // An object of an unsuitable class is freed here and the column goes on without a provider.
  if (!FDefaultValuesProvider) delete P;
  FMinWidth = 20;
  FSorting = true;
  ColumnChanged();
  if (G) G->ItemAdded(this);
}

TuxLookupGridColumn::~TuxLookupGridColumn() {
  // The grid is read once and kept, because Grid() finds it through the collection and returns
  // null after SetCollection(nullptr) below, while the lock still has to be released.
  TuxCustomLookupGrid* G = Grid();
  // A grid that is being destroyed is neither locked nor unlocked, which avoids a last layout on
  // half-freed objects.
  const bool Lock = G && !G->IsDestroyingGrid();
  if (Lock) G->BeginUpdate();
  if (G) G->ItemRemoved(this);
  // This ends the listening, so the shared repository item no longer holds a pointer to this
  // column. The item itself is not freed, unlike the internal one below, which the column owns.
  SetRepositoryItem(nullptr);
  FreeAndNil(FInternalRepositoryItem);
  FreeAndNil(FDefaultValuesProvider);
  // Leave the collection while the grid is still locked.
  SetCollection(nullptr);
  if (Lock) G->EndUpdate();
}

TuxCustomLookupGrid* TuxLookupGridColumn::Grid() const { return GridOfCollection(Collection()); }

TuxLookupGridColumns* TuxLookupGridColumn::Columns() const {
  return dynamic_cast<TuxLookupGridColumns*>(Collection());
}

void TuxLookupGridColumn::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxLookupGridColumn*>(Source);
  if (!S) {
    TCollectionItem::Assign(Source);
    return;
  }
  TCollection* C = Collection();
  if (C) C->BeginUpdate();
  try {
    // Starting from the defaults leaves the caption and width unassigned when the source reports
    // neither as stored, so they go on following the defaults.
    RestoreDefaults();
    if (S->IsCaptionStored()) SetCaption(S->Caption());
    SetHeaderAlignment(S->HeaderAlignment());
    // The minimum must be copied before the width, since SetWidth raises its value to the minimum.
    // With the default minimum of 20 still in place, a source width of 15 would be stored as 20.
    SetMinWidth(S->MinWidth());
    SetFixed(S->Fixed());
    SetSorting(S->Sorting());
    SetSortOrder(S->SortOrder());
    SetRepositoryItem(S->RepositoryItem());
    if (S->IsWidthStored()) SetWidth(S->Width());
  } catch (...) {
    if (C) C->EndUpdate();
    throw;
  }
  if (C) C->EndUpdate();
}

// The controller finds its items by column index, so it has to renumber them after a move.
void TuxLookupGridColumn::SetIndex(int Value) {
  TCollectionItem::SetIndex(Value);
  if (TuxCustomLookupGrid* G = Grid())
    if (G->DataController()) G->DataController()->UpdateItemIndexes();
}

AnsiString TuxLookupGridColumn::Caption() { return FCaptionAssigned ? FCaption : GetDefaultCaption(); }

// An empty text also counts as assigned and hides the default caption. RestoreDefaults is the way
// back to the default.
void TuxLookupGridColumn::SetCaption(const AnsiString& Value) {
  FCaption = Value;
  FCaptionAssigned = true;
  ColumnChanged();
}

void TuxLookupGridColumn::SetFixed(bool Value) {
  if (FFixed == Value) return;
  FFixed = Value;
  ColumnChanged();
}

void TuxLookupGridColumn::SetHeaderAlignment(TAlignment Value) {
  if (FHeaderAlignment == Value) return;
  FHeaderAlignment = Value;
  ColumnChanged();
}

void TuxLookupGridColumn::SetMinWidth(int Value) {
  // A negative minimum becomes 0. Raising the minimum above the current width turns the width into
  // an assigned one: with width 64 and a new minimum of 100, SetWidth stores 100, and lowering the
  // minimum later does not bring 64 back.
  if (Value < 0) Value = 0;
  if (FMinWidth == Value) return;
  FMinWidth = Value;
  // The current width (default or assigned) never stays below the minimum.
  if ((FWidthAssigned ? FWidth : GetDefaultWidth()) < FMinWidth)
    SetWidth(FMinWidth);
  else
    ColumnChanged();
}

void TuxLookupGridColumn::SetSorting(bool Value) {
  if (FSorting == Value) return;
  FSorting = Value;
  ColumnChanged();
}

// The order is kept in the controller, not in the column. A column the controller does not know
// yet, or one outside a grid, reads as soNone.
TuxDataSortOrder TuxLookupGridColumn::SortOrder() {
  TuxCustomLookupGrid* G = Grid();
  if (!G || !G->DataController()) return soNone;
  const int I = Index();
  if (I < 0 || I >= G->DataController()->GetItemCount()) return soNone;
  return G->DataController()->GetItemSortOrder(I);
}

void TuxLookupGridColumn::SetSortOrder(TuxDataSortOrder Value) {
  TuxCustomLookupGrid* G = Grid();
  if (G && G->DataController()) G->DataController()->ChangeSorting(Index(), Value);
}

// The old item is left before the new one is joined, so the column listens to one item at a time.
// Null is allowed and makes GetActualRepositoryItem fall back to the internal choice.
void TuxLookupGridColumn::SetRepositoryItem(TuxEditRepositoryItem* Value) {
  if (FRepositoryItem == Value) return;
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = Value;
  if (FRepositoryItem) FRepositoryItem->AddListener(this);
  ColumnChanged();
}

// A default width is worked out and limited on each read but not stored, so it follows later
// changes of the default.
int TuxLookupGridColumn::Width() {
  if (FWidthAssigned) return FWidth;
  int W = GetDefaultWidth();
  CheckWidth(W);
  return W;
}

void TuxLookupGridColumn::SetWidth(int Value) {
  CheckWidth(Value);
  FWidth = Value;
  FWidthAssigned = true;
  ColumnChanged();
}

// Dropping the pointer when the item goes away keeps the column from using a dead item; other
// senders are ignored.
void TuxLookupGridColumn::ItemRemoved(TuxEditRepositoryItem* Sender) {
  if (Sender == FRepositoryItem) SetRepositoryItem(nullptr);
}

void TuxLookupGridColumn::PropertiesChanged(TuxEditRepositoryItem*) { ColumnChanged(); }

void TuxLookupGridColumn::CheckWidth(int& Value) {
  if (Value < FMinWidth) Value = FMinWidth;
}

TClass TuxLookupGridColumn::GetDefaultValuesProviderClass() {
  return TuxLookupGridDefaultValuesProvider::StaticClass();
}

TuxValueTypeClass TuxLookupGridColumn::GetValueTypeClass() {
  TuxCustomLookupGrid* G = Grid();
  if (!G || !G->DataController()) return nullptr;
  const int I = Index();
  if (I < 0 || I >= G->DataController()->GetItemCount()) return nullptr;
  return G->DataController()->GetItemValueTypeClass(I);
}

void TuxLookupGridColumn::SetValueTypeClass(TuxValueTypeClass Value) {
  TuxCustomLookupGrid* G = Grid();
  if (G && G->DataController()) G->DataController()->SetItemValueTypeClass(Index(), Value);
}

TuxEditRepositoryItem* TuxLookupGridColumn::GetDefaultRepositoryItem() {
  TuxEditDataRegisteredRepositoryItems* Items = uxGetEditDataRepositoryItems();
  return Items ? Items->GetItemByValueType(GetValueTypeClass()) : nullptr;
}

TFont* TuxLookupGridColumn::GetFont() {
  TuxCustomLookupGrid* G = Grid();
  return G ? G->Font() : nullptr;
}

// The registered item for the value type is tried on each call, so a new value type can change the
// answer. The text item is made on first need, reused afterwards and freed by the destructor.
TuxEditRepositoryItem* TuxLookupGridColumn::GetInternalRepositoryItem() {
  if (TuxEditRepositoryItem* I = GetDefaultRepositoryItem()) return I;
  if (!FInternalRepositoryItem) FInternalRepositoryItem = NewObject<TuxEditRepositoryTextItem>(nullptr);
  return FInternalRepositoryItem;
}

TuxEditRepositoryItem* TuxLookupGridColumn::GetActualRepositoryItem() {
  return FRepositoryItem ? FRepositoryItem : GetInternalRepositoryItem();
}

bool TuxLookupGridColumn::IsLeft() { return Index() == 0; }

bool TuxLookupGridColumn::IsRight() { return Collection() && Index() == Collection()->Count() - 1; }

// The sort order and repository item keep their values here; Assign copies those two itself.
void TuxLookupGridColumn::RestoreDefaults() {
  FCaptionAssigned = false;
  FCaption.clear();
  FWidthAssigned = false;
  FHeaderAlignment = taLeftJustify;
  FMinWidth = 20;
  FFixed = false;
  FSorting = true;
  ColumnChanged();
}

// ---------------------------------------------------------------------------

TuxLookupGridColumns::TuxLookupGridColumns(TuxCustomLookupGrid* AGrid)
    : TCollection(AGrid ? AGrid->GetColumnClass() : TuxLookupGridColumn::StaticClass()), FGrid(AGrid) {}

TuxLookupGridColumns::TuxLookupGridColumns(TuxCustomLookupGrid* AGrid, TuxLookupGridColumnClass ColumnClass)
    : TCollection(ColumnClass), FGrid(AGrid) {}

TPersistent* TuxLookupGridColumns::GetOwner() const { return FGrid; }

void TuxLookupGridColumns::BeginUpdate() {
  TCollection::BeginUpdate();
  if (FGrid && !FGrid->IsDestroyingGrid()) FGrid->BeginUpdate();
}

// The collection is released first, while the grid is still locked, so the Update call it makes
// just adds a flag. The grid's own EndUpdate then does one layout for the whole batch.
void TuxLookupGridColumns::EndUpdate() {
  TCollection::EndUpdate();
  if (FGrid && !FGrid->IsDestroyingGrid()) FGrid->EndUpdate();
}

void TuxLookupGridColumns::RestoreDefaults() {
  BeginUpdate();
  try {
    for (int I = 0; I < Count(); ++I) Items(I)->RestoreDefaults();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Changes made while the grid is loading are passed over, because Loaded asks for one layout at
// the end.
void TuxLookupGridColumns::Update(TCollectionItem*) {
  if (FGrid && !FGrid->IsLoading() && !FGrid->IsDestroyingGrid()) FGrid->LayoutChanged(uxlgcLayout);
}

// ===========================================================================
// options

TPersistent* TuxLookupGridOptions::GetOwner() const { return FGrid; }

void TuxLookupGridOptions::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxLookupGridOptions*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  // The setters below can each ask for a layout; the lock joins those requests into one.
  TLookupGridLock Lock(FGrid);
  SetAnsiSort(S->AnsiSort());
  SetCaseInsensitive(S->CaseInsensitive());
  SetColumnSorting(S->ColumnSorting());
  SetFocusRowOnMouseMove(S->FocusRowOnMouseMove());
  SetGridLines(S->GridLines());
  SetRowSelect(S->RowSelect());
  SetShowHeader(S->ShowHeader());
}

namespace {
bool OptionOf(TuxCustomLookupGrid* G, TuxDataControllerOption O) {
  return G && G->DataController() && G->DataController()->Options().Contains(O);
}
// Sorting flags live in the controller's option set, so one flag is changed in a copy and the
// whole set is written back. Without a controller the write is dropped and OptionOf reads false.
void SetOptionOf(TuxCustomLookupGrid* G, TuxDataControllerOption O, bool Value) {
  if (!G || !G->DataController()) return;
  TuxDataControllerOptions Opts = G->DataController()->Options();
  if (Value)
    Opts << O;
  else
    Opts >> O;
  G->DataController()->SetOptions(Opts);
}
}  // namespace

bool TuxLookupGridOptions::AnsiSort() const { return OptionOf(FGrid, dcoAnsiSort); }
void TuxLookupGridOptions::SetAnsiSort(bool Value) { SetOptionOf(FGrid, dcoAnsiSort, Value); }
bool TuxLookupGridOptions::CaseInsensitive() const { return OptionOf(FGrid, dcoCaseInsensitive); }
void TuxLookupGridOptions::SetCaseInsensitive(bool Value) { SetOptionOf(FGrid, dcoCaseInsensitive, Value); }

void TuxLookupGridOptions::SetGridLines(TuxGridLines Value) {
  if (FGridLines == Value) return;
  FGridLines = Value;
  Changed();
}

// Row selection and a focused column exclude each other, so turning it on drops the column.
// SetFocusedColumn keeps to the same rule afterwards by turning its argument into null.
void TuxLookupGridOptions::SetRowSelect(bool Value) {
  if (FRowSelect == Value) return;
  FRowSelect = Value;
  if (FRowSelect && FGrid) FGrid->SetFocusedColumn(nullptr);
}

void TuxLookupGridOptions::SetShowHeader(bool Value) {
  if (FShowHeader == Value) return;
  FShowHeader = Value;
  Changed();
}

// The layout is requested before the handler runs, so unless the grid is locked the handler sees
// the new measurements.
void TuxLookupGridOptions::Changed() {
  if (FGrid) FGrid->LayoutChanged(uxlgcLayout);
  if (OnChanged) OnChanged(this);
}

// ===========================================================================
// data controller

TuxCustomLookupGrid* TuxLookupGridDataController::Grid() const { return dynamic_cast<TuxCustomLookupGrid*>(Owner()); }

// This is the link that makes column order and controller item order the same; an index out of
// range gives null.
TObject* TuxLookupGridDataController::GetItem(int Index) {
  TuxCustomLookupGrid* G = Grid();
  if (!G || !G->Columns() || Index < 0 || Index >= G->Columns()->Count()) return nullptr;
  return G->Columns()->Items(Index);
}

// ===========================================================================
// the grid

namespace {
// The last screen position of the cursor a lookup grid saw (process-wide).
TPoint g_lookupGridCursorPos{-1, -1};
}  // namespace

// Just plain control properties are set here. Handlers that these calls set off must cope with a
// null FViewInfo, since the parts of the grid are made in AfterConstruction.
TuxCustomLookupGrid::TuxCustomLookupGrid(TComponent* AOwner) : TuxControl(AOwner) {
  SetParentColor(false);
  SetColor(clWindow);
  SetBounds(Left(), Top(), 250, 200);
  SetScrollBars(ssVertical);
  SetWantedKeys(TuxWantedKeys{wkArrows});
}

void TuxCustomLookupGrid::AfterConstruction() {
  // The virtual class getters are asked after construction, when a derived grid's answers are in
  // force. Columns, options and view objects are made before the controller, so they exist when
  // its first notice arrives.
  TClass CC = GetColumnsClass();
  TObject* C = CC ? CC->Create(this) : nullptr;
  FColumns = dynamic_cast<TuxLookupGridColumns*>(C);
  if (!FColumns) {
    delete C;
    FColumns = new TuxLookupGridColumns(this);
  }
  FOptions = new TuxLookupGridOptions(this);
  CreateViewSubClasses();
  CreateDataController();
  TuxControl::AfterConstruction();
}

void TuxCustomLookupGrid::BeforeDestruction() {
  // The flag goes up before the base class acts, so controller notices and layouts set off by the
  // teardown return at once.
  FDestroyingGrid = true;
  TuxControl::BeforeDestruction();
}

TuxCustomLookupGrid::~TuxCustomLookupGrid() {
  FDestroyingGrid = true;
  // The scroll timer is stopped first, since its tick uses the controller and the view info that
  // are freed below.
  SetScrollState(uxlgssNone);
  // The columns leave the data controller while it still exists.
  if (FColumns) FColumns->Clear();
  // The emptied collection outlives the controller, whose GetItem reads it.
  DestroyDataController();
  DestroyViewSubClasses();
  delete FOptions;
  FOptions = nullptr;
  delete FColumns;
  FColumns = nullptr;
}

// Locks nest, and each call needs its own EndUpdate. The controller is held as well, so its
// notices wait along with the grid's layout.
void TuxCustomLookupGrid::BeginUpdate() {
  ++FLockCount;
  if (FDataController) FDataController->BeginInfoUpdate();
}

void TuxCustomLookupGrid::EndUpdate() {
  // The controller is released while the grid still counts as locked, so a LayoutChanged call this
  // sets off just gathers flags. With two nested locks, the first EndUpdate takes the count from 2
  // to 1 and ApplyPendingChanges does nothing.
  if (FDataController) FDataController->EndInfoUpdate();
  --FLockCount;
  ApplyPendingChanges();
}

// The three flags tested lead to the same full recalculation. The flags are cleared after an
// exception too, so a failed layout is not repeated by the next unlock.
void TuxCustomLookupGrid::ApplyPendingChanges() {
  if (FPendingChanges == 0 || FLockCount != 0) return;
  const int Changes = FPendingChanges;
  try {
    if (Changes & (uxlgcLayout | uxlgcSize | uxlgcData)) LayoutRecalculate();
  } catch (...) {
    FPendingChanges = 0;
    throw;
  }
  FPendingChanges = 0;
}

void TuxCustomLookupGrid::SetFocusedColumn(TuxLookupGridColumn* Value) {
  if (FOptions && FOptions->RowSelect()) Value = nullptr;
  if (FFocusedColumn == Value) return;
  FFocusedColumn = Value;
  LayoutChanged(uxlgcLayout);
}

int TuxCustomLookupGrid::FocusedColumnIndex() const { return FFocusedColumn ? FFocusedColumn->Index() : -1; }

// Clamping stops the arrow keys at the end columns. With no focused column the index is -1, so
// Right asks for 0 and Left asks for -2, which also becomes 0. Under row selection
// SetFocusedColumn still leaves no column focused.
void TuxCustomLookupGrid::SetFocusedColumnIndex(int Index) {
  if (!FColumns || FColumns->Count() == 0) return;
  Index = std::clamp(Index, 0, FColumns->Count() - 1);
  if (Index != FocusedColumnIndex()) SetFocusedColumn(FColumns->Items(Index));
}

int TuxCustomLookupGrid::FocusedRowIndex() const { return FDataController ? FDataController->GetFocusedRowIndex() : -1; }

// The focused row belongs to the controller. This just asks for the change; the repaint comes back
// through DataControllerChanged.
void TuxCustomLookupGrid::SetFocusedRowIndex(int Index) {
  if (FDataController) FDataController->ChangeFocusedRowIndex(Index);
}

int TuxCustomLookupGrid::RowCount() const { return FDataController ? FDataController->GetRowCount() : 0; }

int TuxCustomLookupGrid::VisibleRowCount() const { return FViewInfo ? FViewInfo->FullRowCount : 0; }

bool TuxCustomLookupGrid::IsGridMode() const { return FDataController && FDataController->IsGridMode(); }

void TuxCustomLookupGrid::SetPopupMode(bool Value) {
  if (FPopupMode == Value) return;
  FPopupMode = Value;
  LayoutChanged(uxlgcLayout);
}

// -- top row --

void TuxCustomLookupGrid::CheckTopRowIndex(int& Index) {
  // In grid mode the rows at hand are a part of the data that can be moved along it. An index
  // outside them scrolls the controller by the excess and is then set to the nearest edge: -3
  // becomes Scroll(-3) and index 0.
  if (IsGridMode()) {
    const int Count = RowCount();
    if (Index < 0) {
      if (!FDataController->IsBOF()) FDataController->Scroll(Index);
      Index = 0;
    } else if (Index < Count) {
      // M is the top row that puts the last row at the bottom. With 20 rows, 8 visible and index
      // 15, M is 12, so the data scrolls by 3 and the index becomes 12. With fewer rows than fit,
      // M is negative and the last clamp lifts it to 0.
      const int M = Count - VisibleRowCount();
      if (Index > M) {
        if (!FDataController->IsEOF()) FDataController->Scroll(Index - M);
        Index = M;
      }
    } else {
      // Past the last row the distance is counted from that row: index 25 with 20 rows gives
      // Scroll(6) and index 19.
      if (!FDataController->IsEOF()) FDataController->Scroll(Index - Count + 1);
      Index = Count - 1;
    }
  }
  // The inner max keeps the upper bound at 0 for an empty list, as std::clamp requires a bound not
  // below the lower one.
  Index = std::clamp(Index, 0, std::max(0, RowCount() - 1));
}

// In grid mode the check may already have scrolled the controller's data, even when the index it
// returns equals the current one.
void TuxCustomLookupGrid::SetTopRowIndex(int Index) {
  CheckTopRowIndex(Index);
  if (Index == FTopRowIndex) return;
  SetTopRowIndexInternal(Index, false);
}

void TuxCustomLookupGrid::SetTopRowIndexInternal(int Index, bool NoPaint) {
  if (!FViewInfo) return;
  // The view info has the last word on the index. If nothing changes it is still recalculated,
  // since sizes or data may have; a caller that passes NoPaint must recalculate and paint itself
  // after a change, as LayoutRecalculate does.
  Index = FViewInfo->AdjustTopRowIndex(Index);
  if (Index == FTopRowIndex) {
    FViewInfo->Calculate();
    return;
  }
  FTopRowIndex = Index;
  if (!NoPaint) RecalculateAndPaint();
}

void TuxCustomLookupGrid::MakeFocusedRowVisible() {
  const int Row = FocusedRowIndex();
  const int Visible = VisibleRowCount();
  if (Row < 0 || Visible < 1) return;
  // The list scrolls no further than needed. With top row 10 and 8 visible rows, 10 to 17 are in
  // view: row 5 makes the top 5, and row 20 makes it 13, with row 20 at the bottom.
  if (Row < FTopRowIndex)
    SetTopRowIndex(Row);
  else if (Row > FTopRowIndex + Visible - 1)
    SetTopRowIndex(Row - Visible + 1);
}

// A page is one row less than what fits, so a row of the old page stays in view: 8 visible rows
// move by 7. With fewer than two visible rows it still moves by 1.
void TuxCustomLookupGrid::PageUp() {
  const int Visible = VisibleRowCount();
  SetTopRowIndex(FTopRowIndex - (Visible < 2 ? 1 : Visible - 1));
}

void TuxCustomLookupGrid::PageDown() {
  const int Visible = VisibleRowCount();
  SetTopRowIndex(FTopRowIndex + (Visible < 2 ? 1 : Visible - 1));
}

void TuxCustomLookupGrid::MoveFocusedRow(bool Down) {
  if (!FDataController) return;
  int R = FocusedRowIndex();
  if (IsGridMode()) {
    // At the edge of the rows at hand the data moves instead of the focus. With 20 rows and R at
    // 19, Scroll(1) brings in a new last row, R drops to 18 and the step below returns it to 19,
    // now the next record. If the scroll reached the end, R is not lowered and the clamp sets the
    // limit.
    if (Down && R == RowCount() - 1 && !FDataController->IsEOF()) {
      FDataController->Scroll(1);
      if (!FDataController->IsEOF()) --R;
    } else if (!Down && R == 0 && !FDataController->IsBOF()) {
      FDataController->Scroll(-1);
      if (!FDataController->IsBOF()) ++R;
    }
  }
  // The focus stops at both ends and does not wrap. With no focused row R is -1, and either
  // direction leads to row 0.
  R = std::clamp(R + (Down ? 1 : -1), 0, std::max(0, RowCount() - 1));
  SetFocusedRowIndex(R);
  SetFocusedSelected(true);
}

// -- sizing and hit tests --

TuxLookupGridHitTest TuxCustomLookupGrid::HitTest(const TPoint& P) {
  // A miss returns this value unchanged; callers recognise it by a RowIndex of -1.
  TuxLookupGridHitTest H;
  if (!FViewInfo) return H;
  const TRect Client = FViewInfo->ClientBounds();
  if (!PtInRect(&Client, P)) return H;
  TuxLookupGridColumnsViewInfo* Cols = FViewInfo->Columns();
  if (PtInRect(&FViewInfo->HeaderRect, P)) {
    H.Kind = lghtHeader;
    for (int I = 0; I < Cols->Count(); ++I)
      if (PtInRect(&Cols->Items(I)->Bounds, P)) {
        H.ColumnIndex = I;
        break;
      }
    return H;
  }
  if (!PtInRect(&FViewInfo->RowsRect, P)) return H;
  TuxLookupGridRowsViewInfo* Rows = FViewInfo->Rows();
  for (int I = 0; I < Rows->Count(); ++I) {
    TuxLookupGridRowViewInfo* Row = Rows->Items(I);
    if (!PtInRect(&Row->Bounds, P)) continue;
    H.Kind = lghtRows;
    H.RowIndex = Row->RowIndex;
    for (int C = 0; C < Row->Count(); ++C) {
      const TRect& B = Row->Items(C)->Bounds;
      // The row has already matched vertically, so comparing x is enough. A point in the row but
      // right of its last cell keeps the row and has no column.
      if (P.x >= B.left && P.x < B.right) {
        H.ColumnIndex = Row->Items(C)->ColumnIndex;
        break;
      }
    }
    break;
  }
  return H;
}

bool TuxCustomLookupGrid::IsPointOnRow(const TPoint& P) { return HitTest(P).RowIndex != -1; }

int TuxCustomLookupGrid::CalcHeightForRows(int Height) {
  if (!FViewInfo) return Height;
  // The header rectangle and row height are read just below, so they must be brought up to date
  // first.
  FViewInfo->Calculate();
  const int RowHeight = FViewInfo->GetRowHeight();
  const int HeaderHeight = FViewInfo->HeaderRect.bottom - FViewInfo->HeaderRect.top;
  // Only whole rows count: height 205 with a header of 20 and rows of 18 gives 185 / 18 = 10 rows
  // and returns 200. A list of 4 rows returns 92. An empty list keeps the count that fits, and the
  // result has room for at least one row.
  int Count = RowHeight > 0 ? (Height - HeaderHeight) / RowHeight : 1;
  if (RowCount() > 0) Count = std::min(Count, RowCount());
  Count = std::max(Count, 1);
  return Count * RowHeight + HeaderHeight;
}

// The count is taken as given and not limited to the rows present, unlike in CalcHeightForRows.
int TuxCustomLookupGrid::GetHeightForRows(int Count) {
  if (!FViewInfo) return 0;
  FViewInfo->Calculate();
  return Count * FViewInfo->GetRowHeight() + (FViewInfo->HeaderRect.bottom - FViewInfo->HeaderRect.top);
}

// MouseMove ignores a move to the remembered position. Calling this before the list appears under
// a resting pointer keeps that pointer from taking the row focus.
void TuxCustomLookupGrid::RememberCursorPos() {
  POINT P{};
  GetCursorPos(&P);
  g_lookupGridCursorPos = TPoint{P.x, P.y};
}

void TuxCustomLookupGrid::AssignColumns(TuxLookupGridColumns* Value) {
  if (FColumns && Value) FColumns->Assign(Value);
}

void TuxCustomLookupGrid::AssignOptions(TuxLookupGridOptions* Value) {
  if (FOptions && Value) FOptions->Assign(Value);
}

// -- virtual operations --

void TuxCustomLookupGrid::ItemAdded(TuxLookupGridColumn* Column) {
  if (FDataController) FDataController->AddItem(Column);
}

// Without a lock the flags are acted on at once; inside one they wait for the outermost EndUpdate.
void TuxCustomLookupGrid::LayoutChanged(int Flags) {
  FPendingChanges |= Flags;
  ApplyPendingChanges();
}

void TuxCustomLookupGrid::CreateViewSubClasses() {
  TClass PC = GetPainterClass();
  FPainter = dynamic_cast<TuxLookupGridPainter*>(PC ? PC->Create(this) : nullptr);
  if (!FPainter) FPainter = new TuxLookupGridPainter(this);
  FPainter->SetLFPainterClass(GetLFPainterClass());
  TClass VC = GetViewInfoClass();
  FViewInfo = dynamic_cast<TuxLookupGridViewInfo*>(VC ? VC->Create(this) : nullptr);
  if (!FViewInfo) FViewInfo = new TuxLookupGridViewInfo(this);
}

void TuxCustomLookupGrid::CreateDataController() {
  TClass DC = GetDataControllerClass();
  TObject* O = DC ? DC->Create(this) : nullptr;
  FDataController = dynamic_cast<TuxCustomDataController*>(O);
  if (!FDataController) {
    delete O;
    FDataController = NewObject<TuxLookupGridDataController>(this);
  }
  // The handler is attached last, so the controller cannot call the grid before FDataController is
  // set.
  FDataController->OnUpdateControl = TuxUpdateControlEvent(this, &TuxCustomLookupGrid::DataControllerChanged);
}

void TuxCustomLookupGrid::DestroyViewSubClasses() {
  FreeAndNil(FViewInfo);
  FreeAndNil(FPainter);
}

void TuxCustomLookupGrid::DestroyDataController() { FreeAndNil(FDataController); }

void TuxCustomLookupGrid::RowCellClick(int RowIndex, int ColumnIndex, TShiftState) {
  if (RowIndex != -1) SetFocusedRowIndex(RowIndex);
  if (ColumnIndex != -1) SetFocusedColumnIndex(ColumnIndex);
}

void TuxCustomLookupGrid::ColumnHeaderClick(int ColumnIndex, TShiftState Shift) {
  // A click on the header beside the columns arrives with index -1 and ends here.
  if (!FOptions->ColumnSorting() || ColumnIndex < 0 || ColumnIndex >= FColumns->Count()) return;
  TuxLookupGridColumn* C = FColumns->Items(ColumnIndex);
  if (!C->Sorting()) return;
  {
    // Clearing the old sorting and setting the new one happen under one lock.
    TLookupGridLock Lock(this);
    if (Shift.Contains(ssCtrl)) {
      C->SetSortOrder(soNone);
    } else {
      // The order must be read before ClearSorting wipes it, or a second click could not turn
      // ascending into descending. No order and descending both become ascending. Shift keeps the
      // sorting of other columns, and Ctrl takes this column out of it.
      const TuxDataSortOrder Was = C->SortOrder();
      if (!Shift.Contains(ssShift)) FDataController->ClearSorting(true);
      C->SetSortOrder(Was == soAscending ? soDescending : soAscending);
    }
  }
  // This stands outside the lock's block so that it works with the layout of the newly sorted
  // rows.
  MakeFocusedRowVisible();
}

TuxLookupGridColumnClass TuxCustomLookupGrid::GetColumnClass() { return TuxLookupGridColumn::StaticClass(); }
TClass TuxCustomLookupGrid::GetColumnsClass() { return TuxLookupGridColumns::StaticClass(); }
TClass TuxCustomLookupGrid::GetDataControllerClass() { return TuxLookupGridDataController::StaticClass(); }
TuxLookAndFeelPainterClass TuxCustomLookupGrid::GetLFPainterClass() { return LookAndFeel()->GetPainter(); }
TClass TuxCustomLookupGrid::GetPainterClass() { return TuxLookupGridPainter::StaticClass(); }

// While more data lies before the rows at hand, the scroll bar gets one extra position above them,
// which lets the user scroll beyond the first row. GetBottomExtraRow does the same at the other
// end.
int TuxCustomLookupGrid::GetTopExtraRow() { return IsGridMode() && !FDataController->IsBOF() ? 1 : 0; }

int TuxCustomLookupGrid::GetBottomExtraRow() { return IsGridMode() && !FDataController->IsEOF() ? 1 : 0; }

TClass TuxCustomLookupGrid::GetViewInfoClass() { return TuxLookupGridViewInfo::StaticClass(); }

// Following the pointer without a pressed button is limited to the pop-up list and can be switched
// off by the option.
bool TuxCustomLookupGrid::IsHotTrack() { return FPopupMode && FOptions->FocusRowOnMouseMove(); }

void TuxCustomLookupGrid::ItemRemoved(TuxLookupGridColumn* Column) {
  if (FDataController) FDataController->RemoveItem(Column);
  // The pointer is cleared directly, so the grid never keeps a column that is being destroyed.
  if (FFocusedColumn == Column) FFocusedColumn = nullptr;
}

void TuxCustomLookupGrid::SetScrollState(int State) {
  // MouseMove may ask for the same state many times. Returning here keeps each request from
  // restarting the timer and putting off its tick.
  if (FScrollState == State) return;
  // The timer is only stopped, never freed here: this may run inside its own tick.
  if (FScrollTimer) FScrollTimer->SetEnabled(false);
  FScrollState = State;
  if (State == uxlgssUp || State == uxlgssDown) {
    if (!FScrollTimer) {
      FScrollTimer = std::make_unique<TuxTimer>(nullptr);
      FScrollTimer->SetEnabled(false);
      FScrollTimer->SetOnTimer(TNotifyEvent(this, &TuxCustomLookupGrid::AutoScroll));
    }
    FScrollTimer->SetInterval(50);
    FScrollTimer->SetEnabled(true);
  }
}

void TuxCustomLookupGrid::InvalidateFocusedRow() { InvalidateRow(FocusedRowIndex(), false); }

void TuxCustomLookupGrid::InvalidateRow(int RowIndex, bool Recalculate) {
  if (!FViewInfo) return;
  // A row that is not in view has no entry, and nothing needs painting for it. Recalculate is for
  // a row whose focus or selection changed; a plain repaint passes false.
  TuxLookupGridRowViewInfo* Row = FViewInfo->Rows()->FindByRowIndex(RowIndex);
  if (!Row) return;
  if (Recalculate) FViewInfo->RecalculateRow(Row);
  InvalidateRect(Row->Bounds, false);
}

void TuxCustomLookupGrid::RecalculateAndPaint() {
  // Without a window handle there is nothing to paint. Otherwise Calculate must come first,
  // because the scroll bar range uses the visible row count it finds.
  if (!HandleAllocated() || !FViewInfo) return;
  FViewInfo->Calculate();
  Invalidate();
  UpdateScrollBars();
}

void TuxCustomLookupGrid::DataChanged() {
  // The recalculation runs directly, not through LayoutChanged, so it does not look at FLockCount.
  // The handler is called afterwards and sees the new rows.
  LayoutRecalculate();
  if (OnDataChanged) OnDataChanged(this);
}

void TuxCustomLookupGrid::DataLayoutChanged() { LayoutRecalculate(); }

void TuxCustomLookupGrid::DoSelectItem() {
  if (OnSelectItem) OnSelectItem(this);
}

void TuxCustomLookupGrid::DoCloseUp(bool Accepted) {
  if (OnCloseUp) OnCloseUp(this, Accepted);
}

void TuxCustomLookupGrid::DoListNotify() {
  if (OnListNotify) OnListNotify(this);
}

void TuxCustomLookupGrid::FocusedRowChanged(int PrevRow, int NewRow) {
  const int Visible = VisibleRowCount();
  // Inside the view two rows are enough to repaint: with top row 10 and 8 visible rows this covers
  // 10 to 17. The previous row may be out of view, in which case InvalidateRow skips it.
  if (FViewInfo && NewRow >= FTopRowIndex && NewRow < FTopRowIndex + Visible) {
    InvalidateRow(PrevRow, true);
    InvalidateRow(NewRow, true);
  } else {
    // The layout comes first because MakeFocusedRowVisible relies on an up-to-date visible row
    // count. A NewRow of -1 also comes here and scrolls nothing.
    LayoutRecalculate();
    MakeFocusedRowVisible();
  }
}

void TuxCustomLookupGrid::LayoutRecalculate() {
  if (FDestroyingGrid) return;
  // The old top row is passed in again so that the view info can fit it to a changed row count or
  // size. Painting is left to the next call.
  SetTopRowIndexInternal(FTopRowIndex, true);
  RecalculateAndPaint();
}

void TuxCustomLookupGrid::SelectionChanged(TuxSelectionChangedInfo* Info) {
  // An empty list of rows does not say what changed, so the whole view is recalculated.
  if (!Info || Info->GetCount() == 0) {
    LayoutRecalculate();
    return;
  }
  for (int I = 0; I < Info->GetCount(); ++I) InvalidateRow(Info->GetRowIndex(I), true);
}

// The kind of notice decides how much is redone, from single rows to the whole view with its
// OnDataChanged call. Kinds not tested here are ignored.
void TuxCustomLookupGrid::DataControllerChanged(TuxUpdateControlInfo* Info) {
  if (FDestroyingGrid || !Info) return;
  if (dynamic_cast<TuxDataChangedInfo*>(Info))
    DataChanged();
  else if (dynamic_cast<TuxLayoutChangedInfo*>(Info))
    DataLayoutChanged();
  else if (auto* F = dynamic_cast<TuxFocusedRowChangedInfo*>(Info))
    FocusedRowChanged(F->PrevFocusedRowIndex, F->FocusedRowIndex);
  else if (auto* S = dynamic_cast<TuxSelectionChangedInfo*>(Info))
    SelectionChanged(S);
}

void TuxCustomLookupGrid::SetFocusedSelected(bool Value) {
  if (FDataController) FDataController->SetFocusedSelected(Value);
}

// -- control operations --

void TuxCustomLookupGrid::Loaded() {
  TuxControl::Loaded();
  LayoutChanged(uxlgcLayout);
}

void TuxCustomLookupGrid::Paint() {
  if (!FPainter) return;
  FPainter->DrawBorder();
  FPainter->Paint();
}

int TuxCustomLookupGrid::GetBorderSize() {
  if (FPopupMode) return 0;
  // The painter may not exist yet when the border size is asked for, so the class is then taken
  // from the look and feel.
  TuxLookAndFeelPainterClass P = FPainter ? FPainter->LFPainterClass() : GetLFPainterClass();
  return P ? P->GetControlBorderSize() : 0;
}

void TuxCustomLookupGrid::BoundsChanged() {
  TuxControl::BoundsChanged();
  // The base class can report a change before AfterConstruction has made the view info, as
  // SetBounds in the constructor may do. The font and colour handlers test for the same reason.
  if (FViewInfo) LayoutRecalculate();
}

void TuxCustomLookupGrid::FontChanged() {
  TuxControl::FontChanged();
  if (FViewInfo) LayoutRecalculate();
}

void TuxCustomLookupGrid::ColorChanged() {
  TuxControl::ColorChanged();
  if (FViewInfo) LayoutRecalculate();
}

void TuxCustomLookupGrid::LookAndFeelChanged(TuxLookAndFeel* Sender, TuxLookAndFeelValues Changed) {
  TuxControl::LookAndFeelChanged(Sender, Changed);
  // The painter class must change before the layout, since the border size is read from it.
  if (FPainter) FPainter->SetLFPainterClass(GetLFPainterClass());
  LayoutChanged(uxlgcLayout);
}

void TuxCustomLookupGrid::FocusChanged() {
  InvalidateFocusedRow();
  TuxControl::FocusChanged();
}

void TuxCustomLookupGrid::CancelMouseOperations() {
  SetScrollState(uxlgssNone);
  // Clearing the press means a later button release no longer closes the list.
  FPressed = false;
}

void TuxCustomLookupGrid::InitScrollBarsParameters() {
  if (!FDataController) return;
  const int Top = GetTopExtraRow();
  SetScrollBarInfo(sbHorizontal, 0, -1, 1, 1, 0, false, true);
  // The range includes the extra positions: 20 rows with one extra at each end give 0 to 21, and
  // top row 0 stands at position 1. Outside grid mode the range is 0 to 19 and the position equals
  // the top row.
  SetScrollBarInfo(sbVertical, 0, Top + RowCount() + GetBottomExtraRow() - 1, 1, VisibleRowCount(),
                   Top + FTopRowIndex, true, true);
}

void TuxCustomLookupGrid::Scroll(TScrollBarKind Kind, TScrollCode Code, int& ScrollPos) {
  if (Kind != sbVertical) return;
  switch (Code) {
    case scLineUp:
      SetTopRowIndex(FTopRowIndex - 1);
      break;
    case scLineDown:
      SetTopRowIndex(FTopRowIndex + 1);
      break;
    case scPageUp:
      PageUp();
      break;
    case scPageDown:
      PageDown();
      break;
    case scPosition:
      // In grid mode the move waits until the thumb is released, as it may scroll the data itself.
      // Position 0 with an extra row above becomes index -1, which CheckTopRowIndex turns into
      // Scroll(-1). Other lists follow the thumb through scTrack.
      if (IsGridMode()) SetTopRowIndex(ScrollPos - GetTopExtraRow());
      break;
    case scTrack:
      if (!IsGridMode()) SetTopRowIndex(ScrollPos);
      break;
    default:
      break;
  }
  // The position is worked out again because the index may have been limited and the extra row may
  // have come or gone.
  ScrollPos = GetTopExtraRow() + FTopRowIndex;
}

void TuxCustomLookupGrid::KeyDown(Word& Key, TShiftState Shift) {
  // The base call can run a user handler that frees this grid. The token outlives the grid and
  // tells whether its members may still be used.
  std::shared_ptr<bool> Alive = AliveToken();
  TuxControl::KeyDown(Key, Shift);
  if (!*Alive || !FDataController) return;
  switch (Key) {
    case VK_RETURN:
      // With no focused row, Enter closes the list as a cancel.
      DoCloseUp(FocusedRowIndex() != -1);
      break;
    case VK_PRIOR:
      // The first press goes to the top row in view and the next one pages. With 8 visible rows,
      // top row 10 and focus on 14, it goes to row 10, then to top row 3 and row 3.
      MakeFocusedRowVisible();
      if (FocusedRowIndex() == FTopRowIndex) PageUp();
      SetFocusedRowIndex(FTopRowIndex);
      break;
    case VK_NEXT: {
      MakeFocusedRowVisible();
      // Here the bottom row is the first stop: from row 14 with top row 10 the focus goes to 17,
      // then the top becomes 17 and the focus 24.
      if (FocusedRowIndex() == FTopRowIndex + VisibleRowCount() - 1) PageDown();
      SetFocusedRowIndex(FTopRowIndex + VisibleRowCount() - 1);
      break;
    }
    case VK_END:
    case VK_HOME:
      // Under row selection there is no focused column to move, so Home and End go to the first
      // and last row even without Ctrl.
      if (Shift.Contains(ssCtrl) || FOptions->RowSelect()) {
        if (Key == VK_END)
          FDataController->GotoLast();
        else
          FDataController->GotoFirst();
      } else if (FColumns->Count() > 0) {
        SetFocusedColumnIndex(Key == VK_END ? FColumns->Count() - 1 : 0);
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      SetFocusedColumnIndex(FocusedColumnIndex() + (Key == VK_LEFT ? -1 : 1));
      MakeFocusedRowVisible();
      break;
    case VK_UP:
    case VK_DOWN:
      MoveFocusedRow(Key == VK_DOWN);
      break;
    default:
      break;
  }
}

void TuxCustomLookupGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  std::shared_ptr<bool> Alive = AliveToken();
  TuxControl::MouseDown(Button, Shift, X, Y);
  if (!*Alive) return;
  const TuxLookupGridHitTest H = HitTest(TPoint{X, Y});
  if (H.Kind == lghtHeader) {
    ColumnHeaderClick(H.ColumnIndex, Shift);
  } else if (H.RowIndex != -1) {
    RowCellClick(H.RowIndex, H.ColumnIndex, Shift);
    // Only a press on a row is remembered, so releasing the button after a header click sorts
    // without closing the list.
    FPressed = true;
  }
}

void TuxCustomLookupGrid::MouseMove(TShiftState Shift, int X, int Y) {
  std::shared_ptr<bool> Alive = AliveToken();
  TuxControl::MouseMove(Shift, X, Y);
  if (!*Alive) return;
  POINT SP{};
  GetCursorPos(&SP);
  const TPoint Screen{SP.x, SP.y};
  // A move message can arrive though the pointer stayed where it was, for instance when the list
  // opens or scrolls under it. Ignoring it keeps the keyboard's choice of row.
  if (Screen.x == g_lookupGridCursorPos.x && Screen.y == g_lookupGridCursorPos.y) return;
  g_lookupGridCursorPos = Screen;
  if (!MouseCapture() && !IsHotTrack()) return;
  if (FPressed && MouseCapture() && FViewInfo &&
      (Y < FViewInfo->VisibleRowsRect.top || Y >= FViewInfo->VisibleRowsRect.bottom)) {
    // Dragging above or below the rows hands over to the timer, which goes on scrolling while the
    // pointer rests there. There is no row under the pointer, so the rest is skipped.
    SetScrollState(Y < FViewInfo->VisibleRowsRect.top ? uxlgssUp : uxlgssDown);
    return;
  }
  SetScrollState(uxlgssNone);
  const TuxLookupGridHitTest H = HitTest(TPoint{X, Y});
  if (H.RowIndex != -1) {
    SetFocusedRowIndex(H.RowIndex);
    SetFocusedSelected(true);
  }
}

void TuxCustomLookupGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  std::shared_ptr<bool> Alive = AliveToken();
  TuxControl::MouseUp(Button, Shift, X, Y);
  if (!*Alive) return;
  SetScrollState(uxlgssNone);
  // The press is copied and cleared before DoCloseUp, so a handler that comes back into the grid
  // finds no press pending. A release away from the rows closes the list as not accepted.
  const bool WasPressed = FPressed;
  FPressed = false;
  if (WasPressed) DoCloseUp(IsPointOnRow(TPoint{X, Y}));
}

void TuxCustomLookupGrid::AutoScroll(TObject*) {
  if (FScrollState == uxlgssNone || !FViewInfo || !FDataController) return;
  POINT SP{};
  // A timer tick carries no mouse position, so the cursor is read here. When it is level with the
  // rows, the tick does nothing.
  GetCursorPos(&SP);
  const TPoint P = ScreenToClient(TPoint{SP.x, SP.y});
  int Row;
  if (P.y < FViewInfo->VisibleRowsRect.top)
    Row = FTopRowIndex - 1;
  else if (P.y >= FViewInfo->VisibleRowsRect.bottom)
    // One row past the last fully visible one: a single step down.
    Row = FTopRowIndex + VisibleRowCount();
  else
    return;
  // Scrolling stops at the first and last row; the timer keeps ticking until MouseMove or MouseUp
  // stops it.
  Row = std::clamp(Row, 0, std::max(0, RowCount() - 1));
  SetFocusedRowIndex(Row);
  MakeFocusedRowVisible();
  // A row reached by scrolling is focused but not selected. MouseMove selects one when the pointer
  // is back over the rows.
  SetFocusedSelected(false);
}

// ===========================================================================
// published properties

void uxLookupGridRegisterClasses() {
  // Repeated calls are harmless: the properties and classes are registered once per process.
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterProps<TuxLookupGridColumn>([](TPropBuilder<TuxLookupGridColumn>& p) {
    using C = TuxLookupGridColumn;
    // Caption and width have no fixed default, so whether they are saved depends on their having
    // been assigned.
    p.Prop("Caption", &C::Caption, &C::SetCaption).Stored([](TObject* O) {
      return static_cast<C*>(O)->IsCaptionStored();
    });
    p.Prop("Fixed", &C::Fixed, &C::SetFixed).Default(false);
    p.Prop("HeaderAlignment", &C::HeaderAlignment, &C::SetHeaderAlignment).Default(taLeftJustify);
    // The defaults given here must stay equal to the values that AfterConstruction and
    // RestoreDefaults set, since a property at its default is left out when saved and is not set
    // again on loading.
    p.Prop("MinWidth", &C::MinWidth, &C::SetMinWidth).Default(20);
    p.Prop("RepositoryItem", &C::RepositoryItem, &C::SetRepositoryItem);
    p.Prop("SortOrder", &C::SortOrder, &C::SetSortOrder).Default(soNone);
    p.Prop("Sorting", &C::Sorting, &C::SetSorting).Default(true);
    p.Prop("Width", &C::Width, &C::SetWidth).Stored([](TObject* O) { return static_cast<C*>(O)->IsWidthStored(); });
  });
  RegisterProps<TuxLookupGridOptions>([](TPropBuilder<TuxLookupGridOptions>& p) {
    using O = TuxLookupGridOptions;
    p.Prop("AnsiSort", &O::AnsiSort, &O::SetAnsiSort).Default(false);
    p.Prop("CaseInsensitive", &O::CaseInsensitive, &O::SetCaseInsensitive).Default(false);
    p.Prop("ColumnSorting", &O::ColumnSorting, &O::SetColumnSorting).Default(true);
    p.Prop("FocusRowOnMouseMove", &O::FocusRowOnMouseMove, &O::SetFocusRowOnMouseMove).Default(true);
    p.Prop("GridLines", &O::GridLines, &O::SetGridLines).Default(glBoth);
    p.Prop("RowSelect", &O::RowSelect, &O::SetRowSelect).Default(true);
    p.Prop("ShowHeader", &O::ShowHeader, &O::SetShowHeader).Default(true);
  });
  RegisterProps<TuxCustomLookupGrid>([](TPropBuilder<TuxCustomLookupGrid>& p) {
    using G = TuxCustomLookupGrid;
    p.Prop("Columns", &G::Columns, &G::SetColumns);
    p.Prop("Options", &G::Options, &G::SetOptions);
  });
  // Registering the class lets the streaming system find the column class by its name.
  RegisterClasses({TuxLookupGridColumn::StaticClass()});
}
