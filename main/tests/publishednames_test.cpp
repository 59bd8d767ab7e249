// Every class a window description can name, with every published name and
// default of one table (publishedtable.h), checked through the program's own
// start-up, its class registry and window descriptions: the name is found, a
// fresh component reads its default and does not write it, a value other
// than the default is read, written and read back the same (fonts included),
// and every font a class makes for itself comes back when a description sets
// it to the platform's own font.
#include "main/startup.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "main/tests/censusform.h"
#include "main/tests/publishedtable.h"
#include "platform/backend/headless/headless.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/forms.h"
#include "platform/controls/graphics.h"
#include "platform/rtl/strings.h"

std::vector<std::pair<const void*, AnsiString>>& CensusHandlerSignatures() {
  static std::vector<std::pair<const void*, AnsiString>> list;
  return list;
}

namespace {

// ---- the table ----

struct CensusRow {
  AnsiString Path;
  bool HasDefault = false;
  AnsiString Default;  // as a description writes it
  AnsiString Other;    // a value other than the default; empty: the census picks one
  bool Written = false;  // the fresh value is written (no declared default, or another one)
  int Line = 0;
};

struct CensusClass {
  AnsiString Class;    // the class the rows belong to
  AnsiString Host;     // the component a description names (Class itself for components)
  std::vector<AnsiString> Steps;  // from the host to the object: "Gutter", or "Columns[]" for a collection item
  AnsiString Context;  // the form around the component
  std::vector<CensusRow> Rows;
  int Line = 0;
};

struct CensusTable {
  std::map<AnsiString, AnsiString> Contexts;
  std::vector<CensusClass> Classes;
};

AnsiString Trim(const AnsiString& S) {
  std::size_t b = S.find_first_not_of(' '), e = S.find_last_not_of(' ');
  return b == AnsiString::npos ? AnsiString() : S.substr(b, e - b + 1);
}

// Lines: "# comment"; "context Name" followed by indented lines of the form
// around the component ("@C1" where it goes, "@C1 Path = Value" to give it
// values it needs there); "Class", "Class (context)" or "Class: Host.Path"
// ("Path[]" for the items of a collection) opening a class; indented rows
// "Name", "Name = Default", "Name = Default (written)" (a fresh component
// writes it), each optionally followed by "-> Other" ("-> -": looked up only).
CensusTable ParseTable(const char* Text) {
  CensusTable t;
  std::istringstream in(Text);
  std::string raw;
  int line = 0;
  AnsiString context;
  while (std::getline(in, raw)) {
    ++line;
    AnsiString l = raw;
    if (Trim(l).empty() || Trim(l)[0] == '#') {
      context.clear();
      continue;
    }
    if (l[0] == ' ') {
      if (!context.empty()) {
        t.Contexts[context] += l.substr(2) + "\n";
        continue;
      }
      if (t.Classes.empty()) throw Exception("row before a class on line " + std::to_string(line));
      CensusRow r;
      r.Line = line;
      AnsiString s = Trim(l);
      std::size_t arrow = s.find(" -> ");
      if (arrow != AnsiString::npos) {
        r.Other = Trim(s.substr(arrow + 4));
        s = Trim(s.substr(0, arrow));
      }
      if (s.size() > 10 && s.substr(s.size() - 9) == "(written)") {
        r.Written = true;
        s = Trim(s.substr(0, s.size() - 9));
      }
      std::size_t eq = s.find(" = ");
      if (eq != AnsiString::npos) {
        r.HasDefault = true;
        r.Default = Trim(s.substr(eq + 3));
        s = Trim(s.substr(0, eq));
      }
      r.Path = s;
      t.Classes.back().Rows.push_back(r);
      continue;
    }
    if (l.substr(0, 8) == "context ") {
      context = Trim(l.substr(8));
      t.Contexts[context];
      continue;
    }
    CensusClass c;
    c.Line = line;
    AnsiString s = Trim(l);
    std::size_t paren = s.find(" (");
    if (paren != AnsiString::npos) {
      c.Context = s.substr(paren + 2, s.find(')', paren) - paren - 2);
      s = Trim(s.substr(0, paren));
    }
    std::size_t colon = s.find(": ");
    if (colon != AnsiString::npos) {
      c.Class = s.substr(0, colon);
      AnsiString host = s.substr(colon + 2);
      std::size_t dot = host.find('.');
      c.Host = host.substr(0, dot);
      while (dot != AnsiString::npos) {
        std::size_t next = host.find('.', dot + 1);
        AnsiString step = host.substr(dot + 1, next == AnsiString::npos ? AnsiString::npos : next - dot - 1);
        // a sub-object path ("A.B") stays one step unless it ends a collection
        if (!c.Steps.empty() && c.Steps.back().find("[]") == AnsiString::npos)
          c.Steps.back() += "." + step;
        else
          c.Steps.push_back(step);
        dot = next;
      }
    } else {
      c.Class = c.Host = s;
    }
    t.Classes.push_back(c);
  }
  return t;
}

// ---- the form the descriptions are of ----

void RegisterCensusForm() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClass(TCensusForm::StaticClass());
  THandlerBuilder<TCensusForm> h;
  AddCensusHandlers(h);
  AddKxCensusHandlers(h);
  RegisterHandlerTable(TCensusForm::StaticClass(), std::move(h.FHandlers), std::move(h.FFields));
}

