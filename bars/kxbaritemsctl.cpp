// Controls of the form hosted inside toolbars: the item that holds the
// control, the borderless place form the control sits on inside the bar
// window, and the item control that places it where its link is drawn.
#include <algorithm>

#include "bars/kxbaritemsext.h"
#include "platform/rtl/strings.h"

namespace kxbaritemsctl {

// 不能为相同控件指定多个TkxBarControlContainerItem值.
const char* const kDuplicateControl =
    "\xB2\xBB\xC4\xDC\xCE\xAA\xCF\xE0\xCD\xAC\xBF\xD8\xBC\xFE\xD6\xB8\xB6\xA8\xB6\xE0\xB8\xF6"
    "TkxBarControlContainerItem\xD6\xB5.";
const char* const kDesignPlace = "\xB4\xCB\xCE\xBB\xD6\xC3\xCA\xC7:";  // 此位置是:

// Reads a colour back out of a GDI brush. A null brush, or one GetObjectA can't describe as a
// LOGBRUSH, gives clBtnFace, so callers get a usable colour in either case.
TColor BrushColor(HBRUSH Brush) {
  LOGBRUSH lb{};
  if (Brush && GetObjectA(Brush, sizeof(lb), &lb) == int(sizeof(lb))) return TColor(lb.lbColor);
  return clBtnFace;
}

}  // namespace kxbaritemsctl

using namespace kxbaritemsctl;

// ===========================================================================
// TPlaceForm

void TPlaceForm::WMEraseBkgndPlace(TWMEraseBkgnd& Message) {
  HDC dc = Message.DC();
  TRect client = ClientRect();
  TCustomkxBarControl* bar = FContainerControl ? FContainerControl->Parent() : nullptr;
  if (bar && bar->HandleAllocated()) {
    // the bar's own fill, shifted so that gradients and bitmaps meet the bar's
    POINT old{};
    // The bar's fill is computed in bar coordinates, so the origin moves back by the form's
    // position. With the form at (40, 2), the bar point (40, 2) lands on the form's own (0, 0),
    // and r, offset by the same amounts, covers exactly the client area.
    OffsetViewportOrgEx(dc, -Left(), -Top(), &old);
    TRect r = client;
    OffsetRect(&r, Left(), Top());
    bar->FillBackground(dc, r, true, bar->BkBrush(), nullptr);
    // The DC came with the message, so its origin goes back to the saved one for whatever is
    // painted next.
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
  } else {
    HBRUSH b = CreateSolidBrush(ColorToRGB(Brush()->Color()));
    FillRect(dc, &client, b);
    DeleteObject(b);
  }
  // A nonzero result tells Windows that the background is already erased.
  Message.Result = 1;
}

// ===========================================================================
// TkxBarControlContainerItem

TkxBarControlContainerItem::TkxBarControlContainerItem(TComponent* AOwner) : TkxBarItem(AOwner) {
  // The form gets no owner, so the item's destructor has to free it.
  FPlaceForm = new TPlaceForm(nullptr);
  FPlaceForm->SetBorderStyle(bsNone);
}

TkxBarControlContainerItem::~TkxBarControlContainerItem() {
  // Remembered because SetControl(nullptr) clears FControl but leaves a control that is being
  // destroyed, or one in design mode, on its parent.
  TControl* old = FControl;
  SetControl(nullptr);
  // the place form frees its children: a control of the form that is still on
  // it (the form is going) leaves it first
  if (old && old->Parent() == FPlaceForm) old->SetParent(nullptr);
  // The field is cleared before the form is freed, so code reached during Free finds no place form
  // and HideHostedWindowFor returns early.
  TPlaceForm* f = FPlaceForm;
  FPlaceForm = nullptr;
  f->Free();
}

// All links share one place form and one control, so a placement by one of them counts for the
// whole item. PlaceControl uses this to refuse nested placements, and ControlWndProc to ignore
// size changes that the placement itself causes.
bool TkxBarControlContainerItem::AnyPlacing() const {
  for (TkxBarItemLink* l : FLinks)
    if (auto* c = dynamic_cast<TkxBarControlContainerControl*>(l->Control()))
      if (c->Placing()) return true;
  return false;
}

