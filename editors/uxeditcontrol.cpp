// The editor control: creation, the link to its properties and repository
// item, the edit value and change events, validation and posting, keyboard
// input and in-place activation; and the data binding of stand-alone editors.
#include <algorithm>

#include "editors/uxedit.h"
#include "editors/uxeditrepository.h"
#include "framework/uxgraphics.h"
#include "platform/classes/filer.h"
#include "platform/controls/menus.h"
#include "platform/win/system.h"

namespace {
// Both states mean the editor is only partly usable, so property notifications and change events
// test this first and stay silent.
bool IsLoadingOrDestroying(TuxCustomEdit* E) {
  return E->ComponentState().Contains(csLoading) || E->IsDestroying();
}
}  // namespace

// ---- data binding ----

TuxEditDataBinding::TuxEditDataBinding(TuxCustomEdit* AEdit) : FEdit(AEdit) {}

// The provider is made here, not in the constructor, so the class query runs on the finished
// binding. FProviderObject and FProvider refer to the same object; the destructor deletes it
// through FProviderObject only.
void TuxEditDataBinding::AfterConstruction() {
  TPersistent::AfterConstruction();
  FProviderObject =
      dynamic_cast<TuxCustomEditDefaultValuesProvider*>(GetDefaultValuesProviderClass()->Create(nullptr));
  FProvider = FProviderObject;
}

TuxEditDataBinding::~TuxEditDataBinding() { delete FProviderObject; }

TPersistent* TuxEditDataBinding::GetOwner() const { return FEdit; }

// An editor with a repository item has no OnPropertiesChanged hook on its own properties, because
// SetRepositoryItem takes it off. In that case the editor is notified directly after the bracketed
// Changed; without an item Changed alone reaches it through the hook.
void TuxEditDataBinding::DefaultValuesChanged() {
  TuxCustomEditProperties* P = FEdit->GetActiveProperties();
  if (FEdit->RepositoryItem()) {
    P->BeginUpdate();
    P->Changed();
    P->EndUpdate(false);
    FEdit->PropertiesChanged(P);
  } else {
    P->Changed();
  }
}

void TuxEditDataBinding::GetDisplayValue(Variant& Value) {
  AnsiString T;
  FEdit->GetCurrentDisplayText(T);
  Value = Variant(T);
}
bool TuxEditDataBinding::IsEditing() { return FEdit->Modified(); }
void TuxEditDataBinding::GetStoredValue(Variant& Value) { FEdit->GetEditValue(Value); }
void TuxEditDataBinding::Reset() { FEdit->ResetEditValue(); }
void TuxEditDataBinding::SetDisplayValue(const Variant& Value) { FEdit->SetInnerEditDisplayValue(Value); }
// A pending user edit must not be measured against the stored value, so the check is allowed only
// while the editor is unmodified. At design time it is allowed regardless.
bool TuxEditDataBinding::CanCheckEditorValue() { return FEdit->IsDesigning() || !FEdit->Modified(); }
void TuxEditDataBinding::UpdateDisplayValue() { FEdit->SynchronizeDisplayValue(); }

// ---- edit data ----

TuxCustomEditData::TuxCustomEditData(TuxCustomEdit* AEdit) : FNotificator(new TuxFreeNotificator(nullptr)) {
  // The data can outlive its editor. When the watched editor is freed the pointer is dropped, so
  // that SetEdit, Clear and the destructor do not touch a dead object.
  FNotificator->OnFreeNotification = [this](TComponent* Sender) {
    if (Sender == FEdit) FEdit = nullptr;
  };
  SetEdit(AEdit);
}

// The editor is remembered first because SetEdit(nullptr) clears FEdit, yet the editor still has
// to be told afterwards that this data is gone.
TuxCustomEditData::~TuxCustomEditData() {
  TuxCustomEdit* E = FEdit;
  SetEdit(nullptr);
  if (E) E->EditDataDestroyed(this);
}

// Keeps the notificator watching just the current editor: the old one is removed before the
// pointer changes and the new one added after it. Passing the same editor again returns early, so
// it is not registered twice.
void TuxCustomEditData::SetEdit(TuxCustomEdit* AEdit) {
  if (AEdit == FEdit) return;
  if (FEdit) FNotificator->RemoveSender(FEdit);
  FEdit = AEdit;
  if (FEdit) FNotificator->AddSender(FEdit);
}

// With an editor attached that holds this data, ApplyEditData takes the cleared state over at once
// and resets the flag. Otherwise the flag stays set until Activate finds it.
void TuxCustomEditData::Clear() {
  Cleared = true;
  if (FEdit) FEdit->ApplyEditData(this);
}

// ---- the control ----

TuxCustomEdit::TuxCustomEdit(TComponent* AOwner, bool AIsInplace) : TuxContainer(AOwner), FIsInplace(AIsInplace) {}

// While FIsCreating is set, RefreshView and CalculateAutoSize return at once, so the setters
// called by Initialize do no layout on a half-built editor.
void TuxCustomEdit::AfterConstruction() {
  TuxContainer::AfterConstruction();
  FIsCreating = true;
  Initialize();
  FIsCreating = false;
}

// The order matters. The properties come first because GetActiveProperties falls back on them, and
// the data binding must exist before its provider can be handed to them. The inner edit follows,
// and the view info gets its back pointer near the end.
void TuxCustomEdit::Initialize() {
  FProperties = dynamic_cast<TuxCustomEditProperties*>(GetPropertiesClass()->Create(this));
  FControlStyle << csCaptureMouse << csSetCaption;
  SetTabStop(true);
  FDataBinding = GetDataBindingClass()(this);
  SetAutoSize(!FIsInplace);
  // -1 means that no button holds the mouse; button positions start at 0.
  FCaptureButton = -1;
  FEditValue = Null();
  FProperties->OnPropertiesChanged = [this](TObject* S) { OwnPropertiesChanged(S); };
  IuxCustomInnerEdit* Inner = nullptr;
  CreateInnerEdit(Inner);
  if (Inner) {
    // InitializeInnerEdit works through FInnerEdit, so the field has to be set before the call.
    FInnerEdit = Inner;
    InitializeInnerEdit();
    SetInnerControl(Inner->GetControl());
  }
  // Painting copies of the editor (and of its children) is allowed.
  FControlStyle << csReplicatable;
  for (int I = 0; I < ControlCount(); ++I) Controls(I)->SetControlStyle(Controls(I)->ControlStyle() << csReplicatable);
  if (FIsInplace) {
    // In a grid the editor takes every key; Tab too when no inner edit handles it.
    TuxWantedKeys Keys;
    Keys << wkAll << wkArrows;
    if (!GetInnerEditClass()) Keys << wkTab;
    SetWantedKeys(Keys);
  }
  // An in-place editor's properties get no provider here, so it does not take defaults from a
  // binding of its own; CanModify likewise asks only the properties when in place.
  if (!FIsInplace) FProperties->SetDefaultValuesProvider(FDataBinding->GetDefaultValuesProviderIntf());
  FDoubleClickTimer = new TuxTimer(nullptr);
  // The timer starts switched off. ActivateByMouse arms it, and a left MouseDown within the
  // system's double-click time uses it up.
  FDoubleClickTimer->SetEnabled(false);
  FDoubleClickTimer->SetInterval(GetDoubleClickTime());
  FDoubleClickTimer->SetOnTimer(TNotifyEvent(this, &TuxCustomEdit::DoubleClickTimerTimer));
  GetViewInfo()->Edit = this;
  // SetParent uses this to do its first-time synchronization just once.
  FFirstParentPending = true;
}

// Listener and edit data are detached here, while the editor is still a whole object. The
// destructor tests FRepositoryItem again, which is null by then if this ran.
void TuxCustomEdit::BeforeDestruction() {
  TuxContainer::BeforeDestruction();
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = nullptr;
  if (FEditData) FEditData->EditDestroyed();
}

// The timer goes first so that it cannot fire into a dying editor, and the inner edit's window
// gets its own procedure back. The properties must let go of the provider before the binding is
// deleted, because the provider belongs to the binding.
TuxCustomEdit::~TuxCustomEdit() {
  delete FDoubleClickTimer;
  FDoubleClickTimer = nullptr;
  UnhookInnerEditWndProc();
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  if (FProperties) {
    FProperties->OnPropertiesChanged = nullptr;
    FProperties->SetDefaultValuesProvider(nullptr);
  }
  delete FDataBinding;
  FDataBinding = nullptr;
  delete FProperties;
  FProperties = nullptr;
}

TuxEditDataBindingClass TuxCustomEdit::GetDataBindingClass() {
  return [](TuxCustomEdit* E) { return NewObject<TuxEditDataBinding>(E); };
}

TuxContainerStyleClass TuxCustomEdit::GetStyleClass() {
  return &uxCreateStyleOf<TuxEditStyle>;
}

