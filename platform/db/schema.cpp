/*
 * Reads a narrow set of SQL statements by hand, runs the schema ones against SQLite and splits
 * queries into their parts. Names arrive in the ANSI code page and turn into UTF-8 where they go
 * into SQL. TableColumns lists a table's columns and types them through MapDeclaredType; both
 * schema statements build a new table from that list and fill it within one write transaction.
 * ParseSelect and ParseOrderList touch no database: they return names and condition text. A
 * statement outside the accepted forms ends in EDatabaseError.
 */
#include "platform/db/schema.h"

#include <cctype>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/db/sqlite_wrap.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"

namespace pvdb {

namespace {

std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

[[noreturn]] void Unsupported(const AnsiString& sql) {
  throw EDatabaseError("Unsupported SQL statement: '" + sql + "'");
}

// A small scanner over statement text: identifiers (bare or in [] or ""),
// numbers and punctuation; keywords compare without case.
class Scanner {
 public:
  // The text is held by reference, so it must outlive the scanner. Callers that scan a part of a
  // statement first store that part in a named local.
  explicit Scanner(const AnsiString& s) : s_(s) {}
  void SkipBlank() { while (i_ < s_.size() && static_cast<unsigned char>(s_[i_]) <= ' ') ++i_; }
  // A semicolon ends the text only when nothing but blanks follows, so "a; b" is not at its end
  // and a second statement is refused rather than ignored.
  bool AtEnd() { SkipBlank(); return i_ >= s_.size() || (s_[i_] == ';' && RestBlank(i_ + 1)); }
  // kw must be in capitals, since only the scanned text is folded. A failed match moves past
  // blanks but no further, so callers can try one keyword after another.
  bool Keyword(const char* kw) {
    SkipBlank();
    size_t n = std::strlen(kw);
    if (s_.size() - i_ < n) return false;
    for (size_t k = 0; k < n; ++k)
      if (std::toupper(static_cast<unsigned char>(s_[i_ + k])) != kw[k]) return false;
    // A keyword must end where the word ends: ORDER does not match the start of ORDERS or
    // ORDER_NO.
    if (i_ + n < s_.size() && IsIdentChar(s_[i_ + n])) return false;
    i_ += n;
    return true;
  }
  // Whether the keyword comes next, leaving the position as it is.
  bool PeekKeyword(const char* kw) {
    const size_t at = i_;
    const bool found = Keyword(kw);
    i_ = at;
    return found;
  }
  bool Punct(char c) {
    SkipBlank();
    if (i_ < s_.size() && s_[i_] == c) { ++i_; return true; }
    return false;
  }
  // An identifier; empty when there is none at the position.
  AnsiString Ident() {
    SkipBlank();
    if (i_ >= s_.size()) return {};
    char c = s_[i_];
    if (c == '[' || c == '"' || c == '`') {
      char close = c == '[' ? ']' : c;
      size_t e = s_.find(close, i_ + 1);
      // An unclosed bracket or quote gives an empty name, which callers take as a missing
      // identifier.
      if (e == AnsiString::npos) return {};
      AnsiString r = s_.substr(i_ + 1, e - i_ - 1);
      i_ = e + 1;
      return r;
    }
    size_t st = i_;
    while (i_ < s_.size() && IsIdentChar(s_[i_])) {
      // The second byte of a double-byte character can fall in the ASCII range and look like
      // punctuation, so it is stepped over unexamined together with its lead byte.
      if (IsDBCSLeadByte(s_[i_]) && i_ + 1 < s_.size()) ++i_;
      ++i_;
    }
    // Keywords are not told apart here: FROM comes back as a name like any other. A caller for
    // whom a keyword may follow has to test for it first.
    return s_.substr(st, i_ - st);
  }
  bool Integer(long& v) {
    SkipBlank();
    size_t st = i_;
    if (i_ < s_.size() && (s_[i_] == '-' || s_[i_] == '+')) ++i_;
    while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
    // No digits, or a sign alone, puts the position back so that the same text can still be read
    // as an identifier.
    if (i_ == st || (i_ == st + 1 && !std::isdigit(static_cast<unsigned char>(s_[st])))) { i_ = st; return false; }
    v = std::strtol(s_.substr(st, i_ - st).c_str(), nullptr, 10);
    return true;
  }
  // Returns what is left without moving the position, less the blanks and semicolons at its end.
  AnsiString Rest() {
    SkipBlank();
    AnsiString r = s_.substr(i_);
    while (!r.empty() && (static_cast<unsigned char>(r.back()) <= ' ' || r.back() == ';')) r.pop_back();
    return r;
  }

