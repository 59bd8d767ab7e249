// Table structure as the datasets see it: declared column types mapped to field
// types, and the few statements the system runs (copying the schema table under
// a new name, making a column an auto-increment key, single-table SELECT).
#pragma once
#include <string_view>
#include <vector>
#include "platform/db/dbtypes.h"
#include "platform/rtl/types.h"

namespace pvsql { class Db; }

namespace pvdb {

struct ColumnDef {
  AnsiString name;        // CP936
  std::string declType;   // as declared in the file
  TFieldType type = ftUnknown;
  int size = 0;           // characters of a string field
  bool required = false;  // NOT NULL
  bool rowidKey = false;  // the table's INTEGER PRIMARY KEY (numbered by the file)
};

// Maps a declared column type ("TEXT(50)", "COUNTER", "MEMO" ...) to a field type
// and, for strings, a size.
TFieldType MapDeclaredType(std::string_view decl, int& size);

// The columns of a table in their declared order. Raises EDatabaseError when the
// table does not exist.
std::vector<ColumnDef> TableColumns(pvsql::Db& db, const AnsiString& table);

// Whether an integer lies outside what a column of the integer type Type
// keeps (16 bits signed, 16 bits unsigned, 32 bits signed). A column holding
// one is read as a large-integer column, so that its values are read whole
// whatever other programs declared it as. False for other types.
inline bool WiderThanIntegerColumn(TFieldType Type, Int64 Value) {
  switch (Type) {
    case ftSmallint: return Value < -32768 || Value > 32767;
    case ftWord: return Value < 0 || Value > 65535;
    case ftInteger:
    case ftAutoInc: return Value < -2147483647LL - 1 || Value > 2147483647LL;
    default: return false;
  }
}

// Runs one of the schema statements:
//   SELECT * INTO <new> FROM <source>   (same columns, the key becomes a plain integer)
//   ALTER TABLE <t> ALTER COLUMN <c> AutoIncrement(<seed>,<step>)   (also COUNTER(...))
// Anything else raises EDatabaseError naming the statement.
void ExecSchemaStatement(pvsql::Db& db, const AnsiString& sql);

// One item of an order: a field name (or the 1-based number of a selected
// column, in Name as digits) and its direction.
struct OrderItem {
  AnsiString name;
  bool descending = false;
};
// "a, b DESC, [c d] ASC": names bare, in [] or "", each with ASC or DESC.
// Raises EDatabaseError naming the text when it is not of that form.
std::vector<OrderItem> ParseOrderList(const AnsiString& text);

// A single-table query: SELECT <* | a [[AS] x], t.b ...> FROM <table> [[AS] t]
// [WHERE <condition>] [ORDER BY <order list>].
struct SelectStatement {
  AnsiString table;
  std::vector<AnsiString> columns;  // the table's columns; empty for *
  std::vector<AnsiString> names;    // the field name of each column (its alias, or its own name)
  AnsiString where;                 // filter text; empty when none
  std::vector<OrderItem> orderBy;
};
// Raises EDatabaseError naming the statement when it is not of that form.
SelectStatement ParseSelect(const AnsiString& sql);

}  // namespace pvdb
