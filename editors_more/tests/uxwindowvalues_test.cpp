// Each published value of the controls of editors_more (and of the editors
// they build on), set in code before the window exists or read from a window
// description, outlives the making of the window and is written back.
#include <gtest/gtest.h>

#include "editors/tests/publishedwindow.h"
#include "editors/tests/uxeditorstest.h"
#include "editors/uxbutton.h"
#include "editors/uxcontainer.h"
#include "editors_more/editors_more_init.h"
#include "editors_more/uxcalc.h"
#include "editors_more/uxcalendar.h"
#include "editors_more/uxfiltercontrol.h"
#include "editors_more/uxradiobutton.h"

namespace {

class WindowValues : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    InitEditorsMore();
  }
  void TearDown() override {
    EditorsTest::TearDown();
    FinalizeEditorsMore();
  }
};

}  // namespace

TEST_F(WindowValues, PublishedValuesOutliveTheWindow) {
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
  ExpectValuesOutliveTheWindow(
      RegisteredControlClasses({TuxContainer::StaticClass(), TuxCustomButton::StaticClass(),
                                TuxCustomCalendar::StaticClass(), TuxCustomFilterControl::StaticClass(),
                                TuxRadioButton::StaticClass(), TuxCustomCalculator::StaticClass()}),
      Exemptions, [this](TForm* F) {
        F->Show();
        Pump();
      });
}
