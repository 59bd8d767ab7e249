// The dock panel: what may dock onto it and which structure that builds, its
// zones, its border and caption that give way to an enclosing tab container,
// and its optional single tab.
#include "docking/kxdockpanel.h"

#include <cstdlib>

#include "docking/kxdockinternal.h"
#include "docking/kxdockpainters.h"


// Decides which controls may dock onto a panel and which structure then takes them: the container
// the panel already sits in, a new tab container or a new side container. CanDockHost and
// CreateLayout put the same CanContainerDockHost question to the container, so the two must stay
// in step. CalculateNC derives the tab rectangles that NCPaint draws and IsTabPoint tests, so hit
// testing relies on the latest frame calculation. A press on the single tab is remembered in
// FTabPressed until a mouse move starts docking or the button is released.
TkxDockPanel::TkxDockPanel(TComponent* AOwner) : TkxCustomDockControl(AOwner) {
  FUseDoubleBufferNC = true;
  SetBounds(0, 0, 185, 140);
}

void TkxDockPanel::SetShowSingleTab(bool Value) {
  if (Value == FShowSingleTab) return;
  FShowSingleTab = Value;
  // CalculateNC reserves room for the tab by this flag, so the frame has to follow the change.
  NCChanged(false);
}

void TkxDockPanel::SetTabPosition(TkxTabContainerTabsPosition Value) {
  if (Value == FTabPosition) return;
  FTabPosition = Value;
  NCChanged(false);
}

void TkxDockPanel::ValidateInsert(TComponent* AComponent) {
  if (dynamic_cast<TkxCustomDockControl*>(AComponent))
    kxDockingError(kxsCannotInsertIntoPanel, AComponent->ClassName());
}

void TkxDockPanel::SetParent(TWinControl* AParent) {
  if (AParent == Parent()) return;
  // During a layout change, destruction or loading the parent is set directly. Null, a dock
  // control or, for an auto-hidden panel, the auto-hide container will do; another parent throws
  // before anything has changed.
  if (LayoutLocked() || IsDestroying() || (AParent && AParent->ComponentState().Contains(csLoading))) {
    const bool Allowed = !AParent || dynamic_cast<TkxCustomDockControl*>(AParent) ||
                         (AutoHide() && dynamic_cast<TkxDockSiteAutoHideContainer*>(AParent));
    if (!Allowed) kxDockingError(kxsCannotSetParent);
    TkxCustomDockControl::SetParent(AParent);
    return;
  }
  // Code that sets Parent docks the panel, or floats it where it is.
  if (auto* Site = dynamic_cast<TkxCustomDockControl*>(AParent)) {
    // The first type the site accepts wins. An empty layout site can take the panel as client,
    // while one with children refuses that and is asked for the left side next.
    for (TkxDockingType T : {dtClient, dtLeft, dtTop, dtRight, dtBottom})
      if (Site->CanDockHost(this, T)) {
        DockTo(Site, T, -1);
        return;
      }
  }
  // Left and Top are relative to a parent, so its client origin is added: (10, 20) in a parent
  // whose client area starts at (300, 200) floats at (310, 220). A dock control that refused all
  // five types ends up here too.
  TPoint P(Left(), Top());
  if (TWinControl* Base = AParent ? AParent : Parent()) {
    const TPoint O = Base->ClientOrigin();
    P = TPoint(P.x + O.x, P.y + O.y);
  }
  MakeFloating(P.x, P.y);
}

bool TkxDockPanel::CanDockHost(TkxCustomDockControl* AControl, TkxDockingType ADockType) {
  if (!TkxCustomDockControl::CanDockHost(AControl, ADockType)) return false;
  if (TkxContainerDockSite* C = Container()) {
    // The container's own consent is enough. Otherwise a new container would be nested in the
    // panel's place, and the options decide whether that combination is permitted.
    if (C->CanContainerDockHost(ADockType)) return true;
    const TkxDockingOptions O = Options();
    if (dynamic_cast<TkxTabContainerDockSite*>(C))
      return O.Contains(doSideContainerCanInTabContainer) && kxIsSideType(ADockType);
    if (dynamic_cast<TkxSideContainerDockSite*>(C))
      return (O.Contains(doTabContainerCanInSideContainer) && ADockType == dtClient) ||
             (O.Contains(doSideContainerCanInSideContainer) && kxIsSideType(ADockType));
    return false;
  }
  return ADockType != dtNone;
}

