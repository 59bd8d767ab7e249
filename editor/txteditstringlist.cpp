/*
 * Keeps the lines of an editor as records in one vector and tells listeners when they change.
 * Methods that insert, replace or delete lines open an update bracket, change the vector, forget
 * the cached longest line and then raise the matching line event while the bracket is still open.
 * Expanded widths are worked out only when asked for, with flags in each record saying whether the
 * stored width still holds. Loading cuts a stream at CR, LF or CR LF and remembers one break
 * style, which saving puts between the lines, either through one joined string or through a
 * buffered file writer.
 */
#include "editor/txteditstringlist.h"

#include <cstring>
#include <memory>

namespace {
// Closes an update bracket on every way out.
struct UpdateBracket {
  TStrings& s;
  // The bracket keeps a reference, so the list must outlive it. It is declared before the change
  // so that EndUpdate also runs when the change throws.
  explicit UpdateBracket(TStrings& list) : s(list) { s.BeginUpdate(); }
  ~UpdateBracket() { s.EndUpdate(); }
};

const char* BreakOf(TTxtLineBreakStyle style) {
  switch (style) {
    case lbLf: return "\n";
    case lbCr: return "\r";
    default: return "\r\n";
  }
}

// The style of a text whose breaks include lone CRs, LFs or both: CR LF
// whenever the two meet, and for a text of one line.
TTxtLineBreakStyle StyleOfBreaks(bool SawCr, bool SawLf) {
  // A text with only lone CRs gives lbCr. "a\nb\r\nc" has shown both bytes and gives lbCrLf, so
  // saving it later turns its lone LF into CR LF.
  if (SawCr && !SawLf) return lbCr;
  if (SawLf && !SawCr) return lbLf;
  return lbCrLf;
}
}  // namespace

// The expander is chosen for 8, the initial FTabWidth. The two must agree, because SetTabWidth
// returns early when the width is unchanged.
TTxtEditStringList::TTxtEditStringList() : FTabExpander(ChooseTabExpander(8)) {}

TTxtEditStringList::~TTxtEditStringList() {
  OnChange = nullptr;
  OnChanging = nullptr;
}

// Never returns, so callers use the index right after their check without an else branch.
void TTxtEditStringList::ListIndexError(int Index) const {
  throw ETxtEditStringList("Invalid stringlist index " + std::to_string(Index));
}

void TTxtEditStringList::SetUpdateState(bool Updating) {
  if (Updating) {
    if (OnChanging) OnChanging(this);
  } else if (OnChange) {
    OnChange(this);
  }
}

AnsiString TTxtEditStringList::Get(int Index) const {
  // Reading outside the list gives an empty string, whereas the writing methods throw for a bad
  // index.
  if (Index < 0 || Index >= GetCount()) return AnsiString();
  return FList[std::size_t(Index)].Text;
}

TObject* TTxtEditStringList::GetObject(int Index) const {
  if (Index < 0 || Index >= GetCount()) return nullptr;
  return FList[std::size_t(Index)].Data;
}

void TTxtEditStringList::Grow() {
  // Steps of 16 up to a capacity of 64, then a quarter more each time: 64 grows to 80, and 80 to
  // 100.
  int delta = FCapacity > 64 ? FCapacity / 4 : 16;
  SetCapacity(FCapacity + delta);
}

void TTxtEditStringList::SetCapacity(int NewCapacity) {
  if (NewCapacity < GetCount()) throw EListError("Stringlist capacity cannot be smaller than count");
  // FCapacity is the list's own figure, not the vector's. Lowering it to a value above 0 frees
  // nothing, since reserve does not shrink; 0 passes the check only for an empty list, and then
  // the storage may be given back.
  FCapacity = NewCapacity;
  if (NewCapacity == 0) FList.shrink_to_fit();
  else FList.reserve(std::size_t(NewCapacity));
}

// Does not check Index: callers must pass 0 to GetCount(), where GetCount() appends.
void TTxtEditStringList::InsertItem(int Index, const AnsiString& S, TObject* AObject) {
  UpdateBracket bracket(*this);
  if (GetCount() == FCapacity) Grow();
  TTxtEditStringRec rec;
  rec.Text = S;
  rec.Data = AObject;
  FList.insert(FList.begin() + Index, std::move(rec));
  FLongestLineIndex = -1;  // the new line may be the widest
  if (OnLinesInserted) OnLinesInserted(this, Index, 1);
}

// Appends one loaded line inside the loader's update bracket, as Add does.
void TTxtEditStringList::AppendLoaded(const char* P, std::size_t Len) {
  if (GetCount() == FCapacity) Grow();
  FList.emplace_back();
  // The bytes go straight into the new record without a temporary string. The length is explicit,
  // so NUL bytes in a stream are kept.
  FList.back().Text.assign(P, Len);
  FLongestLineIndex = -1;
  if (OnLinesInserted) OnLinesInserted(this, GetCount() - 1, 1);
}

int TTxtEditStringList::Add(const AnsiString& S) {
  int index = GetCount();
  InsertItem(index, S, nullptr);
  return index;
}

void TTxtEditStringList::Insert(int Index, const AnsiString& S) {
  if (Index < 0 || Index > GetCount()) ListIndexError(Index);
  InsertItem(Index, S, nullptr);
}

void TTxtEditStringList::InsertObject(int Index, const AnsiString& S, TObject* AObject) {
  if (Index < 0 || Index > GetCount()) ListIndexError(Index);
  InsertItem(Index, S, AObject);
}

void TTxtEditStringList::InsertEmptyLines(int Index, int NumLines) {
  if (Index < 0 || Index > GetCount()) ListIndexError(Index);
  if (NumLines <= 0) return;
  UpdateBracket bracket(*this);
  SetCapacity(GetCount() + NumLines);
  // The fresh records carry the default range state of -1 and a stale width, so they are measured
  // on first use.
  FList.insert(FList.begin() + Index, std::size_t(NumLines), TTxtEditStringRec{});
  FLongestLineIndex = -1;
  if (OnLinesInserted) OnLinesInserted(this, Index, NumLines);
}

void TTxtEditStringList::InsertTexts(int Index, std::vector<TTxtEditStringRec>&& Lines, std::size_t From) {
  if (Index < 0 || Index > GetCount()) ListIndexError(Index);
  // Nothing to insert means no bracket and no event.
  if (From >= Lines.size()) return;
  const int n = int(Lines.size() - From);
  UpdateBracket bracket(*this);
  const std::size_t at = std::size_t(Index);
  // The larger side keeps its storage and the smaller side is moved. First the new lines are
  // shifted to start at slot Index, by adding blank records in front or erasing surplus ones. With
  // list A B, Index 1 and Lines x p q r from 1, no shift is needed.
  if (std::size_t(n) > FList.size()) {
    // the list's lines go round the new ones, in the new ones' storage
    if (at > From) Lines.insert(Lines.begin(), at - From, TTxtEditStringRec{});
    else if (at < From) Lines.erase(Lines.begin(), Lines.begin() + std::ptrdiff_t(From - at));
    // Overwrites the slots before Index, blank or skipped by From, with the list's own head; in
    // the example x becomes A.
    std::move(FList.begin(), FList.begin() + std::ptrdiff_t(at), Lines.begin());
    // The list's tail follows the new lines, which completes A p q r B.
    Lines.insert(Lines.end(), std::make_move_iterator(FList.begin() + std::ptrdiff_t(at)),
                 std::make_move_iterator(FList.end()));
    // The caller's vector now holds the old storage with moved-from records, so its contents must
    // not be used afterwards.
    FList.swap(Lines);
    FCapacity = std::max(FCapacity, int(FList.capacity()));
  } else {
    SetCapacity(GetCount() + n);
    FList.insert(FList.begin() + std::ptrdiff_t(at), std::make_move_iterator(Lines.begin() + std::ptrdiff_t(From)),
                 std::make_move_iterator(Lines.end()));
  }
  FLongestLineIndex = -1;
  if (OnLinesInserted) OnLinesInserted(this, Index, n);
}

void TTxtEditStringList::AddStrings(TStrings* Strings) {
  if (!Strings || Strings->Count() == 0) return;
  UpdateBracket bracket(*this);
  FLongestLineIndex = -1;
  const int first = GetCount();
  // The count is read once, so the loop ends even when Strings is this list itself.
  const int n = Strings->Count();
  // Rounds up to a multiple of 16: 20 lines ask for room for 32.
  if (FCapacity < first + n) SetCapacity((first + n + 15) / 16 * 16);
  for (int i = 0; i < n; ++i) {
    TTxtEditStringRec rec;
    rec.Text = Strings->Get(i);
    rec.Data = Strings->GetObject(i);
    FList.push_back(std::move(rec));
  }
  if (OnLinesInserted) OnLinesInserted(this, first, n);
}

