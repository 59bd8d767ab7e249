/*
 * Implements an editor with a drop-down list of items, from its properties and list box to the
 * pop-up's size and the drawing of the closed box. The editor reaches the list through its lookup
 * data, which supplies texts, measures rows and fits the pop-up to whole rows; a click in the list
 * goes back to the editor as an accepted close-up. Draw and measure handlers may sit on the
 * editor's own properties or on a repository item's, and both are consulted. Two flags on the
 * editor make the list skip a mouse move that the user didn't cause.
 */
#include "editors/uxcombobox.h"

#include <algorithm>

#include "editors/uxeditrepository.h"
#include "editors/uxfiltervaluehelpers.h"
#include "framework/uxcontrols.h"
#include "framework/uxwinutils.h"
#include "platform/classes/typinfo.h"
#include "platform/win/messages.h"
#include "platform/win/system.h"
#include "platform/win/winuser.h"

namespace {

int RW(const TRect& R) { return R.right - R.left; }

int VScrollWidth() { return GetSystemMetrics(SM_CXVSCROLL); }
int HScrollHeight() { return GetSystemMetrics(SM_CYHSCROLL); }

// Gives nullptr for a null edit and for one whose active properties are of another kind, so the
// result has to be tested.
TuxCustomComboBoxProperties* ComboPropertiesOf(TuxCustomEdit* E) {
  return E ? dynamic_cast<TuxCustomComboBoxProperties*>(E->GetActiveProperties()) : nullptr;
}

}  // namespace

// ---- properties ----

void TuxCustomComboBoxProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomComboBoxProperties*>(Source);
  // A source of another class can still supply what the base class understands; the combo settings
  // then keep their values.
  if (!S) return TuxCustomDropDownEditProperties::Assign(Source);
  // The update lock spans base and combo settings together, and the catch block releases it too,
  // so a throwing setter can't leave the properties locked.
  BeginUpdate();
  try {
    TuxCustomDropDownEditProperties::Assign(Source);
    SetDropDownListStyle(S->FDropDownListStyle);
    SetDropDownRows(S->FDropDownRows);
    SetItemHeight(S->FItemHeight);
    FRevertable = S->FRevertable;
    OnDrawItem = S->OnDrawItem;
    OnMeasureItem = S->OnMeasureItem;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TuxCustomEditClass TuxCustomComboBoxProperties::GetContainerClass() { return TuxComboBox::StaticClass(); }

TuxViewInfoFactory TuxCustomComboBoxProperties::GetViewInfoClass() {
  return []() -> TuxCustomEditViewInfo* { return new TuxCustomComboBoxViewInfo(); };
}

TuxViewDataFactory TuxCustomComboBoxProperties::GetViewDataClass() {
  return [](TuxCustomEditProperties* P, TuxCustomEditStyle* S, bool I) -> TuxCustomEditViewData* {
    return new TuxCustomComboBoxViewData(P, S, I);
  };
}

// The text editor base works with editing styles, not list styles. Any style other than the two
// fixed ones, lsEditList included, counts as free text.
TuxTextEditingStyle TuxCustomComboBoxProperties::GetEditingStyle() {
  switch (FDropDownListStyle) {
    case lsEditFixedList:
      return tesEditList;
    case lsFixedList:
      return tesFixedList;
    default:
      return tesFreeText;
  }
}

TClass TuxCustomComboBoxProperties::GetLookupDataClass() { return TuxComboBoxLookupData::StaticClass(); }

TClass TuxCustomComboBoxProperties::GetPopupWindowClass() { return TuxComboBoxPopupWindow::StaticClass(); }

// ---- the list ----

TuxCustomComboBoxListBox::TuxCustomComboBoxListBox(TComponent* AOwner) : TuxCustomEditListBox(AOwner) {
  // Rows may differ in height at this level; TuxComboBoxListBox replaces the style in its own
  // constructor.
  SetStyle(lbOwnerDrawVariable);
}

TuxCustomComboBox* TuxCustomComboBoxListBox::ComboBox() const {
  return dynamic_cast<TuxCustomComboBox*>(OwningEdit());
}

void TuxCustomComboBoxListBox::CreateParams(TCreateParams& Params) {
  TuxCustomEditListBox::CreateParams(Params);
  // Handler-drawn rows may depend on the list's height, so the window class asks for a full
  // repaint when the height changes. The choice is made when the window is created; a draw handler
  // assigned later has no effect on it until the window is created again.
  if (TuxCustomComboBox* E = ComboBox())
    if (E->IsOwnerDrawn()) Params.WindowClass.style |= CS_VREDRAW;
}

bool TuxCustomComboBoxListBox::DoDrawItem(int Index, const TRect& R, TOwnerDrawState State) {
  TuxCustomComboBox* E = ComboBox();
  // False means that nothing was drawn and leaves the row to the caller.
  if (!E || !E->IsOwnerDrawn()) return false;
  TuxCanvas* C = UxCanvas();
  // The handler paints through the other canvas, so the row's current brush colour and font are
  // carried over from the list's own canvas first.
  C->Brush()->SetColor(Canvas()->Brush()->Color());
  C->Font()->Assign(Canvas()->Font());
  E->DrawItem(C, Index, R, State);
  return true;
}

// The text is taken from the lookup data, so a row shows the display text the editor works with; a
// list without an editor or lookup data falls back to its own strings.
void TuxCustomComboBoxListBox::GetItemText(int Index, AnsiString& Text) {
  auto* E = dynamic_cast<TuxCustomTextEdit*>(OwningEdit());
  IuxTextEditLookupData* L = E ? E->GetLookupDataInterface() : nullptr;
  if (L)
    L->GetDisplayText(Variant(Index), Text);
  else
    TuxCustomEditListBox::GetItemText(Index, Text);
}

// Adds up row by row because measured rows can differ: heights of 16, 20 and 16 give 52. A count
// of 0 gives 0, and the second argument plays no part.
int TuxCustomComboBoxListBox::GetItemsHeight(int Count, int) {
  int H = 0;
  for (int I = 0; I < Count; ++I) H += GetItemHeight(I);
  return H;
}

void TuxCustomComboBoxListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TuxCustomComboBox* E = ComboBox();
  // Either flag swallows the move, and both are cleared together, so exactly one move is lost even
  // when both were set.
  if (E && (E->IgnoreNextListMove() || E->IgnoreNextListMouseMove())) {
    // The list moved under a resting mouse: no hot tracking for this move.
    E->SetIgnoreNextListMove(false);
    E->SetIgnoreNextListMouseMove(false);
    return;
  }
  TuxCustomEditListBox::MouseMove(Shift, X, Y);
}

