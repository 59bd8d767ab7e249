#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>

#include "platform/db/schema.h"
#include "platform/db/tests/dbtest.h"
#include "platform/rtl/strings.h"

namespace {

TEST(ConnectionStringTest, ParsesTheFormTheProgramWrites) {
  auto pairs = ParseConnectionString(
      "Provider=Microsoft.Jet.OLEDB.4.0;Password=\"\";User ID=Admin;Data Source=/srv/pen varro/data/lib.l");
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[1].first, "Password");
  EXPECT_EQ(pairs[1].second, "");
  EXPECT_EQ(pairs[2].second, "Admin");
  EXPECT_EQ(pairs[3].second, "/srv/pen varro/data/lib.l");
  EXPECT_EQ(ConnectionStringValue("data source = 'a;b.l' ; x=1", "Data Source"), "a;b.l");
  EXPECT_EQ(ConnectionStringValue("Provider=x", "Data Source"), "");
  for (const char* bad : {"Data Source=\"unterminated", "=x", "justtext", "a=\"q\"junk"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseConnectionString(bad), EDatabaseError);
  }
}

TEST(DeclaredTypeTest, MapsToFieldTypesAndSizes) {
  struct Case {
    const char* decl;
    TFieldType type;
    int size;
  } cases[] = {
      {"COUNTER", ftAutoInc, 0},      {"AutoIncrement", ftAutoInc, 0}, {"INTEGER", ftInteger, 0},
      {"LONG", ftInteger, 0},         {"SMALLINT", ftSmallint, 0},     {"short", ftSmallint, 0},
      {"TEXT(50)", ftString, 50},     {"VARCHAR(200)", ftString, 200}, {"TEXT", ftString, 255},
      {"MEMO", ftMemo, 0},            {"LONGTEXT", ftMemo, 0},         {"LONGBINARY", ftBlob, 0},
      {"OLEOBJECT", ftBlob, 0},       {"IMAGE", ftGraphic, 0},         {"YESNO", ftBoolean, 0},
      {"BIT", ftBoolean, 0},          {"DOUBLE", ftFloat, 0},          {"FLOAT", ftFloat, 0},
      {"CURRENCY", ftCurrency, 0},    {"MONEY", ftCurrency, 0},        {"DATETIME", ftDateTime, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.decl);
    int size = -1;
    EXPECT_EQ(pvdb::MapDeclaredType(c.decl, size), c.type);
    EXPECT_EQ(size, c.size);
  }
}

class StorageTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Opens table t of a file made by Sql in Here and posts Value (code page
  // bytes) to Field of its second row.
  static void PostToTheSecondRow(TADOTable& Table, TempDir& Here, const std::string& Sql, const char* Field,
                                 const std::string& Value) {
    MakeDatabase(Here.File("p.l"), Sql);
    Table.SetConnectionString(JetConnection(Here.File("p.l")));
    Table.SetTableName("t");
    Table.Open();
    Table.Locate("tid", 2, {});
    Table.Edit();
    Table.FieldByName(Field)->SetAsString(Value);
    Table.Post();
  }
};

TEST_F(StorageTest, MissingFileRaisesAndIsNotCreated) {
  TADOConnection conn(nullptr);
  conn.SetConnectionString(JetConnection(dir.File("nosuch.l")));
  EXPECT_THROW(conn.Open(), EDatabaseError);
  EXPECT_FALSE(conn.Connected());
  EXPECT_FALSE(std::filesystem::exists(dir.File("nosuch.l")));
}

TEST_F(StorageTest, FilesThatAreNotDatabasesRaise) {
  {
    std::ofstream(dir.File("text.l")) << "this is not a database, just some text that is long enough to look like a header";
    std::ofstream(dir.File("empty.l"));
  }
  for (const char* name : {"text.l", "empty.l"}) {
    SCOPED_TRACE(name);
    TADOConnection conn(nullptr);
    conn.SetConnectionString(JetConnection(dir.File(name)));
    EXPECT_THROW(conn.Open(), EDatabaseError);
    EXPECT_FALSE(conn.Connected());
  }
  // The file is left as it was.
  EXPECT_EQ(std::filesystem::file_size(dir.File("empty.l")), 0u);
}

TEST_F(StorageTest, MissingTableAndUnknownStatementsRaise) {
  MakeDatabase(dir.File("a.l"), NodeTableSql("t", 1));
  TADOTable table(nullptr);
  table.SetConnectionString(JetConnection(dir.File("a.l")));
  table.SetTableName("region99");
  EXPECT_THROW(table.Open(), EDatabaseError);
  EXPECT_FALSE(table.Active());
  TADOQuery q(nullptr);
  q.SetConnectionString(JetConnection(dir.File("a.l")));
  for (const char* sql : {"DROP TABLE t", "DELETE FROM t", "SELECT * INTO x FROM nosuch",
                          "ALTER TABLE t ALTER COLUMN tid AutoIncrement(1,2)", "SELECT * INTO t from t"}) {
    SCOPED_TRACE(sql);
    q.SQL()->Clear();
    q.SQL()->Add(sql);
    try {
      q.ExecSQL();
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError&) {
    }
  }
  // Opening never alters a table: t is as it was.
  pvsql::Db db(dir.File("a.l"));
  EXPECT_TRUE(db.TableExists("t"));
  EXPECT_FALSE(db.TableExists("x"));
}

