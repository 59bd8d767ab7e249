// Values through the data set's public interface over a real SQLite file:
// what the file cannot hold is refused before anything is written, values
// other programs wrote are shown as what they are wherever they are read
// from, and query parameters compare as the values they are.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/db/tests/dbtest.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/strings.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

class ValuesTest : public ::testing::Test {
 protected:
  std::string File() const { return dir.File("v.t"); }
  void Make(const std::string& Sql) { MakeDatabase(File(), Sql); }
  // A table of the file, open.
  std::unique_ptr<TADOTable> Open(const char* Name) {
    auto t = std::make_unique<TADOTable>(nullptr);
    t->SetConnection(&conn);
    t->SetTableName(Name);
    t->Open();
    return t;
  }
  // One column of every row, as SQL gives it: "type:text".
  std::vector<std::string> Column(const std::string& Sql) {
    pvsql::Db db(File());
    pvsql::Stmt st(db, Sql);
    std::vector<std::string> out;
    while (st.Step()) {
      static const char* const kTypes[] = {"null", "integer", "real", "text", "blob"};
      out.push_back(std::string(kTypes[static_cast<int>(st.Type(0))]) + ":" + std::string(st.Text(0)));
    }
    return out;
  }
  std::string Bytes() const {
    std::ifstream in(File(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void SetUp() override { conn.SetConnectionString(JetConnection(File())); }
  TempDir dir;
  TADOConnection conn{nullptr};
};

// NaN cannot be kept by the file (it would become NULL): setting it is
// refused with the field's message, the field keeps its value, and nothing
// is written; the infinities are kept as they are.
TEST_F(ValuesTest, NaNIsRefusedBeforeAnythingIsWritten) {
  Make("CREATE TABLE t (id INTEGER PRIMARY KEY, r DOUBLE, price CURRENCY, any);"
       "INSERT INTO t VALUES (1, 1.5, 2.5, 3.5);");
  auto t = Open("t");
  for (const char* name : {"r", "price", "any"}) {
    SCOPED_TRACE(name);
    TField* f = t->FieldByName(name);
    const AnsiString before = f->AsString();
    t->Edit();
    try {
      f->SetAsFloat(kNaN);
      FAIL() << "NaN taken";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(std::string(e.Message), "'NAN' is not a valid floating point value for field '" + std::string(name) + "'");
    }
    EXPECT_THROW(f->SetAsVariant(Variant(kNaN)), EDatabaseError);
    EXPECT_EQ(f->AsString(), before);
    t->Post();
  }
  EXPECT_EQ(Column("SELECT r FROM t"), std::vector<std::string>{"real:1.5"});
  EXPECT_EQ(Column("SELECT any FROM t"), std::vector<std::string>{"real:3.5"});

  // The infinities are values the file keeps.
  t->Edit();
  t->FieldByName("r")->SetAsFloat(-kInf);
  t->Post();
  EXPECT_EQ(Column("SELECT r FROM t"), std::vector<std::string>{"real:-Inf"});
  auto fresh = Open("t");
  EXPECT_EQ(fresh->FieldByName("r")->AsFloat(), -kInf);
}

// Reals in an integer column that are no integer of the field (beyond its
// integers, or a fraction) are shown as their text, the same before and
// after a walk over the rows and whether or not another row's 64-bit value
// widened the field; reading them as an integer raises the range message,
// while a fraction reads rounded, as the field converts it. The file is not
// changed by reading.
TEST_F(ValuesTest, RealsNoIntegerOfTheFieldShowAsTheirText) {
  // SQLite keeps a real that is a whole 64-bit number as that integer in an
  // integer column (7.0, -2147483648.0 and 9.22e18 below): those read as
  // the integers they are.
  const char* const kReals = " (n) VALUES (1e308), (1e19), (-1e19), (-9.3e18), (2.5), (7.0), (-2147483648.0);";
  std::string sql = "CREATE TABLE narrow (id INTEGER PRIMARY KEY, n INTEGER);"
                    "CREATE TABLE wide (id INTEGER PRIMARY KEY, n INTEGER);"
                    "CREATE TABLE tencols (id INTEGER PRIMARY KEY, n INTEGER, c2, c3, c4, c5, c6, c7, c8, c9);";
  for (const char* table : {"narrow", "wide", "tencols"}) sql += std::string("INSERT INTO ") + table + kReals;
  // A 64-bit value after them makes the field a large-integer one: at once,
  // or, where the columns are read as they are first shown, during the walk.
  sql += "INSERT INTO wide (n) VALUES (9.22e18);";
  sql += "INSERT INTO tencols (n) VALUES (4294967296);";
  Make(sql);
  EXPECT_EQ(Column("SELECT n FROM wide WHERE id = 8"), std::vector<std::string>{"integer:9220000000000000000"});
  const std::string before = Bytes();
  // A fraction is shown as the file holds it, not rounded.
  const std::vector<std::string> shown = {"1E308", "1E19", "-1E19", "-9.3E18", "2.5", "7", "-2147483648"};
  for (const char* table : {"narrow", "wide", "tencols"}) {
    SCOPED_TRACE(table);
    auto t = Open(table);
    TField* n = t->FieldByName("n");
    for (int walk = 0; walk < 2; ++walk) {
      SCOPED_TRACE(walk ? "after a walk" : "first read");
      t->First();
      for (const std::string& want : shown) {
        EXPECT_EQ(n->AsString(), want);
        EXPECT_EQ(n->DisplayText(), want);
        EXPECT_EQ(n->Text(), want);
        t->Next();
      }
      if (TField* c9 = t->FindField("c9"))
        for (t->First(); !t->Eof(); t->Next()) (void)c9->AsString();
      for (t->Last(); !t->Bof(); t->Prior()) (void)n->AsString();
    }
    t->First();
    try {
      (void)n->AsInteger();
      FAIL() << "1e308 read as an integer";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string(e.Message).find("is not a valid value for field 'n'"), std::string::npos) << e.Message;
    }
    EXPECT_EQ(n->AsFloat(), 1e308) << "as a float it is itself";
    t->MoveBy(4);
    EXPECT_EQ(n->AsInteger(), 3);
    EXPECT_EQ(n->AsFloat(), 2.5);
    t->First();
    EXPECT_EQ(n->DataType(), std::string(table) == "narrow" ? ftInteger : ftLargeint);
  }
  EXPECT_EQ(Bytes(), before);
}

// An integer set into a 32-bit field is stored as it is or refused with the
// range message: a text beyond the type's range is refused; a value given
// as an integer may be the unsigned spelling of 32 bits (a colour copied
// from a column that keeps it so), stored as that very number, which the
// field then reads whole.
TEST_F(ValuesTest, IntegersSetAreStoredAsTheyAreOrRefused) {
  Make("CREATE TABLE t (id INTEGER PRIMARY KEY, n INTEGER, s SMALLINT); INSERT INTO t VALUES (1, 5, 6);");
  auto t = Open("t");
  TField* n = t->FieldByName("n");
  TField* s = t->FieldByName("s");
  t->Edit();
  for (const char* text : {"3000000000", "2147483648", "-2147483649", "99999999999", "1e30"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(n->SetAsString(text), EDatabaseError);
    EXPECT_EQ(n->AsString(), "5");
  }
  EXPECT_THROW(s->SetAsString("32768"), EDatabaseError);
  EXPECT_THROW(s->SetAsVariant(Variant(40000LL)), EDatabaseError);
  EXPECT_THROW(n->SetAsVariant(Variant(4294967296LL)), EDatabaseError);
  try {
    n->SetAsString("3000000000");
    FAIL() << "3000000000 taken";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(std::string(e.Message),
              "3000000000 is not a valid value for field 'n'. The allowed range is -2147483648 to 2147483647");
  }
  n->SetAsVariant(Variant(3000000000LL));
  EXPECT_EQ(n->AsString(), "3000000000");
  t->Post();
  EXPECT_EQ(Column("SELECT n FROM t"), std::vector<std::string>{"integer:3000000000"});
  EXPECT_EQ(n->DataType(), ftLargeint) << "read whole from now on";
  auto fresh = Open("t");
  EXPECT_EQ(fresh->FieldByName("n")->AsString(), "3000000000");
  EXPECT_EQ(fresh->FieldByName("n")->AsInteger(), -1294967296) << "as its bits for a 32-bit reader";
}

// A float set into an integer field is refused with the range message when
// the field's integers do not reach it, whatever the field's width; NaN is
// no integer. The field keeps its value and the file is not written.
TEST_F(ValuesTest, FloatsOutsideAnIntegerFieldAreRefused) {
  Make("CREATE TABLE t (id INTEGER PRIMARY KEY, small INTEGER, big BIGINT);"
       "INSERT INTO t VALUES (1, 5, 6);");
  auto t = Open("t");
  t->Edit();
  const struct {
    const char* field;
    double value;
  } cases[] = {
      {"small", 2147483648.0}, {"small", -2147483649.0}, {"small", 1e308}, {"small", kNaN}, {"small", kInf},
      {"big", 1e19},           {"big", -1e19},           {"big", 1e308},   {"big", kNaN},   {"big", 9223372036854775808.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
    TField* f = t->FieldByName(c.field);
    const AnsiString kept = f->AsString();
    EXPECT_THROW(f->SetAsFloat(c.value), EDatabaseError);
    EXPECT_EQ(f->AsString(), kept);
  }
  t->FieldByName("small")->SetAsFloat(-2147483648.0);
  t->FieldByName("big")->SetAsFloat(-9223372036854775808.0);
  t->Post();
  EXPECT_EQ(Column("SELECT small FROM t"), std::vector<std::string>{"integer:-2147483648"});
  EXPECT_EQ(Column("SELECT big FROM t"), std::vector<std::string>{"integer:-9223372036854775808"});
}

// Numbers another program wrote into a date column are read as SQLite's
// date functions read them by magnitude: Julian day numbers (a whole one
// kept as an integer by the column's affinity too), Unix seconds beyond
// them; below the Julian days of the years from 1, the day numbers older
// files hold. A number no date of the years 1 to 9999 is shown as its text.
TEST_F(ValuesTest, NumbersInDateColumnsReadAsSQLiteReadsThem) {
  Make("CREATE TABLE t (id INTEGER PRIMARY KEY, d DATE, dt DATETIME, tm TIME);"
       "INSERT INTO t VALUES (1, 2460000.5, 2460000.0, 2460000.75);"
       "INSERT INTO t VALUES (2, 1700000000, 1700000000, 1700000000.5);"
       "INSERT INTO t VALUES (3, -86400, 0, -1);"
       "INSERT INTO t VALUES (4, 1e300, 1e300, -1e300);"
       "INSERT INTO t VALUES (5, 36896, 36896.4375, 0.4375);");
  const std::string before = Bytes();
  // What SQLite's date functions make of the same values.
  EXPECT_EQ(Column("SELECT typeof(dt) || ' ' || datetime(d, 'auto') || ' ' || datetime(dt, 'auto') || ' ' || "
                   "time(tm, 'auto') FROM t WHERE id < 4"),
            (std::vector<std::string>{"text:integer 2023-02-25 00:00:00 2023-02-24 12:00:00 06:00:00",
                                      "text:integer 2023-11-14 22:13:20 2023-11-14 22:13:20 22:13:20",
                                      "text:integer 1969-12-31 00:00:00 -4713-11-24 12:00:00 23:59:59"}));
  auto t = Open("t");
  const struct {
    const char* field;
    const char* shown[5];
  } cases[] = {
      {"d", {"2023-2-25", "2023-11-14", "1969-12-31", "1E300", "2001-1-5"}},
      {"dt", {"2023-2-24 12:00:00", "2023-11-14 22:13:20", "1899-12-30", "1E300", "2001-1-5 10:30:00"}},
      {"tm", {"6:00:00", "22:13:20", "23:59:59", "-1E300", "10:30:00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    TField* f = t->FieldByName(c.field);
    t->First();
    for (const char* want : c.shown) {
      EXPECT_EQ(f->DisplayText(), want);
      EXPECT_EQ(f->AsString(), want);
      t->Next();
    }
  }
  t->First();
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", t->FieldByName("d")->AsDateTime()), "2023-02-25 00:00:00");
  t->Next();
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", t->FieldByName("dt")->AsDateTime()), "2023-11-14 22:13:20");
  t->SetRecNo(4);
  EXPECT_THROW(t->FieldByName("dt")->AsDateTime(), EDatabaseError) << "no date of the years 1 to 9999";
  // The record order compares them as the dates they are.
  t->SetSort("dt");
  std::vector<int> ids;
  for (t->First(); !t->Eof(); t->Next()) ids.push_back(t->FieldByName("id")->AsInteger());
  EXPECT_EQ(ids, (std::vector<int>{3, 5, 1, 2, 4})) << "1e300, no date, compares as the number it is";
  EXPECT_EQ(Bytes(), before);
}

// A date the file cannot hold as a date text (a year past 9999) is refused
// before anything is written; the largest and smallest it holds are kept.
TEST_F(ValuesTest, DatesTheFileCannotHoldAreRefused) {
  Make("CREATE TABLE t (id INTEGER PRIMARY KEY, d DATETIME); INSERT INTO t VALUES (1, '2011-11-11');");
  auto t = Open("t");
  TField* d = t->FieldByName("d");
  t->Edit();
  for (double v : {EncodeDate(9999, 12, 31) + 1.0, -700000.0, 1e9}) {
    SCOPED_TRACE(v);
    EXPECT_THROW(d->SetAsDateTime(v), EDatabaseError);
    EXPECT_EQ(d->AsString(), "2011-11-11");
  }
  d->SetAsDateTime(EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 0));
  t->Post();
  EXPECT_EQ(Column("SELECT d FROM t"), std::vector<std::string>{"text:9999-12-31 23:59:59"});
}

// A yes/no column holding a blob another program wrote reads the same
// wherever it is read from: a fresh data set, and the same data set after
// edits given up and a refresh.
TEST_F(ValuesTest, ABlobInAYesNoColumnReadsTheSameEverywhere) {
  Make("CREATE TABLE t (id INTEGER PRIMARY KEY, flag YESNO, n INTEGER);"
       "INSERT INTO t VALUES (1, x'00ff', 1);"
       "INSERT INTO t VALUES (2, 1, 2);"
       "INSERT INTO t VALUES (3, x'31', 3);"
       "INSERT INTO t VALUES (4, 1, 4);"
       "INSERT INTO t VALUES (5, x'46616c7365', 5);");
  auto fresh = Open("t");
  std::vector<std::string> first;
  for (fresh->First(); !fresh->Eof(); fresh->Next()) first.push_back(fresh->FieldByName("flag")->DisplayText());
  EXPECT_EQ(first[1], "True");
  EXPECT_EQ(first[2], "True") << "a blob of the text \"1\" reads as that text";
  EXPECT_EQ(first[4], "False");
  EXPECT_EQ(first[0], "X'00FF'") << "no yes/no: shown as the bytes it is";
  fresh->First();
  EXPECT_THROW(fresh->FieldByName("flag")->AsBoolean(), EDatabaseError);
  // Edits given up twice and a refresh; then read from the last row back,
  // each row after one holding a yes.
  auto t = Open("t");
  for (int round = 0; round < 2; ++round) {
    t->First();
    t->Edit();
    t->FieldByName("n")->SetAsInteger(99);
    t->Cancel();
  }
  t->Refresh();
  std::vector<std::string> again;
  for (t->Last(); !t->Bof(); t->Prior()) again.insert(again.begin(), t->FieldByName("flag")->DisplayText());
  EXPECT_EQ(again, first);
  for (t->First(); !t->Eof(); t->Next()) EXPECT_EQ(t->FieldByName("flag")->AsString(), first[t->RecNo() - 1]);
}

// A float parameter compares as the very value given, as SQLite compares a
// bound value: rows holding it are found, their neighbours are not.
TEST_F(ValuesTest, FloatParametersFindTheRowsSQLiteFinds) {
  Make("CREATE TABLE t (id INTEGER PRIMARY KEY, r DOUBLE);"
       "INSERT INTO t VALUES (1, 0.30000000000000004), (2, 0.3), (3, 123456789.123456789), (4, 123456789.12345679),"
       " (5, 1e-310), (6, -2.5e300);");
  TADOQuery q(nullptr);
  q.SetConnection(&conn);
  q.SQL()->SetText(Utf8ToAnsi("SELECT id FROM t WHERE r = :参数"));
  for (double v : {0.30000000000000004, 0.3, 123456789.123456789, 123456789.12345678, 1e-310, -2.5e300}) {
    SCOPED_TRACE(v);
    std::vector<std::string> want;
    {
      pvsql::Db db(File());
      pvsql::Stmt st(db, "SELECT id FROM t WHERE r = ?1");
      st.BindDouble(1, v);
      while (st.Step()) want.push_back(std::to_string(st.Int(0)));
    }
    q.Close();
    q.Parameters()->ParamByName(Utf8ToAnsi("参数"))->Value = Variant(v);
    q.Open();
    std::vector<std::string> got;
    for (q.First(); !q.Eof(); q.Next()) got.push_back(std::string(q.FieldByName("id")->AsString()));
    EXPECT_EQ(got, want);
    EXPECT_FALSE(want.empty() && v != 123456789.12345678);
  }
}

}  // namespace
