// The option objects, styles and background bitmaps of record/item table
// views, the filter box options, the filtering options and the recent
// filters they keep.
#include <algorithm>
#include <memory>

#include "editors_more/uxfiltercontroldialog.h"
#include "editors_more/uxfilterdialog.h"
#include "grid/uxgridtable.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/streams.h"

namespace {
// The cast gives null for options without a view as well as for a view of another kind, so code
// that uses the result has to test it first.
TuxCustomGridTableView* TableViewOf(TuxCustomGridOptions* Options) {
  return dynamic_cast<TuxCustomGridTableView*>(Options->GridView());
}
}  // namespace

// Generates a setter that returns early when the value is the same, so assigning an unchanged
// option costs no refresh. The field is stored before Changed runs, so whatever Changed sets off
// reads the new value. Kind tells the view how much is affected; the macro pastes Name into both
// F##Name and Set##Name, so field and setter must share that name.
#define UX_SET_OPTION(Class, Name, Type, Kind) \
  void Class::Set##Name(Type Value) {          \
    if (Value == F##Name) return;              \
    F##Name = Value;                           \
    Changed(Kind);                             \
  }
// Works as the setter above, but a negative count becomes 0 before the comparison. With the field
// at 0, setting -3 is therefore no change at all and Changed isn't called.
#define UX_SET_COUNT(Class, Name, Kind) \
  void Class::Set##Name(int Value) {    \
    if (Value < 0) Value = 0;           \
    if (Value == F##Name) return;       \
    F##Name = Value;                    \
    Changed(Kind);                      \
  }

// ===========================================================================
// behaviour

UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, AlwaysShowEditor, bool, vcProperty)
UX_SET_COUNT(TuxCustomGridTableOptionsBehavior, BestFitMaxRecordCount, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, CellHints, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, CopyCaptionsToClipboard, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, DragDropText, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, DragFocusing, TuxGridDragFocusing, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, DragHighlighting, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, DragOpening, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, DragScrolling, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, FocusCellOnCycle, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, FocusFirstCellOnNewRecord, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, GoToNextCellOnEnter, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, ImmediateEditor, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, IncSearchItem, TuxCustomGridTableItem*, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, NavigatorHints, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsBehavior, PullFocusing, bool, vcProperty)

void TuxCustomGridTableOptionsBehavior::SetIncSearch(bool Value) {
  if (Value == FIncSearch) return;
  // A search in progress is cancelled while the option still reads as true; the field changes only
  // afterwards. The view or its controller may be absent, and then there is no search to cancel.
  if (!Value)
    if (TuxCustomGridTableView* V = TableViewOf(this))
      if (V->TableController()) V->TableController()->CancelIncSearching();
  FIncSearch = Value;
  Changed(vcProperty);
}

// The site takes the Tab key itself while Tab moves between cells.
void TuxCustomGridTableOptionsBehavior::SetFocusCellOnTab(bool Value) {
  if (Value == FFocusCellOnTab) return;
  FFocusCellOnTab = Value;
  // Without a site only the field is kept; nothing here passes the key on later.
  if (GridView() && GridView()->Site()) {
    // The set of wanted keys is read, changed by the one key and written back, so the other keys
    // the site takes stay as they are.
    TuxWantedKeys Keys = GridView()->Site()->WantedKeys();
    if (Value)
      Keys << wkTab;
    else
      Keys >> wkTab;
    GridView()->Site()->SetWantedKeys(Keys);
  }
  Changed(vcProperty);
}

// Each option is copied through its setter and not field by field, so side effects such as
// cancelling a search or updating the site's keys happen on the target as well. The base call
// stands outside the test so that its own options are copied too, and so that a source of another
// type is left to the base to handle.
void TuxCustomGridTableOptionsBehavior::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxCustomGridTableOptionsBehavior*>(Source)) {
    SetAlwaysShowEditor(S->AlwaysShowEditor());
    SetBestFitMaxRecordCount(S->BestFitMaxRecordCount());
    SetCellHints(S->CellHints());
    SetCopyCaptionsToClipboard(S->CopyCaptionsToClipboard());
    SetDragDropText(S->DragDropText());
    SetDragFocusing(S->DragFocusing());
    SetDragHighlighting(S->DragHighlighting());
    SetDragOpening(S->DragOpening());
    SetDragScrolling(S->DragScrolling());
    SetFocusCellOnCycle(S->FocusCellOnCycle());
    SetFocusCellOnTab(S->FocusCellOnTab());
    SetFocusFirstCellOnNewRecord(S->FocusFirstCellOnNewRecord());
    SetGoToNextCellOnEnter(S->GoToNextCellOnEnter());
    SetImmediateEditor(S->ImmediateEditor());
    SetIncSearch(S->IncSearch());
    // The item of another view stands for this view's item with its ID.
    TuxCustomGridTableItem* Item = S->IncSearchItem();
    // Item IDs are looked up only when the source's item belongs to a different view; an item of
    // this view, or null, is passed on as it is.
    TuxCustomGridTableView* V = TableViewOf(this);
    if (Item && V && Item->GridView() != V) Item = V->FindItemByID(Item->ID());
    SetIncSearchItem(Item);
    SetNavigatorHints(S->NavigatorHints());
    SetPullFocusing(S->PullFocusing());
  }
  TuxCustomGridOptionsBehavior::Assign(Source);
}

