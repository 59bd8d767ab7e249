// The controller's hints for clipped texts and its part of both kinds of drag
// and drop, and the site's hand-over of drags to the controller.
#include "grid/uxgridcells.h"
#include "grid/uxgriddrag.h"
#include "grid/uxgridpopup.h"
#include "platform/controls/forms.h"

// ---------------------------------------------------------------------------
// hints

TuxCustomGridController::~TuxCustomGridController() {
  // The order matters: freeing the form runs its destructor, which calls back into this
  // controller, and HideHint stops the timer and the mouse tracking that have this object as their
  // target before the hint window is deleted.
  FreeCustomizationForm();
  HideHint();
  delete FHintWindow;
  delete FDesignController;
}

// ---------------------------------------------------------------------------
// design time

TClass TuxCustomGridController::GetDesignControllerClass() { return TuxGridDesignController::StaticClass(); }

TuxGridDesignController* TuxCustomGridController::DesignController() {
  // Created on first use and only at design time. At run time the result stays null, so callers
  // must test it.
  if (!FDesignController && GridView()->ComponentState().Contains(csDesigning)) {
    TClass Cls = GetDesignControllerClass();
    // The static_cast below rests on this test: a class that does not descend from
    // TuxGridDesignController, or has no Create, is passed over for the standard one.
    if (Cls && Cls->InheritsFrom(TuxGridDesignController::StaticClass()) && Cls->Create)
      FDesignController = static_cast<TuxGridDesignController*>(Cls->Create(this));
    else
      FDesignController = new TuxGridDesignController(this);
  }
  return FDesignController;
}

IuxGridDesignerLink* TuxGridDesignController::Link() const {
  TuxGridControl* C = Controller->Control();
  return C ? C->DesignerLink : nullptr;
}

TPersistent* TuxGridDesignController::PatternObject(TPersistent* Object) const {
  // The designer is always asked about the pattern object in place of the object itself. Object is
  // used as it stands when the controller names no pattern or one that is not persistent.
  auto* P = dynamic_cast<TPersistent*>(Controller->GetPatternObject(Object));
  return P ? P : Object;
}

bool TuxGridDesignController::IsObjectSelected(TPersistent* Object) {
  IuxGridDesignerLink* L = Link();
  return L && L->IsObjectSelected(PatternObject(Object));
}

void TuxGridDesignController::SelectObject(TPersistent* Object, bool ClearSelection) {
  if (IuxGridDesignerLink* L = Link()) L->SelectObject(PatternObject(Object), ClearSelection);
}

void TuxGridDesignController::UnselectObject(TPersistent* Object) {
  if (IuxGridDesignerLink* L = Link()) L->UnselectObject(PatternObject(Object));
}

TClass TuxCustomGridController::GetHintWindowClass() { return HintWindowClass; }

bool TuxCustomGridController::CanShowHint() {
  // No hint stands over an open pop-up of the grid.
  if (uxGridPopupShown()) return false;
  TuxGridSite* S = Site();
  if (!S || !S->HandleAllocated() || !IsWindowVisible(S->Handle())) return false;
  TCustomForm* F = GetParentForm(S);
  // An inactive parent form suppresses the hint, except for an MDI main form while the application
  // is active, since there an MDI child can hold the activation.
  if (F && !F->Active() && !(Application && Application->Active() && F->FormStyle() == fsMDIForm)) return false;
  POINT P{};
  GetCursorPos(&P);
  // Passes only when the site's own window is the topmost one under the cursor, so a window lying
  // over the site, or a cursor outside it, also ends the hint.
  return WindowFromPoint(P) == S->Handle();
}

bool TuxCustomGridController::PtInHintArea(const TPoint& P) {
  // A view cell decides for itself which points keep its hint. For other sources the area given to
  // ShowHint counts, and an empty area stands for the site's whole client area.
  if (auto* Cell = dynamic_cast<TuxCustomGridViewCellViewInfo*>(FHintCellViewInfo)) return Cell->IsHintPoint(P);
  TRect R = FHintAreaBounds;
  if (IsRectEmpty(&R) && Site()) R = Site()->ClientRect();
  return PtInRect(&R, P);
}