TuxContainerViewInfoClass TuxCustomEdit::GetViewInfoClass() {
  return []() -> TuxContainerViewInfo* { return new TuxCustomEditViewInfo(); };
}

// A repository item's properties take the place of the editor's own. Several editors may share
// them, so each call points their provider at this editor's binding. The provider seen there is
// therefore that of the editor that asked last: fetch the properties anew before using it.
TuxCustomEditProperties* TuxCustomEdit::GetActiveProperties() {
  if (FRepositoryItem) {
    TuxCustomEditProperties* P = FRepositoryItem->Properties();
    if (FDataBinding) P->SetDefaultValuesProvider(FDataBinding->GetDefaultValuesProviderIntf());
    return P;
  }
  return FProperties;
}

// Null is acceptable and means no item. Otherwise the item's properties must be of this editor's
// properties class or derive from it, because the editor uses them in place of its own.
bool TuxCustomEdit::IsRepositoryItemAcceptable(TuxEditRepositoryItem* Item) {
  return !Item || Item->Properties()->ClassType()->InheritsFrom(GetPropertiesClass());
}

void TuxCustomEdit::SetRepositoryItem(TuxEditRepositoryItem* Value) {
  if (FRepositoryItem == Value) return;
  // The test comes before any state changes, so a refused item leaves the present link as it was.
  if (!IsRepositoryItemAcceptable(Value))
    throw EuxEditError(uxTranslateString("The repository item is not acceptable"));
  RepositoryItemAssigning();
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = Value;
  if (Value) Value->AddListener(this);
  if (Value) {
    // While an item is set, the editor's own properties are out of use: they lose both the
    // provider and the change hook. Their event handlers still run, see DoOnChange.
    FProperties->SetDefaultValuesProvider(nullptr);
    if (!IsLoadingOrDestroying(this)) PropertiesChanged(Value->Properties());
    FProperties->OnPropertiesChanged = nullptr;
  } else {
    // During loading the hook is left off here; Loaded sets it once the description is read,
    // provided there is still no item.
    if (!IsLoadingOrDestroying(this)) FProperties->OnPropertiesChanged = [this](TObject* S) { OwnPropertiesChanged(S); };
    FProperties->SetDefaultValuesProvider(FDataBinding->GetDefaultValuesProviderIntf());
    if (!IsLoadingOrDestroying(this)) PropertiesChanged(FProperties);
  }
  RepositoryItemAssigned();
}

// When the linked item goes away the editor returns to its own properties. Other senders are
// ignored.
void TuxCustomEdit::ItemRemoved(TuxEditRepositoryItem* Sender) {
  if (Sender == FRepositoryItem) SetRepositoryItem(nullptr);
}

void TuxCustomEdit::PropertiesChanged(TuxEditRepositoryItem* Sender) {
  if (!IsLoadingOrDestroying(this)) PropertiesChanged(static_cast<TObject*>(Sender->Properties()));
}

// Brings the editor in line with changed settings. The earlier validation no longer counts, since
// the rules may differ now. The sender is not used; what matters is read from GetActiveProperties.
void TuxCustomEdit::PropertiesChanged(TObject*) {
  FValidated = false;
  if (FInnerEdit && !IsInnerEditMissing()) FInnerEdit->SetReadOnly(IsEffectivelyReadOnly());
  // An edit that can no longer be made must not stay pending, or leaving the editor would validate
  // and post it.
  if (FModified && IsEffectivelyReadOnly()) FModified = false;
  // The properties can only switch transparency on here; a false value leaves the editor's own
  // setting alone.
  if (GetActiveProperties()->Transparent()) SetTransparent(true);
  RefreshMouseState(false);
  if (HandleAllocated()) Invalidate();
}

void TuxCustomEdit::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  if (HandleAllocated()) Invalidate();
}

bool TuxCustomEdit::GetConversionFocusFlag() {
  return !GetActiveProperties()->DependsOnFocusForConversion() || Focused();
}

// A stand-alone editor takes the wheel. In place the properties must allow it, or Ctrl must be
// held.
bool TuxCustomEdit::IsMouseWheelAllowed(TShiftState Shift) {
  return !FIsInplace || GetActiveProperties()->UseMouseWheel() || Shift.Contains(ssCtrl);
}

bool TuxCustomEdit::HasValidateHandler() {
  return bool(FProperties->OnValidate) || bool(GetActiveProperties()->OnValidate);
}

// Gives the value as the user sees it at this moment. Text typed but not yet validated is
// converted on the fly; in the other cases the edit value is already current and is returned as it
// is.
void TuxCustomEdit::GetEditingValue(Variant& Value) {
  if (Focused() && !FValidated && FModified)
    GetEditingValueFromText(Value);
  else
    GetEditValue(Value);
}

bool TuxCustomEdit::HasChildWindow(HWND Wnd) {
  if (!HandleAllocated() || !Wnd) return false;
  return Wnd == Handle() || IsChild(Handle(), Wnd);
}

// The form's active control counts even when the form itself lacks the focus, and the inner
// control stands for its editor.
bool TuxCustomEdit::IsEditActive() {
  if (Focused()) return true;
  TCustomForm* F = GetParentForm(this);
  return F && (F->ActiveControl() == this || (InnerControl() && F->ActiveControl() == InnerControl()));
}

// -- edit value --

void TuxCustomEdit::SetEditValue(const Variant& Value) {
  // A locked assignment is dropped, not queued: the value is not applied when the lock ends.
  if (FEditValueLock > 0) return;
  LockClick(true);
  try {
    SetEditValueInternal(Value);
  } catch (...) {
    LockClick(false);
    throw;
  }
  LockClick(false);
}

// Same as SetEditValue but without the click lock. Resetting and the clear key come through here.
void TuxCustomEdit::SetEditValueDirect(const Variant& Value) {
  if (FEditValueLock > 0) return;
  SetEditValueInternal(Value);
}

// The common path of both setters. FUserAction decides how the assignment counts: as a user's
// change it needs the consent of DoEditing and marks the editor modified, as a change by code it
// clears both modified flags.
void TuxCustomEdit::SetEditValueInternal(const Variant& Value) {
  if (FUserAction && !DoEditing()) return;
  // The variant types are compared apart from the values, so going from Null to an integer is a
  // change whatever the loose comparison says. It has to be worked out before FEditValue is
  // overwritten. Kinds that cannot compare leave it false; for them DoChange raises the edit value
  // event.
  bool Changed = GetActiveProperties()->CanCompareEditValues() &&
                 (VarType(Value) != VarType(FEditValue) || !uxVarEqualsLoose(Value, FEditValue));
  FEditValue = Value;
  SynchronizeDisplayValue();
  if (FUserAction)
    SetModified(true);
  else
    SetModifiedAfterEnter(false);
  if (Changed) {
    DoEditValueChanged();
    if (!GetActiveProperties()->HasOwnChangeNotification()) DoChange();
  }
}

void TuxCustomEdit::Clear() {
  Variant V;
  GetClearValue(V);
  SetEditValue(V);
}

// Showing a value is not an edit, so both modified flags are put back afterwards, also when the
// core call throws.
void TuxCustomEdit::SetDisplayValue(const Variant& Value) {
  SaveModifiedState();
  try {
    SetDisplayValueCore(Value);
  } catch (...) {
    RestoreModifiedState();
    throw;
  }
  RestoreModifiedState();
}

// -- modified state and change events --

void TuxCustomEdit::SetModified(bool Value) {
  FModified = Value;
  if (Value) {
    FValidated = false;
    FModifiedAfterEnter = true;
  }
}

// Clearing this flag clears FModified too, while setting it leaves FModified alone. FModified can
// thus be off, for example after a reset, while the editor still knows it was changed since it was
// entered.
void TuxCustomEdit::SetModifiedAfterEnter(bool Value) {
  FModifiedAfterEnter = Value;
  if (!Value) FModified = false;
}

// Takes the last saved pair off the stack: first is FModifiedAfterEnter, second is FModified.
// Saves and restores must pair up, also on exception paths; an empty stack is ignored.
void TuxCustomEdit::RestoreModifiedState() {
  if (FModifiedStack.empty()) return;
  FModifiedAfterEnter = FModifiedStack.back().first;
  FModified = FModifiedStack.back().second;
  FModifiedStack.pop_back();
}

// Locks nest, and only the last release can raise events. With two locks held and three changes
// made, the first release brings the count from 2 to 1 and does nothing, the second brings it to 0
// and calls OnChange once. Only the last release's InvokeChanged counts; false discards what is
// pending. A release without a lock is ignored.
void TuxCustomEdit::LockChangeEvents(bool Lock, bool InvokeChanged) {
  if (Lock) {
    // Only the outermost lock clears the marks; an inner one must keep what has been collected so
    // far.
    if (FChangeLockCount == 0) FPendingChange = FPendingEditValueChanged = false;
    ++FChangeLockCount;
    return;
  }
  if (FChangeLockCount == 0) return;
  if (--FChangeLockCount > 0 || !InvokeChanged || IsLoadingOrDestroying(this)) return;
  if (FPendingChange) {
    // Cleared before the call, so a handler that throws does not leave the event pending.
    FPendingChange = false;
    if (FProperties->OnChange || GetActiveProperties()->OnChange) DoOnChange();
  }
  if (FPendingEditValueChanged) {
    FPendingEditValueChanged = false;
    if (FProperties->OnEditValueChanged || GetActiveProperties()->OnEditValueChanged) DoOnEditValueChanged();
  }
}

