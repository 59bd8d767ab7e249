// Values typed into the cells of a DB table view over a SQLite table of
// books are stored exactly or refused with the field's message, and values
// other programs wrote into the file are shown as what they are, without the
// file changing. Driven by keys and the input method on the headless
// backend; the messages are the dialogs the program showed; the file is read
// back with SQL.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "editors/uxedit.h"
#include "editors_more/uxdateedit.h"
#include "grid/tests/dbgridunits.h"
#include "grid/tests/dbtableform.h"
#include "grid/tests/gridtablefixture.h"
#include "grid/tests/sqlitetestfile.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridfilterpopup.h"
#include "grid/uxgridtablectl.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/dlgscript.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/rtl/strings.h"

namespace {

// The books of a shop: ten columns, so that the data set reads its columns
// as they are first shown.
struct TBooksFile : TSqliteTestFile {
  TBooksFile() : TSqliteTestFile("pvvalues", "books.t") {
    Exec(
        "CREATE TABLE 书 (id INTEGER PRIMARY KEY, 标题 TEXT(30), 作者 TEXT(20), 日期 DATE, 价格 CURRENCY, "
        "库存 INTEGER, 已读 YESNO, 分类 INTEGER, 页数 INTEGER, 备注 TEXT(40));BEGIN;"
        "INSERT INTO 书 VALUES (1, '红楼梦', '曹雪芹', '2011-11-11', 35.5, 10, 0, 1, 300, NULL);"
        "INSERT INTO 书 VALUES (2, '水浒传', '施耐庵', '2012-01-02', 28, 20, 1, 2, 400, NULL);"
        "INSERT INTO 书 VALUES (3, '西游记', '吴承恩', '2013-05-06', 30, 30, 0, 1, 500, NULL);"
        "INSERT INTO 书 VALUES (4, '三国演义', '罗贯中', '2014-07-08', 40, 40, 1, 2, 600, NULL);COMMIT;");
  }
  std::string Value(int Id, const char* Column) const {
    const TSqlRows R = Query(std::string("SELECT ") + Column + " FROM 书 WHERE id = " + std::to_string(Id));
    return R.empty() ? "<none>" : R[0][0];
  }
  TSqlRows Dump() const { return Query("SELECT * FROM 书 ORDER BY id"); }
  // The file's bytes, to show that reading it changed nothing.
  std::string Bytes() const {
    std::ifstream In(File, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  }
};

enum { bkId, bkTitle, bkAuthor, bkDate, bkPrice, bkStock, bkRead, bkKind, bkPages, bkNote };

class DBValuesTest : public TDBTableFormTest<TBooksFile> {
 protected:
  void SetUp() override {
    TDBTableFormTest::SetUp();
    SetDialogAnswersRequired(true);
  }
  void TearDown() override {
    SetDialogAnswersRequired(false);
    TDBTableFormTest::TearDown();
  }
  void Open() {
    OpenForm(Utf8ToAnsi("书").c_str(), "tvBooks", 900, 320);
    ShowForm();
  }
  TuxGridEditingController* E() const { return C()->EditingController(); }
  // A key with the character it types, as the keyboard sends it.
  void TypeKeys(const std::string& Text) {
    for (char Ch : Text) {
      const unsigned Vk = Ch == '-' ? VK_OEM_MINUS : static_cast<unsigned>(Ch);
      hb->KeyDown(Vk, false, std::string(1, Ch));
      hb->KeyUp(Vk);
      Pump();
    }
  }
  void Commit(const char* Utf8) {
    hb->CommitText(Utf8);
    Pump();
  }
  // F2 on the cell, its text selected, to be typed over.
  void StartTyping(int Row, int Column) {
    FocusCell(Row, Column);
    Press(VK_F2);
    ASSERT_TRUE(E()->IsEditing());
    Press('A', HeadlessBackend::Ctrl);
  }
  static std::vector<std::string> Shown() {
    std::vector<std::string> R;
    for (const TDialogRecord& D : DialogLog()) R.push_back(AnsiToUtf8(D.Text));
    return R;
  }
  std::string CellText(int Row, int Column) const {
    return AnsiToUtf8(View->ViewData()->Rows(Row)->GetDisplayText(Column));
  }
  // Gives the edit up: the editor, then the row.
  void GiveUp() {
    Press(VK_ESCAPE);
    Press(VK_ESCAPE);
    ASSERT_FALSE(E()->IsEditing());
    ASSERT_FALSE(DC()->IsEditing());
  }
};

// An integer typed into the 32-bit stock column is stored as typed, or
// refused with the range message when no 32 bits hold it: the file keeps the
// row's value and no other number ever reaches it.
TEST_F(DBValuesTest, IntegersTypedAreStoredExactlyOrRefusedWithTheRange) {
  Open();
  const struct {
    const char* Typed;
    bool Stored;
  } Cases[] = {
      {"2147483647", true}, {"-2147483648", true}, {"3000000000", false},
      {"2147483648", false}, {"-2147483649", false}, {"99999999999", false},
  };
  int Row = 0;
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Typed);
    ClearDialogLog();
    const TSqlRows Before = Db->Dump();
    StartTyping(Row, bkStock);
    TypeKeys(K.Typed);
    if (!K.Stored) AnswerButton(mrOk);
    Press(VK_DOWN);
    EXPECT_EQ(PendingDialogAnswers(), 0);
    if (K.Stored) {
      EXPECT_TRUE(Shown().empty());
      TSqlRows Expected = Before;
      Expected[static_cast<std::size_t>(Row)][bkStock] = K.Typed;
      EXPECT_EQ(Db->Dump(), Expected);
      EXPECT_EQ(Db->Value(Row + 1, "typeof(库存)"), "integer");
    } else {
      EXPECT_EQ(Shown(), std::vector<std::string>{std::string(K.Typed) +
                                                  " is not a valid value for field '库存'. The allowed range is "
                                                  "-2147483648 to 2147483647."});
      GiveUp();
      EXPECT_EQ(Db->Dump(), Before);
    }
    Row = (Row + 1) % 4;
  }
}