void TuxCustomGridController::ShowHint(const TRect& HintArea, const TRect& TextBounds, TObject* Cell, TFont* Font,
                                       bool MultiLine, const AnsiString& Text) {
  if (!CanShowHint()) return;
  TClass Cls = GetHintWindowClass();
  const bool OfClass = FHintWindow && FHintWindow->ClassType() == Cls;
  if (OfClass && FHintWindow->HandleAllocated() && IsWindowVisible(FHintWindow->Handle())) {
    // The same text at the same place is left alone, so repeated calls during mouse moves do not
    // make the hint flicker. Otherwise the tracking of the old area ends before a new one begins.
    if (FHintWindow->Caption() == Text && EqualRect(&FHintTextBounds, &TextBounds)) return;
    EndMouseTracking(this);
  }
  if (!OfClass) {
    delete FHintWindow;
    FHintWindow = nullptr;
    // If the class has no Create, or makes something that is not a hint window, the object is
    // discarded and a plain THintWindow takes its place, so FHintWindow is never null after this
    // block.
    TObject* O = Cls && Cls->Create ? Cls->Create(nullptr) : nullptr;
    FHintWindow = dynamic_cast<THintWindow*>(O);
    if (!FHintWindow) {
      delete O;
      FHintWindow = new THintWindow(nullptr);
    }
    if (Application) FHintWindow->SetColor(Application->HintColor());
  }
  if (Font) FHintWindow->Font()->Assign(Font);
  // A multi-line text wraps at the width of its cell text. A single-line one gets a limit so large
  // that it is not wrapped.
  TRect R = FHintWindow->CalcHintRect(MultiLine ? TextBounds.right - TextBounds.left : 107374182, Text, nullptr);
  R.right -= 6;
  R.bottom -= 2;
  // Example with one-pixel system borders: a calculated 86 x 19 is trimmed to 80 x 17, moved to a
  // text corner at screen (100, 50) as 100, 50, 180, 67, and grown by 3 on each side to 97, 47,
  // 183, 70. If it fits the desktop it stays there, and the bottom then goes up to 66.
  const TPoint At = Site()->ClientToScreen(TPoint{TextBounds.left, TextBounds.top});
  OffsetRect(&R, At.x, At.y);
  InflateRect(&R, GetSystemMetrics(SM_CXBORDER) + 2, GetSystemMetrics(SM_CYBORDER) + 2);
  MakeVisibleOnDesktop(R, TPoint{R.left, R.top});
  R.bottom -= 4;
  FHintWindow->ActivateHint(R, Text);
  // These three are what the next ShowHint compares with and what PtInHintArea reads; HideHint
  // clears them.
  FHintTextBounds = TextBounds;
  FHintAreaBounds = HintArea;
  FHintCellViewInfo = Cell;
  BeginMouseTracking(Site(), HintArea, this);
  // Mouse tracking alone does not notice a pop-up opening or the form losing activation, so
  // CanShowHint is asked again every 100 ms. One timer serves successive hints until HideHint
  // frees it.
  if (!FHintCheckTimer) {
    FHintCheckTimer = new TuxTimer(nullptr);
    FHintCheckTimer->SetInterval(100);
    FHintCheckTimer->SetOnTimer(TNotifyEvent(this, &TuxCustomGridController::HintCheckTimerHandler));
    FHintCheckTimer->SetEnabled(true);
  }
}

void TuxCustomGridController::HintCheckTimerHandler(TObject*) {
  if (!CanShowHint()) HideHint();
}

void TuxCustomGridController::HideHint() {
  FreeAndNil(FHintCheckTimer);
  EndMouseTracking(this);
  FHintCellViewInfo = nullptr;
  FHintAreaBounds = TRect{};
  FHintTextBounds = TRect{};
  // Only the window handle goes; the object is kept, and the next ShowHint uses it again if the
  // class is still the same.
  if (FHintWindow) FHintWindow->ReleaseHandle();
}

// ---------------------------------------------------------------------------
// the own drag-and-drop

TuxDragAndDropObject* TuxCustomGridController::DragAndDropObject() {
  return Site() ? Site()->GetDragAndDropObject() : nullptr;
}

bool TuxCustomGridController::IsDragAndDropRunning() {
  return Site() && Site()->DragAndDropState() == odsDragging;
}

