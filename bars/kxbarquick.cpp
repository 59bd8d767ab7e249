// Quick customizing: the window a toolbar's mark opens, with the links that
// did not fit and the sub item "添加或删除按钮(&A)", whose menu has a check
// row per link of the toolbar, a reset entry and the customize entry.
#include <algorithm>

#include "bars/kxbarcustomize.h"
#include "framework/uxclasses.h"

namespace kxbarquick {

// "添加或删除按钮(&A)"
const char* const kAddRemove = "\xCC\xED\xBC\xD3\xBB\xF2\xC9\xBE\xB3\xFD\xB0\xB4\xC5\xA5(&A)";
// "重置工具栏(&R)"
const char* const kResetToolbar = "\xD6\xD8\xD6\xC3\xB9\xA4\xBE\xDF\xC0\xB8(&R)";

// The current quick window, or nil when there is none. The constructor sets it and the destructor
// clears it. The timer callback finds the window through it, because a timer without a window
// handle carries no object pointer.
TkxBarQuickControl* gQuick = nullptr;
// Id of the pending close check; 0 means that none is pending.
UINT_PTR gCloseTimer = 0;

// Runs once per start: the timer is stopped and its id cleared before the check, so a new one can
// be started at once. The window closes only if some item is selected and that item lies outside
// this window's chain of menus; with no selection it stays open.
void CloseTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  if (gCloseTimer) KillTimer(nullptr, gCloseTimer);
  gCloseTimer = 0;
  try {
    TkxBarQuickControl* q = gQuick;
    TkxBarManager* m = q ? q->BarManager() : nullptr;
    if (q && m && m->SelectedItem() && !q->HoldsWindow(m->SelectedItem()->Parent())) q->Close();
  } catch (...) {
    // the check only tidies up; a failure leaves the window open
  }
}

// A row of the quick-customizing menu: a check square (down shows the row's
// link as visible) left of the button drawn as a menu line.
void PaintRow(TkxBarButtonControl* Control, HDC DC, const TRect& R, int PaintKind, bool Down) {
  if (R.right <= R.left || R.bottom <= R.top) return;
  bool selected = Control->IsSelected();
  // Both rectangles start as the whole row; the painter's CalcQuickCustCheckRect then divides it
  // into the check square and the rest.
  TRect row = R, check = R;
  TkxBarItemControlPainterClass p = Control->GetPainter();
  p->CalcQuickCustCheckRect(Control, DC, selected, row, check);
  TkxBarButtonPaintState s;
  s.Down = Down;
  s.Selected = selected;
  s.NoGlyph = true;
  s.PaintKind = kxPaintKindMenu;
  Control->DrawGlyphButton(DC, check, s, false);
  // The qualified call is essential: the Paint overrides of the row controls lead here, so a
  // virtual call would recurse without end.
  Control->TkxBarButtonControl::Paint(DC, row, PaintKind);
  p->DrawQuickCustCheck(Control, DC, selected, check, R);
}

}  // namespace kxbarquick

namespace kq = kxbarquick;

TkxBarQuickControl* kxBarGetQuickControl() { return kq::gQuick; }

namespace {

// Frees the rows' item, which belongs to the form: when the form closes, its
// later components (the item among them) go before the bar manager that
// frees this window, so the item is freed only while the form still holds it.
void FreeQuickCustItem(TkxBarManager* M, TkxBarQuickCustItem*& Item) {
  if (!Item) return;
  // Without a manager or an owner form the item is freed directly. With a form, only pointers are
  // compared, so an item that is already gone is not touched.
  bool Held = true;
  if (TCustomForm* Form = M ? M->OwnerForm() : nullptr) {
    Held = false;
    for (int I = 0; I < Form->ComponentCount() && !Held; ++I) Held = Form->Components(I) == Item;
  }
  if (Held) Item->Free();
  Item = nullptr;
}

}  // namespace

// Decided by who owns the links: true for the menu with the check rows, which belongs to the quick
// sub item, and false when there are no links.
bool TCustomkxBarControl::IsQuickCustomizing() const {
  return FItemLinks && dynamic_cast<TkxBarQuickSubItem*>(FItemLinks->Owner());
}

// ===========================================================================
// the window

