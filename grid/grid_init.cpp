/*
 * Sets up and tears down what the grid views and lookup editors share: cursor numbers, registries
 * and class registrations. One flag joins the two entry points, so a repeated start, or a
 * shut-down without a start, does nothing.
 */
#include "grid/grid_init.h"

#include "grid/uxgrid.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridfilterpopup.h"
#include "grid/uxgriddetails.h"
#include "grid/uxgridmoving.h"
#include "grid/uxgridtablecustom.h"
#include "grid/uxgridtable.h"
#include "grid/uxgridtableview.h"
#include "grid/uxlookupcombobox.h"
#include "grid/uxlookupgrid.h"
#include "platform/classes/classes.h"
#include "platform/controls/forms.h"

namespace {
bool initialised = false;

void InitGridCursors() {
  // No cursor is loaded here: crGridHorzSize, for one, just becomes 2110, a number uxInitWinUtils
  // registers.
  crGridHorzSize = crUxHorzSize;
  crGridVertSize = crUxVertSize;
  crGridRemove = crUxRemove;
  crGridNoDrop = crUxNoDrop;
  crGridDrag = crUxDrag;
  crGridMultiDrag = crUxMultiDrag;
  crGridSelectRow = crUxGridSelectRow;
  // Without a screen or the resource, crGridSelectRow still holds its number but no cursor is set
  // for it here.
  if (Screen)
    if (HCURSOR H = LoadCursorA(nullptr, "UX_GRIDSELECTROWCURSOR")) Screen->SetCursors(crUxGridSelectRow, H);
}
}  // namespace

void InitGrid() {
  if (initialised) return;
  initialised = true;
  InitGridCursors();
  // Made before the register calls and freed last in FinalizeGrid, so the registries outlast them
  // all.
  uxGridCreateRegistries();
  uxGridRegisterProperties();
  RegisterClasses({TuxGridLevel::StaticClass(), TuxGridControl::StaticClass(), TuxGridViewRepository::StaticClass()});
  uxGridRegisterTableClasses();
  uxGridRegisterTableViewClasses();
  uxGridRegisterDBTableViewClasses();
  uxGridRegisterMovingClasses();
  uxLookupGridRegisterClasses();
  uxInitLookupComboBoxUnit();
  uxGridRegisterTableCustomizationClasses();
  uxGridRegisterPopupClasses();
}

void FinalizeGrid() {
  if (!initialised) return;
  initialised = false;
  uxDoneLookupComboBoxUnit();
  uxGridUnregisterDBTableViewClasses();
  uxGridUnregisterTableViewClasses();
  uxGridFreeDetailTabRenderer();
  uxGridFreeRegistries();
}
