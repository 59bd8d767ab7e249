/*
 * Hosts radio buttons for a list of items and keeps the checked button, the item index and the
 * edit value in step. Focus on a button, a click and a set index meet in SetItemIndex, which
 * passes through SetEditValueInternal to ApplyEditValue. FForcedIndex carries the wanted index
 * past the lookup by value, and FUserAction marks a change that comes from the user. The
 * properties translate between values and indexes, while the view classes lay out and paint the
 * buttons from calculated data. Start-up and shut-down calls are counted in pairs.
 */
#include "editors_more/uxradiogroup.h"

#include <algorithm>

#include "data/uxvariants.h"
#include "editors/uxeditrepository.h"
#include "framework/uxclasses.h"
#include "framework/uxpainters.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/strings.h"
#include "platform/controls/forms.h"
#include "platform/win/winuser.h"

namespace {
// Focuses the button of the item index in the first parameter.
constexpr UINT UXM_FOCUSRADIOBUTTON = 0x806A;
}  // namespace

// ---- items ----

TuxRadioGroupItem::TuxRadioGroupItem(TCollection* Collection) : TuxButtonGroupItem(Collection), FValue(Null()) {}

void TuxRadioGroupItem::Assign(TPersistent* Source) {
  // The value is copied without a DoChanged of its own; a source of another class leaves it as it
  // was and goes on to the inherited method.
  if (auto* S = dynamic_cast<TuxRadioGroupItem*>(Source)) FValue = S->FValue;
  TuxButtonGroupItem::Assign(Source);
}

void TuxRadioGroupItem::SetValue(const Variant& Value) {
  // The type counts as well: replacing the number 1 by the text 1 is a change and is announced.
  if (uxVarEqualsSameType(FValue, Value)) return;
  FValue = Value;
  DoChanged();
}

// ---- properties ----

TuxCustomRadioGroupProperties::TuxCustomRadioGroupProperties(TPersistent* AOwner)
    : TuxCustomButtonGroupProperties(AOwner), FDefaultCaption(AnsiToWide(uxTranslateString(""))), FDefaultValue(Null()) {}

bool TuxCustomRadioGroupProperties::IsDefaultCaptionStored() const {
  // Repeats the expression that the constructor uses for the initial caption; the two have to be
  // changed together.
  return FDefaultCaption != AnsiToWide(uxTranslateString(""));
}

void TuxCustomRadioGroupProperties::SetDefaultValue(const Variant& Value) {
  if (uxVarEqualsSameType(FDefaultValue, Value)) return;
  FDefaultValue = Value;
  Changed();
}

void TuxCustomRadioGroupProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomRadioGroupProperties*>(Source);
  if (!S) return TuxCustomButtonGroupProperties::Assign(Source);
  // The setters below each report a change; the update bracket holds them together and is closed
  // on the failing path too, or the properties would stay locked.
  BeginUpdate();
  try {
    TuxCustomButtonGroupProperties::Assign(Source);
    SetDefaultCaption(S->DefaultCaption());
    SetDefaultValue(S->DefaultValue());
    SetWordWrap(S->WordWrap());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TuxCustomEditClass TuxCustomRadioGroupProperties::GetContainerClass() { return TuxRadioGroup::StaticClass(); }

TuxViewInfoFactory TuxCustomRadioGroupProperties::GetViewInfoClass() {
  return []() -> TuxCustomEditViewInfo* { return new TuxCustomRadioGroupViewInfo(); };
}

TuxViewDataFactory TuxCustomRadioGroupProperties::GetViewDataClass() {
  return [](TuxCustomEditProperties* P, TuxCustomEditStyle* S, bool I) -> TuxCustomEditViewData* {
    return new TuxCustomRadioGroupViewData(P, S, I);
  };
}

int TuxCustomRadioGroupProperties::GetColumnCount() {
  // Three columns for two items give 2. No items, or a column count of 0, give 1, so the layout
  // has at least one column to work with.
  const int C = std::min(Columns(), Items()->Count());
  return C == 0 ? 1 : C;
}

// Finds the first item that stands for the value, or -1. An item without a value of its own is
// known by its caption. With the items Yes (null) and No (0), the text Yes gives 0 and the number
// 0 gives 1. When items share a value, the earliest wins.
int TuxCustomRadioGroupProperties::GetItemIndexOfValue(const Variant& Value) {
  TuxRadioGroupItems* L = GetItems();
  for (int I = 0; I < L->Count(); ++I) {
    TuxRadioGroupItem* It = L->GetItem(I);
    if (VarIsNull(It->Value())) {
      if (It->Caption() == VarToStr(Value)) return I;
    } else if (uxVarEqualsLoose(It->Value(), Value)) {
      return I;
    }
  }
  return -1;
}

// The way back from index to value; an index out of range, -1 included, gives the default value.
// The round trip is not exact: if items 0 and 2 both hold 5, index 2 gives 5, but the lookup of 5
// gives 0.
Variant TuxCustomRadioGroupProperties::TextToEditValue(int Index) {
  if (Index < 0 || Index >= Items()->Count()) return FDefaultValue;
  TuxRadioGroupItem* It = GetItems()->GetItem(Index);
  return VarIsNull(It->Value()) ? Variant(It->Caption()) : It->Value();
}

void TuxCustomRadioGroupProperties::PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool) {
  // The display value of this editor is an item index, with -1 for a value that matches nothing.
  DisplayValue = Variant(GetItemIndexOfValue(EditValue));
}

