// The page control and its tab sheets.
#include "pagecontrol/uxpagecontrol.h"

#include <algorithm>

#include "framework/uxthemes.h"
#include "pagecontrol/uxpcpainter.h"
#include "pagecontrol/uxpcutils.h"
#include "platform/controls/forms.h"
#include "platform/rtl/strings.h"

// ---------------------------------------------------------------------------
// TuxTabSheet

TuxTabSheet::TuxTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  SetAlign(alClient);
  FControlStyle << csAcceptsControls << csNoDesignVisible;
  // A new sheet stays hidden until ChangeActivePage shows it.
  FVisible = false;
  FTabStop = false;
}

// A sheet freed while it still belongs to a page control takes its tab with it and hands the
// active place to a neighbour, all through RemovePage.
TuxTabSheet::~TuxTabSheet() {
  if (FPageControl) FPageControl->RemovePage(this);
}

void TuxTabSheet::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Without these class styles a size change does not by itself redraw the whole sheet;
  // WMWindowPosChanged invalidates it instead.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

// Parent and page control are kept the same: a null parent detaches the sheet through RemovePage,
// a page control takes it in through InsertPage, and any other parent is silently ignored. Both of
// those methods set the real parent with TCustomControl::SetParent.
void TuxTabSheet::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (!AParent) {
    if (FPageControl)
      SetPageControl(nullptr);
    else
      TCustomControl::SetParent(nullptr);
    return;
  }
  auto* PC = dynamic_cast<TuxPageControl*>(AParent);
  if (!PC) return;
  SetPageControl(PC);
}

void TuxTabSheet::SetPageControl(TuxPageControl* Value) {
  if (Value == FPageControl) return;
  // The old page control must let go first, because RemovePage ends by clearing FPageControl and
  // the parent, which would undo an insertion made before it.
  if (FPageControl) FPageControl->RemovePage(this);
  if (Value) Value->InsertPage(this);
}

int TuxTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  const auto& P = FPageControl->FPages;
  return int(std::find(P.begin(), P.end(), this) - P.begin());
}

// Moves the sheet and its tab together, so that FPages[i] still belongs to Tabs(i). Without a page
// control the call does nothing; an index outside 0 to Count - 1 raises EListError before anything
// is moved.
void TuxTabSheet::SetPageIndex(int Value) {
  if (!FPageControl) return;
  TuxPageControl* PC = FPageControl;
  const int Count = PC->PageCount();
  if (Value > Count - 1)
    throw EListError(
        Format("%d is an invalid PageIndex value.  PageIndex must be between 0 and %d", {Value, Count - 1}));
  if (Value < 0) throw EListError(Format("List index out of bounds (%d)", {Value}));
  const int Old = PageIndex();
  if (Old == Value) return;
  // Value is the place in the finished list, so the sheet is taken out first. With A B C D, moving
  // A to 2 gives B C D and then B C A D.
  PC->FPages.erase(PC->FPages.begin() + Old);
  PC->FPages.insert(PC->FPages.begin() + Value, this);
  PC->Tabs()->Move(Old, Value);
  FOwnTab = PC->Tabs()->Tabs(Value);
  SyncTab();
  // The move may have shifted the active page's tab, so it is selected again by its new index.
  // Under the lock CanChangeActivePage agrees without calling OnPageChanging.
  PC->LockChanges();
  TuxTabSheet* Active = PC->FActivePage;
  PC->SetTabIndex(Active && Active->FTabVisible && Active->FOwnTab ? Active->FOwnTab->Index() : -1);
  PC->UnlockChanges();
}

// Copies the sheet's caption, state and image to its tab. During loading it does nothing; Loaded
// calls it for the sheets afterwards.
void TuxTabSheet::SyncTab() {
  if (!FPageControl || !FOwnTab || FPageControl->IsLoading()) return;
  TuxPageControl* PC = FPageControl;
  FOwnTab->SetCaption(Caption());
  FOwnTab->SetEnabled(Enabled());
  FOwnTab->SetImageIndex(FImageIndex);
  FOwnTab->SetHighlighted(FHighlighted);
  FOwnTab->SetVisible(FTabVisible);
  // Tested again after the setters, since RemovePage clears both FPageControl and FOwnTab.
  if (FPageControl == PC && PC->FActivePage == this && FOwnTab) {
    PC->LockChanges();
    // An active sheet with a hidden tab remains the active page, but no tab is selected (-1).
    PC->SetTabIndex(FTabVisible ? FOwnTab->Index() : -1);
    PC->UnlockChanges();
  }
}

