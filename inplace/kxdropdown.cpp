/*
 * Draws and runs the button at the edge of an in-place editor and the pop-up it opens. The
 * class-level part lays out the buttons from a view data record, and painting and hit testing
 * share that layout. The buttons lie in the non-client area: WMNCHitTest sets FHotButton,
 * WMNCLButtonDown presses it, and a posted KXM_DROPDOWN then calls DropDown. FPopupShown tells
 * whether a pop-up is open and guards against opening a second one. With FRouteKeysToPopup the
 * focus can stay in the edit while WndProc passes the keys on; otherwise the pop-up takes the
 * focus itself.
 */
#include "inplace/kxdropdown.h"

#include "platform/controls/stdwnd.h"
#include "platform/win/system.h"
#include "treechart/dropdownhelpers.h"

namespace {
void FillSolid(HDC DC, const TRect& R, HBRUSH Brush) {
  RECT r = R;
  FillRect(DC, &r, Brush);
}

// A filled triangle in one colour (pen and brush).
void Triangle(HDC DC, const POINT* P, COLORREF Color) {
  HPEN pen = CreatePen(PS_SOLID, 1, Color);
  HBRUSH brush = CreateSolidBrush(Color);
  HGDIOBJ op = SelectObject(DC, pen), ob = SelectObject(DC, brush);
  Polygon(DC, P, 3);
  // The old pen and brush go back first, because a GDI object must not be deleted while it is
  // selected.
  SelectObject(DC, op);
  SelectObject(DC, ob);
  DeleteObject(pen);
  DeleteObject(brush);
}

void DrawArrow(HDC DC, int X, int Y, int S, COLORREF Color) {
  // The arrow is S wide and S / 2 high. An odd S centres the tip: for 9, the corners are at X and
  // X + 8 and the tip at X + 4.
  POINT p[3] = {{X, Y}, {X + S - 1, Y}, {X + S / 2, Y + S / 2}};
  Triangle(DC, p, Color);
}

void DrawDots(HDC DC, int X, int Y, int S, COLORREF Color) {
  HBRUSH b = CreateSolidBrush(Color);
  // Squares of side S stand 2 * S apart, with the middle one at X: for S = 2 they start at X - 4,
  // X and X + 4.
  for (int k = -1; k <= 1; ++k) FillSolid(DC, kxRect(X + 2 * S * k, Y, X + 2 * S * k + S, Y + S), b);
  DeleteObject(b);
}
}  // namespace

// Paints the frame and shrinks R to the area inside it, which the caller then uses for the mark or
// glyph. FaceBrush is either the view data's brush or a system brush, so the caller must not
// delete it.
void kxDrawEditButtonFace(HDC DC, TRect& R, TkxEditViewData* VD, bool Transparent, bool Hot, bool Pushed,
                          bool IsGlyph, COLORREF& MarkColor, HBRUSH& FaceBrush) {
  HBRUSH bg = VD->Brush ? VD->Brush : GetSysColorBrush(COLOR_WINDOW);
  FaceBrush = Transparent ? bg : GetSysColorBrush(COLOR_BTNFACE);
  MarkColor = GetSysColor(COLOR_BTNTEXT);
  TkxEditButtonViewStyle style = VD->ButtonStyle;
  // A simple button has no raised or sunken look of its own, so it borrows the flat one while hot
  // or pushed.
  if (style == btsSimple && (Hot || Pushed)) style = btsFlat;
  if (Transparent && !IsGlyph) FillSolid(DC, R, bg);
  // The frame also fills the interior, except for glyph buttons, whose glyph is drawn later
  // together with the face brush, and transparent ones, which show the background.
  const UINT middle = (!Transparent && !IsGlyph) ? BF_MIDDLE : 0;
  switch (style) {
    case bts3D:
    case btsDefault:
      if (Pushed) {
        // The pushed look takes two passes, one for the right and bottom and one for the left and
        // top. BF_ADJUST takes the drawn sides off R each time.
        DrawEdge(DC, &R, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM | middle | BF_ADJUST);
        DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_LEFT | BF_TOP | BF_ADJUST);
      } else {
        DrawEdge(DC, &R, EDGE_RAISED, BF_RECT | middle | BF_ADJUST);
      }
      break;
    case btsFlat:
      if (!Transparent) {
        // One column at the left separates the button from the text; GetSysColorBrush returns
        // shared brushes that are not deleted.
        FillSolid(DC, kxRect(R.left, R.top, R.left + 1, R.bottom), GetSysColorBrush(COLOR_BTNFACE));
        ++R.left;
      }
      DrawEdge(DC, &R, Pushed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | middle | BF_ADJUST);
      break;
    case btsSimple:
      if (!Transparent) {
        FrameRect(DC, &R, bg);
        InflateRect(&R, -1, -1);
        FillSolid(DC, kxRect(R.left, R.top, R.left + 1, R.bottom), bg);
        ++R.left;
        if (!IsGlyph) FillSolid(DC, R, FaceBrush);
      } else {
        InflateRect(&R, -1, -1);
      }
      break;
    case btsHotFlat: {
      FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
      InflateRect(&R, -1, -1);
      // On an opaque button the face darkens when hot or pushed, so the mark turns to the window
      // colour to stay visible. A transparent button keeps its background and changes only the
      // mark.
      if (Hot || Pushed)
        MarkColor = !Transparent ? GetSysColor(COLOR_WINDOW)
                                 : (!Pushed ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_BTNTEXT));
      if (!Transparent) {
        FaceBrush = GetSysColorBrush(COLOR_BTNFACE);
        if (VD->Enabled) {
          if (Pushed) FaceBrush = GetSysColorBrush(COLOR_BTNTEXT);
          else if (Hot) FaceBrush = GetSysColorBrush(COLOR_BTNSHADOW);
        }
        if (!IsGlyph) FillSolid(DC, R, FaceBrush);
      }
      break;
    }
  }
}

