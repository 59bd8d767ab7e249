/*
 * Turns mouse drags in a table view into column moves, grouping changes and new column or row
 * sizes. Init takes the dragged column or row from the hit test, Update records the starting
 * state, DragAndDrop follows the mouse, and EndDragAndDrop applies the result when the drop is
 * accepted. Column moves keep a destination kind and an owned zone, which decide both the arrows
 * and the final change. Sizing keeps a destination point, from which the current size and an
 * inverted mark line are derived. Both families mark themselves dirty before they change that
 * state.
 */
#include "grid/uxgridmoving.h"

#include <algorithm>

#include "grid/uxgridcolumns.h"
#include "grid/uxgridheader.h"
#include "grid/uxgridtablecustom.h"
#include "grid/uxgridtablelayout.h"
#include "grid/uxgridtableview.h"
#include "platform/classes/classes.h"

// ---------------------------------------------------------------------------
// table moving objects

TuxCustomGridTableController* TuxCustomGridTableMovingObject::TableController() const {
  return static_cast<TuxCustomGridTableController*>(Controller());
}

TuxCustomGridCustomizationForm* TuxCustomGridTableMovingObject::CustomizationForm() const {
  return Controller()->CustomizationForm();
}

void TuxCustomGridTableMovingObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  TuxCustomGridMovingObject::DragAndDrop(P, Accepted);
  TableController()->CheckScrollOnItemMoving(P);
}

TuxCustomGridTableItemMovingObject::~TuxCustomGridTableItemMovingObject() {
  delete FDestZone;
  FDestZone = nullptr;
}

// The object is marked dirty while the old kind is still in place, and an unchanged kind leaves it
// untouched, so mouse moves within one container cause no redraw through this setter.
void TuxCustomGridTableItemMovingObject::SetDestItemContainerKind(int Value) {
  if (Value == FDestItemContainerKind) return;
  SetDirty(true);
  FDestItemContainerKind = Value;
}

void TuxCustomGridTableItemMovingObject::SetDestZone(TuxGridItemContainerZone* Value) {
  // Ownership has already passed to this method, so a duplicate zone is freed here. Hovering over
  // one gap between items creates a new zone object on each mouse move, and this test keeps that
  // from counting as a change.
  if (TuxGridItemContainerZone::Equal(Value, FDestZone)) {
    delete Value;
    return;
  }
  // Equal is false for two nulls, so moving about outside the containers needs its own test to
  // avoid marking the object dirty.
  if (!Value && !FDestZone) return;
  SetDirty(true);
  delete FDestZone;
  FDestZone = Value;
}

namespace {
// A null form or a form of another type gives null, so the callers handle a closed form and one
// without an items list in the same way.
TuxCustomGridTableItemsListBox* FormItemsListBox(TuxCustomGridCustomizationForm* Form) {
  auto* F = dynamic_cast<TuxCustomGridTableCustomizationForm*>(Form);
  return F ? F->ItemsListBox() : nullptr;
}
}  // namespace

TCustomListBox* TuxCustomGridTableItemMovingObject::GetCustomizationFormListBox() {
  TuxCustomGridTableItemsListBox* L = FormItemsListBox(CustomizationForm());
  return L ? L->GetInnerListBox() : nullptr;
}

void TuxCustomGridTableItemMovingObject::PaintCustomizationFormItem(TuxCanvas* Canvas, const TRect& R,
                                                                    TObject* AItem) {
  if (TuxCustomGridTableItemsListBox* L = FormItemsListBox(CustomizationForm())) L->PaintDragItem(Canvas, R, AItem);
}

void TuxCustomGridTableItemMovingObject::Update() {
  // The start of the drag: the open form shows the page of hidden items.
  if (auto* F = dynamic_cast<TuxCustomGridTableCustomizationForm*>(CustomizationForm())) F->ActivatePage(F->ItemsPage());
  // The moved item is known to the controller while the drag lasts.
  TableController()->MovingItem = static_cast<TuxCustomGridTableItem*>(Item);
  TuxCustomGridTableMovingObject::Update();
}

void TuxCustomGridTableItemMovingObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  int Kind = uxgccNone;
  TuxGridItemContainerZone* Zone = nullptr;
  // The results go through three stages: the virtual calculation proposes a kind and a zone, the
  // zone is handed to SetDestZone, and the virtual check may still turn the kind into uxgccNone.
  // The zone is stored before that check, so a refused kind can coexist with a zone that is not
  // null.
  CalculateDestParams(ViewInfo()->GetHitTest(P), Kind, Zone);
  SetDestZone(Zone);
  // This keeps the kind under the mouse before the check can refuse it. EndDragAndDrop of the
  // column header object reads it to learn whether the mouse was last over the customization form.
  LastDestItemContainerKind = Kind;
  CheckDestItemContainerKind(Kind);
  SetDestItemContainerKind(Kind);
  Accepted = Kind != uxgccNone;
  TuxCustomGridTableMovingObject::DragAndDrop(P, Accepted);
}

void TuxCustomGridTableItemMovingObject::EndDragAndDrop(bool Accepted) {
  TuxCustomGridTableMovingObject::EndDragAndDrop(Accepted);
  TableController()->MovingItem = nullptr;
}

// This gives the base answer, which knows the customization form only and never produces a zone. A
// null hit test counts as no destination. Derived classes call it first and look at their own
// containers when it leaves uxgccNone.
void TuxCustomGridTableItemMovingObject::CalculateDestParams(TuxCustomGridHitTest* HitTest, int& Kind,
                                                             TuxGridItemContainerZone*& Zone) {
  Kind = HitTest && HitTest->GetHitTestCode() == 2 ? uxgccCustomizationForm : uxgccNone;
  Zone = nullptr;
}

void TuxCustomGridTableItemMovingObject::CheckDestItemContainerKind(int& Kind) {
  // An item that came from the form may be dropped back on it without further conditions; an item
  // from elsewhere must be removable from its source.
  if (SourceItemContainerKind != uxgccCustomizationForm && Kind == uxgccCustomizationForm && !CanRemove())
    Kind = uxgccNone;
}

// ---------------------------------------------------------------------------
// column header moving object

TuxGridColumn* TuxGridColumnHeaderMovingObject::Column() const { return static_cast<TuxGridColumn*>(Item); }

TuxGridTableView* TuxGridColumnHeaderMovingObject::TableView() const {
  return static_cast<TuxGridTableView*>(GridView());
}

TuxGridTableViewInfo* TuxGridColumnHeaderMovingObject::TableViewInfo() const {
  return static_cast<TuxGridTableViewInfo*>(ViewInfo());
}

// The hit test is cast without a check, so this object may be started only from a column hit test.
// Item must be set here because Update later passes it to the controller as the moving item.
void TuxGridColumnHeaderMovingObject::Init(const TPoint& P, TuxCustomGridHitTest* HitTest) {
  TuxCustomGridTableItemMovingObject::Init(P, HitTest);
  auto* H = static_cast<TuxCustomGridColumnHitTest*>(HitTest);
  Item = H->Column;
  SourceItemContainerKind = H->ColumnContainerKind;
}

// Leaving the group-by box means ungrouping, so it depends on CanGroup. Leaving the header means
// hiding, which needs a hideable column and either an open customization form or the item hiding
// option. For a column dragged from the form the answer is false.
bool TuxGridColumnHeaderMovingObject::CanRemove() {
  if (SourceItemContainerKind == uxgccGroupByBox) return Column()->CanGroup();
  return SourceItemContainerKind == uxgccHeader && Column()->CanHide() &&
         (CustomizationForm() != nullptr || TableView()->OptionsCustomize()->ItemHiding());
}

void TuxGridColumnHeaderMovingObject::CalculateDestParams(TuxCustomGridHitTest* HitTest, int& Kind,
                                                          TuxGridItemContainerZone*& Zone) {
  TuxCustomGridTableItemMovingObject::CalculateDestParams(HitTest, Kind, Zone);
  if (Kind != uxgccNone) return;
  const TPoint P = CurMousePos();
  // The group-by box is asked before the header, and the first container with a zone at the mouse
  // position wins. Either pointer may be null, and a negative index means that the point lies in
  // no zone of that container.
  TuxGridColumnContainerViewInfo* Containers[2] = {TableViewInfo()->GroupByBoxViewInfo(),
                                                   TableViewInfo()->HeaderViewInfo()};
  for (TuxGridColumnContainerViewInfo* C : Containers) {
    if (!C) continue;
    const int Index = C->GetItemZoneIndex(P);
    if (Index < 0) continue;
    Kind = C->GetKind();
    // The caller receives ownership of this zone; DragAndDrop passes it on to SetDestZone.
    Zone = new TuxGridItemContainerZone(Index);
    return;
  }
}

