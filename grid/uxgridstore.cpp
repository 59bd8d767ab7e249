/*
 * Turns a tree of objects into ini sections and back. Storing erases the root's old sections, then
 * StoreObject walks down the tree and writes the stored properties as text. Restoring has two
 * phases: PlanObject reads, converts and checks the values into a list, creating missing children
 * on the way, and only then does uxRestoreFromIni set the values from that list. If planning
 * throws, the children it created are deleted again. The file and stream functions run the same
 * two functions over a TMemIniFile.
 */
#include "grid/uxgridstore.h"

#include <functional>
#include <vector>

#include "framework/uxstorage.h"
#include "platform/rtl/files.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strings.h"

const char* const uxStoreMarker = "Penvarro settings 1";

namespace {

const char* const kMarkerKey = "Store";
const char* const kClassKey = "ClassName";

IuxStoredObject* StoredOf(TObject* Object) { return dynamic_cast<IuxStoredObject*>(Object); }

[[noreturn]] void Fail(const AnsiString& Message) { throw EuxStoreError(Message); }

// The kind of the value is not written. Empty and Null both become an empty text, and TextToValue
// later takes the kind from the property's current value.
AnsiString ValueToText(const Variant& V) {
  if (V.Type() == varBoolean) return V.AsBoolean() ? "TRUE" : "FALSE";
  if (V.IsEmpty() || V.IsNull()) return AnsiString();
  return V.AsString();
}

// Text read from the store, converted to the kind of the property's current value.
Variant TextToValue(const AnsiString& Text, Word Kind, const AnsiString& Where) {
  // Fail throws, so Bad never returns a value; its Variant result type only lets each case write
  // "return Bad()".
  auto Bad = [&]() -> Variant {
    Fail("Invalid value \"" + Text + "\" of " + Where + " in the settings store: " + VarTypeAsText(Kind) +
         " expected");
  };
  // A property whose current value is Empty or Null gives no type to convert to, so its text is
  // taken as it stands, like a string.
  switch (Kind) {
    case varEmpty:
    case varNull:
    case varString:
    case varOleStr:
      return Variant(Text);
    case varBoolean: {
      const AnsiString U = UpperCase(Text);
      if (U != "TRUE" && U != "FALSE") return Bad();
      return Variant(uxStrToBoolean(Text));
    }
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord: {
      Integer I = 0;
      if (!TryStrToInt(Text, I)) return Bad();
      return VarAsType(Variant(int(I)), Kind);
    }
    case varInt64: {
      Int64 I = 0;
      if (!TryStrToInt64(Text, I)) return Bad();
      return Variant(I);
    }
    case varSingle:
    case varDouble:
    case varCurrency: {
      double D = 0;
      if (!TryStrToFloat(Text, D)) return Bad();
      return VarAsType(Variant(D), Kind);
    }
    default:
      return Bad();
  }
}

// A child's name in the store: its own object name, or the name its parent
// lists it under when the object names itself with an empty text.
AnsiString ChildName(TStrings* Children, int Index) {
  IuxStoredObject* S = StoredOf(Children->Objects(Index));
  const AnsiString Own = S ? S->GetObjectName() : AnsiString();
  return Own.empty() ? Children->Strings(Index) : Own;
}

// A slash separates the levels of a section path and brackets enclose a section header in an ini
// file, so a name holding one could not be read back as the same path. StoreObject raises for such
// a name, while PlanObject skips the section.
bool ValidName(const AnsiString& Name) {
  return !Name.empty() && Name.find('/') == AnsiString::npos && Name.find('[') == AnsiString::npos &&
         Name.find(']') == AnsiString::npos;
}

// A child its parent lists without being a stored object itself (a holder of
// other children, such as a summary group) still gets its section, so that a
// restore creates it before the children that go into it.
void StoreObject(TObject* Object, const AnsiString& Section, TCustomIniFile* Ini, bool Root) {
  IuxStoredObject* S = StoredOf(Object);
  if (!S && Root) return;
  if (Root)
    Ini->WriteString(Section, kMarkerKey, uxStoreMarker);
  else
    Ini->WriteString(Section, kClassKey, Object->ClassName());
  // An object without the stored interface ends here with just its class name: its children, if it
  // has any, are not visited.
  if (!S) return;
  TStringList Names;
  if (S->GetStoredProperties(&Names))
    for (int I = 0; I < Names.Count(); ++I) {
      Variant V;
      S->GetStoredPropertyValue(Names.Strings(I), V);
      Ini->WriteString(Section, Names.Strings(I), ValueToText(V));
    }
  if (auto* P = dynamic_cast<IuxStoredParent*>(Object)) {
    TStringList Children;
    P->GetStoredChildren(&Children);
    for (int I = 0; I < Children.Count(); ++I) {
      TObject* Child = Children.Objects(I);
      if (!Child) continue;
      const AnsiString Name = ChildName(&Children, I);
      if (!ValidName(Name)) Fail("A stored object cannot be named \"" + Name + "\"");
      // The path grows by one name for each level: child "Column2" of section "Grid1" goes to
      // "Grid1/Column2".
      StoreObject(Child, Section + "/" + Name, Ini, false);
    }
  }
}

// What a restore will set, worked out before anything is set.
struct TPlannedObject {
  IuxStoredObject* Object;
  std::vector<std::pair<AnsiString, Variant>> Values;
};
// The parent is kept with the child because the parent has to delete it if planning fails.
struct TCreatedChild {
  IuxStoredParent* Parent;
  TObject* Child;
};

// Works depth first, so a parent stands before its children in Plan. Missing children have to be
// created during planning, since only an existing object can name its properties and check their
// values.
void PlanObject(TObject* Object, const AnsiString& Section, TCustomIniFile* Ini, TStrings* Sections,
                std::vector<TPlannedObject>& Plan, std::vector<TCreatedChild>& Created) {
  IuxStoredObject* S = StoredOf(Object);
  if (!S) return;
  TPlannedObject P{S, {}};
  TStringList Names, Keys;
  S->GetStoredProperties(&Names);
  Ini->ReadSection(Section, &Keys);
  // The loop runs over the keys in the store, not over the object's properties: a property the
  // store does not mention keeps its current value.
  for (int I = 0; I < Keys.Count(); ++I) {
    const int N = Names.IndexOf(Keys.Strings(I));
    if (N < 0 && !S->IsRestoredProperty(Keys.Strings(I))) continue;  // not a property of the object: ignored
    const AnsiString Name = N >= 0 ? Names.Strings(N) : Keys.Strings(I);
    Variant Current;
    S->GetStoredPropertyValue(Name, Current);
    const AnsiString Where = "\"" + Name + "\" of \"" + Section + "\"";
    const AnsiString Text = Ini->ReadString(Section, Keys.Strings(I), "");
    Variant V;
    try {
      V = TextToValue(Text, Current.Type(), Where);
    } catch (const EuxStoreError&) {
      if (!S->TakesStoredText(Name)) throw;
      V = Variant(Text);
    }
    // Also runs for text taken through TakesStoredText. A refusal thrown here comes before any
    // value of the whole tree has been set.
    S->CheckStoredPropertyValue(Name, V);
    P.Values.emplace_back(Name, V);
  }
  Plan.push_back(std::move(P));
  auto* Parent = dynamic_cast<IuxStoredParent*>(Object);
  if (!Parent) return;
  TStringList Existing;
  Parent->GetStoredChildren(&Existing);
  // For section "Grid1" the prefix is "GRID1/": "Grid1/Column2" leaves the name "Column2", while
  // "Grid1/A/B" leaves "A/B", which ValidName rejects here and which is reached when "Grid1/A" is
  // planned.
  const AnsiString Prefix = UpperCase(Section + "/");
  for (int I = 0; I < Sections->Count(); ++I) {
    const AnsiString Full = Sections->Strings(I);
    if (UpperCase(Full.substr(0, Prefix.size())) != Prefix) continue;
    const AnsiString Name = Full.substr(Prefix.size());
    if (!ValidName(Name)) continue;  // deeper down, or no name
    TObject* Child = nullptr;
    for (int J = 0; J < Existing.Count() && !Child; ++J)
      if (Existing.Objects(J) && SameText(ChildName(&Existing, J), Name)) Child = Existing.Objects(J);
    if (!Child) {
      Child = Parent->CreateStoredObjectEx(Name, Ini->ReadString(Full, kClassKey, ""));
      // The sections below a child that could not be made are passed over with it, since they are
      // reached only through it.
      if (!Child) continue;
      // Recorded before the recursion, so that a failure further down still deletes this child.
      Created.push_back({Parent, Child});
    }
    PlanObject(Child, Full, Ini, Sections, Plan, Created);
  }
}

}  // namespace