// A date typed in part, or with words the date's typing aid does not take
// (月 and 日 typed, 约 picked by pinyin for 月), is no whole date: leaving
// the row is refused with the date editor's message, the editor stays open,
// and nothing reaches the file.
TEST_F(DBValuesTest, PartialDatesTypedAreRefusedWithTheDateMessage) {
  Open();
  enum TStep { tsKeys, tsCompose, tsCommit };
  const struct {
    const char* Name;
    std::vector<std::pair<TStep, const char*>> Steps;
  } Cases[] = {
      {"月 and 日 by the input method", {{tsKeys, "2"}, {tsCommit, "月"}, {tsKeys, "30"}, {tsCommit, "日"}}},
      {"pinyin, Space picking 约",
       {{tsKeys, "2"}, {tsCompose, "yue"}, {tsCommit, "约"}, {tsKeys, "30"}, {tsCompose, "ri"}, {tsCommit, "日"}}},
      {"a lone number", {{tsKeys, "2"}}},
      {"a day of no month", {{tsKeys, "2011-13-45"}}},
  };
  int Row = 0;
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    ClearDialogLog();
    const TSqlRows Before = Db->Dump();
    StartTyping(Row, bkDate);
    for (const auto& [Kind, Text] : K.Steps) {
      if (Kind == tsKeys) TypeKeys(Text);
      else if (Kind == tsCompose) hb->ComposeText(Text), Pump();
      else Commit(Text);
    }
    AnswerButton(mrOk);
    Press(VK_DOWN);
    EXPECT_EQ(PendingDialogAnswers(), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Invalid Date."});
    EXPECT_TRUE(E()->IsEditing()) << "the editor keeps the text";
    EXPECT_EQ(DC()->GetFocusedRowIndex(), Row);
    GiveUp();
    EXPECT_EQ(Db->Dump(), Before);
    ++Row;
  }
}