void TuxGridColumnHeaderMovingObject::CheckDestItemContainerKind(int& Kind) {
  if (Kind == uxgccGroupByBox && !Column()->CanGroup()) Kind = uxgccNone;
  TuxCustomGridTableItemMovingObject::CheckDestItemContainerKind(Kind);
}

// The rectangle stays empty without a zone, and also when the kind is neither the box nor the
// header, as after CheckDestItemContainerKind has refused a kind whose zone was already stored.
void TuxGridColumnHeaderMovingObject::GetArrowAreaBounds(TuxGridArrowKind, TRect& R) {
  R = TRect{};
  if (!DestZone()) return;
  const int Index = DestZone()->ItemIndex;
  if (DestItemContainerKind() == uxgccGroupByBox) {
    TuxGridGroupByBoxViewInfo* Box = TableViewInfo()->GroupByBoxViewInfo();
    const int N = Box->Count();
    if (Index != N) {
      R = Box->Items(Index)->Bounds;
      R.left -= 2;
      if (Index > 0) OffsetRect(&R, 0, -(Box->ItemHeight() / 2 / 2));
    } else if (N > 0) {
      const TRect L = Box->Items(N - 1)->Bounds;
      R = TRect{L.right + 2, L.top, L.right + 2, L.bottom};
    } else {
      R = Box->Bounds;
      R.left += 6;
      R.top += 8;
      R.bottom -= 8;
    }
  } else if (DestItemContainerKind() == uxgccHeader) {
    TuxGridHeaderViewInfo* Header = TableViewInfo()->HeaderViewInfo();
    const int N = Header->Count();
    // A zone index equal to the item count means the place after the last header, shown as a
    // zero-width line on that header's right edge. With no headers at all, the whole header area
    // is used.
    if (Index < N)
      R = Header->Items(Index)->Bounds;
    else if (N > 0) {
      const TRect L = Header->Items(N - 1)->Bounds;
      R = TRect{L.right, L.top, L.right, L.bottom};
    } else
      R = Header->Bounds;
  }
}

// The base result keeps its vertical range, while the horizontal range is replaced by the view's
// client area.
void TuxGridColumnHeaderMovingObject::GetArrowsClientRect(TRect& R) {
  TuxCustomGridTableItemMovingObject::GetArrowsClientRect(R);
  const TRect C = ViewInfo()->ClientBounds();
  R.left = C.left;
  R.right = C.right;
}

// The result is null for a column dragged from the customization form, and for a group index that
// has no matching item in the group-by box.
TuxCustomGridCellViewInfo* TuxGridColumnHeaderMovingObject::GetSourceCell() {
  if (SourceItemContainerKind == uxgccHeader) return TableViewInfo()->HeaderViewInfo()->FindItem(Column());
  if (SourceItemContainerKind == uxgccGroupByBox) {
    TuxGridGroupByBoxViewInfo* Box = TableViewInfo()->GroupByBoxViewInfo();
    const int G = Column()->GroupIndex();
    return G >= 0 && G < Box->Count() ? Box->Items(G) : nullptr;
  }
  return nullptr;
}

bool TuxGridColumnHeaderMovingObject::IsValidDestination() {
  if (!DestZone()) return false;
  const int Index = DestZone()->ItemIndex;
  if (DestItemContainerKind() == uxgccHeader) {
    if (SourceItemContainerKind == uxgccGroupByBox) return true;
    const int V = Column()->VisibleIndex();
    // The zones on both sides of the column leave it where it is. For visible index 2, zone 2 is
    // just before the column and zone 3 just after it, so neither is a move. The group-by box test
    // below works the same way with the group index.
    return Index != V && Index != V + 1;
  }
  if (DestItemContainerKind() == uxgccGroupByBox) {
    const int G = Column()->GroupIndex();
    return Index != G && Index != G + 1;
  }
  return false;
}

// A column that is not yet in the destination container skips the neighbour test. With a group
// index of -1, for instance, IsValidDestination would reject zone 0, because it equals -1 + 1, and
// the column could not be placed first.
bool TuxGridColumnHeaderMovingObject::CanShowArrows() {
  if (DestItemContainerKind() == uxgccHeader) return !Column()->Visible() || IsValidDestination();
  if (DestItemContainerKind() == uxgccGroupByBox) return Column()->GroupIndex() < 0 || IsValidDestination();
  return false;
}

