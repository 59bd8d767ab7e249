// The group tree, focusing info, expansion memory, row selection and the
// grouping interface of the data controller.
//
// The group list holds every group followed by its descendants (depth
// first). A deepest-level group's Begin and End are the first and last
// positions of its records in the record list; any other group's Begin is the
// position of its first child group and its End the position of the last
// group of its subtree, at every depth, so a group's rows and records are
// always the range Begin .. End of the list.
#include <algorithm>

#include "data/uxcustomdata.h"
#include "data/uxdataconsts.h"
#include "data/uxvariants.h"

// ---------------------------------------------------------------------------
// TuxDataGroups

TuxDataGroupInfo* TuxDataGroups::AddGroup() {
  // The list owns the group and ClearGroups deletes it. The caller fills in the level and range
  // before anything asks for a parent or a subtree, as that builds the maps.
  auto* group = new TuxDataGroupInfo;
  FGroups.push_back(group);
  FMapsValid = false;
  return group;
}

// The pointer that was in the slot is not deleted, so the caller must still hold it or have put it
// elsewhere. The index must be valid.
void TuxDataGroups::SetGroup(int Index, TuxDataGroupInfo* Group) {
  FGroups[static_cast<std::size_t>(Index)] = Group;
  FMapsValid = false;
}

void TuxDataGroups::ClearGroups() {
  for (TuxDataGroupInfo* g : FGroups) delete g;
  // The lists give their memory back: a million records grouped make tens of
  // thousands of groups, kept no longer than the grouping.
  std::vector<TuxDataGroupInfo*>().swap(FGroups);
  std::vector<int>().swap(FParents);
  std::vector<int>().swap(FSubtreeEnds);
  FMapsValid = false;
  std::vector<int>().swap(FDeepestByBegin);
}

// Drops the grouping fields as well; ClearGroups leaves them, so the same grouping can be built
// again.
void TuxDataGroups::Clear() {
  ClearGroups();
  FFields.clear();
}

// To be called after a group's Level, Begin or End is changed through its pointer, since the maps
// cannot notice that. Expanding and collapsing do not need it.
void TuxDataGroups::StructureChanged() { FMapsValid = false; }

// Built on first use after a change and then kept. Levels 0, 1, 1, 0, 1 give the parents -1, 0, 0,
// -1, 3 and the subtree ends 2, 1, 2, 4, 4.
void TuxDataGroups::BuildMaps() const {
  if (FMapsValid) return;
  const int n = GetGroupCount();
  FParents.assign(static_cast<std::size_t>(n), -1);
  FSubtreeEnds.assign(static_cast<std::size_t>(n), 0);
  std::vector<int> stack;  // open ancestors
  for (int i = 0; i < n; ++i) {
    const int level = FGroups[static_cast<std::size_t>(i)]->Level;
    // A group of the same or a higher level closes the open groups at or below that level; their
    // subtrees end just before it. What remains on top of the stack is the parent.
    while (!stack.empty() && FGroups[static_cast<std::size_t>(stack.back())]->Level >= level) {
      FSubtreeEnds[static_cast<std::size_t>(stack.back())] = i - 1;
      stack.pop_back();
    }
    FParents[static_cast<std::size_t>(i)] = stack.empty() ? -1 : stack.back();
    stack.push_back(i);
  }
  // Groups still open at the end reach to the last group of the list.
  for (int i : stack) FSubtreeEnds[static_cast<std::size_t>(i)] = n - 1;
  // The size of the record list is remembered with the maps, so it is as old as they are. A
  // missing info or a negative count is taken as 0.
  FListCount = std::max(FInfo ? FInfo->GetRecordListCount() : 0, 0);
  FDeepestByBegin.clear();
  const int deepest = GetFieldCount() - 1;
  for (int i = 0; i < n; ++i) {
    const TuxDataGroupInfo* g = FGroups[static_cast<std::size_t>(i)];
    // A negative Begin is read as 0, here and in the searches. A group from -1 to 3 covers 0 to 3,
    // while one from -1 to -1 is empty and left out, as it could hide the group that really has
    // the position.
    if (g->Level == deepest && std::max(g->Begin, 0) <= g->End) FDeepestByBegin.push_back(i);
  }
  // Stable: of groups that start together the later one answers.
  std::stable_sort(FDeepestByBegin.begin(), FDeepestByBegin.end(), [this](int a, int b) {
    return std::max(FGroups[static_cast<std::size_t>(a)]->Begin, 0) < std::max(FGroups[static_cast<std::size_t>(b)]->Begin, 0);
  });
  FMapsValid = true;
}

