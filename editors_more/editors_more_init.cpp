/*
 * Runs the init routines of these editors, the filter builder and the navigator once, and their
 * done routines at shut-down, with one flag making repeated calls harmless.
 */
#include "editors_more/editors_more_init.h"

#include "editors_more/uxblobedit.h"
#include "editors_more/uxcalendar.h"
#include "editors_more/uxcheckbox.h"
#include "editors_more/uxcurrencyedit.h"
#include "editors_more/uxcalcedit.h"
#include "editors_more/uxdateedit.h"
#include "editors_more/uxchecklistbox.h"
#include "editors_more/uxfiltercontrol.h"
#include "editors_more/uxfiltercontroldialog.h"
#include "editors_more/uxfilterdialog.h"
#include "editors_more/uximage.h"
#include "editors_more/uxlistbox.h"
#include "editors_more/uxnavigator.h"
#include "editors_more/uxradiobutton.h"
#include "editors_more/uxradiogroup.h"
#include "editors_more/uxspinedit.h"
#include "editors_more/uxtimeedit.h"

namespace {
bool initialised = false;
}

void InitEditorsMore() {
  if (initialised) return;
  // Set before the calls, so a nested call from one of the init routines returns at once.
  initialised = true;
  uxFilterControlInit();
  uxFilterControlDialogInit();
  uxFilterDialogInit();
  uxInitImage();
  uxInitListBox();
  uxInitNavigator();
  uxInitRadioButton();
  uxInitCheckBox();
  uxInitCheckListBox();
  uxInitCalendar();
  uxInitCurrencyEdit();
  uxInitRadioGroup();
  uxInitSpinEdit();
  uxInitTimeEdit();
  uxInitBlobEdit();
  uxInitDateEdit();
  uxInitCalcEdit();
}

void FinalizeEditorsMore() {
  if (!initialised) return;
  // The filter dialog, list box, radio button, check-list box and calendar have an init call but
  // no done call, so their init routines run again in each new round.
  uxDoneCalcEdit();
  uxDoneDateEdit();
  uxDoneBlobEdit();
  uxDoneCurrencyEdit();
  uxDoneRadioGroup();
  uxDoneTimeEdit();
  uxDoneSpinEdit();
  uxDoneCheckBox();
  uxDoneNavigator();
  uxDoneImage();
  uxFilterControlDialogDone();
  uxFilterControlDone();
  initialised = false;
}