void kxDrawEditButton(HDC DC, TRect R, const TkxEditButtonEntry& E, TkxDropDownEditViewData* VD, bool Hot,
                      bool Pushed) {
  const bool glyph = E.Kind == bkGlyph && E.Glyph && !E.Glyph->Empty();
  // Taken before the face is drawn, because that call shrinks R.
  const int fullWidth = R.Width();
  TkxEditButtonViewStyle style = VD->ButtonStyle;
  if (style == btsSimple && (Hot || Pushed)) style = btsFlat;
  COLORREF mark;
  HBRUSH face;
  kxDrawEditButtonFace(DC, R, VD, VD->ButtonTransparent, Hot, Pushed, E.Kind == bkGlyph, mark, face);
  // A pushed button moves its mark down and right. For a glyph only the left and top sides move,
  // since the glyph is centred afterwards in what is left.
  if (Pushed && style != btsHotFlat) {
    if (glyph) {
      int d = style == bts3D ? 2 : 1;
      R.left += d;
      R.top += d;
    } else {
      OffsetRect(&R, 1, 1);
    }
  }
  if (E.Kind == bkGlyph) {
    if (!glyph) return;
    TRect g = kxRect(R.left, R.top, R.left + E.Glyph->Width(), R.top + E.Glyph->Height());
    if (g.right < R.right) {
      int diff = R.right - g.right;
      // Centring can swallow the shift. With an inner width of 16 and a glyph of 10, the glyph
      // rests at 3; pushed, the left side is 1 and half of 5 is 2, giving 3 again. The extra pixel
      // makes it 4.
      if (Pushed && (style == btsFlat || VD->ButtonStyle == btsSimple) && (diff & 1)) OffsetRect(&g, 1, 0);
      OffsetRect(&g, (R.right - g.right) / 2, 0);
    }
    if (g.bottom < R.bottom) OffsetRect(&g, 0, (R.bottom - g.bottom) / 2);
    kxBlitTransparent(DC, face, R, E.Glyph, g);
    return;
  }
  int S, X, Y;
  if (E.Kind == bkDown) {
    S = (R.right - R.left) / 2;
    // An odd width gives the arrow a centred tip: an inner width of 13 gives 6, raised to 7.
    if (S % 2 == 0) ++S;
  } else {
    // GetButtonWidth makes flat and simple buttons one pixel narrower, which is added back here: a
    // flat button of 15 counts as 16 and gets dots of 2.
    int w = fullWidth + (VD->ButtonStyle == btsFlat || VD->ButtonStyle == btsSimple ? 1 : 0);
    S = w < 16 ? 1 : 2;
  }
  X = (R.left + R.right - S) / 2;
  Y = (R.top + R.bottom - S / 2) / 2 - ((R.bottom - R.top) & 1);
  auto draw = [&](int x, int y, COLORREF c) {
    if (E.Kind == bkDown) DrawArrow(DC, x, y, S, c);
    else DrawDots(DC, x, y, S, c);
  };
  if (!VD->Enabled) {
    // The light copy one pixel down and right is drawn first, so the grey mark on top looks
    // engraved.
    draw(X + 1, Y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    draw(X, Y, GetSysColor(COLOR_BTNSHADOW));
  } else {
    draw(X, Y, mark);
  }
}

// ---- class-level ----

KX_EDIT_CLASS_IMPL(TkxInplaceDropDownEdit)

int TkxInplaceDropDownEdit::TClassRef::GetButtonWidth(TkxDropDownEditViewData* VD,
                                                      const TkxEditButtonEntry& E) const {
  const bool flatOrSimple = VD->ButtonStyle == btsFlat || VD->ButtonStyle == btsSimple;
  // Room is left for the frame around the glyph: a glyph of 10 gives 13 for flat or simple, 14 for
  // 3D and 12 for the other styles.
  if (E.Kind == bkGlyph && E.Glyph && E.Glyph->Width() > 0)
    return E.Glyph->Width() + 2 + (flatOrSimple ? 1 : 0) + (VD->ButtonStyle == bts3D ? 2 : 0);
  return GetSystemMetrics(SM_CXVSCROLL) - (flatOrSimple ? 1 : 0);
}

void TkxInplaceDropDownEdit::TClassRef::CalcButtons(TkxDropDownEditViewData* VD) const {
  // All entries are reset first, so none keeps data from an earlier layout. The glyph pointer is
  // borrowed from the editor.
  for (auto& e : VD->ButtonEntries) e = TkxEditButtonEntry{};
  if (VD->ButtonsHidden) {
    VD->ButtonCount = 0;
    return;
  }
  VD->ButtonCount = 1;
  TkxEditButtonEntry& e = VD->ButtonEntries[0];
  e.Glyph = VD->ButtonGlyph;
  e.Ordinal = 0;
  e.LeftAlignment = false;
  e.Kind = VD->ButtonGlyph ? bkGlyph : bkDown;
  e.Width = GetButtonWidth(VD, e);
}

void TkxInplaceDropDownEdit::TClassRef::CalcViewInfo(TkxEditViewData* ViewData, bool CalcSize,
                                                     TkxEditViewRects& Rects) const {
  TkxInplaceMaskEdit::TClassRef::CalcViewInfo(ViewData, CalcSize, Rects);
  auto* vd = dynamic_cast<TkxDropDownEditViewData*>(ViewData);
  if (!vd) return;
  // The button count and widths have to be known before the client area can be narrowed by them.
  CalcButtons(vd);
  for (int i = 0; i < vd->ButtonCount; ++i) {
    const TkxEditButtonEntry& e = vd->ButtonEntries[i];
    if (e.LeftAlignment) Rects.ClientRect.left += e.Width;
    else Rects.ClientRect.right -= e.Width;
  }
  // In a cell narrower than its buttons the text area becomes empty instead of inverted.
  if (Rects.ClientRect.right < Rects.ClientRect.left) Rects.ClientRect.right = Rects.ClientRect.left;
}

// Out needs room for ButtonCount rectangles. They start from the border rectangle less the drawn
// edges, not from the client area, which CalcViewInfo has already narrowed.
void TkxInplaceDropDownEdit::TClassRef::ButtonRects(const TkxEditViewRects& Rects, TkxDropDownEditViewData* VD,
                                                    TRect* Out) const {
  TRect r = Rects.BorderRect;
  const int w = Rects.BorderWidth;
  if (Rects.EdgeLeft) r.left += w;
  if (Rects.EdgeTop) r.top += w;
  if (Rects.EdgeRight) r.right -= w;
  if (Rects.EdgeBottom) r.bottom -= w;
  // Going backwards puts the last entry outermost on its side, and each later step works in the
  // space that remains.
  for (int i = VD->ButtonCount - 1; i >= 0; --i) {
    const TkxEditButtonEntry& e = VD->ButtonEntries[i];
    if (e.LeftAlignment) {
      Out[i] = kxRect(r.left, r.top, r.left + e.Width, r.bottom);
      r.left += e.Width;
    } else {
      Out[i] = kxRect(r.right - e.Width, r.top, r.right, r.bottom);
      r.right -= e.Width;
    }
  }
}

void TkxInplaceDropDownEdit::TClassRef::DrawBorder(HDC DC, const TkxEditViewRects& Rects,
                                                   TkxEditViewData* ViewData) const {
  TkxInplaceMaskEdit::TClassRef::DrawBorder(DC, Rects, ViewData);
  auto* vd = dynamic_cast<TkxDropDownEditViewData*>(ViewData);
  if (!vd || vd->ButtonCount == 0) return;
  TRect rects[kxMaxEditButtons];
  ButtonRects(Rects, vd, rects);
  for (int i = 0; i < vd->ButtonCount; ++i) {
    bool hot = vd->HotButton == i;
    // A pressed button looks pushed only while the pointer is over it, so dragging off it shows
    // that releasing will do nothing.
    bool pushed = vd->PushedButton == i && hot;
    kxDrawEditButton(DC, rects[i], vd->ButtonEntries[i], vd, hot, pushed);
  }
}

// ---- TkxInplaceDropDownEdit ----

TkxInplaceDropDownEdit::TkxInplaceDropDownEdit(TComponent* AOwner) : TkxInplaceMaskEdit(AOwner) {
  // An open pop-up closes when the window manager moves or sizes the form:
  // a pop-up control of its own (a calendar, a calculator) as when it loses
  // the focus, a list through the edit.
  kxWatchTopWindowMoves(
      this, [this] { return HandleAllocated() ? Handle() : HWND(nullptr); },
      [this] {
        if (!FPopupShown || ComponentState().Contains(csDestroying)) return;
        if (auto* pc = dynamic_cast<TkxInplacePopupControl*>(FCurrentPopup))
          pc->ClosePopup();
        else
          CloseUp(false);
      });
}

TkxInplaceDropDownEdit::~TkxInplaceDropDownEdit() {
  // The watch callbacks hold a pointer to this editor and must be gone before it is.
  kxUnwatchTopWindowMoves(this);
  delete FButtonGlyph;
}

void TkxInplaceDropDownEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TkxInplaceMaskEdit::Notification(AComponent, Operation);
  // A pop-up destroyed elsewhere is forgotten here, so that no later call uses the dead pointer.
  if (Operation == opRemove && AComponent == FCurrentPopup) {
    FCurrentPopup = nullptr;
    FPopupShown = false;
  }
}