// Gives -1 for a top-level group and for an index out of range, so loops that climb the tree end
// at either.
int TuxDataGroups::GetParent(int GroupIndex) const {
  if (GroupIndex < 0 || GroupIndex >= GetGroupCount()) return -1;
  BuildMaps();
  return FParents[static_cast<std::size_t>(GroupIndex)];
}

// A group without subgroups is its own subtree end. The index is not checked here; callers do that
// first.
int TuxDataGroups::GetSubtreeEnd(int GroupIndex) const {
  BuildMaps();
  return FSubtreeEnds[static_cast<std::size_t>(GroupIndex)];
}

int TuxDataGroups::GetDeepestGroupByListIndex(int ListIndex) const {
  // Comes before the range check because FListCount is set while the maps are built.
  BuildMaps();
  if (ListIndex < 0 || ListIndex >= FListCount) return -1;
  // The last group starting at or before the position, if it reaches it.
  auto it = std::upper_bound(FDeepestByBegin.begin(), FDeepestByBegin.end(), ListIndex, [this](int p, int g) {
    return p < std::max(FGroups[static_cast<std::size_t>(g)]->Begin, 0);
  });
  if (it == FDeepestByBegin.begin()) return -1;
  // With deepest groups at 0 to 4 and 5 to 9, position 7 finds the one that starts at 5. A
  // position in a gap after a group's End belongs to none and gives -1.
  const int g = *(it - 1);
  return ListIndex <= FGroups[static_cast<std::size_t>(g)]->End ? g : -1;
}

void TuxDataGroups::GetRecordRange(int GroupIndex, int& First, int& Last) const {
  // First 0 and Last -1 stand for an empty range, so a loop from First to Last does nothing for a
  // bad index.
  First = 0;
  Last = -1;
  if (GroupIndex < 0 || GroupIndex >= GetGroupCount()) return;
  const int deepest = GetFieldCount() - 1;
  bool any = false;
  for (int i = GroupIndex; i <= GetSubtreeEnd(GroupIndex); ++i) {
    const TuxDataGroupInfo* g = GetGroup(i);
    if (g->Level != deepest) continue;
    // The first deepest group found sets both ends and later ones widen them: 0 to 4 and 5 to 9
    // give 0 to 9. Other levels are skipped because their Begin and End are group positions.
    if (!any || g->Begin < First) First = g->Begin;
    if (!any || g->End > Last) Last = g->End;
    any = true;
  }
}

int TuxDataGroups::GetLevel(int GroupIndex) const {
  if (GroupIndex < 0 || GroupIndex >= GetGroupCount()) return -1;
  return GetGroup(GroupIndex)->Level;
}

int TuxDataGroups::GetChildCount(int GroupIndex) const {
  // Here -1 stands for the root, whose children are the groups of level 0.
  if (GroupIndex == -1) {
    int n = 0;
    for (const TuxDataGroupInfo* g : FGroups) n += g->Level == 0;
    return n;
  }
  if (GroupIndex < 0 || GroupIndex >= GetGroupCount()) return 0;
  const TuxDataGroupInfo* group = GetGroup(GroupIndex);
  // The children of a deepest group are records: Begin 5 and End 9 make five of them.
  if (IsDeepest(GroupIndex)) return group->End - group->Begin + 1;
  int n = 0;
  // The range covers the whole subtree, so the level test is what keeps grandchildren out of the
  // count.
  for (int i = group->Begin; i <= group->End && i < GetGroupCount(); ++i) n += GetGroup(i)->Level == group->Level + 1;
  return n;
}