void TTxtEditStringList::Put(int Index, const AnsiString& S) {
  // An index just past the end appends instead of failing.
  if (Index == GetCount()) {
    Add(S);
    return;
  }
  if (Index < 0 || Index >= GetCount()) ListIndexError(Index);
  UpdateBracket bracket(*this);
  TTxtEditStringRec& rec = FList[std::size_t(Index)];
  rec.Text = S;
  // Plain assignment also drops the tab flags, which described the old text. The object and range
  // state of the line stay.
  rec.Flags = lfWidthStale;
  FLongestLineIndex = -1;
  if (OnLinesReplaced) OnLinesReplaced(this, Index, 1);
}

void TTxtEditStringList::PutObject(int Index, TObject* AObject) {
  if (Index < 0 || Index >= GetCount()) ListIndexError(Index);
  // Raises no event and opens no bracket: the text is unchanged.
  FList[std::size_t(Index)].Data = AObject;
}

void TTxtEditStringList::Delete(int Index) {
  if (Index < 0 || Index >= GetCount()) ListIndexError(Index);
  UpdateBracket bracket(*this);
  FList.erase(FList.begin() + Index);
  FLongestLineIndex = -1;
  if (OnLinesDeleted) OnLinesDeleted(this, Index, 1);
}

void TTxtEditStringList::RemoveLines(int Index, int NumLines) {
  // Tested before the index, so removing no lines is accepted at any index.
  if (NumLines <= 0) return;
  if (Index < 0 || Index >= GetCount()) ListIndexError(Index);
  UpdateBracket bracket(*this);
  // Cut to what exists: with 10 lines, Index 8 and NumLines 5 remove 2, and the event reports 2.
  int n = std::min(NumLines, GetCount() - Index);
  FList.erase(FList.begin() + Index, FList.begin() + Index + n);
  FLongestLineIndex = -1;
  if (OnLinesDeleted) OnLinesDeleted(this, Index, n);
}

void TTxtEditStringList::Exchange(int Index1, int Index2) {
  if (Index1 < 0 || Index1 >= GetCount()) ListIndexError(Index1);
  if (Index2 < 0 || Index2 >= GetCount()) ListIndexError(Index2);
  UpdateBracket bracket(*this);
  std::swap(FList[std::size_t(Index1)], FList[std::size_t(Index2)]);
  // Whole records were swapped, widths included, so the longest line is still known and only its
  // index has to follow.
  if (FLongestLineIndex == Index1) FLongestLineIndex = Index2;
  else if (FLongestLineIndex == Index2) FLongestLineIndex = Index1;
}

void TTxtEditStringList::Clear() {
  // Clearing an empty list raises no events.
  if (!FList.empty()) {
    UpdateBracket bracket(*this);
    FList.clear();
    FList.shrink_to_fit();
    FCapacity = 0;
    if (OnLinesCleared) OnLinesCleared(this);
  }
  FLongestLineIndex = -1;
}

AnsiString TTxtEditStringList::GetText() const {
  std::size_t size = 0;
  // Counts two bytes for a break after every line, one break more than is written, so the string
  // need not grow.
  for (const auto& r : FList) size += r.Text.size() + 2;
  AnsiString out;
  out.reserve(size);
  for (std::size_t i = 0; i < FList.size(); ++i) {
    // Joins with CR LF whatever LineBreakStyle says; StreamText is the one that follows the style.
    if (i) out += "\r\n";
    out += FList[i].Text;
  }
  return out;
}

void TTxtEditStringList::SetText(const AnsiString& Text) {
  UpdateBracket bracket(*this);
  // A final break adds no empty line here: "a\r\n" gives one line, while LoadFromStream makes two
  // of it. LineBreakStyle is left alone.
  Clear();
  const char* p = Text.c_str();  // the text ends at its first NUL
  while (*p) {
    const char* e = FindLineEnd(p);
    Add(AnsiString(p, std::size_t(e - p)));
    if (*e == '\r') ++e;
    if (*e == '\n') ++e;
    p = e;
  }
}

Integer TTxtEditStringList::GetRangeState(int Index) const {
  if (Index < 0 || Index >= GetCount()) return 0;
  return FList[std::size_t(Index)].RangeState;
}

void TTxtEditStringList::SetRangeState(int Index, Integer Value) {
  if (Index < 0 || Index >= GetCount()) ListIndexError(Index);
  FList[std::size_t(Index)].RangeState = Value;
}

AnsiString TTxtEditStringList::ExpandedLine(int Index) {
  if (Index < 0 || Index >= GetCount()) return AnsiString();
  TTxtEditStringRec& rec = FList[std::size_t(Index)];
  // A line known to have no tabs is its own expansion, and its stored width is already right.
  if (rec.Flags & lfTabsAbsent) return rec.Text;
  bool hasTabs = false;
  AnsiString r = FTabExpander(rec.Text, FTabWidth, hasTabs);
  rec.ExpandedWidth = Integer(r.size());
  // Assigning the flags also clears lfWidthStale, as the width has just been stored.
  rec.Flags = hasTabs ? lfTabsPresent : lfTabsAbsent;
  return r;
}

