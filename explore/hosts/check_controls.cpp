// The look-and-feel check controls alone on a form: two radio buttons and a
// check box beside a plain edit box that can hold the focus, as a program
// changes their published properties (captions, alignment, fonts, looks)
// while the user clicks and tabs through them.
#include "editors_more/uxcheckbox.h"
#include "editors_more/uxradiobutton.h"
#include "explore/hosts/hosts.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/strings.h"

namespace {

// Build creates the three check controls under fixed names, and AddSteps addresses them by those
// names. Each call of AddSteps offers one property change; the state lives in the controls
// themselves, and the host keeps only the form.
class TCheckControlsHost : public TExpHost {
 public:
  void Build(TExpContext& Ctx) override {
    FForm = NewObject<TForm>(Application, 0);
    FForm->SetName("CheckForm");
    FForm->SetBounds(60, 60, 420, 240);
    FForm->SetColor(clBtnFace);
    auto* Edit = NewObject<TEdit>(FForm);
    Edit->SetName("Edit1");
    Edit->SetParent(FForm);
    Edit->SetBounds(16, 16, 150, 21);
    // AddSteps repeats these names as text, so a rename here must be made there too.
    const char* const Names[] = {"Radio1", "Radio2"};
    for (int I = 0; I < 2; ++I) {
      auto* R = NewObject<TuxRadioButton>(FForm);
      R->SetName(Names[I]);
      R->SetParent(FForm);
      // The tops are 52 and 80, which leaves the check box at 112 clear of both.
      R->SetBounds(16, 52 + I * 28, 220, 19);
      // One caption is plain ASCII and the other is Chinese with an accelerator, converted from
      // the UTF-8 of the source to the ANSI text the control takes.
      R->SetCaption(I == 0 ? "Second caption long" : Utf8ToAnsi("选项(&X)"));
      R->Font()->SetName(Utf8ToAnsi("宋体"));
      R->Font()->SetHeight(-12);
    }
    auto* C = NewObject<TuxCheckBox>(FForm);
    C->SetName("Check1");
    C->SetParent(FForm);
    C->SetBounds(16, 112, 220, 21);
    // The check box keeps its caption in its properties object, which is why its paths in kCheck
    // start with "Properties." while the radio buttons use "Caption" directly.
    C->GetProperties()->SetCaption("Check caption long");
    FForm->Show();
  }
  std::vector<HWND> Windows() override { return {FForm->Handle()}; }
  TComponent* Root() override { return FForm; }

  void AddSteps(TExpContext& Ctx, std::vector<std::pair<TExpStep, int>>& Out) override {
    // The captions run from long to empty, which covers a button with no text at all. Switches
    // such as Enabled and WordWrap are listed with both values, so a later step can undo an
    // earlier one.
    static const char* const kRadio[][2] = {
        {"Caption", "Second caption long"}, {"Caption", "S"}, {"Caption", "选项(&X)"}, {"Caption", ""},
        {"Alignment", "taLeftJustify"},     {"Alignment", "taRightJustify"},     {"Checked", "True"},
        {"Checked", "False"},               {"Font.Size", "14"},                 {"Font.Size", "9"},
        {"Font.Style", "[fsBold]"},         {"Font.Style", "[]"},                {"Enabled", "False"},
        {"Enabled", "True"},                {"LookAndFeel.Kind", "lfFlat"},      {"LookAndFeel.Kind", "lfStandard"},
        {"LookAndFeel.Kind", "lfUltraFlat"}, {"LookAndFeel.Kind", "lfOffice11"}, {"WordWrap", "True"},
        {"WordWrap", "False"},              {"Color", "clWindow"},               {"Color", "clBtnFace"},
    };
    static const char* const kCheck[][2] = {
        {"Properties.Caption", "Check caption long"}, {"Properties.Caption", "C"},
        {"Properties.Alignment", "taRightJustify"},   {"Properties.Alignment", "taLeftJustify"},
        {"Checked", "True"},                          {"Checked", "False"},
        {"Style.LookAndFeel.Kind", "lfFlat"},         {"Style.LookAndFeel.Kind", "lfOffice11"},
        {"Enabled", "False"},                         {"Enabled", "True"},
    };
    TExpStep S;
    S.Kind = "prop";
    // 0 picks Radio1, 1 picks Radio2 and 2 the check box. The radio buttons share one table, so a
    // row drawn as "Checked", "True" with 1 becomes a step on Radio2.
    const int Which = Ctx.Below(3);
    if (Which < 2) {
      const auto& P = kRadio[Ctx.Below(int(std::size(kRadio)))];
      S.Args = {Which == 0 ? "Radio1" : "Radio2", P[0], P[1]};
    } else {
      const auto& P = kCheck[Ctx.Below(int(std::size(kCheck)))];
      S.Args = {"Check1", P[0], P[1]};
    }
    Out.push_back({S, 25});
  }

 private:
  TForm* FForm = nullptr;
};

}  // namespace

std::unique_ptr<TExpHost> MakeCheckControlsHost() { return std::make_unique<TCheckControlsHost>(); }
