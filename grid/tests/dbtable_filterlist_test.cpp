// A column's filter drop-down over many records: the values are read a part
// at a time while the drop-down shows its leading entries and the program
// takes keys and repaints; once read, every distinct value is listed once,
// in order. Esc while they are read closes it and sets no filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/uxdataconsts.h"
#include "grid/tests/dbbookform.h"
#include "grid/uxgridfilterpopup.h"

namespace {

constexpr int kManyBooks = 5000;

// Books with distinct titles in no order, and authors of whom a few repeat,
// some books without one.
struct TManyBooksFile : TSqliteTestFile {
  TManyBooksFile() : TSqliteTestFile("pvfilterlist", "books.db") {
    Exec("CREATE TABLE 书 (id INTEGER PRIMARY KEY, 标题 TEXT(60), 作者 TEXT(20));"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
         std::to_string(kManyBooks) +
         ") INSERT INTO 书 SELECT i, '书' || ((i * 7919) % " + std::to_string(kManyBooks) +
         "), CASE WHEN i % 97 = 0 THEN NULL ELSE substr('鲁迅老舍巴金冰心茅盾', 1 + (i % 5) * 2, 2) END FROM n;");
  }
};

class DBFilterListTest : public DBBookFormTest {
 protected:
  std::unique_ptr<TManyBooksFile> File;
  double SavedSlice = 0;

  void SetUp() override {
    CtlTest::SetUp();
    File = std::make_unique<TManyBooksFile>();
    InitDBGridUnits();
    // Every part of the reading as short as it can be: a thousand records.
    SavedSlice = TuxGridFilterPopup::BuildSlice;
    TuxGridFilterPopup::BuildSlice = 1e-9;
    Form = new TForm(nullptr, 0);
    Form->SetBounds(40, 40, 700, 400);
    Conn = NewObject<TADOConnection>(Form);
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + File->File);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetParent(Form);
    Grid->SetAlign(alClient);
    Books = NewView("tvBooks", Table("书"));
    Grid->RootLevel()->Add()->SetGridView(Books);
    Show();
  }
  void TearDown() override {
    TuxGridFilterPopup::BuildSlice = SavedSlice;
    DBBookFormTest::TearDown();
    File.reset();
  }

  // Opens the filter drop-down of Field by its button.
  TuxGridFilterPopup* OpenList(const char* Field) {
    const TPoint Button = FilterButtonOf(Books, Field);
    if (!Found(Button)) return nullptr;
    ClickOn(Books, Button);
    return ShownFilterList(Books);
  }
  static std::vector<std::string> Lines(TuxGridFilterPopup* P) {
    std::vector<std::string> R;
    for (int I = 0; I < P->ListBox()->Items()->Count(); ++I) R.push_back(AnsiToUtf8(P->ListBox()->Items()->Get(I)));
    return R;
  }
  // The lines the drop-down of Field lists: its leading entries, then every
  // distinct value of the file once, ordered by its bytes as the program
  // keeps them.
  std::vector<std::string> Expected(const char* Field) {
    std::vector<AnsiString> Values;
    bool Blanks = false;
    for (const auto& Row : File->Query(std::string("SELECT ") + Field + " FROM 书")) {
      if (Row[0] == "<null>")
        Blanks = true;
      else
        Values.push_back(Utf8ToAnsi(Row[0]));
    }
    std::sort(Values.begin(), Values.end());
    Values.erase(std::unique(Values.begin(), Values.end()), Values.end());
    std::vector<std::string> R = {uxSFilterBoxAllCaption, uxSFilterBoxCustomCaption};
    if (Blanks) R.insert(R.end(), {uxSFilterBoxBlanksCaption, uxSFilterBoxNonBlanksCaption});
    for (const AnsiString& V : Values) R.push_back(AnsiToUtf8(V));
    return R;
  }
};

TEST_F(DBFilterListTest, TheValuesAreReadInPartsAndListedOnceEachInOrder) {
  for (const char* Field : {"标题", "作者"}) {
    SCOPED_TRACE(Field);
    TuxGridFilterPopup* P = OpenList(Field);
    ASSERT_NE(P, nullptr);
    ASSERT_TRUE(P->Building());
    EXPECT_EQ(Lines(P), (std::vector<std::string>{uxSFilterBoxAllCaption, uxSFilterBoxCustomCaption}));
    UntilRead(P);
    ASSERT_FALSE(P->Building());
    EXPECT_EQ(Lines(P), Expected(Field));
    EXPECT_EQ(AnsiToUtf8(P->ListBox()->Items()->Get(P->ListBox()->ItemIndex())), uxSFilterBoxAllCaption);
    Press(VK_ESCAPE);
    ASSERT_EQ(ShownFilterList(Books), nullptr);
  }
  // A value picked from the list read in parts filters the books by it.
  ASSERT_NO_FATAL_FAILURE(PickInColumnFilter(Books, "作者", "巴金"));
  EXPECT_EQ(DC()->GetRowCount(), std::stoi(File->Query("SELECT count(*) FROM 书 WHERE 作者 = '巴金'")[0][0]));
}

