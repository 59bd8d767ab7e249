/*
 * Ties the text, the key and the drop-down list of a lookup editor together over a data controller
 * that descendants supply. Typed text is matched to a record, the record sets the current key, and
 * the editor turns that key into its value; a row picked in the list takes the same way. Dropping
 * down takes a lock on the list data and connects the list's handlers, and closing gives both
 * back, so the two must stay paired. The properties turn changes of the list data into change
 * notifications, except while a lock is held or one is already under way.
 */
#include "grid/uxlookupedit.h"

#include <algorithm>

#include "data/uxdatautils.h"
#include "editors/uxpopupwindow.h"
#include "grid/uxlookupgrid.h"
#include "platform/rtl/strings.h"
#include "platform/win/messages.h"
#include "platform/win/winuser.h"

namespace {

// Raises the properties' lock for the life of the guard.
class TPropertiesLock {
 public:
  // Null is allowed, so callers can pass ActiveProperties() without testing it.
  explicit TPropertiesLock(TuxCustomLookupEditProperties* P) : FProperties(P) {
    if (FProperties) FProperties->Lock();
  }
  // Runs when an exception leaves the scope as well, so the lock stays balanced.
  ~TPropertiesLock() {
    if (FProperties) FProperties->Unlock();
  }
  // A copy would unlock a second time for a single lock.
  TPropertiesLock(const TPropertiesLock&) = delete;
  TPropertiesLock& operator=(const TPropertiesLock&) = delete;

 private:
  TuxCustomLookupEditProperties* FProperties;
};

// The list data lock of the properties for the life of the guard.
class TListDataLock {
 public:
  // While this lock is held ListDataChanged returns early, so moving through the list does not
  // notify the editor at each step.
  explicit TListDataLock(TuxCustomLookupEditProperties* P) : FProperties(P) {
    if (FProperties) FProperties->LockListData();
  }
  ~TListDataLock() {
    if (FProperties) FProperties->UnlockListData();
  }
  TListDataLock(const TListDataLock&) = delete;
  TListDataLock& operator=(const TListDataLock&) = delete;

 private:
  TuxCustomLookupEditProperties* FProperties;
};

bool SameTextNoCase(const AnsiString& A, const AnsiString& B) { return uxTextMatches(A, B, false); }

}  // namespace

// ---- lookup data ----

TuxCustomLookupEditLookupData::TuxCustomLookupEditLookupData(TPersistent* AOwner)
    : TuxInterfacedPersistent(AOwner), FCurrentKey(Variant::Null()) {}

TuxCustomLookupEditLookupData::~TuxCustomLookupEditLookupData() = default;

// Null when the owner is not a lookup editor; the methods below test for it.
TuxCustomLookupEdit* TuxCustomLookupEditLookupData::Edit() const {
  return dynamic_cast<TuxCustomLookupEdit*>(Owner());
}

// Looked up on each call instead of being stored, so it follows the editor when its active
// properties change. Null means there is no lookup editor or its properties are of another kind.
TuxCustomLookupEditProperties* TuxCustomLookupEditLookupData::ActiveProperties() const {
  TuxCustomLookupEdit* E = Edit();
  return E ? dynamic_cast<TuxCustomLookupEditProperties*>(E->TuxCustomEdit::GetActiveProperties()) : nullptr;
}

TuxCustomDataController* TuxCustomLookupEditLookupData::DataController() const {
  TuxCustomLookupEditProperties* P = ActiveProperties();
  return P ? P->GetListDataController() : nullptr;
}

// The properties are looked up again for the unlock, so the active properties must not change
// between this call and UnlockProperties.
void TuxCustomLookupEditLookupData::LockProperties() {
  if (TuxCustomLookupEditProperties* P = ActiveProperties()) P->Lock();
}

void TuxCustomLookupEditLookupData::UnlockProperties() {
  if (TuxCustomLookupEditProperties* P = ActiveProperties()) P->Unlock();
}

AnsiString TuxCustomLookupEditLookupData::EditText() const {
  TuxCustomLookupEdit* E = Edit();
  return E ? E->Text() : AnsiString();
}

void TuxCustomLookupEditLookupData::SetFocusedSelected(bool Value) {
  if (TuxCustomDataController* DC = DataController()) DC->SetFocusedSelected(Value);
}

