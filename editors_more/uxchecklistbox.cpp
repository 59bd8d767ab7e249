/*
 * Shows a list whose rows carry a check square, an optional image and a text, and keeps the rows'
 * states in step with one edit value held by the container. The inner list handles mouse, keys and
 * painting, while the container holds the measures and the value. A click runs Toggle, SetState
 * and EncodeStates, which builds the value; an assigned value runs AssignEditValue and
 * DecodeStates, which sets the states under a lock. FStatesFromItems records which side spoke last
 * and so decides whether a change to the rows rebuilds the value or reads it again. Whatever
 * alters the size of a square, image or font has to end in RefreshItemMetrics, since painting and
 * hit tests use the measures stored there.
 */
#include "editors_more/uxchecklistbox.h"

#include <algorithm>
#include <cmath>

#include "data/uxvariants.h"
#include "editors/uxeditpaintutils.h"
#include "framework/uxclasses.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"
#include "platform/win/messages.h"
#include "platform/win/winuser.h"

namespace {
// Layout of an item, in pixels.
constexpr int clbCheckMargin = 1, clbLeftMargin = 0, clbImageMargin = 1, clbGap = 1, clbTextMargin = 2,
              clbExtraWidth = 3;

// The type test comes first, so an integer 1 and a string "1" count as different values and a
// change between them raises the change event.
bool SameExactly(const Variant& A, const Variant& B) {
  return VarType(A) == VarType(B) && uxVarEqualsSameType(A, B);
}
}  // namespace

// ---- items ----

TuxCustomInnerCheckListBox* TuxCheckListBoxItem::InnerList() const {
  auto* C = dynamic_cast<TuxCheckListBoxItems*>(Collection());
  return C ? C->InnerList() : nullptr;
}

// The text goes last because SetText may sort the list and move this item; by then its other
// fields are in place. The state passes through SetState, so a grayed source arrives unchecked in
// a list with the integer format.
void TuxCheckListBoxItem::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxCheckListBoxItem*>(Source)) {
    SetEnabled(S->Enabled());
    SetImageIndex(S->ImageIndex());
    FItemObject = S->ItemObject();
    SetState(S->State());
    FTag = S->Tag();
    SetText(S->Text());
    return;
  }
  TCollectionItem::Assign(Source);
}

AnsiString TuxCheckListBoxItem::DisplayName() const {
  return FText.empty() ? TCollectionItem::DisplayName() : FText;
}

void TuxCheckListBoxItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Changed(false);
}

void TuxCheckListBoxItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

void TuxCheckListBoxItem::SetText(const AnsiString& Value) {
  if (FText == Value) return;
  FText = Value;
  auto* Items = dynamic_cast<TuxCheckListBoxItems*>(Collection());
  TuxCustomInnerCheckListBox* L = InnerList();
  // A change of one item reaches ItemsChanged with that item, and there no text is copied, so the
  // string behind the row is written here. Inside a BeginUpdate batch this is skipped, as the
  // closing full update copies the texts and sorts.
  if (Items && L && Items->UpdateCount() == 0) {
    TStrings* S = L->Items();
    if (Index() < S->GetCount()) S->Put(Index(), FText);
    if (TuxCustomCheckListBox* C = L->CheckListBox())
      if (C->CheckSorted()) C->SortItems();
  }
  Changed(false);
}

// Setting a state repaints the square and, unless the items are locked, rebuilds the container's
// edit value. It does not call Changed, so the strings and the sort order are not touched.
void TuxCheckListBoxItem::SetState(TuxCheckBoxState Value) {
  TuxCustomInnerCheckListBox* L = InnerList();
  TuxCustomCheckListBox* C = L ? L->CheckListBox() : nullptr;
  // The integer format has no place for a grayed state. The replacement comes before the
  // comparison below, so graying an unchecked item there does nothing.
  if (Value == cbsGrayed && C && C->EditValueFormat() == cvfInteger) Value = cbsUnchecked;
  if (FState == Value) return;
  const TuxCheckBoxState Old = FState;
  FState = Value;
  if (L) L->InvalidateCheck(Index());
  auto* Items = dynamic_cast<TuxCheckListBoxItems*>(Collection());
  // DecodeStates holds the lock while it writes the states. Without this test the first item set
  // would overwrite the value that is still being spread over the rest.
  if (C && Items && !Items->IsLocked()) {
    try {
      C->EncodeStates();
    } catch (...) {
      // a state the format cannot hold is not taken
      FState = Old;
      L->InvalidateCheck(Index());
      throw;
    }
  }
}

TuxCheckListBoxItems::TuxCheckListBoxItems(TuxCustomInnerCheckListBox* AOwner)
    : TOwnedCollection(AOwner, TuxCheckListBoxItem::StaticClass()), FInnerList(AOwner) {}

// The comparison ignores case and the first match wins; -1 means no item has the text.
int TuxCheckListBoxItems::IndexOf(const AnsiString& Text) const {
  for (int I = 0; I < Count(); ++I)
    if (AnsiSameText(GetItem(I)->Text(), Text)) return I;
  return -1;
}

// Locks nest: with two open, the first EndLock leaves one and reports nothing. At zero,
// ForceUpdate passes on a full change, which makes ItemsChanged compare the texts again.
void TuxCheckListBoxItems::EndLock(bool ForceUpdate) {
  if (FLockCount > 0) --FLockCount;
  if (FLockCount == 0 && ForceUpdate) Changed();
}

// A null Item means that the collection as a whole changed, by an insertion, a removal, a move or
// a finished batch.
void TuxCheckListBoxItems::Update(TCollectionItem* Item) {
  if (FInnerList) FInnerList->ItemsChanged(Item);
}

// ---- the inner list ----

