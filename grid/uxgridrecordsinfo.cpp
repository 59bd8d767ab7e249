/*
 * Lays out, hit-tests and paints the records of a table view and the data cells inside them. The
 * records object keeps a list with one entry per position, counted up or down from the first
 * record; a full calculation empties it, and a scroll shifts it and builds just the places that
 * came free. A data cell borrows edit view data for one measurement or calculation and keeps the
 * resulting edit view info, which its painter draws. Presses and handlers can free the cell or the
 * whole view while its method runs, so that code checks a listener link and the cell registry
 * before touching members again.
 */
#include "grid/uxgridrecordsinfo.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#include "editors/uxeditstyle.h"
#include "editors/uxtextedit.h"
#include "framework/uxpainters.h"
#include "grid/uxgridediting.h"

namespace {
// Whether the view behind a listener link survived what ran meanwhile.
bool LinkAlive(TuxGridListenerLink* Link) { return Link && Link->GridView != nullptr; }
}  // namespace

// ===========================================================================
// record view information

TuxCustomGridRecordViewInfo::TuxCustomGridRecordViewInfo(TuxCustomGridRecordsViewInfo* ARecordsViewInfo,
                                                         TuxCustomGridRecord* ARecord)
    : TuxCustomGridViewCellViewInfo(ARecordsViewInfo->GridViewInfo()),
      FRecordsViewInfo(ARecordsViewInfo),
      FGridRecord(ARecord) {
  // A record points back to one view info, the first made for it. One made while that pointer is
  // set marks itself secondary and leaves the pointer alone, so the record keeps leading to the
  // first.
  if (FGridRecord) {
    if (FGridRecord->ViewInfo)
      FIsSecondary = true;
    else
      FGridRecord->ViewInfo = this;
  }
}

TuxCustomGridRecordViewInfo::~TuxCustomGridRecordViewInfo() {
  // Only the view info the record points to clears the pointer; a secondary one going away must
  // not cut the record off from the first.
  if (FGridRecord && !FIsSecondary && FGridRecord->ViewInfo == this) FGridRecord->ViewInfo = nullptr;
}

// Null when the view has no cache, or the record is gone or has a negative index. Callers must
// cope with that: GetHeight then measures each time without storing.
TuxCustomGridTableViewInfoCacheItem* TuxCustomGridRecordViewInfo::CacheItem() {
  TuxCustomGridViewInfoCache* C = TableView()->ViewInfoCache();
  if (!C || !FGridRecord || FGridRecord->Index < 0) return nullptr;
  return dynamic_cast<TuxCustomGridTableViewInfoCacheItem*>(C->ItemsEx(FGridRecord->Index));
}

TuxCustomGridTableView* TuxCustomGridRecordViewInfo::TableView() const { return FRecordsViewInfo->GridView(); }

TuxCustomGridTableViewInfo* TuxCustomGridRecordViewInfo::TableViewInfo() const {
  return FRecordsViewInfo->GridViewInfo();
}

TuxCustomGridTableController* TuxCustomGridRecordViewInfo::TableController() const {
  return FRecordsViewInfo->Controller();
}

bool TuxCustomGridRecordViewInfo::Expanded() {
  // Asked of the record once and kept until Calculate clears the flag, so a change of state shows
  // here after the next Calculate, not at once.
  if (!FExpandedCalculated) {
    FExpanded = FGridRecord && FGridRecord->Expanded();
    FExpandedCalculated = true;
  }
  return FExpanded;
}

bool TuxCustomGridRecordViewInfo::Focused() { return TableView()->DrawRecordFocused(FGridRecord); }

bool TuxCustomGridRecordViewInfo::Selected() {
  if (!FSelectedCalculated) {
    FSelected = CalculateSelected();
    FSelectedCalculated = true;
  }
  return FSelected;
}

// A linear search of the list; -1 once this object is no longer in it, which IsVisible relies on.
int TuxCustomGridRecordViewInfo::Index() const { return FRecordsViewInfo->IndexOf(this); }

// Lays the record out again at its present top left corner. The height comes through GetHeight, so
// one already stored in the cache is used again rather than measured.
void TuxCustomGridRecordViewInfo::Recalculate() {
  ResetParams();
  Calculate(Bounds.left, Bounds.top);
  AfterRecalculation();
}

TBitmap* TuxCustomGridRecordViewInfo::GetBackgroundBitmap() { return FRecordsViewInfo->BackgroundBitmap; }

TuxCanvas* TuxCustomGridRecordViewInfo::GetCanvas() { return FRecordsViewInfo->Canvas(); }

// A height stored in the cache wins over a new measurement. It outlives this object, so a record
// that scrolls out and back in need not be measured again.
int TuxCustomGridRecordViewInfo::GetHeight() {
  TuxCustomGridTableViewInfoCacheItem* Item = CacheItem();
  if (Item && Item->IsHeightAssigned()) return Item->Height();
  const int H = CalculateHeight();
  if (Item) Item->SetHeight(H);
  return H;
}

TClass TuxCustomGridRecordViewInfo::GetHitTestClass() { return TuxGridRecordHitTest::StaticClass(); }

void TuxCustomGridRecordViewInfo::InitHitTest(TuxCustomGridHitTest* AHitTest) {
  TuxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  if (auto* H = dynamic_cast<TuxGridRecordHitTest*>(AHitTest)) H->SetGridRecord(FGridRecord);
}

bool TuxCustomGridRecordViewInfo::IsVisible() {
  const int I = Index();
  return I >= 0 && I < FRecordsViewInfo->VisibleCount;
}

// The button's rectangle is in the same coordinates as Bounds. Left behind, it would be drawn and
// hit-tested at the old place after a scroll.
void TuxCustomGridRecordViewInfo::Offset(int DX, int DY) {
  TuxCustomGridViewCellViewInfo::Offset(DX, DY);
  OffsetRect(&ExpandButtonBounds, DX, DY);
}

// A record laid out anew may replace or move its cells, so the records object also forgets which
// cell it found for the incremental search.
void TuxCustomGridRecordViewInfo::ResetParams() {
  TuxCustomGridViewCellViewInfo::ResetParams();
  FRecordsViewInfo->BeforeRecordRecalculation();
}

// The expand button is tried before the rest of the record, so a point inside its area yields the
// button's hit test and MouseDown can tell the two apart. A record that can't be expanded skips
// this step.
TuxCustomGridHitTest* TuxCustomGridRecordViewInfo::GetHitTest(const TPoint& P) {
  if (HasExpandButton() && FGridRecord && FGridRecord->GetExpandable()) {
    TRect R;
    GetExpandButtonAreaBounds(R);
    if (PtInRect(&R, P) && GridHitTests()) {
      TuxCustomGridHitTest* H = GridHitTests()->Instance(TuxGridExpandButtonHitTest::StaticClass(), P);
      InitHitTest(H);
      return H;
    }
  }
  return TuxCustomGridViewCellViewInfo::GetHitTest(P);
}

// The base gets the press first, then the expand button, and only then is the record focused. A
// middle press or a site without the focus leaves the record unfocused and returns the base's
// answer.
bool TuxCustomGridRecordViewInfo::MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) {
  bool Result = TuxCustomGridViewCellViewInfo::MouseDown(AHitTest, Button, Shift);
  if (!Result && Button == mbLeft && dynamic_cast<TuxGridExpandButtonHitTest*>(AHitTest)) {
    // The records may be laid out anew meanwhile: nothing of this object is used afterwards.
    if (TuxCustomGridRecord* R = FGridRecord) R->SetExpanded(!R->Expanded());
    return true;
  }
  if (Result || Button == mbMiddle || !AllowsFocusOnClick(AHitTest)) return Result;
  TuxGridSite* S = TableView()->Site();
  if (S && S->IsFocused()) {
    auto* Cell = dynamic_cast<TuxGridRecordCellHitTest*>(AHitTest);
    return FocusRecord(Shift, Cell ? Cell->Item : nullptr);
  }
  return Result;
}

TClass TuxCustomGridRecordViewInfo::GetPainterClass() { return TuxCustomGridRecordPainter::StaticClass(); }

bool TuxCustomGridRecordViewInfo::CalculateSelected() { return TableView()->DrawRecordSelected(FGridRecord); }

