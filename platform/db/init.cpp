/*
 * Makes the data source, connection, table and query classes reachable by name, with their
 * properties and events, and makes the field classes reachable by name as well. The enum name
 * lists come first, then a template that describes what tables and queries have in common, then
 * the one function that fills the registries. That function describes the properties class by
 * class and enters the classes themselves last. A lookup of one of those classes tells a later
 * call that the work is already done.
 */
#include "platform/db/init.h"

#include "platform/classes/typinfo.h"
#include "platform/db/ado.h"

// The lists carry names without numbers, so a name's place is all that ties it to a value: keep
// each list in the order of its enum, and extend both together.
PV_ENUM_NAMES(TCursorLocation, "clUseServer clUseClient")
PV_ENUM_NAMES(TCursorType, "ctUnspecified ctOpenForwardOnly ctKeyset ctDynamic ctStatic")
PV_ENUM_NAMES(TADOLockType, "ltUnspecified ltReadOnly ltPessimistic ltOptimistic ltBatchOptimistic")
PV_ENUM_NAMES(TConnectMode,
              "cmUnknown cmRead cmWrite cmReadWrite cmShareDenyRead cmShareDenyWrite cmShareExclusive "
              "cmShareDenyNone")
PV_ENUM_NAMES(TFilterOption, "foCaseInsensitive foNoPartialCompare")
PV_ENUM_NAMES(TFieldKind, "fkData fkCalculated fkLookup fkInternalCalc fkAggregate")
PV_ENUM_NAMES(TAlignment, "taLeftJustify taRightJustify taCenter")

namespace {
// Runs once for each concrete class, so the member pointers and the builder are typed for that
// class. C must derive from TCustomADODataSet, because the ConnectionString condition below casts
// to it unchecked. A property added here reaches both tables and queries.
template <class C>
void DataSetProps(TPropBuilder<C>& p) {
  p.Prop("Active", &C::Active, &C::SetActive).Default(false);
  // Where reading and writing share one member name, it is passed twice, first for reading and
  // then for writing.
  p.Prop("AutoCalcFields", &C::AutoCalcFields, &C::AutoCalcFields).Default(true);
  p.Prop("Filter", &C::Filter, &C::SetFilter);
  p.Prop("Filtered", &C::Filtered, &C::SetFiltered).Default(false);
  // The default is the empty set: neither foCaseInsensitive nor foNoPartialCompare.
  p.Prop("FilterOptions", &C::FilterOptions, &C::SetFilterOptions).Default(TFilterOptions{});
  p.Prop("AfterCancel", &C::AfterCancel, &C::AfterCancel);
  p.Prop("AfterClose", &C::AfterClose, &C::AfterClose);
  p.Prop("AfterDelete", &C::AfterDelete, &C::AfterDelete);
  p.Prop("AfterEdit", &C::AfterEdit, &C::AfterEdit);
  p.Prop("AfterInsert", &C::AfterInsert, &C::AfterInsert);
  p.Prop("AfterOpen", &C::AfterOpen, &C::AfterOpen);
  p.Prop("AfterPost", &C::AfterPost, &C::AfterPost);
  p.Prop("AfterRefresh", &C::AfterRefresh, &C::AfterRefresh);
  p.Prop("AfterScroll", &C::AfterScroll, &C::AfterScroll);
  p.Prop("BeforeCancel", &C::BeforeCancel, &C::BeforeCancel);
  p.Prop("BeforeClose", &C::BeforeClose, &C::BeforeClose);
  p.Prop("BeforeDelete", &C::BeforeDelete, &C::BeforeDelete);
  p.Prop("BeforeEdit", &C::BeforeEdit, &C::BeforeEdit);
  p.Prop("BeforeInsert", &C::BeforeInsert, &C::BeforeInsert);
  p.Prop("BeforeOpen", &C::BeforeOpen, &C::BeforeOpen);
  p.Prop("BeforePost", &C::BeforePost, &C::BeforePost);
  p.Prop("BeforeRefresh", &C::BeforeRefresh, &C::BeforeRefresh);
  p.Prop("BeforeScroll", &C::BeforeScroll, &C::BeforeScroll);
  p.Prop("OnCalcFields", &C::OnCalcFields, &C::OnCalcFields);
  // Unlike the other events here, this one is assigned through a Set method, as Filter, Filtered
  // and FilterOptions are, so a handler set by name takes the same path as one set in code.
  p.Prop("OnFilterRecord", &C::OnFilterRecord, &C::SetOnFilterRecord);
  p.Prop("OnNewRecord", &C::OnNewRecord, &C::OnNewRecord);
  p.Prop("Connection", &C::Connection, &C::SetConnection);
  // Stored only while no Connection is set: a data set linked to a connection object leaves its
  // own string out of the description, and one without a link keeps it.
  p.Prop("ConnectionString", &C::ConnectionString, &C::SetConnectionString).Stored([](TObject* o) {
    return static_cast<TCustomADODataSet*>(o)->Connection() == nullptr;
  });
  p.Prop("IndexFieldNames", &C::IndexFieldNames, &C::SetIndexFieldNames);
  p.Prop("Sort", &C::Sort, &C::SetSort);
  p.Prop("CursorLocation", &C::CursorLocation, &C::CursorLocation).Default(clUseClient);
  p.Prop("CursorType", &C::CursorType, &C::CursorType).Default(ctKeyset);
  p.Prop("LockType", &C::LockType, &C::LockType).Default(ltOptimistic);
}
}  // namespace