TuxCustomInnerCheckListBox::TuxCustomInnerCheckListBox(TComponent* AOwner)
    : TuxInnerListBox(AOwner), FCheckItems(std::make_unique<TuxCheckListBoxItems>(this)) {
  // Fixed owner drawing gives the rows one common height, which RefreshItemMetrics computes, and
  // sends their painting to DrawItem.
  SetStyle(lbOwnerDrawFixed);
}

TuxCustomInnerCheckListBox::~TuxCustomInnerCheckListBox() {
  EndMouseTracking(&FTracker);
  FCheckItems->BeginUpdate();  // no item changes reach a list on its way out
  FCheckItems.reset();
  delete FGlyph;
}

TuxCustomCheckListBox* TuxCustomInnerCheckListBox::CheckListBox() const {
  return dynamic_cast<TuxCustomCheckListBox*>(Container());
}

// Asking for the glyph creates an empty bitmap if there is none. Code that merely wants to know
// whether a glyph is set should ask HasGlyph first, as RefreshItemMetrics does.
TBitmap* TuxCustomInnerCheckListBox::Glyph() {
  if (!FGlyph) {
    FGlyph = new TBitmap();
    FGlyph->OnChange = TNotifyEvent(this, &TuxCustomInnerCheckListBox::GlyphChanged);
  }
  return FGlyph;
}

void TuxCustomInnerCheckListBox::GlyphChanged(TObject*) {
  if (TuxCustomCheckListBox* C = CheckListBox()) C->RefreshItemMetrics();
}

// The picture is copied into the list's own bitmap, so the caller keeps ownership of Value. Null
// frees the list's bitmap, and the squares are then drawn without a glyph.
void TuxCustomInnerCheckListBox::SetGlyph(TBitmap* Value) {
  if (!Value) {
    delete FGlyph;
    FGlyph = nullptr;
  } else if (Value != FGlyph) {
    Glyph()->Assign(Value);
  }
  if (TuxCustomCheckListBox* C = CheckListBox()) C->RefreshItemMetrics();
}

void TuxCustomInnerCheckListBox::SetGlyphCount(int Value) {
  if (FGlyphCount == Value) return;
  FGlyphCount = Value;
  if (TuxCustomCheckListBox* C = CheckListBox()) C->RefreshItemMetrics();
}

void TuxCustomInnerCheckListBox::LookAndFeelChanged(TObject* Sender) {
  TuxInnerListBox::LookAndFeelChanged(Sender);
  if (TuxCustomCheckListBox* C = CheckListBox())
    if (!C->IsDestroying()) C->RefreshItemMetrics();
}

void TuxCustomInnerCheckListBox::CreateWnd() {
  SetStyle(lbOwnerDrawFixed);
  TuxInnerListBox::CreateWnd();
  // A new window does not know the row height yet. With the heights already equal,
  // RefreshItemMetrics sends it by message.
  if (TuxCustomCheckListBox* C = CheckListBox()) C->RefreshItemMetrics();
}

// The inner list's strings mirror the check items. Their number is matched first, at the end of
// the list: with 5 strings and 3 items, strings 4 and 3 go. A full change then rewrites the texts
// that differ, which also fills the blank strings just added.
void TuxCustomInnerCheckListBox::ItemsChanged(TCollectionItem* Item) {
  TStrings* S = Items();
  const int N = FCheckItems->Count();
  S->BeginUpdate();
  try {
    while (S->GetCount() > N) S->Delete(S->GetCount() - 1);
    while (S->GetCount() < N) S->Add("");
    if (!Item)
      for (int I = 0; I < N; ++I)
        if (S->Get(I) != FCheckItems->GetItem(I)->Text()) S->Put(I, FCheckItems->GetItem(I)->Text());
  } catch (...) {
    S->EndUpdate();
    throw;
  }
  S->EndUpdate();
  TuxCustomCheckListBox* C = CheckListBox();
  // For a single item a repaint of its row is enough, because SetText has already stored the
  // string. ItemRect needs the window, hence the handle test.
  if (Item) {
    if (HandleAllocated()) {
      TRect R = ItemRect(static_cast<TCollectionItem*>(Item)->Index());
      InvalidateRect(Handle(), &R, FALSE);
    }
  } else {
    if (C && C->CheckSorted()) C->SortItems();
    if (HandleAllocated()) Invalidate();
  }
  if (!C) return;
  // If the states came from the items, a new, removed or moved row changes the value. If the value
  // came first, it stands and is spread over the rows as they are now, so items added after the
  // value still get their states.
  if (C->StatesFromItems())
    C->EncodeStates();
  else
    C->DecodeStates(false);
}

// Gives the bare square in client coordinates, without its border offset, or an empty rectangle
// when squares are hidden, the index is out of range or there is no window. Example: a row from 0
// to 100, 18 high, with a 16 pixel image before a 13 pixel square gives Left = 1 + 16 + 2 = 19 and
// Top = (18 - 13) / 2 = 2, so the box spans 19 to 32 across and 2 to 15 down.
TRect TuxCustomInnerCheckListBox::GetCheckRect(int Index) {
  TuxCustomCheckListBox* C = CheckListBox();
  if (!C || !C->ShowChecks() || Index < 0 || Index >= Count() || !HandleAllocated()) return TRect{};
  const TRect R = ItemRect(Index);
  int Left = clbLeftMargin + clbCheckMargin;
  if (C->Images() && C->ImageLayout() == ilBeforeChecks) Left += C->Images()->Width() + 2 * clbImageMargin;
  const int Top = R.top + (R.bottom - R.top - C->CheckHeight()) / 2;
  TRect Box{R.left + Left, Top, R.left + Left + C->CheckWidth(), Top + C->CheckHeight()};
  // Right to left, the box is mirrored inside the row: with the row ending at 100, a box of 19 to
  // 32 becomes 68 to 81.
  if (UseRightToLeftAlignment()) {
    const int W = Box.right - Box.left;
    Box.right = R.right - (Box.left - R.left);
    Box.left = Box.right - W;
  }
  return Box;
}