TBitmap* TkxInplaceDropDownEdit::GetButtonGlyph() {
  if (!FButtonGlyph) FButtonGlyph = new TBitmap();
  return FButtonGlyph;
}

void TkxInplaceDropDownEdit::SetButtonGlyph(TBitmap* Value) {
  // The bitmap is copied, so the caller keeps Value. Null or an empty bitmap brings back the
  // standard arrow.
  if (!Value || Value->Empty()) {
    delete FButtonGlyph;
    FButtonGlyph = nullptr;
  } else {
    GetButtonGlyph()->Assign(Value);
  }
  LayoutChanged();
}

TkxEditViewData* TkxInplaceDropDownEdit::CreateViewData(bool FromData) {
  TkxEditViewData* vd = TkxInplaceMaskEdit::CreateViewData(FromData);
  if (auto* d = dynamic_cast<TkxDropDownEditViewData*>(vd)) {
    // An empty bitmap is passed as null, because CalcButtons picks the arrow by the pointer alone.
    // The editor still owns the glyph.
    d->ButtonGlyph = FButtonGlyph && !FButtonGlyph->Empty() ? FButtonGlyph : nullptr;
    d->ButtonsHidden = !IsSelected() && Style()->ButtonTransparence() == ebtHideInactive;
    d->HotButton = FHotButton;
    d->PushedButton = FPushedButton;
  }
  return vd;
}

