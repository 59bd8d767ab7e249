/*
 * Reads and writes settings files made of "[section]" headers and "name=value" lines. TIniSections
 * is the in-memory model: it parses lines into ordered sections, finds them through an uppercase
 * index and turns them back into text. TCustomIniFile converts numbers, dates and binary data to
 * and from strings, and goes through ReadString and WriteString. TMemIniFile keeps changes in
 * memory until UpdateFile replaces the file in one step. TIniFile wraps a TMemIniFile, reloads it
 * when the file's stamp has changed, and saves after each change.
 */
#include "platform/rtl/inifiles.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/rtlconsts.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strings.h"

namespace pv_detail {

namespace {

// The explicit length 3 makes the zero byte part of the set, so a value holding one is refused
// like a line break.
bool HasLineBreak(const AnsiString& S) {
  return S.find_first_of(AnsiString("\r\n\0", 3)) != AnsiString::npos;
}

// Refuses what the line format cannot carry back unchanged in meaning.
void CheckStorable(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) {
  if (HasLineBreak(Section))
    throw EIniFileException("Ini section name \"" + Section + "\" contains a line break");
  // A last lead byte would pair with the closing "]", and the header would no
  // longer read as one.
  if (!Section.empty() && ByteType(Section, Length(Section)) == mbLeadByte)
    throw EIniFileException("Ini section name \"" + Section.substr(0, Section.size() - 1) +
                            "\" ends in half a double-byte character");
  // The key is judged without leading blanks because SetStrings trims lines: " ;x" would come back
  // as a comment, and a name starting with '[' could read as a header. An '=' in the name would
  // move the split, which is made at the first one.
  AnsiString key = TrimLeft(Ident);
  if (key.empty() || HasLineBreak(Ident) || Ident.find('=') != AnsiString::npos || key[0] == ';' || key[0] == '[')
    throw EIniFileException("Ini key name \"" + Ident + "\" cannot be stored");
  if (HasLineBreak(Value)) throw EIniFileException("Ini value of \"" + Ident + "\" contains a line break");
}

}  // namespace

void TIniSections::Clear() {
  FSections.clear();
  FIndex.clear();
}

void TIniSections::Reindex() {
  FIndex.clear();
  // emplace keeps the first position if two names differ just in case.
  for (std::size_t i = 0; i < FSections.size(); ++i) FIndex.emplace(UpperCase(FSections[i].Name), i);
}

// The pointer goes into the section vector, so adding or erasing a section can invalidate it.
TIniSections::TSection* TIniSections::FindSection(const AnsiString& Name) {
  auto it = FIndex.find(UpperCase(Name));
  return it == FIndex.end() ? nullptr : &FSections[it->second];
}

const TIniSections::TSection* TIniSections::FindSection(const AnsiString& Name) const {
  auto it = FIndex.find(UpperCase(Name));
  return it == FIndex.end() ? nullptr : &FSections[it->second];
}

// Returns an existing section whatever its case, with its old spelling kept. Appending moves no
// other section, so one new index entry is enough.
TIniSections::TSection& TIniSections::AddSection(const AnsiString& Name) {
  if (TSection* s = FindSection(Name)) return *s;
  FSections.push_back(TSection{Name, {}});
  FIndex.emplace(UpperCase(Name), FSections.size() - 1);
  return FSections.back();
}

bool TIniSections::EraseSection(const AnsiString& Name) {
  auto it = FIndex.find(UpperCase(Name));
  if (it == FIndex.end()) return false;
  FSections.erase(FSections.begin() + static_cast<std::ptrdiff_t>(it->second));
  // Sections behind the erased one have moved down by one, so their stored positions are stale
  // until this runs.
  Reindex();
  return true;
}

void TIniSections::SetText(const AnsiString& Text) {
  TStringList list;
  list.SetText(Text);
  SetStrings(&list);
}

// Builds the new content aside and swaps it in at the end, so an exception on the way leaves the
// old content whole. Blank lines and ';' comments are not kept, so they are gone from the file
// after the next save. A null list gives an empty model.
void TIniSections::SetStrings(TStrings* List) {
  std::vector<TSection> sections;
  std::unordered_map<AnsiString, std::size_t> index;
  std::size_t current = SIZE_MAX;
  int n = List ? List->Count() : 0;
  for (int i = 0; i < n; ++i) {
    AnsiString s = Trim(List->Strings(i));
    if (s.empty() || s[0] == ';') continue;
    // "[name]", where the closing bracket is not the trail byte of a double-byte character.
    if (s[0] == '[' && s.back() == ']' && s.size() >= 2 && ByteType(s, Length(s)) != mbTrailByte) {
      AnsiString name = Trim(s.substr(1, s.size() - 2));
      // A repeated header, in whatever case, leads back to the first section of that name, so the
      // entries of both end up in one place.
      auto [it, added] = index.emplace(UpperCase(name), sections.size());
      if (added) sections.push_back(TSection{name, {}});
      current = it->second;
      continue;
    }
    // Entries ahead of the first header belong to no section and are dropped.
    if (current == SIZE_MAX) continue;
    // The first '=' splits the line, so "a=b=c" is name "a" with value "b=c". A line without one
    // is kept with IsKey false: it is written back, but lookups pass over it.
    std::size_t eq = s.find('=');
    if (eq == AnsiString::npos)
      sections[current].Entries.push_back(TEntry{s, AnsiString(), false});
    else
      sections[current].Entries.push_back(TEntry{TrimRight(s.substr(0, eq)), TrimLeft(s.substr(eq + 1)), true});
  }
  FSections.swap(sections);
  FIndex.swap(index);
}

void TIniSections::GetStrings(TStrings* List) const {
  List->BeginUpdate();
  try {
    List->Clear();
    for (const TSection& s : FSections) {
      List->Add("[" + s.Name + "]");
      for (const TEntry& e : s.Entries) List->Add(e.IsKey ? e.Name + "=" + e.Value : e.Name);
      // The empty line separates sections in the file; SetStrings skips it on reading.
      List->Add(AnsiString());
    }
  } catch (...) {
    // EndUpdate has to match BeginUpdate on the error path too, or the list would stay in its
    // updating state.
    List->EndUpdate();
    throw;
  }
  List->EndUpdate();
}

AnsiString TIniSections::GetText() const {
  TStringList list;
  GetStrings(&list);
  return list.Text();
}

// With duplicate names the first wins, the same one Write changes. The pointer goes into the
// entry, so it must not be kept across a change of the data.
const AnsiString* TIniSections::Find(const AnsiString& Section, const AnsiString& Ident) const {
  const TSection* s = FindSection(Section);
  if (!s) return nullptr;
  for (const TEntry& e : s->Entries)
    if (e.IsKey && SameText(e.Name, Ident)) return &e.Value;
  return nullptr;
}

void TIniSections::Write(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) {
  // Checked before AddSection, so a refused write does not leave an empty section behind.
  CheckStorable(Section, Ident, Value);
  TSection& s = AddSection(Section);
  for (TEntry& e : s.Entries) {
    if (e.IsKey && SameText(e.Name, Ident)) {
      // An existing key keeps its place and its spelling; a new one goes to the end of the
      // section.
      e.Value = Value;
      return;
    }
  }
  s.Entries.push_back(TEntry{Ident, Value, true});
}

bool TIniSections::DeleteKey(const AnsiString& Section, const AnsiString& Ident) {
  TSection* s = FindSection(Section);
  if (!s) return false;
  // Every line of that name goes, so no older duplicate shows through afterwards.
  std::size_t before = s->Entries.size();
  std::erase_if(s->Entries, [&](const TEntry& e) { return e.IsKey && SameText(e.Name, Ident); });
  return s->Entries.size() != before;
}

// The text goes to a temporary file in the target's own directory, and rename then puts it in the
// target's place. A reader sees the old content or the new, not a half-written file, and a failure
// before the rename leaves the old file as it was.
void WriteFileAtomic(const AnsiString& FileName, const AnsiString& Text) {
  static unsigned counter = 0;
  std::string target = SysFileName(FileName);
  auto fail = [&](int err) {
    throw EIniFileException(Format(SIniFileWriteError, {FileName}) + SysErrorMessage(err));
  };
  if (target.empty()) fail(ENOENT);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = target + ".~" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    // O_EXCL refuses a name that is already taken; the loop then tries the next counter value, and
    // other errors end it at once.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) fail(errno);
  }
  if (fd < 0) fail(EEXIST);
  int err = 0;
  struct stat st;
  // The rename brings in a new file, so the permissions of the old one are copied over beforehand.
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
  std::size_t done = 0;
  while (done < Text.size() && !err) {
    // write may take just part of the data, so done moves on by what was accepted. A signal
    // interruption is retried, and a result of 0 counts as an I/O error so the loop cannot spin.
    ssize_t n = ::write(fd, Text.data() + done, Text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) err = n < 0 ? errno : EIO;
    else done += static_cast<std::size_t>(n);
  }
  // Flushed before the rename, so that the target name does not come to stand for data that has
  // not reached the disk.
  if (!err && ::fsync(fd) != 0) err = errno;
  // close can report a late write error; it counts unless an earlier error is already held.
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(temp.c_str());
    fail(err);
  }
}

}  // namespace pv_detail

