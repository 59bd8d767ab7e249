// Dock sites: child windows that hold docked bar windows in rows, size
// themselves to their rows and lay the bars of each row out.
#include <algorithm>

#include "bars/kxbar.h"
#include "bars/kxbarcustomize.h"
#include "framework/uxwinutils.h"

namespace {
constexpr int kDropMargin = 23;  // how far beyond a site's edge a dragged bar still docks
// GetRowZone puts this strip 9 pixels from one side of a row, so a row of 26 splits into 9, 5 and
// 12 pixels, or 12, 5 and 9 on a right or bottom site.
constexpr int kJoinStrip = 5;    // the strip between two rows that makes a new row
// Added in CalcRowLayout where a bar can be shortened and does not show its mark yet, so a minimal
// length of 46 becomes 57.
constexpr int kMarkRoom = 11;    // room for the mark added to a bar's minimal length
}  // namespace

// Makes the window's present corner the place the bar asks for; CalcRowLayout reads Pos as a wish,
// not as the result. A column without a window keeps its old Pos.
void TkxDockCol::StorePos() {
  if (BarControl) Pos = TPoint{BarControl->Left(), BarControl->Top()};
}

TkxDockRow::~TkxDockRow() {
  for (TkxDockCol* c : Cols) delete c;
}

// ===========================================================================
// TkxDockControl

TkxDockControl::TkxDockControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FBackgroundBitmap = std::make_unique<TBitmap>();
  // A change inside the bitmap has to reach the site as well, because the background cache and the
  // docked bars are drawn from it.
  FBackgroundBitmap->OnChange = TNotifyEvent(this, &TkxDockControl::BackgroundChanged);
  FControlStyle << csAcceptsControls << csDoubleClicks;
  SetParentColor(true);
}

// Makes one of a form's own sites. It has no owner, so no component frees it through ownership.
// Form may be null, and the site then stays without a parent.
TkxDockControl::TkxDockControl(TkxBarManager* Manager, TkxBarDockingStyle Style, TCustomForm* Form)
    : TkxDockControl(static_cast<TComponent*>(nullptr)) {
  FMainStyle = Style;
  FControlStyle << csNoDesignVisible;
  // InitiateAction does its work only for the top style, so the other three sites need not be
  // action clients.
  if (Style == dsTop) FControlStyle << csActionClient;
  // Indexed by the docking style, so the entries must keep the order of that enumeration.
  // SetDockAlign has a table in another order for its own enumeration.
  static const TAlign aligns[5] = {alNone, alLeft, alTop, alRight, alBottom};
  // A site without rows takes no room; UpdateSize gives it a size once a bar is docked.
  SetBounds(0, 0, 0, 0);
  SetAlign(aligns[Style]);
  SetBarManager(Manager);
  if (Form) SetParent(Form);
}

TkxDockControl::~TkxDockControl() {
  if (FBarManager) {
    TkxBarManager* m = FBarManager;
    // Cleared before the call, so code that the manager runs on this site meanwhile finds no
    // manager to work with.
    FBarManager = nullptr;
    m->RemoveDockControl(this);
  }
  for (TkxDockRow* r : FRows) {
    // The rows and columns belong to the site, the bar windows do not: the columns let go of them
    // before they are deleted.
    for (TkxDockCol* c : r->Cols) c->BarControl = nullptr;
    delete r;
  }
  FRows.clear();
}

void TkxDockControl::BackgroundChanged(TObject*) {
  FreeBackgroundCache();
  UpdateDoubleBuffered();
  Invalidate();
  RepaintBars();
}

void TkxDockControl::SetBarManager(TkxBarManager* Value) {
  if (Value == FBarManager) return;
  if (FBarManager) {
    TkxBarManager* old = FBarManager;
    // The old manager is left before the new one is joined, so the site is never in both lists.
    // BarManagerChanged also runs when the new value is null.
    FBarManager = nullptr;
    old->RemoveDockControl(this);
  }
  FBarManager = Value;
  if (FBarManager) FBarManager->AddDockControl(this);
  BarManagerChanged();
}

void TkxDockControl::BarManagerChanged() { FreeBackgroundCache(); }

void TkxDockControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // The manager is going away itself, so the pointer is just dropped and RemoveDockControl is not
  // called.
  if (Operation == opRemove && AComponent == FBarManager) FBarManager = nullptr;
}

// Derived from the alignment in force, not from FMainStyle. An alignment other than left, right or
// bottom counts as top.
TkxBarDockingStyle TkxDockControl::DockingStyle() const {
  switch (Align()) {
    case alLeft: return dsLeft;
    case alRight: return dsRight;
    case alBottom: return dsBottom;
    default: return dsTop;
  }
}

// On a horizontal site rows run left to right and stack downwards. On a vertical one the bars of a
// row lie below each other and rows stack sideways, so the layout code speaks of along and across.
bool TkxDockControl::Horizontal() const {
  TkxBarDockingStyle s = DockingStyle();
  return s == dsTop || s == dsBottom;
}

bool TkxDockControl::Vertical() const { return !Horizontal(); }

void TkxDockControl::UpdateColor() {
  if (!FBarManager || FBarManager->AutoDockColor()) SetParentColor(true);
  else SetColor(FBarManager->DockColor());
}

// Adds up the rows' thickness, measured across: rows of 26 and 30 give 56. Rows without windows
// add nothing.
int TkxDockControl::GetClientSize() const {
  int size = 0;
  for (int i = 0; i < RowCount(); ++i) {
    TRect r = GetRowRect(i);
    size += Horizontal() ? r.Height() : r.Width();
  }
  return size;
}

bool TkxDockControl::GetSunkenBorder() const { return FBarManager && FBarManager->SunkenBorder(); }

TCustomForm* TkxDockControl::GetOwnerForm() const { return FBarManager ? FBarManager->OwnerForm() : nullptr; }