int TuxDataGroups::GetChildIndex(int GroupIndex, int Index) const {
  if (Index < 0) return -1;
  int level = 0, first = 0, last = GetGroupCount() - 1;
  if (GroupIndex != -1) {
    // A deepest group has records and no child groups; GetChildRecordListIndex answers for those.
    if (GroupIndex < 0 || GroupIndex >= GetGroupCount() || IsDeepest(GroupIndex)) return -1;
    const TuxDataGroupInfo* group = GetGroup(GroupIndex);
    // A quick way out: a subtree from 3 to 6 holds four groups, so there can be no child with
    // index 4.
    if (Index > group->End - group->Begin) return -1;
    level = group->Level + 1;
    first = group->Begin;
    last = std::min(group->End, GetGroupCount() - 1);
  }
  for (int i = first; i <= last; ++i)
    if (GetGroup(i)->Level == level && Index-- == 0) return i;
  return -1;
}

// Gives a position in the record list, not a record: Begin 5 and Index 2 make 7. GetChildRecord
// does the second step.
int TuxDataGroups::GetChildRecordListIndex(int GroupIndex, int Index) const {
  if (GroupIndex < 0 || GroupIndex >= GetGroupCount() || !IsDeepest(GroupIndex)) return -1;
  const TuxDataGroupInfo* group = GetGroup(GroupIndex);
  if (Index < 0 || Index > group->End - group->Begin) return -1;
  return group->Begin + Index;
}

// The binary search needs row indexes that do not fall along the list, which RecalcRowIndexes
// provides. On false, GroupIndex still names the last group starting above the row, or -1. With
// groups on rows 1 and 5, row 3 gives false and the group on row 1; callers use that to find the
// group of a record row.
bool TuxDataGroups::FindByRowIndex(int RowIndex, int& GroupIndex) const {
  int lo = 0, hi = GetGroupCount() - 1, found = -1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    if (GetGroup(mid)->RowIndex <= RowIndex) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  GroupIndex = found;
  if (found == -1 || GetGroup(found)->RowIndex != RowIndex) return false;
  // Groups inside a collapsed one share its row: the first of the run shows it.
  while (GroupIndex > 0 && GetGroup(GroupIndex - 1)->RowIndex == RowIndex) --GroupIndex;
  return true;
}

int TuxDataGroups::GetGroupIndexByRowIndex(int RowIndex, int Level) const {
  int g = -1;
  // The result is ignored on purpose: for a record row the group above it is the one wanted. Level
  // -1 asks for that group whatever its level.
  FindByRowIndex(RowIndex, g);
  if (g == -1 || Level == -1) return g;
  const int level = GetGroup(g)->Level;
  if (level < Level) {
    // For a deeper level the first match inside the group's subtree is taken; the scan stops at
    // the first group that lies outside it.
    for (int i = g + 1; i < GetGroupCount() && GetGroup(i)->Level > level; ++i)
      if (GetGroup(i)->Level == Level) return i;
    return -1;
  }
  while (g != -1 && GetGroup(g)->Level > Level) g = GetParent(g);
  return g;
}

// Starts from the deepest group and climbs to the level asked for. A level below the deepest one
// gives the deepest group itself.
int TuxDataGroups::GetGroupIndexByRecordListIndex(int ListIndex, int Level) const {
  int g = GetDeepestGroupByListIndex(ListIndex);
  while (g != -1 && GetGroup(g)->Level > Level) g = GetParent(g);
  return g;
}

// The group's own Expanded does not matter, as it hides only what is inside the group.
bool TuxDataGroups::IsVisible(int GroupIndex) const {
  for (int p = GetParent(GroupIndex); p != -1; p = GetParent(p))
    if (!GetGroup(p)->Expanded) return false;
  return true;
}

int TuxDataGroups::GetVisibleGroup(int GroupIndex) const {
  int visible = GroupIndex;
  // The climb does not stop at the first collapsed ancestor: the outermost one is the group whose
  // row is really shown, so later finds replace earlier ones.
  for (int p = GetParent(GroupIndex); p != -1; p = GetParent(p))
    if (!GetGroup(p)->Expanded) visible = p;
  return visible;
}

bool TuxDataGroups::MakeVisible(int GroupIndex, bool ExpandSelf) {
  if (GroupIndex < 0 || GroupIndex >= GetGroupCount()) return false;
  bool changed = false;
  if (ExpandSelf && !GetGroup(GroupIndex)->Expanded) {
    GetGroup(GroupIndex)->Expanded = true;
    changed = true;
  }
  for (int p = GetParent(GroupIndex); p != -1; p = GetParent(p))
    if (!GetGroup(p)->Expanded) {
      GetGroup(p)->Expanded = true;
      changed = true;
    }
  // Row indexes move when anything was expanded, so row numbers the caller took earlier no longer
  // hold after a true result.
  if (changed) RecalcRowIndexes();
  return changed;
}