void TuxCustomRadioGroupProperties::GetDisplayText(const Variant& Value, AnsiString& Text, bool) {
  const int I = GetItemIndexOfValue(Value);
  Text = I < 0 ? WideToAnsi(FDefaultCaption) : Items()->GetItem(I)->Caption();
}

bool TuxCustomRadioGroupProperties::CompareDisplayValues(const Variant& V1, const Variant& V2) {
  // Two different values that both match no item count as equal here, since both give -1.
  return GetItemIndexOfValue(V1) == GetItemIndexOfValue(V2);
}

// ---- group button ----

TuxCustomRadioGroupButton::TuxCustomRadioGroupButton(TComponent* AOwner)
    : TuxRadioButton(AOwner), FGroup(dynamic_cast<TuxCustomRadioGroup*>(AOwner)) {
  if (FGroup) {
    // The button enters itself in its owner's list, and its place there is its item index, so the
    // order of creation matters.
    FGroup->FButtons.push_back(this);
    LookAndFeel()->SetMasterLookAndFeel(FGroup->Style()->GetLookAndFeel());
  }
}

TuxCustomRadioGroupButton::~TuxCustomRadioGroupButton() {
  if (FGroup) {
    auto& L = FGroup->FButtons;
    // Without this the group would keep a pointer to a destroyed button, and the indexes of the
    // later ones would be wrong.
    L.erase(std::remove(L.begin(), L.end(), static_cast<TWinControl*>(this)), L.end());
  }
}

int TuxCustomRadioGroupButton::Index() const {
  if (!FGroup) return -1;
  auto& L = FGroup->FButtons;
  auto It = std::find(L.begin(), L.end(), static_cast<const TWinControl*>(this));
  // Returns -1 for a button that is no longer, or not yet, in the group's list.
  return It == L.end() ? -1 : int(It - L.begin());
}

bool TuxCustomRadioGroupButton::IsInplace() { return FGroup && FGroup->IsInplace(); }

bool TuxCustomRadioGroupButton::CanFocus() { return FGroup ? FGroup->CanFocus() && TuxRadioButton::CanFocus() : TuxRadioButton::CanFocus(); }

bool TuxCustomRadioGroupButton::IsTransparentBackground() {
  return FGroup ? FGroup->IsTransparentBackground() : TuxRadioButton::IsTransparentBackground();
}

// The device context comes from GetDC, so the caller has to give it back with ReleaseDC.
HDC TuxCustomRadioGroupButton::CanvasHandle() { return HandleAllocated() ? GetDC(Handle()) : nullptr; }

void TuxCustomRadioGroupButton::KeyPress(char& Key) {
  // The key is swallowed when the group may not be modified; other keys still pass.
  if ((Key == ' ' || Key == '\b') && FGroup && !FGroup->CanModify()) {
    Key = 0;
    return;
  }
  TuxRadioButton::KeyPress(Key);
}

void TuxCustomRadioGroupButton::WndProc(TMessage& Message) {
  // The group looks at each message first; true means that it has dealt with it.
  if (FGroup && FGroup->InnerControlMessage(Message)) return;
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (FGroup && FGroup->DragMode() == dmAutomatic && !FGroup->ComponentState().Contains(csDesigning)) {
        // With automatic dragging the press belongs to the group and is not passed to the button.
        // False lets the drag wait until the mouse has moved a little.
        FGroup->BeginDrag(false);
        return;
      }
      break;
    case WM_GETDLGCODE:
      // the group moves the choice by columns and rows, not the dialog's order
      TuxRadioButton::WndProc(Message);
      // The flags are added after the inherited call because that call sets the result.
      Message.Result |= DLGC_WANTARROWS;
      // In place, Tab also arrives as a key instead of moving the dialog's focus.
      if (IsInplace()) Message.Result |= DLGC_WANTTAB;
      return;
    default:
      break;
  }
  TuxRadioButton::WndProc(Message);
}

void TuxCustomRadioGroupButton::CNCommandGroup(TMessage& Message) {
  const WORD Code = HIWORD(Message.WParam);
  if (FGroup && (Code == BN_CLICKED || Code == BN_DOUBLECLICKED) && !FInClick) {
    // A click on an unchecked button would change the choice, so it is dropped unless the group
    // can be modified and agrees to start editing. A checked button skips the question, as its
    // choice stays the same.
    if (!Checked() && !(FGroup->CanModify() && FGroup->DoEditing())) return;
    // Checking the button can send a further click notice while this one is being handled. The
    // flag sends that one straight to the inherited handler at the end.
    FInClick = true;
    try {
      TuxRadioButton::Dispatch(Message);
    } catch (...) {
      FInClick = false;
      // The exception is reported here and does not travel out through the window procedure.
      Application->HandleException(this);
      return;
    }
    FInClick = false;
    return;
  }
  TuxRadioButton::Dispatch(Message);
}

void TuxCustomRadioGroupButton::CMEnterGroup(TMessage& Message) {
  // the platform's own checking on focus is replaced by the group's
  TButtonControl::Dispatch(Message);
  if (FGroup) FGroup->ButtonEntered(this);
}

void TuxCustomRadioGroupButton::DrawBackground(TuxCanvas* Canvas) {
  Canvas->Brush()->SetStyle(bsSolid);
  TuxRadioButton::DrawBackground(Canvas);
}

