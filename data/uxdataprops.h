// Published names that the grid's data controllers share: the options, the
// summary and the controller's events, in their declared order. Each
// controller publishes its own Filter, typed by its criteria class, first.
#pragma once
#include <type_traits>
#include <utility>

#include "data/uxcustomdata.h"
#include "platform/classes/typinfo.h"

template <class C>
void uxRegisterDataControllerProps(TPropBuilder<C>& p) {
  p.Prop("Options", &C::Options, &C::SetOptions).Default(uxDefaultDataControllerOptions);
  p.Prop("Summary", &C::Summary);
  auto Event = [&p](const char* Name, auto Member) {
    using E = std::remove_reference_t<decltype(std::declval<C*>()->*Member)>;
    p.Prop(
        Name, [Member](C* O) { return O->*Member; }, [Member](C* O, E V) { O->*Member = V; });
  };
  Event("OnAfterCancel", &C::OnAfterCancel);
  Event("OnAfterDelete", &C::OnAfterDelete);
  Event("OnAfterInsert", &C::OnAfterInsert);
  Event("OnAfterPost", &C::OnAfterPost);
  Event("OnBeforeCancel", &C::OnBeforeCancel);
  Event("OnBeforeDelete", &C::OnBeforeDelete);
  Event("OnBeforeInsert", &C::OnBeforeInsert);
  Event("OnBeforePost", &C::OnBeforePost);
  p.Prop("OnFilterRecord", [](C* O) { return O->OnFilterRecord; }, &C::SetOnFilterRecord);
  Event("OnNewRecord", &C::OnNewRecord);
  Event("OnCompare", &C::OnCompare);
  Event("OnDataChanged", &C::OnDataChanged);
  Event("OnDetailCollapsing", &C::OnDetailCollapsing);
  Event("OnDetailCollapsed", &C::OnDetailCollapsed);
  Event("OnDetailExpanding", &C::OnDetailExpanding);
  Event("OnDetailExpanded", &C::OnDetailExpanded);
  Event("OnGroupingChanged", &C::OnGroupingChanged);
  Event("OnRecordChanged", &C::OnRecordChanged);
  Event("OnSortingChanged", &C::OnSortingChanged);
}
