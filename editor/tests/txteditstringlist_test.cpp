#include "editor/txteditstringlist.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

// Records the list's events as text.
struct Events : TObject {
  std::vector<std::string> log;
  void Attach(TTxtEditStringList& l) {
    l.OnChange = TNotifyEvent(this, &Events::Change);
    l.OnChanging = TNotifyEvent(this, &Events::Changing);
    l.OnLinesCleared = TNotifyEvent(this, &Events::Cleared);
    l.OnLinesInserted = TTxtStringListChangeEvent(this, &Events::Inserted);
    l.OnLinesDeleted = TTxtStringListChangeEvent(this, &Events::Deleted);
    l.OnLinesReplaced = TTxtStringListChangeEvent(this, &Events::Replaced);
  }
  void Change(TObject*) { log.push_back("change"); }
  void Changing(TObject*) { log.push_back("changing"); }
  void Cleared(TObject*) { log.push_back("cleared"); }
  void Inserted(TObject*, int i, int n) { log.push_back("ins " + std::to_string(i) + "," + std::to_string(n)); }
  void Deleted(TObject*, int i, int n) { log.push_back("del " + std::to_string(i) + "," + std::to_string(n)); }
  void Replaced(TObject*, int i, int n) { log.push_back("rep " + std::to_string(i) + "," + std::to_string(n)); }
};

std::vector<std::string> Lines(TTxtEditStringList& l) {
  std::vector<std::string> r;
  for (int i = 0; i < l.Count(); ++i) r.push_back(l[i]);
  return r;
}

TEST(TxtEditStringList, LoadKeepsTheLineBreakStyle) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
    TTxtLineBreakStyle style;
    bool roundTrip;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b", ""}, lbCrLf, true},
      {"a\nb", {"a", "b"}, lbLf, true},
      {"a\rb", {"a", "b"}, lbCr, true},
      {"a\r\nb\nc", {"a", "b", "c"}, lbCrLf, false},  // mixed
      {"", {}, lbCrLf, true},
      {"\r\n", {"", ""}, lbCrLf, true},
      {"\xD6\xD0\xCE\xC4\n\xBD\xDA\xB5\xE3\n", {"\xD6\xD0\xCE\xC4", "\xBD\xDA\xB5\xE3", ""}, lbLf, true},
      {"x", {"x"}, lbCrLf, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    TTxtEditStringList l;
    l.LineBreakStyle = lbCr;  // overwritten by loading
    TStringStream in(c.bytes);
    in.SetPosition(1 < c.bytes.size() ? 1 : 0);  // loading starts at 0 whatever the position
    l.LoadFromStream(&in);
    EXPECT_EQ(Lines(l), c.lines);
    EXPECT_EQ(l.LineBreakStyle, c.style);
    TStringStream out;
    l.SaveToStream(&out);
    if (c.roundTrip) {
      EXPECT_EQ(out.DataString(), c.bytes);
    }
  }
}

