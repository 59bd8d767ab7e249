// Stored settings of a view with its columns through an ini file and a
// stream, broken and foreign stores, a fuzz run of the reader; and a grid
// with its levels and view written to a window description and read back.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "grid/tests/gridtestviews.h"
#include "grid/uxgrid.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/classes/filer.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/tests/rtltest.h"

namespace {

// Exercises two ways of keeping a grid's setup: a settings store of named values, and a window
// description of whole components. For the store, a small view and its columns list their property
// names, hand out values, check them and take them back, and the view makes or deletes columns on
// request. GridStoreTest builds such a view, alters it or its stored text, restores, and compares
// State() before and after. GridLevelDescriptionTest writes a form with a grid, levels and a view
// as text and reads it into a fresh form. Both parts also feed in randomly damaged text.
class TStoreView;

// A column of the stored view: "Index" (a position among the columns),
// "Visible" and "AlignmentHorz" (0 to 2).
class TStoredColumn : public TComponent, public IuxStoredObject {
  PV_CLASS(TStoredColumn, TComponent)
 public:
  explicit TStoredColumn(TComponent* AOwner) : TComponent(AOwner) {}
  // Set by TStoreView::AddColumn. CheckStoredPropertyValue reads the column count through it, so a
  // column made in another way must set it before an index is checked.
  TStoreView* View = nullptr;
  // A plain number, not tied to the place in TStoreView::Columns: setting it reorders nothing, and
  // two columns may hold the same value.
  int Index = 0;
  bool Visible = true;
  int Alignment = 0;
  AnsiString GetObjectName() override { return Name(); }
  // The names listed here are matched by text in the get, set and check methods. A new property
  // has to be added to the list, to the get and set methods and to TStoreView::State(), or the
  // tests would not notice when it gets lost.
  bool GetStoredProperties(TStrings* P) override {
    P->Add("Index");
    P->Add("Visible");
    P->Add("AlignmentHorz");
    return true;
  }
  // An unknown name leaves V as it came in.
  void GetStoredPropertyValue(const AnsiString& N, Variant& V) override {
    if (N == "Index") V = Variant(Index);
    if (N == "Visible") V = Variant(Visible);
    if (N == "AlignmentHorz") V = Variant(Alignment);
  }
  // Assigns without looking at the range. Refusing a bad value is the task of
  // CheckStoredPropertyValue, which throws instead of clamping.
  void SetStoredPropertyValue(const AnsiString& N, const Variant& V) override {
    if (N == "Index") Index = V.AsInteger();
    if (N == "Visible") Visible = V.AsBoolean();
    if (N == "AlignmentHorz") Alignment = V.AsInteger();
  }
  // Defined after TStoreView, because it needs the complete type to reach Columns.
  void CheckStoredPropertyValue(const AnsiString& N, const Variant& V) override;
};

// A view with "Width", "FilterActive" and "Caption" of its own and its columns.
class TStoreView : public TuxCustomGridView {
  PV_CLASS(TStoreView, TuxCustomGridView)
 public:
  using TuxCustomGridView::TuxCustomGridView;
  // AddColumn creates columns with a null owner, so no component frees them and the view has to.
  // The loop walks a copy, which keeps it independent of changes to Columns.
  ~TStoreView() override {
    for (TStoredColumn* C : std::vector<TStoredColumn*>(Columns)) delete C;
  }
  std::vector<TStoredColumn*> Columns;
  int Width = 0;
  bool FilterActive = false;
  AnsiString Caption;
  // The index is taken before the push, so the first column gets 0 and the third gets 2. The view
  // keeps ownership of the returned column.
  TStoredColumn* AddColumn(const AnsiString& N) {
    auto* C = new TStoredColumn(nullptr);
    C->SetName(N);
    C->View = this;
    C->Index = int(Columns.size());
    Columns.push_back(C);
    return C;
  }
  // The base class adds its own names first; the get and set methods likewise call the base before
  // handling the three names of this view.
  bool GetStoredProperties(TStrings* P) override {
    TuxCustomGridView::GetStoredProperties(P);
    P->Add("Width");
    P->Add("FilterActive");
    P->Add("Caption");
    return true;
  }
  void GetStoredPropertyValue(const AnsiString& N, Variant& V) override {
    TuxCustomGridView::GetStoredPropertyValue(N, V);
    if (N == "Width") V = Variant(Width);
    if (N == "FilterActive") V = Variant(FilterActive);
    if (N == "Caption") V = Variant(Caption);
  }
  void SetStoredPropertyValue(const AnsiString& N, const Variant& V) override {
    TuxCustomGridView::SetStoredPropertyValue(N, V);
    if (N == "Width") Width = V.AsInteger();
    if (N == "FilterActive") FilterActive = V.AsBoolean();
    if (N == "Caption") Caption = V.AsString();
  }
  // Only the class name "TStoredColumn" yields an object. For another one nullptr is returned,
  // which the "unknown names" case relies on with TNotAColumn. The column starts with an empty
  // name; the round trip test expects it to carry its stored name afterwards.
  TObject* CreateStoredObject(const AnsiString&, const AnsiString& ClassName) override {
    return ClassName == "TStoredColumn" ? AddColumn("") : nullptr;
  }
  // The pointer is taken out of the list before the delete, since the search compares pointer
  // values. The object must be a TStoredColumn because the cast is unchecked. The remaining
  // columns keep their Index, so an index may equal or exceed the new count.
  void DeleteStoredObject(TObject* O) override {
    auto* C = static_cast<TStoredColumn*>(O);
    std::erase(Columns, C);
    delete C;
  }
  // Gives each child as a pair of name and object, in the order of Columns.
  void GetStoredChildren(TStringList* L) override {
    for (TStoredColumn* C : Columns) L->AddObject(C->Name(), C);
  }
  // Everything the store may change, to compare before and after.
  std::string State() const {
    // Builds one line such as "240 on <caption> v0 | Col1:0+0 | Col2:1+2 | Col3:2-0": after each
    // name come the index, + or - for visible, and the alignment. Columns appear in list order, so
    // a column made again at another place would count as a difference.
    std::string S = std::to_string(Width) + (FilterActive ? " on " : " off ") + Caption.c_str() + " v" +
                    std::to_string(StoredVersion);
    for (TStoredColumn* C : Columns)
      S += " | " + std::string(C->Name().c_str()) + ":" + std::to_string(C->Index) + (C->Visible ? "+" : "-") +
           std::to_string(C->Alignment);
    return S;
  }