// Lets a caller test a value before WriteString, which throws for the same characters. It says
// nothing about section or key names.
bool IsIniValueStorable(const AnsiString& Value) { return !pv_detail::HasLineBreak(Value); }

// ---------------------------------------------------------------------------
// TCustomIniFile

bool TCustomIniFile::SectionExists(const AnsiString& Section) {
  // This general form works through ReadSection, so a section without keys counts as absent.
  // TMemIniFile and TIniFile answer from the data itself, where an empty section exists.
  TStringList list;
  ReadSection(Section, &list);
  return list.Count() > 0;
}

bool TCustomIniFile::ValueExists(const AnsiString& Section, const AnsiString& Ident) {
  TStringList list;
  ReadSection(Section, &list);
  return list.IndexOf(Ident) >= 0;
}

LongInt TCustomIniFile::ReadInteger(const AnsiString& Section, const AnsiString& Ident, LongInt Default) {
  AnsiString s = ReadString(Section, Ident, AnsiString());
  // Rewrites a C-style hex prefix into the '$' form StrToIntDef understands: "0x1F" becomes "$1F".
  // The length test leaves a bare "0x" alone, which then yields Default.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = "$" + s.substr(2);
  return StrToIntDef(s, Default);
}

void TCustomIniFile::WriteInteger(const AnsiString& Section, const AnsiString& Ident, LongInt Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default) {
  // Numbers decide, and nonzero is true; words such as "true" are not integers and give Default.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const AnsiString& Section, const AnsiString& Ident, double Default) {
  // ReadString is given an empty default, so a missing key and an empty value both end in Default,
  // as does text that does not parse.
  AnsiString s = ReadString(Section, Ident, AnsiString());
  double v;
  return !s.empty() && TryStrToFloat(s, v) ? v : Default;
}

