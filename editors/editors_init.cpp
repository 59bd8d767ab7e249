#include "editors/editors_init.h"

#include "editors/uxbutton.h"
#include "editors/uxcombobox.h"
#include "editors/uxcontainer.h"
#include "editors/uxedit.h"
#include "editors/uxeditlookup.h"
#include "editors/uxeditrepository.h"
#include "editors/uxfiltervaluehelpers.h"
#include "editors/uxeditpaintutils.h"
#include "editors/uxformats.h"
#include "editors/uxmaskedit.h"
#include "editors/uxpopupedit.h"
#include "editors/uxtextedit.h"

namespace {
bool initialised = false;
}

void InitEditors() {
  if (initialised) return;
  initialised = true;
  uxInitEditPaintUtils();
  uxInitFormatController();
  uxInitContainerUnit();
  uxInitEditUnit();
  // Before the repository: its default text items take the text editor's properties.
  uxInitTextEditUnit();
  uxInitEditRepository();
  uxInitFilterValueHelpers();
  uxInitButtons();
  uxInitEditLookupUnit();
  uxInitMaskEditUnit();
  uxInitDropDownEditUnit();
  uxInitComboBoxUnit();
  uxInitPopupEditUnit();
}

void FinalizeEditors() {
  if (!initialised) return;
  initialised = false;
  uxDonePopupEditUnit();
  uxDoneComboBoxUnit();
  uxDoneDropDownEditUnit();
  uxDoneMaskEditUnit();
  uxDoneEditLookupUnit();
  uxDoneTextEditUnit();
  uxDoneFilterValueHelpers();
  uxDoneEditRepository();
  uxDoneEditUnit();
  uxDoneContainerUnit();
  uxDoneFormatController();
  uxDoneEditPaintUtils();
}

bool EditorsInitialised() { return initialised; }
