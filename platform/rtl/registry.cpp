/*
 * Keeps a registry in one ini file whose contents are shared in memory by all registry objects of
 * the process. A key is a section named by its full path from the root, and a value is an entry
 * whose text starts with its type. Data() loads the file on first use; changes go to memory and
 * mark it dirty, and RegistryFlush writes the whole store on CloseKey, on destruction and at exit.
 * TRegistry works on the open key and raises when a value cannot be read as asked, while
 * TRegIniFile resolves a section name at each call and falls back to defaults.
 */
#include "platform/rtl/registry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/rtlconsts.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strings.h"

namespace {

// ---------------------------------------------------------------------------
// The shared copy of the file

struct TRegStore {
  // Set only once a load has fully succeeded, so a load that raised is tried again on the next
  // access.
  bool Loaded = false;
  // True while memory holds changes the file lacks; a failed flush leaves it set.
  bool Dirty = false;
  // Fixed when the data is loaded, so a later change of the environment does not redirect a flush
  // until RegistryResetCache is called.
  AnsiString FileName;
  pv_detail::TIniSections Data;
};

TRegStore& Store() {
  static TRegStore store;
  return store;
}

// Loads the file on first use. A missing file gives an empty store and is not created until a
// flush has changes to write.
pv_detail::TIniSections& Data() {
  TRegStore& s = Store();
  if (!s.Loaded) {
    s.FileName = RegistryFileName();
    s.Data.Clear();
    // An unreadable file raises here rather than being replaced by an empty registry.
    if (FileExists(s.FileName)) {
      TStringList lines;
      lines.LoadFromFile(s.FileName);
      s.Data.SetStrings(&lines);
    }
    s.Loaded = true;
    s.Dirty = false;
  }
  return s.Data;
}

void FlushAtExit() {
  try {
    RegistryFlush();
  } catch (...) {
    // Nothing can report it any more.
  }
}

// Store() runs before atexit is called, so the store is fully built by then and the exit handler
// runs before the store is destroyed. The static makes the registration happen once.
void MarkDirty() {
  Store().Dirty = true;
  // Changes made through a registry object that is never closed still reach the file.
  static const bool registered = (std::atexit(&FlushAtExit), true);
  (void)registered;
}

// ---------------------------------------------------------------------------
// Names

const char* RootName(HKEY Key) {
  // The names are the first part of every section name, so changing one would orphan the keys
  // already stored under it. An unknown root gives null, which ResolveKey turns into a failure.
  switch (Key) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    case HKEY_CURRENT_CONFIG: return "HKEY_CURRENT_CONFIG";
    default: return nullptr;
  }
}

// A complete double-byte character starts at I.
bool IsPair(const AnsiString& S, std::size_t I) {
  // The trail range includes 0x5C, the code of '\', which is why the scanners here must step over
  // whole pairs instead of testing single bytes.
  if (I + 1 >= S.size() || !IsDBCSLeadByte(static_cast<Byte>(S[I]))) return false;
  Byte t = static_cast<Byte>(S[I + 1]);
  return t >= 0x40 && t <= 0xFE && t != 0x7F;
}

