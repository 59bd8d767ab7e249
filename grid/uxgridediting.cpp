#include "grid/uxgridediting.h"

#include "grid/uxgridcells.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridrecordsinfo.h"
#include "platform/controls/forms.h"
#include "platform/db/dbconsts.h"
#include "platform/rtl/strings.h"
#include "platform/win/winuser.h"
#include "platform/win/system.h"

namespace {
// The editor's left edge while its cell is not shown: alive but out of sight.
constexpr int ParkedLeft = 30000;
// The first supported-operations flag: the editor keeps its own state per record.
constexpr int esoEditorPerRecord = 0x1;
}  // namespace

TuxGridEditingController::TuxGridEditingController(TuxCustomGridTableController* AController)
    : FController(AController), FEditorCache(new TuxInplaceEditList) {}

TuxGridEditingController::~TuxGridEditingController() {
  DropEditor();
  delete FEditorCache;
}

TuxCustomEditProperties* TuxGridEditingController::EditItemProperties() {
  return FEditItem ? FEditItem->GetPropertiesForEdit() : nullptr;
}

void TuxGridEditingController::AfterViewInfoCalculate() {
  if (!IsEditing()) return;
  if (!FEditPlaced || FEditItem->GetFocusedCellPartVisible()) {
    FPlacementPending = false;
    if (!FPreparing && FEditor) FEditor->SetLeft(ParkedLeft);
  }
}

bool TuxGridEditingController::CanInitEditing() {
  return FEditItem && FEditItem->CanInitEditing();
}

bool TuxGridEditingController::SiteMayTakeFocus() {
  return !(IsEditing() && FEditor && FEditor->Focused() && !FHiding);
}

bool TuxGridEditingController::CanUpdateEditValue() {
  return !GridView()->IsPattern() && IsEditing() && !FHiding && !FInEditingEvent && FEditor;
}

bool TuxGridEditingController::HideEditOnFocusedRecordChange() {
  TuxCustomGridTableView* V = GridView();
  if (!V->TableOptionsBehavior()->AlwaysShowEditor()) return true;
  if (FEditItem) {
    if (FEditItem->OnGetProperties() || FEditItem->OnGetPropertiesForEdit()) return true;
    if (FEditItem->Options()->ShowEditButtons() == isebAlways) return true;
    TuxCustomEditProperties* P = FEditItem->GetProperties();
    if (P && (P->GetSupportedOperations() & esoEditorPerRecord)) return true;
  }
  return static_cast<bool>(V->OnEditing) || static_cast<bool>(V->OnInitEdit);
}

void TuxGridEditingController::InitEdit() {
  FRefusalShown = false;
  TuxCustomEditProperties* P = FEditor->Properties();
  FHandledProperties = P;
  FSavedOnChange = P->OnChange;
  FSavedOnEditValueChanged = P->OnEditValueChanged;
  P->OnChange = nullptr;
  P->OnEditValueChanged = nullptr;
  SetEditorCell();
  if (TuxGridSite* Site = GridView()->Site()) FEditor->SetParent(Site);
  EditCellCalculated();
  UpdateEditValue();
  AssignEditEvents();
}

void TuxGridEditingController::SetEditorCell() {
  if (!FEditor) return;
  TuxCustomGridRecord* R = FEditItem ? FController->FocusedRecord() : nullptr;
  FEditor->InplaceItem = R ? FEditItem : nullptr;
  FEditor->InplaceRecordIndex = R ? R->RecordIndex() : -1;
}

void TuxGridEditingController::PostEditingData() { GridView()->DataController()->PostEditingData(); }

