// Published values that must outlive the making of the control's window: for
// each registered control class of a library and each published value it
// has (following its persistent sub-objects, such as Properties and Style),
// a value other than the fresh one is
//  (a) set in code before the window exists, then the control is parented and
//      shown, and
//  (b) read from a window description, then shown;
// each time it reads the same before and after the window is made, is
// written back, and reads the same again from what was written once shown.
// A fresh control, shown, writes none of these values.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/classes.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/forms.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"

// The root of the descriptions: a form that any description can name.
class TWindowValuesForm : public TForm {
  PV_CLASS(TWindowValuesForm, TForm)
 public:
  explicit TWindowValuesForm(TComponent* AOwner) : TForm(AOwner, 0) {}
};

inline void RegisterWindowValuesForm() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClass(TWindowValuesForm::StaticClass());
}

// A value left out of the check, with the reason. Class "*" stands for every
// class; Path is the whole dotted path. OnlyFresh: a value always written (one
// declared without a default), left out only of the check that a fresh one
// writes nothing; what is given it is checked as any other.
struct TWindowValueExemption {
  const char* Class;
  const char* Path;
  const char* Reason;
  bool OnlyFresh = false;
};

namespace window_values {

struct TValuePath {
  AnsiString Path;
  const TPropInfo* Info;
};

// The writable, stored values of Obj and of its persistent sub-objects (not
// components or lists; of a collection its own values, not those of its
// items, which have no fixed path).
inline void CollectValuePaths(TObject* Obj, const AnsiString& Prefix, std::vector<TValuePath>& Out, int Depth = 0) {
  for (const TPropInfo* P : GetPropList(Obj->ClassType())) {
    if (P->Kind == tkMethod) continue;
    if (P->Kind == tkClass) {
      if (Depth >= 3 || !P->PropClass || P->PropClass->InheritsFrom(TComponent::StaticClass())) continue;
      TObject* Sub = GetObjectProp(Obj, P->Name);
      if (!Sub || dynamic_cast<TComponent*>(Sub) || dynamic_cast<TStrings*>(Sub)) continue;
      CollectValuePaths(Sub, Prefix + P->Name + ".", Out, Depth + 1);
      continue;
    }
    if (P->ReadOnly() || (!P->StoredFn && !P->StoredConst)) continue;
    Out.push_back({Prefix + P->Name, P});
  }
}

// Values of the property other than its current one, as text for
// SetPropText, the likeliest first.
inline std::vector<AnsiString> OtherValues(TObject* Obj, const TPropInfo* P) {
  TPropValue V = GetPropValueRaw(Obj, P);
  switch (P->Kind) {
    case tkEnumeration: {
      std::vector<AnsiString> Out;
      if (const TEnumInfo* E = P->Enum())
        for (int I = 1; I < E->Count(); ++I) Out.push_back(E->NameOf((V.Ord + I) % E->Count()));
      return Out;
    }
    case tkSet:
      return {"[" + SetToString(P->Enum(), static_cast<UInt64>(V.Ord) ^ 1u, false) + "]",
              "[" + SetToString(P->Enum(), static_cast<UInt64>(V.Ord) ^ 2u, false) + "]"};
    case tkInteger:
    case tkInt64:
      return {IntToStr(V.Ord + 1), IntToStr(V.Ord - 1), IntToStr(V.Ord + 10)};
    case tkChar:
      return {V.Ord == 'x' ? "y" : "x"};
    case tkFloat:
      return {FloatToStr(V.Float + 1), FloatToStr(V.Float + 0.25), FloatToStr(V.Float - 1)};
    default:
      return {"7"};  // strings, wide strings and variants
  }
}

// The line of a window description that gives Path the value Text.
inline AnsiString DescriptionLine(const TPropInfo* P, const AnsiString& Path, const AnsiString& Text) {
  const bool Quoted = P->Kind == tkString || P->Kind == tkWString || P->Kind == tkChar ||
                      P->Kind == tkVariant;
  return Path + " = " + (Quoted ? "'" + Text + "'" : Text);
}

// The block of the object named C1 in Written, from its "object C1: " line
// to its own "end", and the indentation of that line.
inline AnsiString C1Part(const AnsiString& Written, std::size_t* Indent = nullptr) {
  std::size_t At = Written.find("object C1: ");
  if (At == AnsiString::npos) return AnsiString();
  const std::size_t LineStart = Written.rfind('\n', At) == AnsiString::npos ? 0 : Written.rfind('\n', At) + 1;
  const std::size_t Depth = At - LineStart;
  if (Indent) *Indent = Depth;
  const AnsiString End = "\n" + AnsiString(Depth, ' ') + "end\n";
  const std::size_t Stop = Written.find(End, At);
  return Written.substr(LineStart, Stop == AnsiString::npos ? AnsiString::npos : Stop + End.size() - LineStart);
}

// The line of C1's own block that starts with Path's assignment, or npos.
inline std::size_t PathAt(const AnsiString& C1, std::size_t Indent, const AnsiString& Path) {
  return C1.find("\n" + AnsiString(Indent + 2, ' ') + Path + " = ");
}

inline bool WritesPath(const AnsiString& Written, const AnsiString& Path) {
  std::size_t Indent = 0;
  const AnsiString C1 = C1Part(Written, &Indent);
  return PathAt(C1, Indent, Path) != AnsiString::npos;
}

// The line of Written that gives Path its value.
inline AnsiString WrittenLine(const AnsiString& Written, const AnsiString& Path) {
  std::size_t Indent = 0;
  const AnsiString C1 = C1Part(Written, &Indent);
  std::size_t At = PathAt(C1, Indent, Path);
  if (At == AnsiString::npos) return AnsiString();
  At += Indent + 3;
  return C1.substr(At, C1.find('\n', At) - At);
}

// Written with Line added as the last of C1's own values (after the values
// it holds already, so that it is the one read, before its children).
inline AnsiString WithC1Line(const AnsiString& Written, const AnsiString& Line) {
  std::size_t Indent = 0;
  const AnsiString C1 = C1Part(Written, &Indent);
  if (C1.empty()) return Written;
  const std::size_t Start = Written.find(C1);
  const AnsiString Own = AnsiString(Indent + 2, ' ');
  std::size_t Stop = C1.size() - Indent - 4;  // its "end"
  for (std::size_t At = C1.find('\n'); At != AnsiString::npos && At + 1 < C1.size(); At = C1.find('\n', At + 1)) {
    const AnsiString Rest = C1.substr(At + 1, Own.size() + 7);
    if (Rest == Own + "object " || Rest == Own + "inline ") {
      Stop = At + 1;
      break;
    }
  }
  return Written.substr(0, Start + Stop) + Own + Line + "\n" + Written.substr(Start + Stop);
}

}  // namespace window_values

// A class checked inside its host: Make builds the host on the form and an
// object of the class in it, named C1, calling Set (when given) on the object
// before it is placed in the host wherever the host lets it be made apart.
// The description of case (b) is the written form of a fresh one, with the
// value added to C1's own.
struct TWindowValueHost {
  const char* Base;  // the class, with those that inherit from it
  std::function<TComponent*(TForm* F, TClass C, const std::function<void(TComponent*)>& Set)> Make;
};

// Runs the check for each class of Classes and reports each value that does
// not hold, one line each ("Class Path: what"). Show makes a form visible and
// lets its windows be made and painted.
inline void ExpectValuesOutliveTheWindow(const std::vector<TClass>& Classes,
                                         const std::vector<TWindowValueExemption>& Exemptions,
                                         const std::function<void(TForm*)>& Show,
                                         const std::vector<TWindowValueHost>& Hosts = {}) {
  using namespace window_values;
  RegisterWindowValuesForm();
  // C is Base or inherits from it (Base named, registered or not).
  auto Is = [](TClass C, const char* Base) {
    for (TClass A = C; A; A = A->Parent)
      if (AnsiString(A->Name) == Base) return true;
    return false;
  };
  auto HostOf = [&](TClass C) -> const TWindowValueHost* {
    for (TClass A = C; A; A = A->Parent)
      for (const TWindowValueHost& H : Hosts)
        if (AnsiString(A->Name) == H.Base) return &H;
    return nullptr;
  };
  auto Exempt = [&](TClass C, const AnsiString& Path, bool Fresh = false) {
    for (const TWindowValueExemption& E : Exemptions) {
      if (E.OnlyFresh && !Fresh) continue;
      const AnsiString P = E.Path;
      const bool Match = P.back() == '*' ? Path.compare(0, P.size() - 1, P, 0, P.size() - 1) == 0 : Path == P;
      if (Match && (AnsiString(E.Class) == "*" || Is(C, E.Class)))
        return true;
    }
    return false;
  };
  auto NewForm = [] {
    auto* F = new TWindowValuesForm(nullptr);
    F->SetName("Form1");
    F->SetBounds(50, 50, 400, 300);
    return F;
  };
  auto Describe = [](TClass C, const AnsiString& Line) {
    return "object Form1: TWindowValuesForm\n  Left = 50\n  Top = 50\n  Width = 400\n  Height = 300\n"
           "  object C1: " + AnsiString(C->Name) + "\n" + (Line.empty() ? AnsiString() : "    " + Line + "\n") +
           "  end\nend\n";
  };
  auto C1Of = [](TComponent* F) { return F->FindComponent("C1"); };
  std::vector<AnsiString> Problems;
  for (TClass C : Classes) {
    const TWindowValueHost* Host = HostOf(C);
    // C as C1 on F, alone or in its host, given Set before it is placed.
    auto Make = [&](TForm* F, const std::function<void(TComponent*)>& Set) {
      if (Host) return Host->Make(F, C, Set);
      auto* S = static_cast<TComponent*>(CreateObject(C, F));
      S->SetName("C1");
      if (Set) Set(S);
      if (auto* W = dynamic_cast<TControl*>(S)) W->SetParent(F);
      return S;
    };
    std::vector<TValuePath> Paths;
    AnsiString FreshText;  // a fresh one in its host, written: the base of its descriptions
    try {
      // The fresh control, shown, writes none of its values.
      std::unique_ptr<TForm> F(NewForm());
      TComponent* Fresh = Make(F.get(), nullptr);
      CollectValuePaths(Fresh, "", Paths);
      Show(F.get());
      const AnsiString Written = WriteComponentToText(F.get());
      FreshText = Written;
      for (const TValuePath& V : Paths)
        if (!Exempt(C, V.Path, true) && WritesPath(Written, V.Path))
          Problems.push_back(AnsiString(C->Name) + " " + V.Path + ": written by a fresh control (" +
                             WrittenLine(Written, V.Path) + ")");
    } catch (const Exception& E) {
      Problems.push_back(AnsiString(C->Name) + ": a fresh one raised " + E.Message);
      continue;
    }
    for (const TValuePath& V : Paths) {
      if (Exempt(C, V.Path)) continue;
      const AnsiString Where = AnsiString(C->Name) + " " + V.Path + ": ";
      auto Expect = [&](bool Holds, const char* What, const AnsiString& Got = AnsiString()) {
        if (!Holds) Problems.push_back(Where + What + (Got.empty() ? AnsiString() : " (reads '" + Got + "')"));
        return Holds;
      };
      try {
        // The value to give: another one than the fresh control's, as the
        // control itself reads it back once set.
        AnsiString Value;
        {
          std::unique_ptr<TForm> F(NewForm());
          // (a control alone is not parented here: its values are its own,
          // not its parent's)
          TComponent* S = Host ? Make(F.get(), nullptr) : static_cast<TComponent*>(CreateObject(C, F.get()));
          TObject* Holder = S;
          const TPropInfo* P = ResolvePropPath(Holder, V.Path);
          const AnsiString Fresh = GetPropText(S, V.Path);
          Value = Fresh;
          for (const AnsiString& Other : OtherValues(Holder, P)) {
            try {
              SetPropText(S, V.Path, Other);
            } catch (const Exception&) {
              continue;  // refused: the next one
            }
            Value = GetPropText(S, V.Path);
            if (Value != Fresh) break;
          }
          if (!Expect(Value != Fresh, "no other value takes", Fresh)) continue;
        }
        // (a) set in code before the window exists
        AnsiString Written;
        {
          std::unique_ptr<TForm> F(NewForm());
          Make(F.get(), [&](TComponent* S) {
            SetPropText(S, V.Path, Value);
            const AnsiString Got = GetPropText(S, V.Path);
            Expect(Got == Value, "set in code, lost before the window", Got);
          });
          Show(F.get());
          TComponent* S = C1Of(F.get());
          if (!Expect(S != nullptr, "set in code, gone once shown")) continue;
          AnsiString Got = GetPropText(S, V.Path);
          Expect(Got == Value, "set in code, lost once shown", Got);
          Written = WriteComponentToText(F.get());
          Expect(WritesPath(Written, V.Path), "set in code, not written");
        }
        // what was written, read back and shown
        {
          std::unique_ptr<TComponent> F(ReadComponentFromText(Written, nullptr));
          if (!Expect(C1Of(F.get()) != nullptr, "written and read back, not read")) continue;
          AnsiString Got = GetPropText(C1Of(F.get()), V.Path);
          Expect(Got == Value, "written and read back, lost before the window", Got);
          Show(static_cast<TForm*>(F.get()));
          if (!Expect(C1Of(F.get()) != nullptr, "written and read back, gone once shown")) continue;
          Got = GetPropText(C1Of(F.get()), V.Path);
          Expect(Got == Value, "written and read back, lost once shown", Got);
        }
        // (b) from a window description
        {
          const AnsiString Line = DescriptionLine(V.Info, V.Path, Value);
          std::unique_ptr<TComponent> F(
              ReadComponentFromText(Host ? WithC1Line(FreshText, Line) : Describe(C, Line), nullptr));
          if (!Expect(C1Of(F.get()) != nullptr, "described, not read")) continue;
          AnsiString Got = GetPropText(C1Of(F.get()), V.Path);
          Expect(Got == Value, "described, lost before the window", Got);
          Show(static_cast<TForm*>(F.get()));
          if (!Expect(C1Of(F.get()) != nullptr, "described, gone once shown")) continue;
          Got = GetPropText(C1Of(F.get()), V.Path);
          Expect(Got == Value, "described, lost once shown", Got);
          Expect(WritesPath(WriteComponentToText(F.get()), V.Path), "described, not written");
        }
      } catch (const Exception& E) {
        Problems.push_back(Where + "raised " + E.Message);
      }
    }
  }
  AnsiString Report;
  for (const AnsiString& P : Problems) Report += P + "\n";
  EXPECT_TRUE(Problems.empty()) << Problems.size() << " values do not hold:\n" << Report;
}

