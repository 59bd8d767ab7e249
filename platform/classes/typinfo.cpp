/*
 * Keeps the registry of published properties, event handlers and component fields per class, and
 * reads and writes properties by name or as text. Registration stores either finished entries or a
 * fill function that runs when the class is first looked up. A property read merges the parent's
 * list with the class's own entries and caches the result, while handler and field lookups walk
 * the class chain directly. The typed accessors and the text conversions resolve a dotted name to
 * the object that holds the property, check its kind, and pass a TPropValue through the entry's
 * Get or Set. A registration made outside a fill drops the cached lists, so they are rebuilt at
 * the next read.
 */
#include "platform/classes/typinfo.h"

#include <charconv>
#include <cstdlib>
#include <unordered_map>

#include "platform/classes/classes.h"
#include "platform/rtl/rtlconsts.h"
#include "platform/rtl/strings.h"

namespace {

// Own holds its entries by pointer, so a TPropInfo keeps its address when the vector grows.
// Handlers and Fields hold theirs by value, so a pointer from FindHandler or FindField lasts only
// until more are registered for the same class.
struct ClassEntry {
  std::vector<std::unique_ptr<TPropInfo>> Own;
  std::vector<THandlerInfo> Handlers;
  std::vector<TFieldInfo> Fields;
};

// The maps are node based: a reference to one class's entry or merged list survives the insertion
// of other classes, which MergedList and HandlerEntry rely on when they return one.
struct Registry {
  std::unordered_map<TClass, ClassEntry> Entries;
  // Registrations not yet run, per class in the order they were made.
  std::unordered_map<TClass, std::vector<void (*)()>> Pending;
  // Kept apart from Pending so that looking up a handler does not build the property table, and
  // the reverse.
  std::unordered_map<TClass, std::vector<void (*)()>> PendingHandlers;
  // Set while pending registrations run: they add to a class whose merged list
  // and whose descendants' lists were never built, so the cached lists (which
  // callers may be walking) stay.
  int Filling = 0;
  // The full list per class, ancestors' entries included. The pointers refer to entries owned by
  // Entries or Retired.
  std::unordered_map<TClass, std::vector<const TPropInfo*>> Merged;
  // Entries replaced by a later registration stay alive: lists handed out may point at them.
  std::vector<std::unique_ptr<TPropInfo>> Retired;
};

// Built at the first call, so a registration made during static initialisation finds a constructed
// registry whatever the order of the translation units.
Registry& Reg() {
  static Registry r;
  return r;
}

// Runs the registrations of cls that are still pending in `pending`.
void FillPending(TClass cls, std::unordered_map<TClass, std::vector<void (*)()>>& pending) {
  auto& reg = Reg();
  auto it = pending.find(cls);
  if (it == pending.end()) return;
  // The list is taken out of the map before any of it runs. A fill that reads the same class again
  // then finds nothing pending instead of recursing, and a fill that adds to the map cannot
  // disturb this loop.
  std::vector<void (*)()> fills = std::move(it->second);
  pending.erase(it);
  // A counter rather than a flag, because a fill may read another class and start a nested fill.
  // The catch below restores it, as a count left above zero would stop later registrations from
  // clearing Merged.
  ++reg.Filling;
  try {
    for (auto fill : fills) fill();
  } catch (...) {
    --reg.Filling;
    throw;
  }
  --reg.Filling;
}

void FillPending(TClass cls) { FillPending(cls, Reg().Pending); }

// The handler and field entries of cls, its pending ones added first.
ClassEntry* HandlerEntry(TClass cls) {
  auto& reg = Reg();
  FillPending(cls, reg.PendingHandlers);
  // Looked up only after the fill, since the fill may be what creates the entry. The result is
  // null for a class that registered nothing.
  auto it = reg.Entries.find(cls);
  return it == reg.Entries.end() ? nullptr : &it->second;
}

// Builds the list by recursion up to the root class and caches it at each level. With a parent
// list of Caption, Align and own entries Align, Hint, the result is Caption, the own Align, Hint:
// a replacement keeps the parent's position and new names go to the end. cls must not be null. The
// reference holds until Merged is cleared.
const std::vector<const TPropInfo*>& MergedList(TClass cls) {
  auto& reg = Reg();
  auto it = reg.Merged.find(cls);
  if (it != reg.Merged.end()) return it->second;
  std::vector<const TPropInfo*> list;
  // A copy, so replacing an entry below changes this class's list and leaves the parent's as it
  // was.
  if (cls->Parent) list = MergedList(cls->Parent);
  // Must come before the search in Entries, because the pending registrations put the own
  // properties there.
  FillPending(cls);
  auto e = reg.Entries.find(cls);
  if (e != reg.Entries.end()) {
    for (auto& p : e->second.Own) {
      bool replaced = false;
      for (auto& q : list)
        if (SameText(q->Name, p->Name)) {
          q = p.get();
          replaced = true;
          break;
        }
      if (!replaced) list.push_back(p.get());
    }
  }
  return reg.Merged.emplace(cls, std::move(list)).first->second;
}

[[noreturn]] void UnknownProperty(const AnsiString& name) {
  AnsiString msg = SUnknownProperty;
  msg.replace(msg.find("%s"), 2, name);
  throw EPropertyError(msg);
}

// Moves obj on to the object that holds the last property of the path. Callers must use obj after
// the call, not a pointer saved before it.
const TPropInfo* NeedProp(TObject*& obj, const AnsiString& path) {
  const TPropInfo* p = ResolvePropPath(obj, path);
  return p;
}

// Each kind uses its own field of TPropValue. Without this check, reading a string property as an
// ordinal would quietly give the untouched Ord, 0.
void CheckKind(const TPropInfo* p, std::initializer_list<TTypeKind> kinds) {
  for (TTypeKind k : kinds)
    if (p->Kind == k) return;
  throw EPropertyError(AnsiString("Invalid property type: ") + p->Name);
}

AnsiString FloatText(double v) {
  char buf[64];
  // Gives the shortest text that reads back as the same double, with a point whatever the locale:
  // 0.1 becomes "0.1". Such text fits easily in the 64 bytes, so r.ec is not tested.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return AnsiString(buf, r.ptr);
}

// The root in which a reference held by Obj is named.
TComponent* LookupRootOf(TObject* obj) {
  // Climbs from a nested object through its owners to the first component, then takes that
  // component's Owner. For a font held by a button on a form this goes font, button, form. An
  // object that is not a TPersistent, or whose owners include no component, gives nullptr.
  TPersistent* p = dynamic_cast<TPersistent*>(obj);
  while (p && !dynamic_cast<TComponent*>(p)) p = p->GetOwner();
  auto* c = dynamic_cast<TComponent*>(p);
  if (!c) return nullptr;
  // A component without an owner is itself the root.
  return c->Owner() ? c->Owner() : c;
}

}  // namespace