// Translates a zone among the visible columns into an index among all columns, hidden ones
// included. DestZone must not be null; CalculateDestParams sets the header kind only together with
// a zone.
void TuxGridColumnHeaderMovingObject::ChangeColumnPosition() {
  TuxGridTableView* V = TableView();
  const int Index = DestZone()->ItemIndex;
  int NewIndex;
  if (Index >= V->VisibleColumnCount()) {
    NewIndex = V->ColumnCount() - 1;
  } else {
    NewIndex = V->VisibleColumns(Index)->Index();
    // Taking the column out of its old place shifts the later ones down by one. Take A, B, C, D at
    // 0 to 3 with C hidden: dropping A at zone 2 finds D at index 3, so A gets index 2 and the
    // order becomes B, C, A, D.
    if (Column()->Index() < NewIndex) --NewIndex;
  }
  Column()->SetIndex(NewIndex);
}

void TuxGridColumnHeaderMovingObject::EndDragAndDrop(bool Accepted) {
  TuxCustomGridTableItemMovingObject::EndDragAndDrop(Accepted);
  if (!Accepted) return;
  TuxGridColumn* C = Column();
  // The old group index is read before anything changes, because it corrects the target index
  // below and tells at the end whether the grouping has changed.
  const int OldGroupIndex = C->GroupIndex();
  bool Changed = false;
  TuxGridControl* Control = TableView()->GridControl();
  // The changes to index, grouping and visibility form one update. The catch block closes it
  // before passing an exception on, so that BeginUpdate and EndUpdate stay paired.
  if (Control) Control->BeginUpdate();
  try {
    if (DestItemContainerKind() == uxgccHeader && CanShowArrows()) {
      ChangeColumnPosition();
      if (SourceItemContainerKind == uxgccGroupByBox && C->CanGroup()) C->SetGroupIndex(-1);
      C->SetVisible(true);
      Changed = true;
    } else if (DestItemContainerKind() == uxgccGroupByBox && CanShowArrows()) {
      int Index = DestZone()->ItemIndex;
      // The column's own entry disappears from the order when it moves to the right. With group
      // index 0 and zone 2, the new group index is 1.
      if (OldGroupIndex >= 0 && OldGroupIndex < Index) --Index;
      // CanGroup is read before the regrouping, and its answer decides whether the position change
      // is reported below.
      Changed = C->CanGroup();
      C->ChangeGroupIndex(Index, true);
    } else if (CanRemove()) {
      if (SourceItemContainerKind == uxgccHeader) {
        if (C->CanHide()) {
          C->SetVisible(false);
          Changed = true;
        }
      } else if (SourceItemContainerKind == uxgccGroupByBox) {
        const bool KeepHidden =
            (LastDestItemContainerKind == uxgccCustomizationForm &&
             TableView()->OptionsCustomize()->ItemHiding() && C->CanHide()) ||
            CustomizationForm() != nullptr;
        Changed = C->CanGroup();
        C->ChangeGroupIndex(-1, !KeepHidden);
      }
    }
  } catch (...) {
    if (Control) Control->EndUpdate();
    throw;
  }
  if (Control) Control->EndUpdate();
  // This and the notification wait until the update is closed, so event handlers do not run inside
  // this method's own update block.
  if (C->GroupIndex() != OldGroupIndex) TableController()->MakeFocusedRecordVisible();
  if (Changed) TableView()->DoColumnPosChanged(C);
}

// ---------------------------------------------------------------------------
// sizing objects

TuxCustomGridSizingObject::~TuxCustomGridSizingObject() {
  // The mark consists of inverted pixels on the control, so an object destroyed with its mark
  // still visible has to invert them back or the line would stay on screen.
  if (FMarkVisible) InvertMark();
}

// Marking the object dirty leads to DirtyChanged, which removes the visible mark; a new one is
// measured from the new point once the dirty state is cleared.
void TuxCustomGridSizingObject::SetDestPointX(int Value) {
  if (Value == FDestPointX) return;
  SetDirty(true);
  FDestPointX = Value;
}

void TuxCustomGridSizingObject::SetDestPointY(int Value) {
  if (Value == FDestPointY) return;
  SetDirty(true);
  FDestPointY = Value;
}

// The destination starts at the source point, so the size difference is zero until the mouse
// moves.
void TuxCustomGridSizingObject::Init(const TPoint& P, TuxCustomGridHitTest* HitTest) {
  TuxCustomGridDragAndDropObject::Init(P, HitTest);
  FDestPointX = SourcePoint.x;
  FDestPointY = SourcePoint.y;
}

