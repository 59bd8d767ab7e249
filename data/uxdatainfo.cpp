// The row-information engine: filters, sorts and groups the records of a data
// controller into rows, and keeps the focused row, the expanded groups and the
// selection across recalculations.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <unordered_map>
#include <vector>

#include "data/uxcustomdata.h"
#include "data/uxdataconsts.h"
#include "data/uxfilter.h"
#include "data/uxlike.h"
#include "data/uxvariants.h"
#include "platform/rtl/collation.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/virtualmem.h"

namespace {

// Lists of a sort that hold an entry for every record live only while it
// runs: large ones take pages of their own and give them back at once when
// freed, instead of leaving the heap that much bigger.
template <class T>
struct TuxScratchAllocator {
  using value_type = T;
  static constexpr std::size_t kOwnPages = std::size_t(1) << 20;
  TuxScratchAllocator() = default;
  template <class U>
  TuxScratchAllocator(const TuxScratchAllocator<U>&) {}
  T* allocate(std::size_t N) {
    if (N > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = N * sizeof(T);
    if (bytes < kOwnPages) return static_cast<T*>(::operator new(bytes));
    void* p = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* P, std::size_t N) {
    if (N * sizeof(T) < kOwnPages)
      ::operator delete(P);
    else
      VirtualFree(P, 0, MEM_RELEASE);
  }
  // A list grown without a value leaves its entries as they come: every
  // user writes an entry before it reads it, so filling fresh pages with
  // zeros first would only be a second pass over them.
  template <class U>
  void construct(U* P) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(P)) U;
  }
  template <class U, class... Args>
  void construct(U* P, Args&&... A) {
    ::new (static_cast<void*>(P)) U(std::forward<Args>(A)...);
  }
  template <class U>
  bool operator==(const TuxScratchAllocator<U>&) const {
    return true;
  }
};

template <class T>
using TuxScratchList = std::vector<T, TuxScratchAllocator<T>>;

}  // namespace

// The values of the sort fields, prepared once per sort: text fields compared
// by the locale's collation or in upper case get their key made once per
// record instead of at every comparison.
// Numbers are read once into a contiguous list as well, so that the sort
// does not chase a record buffer at every comparison.
struct TuxSortKeyCache {
  enum Kind { kStore, kKey, kInt, kDouble, kController };
  struct FieldKeys {
    Kind kind = kController;
    bool descending = false;
    TuxValueDef* def = nullptr;
    TuxScratchList<std::string> keys;  // by record index: keys made for the sort
    // By record index: the text compared, in keys or in the record store.
    TuxScratchList<std::string_view> views;
    TuxScratchList<Int64> ints;        // by record index
    TuxScratchList<double> doubles;    // by record index
    TuxScratchList<char> cached;       // 0 not cached, 1 null, 2 key
    // A number or 8-bit text field read from the record store: the lists
    // above are filled only when a sort needs them (FillStoreKeys), as a
    // sort by ranks reads the cells itself.
    bool pending = false;
  };
  TuxDataStorage* store = nullptr;
  std::size_t records = 0;  // the records the lists are made for
  std::vector<FieldKeys> fields;

  // -2 when the field cannot be compared from the cache for these records.
  int Compare(std::size_t Field, int A, int B) const {
    const FieldKeys& f = fields[Field];
    if (f.kind == kController || A < 0 || B < 0) return -2;
    int r = 0;
    if (f.kind == kStore) {
      if (!f.def) return 0;
      r = f.def->CompareSlots(store->RecordBuffer(A), store->RecordBuffer(B));
    } else {
      const std::size_t a = static_cast<std::size_t>(A), b = static_cast<std::size_t>(B);
      if (a >= f.cached.size() || b >= f.cached.size() || !f.cached[a] || !f.cached[b]) return -2;
      const bool na = f.cached[a] == 1, nb = f.cached[b] == 1;
      if (na || nb) {
        r = na == nb ? 0 : (na ? -1 : 1);
      } else if (f.kind == kInt) {
        r = f.ints[a] < f.ints[b] ? -1 : (f.ints[a] > f.ints[b] ? 1 : 0);
      } else if (f.kind == kDouble) {
        r = uxCompareDoubles(f.doubles[a], f.doubles[b]);
      } else {
        const int c = f.views[a].compare(f.views[b]);
        r = c < 0 ? -1 : (c > 0 ? 1 : 0);
      }
    }
    return f.descending ? -r : r;
  }
};

// ---------------------------------------------------------------------------

TuxCustomDataControllerInfo::TuxCustomDataControllerInfo(TuxCustomDataController* ADataController)
    : FDataController(ADataController) {
  FDataGroups = new TuxDataGroups(this);
  FExpandingInfos = new TuxDataExpandingInfos;
  FFocusingInfo = new TuxDataFocusingInfo(this);
  FPrevFocusingInfo = new TuxDataFocusingInfo(this);
  FGroupingFieldList = new TuxGroupingFieldList;
  FGroupingFieldList->OnChanged = [this] { GroupingListChanged(); };
  FSortingFieldList = new TuxSortingFieldList;
  FSortingFieldList->OnChanged = [this] { SortingListChanged(); };
  FTotalSortingFieldList = new TuxSortingFieldList;
  TObject* obj = CreateObject(FDataController->GetDataSelectionClass(), FDataController);
  FSelection = dynamic_cast<TuxDataSelection*>(obj);
  if (!FSelection) {
    delete obj;
    FSelection = new TuxDataSelection(FDataController);
  }
  FSelection->OnChanged = [this] { SelectionChanged(); };
}

TuxCustomDataControllerInfo::~TuxCustomDataControllerInfo() {
  FSelection->OnChanged = nullptr;
  delete FSelection;
  delete FTotalSortingFieldList;
  FSortingFieldList->OnChanged = nullptr;
  delete FSortingFieldList;
  FGroupingFieldList->OnChanged = nullptr;
  delete FGroupingFieldList;
  delete FPrevFocusingInfo;
  delete FFocusingInfo;
  delete FExpandingInfos;
  delete FDataGroups;
}

// ---------------------------------------------------------------------------
// Change entry points

void TuxCustomDataControllerInfo::EndUpdate() {
  if (FLockCount > 0) --FLockCount;
  CheckChanges();
}

void TuxCustomDataControllerInfo::CheckChanges() {
  if (FLockCount == 0 && FChanges != 0 && !FInfoCalculation) Update();
}

void TuxCustomDataControllerInfo::GroupingListChanged() { FChanges |= dcicGrouping | dcicSorting | dcicSummary; }

void TuxCustomDataControllerInfo::SortingListChanged() { FChanges |= dcicSorting; }

void TuxCustomDataControllerInfo::SelectionChanged() {
  FChanges |= dcicSelection;
  if (FDataController->Summary() && FDataController->Summary()->IsSelectionDependent()) FChanges |= dcicSummary;
}

void TuxCustomDataControllerInfo::Refresh() {
  FChanges |= dcicLoad;
  if (!FDataController->IsSummaryDeferred()) FChanges |= dcicSummary;
  if (FSortingFieldList->EntryCount() > 0) FChanges |= dcicSorting;
  if (IsGrouped()) FChanges |= dcicGrouping;
  InvalidateRecordMap();
  CheckChanges();
}

void TuxCustomDataControllerInfo::ResetFocusing() {
  FChanges |= dcicResetFocusedRow;
  FFocusingInfo->ResetFocusedRecord();
  CheckChanges();
}

bool TuxCustomDataControllerInfo::IsSortingBySummary() {
  if (!FDataController->SummarySortField() || !FDataController->Summary()) return false;
  for (int level = 0; level < GroupingFieldCount(); ++level)
    if (GetSortingItemIndex(level) != -1) return true;
  return false;
}

void TuxCustomDataControllerInfo::SummaryChanged(bool RedrawOnly) {
  const bool bySummary = IsSortingBySummary();
  FChanges |= (!RedrawOnly || bySummary) ? dcicSummary : dcicView;
  if (bySummary) FChanges |= dcicGrouping;
  CheckChanges();
}

void TuxCustomDataControllerInfo::ExpandingChanged() {
  FChanges |= dcicExpanding;
  FExpandingFlag = true;
}

void TuxCustomDataControllerInfo::FocusedRecordChanged(bool MarkPrevious) {
  FChanges |= dcicFocusedRecord;
  if (MarkPrevious) FPrevFocusingInfo->Changed = true;
}

void TuxCustomDataControllerInfo::SyncSortingWithGrouping() { FGroupingFieldList->TakeSortOrders(FSortingFieldList); }

void TuxCustomDataControllerInfo::RemoveField(TuxCustomDataField* Field) {
  FSortingFieldList->RemoveFieldEntry(Field);
  if (FGroupingFieldList->IndexOfField(Field) >= 0) {
    FSelection->ClearEntriesAndAnchor();
    FGroupingFieldList->RemoveFieldEntry(Field);
  }
  for (int i = FTotalSortingFieldList->EntryCount() - 1; i >= 0; --i)
    if (FTotalSortingFieldList->Entries(i).Field == Field) FTotalSortingFieldList->DeleteAt(i);
  for (int i = 0; i < FDataGroups->GetFieldCount(); ++i)
    if (FDataGroups->GetField(i) == Field) {
      FDataGroups->Clear();
      FChanges |= dcicGrouping;
      break;
    }
  SyncSortingWithGrouping();
  FExpandingInfos->CheckField(Field);
  CheckChanges();
}

void TuxCustomDataControllerInfo::CheckField(TuxCustomDataField* Field) {
  FChanges |= dcicView;
  FSortingFieldList->NotifyIfContains(Field);
  if (FGroupingFieldList->IndexOfField(Field) >= 0) FSelection->ClearEntriesAndAnchor();
  FGroupingFieldList->NotifyIfContains(Field);
  FExpandingInfos->CheckField(Field);
  CheckChanges();
}

void TuxCustomDataControllerInfo::ChangeSorting(TuxCustomDataField* Field, TuxDataSortOrder SortOrder) {
  FSortingFieldList->SetFieldSortOrder(Field, SortOrder);
  SyncSortingWithGrouping();
  CheckChanges();
}

