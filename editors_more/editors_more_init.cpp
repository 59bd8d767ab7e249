#include "editors_more/editors_more_init.h"

#include "editors_more/uxcalendar.h"
#include "editors_more/uxcheckbox.h"
#include "editors_more/uxcurrencyedit.h"
#include "editors_more/uxcalcedit.h"
#include "editors_more/uxdateedit.h"
#include "editors_more/uxchecklistbox.h"
#include "editors_more/uxfiltercontrol.h"
#include "editors_more/uxfiltercontroldialog.h"
#include "editors_more/uximage.h"
#include "editors_more/uxlistbox.h"
#include "editors_more/uxnavigator.h"
#include "editors_more/uxradiobutton.h"
#include "editors_more/uxspinedit.h"
#include "editors_more/uxtimeedit.h"

namespace {
bool initialised = false;
}

void InitEditorsMore() {
  if (initialised) return;
  initialised = true;
  uxFilterControlInit();
  uxFilterControlDialogInit();
  uxInitImage();
  uxInitListBox();
  uxInitNavigator();
  uxInitRadioButton();
  uxInitCheckBox();
  uxInitCheckListBox();
  uxInitCalendar();
  uxInitCurrencyEdit();
  uxInitSpinEdit();
  uxInitTimeEdit();
  uxInitDateEdit();
  uxInitCalcEdit();
}

void FinalizeEditorsMore() {
  if (!initialised) return;
  uxDoneDateEdit();
  uxDoneCalcEdit();
  uxDoneCurrencyEdit();
  uxDoneTimeEdit();
  uxDoneSpinEdit();
  uxDoneCheckBox();
  uxDoneNavigator();
  uxDoneImage();
  uxFilterControlDialogDone();
  uxFilterControlDone();
  initialised = false;
}