TEST_F(StorageTest, ChineseTextRoundTripsAndIsStoredAsUtf8) {
  MakeDatabase(dir.File("c.l"), NodeTableSql("t", 1));
  const AnsiString name = Utf8ToAnsi("第一章：青石镇");
  const AnsiString memo = Utf8ToAnsi("林远推开门，\r\n看见苏晴站在雨里。");
  {
    TADOTable table(nullptr);
    table.SetConnectionString(JetConnection(dir.File("c.l")));
    table.SetTableName("t");
    table.Open();
    table.Edit();
    table.FieldByName("tname")->SetAsString(name);
    table.FieldByName("ttext1")->SetAsString(memo);
    table.Post();
  }
  pvsql::Db raw(dir.File("c.l"));
  pvsql::Stmt st(raw, "SELECT tname, ttext1 FROM t");
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(std::string(st.Text(0)), "第一章：青石镇");
  EXPECT_EQ(std::string(st.Text(1)), "林远推开门，\r\n看见苏晴站在雨里。");

  TADOTable again(nullptr);
  again.SetConnectionString(JetConnection(dir.File("c.l")));
  again.SetTableName("t");
  again.Open();
  EXPECT_EQ(again.FieldByName("tname")->AsString(), name);
  EXPECT_EQ(again.FieldByName("ttext1")->AsString(), memo);
  EXPECT_TRUE(again.Locate("tname", Variant(name), {}));
  again.SetFilter("tname = '" + Utf8ToAnsi("第一章") + "*'");
  again.SetFiltered(true);
  EXPECT_EQ(again.RecordCount(), 1);
}

// A short text is kept in CP936 in the data set's rows, converted once as
// it is read from the file or first read from a row: every later read, a second walk, a search, a filter,
// an edit, a read of more columns and a post see the same text, and the file
// keeps the UTF-8 text it had.
TEST_F(StorageTest, TextsReadAgainAfterAnyChangeReadAsTheFileHoldsThem) {
  std::string cjk85;
  for (int k = 0; k < 85; ++k) cjk85 += "夜";  // 255 bytes: the longest short text
  const std::vector<std::string> texts = {
      "plain", "第一章", "第1节 春夏之章", "é", "", cjk85, cjk85 + "城", "한글",  // Korean: not in CP936
  };
  // Wide enough that the data set reads columns as they are first read.
  std::string sql = "CREATE TABLE t (tid INTEGER PRIMARY KEY, tname TEXT(255), tnote TEXT(50)";
  for (int i = 1; i <= 7; ++i) sql += ", c" + std::to_string(i) + " INTEGER";
  sql += ");";
  for (size_t k = 0; k < texts.size(); ++k)
    sql += "INSERT INTO t (tid, tname, tnote, c1, c7) VALUES (" + std::to_string(k + 1) + ", '" + texts[k] +
           "', '" + texts[(k + 1) % texts.size()] + "', " + std::to_string(k) + ", " + std::to_string(k * 7) + ");";
  MakeDatabase(dir.File("s.l"), sql);
  TADOTable table(nullptr);
  table.SetConnectionString(JetConnection(dir.File("s.l")));
  table.SetTableName("t");
  table.Open();
  const auto expectWalk = [&](const char* when) {
    SCOPED_TRACE(when);
    size_t k = 0;
    for (table.First(); !table.Eof(); table.Next(), ++k) {
      ASSERT_LT(k, texts.size());
      EXPECT_EQ(table.FieldByName("tname")->AsString(), Utf8ToAnsi(texts[k])) << k;
      EXPECT_EQ(table.FieldByName("tname")->AsString(), Utf8ToAnsi(texts[k])) << k;  // asked again
      EXPECT_EQ(table.FieldByName("tnote")->AsString(), Utf8ToAnsi(texts[(k + 1) % texts.size()])) << k;
    }
    EXPECT_EQ(k, texts.size());
  };
  const auto expectFile = [&] {
    pvsql::Db raw(dir.File("s.l"));
    pvsql::Stmt st(raw, "SELECT tname FROM t ORDER BY tid");
    for (size_t k = 0; k < texts.size(); ++k) {
      ASSERT_TRUE(st.Step());
      EXPECT_EQ(std::string(st.Text(0)), k == 2 ? std::string("第二节") : texts[k]) << k;
    }
  };
  expectWalk("first walk");
  expectWalk("second walk");
  for (size_t k = 0; k < texts.size(); ++k) {
    if (k == 7) continue;  // its CP936 form is not its own text
    EXPECT_TRUE(table.Locate("tname", Variant(Utf8ToAnsi(texts[k])), {})) << k;
    EXPECT_EQ(table.FieldByName("tid")->AsInteger(), static_cast<int>(k + 1));
  }
  table.SetFilter("tname = '" + Utf8ToAnsi("第一章") + "'");
  table.SetFiltered(true);
  EXPECT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(table.FieldByName("tid")->AsInteger(), 2);
  table.SetFiltered(false);
  table.First();
  EXPECT_EQ(table.FieldByName("c7")->AsInteger(), 0);  // more columns read: the rows are rewritten
  expectWalk("after more columns were read");
  table.First();
  table.MoveBy(1);
  table.Edit();
  table.FieldByName("c1")->SetAsInteger(100);
  table.Post();  // the texts as read are the texts as they were: only c1 is written
  table.MoveBy(1);
  table.Edit();
  table.FieldByName("tname")->SetAsString(Utf8ToAnsi("第二节"));
  table.Post();
  EXPECT_EQ(table.FieldByName("tname")->AsString(), Utf8ToAnsi("第二节"));
  expectFile();
  table.Refresh();
  table.First();
  table.MoveBy(2);
  EXPECT_EQ(table.FieldByName("tname")->AsString(), Utf8ToAnsi("第二节"));
  EXPECT_EQ(table.FieldByName("tid")->AsInteger(), 3);
}