TkxPopupBorder TkxInplaceDropDownEdit::GetPopupBorder() {
  if (PopupBorder != pbDefault) return PopupBorder;
  TCustomkxContainer* c = Container();
  return c ? c->GetPopupBorder(Style()->BorderStyle()) : pbFrame3D;
}

bool TkxInplaceDropDownEdit::IsPopupActive() {
  // When keys are routed the pop-up need not have the focus, so being visible is enough; otherwise
  // it must be focused too.
  return FCurrentPopup && FCurrentPopup->HandleAllocated() && IsWindowVisible(FCurrentPopup->Handle()) &&
         (FCurrentPopup->Focused() || FRouteKeysToPopup);
}

void TkxInplaceDropDownEdit::SetDroppedDown(bool Value) {
  if (Value == IsPopupActive()) return;
  if (Value) {
    // Posted rather than called, so the mouse or activation message in progress finishes before
    // the pop-up opens. Closing happens at once.
    if (HandleAllocated()) PostMessageA(Handle(), KXM_DROPDOWN, 0, 0);
  } else {
    CloseUp(false);
  }
}

void TkxInplaceDropDownEdit::SetHotButton(int Index) {
  if (FHotButton == Index) return;
  FHotButton = Index;
  // The buttons are part of the window frame, so a non-client paint redraws them; 1 stands for the
  // whole frame.
  if (HandleAllocated()) SendMessageA(Handle(), WM_NCPAINT, 1, 0);
}

