/*
 * Joins the dataset-bound data controller to the grid's table view, so that columns, filters,
 * summaries and scroll bars work on the fields of a data set. The controller answers the data
 * layer by asking its owner view, and mostly falls back to the inherited answer or a neutral value
 * when that owner is no table view. An item's field name lives in the controller; the binding
 * looks it up by item index, and its Init passes data source, field and name to the provider of
 * default values. A change of data source or fields must therefore be followed by Init, which
 * InitItemBindings runs over the view's items. In grid mode over a sequenced data set, record
 * numbers also become scroll bar positions.
 */
#include "grid/uxgriddbtable.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "data/uxdataprops.h"
#include "data/uxdbadapters.h"
#include "editors/uxeditrepository.h"
#include "framework/uxcontrols.h"
#include "framework/uxgraphics.h"
#include "grid/uxgrid.h"
#include "grid/uxgridtable.h"
#include "grid/uxgridtablecontroller.h"
#include "grid/uxgridtableinfo.h"
#include "grid/uxlookupcombobox.h"
#include "platform/classes/typinfo.h"
#include "platform/db/db.h"
#include "platform/rtl/strings.h"

// ===========================================================================
// The data controller

TuxCustomGridView* TuxGridDBDataController::GridView() const { return dynamic_cast<TuxCustomGridView*>(Owner()); }

// Null when the controller has no owner or an owner of another view kind, so callers test the
// result before using it.
TuxCustomGridTableView* TuxGridDBDataController::TableView() const {
  return dynamic_cast<TuxCustomGridTableView*>(Owner());
}

// Without a table view there is nobody to object, so the row counts as selectable.
bool TuxGridDBDataController::CanSelectRow(int RowIndex) {
  TuxCustomGridTableView* V = TableView();
  return !V || V->DoCanSelectRecord(RowIndex);
}

int TuxGridDBDataController::GetDefaultActiveRelationIndex() {
  TuxCustomGridTableView* V = TableView();
  return V ? V->GetDefaultActiveDetailIndex() : -1;
}

int TuxGridDBDataController::GetItemID(TObject* AItem) {
  auto* Item = dynamic_cast<TuxCustomGridTableItem*>(AItem);
  return Item ? Item->ID() : -1;
}

// The view's class wins; a null class from the view means it has no preference, and the inherited
// class is used.
TuxDataSummaryItemClass TuxGridDBDataController::GetSummaryItemClass() {
  if (TuxCustomGridTableView* V = TableView())
    if (TClass C = V->GetSummaryItemClass()) return C;
  return TuxDBDataController::GetSummaryItemClass();
}

TClass TuxGridDBDataController::GetSummaryGroupItemLinkClass() {
  if (TuxCustomGridTableView* V = TableView())
    if (TClass C = V->GetSummaryGroupItemLinkClass()) return C;
  return TuxDBDataController::GetSummaryGroupItemLinkClass();
}

void TuxGridDBDataController::FilterChanged() {
  TuxDBDataController::FilterChanged();
  if (TuxCustomGridTableView* V = TableView()) V->ControllerFilterChanged();
}

// The data layer handles the change first. The index is checked against the view's own item count
// because the view may hold fewer items than the index implies.
void TuxGridDBDataController::DoValueTypeClassChanged(int ItemIndex) {
  TuxDBDataController::DoValueTypeClassChanged(ItemIndex);
  if (TuxCustomGridTableView* V = TableView())
    if (ItemIndex >= 0 && ItemIndex < V->ItemCount()) V->Items(ItemIndex)->ValueTypeClassChanged();
}

// The view is locked before the data layer and released after it, so whatever the data layer
// reports while unlocking still reaches a locked view.
void TuxGridDBDataController::BeginUpdate() {
  if (TuxCustomGridView* V = GridView()) V->BeginUpdate();
  TuxDBDataController::BeginUpdate();
}

void TuxGridDBDataController::EndUpdate() {
  // Runs when the method is left, also by an exception, so the view's lock count stays paired with
  // BeginUpdate.
  TuxFinally ViewUnlock([this] {
    if (TuxCustomGridView* V = GridView()) V->EndUpdate();
  });
  TuxDBDataController::EndUpdate();
}

