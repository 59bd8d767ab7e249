/*
 * Shows an editor's pop-up form and runs a local message loop until it closes. ShowPopupForm
 * prepares a reusable form, InitPopupForm lends it the hosted control and places it beside the
 * editor, and ShowPopup pumps messages while the form is visible. Esc sets a modal result that the
 * loop turns into ClosePopup, while deactivation calls ClosePopup directly; that method closes
 * inner forms, passes the text through the editor's events and hides the form, which ends the
 * loop. The shared form list is in opening order, and code that may close forms walks a copy of
 * it. Either side may be destroyed first, so each clears its pointers through free notifications,
 * and the editor also has a shared alive flag.
 */
#include "inplace/kxpopupedit.h"

#include <algorithm>

#include "platform/win/system.h"
#include "treechart/dropdownhelpers.h"

namespace {
std::vector<TkxPopupEditForm*>* gFormList = nullptr;

std::vector<TkxPopupEditForm*>& FormList() {
  if (!gFormList) gFormList = new std::vector<TkxPopupEditForm*>();
  return *gFormList;
}

// Does nothing for a form that is not listed, so ClosePopup, the end of ShowPopup and the
// destructor may each call it for the same form.
void Unregister(TkxPopupEditForm* F) {
  if (!gFormList) return;
  auto& l = *gFormList;
  l.erase(std::remove(l.begin(), l.end(), F), l.end());
}

// Compares addresses without dereferencing F, so a loop over a copied list can ask about a form
// destroyed in the meantime; the destructor takes each form off the list.
bool Registered(TkxPopupEditForm* F) {
  return gFormList && std::find(gFormList->begin(), gFormList->end(), F) != gFormList->end();
}

// The sizing codes that belong to a grip corner (0 top-left .. 3 bottom-right).
bool SizingOfCorner(int Hit, Byte Corner) {
  // Bit 0 of the corner means right and bit 1 means bottom. A corner accepts its two edges and its
  // own diagonal: corner 2 takes left, bottom and bottom-left. Any value above 2 counts as 3.
  switch (Corner) {
    case 0: return Hit == HTLEFT || Hit == HTTOP || Hit == HTTOPLEFT;
    case 1: return Hit == HTRIGHT || Hit == HTTOP || Hit == HTTOPRIGHT;
    case 2: return Hit == HTLEFT || Hit == HTBOTTOM || Hit == HTBOTTOMLEFT;
    default: return Hit == HTRIGHT || Hit == HTBOTTOM || Hit == HTBOTTOMRIGHT;
  }
}

// The same rule for the edge codes of WM_SIZING, which are numbered differently from the hit-test
// codes.
bool SizingEdgeOfCorner(int Edge, Byte Corner) {
  switch (Corner) {
    case 0: return Edge == WMSZ_LEFT || Edge == WMSZ_TOP || Edge == WMSZ_TOPLEFT;
    case 1: return Edge == WMSZ_RIGHT || Edge == WMSZ_TOP || Edge == WMSZ_TOPRIGHT;
    case 2: return Edge == WMSZ_LEFT || Edge == WMSZ_BOTTOM || Edge == WMSZ_BOTTOMLEFT;
    default: return Edge == WMSZ_RIGHT || Edge == WMSZ_BOTTOM || Edge == WMSZ_BOTTOMRIGHT;
  }
}

// Relies on the eight sizing hit codes being consecutive, from HTLEFT (10) to HTBOTTOMRIGHT (17).
bool IsSizingHit(int Hit) { return Hit >= HTLEFT && Hit <= HTBOTTOMRIGHT; }
}  // namespace

// This is the live list, not a copy: closing a form while iterating over it invalidates the
// iterators.
const std::vector<TkxPopupEditForm*>& kxPopupEditFormList() { return FormList(); }

// Each corner is tested before the edges that overlap it. With W = (0,0,200,100) and 17-pixel
// metrics, the point (190,5) gives HTTOPRIGHT, though it also lies in the HTTOP strip; (190,50)
// gives HTRIGHT. Right and bottom limits are exclusive. W and P only have to share one coordinate
// system; WMNCHitTest passes screen coordinates.
int kxPopupFormBorderHitTest(const TRect& W, const TPoint& P) {
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  auto in = [&](int l, int t, int r, int b) { return P.x >= l && P.x < r && P.y >= t && P.y < b; };
  if (in(W.left, W.top, W.left + cx, W.top + cy)) return HTTOPLEFT;
  if (in(W.right - cx, W.top, W.right, W.top + cy)) return HTTOPRIGHT;
  if (in(W.left, W.top, W.right, W.top + cy)) return HTTOP;
  if (in(W.right - cx, W.bottom - cy, W.right, W.bottom)) return HTBOTTOMRIGHT;
  if (in(W.right - cx, W.top, W.right, W.bottom)) return HTRIGHT;
  if (in(W.left, W.bottom - cy, W.left + cx, W.bottom)) return HTBOTTOMLEFT;
  if (in(W.left, W.bottom - cy, W.right, W.bottom)) return HTBOTTOM;
  if (in(W.left, W.top, W.left + cx, W.bottom)) return HTLEFT;
  return HTNOWHERE;
}

