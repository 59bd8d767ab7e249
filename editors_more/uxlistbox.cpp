/*
 * Joins a platform list box to a styled container and a data binding. The container makes both in
 * AfterConstruction, then passes settings and list messages on to the inner list. A bound value
 * travels to the list through DataChange, which looks its text up among the items, and back
 * through UpdateData, which stores the selected text; leaving the control asks the binding to
 * save. Mouse and keyboard changes first pass CanEditSelection, which asks the binding's Modify.
 * The inner list reaches its container through ListBox() and falls back to plain list behaviour
 * when that gives nullptr.
 */
#include "editors_more/uxlistbox.h"

#include <algorithm>

#include "platform/controls/stdwnd.h"
#include "platform/win/messages.h"
#include "platform/win/system.h"
#include "platform/win/winuser.h"

// ---- the inner list ----

TuxListBox* TuxInnerListBox::ListBox() const { return dynamic_cast<TuxListBox*>(Container()); }

bool TuxInnerListBox::ExecuteAction(TBasicAction* Action) {
  if (TuxCustomInnerListBox::ExecuteAction(Action)) return true;
  TuxListBox* L = ListBox();
  return L && L->DataBinding() && L->DataBinding()->ExecuteAction(Action);
}

bool TuxInnerListBox::UpdateAction(TBasicAction* Action) {
  if (TuxCustomInnerListBox::UpdateAction(Action)) return true;
  TuxListBox* L = ListBox();
  return L && L->DataBinding() && L->DataBinding()->UpdateAction(Action);
}

// The container answers when there is one, so the list and the frame around it agree on whether
// focus is possible.
bool TuxInnerListBox::CanFocus() {
  if (TuxListBox* L = ListBox()) return L->CanFocus();
  return TuxCustomInnerListBox::CanFocus();
}

// When the binding refuses a change, the inherited Click does not run.
void TuxInnerListBox::Click() {
  TuxListBox* L = ListBox();
  if (!L || L->CanEditSelection()) TuxCustomInnerListBox::Click();
}

void TuxInnerListBox::CreateWnd() {
  TuxCustomInnerListBox::CreateWnd();
  // This runs for each window the list gets, including the one made anew after a font change, so
  // the scroll bars match the new window.
  UpdateScrollBars();
}

void TuxInnerListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  TuxListBox* L = ListBox();
  if (!L || !L->DoDrawItem(UxCanvas(), Index, State, Rect)) TuxCustomInnerListBox::DrawItem(Index, Rect, State);
}