// ===========================================================================
// customizing

UX_SET_OPTION(TuxCustomGridTableOptionsCustomize, ItemFiltering, bool, vcSize)
UX_SET_OPTION(TuxCustomGridTableOptionsCustomize, ItemGrouping, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsCustomize, ItemHiding, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsCustomize, ItemMoving, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsCustomize, ItemSorting, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsCustomize, ItemsQuickCustomization, bool, vcSize)
UX_SET_COUNT(TuxCustomGridTableOptionsCustomize, ItemsQuickCustomizationMaxDropDownCount, vcProperty)

void TuxCustomGridTableOptionsCustomize::Assign(TPersistent* Source) {
  // The setters compare before they notify, so copying from an object with equal settings causes
  // no change messages from this block. A new option of this class needs a line here, or it will
  // be lost when a view is assigned.
  if (auto* S = dynamic_cast<TuxCustomGridTableOptionsCustomize*>(Source)) {
    SetItemFiltering(S->ItemFiltering());
    SetItemGrouping(S->ItemGrouping());
    SetItemHiding(S->ItemHiding());
    SetItemMoving(S->ItemMoving());
    SetItemSorting(S->ItemSorting());
    SetItemsQuickCustomization(S->ItemsQuickCustomization());
    SetItemsQuickCustomizationMaxDropDownCount(S->ItemsQuickCustomizationMaxDropDownCount());
  }
  TuxCustomGridOptions::Assign(Source);
}

// ===========================================================================
// data

UX_SET_OPTION(TuxCustomGridTableOptionsData, Appending, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsData, CancelOnExit, bool, vcProperty)
UX_SET_OPTION(TuxCustomGridTableOptionsData, DeletingConfirmation, bool, vcProperty)

// Editing, deleting and inserting change what the navigators offer.
void TuxCustomGridTableOptionsData::SetDeleting(bool Value) {
  if (Value == FDeleting) return;
  FDeleting = Value;
  // The navigators are refreshed after the field is stored, because their buttons depend on the
  // new value.
  if (TuxCustomGridTableView* V = TableViewOf(this)) V->RefreshNavigators();
  Changed(vcProperty);
}

void TuxCustomGridTableOptionsData::SetEditing(bool Value) {
  if (Value == FEditing) return;
  TuxCustomGridTableView* V = TableViewOf(this);
  // Switching editing off first takes the item out of editing, while FEditing is still true. If
  // the field changed first, the controller would have to close an editor in a view that already
  // says it can't edit.
  if (!Value && V && V->TableController()) V->TableController()->SetEditingItem(nullptr);
  FEditing = Value;
  // The view was looked up once above and may be null; the option is then just stored.
  if (V) V->RefreshNavigators();
  Changed(vcProperty);
}

void TuxCustomGridTableOptionsData::SetInserting(bool Value) {
  if (Value == FInserting) return;
  FInserting = Value;
  // Same order as for deleting: store, refresh the navigators, then report the change.
  if (TuxCustomGridTableView* V = TableViewOf(this)) V->RefreshNavigators();
  Changed(vcProperty);
}

void TuxCustomGridTableOptionsData::Assign(TPersistent* Source) {
  // Deleting, editing and inserting go through the setters above, so a copy that turns editing off
  // also ends an edit running in the target view.
  if (auto* S = dynamic_cast<TuxCustomGridTableOptionsData*>(Source)) {
    SetAppending(S->Appending());
    SetCancelOnExit(S->CancelOnExit());
    SetDeleting(S->Deleting());
    SetDeletingConfirmation(S->DeletingConfirmation());
    SetEditing(S->Editing());
    SetInserting(S->Inserting());
  }
  TuxCustomGridOptionsData::Assign(Source);
}

// ===========================================================================
// selection

UX_SET_OPTION(TuxCustomGridTableOptionsSelection, HideFocusRect, bool, vcLayout)
UX_SET_OPTION(TuxCustomGridTableOptionsSelection, HideSelection, bool, vcLayout)
UX_SET_OPTION(TuxCustomGridTableOptionsSelection, InvertSelect, bool, vcLayout)
UX_SET_OPTION(TuxCustomGridTableOptionsSelection, UnselectFocusedRecordOnExit, bool, vcProperty)