// ---------------------------------------------------------------------------
// enumerations and sets

TEnumInfo::TEnumInfo(const char* Type, const char* NamesText) : TypeName(Type) {
  AnsiString cur;
  for (const char* p = NamesText; ; ++p) {
    char c = *p;
    // The closing zero counts as a separator, so the last name is stored before the loop ends.
    // Runs of separators, as in "a, b", add no empty names, which would shift the ordinals after
    // them.
    if (c == 0 || c == ' ' || c == ',' || c == '\t' || c == '\n') {
      if (!cur.empty()) Names.push_back(cur);
      cur.clear();
      if (c == 0) break;
    } else {
      cur += c;
    }
  }
}

int TEnumInfo::ValueOf(const AnsiString& Name) const {
  for (std::size_t i = 0; i < Names.size(); ++i)
    if (SameText(Names[i], Name)) return static_cast<int>(i);
  return -1;
}

AnsiString TEnumInfo::NameOf(Int64 Value) const {
  if (Value >= 0 && Value < static_cast<Int64>(Names.size())) return Names[static_cast<std::size_t>(Value)];
  return std::to_string(Value);
}

AnsiString GetEnumName(const TEnumInfo* Info, Int64 Value) {
  return Info ? Info->NameOf(Value) : std::to_string(Value);
}

