/*
 * Implements the base in-place editor, the container that hosts it, and the popup and hint windows
 * that go with them. An editor describes itself in a view data object, built afresh by
 * CreateViewData for painting, sizing, cursor and region work; the class-level object from
 * EditClass turns that into rectangles with CalcViewInfo and draws from it. Keys go through the
 * container before the editor acts on them, and ValidateEdit can stop a key or a focus change by
 * throwing. A style controller is shared and not owned, so links and free notifications keep its
 * pointer valid. The popup reports back to its owner edit when it closes or loses the focus.
 */
#include "inplace/kxcntner.h"

#include <algorithm>
#include <map>

#include "platform/classes/filer.h"
#include "platform/controls/commctrl.h"
#include "platform/rtl/resources.h"
#include "platform/win/system.h"

namespace {
// Cached by kxShadowBrush and freed by kxDoneContainer; callers borrow it and must not delete it.
HBRUSH gShadowBrush = nullptr;

// Reversed rectangles count as empty too, not just those of zero size.
bool RectEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

// The English texts of the editors' string table, for a program that did not
// register the table.
const std::map<int, const char*>& BuiltInStrings() {
  // Built once, on the first lookup, and keyed by the same ids that LoadStr is given.
  static const std::map<int, const char*> table = {
      {38903, "Today"}, {38904, "Clear"}, {38905, "&OK"}, {38906, "&Cancel"}, {38907, "&Close"},
      {38914, "Cu&t"}, {38915, "&Copy"}, {38916, "&Paste"}, {38917, "&Delete"}, {38918, "&Load..."},
      {38919, "&Save To..."}, {38920, "Cut"}, {38921, "Copy"}, {38922, "Paste"}, {38923, "Delete"},
      {38924, "Load from file..."}, {38925, "Save to file..."}, {38927, "Invalid Date"}, {38928, "TODAY"},
      {38929, "YESTERDAY"}, {38930, "TOMORROW"}, {38931, "SUNDAY"}, {38932, "MONDAY"}, {38933, "TUESDAY"},
      {38934, "WEDNESDAY"}, {38935, "THURSDAY"}, {38936, "FRIDAY"}, {38937, "SATURDAY"}, {38938, "FIRST"},
      {38939, "SECOND"}, {38940, "THIRD"}, {38941, "FOURTH"}, {38942, "FIFTH"}, {38943, "SIXTH"},
      {38944, "SEVENTH"}, {38945, "BOM"}, {38946, "EOM"}, {38947, "NOW"},
      {38948, "Invalid input value. Use escape key to abandon changes"}, {38951, "Error"},
      {38952, "&Undo"}, {38953, "&Redo"}, {38954, "Select &All"}};
  return table;
}
}  // namespace

// A registered string wins over the built-in English text, so a translated table takes effect. An
// id found in neither place gives an empty string.
AnsiString kxEditorString(int Id) {
  AnsiString s = LoadStr(Id);
  if (!s.empty()) return s;
  auto it = BuiltInStrings().find(Id);
  return it == BuiltInStrings().end() ? AnsiString() : AnsiString(it->second);
}

HBRUSH kxShadowBrush() {
  if (!gShadowBrush) gShadowBrush = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
  return gShadowBrush;
}

// Takes one message of the given kind out of the queue and tells whether it removed one.
bool kxRemovePendingMessage(HWND Wnd, UINT Msg) {
  MSG m;
  if (!PeekMessageA(&m, Wnd, Msg, Msg, PM_REMOVE)) return false;
  // PeekMessage returns WM_QUIT whatever the filter says. It has to be posted again with its exit
  // code, or the main loop would never see it and the program would not end.
  if (m.message == WM_QUIT) PostQuitMessage(int(m.wParam));
  return true;
}

// For use while a key-down is handled, when the matching WM_CHAR may already be in the queue.
void kxRemovePendingChar(HWND Wnd) { kxRemovePendingMessage(Wnd, WM_CHAR); }

// ---- view data and the class-level operations ----

TkxEditViewData::~TkxEditViewData() { delete WorkBitmap; }

TClass TkxInplaceEditClass::GetViewDataClass() const { return TkxEditViewData::StaticClass(); }

// Creates the view data class that GetViewDataClass names, so a derived editor gets its own type
// by overriding just that method. The caller owns the result; an object of an unrelated class is
// deleted and reported as an invalid cast.
TkxEditViewData* TkxInplaceEditClass::NewViewData() const {
  TObject* o = CreateObject(GetViewDataClass(), nullptr);
  auto* vd = dynamic_cast<TkxEditViewData*>(o);
  if (!vd) {
    delete o;
    throw EInvalidCast("Not a view data class: " + AnsiString(GetViewDataClass()->Name));
  }
  return vd;
}

TClass TkxInplaceEditClass::GetEditStyleClass() const { return TkxEditStyle::StaticClass(); }

// Alt must be up because AltGr arrives as Ctrl plus Alt, and characters typed with it should not
// be taken for Ctrl shortcuts.
bool TkxInplaceEditClass::IsCtrlPressed() { return GetAsyncKeyState(VK_CONTROL) < 0 && GetAsyncKeyState(VK_MENU) >= 0; }

// No buttons by default. The empty rectangle makes CalcViewInfo take the height from GetMinHeight.
void TkxInplaceEditClass::CalcButtonsRect(TkxEditViewData*, TRect& R) const { R = TRect{}; }

// Derives the rectangles from VD->Bounds. With bounds (0,0,100,21), a single border on four edges
// and no shadow, the client is (2,2,98,19) and the border (1,1,99,20). With a shadow the client
// shrinks to (2,2,96,17), the border to (1,1,97,18), and the shadow rectangle is (3,3,99,20).
void TkxInplaceEditClass::CalcViewInfo(TkxEditViewData* VD, bool CalcSize, TkxEditViewRects& Rects) const {
  Rects = TkxEditViewRects{};
  switch (VD->BorderStyle) {
    case xbsNone: Rects.BorderWidth = 0; break;
    case xbsSingle: Rects.BorderWidth = 1; break;
    default: Rects.BorderWidth = 2; break;
  }
  Rects.ShadowSize = VD->Shadow ? 2 : 0;
  const int s = Rects.ShadowSize;
  Rects.BoundsRect = VD->Bounds;
  const TRect& b = Rects.BoundsRect;
  // The margin is 2 whatever the border width, so the contents stay in place when hot tracking
  // changes the border.
  Rects.ClientRect = kxRect(b.left + 2, b.top + 2, b.right - s - 2, b.bottom - s - 2);
  // Replaces the height, and with buttons also the width, by what the contents need. A minimum
  // height of 16 without a shadow gives bounds 20 high and a client area of 16.
  if (CalcSize) {
    TRect r;
    CalcButtonsRect(VD, r);
    int height;
    if (RectEmpty(r)) {
      height = GetMinHeight(VD);
    } else {
      Rects.BoundsRect.right = b.left + r.Width() + s + 4;
      Rects.ClientRect.right = b.left + r.Width() + 2;
      height = r.Height();
    }
    Rects.BoundsRect.bottom = Rects.BoundsRect.top + height + s + 4;
    Rects.ClientRect.bottom = Rects.BoundsRect.top + height + 2;
  }
  Rects.EdgeLeft = VD->Edges.Contains(edgLeft);
  Rects.EdgeTop = VD->Edges.Contains(edgTop);
  Rects.EdgeRight = VD->Edges.Contains(edgRight);
  Rects.EdgeBottom = VD->Edges.Contains(edgBottom);
  const int w = Rects.BorderWidth;
  // The border grows outwards from the client area, and only on the edges that are shown; on a
  // hidden edge it coincides with the client rectangle.
  Rects.BorderRect = Rects.ClientRect;
  if (Rects.EdgeLeft) Rects.BorderRect.left -= w;
  if (Rects.EdgeTop) Rects.BorderRect.top -= w;
  if (Rects.EdgeRight) Rects.BorderRect.right += w;
  if (Rects.EdgeBottom) Rects.BorderRect.bottom += w;
  if (s) {
    Rects.ShadowRect = Rects.BorderRect;
    OffsetRect(&Rects.ShadowRect, s, s);
  }
}