// The height is settled in steps: a positive ItemHeight wins over the base class's height, and a
// measure handler may then change the result. A negative index stands for no particular row and
// skips the handler, which is how ApplyItemStyle asks for the general height.
int TuxComboBoxListBox::GetItemHeight(int Index) {
  TuxCustomComboBox* E = ComboBox();
  TuxCustomComboBoxProperties* P = ComboPropertiesOf(E);
  int H = P && P->ItemHeight() > 0 ? P->ItemHeight() : TuxCustomEditListBox::GetItemHeight(Index);
  if (E && Index >= 0 && E->IsOwnerMeasured()) E->MeasureItem(Index, UxCanvas(), H);
  return H;
}

// Rows of one height are a virtual list: opening it costs what the visible
// rows cost, however many items there are.
TuxComboBoxListBox::TuxComboBoxListBox(TComponent* AOwner) : TuxCustomComboBoxListBox(AOwner) {
  SetStyle(lbVirtualOwnerDraw);
}

// Sets the general row height and picks the style again, since a virtual list needs rows of one
// height while a measure handler needs variable ones. The item count is kept across the change of
// style.
void TuxComboBoxListBox::ApplyItemStyle() {
  SetItemHeight(GetItemHeight(-1));
  TuxCustomComboBox* E = ComboBox();
  SetStyleKeepingCount(E && E->IsOwnerMeasured() ? lbOwnerDrawVariable : lbVirtualOwnerDraw);
}

void TuxComboBoxListBox::SetItemIndex(int Value) {
  // Selecting a row can scroll the list under a resting mouse. The flag is set before the
  // selection so that a move following from it is ignored instead of making the row under the
  // mouse hot.
  if (TuxCustomComboBox* E = ComboBox()) E->SetIgnoreNextListMove(true);
  TuxCustomComboBoxListBox::SetItemIndex(Value);
}

// Completes a choice by mouse. A release beyond the last item finds no index and leaves the pop-up
// open. Otherwise the capture is given up and the row selected before the editor closes up,
// because accepting relies on the selected row.
void TuxComboBoxListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TuxCustomComboBoxListBox::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const int Index = ItemAtPos(TPoint{X, Y}, true);
  if (Index < 0) return;
  SetMouseCapture(false);
  SetItemIndex(Index);
  if (TuxCustomComboBox* E = ComboBox()) E->CloseUp(pcrAccept);
}

void TuxComboBoxListBox::Resize() {
  TuxCustomComboBoxListBox::Resize();
  TuxCustomComboBox* E = ComboBox();
  if (!E || !E->HasPopupWindow() || !HandleAllocated()) return;
  // A corner between the bars exists only while both are showing; the whole list is then repainted
  // after a change of size.
  if (HScrollBar() && VScrollBar() && HScrollBar()->Visible() && VScrollBar()->Visible()) Invalidate();
}

// ---- lookup data ----

void TuxComboBoxLookupData::ListChanged() {
  // -1 marks the cached width as unknown. A changed item text may leave the count and font as they
  // were, so the key compared in WidestItem wouldn't notice it.
  FWidestItem = -1;
  TuxCustomTextEditLookupData::ListChanged();
}

// Measuring each item is slow for long lists, so the result is kept together with a key made of
// the properties' address, the item count and the font's name, height and style. A different key
// means a new measurement, as does ListChanged. No list gives 0.
int TuxComboBoxLookupData::WidestItem() {
  TuxCustomEditListBox* L = List();
  int W = 0;
  if (!L) return 0;
  const int N = GetItemCount();
  TFont* F = L->Font();
  const AnsiString For = AnsiString(std::to_string(reinterpret_cast<std::uintptr_t>(ActiveProperties()))) + "/" +
                         std::to_string(N) + "/" + F->Name() + "/" + std::to_string(F->Height()) + "/" +
                         std::to_string(F->Style().Mask());
  if (FWidestItem >= 0 && For == FWidestItemFor) return FWidestItem;
  for (int I = 0; I < N; ++I) W = std::max(W, L->GetItemWidth(I));
  FWidestItem = W;
  FWidestItemFor = For;
  return W;
}