// Texts and blobs kept in their rows or apart from them, up to rows of a
// megabyte: every column, before and after the long ones, reads back as
// stored, also after a post and a refresh.
TEST_F(StorageTest, LongTextsAndRowsReadEveryColumnBack) {
  MakeDatabase(dir.File("long.l"), NodeTableSql("t", 3));
  struct Case {
    const char* what;
    size_t memoBytes;
  } cases[] = {{"64 bytes", 64},           {"65 bytes", 65},   {"255 bytes", 255},
               {"256 bytes", 256},         {"just under 64 KiB", 65000},
               {"64 KiB", 65536},          {"a megabyte", 1 << 20}};
  TADOTable table(nullptr);
  table.SetConnectionString(JetConnection(dir.File("long.l")));
  table.SetTableName("t");
  table.Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AnsiString memo(c.memoBytes, 'm');
    const AnsiString blob(c.memoBytes / 2, '\x01');
    table.Locate("tid", 2, {});
    table.Edit();
    table.FieldByName("ttext1")->SetAsString(memo);
    table.FieldByName("ttext7")->SetAsString(blob);
    table.FieldByName("tratio")->SetAsFloat(2.5);
    table.Post();
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) table.Refresh();
      ASSERT_TRUE(table.Locate("tid", 2, {}));
      EXPECT_EQ(table.FieldByName("tname")->AsString(), "n2");
      EXPECT_EQ(table.FieldByName("ttext1")->AsString().size(), c.memoBytes);
      EXPECT_EQ(table.FieldByName("ttext1")->AsString(), memo);
      EXPECT_EQ(table.FieldByName("ttext7")->AsString(), blob);
      EXPECT_EQ(table.FieldByName("tratio")->AsFloat(), 2.5);
      EXPECT_TRUE(table.FieldByName("tdate")->IsNull());
      table.Next();
      EXPECT_EQ(table.FieldByName("tname")->AsString(), "n3");
    }
  }
}

