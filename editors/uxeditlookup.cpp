/*
 * Keeps an edit's text, its lookup items and the highlighted row of a drop-down list box in step.
 * The lookup data reads the items from the edit's active properties on each call and itself tracks
 * two indices, the highlighted item and the chosen key, where -1 means none. Text goes through
 * TextChanged and InternalLocate, which move both indices; navigation goes through Go and
 * ChooseCurrentItem, where SetLookupKey raises OnItemChosen. The list box reports its row through
 * OnSelectItem, which writes the highlighted index back. Until Initialize has created a list, the
 * indices work alone.
 */
#include "editors/uxeditlookup.h"

#include <algorithm>

#include "editors/uxpopupwindow.h"
#include "platform/rtl/strings.h"
#include "platform/win/messages.h"
#include "platform/win/winuser.h"

namespace {
// Equal ignoring the case of the single-byte letters.
bool SameTextUpper(const AnsiString& A, const AnsiString& B) { return AnsiUpperCase(A) == AnsiUpperCase(B); }

// Whether Item starts with Text ignoring case, the cut falling between two
// characters of Item: half a double-byte character never matches.
bool StartsWithText(const AnsiString& Item, const AnsiString& Text) {
  const std::size_t N = Text.size();
  if (N > Item.size()) return false;
  // With a double-byte character in bytes 1 and 2 of Item, an N of 2 falls inside it and is
  // refused. An N equal to the full length ends on a boundary anyway.
  if (N < Item.size() && AdjustToCharStart(Item, N) != N) return false;
  return SameTextUpper(Item.substr(0, N), Text);
}
}  // namespace

void uxInitEditLookupUnit() {
  TuxCustomTextEditProperties::uxTextEditLookupDataClass() = TuxCustomTextEditLookupData::StaticClass();
}

void uxDoneEditLookupUnit() { TuxCustomTextEditProperties::uxTextEditLookupDataClass() = nullptr; }

// ---- lookup data ----

TuxCustomTextEditLookupData::TuxCustomTextEditLookupData(TPersistent* AOwner) : TuxInterfacedPersistent(AOwner) {
  // The list can also be destroyed first; the callback then clears FList, which the other methods
  // test before use.
  FListNotificator = std::make_unique<TuxFreeNotificator>(nullptr);
  FListNotificator->OnFreeNotification = [this](TComponent* Sender) { ListFreed(Sender); };
}

TuxCustomTextEditLookupData::~TuxCustomTextEditLookupData() {
  // The list belongs to its pop-up window and may outlive this object.
  if (FList) {
    // The handler is bound to this object, so a click on the surviving list would otherwise call
    // into freed memory.
    FList->OnSelectItem = nullptr;
    FListNotificator->RemoveSender(FList);
    FList = nullptr;
  }
}

void TuxCustomTextEditLookupData::ListFreed(TComponent* Sender) {
  if (Sender == FList) FList = nullptr;
}

TuxCustomEdit* TuxCustomTextEditLookupData::Edit() const { return dynamic_cast<TuxCustomEdit*>(Owner()); }

// Null when the owner is no edit or its properties are of another kind; GetItemCount then reports
// 0 items.
TuxCustomTextEditProperties* TuxCustomTextEditLookupData::ActiveProperties() const {
  TuxCustomEdit* E = Edit();
  return E ? dynamic_cast<TuxCustomTextEditProperties*>(E->GetActiveProperties()) : nullptr;
}

// An index out of range gives empty text, the same as a blank item, so callers that must tell them
// apart check the count first.
void TuxCustomTextEditLookupData::GetItem(int Index, AnsiString& Text) {
  TuxCustomTextEditProperties* P = ActiveProperties();
  Text = P && Index >= 0 && Index < P->LookupItems()->Count() ? P->LookupItems()->Strings(Index) : AnsiString();
}

int TuxCustomTextEditLookupData::GetItemCount() {
  TuxCustomTextEditProperties* P = ActiveProperties();
  return P ? P->LookupItems()->Count() : 0;
}

// Case is ignored and the first of several equal items wins. Empty text finds a blank item, which
// InternalLocate relies on.
int TuxCustomTextEditLookupData::IndexOfText(const AnsiString& Text) {
  const AnsiString Upper = AnsiUpperCase(Text);
  AnsiString S;
  for (int I = 0, N = GetItemCount(); I < N; ++I) {
    GetItem(I, S);
    if (AnsiUpperCase(S) == Upper) return I;
  }
  return -1;
}

TWinControl* TuxCustomTextEditLookupData::GetListControl() { return FList; }

bool TuxCustomTextEditLookupData::ListShowing() const {
  // IsWindowVisible also looks at the parents, so a list inside a hidden pop-up counts as not
  // showing.
  return FList && FList->HandleAllocated() && IsWindowVisible(FList->Handle());
}

// Only the highlight follows the list; FLookupKey stays until an item is chosen, which lets
// CloseUp go back to it.
void TuxCustomTextEditLookupData::ListIndexChanged(TObject*) {
  if (FList) FItemIndex = FList->ItemIndex();
}

void TuxCustomTextEditLookupData::SyncListCount() {
  if (FList) FList->SetItemCount(GetItemCount());
}

void TuxCustomTextEditLookupData::SetListItem(int Index) {
  const int Count = GetItemCount();
  // A repeated -1 is let through, so the list is cleared and returned to its top even if nothing
  // was highlighted.
  if (Index < -1 || Index >= Count || (Index == FItemIndex && Index != -1)) return;
  if (FList && Count > 0) {
    // From the first item, so that a cleared highlight leaves the list at its top.
    if (Index == -1) FList->SetItemIndex(0);
    FList->SetItemIndex(Index);
  }
  // With a list, ListIndexChanged has already stored the index during SetItemIndex; this line
  // serves the case without a list.
  FItemIndex = Index;
}

// Moves key and highlight together without raising OnItemChosen. A key out of range leaves both as
// they were.
void TuxCustomTextEditLookupData::SetLookupKeyInternal(int Key) {
  if (Key < -1 || Key >= GetItemCount()) return;
  FLookupKey = Key;
  SetListItem(Key);
}

void TuxCustomTextEditLookupData::DoItemChosen() {
  if (OnItemChosen) OnItemChosen(this);
}

// Drops a highlight that was moved but not chosen: with key 2 and row 5 highlighted, row 2 is
// highlighted again.
void TuxCustomTextEditLookupData::CloseUp() { SetListItem(FLookupKey); }

void TuxCustomTextEditLookupData::GetDisplayText(const TuxEditLookupKey& Key, AnsiString& Text) {
  const int K = VarIsNull(Key) || VarIsEmpty(Key) ? -1 : Key.AsInteger();
  if (K >= 0 && K < GetItemCount())
    GetItem(K, Text);
  else
    Text = "";
}

// On a prefix match Text takes the item's spelling and Tail the rest: with "Apple" and "Apricot",
// "ap" becomes "Ap" and "ple", key 0. With Next and item 0 highlighted, the search starts at 1 and
// gives "Ap" and "ricot". It does not wrap round. On failure Text and Tail stay as passed.
bool TuxCustomTextEditLookupData::InternalLocate(AnsiString& Text, AnsiString& Tail, bool WholeText, bool Next) {
  const int Count = GetItemCount();
  TuxCustomTextEditProperties* P = ActiveProperties();
  if (Count > 0) {
    if (WholeText && P && P->WholeItemSync()) {
      const int I = IndexOfText(Text);
      SetLookupKeyInternal(I);
      if (I == -1) return false;
      Tail = "";
      return true;
    }
    // Empty text would be a prefix of the first item, so it is kept out of the search.
    if (!Text.empty()) {
      AnsiString Item;
      for (int I = Next ? FItemIndex + 1 : 0; I < Count; ++I) {
        GetItem(I, Item);
        if (!StartsWithText(Item, Text)) continue;
        Text = Item.substr(0, Text.size());
        Tail = Item.substr(Text.size());
        SetLookupKeyInternal(I);
        return true;
      }
    }
  }
  const TuxTextEditingStyle Style = P ? P->GetEditingStyle() : tesFreeText;
  bool Reset = false;
  switch (Style) {
    case tesFreeText:
    case tesNoEdit:
      Reset = true;
      break;
    // A failed search while typing keeps the current key in a fixed list; only a whole-text search
    // clears it.
    case tesFixedList:
      Reset = WholeText;
      break;
    case tesEditList:
      // Emptied text also clears the key, unless the list has a blank item that it could stand
      // for.
      Reset = WholeText || (Text.empty() && IndexOfText("") == -1);
      break;
  }
  if (Reset) SetLookupKeyInternal(-1);
  return false;
}

void TuxCustomTextEditLookupData::TextChanged() {
  TuxCustomEdit* E = Edit();
  if (!E || E->InDoEditing()) return;
  AnsiString Text = E->Text();
  if (FItemIndex >= 0 && FItemIndex < GetItemCount()) {
    AnsiString S;
    GetDisplayText(Variant(FItemIndex), S);
    // Keeps the position among equal items: with "Oak" at 0 and 1 and item 1 highlighted, a new
    // search would jump to 0.
    if (SameTextUpper(S, Text)) return;
  }
  AnsiString Tail;
  // Text and Tail are local copies, so only the indices change and the edit's text is not
  // completed.
  InternalLocate(Text, Tail, true, false);
}

void TuxCustomTextEditLookupData::SetLookupKey(const TuxEditLookupKey& Key) {
  const int Old = FLookupKey;
  SetLookupKeyInternal(VarIsNull(Key) || VarIsEmpty(Key) ? -1 : Key.AsInteger());
  TuxCustomEdit* E = Edit();
  auto* Flag = dynamic_cast<IuxTextEditLookupDataOwner*>(E);
  // The edit is told that an item change is under way while OnItemChosen runs; the flag must be
  // cleared on the exception path too.
  if (Flag) Flag->SetLookupItemChanging(true);
  try {
    bool Fire = FLookupKey != Old;
    if (!Fire && FLookupKey >= 0 && FLookupKey < GetItemCount()) {
      AnsiString S;
      GetItem(FLookupKey, S);
      // The comparison is exact, so an unchanged key still raises the event when the edit's text
      // differs only in case.
      Fire = !E || S != E->Text();
    }
    if (Fire) DoItemChosen();
  } catch (...) {
    if (Flag) Flag->SetLookupItemChanging(false);
    throw;
  }
  if (Flag) Flag->SetLookupItemChanging(false);
}

void TuxCustomTextEditLookupData::ChooseCurrentItem() {
  if (FItemIndex == -1) return;
  TuxCustomEdit* E = Edit();
  // Moving to another item needs the edit's consent through DoEditing; confirming the current key
  // does not.
  if (FItemIndex != FLookupKey && !(E && E->DoEditing())) return;
  const int Old = FLookupKey;
  SetLookupKey(Variant(FItemIndex));
  if (FLookupKey == Old) DoItemChosen();
}

void TuxCustomTextEditLookupData::Go(TuxLookupDirection Direction, bool Cycle) {
  const int N = GetItemCount();
  if (N == 0) return;
  TuxCustomTextEditProperties* P = ActiveProperties();
  // Starts from the highlight, or from the key if there is none. From -1, ldNext reaches item 0.
  const int I = FItemIndex != -1 ? FItemIndex : FLookupKey;
  const int R = P ? P->GetDropDownRows() : 8;
  int T = I;
  switch (Direction) {
    case ldFirst:
      T = 0;
      break;
    case ldLast:
      T = N - 1;
      break;
    case ldNext:
      T = I + 1 < N ? I + 1 : (Cycle ? 0 : I);
      break;
    case ldPrior:
      T = I - 1 >= 0 ? I - 1 : (Cycle ? N - 1 : I);
      break;
    case ldPageUp:
      if (I == -1)
        T = Cycle ? N - 1 : -1;
      else if (Cycle && I == 0)
        T = N - 1;
      else
        T = std::max(0, I - R + 1);
      break;
    case ldPageDown:
      // A page moves R - 1 rows. With 20 items and 8 rows, 5 goes to 12 and 15 stops at 19; only a
      // start at 19 with Cycle wraps to 0.
      T = I == -1 ? R - 1 : I + R - 1;
      if (T >= N) T = Cycle && I == N - 1 ? 0 : N - 1;
      break;
  }
  TuxCustomEdit* E = Edit();
  // Without a visible list the step chooses the item at once. With one it only highlights, unless
  // the text is to follow immediately and the edit agrees to editing.
  if (!FList || !ListShowing() || (P && P->ImmediateUpdateText() && E && E->DoEditing()))
    SetLookupKey(Variant(T));
  else
    SetListItem(T);
}

void TuxCustomTextEditLookupData::Initialize(TWinControl* VisualControlsParent) {
  // The list is created once and reused by later calls. The parent becomes its owner, and
  // OwningEdit finds the edit through that owner.
  if (!FList && GetListBoxClass() && VisualControlsParent) {
    FList = static_cast<TuxCustomEditListBox*>(CreateObject(GetListBoxClass(), VisualControlsParent));
    FListNotificator->AddSender(FList);
  }
  if (FList) {
    if (TuxCustomEdit* E = Edit()) {
      TuxContainerStyle* S = E->GetActiveStyle();
      FList->SetColor(S->GetColor());
      FList->SetFont(S->GetVisibleFont());
      FList->Canvas()->SetFont(S->GetVisibleFont());
    }
    if (VisualControlsParent) FList->SetParent(VisualControlsParent);
    FList->OnSelectItem = TNotifyEvent(this, &TuxCustomTextEditLookupData::ListIndexChanged);
    // The rows must exist before the highlight is set on them.
    SyncListCount();
    if (FItemIndex < FList->ItemCount()) FList->SetItemIndex(FItemIndex);
    FList->ApplyItemStyle();
  }
  TextChanged();
}

bool TuxCustomTextEditLookupData::IsMouseOverList(const TPoint& ScreenPoint) {
  if (!FList || !FList->HandleAllocated()) return false;
  const TPoint P = FList->ScreenToClient(ScreenPoint);
  return P.x >= 0 && P.y >= 0 && P.x < FList->Width() && P.y < FList->Height();
}

void TuxCustomTextEditLookupData::PositionVisualArea(const TRect& R) {
  if (FList) FList->SetBoundsRect(R);
}

// ---- the edit list box ----

TuxCustomEditListBox::TuxCustomEditListBox(TComponent* AOwner) : TuxCustomInnerListBox(AOwner) {
  SetStyle(lbOwnerDrawVariable);
  SetBorderStyle(bsNone);
}

// Goes from the list to the pop-up window that owns it and on to the edit; null if either link is
// of another type.
TuxCustomEdit* TuxCustomEditListBox::OwningEdit() const {
  auto* Popup = dynamic_cast<TuxCustomPopupWindow*>(Owner());
  return Popup ? dynamic_cast<TuxCustomEdit*>(Popup->OwnerControl()) : nullptr;
}

bool TuxCustomEditListBox::DrawsFocusRect() {
  TuxCustomEdit* E = OwningEdit();
  auto* P = E ? dynamic_cast<TuxCustomTextEditProperties*>(E->GetActiveProperties()) : nullptr;
  if (!P) return false;
  const TuxTextEditingStyle S = P->GetEditingStyle();
  return S == tesFixedList || S == tesNoEdit;
}

void TuxCustomEditListBox::SetItemCount(int Count) {
  Count = std::max(0, Count);
  if (IsVirtual()) {
    // the texts come from GetItemText: a virtual list needs only the count
    if (this->Count() != Count) SetCount(Count);
    return;
  }
  TStrings* L = Items();
  if (L->GetCount() == Count) return;
  L->BeginUpdate();
  try {
    while (L->GetCount() < Count) L->Add("");
    while (L->GetCount() > Count) L->Delete(L->GetCount() - 1);
  } catch (...) {
    L->EndUpdate();
    throw;
  }
  L->EndUpdate();
}

void TuxCustomEditListBox::GetItemText(int Index, AnsiString& Text) {
  Text = !IsVirtual() && Index >= 0 && Index < Items()->GetCount() ? Items()->Get(Index) : AnsiString();
}

void TuxCustomEditListBox::SetStyleKeepingCount(TListBoxStyle Value) {
  if (Style() == Value) return;
  // The count is read and the list emptied under the old style, then refilled under the new one.
  // Only the count survives: stored strings come back blank.
  const int N = ItemCount();
  if (IsVirtual()) SetCount(0);
  else Items()->Clear();
  SetStyle(Value);
  SetItemCount(N);
}

int TuxCustomEditListBox::GetItemHeight(int) {
  // Measured on the screen canvas with the list's font, from a sample with a tall letter and a
  // descender, so every row gets the same height.
  TuxCanvas* C = uxGetScreenCanvas();
  C->Font()->Assign(Font());
  return C->TextHeight("Wg");
}

int TuxCustomEditListBox::GetItemWidth(int Index) {
  AnsiString S;
  GetItemText(Index, S);
  TuxCanvas* C = uxGetScreenCanvas();
  C->Font()->Assign(Font());
  return C->TextWidth(S);
}

void TuxCustomEditListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  if (DoDrawItem(Index, Rect, State)) return;
  TCanvas* C = Canvas();
  // The background is filled before the index check, so a row without an item is still erased.
  C->FillRect(Rect);
  if (Index < 0 || Index >= ItemCount()) return;
  AnsiString S;
  GetItemText(Index, S);
  TRect R = Rect;
  if (UseRightToLeftReading())
    R.right -= 2;
  else
    R.left += 2;
  UINT Flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (UseRightToLeftReading()) Flags |= DT_RIGHT | DT_RTLREADING;
  // Through the canvas, so that the font and colour chosen for the item (the
  // highlight text of a selected one) are the ones drawn with.
  C->TextRect(R, S, Flags);
}

void TuxCustomEditListBox::DoSelectItem() {
  UpdateScrollBars();
  if (OnSelectItem) OnSelectItem(this);
}

void TuxCustomEditListBox::Click() {
  TuxCustomInnerListBox::Click();
  DoSelectItem();
}

void TuxCustomEditListBox::SetItemIndex(int Value) {
  // The base call comes first, so that the handler reads the new ItemIndex. The event follows even
  // when the value is unchanged.
  TuxCustomInnerListBox::SetItemIndex(Value);
  DoSelectItem();
}

void TuxCustomEditListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TuxCustomInnerListBox::MouseMove(Shift, X, Y);
  if (!FHotTrack || MouseCapture() || !HandleAllocated()) return;
  const int Index = ItemAtPos(TPoint{X, Y}, true);
  // Moving within one row raises no further event.
  if (Index != ItemIndex()) SetItemIndex(Index);
}

bool TuxCustomEditListBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TuxCustomInnerListBox::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!HandleAllocated()) return false;
  bool Result = false;
  const int Lines = Mouse ? Mouse->WheelScrollLines() : 3;
  for (int I = 0; I < Lines; ++I)
    Result = SendMessageA(Handle(), WM_VSCROLL, WheelDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0) == 0;
  return Result;
}

void TuxCustomEditListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case LB_GETITEMDATA:
      // Item data is not kept: both messages are answered with 0 here and do not reach the base
      // class.
      Message.Result = 0;
      return;
    case LB_SETITEMDATA:
      Message.Result = 0;
      return;
  }
  TuxCustomInnerListBox::WndProc(Message);
}

void TuxCustomEditListBox::CMShowingChanged(TMessage& M) {
  TuxCustomInnerListBox::Dispatch(M);
  // Painted as focused without taking the focus from the editor.
  if (HandleAllocated()) CallWindowProcA(DefWndProc(), Handle(), WM_SETFOCUS, 0, 0);
}