void TuxCustomDataControllerInfo::ChangeSortingIndex(TuxCustomDataField* Field, int Index) {
  const int count = FSortingFieldList->EntryCount();
  Index = count == 0 ? 0 : std::clamp(Index, 0, count - 1);
  FSortingFieldList->SetFieldIndex(Field, Index);
  SyncSortingWithGrouping();
  CheckChanges();
}

void TuxCustomDataControllerInfo::ClearSorting(bool KeepGroupedItems) {
  if (KeepGroupedItems) {
    for (int i = FSortingFieldList->EntryCount() - 1; i >= 0; --i)
      if (FGroupingFieldList->IndexOfField(FSortingFieldList->Entries(i).Field) < 0) FSortingFieldList->DeleteAt(i);
  } else {
    FSortingFieldList->RemoveAll();
    FSortingFieldList->AppendMissing(FGroupingFieldList);
  }
  SyncSortingWithGrouping();
  CheckChanges();
}

void TuxCustomDataControllerInfo::ChangeGroupIndex(TuxCustomDataField* Field, int GroupIndex) {
  if (GroupIndex < 0)
    FGroupingFieldList->RemoveFieldEntry(Field);
  else
    FGroupingFieldList->SetFieldIndex(Field, GroupIndex);
  SyncSortingWithGrouping();
  CheckChanges();
}

void TuxCustomDataControllerInfo::ClearGrouping() {
  FGroupingFieldList->RemoveAll();
  CheckChanges();
}

// ---------------------------------------------------------------------------
// Expanding

void TuxCustomDataControllerInfo::ChangeExpanding(int RowIndex, bool Expanded, bool Recursive) {
  CheckRowIndex(RowIndex);
  if (!IsGrouped() || FDataController->GetOptions().Contains(dcoGroupsAlwaysExpanded)) return;
  int g = -1;
  if (!FDataGroups->FindByRowIndex(RowIndex, g)) return;
  if (!Expanded) {
    const int focused = GetFocusedRowIndex();
    if (focused != -1 && FDataController->Groups()->IsFocusedRowInGroup(focused, RowIndex))
      FDataController->CheckBrowseMode();
  }
  FDataGroups->ChangeExpanding(RowIndex, Expanded, Recursive);
  ExpandingChanged();
  BeginUpdate();
  try {
    if (!Expanded) {
      FCollapsing = true;
      const int row = FindFocusedRow(false);
      FCollapsing = false;
      if (row != GetFocusedRowIndex()) ChangeFocusedRow(row, true);
    }
  } catch (...) {
    FCollapsing = false;
    --FLockCount;
    throw;
  }
  EndUpdate();
}

void TuxCustomDataControllerInfo::FullExpand() {
  if (!IsGrouped() || FDataController->GetOptions().Contains(dcoGroupsAlwaysExpanded)) return;
  FDataGroups->SetExpandedAll(true);
  ExpandingChanged();
  CheckChanges();
}

void TuxCustomDataControllerInfo::FullCollapse() {
  if (!IsGrouped() || FDataController->GetOptions().Contains(dcoGroupsAlwaysExpanded)) return;
  FDataGroups->SetExpandedAll(false);
  ExpandingChanged();
  BeginUpdate();
  try {
    FCollapsing = true;
    const int row = FindFocusedRow(false);
    FCollapsing = false;
    if (row != GetFocusedRowIndex()) ChangeFocusedRow(row, true);
  } catch (...) {
    FCollapsing = false;
    --FLockCount;
    throw;
  }
  EndUpdate();
}

// ---------------------------------------------------------------------------
// Record list

std::vector<int>& TuxRecordList::Items() {
  if (FIdentity) {
    FList.resize(FCount);
    for (std::size_t i = 0; i < FCount; ++i) FList[i] = static_cast<int>(i);
    FIdentity = false;
  }
  return FList;
}

void TuxRecordList::Collapse() {
  if (FIdentity) return;
  for (std::size_t i = 0; i < FList.size(); ++i)
    if (FList[i] != static_cast<int>(i)) return;
  SetIdentity(FList.size());
}

void TuxCustomDataControllerInfo::RecordInsertedAt(int From) {
  if (FRecordList.IsIdentity() && From >= static_cast<int>(FRecordList.size())) return;
  for (int& R : FRecordList.Items())
    if (R >= From) ++R;
  InvalidateRecordMap();
}

// ---------------------------------------------------------------------------
// Rows

void TuxCustomDataControllerInfo::CheckRowIndex(int RowIndex) const {
  if (RowIndex < 0 || RowIndex >= GetRowCount()) uxDataControllerError(uxSRowIndexError);
}

int TuxCustomDataControllerInfo::GetRowCount() const {
  return IsGrouped() && FDataGroups->GetFieldCount() > 0 ? FDataGroups->GetRowCount()
                                                        : static_cast<int>(FRecordList.size());
}

void TuxCustomDataControllerInfo::GetRowInfo(int RowIndex, TuxRowInfo& Info) const {
  CheckRowIndex(RowIndex);
  if (!IsGrouped() || FDataGroups->GetFieldCount() == 0) {
    Info.Expanded = false;
    Info.Level = 0;
    Info.RecordIndex = FRecordList[static_cast<std::size_t>(RowIndex)];
    return;
  }
  int g = -1;
  if (FDataGroups->FindByRowIndex(RowIndex, g)) {
    const TuxDataGroupInfo* group = FDataGroups->GetGroup(g);
    int first = 0, last = 0;
    FDataGroups->GetRecordRange(g, first, last);
    Info.Expanded = group->Expanded;
    Info.Level = group->Level;
    Info.RecordIndex = FRecordList[static_cast<std::size_t>(first)];
  } else {
    const TuxDataGroupInfo* group = FDataGroups->GetGroup(g);
    Info.Expanded = false;
    Info.Level = FDataGroups->GetFieldCount();
    Info.RecordIndex = FRecordList[static_cast<std::size_t>(group->Begin + RowIndex - group->RowIndex - 1)];
  }
}

int TuxCustomDataControllerInfo::GetRecordIndexByRow(int RowIndex) const {
  if (RowIndex < 0 || RowIndex >= GetRowCount()) return -1;
  TuxRowInfo info;
  GetRowInfo(RowIndex, info);
  return info.RecordIndex;
}

int TuxCustomDataControllerInfo::GetRecordListIndex(int RecordIndex) const {
  if (RecordIndex < 0) return -1;
  if (!FRecordMapValid) {
    const int count = std::max(FDataController->GetRecordCount(), 0);
    // Every record in its own place (nothing filtered, sorted or grouped)
    // needs no map.
    FRecordMapIdentity = FRecordList.size() == static_cast<std::size_t>(count);
    for (std::size_t i = 0; FRecordMapIdentity && !FRecordList.IsIdentity() && i < FRecordList.size(); ++i)
      FRecordMapIdentity = FRecordList[i] == static_cast<int>(i);
    if (FRecordMapIdentity) {
      std::vector<int>().swap(FRecordMap);
    } else {
      FRecordMap.assign(static_cast<std::size_t>(count), -1);
      for (std::size_t i = 0; i < FRecordList.size(); ++i) {
        const int r = FRecordList[i];
        if (r >= 0 && r < count) FRecordMap[static_cast<std::size_t>(r)] = static_cast<int>(i);
      }
    }
    FRecordMapValid = true;
  }
  if (FRecordMapIdentity) return RecordIndex < static_cast<int>(FRecordList.size()) ? RecordIndex : -1;
  if (RecordIndex >= static_cast<int>(FRecordMap.size())) return -1;
  return FRecordMap[static_cast<std::size_t>(RecordIndex)];
}

int TuxCustomDataControllerInfo::GetRowIndexByRecordIndex(int RecordIndex, bool MakeVisible) {
  int pos = GetRecordListIndex(RecordIndex);
  if (pos == -1) return -1;
  if (!IsGrouped() || FDataGroups->GetFieldCount() == 0) return pos;
  int g = FDataGroups->GetDeepestGroupByListIndex(pos);
  if (g == -1) return -1;
  if (!FDataGroups->IsVisible(g) || !FDataGroups->GetGroup(g)->Expanded) {
    if (!MakeVisible) return -1;
    if (FDataGroups->MakeVisible(g, true)) {
      ExpandingChanged();
      CheckChanges();
      pos = GetRecordListIndex(RecordIndex);
      if (pos == -1) return -1;
      if (!IsGrouped() || FDataGroups->GetFieldCount() == 0) return pos;
      g = FDataGroups->GetDeepestGroupByListIndex(pos);
      if (g == -1 || !FDataGroups->IsVisible(g) || !FDataGroups->GetGroup(g)->Expanded) return -1;
    }
  }
  const TuxDataGroupInfo* group = FDataGroups->GetGroup(g);
  return group->RowIndex + 1 + pos - group->Begin;
}

int TuxCustomDataControllerInfo::GetNearestRowIndex(int RowIndex) const {
  CheckRowIndex(RowIndex);
  const int count = GetRowCount();
  if (IsGrouped()) {
    TuxRowInfo info, other;
    GetRowInfo(RowIndex, info);
    if (RowIndex + 1 < count) {
      GetRowInfo(RowIndex + 1, other);
      if (other.Level == info.Level) return RowIndex + 1;
    }
    if (RowIndex > 0) {
      GetRowInfo(RowIndex - 1, other);
      if (other.Level == info.Level) return RowIndex - 1;
    }
    if (RowIndex + 1 < count) return RowIndex + 1;
    if (RowIndex > 0) return RowIndex - 1;
    return RowIndex;
  }
  if (RowIndex + 1 < count) return RowIndex + 1;
  return RowIndex - 1;
}

// ---------------------------------------------------------------------------
// Focus

