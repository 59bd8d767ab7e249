// The settings dialog (设置), loaded from its description as the frame makes
// it and filled from the library's settings rows; shown without its modal
// loop so that the walk can work inside it.
#include "app/exportset.h"
#include "explore/hosts/program.h"

namespace {

class TSettingsDialogHost : public TExpProgramHost {
 protected:
  void Open(TExpContext& Ctx) override {
    if (!Exportset) throw Exception("the frame made no settings dialog");
    Exportset->initComponent();
    Exportset->Show();
  }
  std::vector<TExpAllowed> Allowed() override {
    std::vector<TExpAllowed> A = TExpProgramHost::Allowed();
    A.push_back({"Cannot make a visible window modal",
                 "the frame's menu opens the settings dialog, which the host already shows without its modal loop"});
    A.push_back({"字号 \"%s\" 无效: 须为 1 到 %d 的整数.",
                 "a font size typed that is no number or out of range: OK refuses it before anything is written, "
                 "the dialog stays"});
    return A;
  }
  // Its OK button keeps the settings in the library's settings table; the
  // frame behind the dialog stays live, and its trees write as in the frame.
  void MayWrite(TExpContext& Ctx, const TExpStep& Step, TExpWrites& Out) override {
    TExpProgramHost::MayWrite(Ctx, Step, Out);
    Out.Tables.insert("SysqzSet");
  }
};

}  // namespace

std::unique_ptr<TExpHost> MakeSettingsDialogHost() { return std::make_unique<TSettingsDialogHost>(); }