// Gives the visible shape of the editor, or null when a full two-pixel frame without shadow
// already fills the bounds. A region that is returned belongs to the caller.
HRGN TkxInplaceEditClass::BorderRegion(const TkxEditViewRects& Rects) const {
  if (Rects.ShadowSize == 0 && Rects.BorderWidth >= 2 && Rects.EdgeLeft && Rects.EdgeTop && Rects.EdgeRight &&
      Rects.EdgeBottom)
    return nullptr;
  HRGN rgn = CreateRectRgnIndirect(&Rects.BorderRect);
  if (Rects.ShadowSize) {
    // The union keeps the corners that neither border nor shadow covers out of the window, so what
    // lies behind shows there.
    HRGN shadow = CreateRectRgnIndirect(&Rects.ShadowRect);
    CombineRgn(rgn, rgn, shadow, RGN_OR);
    DeleteObject(shadow);
  }
  return rgn;
}

// Paints a whole cell without a window. If a clip region is passed, the painted shape is taken out
// of it, so that later painting of the background leaves the cell alone.
void TkxInplaceEditClass::Draw(HDC DC, HRGN ClipRegion, TkxEditViewData* VD) const {
  TkxEditViewRects rects;
  CalcViewInfo(VD, false, rects);
  DrawBorder(DC, rects, VD);
  DrawClient(DC, rects.ClientRect, false, VD);
  if (ClipRegion) {
    HRGN rgn = BorderRegion(rects);
    // Null stands for the plain rectangle, so a region is made here to have something to subtract.
    if (!rgn) rgn = CreateRectRgnIndirect(&rects.BorderRect);
    CombineRgn(ClipRegion, ClipRegion, rgn, RGN_DIFF);
    DeleteObject(rgn);
  }
}

void TkxInplaceEditClass::DrawBorder(HDC DC, const TkxEditViewRects& Rects, TkxEditViewData* VD) const {
  // DrawEdge takes the edges as flags; the sum equals BF_RECT when the four edges are shown, which
  // the solid frame below uses as its quick case.
  UINT edges = (Rects.EdgeLeft ? BF_LEFT : 0) | (Rects.EdgeTop ? BF_TOP : 0) | (Rects.EdgeRight ? BF_RIGHT : 0) |
               (Rects.EdgeBottom ? BF_BOTTOM : 0);
  TRect r = Rects.BorderRect;
  const int w = Rects.BorderWidth;
  switch (VD->BorderStyle) {
    case xbsSingle:
    case xbsThick: {
      HBRUSH brush = CreateSolidBrush(ColorToRGB(VD->BorderColor));
      if (edges == BF_RECT) {
        // FrameRect draws one pixel, so a thick border is two nested frames.
        for (int i = 0; i < w; ++i) {
          FrameRect(DC, &r, brush);
          InflateRect(&r, -1, -1);
        }
      } else {
        // Without a top edge the side strips start w pixels higher, in the rows that edge would
        // have filled. With w = 1 and r.top = 2 they begin at 1.
        int top = Rects.EdgeTop ? r.top : r.top - w;
        if (Rects.EdgeLeft) {
          RECT s{r.left, top, r.left + w, r.bottom};
          FillRect(DC, &s, brush);
        }
        if (Rects.EdgeTop) {
          RECT s{r.left, r.top, r.right, r.top + w};
          FillRect(DC, &s, brush);
        }
        if (Rects.EdgeRight) {
          RECT s{r.right - w, top, r.right, r.bottom};
          FillRect(DC, &s, brush);
        }
        if (Rects.EdgeBottom) {
          RECT s{r.left, r.bottom - w, r.right, r.bottom};
          FillRect(DC, &s, brush);
        }
      }
      DeleteObject(brush);
      break;
    }
    case xbsFlat:
      // BF_ADJUST shrinks r after the outer edge, so the flat inner edge is drawn inside it and
      // not on top of it.
      DrawEdge(DC, &r, BDR_SUNKENOUTER, edges | BF_ADJUST);
      DrawEdge(DC, &r, BDR_SUNKENINNER, edges | BF_FLAT);
      break;
    case xbs3D: DrawEdge(DC, &r, EDGE_SUNKEN, edges); break;
    case xbsNone: break;
  }
  if (Rects.ShadowSize) kxPaintShadow(DC, Rects.ShadowRect, Rects.ShadowSize, kxShadowBrush());
}

// The base editor has no contents of its own to draw, so it fills the background. A measuring pass
// must not paint, hence the CalcHeight test.
bool TkxInplaceEditClass::DrawClient(HDC DC, const TRect& R, bool, TkxEditViewData* VD) const {
  if (!VD->CalcHeight && VD->Brush) {
    RECT r = R;
    FillRect(DC, &r, VD->Brush);
  }
  return true;
}

// A cursor set on the editor wins. For text editors crDefault is returned, which lets WMSetCursor
// hand the choice to the inherited handling.
TCursor TkxInplaceEditClass::GetCursor(int, int, TkxEditViewData* VD) const {
  if (VD->Cursor != crDefault) return VD->Cursor;
  return VD->IsTextEditing ? crDefault : crArrow;
}

int TkxInplaceEditClass::GetMinHeight(TkxEditViewData* VD) const {
  HDC dc = GetDC(nullptr);
  // The font must be selected to get its metrics, and the old object put back before the DC is
  // released. Without a font the DC's own one is measured.
  HGDIOBJ old = VD->Font ? SelectObject(dc, VD->Font) : nullptr;
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  if (VD->Font) SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Three pixels of space on top of the font height: a font 13 high gives 16.
  return tm.tmHeight + 3;
}

// ---- TkxInplaceEdit ----

const TkxInplaceEditClass* TkxInplaceEdit::ClassRef() {
  // One stateless object serves all editors of the class; its creation waits for the first call.
  static const TClassRef ref;
  return &ref;
}

TkxInplaceEdit::TkxInplaceEdit(TComponent* AOwner) : TWinControl(AOwner) {
  FAutoSize = true;
  FParentColor = false;
  FParentCtl3D = false;
  FCtl3D = false;
  FTabStop = false;
}

TkxInplaceEdit::~TkxInplaceEdit() {
  // IsAlive has to come first, because the controller may already be gone and must then not be
  // touched. One that is being destroyed is left alone as well.
  if (FStyleController && TkxStyleController::IsAlive(FStyleController) && !FStyleController->IsDestroying())
    FStyleController->RemoveLink(this);
  FStyleController = nullptr;
  delete FStyle;
  FStyle = nullptr;
}