// ---- TkxPopupEditForm ----

TkxPopupEditForm::TkxPopupEditForm() : TCustomForm(nullptr, 0) {
  // Matches the initial pbsDialog, for which SetPopupBorderStyle would return early without
  // setting a border style.
  FBorderStyle = bsDialog;
  FVisible = false;
}

TkxPopupEditForm::~TkxPopupEditForm() { Unregister(this); }

// The free notification lets Notification clear FEditor when the editor goes away; ShowPopup tests
// that pointer on each pass of its loop.
void TkxPopupEditForm::SetEditor(TkxInplacePopupEdit* Value) {
  if (FEditor == Value) return;
  if (FEditor) FEditor->RemoveFreeNotification(this);
  FEditor = Value;
  if (Value) Value->FreeNotification(this);
}

void TkxPopupEditForm::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomForm::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FEditor) FEditor = nullptr;
}

// The edge is turned into window styles in CreateParams, so an existing window has to be rebuilt
// to show the change. The next two setters follow the same pattern.
void TkxPopupEditForm::SetClientEdge(bool Value) {
  if (FClientEdge == Value) return;
  FClientEdge = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TkxPopupEditForm::SetFlatBorder(bool Value) {
  if (FFlatBorder == Value) return;
  FFlatBorder = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TkxPopupEditForm::SetSizeable(bool Value) {
  if (FSizeable == Value) return;
  FSizeable = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TkxPopupEditForm::SetPopupBorderStyle(TkxPopupEditFormBorderStyle Value) {
  if (FPopupBorderStyle == Value) return;
  FPopupBorderStyle = Value;
  // The simple and panel styles have no system border style; CreateParams picks their frame and
  // WMNCPaint draws the rest.
  SetBorderStyle(Value == pbsDialog || Value == pbsDialogHelp ? bsDialog : bsNone);
  TBorderIcons icons = BorderIcons();
  if (Value == pbsDialogHelp) icons << biHelp;
  else icons >> biHelp;
  SetBorderIcons(icons);
  if (HandleAllocated()) RecreateWnd();
}

// Only pbsSysPanel has a bar. With a scroll bar height of 17 and kxPopupNCBarHeight() of 18, the
// bar is max(19, 17) = 19; a flat border without client edge adds a one-pixel separator, giving
// 20.
void TkxPopupEditForm::ComputeBar() {
  FBarHeight = FSeparatorHeight = 0;
  if (FPopupBorderStyle != pbsSysPanel) return;
  FBarHeight = std::max(GetSystemMetrics(SM_CYHSCROLL) + 2, kxPopupNCBarHeight() - 1);
  if (FFlatBorder && !FClientEdge) {
    FSeparatorHeight = 1;
    ++FBarHeight;
  }
}

// The flat edge is 3 pixels because WMNCPaint draws a 2-pixel raised frame and a 1-pixel sunken
// line inside it; the other edge is the usual 2 pixels.
int TkxPopupEditForm::ClientEdgeWidth() const { return FClientEdge ? (FFlatBorder ? 3 : 2) : 0; }

void TkxPopupEditForm::CreateParams(TCreateParams& Params) {
  TCustomForm::CreateParams(Params);
  if (FPopupBorderStyle == pbsDialog || FPopupBorderStyle == pbsDialogHelp) {
    if (FClientEdge) Params.ExStyle |= WS_EX_CLIENTEDGE;
    if (FSizeable) Params.Style |= WS_THICKFRAME;
  } else {
    Params.Style = (Params.Style & ~DWORD(WS_CAPTION | WS_THICKFRAME | WS_DLGFRAME)) | WS_POPUP;
    if (FClientEdge && FFlatBorder) {
      // the frame is painted
    } else if (FFlatBorder) {
      Params.Style |= WS_BORDER;
    } else {
      // The raised frame uses WS_THICKFRAME even when FSizeable is false; WMNCHitTest and WMSizing
      // are what hold back the sizing.
      Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      Params.Style |= WS_THICKFRAME;
    }
  }
  Params.WindowClass.style |= CS_SAVEBITS;
  if (FEditor)
    if (TCustomForm* f = GetParentForm(FEditor))
      if (f->HandleAllocated()) Params.WndParent = f->Handle();
  // Must be done before the window is created, because WM_NCCALCSIZE arrives during creation and
  // already subtracts FBarHeight.
  ComputeBar();
}

// The system menu of a sizeable form offers Size first and no Move: the form
// stays against its editor.
void TkxPopupEditForm::WMNCCreate(TMessage& Message) {
  TCustomForm::Dispatch(Message);
  if (!FSizeable || !Message.Result || !HandleAllocated()) return;
  // Passing FALSE gives the window its own copy of the system menu, so the changes below do not
  // touch other windows.
  HMENU menu = GetSystemMenu(Handle(), FALSE);
  if (!menu) return;
  char text[1024] = {};
  // The caption is read before the item is deleted, so that Size can be put back at position 0
  // with the system's own wording. Without a Size item, only Move is removed.
  const bool hasSize = GetMenuStringA(menu, SC_SIZE, text, sizeof text - 1, MF_BYCOMMAND) > 0;
  DeleteMenu(menu, SC_MOVE, MF_BYCOMMAND);
  if (!hasSize) return;
  DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
  InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, SC_SIZE, text);
}

void TkxPopupEditForm::WMNCCalcSize(TMessage& Message) {
  TCustomForm::Dispatch(Message);
  if (FPopupBorderStyle != pbsSimple && FPopupBorderStyle != pbsSysPanel) return;
  auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam);
  // With a nonzero wParam the first rectangle of the structure is the one to adjust; otherwise
  // lParam points to a plain RECT.
  RECT* r = Message.WParam ? &params->rgrc[0] : reinterpret_cast<RECT*>(Message.LParam);
  if (!r) return;
  int ce = ClientEdgeWidth();
  InflateRect(r, -ce, -ce);
  if (FPopupBorderStyle == pbsSysPanel) {
    // The bar sits on the side of the grip. A rectangle 100 high with a client edge of 3 and a bar
    // of 19 leaves a client height of 100 - 6 - 19 = 75.
    if (SizeGripCorner >= 2) r->bottom -= FBarHeight;
    else r->top += FBarHeight;
  }
  // A window shorter than its edges and bar gets an empty client area instead of an inverted one.
  if (r->bottom < r->top) r->bottom = r->top;
}

void TkxPopupEditForm::WMNCPaint(TMessage& Message) {
  TCustomForm::Dispatch(Message);
  if ((FPopupBorderStyle != pbsSimple && FPopupBorderStyle != pbsSysPanel) || !HandleAllocated()) return;
  HWND h = Handle();
  RECT wr;
  GetWindowRect(h, &wr);
  const int W = wr.right - wr.left, H = wr.bottom - wr.top;
  POINT origin{0, 0};
  ::ClientToScreen(h, &origin);
  const int ce = ClientEdgeWidth();
  // The thickness of the system frame, measured at the left side because the top may also contain
  // the bar. A client area starting 5 pixels in, with a client edge of 3, gives 2.
  const int b = origin.x - wr.left - ce;
  HDC dc = GetWindowDC(h);
  if (!dc) return;
  TRect all = kxRect(0, 0, W, H);
  TRect r = kxRect(b, b, W - b, H - b);
  // Without a panel bar both rectangles stay at the whole window, but WMNCHitTest reads them only
  // for pbsSysPanel, and the grip only when the form is sizeable.
  FCloseButtonRect = FGripRect = TRect(wr);
  const bool bottomBar = SizeGripCorner >= 2;
  // Cuts the bar off, so that the inner edge encloses the client area alone.
  auto lessBar = [&](TRect x) {
    if (FPopupBorderStyle == pbsSysPanel) {
      if (bottomBar) x.bottom -= FBarHeight;
      else x.top += FBarHeight;
    }
    return x;
  };
  if (FClientEdge) {
    if (FFlatBorder) {
      RECT a = all;
      DrawEdge(dc, &a, EDGE_RAISED, BF_RECT);
      TRect in = all;
      InflateRect(&in, -2, -2);
      in = lessBar(in);
      DrawEdge(dc, &in, BDR_SUNKENOUTER, BF_RECT);
    } else {
      TRect in = r;
      InflateRect(&in, 2, 2);
      in = lessBar(in);
      DrawEdge(dc, &in, EDGE_SUNKEN, BF_RECT);
    }
  }
  if (FPopupBorderStyle == pbsSysPanel) {
    if (FClientEdge) {
      int d = FFlatBorder ? 1 : 2;
      InflateRect(&r, d, 0);
      OffsetRect(&r, 0, bottomBar ? d : -d);
    }
    TRect bar = bottomBar ? kxRect(r.left, r.bottom - FBarHeight, r.right, r.bottom)
                          : kxRect(r.left, r.top, r.right, r.top + FBarHeight);
    // The separator takes the side of the bar that faces the client area and is cut from the bar
    // before the grip and button are placed.
    if (FSeparatorHeight) {
      TRect sep = bottomBar ? kxRect(bar.left, bar.top, bar.right, bar.top + FSeparatorHeight)
                            : kxRect(bar.left, bar.bottom - FSeparatorHeight, bar.right, bar.bottom);
      if (!(FFlatBorder && FClientEdge)) FillRect(dc, &sep, GetSysColorBrush(FFlatBorder ? COLOR_WINDOWFRAME : COLOR_BTNFACE));
      if (bottomBar) bar.top += FSeparatorHeight;
      else bar.bottom -= FSeparatorHeight;
    }
    FillRect(dc, &bar, GetSysColorBrush(COLOR_BTNFACE));
    const int shift = FFlatBorder ? 0 : 1;
    if (FSizeable) {
      TRect grip = bar;
      // With a raised frame the grip moves one pixel outward, towards its corner; the close button
      // below moves the opposite way horizontally.
      OffsetRect(&grip, (SizeGripCorner & 1) ? shift : -shift, bottomBar ? shift : -shift);
      kxPaintSizeGrip(dc, grip, SizeGripCorner);
      // The sensitive area is 2 pixels larger than the drawn grip but does not reach above or
      // below the bar. It is stored in screen coordinates, as hit-test points are.
      InflateRect(&grip, 2, 2);
      grip.top = std::max(grip.top, bar.top);
      grip.bottom = std::min(grip.bottom, bar.bottom);
      FGripRect = grip;
      OffsetRect(&FGripRect, wr.left, wr.top);
    }
    TRect close = bar;
    OffsetRect(&close, (SizeGripCorner & 1) ? -shift : shift, bottomBar ? shift : -shift);
    kxDrawPopupCloseButton(dc, close, FCloseButtonHot || FCloseButtonPressed, SizeGripCorner,
                           FCloseButtonHot && FCloseButtonPressed ? 1 : 0);
    FCloseButtonRect = close;
    OffsetRect(&FCloseButtonRect, wr.left, wr.top);
  }
  ReleaseDC(h, dc);
}

void TkxPopupEditForm::WMNCHitTest(TMessage& Message) {
  TCustomForm::Dispatch(Message);
  int hit = int(Message.Result);
  TPoint p = kxPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  RECT wr;
  GetWindowRect(Handle(), &wr);
  // The painted frame is not a sizing border to the system, so its sizing zones are worked out
  // here.
  if (FSizeable && (hit == HTNOWHERE || hit == HTBORDER)) hit = kxPopupFormBorderHitTest(TRect(wr), p);
  // Only the edges meeting at the grip corner may size the form. With corner 3, HTRIGHT stays and
  // HTLEFT becomes HTNOWHERE, so the sides next to the editor stay put.
  if (IsSizingHit(hit) && (!FSizeable || !SizingOfCorner(hit, SizeGripCorner))) hit = HTNOWHERE;
  if (FPopupBorderStyle == pbsSysPanel) {
    if (FSizeable && PtInRect(&FGripRect, p)) {
      hit = kxCornerToHitTest(SizeGripCorner);
    } else {
      // A mouse capture suspends hot tracking unless it comes from a press of this button.
      bool hot = (!GetCapture() || FCloseButtonPressed) && PtInRect(&FCloseButtonRect, p);
      // A non-client code makes the click arrive as WM_NCLBUTTONDOWN, where WMNCLButtonDown picks
      // it up.
      if (hot) hit = HTBORDER;
      // Hit tests come with mouse movement, so the frame is repainted only when the state changes.
      if (hot != FCloseButtonHot) {
        FCloseButtonHot = hot;
        RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      }
    }
  }
  Message.Result = hit;
}

void TkxPopupEditForm::WMNCLButtonDown(TMessage& Message) {
  TCustomForm::Dispatch(Message);
  // Depends on the hot state left by the last hit test. The capture brings the release to
  // WMLButtonUp even when the mouse has left the form.
  if (FCloseButtonHot) {
    FCloseButtonPressed = true;
    SetCapture(Handle());
    RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  }
}

void TkxPopupEditForm::WMLButtonUp(TWMMouse& Message) {
  if (FCloseButtonPressed) {
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that handler would
    // otherwise take this for an abandoned press.
    FCloseButtonPressed = false;
    if (GetCapture() == Handle()) ReleaseCapture();
    POINT p;
    GetCursorPos(&p);
    bool still = PtInRect(&FCloseButtonRect, p) != 0;
    // Only a release over the button closes. The message is posted, so the close query runs after
    // this handler has returned.
    if (still) PostMessageA(Handle(), WM_CLOSE, 0, 0);
    RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return;
  }
  TCustomForm::Dispatch(Message);
}

void TkxPopupEditForm::WMCaptureChanged(TMessage& Message) {
  TCustomForm::Dispatch(Message);
  // Losing the capture to another window abandons the press without closing the form.
  if (FCloseButtonPressed) {
    FCloseButtonPressed = FCloseButtonHot = false;
    RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  }
}

void TkxPopupEditForm::CMMouseLeave(TMessage& Message) {
  TCustomForm::Dispatch(Message);
  if (FCloseButtonHot) {
    FCloseButtonHot = false;
    if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  }
}

void TkxPopupEditForm::WMSizing(TMessage& Message) {
  TCustomForm::Dispatch(Message);
  auto* r = reinterpret_cast<RECT*>(Message.LParam);
  if (!r) return;
  // Sizing started from the system menu lets the keyboard choose any edge, so the hit test alone
  // is not enough; a wrong edge gets the current bounds back and nothing moves.
  if (!(FSizeable && SizingEdgeOfCorner(int(Message.WParam), SizeGripCorner))) *r = BoundsRect();
  Message.Result = TRUE;
}

void TkxPopupEditForm::WMGetMinMaxInfo2(TMessage& Message) {
  if (auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam)) {
    info->ptMinTrackSize.x = MinWidth;
    info->ptMinTrackSize.y = MinHeight;
  }
  TCustomForm::Dispatch(Message);
}