void TuxGridEditingController::AssignEditEvents() {
  FEditor->OnAfterKeyDown = TKeyEvent(this, &TuxGridEditingController::EditAfterKeyDown);
  FEditor->OnEditing = TuxEditEditingEvent(this, &TuxGridEditingController::EditEditingHandler);
  FEditor->OnPostEditValue = TNotifyEvent(this, &TuxGridEditingController::EditPostEditValueHandler);
  FEditor->OnExit = TNotifyEvent(this, &TuxGridEditingController::EditExitHandler);
  FEditor->OnFocusChanged = TNotifyEvent(this, &TuxGridEditingController::EditFocusChangedHandler);
  FEditor->OnKeyDown = TKeyEvent(this, &TuxGridEditingController::EditKeyDownHandler);
  FEditor->OnKeyPress = TKeyPressEvent(this, &TuxGridEditingController::EditKeyPressHandler);
  FEditor->OnKeyUp = TKeyEvent(this, &TuxGridEditingController::EditKeyUpHandler);
  FEditor->OnEditRefused = TNotifyEvent(this, &TuxGridEditingController::EditRefusedHandler);
  FEditor->Properties()->OnChange = TNotifyEvent(this, &TuxGridEditingController::EditChangedHandler);
  FEditor->Properties()->OnEditValueChanged = TNotifyEvent(this, &TuxGridEditingController::EditValueChangedHandler);
}

void TuxGridEditingController::UnassignEditEvents() {
  FEditor->OnAfterKeyDown = nullptr;
  FEditor->OnEditing = nullptr;
  FEditor->OnPostEditValue = nullptr;
  FEditor->OnExit = nullptr;
  FEditor->OnFocusChanged = nullptr;
  FEditor->OnKeyDown = nullptr;
  FEditor->OnKeyPress = nullptr;
  FEditor->OnKeyUp = nullptr;
  FEditor->OnEditRefused = nullptr;
  if (TuxCustomEditProperties* P = FHandledProperties) {
    P->OnChange = FSavedOnChange;
    P->OnEditValueChanged = FSavedOnEditValueChanged;
  }
  FHandledProperties = nullptr;
  FSavedOnChange = nullptr;
  FSavedOnEditValueChanged = nullptr;
}

// ---- showing and hiding ----

void TuxGridEditingController::SetEditItem(TuxCustomGridTableItem* Item) {
  if (Item == FEditItem || FSettingEditItem) return;
  FCellOutOfSight = false;
  FSettingEditItem = true;
  TuxFinally Done([this] { FSettingEditItem = false; });
  if (Item) {
    if (!Item->CanEdit()) return;
    TuxCustomGridTableView* V = GridView();
    bool Allow = true;
    if (V->OnEditing) V->OnEditing(V, Item, Allow);
    if (!Allow) return;
    FController->SetFocusedItem(Item);
    if (FController->FocusedItem() != Item) return;
  }
  HideEdit(false);
  FEditItem = Item;
  if (!Item) return;
  try {
    ShowEdit(Item);
  } catch (...) {
    FEditItem = nullptr;
    throw;
  }
  if (!FPreparing && !FEditor) FEditItem = nullptr;
}

// The focused cell of Item is not laid out (its row is below the grid's
// edge) or reaches outside its view's content area.
static bool FocusedCellOutOfSight(TuxCustomGridTableItem* Item) {
  return !Item->GetFocusedCellViewInfo() || Item->GetFocusedCellPartVisible();
}

bool TuxGridEditingController::PrepareEdit(TuxCustomGridTableItem* Item, bool ByMouse) {
  FController->LastEditKey = 0;
  FController->EditCheckPending = false;
  FCellOutOfSight = false;
  if (FPreparing || FHiding || !Item) return false;
  TuxGridSite* Site = GridView()->Site();
  bool Result = false;
  if (Item != FEditItem || FSettingEditItem) {
    if (!Site || !Site->Focused()) return false;
    // A row only partly shown (at the bottom of the grid, or a detail's row
    // below it) is scrolled wholly into sight first: an editor placed there
    // would be out of sight.
    if (FocusedCellOutOfSight(Item)) {
      if (!FController->MakeFocusedCellWhollyVisible(Item)) return false;
      if (FocusedCellOutOfSight(Item)) {
        FCellOutOfSight = true;
        return false;
      }
    }
    FPreparing = true;
    TuxFinally Done([this] { FPreparing = false; });
    Item->SetEditing(true);
    if (FEditItem != Item) return false;
    if (FocusedCellOutOfSight(Item)) {
      FCellOutOfSight = true;
      Item->SetEditing(false);
      return false;
    }
    try {
      TuxCustomEditProperties* P = FEditItem->GetPropertiesForEdit();
      if (!P) throw EInvalidOperation("The item has no editor properties");
      FEditor = FEditorCache->GetEdit(P);
      TuxEditRepositoryItem* R = FEditItem->RepositoryItem();
      FEditor->SetRepositoryItem(R && R->Properties() == P ? R : nullptr);
    } catch (...) {
      FEditor = nullptr;
      Item->SetEditing(false);
      throw;
    }
    if (TuxCustomGridCellViewInfo* Cell = FEditItem->GetFocusedCellViewInfo()) Cell->Recalculate();
    InitEdit();
    Result = true;
  } else {
    Result = FEditor && (ByMouse || (Site && Site->Focused() && !FEditor->Focused()));
    if (Result)
      if (TuxCustomGridCellViewInfo* Cell = FEditItem->GetFocusedCellViewInfo()) Cell->Recalculate();
  }
  if (Result && Site) Site->SetTabStop(false);
  return Result;
}

