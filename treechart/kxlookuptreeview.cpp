// Lookup tree edits: the box and its button, the drop-down tree with its grip
// and close button, the list binding and the data-aware edit.
#include "treechart/kxlookuptreeview.h"

#include <algorithm>
#include <set>

#include "platform/classes/typinfo.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/win/system.h"
#include "treechart/dropdownhelpers.h"
#include "treechart/kxdbtreeview_internal.h"

using namespace kxdbtree;

namespace {

// The system library whose monitor functions a drop-down looks up.
HMODULE gUser32 = nullptr;
using MonitorFromPointFn = HMONITOR (*)(POINT, DWORD);
using GetMonitorInfoFn = BOOL (*)(HMONITOR, MONITORINFO*);

// Measures on the screen's context because the edit needs the height before it has a window: its
// constructor already sizes it.
int FontTextHeight(TFont* Font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font->Handle());
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // The font has to be out of the context before the context is given back.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight;
}

// The whole window including its frame, in screen coordinates.
TRect ScreenRectOf(HWND Wnd) {
  RECT r{};
  GetWindowRect(Wnd, &r);
  return TRect(r.left, r.top, r.right, r.bottom);
}

}  // namespace

// ---------------------------------------------------------------------------
// TPopupDBTreeView

TPopupDBTreeView::TPopupDBTreeView(TComponent* AOwner) : TkxDBTreeView(AOwner) {
  // Null when the owner is not such an edit, which is why the methods below check FEdit before
  // using it.
  FEdit = dynamic_cast<TCustomkxVTreeViewEdit*>(AOwner);
  FControlStyle >> csDisplayDragImage;
  FControlStyle << csNoDesignVisible << csReplicatable;
  SetDragMode(dmManual);
}

// Does nothing while the window is missing or hidden, so DropDown calls it only after showing the
// list.
void TPopupDBTreeView::SetFocus() {
  if (HandleAllocated() && IsWindowVisible(Handle())) ::SetFocus(Handle());
}

bool TPopupDBTreeView::DroppedDown() const { return FEdit && FEdit->DroppedDown(); }

void TPopupDBTreeView::CreateParams(TCreateParams& Params) {
  TkxDBTreeView::CreateParams(Params);
  // A pop-up window is not clipped by the form and may hang over its edge. The child style has to
  // go, since the two exclude each other.
  Params.Style = (Params.Style & ~DWORD(WS_CHILD)) | WS_POPUP | WS_BORDER;
  Params.ExStyle &= ~DWORD(WS_EX_CLIENTEDGE);
  Params.WindowClass.style |= CS_SAVEBITS;
  // Owned by the window of the edit's form (or, outside a form, of its outermost parent).
  HWND owner = nullptr;
  if (FEdit) {
    if (TCustomForm* f = GetParentForm(FEdit)) owner = f->Handle();
    else {
      TWinControl* top = FEdit;
      while (top->Parent()) top = top->Parent();
      if (top->HandleAllocated()) owner = top->Handle();
    }
  }
  // Windows keeps an owned window above its owner and hides it when the owner is minimised. The
  // owner is fixed when the window is created, so a change of form needs a new window.
  Params.WndParent = owner;
}

void TPopupDBTreeView::CreateWnd() {
  TkxDBTreeView::CreateWnd();
  FScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
  FScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
}

// Adds the edit's veto to the tree's own rule, so that a parent entry is refused as the choice
// when CanSelectParents is off.
bool TPopupDBTreeView::CanChange(TTreeNode* Node) {
  return TkxDBTreeView::CanChange(Node) && (!FEdit || FEdit->CanSelectNode(Node));
}

void TPopupDBTreeView::KeyDown(Word& Key, TShiftState Shift) {
  if (FEdit && (Key == VK_RETURN || Key == VK_ESCAPE)) {
    // Return accepts and Escape cancels. Clearing Key afterwards keeps the keystroke from being
    // handled further.
    FEdit->CloseUp(Key == VK_RETURN);
    Key = 0;
    return;
  }
  TkxDBTreeView::KeyDown(Key, Shift);
}

void TPopupDBTreeView::DblClick() {
  TkxDBTreeView::DblClick();
  if (!FEdit || !HandleAllocated()) return;
  TTreeNode* s = Selected();
  // The event carries no position, so the cursor is asked. The double click chooses only when it
  // falls on the selected entry itself, not on empty space, an expand button or another entry.
  POINT p;
  GetCursorPos(&p);
  TPoint c = ScreenToClient(TPoint(p.x, p.y));
  THitTests ht = GetHitTestInfoAt(c.x, c.y);
  const bool onNode = ht.Contains(htOnLabel) || ht.Contains(htOnIcon) || ht.Contains(htOnStateIcon) ||
                      ht.Contains(htOnItem);
  if (FEdit->CanSelectNode(s) && onNode && GetNodeAt(c.x, c.y) == s) FEdit->CloseUp(true);
}

// A click in the list counts as a click on the edit, which is also passed as the sender.
void TPopupDBTreeView::Click() {
  TkxDBTreeView::Click();
  if (FEdit && FEdit->OnClick) FEdit->OnClick(FEdit);
}

void TPopupDBTreeView::WndProc(TMessage& Message) {
  // While the close button is held the mouse is ours: the button looks hot
  // only while the mouse is over it.
  if (Message.Msg == WM_MOUSEMOVE && FClosePressed) {
    // Mouse moves carry client coordinates, but FCloseRect is kept in screen coordinates.
    POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    ::ClientToScreen(Handle(), &p);
    const bool hot = PtInRect(&FCloseRect, p) != FALSE;
    if (hot != FCloseHot) {
      FCloseHot = hot;
      RepaintFrame();
    }
    return;
  }
  // A press on the entry already highlighted chooses it, as a double click
  // does; the tree would start renaming it instead.
  if (Message.Msg == WM_LBUTTONDOWN && FEdit && HandleAllocated()) {
    const int x = GET_X_LPARAM(Message.LParam), y = GET_Y_LPARAM(Message.LParam);
    TTreeNode* s = Selected();
    const THitTests ht = GetHitTestInfoAt(x, y);
    const bool onNode = ht.Contains(htOnLabel) || ht.Contains(htOnIcon) || ht.Contains(htOnStateIcon);
    // An entry the edit refuses falls through to the tree, so a press on a selected parent still
    // gets the tree's normal treatment.
    if (s && onNode && GetNodeAt(x, y) == s && FEdit->CanSelectNode(s)) {
      FEdit->CloseUp(true);
      return;
    }
  }
  TkxDBTreeView::WndProc(Message);
}

// The parameter 1 asks for the whole frame. The message is sent, not posted, so WMNCPaint has
// redrawn the strip before this returns.
void TPopupDBTreeView::RepaintFrame() {
  if (HandleAllocated()) SendMessageA(Handle(), WM_NCPAINT, 1, 0);
}