AnsiString HandlerFor(const TPropInfo* Info) {
  for (const auto& [sig, name] : CensusHandlerSignatures())
    if (sig == Info->Signature) return name;
  return "";
}

// The components every description holds besides the one it is about, for
// references to point at.
const char* const kCompanions =
    "  object Panel1: TPanel\n  end\n"
    "  object Images1: TImageList\n  end\n"
    "  object Menu1: TPopupMenu\n  end\n"
    "  object Table1: TADOTable\n  end\n"
    "  object Source1: TDataSource\n    DataSet = Table1\n  end\n"
    "  object Rules1: TTxtRules\n  end\n"
    "  object Search1: TTxtEditSearch\n  end\n"
    "  object Editor1: TTxtEdit\n  end\n"
    "  object StyleController1: TuxEditStyleController\n  end\n"
    "  object Repository1: TuxEditRepository\n"
    "    object RepositoryText1: TuxEditRepositoryTextItem\n    end\n"
    "  end\n";

// The lines inside C1 that give the object of Steps the entry Line.
AnsiString BodyOf(const std::vector<AnsiString>& Steps, std::size_t At, const AnsiString& Line, const AnsiString& Pad) {
  if (At == Steps.size()) return Line.empty() ? AnsiString() : Pad + Line + "\n";
  const AnsiString& step = Steps[At];
  if (step.size() > 2 && step.substr(step.size() - 2) == "[]") {
    return Pad + step.substr(0, step.size() - 2) + " = <\n" + Pad + "  item\n" +
           BodyOf(Steps, At + 1, Line, Pad + "    ") + Pad + "  end>\n";
  }
  return BodyOf(Steps, At + 1, Line.empty() ? Line : step + "." + Line, Pad);
}

AnsiString Describe(const CensusTable& T, const CensusClass& C, const AnsiString& Line) {
  AnsiString body = BodyOf(C.Steps, 0, Line, "    ");
  AnsiString comp = "  object C1: " + C.Host + "\n";
  AnsiString around = kCompanions;
  if (!C.Context.empty()) {
    auto it = T.Contexts.find(C.Context);
    if (it == T.Contexts.end()) throw Exception("no context " + C.Context);
    around += it->second;
  }
  std::size_t at = around.find("@C1");
  if (at == AnsiString::npos) return "object Census1: TCensusForm\n" + around + comp + body + "  end\nend\n";
  // the component inside its host, with the values it needs there
  std::size_t lineStart = around.rfind('\n', at) + 1, lineEnd = around.find('\n', at);
  AnsiString pad = around.substr(lineStart, at - lineStart);
  AnsiString needs = Trim(around.substr(at + 3, lineEnd - at - 3));
  AnsiString inner = pad + "object C1: " + C.Host + "\n";
  for (std::size_t p = 0; !needs.empty();) {
    std::size_t semi = needs.find(';', p);
    inner += pad + "  " + Trim(needs.substr(p, semi - p)) + "\n";
    if (semi == AnsiString::npos) break;
    p = semi + 1;
  }
  std::istringstream lines(body);
  std::string bl;
  while (std::getline(lines, bl)) inner += pad + AnsiString(bl).substr(2) + "\n";
  inner += pad + "end\n";
  return "object Census1: TCensusForm\n" + around.substr(0, lineStart) + inner + around.substr(lineEnd + 1) + "end\n";
}

