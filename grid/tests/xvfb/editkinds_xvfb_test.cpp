// Every kind of cell of a DB table view edited on a desktop with a window
// manager, by mouse and by keys going through the X server, each row posted
// by leaving it and the file read back with SQLite.
#include "grid/tests/xvfb/tableondisplay.h"

namespace {

// A window manager on the display, as a desktop has one (openbox, stopped
// with the test).
class OpenboxOnDisplay {
 public:
  bool Start(std::string* Why) {
    if (!OnPath("openbox") || !OnPath("xprop")) {
      *Why = "openbox or xprop is not installed";
      return false;
    }
    Child C = Spawn({"sh", "-c", "exec openbox --sm-disable >/dev/null 2>&1"});
    if (C.pid <= 0) {
      *Why = "openbox could not be started";
      return false;
    }
    close(C.out);
    Pid = C.pid;
    // it has taken the screen once the root window names its check window
    for (int Try = 0; Try < 200; ++Try) {
      std::string Out;
      RunProcess({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, &Out, 2000);
      if (Out.find("window id") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    *Why = "openbox did not take the display";
    return false;
  }
  ~OpenboxOnDisplay() {
    if (Pid > 0) {
      kill(Pid, SIGTERM);
      Reap(Pid, 3000);
    }
  }

 private:
  pid_t Pid = -1;
};

// A picture of one red pixel, as a bitmap file.
const char* const kRedPixel =
    "X'424D3A000000000000003600000028000000010000000100000001001800000000000400000000000000000000000000000000000000"
    "0000FF00'";
const char* const kKindNames[] = {"林黛玉", "贾宝玉", "薛宝钗", "王熙凤", "史湘云", "妙玉"};
constexpr int kKindRows = 16;
enum { kId, kTitle, kWords, kWeight, kPrice, kDay, kAt, kDone, kPerson, kNotes, kPic, kWho, kKinds };

// Each row of the kinds table as fields.
std::vector<std::vector<std::string>> KindRows(const fs::path& File) {
  std::vector<std::vector<std::string>> Rows;
  for (const std::string& Line :
       Query(File, "SELECT id || '|' || title || '|' || words || '|' || weight || '|' || price || '|' || day || '|' || "
                   "at || '|' || done || '|' || person || '|' || notes || '|' || "
                   "COALESCE(length(pic) || ':' || hex(substr(pic, 1, 2)), 'null') FROM kinds ORDER BY id")) {
    std::vector<std::string> Row;
    std::size_t From = 0;
    for (std::size_t Bar; (Bar = Line.find('|', From)) != std::string::npos; From = Bar + 1)
      Row.push_back(Line.substr(From, Bar - From));
    Row.push_back(Line.substr(From));
    Rows.push_back(Row);
  }
  return Rows;
}

// A story's table with a column of each kind and a table of people the
// person column looks up, on a desktop with a window manager: each kind is
// edited by mouse or by keys in its own row, the row left by a click on the
// next one, and the file read back: exactly the edited fields changed, and
// the lookup stored the key of the name picked.
TEST_F(DBTableOnDisplay, EveryKindOfCellEditedByMouseAndKeys) {
  OpenboxOnDisplay Wm;
  std::string Why;
  if (!Wm.Start(&Why)) GTEST_SKIP() << Why;
  {
    std::string Sql =
        "CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT(10));"
        "CREATE TABLE kinds (id INTEGER PRIMARY KEY, title TEXT(30), words INTEGER, weight FLOAT, price CURRENCY, "
        "day DATE, at TIME, done BOOLEAN, person INTEGER, notes MEMO, pic IMAGE);";
    for (int I = 0; I < 6; ++I)
      Sql += "INSERT INTO people VALUES (" + std::to_string(I + 1) + ", '" + kKindNames[I] + "');";
    for (int I = 1; I <= kKindRows; ++I)
      Sql += "INSERT INTO kinds VALUES (" + std::to_string(I) + ", 't" + std::to_string(I) + "', " +
             std::to_string(100 + I) + ", " + std::to_string(I) + ".5, " + std::to_string(I) + ".25, " +
             std::to_string(43831 + I) + ", 0." + std::to_string(I % 10) + ", 0, " + std::to_string(1 + I % 6) +
             ", 'm" + std::to_string(I) + "', " + (I == 14 ? kRedPixel : "NULL") + ");";
    sqlite3* Db = nullptr;
    ASSERT_EQ(sqlite3_open(File.c_str(), &Db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(Db, Sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(Db);
    sqlite3_close(Db);
  }
  const auto Before = KindRows(File);
  ASSERT_EQ(Before.size(), std::size_t(kKindRows));

  // The form: a DB table view on the kinds, the person column a lookup
  // combo box over the people, the picture column an image.
  Connect();
  auto* People = NewObject<TADOTable>(Conn);
  People->SetConnection(Conn);
  People->SetTableName("people");
  People->Open();
  auto* PeopleSource = NewObject<TDataSource>(Conn);
  PeopleSource->SetDataSet(People);
  // the table's fields, and the person's name looked up as a field of its own
  OpenTable("kinds", 1000, [&] {
    auto Add = [&](TField* F, const char* Name, int Size = 0) {
      F->SetFieldName(Name);
      if (Size) F->SetSize(Size);
      F->SetDataSet(Table);
      return F;
    };
    Add(NewObject<TIntegerField>(Form), "id");
    Add(NewObject<TStringField>(Form), "title", 30);
    Add(NewObject<TIntegerField>(Form), "words");
    Add(NewObject<TFloatField>(Form), "weight");
    Add(NewObject<TCurrencyField>(Form), "price");
    Add(NewObject<TDateField>(Form), "day");
    Add(NewObject<TTimeField>(Form), "at");
    Add(NewObject<TBooleanField>(Form), "done");
    Add(NewObject<TIntegerField>(Form), "person");
    Add(NewObject<TMemoField>(Form), "notes");
    Add(NewObject<TGraphicField>(Form), "pic");
    TField* Who = Add(NewObject<TStringField>(Form), "who", 10);
    Who->SetFieldKind(fkLookup);
    Who->SetLookupDataSet(People);
    Who->KeyFields = "person";
    Who->LookupKeyFields = "id";
    Who->LookupResultField = "name";
  });
  ASSERT_EQ(View->ColumnCount(), kKinds);
  std::vector<TuxGridColumn*> K;
  for (int I = 0; I < kKinds; ++I) {
    K.push_back(View->Columns(I));
    K.back()->SetWidth(I == kId ? 40 : 80);
  }
  K[kPerson]->SetPropertiesClassName("TuxLookupComboBoxProperties");
  auto* L = dynamic_cast<TuxLookupComboBoxProperties*>(K[kPerson]->GetProperties());
  L->SetListSource(PeopleSource);
  L->SetKeyFieldNames("id");
  L->SetListFieldNames("name");
  K[kPic]->SetPropertiesClassName("TuxImageProperties");
  ShowForm();

  RunHand([&] {
    ASSERT_TRUE(WaitFor([&] { return DC()->GetRowCount() == kKindRows; }));
    auto Editing = [&] { return C()->EditingController()->IsEditing(); };
    auto Editor = [&] { return C()->EditingController()->Editor(); };
    // a click in a cell focuses its row and opens its editor
    auto OpenCell = [&](int Row, int Col) {
      const TPoint P = FindCell(Row, K[Col]);
      ASSERT_TRUE(Found(P)) << "no cell " << Row << "," << Col;
      ClickAt(P);
      ASSERT_TRUE(WaitFor([&] { return DC()->GetFocusedRowIndex() == Row && Editing() && C()->EditingController()->EditItem() == K[Col]; }))
          << "no editor in cell " << Row << "," << Col;
    };
    // the editor's text selected and typed over: Chinese a character at a
    // time until each arrives, other text as it is (the date and time
    // editors put in their own separators as the digits come)
    auto TypeOver = [&](const std::string& Utf8) {
      Key("End");
      Key("shift+Home");
      if (CodePoints(Utf8) != int(Utf8.size())) return TypeIntoEditor(Utf8);
      Xdo({"type", "--delay", "60", Utf8});
      Settle();
    };
    // the screen point of a rectangle's middle in a control (main thread)
    auto Middle = [](TControl* Ctl, const TRect& R) { return Ctl->ClientToScreen({(R.left + R.right) / 2, (R.top + R.bottom) / 2}); };
    auto DropDownButton = [&] {
      ASSERT_TRUE(WaitFor([&] { return Editing(); }));
      ClickAt(Queue.Call([&] { return Middle(Editor(), Editor()->GetViewInfo()->ButtonsInfo.at(0)->Bounds); }));
    };
    // the row is left by a click on the next row's first cell, which posts it
    auto Leave = [&](int Row) {
      const TPoint P = FindCell(Row + 1, K[kId]);
      ASSERT_TRUE(Found(P));
      ClickAt(P);
      ASSERT_TRUE(WaitFor([&] { return DC()->GetFocusedRowIndex() == Row + 1; })) << "row " << Row << " not left";
    };

    // ---- typed kinds: a click in the cell, the text typed over ----
    const struct {
      int Col;
      const char* Typed;
    } Typed[] = {{kTitle, "宝玉改名"}, {kWords, "4321"}, {kWeight, "2.75"}, {kPrice, "12.5"}, {kDay, "2024-3-5"}, {kAt, "10:30:15"}};
    int Row = 0;
    for (const auto& T : Typed) {
      OpenCell(Row, T.Col);
      TypeOver(T.Typed);
      Leave(Row);
      ++Row;
    }
    Shot("kinds_typed");

    // ---- the date by mouse: the drop-down button, a day of the calendar
    // three days on ----
    OpenCell(Row, kDay);
    DropDownButton();
    ASSERT_TRUE(WaitFor([&] {
      auto* E = dynamic_cast<TuxCustomDateEdit*>(Editor());
      return E && E->DroppedDown();
    })) << "no calendar";
    const TDateTime Day = 43831 + Row + 1 + 3;
    const TPoint DayPoint = Queue.Call([&] {
      TuxPopupCalendar* Cal = static_cast<TuxCustomDateEdit*>(Editor())->Calendar();
      for (int R = 0; R < 6; ++R)
        for (int Col = 0; Col < 7; ++Col)
          if (Cal->CellDate(R, Col) == Day) return Middle(Cal, Cal->DayCellRect(R, Col));
      return TPoint{-1, -1};
    });
    ASSERT_TRUE(Found(DayPoint)) << "the day is not in the calendar";
    Shot("kinds_calendar");
    ClickAt(DayPoint);
    Leave(Row++);

    // ---- the check box: a click; then, from the cell before it closed
    // by Escape, Right and Space ----
    OpenCell(Row, kDone);
    Leave(Row++);
    OpenCell(Row, kAt);
    Key("Escape");
    ASSERT_TRUE(WaitFor([&] { return !Editing(); }));
    Key("Right");
    ASSERT_TRUE(WaitFor([&] { return C()->FocusedItem() == K[kDone]; }));
    Key("space");
    Leave(Row++);

    // ---- the lookup: a name picked from the list by mouse, then by keys ----
    OpenCell(Row, kPerson);
    DropDownButton();
    auto List = [&] {
      auto* E = dynamic_cast<TuxLookupComboBox*>(Editor());
      return E && E->DroppedDown() ? E->GetActiveProperties()->Grid() : nullptr;
    };
    ASSERT_TRUE(WaitFor([&] { return List() != nullptr; })) << "no list";
    Shot("kinds_lookup_list");
    // the screen point of a row of the open list
    auto ListRow = [&](int Index) {
      const TPoint P = Queue.Call([&] {
        TuxCustomLookupGrid* G = List();
        for (int Y = 0; Y < G->ClientHeight(); ++Y) {
          const TuxLookupGridHitTest H = G->HitTest(TPoint{20, Y});
          if (H.Kind == lghtRows && H.RowIndex == Index) return G->ClientToScreen(TPoint{20, Y + 3});
        }
        return TPoint{-1, -1};
      });
      EXPECT_TRUE(Found(P)) << "no list row " << Index;
      return P;
    };
    ClickAt(ListRow(3));
    ASSERT_TRUE(WaitFor([&] { return !List() && EditorText() == "王熙凤"; })) << "the name was not taken";
    Leave(Row++);
    OpenCell(Row, kPerson);
    Key("alt+Down");
    ASSERT_TRUE(WaitFor([&] { return List() != nullptr; })) << "no list";
    Key("Up");
    Key("Return");
    ASSERT_TRUE(WaitFor([&] { return !List(); }));
    Leave(Row++);
    // the lookup field: its list's third name picked, its key stored
    OpenCell(Row, kWho);
    DropDownButton();
    ASSERT_TRUE(WaitFor([&] { return List() != nullptr; })) << "no list";
    ClickAt(ListRow(2));
    ASSERT_TRUE(WaitFor([&] { return !List() && EditorText() == "薛宝钗"; })) << "the name was not taken";
    Leave(Row++);

    // ---- the memo: a click, Ctrl+End, Chinese typed after its text ----
    OpenCell(Row, kNotes);
    Key("ctrl+End");
    TypeIntoEditor("夜读", "m" + std::to_string(Row + 1));
    Leave(Row++);

    // ---- the picture: cut from its row (Ctrl+X), pasted into the next
    // (Shift+Insert) ----
    OpenCell(Row, kPic);
    Key("ctrl+x");
    Leave(Row++);
    OpenCell(Row, kPic);
    Key("shift+Insert");
    Leave(Row++);
    Shot("kinds_done");
  });

  // ---- the file read back ----
  Table->Close();
  EXPECT_EQ(Scalar(File, "PRAGMA integrity_check"), "ok");
  const auto After = KindRows(File);
  ASSERT_EQ(After.size(), Before.size());
  auto Expected = Before;
  const struct {
    int Row, Col;
    std::string Value;
  } Changed[] = {{0, kTitle, "宝玉改名"}, {1, kWords, "4321"},   {2, kWeight, "2.75"},
                 {3, kPrice, "12.5"},     {4, kDay, "2024-03-05"},   {5, kAt, "10:30:15"},
                 {6, kDay, "2020-01-11"},      {7, kDone, "1"},      {8, kDone, "1"},
                 {9, kPerson, "4"},       {10, kPerson, "5"},   {11, kPerson, "3"},
                 {12, kNotes, "m13夜读"}, {13, kPic, "null"}};
  for (const auto& C : Changed) Expected[std::size_t(C.Row)][std::size_t(C.Col)] = C.Value;
  // the pasted picture is a bitmap file again
  const std::string Pasted = After[14][kPic];
  EXPECT_NE(Pasted.find(":424D"), std::string::npos) << Pasted;
  Expected[14][kPic] = Pasted;
  // every field of the file (the looked-up name is none of them)
  for (std::size_t R = 0; R < After.size(); ++R) {
    ASSERT_EQ(After[R].size(), std::size_t(kWho));
    for (std::size_t F = 0; F < After[R].size(); ++F)
      EXPECT_EQ(After[R][F], Expected[R][F]) << "row " << R + 1 << " field " << F;
  }
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace
