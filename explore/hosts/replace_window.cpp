// The library-wide replace window (查找), opened from the frame's menu.
#include "explore/hosts/program.h"

namespace {

class TReplaceWindowHost : public TExpProgramHost {
 protected:
  void Open(TExpContext& Ctx) override {
    OpenFromFrame("kxBarButton10");
    // FitChild acts on whichever child of the frame is active, so it has to follow the opening of
    // this window.
    FitChild();
  }
  std::vector<TExpAllowed> Allowed() override {
    // The override replaces the base's list, so its entries are copied first; without them,
    // messages the base allows would count as errors here.
    std::vector<TExpAllowed> A = TExpProgramHost::Allowed();
    A.push_back({"找不到输入表或查询“%s”。请确定它存在并且名称拼写正确。",
                 "a click on a row of the browser's 类型 list loads the table the row names, and a node type names "
                 "no table of the library: opening it fails and the message loop says so"});
    return A;
  }
};

}  // namespace

std::unique_ptr<TExpHost> MakeReplaceWindowHost() { return std::make_unique<TReplaceWindowHost>(); }