void TkxPopupEditForm::WMClose2(TMessage& Message) {
  // A refusal swallows the message and the form stays open. Without an editor there is nobody to
  // ask.
  if (FEditor && !FEditor->DoCloseQuery(this)) return;
  TCustomForm::Dispatch(Message);
}

void TkxPopupEditForm::WMQueryEndSession(TMessage& Message) {
  // FALSE tells Windows that the session should not end yet.
  Message.Result = !FEditor || FEditor->DoCloseQuery(this) ? TRUE : FALSE;
}

void TkxPopupEditForm::WMSysCommand2(TMessage& Message) {
  // Swallows the command sent for Alt or F10, so that the form does not enter menu mode.
  if ((Message.WParam & 0xFFF0) == SC_KEYMENU && Message.WParam == SC_KEYMENU) {
    Message.Result = 0;
    return;
  }
  TCustomForm::Dispatch(Message);
}

void TkxPopupEditForm::WMSysKeyDown(TWMKey& Message) {
  if (Message.CharCode() == VK_RETURN || Message.CharCode() == VK_MENU) {
    Message.Result = 0;
    return;
  }
  TCustomForm::Dispatch(Message);
}

// An Esc that neither the focused control nor a control of the form takes
// abandons the pop-up, so that its loop always ends by Esc.
void TkxPopupEditForm::CMDialogKey3(TMessage& Message) {
  TCustomForm::Dispatch(Message);
  if (Message.Result != 0 || Message.WParam != VK_ESCAPE) return;
  // ShowPopup sees this result in its loop and calls ClosePopup(false).
  SetModalResult(mrCancel);
  Message.Result = 1;
}