int GetEnumValue(const TEnumInfo* Info, const AnsiString& Name) { return Info ? Info->ValueOf(Name) : -1; }

// Lists the elements in ordinal order whatever order they were set in. For TShiftStateItem, mask 5
// has bits 0 and 2 and gives "[ssShift,ssCtrl]"; mask 0 gives "[]".
AnsiString SetToString(const TEnumInfo* ElemInfo, UInt64 Mask, bool Brackets) {
  AnsiString s;
  for (int i = 0; i < 64; ++i) {
    if (!(Mask & (UInt64{1} << i))) continue;
    if (!s.empty()) s += ',';
    s += GetEnumName(ElemInfo, i);
  }
  return Brackets ? "[" + s + "]" : s;
}

UInt64 StringToSet(const TEnumInfo* ElemInfo, const AnsiString& Value) {
  AnsiString v = Trim(Value);
  if (!v.empty() && v.front() == '[') {
    // A lone "[" fails here too, since its last character is the same bracket. Past this test the
    // text has at least two characters, so size() - 2 cannot wrap.
    if (v.back() != ']') throw EPropertyConvertError("Invalid set value: " + Value);
    v = v.substr(1, v.size() - 2);
  }
  UInt64 mask = 0;
  std::size_t start = 0;
  // The bound is inclusive so that a start equal to the size is still a valid, empty part; the
  // next start is then size + 1 and ends the loop. "ssShift, ssCtrl" sets bits 0 and 2, giving 5.
  while (start <= v.size()) {
    std::size_t comma = v.find(',', start);
    if (comma == AnsiString::npos) comma = v.size();
    AnsiString name = Trim(v.substr(start, comma - start));
    if (!name.empty()) {
      int ord = GetEnumValue(ElemInfo, name);
      // Ordinals from 64 up have no bit in the mask, and shifting by them would be undefined.
      // Without ElemInfo any name ends here, as GetEnumValue then returns -1.
      if (ord < 0 || ord >= 64) throw EPropertyConvertError("Invalid set element: " + name);
      mask |= UInt64{1} << ord;
    }
    start = comma + 1;
  }
  return mask;
}

// Value is left untouched when no entry matches.
bool TIdentMap::IdentToInt(const AnsiString& Ident, Int64& Value) const {
  for (const auto& e : Entries)
    if (SameText(e.Name, Ident)) {
      Value = e.Value;
      return true;
    }
  return false;
}

// When several names share a value, the first entry supplies the identifier.
bool TIdentMap::IntToIdent(Int64 Value, AnsiString& Ident) const {
  for (const auto& e : Entries)
    if (e.Value == Value) {
      Ident = e.Name;
      return true;
    }
  return false;
}

// ---------------------------------------------------------------------------
// registration and queries

void RegisterPropTable(TClass Cls, std::vector<std::unique_ptr<TPropInfo>> Props) {
  auto& reg = Reg();
  // earlier registrations of the class apply first
  if (!reg.Filling) FillPending(Cls);
  // The reference stays valid through the loop, as nothing below adds to or removes from Entries.
  auto& own = reg.Entries[Cls].Own;
  for (auto& p : Props) {
    p->DeclaringClass = Cls;
    bool replaced = false;
    for (auto& q : own)
      if (SameText(q->Name, p->Name)) {
        // The old entry is moved to Retired before its slot is reused. After the next line p is
        // null, so the break and the replaced flag are both needed: one stops a further comparison
        // through p, the other stops a null entry being appended.
        reg.Retired.push_back(std::move(q));
        q = std::move(p);
        replaced = true;
        break;
      }
    if (!replaced) own.push_back(std::move(p));
  }
  // The whole cache goes, not just the list of Cls, because descendants' lists contain these
  // entries as well.
  if (!reg.Filling) reg.Merged.clear();
}

void RegisterPropTableLater(TClass Cls, void (*Fill)()) {
  auto& reg = Reg();
  reg.Pending[Cls].push_back(Fill);
  // A cached list would be returned without looking at Pending, so it has to go for the new
  // registration to be noticed.
  reg.Merged.clear();
}