// The style is created here and not in the constructor, since EditClass and the container's
// CreateEditStyle depend on the finished derived object; inside the base constructor virtual calls
// would still reach the base versions.
void TkxInplaceEdit::AfterConstruction() {
  TWinControl::AfterConstruction();
  Style();
  CreateDataDefinition();
}

// The container is the owner of the editor, not its parent. An editor owned by anything else gets
// null and works stand-alone.
TCustomkxContainer* TkxInplaceEdit::Container() const { return dynamic_cast<TCustomkxContainer*>(Owner()); }

// Asks the container first, then creates the class's own style type, and falls back on a plain
// style, so the result is not null. The editor owns it and deletes it in its destructor.
TkxEditStyle* TkxInplaceEdit::CreateStyle() {
  TkxEditStyle* s = nullptr;
  if (TCustomkxContainer* c = Container()) s = c->CreateEditStyle(this);
  if (!s) {
    TObject* o = CreateObject(EditClass()->GetEditStyleClass(), nullptr);
    s = dynamic_cast<TkxEditStyle*>(o);
    if (!s) {
      delete o;
      s = new TkxEditStyle(this);
    }
  }
  s->Attach(this);
  return s;
}

TkxEditStyle* TkxInplaceEdit::Style() {
  if (!FStyle) FStyle = CreateStyle();
  return FStyle;
}

void TkxInplaceEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // An editor that does not edit text gets a window class name of its own, so it does not share a
  // registered window class with a text-editing one of the same type.
  if (!IsTextEditing()) Params.WinClassName = ClassName() + "NoEdit";
}

void TkxInplaceEdit::SetAutoSize(bool Value) { FAutoSize = Value; }

void TkxInplaceEdit::RepaintEditor() {
  // Without background erasing, since the painting fills the area itself; this avoids flicker.
  if (HandleAllocated()) InvalidateRect(Handle(), nullptr, FALSE);
}

// Places the editor over a cell and gives it the focus. An empty rectangle is ignored, so an
// editor already shown stays where it was.
void TkxInplaceEdit::ShowInRect(const TRect& R) {
  if (RectEmpty(R)) return;
  TRect r = R;
  // Makes up for the margin in CalcViewInfo: a cell (10,10,90,30) gives a window (8,8,92,32),
  // whose client area without a shadow is the cell again.
  InflateRect(&r, 2, 2);
  SetBounds(r.left, r.top, r.Width(), r.Height());
  // Read before Show sets the flag, so Activated runs when the editor appears and not when it
  // merely moves to another cell.
  bool wasShown = FShown;
  Show();
  if (GetFocus() != Handle()) ::SetFocus(Handle());
  SelectAll();
  if (!wasShown) Activated();
}

void TkxInplaceEdit::Show() {
  // Asking for Handle creates the window if necessary, so Show also works on an editor that has
  // none yet.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  FShown = true;
}

void TkxInplaceEdit::Hide() {
  FShown = false;
  if (!HandleAllocated()) return;
  // Has to happen while the window still has its place, because the area to repaint is taken from
  // its window rectangle.
  if (IsWindowVisible(Handle())) InvalidateInContainer();
  // SWP_NOMOVE and SWP_NOSIZE are not given, so the window also shrinks to nothing at its parent's
  // origin; ShowInRect sets the bounds anew before showing it.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOREDRAW | SWP_NOZORDER);
}

void TkxInplaceEdit::InvalidateInContainer() {
  if (!HandleAllocated()) return;
  HWND h = Handle();
  // Validating first discards whatever update area was pending, and the whole window is then
  // marked once, with erasing.
  ValidateRect(h, nullptr);
  InvalidateRect(h, nullptr, TRUE);
  TCustomkxContainer* c = Container();
  if (!c || !c->HandleAllocated()) return;
  RECT r;
  GetWindowRect(h, &r);
  POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  // Converts the window rectangle from screen to container coordinates, so that the container
  // repaints just the part the editor covered.
  MapWindowPoints(nullptr, c->Handle(), p, 2);
  RECT local{p[0].x, p[0].y, p[1].x, p[1].y};
  ValidateRect(c->Handle(), &local);
  InvalidateRect(c->Handle(), &local, FALSE);
}

void TkxInplaceEdit::SetTextMargins(const TRect& R) {
  if (FTextMargins == R) return;
  FTextMargins = R;
  // An existing window is built again so that the margins take effect; without one they are picked
  // up later.
  if (HandleAllocated()) RecreateWnd();
}

void TkxInplaceEdit::SetAlignment(TAlignment Value) {
  // Records that the value was set on purpose. DoSetAlignment changes it without the mark, which
  // RestoreDefaults depends on; SetReadOnly follows the same pattern.
  FStoredValues << svAlignment;
  DoSetAlignment(Value);
}

void TkxInplaceEdit::DoSetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TkxInplaceEdit::SetReadOnly(bool Value) {
  FStoredValues << svReadOnly;
  DoSetReadOnly(Value);
}

void TkxInplaceEdit::DoSetReadOnly(bool Value) { FReadOnly = Value; }

// An explicit setting wins; otherwise the data source decides, and FReadOnly is not consulted.
bool TkxInplaceEdit::ReadOnly() { return FStoredValues.Contains(svReadOnly) ? FReadOnly : GetDataReadOnly(); }

bool TkxInplaceEdit::IsEditable() { return !ReadOnly(); }

// Stricter than IsEditable: besides not being read-only, the editor needs a container that agrees
// to the change.
bool TkxInplaceEdit::CanModify() {
  if (ReadOnly()) return false;
  TCustomkxContainer* c = Container();
  return c && c->CanEditModify();
}

bool TkxInplaceEdit::CanEditKey(char Key) {
  TCustomkxContainer* c = Container();
  return c && c->CanEditAcceptKey(Key);
}

void TkxInplaceEdit::ContainerKeyHook(bool Key) {
  if (TCustomkxContainer* c = Container()) c->EditorKeyHook(Key);
}

bool TkxInplaceEdit::GetContainerState() {
  TCustomkxContainer* c = Container();
  return c && c->GetEditorStateFlag();
}

void TkxInplaceEdit::SetStyleController(TkxEditStyleController* Value) {
  if (FStyleController == Value) return;
  if (FStyleController && TkxStyleController::IsAlive(FStyleController) && !FStyleController->IsDestroying())
    FStyleController->RemoveLink(this);
  FStyleController = Value;
  if (Value) {
    Value->AddLink(this);
    // Without the notification FStyleController would keep pointing at a controller that was
    // freed; Notification clears it.
    Value->FreeNotification(this);
    // Brings the editor in line with the new controller at once. With no controller there is
    // nobody to do that, so the layout is renewed directly.
    Value->LinkChanged(this);
  } else {
    LayoutChanged();
  }
}

void TkxInplaceEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FStyleController) FStyleController = nullptr;
}

// Null becomes empty text, since it has no text form of its own.
void TkxInplaceEdit::SetEditValue(const Variant& Value) { SetText(Value.IsNull() ? AnsiString() : VarToStr(Value)); }