void TkxPopupEditForm::WMActivate2(TMessage& Message) {
  // While the form is told it loses activation, the window taking it is the
  // message's lParam (the window manager still answers this form as active).
  HWND taking = LOWORD(Message.WParam) == WA_INACTIVE ? reinterpret_cast<HWND>(Message.LParam) : nullptr;
  // After the swap, taking holds the previous value, and Restore puts it back even on an exception
  // or a nested activation. Deactivate reads FActivating in between.
  std::swap(FActivating, taking);
  struct Restore {
    HWND& slot;
    HWND old;
    ~Restore() { slot = old; }
  } restore{FActivating, taking};
  TCustomForm::Dispatch(Message);
  const bool active = LOWORD(Message.WParam) != WA_INACTIVE;
  // The messages and notifications sent here can close forms, hence the copy and the check before
  // each use.
  for (TkxPopupEditForm* f : std::vector<TkxPopupEditForm*>(FormList())) {
    if (!Registered(f) || !f->FEditor) continue;
    // Keeps the caption of the form holding the editor drawn in step with the pop-up's activation,
    // although that form is not the active window itself.
    if (TCustomForm* pf = GetParentForm(f->FEditor))
      if (pf->HandleAllocated()) SendMessageA(pf->Handle(), WM_NCACTIVATE, active ? TRUE : FALSE, 0);
    if (TCustomkxContainer* c = f->FEditor->Container()) c->EditorFocusChanged();
  }
}

void TkxPopupEditForm::Deactivate() {
  TCustomForm::Deactivate();
  HWND now = FActivating ? FActivating : GetActiveWindow();
  std::vector<TkxPopupEditForm*> forms = FormList();
  // With A, B and C opened in that order, a click into A finds i = 0 and closes C, then B; A stays
  // open.
  for (std::size_t i = 0; i < forms.size(); ++i)
    if (forms[i]->HandleAllocated() && forms[i]->Handle() == now) {
      // Activation stays in the family: only the pop-ups opened after the
      // one now active close (a click into an outer pop-up closes the inner).
      for (std::size_t j = forms.size(); j-- > i + 1;)
        if (Registered(forms[j]) && forms[j]->HandleAllocated() && IsWindowEnabled(forms[j]->Handle()))
          forms[j]->ClosePopup(false);
      return;
    }
  // Activation left the family, so the forms close newest first. Closing one may close others, so
  // each is looked up again.
  for (auto it = forms.rbegin(); it != forms.rend(); ++it)
    if (Registered(*it) && (*it)->HandleAllocated() && IsWindowEnabled((*it)->Handle())) (*it)->ClosePopup(false);
  if (!FormList().empty() && Registered(this)) ClosePopup(false);
}

// Climbs from editor to containing form. If C's editor is in B and B's is in A, C is nested in A
// after two steps. A form is not nested in itself.
bool TkxPopupEditForm::IsPopupFormNestedIn(TkxPopupEditForm* Form) {
  for (TkxPopupEditForm* f = this; f && f->FEditor;) {
    auto* parent = dynamic_cast<TkxPopupEditForm*>(GetParentForm(f->FEditor));
    if (!parent) return false;
    if (parent == Form) return true;
    f = parent;
  }
  return false;
}

bool TkxPopupEditForm::IsPopupFormFocused() {
  if (Active()) return true;
  const auto& l = FormList();
  for (auto it = l.rbegin(); it != l.rend(); ++it)
    if ((*it)->Active()) return (*it)->IsPopupFormNestedIn(this);
  return false;
}