// The object the rows of C are about, inside component Comp.
TObject* TargetOf(const CensusClass& C, TComponent* Comp) {
  TObject* o = Comp;
  for (const AnsiString& step : C.Steps) {
    if (!o) return nullptr;
    if (step.size() > 2 && step.substr(step.size() - 2) == "[]") {
      auto* coll = dynamic_cast<TCollection*>(GetObjectProp(o, step.substr(0, step.size() - 2)));
      o = coll && coll->Count() > 0 ? coll->Items(0) : nullptr;
    } else {
      o = GetObjectProp(o, step);
    }
  }
  return o;
}

// The indentation of the entries of C's object inside the written text of the
// component, and the part of the text that is that component's.
AnsiString BlockOfC1(const AnsiString& Text, AnsiString& Pad) {
  std::size_t at = Text.find("object C1: ");
  if (at == AnsiString::npos) return "";
  std::size_t lineStart = Text.rfind('\n', at) + 1;
  AnsiString pad = Text.substr(lineStart, at - lineStart);
  std::size_t end = Text.find("\n" + pad + "end\n", at);
  Pad = pad + "  ";
  return Text.substr(lineStart, end == AnsiString::npos ? AnsiString::npos : end - lineStart + 1);
}

bool IsWritten(const CensusClass& C, const AnsiString& Text, const AnsiString& Name) {
  AnsiString pad;
  AnsiString block = BlockOfC1(Text, pad);
  AnsiString prefix;
  for (const AnsiString& step : C.Steps) {
    if (step.size() > 2 && step.substr(step.size() - 2) == "[]") {
      pad += "    ";
      prefix.clear();
    } else {
      prefix += step + ".";
    }
  }
  // "Font." stands for any entry of the font; a name for its own entry
  const AnsiString entry = Name.back() == '.' ? Name : Name + " =";
  return block.find("\n" + pad + prefix + entry) != AnsiString::npos;
}

AnsiString Quoted(const AnsiString& S) {
  AnsiString q = "'";
  for (char ch : S) q += ch == '\'' ? AnsiString("''") : AnsiString(1, ch);
  return q + "'";
}

// A value, as a description writes it, that differs from the one Target holds.
AnsiString OtherValue(TObject* Target, const AnsiString& Path, TComponent* Form, TComponent* Self) {
  TObject* holder = Target;
  const TPropInfo* info = ResolvePropPath(holder, Path);
  const AnsiString now = GetPropText(Target, Path);
  switch (info->Kind) {
    case tkMethod:
      return HandlerFor(info);
    case tkEnumeration: {
      const TEnumInfo* e = info->Enum();
      for (const AnsiString& n : e->Names)
        if (!SameText(n, now)) return n;
      return "";
    }
    case tkSet: {
      const TEnumInfo* e = info->Enum();
      UInt64 mask = StringToSet(e, now);
      UInt64 other = mask & 1 ? mask & ~UInt64{1} : mask | 1;
      AnsiString s = SetToString(e, other);
      for (std::size_t c = 0; (c = s.find(',', c)) != AnsiString::npos; c += 2) s.replace(c, 1, ", ");
      return s;
    }
    case tkInteger:
    case tkInt64: {
      if (info->Idents) {
        for (const char* name : {"clRed", "clBlue", "crHandPoint", "crCross", "GB2312_CHARSET", "ANSI_CHARSET"}) {
          Int64 v;
          if (info->Idents->IdentToInt(name, v) && !SameText(name, now)) return name;
        }
      }
      return std::to_string(StrToInt64(now) + 1);
    }
    case tkChar:
      return now == "x" ? "'y'" : "'x'";
    case tkFloat:
      return std::to_string(static_cast<long long>(GetFloatProp(holder, info->Name)) + 2);
    case tkString:
    case tkWString:
      return Quoted(now == "Census" ? "Census2" : "Census");
    case tkVariant:
      return now == "7" ? "8" : "7";
    case tkClass: {
      for (int i = 0; i < Form->ComponentCount(); ++i) {
        TComponent* c = Form->Components(i);
        if (c != Self && c->ClassType()->InheritsFrom(info->PropClass) && !SameText(c->Name(), now)) return c->Name();
      }
      return "";
    }
    default:
      return "";
  }
}

