/*
 * Lets a table view own its records: questions about items, display text, selection and detail
 * views go to the owning view, and a base-class answer or a neutral value such as -1 or null
 * stands in when the owner is not a table view. The records travel as a length-prefixed block:
 * ReadData keeps the raw bytes in FLoadedData, and Loaded later turns them into records and frees
 * them. AssignData copies records between controllers through a stream in memory. The last methods
 * tell an editor whether an item has a display format.
 */
#include "grid/uxgriddata.h"

#include <cstdint>
#include <memory>

#include "grid/uxgridtable.h"
#include "platform/classes/filer.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strings.h"

namespace {
// A held stream larger than this is not believed: the length word of a
// damaged description must not make the reader allocate gigabytes.
constexpr std::int64_t MaxStoredDataLength = 256 * 1024 * 1024;
}  // namespace

TuxGridDataController::~TuxGridDataController() { delete FLoadedData; }

TuxCustomGridView* TuxGridDataController::GridView() const { return dynamic_cast<TuxCustomGridView*>(Owner()); }

TuxCustomGridTableView* TuxGridDataController::TableView() const {
  return dynamic_cast<TuxCustomGridTableView*>(Owner());
}

void TuxGridDataController::DefineProperties(TFiler* Filer) {
  TuxDataController::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Data", [this](TStream* S) { ReadData(S); }, [this](TStream* S) { WriteData(S); }, GetRecordCount() != 0);
}

// The length word, then exactly that many bytes of the controller's stream.
// The records are built in Loaded, once every item of the view exists.
void TuxGridDataController::ReadData(TStream* Stream) {
  std::int32_t Size = 0;
  Stream->ReadBuffer(&Size, sizeof(Size));
  // The size is checked against what is left after the length word was read: with 104 bytes in the
  // stream and the position at 4, a size of 100 passes and 101 throws. Nothing has been replaced
  // at this point, so an earlier FLoadedData survives the error.
  if (Size < 0 || Size > MaxStoredDataLength || Size > Stream->Size() - Stream->Position())
    throw EReadError("Invalid stored data length " + IntToStr(Size));
  // The new stream stays in a unique_ptr until it is filled, so a failing copy frees it and keeps
  // the old one. A size of 0 gives an empty stream rather than none, and Loaded still passes that
  // to LoadFromStream.
  auto Data = std::make_unique<TMemoryStream>();
  if (Size > 0) Data->CopyFrom(Stream, Size);
  Data->SetPosition(0);
  delete FLoadedData;
  FLoadedData = Data.release();
}

// The records are written to memory first because their length has to go out before them.
void TuxGridDataController::WriteData(TStream* Stream) {
  TMemoryStream Data;
  SaveToStream(&Data);
  const auto Size = static_cast<std::int32_t>(Data.Size());
  Stream->WriteBuffer(&Size, sizeof(Size));
  if (Size > 0) Stream->WriteBuffer(Data.Memory(), Size);
}

void TuxGridDataController::Loaded() {
  TuxDataController::Loaded();
  if (!FLoadedData) return;
  // Ownership leaves the field before the load starts: the stream is freed even when
  // LoadFromStream throws, and a second Loaded finds null and loads nothing.
  std::unique_ptr<TMemoryStream> Data(FLoadedData);
  FLoadedData = nullptr;
  LoadFromStream(Data.get());
}

bool TuxGridDataController::CanSelectRow(int RowIndex) {
  TuxCustomGridTableView* V = TableView();
  return !V || V->DoCanSelectRecord(RowIndex);
}

int TuxGridDataController::GetDefaultActiveRelationIndex() {
  TuxCustomGridTableView* V = TableView();
  return V ? V->GetDefaultActiveDetailIndex() : -1;
}

int TuxGridDataController::GetItemID(TObject* AItem) {
  auto* Item = dynamic_cast<TuxCustomGridTableItem*>(AItem);
  return Item ? Item->ID() : -1;
}