// Runs an editor's activation with the edit data of the column being edited
// and gives back what it filled. The activation may end the edit (a check
// box whose value is posted at once); a column that went meanwhile (its view
// made anew) takes none, and the data go with it.
template <class F>
static void ActivateWithEditData(TuxCustomGridTableItem* Edited, F Activate) {
  TuxObjectLink* Column = uxAddObjectLink(Edited);
  TuxFinally Unlink([Column] { uxRemoveObjectLink(Column); });
  TuxCustomEditData* const Before = Edited->EditData();
  TuxCustomEditData* Data = Before;
  Activate(Data);
  if (Column->Ref)
    Edited->SetEditData(Data);
  else if (Data != Before)  // the column freed the data it held
    delete Data;
}

void TuxGridEditingController::ShowEdit(TuxCustomGridTableItem* Item) {
  if (!Item) Item = FController->FocusedItem();
  if (!PrepareEdit(Item, false)) return;
  ActivateWithEditData(FEditItem, [this](TuxCustomEditData*& Data) { FEditor->Activate(Data); });
}

void TuxGridEditingController::ShowEditByKey(TuxCustomGridTableItem* Item, char Key) {
  if (!PrepareEdit(Item, false)) {
    // Typed over a cell the view and the item let the user edit but the data
    // does not (a read-only table): the user is told why, once a character.
    const auto C = static_cast<unsigned char>(Key);
    const bool Trail = FSkipTrailByte;
    FSkipTrailByte = false;
    TuxCustomGridTableView* V = GridView();
    if (!Item || Trail || C < 32 || FEditItem) return;
    if (FCellOutOfSight) {
      FSkipTrailByte = IsDBCSLeadByte(C);
      RefuseTypingOutOfSight();
    } else if (V->TableOptionsData()->Editing() && Item->Options()->Editing() &&
               !(V->DataController()->GetEditOperations() & dceopEdit)) {
      FSkipTrailByte = IsDBCSLeadByte(C);
      ShowEditRefused(Item);
    }
    return;
  }
  FSkipTrailByte = false;
  FController->LastEditKey = Key;
  ActivateWithEditData(FEditItem, [this, Key](TuxCustomEditData*& Data) { FEditor->ActivateByKey(Key, Data); });
}

void TuxGridEditingController::ShowEditByMouse(TuxCustomGridTableItem* Item, TShiftState Shift, int X, int Y) {
  if (!PrepareEdit(Item, true)) return;
  ActivateWithEditData(FEditItem, [this, Shift, X, Y](TuxCustomEditData*& Data) {
    FEditor->ActivateByMouse(Shift, X, Y, Data);
  });
}

void uxGridEndComposition(TuxCustomGridView* View, bool Commit) {
  TuxGridControl* G = View ? View->GridControl() : nullptr;
  const HWND F = GetFocus();
  if (!G || !G->HandleAllocated() || !F || (F != G->Handle() && !IsChild(G->Handle(), F))) return;
  if (HIMC C = ImmGetContext(F)) {
    ImmNotifyIME(C, NI_COMPOSITIONSTR, Commit ? CPS_COMPLETE : CPS_CANCEL, 0);
    ImmReleaseContext(F, C);
  }
}