// Works out the size the list would like. With 20 items of 16 pixels, 8 rows, a widest item of 120
// and 17-pixel scroll bars, the height is 8 * 16 = 128 and the width 120 + 4 + 17 = 141. If Width
// is 100, a horizontal bar is needed too and the height becomes 145. A Width of 0 or less sets no
// limit.
void TuxComboBoxLookupData::GetVisualAreaPreferredSize(int MaxHeight, int Width, TSize& Size) {
  TuxCustomEditListBox* L = List();
  TuxCustomComboBoxProperties* P = dynamic_cast<TuxCustomComboBoxProperties*>(ActiveProperties());
  Size = TSize{0, 0};
  if (!L || !P) return;
  const int Count = GetItemCount();
  // A short list asks for no empty rows: 3 items with 8 allowed rows give 3.
  const int Rows = std::min(P->DropDownRows(), Count);
  Size.cy = L->GetItemsHeight(Rows, MaxHeight);
  Size.cx = WidestItem() + 4;
  // The scroll width covers the items alone, so it is set before the vertical bar's width is added
  // to Size.cx.
  L->SetScrollWidth(0);
  L->SetScrollWidth(Size.cx);
  if (Count > P->DropDownRows()) Size.cx += VScrollWidth();
  if (Width > 0 && Width < Size.cx) Size.cy += HScrollHeight();
}

// Snaps a requested height to whole rows. With ten 16-pixel rows and no horizontal bar, a request
// for 70 gives 64 (4 rows) when the list grows from 48, but 80 (5 rows) when it shrinks from 128.
// A positive MaxHeight of 72 would bring the second case down to 64 as well.
bool TuxComboBoxLookupData::CanResizeVisualArea(TSize& Size, int MaxHeight) {
  TuxCustomEditListBox* L = List();
  if (!L) return true;
  // An unchanged size is accepted as it stands, without snapping.
  if (Size.cx == L->Width() && Size.cy == L->Height()) return true;
  const int Count = GetItemCount();
  const int ScrollWidth = WidestItem() + 4;
  // An equal height counts as enlarging, so a change of width alone rounds down.
  const bool Enlarging = Size.cy >= L->Height();
  // The height of the first Rows items with the scroll bars they need at the requested width.
  auto HeightOf = [&](int Rows, bool& VBar, bool& HBar) {
    VBar = Rows < Count;
    // The vertical bar narrows the room for the items and can thereby call for the horizontal one:
    // content of 124 fits into 130, but not into the 113 left beside a 17-pixel bar.
    int Avail = Size.cx - (VBar ? VScrollWidth() : 0);
    int H = L->GetItemsHeight(Rows, 0);
    HBar = ScrollWidth > Avail;
    if (HBar) H += HScrollHeight();
    return H;
  };
  int Rows = 0, Chosen = 0;
  bool VBar = Count > 0, HBar = false;
  for (int R = 1; R <= Count; ++R) {
    bool V, Hz;
    int H = HeightOf(R, V, Hz);
    // An exact fit ends the search, provided that it respects the limit.
    if (H == Size.cy && (MaxHeight <= 0 || H <= MaxHeight)) {
      Rows = R, Chosen = H, VBar = V, HBar = Hz;
      break;
    }
    // This row is too much, so the previous count is taken and measured again, because its scroll
    // bars may differ. The first row has no predecessor and is kept even when it is too high, so a
    // filled list shows at least one row.
    if ((MaxHeight > 0 && H > MaxHeight) || (H > Size.cy && Enlarging)) {
      if (R > 1) {
        Rows = R - 1;
        Chosen = HeightOf(Rows, VBar, HBar);
      } else {
        Rows = R, Chosen = H, VBar = V, HBar = Hz;
      }
      break;
    }
    // Remembers the best count so far. When the loop runs out of items, the height of all of them
    // remains: a request for 100 with three 16-pixel rows ends at 48.
    Rows = R, Chosen = H, VBar = V, HBar = Hz;
    if (H > Size.cy) break;  // shrinking: rounds up
  }
  // Without items there is no row to snap to, so the requested height stands.
  if (Count == 0) Chosen = Size.cy;
  (void)Rows;
  Size.cy = Chosen;
  // A list that shows a scroll bar is kept at least one bar wide.
  if (VBar) Size.cx = std::max<int>(Size.cx, VScrollWidth());
  if (HBar) Size.cx = std::max<int>(Size.cx, VScrollWidth());
  return true;
}

void TuxComboBoxLookupData::Initialize(TWinControl* VisualControlsParent) {
  // The base call comes first because the list is looked up only afterwards; the list then follows
  // the look the editor prescribes for its pop-up controls, if it has one.
  TuxCustomTextEditLookupData::Initialize(VisualControlsParent);
  auto* E = dynamic_cast<TuxCustomDropDownEdit*>(Edit());
  if (List() && E && E->PopupControlsLookAndFeel())
    List()->LookAndFeel()->SetMasterLookAndFeel(E->PopupControlsLookAndFeel());
}

