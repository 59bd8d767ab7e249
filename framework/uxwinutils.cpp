/*
 * Provides helpers for windows, cursors, keys, menus and forms, plus a component that attaches
 * itself to a control. Most helpers are stateless functions over rectangles, handles or
 * characters; uxInitWinUtils registers the cursors only if Screen already exists.
 * TuxControlChildComponent points to a control it does not own: the constructor parks it,
 * AfterConstruction attaches it, and free notification clears the link when the control goes
 * first.
 */
#include "framework/uxwinutils.h"

#include "framework/uxcontrols.h"
#include "framework/uxgraphics.h"
#include "platform/controls/menus.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

// ---------------------------------------------------------------------------
// cursors

namespace {
struct CursorEntry {
  TCursor Index;
  const char* Name;
};
constexpr CursorEntry kCursors[] = {
    {crUxDragCopy, "UX_DRAGCOPYCURSOR"},       {crUxFullScroll, "UX_FULLSCROLLCURSOR"},
    {crUxHorScroll, "UX_HORSCROLLCURSOR"},     {crUxVerScroll, "UX_VERSCROLLCURSOR"},
    {crUxUpScroll, "UX_UPSCROLLCURSOR"},       {crUxRightScroll, "UX_RIGHTSCROLLCURSOR"},
    {crUxDownScroll, "UX_DOWNSCROLLCURSOR"},   {crUxLeftScroll, "UX_LEFTSCROLLCURSOR"},
    {crUxRemove, "UX_REMOVECURSOR"},           {crUxVertSize, "UX_VERTSIZECURSOR"},
    {crUxHorzSize, "UX_HORZSIZECURSOR"},       {crUxMultiDrag, "UX_MULTIDRAGCURSOR"},
    {crUxNoDrop, "UX_NODROPCURSOR"},           {crUxDrag, "UX_DRAGCURSOR"},
};
}  // namespace

TuxOwnerWindowHook DockingOwnerWindowHook = nullptr;
TuxParentFormHook ParentFormHook = nullptr;

void uxInitWinUtils() {
  uxInitClasses();
  if (!Screen) return;
  for (const CursorEntry& c : kCursors)
    if (HCURSOR h = LoadCursorA(nullptr, c.Name)) Screen->SetCursors(c.Index, h);
  if (HCURSOR h = LoadCursorA(nullptr, IDC_HAND)) Screen->SetCursors(crUxHandPoint, h);
}

// ---------------------------------------------------------------------------
// desktop and windows

void uxFitRectToArea(TRect& Bounds, const TRect& W) {
  // Right and bottom are fitted before left and top, so a rectangle too large for the area keeps
  // its top-left corner inside. In an area from 0 to 100, one from 50 to 170 first moves to
  // -20..100 and then to 0..120.
  if (Bounds.right > W.right) OffsetRect(&Bounds, W.right - Bounds.right, 0);
  if (Bounds.bottom > W.bottom) OffsetRect(&Bounds, 0, W.bottom - Bounds.bottom);
  if (Bounds.left < W.left) OffsetRect(&Bounds, W.left - Bounds.left, 0);
  if (Bounds.top < W.top) OffsetRect(&Bounds, 0, W.top - Bounds.top);
}

void uxFitRectToWorkArea(TRect& Bounds, const TPoint& DesktopPoint) {
  uxFitRectToArea(Bounds, uxGetDesktopWorkArea(DesktopPoint));
}