void TuxCustomEdit::DoChange() {
  if (IsLoadingOrDestroying(this)) return;
  if (FProperties->OnChange || GetActiveProperties()->OnChange) {
    if (FChangeLockCount > 0) {
      FPendingChange = true;
    } else if (FIsInplace) {
      // An in-place editor shows itself as modified while the handler runs, so that a handler
      // asking about it sees an edit in progress. The real flags come back afterwards, even after
      // an exception.
      SaveModifiedState();
      FModified = FModifiedAfterEnter = true;
      try {
        DoOnChange();
      } catch (...) {
        RestoreModifiedState();
        throw;
      }
      RestoreModifiedState();
    } else {
      DoOnChange();
    }
  }
  TuxCustomEditProperties* P = GetActiveProperties();
  // Kinds whose values cannot be compared have no changed test in SetEditValueInternal, so each
  // change counts as an edit value change too. This runs whether or not an OnChange handler is
  // set.
  if (!P->HasOwnChangeNotification() && !P->CanCompareEditValues()) DoEditValueChanged();
}

void TuxCustomEdit::DoEditValueChanged() {
  if (IsLoadingOrDestroying(this)) return;
  if (!(FProperties->OnEditValueChanged || GetActiveProperties()->OnEditValueChanged)) return;
  if (FChangeLockCount > 0) {
    // Only the fact of the change is noted; LockChangeEvents calls the handlers once when the last
    // lock goes.
    FPendingEditValueChanged = true;
    return;
  }
  DoOnEditValueChanged();
}

// The editor's own handler runs first, then the one on the repository item's properties. Both are
// called, not just the active one. The item is read after the first call, since that handler may
// have changed it.
void TuxCustomEdit::DoOnChange() {
  if (FProperties->OnChange) FProperties->OnChange(this);
  if (FRepositoryItem && FRepositoryItem->Properties()->OnChange) FRepositoryItem->Properties()->OnChange(this);
}

void TuxCustomEdit::DoOnEditValueChanged() {
  if (FProperties->OnEditValueChanged) FProperties->OnEditValueChanged(this);
  if (FRepositoryItem && FRepositoryItem->Properties()->OnEditValueChanged)
    FRepositoryItem->Properties()->OnEditValueChanged(this);
}

void TuxCustomEdit::DoClosePopup(int Reason) {
  if (FProperties->OnClosePopup) FProperties->OnClosePopup(this, Reason);
  if (FRepositoryItem && FRepositoryItem->Properties()->OnClosePopup)
    FRepositoryItem->Properties()->OnClosePopup(this, Reason);
}

// A user change is also a click, unless clicks are locked.
void TuxCustomEdit::ModifiedByUser() {
  SetModified(true);
  if (FClickLock == 0) Click();
}

// -- buttons --

void TuxCustomEdit::DoButtonClick(int Index) {
  TuxCustomEditViewInfo* VI = GetViewInfo();
  if (Index < 0 || Index >= int(VI->ButtonsInfo.size())) return;
  // Index is a position among the view's buttons, whereas handlers expect the button's own
  // ButtonIndex. It is read up front because a handler may cause the view info to be rebuilt.
  int B = VI->ButtonsInfo[Index]->ButtonIndex;
  if (FProperties->OnButtonClick) FProperties->OnButtonClick(this, B);
  if (FRepositoryItem && FRepositoryItem->Properties()->OnButtonClick)
    FRepositoryItem->Properties()->OnButtonClick(this, B);
}

void TuxCustomEdit::ClickDefaultButton() {
  int I = GetDefaultButtonIndex();
  if (I >= 0) DoButtonClick(I);
}

// Returns a position in ButtonsInfo, as DoButtonClick expects, or -1 when the point is on no
// button.
int TuxCustomEdit::GetButtonIndexAt(const TPoint& P) {
  TuxCustomEditViewInfo* VI = GetViewInfo();
  for (size_t I = 0; I < VI->ButtonsInfo.size(); ++I)
    if (PtIn(VI->ButtonsInfo[I]->Bounds, P)) return int(I);
  return -1;
}

int TuxCustomEdit::GetDefaultButtonIndex() {
  TuxCustomEditViewInfo* VI = GetViewInfo();
  for (size_t I = 0; I < VI->ButtonsInfo.size(); ++I)
    if (VI->ButtonsInfo[I]->Default) return int(I);
  return -1;
}

// Turns the difference between two view states into button events. If button 1 was pressed and is
// released with the mouse still on it, PressedButton goes from 1 to -1 while HotButton is 1: up,
// then click. If the mouse has left it, HotButton is not 1 and there is only an up.
void TuxCustomEdit::UpdateButtonStates(TuxCustomEditViewInfo* Old) {
  TuxCustomEditViewInfo* VI = GetViewInfo();
  if (Old->PressedButton == VI->PressedButton && Old->HotButton == VI->HotButton) return;
  if (Old->PressedButton >= 0) {
    if (Old->PressedButton == VI->HotButton) {
      DoButtonUp(Old->PressedButton);
      DoButtonClick(Old->PressedButton);
    } else {
      DoButtonUp(Old->PressedButton);
    }
  }
  // Down is reported only on the step from no pressed button to one, so moving the mouse while
  // holding does not repeat it.
  if (VI->PressedButton >= 0 && Old->PressedButton < 0) DoButtonDown(VI->PressedButton);
}

// -- view --

TuxCustomEditViewData* TuxCustomEdit::CreateViewData() {
  // A new object is made on each call and belongs to the caller; the callers here hold it in a
  // unique_ptr.
  TuxCustomEditViewData* D = GetActiveProperties()->CreateViewData(GetActiveEditStyle(), FIsInplace, false);
  D->Edit = this;
  InitializeViewData(D);
  return D;
}

void TuxCustomEdit::InitializeViewData(TuxCustomEditViewData* D) {
  D->Enabled = Enabled();
  D->Focused = Focused();
  D->IsDesigning = IsDesigning();
  if (HasScrollBars()) {
    if (IsHScrollBarVisible()) D->HScrollBarHeight = GetSystemMetrics(SM_CYHSCROLL);
    if (IsVScrollBarVisible()) D->VScrollBarWidth = GetSystemMetrics(SM_CXVSCROLL);
  }
}

void TuxCustomEdit::GetBorderWidths(TRect& R) {
  TuxCustomEditViewInfo* VI = GetViewInfo();
  // Empty bounds mean that no layout has been calculated yet, so the container's own widths are
  // used.
  if (!VI || IsRectEmpty(&VI->Bounds)) return TuxContainer::GetBorderWidths(R);
  // R holds four widths, not a position. Bounds of 0, 0, 100, 20 with a border rectangle of 2, 2,
  // 98, 18 give 2, 2, 2, 2.
  R = TRect{VI->BorderRect.left - VI->Bounds.left, VI->BorderRect.top - VI->Bounds.top,
            VI->Bounds.right - VI->BorderRect.right, VI->Bounds.bottom - VI->BorderRect.bottom};
}

// Recalculates the live view info only. Unlike RefreshView it neither repaints nor aligns the
// inner control nor raises button events.
void TuxCustomEdit::CalculateViewInfo(const TPoint& P, bool IsMouseEvent) {
  std::unique_ptr<TuxCustomEditViewData> D(CreateViewData());
  TShiftState Shift = uxGetCurrentShiftState();
  D->Calculate(Canvas(), TRect{0, 0, Width(), Height()}, P, 0, Shift, GetViewInfo(), IsMouseEvent);
}

