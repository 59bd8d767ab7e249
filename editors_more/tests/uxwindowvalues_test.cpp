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
  const std::vector<TWindowValueExemption> Exemptions = EditorsMoreWindowValueExemptions();
  ExpectValuesOutliveTheWindow(
      RegisteredControlClasses({TuxContainer::StaticClass(), TuxCustomButton::StaticClass(),
                                TuxCustomCalendar::StaticClass(), TuxCustomFilterControl::StaticClass(),
                                TuxRadioButton::StaticClass(), TuxCustomCalculator::StaticClass()}),
      Exemptions, [this](TForm* F) {
        F->Show();
        Pump();
      });
}