void TuxGridEditingController::HideEdit(bool Accept) {
  if (!FHiding && IsEditing()) uxGridEndComposition(GridView(), Accept);
  FController->LastEditKey = 0;
  FController->EditCheckPending = false;
  FPlacementPending = false;
  StopDelayedEdit();
  if (FHiding || !IsEditing()) return;
  FHiding = true;
  TuxFinally Done([this] { FHiding = false; });
  if (Accept && FEditor) {
    if (!FEditor->Deactivate()) Abort();
    PostEditingData();
    if (TuxCustomEditProperties* P = FEditItem->GetPropertiesForEdit())
      FEditor->GetActiveProperties()->SyncListItemsTo(P);
  }
  {
    // The item stops being edited; SetEditItem does nothing while hiding.
    FEditItem = nullptr;
  }
  TuxCustomGridTableView* V = GridView();
  TuxGridSite* Site = V->Site();
  if (V->IsFocused() && Site) Site->SetTabStop(V->CanFocus() && V->IsSiteTabStop());
  if (FEditor) {
    TuxCustomEdit* E = FEditor;
    UninitEdit();
    const bool HadFocus = E->Focused();
    if (HadFocus && V->IsFocused()) {
      E->SetModifiedAfterEnter(false);
      if (!V->IsDestroying() && Site && Site->CanFocus()) {
        const bool Focusing = FController->IsFocusing;
        FController->IsFocusing = false;
        TuxFinally Restore([this, Focusing] { FController->IsFocusing = Focusing; });
        Site->SetFocus();
      }
    } else {
      // The grid's focus moved on to another view (Down into a detail, Up out
      // of it): the keyboard follows it there before the editor hides, or
      // hiding the focused editor would hand it to this view's site and take
      // the grid's focus back to this view.
      if (HadFocus && !V->IsDestroying())
        if (TuxGridControl* G = V->GridControl())
          if (TuxCustomGridView* F = G->FocusedView(); F && F != V && F->Site() && F->Site()->CanFocus())
            F->Site()->SetFocus();
      if (TuxCustomGridRecord* R = FController->FocusedRecord()) R->Invalidate();
    }
    ReleaseEditor(E);
  }
  FExitError = false;
}

void TuxGridEditingController::RemoveEdit(TuxCustomEditProperties* Properties) {
  if (FEditItem && FEditItem->GetPropertiesForEdit() == Properties) SetEditItem(nullptr);
  if (FEditor && FEditor->Properties() && FEditor->Properties()->ClassType() == Properties->ClassType()) {
    HideEdit(false);
  }
  FEditorCache->RemoveEdit(Properties);
}

void TuxGridEditingController::ReleaseEditor(TuxCustomEdit* E) {
  E->SetVisible(false);
  E->SetParent(nullptr);
  E->SetRepositoryItem(nullptr);
  E->InplaceItem = nullptr;
  E->InplaceRecordIndex = -1;
  FEditor = nullptr;
}

void TuxGridEditingController::DropEditor() {
  StopDelayedEdit();
  FPlacementPending = false;
  if (FEditor) {
    UnassignEditEvents();
    ReleaseEditor(FEditor);
  }
  FEditItem = nullptr;
}

// ---- values ----

void TuxGridEditingController::UpdateEditValue() {
  if (!CanUpdateEditValue()) return;
  Variant V;
  // The editor may stay open while another record is focused: it takes the
  // record's cell with its value.
  SetEditorCell();
  FEditor->LockChangeEvents(true);
  try {
    FEditItem->GetEditValue(V);
    FEditor->SetEditValue(V);
  } catch (...) {
    FEditor->LockChangeEvents(false);
    throw;
  }
  FEditor->LockChangeEvents(false);
  FEditor->SelectAll();
}

void TuxGridEditingController::UpdateValue() {
  if (!IsEditing() || !FEditor || !FEditor->ModifiedAfterEnter()) return;
  FEditor->ValidateEdit(true);
  TuxCustomEdit* E = FEditor;
  FEditItem->SetEditValue(E->EditValue());
  // A data controller that posts each value at once closes the editor while
  // the value is stored; the editor itself lives on in the cache.
  E->SetModifiedAfterEnter(false);
}