void TkxInplaceEdit::GetEditingValue(Variant& Value, bool) { Value = Variant(Text()); }

void TkxInplaceEdit::GetEditValue(Variant& Value) { Value = Variant(Text()); }

// Done is set on success and otherwise left alone, so the caller must start it at false.
void TkxInplaceEdit::FocusEditor(bool& Done) {
  if (CanFocus()) {
    SetFocus();
    Done = true;
  }
}

void TkxInplaceEdit::Change() {
  TControl::Changed();
  if (OnChange) OnChange(this);
}

void TkxInplaceEdit::FocusChanged() {
  RefreshHotState();
  if (NeedsFullRepaint()) RepaintEditor();
}

// Covers Ctrl+V, Ctrl+X, Backspace, Delete and Shift+Insert. KeyDown uses it to swallow these when
// the text may not change; ordinary characters are dealt with in KeyPress.
bool TkxInplaceEdit::IsTextChangingKey(Word Key, TShiftState Shift) {
  return (Shift.Contains(ssCtrl) && (Key == 'V' || Key == 'X')) || Key == VK_BACK || Key == VK_DELETE ||
         (Key == VK_INSERT && Shift.Contains(ssShift));
}

// Goes back to the text and modified flag that SetActive saved, and does nothing if there was no
// edit or CanReset refuses.
void TkxInplaceEdit::Reset() {
  if (GetModified() && CanReset()) {
    SetText(FSavedText);
    SetModified(FSavedModified);
  }
}

// Takes the snapshot for Reset on entering and on leaving alike; the argument makes no difference
// here.
void TkxInplaceEdit::SetActive(bool) {
  FSavedModified = GetModified();
  FSavedText = Text();
}

void TkxInplaceEdit::SetModified(bool Value) { FModified = Value; }

void TkxInplaceEdit::SetSelected(bool Value) { FSelected = Value; }

void TkxInplaceEdit::DoKillFocus(TMessage& Message) {
  RefreshHotState();
  if (NeedsFullRepaint()) RepaintEditor();
  TCustomkxContainer* c = Container();
  HWND to = reinterpret_cast<HWND>(Message.WParam);
  // WParam names the window that receives the focus. If it is the container itself, the focus has
  // not left the grid of cells, so the container is not told.
  if (c && !(c->HandleAllocated() && to == c->Handle())) c->EditorFocusChanged();
}

void TkxInplaceEdit::GetDisplayText(AnsiString& Text) { Text = this->Text(); }

void TkxInplaceEdit::RestoreDefaults() {
  // Cleared first; the DoSet calls that follow do not mark anything as stored, so both values
  // again follow their defaults.
  FStoredValues.Clear();
  DoSetAlignment(GetDefaultAlignment());
  DoSetReadOnly(GetDefaultReadOnly());
}

void TkxInplaceEdit::AssignEditText(const AnsiString& Text) {
  if (CanModify()) SetText(Text);
  SetModified(true);
}

// Lets OnValidate refuse the value. The handler can replace the message and clear accept; the
// editor then beeps, takes the focus back and throws, which stops the key or focus change that
// asked. Unmodified values pass unchecked.
void TkxInplaceEdit::ValidateEdit() {
  if (!GetModified() || FValidationLock > 0) return;
  bool accept = true;
  AnsiString error = kxEditorString(kxsInvalidInput);
  if (OnValidate) OnValidate(this, error, accept);
  if (!accept) {
    MessageBeep(0);
    if (HandleAllocated() && IsWindowVisible(Handle())) ::SetFocus(Handle());
    throw EkxEditInvalidInput(error);
  }
}

// Takes a snapshot of style, colours, size and value for the class-level code. The caller owns it;
// if a step throws, it is deleted here. Derived editors call this first and then add their own
// fields.
TkxEditViewData* TkxInplaceEdit::CreateViewData(bool FromData) {
  TkxEditViewData* vd = EditClass()->NewViewData();
  try {
    TkxEditStyle* st = Style();
    vd->Enabled = Enabled();
    vd->Focused = IsFocused();
    vd->Selected = IsSelected();
    vd->BorderColor = st->BorderColor();
    TkxEditBorderStyle bs = st->BorderStyle();
    // Under the mouse a hot-tracked border moves up one step, for example from none to flat. Thick
    // and 3-D borders stay as they are.
    if (vd->Selected && st->HotTrack()) {
      if (bs == xbsNone) bs = xbsFlat;
      else if (bs == xbsSingle) bs = xbsThick;
      else if (bs == xbsFlat) bs = xbs3D;
    }
    vd->BorderStyle = bs;
    TkxEditButtonViewStyle bts = st->ButtonStyle();
    // The default button look follows the border after hot tracking: a single border gives
    // hot-flat buttons, but once raised to thick it gives 3-D ones.
    if (bts == btsDefault) {
      switch (bs) {
        case xbsNone: bts = btsSimple; break;
        case xbsSingle: bts = btsHotFlat; break;
        case xbsFlat: bts = btsFlat; break;
        default: bts = bts3D; break;
      }
    }
    vd->ButtonStyle = bts;
    TkxEditButtonTransparence bt = st->ButtonTransparence();
    vd->ButtonTransparent = bt == ebtAlways || (bt == ebtInactive && !vd->Selected);
    vd->Edges = st->Edges();
    vd->Shadow = st->Shadow();
    // A focused editor is painted opaque even if it is set to be transparent.
    vd->Transparent = !vd->Focused && FTransparent;
    vd->Bounds = kxRect(0, 0, Width(), Height());
    vd->TextOffsets = FTextMargins;
    vd->DrawAlignment = kxdaTop;
    vd->Font = Font()->Handle();
    // A disabled editor takes the system's button colours in place of its own. These system
    // brushes are shared and must not be deleted.
    if (Enabled()) {
      vd->Brush = Brush()->Handle();
      vd->BkColor = ColorToRGB(Color());
      vd->TextColor = ColorToRGB(Font()->Color());
    } else {
      vd->Brush = GetSysColorBrush(COLOR_BTNFACE);
      vd->BkColor = GetSysColor(COLOR_BTNFACE);
      vd->TextColor = GetSysColor(COLOR_BTNSHADOW);
    }
    vd->Alignment = FAlignment;
    vd->IsTextEditing = IsTextEditing();
    vd->DataLength = 0;
    // Virtual, so each editor supplies its own kind of value; the check editor, for example,
    // passes its state number.
    GetEditingValue(vd->Value, FromData);
    vd->Cursor = Cursor();
  } catch (...) {
    delete vd;
    throw;
  }
  return vd;
}

void TkxInplaceEdit::UpdateWindowShape() {
  if (!HandleAllocated()) return;
  std::unique_ptr<TkxEditViewData> vd(CreateViewData(false));
  TkxEditViewRects rects;
  // Inside a container the cell decides the size, so automatic sizing is left to stand-alone
  // editors.
  bool autoSize = FAutoSize && !Container();
  EditClass()->CalcViewInfo(vd.get(), autoSize, rects);
  if (autoSize) SetBounds(Left(), Top(), rects.BoundsRect.Width(), rects.BoundsRect.Height());
  // After the call the system owns the region, so it must not be deleted here. Null removes the
  // region and leaves a plain rectangular window.
  SetWindowRgn(Handle(), EditClass()->BorderRegion(rects), TRUE);
}