// What reading Value gives back as text.
AnsiString AsRead(AnsiString Value) {
  if (Value.size() >= 2 && Value.front() == '\'' && Value.back() == '\'') {
    Value = Value.substr(1, Value.size() - 2);
    for (std::size_t q = 0; (q = Value.find("''", q)) != AnsiString::npos; ++q) Value.erase(q, 1);
  }
  if (!Value.empty() && Value.front() == '[')
    for (std::size_t c; (c = Value.find(", ")) != AnsiString::npos;) Value.erase(c + 1, 1);
  return Value;
}

bool IsObjectProp(TObject* Target, const AnsiString& Path) {
  TObject* holder = Target;
  const TPropInfo* info = ResolvePropPath(holder, Path);
  if (info->Kind != tkClass) return false;
  TObject* value = GetObjectProp(holder, info->Name);
  return value && !(dynamic_cast<TComponent*>(value) &&
                    !static_cast<TComponent*>(value)->ComponentStyle().Contains(csSubComponent));
}

std::unique_ptr<TComponent> Read(const AnsiString& Text) {
  return std::unique_ptr<TComponent>(ReadComponentFromText(Text, nullptr));
}

// The component the description is about, wherever its host keeps it.
TComponent* FindC1(TComponent* Root) {
  if (TComponent* c = Root->FindComponent("C1")) return c;
  for (int i = 0; i < Root->ComponentCount(); ++i)
    if (TComponent* c = FindC1(Root->Components(i))) return c;
  return nullptr;
}

// A value as text; a reference without the name of the form read a second
// time (a reader gives it another name while the first is still there).
AnsiString TextOf(TObject* Target, const AnsiString& Path) {
  AnsiString t = GetPropText(Target, Path);
  if (t.substr(0, 7) == "Census1" && t.find('.') != AnsiString::npos) t = t.substr(t.find('.') + 1);
  return t;
}

// The rows of one class.
void CheckClass(const CensusTable& T, const CensusClass& C) {
  SCOPED_TRACE(testing::Message() << C.Class << " (line " << C.Line << ")");
  ASSERT_NE(GetClass(C.Host), nullptr) << "no class " << C.Host << " is registered";
  std::unique_ptr<TComponent> fresh;
  try {
    fresh = Read(Describe(T, C, ""));
  } catch (const Exception& E) {
    FAIL() << "a description naming it does not load: " << E.Message;
  }
  TComponent* freshC1 = FindC1(fresh.get());
  ASSERT_NE(freshC1, nullptr) << WriteComponentToText(fresh.get());
  TObject* freshTarget = TargetOf(C, freshC1);
  ASSERT_NE(freshTarget, nullptr) << "no object at the host's path";
  EXPECT_EQ(freshTarget->ClassName(), C.Class) << "the object at the host's path";
  const AnsiString freshText = WriteComponentToText(fresh.get());

  for (const CensusRow& r : C.Rows) {
    SCOPED_TRACE(testing::Message() << C.Class << "." << r.Path << " (line " << r.Line << ")");
    // the name is published
    const TPropInfo* info = nullptr;
    try {
      TObject* holder = freshTarget;
      info = ResolvePropPath(holder, r.Path);
    } catch (const Exception& E) {
      ADD_FAILURE() << E.Message;
      continue;
    }
    const bool object = IsObjectProp(freshTarget, r.Path);
    if (object && r.Default == "*") continue;
    // the fresh value, and whether it is written
    if (r.HasDefault) {
      EXPECT_EQ(GetPropText(freshTarget, r.Path), AsRead(r.Default)) << "the fresh value";
      AnsiString stored = r.Path;
      if (!info->StoredConst && !info->StoredFn && r.Path.find('.') != AnsiString::npos)
        stored = r.Path.substr(0, r.Path.rfind('.') + 1);  // written under another name, as Font.Size is
      EXPECT_EQ(IsWritten(C, freshText, stored), r.Written) << (r.Written ? "not written" : "written") << " fresh:\n"
                                                            << BlockOfC1(freshText, stored);
    }
    if (info->ReadOnly()) {
      EXPECT_FALSE(IsWritten(C, freshText, r.Path)) << "a read-only name is written";
      continue;
    }
    // another value is read, written and read back ("-": the name is only
    // looked up, its value needs others the table does not give)
    if (r.Other == "-") continue;
    const AnsiString other = r.Other.empty() ? OtherValue(freshTarget, r.Path, fresh.get(), freshC1) : r.Other;
    if (other.empty()) {
      ADD_FAILURE() << "no other value to give it";
      continue;
    }
    std::unique_ptr<TComponent> set;
    try {
      set = Read(Describe(T, C, r.Path + " = " + other));
    } catch (const Exception& E) {
      ADD_FAILURE() << "does not load with " << other << ": " << E.Message;
      continue;
    }
    TObject* target = TargetOf(C, FindC1(set.get()));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(TextOf(target, r.Path), AsRead(other)) << "read";
    const AnsiString written = WriteComponentToText(set.get());
    set.reset();
    std::unique_ptr<TComponent> again;
    try {
      again = Read(written);
    } catch (const Exception& E) {
      ADD_FAILURE() << "what it wrote does not load: " << E.Message << "\n" << written;
      continue;
    }
    target = TargetOf(C, FindC1(again.get()));
    ASSERT_NE(target, nullptr);
    AnsiString pad;
    EXPECT_EQ(TextOf(target, r.Path), AsRead(other)) << "read back from\n" << BlockOfC1(written, pad);
  }
}

