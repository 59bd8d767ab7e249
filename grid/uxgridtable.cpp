/*
 * Implements the records of a table view, the view data that holds them, the changes posted for
 * them, and the binding of an item to its data. Records are made when a row is first asked for and
 * dropped on Refresh; their contents come from the data controller by way of RecordInfo. Code that
 * may rebuild rows while a record is still running brackets itself with BeginRecordWork and
 * EndRecordWork, which postpones deletion. Repainting goes through posted changes, which later
 * find the record's layout and redo it. The item binding passes value types and filter conditions
 * on to the data controller.
 */
#include "grid/uxgridtable.h"

#include <algorithm>
#include <memory>

#include "editors/uxeditstyle.h"
#include "grid/uxgridrecordsinfo.h"
#include "data/uxvariants.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/strings.h"

namespace {
// Masks a shift state down to the three modifiers, so that other flags in it, such as mouse
// buttons, do not count.
constexpr TShiftState RecordModifierKeys{ssShift, ssAlt, ssCtrl};
}  // namespace

// ===========================================================================
// records

TuxCustomGridTableView* TuxCustomGridRecord::GridView() const { return FViewData->TableView(); }
TuxCustomGridTableController* TuxCustomGridRecord::Controller() const { return GridView()->TableController(); }
TuxCustomDataController* TuxCustomGridRecord::DataController() const { return GridView()->DataController(); }
// Told by identity, since the new item record has no row: its Index is -1.
bool TuxCustomGridRecord::IsNewItemRecord() const { return FViewData->NewItemRecord() == this; }

bool TuxCustomGridRecord::IsValid() const {
  return RecordIndex() >= 0 && RecordIndex() < DataController()->GetRecordCount();
}

void TuxCustomGridRecord::RefreshRecordInfo() {
  // The new item record has no row for the controller to describe, so its info is filled in by
  // hand.
  if (IsNewItemRecord()) {
    RecordInfo.Expanded = false;
    RecordInfo.Level = 0;
    RecordInfo.RecordIndex = DataController()->GetNewItemRecordIndex();
  } else {
    RecordInfo = DataController()->GetRowInfo(Index);
  }
}

bool TuxCustomGridRecord::GetIsLast() { return Index == FViewData->RecordCount() - 1; }

// At level 0 the parent lies in the master view, if this view is a detail of one. Otherwise it is
// the nearest row above with a lower level: with levels 0, 1, 2, 2 the parent of row 3 is row 1.
// Records makes an object for each row passed on the way.
TuxCustomGridRecord* TuxCustomGridRecord::GetParentRecord() {
  if (Level() == 0) {
    auto* Master = dynamic_cast<TuxCustomGridTableView*>(GridView()->MasterGridView());
    if (!GridView()->IsDetail() || !Master) return nullptr;
    return Master->TableViewData()->GetRecordByRecordIndex(GridView()->MasterRecordIndex());
  }
  for (int I = Index - 1; I >= 0; --I) {
    TuxCustomGridRecord* R = FViewData->Records(I);
    if (R && R->Level() < Level()) return R;
  }
  return nullptr;
}

bool TuxCustomGridRecord::GetSelected() {
  if (IsNewItemRecord()) return DataController()->GetNewItemRowFocused();
  return DataController()->IsRowSelected(Index);
}

bool TuxCustomGridRecord::GetVisible() {
  if (IsNewItemRecord()) return true;
  return ViewInfo && IsViewInfoVisible();
}

// For an ordinary row the call does nothing unless multiple selection is on. The new item record
// has no selection of its own and uses its focused state instead.
void TuxCustomGridRecord::SetSelected(bool Value) {
  if (IsNewItemRecord())
    DataController()->SetNewItemRowFocused(Value);
  else if (GridView()->TableOptionsSelection()->MultiSelect())
    DataController()->ChangeRowSelection(Index, Value);
}

AnsiString TuxCustomGridRecord::GetDisplayText(int ItemIndex) {
  return DataController()->GetRowDisplayText(RecordInfo, ItemIndex);
}

