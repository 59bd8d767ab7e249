/*
 * Runs the floating customization window of a grid view and the item lists from which entries are
 * dragged into the grid. The controller's FCustomization flag drives it: turning it on creates and
 * shows the form, turning it off frees it, and a form that goes away by itself clears the flag
 * through its destructor. FCustomizationForm is emptied before the controller frees the form,
 * which keeps these two paths from calling each other in a circle. While shown, the form polls the
 * main form and the site on a timer to hide, return or close. The inner list box turns a mouse
 * press and move into a drag, which is handed to the view's site and runs there.
 */
#include "grid/uxgridcustomization.h"

#include "framework/uxclasses.h"
#include "framework/uxwinutils.h"
#include "grid/uxgriddrag.h"
#include "platform/rtl/strings.h"
#include "platform/win/messages.h"
#include "platform/win/winuser.h"

// ---------------------------------------------------------------------------
// the controller's part

TClass TuxCustomGridController::GetCustomizationFormClass() {
  return TuxCustomGridCustomizationForm::StaticClass();
}

void TuxCustomGridController::CustomizationChanged() {
  if (FCustomization) {
    TClass Cls = GetCustomizationFormClass();
    // The static_cast below is valid only for descendants of the standard form, so any other
    // class, or one that cannot be created, is replaced by the standard one.
    if (!Cls || !Cls->InheritsFrom(TuxCustomGridCustomizationForm::StaticClass()) || !Cls->Create)
      Cls = TuxCustomGridCustomizationForm::StaticClass();
    FCustomizationForm = static_cast<TuxCustomGridCustomizationForm*>(Cls->Create(this));
    TRect R = CustomizationFormBounds;
    if (IsRectEmpty(&R)) {
      // First opening: 180 x 300 with its bottom-right corner on the site's.
      const TRect C = Site()->ClientRect();
      // With the site's corner at screen (1000, 800) the form gets 820, 500, 1000, 800 before the
      // bounds are checked.
      const TPoint BR = Site()->ClientToScreen(TPoint{C.right, C.bottom});
      R = TRect{BR.x - 180, BR.y - 300, BR.x, BR.y};
      CheckCustomizationFormBounds(R);
    }
    CustomizationFormBounds = R;
    FCustomizationForm->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    FCustomizationForm->Show();
  } else if (TuxCustomGridCustomizationForm* F = FCustomizationForm) {
    // Emptied before Free: the form's destructor calls CustomizationFormDestroying, which then
    // finds another pointer and returns. The bounds are read while the form still exists, for the
    // next opening.
    FCustomizationForm = nullptr;
    CustomizationFormBounds = F->BoundsRect();
    F->Free();
  }
  // Both notices go out after the form has been made or freed, and also when there was no form
  // left to free.
  if (TuxGridControl* C = Control()) C->SendNotification(gnkCustomization, nullptr);
  GridView()->DoCustomization();
}

void TuxCustomGridController::CustomizationFormDestroying(TuxCustomGridCustomizationForm* Form) {
  if (Form != FCustomizationForm) return;  // freed by the controller itself
  // This path serves a form that is closed or destroyed from outside. The pointer is emptied
  // before the flag is turned off; otherwise CustomizationChanged would free a form that is
  // already in its destructor.
  FCustomizationForm = nullptr;
  CustomizationFormBounds = Form->BoundsRect();
  SetCustomization(false);
}

void TuxCustomGridController::FreeCustomizationForm() {
  // The flag is written directly and not through SetCustomization, so no notice goes out and the
  // bounds are not saved. The controller's destructor relies on this quiet way.
  FCustomization = false;
  if (TuxCustomGridCustomizationForm* F = FCustomizationForm) {
    FCustomizationForm = nullptr;
    F->Free();
  }
}

void TuxCustomGridController::RefreshCustomizationForm() {
  if (FCustomizationForm) FCustomizationForm->RefreshData();
}

void TuxCustomGridController::ViewChanged() {
  if (FCustomizationForm) FCustomizationForm->GridViewChanged();
}

// ---------------------------------------------------------------------------
// the form