void TCustomIniFile::WriteFloat(const AnsiString& Section, const AnsiString& Ident, double Value) {
  // FloatToStr keeps 15 significant digits and uses the current decimal separator, so ReadFloat
  // needs the same separator to read the value back.
  WriteString(Section, Ident, FloatToStr(Value));
}

TDateTime TCustomIniFile::ReadDate(const AnsiString& Section, const AnsiString& Ident, TDateTime Default) {
  AnsiString s = ReadString(Section, Ident, AnsiString());
  TDateTime v;
  return !s.empty() && TryStrToDate(s, v) ? v : Default;
}

void TCustomIniFile::WriteDate(const AnsiString& Section, const AnsiString& Ident, TDateTime Value) {
  // The text follows the current date settings, so reading it back depends on the same settings.
  WriteString(Section, Ident, DateToStr(Value));
}

TDateTime TCustomIniFile::ReadDateTime(const AnsiString& Section, const AnsiString& Ident, TDateTime Default) {
  AnsiString s = ReadString(Section, Ident, AnsiString());
  TDateTime v;
  return !s.empty() && TryStrToDateTime(s, v) ? v : Default;
}

void TCustomIniFile::WriteDateTime(const AnsiString& Section, const AnsiString& Ident, TDateTime Value) {
  WriteString(Section, Ident, DateTimeToStr(Value));
}