int TuxCustomGridRecord::GetValueCount() { return DataController()->GetItemCount(); }
Variant TuxCustomGridRecord::GetValue(int ItemIndex) { return DataController()->GetRowValue(RecordInfo, ItemIndex); }

// Reading goes by the row info, writing by the index of the underlying record.
void TuxCustomGridRecord::SetDisplayText(int ItemIndex, const AnsiString& Text) {
  DataController()->SetDisplayText(RecordIndex(), ItemIndex, Text);
}

void TuxCustomGridRecord::SetValue(int ItemIndex, const Variant& Value) {
  DataController()->SetValue(RecordIndex(), ItemIndex, Value);
}

bool TuxCustomGridRecord::CanFocus() {
  return GridView()->DoCanFocusRecord(this);
}

bool TuxCustomGridRecord::CanFocusCells() { return GridView()->TableOptionsSelection()->CellSelect(); }

// Only posts the change; TuxGridRecordChange::Execute does the work later. Without an Item the
// change concerns the whole record. The change object is handed to PostChange and not deleted
// here.
void TuxCustomGridRecord::Invalidate(TuxCustomGridTableItem* Item) {
  GridView()->PostChange(new TuxGridRecordChange(GridView(), Item, Index, this));
}

void TuxCustomGridRecord::KeyDown(Word& Key, TShiftState Shift) {
  // Expanding or editing may refresh the rows; this record stays alive meanwhile.
  TuxCustomGridTableViewData* D = FViewData;
  // D is a local copy because the closing EndRecordWork may delete this record, after which its
  // fields must not be read.
  D->BeginRecordWork();
  TuxFinally Work([D] { D->EndRecordWork(); });
  switch (Key) {
    case VK_RETURN:
    case VK_F2:
    case VK_PROCESSKEY: {
      TuxCustomGridTableItem* Item = Controller()->FocusedItem();
      const TShiftState Mods = Shift * RecordModifierKeys;
      const bool ShiftEnter = Key == VK_RETURN && Mods.Mask() == TShiftState{ssShift}.Mask();
      // Return, F2 and the process key start editing without modifiers, and Return also with Shift
      // alone: Shift+Return edits, Ctrl+Return does not.
      if (GetHasCells() && Item && (Mods.Empty() || ShiftEnter)) {
        Item->SetEditing(true);
        // The key is used up only if the editor really opened. The process key is left in place,
        // since it belongs to an input method that still has to handle it.
        if (Item->Editing() && Key != VK_PROCESSKEY) Key = 0;
      }
      break;
    }
    case VK_ADD:
    case VK_SUBTRACT:
      if (GetExpandable()) {
        // Stays set until the key's character arrives, which it swallows
        // (the controller's key press clears it).
        ExpandingByKey = true;
        SetExpanded(Key == VK_ADD);
        // Used up even when the row already was in the wanted state and SetExpanded did nothing.
        Key = 0;
      }
      break;
    default:
      break;
  }
}

void TuxCustomGridRecord::KeyPress(char& Key) {
  // Plain char may be signed: a character with code 233 would then read as -23 and be dropped by
  // the test for codes below 32.
  const auto C = static_cast<unsigned char>(Key);
  if (C != 8 && C != 22 && C != 24 && C < 32) return;
  TuxCustomGridTableItem* Item = Controller()->FocusedItem();
  if (!GetHasCells() || !Item) return;
  TuxCustomGridTableViewData* D = FViewData;
  D->BeginRecordWork();
  TuxFinally Work([D] { D->EndRecordWork(); });
  Controller()->ShowEditByKey(Item, Key);
  // The character has gone to the editor; clearing it keeps it from being handled a second time.
  Key = 0;
}

