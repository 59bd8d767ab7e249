/*
 * Brings the editor units up and down in a fixed order, with one flag that makes repeated calls
 * harmless and tells others whether the editors are ready.
 */
#include "editors/editors_init.h"

#include "editors/uxbutton.h"
#include "editors/uxbuttonedit.h"
#include "editors/uxcombobox.h"
#include "editors/uxcontainer.h"
#include "editors/uxedit.h"
#include "editors/uxeditlookup.h"
#include "editors/uxeditrepository.h"
#include "editors/uxfiltervaluehelpers.h"
#include "editors/uxeditpaintutils.h"
#include "editors/uxformats.h"
#include "editors/uximagecombobox.h"
#include "editors/uxmaskedit.h"
#include "editors/uxhyperlinkedit.h"
#include "editors/uxinnerlistbox.h"
#include "editors/uxmemo.h"
#include "editors/uxmruedit.h"
#include "editors/uxpopupedit.h"
#include "editors/uxtextedit.h"

namespace {
bool initialised = false;
}

void InitEditors() {
  if (initialised) return;
  // Set before the units start, so a call to InitEditors from within one of them returns at once.
  // EditorsInitialised therefore already answers true while they are still being set up.
  initialised = true;
  uxInitEditPaintUtils();
  uxInitFormatController();
  uxInitContainerUnit();
  uxPublishInnerListBox();
  uxInitEditUnit();
  // Before the repository: its default text items take the text editor's properties.
  uxInitTextEditUnit();
  uxInitEditRepository();
  uxInitFilterValueHelpers();
  uxInitButtons();
  uxInitEditLookupUnit();
  uxInitMaskEditUnit();
  uxInitMemoUnit();
  uxInitHyperLinkEditUnit();
  uxInitDropDownEditUnit();
  uxInitComboBoxUnit();
  uxInitPopupEditUnit();
  uxInitButtonEditUnit();
  uxInitMRUEditUnit();
  uxInitImageComboBoxUnit();
}

void FinalizeEditors() {
  if (!initialised) return;
  // Cleared first, so a nested call does nothing and a later InitEditors runs every step again.
  // The calls below begin with the unit set up last and end with the one set up first.
  initialised = false;
  uxDoneImageComboBoxUnit();
  uxDoneMRUEditUnit();
  uxDoneButtonEditUnit();
  uxDonePopupEditUnit();
  uxDoneComboBoxUnit();
  uxDoneDropDownEditUnit();
  uxDoneMaskEditUnit();
  uxDoneHyperLinkEditUnit();
  uxDoneMemoUnit();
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