TDateTime TCustomIniFile::ReadTime(const AnsiString& Section, const AnsiString& Ident, TDateTime Default) {
  AnsiString s = ReadString(Section, Ident, AnsiString());
  TDateTime v;
  return !s.empty() && TryStrToTime(s, v) ? v : Default;
}

void TCustomIniFile::WriteTime(const AnsiString& Section, const AnsiString& Ident, TDateTime Value) {
  WriteString(Section, Ident, TimeToStr(Value));
}

int TCustomIniFile::ReadBinaryStream(const AnsiString& Section, const AnsiString& Name, TStream* Value) {
  AnsiString text = ReadString(Section, Name, AnsiString());
  if (text.empty()) return 0;
  // Each byte takes two hex digits, so an odd length cannot be valid. The size is also held to
  // what the int result can carry.
  if (text.size() % 2 != 0 || text.size() / 2 > INT_MAX) throw EConvertError(SInvalidBinary);
  std::size_t count = text.size() / 2;
  std::vector<char> bytes(count);
  if (HexToBin(text, bytes.data(), count) != count) throw EConvertError(SInvalidBinary);
  // The stream is put back to where the data starts, so the caller can read it straight away. For
  // a missing or empty value the stream is not touched and the result is 0.
  Int64 pos = Value->Position();
  Value->WriteBuffer(bytes.data(), static_cast<LongInt>(count));
  Value->SetPosition(pos);
  return static_cast<int>(count);
}

void TCustomIniFile::WriteBinaryStream(const AnsiString& Section, const AnsiString& Name, TStream* Value) {
  // Hex text holds no line breaks, so binary data passes the checks in Write.
  AnsiString bytes = ReadStreamBytes(Value, Value->Remaining());
  WriteString(Section, Name, BinToHex(bytes.data(), bytes.size()));
}

// ---------------------------------------------------------------------------
// TMemIniFile

TMemIniFile::TMemIniFile(const AnsiString& FileName) : TCustomIniFile(FileName) { LoadValues(); }

// Replaces what is in memory, unsaved changes included. A missing file is no error and gives empty
// data.
void TMemIniFile::LoadValues() {
  if (!FFileName.empty() && FileExists(FFileName)) {
    TStringList list;
    list.LoadFromFile(FFileName);
    FData.SetStrings(&list);
  } else {
    FData.Clear();
  }
}

AnsiString TMemIniFile::ReadString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Default) {
  const AnsiString* v = FData.Find(Section, Ident);
  return v ? *v : Default;
}

void TMemIniFile::WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) {
  FData.Write(Section, Ident, Value);
}