// ---- placement ----

void TuxGridEditingController::EditCellCalculated() {
  if (FEditor && FEditItem) {
    TuxCustomGridCellViewInfo* Cell = FEditItem->GetFocusedCellViewInfo();
    if (Cell && !IsRectEmpty(&Cell->Bounds)) {
      if (!FInEditingEvent) {
        if (FPreparing)
          UpdateEditPosition();
        else
          FPlacementPending = true;
      }
    }
  }
  FEditPlaced = true;
}

void TuxGridEditingController::CheckEditPosition() {
  if (FPlacementPending) UpdateEditPosition();
}

void TuxGridEditingController::UpdateEditPosition() {
  FPlacementPending = false;
  if (!IsEditing() || !FEditor) return;
  TuxCustomGridCellViewInfo* Cell = FEditItem->GetFocusedCellViewInfo();
  if (!Cell || FEditItem->GetFocusedCellPartVisible() || IsRectEmpty(&Cell->Bounds)) return;
  // A table's data cell keeps the editor inside its borders and the content area.
  TRect B = Cell->Bounds;
  auto* DataCell = dynamic_cast<TuxGridTableDataCellViewInfo*>(Cell);
  if (DataCell) DataCell->GetEditBounds(B);
  FEditor->SetBounds(B.left, B.top, B.right - B.left, B.bottom - B.top);
  // The item's edit style is shared by its cells and holds whichever cell was
  // calculated last: the edited cell puts its own parameters into it before
  // the editor takes it over.
  if (DataCell && DataCell->EditStyle()) {
    DataCell->PrepareEditViewParams();
    FEditor->SetStyle(DataCell->EditStyle());
  }
  TuxCustomGridTableView* V = GridView();
  if (V->OnInitEdit) V->OnInitEdit(V, FEditItem, FEditor);
}

void TuxGridEditingController::CheckEdit() {
  if (IsEditing() && !FEditItem->GetFocusedCellViewInfo())
    HideEdit(false);
  else
    ShowEdit(nullptr);
}

// ---- delayed editing ----

void TuxGridEditingController::StartDelayedEdit(TuxCustomGridTableItem* Item) {
  StopDelayedEdit();
  FDelayItem = Item;
  FDelayTimer = new TuxTimer(nullptr);
  FDelayTimer->SetInterval(GetDoubleClickTime());
  FDelayTimer->SetOnTimer(TNotifyEvent(this, &TuxGridEditingController::DelayTimerHandler));
  FDelayTimer->SetEnabled(true);
}

void TuxGridEditingController::StopDelayedEdit() {
  delete FDelayTimer;
  FDelayTimer = nullptr;
}

// The timer stops first (it is freed by the next start or stop, not inside
// its own call), then the item starts editing.
void TuxGridEditingController::DelayTimerHandler(TObject*) {
  if (FDelayTimer) FDelayTimer->SetEnabled(false);
  if (TuxCustomGridTableItem* Item = FDelayItem) Item->SetEditing(true);
}

// ---- the editor's events ----

void TuxGridEditingController::EditAfterKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (Key && FController->IsKeyForController(Key, Shift)) {
    // The key's handling may free the view, its controller and this one with
    // it: a move out of a detail's row writes a master's edit, and the master
    // reloaded frees its detail views.
    TuxCustomGridTableController* C = FController;
    TuxObjectLink* Link = uxAddObjectLink(C->TableView());
    C->FromEditor = true;
    TuxFinally Done([C, Link] {
      if (Link->Ref) C->FromEditor = false;
      uxRemoveObjectLink(Link);
    });
    C->KeyDown(Key, Shift);
  }
}

void TuxGridEditingController::EditChangedHandler(TObject* Sender) {
  EditorChanged();
  if (FSavedOnChange) FSavedOnChange(Sender);
  TuxCustomGridTableView* V = GridView();
  if (V->OnEditChanged) V->OnEditChanged(V, FEditItem);
}