void TPopupDBTreeView::WMNCCalcSize(TMessage& Message) {
  // With a nonzero WParam the message carries a structure whose first rectangle is the proposed
  // window; otherwise LParam points to that rectangle directly.
  RECT* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                           : reinterpret_cast<RECT*>(Message.LParam);
  // Copied before the inherited handling, which turns the rectangle from the window's into the
  // client area's.
  const RECT window = r ? *r : RECT{};
  TkxDBTreeView::Dispatch(Message);
  // Only an open list has a strip. DropDown therefore sets FDroppedDown first and then has the
  // frame calculated again.
  if (!r || !DroppedDown() || !FEdit->HandleAllocated()) return;
  // The strip goes to the side away from the edit: the bottom below it, the top above it.
  const TPoint tl = FEdit->ScreenToClient(TPoint(window.left, window.top));
  const TPoint br = FEdit->ScreenToClient(TPoint(window.right, window.bottom));
  const TRect editRect = FEdit->ClientRect();
  // The corner is decided here, on every frame calculation, and painting and hit testing rely on
  // it. Values 2 and 3 are treated as the bottom corners throughout.
  FGripCorner = kxGetSizeGripCorner(RECT{editRect.left, editRect.top, editRect.right, editRect.bottom},
                                    RECT{tl.x, tl.y, br.x, br.y});
  const int bar = kxPopupNCBarHeight();
  if (FGripCorner == 2 || FGripCorner == 3)
    r->bottom -= bar;
  else
    r->top += bar;
  // A window lower than the strip must not end up with a negative client height.
  if (r->bottom < r->top) r->bottom = r->top;
}

void TPopupDBTreeView::WMNCPaint(TMessage& Message) {
  // The inherited painting comes first, since the strip is drawn over the frame it leaves.
  TkxDBTreeView::Dispatch(Message);
  if (!DroppedDown() || !HandleAllocated()) return;
  const TRect wr = ScreenRectOf(Handle());
  POINT co{0, 0};
  ::ClientToScreen(Handle(), &co);
  // From here on coordinates are relative to the window's top left corner, as the window's own
  // context expects them.
  RECT client{co.x - wr.left, co.y - wr.top, 0, 0};
  client.right = client.left + ClientWidth();
  client.bottom = client.top + ClientHeight();
  const int border = client.left;  // the left edge has the border only
  const int w = wr.right - wr.left, h = wr.bottom - wr.top;
  const int bar = kxPopupNCBarHeight();
  const bool bottom = FGripCorner == 2 || FGripCorner == 3;
  // The strip spans the width between the borders. In a window 200 wide and 150 high with a border
  // of 1 and a bar of 16, a bottom strip covers y from 133 to 149 and a top strip y from 1 to 17.
  RECT strip = bottom ? RECT{border, h - border - bar, w - border, h - border} : RECT{border, border, w - border, border + bar};
  HDC dc = GetWindowDC(Handle());
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  FillRect(dc, &strip, face);
  // A line between the client area and the strip.
  RECT line = bottom ? RECT{strip.left, strip.top, strip.right, strip.top + 1}
                     : RECT{strip.left, strip.bottom - 1, strip.right, strip.bottom};
  FillRect(dc, &line, GetSysColorBrush(COLOR_WINDOWFRAME));
  // Takes the row of the line out of the strip, so the grip and the button are laid out beside it
  // and not over it.
  if (bottom) strip.top += 1;
  else strip.bottom -= 1;
  RECT grip = strip;
  kxPaintSizeGrip(dc, grip, FGripCorner);
  // The area that reacts to the mouse is 2 pixels larger than the grip on each side, but is held
  // within the strip.
  RECT hit{grip.left - 2, grip.top - 2, grip.right + 2, grip.bottom + 2};
  hit.left = std::max(hit.left, strip.left);
  hit.top = std::max(hit.top, strip.top);
  hit.right = std::min(hit.right, strip.right);
  hit.bottom = std::min(hit.bottom, strip.bottom);
  // Stored in screen coordinates, because that is what the hit test message delivers. Both this
  // and FCloseRect are valid only as of the last frame painting.
  FGripRect = TRect(hit.left + wr.left, hit.top + wr.top, hit.right + wr.left, hit.bottom + wr.top);
  RECT close = strip;
  // The button looks pressed only while it is held with the mouse over it; when the mouse is
  // dragged off, it stays highlighted but comes up again.
  kxDrawPopupCloseButton(dc, close, FCloseHot || FClosePressed, FGripCorner, FCloseHot && FClosePressed ? 1 : 0);
  FCloseRect = TRect(close.left + wr.left, close.top + wr.top, close.right + wr.left, close.bottom + wr.top);
  // The square between the two scroll bars above a bottom strip.
  const LONG_PTR style = GetWindowLongPtrA(Handle(), GWL_STYLE);
  if (bottom && (style & WS_VSCROLL) && (style & WS_HSCROLL)) {
    RECT square{client.right, client.bottom, w - border, strip.top - 1};
    FillRect(dc, &square, face);
  }
  ReleaseDC(Handle(), dc);
}

void TPopupDBTreeView::WMNCHitTest(TMessage& Message) {
  if (DroppedDown()) {
    const TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    if (PtInRect(&FGripRect, p)) {
      // Answering with a sizing corner makes Windows run the resizing itself.
      Message.Result = kxCornerToHitTest(FGripCorner);
      return;
    }
    const bool hot = PtInRect(&FCloseRect, p) != FALSE;
    if (hot != FCloseHot) {
      // This is where the highlight is switched on; WMNCLButtonDown trusts FCloseHot to know
      // whether the press hit the button.
      FCloseHot = hot;
      RepaintFrame();
      if (hot && !FTrackingLeave) {
        // Leaving the frame clears the hot look (the tracking asks the hit
        // test again, which must not track once more).
        TkxFlagGuard tracking(FTrackingLeave, true);
        TRACKMOUSEEVENT tme;
        tme.dwFlags = TME_LEAVE | TME_NONCLIENT;
        tme.hwndTrack = Handle();
        TrackMouseEvent(&tme);
      }
    }
    if (hot) {
      // A border without sizing: the press arrives as a non-client button press and starts no
      // resizing.
      Message.Result = HTBORDER;
      return;
    }
  }
  TkxDBTreeView::Dispatch(Message);
}

void TPopupDBTreeView::WMNCLButtonDown(TMessage& Message) {
  if (FCloseHot) {
    FClosePressed = true;
    // The capture brings later moves and the release to this window even from outside it. The list
    // closes on the release, not on the press, so the user can still drag away and change their
    // mind.
    SetCapture(Handle());
    RepaintFrame();
    return;
  }
  TkxDBTreeView::Dispatch(Message);
}

void TPopupDBTreeView::WMNCMouseMove(TMessage& Message) { TkxDBTreeView::Dispatch(Message); }

void TPopupDBTreeView::WMLButtonUp(TMessage& Message) {
  if (FClosePressed) {
    // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED at once, and
    // its handler would otherwise treat the press as aborted and clear FCloseHot, so the release
    // would no longer close the list.
    FClosePressed = false;
    ReleaseCapture();
    if (FCloseHot && FEdit) FEdit->CloseUp(false);
    else RepaintFrame();
    return;
  }
  TkxDBTreeView::Dispatch(Message);
}

