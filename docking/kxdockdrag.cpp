// Moving dock controls by their captions and resizing them by their edges:
// the mouse, key and cursor handling, the docking and resize loops and their
// XOR selection frames on the desktop.
#include <algorithm>
#include <cstdlib>

#include "docking/kxdockcontrol.h"
#include "docking/kxdockinternal.h"
#include "platform/rtl/inifiles.h"

// ---- capture ----

void TkxCustomDockControl::TakeCapture() {
  TControl* Current = GetCaptureControl();
  // If this control already holds the capture, nothing is saved; otherwise ReleaseTakenCapture
  // would hand the capture back to this same control instead of letting it go.
  FSavedCaptureControl = Current == this ? nullptr : Current;
  SetCaptureControl(this);
}

void TkxCustomDockControl::ReleaseTakenCapture() {
  TControl* Saved = FSavedCaptureControl;
  FSavedCaptureControl = nullptr;
  // The saved control gets the capture back only while this control or nobody holds it. If another
  // control took it in the meantime, it keeps it.
  if (GetCaptureControl() == this || !GetCaptureControl()) SetCaptureControl(Saved);
}

// ---- mouse ----

void TkxCustomDockControl::WMLButtonDown(TWMMouse& Message) {
  TCustomControl::Dispatch(Message);
  Message.Result = 0;
  FSourcePoint = Message.Pos();
  const TPoint P = FSourcePoint;
  const TPoint S = ClientToScreen(P);
  // Resize zones are tested before the caption, so a press on a resize edge never reaches the
  // buttons. StartResize takes the capture itself, hence the early return.
  if (GetResizeZoneAtPos(S)) {
    StartResize(S);
    Message.Result = 1;
    return;
  }
  // The buttons are tested before the caption, so a point that counts as both presses the button
  // and does not arm a drag.
  if (IsCloseButtonPoint(P)) {
    FCloseButtonIsDown = true;
    RedrawCaption();
  } else if (IsHideButtonPoint(P)) {
    FHideButtonIsDown = true;
    RedrawCaption();
  } else if (IsMaximizeButtonPoint(P)) {
    FMaximizeButtonIsDown = true;
    RedrawCaption();
  } else if (IsCaptionPoint(P)) {
    FCaptionIsDown = true;
  } else {
    return;
  }
  TakeCapture();
  Message.Result = 1;
}

void TkxCustomDockControl::WMMouseMove(TWMMouse& Message) {
  TCustomControl::Dispatch(Message);
  Message.Result = 0;
  FCursorPoint = Message.Pos();
  const TPoint P = FCursorPoint;
  const TPoint S = ClientToScreen(P);
  if (Controller()->DraggingControl() == this) {
    Docking(S);
    Message.Result = 1;
    return;
  }
  if (Controller()->ResizingControl() == this) {
    Resizing(S);
    Message.Result = 1;
    return;
  }
  // Hot tracking and the start of a drag need an active float or parent form, except at design
  // time. Loops already running were served above and do not depend on this.
  if (!IsFloatFormActive() && !IsParentFormActive() && !IsDesigning()) return;
  struct THot {
    bool Over;
    bool* Hot;
  } Hots[] = {{IsCloseButtonPoint(P), &FCloseButtonIsHot},
              {IsHideButtonPoint(P), &FHideButtonIsHot},
              {IsMaximizeButtonPoint(P), &FMaximizeButtonIsHot}};
  for (THot& H : Hots)
    if (H.Over != *H.Hot) {
      *H.Hot = H.Over;
      RedrawCaption();
      Message.Result = 1;
    }
  if (FCaptionIsDown) {
    // At design time the drag starts once the mouse is more than 3 pixels off on either axis: from
    // x = 10, 13 is not enough and 14 is. At run time the mouse must leave the caption.
    const bool Moved = std::abs(P.x - FSourcePoint.x) > 3 || std::abs(P.y - FSourcePoint.y) > 3;
    if (!IsCaptionPoint(P) || (IsDesigning() && Moved)) {
      // The capture must go back before StartDocking takes it again. Otherwise TakeCapture would
      // find this control as the holder and forget which control had the capture before the press.
      ReleaseTakenCapture();
      FCaptionIsDown = false;
      // The drag starts from the point of the press, not the current one, so the frame hangs from
      // the spot the user grabbed.
      StartDocking(ClientToScreen(FSourcePoint));
      Message.Result = 1;
    }
  }
}

