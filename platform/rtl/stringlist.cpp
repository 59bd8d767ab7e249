/*
 * Implements line, name/value and delimited-text operations once, on top of a few virtual storage
 * calls, and then a vector-backed list that can keep itself sorted. The base operations reach
 * items through Get, Put, Add, Insert and Delete, so a descendant's overrides take part in them.
 * Changes are bracketed by update scopes, and only the outermost scope reports. In the
 * vector-backed list, each change runs Changing, then edits the items, then runs Changed. Sorted
 * inserts and lookups both rely on Find, which needs the items ordered by the current
 * CompareStrings.
 */
#include "platform/rtl/stringlist.h"

#include <algorithm>
#include <climits>
#include <typeinfo>

#include "platform/rtl/collation.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/rtlconsts.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strings.h"

namespace {

// A complete double-byte character starts at I.
inline bool IsLead(const AnsiString& S, std::size_t I) {
  // A lead byte with no acceptable trail byte after it counts as a single byte, so scans built on
  // this step over one byte and never run past the end.
  if (I + 1 >= S.size() || !IsDBCSLeadByte(static_cast<Byte>(S[I]))) return false;
  Byte t = static_cast<Byte>(S[I + 1]);
  return t >= 0x40 && t <= 0xFE && t != 0x7F;
}

// 0-based offset of the single-byte character C in S, skipping double-byte
// characters (whose trail byte may equal C); npos when absent.
std::size_t FindChar(const AnsiString& S, char C) {
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (IsLead(S, i)) ++i;
    else if (S[i] == C) return i;
  }
  return AnsiString::npos;
}

}  // namespace

// ---------------------------------------------------------------------------
// TStrings

TObject* TStrings::GetObject(int) const { return nullptr; }

void TStrings::PutObject(int, TObject*) {}

// Fallback for storage that cannot replace in place. The object is fetched first because Delete
// removes the item that holds it.
void TStrings::Put(int Index, const AnsiString& S) {
  TStringsUpdateScope update(this);
  TObject* obj = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, obj);
}

void TStrings::InsertObject(int Index, const AnsiString& S, TObject* AObject) {
  TStringsUpdateScope update(this);
  Insert(Index, S);
  PutObject(Index, AObject);
}

int TStrings::Add(const AnsiString& S) {
  int index = GetCount();
  Insert(index, S);
  return index;
}

// The object goes to the index Add returned, not to the old count, because an override of Add may
// place the string elsewhere.
int TStrings::AddObject(const AnsiString& S, TObject* AObject) {
  TStringsUpdateScope update(this);
  int index = Add(S);
  PutObject(index, AObject);
  return index;
}

void TStrings::AddStrings(TStrings* Strings) {
  if (!Strings) return;
  TStringsUpdateScope update(this);
  int n = Strings->GetCount();  // fixed first: Strings may be this list
  for (int i = 0; i < n; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
}

void TStrings::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TStrings*>(Source)) {
    if (src == this) return;
    // Clear and the many adds below nest inside this scope and are reported as one change.
    TStringsUpdateScope update(this);
    Clear();
    Delimiter = src->Delimiter;
    QuoteChar = src->QuoteChar;
    NameValueSeparator = src->NameValueSeparator;
    AddStrings(src);
    return;
  }
  TPersistent::Assign(Source);
}

// Both halves of the first item are saved before Put overwrites them. An override of Put or
// PutObject is honoured, since the swap uses nothing else to write.
void TStrings::Exchange(int Index1, int Index2) {
  TStringsUpdateScope update(this);
  AnsiString s1 = Get(Index1);
  TObject* o1 = GetObject(Index1);
  Put(Index1, Get(Index2));
  PutObject(Index1, GetObject(Index2));
  Put(Index2, s1);
  PutObject(Index2, o1);
}

// NewIndex is the item's final position, counted after its removal: with a, b, c, d, Move(0, 2)
// deletes a and inserts it at 2, giving b, c, a, d.
void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  TStringsUpdateScope update(this);
  AnsiString s = Get(CurIndex);
  TObject* obj = GetObject(CurIndex);
  // This has to come before Delete, or a bad NewIndex would lose the item that was just taken out.
  if (NewIndex < 0 || NewIndex >= GetCount()) IndexError(NewIndex);
  Delete(CurIndex);
  InsertObject(NewIndex, s, obj);
}