void TuxGridEditingController::EditEditingHandler(TObject*, bool& CanEdit) {
  FInEditingEvent = true;
  TuxFinally Done([this] { FInEditingEvent = false; });
  CanEdit = CanInitEditing();
  if (!CanEdit && !FRefusalShown) {
    FRefusalShown = true;
    ShowEditRefused(FEditItem);
  }
}

void TuxGridEditingController::EditExitHandler(TObject*) {
  if (!CanHideEditOnExit()) return;
  TuxGridControl* Grid = GridView()->GridControl();
  const std::shared_ptr<bool> GridAlive = Grid ? Grid->AliveToken() : nullptr;
  try {
    HideEdit(!FController->IsCancelOnExitNeeded());
  } catch (...) {
    if (IsEditing() && FEditor) {
      FEditor->SetFocus();
      FExitError = true;
    }
    throw;
  }
  // The keyboard went from the editor to another control outside the grid:
  // the grid has lost the focus, as when it leaves the view's site.
  if (!Grid || !*GridAlive || !Grid->HasFocus() || Grid->HoldsFocus()) return;
  TuxCustomGridView* V = Grid->FocusedView();
  Grid->FocusChanged(V && !V->IsDestroying() ? V->IsControlFocused() : false);
}

// The editor took or lost the keyboard (also to another program, which sends
// the form no exit): the focused record looks different with and without
// the focus, and the view shows the new look. The record's colours are
// taken anew too: a layout made while the keyboard was away (the form
// minimised and restored) chose them for a record without the focus.
void TuxGridEditingController::EditFocusChangedHandler(TObject*) {
  TuxCustomGridTableView* V = GridView();
  if (!V || V->IsDestroying() || !V->Site() || !V->Site()->HandleAllocated()) return;
  FController->InvalidateFocusedRecord();
  V->Painter()->Invalidate();
}

void TuxGridEditingController::EditKeyDownHandler(TObject*, Word& Key, TShiftState Shift) {
  if (Key != VK_SHIFT && Key != VK_CONTROL && Key != VK_MENU) {
    // a key the input method passed on ends its composition first
    if (Key != VK_PROCESSKEY) uxGridEndComposition(GridView());
    FController->CancelIncSearching();
    if (!BringEditIntoSight() && IsDropDownKey(Key, Shift)) Key = 0;
  }
  if (Key != 0) DoEditKeyDown(Key, Shift);
}

bool TuxGridEditingController::IsDropDownKey(Word Key, TShiftState Shift) {
  const bool Alt = Shift.Contains(ssAlt);
  return ((Key == VK_UP || Key == VK_DOWN) && Alt) || (Key == VK_F4 && !Alt);
}

// An editor whose cell went out of sight (the grid made narrower or shorter
// while it was open) is parked off the grid; a key for it first scrolls its
// cell back into sight and places it there, so that what the key does (a
// list dropped down, text typed) shows at the cell. False when the cell
// cannot be shown whole.
bool TuxGridEditingController::BringEditIntoSight() {
  if (!IsEditing() || !FEditor || FPreparing || FHiding) return true;
  TuxCustomGridTableItem* Item = FEditItem;
  if (!FocusedCellOutOfSight(Item)) return true;
  // false also when the scrolling freed the grid's controller (and this)
  if (!FController->MakeFocusedCellWhollyVisible(Item)) return false;
  if (FEditItem != Item || !FEditor) return false;
  if (FocusedCellOutOfSight(Item)) return false;
  FEditPlaced = true;
  UpdateEditPosition();
  return true;
}

void TuxGridEditingController::EditKeyPressHandler(TObject*, char& Key) {
  // A character (one typed, or committed by the input method, which sends
  // no key before it) brings a parked editor's cell back as a key does:
  // what it does, a list dropped down as well, shows at the cell. One whose
  // cell cannot be shown whole is refused (a trail byte finds the same).
  const auto C = static_cast<unsigned char>(Key);
  if (C >= 32 && C != 127) {
    const std::shared_ptr<bool> Alive = FController->AliveFlag();
    if (!BringEditIntoSight()) {
      Key = 0;
      if (*Alive) RefuseTypingOutOfSight();
      return;
    }
  }
  TuxCustomGridTableView* V = GridView();
  if (V->OnEditKeyPress) V->OnEditKeyPress(V, FEditItem, FEditor, Key);
}