 protected:
  TClass GetDataControllerClass() override { return TTestDataController::StaticClass(); }
  TClass GetViewDataClass() override { return TTestViewData::StaticClass(); }
  TClass GetViewInfoClass() override { return TuxCustomGridViewInfo::StaticClass(); }
};

// Throws before a bad value is set. With three columns an index of 0 to 2 passes, while -1 and 99
// are refused. The count is the present one, so a stored index of 2 needs the third column to be
// back in the list.
void TStoredColumn::CheckStoredPropertyValue(const AnsiString& N, const Variant& V) {
  if (N == "Index" && (V.AsInteger() < 0 || V.AsInteger() >= int(View->Columns.size())))
    throw EuxStoreError("Column index " + V.AsString() + " out of range");
  if (N == "AlignmentHorz" && (V.AsInteger() < 0 || V.AsInteger() > 2))
    throw EuxStoreError("Unknown alignment " + V.AsString());
}

class GridStoreTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TStoreView* View = nullptr;
  TempDir Dir;
  void SetUp() override {
    CtlTest::SetUp();
    InitFramework();
    InitPageControl();
    InitGrid();
    // The form is made the owner of the grid and the view, so TearDown only has to delete the
    // form.
    Form = new TForm(nullptr, 0);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetParent(Form);
    View = NewObject<TStoreView>(Form);
    // The name becomes the section name in the store, [OrdersView], and the prefix of the column
    // sections, as in [OrdersView/Col3].
    View->SetName("OrdersView");
    View->SetControl(Grid);
    Grid->RootLevel()->Add()->SetGridView(View);
    View->Width = 240;
    View->FilterActive = true;
    // A caption outside ASCII makes the round trip cover non-ASCII bytes as well.
    View->Caption = Utf8ToAnsi("全部订单");
    View->AddColumn("Col1");
    // Col2 and Col3 each differ from a new column in one property, so a value that is lost in the
    // store shows up. The broken-store cases also search for these values, such as
    // AlignmentHorz=2.
    View->AddColumn("Col2")->Alignment = 2;
    View->AddColumn("Col3")->Visible = false;
  }
  void TearDown() override {
    // The form with its grid and view goes first, while the libraries they belong to are still
    // initialized.
    delete Form;
    FinalizeGrid();
    FinalizePageControl();
    FinalizeFramework();
    CtlTest::TearDown();
  }
  AnsiString StoredText() {
    TMemoryStream S;
    uxStoreToStream(View, &S);
    // The length is passed explicitly, because the stream's memory does not promise a closing
    // zero.
    return AnsiString(static_cast<const char*>(S.Memory()), std::size_t(S.Size()));
  }
  void RestoreText(const AnsiString& Text) {
    TMemoryStream S;
    S.WriteBuffer(Text.data(), LongInt(Text.size()));
    // Writing leaves the position at the end, so the stream is rewound for the restore to read
    // from the start.
    S.SetPosition(0);
    uxRestoreFromStream(View, &S);
  }
  // Turns the fixture's state into "1 off x v0 | Col1:2+0 | Col2:1+0". It needs three columns and
  // deletes the last one at the end, since Columns[2] is still used before. Col3 was last, so once
  // made again and appended it returns to its old place and State() can match.
  void Scramble() {
    View->Width = 1;
    View->FilterActive = false;
    View->Caption = "x";
    View->StoredVersion = 0;
    View->Columns[0]->Index = 2;
    View->Columns[2]->Index = 0;
    View->Columns[1]->Alignment = 0;
    View->DeleteStoredObject(View->Columns[2]);
  }
};

TEST_F(GridStoreTest, SettingsRoundTripThroughFileAndStream) {
  const std::string Original = View->State();
  struct Transport {
    const char* Name;
    std::function<void()> Store, Restore;
  };
  // File and Text are captured by reference in the lambdas, so they are declared before the table
  // and live as long as it does. Text carries the stream's content from Store to Restore.
  const AnsiString File = Dir.File("settings.ini");
  AnsiString Text;
  const std::vector<Transport> Transports = {
      {"ini file", [&] { uxStoreToIniFile(View, File); }, [&] { uxRestoreFromIniFile(View, File); }},
      {"stream", [&] { Text = StoredText(); }, [&] { RestoreText(Text); }}};
  for (const Transport& T : Transports) {
    SCOPED_TRACE(T.Name);
    T.Store();
    Scramble();
    // Guards against a Scramble that changes nothing, which would let the comparison after the
    // restore pass without proof.
    ASSERT_NE(View->State(), Original);
    T.Restore();
    std::string Expected = Original;
    Expected.replace(Expected.find(" v0"), 3, " v1");  // "Version" read back
    EXPECT_EQ(View->State(), Expected);
    ASSERT_EQ(View->Columns.size(), 3u);
    EXPECT_EQ(View->Columns[2]->Name(), "Col3") << "a missing column is made again under its name";
    // Puts the view back to the state that Original describes, so the next transport starts from
    // the same point as the first.
    View->StoredVersion = 0;
  }
  // The file is plain ini text with the view's section and its "Version".
  TMemIniFile Ini(File);
  // A second reader opens the file by itself. A child's section is the view's name, a slash and
  // the child's name, and a boolean is written as TRUE or FALSE.
  EXPECT_EQ(Ini.ReadString("OrdersView", "Version", ""), "1");
  EXPECT_EQ(Ini.ReadString("OrdersView", "Caption", ""), Utf8ToAnsi("全部订单"));
  EXPECT_EQ(Ini.ReadString("OrdersView/Col3", "Visible", ""), "FALSE");
}