int TuxDataGroups::GetRowCount() const {
  if (GetGroupCount() == 0) return 0;
  // The last group decides the count, or the collapsed ancestor that hides it. If it is expanded
  // on row 5 with records 5 to 9, there are 6 + 5 = 11 rows.
  const int visible = GetVisibleGroup(GetGroupCount() - 1);
  const TuxDataGroupInfo* g = GetGroup(visible);
  int rows = g->RowIndex + 1;
  if (IsDeepest(visible) && g->Expanded) rows += g->End - g->Begin + 1;
  return rows;
}

// Has to run after each change of Expanded, as row searches and the row count use the stored
// numbers. An expanded top group on row 0 puts its first child on row 1; if that child is expanded
// with records 0 to 2, they take rows 2 to 4 and the next group gets row 5.
void TuxDataGroups::RecalcRowIndexes() {
  BuildMaps();
  int counter = 0, hiddenEnd = -1, hiddenRow = 0;
  for (int i = 0; i < GetGroupCount(); ++i) {
    TuxDataGroupInfo* g = GetGroup(i);
    if (i <= hiddenEnd) {
      g->RowIndex = hiddenRow;
      continue;
    }
    g->RowIndex = counter;
    if (!g->Expanded) {
      ++counter;
      if (!IsDeepest(i)) {
        // Everything inside a collapsed group gets that group's row. This keeps the row indexes in
        // order for the binary search.
        hiddenEnd = GetSubtreeEnd(i);
        hiddenRow = g->RowIndex;
      }
    } else if (IsDeepest(i)) {
      // One row for the group itself and End - Begin + 1 for its records.
      counter += g->End - g->Begin + 2;
    } else {
      ++counter;
    }
  }
}

void TuxDataGroups::ChangeExpanding(int RowIndex, bool Expanded, bool Recursive) {
  int g = -1;
  // A record row has nothing to expand, so the call then changes nothing.
  if (!FindByRowIndex(RowIndex, g)) return;
  GetGroup(g)->Expanded = Expanded;
  // Without Recursive the groups inside keep their own state and come back as they were when this
  // one is expanded again.
  if (Recursive)
    for (int i = g + 1; i <= GetSubtreeEnd(g); ++i) GetGroup(i)->Expanded = Expanded;
  RecalcRowIndexes();
}

void TuxDataGroups::SetExpandedAll(bool Expanded) {
  for (TuxDataGroupInfo* g : FGroups) g->Expanded = Expanded;
  RecalcRowIndexes();
}

// ---------------------------------------------------------------------------
// TuxDataFocusingInfo

void TuxDataFocusingInfo::Assign(TuxDataFocusingInfo* Source) {
  Level = Source->Level;
  PrevRecordIndex = Source->PrevRecordIndex;
  RecordIndex = Source->RecordIndex;
  RowIndex = Source->RowIndex;
  // The position is copied but the two flags start afresh, so a saved copy does not carry a
  // pending change along.
  Changed = false;
  PrevNewItemRowFocused = false;
}

// PrevRecordIndex is left as it was, so the earlier record is still known after clearing.
void TuxDataFocusingInfo::Clear() {
  Level = -1;
  RecordIndex = -1;
  RowIndex = -1;
}

bool TuxDataFocusingInfo::IsEqual(TuxDataFocusingInfo* Other) const {
  if (RecordIndex != Other->RecordIndex || Level != Other->Level) return false;
  // The row counts only when sorting has changed: the same record on another row is then a
  // different focus. In other cases the record and the level decide.
  if (FInfo && (FInfo->Changes() & dcicSorting)) return RowIndex == Other->RowIndex;
  return true;
}

void TuxDataFocusingInfo::ResetFocusedRecord() {
  Level = -1;
  RecordIndex = FInfo->DataController()->GetFocusingRecordIndex();
}

// Takes the level and record from the row now at RowIndex. A row out of range gives -1 for both,
// and RowIndex itself is not corrected.
void TuxDataFocusingInfo::UpdateFromRow() {
  if (RowIndex >= 0 && RowIndex < FInfo->GetRowCount()) {
    TuxRowInfo info;
    FInfo->GetRowInfo(RowIndex, info);
    Level = info.Level;
    RecordIndex = info.RecordIndex;
  } else {
    Level = -1;
    RecordIndex = -1;
  }
  PrevRecordIndex = RecordIndex;
}

// ---------------------------------------------------------------------------
// TuxDataExpandingInfos

void TuxDataExpandingInfos::AddField(TuxCustomDataField* Field) {
  if (std::find(FFields.begin(), FFields.end(), Field) != FFields.end()) uxDataControllerError(uxSItemExists);
  FFields.push_back(Field);
  // Entries refer to fields by level, so those remembered for the former set of fields are
  // dropped. The fields must therefore be added before the entries.
  FEntries.clear();
}

void TuxDataExpandingInfos::AddEntry(int Level, const Variant& Value, TuxDataExpandingInfoState State) {
  TuxDataExpandingInfo e;
  e.Level = Level;
  e.Value = Value;
  e.State = State;
  FEntries.push_back(std::move(e));
}

void TuxDataExpandingInfos::CheckField(TuxCustomDataField* Field) {
  // One remembered field is enough to discard the whole memory, because the entries of the other
  // levels depend on the same set of fields.
  if (std::find(FFields.begin(), FFields.end(), Field) != FFields.end()) ClearMemory();
}

void TuxDataExpandingInfos::ClearMemory() {
  FFields.clear();
  FEntries.clear();
  SaveStates.Clear();
}

// ---------------------------------------------------------------------------
// TuxDataSelection

void TuxDataSelection::InternalAdd(int Index, int RowIndex, int RecordIndex, int Level) {
  // An index out of range, -1 included, appends. The position is not checked against the row order
  // that FindByRowIndex needs, so the caller has to pass the right one. Nobody is notified here;
  // the public methods call Changed.
  const TuxDataSelectionEntry e{Level, RecordIndex, RowIndex};
  if (Index < 0 || Index >= GetEntryCount())
    FEntries.push_back(e);
  else
    FEntries.insert(FEntries.begin() + Index, e);
}

// The anchor is kept; ClearEntriesAndAnchor drops it too.
void TuxDataSelection::InternalClear() {
  FEntries.clear();
  FBookmarks.clear();
}

// Deleting the anchor row's entry leaves no anchor.
void TuxDataSelection::InternalDelete(int Index) {
  if (Index < 0 || Index >= GetEntryCount()) return;
  if (FEntries[static_cast<std::size_t>(Index)].RowIndex == FAnchorRowIndex) ClearAnchor();
  FEntries.erase(FEntries.begin() + Index);
}

void TuxDataSelection::SetCount(int Count) {
  if (Count < 0) Count = 0;
  while (GetEntryCount() > Count) InternalDelete(GetEntryCount() - 1);
  // Missing entries are made with row and record equal to their position and level 0: growing from
  // 2 to 4 adds rows 2 and 3.
  for (int i = GetEntryCount(); i < Count; ++i) InternalAdd(-1, i, i, 0);
  Changed();
}

void TuxDataSelection::AddEntry(int Index, int RowIndex, int RecordIndex, int Level) {
  InternalAdd(Index, RowIndex, RecordIndex, Level);
  Changed();
}

bool TuxDataSelection::FindByRowIndex(int RowIndex, int& Index) const {
  int lo = 0, hi = GetEntryCount() - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int r = FEntries[static_cast<std::size_t>(mid)].RowIndex;
    if (r < RowIndex) {
      lo = mid + 1;
    } else if (r > RowIndex) {
      hi = mid - 1;
    } else {
      Index = mid;
      return true;
    }
  }
  // On a miss Index is the place where the row would go: with rows 2, 5 and 9 selected, row 6
  // gives 2. Adding an entry there keeps the list in row order.
  Index = lo;
  return false;
}

void TuxDataSelection::DeleteEntry(int Index) {
  InternalDelete(Index);
  Changed();
}

void TuxDataSelection::ClearEntries() {
  InternalClear();
  Changed();
}