TuxCustomGridCustomizationForm::TuxCustomGridCustomizationForm(TuxCustomGridController* AController)
    : TForm(nullptr, 0), FController(AController) {
  SetCaption(uxTranslateString(Utf8ToAnsi("定制")));
  SetBorderStyle(bsSizeToolWin);
  // The grid's font must be set before AfterConstruction, where CalculateConsts measures the text
  // with it.
  if (TuxGridControl* G = FController->Control()) Font()->Assign(G->Font());
}

void TuxCustomGridCustomizationForm::AfterConstruction() {
  TForm::AfterConstruction();
  // The constants come before the controls because GetContentBounds insets the client area by
  // ContentOffset.
  CalculateConsts();
  CreateControls();
}

TuxCustomGridView* TuxCustomGridCustomizationForm::GridView() const { return FController->GridView(); }

TuxCustomGridCustomizationForm::~TuxCustomGridCustomizationForm() {
  // The timer goes first so that it cannot fire into a form that is being taken apart. The
  // controller is told while the form's bounds can still be read.
  FreeAndNil(FVisibilityTimer);
  FController->CustomizationFormDestroying(this);
}

void TuxCustomGridCustomizationForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // Floats above the grid: owned by the view's site.
  Params.Style |= WS_POPUP;
  // A site without a window leaves the inherited parent window in place; its handle is not created
  // just for this.
  if (TuxGridSite* S = FController->Site())
    if (S->HandleAllocated()) Params.WndParent = S->Handle();
}

void TuxCustomGridCustomizationForm::CalculateConsts() {
  Canvas()->Font()->Assign(Font());
  // The margin grows with the font: a text height of 13 gives 2, one of 18 gives 3.
  ContentOffset = Canvas()->TextHeight("Qq") / 6;
}

void TuxCustomGridCustomizationForm::GetContentBounds(TRect& R) {
  R = ClientRect();
  InflateRect(&R, -ContentOffset, -ContentOffset);
}

void TuxCustomGridCustomizationForm::CreateControls() {
  FPageControl = NewObject<TuxPageControl>(this);
  TRect R;
  GetPageControlBounds(R);
  FPageControl->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
  // Anchored to all four sides, so the bounds set above only fix the margins and the page control
  // follows when the user sizes the form.
  FPageControl->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  FPageControl->SetFocusable(false);
  FPageControl->SetHotTrack(true);
  if (TuxGridControl* G = FController->Control()) FPageControl->LookAndFeel()->SetMasterLookAndFeel(G->LookAndFeel());
  FPageControl->SetParent(this);
  // Comes last, when the page control has its bounds, look and parent, so that pages can be added
  // to a finished control.
  InitPageControl();
}

TuxTabSheet* TuxCustomGridCustomizationForm::CreatePage(const AnsiString& Caption, bool Visible) {
  auto* P = NewObject<TuxTabSheet>(this);
  P->SetCaption(Caption);
  P->SetTabVisible(Visible);
  P->SetPageControl(FPageControl);
  return P;
}

void TuxCustomGridCustomizationForm::ActivatePage(TuxTabSheet* Sheet) {
  // A null sheet or one with a hidden tab is ignored and the active page stays.
  if (Sheet && Sheet->TabVisible()) FPageControl->SetActivePage(Sheet);
}

void TuxCustomGridCustomizationForm::DoShow() {
  TForm::DoShow();
  // The form can be shown more than once; the timer of the first time goes on running.
  if (FVisibilityTimer) return;
  FVisibilityTimer = new TuxTimer(nullptr);
  FVisibilityTimer->SetInterval(100);
  FVisibilityTimer->SetOnTimer(TNotifyEvent(this, &TuxCustomGridCustomizationForm::VisibilityTimerHandler));
  FVisibilityTimer->SetEnabled(true);
}