void TuxCustomGridRecord::SetExpanded(bool Value) {
  if (Value == GetExpanded()) return;
  // The rows from this one down change: once the new layout is in they are
  // painted again from this row's top (the whole site when the rows
  // scrolled). The record may be rebuilt meanwhile: only the view is used after.
  TuxCustomGridTableView* V = GridView();
  TuxCustomGridTableController* C = V->TableController();
  auto* Info = dynamic_cast<TuxCustomGridCellViewInfo*>(ViewInfo);
  // -1 means the row has no finished layout to measure from; the whole client area is then
  // repainted.
  const int Top = Info && Info->Calculated ? Info->Bounds.top : -1;
  const int TopRecord = C ? C->TopRecordIndex() : -1;
  if (Value)
    Expand(false);
  else
    Collapse(false);
  // Expanding can run code that closes the view, so its parts are checked again before painting.
  if (V->IsDestroying() || !V->Painter() || !V->Site()) return;
  TRect R = V->Site()->ClientRect();
  // With a row top of 120 and an unchanged top record, a client area from 0 to 400 is repainted
  // from 120 to 400. If the first shown record changed, the old top means nothing and is ignored.
  if (Top >= 0 && C && C->TopRecordIndex() == TopRecord) R.top = std::max(R.top, Top);
  V->Painter()->InvalidateRect(R);
}

void TuxCustomGridRecord::Expand(bool Recurse) {
  if (GetExpandable()) DoExpand(Recurse);
}

void TuxCustomGridRecord::Collapse(bool Recurse) {
  if (GetExpandable()) DoCollapse(Recurse);
}

bool TuxCustomGridRecord::Focused() const { return Controller()->FocusedRecord() == this; }

void TuxCustomGridRecord::SetFocused(bool Value) {
  if (Value)
    Controller()->SetFocusedRecord(this);
  else if (Focused())
    Controller()->SetFocusedRecord(nullptr);
}

void TuxCustomGridRecord::MakeVisible() { Controller()->MakeRecordVisible(this); }

// Counts how many enclosing groups end with this row. For a row at level 2, a next row at level 0
// gives 2, one at level 1 gives 1 and one at level 2 gives 0. The last row of all closes every
// group and gives its own level.
int TuxCustomGridRecord::LastParentRecordCount() {
  int Count = 0;
  for (int I = 0; I < Level(); ++I) {
    bool Last = GetIsLast();
    if (!Last) {
      TuxCustomGridRecord* Next = FViewData->Records(Index + 1);
      Last = Next && Next->Level() < Level() - I;
    }
    if (!Last) break;
    ++Count;
  }
  return Count;
}

// ===========================================================================
// view data

TuxCustomGridTableViewData::~TuxCustomGridTableViewData() {
  // Ends any postponing, so that the two calls below delete at once; records put aside earlier are
  // deleted after them.
  FRecordWork = 0;
  FreeNewItemRecord();
  FreeRecords();
  for (TuxCustomGridRecord* R : FDropped) delete R;
}

// Calls may nest, and only the outermost end deletes. The list is swapped out first, so that a
// destructor reaching back into the view data cannot change the list being walked.
void TuxCustomGridTableViewData::EndRecordWork() {
  if (FRecordWork > 0 && --FRecordWork == 0) {
    std::vector<TuxCustomGridRecord*> Dropped;
    Dropped.swap(FDropped);
    for (TuxCustomGridRecord* R : Dropped) delete R;
  }
}

TuxCustomGridTableView* TuxCustomGridTableViewData::TableView() const {
  return static_cast<TuxCustomGridTableView*>(GridView());
}

// Creates the record through its class reference. A missing class, or one that is not a grid
// record, raises; the object of a wrong class is deleted first.
TuxCustomGridRecord* TuxCustomGridTableViewData::MakeRecord(TClass Class, int Index, const TuxRowInfo& Info) {
  TObject* O = Class ? Class->Create(this) : nullptr;
  auto* R = dynamic_cast<TuxCustomGridRecord*>(O);
  if (!R) {
    delete O;
    throw EInvalidOperation("Cannot create a grid record of class " + AnsiString(Class ? Class->Name : "(none)"));
  }
  R->Index = Index;
  R->RecordInfo = Info;
  return R;
}

// Returns the row's record, making it on first use. Nil is a normal answer that callers must
// expect. A slot left nil is tried again on the next call.
TuxCustomGridRecord* TuxCustomGridTableViewData::Records(int Index) {
  if (!IsRecordIndexValid(Index)) return nullptr;
  TuxCustomGridRecord*& Slot = FRecords.Slot(Index);
  if (!Slot) {
    // The controller may have fewer rows than the view was last told of: a
    // refresh still under way lets another view lay this one out before the
    // change reaches it. That change lays it out again.
    if (Index >= DataController()->GetRowCount()) return nullptr;
    const TuxRowInfo Info = DataController()->GetRowInfo(Index);
    Slot = MakeRecord(GetRecordClass(Info), Index, Info);
  }
  return Slot;
}

TuxCustomGridRecord* TuxCustomGridTableViewData::GetRecordByIndex(int Index) { return Records(Index); }

// Index counts only for data rows; there is a single new item record, so its kind alone finds it.
TuxCustomGridRecord* TuxCustomGridTableViewData::GetRecordByKind(int Kind, int Index) {
  if (Kind == uxrkNewItem) return FNewItemRecord;
  if (Kind == uxrkData) return GetRecordByIndex(Index);
  return nullptr;
}

TuxCustomGridRecord* TuxCustomGridTableViewData::GetRecordByRecordIndex(int RecordIndex) {
  TuxCustomDataController* DC = DataController();
  if (FNewItemRecord && RecordIndex == DC->GetNewItemRecordIndex()) return FNewItemRecord;
  if (RecordIndex < 0 || RecordIndex >= DC->GetRecordCount()) return nullptr;
  // While the rows are out of date, the controller's mapping from record to row cannot be used.
  // The search then covers only records already made, so nil can also mean that the row has no
  // object yet.
  if (GridView()->SynchronizationNeeded() || !DC->IsRowInfoReady()) {
    return FRecords.FindIf(
        [&](TuxCustomGridRecord* R) { return R->GetIsData() && R->RecordIndex() == RecordIndex; });
  }
  return GetRecordByIndex(DC->GetRowIndexByRecordIndex(RecordIndex, false));
}

// EditingRecord is a borrowed pointer into the records, so it has to be worked out again whenever
// they are refreshed or replaced.
void TuxCustomGridTableViewData::AssignEditingRecord() {
  TuxCustomDataController* DC = DataController();
  EditingRecord = DC->IsEditing() ? GetRecordByRecordIndex(DC->GetEditingRecordIndex()) : nullptr;
}

// Only records that exist are touched; the others read their info when made. The editing record
// comes last because its search may compare the record indexes just refreshed.
void TuxCustomGridTableViewData::RefreshRecordInfos() {
  FRecords.ForEach([](TuxCustomGridRecord* R) { R->RefreshRecordInfo(); });
  if (FNewItemRecord) FNewItemRecord->RefreshRecordInfo();
  AssignEditingRecord();
}

void TuxCustomGridTableViewData::CreateNewItemRecord() {
  // The pointer must be assigned before the refresh: IsNewItemRecord compares against it, and
  // without it RefreshRecordInfo would ask for the info of row -1.
  FNewItemRecord = MakeRecord(GetNewItemRecordClass(), -1, TuxRowInfo{});
  FNewItemRecord->RefreshRecordInfo();
}

// During record work the object is put aside for EndRecordWork, since one of its methods may still
// be running.
void TuxCustomGridTableViewData::FreeNewItemRecord() {
  if (FRecordWork > 0 && FNewItemRecord)
    FDropped.push_back(FNewItemRecord);
  else
    delete FNewItemRecord;
  FNewItemRecord = nullptr;
}

void TuxCustomGridTableViewData::CheckNewItemRecord() {
  if (HasNewItemRecord() && !FNewItemRecord)
    CreateNewItemRecord();
  else if (!HasNewItemRecord() && FNewItemRecord)
    FreeNewItemRecord();
}

