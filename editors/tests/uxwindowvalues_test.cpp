// Each published value of the editors' controls, set in code before the
// window exists or read from a window description, outlives the making of
// the window and is written back.
#include <gtest/gtest.h>

#include "editors/tests/publishedwindow.h"
#include "editors/tests/uxeditorstest.h"
#include "editors/uxbutton.h"
#include "editors/uxcontainer.h"

namespace {

class WindowValues : public EditorsTest {};

}  // namespace

TEST_F(WindowValues, PublishedValuesOutliveTheWindow) {
  std::vector<TWindowValueExemption> Exemptions = EditorsWindowValueExemptions();
  const auto Styles = StyleWindowValueExemptions({"TuxTextEdit", "TuxMaskEdit", "TuxMemo", "TuxHyperLinkEdit"},
                                                 {"TuxTextEdit", "TuxMaskEdit", "TuxMemo", "TuxHyperLinkEdit",
                                                  "TuxButtonEdit"});
  Exemptions.insert(Exemptions.end(), Styles.begin(), Styles.end());
  ExpectValuesOutliveTheWindow(
      RegisteredControlClasses({TuxContainer::StaticClass(), TuxCustomButton::StaticClass()}), Exemptions,
      [this](TForm* F) {
        F->Show();
        Pump();
      });
}