// ---- the pop-up window ----

void TuxComboBoxPopupWindow::CalculateSize() {
  TuxCustomEditPopupWindowViewInfo* V = GetViewInfo();
  V->SizeGripCorner = sgcBottomRight;
  IuxEditPopupOwner* E = Editor();
  // The bounds are fetched again from the editor on each calculation, since it may have moved;
  // without an editor the stored ones are used.
  TRect Owner = E ? E->GetPopupOwnerBounds() : OwnerBounds();
  SetOwnerBounds(Owner);
  TRect O;
  V->GetClientOffsets(O);
  TSize Min;
  GetMinSize(Min);
  TSize Client = E ? E->GetPopupClientSize() : TSize{0, 0};
  auto* DD = dynamic_cast<TuxCustomDropDownEdit*>(OwnerControl());
  // Retained means that the size the user dragged the pop-up to is to be kept.
  const bool Retained = DD && DD->KeepUserSize();
  int W, H;
  // A kept user width or a fixed width comes first. An automatic width is the content plus borders
  // but not less than the owner: content of 141 with borders of 1 and 1 gives 143, yet 200 under
  // an editor 200 wide. In the remaining case the pop-up is as wide as its owner.
  if ((Retained && Sizeable()) || (!AutoSize() && PopupWidth() > 0))
    W = PopupWidth();
  else if (AutoSize())
    W = std::max<int>(Client.cx + O.left + O.right, RW(Owner));
  else
    W = RW(Owner);
  if (Sizeable() && MinWidth() > 0) W = std::max(W, MinWidth());
  // A PopupHeight of 0 means that the content decides, unless a user size is kept. A pop-up that
  // sizes itself and can't be dragged follows its content in any case.
  if ((!Retained && PopupHeight() == 0) || (!Sizeable() && AutoSize()))
    H = Client.cy + O.top + O.bottom;
  else
    H = PopupHeight();
  if (Sizeable() && MinHeight() > 0) H = std::max(H, MinHeight());
  // The window's own minimum is applied last, so it overrides the choices above.
  SetWidth(std::max<int>(W, Min.cx));
  SetHeight(std::max<int>(H, Min.cy));
}

// ---- view data and view info ----

void TuxCustomComboBoxViewData::Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button,
                                          TShiftState Shift, TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) {
  TuxCustomDropDownEditViewData::Calculate(Canvas, Bounds, P, Button, Shift, ViewInfo, IsMouseEvent);
  auto* VI = dynamic_cast<TuxCustomComboBoxViewInfo*>(ViewInfo);
  if (!VI) return;
  auto* CP = dynamic_cast<TuxCustomComboBoxProperties*>(Properties);
  VI->Properties = CP;
  auto* E = dynamic_cast<TuxCustomComboBox*>(Edit);
  // Only a fixed list with a draw handler paints its closed box through that handler. No selected
  // item gives -1 and thus the ordinary text drawing. Without an editor the index is left alone,
  // as EditValueToDrawValue derives it from the value.
  if (E) VI->ItemIndex = CP && CP->DropDownListStyle() == lsFixedList && E->IsOwnerDrawn() ? E->ItemIndex() : -1;
  VI->OwnerDraw = VI->ItemIndex != -1;
  if (VI->OwnerDraw)
    VI->OnOwnerDraw = [VI](TuxCanvas* C, const TRect& R) { VI->DrawItem(C, R); };
  else
    VI->OnOwnerDraw = nullptr;
}

void TuxCustomComboBoxViewData::EditValueToDrawValue(TuxCanvas* Canvas, const Variant& Value,
                                                     TuxCustomEditViewInfo* ViewInfo) {
  TuxCustomDropDownEditViewData::EditValueToDrawValue(Canvas, Value, ViewInfo);
  auto* VI = dynamic_cast<TuxCustomComboBoxViewInfo*>(ViewInfo);
  auto* CP = dynamic_cast<TuxCustomComboBoxProperties*>(Properties);
  if (!VI || !CP) return;
  // Starts from -1 so that a view info used before for another value doesn't keep that value's
  // item.
  VI->ItemIndex = -1;
  // No editor is consulted, so the handler is looked for on the properties alone and the item is
  // found by its text. Null is searched as an empty text, and a text that isn't in the list gives
  // -1.
  if (CP->DropDownListStyle() == lsFixedList && CP->OnDrawItem)
    VI->ItemIndex = CP->Items()->IndexOf(VarIsNull(Value) ? AnsiString() : VarToStr(Value));
}

void TuxCustomComboBoxViewInfo::Assign(TObject* Source) {
  TuxCustomTextEditViewInfo::Assign(Source);
  if (auto* S = dynamic_cast<TuxCustomComboBoxViewInfo*>(Source)) {
    // Both are needed together: DrawItem passes the index on and, without an editor, takes the
    // handler from the properties.
    ItemIndex = S->ItemIndex;
    Properties = S->Properties;
  }
}

