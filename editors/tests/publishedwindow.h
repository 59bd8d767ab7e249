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
// class; Path is the whole dotted path.
struct TWindowValueExemption {
  const char* Class;
  const char* Path;
  const char* Reason;
};

namespace window_values {

struct TValuePath {
  AnsiString Path;
  const TPropInfo* Info;
};

// The writable, stored values of Obj and of its persistent sub-objects (not
// components, lists or collections, whose items have no fixed path).
inline void CollectValuePaths(TObject* Obj, const AnsiString& Prefix, std::vector<TValuePath>& Out, int Depth = 0) {
  for (const TPropInfo* P : GetPropList(Obj->ClassType())) {
    if (P->Kind == tkMethod) continue;
    if (P->Kind == tkClass) {
      if (Depth >= 3 || !P->PropClass || P->PropClass->InheritsFrom(TComponent::StaticClass())) continue;
      TObject* Sub = GetObjectProp(Obj, P->Name);
      if (!Sub || dynamic_cast<TComponent*>(Sub) || dynamic_cast<TStrings*>(Sub) || dynamic_cast<TCollection*>(Sub))
        continue;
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

inline AnsiString C1Part(const AnsiString& Text) {
  const std::size_t At = Text.find("  object C1: ");
  return At == AnsiString::npos ? AnsiString() : Text.substr(At);
}

inline bool WritesPath(const AnsiString& Written, const AnsiString& Path) {
  return C1Part(Written).find("    " + Path + " = ") != AnsiString::npos;
}

// The line of Written that gives Path its value.
inline AnsiString WrittenLine(const AnsiString& Written, const AnsiString& Path) {
  const AnsiString C1 = C1Part(Written);
  const std::size_t At = C1.find("    " + Path + " = ");
  return At == AnsiString::npos ? AnsiString() : C1.substr(At + 4, C1.find('\n', At) - At - 4);
}

}  // namespace window_values

// Runs the check for each class of Classes and reports each value that does
// not hold, one line each ("Class Path: what"). Show makes a form visible and
// lets its windows be made and painted.
inline void ExpectValuesOutliveTheWindow(const std::vector<TClass>& Classes,
                                         const std::vector<TWindowValueExemption>& Exemptions,
                                         const std::function<void(TForm*)>& Show) {
  using namespace window_values;
  RegisterWindowValuesForm();
  auto Exempt = [&](TClass C, const AnsiString& Path) {
    for (const TWindowValueExemption& E : Exemptions) {
      const AnsiString P = E.Path;
      const bool Match = P.back() == '*' ? Path.compare(0, P.size() - 1, P, 0, P.size() - 1) == 0 : Path == P;
      if (Match && (AnsiString(E.Class) == "*" || (GetClass(E.Class) && C->InheritsFrom(GetClass(E.Class)))))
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
    std::vector<TValuePath> Paths;
    try {
      // The fresh control, shown, writes none of its values.
      std::unique_ptr<TForm> F(NewForm());
      auto* Fresh = static_cast<TComponent*>(CreateObject(C, F.get()));
      Fresh->SetName("C1");
      if (auto* W = dynamic_cast<TControl*>(Fresh)) W->SetParent(F.get());
      CollectValuePaths(Fresh, "", Paths);
      Show(F.get());
      const AnsiString Written = WriteComponentToText(F.get());
      for (const TValuePath& V : Paths)
        if (!Exempt(C, V.Path) && WritesPath(Written, V.Path))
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
          auto* S = static_cast<TComponent*>(CreateObject(C, F.get()));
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
          auto* S = static_cast<TComponent*>(CreateObject(C, F.get()));
          S->SetName("C1");
          SetPropText(S, V.Path, Value);
          AnsiString Got = GetPropText(S, V.Path);
          Expect(Got == Value, "set in code, lost before the window", Got);
          if (auto* W = dynamic_cast<TControl*>(S)) W->SetParent(F.get());
          Show(F.get());
          Got = GetPropText(S, V.Path);
          Expect(Got == Value, "set in code, lost once shown", Got);
          Written = WriteComponentToText(F.get());
          Expect(WritesPath(Written, V.Path), "set in code, not written");
        }
        // what was written, read back and shown
        {
          std::unique_ptr<TComponent> F(ReadComponentFromText(Written, nullptr));
          AnsiString Got = GetPropText(C1Of(F.get()), V.Path);
          Expect(Got == Value, "written and read back, lost before the window", Got);
          Show(static_cast<TForm*>(F.get()));
          Got = GetPropText(C1Of(F.get()), V.Path);
          Expect(Got == Value, "written and read back, lost once shown", Got);
        }
        // (b) from a window description
        {
          std::unique_ptr<TComponent> F(
              ReadComponentFromText(Describe(C, DescriptionLine(V.Info, V.Path, Value)), nullptr));
          AnsiString Got = GetPropText(C1Of(F.get()), V.Path);
          Expect(Got == Value, "described, lost before the window", Got);
          Show(static_cast<TForm*>(F.get()));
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