TRect TuxCustomInnerCheckListBox::GetImageRect(int Index) {
  TuxCustomCheckListBox* C = CheckListBox();
  if (!C || !C->Images() || Index < 0 || Index >= Count() || !HandleAllocated()) return TRect{};
  const TRect R = ItemRect(Index);
  int Left = clbLeftMargin + clbImageMargin;
  // A square in front takes its width and a margin on both sides: with 13 pixels the image starts
  // at 1 + 2 + 13 = 16. Square and image take the same total width in either order, so the text
  // offset does not depend on the layout.
  if (C->ShowChecks() && C->ImageLayout() == ilAfterChecks) Left += 2 * clbCheckMargin + C->CheckWidth();
  const int H = C->Images()->Height(), W = C->Images()->Width();
  const int Top = R.top + (R.bottom - R.top - H) / 2;
  TRect Box{R.left + Left, Top, R.left + Left + W, Top + H};
  if (UseRightToLeftAlignment()) {
    Box.right = R.right - (Box.left - R.left);
    Box.left = Box.right - W;
  }
  return Box;
}

// Returns the row whose square is under P, or -1. With the squares hidden GetCheckRect is empty
// and contains no point, so the answer is -1 then too.
int TuxCustomInnerCheckListBox::GetCheckAt(const TPoint& P) {
  const int I = ItemAtPos(P, true);
  if (I < 0) return -1;
  const TRect R = GetCheckRect(I);
  return PtInRect(&R, P) ? I : -1;
}

void TuxCustomInnerCheckListBox::InvalidateCheck(int Index) {
  if (!HandleAllocated() || Index < 0 || Index >= Count()) return;
  TRect R = GetCheckRect(Index);
  // The painted frame reaches past the bare square by the border offset. DrawItem widens its box
  // by the same amount; the two must agree or edges of the old state would stay on screen.
  if (TuxCustomCheckListBox* C = CheckListBox()) InflateRect(&R, C->CheckBorderOffset(), C->CheckBorderOffset());
  if (!IsRectEmpty(&R)) InvalidateRect(Handle(), &R, FALSE);
}

// Both the square that loses the hot look and the one that gains it are repainted. -1 stands for
// none, and InvalidateCheck ignores it.
void TuxCustomInnerCheckListBox::SetHotCheck(int Index) {
  if (FHotCheckIndex == Index) return;
  InvalidateCheck(FHotCheckIndex);
  FHotCheckIndex = Index;
  InvalidateCheck(FHotCheckIndex);
}

void TuxCustomInnerCheckListBox::SetPressedCheck(int Index) {
  if (FPressedCheckIndex == Index) return;
  InvalidateCheck(FPressedCheckIndex);
  FPressedCheckIndex = Index;
  InvalidateCheck(FPressedCheckIndex);
}

void TuxCustomInnerCheckListBox::TrackedMouseLeave() {
  SetHotCheck(-1);
  // Dropping the pressed square here means that a later button release does not toggle it.
  SetPressedCheck(-1);
  // Once tracking has ended, the next mouse move finds it off and starts it again with fresh
  // bounds.
  EndMouseTracking(&FTracker);
}

// Scrolling moves the rows under a resting pointer without a mouse move, so the position is read
// from the system instead of from a message.
void TuxCustomInnerCheckListBox::UpdateHotCheckFromCursor() {
  if (!HandleAllocated()) return;
  TPoint P;
  uxGetCursorPos(P);
  P = ScreenToClient(P);
  SetHotCheck(GetCheckAt(P));
}

// Steps an enabled item to its next state. With AllowGrayed and a format other than integer the
// cycle is unchecked, grayed, checked, unchecked; otherwise it is unchecked, checked, unchecked,
// and an item that is already grayed becomes checked.
void TuxCustomInnerCheckListBox::Toggle(int Index) {
  TuxCustomCheckListBox* C = CheckListBox();
  if (!C || Index < 0 || Index >= FCheckItems->Count()) return;
  TuxCheckListBoxItem* Item = FCheckItems->GetItem(Index);
  if (!Item->Enabled()) return;
  // With the focus on the editor, the data binding is asked before the change. If it refuses,
  // neither the state nor the value is touched and no click event follows.
  if (C->Focused() && !C->DataBinding()->Modify()) return;
  const TuxCheckBoxState Prev = Item->State();
  TuxCheckBoxState New;
  switch (Prev) {
    case cbsUnchecked: New = (FAllowGrayed && C->EditValueFormat() != cvfInteger) ? cbsGrayed : cbsChecked; break;
    case cbsGrayed: New = cbsChecked; break;
    default: New = cbsUnchecked; break;
  }
  Item->SetState(New);
  // The new state is read back from the item, because SetState may settle on another one. If
  // SetState throws, this event is not raised.
  if (OnClickCheck) OnClickCheck(C, Index, Prev, Item->State());
}

void TuxCustomInnerCheckListBox::KeyDown(Word& Key, TShiftState Shift) {
  TuxCustomCheckListBox* C = CheckListBox();
  // With no item selected the index is -1, which Toggle ignores. The key is passed on to the base
  // list afterwards in either case.
  if (Key == VK_SPACE && C && C->ShowChecks()) Toggle(ItemIndex());
  TuxInnerListBox::KeyDown(Key, Shift);
}