// A list holds a stored text exactly when loading that text would give its
// very lines and break style: a line cut short or running on, a break more
// or less at the end, another break style, or a line that holds a break of
// its own (which loads as two) all tell it apart.
TEST(TxtEditStringList, HoldsTheStreamTextItWouldLoadAndNoOther) {
  const std::string cjk = "\xD6\xD0\xCE\xC4";
  const struct {
    std::vector<std::string> lines;
    TTxtLineBreakStyle style;
    std::string data;
    bool holds;
  } cases[] = {
      {{"ab", "c"}, lbCrLf, "ab\r\nc", true},
      {{"ab", "c", ""}, lbCrLf, "ab\r\nc\r\n", true},
      {{"ab", "c"}, lbCrLf, "ab\r\nc\r\n", false},  // a break more
      {{"ab", "c", ""}, lbCrLf, "ab\r\nc", false},    // a break less
      {{"ab", "c"}, lbCrLf, "ab\nc", false},           // another style
      {{"ab", "c"}, lbLf, "ab\nc", true},
      {{"ab", "c"}, lbCr, "ab\rc", true},
      {{"ab", "c"}, lbCrLf, "a\r\nc", false},          // a line cut short
      {{"ab", "c"}, lbCrLf, "abx\r\nc", false},        // one running on
      {{"ab", "c"}, lbCrLf, "ab\r\ncd", false},        // the last running on
      {{"ab", "c"}, lbCrLf, "ab\r\n", false},
      {{"ab", "c"}, lbCrLf, "ab", false},
      {{"ab"}, lbCrLf, "ab\r\nc", false},              // a line more in the text
      {{"a\rb"}, lbCrLf, "a\rb", false},               // loads as two lines
      {{"a\nb", "c"}, lbCrLf, "a\nb\r\nc", false},
      {{"", ""}, lbCrLf, "\r\n", true},
      {{""}, lbCrLf, "", true},
      {{cjk, cjk + "x"}, lbCrLf, cjk + "\r\n" + cjk + "x", true},
      {{cjk, cjk}, lbCrLf, cjk + "\r\n" + cjk.substr(0, 3), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    TTxtEditStringList l;
    for (const auto& line : c.lines) l.Add(line);
    ASSERT_EQ(Lines(l), c.lines);
    l.LineBreakStyle = c.style;
    EXPECT_EQ(l.HoldsStreamText(c.data), c.holds);
    // what loading the text gives (the empty text loads as no line, which
    // one empty line stands for)
    TTxtEditStringList loaded;
    TStringStream in(c.data);
    loaded.LoadFromStream(&in);
    if (c.holds && !c.data.empty()) {
      EXPECT_EQ(Lines(loaded), c.lines);
      EXPECT_EQ(loaded.LineBreakStyle, c.style);
    }
  }
}

TEST(TxtEditStringList, TextAssignmentAddsNoTrailingLine) {
  TTxtEditStringList l;
  l.SetText("a\r\nb\r\n");
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(l.GetText(), "a\r\nb");
  l.SetText(std::string("a\nb\rc\0d", 7));
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"a", "b", "c"}));
  l.SetText("");
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(l.GetText(), "");
}

TEST(TxtEditStringList, EventsOfEachOperation) {
  TTxtEditStringList l;
  Events ev;
  ev.Attach(l);
  l.Put(0, "a");  // Put at Count appends
  l.Insert(0, "b");
  l.Put(1, "c");
  l.InsertEmptyLines(1, 2);
  l.InsertEmptyLines(1, 0);
  l.RemoveLines(2, 10);
  l.Exchange(0, 1);  // no line event
  l.Delete(0);
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"b"}));
  EXPECT_EQ(ev.log, (std::vector<std::string>{
                        "changing", "ins 0,1", "change", "changing", "ins 0,1", "change", "changing", "rep 1,1",
                        "change", "changing", "ins 1,2", "change", "changing", "del 2,2", "change", "changing",
                        "change", "changing", "del 0,1", "change"}));
  ev.log.clear();
  l.BeginUpdate();
  l.Add("x");
  l.Clear();
  l.EndUpdate();
  EXPECT_EQ(ev.log, (std::vector<std::string>{"changing", "ins 1,1", "cleared", "change"}));
  ev.log.clear();
  l.Clear();  // empty: nothing to report
  EXPECT_TRUE(ev.log.empty());

  TStringList src;
  src.Add("p");
  src.Add("q");
  l.AddStrings(&src);
  EXPECT_EQ(ev.log, (std::vector<std::string>{"changing", "ins 0,2", "change"}));
  EXPECT_EQ(l.Capacity(), 16);
}