void TuxCustomDataControllerInfo::ChangeFocusedRow(int RowIndex, bool Force) {
  RowIndex = std::clamp(RowIndex, -1, GetRowCount() - 1);
  if (RowIndex == FFocusingInfo->RowIndex) return;
  FFocusingFlag = true;
  TuxFinally clearFlag([this] { FFocusingFlag = false; });
  if (!(FChanges & dcicFocusedRow)) FPrevFocusingInfo->Assign(FFocusingInfo);
  bool allowed = true;
  const bool hadPrevious = FFocusingInfo->RowIndex != -1;
  {
    TuxFinally settle([&] {
      const int count = GetRowCount();
      if (FFocusingInfo->RowIndex >= count) FFocusingInfo->RowIndex = -1;
      if (FPrevFocusingInfo->RowIndex >= count) FPrevFocusingInfo->RowIndex = -1;
      if (allowed || hadPrevious) {
        const int record = FFocusingInfo->RecordIndex, level = FFocusingInfo->Level;
        FFocusingInfo->UpdateFromRow();
        if (!allowed && record != -1 && FFocusingInfo->RecordIndex != record) {
          // The row no longer shows the record: look it up again.
          FFocusingInfo->RecordIndex = record;
          FFocusingInfo->Level = level;
          FFocusingInfo->RowIndex = FindFocusedRow(false);
          FFocusingInfo->UpdateFromRow();
        }
      }
    });
    if (!Force) {
      FInCanFocusedRecordIndex = true;
      TuxFinally clearQuery([this] { FInCanFocusedRecordIndex = false; });
      allowed = FDataController->CanFocusRecord(GetRecordIndexByRow(RowIndex));
    }
    if (allowed) {
      FDataController->FocusedRowChanging(RowIndex);
      // Posting inside the hook may have moved the rows.
      RowIndex = std::clamp(RowIndex, -1, GetRowCount() - 1);
      FFocusingInfo->RowIndex = RowIndex;
    }
  }
  if (!FFocusingInfo->IsEqual(FPrevFocusingInfo)) {
    FChanges |= dcicFocusedRow | dcicFocusedRecord;
    if (FDataController->IsSingleSelection() && FDataController->Summary() &&
        FDataController->Summary()->IsSelectionDependent())
      FChanges |= dcicSummary;
    if (FDataController->FNewItemRowFocused) {
      FDataController->FNewItemRowFocused = false;
      FPrevFocusingInfo->PrevNewItemRowFocused = true;
    }
    FDataController->FocusedRecordChanged(FPrevFocusingInfo->RecordIndex, FFocusingInfo->RecordIndex);
    FDataController->FFocusedSelected = true;
  }
}

void TuxCustomDataControllerInfo::ResetFocusedRow(int RowIndex) {
  FFocusingInfo->Clear();
  ChangeFocusedRow(RowIndex, false);
  CheckChanges();
}

void TuxCustomDataControllerInfo::SetFocusedRowIndex(int RowIndex) {
  TuxUpdateLock lock(FDataController);
  ChangeFocusedRow(RowIndex, false);
}

// The row that shows the focused record at the focused level, expanding the
// groups above it when Expand; after a collapse, the visible group row that
// holds it instead.
int TuxCustomDataControllerInfo::FindFocusedRow(bool Expand) {
  const int record = FFocusingInfo->RecordIndex;
  const int level = FFocusingInfo->Level;
  if (record < 0) return -1;
  const int pos = GetRecordListIndex(record);
  if (pos == -1) return -1;
  if (!IsGrouped() || FDataGroups->GetFieldCount() == 0) return pos;
  const int deepest = FDataGroups->GetDeepestGroupByListIndex(pos);
  if (deepest == -1) return -1;
  const int levels = FDataGroups->GetFieldCount();
  int target = -1;  // a group to show as a group row, or -1 for the data row
  if (FDataGroups->GetGroup(deepest)->Begin == pos && level < levels) {
    int g = deepest;
    auto beginsWithRecord = [&](int group) {
      int first = 0, last = 0;
      FDataGroups->GetRecordRange(group, first, last);
      return first == pos;
    };
    if (level == -1) {
      for (int p = FDataGroups->GetParent(g); p != -1 && beginsWithRecord(p); p = FDataGroups->GetParent(p)) g = p;
      target = g;
    } else {
      while (FDataGroups->GetGroup(g)->Level > level) {
        const int p = FDataGroups->GetParent(g);
        if (p == -1 || !beginsWithRecord(p)) break;
        g = p;
      }
      target = g;
    }
  }
  if (Expand) {
    if (target != -1) {
      if (FDataGroups->MakeVisible(target, false)) ExpandingChanged();
      return FDataGroups->GetGroup(target)->RowIndex;
    }
    if (FDataGroups->MakeVisible(deepest, true)) ExpandingChanged();
    const TuxDataGroupInfo* group = FDataGroups->GetGroup(deepest);
    return group->RowIndex + 1 + pos - group->Begin;
  }
  if (target != -1) return FDataGroups->GetGroup(FDataGroups->GetVisibleGroup(target))->RowIndex;
  const int visible = FDataGroups->GetVisibleGroup(deepest);
  const TuxDataGroupInfo* group = FDataGroups->GetGroup(visible);
  if (visible != deepest || !group->Expanded) return group->RowIndex;
  return group->RowIndex + 1 + pos - group->Begin;
}

void TuxCustomDataControllerInfo::CheckFocusedRow() {
  const int row = FindFocusedRow(!FCollapsing);
  const int focused = FFocusingInfo->RowIndex;
  if (row != focused) {
    bool shows = false;
    if (focused >= 0 && focused < GetRowCount()) {
      TuxRowInfo info;
      GetRowInfo(focused, info);
      shows = info.RecordIndex == FFocusingInfo->RecordIndex &&
              (FFocusingInfo->Level == -1 || info.Level == FFocusingInfo->Level);
    }
    if (!shows) {
      ChangeFocusedRow(row, true);
    }
  }
  if (FDataController->FocusCheckPending() && FFocusingInfo->RowIndex == -1 &&
      !FDataController->GetNewItemRowFocused() && FDataController->LocateCount() == 0 && GetRowCount() > 0)
    ChangeFocusedRow(0, false);
}

void TuxCustomDataControllerInfo::CheckFocusTopRow() {
  if (!FDataController->GetOptions().Contains(dcoFocusTopRowAfterSorting) || FDataController->IsDispatching()) return;
  if (!FDataController->GroupingChangedFlag() && !FDataController->SortingChangedFlag() &&
      !FDataController->DataReopenedFlag())
    return;
  FDataController->SetDataReopened(false);
  FFocusingInfo->Clear();
  ChangeFocusedRow(0, false);
  FSelection->ClearEntriesAndAnchor();
}

// ---------------------------------------------------------------------------
// Selection

void TuxCustomDataControllerInfo::ChangeRowSelection(int RowIndex, bool Select) {
  CheckRowIndex(RowIndex);
  int index = 0;
  if (FSelection->FindByRowIndex(RowIndex, index)) {
    if (!Select) FSelection->DeleteEntry(index);
  } else if (Select) {
    if (!FDataController->CanSelectRow(RowIndex)) return;
    int g = -1;
    if (IsGrouped() && FDataGroups->FindByRowIndex(RowIndex, g)) {
      FSelection->AddEntry(index, RowIndex, g, -1);
    } else {
      TuxRowInfo info;
      GetRowInfo(RowIndex, info);
      FSelection->AddEntry(index, RowIndex, info.RecordIndex, info.Level);
    }
  }
  CheckChanges();
}

void TuxCustomDataControllerInfo::ClearSelection() {
  if (FSelection->GetEntryCount() == 0) return;
  FSelection->ClearEntries();
  CheckChanges();
}

void TuxCustomDataControllerInfo::ClearSelectionAnchor() { FSelection->ClearAnchor(); }

int TuxCustomDataControllerInfo::GetSelectedRowIndex(int Index) const {
  if (Index < 0 || Index >= FSelection->GetEntryCount()) return -1;
  return FSelection->GetEntry(Index).RowIndex;
}

void TuxCustomDataControllerInfo::CheckSelectionAfterRecordsChange() {
  if (FSelection->GetEntryCount() == 0) return;
  const int count = FDataController->GetRecordCount();
  if (count == 0) {
    FSelection->ClearEntriesAndAnchor();
    return;
  }
  if (FDataController->DeletingSelection() && !FDataController->FResettingSelection) return;
  if (FDataController->IsProviderDataSource() && !FDataController->IsSmartRefresh()) return;
  bool removed = false;
  for (int i = FSelection->GetEntryCount() - 1; i >= 0; --i) {
    const TuxDataSelectionEntry& e = FSelection->GetEntry(i);
    if (e.Level != -1 && e.RecordIndex >= count) {
      FSelection->InternalDelete(i);
      removed = true;
    }
  }
  if (removed) FSelection->Changed();
}

// ---------------------------------------------------------------------------
// Comparison

void TuxCustomDataControllerInfo::UpdateTotalSortingFieldList() {
  auto* total = FTotalSortingFieldList;
  auto saved = std::move(total->OnChanged);
  total->OnChanged = nullptr;
  total->RemoveAll();
  for (int i = 0; i < FGroupingFieldList->EntryCount(); ++i) {
    const TuxDataSortingFieldEntry e = FGroupingFieldList->Entries(i);
    total->AddField(e.Field, e.SortOrder);
  }
  for (int i = 0; i < FSortingFieldList->EntryCount(); ++i) {
    const TuxDataSortingFieldEntry e = FSortingFieldList->Entries(i);
    if (total->IndexOfField(e.Field) < 0) total->AddField(e.Field, e.SortOrder);
  }
  total->OnChanged = std::move(saved);
}

void TuxCustomDataControllerInfo::SetConversionMarks() {
  for (int i = 0; i < FTotalSortingFieldList->EntryCount(); ++i) {
    TuxCustomDataField* field = FTotalSortingFieldList->Entries(i).Field;
    field->SetConversionMark(-1);
    field->SetConversionMark(FDataController->IsFieldNeedsConversion(field));
  }
}

void TuxCustomDataControllerInfo::ClearConversionMarks() {
  for (int i = 0; i < FTotalSortingFieldList->EntryCount(); ++i)
    FTotalSortingFieldList->Entries(i).Field->SetConversionMark(-1);
}

int TuxCustomDataControllerInfo::CompareByField(int RecordIndex1, int RecordIndex2, int FieldIndex, int Mode) const {
  if (FKeyCache && static_cast<std::size_t>(FieldIndex) < FKeyCache->fields.size()) {
    const int r = FKeyCache->Compare(static_cast<std::size_t>(FieldIndex), RecordIndex1, RecordIndex2);
    if (r != -2) return r;
  }
  return FDataController->CompareRecordsBySortingField(RecordIndex1, RecordIndex2, FieldIndex, Mode);
}