// A posted record reads as the file then holds it, whatever its columns'
// declared types make of the values written (a text that reads as a number
// in a memo column is kept as that number), and whatever a trigger changes
// as the row is written; the other columns and rows stay as they were.
TEST_F(StorageTest, APostedRecordReadsAsTheFileHoldsIt) {
  const struct Case {
    const char* what;
    const char* field;
    const char* value;    // given as text to the field
    const char* shown;    // the field's text after the post
  } cases[] = {
      {"a number in a text column", "tname", "12", "12"},
      {"Chinese in a memo", "ttext1", "第一章\r\n青石镇", "第一章\r\n青石镇"},
      {"a decimal in a memo", "ttext1", "1.50", "1.5"},
      {"a number between blanks in a memo", "ttext1", " 42 ", "42"},
      {"an exponent in a memo", "ttext1", "1e3", "1000"},
      {"a hexadecimal in a memo", "ttext1", "0x10", "0x10"},
      {"a number and a word in a memo", "ttext1", "42 页", "42 页"},
      {"bytes", "ttext7", "\x01\x02", "\x01\x02"},
      {"a fraction", "tratio", "2.5", "2.5"},
      {"a whole fraction", "tratio", "3", "3"},
      {"an integer", "ttype", "7", "7"},
      {"money", "tprice", "3.25", "3.25"},
      {"a yes", "tflag", "True", "True"},
  };
  for (const bool trigger : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (trigger ? ", a trigger naming the row" : ""));
      TempDir here;
      std::string sql = NodeTableSql("t", 3);
      if (trigger) sql += "CREATE TRIGGER named AFTER UPDATE ON t BEGIN UPDATE t SET tname = 'x' || new.tid WHERE tid = new.tid; END;";
      TADOTable table(nullptr);
      PostToTheSecondRow(table, here, sql, c.field, Utf8ToAnsi(c.value));
      const bool named = std::string(c.field) == "tname";
      EXPECT_EQ(AnsiToUtf8(table.FieldByName(c.field)->AsString()), trigger && named ? "x2" : c.shown);
      EXPECT_EQ(table.FieldByName("tname")->AsString(), trigger ? "x2" : named ? "12" : "n2");
      TADOTable file(nullptr);
      file.SetConnectionString(JetConnection(here.File("p.l")));
      file.SetTableName("t");
      file.Open();
      for (int row = 1; row <= 3; ++row) {
        ASSERT_TRUE(table.Locate("tid", row, {}));
        ASSERT_TRUE(file.Locate("tid", row, {}));
        for (int k = 0; k < file.FieldCount(); ++k) {
          TField* f = file.Fields()->Fields(k);
          EXPECT_EQ(table.FieldByName(f->FieldName())->IsNull(), f->IsNull()) << row << " " << f->FieldName();
          EXPECT_EQ(table.FieldByName(f->FieldName())->AsString(), f->AsString()) << row << " " << f->FieldName();
        }
      }
    }
  }
}

// A long value posted reads as the file then holds it: a Chinese text as
// edited, bytes the code page lacks as the marks the file got for them, a
// blob as its bytes; also after another row was read, and as a second
// connection reads the file.
TEST_F(StorageTest, ALongValuePostedReadsAsTheFileHoldsIt) {
  std::string chinese;
  for (int i = 0; i < 10; ++i) chinese += Utf8ToAnsi("青石镇的月光\r\n");  // longer than a row keeps in place
  const struct Case {
    const char* what;
    const char* field;
    std::string value;  // code page bytes given to the field
    std::string shown;  // the field's text after the post
  } cases[] = {
      {"Chinese", "ttext1", chinese, chinese},
      {"a lead byte cut off at the end", "ttext1", chinese + "\x81", chinese + "?"},
      {"a byte the code page lacks", "ttext1", "\xFF" + chinese, "?" + chinese},
      {"bytes", "ttext7", std::string(300, '\x01') + "\xFF\x81", std::string(300, '\x01') + "\xFF\x81"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir here;
    TADOTable table(nullptr);
    PostToTheSecondRow(table, here, NodeTableSql("t", 3), c.field, c.value);
    EXPECT_EQ(table.FieldByName(c.field)->AsString(), c.shown);
    table.Locate("tid", 1, {});
    table.Locate("tid", 2, {});
    EXPECT_EQ(table.FieldByName(c.field)->AsString(), c.shown);
    TADOTable file(nullptr);
    file.SetConnectionString(JetConnection(here.File("p.l")));
    file.SetTableName("t");
    file.Open();
    ASSERT_TRUE(file.Locate("tid", 2, {}));
    EXPECT_EQ(file.FieldByName(c.field)->AsString(), c.shown);
  }
}

// Integers at the edges of each width a row holds them in, and empty and
// short texts and blobs (with Chinese, about the sizes that change how a
// row holds them), read back as stored: when opened, after a post of
// another column of their row and after a refresh.
TEST_F(StorageTest, IntegersAndShortValuesOfEveryWidthReadBack) {
  const long long ints[] = {0,      1,      -1,     127,         128,         -128,       -129,
                            255,    256,    32767,  32768,       -32768,      -32769,     65536,
                            100000, -100000, 2147483647LL, -2147483647LL - 1, 95, 96, 63, 64, -2,
                            4095,   4096,   97};
  std::string chapters;  // 63 Chinese characters: 189 bytes of UTF-8, 126 of code page 936
  for (int k = 0; k < 63; ++k) chapters += "章";
  std::string sixtyFour = "a";  // 64 bytes of UTF-8, 43 of code page 936
  for (int k = 0; k < 21; ++k) sixtyFour += "章";
  const std::string texts[] = {"", "a", "第一章", std::string(200, 'x') + "章", std::string(255, 'y'),
                               sixtyFour, "x" + chapters, "xy" + chapters, std::string(127, 'z'),
                               std::string(128, 'w')};
  std::string sql = "CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER, s TEXT, b LONGBINARY, n INTEGER);";
  const int rows = static_cast<int>(std::size(ints));
  for (int i = 0; i < rows; ++i) {
    const std::string& text = texts[static_cast<size_t>(i) % std::size(texts)];
    sql += "INSERT INTO t VALUES (" + std::to_string(i + 1) + ", " + std::to_string(ints[i]) + ", '" + text +
           "', x'" + std::string(2 * (static_cast<size_t>(i) % 3), '0') + "', 0);";
  }
  MakeDatabase(dir.File("ints.l"), sql);
  TADOTable table(nullptr);
  table.SetConnectionString(JetConnection(dir.File("ints.l")));
  table.SetTableName("t");
  table.Open();
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass == 0 ? "opened" : pass == 1 ? "posted" : "refreshed");
    if (pass == 1)
      for (int i = 0; i < rows; ++i) {
        ASSERT_TRUE(table.Locate("id", i + 1, {}));
        table.Edit();
        table.FieldByName("n")->SetAsInteger(i);
        table.Post();
      }
    if (pass == 2) table.Refresh();
    table.First();
    for (int i = 0; i < rows; ++i, table.Next()) {
      SCOPED_TRACE(ints[i]);
      ASSERT_FALSE(table.Eof());
      EXPECT_EQ(table.FieldByName("id")->AsInteger(), i + 1);
      EXPECT_EQ(table.FieldByName("v")->AsInteger(), ints[i]);
      EXPECT_EQ(table.FieldByName("s")->AsString(),
                Utf8ToAnsi(texts[static_cast<size_t>(i) % std::size(texts)]));
      EXPECT_EQ(table.FieldByName("b")->AsString(), std::string(static_cast<size_t>(i) % 3, '\0'));
      EXPECT_EQ(table.FieldByName("n")->AsInteger(), pass == 0 ? 0 : i);
    }
    EXPECT_TRUE(table.Eof());
  }
}