// The values of the editors left out of the check, each with its reason;
// the editors of editors_more derive from these.
inline std::vector<TWindowValueExemption> EditorsWindowValueExemptions() {
  return {
      {"*", "Name", "the component's name: the descriptions name it C1"},
      {"*", "Left", "geometry, always written by the form's writer"},
      {"*", "Top", "geometry, always written by the form's writer"},
      {"*", "Width", "geometry, always written; an editor's width follows its automatic size"},
      {"*", "Height", "geometry, always written; an editor's height follows its automatic size"},
      {"*", "TabOrder", "the place among the siblings: always written, -1 until parented"},
      {"*", "Properties.AssignedValues.*", "the flags of which values are assigned: they follow those values"},
      {"TuxCustomTextEdit", "ImeMode", "the editor's input-method mode follows Properties.ImeMode"},
      {"TuxCustomTextEdit", "ImeName", "the editor's input-method name follows Properties.ImeName"},
      {"TuxButton", "Colors.AssignedColors", "which colours are assigned: it follows the Colors values"},
      {"TuxHyperLinkEdit", "Style.TextColor", "the text colour follows Properties.LinkColor"},
      {"TuxHyperLinkEdit", "StyleDisabled.TextColor", "the text colour follows Properties.LinkColor"},
      {"TuxHyperLinkEdit", "StyleFocused.TextColor", "the text colour follows Properties.LinkColor"},
      {"TuxHyperLinkEdit", "StyleHot.TextColor", "the text colour follows Properties.LinkColor"},
  };
}