bool TuxCustomGridRecordViewInfo::GetHideFocusRect() { return TableView()->TableOptionsSelection()->HideFocusRect(); }

// False only when cells of the record can take the focus and InvertSelect is off. In that case the
// focused data cell draws the rectangle itself, see its CanDrawFocusRect.
bool TuxCustomGridRecordViewInfo::HasRecordFocusRect() {
  const bool CanFocusCells = FGridRecord && FGridRecord->CanFocusCells();
  return !(CanFocusCells && !TableView()->TableOptionsSelection()->InvertSelect());
}

// Without a hit test the controller is asked about the point 0, 0.
bool TuxCustomGridRecordViewInfo::AllowsFocusOnClick(TuxCustomGridHitTest* AHitTest) {
  TuxCustomGridTableController* C = TableController();
  if (!C) return false;
  const TPoint P = AHitTest ? AHitTest->Pos : TPoint{};
  return C->CanFocusOnClick(P.x, P.y);
}

// Moves the focus to this record. The result tells whether the view is still alive, not whether
// the focus moved: false means the caller must touch nothing of it. The second press of a double
// click returns true at once and moves nothing.
bool TuxCustomGridRecordViewInfo::FocusRecord(TShiftState Shift, TuxCustomGridTableItem* Item) {
  if (Shift.Contains(ssDouble)) return true;
  TuxCustomGridRecord* R = FGridRecord;
  TuxCustomGridTableView* V = TableView();
  TuxCustomGridTableController* C = TableController();
  if (!R || !C) return false;
  // Changing the focus can free this object and the view. The record, view and controller were
  // copied to locals before, and from here on the link alone is asked what survived.
  TuxGridListenerLink* Link = V->AddListenerLink();
  try {
    // A master's edit in hand is written before even the focused row takes
    // the click, as the move to any other row would write it.
    if (!R->IsNewItemRecord() && C->IsMasterEditHeld()) {
      C->FocusAfterMastersWrite(R->Index, Item);
    } else if (R != C->FocusedRecord()) {
      // The new item record is focused as an object; other records go by their row index.
      if (R->IsNewItemRecord())
        C->SetFocusedRecord(R);
      else
        C->ChangeFocusedRowIndex(R->Index);
    }
  } catch (...) {
    delete Link;
    throw;
  }
  const bool Alive = LinkAlive(Link);
  delete Link;
  return Alive;
}

// Without an item the whole record stands for the cell.
void TuxCustomGridRecordViewInfo::GetCellBounds(TuxCustomGridTableItem* Item, TRect& R) {
  if (Item)
    GetItemCellBounds(Item, R);
  else
    R = Bounds;
}

// The kept states are dropped before the base calculates, so that whatever asks for them during
// the calculation gets fresh answers.
void TuxCustomGridRecordViewInfo::Calculate(int ALeft, int ATop) {
  FSelectedCalculated = false;
  FExpandedCalculated = false;
  TuxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, GetWidth(), GetHeight());
  if (FGridRecord && FGridRecord->GetExpandable()) CalculateExpandButtonBounds(ExpandButtonBounds);
}

// ===========================================================================
// records view information

TuxCustomGridRecordsViewInfo::TuxCustomGridRecordsViewInfo(TuxCustomGridTableViewInfo* AGridViewInfo)
    : FGridViewInfo(AGridViewInfo) {}

TuxCustomGridRecordsViewInfo::~TuxCustomGridRecordsViewInfo() { ClearItems(); }

// Returns the entry at a position and builds it when it is the next one after the list's end. With
// 3 entries, Items(3) builds the fourth while Items(4) returns null, so the list grows without
// gaps. An entry whose record has gone also gives null, and a failed creation is not stored.
TuxCustomGridRecordViewInfo* TuxCustomGridRecordsViewInfo::Items(int Index) {
  if (Index < 0) return nullptr;
  if (Index < Count()) {
    TuxCustomGridRecordViewInfo* R = FItems[static_cast<std::size_t>(Index)];
    return R && R->GridRecord() ? R : nullptr;
  }
  if (Index > Count() || Index >= MaxCount()) return nullptr;
  TuxCustomGridRecordViewInfo* R = CreateRecordViewInfo(GetRecordIndex(Index));
  if (R) FItems.push_back(R);
  return R;
}

int TuxCustomGridRecordsViewInfo::IndexOf(const TuxCustomGridRecordViewInfo* Item) const {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
}

TuxCanvas* TuxCustomGridRecordsViewInfo::Canvas() const { return FGridViewInfo->Canvas(); }

TuxCustomGridTableController* TuxCustomGridRecordsViewInfo::Controller() const {
  return FGridViewInfo->TableController();
}

int TuxCustomGridRecordsViewInfo::FirstRecordIndex() const { return FGridViewInfo->FirstRecordIndex(); }

TuxCustomGridTableView* TuxCustomGridRecordsViewInfo::GridView() const { return FGridViewInfo->TableView(); }

TuxCustomGridTableViewData* TuxCustomGridRecordsViewInfo::ViewData() const { return FGridViewInfo->TableViewData(); }

// How many positions can be filled from the first record on. With 10 records and the first at
// index 4, counting down gives 10 - 4 = 6, counting up gives 4 + 1 = 5. No first record (-1) or no
// data gives 0.
int TuxCustomGridRecordsViewInfo::MaxCount() const {
  const int First = FirstRecordIndex();
  TuxCustomGridTableViewData* VD = ViewData();
  if (First == -1 || !VD || VD->RecordCount() == 0) return 0;
  return std::max(0, FGridViewInfo->CalculateDown ? VD->RecordCount() - First : First + 1);
}

// With the first record at 4, position 2 is record 6 when counting down and record 2 when counting
// up. The range isn't checked here; Items checks it against MaxCount.
int TuxCustomGridRecordsViewInfo::GetRecordIndex(int Position) const {
  return FGridViewInfo->CalculateDown ? FirstRecordIndex() + Position : FirstRecordIndex() - Position;
}

// The inverse of GetRecordIndex, but limited to entries already in the list: a record that exists
// and isn't laid out gives -1.
int TuxCustomGridRecordsViewInfo::GetPosition(int RecordIndex) const {
  const int P = FGridViewInfo->CalculateDown ? RecordIndex - FirstRecordIndex() : FirstRecordIndex() - RecordIndex;
  return P >= 0 && P < Count() ? P : -1;
}

// Null can be a valid kept answer (no search is running), so a separate flag tells whether the
// answer is known.
TuxCustomGridCellViewInfo* TuxCustomGridRecordsViewInfo::IncSearchingCellViewInfo() {
  if (FIncSearchingCellViewInfoCalculated) return FIncSearchingCellViewInfo;
  return FindIncSearchingCellViewInfo();
}

void TuxCustomGridRecordsViewInfo::ResetIncSearchingCell() {
  FIncSearchingCellViewInfo = nullptr;
  FIncSearchingCellViewInfoCalculated = false;
}

// The list is emptied before the first entry is deleted, so code reached from a destructor finds
// an empty list instead of pointers to entries already freed. The found search cell goes first,
// since it may belong to one of them.
void TuxCustomGridRecordsViewInfo::ClearItems() {
  ResetIncSearchingCell();
  std::vector<TuxCustomGridRecordViewInfo*> Old;
  Old.swap(FItems);
  for (auto* R : Old) delete R;
}

// The painter lives for this one call and is deleted also when painting throws. Without a canvas
// passed in, the view info's own is used; with neither, nothing is drawn.
void TuxCustomGridRecordsViewInfo::Paint(TuxCanvas* ACanvas) {
  TClass C = GetPainterClass();
  auto* P = C ? dynamic_cast<TuxCustomGridRecordsPainter*>(C->Create(this)) : nullptr;
  if (!P) return;
  P->Canvas = ACanvas ? ACanvas : Canvas();
  try {
    if (P->Canvas) P->Paint();
  } catch (...) {
    delete P;
    throw;
  }
  delete P;
}

// The counterpart of the call in BeforeCalculate, made under the same condition, so that the
// editing controller hears both ends of a calculation.
void TuxCustomGridRecordsViewInfo::AfterCalculate() {
  TuxCustomGridTableController* C = Controller();
  if (FGridViewInfo->CanUpdateSiteVisibility() && C && C->HasEditingController()) {
    // The edited cell may have come back into view: the editor follows it.
    TuxGridEditingController* E = C->EditingController();
    // The edited item must have a focused cell again before the editor is told of it; the general
    // notice follows in either case.
    if (E->IsEditing() && E->EditItem()->GetFocusedCellViewInfo()) E->EditCellCalculated();
    E->AfterViewInfoCalculate();
  }
}

