// The find and the replace dialogs of the editors, loaded from their
// descriptions as the library data module makes them; shown without their
// modal loop so that the walk can work inside them.
#include "app/libdatamodule.h"
#include "app/searchdialogs.h"
#include "explore/hosts/program.h"

namespace {

template <class TDialog>
class TFindDialogHost : public TExpProgramHost {
 protected:
  void Open(TExpContext& Ctx) override {
    auto* D = NewObject<TDialog>(LibDataModule);
    D->SetFindText("abc");
    D->Show();
  }
};

}  // namespace

std::unique_ptr<TExpHost> MakeFindDialogHost() { return std::make_unique<TFindDialogHost<TTextSearchDialog>>(); }
std::unique_ptr<TExpHost> MakeReplaceDialogHost() { return std::make_unique<TFindDialogHost<TTextReplaceDialog>>(); }