// The values a state style (disabled, focused, hot) keeps in the normal
// style, where they are written as Style.*; and the style values an editor
// kind does not use, which it does not store.
inline std::vector<TWindowValueExemption> StyleWindowValueExemptions(
    std::initializer_list<const char*> WithoutButtons, std::initializer_list<const char*> WithoutPopup) {
  static const std::vector<AnsiString> Kept = [] {
    std::vector<AnsiString> K;
    for (const char* State : {"StyleDisabled.", "StyleFocused.", "StyleHot."})
      for (const char* Name : {"Edges", "Font.*", "HotTrack", "Shadow", "TransparentBorder", "LookAndFeel.*",
                               "StyleController", "ButtonTransparency", "PopupBorderStyle"})
        K.push_back(AnsiString(State) + Name);
    return K;
  }();
  std::vector<TWindowValueExemption> List;
  for (const AnsiString& P : Kept) List.push_back({"*", P.c_str(), "kept and written in the normal style"});
  for (const char* C : WithoutButtons)
    for (const char* P : {"Style.ButtonStyle", "Style.ButtonTransparency", "StyleDisabled.ButtonStyle",
                          "StyleFocused.ButtonStyle", "StyleHot.ButtonStyle"})
      List.push_back({C, P, "an editor without buttons does not store its button style"});
  for (const char* C : WithoutPopup)
    List.push_back({C, "Style.PopupBorderStyle", "an editor without a pop-up does not store its pop-up border"});
  return List;
}