void TuxCustomInnerCheckListBox::WndProc(TMessage& Message) {
  TuxCustomCheckListBox* C = CheckListBox();
  // While there is no container, or it is on its way out, messages take the plain list box's path,
  // as the code below uses the container freely.
  if (!C || C->IsDestroying()) {
    TuxInnerListBox::WndProc(Message);
    return;
  }
  const TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  const TShiftState Shift = KeysToShiftState(UINT(Message.WParam));
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: {
      // The hit test runs before the base handling, which may select the row and scroll it, so
      // that P would then lie over another one.
      const int Index = GetCheckAt(P);
      bool FullyVisible = true;
      // A row cut off at the bottom may scroll into view on the press, and the release would then
      // miss its square. Such a row is toggled at once.
      if (Index >= 0) FullyVisible = ItemRect(Index).bottom <= ClientHeight();
      TuxInnerListBox::WndProc(Message);
      // The index is tested again because handlers run by the base call may have removed items.
      if (Index >= 0 && Index < FCheckItems->Count() && FCheckItems->GetItem(Index)->Enabled()) {
        // In automatic drag mode the press may turn into a drag, so the toggle happens on the
        // press and the release handler below leaves that mode out.
        if (C->DragMode() == dmAutomatic || !FullyVisible)
          Toggle(Index);
        else {
          SetPressedCheck(Index);
          SetHotCheck(Index);  // the pointer is over it
        }
      }
      return;
    }
    case WM_LBUTTONUP: {
      TuxInnerListBox::WndProc(Message);
      const int Index = GetCheckAt(P);
      // A click counts when the button is released over the square it was pressed on. Pressing,
      // moving off and releasing elsewhere changes nothing.
      if (C->DragMode() != dmAutomatic && Index >= 0 && Index == FPressedCheckIndex &&
          FCheckItems->GetItem(Index)->Enabled())
        Toggle(Index);
      SetPressedCheck(-1);
      // The square is looked up again, as Toggle may have run handlers that changed the list.
      SetHotCheck(Shift.Contains(ssShift) ? -1 : GetCheckAt(P));
      return;
    }
    case WM_MOUSEMOVE: {
      TuxInnerListBox::WndProc(Message);
      // In automatic drag mode, a capture held by another window means the press no longer belongs
      // to this list.
      if (C->DragMode() == dmAutomatic && GetCapture() != Handle()) SetPressedCheck(-1);
      const int Index = GetCheckAt(P);
      if (FPressedCheckIndex < 0) {
        if (!Shift.Contains(ssShift)) SetHotCheck(Index);
      } else {
        // While one square is pressed no other one turns hot. Moving off the pressed square clears
        // the hot index, and CheckButtonStateOf then shows it as normal until the pointer comes
        // back.
        SetHotCheck(Index == FPressedCheckIndex ? Index : -1);
      }
      if (!uxIsMouseTracking(&FTracker)) {
        TRect B{0, 0, Width(), Height()};
        // The tracking bounds are given in screen coordinates, so the control's rectangle is
        // shifted by its origin on the screen.
        const TPoint TL = ClientToScreen({0, 0});
        OffsetRect(&B, TL.x, TL.y);
        BeginMouseTracking(this, B, &FTracker);
      }
      return;
    }
    case WM_LBUTTONDBLCLK: {
      TuxInnerListBox::WndProc(Message);
      const int I = ItemIndex();
      // A double-click beside the square toggles the selected row. One on the square is left out
      // here, as its first click has already gone through the press and release handling.
      if (FAllowDblClickToggle && I >= 0 && I < FCheckItems->Count() && FCheckItems->GetItem(I)->Enabled() &&
          GetCheckAt(P) < 0)
        Toggle(I);
      return;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
      TuxInnerListBox::WndProc(Message);
      // The rows have moved by now, so the hot square is found anew. The wheel message carries
      // screen coordinates, which is one more reason not to use P here.
      UpdateHotCheckFromCursor();
      return;
    default:
      TuxInnerListBox::WndProc(Message);
  }
}

// Disabled wins over pressed, and pressed over hot. The caller has to make sure that there is a
// container and that Index is a valid item.
TuxCheckButtonState TuxCustomInnerCheckListBox::CheckButtonStateOf(int Index) {
  TuxCustomCheckListBox* C = CheckListBox();
  if (!C->Enabled() || !FCheckItems->GetItem(Index)->Enabled()) return ecsDisabled;
  // a pressed square looks pressed only while the pointer is over it
  if (Index == FPressedCheckIndex) return Index == FHotCheckIndex ? ecsPressed : ecsNormal;
  if (Index == FHotCheckIndex) return ecsHot;
  return ecsNormal;
}

