/*
 * Gives a mask editor a pop-up window and runs that window from opening to closing. DropDown
 * raises the init events, sizes and places the window and then posts it a message, so the pop-up
 * appears later; until then IsShowPending finds that message in the queue. CloseUp takes over the
 * chosen lookup item, may commit the value and closes the window, whose closed event brings
 * control to PopupWindowClosed for the finalising events and a late commit. FPopupInitialized
 * pairs opening with finalising. Event handlers may free the editor, so code that goes on after
 * them tests the alive token first.
 */
#include "editors/uxdropdownedit.h"

#include <algorithm>

#include "editors/uxeditlookup.h"
#include "editors/uxeditrepository.h"
#include "platform/classes/typinfo.h"
#include "platform/win/messages.h"
#include "platform/win/winuser.h"

namespace {

// Right and bottom are outside, as usual for rectangles, so a point on the border between two
// neighbours belongs to one of them.
bool PtInside(const TRect& R, const TPoint& P) {
  return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}

TuxLookAndFeelKind KindOfButtonStyle(TuxEditButtonStyle S) {
  switch (S) {
    case btsFlat:
    case btsSimple:
    case btsHotFlat:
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

// ---- properties ----

TuxCustomDropDownEditProperties::TuxCustomDropDownEditProperties(TPersistent* AOwner)
    : TuxCustomMaskEditProperties(AOwner) {
  // HasDefaultButtons counts on this single button: any other number of buttons is no longer the
  // default.
  Buttons()->Add();  // the drop-down button
}

TuxCustomDropDownEditProperties::~TuxCustomDropDownEditProperties() {
  // The bitmap goes away after this body has run; without its handler it can't call back into
  // properties that are half destroyed.
  if (FButtonGlyph) FButtonGlyph->OnChange = nullptr;
}

TClass TuxCustomDropDownEditProperties::GetPopupWindowClass() { return TuxCustomEditPopupWindow::StaticClass(); }

TuxCustomEditClass TuxCustomDropDownEditProperties::GetContainerClass() {
  return TuxCustomDropDownEdit::StaticClass();
}

TuxViewDataFactory TuxCustomDropDownEditProperties::GetViewDataClass() {
  return [](TuxCustomEditProperties* P, TuxCustomEditStyle* S, bool I) -> TuxCustomEditViewData* {
    return new TuxCustomDropDownEditViewData(P, S, I);
  };
}

TBitmap* TuxCustomDropDownEditProperties::ButtonGlyph() {
  // Created on first use. Code that only wants to know about a glyph reads the field through
  // IsGlyphUsable, so that asking does not create one.
  if (!FButtonGlyph) {
    FButtonGlyph = std::make_unique<TBitmap>();
    FButtonGlyph->OnChange = TNotifyEvent(this, &TuxCustomDropDownEditProperties::GlyphChanged);
  }
  return FButtonGlyph.get();
}

void TuxCustomDropDownEditProperties::SetButtonGlyph(TBitmap* Value) {
  TBitmap* G = ButtonGlyph();
  if (Value)
    G->Assign(Value);
  else
    G->Assign(std::make_unique<TBitmap>().get());
  Changed();
}

void TuxCustomDropDownEditProperties::GlyphChanged(TObject*) { Changed(); }

bool TuxCustomDropDownEditProperties::IsGlyphUsable() const { return FButtonGlyph && !FButtonGlyph->Empty(); }

// Puts the glyph on the button, or turns a glyph button back into a plain drop-down button once
// the glyph is empty. An index without a button is ignored, since the buttons can be changed on
// their own.
void TuxCustomDropDownEditProperties::ApplyGlyphToButton(int Index) {
  if (Index < 0 || Index >= Buttons()->Count()) return;
  TuxEditButton* B = Buttons()->GetItem(Index);
  if (IsGlyphUsable()) {
    B->Glyph()->Assign(FButtonGlyph.get());
    B->SetKind(bkGlyph);
  } else if (B->Kind() == bkGlyph) {
    B->SetKind(bkDown);
  }
}

void TuxCustomDropDownEditProperties::SetGlyphButtonIndex(int Value) {
  if (Value == FGlyphButtonIndex) return;
  const int Old = FGlyphButtonIndex;
  FGlyphButtonIndex = Value;
  // The button that had the glyph is restored before the new one gets it. Changed, called below,
  // does the second half through ApplyGlyphToButton.
  if (Old >= 0 && Old < Buttons()->Count()) {
    TuxEditButton* B = Buttons()->GetItem(Old);
    if (B->HasGlyph()) B->Glyph()->Assign(std::make_unique<TBitmap>().get());
    if (B->Kind() == bkGlyph) B->SetKind(bkDown);
  }
  Changed();
}

void TuxCustomDropDownEditProperties::Changed() {
  // Altering the button can report a change back to these properties. The flag stops that
  // recursion, and it is cleared before the inherited call and on an exception, so later changes
  // get through.
  if (FChanging) return;
  FChanging = true;
  try {
    ApplyGlyphToButton(FGlyphButtonIndex);
  } catch (...) {
    FChanging = false;
    throw;
  }
  FChanging = false;
  TuxCustomMaskEditProperties::Changed();
}

bool TuxCustomDropDownEditProperties::HasDefaultButtons() {
  if (Buttons()->Count() != 1) return false;
  TuxEditButton* B = Buttons()->GetItem(0);
  // A glyph button still counts as the default when the glyph came from ButtonGlyph, because
  // ApplyGlyphToButton set that kind.
  const bool KindDefault = B->Kind() == bkDown || (B->Kind() == bkGlyph && IsGlyphUsable());
  return KindDefault && B->Caption().empty() && !B->Default() && B->Enabled() && !B->LeftAlignment() &&
         B->Stretchable() && B->Visible() && B->Width() == 0 && B->TextColor() == clBtnText;
}

TAlignment TuxCustomDropDownEditProperties::PopupAlignment() const {
  switch (FPopupHorzAlignment) {
    case palFar:
      return taRightJustify;
    case palCenter:
      return taCenter;
    default:
      return taLeftJustify;
  }
}

void TuxCustomDropDownEditProperties::SetPopupAlignment(TAlignment Value) {
  SetPopupHorzAlignment(Value == taRightJustify ? palFar : Value == taCenter ? palCenter : palNear);
}

void TuxCustomDropDownEditProperties::SetPopupWidth(int Value) {
  // Zero is kept and not raised to the minimum, unlike a height of zero in SetPopupHeight. Any
  // other width below the minimum is lifted to it.
  if (Value != 0) Value = std::max(Value, FPopupMinWidth);
  FPopupWidth = Value;
}

void TuxCustomDropDownEditProperties::SetPopupHeight(int Value) { FPopupHeight = std::max(Value, FPopupMinHeight); }

void TuxCustomDropDownEditProperties::SetPopupMinWidth(int Value) {
  FPopupMinWidth = std::max(Value, 0);
  // Applies the new minimum to the present width: with a width of 100 a minimum of 150 makes it
  // 150. Lowering the minimum later does not bring the 100 back.
  SetPopupWidth(FPopupWidth);
}

void TuxCustomDropDownEditProperties::SetPopupMinHeight(int Value) {
  FPopupMinHeight = std::max(Value, 0);
  SetPopupHeight(FPopupHeight);
}

void TuxCustomDropDownEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomDropDownEditProperties*>(Source);
  if (!S) return TuxCustomMaskEditProperties::Assign(Source);
  // The changes are gathered into one notice. EndUpdate must run on both ways out, or the
  // properties would stay locked after an exception.
  BeginUpdate();
  try {
    TuxCustomMaskEditProperties::Assign(Source);
    // Reads the field and not ButtonGlyph(), which would create a bitmap in the source. An
    // existing glyph here is cleared when the source has none.
    if (S->FButtonGlyph) SetButtonGlyph(S->FButtonGlyph.get());
    else if (FButtonGlyph) SetButtonGlyph(nullptr);
    FImmediateDropDown = S->FImmediateDropDown;
    FImmediatePopup = S->FImmediatePopup;
    SetKeepDropButtonPressed(S->FKeepDropButtonPressed);
    FPopupAutoSize = S->FPopupAutoSize;
    SetPopupClientEdge(S->FPopupClientEdge);
    FPopupDirection = S->FPopupDirection;
    // Copied straight into the fields: the setters would hold the sizes against minimums that are
    // still partly those of the old state.
    FPopupMinHeight = S->FPopupMinHeight;
    FPopupMinWidth = S->FPopupMinWidth;
    FPopupHeight = S->FPopupHeight;
    FPopupWidth = S->FPopupWidth;
    SetPopupHorzAlignment(S->FPopupHorzAlignment);
    FPopupVertAlignment = S->FPopupVertAlignment;
    SetPopupSizeable(S->FPopupSizeable);
    SetPopupSysPanelStyle(S->FPopupSysPanelStyle);
    FPostPopupValueOnTab = S->FPostPopupValueOnTab;
    OnClosePopup = S->OnClosePopup;
    OnCloseQuery = S->OnCloseQuery;
    OnCloseUp = S->OnCloseUp;
    OnInitPopup = S->OnInitPopup;
    OnPopup = S->OnPopup;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---- the pop-up look and feel ----

TuxEditPopupControlLookAndFeel::TuxEditPopupControlLookAndFeel(TuxCustomDropDownEdit* AEdit)
    : TuxLookAndFeel(AEdit), FEdit(AEdit) {
  // The starting point for Sync, which reports differences from these two values.
  FLastKind = InternalGetKind();
  FLastNative = InternalGetNativeStyle();
}

TuxLookAndFeelKind TuxEditPopupControlLookAndFeel::InternalGetKind() const {
  if (!FEdit) return TuxLookAndFeel::InternalGetKind();
  if (FEdit->IsInplace()) {
    TuxCustomEditStyle* S = FEdit->GetActiveEditStyle();
    return S && S->GetLookAndFeel() ? S->GetLookAndFeel()->Kind() : lfStandard;
  }
  // Outside a grid cell the look follows the first button as it is drawn, so the pop-up matches
  // what the user sees. With no view info or no buttons it is the standard look.
  TuxCustomEditViewInfo* VI = FEdit->GetViewInfo();
  if (!VI || VI->ButtonsInfo.empty()) return lfStandard;
  return KindOfButtonStyle(VI->ButtonsInfo[0]->Style);
}

bool TuxEditPopupControlLookAndFeel::InternalGetNativeStyle() const {
  if (!FEdit) return TuxLookAndFeel::InternalGetNativeStyle();
  TuxCustomEditViewInfo* VI = FEdit->GetViewInfo();
  return VI && VI->Themed;
}

// Kind and native style are worked out on demand, so nothing announces a change in them.
// RefreshView and ContainerStyleChanged call this to compare with the last values. The new ones
// are stored before Changed is raised, so a nested call finds no difference.
void TuxEditPopupControlLookAndFeel::Sync() {
  TuxLookAndFeelValues V = 0;
  if (InternalGetKind() != FLastKind) V |= lfvsKind;
  if (InternalGetNativeStyle() != FLastNative) V |= lfvsNativeStyle;
  FLastKind = InternalGetKind();
  FLastNative = InternalGetNativeStyle();
  if (V) Changed(V);
}

// ---- view data ----

void TuxCustomDropDownEditViewData::Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button,
                                              TShiftState Shift, TuxCustomEditViewInfo* ViewInfo,
                                              bool IsMouseEvent) {
  TuxCustomTextEditViewData::Calculate(Canvas, Bounds, P, Button, Shift, ViewInfo, IsMouseEvent);
  auto* VI = dynamic_cast<TuxCustomTextEditViewInfo*>(ViewInfo);
  if (!VI) return;
  VI->PopupOpen = IsPopupOpen;
  auto* TE = dynamic_cast<TuxCustomTextEdit*>(Edit);
  bool Completion = TE && TE->CompletionShown() && TextProperties()->HighlightFixedListText();
  // The whole text is highlighted only in a focused, stand-alone fixed-list editor that is not
  // transparent. An open pop-up switches it off, and so does a shown completion that has its own
  // highlight.
  VI->TextHighlighted = !IsInplace && TextProperties()->GetEditingStyle() == tesFixedList && Focused &&
                        !VI->Transparent && !IsPopupOpen && !Completion;
}

bool TuxCustomDropDownEditViewData::CanPressButton(TuxCustomEditViewInfo* ViewInfo, int Index) {
  // While the pointer is over the editor and its pop-up is open, or was closed by this very press,
  // the drop-down button takes no press. Otherwise the click that closes the pop-up would open it
  // again.
  if (Index == GetProperties()->GetDropDownButtonIndex() && IsHotAndPopup) return false;
  return TuxCustomTextEditViewData::CanPressButton(ViewInfo, Index);
}

bool TuxCustomDropDownEditViewData::IsButtonPressed(TuxCustomEditViewInfo* ViewInfo, int Index) {
  if (TuxCustomTextEditViewData::IsButtonPressed(ViewInfo, Index)) return true;
  return Edit && Index == GetProperties()->GetDropDownButtonIndex() && (IsPopupOpen || IsHotAndPopup) &&
         GetProperties()->KeepDropButtonPressed();
}

// ---- the inner edit ----

void TuxCustomDropDownInnerEdit::WndProc(TMessage& Message) {
  if (Message.Msg == CM_HINTSHOW) {
    auto* E = dynamic_cast<TuxCustomDropDownEdit*>(Container());
    if (E && E->HasPopupWindow()) {
      Message.Result = 1;  // no hint over an open pop-up
      return;
    }
  }
  TuxCustomInnerTextEdit::WndProc(Message);
}

// ---- the editor ----

TuxCustomDropDownEdit::TuxCustomDropDownEdit(TComponent* AOwner, bool AIsInplace)
    : TuxCustomMaskEdit(AOwner, AIsInplace) {}

void TuxCustomDropDownEdit::Initialize() {
  TuxCustomMaskEdit::Initialize();
  // At design time no window is made, which is why FPopupWindow is tested for null in so many
  // places.
  if (!IsDesigning()) CreatePopupWindow();
  FPopupLookAndFeel = std::make_unique<TuxEditPopupControlLookAndFeel>(this);
  FPopupLookAndFeel->OnChanged = [this](TuxLookAndFeel* S, TuxLookAndFeelValues V) {
    PopupLookAndFeelChangedHandler(S, V);
  };
}

void TuxCustomDropDownEdit::BeforeDestruction() {
  // A show message still in the queue must go before the window does. During destruction
  // RemovePendingShow raises no closing events.
  RemovePendingShow();
  if (FPopupWindow && FPopupWindow->IsVisible()) {
    // Closed quietly: nothing of the editor runs for this close.
    FPopupWindow->OnClosed = nullptr;
    FPopupWindow->OnClosing = nullptr;
    FPopupWindow->ClosePopup();
  }
  TuxCustomMaskEdit::BeforeDestruction();
}

TuxCustomDropDownEdit::~TuxCustomDropDownEdit() {
  if (FPopupWindow) {
    // All handlers are taken off first: they point at methods of this object, and ClosePopup and
    // the delete below could still call them. The queued show messages are then drained, and the
    // window is freed last.
    FPopupWindow->OnClosed = nullptr;
    FPopupWindow->OnClosing = nullptr;
    FPopupWindow->OnShowing = nullptr;
    FPopupWindow->OnShown = nullptr;
    FPopupWindow->OnCloseQuery = nullptr;
    if (FPopupWindow->HandleAllocated()) {
      MSG M;
      while (PeekMessageA(&M, FPopupWindow->Handle(), UXM_SHOWPOPUPWINDOW, UXM_SHOWPOPUPWINDOW, PM_REMOVE)) {
      }
    }
    if (FPopupWindow->IsVisible()) FPopupWindow->ClosePopup();
    delete FPopupWindow;
    FPopupWindow = nullptr;
  }
  if (FPopupLookAndFeel) FPopupLookAndFeel->OnChanged = nullptr;
  FPopupLookAndFeel.reset();
}

// Calls Fn for the editor's own properties and then for those of the repository item, unless both
// are the same object, so a handler does not run twice. The alive token is held in a local
// variable and can be read even after the editor is gone.
template <class F>
void TuxCustomDropDownEdit::ForEachProperties(F&& Fn) {
  // A handler may free the editor, and its properties with it.
  std::shared_ptr<bool> Alive = AliveToken();
  Fn(Properties());
  if (!*Alive) return;
  if (RepositoryItem())
    if (auto* P = dynamic_cast<TuxCustomDropDownEditProperties*>(RepositoryItem()->Properties()))
      if (P != Properties()) Fn(P);
}

void TuxCustomDropDownEdit::CreatePopupWindow() {
  TClass C = GetActiveProperties()->GetPopupWindowClass();
  // The properties choose the window class. If it can't be created or is of another kind, the
  // object is deleted and the plain pop-up window takes its place, so FPopupWindow is set from
  // here on.
  TObject* O = C && C->Create ? C->Create(this) : nullptr;
  FPopupWindow = dynamic_cast<TuxCustomEditPopupWindow*>(O);
  if (!FPopupWindow) {
    delete O;
    FPopupWindow = NewObject<TuxCustomEditPopupWindow>(this);
  }
  FPopupWindow->SetCaptureFocus(GetActiveProperties()->PopupCapturesFocus());
  FPopupWindow->SetTopMost(!IsInplace());
  FPopupWindow->SetBiDiMode(BiDiMode());
  FPopupWindow->OnClosed = TNotifyEvent(this, &TuxCustomDropDownEdit::PopupWindowClosed);
  FPopupWindow->OnClosing = TNotifyEvent(this, &TuxCustomDropDownEdit::PopupWindowClosing);
  FPopupWindow->OnShowing = TNotifyEvent(this, &TuxCustomDropDownEdit::PopupWindowShowing);
  FPopupWindow->OnShown = TNotifyEvent(this, &TuxCustomDropDownEdit::PopupWindowShowed);
  FPopupWindow->OnCloseQuery = TCloseQueryEvent(this, &TuxCustomDropDownEdit::PopupWindowCloseQuery);
}

bool TuxCustomDropDownEdit::HasPopupWindow() { return FPopupWindow && FPopupWindow->IsVisible(); }

// Looks for the posted show message without taking it. Between DropDown and that message
// HasPopupWindow is still false, so this is the one sign that the pop-up is on its way.
bool TuxCustomDropDownEdit::IsShowPending() {
  if (!FPopupWindow || !FPopupWindow->HandleAllocated()) return false;
  MSG M;
  return PeekMessageA(&M, FPopupWindow->Handle(), UXM_SHOWPOPUPWINDOW, UXM_SHOWPOPUPWINDOW, PM_NOREMOVE);
}

void TuxCustomDropDownEdit::RemovePendingShow() {
  if (!FPopupWindow || !FPopupWindow->HandleAllocated()) return;
  MSG M;
  bool Removed = false;
  while (PeekMessageA(&M, FPopupWindow->Handle(), UXM_SHOWPOPUPWINDOW, UXM_SHOWPOPUPWINDOW, PM_REMOVE))
    Removed = true;
  // The init events have already run for a show that will now never happen. The closed handler is
  // called by hand so that they get their finalising events.
  if (Removed && !IsDestroying()) PopupWindowClosed(FPopupWindow);
}

// The focus may be in the pop-up, which still counts as being in the editor. Code that means the
// editor alone calls the inherited Focused.
bool TuxCustomDropDownEdit::Focused() { return TuxCustomMaskEdit::Focused() || HasPopupWindow(); }

void TuxCustomDropDownEdit::SetDroppedDown(bool Value) {
  // Setting the present state does nothing. A show that is still pending is not posted again.
  if (Value == HasPopupWindow()) return;
  if (!Value)
    CloseUp(pcrOther);
  else if (!IsShowPending())
    DropDown();
}

void TuxCustomDropDownEdit::DropDown() {
  if (!FPopupWindow || !HandleAllocated() || !IsWindowVisible(Handle())) return;
  // Raised before CanDropDown is asked, so a handler can fill the list in time. If the answer is
  // no, DoFinalizePopup undoes this step.
  DoInitPopup();
  if (CanDropDown()) {
    PreparePopupWindow();
    FPopupWindow->HandleNeeded();
    FPopupWindow->SetFocusedControl(GetPopupFocusedControl());
    // Posted, not sent: the window shows itself once the current key or mouse message is done. The
    // handle must exist by then, hence HandleNeeded above.
    PostMessageA(FPopupWindow->Handle(), UXM_SHOWPOPUPWINDOW, 0, 0);
  } else {
    DoFinalizePopup();
  }
}

void TuxCustomDropDownEdit::DoInitPopup() {
  if (FPopupInitialized) return;
  // Set before the handlers run, so one that calls back in does not start a second round. If a
  // handler throws, the flag is cleared and the next attempt begins afresh.
  FPopupInitialized = true;
  try {
    ForEachProperties([this](TuxCustomDropDownEditProperties* P) {
      if (P->OnInitPopup) P->OnInitPopup(this);
    });
  } catch (...) {
    FPopupInitialized = false;
    throw;
  }
  if (IuxTextEditLookupData* L = GetLookupDataInterface()) L->DroppedDown();
}

void TuxCustomDropDownEdit::DoFinalizePopup() {
  if (!FPopupInitialized) return;
  // Cleared first, so the closing events run once for each opening, whichever of DropDown,
  // PopupWindowClosed or DestroyWnd gets here first.
  FPopupInitialized = false;
  if (IuxTextEditLookupData* L = GetLookupDataInterface()) L->CloseUp();
  ForEachProperties([this](TuxCustomDropDownEditProperties* P) {
    if (P->OnFinalizePopup) P->OnFinalizePopup(this);
  });
}

void TuxCustomDropDownEdit::InitializeLookupData() {
  IuxTextEditLookupData* L = GetLookupDataInterface();
  TuxCustomDropDownEditProperties* P = GetActiveProperties();
  if (L && FPopupWindow && !IsDesigning() && P->HasPopupLookupList() && P->UseLookupData())
    L->Initialize(FPopupWindow);
}

// The steps depend on each other: the lookup list and settings decide the size, the size decides
// the position, and the position is then corrected to the work area. The view info needs the final
// bounds, and its client rectangle places the list. It runs again for an open pop-up when the
// properties change.
void TuxCustomDropDownEdit::PreparePopupWindow() {
  TuxCustomDropDownEditProperties* P = GetActiveProperties();
  FPopupWindow->SetCaptureFocus(P->PopupCapturesFocus());
  InitializeLookupData();
  SetupPopupWindow();
  FPopupWindow->CalculateSize();
  TPoint Pt;
  FPopupWindow->CalculatePosition(Pt);
  FPopupWindow->CorrectBoundsToWorkArea(Pt);
  FPopupWindow->SetBounds(Pt.x, Pt.y, FPopupWindow->Width(), FPopupWindow->Height());
  FPopupWindow->CalculateViewInfo();
  PositionPopupChildren(FPopupWindow->GetViewInfo()->ClientRect);
}

void TuxCustomDropDownEdit::SetupPopupWindow() {
  TuxCustomDropDownEditProperties* P = GetActiveProperties();
  TuxCustomEditPopupWindow* W = FPopupWindow;
  W->SetOwnerParent(Parent());
  W->SetPopupDirection(P->PopupDirection());
  W->SetHorzAlignment(P->PopupHorzAlignment());
  W->SetVertAlignment(P->PopupVertAlignment());
  W->SetClientEdge(P->PopupClientEdge());
  W->SetMinHeight(P->PopupMinHeight());
  W->SetMinWidth(P->PopupMinWidth());
  W->SetAutoSize(P->PopupAutoSize());
  W->SetSizeable(P->PopupSizeable());
  W->SetSysPanelStyle(P->PopupSysPanelStyle());
  TuxCustomDropDownEditData* D = DropDownEditData();
  // An in-place editor takes a sizeable pop-up's size from its own edit data, so edits sharing the
  // same properties can differ in size. PopupWindowClosed stores it there in the same case.
  if (IsInplace() && P->PopupSizeable() && D) {
    W->SetPopupWidth(D->Width);
    W->SetPopupHeight(D->Height);
  } else {
    W->SetPopupWidth(P->PopupWidth());
    W->SetPopupHeight(P->PopupHeight());
  }
  TuxCustomEditStyle* S = GetActiveEditStyle();
  W->SetCloseButton(S ? S->GetPopupFlag() : true);
  TuxCustomEditViewInfo* VI = GetViewInfo();
  W->SetPopupBorderStyle(VI->PopupBorderStyle);
  W->SetNativeStyle(VI->Themed);
  W->SetShadow(VI->ShowShadow);
}

TRect TuxCustomDropDownEdit::GetPopupOwnerBounds() {
  TRect R = BoundsRect();
  // Widens the bounds by the three pixels of the shadow on the right, so the pop-up lines up with
  // the whole drawn editor.
  if (GetViewInfo()->ShowShadow) R.right += 3;
  return R;
}

TuxLookAndFeelKind TuxCustomDropDownEdit::GetPopupLookAndFeelKind() {
  return FPopupLookAndFeel ? FPopupLookAndFeel->Kind() : lfStandard;
}

void TuxCustomDropDownEdit::PopupSizedByUser() {
  // FKeepUserSize outlives this opening and is saved with the edit data by Deactivate. FResizedNow
  // concerns this opening alone and tells PopupWindowClosed to store the size.
  FKeepUserSize = true;
  FResizedNow = true;
}

bool TuxCustomDropDownEdit::HasPopupLookupList() {
  TuxCustomDropDownEditProperties* P = GetActiveProperties();
  return GetLookupDataInterface() && P->HasPopupLookupList() && P->UseLookupData();
}

bool TuxCustomDropDownEdit::CanResizeVisualArea(TSize& Size, int AvailableHeight) {
  IuxTextEditLookupData* L = GetLookupDataInterface();
  return L ? L->CanResizeVisualArea(Size, AvailableHeight) : true;
}

TWinControl* TuxCustomDropDownEdit::GetPopupFocusedControl() {
  TuxCustomDropDownEditProperties* P = GetActiveProperties();
  IuxTextEditLookupData* L = GetLookupDataInterface();
  // The list gets the focus only when the pop-up captures it. Otherwise the inner edit keeps it,
  // and the user goes on typing while the list is open.
  if (L && P->HasPopupLookupList() && P->PopupCapturesFocus())
    if (TWinControl* C = L->GetListControl()) return C;
  return InnerTextEdit();
}

void TuxCustomDropDownEdit::PositionPopupChildren(const TRect& R) {
  if (IuxTextEditLookupData* L = GetLookupDataInterface())
    if (GetActiveProperties()->UseLookupData()) L->PositionVisualArea(R);
}

void TuxCustomDropDownEdit::PopupWindowShowed(TObject*) {
  std::shared_ptr<bool> Alive = AliveToken();
  RefreshMouseState(false);
  // Computed again now that the window is on screen, so the list fits the real client area before
  // the OnPopup handlers see it.
  FPopupWindow->CalculateViewInfo();
  PositionPopupChildren(FPopupWindow->GetViewInfo()->ClientRect);
  DoPopup();
  if (!*Alive) return;  // freed by OnPopup
  UpdateDisplayedValue();
  TuxCustomDropDownEditProperties* P = GetActiveProperties();
  IuxTextEditLookupData* L = GetLookupDataInterface();
  // Moves the list to what the user typed, without the completed rest: with "apple" and the caret
  // after 2 characters it looks for "ap". The limits keep the length within the text.
  if (L && P->UseLookupData() && CompletionShown() && P->ImmediateDropDown() && P->PopupCapturesFocus())
    L->PositionInPopup(Text().substr(0, std::min<size_t>(size_t(std::max(SelStart(), 0)), Text().size())));
  FResizedNow = false;
  CalculateAtCursor();
}

void TuxCustomDropDownEdit::DoPopup() {
  // Reset on opening, so a close that does not come through CloseUp reports pcrOther and not the
  // reason of the time before.
  FCloseReason = pcrOther;
  ForEachProperties([this](TuxCustomDropDownEditProperties* P) {
    if (P->OnPopup) P->OnPopup(this);
  });
}

void TuxCustomDropDownEdit::PopupWindowCloseQuery(TObject*, bool& CanClose) {
  ForEachProperties([this, &CanClose](TuxCustomDropDownEditProperties* P) {
    if (P->OnCloseQuery) P->OnCloseQuery(this, CanClose);
  });
}

void TuxCustomDropDownEdit::CloseUp(TuxPopupCloseReason Reason) {
  if (!HasPopupWindow()) return;
  TuxCustomDropDownEditProperties* P = GetActiveProperties();
  // Change events are held back while the item is chosen and the value committed, so handlers
  // don't see a half-finished state. Each way out unlocks again, except when the editor has been
  // freed.
  LockChangeEvents(true);
  try {
    // Only these three reasons take over the current item. Escape, a lost focus or a click
    // elsewhere closes the list and leaves the value alone.
    if (Reason == pcrTab || Reason == pcrToggleKey || Reason == pcrAccept) {
      IuxTextEditLookupData* L = GetLookupDataInterface();
      if (L && P->UseLookupData()) {
        Variant OldKey = L->GetLookupKey();
        LockClick(true);
        try {
          L->ChooseCurrentItem();
        } catch (...) {
          LockClick(false);
          throw;
        }
        LockClick(false);
        // The old key was read before choosing, so picking the same item again does not count as a
        // change by the user.
        if (Modified() && !uxVarEqualsSameType(OldKey, L->GetLookupKey())) ModifiedByUser();
      }
      // The value is committed either here, before the window closes, or in PopupWindowClosed.
      // PostsValueAfterClose decides which, so it is not posted twice.
      if (!P->PostsValueAfterClose() && P->ImmediatePost() && CanPostEditValue()) CommitEditValue(true);
    }
    // Stored before ClosePopup, because DoCloseUp reads it while that call is running.
    FCloseReason = Reason;
    std::shared_ptr<bool> Alive = AliveToken();
    FPopupWindow->ClosePopup();
    if (!*Alive) return;  // freed by one of the closing events
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

void TuxCustomDropDownEdit::PopupWindowClosed(TObject*) {
  TuxCustomDropDownEditProperties* P = GetActiveProperties();
  // The size goes back to where SetupPopupWindow will read it: the edit data in place, the
  // properties otherwise. Without resizing by the user nothing is stored, so calculated sizes do
  // not become fixed ones.
  if (P->PopupSizeable() && FResizedNow) {
    TuxCustomDropDownEditData* D = DropDownEditData();
    if (IsInplace() && D) {
      D->Initialized = true;
      D->Width = FPopupWindow->Width();
      D->Height = FPopupWindow->Height();
    } else {
      P->SetPopupWidth(FPopupWindow->Width());
      P->SetPopupHeight(FPopupWindow->Height());
    }
  }
  FResizedNow = false;
  std::shared_ptr<bool> Alive = AliveToken();
  DoFinalizePopup();
  if (!*Alive) return;  // freed by OnFinalizePopup
  if (P->GetEditingStyle() == tesFixedList) RefreshMouseState(false);
  DoCloseUp();
  if (!*Alive) return;  // freed by OnCloseUp
  LockChangeEvents(true);
  try {
    // The late commit, after OnCloseUp has run. It checks the value without raising an error and
    // leaves a value that fails uncommitted.
    if (P->PostsValueAfterClose() && P->ImmediatePost() && CanPostEditValue() && ValidateEdit(false))
      CommitEditValue(false);
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
  RefreshMouseState(false);
  if (HandleAllocated()) {
    // A press over the editor that closed the pop-up (through the closing
    // hooks) must not open it again.
    TPoint C;
    GetCursorPos(&C);
    FIsHotAndPopup = FPopupWindow->DeactivateLocked() && PtInside(TRect{0, 0, Width(), Height()}, ScreenToClient(C));
  }
  CalculateAtCursor();
}

void TuxCustomDropDownEdit::DoCloseUp() {
  std::shared_ptr<bool> Alive = AliveToken();
  DoClosePopup(int(FCloseReason));
  if (!*Alive) return;
  ForEachProperties([this](TuxCustomDropDownEditProperties* P) {
    if (P->OnCloseUp) P->OnCloseUp(this);
  });
}

// -- keys --

void TuxCustomDropDownEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const bool Alt = Shift.Contains(ssAlt);
  // Alt with Up or Down, or F4 alone, switches the pop-up. Alt+F4 is left out because the system
  // closes the window with it. Zeroing Key marks it as used.
  if (((Key == VK_UP || Key == VK_DOWN) && Alt) || (Key == VK_F4 && !Alt)) {
    if (HasPopupWindow())
      CloseUp(pcrToggleKey);
    else
      SetDroppedDown(true);
    Key = 0;
    return;
  }
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && !Alt && HasPopupWindow()) {
    SetKeyConsumed(true);
    const bool Saved = UserAction();
    SetUserAction(true);
    std::shared_ptr<bool> Alive = AliveToken();
    try {
      // Enter accepts only if the editor may be edited; otherwise it closes like Escape and the
      // value stays.
      if (Key == VK_RETURN && DoEditing())
        CloseUp(pcrAccept);
      else
        CloseUp(pcrCancel);
    } catch (...) {
      if (*Alive) SetUserAction(Saved);
      throw;
    }
    if (!*Alive) {  // freed while closing
      Key = 0;
      return;
    }
    SetUserAction(Saved);
    // A close query may have refused, and the pop-up is then still open. In that case the key goes
    // on to the inherited handling.
    if (!HasPopupWindow()) {
      if (Key == VK_ESCAPE) SetMouseCapture(false);
      Key = 0;
      return;
    }
  }
  TuxCustomMaskEdit::DoEditKeyDown(Key, Shift);
}

void TuxCustomDropDownEdit::DoEditKeyPress(char& Key) {
  TuxCustomDropDownEditProperties* P = GetActiveProperties();
  // Read and cleared at once, so the flag covers just the next key press. It is set when a
  // double-byte character was sent whole, and its second byte must not be entered again.
  const bool TrailForwarded = FImeTrailForwarded;
  FImeTrailForwarded = false;
  if (TrailForwarded && IsInputMethodTrailByte()) {  // went to the pop-up with its lead byte
    Key = 0;
    return;
  }
  if (IsPrintable(Key) && P->ImmediateDropDown() && !HasPopupWindow()) {
    // Posts the show message to the pop-up window. The character is posted to the same window
    // afterwards, so it arrives when the list is already open.
    SetDroppedDown(true);
    if (P->PopupCapturesFocus() && Key != VK_RETURN && CanDropDown() && GetPopupFocusedControl() &&
        FPopupWindow->HandleAllocated()) {
      // A double-byte character goes to the pop-up whole, in one message.
      const Word Whole = InputMethodCharacter();
      PostMessageA(FPopupWindow->Handle(), UXM_POPUPFORWARDCHAR,
                   Whole ? WPARAM(Whole) : WPARAM(static_cast<unsigned char>(Key)), 0);
      FImeTrailForwarded = Whole != 0;
      Key = 0;
      return;
    }
  }
  TuxCustomMaskEdit::DoEditKeyPress(Key);
}

void TuxCustomDropDownEdit::DoBeforeTabExit(TShiftState Shift) {
  // Must come before the inherited call, which goes on with leaving the editor: the chosen item
  // has to be in the value by then.
  if (HasPopupWindow() && GetActiveProperties()->PostPopupValueOnTab()) CloseUp(pcrTab);
  TuxCustomMaskEdit::DoBeforeTabExit(Shift);
}

// -- activation --

void TuxCustomDropDownEdit::Activate(TuxCustomEditData*& EditData) {
  // A container that keeps no data for this cell yet gets one of this class, which can hold the
  // pop-up size. FKeepUserSize is loaded from it here and written back by Deactivate.
  if (!EditData) EditData = new TuxCustomDropDownEditData(this);
  TuxCustomMaskEdit::Activate(EditData);
  TuxCustomDropDownEditProperties* P = GetActiveProperties();
  if (P->PopupSizeable())
    if (TuxCustomDropDownEditData* D = DropDownEditData()) FKeepUserSize = D->Initialized;
  if (P->ImmediatePopup()) DropDown();
}

bool TuxCustomDropDownEdit::ShouldSendActivationKey(char Key) {
  TuxCustomDropDownEditProperties* P = GetActiveProperties();
  // False means that the activating character belongs in the pop-up's list and not in the edit.
  // ActivateByKey then posts it there itself. Enter always stays with the edit.
  return !(P->ImmediateDropDown() && P->PopupCapturesFocus() && Key != VK_RETURN);
}

void TuxCustomDropDownEdit::ActivateByKey(char Key, TuxCustomEditData*& EditData) {
  TuxCustomMaskEdit::ActivateByKey(Key, EditData);
  TuxCustomDropDownEditProperties* P = GetActiveProperties();
  if (!IsPrintable(Key) || !P->ImmediateDropDown() || ShouldSendActivationKey(Key)) return;
  if (!P->ImmediatePopup()) DropDown();  // else Activate opened it
  if (CanDropDown() && GetPopupFocusedControl() && FPopupWindow && FPopupWindow->HandleAllocated())
    PostMessageA(FPopupWindow->Handle(), UXM_POPUPFORWARDCHAR, WPARAM(static_cast<unsigned char>(Key)), 0);
}

void TuxCustomDropDownEdit::ActivateByMouse(TShiftState Shift, int X, int Y, TuxCustomEditData*& EditData) {
  // The press that activates the editor closed no pop-up of this activation:
  // a pop-up closed earlier (under a pointer no move has reached since, the
  // editor being hidden) no longer holds its button back.
  FIsHotAndPopup = false;
  // Tells MouseDown that this press only activated the editor, so a click on the text does not
  // open the list as well.
  FActivatedByMouse = true;
  try {
    TuxCustomMaskEdit::ActivateByMouse(Shift, X, Y, EditData);
  } catch (...) {
    FActivatedByMouse = false;
    throw;
  }
  FActivatedByMouse = false;
}

bool TuxCustomDropDownEdit::Deactivate() {
  if (HasPopupWindow()) CloseUp(pcrOther);
  if (TuxCustomDropDownEditData* D = DropDownEditData()) D->Initialized = FKeepUserSize;
  bool Result = TuxCustomMaskEdit::Deactivate();
  // Deactivating may leave a show in the queue, for example from ImmediatePopup. Without this the
  // list would appear for an editor that is no longer active.
  RemovePendingShow();
  return Result;
}

void TuxCustomDropDownEdit::InitializeEditData(TuxCustomEditData* EditData) {
  auto* D = dynamic_cast<TuxCustomDropDownEditData*>(EditData);
  if (!D) return;
  // Marks the size as not chosen by the user and starts with the one from the properties.
  D->Initialized = false;
  D->Width = GetActiveProperties()->PopupWidth();
  D->Height = GetActiveProperties()->PopupHeight();
}

// -- mouse --

void TuxCustomDropDownEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // RefreshView reads this during the inherited call to tell a real press from other refreshes.
  FInMouseDown = true;
  try {
    TuxCustomMaskEdit::MouseDown(Button, Shift, X, Y);
  } catch (...) {
    FInMouseDown = false;
    throw;
  }
  FInMouseDown = false;
  if (FActivatedByMouse || Button != mbLeft || IsDestroying()) return;
  // A click on the text opens the list only when the editor has the focus itself and the pop-up
  // was not just closed by the same click, which FIsHotAndPopup remembers.
  if (GetActiveProperties()->DropDownOnTextClick() && PtInside(GetViewInfo()->ClientRect, TPoint{X, Y}) &&
      TuxCustomMaskEdit::Focused() && !HasPopupWindow() && !FIsHotAndPopup)
    SetDroppedDown(true);
}

void TuxCustomDropDownEdit::DoButtonDown(int Index) {
  TuxCustomMaskEdit::DoButtonDown(Index);
  if (Index == GetActiveProperties()->GetDropDownButtonIndex()) SetDroppedDown(true);
}

void TuxCustomDropDownEdit::UpdateHotAndPopup() {
  FIsHotAndPopup = false;
  // Hot and pop-up means that the pop-up is open and the pointer is over the editor.
  // PopupWindowClosed sets the flag too, for the press that closed it.
  if (!HasPopupWindow() || !HandleAllocated()) return;
  TPoint C;
  GetCursorPos(&C);
  FIsHotAndPopup = PtInside(TRect{0, 0, Width(), Height()}, ScreenToClient(C));
}

bool TuxCustomDropDownEdit::RefreshView(const TPoint& P, Byte Button, TShiftState Shift, bool IsMouseEvent) {
  const bool Press = FInMouseDown && Button != 0;
  // Not recomputed during a press: by then the pop-up may be closed, and the flag that holds the
  // button back would be lost.
  if (IsMouseEvent && !Press) UpdateHotAndPopup();
  bool Result = TuxCustomMaskEdit::RefreshView(P, Button, Shift, IsMouseEvent);
  if (Press && HasPopupWindow() && GetButtonIndexAt(P) < 0) CloseUp(pcrOther);
  // After the inherited call, as the pop-up's look is derived from the view info just calculated.
  if (FPopupLookAndFeel) FPopupLookAndFeel->Sync();
  return Result;
}

void TuxCustomDropDownEdit::InitializeViewData(TuxCustomEditViewData* ViewData) {
  TuxCustomMaskEdit::InitializeViewData(ViewData);
  if (auto* D = dynamic_cast<TuxCustomDropDownEditViewData*>(ViewData)) {
    D->IsPopupOpen = HasPopupWindow();
    D->IsHotAndPopup = FIsHotAndPopup;
  }
}

bool TuxCustomDropDownEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TuxCustomMaskEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  IuxTextEditLookupData* L = GetLookupDataInterface();
  if (!IsLookupNavigationAllowed(true) || !HasPopupWindow() || !L || !GetActiveProperties()->UseLookupData() ||
      L->IsEmpty())
    return false;
  TWinControl* C = L->GetListControl();
  if (!C || !C->HandleAllocated()) return false;
  // The cast to short and WORD keeps the sign in the high word: a delta of -120 travels as 0xFF88.
  SendMessageA(C->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(ShiftStateToKeys(Shift), WORD(short(WheelDelta))),
               MAKELPARAM(MousePos.x, MousePos.y));
  return true;
}

// -- focus, state, window --

void TuxCustomDropDownEdit::DoExit() {
  CloseUp(pcrOther);
  FocusChanged();
  TuxCustomMaskEdit::DoExit();
}

void TuxCustomDropDownEdit::FocusChanged() {
  // A pop-up that does not capture the focus lives on the inner edit's focus and closes when that
  // is lost. One that captures it must not close here, since the focus has rightly moved into it.
  if (!IsDestroying() && FPopupWindow && !GetActiveProperties()->PopupCapturesFocus()) {
    TuxCustomInnerTextEdit* I = InnerTextEdit();
    if (HasPopupWindow() && (!I || !I->HandleAllocated() || !I->Focused())) CloseUp(pcrOther);
  }
  TuxCustomMaskEdit::FocusChanged();
}

bool TuxCustomDropDownEdit::IsLookupNavigationAllowed(bool ByWheel) {
  if (IsInnerEditMissing() || !InnerTextEdit()) return false;
  // In place with a closed list, the arrow keys belong to the container for moving between cells.
  // The wheel and an open list may still change the item.
  return !(IsInplace() && !ByWheel && !HasPopupWindow());
}

bool TuxCustomDropDownEdit::IsClickKey(Word Key, TShiftState Shift) {
  if (TuxCustomMaskEdit::IsClickKey(Key, Shift)) return true;
  // An open in-place pop-up keeps the keys it navigates with away from the
  // container: keys with Alt or Ctrl and keys outside the character range.
  if (!IsInplace() || !HasPopupWindow()) return false;
  return Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) || Key < 32 || Key > 255;
}

void TuxCustomDropDownEdit::PropertiesChanged(TObject* Sender) {
  TuxCustomDropDownEditProperties* P = GetActiveProperties();
  if (!P->PopupSizeable()) FKeepUserSize = false;
  // An open pop-up takes on the new settings, size and position at once.
  if (HasPopupWindow()) PreparePopupWindow();
  TuxCustomMaskEdit::PropertiesChanged(Sender);
}

void TuxCustomDropDownEdit::PasteFromClipboard() {
  const bool WasFocused = TuxCustomMaskEdit::Focused();
  const AnsiString Old = Text();
  TuxCustomMaskEdit::PasteFromClipboard();
  if (!WasFocused || Text() == Old || !GetActiveProperties()->ImmediateDropDown()) return;
  if (!HasPopupWindow()) SetDroppedDown(true);
  // Posted so that the list follows the pasted text after the show message, which was posted
  // earlier, has been handled.
  if (GetLookupDataInterface() && HandleAllocated()) PostMessageA(Handle(), UXM_DROPDOWNLOOKUPSYNC, 0, 0);
}

void TuxCustomDropDownEdit::UXMLookupSync() {
  if (IuxTextEditLookupData* L = GetLookupDataInterface()) L->TextChanged();
}

void TuxCustomDropDownEdit::PopupLookAndFeelChangedHandler(TuxLookAndFeel*, TuxLookAndFeelValues) {
  // An open pop-up and the control in it are drawn in the pop-up look: they
  // are drawn again in the new one.
  if (FPopupWindow && FPopupWindow->HandleAllocated() && FPopupWindow->Visible())
    RedrawWindow(FPopupWindow->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  PopupLookAndFeelChanged();
}

void TuxCustomDropDownEdit::ContainerStyleChanged(TObject* Sender) {
  if (FPopupLookAndFeel) FPopupLookAndFeel->Sync();
  TuxCustomMaskEdit::ContainerStyleChanged(Sender);
}

void TuxCustomDropDownEdit::CreateHandle() {
  TuxCustomMaskEdit::CreateHandle();
  // Done on every new handle, so the list knows its pop-up window again after the editor's window
  // was recreated.
  InitializeLookupData();
}

void TuxCustomDropDownEdit::DestroyWnd() {
  // Closes while the window still exists, then drops a pending show and finishes an opening that
  // is still unpaired. The pop-up's handle goes before the editor's own; it is created again by
  // the next DropDown.
  if (HasPopupWindow()) CloseUp(pcrOther);
  RemovePendingShow();
  DoFinalizePopup();
  if (FPopupWindow && FPopupWindow->HandleAllocated()) FPopupWindow->DestroyHandle();
  TuxCustomMaskEdit::DestroyWnd();
}

void TuxCustomDropDownEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case UXM_DROPDOWNLOOKUPSYNC:
      UXMLookupSync();
      return;
    case CM_HINTSHOW:
      if (HasPopupWindow()) {
        Message.Result = 1;
        return;
      }
      break;
    case CM_BIDIMODECHANGED:
      // Inherited first, so BiDiMode() already gives the new mode that is passed on to the pop-up.
      TuxCustomMaskEdit::WndProc(Message);
      if (FPopupWindow) FPopupWindow->SetBiDiMode(BiDiMode());
      return;
    case CM_ENABLEDCHANGED:
      // A disabled editor keeps no list open (as a hidden one does not).
      TuxCustomMaskEdit::WndProc(Message);
      if (!Enabled() && !IsDestroying()) {
        // Closing raises events that may free the editor, so the pending show is removed only if
        // it is still there.
        std::shared_ptr<bool> Alive = AliveToken();
        if (HasPopupWindow()) CloseUp(pcrOther);
        if (*Alive) RemovePendingShow();
      }
      return;
    default:
      break;
  }
  TuxCustomMaskEdit::WndProc(Message);
}

// ---- start-up ----

void uxInitDropDownEditUnit() {
  // Lets the unit be started from several places while the classes are registered once.
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClasses({TuxCustomDropDownEdit::StaticClass(), TuxCustomDropDownEditProperties::StaticClass()});
}

void uxDoneDropDownEditUnit() {}