void TuxCustomGridRecordsViewInfo::BeforeCalculate() {
  // Every full calculation lays the records out anew.
  ClearItems();
  BackgroundBitmap = GetBackgroundBitmap();
  TuxCustomGridTableController* C = Controller();
  if (FGridViewInfo->CanUpdateSiteVisibility() && C && C->HasEditingController())
    C->EditingController()->BeforeViewInfoCalculate();
}

void TuxCustomGridRecordsViewInfo::BeforeRecordRecalculation() { ResetIncSearchingCell(); }

// Scrolling deletes the entries that leave the list, and the kept search cell may be in one of
// them.
void TuxCustomGridRecordsViewInfo::BeforeOffset() { ResetIncSearchingCell(); }

void TuxCustomGridRecordsViewInfo::CalculateBounds() {
  GetBounds(Bounds);
  GetContentBounds(ContentBounds);
}

void TuxCustomGridRecordsViewInfo::GetBounds(TRect& R) { FGridViewInfo->GetClientBounds(R); }

// While a search runs but its cell isn't laid out yet, the miss is not kept, so the next call
// looks again. The absence of a search is kept until the next reset.
TuxCustomGridCellViewInfo* TuxCustomGridRecordsViewInfo::FindIncSearchingCellViewInfo() {
  TuxCustomGridTableController* C = Controller();
  if (!C || !C->IsIncSearching()) {
    FIncSearchingCellViewInfo = nullptr;
    FIncSearchingCellViewInfoCalculated = true;
    return nullptr;
  }
  TuxCustomGridTableItem* Item = C->IncSearchingItem();
  TuxCustomGridCellViewInfo* Cell = Item ? Item->GetFocusedCellViewInfo() : nullptr;
  if (Cell) {
    FIncSearchingCellViewInfo = Cell;
    FIncSearchingCellViewInfoCalculated = true;
  }
  return Cell;
}

void TuxCustomGridRecordsViewInfo::GetCellsVisibleArea(TuxCustomGridCellViewInfo*, TRect& R) {
  FGridViewInfo->GetCellsVisibleArea(R);
}

// A height handler counts as automatic height too, because it may give each cell a height of its
// own.
bool TuxCustomGridRecordsViewInfo::GetAutoDataCellHeight() {
  TuxCustomGridTableView* V = GridView();
  return V->TableOptionsView()->CellAutoHeight() || static_cast<bool>(V->OnGetCellHeight);
}

TBitmap* TuxCustomGridRecordsViewInfo::GetBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TuxCustomGridTableBackgroundBitmaps::Content);
}

// Places in the list can be null: OffsetRecords leaves one where no view info could be made for a
// record.
void TuxCustomGridRecordsViewInfo::ForwardHook() {
  for (auto* R : FItems)
    if (R) R->ForwardHook();
}

void TuxCustomGridRecordsViewInfo::VisibilityChanged(bool Visible) {
  for (auto* R : FItems)
    if (R) R->VisibilityChanged(Visible);
}

TClass TuxCustomGridRecordsViewInfo::GetPainterClass() { return TuxCustomGridRecordsPainter::StaticClass(); }

// At least one entry must survive the scroll. With 5 entries a scroll by 4 either way can shift
// the list, one by 5 can't.
bool TuxCustomGridRecordsViewInfo::CanOffset(int ACount) { return !FItems.empty() && std::abs(ACount) < Count(); }

// Entries not calculated yet have no valid bounds and are passed over. The first entry that
// answers wins.
TuxCustomGridHitTest* TuxCustomGridRecordsViewInfo::GetHitTest(const TPoint& P) {
  for (auto* R : FItems)
    if (R && R->Calculated)
      if (TuxCustomGridHitTest* H = R->GetHitTest(P)) return H;
  return nullptr;
}

// Null also for a record that exists but has no entry in the list at present.
TuxCustomGridRecordViewInfo* TuxCustomGridRecordsViewInfo::GetRecordViewInfo(TuxCustomGridRecord* Record) {
  if (!Record) return nullptr;
  const int P = GetPosition(Record->Index);
  return P >= 0 ? ItemAt(P) : nullptr;
}

// The order matters: the old entries go and the editing controller is warned before the areas
// change, and it is told of the end once they are set.
void TuxCustomGridRecordsViewInfo::MainCalculate() {
  BeforeCalculate();
  CalculateBounds();
  AfterCalculate();
}

// Shifts the list by ACount positions, forward when positive. The first record index must already
// be the new one, because the vacated places are filled through GetRecordIndex. With 5 entries and
// ACount 2, entries 0 and 1 are deleted, three move to places 0 to 2, and places 3 and 4 are
// built. With -2, the last two are deleted and places 0 and 1 are built.
void TuxCustomGridRecordsViewInfo::OffsetRecords(int ACount) {
  ItemsOffset = 0;
  // Stays -1 unless a backward scroll adds rows below the moved ones; then it is the position of
  // the first such row.
  RoomRowsFrom = -1;
  if (ACount == 0) return;
  const int N = Count();
  // Limited to the list's length: a scroll by 9 over 5 entries replaces all 5 and leaves none to
  // move.
  const int Abs = std::min(std::abs(ACount), N);
  const int Surviving = N - Abs;
  // Taken while the entries about to leave are still in the list. Scrolling back, the offset is
  // taken after the new entries at the top have been calculated, as they don't exist before that.
  if (ACount > 0) ItemsOffset = GetItemsOffset(ACount);
  // The entries that scroll out go; the others move along the list.
  if (ACount > 0) {
    // Deletion comes before the erase, since the list holds plain pointers and erasing alone frees
    // nothing. The null places added at the end keep the length at N.
    for (int I = 0; I < Abs; ++I) delete FItems[static_cast<std::size_t>(I)];
    FItems.erase(FItems.begin(), FItems.begin() + Abs);
    FItems.insert(FItems.end(), static_cast<std::size_t>(Abs), nullptr);
    for (int I = 0; I < Surviving; ++I) OffsetItem(I, ItemsOffset);
  } else {
    for (int I = Surviving; I < N; ++I) delete FItems[static_cast<std::size_t>(I)];
    FItems.erase(FItems.begin() + Surviving, FItems.end());
    FItems.insert(FItems.begin(), static_cast<std::size_t>(Abs), nullptr);
  }
  // The vacated places get the records that scroll in.
  const int Max = MaxCount();
  // Near the end of the data fewer records than places may remain. If 3 records follow the new
  // first one and the list has 5 places, the last two are dropped; deleting a place that is still
  // null does nothing.
  while (Count() > Max) {
    delete FItems.back();
    FItems.pop_back();
  }
  // The range of places to build: for 5 entries and 2 scrolled, 3 to 5 going forward and 0 to 2
  // going back. The loop also stops at Count, as the list may just have been shortened.
  const int From = ACount > 0 ? N - Abs : 0, To = ACount > 0 ? N : Abs;
  for (int I = From; I < To && I < Count(); ++I) {
    FItems[static_cast<std::size_t>(I)] = CreateRecordViewInfo(GetRecordIndex(I));
    CalculateItem(I);
  }
  if (ACount < 0) {
    // The survivors now start at place Abs and move only after the new entries before them have
    // been laid out.
    ItemsOffset = GetItemsOffset(ACount);
    for (int I = Abs; I < Count(); ++I) OffsetItem(I, ItemsOffset);
    // Scrolled back from the end of the list, where the last record left
    // room below it: the records after the moved ones fill that room, as a
    // full calculation lays them out (their pixels move in with the others,
    // as they were laid out at their old places).
    while (Count() < MaxCount() && GetItemTopBound(Count()) < ContentBounds.bottom) {
      // Items is asked for the position equal to Count, the one place it will append to. Count
      // therefore grows with each round, and the break ends the loop when no entry could be made.
      const int I = Count();
      if (!Items(I)) break;
      CalculateItem(I);
      if (RoomRowsFrom < 0) RoomRowsFrom = I;
    }
  }
  CalculateVisibleCount();
  // Whatever is in the list but still not calculated is laid out here, as hit tests and painting
  // skip such entries.
  for (int I = 0; I < Count(); ++I)
    if (TuxCustomGridRecordViewInfo* R = ItemAt(I); R && !R->Calculated) CalculateItem(I);
}