int TuxCustomDataControllerInfo::CompareRecordsWithEditing(int A, int B) const {
  const int count = FTotalSortingFieldList->EntryCount();
  for (int i = 0; i < count; ++i) {
    const int r = CompareByField(A, B, i, dccmSorting);
    if (r != 0) return r;
  }
  return FDataController->CompareRecordsByIndex(A, B);
}

int TuxCustomDataControllerInfo::CompareRecords(int RecordIndex1, int RecordIndex2) const {
  if (RecordIndex1 == RecordIndex2) return 0;
  TuxCustomDataProvider* provider = FDataController->Provider();
  if (provider->IsEditing()) {
    const int e = provider->EditingRecordIndex();
    if (e >= 0 && (RecordIndex1 == e || RecordIndex2 == e)) {
      const int next = provider->EditingRecordIndex2(), prev = provider->EditingRecordIndex1();
      const int sign = RecordIndex1 == e ? 1 : -1;
      const int other = RecordIndex1 == e ? RecordIndex2 : RecordIndex1;
      if (next >= 0 && next != e && next < FDataController->GetRecordCount()) {
        if (other == next) return -sign;
        return sign * CompareRecordsWithEditing(next, other);
      }
      if (prev >= 0 && prev != e && prev < FDataController->GetRecordCount()) return sign;
    }
  }
  return CompareRecordsWithEditing(RecordIndex1, RecordIndex2);
}

int TuxCustomDataControllerInfo::CompareGroupRecords(int RecordIndex1, int RecordIndex2, int Level) const {
  TuxCustomDataProvider* provider = FDataController->Provider();
  if (provider->IsEditing()) {
    const int e = provider->EditingRecordIndex();
    if (e >= 0 && (RecordIndex1 == e || RecordIndex2 == e)) {
      const int saved = provider->SavedRecordIndex();
      if (saved != 0) {
        if (RecordIndex1 == e) RecordIndex1 = saved;
        if (RecordIndex2 == e) RecordIndex2 = saved;
      } else {
        const int next = provider->EditingRecordIndex2();
        if (next >= 0 && next < FDataController->GetRecordCount()) {
          if (RecordIndex1 == e) RecordIndex1 = next;
          if (RecordIndex2 == e) RecordIndex2 = next;
        } else {
          return 0;
        }
      }
    }
  }
  return CompareByField(RecordIndex1, RecordIndex2, Level, dccmGrouping);
}

// ---------------------------------------------------------------------------
// The recalculation

namespace {

// The number in an integer cell of the record store (the value type's
// code tells the cell's width).
Int64 CellInt(const TuxValueDef* Def, const Byte* Cell) {
  switch (Def->ValueTypeClass()->VarTypeCode()) {
    case varSmallint: {
      SmallInt v;
      std::memcpy(&v, Cell, 2);
      return v;
    }
    case varWord: {
      Word v;
      std::memcpy(&v, Cell, 2);
      return v;
    }
    case varInteger: {
      Integer v;
      std::memcpy(&v, Cell, 4);
      return v;
    }
    case varBoolean: return *Cell;
    default: {
      Int64 v;
      std::memcpy(&v, Cell, 8);
      return v;
    }
  }
}

// Criteria whose conditions all compare a stored integer with an integer or
// an 8-bit text with a LIKE pattern are decided from the store's cells, with
// no value made per record. Whatever a plan cannot decide the same way as
// the criteria themselves (a null or empty cell, other kinds, operators or
// item classes, nested groups) leaves the record to the criteria.
class TuxQuickFilter {
 public:
  // False when the criteria hold a condition no plan is made for.
  bool Plan(TuxCustomDataController* C) {
    TuxDataFilterCriteria* criteria = C->Filter();
    TuxFilterCriteriaItemList* root = criteria->Root();
    if (root->GetCount() == 0) return false;
    FStore = C->DataStorage();
    FOperator = root->BoolOperatorKind();
    FFold = criteria->Options().Contains(fcoCaseInsensitive);
    FPercent = criteria->PercentWildcard();
    FUnderscore = criteria->UnderscoreWildcard();
    for (int i = 0; i < root->GetCount(); ++i) {
      TuxCustomFilterCriteriaItem* child = root->GetItem(i);
      // a data item's record value is the controller's filter value (no
      // item class below overrides GetDataValue)
      if (child->IsItemList() || !child->InheritsFrom(TuxDataFilterCriteriaItem::StaticClass())) return false;
      auto* item = static_cast<TuxDataFilterCriteriaItem*>(child);
      Condition q;
      if (!PlanItem(C, criteria, item, q)) return false;
      FConditions.push_back(std::move(q));
    }
    return true;
  }

  // 1 the record matches, 0 it does not, -1 the criteria decide.
  int Matches(int RecordIndex) {
    const Byte* buffer = FStore->NormalRecordBuffer(RecordIndex);
    if (!buffer) return -1;
    bool result = true;
    for (std::size_t i = 0; i < FConditions.size(); ++i) {
      const int m = Matches(FConditions[i], buffer);
      if (m < 0) return -1;
      const bool a = m == 1;
      // as the criteria fold a group's conditions
      if (i == 0) {
        result = FOperator == fgoNotAnd || FOperator == fgoNotOr ? !a : a;
        continue;
      }
      switch (FOperator) {
        case fgoAnd: result = result && a; break;
        case fgoOr: result = result || a; break;
        case fgoNotAnd: result = result || !a; break;
        case fgoNotOr: result = result && !a; break;
      }
    }
    return result ? 1 : 0;
  }

 private:
  enum TCompare { kEqual, kNotEqual, kLess, kLessEqual, kGreater, kGreaterEqual, kLike, kNotLike };
  struct Condition {
    const TuxValueDef* Def = nullptr;
    TCompare Compare = kEqual;
    Int64 Number = 0;
    AnsiString Pattern;
  };

  static bool PlanItem(TuxCustomDataController* C, TuxDataFilterCriteria* Criteria, TuxDataFilterCriteriaItem* Item,
                       Condition& Q) {
    static const std::pair<TClass, TCompare> kOperators[] = {
        {TuxFilterEqualOperator::StaticClass(), kEqual},
        {TuxFilterNotEqualOperator::StaticClass(), kNotEqual},
        {TuxFilterLessOperator::StaticClass(), kLess},
        {TuxFilterLessEqualOperator::StaticClass(), kLessEqual},
        {TuxFilterGreaterOperator::StaticClass(), kGreater},
        {TuxFilterGreaterEqualOperator::StaticClass(), kGreaterEqual},
        {TuxFilterLikeOperator::StaticClass(), kLike},
        {TuxFilterNotLikeOperator::StaticClass(), kNotLike}};
    TuxFilterOperator* op = Item->Operator();
    if (!op) return false;
    bool known = false;
    for (const auto& [cls, compare] : kOperators)
      if (op->ClassType() == cls) {
        Q.Compare = compare;
        known = true;
      }
    if (!known) return false;
    TuxCustomDataField* field = Item->Field();
    if (!field || !C->IsFilterDataValueStored(field)) return false;
    TuxValueDef* def = field->ValueDefinition();
    if (!def || !def->HasValueSlot()) return false;
    Q.Def = def;
    Variant value;
    try {
      Criteria->PrepareConditionValue(Item, Item->Value(), value);
    } catch (...) {
      return false;  // the criteria raise or soften it themselves
    }
    TuxValueTypeClass type = def->ValueTypeClass();
    if (Q.Compare == kLike || Q.Compare == kNotLike) {
      if (type != TuxStringValueType::Instance() || value.Type() != varString) return false;
      Q.Pattern = value.AsString();
      return true;
    }
    const Word vt = type->VarTypeCode();
    const int size = type->GetCellSize();
    const bool intCell = (vt == varSmallint && size == 2) || (vt == varInteger && size == 4) ||
                         (vt == varWord && size == 2) || (vt == varInt64 && size == 8);
    switch (value.Type()) {
      case varShortInt:
      case varByte:
      case varSmallint:
      case varWord:
      case varInteger:
      case varLongWord:
      case varInt64: break;
      default: return false;
    }
    if (!intCell) return false;
    Q.Number = value.AsInt64();
    return true;
  }

  int Matches(const Condition& Q, const Byte* Buffer) {
    if (Q.Def->SlotIsNull(Buffer)) return -1;
    const Byte* cell = Q.Def->SlotCell(Buffer);
    if (Q.Compare == kLike || Q.Compare == kNotLike) {
      const void* content = Q.Def->ValueTypeClass()->CellToContent(cell);
      if (!content) return -1;
      std::string_view text = TuxStringValueType::ContentText(content);
      if (text.empty()) return -1;  // may count as null for the criteria
      // Folding changes single-byte a..z only: a text without them folds to itself.
      if (FFold && std::any_of(text.begin(), text.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; })) {
        FFolded = AnsiUpperCase(AnsiString(text));
        text = FFolded;
      }
      const bool like = uxLikeMatch(text.data(), text.size(), Q.Pattern.data(), Q.Pattern.size(), FUnderscore,
                                    FPercent);
      return like == (Q.Compare == kLike) ? 1 : 0;
    }
    const Int64 v = CellInt(Q.Def, cell);
    switch (Q.Compare) {
      case kEqual: return v == Q.Number;
      case kNotEqual: return v != Q.Number;
      case kLess: return v < Q.Number;
      case kLessEqual: return v <= Q.Number;
      case kGreater: return v > Q.Number;
      default: return v >= Q.Number;
    }
  }

  TuxDataStorage* FStore = nullptr;
  TuxFilterGroupOperator FOperator = fgoAnd;
  bool FFold = false;
  char FPercent = '%', FUnderscore = '_';
  std::vector<Condition> FConditions;
  AnsiString FFolded;
};

}  // namespace