void TkxPopupEditForm::ShowPopup() {
  // Listed before Show, so that the activation messages it causes already find the form.
  FormList().push_back(this);
  if (FEditor) FEditor->FreeNotification(this);
  HandleNeeded();
  SetPopupOwnerWindow(Handle(), FEditor && FEditor->HandleAllocated() ? FEditor->Handle() : nullptr);
  Show();
  // The form is reused, and a result left from the last time would close it on the first pass.
  SetModalResult(0);
  while (Visible() && FEditor && Application && !Application->Terminated()) {
    MSG m;
    // Looks at waiting left-button messages, first non-client and then client, without taking them
    // from the queue. Releases fall in the same ranges and are skipped.
    for (UINT range : {0u, 1u}) {
      UINT lo = range == 0 ? WM_NCLBUTTONDOWN : WM_LBUTTONDOWN;
      UINT hi = range == 0 ? WM_NCLBUTTONDBLCLK : WM_LBUTTONDBLCLK;
      if (!PeekMessageA(&m, nullptr, lo, hi, PM_NOREMOVE)) continue;
      if (m.message == WM_NCLBUTTONUP || m.message == WM_LBUTTONUP) continue;
      // The click may land on the editor of another pop-up in the chain, so the newest form whose
      // editor has that window decides.
      TkxInplacePopupEdit* target = FEditor;
      const auto& l = FormList();
      for (auto it = l.rbegin(); it != l.rend(); ++it)
        if ((*it)->FEditor && (*it)->FEditor->HandleAllocated() && (*it)->FEditor->Handle() == m.hwnd) {
          target = (*it)->FEditor;
          break;
        }
      // The click that leaves the pop-up on its own button does not open it again.
      if (target && target->HandleAllocated() && m.hwnd == target->Handle() && target->PopupShowing() &&
          (target->HotButton() != -1 || target->ClickToPopup))
        PeekMessageA(&m, m.hwnd, m.message, m.message, PM_REMOVE);
    }
    // Takes Alt+Enter out of the queue whichever window it is meant for; WMSysKeyDown covers only
    // the form itself.
    if (PeekMessageA(&m, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE) && m.wParam == VK_RETURN)
      PeekMessageA(&m, m.hwnd, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
    // Leaving the application abandons the pop-up. Otherwise mrOk accepts, and any other nonzero
    // result abandons.
    if (!Application->Active()) ClosePopup(false);
    else if (ModalResult() != 0) ClosePopup(ModalResult() == mrOk);
    // ClosePopup may just have hidden the form. If the editor refused, the form is still visible
    // and the loop goes on.
    if (!Visible() || !FEditor) break;
    Application->HandleMessage();
  }
  // Covers exits that bypass ClosePopup, such as the application terminating or the editor being
  // destroyed.
  Unregister(this);
}

void TkxPopupEditForm::ClosePopup(bool Accept) {
  // Hiding the form deactivates it, and Deactivate calls back here; the flag stops that second
  // entry and is reset on every way out.
  if (FClosing) return;
  FClosing = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{FClosing};
  // Only an accepting close is asked here. On refusal the modal result is cleared, or the loop
  // would ask again on each pass.
  if (Accept && FEditor && !FEditor->DoCloseQuery(this)) {
    SetModalResult(0);
    return;
  }
  // Inner pop-ups first, newest first.
  std::vector<TkxPopupEditForm*> forms = FormList();
  auto self = std::find(forms.begin(), forms.end(), this);
  // An unlisted form has no known place in the order, and without this test the loop would run
  // through the whole list and close unrelated pop-ups.
  if (self != forms.end())
    for (auto it = forms.rbegin(); it != forms.rend() && *it != this; ++it)
      if (Registered(*it) && (*it)->HandleAllocated() && IsWindowEnabled((*it)->Handle())) (*it)->ClosePopup(false);
  if (FEditor) {
    AnsiString text = FEditor->GetMaskText();
    // Handlers may change both the text and Accept. The text goes back only if still accepted,
    // editable and really changed; CanModify is asked last, so an unchanged text does not trigger
    // it.
    FEditor->DoFormCloseUp(this, text, Accept);
    if (Accept && FEditor->IsEditable() && text != FEditor->GetMaskText() && FEditor->CanModify()) {
      FEditor->SetMaskText(text);
      FEditor->SetModified(true);
    }
  }
  TCustomForm::Hide();
  Unregister(this);
}

// ---- TkxInplacePopupEdit ----

KX_EDIT_CLASS_IMPL(TkxInplacePopupEdit)

TkxInplacePopupEdit::TkxInplacePopupEdit(TComponent* AOwner) : TkxInplaceDropDownEdit(AOwner) {
  FRouteKeysToPopup = false;
}

TkxInplacePopupEdit::~TkxInplacePopupEdit() {
  *FAlive = false;
  if (FForm && FShowing) {
    // Destroyed from inside its own pop-up loop: the form is hidden and
    // forgets the editor, the loop ends at its next pass, and the caller of
    // the loop frees the form. The hosted control goes home now.
    FForm->SetEditor(nullptr);
    // Hidden directly instead of through ClosePopup, so that no close events run for an editor
    // being destroyed.
    FForm->Hide();
    RestorePopupControl();
    FForm = nullptr;
    return;
  }
  // With no loop running, the editor owns the form and deletes it here.
  if (FForm) {
    if (FForm->Visible()) FForm->ClosePopup(false);
    FForm->SetEditor(nullptr);
    delete FForm;
    FForm = nullptr;
  }
}

void TkxInplacePopupEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TkxInplaceDropDownEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The control and its former parent may be destroyed while the pop-up is open;
  // RestorePopupControl then does nothing, or restores the control without a parent.
  if (AComponent == FPopupControl) FPopupControl = nullptr;
  if (AComponent == FSavedControl) FSavedControl = nullptr;
  if (AComponent == FSavedParent) FSavedParent = nullptr;
}

