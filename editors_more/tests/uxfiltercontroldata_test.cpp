// The filter builder dialog over a dataset controller on a real SQLite table:
// a user builds "名称 like '%王%' and not (排序 between 20 and 30)" with the
// mouse, the keys, the row menu, the lists and the in-place value editors (a
// text editor for the name, a spin editor for the number, a date editor for
// the date: each item's own kind), applies it, and the controller's records
// are those an SQL query of the same condition selects. The filter then goes
// to a ".flt" file and back.
#include <gtest/gtest.h>

#include "data/tests/dbdatatest.h"
#include "editors/uxbutton.h"
#include "editors_more/tests/filtercontroltest.h"
#include "editors_more/uxdateedit.h"
#include "editors_more/uxcheckbox.h"
#include "editors_more/uxfiltercontroldialog.h"
#include "editors_more/uxfilterdialog.h"
#include "editors_more/uxradiogroup.h"
#include "editors_more/uxspinedit.h"
#include "platform/controls/dlgscript.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/datetime.h"

namespace uxfiltercontrol_test {

// What a grid view does for the builder: its first three columns as items,
// each with the editor properties of its column, and the controller's item
// identifiers as item links.
class TControllerLink : public TComponent, public IuxFilterControl {
  PV_CLASS(TControllerLink, TComponent)
 public:
  explicit TControllerLink(dbtest::TestDBController* AController) : TComponent(nullptr), C(AController) {
    Properties[0].reset(NewObject<TuxTextEditProperties>(nullptr));
    Properties[1].reset(NewObject<TuxSpinEditProperties>(nullptr));
    Properties[2].reset(NewObject<TuxDateEditProperties>(nullptr));
  }
  AnsiString GetCaption(int Index) override { return Captions[Index]; }
  int GetCount() override { return 3; }
  TuxFilterCriteria* GetCriteria() override { return C->GetFilter(); }
  TObject* GetItemLink(int Index) override {
    return reinterpret_cast<TObject*>(static_cast<std::intptr_t>(C->GetItemID(C->Columns[Index])));
  }
  AnsiString GetFieldName(int Index) override { return C->Columns[Index]->FieldName; }
  TuxCustomEditProperties* GetProperties(int Index) override { return Properties[Index].get(); }
  TuxValueTypeClass GetValueType(int Index) override { return C->GetItemValueTypeClass(Index); }
  dbtest::TestDBController* C;
  std::unique_ptr<TuxCustomEditProperties> Properties[3];
  AnsiString Captions[3] = {kName, kOrder, kDate};
};

// "2026-03-01" as the day number the table stores.
inline const char* const kDaySql = "(julianday('2026-03-01') - julianday('1899-12-30'))";

class FilterDataTest : public FilterControlTest {
 protected:
  dbtest::TempDir Dir;
  std::string Path;
  dbtest::TableSource Src;
  dbtest::ControllerPtr Controller;
  std::unique_ptr<TControllerLink> DataLink;
  std::string Table = "t";
  void SetUp() override {
    FilterControlTest::SetUp();
    Path = Dir.File("names.l");
    dbtest::Exec(Path,
                 "CREATE TABLE t (tid INTEGER PRIMARY KEY AUTOINCREMENT, tname TEXT(50), tsort INTEGER, tday DATETIME);"
                 "INSERT INTO t (tname, tsort, tday) VALUES ('王一', 10, '2026-01-05'), ('王二', 25, '2026-02-28'),"
                 "('李三', 5, '2026-03-01'), ('王五', 30, '2026-03-15'), ('赵六', 22, '2025-12-31'),"
                 "('老王', 40, '2026-04-01'), ('小王', 20, '2026-02-01'), ('张七', 31, '2026-05-05'), ('王八', 19, '2026-06-30'),"
                 "(NULL, 50, '2026-01-01');"
                 "UPDATE t SET tday = julianday(tday) - julianday('1899-12-30') WHERE tday IS NOT NULL;");
    Src.Open(Path, "t");
    Controller = dbtest::NewController();
    Controller->BeginUpdate();
    for (const char* Name : {"tname", "tsort", "tday", "tid"}) Controller->AddColumn(Name);
    Controller->SetKeyFieldNames("tid");
    Controller->SetDataSource(&Src.Source);
    Controller->EndUpdate();
    Controller->GetFilter()->SetActive(true);
    DataLink = std::make_unique<TControllerLink>(Controller.get());
  }
  void TearDown() override {
    ClearDialogAnswers();
    DataLink.reset();
    Controller.reset();
    FilterControlTest::TearDown();
  }
  std::vector<std::string> ShownTids() {
    std::vector<std::string> R;
    for (const AnsiString& Tid : Controller->ColumnInRowOrder(3)) R.push_back(Tid);
    std::sort(R.begin(), R.end(), [](const std::string& A, const std::string& B) { return std::stoi(A) < std::stoi(B); });
    return R;
  }
  std::vector<std::string> QueriedTids(const std::string& Where) {
    std::vector<std::string> R;
    for (const auto& Row : dbtest::Query(Path, "SELECT tid FROM " + Table + " WHERE " + Where + " ORDER BY tid"))
      R.push_back(Row[0]);
    return R;
  }
  void ClickIn(TControl* C, const TRect& R, const std::vector<unsigned>& Keys = {}) {
    hb->AdvanceClock(2000);
    const TPoint P = C->ClientToScreen({(R.left + R.right) / 2, (R.top + R.bottom) / 2});
    hb->Click(P.x, P.y);
    for (unsigned K : Keys) hb->Key(K);
    Pump();
  }
  void ClickButton(TControl* B) { ClickIn(B, B->ClientRect()); }
  void Keys(const std::vector<unsigned>& Ks) {
    for (unsigned K : Ks) hb->Key(K);
    Pump();
  }
};

TEST_F(FilterDataTest, BuiltByHandAppliedAndMatchingTheQuery) {
  ASSERT_EQ(Controller->GetRecordCount(), 10);
  const std::string Flt = Dir.File("names.flt");
  AnsiString Caption;
  std::vector<std::string> AfterApply;
  PushModalScript([&](TCustomForm* F) {
    auto* D = static_cast<TfmFilterControlDialog*>(F);
    auto* B = static_cast<TuxFilterControl*>(D->FilterControl());
    // A condition from the add-condition line: 名称 like, the default.
    ClickIn(B, B->ViewInfo()->AddConditionRect);
    auto* Like = dynamic_cast<TuxConditionViewInfo*>(B->Rows(1));
    ASSERT_NE(Like, nullptr);
    EXPECT_EQ(Like->ItemText, kName);
    EXPECT_EQ(Like->Operator(), fboLike);
    ClickIn(B, Like->Values()->Values(0).ValueRect);
    ASSERT_NE(dynamic_cast<TuxTextEdit*>(B->ValueEditor()), nullptr);
    hb->CommitText("%王%");
    Keys({VK_RETURN});
    // A group from the root's menu, made NOT AND through its list.
    ClickIn(B, B->Root()->ButtonRect, {'G'});
    ASSERT_EQ(B->RowCount(), 4);
    auto* Group = static_cast<TuxGroupViewInfo*>(B->Rows(2));
    ClickIn(B, Group->BoolOperatorRect, {VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ(Group->BoolOperator(), fgoNotAnd);
    // Its condition: 排序 from the item list, "between" from the operator list.
    auto* Range = static_cast<TuxConditionViewInfo*>(B->Rows(3));
    ClickIn(B, Range->ItemRect, {VK_DOWN, VK_RETURN});
    EXPECT_EQ(Range->ItemText, kOrder);
    ClickIn(B, Range->OperatorRect);
    const int From = B->ComboBox()->ItemIndex(), To = B->ComboBox()->Properties()->Items()->IndexOf("between");
    std::vector<unsigned> Down(static_cast<std::size_t>(To - From), VK_DOWN);
    Down.push_back(VK_RETURN);
    Keys(Down);
    ASSERT_EQ(Range->Operator(), fboBetween);
    // The values, typed: the higher one first (stored ascending).
    Keys({'3'});
    ASSERT_NE(dynamic_cast<TuxSpinEdit*>(B->ValueEditor()), nullptr);
    Keys({'0', VK_RETURN, VK_RIGHT, '2', '0', VK_RETURN});
    EXPECT_EQ(Range->Values()->Values(0).Value.AsInteger(), 30);
    ClickButton(D->btApply);
    AfterApply = ShownTids();
    Caption = D->Caption();
    QueueDialogAnswer(TDialogAnswer().TypeText(Flt).Press(mrOk));
    ClickButton(D->btSave);
    ClickButton(D->btOk);
  });
  EXPECT_TRUE(uxShowFilterControlDialog(DataLink.get()));
  const std::vector<std::string> Expected = QueriedTids("tname LIKE '%王%' AND NOT (tsort BETWEEN 20 AND 30)");
  EXPECT_EQ(Expected, (std::vector<std::string>{"1", "6", "9"}));
  EXPECT_EQ(AfterApply, Expected);
  EXPECT_EQ(ShownTids(), Expected);

  // Loaded back into a builder over the same link: the same filter.
  FC->SetLinkComponent(DataLink.get());
  TuxFilterControlCriteria Before;
  Before.Assign(FC->Criteria());
  FC->Clear();
  FC->LoadFromFile(Flt);
  FC->BuildCriteria();
  EXPECT_TRUE(FC->Criteria()->EqualsCriteria(&Before));
}

// The date item: its operator list is the date editor helper's (the date
// ranges, no "like"), and its value is typed into a date editor.
TEST_F(FilterDataTest, DateValueTypedIntoTheDateEditor) {
  std::vector<std::string> Offered;
  PushModalScript([&](TCustomForm* F) {
    auto* D = static_cast<TfmFilterControlDialog*>(F);
    auto* B = static_cast<TuxFilterControl*>(D->FilterControl());
    ClickIn(B, B->ViewInfo()->AddConditionRect);
    // the row's view information is made anew by each layout: asked afresh each time
    auto Row = [B] { return dynamic_cast<TuxConditionViewInfo*>(B->Rows(1)); };
    auto* C = Row();
    ASSERT_NE(C, nullptr);
    ClickIn(B, C->ItemRect, {VK_DOWN, VK_DOWN, VK_RETURN});
    ASSERT_EQ(C->ItemText, kDate);
    EXPECT_EQ(C->Operator(), fboEqual);
    ClickIn(B, C->OperatorRect);
    ASSERT_EQ(B->Busy(), fcbOperatorList);
    TStringList* Items = B->ComboBox()->Properties()->Items();
    for (int I = 0; I < Items->Count(); ++I) Offered.push_back(Items->Strings(I));
    Keys({VK_DOWN, VK_DOWN, VK_RETURN});  // "is less than"
    ASSERT_EQ(C->Operator(), fboLess);
    ASSERT_EQ(B->FocusedInfo().HitTest, fcpValue);
    Keys({VK_RETURN});
    ASSERT_NE(dynamic_cast<TuxDateEdit*>(B->ValueEditor()), nullptr);
    hb->CommitText(DateToStr(EncodeDate(2026, 3, 1)));
    Keys({VK_RETURN});
    EXPECT_EQ(B->ValueEditor(), nullptr);
    EXPECT_EQ(C->Values()->Values(0).Value.AsDouble(), double(EncodeDate(2026, 3, 1)));
    ClickButton(D->btOk);
  });
  EXPECT_TRUE(uxShowFilterControlDialog(DataLink.get()));
  EXPECT_NE(std::find(Offered.begin(), Offered.end(), "is last month"), Offered.end());
  EXPECT_EQ(std::find(Offered.begin(), Offered.end(), "like"), Offered.end());
  const std::vector<std::string> Expected = QueriedTids(std::string("tday < ") + kDaySql);
  EXPECT_EQ(Expected, (std::vector<std::string>{"1", "2", "5", "7", "10"}));
  EXPECT_EQ(ShownTids(), Expected);
}

// A check box column over a boolean field and a radio group column over an
// integer field: each filtered through the builder (by keys and by mouse) and
// through the custom filter dialog, the rows shown being those SQL selects.
class ChoiceFilterTest : public FilterDataTest {
 protected:
  TuxCheckBoxProperties* Flag = nullptr;
  TuxRadioGroupProperties* Mood = nullptr;
  void SetUp() override {
    FilterDataTest::SetUp();
    std::string Sql = "CREATE TABLE c (tflag BOOLEAN, tmood INTEGER, tname TEXT(20), tid INTEGER PRIMARY KEY);";
    for (int I = 1; I <= 24; ++I) {
      const std::string F = I % 5 == 0 ? "NULL" : std::to_string(I % 2);
      const std::string M = I % 7 == 0 ? "NULL" : std::to_string(I % 3 + 1);
      Sql += "INSERT INTO c VALUES (" + F + ", " + M + ", 'n" + std::to_string(I) + "', " + std::to_string(I) + ");";
    }
    dbtest::Exec(Path, Sql);
    Table = "c";
    DataLink.reset();
    Controller.reset();
    Src.Table.Close();
    Src.Table.SetTableName("c");
    Src.Table.Open();
    Controller = dbtest::NewController();
    Controller->BeginUpdate();
    for (const char* Name : {"tflag", "tmood", "tname", "tid"}) Controller->AddColumn(Name);
    Controller->SetKeyFieldNames("tid");
    Controller->SetDataSource(&Src.Source);
    Controller->EndUpdate();
    Controller->GetFilter()->SetActive(true);
    DataLink = std::make_unique<TControllerLink>(Controller.get());
    Flag = NewObject<TuxCheckBoxProperties>(nullptr);
    Flag->SetDisplayChecked(AnsiToWide("\xCA\xC7"));    // 是
    Flag->SetDisplayUnchecked(AnsiToWide("\xB7\xF1"));  // 否
    Mood = NewObject<TuxRadioGroupProperties>(nullptr);
    const char* Moods[] = {"\xC6\xBD\xBE\xB2", "\xB7\xDF\xC5\xAD", "\xB1\xAF\xC9\xCB"};  // 平静 愤怒 悲伤
    for (int I = 0; I < 3; ++I) {
      TuxRadioGroupItem* It = Mood->GetItems()->Add();
      It->SetCaption(Moods[I]);
      It->SetValue(I + 1);
    }
    DataLink->Properties[0].reset(Flag);
    DataLink->Properties[1].reset(Mood);
    DataLink->Captions[0] = "flag";
    DataLink->Captions[1] = "mood";
  }
  // A value editor without buttons (as filter editors are) turned to an
  // entry of its list by the mouse wheel.
  void ChooseByWheel(TuxCustomComboBox* E, int Index) {
    const TPoint P = E->ClientToScreen({E->Width() / 2, E->Height() / 2});
    for (int I = 0; I <= Index; ++I) {
      hb->Wheel(P.x, P.y, -120);
      Pump();
    }
    EXPECT_EQ(E->ItemIndex(), Index);
  }
};

TEST_F(ChoiceFilterTest, CheckBoxAndRadioGroupThroughTheBuilder) {
  ASSERT_EQ(Controller->GetRecordCount(), 24);
  std::vector<std::string> Checked, Calm;
  AnsiString FlagText, MoodText;
  PushModalScript([&](TCustomForm* F) {
    auto* D = static_cast<TfmFilterControlDialog*>(F);
    auto* B = static_cast<TuxFilterControl*>(D->FilterControl());
    // flag = 是, by keys: from the new condition's item to its value, Enter,
    // the first entry of the list.
    ClickIn(B, B->ViewInfo()->AddConditionRect);
    // the row's view information is made anew by each layout: asked afresh each time
    auto Row = [B] { return dynamic_cast<TuxConditionViewInfo*>(B->Rows(1)); };
    auto* C = Row();
    ASSERT_NE(C, nullptr);
    ASSERT_EQ(C->ItemText, "flag");
    ASSERT_EQ(C->Operator(), fboEqual);
    const TRect FirstItemRect = C->ItemRect;
    ClickIn(B, FirstItemRect, {VK_ESCAPE});
    Keys({VK_RIGHT, VK_RIGHT});
    ASSERT_EQ(B->FocusedInfo().HitTest, fcpValue);
    Keys({VK_RETURN});
    auto* E = dynamic_cast<TuxComboBox*>(B->ValueEditor());
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(E->Properties()->Items()->Count(), 2);
    Keys({VK_F4, VK_DOWN, VK_RETURN, VK_RETURN});
    EXPECT_EQ(B->ValueEditor(), nullptr);
    ASSERT_NE(C = Row(), nullptr);
    FlagText = C->Values()->Values(0).ValueText;
    ClickButton(D->btApply);
    Checked = ShownTids();
    // mood = 平静 instead, by mouse: the item from its list, the value from
    // the editor's drop-down.
    ASSERT_NE(C = Row(), nullptr);
    const TRect ItemRect = C->ItemRect;
    ClickIn(B, ItemRect);
    ASSERT_EQ(B->Busy(), fcbItemList);
    ClickIn(B->ComboBox()->ListBox(), B->ComboBox()->ListBox()->ItemRect(1));
    ASSERT_NE(C = Row(), nullptr);
    ASSERT_EQ(C->ItemText, "mood");
    const TRect ValueRect = C->Values()->Values(0).ValueRect;
    ClickIn(B, ValueRect);
    E = dynamic_cast<TuxComboBox*>(B->ValueEditor());
    ASSERT_NE(E, nullptr);
    ChooseByWheel(E, 0);
    ClickButton(D->btOk);  // leaving the editor keeps its value
    ASSERT_NE(C = Row(), nullptr);
    MoodText = C->Values()->Values(0).ValueText;
  });
  EXPECT_TRUE(uxShowFilterControlDialog(DataLink.get()));
  EXPECT_EQ(FlagText, "\xCA\xC7");
  EXPECT_EQ(Checked, QueriedTids("tflag = 1"));
  EXPECT_EQ(Checked.size(), 10u);
  EXPECT_EQ(MoodText, "\xC6\xBD\xBE\xB2");
  const std::vector<std::string> Expected = QueriedTids("tmood = 1");
  EXPECT_FALSE(Expected.empty());
  EXPECT_EQ(ShownTids(), Expected);
}

TEST_F(ChoiceFilterTest, CheckBoxAndRadioGroupThroughTheCustomFilterDialog) {
  struct Case {
    int Item;
    int Entry;  // in the value's list
    const char* Where;
  } Cases[] = {{0, 1, "tflag = 0"}, {1, 2, "tmood = 3"}, {0, 0, "tflag = 1"}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Where);
    Controller->GetFilter()->Clear();
    PushModalScript([&](TCustomForm* F) {
      auto* D = static_cast<TuxFilterDialog*>(F);
      // A failed step leaves no dialog open.
      struct Closer {
        TCustomForm* F;
        ~Closer() {
          if (F->ModalResult() == mrNone) F->SetModalResult(mrCancel);
        }
      } Close{F};
      // "equals" from the first operator list, focused with a click.
      ClickIn(D->cbOperator1, D->cbOperator1->ClientRect());
      const int Equal = D->cbOperator1->Properties()->Items()->IndexOfObject(
          reinterpret_cast<TObject*>(static_cast<std::intptr_t>(fboEqual)));
      ASSERT_GE(Equal, 0);
      D->cbOperator1->SetDroppedDown(false);
      Pump();
      Keys({VK_HOME});
      std::vector<unsigned> Down(static_cast<std::size_t>(Equal), VK_DOWN);
      Keys(Down);
      ASSERT_EQ(TuxFilterDialog::SelectedOperator(D->cbOperator1), fboEqual);
      auto* E = dynamic_cast<TuxComboBox*>(D->Edit1());
      ASSERT_NE(E, nullptr);
      // The value: the editor focused with a click, its entry chosen by keys
      // in its list.
      std::vector<unsigned> Ks(static_cast<std::size_t>(K.Entry + 1), VK_DOWN);
      Ks.insert(Ks.begin(), VK_F4);
      Ks.push_back(VK_RETURN);
      ClickIn(E, E->ClientRect(), Ks);
      ASSERT_EQ(E->ItemIndex(), K.Entry);
      ClickIn(D->btnOK, D->btnOK->ClientRect());
    });
    TuxCustomEditProperties* P = DataLink->GetProperties(K.Item);
    // The item link a grid gives for its column: the controller's item.
    EXPECT_TRUE(uxShowFilterDialog(Controller->GetFilter(), Controller->Columns[size_t(K.Item)], P,
                                   DataLink->GetCaption(K.Item), DataLink->GetValueType(K.Item)));
    const std::vector<std::string> Expected = QueriedTids(K.Where);
    EXPECT_FALSE(Expected.empty());
    EXPECT_EQ(ShownTids(), Expected);
  }
}

}  // namespace uxfiltercontrol_test