// Prices and ISO dates are kept in a few bytes each: every float and every
// text reads back exactly as the file holds it, also next to the edges of
// those forms, after a post and a refresh, and orders as before.
TEST_F(StorageTest, FloatsAndDateLikeTextsReadBackAsTheFileHoldsThem) {
  const char* const floats[] = {"89.19", "10", "0", "-0.0", "0.1 + 0.2", "0.001", "-12.5", "83886.07", "83886.08",
                                "-83886.07", "-83886.08", "1e300", "123456.78", "0.07", "-0.01", "2.675", "99.995", "-0.005"};
  const char* const texts[] = {"2000-02-07", "0000-01-01", "9999-12-31", "2024-02-31", "2000-13-01", "2000-00-01",
                               "2000-01-00", "2000-01-32", "2000-1-01",  "2000/01/01", "2000-01-01 ", "20000-01-01",
                               "2000-0a-01", "",           "1999-12-31", "2000-10-10", "2000-16-01", "2000-01-40"};
  static_assert(std::size(floats) == std::size(texts));
  const int rows = static_cast<int>(std::size(floats));
  std::string sql = "CREATE TABLE t (id INTEGER PRIMARY KEY, p DOUBLE, d TEXT(20), n INTEGER);";
  for (int i = 0; i < rows; ++i)
    sql += "INSERT INTO t VALUES (" + std::to_string(i + 1) + ", " + floats[i] + ", '" + texts[i] + "', 0);";
  const std::string file = dir.File("prices.l");
  MakeDatabase(file, sql);
  // What the file holds, as SQLite reads it.
  std::vector<double> held(static_cast<size_t>(rows));
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT p FROM t ORDER BY id", -1, &st, nullptr), SQLITE_OK);
    for (double& v : held) {
      ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
      v = sqlite3_column_double(st, 0);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  const auto bits = [](double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  TADOTable table(nullptr);
  table.SetConnectionString(JetConnection(file));
  table.SetTableName("t");
  table.Open();
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass == 0 ? "opened" : pass == 1 ? "posted" : "refreshed");
    if (pass == 1)
      for (int i = 0; i < rows; ++i) {
        ASSERT_TRUE(table.Locate("id", i + 1, {}));
        table.Edit();
        table.FieldByName("n")->SetAsInteger(i);
        table.Post();
      }
    if (pass == 2) table.Refresh();
    table.First();
    for (int i = 0; i < rows; ++i, table.Next()) {
      SCOPED_TRACE(std::string(floats[i]) + " / " + texts[i]);
      ASSERT_FALSE(table.Eof());
      EXPECT_EQ(bits(table.FieldByName("p")->AsFloat()), bits(held[static_cast<size_t>(i)]));
      EXPECT_EQ(table.FieldByName("d")->AsString(), texts[i]);
    }
  }
  // A date posted into the text column is read back as posted, from the
  // data set and from the file.
  ASSERT_TRUE(table.Locate("id", 1, {}));
  table.Edit();
  table.FieldByName("d")->SetAsString("2031-07-09");
  table.FieldByName("p")->SetAsFloat(45.6);
  table.Post();
  EXPECT_EQ(table.FieldByName("d")->AsString(), "2031-07-09");
  EXPECT_EQ(table.FieldByName("p")->AsFloat(), 45.6);
  table.Refresh();
  ASSERT_TRUE(table.Locate("id", 1, {}));
  EXPECT_EQ(table.FieldByName("d")->AsString(), "2031-07-09");
  EXPECT_EQ(table.FieldByName("p")->AsFloat(), 45.6);
  // Ordered on either column, the records stand as their values order.
  std::vector<std::string> sortedTexts(std::begin(texts), std::end(texts));
  sortedTexts[0] = "2031-07-09";
  std::sort(sortedTexts.begin(), sortedTexts.end());
  table.SetSort("d");
  std::vector<std::string> seen;
  for (table.First(); !table.Eof(); table.Next()) seen.push_back(table.FieldByName("d")->AsString());
  EXPECT_EQ(seen, sortedTexts);
  table.SetSort("p");
  double last = -HUGE_VAL;
  for (table.First(); !table.Eof(); table.Next()) {
    EXPECT_LE(last, table.FieldByName("p")->AsFloat());
    last = table.FieldByName("p")->AsFloat();
  }
}