// Returns a copy, so the caller can walk it while the cache is cleared by a registration. The
// entries it points at live until ClearTypeInfo.
std::vector<const TPropInfo*> GetPropList(TClass Cls) {
  if (!Cls) return {};
  return MergedList(Cls);
}

const TPropInfo* GetPropInfo(TClass Cls, const AnsiString& Name) {
  if (!Cls) return nullptr;
  for (const TPropInfo* p : MergedList(Cls))
    if (SameText(p->Name, Name)) return p;
  return nullptr;
}

const TPropInfo* GetPropInfo(const TObject* Obj, const AnsiString& Name) {
  return Obj ? GetPropInfo(Obj->ClassType(), Name) : nullptr;
}

bool IsPublishedProp(TClass Cls, const AnsiString& Name) { return GetPropInfo(Cls, Name) != nullptr; }

bool IsPublishedProp(const TObject* Obj, const AnsiString& Name) { return GetPropInfo(Obj, Name) != nullptr; }

bool IsStoredProp(TObject* Obj, const TPropInfo* Info) {
  if (!Info) return false;
  return Info->StoredFn ? Info->StoredFn(Obj) : Info->StoredConst;
}

bool IsStoredProp(TObject* Obj, const AnsiString& Name) {
  // Moves Obj to the holder first, so the stored predicate gets the nested object and not the
  // outer one. An unknown name raises here, whereas the overload above answers false for a null
  // entry.
  const TPropInfo* p = ResolvePropPath(Obj, Name);
  return IsStoredProp(Obj, p);
}

bool IsDefaultPropValue(TObject* Obj, const TPropInfo* Info) {
  TPropValue v = GetPropValueRaw(Obj, Info);
  switch (Info->Kind) {
    case tkInteger: case tkChar: case tkEnumeration: case tkSet: case tkInt64:
      // A tkInteger compares only the low 32 bits, so a value of -1 matches a default of
      // 4294967295; a tkInt64 with the same numbers does not match.
      return Info->IsDefaultOrd(v.Ord);
    case tkFloat: return v.Float == Info->DefaultFloat;
    case tkString: return v.Str == Info->DefaultStr;
    case tkWString: return v.WStr == Info->DefaultWStr;
    case tkClass: return v.Obj == nullptr;
    case tkMethod: return !v.Method.Assigned();
    case tkVariant: return VarIsEmpty(v.Var);
    default: return false;
  }
}

// An entry without a getter gives the initial TPropValue: 0, empty strings and nil.
TPropValue GetPropValueRaw(TObject* Obj, const TPropInfo* Info) {
  TPropValue v;
  if (Info->Get) Info->Get(Obj, v);
  return v;
}

void SetPropValueRaw(TObject* Obj, const TPropInfo* Info, const TPropValue& V) {
  if (!Info->Set) throw EPropertyError(SReadOnlyProperty);
  Info->Set(Obj, V);
}

// For "Font.Name" the first pass finds the dot at 4, reads Font, moves Obj to that object and sets
// start to 5; the second pass finds no dot and returns the entry of Name. An empty path fails as
// an unknown property. If a later step raises, Obj may already have moved.
const TPropInfo* ResolvePropPath(TObject*& Obj, const AnsiString& Path) {
  if (!Obj) throw EPropertyError(SInvalidPropertyPath);
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = Path.find('.', start);
    AnsiString part = Path.substr(start, dot == AnsiString::npos ? AnsiString::npos : dot - start);
    // Looks in the run-time class of the current object, so properties that a descendant adds to
    // the declared class can be reached as well.
    const TPropInfo* p = GetPropInfo(Obj, part);
    if (!p) UnknownProperty(part);
    if (dot == AnsiString::npos) return p;
    if (p->Kind != tkClass) throw EPropertyError(SInvalidPropertyPath);
    TObject* next = GetPropValueRaw(Obj, p).Obj;
    if (!next) throw EPropertyError(SInvalidPropertyPath);
    Obj = next;
    start = dot + 1;
  }
}

Int64 GetOrdProp(TObject* Obj, const AnsiString& Name) {
  const TPropInfo* p = NeedProp(Obj, Name);
  CheckKind(p, {tkInteger, tkChar, tkEnumeration, tkSet, tkInt64});
  return GetPropValueRaw(Obj, p).Ord;
}

void SetOrdProp(TObject* Obj, const AnsiString& Name, Int64 Value) {
  const TPropInfo* p = NeedProp(Obj, Name);
  CheckKind(p, {tkInteger, tkChar, tkEnumeration, tkSet, tkInt64});
  TPropValue v;
  v.Ord = Value;
  SetPropValueRaw(Obj, p, v);
}

// Ord is 64 bits wide for the other ordinal kinds too, so one accessor serves both.
Int64 GetInt64Prop(TObject* Obj, const AnsiString& Name) { return GetOrdProp(Obj, Name); }

void SetInt64Prop(TObject* Obj, const AnsiString& Name, Int64 Value) { SetOrdProp(Obj, Name, Value); }

AnsiString GetEnumProp(TObject* Obj, const AnsiString& Name) {
  const TPropInfo* p = NeedProp(Obj, Name);
  CheckKind(p, {tkEnumeration});
  return GetEnumName(p->Enum(), GetPropValueRaw(Obj, p).Ord);
}

void SetEnumProp(TObject* Obj, const AnsiString& Name, const AnsiString& Value) {
  const TPropInfo* p = NeedProp(Obj, Name);
  CheckKind(p, {tkEnumeration});
  int ord = GetEnumValue(p->Enum(), Value);
  // The name is compared as given. SetPropText trims it first and raises EConvertError instead.
  if (ord < 0) throw EPropertyConvertError("Invalid enumeration name: " + Value);
  TPropValue v;
  v.Ord = ord;
  SetPropValueRaw(Obj, p, v);
}

AnsiString GetSetProp(TObject* Obj, const AnsiString& Name, bool Brackets) {
  const TPropInfo* p = NeedProp(Obj, Name);
  CheckKind(p, {tkSet});
  // Brackets is false by default in this accessor, so it gives "a,b" where GetPropText gives
  // "[a,b]". StringToSet reads both.
  return SetToString(p->Enum(), static_cast<UInt64>(GetPropValueRaw(Obj, p).Ord), Brackets);
}

void SetSetProp(TObject* Obj, const AnsiString& Name, const AnsiString& Value) {
  const TPropInfo* p = NeedProp(Obj, Name);
  CheckKind(p, {tkSet});
  TPropValue v;
  v.Ord = static_cast<Int64>(StringToSet(p->Enum(), Value));
  SetPropValueRaw(Obj, p, v);
}

AnsiString GetStrProp(TObject* Obj, const AnsiString& Name) {
  const TPropInfo* p = NeedProp(Obj, Name);
  CheckKind(p, {tkString});
  return GetPropValueRaw(Obj, p).Str;
}

void SetStrProp(TObject* Obj, const AnsiString& Name, const AnsiString& Value) {
  const TPropInfo* p = NeedProp(Obj, Name);
  CheckKind(p, {tkString});
  TPropValue v;
  v.Str = Value;
  SetPropValueRaw(Obj, p, v);
}

WideString GetWideStrProp(TObject* Obj, const AnsiString& Name) {
  const TPropInfo* p = NeedProp(Obj, Name);
  CheckKind(p, {tkWString});
  return GetPropValueRaw(Obj, p).WStr;
}

void SetWideStrProp(TObject* Obj, const AnsiString& Name, const WideString& Value) {
  const TPropInfo* p = NeedProp(Obj, Name);
  CheckKind(p, {tkWString});
  TPropValue v;
  v.WStr = Value;
  SetPropValueRaw(Obj, p, v);
}

double GetFloatProp(TObject* Obj, const AnsiString& Name) {
  const TPropInfo* p = NeedProp(Obj, Name);
  CheckKind(p, {tkFloat});
  return GetPropValueRaw(Obj, p).Float;
}