void TkxInplaceDropDownEdit::ReleasePushedButton() {
  if (FPushedButton == -1) return;
  // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED, whose
  // handler calls this method again and must then return at the first test.
  FPushedButton = -1;
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  if (HandleAllocated()) SendMessageA(Handle(), WM_NCPAINT, 1, 0);
}

void TkxInplaceDropDownEdit::FocusIfPossible() {
  // The focus is taken only while the application is active, so a background window does not pull
  // it away.
  if (HandleAllocated() && !Focused() && CanFocus() && IsWindowVisible(Handle()) && Application &&
      Application->Active())
    ::SetFocus(Handle());
}

void TkxInplaceDropDownEdit::PopupMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != mbLeft || !FCurrentPopup) return;
  TRect cr = FCurrentPopup->ClientRect();
  // Releasing the button inside the pop-up accepts the choice; releasing it outside cancels.
  CloseUp(PtInRect(&cr, kxPoint(X, Y)) != 0);
}

void TkxInplaceDropDownEdit::DoCloseUp(AnsiString& Text, bool& Accept) {
  if (OnHostCloseUp) OnHostCloseUp(this, Text, Accept);
}

void TkxInplaceDropDownEdit::DoEditButtonClick() {
  if (OnHostEditButtonClick) OnHostEditButtonClick(this);
  if (OnEditButtonClick) OnEditButtonClick(this);
}

void TkxInplaceDropDownEdit::ButtonDown(bool InClientArea, int Index) {
  // With routed keys, a press while the pop-up is open closes it. Any other open pop-up makes the
  // press do nothing.
  if (FPopupShown && FCurrentPopup && FRouteKeysToPopup) {
    CloseUp(false);
    return;
  }
  if (FPopupShown) return;
  // The pressed button is the hot one, not Index, so a click in the text opens the pop-up without
  // drawing a button as pushed.
  FPushedButton = FHotButton;
  // The capture lets the editor see the release even when it happens outside the window.
  if (!InClientArea && HandleAllocated()) SetCapture(Handle());
  if (HandleAllocated()) SendMessageA(Handle(), WM_NCPAINT, 1, 0);
  if (Index != -1) SetDroppedDown(true);
}

// Sets Key to 0 for keys it uses, which WndProc takes as the sign to stop. Alt+Up, Alt+Down and F4
// open the pop-up or close it with acceptance; Enter accepts and Escape cancels.
void TkxInplaceDropDownEdit::DropDownKeyDown(Word& Key, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt);
  if (((Key == VK_UP || Key == VK_DOWN) && alt) || (Key == VK_F4 && !alt)) {
    if (FPopupShown) CloseUp(true);
    else DropDown();
    Key = 0;
  } else if ((Key == VK_RETURN || Key == VK_ESCAPE) && !alt && FPopupShown) {
    bool enter = Key == VK_RETURN;
    CloseUp(enter);
    // The character of the Enter key is still to come and would reach the editor after the pop-up
    // has closed.
    if (enter && HandleAllocated()) kxRemovePendingChar(Handle());
    Key = 0;
  }
}

void TkxInplaceDropDownEdit::KeyDown(Word& Key, TShiftState Shift) {
  // Editors that route keys have already dealt with these in WndProc.
  if (!FRouteKeysToPopup) {
    const bool alt = Shift.Contains(ssAlt);
    if (((Key == VK_UP || Key == VK_DOWN) && alt) || (Key == VK_F4 && !alt)) {
      DropDown();
      Key = 0;
    }
  }
  if (Key) TkxInplaceMaskEdit::KeyDown(Key, Shift);
}

