#include "platform/db/ado.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>

#include "platform/db/datetext.h"
#include "platform/db/dbconsts.h"
#include "platform/db/filter.h"
#include "platform/db/rowcodec.h"
#include "platform/db/sqlite_wrap.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strings.h"

using pvdb::Cell;

// ---------------------------------------------------------------------------
// Connection strings

std::vector<std::pair<AnsiString, AnsiString>> ParseConnectionString(const AnsiString& s) {
  std::vector<std::pair<AnsiString, AnsiString>> out;
  size_t i = 0, n = s.size();
  while (i < n) {
    size_t eq = s.find('=', i);
    size_t semi = s.find(';', i);
    if (eq == AnsiString::npos || (semi != AnsiString::npos && semi < eq)) {
      AnsiString rest = Trim(s.substr(i, semi == AnsiString::npos ? AnsiString::npos : semi - i));
      if (!rest.empty()) throw EDatabaseError("Invalid connection string: '" + s + "'");
      if (semi == AnsiString::npos) break;
      i = semi + 1;
      continue;
    }
    AnsiString key = Trim(s.substr(i, eq - i));
    if (key.empty()) throw EDatabaseError("Invalid connection string: '" + s + "'");
    i = eq + 1;
    while (i < n && s[i] == ' ') ++i;
    AnsiString value;
    if (i < n && (s[i] == '"' || s[i] == '\'')) {
      char q = s[i++];
      bool closed = false;
      while (i < n) {
        if (s[i] == q) {
          if (i + 1 < n && s[i + 1] == q) {
            value += q;
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += s[i++];
      }
      if (!closed) throw EDatabaseError("Invalid connection string: '" + s + "'");
      while (i < n && s[i] == ' ') ++i;
      if (i < n && s[i] != ';') throw EDatabaseError("Invalid connection string: '" + s + "'");
    } else {
      size_t e = s.find(';', i);
      if (e == AnsiString::npos) e = n;
      value = Trim(s.substr(i, e - i));
      i = e;
    }
    if (i < n && s[i] == ';') ++i;
    out.emplace_back(key, value);
  }
  return out;
}

AnsiString ConnectionStringValue(const AnsiString& cs, const AnsiString& key) {
  AnsiString result;
  for (auto& [k, v] : ParseConnectionString(cs))
    if (SameText(k, key)) result = v;
  return result;
}

// ---------------------------------------------------------------------------
// TADOConnection

TADOConnection::TADOConnection(TComponent* AOwner) : TComponent(AOwner) {}

TADOConnection::~TADOConnection() {
  Destroying();
  try {
    SetConnected(false);
  } catch (...) {
  }
  for (TDataSet* ds : std::vector<TDataSet*>(FDataSets))
    if (auto* ado = dynamic_cast<TCustomADODataSet*>(ds)) {
      if (ado->FConnection == this) ado->FConnection = nullptr;
      if (ado->FOpenedOn == this) ado->FOpenedOn = nullptr;
    }
}

void TADOConnection::SetConnectionString(const AnsiString& Value) {
  if (Value == FConnectionString) return;
  if (Connected()) Close();
  FConnectionString = Value;
}

AnsiString TADOConnection::Provider() const { return ConnectionStringValue(FConnectionString, "Provider"); }

void TADOConnection::SetProvider(const AnsiString& Value) {
  AnsiString rebuilt = "Provider=" + Value;
  for (auto& [k, v] : ParseConnectionString(FConnectionString))
    if (!SameText(k, "Provider")) rebuilt += ";" + k + "=" + v;
  SetConnectionString(rebuilt);
}

void TADOConnection::Loaded() {
  TComponent::Loaded();
  if (FStreamedConnected) SetConnected(true);
}

void TADOConnection::ConnectTo(const std::string& Path) {
  int claim = -2;
  bool held = false;
  if (FClaimsItsFile) {
    claim = pvsql::ClaimFile(Path);
    held = claim == -1;
  }
  std::unique_ptr<pvsql::Db> db;
  try {
    db = std::make_unique<pvsql::Db>(Path, held);
  } catch (...) {
    if (claim >= 0) pvsql::UnclaimFile(claim);
    throw;
  }
  db->SetMarksItsFile(FMarksItsFile);
  // the file connected to before (if any) is let go only now
  ReleaseClaim();
  FDb = std::move(db);
  FClaim = claim >= 0 ? claim : -1;
  FHeldElsewhere = held;
}

void TADOConnection::ReleaseClaim() {
  FDb.reset();
  if (FClaim >= 0) pvsql::UnclaimFile(FClaim);
  FClaim = -1;
}

void TADOConnection::SetConnected(bool Value) {
  if (Value == Connected()) return;
  // Only while its description is being read does the connection wait for
  // Loaded: a data set read before it that opens in its own Loaded connects it.
  if (Value && ComponentState().Contains(csReading)) {
    FStreamedConnected = true;
    return;
  }
  if (Value) {
    if (BeforeConnect) BeforeConnect(this);
    AnsiString provider = Provider();
    if (!provider.empty() && !AnsiStartsText("Microsoft.Jet.OLEDB", provider))
      throw EDatabaseError("Provider cannot be found. It may not be properly installed.");
    AnsiString path = DataSource();
    if (path.empty()) throw EDatabaseError("No data source is named in the connection string");
    // File names are CP936 here; the file system takes UTF-8.
    ConnectTo(AnsiToUtf8(path));
    if (AfterConnect) AfterConnect(this);
  } else {
    bool destroying = ComponentState().Contains(csDestroying);
    if (!destroying && BeforeDisconnect) BeforeDisconnect(this);
    for (TDataSet* ds : std::vector<TDataSet*>(FDataSets)) ds->Close();
    ReleaseClaim();
    FHeldElsewhere = false;
    if (!destroying && AfterDisconnect) AfterDisconnect(this);
  }
}

bool TADOConnection::ReadOnly() const { return FDb && FDb->ReadOnly(); }

bool TADOConnection::FileReplaced() const { return FDb && FDb->Replaced(); }

bool TADOConnection::FileWritable() const { return FDb && FDb->Writable(); }

void TADOConnection::SetMarksItsFile(bool Value) {
  FMarksItsFile = Value;
  if (FDb) FDb->SetMarksItsFile(Value);
}

bool TADOConnection::FileOverwritten() const { return FDb && FDb->Overwritten(); }

void TADOConnection::SaveCopyAs(const AnsiString& FileName) {
  const std::string path = AnsiToUtf8(FileName);
  Database().CopyTo(path);
  ConnectTo(path);
  // The connection names the new file; it stays connected.
  AnsiString rebuilt;
  for (auto& [k, v] : ParseConnectionString(FConnectionString))
    if (!SameText(k, "Data Source")) rebuilt += k + "=" + v + ";";
  FConnectionString = rebuilt + "Data Source=" + FileName;
}

Int64 TADOConnection::ChangeStamp() {
  if (!FDb) return 0;
  pvsql::Stmt st(*FDb, "PRAGMA data_version");
  return st.Step() ? st.Int(0) : 0;
}

bool TCustomADODataSet::ProviderCanModify() const {
  return LockType != ltReadOnly && !(FOpenedOn && FOpenedOn->ReadOnly());
}

pvsql::Db& TADOConnection::Database() {
  if (!FDb) Open();
  return *FDb;
}

int TADOConnection::BeginTrans() {
  pvsql::Db& db = Database();
  if (db.InTransaction()) DatabaseError("Connection is already in a transaction", this);
  db.Begin();
  return 1;
}

void TADOConnection::CommitTrans() {
  if (!InTransaction()) DatabaseError("Connection is not in a transaction", this);
  FDb->Commit();
}

void TADOConnection::RollbackTrans() {
  if (!InTransaction()) DatabaseError("Connection is not in a transaction", this);
  FDb->Rollback();
}

bool TADOConnection::InTransaction() const { return FDb && FDb->InTransaction(); }

int TADOConnection::Execute(const AnsiString& CommandText) {
  TCustomADODataSet::ReadSnapshotsBeforeWrite(Database(), nullptr);
  pvdb::ExecSchemaStatement(Database(), CommandText);
  return 0;
}

void TADOConnection::GetTableNames(TStrings* List, bool SystemTables) {
  pvsql::Stmt st(Database(), "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name COLLATE NOCASE");
  List->BeginUpdate();
  try {
    List->Clear();
    while (st.Step()) {
      AnsiString name = Utf8ToAnsi(st.Text(0));
      if (!SystemTables && AnsiStartsText("sqlite_", name)) continue;
      List->Add(name);
    }
  } catch (...) {
    List->EndUpdate();
    throw;
  }
  List->EndUpdate();
}

void TADOConnection::RegisterClient(TDataSet* DataSet) {
  if (std::find(FDataSets.begin(), FDataSets.end(), DataSet) == FDataSets.end()) FDataSets.push_back(DataSet);
}

void TADOConnection::UnRegisterClient(TDataSet* DataSet) {
  FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), DataSet), FDataSets.end());
}

void TADOConnection::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove)
    FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), static_cast<void*>(AComponent)), FDataSets.end());
}

// ---------------------------------------------------------------------------
// Parameters

TParameter* TParameters::FindParam(const AnsiString& Name) const {
  for (auto& p : FItems)
    if (SameText(p->Name, Name)) return p.get();
  return nullptr;
}

TParameter* TParameters::ParamByName(const AnsiString& Name) const {
  TParameter* p = FindParam(Name);
  if (!p) throw EDatabaseError("Parameter '" + Name + "' not found");
  return p;
}

TParameter* TParameters::AddParameter(const AnsiString& Name) {
  FItems.push_back(std::make_unique<TParameter>());
  FItems.back()->Name = Name;
  return FItems.back().get();
}

namespace {
// Calls Fn(start, end, name) for each ":name" outside quotes.
template <class F>
void ForEachParam(const AnsiString& text, F fn) {
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (IsDBCSLeadByte(c) && i + 1 < text.size()) {
      ++i;
      continue;
    }
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      continue;
    }
    // A name starts with a letter of any script (a double-byte character
    // included) or '_', and goes on with those and digits.
    auto letter = [&](size_t at) {
      const unsigned char u = static_cast<unsigned char>(text[at]);
      return std::isalpha(u) || u == '_' || (IsDBCSLeadByte(text[at]) && at + 1 < text.size());
    };
    if (c == ':' && i + 1 < text.size() && letter(i + 1)) {
      size_t e = i + 1;
      while (e < text.size() && (letter(e) || std::isdigit(static_cast<unsigned char>(text[e]))))
        e += IsDBCSLeadByte(text[e]) ? 2 : 1;
      fn(i, e, text.substr(i + 1, e - i - 1));
      i = e - 1;
    }
  }
}

// A float written so that it reads back as the very same value: the
// fewest significant digits that do (17 always do). The infinities as
// numbers beyond any double, which read back as them; NaN, which the file
// keeps as NULL, as NULL.
AnsiString ExactFloatLiteral(double d) {
  if (std::isnan(d)) return "NULL";
  if (std::isinf(d)) return d > 0 ? "1e999" : "-1e999";
  char buf[40];
  for (int digits = 15; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, d);
    if (std::strtod(buf, nullptr) == d) break;
  }
  return buf;
}

AnsiString Literal(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return "NULL";
  Word t = VarType(v);
  if (t == varBoolean) return v.AsBoolean() ? "TRUE" : "FALSE";
  if (VarIsFloat(v)) return ExactFloatLiteral(v.AsDouble());
  if (VarIsNumeric(v)) {
    AnsiString s = VarToStr(v);
    for (char& c : s)
      if (c == ',') c = '.';
    return s;
  }
  if (t == varDate) return "#" + FormatDateTime("yyyy-mm-dd hh:nn:ss", v.AsDateTime()) + "#";
  return QuotedStr(VarToStr(v));
}
}  // namespace

void TParameters::ParseSQL(const AnsiString& Text) {
  std::vector<std::unique_ptr<TParameter>> next;
  ForEachParam(Text, [&](size_t, size_t, const AnsiString& name) {
    for (auto& p : next)
      if (SameText(p->Name, name)) return;
    auto p = std::make_unique<TParameter>();
    p->Name = name;
    if (TParameter* old = FindParam(name)) p->Value = old->Value;
    next.push_back(std::move(p));
  });
  FItems = std::move(next);
}

// ---------------------------------------------------------------------------
// TCustomADODataSet

TCustomADODataSet::TCustomADODataSet(TComponent* AOwner) : TDataSet(AOwner) {}

namespace {
bool IsDateColumn(const pvdb::ColumnDef& Column) {
  return Column.type == ftDate || Column.type == ftTime || Column.type == ftDateTime;
}

// The open data sets that left columns or their rows unread.
std::vector<TCustomADODataSet*>& PartlyRead() {
  static std::vector<TCustomADODataSet*> list;
  return list;
}
void ForgetPartlyRead(TCustomADODataSet* DataSet) {
  auto& list = PartlyRead();
  list.erase(std::remove(list.begin(), list.end(), DataSet), list.end());
}

// Every open data set of the program.
std::vector<TCustomADODataSet*>& OpenDataSets() {
  static std::vector<TCustomADODataSet*> list;
  return list;
}
void ForgetOpen(TCustomADODataSet* DataSet) {
  auto& list = OpenDataSets();
  list.erase(std::remove(list.begin(), list.end(), DataSet), list.end());
}
}  // namespace

void TCustomADODataSet::ReadSnapshotsBeforeWrite(const pvsql::Db& File, const TCustomADODataSet* Writer) {
  // Another program writing to the file is not seen here: the columns read
  // later show what the file holds then.
  for (TCustomADODataSet* ds : std::vector<TCustomADODataSet*>(PartlyRead())) {
    if (ds == Writer || !ds->FOpenedOn || !ds->LeftUnread()) continue;
    // a row written to one table changes no other table's columns
    if (Writer && !SameText(ds->FTable, Writer->FTable)) continue;
    if (ds->FOpenedOn->Database().Path() == File.Path()) ds->ReadUnreadColumns();
  }
  auto& list = PartlyRead();
  list.erase(std::remove_if(list.begin(), list.end(), [](TCustomADODataSet* ds) { return !ds->LeftUnread(); }),
             list.end());
}

TCustomADODataSet::~TCustomADODataSet() {
  Destroying();
  try {
    Close();
  } catch (...) {
  }
  ForgetPartlyRead(this);
  ForgetOpen(this);
  if (FOpenedOn) FOpenedOn->UnRegisterClient(this);
  if (FConnection) FConnection->RemoveFreeNotification(this);
}

void TCustomADODataSet::SetConnection(TADOConnection* Value) {
  if (Value == FConnection) return;
  CheckInactive();
  if (FConnection) FConnection->RemoveFreeNotification(this);
  FConnection = Value;
  if (Value) {
    Value->FreeNotification(this);
    FOwnConnection.reset();
  }
}

AnsiString TCustomADODataSet::ConnectionString() const {
  if (FConnection) return FConnection->ConnectionString();
  return FOwnConnection ? FOwnConnection->ConnectionString() : AnsiString();
}

void TCustomADODataSet::SetConnectionString(const AnsiString& Value) {
  CheckInactive();
  if (FConnection) {
    FConnection->RemoveFreeNotification(this);
    FConnection = nullptr;
  }
  if (!FOwnConnection) FOwnConnection = std::make_unique<TADOConnection>(nullptr);
  FOwnConnection->SetConnectionString(Value);
}

void TCustomADODataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TDataSet::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FConnection) {
    if (Active()) {
      try {
        Close();
      } catch (...) {
      }
    }
    FConnection = nullptr;
  }
}

TADOConnection* TCustomADODataSet::ActiveConnection() {
  TADOConnection* c = FConnection ? FConnection : FOwnConnection.get();
  if (!c || c->ConnectionString().empty()) DatabaseError(SMissingConnection, this);
  return c;
}

pvsql::Db& TCustomADODataSet::Db() {
  if (!FOpenedOn) DatabaseError(SDataSetClosed, this);
  return FOpenedOn->Database();
}

void TCustomADODataSet::InternalOpen() {
  TADOConnection* conn = ActiveConnection();
  pvdb::SelectStatement spec = Source();
  pvsql::Db& db = conn->Database();
  std::vector<pvdb::ColumnDef> all = pvdb::TableColumns(db, spec.table);
  std::vector<pvdb::ColumnDef> cols;
  std::vector<AnsiString> names;
  if (spec.columns.empty()) {
    cols = all;
    for (const auto& c : cols) names.push_back(c.name);
  } else {
    for (size_t k = 0; k < spec.columns.size(); ++k) {
      const AnsiString& name = spec.columns[k];
      auto it = std::find_if(all.begin(), all.end(), [&](const pvdb::ColumnDef& c) { return SameText(c.name, name); });
      if (it == all.end()) DatabaseErrorFmt(SFieldNotFound, {name}, this);
      cols.push_back(*it);
      // A column under another name (an alias) is still the table's column:
      // it is read and written there.
      names.push_back(k < spec.names.size() && !spec.names[k].empty() ? spec.names[k] : it->name);
    }
  }
  FFieldDefs->Clear();
  for (size_t k = 0; k < cols.size(); ++k) {
    const auto& c = cols[k];
    TFieldDef* d = FFieldDefs->Add(names[k], c.type, c.size, c.required);
    d->ReadOnly = c.type == ftAutoInc;
  }
  FColumns = std::move(cols);
  FAllColumns = std::move(all);
  FTable = spec.table;
  FWhere = spec.where;
  FOrderBy = spec.orderBy;
  SetRecordOrder(OrderOf(FSort, FIndexFieldNames));
  FOpenedOn = conn;
  conn->RegisterClient(this);
  OpenDataSets().push_back(this);
  // Before anything is read. A read inside a transaction may see writes that
  // the transaction then takes back.
  FHeldAsFileAt = db.InTransaction() ? 0 : db.ContentVersion();
  // A wide row set is read column by column as its fields are first read:
  // a client that shows a few of the columns reads only those. The row key
  // comes with the row identity. With a row condition every column is read
  // anyway, so all are kept.
  constexpr size_t kReadAllUpTo = 8;
  std::vector<bool> unread(FColumns.size(), false);
  const bool partly = FWhere.empty() && FColumns.size() > kReadAllUpTo;
  if (partly)
    for (size_t k = 0; k < FColumns.size(); ++k) unread[k] = !FColumns[k].rowidKey;
  SetUnreadColumns(unread);
  if (partly || (FWhere.empty() && HasManyRows())) {
    PartlyRead().push_back(this);
    // The rows are read with the first columns read, in one pass over the
    // table, or when first needed: a large table that only stands open, as
    // the detail rows of a grid until a master is expanded, holds none of
    // them. Until then only the first row is read.
    Row first;
    std::string data;
    DeferRows(ReadOneRow(nullptr, first, data) ? &first : nullptr);
    return;
  }
  // A 32-bit integer column holding a wider value is found as the rows are
  // read: the columns read now are decided here, the others when first read.
  ReadRows({});
}

void TCustomADODataSet::NoteWidth(pvdb::PackTag Tag, const pvsql::Stmt& St, int StCol, int Col) {
  if (Tag == pvdb::kInt64 || Tag == pvdb::kInt32) NoteWidth(Col, St.Int(StCol));
}

bool TCustomADODataSet::HasManyRows() {
  // A narrow table of a few rows is read whole at once: it costs little, and
  // its integer columns take their width before anyone reads a field.
  constexpr int kReadAtOnceUpTo = 1000;
  pvsql::Stmt st(Db(), "SELECT 1 FROM " + pvsql::QuoteIdent(AnsiToUtf8(FTable)) + " LIMIT 1 OFFSET " +
                           std::to_string(kReadAtOnceUpTo));
  return st.Step();
}

void TCustomADODataSet::NoteWidth(int Col, Int64 Value) {
  if (!pvdb::WiderThanIntegerColumn(FColumns[Col].type, Value)) return;
  FColumns[Col].type = ftLargeint;
  WidenIntegerColumn(Col);
}

std::vector<TDataSet::OrderKey> TCustomADODataSet::OrderOf(const AnsiString& SortText,
                                                            const AnsiString& IndexNames) const {
  std::vector<pvdb::OrderItem> items;
  if (!SortText.empty()) {
    items = pvdb::ParseOrderList(SortText);
  } else if (!IndexNames.empty()) {
    for (int pos = 1; pos <= Length(IndexNames);) {
      pvdb::OrderItem item;
      item.name = ExtractFieldName(IndexNames, pos);
      if (!item.name.empty()) items.push_back(item);
    }
  } else {
    items = FOrderBy;
  }
  std::vector<OrderKey> keys;
  for (const pvdb::OrderItem& item : items) {
    OrderKey key;
    key.Descending = item.descending;
    key.Col = FFieldDefs->IndexOf(item.name);
    // ORDER BY 2: the second column selected.
    if (key.Col < 0 && !item.name.empty() && std::isdigit(static_cast<unsigned char>(item.name[0]))) {
      const int n = std::atoi(item.name.c_str());
      if (n >= 1 && n <= FFieldDefs->Count()) key.Col = n - 1;
    }
    // A column named by the table's own name under an alias.
    for (size_t k = 0; key.Col < 0 && k < FColumns.size(); ++k)
      if (SameText(FColumns[k].name, item.name)) key.Col = static_cast<int>(k);
    if (key.Col < 0) DatabaseErrorFmt(SFieldNotFound, {item.name}, this);
    keys.push_back(key);
  }
  return keys;
}

void TCustomADODataSet::SetSort(const AnsiString& Value) {
  if (Value == FSort) return;
  if (Active()) SetRecordOrder(OrderOf(Value, FIndexFieldNames));
  else pvdb::ParseOrderList(Value);  // a text that is no order is refused at once
  FSort = Value;
}

void TCustomADODataSet::SetIndexFieldNames(const AnsiString& Value) {
  if (Value == FIndexFieldNames) return;
  if (Active()) {
    // Every name is checked, also while Sort gives the order.
    if (!Value.empty()) OrderOf("", Value);
    SetRecordOrder(OrderOf(FSort, Value));
  }
  FIndexFieldNames = Value;
}

void TCustomADODataSet::InternalClose() {
  ForgetPartlyRead(this);
  ForgetOpen(this);
  FNotAsRead.clear();
  if (FOpenedOn) FOpenedOn->UnRegisterClient(this);
  FOpenedOn = nullptr;
  FHeldAsFileAt = 0;
  FColumns.clear();
  FAllColumns.clear();
}

void TCustomADODataSet::ReadRows(const std::vector<int>& Extra) {
  ReadingValues();
  // With a row condition, every column is read after the selected ones so the
  // condition can test columns the query does not return.
  const bool where = !FWhere.empty();
  std::vector<int> cols = RowColumns();
  cols.insert(cols.end(), Extra.begin(), Extra.end());
  std::vector<int> stCol;
  std::string sql = SelectRowColumns(cols, stCol);
  const int selected = static_cast<int>(std::count_if(stCol.begin(), stCol.end(), [](int c) { return c >= 0; }));
  if (where)
    for (const auto& c : FAllColumns) sql += ", " + pvsql::QuoteIdent(AnsiToUtf8(c.name));
  sql += " FROM " + pvsql::QuoteIdent(AnsiToUtf8(FTable)) + " ORDER BY rowid";
  pvsql::Stmt st(Db(), sql);
  const int all = static_cast<int>(FAllColumns.size());
  std::unique_ptr<pvdb::FilterExpr> expr;
  if (where) {
    // The query's condition, in the filter grammar.
    expr = pvdb::ParseFilter(FWhere, [&](const AnsiString& name) {
      for (int k = 0; k < all; ++k)
        if (SameText(FAllColumns[k].name, name)) {
          pvdb::FilterField f;
          f.index = k;
          switch (FAllColumns[k].type) {
            case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftGuid:
              f.kind = pvdb::FilterValue::Text;
              break;
            case ftDate: case ftTime: case ftDateTime:
              f.kind = pvdb::FilterValue::Date;
              break;
            default:
              f.kind = pvdb::FilterValue::Number;
          }
          return f;
        }
      DatabaseErrorFmt(SFieldNotFound, {name}, this);
    });
  }
  std::vector<std::uint32_t> rows;
  pvdb::RowArena arena;
  pvdb::RowPacker packer(&arena);
  std::string full;
  while (st.Step()) {
    const Int64 id = st.Int(0);
    PackRow(packer, st, cols, stCol, id, true);
    if (expr) {
      full.clear();
      for (int k = 0; k < all; ++k) pvdb::PackColumn(full, st, selected + 1 + k);
      bool ok = expr->Eval(
                             [&](int index) {
                               pvdb::FilterValue v;
                               Cell c;
                               if (!pvdb::DecodeColumn(full, index, c) || c.IsNull()) return v;
                               if (IsDateColumn(FAllColumns[index]) && pvdb::FileCellToDateTime(c, v.num)) {
                                 v.kind = pvdb::FilterValue::Date;
                               } else if (c.kind == Cell::Int) {
                                 v.kind = pvdb::FilterValue::Number;
                                 v.num = static_cast<double>(c.i);
                               } else if (c.kind == Cell::Float) {
                                 v.kind = pvdb::FilterValue::Number;
                                 v.num = c.d;
                               } else {
                                 v.kind = pvdb::FilterValue::Text;
                                 v.text = c.s;
                               }
                               return v;
                             },
                             false, true);
      if (!ok) continue;
    }
    rows.push_back(arena.Keep(arena.AddRow(id, packer.Bytes())));
  }
  FArena = std::move(arena);
  FRows.Assign(std::move(rows));
  FNotAsRead.clear();
  Db().ReleaseCache();  // the rows hold what the pages read held
}

