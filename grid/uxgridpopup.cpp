#include "grid/uxgridpopup.h"

#include <algorithm>
#include <vector>

#include "grid/uxgrid.h"
#include "grid/uxgridcells.h"
#include "platform/win/system.h"

namespace {

// Every grid pop-up alive, so that a cell going away can be forgotten by the
// pop-up it owns.
std::vector<TuxCustomGridPopup*> LivePopups;
HHOOK KeyHook = nullptr, FocusHook = nullptr;
// Set while the hook closes a pop-up for a press outside it.
bool ClosingForPress = false;
// A press closed a pop-up, and when (the hooks that close it run as the
// press is read, before it is handled). The next press a site begins to
// handle takes the mark when it comes at once, and keeps the answer until
// the press after it; a later press closed nothing.
bool ClosedByPress = false;
DWORD ClosingPressTick = 0;
bool PressClosedPopup = false;

bool IsWindowOf(TuxCustomGridPopup* P, HWND W) {
  if (!P->HandleAllocated()) return false;
  return W == P->Handle() || IsChild(P->Handle(), W);
}

// The topmost shown grid pop-up, or nil.
TuxCustomGridPopup* LastShown() {
  TuxCustomGridPopup* Result = nullptr;
  for (TuxCustomPopupWindow* P : uxShownPopupWindows())
    if (auto* G = dynamic_cast<TuxCustomGridPopup*>(P)) Result = G;
  return Result;
}

// A shown grid pop-up never takes the activation, so the keys typed in the
// view go to the window of its list instead; a press outside it closes it.
LRESULT GetMessageHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HC_ACTION && WParam == PM_REMOVE) {
    MSG* M = reinterpret_cast<MSG*>(LParam);
    if (TuxCustomGridPopup* P = LastShown(); P && !IsWindowOf(P, M->hwnd)) {
      switch (M->message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
          if (TWinControl* T = P->GetKeyTarget(); T && T->HandleAllocated()) M->hwnd = T->Handle();
          break;
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK: {
          ClosingForPress = true;
          struct Reset {
            ~Reset() { ClosingForPress = false; }
          } Done;
          P->ClosePopup();
          break;
        }
      }
    }
  }
  return CallNextHookEx(KeyHook, Code, WParam, LParam);
}

// A window inside a shown grid pop-up never takes the focus: that would
// activate the pop-up, which stays inactive (a click in its list still works).
LRESULT CbtHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HCBT_SETFOCUS) {
    const HWND W = reinterpret_cast<HWND>(WParam);
    for (TuxCustomPopupWindow* P : uxShownPopupWindows())
      if (auto* G = dynamic_cast<TuxCustomGridPopup*>(P); G && W && IsWindowOf(G, W)) return 1;
  }
  return CallNextHookEx(FocusHook, Code, WParam, LParam);
}

void UpdateKeyHook() {
  const bool Wanted = LastShown() != nullptr;
  if (Wanted && !KeyHook) {
    KeyHook = SetWindowsHookExA(WH_GETMESSAGE, GetMessageHookProc, nullptr, GetCurrentThreadId());
    FocusHook = SetWindowsHookExA(WH_CBT, CbtHookProc, nullptr, GetCurrentThreadId());
  } else if (!Wanted && KeyHook) {
    UnhookWindowsHookEx(FocusHook);
    UnhookWindowsHookEx(KeyHook);
    KeyHook = FocusHook = nullptr;
  }
}

TuxPopupBorderStyle FrameStyleOf(TuxLookAndFeelPainterClass Painter) {
  if (!Painter || !Painter->PopupBorderStyle()) return pwbNone;
  switch (Painter->GetPainterStyle()) {
    case psStandard: return pwb3D;
    case psFlat: return pwbFlat;
    default: return pwbSingle;
  }
}

}  // namespace

void uxGridPopupsReleaseOwner(TuxCustomGridCellViewInfo* Cell) {
  if (!Cell) return;
  for (TuxCustomGridPopup* P : std::vector<TuxCustomGridPopup*>(LivePopups))
    if (P->Owner() == Cell) P->SetOwner(nullptr);
}

void uxGridPressBegins() {
  PressClosedPopup = ClosedByPress && GetTickCount() - ClosingPressTick < 100;
  ClosedByPress = false;
}

bool uxGridPressClosedPopup() { return PressClosedPopup; }

bool uxGridPopupTakesKeys() {
  TuxCustomGridPopup* P = LastShown();
  TWinControl* T = P ? P->GetKeyTarget() : nullptr;
  return T && T->HandleAllocated();
}

bool uxGridPopupShown() { return LastShown() != nullptr; }

