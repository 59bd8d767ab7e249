/*
 * Checks how table columns become typed fields and how values pass through them: which field class
 * a declared type gives, which conversions are accepted, and what is stored after a post. The
 * fixture opens table t and also creates kinds, a one-row table with further column types; some
 * tests add tables of their own over a separate connection to the same file. A typical test enters
 * the edit state, sets fields, and then posts and reads back or cancels. Setting a value requires
 * that edit state, and a refused value raises an error and leaves the field's value as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/classes/typinfo.h"
#include "platform/db/init.h"
#include "platform/db/tests/dbtest.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/strings.h"

namespace {

class FieldsTest : public OpenTableTest {
 protected:
  void SetUp() override {
    // Row 3 gets a type of 4278190104, which is 0xFF000018 and too large for a signed 32-bit
    // integer. Row 1, where the table opens, keeps a type of 50, and several tests compare with
    // it.
    OpenTable("f.l", NodeTableSql("t", 3) +
              "CREATE TABLE kinds (tid INTEGER PRIMARY KEY AUTOINCREMENT, s SMALLINT, "
              "w BYTE, big BIGINT, price CURRENCY, amount NUMERIC, day DATE, at TIME, "
              "pic IMAGE, any);"
              "INSERT INTO kinds (s) VALUES (1);"
              "UPDATE t SET ttype = 4278190104 WHERE tid = 3;");
  }
  // Looks the field up anew on each call, so it stays right after a test closes the table and
  // opens another one in its place.
  TField* F(const char* name) { return table.FieldByName(name); }
};

TEST_F(FieldsTest, DefaultFieldsCarryTheDeclaredTypes) {
  // Only the text column reports a size, its declared 50 characters. The other types here report
  // 0.
  struct Case {
    const char* name;
    TFieldType type;
    TClass cls;
    int size;
  } cases[] = {
      {"tid", ftAutoInc, TAutoIncField::StaticClass(), 0},    {"tname", ftString, TStringField::StaticClass(), 50},
      {"ttype", ftInteger, TIntegerField::StaticClass(), 0},   {"ttext1", ftMemo, TMemoField::StaticClass(), 0},
      {"ttext7", ftBlob, TBlobField::StaticClass(), 0},        {"tdate", ftDateTime, TDateTimeField::StaticClass(), 0},
      {"tflag", ftBoolean, TBooleanField::StaticClass(), 0},   {"tprice", ftCurrency, TCurrencyField::StaticClass(), 0},
      {"tratio", ftFloat, TFloatField::StaticClass(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TField* f = F(c.name);
    EXPECT_EQ(f->DataType(), c.type);
    EXPECT_EQ(f->ClassType(), c.cls);
    EXPECT_EQ(f->Size(), c.size);
    EXPECT_EQ(f->FieldKind(), fkData);
    // Index counts from 0 and FieldNo from 1.
    EXPECT_EQ(f->Index() + 1, f->FieldNo());
  }
  EXPECT_TRUE(F("tid")->ReadOnly());
  EXPECT_FALSE(F("tid")->CanModify());
  EXPECT_TRUE(F("tname")->CanModify());
  EXPECT_TRUE(F("ttext1")->IsBlob());
  EXPECT_EQ(F("tid")->Alignment(), taRightJustify);
  // FindField answers an unknown name with null, while FieldByName raises an error that quotes the
  // name.
  EXPECT_EQ(table.FindField("nosuch"), nullptr);
  try {
    table.FieldByName("nosuch");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.Message).find("Field 'nosuch' not found"), std::string::npos);
  }
  // Field types keep the platform's order.
  EXPECT_EQ(static_cast<int>(ftString), 1);
  EXPECT_EQ(static_cast<int>(ftAutoInc), 14);
  EXPECT_EQ(static_cast<int>(ftMemo), 16);
  EXPECT_EQ(static_cast<int>(ftWideString), 24);
  EXPECT_EQ(static_cast<int>(ftFMTBcd), 37);
}

TEST_F(FieldsTest, CurrencyFlagIsPublishedByName) {
  InitDataAccess();
  TField* price = F("tprice");
  TField* ratio = F("tratio");
  // Property names match whatever their case: the same flag is found as "currency" here and as
  // "Currency" below.
  ASSERT_TRUE(IsPublishedProp(price, "currency"));
  // Both classes publish the flag, but it starts on for a currency field and off for a plain float
  // field.
  EXPECT_EQ(GetOrdProp(price, "Currency"), 1);
  EXPECT_EQ(GetOrdProp(ratio, "Currency"), 0);
  SetOrdProp(ratio, "Currency", 1);
  EXPECT_TRUE(static_cast<TFloatField*>(ratio)->IsCurrency());
  // A string field has no such property, so callers can ask with IsPublishedProp before reading
  // it.
  EXPECT_FALSE(IsPublishedProp(F("tname"), "Currency"));
}

// A 32-bit column takes the unsigned spelling of a colour given as a value,
// as that value, and refuses what no 32 bits hold; a column holding such a
// spelling reads it whole, and as its bits for a 32-bit reader.
TEST_F(FieldsTest, IntegersKeepTheirBitsAndReadWhole) {
  table.SetRecNo(3);
  EXPECT_EQ(F("ttype")->AsString(), "4278190104");
  // The same 32 bits read as a signed number, -16777192.
  EXPECT_EQ(F("ttype")->AsInteger(), static_cast<int>(0xFF000018u));
  table.Edit();
  TField* parent = F("tparent");
  parent->SetAsVariant(Variant(static_cast<long long>(0xFF00001Cu)));
  EXPECT_EQ(parent->AsInteger(), static_cast<int>(0xFF00001Cu));
  EXPECT_EQ(parent->AsString(), "4278190108");
  // The signed spelling of 0xFF000018: 4294967296 - 16777192 = 4278190104. Both spellings end up
  // as the same bits.
  parent->SetAsString("-16777192");
  EXPECT_EQ(parent->AsInteger(), static_cast<int>(0xFF000018u));
  // 4294967296 is two to the power 32, the first value that needs a 33rd bit. It is refused as
  // text and as a variant alike.
  EXPECT_THROW(parent->SetAsString("4294967296"), EDatabaseError);
  EXPECT_THROW(parent->SetAsVariant(Variant(4294967296LL)), EDatabaseError);
  table.Post();
}

// An integer column of any declared width becomes 64-bit for an integer
// value its width does not hold, and every value then reads whole; texts
// and reals out of that range, or values at its edges, leave it as declared.
TEST_F(FieldsTest, IntegerColumnsWidenOnlyForWideIntegers) {
  // The values go into column a of a new table, and the type is what its field must then have. A
  // BYTE column gives a word field that holds 0 to 65535, so 65535 leaves it alone while -1 widens
  // it.
  struct Case {
    const char* declared;
    const char* values;
    TFieldType type;
  } cases[] = {
      {"INTEGER", "(1), (NULL), (-2147483648), (2147483647)", ftInteger},
      {"INTEGER", "(1), ('four billion'), (10000000000.5)", ftInteger},
      {"INTEGER", "(1), (2147483648)", ftLargeint},
      {"INTEGER", "(1), (4294967295)", ftLargeint},
      {"INTEGER", "(1), (4294967296)", ftLargeint},
      {"INTEGER", "('x'), (-2147483649)", ftLargeint},
      {"SMALLINT", "(1), (-32768), (32767), ('x')", ftSmallint},
      {"SMALLINT", "(1), (32768)", ftLargeint},
      {"SMALLINT", "(2147483648)", ftLargeint},
      {"BYTE", "(0), (65535)", ftWord},
      {"BYTE", "(-1)", ftLargeint},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.declared) + " " + c.values);
    // A table for each case, w0, w1 and so on, keeps the values of one case from widening the
    // column of another.
    const std::string name = "w" + std::to_string(n++);
    {
      // The block closes this connection before the table is opened, so the rows are in the file
      // by then.
      pvsql::Db db(dir.File("f.l"));
      db.Exec("CREATE TABLE " + name + " (id INTEGER PRIMARY KEY, a " + c.declared + ", b " + c.declared + ");"
              "INSERT INTO " + name + " (a) VALUES " + c.values + ";");
    }
    TADOTable w(nullptr);
    w.SetConnection(&conn);
    w.SetTableName(name);
    w.Open();
    EXPECT_EQ(w.FieldByName("a")->DataType(), c.type);
    // Column b has the same declaration but holds only nulls. It must not widen along with a,
    // since the choice is made column by column.
    EXPECT_NE(w.FieldByName("b")->DataType(), ftLargeint);
    // Every integer as the file holds it.
    pvsql::Db db(dir.File("f.l"));
    pvsql::Stmt st(db, "SELECT a FROM " + name + " ORDER BY id");
    for (w.First(); !w.Eof(); w.Next()) {
      // The query runs in step with the table, both in key order, so the two always stand on the
      // same row.
      ASSERT_TRUE(st.Step());
      // Texts, reals and nulls are passed over, as they have no integer to compare with.
      if (st.Type(0) == pvsql::ColType::Integer) { EXPECT_EQ(w.FieldByName("a")->AsString(), std::to_string(st.Int(0))); }
    }
  }
}

// Values at the edges of what the file holds: an integer column with values
// beyond 32 bits opens as a large-integer field and keeps them whole both
// ways; a text in a date column that is no date reads as its text and
// raises only when read as a date; nothing is written by reading; a date
// field refuses values that are no dates.
TEST_F(FieldsTest, ValuesAtTheEdgesOfTheFile) {
  const std::string file = dir.File("f.l");
  {
    pvsql::Db db(file);
    db.Exec(
        "CREATE TABLE edges (id INTEGER PRIMARY KEY, words INTEGER, colour INTEGER, born DATETIME);"
        "INSERT INTO edges VALUES (1, -9223372036854775808, 4278190104, 45000);"
        "INSERT INTO edges VALUES (2, 9223372036854775807, -1, 'garbage');"
        "INSERT INTO edges VALUES (3, 2147483648, 5, '2024-02-30');"
        "INSERT INTO edges VALUES (4, -2147483649, NULL, NULL);");
  }
  auto bytes = [&] {
    // Reads the whole file as raw bytes, so that any write at all would show in the comparison.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  table.Close();
  table.SetTableName("edges");
  // Taken while the table is closed, so the comparison covers opening it as well as reading its
  // rows.
  const std::string before = bytes();
  table.Open();
  // One value beyond 32 bits is enough to widen a column: words holds both 64-bit limits, and
  // colour holds 4278190104 beside small numbers.
  EXPECT_EQ(F("words")->ClassType(), TLargeintField::StaticClass());
  EXPECT_EQ(F("colour")->ClassType(), TLargeintField::StaticClass()) << "the unsigned spelling reads whole";
  EXPECT_EQ(F("colour")->AsString(), "4278190104");
  EXPECT_EQ(F("colour")->AsInteger(), static_cast<int>(0xFF000018u)) << "and as its bits for a 32-bit reader";
  const char* words[] = {"-9223372036854775808", "9223372036854775807", "2147483648", "-2147483649"};
  // Only the two middle entries are compared. Row 1 holds a number in its date column and row 4 a
  // null, and neither is a text that fails to be a date.
  const char* born[] = {nullptr, "garbage", "2024-02-30", ""};
  for (int r = 0; r < 4; ++r) {
    table.SetRecNo(r + 1);
    EXPECT_EQ(F("words")->AsString(), words[r]) << r;
    EXPECT_EQ(F("words")->DisplayText(), words[r]) << r;
    // 2024-02-30 has the shape of a date, but February has no 30th day, so it is treated like the
    // word in row 2.
    if (r == 1 || r == 2) {
      EXPECT_EQ(F("born")->AsString(), born[r]);
      EXPECT_EQ(F("born")->DisplayText(), born[r]);
      EXPECT_THROW(F("born")->AsDateTime(), EDatabaseError);
      EXPECT_THROW(F("born")->AsVariant(), EDatabaseError);
    }
  }
  EXPECT_EQ(bytes(), before) << "reading changes nothing";

  table.SetRecNo(3);
  table.Edit();
  // Seven above the lowest 64-bit value. A double cannot tell numbers this large apart by so
  // little, so the value reads back exactly only if it never passes through one.
  static_cast<TLargeintField*>(F("words"))->SetAsLargeInt(INT64_MIN + 7);
  // Neither a NaN nor an infinity is a day, and refusing them must leave the unreadable text in
  // place.
  for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(F("born")->SetAsDateTime(v), EDatabaseError) << v;
    EXPECT_EQ(F("born")->AsString(), "2024-02-30") << "kept";
  }
  table.Post();
  pvsql::Db db(file);
  // The post wrote the new number, while the born column nobody managed to set must still be the
  // same text and still be stored as text.
  pvsql::Stmt st(db, "SELECT words, typeof(born), born FROM edges WHERE id = 3");
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(st.Int(0), INT64_MIN + 7);
  EXPECT_EQ(std::string(st.Text(1)), "text");
  EXPECT_EQ(std::string(st.Text(2)), "2024-02-30");
}

TEST_F(FieldsTest, ConversionFailuresRaiseThePlatformErrors) {
  table.Edit();
  // The error quotes both the rejected text and the field. "1.5x" shows that a text which merely
  // begins like a number is not accepted in part.
  struct Case {
    const char* field;
    const char* text;
    const char* message;
  } cases[] = {
      {"ttype", "abc", "'abc' is not a valid integer value for field 'ttype'"},
      {"ttype", "1.5x", "'1.5x' is not a valid integer value for field 'ttype'"},
      {"tratio", "zz", "'zz' is not a valid floating point value for field 'tratio'"},
      {"tflag", "maybe", "'maybe' is not a valid boolean value for field 'tflag'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      F(c.field)->SetAsString(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string(e.Message).find(c.message), std::string::npos) << e.Message;
    }
  }
  // Text that is not a date fails in the conversion and raises EConvertError, both when it is set
  // and when a string field is read as a date. An integer field offers no date at all, which is an
  // EDatabaseError.
  EXPECT_THROW(F("tdate")->SetAsString("not a date"), EConvertError);
  EXPECT_THROW(F("tname")->AsDateTime(), EConvertError);
  EXPECT_THROW(F("ttype")->AsDateTime(), EDatabaseError);  // "Cannot access field 'ttype' as type DateTime"
  // Nothing was changed by the failures.
  EXPECT_EQ(F("ttype")->AsInteger(), 50);
  table.Cancel();
}

TEST_F(FieldsTest, ValuesConvertBetweenKinds) {
  table.Edit();
  F("tratio")->SetAsString("2.5");
  EXPECT_DOUBLE_EQ(F("tratio")->AsFloat(), 2.5);
  EXPECT_EQ(F("tratio")->AsInteger(), 2);  // rounds half to even
  // A short form of the boolean is understood, but the field reads back the full word.
  F("tflag")->SetAsString("t");
  EXPECT_TRUE(F("tflag")->AsBoolean());
  EXPECT_EQ(F("tflag")->AsString(), "True");
  F("tflag")->SetAsBoolean(false);
  EXPECT_EQ(F("tflag")->DisplayText(), "False");
  // FromScaled takes ten-thousandths, so 12345600 is 1234.56 and stays exact.
  F("tprice")->SetAsCurrency(Currency::FromScaled(12345600));
  EXPECT_EQ(F("tprice")->AsCurrency(), Currency::FromScaled(12345600));
  F("tdate")->SetAsDateTime(EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 0, 0));
  // A date is a day count with the time as its fraction, so it also reads as a float. The variant
  // still carries the date type.
  EXPECT_EQ(F("tdate")->AsVariant().Type(), varDate);
  EXPECT_DOUBLE_EQ(F("tdate")->AsFloat(), EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 0, 0));
  // The string field keeps the number as its text and converts it back when an integer is asked
  // for.
  F("tname")->SetAsInteger(42);
  EXPECT_EQ(F("tname")->AsInteger(), 42);
  F("tname")->Clear();
  EXPECT_TRUE(F("tname")->IsNull());
  EXPECT_TRUE(F("tname")->AsVariant().IsNull());
  // Null and empty read alike as a string, so only IsNull tells them apart.
  EXPECT_EQ(F("tname")->AsString(), "");
  F("ttype")->SetAsVariant(Null());
  EXPECT_TRUE(F("ttype")->IsNull());
  // A null integer reads as 0, which a caller cannot tell from a stored zero without IsNull.
  EXPECT_EQ(F("ttype")->AsInteger(), 0);
  F("tname")->SetAsWideString(u"林远");
  EXPECT_EQ(F("tname")->AsWideString(), u"林远");
  table.Post();
  // Makes the checks below read what the file returned and not what was left from the edit.
  table.Refresh();
  EXPECT_EQ(F("tprice")->AsCurrency(), Currency::FromScaled(12345600));
  EXPECT_EQ(AnsiToUtf8(F("tname")->AsString()), "林远");
  EXPECT_FALSE(F("tflag")->AsBoolean());
}

TEST_F(FieldsTest, OtherKindsMapAndRoundTrip) {
  // A second table object on the fixture's connection, so table t stays open beside it.
  TADOTable k(nullptr);
  k.SetConnection(&conn);
  k.SetTableName("kinds");
  k.Open();
  EXPECT_EQ(k.FieldByName("s")->DataType(), ftSmallint);
  EXPECT_EQ(k.FieldByName("w")->DataType(), ftWord);
  EXPECT_EQ(k.FieldByName("big")->DataType(), ftLargeint);
  EXPECT_EQ(k.FieldByName("amount")->DataType(), ftBCD);
  EXPECT_EQ(k.FieldByName("day")->DataType(), ftDate);
  EXPECT_EQ(k.FieldByName("at")->DataType(), ftTime);
  EXPECT_EQ(k.FieldByName("pic")->DataType(), ftGraphic);
  // The column was declared without a type, so its field is a variant that takes on the kind of
  // the value set.
  EXPECT_EQ(k.FieldByName("any")->DataType(), ftVariant);
  k.Edit();
  // A small integer ends at 32767 and a word starts at 0, so both values fall outside their field
  // and are refused when set, before any post.
  EXPECT_THROW(k.FieldByName("s")->SetAsInteger(40000), EDatabaseError);
  EXPECT_THROW(k.FieldByName("w")->SetAsInteger(-1), EDatabaseError);
  k.FieldByName("big")->SetAsString("9000000000");
  k.FieldByName("amount")->SetAsString("12.3456");
  k.FieldByName("any")->SetAsVariant(Variant(7));
  k.Post();
  k.Refresh();
  EXPECT_EQ(static_cast<TLargeintField*>(k.FieldByName("big"))->AsLargeInt(), 9000000000LL);
  // 12.3456 is 123456 ten-thousandths, so all four decimals came back.
  EXPECT_EQ(k.FieldByName("amount")->AsCurrency(), Currency::FromScaled(123456));
  EXPECT_EQ(k.FieldByName("any")->AsVariant().AsInteger(), 7);
  // The refused 40000 left the stored 1 in place, though the same record was posted afterwards.
  EXPECT_EQ(k.FieldByName("s")->AsInteger(), 1);
}

// A BCD field keeps a currency flag and fixed-point bounds; with bounds set a
// value outside them is refused and the record keeps its value.
TEST_F(FieldsTest, BcdBoundsAndCurrencyFlag) {
  TADOTable k(nullptr);
  k.SetConnection(&conn);
  k.SetTableName("kinds");
  k.Open();
  // The cast relies on the NUMERIC column having given a BCD field.
  auto* amount = static_cast<TBCDField*>(k.FieldByName("amount"));
  EXPECT_FALSE(amount->IsCurrency());
  amount->SetCurrency(true);
  EXPECT_TRUE(amount->IsCurrency());
  k.Edit();
  amount->SetAsString("-99999");  // no bounds yet: anything goes
  // The bounds are -1.5 and 123.4567. The -99999 already in the field is not checked again when
  // they are set; they apply to values set from here on.
  amount->SetMinValue(Currency::FromScaled(-15000));
  amount->SetMaxValue(Currency::FromScaled(1234567));
  EXPECT_EQ(amount->MaxValue(), Currency::FromScaled(1234567));
  amount->SetAsString("123.4567");
  // One ten-thousandth above the upper bound, which is itself allowed, as the line before shows.
  EXPECT_THROW(amount->SetAsString("123.4568"), EDatabaseError);
  EXPECT_THROW(amount->SetAsFloat(-1.5001), EDatabaseError);
  amount->SetAsFloat(-1.5);
  // The lower bound is accepted too, so the range includes both ends.
  EXPECT_EQ(amount->AsCurrency(), Currency::FromScaled(-15000));
  k.Cancel();
}

TEST_F(FieldsTest, TextEventsAndFormats) {
  // The display flag tells the two readers apart: DisplayText passes true and Text passes false.
  // SetText stores through SetAsString, which does not call the handler again, so the brackets are
  // added once.
  struct Handler {
    void GetText(TField* f, AnsiString& text, bool display) { text = (display ? "D:" : "E:") + f->AsString(); }
    void SetText(TField* f, const AnsiString& text) { f->SetAsString("[" + text + "]"); }
  } h;
  F("tname")->OnGetText = TFieldGetTextEvent(&h, &Handler::GetText);
  F("tname")->OnSetText = TFieldSetTextEvent(&h, &Handler::SetText);
  EXPECT_EQ(F("tname")->DisplayText(), "D:n1");
  EXPECT_EQ(F("tname")->Text(), "E:n1");
  table.Edit();
  F("tname")->SetText("x");
  EXPECT_EQ(F("tname")->AsString(), "[x]");
  F("tratio")->SetAsFloat(1234.5);
  // The format shapes only DisplayText. Text stays plain, so that it can be edited and set again.
  static_cast<TFloatField*>(F("tratio"))->SetDisplayFormat("#,##0.00");
  EXPECT_EQ(F("tratio")->DisplayText(), "1,234.50");
  EXPECT_EQ(F("tratio")->Text(), "1234.5");
  // A memo shows a marker in place of its contents, in lower case while it is empty and in
  // capitals once it holds text.
  EXPECT_EQ(F("ttext1")->DisplayText(), "(memo)");
  F("ttext1")->SetAsString("body");
  EXPECT_EQ(F("ttext1")->DisplayText(), "(MEMO)");
  EXPECT_EQ(F("tdate")->DisplayText(), "");
  table.Cancel();
  // An integer field can turn down a typed character before any conversion is tried.
  EXPECT_TRUE(F("ttype")->IsValidChar('7'));
  EXPECT_FALSE(F("ttype")->IsValidChar('x'));
}

TEST_F(FieldsTest, NativeBuffersCopyValuesBetweenRecords) {
  // The copy a tree does when it drops a node: read native data, write it elsewhere.
  table.SetRecNo(1);
  // Holds one buffer for each name, in the same order, together with a flag saying whether the
  // field had a value.
  std::vector<std::vector<char>> buffers;
  std::vector<bool> present;
  const char* names[] = {"tname", "ttype", "tratio", "tflag", "tdate"};
  table.Edit();
  F("tratio")->SetAsFloat(0.25);
  F("tflag")->SetAsBoolean(true);
  F("tdate")->SetAsDateTime(45000.25);
  F("tname")->SetAsString(Utf8ToAnsi("节点"));
  table.Post();
  for (const char* n : names) {
    // DataSize gives the room the field's native form needs, and one spare byte is added.
    std::vector<char> b(F(n)->DataSize() + 1);
    // GetData returns false for a null field. Its buffer then holds no value and must not be
    // passed on.
    present.push_back(F(n)->GetData(b.data()));
    buffers.push_back(std::move(b));
  }
  // The new record starts empty. Fields that had no data are skipped below and stay as Append left
  // them.
  table.Append();
  for (size_t i = 0; i < buffers.size(); ++i)
    if (present[i]) F(names[i])->SetData(buffers[i].data());
  table.Post();
  EXPECT_EQ(F("tname")->AsString(), Utf8ToAnsi("节点"));
  EXPECT_EQ(F("ttype")->AsInteger(), 50);
  EXPECT_DOUBLE_EQ(F("tratio")->AsFloat(), 0.25);
  EXPECT_TRUE(F("tflag")->AsBoolean());
  EXPECT_DOUBLE_EQ(F("tdate")->AsDateTime(), 45000.25);
  // A null value reports no data.
  std::vector<char> b(F("ttext1")->DataSize() + 8);
  EXPECT_FALSE(F("tprice")->GetData(b.data()));
}

TEST_F(FieldsTest, BlobStreamsReadAndWrite) {
  // The length is given because the bytes include zeros, and a string built from the literal alone
  // would stop at the first one.
  std::string bytes("\x00\x01\xFFhello\x00", 9);
  table.Edit();
  {
    // Freeing the stream hands its bytes to the field, so the block has to end before the post.
    std::unique_ptr<TStream> w(table.CreateBlobStream(F("ttext7"), bmWrite));
    w->WriteBuffer(bytes.data(), static_cast<LongInt>(bytes.size()));
  }
  table.Post();
  table.Refresh();
  {
    std::unique_ptr<TStream> r(table.CreateBlobStream(F("ttext7"), bmRead));
    ASSERT_EQ(r->Size(), 9);
    std::string back(9, '\0');
    r->ReadBuffer(back.data(), 9);
    EXPECT_EQ(back, bytes);
    // A stream opened for reading refuses writes, even one of a single byte.
    EXPECT_THROW(r->WriteBuffer("x", 1), EDatabaseError);
  }
  // Writing needs edit state.
  EXPECT_THROW(std::unique_ptr<TStream>(table.CreateBlobStream(F("ttext7"), bmWrite)), EDatabaseError);
  table.Edit();
  {
    std::unique_ptr<TStream> rw(table.CreateBlobStream(F("ttext1"), bmReadWrite));
    // A read-write stream starts with what the field holds, so writing at the end adds to it. The
    // memo was null, which leaves just the new text.
    rw->Seek(0, soEnd);
    const AnsiString more = Utf8ToAnsi("续写");
    rw->WriteBuffer(more.data(), static_cast<LongInt>(more.size()));
  }
  table.Post();
  EXPECT_EQ(F("ttext1")->AsString(), Utf8ToAnsi("续写"));
  // A string field has no blob stream, not even for reading.
  EXPECT_THROW(table.CreateBlobStream(F("tname"), bmRead), EDatabaseError);
}

// A refused blob write is reported to whoever commits the stream, and the
// field keeps its value.
struct BlobRefuser {
  // A validation handler that turns down whatever value it is shown.
  void Validate(TField*) { throw EDatabaseError("refused"); }
};

TEST_F(FieldsTest, CommittingABlobStreamReportsARefusal) {
  table.Edit();
  {
    std::unique_ptr<TStream> w(table.CreateBlobStream(F("ttext1"), bmWrite));
    w->WriteBuffer("ok", 2);
    // Committing moves the bytes into the field while the stream is still alive. A refusal can
    // then reach the caller as an exception, which a destructor could not let out.
    TDataSet::CommitBlobStream(w.get());
    EXPECT_EQ(F("ttext1")->AsString(), "ok");
  }
  BlobRefuser r;
  // Attached only after "ok" has been stored, so the first write passes and the field has a value
  // to keep.
  F("ttext1")->OnValidate = TFieldNotifyEvent(&r, &BlobRefuser::Validate);
  {
    std::unique_ptr<TStream> w(table.CreateBlobStream(F("ttext1"), bmWrite));
    w->WriteBuffer("no", 2);
    EXPECT_THROW(TDataSet::CommitBlobStream(w.get()), EDatabaseError);
  }  // freeing it writes nothing more
  EXPECT_EQ(F("ttext1")->AsString(), "ok");
  // The handler points to a local object while the field belongs to the fixture's table, so it is
  // detached before that object goes away.
  F("ttext1")->OnValidate = nullptr;
  table.Cancel();
}

TEST_F(FieldsTest, CalculatedAndLookupFields) {
  table.Close();
  // Persistent fields: the data fields used, one calculated, one lookup into another table.
  TADOTable types(nullptr);
  types.SetConnection(&conn);
  types.SetTableName("t");
  types.Open();
  // These fields have no owner and live on the stack, so the test has to attach and detach them
  // itself.
  TIntegerField tid(nullptr), ttype(nullptr), tparent(nullptr);
  tid.SetFieldName("tid");
  ttype.SetFieldName("ttype");
  tparent.SetFieldName("tparent");
  TStringField calc(nullptr), parentName(nullptr);
  calc.SetFieldName("label");
  calc.SetFieldKind(fkCalculated);
  calc.SetSize(30);
  parentName.SetFieldName("parentName");
  parentName.SetFieldKind(fkLookup);
  parentName.SetLookupDataSet(&types);
  // The current row's tparent is sought among the tid values of the other dataset, and the tname
  // found there is the result. Row 3 has parent 1 and so reads n1; a parent of 0 matches no row
  // and gives null.
  parentName.KeyFields = "tparent";
  parentName.LookupKeyFields = "tid";
  parentName.LookupResultField = "tname";
  // Fields attached before Open take the place of the default ones, so the table then has just
  // these five.
  for (TField* f : std::initializer_list<TField*>{&tid, &ttype, &tparent, &calc, &parentName}) f->SetDataSet(&table);
  struct Handler {
    int calls = 0;
    void Calc(TDataSet* ds) {
      // Counts the calls, so the test can tell that the handler really ran.
      ++calls;
      ds->FieldByName("label")->SetAsString("#" + ds->FieldByName("tid")->AsString());
    }
  } h;
  table.OnCalcFields = TDataSetNotifyEvent(&h, &Handler::Calc);
  table.Open();
  EXPECT_EQ(table.FieldCount(), 5);
  EXPECT_EQ(table.FindField("tname"), nullptr);  // not among the persistent fields
  table.SetRecNo(3);  // tparent 1
  EXPECT_EQ(calc.AsString(), "#3");
  EXPECT_EQ(parentName.AsString(), "n1");
  table.First();  // tparent 0: no such row
  EXPECT_TRUE(parentName.IsNull());
  EXPECT_GT(h.calls, 0);
  // Editing recalculates as fields change.
  table.Edit();
  // The lookup follows the pending value at once, before any post: parent 2 gives n2.
  tparent.SetAsInteger(2);
  EXPECT_EQ(parentName.AsString(), "n2");
  table.Cancel();
  // Only the calculation handler fills this field; it cannot be edited like a data field.
  EXPECT_FALSE(calc.CanModify());
  table.Close();
  // The table belongs to the fixture and outlives these locals, so they are detached before they
  // are destroyed.
  for (TField* f : std::initializer_list<TField*>{&tid, &ttype, &tparent, &calc, &parentName}) f->SetDataSet(nullptr);
}

TEST_F(FieldsTest, OldValueIsTheRecordBeforeTheEdit) {
  table.Edit();
  F("tname")->SetAsString("new");
  EXPECT_EQ(VarToStr(F("tname")->OldValue()), "n1");
  EXPECT_EQ(F("tname")->AsString(), "new");
  table.Cancel();
  table.Append();
  // An appended record has no earlier version, so its old value is null.
  EXPECT_TRUE(F("tname")->OldValue().IsNull());
  table.Cancel();
}

}  // namespace

// A table's INTEGER PRIMARY KEY holds the file's row numbers, which may lie
// past 32 bits: each reads whole, is found by its value and names its own
// row when the record is changed.
TEST_F(FieldsTest, RowKeysPastThirtyTwoBitsReadWhole) {
  const std::string file = dir.File("f.l");
  {
    // The block closes this connection before the table is switched to the new rows.
    pvsql::Db db(file);
    db.Exec(
        "CREATE TABLE wide (id INTEGER PRIMARY KEY, name TEXT);"
        "INSERT INTO wide VALUES (-7, 'a'), (5000000000, 'b'), (9223372036854775807, 'c');");
  }
  table.Close();
  table.SetTableName("wide");
  table.Open();
  const char* ids[] = {"-7", "5000000000", "9223372036854775807"};
  for (int r = 0; r < 3; ++r) {
    // Record numbers follow key order, so the negative key comes first.
    table.SetRecNo(r + 1);
    EXPECT_EQ(F("id")->AsString(), ids[r]) << r;
    EXPECT_EQ(F("id")->DisplayText(), ids[r]) << r;
  }
  // Cut to 32 bits this key would become 705032704 and match no row, so finding it shows that the
  // whole value is compared.
  ASSERT_TRUE(table.Locate("id", Variant(static_cast<Int64>(5000000000LL)), {}));
  EXPECT_EQ(F("name")->AsString(), "b");
  table.Edit();
  F("name")->SetAsString("B");
  table.Post();
  // Reads through another connection, so the check sees what was written to the row with that key
  // and not what the table remembers.
  pvsql::Db db(file);
  pvsql::Stmt st(db, "SELECT name FROM wide WHERE id=5000000000");
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(st.Text(0), "B");
}
