// A filter on a DB table view over a SQLite file, as the user keeps it with the
// window: each kind of condition (Chinese text, quotes, wildcards, ranges,
// lists, blanks, negated groups) shows the rows the same WHERE clause selects,
// whether the view filters or the table filters itself by the filter's text,
// and the window description written and read back shows them again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/uxvariants.h"
#include "grid/tests/dbtableform.h"
#include "grid/tests/sqlitetestfile.h"
#include "platform/classes/filer.h"
#include "platform/db/ado.h"
#include "platform/rtl/strings.h"

namespace {

// Scenes with titles holding quotes, wildcards' neighbours and Chinese text,
// some places blank.
struct TSavedFilterFile : TSqliteTestFile {
  TSavedFilterFile() : TSqliteTestFile("pvsavedfilter", "story.t") {
    // Row 4 has a NULL place while row 6 has an empty one, and row 7 has NULL words, so the cases
    // can tell blank from empty. A doubled quote inside a literal stores a single one.
    Exec(
        "CREATE TABLE scenes (id INTEGER PRIMARY KEY, title TEXT(20), words INTEGER, place TEXT(10));"
        "INSERT INTO scenes VALUES (1, '大观园夜宴', 120, '大观园');"
        "INSERT INTO scenes VALUES (2, '黛玉''s 葬花', 300, '潇湘馆');"
        "INSERT INTO scenes VALUES (3, '宝玉挨打', 450, '荣国府');"
        "INSERT INTO scenes VALUES (4, '观园', 200, NULL);"
        "INSERT INTO scenes VALUES (5, '元妃省亲', 610, '大观园');"
        "INSERT INTO scenes VALUES (6, '100%真', 400, '');"
        "INSERT INTO scenes VALUES (7, '秋爽斋', NULL, '大观园');"
        "INSERT INTO scenes VALUES (8, 'it''s', 150, '宁国府');");
  }
};

// Column positions in the order of CREATE TABLE, used both for the view's columns and for reading
// values from its data controller.
enum { sfId, sfTitle, sfWords, sfPlace };

AnsiString A(const char* Utf8) { return Utf8ToAnsi(Utf8); }

class DBSavedFilterTest : public TDBTableFormTest<TSavedFilterFile> {
 protected:
  // The components are named because the test later writes the form as text and finds the view
  // again by its name.
  void SetUp() override {
    TDBTableFormTest::SetUp();
    OpenForm("scenes", "tvScenes", 420, 260);
    Form->SetName("SceneForm");
    Conn->SetName("Conn");
    Table->SetName("Scenes");
    Source->SetName("ScenesSource");
    ShowForm();
  }
  // Takes the view as a parameter since it also reads the one created from the text. A row's
  // position differs from its record index once a filter hides records, hence the lookup through
  // GetRowInfo.
  static std::vector<int> Shown(TuxGridDBTableView* V) {
    TuxGridDBDataController* D = V->DataController();
    std::vector<int> R;
    for (int Row = 0; Row < D->GetRowCount(); ++Row)
      R.push_back(D->GetValue(D->GetRowInfo(Row).RecordIndex, sfId).AsInteger());
    return R;
  }
};

TEST_F(DBSavedFilterTest, EachConditionShowsTheRowsOfItsWhereClauseAlsoAfterTheWindowIsReadBack) {
  using TBuild = std::function<void(TuxDataFilterCriteria*, TuxGridDBTableView*)>;
  // Build sets up the filter by calls; Where is the equivalent SQL, whose result on the same file
  // is the expected answer.
  const struct {
    const char* Name;
    TBuild Build;
    const char* Where;
  } Cases[] = {
      {"Chinese text equals",
       [](TuxDataFilterCriteria* F, TuxGridDBTableView* V) {
         F->Root()->AddItem(V->Columns(sfPlace), fckEqual, Variant(A("大观园")), A("大观园"));
       },
       "place = '大观园'"},
      {"a quote inside a like pattern",
       [](TuxDataFilterCriteria* F, TuxGridDBTableView* V) {
         F->Root()->AddItem(V->Columns(sfTitle), fckLike, Variant(A("%'s%")), A("%'s%"));
       },
       "title LIKE '%''s%'"},
      {"one Chinese character for the single wildcard",
       [](TuxDataFilterCriteria* F, TuxGridDBTableView* V) {
         // Selects row 1 only: 大 stands for the wildcard, while row 4 starts with 观园 and has
         // nothing before it. A wildcard matching one byte of a double-byte character would miss
         // row 1.
         F->Root()->AddItem(V->Columns(sfTitle), fckLike, Variant(A("_观园%")), A("_观园%"));
       },
       "title LIKE '_观园%'"},
      {"does not contain",
       [](TuxDataFilterCriteria* F, TuxGridDBTableView* V) {
         F->Root()->AddItem(V->Columns(sfTitle), fckNotLike, Variant(A("%玉%")), A("%玉%"));
       },
       "title NOT LIKE '%玉%'"},
      {"between",
       [](TuxDataFilterCriteria* F, TuxGridDBTableView* V) {
         // Both ends count: 200 (row 4) and 450 (row 3) are shown along with 300 and 400.
         F->Root()->AddItem(V->Columns(sfWords), fckBetween, uxMakeVarArray2(Variant(200), Variant(450)),
                            "200;450");
       },
       "words BETWEEN 200 AND 450"},
      {"in a list",
       [](TuxDataFilterCriteria* F, TuxGridDBTableView* V) {
         F->Root()->AddItem(V->Columns(sfWords), fckInList, VarArrayOf({Variant(150), Variant(610)}), "150;610");
       },
       "words IN (150, 610)"},
      {"blank place",
       [](TuxDataFilterCriteria* F, TuxGridDBTableView* V) {
         // Matches row 4 alone; the empty string in row 6 is not NULL.
         F->Root()->AddItem(V->Columns(sfPlace), fckEqual, Null(), "");
       },
       "place IS NULL"},
      {"not (in the garden or long)",
       [](TuxDataFilterCriteria* F, TuxGridDBTableView* V) {
         // Leaves rows 2, 4, 6 and 8. Row 6 stays because 400 is not greater than 400. Without
         // IFNULL in the SQL, row 4's NULL place would make the whole NOT unknown and drop the
         // row.
         F->Root()->SetBoolOperatorKind(fgoNotOr);
         F->Root()->AddItem(V->Columns(sfPlace), fckEqual, Variant(A("大观园")), A("大观园"));
         F->Root()->AddItem(V->Columns(sfWords), fckGreater, Variant(400), "400");
       },
       "NOT (IFNULL(place, '') = '大观园' OR IFNULL(words, -1) > 400)"},
      {"a nested or list under and",
       [](TuxDataFilterCriteria* F, TuxGridDBTableView* V) {
         F->Root()->AddItem(V->Columns(sfWords), fckLess, Variant(500), "500");
         // The root joins its items by and; the or applies only within this list. Row 7 passes the
         // first condition but neither of these, leaving rows 2 and 8.
         TuxFilterCriteriaItemList* Or = F->Root()->AddItemList(fgoOr);
         Or->AddItem(V->Columns(sfPlace), fckEqual, Variant(A("潇湘馆")), A("潇湘馆"));
         Or->AddItem(V->Columns(sfTitle), fckLike, Variant("%'%"), "%'%");
       },
       // A blank number orders before every other value: it is less than 500.
       "IFNULL(words, -1) < 500 AND (place = '潇湘馆' OR title LIKE '%''%')"},
  };
  for (bool ByDataSet : {false, true})
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    SCOPED_TRACE(ByDataSet ? "the table filters itself" : "the view filters");
    // Each run needs a new form, as the previous one deleted its own; the first TearDown undoes
    // the SetUp done by the test framework.
    TearDown();
    SetUp();
    TuxDataFilterCriteria* F = DC()->Filter();
    DC()->GetFilter()->SetAutoDataSetFilter(ByDataSet);
    F->BeginUpdate();
    K.Build(F, View);
    F->SetActive(true);
    F->EndUpdate();
    Pump();
    // The clause goes through the code page and back, as the filter's values go through it. The
    // lists are compared in order, so the view must show ascending ids too.
    const std::vector<int> Expected = Db->Ids(std::string("SELECT id FROM scenes WHERE ") + AnsiToUtf8(A(K.Where)) +
                                              " ORDER BY id");
    EXPECT_EQ(Shown(View), Expected);
    if (ByDataSet) {
      EXPECT_TRUE(Table->Filtered());
      // The table's own count shows that it dropped the rows itself, not the view on top of it.
      EXPECT_EQ(Table->RecordCount(), int(Expected.size())) << Table->Filter();
    }
    // Copied now because F goes away with the form.
    const AnsiString FilterText = F->FilterText();

    // The window written out and read back filters the same way.
    const AnsiString Text = WriteComponentToText(Form);
    // From here on F, View and the other components of the form are gone; only the copied texts
    // and the expected ids may be used.
    delete Form;
    Form = nullptr;
    std::unique_ptr<TComponent> R(ReadComponentFromText(Text, nullptr));
    auto* V = dynamic_cast<TuxGridDBTableView*>(R->FindComponent("tvScenes"));
    ASSERT_NE(V, nullptr);
    Pump();
    EXPECT_TRUE(V->DataController()->Filter()->Active());
    EXPECT_EQ(V->DataController()->Filter()->FilterText(), FilterText);
    EXPECT_EQ(Shown(V), Expected);
    R.reset();
  }
}

}  // namespace