TuxDataSummaryItemClass TuxGridDataController::GetSummaryItemClass() {
  if (TuxCustomGridTableView* V = TableView())
    if (TClass C = V->GetSummaryItemClass()) return C;
  return TuxDataController::GetSummaryItemClass();
}

TClass TuxGridDataController::GetSummaryGroupItemLinkClass() {
  if (TuxCustomGridTableView* V = TableView())
    if (TClass C = V->GetSummaryGroupItemLinkClass()) return C;
  return TuxDataController::GetSummaryGroupItemLinkClass();
}

void TuxGridDataController::FilterChanged() {
  TuxDataController::FilterChanged();
  if (TuxCustomGridTableView* V = TableView()) V->ControllerFilterChanged();
}

void TuxGridDataController::DoValueTypeClassChanged(int ItemIndex) {
  TuxDataController::DoValueTypeClassChanged(ItemIndex);
  if (TuxCustomGridTableView* V = TableView())
    if (ItemIndex >= 0 && ItemIndex < V->ItemCount()) V->Items(ItemIndex)->ValueTypeClassChanged();
}

// Locks the view before the data; EndUpdate releases them in the opposite order, so the two calls
// must be paired.
void TuxGridDataController::BeginUpdate() {
  if (TuxCustomGridView* V = GridView()) V->BeginUpdate();
  TuxDataController::BeginUpdate();
}

void TuxGridDataController::EndUpdate() {
  // The guard is set up ahead of the base call and runs when the method leaves, so the view is
  // unlocked last, and also when the base call throws.
  TuxFinally ViewUnlock([this] {
    if (TuxCustomGridView* V = GridView()) V->EndUpdate();
  });
  TuxDataController::EndUpdate();
}

TObject* TuxGridDataController::GetItem(int Index) {
  TuxCustomGridTableView* V = TableView();
  return V ? V->Items(Index) : nullptr;
}

AnsiString TuxGridDataController::GetSortingDisplayText(int RecordIndex, TuxCustomDataField* Field) {
  TuxCustomGridTableView* V = TableView();
  const int Item = V && RecordIndex >= 0 && Field ? GetItemIndex(Field) : -1;
  if (Item >= 0 && Item < V->ItemCount()) return GetDisplayText(RecordIndex, Item);
  return TuxDataController::GetSortingDisplayText(RecordIndex, Field);
}

AnsiString TuxGridDataController::GetDisplayText(int RecordIndex, int ItemIndex) {
  TuxCustomGridTableView* V = TableView();
  if (!V || ItemIndex < 0 || ItemIndex >= V->ItemCount()) return TuxDataController::GetDisplayText(RecordIndex, ItemIndex);
  // The view turns the value into text through the item's properties, or
  // leaves it to the controller.
  AnsiString Text;
  if (!V->GetDisplayText(RecordIndex, ItemIndex, Text)) Text = TuxDataController::GetDisplayText(RecordIndex, ItemIndex);
  // The item gets the text last, whichever of the two sources made it.
  V->Items(ItemIndex)->DoGetDataText(RecordIndex, Text);
  return Text;
}

void TuxGridDataController::FocusControl(int ItemIndex, bool& Done) {
  TuxDataController::FocusControl(ItemIndex, Done);
  TuxCustomGridTableView* V = TableView();
  if (!V || ItemIndex < 0 || ItemIndex >= V->ItemCount()) return;
  TuxCustomGridTableItem* Item = V->Items(ItemIndex);
  Item->SetEditing(true);
  // Done reports whether the item really entered editing, and replaces whatever the base call put
  // there.
  Done = Item->Editing();
}

int TuxGridDataController::GetItemEditable(int ItemIndex) {
  TuxCustomGridTableView* V = TableView();
  if (!V || ItemIndex < 0 || ItemIndex >= V->ItemCount()) return evsText;
  TuxCustomEditProperties* P = V->Items(ItemIndex)->GetProperties();
  return P ? P->HasTextualValue(true) : evsText;
}