// Recalculates the live view info and acts on the difference. For a mouse event the old state is
// copied first, and nothing more happens if no visible change results. Without a mouse event there
// is no old state: the inner control is always realigned, no button events arise and the result is
// true.
bool TuxCustomEdit::RefreshView(const TPoint& P, Byte Button, TShiftState Shift, bool IsMouseEvent) {
  if (!HandleAllocated() || FIsCreating || IsDestroying()) return false;
  // Without the mouse capture no button can still be held, for instance when another window took
  // the capture away.
  if (!MouseCapture()) FCaptureButton = -1;
  std::unique_ptr<TuxCustomEditViewInfo> Old;
  if (IsMouseEvent) {
    // of the editor's own view info class, so that what it adds is compared too
    Old.reset(static_cast<TuxCustomEditViewInfo*>(GetViewInfoClass()()));
    // The copy has to be taken before Calculate, which writes into the same live view info.
    Old->Assign(GetViewInfo());
  }
  std::unique_ptr<TuxCustomEditViewData> D(CreateViewData());
  D->Calculate(Canvas(), TRect{0, 0, Width(), Height()}, P, Button, Shift, GetViewInfo(), IsMouseEvent);
  TRect Inner{};
  if (UsesInnerEdit() && InnerControl())
    Inner = TRect{InnerControl()->Left(), InnerControl()->Top(), InnerControl()->Left() + InnerControl()->Width(),
                  InnerControl()->Top() + InnerControl()->Height()};
  bool Changed = GetViewInfo()->RepaintChanges(this, Inner, Old.get());
  // Most mouse moves should end here, without realigning the inner control or rebuilding the
  // window region.
  if (Old && !Changed) return false;
  AlignInnerControl();
  UpdateWindowRegion();
  // Button events come last, because a click handler can run any code and should find layout and
  // painting state up to date.
  if (Old && Changed) UpdateButtonStates(Old.get());
  return true;
}

bool TuxCustomEdit::CalculateAtCursor() {
  TPoint P;
  uxGetCursorPos(P);
  if (HandleAllocated()) P = ScreenToClient(P);
  return RefreshView(P, 0, uxGetCurrentShiftState(), false);
}

// A painting copy of a data-bound editor is drawn from the data; in other cases the live view info
// is painted, and only if some of it lies within the clip region.
void TuxCustomEdit::Paint() {
  if (IsDataPaintCopy()) {
    PaintByViewData();
    return;
  }
  if (!Canvas()->RectVisible(GetViewInfo()->Bounds)) return;
  GetViewInfo()->Paint(Canvas());
}

bool TuxCustomEdit::IsBoundToDataStore() {
  IuxEditDefaultValuesProvider* P = FDataBinding ? FDataBinding->GetDefaultValuesProviderIntf() : nullptr;
  return P && P->IsDataStore();
}

bool TuxCustomEdit::IsDataPaintCopy() { return IsBoundToDataStore() && ControlState().Contains(csPaintCopy); }

void TuxCustomEdit::PaintByViewData() {
  // A copy of a data-bound editor shows the stored value of the data, drawn
  // by a view info of its own; the live view info stays as it is.
  ClipCanvasToRegion();
  std::unique_ptr<TuxCustomEditViewInfo> VI(static_cast<TuxCustomEditViewInfo*>(GetViewInfoClass()()));
  std::unique_ptr<TuxCustomEditViewData> D(CreateViewData());
  Variant V;
  FDataBinding->GetStoredValue(V);
  // The value goes into the view info before Calculate, which lays out what is to be drawn.
  D->EditValueToDrawValue(Canvas(), V, VI.get());
  // The point -1, -1 lies outside the editor, so no button in the copy looks hot.
  D->Calculate(Canvas(), TRect{0, 0, Width(), Height()}, TPoint{-1, -1}, 0, TShiftState(), VI.get(), false);
  VI->Paint(Canvas());
  // Takes the finished area out of the clip region, so that later drawing on this canvas cannot
  // cover it.
  Canvas()->ExcludeClipRect(TRect{0, 0, Width(), Height()});
}

void TuxCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool Left = Button == mbLeft;
  // The click that activated an in-place editor and this one form a double click.
  if (Left && FDoubleClickTimer->Enabled()) {
    // Switched off before DblClick is called. DblClick may call MouseDown again, and with the
    // timer still running the two would call each other.
    FDoubleClickTimer->SetEnabled(false);
    if (GetButtonIndexAt(TPoint{X, Y}) < 0) DblClick();
  }
  TuxContainer::MouseDown(Button, Shift, X, Y);
  // The button is passed as its ordinal plus one, because 0 stands for no button, as MouseMove
  // passes it. The left button, ordinal 0, becomes 1.
  RefreshView(TPoint{X, Y}, Byte(Button + 1), Shift, true);
  if (Left && MouseCapture()) {
    int I = GetButtonIndexAt(TPoint{X, Y});
    if (I >= 0 && GetViewInfo()->ButtonsInfo[I]->State == 2) FCaptureButton = I;
  }
}

void TuxCustomEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TuxContainer::MouseUp(Button, Shift, X, Y);
  // Passing 0 as the button is what ends the pressed state; the button's up and click events come
  // out of this refresh.
  RefreshView(TPoint{X, Y}, 0, Shift, true);
  FCaptureButton = -1;
}

void TuxCustomEdit::MouseMove(TShiftState Shift, int X, int Y) {
  TuxContainer::MouseMove(Shift, X, Y);
  RefreshView(TPoint{X, Y}, 0, Shift, true);
}

// -- validation and posting --

bool TuxCustomEdit::IsEffectivelyReadOnly() {
  return GetActiveProperties()->GetReadOnly() || !FDataBinding->IsDataAvailableNow();
}

// In place, the properties alone decide. Otherwise a ReadOnly set explicitly wins over the data;
// if it was left at its default, the provider's field must be modifiable and able to start
// editing. Without a provider the editor can be modified.
bool TuxCustomEdit::CanModify() {
  if (FIsInplace) return GetActiveProperties()->CanModify();
  TuxCustomEditProperties* P = GetActiveProperties();
  if (P->AssignedValues()->ReadOnly()) return !P->GetReadOnly();
  IuxEditDefaultValuesProvider* Pr = FDataBinding->GetDefaultValuesProviderIntf();
  return !Pr || (Pr->IsFieldModifiable() && Pr->CanStartEditing());
}

// A character the provider refuses is still let through if a set-text handler exists, since that
// handler deals with the text itself.
bool TuxCustomEdit::IsValidChar(char Key) {
  IuxEditDefaultValuesProvider* Pr = GetActiveProperties()->DefaultValuesProvider();
  return !Pr || Pr->IsValidChar(Key) || Pr->HasSetTextHandler();
}

// The gate each user change passes before it takes effect. It can call handlers and put the data
// into edit mode, so ask for it only when a change is really about to happen. An edit already
// under way is allowed without asking again.
bool TuxCustomEdit::DoEditing() {
  if (!IsEditingAllowed()) return false;
  if (FDataBinding->IsEditing()) return true;
  bool Saved = FInDoEditing;
  FInDoEditing = true;
  bool Result = false;
  try {
    Result = CanModify();
    if (FIsInplace) {
      if (!Result && OnEditRefused) OnEditRefused(this);
      if (Result && OnEditing) {
        // Edit value assignment is locked while the handler runs, so that a value sent back to the
        // editor in the meantime does not replace what it shows.
        LockEditValueAssign(true);
        try {
          OnEditing(this, Result);
        } catch (...) {
          LockEditValueAssign(false);
          throw;
        }
        LockEditValueAssign(false);
      }
    } else {
      // OnEditing can refuse through Result, which is why Result is tested once more before the
      // data enters edit mode.
      if (Result && OnEditing) OnEditing(this, Result);
      if (Result) {
        LockEditValueAssign(true);
        try {
          Result = FDataBinding->SetEditMode();
        } catch (...) {
          LockEditValueAssign(false);
          throw;
        }
        LockEditValueAssign(false);
      }
    }
  } catch (...) {
    FInDoEditing = Saved;
    throw;
  }
  FInDoEditing = Saved;
  return Result;
}

// Returns true at once if there is nothing to check. A failure shows in two ways: an exception if
// RaiseException is set and there is an error text, otherwise a false result. Callers have to deal
// with both.
bool TuxCustomEdit::ValidateEdit(bool RaiseException) {
  if (!FModified || FValidated) return true;
  AnsiString Current;
  GetCurrentDisplayText(Current);
  Variant DisplayValue(Current);
  TCaption ErrorText;
  bool Error = false;
  TuxCustomEditProperties* P = GetActiveProperties();
  // The call can change DisplayValue as well as report an error; the changed value is what gets
  // shown below.
  if (P->CanValidate()) P->ValidateDisplayValue(DisplayValue, ErrorText, Error, this);
  if (Error) {
    // Shows the value that validation left behind, but only if it differs from the text on screen,
    // so that unchanged text is not written again.
    auto BringInLine = [&] {
      AnsiString Now;
      GetCurrentDisplayText(Now);
      if (Now != VarToStr(DisplayValue)) {
        SetInnerEditDisplayValue(DisplayValue);
        if (Visible()) {
          SelectAll();
          if (!UsesInnerEdit()) UpdateDisplayedValue();
        }
      }
    };
    if (RaiseException) {
      try {
        HandleValidationError(ErrorText);
      } catch (...) {
        // HandleValidationError normally leaves by an exception, so the text has to be corrected
        // on this path too.
        BringInLine();
        throw;
      }
    }
    BringInLine();
    return false;
  }
  // If the change is refused the text is not taken over and FValidated stays false, but this is
  // not a validation error, hence true.
  if (FUserAction && !DoEditing()) return true;
  // Kinds that turn the validated text into a value of their own (dates,
  // numbers) set it as a new edit value; the user's change still stands and
  // is still to be posted.
  const bool ModifiedAfterEnter = FModifiedAfterEnter;
  SetDisplayValue(DisplayValue);
  if (ModifiedAfterEnter) FModifiedAfterEnter = true;
  if (!FIsInplace && !Focused()) FModified = false;
  // Set last: SetModified(true) clears this flag, so a change made while the value is taken over
  // would undo it.
  FValidated = true;
  return true;
}