// Moves the areas alone; the records are shifted one by one through OffsetItem.
void TuxCustomGridRecordsViewInfo::Offset(int DX, int DY) {
  OffsetRect(&Bounds, DX, DY);
  OffsetRect(&ContentBounds, DX, DY);
}

// The record chooses the class of its view info. Null when there is no such record, no class, or
// the class makes something else, which is deleted here. On success the caller owns the result and
// puts it in the list.
TuxCustomGridRecordViewInfo* TuxCustomGridRecordsViewInfo::CreateRecordViewInfo(int RecordIndex) {
  TuxCustomGridTableViewData* VD = ViewData();
  TuxCustomGridRecord* Record = VD ? VD->GetRecordByIndex(RecordIndex) : nullptr;
  TClass C = Record ? Record->GetViewInfoClass() : nullptr;
  if (!C) return nullptr;
  TuxGridRecordViewInfoCreateArgs Args(this, Record);
  TObject* O = C->Create(&Args);
  if (auto* R = dynamic_cast<TuxCustomGridRecordViewInfo*>(O)) return R;
  delete O;
  return nullptr;
}

void TuxCustomGridRecordsViewInfo::CalculateItem(int Index) {
  if (TuxCustomGridRecordViewInfo* R = ItemAt(Index)) R->Calculate(GetItemLeftBound(Index), GetItemTopBound(Index));
}

// ===========================================================================
// painters

// A row only partly inside the area is cut at its edge: nothing of the
// records spills over the parts, the navigator or the scroll bars.
void TuxCustomGridRecordsPainter::Paint() {
  // The clip region is put back on both ways out. Left narrowed, it would cut off whatever is
  // drawn on this canvas next.
  TuxRegion* Saved = Canvas->GetClipRegion();
  Canvas->IntersectClipRect(ViewInfo->Bounds);
  try {
    for (int I = 0; I < ViewInfo->Count(); ++I)
      if (TuxCustomGridRecordViewInfo* R = ViewInfo->ItemAt(I); R && R->Calculated) R->Paint(Canvas);
  } catch (...) {
    Canvas->SetClipRegion(Saved, rcoCopy);
    throw;
  }
  Canvas->SetClipRegion(Saved, rcoCopy);
}

// A painter that wants the expand button under the cells draws it here, before the content. The
// flag then keeps Paint from drawing it a second time over them.
void TuxCustomGridRecordPainter::BeforePaint() {
  TuxCustomGridCellPainter::BeforePaint();
  TuxCustomGridRecordViewInfo* R = RecordViewInfo();
  if (R->GridRecord() && R->GridRecord()->GetExpandable() && DrawExpandButtonBeforeCells()) {
    DrawExpandButton();
    FExpandButtonDrawn = true;
  }
  DrawContentBackground();
}

void TuxCustomGridRecordPainter::DrawContentBackground() {
  TuxCustomGridRecordViewInfo* R = RecordViewInfo();
  if (!R->HasBackgroundBitmap()) return;
  TRect B;
  R->GetBackgroundBitmapBounds(B);
  DrawBackground(B);
}

void TuxCustomGridRecordPainter::Paint() {
  DrawFocusRect();
  TuxCustomGridRecordViewInfo* R = RecordViewInfo();
  if (R->GridRecord() && R->GridRecord()->GetExpandable() && !FExpandButtonDrawn) DrawExpandButton();
  // The record's area is taken out of the background still to be painted, so the view doesn't
  // paint over the record.
  if (TuxCustomGridPainter* P = R->TableView()->Painter()) P->ExcludeFromBackground(R->Bounds);
  TuxCustomGridCellPainter::Paint();
}

void TuxCustomGridRecordPainter::DrawExpandButton() {
  TuxCustomGridRecordViewInfo* R = RecordViewInfo();
  TuxLookAndFeelPainterClass LF = R->TableView()->LookAndFeelPainter();
  if (!LF) return;
  TuxRegion* Saved = Canvas->GetClipRegion();
  // The look and feel's painter may change the clip region, so the one saved before is restored
  // even when it throws.
  try {
    LF->PaintExpandButton(Canvas, R->ExpandButtonBounds, R->Expanded(), clDefault);
  } catch (...) {
    Canvas->SetClipRegion(Saved, rcoCopy);
    throw;
  }
  Canvas->SetClipRegion(Saved, rcoCopy);
}

void TuxCustomGridRecordPainter::DrawFocusRect() {
  TuxCustomGridRecordViewInfo* R = RecordViewInfo();
  if (!R->Focused() || !R->HasRecordFocusRect()) return;
  TRect B;
  R->GetFocusRectBounds(B);
  if (TuxCustomGridPainter* P = R->TableView()->Painter()) P->DrawFocusRect(B, R->GetHideFocusRect());
}

// ===========================================================================
// cells of a record

TuxGridTableCellViewInfo::TuxGridTableCellViewInfo(TuxCustomGridRecordViewInfo* ARecordViewInfo)
    : TuxCustomGridViewCellViewInfo(ARecordViewInfo->GridViewInfo()), FRecordViewInfo(ARecordViewInfo) {}

TuxCustomGridTableController* TuxGridTableCellViewInfo::Controller() const {
  return FRecordViewInfo->TableController();
}

TuxCustomGridTableView* TuxGridTableCellViewInfo::TableView() const { return FRecordViewInfo->TableView(); }

bool TuxGridTableCellViewInfo::Selected() {
  if (!FSelectedCalculated) {
    FSelected = CalculateSelected();
    FSelectedCalculated = true;
  }
  return FSelected;
}

TuxCanvas* TuxGridTableCellViewInfo::GetCanvas() { return GridViewInfo()->Canvas(); }

TClass TuxGridTableCellViewInfo::GetHitTestClass() { return TuxGridRecordHitTest::StaticClass(); }

// The record decides for its cells whether a bitmap lies behind them.
bool TuxGridTableCellViewInfo::HasBackgroundBitmap() { return FRecordViewInfo->HasCellBackgroundBitmap(this); }

void TuxGridTableCellViewInfo::InitHitTest(TuxCustomGridHitTest* AHitTest) {
  TuxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  if (auto* H = dynamic_cast<TuxGridRecordHitTest*>(AHitTest)) H->SetGridRecord(GridRecord());
}

bool TuxGridTableCellViewInfo::MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) {
  // The record's press may lay the view out anew, which frees this cell: the
  // registry tells whether it is still there.
  TuxCustomGridViewInfo* VI = GridViewInfo();
  // A data cell registers itself before it calls this method. Only the call that registered the
  // cell may take it out again, otherwise the outer call would lose its means of telling whether
  // the cell survived.
  const bool OwnRegistration = !VI->IsCellRegistered(this);
  if (OwnRegistration) VI->RegisterCell(this);
  TuxGridListenerLink* Link = TableView()->AddListenerLink();
  bool Result = false;
  try {
    // The record's answer stands; the cell's own handling (hot and pressed
    // states) follows when the record took the press.
    Result = FRecordViewInfo->MouseDown(AHitTest, Button, Shift);
    // The link is tested first: when the view is gone its view info is not to be asked anything.
    if (Result && LinkAlive(Link) && VI->IsCellRegistered(this))
      TuxCustomGridViewCellViewInfo::MouseDown(AHitTest, Button, Shift);
  } catch (...) {
    if (LinkAlive(Link) && OwnRegistration) VI->UnregisterCell(this);
    delete Link;
    throw;
  }
  if (LinkAlive(Link) && OwnRegistration) VI->UnregisterCell(this);
  delete Link;
  return Result;
}

void TuxGridTableCellViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  FSelectedCalculated = false;
  TuxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
}

// No item is passed: a plain cell is selected as part of its record. Data cells override this and
// pass theirs.
bool TuxGridTableCellViewInfo::CalculateSelected() { return TableView()->DrawSelected(GridRecord(), nullptr, this, true); }

// ===========================================================================
// data cells