// Values another program wrote, read through the grid: reals no 32-bit
// integer is and blobs in a text column are shown as what they are, numbers
// in the date column as the dates SQLite reads them as, whether or not a
// 64-bit value widens the stock field; the file is not changed, and typing
// over a blob is refused rather than offered as an empty text.
TEST_F(DBValuesTest, ValuesOtherProgramsWroteShowAsTheyAreAndStayInTheFile) {
  const struct {
    const char* Name;
    const char* Wide;  // a row widening the stock field, or none
  } Cases[] = {{"32-bit stock", ""}, {"stock widened to 64 bits", "INSERT INTO 书 (id, 库存) VALUES (8, 5000000000);"}};
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    TearDown();
    SetUp();
    Db->Exec(std::string("INSERT INTO 书 (id, 标题, 日期, 库存) VALUES (5, x'e4b9a6e5908d', 2460000.5, 1e308);"
                         "INSERT INTO 书 (id, 标题, 日期, 库存) VALUES (6, x'00ff', 1700000000, -1e19);"
                         "INSERT INTO 书 (id, 标题, 日期, 库存) VALUES (7, '七', 2460000, 1e19);") +
             K.Wide);
    const std::string File = Db->Bytes();
    AnswerButton(mrOk);
    Open();
    EXPECT_EQ(PendingDialogAnswers(), 0);
    // One message says where the first value the field cannot read is.
    EXPECT_EQ(Shown(), std::vector<std::string>{"第 5 条记录的“库存”字段中的“1E308”不是该字段类型的值，按原文显示。"});
    const std::vector<std::vector<std::string>> Expected = {
        // 标题, 日期, 库存
        {"书名", "2023-2-25", "1E308"},
        {"X'00FF'", "2023-11-14 22:13:20", "-1E19"},
        {"七", "2023-2-24 12:00:00", "1E19"},
    };
    // The same on the screen's rows before and after the focus walked to
    // the last row and back.
    for (int Walk = 0; Walk < 2; ++Walk) {
      SCOPED_TRACE(Walk ? "after a walk" : "as opened");
      for (std::size_t I = 0; I < Expected.size(); ++I) {
        const int R = static_cast<int>(I) + 4;
        EXPECT_EQ((std::vector<std::string>{CellText(R, bkTitle), CellText(R, bkDate), CellText(R, bkStock)}),
                  Expected[I]);
      }
      if (*K.Wide) { EXPECT_EQ(CellText(7, bkStock), "5000000000"); }
      FocusCell(DC()->GetRowCount() - 1, bkStock);
      FocusCell(0, bkStock);
    }
    // Typing over the blob is refused, and it stays in the file.
    ClearDialogLog();
    FocusCell(4, bkTitle);
    AnswerButton(mrOk);
    Commit("新");
    Press(VK_DOWN);
    EXPECT_EQ(PendingDialogAnswers(), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Field '标题' cannot be modified."});
    EXPECT_EQ(CellText(4, bkTitle), "书名");
    EXPECT_EQ(Db->Value(5, "hex(标题)"), "E4B9A6E5908D");
    EXPECT_EQ(Db->Bytes(), File) << "reading and the refused typing change nothing";
  }
}

// Fractions another program wrote into the integer columns (reals, which
// SQLite keeps as reals there) are shown as the file holds
// them, not rounded to an integer the file does not hold; one message says
// where the first is; reading changes nothing in the file.
TEST_F(DBValuesTest, FractionsInIntegerColumnsShowAsTheFileHoldsThem) {
  Db->Exec(
      "UPDATE 书 SET 库存 = 12.75 WHERE id = 2;"
      "UPDATE 书 SET 库存 = -0.5 WHERE id = 3;"
      "UPDATE 书 SET 库存 = 2.5, 页数 = '7.5' WHERE id = 4;");
  ASSERT_EQ(Db->Value(2, "typeof(库存) || ':' || 库存"), "real:12.75");
  ASSERT_EQ(Db->Value(4, "typeof(页数) || ':' || 页数"), "real:7.5");
  const std::string File = Db->Bytes();
  AnswerButton(mrOk);
  Open();
  EXPECT_EQ(PendingDialogAnswers(), 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"第 2 条记录的“库存”字段中的“12.75”不是该字段类型的值，按原文显示。"});
  const std::vector<std::vector<std::string>> Expected = {
      // 库存, 页数
      {"10", "300"},
      {"12.75", "400"},
      {"-0.5", "500"},
      {"2.5", "7.5"},
  };
  for (std::size_t I = 0; I < Expected.size(); ++I) {
    SCOPED_TRACE(testing::Message() << "row " << I);
    const int R = static_cast<int>(I);
    EXPECT_EQ((std::vector<std::string>{CellText(R, bkStock), CellText(R, bkPages)}), Expected[I]);
  }
  EXPECT_EQ(Db->Bytes(), File) << "reading changes nothing";
}

