/*
 * Fills the drop-down lists of a table view and acts on the line chosen: the values to filter one
 * item by, the recent filters, and check lists that show and hide items. A popup fills its list in
 * InitPopup and stores an object or a number with each line, by which ItemClicked finds what was
 * chosen. Long value lists are read in slices: FillItems starts a loader, a timer drives it on,
 * and ListBuilt puts the whole list in place. The loader works on FValueList, so it has to go
 * before that list is freed.
 */
#include "grid/uxgridfilterpopup.h"

#include <algorithm>
#include <cstdint>

#include "data/uxcustomdata.h"
#include "data/uxdataconsts.h"
#include "framework/uxclasses.h"
#include "framework/uxtimers.h"
#include "grid/uxgridcells.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgridtable.h"
#include "grid/uxgridtableview.h"
#include "platform/classes/classes.h"
#include "platform/win/system.h"

namespace {

// Gives null for a null view and for a view that isn't a table view, so callers test the result
// before using it.
TuxCustomGridTableView* TableViewOf(TuxCustomGridView* V) { return dynamic_cast<TuxCustomGridTableView*>(V); }

void StyleWithoutBorders(TuxContainer* C) {
  // All three states are set, or a border would come back once the control is focused or under the
  // mouse.
  for (TuxContainerStyle* S : {C->Style(), C->StyleFocused(), C->StyleHot()}) {
    S->SetBorderStyle(cbsNone);
    S->SetHotTrack(false);
    S->SetTransparentBorder(false);
  }
}

}  // namespace

// ---- TuxGridFilterPopupListBox ----

TuxGridFilterPopupListBox::TuxGridFilterPopupListBox(TuxGridFilterPopup* APopup)
    : TuxGridPopupListBox(APopup), FFilterPopup(APopup) {}

void TuxGridFilterPopupListBox::PaintItem(TuxCanvas* ACanvas, int Index, TOwnerDrawState State, TRect R) {
  TuxDataFilterValueList* L = FFilterPopup ? FFilterPopup->ValueList() : nullptr;
  // Index is a line of the list box, while the value list is indexed by entry; the two may differ,
  // so the line is translated first.
  const int Entry = FFilterPopup ? FFilterPopup->EntryIndexOfLine(Index) : -1;
  if (!L || Entry < 0 || L->GetItem(Entry).Kind != fveRecentSeparator) {
    TuxGridPopupListBox::PaintItem(ACanvas, Index, State, R);
    return;
  }
  ACanvas->FillRect(R);
  // Centres a group three pixels high: a line, a gap and a second line. For a row from 20 to 36,
  // (20 + 36 - 3) / 2 gives 26, so the lines are drawn at 26 and 28.
  const int Y = (R.top + R.bottom - 3) / 2;
  ACanvas->FillRect(TRect{R.left, Y, R.right, Y + 1}, clBtnShadow);
  ACanvas->FillRect(TRect{R.left, Y + 2, R.right, Y + 3}, clBtnShadow);
}

// ---- TuxGridFilterPopup ----

TuxGridFilterPopup::TuxGridFilterPopup(TuxCustomGridView* AGridView) : TuxCustomGridPopup(AGridView) {
  SetHorzAlignment(palFar);
}

// The budget handed to each Step of the loader, both for the first try in FillItems and for each
// timer tick. It is static, so one value serves all popups; a larger one holds up keys and
// repaints for longer at a time.
double TuxGridFilterPopup::BuildSlice = 0.03;

void TuxGridFilterPopup::AfterConstruction() {
  TuxCustomGridPopup::AfterConstruction();
  // Created without an owner, so the destructor has to delete it.
  FStrings = new TStringList;
  FListBox = NewObject<TuxGridFilterPopupListBox>(this);
  FListBox->OnItemChosen = TuxGridPopupListBoxItemEvent(this, &TuxGridFilterPopup::ListItemChosen);
  FBuildTimer = NewObject<TuxTimer>(this);
  // Off until FillItems leaves a loader unfinished; otherwise the timer would tick with nothing to
  // read.
  FBuildTimer->SetEnabled(false);
  FBuildTimer->SetInterval(1);
  FBuildTimer->SetOnTimer(TNotifyEvent(this, &TuxGridFilterPopup::BuildStep));
}