TkxBarQuickControl::TkxBarQuickControl(TkxBarManager* Manager, TkxBarControl* Toolbar)
    : TkxBarSubMenuControl((kxBarFreeTempItems(), Manager)), FOwnerToolbar(Toolbar) {
  // The comma expression in the initializer above frees earlier temporary items before the base is
  // built, thus before this window adds its own.
  kq::gQuick = this;
  TRect mark;
  Toolbar->GetMarkScreenRect(mark);
  SetOwnerItemRect(mark);
  SetOwnerBarControl(Toolbar);
  FLinks = std::make_unique<TkxBarItemLinks>(Manager, this);
  FLinks->SetOwnUseRecentItems(false);
  SetItemLinks(FLinks.get());
  TkxBar* bar = Toolbar->Bar();
  TCustomForm* form = Manager->OwnerForm();
  FQuickSubItem = new TkxBarQuickSubItem(form);
  FQuickSubItem->SetBarManager(Manager);
  kxBarAddTempItem(FQuickSubItem);
  FQuickSubItem->SetCaption(uxTranslateString(kq::kAddRemove));
  // A bar that forbids quick customizing still gets the sub item, but disabled and without the
  // handler that fills it.
  bool allowed = bar && bar->AllowQuickCustomizing();
  FQuickSubItem->SetEnabled(allowed);
  if (allowed) FQuickSubItem->OnPopup = TNotifyEvent(this, &TkxBarQuickControl::FillQuickSubItem);
  // the links that did not fit
  if (TkxBarItemLinks* links = Toolbar->ItemLinks())
    for (int i = 0; i < links->VisibleItemCount(); ++i) {
      TkxBarItemLink* l = links->VisibleItems(i);
      TRect r = l->ItemRect();
      // A link is skipped if it has a shown index, unless its control has an empty rectangle. So
      // index -1 is copied, index 3 with an empty rectangle is copied, and index 3 with a
      // rectangle 23 wide and 22 high is not.
      if (l->ShownIndex() >= 0 && !(l->Control() && IsRectEmpty(&r))) continue;
      TkxBarItemLink* copy = FLinks->Add();
      copy->Assign(l);
      copy->SetSourceLink(l);
    }
  TkxBarItemLink* sub = FLinks->Add();
  sub->SetItem(FQuickSubItem);
  sub->SetBeginGroup(true);
}

// The order matters. The timer goes first, so that no check runs for a dying window, and the
// window handle goes while the links still exist. SetItemLinks(nullptr) must precede the reset, or
// the base would keep a pointer to freed links.
TkxBarQuickControl::~TkxBarQuickControl() {
  if (kq::gCloseTimer) KillTimer(nullptr, kq::gCloseTimer);
  kq::gCloseTimer = 0;
  if (kq::gQuick == this) kq::gQuick = nullptr;
  if (HandleAllocated()) DestroyHandle();
  SetItemLinks(nullptr);
  FLinks.reset();
  FreeQuickCustItem(BarManager(), FQuickCustItem);
}

HBRUSH TkxBarQuickControl::BkBrush() const {
  return Painter()->GetQuickControlBkBrush(const_cast<TkxBarQuickControl*>(this));
}