void TuxCustomDataControllerInfo::DoFilter() {
  TuxCustomDataController* c = FDataController;
  const bool gridMode = c->IsGridMode();
  const bool byText = c->IsFilterByText();
  const bool byCriteria = c->Filter() && c->Filter()->IsFiltering();
  const bool byEvent = c->HasFilterRecordEvent() && !gridMode;
  if (!byText && !byCriteria && !byEvent) return;
  if (byCriteria) {
    c->Filter()->PrepareOperators();
    c->Filter()->BeginMatching();
  }
  TuxFinally endMatching([c, byCriteria] {
    if (byCriteria) c->Filter()->EndMatching();
  });
  TuxCustomDataProvider* provider = c->Provider();
  const int editing = provider->IsEditing() ? provider->EditingRecordIndex() : uxNullEditingRecordIndex;
  TuxQuickFilter quick;
  const bool quickly = byCriteria && !c->IsGridMode() && quick.Plan(c);
  auto matchesCriteria = [&](int r) {
    if (quickly)
      if (const int m = quick.Matches(r); m >= 0) return m == 1;
    return c->Filter()->FilterRecord(r);
  };
  std::vector<int> kept;
  kept.reserve(FRecordList.size());
  for (int r : FRecordList) {
    bool accept = r == editing;
    if (!accept) {
      accept = (!byEvent || c->DoFilterRecord(r)) && (!byText || c->MatchesFilterText(r)) &&
               (!byCriteria || matchesCriteria(r));
    }
    if (accept) kept.push_back(r);
  }
  if (kept.size() == FRecordList.size()) return;
  FRecordList.Assign(std::move(kept));
  InvalidateRecordMap();
  FSelection->RemoveMissingRecords();
  if (c->FocusCheckRequested()) c->SetFocusCheckPending(true);
}

namespace {

// The cells of the plain number kinds compare as the numbers they hold, and
// 8-bit texts by their bytes: such a field is read from the record store
// (its definition has a slot, the caller checked). Marks the field pending
// with the kind it compares as; other cells stay with the store.
void ClassifyStoreCells(TuxSortKeyCache::FieldKeys& F) {
  TuxValueTypeClass type = F.def->ValueTypeClass();
  const Word vt = type->VarTypeCode();
  const int size = type->GetCellSize();
  const bool isInt = (vt == varSmallint && size == 2) || (vt == varInteger && size == 4) ||
                     (vt == varWord && size == 2) || (vt == varInt64 && size == 8) ||
                     (vt == varBoolean && size == 1) || (vt == varCurrency && size == 8);
  const bool isDouble = (vt == varDouble || vt == varDate) && size == 8;
  const bool isText = type == TuxStringValueType::Instance();
  if (!isText && !isInt && !isDouble) return;
  F.kind = isText ? TuxSortKeyCache::kKey : isInt ? TuxSortKeyCache::kInt : TuxSortKeyCache::kDouble;
  F.pending = true;
}

// The cell of a pending field in record R (within the store), nullptr for a
// null value.
const Byte* StoreCell(const TuxSortKeyCache::FieldKeys& F, TuxDataStorage* Store, int R) {
  const Byte* buffer = Store->NormalRecordBuffer(R);
  return !buffer || F.def->SlotIsNull(buffer) ? nullptr : F.def->SlotCell(buffer);
}

// The number in the cell of a pending integer field.
Int64 StoreInt(const TuxSortKeyCache::FieldKeys& F, const Byte* Cell) { return CellInt(F.def, Cell); }

// The text in the cell of a pending text field; false for a cell that holds none.
bool StoreText(const TuxSortKeyCache::FieldKeys& F, const Byte* Cell, std::string_view& Text) {
  const void* content = Cell ? F.def->ValueTypeClass()->CellToContent(Cell) : nullptr;
  if (!content) return false;
  Text = TuxStringValueType::ContentText(content);
  return true;
}

// Fills a pending field's lists from the store, each listed record's key
// once: 8-bit text is compared where the store keeps it (the store does
// not change while the sort runs).
void FillStoreKeys(TuxSortKeyCache::FieldKeys& F, std::size_t Records, const TuxRecordList& List,
                   TuxDataStorage* Store) {
  if (!F.pending) return;
  F.pending = false;
  const std::size_t stored = static_cast<std::size_t>(std::max(Store->RecordCount(), 0));
  F.cached.assign(Records, 0);
  if (F.kind == TuxSortKeyCache::kKey)
    F.views.resize(Records);
  else if (F.kind == TuxSortKeyCache::kInt)
    F.ints.resize(Records);
  else
    F.doubles.resize(Records);
  for (int r : List) {
    if (r < 0 || static_cast<std::size_t>(r) >= Records || static_cast<std::size_t>(r) >= stored) continue;
    const std::size_t k = static_cast<std::size_t>(r);
    const Byte* cell = StoreCell(F, Store, r);
    F.cached[k] = 1;
    if (F.kind == TuxSortKeyCache::kKey) {
      if (StoreText(F, cell, F.views[k])) F.cached[k] = 2;
    } else if (cell) {
      F.cached[k] = 2;
      if (F.kind == TuxSortKeyCache::kInt)
        F.ints[k] = StoreInt(F, cell);
      else
        std::memcpy(&F.doubles[k], cell, 8);
    }
  }
}

// A quick hash of a short text for the ranks of a sort (the standard one
// is made for long keys): its first sixteen bytes and its length, mixed.
struct TuxShortTextHash {
  std::size_t operator()(std::string_view S) const {
    std::uint64_t a = 0, b = 0;
    const std::size_t n = S.size();
    std::memcpy(&a, S.data(), std::min<std::size_t>(n, 8));
    if (n > 8) std::memcpy(&b, S.data() + 8, std::min<std::size_t>(n - 8, 8));
    std::uint64_t h = (a ^ (b * 0x9E3779B97F4A7C15ull) ^ n) * 0xBF58476D1CE4E5B9ull;
    for (std::size_t at = 16; at < n; at += 8) {
      std::uint64_t c = 0;
      std::memcpy(&c, S.data() + at, std::min<std::size_t>(n - at, 8));
      h = (h ^ c) * 0x94D049BB133111EBull;
    }
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
};

// The distinct texts of a field in the order first met, each known by its
// place in that order: an open table of their places, looked up by hash.
class TuxTextIds {
 public:
  // The id of S, a new one for a text not met before.
  std::uint32_t IdOf(std::string_view S) {
    if ((FTexts.size() + 1) * 2 > FSlots.size()) Grow();
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t at = TuxShortTextHash()(S) & mask;; at = (at + 1) & mask) {
      const std::uint32_t slot = FSlots[at];
      if (slot == 0) {
        FTexts.push_back(S);
        FSlots[at] = static_cast<std::uint32_t>(FTexts.size());
        return static_cast<std::uint32_t>(FTexts.size() - 1);
      }
      if (FTexts[slot - 1] == S) return slot - 1;
    }
  }
  const std::vector<std::string_view>& Texts() const { return FTexts; }

 private:
  void Grow() {
    FSlots.assign(std::max<std::size_t>(FSlots.size() * 2, 256), 0);
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t id = 0; id < FTexts.size(); ++id) {
      std::size_t at = TuxShortTextHash()(FTexts[id]) & mask;
      while (FSlots[at]) at = (at + 1) & mask;
      FSlots[at] = static_cast<std::uint32_t>(id + 1);
    }
  }
  std::vector<std::uint32_t> FSlots;  // id + 1 by hash, 0 for a free slot
  std::vector<std::string_view> FTexts;
};

}  // namespace

// Up to four text or integer fields, every record's key cached: each record's
// keys go side by side with it, so a comparison reads one entry instead of a
// list per field at the record's place. Integers compare as themselves, texts
// by their first 8 bytes and, where those agree, by the whole text. The order
// is the one the general comparison gives: it orders every pair of records,
// so any sort reaches the same result.
bool TuxCustomDataControllerInfo::SortByCachedFields() {
  for (const TuxSortKeyCache::FieldKeys& f : FKeyCache->fields)
    if (f.kind != TuxSortKeyCache::kInt && f.kind != TuxSortKeyCache::kKey) return false;
  // Entries only as wide as the fields need: a narrow entry sorts faster.
  switch (FKeyCache->fields.size()) {
    case 1: return SortByCachedKeys<1>();
    case 2: return SortByCachedKeys<2>();
    case 3: return SortByCachedKeys<3>();
    case 4: return SortByCachedKeys<4>();
    default: return false;
  }
}

template <std::size_t Count>
bool TuxCustomDataControllerInfo::SortByCachedKeys() {
  TuxCustomDataController* c = FDataController;
  const std::vector<TuxSortKeyCache::FieldKeys>& fields = FKeyCache->fields;
  constexpr std::size_t count = Count;
  struct Entry {
    std::uint64_t Key[Count];  // the integer, or the text's first 8 bytes big-endian, zero-padded
    int Record;
    std::uint8_t Null;  // bit I: field I is null
    std::uint8_t Long;  // bit I: field I is a text of more than 8 bytes
  };
  TuxScratchList<Entry> entries;
  entries.reserve(FRecordList.size());
  for (int r : FRecordList) {
    const std::size_t k = static_cast<std::size_t>(r);
    Entry e{};
    e.Record = r;
    for (std::size_t i = 0; i < count; ++i) {
      const TuxSortKeyCache::FieldKeys& f = fields[i];
      if (r < 0 || k >= f.cached.size() || f.cached[k] == 0) return false;  // left to the general sort
      if (f.cached[k] == 1) {
        e.Null |= std::uint8_t(1u << i);
      } else if (f.kind == TuxSortKeyCache::kInt) {
        e.Key[i] = static_cast<std::uint64_t>(f.ints[k]);
      } else {
        const std::string_view t = f.views[k];
        std::uint64_t p = 0;
        for (std::size_t b = 0; b < 8; ++b) p = (p << 8) | (b < t.size() ? static_cast<unsigned char>(t[b]) : 0u);
        e.Key[i] = p;
        if (t.size() > 8) e.Long |= std::uint8_t(1u << i);
      }
    }
    entries.push_back(e);
  }
  auto compareField = [&](std::size_t i, const Entry& a, const Entry& b) {
    const TuxSortKeyCache::FieldKeys& f = fields[i];
    const bool na = (a.Null >> i) & 1, nb = (b.Null >> i) & 1;
    int r = 0;
    if (na || nb) {
      r = na == nb ? 0 : (na ? -1 : 1);
    } else if (f.kind == TuxSortKeyCache::kInt) {
      const Int64 x = static_cast<Int64>(a.Key[i]), y = static_cast<Int64>(b.Key[i]);
      r = x < y ? -1 : (x > y ? 1 : 0);
    } else if (a.Key[i] != b.Key[i]) {
      r = a.Key[i] < b.Key[i] ? -1 : 1;
    } else if (((a.Long | b.Long) >> i) & 1) {
      const int t = f.views[static_cast<std::size_t>(a.Record)].compare(f.views[static_cast<std::size_t>(b.Record)]);
      r = t < 0 ? -1 : (t > 0 ? 1 : 0);
    } else {
      // equal first bytes of texts no longer than 8: the shorter first
      const std::size_t la = f.views[static_cast<std::size_t>(a.Record)].size();
      const std::size_t lb = f.views[static_cast<std::size_t>(b.Record)].size();
      r = la < lb ? -1 : (la > lb ? 1 : 0);
    }
    return f.descending ? -r : r;
  };
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    for (std::size_t i = 0; i < count; ++i)
      if (const int r = compareField(i, a, b)) return r < 0;
    return c->CompareRecordsByIndex(a.Record, b.Record) < 0;
  });
  std::vector<int>& list = FRecordList.Items();
  for (std::size_t i = 0; i < entries.size(); ++i) list[i] = entries[i].Record;
  return true;
}