TEST_F(GridStoreTest, StoringKeepsOtherObjectsOfTheFile) {
  const AnsiString File = Dir.File("shared.ini");
  {
    // TMemIniFile keeps its changes in memory until UpdateFile, so without that call the store
    // would not meet these sections. The block ends this object before the view is stored, and a
    // new one reads the result.
    TMemIniFile Ini(File);
    Ini.WriteString("Other", "Width", "5");
    Ini.WriteString("OrdersView/Gone", "ClassName", "TStoredColumn");
    Ini.UpdateFile();
  }
  uxStoreToIniFile(View, File);
  TMemIniFile Ini(File);
  EXPECT_EQ(Ini.ReadString("Other", "Width", ""), "5");
  EXPECT_FALSE(Ini.SectionExists("OrdersView/Gone")) << "the view's old sections are replaced";
}

// A broken or foreign store gives a clear error and changes nothing; unknown
// names are ignored.
TEST_F(GridStoreTest, BrokenOrForeignStoreChangesNothing) {
  const AnsiString Valid = StoredText();
  // Changes only the first match. Index=1 is thus hit in the section of Col2, as Col1 has Index=0.
  // A text that is not found fails the test, because otherwise an undamaged store would be tried.
  auto Replace = [&](const char* From, const char* To) {
    AnsiString T = Valid;
    std::size_t At = T.find(From);
    EXPECT_NE(At, AnsiString::npos) << From;
    if (At != AnsiString::npos) T.replace(At, std::strlen(From), To);
    return T;
  };
  struct Case {
    const char* Name;
    AnsiString Text;
    const char* Error;  // nullptr: restores
  };
  // Each text breaks one thing, and the third field is a part of the message that must name it.
  // The case with Col9 is special: its section asks for a new column and then has a bad value, so
  // the column count must also be as before. The garbage is given with a length, or its zero byte
  // would end the string early.
  const std::vector<Case> Cases = {
      {"another view's settings", Replace("[OrdersView]", "[OtherView]"), "holds no settings of"},
      {"foreign ini file", Replace("Store=Penvarro settings 1", "Store=Something else"), "not written by"},
      {"newer version", Replace("Version=1", "Version=2"), "version 2"},
      {"version not a number", Replace("Version=1", "Version=one"), "\"Version\""},
      {"width not a number", Replace("Width=240", "Width=240px"), "\"Width\""},
      {"boolean not a boolean", Replace("FilterActive=TRUE", "FilterActive=yes"), "\"FilterActive\""},
      {"column index out of range", Replace("Index=2", "Index=99"), "out of range"},
      {"negative column index", Replace("Index=1", "Index=-1"), "out of range"},
      {"unknown alignment", Replace("AlignmentHorz=2", "AlignmentHorz=7"), "Unknown alignment"},
      {"new column with a bad value",
       Valid + "[OrdersView/Col9]\r\nClassName=TStoredColumn\r\nVisible=perhaps\r\n", "\"Visible\""},
      {"binary garbage", AnsiString("\x01\x02\0\xff[x]", 8), "not a settings store"},
      {"empty stream", AnsiString(), "holds no settings of"},
      {"unknown names", Replace("Width=240", "Width=240\r\nBogus=1\r\n[OrdersView/Nobody]\r\nClassName=TNotAColumn"),
       nullptr}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Taken anew for each case, so a case that restores successfully does not disturb the
    // comparison of the next.
    const std::string Before = View->State();
    const std::size_t Columns = View->Columns.size();
    if (!C.Error) {
      EXPECT_NO_THROW(RestoreText(C.Text));
      continue;
    }
    // Coming back without an exception is the failure here. Only EuxStoreError is caught, so an
    // error of another type also fails the test.
    try {
      RestoreText(C.Text);
      ADD_FAILURE() << "restored";
    } catch (const EuxStoreError& E) {
      EXPECT_NE(E.Message.find(C.Error), AnsiString::npos) << E.Message.c_str();
    }
    EXPECT_EQ(View->State(), Before);
    EXPECT_EQ(View->Columns.size(), Columns);
  }
  EXPECT_THROW(uxRestoreFromIniFile(View, Dir.File("missing.ini")), EuxStoreError);
}