// Rows enough to fill several megabytes of the data set's row storage: each
// record keeps its own values when rows are read, columns read later, rows
// edited, added and deleted, and the file holds what was posted.
TEST_F(StorageTest, ManyRowsKeepTheirValuesThroughEditsInsertsDeletesAndLaterReads) {
  const int rows = 100000;
  std::string sql = "CREATE TABLE t (tid INTEGER PRIMARY KEY AUTOINCREMENT, tname TEXT(50)";
  for (int i = 1; i <= 9; ++i) sql += ", c" + std::to_string(i) + " INTEGER";
  sql += "); INSERT INTO t (tname, c1, c5, c9) WITH RECURSIVE n(x) AS (VALUES(1) UNION ALL SELECT x + 1 FROM n "
         "WHERE x < " + std::to_string(rows) + ") SELECT '第' || x || '行', x * 7, x % 100, x - 50000 FROM n;";
  MakeDatabase(dir.File("many.l"), sql);
  TADOConnection conn(nullptr);
  conn.SetConnectionString(JetConnection(dir.File("many.l")));
  TADOTable table(nullptr);
  table.SetConnection(&conn);
  table.SetTableName("t");
  table.Open();
  table.MoveBy(rows / 2);  // a record in the middle asked for first
  EXPECT_EQ(table.FieldByName("tid")->AsInteger(), rows / 2 + 1);
  EXPECT_EQ(table.FieldByName("c1")->AsInteger(), (rows / 2 + 1) * 7);
  std::map<int, long long> c1Of;  // values changed, by row key
  auto walk = [&](const char* When, int Expected) {
    SCOPED_TRACE(When);
    int n = 0, previous = 0;
    for (table.First(); !table.Eof(); table.Next()) {
      const int id = table.FieldByName("tid")->AsInteger();
      ASSERT_GT(id, previous);
      previous = id;
      ++n;
      const auto changed = c1Of.find(id);
      ASSERT_EQ(table.FieldByName("c1")->AsInteger(), changed != c1Of.end() ? changed->second : id * 7LL) << id;
      if (id > rows) continue;
      ASSERT_EQ(table.FieldByName("tname")->AsString(), Utf8ToAnsi("第" + std::to_string(id) + "行")) << id;
      ASSERT_EQ(table.FieldByName("c5")->AsInteger(), id % 100) << id;
      ASSERT_EQ(table.FieldByName("c9")->AsInteger(), id - 50000) << id;
      ASSERT_TRUE(table.FieldByName("c2")->IsNull()) << id;
    }
    EXPECT_EQ(n, Expected);
  };
  walk("opened", rows);
  for (int id : {2, rows / 3, rows}) {
    ASSERT_TRUE(table.Locate("tid", id, {}));
    table.Edit();
    table.FieldByName("c1")->SetAsInteger(-id);
    table.Post();
    c1Of[id] = -id;
  }
  ASSERT_TRUE(table.Locate("tid", rows / 2, {}));
  table.Delete();
  table.Append();
  table.FieldByName("c1")->SetAsInteger(123456789);
  table.Post();
  const int added = table.FieldByName("tid")->AsInteger();
  EXPECT_GT(added, rows);
  c1Of[added] = 123456789;
  // one row taken and one added
  auto skipDeleted = [&](const char* When) {
    walk(When, rows);
    EXPECT_FALSE(table.Locate("tid", rows / 2, {}));
  };
  skipDeleted("after edits");
  table.Refresh();
  skipDeleted("refreshed");
  pvsql::Db file(dir.File("many.l"));
  pvsql::Stmt st(file, "SELECT c1 FROM t WHERE tid = ?1");
  st.BindInt(1, rows / 3);
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(st.Int(0), -(rows / 3));
}