void TuxCustomGridTableViewData::FreeRecords() {
  EditingRecord = nullptr;
  // The slots are moved out before the first delete, so a lookup during the deletions cannot find
  // a half-freed record. FRecords is left with no rows; Refresh gives it its new count.
  TuxGridRowSlots<TuxCustomGridRecord> Old;
  Old.Swap(FRecords);
  Old.ForEach([this](TuxCustomGridRecord* R) {
    if (FRecordWork > 0)
      FDropped.push_back(R);
    else
      delete R;
  });
}

void TuxCustomGridTableViewData::Collapse(bool Recurse) {
  GridView()->BeginUpdate();
  TuxFinally Unlock([this] { GridView()->EndUpdate(); });
  // The guards end in reverse order: record work finishes first, then the update lock is released.
  BeginRecordWork();
  TuxFinally Work([this] { EndRecordWork(); });
  // Collapsing removes rows below the current one, so going upwards keeps the remaining indexes
  // right. If the count falls from 10 to 4 at row 7, rows 6 to 4 are skipped and work resumes at
  // row 3.
  for (int I = RecordCount() - 1; I >= 0; --I) {
    if (I >= RecordCount()) continue;
    if (TuxCustomGridRecord* R = Records(I)) R->Collapse(Recurse);
  }
}

void TuxCustomGridTableViewData::Expand(bool Recurse) {
  GridView()->BeginUpdate();
  TuxFinally Unlock([this] { GridView()->EndUpdate(); });
  BeginRecordWork();
  TuxFinally Work([this] { EndRecordWork(); });
  // The count is read on every pass: rows that expanding adds are visited too.
  for (int I = 0; I < RecordCount(); ++I)
    if (TuxCustomGridRecord* R = Records(I)) R->Expand(Recurse);
}

// Drops the records and sets the new row count, with a negative count taken as 0. No row objects
// are made in advance. The editing record is looked up only after the slots have been sized, since
// finding it may make a record.
void TuxCustomGridTableViewData::Refresh(int ARecordCount) {
  if (FNewItemRecord) {
    FreeNewItemRecord();
    if (HasNewItemRecord()) CreateNewItemRecord();
  }
  FreeRecords();
  FRecords.Reset(std::max(ARecordCount, 0));
  AssignEditingRecord();
  GridView()->SizeChanged(GridView()->IsPattern());
}

// ===========================================================================
// record-level changes

void TuxGridRecordChange::Execute() {
  auto* V = dynamic_cast<TuxCustomGridTableView*>(GridView);
  // A record without a layout is not on show, so there is nothing to redo; the same goes below for
  // an item that is not among the visible ones.
  if (!V || !Record || !Record->HasViewInfo()) return;
  if (Item) {
    bool Shown = false;
    for (int I = 0; I < V->VisibleItemCount() && !Shown; ++I) Shown = V->VisibleItems(I) == Item;
    if (!Shown) return;
  }
  if (!V->IsShowable()) return;
  // The record's own layout is redone and repainted; the rest of the view stays.
  if (auto* RV = dynamic_cast<TuxCustomGridRecordViewInfo*>(Record->ViewInfo)) {
    RV->Recalculate();
    // the record's own invalidation: a row's reaches over its indicator cell
    RV->Invalidate();
    return;
  }
  // Reached when the layout is not a record's own kind: the whole view is then laid out again.
  V->ViewInfo()->Recalculate();
  V->ViewChanged();
}

// A layout, size or data change of the same view takes in its records as well, so a record change
// beside it adds nothing.
bool TuxGridRecordChange::IsCoveredBy(TuxCustomGridChange* Other) {
  auto* O = dynamic_cast<TuxCustomGridViewChange*>(Other);
  if (!O || O->GridView != GridView) return false;
  return dynamic_cast<TuxGridLayoutChange*>(Other) || dynamic_cast<TuxGridSizeChange*>(Other) ||
         dynamic_cast<TuxGridDataChange*>(Other);
}