void TuxCustomGridTableOptionsSelection::SetCellSelect(bool Value) {
  // Keeps the focused item in step with the option. Switching cell selection off leaves no item
  // focused, so just the record has the focus; switching it on gives the focus to an item, but
  // only when none has it yet, so an existing focus isn't moved.
  if (Value == FCellSelect) return;
  FCellSelect = Value;
  if (TuxCustomGridTableView* V = TableViewOf(this))
    if (TuxCustomGridTableController* C = V->TableController()) {
      if (!Value)
        C->SetFocusedItem(nullptr);
      else if (!C->FocusedItem())
        C->FocusNextItem(-1, true, false);
    }
  Changed(vcProperty);
}

// The value isn't kept in this object: it lives in the data controller, and this getter reads it
// from there. Without a view or a controller it is false.
bool TuxCustomGridTableOptionsSelection::MultiSelect() const {
  TuxCustomGridView* V = GridView();
  return V && V->DataController() && V->DataController()->MultiSelect();
}

void TuxCustomGridTableOptionsSelection::SetMultiSelect(bool Value) {
  // The comparison uses the getter, as there is no field here. A change made directly on the data
  // controller is therefore seen too, and setting the value it already has does nothing.
  if (Value == MultiSelect()) return;
  if (GridView() && GridView()->DataController()) GridView()->DataController()->SetMultiSelect(Value);
  Changed(vcProperty);
}

void TuxCustomGridTableOptionsSelection::Assign(TPersistent* Source) {
  // MultiSelect is copied like the rest, but ends up in the target's data controller, so the two
  // views need not share one.
  if (auto* S = dynamic_cast<TuxCustomGridTableOptionsSelection*>(Source)) {
    SetCellSelect(S->CellSelect());
    SetHideFocusRect(S->HideFocusRect());
    SetHideSelection(S->HideSelection());
    SetInvertSelect(S->InvertSelect());
    SetMultiSelect(S->MultiSelect());
    SetUnselectFocusedRecordOnExit(S->UnselectFocusedRecordOnExit());
  }
  TuxCustomGridOptionsSelection::Assign(Source);
}

// ===========================================================================
// view

UX_SET_OPTION(TuxCustomGridTableOptionsView, CellAutoHeight, bool, vcSize)
UX_SET_OPTION(TuxCustomGridTableOptionsView, CellEndEllipsis, bool, vcLayout)
UX_SET_COUNT(TuxCustomGridTableOptionsView, CellTextMaxLineCount, vcSize)
UX_SET_OPTION(TuxCustomGridTableOptionsView, FocusRect, bool, vcLayout)
UX_SET_OPTION(TuxCustomGridTableOptionsView, ItemCaptionAutoHeight, bool, vcSize)
UX_SET_OPTION(TuxCustomGridTableOptionsView, ItemCaptionEndEllipsis, bool, vcLayout)
UX_SET_OPTION(TuxCustomGridTableOptionsView, Navigator, bool, vcSize)
UX_SET_COUNT(TuxCustomGridTableOptionsView, NavigatorOffset, vcSize)
UX_SET_OPTION(TuxCustomGridTableOptionsView, ShowEditButtons, TuxGridShowEditButtons, vcSize)

void TuxCustomGridTableOptionsView::Assign(TPersistent* Source) {
  // CellTextMaxLineCount and NavigatorOffset pass through the clamping setters; the others are
  // stored as they come. Options that alter the room cells or bars take report vcSize, those that
  // alter only the drawing report vcLayout.
  if (auto* S = dynamic_cast<TuxCustomGridTableOptionsView*>(Source)) {
    SetCellAutoHeight(S->CellAutoHeight());
    SetCellEndEllipsis(S->CellEndEllipsis());
    SetCellTextMaxLineCount(S->CellTextMaxLineCount());
    SetFocusRect(S->FocusRect());
    SetItemCaptionAutoHeight(S->ItemCaptionAutoHeight());
    SetItemCaptionEndEllipsis(S->ItemCaptionEndEllipsis());
    SetNavigator(S->Navigator());
    SetNavigatorOffset(S->NavigatorOffset());
    SetShowEditButtons(S->ShowEditButtons());
  }
  TuxCustomGridOptionsView::Assign(Source);
}

// ===========================================================================
// styles

TuxCustomGridTableView* TuxCustomGridTableViewStyles::TableView() const {
  // Null when the styles have no view or the view is of another kind; the event calls pass this
  // value on to their handlers.
  return dynamic_cast<TuxCustomGridTableView*>(GetGridView());
}