TuxGridTableDataCellViewInfo::TuxGridTableDataCellViewInfo(TuxCustomGridRecordViewInfo* ARecordViewInfo,
                                                           TuxCustomGridTableItem* AItem)
    : TuxGridTableCellViewInfo(ARecordViewInfo), FItem(AItem) {
  // The cell enters the item's list and takes hold of its edit style; the destructor undoes both.
  // EditViewInfo stays null when the item has no properties or these offer no view info, and the
  // other methods allow for that.
  FItem->AddCell(this);
  FProperties = FItem->GetProperties(GridRecord());
  if (FProperties)
    if (TuxViewInfoFactory F = FProperties->GetViewInfoClass()) EditViewInfo = F();
  FEditStyle = FItem->GetEditStyle();
}

TuxGridTableDataCellViewInfo::~TuxGridTableDataCellViewInfo() {
  // The controller remembers the pressed cell by pointer until the release. It must forget it
  // here, or MouseUp could compare against a freed cell.
  if (TuxCustomGridTableController* C = Controller(); C && C->ClickedCell == this) C->ClickedCell = nullptr;
  // An item that has left the view (or was freed with its owner before the
  // view) is not touched: it took its cells list and edit style with it.
  if (TableView()->IndexOfItem(FItem) >= 0) {
    if (!TableView()->IsDestroying()) FItem->ReleaseEditStyle();
    FItem->RemoveCell(this);
  }
  // Edit view data the cell did not create is left to its owner.
  if (IsLocalEditViewData) ReleaseEditViewData();
  delete EditViewInfo;
  EditViewInfo = nullptr;
}

// The edited item is not enough, since each record has a cell for it; the cell must also be the
// focused one.
bool TuxGridTableDataCellViewInfo::IsEditingCell() {
  TuxCustomGridTableController* C = Controller();
  return C && C->EditingItem() == FItem && IsFocusedCell();
}

// Recalculates and repaints the cell, then moves a running editor along with it. While the editing
// controller is still preparing an edit, the editor's position is left alone.
void TuxGridTableDataCellViewInfo::InvalidateEditViewInfo() {
  Invalidate(true);
  TuxCustomGridTableController* C = Controller();
  if (C && C->HasEditingController() && !C->EditingController()->Preparing() && IsEditingCell())
    C->EditingController()->UpdateEditPosition();
}

void TuxGridTableDataCellViewInfo::PrepareEditViewParams() {
  CheckParams();
  InitEditStyle();
}

// Calculates a temporary edit view info for the new mouse position and compares it with the shown
// one. The cell is recalculated only when the comparison finds something to repaint, so moving the
// mouse within a cell doesn't redraw it each time.
void TuxGridTableDataCellViewInfo::UpdateHotTrack(const TPoint& MousePos) {
  if (!EditViewInfo || !FProperties || !TableView()->IsVisible()) return;
  TuxViewInfoFactory F = FProperties->GetViewInfoClass();
  if (!F) return;
  std::unique_ptr<TuxCustomEditViewInfo> Temp(F());
  CalculateEditViewInfo(Temp.get(), MousePos);
  TuxGridSite* S = TableView()->Site();
  if (S && S->HandleAllocated() && EditViewInfo->RepaintChanges(S, EditViewInfo->Bounds, Temp.get()))
    InvalidateEditViewInfo();
}

// -- the base's answers --

bool TuxGridTableDataCellViewInfo::IsHotTrackable() {
  // Buttons already shown react to the mouse in any case. Otherwise the properties must have
  // buttons and a press must be able to reach them: with immediate editing, or in the focused
  // cell.
  if (FItem->ShowButtons(RecordViewInfo()->Focused())) return true;
  if (!FProperties || !(FProperties->GetSupportedOperations() & uxesoHasButtons)) return false;
  return TableView()->TableOptionsBehavior()->ImmediateEditor() || IsFocusedCell();
}

bool TuxGridTableDataCellViewInfo::CalculateMultiLine() { return FItem->GetCellMultiLine(); }

bool TuxGridTableDataCellViewInfo::ShowEndEllipsis() { return TableView()->TableOptionsView()->CellEndEllipsis(); }

bool TuxGridTableDataCellViewInfo::HasHint() { return TableView()->TableOptionsBehavior()->CellHints(); }

void TuxGridTableDataCellViewInfo::GetViewParams(TuxPaintParams& Params) {
  TableView()->TableStyles()->GetDataCellParams(GridRecord(), FItem, Params, true, this);
}

// The text comes from the edit view info, so it is right only after that has been calculated.
// Editors that are not text editors give an empty string.
void TuxGridTableDataCellViewInfo::GetText(AnsiString& AText) {
  if (auto* T = dynamic_cast<TuxCustomTextEditViewInfo*>(EditViewInfo))
    AText = T->Text;
  else
    AText = AnsiString();
}

bool TuxGridTableDataCellViewInfo::HasCustomDraw() {
  return static_cast<bool>(FItem->OnCustomDrawCell()) || static_cast<bool>(TableView()->OnCustomDrawCell);
}

// The item's handler goes first; the view's is asked only when the item's has not reported the
// drawing done.
bool TuxGridTableDataCellViewInfo::DoCustomDraw(TuxCanvas* Canvas) {
  bool Done = false;
  if (FItem->OnCustomDrawCell()) FItem->OnCustomDrawCell()(TableView(), Canvas, this, Done);
  if (!Done) TableView()->DoCustomDrawCell(Canvas, this, Done);
  return Done;
}

void TuxGridTableDataCellViewInfo::CalculateParams() {
  TuxGridTableCellViewInfo::CalculateParams();
  InitEditStyle();
}

// Copies colours and font from the canvas into the edit view info, which does the actual drawing;
// otherwise changes a custom draw handler makes to the canvas would not reach it. Font and text
// colour apply to text editors alone.
void TuxGridTableDataCellViewInfo::SaveParams(TuxCanvas* Canvas) {
  TuxGridTableCellViewInfo::SaveParams(Canvas);
  if (!EditViewInfo) return;
  EditViewInfo->SetBackgroundColor(Canvas->Brush()->Color());
  if (dynamic_cast<TuxCustomTextEditViewInfo*>(EditViewInfo)) {
    EditViewInfo->Font = Canvas->Font();
    EditViewInfo->TextColor = Canvas->Font()->Color();
  }
}

// The opposite way to SaveParams: the canvas gets what the edit view info would draw with. The
// background is read from FillColor though it is set through SetBackgroundColor.
void TuxGridTableDataCellViewInfo::ApplyParams(TuxCanvas* Canvas) {
  TuxGridTableCellViewInfo::ApplyParams(Canvas);
  if (!EditViewInfo) return;
  Canvas->Brush()->SetColor(EditViewInfo->FillColor);
  if (dynamic_cast<TuxCustomTextEditViewInfo*>(EditViewInfo)) {
    if (EditViewInfo->Font) Canvas->SetFont(EditViewInfo->Font);
    Canvas->Font()->SetColor(EditViewInfo->TextColor);
  }
}

void TuxGridTableDataCellViewInfo::SetParams(const TuxPaintParams& Saved) {
  TuxGridTableCellViewInfo::SetParams(Saved);
  if (!EditViewInfo) return;
  EditViewInfo->SetBackgroundColor(Saved.Color);
  if (dynamic_cast<TuxCustomTextEditViewInfo*>(EditViewInfo)) {
    EditViewInfo->Font = Saved.Font;
    EditViewInfo->TextColor = Saved.TextColor;
  }
}

// Whatever the edit view info holds replaces the values the base filled in, so the caller gets the
// colours really drawn.
void TuxGridTableDataCellViewInfo::GetParams(TuxPaintParams& Saved) {
  TuxGridTableCellViewInfo::GetParams(Saved);
  if (!EditViewInfo) return;
  Saved.Color = EditViewInfo->FillColor;
  if (dynamic_cast<TuxCustomTextEditViewInfo*>(EditViewInfo)) {
    Saved.Font = EditViewInfo->Font;
    Saved.TextColor = EditViewInfo->TextColor;
  }
}

void TuxGridTableDataCellViewInfo::GetVisibleArea(TRect& R) {
  RecordViewInfo()->RecordsViewInfo()->GetCellsVisibleArea(this, R);
}

void TuxGridTableDataCellViewInfo::GetHintTextBounds(TRect& R) { R = ContentBounds(); }