void TuxCustomRadioGroupButton::Click() {
  if (!FGroup) return TuxRadioButton::Click();
  // The value is brought up to date first, so a click handler of the group already reads the new
  // choice. The group's Click is held back during loading and while SynchronizeButtons or
  // AfterLoadOrUpdate has locked it.
  FGroup->ButtonClicked(this);
  if (!FGroup->IsLoadingOrUpdating() && !FGroup->IsClickLocked()) FGroup->Click();
}

// ---- view info ----

void TuxCustomRadioGroupViewInfo::Assign(TObject* Source) {
  TuxButtonGroupViewInfo::Assign(Source);
  if (auto* S = dynamic_cast<TuxCustomRadioGroupViewInfo*>(Source)) ItemIndex = S->ItemIndex;
}

namespace {
// Uses the same state numbers as CalculateGroupButtonNativeInfo: 0 disabled, 2 pressed, 3 hot, and
// anything else normal.
TuxButtonState PainterStateOf(int State) {
  switch (State) {
    case 0:
      return uxbsDisabled;
    case 2:
      return uxbsPressed;
    case 3:
      return uxbsHot;
    default:
      return uxbsNormal;
  }
}

TuxLookAndFeelKind KindOfButtonStyle(TuxEditButtonStyle S) {
  switch (S) {
    case btsFlat:
      return lfFlat;
    case btsUltraFlat:
      return lfUltraFlat;
    case btsOffice11:
      return lfOffice11;
    default:
      return lfStandard;
  }
}
}  // namespace

void TuxCustomRadioGroupViewInfo::DrawButtonGlyph(TuxCanvas* Canvas, TuxGroupBoxButtonViewInfo* B, const TRect& G) {
  TuxRegion* Saved = Canvas->GetClipRegion();
  // Keeps the glyph inside its button's bounds; the saved region is put back at the end, so the
  // next button is not cut by this one.
  Canvas->IntersectClipRect(B->Bounds);
  TuxLookAndFeelPainterClass P = uxGetEditPainterClass(false, KindOfButtonStyle(B->Style));
  const bool BgTransparent = IsBackgroundTransparent();
  // Focus is passed as false because DrawButtonCaption draws the focus frame around the text.
  P->DrawRadioButton(Canvas, G.left, G.top, PainterStateOf(B->State), B->ButtonIndex == ItemIndex, false,
                     BgTransparent ? clDefault : FillColor, IsDesigning);
  Canvas->SetClipRegion(Saved, rcoCopy);
}

void TuxCustomRadioGroupViewInfo::DrawButtonCaption(TuxCanvas* Canvas, TuxGroupBoxButtonViewInfo* B,
                                                    const TRect& G) {
  if (Font) Canvas->SetFont(Font);
  Canvas->Font()->SetColor(TextColor);
  TRect R = B->Bounds;
  R.left = G.right;
  // With the glyph ending at 19 and bounds ending at 100, the text runs from 24 to 99.
  R.left += 5;
  R.right -= 1;
  if (IsPaintCopy) OffsetRect(&R, 0, -1);
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->DrawText(B->Caption, R, ButtonTextFlags, B->State != 0);
  // The clear brush must not stay on the shared canvas, or a later fill would draw nothing.
  Canvas->Brush()->SetStyle(bsSolid);
  if (!Inplace && Focused && B->ButtonIndex == ItemIndex && !B->Caption.empty()) {
    TRect F = R;
    Canvas->CalcTextRect(B->Caption, F, ButtonTextFlags);
    // The frame lies one pixel outside the text and one more below it: text from 10 to 23 gives a
    // frame from 9 to 25.
    F = uxInflated(F, 1, 1);
    F.bottom += 1;
    Canvas->Brush()->SetColor(FillColor);
    Canvas->Canvas()->DrawFocusRect(F);
  }
}

bool TuxCustomRadioGroupViewInfo::IsButtonBackgroundTransparent(TuxGroupBoxButtonViewInfo* B) {
  return IsBackgroundTransparent() || (B->Native && B->PartiallyTransparent);
}

// ---- view data ----

TSize TuxCustomRadioGroupViewData::RadioGlyphSize() { return TuxRadioButtonImageList::Instance()->GlyphSize(); }

void TuxCustomRadioGroupViewData::Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button,
                                            TShiftState Shift, TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) {
  auto* VI = dynamic_cast<TuxCustomRadioGroupViewInfo*>(ViewInfo);
  // Set ahead of the inherited calculation so that it can see the value; the fields below are set
  // after it and therefore win.
  if (VI) VI->GlyphAlignment = 1;
  TuxButtonGroupViewData::Calculate(Canvas, Bounds, P, Button, Shift, ViewInfo, IsMouseEvent);
  if (!VI) return;
  VI->GlyphSize = RadioGlyphSize();
  VI->SetBackgroundColor(BackgroundColor != clDefault ? BackgroundColor : Style->GetColor());
  // A painted copy of a data-bound group shows the stored value, already
  // turned into the item to show; only the live view follows the control.
  if (auto* G = dynamic_cast<TuxCustomRadioGroup*>(Edit); G && !G->IsDataPaintCopy()) VI->ItemIndex = G->ItemIndex();
}