TWinControl* TuxCustomLookupEditLookupData::GetListControl() {
  TuxCustomLookupEditProperties* P = ActiveProperties();
  return P ? P->GetListControl() : nullptr;
}

// Applies the height limit first and then lets the list fit the result to its rows: a height of
// 200 with a MaxHeight of 150 goes into the row fitting as 150. A MaxHeight of 0 or less sets no
// limit, and the width is left alone.
bool TuxCustomLookupEditLookupData::CanResizeList(TSize& Size, int MaxHeight) {
  if (MaxHeight > 0 && MaxHeight < Size.cy) Size.cy = MaxHeight;
  TuxCustomLookupEditProperties* P = ActiveProperties();
  if (P && P->AdjustHeightByRows()) Size.cy = P->CalcHeightForRows(Size.cy);
  return true;
}

// Can be called on a closed list: the filter and the handlers are cleared again, but the data lock
// is given back only if the list was open, so a second call does not unlock twice.
void TuxCustomLookupEditLookupData::CloseList() {
  TuxCustomLookupEditProperties* P = ActiveProperties();
  CancelFilteringIfAny();
  const bool WasVisible = FVisible;
  // Cleared early so that anything called back from the steps below finds the list closed and
  // neither filters nor resizes it.
  FVisible = false;
  if (!P) return;
  P->SetListHandlers(nullptr, nullptr, nullptr);
  P->ReleaseListCapture();
  P->ListClosing();
  // The lock taken when the list dropped down.
  if (WasVisible) P->UnlockListData();
}

void TuxCustomLookupEditLookupData::DetachList() {
  if (TuxCustomLookupEditProperties* P = ActiveProperties()) P->DetachList();
}

// Prepares the list before it is shown: lock, handlers, look, then the position by key and by
// text. The properties' lock keeps ListDataChanged quiet while this goes on.
void TuxCustomLookupEditLookupData::DropDown() {
  TuxCustomLookupEditProperties* P = ActiveProperties();
  TuxCustomLookupEdit* E = Edit();
  if (!P || !E) return;
  TPropertiesLock Lock(P);
  // Taken only on the change from closed to open, because CloseList unlocks once however often
  // this method ran.
  if (!FVisible) P->LockListData();
  P->ListDroppingDown();
  P->SetListHandlers(TNotifyEvent(this, &TuxCustomLookupEditLookupData::SelectItemHandler),
                     TuxLookupListCloseUpEvent(this, &TuxCustomLookupEditLookupData::CloseUpHandler),
                     TNotifyEvent(this, &TuxCustomLookupEditLookupData::NotifyHandler));
  TuxContainerStyle* S = E->GetActiveStyle();
  P->SetListLookAndFeel(E->PopupControlsLookAndFeel(), S->GetColor(), S->GetVisibleFont());
  P->RememberCursorPos();
  // Has to be set before ListTextChanged, which filters by the text only while the list is
  // visible.
  FVisible = true;
  SyncListToKey();
  ListTextChanged();
}

void TuxCustomLookupEditLookupData::PositionInList(const AnsiString& Text) {
  if (TuxCustomLookupEditProperties* P = ActiveProperties()) P->ListPositionInText(Variant(Text));
}

bool TuxCustomLookupEditLookupData::IsTextInList(const AnsiString& Text) {
  TuxCustomLookupEditProperties* P = ActiveProperties();
  return P && P->FindLookupText(Text);
}

void TuxCustomLookupEditLookupData::GetDisplayText(const TuxEditLookupKey& Key, AnsiString& Text) {
  // Emptied first, so the caller does not keep an old text when there are no properties to ask.
  Text = "";
  if (TuxCustomLookupEditProperties* P = ActiveProperties()) P->GetDisplayText(Key, Text);
}

void TuxCustomLookupEditLookupData::GetVisualAreaPreferredSize(int MaxHeight, int Width, TSize& Size) {
  GetListPreferredSize(MaxHeight, Width, Size);
}

// Asks for as many rows as there are records, up to DropDownRows: with a limit of 8, three records
// give 3 rows and twenty give 8. An empty list still gets the height of one row. The maximum
// height and the width offered are not used here.
void TuxCustomLookupEditLookupData::GetListPreferredSize(int, int, TSize& Size) {
  Size = TSize{0, 0};
  TuxCustomLookupEditProperties* P = ActiveProperties();
  if (!P) return;
  int Rows = P->DropDownRows();
  if (TuxCustomDataController* DC = P->GetListDataController()) Rows = std::min(Rows, DC->GetRowCount());
  Rows = std::max(Rows, 1);
  Size.cx = P->GetListWidth();
  Size.cy = P->GetHeightForRows(Rows);
}