TuxGridFilterPopup::~TuxGridFilterPopup() {
  // The loader holds a pointer to FValueList, so it goes first.
  FLoader.reset();
  FreeValueList();
  delete FStrings;
  FStrings = nullptr;
}

// Can be called at any time and more than once. It leaves FValueList with whatever has been read
// so far, so freeing or replacing that list is up to the caller.
void TuxGridFilterPopup::StopBuilding() {
  FLoader.reset();
  if (FBuildTimer) FBuildTimer->SetEnabled(false);
}

void TuxGridFilterPopup::BuildStep(TObject*) {
  // A tick that finds no loader only switches the timer off.
  if (!FLoader) {
    StopBuilding();
    return;
  }
  bool Done = false;
  try {
    Done = FLoader->Step(BuildSlice);
  } catch (...) {
    // Stopped before the exception goes on; with the timer still running, the next tick would try
    // the failed reading again.
    StopBuilding();
    ClosePopup();
    throw;
  }
  // The timer stays on, and the next tick goes on where this one stopped.
  if (!Done) return;
  // The loader is dropped before the list is shown, so no further tick can add to a finished list.
  StopBuilding();
  ListBuilt();
}

// Replaces the lines made from a partly read list with those of the whole one, then fits the open
// popup to its new size.
void TuxGridFilterPopup::ListBuilt() {
  if (!FItem || !FValueList) return;
  TuxGridItemDataBinding* B = FItem->DataBinding();
  B->FilterValuesLoaded(FValueList, false);
  // A line the user moved to meanwhile stays chosen: its entry is found
  // again among the lines of the whole list.
  const int Line = FListBox->ItemIndex();
  // FFirstLine is the line InitPopup selected, so another line means that the user has moved. This
  // has to be read before FilterStringsOf makes FStrings anew, because EntryIndexOfLine looks the
  // line up in the old strings.
  const int Moved = Line != FFirstLine ? EntryIndexOfLine(Line) : -1;
  // The kind is remembered and not the position, which can shift as entries are added. -1 means
  // that the user hasn't moved or that the line has no entry, and then the line of the current
  // filter is selected.
  const int MovedKind = Moved >= 0 ? FValueList->GetItem(Moved).Kind : -1;
  B->FilterStringsOf(FStrings, FValueList);
  AdjustSize();
  FListBox->SetItems(FStrings);
  FListBox->SetItemIndex(MovedKind >= 0 ? FValueList->IndexOfKind(static_cast<TuxFilterValueEntryKind>(MovedKind))
                                        : GetSelectedIndex());
  if (!Visible()) return;
  // The longer list can change the popup's size, so its place is worked out again and kept within
  // the work area.
  CalculateSize();
  TPoint P;
  CalculatePosition(P);
  CorrectBoundsToWorkArea(P);
  SetBounds(P.x, P.y, Width(), Height());
}

void TuxGridFilterPopup::FreeValueList() {
  delete FValueList;
  // Set to null because the other methods take a null list as an empty one; EntryIndexOfLine then
  // answers -1 for every line.
  FValueList = nullptr;
}

TuxCustomGridTableView* TuxGridFilterPopup::TableView() const { return TableViewOf(GridView()); }

// Turns a line of the list box into an index in FValueList, or -1 when there is none. A line that
// carries 5 gives entry 5 while the list has six or more entries, and -1 when it has only five.
int TuxGridFilterPopup::EntryIndexOfLine(int Line) const {
  if (!FStrings || !FValueList || Line < 0 || Line >= FStrings->Count()) return -1;
  // The object stored with a line is a number cast to a pointer, not an object: it must never be
  // dereferenced or freed.
  const auto Entry = static_cast<int>(reinterpret_cast<std::intptr_t>(FStrings->Objects(Line)));
  return Entry >= 0 && Entry < FValueList->GetCount() ? Entry : -1;
}

void TuxGridFilterPopup::InitPopup() {
  FItem = nullptr;
  // The owner tells which item is being filtered. When it doesn't implement the interface, FItem
  // stays null and the list comes out empty.
  if (auto* Source = dynamic_cast<IuxGridFilterPopupSource*>(Owner())) FItem = Source->GetItem();
  ShowHourglassCursor();
  // Restores the cursor even when reading the values throws.
  TuxFinally Restore([] { HideHourglassCursor(); });
  TuxCustomGridPopup::InitPopup();
  FillItems();
  AdjustSize();
  FListBox->SetItems(FStrings);
  FListBox->SetItemIndex(GetSelectedIndex());
  // Read back from the list box after the selection is made, for ListBuilt to compare with later.
  FFirstLine = FListBox->ItemIndex();
}

// Stops the reading first, so that no tick fills a closed list. FStrings and FValueList are kept
// until the next FillItems or the destructor.
void TuxGridFilterPopup::ClosePopup() {
  StopBuilding();
  TuxCustomGridPopup::ClosePopup();
  if (FListBox && FListBox->GetInnerListBox()->HandleAllocated()) FListBox->Clear();
}

void TuxGridFilterPopup::FillItems() {
  // Has to come before FreeValueList: a loader left from the last opening still points to the old
  // list.
  StopBuilding();
  FStrings->Clear();
  FreeValueList();
  TuxCustomGridTableView* V = TableView();
  if (!FItem || !V || !V->DataController()) return;
  // A value list of an unrelated class gives null here, and the popup then has no lines.
  FValueList = dynamic_cast<TuxDataFilterValueList*>(V->DataController()->Filter()->CreateValueList());
  if (!FValueList) return;
  TuxGridItemDataBinding* B = FItem->DataBinding();
  // A list of a class of its own is read as that class reads it.
  if (FValueList->ClassType() != TuxDataFilterValueList::StaticClass()) {
    B->GetFilterStrings(FStrings, FValueList);
    return;
  }
  // The records are read for a moment now; a list that takes longer goes on
  // being read between the user's keys and the repaints.
  FLoader = std::make_unique<TuxDataFilterValueListLoader>(FValueList, B->ItemIndex(), true, true);
  // A short list is finished in this first slice and needs no timer. FilterValuesLoaded is called
  // only for a complete list, here or in ListBuilt.
  if (FLoader->Step(BuildSlice)) {
    FLoader.reset();
    B->FilterValuesLoaded(FValueList, false);
  } else {
    FBuildTimer->SetEnabled(true);
  }
  // Made from whatever has been read by now, so the popup can open at once; ListBuilt makes the
  // lines again when the rest is in.
  B->FilterStringsOf(FStrings, FValueList);
}

void TuxGridFilterPopup::AdjustSize() {
  if (TuxCustomGridTableView* V = TableView()) {
    FListBox->SetDropDownCount(V->Filtering()->ItemPopupMaxDropDownItemCount());
    FListBox->SetMaxWidth(V->Filtering()->ItemPopupDropDownWidth());
  }
  // The limits are set before this call, since the list box takes its size from them and from the
  // strings.
  FListBox->AdjustSize(FStrings);
}