// The check works because TADOTable is among the classes registered at the end. Were it dropped
// from that list, every call would describe all the properties again. Once the registries have
// been emptied the lookup no longer finds it, and the next call fills them anew.
void InitDataAccess() {
  // Once per registry: the registries are emptied again when the object model shuts down.
  if (GetClass("TADOTable") == TADOTable::StaticClass()) return;

  RegisterProps<TDataSource>([](TPropBuilder<TDataSource>& p) {
    p.Prop("AutoEdit", &TDataSource::AutoEdit, &TDataSource::SetAutoEdit).Default(true);
    p.Prop("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
    p.Prop("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled).Default(true);
    p.Field("OnDataChange", &TDataSource::OnDataChange);
    p.Field("OnStateChange", &TDataSource::OnStateChange);
    p.Field("OnUpdateData", &TDataSource::OnUpdateData);
  });

  RegisterProps<TADOConnection>([](TPropBuilder<TADOConnection>& p) {
    p.Field("CommandTimeout", &TADOConnection::CommandTimeout).Default(30);
    p.Prop("Connected", &TADOConnection::Connected, &TADOConnection::SetConnected).Default(false);
    p.Prop("ConnectionString", &TADOConnection::ConnectionString, &TADOConnection::SetConnectionString);
    p.Field("ConnectionTimeout", &TADOConnection::ConnectionTimeout).Default(15);
    p.Field("CursorLocation", &TADOConnection::CursorLocation).Default(clUseClient);
    p.Field("KeepConnection", &TADOConnection::KeepConnection).Default(true);
    p.Field("LoginPrompt", &TADOConnection::LoginPrompt).Default(true);
    p.Field("Mode", &TADOConnection::Mode).Default(cmUnknown);
    // Not stored, yet still readable and settable by name through its accessors.
    p.Prop("Provider", &TADOConnection::Provider, &TADOConnection::SetProvider).Stored(false);
    p.Field("AfterConnect", &TADOConnection::AfterConnect);
    p.Field("AfterDisconnect", &TADOConnection::AfterDisconnect);
    p.Field("BeforeConnect", &TADOConnection::BeforeConnect);
    p.Field("BeforeDisconnect", &TADOConnection::BeforeDisconnect);
  });

  RegisterProps<TADOTable>([&](TPropBuilder<TADOTable>& p) {
    DataSetProps(p);
    p.Field("TableDirect", &TADOTable::TableDirect).Default(false);
    p.Prop("TableName", &TADOTable::TableName, &TADOTable::SetTableName);
  });
  RegisterProps<TADOQuery>([&](TPropBuilder<TADOQuery>& p) {
    DataSetProps(p);
    // Only a getter is given, so the list object cannot be replaced through this property; its
    // lines are changed in the list the getter returns.
    p.Prop("SQL", [](TADOQuery* q) -> TStrings* { return q->SQL(); });
    // Read by code that sets a query's parameter values; the values are no part of a description.
    p.Prop("Parameters", [](TADOQuery* q) -> TParameters* { return q->Parameters(); }).Stored(false);
  });

  // The currency flag of float fields is asked for by name (an editor picks
  // the currency editor for such a field).
  RegisterProps<TFloatField>([](TPropBuilder<TFloatField>& p) {
    p.Prop("Currency", &TFloatField::IsCurrency, &TFloatField::SetCurrency).Default(false);
  });
  // Most field classes are entered by name alone; of them, only TFloatField has a property
  // described above.
  RegisterClasses({TDataSource::StaticClass(), TADOConnection::StaticClass(), TADOTable::StaticClass(),
                   TADOQuery::StaticClass(), TStringField::StaticClass(), TWideStringField::StaticClass(),
                   TSmallintField::StaticClass(), TIntegerField::StaticClass(), TWordField::StaticClass(),
                   TAutoIncField::StaticClass(), TLargeintField::StaticClass(), TBooleanField::StaticClass(),
                   TFloatField::StaticClass(), TCurrencyField::StaticClass(), TBCDField::StaticClass(),
                   TDateField::StaticClass(), TTimeField::StaticClass(), TDateTimeField::StaticClass(),
                   TBlobField::StaticClass(), TMemoField::StaticClass(), TGraphicField::StaticClass(),
                   TVariantField::StaticClass()});
}