// A slot is read through the general GetValue, so the cast gives null for an empty slot as well as
// for a value that isn't a TuxStyle.
TuxStyle* TuxCustomGridTableViewStyles::StyleOf(int Index) const { return dynamic_cast<TuxStyle*>(GetValue(Index)); }

void TuxCustomGridTableViewStyles::SetStyleOf(int Index, TuxStyle* Value) { SetValue(Index, Value); }

void TuxCustomGridTableViewStyles::SetOnGetContentStyle(const TuxGridGetCellStyleEvent& Value) {
  // Comparing handlers first avoids a refresh when the same one is set again. The styles object
  // can be without a view, and then the handler is just stored.
  if (Value == FOnGetContentStyle) return;
  FOnGetContentStyle = Value;
  if (GetGridView()) GetGridView()->Changed(vcProperty);
}

void TuxCustomGridTableViewStyles::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxCustomGridTableViewStyles*>(Source)) {
    // The loop relies on the slot numbers from Content to Selection being consecutive. A slot
    // added outside that range isn't copied unless it gets its own line.
    for (int I = Content; I <= Selection; ++I) SetValue(I, S->GetValue(I));
    SetOnGetContentStyle(S->OnGetContentStyle());
  }
  TuxCustomGridViewStyles::Assign(Source);
}

// Fills in the look a slot has before its own style is applied. Data is untyped and its meaning
// depends on Index: a record for Content, a TuxGridDataCellPos for the even, odd, inactive and
// selection slots. A caller that passes the wrong kind isn't caught by the compiler.
void TuxCustomGridTableViewStyles::GetDefaultViewParams(int Index, void* Data, TuxPaintParams& Params) {
  TuxCustomGridViewStyles::GetDefaultViewParams(Index, Data, Params);
  TuxLookAndFeelPainterClass P = LookAndFeelPainter();
  // The cell a selection or inactive style is asked for starts from its content.
  auto CellContent = [&] {
    // With null Data there is no cell to start from, and Params stays as the base class filled it.
    if (auto* Pos = static_cast<TuxGridDataCellPos*>(Data))
      GetCellContentParams(Pos->GridRecord, Pos->Item, Params);
  };
  switch (Index) {
    case Content:
      Params.Color = P->DefaultContentColor();
      Params.TextColor = P->DefaultContentTextColor();
      break;
    // The even and odd slots have no defaults of their own: they start from the Content slot, so a
    // style that sets only a colour for odd records takes the rest from Content.
    case ContentEven:
    case ContentOdd:
      // The data of these is a cell position; Content's is the record.
      if (auto* Pos = static_cast<TuxGridDataCellPos*>(Data))
        GetViewParams(Content, Pos->GridRecord, nullptr, Params);
      else
        GetViewParams(Content, nullptr, nullptr, Params);
      break;
    case FilterBox:
      Params.Color = P->DefaultFilterBoxColor();
      Params.TextColor = P->DefaultFilterBoxTextColor();
      break;
    case Inactive:
      // The cell's content is fetched first and then only the two colours are replaced. In the
      // reverse order the content would overwrite the inactive colours.
      CellContent();
      Params.Color = P->DefaultInactiveColor();
      Params.TextColor = P->DefaultInactiveTextColor();
      break;
    case IncSearch:
      Params.Color = clDefault;
      Params.TextColor = clDefault;
      break;
    case Selection:
      // As for the inactive colours, the content comes first so that everything except the two
      // colours stays what the cell shows unselected.
      CellContent();
      Params.Color = P->DefaultSelectionColor();
      Params.TextColor = P->DefaultSelectionTextColor();
      break;
    default:
      break;
  }
}

void TuxCustomGridTableViewStyles::GetContentParams(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem,
                                                    TuxPaintParams& AParams) {
  TuxStyle* Style = nullptr;
  // The handler is asked only when there is a record, and may leave Style null. Whatever it gives
  // goes along to GetViewParams whichever slot is chosen below.
  if (ARecord && FOnGetContentStyle) FOnGetContentStyle(TableView(), ARecord, AItem, Style);
  // Records count from 0, so indexes 0, 2 and 4 use ContentEven and 1, 3 and 5 use ContentOdd. The
  // -1 for a missing record is no slot number.
  const int Parity = ARecord ? (ARecord->Index % 2 == 0 ? ContentEven : ContentOdd) : -1;
  // ARecord is tested before the slot is read, which keeps the -1 away from GetValue. An empty
  // even or odd slot falls back to Content, whose data is the bare record and not a cell position.
  if (ARecord && GetValue(Parity)) {
    // The position is a local that lasts just for the call below, so nothing reached from there
    // may keep its address.
    TuxGridDataCellPos Pos(ARecord, AItem);
    GetViewParams(Parity, &Pos, Style, AParams);
  } else {
    GetViewParams(Content, ARecord, Style, AParams);
  }
}