std::string TCustomADODataSet::SelectRowColumns(const std::vector<int>& Cols, std::vector<int>& StCol) const {
  // The row key is the row identity: it is packed from that, not read again.
  std::string sql = "SELECT rowid";
  StCol.assign(Cols.size(), -1);
  int next = 1;
  for (size_t j = 0; j < Cols.size(); ++j)
    if (!FColumns[Cols[j]].rowidKey) {
      sql += ", " + pvsql::QuoteIdent(AnsiToUtf8(FColumns[Cols[j]].name));
      StCol[j] = next++;
    }
  return sql;
}

void TCustomADODataSet::PackRow(pvdb::RowPacker& Packer, const pvsql::Stmt& St, const std::vector<int>& Cols,
                                const std::vector<int>& StCol, Int64 Id, bool NoteWidths) {
  Packer.Clear();
  for (size_t j = 0; j < Cols.size(); ++j) {
    if (StCol[j] < 0) {
      Packer.RowKey();
      if (NoteWidths) NoteWidth(Cols[j], Id);
    } else {
      const pvdb::PackTag tag = Packer.Column(St, StCol[j]);
      if (NoteWidths && (tag == pvdb::kInt32 || tag == pvdb::kInt64)) NoteWidth(Cols[j], Packer.LastInteger());
    }
  }
}

