// The entries of a column's filter drop-down.
#include <algorithm>
#include <numeric>
#include <string>

#include "data/uxfilter.h"
#include "data/uxvariants.h"
#include "platform/rtl/collation.h"
#include "platform/rtl/rtlconsts.h"
#include "platform/rtl/strings.h"

// Defines the order of the value entries, by display text or by value. Find searches by this order
// and AddValues sorts by an equivalent one, so a change here must be made there too.
int TuxFilterValueList::CompareEntry(int Index, const Variant& Value, const AnsiString& DisplayText) {
  const TuxFilterValueItem& entry = FItems[static_cast<std::size_t>(Index)];
  if (FSortByDisplayText) {
    if (FCriteria->Options().Contains(fcoCaseInsensitive))
      return AnsiCompareStr(AnsiUpperCase(entry.DisplayText), AnsiUpperCase(DisplayText));
    return AnsiCompareStr(entry.DisplayText, DisplayText);
  }
  Variant a, b;
  // Both sides go through PrepareValue, so that they are compared in the same form.
  FCriteria->PrepareValue(entry.Value, a);
  FCriteria->PrepareValue(Value, b);
  return uxCompareVariants(a, b);
}

bool TuxFilterValueList::Find(const Variant& Value, const AnsiString& DisplayText, int& Index) {
  const int separator = RecentSeparatorIndex();
  // Recent entries stand in the order they were added, not sorted, so they are scanned one by one.
  // Without a separator the index is -1 and the loop does not run.
  for (int i = 0; i < separator; ++i)
    if (CompareEntry(i, Value, DisplayText) == 0) {
      Index = i;
      return true;
    }
  // The leftmost equal value entry, or the insertion position.
  int low = FirstValueIndex(), high = GetCount() - 1;
  bool found = false;
  while (low <= high) {
    const int mid = low + (high - low) / 2;
    const int r = CompareEntry(mid, Value, DisplayText);
    if (r < 0) {
      low = mid + 1;
    } else {
      // The search goes on to the left after a hit. For values 1, 2, 2, 3 at indexes 0 to 3,
      // looking for 2 hits index 1, rejects index 0 and ends with low at 1.
      if (r == 0) found = true;
      high = mid - 1;
    }
  }
  Index = low;
  return found;
}

void TuxFilterValueList::Add(TuxFilterValueEntryKind Kind, const Variant& Value, bool AppendOnly,
                             const AnsiString& DisplayText) {
  const TuxFilterValueItem item{Kind, Value, DisplayText};
  switch (Kind) {
    case fveRecent: {
      int separator = -1;
      for (int i = 0; i < GetCount(); ++i) {
        const TuxFilterValueEntryKind k = FItems[static_cast<std::size_t>(i)].Kind;
        if (k == fveRecentSeparator) {
          separator = i;
          break;
        }
        if (k != fveRecent) break;
      }
      if (separator < 0) {
        FItems.insert(FItems.begin(), TuxFilterValueItem{fveRecentSeparator, Null(), AnsiString()});
        separator = 0;
      }
      // Inserting at the separator's position puts the entry after the older recent ones and moves
      // the separator down by one.
      FItems.insert(FItems.begin() + separator, item);
      break;
    }
    case fveValue: {
      // Skips the limit, the duplicate check and the search. The caller must append in sorted
      // order, or later binary searches may miss entries.
      if (AppendOnly) {
        FItems.push_back(item);
        break;
      }
      // The limit counts all entries, not just values, and further values are silently dropped
      // once it is reached. Zero means no limit.
      if (MaxCount() != 0 && GetCount() >= MaxCount()) break;
      int index;
      if (!Find(Value, DisplayText, index)) FItems.insert(FItems.begin() + index, item);
      break;
    }
    default:
      // Other kinds go in front of the first value, which keeps the values together at the end,
      // where Find expects them.
      FItems.insert(FItems.begin() + FirstValueIndex(), item);
      break;
  }
}