// Paths of the fonts of Obj (through its owned objects, not through
// references to other components).
void FontPaths(TObject* Obj, const AnsiString& Prefix, int Depth, std::vector<AnsiString>& Out) {
  if (Depth > 3) return;
  for (const TPropInfo* p : GetPropList(Obj->ClassType())) {
    if (p->Kind != tkClass || !p->Get) continue;
    TObject* value = GetPropValueRaw(Obj, p).Obj;
    if (!value) continue;
    if (auto* comp = dynamic_cast<TComponent*>(value); comp && !comp->ComponentStyle().Contains(csSubComponent)) continue;
    if (dynamic_cast<TFont*>(value)) {
      Out.push_back(Prefix + p->Name);
    } else if (!dynamic_cast<TCollection*>(value)) {
      FontPaths(value, Prefix + p->Name + ".", Depth + 1, Out);
    }
  }
}

// Each font the object of C makes for itself other than the platform's comes
// back when a description gives it the platform's values.
void CheckFonts(const CensusTable& T, const CensusClass& C) {
  std::unique_ptr<TComponent> fresh;
  try {
    fresh = Read(Describe(T, C, ""));
  } catch (const Exception&) {
    return;  // the class's rows tell already
  }
  TObject* target = TargetOf(C, FindC1(fresh.get()));
  if (!target) return;
  std::vector<AnsiString> fonts;
  FontPaths(target, "", 0, fonts);
  TFont platform;
  for (const AnsiString& f : fonts) {
    // (not the pitch: the text editor makes every font it is given fixed-pitch)
    for (const char* sub : {"Name", "Height", "Color", "Style", "Charset"}) {
      const AnsiString path = f + "." + sub;
      const AnsiString want = GetPropText(&platform, sub);
      if (GetPropText(target, path) == want) continue;
      SCOPED_TRACE(testing::Message() << C.Class << "." << path << " = " << want);
      AnsiString value = want;
      if (AnsiString(sub) == "Name") value = Quoted(want);
      std::unique_ptr<TComponent> set;
      try {
        set = Read(Describe(T, C, path + " = " + value));
      } catch (const Exception& E) {
        ADD_FAILURE() << "does not load: " << E.Message;
        continue;
      }
      ASSERT_EQ(GetPropText(TargetOf(C, FindC1(set.get())), path), want) << "read";
      const AnsiString written = WriteComponentToText(set.get());
      set.reset();
      std::unique_ptr<TComponent> again = Read(written);
      EXPECT_EQ(GetPropText(TargetOf(C, FindC1(again.get())), path), want) << "read back from\n" << written;
    }
  }
}

TEST(PublishedNames, EveryNameOfTheTableIsFoundReadAndWrittenAgainstItsDefault) {
  HeadlessBackend::Install();
  InitProgram();
  RegisterCensusForm();
  const CensusTable table = ParseTable(kPublishedTable);
  EXPECT_GT(table.Classes.size(), 100u);
  for (const CensusClass& c : table.Classes) {
    try {
      CheckClass(table, c);
      CheckFonts(table, c);
    } catch (const Exception& E) {
      ADD_FAILURE() << c.Class << " (line " << c.Line << "): " << E.Message;
    }
  }
  FinalizeProgram();
}


}  // namespace