void TkxInplaceDropDownEdit::WndProc(TMessage& Message) {
  const UINT msg = Message.Msg;
  if (FRouteKeysToPopup && (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN || msg == WM_CHAR)) {
    Word key = Word(Message.WParam);
    if (msg != WM_CHAR) {
      DropDownKeyDown(key, KeyDataToShiftState(Message.LParam));
      if (key == 0) return;
      Message.WParam = key;
    }
    // Tested after DropDownKeyDown, which may just have opened or closed the pop-up.
    if (FPopupShown && FCurrentPopup && FCurrentPopup->HandleAllocated()) {
      HWND popup = FCurrentPopup->Handle();
      if (!FSearchInPopup) {
        Message.Result = SendMessageA(popup, msg, Message.WParam, Message.LParam);
        return;
      }
      // When searching, typing and deleting change the edit's text first, and the pop-up then
      // looks for the new text.
      if (msg == WM_CHAR || (msg == WM_KEYDOWN && (key == VK_BACK || key == VK_DELETE))) {
        TkxInplaceMaskEdit::WndProc(Message);
        LocateText(Text());
        return;
      }
      if (msg == WM_KEYDOWN) {
        // While the text is being edited these keys move the caret; otherwise they fall through to
        // the pop-up like the other navigation keys.
        if ((key == VK_END || key == VK_HOME || key == VK_LEFT || key == VK_RIGHT) && IsTextEditing()) {
          TkxInplaceMaskEdit::WndProc(Message);
          return;
        }
        if (key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME || key == VK_LEFT ||
            key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
          Message.Result = SendMessageA(popup, msg, Message.WParam, Message.LParam);
          return;
        }
      }
      // Alt+F4 still gets its system meaning; other keys not handled above end here while the
      // pop-up is open.
      if (msg == WM_SYSKEYDOWN && key == VK_F4) DefaultHandler(Message);
      return;
    }
  }
  TkxInplaceMaskEdit::WndProc(Message);
}

// Computes the same layout as painting does, so a hit always agrees with what is drawn. P is in
// window coordinates, and -1 means no button.
int TkxInplaceDropDownEdit::ButtonAtWindowPoint(const TPoint& P) {
  std::unique_ptr<TkxEditViewData> vd(CreateViewData(false));
  auto* d = dynamic_cast<TkxDropDownEditViewData*>(vd.get());
  auto* ref = dynamic_cast<const TClassRef*>(EditClass());
  if (!d || !ref) return -1;
  TkxEditViewRects rects;
  ref->CalcViewInfo(d, false, rects);
  TRect r[kxMaxEditButtons];
  ref->ButtonRects(rects, d, r);
  for (int i = d->ButtonCount - 1; i >= 0; --i)
    if (PtInRect(&r[i], P)) return i;
  return -1;
}

void TkxInplaceDropDownEdit::WMNCHitTest(TMessage& Message) {
  TkxInplaceMaskEdit::Dispatch(Message);
  if (ComponentState().Contains(csDesigning)) {
    SetHotButton(-1);
    return;
  }
  TPoint p = kxWindowPointFromScreen(Handle(), kxPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
  int b = ButtonAtWindowPoint(p);
  // A capture without a pushed button belongs to some other drag, during which no button may light
  // up.
  if (b == -1 || (GetCapture() && FPushedButton == -1)) {
    SetHotButton(-1);
    return;
  }
  // While one button is held down, another one under the pointer does not become hot.
  SetHotButton(FPushedButton != -1 && FPushedButton != b ? -1 : b);
  // Reporting the border makes Windows send clicks here as non-client messages, which
  // WMNCLButtonDown handles.
  Message.Result = HTBORDER;
}

void TkxInplaceDropDownEdit::MouseMove(TShiftState Shift, int X, int Y) {
  bool leftDown = Shift.Contains(ssLeft);
  if ((FPushedButton != -1 || (ClickToPopup && leftDown)) && FPopupShown && FCurrentPopup &&
      FCurrentPopup->HandleAllocated()) {
    TPoint screen = ClientToScreen(kxPoint(X, Y));
    TPoint p = FCurrentPopup->ScreenToClient(screen);
    TRect cr = FCurrentPopup->ClientRect();
    if (PtInRect(&cr, p)) {
      // A drag from the button into the pop-up goes on there: the editor lets go of the mouse and
      // the pop-up receives a press at the same point in its own coordinates.
      ReleasePushedButton();
      SendMessageA(FCurrentPopup->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(p.x, p.y));
      return;
    }
  }
  if (FPushedButton != -1 && HandleAllocated()) {
    // While the mouse is captured the pushed button is hot only under the pointer.
    TPoint p = kxWindowPointFromScreen(Handle(), ClientToScreen(kxPoint(X, Y)));
    SetHotButton(ButtonAtWindowPoint(p) == FPushedButton ? FPushedButton : -1);
  }
  TkxInplaceMaskEdit::MouseMove(Shift, X, Y);
}

void TkxInplaceDropDownEdit::SetSelected(bool Value) {
  if (!Value) SetHotButton(-1);
  TkxInplaceMaskEdit::SetSelected(Value);
}

void TkxInplaceDropDownEdit::Activated() {
  TkxInplaceMaskEdit::Activated();
  if (ImmediatePopup) SetDroppedDown(true);
}

void TkxInplaceDropDownEdit::Hide() {
  // The close is posted, so the pop-up goes away only after the editor has finished hiding; the
  // flag is cleared right away.
  if (FPopupShown && FCurrentPopup && FCurrentPopup->HandleAllocated())
    PostMessageA(FCurrentPopup->Handle(), WM_CLOSE, 0, 0);
  FPopupShown = false;
  TkxInplaceMaskEdit::Hide();
}

bool TkxInplaceDropDownEdit::IsFocused() {
  // Focus in the pop-up counts as focus in the editor, since the pop-up belongs to it.
  return TkxInplaceMaskEdit::IsFocused() || (FCurrentPopup && FCurrentPopup->HandleAllocated() && FCurrentPopup->Focused());
}

void TkxInplaceDropDownEdit::MouseActivate(int X, int Y) {
  TkxInplaceMaskEdit::MouseActivate(X, Y);
  TCustomkxContainer* c = Container();
  if (!c || !HandleAllocated()) return;
  TPoint p = c->ClientToScreen(kxPoint(X, Y));
  // The click that activated the editor is replayed on it. The capture has to go first, or
  // WMNCHitTest would refuse to make a button hot. The hit test then sets FHotButton, which the
  // press that follows relies on.
  ReleaseCapture();
  LRESULT hit = SendMessageA(Handle(), WM_NCHITTEST, 0, MakeLParam(p.x, p.y));
  SendMessageA(Handle(), WM_NCLBUTTONDOWN, WPARAM(hit), MakeLParam(p.x, p.y));
}

void TkxInplaceDropDownEdit::ClickActivate() {
  if (ClickToPopup && !FPopupShown) DropDown();
  TkxInplaceMaskEdit::ClickActivate();
}

void TkxInplaceDropDownEdit::Show() {
  FPopupShown = false;
  TkxInplaceMaskEdit::Show();
}

// Popup must already have its final size. With AdjustWidth it is widened to the cell but never
// narrowed.
void TkxInplaceDropDownEdit::PositionPopup(TControl* Popup, bool AdjustWidth) {
  RECT r;
  GetWindowRect(Handle(), &r);
  std::unique_ptr<TkxEditViewData> vd(CreateViewData(false));
  TkxEditViewRects rects;
  EditClass()->CalcViewInfo(vd.get(), false, rects);
  int w = rects.BorderRect.Width() + (vd->Shadow ? 2 : 0);
  int pw = Popup->Width(), ph = Popup->Height();
  if (AdjustWidth && w > pw) pw = w;
  r.left += rects.BorderRect.left;
  r.right = r.left + w;
  if (vd->BorderStyle == xbsNone || vd->BorderStyle == xbsSingle) {
    // Without a border or with a single line, the cell counts as one pixel smaller at top and
    // bottom, so the pop-up sits that much closer.
    r.top += 1;
    r.bottom -= 1;
  }
  int x = r.left;
  // For a cell from 100 to 180 and a pop-up 120 wide, right alignment starts at 60 and centring at
  // 140 - 60 = 80.
  if (PopupAlignment == taRightJustify) x = r.right - pw;
  else if (PopupAlignment == taCenter) x = (r.left + r.right) / 2 - pw / 2;
  TPoint p = kxPoint(x, r.bottom);
  // The height of the cell goes along with the wanted point, which may be moved to suit the work
  // area.
  kxPlacePopupInWorkArea(p, pw, ph, r.bottom - r.top);
  Popup->SetBounds(p.x, p.y, pw, ph);
}

// ---- messages ----

void TkxInplaceDropDownEdit::WMCancelMode(TMessage& Message) {
  ReleasePushedButton();
  TkxInplaceMaskEdit::Dispatch(Message);
}

void TkxInplaceDropDownEdit::WMCaptureChanged(TMessage& Message) {
  TkxInplaceMaskEdit::Dispatch(Message);
  ReleasePushedButton();
}

void TkxInplaceDropDownEdit::WMKillFocus2(TMessage& Message) {
  TkxInplaceMaskEdit::Dispatch(Message);
  CloseUp(false);
}

void TkxInplaceDropDownEdit::WMGetDlgCode2(TMessage& Message) {
  TkxInplaceMaskEdit::Dispatch(Message);
  // Asks for every key, so that Enter, Escape and Tab arrive here instead of being used for dialog
  // navigation.
  Message.Result |= DLGC_WANTALLKEYS;
}

void TkxInplaceDropDownEdit::WMLButtonDown2(TWMMouse& Message) {
  if (ClickToPopup) ButtonDown(true, 0);
  TkxInplaceMaskEdit::Dispatch(Message);
}

void TkxInplaceDropDownEdit::WMLButtonDblClk(TWMMouse& Message) {
  if (ClickToPopup) ButtonDown(true, 0);
  TkxInplaceMaskEdit::Dispatch(Message);
}

void TkxInplaceDropDownEdit::WMLButtonUp2(TWMMouse& Message) {
  if (FPushedButton != -1) {
    // Read before ReleasePushedButton clears the pressed index. No hot button means the release
    // came outside, which is not a click.
    int i = FHotButton == -1 ? -1 : FPushedButton;
    ReleasePushedButton();
    if (i != -1) ButtonClick(i);
  }
  TkxInplaceMaskEdit::Dispatch(Message);
}

void TkxInplaceDropDownEdit::WMMouseWheel(TMessage& Message) {
  int delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
  // A wheel turn towards the user, a negative delta, scrolls an open pop-up down a line or steps a
  // closed editor to the next item.
  if (IsPopupActive()) SendMessageA(FCurrentPopup->Handle(), WM_VSCROLL, delta <= 0 ? SB_LINEDOWN : SB_LINEUP, 0);
  else StepItem(delta <= 0 ? 1 : -1, false);
  Message.Result = 1;
}

void TkxInplaceDropDownEdit::WMNCLButtonDown(TMessage& Message) {
  TkxInplaceMaskEdit::Dispatch(Message);
  // The hit test that comes before each press has set FHotButton, so -1 means the press missed the
  // buttons.
  if (FHotButton != -1) {
    ButtonDown(false, FHotButton);
    if (HandleAllocated() && GetFocus() != Handle()) ::SetFocus(Handle());
  }
}

void TkxInplaceDropDownEdit::WMNCLButtonDblClk(TMessage& Message) {
  TkxInplaceMaskEdit::Dispatch(Message);
  // The second press of a double click is sent again as a plain one, so fast clicking does not
  // lose every other press.
  SendMessageA(Handle(), WM_NCLBUTTONDOWN, Message.WParam, Message.LParam);
}

void TkxInplaceDropDownEdit::CMCancelMode(TMessage& Message) {
  auto* sender = reinterpret_cast<TControl*>(Message.LParam);
  // A click in another control closes the pop-up; clicks in the editor or in the pop-up itself do
  // not.
  if (sender != this && sender != FCurrentPopup) CloseUp(false);
  TkxInplaceMaskEdit::Dispatch(Message);
}

// A nonzero result holds the hint back, so it does not cover the open pop-up.
void TkxInplaceDropDownEdit::CMHintShow(TMessage& Message) { Message.Result = IsPopupActive() ? 1 : 0; }

void TkxInplaceDropDownEdit::KXMPopupClosed(TMessage&) { FPopupShown = false; }

// Receives the message posted by SetDroppedDown.
void TkxInplaceDropDownEdit::KXMDropDown(TMessage&) { DropDown(); }

void kxInitDropDown() {
  RegisterClasses({TkxInplaceDropDownEdit::StaticClass(), TkxDropDownEditViewData::StaticClass()});
}