void TuxFilterValueList::AddValues(std::vector<TuxFilterValueItem> Values) {
  // A list that is limited, or already holds values or recent values, takes
  // them one at a time, which keeps its limit and finds them among the others.
  if (MaxCount() != 0 || RecentSeparatorIndex() >= 0 || FirstValueIndex() != GetCount()) {
    for (const TuxFilterValueItem& v : Values) Add(fveValue, v.Value, false, v.DisplayText);
    return;
  }
  // Otherwise they are sorted once, in the order CompareEntry gives, the
  // earlier of two equal ones before the later; the first of each run of
  // equal values is the one Add would have kept.
  const std::size_t n = Values.size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t(0));
  std::vector<std::string> keys;
  std::vector<Variant> prepared;
  bool strings = true;
  if (FSortByDisplayText) {
    // Collation keys sort as AnsiCompareStr compares.
    const bool upper = FCriteria->Options().Contains(fcoCaseInsensitive);
    keys.resize(n);
    for (std::size_t i = 0; i < n; ++i)
      keys[i] = AnsiCollationKey(upper ? AnsiUpperCase(Values[i].DisplayText) : Values[i].DisplayText, false);
  } else {
    // Texts alone compare by their bytes, as uxCompareVariants compares them.
    keys.resize(n);
    Variant p;
    for (std::size_t i = 0; i < n && strings; ++i) {
      FCriteria->PrepareValue(Values[i].Value, p);
      // One prepared value that is not a text makes byte keys unusable for the whole list, so the
      // loop stops and all values are prepared again as variants.
      strings = p.Type() == varString;
      if (strings) keys[i] = p.AsString();
    }
    if (!strings) {
      keys.clear();
      prepared.resize(n);
      for (std::size_t i = 0; i < n; ++i) FCriteria->PrepareValue(Values[i].Value, prepared[i]);
    }
  }
  const bool byKey = !keys.empty() || n == 0;
  auto compare = [&](std::size_t a, std::size_t b) {
    if (byKey) {
      const int r = keys[a].compare(keys[b]);
      return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    return uxCompareVariants(prepared[a], prepared[b]);
  };
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const int r = compare(a, b);
    // The index breaks ties because std::sort does not keep the order of equal elements.
    return r != 0 ? r < 0 : a < b;
  });
  FItems.reserve(FItems.size() + n);
  for (std::size_t k = 0; k < n; ++k)
    if (k == 0 || compare(order[k - 1], order[k]) != 0) {
      // The members can be moved out because compare reads only keys or prepared, never Values.
      TuxFilterValueItem& v = Values[order[k]];
      FItems.push_back(TuxFilterValueItem{fveValue, std::move(v.Value), std::move(v.DisplayText)});
    }
}

int TuxFilterValueList::GetIndexByCriteriaItem(TuxFilterCriteriaItem* Item) {
  if (!Item) return IndexOfKind(fveAll);
  const Byte kind = Item->OperatorKind();
  // Comparisons with null have entries of their own, so they are handled before the search by
  // value.
  if ((kind == fckEqual || kind == fckNotEqual) && FCriteria->IsNullValue(Item->Value()))
    return IndexOfKind(kind == fckEqual ? fveBlanks : fveNonBlanks);
  int index;
  if (kind == fckEqual && Find(Item->Value(), Item->DisplayValue(), index)) return index;
  // Reached by other operators and by values that are not in the list.
  return IndexOfKind(fveCustom);
}

void TuxFilterValueList::Delete(int Index) {
  if (Index < 0 || Index >= GetCount()) throw EListError(Format(SListIndexError, {Index}));
  FItems.erase(FItems.begin() + Index);
}

const TuxFilterValueItem& TuxFilterValueList::GetItem(int Index) const {
  if (Index < 0 || Index >= GetCount()) throw EListError(Format(SListIndexError, {Index}));
  return FItems[static_cast<std::size_t>(Index)];
}

int TuxFilterValueList::IndexOfKindValue(TuxFilterValueEntryKind Kind, const Variant& Value) const {
  for (int i = 0; i < GetCount(); ++i) {
    const TuxFilterValueItem& entry = FItems[static_cast<std::size_t>(i)];
    // A null Value acts as a wildcard and finds the first entry of the kind.
    if (entry.Kind == Kind && (Value.IsNull() || uxVarEquals(entry.Value, Value))) return i;
  }
  return -1;
}

int TuxFilterValueList::RecentSeparatorIndex() const {
  int i = 0;
  while (i < GetCount() && FItems[static_cast<std::size_t>(i)].Kind == fveRecent) ++i;
  // The separator counts only directly after the leading run of recent entries; with no recent
  // entries it may stand at 0.
  return i < GetCount() && FItems[static_cast<std::size_t>(i)].Kind == fveRecentSeparator ? i : -1;
}

int TuxFilterValueList::FirstValueIndex() const {
  for (int i = 0; i < GetCount(); ++i)
    if (FItems[static_cast<std::size_t>(i)].Kind == fveValue) return i;
  return GetCount();
}

int TuxFilterValueList::MaxCount() const { return FCriteria ? FCriteria->MaxValueListCount() : 0; }