TObject* TuxGridDBDataController::GetItem(int Index) {
  TuxCustomGridTableView* V = TableView();
  return V ? V->Items(Index) : nullptr;
}

// Sorting and grouping by display text use the text the item's cells show
// (a lookup's name for its key), not the field's own text.
AnsiString TuxGridDBDataController::GetSortingDisplayText(int RecordIndex, TuxCustomDataField* Field) {
  // Item stays -1 without a view, for a negative record index or a null field; the data layer's
  // own text is used then. Otherwise the text comes through GetDisplayText, including the item's
  // DoGetDataText step.
  TuxCustomGridTableView* V = TableView();
  const int Item = V && RecordIndex >= 0 && Field ? GetItemIndex(Field) : -1;
  if (Item >= 0 && Item < V->ItemCount()) return GetDisplayText(RecordIndex, Item);
  return TuxDBDataController::GetSortingDisplayText(RecordIndex, Field);
}

AnsiString TuxGridDBDataController::GetDisplayText(int RecordIndex, int ItemIndex) {
  TuxCustomGridTableView* V = TableView();
  if (!V || ItemIndex < 0 || ItemIndex >= V->ItemCount())
    return TuxDBDataController::GetDisplayText(RecordIndex, ItemIndex);
  // The view is asked first, and the inherited text is fetched only if the view declines. The
  // item's DoGetDataText comes last, so it works on the text from either source.
  AnsiString Text;
  if (!V->GetDisplayText(RecordIndex, ItemIndex, Text)) Text = TuxDBDataController::GetDisplayText(RecordIndex, ItemIndex);
  V->Items(ItemIndex)->DoGetDataText(RecordIndex, Text);
  return Text;
}

// The inherited step may set Done, but for a valid item the last word is whether the item really
// went into editing: a refused edit leaves Done false. For an index out of range, Done stays as
// the inherited step left it.
void TuxGridDBDataController::FocusControl(int ItemIndex, bool& Done) {
  TuxDBDataController::FocusControl(ItemIndex, Done);
  TuxCustomGridTableView* V = TableView();
  if (!V || ItemIndex < 0 || ItemIndex >= V->ItemCount()) return;
  TuxCustomGridTableItem* Item = V->Items(ItemIndex);
  Item->SetEditing(true);
  Done = Item->Editing();
}

// An item that cannot be found, or that has no edit properties, is treated as plain text.
int TuxGridDBDataController::GetItemEditable(int ItemIndex) {
  TuxCustomGridTableView* V = TableView();
  if (!V || ItemIndex < 0 || ItemIndex >= V->ItemCount()) return evsText;
  TuxCustomEditProperties* P = V->Items(ItemIndex)->GetProperties();
  return P ? P->HasTextualValue(true) : evsText;
}

void TuxGridDBDataController::UpdateData() {
  TuxDBDataController::UpdateData();
  if (TuxCustomGridTableView* V = TableView())
    if (V->TableController()) V->TableController()->UpdateValue();
}

// The object returned is a detail view, not a controller, and is null when the relation does not
// belong to a grid level. GetDetailDataControllerByLinkObject makes the step from such a view to
// its data controller.
TObject* TuxGridDBDataController::CreateDetailDataController(TuxCustomDataRelation* Relation, int RecordIndex) {
  auto* Level = dynamic_cast<TuxGridLevel*>(Relation ? Relation->Item() : nullptr);
  return Level ? Level->CreateDetailView(Relation, RecordIndex) : nullptr;
}

TuxCustomDataController* TuxGridDBDataController::GetDetailDataControllerByLinkObject(TObject* LinkObject) {
  auto* V = dynamic_cast<TuxCustomGridView*>(LinkObject);
  return V ? V->DataController() : nullptr;
}

AnsiString TuxGridDBDataController::GetItemCaption(TObject* AItem) {
  auto* Item = dynamic_cast<TuxCustomGridTableItem*>(AItem);
  return Item ? Item->Caption() : AnsiString();
}

// For an index out of range the answer is false whatever ADefault says; only an existing item gets
// to weigh the default.
bool TuxGridDBDataController::GetItemSortByDisplayText(int ItemIndex, bool ADefault) {
  TuxCustomGridTableView* V = TableView();
  if (!V || ItemIndex < 0 || ItemIndex >= V->ItemCount()) return false;
  return V->Items(ItemIndex)->GetSortByDisplayText(ADefault);
}

// A clone taking its pattern's settings (a filter, a grouping) moves its focus
// as they require; that is no move of the user's, so the edits in hand stay
// until the user moves on. Posting the master's edit here would reload the
// master's records and free the detail views, this one among them.
bool TuxGridDBDataController::CheckBrowseModeForFocusChange() {
  if (TuxCustomGridView* V = GridView(); V && V->IsAssigningPattern()) return true;
  return TuxDBDataController::CheckBrowseModeForFocusChange();
}

bool TuxGridDBDataController::IsDetailsFocusSyncNeeded() {
  TuxCustomGridView* V = GridView();
  return V && V->IsSynchronizationActive();
}

void TuxGridDBDataController::DoDataSetCurrentChanged(bool Value) {
  TuxDBDataController::DoDataSetCurrentChanged(Value);
  if (TuxCustomGridTableView* V = TableView()) V->RefreshNavigators();
}

void TuxGridDBDataController::DoDataSourceChanged() {
  TuxCustomGridTableView* V = TableView();
  if (!V) return;
  V->UpdateFakeLinks();
  InitItemBindings();
}

// The inherited call binds the items' fields first; run the other way round, Init would hand the
// old fields to the providers.
void TuxGridDBDataController::UpdateFields() {
  TuxDBDataController::UpdateFields();
  InitItemBindings();
}

void TuxGridDBDataController::InitItemBindings() {
  // Every item's provider follows the data source and the field now bound.
  if (TuxCustomGridTableView* V = TableView())
    for (int I = 0; I < V->ItemCount(); ++I)
      if (TuxGridItemDataBinding* B = V->Items(I)->DataBinding()) B->Init();
}

// Zero stands for no answer, either because there is no table view info or because it returned
// zero, and the inherited count is used instead.
int TuxGridDBDataController::GetDefaultGridModeBufferCount() {
  int Count = 0;
  if (TuxCustomGridView* V = GridView())
    if (auto* VI = dynamic_cast<TuxCustomGridTableViewInfo*>(V->ViewInfo())) Count = VI->GetDefaultGridModeBufferCount();
  return Count != 0 ? Count : TuxDBDataController::GetDefaultGridModeBufferCount();
}

void TuxGridDBDataController::UpdateScrollBars() {
  TuxDBDataController::UpdateScrollBars();
  if (TuxCustomGridView* V = GridView())
    if (V->Controller()) V->Controller()->UpdateScrollBars();
}

// The gate for DoScroll, DoScrollPage and the scroll bar methods below. Records of differing
// heights rule it out, as do a data set without sequence numbers and a view not in grid mode.
bool TuxGridDBDataController::IsSequencedScrolling() {
  TuxCustomGridTableView* V = TableView();
  return IsGridMode() && IsDataSetSequenced() && V && V->IsEqualHeightRecords();
}

// The focus moves through the table controller, whose page moves may scroll
// again; inside such a move the controller scrolls its own rows.
bool TuxGridDBDataController::DoScroll(bool Forward) {
  TuxCustomGridTableView* V = TableView();
  // False tells the caller that nothing was scrolled here. DoScrollPage tests and sets the same
  // flag, so a single step asked for during a page move is turned down too.
  if (FInScrolling || !IsSequencedScrolling() || !V || !V->TableController()) return false;
  FInScrolling = true;
  // Clears the flag on an exception as well; left set, it would block both scroll methods from
  // then on.
  TuxFinally Done([this] { FInScrolling = false; });
  if (Forward)
    V->TableController()->GoToNext(false, true);
  else
    V->TableController()->GoToPrev(false, true);
  return true;
}

bool TuxGridDBDataController::DoScrollPage(bool Forward) {
  TuxCustomGridTableView* V = TableView();
  if (FInScrolling || !IsSequencedScrolling() || !V || !V->TableController()) return false;
  FInScrolling = true;
  TuxFinally Done([this] { FInScrolling = false; });
  if (Forward)
    V->TableController()->FocusNextPage(false);
  else
    V->TableController()->FocusPrevPage(false);
  return true;
}