int TTxtEditStringList::ExpandedLineWidth(int Index) {
  if (Index < 0 || Index >= GetCount()) return 0;
  TTxtEditStringRec& rec = FList[std::size_t(Index)];
  // Called only for the width it stores. This relies on a stale record never carrying
  // lfTabsAbsent, or ExpandedLine would return early and leave the old width.
  if (rec.Flags & lfWidthStale) ExpandedLine(Index);
  return rec.ExpandedWidth;
}

int TTxtEditStringList::LongestLineWidth() {
  if (FList.empty()) return 0;
  if (FLongestLineIndex < 0) {
    int best = -1;
    for (int i = 0; i < GetCount(); ++i) {
      int w = ExpandedLineWidth(i);
      // The strict comparison keeps the first of several equally wide lines.
      if (best < 0 || w > FList[std::size_t(best)].ExpandedWidth) best = i;
    }
    FLongestLineIndex = best;
  }
  return ExpandedLineWidth(FLongestLineIndex);
}

void TTxtEditStringList::SetTabWidth(int Value) {
  if (Value == FTabWidth) return;
  FTabWidth = Value;
  FTabExpander = ChooseTabExpander(Value);
  FLongestLineIndex = -1;
  // lfTabsAbsent has to go along with setting the stale flag, so that ExpandedLine measures again.
  for (auto& r : FList) r.Flags = Byte((r.Flags & ~lfTabsAbsent) | lfWidthStale);
}

void TTxtEditStringList::LoadFromStream(TStream* Stream) {
  bool sawCr = false, sawLf = false;
  {
    UpdateBracket bracket(*this);
    Int64 size = Stream->Size();
    Stream->SetPosition(0);
    const std::size_t n = size > 0 ? std::size_t(size) : 0;
    // Streams that hold their bytes in memory are read in place.
    const char* data = nullptr;
    if (auto* ms = dynamic_cast<TCustomMemoryStream*>(Stream)) data = static_cast<const char*>(ms->Memory());
    else if (auto* ss = dynamic_cast<TStringStream*>(Stream)) data = ss->DataString().data();
    std::unique_ptr<char[]> buf;
    if (data) {
      // Leaves the position at the end, as reading the bytes would have done.
      Stream->Seek(Int64(n), soBeginning);
    } else {
      buf.reset(new char[n + 1]);  // no need to clear what is read over
      if (n > 0) Stream->ReadBuffer(buf.get(), LongInt(n));
      data = buf.get();
    }
    // Comes after the read, so an exception from ReadBuffer leaves the old lines in place.
    Clear();
    const char* p = data;
    const char* end = p + n;
    // Room for every line at once: at most one per line feed or lone CR, plus one.
    std::size_t breaks = 0;
    // A CR LF pair is counted once, at its LF: "a\r\nb\rc" has 2 breaks and so 3 lines. The test
    // for the last byte comes first to keep q[1] inside the data.
    for (const char* q = p; q < end; ++q) breaks += *q == '\n' || (*q == '\r' && (q + 1 == end || q[1] != '\n'));
    if (std::size_t(FCapacity) < breaks + 1) SetCapacity(int(breaks + 1));
    while (p < end) {
      const char* e = p;
      while (e < end && *e != '\r' && *e != '\n') ++e;
      AppendLoaded(p, std::size_t(e - p));
      if (e < end && *e == '\r') {
        sawCr = true;
        ++e;
      }
      if (e < end && *e == '\n') {
        sawLf = true;
        ++e;
      }
      p = e;
    }
    // Saving puts breaks only between lines, so a text ending in a break needs a last empty line
    // to get that break back: "a\n" loads as "a" and "".
    if (n > 0 && (end[-1] == '\r' || end[-1] == '\n')) AppendLoaded("", 0);
  }
  // A stream without any break sets CR LF, whatever the style was before.
  LineBreakStyle = StyleOfBreaks(sawCr, sawLf);
}

TTxtLineBreakStyle TTxtEditStringList::LineBreakStyleOf(std::string_view Data) {
  return StyleOfBreaks(Data.find('\r') != Data.npos, Data.find('\n') != Data.npos);
}