// The ranks of a sort's fields by record index: 0 for a null key, then 1, 2,
// ... in the field's order (all reversed for a descending field), so that two
// records compare by a field as its ranks do.
struct TuxSortRanks {
  std::vector<TuxScratchList<std::uint32_t>> fields;  // by sort field, by record index
  std::vector<std::uint64_t> counts;                   // the ranks a field's keys take
};

bool TuxCustomDataControllerInfo::SortByRanks() {
  FSortRanks.reset();
  const TuxSortKeyCache& cache = *FKeyCache;
  const std::vector<TuxSortKeyCache::FieldKeys>& fields = cache.fields;
  const std::size_t n = FRecordList.size();
  if (fields.empty() || n < 2) return false;
  const std::size_t records = cache.records;
  // Every listed record must have its keys: in the lists of a filled field,
  // in the store for a pending one.
  int highest = -1;
  for (int r : FRecordList) {
    if (r < 0) return false;
    highest = std::max(highest, r);
  }
  const std::size_t top = static_cast<std::size_t>(highest);
  const std::size_t stored = static_cast<std::size_t>(std::max(cache.store->RecordCount(), 0));
  for (const TuxSortKeyCache::FieldKeys& f : fields) {
    if (f.kind != TuxSortKeyCache::kInt && f.kind != TuxSortKeyCache::kKey) return false;
    if (f.pending) {
      if (top >= records || top >= stored) return false;
    } else {
      for (int r : FRecordList)
        if (static_cast<std::size_t>(r) >= f.cached.size() || f.cached[static_cast<std::size_t>(r)] == 0) return false;
    }
  }
  // A field takes at most as many ranks as there are records (a distribution
  // pass then costs about two walks of the list); texts are given up sooner,
  // as every distinct text is looked up and sorted.
  const std::size_t maxRanks = std::max<std::size_t>(n, 4096);
  const std::size_t maxTexts = std::max<std::size_t>(n / 16, 256);
  // One walk over the listed records reads every field's key (a record's
  // cells share its buffer): a text gets the id of its first appearance,
  // an integer is kept by its low 32 bits, its nulls marked apart. The
  // ranks follow per field: the ids in the texts' byte order, an integer's
  // distance from the least one (exact in 32 bits, as the span is below
  // maxRanks).
  struct FieldPass {
    TuxScratchList<std::uint32_t> rank;  // by record index; only listed records are written
    TuxScratchList<std::uint64_t> nulls;  // an integer field's nulls, a bit by record index
    TuxTextIds ids;
    Int64 lo = 0, hi = 0;
    bool any = false;
  };
  const std::size_t fieldCount = fields.size();
  std::vector<FieldPass> passes(fieldCount);
  for (std::size_t i = 0; i < fieldCount; ++i) {
    passes[i].rank.resize(top + 1);
    if (fields[i].kind == TuxSortKeyCache::kInt) passes[i].nulls.assign(top / 64 + 1, 0);
  }
  for (int r : FRecordList) {
    const std::size_t k = static_cast<std::size_t>(r);
    for (std::size_t i = 0; i < fieldCount; ++i) {
      const TuxSortKeyCache::FieldKeys& f = fields[i];
      FieldPass& p = passes[i];
      const Byte* cell = f.pending ? StoreCell(f, cache.store, r) : nullptr;
      if (f.kind == TuxSortKeyCache::kInt) {
        const bool present = f.pending ? cell != nullptr : f.cached[k] == 2;
        if (!present) {
          p.nulls[k / 64] |= std::uint64_t(1) << (k % 64);
          continue;
        }
        const Int64 v = f.pending ? StoreInt(f, cell) : f.ints[k];
        if (!p.any || v < p.lo) p.lo = v;
        if (!p.any || v > p.hi) p.hi = v;
        p.any = true;
        if (static_cast<std::uint64_t>(p.hi) - static_cast<std::uint64_t>(p.lo) >= maxRanks) return false;
        p.rank[k] = static_cast<std::uint32_t>(static_cast<std::uint64_t>(v));
      } else {
        std::string_view text;
        const bool present = f.pending ? StoreText(f, cell, text) : (f.cached[k] == 2 && (text = f.views[k], true));
        if (!present) {
          p.rank[k] = 0;
          continue;
        }
        p.rank[k] = p.ids.IdOf(text) + 1;
        if (p.ids.Texts().size() > maxTexts) return false;
      }
    }
  }
  auto ranks = std::make_unique<TuxSortRanks>();
  for (std::size_t i = 0; i < fieldCount; ++i) {
    const TuxSortKeyCache::FieldKeys& f = fields[i];
    FieldPass& p = passes[i];
    TuxScratchList<std::uint32_t>& rank = p.rank;
    std::uint64_t count = 1;  // rank 0: null
    if (f.kind == TuxSortKeyCache::kInt) {
      if (p.any) count += static_cast<std::uint64_t>(p.hi) - static_cast<std::uint64_t>(p.lo) + 1;
      const std::uint32_t lo = static_cast<std::uint32_t>(static_cast<std::uint64_t>(p.lo));
      for (int r : FRecordList) {
        const std::size_t k = static_cast<std::size_t>(r);
        std::uint32_t& x = rank[k];
        x = (p.nulls[k / 64] >> (k % 64)) & 1 ? 0 : x - lo + 1;
      }
    } else {
      const std::vector<std::string_view>& texts = p.ids.Texts();
      std::vector<std::uint32_t> byId(texts.size() + 1, 0);
      {
        std::vector<std::uint32_t> order(texts.size());
        for (std::uint32_t t = 0; t < order.size(); ++t) order[t] = t;
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return texts[a] < texts[b]; });
        for (std::uint32_t t = 0; t < order.size(); ++t) byId[order[t] + 1] = t + 1;
      }
      for (int r : FRecordList) {
        std::uint32_t& x = rank[static_cast<std::size_t>(r)];
        x = byId[x];
      }
      count += texts.size();
    }
    if (f.descending)
      for (int r : FRecordList) {
        std::uint32_t& x = rank[static_cast<std::size_t>(r)];
        x = static_cast<std::uint32_t>(count - 1 - x);
      }
    ranks->fields.push_back(std::move(rank));
    ranks->counts.push_back(count);
  }
  // Equal keys keep record index order: the first pass takes the records in
  // that order, and every pass keeps the order of equal ranks. While every
  // record is listed they are 0 .. n - 1 and need no list of their own.
  TuxScratchList<int> list, next;
  const int* from = nullptr;  // the records a pass takes, nullptr for 0 .. n - 1
  if (top + 1 != n) {
    TuxScratchList<char> present(top + 1, 0);
    for (int r : FRecordList) present[static_cast<std::size_t>(r)] = 1;
    list.resize(n);
    std::size_t at = 0;
    for (std::size_t k = 0; k < present.size(); ++k)
      if (present[k]) list[at++] = static_cast<int>(k);
    from = list.data();
  }
  // From the last field to the first, a distribution pass per run of fields
  // whose ranks combine into at most maxRanks buckets; the last pass writes
  // the record list itself.
  TuxScratchList<std::uint32_t> start;
  for (std::size_t last = fieldCount; last > 0;) {
    std::size_t first = last - 1;
    std::uint64_t buckets = ranks->counts[first];
    while (first > 0 && buckets * ranks->counts[first - 1] <= maxRanks) buckets *= ranks->counts[--first];
    auto keyOf = [&](int r) {
      std::uint64_t key = 0;
      for (std::size_t i = first; i < last; ++i)
        key = key * ranks->counts[i] + ranks->fields[i][static_cast<std::size_t>(r)];
      return static_cast<std::size_t>(key);
    };
    auto recordAt = [from](std::size_t i) { return from ? from[i] : static_cast<int>(i); };
    start.assign(static_cast<std::size_t>(buckets) + 1, 0);
    for (std::size_t i = 0; i < n; ++i) ++start[keyOf(recordAt(i)) + 1];
    for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    int* to = nullptr;
    if (first == 0) {
      to = FRecordList.Items().data();
    } else {
      next.resize(n);
      to = next.data();
    }
    for (std::size_t i = 0; i < n; ++i) {
      const int r = recordAt(i);
      to[start[keyOf(r)]++] = r;
    }
    if (first != 0) {
      list.swap(next);
      from = list.data();
    }
    last = first;
  }
  FSortRanks = std::move(ranks);
  return true;
}