int TkxDockControl::GetSize() const {
  int s = GetClientSize();
  // The border takes one pixel on each side, the same amount WMNCCalcSize removes: 56 becomes 58.
  // A size of 0 stays 0, so an empty site shows no border.
  if (s > 0 && GetSunkenBorder()) s += 2;
  return s;
}

int TkxDockControl::ClientExtent() const {
  TRect r = const_cast<TkxDockControl*>(this)->ClientRect();
  return Horizontal() ? r.Width() : r.Height();
}

int TkxDockControl::DesignMinimum() const { return 0; }

// True where the background is a bitmap or a layered style. What a bar shows may then depend on
// its place in the site, so MoveBar and WMWindowPosChanged3 repaint the bars in that case.
bool TkxDockControl::NeedsDoubleBuffering() const {
  if (!FBarManager) return false;
  TkxBarItemControlPainterClass p = FBarManager->PainterClass();
  return !FBackgroundBitmap->Empty() || (p && p->IsLayeredStyle()) || FBarManager->BarBackground() != nullptr;
}

// Made on first request and kept by the site, so the caller must not delete it.
TBitmap* TkxDockControl::BackgroundCache() {
  if (!FCache) FCache = std::make_unique<TBitmap>();
  return FCache.get();
}

void TkxDockControl::RepaintBars() {
  for (TkxDockRow* r : FRows)
    for (TkxDockCol* c : r->Cols)
      if (c->BarControl) c->BarControl->RepaintWithFrame();
}

// The site's own bitmap goes before the manager's, and either goes before the painter; the plain
// fill is for a site without a manager. OriginR is where the tiling starts, so that separately
// drawn parts join without a seam.
void TkxDockControl::FillBackground(HDC DC, const TRect& R, TColor Color, const TRect& OriginR) {
  if (!FBackgroundBitmap->Empty()) {
    kxBarTileBitmap(DC, R, OriginR, FBackgroundBitmap.get());
  } else if (FBarManager && FBarManager->BarBackground()) {
    kxBarTileBitmap(DC, R, OriginR, FBarManager->BarBackground());
  } else if (FBarManager) {
    if (R.right > R.left && R.bottom > R.top)
      FBarManager->PainterClass()->FillDockBackground(this, DC, Color, nullptr, R, OriginR);
  } else {
    kxBarFillBackground(DC, R, OriginR, nullptr, Color, nullptr);
  }
}

void TkxDockControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Clipping the children keeps the site's background from being painted over its bars.
  Params.Style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  // Without this class style Windows sends no double clicks, and WMLButtonDblClk2 would not run.
  Params.WindowClass.style |= CS_DBLCLKS;
  // The dotted design frame follows the edges, so a resize must redraw the whole window or parts
  // of the old frame would stay.
  if (ComponentState().Contains(csDesigning) && dynamic_cast<TkxBarDockControl*>(this))
    Params.WindowClass.style |= CS_HREDRAW | CS_VREDRAW;
}

void TkxDockControl::Paint() {
  TRect r = ClientRect();
  FillBackground(Canvas()->Handle(), r, Color(), r);
  // a site placed on a form shows where it is while the form is designed
  if (ComponentState().Contains(csDesigning) && dynamic_cast<TkxBarDockControl*>(this)) {
    Canvas()->Pen()->SetStyle(psDot);
    Canvas()->Pen()->SetColor(clBlack);
    // A clear brush keeps Rectangle from filling over the background just painted.
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->Rectangle(r);
  }
}

void TkxDockControl::InitiateAction() {
  TCustomControl::InitiateAction();
  // One site updates the items of all visible bars of the manager, wherever they are docked; if
  // each site did so, the work would be repeated.
  if (!FBarManager || FMainStyle != dsTop) return;
  for (int i = 0; i < FBarManager->Bars()->Count(); ++i) {
    TkxBar* bar = FBarManager->Bars()->Items(i);
    if (bar->Visible()) bar->ItemLinks()->UpdateActions();
  }
}

void TkxDockControl::Loaded() {
  TCustomControl::Loaded();
  // The colour waits for the end of loading, when the properties it depends on have been read.
  UpdateColor();
}

// Replaces the usual alignment of children: the rows decide where bars go. The layout moves bars
// and can thereby lead back here, where FInLayout makes UpdateDock return at once.
void TkxDockControl::AlignControls(TControl* AControl, TRect& Rect) {
  if (ControlState().Contains(csDestroyingHandle)) return;
  if (FBarManager && !FBarManager->IsLoading()) UpdateDock();
}

// ---- messages ----

void TkxDockControl::WMEraseBkgnd2(TWMEraseBkgnd& Message) {
  TRect r = ClientRect();
  FillBackground(Message.DC(), r, Color(), r);
  // Tells Windows that the background is done, so it does not erase it again.
  Message.Result = 1;
}