 private:
  static bool IsIdentChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || u >= 0x80;
  }
  bool RestBlank(size_t from) const {
    for (size_t k = from; k < s_.size(); ++k)
      if (static_cast<unsigned char>(s_[k]) > ' ') return false;
    return true;
  }
  const AnsiString& s_;
  size_t i_ = 0;
};

// Writes the name, type and NOT NULL only, so a key column made this way is an ordinary column. An
// empty typeOverride keeps the declared type as the file spells it.
std::string ColumnSql(const ColumnDef& c, std::string_view typeOverride = {}) {
  std::string r = pvsql::QuoteIdent(AnsiToUtf8(c.name)) + " ";
  r += typeOverride.empty() ? c.declType : std::string(typeOverride);
  if (c.required) r += " NOT NULL";
  return r;
}

std::string ColumnList(const std::vector<ColumnDef>& cols) {
  std::string r;
  for (size_t k = 0; k < cols.size(); ++k) {
    if (k) r += ", ";
    r += pvsql::QuoteIdent(AnsiToUtf8(cols[k].name));
  }
  return r;
}

void SelectInto(pvsql::Db& db, const AnsiString& target, const AnsiString& source) {
  std::vector<ColumnDef> cols = TableColumns(db, source);
  if (db.TableExists(AnsiToUtf8(target)))
    throw EDatabaseError(Utf8ToAnsi("表“") + target + Utf8ToAnsi("”已存在。"));
  std::string create = "CREATE TABLE " + pvsql::QuoteIdent(AnsiToUtf8(target)) + " (";
  for (size_t k = 0; k < cols.size(); ++k) {
    if (k) create += ", ";
    // The copy keeps the declared types; a key numbered by the file becomes a
    // plain integer column, as a copy made by query does.
    bool counter = cols[k].type == ftAutoInc;
    // TableColumns has cleared required for such a column, so the copy gets a plain INTEGER
    // without NOT NULL.
    create += ColumnSql(cols[k], counter ? "INTEGER" : "");
  }
  create += ")";
  pvsql::WriteTxn txn(db);
  db.Exec(create);
  // Rows go in by the source's rowid, so the rowids the new table hands out follow the same order.
  db.Exec("INSERT INTO " + pvsql::QuoteIdent(AnsiToUtf8(target)) + " (" + ColumnList(cols) + ") SELECT " +
          ColumnList(cols) + " FROM " + pvsql::QuoteIdent(AnsiToUtf8(source)) + " ORDER BY rowid");
  txn.Commit();
}

// SQLite cannot turn an existing column into a primary key, so the table is built anew under a
// working name, filled, and renamed over the old one. All of it happens before the one Commit.
void MakeAutoIncrement(pvsql::Db& db, const AnsiString& table, const AnsiString& column, long seed, long step,
                       const AnsiString& sql) {
  if (step != 1) throw EDatabaseError("Only an increment of 1 is supported: '" + sql + "'");
  std::vector<ColumnDef> cols = TableColumns(db, table);
  int at = -1;
  for (size_t k = 0; k < cols.size(); ++k)
    if (SameText(cols[k].name, column)) at = static_cast<int>(k);
  if (at < 0) throw EDatabaseError("Field '" + column + "' not found in table '" + table + "'.");
  const std::string t = pvsql::QuoteIdent(AnsiToUtf8(table));
  const std::string tmpName = AnsiToUtf8(table) + "__rebuild";
  const std::string tmp = pvsql::QuoteIdent(tmpName);
  const std::string col = pvsql::QuoteIdent(AnsiToUtf8(cols[at].name));

  pvsql::WriteTxn txn(db);
  {
    // The key needs distinct, present values before it can number the rows.
    pvsql::Stmt chk(db, "SELECT count(*), count(DISTINCT " + col + "), count(" + col + "), max(" + col + ") FROM " + t);
    // count(column) leaves out nulls and count(DISTINCT) also repeats: values 1, 2, 2, null give 4
    // rows, 2 distinct and 3 present, and are refused. An empty table passes with zeros. The block
    // ends the statement before the table is dropped, which SQLite refuses while a read of it is
    // open.
    chk.Step();
    if (chk.Int(0) != chk.Int(1) || chk.Int(0) != chk.Int(2))
      throw EDatabaseError("Column '" + column + "' holds null or duplicate values: '" + sql + "'");
  }
  std::string create = "CREATE TABLE " + tmp + " (";
  for (size_t k = 0; k < cols.size(); ++k) {
    if (k) create += ", ";
    if (static_cast<int>(k) == at)
      create += col + " INTEGER PRIMARY KEY AUTOINCREMENT";
    else
      create += ColumnSql(cols[k]);
  }
  create += ")";
  // A table already under the working name, such as Orders__rebuild for Orders, would make the
  // CREATE fail.
  db.Exec("DROP TABLE IF EXISTS " + tmp);
  db.Exec(create);
  // The key column is filled explicitly, so rows keep the numbers they had instead of being
  // renumbered.
  db.Exec("INSERT INTO " + tmp + " (" + ColumnList(cols) + ") SELECT " + ColumnList(cols) + " FROM " + t +
          " ORDER BY rowid");
  // The old table must go first, as the rename needs its name free.
  db.Exec("DROP TABLE " + t);
  db.Exec("ALTER TABLE " + tmp + " RENAME TO " + t);
  // The next number is the seed, or one past the largest present.
  {
    pvsql::Stmt mx(db, "SELECT coalesce(max(" + col + "), 0) FROM " + t);
    mx.Step();
    // sqlite_sequence holds the last number given, not the next. Seed 100 with a largest value of
    // 7 stores 99, so the next row gets 100; seed 1 stores 7 and the next gets 8.
    Int64 last = std::max<Int64>(mx.Int(0), seed - 1);
    // SQLite puts no unique constraint on sqlite_sequence, so the row the rebuild left is deleted
    // before a new one is inserted. When last is 0 no row is needed: numbering starts at 1.
    pvsql::Stmt del(db, "DELETE FROM sqlite_sequence WHERE name=?1");
    del.BindText(1, AnsiToUtf8(table));
    del.Step();
    if (last > 0) {
      pvsql::Stmt ins(db, "INSERT INTO sqlite_sequence(name, seq) VALUES(?1, ?2)");
      ins.BindText(1, AnsiToUtf8(table));
      ins.BindInt(2, last);
      ins.Step();
    }
  }
  txn.Commit();
}

}  // namespace