// The editor refused a change the user started (a key, a click, a pick from
// its list) because its value cannot change. A column the program made
// read-only stays silent: that is what it is for; otherwise the data is the
// reason and the user is told, once for the edit.
void TuxGridEditingController::EditRefusedHandler(TObject*) {
  if (FRefusalShown || !FEditItem) return;
  if (TuxCustomEditProperties* P = EditItemProperties(); P && P->AssignedValues()->ReadOnly() && P->GetReadOnly())
    return;
  FRefusalShown = true;
  ShowEditRefused(FEditItem);
}

void TuxGridEditingController::RefuseTypingOutOfSight() {
  if (FOutOfSightShown || !Application) return;
  FOutOfSightShown = true;
  Exception E(uxTranslateString(Utf8ToAnsi("当前单元格无法完整显示，不能编辑：输入的文字没有写入。")));
  Application->ShowException(&E);
}

void TuxGridEditingController::ShowEditRefused(TuxCustomGridTableItem* Item) {
  if (!Item || !Application) return;
  AnsiString Text;
  auto* B = dynamic_cast<TuxGridItemDBDataBinding*>(Item->DataBinding());
  TField* F = B ? B->Field() : nullptr;
  if (F && F->DataSet() && !F->DataSet()->CanModify())
    Text = SDataSetReadOnly;
  else
    Text = Format(SFieldReadOnly, {F ? F->DisplayName() : Item->Caption()});
  Exception E(Text);
  Application->ShowException(&E);
}

void TuxGridEditingController::EditKeyUpHandler(TObject*, Word& Key, TShiftState Shift) {
  TuxCustomGridTableView* V = GridView();
  if (V->OnEditKeyUp) V->OnEditKeyUp(V, FEditItem, FEditor, Key, Shift);
}

void TuxGridEditingController::EditPostEditValueHandler(TObject*) { UpdateValue(); }

void TuxGridEditingController::EditValueChangedHandler(TObject* Sender) {
  if (FSavedOnEditValueChanged) FSavedOnEditValueChanged(Sender);
  TuxCustomGridTableView* V = GridView();
  if (V->OnEditValueChanged) V->OnEditValueChanged(V, FEditItem);
}

void TuxGridEditingController::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TuxCustomGridTableView* V = GridView();
  if (V->OnEditKeyDown) V->OnEditKeyDown(V, FEditItem, FEditor, Key, Shift);
  switch (Key) {
    case VK_RETURN:
      HideEdit(true);
      if (V->TableOptionsBehavior()->GoToNextCellOnEnter()) {
        {
          FController->FromEditor = true;
          TuxFinally Done([this] { FController->FromEditor = false; });
          Word K = VK_RETURN;
          FController->KeyDown(K, Shift);
        }
        ShowEdit(nullptr);
      } else {
        FController->CheckEdit();
      }
      Key = 0;
      break;
    case VK_ESCAPE: {
      const bool Modified = FEditor && FEditor->ModifiedAfterEnter();
      HideEdit(false);
      FController->CheckEdit();
      if (Modified) {
        Key = 0;
      } else if (TuxGridSite* Site = GridView()->Site()) {
        // The Escape travels on to the form, as a key its control does not
        // want: its Cancel button, say, closes it. Posted, so that the form
        // acts once the editor is done with the key.
        if (TCustomForm* F = GetParentForm(Site); F && F->HandleAllocated())
          PostMessage(F->Handle(), CM_DIALOGKEY, VK_ESCAPE, 0);
      }
      break;
    }
    case VK_DELETE:
      if ((Shift * TShiftState{ssShift, ssAlt, ssCtrl}).Mask() == TShiftState{ssCtrl}.Mask()) {
        // The grid's delete: once the grid took the key (asked, whatever the
        // answer), the editor must not also delete its word.
        Word K = Key;
        FController->KeyDown(K, Shift);
        if (K == 0) Key = 0;
      }
      break;
    default:
      break;
  }
}