void TuxTabSheet::SetHighlighted(bool Value) {
  if (FHighlighted == Value) return;
  FHighlighted = Value;
  SyncTab();
}

void TuxTabSheet::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  SyncTab();
}

void TuxTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  SyncTab();
  // A sole sheet whose tab becomes visible is activated if no page is active, much as InsertPage
  // does for a first sheet.
  if (Value && FPageControl && FPageControl->PageCount() == 1 && !FPageControl->FActivePage)
    FPageControl->SetActivePage(this);
}

void TuxTabSheet::DoHide() {
  if (OnHide) OnHide(this);
}

void TuxTabSheet::DoShow() {
  if (OnShow) OnShow(this);
}

void TuxTabSheet::CMShowingChanged(TMessage& M) {
  TCustomControl::Dispatch(M);
  const bool Now = Showing();
  // The message can arrive without a real change; comparing with the last known state gives one
  // OnShow or OnHide for each change. The new state is stored before the handler runs, so a nested
  // message does not repeat the event.
  if (Now == FWasShowing) return;
  FWasShowing = Now;
  // A handler's error goes to the application and is not passed on.
  try {
    if (Now)
      DoShow();
    else
      DoHide();
  } catch (const Exception&) {
    if (Application)
      Application->HandleException(this);
    else
      throw;
  }
}

void TuxTabSheet::CMEnabledChanged(TMessage& M) {
  TCustomControl::Dispatch(M);
  SyncTab();
}

void TuxTabSheet::CMTextChanged(TMessage& M) {
  TCustomControl::Dispatch(M);
  SyncTab();
}