// Returns the user to the faulty text, beeps if asked to, and throws only if there is a text to
// report. CommitEditValue relies on this: it passes an empty text and rethrows the exception it
// already has.
void TuxCustomEdit::HandleValidationError(const TCaption& ErrorText) {
  if (!CanFocus()) {
    // The user cannot get back to an editor that takes no focus, so the value is marked as
    // validated and the same error does not come up again and again.
    FValidated = true;
  } else if (Visible()) {
    if (!Focused() && HandleAllocated()) {
      // With the guard set DoExit and FocusChanged return at once and DoEnter skips its entry
      // work. SetFocus therefore does not start another validation, and the value remembered on
      // entry survives.
      FValidationFocusGuard = true;
      try {
        SetFocus();
      } catch (...) {
        FValidationFocusGuard = false;
        throw;
      }
      FValidationFocusGuard = false;
      // The guard kept the return from acting as an entry, but the editor
      // has the keyboard again: it and its listeners (a grid drawing its
      // focused row) take that look now, so that leaving it later is heard.
      FocusChanged();
    }
    SelectAll();
  }
  if (GetActiveProperties()->BeepOnError()) MessageBeep(0);
  if (!ErrorText.empty()) throw EuxEditValidationError(ErrorText);
}

bool TuxCustomEdit::CanPostEditValue() { return !IsDesigning() && FDataBinding->CanPostEditorValue(); }

// Sends the current value to its owner: in place through OnPostEditValue, otherwise into the data
// binding. Callers that have already validated pass false.
void TuxCustomEdit::CommitEditValue(bool ValidateFirst) {
  if (ValidateFirst) {
    bool Saved = FUserAction;
    // Off during validation, so that bringing the text into its final form is not taken for a new
    // user change and does not go through DoEditing.
    FUserAction = false;
    bool Ok;
    try {
      Ok = ValidateEdit(true);
    } catch (...) {
      FUserAction = Saved;
      throw;
    }
    FUserAction = Saved;
    if (!Ok) return;
  }
  BeginPostValue();
  try {
    if (FIsInplace) {
      if (OnPostEditValue) OnPostEditValue(this);
      SetModifiedAfterEnter(false);
    } else {
      Variant V;
      GetEditValue(V);
      FDataBinding->WriteStoredValue(V);
    }
  } catch (...) {
    EndPostValue();
    // In place the exception ends here. The modified flags were not cleared, because the handler
    // threw before that step.
    if (FIsInplace) return;
    // Puts the focus back without raising an exception of its own, so the original one is passed
    // on.
    HandleValidationError("");
    throw;
  }
  EndPostValue();
}

// Undoes the user's change. A bound editor takes the value from the data store, any other the
// value DoEnter remembered. Events are held back, so the handlers run after the old value is
// completely in place.
void TuxCustomEdit::ResetEditValue() {
  if (!FModified || !GetActiveProperties()->CanResetEditValue()) return;
  LockChangeEvents(true);
  try {
    FModified = false;
    Variant V;
    if (FDataBinding->GetDefaultValuesProviderIntf() && FDataBinding->GetDefaultValuesProviderIntf()->IsDataStore())
      FDataBinding->GetStoredValue(V);
    else
      V = FValueOnEnter;
    SetEditValueDirect(V);
    // SetEditValueDirect has just cleared both flags. The editor counts as changed since entry
    // again, while FModified stays off, so a second Escape finds nothing to reset.
    SetModifiedAfterEnter(true);
    SelectAll();
    // With immediate posting the changed value may already be in the data, so the restored one has
    // to be posted as well.
    if (GetActiveProperties()->ImmediatePost() && CanPostEditValue()) CommitEditValue(false);
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

void TuxCustomEdit::DoEnter() {
  if (IsDestroying()) return;
  // A return forced by a failed validation is not a new entry. Running this again would overwrite
  // FValueOnEnter with the faulty state and drop the modified flag.
  if (!FValidationFocusGuard) {
    SaveModifiedState();
    TuxContainer::DoEnter();
    if (ResetsDataOnFocusChange()) FDataBinding->UpdateDisplayValue();
    if (GetActiveProperties()->CanResetEditValue()) GetEditValue(FValueOnEnter);
    if (ResetsDataOnFocusChange()) SynchronizeDisplayValue();
    // Only FModifiedAfterEnter effectively survives the restore, since FModified is switched off
    // right after: a fresh entry has no pending edit.
    RestoreModifiedState();
    FModified = false;
  }
  RefreshMouseState(false);
}

// Validates, posts, then lets the base class do its exit work. If validation or posting fails, the
// lock, the modified flags and FUserAction are put back and the base DoExit is not reached, so the
// edit stays pending. Change events wait until the value is posted.
void TuxCustomEdit::DoExit() {
  if (IsDestroying() || FValidationFocusGuard) return;
  bool SavedUser = FUserAction;
  FUserAction = false;
  SaveModifiedState();
  LockChangeEvents(true);
  bool Valid;
  try {
    Valid = ValidateEdit(true);
  } catch (...) {
    LockChangeEvents(false);
    RestoreModifiedState();
    FUserAction = SavedUser;
    throw;
  }
  if (!Valid) {
    LockChangeEvents(false);
    RestoreModifiedState();
    FUserAction = SavedUser;
    return;
  }
  try {
    // An in-place editor is not posted here; its container does that through OnPostEditValue.
    if (!FIsInplace && CanPostEditValue()) CommitEditValue(false);
  } catch (...) {
    LockChangeEvents(false);
    RestoreModifiedState();
    FUserAction = SavedUser;
    throw;
  }
  LockChangeEvents(false);
  if (ResetsDataOnFocusChange()) FDataBinding->UpdateDisplayValue();
  UpdateDisplayedValue();
  RefreshMouseState(false);
  RestoreModifiedState();
  FUserAction = SavedUser;
  TuxContainer::DoExit();
  FModified = false;
}

// Reports only real transitions. Focus counts only while the application is active, so switching
// to another program is a loss of focus and coming back is a gain.
void TuxCustomEdit::FocusChanged() {
  if (IsDestroying() || FValidationFocusGuard) return;
  bool Now = Focused() && Application && Application->Active();
  if (Now == FFocusedAndActive) return;
  FFocusedAndActive = Now;
  TuxContainer::FocusChanged();
  EditFocusChanged();
}

void TuxCustomEdit::EditFocusChanged() {
  TCustomForm* F = GetParentForm(this);
  if (!F) return;
  // A modal form closed with a result other than cancel takes the value as
  // shown; so does a form whose only control this editor is, when the focus
  // moved elsewhere inside the editor's own top-level window.
  bool ModalClosing = !F->Visible() && F->FormState().Contains(fsModal) && F->ModalResult() != mrNone &&
                      F->ModalResult() != mrCancel;
  bool LeftAlone = false;
  if (!FFocusedAndActive && F->ControlCount() == 1 && F->Controls(0) == this && HandleAllocated()) {
    // GetFocus gives null when the focus is in a window of another thread or program; leaving the
    // program therefore does not count as moving on within the form.
    HWND Focus = GetFocus();
    LeftAlone = Focus && GetAncestor(Focus, GA_ROOT) == GetAncestor(Handle(), GA_ROOT);
  }
  if (!ModalClosing && !LeftAlone) return;
  UpdateDisplayedValue();
  // No exception is raised here: an invalid value is only corrected on screen.
  ValidateEdit(false);
}

// -- input --

bool TuxCustomEdit::IsClickKey(Word Key, TShiftState Shift) {
  // Without a default button there is nothing to click, so the key keeps its ordinary meaning.
  return GetDefaultButtonIndex() >= 0 && ShortCut(Key, Shift) == GetActiveProperties()->ClickKey();
}

bool TuxCustomEdit::IsClearOrClickKey(Word Key, TShiftState Shift) {
  TShortCut SC = ShortCut(Key, Shift);
  return (GetActiveProperties()->ClearKey() != 0 && SC == GetActiveProperties()->ClearKey()) || IsClickKey(Key, Shift);
}

// The click key skips the base class and goes straight to DoEditKeyDown. For other keys the base
// class comes first, and it can consume the key by setting it to 0.
void TuxCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
  FEscapeHandled = false;
  if (!IsClickKey(Key, Shift)) TuxContainer::KeyDown(Key, Shift);
  if (Key != 0) DoEditKeyDown(Key, Shift);
}

void TuxCustomEdit::DoAfterKeyDown(Word& Key, TShiftState Shift) {
  if (OnAfterKeyDown) OnAfterKeyDown(this, Key, Shift);
}

// The order of the tests matters: DoEditing has side effects, so it is reached only if no edit is
// under way and the key would change the text.
bool TuxCustomEdit::CanProcessKey(Word& Key, TShiftState Shift) {
  return FDataBinding->IsEditing() || !CanKeyDownModifyEdit(Key, Shift) || DoEditing();
}

// Checks in this order: the clear key, the click key, whether the key may change the value at all,
// then Tab, Enter and Escape. Key set to 0 means consumed; a key left as it is goes on to its
// normal handling.
void TuxCustomEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (Key == 0) return;
  TShortCut SC = ShortCut(Key, Shift);
  TuxCustomEditProperties* P = GetActiveProperties();
  if (P->ClearKey() != 0 && SC == P->ClearKey()) {
    LockChangeEvents(true);
    // Makes the assignment count as the user's own, so SetEditValueInternal asks DoEditing and
    // marks the editor modified.
    FUserAction = true;
    try {
      Variant V;
      GetClearValue(V);
      SetEditValueDirect(V);
      // The clear value needs no check. This has to follow the assignment, which resets the flag
      // through SetModified.
      FValidated = true;
    } catch (...) {
      FUserAction = false;
      LockChangeEvents(false);
      throw;
    }
    FUserAction = false;
    LockChangeEvents(false);
    Key = 0;
    return;
  }
  if (GetDefaultButtonIndex() >= 0 && SC == P->ClickKey()) {
    if (HandleAllocated()) {
      MSG M;
      // Windows has already queued the character of this key stroke. It is removed, or it would
      // still arrive as typed text after the button's action.
      PeekMessage(&M, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
    }
    ClickDefaultButton();
    Key = 0;
    return;
  }
  if (!CanProcessKey(Key, Shift)) {
    DoAfterKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  switch (Key) {
    case VK_TAB:
      // A drop-down whose pop-up holds the focus passes Tab on to its editor.
      if ((Focused() || HasPopupWindow()) && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) && !P->HandlesTabKey()) {
        DoBeforeTabExit(Shift);
        DoAfterKeyDown(Key, Shift);
        // A handler can set the key to 0 and so keep the focus in the editor.
        if (Key == 0) return;
        Key = 0;
        SelectNextFromHere(!Shift.Contains(ssShift));
        // If no other control took the focus, it goes back to the inner control so that typing can
        // continue.
        if (Focused() && InnerControl()) FocusInnerControl();
      }
      return;
    case VK_RETURN:
      if (P->ValidateOnEnter()) {
        // Enter is consumed before validation, so it is not passed on even if the value turns out
        // to be invalid.
        Key = 0;
        LockChangeEvents(true);
        try {
          if (ValidateEdit(true) && CanPostEditValue()) CommitEditValue(false);
        } catch (...) {
          LockChangeEvents(false);
          throw;
        }
        LockChangeEvents(false);
      }
      return;
    case VK_ESCAPE:
      // Escape is used up only if there is a change to undo. Otherwise it passes on, for instance
      // to close the dialog. FEscapeHandled lets KeyPress swallow the character that follows the
      // same key stroke.
      if (FModified) {
        ResetEditValue();
        FEscapeHandled = true;
        Key = 0;
      }
      return;
    default:
      break;
  }
  // Text editors need the arrow and paging keys for the caret; in other editors they are consumed
  // after the handler has seen them.
  if (IsTextEditor()) return;
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      DoAfterKeyDown(Key, Shift);
      Key = 0;
      break;
    default:
      break;
  }
}