void uxStoreToIni(TObject* Object, TCustomIniFile* Ini) {
  IuxStoredObject* S = StoredOf(Object);
  if (!S) Fail("The object cannot be stored in the settings store");
  const AnsiString Root = S->GetObjectName();
  if (!ValidName(Root)) Fail("A stored object cannot be named \"" + Root + "\"");
  TStringList Sections;
  Ini->ReadSections(&Sections);
  const AnsiString Prefix = UpperCase(Root + "/");
  // Old sections must go first, or children that no longer exist would be created again by a
  // restore. The slash in the prefix protects similar names: root "Grid1" erases "Grid1/Column2"
  // but not "Grid10".
  for (int I = 0; I < Sections.Count(); ++I) {
    const AnsiString U = UpperCase(Sections.Strings(I));
    if (U == UpperCase(Root) || U.substr(0, Prefix.size()) == Prefix) Ini->EraseSection(Sections.Strings(I));
  }
  StoreObject(Object, Root, Ini, true);
}

void uxRestoreFromIni(TObject* Object, TCustomIniFile* Ini) {
  IuxStoredObject* S = StoredOf(Object);
  if (!S) Fail("The object cannot be restored from the settings store");
  const AnsiString Root = S->GetObjectName();
  if (!Ini->SectionExists(Root)) Fail("The settings store holds no settings of \"" + Root + "\"");
  if (Ini->ReadString(Root, kMarkerKey, "") != uxStoreMarker)
    Fail("The settings of \"" + Root + "\" were not written by this program's settings store");
  TStringList Sections;
  Ini->ReadSections(&Sections);
  std::vector<TPlannedObject> Plan;
  std::vector<TCreatedChild> Created;
  // Created children are deleted in reverse order, so one made below another goes before its
  // parent does.
  try {
    PlanObject(Object, Root, Ini, &Sections, Plan, Created);
  } catch (...) {
    // Children made for the store go again: the objects stay as they were.
    for (auto It = Created.rbegin(); It != Created.rend(); ++It) It->Parent->DeleteStoredObject(It->Child);
    throw;
  }
  // Three separate passes: every planned object is prepared before the first value is set, and
  // every value is set before the first AfterRestoring runs, which may therefore rely on the other
  // objects' restored values.
  for (TPlannedObject& P : Plan) P.Object->BeforeRestoring();
  for (TPlannedObject& P : Plan)
    for (auto& [Name, Value] : P.Values) P.Object->SetStoredPropertyValue(Name, Value);
  for (TPlannedObject& P : Plan) P.Object->AfterRestoring();
}