// Lines put in at once land between the list's own wherever they go, with one
// notification, and keep the list's lines' state; more new lines than the
// list holds are put in within the room their caller reserved, the list's
// lines taken into it.
TEST(TxtEditStringList, LinesPutInAtOnceLandBetweenTheListsOwn) {
  const struct {
    const char* name;
    int index;
    std::size_t from, fresh;  // the first record to put in, and how many records
  } cases[] = {
      {"many at the start", 0, 1, 6},     {"many after the first line", 1, 1, 6},
      {"many in the middle", 2, 0, 6},    {"many at the end", 3, 1, 6},
      {"many, two records skipped", 1, 2, 7}, {"few at the start", 0, 0, 2},
      {"few in the middle", 2, 1, 3},     {"few at the end", 3, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTxtEditStringList l;
    for (const char* s : {"a", "b", "c"}) l.Add(s);
    l.SetRangeState(1, 42);
    std::vector<TTxtEditStringRec> fresh(c.fresh);
    fresh.reserve(c.fresh + 3);
    std::vector<std::string> want = {"a", "b", "c"};
    for (std::size_t k = 0; k < c.fresh; ++k) fresh[k].Text = "n" + std::to_string(k);
    for (std::size_t k = c.fresh; k-- > c.from;) want.insert(want.begin() + c.index, "n" + std::to_string(k));
    const void* room = fresh.data();
    const bool many = c.fresh - c.from > 3;
    Events ev;
    ev.Attach(l);
    l.InsertTexts(c.index, std::move(fresh), c.from);
    EXPECT_EQ(Lines(l), want);
    const int n = int(c.fresh - c.from);
    EXPECT_EQ(ev.log, (std::vector<std::string>{"changing", "ins " + std::to_string(c.index) + "," + std::to_string(n),
                                                "change"}));
    const int b = c.index <= 1 ? 1 + n : 1;  // where "b" went
    EXPECT_EQ(l.GetRangeState(b), 42) << "the list's lines keep their state";
    EXPECT_EQ(l.GetRangeState(c.index), -1) << "a new line comes unscanned";
    if (many) {
      EXPECT_EQ(&l.Record(0), room) << "the list grew instead of taking the room reserved";
    }
  }
}

TEST(TxtEditStringList, IndexErrorsLeaveTheListUnchanged) {
  TTxtEditStringList l;
  l.Add("a");
  EXPECT_EQ(l.Get(-1), "");
  EXPECT_EQ(l.Get(1), "");
  EXPECT_EQ(l.GetObject(5), nullptr);
  EXPECT_EQ(l.GetRangeState(7), 0);
  EXPECT_EQ(l.ExpandedLine(3), "");
  EXPECT_EQ(l.ExpandedLineWidth(3), 0);
  const struct {
    const char* what;
    std::function<void()> op;
    int index;
  } cases[] = {
      {"delete", [&] { l.Delete(1); }, 1},
      {"put", [&] { l.Put(2, "x"); }, 2},
      {"putobject", [&] { l.PutObject(1, nullptr); }, 1},
      {"insert", [&] { l.Insert(2, "x"); }, 2},
      {"insertempty", [&] { l.InsertEmptyLines(-1, 1); }, -1},
      {"remove", [&] { l.RemoveLines(1, 1); }, 1},
      {"exchange", [&] { l.Exchange(0, 1); }, 1},
      {"range", [&] { l.SetRangeState(1, 0); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.op();
      ADD_FAILURE();
    } catch (const ETxtEditStringList& e) {
      EXPECT_EQ(e.Message, "Invalid stringlist index " + std::to_string(c.index));
    }
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"a"}));
  }
  try {
    l.SetCapacity(0);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message, "Stringlist capacity cannot be smaller than count");
  }
}