// Mutations of a valid store either restore or fail with an error that
// leaves the view as it was.
TEST_F(GridStoreTest, FuzzedStoresRestoreOrChangeNothing) {
  View->Columns[1]->Index = 1;
  const AnsiString Valid = StoredText();
  // The fixed seed lets a failing run number be found again with the same build.
  std::mt19937 Rng(20261211);
  // Characters that matter in the store's text: separators, brackets, line ends, signs, digits and
  // letters of the boolean words. The pick uses sizeof minus one to leave out the closing zero.
  const char Pieces[] = "=[]/\r\n-9xTRUEfalse0";
  for (int Run = 0; Run < 400; ++Run) {
    AnsiString T = Valid;
    const int Edits = 1 + int(Rng() % 4);
    // Erasing may empty the text, and the modulo by its size would then divide by zero.
    for (int E = 0; E < Edits && !T.empty(); ++E) {
      const std::size_t At = Rng() % T.size();
      switch (Rng() % 4) {
        case 0: T[At] = char(Rng() % 256); break;
        case 1: T.erase(At, 1 + Rng() % 8); break;
        case 2: T.insert(At, 1, Pieces[Rng() % (sizeof(Pieces) - 1)]); break;
        case 3: T.insert(At, T.substr(Rng() % T.size(), 1 + Rng() % 12)); break;
      }
    }
    // The view is not reset between runs, so a mutation that restores leaves its values behind and
    // the state has to be taken each time.
    const std::string Before = View->State();
    try {
      RestoreText(T);
    } catch (const Exception&) {
      ASSERT_EQ(View->State(), Before) << "run " << Run;
    }
    // Holds after successful runs as well as failed ones: whatever was accepted must lie within
    // the limits of CheckStoredPropertyValue. The upper limit is the present column count, since a
    // damaged section name may have led to another column.
    for (TStoredColumn* C : View->Columns) {
      ASSERT_GE(C->Index, 0);
      ASSERT_LT(C->Index, int(View->Columns.size()));
      ASSERT_GE(C->Alignment, 0);
      ASSERT_LE(C->Alignment, 2);
    }
    ASSERT_EQ(View->StoredVersion == 0 || View->StoredVersion == 1, true);
  }
}

// ---------------------------------------------------------------------------
// window descriptions

class GridLevelDescriptionTest : public CtlTest {
 protected:
  void SetUp() override {
    CtlTest::SetUp();
    InitFramework();
    InitPageControl();
    InitGrid();
    // TStoreView exists only in this test, so it is registered here for the reader to create it by
    // its class name.
    RegisterClasses({TStoreView::StaticClass()});
  }
  void TearDown() override {
    FinalizeGrid();
    FinalizePageControl();
    FinalizeFramework();
    CtlTest::TearDown();
  }
};