bool TuxGridRecordChange::SameAs(TuxCustomGridChange* Other) {
  auto* O = dynamic_cast<TuxGridRecordChange*>(Other);
  return O && O->GridView == GridView && O->Record == Record && O->RecordIndex == RecordIndex && O->Item == Item;
}

// Brings the focused record into view, repaints what lost and gained the focus, brings the editor
// up to date, and raises the view's event last, so that handlers see the finished state.
void TuxGridFocusedRecordChange::Execute() {
  auto* V = dynamic_cast<TuxCustomGridTableView*>(GridView);
  if (!V) return;
  TuxCustomGridTableController* C = V->TableController();
  TuxCustomGridTableViewData* D = V->TableViewData();
  TuxCustomDataController* DC = V->DataController();
  if ((FocusedRecordIndex != PrevFocusedRecordIndex || FocusedRowMoved || NewItemRecordFocusingChanged) &&
      !C->IsChangingFocus())
    C->MakeFocusedRecordVisible();
  // Filters out -1 and indexes past the end: the record that had the focus may have been deleted
  // since.
  auto RecordOf = [&](int RecordIndex) -> TuxCustomGridRecord* {
    return RecordIndex >= 0 && RecordIndex < DC->GetRecordCount() ? D->GetRecordByRecordIndex(RecordIndex) : nullptr;
  };
  // When only the focused record shows edit buttons, moving the focus alters the cells' layout, so
  // a repaint of two records is not enough.
  if (V->TableOptionsView()->ShowEditButtons() == gsebForFocusedRecord && V->IsShowable()) {
    V->SizeChanged();
  } else {
    if (TuxCustomGridRecord* R = RecordOf(PrevFocusedRecordIndex)) R->Invalidate();
    if (TuxCustomGridRecord* R = RecordOf(FocusedRecordIndex)) R->Invalidate();
    // Rows that are not data rows, such as group rows, are found by row index here; data rows were
    // repainted just above.
    for (int Row : {PrevFocusedRowIndex, FocusedRowIndex})
      if (Row >= 0 && Row < D->RecordCount())
        if (TuxCustomGridRecord* R = D->GetRecordByIndex(Row); R && !R->GetIsData()) R->Invalidate();
    if (NewItemRecordFocusingChanged && D->NewItemRecord()) D->NewItemRecord()->Invalidate();
  }
  C->CheckEdit();
  C->UpdateEditValue();
  V->DoFocusedRecordChanged(PrevFocusedRecordIndex, FocusedRecordIndex, NewItemRecordFocusingChanged);
}

// ===========================================================================
// hit tests

TuxCustomGridRecord* TuxGridRecordHitTest::GridRecord() const {
  // The hit keeps a kind and an index, not the record, so the lookup gives the current object even
  // if the rows were rebuilt since the hit.
  return ViewData ? ViewData->GetRecordByKind(GridRecordKind, GridRecordIndex) : nullptr;
}

void TuxGridRecordHitTest::SetGridRecord(TuxCustomGridRecord* Record) {
  if (Record) {
    ViewData = Record->ViewData();
    GridRecordIndex = Record->Index;
    GridRecordKind = ViewData->GetRecordKind(Record);
  } else {
    ViewData = nullptr;
    GridRecordIndex = -1;
    GridRecordKind = -1;
  }
}

// ===========================================================================
// recent filter values

bool TuxGridFilterMRUValueItem::Equals(TuxMRUItem* Item) {
  auto* O = dynamic_cast<TuxGridFilterMRUValueItem*>(Item);
  // Values decide, not display texts: two entries with the same text but different values both
  // stay.
  return O && uxCompareVariants(O->Value, Value) == 0;
}

void TuxGridFilterMRUValueItems::AddToValueList(TuxFilterValueList* ValueList) {
  for (int I = 0; I < Count(); ++I) ValueList->Add(fveRecent, Items(I)->Value, false, Items(I)->DisplayText);
}