// Paints a row in layers: the strip with square and image, then the text area with its own
// background, then the focus frame, and last the container's draw event on top. TextOffset divides
// the two areas and comes from RefreshItemMetrics.
void TuxCustomInnerCheckListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  TuxCustomCheckListBox* C = CheckListBox();
  if (!C) {
    TuxInnerListBox::DrawItem(Index, Rect, State);
    return;
  }
  TuxCanvas* U = UxCanvas();
  const bool RTL = UseRightToLeftAlignment();
  TRect TextR = Rect;
  if (RTL)
    TextR.right -= C->TextOffset();
  else
    TextR.left += C->TextOffset();
  if (Index >= 0 && Index < FCheckItems->Count()) {
    TuxCheckListBoxItem* Item = FCheckItems->GetItem(Index);
    TuxContainerStyle* Active = C->GetActiveStyle();
    U->SetFont(Active->GetVisibleFont());
    // the squares' and images' strip keeps the list's colour
    const TRect Strip = RTL ? TRect{TextR.right, Rect.top, Rect.right, Rect.bottom}
                            : TRect{Rect.left, Rect.top, TextR.left, Rect.bottom};
    // The strip must be filled before the square, which is drawn with IsOpaque false and so does
    // not paint its own background.
    U->FillRect(Strip, Color());
    if (C->ShowChecks()) {
      TRect Box = GetCheckRect(Index);
      // GetCheckRect gives the bare square, while the drawing routine expects the area including
      // the border offset.
      InflateRect(&Box, C->CheckBorderOffset(), C->CheckBorderOffset());
      const TuxCheckButtonState BS = CheckButtonStateOf(Index);
      TuxEditBorderStyle BorderStyle = C->CheckBorderStyle();
      // A flat square gets the 3D frame while the pointer is over it or it is pressed.
      if (BorderStyle == ebsFlat && (BS == ecsHot || BS == ecsPressed)) BorderStyle = ebs3D;
      // This is the same test for a usable glyph as in RefreshItemMetrics. If the two differed,
      // squares would be painted at a size that was not measured.
      TBitmap* G = FGlyph && !FGlyph->Empty() && FGlyphCount > 0 ? FGlyph : nullptr;
      uxDrawCheckBox(U, Box, Item->State(), BS, G, FGlyphCount, BorderStyle, C->NativeCheck(), clBtnText, Color(),
                     false, ComponentState().Contains(csDesigning), false, true, nssGrayedChecked);
    }
    if (C->Images() && Item->ImageIndex() >= 0 && Item->ImageIndex() < C->Images()->Count())
      uxDrawImageListImage(U, C->Images(), Item->ImageIndex(), GetImageRect(Index), C->Color(),
                           C->Enabled() && Item->Enabled());
    TColor Back, Fore;
    // At design time a selected row keeps its normal colours. A selected row also takes the
    // highlight text colour when its item is disabled.
    if (State.Contains(odSelected) && !ComponentState().Contains(csDesigning)) {
      Back = clHighlight;
      Fore = clHighlightText;
    } else {
      Back = Active->GetColor();
      Fore = Active->GetTextColor();
      if (!Item->Enabled()) Fore = C->StyleDisabled()->GetTextColor();
    }
    U->FillRect(TextR, Back);
    U->Font()->SetColor(Fore);
    // The clear brush keeps the text drawing from filling over the background just painted. It is
    // set back to solid afterwards, since the same canvas goes on to serve other drawing.
    U->Brush()->SetStyle(bsClear);
    TRect T = TextR;
    if (RTL)
      T.right -= clbTextMargin;
    else
      T.left += clbTextMargin;
    unsigned Flags = (RTL ? ctfRight : ctfLeft) | ctfSingleLine | ctfVCenter;
    if (TabWidth() > 0) Flags |= ctfExpandTabs;
    U->DrawText(Item->Text(), T, Flags);
    U->Brush()->SetStyle(bsSolid);
    if (State.Contains(odFocused) && !ComponentState().Contains(csDesigning) && C->Focused()) U->DrawFocusRect(TextR);
  } else {
    U->FillRect(Rect, Color());
  }
  // The handler comes last and so can paint over the standard look. It is also called for an index
  // that has no item.
  C->DoDrawItem(U, Index, State, Rect);
}

// ---- the container ----

bool TuxCustomCheckListBox::DoDrawItem(TuxCanvas*, int Index, TOwnerDrawState State, TRect Rect) {
  if (!OnDrawItem) return false;
  OnDrawItem(this, Index, Rect, State);
  return true;
}

TuxCustomCheckListBox::~TuxCustomCheckListBox() {
  // The members are destroyed after this body has run, so the link is taken off the image list
  // while it still exists. Otherwise the list would keep a pointer to a freed link.
  if (FImages) {
    FImages->UnRegisterChanges(FImagesLink.get());
    FImages->RemoveFreeNotification(this);
  }
}

void TuxCustomCheckListBox::AfterConstruction() {
  TuxListBox::AfterConstruction();
  // SetImages hands this link to the image list, so it has to exist before images are assigned.
  FImagesLink = std::make_unique<TChangeLink>();
  FImagesLink->OnChange = TNotifyEvent(this, &TuxCustomCheckListBox::ImagesChanged);
  SetListStyle(lbOwnerDrawFixed);
  RefreshItemMetrics();
}

TuxInnerListBoxClass TuxCustomCheckListBox::GetInnerListBoxClass() {
  return [](TComponent* Owner) -> TuxInnerListBox* { return new TuxCustomInnerCheckListBox(Owner); };
}

void TuxCustomCheckListBox::Loaded() {
  TuxListBox::Loaded();
  // the value read before the items is decoded now that they are there
  if (!FStatesFromItems) DecodeStates(false);
  DataBinding()->UpdateDisplayValue();
  if (GetInnerListBox()->HandleAllocated()) GetInnerListBox()->RecreateWnd();
}

// The items are copied from Value, and the bound value is then applied to them again.
void TuxCustomCheckListBox::SetCheckItems(TuxCheckListBoxItems* Value) {
  CheckItems()->Assign(Value);
  DataChange();
}

TuxEditBorderStyle TuxCustomCheckListBox::CheckBorderStyle() const {
  switch (Style()->GetLookAndFeel()->Kind()) {
    case lfFlat: return ebsFlat;
    case lfUltraFlat: return ebsUltraFlat;
    case lfOffice11: return ebsOffice11;
    default: return ebs3D;
  }
}