void TkxDockControl::WMMouseActivate2(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  if (FBarManager && !FBarManager->IsDesigning()) {
    // Set after Dispatch, which could overwrite it. A click on the site then leaves the activation
    // where it is, and the form is only raised. While designing, the normal answer stands.
    Message.Result = MA_NOACTIVATE;
    if (TCustomForm* f = GetOwnerForm())
      if (f->HandleAllocated())
        SetWindowPos(f->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TkxDockControl::WMNCCalcSize(TMessage& Message) {
  // The default handler works out the client area first; the border is then cut from its result.
  DefaultHandler(Message);
  if (GetSunkenBorder()) {
    auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam);
    RECT& r = p->rgrc[0];
    r.left += 1;
    r.top += 1;
    r.right -= 1;
    r.bottom -= 1;
  }
}

void TkxDockControl::WMNCPaint(TMessage& Message) {
  DefaultHandler(Message);
  if (!GetSunkenBorder() || !HandleAllocated()) return;
  // The border lies outside the client area, so it needs the window DC, whose origin is the
  // window's corner.
  HDC dc = GetWindowDC(Handle());
  RECT r{0, 0, Width(), Height()};
  DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  ReleaseDC(Handle(), dc);
}

void TkxDockControl::WMSize3(TWMSize& Message) {
  FreeBackgroundCache();
  TCustomControl::Dispatch(Message);
  // a user-placed site with no bars keeps only its design minimum across;
  // the sunken border frames rows only, so without a minimum the site takes
  // no room at all
  if (!dynamic_cast<TkxBarDockControl*>(this) || RowCount() > 0 || ComponentState().Contains(csLoading)) return;
  // The branches below set a size only if it differs, because setting it sends this message again.
  // With a minimum of 3, the second message finds 3 and the chain ends.
  int minimum = DesignMinimum();
  if (Horizontal()) {
    if (minimum == 0 && Height() != 0) SetHeight(0);
    else if (minimum > 0 && ClientHeight() != minimum) SetClientHeight(minimum);
  } else if (minimum == 0 && Width() != 0) {
    SetWidth(0);
  } else if (minimum > 0 && ClientWidth() != minimum) {
    SetClientWidth(minimum);
  }
}

void TkxDockControl::WMWindowPosChanged3(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  auto* wp = reinterpret_cast<WINDOWPOS*>(Message.LParam);
  // Nothing to do if the window neither moved nor changed size, as when only its order among its
  // siblings changed.
  if (!wp || (wp->flags & SWP_NOSIZE && wp->flags & SWP_NOMOVE) || !FBarManager) return;
  if (DockingStyle() == dsBottom)
    for (TkxDockRow* r : FRows)
      for (TkxDockCol* c : r->Cols)
        if (c->BarControl && c->BarControl->Bar() && c->BarControl->Bar()->IsBottomWholeRow()) {
          c->BarControl->FrameChanged();
          c->BarControl->Rebuild();
        }
  if (NeedsDoubleBuffering()) RepaintBars();
}

void TkxDockControl::WMRButtonDown2(TWMMouse& Message) {
  TCustomControl::Dispatch(Message);
  if (!FBarManager || FBarManager->IsCustomizingOrDesigning()) return;
  // The popup needs screen coordinates, so the cursor is asked instead of the message.
  POINT p;
  GetCursorPos(&p);
  kxBarShowToolbarsPopup(FBarManager, TPoint{p.x, p.y});
}

void TkxDockControl::WMLButtonDblClk2(TWMMouse& Message) {
  if (FBarManager && FBarManager->CanCustomize()) {
    FBarManager->SetCustomizing(true);
    // The double click is used up here and not passed on.
    return;
  }
  TCustomControl::Dispatch(Message);
}

void TkxDockControl::WMCreate(TMessage& Message) {
  TCustomControl::Dispatch(Message);
}

void TkxDockControl::WMDestroy2(TMessage& Message) {
  // Must come before Dispatch, while the site's window still exists. Together with CreateWnd it
  // carries the bars of a user-placed site over a re-creation of its window: listed here, shown
  // again there.
  if (FBarManager && !FBarManager->IsDestroying() && !IsMain()) FBarManager->CreatePendingBarList();
  TCustomControl::Dispatch(Message);
}

void TkxDockControl::CreateWnd() {
  TCustomControl::CreateWnd();
  // The inherited call comes first, since the bars need the new handle as their parent.
  if (FBarManager && !IsMain()) FBarManager->ShowPendingBars(this);
}

// ---- rows ----

TkxDockCol* TkxDockControl::FindCol(TkxBarControl* Window, int* RowIndex) const {
  for (int i = 0; i < RowCount(); ++i)
    for (TkxDockCol* c : FRows[std::size_t(i)]->Cols)
      if (c->BarControl == Window) {
        if (RowIndex) *RowIndex = i;
        return c;
      }
  // A window that is not docked here gives null and row -1; callers who need no row pass a null
  // RowIndex.
  if (RowIndex) *RowIndex = -1;
  return nullptr;
}

void TkxDockControl::StoreBarPositions() {
  for (TkxDockRow* r : FRows)
    for (TkxDockCol* c : r->Cols) c->StorePos();
}

// Picks a row, puts the window into it as a new column and records the wished place. The row comes
// from the bar's stored values or, otherwise, from the point. The window must not have a column
// here yet, so MoveBar undocks it first. With Relayout false the caller must call UpdateDock
// later.
void TkxDockControl::DockBar(TkxBarControl* Window, const TPoint& ScreenPoint, bool Relayout) {
  if (!FBarManager || !Window) return;
  TkxBar* bar = Window->Bar();
  TkxBars* bars = FBarManager->Bars();
  int row = 0;
  bool newRow = false;
  bool stored = Window->PlacingFromStoredValues();
  if (stored) {
    row = bar->Row();
    newRow = bar->OneOnRow();
  } else {
    GetRowAtPoint(ScreenPoint, row, newRow);
  }
  if (bar->WholeRow()) newRow = true;
  // While stored places are read, empty rows are made up to the stored index, so bars can arrive
  // in any order. A bar stored in row 2 of an empty site makes rows 0 to 2, and the later bars
  // find theirs.
  if (stored && bars->Locked()) {
    while (row >= RowCount()) FRows.push_back(new TkxDockRow());
  } else {
    // a stored row not made yet is a new row, not the last row there is
    if (row >= RowCount()) newRow = true;
    // With two rows, a new row may be inserted at 0 to 2, while a bar joining a row is limited to
    // 0 or 1.
    row = std::clamp(row, 0, newRow ? RowCount() : std::max(RowCount() - 1, 0));
  }
  if (row >= RowCount()) newRow = true;
  // A row held by a whole-row bar is not shared: the newcomer gets a row of its own, inserted
  // before it.
  if (!newRow && row < RowCount())
    for (TkxDockCol* c : FRows[std::size_t(row)]->Cols)
      if (c->BarControl != Window && c->BarControl && c->BarControl->Bar()->WholeRow()) newRow = true;
  TkxDockCol* col = new TkxDockCol();
  col->BarControl = Window;
  if (newRow) {
    // Fills the empty row made for this index. Inserting another would push the rows behind it
    // away from their stored indexes.
    if (stored && bars->Locked() && row < RowCount() && FRows[std::size_t(row)]->Cols.empty()) {
      FRows[std::size_t(row)]->Cols.push_back(col);
    } else {
      auto* r = new TkxDockRow();
      r->Cols.push_back(col);
      FRows.insert(FRows.begin() + std::min(row, RowCount()), r);
    }
  } else {
    int ci = GetColIndexAtPoint(row, ScreenPoint);
    auto& cols = FRows[std::size_t(row)]->Cols;
    cols.insert(cols.begin() + std::clamp(ci, 0, int(cols.size())), col);
  }
  StoreRowSharing(row);
  TPoint p = ScreenPoint;
  // During a drag the point is the cursor. Taking off both offsets gives the bar's corner: cursor
  // 300 with offsets 10 and 5 gives 285.
  if (!stored && bars->Moving()) {
    p.x -= bars->GrabOffset().x + Window->GrabPoint().x;
    p.y -= bars->GrabOffset().y + Window->GrabPoint().y;
  }
  TPoint local = ScreenToClient(p);
  // Just the coordinate along the row is kept from going negative, as the row decides the other
  // one.
  if (Horizontal()) local.x = std::max(int(local.x), 0);
  else local.y = std::max(int(local.y), 0);
  col->Pos = local;
  if (Relayout) {
    // A window being dragged that has a handle is not moved here but gets its place from the
    // layout. Others take the wished place first, with the size they have.
    if (!Window->DragMode() || !Window->HandleAllocated()) Window->SetBounds(local.x, local.y, Window->Width(), Window->Height());
    UpdateDock();
    // A bar placed where it was written keeps that place as the one it asks
    // for: laid out before the rest of its row is placed, it may be pushed
    // back to fit alone, and its row mates, placed later, would lay it out
    // from there instead of where it was written.
    if (!bars->Locked() && !stored) col->StorePos();
  }
}

// Removes the column but leaves the window alone. An empty row is deleted at once, so the rows
// behind it move up by one index. A window not found here changes no rows.
void TkxDockControl::UndockBar(TkxBarControl* Window, bool Relayout) {
  for (auto rit = FRows.begin(); rit != FRows.end(); ++rit) {
    auto& cols = (*rit)->Cols;
    auto it = std::find_if(cols.begin(), cols.end(), [Window](TkxDockCol* c) { return c->BarControl == Window; });
    if (it == cols.end()) continue;
    delete *it;
    cols.erase(it);
    if (cols.empty()) {
      delete *rit;
      FRows.erase(rit);
    } else {
      StoreRowSharing(int(rit - FRows.begin()));
    }
    // The erase calls above make the iterators unusable, so the loop must end here.
    break;
  }
  if (Relayout) UpdateDock();
}

// The bars of a row that one joined or left store whether they are alone in
// it: one that does not move stores nothing else, and would be written with
// the row it had. Not while stored places are being read or the bars made
// with the form's window, whose rows are still being filled; not for the
// bar being dragged, which stores its place when let go.
void TkxDockControl::StoreRowSharing(int Row) {
  TkxBars* bars = FBarManager ? FBarManager->Bars() : nullptr;
  if (!bars || bars->Locked() || FBarManager->WindowCreating() || Row < 0 || Row >= RowCount()) return;
  const auto& cols = FRows[std::size_t(Row)]->Cols;
  for (TkxDockCol* c : cols)
    if (c->BarControl && c->BarControl->Bar() && !c->BarControl->DragMode())
      c->BarControl->Bar()->SetOneOnRow(cols.size() == 1);
}

void TkxDockControl::MoveBar(TkxBarControl* Window, const TPoint& ScreenPoint) {
  // No layout in between, or the site would shrink and grow again at each step of a drag. DockBar
  // therefore looks for the row among the rows as they are without this bar.
  UndockBar(Window, false);
  DockBar(Window, ScreenPoint, true);
  if (NeedsDoubleBuffering()) {
    FreeBackgroundCache();
    RepaintBars();
  }
}

// ---- geometry ----

TRect TkxDockControl::GetDockZone() const {
  TRect r = BoundsRect();
  if (Parent()) {
    // The bounds are in the parent's coordinates, while drop points are on the screen.
    TPoint tl = Parent()->ClientToScreen(TPoint{r.left, r.top});
    r = TRect{tl.x, tl.y, tl.x + r.Width(), tl.y + r.Height()};
  }
  if (Horizontal()) {
    r.top -= kDropMargin;
    r.bottom += kDropMargin;
    r.left -= kDropMargin;
    r.right += kDropMargin;
  } else {
    // Widened across only. A vertical site 26 wide and 500 high at the screen's origin reaches
    // from -23 to 49 sideways but still from 0 to 500 in height.
    r.left -= kDropMargin;
    r.right += kDropMargin;
  }
  return r;
}

TRect TkxDockControl::GetRowRect(int Row) const {
  if (Row < 0 || Row >= RowCount()) return TRect{};
  auto thickness = [this](int i) {
    int t = 0;
    // Uses the windows' present sizes, so the result changes as a layout pass resizes them. Empty
    // rows have thickness 0.
    for (TkxDockCol* c : FRows[std::size_t(i)]->Cols)
      if (c->BarControl) t = std::max(t, Horizontal() ? c->BarControl->Height() : c->BarControl->Width());
    return t;
  };
  TRect client = const_cast<TkxDockControl*>(this)->ClientRect();
  bool far = DockingStyle() == dsRight || DockingStyle() == dsBottom;
  bool moving = FBarManager && FBarManager->Bars() && FBarManager->Bars()->Moving();
  int start = 0;
  // While a bar is dragged, right and bottom sites measure from their far edge. With a client
  // height of 60 and rows of 26 and 30, row 0 starts at 60 - 30 - 26 = 4 instead of 0.
  if (far && moving) {
    int extent = Horizontal() ? client.Height() : client.Width();
    start = extent;
    for (int i = RowCount() - 1; i >= Row; --i) start -= thickness(i);
  } else {
    for (int i = 0; i < Row; ++i) start += thickness(i);
  }
  int t = thickness(Row);
  if (Horizontal()) return TRect{0, start, client.Width(), start + t};
  return TRect{start, 0, start + t, client.Height()};
}

// Splits a row into three bands across: part 0 means this row, part 1 a new row after it, part 2
// the row that follows. Boundary -1 and RowCount() stand for margins of kDropMargin before the
// first and after the last row.
void TkxDockControl::GetRowZone(int Boundary, int Part, int& From, int& To) const {
  int q, p;
  bool far = DockingStyle() == dsRight || DockingStyle() == dsBottom;
  TRect client = const_cast<TkxDockControl*>(this)->ClientRect();
  int extent = Horizontal() ? client.Height() : client.Width();
  int size = GetClientSize();
  if (Boundary < 0) {
    q = far ? extent - size - kDropMargin : -kDropMargin;
    p = q + kDropMargin;
  } else if (Boundary >= RowCount()) {
    q = far ? extent : size;
    p = q + kDropMargin;
  } else {
    TRect r = GetRowRect(Boundary);
    q = Horizontal() ? r.top : r.left;
    p = Horizontal() ? r.bottom : r.right;
  }
  // For a row from 0 to 26 the strip is 9 to 14, or 12 to 17 on a far site, which mirrors it so
  // that the 9 pixels lie at the site's outer edge.
  int m = far ? p - 14 : q + 9;
  switch (Part) {
    case 0: From = q; To = m; break;
    case 1: From = m; To = m + kJoinStrip; break;
    default: From = m + kJoinStrip; To = p; break;
  }
}

void TkxDockControl::GetRowAtPoint(const TPoint& ScreenPoint, int& Row, bool& NewRow) const {
  if (RowCount() == 0) {
    Row = 0;
    NewRow = true;
    return;
  }
  TPoint local = const_cast<TkxDockControl*>(this)->ScreenToClient(ScreenPoint);
  int across = Horizontal() ? local.y : local.x;
  // The first band holding the point wins. That matters for rows thinner than 14 pixels, where a
  // strip can reach into the next row.
  for (int b = -1; b <= RowCount(); ++b)
    for (int part = 0; part < 3; ++part) {
      int from, to;
      GetRowZone(b, part, from, to);
      if (across < from || across >= to) continue;
      Row = part == 0 ? b : b + 1;
      NewRow = part == 1;
      // The outer part of the margin before the first row would give row -1; it means a new first
      // row.
      if (Row < 0) {
        Row = 0;
        NewRow = true;
      }
      if (Row >= RowCount()) NewRow = true;
      return;
    }
  NewRow = true;
  // Beyond all bands the bar still gets a row of its own, at the start or at the end.
  Row = across < GetClientSize() ? 0 : RowCount();
}

int TkxDockControl::GetColIndexAtPoint(int Row, const TPoint& ScreenPoint) const {
  if (Row < 0 || Row >= RowCount() || FRows[std::size_t(Row)]->Cols.empty()) return 0;
  TPoint local = const_cast<TkxDockControl*>(this)->ScreenToClient(ScreenPoint);
  TkxBars* bars = FBarManager ? FBarManager->Bars() : nullptr;
  if (bars && bars->Moving() && bars->MovingWindow() && !bars->MovingWindow()->PlacingFromStoredValues()) {
    TPoint g = bars->MovingWindow()->GrabPoint();
    // While dragging, the bar's start is compared, not the cursor. With the cursor at 300 and a
    // grab point of 40, 260 is compared: among bars stored at 0, 200 and 260 the result is index
    // 2.
    if (Horizontal()) local.x -= g.x;
    else local.y -= g.y;
  }
  int along = Horizontal() ? local.x : local.y;
  const auto& cols = FRows[std::size_t(Row)]->Cols;
  for (int i = 0; i < int(cols.size()); ++i) {
    TkxBar* bar = cols[std::size_t(i)]->BarControl ? cols[std::size_t(i)]->BarControl->Bar() : nullptr;
    int stored = bar ? (Horizontal() ? bar->DockedLeft() : bar->DockedTop()) : 0;
    // Compares the stored places, not the present ones, so bars that were pushed aside to fit keep
    // their order.
    if (stored >= along) return i;
  }
  return int(cols.size());
}

// The reverse of GetRowAtPoint: moves the point across to where that method would answer with this
// row, and leaves its coordinate along the row alone.
void TkxDockControl::GetRowMiddlePoint(int Row, bool OneOnRow, TPoint& ScreenPoint) const {
  // Behind the last row both kinds of band lead to a new row, so the wider range can be used.
  if (OneOnRow && Row == RowCount()) OneOnRow = false;
  int from, to;
  if (OneOnRow) {
    // The strip that makes a new row at Row lies inside the row before it.
    GetRowZone(Row - 1, 1, from, to);
  } else {
    int f2, t2, f0, t0;
    GetRowZone(Row - 1, 2, f2, t2);
    GetRowZone(Row, 0, f0, t0);
    // the two halves are made equally long when the upper one is the longer
    from = t2 - f2 > t0 - f0 ? t2 - (t0 - f0) : f2;
    to = t0;
  }
  // For two near rows of 26 and Row 1, the halves 14 to 26 and 26 to 35 are cut to 17 to 35. The
  // middle, 26, falls in part 0 of row 1.
  int middle = (from + to) / 2;
  TPoint local = const_cast<TkxDockControl*>(this)->ScreenToClient(ScreenPoint);
  if (Horizontal()) local.y = middle;
  else local.x = middle;
  ScreenPoint = const_cast<TkxDockControl*>(this)->ClientToScreen(local);
}

// ---- layout ----

void TkxDockControl::CalcRowLayout(int RowIndex) {
  TkxDockRow* row = FRows[std::size_t(RowIndex)];
  // Empty rows exist while stored places are being filled in. In the others, each column must have
  // a window with a bar, as the code below does not test for it.
  if (row->Cols.empty()) return;
  bool horz = Horizontal();
  TkxBarDockingStyle style = DockingStyle();
  int L = ClientExtent();
  struct Info {
    TkxBarControl* W = nullptr;
    int frameAlong = 0, frameAcross = 0, min = 0, full = 0, len = 0, pos = 0, depth = 0;
    bool trunc = false, wraps = false;
  };
  std::vector<Info> info(row->Cols.size());
  int total = 0;
  for (std::size_t i = 0; i < row->Cols.size(); ++i) {
    Info& in = info[i];
    in.W = row->Cols[i]->BarControl;
    TkxBar* bar = in.W->Bar();
    // What the last layout shortened is undone before measuring, or the full length would come out
    // too small.
    in.W->SetTruncated(false);
    bar->ItemLinks()->SetRecentItemCount(-1);
    in.frameAlong = horz ? bar->GetNonClientWidth(style) : bar->GetNonClientHeight(style);
    in.frameAcross = horz ? bar->GetNonClientHeight(style) : bar->GetNonClientWidth(style);
    in.min = in.W->MinLength(style) + in.frameAlong;
    in.full = in.W->FullLength(style) + in.frameAlong;
    if (!in.W->IsMarkVisible() && in.min != in.full) in.min += kMarkRoom;
    in.wraps = in.W->IsMultiLine();
    total += in.full;
  }
  auto depthFor = [&](Info& in, int len) {
    // The frame is taken off before the items are measured and its other dimension added back
    // after. Callers settle in.trunc first, because it is passed into the measurement.
    TSize s = in.W->SizeForLength(style, len - in.frameAlong, in.trunc);
    return (horz ? s.cy : s.cx) + in.frameAcross;
  };
  // Rows are laid out in order, so this start normally includes the new thickness of the rows
  // before.
  TRect band = GetRowRect(RowIndex);
  int bandStart = horz ? band.top : band.left;
  TkxBar* firstBar = info[0].W->Bar();
  if (firstBar->WholeRow()) {
    Info& in = info[0];
    in.pos = 0;
    // A whole-row bar takes the site's full length; other bars in its row are put behind the end,
    // at L.
    in.len = std::max(L, in.min);
    in.trunc = !(in.wraps || in.len >= in.full);
    in.depth = depthFor(in, in.len);
    for (std::size_t i = 1; i < info.size(); ++i) {
      info[i].pos = L;
      info[i].len = info[i].min;
      info[i].depth = depthFor(info[i], info[i].len);
    }
  } else if (L < total) {
    // Too little room: bars are placed from last to first, and R is the end of the room still
    // free. For L 300 and two bars of minimum 60, full 200, the second wishing for 150: it gets
    // 150 to 300, the first 0 to 150, both truncated.
    int R = L;
    for (int i = int(info.size()) - 1; i >= 0; --i) {
      Info& in = info[std::size_t(i)];
      TkxDockCol* col = row->Cols[std::size_t(i)];
      int want = horz ? col->Pos.x : col->Pos.y;
      int before = 0, beforeFull = 0;
      for (int j = 0; j < i; ++j) {
        before += info[std::size_t(j)].min;
        beforeFull += info[std::size_t(j)].full;
      }
      // The wish may not go below the minimal lengths of the bars before it, so they still fit,
      // nor beyond their full lengths, which would leave a gap.
      want = std::clamp(want, before, std::max(before, beforeFull));
      TkxBars* bars = FBarManager->Bars();
      // A bar behind the dragged one moves up to it. If the dragged bar starts at 20 with full
      // length 100, a neighbour wishing for 150 is set to 120, and its Pos keeps that value.
      if (i > 0 && bars->Moving() && row->Cols[std::size_t(i - 1)]->BarControl == bars->MovingWindow()) {
        TkxDockCol* prev = row->Cols[std::size_t(i - 1)];
        int prevPos = std::max(int(horz ? prev->Pos.x : prev->Pos.y), before - info[std::size_t(i - 1)].min);
        int end = prevPos + info[std::size_t(i - 1)].full;
        if (end < want) {
          want = end;
          if (horz) col->Pos.x = end;
          else col->Pos.y = end;
        }
      }
      int space = R - want;
      if (space < in.full) {
        in.trunc = !(in.wraps || in.min == in.full);
        in.len = std::max(in.min, space);
      } else {
        in.len = in.full;
      }
      // The first bar takes all room left, so the row starts without a gap.
      if (i == 0) in.len = std::max(in.len, R);
      in.depth = depthFor(in, in.len);
      // If even the minimal lengths do not fit, the lower bound wins and the row runs past the
      // site's end.
      in.pos = std::clamp(R - in.len, before, std::max(before, beforeFull));
      R -= in.len;
    }
  } else {
    // Enough room: each bar has its full length and keeps its wish unless it would reach into the
    // next one. For L 500 and two bars of 200 wishing for 0 and 400, the second moves back to 300.
    int R = L;
    for (int i = int(info.size()) - 1; i >= 0; --i) {
      Info& in = info[std::size_t(i)];
      TkxDockCol* col = row->Cols[std::size_t(i)];
      in.len = in.full;
      in.depth = depthFor(in, in.len);
      int stored = horz ? col->Pos.x : col->Pos.y;
      in.pos = stored + in.len > R ? R - in.len : stored;
      int fullBefore = 0;
      for (int j = 0; j < i; ++j) fullBefore += info[std::size_t(j)].full;
      // Leaves room for the bars before at full length, so they cannot be pushed below 0.
      in.pos = std::max(in.pos, fullBefore);
      R = in.pos;
    }
  }
  // Runs after the positions are set, from first to last, because a bar using the rest space
  // stretches from the end of the bar before it to the start of the next, or to L.
  for (std::size_t i = 0; i < info.size(); ++i) {
    Info& in = info[i];
    if (!in.W->Bar()->UseRestSpace()) continue;
    in.pos = i == 0 ? 0 : info[i - 1].pos + info[i - 1].len;
    int end = i + 1 < info.size() ? info[i + 1].pos : L;
    in.len = std::max(end - in.pos, in.min);
    in.depth = depthFor(in, in.len);
  }
  Info& last = info.back();
  // A truncated last bar takes what is left up to the site's end.
  if (last.trunc) {
    last.len = std::max(L - last.pos, last.min);
    last.depth = depthFor(last, last.len);
  }
  int depth = 0;
  // All bars of a row get the depth of the deepest, so their far edges line up.
  for (Info& in : info) depth = std::max(depth, in.depth);
  for (Info& in : info) {
    in.W->SetTruncated(in.trunc);
    TRect b = horz ? TRect{in.pos, bandStart, in.pos + in.len, bandStart + depth}
                   : TRect{bandStart, in.pos, bandStart + depth, in.pos + in.len};
    if (style == dsRight || style == dsBottom) {
      // the bars keep their own rows' far edge while the site changes
    }
    TRect old = in.W->BoundsRect();
    if (!(old == b)) {
      in.W->SetBounds(b.left, b.top, b.Width(), b.Height());
      // a window whose handle is not made (again) yet hears of no move
      if (!in.W->HandleAllocated()) in.W->StoreBarPosition();
    }
    // Needed even when the bounds stayed the same, as the truncation may have changed which items
    // show.
    in.W->CalcControlsPositions();
  }
}

void TkxDockControl::CalcLayout() {
  // While stored places are being read the rows are incomplete, so nothing is laid out.
  if (RowCount() == 0 || !FBarManager || !FBarManager->Bars() || FBarManager->Bars()->Locked()) return;
  TCustomForm* form = GetOwnerForm();
  if (form && form->ComponentState().Contains(csDestroying)) return;
  if (!FBarManager->IsDesigning() && HandleAllocated() && Parent())
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Each SetBounds on a bar would otherwise ask for an alignment of its own. The catch block keeps
  // the calls paired when a row fails.
  DisableAlign();
  try {
    for (int i = 0; i < RowCount(); ++i) CalcRowLayout(i);
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
  Invalidate();
}

// Sets the size across from the rows and tells whether it changed, which decides whether
// UpdateDock makes another pass.
bool TkxDockControl::UpdateSize() {
  int v = GetSize();
  TkxBarDockingStyle s = DockingStyle();
  bool changed = false;
  if (s == dsLeft || s == dsRight) {
    if (Width() != v) {
      changed = true;
      // The right edge stays put: a site at 770, 30 wide, that grows to 56 moves to 744. Bottom
      // sites do the same with their lower edge.
      int left = s == dsRight ? Left() + Width() - v : Left();
      SetBounds(left, Top(), v, Height());
    }
  } else if (Height() != v) {
    changed = true;
    int top = s == dsBottom ? Top() + Height() - v : Top();
    SetBounds(Left(), top, Width(), v);
  }
  if (!changed) return false;
  TCustomkxBarControl* head = kxBarGetActiveBarControl();
  // A changed site can move the bar an open menu hangs on, so the menu is closed below, unless its
  // window holds the mouse capture.
  if (!head || GetCapture() == (head->HandleAllocated() ? head->Handle() : nullptr)) return true;
  TkxBarControl* root = kxBarGetRootToolbar(head);
  bool concerns = !root;
  if (root) {
    concerns = root->BarManager() == FBarManager ||
               (root->BarManager() && FBarManager && root->BarManager()->OwnerForm() == FBarManager->OwnerForm());
    // A user-placed site that changes size does not close a menu opened from a bar on a main site.
    if (!IsMain() && root->DockControl() && root->DockControl()->IsMain()) concerns = false;
  }
  if (concerns) head->CloseChain();
  return true;
}

void TkxDockControl::UpdateDock() {
  // The entry to the layout. A call while updates are locked is dropped, not remembered, so
  // whoever unlocks must ask again. FInLayout turns away the calls that the moves below cause.
  if (!FBarManager || FInLayout || FBarManager->LockedUpdate() || FBarManager->IsDestroying()) return;
  TCustomForm* form = GetOwnerForm();
  if (form && form->ComponentState().Contains(csDestroying)) return;
  FInLayout = true;
  try {
    // A site that grew or shrank for its rows lays them out again: a window
    // the pass sized (a bar just docked keeps the size of its old place until
    // then) gives its row another thickness, and the rows that a drag lays
    // from the site's far edge lie where its new extent puts that edge.
    for (int pass = 0; pass < 3; ++pass) {
      CalcLayout();
      // Ends when the size holds. The limit of three passes stops sizes that keep changing each
      // other.
      if (!UpdateSize()) break;
    }
  } catch (...) {
    FInLayout = false;
    throw;
  }
  FInLayout = false;
}

void TkxDockControl::RecreateFrame() {
  if (!HandleAllocated()) return;
  // Windows works out the client area again only on this flag, so a border switched on or off
  // would otherwise not show. Without a handle there is no frame to refresh.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (TkxDockRow* r : FRows)
    for (TkxDockCol* c : r->Cols)
      if (c->BarControl) c->BarControl->FrameChanged();
  UpdateDock();
}

// ===========================================================================
// TkxBarDockControl

TkxBarDockControl::TkxBarDockControl(TComponent* AOwner) : TkxDockControl(AOwner) {
  SetAlign(alTop);
  SetBounds(0, 0, 100, DesignMinimum());
}

TkxBarDockingStyle TkxBarDockControl::BarDockingStyle() const {
  switch (FDockAlign) {
    case dalBottom: return dsBottom;
    case dalLeft: return dsLeft;
    case dalRight: return dsRight;
    default: return dsTop;
  }
}

void TkxBarDockControl::SetDockAlign(TkxBarDockAlign Value) {
  if (Value == FDockAlign) return;
  static const TAlign aligns[5] = {alNone, alTop, alBottom, alLeft, alRight};
  TkxBarManager* m = FBarManager;
  // The earlier state is remembered, so a lock taken by a caller stays in place afterwards.
  bool saved = m ? m->LockedUpdate() : false;
  if (m) m->LockUpdate(true);
  // Collected first, so that the later calls on the windows do not depend on the rows staying as
  // they are.
  std::vector<TkxBarControl*> windows;
  for (TkxDockRow* r : FRows)
    for (TkxDockCol* c : r->Cols)
      if (c->BarControl) windows.push_back(c->BarControl);
  try {
    FDockAlign = Value;
    // The windows are given the style by value, because DockingStyle() reads the alignment, which
    // is still the old one here.
    for (TkxBarControl* w : windows) w->SetDockingStyle(BarDockingStyle());
    SetAlign(aligns[Value]);
  } catch (...) {
    if (m) m->LockUpdate(saved);
    for (TkxBarControl* w : windows) w->Rebuild();
    if (Parent()) Parent()->Invalidate();
    throw;
  }
  if (m) m->LockUpdate(saved);
  for (TkxBarControl* w : windows) w->Rebuild();
  if (Parent()) Parent()->Invalidate();
}

void TkxBarDockControl::SetAllowZeroSizeInDesignTime(bool Value) {
  FAllowZeroSizeInDesignTime = Value;
  // Only an empty site's size depends on this setting, and it has no bars to lay out, so
  // UpdateSize is enough.
  if (RowCount() == 0 && !ComponentState().Contains(csLoading)) UpdateSize();
}

int TkxBarDockControl::DesignMinimum() const {
  // Three pixels keep an empty site visible on the form being designed; at run time it vanishes.
  return ComponentState().Contains(csDesigning) && !FAllowZeroSizeInDesignTime ? 3 : 0;
}

void TkxBarDockControl::BarManagerChanged() {
  TkxDockControl::BarManagerChanged();
  // The colour and the frame both depend on the manager, but a site being destroyed must not start
  // a new layout.
  if (ComponentState().Contains(csDestroying)) return;
  UpdateColor();
  RecreateFrame();
}

bool TkxBarDockControl::CanDocking(TkxBar* Bar) const {
  if (!TkxDockControl::CanDocking(Bar)) return false;
  TkxBarControl* w = Bar ? Bar->Control() : nullptr;
  // A site can lie inside the bar's own window; docking there would make that window a child of
  // its own descendant.
  if (w && w->HandleAllocated() && HandleAllocated() && IsChild(w->Handle(), const_cast<TkxBarDockControl*>(this)->Handle()))
    return false;
  return true;
}

void TkxBarDockControl::UpdateColor() {
  // A colour set for this site goes before the manager's.
  if (FUseOwnColor) return;
  TkxDockControl::UpdateColor();
  FUseOwnColor = false;
}

int TkxBarDockControl::GetClientSize() const {
  bool locked = FBarManager && FBarManager->Bars() && FBarManager->Bars()->Locked();
  // Keeps the present size while the rows are incomplete, or the site would collapse during
  // loading.
  if (ComponentState().Contains(csLoading) || locked) return ClientExtentAcross();
  int v = TkxDockControl::GetClientSize();
  // An empty site in the designer yields 3, the same client size WMSize3 holds it to.
  return v == 0 ? DesignMinimum() : v;
}

int TkxBarDockControl::ClientExtentAcross() const {
  TRect r = const_cast<TkxBarDockControl*>(this)->ClientRect();
  return Horizontal() ? r.Height() : r.Width();
}

bool TkxBarDockControl::GetSunkenBorder() const {
  return FUseOwnSunkenBorder ? FOwnSunkenBorder : TkxDockControl::GetSunkenBorder();
}

TCustomForm* TkxBarDockControl::GetOwnerForm() const {
  // The form the site stands on goes first; the manager's form serves while it has none.
  if (TCustomForm* f = GetParentForm(const_cast<TkxBarDockControl*>(this))) return f;
  return TkxDockControl::GetOwnerForm();
}

void TkxBarDockControl::SetSunkenBorder(bool Value) {
  // Compared with the value in effect, so setting what the manager already gives leaves the site
  // following the manager.
  if (Value == GetSunkenBorder()) return;
  FOwnSunkenBorder = Value;
  FUseOwnSunkenBorder = true;
  RecreateFrame();
}

void TkxBarDockControl::SetUseOwnSunkenBorder(bool Value) {
  if (Value == FUseOwnSunkenBorder) return;
  if (Value) {
    // Takes over the value in effect, so switching this on changes nothing visible and needs no
    // new frame.
    FOwnSunkenBorder = GetSunkenBorder();
    FUseOwnSunkenBorder = true;
  } else {
    bool before = GetSunkenBorder();
    FUseOwnSunkenBorder = false;
    if (before != GetSunkenBorder()) RecreateFrame();
  }
}

void TkxBarDockControl::SetUseOwnColor(bool Value) {
  if (Value == FUseOwnColor) return;
  FUseOwnColor = Value;
  // Switching the own colour off returns to the manager's at once; switching it on keeps the
  // present one.
  if (!Value) UpdateColor();
}

void TkxBarDockControl::SetDockColor(TColor Value) {
  if (Value == Color()) return;
  SetColor(Value);
  bool locked = FBarManager && FBarManager->Bars() && FBarManager->Bars()->Locked();
  // A colour set by hand becomes the site's own. One set while loading or while stored places are
  // read does not set the flag.
  if (!ComponentState().Contains(csLoading) && !locked) FUseOwnColor = true;
}

void TkxBarDockControl::SetDockParentColor(bool Value) {
  if (Value == ParentColor()) return;
  SetParentColor(Value);
  bool locked = FBarManager && FBarManager->Bars() && FBarManager->Bars()->Locked();
  // Following the parent's colour is also a choice of this site, so it is marked like a colour and
  // UpdateColor leaves it alone.
  if (!ComponentState().Contains(csLoading) && !locked) FUseOwnColor = true;
}