// The price column (a currency field) shows each value as the field shows
// it: as opened, sorted on the price, filtered, after a price typed and
// posted (which the file then holds), and for the values another program
// wrote (none, a text that is no number).
TEST_F(DBValuesTest, PricesShowAsTheCurrencyFieldShowsThemSortedFilteredAndPosted) {
  Db->Exec(
      "INSERT INTO 书 (id, 标题, 价格) VALUES (5, '无价', NULL);"
      "INSERT INTO 书 (id, 标题, 价格) VALUES (6, '负', -12.345);"
      "INSERT INTO 书 (id, 标题, 价格) VALUES (7, '贵', 1234567.5);"
      "INSERT INTO 书 (id, 标题, 价格) VALUES (8, '零', 0);"
      "INSERT INTO 书 (id, 标题, 价格) VALUES (9, '字', 'abc');");
  AnswerButton(mrOk);  // the message about the text that is no price
  Open();
  ClearDialogAnswers();
  auto Prices = [&] {
    std::vector<std::pair<int, std::string>> R;
    for (int Row = 0; Row < DC()->GetRowCount(); ++Row)
      R.emplace_back(DC()->GetValue(DC()->GetRowInfo(Row).RecordIndex, bkId).AsInteger(), CellText(Row, bkPrice));
    return R;
  };
  using Shown = std::vector<std::pair<int, std::string>>;
  EXPECT_EQ(Prices(), (Shown{{1, "￥35.50"}, {2, "￥28.00"}, {3, "￥30.00"}, {4, "￥40.00"}, {5, ""}, {6, "￥-12.35"},
                             {7, "￥1,234,567.50"}, {8, "￥0.00"}, {9, "abc"}}));
  View->Columns(bkPrice)->SetSortOrder(soDescending);
  Pump();
  EXPECT_EQ(Prices(), (Shown{{7, "￥1,234,567.50"}, {4, "￥40.00"}, {1, "￥35.50"}, {3, "￥30.00"}, {2, "￥28.00"}, {8, "￥0.00"},
                             {6, "￥-12.35"}, {5, ""}, {9, "abc"}}));
  TuxDataFilterCriteria* Filter = DC()->Filter();
  Filter->BeginUpdate();
  Filter->AddItem(nullptr, View->Columns(bkPrice), fckGreater, Variant(30), "30");
  Filter->SetActive(true);
  Filter->EndUpdate();
  Pump();
  EXPECT_EQ(Prices(), (Shown{{7, "￥1,234,567.50"}, {4, "￥40.00"}, {1, "￥35.50"}}));
  // 35.5 typed over as 99.25 and posted: the file holds it, the cell shows it.
  const int Row = 2;
  ASSERT_EQ(Prices()[Row].first, 1);
  StartTyping(Row, bkPrice);
  TypeKeys("99.25");
  Press(VK_RETURN);
  FocusCell(0, bkTitle);
  EXPECT_FALSE(DC()->IsEditing());
  EXPECT_EQ(Db->Value(1, "价格"), "99.25");
  EXPECT_EQ(Prices(), (Shown{{7, "￥1,234,567.50"}, {1, "￥99.25"}, {4, "￥40.00"}}));
  Filter->BeginUpdate();
  Filter->Clear();
  Filter->SetActive(false);
  Filter->EndUpdate();
  View->Columns(bkPrice)->SetSortOrder(soNone);
  Pump();
  EXPECT_EQ(Prices()[0], (std::pair<int, std::string>{1, "￥99.25"}));
}