// ===========================================================================
// item data binding

TuxGridItemDataBinding::TuxGridItemDataBinding(TuxCustomGridTableItem* AItem) : FOwnerItem(AItem) {
  TClass ProviderClass = TuxGridDefaultValuesProvider::StaticClass();
  // The link of the data controller may name a more specific provider class; without a view or a
  // link the default one is used.
  if (AItem && AItem->GridView())
    if (IuxGridDataControllerLink* L = uxGridDataControllerLink(AItem->GridView()->DataController()))
      ProviderClass = L->GetItemDefaultValuesProviderClass();
  FValuesProvider = dynamic_cast<TuxCustomEditDefaultValuesProvider*>(ProviderClass->Create(this));
  FFilterValueMRU = new TuxGridFilterMRUValueItems;
  if (AItem && AItem->GridView()) FFilterValueMRU->SetMaxCount(AItem->GridView()->Filtering()->ItemMRUItemsListCount());
}

// The recent values and the provider belong to the binding; the linked object does not and is left
// alone.
TuxGridItemDataBinding::~TuxGridItemDataBinding() {
  delete FFilterValueMRU;
  delete FValuesProvider;
}

TPersistent* TuxGridItemDataBinding::GetOwner() const { return FOwnerItem; }

void TuxGridItemDataBinding::SetLinkedObject(TObject* Value) {
  if (Value == FLinkedObject) return;
  FLinkedObject = Value;
  if (FOwnerItem) FOwnerItem->Changed(vcProperty);
}

void TuxGridItemDataBinding::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxGridItemDataBinding*>(Source)) {
    SetLinkedObject(S->LinkedObject());
    // The value type is kept by the data controller, so it can be copied only when both items have
    // one.
    if (S->DataController() && DataController()) SetValueTypeClass(S->ValueTypeClass());
  } else {
    TPersistent::Assign(Source);
  }
}

TuxValueTypeClass TuxGridItemDataBinding::GetDefaultValueTypeClass() { return TuxStringValueType::Instance(); }

bool TuxGridItemDataBinding::IsValueTypeStored() { return ValueTypeClass() != GetDefaultValueTypeClass(); }

TuxEditRepositoryItem* TuxGridItemDataBinding::GetDefaultRepositoryItem() {
  TuxEditDataRegisteredRepositoryItems* R = uxGetEditDataRepositoryItems();
  TuxValueTypeClass T = ValueTypeClass();
  return R && T ? R->GetItemByValueType(T) : nullptr;
}

TuxCustomDataController* TuxGridItemDataBinding::DataController() const {
  return FOwnerItem ? FOwnerItem->DataController() : nullptr;
}

// Looked up on each call, as the index may change when items move. -1 means no controller;
// ValueTypeClass then answers nil and SetValueTypeClass does nothing.
int TuxGridItemDataBinding::ItemIndex() const {
  TuxCustomDataController* DC = DataController();
  return DC ? DC->GetItemIndexByItem(FOwnerItem) : -1;
}

TuxDataFilterCriteria* TuxGridItemDataBinding::Filter() const {
  TuxCustomDataController* DC = DataController();
  return DC ? DC->Filter() : nullptr;
}

TuxFilterCriteriaItem* TuxGridItemDataBinding::FilterCriteriaItem() const {
  TuxDataFilterCriteria* F = Filter();
  return F ? F->FindItemByItemLink(FOwnerItem) : nullptr;
}

void TuxGridItemDataBinding::SetFiltered(bool Value) {
  // Only False acts, removing the item's conditions. True alone names no condition to add;
  // AddToFilter does that.
  if (Value) return;
  if (TuxDataFilterCriteria* F = Filter()) F->RemoveItemLink(FOwnerItem);
}

TuxValueTypeClass TuxGridItemDataBinding::ValueTypeClass() const {
  const int I = ItemIndex();
  return I >= 0 ? DataController()->GetItemValueTypeClass(I) : nullptr;
}