void TkxBarControlContainerItem::SetControl(TControl* Value) {
  // Checked before anything changes, so when the exception is thrown the item still hosts its
  // previous control. Clearing with null skips the search.
  if (Value && FBarManager)
    for (int i = 0; i < FBarManager->ItemCount(); ++i) {
      auto* other = dynamic_cast<TkxBarControlContainerItem*>(FBarManager->GetItem(i));
      if (other && other != this && other->FControl == Value) throw EkxBarError(kDuplicateControl);
    }
  if (Value == FControl) return;
  if (FControl) {
    // The original window procedure is put back before the control loses its parent, so messages
    // from the unparenting no longer pass through ControlWndProc.
    FControl->WindowProc = FSavedWndProc;
    FSavedWndProc = TWndMethod();
    if (!FControl->ComponentState().Contains(csDestroying) && !(FBarManager && FBarManager->IsDesigning()))
      FControl->SetParent(nullptr);
    FControl->RemoveFreeNotification(this);
  }
  FControl = Value;
  if (FControl) {
    FControl->FreeNotification(this);
    FSavedWndProc = FControl->WindowProc;
    FControl->WindowProc = TWndMethod(this, &TkxBarControlContainerItem::ControlWndProc);
    // Starting from the current size keeps a later size message that changes nothing from causing
    // a rebuild.
    FLastWidth = FControl->Width();
    FLastHeight = FControl->Height();
  }
  RebuildWindows();
}

void TkxBarControlContainerItem::ControlWndProc(TMessage& Message) {
  // The control handles the message first, so Width and Height below are already the new ones.
  // FControl is tested only afterwards because that handling may have cleared it.
  if (FSavedWndProc) FSavedWndProc(Message);
  if (!FControl || AnyPlacing()) return;
  // Windows sends WM_WINDOWPOSCHANGED with a pointer to a WINDOWPOS, so a zero LParam marks a
  // message that did not come from a real window move.
  bool sized = Message.Msg == WM_SIZE || (Message.Msg == WM_WINDOWPOSCHANGED && Message.LParam == 0);
  // A change from 100x20 to 120x20 rebuilds the bars once; a second message still reporting 120x20
  // stops here.
  if (!sized || (FControl->Width() == FLastWidth && FControl->Height() == FLastHeight)) return;
  FLastWidth = FControl->Width();
  FLastHeight = FControl->Height();
  RebuildWindows();
}

void TkxBarControlContainerItem::Notification(TComponent* AComponent, TOperation Operation) {
  TkxBarItem::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent || AComponent != FControl) return;
  // the control is being freed: its own parts are gone, nothing of it is touched
  FControl = nullptr;
  FSavedWndProc = TWndMethod();
  if (!IsDestroying()) RebuildWindows();
}

void TkxBarControlContainerItem::SetName(const AnsiString& NewName) {
  TkxBarItem::SetName(NewName);
  // the placeholder shows the name
  if (!FControl && !IsLoading()) RebuildWindows();
}

bool TkxBarControlContainerItem::CanUseAccel(TkxBarItemLink* Link) const {
  return Link && Link->Control() && Link->Control()->IsInQuickControl();
}

void TkxBarControlContainerItem::HideHostedWindowFor(TkxBarControlContainerControl* Control) {
  // The form may by now sit in another link's bar. Requiring ParentedHere keeps a control that has
  // lost the form from hiding it there.
  if (!Control || !FPlaceForm || !Control->ShowsControl() || !Control->ParentedHere()) return;
  FPlaceForm->SetVisible(false);
  FPlaceForm->SetParentWindow(nullptr);
}

void TkxBarControlContainerItem::HideHostedWindow(TCustomkxBarControl* Control) {
  TkxBarControlContainerControl* shown = FPlaceForm ? FPlaceForm->ContainerControl() : nullptr;
  if (shown && shown->Parent() == Control) HideHostedWindowFor(shown);
}

// ===========================================================================
// TkxBarControlContainerControl