TClass TuxGridDBDataController::GetItemDataBindingClass() { return TuxGridItemDBDataBinding::StaticClass(); }

TClass TuxGridDBDataController::GetItemDefaultValuesProviderClass() {
  return TuxGridDBDefaultValuesProvider::StaticClass();
}

// In grid mode, or without a table controller, the data set's own begin-of-file state decides;
// otherwise the table controller knows where the focused record stands.
bool TuxGridDBDataController::IsFocusedRecordFirst() {
  TuxCustomGridTableView* V = TableView();
  if (IsGridMode() || !V || !V->TableController()) return IsBOF();
  return V->TableController()->IsFocusedRecordFirst();
}

bool TuxGridDBDataController::IsFocusedRecordLast() {
  TuxCustomGridTableView* V = TableView();
  if (IsGridMode() || !V || !V->TableController()) return IsEOF();
  return V->TableController()->IsFocusedRecordLast();
}

// Positions count from 0 and record numbers from 1: record 5 gives position 4, and
// SetScrollBarPos(4) goes back to record 5. The result is -1 when the bar does not follow the data
// set.
int TuxGridDBDataController::GetScrollBarPos() {
  if (!IsSequencedScrolling()) return -1;
  // While a record is edited the data set's record number may be unknown
  // (a new record has none): the bar stays where it was.
  if (!IsEditing()) FPrevScrollBarPos = GetDataSetRecNo() - 1;
  return FPrevScrollBarPos;
}

// The visible rows are added so that the last record can be reached by a bar whose page is that
// number of rows. With 100 records and 10 rows shown the result is 109; the last position is 109 -
// 10 = 99, which SetScrollBarPos turns into record 100.
int TuxGridDBDataController::GetScrollBarRecordCount() {
  if (!IsSequencedScrolling()) return -1;
  int Shown = 0;
  if (TuxCustomGridTableView* V = TableView())
    if (V->TableController()) Shown = V->TableController()->GetRecordsVisibleCount();
  return GetDataSetRecordCount() + Shown - 1;
}

// False means the data set was not moved and the caller has to handle the position itself.
bool TuxGridDBDataController::SetScrollBarPos(int Value) {
  const bool Result = IsSequencedScrolling();
  if (Result) SetDataSetRecNo(Value + 1);
  return Result;
}

// Adds one item per field in field order and does not look for items already there, so a second
// call adds a second set unless DeleteAllItems runs in between. Without a data set or a table view
// nothing happens.
void TuxGridDBDataController::CreateAllItems() {
  TDataSet* DS = GetDataSet();
  TuxCustomGridTableView* V = TableView();
  if (!DS || !V) return;
  ShowHourglassCursor();
  TuxFinally Cursor([] { HideHourglassCursor(); });
  V->BeginUpdate();
  TuxFinally ViewUnlock([V] { V->EndUpdate(); });
  // Remembers only the items made here, so the closing loop leaves items that existed before
  // alone.
  std::vector<TuxCustomGridTableItem*> Items;
  {
    // The inner block exists to end this lock before the closing loop. SetFieldName already runs
    // Init on each item, but at that point the field is not bound yet, so Init has to run again
    // afterwards.
    BeginUpdateFields();
    TuxFinally FieldsUnlock([this] { EndUpdateFields(); });
    for (int I = 0; I < DS->FieldCount(); ++I) {
      TField* F = DS->Fields()->Fields(I);
      TuxCustomGridTableItem* Item = V->CreateItem();
      if (auto* B = dynamic_cast<TuxGridItemDBDataBinding*>(Item->DataBinding())) B->SetFieldName(F->FieldName());
      AnsiString Name;
      uxGetUniqueComponentName(V->Owner(), V, Item, Name, F->FieldName(), "TuxGrid");
      Item->SetName(Name);
      // A field marked invisible still gets its item, only hidden, so the user can show it later.
      Item->SetVisible(F->Visible());
      Items.push_back(Item);
    }
  }
  // The fields are bound once the lock ends: the providers follow them.
  for (TuxCustomGridTableItem* Item : Items)
    if (TuxGridItemDataBinding* B = Item->DataBinding()) B->Init();
}