void TuxCustomEdit::KeyPress(char& Key) {
  if (Key == 27 && FEscapeHandled) {
    FEscapeHandled = false;
    Key = 0;
    return;
  }
  TuxContainer::KeyPress(Key);
  if (Key != 0) DoEditKeyPress(Key);
}

void TuxCustomEdit::DoEditKeyPress(char& Key) { ValidateKeyPress(Key); }

bool TuxCustomEdit::ValidateKeyPress(char& Key) {
  // The cast matters where char is signed: 0xE9 would be -23, count as a control character and
  // escape the check. Control characters such as Backspace, 8, skip this test but still need
  // permission below if they change the text.
  if (static_cast<unsigned char>(Key) >= 32 && !IsInputMethodTrailByte() && !IsValidChar(Key)) {
    Key = 0;
    MessageBeep(0);
  } else if (!FDataBinding->IsEditing() && CanKeyPressModifyEdit(Key)) {
    // The first changing character starts the edit; if that is refused the character is dropped.
    if (!DoEditing()) Key = 0;
  }
  return Key != 0;
}

void TuxCustomEdit::KeyUp(Word& Key, TShiftState Shift) {
  TuxContainer::KeyUp(Key, Shift);
  if (Key != 0) DoEditKeyUp(Key, Shift);
}

void TuxCustomEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CUT: {
      bool Saved = FUserAction;
      // Marks whatever the clipboard operation changes as done by the user; the former state comes
      // back afterwards.
      FUserAction = true;
      // Cutting from a read-only editor, or one without data, just copies.
      if (GetActiveProperties()->GetReadOnly() || !FDataBinding->IsDataAvailableNow())
        CopyToClipboard();
      else
        CutToClipboard();
      FUserAction = Saved;
      return;
    }
    case WM_COPY:
      CopyToClipboard();
      return;
    case WM_CONTEXTMENU:
      if (FIsInplace) return;  // the grid shows its own menu
      break;
    case WM_PASTE:
      if (!GetActiveProperties()->GetReadOnly() && FDataBinding->IsDataAvailableNow()) {
        bool Saved = FUserAction;
        FUserAction = true;
        PasteFromClipboard();
        FUserAction = Saved;
      }
      return;
    default:
      break;
  }
  TuxContainer::WndProc(Message);
}

// -- activation --

void TuxCustomEdit::ApplyEditData(TuxCustomEditData* EditData) {
  // Only the data the editor is currently activated with may affect it; data left over from an
  // earlier activation is ignored.
  if (EditData != FEditData) return;
  InitializeEditData(EditData);
  EditData->Cleared = false;
}

// Prepares the editor for a cell. A missing edit data object is created and handed back through
// the reference, so the caller can pass it in again next time. FEditData has to be set before
// ApplyEditData, which ignores other data.
void TuxCustomEdit::Activate(TuxCustomEditData*& EditData) {
  if (!EditData && GetEditDataClass()) EditData = new TuxCustomEditData(this);
  FEditData = EditData;
  if (EditData) EditData->SetEdit(this);
  if (EditData && EditData->Cleared) ApplyEditData(EditData);
  SetVisible(true);
  if (HandleAllocated() && CanFocus()) {
    SetFocus();
    if (GetActiveProperties()->AutoSelect()) SelectAll();
  }
  SynchronizeDisplayValue();
  // Comes last, so that changes made while focusing and synchronizing do not count as the user's.
  SetModifiedAfterEnter(false);
}

// Activates the editor and then replays the key that started it, so the first character typed is
// not lost. The inner edit's window is hooked just for that time, and released on an exception
// too. The cast to unsigned char keeps 0xE9 from being sign-extended in the message.
void TuxCustomEdit::ActivateByKey(char Key, TuxCustomEditData*& EditData) {
  HookInnerEditWndProc();
  try {
    Activate(EditData);
    if (ShouldSendActivationKey(Key) && HandleAllocated())
      SendMessage(Handle(), WM_CHAR, WPARAM(static_cast<unsigned char>(Key)), 0);
  } catch (...) {
    UnhookInnerEditWndProc();
    throw;
  }
  UnhookInnerEditWndProc();
}

void TuxCustomEdit::ActivateByMouse(TShiftState Shift, int X, int Y, TuxCustomEditData*& EditData) {
  Activate(EditData);
  // X and Y share the coordinate system of Left and Top, the parent's; the message needs the
  // editor's own. With X at 130 and Left at 100 the click lands at 30.
  TPoint P{X - Left(), Y - Top()};
  if (HandleAllocated()) {
    LPARAM LP = MAKELPARAM(P.x, P.y);
    if (Shift.Contains(ssLeft)) {
      // Replays the activating click, so that a button is pressed or the caret placed without a
      // second click.
      SendMessage(Handle(), WM_LBUTTONDOWN, ShiftStateToKeys(Shift), LP);
      // The user may have let go of the button already; without this the editor would hold the
      // mouse with no release to come.
      if (MouseCapture() && !(GetKeyState(VK_LBUTTON) & 0x8000)) SetMouseCapture(false);
    } else {
      SendMessage(Handle(), WM_LBUTTONUP, ShiftStateToKeys(Shift), LP);
    }
  }
  // The next left press within the double-click time is then treated by MouseDown as the second
  // half of a double click.
  FDoubleClickTimer->SetEnabled(true);
}

// Returns false or throws if the value is invalid, and the caller must then leave the editor
// active. FUserAction is cleared first, so taking the value over does not ask DoEditing.
bool TuxCustomEdit::Deactivate() {
  FUserAction = false;
  bool Valid = ValidateEdit(true);
  if (Valid) {
    SynchronizeDisplayValue();
    FValidated = true;
  }
  return Valid;
}

// -- automatic size --

bool TuxCustomEdit::HasAutoWidthButtons() { return GetActiveProperties()->ButtonsViewStyle() == 2; }

void TuxCustomEdit::GetEditSizeSettings(TuxEditSizeProperties& Settings) {
  Settings.Height = -1;
  Settings.MaxLineCount = 1;
  // While a new width is being set, the height must be worked out for that width and not for the
  // present one.
  Settings.Width = FSizingWidth >= 0 ? FSizingWidth : Width();
}

// Replaces W and H by the size the content needs, or leaves them unchanged where automatic size
// does not apply. FAutoSizing stops a resize caused by the calculation from starting another.
void TuxCustomEdit::CalculateAutoSize(int& W, int& H) {
  if (!CanAutoSize() || FAutoSizing || FIsCreating || IsDestroying()) return;
  FAutoSizing = true;
  try {
    TuxEditSizeProperties Settings;
    GetEditSizeSettings(Settings);
    std::unique_ptr<TuxCustomEditViewData> D(CreateViewData());
    Variant V;
    GetEditValue(V);
    TSize Size = D->CalcEditSize(uxScreenCanvas(), V, Settings);
    TAlign A = Align();
    // An alignment that fixes a dimension has priority. With alTop the width stays and the height
    // is adjusted, with alLeft it is the other way round, and with alClient both stay. The width
    // is adjusted only for editors with auto-width buttons.
    if (HasAutoWidthButtons() && A != alTop && A != alBottom && A != alClient && A != alCustom) W = Size.cx;
    if (A != alLeft && A != alRight && A != alClient && A != alCustom) H = Size.cy;
  } catch (...) {
    FAutoSizing = false;
    throw;
  }
  FAutoSizing = false;
}

bool TuxCustomEdit::ExecuteAction(TBasicAction* Action) {
  return TuxContainer::ExecuteAction(Action) || (FDataBinding && FDataBinding->ExecuteAction(Action));
}

bool TuxCustomEdit::UpdateAction(TBasicAction* Action) {
  return TuxContainer::UpdateAction(Action) || (FDataBinding && FDataBinding->UpdateAction(Action));
}

bool TuxCustomEdit::CanResize(int& NewWidth, int& NewHeight) {
  bool Result = TuxContainer::CanResize(NewWidth, NewHeight);
  if (Result && !ComponentState().Contains(csLoading)) {
    // The size request's width is the width being set.
    int Saved = FSizingWidth;
    FSizingWidth = NewWidth;
    try {
      CalculateAutoSize(NewWidth, NewHeight);
    } catch (...) {
      FSizingWidth = Saved;
      throw;
    }
    FSizingWidth = Saved;
  }
  return Result;
}

bool TuxCustomEdit::CanAutoSize(int& NewWidth, int& NewHeight) {
  CalculateAutoSize(NewWidth, NewHeight);
  return true;
}

void TuxCustomEdit::SetAutoSize(bool Value) {
  // An in-place editor takes its size from the cell, so automatic size cannot be changed for it.
  if (FIsInplace || Value == AutoSize()) return;
  TuxContainer::SetAutoSize(Value);
  if (Value && !IsDestroying()) {
    if (Parent()) HandleNeeded();
    AlignInnerControl();
    RefreshMouseState(false);
  }
}

void TuxCustomEdit::AlignInnerControl() {
  TuxContainer::AlignInnerControl();
  if (!CanAutoSize() || FAutoSizing || ComponentState().Contains(csLoading)) return;
  int W = Width(), H = Height();
  CalculateAutoSize(W, H);
  // Setting the bounds only when they differ ends the cycle in which a new size leads back to
  // aligning.
  if (W != Width() || H != Height()) SetBounds(Left(), Top(), W, H);
}

// Can create the window as a side effect, but only if some ancestor already has one; otherwise the
// call would force the whole chain of parents into existence just to read a height.
int TuxCustomEdit::GetHeight() {
  // The automatic height is applied once the window exists.
  if (!HandleAllocated()) {
    for (TWinControl* P = Parent(); P; P = P->Parent())
      if (P->HandleAllocated()) {
        HandleNeeded();
        break;
      }
  }
  return Height();
}

void TuxCustomEdit::CMVisibleChanged(TMessage& Message) {
  TuxContainer::Dispatch(Message);
  if (Visible()) AlignInnerControl();
}

// -- description entries --

void TuxCustomEdit::DefineProperties(TFiler* Filer) {
  TuxContainer::DefineProperties(Filer);
  // Height and Width go out only where the automatic size does not give them.
  Filer->DefineProperty(
      "Height", [this](TReader* R) { SetHeight(R->ReadInteger()); },
      [this](TWriter* W) { W->WriteInteger(Height()); }, !CanAutoSize());
  Filer->DefineProperty(
      "Width", [this](TReader* R) { SetWidth(R->ReadInteger()); },
      [this](TWriter* W) { W->WriteInteger(Width()); }, !(CanAutoSize() && HasAutoWidthButtons()));
}

void TuxCustomEdit::ReadState(TReader* Reader) {
  // The hook is off while the properties are read in one by one, so the editor does not react to
  // half-read settings. Loaded puts it back.
  FProperties->OnPropertiesChanged = nullptr;
  TuxContainer::ReadState(Reader);
}

// Applies in one go what was held back during loading. Clicks and change events are locked
// throughout, and the false at the final release discards the collected events: loading a value is
// not a change.
void TuxCustomEdit::Loaded() {
  LockChangeEvents(true);
  LockClick(true);
  try {
    TuxContainer::Loaded();
    FDataBinding->EditorStateChanged();
    RefreshMouseState(false);
    // With a repository item the hook stays off, as SetRepositoryItem arranges it.
    if (!FRepositoryItem) FProperties->OnPropertiesChanged = [this](TObject* S) { OwnPropertiesChanged(S); };
    PropertiesChanged(GetActiveProperties());
    GetViewInfo()->ShowShadow = false;
    ContainerStyleChanged(Style());
    AlignInnerControl();
  } catch (...) {
    LockClick(false);
    LockChangeEvents(false, false);
    throw;
  }
  LockClick(false);
  LockChangeEvents(false, false);
}

void TuxCustomEdit::SetName(const AnsiString& NewName) {
  TuxContainer::SetName(NewName);
  // The name can be set before Initialize has created the binding.
  if (FDataBinding) FDataBinding->EditorStateChanged();
}

void TuxCustomEdit::SetParent(TWinControl* AParent) {
  TuxContainer::SetParent(AParent);
  // Done only for the first parent; moving the editor to another parent later does not repeat it.
  if (AParent && FFirstParentPending && !IsDestroying()) {
    FFirstParentPending = false;
    FDataBinding->EditorStateChanged();
    PropertiesChanged(FProperties);
    FDataBinding->UpdateDisplayValue();
  }
}

// -- clicks and accelerators --

void TuxCustomEdit::Click() {
  if (IsDestroying() || FClickLock > 0) return;
  // During loading a click is let through only for an editor that uses a data store.
  if (ComponentState().Contains(csLoading) && !UsesDataStore()) return;
  TuxContainer::Click();
}

// Over a button the second click of a fast pair counts as another press, so quick clicking does
// not lose every second click. The position comes from the cursor, as the event carries none.
void TuxCustomEdit::DblClick() {
  TPoint P;
  uxGetCursorPos(P);
  if (HandleAllocated()) P = ScreenToClient(P);
  if (GetButtonIndexAt(P) >= 0) {
    TShiftState Shift = uxGetCurrentShiftState();
    Shift << ssLeft;
    MouseDown(mbLeft, Shift, P.x, P.y);
    Click();
  } else {
    TuxContainer::DblClick();
  }
}

bool TuxCustomEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // A refused wheel goes on to the parent (the grid scrolls).
  return IsMouseWheelAllowed(Shift) && TuxContainer::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TuxCustomEdit::CMDialogChar(TMessage& Message) {
  TuxCustomEditViewInfo* VI = GetViewInfo();
  for (size_t I = 0; I < VI->ButtonsInfo.size(); ++I) {
    TuxEditButtonViewInfo* B = VI->ButtonsInfo[I];
    // Only text buttons have a caption that can hold an accelerator; those in state 0 are skipped.
    // A result of 1 marks the key as handled.
    if (B->State != 0 && B->Kind == bkText && IsAccel(Word(Message.WParam), B->Caption)) {
      DoButtonClick(int(I));
      Message.Result = 1;
      return;
    }
  }
  TuxContainer::Dispatch(Message);
}