void TPopupDBTreeView::WMCaptureChanged(TMessage& Message) {
  // Reached with the press still pending only when the capture was lost some other way. The press
  // is then dropped and the list stays open.
  if (FClosePressed) {
    FClosePressed = false;
    FCloseHot = false;
    RepaintFrame();
  }
  TkxDBTreeView::Dispatch(Message);
}

void TPopupDBTreeView::WMNCMouseLeave(TMessage& Message) {
  if (FCloseHot) {
    FCloseHot = false;
    RepaintFrame();
  }
  TkxDBTreeView::Dispatch(Message);
}

void TPopupDBTreeView::WMGetMinMaxInfo(TMessage& Message) {
  TkxDBTreeView::Dispatch(Message);
  // The list cannot be dragged smaller than 100 by 100 pixels.
  if (auto* mm = reinterpret_cast<MINMAXINFO*>(Message.LParam)) mm->ptMinTrackSize = {100, 100};
}

void TPopupDBTreeView::WMActivate(TMessage& Message) {
  TkxDBTreeView::Dispatch(Message);
  if (LOWORD(Message.WParam) == WA_INACTIVE && DroppedDown()) {
    // A press on the edit that took the activation away must not open it again.
    // Only a press on its text reaches its MouseDown, which clears the mark; a
    // press on its frame must leave none for the next click.
    POINT p;
    GetCursorPos(&p);
    bool onText = false;
    if (FEdit->HandleAllocated() && WindowFromPoint(p) == FEdit->Handle()) {
      const TPoint c = FEdit->ScreenToClient(TPoint(p.x, p.y));
      const TRect r = FEdit->ClientRect();
      onText = PtInRect(&r, c);
    }
    // A negative key state means that the button is down. MouseDown uses up the mark on the press
    // that follows.
    FEdit->FClosedByPress = GetKeyState(VK_LBUTTON) < 0 && onText;
    // Losing the activation cancels the choice. CloseUp clears FDroppedDown before it moves the
    // focus, so a further deactivation does not come back in here.
    FEdit->CloseUp(false);
  }
}

// A press in the list is still delivered but does not activate its window.
void TPopupDBTreeView::WMMouseActivate(TMessage& Message) { Message.Result = MA_NOACTIVATE; }

void TPopupDBTreeView::WMGetDlgCode(TMessage& Message) {
  TkxDBTreeView::Dispatch(Message);
  // Claims every key, so that Return, Escape and Tab reach the list and are not used for dialog
  // navigation.
  Message.Result |= DLGC_WANTALLKEYS;
}

// ---------------------------------------------------------------------------
// TCustomkxVTreeViewEdit

TCustomkxVTreeViewEdit::TCustomkxVTreeViewEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle << csOpaque << csReplicatable;
  FButtonWidth = GetSystemMetrics(SM_CXVSCROLL);
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
  FWidth = 145;
  // Width is set before this, because AdjustHeight passes the current bounds on and only replaces
  // the height.
  AdjustHeight();
}

// An edit freed while its list is open still has a watch registered whose callbacks use this
// object.
TCustomkxVTreeViewEdit::~TCustomkxVTreeViewEdit() { kxUnwatchTopWindowMoves(this); }

void TCustomkxVTreeViewEdit::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (Ctl3D())
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  else
    Params.Style |= WS_BORDER;
}

void TCustomkxVTreeViewEdit::CreateWnd() {
  TCustomControl::CreateWnd();
  if (!FTopForm) FTopForm = GetParentForm(this);
}

// Has to use the same border as CreateParams chooses. With a text height of 13 and a 3D edge of 2
// pixels it gives 13 + 4 + 4 = 21.
int TCustomkxVTreeViewEdit::EditHeight() {
  const int borders = Ctl3D() ? 2 * GetSystemMetrics(SM_CYEDGE) : 2 * GetSystemMetrics(SM_CYBORDER);
  return FontTextHeight(Font()) + borders + 4;
}

void TCustomkxVTreeViewEdit::AdjustHeight() { SetBounds(Left(), Top(), Width(), Height()); }

// The requested height is ignored: the font and the border alone decide it, whoever sets the
// bounds.
void TCustomkxVTreeViewEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, EditHeight());
}

void TCustomkxVTreeViewEdit::CMFontChanged(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  AdjustHeight();
}

void TCustomkxVTreeViewEdit::CMCtl3DChanged(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  // The border is part of the window's creation styles, so a change needs a new window, and then a
  // new height.
  if (HandleAllocated()) RecreateWnd();
  AdjustHeight();
}

void TCustomkxVTreeViewEdit::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomkxVTreeViewEdit::SetDividedChar(char Value) {
  if (Value == FDividedChar) return;
  FDividedChar = Value;
  Invalidate();
}

// Changes only what the box shows; the tree's selection does not follow.
void TCustomkxVTreeViewEdit::SetText(const AnsiString& Value) {
  if (Value == FText) return;
  FText = Value;
  Invalidate();
}

// An entry counts as a parent when it is flagged as having children or actually has one. No entry
// at all is refused too, which lets callers pass a selection that may be null.
bool TCustomkxVTreeViewEdit::CanSelectNode(TTreeNode* Node) {
  return Node && (FCanSelectParents || (!Node->HasChildren() && !Node->GetFirstChild()));
}

void TCustomkxVTreeViewEdit::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetColor(Color());
  // The highlight marks a focused, closed edit. It is left out while the list is open and when the
  // control is painted as a copy for another one.
  const bool highlight = FHasFocus && !FDroppedDown && !ControlState().Contains(csPaintCopy);
  if (highlight) {
    c->Font()->SetColor(clHighlightText);
    c->Brush()->SetColor(clHighlight);
  }
  // Comes after the highlight colours, so a disabled edit is grey in either case.
  if (!Enabled()) c->Font()->SetColor(clGrayText);
  const TRect client = ClientRect();
  const TRect area(1, 1, client.right - FButtonWidth - 1, client.bottom - 1);
  {
    // The margin round the text area keeps the box's own colour.
    TColor fill = c->Brush()->Color();
    c->Brush()->SetColor(Color());
    c->FillRect(TRect(0, 0, client.right - FButtonWidth, client.bottom));
    c->Brush()->SetColor(fill);
  }
  const AnsiString text = EditDisplayText();
  const int tw = c->TextWidth(text);
  int x = 2;
  // With a client width of 145 and a button of 17, the area is 126 wide; a text of 40 then starts
  // at 83 when right-aligned and at 43 when centred.
  if (FAlignment == taRightJustify) x = area.Width() - tw - 3;
  else if (FAlignment == taCenter) x = (area.Width() - tw) / 2;
  c->TextRect(area, x, 2, text);
  if (highlight) c->DrawFocusRect(area);
  RECT button{client.right - FButtonWidth, 0, client.right, client.bottom};
  UINT state = DFCS_SCROLLCOMBOBOX;
  if (FButtonPressed) state |= DFCS_PUSHED | DFCS_FLAT;
  if (!Enabled()) state |= DFCS_INACTIVE;
  DrawFrameControl(c->Handle(), &button, DFC_SCROLL, state);
}

void TCustomkxVTreeViewEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Enabled()) {
    // Taking the focus from an open pop-up may close it already; the press
    // still counts as one made while it was open.
    bool wasDropped = FDroppedDown;
    if (CanFocus() && !Focused()) SetFocus();
    // Set by the list when this very press took its activation away. The mark is used once, and
    // the press then counts as closing the list instead of opening it again.
    if (FClosedByPress) {
      FClosedByPress = false;
      wasDropped = true;
    }
    if (wasDropped) {
      TPopupDBTreeView* popup = GetPopupTree();
      const TPoint s = ClientToScreen(TPoint(X, Y));
      const TRect popupRect = popup && popup->HandleAllocated() ? ScreenRectOf(popup->Handle()) : TRect();
      // The press can lie over the open list although the edit received it. It is handed on in the
      // list's own coordinates and acts there like a direct one.
      if (FDroppedDown && popup && popup->HandleAllocated() && PtInRect(&popupRect, s)) {
        const TPoint p = popup->ScreenToClient(s);
        popup->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
      } else {
        CloseUp(false);  // nothing when it closed already
      }
    } else {
      // A press anywhere in the edit opens the list, but only one on the button shows it pushed
      // in.
      FButtonPressed = X >= ClientWidth() - FButtonWidth && X < ClientWidth() && Y >= 0 && Y < ClientHeight();
      Invalidate();
      DropDown();
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

// Leaving the button raises it, and coming back does not push it in again before the next press.
void TCustomkxVTreeViewEdit::MouseMove(TShiftState Shift, int X, int Y) {
  if (FButtonPressed && !(X >= ClientWidth() - FButtonWidth && X < ClientWidth() && Y >= 0 && Y < ClientHeight())) {
    FButtonPressed = false;
    Invalidate();
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomkxVTreeViewEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FButtonPressed) {
    FButtonPressed = false;
    Invalidate();
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomkxVTreeViewEdit::CMMouseLeave(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  if (FButtonPressed) {
    FButtonPressed = false;
    Invalidate();
  }
}

void TCustomkxVTreeViewEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // DropDown returns at once when the list is open, so the shortcut only opens.
  if (Key == VK_DOWN && Shift.Contains(ssAlt)) DropDown();
}

// Claims the arrow keys alone; the other keys keep their dialog meaning.
void TCustomkxVTreeViewEdit::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TCustomkxVTreeViewEdit::DoEnter() {
  // Paint reads this flag for the highlight, so both focus changes also ask for a repaint.
  FHasFocus = true;
  Invalidate();
  TCustomControl::DoEnter();
}

void TCustomkxVTreeViewEdit::DoExit() {
  FHasFocus = false;
  Invalidate();
  TCustomControl::DoExit();
}

TRect TCustomkxVTreeViewEdit::WorkAreaAt(const TPoint& P) {
  // The monitor functions are looked up at run time. Before kxInitLookupTreeViews has loaded the
  // library, or when a function is missing or fails, the work area of the primary monitor is used.
  auto monitorFromPoint =
      gUser32 ? reinterpret_cast<MonitorFromPointFn>(GetProcAddress(gUser32, "MonitorFromPoint")) : nullptr;
  auto getMonitorInfo =
      gUser32 ? reinterpret_cast<GetMonitorInfoFn>(GetProcAddress(gUser32, "GetMonitorInfoA")) : nullptr;
  if (monitorFromPoint && getMonitorInfo) {
    MONITORINFO info;
    if (getMonitorInfo(monitorFromPoint(POINT{P.x, P.y}, MONITOR_DEFAULTTONEAREST), &info))
      return TRect(info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom);
  }
  RECT r{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
  return TRect(r.left, r.top, r.right, r.bottom);
}

// ---- the pop-up tree's look ----

TColor TCustomkxVTreeViewEdit::TreeViewColor() {
  // These look settings are kept by the pop-up tree itself and only passed through here. Without a
  // tree the setters do nothing and the getters return a neutral value, such as clNone, -1 for the
  // indent, or null.
  TPopupDBTreeView* p = GetPopupTree();
  return p ? p->Color() : clNone;
}
void TCustomkxVTreeViewEdit::SetTreeViewColor(TColor Value) {
  if (TPopupDBTreeView* p = GetPopupTree()) p->SetColor(Value);
}
TCursor TCustomkxVTreeViewEdit::TreeViewCursor() {
  TPopupDBTreeView* p = GetPopupTree();
  return p ? p->Cursor() : TCursor(-1);
}
void TCustomkxVTreeViewEdit::SetTreeViewCursor(TCursor Value) {
  if (TPopupDBTreeView* p = GetPopupTree()) p->SetCursor(Value);
}
TFont* TCustomkxVTreeViewEdit::TreeViewFont() {
  TPopupDBTreeView* p = GetPopupTree();
  return p ? p->Font() : nullptr;
}
void TCustomkxVTreeViewEdit::SetTreeViewFont(TFont* Value) {
  if (TPopupDBTreeView* p = GetPopupTree()) p->SetFont(Value);
}
AnsiString TCustomkxVTreeViewEdit::TreeViewHint() {
  TPopupDBTreeView* p = GetPopupTree();
  return p ? p->Hint() : AnsiString();
}
void TCustomkxVTreeViewEdit::SetTreeViewHint(const AnsiString& Value) {
  if (TPopupDBTreeView* p = GetPopupTree()) p->SetHint(Value);
}
TCustomImageList* TCustomkxVTreeViewEdit::TreeViewImages() {
  TPopupDBTreeView* p = GetPopupTree();
  return p ? p->Images() : nullptr;
}
void TCustomkxVTreeViewEdit::SetTreeViewImages(TCustomImageList* Value) {
  if (TPopupDBTreeView* p = GetPopupTree()) p->SetImages(Value);
}
int TCustomkxVTreeViewEdit::TreeViewIndent() {
  TPopupDBTreeView* p = GetPopupTree();
  return p ? p->Indent() : -1;
}
void TCustomkxVTreeViewEdit::SetTreeViewIndent(int Value) {
  if (TPopupDBTreeView* p = GetPopupTree()) p->SetIndent(Value);
}
TPopupMenu* TCustomkxVTreeViewEdit::TreeViewPopupMenu() {
  TPopupDBTreeView* p = GetPopupTree();
  return p ? p->PopupMenu() : nullptr;
}
void TCustomkxVTreeViewEdit::SetTreeViewPopupMenu(TPopupMenu* Value) {
  if (TPopupDBTreeView* p = GetPopupTree()) p->SetPopupMenu(Value);
}
bool TCustomkxVTreeViewEdit::TreeViewReadOnly() {
  TPopupDBTreeView* p = GetPopupTree();
  return p && p->ReadOnly();
}
void TCustomkxVTreeViewEdit::SetTreeViewReadOnly(bool Value) {
  if (TPopupDBTreeView* p = GetPopupTree()) p->SetReadOnly(Value);
}
bool TCustomkxVTreeViewEdit::TreeViewShowButtons() {
  TPopupDBTreeView* p = GetPopupTree();
  return p && p->ShowButtons();
}
void TCustomkxVTreeViewEdit::SetTreeViewShowButtons(bool Value) {
  if (TPopupDBTreeView* p = GetPopupTree()) p->SetShowButtons(Value);
}
bool TCustomkxVTreeViewEdit::TreeViewShowHint() {
  TPopupDBTreeView* p = GetPopupTree();
  return p && p->ShowHint();
}
void TCustomkxVTreeViewEdit::SetTreeViewShowHint(bool Value) {
  if (TPopupDBTreeView* p = GetPopupTree()) p->SetShowHint(Value);
}
bool TCustomkxVTreeViewEdit::TreeViewShowLines() {
  TPopupDBTreeView* p = GetPopupTree();
  return p && p->ShowLines();
}
void TCustomkxVTreeViewEdit::SetTreeViewShowLines(bool Value) {
  if (TPopupDBTreeView* p = GetPopupTree()) p->SetShowLines(Value);
}
bool TCustomkxVTreeViewEdit::TreeViewShowRoot() {
  TPopupDBTreeView* p = GetPopupTree();
  return p && p->ShowRoot();
}
void TCustomkxVTreeViewEdit::SetTreeViewShowRoot(bool Value) {
  if (TPopupDBTreeView* p = GetPopupTree()) p->SetShowRoot(Value);
}
TSortType TCustomkxVTreeViewEdit::TreeViewSortType() {
  TPopupDBTreeView* p = GetPopupTree();
  return p ? p->SortType() : stNone;
}
void TCustomkxVTreeViewEdit::SetTreeViewSortType(TSortType Value) {
  if (TPopupDBTreeView* p = GetPopupTree()) p->SetSortType(Value);
}
TCustomImageList* TCustomkxVTreeViewEdit::TreeViewStateImages() {
  TPopupDBTreeView* p = GetPopupTree();
  return p ? p->StateImages() : nullptr;
}
void TCustomkxVTreeViewEdit::SetTreeViewStateImages(TCustomImageList* Value) {
  if (TPopupDBTreeView* p = GetPopupTree()) p->SetStateImages(Value);
}
TTreeViewCustomDraw TCustomkxVTreeViewEdit::TreeViewOnCustomDraw() {
  TPopupDBTreeView* p = GetPopupTree();
  return p ? p->OnCustomDraw : TTreeViewCustomDraw();
}
void TCustomkxVTreeViewEdit::SetTreeViewOnCustomDraw(TTreeViewCustomDraw Value) {
  if (TPopupDBTreeView* p = GetPopupTree()) p->OnCustomDraw = Value;
}

// ---- choosing ----

void TCustomkxVTreeViewEdit::InitPopupTree() {
  // Called by the descendant's constructor once it has created its tree, which has to stay hidden
  // until the first DropDown.
  TPopupDBTreeView* p = GetPopupTree();
  if (!p) return;
  p->SetVisible(false);
  p->SetShowNodeHint(false);
}

void TCustomkxVTreeViewEdit::ApplyTreeSettings() {
  TPopupDBTreeView* p = GetPopupTree();
  if (!p) return;
  // Handed over at each opening, so handlers assigned to the edit since the last one take effect.
  p->OnGetImageIndex = OnGetImageIndex;
  p->OnGetSelectedIndex = OnGetSelectedIndex;
  p->SetShowButtons(p->ShowButtons());
  p->SetShowLines(p->ShowLines());
  p->SetShowRoot(p->ShowRoot());
}

void TCustomkxVTreeViewEdit::UpdateTextFromTree() {
  TPopupDBTreeView* p = GetPopupTree();
  TTreeNode* n = p && p->HandleAllocated() ? p->Selected() : nullptr;
  // Without a selection the old text stays.
  if (!n) return;
  if (FTextStyle != tvtsFull) {
    SetText(n->Text());
    return;
  }
  // The texts from the root down, a separator only between two non-empty parts.
  AnsiString path;
  // Climbs from the chosen entry to its root and puts each text in front. With '.' as separator,
  // the texts Root, an empty one and Leaf give Root.Leaf, not Root..Leaf.
  for (TTreeNode* a = n; a; a = a->Parent()) {
    const AnsiString part = a->Text();
    if (!part.empty() && !path.empty()) path = part + FDividedChar + path;
    else path = part + path;
  }
  SetText(path);
}

void TCustomkxVTreeViewEdit::DropDown() {
  if (FDroppedDown) return;
  TPopupDBTreeView* popup = GetPopupTree();
  // The handler runs before the settings are applied and the size is computed, so what it changes
  // counts for this opening.
  if (OnDropDown) OnDropDown(this);
  ApplyTreeSettings();
  if (!popup || !HandleAllocated()) return;
  const TRect self = ScreenRectOf(Handle());
  TPoint p(self.left, self.top + Height());
  const int textHeight = FontTextHeight(Font());
  // CloseUp turns the height back into rows with the same 26: a text height of 13 and 7 rows give
  // 117, and (117 - 26) / 13 is 7 again.
  const int h = textHeight * FDropDownRows + 26;
  // A width below 1 means as wide as the edit.
  const int w = FDropDownWidth < 1 ? Width() : FDropDownWidth;
  const TRect work = WorkAreaAt(p);
  p.x = std::max(p.x, int(work.left));
  // Checked after the left edge, so the right edge wins when the list is wider than the work area.
  if (p.x + w > work.right) p.x = work.right - w;
  p.y = std::max(p.y, int(work.top));
  // No room below: the list moves above the edit. For an edit at 700 of height 21 and a list of
  // 117 with the work area ending at 768, the top goes from 721 to 721 - 138 = 583, and the list
  // ends exactly at 700.
  if (p.y + h > work.bottom) p.y = p.y - (Height() + h);
  popup->HandleNeeded();
  SetPopupOwnerWindow(popup->Handle(), Handle());
  popup->SetBounds(p.x, p.y, w, h);
  // Set before the frame is recalculated below, because WMNCCalcSize makes room for the strip only
  // while the list counts as open.
  FDroppedDown = true;
  // The list closes when the window manager moves or sizes the edit's form.
  kxWatchTopWindowMoves(
      this, [this] { return HandleAllocated() ? Handle() : HWND(nullptr); }, [this] { CloseUp(false); });
  // Nothing is moved or sized here; the call only forces a new frame calculation, which reserves
  // the strip.
  SetWindowPos(popup->Handle(), nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  popup->SetVisible(true);
  SetWindowPos(popup->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  popup->SetFocus();
  // Keeps the form's caption drawn as active while the keyboard focus is in the list.
  if (TCustomForm* f = GetParentForm(this)) SendMessageA(f->Handle(), WM_NCACTIVATE, TRUE, 0);
  Invalidate();
}

void TCustomkxVTreeViewEdit::CloseUp(bool Accept) {
  if (!FDroppedDown) return;
  TPopupDBTreeView* popup = GetPopupTree();
  if (popup) {
    // The size the user gave the drop-down is kept for the next opening.
    FDropDownWidth = popup->Width();
    const int textHeight = std::max(1, FontTextHeight(Font()));
    // Rows cut off by the lower edge are dropped: a height of 150 with a text height of 13 is kept
    // as 9 rows. At least 2 rows remain.
    FDropDownRows = std::max(2, (popup->Height() - 26) / textHeight);
    // A capture left with the list would keep sending the mouse to a hidden window.
    if (popup->HandleAllocated() && GetCapture() == popup->Handle()) ReleaseCapture();
  }
  // Cleared before the window is hidden: hiding it and moving the focus send messages that call
  // CloseUp again, and those calls must find the list closed.
  FDroppedDown = false;
  kxUnwatchTopWindowMoves(this);
  // A list hidden with its minimised owner is hidden all the same, or the
  // owner's restoring would show it again.
  if (popup && popup->HandleAllocated() && (popup->Visible() || IsWindowVisible(popup->Handle()))) {
    // Asked before hiding. Only a list the user could see gives the focus back, so closing one
    // hidden with a minimised form does not pull the focus there.
    const bool onScreen = IsWindowVisible(popup->Handle());
    SetWindowPos(popup->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    popup->SetVisible(false);
    if (TCustomForm* f = GetParentForm(this); f && onScreen) ::SetFocus(f->Handle());
  }
  Invalidate();
  // A read-only edit lets the user browse and accept, but keeps its text.
  if (Accept && !IsEditReadOnly()) UpdateTextFromTree();
  // An edit being freed with its form (the list closing as the windows go)
  // tells nobody: the handler's other controls may be gone already.
  if (OnCloseUp && !ComponentState().Contains(csDestroying)) OnCloseUp(this, Accept);
}

// ---------------------------------------------------------------------------
// TCustomkxLookupTreeView

void TDataLinkLookupTreeView::ActiveChanged() { FEdit->BindListFields(); }

TCustomkxLookupTreeView::TCustomkxLookupTreeView(TComponent* AOwner) : TCustomkxVTreeViewEdit(AOwner) {
  FListLink = std::make_unique<TDataLinkLookupTreeView>(this);
  FKeyValue = Null();
  FRestoreValue = Null();
  // The edit passes itself as the owner, which is how the tree's constructor finds it.
  FPopupTree = new TPopupDBTreeView(this);
  InitPopupTree();
}

TCustomkxLookupTreeView::~TCustomkxLookupTreeView() {
  // The link goes first, so that changes of the list no longer call into an edit being taken
  // apart.
  FListLink.reset();
  delete FPopupTree;
  FPopupTree = nullptr;
}

void TCustomkxLookupTreeView::SetListSource(TDataSource* Value) {
  if (Value == ListSource()) return;
  // The free notification moves along with the link, so that Notification can drop a source that
  // is freed before the edit.
  if (TDataSource* old = ListSource()) old->RemoveFreeNotification(this);
  FListLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
}

void TCustomkxLookupTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomkxVTreeViewEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // FListLink is already null when a notification arrives during or after the destructor's reset.
  if (FListLink && AComponent == ListSource()) SetListSource(nullptr);
  if (AComponent == FPopupTree) FPopupTree = nullptr;
}

// A new name binds the fields again at once, which also takes over the key of the list's current
// record. The three setters below work the same way.
void TCustomkxLookupTreeView::SetAssignField(const AnsiString& Value) {
  if (Value == FAssignFieldName) return;
  FAssignFieldName = Value;
  BindListFields();
}
void TCustomkxLookupTreeView::SetKeyField(const AnsiString& Value) {
  if (Value == FKeyFieldName) return;
  FKeyFieldName = Value;
  BindListFields();
}
void TCustomkxLookupTreeView::SetParentField(const AnsiString& Value) {
  if (Value == FParentFieldName) return;
  FParentFieldName = Value;
  BindListFields();
}
void TCustomkxLookupTreeView::SetListField(const AnsiString& Value) {
  if (Value == FListFieldName) return;
  FListFieldName = Value;
  BindListFields();
}

void TCustomkxLookupTreeView::BindListFields() {
  // Cleared before the check, so that a closed list leaves no pointers to fields it has given up.
  FAssignField = FKeyField = FListField = FParentField = nullptr;
  if (!FListLink || !FListLink->Active()) return;
  TDataSet* ds = FListLink->DataSet();
  // An empty name leaves its field unbound, and the code using the fields checks for null.
  auto bind = [ds](const AnsiString& Name) -> TField* { return Name.empty() ? nullptr : ds->FieldByName(Name); };
  FAssignField = bind(FAssignFieldName);
  FKeyField = bind(FKeyFieldName);
  FListField = bind(FListFieldName);
  FParentField = bind(FParentFieldName);
  if (FKeyField) FKeyValue = FKeyField->Value();
  // A text the window description gives stands until a choice is made: the
  // list's current record is no choice of this edit.
  const bool describedText = ComponentState().Contains(csLoading) && !Text().empty();
  if (FListField && !describedText) SetText(FListField->DisplayText());
}

void TCustomkxLookupTreeView::UpdateTextFromTree() {
  TCustomkxVTreeViewEdit::UpdateTextFromTree();
  // The key is read from the list's current record, not from the tree's entry, so the tree must
  // still be bound to the list at this point.
  FKeyValue = FKeyField ? FKeyField->Value() : Null();
  if (FTextStyle == tvtsShort && FListField) SetText(FListField->DisplayText());
}

void TCustomkxLookupTreeView::DropDown() {
  // Tested here as well as in the base class: a second call with the list open would overwrite
  // FRestoreValue with a record reached while browsing.
  if (FDroppedDown || !FPopupTree) return;
  // The record to return to when the choice is cancelled: the one current
  // now, before the pop-up moves the list to the edit's value.
  FRestoreValue = !FListLink->Active() ? Null() : FAssignField ? FAssignField->Value()
                                                 : FKeyField    ? FKeyField->Value()
                                                                : Null();
  TCustomForm* top = GetParentForm(this);
  if (top != FTopForm) {
    // The pop-up belongs to the outermost form the edit now sits on.
    FTopForm = top;
    // The owner window is chosen in CreateParams, so the window has to be made anew to follow the
    // edit to another form.
    if (FPopupTree->HandleAllocated()) FPopupTree->RecreateWnd();
  }
  FPopupTree->SetKeyField(FKeyFieldName);
  FPopupTree->SetParentField(FParentFieldName);
  FPopupTree->SetListField(FListFieldName);
  FPopupTree->SetDisplayField(FDisplayFieldName);
  FPopupTree->OnSetDisplayItemText = OnSetDisplayItemText;
  FPopupTree->SetImageIndexField(FImageIndexFieldName);
  FPopupTree->SetStateIndexField(FStateIndexFieldName);
  FPopupTree->HandleNeeded();
  // Comes after the field names and the window, so the tree has what it needs when the data
  // arrives; only then can GotoNode look for the edit's value.
  FPopupTree->SetDataSource(ListSource());
  if (!IsNullKey(FKeyValue)) FPopupTree->GotoNode(FKeyValue);
  TCustomkxVTreeViewEdit::DropDown();
}

void TCustomkxLookupTreeView::CloseUp(bool Accept) {
  if (!FDroppedDown) return;
  // The inherited closing reads the chosen entry and the list's record, so the tree is cut off
  // from the data only afterwards. It is cut off before the record is restored, so the closed tree
  // does not follow that move.
  TCustomkxVTreeViewEdit::CloseUp(Accept);
  if (FPopupTree) FPopupTree->SetDataSource(nullptr);
  if (!Accept) RestoreListCursor();
}

void TCustomkxLookupTreeView::RestoreListCursor() {
  if (!FListLink->Active()) return;
  TDataSet* ds = FListLink->DataSet();
  // Has to prefer the assign field over the key field just as DropDown does, since FRestoreValue
  // holds the value of that same field.
  if (FAssignField) ds->Locate(FAssignFieldName, FRestoreValue, {});
  else if (FKeyField) ds->Locate(FKeyFieldName, FRestoreValue, {});
}

// ---------------------------------------------------------------------------
// TkxDBLookupTreeView

TkxDBLookupTreeView::TkxDBLookupTreeView(TComponent* AOwner) : TCustomkxLookupTreeView(AOwner) {
  FDataLink = std::make_unique<TFieldDataLink>();
  FDataLink->SetControl(this);
  // Both events lead back to the text: a change of data recomputes it, and opening or closing the
  // dataset binds the list fields first.
  FDataLink->OnDataChange = TNotifyEvent(this, &TkxDBLookupTreeView::DataChange);
  FDataLink->OnActiveChange = TNotifyEvent(this, &TkxDBLookupTreeView::ActiveChange);
}

// Dropped before the base class goes, since its events call methods of this object.
TkxDBLookupTreeView::~TkxDBLookupTreeView() { FDataLink.reset(); }

void TkxDBLookupTreeView::SetDataSource(TDataSource* Value) {
  if (Value == DataSource()) return;
  if (TDataSource* old = DataSource()) old->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
}

void TkxDBLookupTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomkxLookupTreeView::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == DataSource()) SetDataSource(nullptr);
}

void TkxDBLookupTreeView::SetAssignField(const AnsiString& Value) { TCustomkxLookupTreeView::SetAssignField(Value); }

void TkxDBLookupTreeView::ActiveChange(TObject*) { BindListFields(); }

void TkxDBLookupTreeView::BindListFields() {
  // The link is null while the destructor resets it. The check for circles needs both datasets, so
  // it runs whenever either side becomes active.
  if (FDataLink && FListLink->Active() && FDataLink->Active()) {
    TDataSet* data = FDataLink->DataSet();
    TDataSet* list = FListLink->DataSet();
    // TextForData moves the list while it shows a data record. If one dataset followed the other,
    // that move would change the very record being shown.
    if (data->IsLinkedTo(ListSource()) || list->IsLinkedTo(DataSource()))
      DatabaseError("Circular datalinks are not allowed", this);
  }
  TCustomkxLookupTreeView::BindListFields();
  // The inherited binding has just shown the list's current record; this replaces it with the text
  // for the data field's value.
  if (FDataLink) DataChange(nullptr);
}

AnsiString TkxDBLookupTreeView::TextForData() {
  TField* data = FDataLink->Field();
  // The parent field is required even in the short text style.
  if (!data || !FKeyField || !FListField || !FParentField || !FListLink->Active()) return AnsiString();
  TDataSet* ds = FListLink->DataSet();
  // The search moves the list's cursor, and the controls showing the list should not follow each
  // step.
  ControlsOff off(ds);
  const AnsiString by = FAssignField ? FAssignFieldName : FKeyFieldName;
  // A value that cannot stand for a key (text typed into a number's field)
  // matches no record of the list: the edit shows no text for it.
  bool found = false;
  try {
    // On success the list stays on the record found, so its current record matches the data field.
    found = ds->Locate(by, data->Value(), {});
  } catch (const EVariantTypeCastError&) {
  }
  if (!found) return AnsiString();
  AnsiString text = FListField->DisplayText();
  if (FTextStyle == tvtsFull) {
    const Variant remembered = FKeyField->Value();
    // The keys already visited, ordered by the total order so that values of different types can
    // be mixed.
    std::set<Variant, bool (*)(const Variant&, const Variant&)> seen(
        [](const Variant& A, const Variant& B) { return VarCompareTotal(A, B) < 0; });
    seen.insert(remembered);
    for (;;) {
      const Variant parent = FParentField->Value();
      // The climb ends at an empty parent, at a parent without a record, or at a key seen before.
      // Without the last test, two records naming each other as parent would keep it going
      // forever. For Oak below Trees below Plants the result is Plants.Trees.Oak.
      if (IsNullKey(parent) || !seen.insert(parent).second || !ds->Locate(FKeyFieldName, parent, {})) break;
      // A record that is its own parent stands for the top and is not shown.
      if (SameKey(FKeyField->Value(), FParentField->Value())) break;
      const AnsiString part = FListField->DisplayText();
      text = part.empty() || text.empty() ? part + text : part + FDividedChar + text;
    }
    // Climbing has left the list on an ancestor; this returns it to the record of the value
    // itself.
    ds->Locate(FKeyFieldName, remembered, {});
  }
  off.Restore();
  return text;
}

void TkxDBLookupTreeView::DataChange(TObject*) {
  // Reading the list can move a dataset whose links tell this edit again.
  if (FWritingData || FReadingData) return;
  TkxFlagGuard reading(FReadingData, true);
  // The alignment follows the list field, so a value set by hand lasts only until the next data
  // change.
  if (FListField && FListField->Alignment() != FAlignment) SetAlignment(FListField->Alignment());
  SetText(FDataLink->Field() ? TextForData() : AnsiString());
}

void TkxDBLookupTreeView::WriteData() {
  // Raised before editing starts, because both that and the new value report a data change. The
  // text was already set from the tree, and recomputing it would move the list.
  TkxFlagGuard writing(FWritingData, true);
  if (!FDataLink->Active() || !FDataLink->Field()) return;
  if (!FDataLink->Editing()) FDataLink->Edit();
  TDataSet* ds = FDataLink->DataSet();
  // The link may have refused to start editing; then nothing is written.
  if (ds->State() != dsInsert && ds->State() != dsEdit) return;
  Variant value = Null();
  // Without an open list or a bound field, Null is written. The assign field again goes before the
  // key field.
  if (FListLink->Active()) value = FAssignField ? FAssignField->Value() : FKeyField ? FKeyField->Value() : Null();
  FDataLink->Field()->SetValue(value);
}

void TkxDBLookupTreeView::UpdateTextFromTree() {
  TCustomkxLookupTreeView::UpdateTextFromTree();
  // Last, because the inherited part still reads the tree and the list before the field is
  // changed.
  WriteData();
}

void TkxDBLookupTreeView::ApplyTreeSettings() {
  TCustomkxLookupTreeView::ApplyTreeSettings();
  // Runs inside the inherited DropDown, after that has gone to the remembered key, so the data
  // field's current value decides which entry is selected.
  if (FPopupTree && FDataLink->Field()) FPopupTree->GotoNode(FDataLink->Field()->Value());
}

void TkxDBLookupTreeView::DropDown() {
  TCustomkxLookupTreeView::DropDown();
  FDataLink->Modified();
}

void TkxDBLookupTreeView::CloseUp(bool Accept) {
  // Closing moves the focus, writes the field and restores the list's record; a call made from
  // within one of these steps is ignored.
  if (FClosingUp) return;
  TkxFlagGuard closing(FClosingUp, true);
  TCustomkxLookupTreeView::CloseUp(Accept);
}

void TkxDBLookupTreeView::CMExit(TMessage& Message) {
  try {
    FDataLink->UpdateRecord();
  } catch (...) {
    // When the value cannot be stored, the focus returns to the edit and the error goes on. The
    // inherited handling of the exit is then skipped.
    if (CanFocus()) SetFocus();
    throw;
  }
  TCustomkxLookupTreeView::Dispatch(Message);
}

void TkxDBLookupTreeView::CMGetDataLink(TMessage& Message) {
  // Only lent out: the link still belongs to the edit and dies with it.
  Message.Result = reinterpret_cast<LRESULT>(FDataLink.get());
}

// ---------------------------------------------------------------------------
// start-up

void kxInitLookupTreeViews() {
  // Loaded once and kept, as WorkAreaAt looks its functions up at every opening.
  if (!gUser32) gUser32 = LoadLibraryA("USER32");
  static bool done = false;
  // Classes and properties are registered on the first call only; later calls end here.
  if (done) return;
  done = true;
  RegisterClasses({TPopupDBTreeView::StaticClass(), TCustomkxVTreeViewEdit::StaticClass(),
                   TCustomkxLookupTreeView::StaticClass(), TkxLookupTreeView::StaticClass(),
                   TkxDBLookupTreeView::StaticClass()});
  RegisterProps<TCustomkxVTreeViewEdit>([](TPropBuilder<TCustomkxVTreeViewEdit>& p) {
    using E = TCustomkxVTreeViewEdit;
    // The two defaults given here match what the constructor sets: no parent colour, and a tab
    // stop.
    PublishControlProps(p,
                        "Anchors Color Constraints Ctl3D Cursor DragCursor DragMode Enabled Font ParentColor "
                        "ParentCtl3D ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible OnClick "
                        "OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp "
                        "OnMouseDown OnMouseMove OnMouseUp OnStartDrag",
                        {.ParentColor = false, .TabStop = true});
    p.Prop("CanSelectParents", &E::CanSelectParents, &E::SetCanSelectParents).Default(true);
    p.Prop("DropDownRows", &E::DropDownRows, &E::SetDropDownRows).Default(7);
    p.Prop("DropDownWidth", &E::DropDownWidth, &E::SetDropDownWidth).Default(0);
    // A data-aware edit's text comes from its field.
    p.Prop("Text", &E::Text, &E::SetText).Stored([](TObject* o) {
      auto* d = dynamic_cast<TkxDBLookupTreeView*>(o);
      return !d || d->DataField().empty();
    });
    p.Prop("TreeViewColor", &E::TreeViewColor, &E::SetTreeViewColor).Default(clWindow).Idents(ColorIdentMap());
    p.Prop("TreeViewCursor", &E::TreeViewCursor, &E::SetTreeViewCursor).Default(crDefault).Idents(CursorIdentMap());
    // No setter is registered here, unlike for the other look properties; the font is reached
    // through the object returned.
    p.Prop("TreeViewFont", &E::TreeViewFont);
    p.Prop("TreeViewHint", &E::TreeViewHint, &E::SetTreeViewHint);
    p.Prop("TreeViewImages", &E::TreeViewImages, &E::SetTreeViewImages);
    p.Prop("TreeViewIndent", &E::TreeViewIndent, &E::SetTreeViewIndent).Default(19);
    p.Prop("TreeViewPopupMenu", &E::TreeViewPopupMenu, &E::SetTreeViewPopupMenu);
    p.Prop("TreeViewReadOnly", &E::TreeViewReadOnly, &E::SetTreeViewReadOnly).Default(false);
    p.Prop("TreeViewShowButtons", &E::TreeViewShowButtons, &E::SetTreeViewShowButtons).Default(true);
    p.Prop("TreeViewShowHint", &E::TreeViewShowHint, &E::SetTreeViewShowHint).Default(false);
    p.Prop("TreeViewShowLines", &E::TreeViewShowLines, &E::SetTreeViewShowLines).Default(true);
    p.Prop("TreeViewShowRoot", &E::TreeViewShowRoot, &E::SetTreeViewShowRoot).Default(true);
    p.Prop("TreeViewSortType", &E::TreeViewSortType, &E::SetTreeViewSortType).Default(stNone);
    p.Prop("TreeViewStateImages", &E::TreeViewStateImages, &E::SetTreeViewStateImages);
    p.Prop("OnCustomDraw", &E::TreeViewOnCustomDraw, &E::SetTreeViewOnCustomDraw);
    p.Field("OnCloseUp", &E::OnCloseUp);
    p.Field("OnDropDown", &E::OnDropDown);
    p.Field("OnGetImageIndex", &E::OnGetImageIndex);
    p.Field("OnGetSelectedIndex", &E::OnGetSelectedIndex);
  });
  RegisterProps<TCustomkxLookupTreeView>([](TPropBuilder<TCustomkxLookupTreeView>& p) {
    using L = TCustomkxLookupTreeView;
    p.Prop("DisplayField", &L::DisplayField, &L::SetDisplayField);
    p.Prop("DividedChar", &L::DividedChar, &L::SetDividedChar).Default('.');
    p.Prop("ImageIndexField", &L::ImageIndexField, &L::SetImageIndexField);
    p.Prop("ListSource", &L::ListSource, &L::SetListSource);
    p.Prop("KeyField", &L::KeyField, &L::SetKeyField);
    p.Prop("ListField", &L::ListField, &L::SetListField);
    p.Prop("ParentField", &L::ParentField, &L::SetParentField);
    p.Prop("StateIndexField", &L::StateIndexField, &L::SetStateIndexField);
    p.Prop("TextStyle", &L::TextStyle, &L::SetTextStyle).Default(tvtsShort);
    p.Field("OnSetDisplayItemText", &L::OnSetDisplayItemText);
    p.Prop("Options", &L::Options, &L::SetOptions).Default(kxDBTreeViewDefaultOptions);
    // Null stands for no root value of its own and is not stored.
    p.Prop("RootValue", &L::RootValue, &L::SetRootValue)
        .Stored([](TObject* o) { return !static_cast<L*>(o)->RootValue().IsNull(); });
    p.Prop("OnAddNewItem", &L::OnAddNewItem, &L::SetOnAddNewItem);
  });
  RegisterProps<TkxLookupTreeView>([](TPropBuilder<TkxLookupTreeView>& p) {
    // Only this class publishes the alignment; the data-aware edit takes its own from the list
    // field.
    p.Prop("Alignment", &TkxLookupTreeView::Alignment, &TkxLookupTreeView::SetAlignment).Default(taLeftJustify);
  });
  RegisterProps<TkxDBLookupTreeView>([](TPropBuilder<TkxDBLookupTreeView>& p) {
    using D = TkxDBLookupTreeView;
    p.Prop("AssignField", &D::AssignField, &D::SetAssignField);
    p.Prop("DataField", &D::DataField, &D::SetDataField);
    p.Prop("DataSource", &D::DataSource, &D::SetDataSource);
    p.Prop("ReadOnly", &D::ReadOnly, &D::SetReadOnly).Default(false);
  });
}