// ---- TuxCustomGridPopup ----

TuxCustomGridPopup::TuxCustomGridPopup(TuxCustomGridView* AGridView)
    : TuxCustomPopupWindow(AGridView ? AGridView->Site() : nullptr), FGridView(AGridView) {
  // The view's controller frees the pop-up; the site only tells it when it goes.
  if (TComponent* Site = TComponent::Owner()) {
    Site->RemoveComponent(this);  // this also drops the mutual free notification,
    Site->FreeNotification(this); // which the pop-up needs to forget the site
  }
  SetCaptureFocus(false);
  SetTopMost(true);
  if (AGridView) SetOwnerParent(AGridView->Site());
  LivePopups.push_back(this);
}

TuxCustomGridPopup::~TuxCustomGridPopup() {
  FOwner = nullptr;
  LivePopups.erase(std::remove(LivePopups.begin(), LivePopups.end(), this), LivePopups.end());
  ClosePopup();
  UpdateKeyHook();
}

void TuxCustomGridPopup::SetOwner(TuxCustomGridCellViewInfo* Value) {
  if (Value == FOwner) return;
  if (!Value && IsVisible() && FOwner && FOwner->ClosePopupWhenReleased()) ClosePopup();
  FOwner = Value;
}

void TuxCustomGridPopup::GetOwnerBounds(TRect& R) {
  if (FOwner)
    FOwner->GetPopupOwnerBounds(R);
  else
    R = TRect{};
}

int TuxCustomGridPopup::GetOwnerWidth() {
  TRect R;
  GetOwnerBounds(R);
  return (R.right - R.left) - GetBorderWidth(0) - GetBorderWidth(2);
}

void TuxCustomGridPopup::Popup() {
  if (GetCapture()) ReleaseCapture();
  // The hint of the cell that opens it would stand over it.
  if (FGridView && FGridView->Controller()) FGridView->Controller()->HideHint();
  // The window never takes the focus: its list gets the keys through the hook.
  ShowPopup(nullptr);
  UpdateKeyHook();
}

void TuxCustomGridPopup::InitPopup() {
  TuxCustomPopupWindow::InitPopup();
  SetPopupBorderStyle(FrameStyleOf(FGridView ? FGridView->LookAndFeelPainter() : nullptr));
  SetBorderColor(clBtnShadow);
  if (FGridView && FGridView->Control()) Font()->Assign(FGridView->Control()->Font());
  if (FGridView) SetOwnerParent(FGridView->Site());
  TRect R;
  GetOwnerBounds(R);
  SetOwnerBounds(R);
}

void TuxCustomGridPopup::ClosePopup() {
  TuxCustomPopupWindow::ClosePopup();
  UpdateKeyHook();
}

void TuxCustomGridPopup::VisibilityChanged() {
  TuxCustomPopupWindow::VisibilityChanged();
  if (!Visible() && (ClosingForPress || uxIsPopupClosingForPress())) {
    // the press being handled closed it: it opens nothing on its way on
    ClosedByPress = true;
    ClosingPressTick = GetTickCount();
  }
  if (Visible() || !FOwner) return;
  TuxCustomGridCellViewInfo* O = FOwner;
  // An owner going away (with its view information, or with the view) has
  // nothing left to tell.
  if (O->IsDestroying) return;
  O->PopupClosed();
  // Closed under a resting pointer (Escape, a choice in it): the view hears
  // a move where the pointer rests, as if it had moved there, so that the
  // cell under it is hot and the next press there opens its pop-up again. A
  // press that closed the pop-up goes on to where it was made instead (its
  // release makes the cell that owned the pop-up hot, see its MouseUp).
  if (!ClosingForPress && !uxIsPopupClosingForPress()) PointerRests();
}

void TuxCustomGridPopup::PointerRests() {
  TuxGridSite* S = FGridView ? FGridView->Site() : nullptr;
  if (!S || !S->HandleAllocated() || FGridView->IsDestroying() || !IsWindowVisible(S->Handle())) return;
  POINT P{};
  GetCursorPos(&P);
  if (WindowFromPoint(P) != S->Handle()) return;
  const TPoint Q = S->ScreenToClient(TPoint{P.x, P.y});
  if (TuxCustomGridController* C = FGridView->Controller()) C->MouseMove(TShiftState(), Q.x, Q.y);
}

TWinControl* TuxCustomGridPopup::GetKeyTarget() { return nullptr; }

void TuxCustomGridPopup::EndChoice() {
  if (--FChoosing == 0 && FGoAfterChoice) Release();
}