void TuxTabSheet::CMColorChanged(TMessage& M) {
  TCustomControl::Dispatch(M);
  if (FPageControl) FPageControl->LayoutChanged();
  // The border lies outside the client area, which Invalidate does not reach, so the frame is
  // redrawn separately.
  if (BorderWidth() > 0 && HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  Invalidate();
}

void TuxTabSheet::CMParentColorChanged(TMessage& M) {
  TCustomControl::Dispatch(M);
  if (FPageControl) FPageControl->LayoutChanged();
  Invalidate();
}

// Paints the sheet's background as a piece of the page control's page area, either with the theme
// or with the painter. Without a page control or painter the inherited erasing is used.
void TuxTabSheet::WMEraseBkgnd(TMessage& M) {
  TuxPageControl* PC = FPageControl;
  if (!PC || !PC->Painter()) {
    TCustomControl::Dispatch(M);
    return;
  }
  HDC DC = reinterpret_cast<HDC>(M.WParam);
  TuxPCCustomPainter* P = PC->Painter();
  if (P->IsNativePainting()) {
    // The page control's client rectangle, grown by 2 on each side and moved into the sheet's
    // coordinates. For a rectangle (4, 24, 196, 96) and a sheet at (4, 24) this gives (-2, -2,
    // 194, 74), so the outer 2 pixels of the themed drawing fall outside the sheet.
    TRect R = pcOffset(pcInflate(P->GetClientRect(), 2, 2), -Left(), -Top());
    DrawThemeBackground(kxOpenThemeOfKind(tckTab), DC, 9, 1, R);
    // A nonzero result tells Windows that the background has been erased.
    M.Result = 1;
    return;
  }
  // The page control's painter fills the page in the page control's coordinates.
  POINT Old;
  // With the origin at the sheet's position, the page control's point (10, 30) lands on (6, 6) of
  // a sheet at (4, 24).
  SetWindowOrgEx(DC, Left(), Top(), &Old);
  auto* C = static_cast<TControlCanvas*>(PC->TCustomControl::Canvas());
  // The painter draws on the page control's own canvas, which is lent this message's DC for the
  // call. Restore must run on failure too, or the canvas would keep a DC that is not its own and
  // stay locked.
  C->FreeHandle();
  C->Lock();
  C->SetHandle(DC);
  auto Restore = [&] {
    C->SetHandle(nullptr);
    C->Unlock();
    SetWindowOrgEx(DC, Old.x, Old.y, nullptr);
  };
  try {
    P->FillPageArea();
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
  M.Result = 1;
}

void TuxTabSheet::WMNCPaint(TMessage& M) {
  if (FPageControl && FPageControl->Painter() && FPageControl->Painter()->IsNativePainting() && BorderWidth() > 0 &&
      HandleAllocated()) {
    HDC DC = GetWindowDC(Handle());
    const TRect Outer = pcRect(0, 0, Width(), Height());
    const TRect Inner = pcInflate(Outer, -BorderWidth(), -BorderWidth());
    // The window DC covers the client area as well, so the inside is cut out and just the border
    // ring is painted. For a 100 x 80 sheet with a border of 3, the excluded part is (3, 3, 97,
    // 77).
    ExcludeClipRect(DC, Inner.left, Inner.top, Inner.right, Inner.bottom);
    DrawThemeBackground(kxOpenThemeOfKind(tckTab), DC, 9, 1, Outer);
    ReleaseDC(Handle(), DC);
    M.Result = 0;
    return;
  }
  TCustomControl::Dispatch(M);
}

void TuxTabSheet::WMWindowPosChanged(TMessage& M) {
  TCustomControl::Dispatch(M);
  // The background depends on where the sheet lies in the page control, so a moved or resized
  // sheet must be painted afresh.
  Invalidate();
}

// ---------------------------------------------------------------------------
// TuxPageControl

TuxPageControl::TuxPageControl(TComponent* AOwner) : TuxCustomTabControl(AOwner) {}

TuxPageControl::~TuxPageControl() {
  // Sheets freed later must not call back.
  for (TuxTabSheet* P : FPages) {
    P->FPageControl = nullptr;
    P->FOwnTab = nullptr;
  }
  FPages.clear();
  FActivePage = nullptr;
}

void TuxPageControl::SetParentBackground(bool Value) {
  if (Value)
    FControlStyle << csParentBackground;
  else
    FControlStyle >> csParentBackground;
  Invalidate();
}

TuxTabSheet* TuxPageControl::Pages(int Index) const {
  if (Index < 0 || Index >= PageCount()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  return FPages[std::size_t(Index)];
}

// Tabs and pages share their indexes, so a tab index picks the page directly. Unlike Pages, an
// index out of range gives null, not an error.
TControl* TuxPageControl::GetPage(int TabIndex) {
  return TabIndex >= 0 && TabIndex < PageCount() ? FPages[std::size_t(TabIndex)] : nullptr;
}

// Walks round the list, trying the starting page last: from page 2 of 3 going forward, the order
// is 0, 1, 2. If no page qualifies, the starting page is returned even if hidden or disabled, so
// callers must compare the result with Current. Null is returned just for an empty list.
TuxTabSheet* TuxPageControl::FindNextPage(TuxTabSheet* Current, bool GoForward, bool CheckTabVisible) const {
  const int Count = PageCount();
  if (Count == 0) return nullptr;
  int Start = int(std::find(FPages.begin(), FPages.end(), Current) - FPages.begin());
  // A Current that is null or not in the list starts at the far end. With 3 pages, forward starts
  // at 2 and tries 0 first; backward starts at 0 and tries 2 first.
  if (Start >= Count) Start = GoForward ? Count - 1 : 0;
  int I = Start;
  do {
    I = GoForward ? (I + 1) % Count : (I + Count - 1) % Count;
    TuxTabSheet* P = FPages[std::size_t(I)];
    if (!CheckTabVisible || (P->TabVisible() && P->Enabled())) return P;
  } while (I != Start);
  return FPages[std::size_t(Start)];
}

void TuxPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  TuxTabSheet* P = FindNextPage(FActivePage, GoForward, CheckTabVisible);
  if (P && P != FActivePage) SetActivePage(P);
}

void TuxPageControl::InsertPage(TuxTabSheet* Page) {
  if (!HandleAllocated() && (Parent() || ParentWindow()) && !IsLoading()) HandleNeeded();
  // While this is set, ImageListChanged does not pass image indexes to the tabs, as the new sheet
  // and its tab are not yet joined.
  FInsertingPage = true;
  try {
    FPages.push_back(Page);
    Page->FPageControl = this;
    // The inherited method is called directly: with FPageControl already set, the sheet's own
    // SetParent would find nothing to change and return without setting the parent.
    Page->TCustomControl::SetParent(this);
    Tabs()->Add(Page->Caption());
    // Add appends, so the last tab is the new one, at the same index as the sheet in FPages.
    Page->FOwnTab = Tabs()->Tabs(Tabs()->Count() - 1);
  } catch (...) {
    FInsertingPage = false;
    throw;
  }
  FInsertingPage = false;
  Page->SyncTab();
  if (!IsLoading() && !FActivePage) SetActivePage(Page);
}

void TuxPageControl::RemovePage(TuxTabSheet* Page) {
  auto It = std::find(FPages.begin(), FPages.end(), Page);
  if (It == FPages.end()) return;
  const bool WasActive = Page == FActivePage;
  // The neighbour must be found while the sheet is still in the list. In the designer hidden and
  // disabled sheets count too. Getting the sheet itself back means there is no suitable neighbour.
  TuxTabSheet* Next = FindNextPage(Page, true, !IsDesigning());
  if (Next == Page) Next = nullptr;
  FPages.erase(It);
  TuxTab* Tab = Page->FOwnTab;
  // Cleared before the tab is deleted, so that a SyncTab call during the deletion finds no tab to
  // touch.
  Page->FOwnTab = nullptr;
  if (Tab && Tab->Tabs() == Tabs()) Tabs()->Delete(Tab->Index());
  if (IsDestroying()) {
    if (WasActive) FActivePage = nullptr;
  } else if (WasActive) {
    LockChanges();
    SetTabIndex(-1);
    UnlockChanges();
    // Called outside the lock, so OnPageChanging can run for the neighbour.
    SetActivePage(Next);
  } else {
    // Removing another sheet keeps the page that is shown.
    LockChanges();
    // Deleting an earlier tab shifts the later ones: with the third of three pages active,
    // removing the first moves the selection from index 2 to 1.
    SetTabIndex(FActivePage && FActivePage->TabVisible() && FActivePage->FOwnTab ? FActivePage->FOwnTab->Index() : -1);
    UnlockChanges();
  }
  // If the change to the neighbour was refused, the removed sheet would still be recorded as
  // active.
  if (FActivePage == Page) FActivePage = nullptr;
  Page->FPageControl = nullptr;
  Page->TCustomControl::SetParent(nullptr);
}

// Asks OnPageChanging for permission. Changes made under a lock, while loading or in the designer
// are allowed without asking.
bool TuxPageControl::CanChangeActivePage(TuxTabSheet* Page) {
  bool Allow = true;
  if (ChangeLockCount() > 0 || IsLoading() || IsDesigning()) return true;
  if (OnPageChanging) OnPageChanging(this, Page, Allow);
  return Allow;
}

// Calls the inherited Change on purpose: this class's own Change would choose the page from
// TabIndex, which SetActivePage updates later than this call.
void TuxPageControl::PageChanged() { TuxCustomTabControl::Change(); }

void TuxPageControl::ChangeActivePage(TuxTabSheet* Page) {
  if (Page == FActivePage) return;
  // Event handlers may free the page control. The shared token outlives it and tells whether the
  // members can still be used.
  std::shared_ptr<bool> Alive = AliveToken();
  if (!CanChangeActivePage(Page) || !*Alive) return;
  TCustomForm* F = GetParentForm(this);
  TuxTabSheet* Old = FActivePage;
  // Focus inside the old sheet is first moved to the sheet itself, before it is hidden. If the
  // form does not accept that, the old page's tab is selected again and the change is given up.
  if (F && Old && F->ActiveControl() && Old->ContainsControl(F->ActiveControl())) {
    F->SetActiveControl(Old);
    if (F->ActiveControl() != Old) {
      LockChanges();
      SetTabIndex(Old->FOwnTab && Old->TabVisible() ? Old->FOwnTab->Index() : -1);
      UnlockChanges();
      return;
    }
  }
  TWinControl* NewFocus = nullptr;
  if (F && Old && F->ActiveControl() == Old) {
    // Focus goes to the new sheet if it can take it, otherwise to the page control. It is moved
    // after the new sheet has been shown.
    if (Page && Page->Enabled() && Visible() && Enabled() && Parent() && Parent()->CanFocus())
      NewFocus = Page;
    else
      NewFocus = this;
  }
  if (Old) Old->SetVisible(false);
  if (Page) {
    Page->BringToFront();
    Page->SetVisible(true);
    Page->Invalidate();
  }
  if (NewFocus && F) F->SetActiveControl(NewFocus);
  FActivePage = Page;
  PageChanged();
  if (!*Alive) return;
  // Once the sheet has the focus, it passes on to the first control inside it.
  if (F && Page && F->ActiveControl() == Page) Page->SelectFirst();
  if (IsDesigning()) NotifyDesignerModified();
}

// Changes the page first and then brings the tab into line. A sheet of another page control is
// ignored, and a refused change leaves the selection alone.
void TuxPageControl::SetActivePage(TuxTabSheet* Page) {
  if (Page && Page->FPageControl != this) return;
  ChangeActivePage(Page);
  if (FActivePage != Page) return;
  LockChanges();
  SetTabIndex(Page && Page->TabVisible() && Page->FOwnTab ? Page->FOwnTab->Index() : -1);
  UnlockChanges();
}

// The opposite direction to SetActivePage: the page follows the selected tab, and no selected tab
// means no page.
void TuxPageControl::UpdateActivePage() {
  const int I = TabIndex();
  SetActivePage(I >= 0 && I < PageCount() ? FPages[std::size_t(I)] : nullptr);
}

bool TuxPageControl::CanChange(int NewTabIndex) {
  if (!TuxCustomTabControl::CanChange(NewTabIndex)) return false;
  return CanChangeActivePage(NewTabIndex >= 0 && NewTabIndex < PageCount() ? FPages[std::size_t(NewTabIndex)]
                                                                          : nullptr);
}

void TuxPageControl::Change() {
  // CanChange has already asked OnPageChanging about a tab change; the lock keeps UpdateActivePage
  // from asking again.
  LockChanges();
  try {
    UpdateActivePage();
  } catch (...) {
    UnlockChanges();
    throw;
  }
  UnlockChanges();
  TuxCustomTabControl::Change();
}

void TuxPageControl::LayoutChanged() {
  TuxCustomTabControl::LayoutChanged();
  // The active sheet paints the page area in its own window, so it has to be redrawn whenever the
  // layout changes.
  if (FActivePage) FActivePage->Invalidate();
}

void TuxPageControl::CloseTab() {
  // The sheet's destructor calls RemovePage, which deletes the tab and activates the next page.
  if (FActivePage) delete FActivePage;
}

void TuxPageControl::ImageListChanged() {
  if (!FInsertingPage)
    for (TuxTabSheet* P : FPages)
      if (P->FOwnTab) P->FOwnTab->SetImageIndex(P->ImageIndex());
  TuxCustomTabControl::ImageListChanged();
}

// A click takes the focus only on the tab of the active page.
bool TuxPageControl::CanFocusOnClickAt(int X, int Y) {
  if (!TuxCustomTabControl::CanFocusOnClickAt(X, Y)) return false;
  const int T = TabAt(X, Y);
  // T counts visible tabs, so it cannot be compared with a page index: with the first tab hidden,
  // visible tab 0 is tab 1. The tab objects are compared instead.
  return T != -1 && FActivePage && FActivePage->FOwnTab && VisibleTab(T) == FActivePage->FOwnTab;
}

void TuxPageControl::ShowControl(TControl* AControl) {
  if (auto* P = dynamic_cast<TuxTabSheet*>(AControl))
    if (P->FPageControl == this) SetActivePage(P);
  TuxCustomTabControl::ShowControl(AControl);
}

// Reports the sheets in page order, and just those owned by Root.
void TuxPageControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TuxTabSheet* P : FPages)
    if (P->Owner() == Root) Proc(P);
}