// Items are deleted from the end, so the indexes of those left do not shift. The loop relies on an
// item leaving the view's list when it is destroyed, as the count is read afresh each time.
void TuxGridDBDataController::DeleteAllItems() {
  TuxCustomGridTableView* V = TableView();
  if (!V) return;
  V->BeginUpdate();
  TuxFinally ViewUnlock([V] { V->EndUpdate(); });
  while (V->ItemCount() > 0) delete V->Items(V->ItemCount() - 1);
}

// Adds the data source's owner only when it differs from the view's owner, as with a data source
// placed on a data module, and is not in the list yet.
void TuxGridDBDataController::GetFakeComponentLinks(std::vector<TComponent*>& List) {
  TDataSource* DS = GetDataSource();
  TuxCustomGridView* V = GridView();
  if (!DS || !V) return;
  TComponent* O = DS->Owner();
  if (O && O != V->Owner() && std::find(List.begin(), List.end(), O) == List.end()) List.push_back(O);
}

// Parent may be null, in which case the condition goes to the root list. DisplayText is taken by
// value because it is completed here before it is stored.
void TuxGridDBDataController::AddItemToFilter(TuxFilterCriteriaItemList* Parent, TuxCustomGridTableItem* Item,
                                              Byte OperatorKind, const Variant& Value, AnsiString DisplayText,
                                              bool ReplaceExisting) {
  TuxDataFilterCriteria* F = GetFilter();
  if (!F) return;
  // An empty text is made from the value, with null giving an empty text. The binding is asked
  // next in either case, so it may also replace a text the caller supplied.
  if (DisplayText.empty()) DisplayText = VarIsNull(Value) ? AnsiString() : VarToStr(Value);
  if (Item && Item->DataBinding()) Item->DataBinding()->GetFilterDisplayText(Value, DisplayText);
  // Removing the old condition and adding the new one fall under one lock, so the filter is not
  // applied in between with the item's condition missing.
  F->BeginUpdate();
  TuxFinally Unlock([F] { F->EndUpdate(); });
  if (ReplaceExisting) F->RemoveItemLink(Item);
  F->AddItemTo(Parent ? Parent : F->Root(), Item, OperatorKind, Value, DisplayText);
}

// ===========================================================================
// Item binding

TuxGridDBDataController* TuxGridItemDBDataBinding::DBDataController() const {
  return dynamic_cast<TuxGridDBDataController*>(DataController());
}

// Looked up in the controller at each call, so no copy here can go stale. Empty when there is no
// such controller or the item is not in it.
AnsiString TuxGridItemDBDataBinding::FieldName() const {
  TuxGridDBDataController* DC = DBDataController();
  const int I = DC ? DC->GetItemIndexByItem(OwnerItem()) : -1;
  return I >= 0 ? DC->GetItemFieldName(I) : AnsiString();
}

// The recent filter values belong to the old field and are dropped. ChangeFieldName must come
// before Init, which reads the field and its name back from the controller, and the view is told
// last, when the new field's caption and width can be read. Setting the same name again returns
// early and keeps the recent values.
void TuxGridItemDBDataBinding::SetFieldName(const AnsiString& Value) {
  if (Value == FieldName()) return;
  TuxGridDBDataController* DC = DBDataController();
  const int I = DC ? DC->GetItemIndexByItem(OwnerItem()) : -1;
  if (I < 0) return;
  FilterValueMRU()->Clear();
  DC->ChangeFieldName(I, Value);
  Init();
  if (OwnerItem()) OwnerItem()->Changed(vcLayout);
}

TField* TuxGridItemDBDataBinding::Field() const {
  TuxGridDBDataController* DC = DBDataController();
  const int I = DC ? DC->GetItemIndexByItem(OwnerItem()) : -1;
  return I >= 0 ? DC->GetItemField(I) : nullptr;
}

// The field name goes first because SetFieldName clears the recent filter values and runs Init;
// done after the inherited copy, it could undo part of what was copied.
void TuxGridItemDBDataBinding::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxGridItemDBDataBinding*>(Source)) SetFieldName(S->FieldName());
  TuxGridItemDataBinding::Assign(Source);
}

void TuxGridItemDBDataBinding::GetFilterFieldName(AnsiString& Text) {
  TField* F = Field();
  Text = F ? F->FieldName() : AnsiString();
}

// May be called repeatedly; each call overwrites what the provider held. With no controller or no
// bound field it passes null, so the provider does not keep a field that is gone.
void TuxGridItemDBDataBinding::Init() {
  TuxGridItemDataBinding::Init();
  if (auto* P = dynamic_cast<TuxGridDBDefaultValuesProvider*>(ValuesProvider())) {
    TuxGridDBDataController* DC = DBDataController();
    P->SetDataSource(DC ? DC->GetDataSource() : nullptr);
    P->SetField(Field());
    P->SetFieldName(FieldName());
  }
}

// A bound item takes its value type from the field, so the type is worth storing only for an item
// without a field name.
bool TuxGridItemDBDataBinding::IsValueTypeStored() { return FieldName().empty(); }

// With a name set but no field bound, the caption falls back to the bare field name.
void TuxGridItemDBDataBinding::GetDefaultCaption(AnsiString& Text) {
  TField* F = Field();
  Text = F ? F->DisplayName() : FieldName();
}

TuxEditRepositoryItem* TuxGridItemDBDataBinding::GetDefaultRepositoryItem() {
  TuxEditDBRegisteredRepositoryItems* R = GetEditDBRegisteredRepositoryItems();
  return R ? R->GetItemByField(Field()) : TuxGridItemDataBinding::GetDefaultRepositoryItem();
}

// The width fits the field's display width in characters of the content font. If "0" is 7 pixels
// wide and the display width is 10, the result is 7 * 10 + 4 = 74. Without a field the inherited
// width stands; in both cases the minimum width applies unless the item's width is fixed.
int TuxGridItemDBDataBinding::GetDefaultWidth() {
  TuxCustomGridTableItem* Item = OwnerItem();
  int Result = TuxGridItemDataBinding::GetDefaultWidth();
  if (TField* F = Field()) {
    TuxCanvas* Canvas = nullptr;
    if (Item && Item->GridView() && Item->GridView()->ViewInfo()) Canvas = Item->GridView()->ViewInfo()->Canvas();
    // A view without view info has no canvas yet, so the text is measured on the screen's canvas.
    if (!Canvas) Canvas = uxScreenCanvas();
    if (Canvas) {
      TuxPaintParams Params;
      if (Item && Item->Styles()) Item->Styles()->GetContentParams(nullptr, Params);
      TFont Saved;
      // The canvas is shared with other drawing code, so its font is copied here and put back
      // after measuring.
      Saved.Assign(Canvas->Font());
      if (Params.Font) Canvas->Font()->Assign(Params.Font);
      Result = Canvas->TextWidth("0") * F->DisplayWidth() + 4;
      Canvas->Font()->Assign(&Saved);
    }
  }
  // The item's width check: not below its minimum width.
  if (Item && !Item->HasFixedWidth()) Result = std::max(Result, Item->MinWidth());
  return Result;
}

void TuxGridItemDBDataBinding::AddToFilter(TuxFilterCriteriaItemList* Parent, Byte OperatorKind, const Variant& Value,
                                           AnsiString DisplayText, bool ReplaceExisting) {
  if (TuxGridDBDataController* DC = DBDataController())
    DC->AddItemToFilter(Parent, OwnerItem(), OperatorKind, Value, DisplayText, ReplaceExisting);
}

// ===========================================================================
// Summary items

namespace {
// Null when the controller has no grid owner interface or its view is not a dataset-bound table
// view, so a summary item outside such a view reports no view.
TuxGridDBTableView* DBViewOfController(TuxCustomDataController* DC) {
  IuxGridDataControllerOwner* O = uxGridDataControllerOwner(DC);
  return O ? dynamic_cast<TuxGridDBTableView*>(O->GetGridView()) : nullptr;
}

}  // namespace

// Null when the summary item is linked to nothing or to an item of another class.
TuxGridDBColumn* TuxGridDBTableSummaryItem::Column() const { return dynamic_cast<TuxGridDBColumn*>(GetItemLink()); }
void TuxGridDBTableSummaryItem::SetColumn(TuxGridDBColumn* Value) { SetItemLink(Value); }
TuxGridDBTableView* TuxGridDBTableSummaryItem::GridView() const { return DBViewOfController(GetDataController()); }

bool TuxGridDBTableSummaryItem::GetStoredProperties(TStrings* AProperties) {
  return uxGridGetSummaryStoredProperties(AProperties);
}

void TuxGridDBTableSummaryItem::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
  uxGridGetSummaryStoredValue(this, AName, AValue);
}

void TuxGridDBTableSummaryItem::CheckStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  uxGridCheckSummaryStoredValue(AName, AValue);
}

void TuxGridDBTableSummaryItem::SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  uxGridSetSummaryStoredValue(this, GridView(), TuxGridDBColumn::StaticClass(), AName, AValue);
}

// ===========================================================================
// Column and view

TuxGridItemDBDataBinding* TuxGridDBColumn::DataBinding() const {
  return dynamic_cast<TuxGridItemDBDataBinding*>(TuxGridColumn::DataBinding());
}

// The inherited handling runs first, then the binding refreshes its provider from the controller's
// current field.
void TuxGridDBColumn::DataChanged() {
  TuxGridColumn::DataChanged();
  if (TuxGridItemDBDataBinding* B = DataBinding()) B->Init();
}

// The column keeps its own binding object and only takes over the settings of Value; the pointer
// itself is not stored.
void TuxGridDBColumn::SetDataBinding(TuxGridItemDBDataBinding* Value) {
  if (TuxGridItemDBDataBinding* B = DataBinding()) B->Assign(Value);
}

TuxGridDBDataController* TuxGridDBTableView::DataController() const {
  return dynamic_cast<TuxGridDBDataController*>(TuxGridTableView::DataController());
}

void TuxGridDBTableView::SetDataController(TuxGridDBDataController* Value) {
  if (TuxGridDBDataController* DC = DataController()) DC->Assign(Value);
}

void TuxGridDBTableView::SetControl(TuxControl* Value) {
  TuxGridTableView::SetControl(Value);
  // Until a level shows it, the view holds none of its data set's records,
  // as a view taken out of its level or a hidden level's view holds none:
  // built over an open data set before it joins its level, the view reads
  // the data set once, when it joins, and a detail level's view not at all.
  TuxGridDBDataController* DC = DataController();
  // Applies only when a control is being set on a view that stands alone. Views in a repository,
  // clones with a pattern view, transient views and controllers already in detail or pattern mode
  // are left as they are.
  if (Value && !Level() && !Repository() && !PatternGridView() && !ComponentState().Contains(csTransient) && DC &&
      !DC->IsDetailMode() && !DC->IsPattern())
    DC->SetPatternMasterRelation(nullptr, true);
}

// A source of another view kind has no matching data controller settings, so only the inherited
// assignment runs. For a source of this kind, BeforeAssign and AfterAssign must bracket it in this
// order.
void TuxGridDBTableView::AssignPattern(TuxCustomGridView* Source) {
  if (!dynamic_cast<TuxGridDBTableView*>(Source)) {
    TuxGridTableView::AssignPattern(Source);
    return;
  }
  BeforeAssign(Source);
  TuxGridTableView::AssignPattern(Source);
  AfterAssign(Source);
}

TuxGridDBColumn* TuxGridDBTableView::Columns(int Index) const {
  return dynamic_cast<TuxGridDBColumn*>(TuxGridTableView::Columns(Index));
}

TuxGridDBColumn* TuxGridDBTableView::CreateColumn() { return dynamic_cast<TuxGridDBColumn*>(CreateItem()); }

// Searches in column order, so the first of several columns on the same field is returned. An
// empty FieldName matches the first column that has no field name.
TuxGridDBColumn* TuxGridDBTableView::GetColumnByFieldName(const AnsiString& FieldName) const {
  for (int I = 0; I < ColumnCount(); ++I)
    if (TuxGridDBColumn* C = Columns(I))
      if (C->DataBinding() && SameText(C->DataBinding()->FieldName(), FieldName)) return C;
  return nullptr;
}

