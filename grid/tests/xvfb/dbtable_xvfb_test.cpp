// The table view over a 100,000-row SQLite table on a real X display (a
// virtual one the test starts for itself), driven from outside as a user
// would: every click, drag, wheel turn and key goes through the X server
// (xdotool). The user scrolls by wheel, Page Down and the scroll bar's thumb,
// sorts by a header click, groups by dragging a header to the group-by box,
// filters through the filter builder dialog opened from the filter bar, and
// edits a cell and posts it. Then the file is read back with sqlite3.
#include "editors_more/uxnavigator.h"
#include "grid/tests/xvfb/tableondisplay.h"

namespace {

// Every row of the table as a line of text, in id order.
std::vector<std::string> AllRows(const fs::path& File) {
  return Query(File, "SELECT id || '|' || title || '|' || chapter || '|' || words || '|' || place FROM scenes ORDER BY id");
}

TEST_F(DBTableOnDisplay, ScrollSortGroupFilterEditAndPost) {
  const std::vector<std::string> Before = AllRows(File);
  ASSERT_EQ(Before.size(), std::size_t(kRows));
  OpenView();
  const std::string NewTitle = "宝玉改名";
  int EditedId = -1;
  RunHand([&] {
    // ---- opened: the first rows of the whole table ----
    ASSERT_TRUE(WaitFor([&] { return DC()->GetRowCount() == kRows; }));
    const TRect Data = Queue.Call([&] { return ScreenRect(Site()); });
    QImage Opened = Shot("opened");
    EXPECT_EQ(Text(0, colTitle), "晴雯第1回");
    {
      // the display shows the grid: header, rows and lines, not one colour
      int Colours = 0;
      QRgb First = Opened.pixel(Data.left + 5, Data.top + 5);
      for (int Y = Data.top; Y < Data.bottom && Colours == 0; Y += 2)
        for (int X = Data.left; X < Data.right; X += 2)
          if (Opened.pixel(X, Y) != First) ++Colours;
      EXPECT_GT(Colours, 0) << "the grid is not on the display";
    }

    // ---- a click on a row's indicator, then the wheel: three notches down ----
    const TPoint Row2 = FindIndicator(2);
    ASSERT_TRUE(Found(Row2));
    ClickAt(Row2);
    ASSERT_TRUE(WaitFor([&] { return DC()->GetFocusedRowIndex() == 2 && Site()->Focused(); }));
    Xdo({"click", "--repeat", "3", "--delay", "30", "5"});
    EXPECT_TRUE(WaitFor([&] { return C()->TopRecordIndex() > 0; })) << "the wheel did not scroll";
    Settle();
    const int AfterWheel = Top();
    const UINT Lines = Queue.Call([] {
      UINT L = 3;
      SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &L, 0);
      return L;
    });
    EXPECT_EQ(AfterWheel, int(3 * Lines)) << "three notches of rows";
    QImage Wheel = Shot("wheel");
    EXPECT_GT(Differing(Opened, Wheel, Data), 0) << "the display did not change";

    // ---- Page Down, twice: to the page's last row, then a page on ----
    const int Page = Visible();
    Key("Next");
    ASSERT_TRUE(WaitFor([&] { return DC()->GetFocusedRowIndex() > 2; }));
    const int FirstPage = Focused();
    Key("Next");
    EXPECT_TRUE(WaitFor([&] { return DC()->GetFocusedRowIndex() > FirstPage; }));
    EXPECT_EQ(Focused() - FirstPage, Page - 1);
    EXPECT_GT(Top(), AfterWheel);
    const QImage Paged = Shot("page_down");
    EXPECT_GT(GlyphPixels(Paged, Focused()), 0) << "no focus glyph beside the focused row";
    EXPECT_EQ(GlyphPixels(Paged, Focused() - 1), 0);

    // ---- the scroll bar: its thumb dragged to the middle of the track ----
    const auto [Thumb, Track] = Queue.Call([&] {
      TuxControlScrollBar* V = Site()->VScrollBar();
      const TRect T = V->ThumbRect();
      const TPoint P = V->ClientToScreen({(T.left + T.right) / 2, (T.top + T.bottom) / 2});
      const TPoint Bottom = V->ClientToScreen({0, V->Height()});
      return std::pair<TPoint, TPoint>(P, Bottom);
    });
    const TPoint MiddleOfTrack{Thumb.x, (Thumb.y + Track.y) / 2};
    Drag(Thumb, MiddleOfTrack, 6);
    EXPECT_TRUE(WaitFor([&] { return C()->TopRecordIndex() > kRows / 4; }));
    const int Dragged = Top();
    EXPECT_GT(Dragged, kRows / 4);
    EXPECT_LT(Dragged, kRows * 3 / 4);
    Shot("thumb_dragged");

    // ---- sorting: a click on the words header ----
    const TPoint Words = FindHeader(colWords);
    ASSERT_TRUE(Found(Words));
    ClickAt(Words);
    ASSERT_TRUE(WaitFor([&] { return Sorting() == std::to_string(colWords) + "+"; })) << Sorting();
    Queue.Call([&] {
      C()->SetTopRecordIndex(0);
      return 0;
    });
    const std::string Least = Scalar(File, "SELECT MIN(words) FROM scenes");
    EXPECT_EQ(Text(0, colWords), Least);
    EXPECT_EQ(Text(kRows - 1, colWords), Scalar(File, "SELECT MAX(words) FROM scenes"));
    Shot("sorted_by_words");

    // ---- grouping: the place header dragged to the group-by box ----
    const TPoint Place = FindHeader(colPlace);
    const TPoint Box = FindCode(201);
    ASSERT_TRUE(Found(Place) && Found(Box));
    Drag(Place, Box, 10);
    EXPECT_TRUE(WaitFor([&] { return Cols[colPlace]->GroupIndex() == 0; })) << "not grouped";
    // one group per place (the focused record's group may stand open)
    EXPECT_EQ(Queue.Call([&] { return DC()->Groups()->GetChildCount(-1); }), 7);
    Shot("grouped_by_place");

    // ---- filtering through the filter builder ----
    const TPoint Customize = FindCode(105);
    ASSERT_TRUE(Found(Customize)) << "no customize button on the filter bar";
    ClickAt(Customize);
    ASSERT_TRUE(WaitFor([&] { return Dialog() != nullptr; })) << "the filter builder did not open";
    Shot("filter_builder");
    auto Builder = [&] { return Dialog()->FilterControl(); };
    // the button that adds a condition
    const TPoint Add = Queue.Call([&] {
      const TRect R = Builder()->ViewInfo()->AddConditionRect;
      return Builder()->ClientToScreen({(R.left + R.right) / 2, (R.top + R.bottom) / 2});
    });
    ClickAt(Add);
    ASSERT_TRUE(WaitFor([&] { return Builder()->RowCount() == 2; })) << "no condition was added";
    // its column: the list of columns, down to 章
    const TPoint Item = Queue.Call([&] {
      const TRect R = static_cast<TuxConditionViewInfo*>(Builder()->Rows(1))->ItemRect;
      return Builder()->ClientToScreen({(R.left + R.right) / 2, (R.top + R.bottom) / 2});
    });
    ClickAt(Item);
    ASSERT_TRUE(WaitFor([&] { return Builder()->ComboBox() && Builder()->ComboBox()->DroppedDown(); }))
        << "the list of columns did not drop down";
    Shot("filter_builder_columns");
    const int Current = Queue.Call([&] { return static_cast<TuxConditionViewInfo*>(Builder()->Rows(1))->ItemIndex(); });
    for (int I = Current; I < colChapter; ++I) Key("Down");
    Key("Return");
    ASSERT_TRUE(WaitFor([&] {
      return static_cast<TuxConditionViewInfo*>(Builder()->Rows(1))->ItemIndex() == colChapter &&
             !Builder()->ComboBox()->DroppedDown();
    })) << "the column was not chosen";
    // its value: typed into the value's editor
    const TPoint Value = Queue.Call([&] {
      const TRect R = static_cast<TuxConditionViewInfo*>(Builder()->Rows(1))->Values()->Values(0).ValueRect;
      return Builder()->ClientToScreen({R.left + 4, (R.top + R.bottom) / 2});
    });
    ClickAt(Value);
    ASSERT_TRUE(WaitFor([&] { return Builder()->ValueEditor() != nullptr; })) << "no value editor";
    Xdo({"type", "--delay", "40", "7"});
    Key("Return");
    Shot("filter_builder_condition");
    const TPoint Ok = Queue.Call([&] {
      TControl* B = Dialog()->btOk;
      return B->ClientToScreen({B->Width() / 2, B->Height() / 2});
    });
    ClickAt(Ok);
    ASSERT_TRUE(WaitFor([&] { return Dialog() == nullptr; })) << "the filter builder did not close";
    EXPECT_TRUE(WaitFor([&] { return DC()->Filter()->Active(); }));
    const int Matching = std::stoi(Scalar(File, "SELECT COUNT(*) FROM scenes WHERE chapter = 7"));
    EXPECT_EQ(Queue.Call([&] { return DC()->GetFilteredRecordCount(); }), Matching);
    Shot("filtered");

    // ---- editing: the title of a row of the open group typed over, then
    // the row left, which posts it ----
    const auto [EditRow, Id] = Queue.Call([&] {
      const int Level = DC()->Groups()->GetGroupedItemCount();
      const int Last = std::min(DC()->GetRowCount(), C()->TopRecordIndex() + C()->GetRecordsVisibleCount()) - 1;
      for (int R = C()->TopRecordIndex(); R < Last; ++R)
        if (DC()->GetRowInfo(R).Level == Level)
          return std::pair<int, int>(R, std::atoi(VarToStr(DC()->GetValue(DC()->GetRowInfo(R).RecordIndex, colId)).c_str()));
      return std::pair<int, int>(-1, -1);
    });
    ASSERT_GE(EditRow, 0) << "no data row on the screen";
    EditedId = Id;
    const TPoint Title = FindCell(EditRow, colTitle);
    ASSERT_TRUE(Found(Title));
    ClickAt(Title);
    ASSERT_TRUE(WaitFor([&] { return DC()->GetFocusedRowIndex() == EditRow && C()->EditingController()->IsEditing(); }))
        << "no editor in the cell";
    Key("End");
    Key("shift+Home");
    // Chinese characters go through a key that xdotool remaps for each one;
    // a key the toolkit reads after the mapping changed again is lost, so
    // each character is typed alone and typed again until it arrives
    TypeIntoEditor(NewTitle);
    Shot("editing");
    Key("Return");
    Key("Down");
    auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Scalar(File, "SELECT title FROM scenes WHERE id = " + std::to_string(Id)) != NewTitle &&
           std::chrono::steady_clock::now() < Deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Scalar(File, "SELECT title FROM scenes WHERE id = " + std::to_string(Id)), NewTitle) << "not posted";
    EXPECT_EQ(Text(EditRow, colTitle), NewTitle);
    const QImage Posted = Shot("posted");
    EXPECT_EQ(Focused(), EditRow + 1);
    EXPECT_GT(GlyphPixels(Posted, EditRow + 1), 0) << "no focus glyph beside the focused row";
    EXPECT_EQ(GlyphPixels(Posted, EditRow), 0) << "the focus glyph stayed beside the edited row";
  });
  // ---- the file read back: the new title, every other row as it was ----
  ASSERT_GT(EditedId, 0);
  Table->Close();
  EXPECT_EQ(Scalar(File, "PRAGMA integrity_check"), "ok");
  const std::vector<std::string> After = AllRows(File);
  ASSERT_EQ(After.size(), Before.size());
  int Changed = 0;
  for (std::size_t I = 0; I < After.size(); ++I)
    if (After[I] != Before[I]) {
      ++Changed;
      EXPECT_EQ(After[I].substr(0, After[I].find('|')), std::to_string(EditedId)) << After[I];
    }
  EXPECT_EQ(Changed, 1);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}


}  // namespace