// Called when focus or mouse position changes. It does nothing unless the style has a look that
// depends on them, which saves repainting ordinary editors.
void TkxInplaceEdit::RefreshHotState() {
  if (IsDestroyingEditor()) return;
  TkxEditStyle* st = Style();
  if (st->HotTrack() || st->ButtonTransparence() != ebtNone) {
    // The frame may change its size (buttons shown only while selected).
    if (HandleAllocated())
      SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateWindowShape();
    if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  }
}

// The order matters: SWP_FRAMECHANGED has the client area computed again through WM_NCCALCSIZE,
// then size and region follow, and the repaint comes last. Before there is a window, and during
// destruction, there is little or nothing to do.
void TkxInplaceEdit::LayoutChanged() {
  if (IsDestroyingEditor()) return;
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateWindowShape();
  RepaintEditor();
}

void TkxInplaceEdit::DefineProperties(TFiler* Filer) {
  TWinControl::DefineProperties(Filer);
  bool autoSize = FAutoSize && !Container();
  // The height is stored just for editors that do not size themselves, since the others work it
  // out from the font. The registered Height property is marked as not stored, so this is its one
  // way into the stream.
  Filer->DefineProperty(
      "Height", [this](TReader* R) { SetHeight(R->ReadInteger()); },
      [this](TWriter* W) { W->WriteInteger(Height()); }, !autoSize);
  // Every bit of the set is kept, DisplayFormat (bit 8) included.
  Filer->DefineProperty(
      "StoredValues", [this](TReader* R) { FStoredValues = TkxStoredValues::FromMask(Word(R->ReadInteger())); },
      [this](TWriter* W) { W->WriteInteger(int(Word(FStoredValues.Mask()))); }, !FStoredValues.Empty());
}

// ---- messages ----

void TkxInplaceEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS: {
      TCustomForm* f = GetParentForm(this);
      TCustomkxContainer* c = Container();
      // The normal focus handling runs if the form accepts the container as its focused control,
      // if the container is itself in the middle of focusing, or if there is no form or container.
      // The container is told about the change in any case.
      if (!f || !c || f->SetFocusedControl(c) || c->ControlState().Contains(csFocusing)) Dispatch(Message);
      if (c) c->EditorFocusChanged();
      FocusChanged();
      return;
    }
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
      if (TCustomkxContainer* c = Container())
        if (c->IgnoreEditorKeys()) return;
      break;
    case WM_MOUSEWHEEL:
      if (!HandlesMouseWheel()) {
        if (TCustomkxContainer* c = Container()) {
          // The container first ends whatever mouse action it is in, then scrolls with the
          // original wheel message.
          c->Perform(CM_CANCELMODE, 0, 0);
          c->Perform(WM_MOUSEWHEEL, Message.WParam, Message.LParam);
        }
        // The editor's own wheel events; the window itself does not scroll the container again.
        TWMMouseWheel& w = static_cast<TWMMouseWheel&>(Message);
        DoMouseWheel(KeysToShiftState(w.Keys()), w.WheelDelta(), kxPoint(w.XPos(), w.YPos()));
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TWinControl::WndProc(Message);
}

void TkxInplaceEdit::DefaultHandler(TMessage& Message) {
  // A system edit control takes the focus on a click by itself; an editor that is not one has to
  // do so here. At design time a click must select the component instead.
  if (!IsTextEditing() && !ComponentState().Contains(csDesigning) &&
      (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_RBUTTONDOWN || Message.Msg == WM_MBUTTONDOWN) &&
      HandleAllocated() && GetFocus() != Handle())
    ::SetFocus(Handle());
  TWinControl::DefaultHandler(Message);
}

void TkxInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomkxContainer* c = Container();
  // Comes before the validation below, so that Escape can put the old value back before
  // ValidateEdit looks at it.
  if (Key == VK_ESCAPE) ResetOnEscape();
  switch (Key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    // These keys may leave the cell, so the value must be valid first. If ValidateEdit throws, the
    // key does not reach the container and the editor stays.
    case VK_INSERT: ValidateEdit(); break;
    default: break;
  }
  // While the container acts on the key it may move the focus and cause CMExit, which would
  // validate a second time. The destructor of the local struct lowers the count on each way out,
  // exceptions included.
  ++FValidationLock;
  struct Unlock {
    int& lock;
    ~Unlock() { --lock; }
  } unlock{FValidationLock};
  // Navigation keys belong to the container. Insert counts without modifiers, since Shift+Insert
  // is a paste, and Alt+Tab is left alone.
  bool forward = Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP ||
                 Key == VK_DOWN || (Key == VK_TAB && !Shift.Contains(ssAlt)) ||
                 (Key == VK_INSERT && Shift.Empty());
  if (forward) {
    if (c) c->ContainerKeyDown(Key, Shift);
    // Zero marks the key as used up, so nothing after this acts on it.
    Key = 0;
    return;
  }
  bool canEditModify = c && c->CanEditModify();
  if (Key == VK_INSERT && Shift == TShiftState{ssShift} && !canEditModify) Key = 0;
  if (Key == VK_F2) {
    if (c) c->DoEditKeyDown(Key, Shift);
    // The container's handler gets F2 by reference and may change or clear it; the caret moves
    // only if it is still F2.
    if (Key == VK_F2) {
      MoveCaretToEnd();
      return;
    }
  }
  if (Key == VK_DELETE && !canEditModify) Key = 0;
  if (Key != 0) {
    if (c) c->DoEditKeyDown(Key, Shift);
    // Tested after the handler, because it may have turned the key into another one that changes
    // the text.
    if (Key != 0 && IsTextChangingKey(Key, Shift) && (!IsEditable() || !CanModify())) Key = 0;
    if (Key != 0) TWinControl::KeyDown(Key, Shift);
  }
}

void TkxInplaceEdit::KeyPress(char& Key) {
  if (TCustomkxContainer* c = Container()) c->ContainerKeyPress(Key);
  // The cast matters where char is signed: the byte 0xE9 would be -23 and would slip past the test
  // for 32 and above.
  unsigned char k = static_cast<unsigned char>(Key);
  // Characters the container does not accept are dropped with a beep. Control characters such as
  // Backspace are below 32 and skip this test.
  if (k >= 32 && !CanEditKey(Key)) {
    Key = 0;
    MessageBeep(0);
  }
  if (Key == '\t' && !WantsTabs()) Key = 0;
  // Read again because the steps above may have cleared Key.
  k = static_cast<unsigned char>(Key);
  if ((Key == '\t' || k >= 32) && IsTextEditing() && !CanModify()) Key = 0;
  // The Escape character is dropped; KeyDown has already acted on the key.
  if (Key == 27) Key = 0;
  if (Key) TWinControl::KeyPress(Key);
}

void TkxInplaceEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (TCustomkxContainer* c = Container()) c->ContainerKeyUp(Key, Shift);
}

void TkxInplaceEdit::DblClick() {
  if (TCustomkxContainer* c = Container()) c->ContainerDblClick();
}

// Cut, paste and clear reach the system control only when a change is allowed. This also covers
// requests that arrive as messages and not through KeyDown.
void TkxInplaceEdit::WMCut(TMessage& Message) {
  if (CanModify()) DefaultHandler(Message);
}
void TkxInplaceEdit::WMPaste(TMessage& Message) {
  if (CanModify()) DefaultHandler(Message);
}
void TkxInplaceEdit::WMClear(TMessage& Message) {
  if (CanModify()) DefaultHandler(Message);
}