TEST_F(GridLevelDescriptionTest, GridWithLevelsAndViewRoundTrips) {
  // Declared outside the block so that only the text survives it. The first form is destroyed at
  // the end of the block, so the objects found later must come from the description.
  AnsiString Text;
  {
    TForm Form(nullptr, 0);
    Form.SetName("Form1");
    auto* Grid = NewObject<TuxGridControl>(&Form);
    Grid->SetName("Grid1");
    Grid->SetParent(&Form);
    Grid->SetDragOpenDelay(800);
    Grid->RootLevel()->Options()->SetDetailTabsPosition(dtpTop);
    auto* View = NewObject<TStoreView>(&Form);
    View->SetName("View1");
    View->SetControl(Grid);
    View->SetSynchronization(false);
    auto* Top1 = NewObject<TuxGridLevel>(&Form);
    Top1->SetName("Level1");
    // The parent component decides the nesting: with the grid as parent the level lands under the
    // root level, and Level2 below gets Level1 as parent. The form remains the owner of them all,
    // which is why FindComponent on the form is the way to look components up.
    Top1->SetParentComponent(Grid);
    Top1->SetCaption(Utf8ToAnsi("订单(&O)"));
    Top1->SetGridView(View);
    Top1->Options()->SetDetailFrameWidth(3);
    Top1->Options()->SetDetailFrameColor(clRed);
    auto* Detail = NewObject<TuxGridLevel>(&Form);
    Detail->SetName("Level2");
    Detail->SetParentComponent(Top1);
    Detail->SetMaxDetailHeight(100);
    Detail->SetCaption(Utf8ToAnsi("明细"));
    auto* Repo = new TuxStyleRepository(&Form);
    Repo->SetName("Repo");
    auto* TabStyle = static_cast<TuxStyle*>(Repo->CreateItemEx(TuxStyle::StaticClass(), &Form));
    TabStyle->SetName("TabStyle");
    TabStyle->SetColor(clInfoBk);
    Top1->Styles()->SetValue(TuxGridLevelStyles::Tab, TabStyle);
    auto* Top2 = NewObject<TuxGridLevel>(&Form);
    Top2->SetName("Level3");
    Top2->SetParentComponent(Grid);
    Top2->SetVisible(false);
    Text = WriteComponentToText(&Form);
  }
  EXPECT_NE(Text.find("MaxDetailHeight = 100"), AnsiString::npos) << Text.c_str();

  TForm Form(nullptr, 0);
  ReadComponentFromText(Text, &Form);
  auto* Grid = dynamic_cast<TuxGridControl*>(Form.FindComponent("Grid1"));
  auto* View = dynamic_cast<TStoreView*>(Form.FindComponent("View1"));
  ASSERT_NE(Grid, nullptr);
  ASSERT_NE(View, nullptr);
  EXPECT_EQ(Grid->DragOpenDelay(), 800);
  EXPECT_EQ(Grid->RootLevel()->Options()->DetailTabsPosition(), dtpTop);
  EXPECT_EQ(View->GridControl(), Grid);
  EXPECT_FALSE(View->Synchronization());
  ASSERT_EQ(Grid->RootLevel()->Count(), 2);
  TuxGridLevel* Top1 = Grid->RootLevel()->Items(0);
  TuxGridLevel* Top2 = Grid->RootLevel()->Items(1);
  EXPECT_EQ(Top1->Name(), "Level1");
  // The caption was set with "&O" and the display caption drops the ampersand, leaving "(O)".
  EXPECT_EQ(Top1->GetDisplayCaption(), Utf8ToAnsi("订单(O)"));
  EXPECT_EQ(Top1->GridView(), View);
  // The link must work from both ends: the level knows its view and the view knows its level,
  // though the description only names the view on the level.
  EXPECT_EQ(View->Level(), Top1);
  EXPECT_EQ(Top1->Options()->DetailFrameWidth(), 3);
  EXPECT_EQ(Top1->Options()->DetailFrameColor(), clRed);
  auto* TabStyle = dynamic_cast<TuxStyle*>(Top1->Styles()->GetValue(TuxGridLevelStyles::Tab));
  ASSERT_NE(TabStyle, nullptr);
  // Compared by pointer: the level must refer to the very style that the form holds, not to an
  // equal one.
  EXPECT_EQ(TabStyle, Form.FindComponent("TabStyle"));
  EXPECT_EQ(TabStyle->Color(), clInfoBk);
  EXPECT_EQ(Top1->Styles()->GetValue(TuxGridLevelStyles::TabsBackground), nullptr);
  ASSERT_EQ(Top1->Count(), 1);
  EXPECT_EQ(Top1->Items(0)->MaxDetailHeight(), 100);
  EXPECT_EQ(Top1->Items(0)->Caption(), Utf8ToAnsi("明细"));
  EXPECT_NE(Top1->Items(0)->DataRelation(), nullptr) << "the detail's relation in the master view";
  EXPECT_FALSE(Top2->Visible());
  EXPECT_EQ(Grid->ActiveLevel(), Top1);
}