// Computes the size of a square, the start of the text and the row height. With a square area of
// 15, a border offset of 1 and 16 pixel images, the square is 13, the text starts at 1 + (2 + 13)
// + (16 + 2) = 34, and the row is at least 18 high.
void TuxCustomCheckListBox::RefreshItemMetrics() {
  TuxCustomInnerCheckListBox* L = InnerCheckListBox();
  if (!L) return;
  TBitmap* G = L->HasGlyph() && !L->Glyph()->Empty() && L->GlyphCount() > 0 ? L->Glyph() : nullptr;
  TuxScreenCanvas* Canvas = uxGetScreenCanvas();
  TSize Size;
  uxGetCheckBoxSize(Canvas, NativeCheck(), G, L->GlyphCount(), Size);
  FCheckBorderOffset =
      uxGetCheckBorderOffsetByLookAndFeel(Style()->GetLookAndFeel()->Kind(), NativeCheck(), G != nullptr);
  FCheckSize = TSize{Size.cx - 2 * FCheckBorderOffset, Size.cy - 2 * FCheckBorderOffset};
  FTextOffset = clbLeftMargin;
  if (FShowChecks || FImages) FTextOffset += clbGap;
  if (FShowChecks) FTextOffset += 2 * clbCheckMargin + FCheckSize.cx;
  if (FImages) FTextOffset += FImages->Width() + 2 * clbImageMargin;
  Canvas->SetFont(L->Font());
  // The sample holds a capital and a letter with a descender, so the height fits both.
  int H = Canvas->TextHeight("Zg");
  if (FShowChecks) H = std::max(H, FCheckSize.cy + 2 * clbCheckMargin);
  if (FImages) H = std::max(H, FImages->Height() + 2 * clbImageMargin);
  if (L->ItemHeight() != H) {
    // the list keeps its own copy of the height: a new one re-creates the
    // window, which comes back here with the heights equal
    L->SetItemHeight(H);
  } else if (L->HandleAllocated()) {
    SendMessageA(L->Handle(), LB_SETITEMHEIGHT, 0, H);
    L->UpdateScrollBars();
    L->Invalidate();
  }
}

void TuxCustomCheckListBox::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  // The old list is released completely before the new one is linked, so it can no longer send
  // changes here.
  if (FImages) {
    FImages->UnRegisterChanges(FImagesLink.get());
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImagesLink.get());
    FImages->FreeNotification(this);
  }
  RefreshItemMetrics();
}

// The image list is being freed, so the pointer is cleared before the measures are computed again;
// they would otherwise read the width of a dying object.
void TuxCustomCheckListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TuxListBox::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages->UnRegisterChanges(FImagesLink.get());
    FImages = nullptr;
    if (!IsDestroying()) RefreshItemMetrics();
  }
}

void TuxCustomCheckListBox::SetImageLayout(TuxCheckListBoxImageLayout Value) {
  if (FImageLayout == Value) return;
  FImageLayout = Value;
  // A repaint is enough, since both layouts need the same width and the text stays where it is.
  if (GetInnerListBox()->HandleAllocated()) GetInnerListBox()->Invalidate();
}

void TuxCustomCheckListBox::SetShowChecks(bool Value) {
  if (FShowChecks == Value) return;
  FShowChecks = Value;
  RefreshItemMetrics();
  // The flag also changes how the bound value is read: as check states with squares, as the text
  // of the selected item without them.
  DataBinding()->UpdateDisplayValue();
}

void TuxCustomCheckListBox::SetCheckSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  // Fewer than two items are in order already (and a list box without a
  // parent has no window to show them in).
  if (FSorted && CheckItems()->Count() > 1) SortItems();
}

// Sorts by text without regard to case; equal texts keep their order, so "b", "A", "a" becomes
// "A", "a", "b". FSorting stops a nested call, and FSorted is off meanwhile so that the update at
// the end does not sort again.
void TuxCustomCheckListBox::SortItems() {
  if (FSorting) return;
  FSorting = true;
  const bool Saved = FSorted;
  FSorted = false;
  try {
    TuxCheckListBoxItems* Items = CheckItems();
    std::vector<TuxCheckListBoxItem*> Order;
    // The pointers are gathered first because SetIndex reorders the collection while the loop
    // below runs.
    for (int I = 0; I < Items->Count(); ++I) Order.push_back(Items->GetItem(I));
    std::stable_sort(Order.begin(), Order.end(), [](TuxCheckListBoxItem* A, TuxCheckListBoxItem* B) {
      return AnsiCompareText(A->Text(), B->Text()) < 0;
    });
    Items->BeginUpdate();
    try {
      for (int I = 0; I < int(Order.size()); ++I) Order[I]->SetIndex(I);
    } catch (...) {
      Items->EndUpdate();
      throw;
    }
    // The end of the batch brings one full ItemsChanged, which rewrites the strings and then
    // encodes or decodes the value for the new order.
    Items->EndUpdate();
  } catch (...) {
    FSorted = Saved;
    FSorting = false;
    throw;
  }
  FSorted = Saved;
  FSorting = false;
  if (GetInnerListBox()->HandleAllocated()) GetInnerListBox()->Invalidate();
}

// -- the value --

void TuxCustomCheckListBox::EncodeStates() {
  TuxCheckListBoxItems* Items = CheckItems();
  TuxCheckStates States(size_t(Items->Count()));
  for (int I = 0; I < Items->Count(); ++I) States[size_t(I)] = Items->GetItem(I)->State();
  Variant V;
  if (OnCheckStatesToEditValue)
    OnCheckStatesToEditValue(this, States, V);
  else
    uxCheckStatesToValue(States, Items, FEditValueFormat, V);
  // The comparison must come before FEditValue is overwritten. The event is raised after both
  // fields are set, so its handler sees the finished value.
  const bool Changed = OnEditValueChanged && !SameExactly(V, FEditValue);
  FEditValue = V;
  FStatesFromItems = true;
  if (Changed) DoEditValueChanged();
}