void TuxCustomLookupEditLookupData::SetListParent(TWinControl* Parent) {
  if (TWinControl* L = GetListControl()) L->SetParent(Parent);
}

// A list without columns has no text to show, so it counts as empty even if it has records.
bool TuxCustomLookupEditLookupData::IsEmpty() {
  TuxCustomLookupEditProperties* P = ActiveProperties();
  if (!P || P->GetDisplayColumnIndex() == -1) return true;
  TuxCustomDataController* DC = P->GetListDataController();
  return !DC || DC->GetRecordCount() == 0;
}

bool TuxCustomLookupEditLookupData::IsMouseOverList(const TPoint& ScreenPoint) {
  TWinControl* L = GetListControl();
  // A list without a window cannot be under the mouse, and the conversion to client coordinates
  // needs one.
  if (!L || !L->HandleAllocated()) return false;
  // ActiveProperties needs no test here, since a list control is only found through it.
  return ActiveProperties()->IsPointOnListRow(L->ScreenToClient(ScreenPoint));
}

void TuxCustomLookupEditLookupData::PositionList(const TRect& R) {
  TWinControl* L = GetListControl();
  if (!L) return;
  L->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
  L->HandleNeeded();
  // Comes last because which rows are in view depends on the final height.
  ActiveProperties()->MakeFocusedRowVisible();
}

// Takes the focused row only if it is also the one selected row. Text that matches nothing leaves
// a focused row without selection, and this test keeps that row from being accepted.
void TuxCustomLookupEditLookupData::SelectFocusedItem() {
  TuxCustomDataController* DC = DataController();
  if (!DC || !IsFocusedRowSelected()) return;
  // The key is set before the event, so a handler of OnSelectItem already reads the new one.
  SetCurrentKeyFromRecord(DC->GetFocusedRecordIndex());
  DoOnSelectItem();
}

// Used when the editor hands its value to the list. It does not raise OnCurrentKeyChanged, unlike
// SetCurrentKeyFromRecord, which reports a choice made in the list.
void TuxCustomLookupEditLookupData::SetCurrentKey(const Variant& Key) {
  FCurrentKey = Key;
  SyncListToKey();
}

void TuxCustomLookupEditLookupData::TextChangedWhileFocused() {
  TuxCustomLookupEdit* E = Edit();
  if (!E || !E->Focused() || !E->IsListMode()) return;
  // Keeps the focusing and selecting done below from coming back as a change of the list data.
  TPropertiesLock Lock(ActiveProperties());
  ListTextChanged();
}

void TuxCustomLookupEditLookupData::DoCurrentKeyChanged() {
  if (OnCurrentKeyChanged) OnCurrentKeyChanged(this);
}

void TuxCustomLookupEditLookupData::DoOnSelectItem() {
  if (OnSelectItem) OnSelectItem(this);
}

// Here the key is the record index itself: record 4 gives 4 and -1 gives NULL. The key is stored
// before the event is raised, and choosing the same record again raises nothing.
void TuxCustomLookupEditLookupData::SetCurrentKeyFromRecord(int RecordIndex) {
  const Variant Key = RecordIndex < 0 ? Variant::Null() : Variant(RecordIndex);
  const bool Changed = !uxVarEqualsSameType(Key, FCurrentKey);
  FCurrentKey = Key;
  if (Changed) DoCurrentKeyChanged();
}

// The reverse of SetCurrentKeyFromRecord. A NULL or empty key, or one that cannot be read as an
// integer, is passed on as record -1 and raises no error.
void TuxCustomLookupEditLookupData::LocateCurrentKey() {
  TuxCustomDataController* DC = DataController();
  if (!DC) return;
  int Index = -1;
  if (!VarIsNull(FCurrentKey) && !VarIsEmpty(FCurrentKey)) {
    try {
      Index = FCurrentKey.AsInteger();
    } catch (const Exception&) {
      Index = -1;
    }
  }
  DC->ChangeFocusedRecordIndex(Index);
}

void TuxCustomLookupEditLookupData::SelectItemHandler(TObject*) { SelectFocusedItem(); }