void TuxCustomComboBoxViewInfo::DrawItem(TuxCanvas* Canvas, const TRect& R) {
  TOwnerDrawState State;
  // odComboBoxEdit is set in both cases, so a handler can tell the closed box from a row of the
  // list.
  if (Focused)
    State << odSelected << odFocused << odComboBoxEdit;
  else
    State << odComboBoxEdit;
  // Colours are prepared before the handler runs; it may paint with them or set its own. The font
  // is assigned before its colour, because the assignment would overwrite the colour.
  Canvas->Brush()->SetColor(TextHighlighted ? clHighlight : FillColor);
  if (Font) Canvas->Font()->Assign(Font);
  Canvas->Font()->SetColor(TextHighlighted ? clHighlightText : TextColor);
  auto* E = dynamic_cast<TuxCustomComboBox*>(Edit);
  // The editor consults both sets of properties. Without an editor the handler gets nullptr as its
  // sender and has to cope with that.
  if (E)
    E->DrawItem(Canvas, ItemIndex, R, State);
  else if (Properties && Properties->OnDrawItem)
    Properties->OnDrawItem(nullptr, Canvas, ItemIndex, R, State);
}

// ---- the inner edit ----

void TuxCustomComboBoxInnerEdit::WndProc(TMessage& Message) {
  // A release makes no click event of its own.
  if (Message.Msg == WM_LBUTTONUP) {
    // The platform control turns a release into a click when csClicked is set, so the flag has to
    // go before the message is passed on.
    TControlState S = ControlState();
    S >> csClicked;
    SetControlState(S);
  }
  TuxCustomDropDownInnerEdit::WndProc(Message);
}

// ---- the editor ----

void TuxCustomComboBox::Initialize() {
  TuxCustomDropDownEdit::Initialize();
  // Comes after the base initialization so that a style set there can't bring the click events
  // back.
  FControlStyle >> csClickEvents;
}

// Gives nullptr without lookup data and also when the list control is of another class.
TuxComboBoxListBox* TuxCustomComboBox::ListBox() const {
  IuxTextEditLookupData* L = GetLookupDataInterface();
  return L ? dynamic_cast<TuxComboBoxListBox*>(L->GetListControl()) : nullptr;
}

TuxContainerViewInfoClass TuxCustomComboBox::GetViewInfoClass() {
  return []() -> TuxContainerViewInfo* { return new TuxCustomComboBoxViewInfo(); };
}

void TuxCustomComboBox::SetItemIndex(int Index) {
  // While the editor is being read its items may not be there yet, so the index is put aside for
  // Loaded.
  if (ComponentState().Contains(csLoading)) {
    FLoadedItemIndex = Index;
    return;
  }
  TuxCustomDropDownEdit::SetItemIndex(Index);
}

void TuxCustomComboBox::Loaded() {
  // The base call ends the loading state; before it, SetItemIndex would merely store the index
  // again.
  TuxCustomDropDownEdit::Loaded();
  // -2 stands for nothing stored, because -1 is a valid index meaning no selection.
  if (FLoadedItemIndex == -2) return;
  const int I = FLoadedItemIndex;
  FLoadedItemIndex = -2;
  SetItemIndex(I);
}

void TuxCustomComboBox::SetLookupItemChanging(bool Value) {
  // Set before the base call, so IsListMode already answers false for changes made during it.
  FLookupItemApplying = Value;
  TuxCustomDropDownEdit::SetLookupItemChanging(Value);
}

// Tells whether a changed text should be looked up in the list. An open pop-up says yes, and so
// does a pending one unless free text is completed by incremental search. With the pop-up closed,
// the two fixed styles say yes and lsEditList says no. While a lookup item is being applied the
// answer is no, so the text it sets doesn't start another lookup.
bool TuxCustomComboBox::IsListMode() {
  if (FLookupItemApplying) return false;
  if (HasPopupWindow()) return true;
  TuxCustomComboBoxProperties* P = GetActiveProperties();
  if (IsShowPending() && !(P->GetEditingStyle() == tesFreeText && P->IncrementalSearch())) return true;
  return P->DropDownListStyle() != lsEditList;
}

void TuxCustomComboBox::Activate(TuxCustomEditData*& EditData) {
  TuxCustomDropDownEdit::Activate(EditData);
  // Brings the list's position in line with the text the editor was just activated with.
  if (IuxTextEditLookupData* L = GetLookupDataInterface()) L->TextChanged();
}

// An empty list is not dropped down; an editor without lookup data isn't held back.
bool TuxCustomComboBox::CanDropDown() {
  IuxTextEditLookupData* L = GetLookupDataInterface();
  return !L || !L->IsEmpty();
}

void TuxCustomComboBox::ChangeHandler(TObject* Sender) {
  IuxTextEditLookupData* L = GetLookupDataInterface();
  // The key is read before the base handler runs, since the handler and TextChanged may both move
  // it. The comparison at the end reports a user change only when the key really became another
  // one.
  Variant Old = L ? L->GetLookupKey() : Variant();
  // The click lock is released on both the normal and the throwing path; a missed release would
  // leave clicks locked.
  LockClick(true);
  try {
    TuxCustomDropDownEdit::ChangeHandler(Sender);
    if (L && IsListMode()) L->TextChanged();
  } catch (...) {
    LockClick(false);
    throw;
  }
  LockClick(false);
  if (L && !uxVarEqualsSameType(Old, L->GetLookupKey())) ModifiedByUser();
}

// With Revertable set, a double click on the closed editor steps to the next item. Change events
// are held back until the step and a possible post are done.
void TuxCustomComboBox::DblClick() {
  TuxCustomDropDownEdit::DblClick();
  IuxTextEditLookupData* L = GetLookupDataInterface();
  TuxCustomComboBoxProperties* P = GetActiveProperties();
  if (!L || HasPopupWindow() || !P->Revertable() || L->IsEmpty()) return;
  LockChangeEvents(true);
  try {
    Variant Old = L->GetLookupKey();
    L->Go(ldNext, true);
    // The order of the tests matters: validation runs only when the key changed and posting is
    // both wanted and possible.
    if (!uxVarEqualsSameType(Old, L->GetLookupKey()) && P->ImmediatePost() && CanPostEditValue() &&
        ValidateEdit(false))
      CommitEditValue(false);
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

// Finds the room the pop-up has on the screen and lets the lookup data choose a size for it.
// Without lookup data or a window the size stays (0, 0).
void TuxCustomComboBox::GetPopupClientSize(TSize& Size) {
  Size = TSize{0, 0};
  IuxTextEditLookupData* L = GetLookupDataInterface();
  TuxCustomEditPopupWindow* W = PopupWindow();
  if (!L || !W) return;
  TRect O;
  W->GetViewInfo()->GetClientOffsets(O);
  TRect B = GetPopupOwnerBounds();
  // The bounds of a child window are relative to its parent, while work areas are in screen
  // coordinates, so they are converted before being compared.
  if (Parent() && HandleAllocated() && (GetWindowLongA(Handle(), GWL_STYLE) & WS_CHILD)) {
    TPoint TL = Parent()->ClientToScreen(TPoint{B.left, B.top});
    TPoint BR = Parent()->ClientToScreen(TPoint{B.right, B.bottom});
    B = TRect{TL.x, TL.y, BR.x, BR.y};
  }
  // The two edges are looked up separately, because an editor may reach across monitors.
  TRect Top = uxGetDesktopWorkArea(TPoint{B.left, B.top});
  TRect Bottom = uxGetDesktopWorkArea(TPoint{B.left, B.bottom});
  // The larger side counts. With a work area from 0 to 1040, an editor from 500 to 521 and borders
  // of 1 and 1, there are 498 pixels above (501 with a shadow) and 517 below, so the limit is 517.
  int Above = B.top - Top.top - O.top - O.bottom + (W->Shadow() ? 3 : 0);
  int Below = Bottom.bottom - B.bottom - O.top - O.bottom;
  int MaxHeight = std::max(Above, Below);
  TuxCustomComboBoxProperties* P = GetActiveProperties();
  int Width;
  // A pop-up that can change its width may use the whole work area; otherwise the fixed or the
  // owner's width is the limit, and narrower than the items means a horizontal scroll bar.
  if (P->PopupSizeable() || P->PopupAutoSize())
    Width = RW(Bottom) - O.left - O.right;
  else if (P->PopupWidth() > 0)
    Width = P->PopupWidth() - O.left - O.right;
  else
    Width = RW(B) - O.left - O.right;
  L->GetVisualAreaPreferredSize(MaxHeight, Width, Size);
}

void TuxCustomComboBox::SetupPopupWindow() {
  TuxCustomDropDownEdit::SetupPopupWindow();
  PopupWindow()->SetSysPanelStyle(GetActiveProperties()->PopupSizeable());
}

void TuxCustomComboBox::PopupWindowShowed(TObject* Sender) {
  // The token is taken before the base call, because an event handler in it may free the editor
  // and no member may be read after that.
  std::shared_ptr<bool> Alive = AliveToken();
  TuxCustomDropDownEdit::PopupWindowShowed(Sender);
  if (!*Alive) return;  // freed by OnPopup
  IuxTextEditLookupData* L = GetLookupDataInterface();
  TPoint C;
  GetCursorPos(&C);
  // The list opened under the mouse. Its first move is ignored, so the row that happens to be
  // there doesn't replace the current one.
  if (L && L->IsMouseOverList(C)) FIgnoreNextListMouseMove = true;
}

void TuxCustomComboBox::MouseMove(TShiftState Shift, int X, int Y) {
  TuxCustomDropDownEdit::MouseMove(Shift, X, Y);
  // Dragging from the editor into the open list tracks its items.
  TuxComboBoxListBox* L = ListBox();
  // Captured means that the button went down in the editor and is still held; without an open list
  // there is nothing to hand the drag to.
  if (!L || !HasPopupWindow() || !MouseCapture() || !L->HandleAllocated()) return;
  TPoint S = ClientToScreen(TPoint{X, Y});
  TuxCustomEditPopupWindow* W = PopupWindow();
  TPoint PW = W->ScreenToClient(S);
  const TRect& CR = W->GetViewInfo()->ClientRect;
  // The point must be inside the pop-up's client area, right and bottom edges excluded, and over
  // the list itself.
  if (!(PW.x >= CR.left && PW.x < CR.right && PW.y >= CR.top && PW.y < CR.bottom) || !GetLookupDataInterface()->IsMouseOverList(S)) return;
  TPoint LP = L->ScreenToClient(S);
  // The capture is released before the press is sent, so that the list can take it. The list then
  // tracks the mouse as if pressed there, and its MouseUp accepts the item. With the capture gone,
  // later moves don't send the press again.
  SetMouseCapture(false);
  SendMessageA(L->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(LP.x, LP.y));
}

void TuxCustomComboBox::WndProc(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONUP) {
    // The same as in the inner edit, for releases that reach the editor's own window.
    TControlState S = ControlState();
    S >> csClicked;
    SetControlState(S);
  }
  TuxCustomDropDownEdit::WndProc(Message);
}

// Puts the height back to 0, which CalculateSize reads as a height taken from the content. An
// in-place editor with a sizeable pop-up keeps its height in its edit data, so the properties are
// left untouched there.
void TuxCustomComboBox::ResetPopupHeight() {
  TuxCustomComboBoxProperties* P = GetActiveProperties();
  auto* D = dynamic_cast<TuxCustomDropDownEditData*>(EditData());
  if (IsInplace() && P->PopupSizeable() && D)
    D->Height = 0;
  else
    P->SetPopupHeight(0);
}

// The active properties may be a repository item's and not the editor's own, so a handler on
// either of them counts.
bool TuxCustomComboBox::IsOwnerDrawn() {
  return bool(Properties()->OnDrawItem) || bool(GetActiveProperties()->OnDrawItem);
}

bool TuxCustomComboBox::IsOwnerMeasured() {
  return bool(Properties()->OnMeasureItem) || bool(GetActiveProperties()->OnMeasureItem);
}

// The editor's own handler runs first and the repository item's second, painting over it. The
// comparison with Properties keeps one handler from being called twice for a row.
void TuxCustomComboBox::DrawItem(TuxCanvas* ACanvas, int AIndex, const TRect& ARect, TOwnerDrawState AState) {
  if (Properties()->OnDrawItem) Properties()->OnDrawItem(this, ACanvas, AIndex, ARect, AState);
  if (RepositoryItem())
    if (auto* P = dynamic_cast<TuxCustomComboBoxProperties*>(RepositoryItem()->Properties()))
      if (P != Properties() && P->OnDrawItem) P->OnDrawItem(this, ACanvas, AIndex, ARect, AState);
}

// AHeight passes through both handlers in turn: if the first changes 16 to 20, the second starts
// from 20.
void TuxCustomComboBox::MeasureItem(int AIndex, TuxCanvas* ACanvas, int& AHeight) {
  if (Properties()->OnMeasureItem) Properties()->OnMeasureItem(this, AIndex, ACanvas, AHeight);
  if (RepositoryItem())
    if (auto* P = dynamic_cast<TuxCustomComboBoxProperties*>(RepositoryItem()->Properties()))
      if (P != Properties() && P->OnMeasureItem) P->OnMeasureItem(this, AIndex, ACanvas, AHeight);
}

// ---- registration ----

TClass TuxFilterComboBoxHelper::GetEditClass() const { return TuxComboBox::StaticClass(); }

void TuxFilterComboBoxHelper::PrepareProperties(TuxCustomEditProperties* Properties,
                                                TuxCustomEditProperties* EditProperties, bool KeepButtons) const {
  // The combo settings are set after the base has prepared the properties, so they hold whatever
  // it did before. The filter's editor thus gets free text, 8 rows and a list that doesn't open by
  // itself while typing.
  TuxFilterMaskEditHelper::PrepareProperties(Properties, EditProperties, KeepButtons);
  auto* P = static_cast<TuxCustomComboBoxProperties*>(Properties);
  P->SetButtonGlyph(nullptr);
  P->SetDropDownRows(8);
  P->SetDropDownListStyle(lsEditList);
  P->SetImmediateDropDown(false);
  P->SetPopupAlignment(taLeftJustify);
  P->SetRevertable(false);
}

namespace {

// The controller is given this object's address, and shutdown passes the same address to
// unregister it, so it has to live as long as the program.
const TuxFilterComboBoxHelper FilterComboBoxHelper;

}  // namespace

void uxInitComboBoxUnit() {
  uxRegisterEditClass<TuxComboBox>();
  uxGetEditPropertiesRegistry()->Register(TuxComboBoxProperties::StaticClass(),
                                          uxTranslateString("ComboBox|Represents the combo box editor"));
  uxGetFilterEditsController()->Register(TuxComboBoxProperties::StaticClass(), &FilterComboBoxHelper);
  // The registrations above are repeated on each call; class registration and publishing below are
  // done once per process.
  static bool Published = false;
  if (Published) return;
  Published = true;
  RegisterClasses({TuxCustomComboBox::StaticClass(), TuxComboBox::StaticClass(),
                   TuxComboBoxProperties::StaticClass()});
  using P = TuxComboBoxProperties;
  RegisterProps<P>([](TPropBuilder<P>& p) {
    p.Prop("AssignedValues", &P::AssignedValues);
    p.Prop("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).Default(true);
    // The buttons are written only when they differ from the default set, which keeps unchanged
    // editors short in the stream.
    p.Prop("Buttons", &P::Buttons, &P::SetButtons).Stored([](TObject* O) {
      return !static_cast<P*>(O)->HasDefaultButtons();
    });
    p.Prop("ButtonGlyph", &P::ButtonGlyph, &P::SetButtonGlyph).Stored([](TObject* O) {
      return !static_cast<P*>(O)->ButtonGlyph()->Empty();
    });
    p.Prop("CaseInsensitive", &P::CaseInsensitive, &P::SetCaseInsensitive).Default(true);
    p.Prop("CharCase", &P::CharCase, &P::SetCharCase).Default(TEditCharCase::ecNormal);
    p.Prop("DropDownAutoWidth", &P::DropDownAutoWidth, &P::SetDropDownAutoWidth).Default(true);
    p.Prop("DropDownListStyle", &P::DropDownListStyle, &P::SetDropDownListStyle).Default(lsEditList);
    p.Prop("DropDownRows", &P::DropDownRows, &P::SetDropDownRows).Default(8);
    p.Prop("DropDownSizeable", &P::DropDownSizeable, &P::SetDropDownSizeable).Default(false);
    p.Prop("DropDownWidth", &P::DropDownWidth, &P::SetDropDownWidth).Default(0);
    p.Prop("HideSelection", &P::HideSelection, &P::SetHideSelection).Default(true);
    p.Prop("IgnoreMaskBlank", &P::IgnoreMaskBlank, &P::SetIgnoreMaskBlank).Default(false);
    p.Prop("ImeMode", &P::ImeMode, &P::SetImeMode).Default(imDontCare);
    p.Prop("ImeName", &P::ImeName, &P::SetImeName);
    p.Prop("ImmediateDropDown", &P::ImmediateDropDown, &P::SetImmediateDropDown).Default(true);
    p.Prop("ImmediateUpdateText", &P::ImmediateUpdateText, &P::SetImmediateUpdateText).Default(false);
    p.Prop("IncrementalSearch", &P::IncrementalSearch, &P::SetIncrementalSearch).Default(true);
    p.Prop("ItemHeight", &P::ItemHeight, &P::SetItemHeight).Default(0);
    p.Prop("Items", &P::Items, &P::SetItems);
    p.Prop("MaskKind", &P::MaskKind, &P::SetMaskKind).Default(emkStandard);
    p.Prop("EditMask", &P::StoredEditMask, &P::SetEditMask).Stored([](TObject*) { return true; });
    p.Prop("MaxLength", &P::MaxLength, &P::SetMaxLength).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsMaxLengthStored();
    });
    p.Prop("OEMConvert", &P::OEMConvert, &P::SetOEMConvert).Default(false);
    p.Prop("PopupAlignment", &P::PopupAlignment, &P::SetPopupAlignment).Default(taLeftJustify);
    p.Prop("PostPopupValueOnTab", &P::PostPopupValueOnTab, &P::SetPostPopupValueOnTab).Default(false);
    p.Prop("Revertable", &P::Revertable, &P::SetRevertable).Default(false);
    p.Prop("Sorted", &P::Sorted, &P::SetSorted).Default(false);
    p.Prop("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).Default(true);
    p.Prop("OnCloseUp", &P::OnCloseUp, &P::OnCloseUp);
    p.Prop("OnDrawItem", &P::OnDrawItem, &P::OnDrawItem);
    p.Prop("OnInitPopup", &P::OnInitPopup, &P::OnInitPopup);
    p.Prop("OnMeasureItem", &P::OnMeasureItem, &P::OnMeasureItem);
    p.Prop("OnNewLookupDisplayText", &P::OnNewLookupDisplayText, &P::OnNewLookupDisplayText);
    p.Prop("OnPopup", &P::OnPopup, &P::OnPopup);
  });
  RegisterProps<TuxComboBox>([](TPropBuilder<TuxComboBox>& p) {
    p.Prop("Properties", &TuxComboBox::Properties, &TuxComboBox::SetProperties);
    // Not written to the stream, but still accepted when read: SetItemIndex then holds it until
    // Loaded.
    p.Prop("ItemIndex", [](TuxComboBox* E) { return E->ItemIndex(); },
           [](TuxComboBox* E, int V) { E->SetItemIndex(V); })
        .Stored(false);
    uxPublishEditStyles(p);
    p.Prop("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(true);
    p.Prop("Text", &TuxCustomTextEdit::Text, &TuxCustomTextEdit::SetText);
    p.Prop("BeepOnEnter", &TuxCustomTextEdit::BeepOnEnter, &TuxCustomTextEdit::SetBeepOnEnter).Default(true);
    PublishControlProps(p,
                        "Align Anchors Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName "
                        "ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible "
                        "OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnKeyDown "
                        "OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDrag",
                        TControlPropDefaults{clWindow, false, true, true});
  });
}

void uxDoneComboBoxUnit() {
  // At shutdown the filter controller may already be gone, so its existence is checked before it
  // is asked for.
  if (uxFilterEditsControllerExists())
    uxGetFilterEditsController()->Unregister(TuxComboBoxProperties::StaticClass(), &FilterComboBoxHelper);
  uxGetEditPropertiesRegistry()->Unregister(TuxComboBoxProperties::StaticClass());
}
