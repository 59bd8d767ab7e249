// The text editor alone on a form with a text of 100 numbered lines, set up as
// the program sets up its text panes (font, line numbers, the active line's
// colour, extra line spacing), beside a plain edit box that can take the
// focus; the program turns word wrap, the gutter and the active line's colour
// on and off while the user scrolls.
#include "editor/txtedit.h"
#include "explore/hosts/hosts.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/strings.h"

namespace {

class TTextEditorHost : public TExpHost {
 public:
  void Build(TExpContext& Ctx) override {
    FForm = NewObject<TForm>(Application, 0);
    FForm->SetName("TextForm");
    FForm->SetBounds(70, 70, 520, 420);
    auto* Edit = NewObject<TEdit>(FForm);
    Edit->SetName("Other");
    Edit->SetParent(FForm);
    Edit->SetBounds(8, 8, 150, 21);
    auto* E = NewObject<TTxtEdit>(FForm);
    E->SetName("Editor");
    E->SetParent(FForm);
    E->SetColor(clGradientInactiveCaption);
    E->Font()->SetName(Utf8ToAnsi("新宋体"));
    E->Font()->SetSize(10);
    E->Gutter()->SetVisible(true);
    E->SetExtraLineSpacing(3);
    E->SetActiveLineColor(clInactiveCaptionText);
    E->WordWrapGlyph()->SetVisible(false);
    AnsiString Text;
    for (int I = 1; I <= 100; ++I)
      Text += Utf8ToAnsi("第" + std::to_string(I) + "行，清晨的雾 line " + std::to_string(I) + (I % 7 == 0 ? " 一段很长很长的文字，长到要折行才能放下，再长一点，再长一点，还要再长一点" : "")) + "\r\n";
    E->SetText(Text);
    FForm->Show();
    // twenty rows of text: the client height follows the row height
    E->SetBounds(8, 36, 480, 8 + 20 * E->LineHeight());
    E->SetFocus();
  }
  std::vector<HWND> Windows() override { return {FForm->Handle()}; }
  TComponent* Root() override { return FForm; }
  void AddSteps(TExpContext& Ctx, std::vector<std::pair<TExpStep, int>>& Out) override {
    static const char* const kProps[][2] = {
        {"WordWrap", "True"},        {"WordWrap", "False"},          {"ActiveLineColor", "clNone"},
        {"ActiveLineColor", "clInactiveCaptionText"}, {"Gutter.Visible", "False"}, {"Gutter.Visible", "True"},
        {"ExtraLineSpacing", "0"},   {"ExtraLineSpacing", "3"},
    };
    const auto& P = kProps[Ctx.Below(int(std::size(kProps)))];
    TExpStep S;
    S.Kind = "prop";
    S.Args = {"Editor", P[0], P[1]};
    Out.push_back({S, 3});
  }

 private:
  TForm* FForm = nullptr;
};

}  // namespace

std::unique_ptr<TExpHost> MakeTextEditorHost() { return std::make_unique<TTextEditorHost>(); }