// -- the inner edit's window procedure --

namespace {
// The editors whose inner edit window runs through the editor.
std::vector<std::pair<HWND, TuxCustomEdit*>>& HookedInnerEdits() {
  static std::vector<std::pair<HWND, TuxCustomEdit*>> L;
  return L;
}

// Finds the editor by window handle, since a window procedure receives nothing else to go by. The
// entry must not be used after the call, because handling the message may unhook the window and
// change the list. Windows not in the list get the default handling.
LRESULT InnerEditHookProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  for (auto& I : HookedInnerEdits())
    if (I.first == Wnd) {
      TMessage M;
      M.Msg = Msg;
      M.WParam = WParam;
      M.LParam = LParam;
      I.second->InnerEditWindowProc(M);
      return M.Result;
    }
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}
}  // namespace

// Leaves Value null if the editor has no inner edit class. An inner control can either hand out a
// helper or implement the editor interface itself; the helper is tried first. An object offering
// neither is deleted before the exception.
void TuxCustomEdit::CreateInnerEdit(IuxCustomInnerEdit*& Value) {
  Value = nullptr;
  TClass C = GetInnerEditClass();
  if (!C) return;
  TObject* O = C->Create(this);
  if (auto* H = dynamic_cast<IuxInnerEditHelper*>(O))
    Value = H->GetHelper();
  else
    Value = dynamic_cast<IuxCustomInnerEdit*>(O);
  if (!Value) {
    delete O;
    throw EuxEditError("Inner edit class " + AnsiString(C->Name) + " has no editor interface");
  }
}

void TuxCustomEdit::InitializeInnerEdit() {
  FInnerEdit->SetParent(this);
  FInnerEdit->SetOnChange(TNotifyEvent(this, &TuxCustomEdit::ChangeHandler));
  FInnerEdit->GetControl()->SetParentShowHint(false);
}

// With the focus, the change is the user's typing; without it, it came from code and only the
// binding is told. The change event follows in both cases.
void TuxCustomEdit::ChangeHandler(TObject*) {
  if (Focused())
    SetModified(true);
  else
    FDataBinding->InnerValueChanged();
  DoChange();
}

void TuxCustomEdit::GetTabOrderList(std::vector<TWinControl*>& List) {
  TuxContainer::GetTabOrderList(List);
  // The grid around an in-place editor is no tab stop of its own.
  if (FIsInplace && Parent()) std::erase(List, static_cast<TWinControl*>(Parent()));
}

void TuxCustomEdit::CreateHandle() {
  TuxContainer::CreateHandle();
  // A window created while the editor has the focus passes it on to the inner edit, without
  // selecting the text anew.
  if (FInnerEdit && Focused()) FInnerEdit->FocusWithoutAutoSelect();
}

void TuxCustomEdit::FocusInnerControl() {
  if (FInnerEdit)
    FInnerEdit->FocusWithoutAutoSelect();
  else
    TuxContainer::FocusInnerControl();
}

// A class without an inner edit is not missing one. An editor being destroyed counts as missing,
// so that nobody uses the inner edit any more.
bool TuxCustomEdit::IsInnerEditMissing() { return IsDestroying() || (GetInnerEditClass() && !FInnerEdit); }

void TuxCustomEdit::SetInnerEdit(IuxCustomInnerEdit* Value) {
  // The saved procedure belongs to the old inner edit's window, so it is put back before the
  // pointer changes.
  UnhookInnerEditWndProc();
  FInnerEdit = Value;
  SetInnerControl(Value ? Value->GetControl() : nullptr);
}

void TuxCustomEdit::InnerEditWindowProc(TMessage& Message) {
  // The saved value may be a special handle and not a plain address, so it has to go through
  // CallWindowProc.
  Message.Result =
      CallWindowProc(FSavedInnerEditWndProc, FHookedInnerEditWindow, Message.Msg, Message.WParam, Message.LParam);
}

void TuxCustomEdit::HookInnerEditWndProc() {
  // Hooking twice would save InnerEditHookProc as the original procedure, and each message would
  // then call itself without end.
  if (!FInnerEdit || FSavedInnerEditWndProc) return;
  TWinControl* C = FInnerEdit->GetControl();
  if (!C) return;
  HWND W = C->Handle();
  FSavedInnerEditWndProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(W, GWLP_WNDPROC));
  FHookedInnerEditWindow = W;
  // Entered before the procedure is switched, so the first message to arrive already finds its
  // editor.
  HookedInnerEdits().push_back({W, this});
  SetWindowLongPtr(W, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&InnerEditHookProc));
}

void TuxCustomEdit::UnhookInnerEditWndProc() {
  if (!FSavedInnerEditWndProc) return;
  // The window may be gone by now. If it exists, its procedure is restored before the list entry
  // is removed; in the other order a message could fall through to DefWindowProc.
  if (IsWindow(FHookedInnerEditWindow))
    SetWindowLongPtr(FHookedInnerEditWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FSavedInnerEditWndProc));
  auto& L = HookedInnerEdits();
  std::erase_if(L, [this](const auto& I) { return I.second == this; });
  FSavedInnerEditWndProc = nullptr;
  FHookedInnerEditWindow = nullptr;
}

// ---- factories ----

namespace {
std::vector<std::pair<TClass, TuxEditFactory>>& EditFactories() {
  // Created on first use, so classes can register from static initializers in any order.
  static std::vector<std::pair<TClass, TuxEditFactory>> F;
  return F;
}
}  // namespace

// Registering a class again replaces its factory, so there is one entry per class.
void uxRegisterEditFactory(TClass EditClass, TuxEditFactory Factory) {
  for (auto& I : EditFactories())
    if (I.first == EditClass) {
      I.second = Factory;
      return;
    }
  EditFactories().push_back({EditClass, Factory});
}

// The class must match exactly; a factory registered for a base class is not used for a derived
// one.
TuxCustomEdit* uxCreateEditEx(TClass EditClass, TComponent* Owner, bool IsInplace) {
  for (auto& I : EditFactories())
    if (I.first == EditClass) return I.second(Owner, IsInplace);
  throw EuxEditError(uxTranslateString("Class not registered: ") + (EditClass ? EditClass->Name : "nil"));
}

// ---- in-place edit list ----

TuxInplaceEditList::~TuxInplaceEditList() {
  while (!FItems.empty()) {
    TuxCustomEdit* E = FItems.back().first;
    // The entry leaves the list before the editor is freed, so the list never holds a dead
    // pointer. Taking the parent away first keeps the parent from dealing with the editor as its
    // child.
    FItems.pop_back();
    E->SetParent(nullptr);
    E->Free();
  }
}

// A throwaway properties object is created only to learn which editor class belongs to it. The
// editor gets no owner: this list frees it.
TuxCustomEdit* TuxInplaceEditList::CreateEdit(TuxCustomEditPropertiesClass PropertiesClass) {
  std::unique_ptr<TuxCustomEditProperties> Probe(
      dynamic_cast<TuxCustomEditProperties*>(PropertiesClass->Create(nullptr)));
  TClass EditClass = Probe->GetContainerClass();
  return uxCreateEditEx(EditClass, nullptr, true);
}

// Keeps one editor per exact properties class and uses it again. It starts hidden; Activate shows
// it.
TuxCustomEdit* TuxInplaceEditList::GetEditByClass(TuxCustomEditPropertiesClass PropertiesClass) {
  for (auto& I : FItems)
    if (I.second == PropertiesClass) return I.first;
  TuxCustomEdit* E = CreateEdit(PropertiesClass);
  E->SetVisible(false);
  FItems.push_back({E, PropertiesClass});
  return E;
}

// Copies the given settings into the shared editor of that class. Two sets of properties of one
// class yield the same editor, so the settings of the earlier call are replaced. Events raised by
// the copying are discarded.
TuxCustomEdit* TuxInplaceEditList::GetEdit(TuxCustomEditProperties* Properties) {
  TuxCustomEdit* E = GetEditByClass(Properties->ClassType());
  E->LockChangeEvents(true);
  try {
    E->Properties()->Assign(Properties);
  } catch (...) {
    E->LockChangeEvents(false, false);
    throw;
  }
  E->LockChangeEvents(false, false);
  return E;
}

// Works by class: it removes the editor that serves all properties of this class, not just the
// given object. There is at most one, so the loop can stop after it, which also makes erasing
// inside it harmless.
void TuxInplaceEditList::RemoveEdit(TuxCustomEditProperties* Properties) {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].second == Properties->ClassType()) {
      TuxCustomEdit* E = FItems[I].first;
      FItems.erase(FItems.begin() + I);
      E->SetParent(nullptr);
      E->Free();
      return;
    }
}