TkxBarControlContainerControl::~TkxBarControlContainerControl() {
  TkxBarControlContainerItem* item = ContainerItem();
  if (!item) return;
  // Hiding comes first; then the back pointer is dropped, because WMEraseBkgndPlace follows it to
  // find the bar. It is left alone when another link's control has taken over the form.
  item->HideHostedWindowFor(this);
  if (TPlaceForm* f = item->PlaceForm())
    if (f->ContainerControl() == this) f->SetContainerControl(nullptr);
}

TkxBarControlContainerItem* TkxBarControlContainerControl::ContainerItem() const {
  return dynamic_cast<TkxBarControlContainerItem*>(Item());
}

TControl* TkxBarControlContainerControl::HostedControl() const {
  TkxBarControlContainerItem* item = ContainerItem();
  return item ? item->Control() : nullptr;
}

TPlaceForm* TkxBarControlContainerControl::PlaceForm() const {
  TkxBarControlContainerItem* item = ContainerItem();
  return item ? item->PlaceForm() : nullptr;
}

bool TkxBarControlContainerControl::ParentedHere() const {
  TPlaceForm* f = PlaceForm();
  return f && FParent && FParent->HandleAllocated() && f->ParentWindow() == FParent->Handle();
}

bool TkxBarControlContainerControl::ShowsControl() const {
  TkxBarManager* m = BarManager();
  return !IsInQuickControl() && HostedControl() && !(m && m->IsDesigning());
}

void TkxBarControlContainerControl::ReleaseWindows() {
  TPlaceForm* f = PlaceForm();
  if (!f || !ParentedHere()) return;
  // Only a windowed control has a handle to destroy. This happens while the form is still a child
  // of the bar, before it is hidden and unparented.
  if (auto* w = dynamic_cast<TWinControl*>(HostedControl())) w->DestroyHandle();
  f->SetVisible(false);
  f->SetParentWindow(nullptr);
}

void TkxBarControlContainerControl::VisibleRangeChanged(bool InRange) {
  TPlaceForm* f = PlaceForm();
  // Until PlaceControl has run once there is nothing to show or hide, so scrolling can't bring up
  // an unplaced form.
  if (!FPlaced || !f || f->Visible() == InRange) return;
  f->SetVisible(InRange);
}

bool TkxBarControlContainerControl::IsSelectable() {
  if (IsInQuickControl()) return true;
  TkxBarManager* m = BarManager();
  return m && m->IsDesigning();
}

int TkxBarControlContainerControl::GetHeight() {
  if (!FParent) return 0;
  if (IsInQuickControl()) return FParent->TextRowHeight();
  if (TControl* c = HostedControl()) return c->Height();
  int h = FParent->TextRowHeight();
  TkxBarManager* m = BarManager();
  // On a toolbar the placeholder is at least as tall as a button: a text row of 17 with buttons of
  // 22 gives 22, while in a menu it stays 17.
  if (!FParent->IsMenuWindow() && m) h = std::max(h, m->ButtonHeight());
  return h;
}

int TkxBarControlContainerControl::GetWidth() {
  if (!FParent) return 0;
  HDC dc = FParent->HandleAllocated() ? FParent->FontDC() : nullptr;
  auto textWidth = [dc](const AnsiString& S) {
    SIZE s{};
    // Without a window there is no DC, and the text then counts as zero wide.
    if (dc) GetTextExtentPoint32A(dc, S.c_str(), int(S.size()), &s);
    return int(s.cx);
  };
  TkxBarManager* m = BarManager();
  int fontSize = FParent->Font()->Size();
  if (IsInQuickControl())
    return textWidth(kxBarStripAccelChars(GetCaption())) + (m ? m->ButtonWidth() + 4 : fontSize);
  if (TControl* c = HostedControl()) return c->Width();
  int w = textWidth(Item() ? Item()->Name() : AnsiString());
  if (FParent->IsMenuWindow()) {
    int extra = 0;
    GetPainter()->AdjustMenuItemWidth(this, extra);
    // With a name 60 wide, a text row of 17 and no painter adjustment, this gives 60 + 34 + 0 + 6
    // = 100.
    return w + 2 * FParent->TextRowHeight() + extra + 6;
  }
  return w + fontSize;
}