void TuxCustomDataControllerInfo::DoSort() {
  FSortRanks.reset();
  UpdateTotalSortingFieldList();
  TuxCustomDataController* c = FDataController;
  if (c->IsGridMode() || FRecordList.empty()) return;
  const int count = FTotalSortingFieldList->EntryCount();
  if (count == 0) {
    // No order asked for: the records in their own order.
    std::vector<int>& list = FRecordList.Items();
    std::sort(list.begin(), list.end(), [c](int a, int b) { return c->CompareRecordsByIndex(a, b) < 0; });
    InvalidateRecordMap();
    return;
  }
  SetConversionMarks();
  TuxFinally clearMarks([this] {
    ClearConversionMarks();
    FKeyCache.reset();
  });
  if (c->IsProviderMode() && c->Provider()->IsCustomSorting()) {
    c->Provider()->CustomSort();
    InvalidateRecordMap();
    return;
  }
  // Keys made once per record for the fields that allow it.
  if (!c->OnCompare.Assigned() && !c->IsProviderMode()) {
    auto cache = std::make_unique<TuxSortKeyCache>();
    cache->store = c->DataStorage();
    cache->records = static_cast<std::size_t>(std::max(c->GetRecordCount(), 0));
    cache->fields.resize(static_cast<std::size_t>(count));
    const bool ansi = c->GetOptions().Contains(dcoAnsiSort);
    const bool caseInsensitive = c->GetOptions().Contains(dcoCaseInsensitive);
    const std::size_t records = cache->records;
    for (int i = 0; i < count; ++i) {
      TuxSortKeyCache::FieldKeys& f = cache->fields[static_cast<std::size_t>(i)];
      const TuxDataSortingFieldEntry entry = FTotalSortingFieldList->Entries(i);
      f.descending = entry.SortOrder == soDescending;
      const int mark = entry.Field->ConversionMark();
      if (c->IsFieldComparedByController(entry.Field)) continue;  // stays kController
      if (mark == fcNone) {
        f.kind = TuxSortKeyCache::kStore;
        f.def = entry.Field->ValueDefinition();
        if (f.def && !f.def->HasValueSlot()) f.def = nullptr;
        if (f.def) ClassifyStoreCells(f);
        continue;
      }
      f.kind = TuxSortKeyCache::kKey;
      f.keys.resize(records);
      f.cached.assign(records, 0);
      for (int r : FRecordList) {
        if (r < 0 || static_cast<std::size_t>(r) >= records) continue;
        const Variant v = mark == fcDisplayText ? Variant(c->GetSortingDisplayText(r, entry.Field))
                                                : c->GetInternalValue(r, entry.Field);
        const std::size_t k = static_cast<std::size_t>(r);
        if (v.IsNull()) {
          f.cached[k] = 1;
        } else if (v.Type() == varString || v.Type() == varOleStr) {
          const AnsiString s = v.AsString();
          if (ansi)
            f.keys[k] = AnsiCollationKey(s, caseInsensitive);
          else if (caseInsensitive)
            f.keys[k] = AnsiUpperCase(s);
          else
            f.keys[k] = s;
          f.cached[k] = 2;
        } else {
          // Not text: compared by the controller.
          f.kind = TuxSortKeyCache::kController;
          f.keys.clear();
          f.cached.clear();
          break;
        }
      }
    }
    // Keys made for the sort are compared through views as well.
    for (TuxSortKeyCache::FieldKeys& f : cache->fields)
      if (f.kind == TuxSortKeyCache::kKey && !f.pending && f.views.empty()) {
        f.views.resize(f.keys.size());
        for (std::size_t k = 0; k < f.keys.size(); ++k) f.views[k] = f.keys[k];
      }
    FKeyCache = std::move(cache);
  }
  // Every field read into the cache and no edited record to place: the
  // comparison needs nothing but the cache.
  bool cachedOnly = FKeyCache && !(c->Provider()->IsEditing() && c->Provider()->EditingRecordIndex() >= 0);
  if (cachedOnly)
    for (const TuxSortKeyCache::FieldKeys& f : FKeyCache->fields)
      cachedOnly = cachedOnly && (f.kind == TuxSortKeyCache::kInt || f.kind == TuxSortKeyCache::kDouble ||
                                  f.kind == TuxSortKeyCache::kKey);
  if (cachedOnly && SortByRanks()) {
    InvalidateRecordMap();
    return;
  }
  // The other sorts compare through the cache's lists.
  if (FKeyCache)
    for (TuxSortKeyCache::FieldKeys& f : FKeyCache->fields)
      FillStoreKeys(f, FKeyCache->records, FRecordList, FKeyCache->store);
  if (cachedOnly && SortByCachedFields()) {
  } else if (cachedOnly) {
    const TuxSortKeyCache* cache = FKeyCache.get();
    const std::size_t fields = cache->fields.size();
    uxQuickSort(FRecordList.Items().data(), 0, static_cast<int>(FRecordList.size()) - 1, [cache, fields, c](int a, int b) {
      if (a == b) return 0;
      for (std::size_t i = 0; i < fields; ++i) {
        const int r = cache->Compare(i, a, b);
        if (r != 0) return r;
      }
      return c->CompareRecordsByIndex(a, b);
    });
  } else {
    uxQuickSort(FRecordList.Items().data(), 0, static_cast<int>(FRecordList.size()) - 1,
                [this](int a, int b) { return CompareRecords(a, b); });
  }
  InvalidateRecordMap();
}

void TuxCustomDataControllerInfo::DoGrouping() {
  FDataGroups->Clear();
  for (int i = 0; i < FGroupingFieldList->EntryCount(); ++i) FDataGroups->AddField(FGroupingFieldList->Entries(i).Field);
  const int levels = FDataGroups->GetFieldCount();
  const int n = static_cast<int>(FRecordList.size());
  if (levels == 0 || n == 0) {
    FDataGroups->StructureChanged();
    return;
  }
  std::vector<int> open(static_cast<std::size_t>(levels), -1);
  int topOrdinal = -1;
  auto openFrom = [&](int level, int pos) {
    for (int l = level; l < levels; ++l) {
      if (l == 0) ++topOrdinal;
      TuxDataGroupInfo* g = FDataGroups->AddGroup();
      g->Level = l;
      g->Expanded = false;
      g->RowIndex = topOrdinal;
      g->Begin = l < levels - 1 ? FDataGroups->GetGroupCount() : pos;
      open[static_cast<std::size_t>(l)] = FDataGroups->GetGroupCount() - 1;
    }
  };
  // Every group's End is the end of its whole subtree: the last record
  // position for the deepest level, the last group created for the others.
  auto closeFrom = [&](int level, int lastPos) {
    for (int l = levels - 1; l >= level; --l) {
      TuxDataGroupInfo* g = FDataGroups->GetGroup(open[static_cast<std::size_t>(l)]);
      g->End = l == levels - 1 ? lastPos : FDataGroups->GetGroupCount() - 1;
    }
  };
  // Right after a sort by ranks the ranks tell equal keys apart, as the
  // comparison would (no record was being edited, or the sort would not
  // have taken them).
  const TuxSortRanks* ranks = FSortRanks && FSortRanks->fields.size() >= static_cast<std::size_t>(levels) &&
                                      !(FDataController->Provider()->IsEditing() &&
                                        FDataController->Provider()->EditingRecordIndex() >= 0)
                                  ? FSortRanks.get()
                                  : nullptr;
  auto differ = [&](int first, int record, int level) {
    if (ranks) {
      const TuxScratchList<std::uint32_t>& rank = ranks->fields[static_cast<std::size_t>(level)];
      return rank[static_cast<std::size_t>(first)] != rank[static_cast<std::size_t>(record)];
    }
    return CompareGroupRecords(first, record, level) != 0;
  };
  openFrom(0, 0);
  for (int pos = 1; pos < n; ++pos) {
    const int record = FRecordList[static_cast<std::size_t>(pos)];
    const int first = FRecordList[static_cast<std::size_t>(FDataGroups->GetGroup(open.back())->Begin)];
    for (int l = 0; l < levels; ++l) {
      if (differ(first, record, l)) {
        closeFrom(l, pos - 1);
        openFrom(l, pos);
        break;
      }
    }
  }
  closeFrom(0, n - 1);
  FDataGroups->StructureChanged();
  FDataGroups->RecalcRowIndexes();
}

int TuxCustomDataControllerInfo::GetSortingItemIndex(int Level) {
  TuxDataSummary* summary = FDataController->Summary();
  if (!summary) return -1;
  TuxDataGroupSummaryItems* items = summary->GetGroupSummaryItems(Level);
  return items ? items->GetSortingItemIndex() : -1;
}

TuxDataSortOrder TuxCustomDataControllerInfo::GetGroupingFieldSortOrder(int Level) {
  return FGroupingFieldList->Entries(Level).SortOrder;
}

int TuxCustomDataControllerInfo::GetSortingBySummaryItemIndex() { return FDataController->GetSortingBySummaryItemIndex(); }

TuxDataSortOrder TuxCustomDataControllerInfo::GetSortingBySummaryOrder() {
  return FDataController->GetSortingBySummaryOrder();
}

void TuxCustomDataControllerInfo::RecalcRowIndexes() {
  FDataGroups->StructureChanged();
  FDataGroups->RecalcRowIndexes();
}

void TuxCustomDataControllerInfo::DoSortBySummary() {
  if (!IsGrouped() || FDataGroups->GetGroupCount() == 0 || !IsSortingBySummary()) return;
  TuxSortBySummaryHelper helper(this);
  helper.SortGroups();
}

void TuxCustomDataControllerInfo::SaveExpanding() {
  FExpandingSaved = false;
  FSelectionSaved = false;
  TuxCustomDataController* c = FDataController;
  const bool saveExpanded = c->GetOptions().Contains(dcoSaveExpanding) && (FChanges & (dcicLoad | dcicGrouping));
  const bool saveSelected =
      FSelection->GetEntryCount() > 0 && (FChanges & (dcicLoad | dcicGrouping | dcicSorting | dcicExpanding));
  if (!saveExpanded && !saveSelected) return;
  // The tree must still be the one of the grouping list.
  bool matches = FDataGroups->GetFieldCount() == GroupingFieldCount() && FDataGroups->GetGroupCount() > 0;
  for (int i = 0; matches && i < GroupingFieldCount(); ++i)
    matches = FDataGroups->GetField(i) == FGroupingFieldList->Entries(i).Field;
  if (matches) {
    for (int i = 0; matches && i < FDataGroups->GetGroupCount(); ++i) {
      int first = 0, last = 0;
      FDataGroups->GetRecordRange(i, first, last);
      matches = first >= 0 && last < static_cast<int>(FRecordList.size());
    }
  }
  FExpandingInfos->ClearMemory();
  FSelectionSaved = saveSelected;
  if (!matches) return;
  for (int i = 0; i < FDataGroups->GetFieldCount(); ++i) FExpandingInfos->AddField(FDataGroups->GetField(i));
  const bool alwaysExpanded = c->GetOptions().Contains(dcoGroupsAlwaysExpanded);
  const bool rowsSelected = FSelection->GetEntryCount() > 0;
  int i = 0;
  while (i < FDataGroups->GetGroupCount()) {
    const TuxDataGroupInfo* g = FDataGroups->GetGroup(i);
    const bool selected = saveSelected && FSelection->FindGroupIndex(i) != -1;
    TuxDataExpandingInfoState state;
    if (g->Expanded) {
      if (saveExpanded && (rowsSelected || !alwaysExpanded)) state << dceExpanded;
      if (selected) state << dceSelected;
    } else if (selected) {
      state << dceSelected;
    }
    int first = 0, last = 0;
    FDataGroups->GetRecordRange(i, first, last);
    const int record = FRecordList[static_cast<std::size_t>(first)];
    // A group whose first record has gone since the last pass is not kept.
    if (!state.Empty() && record >= 0 && record < c->GetRecordCount()) {
      FExpandingInfos->AddEntry(g->Level, c->GetGroupValue(record, FDataGroups->GetField(g->Level)), state);
      TuxDataExpandingInfo& entry = FExpandingInfos->LastEntry();
      for (int l = 0; l <= g->Level; ++l)
        entry.Values.push_back(c->GetInternalValue(record, FDataGroups->GetField(l)));
    }
    i = g->Expanded ? i + 1 : FDataGroups->GetSubtreeEnd(i) + 1;
  }
  FExpandingSaved = true;
  FExpandingInfos->SaveStates = {};
  if (saveExpanded) FExpandingInfos->SaveStates << dceExpanded;
  if (saveSelected) FExpandingInfos->SaveStates << dceSelected;
}