void uxMapRectBetweenWindows(HWND FromWindow, HWND ToWindow, TRect& R) {
  POINT pts[2] = {{R.left, R.top}, {R.right, R.bottom}};
  // A null window stands for the screen, so the function also converts to and from screen
  // coordinates.
  MapWindowPoints(FromWindow, ToWindow, pts, 2);
  R = TRect{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
}

bool uxIsChildWindow(HWND Window) { return (GetWindowLongPtrA(Window, GWL_STYLE) & LONG_PTR(WS_CHILD)) != 0; }

bool uxIsWindowOrChild(HWND Parent, HWND Window) { return Window == Parent || IsChild(Parent, Window); }

bool uxHasAllocatedParentHandle(TControl* Control) {
  for (TWinControl* p = Control ? Control->Parent() : nullptr; p; p = p->Parent())
    if (p->HandleAllocated()) return true;
  return false;
}

void GetMouseCursorPos(TPoint& P) {
  POINT p{};
  GetCursorPos(&p);
  P = p;
}

// ---------------------------------------------------------------------------
// screen helpers under the names the grid calls them by

bool IsPointInDragDetectArea(const TPoint& MouseDownPos, int X, int Y) {
  return uxIsInDragThreshold(MouseDownPos, X, Y);
}

int GetScrollBarSize() { return GetSystemMetrics(SM_CXVSCROLL); }

void uxRedrawWindowNow(HWND Handle) {
  // Without RDW_INVALIDATE nothing new is marked for painting; areas already invalid are painted
  // at once, children included.
  if (Handle && IsWindow(Handle)) RedrawWindow(Handle, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// ---------------------------------------------------------------------------
// mouse and keys

bool uxIsCtrlPressed() { return GetAsyncKeyState(VK_CONTROL) < 0; }

UINT uxShiftStateToMouseKeys(TShiftState Shift) {
  UINT r = 0;
  if (Shift.Contains(ssShift)) r |= MK_SHIFT;
  if (Shift.Contains(ssCtrl)) r |= MK_CONTROL;
  if (Shift.Contains(ssLeft)) r |= MK_LBUTTON;
  if (Shift.Contains(ssRight)) r |= MK_RBUTTON;
  if (Shift.Contains(ssMiddle)) r |= MK_MBUTTON;
  return r;
}

Word uxNormalizeKey(Word Key) { return Key; }

bool uxIsNumericChar(char Ch, int Kind) {
  // Judges one character without its position: digits and signs pass for any Kind, 1 and 2 add the
  // decimal separator from the format settings, and 2 adds the exponent letter.
  if ((Ch >= '0' && Ch <= '9') || Ch == '+' || Ch == '-') return true;
  if ((Kind == 1 || Kind == 2) && Ch == FormatSettings().DecimalSeparator) return true;
  return Kind == 2 && (Ch == 'e' || Ch == 'E');
}

// The cast matters where char is signed: bytes from 128 up would otherwise be negative and be
// rejected.
bool uxIsPrintableChar(char Ch) { return static_cast<unsigned char>(Ch) >= 32; }

AnsiString uxRemoveHotKeyPrefix(const AnsiString& Text) {
  AnsiString r;
  r.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    // The character after a prefix is copied untested, so a doubled prefix yields one. With P as
    // the prefix, aPb gives ab, aPPb gives aPb, and a trailing aP gives a_.
    if (Text[i] != uxHotKeyPrefix) {
      r += Text[i];
    } else if (i + 1 < Text.size()) {
      r += Text[++i];
    } else {
      r += '_';
    }
  }
  return r;
}

// ---------------------------------------------------------------------------
// pop-up menus

int uxGetPopupMenuHeight(TComponent* Menu) {
  auto* menu = dynamic_cast<TMenu*>(Menu);
  if (!menu) return 0;
  TCanvas* canvas = uxScreenCanvas()->Canvas();
  auto saved = std::make_unique<TFont>();
  // The canvas is not owned here, so its font is saved and put back on both the normal and the
  // exception path.
  saved->Assign(canvas->Font());
  if (Screen) canvas->Font()->Assign(Screen->MenuFont());
  int total = 0;
  try {
    // The item heights the platform's menus lay their items out with.
    const int itemHeight = PvMenuItemHeight();
    TMenuItem* items = menu->Items();
    for (int i = 0; i < items->Count(); ++i) {
      TMenuItem* item = items->Items(i);
      if (!item->Visible()) continue;
      int h = itemHeight;
      if (item->IsLine()) {
        h = PvMenuItemHeight(true);
      } else if (menu->OwnerDraw() || menu->Images() || !item->Bitmap()->Empty()) {
        int w = 0;
        item->MeasureItem(canvas, w, h);
      }
      total += h;
    }
  } catch (...) {
    canvas->Font()->Assign(saved.get());
    throw;
  }
  canvas->Font()->Assign(saved.get());
  return total + 4;
}

// ---------------------------------------------------------------------------
// forms

namespace {
void ScaleChildren(TWinControl* Parent, int M, int D) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* c = Parent->Controls(i);
    // Positions are relative to the parent, so the recursion applies the same ratio at each level.
    // With M = 16 and D = 13, a width of 75 becomes 92, as MulDiv rounds to the nearest integer.
    c->SetBounds(MulDiv(c->Left(), M, D), MulDiv(c->Top(), M, D), MulDiv(c->Width(), M, D),
                 MulDiv(c->Height(), M, D));
    if (auto* w = dynamic_cast<TWinControl*>(c)) ScaleChildren(w, M, D);
  }
}
}  // namespace