void TuxDataSelection::ClearEntriesAndAnchor() {
  ClearAnchor();
  InternalClear();
  Changed();
}

// An entry with level -1 stands for a group and keeps the group's index in RecordIndex. The level
// test keeps record 3 from being taken for group 3. The list is ordered by row, so the search goes
// through it one by one.
int TuxDataSelection::FindGroupIndex(int GroupIndex) const {
  for (int i = 0; i < GetEntryCount(); ++i)
    if (FEntries[static_cast<std::size_t>(i)].Level == -1 && FEntries[static_cast<std::size_t>(i)].RecordIndex == GroupIndex)
      return i;
  return -1;
}

int TuxDataSelection::FindRecordIndex(int RecordIndex) const {
  for (int i = 0; i < GetEntryCount(); ++i)
    if (FEntries[static_cast<std::size_t>(i)].Level != -1 && FEntries[static_cast<std::size_t>(i)].RecordIndex == RecordIndex)
      return i;
  return -1;
}

bool TuxDataSelection::IsRowSelected(int RowIndex) const {
  int index = 0;
  return FindByRowIndex(RowIndex, index);
}

void TuxDataSelection::SortEntries() {
  std::stable_sort(FEntries.begin(), FEntries.end(),
                   [](const TuxDataSelectionEntry& a, const TuxDataSelectionEntry& b) {
                     return uxCompareSelectionEntries(&a, &b) < 0;
                   });
}

void TuxDataSelection::RemoveMissingRecords() {
  TuxCustomDataControllerInfo* info = FDataController->DataControllerInfo();
  bool removed = false;
  // Backwards, so that a deletion does not shift the entries still to be looked at. Group entries
  // are passed over, as their RecordIndex is not a record, and Changed is called once at the end.
  for (int i = GetEntryCount() - 1; i >= 0; --i) {
    const TuxDataSelectionEntry& e = FEntries[static_cast<std::size_t>(i)];
    if (e.Level != -1 && info->GetRecordListIndex(e.RecordIndex) == -1) {
      InternalDelete(i);
      removed = true;
    }
  }
  if (removed) Changed();
}

// ---------------------------------------------------------------------------
// TuxDataControllerGroups

TuxDataGroups* TuxDataControllerGroups::DataGroups() const { return FDataController->DataControllerInfo()->DataGroups(); }

TuxCustomDataControllerInfo* TuxDataControllerGroups::DataControllerInfo() const {
  return FDataController->DataControllerInfo();
}

void TuxDataControllerGroups::ChangeExpanding(int RowIndex, bool Expanded, bool Recursive) {
  DataControllerInfo()->ChangeExpanding(RowIndex, Expanded, Recursive);
  // The rows have already been renumbered at this point; the controller now deals with the changes
  // that were noted.
  FDataController->CheckChanges();
}

void TuxDataControllerGroups::FullCollapse() {
  DataControllerInfo()->FullCollapse();
  FDataController->CheckChanges();
}

void TuxDataControllerGroups::FullExpand() {
  DataControllerInfo()->FullExpand();
  FDataController->CheckChanges();
}

void TuxDataControllerGroups::ChangeGroupIndex(int ItemIndex, int GroupIndex) {
  FDataController->CheckItemRange(ItemIndex);
  TuxCustomDataField* field = FDataController->GetItemField(ItemIndex);
  // Leaves before an edit is posted or the grouping is marked as changed, so asking for the
  // present index has no side effects.
  if (GetGroupIndexOfField(field) == GroupIndex) return;
  // Held until the method returns, so posting the edit and regrouping fall within one update. The
  // edit is posted first, while the old grouping still stands.
  TuxInfoUpdateLock lock(FDataController);
  FDataController->PostIfEditing();
  FDataController->MarkGroupingChanged();
  DataControllerInfo()->ChangeGroupIndex(field, GroupIndex);
}

void TuxDataControllerGroups::ClearGrouping() {
  if (GetGroupedItemCount() == 0) return;
  TuxInfoUpdateLock lock(FDataController);
  FDataController->PostIfEditing();
  FDataController->MarkGroupingChanged();
  DataControllerInfo()->ClearGrouping();
}

int TuxDataControllerGroups::GetGroupedItemCount() const { return DataControllerInfo()->GroupingFieldCount(); }