void TuxCustomDataControllerInfo::RestoreExpanding() {
  TuxCustomDataController* c = FDataController;
  const bool alwaysExpanded = c->GetOptions().Contains(dcoGroupsAlwaysExpanded);
  if (alwaysExpanded && FDataGroups->GetGroupCount() > 0) FDataGroups->SetExpandedAll(true);
  bool fieldsEqual = FExpandingSaved && FExpandingInfos->GetFieldCount() == FDataGroups->GetFieldCount() &&
                     FDataGroups->GetFieldCount() > 0;
  for (int i = 0; fieldsEqual && i < FDataGroups->GetFieldCount(); ++i)
    fieldsEqual = FExpandingInfos->GetField(i) == FDataGroups->GetField(i);
  if (fieldsEqual) {
    for (int i = FSelection->GetEntryCount() - 1; i >= 0; --i) {
      const TuxDataSelectionEntry& e = FSelection->GetEntry(i);
      if (e.Level != FDataGroups->GetFieldCount()) FSelection->InternalDelete(i);
    }
    TuxDataControllerGroupLocateObject locate(c);
    TuxValueDefUnboundReader reader;
    for (int k = 0; k < FExpandingInfos->GetEntryCount(); ++k) {
      const TuxDataExpandingInfo& entry = FExpandingInfos->GetEntry(k);
      reader.ClearValues();
      for (int l = 0; l <= entry.Level && l < static_cast<int>(entry.Values.size()); ++l) {
        TuxValueDef* def = FDataGroups->GetField(l)->ValueDefinition();
        if (def) reader.SetValue(def, entry.Values[static_cast<std::size_t>(l)]);
      }
      locate.SetLevel(entry.Level);
      locate.ReadLocateRecord(&reader);
      const int record = locate.FindRecordIndex();
      const int group = FDataGroups->GetGroupIndexByRecordListIndex(GetRecordListIndex(record), entry.Level);
      if (group == -1) continue;
      if (entry.State.Contains(dceExpanded)) FDataGroups->GetGroup(group)->Expanded = true;
      if (entry.State.Contains(dceSelected) && FSelection->FindGroupIndex(group) == -1)
        FSelection->InternalAdd(-1, 0, group, -1);
    }
    if (!alwaysExpanded) FDataGroups->RecalcRowIndexes();
  } else if (FSelectionSaved && IsGrouped()) {
    FSelection->InternalClear();
  }
  RemapSelection();
}

void TuxCustomDataControllerInfo::RemapSelection() {
  // In grid mode the entries stand for the selected bookmarks, most of them
  // outside the rows held: they have no rows to be mapped to.
  if (FDataController->IsGridMode()) return;
  const bool grouped = IsGrouped() && FDataGroups->GetFieldCount() > 0;
  for (int i = FSelection->GetEntryCount() - 1; i >= 0; --i) {
    TuxDataSelectionEntry& e = FSelection->GetEntry(i);
    int row = -1;
    if (e.Level == -1) {
      if (grouped && e.RecordIndex >= 0 && e.RecordIndex < FDataGroups->GetGroupCount() &&
          FDataGroups->IsVisible(e.RecordIndex))
        row = FDataGroups->GetGroup(e.RecordIndex)->RowIndex;
    } else {
      const int pos = GetRecordListIndex(e.RecordIndex);
      if (pos != -1) {
        if (!grouped) {
          row = pos;
        } else {
          const int g = FDataGroups->GetDeepestGroupByListIndex(pos);
          if (g != -1 && FDataGroups->IsVisible(g) && FDataGroups->GetGroup(g)->Expanded) {
            const TuxDataGroupInfo* group = FDataGroups->GetGroup(g);
            row = group->RowIndex + 1 + pos - group->Begin;
          }
        }
      }
    }
    if (row == -1) {
      FSelection->InternalDelete(i);
    } else {
      e.RowIndex = row;
      if (!grouped) e.Level = 0;
    }
  }
  FSelection->SortEntries();
}

void TuxCustomDataControllerInfo::CheckSelectionAnchor(bool AnchorWasSelected) {
  const int anchor = FSelection->AnchorRowIndex();
  if (anchor == -1) return;
  if ((AnchorWasSelected && !FSelection->IsRowSelected(anchor)) || anchor >= GetRowCount()) FSelection->ClearAnchor();
}

void TuxCustomDataControllerInfo::ConvertChanges() {
  Word c = 0;
  if (FChanges & (dcicView | dcicSorting)) c |= dccLayout;
  if (FChanges & (dcicLoad | dcicGrouping | dcicExpanding)) c |= dccData;
  if (FChanges & (dcicFocusedRow | dcicResetFocusedRow | dcicFocusedRecord)) c |= dccFocus;
  if (FChanges & dcicSelection) c |= dccSelection;
  if (FChanges & dcicSummary) c |= dccSummary;
  if (FDataController->GroupingChangedFlag()) c |= dccGrouping;
  if (FDataController->SortingChangedFlag()) c |= dccSorting;
  FDataController->AddChanges(c);
  FDataController->ClearPassFlags();
  FChanges = 0;
}

void TuxCustomDataControllerInfo::Update() {
  TuxCustomDataController* c = FDataController;
  FInfoCalculation = true;
  // A pass over many records frees many small blocks (groups, summary
  // values, the old lists): their pages go back to the system afterwards.
  // A filter change over ungrouped records frees only the old list, and
  // giving pages back would cost it more than the filtering.
  constexpr std::size_t kManyRecords = std::size_t(1) << 16;
  const bool filterPassOnly = std::exchange(FFilterPassOnly, false) && !IsGrouped();
  const bool releasePages = !filterPassOnly && (FChanges & (dcicLoad | dcicGrouping | dcicSorting)) != 0;
  const int anchor = FSelection->AnchorRowIndex();
  const bool anchorSelected = anchor != -1 && FSelection->IsRowSelected(anchor);
  {
    TuxFinally closing([this, c, anchorSelected] {
      FExpandingInfos->ClearMemory();
      FExpandingSaved = false;
      if (FExpandingFlag) RemapSelection();
      CheckSelectionAnchor(anchorSelected);
      if (FChanges & (dcicSorting | dcicExpanding)) c->RefreshSelectionState();
      FKeyCache.reset();
      FSortRanks.reset();
      FInfoCalculation = false;
      ConvertChanges();
    });
    // Grouping needs every record.
    TuxCustomDataProvider* provider = c->Provider();
    const bool gridMode = provider->IsGridMode();
    provider->SetLoadAllNeeded(IsGrouped());
    if (provider->IsGridMode() != gridMode) c->RestructData();
    if (c->SummarySortChangedFlag()) FChanges |= dcicGrouping | dcicSorting | dcicSummary;
    const bool summaries = (FChanges & dcicSummary) && !c->IsReading() && !c->IsDestroying() && c->Summary();
    FExpandingFlag = false;
    SaveExpanding();
    if (FChanges & dcicLoad) {
      const int count = std::max(c->GetRecordCount(), 0);
      FRecordList.SetIdentity(static_cast<std::size_t>(count));
      InvalidateRecordMap();
      DoFilter();
      FDataGroups->StructureChanged();
      // The groups no longer describe the list: rebuilt below, or dropped.
      if (!IsGrouped()) FDataGroups->Clear();
    }
    const bool selectionDependent = summaries && c->Summary()->IsSelectionDependent();
    // Only summary items changed: the items whose inputs are as they were
    // keep their values, and one pass computes the others.
    constexpr Word kRecordsMoved = dcicLoad | dcicGrouping | dcicSorting | dcicSelection | dcicExpanding;
    if (summaries) c->Summary()->SetValuesReusable(!selectionDependent && (FChanges & kRecordsMoved) == 0);
    TuxFinally notReusable([c, summaries] {
      if (summaries) c->Summary()->SetValuesReusable(false);
    });
    if (summaries && !selectionDependent) c->Summary()->BeginSummaryCalculation();
    if (FChanges & (dcicGrouping | dcicSorting)) DoSort();
    if (FChanges & dcicGrouping) {
      c->DoGroupingChanging();
      DoGrouping();
    } else if (IsGrouped() && FDataGroups->GetFieldCount() != GroupingFieldCount()) {
      DoGrouping();
    }
    if (FChanges & (dcicGrouping | dcicSorting)) CheckFocusTopRow();
    if (summaries) {
      if (selectionDependent)
        c->Summary()->Calculate();
      else
        c->Summary()->EndSummaryCalculation();
    }
    // The order by summary depends on the sort order of the summary's item too.
    if (FChanges & (dcicGrouping | dcicSorting | dcicSummary)) DoSortBySummary();
    RestoreExpanding();
    CheckFocusedRow();
    c->CheckStoredFocus(-1);
  }
  // Back in their own order, the records need no list.
  if (releasePages) FRecordList.Collapse();
  if (releasePages && std::max(FRecordList.size(), static_cast<std::size_t>(std::max(c->GetRecordCount(), 0))) >= kManyRecords)
    ReleaseFreeHeapPages();
  c->CheckChanges();
}
