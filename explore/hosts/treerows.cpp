/*
 * Widens the set of rows a step may write: each row already allowed is looked up in every file,
 * and the rows tied to it through the parent column join the set. Connections open on first use
 * and stay open until destruction.
 */
#include "explore/hosts/treerows.h"

#include <sqlite3.h>

TExpTreeRows::~TExpTreeRows() {
  for (auto& [File, Db] : FReaders) sqlite3_close(static_cast<sqlite3*>(Db));
}

void TExpTreeRows::Add(const std::vector<std::string>& Files, TExpWrites& Out) {
  // A copy, because the loop inserts into Out.Rows: walking the live set could expand added
  // parents and siblings too, spreading through the tree.
  const std::set<std::pair<std::string, long long>> Allowed = Out.Rows;
  auto Quote = [](const std::string& Name) {
    std::string Q = "\"";
    for (char C : Name) Q += C == '"' ? std::string("\"\"") : std::string(1, C);
    return Q + '"';
  };
  const std::string P = Quote(FParent);
  for (const std::string& File : Files) {
    void*& Handle = FReaders[File];
    if (!Handle) {
      sqlite3* Db = nullptr;
      if (sqlite3_open_v2(File.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle to close; Handle stays null, so the next call
        // tries again.
        sqlite3_close(Db);
        continue;
      }
      sqlite3_busy_timeout(Db, 2000);
      Handle = Db;
    }
    auto* Db = static_cast<sqlite3*>(Handle);
    for (const auto& [Table, Row] : Allowed) {
      const std::string T = Quote(Table);
      // UNION drops ids already found, so a parent cycle still ends. With 2 and 3 under 1, and 4
      // under 2, row 2 yields 1, 2, 3 and 4.
      const std::string Sql = "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION SELECT t.rowid FROM " + T + " t JOIN sub ON t." +
                              P + " = sub.id) SELECT id FROM sub UNION SELECT rowid FROM " + T + " WHERE " + P +
                              " = (SELECT " + P + " FROM " + T + " WHERE rowid = ?1) UNION SELECT " + P + " FROM " + T +
                              " WHERE rowid = ?1";
      sqlite3_stmt* St = nullptr;
      // a table without the parent column (or of another file) does not prepare
      if (sqlite3_prepare_v2(Db, Sql.c_str(), -1, &St, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(St, 1, Row);
        while (sqlite3_step(St) == SQLITE_ROW)
          if (sqlite3_column_type(St, 0) != SQLITE_NULL) Out.Rows.insert({Table, sqlite3_column_int64(St, 0)});
      }
      sqlite3_finalize(St);
    }
  }
}