void TuxCustomGridCustomizationForm::VisibilityTimerHandler(TObject*) {
  // Tested before the site's visibility, so that a minimized main form hides this window for a
  // while and does not end customization.
  if (Application && Application->MainForm() && Application->MainForm()->HandleAllocated() &&
      IsIconic(Application->MainForm()->Handle())) {
    // Hidden as a window only: the form stays shown and comes back by itself.
    if (HandleAllocated() && IsWindowVisible(Handle())) {
      ShowWindow(Handle(), SW_HIDE);
      FHiddenWhileMinimized = true;
    }
    return;
  }
  TuxGridSite* S = FController->Site();
  // Once the view is hidden or its site has no visible window, there is nothing left to customize
  // and the form closes.
  if (!FController->GridView()->IsVisible() || !S || !S->HandleAllocated() || !IsWindowVisible(S->Handle())) {
    FController->SetCustomization(false);  // frees this form
    // The form and its timer are gone at this point, so no member may be touched after the call.
    return;
  }
  // Only a window that this handler hid itself is shown again, and without activation, so the
  // restored main form keeps the focus.
  if (FHiddenWhileMinimized && HandleAllocated()) {
    FHiddenWhileMinimized = false;
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  }
}

void TuxCustomGridCustomizationForm::DoClose(TCloseAction& Action) {
  TForm::DoClose(Action);
  // Stops the polling between closing and freeing. caFree replaces whatever the inherited call
  // chose; the destructor then saves the bounds and clears the flag through the controller.
  FreeAndNil(FVisibilityTimer);
  Action = caFree;
}

// ---------------------------------------------------------------------------
// item list boxes

TuxCustomGridItemsInnerListBox::TuxCustomGridItemsInnerListBox(TComponent* AOwner) : TuxInnerListBox(AOwner) {
  // Because the list sorts itself, an index says nothing about the order of insertion;
  // PaintDragItem therefore looks its entry up by object.
  SetSorted(true);
  SetStyle(lbOwnerDrawFixed);
}

TuxCustomGridItemsListBox* TuxCustomGridItemsInnerListBox::ItemsListBox() const {
  return dynamic_cast<TuxCustomGridItemsListBox*>(Container());
}

void TuxCustomGridItemsInnerListBox::CreateParams(TCreateParams& Params) {
  TuxInnerListBox::CreateParams(Params);
  // Entries are drawn across the whole width: a narrower or wider list redraws.
  Params.WindowClass.style |= CS_HREDRAW;
}

void TuxCustomGridItemsInnerListBox::CreateWnd() {
  // Border and item height are known before the window is made: changing
  // either on a live list box makes its window again.
  UpdateBorder();
  if (TuxCustomGridItemsListBox* L = ItemsListBox()) L->UpdateItemHeight();
  TuxInnerListBox::CreateWnd();
}