void uxStoreToIniFile(TObject* Object, const AnsiString& FileName) {
  TMemIniFile Ini(FileName);
  uxStoreToIni(Object, &Ini);
  // Reached only when storing succeeded; if uxStoreToIni throws, no update of the file is
  // requested.
  Ini.UpdateFile();
}

void uxRestoreFromIniFile(TObject* Object, const AnsiString& FileName) {
  if (!FileExists(FileName)) Fail("The settings file \"" + FileName + "\" does not exist");
  TMemIniFile Ini(FileName);
  uxRestoreFromIni(Object, &Ini);
}

void uxStoreToStream(TObject* Object, TStream* Stream) {
  TMemIniFile Ini("");
  uxStoreToIni(Object, &Ini);
  TStringList Lines;
  Ini.GetStrings(&Lines);
  const AnsiString Text = Lines.Text();
  // Neither a length nor an end mark is written, which is why restoring takes everything up to the
  // end of the stream.
  Stream->WriteBuffer(Text.data(), LongInt(Text.size()));
}

void uxRestoreFromStream(TObject* Object, TStream* Stream) {
  const Int64 Left = Stream->Size() - Stream->Position();
  AnsiString Text(std::size_t(Left > 0 ? Left : 0), '\0');
  if (Left > 0) Stream->ReadBuffer(Text.data(), LongInt(Left));
  // Ini text holds no zero character, so binary data is refused before it is parsed.
  if (Text.find('\0') != AnsiString::npos) Fail("The settings stream is not a settings store");
  TStringList Lines;
  Lines.SetText(Text);
  TMemIniFile Ini("");
  Ini.SetStrings(&Lines);
  uxRestoreFromIni(Object, &Ini);
}