void TMemIniFile::ReadSection(const AnsiString& Section, TStrings* Strings) {
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    // Lines without '=' are left out, and a duplicated key is listed as often as it occurs.
    if (const auto* s = FData.FindSection(Section))
      for (const auto& e : s->Entries)
        if (e.IsKey) Strings->Add(e.Name);
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TMemIniFile::ReadSections(TStrings* Strings) {
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    for (const auto& s : FData.Sections()) Strings->Add(s.Name);
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TMemIniFile::ReadSectionValues(const AnsiString& Section, TStrings* Strings) {
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    if (const auto* s = FData.FindSection(Section))
      for (const auto& e : s->Entries)
        if (e.IsKey) Strings->Add(e.Name + "=" + e.Value);
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TMemIniFile::EraseSection(const AnsiString& Section) { FData.EraseSection(Section); }

void TMemIniFile::DeleteKey(const AnsiString& Section, const AnsiString& Ident) { FData.DeleteKey(Section, Ident); }

bool TMemIniFile::SectionExists(const AnsiString& Section) { return FData.FindSection(Section) != nullptr; }

bool TMemIniFile::ValueExists(const AnsiString& Section, const AnsiString& Ident) {
  return FData.Find(Section, Ident) != nullptr;
}

// Without a file name the data lives in memory alone and saving does nothing.
void TMemIniFile::UpdateFile() {
  if (FFileName.empty()) return;
  pv_detail::WriteFileAtomic(FFileName, FData.GetText());
}

void TMemIniFile::Clear() { FData.Clear(); }

void TMemIniFile::GetStrings(TStrings* List) { FData.GetStrings(List); }

void TMemIniFile::SetStrings(TStrings* List) { FData.SetStrings(List); }

// Changes the name and touches no file. Without Reload the content stays, so the next UpdateFile
// writes it under the new name.
void TMemIniFile::Rename(const AnsiString& FileName, bool Reload) {
  FFileName = FileName;
  if (Reload) LoadValues();
}

// ---------------------------------------------------------------------------
// TIniFile

TIniFile::TIniFile(const AnsiString& FileName) : TCustomIniFile(FileName), FMem(FileName) {
  FStamp = CurrentStamp();
}

// A missing file leaves the stamp at its defaults, so its appearing or vanishing counts as a
// change. The inode also reveals a file replaced by rename, which size and time might not.
TIniFile::TStamp TIniFile::CurrentStamp() const {
  TStamp stamp;
  struct stat st;
  if (::stat(SysFileName(FFileName).c_str(), &st) == 0) {
    stamp.Size = st.st_size;
    stamp.MTimeSec = st.st_mtim.tv_sec;
    stamp.MTimeNsec = st.st_mtim.tv_nsec;
    stamp.Inode = static_cast<long long>(st.st_ino);
  }
  return stamp;
}

void TIniFile::Refresh() {
  // The stamp is taken before loading: if the file changes during the load, the next call sees a
  // different stamp and loads again.
  TStamp now = CurrentStamp();
  if (now == FStamp) return;
  FMem.Rename(FFileName, true);
  FStamp = now;
}

AnsiString TIniFile::ReadString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Default) {
  Refresh();
  return FMem.ReadString(Section, Ident, Default);
}

void TIniFile::WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) {
  // The whole file is rewritten from memory below, so changes made by others have to be read first
  // or they would be lost.
  Refresh();
  FMem.WriteString(Section, Ident, Value);
  UpdateFile();
}

void TIniFile::ReadSection(const AnsiString& Section, TStrings* Strings) {
  Refresh();
  FMem.ReadSection(Section, Strings);
}

void TIniFile::ReadSections(TStrings* Strings) {
  Refresh();
  FMem.ReadSections(Strings);
}

void TIniFile::ReadSectionValues(const AnsiString& Section, TStrings* Strings) {
  Refresh();
  FMem.ReadSectionValues(Section, Strings);
}

void TIniFile::EraseSection(const AnsiString& Section) {
  Refresh();
  FMem.EraseSection(Section);
  // The file is written even when nothing was removed; the same holds for DeleteKey.
  UpdateFile();
}

void TIniFile::DeleteKey(const AnsiString& Section, const AnsiString& Ident) {
  Refresh();
  FMem.DeleteKey(Section, Ident);
  UpdateFile();
}

bool TIniFile::SectionExists(const AnsiString& Section) {
  Refresh();
  return FMem.SectionExists(Section);
}

bool TIniFile::ValueExists(const AnsiString& Section, const AnsiString& Ident) {
  Refresh();
  return FMem.ValueExists(Section, Ident);
}

void TIniFile::UpdateFile() {
  FMem.UpdateFile();
  // Takes the stamp of the file just written, so Refresh does not mistake this object's own save
  // for an outside change.
  FStamp = CurrentStamp();
}