void TkxDockPanel::CreateLayout(TkxCustomDockControl* AControl, TkxDockingType ADockType, int AIndex) {
  // The newcomer goes in at the panel's own index in the container, so AIndex counts only in the
  // branches that build a new container.
  if (TkxContainerDockSite* C = Container(); C && C->CanContainerDockHost(ADockType))
    CreateContainerLayout(C, AControl, ADockType, DockIndex());
  else if (ADockType == dtClient) CreateTabContainerLayout(AControl, AIndex);
  else if (kxIsSideType(ADockType)) CreateSideContainerLayout(AControl, ADockType, AIndex);
  else kxDockingAssert(kxsCreateLayoutError, "TkxContainerDockSite", "kxDockPanel");
}

void TkxDockPanel::CreateDockZones(TkxCustomDockControl* AControl, int AWidth) {
  auto Add = [&](TkxZone* Z) { AControl->DockZoneList().insert(AControl->DockZoneList().begin(), Z); };
  const bool CaptionArea = Options().Contains(doUseCaptionAreaToClientDocking);
  TkxTabContainerDockSite* T = TabContainer();
  if (!CaptionArea) {
    // Inside a tab container the container is offered as the target, and the panel's own client
    // zone is only the fallback.
    if (T && TkxTabContainerZone::ValidateDockZone(this, AControl)) Add(new TkxTabContainerZone(T, 0));
    else if (TkxClientZone::ValidateDockZone(this, AControl)) Add(new TkxDockPanelClientZone(this, 0));
  }
  TkxCustomDockControl::CreateDockZones(AControl, AWidth);
  // Zones are put at the front of the list, so adding these after the base call places them ahead
  // of the base class's zones.
  if (CaptionArea) {
    if (T && TkxTabContainerZone::ValidateDockZone(this, AControl)) Add(new TkxTabContainerCaptionZone(T, 0));
    else if (TkxClientZone::ValidateDockZone(this, AControl)) Add(new TkxDockPanelCaptionClientZone(this, 0));
  }
}

void TkxDockPanel::UpdateTabContainerSiteProperties(TkxTabContainerDockSite* ASite) {
  TkxCustomDockControl::UpdateTabContainerSiteProperties(ASite);
  if (FShowSingleTab) ASite->SetTabsPosition(FTabPosition);
}

bool TkxDockPanel::HasBorder() {
  // The panel gives up its border in a float site, and in a tab container that has several valid
  // children or is itself auto-hidden. As the only valid child of a container that is not
  // auto-hidden it keeps border and caption.
  if (FloatDockSite()) return false;
  if (TkxTabContainerDockSite* T = TabContainer(); T && !AutoHide() && (T->ValidChildCount() > 1 || T->AutoHide()))
    return false;
  return true;
}

bool TkxDockPanel::HasCaption() { return ShowCaption() && HasBorder(); }

// The panel's own tab goes as soon as a tab container holds it, however many children that has.
bool TkxDockPanel::HasTabs() { return FShowSingleTab && !TabContainer(); }

bool TkxDockPanel::CanAutoHide() {
  if (IsLoading()) return true;
  TkxCustomDockControl* A = AutoHideControl();
  return AutoHideHostSite() && (!A || A == this);
}

bool TkxDockPanel::CanMaximize() {
  TkxSideContainerDockSite* S = SideContainer();
  return !AutoHide() && S && S->ValidChildCount() > 1;
}

TkxTabContainerTabsPosition TkxDockPanel::GetTabsPosition() {
  if (FShowSingleTab) return FTabPosition;
  auto* P = dynamic_cast<TkxTabContainerDockSiteProperties*>(
      Controller()->DefaultTabContainerSiteProperties(ParentForm()));
  return P ? P->TabsPosition() : tctpBottom;
}

int TkxDockPanel::GetTabWidth() {
  TkxDockControlPainter* P = Painter();
  // The text has the offset on both sides, and an image adds two more offsets and its width: text
  // 60, offset 5 and image 16 give 60 + 10 + 10 + 16 = 96, or 70 without the image.
  int W = kxTextWidth(MeasureCanvas(), Caption()) + 2 * P->TabHorizOffset();
  if (P->GetImageWidth() > 0) W += 2 * P->TabHorizOffset() + P->GetImageWidth();
  return W;
}

bool TkxDockPanel::IsTabPoint(const TPoint& ClientPoint) {
  return HasTabs() && kxPtInRect(FTabRect, ClientToWindow(ClientPoint));
}