void SetFloatProp(TObject* Obj, const AnsiString& Name, double Value) {
  const TPropInfo* p = NeedProp(Obj, Name);
  CheckKind(p, {tkFloat});
  TPropValue v;
  v.Float = Value;
  SetPropValueRaw(Obj, p, v);
}

TObject* GetObjectProp(TObject* Obj, const AnsiString& Name) {
  const TPropInfo* p = NeedProp(Obj, Name);
  CheckKind(p, {tkClass});
  return GetPropValueRaw(Obj, p).Obj;
}

void SetObjectProp(TObject* Obj, const AnsiString& Name, TObject* Value) {
  const TPropInfo* p = NeedProp(Obj, Name);
  CheckKind(p, {tkClass});
  // nil passes, which is how a reference is cleared. Any other object must descend from the
  // declared class.
  if (Value && p->PropClass && !Value->InheritsFrom(p->PropClass)) throw EPropertyError(SInvalidPropertyValue);
  TPropValue v;
  v.Obj = Value;
  SetPropValueRaw(Obj, p, v);
}

Variant GetVariantProp(TObject* Obj, const AnsiString& Name) {
  const TPropInfo* p = NeedProp(Obj, Name);
  CheckKind(p, {tkVariant});
  return GetPropValueRaw(Obj, p).Var;
}

void SetVariantProp(TObject* Obj, const AnsiString& Name, const Variant& Value) {
  const TPropInfo* p = NeedProp(Obj, Name);
  CheckKind(p, {tkVariant});
  TPropValue v;
  v.Var = Value;
  SetPropValueRaw(Obj, p, v);
}

TMethod GetMethodProp(TObject* Obj, const AnsiString& Name) {
  const TPropInfo* p = NeedProp(Obj, Name);
  CheckKind(p, {tkMethod});
  return GetPropValueRaw(Obj, p).Method;
}

void SetMethodProp(TObject* Obj, const AnsiString& Name, const TMethod& Value) {
  const TPropInfo* p = NeedProp(Obj, Name);
  CheckKind(p, {tkMethod});
  // Signatures are compared by address. An unassigned method skips the test, so an event can be
  // cleared whatever signature the value carries.
  if (Value.Assigned() && Value.Signature != p->Signature) throw EPropertyError(SInvalidPropertyValue);
  TPropValue v;
  v.Method = Value;
  SetPropValueRaw(Obj, p, v);
}

AnsiString GetPropText(TObject* Obj, const AnsiString& Name) {
  const TPropInfo* p = NeedProp(Obj, Name);
  TPropValue v = GetPropValueRaw(Obj, p);
  switch (p->Kind) {
    case tkInteger: case tkInt64: {
      AnsiString ident;
      // A named value is written as its identifier, other values as a decimal number. parseInt in
      // SetPropText reads both.
      if (p->Idents && p->Idents->IntToIdent(v.Ord, ident)) return ident;
      return std::to_string(v.Ord);
    }
    case tkChar: return AnsiString(1, static_cast<char>(v.Ord));
    case tkEnumeration: return GetEnumName(p->Enum(), v.Ord);
    case tkSet: return SetToString(p->Enum(), static_cast<UInt64>(v.Ord));
    case tkFloat: return FloatText(v.Float);
    case tkString: return v.Str;
    case tkWString: return WideToAnsi(v.WStr);
    case tkClass: {
      if (!v.Obj) return "";
      if (auto* c = dynamic_cast<TComponent*>(v.Obj)) {
        // Only an independent component is shown by name. A subcomponent falls through to its
        // class name in parentheses, like an object that is no component.
        if (!c->ComponentStyle().Contains(csSubComponent)) {
          TComponent* root = LookupRootOf(Obj);
          // A component owned outside the holder's root gets its owner's name as a prefix, in the
          // form "Owner.Name". Obj is the holder by now, since NeedProp moved it. When the holder
          // has no root, any component with a named owner is qualified.
          if (c->Owner() && c->Owner() != root && !c->Owner()->Name().empty())
            return c->Owner()->Name() + "." + c->Name();
          return c->Name();
        }
      }
      return "(" + v.Obj->ClassName() + ")";
    }
    case tkMethod: return MethodName(v.Method);
    case tkVariant: return v.Var.IsEmpty() || v.Var.IsNull() ? AnsiString() : v.Var.AsString();
    default: throw EPropertyError(AnsiString("Invalid property type: ") + p->Name);
  }
}