// What the application's exception handling was given.
struct TCaught {
  std::vector<std::string> Messages;
  std::vector<TObject*> Senders;
  void Caught(TObject* Sender, Exception* E) {
    Messages.push_back(AnsiToUtf8(E->Message));
    Senders.push_back(Sender);
  }
};

// A value the first load cannot read (another program's 'yes' in the yes/no
// column) is reported through the application's exception handling: a
// program with OnException set hears of it there, with the view's data
// controller as the sender, and no message box is shown; the cell shows the
// text, and the file is not changed.
TEST_F(DBValuesTest, AValueTheLoadCannotReadGoesToTheApplicationsExceptionHandling) {
  Db->Exec("UPDATE 书 SET 已读 = 'yes' WHERE id = 3;");
  ASSERT_EQ(Db->Value(3, "typeof(已读)"), "text");
  const std::string File = Db->Bytes();
  TCaught Caught;
  Application->OnException = TExceptionEvent(&Caught, &TCaught::Caught);
  TuxFinally Restore([] { Application->OnException = nullptr; });
  Open();
  EXPECT_TRUE(Shown().empty()) << "no message box";
  EXPECT_EQ(Caught.Messages, std::vector<std::string>{"第 3 条记录的“已读”字段中的“yes”不是该字段类型的值，按原文显示。"});
  ASSERT_EQ(Caught.Senders.size(), 1u);
  EXPECT_EQ(Caught.Senders[0], View->DataController());
  EXPECT_EQ(CellText(2, bkRead), "yes");
  EXPECT_EQ(Db->Bytes(), File);
}

}  // namespace

// A date the editor refuses when the author clicks another cell is told once,
// in a message that takes the keyboard: Return or Esc closes it, and the
// keys go back to the editor, which keeps the text; nothing reaches the file.
TEST_F(DBValuesTest, ADateRefusedByAClickElsewhereIsToldOnceAndTheKeysCloseTheMessage) {
  Open();
  const struct {
    const char* Name;
    int Row, Column;  // the cell clicked
    unsigned Key;     // what closes the message
  } Cases[] = {
      {"another row, Return", 2, bkTitle, VK_RETURN},
      {"another row, Esc", 3, bkAuthor, VK_ESCAPE},
      {"the same row, Return", 0, bkTitle, VK_RETURN},
      {"the same row, Esc", 0, bkPrice, VK_ESCAPE},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    ClearDialogLog();
    const TSqlRows Before = Db->Dump();
    StartTyping(0, bkDate);
    TypeKeys("5");
    const TPoint P = FindViewHit(View, [&](TuxCustomGridHitTest* H) {
      auto* R = dynamic_cast<TuxGridRecordCellHitTest*>(H);
      return R && R->GridRecord() && R->GridRecord()->Index == K.Row && R->Item == View->Columns(K.Column);
    }, 3);
    ASSERT_GE(P.x, 0) << "no such cell";
    const TPoint S = View->Site()->ClientToScreen({P.x + 2, P.y + 2});
    QueueDialogAnswer(TDialogAnswer().Do([&](TCustomForm*) {
      hb->Key(K.Key);
      Pump();
    }));
    AnswerButton(mrOk);  // a second message, should one follow
    hb->MouseMove(S.x, S.y);
    Pump();
    hb->Click(S.x, S.y);
    Pump();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Invalid Date."});
    EXPECT_EQ(PendingDialogAnswers(), 1) << "the key did not close the message, or another followed";
    ClearDialogAnswers();
    ASSERT_TRUE(E()->IsEditing()) << "the editor keeps the text";
    EXPECT_EQ(DC()->GetFocusedRowIndex(), 0);
    EXPECT_EQ(E()->EditItem(), View->Columns(bkDate));
    auto* Ed = static_cast<TuxCustomTextEdit*>(E()->Editor());
    EXPECT_EQ(AnsiToUtf8(Ed->Text()), "5");
    // the keys are the editor's again (the refused text is there to type over)
    TypeKeys("6");
    EXPECT_NE(AnsiToUtf8(Ed->Text()).find('6'), std::string::npos) << AnsiToUtf8(Ed->Text());
    GiveUp();
    EXPECT_EQ(Db->Dump(), Before);
  }
}

// A value picked in a column's filter pop-up while a date cell holds a text
// that is no date: the pick is refused with the date editor's message, as a
// click elsewhere is; the program lives on, the editor keeps the text, and
// the filter stays as it was until the edit is given up, when the same pick
// filters the rows.
class DBValuesFilterTest : public DBValuesTest {
 protected:
  TPoint FindHit(const std::function<bool(TuxCustomGridHitTest*)>& Test) { return FindViewHit(View, Test, 2); }
  void ClickScreen(const TPoint& S) {
    hb->AdvanceClock(2000);
    hb->MouseMove(S.x, S.y);
    Pump();
    hb->Click(S.x, S.y);
    Pump();
  }
  TuxGridFilterPopup* FilterPopup() {
    return C()->HasFilterPopup() ? static_cast<TuxGridFilterPopup*>(static_cast<TObject*>(C()->FilterPopup()))
                                 : nullptr;
  }
  // Opens the author column's filter pop-up by its header button.
  TuxGridFilterPopup* OpenAuthorFilter() {
    const TPoint Button = FindHit([this](TuxCustomGridHitTest* H) {
      auto* B = dynamic_cast<TuxGridColumnHeaderFilterButtonHitTest*>(H);
      return B && B->Column == View->Columns(bkAuthor);
    });
    if (Button.x < 0) return nullptr;
    ClickScreen(View->Site()->ClientToScreen(Button));
    TuxGridFilterPopup* P = FilterPopup();
    return P && P->Visible() ? P : nullptr;
  }
  // Clicks the line of the open pop-up that reads the author Utf8.
  void PickLine(TuxGridFilterPopup* P, const char* Utf8) {
    int Line = -1;
    for (int I = 0; I < P->ListBox()->Items()->Count(); ++I)
      if (P->ListBox()->Items()->Strings(I) == Utf8ToAnsi(Utf8)) Line = I;
    ASSERT_GE(Line, 0) << Utf8;
    const TRect R = P->ListBox()->ItemRect(Line);
    ClickScreen(P->ListBox()->ClientToScreen(TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}));
  }
  std::vector<int> ShownIds() {
    std::vector<int> R;
    for (int Row = 0; Row < DC()->GetRowCount(); ++Row)
      R.push_back(DC()->GetValue(DC()->GetRowInfo(Row).RecordIndex, bkId).AsInteger());
    return R;
  }
};

TEST_F(DBValuesFilterTest, FilterPickedWhileADateCellHoldsNoDateIsRefusedWithTheDateMessage) {
  const struct {
    const char* Name;
    const char* Before;  // the author filtered on before the edit, or none
    std::vector<int> Ids;  // the rows shown before the edit
  } Cases[] = {{"no filter before", nullptr, {1, 2, 3, 4}}, {"another author filtered before", "施耐庵", {2}}};
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    TearDown();
    SetUp();
    Open();
    const TSqlRows Before = Db->Dump();
    if (K.Before) {
      TuxGridFilterPopup* P = OpenAuthorFilter();
      ASSERT_NE(P, nullptr);
      PickLine(P, K.Before);
    }
    ASSERT_EQ(ShownIds(), K.Ids);
    const bool WasActive = DC()->Filter()->Active();
    const AnsiString WasText = DC()->Filter()->FilterText();
    ClearDialogLog();
    StartTyping(0, bkDate);
    TypeKeys("42");

    // The press on the header's button is refused by the editor as any
    // click elsewhere is; the pop-up opens all the same.
    AnswerButton(mrOk);
    TuxGridFilterPopup* P = OpenAuthorFilter();
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Invalid Date."});
    ClearDialogLog();
    AnswerButton(mrOk);
    PickLine(P, "曹雪芹");
    EXPECT_EQ(PendingDialogAnswers(), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Invalid Date."});
    EXPECT_FALSE(P->Visible());
    ASSERT_TRUE(E()->IsEditing()) << "the editor keeps the text";
    EXPECT_EQ(AnsiToUtf8(E()->Editor()->Text()), "42");
    EXPECT_EQ(DC()->Filter()->Active(), WasActive) << "the filter stays as it was";
    EXPECT_EQ(DC()->Filter()->FilterText(), WasText);
    EXPECT_EQ(ShownIds(), K.Ids);

    // The pop-up opens again; once the edit is given up, the pick filters.
    GiveUp();
    ClearDialogLog();
    P = OpenAuthorFilter();
    ASSERT_NE(P, nullptr) << "the pop-up opens again";
    PickLine(P, "曹雪芹");
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(DC()->Filter()->Active());
    EXPECT_EQ(ShownIds(), std::vector<int>{1});
    EXPECT_EQ(Db->Dump(), Before);
  }
}

// The same for a recent filter picked from the filter bar's drop-down.
TEST_F(DBValuesFilterTest, RecentFilterPickedWhileADateCellHoldsNoDateIsRefusedWithTheDateMessage) {
  Open();
  for (const char* Author : {"曹雪芹", "施耐庵"}) {
    TuxGridFilterPopup* P = OpenAuthorFilter();
    ASSERT_NE(P, nullptr);
    PickLine(P, Author);
  }
  ASSERT_EQ(ShownIds(), std::vector<int>{2});
  const AnsiString WasText = DC()->Filter()->FilterText();
  const TSqlRows Before = Db->Dump();
  const TPoint DropDown = FindHit([](TuxCustomGridHitTest* H) { return H->GetHitTestCode() == 104; });
  ASSERT_GE(DropDown.x, 0);
  auto OpenRecent = [&]() -> TuxGridFilterMRUItemsPopup* {
    ClickScreen(View->Site()->ClientToScreen(DropDown));
    auto* R = C()->HasFilterMRUItemsPopup()
                  ? static_cast<TuxGridFilterMRUItemsPopup*>(static_cast<TObject*>(C()->FilterMRUItemsPopup()))
                  : nullptr;
    return R && R->Visible() && R->ListBox()->Items()->Count() == 1 ? R : nullptr;
  };
  auto PickFirst = [&](TuxGridFilterMRUItemsPopup* R) {
    const TRect L = R->ListBox()->ItemRect(0);
    ClickScreen(R->ListBox()->ClientToScreen(TPoint{(L.left + L.right) / 2, (L.top + L.bottom) / 2}));
  };
  StartTyping(0, bkDate);
  TypeKeys("42");
  ClearDialogLog();
  AnswerButton(mrOk);
  TuxGridFilterMRUItemsPopup* R = OpenRecent();
  ASSERT_NE(R, nullptr);
  ClearDialogLog();
  AnswerButton(mrOk);
  PickFirst(R);
  EXPECT_EQ(PendingDialogAnswers(), 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Invalid Date."});
  ASSERT_TRUE(E()->IsEditing()) << "the editor keeps the text";
  EXPECT_EQ(AnsiToUtf8(E()->Editor()->Text()), "42");
  EXPECT_TRUE(DC()->Filter()->Active()) << "the filter stays as it was";
  EXPECT_EQ(DC()->Filter()->FilterText(), WasText);
  EXPECT_EQ(ShownIds(), std::vector<int>{2});

  GiveUp();
  ClearDialogLog();
  R = OpenRecent();
  ASSERT_NE(R, nullptr) << "the list opens again";
  PickFirst(R);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(ShownIds(), std::vector<int>{1});
  EXPECT_EQ(Db->Dump(), Before);
}