void TuxInnerListBox::WndProc(TMessage& Message) {
  TuxListBox* L = ListBox();
  // The press must be stopped before the inherited handler, because the native list box would move
  // the selection itself. A double click starts with a press too, so both messages are caught.
  if (L && (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && !L->CanEditSelection()) {
    // a read-only list takes the focus and reports the press, the selection stays
    if (CanFocus() && HandleAllocated() && GetFocus() != Handle()) SetFocus();
    MouseDown(mbLeft, KeysToShiftState(UINT(Message.WParam)), GET_X_LPARAM(Message.LParam),
              GET_Y_LPARAM(Message.LParam));
    Message.Result = 0;
    return;
  }
  TuxCustomInnerListBox::WndProc(Message);
}

// ---- the container ----

TuxListBox::TuxListBox(TComponent* AOwner) : TuxContainer(AOwner) {}

// The binding and the inner list are made here and not in the constructor because their classes
// come from virtual methods: during construction an override in a derived class would not be
// called yet. The binding comes first, since the list's handlers use it through CanEditSelection.
void TuxListBox::AfterConstruction() {
  TuxContainer::AfterConstruction();
  FDataBinding.reset(GetDataBindingClass()(this, this));
  FDataBinding->OnDataChange = TuxCustomDataBinding::TNotifyHandler(this, &TuxListBox::DataChangeHandler);
  FDataBinding->OnEditingChange = TuxCustomDataBinding::TNotifyHandler(this, &TuxListBox::EditingChangeHandler);
  FDataBinding->OnUpdateData = TuxCustomDataBinding::TNotifyHandler(this, &TuxListBox::UpdateDataHandler);
  FDataBinding->SetVisualControl(this);
  FInnerListBox = GetInnerListBoxClass()(this);
  FInnerListBox->SetBorderStyle(bsNone);
  FInnerListBox->SetParent(this);
  FInnerListBox->SetContainer(this);
  // The list takes its look from the container's style; the destructor has to undo this link.
  FInnerListBox->LookAndFeel()->SetMasterLookAndFeel(Style()->GetLookAndFeel());
  SetInnerControl(FInnerListBox);
  SetBounds(Left(), Top(), 121, 97);
}

bool TuxListBox::ExecuteAction(TBasicAction* Action) {
  return TuxContainer::ExecuteAction(Action) || (FDataBinding && FDataBinding->ExecuteAction(Action));
}

bool TuxListBox::UpdateAction(TBasicAction* Action) {
  return TuxContainer::UpdateAction(Action) || (FDataBinding && FDataBinding->UpdateAction(Action));
}

// The inner list is owned as a component and is not deleted here, so it can outlive this body.
// Both links back are cut first; without a container, ListBox() gives nullptr and the list no
// longer calls into a half-destroyed control.
TuxListBox::~TuxListBox() {
  if (FInnerListBox) {
    FInnerListBox->LookAndFeel()->SetMasterLookAndFeel(nullptr);
    FInnerListBox->SetContainer(nullptr);
  }
}

TuxDataBindingClass TuxListBox::GetDataBindingClass() {
  return [](TComponent* Owner, TComponent* Data) { return new TuxDataBinding(Owner, Data); };
}

TuxInnerListBoxClass TuxListBox::GetInnerListBoxClass() {
  return [](TComponent* Owner) { return new TuxInnerListBox(Owner); };
}

// Pos is in the container's coordinates and is shifted into the list's: with the list at 2,2 the
// point 10,20 becomes 8,18. ItemRect shifts the other way.
int TuxListBox::ItemAtPos(const TPoint& Pos, bool Existing) {
  return FInnerListBox->ItemAtPos(TPoint{Pos.x - FInnerListBox->Left(), Pos.y - FInnerListBox->Top()}, Existing);
}

TRect TuxListBox::ItemRect(int Index) {
  TRect R = FInnerListBox->ItemRect(Index);
  OffsetRect(&R, FInnerListBox->Left(), FInnerListBox->Top());
  return R;
}

void TuxListBox::SetColumns(int V) {
  FInnerListBox->SetColumns(V);
  FInnerListBox->UpdateScrollBars();
}

void TuxListBox::SetItems(TStrings* V) {
  FInnerListBox->SetItems(V);
  // The bound text may stand at another index in the new items, or be absent, so the selection is
  // looked up again.
  DataChange();
}

void TuxListBox::SetIntegralHeight(bool V) {
  if (FIntegralHeight == V) return;
  FIntegralHeight = V;
  // Setting the present bounds again sends the height through the rounding in SetBounds. Switching
  // the option off keeps the height as it is.
  SetBounds(Left(), Top(), Width(), Height());
  ReAlignInnerList();
}

void TuxListBox::SetOnMeasureItem(const TuxListBoxMeasureItemEvent& Value) {
  // The inner handler is set only while there is an outer one, because IntegralHeightFor tests the
  // inner event to decide whether to measure rows.
  FOnMeasureItem = Value;
  if (FOnMeasureItem)
    FInnerListBox->OnMeasureItem = TMeasureItemEvent(this, &TuxListBox::MeasureBridge);
  else
    FInnerListBox->OnMeasureItem = TMeasureItemEvent();
}

void TuxListBox::MeasureBridge(TWinControl*, int Index, int& Height) {
  if (FOnMeasureItem) FOnMeasureItem(this, Index, Height);
}

bool TuxListBox::DoDrawItem(TuxCanvas* ACanvas, int Index, TOwnerDrawState State, TRect Rect) {
  if (!OnDrawItem) return false;
  OnDrawItem(this, ACanvas, Index, Rect, State);
  return true;
}

void TuxListBox::DataChange() {
  if (!FInnerListBox) return;
  if (FDataBinding->IsDataAvailable()) {
    Variant V;
    FDataBinding->GetBoundValue(V);
    // Null is looked up as the empty text. A text that is not among the items gives index -1,
    // which clears the selection.
    FInnerListBox->SetItemIndex(FInnerListBox->Items()->IndexOf(VarIsNull(V) ? AnsiString() : VarToStr(V)));
  } else {
    FInnerListBox->SetItemIndex(-1);
  }
}

void TuxListBox::UpdateData() {
  const int I = FInnerListBox ? FInnerListBox->ItemIndex() : -1;
  // No selection is stored as an empty string, not as Null.
  FDataBinding->SetStoredValue(I >= 0 ? Variant(FInnerListBox->Items()->Get(I)) : Variant(AnsiString()));
}

void TuxListBox::KeyDown(Word& Key, TShiftState Shift) {
  TuxContainer::KeyDown(Key, Shift);
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      // A zeroed key stops the list from moving the selection. The inherited call came first, so
      // key handlers have already seen the key.
      if (!CanEditSelection()) Key = 0;
      break;
  }
}