bool TuxGridTableDataCellViewInfo::NeedShowHint(const TPoint& MousePos, AnsiString& AText, TRect& TextRect,
                                                bool& IsMultiLine) {
  // Either the base decides about the hint, or the edit view info does with the part of the cell
  // that can be seen. A cell without edit view info then shows none.
  if (UseStandardHint()) return TuxGridTableCellViewInfo::NeedShowHint(MousePos, AText, TextRect, IsMultiLine);
  AText = AnsiString();
  IsMultiLine = false;
  if (!EditViewInfo) return false;
  TRect Area;
  GetVisibleArea(Area);
  return EditViewInfo->GetHintInfo(MousePos, TextRect, IsMultiLine, AText, Area);
}

void TuxGridTableDataCellViewInfo::ResetParams() {
  // The view information takes the mouse position anew, so that a recalculated
  // cell sees where the mouse is now.
  TuxCustomGridViewInfo* VI = GridViewInfo();
  TuxGridSite* S = VI->Site();
  if (!S || !S->HandleAllocated() || TableView()->ComponentState().Contains(csDesigning)) {
    // A point far outside any cell: without a window, or at design time, nothing is calculated as
    // lying under the mouse.
    VI->MousePos = TPoint{INT_MAX, INT_MAX};
  } else {
    TPoint P{};
    GetCursorPos(&P);
    VI->MousePos = S->ScreenToClient(P);
  }
  TuxGridTableCellViewInfo::ResetParams();
}

void TuxGridTableDataCellViewInfo::Offset(int DX, int DY) {
  TuxGridTableCellViewInfo::Offset(DX, DY);
  if (EditViewInfo) EditViewInfo->Offset(DX, DY);
}

void TuxGridTableDataCellViewInfo::StateChanged() {
  TuxGridTableCellViewInfo::StateChanged();
  // Once the cell is neither hot nor pressed, it is recalculated so that its buttons lose that
  // look too.
  if (State() == gcsNone) InvalidateEditViewInfo();
}

void TuxGridTableDataCellViewInfo::MouseLeave() {
  TuxGridTableCellViewInfo::MouseLeave();
  // The right and bottom edges don't belong to a rectangle, so this corner is the nearest point
  // that counts as outside the cell.
  if (IsHotTrackable()) UpdateHotTrack(TPoint{Bounds.right, Bounds.bottom});
}

bool TuxGridTableDataCellViewInfo::MouseMove(TuxCustomGridHitTest* AHitTest, TShiftState Shift) {
  const bool Result = TuxGridTableCellViewInfo::MouseMove(AHitTest, Shift);
  if (IsHotTrackable() && AHitTest) UpdateHotTrack(AHitTest->Pos);
  return Result;
}

// How far focusing the record moved its cell of Item from Before (the view
// scrolled to show the record's details); nothing when it is not shown.
// (The cell that took the press may be gone: only the view is used.)
static TPoint CellMovedBy(TuxCustomGridTableView* V, int RecordIndex, TuxCustomGridTableItem* Item,
                          const TRect& Before) {
  // The record is looked up anew by its record index, as the press may have rebuilt the view
  // infos. If the cell's top was 100 before and is 60 now, the result is 0, -40.
  TuxCustomGridRecord* R = V->TableViewData()->GetRecordByRecordIndex(RecordIndex);
  auto* RVI = R ? dynamic_cast<TuxCustomGridRecordViewInfo*>(R->ViewInfo) : nullptr;
  TuxCustomGridCellViewInfo* Cell = RVI ? RVI->GetCellViewInfoByItem(Item) : nullptr;
  if (!Cell || IsRectEmpty(&Cell->Bounds)) return TPoint{};
  return TPoint{Cell->Bounds.left - Before.left, Cell->Bounds.top - Before.top};
}

// The press moved the clicked cell from under the pointer: its release would
// come over another record's cell. The editor takes the whole click where the
// press landed on the cell, and the release that follows is the grid's, which
// finds no focused cell under it.
static void ClickMovedEditor(TuxCustomGridTableController* C, TuxCustomGridTableItem* Item, TShiftState Shift,
                             TPoint P) {
  TuxGridEditingController* EC = C->EditingController();
  EC->ShowEditByMouse(Item, Shift, P.x, P.y);
  TuxCustomEdit* E = EC->Editor();
  // Showing the editor may fail or end with another item being edited; then there is nothing to
  // send the release to.
  if (!E || EC->EditItem() != Item || !E->HandleAllocated()) return;
  // The editor expects coordinates relative to itself. With P at 150, 80 and the editor at 120, 70
  // it receives 30, 10.
  SendMessage(E->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(P.x - E->Left(), P.y - E->Top()));
  // The release may have closed or replaced the editor, so it is compared again before use. A
  // capture left behind would keep the real release from reaching the grid.
  if (EC->Editor() == E && E->MouseCapture()) E->SetMouseCapture(false);
}