void TuxCustomGridController::NotifyDesigner() {
  if (Site()) Site()->NotifyDesignerModified();
}

void TuxCustomGridController::SetDragAndDropObjectClass(TClass Value) {
  if (Site()) Site()->SetDragAndDropObjectClass(Value);
}

bool TuxCustomGridController::StartDragAndDrop(const TPoint& P) {
  TuxCustomGridHitTest* H = ViewInfo()->GetHitTest(P);
  // The hit test must belong to this view and name a drag class. A null class means that nothing
  // can be dragged from this spot.
  if (!H || !IsHitTestOfView(H)) return false;
  TClass Cls = H->DragAndDropObjectClass();
  if (!Cls) return false;
  HideHint();
  // The class is set before the object is asked for, and Init gives the object its starting point
  // and hit test before the site begins the drag.
  SetDragAndDropObjectClass(Cls);
  if (auto* O = dynamic_cast<TuxCustomGridDragAndDropObject*>(DragAndDropObject())) O->Init(P, H);
  return true;
}

bool TuxCustomGridController::GetDesignHitTest(TuxCustomGridHitTest* HitTest) {
  // At design time the spots that can be dragged are the ones that take the mouse for themselves.
  return HitTest && HitTest->DragAndDropObjectClass() != nullptr;
}

void TuxCustomGridController::BeforePaint() {
  // Works as a pair with AfterPaint: the drag image is taken off before the site paints and put
  // back afterwards. Otherwise the painting would mix with an image that lies on the same pixels.
  if (IsDragAndDropRunning())
    if (auto* O = dynamic_cast<TuxCustomGridDragAndDropObject*>(Site()->GetDragAndDropObject())) O->HideDragImage();
}

void TuxCustomGridController::AfterPaint() {
  if (IsDragAndDropRunning())
    if (auto* O = dynamic_cast<TuxCustomGridDragAndDropObject*>(Site()->GetDragAndDropObject())) O->ShowDragImage();
}

// ---------------------------------------------------------------------------
// scrolling and keys

void TuxCustomGridController::UpdateScrollBars() {
  if (Site()) Site()->UpdateScrollBars();
}

void TuxCustomGridController::SetScrollBarInfo(TScrollBarKind Kind, int Min, int Max, int Step, int Page, int Pos,
                                               bool AllowShow, bool AllowHide) {
  if (Site()) Site()->SetScrollBarInfo(Kind, Min, Max, Step, Page, Pos, AllowShow, AllowHide);
}

void TuxCustomGridController::CheckCoordinatesGuarded() {
  // The earlier value is put back rather than false, so a nested call leaves the outer call's flag
  // set. The catch block does the same on an exception and passes it on.
  const bool Was = IsCheckingCoordinates;
  IsCheckingCoordinates = true;
  try {
    CheckCoordinates();
  } catch (...) {
    IsCheckingCoordinates = Was;
    throw;
  }
  IsCheckingCoordinates = Was;
}

bool TuxCustomGridController::IsSysCharConsumedByMaster(Word CharCode) {
  // A detail view offers the character to its master view first. A view without a master consumes
  // nothing here.
  TuxCustomGridView* M = GridView()->MasterGridView();
  return M && M->Controller()->ProcessDetailDialogChar(GridView(), CharCode);
}

void TuxCustomGridController::WndProc(TMessage& Message) {
  // Zeroing the message keeps the site's inherited window procedure, which runs next, from
  // handling the same character again.
  if (Message.Msg == CN_BASE + WM_SYSCHAR && IsSysCharConsumedByMaster(Word(Message.WParam))) Message.Msg = 0;
}

void TuxGridSite::WndProc(TMessage& Message) {
  // A window going away in the middle of a drag first takes the drag's
  // image and arrows off the screen, while what lies under them is still there.
  if (Message.Msg == WM_DESTROY && DragAndDropState() != odsNone) FinishDragAndDrop(false);
  // The controller comes first because it may change Message, and the inherited procedure must see
  // the changed one.
  Controller()->WndProc(Message);
  TuxControl::WndProc(Message);
}