void TkxInplacePopupEdit::SetHideEditCursor(bool Value) {
  if (FHideEditCursor == Value) return;
  FHideEditCursor = Value;
  // Makes ShowPopup treat a click anywhere on such an editor like one on its button.
  ClickToPopup = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TkxInplacePopupEdit::SetPopupControl(TControl* Value) {
  // Takes effect at the next InitPopupForm. A control already on show is tracked by FSavedControl
  // and still goes home.
  FPopupControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TkxInplacePopupEdit::SetPopupHeight(int Value) {
  Value = std::max(Value, FPopupMinHeight);
  FPopupHeight = Value;
}

void TkxInplacePopupEdit::SetPopupWidth(int Value) {
  Value = std::max(Value, FPopupMinWidth);
  FPopupWidth = Value;
}

void TkxInplacePopupEdit::SetPopupMinHeight(int Value) {
  FPopupMinHeight = std::max(0, Value);
  SetPopupHeight(FPopupHeight);
}

void TkxInplacePopupEdit::SetPopupMinWidth(int Value) {
  // Raising the minimum pulls the width up with it: from 250, a minimum of 300 gives 300. Lowering
  // the minimum later leaves the width at 300.
  FPopupMinWidth = std::max(0, Value);
  SetPopupWidth(FPopupWidth);
}

bool TkxInplacePopupEdit::IsFocused() {
  // Focus inside the pop-up, or in one nested in it, counts as focus of the editor.
  return TkxInplaceDropDownEdit::IsFocused() || (FShowing && FForm && FForm->IsPopupFormFocused());
}

void TkxInplacePopupEdit::DropDown() {
  // Posted, because ShowPopupForm does not return until the pop-up closes and the caller should
  // finish first.
  if (HandleAllocated()) PostMessageA(Handle(), KXM_SHOWPOPUPFORM, 0, 0);
}

void TkxInplacePopupEdit::KXMShowPopupForm(TMessage&) { ShowPopupForm(); }

void TkxInplacePopupEdit::Hide() {
  if (FShowing && FForm && FForm->Visible()) FForm->ClosePopup(false);
  TkxInplaceDropDownEdit::Hide();
}

bool TkxInplacePopupEdit::DoCloseQuery(TkxPopupEditForm*) {
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

void TkxInplacePopupEdit::DoFormCloseUp(TkxPopupEditForm* Form, AnsiString& Text, bool& Accept) {
  // Remembers the size the user dragged the form to, raised to the minimums, for the next showing
  // without PopupAutoSize.
  SetPopupHeight(Form->Height());
  SetPopupWidth(Form->Width());
  if (OnCloseUp) OnCloseUp(this, Text, Accept);
}

void TkxInplacePopupEdit::DoInitPopup() {
  if (OnInitPopup) OnInitPopup(this);
}

void TkxInplacePopupEdit::DoPopup(TkxPopupEditForm*) {
  if (OnPopup) OnPopup(this, GetMaskText());
}

void TkxInplacePopupEdit::ShowPopupForm() {
  if (FShowing || !HandleAllocated()) return;
  ::SetFocus(Handle());
  // Focus can be refused or moved on by a handler; the pop-up is then not opened.
  if (GetFocus() != Handle()) return;
  DoEditButtonClick();
  if (!FForm) FForm = new TkxPopupEditForm();
  FForm->SetEditor(this);
  FCurrentPopup = FForm;
  InitPopupForm(FForm);
  FPopupShown = false;
  // Set after InitPopupForm, so an exception there does not make later calls return early.
  FShowing = true;
  // The editor may be destroyed inside the loop. These two locals outlive it, and once the flag is
  // false no member may be touched; the form is then freed here.
  TkxPopupEditForm* form = FForm;
  const std::shared_ptr<bool> alive = FAlive;
  try {
    form->ShowPopup();
  } catch (...) {
    if (!*alive) {
      delete form;
      throw;
    }
    FShowing = false;
    RestorePopupControl();
    FCurrentPopup = nullptr;
    throw;
  }
  if (!*alive) {
    delete form;
    return;
  }
  FShowing = false;
  RestorePopupControl();
  FCurrentPopup = nullptr;
}

void TkxInplacePopupEdit::InitPopupForm(TkxPopupEditForm* Form) {
  // Comes first because the handler may still choose the control or change the form settings read
  // below.
  DoInitPopup();
  if (FPopupControl) {
    // The control must not be the editor, the pop-up itself or a container of the editor, since
    // the pop-up would then hold its own origin.
    bool circular = FPopupControl == this || FPopupControl == Form;
    for (TWinControl* p = Parent(); p && !circular; p = p->Parent())
      if (p == FPopupControl) circular = true;
    if (circular) throw Exception("Circular referencing is not allowed");
  }
  // The form is reused, so it is brought to fixed defaults before the editor's settings are
  // applied.
  Form->SetPopupBorderStyle(pbsDialog);
  Form->SetBorderStyle(bsDialog);
  Form->SetClientEdge(false);
  Form->SetFlatBorder(true);
  Form->SetSizeable(true);
  Form->MinHeight = 100;
  Form->MinWidth = 100;
  Form->SetPopupBorderStyle(PopupFormBorderStyle);
  Form->SetClientEdge(PopupFormClientEdge);
  Form->SetFlatBorder(PopupFormFlatBorder);
  Form->SetSizeable(PopupFormSizeable);
  Form->SetCaption(PopupFormCaption);
  Form->MinHeight = FPopupMinHeight;
  Form->MinWidth = FPopupMinWidth;
  if (FPopupControl) {
    // The state is recorded before anything below changes it. The control stays hidden while it
    // changes parent.
    FSavedControl = FPopupControl;
    FSavedControl->FreeNotification(this);
    FSavedAlign = FPopupControl->Align();
    FSavedBounds = FPopupControl->BoundsRect();
    FSavedParent = FPopupControl->Parent();
    if (FSavedParent) FSavedParent->FreeNotification(this);
    FSavedVisible = FPopupControl->Visible();
    FPopupControl->SetVisible(false);
    FSavedIsForm = false;
    if (auto* f = dynamic_cast<TCustomForm*>(FPopupControl)) {
      FSavedIsForm = true;
      FSavedBorderStyle = f->BorderStyle();
      f->SetBorderStyle(bsNone);
    }
    FPopupControl->SetLeft(0);
    FPopupControl->SetTop(0);
    // The control's own size has to be read before alClient makes it follow the form.
    if (PopupAutoSize) Form->SetClientSize(FPopupControl->Width(), FPopupControl->Height());
    else Form->SetBounds(Form->Left(), Form->Top(), FPopupWidth, FPopupHeight);
    FPopupControl->SetAlign(alClient);
    FPopupControl->SetParent(Form);
    FPopupControl->SetVisible(true);
  } else if (!PopupAutoSize) {
    Form->SetBounds(Form->Left(), Form->Top(), FPopupWidth, FPopupHeight);
  }
  SetPopupFormPosition(Form);
  // The drop-down placement keeps the side chosen above: a form right-aligned
  // with the editor stays so.
  TAlignment alignment = PopupAlignment;
  // Grip corners 0 and 2 are on the left, which means the form is right-aligned with the editor.
  // The property is put back after the call.
  if (Form->SizeGripCorner == 0 || Form->SizeGripCorner == 2) PopupAlignment = taRightJustify;
  PositionPopup(Form, false);
  PopupAlignment = alignment;
  // SizeGripCorner may have changed, and it decides whether the bar is at the top or bottom, so
  // the frame is laid out anew.
  if (Form->HandleAllocated()) Form->RecreateWnd();
  DoPopup(Form);
}

void TkxInplacePopupEdit::SetPopupFormPosition(TkxPopupEditForm* Form) {
  RECT e;
  GetWindowRect(Handle(), &e);
  TRect r = kxRect(e.left, e.top + Height(), e.left + Form->Width(), e.top + Height() + Form->Height());
  bool below = true, leftAligned = true;
  TRect w;
  kxGetMonitorWorkArea(kxPoint(r.left, r.top), w);
  // The form moves to the other side only if it overflows and there is more room there. For an
  // editor at (900,700)-(1000,720), a 250x200 form and a work area of 1024x768, the right side
  // overflows at 1150, and 124 is less than 1000, so the form shifts by -150 to 750.
  if (Form->Width() > Width() && w.right < r.right && std::abs(w.right - e.left) < std::abs(w.left - e.right)) {
    OffsetRect(&r, e.right - r.right, 0);
    leftAligned = false;
  }
  if (w.bottom < r.bottom && std::abs(w.bottom - e.bottom) < std::abs(e.top - w.top)) {
    // Continuing that example, 920 overflows 768, and 48 is less than 700, so the form moves up by
    // 220 to 500 and ends at the editor's top edge.
    OffsetRect(&r, 0, -(r.Height() + Height()));
    below = false;
  }
  // The grip goes to the corner away from the editor; above and right-aligned, as in the example,
  // gives 0.
  Form->SizeGripCorner = below ? (leftAligned ? 3 : 2) : (leftAligned ? 1 : 0);
  Form->SetLeft(r.left);
  Form->SetTop(r.top);
}

void TkxInplacePopupEdit::RestorePopupControl() {
  if (!FSavedControl) return;
  TControl* c = FSavedControl;
  // Cleared first, so that a second call does nothing.
  FSavedControl = nullptr;
  if (FSavedIsForm)
    if (auto* f = dynamic_cast<TCustomForm*>(c)) f->SetBorderStyle(FSavedBorderStyle);
  // The alignment goes back before the bounds, because alClient would override them.
  c->SetAlign(FSavedAlign);
  c->SetBoundsRect(FSavedBounds);
  c->SetVisible(FSavedVisible);
  c->SetParent(FSavedParent);
  FSavedParent = nullptr;
}

void kxInitPopupEdit() { RegisterClasses({TkxInplacePopupEdit::StaticClass()}); }

void kxDonePopupEdit() {
  // Frees the list only, not the forms in it. The null pointer keeps Unregister and Registered
  // usable afterwards.
  delete gFormList;
  gFormList = nullptr;
}