void SetPropText(TObject* Obj, const AnsiString& Name, const AnsiString& Value) {
  TObject* holder = Obj;
  const TPropInfo* p = NeedProp(holder, Name);
  TPropValue v;
  // Tries the property's identifiers first, then an optional sign, then $ or 0x for hexadecimal:
  // "-$10" gives -16 and "0x1F" gives 31.
  auto parseInt = [&](const AnsiString& s) -> Int64 {
    AnsiString t = Trim(s);
    Int64 r = 0;
    if (p->Idents && p->Idents->IdentToInt(t, r)) return r;
    const char* b = t.data();
    const char* e = b + t.size();
    bool neg = false;
    // The sign is taken off by hand because std::from_chars accepts no plus, and no minus for an
    // unsigned result. A second sign therefore fails below.
    if (b < e && (*b == '-' || *b == '+')) neg = *b++ == '-';
    int base = 10;
    if (b < e && *b == '$') { base = 16; ++b; }
    else if (e - b > 2 && b[0] == '0' && (b[1] == 'x' || b[1] == 'X')) { base = 16; b += 2; }
    // Unsigned, so a full 64-bit hexadecimal pattern fits: $FFFFFFFFFFFFFFFF becomes -1.
    UInt64 u = 0;
    auto res = std::from_chars(b, e, u, base);
    if (b == e || res.ec != std::errc() || res.ptr != e) {
      AnsiString msg = SInvalidInteger;
      msg.replace(msg.find("%s"), 2, s);
      throw EConvertError(msg);
    }
    return neg ? -static_cast<Int64>(u) : static_cast<Int64>(u);
  };
  switch (p->Kind) {
    case tkInteger: case tkInt64: v.Ord = parseInt(Value); break;
    case tkChar:
      // Not trimmed, unlike most other kinds, because a single space is a valid character value.
      if (Value.size() != 1) throw EConvertError(SInvalidPropertyValue);
      v.Ord = static_cast<unsigned char>(Value[0]);
      break;
    case tkEnumeration: {
      int ord = GetEnumValue(p->Enum(), Trim(Value));
      if (ord < 0) throw EConvertError(SInvalidPropertyValue);
      v.Ord = ord;
      break;
    }
    case tkSet: v.Ord = static_cast<Int64>(StringToSet(p->Enum(), Value)); break;
    case tkFloat: {
      AnsiString t = Trim(Value);
      char* end = nullptr;
      v.Float = std::strtod(t.c_str(), &end);
      // strtod stops at the first character it cannot use, so anything but the closing zero there
      // is trailing text. Empty text needs its own test, since end would then point at the closing
      // zero as well.
      if (t.empty() || *end) {
        AnsiString msg = SInvalidFloat;
        msg.replace(msg.find("%s"), 2, Value);
        throw EConvertError(msg);
      }
      break;
    }
    case tkString: v.Str = Value; break;
    case tkWString: v.WStr = AnsiToWide(Value); break;
    case tkClass: {
      AnsiString t = Trim(Value);
      // Empty text and "nil" leave v.Obj null, so the write below clears the reference.
      if (!t.empty() && !SameText(t, "nil")) {
        // The search starts from the root of the holder, not of the object passed in, as the path
        // may have led into another component.
        v.Obj = FindNestedComponent(LookupRootOf(holder), t);
        if (!v.Obj) throw EPropertyError("Component '" + t + "' not found");
        if (p->PropClass && !v.Obj->InheritsFrom(p->PropClass)) throw EPropertyError(SInvalidPropertyValue);
      }
      break;
    }
    case tkMethod: {
      AnsiString t = Trim(Value);
      if (!t.empty() && !SameText(t, "nil")) {
        v.Method = MethodByName(LookupRootOf(holder), t);
        if (!v.Method.Assigned()) throw EPropertyError("Method '" + t + "' not found");
        // The handler exists but takes other parameters or returns another type than the event
        // expects.
        if (v.Method.Signature != p->Signature) throw EPropertyError(SInvalidPropertyValue);
      }
      break;
    }
    case tkVariant: v.Var = Variant(Value); break;
    default: throw EPropertyError(AnsiString("Invalid property type: ") + p->Name);
  }
  // The only write, reached after the conversion has succeeded, so text that is rejected leaves
  // the property unchanged.
  SetPropValueRaw(holder, p, v);
}