void TuxGridItemDataBinding::SetValueTypeClass(TuxValueTypeClass Value) {
  const int I = ItemIndex();
  if (I >= 0) DataController()->SetItemValueTypeClass(I, Value);
}

AnsiString TuxGridItemDataBinding::ValueType() const {
  TuxValueTypeClass T = ValueTypeClass();
  return T ? T->ClassName() : AnsiString();
}

void TuxGridItemDataBinding::SetValueType(const AnsiString& Value) {
  if (Value == ValueType()) return;
  TuxValueTypeClassList* L = uxGetValueTypeClassList();
  for (int I = 0; I < L->Count(); ++I)
    if (L->Items(I)->ClassName() == Value) {
      SetValueTypeClass(L->Items(I));
      return;
    }
  // An unknown name (a damaged description) leaves the type as it was.
}

void TuxGridItemDataBinding::GetFilterDisplayText(const Variant& Value, AnsiString& Text) {
  if (FOwnerItem) FOwnerItem->DoGetFilterDisplayText(Value, Text);
}

void TuxGridItemDataBinding::AddToFilter(TuxFilterCriteriaItemList* Parent, Byte OperatorKind, const Variant& Value,
                                         AnsiString DisplayText, bool ReplaceExisting) {
  TuxDataFilterCriteria* F = Filter();
  if (!F) return;
  // A text given by the caller is kept. An empty one is made from the value, with Null giving an
  // empty text, and the owner item may then still change either.
  if (DisplayText.empty()) DisplayText = VarIsNull(Value) ? AnsiString() : VarToStr(Value);
  GetFilterDisplayText(Value, DisplayText);
  // The lock joins the removal and the addition into one update of the filter.
  F->BeginUpdate();
  TuxFinally Unlock([F] { F->EndUpdate(); });
  if (ReplaceExisting) F->RemoveItemLink(FOwnerItem);
  F->AddItemTo(Parent ? Parent : F->Root(), FOwnerItem, OperatorKind, Value, DisplayText);
}

void TuxGridItemDataBinding::GetFilterValues(TuxDataFilterValueList* ValueList, bool ValuesOnly, bool Flag) {
  ValueList->Load(ItemIndex(), true, Flag);
  FilterValuesLoaded(ValueList, ValuesOnly);
}

// The owner item sees the list first, so entries it adds that are not plain values are removed
// again when ValuesOnly is set. Recent values are added only to a full list.
void TuxGridItemDataBinding::FilterValuesLoaded(TuxDataFilterValueList* ValueList, bool ValuesOnly) {
  if (FOwnerItem) FOwnerItem->DoGetFilterValues(ValueList);
  if (ValuesOnly) {
    // Runs backwards because deleting an entry moves the later ones down.
    for (int I = ValueList->GetCount() - 1; I >= 0; --I)
      if (ValueList->GetItem(I).Kind != fveValue) ValueList->Delete(I);
  } else if (FOwnerItem && FOwnerItem->CanFilterMRUValueItems()) {
    FFilterValueMRU->AddToValueList(ValueList);
  }
}

void TuxGridItemDataBinding::GetFilterStrings(TStrings* Strings, TuxDataFilterValueList* ValueList) {
  GetFilterValues(ValueList, false, true);
  FilterStringsOf(Strings, ValueList);
}

void TuxGridItemDataBinding::FilterStringsOf(TStrings* Strings, TuxDataFilterValueList* ValueList) {
  Strings->Clear();
  Strings->BeginUpdate();
  TuxFinally Unlock([Strings] { Strings->EndUpdate(); });
  for (int I = 0; I < ValueList->GetCount(); ++I) {
    AnsiString Text = ValueList->GetItem(I).DisplayText;
    GetFilterDisplayText(ValueList->GetItem(I).Value, Text);
    // The object slot holds the index of the value, not a pointer, and must never be dereferenced.
    // It leads from a string back to its value even when two texts are equal.
    Strings->AddObject(Text, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(I)));
  }
}