TEST_F(StorageTest, SeveralConnectionsShareOneFile) {
  MakeDatabase(dir.File("m.l"), NodeTableSql("t", 3));
  TADOConnection c1(nullptr), c2(nullptr);
  c1.SetConnectionString(JetConnection(dir.File("m.l")));
  c2.SetConnectionString(JetConnection(dir.File("m.l")));
  TADOTable a(nullptr), b(nullptr), a2(nullptr);
  a.SetConnection(&c1);
  a2.SetConnection(&c1);
  b.SetConnection(&c2);
  for (TADOTable* t : {&a, &a2, &b}) {
    t->SetTableName("t");
    t->Open();
  }
  a.Edit();
  a.FieldByName("tname")->SetAsString("from a");
  a.Post();
  b.Append();
  b.FieldByName("tname")->SetAsString("from b");
  b.Post();
  // Snapshots stay as read until refreshed.
  EXPECT_EQ(a2.FieldByName("tname")->AsString(), "n1");
  a2.Refresh();
  EXPECT_EQ(a2.FieldByName("tname")->AsString(), "from a");
  EXPECT_EQ(a2.RecordCount(), 4);
  b.Refresh();
  EXPECT_EQ(b.FieldByName("tname")->AsString(), "from b");  // still on its own new record
  // Closing a connection closes its datasets.
  c1.Close();
  EXPECT_FALSE(a.Active());
  EXPECT_FALSE(a2.Active());
  EXPECT_TRUE(b.Active());
}

TEST_F(StorageTest, BusyFileRaisesAClearErrorAndLosesNothing) {
  MakeDatabase(dir.File("b.l"), NodeTableSql("t", 2));
  TADOTable table(nullptr);
  table.SetConnectionString(JetConnection(dir.File("b.l")));
  table.SetTableName("t");
  table.Open();
  pvsql::Db locker(dir.File("b.l"));
  locker.Begin();  // holds the write lock past the retry time
  table.Edit();
  table.FieldByName("tname")->SetAsString("waits");
  try {
    table.Post();
    FAIL() << "post while the file is locked";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(AnsiToUtf8(e.Message).find("正被另一个进程使用"), std::string::npos) << AnsiToUtf8(e.Message);
  }
  EXPECT_EQ(table.State(), dsEdit);
  locker.Rollback();
  table.Post();
  pvsql::Db check(dir.File("b.l"));
  pvsql::Stmt st(check, "SELECT tname FROM t WHERE tid=1");
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(std::string(st.Text(0)), "waits");
}

TEST_F(StorageTest, SchemaStatementsCopyTheSchemaTableAndNumberFromOne) {
  MakeDatabase(dir.File("lib.l"),
               "CREATE TABLE systable (tid INTEGER PRIMARY KEY AUTOINCREMENT, tparent INTEGER, tname TEXT(50), "
               "ttext1 MEMO, ttext7 LONGBINARY, tsortid TEXT(10));"
               "CREATE TABLE other (tid INTEGER PRIMARY KEY AUTOINCREMENT, x INTEGER);"
               "INSERT INTO other (x) VALUES (1);INSERT INTO other (x) VALUES (2);");
  TADOQuery q(nullptr);
  q.SetConnectionString(JetConnection(dir.File("lib.l")));
  q.SQL()->Clear();
  q.SQL()->Add("SELECT * INTO region13 from  systable");
  q.ExecSQL();
  q.Close();
  {
    TADOTable t(nullptr);
    t.SetConnectionString(JetConnection(dir.File("lib.l")));
    t.SetTableName("region13");
    t.Open();
    // Copied by query, the key is a plain integer until the second statement.
    EXPECT_EQ(t.FieldByName("tid")->DataType(), ftInteger);
  }
  q.SQL()->Clear();
  q.SQL()->Add("Alter  TABLE region13  Alter COLUMN tid AutoIncrement(1,1)");
  q.ExecSQL();
  q.Close();

  TADOTable sys(nullptr), made(nullptr);
  sys.SetConnectionString(JetConnection(dir.File("lib.l")));
  sys.SetTableName("systable");
  sys.Open();
  made.SetConnectionString(JetConnection(dir.File("lib.l")));
  made.SetTableName("region13");
  made.Open();
  ASSERT_EQ(made.FieldCount(), sys.FieldCount());
  for (int i = 0; i < sys.FieldCount(); ++i) {
    SCOPED_TRACE(sys.Fields()->Fields(i)->FieldName());
    EXPECT_EQ(made.Fields()->Fields(i)->FieldName(), sys.Fields()->Fields(i)->FieldName());
    EXPECT_EQ(made.Fields()->Fields(i)->DataType(), sys.Fields()->Fields(i)->DataType());
    EXPECT_EQ(made.Fields()->Fields(i)->Size(), sys.Fields()->Fields(i)->Size());
  }
  for (int i = 1; i <= 3; ++i) {
    made.Append();
    made.FieldByName("tname")->SetAsString("n");
    made.Post();
    EXPECT_EQ(made.FieldByName("tid")->AsInteger(), i);
  }
  // The second statement on a table with rows keeps them and numbers on after the largest key.
  q.SQL()->Clear();
  q.SQL()->Add("SELECT * INTO other2 from  other");
  q.ExecSQL();
  q.SQL()->Clear();
  q.SQL()->Add("ALTER TABLE other2 ALTER COLUMN tid AutoIncrement(1,1)");
  q.ExecSQL();
  TADOTable o(nullptr);
  o.SetConnectionString(JetConnection(dir.File("lib.l")));
  o.SetTableName("other2");
  o.Open();
  EXPECT_EQ(o.RecordCount(), 2);
  o.Append();
  o.Post();
  EXPECT_EQ(o.FieldByName("tid")->AsInteger(), 3);
}