// Spreads the edit value over the items. With Strict, a value the format cannot read throws before
// an item is touched; without it, the states left by the failed conversion are applied. The event
// path does not look at Strict.
void TuxCustomCheckListBox::DecodeStates(bool Strict) {
  TuxCheckListBoxItems* Items = CheckItems();
  TuxCheckStates States;
  if (OnEditValueToCheckStates) {
    States.assign(size_t(Items->Count()), cbsUnchecked);
    OnEditValueToCheckStates(this, FEditValue, States);
    // The handler may have changed the length of the list; bringing it back to the item count
    // keeps the loop below in range, with unchecked for whatever is lacking.
    States.resize(size_t(Items->Count()), cbsUnchecked);
  } else if (!uxValueToCheckStates(FEditValue, Items, FEditValueFormat, States) && Strict) {
    throw EuxCheckStatesError(uxTranslateString("The value is not a valid list of check states: ") +
                              VarToStrDef(FEditValue, ""));
  }
  // The lock keeps SetState from encoding a half-applied set of states back into the value.
  Items->BeginLock();
  try {
    for (int I = 0; I < Items->Count(); ++I) Items->GetItem(I)->SetState(States[size_t(I)]);
  } catch (...) {
    Items->EndLock(false);
    throw;
  }
  Items->EndLock(false);
}

void TuxCustomCheckListBox::SetEditValue(const Variant& Value) { AssignEditValue(Value, true); }

// Takes a value from outside, which makes the value, not the items, the source of the states.
// Strict refuses an unreadable value, as for the EditValue property; DataChange passes false.
void TuxCustomCheckListBox::AssignEditValue(const Variant& Value, bool Strict) {
  const Variant Old = FEditValue;
  const bool OldFromItems = FStatesFromItems;
  FStatesFromItems = false;
  const bool Changed = OnEditValueChanged && !SameExactly(Value, Old);
  FEditValue = Value;
  // During loading the items may not have been read yet, so the value is just kept and Loaded
  // decodes it.
  if (!ComponentState().Contains(csLoading)) {
    try {
      DecodeStates(Strict);
    } catch (...) {
      // A refused value leaves the items as they were, so putting back these two fields restores
      // the former state.
      FEditValue = Old;
      FStatesFromItems = OldFromItems;
      throw;
    }
  }
  if (Changed) DoEditValueChanged();
}

void TuxCustomCheckListBox::SetEditValueFormat(TuxCheckStatesValueFormat Value) {
  if (FEditValueFormat == Value) return;
  const TuxCheckStatesValueFormat Old = FEditValueFormat;
  FEditValueFormat = Value;
  // States that came from the items are written anew in the new format. A value that came from
  // outside stays as it is and is read again by the new format's rules.
  if (FStatesFromItems) {
    TuxCheckListBoxItems* Items = CheckItems();
    if (Value == cvfInteger) {
      // Under the lock, turning grayed items to unchecked does not encode once per item; the
      // single EncodeStates below covers them together.
      Items->BeginLock();
      for (int I = 0; I < Items->Count(); ++I)
        if (Items->GetItem(I)->State() == cbsGrayed) Items->GetItem(I)->SetState(cbsUnchecked);
      Items->EndLock(false);
    }
    try {
      EncodeStates();
    } catch (...) {
      FEditValueFormat = Old;
      throw;
    }
  } else {
    DecodeStates(false);
  }
}

void TuxCustomCheckListBox::DoEditValueChanged() {
  if (OnEditValueChanged) OnEditValueChanged(this);
}

// Accepts numbers and text that reads as a 64-bit integer or a plain decimal. AllowEmpty decides
// for Null and Empty alone; a blank string is refused either way.
bool TuxCustomCheckListBox::IsValidEditValue(const Variant& Value, bool AllowEmpty) {
  if (VarIsNull(Value) || VarIsEmpty(Value)) return AllowEmpty;
  if (uxVarIsNumber(Value)) return true;
  if (!VarIsStr(Value)) return false;
  const AnsiString S = Trim(VarToStr(Value));
  if (S.empty()) return false;
  Int64 I;
  if (TryStrToInt64(S, I)) return true;
  // The separator is the one of the current locale, allowed once, and a minus may stand first.
  // With a comma set, "1,5" passes while "1.5" and "1e3" fail.
  const char Sep = FormatSettings().DecimalSeparator;
  bool SeenSep = false, SeenDigit = false;
  for (size_t K = 0; K < S.size(); ++K) {
    const char Ch = S[K];
    if (Ch >= '0' && Ch <= '9') {
      SeenDigit = true;
    } else if (Ch == Sep && !SeenSep) {
      SeenSep = true;
    } else if (!(Ch == '-' && K == 0)) {
      return false;
    }
  }
  // Catches text such as "-" or a lone separator, which gets through the loop without a digit.
  if (!SeenDigit) return false;
  AnsiString Plain = S;
  std::replace(Plain.begin(), Plain.end(), Sep, '.');
  const double D = std::strtod(Plain.c_str(), nullptr);
  // Digits too many for a double turn into infinity and are refused here.
  return std::isfinite(D) && std::fabs(D) <= 1.7E308;
}

// -- measures --

int TuxCustomCheckListBox::GetHeightForRows(int RowCount) {
  TRect B;
  GetBorderWidths(B);
  return RowCount * InnerCheckListBox()->ItemHeight() + B.top + B.bottom;
}

int TuxCustomCheckListBox::GetItemWidth(int Index) {
  TRect B;
  GetBorderWidths(B);
  TuxScreenCanvas* Canvas = uxGetScreenCanvas();
  Canvas->SetFont(Font());
  return B.left + B.right + FTextOffset + Canvas->TextWidth(CheckItems()->GetItem(Index)->Text()) + clbExtraWidth;
}