void TuxCustomLookupEditLookupData::CloseUpHandler(TObject*, bool Accepted) {
  if (TuxCustomLookupEdit* E = Edit()) E->ListCloseUp(Accepted);
}

// True for a focused row 2 when row 2 alone is selected; false when nothing, another row or
// several rows are selected.
bool TuxCustomLookupEditLookupData::IsFocusedRowSelected() {
  TuxCustomDataController* DC = DataController();
  if (!DC) return false;
  const int Row = DC->GetFocusedRowIndex();
  return Row != -1 && DC->GetSelectedCount() == 1 && DC->GetSelectedRowIndex(0) == Row;
}

// Looks for the whole text, not its beginning. On a match the focus, the key and the selection
// move to that record; on a failure only the selection is removed, and the key stays as it was.
bool TuxCustomLookupEditLookupData::LocateText(const AnsiString& Text) {
  TuxCustomLookupEditProperties* P = ActiveProperties();
  TuxCustomDataController* DC = DataController();
  const int C = P ? P->GetDisplayColumnIndex() : -1;
  if (!DC || C == -1) return false;
  const int R = P->FindByText(C, Text, false);
  if (R == -1) {
    SetFocusedSelected(false);
    return false;
  }
  DC->ChangeFocusedRecordIndex(R);
  SetCurrentKeyFromRecord(R);
  SetFocusedSelected(true);
  return true;
}

void TuxCustomLookupEditLookupData::CancelFilteringIfAny() {
  if (TuxCustomDataController* DC = DataController()) DC->CancelIncrementalSearch();
}

void TuxCustomLookupEditLookupData::SyncListToKey() {
  LocateCurrentKey();
  if (TuxCustomLookupEditProperties* P = ActiveProperties()) P->MakeFocusedRowVisible();
}

// Brings the list in step with the text: it filters while the list is open, then focuses and
// selects the record whose whole text matches. It returns at once while a data change is being
// reported, since that report can lead back here.
void TuxCustomLookupEditLookupData::ListTextChanged() {
  TuxCustomLookupEditProperties* P = ActiveProperties();
  if (!P || P->InGridDataChanged()) return;
  TuxCustomDataController* DC = P->GetListDataController();
  const AnsiString Text = EditText();
  // The text a completion just produced was filtered by its typed part
  // already (Locate): it does not become the filter itself.
  if (FVisible && P->GetIncrementalFiltering() && DC && !(FLocatedTextSet && Text == FLocatedText) &&
      DC->ChangeIncrementalSearchText(Text))
    ResizeListToRows();
  // The mark works once. After "Lo" was completed to "London" the first call leaves the filter at
  // "Lo", and a later call with the same text filters by it.
  FLocatedTextSet = false;
  const int C = P->GetDisplayColumnIndex();
  if (C == -1 || !DC) return;
  bool Matching = false;
  const int Focused = DC->GetFocusedRecordIndex();
  // Keeps the focused record when its text already fits. With two records of the same text the
  // search below would jump to the first one and change the key.
  if (FVisible && Focused != -1 && SameTextNoCase(DC->GetDisplayText(Focused, C), Text)) {
    Matching = true;
  } else {
    // Partial is false, so "Lon" does not choose "London" here; completing text is the work of
    // Locate. Without a match the focus and the key stay.
    const int R = P->FindByText(C, Text, false);
    if (R != -1) {
      DC->ChangeFocusedRecordIndex(R);
      SetCurrentKeyFromRecord(R);
      Matching = true;
    }
  }
  // The selection is what SelectFocusedItem checks, so removing it keeps the focused row from
  // being taken for text that is not in the list.
  SetFocusedSelected(Matching && DC->GetFocusedRecordIndex() != -1);
}