void TuxGridFilterPopup::ItemClicked(int Index) {
  const int Entry = EntryIndexOfLine(Index);
  TuxCustomGridTableView* V = TableView();
  if (Entry < 0 || !FItem || !V || !V->DataController()) return;
  // A copy: the dialog or the event may fill the list again.
  const TuxFilterValueItem Chosen = FValueList->GetItem(Entry);
  // The filter's change may free the view: a detail view is made anew for
  // its master's records once the filter of its level changes.
  struct TViewLink {
    TuxObjectLink* Link;
    // Runs on every way out, also when posting the record or changing the filter throws.
    ~TViewLink() { uxRemoveObjectLink(Link); }
  } View{uxAddObjectLink(V)};
  TuxCustomGridTableItem* AItem = FItem;
  TuxGridItemDataBinding* Binding = AItem->DataBinding();
  TuxDataFilterCriteria* F = V->DataController()->Filter();
  // The record being edited is posted before the filter changes: when the
  // editor refuses its text, that error is what the user sees, and the
  // filter and the rows shown stay as they were.
  if (Chosen.Kind != fveRecentSeparator) V->DataController()->CheckBrowseMode();
  {
    // The lock joins switching the filter on and changing its condition into one update. It ends
    // with this block, so the code after it sees the finished filter.
    F->BeginUpdate();
    TuxFinally Unlock([F] { F->EndUpdate(); });
    // Depends on the order of the enumerators: moving a kind to the other side of fveCustom
    // changes whether choosing it switches the filter on.
    if (Chosen.Kind > fveCustom) F->SetActive(true);
    switch (Chosen.Kind) {
      case fveAll:
        // Works through this item's binding, not on the filter as a whole.
        Binding->SetFiltered(false);
        break;
      case fveCustom:
        V->Filtering()->RunCustomizeDialog(AItem);
        break;
      case fveBlanks:
        // Blanks and non-blanks pass the same value and caption; only the operator, equal or not
        // equal, tells them apart.
        Binding->AddToFilter(nullptr, fckEqual, Chosen.Value, uxTranslateString(uxSFilterBlankCaption), true);
        break;
      case fveNonBlanks:
        Binding->AddToFilter(nullptr, fckNotEqual, Chosen.Value, uxTranslateString(uxSFilterBlankCaption), true);
        break;
      case fveOther:
        AItem->DoUserFiltering(Chosen.Value, Chosen.DisplayText);
        break;
      case fveValue:
      case fveRecent:
        Binding->AddToFilter(nullptr, fckEqual, Chosen.Value, Chosen.DisplayText, true);
        // A value picked from the full list and one picked from the recent ones end the same way,
        // so both go into the item's recent values.
        Binding->FilterValueMRU()->Add(Chosen.Value, Chosen.DisplayText);
        break;
      case fveRecentSeparator:
        break;
    }
  }
  // Link->Ref is tested first because V may point to a freed view by now. The dialog and the
  // item's own filtering are left out, since they decide for themselves what becomes of the
  // filter.
  if (View.Link->Ref && Chosen.Kind != fveCustom && Chosen.Kind != fveOther) V->Filtering()->AddFilterToMRU(nullptr);
}

// -1, for no selection, when there is no list or no item.
int TuxGridFilterPopup::GetSelectedIndex() {
  if (!FValueList || !FItem) return -1;
  return FValueList->GetIndexByCriteriaItem(FItem->DataBinding()->FilterCriteriaItem());
}

TWinControl* TuxGridFilterPopup::GetKeyTarget() { return FListBox ? FListBox->GetInnerListBox() : nullptr; }

// ---- TuxGridFilterMRUItemsPopup ----

TuxGridFilterMRUItemsPopup::TuxGridFilterMRUItemsPopup(TuxCustomGridView* AGridView) : TuxCustomGridPopup(AGridView) {}

void TuxGridFilterMRUItemsPopup::AfterConstruction() {
  TuxCustomGridPopup::AfterConstruction();
  FListBox = NewObject<TuxGridPopupListBox>(this);
  FListBox->OnItemChosen = TuxGridPopupListBoxItemEvent(this, &TuxGridFilterMRUItemsPopup::ListItemChosen);
}

TuxCustomGridTableView* TuxGridFilterMRUItemsPopup::TableView() const { return TableViewOf(GridView()); }

void TuxGridFilterMRUItemsPopup::InitPopup() {
  TuxCustomGridPopup::InitPopup();
  // Set before AdjustSize, which takes the height of the list from it.
  if (TuxCustomGridTableView* V = TableView()) FListBox->SetDropDownCount(V->FilterBox()->MRUItemsListDropDownCount());
  FillItems(FListBox->Items());
  FListBox->AdjustSize();
}

void TuxGridFilterMRUItemsPopup::FillItems(TStrings* AStrings) {
  AStrings->BeginUpdate();
  // Ends the update on the early return below as well, when there is no table view.
  TuxFinally Unlock([AStrings] { AStrings->EndUpdate(); });
  AStrings->Clear();
  TuxCustomGridTableView* V = TableView();
  if (!V) return;
  TuxGridFilterMRUItems* L = V->Filtering()->MRUItems();
  // Goes over the offered filters only, and the number stored with a line counts among these. The
  // third offered filter is stored as 2, and ItemClicked asks OfferedItems for 2 again.
  for (int I = 0; I < L->OfferedItemCount(); ++I) {
    TuxGridFilterMRUItem* Item = L->OfferedItems(I);
    // The same text the filter bar shows for this filter.
    const AnsiString Text = Item->Filter()->FilterText();
    // The line's object is the recent filter's place among those offered.
    AStrings->AddObject(Text, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(I)));
  }
}