void TkxCustomDockControl::WMLButtonUp(TWMMouse& Message) {
  TCustomControl::Dispatch(Message);
  Message.Result = 0;
  FCursorPoint = Message.Pos();
  const TPoint P = FCursorPoint;
  const TPoint S = ClientToScreen(P);
  bool Handled = true;
  // A running loop comes first, then whichever part was pressed. The capture and the down flag are
  // reset before the button's action runs, and the action runs only if the release is still over
  // the same button, so sliding off cancels the click.
  if (Controller()->DraggingControl() == this) {
    EndDocking(S, false);
  } else if (Controller()->ResizingControl() == this) {
    EndResize(S, false);
  } else if (FCloseButtonIsDown) {
    ReleaseTakenCapture();
    FCloseButtonIsDown = false;
    if (IsCloseButtonPoint(P) && !IsDesigning()) DoClose();
    RedrawCaption();
  } else if (FHideButtonIsDown) {
    ReleaseTakenCapture();
    FHideButtonIsDown = false;
    if (IsHideButtonPoint(P)) ChangeAutoHide();
    RedrawCaption();
  } else if (FMaximizeButtonIsDown) {
    ReleaseTakenCapture();
    FMaximizeButtonIsDown = false;
    if (IsMaximizeButtonPoint(P) && !IsDesigning()) DoMaximize();
    RedrawCaption();
  } else if (FCaptionIsDown) {
    ReleaseTakenCapture();
    FCaptionIsDown = false;
  } else {
    Handled = false;
  }
  Controller()->SetActivatingDockControl(nullptr);
  if (Handled) Message.Result = 1;
}

void TkxCustomDockControl::WMLButtonDblClk(TWMMouse& Message) {
  TCustomControl::Dispatch(Message);
  Message.Result = 0;
  const TPoint P = FCursorPoint;
  // An auto-hidden or undockable control ignores the double click, and so does one at design time
  // or without the option.
  if (IsDesigning() || !Options().Contains(doDblClickDocking) || AutoHide() || !Dockable()) return;
  if (!IsCaptionPoint(P) || IsCloseButtonPoint(P) || IsHideButtonPoint(P) || IsMaximizeButtonPoint(P)) return;
  const TPoint S = ClientToScreen(P);
  // This is a complete docking without a loop: the start and end events fire around MakeFloating,
  // and the null zone tells the end event that the control was not docked into a zone.
  FireStartDocking(S);
  MakeFloating();
  FireEndDocking(nullptr, S);
  Message.Result = 1;
}

void TkxCustomDockControl::WMRButtonDown(TWMMouse& Message) {
  // Any drag or resize under way is finished before the inherited handling of the right button
  // runs.
  Controller()->FinishDocking();
  Controller()->FinishResizing();
  TCustomControl::Dispatch(Message);
}

// ---- keys ----

void TkxCustomDockControl::CNKeyDown(TWMKey& Message) {
  const Word Key = Message.CharCode();
  if (Key == VK_CONTROL) {
    // Pressing Ctrl changes the outcome of Docking without a mouse move, so the step is repeated
    // at the last known point to switch the frame at once. CNKeyUp does the same on release.
    if (Controller()->DraggingControl() == this) Docking(ClientToScreen(FCursorPoint));
    Message.Result = 1;
    return;
  }
  if (Key == VK_ESCAPE) {
    if (Controller()->DraggingControl() == this) EndDocking(ClientToScreen(FCursorPoint), true);
    else if (Controller()->ResizingControl() == this) EndResize(ClientToScreen(FCursorPoint), true);
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}

void TkxCustomDockControl::CNKeyUp(TWMKey& Message) {
  if (Message.CharCode() == VK_CONTROL && Controller()->DraggingControl() == this) {
    Docking(ClientToScreen(FCursorPoint));
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}

// ---- cursor ----

void TkxCustomDockControl::WMSetCursor(TWMSetCursor& Message) {
  TkxDockingController* C = Controller();
  if (!C->IsDocking()) {
    TPoint P;
    GetCursorPos(&P);
    if (TkxZone* Z = GetResizeZoneAtPos(P)) {
      if (Z->Direction() == 2) {
        ::SetCursor(Screen->Cursors(crVSplit));
        Message.Result = 1;
        return;
      }
      if (Z->Direction() == 1) {
        ::SetCursor(Screen->Cursors(crHSplit));
        Message.Result = 1;
        return;
      }
    }
  } else if (!C->DraggingControl()->CurrentDockZone() && !AllowFloating()) {
    ::SetCursor(Screen->Cursors(crNo));
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}

// ---- the docking loop ----

TkxCustomDockControl* TkxCustomDockControl::GetDockingTargetAtPos(const TPoint& P) {
  TkxDockingController* C = Controller();
  // The search goes from the most specific target to the least: a dock control under the point,
  // then a floating dock site, then the nearest dock site. The first hit wins.
  if (TkxCustomDockControl* T = C->GetDockControlAtPos(P)) return T;
  if (TkxCustomDockControl* T = C->GetFloatDockSiteAtPos(P)) return T;
  return C->GetNearestDockSiteAtPos(P);
}

void TkxCustomDockControl::StartDocking(const TPoint& P) {
  if (ComponentState().Contains(csAncestor)) kxDockingError(kxsAncestorDocking);
  if (!Dockable() || AutoHideControl()) return;
  // The start event fires before the controller learns of the drag, so an exception from a handler
  // leaves no drag registered.
  FireStartDocking(P);
  Controller()->SetDraggingControl(this);
  FDockingZone = nullptr;
  FDockingPoint = P;
  if (TkxFloatForm* F = FloatForm(); F && FloatDockSite()) {
    FDockingOffsetX = P.x - F->Left();
    FDockingOffsetY = P.y - F->Top();
  } else {
    const TRect R = ScreenWindowRect();
    FDockingOffsetX = P.x - R.left;
    FDockingOffsetY = P.y - R.top;
    TkxFloatForm* Form = FloatForm();
    const int W = Form ? Form->Width() : OriginalWidth();
    const int H = Form ? Form->Height() : OriginalHeight();
    // A docked control can be larger than its floating frame, so the grab point may lie outside
    // that frame. Grabbed at offset 300 with W = 200, the offset becomes 100 and the frame is
    // centred under the mouse.
    if (FDockingOffsetX < 0 || FDockingOffsetX > W) FDockingOffsetX = W / 2;
    if (FDockingOffsetY < 0 || FDockingOffsetY > H) FDockingOffsetY = H / 2;
  }
  // From here until the drag ends, one frame is on the screen, described by FDockingZone and
  // FDockingPoint. Each later step erases with exactly those values before it draws anew.
  DrawDockingSelection(nullptr, P, false);
  TakeCapture();
}

void TkxCustomDockControl::Docking(const TPoint& P) {
  TkxZone* Zone = nullptr;
  TkxCustomDockControl* Target = GetDockingTargetAtPos(P);
  // GetAsyncKeyState is negative while the key is down, so holding Ctrl skips the zone search and
  // the control floats over any target.
  if (Target && GetAsyncKeyState(VK_CONTROL) >= 0) {
    Zone = Target->GetDockZoneAtPos(this, P);
    bool Accept = true;
    // Both events share one Accept, so the zone owner's handler sees and can change what the first
    // one decided. A refused zone is treated like no zone.
    if (OnDocking) OnDocking(this, Zone, P.x, P.y, Accept);
    if (Zone && Zone->Owner()->OnCanDocking) Zone->Owner()->OnCanDocking(Zone->Owner(), this, Zone, P.x, P.y, Accept);
    if (!Accept) Zone = nullptr;
  }
  // Staying in the same zone redraws nothing, which avoids flicker, and FDockingPoint keeps the
  // point that frame was drawn with. Without a zone the frame follows every move.
  if (Zone != FDockingZone || !Zone) {
    DrawDockingSelection(FDockingZone, FDockingPoint, true);
    FDockingPoint = P;
    FDockingZone = Zone;
    DrawDockingSelection(Zone, P, false);
  }
  // Windows sends no WM_SETCURSOR while the mouse is captured, so it is sent by hand to let the
  // cursor follow the new zone.
  if (HandleAllocated()) SendMessageA(Handle(), WM_SETCURSOR, WPARAM(Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

void TkxCustomDockControl::EndDocking(const TPoint& P, bool Cancel) {
  TkxZone* Zone = FDockingZone;
  ReleaseTakenCapture();
  // The frame is erased before any window moves, because a second XOR restores the pixels only if
  // they have not changed since the first.
  DrawDockingSelection(FDockingZone, FDockingPoint, true);
  std::unique_ptr<TkxZone> Kept;
  try {
    if (!Cancel) {
      // Cleared before docking so that kxForgetZones, should the zone lists be rebuilt, finds no
      // current zone and does not touch the frame already erased above.
      FDockingZone = nullptr;
      // The zone would go with the lists that docking rebuilds: it leaves its
      // list and lives on until the drag has ended, as it was.
      Kept = kxTakeZone(Zone);
      TCustomForm* Form = ParentForm();
      TMemIniFile Before("");
      if (Form) Controller()->SaveLayoutToIniFile(&Before, Form);
      try {
        if (Zone) Zone->DoDock(this);
        else if (AllowFloating()) MakeFloating(P.x - FDockingOffsetX, P.y - FDockingOffsetY);
      } catch (...) {
        // A drop that fails halfway leaves the arrangement as it was.
        if (Form) Controller()->RestoreLayout(&Before, Form);
        throw;
      }
    }
    FireEndDocking(Zone, P);
  } catch (...) {
    FDockingZone = nullptr;
    if (Controller()->DraggingControl() == this) Controller()->SetDraggingControl(nullptr);
    throw;
  }
  FDockingZone = nullptr;
  if (Controller()->DraggingControl() == this) Controller()->SetDraggingControl(nullptr);
}

void TkxCustomDockControl::DrawDockingSelection(TkxZone* Zone, const TPoint& P, bool Erasing) {
  HDC DC = GetDCEx(GetDesktopWindow(), nullptr, DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  if (!DC) return;
  TRect R;
  if (Zone) {
    TkxCustomDockControl* Root = Zone->Owner()->TopMostDockControl();
    TRect Clip = kxControlScreenRect(Root);
    bool HasClip = true;
    // An auto-sizing site is not clipped to its own rectangle but to its parent form's, or not at
    // all if it has none.
    if (auto* S = dynamic_cast<TkxDockSite*>(Root); S && S->AutoSize()) {
      if (TCustomForm* F = S->ParentForm()) Clip = kxControlScreenRect(F);
      else HasClip = false;
    }
    if (HasClip) IntersectClipRect(DC, Clip.left, Clip.top, Clip.right, Clip.bottom);
    R = Zone->GetDockingSelection(this);
  } else {
    TkxFloatForm* F = FloatDockSite() ? FloatForm() : nullptr;
    R = F ? kxRect(0, 0, F->Width(), F->Height()) : kxRect(0, 0, OriginalWidth(), OriginalHeight());
    R = kxOffsetRect(R, P.x - FDockingOffsetX, P.y - FDockingOffsetY);
  }
  bool Handled = false;
  // The control's own event may draw the frame, then the controller, and only if neither reports
  // it as handled does the default drawing follow. The default ignores Erasing, since drawing
  // twice erases.
  if (OnCustomDrawDockingSelection) OnCustomDrawDockingSelection(this, DC, Zone, R, Erasing, Handled);
  if (!Handled) Handled = Controller()->DoCustomDrawDockingSelection(this, DC, Zone, R, Erasing);
  if (!Handled) {
    HGDIOBJ Old = SelectObject(DC, Controller()->SelectionBrush()->Handle());
    if (Zone) {
      Zone->DrawDockingSelection(DC, this, P);
    } else if (AllowFloating()) {
      const int W = SelectionFrameWidth();
      const int L = R.left, T = R.top, Rt = R.right, B = R.bottom;
      // The four strips must not overlap, as pixels inverted twice would vanish. For a 100 by 50
      // frame at 0,0 with W = 4, the top covers x 4 to 100, the right y 4 to 50, the bottom x 0 to
      // 96 and the left y 0 to 46, so each corner belongs to one strip.
      PatBlt(DC, L + W, T, Rt - L - W, W, PATINVERT);
      PatBlt(DC, Rt - W, T + W, W, B - T - W, PATINVERT);
      PatBlt(DC, L, B - W, Rt - L - W, W, PATINVERT);
      PatBlt(DC, L, T, W, B - T - W, PATINVERT);
    }
    SelectObject(DC, Old);
  }
  ReleaseDC(GetDesktopWindow(), DC);
}

// ---- the resize loop ----

void TkxCustomDockControl::StartResize(const TPoint& P) {
  FResizingZone = GetResizeZoneAtPos(P);
  if (!FResizingZone) return;
  if (OnStartResizing) OnStartResizing(this, FResizingZone, P.x, P.y);
  Controller()->SetResizingControl(this);
  FResizingSourcePoint = FResizingPoint = P;
  DrawResizingSelection(FResizingZone, P, false);
  TakeCapture();
}

void TkxCustomDockControl::Resizing(const TPoint& P) {
  // A point the zone rejects leaves the frame at the last accepted one. EndResize therefore
  // resizes to FResizingPoint and not to the point of release.
  if (!FResizingZone || !FResizingZone->CanResize(FResizingSourcePoint, P)) return;
  if (OnResizing) OnResizing(this, FResizingZone, P.x, P.y);
  DrawResizingSelection(FResizingZone, FResizingPoint, true);
  FResizingPoint = P;
  DrawResizingSelection(FResizingZone, P, false);
}

void TkxCustomDockControl::EndResize(const TPoint& P, bool Cancel) {
  TkxZone* Zone = FResizingZone;
  ReleaseTakenCapture();
  // A resize that rebuilds the zone lists must not free the zone before the
  // end event has seen it; one that rebuilds nothing leaves it in its list
  // for the next drag.
  TkxZoneKeeper Keep(Zone);
  try {
    if (Zone) DrawResizingSelection(Zone, FResizingPoint, true);
    if (!Cancel && Zone && ParentDockControl()) {
      TkxCustomDockControl* Owner = Zone->Owner();
      // As in EndDocking, the field is cleared first so that kxForgetZones does not draw over the
      // frame that was just erased.
      FResizingZone = nullptr;
      if (Owner->AutoHide()) {
        Zone->DoResize(FResizingSourcePoint, FResizingPoint);
        if (TkxDockSite* S = Owner->AutoHideHostSite()) S->UpdateAutoHideContainerBounds(Owner);
      } else {
        TkxNCLock Lock;
        if (TkxCustomDockControl* Parent = ParentDockControl()) Parent->NCChanged(false);
        Zone->DoResize(FResizingSourcePoint, FResizingPoint);
      }
    }
    if (OnEndResizing) OnEndResizing(this, Zone, P.x, P.y);
  } catch (...) {
    FResizingZone = nullptr;
    if (Controller()->ResizingControl() == this) Controller()->SetResizingControl(nullptr);
    throw;
  }
  FResizingZone = nullptr;
  if (Controller()->ResizingControl() == this) Controller()->SetResizingControl(nullptr);
  if (HandleAllocated()) SendMessageA(Handle(), WM_SETCURSOR, WPARAM(Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

void TkxCustomDockControl::DrawResizingSelection(TkxZone* Zone, const TPoint& P, bool Erasing) {
  if (!Zone) return;
  HDC DC = GetDCEx(GetDesktopWindow(), nullptr, DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  if (!DC) return;
  bool Handled = false;
  if (OnCustomDrawResizingSelection)
    OnCustomDrawResizingSelection(this, DC, Zone, Zone->GetResizingSelection(P), Erasing, Handled);
  if (!Handled) Handled = Controller()->DoCustomDrawResizingSelection(this, DC, Zone, P, Erasing);
  if (!Handled) {
    HGDIOBJ Old = SelectObject(DC, Controller()->SelectionBrush()->Handle());
    Zone->DrawResizingSelection(DC, P);
    SelectObject(DC, Old);
  }
  ReleaseDC(GetDesktopWindow(), DC);
}

// ---- zones going away during a loop ----

namespace {
TkxZoneKeeper* Keepers = nullptr;  // innermost first
}

// Keepers form a linked stack through FOuter, so they must be destroyed in the reverse order of
// their creation, as local variables are.
TkxZoneKeeper::TkxZoneKeeper(TkxZone* Zone) : FZone(Zone), FOuter(Keepers) { Keepers = this; }

TkxZoneKeeper::~TkxZoneKeeper() {
  Keepers = FOuter;
  if (FOrphaned) delete FZone;
}

// True means that a keeper has taken ownership and will delete the zone when it goes out of scope,
// so the caller must not delete it. A null zone matches no keeper.
bool TkxZoneKeeper::TakeOver(TkxZone* Zone) {
  for (TkxZoneKeeper* K = Keepers; K; K = K->FOuter)
    if (Zone && K->FZone == Zone) {
      K->FOrphaned = true;
      return true;
    }
  return false;
}

std::unique_ptr<TkxZone> kxTakeZone(TkxZone* Zone) {
  if (!Zone) return nullptr;
  TkxDockingController* C = GetDockingController();
  for (int i = 0; i < C->DockControlCount(); ++i) {
    TkxCustomDockControl* D = C->DockControls(i);
    for (TkxZoneList* L : {&D->DockZoneList(), &D->ResizeZoneList()}) {
      auto It = std::find(L->begin(), L->end(), Zone);
      if (It == L->end()) continue;
      // Erasing removes only the pointer from the list; the returned unique_ptr then owns the
      // zone. A zone found in no list yields null, and its ownership stays as it was.
      L->erase(It);
      return std::unique_ptr<TkxZone>(Zone);
    }
  }
  return nullptr;
}

void kxForgetZones(const TkxZoneList& Zones) {
  TkxDockingController* C = GetDockingController();
  // Must run while the zones still exist, because erasing a frame asks the zone to draw it once
  // more.
  if (TkxCustomDockControl* D = C->DraggingControl()) {
    TkxZone* Z = D->CurrentDockZone();
    if (Z && std::find(Zones.begin(), Zones.end(), Z) != Zones.end()) {
      // Swap the zone's frame for the floating frame at the same point, so the
      // frames on the screen still match what the loop will erase.
      D->DrawDockingSelection(Z, D->FDockingPoint, true);
      D->FDockingZone = nullptr;
      D->DrawDockingSelection(nullptr, D->FDockingPoint, false);
    }
  }
  if (TkxCustomDockControl* R = C->ResizingControl()) {
    TkxZone* Z = R->CurrentResizeZone();
    if (Z && std::find(Zones.begin(), Zones.end(), Z) != Zones.end()) {
      R->DrawResizingSelection(Z, R->FResizingPoint, true);
      // A resize gets no substitute frame. With the field null, Resizing returns at once and
      // EndResize changes no sizes, though it still fires its event and ends the loop.
      R->FResizingZone = nullptr;
    }
  }
}