// ---------------------------------------------------------------------------
// handlers and fields

void RegisterHandlerTable(TClass Cls, std::vector<THandlerInfo> Handlers, std::vector<TFieldInfo> Fields) {
  auto& reg = Reg();
  // earlier registrations of the class come first
  if (!reg.Filling) FillPending(Cls, reg.PendingHandlers);
  // Entries are appended without a check for duplicates. FindHandler and FindField stop at the
  // first match, so within one class the earlier registration wins, the opposite of properties.
  auto& e = reg.Entries[Cls];
  for (auto& h : Handlers) e.Handlers.push_back(std::move(h));
  for (auto& f : Fields) e.Fields.push_back(std::move(f));
}

// No cache has to be dropped here, as lookups read the entries directly and run what is pending on
// the way.
void RegisterHandlerTableLater(TClass Cls, void (*Fill)()) { Reg().PendingHandlers[Cls].push_back(Fill); }

const THandlerInfo* FindHandler(TClass Cls, const AnsiString& Name) {
  // Starts at the class itself, so a descendant's handler hides an ancestor's of the same name.
  for (TClass c = Cls; c; c = c->Parent) {
    ClassEntry* e = HandlerEntry(c);
    if (!e) continue;
    for (const auto& h : e->Handlers)
      if (SameText(h.Name, Name)) return &h;
  }
  return nullptr;
}

const TFieldInfo* FindField(TClass Cls, const AnsiString& Name) {
  // An empty name matches nothing, even if a field was registered with one.
  if (Name.empty()) return nullptr;
  for (TClass c = Cls; c; c = c->Parent) {
    ClassEntry* e = HandlerEntry(c);
    if (!e) continue;
    for (const auto& f : e->Fields)
      if (SameText(f.Name, Name)) return &f;
  }
  return nullptr;
}

// Returns an unassigned method when Root is null, when the name is unknown, or when Adjust finds
// that Root is not of the declaring class.
TMethod MethodByName(TObject* Root, const AnsiString& Name) {
  TMethod m;
  if (!Root) return m;
  const THandlerInfo* h = FindHandler(Root->ClassType(), Name);
  if (!h) return m;
  // The handler's code expects a pointer to the class that declares it, which with multiple
  // inheritance can differ from Root. Data takes that adjusted pointer, while Object keeps Root so
  // that MethodName can search its class later.
  void* data = h->Adjust(Root);
  if (!data) return m;
  m.Data = data;
  m.Object = Root;
  m.Code = h->Code;
  m.Signature = h->Signature;
  return m;
}

AnsiString MethodName(const TMethod& Method) {
  if (!Method.Assigned() || !Method.Object) return "";
  for (TClass c = Method.Object->ClassType(); c; c = c->Parent) {
    ClassEntry* e = HandlerEntry(c);
    if (!e) continue;
    // Reverses MethodByName. Code and signature alone would also match a method bound to another
    // object, so the adjusted pointer must equal Data too; it is computed only when the first two
    // agree.
    for (const auto& h : e->Handlers)
      if (h.Code == Method.Code && h.Signature == Method.Signature && h.Adjust(Method.Object) == Method.Data)
        return h.Name;
  }
  return "";
}

// Frees the entries, so TPropInfo, handler and field pointers handed out earlier must not be used
// afterwards. Pending registrations are dropped without being run.
void ClearTypeInfo() {
  auto& reg = Reg();
  reg.Merged.clear();
  reg.Entries.clear();
  reg.Pending.clear();
  reg.PendingHandlers.clear();
  reg.Retired.clear();
}