// ===========================================================================
// Registration

void uxGridRegisterDBTableViewClasses() {
  // Guards only the property tables further down. The class and view registrations above the test
  // run at each call, so the view can be registered again after
  // uxGridUnregisterDBTableViewClasses.
  static bool Done = false;
  RegisterClasses({TuxGridItemDBDataBinding::StaticClass(), TuxGridDBColumn::StaticClass(),
                   TuxGridDBTableView::StaticClass()});
  if (TuxGridRegisteredViews* R = uxGridRegisteredViews()) R->Register(TuxGridDBTableView::StaticClass(), "DB Table");
  if (Done) return;
  Done = true;
  RegisterProps<TuxGridItemDBDataBinding>([](TPropBuilder<TuxGridItemDBDataBinding>& p) {
    p.Prop("FieldName", &TuxGridItemDBDataBinding::FieldName, &TuxGridItemDBDataBinding::SetFieldName);
  });
  RegisterProps<TuxGridDBColumn>([](TPropBuilder<TuxGridDBColumn>& p) {
    p.Prop("DataBinding", &TuxGridDBColumn::DataBinding, &TuxGridDBColumn::SetDataBinding);
  });
  RegisterProps<TuxGridDBTableSummaryItem>([](TPropBuilder<TuxGridDBTableSummaryItem>& p) {
    p.Prop("Column", &TuxGridDBTableSummaryItem::Column, &TuxGridDBTableSummaryItem::SetColumn);
  });
  RegisterProps<TuxGridDBDataController>([](TPropBuilder<TuxGridDBDataController>& p) {
    using C = TuxGridDBDataController;
    // Has a getter only: the object belongs to the controller and is changed in place, through the
    // properties registered for TuxDBDataModeController below.
    p.Prop("DataModeController", &C::DataModeController);
    p.Prop("DataSource", &C::GetDataSource, &C::SetDataSource);
    p.Prop("DetailKeyFieldNames", &C::DetailKeyFieldNames, &C::SetDetailKeyFieldNames);
    p.Prop("Filter", &C::GetFilter, &C::SetFilter);
    p.Prop("KeyFieldNames", &C::KeyFieldNames, &C::SetKeyFieldNames);
    p.Prop("MasterKeyFieldNames", &C::MasterKeyFieldNames, &C::SetMasterKeyFieldNames);
    uxRegisterDataControllerProps(p);
    p.Prop(
        "OnDetailHasChildren", [](C* O) { return O->OnDetailHasChildren; },
        [](C* O, TuxDBDataDetailHasChildrenEvent V) { O->OnDetailHasChildren = V; });
  });
  RegisterProps<TuxDBDataModeController>([](TPropBuilder<TuxDBDataModeController>& p) {
    using M = TuxDBDataModeController;
    p.Prop("DetailInSQLMode", &M::DetailInSQLMode, &M::SetDetailInSQLMode).Default(false);
    p.Prop("GridMode", &M::GridMode, &M::SetGridMode).Default(false);
    p.Prop("GridModeBufferCount", &M::GridModeBufferCount, &M::SetGridModeBufferCount).Default(0);
    p.Prop("SmartRefresh", &M::SmartRefresh, &M::SetSmartRefresh).Default(false);
    p.Prop("SyncMode", &M::SyncMode, &M::SetSyncMode).Default(true);
    p.Field("OnDetailFirst", &M::OnDetailFirst);
    p.Field("OnDetailIsCurrentQuery", &M::OnDetailIsCurrentQuery);
  });
  RegisterProps<TuxGridDBTableView>([](TPropBuilder<TuxGridDBTableView>& p) {
    p.Prop("DataController", &TuxGridDBTableView::DataController, &TuxGridDBTableView::SetDataController);
  });
}

// Removes only the entry in the view registry; the registered classes and property tables stay,
// which is why they need not be built again later.
void uxGridUnregisterDBTableViewClasses() {
  if (TuxGridRegisteredViews* R = uxGridRegisteredViews()) R->Unregister(TuxGridDBTableView::StaticClass());
}