namespace {

// The same view on a desktop with a window manager (openbox), and a text box
// under the grid to take the focus: after each change the user makes by
// mouse, keys or the window manager, the grid on the display shows what a
// full repaint of the same state shows.
class DBTableUnderWindowManager : public TableUnderWindowManager {
 protected:
  TEdit* Other = nullptr;

  // ---- the hand ----

  // The notes of a scene as the scenes' detail.
  void AddNotes() {
    auto* NotesTable = new TADOTable(Form);
    NotesTable->SetConnection(Conn);
    NotesTable->SetTableName("notes");
    auto* NotesSource = new TDataSource(Form);
    NotesSource->SetDataSet(NotesTable);
    auto* Notes = NewObject<TuxGridDBTableView>(Form);
    Notes->SetName("tvNotes");
    Notes->SetControl(Grid);
    NotesTable->Open();
    Notes->DataController()->SetKeyFieldNames("id");
    Notes->DataController()->SetDataSource(NotesSource);
    Notes->DataController()->CreateAllItems();
    Notes->DataController()->SetDetailKeyFieldNames("scene_id");
    Notes->DataController()->SetMasterKeyFieldNames("id");
    Grid->RootLevel()->Items(0)->Add()->SetGridView(Notes);
  }

  // The screen rectangle of the header cell of a column.
  TRect HeaderRect(int Col) {
    TuxGridColumn* Column = Cols[Col];
    return Queue.Call([&] {
      const TRect R = Site()->ClientRect();
      for (int Y = R.top + 1; Y < R.bottom; Y += 2)
        for (int X = R.left + 1; X < R.right; X += 2) {
          auto* H = dynamic_cast<TuxGridColumnHeaderHitTest*>(View->ViewInfo()->GetHitTest(X, Y));
          if (!H || H->Column != Column) continue;
          const TRect B = uxGridHitCell(H)->Bounds;
          const TPoint TL = Site()->ClientToScreen({B.left, B.top}), BR = Site()->ClientToScreen({B.right, B.bottom});
          return TRect{TL.x, TL.y, BR.x, BR.y};
        }
      return TRect{-1, -1, -1, -1};
    });
  }
};

TEST_F(DBTableUnderWindowManager, TheDisplayFollowsEachChange) {
  OpenView();
  Other = new TEdit(Form);
  Other->SetParent(Form);
  Other->SetAlign(alBottom);
  AddNotes();
  // a click on a cell focuses it without an editor (whose caret blinks)
  View->OptionsBehavior()->SetImmediateEditor(false);
  Application->ProcessMessages();
  RunHand([&] {
    ASSERT_TRUE(WaitFor([&] { return DC()->GetRowCount() == kRows; }));
    const TPoint Cell = FindCell(2, colTitle);
    ASSERT_TRUE(Found(Cell));
    ClickAt(Cell);
    ASSERT_TRUE(WaitFor([&] { return DC()->GetFocusedRowIndex() == 2 && Site()->Focused(); }));
    EXPECT_EQ(StalePixels("opened"), 0);

    // ---- a header dragged to the group-by box ----
    const TPoint Place = FindHeader(colPlace), Box = FindCode(201);
    ASSERT_TRUE(Found(Place) && Found(Box));
    Drag(Place, Box, 10);
    ASSERT_TRUE(WaitFor([&] { return Cols[colPlace]->GroupIndex() == 0; })) << "not grouped";
    EXPECT_EQ(StalePixels("grouped"), 0) << "grouped by a header dragged to the box";

    // ---- a column moved: the chapter's header dropped on the title's left part ----
    const TRect Chapter = HeaderRect(colChapter), Title = HeaderRect(colTitle);
    ASSERT_GE(Chapter.left, 0);
    ASSERT_GE(Title.left, 0);
    Drag(TPoint{(Chapter.left + Chapter.right) / 2, (Chapter.top + Chapter.bottom) / 2},
         TPoint{Title.left + 6, (Title.top + Title.bottom) / 2}, 10);
    ASSERT_TRUE(WaitFor([&] { return Cols[colChapter]->Index() < Cols[colTitle]->Index(); })) << "not moved";
    EXPECT_EQ(StalePixels("moved"), 0) << "a column moved";

    // ---- a column resized by its header's right edge ----
    const int Width = Queue.Call([&] { return Cols[colId]->Width(); });
    const TPoint Edge = FindHit([this](TuxCustomGridHitTest* H) {
      auto* E = dynamic_cast<TuxGridColumnHeaderHorzSizingEdgeHitTest*>(H);
      return E && E->Column == Cols[colId];
    });
    ASSERT_TRUE(Found(Edge));
    Drag(Edge, TPoint{Edge.x + 40, Edge.y}, 8);
    ASSERT_TRUE(WaitFor([&] { return Cols[colId]->Width() > Width + 20; })) << "not resized";
    EXPECT_EQ(StalePixels("resized"), 0) << "a column resized";

    // ---- a group row expanded by Numpad + ----
    const int Group = Queue.Call([&] {
      for (int R = 0; R < DC()->GetRowCount() && R < C()->TopRecordIndex() + C()->GetRecordsVisibleCount(); ++R)
        if (DC()->GetRowInfo(R).Level == 0 && !DC()->GetRowInfo(R).Expanded && R >= C()->TopRecordIndex())
          return R;
      return -1;
    });
    ASSERT_GE(Group, 0) << "no collapsed group on the screen";
    const TPoint GroupRow = FindHit([Group](TuxCustomGridHitTest* H) {
      auto* R = dynamic_cast<TuxGridRecordHitTest*>(H);
      return R && R->GridRecord() && R->GridRecord()->Index == Group;
    });
    ASSERT_TRUE(Found(GroupRow));
    ClickAt(GroupRow);
    ASSERT_TRUE(WaitFor([&] { return DC()->GetFocusedRowIndex() == Group; }));
    Key("KP_Add");
    ASSERT_TRUE(WaitFor([&] { return DC()->GetRowInfo(Group).Expanded; })) << "not expanded";
    EXPECT_EQ(StalePixels("expanded"), 0) << "a row expanded by key";

    // ---- the group's first scene: its notes opened by Numpad + ----
    const TPoint Scene = FindCell(Group + 1, colTitle);
    ASSERT_TRUE(Found(Scene));
    ClickAt(Scene);
    ASSERT_TRUE(WaitFor([&] { return DC()->GetFocusedRowIndex() == Group + 1; }));
    const int SceneRecord = Queue.Call([&] { return DC()->GetRowInfo(Group + 1).RecordIndex; });
    Key("KP_Add");
    ASSERT_TRUE(WaitFor([&] { return DC()->GetDetailExpanded(SceneRecord); })) << "the notes did not open";
    const int SceneId = std::stoi(Text(Group + 1, colId));
    EXPECT_EQ(Queue.Call([&] {
      auto* Detail = dynamic_cast<TuxCustomGridView*>(DC()->GetDetailDataController(SceneRecord, 0));
      return Detail ? Detail->DataController()->GetRowCount() : -1;
    }), std::stoi(Scalar(File, "SELECT COUNT(*) FROM notes WHERE scene_id = " + std::to_string(SceneId))));
    EXPECT_EQ(StalePixels("detail_expanded"), 0) << "a master row expanded by key";

    // ---- the focus moved to the text box ----
    const TRect GridRect = Queue.Call([&] { return ScreenRect(Grid); });
    const QImage Focused = Steady("grid_focused");
    const TPoint Box2 = Queue.Call([&] { return Other->ClientToScreen({Other->Width() / 2, Other->Height() / 2}); });
    ClickAt(Box2);
    ASSERT_TRUE(WaitFor([&] { return Other->Focused(); })) << "the text box has no focus";
    const QImage Unfocused = Steady("grid_unfocused");
    EXPECT_GT(Differing(Focused, Unfocused, GridRect), 0) << "the grid kept its focused look";
    EXPECT_EQ(StalePixels("unfocused"), 0) << "the focus moved to another control";

    // ---- the form resized by the window manager ----
    std::string Id;
    ASSERT_EQ(RunProcess({"xdotool", "search", "--name", "^scenes$"}, &Id, 5000), 0);
    Id = pvtest::Trim(Id.substr(0, Id.find('\n')));
    ASSERT_FALSE(Id.empty());
    const int FormWidth = Queue.Call([&] { return Form->Width(); });
    Xdo({"windowsize", "--sync", Id, "900", "640"});
    ASSERT_TRUE(WaitFor([&] { return Form->Width() != FormWidth; })) << "the form kept its size";
    EXPECT_TRUE(WaitFor([&] { return Grid->Width() == Form->ClientWidth(); })) << "the grid was not laid out again";
    EXPECT_EQ(StalePixels("form_resized"), 0) << "the form resized by the window manager";
  });
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A scene's notes opened by its expand button, a note typed, and the scene
// closed again by the same button with the note's editor open: the note is
// posted, and the display shows the rows below back where and as they were. Then the navigator's First button,
// clicked with the pointer left on it, shows itself disabled on the first
// record. Each time the display equals a full repaint.
TEST_F(DBTableUnderWindowManager, MasterRowAndNavigatorRepaintAfterTheirClicks) {
  OpenView();
  AddNotes();
  View->TableOptionsView()->SetNavigator(true);
  View->OptionsBehavior()->SetImmediateEditor(false);
  Application->ProcessMessages();
  RunHand([&] {
    ASSERT_TRUE(WaitFor([&] { return DC()->GetRowCount() == kRows; }));
    const TPoint Cell = FindCell(1, colTitle);
    ASSERT_TRUE(Found(Cell));
    ClickAt(Cell);
    ASSERT_TRUE(WaitFor([&] { return DC()->GetFocusedRowIndex() == 1 && Site()->Focused(); }));
    // the screen rectangle of the rows below the scene, as laid out while it is closed
    const TRect Below = Queue.Call([&] {
      TRect R{0, 0, 0, 0};
      const TRect CR = Site()->ClientRect();
      for (int Y = CR.top + 1; Y < CR.bottom; ++Y) {
        auto* H = dynamic_cast<TuxGridRecordHitTest*>(View->ViewInfo()->GetHitTest(CR.right / 2, Y));
        if (!H || !H->GridRecord() || H->GridRecord()->Index < 2) continue;
        if (R.bottom == 0) R.top = Y;
        R.bottom = Y + 1;
      }
      const TPoint TL = Site()->ClientToScreen({CR.left, R.top}), BR = Site()->ClientToScreen({CR.right, R.bottom});
      return TRect{TL.x, TL.y, BR.x, BR.y};
    });
    ASSERT_GT(Below.bottom - Below.top, 200);
    const QImage Closed = Steady("scene_closed");
    const int SceneRecord = Queue.Call([&] { return DC()->GetRowInfo(1).RecordIndex; });
    auto ExpandButton = [&] {
      return FindHit([](TuxCustomGridHitTest* H) {
        auto* B = dynamic_cast<TuxGridExpandButtonHitTest*>(H);
        return B && B->GridRecord() && B->GridRecord()->Index == 1;
      });
    };
    ASSERT_TRUE(Found(ExpandButton()));
    ClickAt(ExpandButton());
    ASSERT_TRUE(WaitFor([&] { return DC()->GetDetailExpanded(SceneRecord); })) << "the notes did not open";
    EXPECT_EQ(StalePixels("notes_open"), 0);

    // ---- the first note's text, by a click, F2 and typing ----
    auto* Detail = Queue.Call([&] { return dynamic_cast<TuxGridDBTableView*>(DC()->GetDetailDataController(SceneRecord, 0)); });
    ASSERT_NE(Detail, nullptr);
    const TPoint Note = Queue.Call([&] {
      const TRect R = Detail->Site()->ClientRect();
      for (int Y = R.top + 1; Y < R.bottom; Y += 3)
        for (int X = R.left + 1; X < R.right; X += 3) {
          auto* H = dynamic_cast<TuxGridRecordCellHitTest*>(Detail->ViewInfo()->GetHitTest(X, Y));
          if (H && H->Item == Detail->Columns(2) && H->GridRecord() && H->GridRecord()->Index == 0)
            return Detail->Site()->ClientToScreen(TPoint{X + 4, Y + 4});
        }
      return TPoint{-1, -1};
    });
    ASSERT_TRUE(Found(Note));
    ClickAt(Note);
    ASSERT_TRUE(WaitFor([&] { return Grid->FocusedView() == Detail; })) << "the note's row has no focus";
    Key("F2");
    ASSERT_TRUE(WaitFor([&] { return static_cast<TuxGridTableController*>(Detail->Controller())->EditingController()->IsEditing(); }));
    Key("ctrl+a");
    Xdo({"type", "--delay", "60", "new"});
    ASSERT_TRUE(WaitFor([&] {
      auto* E = dynamic_cast<TuxCustomTextEdit*>(static_cast<TuxGridTableController*>(Detail->Controller())->EditingController()->Editor());
      return E && E->Text() == "new";
    }));

    // ---- the scene closed by its button ----
    ASSERT_TRUE(Found(ExpandButton()));
    ClickAt(ExpandButton());
    ASSERT_TRUE(WaitFor([&] { return !DC()->GetDetailExpanded(SceneRecord); })) << "the notes stayed open";
    const std::string NoteId = Scalar(File, "SELECT MIN(id) FROM notes WHERE scene_id = 2");
    EXPECT_TRUE(WaitFor([&] { return Scalar(File, "SELECT text FROM notes WHERE id = " + NoteId) == "new"; }))
        << "the note as the file holds it: " << Scalar(File, "SELECT text FROM notes WHERE id = " + NoteId);
    MoveTo(TPoint{5, 700});
    const QImage ClosedAgain = Steady("scene_closed_again");
    EXPECT_EQ(Differing(Closed, ClosedAgain, Below), 0) << "the rows below the scene";
    EXPECT_EQ(StalePixels("scene_closed_again"), 0);

    // ---- the navigator's First button clicked on the second record, the pointer left on it ----
    auto Button = [&](int Index) {
      return Queue.Call([&] {
        TuxNavigatorViewInfo* N = static_cast<TuxCustomGridTableViewInfo*>(View->ViewInfo())->NavigatorViewInfo();
        for (int I = 0; N && I < N->ButtonCount(); ++I)
          if (N->Buttons(I)->Button->Index() == Index) {
            const TRect B = N->Buttons(I)->Bounds;
            return Site()->ClientToScreen(TPoint{(B.left + B.right) / 2, (B.top + B.bottom) / 2});
          }
        return TPoint{-1, -1};
      });
    };
    const TPoint First = Button(NBDI_FIRST);
    ASSERT_TRUE(Found(First));
    const TRect FirstRect{First.x - 6, First.y - 6, First.x + 7, First.y + 7};
    ASSERT_EQ(Focused(), 1);
    const QImage Enabled = Steady("first_enabled");
    ClickAt(First);
    ASSERT_TRUE(WaitFor([&] { return DC()->GetFocusedRowIndex() == 0; }));
    const QImage Clicked = Steady("first_clicked");
    EXPECT_GT(Differing(Enabled, Clicked, FirstRect), 0) << "the First button kept its enabled look";
    EXPECT_EQ(StalePixels("first_clicked"), 0);
  });
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace
