// The desktop walk's oracles over the book form: what the grid shows against
// what the file holds, and text typed for one record found in another.
#include <gtest/gtest.h>

#include "explore/formrecords.h"

namespace {

// A file of two categories, two books and one chapter with two sections.
TExpFileTables SmallFile() {
  // Everything is held as text: F[table][record id][column]. The record's key is repeated in its
  // own id column, so the two have to be changed together.
  TExpFileTables F;
  F["分类表"]["1"] = {{"id", "1"}, {"名称", "小说"}};
  F["分类表"]["2"] = {{"id", "2"}, {"名称", "散文"}};
  // The values are stored in a form the grid does not show: 2000-02-07 appears as 2000-2-7, 1234.5
  // as ￥1,234.50, 1 as True, and category 2 as its name 散文. A plain comparison of text would fail
  // on each of them.
  F["书"]["1"] = {{"id", "1"}, {"标题", "春之歌"}, {"日期", "2000-02-07"}, {"价格", "1234.5"}, {"已读", "1"}, {"分类", "2"}};
  // The empty date and category stand in the grid's lines as %, which keeps every column in its
  // place.
  F["书"]["2"] = {{"id", "2"}, {"标题", "秋之歌"}, {"日期", ""}, {"价格", "0.05"}, {"已读", "0"}, {"分类", ""}};
  F["章"]["5"] = {{"id", "5"}, {"书id", "1"}, {"序号", "1"}, {"章名", "第1章"}};
  // Both sections point to chapter 5 through 章id, so a level limited to chapter 5 must show two
  // records and one limited to chapter 6 none.
  F["节"]["8"] = {{"id", "8"}, {"章id", "5"}, {"序号", "1"}, {"节名", "第1节"}};
  F["节"]["9"] = {{"id", "9"}, {"章id", "5"}, {"序号", "2"}, {"节名", "第2节"}};
  return F;
}

// The v line gives the table, the parent's column and key (- - for none, 章id 5 for a chapter's
// sections), 1 when a filter is on, and the id of the record being edited or -. The c line gives
// each column as name:kind; a lookup adds the table, its key column and the column shown.
const std::vector<std::string> kBooksColumns = {
    "v 书 - - 0 -", "c 标题:text 日期:date 价格:currency 已读:check 分类:lookup/分类表/id/名称"};

}  // namespace

// Each case: the probe's lines for the levels shown, and a piece of the
// violation expected ("" for none).
TEST(BookFormOracles, TheGridIsComparedWithTheFileAsItsColumnsShowValues) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Lines;
    std::string Expected;
  };
  // Puts the two heading lines before the rows. Cases that need another v line write it out and
  // take only the column line from kBooksColumns.
  auto Books = [](std::vector<std::string> Rows) {
    std::vector<std::string> L = kBooksColumns;
    L.insert(L.end(), Rows.begin(), Rows.end());
    return L;
  };
  // Each faulty case departs from the file in one thing only, because the loop below accepts
  // exactly one violation. Values in an r line follow the order of the c line.
  const std::vector<TCase> Cases = {
      {"every value as its column shows it",
       Books({"r 1 春之歌 2000-2-7 ￥1,234.50 True 散文", "r 2 秋之歌 % ￥0.05 False %"}), ""},
      {"an amount read wrong", Books({"r 1 春之歌 2000-2-7 ￥1.23 True 散文", "r 2 秋之歌 % ￥0.05 False %"}),
       "record 1 shows 价格"},
      {"a date a day off", Books({"r 1 春之歌 2000-2-8 ￥1,234.50 True 散文", "r 2 秋之歌 % ￥0.05 False %"}),
       "record 1 shows 日期"},
      {"a box not as the file has it",
       Books({"r 1 春之歌 2000-2-7 ￥1,234.50 False 散文", "r 2 秋之歌 % ￥0.05 False %"}), "record 1 shows 已读"},
      {"a lookup showing another row's name",
       Books({"r 1 春之歌 2000-2-7 ￥1,234.50 True 小说", "r 2 秋之歌 % ￥0.05 False %"}), "record 1 shows 分类"},
      {"a book left out", Books({"r 1 春之歌 2000-2-7 ￥1,234.50 True 散文"}), "(not shown: 2)"},
      {"a book the file does not hold",
       Books({"r 1 春之歌 2000-2-7 ￥1,234.50 True 散文", "r 2 秋之歌 % ￥0.05 False %", "r 3 x % % False %"}),
       "(not in the file: 3)"},
      {"the record being edited shows what is typed",
       {"v 书 - - 0 1", kBooksColumns[1], "r 1 正在输入 2000-2-7 ￥1,234.50 True 散文", "r 2 秋之歌 % ￥0.05 False %"},
       ""},
      {"a filter hides a book", {"v 书 - - 1 -", kBooksColumns[1], "r 2 秋之歌 % ￥0.05 False %"}, ""},
      {"a new record being inserted", Books({"r 1 春之歌 2000-2-7 ￥1,234.50 True 散文", "r 2 秋之歌 % ￥0.05 False %",
                                            "r new % % % False %"}),
       ""},
      {"a chapter's sections all shown", {"v 节 章id 5 0 -", "c 序号:text 节名:text", "r 8 1 第1节", "r 9 2 第2节"}, ""},
      {"a chapter's sections not shown", {"v 节 章id 5 0 -", "c 序号:text 节名:text"},
       "节 under 章id 5: shows 0 records where the file holds 2"},
      {"another chapter's section shown", {"v 节 章id 6 0 -", "c 序号:text 节名:text", "r 8 1 第1节"},
       "(not in the file: 8)"},
  };
  for (const TCase& C : Cases) {
    const std::vector<std::string> Seen = ExpShownUnlikeFile(ExpParseShownLevels(C.Lines), SmallFile());
    if (C.Expected.empty()) {
      EXPECT_TRUE(Seen.empty()) << C.Name << ": " << (Seen.empty() ? "" : Seen[0]);
    } else {
      // ASSERT rather than EXPECT, since Seen[0] is read next and would not exist in an empty
      // result.
      ASSERT_EQ(Seen.size(), 1u) << C.Name;
      EXPECT_NE(Seen[0].find(C.Expected), std::string::npos) << C.Name << ": " << Seen[0];
    }
  }
}