// Focuses the record, then the item, and either opens the editor or leaves that to MouseUp. Each
// step may free the cell or the view, so everything needed later is copied to locals first and
// tested for survival after each step.
bool TuxGridTableDataCellViewInfo::MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) {
  TuxCustomGridTableView* V = TableView();
  TuxCustomGridTableController* C = Controller();
  TuxCustomGridViewInfo* VI = GridViewInfo();
  TuxCustomGridTableItem* AItem = FItem;
  const int RecordIndex = GridRecord()->RecordIndex();
  const TRect Before = Bounds;
  // Must be read before the press moves the focus. MouseUp uses it to tell a click on a cell that
  // already had the focus, which starts a delayed edit, from the click that brought the focus
  // there.
  WasFocusedBeforeClick = IsFocusedCell();
  TuxGridListenerLink* Link = V->AddListenerLink();
  // Also asked beforehand: the answer depends on whether this cell is focused, and the press is
  // about to change that.
  const bool CanActivate = CanActivateEditorOnMouse(Button);
  C->AllowCheckEdit = false;
  V->ProcessingCellPress = true;
  VI->RegisterCell(this);
  auto Exists = [&] { return LinkAlive(Link) && VI->IsCellRegistered(this); };
  bool ItemFocused = true;
  bool Result = false;
  // Every way out passes through here once, after an exception too, so that the flags on view and
  // controller don't stay set. It deletes the link, so nothing may ask for survival afterwards.
  auto Finish = [&] {
    if (LinkAlive(Link)) {
      VI->UnregisterCell(this);
      V->ProcessingCellPress = false;
      C->AllowCheckEdit = true;
      if (!ItemFocused) C->EditCheckPending = true;
    }
    delete Link;
  };
  try {
    if (Shift.Contains(ssDouble)) {
      Result = V->DoCellDblClick(this, Button, Shift);
      // A double click the handler has dealt with, or one that freed the cell, ends here without
      // the ordinary press.
      if (Result || !Exists()) {
        Finish();
        return Result;
      }
    }
    Result = TuxGridTableCellViewInfo::MouseDown(AHitTest, Button, Shift);
    // Only the view has to be alive, not this cell: the copied item is enough to go on when the
    // records were laid out anew.
    if (Result && LinkAlive(Link) && !(C->HasEditingController() && C->EditingController()->Preparing())) {
      C->SetFocusedItem(AItem);
      // Setting the focused item can fail or be redirected, so the result is checked before an
      // editor is opened on it.
      if (LinkAlive(Link) && C->FocusedItem() == AItem) {
        const TPoint P = AHitTest ? AHitTest->Pos : TPoint{};
        // These presses may extend a selection or can't open the editor yet, so only the press is
        // noted. The plain cases below open the editor now, at the point shifted by as much as the
        // cell moved.
        if (Button == mbMiddle || Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || !CanActivate)
          C->MouseDownOnCell = true;
        else if (const TPoint Moved = CellMovedBy(V, RecordIndex, AItem, Before); Moved.x == 0 && Moved.y == 0)
          C->EditingController()->ShowEditByMouse(AItem, Shift, P.x, P.y);
        else
          ClickMovedEditor(C, AItem, Shift, TPoint{P.x + Moved.x, P.y + Moved.y});
      } else {
        ItemFocused = false;
      }
    }
    // The cell is noted so that MouseUp reports a click only when the release comes over the cell
    // that was pressed. An item already being edited gets none.
    if (Exists()) {
      if (C->EditingItem() != AItem) C->ClickedCell = this;
    } else if (LinkAlive(Link) && C->EditingItem() != AItem) {
      // Focusing the item laid the cells out anew: the click belongs to the
      // cell that now shows this record's item.
      if (TuxCustomGridRecord* R = V->TableViewData()->GetRecordByRecordIndex(RecordIndex))
        if (auto* RVI = dynamic_cast<TuxCustomGridRecordViewInfo*>(R->ViewInfo))
          C->ClickedCell = dynamic_cast<TuxGridTableDataCellViewInfo*>(RVI->GetCellViewInfoByItem(AItem));
    }
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
  return Result;
}

// Reports the click first, then decides about the editor. With immediate editing the editor opens
// now if the press left it to the release; otherwise a click on a cell that was already focused
// starts a delayed edit.
bool TuxGridTableDataCellViewInfo::MouseUp(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) {
  bool Result = TuxGridTableCellViewInfo::MouseUp(AHitTest, Button, Shift);
  TuxCustomGridTableView* V = TableView();
  TuxCustomGridTableController* C = Controller();
  TuxCustomGridViewInfo* VI = GridViewInfo();
  if (C->ClickedCell == this) {
    // Cleared before the handler runs, so that a release handled inside it doesn't report the same
    // click again.
    C->ClickedCell = nullptr;
    // The handler may free the view or lay it out anew.
    TuxGridListenerLink* Link = V->AddListenerLink();
    const bool OwnRegistration = !VI->IsCellRegistered(this);
    if (OwnRegistration) VI->RegisterCell(this);
    bool Handled = false;
    try {
      Handled = V->DoCellClick(this, Button, Shift);
    } catch (...) {
      if (LinkAlive(Link) && OwnRegistration) VI->UnregisterCell(this);
      delete Link;
      throw;
    }
    const bool Alive = LinkAlive(Link) && VI->IsCellRegistered(this);
    if (LinkAlive(Link) && OwnRegistration) VI->UnregisterCell(this);
    delete Link;
    // When the cell is gone nothing of this object may be used, so the method returns with what it
    // holds in locals.
    if (Handled || !Alive) return Handled || Result;
  }
  // Only a plain left release goes on to the editor; Shift and Ctrl belong to the selection.
  if (Button != mbLeft || Shift.Contains(ssShift) || Shift.Contains(ssCtrl)) return Result;
  if (!IsFocusedCell() || !CanShowEditor()) return Result;
  if (IsEditingCell()) return true;
  const TPoint P = AHitTest ? AHitTest->Pos : TPoint{};
  if (V->TableOptionsBehavior()->ImmediateEditor()) {
    if (C->MouseDownOnCell) {
      V->ProcessingCellPress = true;
      TuxGridListenerLink* Link = V->AddListenerLink();
      try {
        C->EditingController()->ShowEditByMouse(FItem, Shift, P.x, P.y);
      } catch (...) {
        if (LinkAlive(Link)) V->ProcessingCellPress = false;
        delete Link;
        throw;
      }
      if (LinkAlive(Link)) V->ProcessingCellPress = false;
      delete Link;
    }
  } else if (WasFocusedBeforeClick && !Shift.Contains(ssDouble)) {
    C->EditingController()->StartDelayedEdit(FItem);
  }
  return true;
}

TClass TuxGridTableDataCellViewInfo::GetHitTestClass() { return TuxGridRecordCellHitTest::StaticClass(); }

void TuxGridTableDataCellViewInfo::InitHitTest(TuxCustomGridHitTest* AHitTest) {
  TuxGridTableCellViewInfo::InitHitTest(AHitTest);
  if (auto* H = dynamic_cast<TuxGridRecordCellHitTest*>(AHitTest)) H->Item = FItem;
}

TClass TuxGridTableDataCellViewInfo::GetPainterClass() { return TuxGridTableDataCellPainter::StaticClass(); }

// Measures the value for items that can size themselves and takes the item's default height
// otherwise. The view's height handler runs last and can change either result.
int TuxGridTableDataCellViewInfo::CalculateHeight() {
  CheckParams();
  int Height = 0;
  if (FItem->CanAutoHeight() && FProperties) {
    TRect TB;
    GetTextBounds(TB);
    // A text area 98 wide is measured at 100. A width below 1 skips the measurement, leaves the
    // height at 0 and so leads to the default below.
    const int W = TB.right - TB.left + 2;
    if (W >= 1) {
      BorrowEditViewData();
      if (EditViewData) {
        GetEditContentOffsets(EditViewData->ContentParams.Offsets);
        EditViewData->PaintOptions |= 1;
        // A cell that wraps its text when painted is measured wrapped.
        if (GetCellAutoHeight() || MultiLine) EditViewData->PaintOptions |= 2;
        TuxEditSizeProperties SP;
        SP.Width = W;
        SP.MaxLineCount = GetMaxLineCount();
        Variant V;
        GetValue(V);
        TuxCanvas* Cv = GetCanvas();
        Height = EditViewData->InternalGetEditContentSize(Cv, V, SP).cy;
        // Measured 13 becomes 15, but 0 stays 0, since the test below takes 0 to mean that nothing
        // was measured.
        if (Height != 0) Height += 2;
        ReleaseEditViewData();
      }
    }
    if (Height == 0 && !AllowZeroHeight()) Height = FItem->CalculateDefaultCellHeight(GetCanvas(), Params.Font);
  } else {
    Height = FItem->CalculateDefaultCellHeight(GetCanvas(), Params.Font);
  }
  TableView()->DoGetCellHeight(GridRecord(), FItem, this, Height);
  return Height;
}

// The edit view info must be calculated before GetText, which reads from it. During a full
// calculation the editor is left alone here, because AfterCalculate informs the editing controller
// once at the end.
void TuxGridTableDataCellViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  TuxGridTableCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  if (EditViewInfo) CalculateEditViewInfo(EditViewInfo, GridViewInfo()->MousePos);
  GetText(Text);
  if (!GridViewInfo()->IsCalculating() && IsEditingCell()) {
    TuxCustomGridTableController* C = Controller();
    if (C->HasEditingController() && !C->EditingController()->PlacementPending())
      C->EditingController()->UpdateEditPosition();
  }
}

bool TuxGridTableDataCellViewInfo::CalculateSelected() {
  return TableView()->DrawSelected(GridRecord(), FItem, this, true);
}

// -- virtual operations --

void TuxGridTableDataCellViewInfo::CalculateEditViewInfo(TuxCustomEditViewInfo* AEditViewInfo,
                                                         const TPoint& MousePos) {
  // Fills AEditViewInfo, either the cell's own or the temporary one of UpdateHotTrack, for the
  // given mouse position. The edit view data is borrowed for this call and released on both ways
  // out. Without properties or style there is none, and AEditViewInfo stays as it was.
  InitEditStyle();
  BorrowEditViewData();
  if (!EditViewData) return;
  TuxCustomEditViewData* D = EditViewData;
  try {
    // Options are added bit by bit below, so they start from zero in case the data was already
    // there from an earlier use.
    D->PaintOptions = 0;
    D->MaxLineCount = 0;
    GetEditContentOffsets(D->ContentParams.Offsets);
    if (GetCellAutoHeight() || MultiLine) {
      D->PaintOptions |= 2;
      D->MaxLineCount = GetMaxLineCount();
    }
    if (ShowEndEllipsis()) D->PaintOptions |= 8;
    D->Selected = Selected();
    AEditViewInfo->Transparent = HasBackgroundBitmap();
    // Sets the selection range and colours, which must be in place before the calculation that
    // turns them into drawing.
    SetIncSearchParams();
    D->Item = FItem;
    D->RecordIndex = GridRecord() ? GridRecord()->RecordIndex() : -1;
    Variant V;
    GetValue(V);
    TRect R;
    GetEditViewInfoBounds(R);
    TuxCanvas* Cv = GetCanvas();
    D->Calculate(Cv, R, MousePos, -1, TShiftState(), AEditViewInfo, false);
    D->EditValueToDrawValue(Cv, V, AEditViewInfo);
    if (auto* TD = dynamic_cast<TuxCustomTextEditViewData*>(D))
      if (auto* TV = dynamic_cast<TuxCustomTextEditViewInfo*>(AEditViewInfo)) TD->CalculateTextOutFlags(Cv, TV);
  } catch (...) {
    ReleaseEditViewData();
    throw;
  }
  ReleaseEditViewData();
}