void TuxGridDataController::UpdateData() {
  TuxDataController::UpdateData();
  if (TuxCustomGridTableView* V = TableView()) V->TableController()->UpdateValue();
}

TObject* TuxGridDataController::CreateDetailDataController(TuxCustomDataRelation* Relation, int RecordIndex) {
  auto* Level = dynamic_cast<TuxGridLevel*>(Relation ? Relation->Item() : nullptr);
  return Level ? Level->CreateDetailView(Relation, RecordIndex) : nullptr;
}

TuxCustomDataController* TuxGridDataController::GetDetailDataControllerByLinkObject(TObject* LinkObject) {
  auto* V = dynamic_cast<TuxCustomGridView*>(LinkObject);
  return V ? V->DataController() : nullptr;
}

AnsiString TuxGridDataController::GetItemCaption(TObject* AItem) {
  auto* Item = dynamic_cast<TuxCustomGridTableItem*>(AItem);
  return Item ? Item->Caption() : AnsiString();
}

bool TuxGridDataController::GetItemSortByDisplayText(int ItemIndex, bool ADefault) {
  TuxCustomGridTableView* V = TableView();
  if (!V || ItemIndex < 0 || ItemIndex >= V->ItemCount()) return false;
  return V->Items(ItemIndex)->GetSortByDisplayText(ADefault);
}

TClass TuxGridDataController::GetItemDataBindingClass() { return TuxGridItemDataBinding::StaticClass(); }
TClass TuxGridDataController::GetItemDefaultValuesProviderClass() {
  return TuxGridDefaultValuesProvider::StaticClass();
}

bool TuxGridDataController::IsFocusedRecordFirst() {
  TuxCustomGridTableView* V = TableView();
  // In grid mode, or without a view, the answer comes from IsBOF; otherwise the table controller
  // knows the focused record.
  if (IsGridMode() || !V) return IsBOF();
  return V->TableController()->IsFocusedRecordFirst();
}

bool TuxGridDataController::IsFocusedRecordLast() {
  TuxCustomGridTableView* V = TableView();
  if (IsGridMode() || !V) return IsEOF();
  return V->TableController()->IsFocusedRecordLast();
}

void TuxGridDataController::AssignData(TuxCustomDataController* Source) {
  TMemoryStream Data;
  Source->SaveToStream(&Data);
  // Saving leaves the position at the end, so the copy is rewound before it is loaded.
  Data.SetPosition(0);
  LoadFromStream(&Data);
}

IuxGridDataControllerLink* uxGridDataControllerLink(TuxCustomDataController* Controller) {
  // A run-time cast across to the interface; a null Controller gives null.
  return dynamic_cast<IuxGridDataControllerLink*>(Controller);
}

IuxGridDataControllerOwner* uxGridDataControllerOwner(TuxCustomDataController* Controller) {
  return dynamic_cast<IuxGridDataControllerOwner*>(Controller);
}

// ---------------------------------------------------------------------------

TuxGridItemDataBinding* TuxGridDefaultValuesProvider::DataBinding() const {
  return dynamic_cast<TuxGridItemDataBinding*>(Owner());
}

// An item counts as formatted when its data controller has a format defined for it, or, failing
// that, when it has an OnGetDataText handler. A provider whose owner is no item binding answers
// false.
bool TuxGridDefaultValuesProvider::HasDisplayFormat(bool CurrencyCounts) {
  TuxGridItemDataBinding* B = DataBinding();
  if (!B || !B->OwnerItem()) return false;
  TuxCustomGridTableItem* Item = B->OwnerItem();
  TuxCustomDataController* DC = Item->DataController();
  if (DC) {
    const int Index = DC->GetItemIndexByItem(Item);
    // The flag goes on inverted: CurrencyCounts true asks with false.
    if (Index >= 0 && DC->IsDisplayFormatDefined(Index, !CurrencyCounts)) return true;
  }
  return static_cast<bool>(Item->OnGetDataText());
}