void TkxInplaceEdit::WMEraseBkgnd(TMessage& Message) {
  if (Enabled() && IsTextEditing()) {
    TWinControl::Dispatch(Message);
    return;
  }
  // Claims that the background is erased, because the editor's own painting fills it; erasing
  // first would make it flicker.
  Message.Result = 1;
}

void TkxInplaceEdit::WMGetDlgCode(TMessage& Message) {
  DefaultHandler(Message);
  // Asks for characters and for keys that a dialog would otherwise use for navigation. Tab depends
  // on the container: if it does not want tabs, the flag is taken away even if the default
  // handling set it.
  Message.Result |= DLGC_WANTCHARS | DLGC_WANTALLKEYS;
  TCustomkxContainer* c = Container();
  if (c && c->WantsEditorTabs()) Message.Result |= DLGC_WANTTAB;
  else Message.Result &= ~LRESULT(DLGC_WANTTAB);
}

void TkxInplaceEdit::WMKeyDown(TWMKey& Message) {
  Word key = Message.CharCode();
  // Removes the character that belongs to Enter or an unwanted Tab, so that it does not reach the
  // text after the key has been handled.
  if (HandleAllocated() && (key == VK_RETURN || (key == VK_TAB && !WantsTabs()))) kxRemovePendingChar(Handle());
  TWinControl::Dispatch(Message);
}

void TkxInplaceEdit::WMImeComposition(TMessage& Message) {
  // A finished composition would insert its result string without passing through KeyPress, so a
  // read-only text is protected here too.
  if ((Message.LParam & GCS_RESULTSTR) && IsTextEditing() && !CanModify()) return;
  TWinControl::Dispatch(Message);
}

void TkxInplaceEdit::WMLButtonDown(TWMMouse& Message) {
  TCustomkxContainer* c = Container();
  if (c && c->WantsEditorDblClicks()) {
    // The click that opened the editor went to the container, so this window sees just the second
    // one. The time is used once and then cleared, with zero meaning none. With activation at
    // 1000, this click at 1300 and a limit of 500 it becomes a double click; unsigned subtraction
    // keeps this right when the tick counter wraps.
    DWORD clickTime = ActivationClickTime;
    ActivationClickTime = 0;
    if (clickTime && DWORD(GetMessageTime()) - clickTime < DWORD(GetDoubleClickTime())) {
      Message.Msg = WM_LBUTTONDBLCLK;
      Dispatch(Message);
      return;
    }
  }
  TWinControl::Dispatch(Message);
}

void TkxInplaceEdit::WMNCCalcSize(TMessage& Message) {
  TWinControl::Dispatch(Message);
  auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam);
  // The message comes in two forms: with WParam set, LParam points to a parameter block whose
  // first rectangle is the proposed window; otherwise it points to the rectangle itself.
  RECT* r = Message.WParam ? &params->rgrc[0] : reinterpret_cast<RECT*>(Message.LParam);
  if (!r) return;
  // The client area is the view info's client rectangle of a cell of the window's new size.
  std::unique_ptr<TkxEditViewData> vd(CreateViewData(false));
  // The control still has its old width and height at this point, so the bounds are taken from the
  // proposed rectangle.
  vd->Bounds = kxRect(0, 0, r->right - r->left, r->bottom - r->top);
  TkxEditViewRects rects;
  EditClass()->CalcViewInfo(vd.get(), false, rects);
  const TRect& b = rects.BoundsRect;
  const TRect& c = rects.ClientRect;
  r->left += c.left - b.left;
  r->top += c.top - b.top;
  r->right -= b.right - c.right;
  r->bottom -= b.bottom - c.bottom;
  // In a very small window the margins would cross. A width of 3 from 0 gives left 2 and right 1;
  // right is then moved to 2, an empty client area.
  if (r->right < r->left) r->right = r->left;
  if (r->bottom < r->top) r->bottom = r->top;
}