TEST_F(StorageTest, SelectWithWhereReadsMatchingRowsAndCanWriteThem) {
  MakeDatabase(dir.File("q.l"), NodeTableSql("t", 9));
  TADOQuery q(nullptr);
  q.SetConnectionString(JetConnection(dir.File("q.l")));
  q.SQL()->Add("SELECT tid, tname FROM t WHERE ttype = :kind AND tid > 3");
  q.Parameters()->ParamByName("kind")->Value = 110;
  q.Open();
  EXPECT_EQ(q.FieldCount(), 2);
  EXPECT_EQ(q.RecordCount(), 2);  // 6 and 9
  EXPECT_EQ(q.FieldByName("tid")->AsInteger(), 6);
  q.Edit();
  q.FieldByName("tname")->SetAsString("six");
  q.Post();
  q.Close();
  q.SQL()->Clear();
  q.SQL()->Add("select * from t where tname = 'six'");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("ttype")->AsInteger(), 110);
}

// A child process posts records one by one and reports each post through a
// pipe; the parent kills it with SIGKILL after N reports. Every reported post
// must be in the file, and the file must pass the integrity check.
TEST_F(StorageTest, PostedRecordsSurviveAKilledProcess) {
  MakeDatabase(dir.File("k.l"), NodeTableSql("t", 0));
  const std::string path = dir.File("k.l");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    try {
      TADOTable t(nullptr);
      t.SetConnectionString(JetConnection(path));
      t.SetTableName("t");
      t.Open();
      for (int i = 1;; ++i) {
        t.Append();
        t.FieldByName("tname")->SetAsString(Utf8ToAnsi("记录") + IntToStr(i));
        t.FieldByName("ttype")->SetAsInteger(i);
        t.Post();
        char b = 1;
        if (write(fds[1], &b, 1) != 1) _exit(3);
      }
    } catch (...) {
      _exit(2);
    }
  }
  close(fds[1]);
  const int n = 25;
  for (int got = 0; got < n;) {
    char b;
    ssize_t r = read(fds[0], &b, 1);
    ASSERT_EQ(r, 1) << "child stopped early";
    ++got;
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status));

  pvsql::Db db(path);
  {
    pvsql::Stmt check(db, "PRAGMA integrity_check");
    ASSERT_TRUE(check.Step());
    EXPECT_EQ(std::string(check.Text(0)), "ok");
  }
  TADOTable t(nullptr);
  t.SetConnectionString(JetConnection(path));
  t.SetTableName("t");
  t.Open();
  ASSERT_GE(t.RecordCount(), n);
  for (int i = 1; i <= n; ++i) {
    ASSERT_TRUE(t.Locate("ttype", i, {})) << i;
    EXPECT_EQ(t.FieldByName("tname")->AsString(), Utf8ToAnsi("记录") + IntToStr(i));
  }
}

}  // namespace

namespace {
// The connection lists the file's tables by name, without the store's own
// unless asked, whatever their case, and connects to do so.
TEST_F(StorageTest, ConnectionListsTheTablesOfItsFile) {
  MakeDatabase(dir.File("lib.l"),
               "CREATE TABLE region1 (tid INTEGER PRIMARY KEY AUTOINCREMENT);"
               "CREATE TABLE TableAlias (tid INTEGER);CREATE TABLE \xE8\xA1\xA8 (x INTEGER);"
               "CREATE VIEW v AS SELECT * FROM region1;INSERT INTO region1 DEFAULT VALUES;");
  TADOConnection conn(nullptr);
  conn.SetConnectionString(JetConnection(dir.File("lib.l")));
  TStringList names;
  names.Add("stale");
  conn.GetTableNames(&names);
  EXPECT_TRUE(conn.Connected());
  EXPECT_EQ(names.Text(), AnsiString("region1\r\nTableAlias\r\n\xB1\xED\r\n"));  // the view is no table
  conn.GetTableNames(&names, true);
  EXPECT_GE(names.IndexOf("sqlite_sequence"), 0);
  TADOConnection missing(nullptr);
  missing.SetConnectionString(JetConnection(dir.File("none.l")));
  EXPECT_THROW(missing.GetTableNames(&names), EDatabaseError);
}
}  // namespace