void uxSetFormFont(TCustomForm* Form, TFont* Font) {
  if (!Form || !Font) return;
  TCanvas* canvas = Form->Canvas();
  // The canvas takes the form's font before each measurement, so the two heights belong to the old
  // and the new font.
  canvas->Font()->Assign(Form->Font());
  const int h0 = canvas->TextHeight("Qq");
  Form->Font()->Assign(Font);
  canvas->Font()->Assign(Form->Font());
  const int h1 = canvas->TextHeight("Qq");
  // A zero old height gives no ratio: the font changes, the layout stays.
  if (h0 <= 0 || h1 == h0) return;
  // Read before the children move, so the client area is scaled from its old size.
  const int cw = Form->ClientWidth(), ch = Form->ClientHeight();
  ScaleChildren(Form, h1, h0);
  Form->SetClientSize(MulDiv(cw, h1, h0), MulDiv(ch, h1, h0));
}

// ---------------------------------------------------------------------------
// TuxControlChildComponent

TuxControlChildComponent::TuxControlChildComponent(TComponent* AOwner) : TuxComponent(AOwner) {}

// AssignOwner takes the control's owner, not the control itself. The control is just remembered
// here; SetControl waits for AfterConstruction, when the object is complete.
TuxControlChildComponent::TuxControlChildComponent(TuxControl* AControl, bool AssignOwner)
    : TuxComponent(AssignOwner && AControl ? AControl->Owner() : nullptr), FPendingControl(AControl) {}

TuxControlChildComponent::~TuxControlChildComponent() {
  if (FControl) FControl->RemoveChildComponent(this);
  FControl = nullptr;
}

void TuxControlChildComponent::AfterConstruction() {
  TuxComponent::AfterConstruction();
  if (!FInitialized) {
    FInitialized = true;
    InitChildComponent();
  }
  if (TuxControl* c = FPendingControl) {
    FPendingControl = nullptr;
    SetControl(c);
  }
}

void TuxControlChildComponent::SetControl(TuxControl* Value) {
  if (FControl == Value) return;
  // Free notification moves with the link: the old control stops reporting, and removal of the new
  // one reaches Notification.
  if (FControl) FControl->RemoveFreeNotification(this);
  FControl = Value;
  if (FControl) FControl->FreeNotification(this);
}

void TuxControlChildComponent::Notification(TComponent* AComponent, TOperation Operation) {
  TuxComponent::Notification(AComponent, Operation);
  // Without this the destructor would call RemoveChildComponent on a control already removed.
  if (Operation == opRemove && AComponent && AComponent == FControl) FControl = nullptr;
}

TComponent* TuxControlChildComponent::GetParentComponent() const { return FControl; }

void TuxControlChildComponent::SetParentComponent(TComponent* Value) {
  TuxComponent::SetParentComponent(Value);
  if (auto* c = dynamic_cast<TuxControl*>(Value)) c->AddChildComponent(this);
}
