/*
 * Brings the program's libraries up and takes them down again through two fixed sequences of
 * calls. The order is the only thing kept here: no state is stored and no result is checked, so
 * each function is meant to run once, InitProgram before any form is created and FinalizeProgram
 * after the message loop has ended.
 */
#include "main/startup.h"

#include "app/app_init.h"
#include "bars/bars_init.h"
#include "data/data_init.h"
#include "docking/kxdockmanager.h"
#include "editor/txteditinit.h"
#include "editors/editors_init.h"
#include "editors_more/editors_more_init.h"
#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "inplace/inplace_init.h"
#include "inspector/inspector_init.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/classes/init.h"
#include "platform/classes/resources_init.h"
#include "platform/controls/controls_init.h"
#include "platform/db/init.h"
#include "treechart/chartsinit.h"
#include "treechart/kxtreeview.h"

void InitProgram() {
  InitClasses();
  InitResources();
  InitDataAccess();
  InitControls();
  kxInitTreeViews();
  InitEditorClasses();
  InitChartClasses();
  InitFramework();
  kxInitDocking();
  InitBars();
  InitPageControl();
  InitInplace();
  InitInspector();
  InitData();
  InitDataSetAdapters();
  InitEditors();
  InitEditorsMore();
  InitGrid();
  InitApp();
}

void FinalizeProgram() {
  // The forms go first: their framework controls and bars leave the
  // framework's and the bar library's windows and lists as they are freed.
  FinalizeControls();
  FinalizeBars();
  FinalizePageControl();
  FinalizeEditorClasses();
  // From here the calls run InitProgram's order backwards: the grid, started after both editor
  // libraries, goes before them, and the class registries, started first, go last.
  FinalizeGrid();
  FinalizeEditorsMore();
  FinalizeEditors();
  FinalizeDataSetAdapters();
  FinalizeData();
  FinalizeInspector();
  FinalizeInplace();
  kxDoneDocking();
  FinalizeFramework();
  FinalizeClasses();
}
