// Editor defaults that follow a dataset field, tried on the fields of a real
// SQLite table: what the provider answers with the dataset open and closed,
// the bounds rounded the way the field shows them, the format rules, the
// lookup field's modifiability and the weak references to field and source.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "grid/uxdbdefaults.h"
#include "platform/db/ado.h"
#include "platform/db/db.h"
#include "platform/rtl/strings.h"

namespace {

// A file with one table of every kind the provider tells apart.
class DBDefaultsTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the source goes before the table it points to, and
  // the table before its connection.
  std::string Dir, File;
  TADOConnection Conn{nullptr};
  TADOTable Table{nullptr};
  TDataSource Source{nullptr};

  void SetUp() override {
    // mkdtemp overwrites the six trailing X characters in place, so the template must be a
    // writable string. Each test thus gets its own directory and cannot see another test's rows.
    std::string Tmpl = (std::filesystem::temp_directory_path() / "pvdbdefXXXXXX").string();
    ASSERT_NE(mkdtemp(Tmpl.data()), nullptr);
    Dir = Tmpl;
    File = Dir + "/kinds.l";
    // The table is made through a plain SQLite handle, which is closed again before the connection
    // under test reads the file.
    sqlite3* Db = nullptr;
    ASSERT_EQ(sqlite3_open(File.c_str(), &Db), SQLITE_OK);
    // The declared column types matter, because the field kinds checked below follow from them:
    // TEXT(30) gives the text field its length of 30, CURRENCY a currency float and NUMERIC a BCD
    // field. Row two names row one as its parent, while row one has a NULL parent.
    ASSERT_EQ(sqlite3_exec(Db,
                           "CREATE TABLE kinds (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT(30), n INTEGER, "
                           "ratio DOUBLE, price CURRENCY, amount NUMERIC, memo MEMO, pic IMAGE, day DATETIME, "
                           "parent INTEGER);"
                           "INSERT INTO kinds (name, n, parent) VALUES ('one', 1, NULL);"
                           "INSERT INTO kinds (name, n, parent) VALUES ('two', 2, 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(Db);
    // The string names the Jet provider, but Data Source is the SQLite file just written.
    Conn.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + File);
    Table.SetConnection(&Conn);
    Table.SetTableName("kinds");
    Source.SetDataSet(&Table);
    // No field objects are attached yet, so the open table makes default fields. A test that needs
    // fields which outlive Close must close the table first and attach its own.
    Table.Open();
  }
  void TearDown() override {
    Table.Close();
    // The overload with an error code does not throw, so a failed cleanup cannot fail a test that
    // has passed.
    std::error_code Ec;
    std::filesystem::remove_all(Dir, Ec);
  }
  // With default fields the pointer is good only until the table closes, so fetch it again after
  // reopening.
  TField* F(const char* Name) { return Table.FieldByName(Name); }
  // A provider on a field of the open table (owned by the test).
  std::unique_ptr<TuxCustomDBEditDefaultValuesProvider> On(TField* Field) {
    // The null owner leaves the unique_ptr as the sole owner, so the provider is freed once, at
    // the end of the test's scope.
    auto P = std::make_unique<TuxCustomDBEditDefaultValuesProvider>(nullptr);
    P->SetDataSource(&Source);
    P->SetField(Field);
    return P;
  }
};

TEST_F(DBDefaultsTest, OpenFieldsAnswerFromTheirDescription) {
  F("name")->SetAlignment(taCenter);
  F("name")->SetReadOnly(true);
  F("name")->SetRequired(true);
  F("name")->SetEditMask("aaa;1;_");
  F("n")->SetDisplayFormat("0.00");
  F("n")->SetEditFormat("0");
  F("name")->SetDisplayFormat("ignored: not numeric");
  auto Name = On(F("name"));
  auto N = On(F("n"));
  EXPECT_TRUE(Name->IsDataAvailable());
  EXPECT_EQ(Name->GetDefaultAlignment(), taCenter);
  EXPECT_EQ(N->GetDefaultAlignment(), taRightJustify);
  EXPECT_TRUE(Name->GetDefaultReadOnly());
  EXPECT_FALSE(Name->IsFieldModifiable()) << "read-only fields are not modifiable";
  EXPECT_TRUE(N->IsFieldModifiable());
  EXPECT_TRUE(Name->GetDefaultRequired());
  EXPECT_EQ(Name->GetDefaultEditMask(), "aaa;1;_");
  // The 30 comes from TEXT(30) in the schema, while the integer field below answers 0, meaning no
  // limit.
  EXPECT_EQ(Name->GetDefaultMaxLength(), 30);
  EXPECT_EQ(N->GetDefaultMaxLength(), 0);
  EXPECT_EQ(Name->GetDefaultDisplayFormat(), "") << "only numeric fields give their formats";
  EXPECT_EQ(N->GetDefaultDisplayFormat(), "0.00");
  EXPECT_EQ(N->GetDefaultEditFormat(), "0");
  EXPECT_TRUE(N->IsValidChar('5'));
  EXPECT_FALSE(N->IsValidChar('x')) << "the field's own character check";
  EXPECT_TRUE(Name->IsDataStore());
}

TEST_F(DBDefaultsTest, KindsGiveBlobKindFloatAndCurrency) {
  struct Case {
    const char* Field;
    int BlobKind;
    bool Blob, Float, Currency;
  } Cases[] = {
      {"name", bkNone, false, false, false},  {"n", bkNone, false, false, false},
      {"ratio", bkNone, false, true, false},  {"price", bkNone, false, true, true},
      {"amount", bkNone, false, true, false}, {"memo", bkMemo, true, false, false},
      {"pic", bkGraphic, true, false, false}, {"day", bkNone, false, false, false},
  };
  // The field name is streamed into each check so that a failure tells which row of the table
  // broke. Note that amount is a float but not a currency until its Currency flag is set, as a
  // later test does.
  for (const Case& C : Cases) {
    auto P = On(F(C.Field));
    EXPECT_EQ(P->GetDefaultBlobKind(), C.BlobKind) << C.Field;
    EXPECT_EQ(P->IsBlobValue(), C.Blob) << C.Field;
    EXPECT_EQ(P->IsDefaultFloatValue(), C.Float) << C.Field;
    EXPECT_EQ(P->IsCurrencyValue(), C.Currency) << C.Field;
  }
}

// Persistent fields stay when the table closes: the provider then answers as
// the neutral provider does, except for the precision, read from any field.
TEST_F(DBDefaultsTest, ClosedDatasetFallsBackToTheBaseAnswers) {
  Table.Close();
  TStringField Name(nullptr);
  Name.SetFieldName("name");
  Name.SetSize(30);
  Name.SetAlignment(taCenter);
  Name.SetReadOnly(true);
  TFloatField Ratio(nullptr);
  Ratio.SetFieldName("ratio");
  Ratio.SetPrecision(6);
  TMemoField Memo(nullptr);
  Memo.SetFieldName("memo");
  // The casts give the list a single element type, without which the loop would not compile. The
  // fields are attached while the table is closed, so opening it later uses them instead of making
  // default ones.
  for (TField* Fld : {static_cast<TField*>(&Name), static_cast<TField*>(&Ratio), static_cast<TField*>(&Memo)})
    Fld->SetDataSet(&Table);
  TuxCustomEditDefaultValuesProvider Base(nullptr);
  auto P = On(&Name);
  auto R = On(&Ratio);
  auto M = On(&Memo);
  EXPECT_FALSE(P->IsDataAvailable());
  EXPECT_EQ(P->GetDefaultMaxLength(), 0);
  EXPECT_EQ(P->GetDefaultAlignment(), Base.GetDefaultAlignment());
  EXPECT_FALSE(P->GetDefaultReadOnly());
  EXPECT_FALSE(P->IsFieldModifiable()) << "nothing to modify without data";
  EXPECT_EQ(M->GetDefaultBlobKind(), bkNone) << "no data: no blob kind (the base says memo)";
  EXPECT_EQ(R->GetDefaultPrecision(), 6);
  EXPECT_EQ(P->GetDefaultPrecision(), 15);
  EXPECT_FALSE(R->HasDisplayFormat(true));
  // Neither SetField nor SetDataSource is called again: the same provider switches from fallback
  // to field answers, which shows that it reads the dataset's state at each call and keeps no
  // copy.
  Table.Open();
  EXPECT_EQ(P->GetDefaultMaxLength(), 30);
  EXPECT_EQ(P->GetDefaultAlignment(), taCenter);
  Table.Close();
  // These fields are locals and die before the fixture's table, so they are detached while both
  // still exist.
  for (TField* Fld : {static_cast<TField*>(&Name), static_cast<TField*>(&Ratio), static_cast<TField*>(&Memo)})
    Fld->SetDataSet(nullptr);
  P->SetField(nullptr);
  EXPECT_EQ(P->GetDefaultPrecision(), 15);
}

TEST_F(DBDefaultsTest, BoundsAreRoundedAsTheFieldShowsThem) {
  auto* Ratio = static_cast<TFloatField*>(F("ratio"));
  // Precision counts significant digits, not decimals: with 4, 123.456789 becomes 123.5 and
  // -0.000123456 becomes -0.0001235.
  Ratio->SetPrecision(4);
  Ratio->SetMaxValue(123.456789);
  Ratio->SetMinValue(-0.000123456);
  auto R = On(Ratio);
  EXPECT_DOUBLE_EQ(R->GetDefaultMaxValue(), 123.5);
  EXPECT_DOUBLE_EQ(R->GetDefaultMinValue(), -0.0001235);

  auto* N = static_cast<TIntegerField*>(F("n"));
  N->SetMinValue(-7);
  // Two billion still fits a 32-bit signed integer, and a double holds it exactly, so integer
  // bounds must come back unrounded.
  N->SetMaxValue(2000000000);
  auto I = On(N);
  EXPECT_DOUBLE_EQ(I->GetDefaultMinValue(), -7.0);
  EXPECT_DOUBLE_EQ(I->GetDefaultMaxValue(), 2000000000.0);

  auto* Amount = static_cast<TBCDField*>(F("amount"));
  // FromScaled takes ten-thousandths, so -15 is -0.0015 and 123456789 is 12345.6789. All nine
  // digits of the latter must survive.
  Amount->SetMinValue(Currency::FromScaled(-15));
  Amount->SetMaxValue(Currency::FromScaled(123456789));
  auto B = On(Amount);
  EXPECT_DOUBLE_EQ(B->GetDefaultMinValue(), -0.0015);
  EXPECT_DOUBLE_EQ(B->GetDefaultMaxValue(), 12345.6789);

  auto S = On(F("name"));
  EXPECT_EQ(S->GetDefaultMaxValue(), 0.0) << "other fields have no bounds";
  Table.Close();  // default fields go: the free notification clears the reference
  EXPECT_EQ(R->Field(), nullptr);
  EXPECT_EQ(R->GetDefaultMaxValue(), 0.0);
}

TEST_F(DBDefaultsTest, FormatRulesForCurrencyAndTextHandlers) {
  auto Price = On(F("price"));  // a currency float without display format
  // The argument decides whether being a currency counts as having a format. Price has no format
  // string, so the answer is true with it and false without.
  EXPECT_TRUE(Price->HasDisplayFormat(true));
  EXPECT_FALSE(Price->HasDisplayFormat(false));
  auto Amount = On(F("amount"));
  // The flag is set after the provider was bound, and the provider must still see it.
  static_cast<TBCDField*>(F("amount"))->SetCurrency(true);
  EXPECT_TRUE(Amount->HasDisplayFormat(true));
  EXPECT_FALSE(Amount->HasDisplayFormat(false));
  auto Day = On(F("day"));
  EXPECT_FALSE(Day->HasDisplayFormat(false));
  F("day")->SetDisplayFormat("yyyy-mm-dd");
  EXPECT_TRUE(Day->HasDisplayFormat(false));
  EXPECT_TRUE(Day->HasGetTextHandler()) << "formatted, and not through a numeric display format";

  // The events keep a pointer to H, which dies before the fixture's fields do, so they are reset
  // at the end of the test.
  struct Handler {
    void GetText(TField* Fld, AnsiString& Text, bool) { Text = "<" + Fld->AsString() + ">"; }
    void SetText(TField*, const AnsiString&) {}
  } H;
  auto Name = On(F("name"));
  auto N = On(F("n"));
  EXPECT_FALSE(Name->HasSetTextHandler());
  for (const char* Fld : {"name", "n"}) F(Fld)->OnGetText = TFieldGetTextEvent(&H, &Handler::GetText);
  F("name")->OnSetText = TFieldSetTextEvent(&H, &Handler::SetText);
  // A text handler counts as a format whatever the currency argument is, for the text field and
  // the numeric field alike.
  for (bool Currency : {true, false}) {
    EXPECT_TRUE(Name->HasDisplayFormat(Currency));
    EXPECT_TRUE(N->HasDisplayFormat(Currency));
  }
  EXPECT_TRUE(Name->HasGetTextHandler());
  EXPECT_TRUE(Name->HasSetTextHandler());
  EXPECT_TRUE(N->HasGetTextHandler());
  // OnGetText is still assigned here, yet the answer turns false, since for a numeric field the
  // display format takes precedence.
  F("n")->SetDisplayFormat("0.0");
  EXPECT_FALSE(N->HasGetTextHandler()) << "a numeric field with a display format formats through it";
  for (const char* Fld : {"name", "n"}) F(Fld)->OnGetText = nullptr;
  F("name")->OnSetText = nullptr;
}

TEST_F(DBDefaultsTest, LookupFieldsAreModifiedThroughTheirKeys) {
  Table.Close();
  // A second table over the same rows serves as the lookup side, so row two, with parent 1, finds
  // id 1 and shows "one".
  TADOTable Parents(nullptr);
  Parents.SetConnection(&Conn);
  Parents.SetTableName("kinds");
  Parents.Open();
  TIntegerField Id(nullptr), Parent(nullptr);
  Id.SetFieldName("id");
  Parent.SetFieldName("parent");
  TStringField ParentName(nullptr);
  ParentName.SetFieldName("parentName");
  ParentName.SetFieldKind(fkLookup);
  ParentName.SetLookupDataSet(&Parents);
  // KeyFields names a field of the table being edited, while the other two names belong to the
  // lookup table.
  ParentName.KeyFields = "parent";
  ParentName.LookupKeyFields = "id";
  ParentName.LookupResultField = "name";
  for (TField* Fld : {static_cast<TField*>(&Id), static_cast<TField*>(&Parent), static_cast<TField*>(&ParentName)})
    Fld->SetDataSet(&Table);
  Table.Open();
  auto P = On(&ParentName);
  // CanModify is already false for the lookup field itself, so a true answer below can come only
  // from the provider looking at the key field.
  ASSERT_FALSE(ParentName.CanModify()) << "the fixture's premise";
  EXPECT_TRUE(P->IsFieldModifiable()) << "its key field can be modified";
  Parent.SetReadOnly(true);
  EXPECT_FALSE(P->IsFieldModifiable()) << "its key field cannot";
  // The key is made writable again so that the next refusal can stem only from the lookup field's
  // own flag.
  Parent.SetReadOnly(false);
  ParentName.SetReadOnly(true);
  EXPECT_FALSE(P->IsFieldModifiable()) << "a read-only lookup field";
  Table.Close();
  for (TField* Fld : {static_cast<TField*>(&Id), static_cast<TField*>(&Parent), static_cast<TField*>(&ParentName)})
    Fld->SetDataSet(nullptr);
}

TEST_F(DBDefaultsTest, EditingNeedsASourceThatEditsOrMayStart) {
  auto P = On(F("name"));
  Source.SetAutoEdit(false);
  EXPECT_FALSE(P->CanStartEditing());
  Table.Edit();
  EXPECT_TRUE(P->CanStartEditing());
  // Cancel leaves edit mode, so the next true answer rests on AutoEdit alone.
  Table.Cancel();
  Source.SetAutoEdit(true);
  EXPECT_TRUE(P->CanStartEditing());
  P->SetDataSource(nullptr);
  EXPECT_FALSE(P->CanStartEditing());
}

// Freeing the field or the source clears the reference; the provider then
// answers as the neutral one and never touches the freed object.
TEST_F(DBDefaultsTest, FreedFieldOrSourceIsForgotten) {
  // The field is never attached to a dataset, and it is a raw pointer because deleting it midway
  // is the point of the test.
  auto* Own = new TStringField(nullptr);
  Own->SetFieldName("extra");
  Own->SetSize(12);
  auto* OwnSource = new TDataSource(nullptr);
  OwnSource->SetDataSet(&Table);
  auto P = std::make_unique<TuxCustomDBEditDefaultValuesProvider>(nullptr);
  P->SetField(Own);
  P->SetDataSource(OwnSource);
  delete OwnSource;
  EXPECT_EQ(P->DataSource(), nullptr);
  EXPECT_EQ(P->Field(), Own) << "freeing the source leaves the field";
  delete Own;
  EXPECT_EQ(P->Field(), nullptr);
  EXPECT_FALSE(P->IsDataAvailable());
  EXPECT_EQ(P->GetDefaultMaxLength(), 0);
  // Without a field there is no character check to ask, so even a letter is accepted.
  EXPECT_TRUE(P->IsValidChar('x'));
  // A provider freed before its field leaves no link behind in the field.
  auto* Later = new TStringField(nullptr);
  auto Q = std::make_unique<TuxCustomDBEditDefaultValuesProvider>(nullptr);
  Q->SetField(Later);
  // The provider goes first here. There is nothing to compare afterwards: a link left behind would
  // make the delete below notify a freed object.
  Q.reset();
  delete Later;
}

TEST_F(DBDefaultsTest, GridProviderWithoutFieldNameIsModifiable) {
  TuxGridDBDefaultValuesProvider P(nullptr);
  EXPECT_TRUE(P.IsFieldModifiable()) << "an item bound to no field";
  P.SetFieldName("name");
  // With no field bound, the name alone decides: empty means modifiable, while a name that leads
  // to no field means not. Once a field with data is set, that field decides.
  EXPECT_FALSE(P.IsFieldModifiable()) << "named but without field or data";
  P.SetDataSource(&Source);
  P.SetField(F("name"));
  EXPECT_TRUE(P.IsFieldModifiable());
  F("name")->SetReadOnly(true);
  EXPECT_FALSE(P.IsFieldModifiable());
  F("name")->SetReadOnly(false);
}

}  // namespace