// Compares the whole word before the parenthesis, without case: "varchar(50)" gives ftString with
// size 50. Size stays 0 for types that take none, even if a number was declared, as in
// DECIMAL(10,2). An unknown word counts as text, an empty declaration as ftVariant.
TFieldType MapDeclaredType(std::string_view decl, int& size) {
  std::string u = Upper(decl);
  size = 0;
  std::string base = u;
  int arg = -1;
  size_t p = u.find('(');
  if (p != std::string::npos) {
    base = u.substr(0, p);
    arg = std::atoi(u.c_str() + p + 1);
  }
  while (!base.empty() && base.back() == ' ') base.pop_back();
  while (!base.empty() && base.front() == ' ') base.erase(0, 1);
  auto is = [&](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (base == n) return true;
    return false;
  };
  auto text = [&](TFieldType t) {
    // Sets size as well as passing the type through; a missing, zero or unreadable length becomes
    // 255.
    size = arg > 0 ? arg : 255;
    return t;
  };
  if (is({"COUNTER", "AUTOINCREMENT", "AUTOINC", "IDENTITY"})) return ftAutoInc;
  if (is({"INTEGER", "INT", "LONG", "INT4"})) return ftInteger;
  if (is({"SMALLINT", "SHORT", "INT2"})) return ftSmallint;
  if (is({"BYTE", "TINYINT"})) return ftWord;
  if (is({"BIGINT", "INT8"})) return ftLargeint;
  if (is({"TEXT", "VARCHAR", "NVARCHAR", "STRING", "ALPHANUMERIC"})) return text(ftString);
  if (is({"CHAR", "NCHAR", "CHARACTER"})) return text(ftFixedChar);
  if (is({"MEMO", "LONGTEXT", "LONGCHAR", "NOTE", "CLOB"})) return ftMemo;
  if (is({"LONGBINARY", "OLEOBJECT", "GENERAL", "BLOB"})) return ftBlob;
  if (is({"IMAGE"})) return ftGraphic;
  if (is({"BINARY", "VARBINARY"})) { size = arg > 0 ? arg : 255; return ftVarBytes; }
  if (is({"YESNO", "BIT", "BOOLEAN", "LOGICAL"})) return ftBoolean;
  if (is({"DOUBLE", "FLOAT", "FLOAT8", "REAL", "NUMBER", "SINGLE", "FLOAT4"})) return ftFloat;
  if (is({"CURRENCY", "MONEY"})) return ftCurrency;
  if (is({"DECIMAL", "NUMERIC"})) return ftBCD;
  if (is({"DATETIME", "TIMESTAMP"})) return ftDateTime;
  if (is({"DATE"})) return ftDate;
  if (is({"TIME"})) return ftTime;
  if (is({"GUID", "UNIQUEIDENTIFIER"})) { size = 38; return ftGuid; }
  if (base.empty()) return ftVariant;
  return text(ftString);
}

std::vector<ColumnDef> TableColumns(pvsql::Db& db, const AnsiString& table) {
  if (!db.TableExists(AnsiToUtf8(table)))
    throw EDatabaseError(Utf8ToAnsi("找不到输入表或查询“") + table + Utf8ToAnsi("”。请确定它存在并且名称拼写正确。"));
  pvsql::Stmt st(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)");
  st.BindText(1, AnsiToUtf8(table));
  std::vector<ColumnDef> cols;
  int pkCount = 0;
  while (st.Step()) {
    ColumnDef c;
    c.name = Utf8ToAnsi(st.Text(0));
    c.declType = std::string(st.Text(1));
    c.type = MapDeclaredType(c.declType, c.size);
    c.required = st.Int(2) != 0;
    // SQLite gives the column's place in the primary key here, counted from 1, and 0 for a column
    // outside it.
    if (st.Int(3) > 0) {
      ++pkCount;
      // Only the exact type INTEGER makes a single key column stand for the rowid; INT or BIGINT
      // does not.
      c.rowidKey = Upper(c.declType) == "INTEGER";
    }
    cols.push_back(std::move(c));
  }
  // Needs a second pass because the number of key columns is known only after the last row. With a
  // key over two INTEGER columns, neither is numbered by the file and both stay ftInteger.
  for (auto& c : cols) {
    if (pkCount != 1) c.rowidKey = false;
    if (c.rowidKey) c.type = ftAutoInc;  // numbered by the file
    if (c.type == ftAutoInc) c.required = false;
  }
  return cols;
}

// Accepts SELECT * INTO target FROM source, and ALTER TABLE t ALTER COLUMN c with AUTOINCREMENT or
// COUNTER. The text is read to its end before the database is touched, so a bad tail changes
// nothing.
void ExecSchemaStatement(pvsql::Db& db, const AnsiString& sql) {
  Scanner sc(sql);
  if (sc.Keyword("SELECT")) {
    if (!sc.Punct('*') || !sc.Keyword("INTO")) Unsupported(sql);
    AnsiString target = sc.Ident();
    if (target.empty() || !sc.Keyword("FROM")) Unsupported(sql);
    AnsiString source = sc.Ident();
    if (source.empty() || !sc.AtEnd()) Unsupported(sql);
    SelectInto(db, target, source);
    return;
  }
  if (sc.Keyword("ALTER")) {
    if (!sc.Keyword("TABLE")) Unsupported(sql);
    AnsiString table = sc.Ident();
    if (table.empty() || !sc.Keyword("ALTER") || !sc.Keyword("COLUMN")) Unsupported(sql);
    AnsiString column = sc.Ident();
    if (column.empty()) Unsupported(sql);
    if (!sc.Keyword("AUTOINCREMENT") && !sc.Keyword("COUNTER")) Unsupported(sql);
    long seed = 1, step = 1;
    // The parentheses may be left out, giving seed 1 and step 1, but when present they need both
    // numbers: COUNTER(100, 1) is read, COUNTER(100) is refused.
    if (sc.Punct('(')) {
      if (!sc.Integer(seed) || !sc.Punct(',') || !sc.Integer(step) || !sc.Punct(')')) Unsupported(sql);
    }
    if (!sc.AtEnd()) Unsupported(sql);
    MakeAutoIncrement(db, table, column, seed, step, sql);
    return;
  }
  Unsupported(sql);
}

namespace {

// Where a top-level "ORDER BY" starts in S (outside quotes, brackets and
// parentheses); npos when there is none.
size_t FindOrderBy(const AnsiString& s) {
  // Holds the character that closes the open quote or bracket, 0 outside. A doubled quote inside a
  // literal closes and reopens it, so the state comes out right.
  char quote = 0;
  int depth = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (IsDBCSLeadByte(c) && i + 1 < s.size()) {
      ++i;
      continue;
    }
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') quote = c;
    else if (c == '[') quote = ']';
    else if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (depth == 0 && (c == 'O' || c == 'o') && (i == 0 || static_cast<unsigned char>(s[i - 1]) <= ' ')) {
      // Scanner checks whole words, so a column named ORDER_NO is passed over. The copy has a name
      // because the scanner refers to it.
      AnsiString rest = s.substr(i);
      Scanner sc(rest);
      if (sc.Keyword("ORDER") && sc.Keyword("BY")) return i;
    }
  }
  return AnsiString::npos;
}

