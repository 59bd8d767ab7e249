// A delete or a post reaches exactly the row the data set shows, whatever
// another connection did to the file since it was read: a row changed there
// is neither removed nor written unseen (another program may have given its
// key to another record), a row gone from the file is written nowhere (the
// data set says so), and a row added there is never taken for the one shown.
// Narrow and wide tables (a wide one reads its rows only when first needed)
// must behave alike.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/db/dbconsts.h"
#include "platform/db/tests/dbtest.h"

namespace {

class ShownRowTest : public ::testing::Test {
 protected:
  // How the data set was read before another connection writes.
  enum Shape { kNarrow, kNarrowMany, kWideUnwalked, kWideWalked };

  void Open(Shape S) {
    table.Close();
    {
      pvsql::Db db(File());
      db.Exec("DROP TABLE IF EXISTS t;" +
              (S == kNarrow || S == kNarrowMany
                   ? std::string("CREATE TABLE t (tid INTEGER PRIMARY KEY AUTOINCREMENT, tname TEXT(50), "
                                 "ttype INTEGER);"
                                 "INSERT INTO t (tname, ttype) VALUES ('n1', 50), ('n2', 120), ('n3', 110),"
                                 " ('n4', 50);")
                   : NodeTableSql("t", 4)) +
              // rows enough that they are read when first needed
              (S == kNarrowMany ? "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)"
                                  " INSERT INTO t (tname, ttype) SELECT 'f', 0 FROM n;"
                                : ""));
    }
    table.Open();
    if (S == kWideWalked)
      for (table.First(); !table.Eof(); table.Next()) table.FieldByName("tname")->AsString();
    table.First();
    ASSERT_EQ(table.FieldByName("tname")->AsString(), "n1");
  }
  // Writes through a connection of its own, as another program would.
  void WriteOutside(const std::string& Sql) {
    pvsql::Db db(File());
    db.Exec(Sql);
  }
  // Every row of the file as "tid:tname:ttype", in key order.
  std::vector<std::string> FileRows() {
    pvsql::Db db(File());
    pvsql::Stmt st(db, "SELECT tid || ':' || coalesce(tname, 'null') || ':' || coalesce(ttype, 'null') FROM t "
                       "ORDER BY tid");
    std::vector<std::string> rows;
    while (st.Step()) rows.emplace_back(st.Text(0));
    return rows;
  }
  std::string File() const { return dir.File("r.t"); }

  void SetUp() override {
    MakeDatabase(File(), "CREATE TABLE t (tid INTEGER PRIMARY KEY);");
    conn.SetConnectionString(JetConnection(File()));
    table.SetConnection(&conn);
    table.SetTableName("t");
  }

  // What another connection does to the file while the data set shows n1,
  // and the file's rows after the data set then deletes or edits what it shows.
  struct Change {
    const char* name;
    const char* sql;
    bool shownRowGone;
    bool shownRowChanged;
  };
  static constexpr Change kChanges[] = {
      {"the row shown deleted", "DELETE FROM t WHERE tid = 1;", true, false},
      {"the row shown changed", "UPDATE t SET ttype = 7 WHERE tid = 1;", false, true},
      {"a row added before it", "INSERT INTO t (tid, tname, ttype) VALUES (0, 'n0', 9);", false, false},
  };
  static constexpr std::pair<Shape, const char*> kShapes[] = {
      {kNarrow, "narrow"}, {kNarrowMany, "narrow, many rows"}, {kWideUnwalked, "wide, not walked"},
      {kWideWalked, "wide, walked"}};

  // For each shape and change: the data set shows n1, another connection
  // makes the change, then Write deletes or edits the record shown. It must
  // fail with SRowChanged, writing nothing, exactly when the row shown is
  // gone, or changed and ChangedRefused; otherwise the file holds its rows as
  // Written turns them.
  void CheckWrite(const std::function<void()>& Write, const std::function<void(std::vector<std::string>&)>& Written,
                  bool ChangedRefused = false) {
    for (auto [shape, shapeName] : kShapes) {
      for (const Change& c : kChanges) {
        SCOPED_TRACE(std::string(shapeName) + ": " + c.name);
        Open(shape);
        WriteOutside(c.sql);
        std::vector<std::string> expected = FileRows();
        const bool refused = c.shownRowGone || (ChangedRefused && c.shownRowChanged);
        try {
          Write();
          EXPECT_FALSE(refused) << "written";
          Written(expected);
        } catch (const EDatabaseError& E) {
          EXPECT_TRUE(refused) << E.Message;
          EXPECT_EQ(E.Message, SRowChanged);
          table.Cancel();
        }
        EXPECT_EQ(table.State(), dsBrowse);
        EXPECT_EQ(FileRows(), expected);
      }
    }
  }

  TempDir dir;
  TADOConnection conn{nullptr};
  TADOTable table{nullptr};
};

// A row another program changed since it was read is neither deleted nor
// edited unseen: it may be another record under the same key.
TEST_F(ShownRowTest, DeleteRemovesTheRowShownOrNothingWhenTheFileNoLongerHoldsIt) {
  CheckWrite([&] { table.Delete(); },
             [](std::vector<std::string>& Rows) {
               std::erase_if(Rows, [](const std::string& r) { return r.rfind("1:", 0) == 0; });
             },
             true);
}

TEST_F(ShownRowTest, AnEditIsPostedToTheRowShownOrNowhereWhenTheFileNoLongerHoldsIt) {
  CheckWrite(
      [&] {
        table.Edit();
        table.FieldByName("tname")->SetAsString("mine");
        table.Post();
      },
      [](std::vector<std::string>& Rows) {
        for (std::string& r : Rows)
          if (r.rfind("1:n1:", 0) == 0) r.replace(2, 2, "mine");
      },
      true);
}

}  // namespace