TuxWheelScrollKind TuxGridSite::GetMouseWheelScrollingKind() { return Controller()->GetMouseWheelScrollingKind(); }
bool TuxGridSite::HidesScrollBarWhenContentFits(TScrollBarKind Kind) {
  return Controller()->HidesScrollBarWhenContentFits(Kind);
}
void TuxGridSite::InitScrollBarsParameters() { Controller()->InitScrollBarsParameters(); }
void TuxGridSite::Scroll(TScrollBarKind Kind, TScrollCode Code, int& Pos) { Controller()->Scroll(Kind, Code, Pos); }

TRect TuxGridSite::GetHScrollBarBounds() {
  // The inherited bounds are the starting value, which the view info then adjusts in place.
  TRect R = TuxControl::GetHScrollBarBounds();
  FViewInfo->GetHScrollBarBounds(R);
  return R;
}

void TuxGridSite::UpdateScrollBars() {
  // Skipped during a calculation, when the sizes the scroll bars depend on are not settled yet,
  // and for a view that is not visible.
  if (FViewInfo->IsCalculating()) return;
  if (GridView()->IsVisible()) TuxControl::UpdateScrollBars();
}

// ---------------------------------------------------------------------------
// the site's drags

void TuxGridSite::MouseLeave(TControl* AControl) {
  // The inherited call can run handlers that destroy this site. The token outlives it and tells
  // whether Controller() may still be reached.
  auto Alive = AliveToken();
  TuxControl::MouseLeave(AControl);
  if (*Alive) Controller()->MouseLeave();
}

void TuxGridSite::CancelMouseOperations() {
  TuxControl::CancelMouseOperations();
  Controller()->CancelMouseOperations();
}

bool TuxGridSite::GetDesignHitTest(int X, int Y, TShiftState Shift) {
  if (TuxControl::GetDesignHitTest(X, Y, Shift)) return true;
  TuxGridControl* C = Container();
  // While updates are locked the layout may be out of date, so no hit test is made on it.
  if (C && C->IsUpdateLocked()) return false;
  return Controller()->GetDesignHitTest(ViewInfo()->GetHitTest(X, Y));
}

bool TuxGridSite::CanDrag(int X, int Y) { return TuxControl::CanDrag(X, Y) && Controller()->CanDrag(X, Y); }

bool TuxGridSite::StartDragAndDrop(const TPoint& P) { return Controller()->StartDragAndDrop(P); }

void TuxGridSite::BeginDragAndDrop() {
  Controller()->BeginDragAndDrop();
  TuxControl::BeginDragAndDrop();
}

void TuxGridSite::DragAndDrop(const TPoint& P, bool& Accepted) {
  // The inherited part goes first here, so the controller has the last word on Accepted. At the
  // begin and the end of a drag the controller goes first.
  TuxControl::DragAndDrop(P, Accepted);
  Controller()->DragAndDrop(P, Accepted);
}

void TuxGridSite::EndDragAndDrop(bool Accepted) {
  Controller()->EndDragAndDrop(Accepted);
  TuxControl::EndDragAndDrop(Accepted);
}

void TuxGridSite::DoStartDrag(TDragObject*& DragObject) {
  // The controller is called on both sides of the inherited start: once before a drag object is
  // settled, and once with the object that came out of it.
  Controller()->BeforeStartDrag();
  TuxControl::DoStartDrag(DragObject);
  Controller()->StartDrag(DragObject);
}

void TuxGridSite::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  // The inherited handling fills Accept first, and the controller then starts from that answer.
  TuxControl::DragOver(Source, X, Y, State, Accept);
  Controller()->DragOver(Source, X, Y, State, Accept);
}

void TuxGridSite::DragDrop(TObject* Source, int X, int Y) {
  // The controller handles the drop before the inherited call; DoEndDrag keeps the same order.
  Controller()->DragDrop(Source, X, Y);
  TuxControl::DragDrop(Source, X, Y);
}

void TuxGridSite::DoEndDrag(TObject* Target, int X, int Y) {
  Controller()->EndDrag(Target, X, Y);
  TuxControl::DoEndDrag(Target, X, Y);
}

void TuxGridSite::DrawDragImage(TuxCanvas* ACanvas, const TRect& R) { Controller()->DrawDragImage(ACanvas, R); }
TSize TuxGridSite::GetDragImagesSize() { return Controller()->GetDragImagesSize(); }
bool TuxGridSite::HasDragImages() { return Controller()->HasDragImages(); }