void TCustomADODataSet::ReleaseRows() {
  // A table whose keys are never given again (the program's own files)
  // keeps its rows.
  if (!FOpenedOn || KeysNeverGivenAgain()) return;
  TDataSet::ReleaseRows();
  // Read back before this program writes to the file (ReadSnapshotsBeforeWrite).
  auto& list = PartlyRead();
  if (RowsReleased() && std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

bool TCustomADODataSet::CanReadRowsBack() const { return FOpenedOn != nullptr; }

void TCustomADODataSet::InternalReadRowsBack(const std::vector<std::size_t>& Rows) {
  ReadingValues();
  const std::vector<int>& cols = RowColumns();
  std::vector<int> stCol;
  std::string sql = SelectRowColumns(cols, stCol) + " FROM " + pvsql::QuoteIdent(AnsiToUtf8(FTable));
  // A few rows are read by their keys; more in one pass over the table in
  // key order, merged with the rows (both go in key order).
  constexpr size_t kByKeyUpTo = 64;
  const bool pass = Rows.size() > kByKeyUpTo;
  sql += pass ? " ORDER BY rowid" : " WHERE rowid=?1";
  pvsql::Stmt st(Db(), sql);
  pvdb::RowPacker packer(&FArena);
  std::string unread;
  bool more = pass && st.Step();
  Int64 fileId = more ? st.Int(0) : 0;
  for (const size_t i : Rows) {
    const Int64 id = FRows.IdAt(i);
    bool found;
    if (pass) {
      while (more && fileId < id) {
        more = st.Step();
        if (more) fileId = st.Int(0);
      }
      found = more && fileId == id;
    } else {
      st.Reset();
      st.BindInt(1, id);
      found = st.Step();
    }
    std::string_view bytes;
    if (found) {
      PackRow(packer, st, cols, stCol, id, false);
      bytes = packer.Bytes();
    }
    if (found && pvdb::RowPrint(bytes, static_cast<int>(cols.size()), id) != FRows.Print(i)) {
      // Changed since it was read: the values the row showed are not known
      // any more, so it shows what the file holds now, and takes no write
      // until the rows are read again.
      FNotAsRead.insert(id);
    } else if (!found) {
      // Removed meanwhile: passed by, as a row found gone is.
      unread.clear();
      for (size_t j = 0; j < cols.size(); ++j)
        unread += static_cast<char>(stCol[j] < 0 ? pvdb::kRowKey : pvdb::kUnread);
      bytes = unread;
    }
    FRows.SetRef(i, FArena.Keep(FArena.AddRow(id, bytes)));
  }
  if (pass) Db().ReleaseCache();
}

void TCustomADODataSet::InternalReadColumns(const std::vector<int>& Cols) {
  ReadingValues();
  if (RowsDeferred()) {
    ReadRows(Cols);
    return;
  }
  std::string sql = "SELECT rowid";
  for (int k : Cols) sql += ", " + pvsql::QuoteIdent(AnsiToUtf8(FColumns[k].name));
  sql += " FROM " + pvsql::QuoteIdent(AnsiToUtf8(FTable)) + " ORDER BY rowid";
  pvsql::Stmt st(Db(), sql);
  // The rows and the file's rows both go in key order: one merge. A row the
  // file no longer holds gets unreadable cells (they read as null). The rows
  // change only once all are read, so a failure leaves them as they were.
  pvdb::RowArena fresh;
  std::vector<std::uint32_t> data(FRows.size());
  std::string scratch;
  bool more = st.Step();
  Int64 fileId = more ? st.Int(0) : 0;
  for (size_t i = 0; i < FRows.size(); ++i) {
    const Int64 id = FRows.IdAt(i);
    while (more && fileId < id) {
      more = st.Step();
      if (more) fileId = st.Int(0);
    }
    scratch.assign(FRows[i].Data());
    if (more && fileId == id)
      for (size_t j = 0; j < Cols.size(); ++j) {
        const int k = static_cast<int>(j + 1);
        NoteWidth(pvdb::PackColumn(scratch, st, k, &FArena), st, k, Cols[j]);
      }
    else
      scratch.append(Cols.size(), static_cast<char>(pvdb::kUnread));
    data[i] = fresh.Keep(fresh.AddRow(id, scratch));
  }
  FArena.SwapRows(fresh);
  FRows.Assign(std::move(data));
  Db().ReleaseCache();
}

std::string TCustomADODataSet::InternalReadRowColumns(const Row& R, const std::vector<int>& Cols) {
  ReadingValues();
  if (Cols.empty()) return {};
  std::string sql = "SELECT ";
  for (size_t j = 0; j < Cols.size(); ++j)
    sql += (j ? ", " : "") + pvsql::QuoteIdent(AnsiToUtf8(FColumns[Cols[j]].name));
  sql += " FROM " + pvsql::QuoteIdent(AnsiToUtf8(FTable)) + " WHERE rowid=?1";
  pvsql::Stmt st(Db(), sql);
  st.BindInt(1, R.Id());
  std::string data;
  if (st.Step())
    for (size_t j = 0; j < Cols.size(); ++j) {
      const int k = static_cast<int>(j);
      NoteWidth(pvdb::PackColumn(data, st, k, nullptr), st, k, Cols[j]);
    }
  else
    data.assign(Cols.size(), static_cast<char>(pvdb::kUnread));
  return data;
}

bool TCustomADODataSet::ReadOneRow(const Int64* Id, Row& Out, std::string& Data) {
  ReadingValues();
  // The columns the other rows hold, in their order.
  std::string sql = "SELECT rowid";
  for (int k : RowColumns()) sql += ", " + pvsql::QuoteIdent(AnsiToUtf8(FColumns[k].name));
  sql += " FROM " + pvsql::QuoteIdent(AnsiToUtf8(FTable)) + (Id ? " WHERE rowid=?1" : " ORDER BY rowid LIMIT 1");
  pvsql::Stmt st(Db(), sql);
  if (Id) st.BindInt(1, *Id);
  if (!st.Step()) return false;
  const Int64 id = st.Int(0);
  std::string packed;
  for (int k = 1; k <= static_cast<int>(RowColumns().size()); ++k)
    NoteWidth(pvdb::PackColumn(packed, st, k, nullptr), st, k, RowColumns()[k - 1]);
  Data.clear();
  pvdb::PutRowHead(Data, id, packed);
  Out.SetHead(Data.data());
  return true;
}

TDataSet::Row TCustomADODataSet::ReadRow(Int64 Id) {
  Row r;
  std::string data;
  if (!ReadOneRow(&Id, r, data)) DatabaseError(SRowChanged, this);
  r.SetHead(FArena.AddRow(r.Id(), r.Data()));
  return r;
}

namespace {
void BindCell(pvsql::Stmt& st, int index, const Cell& c) {
  switch (c.kind) {
    case Cell::Null: st.BindNull(index); break;
    case Cell::Int: st.BindInt(index, c.i); break;
    case Cell::Float: st.BindDouble(index, c.d); break;
    case Cell::Text: st.BindText(index, AnsiToUtf8(c.s)); break;
    case Cell::Blob: st.BindBlob(index, c.s); break;
  }
}

// The value as the file keeps it: a date as its ISO 8601 text, which
// SQLite's date functions, ORDER BY and other programs read as a date. A
// value no such text shows stays a day number.
Cell FileCell(const pvdb::ColumnDef& Column, const Cell& Value) {
  if (Column.type != ftDate && Column.type != ftTime && Column.type != ftDateTime) return Value;
  if (Value.kind != Cell::Float && Value.kind != Cell::Int) return Value;
  Cell text;
  if (!pvdb::DateTimeToFileText(Column.type, Value.kind == Cell::Int ? static_cast<double>(Value.i) : Value.d,
                                text.s))
    return Value;
  text.kind = Cell::Text;
  return text;
}

// How the file converts a value written into a column of this declared
// type (its type affinity, by the file format's rules).
enum class Affinity { Integer, Text, Blob, Real, Numeric };
Affinity AffinityOf(const std::string& DeclType) {
  const AnsiString t = UpperCase(DeclType);
  if (t.find("INT") != std::string::npos) return Affinity::Integer;
  if (t.find("CHAR") != std::string::npos || t.find("CLOB") != std::string::npos || t.find("TEXT") != std::string::npos)
    return Affinity::Text;
  if (t.empty() || t.find("BLOB") != std::string::npos) return Affinity::Blob;
  if (t.find("REAL") != std::string::npos || t.find("FLOA") != std::string::npos || t.find("DOUB") != std::string::npos)
    return Affinity::Real;
  return Affinity::Numeric;
}

// Whether a text may read as a number to the file: only then may a column
// of numeric affinity keep it as a number. Letters of "Inf" and "NaN" count
// too; any other character makes it no number.
bool MayReadAsNumber(std::string_view Text) {
  for (unsigned char c : Text)
    if (!std::strchr("0123456789+-.eEiInNfFaAtTyY \t\n\v\f\r", c) || c == 0) return false;
  return true;
}

// Whether the file keeps a value written into the column as it was bound
// (Bytes: a text's UTF-8), so that reading it back gives it unchanged.
bool KeptAsBound(const pvdb::ColumnDef& Column, Cell::Kind Kind, std::string_view Bytes) {
  const Affinity a = AffinityOf(Column.declType);
  switch (Kind) {
    case Cell::Null:
    case Cell::Blob: return true;
    case Cell::Text: return a == Affinity::Text || a == Affinity::Blob || !MayReadAsNumber(Bytes);
    case Cell::Int: return a == Affinity::Integer || a == Affinity::Numeric || a == Affinity::Blob;
    case Cell::Float: return a == Affinity::Real || a == Affinity::Blob;
  }
  return false;
}

bool SameFileValue(const pvsql::Stmt::Value& a, const pvsql::Stmt::Value& b) {
  if (a.Type != b.Type) return false;
  switch (a.Type) {
    case pvsql::ColType::Null: return true;
    case pvsql::ColType::Integer: return a.Int == b.Int;
    case pvsql::ColType::Float: return a.Float == b.Float;
    default: return a.Bytes == b.Bytes;
  }
}

// This program's own posts, by cell: so that a data set of the program can
// tell the changes its other data sets made to a row it shows from those of
// another program. Another data set's write to a column this one did not
// write leaves the row the same record, as it does on the platform whose
// update criteria name the key and the columns written; another program's
// change may be another record given the same key.
struct OwnWrite {
  std::string File;          // the file's path
  AnsiString Table, Column;  // upper case
  Int64 Id = 0;
  std::string Before, After;  // ValueKey of the values
};
constexpr size_t kOwnWritesKept = 4096;
std::deque<OwnWrite>& OwnWrites() {
  static std::deque<OwnWrite> writes;
  return writes;
}

// A value's kind and bytes in one string to compare; a long text or blob by
// its size and a hash of its bytes.
std::string ValueKey(const pvsql::Stmt::Value& v) {
  std::string key(1, static_cast<char>(v.Type));
  const auto put = [&](const void* p, size_t n) { key.append(static_cast<const char*>(p), n); };
  switch (v.Type) {
    case pvsql::ColType::Null: break;
    case pvsql::ColType::Integer: put(&v.Int, sizeof v.Int); break;
    case pvsql::ColType::Float: put(&v.Float, sizeof v.Float); break;
    default:
      if (v.Bytes.size() <= 64) {
        key += 'S';
        key.append(v.Bytes);
      } else {
        key += 'H';
        const size_t size = v.Bytes.size(), hash = std::hash<std::string_view>{}(v.Bytes);
        put(&size, sizeof size);
        put(&hash, sizeof hash);
      }
  }
  return key;
}

void NoteOwnWrite(OwnWrite Write) {
  auto& writes = OwnWrites();
  if (writes.size() >= kOwnWritesKept) writes.pop_front();
  writes.push_back(std::move(Write));
}

// The value (ValueKey) a cell that held Shown holds after this program's own
// posts to it since, in their order.
std::string AfterOwnWrites(const std::string& File, const AnsiString& Table, Int64 Id, const AnsiString& Column,
                           std::string Shown) {
  for (const OwnWrite& w : OwnWrites())
    if (w.Id == Id && w.Before == Shown && w.Column == Column && w.Table == Table && w.File == File) Shown = w.After;
  return Shown;
}

bool SameCell(const Cell& a, const Cell& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Cell::Null: return true;
    case Cell::Int: return a.i == b.i;
    case Cell::Float: return a.d == b.d;
    default: return a.s == b.s;
  }
}
}  // namespace

bool TCustomADODataSet::KeepsWrittenValues(const std::vector<int>& Cols, const std::vector<Cell>& Written,
                                           const std::vector<std::string>& Bytes) {
  for (size_t j = 0; j < Cols.size(); ++j)
    if (!KeptAsBound(FColumns[Cols[j]], Written[j].kind, Bytes[j])) return false;
  // A trigger may change the row as it is written.
  return !HasTrigger();
}

bool TCustomADODataSet::HasTrigger() {
  pvsql::Stmt st(Db(),
                 "SELECT 1 FROM sqlite_master WHERE type='trigger' AND tbl_name=?1 COLLATE NOCASE "
                 "UNION ALL SELECT 1 FROM sqlite_temp_master WHERE type='trigger' AND tbl_name=?1 COLLATE NOCASE");
  st.BindText(1, AnsiToUtf8(FTable));
  return st.Step();
}

bool TCustomADODataSet::WriteMayChangeOtherRows() {
  if (HasTrigger()) return true;
  // A unique column that replaces on conflict removes the row that held the
  // value written.
  pvsql::Stmt st(Db(), "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE AND sql LIKE "
                       "'%REPLACE%'");
  st.BindText(1, AnsiToUtf8(FTable));
  return st.Step();
}

std::string TCustomADODataSet::AsReadCondition(const std::vector<int>& Cols, int FirstParam) const {
  std::string sql;
  for (size_t j = 0; j < Cols.size(); ++j)
    sql += " AND " + pvsql::QuoteIdent(AnsiToUtf8(FColumns[Cols[j]].name)) + " IS ?" +
           std::to_string(FirstParam + static_cast<int>(j)) + " COLLATE BINARY";
  return sql;
}

bool TCustomADODataSet::ShownFileValue(const Row& R, int Col, pvsql::Stmt::Value& Out, std::string& Scratch) const {
  std::string_view data;
  int index;
  if (!ShownPacked(R, Col, data, index)) return false;
  if (!pvdb::FileValue(data, index, R.Id(), Out, Scratch)) Out = {};
  return true;
}

std::vector<int> TCustomADODataSet::ColumnsShown(const Row& R) const {
  std::vector<int> cols;
  std::string_view data;
  int index;
  for (int k = 0; k < static_cast<int>(FColumns.size()); ++k)
    if (!FColumns[k].rowidKey && ShownPacked(R, k, data, index)) cols.push_back(k);
  return cols;
}

void TCustomADODataSet::BindAsRead(pvsql::Stmt& St, const Row& R, const std::vector<int>& Cols, int FirstParam,
                                   std::vector<std::string>& Scratch) const {
  Scratch.resize(Cols.size());
  for (size_t j = 0; j < Cols.size(); ++j) {
    pvsql::Stmt::Value v;
    ShownFileValue(R, Cols[j], v, Scratch[j]);
    St.BindInPlace(FirstParam + static_cast<int>(j), v);
  }
}

bool TCustomADODataSet::FileRowAsRead(const Row& R, const std::vector<int>& Cols) {
  std::string sql = "SELECT rowid";
  for (int k : Cols) sql += ", " + pvsql::QuoteIdent(AnsiToUtf8(FColumns[k].name));
  sql += " FROM " + pvsql::QuoteIdent(AnsiToUtf8(FTable)) + " WHERE rowid=?1";
  pvsql::Stmt st(Db(), sql);
  st.BindInt(1, R.Id());
  if (!st.Step()) return false;
  std::string scratch;
  pvsql::Stmt::Value then;
  for (size_t j = 0; j < Cols.size(); ++j)
    if (!ShownFileValue(R, Cols[j], then, scratch) || !SameFileValue(st.Column(static_cast<int>(j + 1)), then))
      return false;
  return true;
}

void TCustomADODataSet::ReadingValues() {
  // Values read inside a transaction may be taken back with it.
  if (Db().InTransaction()) FHeldAsFileAt = 0;
}

bool TCustomADODataSet::KeysNeverGivenAgain() {
  pvsql::Stmt st(Db(), "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE AND sql LIKE "
                       "'%AUTOINCREMENT%'");
  st.BindText(1, AnsiToUtf8(FTable));
  return st.Step();
}

std::vector<int> TCustomADODataSet::GuardColumns(const Row& R, const std::vector<int>& Written) {
  // Every column read: a row that no longer holds what was read may be
  // another record under the same key (the key of a deleted last row given
  // to the next row inserted, or two rows' keys swapped by another program,
  // AUTOINCREMENT or not), which the user never saw.
  std::vector<int> guard, own;
  std::vector<std::string> ownValues;  // ValueKey of what the own posts wrote
  std::string scratch;
  pvsql::Stmt::Value shown;
  const AnsiString table = UpperCase(FTable);
  for (int k : ColumnsShown(R)) {
    if (std::find(Written.begin(), Written.end(), k) == Written.end() && ShownFileValue(R, k, shown, scratch)) {
      const std::string then = ValueKey(shown);
      std::string now = AfterOwnWrites(Db().Path(), table, R.Id(), UpperCase(FColumns[k].name), then);
      if (now != then) {
        own.push_back(k);
        ownValues.push_back(std::move(now));
        continue;
      }
    }
    guard.push_back(k);
  }
  for (int k : Written)
    if (std::find(guard.begin(), guard.end(), k) == guard.end()) guard.push_back(k);
  if (own.empty()) return guard;
  // Those columns hold what was read, or what the program's own posts wrote
  // since; anything else is another program's.
  std::string sql = "SELECT rowid";
  for (int k : own) sql += ", " + pvsql::QuoteIdent(AnsiToUtf8(FColumns[k].name));
  sql += " FROM " + pvsql::QuoteIdent(AnsiToUtf8(FTable)) + " WHERE rowid=?1";
  pvsql::Stmt st(Db(), sql);
  st.BindInt(1, R.Id());
  if (!st.Step()) DatabaseError(SRowChanged, this);
  for (size_t j = 0; j < own.size(); ++j) {
    const std::string file = ValueKey(st.Column(static_cast<int>(j + 1)));
    ShownFileValue(R, own[j], shown, scratch);
    if (file == ValueKey(shown)) guard.push_back(own[j]);
    else if (file != ownValues[j]) DatabaseError(SRowChanged, this);
  }
  return guard;
}

void TCustomADODataSet::NoteOwnWrites(const Row& Before, const Row& After, const std::vector<int>& Written) const {
  std::string scratch;
  pvsql::Stmt::Value v;
  for (int k : Written) {
    OwnWrite w;
    if (!ShownFileValue(Before, k, v, scratch)) continue;
    w.Before = ValueKey(v);
    if (!ShownFileValue(After, k, v, scratch)) continue;
    w.After = ValueKey(v);
    if (w.After == w.Before) continue;
    w.File = FOpenedOn->Database().Path();
    w.Table = UpperCase(FTable);
    w.Column = UpperCase(FColumns[k].name);
    w.Id = After.Id();
    NoteOwnWrite(std::move(w));
  }
}

bool TCustomADODataSet::TableOpenElsewhere() const {
  for (const TCustomADODataSet* ds : OpenDataSets())
    if (ds != this && ds->FOpenedOn && SameText(ds->FTable, FTable) &&
        ds->FOpenedOn->Database().Path() == FOpenedOn->Database().Path())
      return true;
  return false;
}

bool TCustomADODataSet::HasColumnsNeverRead(const Row& R) const {
  const std::vector<int> shown = ColumnsShown(R);
  for (const pvdb::ColumnDef& c : FAllColumns) {
    if (c.rowidKey) continue;
    if (std::none_of(shown.begin(), shown.end(), [&](int k) { return SameText(FColumns[k].name, c.name); }))
      return true;
  }
  return false;
}

std::vector<TCustomADODataSet*> TCustomADODataSet::OthersHeldAsFileAt(std::uint64_t Version) const {
  std::vector<TCustomADODataSet*> others;
  if (Version == 0 || !FOpenedOn) return others;
  for (TDataSet* ds : FOpenedOn->FDataSets)
    if (auto* ado = dynamic_cast<TCustomADODataSet*>(ds))
      if (ado != this && ado->FOpenedOn == FOpenedOn && ado->FHeldAsFileAt == Version && !SameText(ado->FTable, FTable))
        others.push_back(ado);
  return others;
}

void TCustomADODataSet::RunAsRead(pvsql::Stmt& Guarded, const Row& R, const std::vector<int>& Cols,
                                  const std::function<int()>& Unguarded, const char* NotTaken) {
  pvsql::Db& db = Db();
  Guarded.Step();
  if (db.Changes() != 0) return;
  // Nothing written: the row is gone or holds other values than were read,
  // or the values are those read in a form the comparison missed (a text
  // with characters code page 936 lacks), and the file refused the write.
  if (!FileRowAsRead(R, Cols)) DatabaseError(SRowChanged, this);
  if (Unguarded() == 0) DatabaseError(Utf8ToAnsi(NotTaken), this);
}

TDataSet::Row TCustomADODataSet::RowAsWritten(const Row& Original, const std::vector<int>& Cols,
                                               const std::vector<Cell>& Written, std::vector<std::string>& Bytes,
                                               std::vector<int>& Moved) {
  // The cells written packed afresh as the file gives them back (texts in
  // UTF-8); the others as the file holds them now, which another program
  // may have changed since they were read.
  std::vector<int> others;
  for (int k : RowColumns())
    if (!FColumns[k].rowidKey && std::find(Cols.begin(), Cols.end(), k) == Cols.end()) others.push_back(k);
  std::unique_ptr<pvsql::Stmt> st;
  if (!others.empty()) {
    std::string sql = "SELECT ";
    for (size_t j = 0; j < others.size(); ++j)
      sql += (j ? ", " : "") + pvsql::QuoteIdent(AnsiToUtf8(FColumns[others[j]].name));
    sql += " FROM " + pvsql::QuoteIdent(AnsiToUtf8(FTable)) + " WHERE rowid=?1";
    st = std::make_unique<pvsql::Stmt>(Db(), sql);
    st->BindInt(1, Original.Id());
    if (!st->Step()) DatabaseError(SRowChanged, this);
  }
  const std::string_view data = Original.Data();
  std::string packed;
  packed.reserve(data.size());
  size_t at = 0;
  std::string scratch;
  for (int k : RowColumns()) {
    const size_t size = at < data.size() ? pvdb::PackedCellSize(data.data() + at) : 0;
    const auto it = std::find(Cols.begin(), Cols.end(), k);
    const auto other = std::find(others.begin(), others.end(), k);
    if (other != others.end()) {
      const int stCol = static_cast<int>(other - others.begin());
      pvsql::Stmt::Value then;
      if (pvdb::FileValue(data.substr(at, size), 0, Original.Id(), then, scratch) &&
          SameFileValue(then, st->Column(stCol))) {
        packed.append(data.substr(at, size));  // as it stood, a long value not copied again
      } else {
        Moved.push_back(k);
        NoteWidth(pvdb::PackColumn(packed, *st, stCol, &FArena), *st, stCol, k);
      }
    } else if (it == Cols.end()) {
      packed.append(data.substr(at, size));  // the row key
    } else {
      const size_t j = static_cast<size_t>(it - Cols.begin());
      pvsql::Stmt::Value v;
      switch (Written[j].kind) {
        case Cell::Null: v.Type = pvsql::ColType::Null; break;
        case Cell::Int: v.Type = pvsql::ColType::Integer; v.Int = Written[j].i; break;
        case Cell::Float: v.Type = pvsql::ColType::Float; v.Float = Written[j].d; break;
        case Cell::Text: v.Type = pvsql::ColType::Text; v.Bytes = Bytes[j]; break;
        case Cell::Blob: v.Type = pvsql::ColType::Blob; v.Bytes = Bytes[j]; break;
      }
      // a long text or blob keeps the bytes just written, not a copy of them
      const pvdb::PackTag tag = pvdb::PackValue(packed, v, &FArena, &Bytes[j]);
      if (tag == pvdb::kInt32 || tag == pvdb::kInt64) NoteWidth(k, v.Int);
    }
    at += size;
  }
  Row r;
  r.SetHead(FArena.AddRow(Original.Id(), packed));
  return r;
}

TDataSet::Row TCustomADODataSet::InternalPost(const Row* Original, const std::vector<Cell>& Edited) {
  if (Original && FNotAsRead.count(Original->Id())) DatabaseError(SRowChanged, this);
  pvsql::Db& db = Db();
  std::vector<int> changed;
  if (Original) {
    // The row's cells as decoded for its fields: a long text the editors
    // compared with theirs is not converted again.
    for (int k = 0; k < static_cast<int>(FColumns.size()); ++k) {
      if (FColumns[k].rowidKey || k >= static_cast<int>(Edited.size())) continue;
      const Cell* stored = ColumnUnread(k) ? nullptr : FReadRow.Get(Original->Head(), SlotOf(k));
      const Cell none;
      const Cell& before = stored ? *stored : none;
      if (!SameCell(before, Edited[k]) && (!IsDateColumn(FColumns[k]) || !SameCell(before, FileCell(FColumns[k], Edited[k]))))
        changed.push_back(k);
    }
    // Nothing to write: the file is not touched, so no other reader needs
    // its snapshot first. A row another program removed meanwhile is told
    // as it is to a post that writes.
    if (changed.empty()) {
      pvsql::Stmt st(db, "SELECT 1 FROM " + pvsql::QuoteIdent(AnsiToUtf8(FTable)) + " WHERE rowid=?1");
      st.BindInt(1, Original->Id());
      if (!st.Step()) DatabaseError(SRowChanged, this);
      NotePostedColumns({});
      return *Original;
    }
  }
  ReadSnapshotsBeforeWrite(db, this);
  const std::string table = pvsql::QuoteIdent(AnsiToUtf8(FTable));
  const bool outermost = !db.InTransaction();
  pvsql::WriteTxn txn(db);
  // The write transaction has looked at the file: unchanged since the
  // values held were read, they are what the file holds.
  const std::uint64_t versionBefore = outermost ? db.ContentVersion() : 0;
  const bool heldAsFile = FHeldAsFileAt != 0 && versionBefore == FHeldAsFileAt;
  Int64 id;
  if (Original) {
    id = Original->Id();
    // The row holds what was read then, and comparing the columns read (a
    // long body text's megabytes) would tell nothing.
    // Only the changed columns are written, in the file's forms; the others
    // keep their values as they stand in the file, whatever form other
    // programs gave them.
    std::vector<Cell> written(changed.size());
    std::vector<std::string> utf8(changed.size());
    std::vector<int> asEdited;  // columns whose stored values read back as edited
    {
      std::string sql = "UPDATE " + table + " SET ";
      for (size_t j = 0; j < changed.size(); ++j) {
        if (j) sql += ", ";
        sql += pvsql::QuoteIdent(AnsiToUtf8(FColumns[changed[j]].name)) + "=?" + std::to_string(j + 1);
      }
      sql += " WHERE rowid=?" + std::to_string(changed.size() + 1);
      // Written only while every column read still holds what was read: a
      // value another program put into a column written is not overwritten
      // unseen, and a row that holds other values in the columns not written
      // may be another record under the same key (the key of a deleted last
      // row given again, or keys swapped), which the user never saw.
      const std::string unguarded = sql;
      std::vector<int> asReadCols = heldAsFile ? std::vector<int>() : GuardColumns(*Original, changed);
      sql += AsReadCondition(asReadCols, static_cast<int>(changed.size() + 2));
      pvsql::Stmt st(db, sql);
      for (size_t j = 0; j < changed.size(); ++j) {
        const int k = changed[j];
        const int index = static_cast<int>(j + 1);
        if (IsDateColumn(FColumns[k])) written[j] = FileCell(FColumns[k], Edited[k]);
        const Cell& c = IsDateColumn(FColumns[k]) ? written[j] : Edited[k];
        written[j].kind = c.kind;
        written[j].i = c.i;
        written[j].d = c.d;
        if (c.kind == Cell::Text) {
          bool reversible;
          utf8[j] = AnsiToUtf8(c.s, reversible);
          st.BindTextInPlace(index, utf8[j]);  // utf8 outlives the statement
          if (reversible && !IsDateColumn(FColumns[k])) asEdited.push_back(k);
        } else {
          BindCell(st, index, c);
          if (c.kind == Cell::Blob) {
            utf8[j] = c.s;
            asEdited.push_back(k);
          }
        }
      }
      st.BindInt(static_cast<int>(changed.size() + 1), id);
      std::vector<std::string> asRead;
      BindAsRead(st, *Original, asReadCols, static_cast<int>(changed.size() + 2), asRead);
      RunAsRead(st, *Original, asReadCols,
                [&] {
                  pvsql::Stmt again(db, unguarded);
                  for (size_t j = 0; j < changed.size(); ++j) {
                    pvsql::Stmt::Value v;
                    switch (written[j].kind) {
                      case Cell::Null: break;
                      case Cell::Int: v.Type = pvsql::ColType::Integer; v.Int = written[j].i; break;
                      case Cell::Float: v.Type = pvsql::ColType::Float; v.Float = written[j].d; break;
                      case Cell::Text: v.Type = pvsql::ColType::Text; v.Bytes = utf8[j]; break;
                      case Cell::Blob: v.Type = pvsql::ColType::Blob; v.Bytes = utf8[j]; break;
                    }
                    again.BindInPlace(static_cast<int>(j + 1), v);
                  }
                  again.BindInt(static_cast<int>(changed.size() + 1), id);
                  again.Step();
                  return db.Changes();
                },
                "文件没有收下对这条记录的修改（表的约束或触发器略过了它），修改没有保存。");
    }
    const bool othersChanged = WriteMayChangeOtherRows();
    if (othersChanged) NoteOtherRowsChanged();
    // Without a trigger only the columns written changed; a trigger may have
    // changed any.
    const bool kept = KeepsWrittenValues(changed, written, utf8);
    std::vector<int> moved;  // columns the program's other data sets changed since they were read
    Row r = kept ? RowAsWritten(*Original, changed, written, utf8, moved) : ReadRow(id);
    const std::vector<TCustomADODataSet*> others =
        othersChanged ? std::vector<TCustomADODataSet*>() : OthersHeldAsFileAt(versionBefore);
    txn.Commit();
    // This write alone changed the file since the values held were read,
    // and the row holds what it wrote: they are still what the file holds;
    // so are those of the data sets on other tables that held them.
    FHeldAsFileAt = heldAsFile && kept && !othersChanged ? db.ContentVersion() : 0;
    for (TCustomADODataSet* ds : others) ds->FHeldAsFileAt = db.ContentVersion();
    // a long value's key costs a pass over its bytes, for no reader when no
    // other data set of the program shows the table
    if (TableOpenElsewhere()) NoteOwnWrites(*Original, r, changed);
    if (kept) {
      changed.insert(changed.end(), moved.begin(), moved.end());
      std::sort(changed.begin(), changed.end());
      NotePostedColumns(std::move(changed));
      NoteStoredAsEdited(std::move(asEdited));
    }
    return r;
  } else {
    std::vector<Cell> Values(Edited.begin(), Edited.end());
    for (size_t k = 0; k < Values.size() && k < FColumns.size(); ++k) Values[k] = FileCell(FColumns[k], Values[k]);
    std::vector<int> cols;
    std::vector<Cell> vals;
    for (int k = 0; k < static_cast<int>(FColumns.size()); ++k) {
      const auto& c = FColumns[k];
      if (c.rowidKey) continue;  // numbered by the file
      int size;
      if (c.type == ftAutoInc || pvdb::MapDeclaredType(c.declType, size) == ftAutoInc) {
        // A counter column that is not the row key: one past the largest.
        std::string col = pvsql::QuoteIdent(AnsiToUtf8(c.name));
        pvsql::Stmt mx(db, "SELECT coalesce(max(" + col + "), 0) + 1 FROM " + table);
        mx.Step();
        Cell v;
        v.kind = Cell::Int;
        v.i = mx.Int(0);
        cols.push_back(k);
        vals.push_back(v);
        continue;
      }
      if (k < static_cast<int>(Values.size()) && !Values[k].IsNull()) {
        cols.push_back(k);
        vals.push_back(Values[k]);
      }
    }
    std::string sql = "INSERT INTO " + table;
    if (cols.empty()) {
      sql += " DEFAULT VALUES";
    } else {
      sql += " (";
      for (size_t j = 0; j < cols.size(); ++j) {
        if (j) sql += ", ";
        sql += pvsql::QuoteIdent(AnsiToUtf8(FColumns[cols[j]].name));
      }
      sql += ") VALUES (";
      for (size_t j = 0; j < cols.size(); ++j) sql += (j ? ", ?" : "?") + std::to_string(j + 1);
      sql += ")";
    }
    pvsql::Stmt st(db, sql);
    for (size_t j = 0; j < vals.size(); ++j) BindCell(st, static_cast<int>(j + 1), vals[j]);
    st.Step();
    // A unique column that ignores conflicts, or a trigger, may drop the
    // record: then no row was inserted, and the last row number is another's.
    if (db.Changes() == 0)
      DatabaseError(Utf8ToAnsi("文件没有收下这条新记录（表的约束或触发器略过了它），记录没有保存。"), this);
    id = db.LastInsertRowid();
  }
  const bool othersChanged = WriteMayChangeOtherRows();
  if (othersChanged) NoteOtherRowsChanged();
  Row r = ReadRow(id);
  const std::vector<TCustomADODataSet*> others =
      othersChanged ? std::vector<TCustomADODataSet*>() : OthersHeldAsFileAt(versionBefore);
  txn.Commit();
  // The row inserted is held as the file gives it back.
  if (heldAsFile && !othersChanged) FHeldAsFileAt = db.ContentVersion();
  for (TCustomADODataSet* ds : others) ds->FHeldAsFileAt = db.ContentVersion();
  return r;
}

void TCustomADODataSet::InternalDelete(const Row& R) {
  if (FNotAsRead.count(R.Id())) DatabaseError(SRowChanged, this);
  pvsql::Db& db = Db();
  ReadSnapshotsBeforeWrite(db, this);
  const bool outermost = !db.InTransaction();
  pvsql::WriteTxn txn(db);
  const std::uint64_t versionBefore = outermost ? db.ContentVersion() : 0;
  const bool heldAsFile = FHeldAsFileAt != 0 && versionBefore == FHeldAsFileAt;
  // The columns the data set never read for the row hold what it never saw
  // and go with it: only while the file is as it was when the rows were read
  // is none of them another program's change.
  if (!heldAsFile && HasColumnsNeverRead(R)) DatabaseError(SRowChanged, this);
  // Deleted only while the row holds what was read of it, as a post is
  // written: a row another program changed since is not removed unseen, nor
  // one it removed already.
  const std::vector<int> cols = heldAsFile ? std::vector<int>() : GuardColumns(R, {});
  const std::string unguarded = "DELETE FROM " + pvsql::QuoteIdent(AnsiToUtf8(FTable)) + " WHERE rowid=?1";
  pvsql::Stmt st(db, unguarded + AsReadCondition(cols, 2));
  st.BindInt(1, R.Id());
  std::vector<std::string> asRead;
  BindAsRead(st, R, cols, 2, asRead);
  RunAsRead(st, R, cols,
            [&] {
              pvsql::Stmt again(db, unguarded);
              again.BindInt(1, R.Id());
              again.Step();
              return db.Changes();
            },
            "文件没有删除这条记录（表的触发器略过了删除）。");
  const bool trigger = HasTrigger();
  if (trigger) NoteOtherRowsChanged();
  const std::vector<TCustomADODataSet*> others =
      trigger ? std::vector<TCustomADODataSet*>() : OthersHeldAsFileAt(versionBefore);
  txn.Commit();
  // The rows left are held as the file holds them, and so are those of the
  // data sets on other tables that held them.
  if (heldAsFile && !trigger) FHeldAsFileAt = db.ContentVersion();
  for (TCustomADODataSet* ds : others) ds->FHeldAsFileAt = db.ContentVersion();
}

void TCustomADODataSet::InternalRefresh() {
  ReadRows({});
  // Every value held is read again now (the values read for single rows go
  // with the refresh).
  FHeldAsFileAt = Db().InTransaction() ? 0 : Db().ContentVersion();
}

void TCustomADODataSet::UpdateBatch(TAffectRecords) {
  CheckActive();
  CheckBrowseMode();
  // Every post is already in the file and counted as a change when it was
  // made: the links hear of the commit, and those that read the records since
  // the last change need not read them again.
  DataEvent(deDataSetChange, 0);
}

void TCustomADODataSet::CancelBatch(TAffectRecords) {
  CheckActive();
  Cancel();
}

// ---------------------------------------------------------------------------
// TADOTable, TADOQuery

void TADOTable::SetTableName(const AnsiString& Value) {
  if (Value == FTableName) return;
  CheckInactive();
  FTableName = Value;
}

pvdb::SelectStatement TADOTable::Source() const {
  if (FTableName.empty()) DatabaseError(SMissingTableName, this);
  pvdb::SelectStatement s;
  s.table = FTableName;
  return s;
}

TADOQuery::TADOQuery(TComponent* AOwner)
    : TCustomADODataSet(AOwner), FSQL(std::make_unique<TStringList>()), FParameters(std::make_unique<TParameters>()) {}

TADOQuery::~TADOQuery() = default;

TParameters* TADOQuery::Parameters() {
  FParameters->ParseSQL(FSQL->Text());
  return FParameters.get();
}

AnsiString TADOQuery::StatementText() const {
  AnsiString text = Trim(FSQL->Text());
  AnsiString out;
  size_t last = 0;
  ForEachParam(text, [&](size_t b, size_t e, const AnsiString& name) {
    TParameter* p = FParameters->FindParam(name);
    if (!p) throw EDatabaseError("Parameter '" + name + "' not found");
    out += text.substr(last, b - last) + Literal(p->Value);
    last = e;
  });
  out += text.substr(last);
  return out;
}

pvdb::SelectStatement TADOQuery::Source() const {
  AnsiString text = StatementText();
  if (text.empty()) DatabaseError(SMissingSQL, this);
  return pvdb::ParseSelect(text);
}

int TADOQuery::ExecSQL() {
  AnsiString text = StatementText();
  if (text.empty()) DatabaseError(SMissingSQL, this);
  TADOConnection* conn = ActiveConnection();
  FRowsAffected = conn->Execute(text);
  return FRowsAffected;
}