// Places the window twice: first roughly at the mark, so that it can be shown and get its real
// size, then at the final spot computed from that size.
void TkxBarQuickControl::ShowAtMark(const TRect& Mark) {
  TkxBarControl* t = FOwnerToolbar;
  SetParentBar(t);
  t->SetChildMenu(this);
  bool vertical = kxBarIsVerticalToolbar(t);
  if (vertical) {
    SetOwnerWidth(Mark.Width());
    SetBounds(Mark.right, Mark.top, Width(), Height());
  } else {
    SetOwnerHeight(Mark.Height());
    SetBounds(Mark.left, Mark.bottom, Width(), Height());
  }
  // Showing the menu may end with this window destroyed. The reference lets that be checked before
  // a member is touched again.
  TkxBarControlRef self = kxBarRef(this);
  kxBarShowSubMenu(this);
  if (!kxBarIsBarControlAlive(self) || !HandleAllocated()) return;
  TRect w = GetWindowRect();
  int W = w.Width(), H = w.Height();
  int x, y;
  if (vertical) {
    x = Mark.right;
    y = Mark.top;
  } else if (t->DockingStyle() != dsNone || !Painter()->AlignsQuickControlLeft()) {
    x = Mark.right - W;
    y = Mark.bottom;
  } else {
    x = Mark.left;
    y = Mark.bottom;
  }
  // Keeps the window inside the work area. Below a horizontal toolbar with a work area 1040 high,
  // y = 1000 and H = 100 would end at 1100, so the window goes above the mark: top 978 gives y =
  // 878. Beside a vertical toolbar it flips to the left of the mark instead. The far edge is
  // checked last, so a window larger than the area sticks out at the left or top.
  TRect a = kxBarGetWorkArea(TPoint{x, y});
  if (vertical) {
    if (x + W > a.right) x = Mark.left - W;
    y = std::max(y, int(a.top));
    if (y + H > a.bottom) y = a.bottom - H;
  } else {
    x = std::max(x, int(a.left));
    if (x + W > a.right) x = a.right - W;
    if (y + H > a.bottom) y = Mark.top - H;
  }
  SetWindowPos(Handle(), HWND_TOPMOST, x, y, W, H, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // a rebuild keeps it here
  FFirstLeft = x;
  FFirstTop = y;
}

// Closes by way of the toolbar, by setting the mark state to 0; without a toolbar nothing happens.
// Both callers here leave the window alone after this call.
void TkxBarQuickControl::Close() {
  if (FOwnerToolbar) FOwnerToolbar->SetMarkState(0);
}

void TkxBarQuickControl::WndProc(TMessage& Message) {
  TkxBarSubMenuControl::WndProc(Message);
  // hidden by anyone but its own closing: close, so that the mark is normal again
  if (Message.Msg == WM_WINDOWPOSCHANGED && !IsDestroying()) {
    auto* wp = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
    if (wp && (wp->flags & SWP_HIDEWINDOW)) Close();
  }
}

// True for this window and for menus opened from it, at any depth the loop covers. Reaching a
// toolbar, or the end of the chain, gives false; the limit of 64 steps ends a chain that loops.
bool TkxBarQuickControl::HoldsWindow(TCustomkxBarControl* Bar) const {
  // up the chain of menus to the toolbar that opened them
  for (int guard = 0; Bar && guard < 64; ++guard) {
    if (Bar == this) return true;
    if (dynamic_cast<TkxBarControl*>(Bar)) return false;
    Bar = kxBarGetOpeningBarControl(Bar);
  }
  return false;
}

// A pending check is not restarted: calls at 0 and 150 ms give one check at about 200 ms. If
// SetTimer fails, the id stays 0 and the next call tries again.
void TkxBarQuickControl::StartCloseTimer() {
  if (!kq::gCloseTimer) kq::gCloseTimer = SetTimer(nullptr, 0, 200, kq::CloseTimerProc);
}

// The tag is an index taken when the menu was filled, so it is checked against the present count:
// with 4 bars, tag 3 is accepted and tag 4 ignored.
void TkxBarManager::QuickResetClick(TObject* Sender) {
  auto* item = dynamic_cast<TkxBarItem*>(Sender);
  if (item && FBars && item->Tag() >= 0 && item->Tag() < FBars->Count())
    FBars->Items(int(item->Tag()))->ResetWithConfirmation();
}

void TkxBarQuickControl::FillQuickSubItem(TObject*) {
  kxBarFreeTempItems();
  TkxBarItemLinks* rows = FQuickSubItem->ItemLinks();
  rows->Clear();
  TkxBarManager* m = BarManager();
  TCustomForm* form = m ? m->OwnerForm() : nullptr;
  // The rows were cleared above, so no row still refers to the old item when it is freed. One new
  // item then serves all rows, which differ only in their original link.
  FreeQuickCustItem(m, FQuickCustItem);
  FQuickCustItem = new TkxBarQuickCustItem(form);
  FQuickCustItem->SetBarManager(m);
  if (TkxBarItemLinks* links = FOwnerToolbar->ItemLinks())
    for (int i = 0; i < links->AvailableItemCount(); ++i) {
      TkxBarItemLink* l = links->AvailableItems(i);
      if (l->Control() && !l->Control()->IsOwnItem()) continue;
      TkxBarItemLink* row = rows->Add();
      row->SetItem(FQuickCustItem);
      row->SetOriginalLink(l);
    }
  bool reset = false;
  TkxBar* bar = FOwnerToolbar->Bar();
  if (m && bar && m->CanReset() && bar->CanReset()) {
    auto* button = new TkxBarQuickCustExtButton(form);
    button->SetBarManager(m);
    kxBarAddTempItem(button);
    button->SetCaption(uxTranslateString(kq::kResetToolbar));
    // Choosing the entry closes the menu chain, and this window with it,
    // before the click runs: the manager resets the bar named by the tag.
    button->SetTag(bar->Index());
    button->OnClick = TNotifyEvent(m, &TkxBarManager::QuickResetClick);
    TkxBarItemLink* l = rows->Add();
    l->SetItem(button);
    l->SetBeginGroup(true);
    reset = true;
  }
  // The customize entry is asked to begin a group only when no reset entry has already begun one.
  if (m) m->AddCustomizeItem(rows, !reset, TkxBarQuickCustExtButton::StaticClass());
}

// ===========================================================================
// rows

void TkxBarQuickCustItem::DoClick() {
  // All rows share this item, so the clicked row comes from ClickItemLink, and its original link
  // is the toolbar link whose visibility flips. If either is nil, only the base click happens.
  TkxBarButton::DoClick();
  if (TkxBarItemLink* row = ClickItemLink())
    if (TkxBarItemLink* l = row->OriginalLink()) l->SetVisible(!l->Visible());
}

// A row presents the toolbar link it stands for. Caption and glyph come from the link itself,
// while image index, images, hint and shortcut come from the link's item and so also need that
// item to exist. Otherwise the base answers.
AnsiString TkxBarQuickCustItemControl::GetCaption() {
  TkxBarItemLink* l = OriginalLink();
  return l ? l->Caption() : TkxBarButtonControl::GetCaption();
}

TBitmap* TkxBarQuickCustItemControl::GetGlyph() {
  TkxBarItemLink* l = OriginalLink();
  return l ? l->Glyph() : TkxBarButtonControl::GetGlyph();
}

int TkxBarQuickCustItemControl::GetImageIndex() {
  TkxBarItemLink* l = OriginalLink();
  return l && l->Item() ? l->Item()->GetImageIndex() : TkxBarButtonControl::GetImageIndex();
}

TCustomImageList* TkxBarQuickCustItemControl::GetImages(bool Small) {
  TkxBarItemLink* l = OriginalLink();
  return l && l->Item() ? l->Item()->GetImages() : TkxBarButtonControl::GetImages(Small);
}

AnsiString TkxBarQuickCustItemControl::GetHint() {
  TkxBarItemLink* l = OriginalLink();
  return l && l->Item() ? l->Item()->Hint() : TkxBarButtonControl::GetHint();
}

TShortCut TkxBarQuickCustItemControl::GetShortCut() {
  TkxBarItemLink* l = OriginalLink();
  return l && l->Item() ? l->Item()->ShortCut() : TkxBarButtonControl::GetShortCut();
}

// The click may destroy this control. The object link's Ref tells whether it still exists before
// the repaint that shows the new check state.
void TkxBarQuickCustItemControl::Click(bool Flag) {
  TuxObjectLink* self = uxAddObjectLink(this);
  TkxBarButtonControl::Click(Flag);
  if (self->Ref) Repaint();
  uxRemoveObjectLink(self);
}

// Adds room for the check square, as wide as the row is high: a width of 120 and a height of 22
// give 142.
int TkxBarQuickCustItemControl::CalcButtonWidth() { return TkxBarButtonControl::CalcButtonWidth() + CalcButtonHeight(); }

void TkxBarQuickCustItemControl::Paint(HDC DC, const TRect& R, int PaintKind) {
  TkxBarItemLink* l = OriginalLink();
  kq::PaintRow(this, DC, R, PaintKind, l && l->Visible());
}

// Moves the text by the width of the check square, so that it lines up with the check rows.
int TkxBarQuickCustExtButtonControl::GetTextIndent() {
  return CalcButtonHeight() + TkxBarButtonControl::GetTextIndent();
}

int TkxBarQuickCustExtButtonControl::CalcButtonWidth() {
  return TkxBarButtonControl::CalcButtonWidth() + CalcButtonHeight();
}

// These entries switch nothing, so their square is never drawn as down.
void TkxBarQuickCustExtButtonControl::Paint(HDC DC, const TRect& R, int PaintKind) {
  kq::PaintRow(this, DC, R, PaintKind, false);
}

// ===========================================================================
// registration

void kxBarRegisterQuickItems() {
  // The last argument is false for all three classes: they exist only for the quick menu and are
  // not offered in the customizing window.
  kxBarRegisterItemClass(TkxBarQuickCustExtButton::StaticClass(), TkxBarQuickCustExtButtonControl::StaticClass(),
                         false);
  kxBarRegisterItemClass(TkxBarQuickCustItem::StaticClass(), TkxBarQuickCustItemControl::StaticClass(), false);
  kxBarRegisterItemClass(TkxBarQuickSubItem::StaticClass(), TkxBarSubItemControl::StaticClass(), false);
}

// Takes the three classes back in the reverse order of their registration.
void kxBarUnregisterQuickItems() {
  kxBarUnregisterItemClass(TkxBarQuickSubItem::StaticClass());
  kxBarUnregisterItemClass(TkxBarQuickCustItem::StaticClass());
  kxBarUnregisterItemClass(TkxBarQuickCustExtButton::StaticClass());
}
