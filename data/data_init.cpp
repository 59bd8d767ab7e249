/*
 * Brings the data layer up and takes it down in the opposite order. InitData fills the shared
 * value type list, registers published properties and installs a lookup function; FinalizeData
 * clears that function, empties the list from the back and frees it. One flag guards both, so a
 * finalised layer can be initialised again. The dataset adapters have a separate pair of calls
 * that does not consult this flag.
 */
#include "data/data_init.h"

#include "data/uxcustomdata.h"
#include "data/uxdatasort.h"
#include "data/uxdatastorage.h"
#include "data/uxdbadapters.h"
#include "data/uxdbdata.h"
#include "data/uxfilter.h"
#include "platform/classes/typinfo.h"

namespace {
bool initialised = false;
}

void InitData() {
  if (initialised) return;
  initialised = true;
  for (const auto& entry : uxValueTypeTable()) uxGetValueTypeClassList()->Register(entry.Class);
  uxRegisterFilterCriteriaProps();
  RegisterProps<TuxDataFilterCriteria>([](TPropBuilder<TuxDataFilterCriteria>& p) {
    p.Prop("Active", &TuxDataFilterCriteria::Active, &TuxDataFilterCriteria::SetActive).Default(false);
    p.Field("OnGetValueList", &TuxDataFilterCriteria::OnGetValueList);
  });
  RegisterProps<TuxDataSummaryItems>(
      [](TPropBuilder<TuxDataSummaryItems>& p) { p.Field("OnSummary", &TuxDataSummaryItems::OnSummary); });
  RegisterProps<TuxDataSummary>(
      [](TPropBuilder<TuxDataSummary>& p) { p.Field("OnAfterSummary", &TuxDataSummary::OnAfterSummary); });
  uxFieldIndexOfLinkObject = uxDataFieldIndexOfLinkObject;
}

void FinalizeData() {
  if (!initialised) return;
  initialised = false;
  uxFieldIndexOfLinkObject = nullptr;
  const auto& table = uxValueTypeTable();
  // Unregistering goes through the shared list, so the list is freed only after this loop.
  for (auto it = table.rbegin(); it != table.rend(); ++it) uxGetValueTypeClassList()->Unregister(it->Class);
  uxFreeValueTypeClassList();
}

bool DataInitialised() { return initialised; }

void InitDataSetAdapters() {
  // Never reset, so initialising again after FinalizeDataSetAdapters sets up the adapters but does
  // not repeat the property registrations.
  static bool propsRegistered = false;
  if (!propsRegistered) {
    propsRegistered = true;
    RegisterProps<TuxDBDataFilterCriteria>(uxRegisterDBFilterCriteriaProps<TuxDBDataFilterCriteria>);
    RegisterProps<TuxDBDataSummaryItem>([](TPropBuilder<TuxDBDataSummaryItem>& p) {
      p.Prop("FieldName", &TuxDBDataSummaryItem::FieldName, &TuxDBDataSummaryItem::SetFieldName);
    });
  }
  uxInitDBAdapters();
  uxInitDetailFilterAdapters();
}

void FinalizeDataSetAdapters() {
  uxFinalizeDetailFilterAdapters();
  uxFinalizeDBAdapters();
}