TEST(TxtEditStringList, PerLineStateAndTabExpansion) {
  TTxtEditStringList l;
  l.Add("\tx");
  l.Add("abcdef");
  EXPECT_EQ(l.Record(0).RangeState, -1);
  EXPECT_EQ(l.Record(0).Flags, lfWidthStale);
  l.SetRangeState(0, 42);
  l.Put(0, "\tx");
  EXPECT_EQ(l.GetRangeState(0), 42);  // kept across a replacement
  EXPECT_EQ(l.ExpandedLine(0), std::string(8, '\t') + "x");
  EXPECT_EQ(l.ExpandedLineWidth(0), 9);
  EXPECT_EQ(l.Record(0).Flags, lfTabsPresent);
  EXPECT_EQ(l.LongestLineWidth(), 9);
  l.SetTabWidth(4);
  EXPECT_EQ(l.ExpandedLine(0), "\t\t\t\tx");
  EXPECT_EQ(l.ExpandedLineWidth(0), 5);
  EXPECT_EQ(l.LongestLineWidth(), 6);
  l.SetTabWidth(1);
  EXPECT_EQ(l.ExpandedLine(0), " x");
  l.SetTabWidth(3);
  EXPECT_EQ(l.ExpandedLine(0), "\t\t\tx");
  EXPECT_EQ(l.ExpandedLine(1), "abcdef");
  EXPECT_EQ(l.Record(1).Flags, lfTabsAbsent);
  TTxtEditStringList empty;
  EXPECT_EQ(empty.LongestLineWidth(), 0);
}

// Reads the widest line on every insertion, as the editor does for its
// horizontal scroll range.
struct WidthWatcher : TObject {
  TTxtEditStringList* list = nullptr;
  int width = -1;
  void Inserted(TObject*, int, int) { width = list->LongestLineWidth(); }
};

TEST(TxtEditStringList, LongestLineFollowsAddedAndInsertedLines) {
  TTxtEditStringList l;
  l.Add("ab");
  EXPECT_EQ(l.LongestLineWidth(), 2);
  l.Add("abcdef");
  EXPECT_EQ(l.LongestLineWidth(), 6);
  l.Insert(0, "abcdefghij");
  EXPECT_EQ(l.LongestLineWidth(), 10);
  l.InsertObject(3, "\t\t", nullptr);  // two tabs: 16 wide
  EXPECT_EQ(l.LongestLineWidth(), 16);
  l.Insert(1, "x");
  EXPECT_EQ(l.LongestLineWidth(), 16);
  l.Delete(4);
  EXPECT_EQ(l.LongestLineWidth(), 10);

  // A handler that asks on every insertion sees each loaded line count.
  WidthWatcher w;
  w.list = &l;
  l.OnLinesInserted = TTxtStringListChangeEvent(&w, &WidthWatcher::Inserted);
  TStringStream in("a\r\nabc\r\n" + std::string(30, 'x') + "\r\nab");
  l.LoadFromStream(&in);
  EXPECT_EQ(w.width, 30);
  l.SetText("ab\r\nabcd");
  EXPECT_EQ(w.width, 4);
  l.Add(std::string(12, 'y'));
  EXPECT_EQ(w.width, 12);
}

TEST(TxtEditStringList, SaveToFileUsesTheStyle) {
  TTxtEditStringList l;
  TStringStream in("\xD6\xD0\n\xCE\xC4\n");
  l.LoadFromStream(&in);
  std::string name = ::testing::TempDir() + "/pv_linestore.txt";
  l.SaveToFile(name);
  std::ifstream f(name, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "\xD6\xD0\n\xCE\xC4\n");
  TTxtEditStringList back;
  back.LoadFromFile(name);
  EXPECT_EQ(Lines(back), Lines(l));
  std::remove(name.c_str());
  EXPECT_THROW(l.SaveToFile("/nonexistent-dir/x.txt"), Exception);
}

TEST(TxtEditStringList, LargeLineWrittenThroughTheFileWriter) {
  TTxtEditStringList l;
  l.Add(std::string(40000, 'x'));
  l.Add("y");
  std::string name = ::testing::TempDir() + "/pv_linestore_big.txt";
  l.SaveToFile(name);
  TTxtEditStringList back;
  back.LoadFromFile(name);
  std::remove(name.c_str());
  EXPECT_EQ(Lines(back), Lines(l));
}

}  // namespace