void TuxListBox::KeyPress(char& Key) {
  TuxContainer::KeyPress(Key);
  // The cast keeps characters above 127 printable: as a signed char, code 233 would be -23 and
  // slip under 32. Escape is 27, so it passes this test and reaches the next line even in a
  // read-only list.
  if (static_cast<unsigned char>(Key) >= 32 && !CanEditSelection()) Key = 0;
  if (Key == char(VK_ESCAPE)) FDataBinding->UpdateDisplayValue();
}

void TuxListBox::DoExit() {
  // Setting the focus back after a failed save can cause another exit; the flag makes that nested
  // call return at once.
  if (IsDestroying() || FIsExitProcessing) return;
  FIsExitProcessing = true;
  try {
    FDataBinding->UpdateDataSource();
  } catch (...) {
    // When saving fails the focus comes back, the inherited exit is skipped and the error goes on
    // to the caller. The flag is cleared only after SetFocus.
    if (CanFocus()) SetFocus();
    FIsExitProcessing = false;
    throw;
  }
  FIsExitProcessing = false;
  TuxContainer::DoExit();
}

bool TuxListBox::IsInternalControl(TControl* Control) {
  if (FInnerListBox && Control &&
      (Control == FInnerListBox->HScrollBar() || Control == FInnerListBox->VScrollBar()))
    return true;
  return TuxContainer::IsInternalControl(Control);
}

// ---- integral height ----