void TkxInplaceEdit::WMNCPaint(TMessage& Message) {
  TWinControl::Dispatch(Message);
  if (!HandleAllocated()) return;
  // A window DC starts at the window's corner, as do the view data bounds, so the border
  // rectangles fit without a shift.
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  std::unique_ptr<TkxEditViewData> vd(CreateViewData(false));
  TkxEditViewRects rects;
  EditClass()->CalcViewInfo(vd.get(), false, rects);
  EditClass()->DrawBorder(dc, rects, vd.get());
  LONG_PTR style = GetWindowLongPtrA(Handle(), GWL_STYLE);
  // With both scroll bars shown, the square where they meet belongs to neither, so it is filled
  // here.
  if ((style & WS_HSCROLL) && (style & WS_VSCROLL)) {
    TRect in = rects.BorderRect;
    InflateRect(&in, -rects.BorderWidth, -rects.BorderWidth);
    int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    RECT corner{in.right - cx, in.bottom - cy, in.right, in.bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  ReleaseDC(Handle(), dc);
}

void TkxInplaceEdit::WMPaint(TWMPaint& Message) {
  bool paintCopy = ControlState().Contains(csPaintCopy);
  if (paintCopy || RepaintOnActivate()) {
    std::unique_ptr<TkxEditViewData> vd(CreateViewData(true));
    PAINTSTRUCT ps;
    HDC dc = Message.DC();
    // If the sender passed a DC, it is used as it is. BeginPaint and EndPaint are called just for
    // our own one, and EndPaint must follow to complete the update.
    bool own = !dc;
    if (own) dc = BeginPaint(Handle(), &ps);
    if (paintCopy) {
      // A copy of the whole editor, frame included, in the control's coordinates.
      EditClass()->Draw(dc, nullptr, vd.get());
    } else {
      TRect cr = ClientRect();
      EditClass()->DrawClient(dc, cr, false, vd.get());
    }
    if (own) EndPaint(Handle(), &ps);
    return;
  }
  if (IsTextEditing()) DefaultHandler(Message);
  else PaintHandler(Message);
}

void TkxInplaceEdit::PaintWindow(HDC DC) {
  // Without any client width there is nothing to draw, and building the view data is saved.
  if (ClientWidth() > 0) {
    std::unique_ptr<TkxEditViewData> vd(CreateViewData(false));
    EditClass()->DrawClient(DC, ClientRect(), true, vd.get());
  }
  TWinControl::PaintWindow(DC);
}

void TkxInplaceEdit::WMSetCursor(TWMSetCursor& Message) {
  if (Message.HitTest() == HTCLIENT && HandleAllocated()) {
    std::unique_ptr<TkxEditViewData> vd(CreateViewData(false));
    POINT p;
    GetCursorPos(&p);
    TCursor cur = EditClass()->GetCursor(p.x, p.y, vd.get());
    // Zero means that no particular cursor is wanted, and the inherited handling chooses.
    if (cur != 0 && Screen) {
      ::SetCursor(Screen->Cursors(cur));
      Message.Result = 1;
      return;
    }
  }
  TWinControl::Dispatch(Message);
}

void TkxInplaceEdit::WMSize(TWMSize& Message) {
  TWinControl::Dispatch(Message);
  // The region was computed for the old size and would cut off or expose parts of the resized
  // window.
  UpdateWindowShape();
}

void TkxInplaceEdit::WMKillFocus(TMessage& Message) {
  DoKillFocus(Message);
  TWinControl::Dispatch(Message);
}

void TkxInplaceEdit::CMColorChanged(TMessage& Message) {
  TWinControl::Dispatch(Message);
  LayoutChanged();
}

void TkxInplaceEdit::CMEnabledChanged(TMessage& Message) {
  TWinControl::Dispatch(Message);
  LayoutChanged();
}

void TkxInplaceEdit::CMEnter(TMessage& Message) {
  // The snapshot is taken before any enter handler can change the text, so Reset returns to the
  // value the user found.
  SetActive(true);
  TWinControl::Dispatch(Message);
}

void TkxInplaceEdit::CMExit(TMessage& Message) {
  // Must come first: if it throws, the exit stops here and the old snapshot is kept for Reset.
  ValidateEdit();
  SetActive(false);
  TWinControl::Dispatch(Message);
}

void TkxInplaceEdit::CMFontChanged(TMessage& Message) {
  TWinControl::Dispatch(Message);
  UpdateWindowShape();
}

void TkxInplaceEdit::CMMouseEnter(TMessage& Message) {
  TWinControl::Dispatch(Message);
  // The mouse over the editor counts as selected, which is what the hot-tracked border and the
  // button transparency in CreateViewData depend on.
  SetSelected(true);
  RefreshHotState();
  if (OnMouseEnterEditor) OnMouseEnterEditor(this);
}

void TkxInplaceEdit::CMMouseLeave(TMessage& Message) {
  TWinControl::Dispatch(Message);
  SetSelected(false);
  RefreshHotState();
  if (OnMouseLeaveEditor) OnMouseLeaveEditor(this);
}

// The inherited handling is deliberately not called, so visibility stays with Show and Hide, which
// work on the window directly.
void TkxInplaceEdit::CMShowingChanged(TMessage&) {}

void TkxInplaceEdit::CMTextChanged(TMessage& Message) {
  TWinControl::Dispatch(Message);
  // A text-editing window repaints its own text; the others draw it themselves and have to be
  // told.
  if (!IsTextEditing()) RepaintEditor();
}

// ---- TCustomkxContainer ----

TCustomkxContainer::TCustomkxContainer(TComponent* AOwner) : TCustomControl(AOwner) {}

// Gives the style type of the editor's class, or a plain style if that cannot be created. The
// editor attaches and owns the result; returning null from an override makes the editor create its
// own.
TkxEditStyle* TCustomkxContainer::CreateEditStyle(TkxInplaceEdit* Edit) {
  TObject* o = CreateObject(Edit->EditClass()->GetEditStyleClass(), nullptr);
  auto* s = dynamic_cast<TkxEditStyle*>(o);
  if (!s) {
    delete o;
    s = new TkxEditStyle(Edit);
  }
  return s;
}

void TCustomkxContainer::ScrollLines(bool Up, int Count) {
  // Sent and not posted, so each line has been scrolled when the call returns. A count of zero or
  // less does nothing.
  for (int i = 0; i < Count; ++i) SendMessageA(Handle(), WM_VSCROLL, Up ? SB_LINEUP : SB_LINEDOWN, 0);
}

void TCustomkxContainer::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

// The flat scroll bar functions are used throughout because CreateWnd turns flat bars on for this
// window.
BOOL TCustomkxContainer::GetScrollInfo(int Bar, SCROLLINFO& Info) { return FlatSB_GetScrollInfo(Handle(), Bar, &Info); }

int TCustomkxContainer::SetScrollInfo(int Bar, const SCROLLINFO& Info, bool Redraw) {
  return FlatSB_SetScrollInfo(Handle(), Bar, &Info, Redraw ? TRUE : FALSE);
}

void TCustomkxContainer::SetFlatScrollBars(Byte Style) {
  if (FScrollBarStyle == Style) return;
  FScrollBarStyle = Style;
  // The mode is applied in CreateWnd, so an existing window has to be built again.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomkxContainer::CreateWnd() {
  TCustomControl::CreateWnd();
  static const std::intptr_t modes[] = {FSB_REGULAR_MODE, FSB_ENCARTA_MODE, FSB_FLAT_MODE};
  InitializeFlatSB(Handle());
  // The style is an index into the table, and larger values are limited: 1 gives the Encarta mode,
  // 2 and 7 both give the flat one.
  std::intptr_t mode = modes[std::min<int>(FScrollBarStyle, 2)];
  FlatSB_SetScrollProp(Handle(), WSB_PROP_HSTYLE, mode, TRUE);
  FlatSB_SetScrollProp(Handle(), WSB_PROP_VSTYLE, mode, TRUE);
}

void TCustomkxContainer::WMMouseWheel(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  int delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
  // A positive delta means the wheel was turned away from the user, which scrolls up. Three lines
  // are used when there is no Mouse object.
  ScrollLines(delta > 0, Mouse ? Mouse->WheelScrollLines() : 3);
}

// ---- TkxContainerHintWindow ----

TkxContainerHintWindow::TkxContainerHintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clInfoBk);
  Canvas()->Brush()->SetStyle(bsClear);
  // Stays hidden until ShowHint places it.
  SetVisible(false);
}

void TkxContainerHintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // A popup window without a parent is positioned in screen coordinates and not clipped by the
  // form. The tool window style keeps it off the taskbar.
  Params.Style = WS_POPUP;
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.ExStyle = WS_EX_TOOLWINDOW;
  Params.WndParent = nullptr;
}

// Makes the hint invisible to the mouse, so that clicks and moves go to the window underneath.
void TkxContainerHintWindow::WMNCHitTest(TMessage& Message) { Message.Result = HTTRANSPARENT; }

// Sizes the window to the text and shows it near P in screen coordinates. The font is set on the
// canvas, so measuring here and drawing in Paint agree.
void TkxContainerHintWindow::ShowHint(TPoint P, int MaxWidth, bool UseFontSize, TFont* AFont,
                                      const AnsiString& Text) {
  SetCaption(Text);
  NONCLIENTMETRICSA ncm;
  ncm.cbSize = 340;
  TFont* f = Canvas()->Font();
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &ncm, 0)) {
    HFONT h = CreateFontIndirectA(&ncm.lfStatusFont);
    f->SetHandle(h);
  } else {
    f->SetSize(8);
  }
  f->SetColor(clInfoText);
  // Name and character set come from the given font; its size is taken over on request, otherwise
  // the status font's size stays.
  if (AFont) {
    f->SetName(AFont->Name());
    f->SetCharset(AFont->Charset());
    if (UseFontSize) f->SetSize(AFont->Size());
  }
  int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  if (MaxWidth <= 0) MaxWidth = screenW;
  RECT r{0, 0, MaxWidth, 0};
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, f->Handle());
  // Computes the height of the wrapped text without drawing it. The flags must match those in
  // Paint, or the lines would break differently.
  DrawTextA(dc, Text.c_str(), int(Text.size()), &r, DT_NOPREFIX | DT_CALCRECT | DT_WORDBREAK);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Paint starts the text three pixels in from the left and top, one for the edge and two for
  // space; six leaves the same on the other sides.
  int w = r.right - r.left + 6, h = r.bottom - r.top + 6;
  int left = P.x, top = P.y;
  // Moves the hint back onto the screen: at 900 with a width of 200 on a screen 1024 wide it goes
  // to 824. The tests against zero come last, so a hint larger than the screen keeps its beginning
  // visible.
  if (top + h > screenH) top = screenH - h;
  if (left + w > screenW) left = screenW - w;
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  SetBounds(left, top, w, h);
  // Shown on top without activation, so the editor or form keeps the focus.
  SetWindowPos(Handle(), HWND_TOPMOST, left, top, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
  Invalidate();
}

void TkxContainerHintWindow::HideHint() {
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE);
}

void TkxContainerHintWindow::Paint() {
  TRect r = ClientRect();
  HDC dc = Canvas()->Handle();
  Canvas()->Brush()->SetColor(clInfoBk);
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->FillRect(r);
  DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_RECT);
  InflateRect(&r, -1, -1);
  r.left += 2;
  r.top += 2;
  // The brush goes back to clear after the fill, the state the constructor chose, and the text is
  // then drawn without a background of its own.
  Canvas()->Brush()->SetStyle(bsClear);
  AnsiString text = Caption();
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(Canvas()->Font()->Color()));
  DrawTextA(dc, text.c_str(), int(text.size()), &r, DT_NOPREFIX | DT_NOCLIP | DT_WORDBREAK);
}

// ---- TkxInplacePopupControl ----

TkxInplacePopupControl::TkxInplacePopupControl(TComponent* AOwner) : TCustomControl(AOwner) {}

// Moves the free notification from the old edit to the new one, so the popup learns when its edit
// is destroyed and Notification can clear the pointer.
void TkxInplacePopupControl::SetOwnerEdit(TkxInplaceEdit* Value) {
  if (FOwnerEdit == Value) return;
  if (FOwnerEdit) FOwnerEdit->RemoveFreeNotification(this);
  FOwnerEdit = Value;
  if (Value) Value->FreeNotification(this);
}

void TkxInplacePopupControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FOwnerEdit) FOwnerEdit = nullptr;
}

TCustomForm* TkxInplacePopupControl::OwnerForm() const {
  return FOwnerEdit ? GetParentForm(FOwnerEdit) : nullptr;
}

void TkxInplacePopupControl::SetPopupBorderStyle(TkxPopupBorder Value) {
  if (FPopupBorderStyle == Value) return;
  FPopupBorderStyle = Value;
  // The frame is part of the non-client area, so the window is created again with the new one.
  if (HandleAllocated()) RecreateWnd();
}

void TkxInplacePopupControl::SetShadow(bool Value) {
  if (FShadow == Value) return;
  FShadow = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TkxInplacePopupControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FIsPopup) {
    TCustomForm* f = OwnerForm();
    // Names the form of the owner edit as the parent window. Without an edit, or before the form
    // has a window, there is none.
    Params.WndParent = f && f->HandleAllocated() ? f->Handle() : nullptr;
  }
}

void TkxInplacePopupControl::ShowPopup() {
  if (FOwnerEdit && FOwnerEdit->HandleAllocated()) SetPopupOwnerWindow(Handle(), FOwnerEdit->Handle());
  ShowWindow(Handle(), SW_SHOW);
  if (TCustomForm* f = OwnerForm())
    if (f->HandleAllocated()) SendMessageA(f->Handle(), WM_NCACTIVATE, TRUE, 0);
}

// Hides the popup and gives the focus back, but just while the application is active; otherwise it
// would pull the focus away from another program. The closing message is posted even if the popup
// was already hidden, so the edit must accept it more than once.
void TkxInplacePopupControl::ClosePopup() {
  if (HandleAllocated() && IsWindowVisible(Handle())) {
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    if (Application && Application->Active() && FOwnerEdit && FOwnerEdit->HandleAllocated())
      ::SetFocus(FOwnerEdit->Handle());
  }
  if (FOwnerEdit && FOwnerEdit->HandleAllocated()) PostMessageA(FOwnerEdit->Handle(), KXM_POPUPCLOSED, 0, 0);
}

void TkxInplacePopupControl::WMActivate(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  if (!FIsPopup || LOWORD(Message.WParam) != WA_INACTIVE) return;
  TCustomForm* f = OwnerForm();
  // LParam is the window being activated. If it is not the owner form, the caption that ShowPopup
  // kept active is now drawn inactive.
  if (f && f->HandleAllocated() && reinterpret_cast<HWND>(Message.LParam) != f->Handle())
    SendMessageA(f->Handle(), WM_NCACTIVATE, FALSE, 0);
}

void TkxInplacePopupControl::WMKillFocus(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  if (!FIsPopup) return;
  ClosePopup();
  // For the container the popup is part of the edit, so its loss of focus is passed on with the
  // same message; DoKillFocus then sees which window received the focus.
  if (FOwnerEdit) FOwnerEdit->DoKillFocus(Message);
}

void TkxInplacePopupControl::WMMouseActivate(TMessage& Message) {
  // Lets the click through without activating the popup, so the form stays the active window.
  if (FIsPopup) Message.Result = MA_NOACTIVATE;
  else TCustomControl::Dispatch(Message);
}

void TkxInplacePopupControl::WMNCCalcSize(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  if (!FIsPopup) return;
  auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam);
  // The same two message forms as in the editor's handler: parameter block or plain rectangle.
  RECT* r = Message.WParam ? &params->rgrc[0] : reinterpret_cast<RECT*>(Message.LParam);
  if (r) kxPopupNCCalcSize(*r, FPopupBorderStyle, FShadowSize, FShadow);
}

void TkxInplacePopupControl::WMNCPaint(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  if (!FIsPopup || !FDrawFrame || !HandleAllocated()) return;
  LONG_PTR style = GetWindowLongPtrA(Handle(), GWL_STYLE);
  // The last argument tells whether both scroll bars are present, which leaves a corner between
  // them to be filled.
  kxPaintPopupFrameOnWindow(Handle(), FPopupBorderStyle, FShadowSize, FShadow,
                            (style & WS_HSCROLL) && (style & WS_VSCROLL));
}

void TkxInplacePopupControl::WMSize(TWMSize& Message) {
  TCustomControl::Dispatch(Message);
  // The region depends on the window size, so it is set again after each resize.
  if (FIsPopup && HandleAllocated()) kxSetShadowWindowRegion(Handle(), FShadow, FShadowSize);
}

// ---- start-up ----

void kxInitContainer() {
  // Makes a second call harmless, so several units may each ask for the registration.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterClasses({TkxInplaceEdit::StaticClass(), TkxEditViewData::StaticClass(), TkxEditStyle::StaticClass()});
  RegisterProps<TkxInplaceEdit>([](TPropBuilder<TkxInplaceEdit>& p) {
    // The value itself is stored by DefineProperties.
    p.Prop("Height", &TkxInplaceEdit::Height, &TkxInplaceEdit::SetHeight).Stored(false);
  });
}

void kxDoneContainer() {
  if (gShadowBrush) DeleteObject(gShadowBrush);
  // Cleared after deletion, so a later kxShadowBrush creates a new brush and does not return a
  // dead handle.
  gShadowBrush = nullptr;
}