// An identifier that may be qualified ("t.c", "[t].[c]"): the last part, and
// the qualifier in Qualifier.
AnsiString QualifiedIdent(Scanner& sc, AnsiString& Qualifier) {
  // Each further dot moves the name into Qualifier: "a.b.c" gives c with qualifier b. A dot with
  // no name after it gives an empty result, which the callers refuse.
  Qualifier.clear();
  AnsiString name = sc.Ident();
  while (!name.empty() && sc.Punct('.')) {
    Qualifier = name;
    if (sc.Punct('*')) return "*";
    name = sc.Ident();
  }
  return name;
}

std::vector<OrderItem> OrderList(Scanner& sc, const AnsiString& text) {
  std::vector<OrderItem> items;
  do {
    OrderItem item;
    AnsiString qualifier;
    long number;
    // The number is tried first because Ident would accept digits too. A column position is kept
    // as its decimal text, so "ORDER BY 2" gives the name "2".
    if (sc.Integer(number)) item.name = std::to_string(number);
    else item.name = QualifiedIdent(sc, qualifier);
    if (item.name.empty() || item.name == "*") Unsupported(text);
    if (sc.Keyword("DESC")) item.descending = true;
    else sc.Keyword("ASC");
    items.push_back(item);
  } while (sc.Punct(','));
  if (!sc.AtEnd()) Unsupported(text);
  return items;
}

}  // namespace

std::vector<OrderItem> ParseOrderList(const AnsiString& text) {
  Scanner sc(text);
  // Blank text means no order and gives an empty list, where OrderList would throw for want of a
  // first item.
  if (sc.AtEnd()) return {};
  return OrderList(sc, text);
}

SelectStatement ParseSelect(const AnsiString& sql) {
  // The order comes last: what stands before it is read as before.
  const size_t orderAt = FindOrderBy(sql);
  // The order is cut off first because the condition is taken with Rest, which would otherwise
  // swallow it.
  const AnsiString head = orderAt == AnsiString::npos ? sql : sql.substr(0, orderAt);
  Scanner sc(head);
  SelectStatement spec;
  if (!sc.Keyword("SELECT")) Unsupported(sql);
  // For "*" the columns and names stay empty, which stands for every column. Otherwise the two
  // lists run in step: "a b, c AS d" gives columns a, c and names b, d.
  if (!sc.Punct('*')) {
    do {
      AnsiString qualifier;
      AnsiString c = QualifiedIdent(sc, qualifier);
      if (c.empty()) Unsupported(sql);
      if (c == "*") {
        // "t.*": every column, and nothing else.
        if (!spec.columns.empty()) Unsupported(sql);
        // Leaves the loop without looking for a comma, so "t.*, a" fails at the FROM test below.
        break;
      }
      AnsiString name = c;
      if (sc.Keyword("AS")) {
        name = sc.Ident();
        if (name.empty()) Unsupported(sql);
      } else if (!sc.PeekKeyword("FROM")) {
        AnsiString alias = sc.Ident();
        if (!alias.empty()) name = alias;
      }
      spec.columns.push_back(c);
      spec.names.push_back(name);
    } while (sc.Punct(','));
  }
  if (!sc.Keyword("FROM")) Unsupported(sql);
  spec.table = sc.Ident();
  if (spec.table.empty()) Unsupported(sql);
  // A name for the table: "AS t" or "t".
  if (sc.Keyword("AS")) {
    if (sc.Ident().empty()) Unsupported(sql);
  } else if (!sc.AtEnd() && !sc.PeekKeyword("WHERE")) {
    // The table's other name is read and dropped. In "a INNER JOIN b" INNER passes as that name,
    // and JOIN is then refused below as neither WHERE nor the end.
    if (sc.Ident().empty()) Unsupported(sql);
  }
  if (sc.Keyword("WHERE")) {
    // The condition is kept as written, without being parsed.
    spec.where = sc.Rest();
    if (spec.where.empty()) Unsupported(sql);
  } else if (!sc.AtEnd()) {
    Unsupported(sql);
  }
  if (orderAt != AnsiString::npos) {
    AnsiString tail = sql.substr(orderAt);
    Scanner osc(tail);
    // FindOrderBy has already matched both words here, so their results need no test.
    osc.Keyword("ORDER");
    osc.Keyword("BY");
    spec.orderBy = OrderList(osc, sql);
  }
  return spec;
}

}  // namespace pvdb