void TuxCustomGridTableViewStyles::GetCellContentParams(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem,
                                                        TuxPaintParams& AParams) {
  // The item's own styles have the first word; a missing item, or one without styles, takes the
  // view's content. Going through the item is what lets a column look different from its
  // neighbours.
  if (AItem && AItem->Styles())
    AItem->Styles()->GetContentParams(ARecord, AParams);
  else
    GetDefaultItemContentParams(ARecord, AItem, AParams);
}

// Picks between selected and plain looks for one cell. With AUseViewInfo the laid-out cell itself
// is asked whether it is selected; otherwise the view works it out from the record and item, which
// needs no cell on screen.
void TuxCustomGridTableViewStyles::GetDataCellParams(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem,
                                                     TuxPaintParams& AParams, bool AUseViewInfo,
                                                     TuxCustomGridCellViewInfo* ACellViewInfo) {
  TuxCustomGridTableView* V = TableView();
  bool Selected = false;
  if (AUseViewInfo)
    Selected = ACellViewInfo && TuxCustomGridTableView::CellSelected(ACellViewInfo);
  else
    Selected = V && V->DrawSelected(ARecord, AItem, ACellViewInfo, false);
  if (Selected) {
    TuxGridDataCellPos Pos(ARecord, AItem);
    // A selected cell uses the Selection colours while its record is drawn as active and the
    // Inactive ones otherwise. Both slots expect a cell position as data, hence Pos.
    GetViewParams(V && V->DrawRecordActive(ARecord) ? Selection : Inactive, &Pos, nullptr, AParams);
  } else {
    GetCellContentParams(ARecord, AItem, AParams);
  }
}

void TuxCustomGridTableViewStyles::GetDefaultItemContentParams(TuxCustomGridRecord* ARecord,
                                                               TuxCustomGridTableItem* AItem, TuxPaintParams& AParams) {
  // The end of the chain for items without styles: the view's own handler and its even, odd and
  // content slots decide.
  GetContentParams(ARecord, AItem, AParams);
}

// ===========================================================================
// background bitmaps

void TuxCustomGridTableBackgroundBitmaps::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxCustomGridTableBackgroundBitmaps*>(Source)) {
    // Just the two slots this class adds are copied here; the base copies its own below.
    SetValue(Content, S->GetValue(Content));
    SetValue(FilterBox, S->GetValue(FilterBox));
  }
  TuxCustomGridBackgroundBitmaps::Assign(Source);
}

// Bitmap slots and style slots are numbered separately, and this maps the first onto the second. A
// new bitmap slot needs a case here, or its number is handed to the base, which doesn't know it.
int TuxCustomGridTableBackgroundBitmaps::GetBitmapStyleIndex(int Index) {
  switch (Index) {
    case Content:
      return TuxCustomGridTableViewStyles::Content;
    case FilterBox:
      return TuxCustomGridTableViewStyles::FilterBox;
    default:
      return TuxCustomGridBackgroundBitmaps::GetBitmapStyleIndex(Index);
  }
}

// ===========================================================================
// filter box

UX_SET_OPTION(TuxGridFilterBox, CustomizeDialog, bool, vcLayout)
UX_SET_COUNT(TuxGridFilterBox, MRUItemsListDropDownCount, vcProperty)

// The bar coming, going or moving shifts everything else on the site: the
// whole site is painted again once the new layout is in.
void TuxGridFilterBox::SetPosition(TuxGridFilterPosition Value) {
  if (Value == FPosition) return;
  FPosition = Value;
  Changed(vcLayout);
  // While the view is loading nothing is painted, as more properties are still to come.
  if (GridView() && !GridView()->IsLoading() && GridView()->Painter()) GridView()->Painter()->Invalidate();
}

void TuxGridFilterBox::SetVisible(TuxGridFilterVisible Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  // Showing or hiding the bar changes the room left for the records, so this reports vcSize where
  // a move reports vcLayout.
  Changed(vcSize);
  if (GridView() && !GridView()->IsLoading() && GridView()->Painter()) GridView()->Painter()->Invalidate();
}

void TuxGridFilterBox::Assign(TPersistent* Source) {
  // The order is the reverse of the other option classes here, with the base first. The four
  // settings below still run only for a source of the same type.
  TuxCustomGridOptions::Assign(Source);
  if (auto* S = dynamic_cast<TuxGridFilterBox*>(Source)) {
    SetCustomizeDialog(S->CustomizeDialog());
    SetMRUItemsListDropDownCount(S->MRUItemsListDropDownCount());
    SetPosition(S->Position());
    SetVisible(S->Visible());
  }
}

// ===========================================================================
// recent filters