// Completes the typed text to a record. For "lo" and a record "London" it returns Text "Lo" and
// Tail "ndon", makes that record the current key and returns true. When it returns false, Text and
// Tail are left as they came in.
bool TuxCustomLookupEditLookupData::Locate(AnsiString& Text, AnsiString& Tail, bool) {
  TuxCustomLookupEditProperties* P = ActiveProperties();
  if (!P) return false;
  TPropertiesLock Lock(P);
  TuxCustomDataController* DC = P->GetListDataController();
  const int C = P->GetDisplayColumnIndex();
  if (!DC || C == -1) return false;
  int R;
  if (FVisible && P->GetIncrementalFiltering()) {
    if (!Text.empty()) {
      // Kept so that the rows shown before can be brought back if the new text matches nothing.
      const AnsiString Saved = DC->GetIncrementalSearchText();
      R = DC->SetIncrementalSearch(C, Text);
      // With lsEditList the text may be something that is not in the list, so the filter stays at
      // the new text there.
      if (R == -1 && P->DropDownListStyle() != lsEditList) {
        // Nothing matches: the list keeps the rows it showed.
        if (Saved.empty())
          DC->CancelIncrementalSearch();
        else
          DC->SetIncrementalSearch(C, Saved);
      }
    } else {
      DC->CancelIncrementalSearch();
      R = P->FindByText(C, Text, true);
    }
    // The filter may have changed the number of rows, whichever branch ran.
    ResizeListToRows();
  } else {
    R = P->FindByText(C, Text, true);
  }
  if (R == -1) {
    // In a fixed list the typed character is dropped and the text stays:
    // the focused row stays chosen when it is the one the text shows.
    const int F = P->DropDownListStyle() == lsEditList ? -1 : P->FindByText(C, EditText(), false);
    if (F != -1) DC->ChangeFocusedRecordIndex(F);
    SetFocusedSelected(F != -1);
    return false;
  }
  DC->ChangeFocusedRecordIndex(R);
  SetCurrentKeyFromRecord(R);
  const AnsiString T = DC->GetDisplayText(R, C);
  // The typed part in the record's own letter case; never half a character.
  const std::size_t N = AdjustToCharStart(T, std::min(Text.size(), T.size()));
  Text = T.substr(0, N);
  Tail = T.substr(N);
  // Remembered for ListTextChanged, which then does not narrow the list to the completed text.
  FLocatedText = T;
  FLocatedTextSet = true;
  SetFocusedSelected(true);
  return true;
}

// Moves the choice by keyboard. The filter is dropped first so the move runs over all the records,
// and the new row then becomes the key and is reported through OnSelectItem. An empty list changes
// nothing.
void TuxCustomLookupEditLookupData::Go(TuxLookupDirection Direction, bool Circular) {
  TuxCustomLookupEditProperties* P = ActiveProperties();
  TuxCustomDataController* DC = P ? P->GetListDataController() : nullptr;
  if (!DC || DC->GetRecordCount() == 0) return;
  TPropertiesLock Lock(P);
  CancelFilteringIfAny();
  ResizeListToRows();
  {
    // Held only for the move itself; it is given back before the key is set and the selection is
    // reported.
    TListDataLock DataLock(P);
    if (Direction == ldFirst) {
      DC->GotoFirst();
    } else if (Direction == ldLast) {
      DC->GotoLast();
    } else {
      // A relative move starts from the current key, not from wherever the focus happens to be.
      // The jumps to the first and last record need no starting point.
      SyncListToKey();
      switch (Direction) {
        case ldNext:
        case ldPageDown:
          // Wrapping holds for the page keys too: on the last record both Down and Page Down go to
          // the first. Otherwise a page is DropDownRows records, so 8 rows move by 8.
          if (Circular && DC->IsEOF())
            DC->GotoFirst();
          else if (Direction == ldNext)
            DC->GotoNext();
          else
            DC->MoveBy(P->DropDownRows());
          break;
        default:
          if (Circular && DC->IsBOF())
            DC->GotoLast();
          else if (Direction == ldPrior)
            DC->GotoPrev();
          else
            DC->MoveBy(-P->DropDownRows());
          break;
      }
    }
  }
  SetCurrentKeyFromRecord(DC->GetFocusedRecordIndex());
  // Selected before the event below, so that a handler finds the row chosen.
  SetFocusedSelected(DC->GetFocusedRowIndex() != -1);
  DoOnSelectItem();
}

// Fits the open pop-up to the number of rows, between 1 and DropDownRows: with a limit of 8, three
// rows give 3, twenty give 8 and none give 1.
void TuxCustomLookupEditLookupData::ResizeListToRows() {
  TuxCustomLookupEdit* E = Edit();
  TuxCustomLookupEditProperties* P = ActiveProperties();
  if (!FVisible || !E || !P || !E->HasPopupWindow()) return;
  TuxCustomDataController* DC = P->GetListDataController();
  TWinControl* L = P->GetListControl();
  if (!DC || !L) return;
  const int Rows = std::max(1, std::min(DC->GetRowCount(), P->DropDownRows()));
  // Skips the work when the height already fits, as this can run at each typed character.
  if (P->GetHeightForRows(Rows) == L->ClientHeight()) return;
  // A size the user has set stays; otherwise the old height is forgotten and worked out again.
  if (!E->KeepUserSize()) E->ResetPopupHeight();
  E->PreparePopupWindow();
}

// ---- properties ----

TuxCustomLookupEditProperties::TuxCustomLookupEditProperties(TPersistent* AOwner)
    : TuxCustomComboBoxProperties(AOwner) {
  FIncrementalFiltering = true;
  SetPopupHeight(0);
  SetPopupWidth(0);
  SetDropDownListStyle(lsEditFixedList);
  SetPopupAutoSize(false);
  SetPopupSizeable(false);
}

void TuxCustomLookupEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomLookupEditProperties*>(Source);
  if (!S) return TuxCustomComboBoxProperties::Assign(Source);
  BeginUpdate();
  try {
    TuxCustomComboBoxProperties::Assign(Source);
    // SetListFieldIndex limits the index to this object's own columns, so they should be in place
    // before Assign runs. With a lookup field the index is not taken over.
    if (!IsDefinedByLookupField()) SetListFieldIndex(S->GetListFieldIndex());
    SetImmediateUpdateText(S->ImmediateUpdateText());
    // Copies the stored setting, not the answer of GetIncrementalFiltering.
    SetIncrementalFiltering(S->FIncrementalFiltering);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TWinControl* TuxCustomLookupEditProperties::GetListControl() { return GetLookupGrid(); }

// Passes the same object and method as AddDataChangedListener, so that the entry can be found.
// Call it while the list still exists.
void TuxCustomLookupEditProperties::RemoveDataChangedListener() {
  if (TuxCustomDataController* DC = GetListDataController())
    DC->RemoveDataChangedListener(this, TNotifyEvent(this, &TuxCustomLookupEditProperties::ListDataChanged));
}

// Does nothing without a data controller, so a descendant has to call it after it has made its
// list.
void TuxCustomLookupEditProperties::AddDataChangedListener() {
  if (TuxCustomDataController* DC = GetListDataController())
    DC->AddDataChangedListener(this, TNotifyEvent(this, &TuxCustomLookupEditProperties::ListDataChanged));
}

int TuxCustomLookupEditProperties::FindByText(int ColumnIndex, const AnsiString& Text, bool Partial) {
  TuxCustomDataController* DC = GetListDataController();
  if (!DC || ColumnIndex < 0) return -1;
  // From the first filtered record forward, without wrapping.
  return DC->FindRecordIndexByText(0, ColumnIndex, true, false, Partial, Text);
}

// Gives the index in range, or -1 when there are no columns: index 5 of three columns gives 2.
// Callers test for -1 before they search.
int TuxCustomLookupEditProperties::GetDisplayColumnIndex() {
  const int Count = GetListColumnCount();
  const int I = GetListFieldIndex();
  return I < Count ? I : Count - 1;
}

// Passes a change of the list data on as a change of the properties. Changes made under either
// lock are dropped here, not kept for later.
void TuxCustomLookupEditProperties::ListDataChanged(TObject*) {
  if (FInGridDataChanged || FLockCount > 0 || IsListDataLocked()) return;
  // Changed can touch the list again, and the flag stops that from starting a second round. It is
  // reset on the failing path too, or later changes would go unreported.
  FInGridDataChanged = true;
  try {
    Changed();
  } catch (...) {
    FInGridDataChanged = false;
    throw;
  }
  FInGridDataChanged = false;
}

// An open drop-down holds this lock, so changes of the data under it do not reach the editor as
// property changes.
bool TuxCustomLookupEditProperties::IsListDataLocked() {
  TuxCustomDataController* DC = GetListDataController();
  return DC && DC->IsExternalLocked();
}

void TuxCustomLookupEditProperties::LockListData() {
  if (TuxCustomDataController* DC = GetListDataController()) DC->BeginExternalLock();
}

void TuxCustomLookupEditProperties::UnlockListData() {
  if (TuxCustomDataController* DC = GetListDataController()) DC->EndExternalLock();
}

// The order of the two limits matters. With no columns the first gives -1 and the second lifts it
// to 0; with three columns 5 becomes 2 and -2 becomes 0.
void TuxCustomLookupEditProperties::SetListFieldIndex(int Index) {
  Index = std::min(Index, GetListColumnCount() - 1);
  Index = std::max(Index, 0);
  if (Index == FDisplayColumnIndex) return;
  FDisplayColumnIndex = Index;
  Changed();
}

// Takes the list out of its pop-up without freeing it, since it belongs to the properties.
void TuxCustomLookupEditProperties::DetachList() {
  if (TWinControl* L = GetListControl()) L->SetParent(nullptr);
}

// Unlike SetListFieldIndex it does not call Changed, so it can run in the middle of a change of
// the columns.
void TuxCustomLookupEditProperties::ClampListFieldIndex() {
  const int Count = GetListColumnCount();
  if (FDisplayColumnIndex >= Count) FDisplayColumnIndex = std::max(Count - 1, 0);
}

TuxCustomEditClass TuxCustomLookupEditProperties::GetContainerClass() { return TuxCustomLookupEdit::StaticClass(); }

TClass TuxCustomLookupEditProperties::GetLookupDataClass() { return TuxCustomLookupEditLookupData::StaticClass(); }

int TuxCustomLookupEditProperties::GetSupportedOperations() {
  int R = TuxCustomComboBoxProperties::GetSupportedOperations();
  if (!HasTextualValue(false)) R |= 0x200;
  return R;
}

bool TuxCustomLookupEditProperties::FindLookupText(const AnsiString& Text) {
  const int C = GetDisplayColumnIndex();
  return C != -1 && GetListDataController() && FindByText(C, Text, false) != -1;
}

// Down moves in the list but Alt+Down does not. Home and End count only with Ctrl, because alone
// they move the caret in the text.
bool TuxCustomLookupEditProperties::IsListNavigationKey(Word Key, TShiftState Shift) {
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
      return !Shift.Contains(ssAlt);
    case VK_HOME:
    case VK_END:
      return Shift.Contains(ssCtrl);
    default:
      return false;
  }
}