// Mutations of a valid description either read or fail with an exception;
// nothing crashes and the levels read form a sound tree.
TEST_F(GridLevelDescriptionTest, FuzzedDescriptionsReadOrFail) {
  const AnsiString Valid =
      "object Form1: TForm\n"
      "  object Grid1: TuxGridControl\n"
      "    DragOpenDelay = 800\n"
      "    object View1: TStoreView\n"
      "      Synchronization = False\n"
      "    end\n"
      "    object Level1: TuxGridLevel\n"
      "      Caption = 'Orders'\n"
      "      GridView = View1\n"
      "      Options.DetailFrameWidth = 3\n"
      "      Options.DetailTabsPosition = dtpTop\n"
      "      object Level2: TuxGridLevel\n"
      "        MaxDetailHeight = 100\n"
      "      end\n"
      "    end\n"
      "    object Level3: TuxGridLevel\n"
      "      Visible = False\n"
      "    end\n"
      "  end\n"
      "end\n";
  std::mt19937 Rng(1211);
  const char Pieces[] = "=:'\n -9xendobject.TuxGridLevel";
  int Read = 0;
  for (int Run = 0; Run < 300; ++Run) {
    AnsiString T = Valid;
    const int Edits = 1 + int(Rng() % 3);
    for (int E = 0; E < Edits; ++E) {
      // No check for empty text is needed here: at most three edits remove at most 6 characters
      // each, so 18 in all, far fewer than the description has.
      const std::size_t At = Rng() % T.size();
      switch (Rng() % 3) {
        // Gives 32 to 126, the printable ASCII characters.
        case 0: T[At] = char(32 + Rng() % 95); break;
        case 1: T.erase(At, 1 + Rng() % 6); break;
        case 2: T.insert(At, 1, Pieces[Rng() % (sizeof(Pieces) - 1)]); break;
      }
    }
    // A new form for each run, since a read that fails halfway may leave components behind.
    // Destroying it also tries the cleanup of such a partial tree.
    TForm Form(nullptr, 0);
    try {
      ReadComponentFromText(T, &Form);
      ++Read;
    } catch (const Exception&) {
      continue;
    }
    // A mutation may have changed the grid's name, so not finding Grid1 is no failure.
    if (auto* Grid = dynamic_cast<TuxGridControl*>(Form.FindComponent("Grid1")))
      for (int I = 0; I < Grid->RootLevel()->Count(); ++I) {
        TuxGridLevel* L = Grid->RootLevel()->Items(I);
        ASSERT_EQ(L->Parent(), Grid->RootLevel());
        ASSERT_GE(L->MaxDetailHeight(), 0);
        ASSERT_GE(L->Options()->DetailFrameWidth(), 0);
        // A level may have lost its view, but if it has one, the view must point back to that same
        // level.
        if (L->GridView()) { ASSERT_EQ(L->GridView()->Level(), L); }
      }
  }
  // Keeps the test from passing when each description is refused, as the checks on the levels
  // would then not have run at all.
  EXPECT_GT(Read, 0);
}

// A description with a bad level value is refused with a clear error.
TEST_F(GridLevelDescriptionTest, BadLevelValuesAreRefused) {
  const char* Base =
      "object Form1: TForm\n"
      "  object Grid1: TuxGridControl\n"
      "    object Level1: TuxGridLevel\n"
      "      %s\n"
      "    end\n"
      "  end\n"
      "end\n";
  struct Case {
    const char* Line;
    bool Fails;
  };
  // The first three lines hold a word or name that cannot be resolved, and the read must throw.
  // The last two are well-formed numbers below zero, which are accepted and end up as 0.
  const std::vector<Case> Cases = {{"Options.DetailTabsPosition = dtpBottom", true},
                                   {"Visible = Maybe", true},
                                   {"GridView = NoSuchView", true},
                                   {"MaxDetailHeight = -5", false},
                                   {"Options.DetailFrameWidth = -1", false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Line);
    char Text[512];
    std::snprintf(Text, sizeof Text, Base, C.Line);
    TForm Form(nullptr, 0);
    if (C.Fails) {
      EXPECT_THROW(ReadComponentFromText(Text, &Form), Exception);
      continue;
    }
    ReadComponentFromText(Text, &Form);
    auto* L = dynamic_cast<TuxGridLevel*>(Form.FindComponent("Level1"));
    ASSERT_NE(L, nullptr);
    // Holds in both accepted cases: -5 becomes 0, and where the line sets the frame width the
    // height is still at its default of 0.
    EXPECT_EQ(L->MaxDetailHeight(), 0);
    // The first letter tells the two accepted lines apart. "Options.DetailFrameWidth = -1" starts
    // with O and gives 0, while the MaxDetailHeight line leaves the width at its default of 1.
    EXPECT_EQ(L->Options()->DetailFrameWidth(), C.Line[0] == 'O' ? 0 : 1);
  }
}

}  // namespace