bool TTxtEditStringList::HoldsStreamText(std::string_view Data) const {
  // One empty line holds the empty text as no line does: each saves nothing.
  if (Data.empty() && FList.size() == 1 && FList[0].Text.empty()) return true;
  // The lines LoadFromStream would make, compared as they are found.
  bool sawCr = false, sawLf = false;
  const char* p = Data.data();
  const char* end = p + Data.size();
  std::size_t line = 0;
  while (p < end) {
    // The next line's bytes, then a break or the end; a line holding a break
    // of its own would load as two. Compared whole rather than scanned for
    // the break a byte at a time: a body text of megabytes is compared after
    // each of its saves.
    if (line >= FList.size()) return false;
    const std::string& text = FList[line].Text;
    const std::size_t n = text.size();
    if (std::size_t(end - p) < n || std::memcmp(p, text.data(), n) != 0) return false;
    // A stored line "a\nb" would match the same bytes in Data, yet loading them gives two lines.
    if (std::memchr(text.data(), '\r', n) || std::memchr(text.data(), '\n', n)) return false;
    const char* e = p + n;
    // Data goes on where the stored line stops, as with "abc" against "ab".
    if (e < end && *e != '\r' && *e != '\n') return false;
    ++line;
    if (e < end && *e == '\r') {
      sawCr = true;
      ++e;
    }
    if (e < end && *e == '\n') {
      sawLf = true;
      ++e;
    }
    p = e;
  }
  if (!Data.empty() && (Data.back() == '\r' || Data.back() == '\n')) {
    // Mirrors the empty line the loader adds after a final break.
    if (line >= FList.size() || !FList[line].Text.empty()) return false;
    ++line;
  }
  if (line != FList.size()) return false;
  // Equality here is about loading, not about the bytes a save would write: "a\nb\r\nc" matches
  // lines a, b, c with lbCrLf, though saving them writes CR LF twice.
  return StyleOfBreaks(sawCr, sawLf) == LineBreakStyle;
}

AnsiString TTxtEditStringList::StreamText() const {
  const char* brk = BreakOf(LineBreakStyle);
  const std::size_t bl = std::strlen(brk);
  std::size_t size = 0;
  for (const auto& r : FList) size += r.Text.size() + bl;
  AnsiString out;
  out.reserve(size);
  for (std::size_t i = 0; i < FList.size(); ++i) {
    if (i) out.append(brk, bl);
    out += FList[i].Text;
  }
  return out;
}

void TTxtEditStringList::SaveToStream(TStream* Stream) {
  const AnsiString out = StreamText();
  // Writes at the stream's current position. An empty list and a single empty line both write
  // nothing.
  if (!out.empty()) Stream->WriteBuffer(out.data(), LongInt(out.size()));
}

void TTxtEditStringList::LoadFromFile(const AnsiString& FileName) {
  TFileStream s(FileName, fmOpenRead | fmShareDenyNone);
  LoadFromStream(&s);
}

void TTxtEditStringList::SaveToFile(const AnsiString& FileName) {
  TTxtEditFileWriter w(FileName);
  // The writer starts with lbLf, so the list's style must be handed over before the first
  // WriteLine.
  w.LineBreakStyle = LineBreakStyle;
  for (int i = 0; i < GetCount(); ++i) {
    // The last line goes out without a break, which matches StreamText.
    if (i + 1 < GetCount()) w.WriteLine(FList[std::size_t(i)].Text);
    else w.Write(FList[std::size_t(i)].Text.data(), FList[std::size_t(i)].Text.size());
  }
  w.Flush();  // a write error reaches the caller
}

// ---------------------------------------------------------------- file writer

TTxtEditFileWriter::~TTxtEditFileWriter() {
  // A destructor must not throw, so a failed write is lost here; callers who need to know call
  // Flush themselves first.
  try {
    Flush();
  } catch (...) {
  }
}

void TTxtEditFileWriter::Flush() {
  if (FPos > 0) FStream.WriteBuffer(FBuffer.data(), LongInt(FPos));
  // Reached only when the write succeeded; after an exception the bytes stay buffered and the next
  // Flush tries them again.
  FPos = 0;
}

void TTxtEditFileWriter::Write(const char* Data, std::size_t Size) {
  // With 16000 of 16384 bytes used, 500 more do not fit: the buffer is written out and the new
  // bytes start at 0. A piece larger than the whole buffer enlarges it, after the flush, so the
  // copy below always has room.
  if (FPos + Size > FBuffer.size()) {
    Flush();
    if (Size > FBuffer.size()) FBuffer.resize(Size);
  }
  std::memcpy(FBuffer.data() + FPos, Data, Size);
  FPos += Size;
}

void TTxtEditFileWriter::WriteLine(const AnsiString& S) {
  Write(S.data(), S.size());
  const char* brk = BreakOf(LineBreakStyle);
  Write(brk, std::strlen(brk));
}