int TStrings::IndexOf(const AnsiString& S) const {
  int n = GetCount();
  for (int i = 0; i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

// Only the text before the first separator is the name, so "a=b=c" is found as "a". An item
// without a separator never matches, not even an empty Name.
int TStrings::IndexOfName(const AnsiString& Name) const {
  int n = GetCount();
  for (int i = 0; i < n; ++i) {
    AnsiString s = Get(i);
    std::size_t p = FindChar(s, NameValueSeparator);
    if (p != AnsiString::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
  int n = GetCount();
  for (int i = 0; i < n; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

// Objects are not compared. Strings must match byte for byte, so lists that differ only in case
// are unequal even if their lookups ignore case.
bool TStrings::Equals(TStrings* Strings) const {
  if (!Strings) return false;
  int n = GetCount();
  if (n != Strings->GetCount()) return false;
  for (int i = 0; i < n; ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

AnsiString TStrings::Names(int Index) const {
  AnsiString s = Get(Index);
  std::size_t p = FindChar(s, NameValueSeparator);
  return p == AnsiString::npos ? AnsiString() : s.substr(0, p);
}

// A negative Index gives an empty string, which lets a failed search result be passed straight in;
// an index past the end still goes to Get. For "a=b=c" the value is "b=c".
AnsiString TStrings::ValueFromIndex(int Index) const {
  if (Index < 0) return AnsiString();
  AnsiString s = Get(Index);
  std::size_t p = FindChar(s, NameValueSeparator);
  return p == AnsiString::npos ? AnsiString() : s.substr(p + 1);
}

void TStrings::SetValueFromIndex(int Index, const AnsiString& Value) {
  if (!Value.empty()) {
    // The new item is empty, so Names gives "" for it and the stored text becomes the separator
    // followed by Value.
    if (Index < 0) Index = Add(AnsiString());
    Put(Index, Names(Index) + NameValueSeparator + Value);
  } else if (Index >= 0) {
    Delete(Index);
  }
}

AnsiString TStrings::Values(const AnsiString& Name) const {
  int i = IndexOfName(Name);
  return i < 0 ? AnsiString() : ValueFromIndex(i);
}

// The whole item is rewritten with Name as given, so the spelling of the name can change: where
// lookups ignore case, setting "KEY" to "2" turns "key=1" into "KEY=2".
void TStrings::SetValue(const AnsiString& Name, const AnsiString& Value) {
  int i = IndexOfName(Name);
  if (!Value.empty()) {
    if (i < 0) i = Add(AnsiString());
    Put(i, Name + NameValueSeparator + Value);
  } else if (i >= 0) {
    Delete(i);
  }
}

AnsiString TStrings::GetText() const {
  int n = GetCount();
  AnsiString r;
  for (int i = 0; i < n; ++i) {
    r += Get(i);
    r += "\r\n";
  }
  return r;
}

// A break ends a line rather than separating two, so text that GetText produced gives no extra
// empty item at the end: "a\r\n\r\nb\r\n" becomes "a", "" and "b".
void TStrings::SetText(const AnsiString& Text) {
  TStringsUpdateScope update(this);
  Clear();
  std::size_t i = 0, n = Text.size();
  while (i < n) {
    std::size_t start = i;
    while (i < n && Text[i] != '\r' && Text[i] != '\n') ++i;
    Add(Text.substr(start, i - start));
    // CR is tested before LF, so CR LF is consumed as one break, while LF CR counts as two and
    // yields an empty line between them.
    if (i < n && Text[i] == '\r') ++i;
    if (i < n && Text[i] == '\n') ++i;
  }
}

namespace {

AnsiString JoinDelimited(const TStrings& List, char Delimiter, char QuoteChar) {
  int n = List.Count();
  // A single empty item would otherwise join to an empty string, which SplitDelimited reads back
  // as no items. A pair of quotes keeps the two cases apart.
  if (n == 1 && List.Get(0).empty()) return AnsiString(2, QuoteChar);
  AnsiString r;
  for (int i = 0; i < n; ++i) {
    AnsiString s = List.Get(i);
    bool quote = false;
    for (std::size_t k = 0; k < s.size() && !quote; ++k) {
      if (IsLead(s, k)) {
        ++k;
        continue;
      }
      // The cast matters where char is signed: bytes from 0x80 up would be negative and pass the
      // test against the space.
      Byte c = static_cast<Byte>(s[k]);
      // A stray lead byte at the end would join the delimiter that follows it.
      quote = c <= ' ' || s[k] == QuoteChar || s[k] == Delimiter || (k + 1 == s.size() && IsDBCSLeadByte(c));
    }
    if (i > 0) r += Delimiter;
    if (!quote) {
      r += s;
      continue;
    }
    r += QuoteChar;
    for (std::size_t k = 0; k < s.size(); ++k) {
      // Double-byte characters are copied whole, so a trail byte that happens to equal QuoteChar
      // is not doubled.
      if (IsLead(s, k)) {
        r += s[k];
        r += s[++k];
        continue;
      }
      if (s[k] == QuoteChar) r += QuoteChar;
      r += s[k];
    }
    r += QuoteChar;
  }
  return r;
}

// Blanks end an unquoted item just as the delimiter does, so "a b,c" gives a, b and c, while "\"a
// b\",c" gives "a b" and c. Each pass consumes at least one byte: an item's text, its opening
// quote, or the delimiter after an empty item. That is what ends the loop.
void SplitDelimited(TStrings& List, const AnsiString& Value, char Delimiter, char QuoteChar) {
  TStringsUpdateScope update(&List);
  List.Clear();
  const std::size_t n = Value.size();
  auto isBlank = [&](std::size_t k) { return k < n && static_cast<Byte>(Value[k]) <= ' '; };
  std::size_t i = 0;
  while (isBlank(i)) ++i;
  while (i < n) {
    AnsiString item;
    if (Value[i] == QuoteChar) {
      // A quoted item: a doubled quote stands for one; an unclosed quote runs to the end.
      ++i;
      while (i < n) {
        if (IsLead(Value, i)) {
          item.append(Value, i, 2);
          i += 2;
        } else if (Value[i] == QuoteChar) {
          if (i + 1 < n && Value[i + 1] == QuoteChar) {
            item += QuoteChar;
            i += 2;
          } else {
            ++i;
            break;
          }
        } else {
          item += Value[i++];
        }
      }
    } else {
      std::size_t start = i;
      while (i < n && !isBlank(i) && Value[i] != Delimiter) i += IsLead(Value, i) ? 2 : 1;
      item = Value.substr(start, i - start);
    }
    List.Add(item);
    while (isBlank(i)) ++i;
    if (i < n && Value[i] == Delimiter) {
      if (i + 1 == n) List.Add(AnsiString());  // a trailing delimiter ends with an empty item
      ++i;
      while (isBlank(i)) ++i;
    }
  }
}

}  // namespace

AnsiString TStrings::DelimitedText() const { return JoinDelimited(*this, Delimiter, QuoteChar); }

void TStrings::SetDelimitedText(const AnsiString& Value) { SplitDelimited(*this, Value, Delimiter, QuoteChar); }

AnsiString TStrings::CommaText() const { return JoinDelimited(*this, ',', '"'); }

void TStrings::SetCommaText(const AnsiString& Value) { SplitDelimited(*this, Value, ',', '"'); }

// SetUpdateState runs while the count is still zero. TStringList depends on this, because its
// Changing stays silent once the count is above zero.
void TStrings::BeginUpdate() {
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

// The count drops before SetUpdateState is called, so a Changed raised from there sees zero and is
// reported. An unmatched call does nothing.
void TStrings::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const AnsiString& S1, const AnsiString& S2) const {
  return AnsiCompareText(S1, S2);
}

void TStrings::IndexError(int Index) const { throw EStringListError(SListIndexError, {Index}); }

void TStrings::LoadFromStream(TStream* Stream) {
  // Read it all first: a failed read leaves the list as it was.
  SetText(ReadStreamBytes(Stream, Stream->Remaining()));
}

// WriteBuffer is given a LongInt count, so text longer than INT_MAX bytes goes out in several
// pieces. Empty text writes nothing.
void TStrings::SaveToStream(TStream* Stream) {
  AnsiString text = GetText();
  std::size_t done = 0;
  while (done < text.size()) {
    LongInt n = static_cast<LongInt>(std::min<std::size_t>(text.size() - done, INT_MAX));
    Stream->WriteBuffer(text.data() + done, n);
    done += n;
  }
}

void TStrings::LoadFromFile(const AnsiString& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&file);
}

void TStrings::SaveToFile(const AnsiString& FileName) {
  TFileStream file(FileName, fmCreate);
  SaveToStream(&file);
}

// ---------------------------------------------------------------------------
// TStringList

TStringList::~TStringList() {
  OnChange = nullptr;
  OnChanging = nullptr;
}

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
}

AnsiString TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FList[static_cast<std::size_t>(Index)].S;
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return FList[static_cast<std::size_t>(Index)].Obj;
}

void TStringList::Put(int Index, const AnsiString& S) {
  if (FSorted) throw EStringListError(SSortedListError);
  CheckIndex(Index);
  Changing();
  FList[static_cast<std::size_t>(Index)].S = S;
  Changed();
}

// Allowed on a sorted list, unlike Put, because the order depends on the strings alone.
void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  FList[static_cast<std::size_t>(Index)].Obj = AObject;
  Changed();
}

void TStringList::Insert(int Index, const AnsiString& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const AnsiString& S, TObject* AObject) {
  if (FSorted) throw EStringListError(SSortedListError);
  // Index may equal the count, which appends. The checks come before InsertItem, so a refused call
  // raises no change event.
  if (Index < 0 || Index > GetCount()) IndexError(Index);
  InsertItem(Index, S, AObject);
}

// Does no checking of its own: callers must pass an index from 0 to the count and, on a sorted
// list, the one Find gave. This is how AddObject gets past the sorted check in InsertObject.
void TStringList::InsertItem(int Index, const AnsiString& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, TStringItem{S, AObject});
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  FList.erase(FList.begin() + Index);
  Changed();
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  FList.clear();
  Changed();
}

int TStringList::Add(const AnsiString& S) { return AddObject(S, nullptr); }

// Duplicates is consulted only on a sorted list; an unsorted one appends. Find sets index even
// when it returns false: adding "b" to "a", "c" yields 1, the place to insert. With dupIgnore the
// existing item keeps its own object and AObject is not stored. With dupAccept the new item goes
// before the first equal one.
int TStringList::AddObject(const AnsiString& S, TObject* AObject) {
  int index = GetCount();
  if (FSorted && Find(S, index)) {
    if (Duplicates == dupIgnore) return index;
    if (Duplicates == dupError) throw EStringListError(SDuplicateString);
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(FList[static_cast<std::size_t>(Index1)], FList[static_cast<std::size_t>(Index2)]);
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  // Checked first: moving takes the item out before putting it back.
  if (FSorted && CurIndex != NewIndex) throw EStringListError(SSortedListError);
  TStrings::Move(CurIndex, NewIndex);
}

int TStringList::IndexOf(const AnsiString& S) const {
  if (!FSorted) {
    // The list's own comparison only needs to tell equal strings here.
    const bool own = typeid(*this) == typeid(TStringList);
    for (std::size_t i = 0; i < FList.size(); ++i)
      if (own ? AnsiCollateSame(FList[i].S, S, !FCaseSensitive) : CompareStrings(FList[i].S, S) == 0)
        return static_cast<int>(i);
    return -1;
  }
  int index;
  return Find(S, index) ? index : -1;
}

// Items before lo compare less than S, and items after hi compare equal or greater, so lo ends on
// the first item not less than S. For "b" in a, b, b, c: mid 1 matches and hi becomes 0, then mid
// 0 is less and lo becomes 1, the first "b". An empty list gives 0 and false.
bool TStringList::Find(const AnsiString& S, int& Index) const {
  int lo = 0, hi = GetCount() - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int c = CompareStrings(FList[static_cast<std::size_t>(mid)].S, S);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) found = true;  // keep looking left for the first equal item
    }
  }
  Index = lo;
  return found;
}

int TStringList::CompareStrings(const AnsiString& S1, const AnsiString& S2) const {
  return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

namespace {
// Also serves as a marker: SortItems recognises its address and takes quicker routes, which must
// order items just as this function does.
int CompareByList(TStringList* List, int Index1, int Index2) {
  return List->CompareStrings(List->Strings(Index1), List->Strings(Index2));
}
}  // namespace

void TStringList::Sort() { CustomSort(&CompareByList); }

// Does nothing on a sorted list, where another order would break Find. The list is not marked
// sorted afterwards, so later adds simply append.
void TStringList::CustomSort(TStringListSortCompare Compare) {
  if (FSorted || GetCount() < 2 || !Compare) return;
  SortItems(Compare);
}

void TStringList::SortItems(TStringListSortCompare Compare) {
  const std::size_t n = FList.size();
  // Only positions are sorted; the items stay put until Reorder, so indexes handed to Compare keep
  // their meaning throughout.
  std::vector<int> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<int>(i);
  // The list's own order, when no descendant replaced CompareStrings: one
  // collation key per item, compared as bytes, gives the same stable order
  // as comparing the strings pair by pair, at a fraction of the cost.
  if (Compare == &CompareByList && typeid(*this) == typeid(TStringList)) {
    std::vector<std::string> keys(n);
    for (std::size_t i = 0; i < n; ++i) keys[i] = AnsiCollationKey(FList[i].S, !FCaseSensitive);
    std::stable_sort(order.begin(), order.end(), [&](int i, int j) {
      return keys[static_cast<std::size_t>(i)] < keys[static_cast<std::size_t>(j)];
    });
    Reorder(order);
    return;
  }
  // Merge sort of positions; Compare sees the list unchanged throughout, and
  // an inconsistent Compare cannot make the sort leave the bounds.
  // The list's own order compares the strings in place, without copying them.
  auto Less = [&](int i, int j) {
    if (Compare == &CompareByList)
      return CompareStrings(FList[static_cast<std::size_t>(i)].S, FList[static_cast<std::size_t>(j)].S) < 0;
    return Compare(this, i, j) < 0;
  };
  std::vector<int> buffer(n);
  // Each pass merges neighbouring runs of width positions into buffer, then swaps. With n = 5 the
  // widths are 1, 2 and 4; a last run without a partner has mid equal to hi and is just copied.
  // The right item is taken only when strictly less, so equal items keep their order.
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      std::size_t a = lo, b = mid, k = lo;
      while (a < mid && b < hi) buffer[k++] = Less(order[b], order[a]) ? order[b++] : order[a++];
      while (a < mid) buffer[k++] = order[a++];
      while (b < hi) buffer[k++] = order[b++];
    }
    order.swap(buffer);
  }
  Reorder(order);
}