int TuxListBox::IntegralHeightFor(int Requested) {
  TRect B;
  GetBorderWidths(B);
  const int Base = B.top + B.bottom;
  const int InnerWidth = Width() - B.left - B.right;
  const int Count = FInnerListBox->Count();
  const int SW = FInnerListBox->ScrollWidth();
  const int TextH = uxGetScreenCanvas()->FontHeight(Font());
  auto ItemH = [&](int I) {
    switch (FInnerListBox->Style()) {
      case lbOwnerDrawFixed:
      case lbVirtualOwnerDraw: return FInnerListBox->ItemHeight();
      case lbOwnerDrawVariable: {
        int H = FInnerListBox->ItemHeight();
        // Rows past the last item have no index to measure, so they count with the plain item
        // height.
        if (I < Count && FInnerListBox->OnMeasureItem) FInnerListBox->OnMeasureItem(FInnerListBox, I, H);
        return H;
      }
      default: return TextH;
    }
  };
  // the horizontal bar counts when the items are wider than the room left
  auto HBar = [&](int I) {
    if (SW <= 0) return 0;
    // If items remain below row I, a vertical bar will take part of the width. For example, 117
    // less a 17-pixel bar leaves 100, so a scroll width of 97 needs the horizontal bar (100 < 101)
    // and one of 96 does not.
    const int W = InnerWidth - (I < Count - 1 ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    return W < SW + 4 ? GetSystemMetrics(SM_CYHSCROLL) : 0;
  };
  // Adds rows until the height reaches the requested one. With borders of 2, rows of 13 and no
  // horizontal bar, a request for 97 tries 15, 28 and so on to 93, then 106, and returns 93. An
  // exact fit is returned as it is.
  int Sum = 0, PrevCandidate = -1, I = 0;
  for (;; ++I) {
    // At least one pixel per row, or a zero height would keep the loop from ending.
    const int H = std::max(1, ItemH(I));
    const int Candidate = Base + Sum + H + HBar(I);
    if (Candidate >= Requested) {
      // The first row is returned even when it is taller than the request, so PrevCandidate is
      // never returned as -1.
      if (Candidate == Requested || I == 0) return Candidate;
      return PrevCandidate;
    }
    Sum += H;
    PrevCandidate = Candidate;
  }
}

void TuxListBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The items are counted through the list's window: a list box with no
  // parent yet cannot have one, and keeps the height it is given.
  const bool CanCount = FInnerListBox && (FInnerListBox->HandleAllocated() || Parent() || ParentWindow());
  // With these alignments the height comes from the parent's layout, so it is not rounded.
  if (FIntegralHeight && CanCount && !IsLoading() && Align() != alLeft && Align() != alRight &&
      Align() != alClient)
    AHeight = IntegralHeightFor(AHeight);
  TuxContainer::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TuxListBox::ReAlignInnerList() {
  if (!FInnerListBox) return;
  const TRect Old = FInnerListBox->BoundsRect();
  AlignInnerControl();
  // HandleAllocated is tested because reading Handle() would create the window.
  if (FInnerListBox->BoundsRect() != Old && FInnerListBox->HandleAllocated())
    uxRemoveMessages(FInnerListBox->Handle(), WM_PAINT, WM_PAINT, true);
}

// ---- messages ----

void TuxListBox::WndProc(TMessage& Message) {
  // List box messages sent to the container go straight to the inner list's window, so callers can
  // treat the container as a list box. Before that window exists they take the normal path.
  if (Message.Msg >= LB_ADDSTRING && Message.Msg <= 0x1B0 && FInnerListBox && FInnerListBox->HandleAllocated()) {
    Message.Result = SendMessageA(FInnerListBox->Handle(), Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  TuxContainer::WndProc(Message);
  // Messages can arrive before AfterConstruction has made the list.
  if (!FInnerListBox) return;
  // A selection change can scroll the list, so the bars are brought up to date.
  if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == LBN_SELCHANGE) FInnerListBox->UpdateScrollBars();
  if (Message.Msg == CM_FONTCHANGED) {
    ReAlignInnerList();
    if (FInnerListBox->HandleAllocated()) FInnerListBox->RecreateWnd();
    // Under a hidden form the window is made anew only when the form shows
    // (the font may change again meanwhile): until then a standard list keeps
    // the row height it will take from the new font, not the one it had before.
    if (!FInnerListBox->HandleAllocated() && FInnerListBox->Style() == lbStandard)
      FInnerListBox->SetItemHeight(uxGetScreenCanvas()->FontHeight(FInnerListBox->Font()));
  }
}

void uxInitListBox() {
  // Repeated calls do nothing, so the classes are registered once.
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClasses({TuxInnerListBox::StaticClass(), TuxListBox::StaticClass()});
  RegisterProps<TuxListBox>([](TPropBuilder<TuxListBox>& p) {
    using L = TuxListBox;
    // The font is the style's (Style.Font), as on every editor container.
    PublishControlProps(p,
                        "Align Anchors Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName "
                        "ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible "
                        "OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit "
                        "OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDrag",
                        TControlPropDefaults{clWindow, false, true, true});
    p.Prop("Style", &L::Style, &L::SetStyle);
    p.Prop("StyleDisabled", &L::StyleDisabled, &L::SetStyleDisabled);
    p.Prop("StyleFocused", &L::StyleFocused, &L::SetStyleFocused);
    p.Prop("StyleHot", &L::StyleHot, &L::SetStyleHot);
    p.Prop("OnData", &L::OnData, &L::SetOnData);
    p.Prop("OnDataFind", &L::OnDataFind, &L::SetOnDataFind);
    p.Prop("OnDataObject", &L::OnDataObject, &L::SetOnDataObject);
    p.Prop("OnMeasureItem", &L::OnMeasureItem, &L::SetOnMeasureItem);
    // A value equal to its Default is not written when the form is saved, so each Default here
    // must match what a new list box starts with; IntegralHeight, for one, starts false.
    p.Prop("AutoComplete", &TuxListBox::AutoComplete, &TuxListBox::SetAutoComplete).Default(true);
    p.Prop("AutoCompleteDelay", &TuxListBox::AutoCompleteDelay, &TuxListBox::SetAutoCompleteDelay).Default(500);
    p.Prop("Columns", &TuxListBox::Columns, &TuxListBox::SetColumns).Default(0);
    p.Prop("ExtendedSelect", &TuxListBox::ExtendedSelect, &TuxListBox::SetExtendedSelect).Default(true);
    p.Prop("IntegralHeight", &TuxListBox::IntegralHeight, &TuxListBox::SetIntegralHeight).Default(false);
    p.Prop("ItemHeight", &TuxListBox::ItemHeight, &TuxListBox::SetItemHeight);
    p.Prop("Items", &TuxListBox::Items, &TuxListBox::SetItems);
    p.Prop("ListStyle", &TuxListBox::ListStyle, &TuxListBox::SetListStyle).Default(lbStandard);
    p.Prop("MultiSelect", &TuxListBox::MultiSelect, &TuxListBox::SetMultiSelect).Default(false);
    p.Prop("ReadOnly", &TuxListBox::ReadOnly, &TuxListBox::SetReadOnly).Default(false);
    p.Prop("ScrollWidth", &TuxListBox::ScrollWidth, &TuxListBox::SetScrollWidth).Default(0);
    p.Prop("Sorted", &TuxListBox::Sorted, &TuxListBox::SetSorted).Default(false);
    p.Prop("TabWidth", &TuxListBox::TabWidth, &TuxListBox::SetTabWidth).Default(0);
    p.Field("OnDrawItem", &TuxListBox::OnDrawItem);
  });
}