TEST_F(DBFilterListTest, EscWhileTheValuesAreReadClosesTheListAndSetsNoFilter) {
  TuxGridFilterPopup* P = OpenList("标题");
  ASSERT_NE(P, nullptr);
  ASSERT_TRUE(P->Building());
  Press(VK_ESCAPE);
  EXPECT_EQ(ShownFilterList(Books), nullptr);
  EXPECT_FALSE(P->Building());
  // Nothing comes back later, and nothing was applied.
  for (int I = 0; I < 50; ++I) {
    hb->AdvanceClock(5);
    Pump();
  }
  EXPECT_EQ(ShownFilterList(Books), nullptr);
  EXPECT_TRUE(DC()->Filter()->IsEmpty());
  EXPECT_EQ(DC()->GetRowCount(), kManyBooks);
  // Opened again, it reads every value anew.
  P = OpenList("标题");
  ASSERT_NE(P, nullptr);
  UntilRead(P);
  EXPECT_EQ(Lines(P), Expected("标题"));
}

TEST_F(DBFilterListTest, KeysAndRepaintsAreTakenWhileTheValuesAreRead) {
  TuxGridFilterPopup* P = OpenList("标题");
  ASSERT_NE(P, nullptr);
  ASSERT_TRUE(P->Building());
  // A repaint of the grid is done between two parts of the reading.
  InvalidateRect(Site()->Handle(), nullptr, TRUE);
  hb->AdvanceClock(5);
  Pump();
  RECT R;
  EXPECT_FALSE(GetUpdateRect(Site()->Handle(), &R, FALSE));
  // The key moves the line at once, and the line stays chosen once all is read.
  Press(VK_DOWN);
  EXPECT_TRUE(P->Building());
  EXPECT_EQ(AnsiToUtf8(P->ListBox()->Items()->Get(P->ListBox()->ItemIndex())), uxSFilterBoxCustomCaption);
  UntilRead(P);
  ASSERT_FALSE(P->Building());
  EXPECT_EQ(Lines(P).size(), static_cast<std::size_t>(kManyBooks) + 2);
  EXPECT_EQ(AnsiToUtf8(P->ListBox()->Items()->Get(P->ListBox()->ItemIndex())), uxSFilterBoxCustomCaption);
  // Enter on (All) while nothing is filtered closes it and filters nothing.
  Press(VK_UP);
  Press(VK_RETURN);
  EXPECT_EQ(ShownFilterList(Books), nullptr);
  EXPECT_EQ(DC()->GetRowCount(), kManyBooks);
}

// A change of the data closes the drop-down as it does any time; the reading
// stops with it, and the list opened again shows the title as it is now.
TEST_F(DBFilterListTest, ATitleChangedWhileTheValuesAreReadIsListedAsItIsNowWhenOpenedAgain) {
  TuxGridFilterPopup* P = OpenList("标题");
  ASSERT_NE(P, nullptr);
  ASSERT_TRUE(P->Building());
  // The program renames the current book meanwhile.
  TADOTable* T = static_cast<TADOTable*>(Books->DataController()->GetDataSet());
  const AnsiString Old = T->FieldByName(A("标题"))->AsString();
  T->Edit();
  T->FieldByName(A("标题"))->SetAsString(A("新书"));
  T->Post();
  Pump();
  EXPECT_EQ(ShownFilterList(Books), nullptr);
  EXPECT_FALSE(P->Building());
  P = OpenList("标题");
  ASSERT_NE(P, nullptr);
  UntilRead(P);
  ASSERT_FALSE(P->Building());
  const std::vector<std::string> L = Lines(P);
  EXPECT_NE(std::find(L.begin(), L.end(), "新书"), L.end());
  EXPECT_EQ(std::find(L.begin(), L.end(), AnsiToUtf8(Old)), L.end());
  EXPECT_EQ(L, Expected("标题"));
}

}  // namespace