// The values of the editors of editors_more (and of the editors they build
// on) left out of the check, each with its reason.
inline std::vector<TWindowValueExemption> EditorsMoreWindowValueExemptions() {
  std::vector<TWindowValueExemption> Exemptions = EditorsWindowValueExemptions();
  const auto Styles = StyleWindowValueExemptions(
      {"TuxTextEdit", "TuxMaskEdit", "TuxMemo", "TuxHyperLinkEdit", "TuxCheckBox", "TuxCurrencyEdit", "TuxImage",
       "TuxRadioGroup"},
      {"TuxTextEdit", "TuxMaskEdit", "TuxMemo", "TuxHyperLinkEdit", "TuxButtonEdit", "TuxCheckBox",
       "TuxCurrencyEdit", "TuxImage", "TuxSpinEdit", "TuxTimeEdit", "TuxRadioGroup"});
  Exemptions.insert(Exemptions.end(), Styles.begin(), Styles.end());
  const std::vector<TWindowValueExemption> More = {
      {"TuxCheckBox", "Style.Edges", "a check box draws no edges: the value is not stored"},
      {"TuxCustomGroupBox", "Style.HotTrack", "a group box does not hot-track: the value is not stored"},
      {"TuxCustomImage", "Properties.GraphicClassName", "names a registered picture class; a fresh one has the only one"},
      {"TuxCustomBlobEdit", "Properties.PictureGraphicClassName", "names a registered picture class"},
      {"TuxRadioGroup", "ItemIndex", "an index into the items: a fresh group has none"},
      {"TuxListBox", "ItemHeight",
       "always written; a standard list takes its item height from its font once its window exists"},
      {"TuxCustomBlobEdit", "Properties.BlobEditKind",
       "the automatic kind resolves to the kind of the data when first used, and that kind is stored"},
      {"TuxCheckListBox", "EditValue", "the encoded check states: stored, 0 for a fresh list"},
      {"TuxDateEdit", "EditValue", "a date: the check gives variants as text, which a date editor refuses"},
      {"TuxSpinEdit", "Value", "a number: the check gives variants as text, which the spin editor refuses"},
  };
  Exemptions.insert(Exemptions.end(), More.begin(), More.end());
  return Exemptions;
}

// The registered, creatable control classes that inherit from one of Bases
// or are among Others, less the bases themselves and the unpublished bases
// named "...Custom...".
inline std::vector<TClass> RegisteredControlClasses(std::initializer_list<TClass> Bases,
                                                    std::initializer_list<TClass> Others = {}) {
  std::vector<TClass> Out;
  for (TClass C : GetRegisteredClasses()) {
    if (!C->Create || !C->InheritsFrom(TControl::StaticClass())) continue;
    // the bases that publish nothing of their own (TuxCustomEdit, ...)
    if (AnsiString(C->Name).find("Custom") != AnsiString::npos ||
        std::find(Bases.begin(), Bases.end(), C) != Bases.end())
      continue;
    bool Ours = std::any_of(Bases.begin(), Bases.end(), [&](TClass B) { return C->InheritsFrom(B); }) ||
                std::find(Others.begin(), Others.end(), C) != Others.end();
    if (Ours) Out.push_back(C);
  }
  return Out;
}