void TuxCustomRadioGroupViewData::EditValueToDrawValue(TuxCanvas*, const Variant& Value,
                                                       TuxCustomEditViewInfo* ViewInfo) {
  auto* VI = dynamic_cast<TuxCustomRadioGroupViewInfo*>(ViewInfo);
  if (!VI) return;
  // Without a value the first item is shown as chosen; otherwise the lookup decides, and -1 leaves
  // all circles empty. Calculate keeps this index for a painted copy.
  VI->ItemIndex = WithoutValue ? 0 : RadioProperties()->GetItemIndexOfValue(Value);
  if (MultiLine) VI->ButtonTextFlags = GetButtonTextFlags();
}

// Supplies the figures for the inherited layout. Where a figure depends on Inplace, the in-place
// one is the smaller correction or margin. The glyph size has the same source as in Calculate, so
// measuring and painting agree.
void TuxCustomRadioGroupViewData::GetButtonMetrics(TuxCanvas* Canvas, bool Inplace, TuxButtonGroupMetrics& M) {
  M.CaptionIndentForGivenWidth = 3;
  M.WidthCorrectionForGivenWidth = Inplace ? -5 : -6;
  M.CaptionGapForAutoWidth = 7;
  M.HorizontalMarginForAutoWidth = Inplace ? 1 : 6;
  M.LeftIndent = Inplace ? 1 : 6;
  M.WidthCorrectionForPositions = Inplace ? -2 : -6;
  M.ColumnSpacing = 0;
  M.GlyphSize = RadioGlyphSize();
  (void)Canvas;
}

void TuxCustomRadioGroupViewData::CalculateGroupButtonNativeInfo(TuxButtonGroupViewInfo* ViewInfo, int Index) {
  TuxGroupBoxButtonViewInfo* B = ViewInfo->GroupButton(Index);
  B->Native = false;  // no visual styles on this platform: the painters draw the buttons
  B->ThemePart = 2;  // the radio button part
  static const int Unchecked[] = {4, 1, 3, 2}, Checked[] = {8, 5, 7, 6};
  auto* VI = dynamic_cast<TuxCustomRadioGroupViewInfo*>(ViewInfo);
  const bool IsChecked = VI && VI->ItemIndex == Index;
  // The state indexes tables of four entries, so it is held between 0 and 3. State 2 gives theme
  // state 3 for an unchecked button and 7 for the checked one.
  const int St = B->State < 0 ? 0 : B->State > 3 ? 3 : B->State;
  B->ThemeState = IsChecked ? Checked[St] : Unchecked[St];
  B->PartiallyTransparent = false;
}

// ---- the control ----

TuxCustomRadioGroup::TuxCustomRadioGroup(TComponent* AOwner, bool AIsInplace)
    : TuxCustomButtonGroup(AOwner, AIsInplace) {}

void TuxCustomRadioGroup::Initialize() {
  TuxCustomButtonGroup::Initialize();
  // The group makes its own buttons, so it does not take in other controls dropped on it in the
  // designer.
  FControlStyle >> csAcceptsControls;
  FControlStyle << csCaptureMouse << csClickEvents << csSetCaption << csDoubleClicks << csReplicatable;
  // Minus one means no choice and matches the published default of ItemIndex.
  FItemIndex = -1;
  SetBounds(Left(), Top(), 185, 105);
}

TuxContainerViewInfoClass TuxCustomRadioGroup::GetViewInfoClass() {
  return []() -> TuxContainerViewInfo* { return new TuxCustomRadioGroupViewInfo(); };
}

bool TuxCustomRadioGroup::IsLoadingOrUpdating() {
  return ComponentState().Contains(csLoading) || ComponentState().Contains(csReading) ||
         ComponentState().Contains(csUpdating);
}

int TuxCustomRadioGroup::CheckedIndex() {
  for (int I = 0; I < ButtonCount(); ++I)
    if (RadioButton(I)->Checked()) return I;
  return -1;
}

// The choice has three sources. During loading, updating or designing it is the remembered number,
// as the buttons may not follow it yet. In place it is worked out from the edit value. Otherwise
// the checked button itself decides.
int TuxCustomRadioGroup::ItemIndex() {
  if (IsLoadingOrUpdating() || ComponentState().Contains(csDesigning)) return FItemIndex;
  if (IsInplace()) return RadioProperties()->GetItemIndexOfValue(EditValue());
  return CheckedIndex();
}

void TuxCustomRadioGroup::SetItemIndex(int Value) {
  if (IsLoadingOrUpdating() || ComponentState().Contains(csDesigning)) {
    FItemIndex = Value;
    // While loading, the index is just remembered, because items and buttons may still be missing;
    // AfterLoadOrUpdate applies it. At design time it is remembered and also applied.
    if (IsLoadingOrUpdating()) return;
  }
  const int N = RadioProperties()->Items()->Count();
  // With three items 7 becomes 2 and -5 becomes -1. With no items the range shrinks to -1 alone.
  Value = std::clamp(Value, -1, N - 1);
  const Variant V = RadioProperties()->TextToEditValue(Value);
  const int Saved = FForcedIndex;
  // The value alone cannot name the item when items share one, or when -1 leads to a default value
  // that matches an item. The forced index tells SetEditValueInternal which one is meant. The
  // earlier setting is put back afterwards, so nested calls do not disturb each other.
  FForcedIndex = Value;
  try {
    SetEditValueInternal(V);
  } catch (...) {
    FForcedIndex = Saved;
    throw;
  }
  FForcedIndex = Saved;
}