void TkxDockPanel::CalculateNC(TRect& Rect) {
  // The base class goes first, so the strip is cut from what it leaves of Rect.
  TkxCustomDockControl::CalculateNC(Rect);
  TkxDockControlPainter* P = Painter();
  const int H = P->TabsHeight(), VO = P->TabVertOffset(), HO = P->TabHorizOffset();
  const TkxTabContainerTabsPosition Pos = GetTabsPosition();
  if (Pos == tctpBottom) {
    FTabsRect = kxRect(Rect.left, Rect.bottom - H, Rect.right, Rect.bottom);
    // A panel lower than the strip pins it to the top edge and lets it run past the bottom: with
    // Rect from 0 to 15 and H 20 the top would be -5, so the strip becomes 0 to 20.
    if (FTabsRect.top < Rect.top) {
      FTabsRect.top = Rect.top;
      FTabsRect.bottom = Rect.top + H;
    }
    if (HasTabs()) Rect.bottom = FTabsRect.top;
  } else {
    FTabsRect = kxRect(Rect.left, Rect.top, Rect.right, Rect.top + H);
    if (HasTabs()) Rect.top = FTabsRect.bottom;
  }
  FTabRect.left = FTabsRect.left + HO;
  // The side facing the client area gets the double offset. With a strip from 100 to 124 and VO 2,
  // a bottom tab spans 104 to 122 and a top tab 102 to 120.
  FTabRect.top = FTabsRect.top + VO * (Pos == tctpBottom ? 2 : 1);
  FTabRect.bottom = FTabsRect.bottom - VO * (Pos == tctpTop ? 2 : 1);
  FTabRect.right = std::min<int>(FTabRect.left + GetTabWidth(), FTabsRect.right - HO);
}

void TkxDockPanel::NCPaint(TCanvas* ACanvas) {
  TkxCustomDockControl::NCPaint(ACanvas);
  if (!HasTabs()) return;
  TkxDockControlPainter* P = Painter();
  const TkxTabContainerTabsPosition Pos = GetTabsPosition();
  P->DrawTabs(ACanvas, FTabsRect, FTabRect, Pos);
  P->DrawTab(ACanvas, this, FTabRect, true, Pos);
}

void TkxDockPanel::WMLButtonDown2(TWMMouse& Message) {
  TkxCustomDockControl::Dispatch(Message);
  // A nonzero Result means the base class has dealt with the message; the other mouse handlers
  // make the same test.
  if (Message.Result) return;
  FTabPressed = IsTabPoint(FSourcePoint);
  if (FTabPressed) TakeCapture();
  Message.Result = 1;
}

void TkxDockPanel::WMMouseMove2(TWMMouse& Message) {
  TkxCustomDockControl::Dispatch(Message);
  if (Message.Result) return;
  if (!IsFloatFormActive() && !IsParentFormActive() && !IsDesigning()) return;
  if (!FTabPressed) return;
  const TPoint P = FCursorPoint;
  const bool Far = std::abs(P.x - FSourcePoint.x) > 3 || std::abs(P.y - FSourcePoint.y) > 3;
  // Leaving the tab starts docking. In the designer a move of 4 pixels in one direction is enough
  // even within the tab, while 3 is not.
  if (!IsTabPoint(P) || (IsDesigning() && Far)) {
    ReleaseTakenCapture();
    FTabPressed = false;
    // The drag is anchored at the point of the press, not at the pointer's present position.
    StartDocking(ClientToScreen(FSourcePoint));
    Message.Result = 1;
  }
}

void TkxDockPanel::WMLButtonUp2(TWMMouse& Message) {
  TkxCustomDockControl::Dispatch(Message);
  if (Message.Result) return;
  if (FTabPressed) {
    ReleaseTakenCapture();
    FTabPressed = false;
    Message.Result = 1;
  }
}

void TkxDockPanel::WMLButtonDblClk2(TWMMouse& Message) {
  TkxCustomDockControl::Dispatch(Message);
  if (Message.Result) return;
  const TPoint P = Message.Pos();
  if (IsDesigning() || !Options().Contains(doDblClickDocking) || AutoHide() || !IsTabPoint(P)) return;
  const TPoint S = ClientToScreen(P);
  FireStartDocking(S);
  // A double click toggles between floating and the stored dock position. The end event gets a
  // null zone because none was aimed at.
  if (FloatDockSite()) RestoreDockPosition(S);
  else MakeFloating();
  FireEndDocking(nullptr, S);
  Message.Result = 1;
}
