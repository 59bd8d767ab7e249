#include "editors_more/editors_more_init.h"

#include "editors_more/uxfiltercontrol.h"
#include "editors_more/uxfiltercontroldialog.h"
#include "editors_more/uxlistbox.h"
#include "editors_more/uxnavigator.h"
#include "editors_more/uxradiobutton.h"

namespace {
bool initialised = false;
}

void InitEditorsMore() {
  if (initialised) return;
  initialised = true;
  uxFilterControlInit();
  uxFilterControlDialogInit();
  uxInitListBox();
  uxInitNavigator();
  uxInitRadioButton();
}

void FinalizeEditorsMore() {
  if (!initialised) return;
  uxDoneNavigator();
  uxFilterControlDialogDone();
  uxFilterControlDone();
  initialised = false;
}