void uxFreeGridPopup(TComponent*& Popup) {
  auto* P = dynamic_cast<TuxCustomGridPopup*>(Popup);
  if (P && P->FChoosing > 0) {
    P->FGridView = nullptr;
    P->FOwner = nullptr;
    P->FGoAfterChoice = true;
    Popup = nullptr;
    return;
  }
  FreeAndNil(Popup);
}

void TuxCustomGridPopup::Paint() { DrawFrame(); }

// ---- TuxGridPopupListBox ----

TuxGridPopupListBox::TuxGridPopupListBox(TuxCustomGridPopup* APopup) : TuxListBox(APopup), FPopup(APopup) {}

void TuxGridPopupListBox::AfterConstruction() {
  TuxListBox::AfterConstruction();
  Init();
}

int TuxGridPopupListBox::CalculateItemHeight() {
  TuxScreenCanvas* C = uxGetScreenCanvas();
  C->SetFont(Font());
  return C->TextHeight("Qq") + 2 * FVertTextOffset;
}

void TuxGridPopupListBox::ItemClicked(int Index) {
  if (Index == -1) return;
  if (FPopup) FPopup->ClosePopup();
  if (!OnItemChosen) return;
  TuxCustomGridPopup* P = FPopup;
  if (P) P->BeginChoice();
  TuxFinally Done([P] {
    if (P) P->EndChoice();
  });
  OnItemChosen(this, Index);
}

void TuxGridPopupListBox::PaintItem(TuxCanvas* ACanvas, int Index, TOwnerDrawState, TRect R) {
  ACanvas->FillRect(R);
  R.left += FTextOffset;
  ACanvas->Canvas()->Brush()->SetStyle(bsClear);
  ACanvas->DrawText(Items()->Get(Index), R, ctfLeft | ctfVCenter | ctfSingleLine);
  ACanvas->Canvas()->Brush()->SetStyle(bsSolid);
}

int TuxGridPopupListBox::GetVisibleItemCount(TStrings* AItems) {
  const int N = AItems ? AItems->Count() : 0;
  return FDropDownCount != 0 && N >= FDropDownCount ? FDropDownCount : N;
}

void TuxGridPopupListBox::Init() {
  if (FPopup && FPopup->GridView() && FPopup->GridView()->Control())
    Style()->GetLookAndFeel()->SetMasterLookAndFeel(FPopup->GridView()->Control()->LookAndFeel());
  SetListStyle(lbOwnerDrawFixed);
  for (TuxContainerStyle* S : {Style(), StyleFocused(), StyleHot()}) {
    S->SetBorderStyle(cbsNone);
    S->SetHotTrack(false);
    S->SetTransparentBorder(false);
  }
  SetParentFont(true);
  SetParent(FPopup);
}

bool TuxGridPopupListBox::DoDrawItem(TuxCanvas* ACanvas, int Index, TOwnerDrawState State, TRect Rect) {
  PaintItem(ACanvas, Index, State, Rect);
  if (State.Contains(odFocused)) ACanvas->DrawFocusRect(Rect);
  return true;
}

void TuxGridPopupListBox::AdjustSize(TStrings* AItems) {
  if (!AItems) AItems = Items();
  const int H = CalculateItemHeight();
  SetItemHeight(H);
  const int Visible = GetVisibleItemCount(AItems);
  TuxScreenCanvas* C = uxGetScreenCanvas();
  C->SetFont(Font());
  int W = 0;
  for (int I = 0; I < AItems->Count(); ++I) W = std::max(W, C->TextWidth(AItems->Get(I)));
  W += FTextOffset + FTextRightOffset;
  if (FMaxWidth > 0) W = std::min(W, FMaxWidth);
  if (Visible < AItems->Count()) W += GetSystemMetrics(SM_CXVSCROLL);
  FMinWidth = FPopup ? FPopup->GetOwnerWidth() : 0;
  W = std::max(W, FMinWidth);
  SetBounds(0, 0, W, Visible * H);
}

void TuxGridPopupListBox::KeyDown(Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_RETURN:
      ItemClicked(ItemIndex());
      Key = 0;
      return;
    case VK_ESCAPE:
      if (FPopup) FPopup->ClosePopup();
      Key = 0;
      return;
  }
  TuxListBox::KeyDown(Key, Shift);
}

void TuxGridPopupListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TuxListBox::MouseMove(Shift, X, Y);
  const int I = ItemAtPos(TPoint{X, Y}, true);
  if (I != -1 && I != ItemIndex()) SetItemIndex(I);
}

void TuxGridPopupListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TuxListBox::MouseUp(Button, Shift, X, Y);
  ItemClicked(ItemAtPos(TPoint{X, Y}, true));
}