void TuxPageControl::SetChildOrder(TComponent* Child, int Order) {
  if (auto* P = dynamic_cast<TuxTabSheet*>(Child))
    if (P->FPageControl == this) P->SetPageIndex(Order);
}

void TuxPageControl::AlignControls(TControl* AControl, TRect& Rect) {
  TuxCustomTabControl::AlignControls(AControl, Rect);
  // A themed border is drawn by WMNCPaint, outside the client area, so it needs a frame redraw
  // after aligning.
  if (FActivePage && FActivePage->HandleAllocated() && FActivePage->BorderWidth() > 0 && Painter() &&
      Painter()->IsNativePainting())
    RedrawWindow(FActivePage->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TuxPageControl::Loaded() {
  TuxCustomTabControl::Loaded();
  // SyncTab did nothing during loading, so the tabs catch up here. The loop runs over a copy,
  // which stays valid if FPages changes meanwhile.
  for (TuxTabSheet* P : std::vector<TuxTabSheet*>(FPages)) P->SyncTab();
  if (!IsDesigning() && FActivePage && !FActivePage->Enabled()) {
    // Still part of loading: no events.
    LockChanges();
    SetActivePage(nullptr);
    UnlockChanges();
  }
}

// ---------------------------------------------------------------------------
// published settings

void uxInitPageControl() {
  // Later calls return at once, so classes and properties are registered a single time.
  static bool Done = false;
  if (Done) return;
  Done = true;
  uxInitTabControl();
  RegisterClasses({TuxPageControl::StaticClass(), TuxTabSheet::StaticClass()});
  RegisterProps<TuxTabSheet>([](TPropBuilder<TuxTabSheet>& p) {
    // The page control places, sizes and shows its sheets.
    p.Prop("Left", &TControl::Left, &TControl::SetLeft).Stored(false);
    p.Prop("Top", &TControl::Top, &TControl::SetTop).Stored(false);
    p.Prop("Width", &TControl::Width, &TControl::SetWidth).Stored(false);
    p.Prop("Height", &TControl::Height, &TControl::SetHeight).Stored(false);
    PublishControlProps(p,
                        "BorderWidth Caption Color Constraints DragMode Enabled Font ParentColor ParentFont "
                        "ParentShowHint PopupMenu ShowHint OnContextPopup OnDragDrop OnDragOver OnEndDrag OnEnter "
                        "OnExit OnMouseDown OnMouseMove OnMouseUp OnResize OnStartDrag",
                        TControlPropDefaults{clWindow, true, false, false});
    p.Prop("Visible", &TControl::Visible, &TControl::SetVisible).Stored(false);
    p.Prop("Highlighted", &TuxTabSheet::Highlighted, &TuxTabSheet::SetHighlighted).Default(false);
    p.Prop("ImageIndex", &TuxTabSheet::ImageIndex, &TuxTabSheet::SetImageIndex).Default(-1);
    // Not stored, because GetChildren already lists the sheets in page order.
    p.Prop("PageIndex", &TuxTabSheet::PageIndex, &TuxTabSheet::SetPageIndex).Stored(false);
    p.Prop("TabVisible", &TuxTabSheet::TabVisible, &TuxTabSheet::SetTabVisible).Default(true);
    p.Prop("OnHide", &TuxTabSheet::OnHide, &TuxTabSheet::OnHide);
    p.Prop("OnShow", &TuxTabSheet::OnShow, &TuxTabSheet::OnShow);
  });
  RegisterProps<TuxPageControl>([](TPropBuilder<TuxPageControl>& p) {
    const TControlPropDefaults Defaults{clWindow, true, true, true};
    PublishControlProps(p,
                        "Align Anchors BiDiMode Color Constraints DragCursor DragKind DragMode Enabled Font "
                        "ParentBiDiMode ParentColor ParentFont ParentShowHint ShowHint TabOrder Visible",
                        Defaults);
    p.Prop("ParentBackground", &TuxPageControl::ParentBackground, &TuxPageControl::SetParentBackground)
        .Default(true);
    p.Prop("ActivePage", &TuxPageControl::ActivePage, &TuxPageControl::SetActivePage);
    PublishTabControlProps(p);
    PublishControlProps(p,
                        "DockSite OnContextPopup OnDockDrop OnDockOver OnDragDrop OnDragOver OnEndDock OnEndDrag "
                        "OnEnter OnExit OnGetSiteInfo OnMouseDown OnMouseMove OnMouseUp OnResize OnStartDock "
                        "OnStartDrag OnUnDock",
                        Defaults);
    PublishTabControlEvents(p);
    p.Prop("OnPageChanging", &TuxPageControl::OnPageChanging, &TuxPageControl::OnPageChanging);
  });
}