bool TuxCustomLookupEditProperties::IsPopupKey(Word Key, TShiftState Shift) { return IsListNavigationKey(Key, Shift); }

void TuxCustomLookupEditProperties::PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue,
                                                        bool EditFocused) {
  // When the key is itself the list field there is nothing to look up, so the inherited code shows
  // the value. An unfocused editor of a lookup field goes the same way.
  if (IsKeyTheListField() || (IsDefinedByLookupField() && !EditFocused)) {
    TuxCustomComboBoxProperties::PrepareDisplayValue(EditValue, DisplayValue, EditFocused);
    return;
  }
  AnsiString Text;
  GetDisplayText(EditValue, Text);
  DisplayValue = Variant(Text);
}

// ---- the editor ----

void TuxCustomLookupEdit::Initialize() {
  TuxCustomComboBox::Initialize();
  SetWidth(145);
}

// Repeats the release for the case that BeforeDestruction did not run; after a first release there
// is nothing left to close or detach.
TuxCustomLookupEdit::~TuxCustomLookupEdit() { ReleaseList(); }

void TuxCustomLookupEdit::BeforeDestruction() {
  // Done before the inherited part, while the editor and its pop-up window are still whole.
  ReleaseList();
  TuxCustomComboBox::BeforeDestruction();
}

void TuxCustomLookupEdit::ReleaseList() {
  // The list belongs to the properties, not to this editor's pop-up window:
  // it leaves the pop-up before the window goes, and its lock is given back.
  TuxCustomLookupEditLookupData* L = LookupData();
  if (!L) return;
  if (L->Visible()) L->CloseList();
  TWinControl* List = L->GetListControl();
  // The parent is compared because the list may by now sit in the pop-up of another editor that
  // uses the same properties.
  if (List && PopupWindow() && List->Parent() == PopupWindow()) List->SetParent(nullptr);
}

void TuxCustomLookupEdit::PropertiesChanged(TObject* Sender) {
  TuxCustomComboBox::PropertiesChanged(Sender);
  // The list may now hold the text of the key (or another one): shown again
  // unless the user is changing the text.
  if (!IsDestroying() && !ComponentState().Contains(csLoading) && !(Focused() && Modified()))
    DataBinding()->UpdateDisplayValue();
}

void TuxCustomLookupEdit::BeginPostValue() {
  // Posting can change the list's data, and this lock keeps ListDataChanged quiet until
  // EndPostValue, which undoes the steps in reverse order. The two calls must be paired.
  GetActiveProperties()->Lock();
  TuxCustomComboBox::BeginPostValue();
}