void TuxCustomGridItemsInnerListBox::UpdateBorder() {
  // Thick header borders stand out on their own: the list gets a plain
  // border; thin ones get a one-pixel sunken frame around the entries.
  const bool Thick = LookAndFeel()->GetPainter()->HeaderBorderSize() > 1;
  const bool OwnFrame = !Thick;
  SetBorderStyle(Thick ? bsSingle : bsNone);
  if (OwnFrame == FHasOwnFrame) return;
  FHasOwnFrame = OwnFrame;
  // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again, so the frame's pixel is taken from
  // the client area or given back. Without it the old client size would stay. A window not yet
  // made is asked when it is created.
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TuxCustomGridItemsInnerListBox::LookAndFeelChanged(TObject* Sender) {
  UpdateBorder();
  if (TuxCustomGridItemsListBox* L = ItemsListBox()) L->UpdateItemHeight();
  TuxInnerListBox::LookAndFeelChanged(Sender);
}

void TuxCustomGridItemsInnerListBox::PaintOwnFrame() {
  if (!FHasOwnFrame || !HandleAllocated()) return;
  // This device context covers the whole window with its origin at the window's corner, which is
  // why the frame is drawn from a width and height and not in screen coordinates.
  HDC DC = GetWindowDC(Handle());
  if (!DC) return;
  RECT W;
  GetWindowRect(Handle(), &W);
  const int Width = W.right - W.left, Height = W.bottom - W.top;
  HBRUSH Shadow = GetSysColorBrush(COLOR_BTNSHADOW), Light = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
  // For a window of 100 x 80 the strips are 0, 0, 100, 1 and 0, 0, 1, 80 in shadow, then 0, 79,
  // 100, 80 and 99, 0, 100, 80 in light. The light ones come last and so own the top-right and
  // bottom-left corners.
  RECT R{0, 0, Width, 1};
  FillRect(DC, &R, Shadow);
  R = RECT{0, 0, 1, Height};
  FillRect(DC, &R, Shadow);
  R = RECT{0, Height - 1, Width, Height};
  FillRect(DC, &R, Light);
  R = RECT{Width - 1, 0, Width, Height};
  FillRect(DC, &R, Light);
  ReleaseDC(Handle(), DC);
}

void TuxCustomGridItemsInnerListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE:
      TuxInnerListBox::WndProc(Message);
      // The inherited call works out the client area first, and one pixel is then taken from each
      // side for the frame. WParam tells which structure LParam points to: the full parameters,
      // whose first rectangle counts, or a single rectangle.
      if (FHasOwnFrame && Message.LParam) {
        RECT* R = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                                 : reinterpret_cast<RECT*>(Message.LParam);
        InflateRect(R, -1, -1);
      }
      return;
    case WM_NCPAINT:
      // The inherited painting goes first, or it could cover the frame.
      TuxInnerListBox::WndProc(Message);
      PaintOwnFrame();
      return;
    case WM_CANCELMODE:
      // Forgets the pressed entry, so a later mouse move starts no drag; the message still goes on
      // to the inherited procedure.
      DragItemIndex = -1;
      break;
    default:
      break;
  }
  TuxInnerListBox::WndProc(Message);
}

void TuxCustomGridItemsInnerListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  TuxCustomGridItemsListBox* L = ItemsListBox();
  if (!L) {
    TuxInnerListBox::DrawItem(Index, Rect, State);
    return;
  }
  const bool Focused = State.Contains(odFocused);
  L->PaintItem(UxCanvas(), Rect, Focused, Index);
  if (Focused) UxCanvas()->DrawFocusRect(Rect);
}

void TuxCustomGridItemsInnerListBox::KeyDown(Word& Key, TShiftState Shift) {
  // The list can hold the keyboard focus while the site runs the drag, so Escape must be caught
  // here to cancel it. The key is zeroed to keep it from doing anything else; without a drag it is
  // handled as usual.
  if (Key == VK_ESCAPE)
    if (TuxCustomGridItemsListBox* L = ItemsListBox())
      if (TuxCustomGridView* V = L->GridView())
        if (TuxGridSite* S = V->Site(); S && S->DragAndDropState() != odsNone) {
          S->FinishDragAndDrop(false);
          Key = 0;
          return;
        }
  TuxInnerListBox::KeyDown(Key, Shift);
}

void TuxCustomGridItemsInnerListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TuxInnerListBox::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Below the last entry this gives -1, which MouseMove reads as no drag pending.
  DragItemIndex = ItemAtPos(TPoint{X, Y}, true);
  DragStartPos = TPoint{X, Y};
}

void TuxCustomGridItemsInnerListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TuxInnerListBox::MouseMove(Shift, X, Y);
  if (DragItemIndex < 0) return;
  // The drag waits only while the mouse is both near the press point and on the same entry. A
  // press on an entry's last pixel row followed by a move of one pixel down onto the next entry
  // starts it at once.
  if (IsPointInDragDetectArea(DragStartPos, X, Y) && ItemAtPos(TPoint{X, Y}, true) == DragItemIndex) return;
  const int Index = DragItemIndex;
  // Cleared before the start, so that mouse moves arriving during the drag do not start a second
  // one.
  DragItemIndex = -1;
  if (TuxCustomGridItemsListBox* L = ItemsListBox()) L->StartItemDragAndDrop(Index, DragStartPos);
}

void TuxCustomGridItemsInnerListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  DragItemIndex = -1;
  TuxInnerListBox::MouseUp(Button, Shift, X, Y);
}