// The width that fits the longest text. With borders of 2 on both sides, a text offset of 34 and a
// longest text of 60, it is 4 + 34 + 3 + 60 = 101. An empty list gives the fixed parts alone.
int TuxCustomCheckListBox::GetOptimalWidth() {
  TRect B;
  GetBorderWidths(B);
  TuxScreenCanvas* Canvas = uxGetScreenCanvas();
  Canvas->SetFont(Font());
  int W = 0;
  for (int I = 0; I < CheckItems()->Count(); ++I) W = std::max(W, Canvas->TextWidth(CheckItems()->GetItem(I)->Text()));
  return B.left + B.right + FTextOffset + clbExtraWidth + W;
}

// -- data --

void TuxCustomCheckListBox::DataChange() {
  if (!GetInnerListBox()) return;
  if (FShowChecks) {
    // a stored value that is no list of states in the format shows every
    // item unchecked: the data is shown, not refused
    Variant V;
    DataBinding()->GetBoundValue(V);
    AssignEditValue(V, false);
  } else if (DataBinding()->IsDataAvailable()) {
    Variant V;
    DataBinding()->GetBoundValue(V);
    // Without squares the value is the text of the selected item, compared without case. Null
    // looks for an item with an empty text, and a text not found gives -1, which selects nothing.
    SetItemIndex(CheckItems()->IndexOf(VarIsNull(V) ? AnsiString() : VarToStr(V)));
  } else {
    SetItemIndex(-1);
  }
}

// The counterpart of DataChange: with squares the encoded states are stored, without them the base
// list box stores its own value.
void TuxCustomCheckListBox::UpdateData() {
  if (FShowChecks) {
    DataBinding()->SetStoredValue(FEditValue);
    return;
  }
  TuxListBox::UpdateData();
}

void TuxCustomCheckListBox::WndProc(TMessage& Message) {
  // The base class handles the message first, so that the measures are taken after it has dealt
  // with the new font.
  TuxListBox::WndProc(Message);
  if (Message.Msg == CM_FONTCHANGED) RefreshItemMetrics();
}

// ---- start-up ----

void uxInitCheckListBox() {
  // Further calls return at once, so the classes and properties are registered a single time.
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClasses({TuxCheckListBoxItem::StaticClass(), TuxCheckListBoxItems::StaticClass(),
                   TuxCustomInnerCheckListBox::StaticClass(), TuxCheckListBox::StaticClass()});
  using I = TuxCheckListBoxItem;
  RegisterProps<I>([](TPropBuilder<I>& p) {
    p.Prop("Enabled", &I::Enabled, &I::SetEnabled).Default(true);
    p.Prop("ImageIndex", &I::ImageIndex, &I::SetImageIndex).Default(-1);
    p.Prop("State", &I::State, &I::SetState).Default(cbsUnchecked);
    p.Prop("Tag", &I::Tag, &I::SetTag).Default(0);
    p.Prop("Text", &I::Text, &I::SetText);
  });
  using C = TuxCheckListBox;
  RegisterProps<C>([](TPropBuilder<C>& p) {
    p.Prop("AllowDblClickToggle", &C::AllowDblClickToggle, &C::SetAllowDblClickToggle).Default(true);
    p.Prop("AllowGrayed", &C::AllowGrayed, &C::SetAllowGrayed).Default(false);
    // The test asks HasGlyph first, because reading Glyph would create an empty bitmap just to
    // find that there is nothing to store.
    p.Prop("Glyph", &C::Glyph, &C::SetGlyph).Stored([](TObject* O) {
      TuxCustomInnerCheckListBox* L = static_cast<C*>(O)->InnerCheckListBox();
      return L->HasGlyph() && !L->Glyph()->Empty();
    });
    p.Prop("GlyphCount", &C::GlyphCount, &C::SetGlyphCount).Default(6);
    p.Prop("Items", &C::CheckItems, &C::SetCheckItems);
    p.Prop("Sorted", &C::CheckSorted, &C::SetCheckSorted).Default(false);
    p.Prop("EditValueFormat", &C::EditValueFormat, &C::SetEditValueFormat).Default(cvfInteger);
    p.Prop("EditValue", &C::EditValue, &C::SetEditValue);
    p.Prop("ImageLayout", &C::ImageLayout, &C::SetImageLayout).Default(ilBeforeChecks);
    p.Prop("Images", &C::Images, &C::SetImages);
    p.Prop("ShowChecks", &C::ShowChecks, &C::SetShowChecks).Default(true);
    p.Prop("OnClickCheck", &C::OnClickCheck, &C::SetOnClickCheck);
    // The events are plain fields without accessors, so small functions stand in for the getter
    // and setter.
    p.Prop("OnCheckStatesToEditValue", [](C* O) { return O->OnCheckStatesToEditValue; },
           [](C* O, TuxCheckStatesToEditValueEvent E) { O->OnCheckStatesToEditValue = E; });
    p.Prop("OnEditValueChanged", [](C* O) { return O->OnEditValueChanged; },
           [](C* O, TNotifyEvent E) { O->OnEditValueChanged = E; });
    p.Prop("OnEditValueToCheckStates", [](C* O) { return O->OnEditValueToCheckStates; },
           [](C* O, TuxEditValueToCheckStatesEvent E) { O->OnEditValueToCheckStates = E; });
    p.Prop("OnDrawItem", [](C* O) { return O->OnDrawItem; }, [](C* O, TDrawItemEvent E) { O->OnDrawItem = E; });
    // the plain list box's settings that the check list does not have
    for (const char* Hidden :
         {"ExtendedSelect", "ItemHeight", "ListStyle", "MultiSelect", "OnData", "OnDataFind", "OnDataObject"})
      p.Prop(Hidden, [](C*) { return 0; }).Stored(false);
  });
}