namespace {
// Gives the stored form of a filter as a byte string. The length is passed explicitly, so zero
// bytes inside the data don't cut it short.
AnsiString CriteriaBytes(TuxFilterCriteria* Criteria) {
  TMemoryStream S;
  Criteria->SaveToStream(&S);
  return AnsiString(static_cast<const char*>(S.Memory()), static_cast<std::size_t>(S.Size()));
}
}  // namespace

TuxGridFilterMRUItem::TuxGridFilterMRUItem(TuxGridFilterMRUItems* AOwner, TuxFilterCriteria* AFilter) : FOwner(AOwner) {
  TuxCustomGridTableView* V = AOwner ? AOwner->GridView() : nullptr;
  if (!V || !V->DataController()) throw EInvalidOperation("A recent filter needs a view with a data controller");
  // The entry has a filter object of its own, made by the view's data controller, so it has the
  // type that controller works with. This is why a view and controller are demanded above. With a
  // null AFilter the entry stays an empty filter.
  FFilter = V->DataController()->CreateFilter();
  if (AFilter) FFilter->Assign(AFilter);
}

TuxGridFilterMRUItem::~TuxGridFilterMRUItem() { delete FFilter; }

bool TuxGridFilterMRUItem::Equals(TuxMRUItem* Item) {
  // An entry of another type, or null, is not equal.
  auto* O = dynamic_cast<TuxGridFilterMRUItem*>(Item);
  return O && EqualsFilter(O->FFilter);
}

bool TuxGridFilterMRUItem::EqualsFilter(TuxFilterCriteria* AFilter) {
  if (!AFilter) return false;
  // Two filters count as equal when they would be saved as the same bytes. Anything that reaches
  // the stream thus makes a difference, even where both would let the same records through.
  const AnsiString A = CriteriaBytes(FFilter), B = CriteriaBytes(AFilter);
  return A.size() == B.size() && A == B;
}

TuxCustomGridTableView* TuxGridFilterMRUItems::GridView() const {
  return FFiltering ? FFiltering->TableView() : nullptr;
}

void TuxGridFilterMRUItems::AddFilter(TuxFilterCriteria* Criteria) {
  // An empty filter would be an entry that filters nothing, so it isn't kept.
  if (!Criteria || Criteria->IsEmpty()) return;
  Add(new TuxGridFilterMRUItem(this, Criteria));
  RefreshOfferedItems();
}

// Rebuilds the list offered to the user: the kept entries in their order, without any that equals
// the current filter. With A, B and C kept and B in force, A and C are offered. It has to run
// whenever the kept entries or the current filter change.
void TuxGridFilterMRUItems::RefreshOfferedItems() {
  // The count is taken before clearing, so that the filtering options hear of it only if the
  // number offered differs. Each EqualsFilter call saves both filters to memory, so the cost grows
  // with the number of entries.
  const int OldCount = OfferedItemCount();
  FOfferedItems.clear();
  TuxCustomGridTableView* V = GridView();
  TuxFilterCriteria* Current = V && V->DataController() ? V->DataController()->Filter() : nullptr;
  for (int I = 0; I < Count(); ++I)
    if (!Current || !Items(I)->EqualsFilter(Current)) FOfferedItems.push_back(Items(I));
  if (OfferedItemCount() != OldCount && FFiltering) FFiltering->MRUItemsOfferedCountChanged(OldCount, OfferedItemCount());
}

void TuxGridFilterMRUItems::Delete(int Index) {
  TuxGridFilterMRUItem* Item = Items(Index);
  // The offered list holds plain pointers to the entries, so the pointer is taken out before the
  // base deletes the entry; otherwise it would dangle until the next refresh.
  FOfferedItems.erase(std::remove(FOfferedItems.begin(), FOfferedItems.end(), Item), FOfferedItems.end());
  TuxMRUItems::Delete(Index);
}

void TuxGridFilterMRUItems::Clear() {
  // Emptied first for the same reason as in Delete: the entries it points to go away in the next
  // call.
  FOfferedItems.clear();
  TuxMRUItems::Clear();
}

void TuxGridFilterMRUItems::DeleteEmptyItems() {
  const int OldCount = Count();
  // Runs from the end, so deleting an entry doesn't shift the ones still to be looked at. Going
  // forward, deleting index 2 would move entry 3 into its place and skip it.
  for (int I = Count() - 1; I >= 0; --I)
    if (Items(I)->Filter()->IsEmpty()) Delete(I);
  if (Count() != OldCount) RefreshOfferedItems();
}

// ===========================================================================
// filtering options

TuxCustomGridTableFiltering::TuxCustomGridTableFiltering(TuxCustomGridView* AGridView)
    : TuxCustomGridOptions(AGridView) {}