void TuxGridFilterMRUItemsPopup::ItemClicked(int Index) {
  TuxCustomGridTableView* V = TableView();
  if (Index < 0 || Index >= FListBox->Items()->Count() || !V || !V->DataController()) return;
  TuxGridFilterMRUItems* L = V->Filtering()->MRUItems();
  const auto Offered = static_cast<int>(reinterpret_cast<std::intptr_t>(FListBox->Items()->Objects(Index)));
  // Checked against the present count, as the offered filters may have changed since the lines
  // were made.
  if (Offered < 0 || Offered >= L->OfferedItemCount()) return;
  TuxGridFilterMRUItem* Item = L->OfferedItems(Offered);
  // As for a value picked from a column's list: the edited record first.
  V->DataController()->CheckBrowseMode();
  V->DataController()->Filter()->Assign(Item->Filter());
  V->Filtering()->AddFilterToMRU(nullptr);
}

int TuxGridFilterMRUItemsPopup::GetSelectedIndex() { return FListBox->ItemIndex(); }

TWinControl* TuxGridFilterMRUItemsPopup::GetKeyTarget() { return FListBox ? FListBox->GetInnerListBox() : nullptr; }

// ---- TuxCustomGridCustomizationPopup ----

TuxCustomGridCustomizationPopup::TuxCustomGridCustomizationPopup(TuxCustomGridView* AGridView)
    : TuxCustomGridPopup(AGridView) {}

void TuxCustomGridCustomizationPopup::AfterConstruction() {
  TuxCustomGridPopup::AfterConstruction();
  CreateCheckListBox();
}

void TuxCustomGridCustomizationPopup::CreateCheckListBox() {
  FCheckListBox = NewObject<TuxCheckListBox>(this);
  FCheckListBox->SetParent(this);
  // Without a control there is no look and feel to follow, and the list keeps its own.
  if (GridView() && GridView()->Control())
    FCheckListBox->Style()->GetLookAndFeel()->SetMasterLookAndFeel(GridView()->Control()->LookAndFeel());
  StyleWithoutBorders(FCheckListBox);
  FCheckListBox->SetParentFont(true);
  FCheckListBox->SetOnClickCheck(TuxClickCheckEvent(this, &TuxCustomGridCustomizationPopup::CheckClicked));
  FCheckListBox->OnKeyDown = TKeyEvent(this, &TuxCustomGridCustomizationPopup::CheckListKeyDown);
}

void TuxCustomGridCustomizationPopup::InitPopup() {
  TuxCustomGridPopup::InitPopup();
  // The font comes first, because the width and the row height that AdjustSize asks for depend on
  // it.
  FCheckListBox->SetFont(Font());
  FillItems();
  AdjustSize();
}

void TuxCustomGridCustomizationPopup::AdjustSize() {
  const int Count = FCheckListBox->CheckItems()->Count();
  int Rows = GetDropDownCount();
  // A limit of zero or less, or one above the number of items, shows them all. With 20 items a
  // limit of 8 gives 8 rows, and a limit of 0 gives 20.
  if (Rows <= 0 || Rows > Count) Rows = Count;
  int W = FCheckListBox->GetOptimalWidth();
  // When some rows don't fit, the scroll bar takes its width from the list, so that much is added
  // to keep the captions whole.
  if (Rows < Count) W += GetSystemMetrics(SM_CXVSCROLL);
  FCheckListBox->SetBounds(0, 0, W, FCheckListBox->GetHeightForRows(Rows));
}

void TuxCustomGridCustomizationPopup::ClosePopup() {
  TuxCustomGridPopup::ClosePopup();
  // Closing can also happen while the popup is being destroyed, and then the check list is left
  // alone.
  if (FCheckListBox && !ComponentState().Contains(csDestroying)) FCheckListBox->Clear();
}