void TuxCustomLookupEdit::EndPostValue() {
  TuxCustomComboBox::EndPostValue();
  GetActiveProperties()->Unlock();
}

void TuxCustomLookupEdit::EditFocusChanged() {
  TuxCustomComboBox::EditFocusChanged();
  if (TuxCustomLookupEditLookupData* L = LookupData()) L->TextChangedWhileFocused();
}

void TuxCustomLookupEdit::DropDown() {
  TuxCustomComboBox::DropDown();
  // Comes after the inherited call, which may have placed the list by its text. When two records
  // share a text, the key decides which one is focused.
  if (TuxCustomLookupEditLookupData* L = LookupData()) L->SetCurrentKey(EditValue());
}

void TuxCustomLookupEdit::SynchronizeDisplayValue() {
  TuxCustomComboBox::SynchronizeDisplayValue();
  TuxCustomLookupEditLookupData* L = LookupData();
  // Before a pop-up window exists there is no list on view to keep in step.
  if (L && HasPopupWindow()) L->SetCurrentKey(EditValue());
}

// Works the value out from the current text and stores it directly. The old value is read first,
// so the change events are raised only when the value or its type differs.
void TuxCustomLookupEdit::SynchronizeEditValue() {
  Variant Old = EditValue();
  AnsiString T;
  GetCurrentDisplayText(T);
  Variant V;
  TextToEditValue(T, V, Focused());
  FEditValue = V;
  if (UserAction())
    SetModified(true);
  else
    SetModifiedAfterEnter(false);
  if (!uxVarEqualsSameType(Old, V)) {
    DoEditValueChanged();
    if (!GetActiveProperties()->HasOwnChangeNotification()) DoChange();
  }
}

// CloseList and DetachList work on the active properties, so the list has to be let go before the
// new item's properties take their place.
void TuxCustomLookupEdit::RepositoryItemAssigning() {
  if (TuxCustomLookupEditLookupData* L = LookupData()) {
    if (L->Visible()) L->CloseList();
  }
  GetActiveProperties()->DetachList();
}

// Finds the value for a text: the text itself when the key is the list field, else the current key
// if it shows that text, else the first matching record, else the null key.
void TuxCustomLookupEdit::TextToEditValue(const AnsiString& Text, Variant& EditValue, bool) {
  TuxCustomLookupEditProperties* P = GetActiveProperties();
  if (P->IsKeyTheListField()) {
    EditValue = Variant(Text);
    return;
  }
  TuxCustomLookupEditLookupData* L = LookupData();
  if (!L) {
    P->GetNullKey(EditValue);
    return;
  }
  const Variant K = L->GetCurrentKey();
  AnsiString T;
  L->GetDisplayText(K, T);
  // Tested before the search, so a choice among equal texts survives: if records 2 and 7 both show
  // "Smith" and 7 is current, the result is 7, where a search would give 2.
  if (Text == T) {
    EditValue = K;
    return;
  }
  // A match also moves the list's focus and current key, so this conversion is not free of side
  // effects.
  if (L->LocateText(Text))
    EditValue = L->GetCurrentKey();
  else
    P->GetNullKey(EditValue);
}

void TuxCustomLookupEdit::GetEditingValueFromText(Variant& Value) {
  TextToEditValue(Text(), Value, true);
}

void TuxCustomLookupEdit::LookupKeyToEditValue(const Variant& Key, Variant& Value) { Value = Key; }

// A NULL, empty or non-integer key gives -1 and raises no error.
int TuxCustomLookupEdit::LookupKeyToItemIndex(const Variant& Key) {
  if (VarIsNull(Key) || VarIsEmpty(Key)) return -1;
  try {
    return Key.AsInteger();
  } catch (const Exception&) {
    return -1;
  }
}

void TuxCustomLookupEdit::ListCloseUp(bool Accepted) { CloseUp(Accepted ? pcrAccept : pcrCancel); }

// ---- start-up ----

void uxInitLookupEditUnit() {
  RegisterClasses({TuxCustomLookupEditLookupData::StaticClass(), TuxCustomLookupEditProperties::StaticClass(),
                   TuxCustomLookupEdit::StaticClass()});
}

// Nothing to undo: start-up here only registers classes, and they stay registered.
void uxDoneLookupEditUnit() {}