void TkxBarControlContainerControl::DrawPlaceholder(HDC DC, const TRect& R) {
  HBRUSH frame = GetSysColorBrush(COLOR_BTNSHADOW);
  FrameRect(DC, &R, frame);
  TRect in{R.left + 1, R.top + 1, R.right - 1, R.bottom - 1};
  if (!kxBarRectEmpty(in)) {
    // A hatch brush fills the gaps between its lines with the DC's background colour, but only in
    // OPAQUE mode, so both are set to match the bar and restored afterwards.
    COLORREF oldBk = SetBkColor(DC, ColorToRGB(BrushColor(FParent->BkBrush())));
    int oldMode = SetBkMode(DC, OPAQUE);
    HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, GetSysColor(COLOR_BTNSHADOW));
    FillRect(DC, &in, hatch);
    DeleteObject(hatch);
    SetBkMode(DC, oldMode);
    SetBkColor(DC, oldBk);
  }
  TkxBarManager* m = BarManager();
  AnsiString text;
  if (m && m->IsDesigning()) text = AnsiString(kDesignPlace) + (HostedControl() ? HostedControl()->Name() : AnsiString());
  else text = Item() ? Item()->Name() : AnsiString();
  int oldMode = SetBkMode(DC, TRANSPARENT);
  COLORREF oldColor = SetTextColor(DC, GetSysColor(COLOR_BTNTEXT));
  RECT tr{R.left, R.top, R.right, R.bottom};
  DrawTextA(DC, text.c_str(), int(text.size()), &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetTextColor(DC, oldColor);
  SetBkMode(DC, oldMode);
}

void TkxBarControlContainerControl::PlaceControl() {
  TkxBarControlContainerItem* item = ContainerItem();
  TPlaceForm* f = PlaceForm();
  TControl* control = HostedControl();
  // Moving the control can trigger another paint, so a placement already running on this or
  // another link ends the call here.
  if (!item || !f || !control || !FParent || FPlacing || item->AnyPlacing()) return;
  FPlacing = true;
  try {
    TRect r = ItemRect();
    bool empty = kxBarRectEmpty(r);
    // With several links, one with an empty rectangle must not pull the shared form away from the
    // bar that is showing it. A single link has no rival and takes the form even when empty.
    if (!empty || item->LinkCount() == 1) f->SetParentWindow(FParent->Handle());
    if (!empty || ParentedHere()) f->SetBounds(r.left, r.top, r.Width(), r.Height());
    control->SetParent(f);
    if (!empty) {
      control->SetBoundsRect(f->ClientRect());
      control->SetVisible(true);
    }
    // The erase handler falls back to this colour when the form has no bar with a window to paint
    // from.
    f->Brush()->SetColor(BrushColor(FParent->BkBrush()));
    f->SetContainerControl(this);
    f->SetVisible(true);
    FPlaced = true;
  } catch (...) {
    // Left set, the flag would keep AnyPlacing true, blocking later placements and making the item
    // ignore resizes of its control.
    FPlacing = false;
    throw;
  }
  FPlacing = false;
}

void TkxBarControlContainerControl::Paint(HDC DC, const TRect& R, int PaintKind) {
  if (!FParent) return;
  if (IsInQuickControl()) {
    // a menu line of the quick window: an empty check square at the left,
    // then the caption on the menu's background or its selection
    bool selected = IsSelected();
    TRect row = R, check = R;
    TkxBarItemControlPainterClass p = GetPainter();
    p->CalcQuickCustCheckRect(this, DC, selected, row, check);
    TkxBarButtonPaintState s;
    s.Selected = selected;
    s.NoGlyph = true;
    s.PaintKind = kxPaintKindMenu;
    DrawGlyphButton(DC, check, s, false);
    DrawMenuButton(DC, row, false, true, selected);
    p->DrawQuickCustCheck(this, DC, selected, check, R);
    return;
  }
  TkxBarManager* m = BarManager();
  if (!HostedControl() || (m && m->IsDesigning())) {
    DrawPlaceholder(DC, R);
    return;
  }
  // Nothing is drawn on DC here: painting the item moves the place form to the item's current
  // rectangle, and the hosted control draws itself.
  PlaceControl();
}