int TuxDataControllerGroups::GetGroupedItemIndex(int Index) const {
  // Index is the place among the grouped columns; the result is the item's index in the
  // controller. GetItemGroupIndex goes the other way.
  return FDataController->GetItemIndex(DataControllerInfo()->GroupingFieldList()->Entries(Index).Field);
}

int TuxDataControllerGroups::GetItemGroupIndex(int ItemIndex) const {
  FDataController->CheckItemRange(ItemIndex);
  return GetGroupIndexOfField(FDataController->GetItemField(ItemIndex));
}

int TuxDataControllerGroups::GetGroupIndexOfField(TuxCustomDataField* Field) const {
  return DataControllerInfo()->GroupingFieldList()->GroupIndexOf(Field);
}

int TuxDataControllerGroups::GetGroupPositionByRow(int RowIndex) const {
  if (!DataControllerInfo()->IsGrouped()) return -1;
  DataControllerInfo()->CheckRowIndex(RowIndex);
  int g = -1;
  // The result is not needed: a record row yields the group that contains it.
  DataGroups()->FindByRowIndex(RowIndex, g);
  return g;
}

int TuxDataControllerGroups::GetLevelByDataGroupIndex(int GroupIndex) const { return DataGroups()->GetLevel(GroupIndex); }

int TuxDataControllerGroups::GetChildCount(int GroupIndex) const { return DataGroups()->GetChildCount(GroupIndex); }

int TuxDataControllerGroups::GetChildDataGroupIndex(int GroupIndex, int Index) const {
  return DataGroups()->GetChildIndex(GroupIndex, Index);
}

int TuxDataControllerGroups::GetChildRecord(int GroupIndex, int Index) const {
  const int position = DataGroups()->GetChildRecordListIndex(GroupIndex, Index);
  return position == -1 ? -1 : DataControllerInfo()->GetRecordListItem(position);
}

void TuxDataControllerGroups::CollectGroupRecords(std::vector<int>& List, int GroupIndex) const {
  TuxDataGroups* groups = DataGroups();
  if (GroupIndex < 0 || GroupIndex >= groups->GetGroupCount()) return;
  const int end = groups->GetSubtreeEnd(GroupIndex);
  for (int i = GroupIndex; i <= end; ++i) {
    // Only deepest groups have record positions in Begin and End; for the others these are group
    // positions and would add wrong records. The records are appended in list order to whatever
    // List already holds.
    if (!groups->IsDeepest(i)) continue;
    const TuxDataGroupInfo* g = groups->GetGroup(i);
    for (int p = g->Begin; p <= g->End; ++p) List.push_back(DataControllerInfo()->GetRecordListItem(p));
  }
}

void TuxDataControllerGroups::CollectRowRecords(std::vector<int>& List, int RowIndex) const {
  TuxCustomDataControllerInfo* info = DataControllerInfo();
  if (info->IsGrouped()) {
    int g = -1;
    // True only for a group row, which gives the records of its whole subtree. A record row falls
    // through and adds its own record, as does any row when nothing is grouped.
    if (DataGroups()->FindByRowIndex(RowIndex, g)) {
      CollectGroupRecords(List, g);
      return;
    }
  }
  TuxRowInfo row;
  info->GetRowInfo(RowIndex, row);
  if (row.RecordIndex >= 0) List.push_back(row.RecordIndex);
}

bool TuxDataControllerGroups::IsFocusedRowInGroup(int FocusedRowIndex, int GroupRowIndex) const {
  if (!DataControllerInfo()->IsGrouped()) return false;
  TuxDataGroups* groups = DataGroups();
  int focusedGroup = -1, group = -1;
  groups->FindByRowIndex(FocusedRowIndex, focusedGroup);
  // The focused row may be a record, which counts as its containing group, but the other row must
  // be a group row.
  if (!groups->FindByRowIndex(GroupRowIndex, group) || focusedGroup == -1) return false;
  if (focusedGroup == group) return true;
  // A descendant lies deeper and inside the subtree range: for a group at 2 whose subtree ends at
  // 5, a focused group at 4 is inside and one at 6 is not.
  return groups->GetLevel(focusedGroup) > groups->GetLevel(group) && focusedGroup > group &&
         focusedGroup <= groups->GetSubtreeEnd(group);
}