void TuxCustomGridCustomizationPopup::ItemClicked(int Index, bool Value) {
  if (Index < 0 || Index >= FCheckListBox->CheckItems()->Count()) return;
  // Only passes on the object stored with the row; what checking it means is up to the
  // descendant's SetItemChecked.
  SetItemChecked(FCheckListBox->CheckItems()->GetItem(Index)->ItemObject(), Value);
}

TWinControl* TuxCustomGridCustomizationPopup::GetKeyTarget() {
  return FCheckListBox ? FCheckListBox->GetInnerListBox() : nullptr;
}

void TuxCustomGridCustomizationPopup::CheckClicked(TObject*, int AIndex, TuxCheckBoxState, TuxCheckBoxState ANewState) {
  // Only cbsChecked counts as true, so any other state is passed on as unchecked.
  ItemClicked(AIndex, ANewState == cbsChecked);
}

void TuxCustomGridCustomizationPopup::CheckListKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    ClosePopup();
    // A key set to 0 counts as handled, so Escape goes no further than this popup.
    Key = 0;
  }
}

// ---- TuxCustomGridItemsCustomizationPopup ----

TuxCustomGridTableView* TuxCustomGridItemsCustomizationPopup::TableView() const { return TableViewOf(GridView()); }

void TuxCustomGridItemsCustomizationPopup::FillItems() {
  TuxCheckListBoxItems* L = CheckListBox()->CheckItems();
  L->BeginUpdate();
  // The lock has to end before the check marks are set, yet also when an exception leaves early.
  // The flag keeps the guard from ending it a second time after the normal call.
  bool Unlocked = false;
  TuxFinally Unlock([L, &Unlocked] {
    if (!Unlocked) L->EndUpdate();
  });
  L->Clear();
  TuxCustomGridTableView* V = TableView();
  if (V)
    for (int I = 0; I < V->ItemCount(); ++I) {
      TuxCustomGridTableItem* Item = V->Items(I);
      // Hidden items get no row, so row numbers and item indexes can differ; that is why each row
      // keeps its item as its object.
      if (Item->Hidden()) continue;
      TuxCheckListBoxItem* Row = L->Add();
      Row->SetItemObject(Item);
      Row->SetText(Item->Caption());
    }
  L->EndUpdate();
  Unlocked = true;
  // Set outside the lock, so that the list's value follows the items.
  for (int I = 0; I < L->Count(); ++I)
    L->GetItem(I)->SetChecked(static_cast<TuxCustomGridTableItem*>(L->GetItem(I)->ItemObject())->Visible());
}

int TuxCustomGridItemsCustomizationPopup::GetDropDownCount() {
  TuxCustomGridTableView* V = TableView();
  // Without a table view this gives 0, which AdjustSize reads as no limit.
  return V ? V->OptionsCustomize()->ItemsQuickCustomizationMaxDropDownCount() : 0;
}

void TuxCustomGridItemsCustomizationPopup::SetItemChecked(TObject* AItem, bool Value) {
  // Takes effect at once with each click, with no step to confirm or cancel. An object that isn't
  // a table item is ignored.
  if (auto* Item = dynamic_cast<TuxCustomGridTableItem*>(AItem)) Item->SetVisible(Value);
}

// ---- TuxGridColumnsCustomizationPopup ----

void TuxGridColumnsCustomizationPopup::SetItemChecked(TObject* AItem, bool Value) {
  // The column's visibility is changed first, so the view is told of a column that already has its
  // new state.
  TuxCustomGridItemsCustomizationPopup::SetItemChecked(AItem, Value);
  auto* Column = dynamic_cast<TuxGridColumn*>(AItem);
  if (auto* V = dynamic_cast<TuxGridTableView*>(GridView()); V && Column) V->DoColumnPosChanged(Column);
}

// ---- registration ----

void uxGridRegisterPopupClasses() {
  // Registered classes can be found by name at run time. The custom base classes in this file are
  // not in the list, only classes meant to be used as they are.
  RegisterClasses({TuxGridFilterPopup::StaticClass(), TuxGridFilterMRUItemsPopup::StaticClass(),
                   TuxGridColumnsCustomizationPopup::StaticClass()});
}
