/*
 * Lets an editor borrow a control from its usual parent, host it in the pop-up window and hand it
 * back on close. The properties object holds the reference to that control. The editor takes its
 * own snapshot of the control and its old surroundings when the pop-up is prepared, and restores
 * from that snapshot, so a change of PopupControl in between does no harm to the way back. Both
 * sides watch their pointers through free notificators, which turn a pointer to null when its
 * target is freed. The two routines at the end add the editor to the registries and take it out
 * again.
 */
#include "editors/uxpopupedit.h"

#include "editors/uxeditrepository.h"
#include "framework/uxgraphics.h"
#include "platform/classes/typinfo.h"
#include "platform/win/messages.h"
#include "platform/win/winuser.h"

// ---- properties ----

TuxCustomPopupEditProperties::TuxCustomPopupEditProperties(TPersistent* AOwner)
    : TuxCustomDropDownEditProperties(AOwner) {
  // SetPopupControl uses the notificator without a null check, so it has to exist before a control
  // can be assigned.
  FNotificator = std::make_unique<TuxFreeNotificator>(nullptr);
  FNotificator->OnFreeNotification = [this](TComponent* C) { FreeNotification(C); };
  // These values repeat the published defaults in uxInitPopupEditUnit, for example 200 high and
  // 250 wide. Change both places together, or the published default no longer matches a fresh
  // object.
  SetPopupAutoSize(true);
  SetPopupMinHeight(100);
  SetPopupMinWidth(100);
  SetPopupHeight(200);
  SetPopupWidth(250);
  SetPopupSizeable(true);
}

TuxCustomPopupEditProperties::~TuxCustomPopupEditProperties() {
  // The control is not owned here: it is only unwatched, and lives on with its real owner.
  if (FPopupControl) FNotificator->RemoveSender(FPopupControl);
  FPopupControl = nullptr;
}

TuxCustomEditClass TuxCustomPopupEditProperties::GetContainerClass() { return TuxPopupEdit::StaticClass(); }

TClass TuxCustomPopupEditProperties::GetPopupWindowClass() { return TuxPopupEditPopupWindow::StaticClass(); }

void TuxCustomPopupEditProperties::FreeNotification(TComponent* Sender) {
  TuxCustomDropDownEditProperties::FreeNotification(Sender);
  // Only the reference is dropped. An editor that is hosting the control at that moment hears of
  // it through its own notificator, in SavedFreed.
  if (Sender && Sender == FPopupControl) FPopupControl = nullptr;
}

void TuxCustomPopupEditProperties::SetPopupControl(TControl* Value) {
  // Besides saving work, this keeps the same control from being added to the notificator twice. A
  // new value moves no control: an open pop-up keeps the one it hosts until RestorePopupControl.
  if (Value == FPopupControl) return;
  if (FPopupControl) FNotificator->RemoveSender(FPopupControl);
  FPopupControl = Value;
  if (FPopupControl) FNotificator->AddSender(FPopupControl);
}

void TuxCustomPopupEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomPopupEditProperties*>(Source);
  // A source of another class has no PopupControl to copy, so the inherited method alone decides
  // what to do with it.
  if (!S) return TuxCustomDropDownEditProperties::Assign(Source);
  BeginUpdate();
  try {
    TuxCustomDropDownEditProperties::Assign(Source);
    // The pointer is copied, not the control: both property objects then refer to one control, and
    // each watches it separately.
    SetPopupControl(S->FPopupControl);
  } catch (...) {
    // BeginUpdate must be balanced on the failing path too, or the properties would stay in their
    // updating state.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---- the pop-up window ----

void TuxPopupEditPopupWindowViewInfo::DrawBorder(TuxCanvas* Canvas, TRect& R) {
  // R is both input and result: each of the four rings is drawn and then cut off R, which leaves
  // the content area. With a 3D frame, (0,0)-(100,80) comes back as (4,4)-(96,76).
  if (BorderStyle != epbsFrame3D || NativeStyle) return TuxCustomEditPopupWindowViewInfo::DrawBorder(Canvas, R);
  Canvas->DrawEdge(R, false, true);
  R = uxInflated(R, -1, -1);
  Canvas->DrawEdge(R, false, false);
  R = uxInflated(R, -1, -1);
  Canvas->FrameRect(R, clInactiveBorder);
  R = uxInflated(R, -1, -1);
  Canvas->FrameRect(R, clBtnFace);
  R = uxInflated(R, -1, -1);
}

TuxContainerViewInfoClass TuxPopupEditPopupWindow::GetViewInfoClass() {
  // The class value is a factory. The window calls it once in AfterConstruction and takes
  // ownership of the object it returns.
  return []() -> TuxContainerViewInfo* { return new TuxPopupEditPopupWindowViewInfo(); };
}

// ---- the editor ----

TuxCustomPopupEdit::TuxCustomPopupEdit(TComponent* AOwner, bool AIsInplace)
    : TuxCustomDropDownEdit(AOwner, AIsInplace) {
  // One notificator serves the hosted control and its old parent; SavedFreed tells them apart by
  // comparing pointers.
  FParentNotificator = std::make_unique<TuxFreeNotificator>(nullptr);
  FParentNotificator->OnFreeNotification = [this](TComponent* C) { SavedFreed(C); };
}

TuxCustomPopupEdit::~TuxCustomPopupEdit() {
  // Inside a destructor the call reaches this class's version, not an override further down.
  // BeforeDestruction therefore restores earlier, and when it has done so FSaved is false and this
  // is skipped.
  if (FSaved) RestorePopupControl();
  if (FSavedParent) FParentNotificator->RemoveSender(FSavedParent);
  FSavedParent = nullptr;
  if (FSavedControl) FParentNotificator->RemoveSender(FSavedControl);
  FSavedControl = nullptr;
}

void TuxCustomPopupEdit::BeforeDestruction() {
  // The hosted control goes back before the pop-up window goes.
  if (FSaved) RestorePopupControl();
  TuxCustomDropDownEdit::BeforeDestruction();
}

void TuxCustomPopupEdit::SavedFreed(TComponent* Sender) {
  // FSaved stays set when the hosted control dies, so RestorePopupControl still runs and cleans up
  // the watch on the parent.
  if (Sender == FSavedParent) FSavedParent = nullptr;
  if (Sender == FSavedControl) FSavedControl = nullptr;
}

void TuxCustomPopupEdit::DoInitPopup() {
  TControl* C = GetActiveProperties()->PopupControl();
  bool Circular = C && (C == PopupWindow() || C == this);
  // Walks up from the editor's parent. With an editor on a panel on a form, choosing the panel or
  // the form as PopupControl is caught here, because moving it into the pop-up would take the
  // editor along. The check precedes the inherited call, so a refused control has not been moved.
  for (TWinControl* P = Parent(); C && P && !Circular; P = P->Parent()) Circular = C == P;
  if (Circular) throw EuxEditError(uxTranslateString(uxSEditCircularReferencingError));
  TuxCustomDropDownEdit::DoInitPopup();
}

TWinControl* TuxCustomPopupEdit::GetPopupFocusedControl() {
  // The cast gives null for a control without a window of its own, as such a control cannot take
  // the focus.
  return dynamic_cast<TWinControl*>(GetActiveProperties()->PopupControl());
}

void TuxCustomPopupEdit::GetPopupClientSize(TSize& Size) {
  TControl* C = GetActiveProperties()->PopupControl();
  // The pop-up's content takes the size the control has now; without a control it is 0 by 0.
  Size = C ? TSize{C->Width(), C->Height()} : TSize{0, 0};
}

void TuxCustomPopupEdit::PositionPopupChildren(const TRect& R) {
  // While open, the control being hosted, even when PopupControl changed.
  if (TControl* C = FSaved ? FSavedControl : GetActiveProperties()->PopupControl())
    C->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
}

void TuxCustomPopupEdit::PreparePopupWindow() {
  TControl* C = GetActiveProperties()->PopupControl();
  // A second call while the control is already hosted must not save again, or the pop-up window
  // itself would be recorded as the parent to go back to.
  if (C && !FSaved) {
    // Has to run before the two lines below, which overwrite the parent and visibility it records.
    SavePopupControl();
    C->SetParent(PopupWindow());
    C->SetVisible(true);
  }
  TuxCustomDropDownEdit::PreparePopupWindow();
  if (C) C->SetAlign(alClient);
}

void TuxCustomPopupEdit::SavePopupControl() {
  TControl* C = GetActiveProperties()->PopupControl();
  if (!C) return;
  if (FSavedControl) FParentNotificator->RemoveSender(FSavedControl);
  FSavedControl = C;
  FParentNotificator->AddSender(C);
  FSavedAlign = C->Align();
  // A hosted form loses its border first, so the bounds read below are those of the borderless
  // form. RestorePopupControl mirrors this by setting the bounds before the border style.
  if (auto* F = dynamic_cast<TCustomForm*>(C)) {
    FSavedBorderStyle = F->BorderStyle();
    F->SetBorderStyle(bsNone);
  }
  FSavedBounds = C->BoundsRect();
  if (FSavedParent) FParentNotificator->RemoveSender(FSavedParent);
  // May be null, as for a form that stands on its own. Then nothing is watched, and the control
  // later goes back to having no parent.
  FSavedParent = C->Parent();
  if (FSavedParent) FParentNotificator->AddSender(FSavedParent);
  FSavedVisible = C->Visible();
  // Set last, when the whole snapshot is filled in, since this flag is what lets
  // RestorePopupControl act.
  FSaved = true;
}

void TuxCustomPopupEdit::RestorePopupControl() {
  if (!FSaved) return;
  // Cleared before anything is moved, so a nested call caused by the changes below returns at
  // once.
  FSaved = false;
  // The control that was hosted goes back, whatever PopupControl is now.
  TControl* C = FSavedControl;
  if (!C) {  // freed while it was hosted
    // The old parent is still being watched although there is no control left to return to it.
    if (FSavedParent) FParentNotificator->RemoveSender(FSavedParent);
    FSavedParent = nullptr;
    return;
  }
  // Hidden during the move, so that the steps between the two parents are not seen; the saved
  // visibility is set once the control is in place.
  C->SetVisible(false);
  // Takes the window's focused control off the hosted one before that leaves the window.
  if (PopupWindow()) PopupWindow()->SetFocusedControl(PopupWindow());
  // If the old parent was freed meanwhile, SavedFreed has made this null and the control ends up
  // without a parent.
  C->SetParent(FSavedParent);
  // The alignment goes back before the bounds, because alClient would stretch the control over its
  // new parent and override them.
  C->SetAlign(FSavedAlign);
  C->SetBoundsRect(FSavedBounds);
  C->SetVisible(FSavedVisible);
  if (auto* F = dynamic_cast<TCustomForm*>(C)) F->SetBorderStyle(FSavedBorderStyle);
  if (FSavedParent) FParentNotificator->RemoveSender(FSavedParent);
  FSavedParent = nullptr;
  FParentNotificator->RemoveSender(C);
  FSavedControl = nullptr;
}

void TuxCustomPopupEdit::PopupWindowClosed(TObject* Sender) {
  // The control is back in its old place before the inherited close handling runs.
  RestorePopupControl();
  TuxCustomDropDownEdit::PopupWindowClosed(Sender);
}

void TuxCustomPopupEdit::ClosePopupWithReason(TuxPopupCloseReason Reason) {
  FCloseReason = Reason;
  // Without a window there is nothing to post to, but the reason has been stored all the same.
  if (PopupWindow() && PopupWindow()->HandleAllocated())
    PostMessageA(PopupWindow()->Handle(), UXM_CLOSEPOPUPWINDOW, 0, 0);
}

// ---- registration ----

void uxInitPopupEditUnit() {
  uxRegisterEditClass<TuxPopupEdit>();
  uxGetEditPropertiesRegistry()->Register(
      TuxPopupEditProperties::StaticClass(),
      uxTranslateString("PopupEdit|Represents an edit control with a dropdown list"));
  // The registry entry above is renewed on each call, since uxDonePopupEditUnit removes it.
  // Classes and published properties are registered once per process, and the flag stops a
  // repeated init from adding them again.
  static bool Published = false;
  if (Published) return;
  Published = true;
  RegisterClasses({TuxCustomPopupEdit::StaticClass(), TuxPopupEdit::StaticClass(),
                   TuxPopupEditProperties::StaticClass()});
  using P = TuxPopupEditProperties;
  RegisterProps<P>([](TPropBuilder<P>& p) {
    p.Prop("AssignedValues", &P::AssignedValues);
    p.Prop("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).Default(true);
    // Stored predicates decide whether a property is written out: here the buttons are skipped
    // while they are still the default set.
    p.Prop("Buttons", &P::Buttons, &P::SetButtons).Stored([](TObject* O) {
      return !static_cast<P*>(O)->HasDefaultButtons();
    });
    p.Prop("ButtonGlyph", &P::ButtonGlyph, &P::SetButtonGlyph).Stored([](TObject* O) {
      return !static_cast<P*>(O)->ButtonGlyph()->Empty();
    });
    p.Prop("CaseInsensitive", &P::CaseInsensitive, &P::SetCaseInsensitive).Default(true);
    p.Prop("CharCase", &P::CharCase, &P::SetCharCase).Default(TEditCharCase::ecNormal);
    p.Prop("EchoMode", &P::EchoMode, &P::SetEchoMode).Default(eemNormal);
    p.Prop("HideSelection", &P::HideSelection, &P::SetHideSelection).Default(true);
    p.Prop("IgnoreMaskBlank", &P::IgnoreMaskBlank, &P::SetIgnoreMaskBlank).Default(false);
    p.Prop("ImeMode", &P::ImeMode, &P::SetImeMode).Default(imDontCare);
    p.Prop("ImeName", &P::ImeName, &P::SetImeName);
    p.Prop("ImmediateDropDown", &P::ImmediateDropDown, &P::SetImmediateDropDown).Default(true);
    p.Prop("ImmediatePopup", &P::ImmediatePopup, &P::SetImmediatePopup).Default(true);
    p.Prop("IncrementalSearch", &P::IncrementalSearch, &P::SetIncrementalSearch).Default(true);
    p.Prop("LookupItems", &P::LookupItems, &P::SetLookupItems);
    p.Prop("LookupItemsSorted", &P::LookupItemsSorted, &P::SetLookupItemsSorted).Default(false);
    p.Prop("MaxLength", &P::MaxLength, &P::SetMaxLength).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsMaxLengthStored();
    });
    p.Prop("MaskKind", &P::MaskKind, &P::SetMaskKind).Default(emkStandard);
    // Reads through StoredEditMask but writes through SetEditMask, and is stored whatever its
    // value.
    p.Prop("EditMask", &P::StoredEditMask, &P::SetEditMask).Stored([](TObject*) { return true; });
    p.Prop("OEMConvert", &P::OEMConvert, &P::SetOEMConvert).Default(false);
    p.Prop("PasswordChar", &P::PasswordChar, &P::SetPasswordChar).Default(char(0));
    p.Prop("PopupAlignment", &P::PopupAlignment, &P::SetPopupAlignment).Default(taLeftJustify);
    p.Prop("PopupAutoSize", &P::PopupAutoSize, &P::SetPopupAutoSize).Default(true);
    p.Prop("PopupClientEdge", &P::PopupClientEdge, &P::SetPopupClientEdge).Default(false);
    p.Prop("PopupControl", &P::PopupControl, &P::SetPopupControl);
    p.Prop("PopupMinHeight", &P::PopupMinHeight, &P::SetPopupMinHeight).Default(100);
    p.Prop("PopupMinWidth", &P::PopupMinWidth, &P::SetPopupMinWidth).Default(100);
    p.Prop("PopupHeight", &P::PopupHeight, &P::SetPopupHeight).Default(200);
    p.Prop("PopupSizeable", &P::PopupSizeable, &P::SetPopupSizeable).Default(true);
    p.Prop("PopupSysPanelStyle", &P::PopupSysPanelStyle, &P::SetPopupSysPanelStyle).Default(false);
    p.Prop("PopupWidth", &P::PopupWidth, &P::SetPopupWidth).Default(250);
    p.Prop("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).Default(true);
    p.Prop("OnCloseQuery", &P::OnCloseQuery, &P::OnCloseQuery);
    p.Prop("OnCloseUp", &P::OnCloseUp, &P::OnCloseUp);
    p.Prop("OnInitPopup", &P::OnInitPopup, &P::OnInitPopup);
    p.Prop("OnPopup", &P::OnPopup, &P::OnPopup);
  });
  RegisterProps<TuxPopupEdit>([](TPropBuilder<TuxPopupEdit>& p) {
    p.Prop("Properties", &TuxPopupEdit::Properties, &TuxPopupEdit::SetProperties);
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

// Undoes only the properties registry entry; the published classes remain, which is what the
// Published flag above relies on.
void uxDonePopupEditUnit() { uxGetEditPropertiesRegistry()->Unregister(TuxPopupEditProperties::StaticClass()); }