// The list is made only after construction, and until then FMRUItems can't be used: methods such
// as RefreshMRUItems and SetMRUItemsListCount call it without a null test.
void TuxCustomGridTableFiltering::AfterConstruction() {
  TuxCustomGridOptions::AfterConstruction();
  FMRUItems = dynamic_cast<TuxGridFilterMRUItems*>(GetMRUItemsClass()->Create(this));
  // The cast is null when GetMRUItemsClass names a class that isn't a TuxGridFilterMRUItems.
  // Failing here spares the other methods that test.
  if (!FMRUItems) throw EInvalidOperation("Cannot create the recent filters of the view");
  // The default count limits the list from the start.
  FMRUItems->SetMaxCount(FMRUItemsListCount + 1);
}

TuxCustomGridTableFiltering::~TuxCustomGridTableFiltering() { delete FMRUItems; }

// The helper takes a plain pointer, hence the const_cast; nothing is changed through it.
TuxCustomGridTableView* TuxCustomGridTableFiltering::TableView() const { return TableViewOf(const_cast<TuxCustomGridTableFiltering*>(this)); }

UX_SET_OPTION(TuxCustomGridTableFiltering, ItemMRUItemsList, bool, vcProperty)
UX_SET_COUNT(TuxCustomGridTableFiltering, ItemPopupDropDownWidth, vcProperty)
UX_SET_COUNT(TuxCustomGridTableFiltering, ItemPopupMaxDropDownItemCount, vcProperty)
UX_SET_OPTION(TuxCustomGridTableFiltering, MRUItemsList, bool, vcSize)

void TuxCustomGridTableFiltering::SetItemMRUItemsListCount(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FItemMRUItemsListCount) return;
  FItemMRUItemsListCount = Value;
  // The recent values are kept per item, in its data binding, so the new limit is passed to each
  // item that has one.
  if (TuxCustomGridTableView* V = TableView())
    for (int I = 0; I < V->ItemCount(); ++I)
      if (TuxGridItemDataBinding* B = V->Items(I)->DataBinding()) B->FilterValueMRU()->SetMaxCount(Value);
  Changed(vcProperty);
}

// With a Value of 5 the list keeps up to 6 filters, so five can still be offered when the current
// one is among them. 0 is a case of its own: it keeps none, where 0 + 1 would still hold one.
void TuxCustomGridTableFiltering::SetMRUItemsListCount(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FMRUItemsListCount) return;
  FMRUItemsListCount = Value;
  // The extra entry is the current filter, which is never offered.
  FMRUItems->SetMaxCount(Value == 0 ? 0 : Value + 1);
  // A smaller limit can drop entries, so the offered list is rebuilt before Changed lets the view
  // use it.
  FMRUItems->RefreshOfferedItems();
  Changed(vcProperty);
}

// Copies the settings but not the recent filters themselves. Here the base is called only for a
// source of another type.
void TuxCustomGridTableFiltering::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxCustomGridTableFiltering*>(Source)) {
    SetItemMRUItemsList(S->ItemMRUItemsList());
    SetItemMRUItemsListCount(S->ItemMRUItemsListCount());
    SetItemPopupDropDownWidth(S->ItemPopupDropDownWidth());
    SetItemPopupMaxDropDownItemCount(S->ItemPopupMaxDropDownItemCount());
    SetMRUItemsList(S->MRUItemsList());
    SetMRUItemsListCount(S->MRUItemsListCount());
  } else {
    TuxCustomGridOptions::Assign(Source);
  }
}

void TuxCustomGridTableFiltering::RefreshMRUItems() { FMRUItems->RefreshOfferedItems(); }

TClass TuxCustomGridTableFiltering::GetMRUItemsClass() { return TuxGridFilterMRUItems::StaticClass(); }

// The option has to be on and something has to be offered: a list holding only the current filter
// counts as none.
bool TuxCustomGridTableFiltering::HasMRUItems() { return FMRUItemsList && FMRUItems->OfferedItemCount() > 0; }

void TuxCustomGridTableFiltering::MRUItemsOfferedCountChanged(int OldCount, int NewCount) {
  // Only the step between none and some changes what HasMRUItems says, so only that reports a size
  // change. Going from 0 to 1 or 2 to 0 does; going from 2 to 3 doesn't.
  if (FMRUItemsList && (OldCount == 0 || NewCount == 0)) Changed(vcSize);
}

void TuxCustomGridTableFiltering::AddFilterToMRU(TuxFilterCriteria* Criteria) {
  // Null stands for the filter in force in the data controller. An empty filter is dropped later,
  // in AddFilter.
  if (!Criteria) {
    TuxCustomGridTableView* V = TableView();
    if (!V || !V->DataController()) return;
    Criteria = V->DataController()->Filter();
  }
  FMRUItems->AddFilter(Criteria);
}

// Called by the filter builder dialog when its filter is applied; the sender isn't used. The
// filter is switched on before it is remembered.
void TuxCustomGridTableFiltering::ApplyBuilderFilter(TObject*) {
  TuxCustomGridTableView* V = TableView();
  if (!V || !V->DataController()) return;
  V->DataController()->Filter()->SetActive(true);
  AddFilterToMRU(nullptr);
}

// Chooses how a filter is edited: first a handler of the view may do it all, then the builder
// dialog serves a call without an item or a filter too complex for the simple dialog, and
// otherwise the simple dialog edits the condition of the one item.
void TuxCustomGridTableFiltering::RunCustomizeDialog(TuxCustomGridTableItem* Item) {
  TuxCustomGridTableView* V = TableView();
  if (!V || !V->DataController()) return;
  if (V->DoFilterDialogShow(Item)) return;
  TuxDataFilterCriteria* F = V->DataController()->Filter();
  TFont* Font = V->GridControl() ? V->GridControl()->Font() : nullptr;
  if (!Item || uxFilterNeedsFilterBuilder(F)) {
    if (V->DoFilterCustomization()) return;
    // The dialog keeps its own caption.
    uxShowFilterControlDialog(V, V->GridControl() ? V->GridControl()->LookAndFeel() : nullptr, clDefault,
                              TNotifyEvent(this, &TuxCustomGridTableFiltering::ApplyBuilderFilter),
                              V->OnFilterControlDialogShow, "", Font);
    // Activation and remembering are left to ApplyBuilderFilter, which the dialog was given, so
    // nothing more is done here.
    return;
  }
  if (uxShowFilterDialog(F, Item, Item->GetProperties(), Item->Caption(), Item->DataBinding()->ValueTypeClass(),
                         V->GridControl() ? V->GridControl()->LookAndFeel() : nullptr, Font)) {
    // Reached only when the simple dialog returns true; otherwise the filter isn't activated or
    // remembered from here.
    F->SetActive(true);
    AddFilterToMRU(nullptr);
  }
}

// Older descriptions kept these here; they are read into their new places.
void TuxCustomGridTableFiltering::DefineProperties(TFiler* Filer) {
  TuxCustomGridOptions::DefineProperties(Filer);
  TuxCustomGridTableView* V = TableView();
  // A view that isn't a table view has no filter box; the readers below then get null.
  auto Box = [V] { return V ? V->FilterBox() : nullptr; };
  // The null writer and the false say that this entry is read but not written back, so a saved
  // description uses the new places.
  Filer->DefineProperty(
      "CustomizeDialog", [Box](TReader* R) {
        // The value is read even when there is no box to take it; skipping the read would leave
        // the stream in the middle of this property.
        const bool B = R->ReadBoolean();
        if (Box()) Box()->SetCustomizeDialog(B);
      },
      nullptr, false);
  // These widths and counts stay in this object under new names, so they go to its own setters,
  // which also clamp negative values to 0.
  Filer->DefineProperty(
      "DropDownWidth", [this](TReader* R) { SetItemPopupDropDownWidth(R->ReadInteger()); }, nullptr, false);
  Filer->DefineProperty(
      "MaxDropDownCount", [this](TReader* R) { SetItemPopupMaxDropDownItemCount(R->ReadInteger()); }, nullptr, false);
  Filer->DefineProperty(
      "MRUItemsListDropDownCount", [Box](TReader* R) {
        const int N = R->ReadInteger();
        if (Box()) Box()->SetMRUItemsListDropDownCount(N);
      },
      nullptr, false);
  Filer->DefineProperty(
      "Position", [Box](TReader* R) {
        const AnsiString Ident = R->ReadIdent();
        // GetEnumValue gives -1 for a name the type doesn't have. That stops the reading with an
        // error, where casting it would store a value outside the enumeration.
        const int Value = GetEnumValue(TEnumNames<TuxGridFilterPosition>::Info(), Ident);
        if (Value < 0) throw EReadError("Invalid property value \"" + Ident + "\" of Position");
        if (Box()) Box()->SetPosition(static_cast<TuxGridFilterPosition>(Value));
      },
      nullptr, false);
  Filer->DefineProperty(
      "Visible", [Box](TReader* R) {
        const AnsiString Ident = R->ReadIdent();
        // Same steps as for Position: read the identifier, reject an unknown name, then set it if
        // there is a box.
        const int Value = GetEnumValue(TEnumNames<TuxGridFilterVisible>::Info(), Ident);
        if (Value < 0) throw EReadError("Invalid property value \"" + Ident + "\" of Visible");
        if (Box()) Box()->SetVisible(static_cast<TuxGridFilterVisible>(Value));
      },
      nullptr, false);
}

#undef UX_SET_OPTION
#undef UX_SET_COUNT