// Splits a key path at '\' (never at a trail byte); empty parts are dropped.
std::vector<AnsiString> SplitKey(const AnsiString& Path) {
  // For example, "\A\\B\" gives "A" and "B": the leading, doubled and final separators leave only
  // empty parts.
  std::vector<AnsiString> parts;
  AnsiString part;
  for (std::size_t i = 0; i < Path.size(); ++i) {
    if (IsPair(Path, i)) {
      part.append(Path, i, 2);
      ++i;
    } else if (Path[i] == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += Path[i];
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// A key name the section header keeps exactly: no control characters, no
// stray lead byte, no blanks at either end.
bool ValidKeyName(const AnsiString& Name) {
  // Testing the last byte alone is enough: a trail byte is at least 0x40, so it cannot be mistaken
  // for a blank.
  if (Name.empty() || Name.front() == ' ' || Name.back() == ' ') return false;
  for (std::size_t i = 0; i < Name.size(); ++i) {
    if (IsPair(Name, i)) {
      ++i;
      continue;
    }
    Byte c = static_cast<Byte>(Name[i]);
    if (c < 0x20 || c == 0x7F || c >= 0x80) return false;
  }
  return true;
}

// Gives '\', 'x' and two hex digits, the four-character form Unescape looks for; '=' becomes
// "\x3D".
void AppendEscape(AnsiString& Out, Byte C) { Out += "\\x" + BinToHex(&C, 1); }

// Text written into a line so that the ini reader gives it back unchanged:
// control characters, '\', stray high bytes and a final blank become \xHH;
// in a value name also '=', and a first ';', '[', '@' or blank. Double-byte
// characters stay as they are.
AnsiString Escape(const AnsiString& S, bool IsName) {
  // A value really named "@" does not clash with this, because its first '@' is escaped to "\x40"
  // below.
  if (IsName && S.empty()) return "@";  // the key's default value
  AnsiString out;
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (IsPair(S, i)) {
      out.append(S, i, 2);
      ++i;
      continue;
    }
    Byte c = static_cast<Byte>(S[i]);
    // Escaping '\' itself keeps literal text apart from escapes: the four characters "\x41" are
    // written as "\x5Cx41" and come back unchanged.
    bool esc = c < 0x20 || c == 0x7F || c >= 0x80 || c == '\\' || (i + 1 == S.size() && c == ' ');
    if (IsName) esc = esc || c == '=' || (i == 0 && (c == ';' || c == '[' || c == '@' || c == ' '));
    if (esc) AppendEscape(out, c);
    else out += static_cast<char>(c);
  }
  return out;
}

// Reverses Escape and must be given the same IsName, since a lone "@" stands for the empty name
// only in names; as a value it is plain text.
AnsiString Unescape(const AnsiString& S, bool IsName) {
  if (IsName && S == "@") return AnsiString();
  AnsiString out;
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (IsPair(S, i)) {
      out.append(S, i, 2);
      ++i;
    } else if (S[i] == '\\' && i + 3 < S.size() && (S[i + 1] == 'x' || S[i + 1] == 'X') &&
               HexDigitValue(S[i + 2]) >= 0 && HexDigitValue(S[i + 3]) >= 0) {
      // For "\x3D" this is 3 * 16 + 13 = 61, the code of '='. The loop's own increment passes the
      // fourth character.
      out += static_cast<char>(HexDigitValue(S[i + 2]) * 16 + HexDigitValue(S[i + 3]));
      i += 3;
    } else {
      out += S[i];  // not an escape we write: taken as it stands
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Stored values: "int:-5", "str:text", "bin:0A0B"

struct TStoredValue {
  // Stays rdUnknown when the prefix is unknown or the text after it is malformed; ParseStored does
  // not raise for either.
  TRegDataType Type = rdUnknown;
  Integer Int = 0;
  AnsiString Bytes;  // the text of a string, the bytes of a binary value
};

TStoredValue ParseStored(const AnsiString& S) {
  TStoredValue v;
  if (S.compare(0, 4, "int:") == 0) {
    Int64 n;
    AnsiString digits = S.substr(4);
    // The first character must be a digit or '-', so any other notation the converter might accept
    // is not taken as an integer.
    bool decimal = !digits.empty() && (std::isdigit(static_cast<unsigned char>(digits[0])) || digits[0] == '-');
    // Unsigned 32-bit values are accepted too and wrap to the same bits: "int:4294967295" reads as
    // -1. Anything wider leaves the type unknown.
    if (decimal && TryStrToInt64(digits, n) && n >= INT32_MIN && n <= UINT32_MAX) {
      v.Type = rdInteger;
      v.Int = static_cast<Integer>(static_cast<std::uint32_t>(n));
    }
  } else if (S.compare(0, 4, "str:") == 0) {
    v.Type = rdString;
    v.Bytes = Unescape(S.substr(4), false);
  } else if (S.compare(0, 4, "bin:") == 0) {
    AnsiString hex = S.substr(4);
    // Two digits make one byte, so "0A0B" gives 2 bytes and an odd length is malformed. A
    // conversion that stops early is dropped whole, not returned in part.
    if (hex.size() % 2 == 0) {
      v.Bytes.resize(hex.size() / 2);
      if (HexToBin(hex, v.Bytes.data(), v.Bytes.size()) == v.Bytes.size()) v.Type = rdBinary;
      else v.Bytes.clear();
    }
  }
  return v;
}

AnsiString StoreInt(Integer Value) { return "int:" + IntToStr(Value); }
AnsiString StoreString(const AnsiString& Value) { return "str:" + Escape(Value, false); }
AnsiString StoreBinary(const void* Data, std::size_t Size) { return "bin:" + BinToHex(Data, Size); }

// Compares without regard to case; names that compare equal keep the order they came in.
void SortNames(std::vector<AnsiString>& Names) {
  std::stable_sort(Names.begin(), Names.end(),
                   [](const AnsiString& a, const AnsiString& b) { return AnsiCompareText(a, b) < 0; });
}

// BeginUpdate is matched by EndUpdate on the failing path as well, or the list would stay locked
// in its updating state.
void FillStrings(TStrings* Strings, const std::vector<AnsiString>& Items) {
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    for (const AnsiString& s : Items) Strings->Add(s);
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

}  // namespace

// ---------------------------------------------------------------------------
// The store's public functions

AnsiString RegistryFileName() {
  // Only an absolute path is taken from the variable; if it is unset, empty or relative, the base
  // is ".config/" under the home directory.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const AnsiString base = xdg && xdg[0] == '/' ? IncludeTrailingPathDelimiter(FromSysFileName(xdg)) : GetHomeDir() + ".config/";
  return base + "penvarro/registry.ini";
}

// Does nothing when no data is loaded or nothing changed. File errors come out as
// ERegistryException, so callers have one exception class to handle.
void RegistryFlush() {
  TRegStore& s = Store();
  if (!s.Loaded || !s.Dirty) return;
  try {
    ForceDirectories(ExtractFileDir(s.FileName));
    pv_detail::WriteFileAtomic(s.FileName, s.Data.GetText());
  } catch (const Exception& e) {
    throw ERegistryException(e.Message);
  }
  // Cleared only after the write has succeeded, so after a failure the changes are still pending
  // and the next flush tries again.
  s.Dirty = false;
}

// Drops changes not yet flushed. The next access works out the file name afresh and reads the file
// again.
void RegistryResetCache() {
  TRegStore& s = Store();
  s.Data.Clear();
  s.Loaded = false;
  s.Dirty = false;
  s.FileName.clear();
}

// ---------------------------------------------------------------------------
// TRegistry

TRegistry::~TRegistry() {
  // CloseInternal is used because CloseKey flushes outside the try block, and an exception must
  // not leave a destructor.
  CloseInternal();
  try {
    RegistryFlush();
  } catch (...) {
    // A destructor cannot report it; the changes stay pending for the next flush.
  }
}

// The open path belongs to the old root, so the key is closed first. If the flush in CloseKey
// raises, the key is closed but the root is unchanged.
void TRegistry::SetRootKey(HKEY Value) {
  if (Value == FRootKey) return;
  CloseKey();
  FRootKey = Value;
}

// Turns a key name into its path below the root and its full section name, without checking that
// it exists. With "Software\App" open, "Sub" gives the path "Software\App\Sub", while "\Sub"
// starts at the root and gives "Sub". An empty name means the open key, or the root when none is
// open. On false the outputs are left untouched.
bool TRegistry::ResolveKey(const AnsiString& Key, AnsiString& Section, AnsiString& Path) const {
  const char* root = RootName(FRootKey);
  if (!root) return false;
  bool absolute = !Key.empty() && Key[0] == '\\';
  std::vector<AnsiString> parts;
  // The current path came out of an earlier ResolveKey, so only the new parts need checking.
  if (!absolute && FOpen) parts = SplitKey(FCurrentPath);
  for (AnsiString& p : SplitKey(Key)) {
    if (!ValidKeyName(p)) return false;
    parts.push_back(std::move(p));
  }
  Path.clear();
  for (const AnsiString& p : parts) {
    if (!Path.empty()) Path += '\\';
    Path += p;
  }
  Section = root;
  if (!Path.empty()) Section += "\\" + Path;
  return true;
}

// Key names are matched without regard to case.
bool TRegistry::SectionExists(const AnsiString& Section) const {
  const pv_detail::TIniSections& data = Data();
  if (data.FindSection(Section) || SplitKey(Section).size() == 1) return true;  // a root always exists
  // A key also exists when only keys below it were stored.
  AnsiString prefix = UpperCase(Section) + "\\";
  // The prefix ends in '\', so looking for "App" does not match a sibling named "Apple".
  for (const auto& s : data.Sections())
    if (UpperCase(s.Name).compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

// Path counts from the root, not from the open key. Each missing level gets its own section: "A\B"
// adds "A" and then "A\B" under the root. Call it only after ResolveKey has succeeded, since
// RootName gives null for an unknown root.
void TRegistry::CreatePath(const AnsiString& Path) {
  AnsiString section = RootName(FRootKey);
  pv_detail::TIniSections& data = Data();
  for (const AnsiString& p : SplitKey(Path)) {
    section += "\\" + p;
    if (!data.FindSection(section)) {
      data.AddSection(section);
      MarkDirty();
    }
  }
}

// Looks the name up in its escaped form, the form PutValue stores it under. Null means there is no
// such value.
const AnsiString* TRegistry::FindValue(const AnsiString& Section, const AnsiString& Name) const {
  return Data().Find(Section, Escape(Name, true));
}

// Does not check for an open or writable key; TRegistry's own writers call CheckWritable first.
void TRegistry::PutValue(const AnsiString& Section, const AnsiString& Name, const AnsiString& Stored) {
  Data().Write(Section, Escape(Name, true), Stored);
  MarkDirty();
}

// Marks the store dirty only if something was removed, so deleting a missing value causes no file
// write.
bool TRegistry::RemoveValue(const AnsiString& Section, const AnsiString& Name) {
  if (!Data().DeleteKey(Section, Escape(Name, true))) return false;
  MarkDirty();
  return true;
}

// Names come in stored order, and the default value appears as an empty string. Entries that are
// not keys are skipped.
void TRegistry::ListValueNames(const AnsiString& Section, TStrings* Strings) const {
  std::vector<AnsiString> names;
  if (const auto* s = Data().FindSection(Section))
    for (const auto& e : s->Entries)
      if (e.IsKey) names.push_back(Unescape(e.Name, true));
  FillStrings(Strings, names);
}

// Lists the direct subkeys, including those known only through deeper sections: for "Software", a
// section "Software\App\Sub" yields "App". The set holds folded names, so each subkey is listed
// once, in the spelling met first.
void TRegistry::ListKeyNames(const AnsiString& Section, TStrings* Strings) const {
  std::vector<AnsiString> names;
  std::unordered_set<AnsiString> seen;
  AnsiString prefix = UpperCase(Section) + "\\";
  for (const auto& s : Data().Sections()) {
    if (UpperCase(s.Name).compare(0, prefix.size(), prefix) != 0) continue;
    // The prefix length was measured on the folded name but cuts the original one, so this relies
    // on UpperCase keeping the byte length.
    std::vector<AnsiString> rest = SplitKey(s.Name.substr(prefix.size()));
    if (!rest.empty() && seen.insert(UpperCase(rest[0])).second) names.push_back(rest[0]);
  }
  SortNames(names);
  FillStrings(Strings, names);
}

// The name is resolved and checked before the old key is closed, because a relative name needs the
// old path; when it returns false, the previous key stays open.
bool TRegistry::OpenKey(const AnsiString& Key, bool CanCreate) {
  AnsiString section, path;
  if (!ResolveKey(Key, section, path)) return false;
  if (!SectionExists(section)) {
    if (!CanCreate) return false;
    CreatePath(path);
  }
  CloseInternal();
  FOpen = true;
  FReadOnly = false;
  FCurrentPath = path;
  FSection = section;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const AnsiString& Key) {
  if (!OpenKey(Key, false)) return false;
  // Set after OpenKey, which clears the flag for each key it opens.
  FReadOnly = true;
  return true;
}

// Unlike OpenKey, leaves the current key as it is, and raises on a bad name. An existing key
// counts as success.
bool TRegistry::CreateKey(const AnsiString& Key) {
  AnsiString section, path;
  if (!ResolveKey(Key, section, path)) throw ERegistryException(SRegCreateFailed, {Key});
  CreatePath(path);
  return true;
}

// Forgets the open key without flushing, so it raises no file error; the root key is kept.
void TRegistry::CloseInternal() {
  FOpen = false;
  FReadOnly = false;
  FCurrentPath.clear();
  FSection.clear();
}

// The flush writes the changes of all registry objects, not just those made through this one.
void TRegistry::CloseKey() {
  CloseInternal();
  RegistryFlush();
}

// Deletes the key with everything below it. An empty name while a key is open means that open key.
bool TRegistry::DeleteKey(const AnsiString& Key) {
  AnsiString section, path;
  if (!ResolveKey(Key, section, path) || path.empty()) return false;  // a root cannot be deleted
  if (!SectionExists(section)) return false;
  pv_detail::TIniSections& data = Data();
  AnsiString folded = UpperCase(section);
  AnsiString prefix = folded + "\\";
  // Names are gathered first, because erasing sections while walking the list would disturb the
  // loop.
  std::vector<AnsiString> doomed;
  for (const auto& s : data.Sections()) {
    AnsiString f = UpperCase(s.Name);
    if (f == folded || f.compare(0, prefix.size(), prefix) == 0) doomed.push_back(s.Name);
  }
  for (const AnsiString& name : doomed) data.EraseSection(name);
  // The open key went with it: later writes must not bring it back.
  if (FOpen) {
    AnsiString open = UpperCase(FSection);
    if (open == folded || open.compare(0, prefix.size(), prefix) == 0) CloseInternal();
  }
  MarkDirty();
  return true;
}

bool TRegistry::KeyExists(const AnsiString& Key) {
  AnsiString section, path;
  return ResolveKey(Key, section, path) && SectionExists(section);
}

bool TRegistry::HasSubKeys() {
  if (!FOpen) return false;
  TStringList names;
  ListKeyNames(FSection, &names);
  return names.Count() > 0;
}

void TRegistry::GetKeyNames(TStrings* Strings) {
  if (FOpen) ListKeyNames(FSection, Strings);
  else Strings->Clear();
}

void TRegistry::GetValueNames(TStrings* Strings) {
  if (FOpen) ListValueNames(FSection, Strings);
  else Strings->Clear();
}

bool TRegistry::ValueExists(const AnsiString& Name) { return FOpen && FindValue(FSection, Name) != nullptr; }

// Reports a closed or read-only key as false, where the write methods raise.
bool TRegistry::DeleteValue(const AnsiString& Name) {
  if (!FOpen || FReadOnly) return false;
  return RemoveValue(FSection, Name);
}

// True means only that the value exists: one whose text cannot be parsed gives rdUnknown and size
// 0.
bool TRegistry::GetDataInfo(const AnsiString& ValueName, TRegDataInfo& Value) {
  Value = TRegDataInfo();
  const AnsiString* stored = FOpen ? FindValue(FSection, ValueName) : nullptr;
  if (!stored) return false;
  TStoredValue v = ParseStored(*stored);
  Value.RegData = v.Type;
  // A string's size counts a closing null, so "abc" gives 4; the stored text itself has none.
  Value.DataSize = v.Type == rdInteger   ? 4
                   : v.Type == rdString  ? static_cast<int>(v.Bytes.size()) + 1
                   : v.Type == rdBinary ? static_cast<int>(v.Bytes.size())
                                         : 0;
  return true;
}

TRegDataType TRegistry::GetDataType(const AnsiString& ValueName) {
  TRegDataInfo info;
  GetDataInfo(ValueName, info);
  return info.RegData;
}

// Gives -1 for a missing value, which sets it apart from one of size 0.
int TRegistry::GetDataSize(const AnsiString& ValueName) {
  TRegDataInfo info;
  return GetDataInfo(ValueName, info) ? info.DataSize : -1;
}

namespace {

// Does not convert between types: an integer read as a string raises. Callers pass null for a
// closed key, so that is reported like a missing value.
TStoredValue ReadTyped(const AnsiString* Stored, const AnsiString& Name, TRegDataType Type) {
  if (!Stored) throw ERegistryException(SRegGetDataFailed, {Name});
  TStoredValue v = ParseStored(*Stored);
  if (v.Type != Type) throw ERegistryException(SInvalidRegType, {Name});
  return v;
}

// Floats are kept as the raw bytes of a double, so a binary value of any other length is rejected.
double ReadDouble(const AnsiString* Stored, const AnsiString& Name) {
  TStoredValue v = ReadTyped(Stored, Name, rdBinary);
  if (v.Bytes.size() != sizeof(double)) throw ERegistryException(SInvalidRegType, {Name});
  double d;
  std::memcpy(&d, v.Bytes.data(), sizeof d);
  return d;
}

}  // namespace

// Must come before PutValue: with no key open FSection is empty, and the value would go to a
// section without a name.
void TRegistry::CheckWritable(const AnsiString& Name) const {
  if (!FOpen || FReadOnly) throw ERegistryException(SRegSetDataFailed, {Name});
}

AnsiString TRegistry::ReadString(const AnsiString& Name) {
  return ReadTyped(FOpen ? FindValue(FSection, Name) : nullptr, Name, rdString).Bytes;
}

void TRegistry::WriteString(const AnsiString& Name, const AnsiString& Value) {
  CheckWritable(Name);
  PutValue(FSection, Name, StoreString(Value));
}

Integer TRegistry::ReadInteger(const AnsiString& Name) {
  return ReadTyped(FOpen ? FindValue(FSection, Name) : nullptr, Name, rdInteger).Int;
}

void TRegistry::WriteInteger(const AnsiString& Name, Integer Value) {
  CheckWritable(Name);
  PutValue(FSection, Name, StoreInt(Value));
}

bool TRegistry::ReadBool(const AnsiString& Name) { return ReadInteger(Name) != 0; }

// Stored as an integer, so ReadInteger sees 1 or 0, and ReadBool takes any value but 0 as true.
void TRegistry::WriteBool(const AnsiString& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

double TRegistry::ReadFloat(const AnsiString& Name) {
  return ReadDouble(FOpen ? FindValue(FSection, Name) : nullptr, Name);
}

void TRegistry::WriteFloat(const AnsiString& Name, double Value) {
  CheckWritable(Name);
  PutValue(FSection, Name, StoreBinary(&Value, sizeof Value));
}

TDateTime TRegistry::ReadDateTime(const AnsiString& Name) { return ReadFloat(Name); }

void TRegistry::WriteDateTime(const AnsiString& Name, TDateTime Value) { WriteFloat(Name, Value); }

// Returns the number of bytes copied, which may be less than BufSize. A buffer that is too small
// raises before anything is copied.
int TRegistry::ReadBinaryData(const AnsiString& Name, void* Buffer, int BufSize) {
  TStoredValue v = ReadTyped(FOpen ? FindValue(FSection, Name) : nullptr, Name, rdBinary);
  if (BufSize < 0 || v.Bytes.size() > static_cast<std::size_t>(BufSize))
    throw ERegistryException(SInvalidRegType, {Name});
  if (!v.Bytes.empty()) std::memcpy(Buffer, v.Bytes.data(), v.Bytes.size());
  return static_cast<int>(v.Bytes.size());
}

void TRegistry::WriteBinaryData(const AnsiString& Name, const void* Buffer, int BufSize) {
  CheckWritable(Name);
  // A null Buffer is accepted only with size 0, which stores an empty binary value.
  if (BufSize < 0 || (BufSize > 0 && !Buffer)) throw ERegistryException(SRegSetDataFailed, {Name});
  PutValue(FSection, Name, StoreBinary(Buffer, static_cast<std::size_t>(BufSize)));
}

// ---------------------------------------------------------------------------
// TRegIniFile

TRegIniFile::TRegIniFile(const AnsiString& FileName) : FFileName(FileName) { OpenKey(FileName, true); }

// An empty section name gives the open key itself. Success does not mean that the section exists.
bool TRegIniFile::SectionOf(const AnsiString& Section, AnsiString& Result) const {
  AnsiString path;
  return ResolveKey(Section, Result, path);
}

namespace {

// The text of a string or integer value; false for anything else.
bool ValueText(const AnsiString* Stored, AnsiString& Text) {
  if (!Stored) return false;
  TStoredValue v = ParseStored(*Stored);
  if (v.Type == rdString) Text = v.Bytes;
  else if (v.Type == rdInteger) Text = IntToStr(v.Int);
  else return false;
  return true;
}

}  // namespace

// Default covers a bad section name, a missing value and a binary or malformed one alike.
AnsiString TRegIniFile::ReadString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Default) {
  AnsiString section, text;
  if (SectionOf(Section, section) && ValueText(FindValue(section, Ident), text)) return text;
  return Default;
}

// Creates the section when it is missing and leaves the open key as it is. The change stays in
// memory until the next flush.
void TRegIniFile::WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) {
  AnsiString section, path;
  if (!ResolveKey(Section, section, path)) throw ERegistryException(SRegSetDataFailed, {Ident});
  CreatePath(path);
  PutValue(section, Ident, StoreString(Value));
}

LongInt TRegIniFile::ReadInteger(const AnsiString& Section, const AnsiString& Ident, LongInt Default) {
  AnsiString section, text;
  if (!SectionOf(Section, section) || !ValueText(FindValue(section, Ident), text)) return Default;
  return StrToIntDef(text, Default);
}

// Stores text, so 5 becomes "str:5". TRegistry's ReadInteger raises on such a value, since it asks
// for rdInteger.
void TRegIniFile::WriteInteger(const AnsiString& Section, const AnsiString& Ident, LongInt Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

// The default travels as 1 or 0, so text that is not a number also yields it.
bool TRegIniFile::ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default) {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

void TRegIniFile::ReadSection(const AnsiString& Section, TStrings* Strings) {
  AnsiString section;
  if (SectionOf(Section, section)) ListValueNames(section, Strings);
  else Strings->Clear();
}

void TRegIniFile::ReadSections(TStrings* Strings) {
  if (IsOpen()) ListKeyNames(OpenSection(), Strings);
  else Strings->Clear();
}

// Gives "name=text" lines in stored order. Binary and malformed values are left out, and a missing
// section gives an empty list.
void TRegIniFile::ReadSectionValues(const AnsiString& Section, TStrings* Strings) {
  std::vector<AnsiString> items;
  AnsiString section;
  if (SectionOf(Section, section)) {
    if (const auto* s = Data().FindSection(section)) {
      for (const auto& e : s->Entries) {
        AnsiString text;
        if (e.IsKey && ValueText(&e.Value, text)) items.push_back(Unescape(e.Name, true) + "=" + text);
      }
    }
  }
  FillStrings(Strings, items);
}

// The call is qualified because this class's own two-argument DeleteKey hides the inherited one.
void TRegIniFile::EraseSection(const AnsiString& Section) {
  // An empty name would mean the open key itself; only subkeys are sections.
  if (!SplitKey(Section).empty()) TRegistry::DeleteKey(Section);
}

// Despite its name this removes a single value; EraseSection is what removes a key. A bad section
// name or a missing value is ignored.
void TRegIniFile::DeleteKey(const AnsiString& Section, const AnsiString& Ident) {
  AnsiString section;
  if (SectionOf(Section, section)) RemoveValue(section, Ident);
}