// order must name each position exactly once, since items are moved out of FList: a, b, c with
// order 2, 0, 1 becomes c, a, b. Changing runs before the first move, so its handler still sees
// the old list.
void TStringList::Reorder(const std::vector<int>& order) {
  const std::size_t n = FList.size();
  Changing();
  std::vector<TStringItem> sorted;
  sorted.reserve(n);
  for (int i : order) sorted.push_back(std::move(FList[static_cast<std::size_t>(i)]));
  FList.swap(sorted);
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Calls SortItems directly, so an overridden Sort or CustomSort is not involved. The flag is set
  // afterwards, so a sort that throws leaves the list marked unsorted.
  if (Value && GetCount() > 1) SortItems(&CompareByList);
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  // Must be set before sorting, because the collation keys and CompareStrings both read it.
  // CustomSort would not do here, as it returns at once on a sorted list.
  FCaseSensitive = Value;
  // The order changes with the comparison: sort again so Find stays right.
  if (FSorted && GetCount() > 1) SortItems(&CompareByList);
}

// Silent during an update; the outermost EndUpdate calls it once through SetUpdateState, whether
// or not an item changed in between.
void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

// Turns the start and end of an outermost update into one Changing and one Changed, standing in
// for those suppressed while the count is above zero.
void TStringList::SetUpdateState(bool Updating) {
  if (Updating) Changing();
  else Changed();
}