TuxCustomGridItemsListBox::TuxCustomGridItemsListBox(TComponent* AOwner) : TuxListBox(AOwner) {}

void TuxCustomGridItemsListBox::AfterConstruction() {
  TuxListBox::AfterConstruction();
  // A flat list on its page: no border, no hot tracking, in every state.
  for (TuxContainerStyle* S : {Style(), StyleFocused(), StyleHot()}) {
    S->SetBorderStyle(cbsNone);
    S->SetHotTrack(false);
    S->SetTransparentBorder(false);
  }
  if (TuxCustomGridView* V = GridView())
    if (TuxGridControl* G = V->GridControl()) Style()->GetLookAndFeel()->SetMasterLookAndFeel(G->LookAndFeel());
}

void TuxCustomGridItemsListBox::SetParent(TWinControl* AParent) {
  TuxListBox::SetParent(AParent);
  // Given to the style: a container's own font would otherwise win over the parent's.
  if (AParent) Style()->SetFont(AParent->Font());
}

TuxCustomGridCustomizationForm* TuxCustomGridItemsListBox::Form() const {
  return dynamic_cast<TuxCustomGridCustomizationForm*>(Owner());
}

TuxCustomGridView* TuxCustomGridItemsListBox::GridView() const {
  TuxCustomGridCustomizationForm* F = Form();
  return F ? F->GridView() : nullptr;
}

TuxInnerListBoxClass TuxCustomGridItemsListBox::GetInnerListBoxClass() {
  return [](TComponent* Owner) -> TuxInnerListBox* { return new TuxCustomGridItemsInnerListBox(Owner); };
}

void TuxCustomGridItemsListBox::UpdateItemHeight() {
  TuxCustomGridItemsInnerListBox* L = InnerListBox();
  if (!L) return;
  const int H = CalculateItemHeight();
  // Set only on a real change, since a new item height makes a live list's window again.
  if (H != L->ItemHeight()) L->SetItemHeight(H);
}

void TuxCustomGridItemsListBox::RefreshData() {
  if (HandleAllocated()) Invalidate();
}

void TuxCustomGridItemsListBox::PaintDragItem(TuxCanvas* Canvas, const TRect& R, TObject* Item) {
  // The entry may have left the list since the drag began; then nothing is drawn.
  const int Index = Items()->IndexOfObject(Item);
  if (Index < 0) return;
  // The canvas passed in need not be the list's own, so it is given the list's colour and font
  // before the entry is painted.
  Canvas->Brush()->SetColor(GetInnerListBox()->Color());
  Canvas->Font()->Assign(Font());
  PaintItem(Canvas, R, false, Index);
}

bool TuxCustomGridItemsListBox::StartItemDragAndDrop(int Index, const TPoint& Pos) {
  TuxCustomGridView* V = GridView();
  TuxGridSite* S = V ? V->Site() : nullptr;
  TuxCustomGridController* C = V ? V->Controller() : nullptr;
  if (!S || !C || !S->HandleAllocated() || Index < 0 || Index >= Items()->Count()) return false;
  // GetDragAndDropHitTest takes no index, so the dragged entry is made the current one first. It
  // stays selected even if no drag follows.
  SetItemIndex(Index);
  TuxCustomGridHitTest* H = GetDragAndDropHitTest();
  TClass Cls = H ? H->DragAndDropObjectClass() : nullptr;
  if (!Cls) return false;
  // The drag runs in the site's coordinates. With the list's origin at screen (500, 300) and the
  // site's at (200, 100), a press at (10, 20) becomes (510, 320) and then (310, 220).
  const TPoint P = S->ScreenToClient(GetInnerListBox()->ClientToScreen(Pos));
  C->SetDragAndDropObjectClass(Cls);
  // Same order as in the controller's StartDragAndDrop: class, object, Init. Init must come before
  // BeginDragAndDrop, which at once calls the controller to begin the drag.
  if (auto* O = dynamic_cast<TuxCustomGridDragAndDropObject*>(S->GetDragAndDropObject())) O->Init(P, H);
  S->BeginDragAndDrop();
  return true;
}