// Each case: what was typed for which record, a change of the file after it,
// and a piece of the violation expected ("" for none).
TEST(BookFormOracles, TextTypedForOneRecordIsFoundInAnother) {
  struct TCase {
    const char* Name;
    // Written as table/id, as table/new for a record that has no id yet, or as - when no record
    // had the focus.
    const char* Record;
    // Words are parted by spaces and looked for one by one: of "nihao 你好", either the letters or
    // the composed text alone is enough for a violation.
    const char* Typed;
    const char* Table;
    const char* Key;
    const char* Column;
    const char* Value;
    std::string Expected;
  };
  const std::vector<TCase> Cases = {
      {"a composition carried to another book", "书/1", "nihao 你好", "书", "2", "标题", "你好",
       "\"你好\" typed for 书/1 is in 书 2's 标题"},
      {"the pinyin's letters committed in a chapter", "书/1", "nihao 你好", "章", "5", "章名", "nihao ",
       "\"nihao\" typed for 书/1 is in 章 5's 章名"},
      {"typed into its own book", "书/1", "nihao 你好", "书", "1", "标题", "春之歌你好", ""},
      {"a new chapter takes what was typed into the new record", "章/new", "xiaoshuo 小说", "章", "6", "章名", "小说",
       ""},
      {"a chapter there before does not", "章/new", "xiaoshuo 小说", "章", "5", "章名", "小说", "is in 章 5's 章名"},
      {"a word the cell held before", "书/2", "春之歌", "书", "1", "标题", "春之歌二", ""},
      {"numbers and single letters are no words", "书/1", "42 x 1,234.5", "书", "2", "价格", "1234.5", ""},
      {"typed with no record focused", "-", "abc", "书", "2", "标题", "abc", "\"abc\" typed for - is in 书 2's 标题"},
  };
  for (const TCase& C : Cases) {
    TExpFileTables F = SmallFile();
    TExpTypedTexts T;
    // The order matters: Start gets the file before the edit, Check the file after it. Book 1's
    // title going from 春之歌 to 春之歌二 is no violation only because the word was there at Start.
    T.Start(F);
    T.Typed(C.Record, C.Typed);
    auto& Row = F[C.Table][C.Key];
    // Only chapter 6 is missing from SmallFile, so a row just created by the lookup above is
    // filled with a chapter's columns. A case adding a record to another table would need other
    // columns here.
    if (Row.empty()) Row = {{"id", C.Key}, {"书id", "1"}, {"序号", "2"}, {"章名", ""}};
    Row[C.Column] = C.Value;
    const std::vector<std::string> Seen = T.Check(F);
    if (C.Expected.empty()) {
      EXPECT_TRUE(Seen.empty()) << C.Name << ": " << (Seen.empty() ? "" : Seen[0]);
    } else {
      ASSERT_EQ(Seen.size(), 1u) << C.Name;
      EXPECT_NE(Seen[0].find(C.Expected), std::string::npos) << C.Name << ": " << Seen[0];
    }
  }
}

// A gain is told once: the cell that took another record's word is not
// told again when another cell of its row changes.
TEST(BookFormOracles, ACellsGainOfAnotherRecordsWordIsToldOnce) {
  TExpFileTables F = SmallFile();
  TExpTypedTexts T;
  T.Start(F);
  T.Typed("书/1", "nihao 你好");
  F["书"]["2"]["标题"] = "你好";
  EXPECT_EQ(T.Check(F).size(), 1u);
  // The title still holds 你好 while the price goes from 0.05 to 3, so a check that looked at whole
  // changed rows would tell the word a second time.
  F["书"]["2"]["价格"] = "3";
  EXPECT_TRUE(T.Check(F).empty()) << "the cell's gain was told once; another column's change is no new gain";
}