bool TuxGridTableDataCellViewInfo::CanActivateEditorOnMouse(TMouseButton Button) {
  if (!CanShowEditor()) return false;
  // A left press needs a cell that reacts to the mouse, while AlwaysShowEditor accepts any button
  // here; MouseDown itself leaves out the middle one.
  return (Button == mbLeft && IsHotTrackable()) || TableView()->TableOptionsBehavior()->AlwaysShowEditor();
}

bool TuxGridTableDataCellViewInfo::GetCellAutoHeight() { return RecordViewInfo()->GetCellAutoHeight(); }

// Properties that show a text get the record's display text, and so does a cell without
// properties. Others, which draw from the value itself, get the stored value.
void TuxGridTableDataCellViewInfo::GetValue(Variant& Value) {
  if (!FProperties || FProperties->HasTextualValue(false))
    Value = Variant(GridRecord() ? GridRecord()->GetDisplayText(FItem->Index()) : AnsiString());
  else
    GetRecordValue(Value);
}

// One pixel in from the cell on each side, then cut to the content area when the item scrolls. A
// cell from 0 to 100 gives 1 to 99, and with an area starting at 20 it gives 20 to 99. A cell
// wholly outside yields right before left, which counts as empty.
void TuxGridTableDataCellViewInfo::GetEditBounds(TRect& R) {
  R = EditViewInfo ? EditViewInfo->Bounds : ContentBounds();
  InflateRect(&R, -1, -1);
  if (FItem->CanScroll()) {
    TRect Area;
    RecordViewInfo()->TableViewInfo()->GetContentAreaBounds(Area);
    // A cell wider or taller than the area may also start before it.
    R.left = std::max(R.left, Area.left);
    R.top = std::max(R.top, Area.top);
    R.right = std::min(R.right, Area.right);
    R.bottom = std::min(R.bottom, Area.bottom);
  }
}

// The last test makes the answer hold for one cell only, even when the same record and item have
// another view info.
bool TuxGridTableDataCellViewInfo::IsFocusedCell() {
  TuxCustomGridTableController* C = Controller();
  return C && C->FocusedItem() == FItem && RecordViewInfo()->Focused() && FItem->GetFocusedCellViewInfo() == this;
}

int TuxGridTableDataCellViewInfo::GetMaxLineCount() { return TableView()->TableOptionsView()->CellTextMaxLineCount(); }

void TuxGridTableDataCellViewInfo::GetRecordValue(Variant& Value) {
  Value = GridRecord() ? GridRecord()->GetValue(FItem->Index()) : Variant();
  // A value the source holds but could not read shows as its text.
  AnsiString Text;
  if (Value.IsNull() && GridRecord() && GridRecord()->RecordIndex() >= 0 &&
      GridRecord()->DataController()->GetUnreadText(GridRecord()->RecordIndex(), FItem->Index(), Text))
    Value = Variant(Text);
}

// With InvertSelect on, the record draws the rectangle instead; during an edit the editor covers
// the cell.
bool TuxGridTableDataCellViewInfo::CanDrawFocusRect() {
  return !TableView()->TableOptionsSelection()->InvertSelect() && !IsEditingCell();
}

// The text found by the incremental search is shown as a selection from the start of the cell:
// after typing two characters, start 0 and length 2. Other cells get length 0, so no earlier range
// stays in the data.
void TuxGridTableDataCellViewInfo::SetIncSearchParams() {
  if (!EditViewData) return;
  if (IsIncSearchCell()) {
    TuxPaintParams P;
    TableView()->Styles()->GetViewParams(TuxCustomGridTableViewStyles::IncSearch, nullptr, nullptr, P);
    EditViewData->SelStart = 0;
    EditViewData->SelLength = static_cast<int>(Controller()->IncSearchingText().size());
    EditViewData->SelBackgroundColor = P.Color;
    EditViewData->SelTextColor = P.TextColor;
  } else {
    EditViewData->SelStart = 0;
    EditViewData->SelLength = 0;
  }
}

bool TuxGridTableDataCellViewInfo::IsIncSearchCell() {
  return RecordViewInfo()->RecordsViewInfo()->IncSearchingCellViewInfo() == this;
}

// The item's style is set up anew for this cell, since its font, colours and focus state may
// differ from those the style was last prepared with.
void TuxGridTableDataCellViewInfo::InitEditStyle() {
  if (FEditStyle) FItem->InitStyle(FEditStyle, Params, RecordViewInfo()->Focused());
}

void TuxGridTableDataCellViewInfo::Invalidate(bool ARecalculate) {
  if (ARecalculate) {
    // ResetParams comes first because it reads the mouse position that Calculate uses. The cell
    // keeps its bounds, so a changed height needs a recalculation of the record instead.
    ResetParams();
    Calculate(Bounds);
  }
  TuxGridTableCellViewInfo::Invalidate();
}

void TuxGridTableDataCellViewInfo::BorrowEditViewData() {
  // Data already present is used as it is and not marked as the cell's own, so it isn't replaced
  // here.
  if (EditViewData || !FProperties || !FEditStyle) return;
  // Items may share one properties object (a repository item's): it answers
  // with the default values of the item it was last given to, so it is given
  // to this cell's item again before its values are read.
  FItem->InitProperties(FProperties);
  EditViewData = FProperties->CreateViewData(FEditStyle, true);
  IsLocalEditViewData = true;
}

// Frees the data only when this cell created it, but forgets the pointer in both cases.
void TuxGridTableDataCellViewInfo::ReleaseEditViewData() {
  if (IsLocalEditViewData) delete EditViewData;
  EditViewData = nullptr;
  IsLocalEditViewData = false;
}

// A bitmap is drawn first and the edit view info over it; CalculateEditViewInfo has made that
// transparent for such cells.
void TuxGridTableDataCellPainter::DrawContent() {
  TuxGridTableDataCellViewInfo* C = DataCellViewInfo();
  if (C->HasBackgroundBitmap()) {
    TBitmap* B = C->GetBackgroundBitmap();
    if (B && !B->Empty()) DrawContentBackground();
  }
  if (C->EditViewInfo) C->EditViewInfo->Paint(Canvas);
}

void TuxGridTableDataCellPainter::Draw() {
  TuxCustomGridCellPainter::Draw();
  TuxGridTableDataCellViewInfo* C = DataCellViewInfo();
  // The focus rectangle comes after the base has drawn, so the content doesn't cover it.
  if (C->IsFocusedCell() && C->CanDrawFocusRect())
    if (TuxCustomGridPainter* P = C->TableView()->Painter())
      P->DrawFocusRect(C->ContentBounds(), C->TableView()->TableOptionsSelection()->HideFocusRect());
}

// ===========================================================================
// a record that goes leaves its view information without a record

TuxCustomGridRecord::~TuxCustomGridRecord() {
  // The view info may outlive the record until the next layout. It is told here, which is why its
  // methods test the record for null.
  if (auto* VI = dynamic_cast<TuxCustomGridRecordViewInfo*>(ViewInfo)) VI->RecordDestroyed();
}

// ===========================================================================
// the default height of an item's cells

int TuxCustomGridTableItem::CalculateDefaultCellHeight(TuxCanvas* ACanvas, TFont* AFont) {
  // Measures one line of empty text, so the result depends on the font and style and not on a
  // value. A measured 13 gives 15; 0 stays 0, as it also does without properties.
  TuxCustomEditProperties* P = GetProperties();
  if (!P) return 0;
  TuxCustomEditStyle* Style = GetEditStyle();
  int Height = 0;
  try {
    if (AFont) Style->SetFont(AFont);
    std::unique_ptr<TuxCustomEditViewData> D(P->CreateViewData(Style, true));
    if (D) {
      TuxEditSizeProperties SP;
      SP.MaxLineCount = 1;
      Height = D->InternalGetEditContentSize(ACanvas, Variant(AnsiString()), SP).cy;
    }
  } catch (...) {
    // GetEditStyle and ReleaseEditStyle come in pairs, so the style is given back when measuring
    // throws as well.
    ReleaseEditStyle();
    throw;
  }
  ReleaseEditStyle();
  return Height != 0 ? Height + 2 : 0;
}