// Only the coordinate along the sizing direction is followed, and each position is accepted;
// limits are applied to the size in GetCurrentSize, not to the mouse point.
void TuxCustomGridSizingObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  if (IsHorizontalSizing())
    SetDestPointX(P.x);
  else
    SetDestPointY(P.y);
  Accepted = true;
  TuxCustomGridDragAndDropObject::DragAndDrop(P, Accepted);
}

// FMarkVisible flips only when the pixels were really inverted. Without a window handle or a
// control both stay as they were, which keeps the flag in step with the screen.
void TuxCustomGridSizingObject::InvertMark() {
  TuxGridControl* C = GridView()->GridControl();
  if (!Site()->HandleAllocated() || !C) return;
  HDC DC = Site()->Canvas()->Handle();
  InvertRect(DC, &FMarkRect);
  FMarkVisible = !FMarkVisible;
}

void TuxCustomGridSizingObject::DirtyChanged() {
  // The mark is drawn by inverting: drawing it again at the same place takes it away.
  if (FMarkVisible) InvertMark();
  if (!Dirty()) {
    // FMarkRect may be replaced only after the old mark has been removed, because the second
    // inversion must cover the same pixels as the first.
    GetSizingMarkBounds(FMarkRect);
    InvertMark();
  }
}

void TuxCustomGridSizingObject::EndDragAndDrop(bool Accepted) {
  TuxCustomGridDragAndDropObject::EndDragAndDrop(Accepted);
  if (FMarkVisible) InvertMark();
}

TCursor TuxCustomGridSizingObject::GetDragAndDropCursor(bool) {
  return IsHorizontalSizing() ? crGridHorzSize : crGridVertSize;
}

// The difference is signed. A drag from x = 200 to x = 230 gives 30, so an original size of 100
// becomes 130; a drag to x = 180 gives -20 and a size of 80.
int TuxCustomGridSizingObject::GetDeltaSize() {
  return IsHorizontalSizing() ? FDestPointX - SourcePoint.x : FDestPointY - SourcePoint.y;
}

void TuxCustomGridSizingObject::GetHorzSizingMarkBounds(TRect& R) {
  TRect Item;
  GetSizingItemBounds(Item);
  // The mark ends where the resized item would end. An item at left 40 with current size 130 and a
  // mark width of 1 gives a mark from 169 to 170. It runs from the item's top to the bottom of the
  // client area, less the bottom parts of a table view.
  R.right = Item.left + GetCurrentSize();
  R.left = R.right - GetSizingMarkWidth();
  R.top = Item.top;
  R.bottom = ViewInfo()->ClientBounds().bottom;
  if (auto* T = dynamic_cast<TuxCustomGridTableViewInfo*>(ViewInfo())) R.bottom -= T->BottomPartsHeight();
}

void TuxCustomGridSizingObject::GetSizingMarkBounds(TRect& R) {
  if (IsHorizontalSizing())
    GetHorzSizingMarkBounds(R);
  else
    GetVertSizingMarkBounds(R);
}

// The mark spans the client width, and its bottom edge lies at the item's top plus the current
// size, so it shows the future lower edge of the item.
void TuxCustomGridSizingObject::GetVertSizingMarkBounds(TRect& R) {
  TRect Item;
  GetSizingItemBounds(Item);
  const TRect C = ViewInfo()->ClientBounds();
  R.left = C.left;
  R.right = C.right;
  R.bottom = Item.top + GetCurrentSize();
  R.top = R.bottom - GetSizingMarkWidth();
}

// The cell is looked up at each call instead of being stored. It is null when the view has no
// header or the header has no cell for the column, and the callers have to allow for that.
TuxGridColumnHeaderViewInfo* TuxCustomGridColumnSizingObject::HeaderCell() const {
  auto* T = static_cast<TuxGridTableViewInfo*>(ViewInfo());
  return T->HeaderViewInfo() ? T->HeaderViewInfo()->FindItem(Column) : nullptr;
}

void TuxCustomGridColumnSizingObject::Init(const TPoint& P, TuxCustomGridHitTest* HitTest) {
  TuxCustomGridSizingObject::Init(P, HitTest);
  Column = static_cast<TuxCustomGridColumnHitTest*>(HitTest)->Column;
}

void TuxCustomGridColumnSizingObject::GetSizingItemBounds(TRect& R) {
  TuxGridColumnHeaderViewInfo* H = HeaderCell();
  R = H ? H->Bounds : TRect{};
  // A header widened over its left neighbour's border is measured from its own edge.
  if (H) R.left += H->AdditionalWidthAtLeft();
}

// The starting size is the header cell's displayed width, which may include additional width;
// EndDragAndDrop takes that part off again. Without a header cell OriginalSize keeps its previous
// value.
void TuxGridColumnHorzSizingObject::Update() {
  if (TuxGridColumnHeaderViewInfo* H = HeaderCell()) OriginalSize = H->GetWidth();
  static_cast<TuxGridTableController*>(Controller())->HorzSizingColumn = Column;
  TuxCustomGridColumnSizingObject::Update();
}

int TuxGridColumnHorzSizingObject::GetCurrentSize() {
  int Size = TuxCustomGridColumnSizingObject::GetCurrentSize();
  TuxGridColumnHeaderViewInfo* H = HeaderCell();
  if (!H) return Size;
  auto* Header = static_cast<TuxGridHeaderViewInfo*>(H->Container());
  // The minimum is applied last and therefore wins if the limits cross: with a maximum of 10 and a
  // minimum of 20 the size is 20.
  Size = std::min(Size, Header->GetColumnMaxWidth(Column));
  return std::max(Size, Header->GetColumnMinWidth(Column));
}

void TuxGridColumnHorzSizingObject::EndDragAndDrop(bool Accepted) {
  TuxCustomGridColumnSizingObject::EndDragAndDrop(Accepted);
  // The controller's sizing column is cleared before the acceptance test, so a cancelled drag does
  // not leave it set.
  static_cast<TuxGridTableController*>(Controller())->HorzSizingColumn = nullptr;
  if (!Accepted) return;
  const int Size = GetCurrentSize();
  // Both values are full header widths here, so they are compared before the additional width is
  // subtracted. An unchanged size neither forces a width nor raises the size event.
  if (Size == OriginalSize) return;
  TuxGridColumnHeaderViewInfo* H = HeaderCell();
  const int Indent = H ? H->Container()->GetColumnAdditionalWidth(Column) : 0;
  TuxGridColumn* C = Column;
  // The column stores its width without the additional header width: a size of 130 with an indent
  // of 10 forces a width of 120.
  C->ForceWidth(Size - Indent);
  static_cast<TuxGridTableView*>(GridView())->DoColumnSizeChanged(C);
}

// The result is null when no row is set, when the row has no view info, or when that view info is
// not a row's.
TuxCustomGridRowViewInfo* TuxGridRowSizingObject::RowViewInfo() const {
  return Row ? dynamic_cast<TuxCustomGridRowViewInfo*>(Row->ViewInfo) : nullptr;
}

void TuxGridRowSizingObject::Init(const TPoint& P, TuxCustomGridHitTest* HitTest) {
  TuxCustomGridSizingObject::Init(P, HitTest);
  Row = static_cast<TuxGridRecordHitTest*>(HitTest)->GridRecord();
}

// The height and bounds are captured once at the start, so the mark is measured from the same
// rectangle throughout the drag, whatever happens to the row's view info meanwhile.
void TuxGridRowSizingObject::Update() {
  if (TuxCustomGridRowViewInfo* V = RowViewInfo()) {
    OriginalSize = V->GetRowHeight();
    FRowBounds = V->Bounds;
  }
  TuxCustomGridSizingObject::Update();
}

// Dragging above the row's top makes the plain sum negative: a height of 20 with a difference of
// -50 gives -30, which becomes 1.
int TuxGridRowSizingObject::GetCurrentSize() {
  // A row keeps at least one pixel of content below its fixed parts.
  return std::max(TuxCustomGridSizingObject::GetCurrentSize(), 1);
}

void TuxGridRowSizingObject::GetSizingItemBounds(TRect& R) { R = FRowBounds; }

void TuxGridRowSizingObject::EndDragAndDrop(bool Accepted) {
  TuxCustomGridSizingObject::EndDragAndDrop(Accepted);
  if (!Accepted || GetCurrentSize() == OriginalSize) return;
  // The view info is fetched again at the drop, and the new height is dropped if the row no longer
  // has one.
  if (TuxCustomGridRowViewInfo* V = RowViewInfo()) V->SetRowHeight(GetCurrentSize());
}

// This has to run before a hit test looks one of these classes up by name. The intermediate base
// classes are not registered, as they are not started themselves.
void uxGridRegisterMovingClasses() {
  RegisterClasses({TuxGridColumnHeaderMovingObject::StaticClass(), TuxGridColumnHorzSizingObject::StaticClass(),
                   TuxGridRowSizingObject::StaticClass()});
}