void TuxCustomRadioGroup::SetEditValueInternal(const Variant& Value) {
  // Minus two means that no index is forced, since -1 is a real request for no choice.
  const int NewIndex = FForcedIndex >= -1 ? FForcedIndex : RadioProperties()->GetItemIndexOfValue(Value);
  // Used up before the value is applied, so a nested call from a change handler looks up its own
  // value.
  FForcedIndex = -2;
  ApplyEditValue(Value, NewIndex);
}

void TuxCustomRadioGroup::ApplyEditValue(const Variant& Value, int NewIndex) {
  // Change events are locked until the value and the buttons agree; each path out of here has to
  // unlock them.
  LockChangeEvents(true);
  try {
    // Taken before the inherited call stores the new value, because in place the old index can be
    // worked out only from the old value.
    const int Before = IsInplace() ? RadioProperties()->GetItemIndexOfValue(FEditValue) : CheckedIndex();
    TuxCustomButtonGroup::SetEditValueInternal(Value);
    if (!IsInplace() && CheckedIndex() != NewIndex) {
      if (NewIndex < 0) {
        const int C = CheckedIndex();
        // Checking another button would clear this one by itself; with no new choice it has to be
        // cleared by hand.
        if (C >= 0) RadioButton(C)->SetChecked(false);
      } else if (NewIndex < ButtonCount()) {
        RadioButton(NewIndex)->SetChecked(true);
      }
      DoChange();
    } else if (IsInplace() && Before != NewIndex) {
      DoChange();
    } else if (!FUserAction) {
      // A value set by code that moves no choice counts as unmodified; after a user's action the
      // mark is left alone.
      SetModifiedAfterEnter(false);
    }
    // In place, or with no buttons yet, no check mark can hold the choice, so the number is
    // remembered here.
    if (IsInplace() || ButtonCount() == 0) FItemIndex = NewIndex;
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
  RefreshMouseState(false);
  if (HandleAllocated() && IsInplace()) Invalidate();
}

void TuxCustomRadioGroup::Activate(TuxCustomEditData*& EditData) {
  TuxCustomButtonGroup::Activate(EditData);
  int I = ItemIndex();
  // With no choice the first button takes the focus. Focusing an unchecked button leads on to
  // ButtonEntered, which may then choose it.
  if (I < 0) I = 0;
  if (I < ButtonCount() && RadioButton(I)->CanFocus()) RadioButton(I)->SetFocus();
}

TWinControl* TuxCustomRadioGroup::CreateButton() {
  // The button is owned by the group and adds itself to FButtons in its constructor; adding it
  // again here would shift the indexes.
  auto* B = new TuxCustomRadioGroupButton(this);
  // The setters of the group reach only the buttons that exist, so a new one has to be given the
  // current settings.
  B->SetParentBackground(ParentBackground());
  B->SetDragMode(DragMode());
  B->SetDragKind(DragKind());
  return B;
}

HDC TuxCustomRadioGroup::GetButtonCanvasHandle(int Index) {
  // The result is null for an index out of range and for a button without a window, since asking
  // for a handle could create one.
  return Index >= 0 && Index < ButtonCount() && FButtons[Index]->HandleAllocated() ? RadioButton(Index)->CanvasHandle()
                                                                                   : nullptr;
}

void TuxCustomRadioGroup::UpdateButtonBounds() {
  TuxCustomButtonGroup::UpdateButtonBounds();
  TuxButtonGroupViewInfo* VI = ButtonGroupViewInfo();
  // Stops at the shorter of the two lists, as buttons and calculated infos need not be equal in
  // number.
  for (int I = 0; I < ButtonCount() && I < int(VI->ButtonsInfo.size()); ++I) {
    RadioButton(I)->Column = VI->GroupButton(I)->Column;
    RadioButton(I)->Row = VI->GroupButton(I)->Row;
  }
}

void TuxCustomRadioGroup::UpdateButtonStyles() {
  TuxCustomButtonGroup::UpdateButtonStyles();
  TuxButtonGroupViewInfo* VI = ButtonGroupViewInfo();
  // One kind serves all buttons: it is read from the first button's calculated style, and stays
  // standard while nothing has been calculated.
  TuxLookAndFeelKind K = lfStandard;
  if (!VI->ButtonsInfo.empty()) {
    switch (VI->ButtonsInfo[0]->Style) {
      case btsFlat:
        K = lfFlat;
        break;
      case btsUltraFlat:
        K = lfUltraFlat;
        break;
      case btsOffice11:
        K = lfOffice11;
        break;
      default:
        break;
    }
  }
  for (int I = 0; I < ButtonCount(); ++I) {
    TuxCustomRadioGroupButton* B = RadioButton(I);
    B->LookAndFeel()->SetKind(K);
    if (!B->Enabled()) B->Font()->SetColor(StyleDisabled()->GetVisibleFont()->Color());
    B->SetTransparent(Transparent());
  }
}

void TuxCustomRadioGroup::SynchronizeButtons() {
  // Read before the inherited call, which may add or remove buttons and so lose the check mark.
  const int Saved = ItemIndex();
  TuxCustomButtonGroup::SynchronizeButtons();
  if (IsLoadingOrUpdating()) return;
  TuxCustomRadioGroupProperties* P = RadioProperties();
  for (int I = 0; I < ButtonCount() && I < P->Items()->Count(); ++I) {
    RadioButton(I)->SetCaption(P->Items()->GetItem(I)->Caption());
    RadioButton(I)->SetWordWrap(P->WordWrap());
  }
  // the remembered choice is applied again
  if (!IsInplace() && Saved != CheckedIndex()) {
    // Putting back a choice is no click of the user, so the group's Click stays silent. If five
    // items shrink to three while index 4 was chosen, SetItemIndex clamps it to 2.
    LockClick(true);
    try {
      SetItemIndex(Saved);
    } catch (...) {
      LockClick(false);
      throw;
    }
    LockClick(false);
  }
}

bool TuxCustomRadioGroup::IsContainerFocused() {
  // The container counts as focused only when none of its buttons is, so the two are not both
  // treated as focused.
  if (FocusedButtonIndex() >= 0) return false;
  return TuxContainer::Focused();
}

void TuxCustomRadioGroup::SetDragMode(TDragMode Value) {
  TuxCustomButtonGroup::SetDragMode(Value);
  // The buttons cover the group and receive the mouse first, so each carries the same drag mode.
  for (int I = 0; I < ButtonCount(); ++I) RadioButton(I)->SetDragMode(Value);
}

void TuxCustomRadioGroup::SetDragKind(TDragKind Value) {
  TuxCustomButtonGroup::SetDragKind(Value);
  for (int I = 0; I < ButtonCount(); ++I) RadioButton(I)->SetDragKind(Value);
}

void TuxCustomRadioGroup::SetParentBackground(bool Value) {
  TuxCustomButtonGroup::SetParentBackground(Value);
  for (int I = 0; I < ButtonCount(); ++I) RadioButton(I)->SetParentBackground(Value);
}

void TuxCustomRadioGroup::CursorChanged() {
  TuxCustomButtonGroup::CursorChanged();
  for (int I = 0; I < ButtonCount(); ++I) RadioButton(I)->SetCursor(Cursor());
}

void TuxCustomRadioGroup::ButtonEntered(TuxCustomRadioGroupButton* B) {
  RefreshMouseState(false);
  if (B->Checked() || IsLoadingOrUpdating()) return;
  // A button can be entered without having the focus. The choice then follows without asking
  // DoEditing, and it does not count as a user's action.
  const bool HasFocus = B->Focused();
  LockChangeEvents(true);
  try {
    if (!HasFocus || DoEditing()) {
      const bool SavedUser = FUserAction;
      // Tells ApplyEditValue that the user made the change, so the modified mark is kept. The
      // former value is put back on both paths.
      FUserAction = HasFocus;
      try {
        SetItemIndex(B->Index());
      } catch (...) {
        FUserAction = SavedUser;
        throw;
      }
      FUserAction = SavedUser;
      // The tests run in this order, so validation happens only when an immediate post is wanted
      // and possible, and nothing is committed unless it succeeds.
      if (HasFocus && GetActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(true))
        CommitEditValue(false);
    }
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

void TuxCustomRadioGroup::ButtonClicked(TuxCustomRadioGroupButton* B) {
  // a click on a focused button that its value does not name yet
  if (IsLoadingOrUpdating() || !B->Checked()) return;
  const int I = B->Index();
  // Nothing is left to do when the value already names this item with the item's own type. A value
  // that matches the item but differs in type is replaced by the item's own.
  if (RadioProperties()->GetItemIndexOfValue(FEditValue) == I &&
      uxVarEqualsSameType(FEditValue, RadioProperties()->TextToEditValue(I)))
    return;
  LockChangeEvents(true);
  const bool SavedUser = FUserAction;
  FUserAction = true;
  try {
    SetItemIndex(I);
  } catch (...) {
    FUserAction = SavedUser;
    LockChangeEvents(false);
    throw;
  }
  FUserAction = SavedUser;
  LockChangeEvents(false);
}

// Settles the choice once streaming or updating is over. Both locks are held, so opening a form
// raises no click from it.
void TuxCustomRadioGroup::AfterLoadOrUpdate() {
  LockChangeEvents(true);
  LockClick(true);
  try {
    // A group bound to data takes its value from there, so neither the default value nor a stored
    // index may replace it.
    if (!IsBoundToDataStore()) {
      // the default value's item, unless an index was stored
      const int Stored = FItemIndex;
      const Variant D = RadioProperties()->DefaultValue();
      // The default comes first and a stored index then overrides it: default item 0 with stored
      // index 2 ends at 2. The stored number is read beforehand because this call may overwrite
      // FItemIndex.
      ApplyEditValue(D, RadioProperties()->GetItemIndexOfValue(D));
      if (Stored >= 0) SetItemIndex(Stored);
    }
  } catch (...) {
    LockClick(false);
    LockChangeEvents(false, false);
    throw;
  }
  LockClick(false);
  LockChangeEvents(false, false);
  // Comes after the locks are released; it locks clicks again for itself if the choice has to be
  // put back.
  SynchronizeButtons();
}

void TuxCustomRadioGroup::Loaded() {
  TuxCustomButtonGroup::Loaded();
  AfterLoadOrUpdate();
}

void TuxCustomRadioGroup::Updated() {
  TuxCustomButtonGroup::Updated();
  // The inherited call may leave the group in another loading or updating state; the choice then
  // waits.
  if (!IsLoadingOrUpdating()) AfterLoadOrUpdate();
}

void TuxCustomRadioGroup::GetTabOrderList(std::vector<TWinControl*>& List) {
  TuxCustomButtonGroup::GetTabOrderList(List);
  // The group gives up its own place in the tab order in favour of its buttons. These are added
  // only when it is a tab stop or has the focus and something is chosen, and disabled ones are
  // left out.
  List.erase(std::remove(List.begin(), List.end(), static_cast<TWinControl*>(this)), List.end());
  if ((TabStop() || TuxContainer::Focused()) && ItemIndex() >= 0)
    for (int I = 0; I < ButtonCount(); ++I)
      if (RadioButton(I)->Enabled()) List.push_back(RadioButton(I));
}

void TuxCustomRadioGroup::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case UXM_FOCUSRADIOBUTTON: {
      const int I = int(Message.WParam);
      // The index arrives in a message and the buttons may have changed since it was sent, so it
      // is tested before use.
      if (I >= 0 && I < ButtonCount() && RadioButton(I)->CanFocus()) RadioButton(I)->SetFocus();
      return;
    }
    case CM_DIALOGCHAR:
      if (IsAccel(Word(Message.WParam), Caption()) && CanFocus()) {
        if (ButtonCount() > 0) {
          // With no choice, -1 becomes 0 and the first button is tried.
          int I = std::max(0, ItemIndex());
          if (RadioButton(I)->CanFocus()) RadioButton(I)->SetFocus();
        }
        // The key counts as taken even if the button could not get the focus, so the search for
        // another control ends here.
        Message.Result = 1;
        return;
      }
      break;
    case WM_SIZE:
      TuxCustomButtonGroup::WndProc(Message);
      if (ComponentState().Contains(csDesigning) && ControlStyle().Contains(csParentBackground)) Invalidate();
      return;
    default:
      break;
  }
  TuxCustomButtonGroup::WndProc(Message);
}

// ---- filter helper ----

void TuxFilterRadioGroupHelper::SupportedFilterOperators(TuxCustomEditProperties*, TuxValueTypeClass,
                                                         TuxFilterBuilderOperators& Operators,
                                                         bool ExtendedSet) const {
  // An item is either chosen or not, so only equality and blank tests are offered, with the list
  // tests added in the extended set.
  Operators.reset();
  for (TuxFilterBuilderOperator O : {fboEqual, fboNotEqual, fboBlanks, fboNonBlanks}) Operators.set(size_t(O));
  if (ExtendedSet) {
    Operators.set(size_t(fboInList));
    Operators.set(size_t(fboNotInList));
  }
}

void TuxFilterRadioGroupHelper::PrepareProperties(TuxCustomEditProperties* Properties,
                                                  TuxCustomEditProperties* EditProperties,
                                                  bool KeepButtons) const {
  TuxFilterComboBoxHelper::PrepareProperties(Properties, EditProperties, KeepButtons);
  auto* T = dynamic_cast<TuxCustomComboBoxProperties*>(Properties);
  auto* R = dynamic_cast<TuxCustomRadioGroupProperties*>(EditProperties);
  if (!T || !R) return;
  T->Items()->Clear();
  // Captions are added in item order, so an index in the combo box is also an index in the radio
  // group. GetFilterValue and AssignValue rely on that.
  for (int I = 0; I < R->Items()->Count(); ++I) T->Items()->Add(R->Items()->GetItem(I)->Caption());
  T->SetDropDownListStyle(lsFixedList);
  T->SetDefaultValuesProvider(nullptr);
  ClearPropertiesEvents(Properties);
}

void TuxFilterRadioGroupHelper::GetFilterValue(TuxCustomEdit* Edit, TuxCustomEditProperties* EditProperties,
                                               AnsiString& DisplayText, Variant& Value) const {
  auto* R = dynamic_cast<TuxCustomRadioGroupProperties*>(EditProperties);
  if (!R) return TuxFilterComboBoxHelper::GetFilterValue(Edit, EditProperties, DisplayText, Value);
  int I = -1;
  // A text edit gives the chosen index directly; for any other editor the index is looked up from
  // its value.
  if (auto* T = dynamic_cast<TuxCustomTextEdit*>(Edit))
    I = T->ItemIndex();
  else
    I = R->GetItemIndexOfValue(Edit->EditValue());
  // With nothing chosen the filter gets the default value and default caption.
  if (I < 0 || I >= R->Items()->Count()) {
    Value = R->DefaultValue();
    DisplayText = WideToAnsi(R->DefaultCaption());
    return;
  }
  TuxRadioGroupItem* It = R->GetItems()->GetItem(I);
  Value = It->Value();
  DisplayText = It->Caption();
}

void TuxFilterRadioGroupHelper::AssignValue(TuxCustomEdit* Edit, TuxCustomEditProperties* EditProperties,
                                            const Variant& Value) const {
  auto* R = dynamic_cast<TuxCustomRadioGroupProperties*>(EditProperties);
  auto* T = dynamic_cast<TuxCustomTextEdit*>(Edit);
  // A value that matches no item gives -1, which leaves the edit without a choice.
  if (R && T) T->SetItemIndex(R->GetItemIndexOfValue(Value));
}

// ---- start-up ----

namespace {
int RadioGroupUnitCount = 0;
// Registered by address and removed by the same address, so it has to live as long as the
// registration.
const TuxFilterRadioGroupHelper FilterRadioGroupHelper;
}  // namespace

void uxInitRadioGroup() {
  // Only the first of several calls registers; the others just raise the count, and each needs its
  // own uxDoneRadioGroup.
  if (RadioGroupUnitCount++ > 0) return;
  uxGetEditPropertiesRegistry()->Register(TuxRadioGroupProperties::StaticClass(),
                                          "RadioGroup|Represents a group of radio buttons");
  uxRegisterEditClass<TuxRadioGroup>();
  uxGetFilterEditsController()->Register(TuxRadioGroupProperties::StaticClass(), &FilterRadioGroupHelper);
  // Classes and properties are registered once per run and not withdrawn at shut-down. Starting
  // again after a full shut-down registers the editor and the filter helper anew, then stops here.
  static bool PropsDone = false;
  if (PropsDone) return;
  PropsDone = true;
  RegisterClasses({TuxRadioGroupItem::StaticClass(), TuxRadioGroupItems::StaticClass(),
                   TuxRadioGroupProperties::StaticClass(), TuxRadioGroup::StaticClass(),
                   TuxCustomRadioGroupButton::StaticClass()});
  using I = TuxRadioGroupItem;
  RegisterProps<I>([](TPropBuilder<I>& p) {
    p.Prop("Caption", &I::Caption, &I::SetCaption);
    p.Prop("Value", &I::Value, &I::SetValue).Stored(&I::IsValueStored);
    p.Prop("Tag", &I::Tag, &I::SetTag).Default(0);
  });
  using P = TuxRadioGroupProperties;
  RegisterProps<P>([](TPropBuilder<P>& p) {
    p.Prop("AssignedValues", &P::AssignedValues);
    p.Prop("ClearKey", &P::ClearKey, &P::SetClearKey).Default(0);
    p.Prop("Columns", &P::Columns, &P::SetColumns).Default(1);
    p.Prop("DefaultCaption", &P::DefaultCaption, &P::SetDefaultCaption).Stored(&P::IsDefaultCaptionStored);
    p.Prop("DefaultValue", &P::DefaultValue, &P::SetDefaultValue).Stored(&P::IsDefaultValueStored);
    p.Prop("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).Default(false);
    p.Prop("Items", &P::GetItems, &P::SetItems);
    p.Prop("ReadOnly", &P::GetReadOnly, &P::SetReadOnly).Stored(&P::IsReadOnlyStored);
    p.Prop("WordWrap", &P::WordWrap, &P::SetWordWrap).Default(false);
    p.Prop("OnChange", [](P* O) { return O->OnChange; }, [](P* O, TNotifyEvent E) { O->OnChange = E; });
    p.Prop("OnEditValueChanged", [](P* O) { return O->OnEditValueChanged; },
           [](P* O, TNotifyEvent E) { O->OnEditValueChanged = E; });
  });
  using C = TuxRadioGroup;
  RegisterProps<C>([](TPropBuilder<C>& p) {
    PublishControlProps(p,
                        "Align Anchors BiDiMode Caption Constraints Ctl3D DragCursor DragKind DragMode Enabled "
                        "ParentBiDiMode ParentColor ParentCtl3D ParentFont ParentShowHint PopupMenu ShowHint "
                        "Visible OnClick OnContextPopup OnDragDrop OnDragOver OnEndDock OnEndDrag OnEnter OnExit OnStartDock "
                        "OnStartDrag",
                        TControlPropDefaults{});
    p.Prop("Properties", &C::GetProperties, &C::SetProperties);
    // a button group starts without automatic size
    p.Prop("AutoSize", &TControl::AutoSize, &TuxCustomEdit::SetAutoSize).Default(false);
    // The default is the -1 that Initialize sets.
    p.Prop("ItemIndex", &C::ItemIndex, &C::SetItemIndex).Default(-1);
    p.Prop("Alignment", &C::Alignment, &C::SetAlignment).Default(alTopLeft);
    p.Prop("Style", &C::GetStyle, &C::SetStyle);
    p.Prop("StyleDisabled", &C::GetStyleDisabled, &C::SetStyleDisabled);
    p.Prop("StyleFocused", &C::GetStyleFocused, &C::SetStyleFocused);
    p.Prop("StyleHot", &C::GetStyleHot, &C::SetStyleHot);
    p.Prop("Transparent", &C::Transparent, &C::SetTransparent).Default(false);
    p.Prop("ParentBackground", &C::ParentBackground, &C::SetParentBackground).Default(true);
    p.Prop("TabOrder", &C::TabOrder, &C::SetTabOrder);
    p.Prop("TabStop", &C::TabStop, &C::SetTabStop).Default(true);
    p.Prop("OnEditing", [](C* O) { return O->OnEditing; }, [](C* O, TuxEditEditingEvent E) { O->OnEditing = E; });
  });
}

void uxDoneRadioGroup() {
  // A surplus call is ignored so that the count cannot fall below zero; the last matching call
  // does the work.
  if (RadioGroupUnitCount == 0 || --RadioGroupUnitCount > 0) return;
  if (TuxRegisteredClasses* R = uxGetEditPropertiesRegistry()) R->Unregister(TuxRadioGroupProperties::StaticClass());
  // Asks first whether the controller exists, so shut-down does not call for one that was never
  // made or is already gone.
  if (uxFilterEditsControllerExists())
    uxGetFilterEditsController()->Unregister(TuxRadioGroupProperties::StaticClass(), &FilterRadioGroupHelper);
}
