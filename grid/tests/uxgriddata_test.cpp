// The grid data controller, records, item data bindings and table items on
// the headless backend: a table view over an unbound controller filled from
// a real SQLite table, its stored records in window descriptions, and the
// items' properties, options and stored settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/tests/dbdatatest.h"
#include "data/data_init.h"
#include "editors/editors_init.h"
#include "editors/uxtextedit.h"
#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "grid/uxgridcells.h"
#include "grid/uxgriddata.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridtable.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/classes/filer.h"
#include "platform/controls/tests/ctltest.h"

namespace {

using dbtest::A;

class TGridEdit;

// Text-like properties whose in-place editor is TGridEdit.
// The text "错" does not validate.
class TGridEditProperties : public TuxCustomEditProperties {
  PV_CLASS(TGridEditProperties, TuxCustomEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TGridEditProperties(TPersistent* AOwner) : TuxCustomEditProperties(AOwner) {}
  int HasTextualValue(bool) override { return 1; }
  bool CanValidate() override { return true; }
  void ValidateDisplayValue(Variant& V, TCaption& ErrorText, bool& Error, TuxCustomEdit*) override {
    if (VarToStr(V) == dbtest::A("错")) {
      Error = true;
      ErrorText = "bad";
    }
  }
  void GetDisplayText(const Variant& V, AnsiString& Text, bool) override { Text = VarIsNull(V) ? "" : VarToStr(V); }
  TuxCustomEditClass GetContainerClass() override;
  int GetSupportedOperations() override { return 0x8 | 0x40 | 0x100; }
};

// An in-place editor whose shown text the test types into.
class TGridEdit : public TuxCustomEdit {
  PV_CLASS(TGridEdit, TuxCustomEdit)
 public:
  TGridEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomEdit(AOwner, AIsInplace) {}
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TGridEditProperties::StaticClass(); }
  void GetCurrentDisplayText(AnsiString& T) override { T = Text; }
  void SetInnerEditDisplayValue(const Variant& V) override { Text = VarToStr(V); }
  void SetDisplayValueCore(const Variant& V) override { FEditValue = V; }
  void SynchronizeDisplayValue() override { Text = VarIsNull(FEditValue) ? "" : VarToStr(FEditValue); }
  // The user types: editing is asked for first, as the editor does.
  void Type(const AnsiString& T) {
    if (!DoEditing()) return;
    Text = T;
    SetModified(true);
  }
  // A key as the editor's own key handling sees it first.
  Word Press(Word Key, TShiftState Shift = {}) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
    return Key;
  }
  AnsiString Text;
};

TuxCustomEditClass TGridEditProperties::GetContainerClass() { return TGridEdit::StaticClass(); }

// One laid-out cell of the focused record.
class TCell : public TuxCustomGridViewCellViewInfo {
  PV_CLASS(TCell, TuxCustomGridViewCellViewInfo)
 public:
  using TuxCustomGridViewCellViewInfo::TuxCustomGridViewCellViewInfo;
  TClass GetHitTestClass() override { return TuxGridRecordCellHitTest::StaticClass(); }
};

class TDataRecord : public TuxCustomGridRecord {
  PV_CLASS(TDataRecord, TuxCustomGridRecord)
 public:
  using TuxCustomGridRecord::TuxCustomGridRecord;
  bool GetHasCells() override { return GetIsData(); }
};

// Group rows are the rows above the grouped level; they expand and collapse.
class TGroupRecord : public TuxCustomGridRecord {
  PV_CLASS(TGroupRecord, TuxCustomGridRecord)
 public:
  using TuxCustomGridRecord::TuxCustomGridRecord;
  bool GetIsData() override { return false; }
  bool GetExpandable() override { return true; }
  bool GetExpanded() override { return RecordInfo.Expanded; }
  void DoExpand(bool Recurse) override { DataController()->Groups()->ChangeExpanding(Index, true, Recurse); }
  void DoCollapse(bool Recurse) override { DataController()->Groups()->ChangeExpanding(Index, false, Recurse); }
};

class TTableViewData : public TuxCustomGridTableViewData {
  PV_CLASS(TTableViewData, TuxCustomGridTableViewData)
 public:
  using TuxCustomGridTableViewData::TuxCustomGridTableViewData;
  TClass GetRecordClass(const TuxRowInfo& Info) override {
    return Info.Level < DataController()->DataControllerInfo()->GroupingFieldCount() ? TGroupRecord::StaticClass()
                                                                                      : TDataRecord::StaticClass();
  }
};

// Lays out the focused record's cells 100 pixels wide from the left, moved
// by the view's scroll position; the editing controller follows every pass.
class TTableViewInfo : public TuxCustomGridViewInfo {
  PV_CLASS(TTableViewInfo, TuxCustomGridViewInfo)
 public:
  using TuxCustomGridViewInfo::TuxCustomGridViewInfo;
  void DoCalculate() override;
};

class TTableItem : public TuxCustomGridTableItem {
  PV_CLASS(TTableItem, TuxCustomGridTableItem)
 public:
  using TuxCustomGridTableItem::TuxCustomGridTableItem;
};

class TTableView : public TuxCustomGridTableView {
  PV_CLASS(TTableView, TuxCustomGridTableView)
 public:
  using TuxCustomGridTableView::TuxCustomGridTableView;
  ~TTableView() override {
    for (auto& C : Cells) delete C.second;
  }
  TClass GetItemClass() override { return TTableItem::StaticClass(); }
  TClass SummaryItemClass = nullptr;
  TClass GetSummaryItemClass() override { return SummaryItemClass; }
  int ScrollX = 0;
  std::vector<std::pair<TuxCustomGridTableItem*, TCell*>> Cells;
  TuxCustomGridCellViewInfo* GetFocusedCellViewInfo(TuxCustomGridTableItem* Item) override {
    if (!TableController()->FocusedRecord() || Item->VisibleIndex() < 0) return nullptr;
    TCell* Cell = nullptr;
    for (auto& C : Cells)
      if (C.first == Item) Cell = C.second;
    if (!Cell) {
      Cell = new TCell(ViewInfo());
      Cells.emplace_back(Item, Cell);
    }
    const int X = Item->VisibleIndex() * 100 - ScrollX;
    Cell->Bounds = TRect{X, 20, X + 100, 40};
    return Cell;
  }

 protected:
  TClass GetViewDataClass() override { return TTableViewData::StaticClass(); }
  TClass GetViewInfoClass() override { return TTableViewInfo::StaticClass(); }
};

// A dataset-bound controller that answers the grid's two interfaces the way
// an unbound one does: the records and item bindings of a view work the same
// over it.
class TDBGridController : public TuxDBDataController,
                          public IuxGridDataControllerLink,
                          public IuxGridDataControllerOwner {
  PV_CLASS(TDBGridController, TuxDBDataController)
 public:
  using TuxDBDataController::TuxDBDataController;
  TuxCustomGridTableView* View() const { return dynamic_cast<TuxCustomGridTableView*>(Owner()); }
  TObject* GetItem(int Index) override { return View()->Items(Index); }
  int GetItemID(TObject* AItem) override {
    auto* I = dynamic_cast<TuxCustomGridTableItem*>(AItem);
    return I ? I->ID() : -1;
  }
  void UpdateGridModeBufferCount() override {}
  bool DoScroll(bool) override { return false; }
  bool DoScrollPage(bool) override { return false; }
  TClass GetItemDataBindingClass() override { return TuxGridItemDataBinding::StaticClass(); }
  TClass GetItemDefaultValuesProviderClass() override { return TuxGridDefaultValuesProvider::StaticClass(); }
  bool IsFocusedRecordFirst() override { return IsBOF(); }
  bool IsFocusedRecordLast() override { return IsEOF(); }
  int GetScrollBarPos() override { return -1; }
  int GetScrollBarRecordCount() override { return -1; }
  bool SetScrollBarPos(int) override { return false; }
  void AssignData(TuxCustomDataController*) override {}
  void CreateAllItems() override {}
  void DeleteAllItems() override {}
  void GetFakeComponentLinks(std::vector<TComponent*>&) override {}
  TuxCustomGridView* GetGridView() override { return View(); }
  bool SupportsAssignData() override { return false; }
  bool IsDataLinked() override { return true; }
  bool SupportsCreateAllItems() override { return true; }
};

class TDBTableView : public TTableView {
  PV_CLASS(TDBTableView, TTableView)
 public:
  using TTableView::TTableView;

 protected:
  TClass GetDataControllerClass() override { return TDBGridController::StaticClass(); }
};

void TTableViewInfo::DoCalculate() {
  auto* V = static_cast<TuxCustomGridTableView*>(GridView());
  TuxGridEditingController* E = V->TableController()->EditingController();
  E->BeforeViewInfoCalculate();
  if (E->IsEditing() && E->EditItem()->GetFocusedCellViewInfo()) E->EditCellCalculated();
  E->AfterViewInfoCalculate();
  E->CheckEditPosition();
}

// The form that window descriptions of the view are read into.
class TTableForm : public TForm {
  PV_CLASS(TTableForm, TForm)
 public:
  explicit TTableForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  void ItemNameGetDataText(TuxCustomGridTableItem*, int ARecordIndex, AnsiString& AText) {
    AText = IntToStr(ARecordIndex + 1) + ". " + AText;
  }
  // The record counts seen by each data-changed notice.
  std::vector<int> DataChanges;
  void View1DataChanged(TObject* Sender) {
    DataChanges.push_back(static_cast<TuxCustomDataController*>(Sender)->GetRecordCount());
  }
};

// Handlers for the view's and items' events, with a log.
class THandlers : public TObject {
  PV_CLASS(THandlers, TObject)
 public:
  std::vector<std::string> Log;
  int RefusedRecord = -1;
  void GetDataText(TuxCustomGridTableItem*, int ARecordIndex, AnsiString& AText) {
    AText = "<" + AText + ":" + IntToStr(ARecordIndex) + ">";
  }
  void CanFocusRecord(TuxCustomGridTableView*, TuxCustomGridRecord* R, bool& Allow) {
    Allow = R->Index != RefusedRecord;
  }
  void Editing(TuxCustomGridTableView*, TuxCustomGridTableItem* Item, bool& Allow) {
    Log.push_back("editing " + std::string(Item->Caption().c_str()));
  }
  void EditKeyDown(TuxCustomGridTableView*, TuxCustomGridTableItem*, TuxCustomEdit*, Word& Key, TShiftState) {
    Log.push_back("key " + std::to_string(Key));
  }
  void FocusedRecordChanged(TuxCustomGridTableView*, TuxCustomGridRecord* Prev, TuxCustomGridRecord* Now, bool) {
    Log.push_back("focused " + std::to_string(Prev ? Prev->RecordIndex() : -1) + "->" +
                  std::to_string(Now ? Now->RecordIndex() : -1));
  }
};

void RegisterTestClasses() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClasses({TTableView::StaticClass(), TDBTableView::StaticClass(), TTableItem::StaticClass(),
                   TTableForm::StaticClass()});
  RegisterHandlers<TTableForm>([](THandlerBuilder<TTableForm>& h) {
    h.Handler("ItemNameGetDataText", &TTableForm::ItemNameGetDataText);
    h.Handler("View1DataChanged", &TTableForm::View1DataChanged);
  });
}

// Novel characters, their roles and ages, as the library's node tables keep them.
const std::vector<std::vector<const char*>> kPeople = {
    {"林黛玉", "主角", "16"}, {"贾宝玉", "主角", "17"}, {"王熙凤", "配角", "25"}, {"薛宝钗", "配角", "18"}};

class GridDataTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TTableView* View = nullptr;
  TuxCustomGridTableItem *Name = nullptr, *Role = nullptr, *Age = nullptr;
  THandlers H;
  dbtest::TempDir Dir;

  void SetUp() override {
    CtlTest::SetUp();
    InitFramework();
    InitData();
    InitPageControl();
    InitEditors();
    InitGrid();
    RegisterTestClasses();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(100, 100, 400, 300);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetBounds(0, 0, 300, 200);
    Grid->SetParent(Form);
    View = NewObject<TTableView>(Form);
    View->SetControl(Grid);
    Grid->RootLevel()->Add()->SetGridView(View);
    Name = View->CreateItem();
    Name->SetCaption(A("姓名"));
    Role = View->CreateItem();
    Role->SetCaption(A("角色"));
    Age = View->CreateItem();
    Age->SetCaption(A("年龄"));
    Age->DataBinding()->SetValueType("TuxIntegerValueType");
    Form->Show();
  }
  void TearDown() override {
    delete Form;
    FinalizeGrid();
    FinalizeEditors();
    FinalizePageControl();
    FinalizeData();
    FinalizeFramework();
    CtlTest::TearDown();
  }

  // Writes the people into an SQLite table and loads the view's controller
  // from it through the platform's dataset.
  void LoadFromSQLite() {
    const std::string Path = Dir.File("people.mdb");
    dbtest::Exec(Path, "CREATE TABLE people (tid INTEGER PRIMARY KEY, tname TEXT(50), trole TEXT(10), tage INTEGER);");
    for (const auto& P : kPeople)
      dbtest::Exec(Path, std::string("INSERT INTO people (tname, trole, tage) VALUES ('") + P[0] + "', '" + P[1] +
                             "', " + P[2] + ");");
    dbtest::TableSource S;
    S.Open(Path, "people");
    TuxCustomDataController* DC = View->DataController();
    DC->BeginUpdate();
    DC->SetRecordCount(0);
    for (S.Table.First(); !S.Table.Eof(); S.Table.Next()) {
      const int R = DC->AppendRecord();
      DC->SetValue(R, 0, S.Table.FieldByName("tname")->AsString());
      DC->SetValue(R, 1, S.Table.FieldByName("trole")->AsString());
      DC->SetValue(R, 2, S.Table.FieldByName("tage")->AsInteger());
    }
    DC->EndUpdate();
  }

  // Items edited with TGridEdit, the people loaded, the first record and the
  // name focused on a laid-out view whose site has the focus.
  void PrepareEditing() {
    uxRegisterEditClass<TGridEdit>();
    for (TuxCustomGridTableItem* I : {Name, Role, Age}) I->SetPropertiesClass(TGridEditProperties::StaticClass());
    LoadFromSQLite();
    Grid->SizeChanged();
    DC()->ChangeFocusedRowIndex(0);
    Name->Focus();
    View->Site()->SetFocus();
  }
  TuxGridEditingController* Editing() const { return View->TableController()->EditingController(); }
  TGridEdit* Editor() const { return dynamic_cast<TGridEdit*>(Editing()->Editor()); }

  TuxGridDataController* DC() const { return View->GridDataController(); }
  TuxCustomGridTableViewData* Data() const { return View->TableViewData(); }
};

// The records of the view show the table's rows; values and display texts
// come from the controller, and a value set through a record reaches it.
TEST_F(GridDataTest, RecordsShowTheRowsOfAnSQLiteTable) {
  LoadFromSQLite();
  ASSERT_EQ(Data()->RecordCount(), 4);
  EXPECT_EQ(DC()->GetItemCount(), 3);
  for (int I = 0; I < 4; ++I) {
    TuxCustomGridRecord* R = Data()->Records(I);
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(R->GetDisplayText(0), A(kPeople[std::size_t(I)][0])) << I;
    EXPECT_EQ(R->GetValue(2).AsInteger(), std::stoi(kPeople[std::size_t(I)][2])) << I;
    EXPECT_EQ(R->GetValueCount(), 3);
    EXPECT_TRUE(R->IsValid());
  }
  EXPECT_EQ(Data()->Records(2), Data()->Records(2)) << "made once";
  // Kinds and indexes outside the rows give no record.
  EXPECT_EQ(Data()->GetRecordByKind(uxrkData, 4), nullptr);
  EXPECT_EQ(Data()->GetRecordByKind(uxrkData, -1), nullptr);
  EXPECT_EQ(Data()->GetRecordByKind(uxrkNewItem, 0), nullptr);
  EXPECT_EQ(Data()->GetRecordByRecordIndex(4), nullptr);
  EXPECT_EQ(Data()->GetRecordByRecordIndex(-1), nullptr);
  Data()->Records(1)->SetValue(0, A("晴雯"));
  EXPECT_EQ(DC()->GetValue(1, 0).AsString(), A("晴雯"));
  EXPECT_EQ(DC()->GetItemCaption(Role), A("角色"));
  EXPECT_EQ(DC()->GetItemID(Age), Age->ID());
  EXPECT_EQ(DC()->GetItemID(Grid), -1);
  EXPECT_EQ(DC()->GetItem(1), Role);
}

// Sorting by an item reorders the records; the rows keep the record objects
// apart from the record indexes.
TEST_F(GridDataTest, SortingAnItemReordersTheRecords) {
  LoadFromSQLite();
  Age->SetSortOrder(soDescending);
  EXPECT_EQ(Age->SortOrder(), soDescending);
  EXPECT_EQ(Age->SortIndex(), 0);
  EXPECT_TRUE(Age->IsSortOrderStored());
  std::vector<AnsiString> Names;
  for (int I = 0; I < Data()->RecordCount(); ++I) Names.push_back(Data()->Records(I)->GetDisplayText(0));
  EXPECT_EQ(Names, (std::vector<AnsiString>{A("王熙凤"), A("薛宝钗"), A("贾宝玉"), A("林黛玉")}));
  EXPECT_EQ(Data()->GetRecordByRecordIndex(2), Data()->Records(0));
}

// An item's text handler has the last word, even over the properties' text.
TEST_F(GridDataTest, DataTextHandlerRunsOnEveryDisplayText) {
  LoadFromSQLite();
  Name->SetPropertiesClassName("TuxTextEditProperties");
  ASSERT_NE(Name->Properties(), nullptr);
  EXPECT_EQ(Name->PropertiesValue(), Name->Properties());
  EXPECT_EQ(DC()->GetDisplayText(0, 0), A("林黛玉"));
  Name->SetOnGetDataText(TuxGridGetDataTextEvent(&H, &THandlers::GetDataText));
  EXPECT_EQ(DC()->GetDisplayText(0, 0), "<" + A("林黛玉") + ":0>");
  EXPECT_TRUE(Name->GetSortByDisplayText(false)) << "a text handler sorts by the text";
  EXPECT_TRUE(Name->DataBinding()->DefaultValuesProvider()->HasDisplayFormat(false));
  EXPECT_FALSE(Role->DataBinding()->DefaultValuesProvider()->HasDisplayFormat(false));
}

// The controller's lock takes the view's first and gives it back last.
TEST_F(GridDataTest, ControllerLockNestsWithTheViewsLock) {
  EXPECT_FALSE(View->IsUpdateLocked());
  DC()->BeginUpdate();
  EXPECT_TRUE(View->IsUpdateLocked());
  EXPECT_TRUE(Grid->IsUpdateLocked());
  DC()->BeginUpdate();
  DC()->EndUpdate();
  EXPECT_TRUE(View->IsUpdateLocked());
  DC()->EndUpdate();
  EXPECT_FALSE(View->IsUpdateLocked());
  EXPECT_FALSE(Grid->IsUpdateLocked());
}

TEST_F(GridDataTest, InterfacesAnswerForAnUnboundController) {
  IuxGridDataControllerLink* L = uxGridDataControllerLink(DC());
  IuxGridDataControllerOwner* O = uxGridDataControllerOwner(DC());
  ASSERT_TRUE(L && O);
  EXPECT_EQ(L->GetItemDataBindingClass(), TuxGridItemDataBinding::StaticClass());
  EXPECT_EQ(L->GetItemDefaultValuesProviderClass(), TuxGridDefaultValuesProvider::StaticClass());
  EXPECT_FALSE(L->DoScroll(true));
  EXPECT_FALSE(L->DoScrollPage(false));
  EXPECT_EQ(L->GetScrollBarPos(), -1);
  EXPECT_EQ(L->GetScrollBarRecordCount(), -1);
  EXPECT_FALSE(L->SetScrollBarPos(3));
  EXPECT_EQ(O->GetGridView(), View);
  EXPECT_TRUE(O->SupportsAssignData());
  EXPECT_TRUE(O->IsDataLinked());
  EXPECT_FALSE(O->SupportsCreateAllItems());
  EXPECT_EQ(dynamic_cast<TuxGridDefaultValuesProvider*>(Name->DataBinding()->ValuesProvider())->DataBinding(),
            Name->DataBinding());
  // A view that names no summary class falls back to the data layer's.
  EXPECT_EQ(DC()->GetSummaryItemClass(), TuxDataSummaryItem::StaticClass());
  View->SummaryItemClass = TuxDataSummaryGroupItemLink::StaticClass();
  EXPECT_EQ(DC()->GetSummaryItemClass(), TuxDataSummaryGroupItemLink::StaticClass());
}

// First and last skip records that refuse the focus.
TEST_F(GridDataTest, FocusedRecordFirstAndLastSkipRecordsThatCannotBeFocused) {
  LoadFromSQLite();
  IuxGridDataControllerLink* L = uxGridDataControllerLink(DC());
  View->OnCanFocusRecord = TuxGridTableRecordAllowEvent(&H, &THandlers::CanFocusRecord);
  DC()->ChangeFocusedRowIndex(1);
  EXPECT_FALSE(L->IsFocusedRecordFirst());
  H.RefusedRecord = 0;
  EXPECT_TRUE(L->IsFocusedRecordFirst());
  EXPECT_FALSE(L->IsFocusedRecordLast());
  DC()->ChangeFocusedRowIndex(3);
  EXPECT_TRUE(L->IsFocusedRecordLast());
}

TEST_F(GridDataTest, AssignDataCopiesTheRecordsAndLeavesTheSourceAlone) {
  LoadFromSQLite();
  auto* Other = NewObject<TTableView>(Form);
  for (int I = 0; I < 3; ++I) Other->CreateItem();
  Other->Items(2)->DataBinding()->SetValueType("TuxIntegerValueType");
  uxGridDataControllerOwner(Other->DataController())->AssignData(DC());
  ASSERT_EQ(Other->DataController()->GetRecordCount(), 4);
  EXPECT_EQ(Other->DataController()->GetValue(3, 0).AsString(), A("薛宝钗"));
  EXPECT_EQ(Other->DataController()->GetValue(2, 2).AsInteger(), 25);
  EXPECT_EQ(DC()->GetRecordCount(), 4);
  EXPECT_EQ(DC()->GetValue(3, 0).AsString(), A("薛宝钗"));
}

// A view over a dataset on the SQLite file: its records are the table's rows.
TEST_F(GridDataTest, RecordsOfADatasetBoundView) {
  const std::string Path = Dir.File("people.mdb");
  dbtest::Exec(Path, "CREATE TABLE people (tid INTEGER PRIMARY KEY, tname TEXT(50), tage INTEGER);");
  for (const auto& P : kPeople)
    dbtest::Exec(Path, std::string("INSERT INTO people (tname, tage) VALUES ('") + P[0] + "', " + P[2] + ");");
  dbtest::TableSource S;
  S.Open(Path, "people");
  auto* V = NewObject<TDBTableView>(Form);
  V->SetControl(Grid);
  Grid->RootLevel()->Add()->SetGridView(V);
  auto* C = dynamic_cast<TDBGridController*>(V->DataController());
  ASSERT_NE(C, nullptr);
  TuxCustomGridTableItem* N = V->CreateItem();
  TuxCustomGridTableItem* G = V->CreateItem();
  C->ChangeFieldName(N->Index(), "tname");
  C->ChangeFieldName(G->Index(), "tage");
  C->SetDataSource(&S.Source);
  auto* D = V->TableViewData();
  ASSERT_EQ(D->RecordCount(), 4);
  for (int I = 0; I < 4; ++I) {
    EXPECT_EQ(D->Records(I)->GetDisplayText(N->Index()), A(kPeople[std::size_t(I)][0])) << I;
    EXPECT_EQ(D->Records(I)->GetValue(G->Index()).AsInteger(), std::stoi(kPeople[std::size_t(I)][2])) << I;
  }
  EXPECT_EQ(D->GetRecordByRecordIndex(3), D->Records(3));
  EXPECT_NE(dynamic_cast<TuxGridDefaultValuesProvider*>(N->DataBinding()->ValuesProvider()), nullptr);
  G->SetSortOrder(soDescending);
  EXPECT_EQ(D->Records(0)->GetDisplayText(N->Index()), A("王熙凤"));
  C->SetDataSource(nullptr);
}

// ---------------------------------------------------------------------------
// stored records in window descriptions

class GridDescriptionTest : public GridDataTest {
 protected:
  // A view without a grid, with its three items and the people's records.
  TTableForm* NewStoredForm(bool WithRecords) {
    auto* F = NewObject<TTableForm>(nullptr);
    F->SetName("TableForm1");
    auto* V = NewObject<TTableView>(F);
    V->SetName("View1");
    const char* Names[] = {"ItemName", "ItemRole", "ItemAge"};
    for (const char* N : Names) {
      auto* I = NewObject<TTableItem>(F);
      I->SetName(N);
      V->AddItem(I);
    }
    V->Items(0)->SetCaption(A("姓名"));
    V->Items(0)->SetPropertiesClassName("TuxTextEditProperties");
    V->Items(0)->SetOnGetDataText(TuxGridGetDataTextEvent(F, &TTableForm::ItemNameGetDataText));
    V->Items(1)->SetVisible(false);
    V->Items(2)->DataBinding()->SetValueType("TuxIntegerValueType");
    if (WithRecords) {
      TuxCustomDataController* C = V->DataController();
      C->SetRecordCount(int(kPeople.size()));
      for (std::size_t R = 0; R < kPeople.size(); ++R) {
        C->SetValue(int(R), 0, A(kPeople[R][0]));
        C->SetValue(int(R), 1, A(kPeople[R][1]));
        C->SetValue(int(R), 2, std::stoi(kPeople[R][2]));
      }
    }
    return F;
  }
  static TTableView* ViewOf(TComponent* F) { return dynamic_cast<TTableView*>(F->FindComponent("View1")); }
};

TEST_F(GridDescriptionTest, RecordsAndItemPropertiesRoundTrip) {
  TTableForm* F = NewStoredForm(true);
  const AnsiString Text = WriteComponentToText(F);
  delete F;
  EXPECT_NE(Text.find("DataController.Data"), AnsiString::npos) << Text;
  EXPECT_NE(Text.find("PropertiesClassName = 'TuxTextEditProperties'"), AnsiString::npos) << Text;
  EXPECT_NE(Text.find("ValueType = 'TuxIntegerValueType'"), AnsiString::npos) << Text;
  EXPECT_NE(Text.find("OnGetDataText = ItemNameGetDataText"), AnsiString::npos) << Text;
  std::unique_ptr<TComponent> R(ReadComponentFromText(Text, nullptr));
  TTableView* V = ViewOf(R.get());
  ASSERT_NE(V, nullptr);
  ASSERT_EQ(V->ItemCount(), 3);
  EXPECT_EQ(V->Items(0)->Caption(), A("姓名"));
  ASSERT_NE(V->Items(0)->Properties(), nullptr);
  EXPECT_EQ(V->Items(0)->Properties()->ClassName(), "TuxTextEditProperties");
  EXPECT_FALSE(V->Items(1)->Visible());
  EXPECT_EQ(V->VisibleItemCount(), 2);
  EXPECT_EQ(V->Items(2)->DataBinding()->ValueType(), "TuxIntegerValueType");
  EXPECT_EQ(V->DataController()->GetItemCount(), 3);
  EXPECT_EQ(dynamic_cast<TuxGridDataController*>(V->DataController())->LoadedData(), nullptr);
  ASSERT_EQ(V->DataController()->GetRecordCount(), 4);
  EXPECT_EQ(V->DataController()->GetDisplayText(1, 0), "2. " + A(kPeople[1][0])) << "the handler is bound by name";
  for (std::size_t I = 0; I < kPeople.size(); ++I) {
    EXPECT_EQ(V->DataController()->GetValue(int(I), 0).AsString(), A(kPeople[I][0]));
    EXPECT_EQ(V->DataController()->GetValue(int(I), 2).AsInteger(), std::stoi(kPeople[I][2]));
  }
  EXPECT_EQ(WriteComponentToText(R.get()), Text);
}

// A data-changed handler named in a description hears nothing while the
// records are read, and once when reading is done, with every record there.
TEST_F(GridDescriptionTest, DataChangedWaitsUntilTheDescriptionIsRead) {
  TTableForm* F = NewStoredForm(true);
  AnsiString Text = WriteComponentToText(F);
  delete F;
  const std::size_t At = Text.find("DataController.Data");
  ASSERT_NE(At, AnsiString::npos);
  Text.insert(At, "DataController.OnDataChanged = View1DataChanged\n    ");
  std::unique_ptr<TComponent> R(ReadComponentFromText(Text, nullptr));
  auto* Form = dynamic_cast<TTableForm*>(R.get());
  ASSERT_NE(Form, nullptr);
  EXPECT_EQ(Form->DataChanges, std::vector<int>{4});
  EXPECT_NE(WriteComponentToText(R.get()).find("OnDataChanged = View1DataChanged"), AnsiString::npos);
}

TEST_F(GridDescriptionTest, AViewWithoutRecordsWritesNoData) {
  TTableForm* F = NewStoredForm(false);
  const AnsiString Text = WriteComponentToText(F);
  delete F;
  EXPECT_EQ(Text.find("DataController.Data"), AnsiString::npos) << Text;
  std::unique_ptr<TComponent> R(ReadComponentFromText(Text, nullptr));
  EXPECT_EQ(ViewOf(R.get())->DataController()->GetRecordCount(), 0);
}

// The stored bytes of "Data" are untrusted: a length that is negative, too
// large or longer than what follows is refused while the description is
// read, and damaged contents raise instead of building wrong records.
TEST_F(GridDescriptionTest, DamagedDataIsRefusedWithAClearError) {
  TTableForm* F = NewStoredForm(true);
  const AnsiString Text = WriteComponentToText(F);
  delete F;
  const std::size_t Open = Text.find('{', Text.find("DataController.Data"));
  const std::size_t Close = Text.find('}', Open);
  ASSERT_NE(Open, AnsiString::npos);
  ASSERT_NE(Close, AnsiString::npos);
  std::string Hex;
  for (std::size_t I = Open + 1; I < Close; ++I)
    if (std::isxdigit(static_cast<unsigned char>(Text[I]))) Hex += Text[I];
  auto WithHex = [&](const std::string& NewHex) {
    return Text.substr(0, Open + 1) + AnsiString(NewHex) + Text.substr(Close);
  };
  struct Case {
    const char* Name;
    std::string Hex;
  };
  const std::vector<Case> Cases = {
      {"negative length", "FFFFFFFF" + Hex.substr(8)},
      {"length beyond the bytes", "FFFFFF00" + Hex.substr(8)},
      {"length word cut off", Hex.substr(0, 6)},
      {"contents cut off", Hex.substr(0, Hex.size() - 10)},
      {"empty contents", "00000000"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_THROW(std::unique_ptr<TComponent>(ReadComponentFromText(WithHex(C.Hex), nullptr)), Exception);
  }
  // A fuzz run from the valid stream: every damaged copy either loads or
  // raises; none crashes or leaves a half-built view behind.
  std::uint32_t Seed = 12345;
  for (int Round = 0; Round < 200; ++Round) {
    std::string Damaged = Hex;
    Seed = Seed * 1103515245u + 12345u;
    const std::size_t At = 8 + (Seed >> 8) % (Hex.size() - 8);
    Damaged[At] = "0123456789ABCDEF"[(Seed >> 4) % 16];
    try {
      std::unique_ptr<TComponent> R(ReadComponentFromText(WithHex(Damaged), nullptr));
      EXPECT_LE(ViewOf(R.get())->DataController()->GetRecordCount(), 100000);
    } catch (const Exception&) {
    }
  }
}

// ---------------------------------------------------------------------------
// records: keys, parents, changes and focus

TEST_F(GridDataTest, RecordKeysStartEditingOrExpand) {
  PrepareEditing();
  View->OnEditing = TuxGridEditingEvent(&H, &THandlers::Editing);
  TuxCustomGridTableController* C = View->TableController();
  ASSERT_EQ(C->FocusedItem(), Name);
  struct Case {
    Word Key;
    TShiftState Shift;
    bool Edits;
    Word KeyAfter;
  };
  const std::vector<Case> Cases = {
      {VK_RETURN, {}, true, 0},          {VK_RETURN, {ssShift}, true, 0},  {VK_RETURN, {ssCtrl}, false, VK_RETURN},
      {VK_F2, {}, true, 0},              {VK_F2, {ssAlt}, false, VK_F2},   {VK_PROCESSKEY, {}, true, VK_PROCESSKEY},
      {VK_SUBTRACT, {}, false, VK_SUBTRACT},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Key);
    C->SetEditingItem(nullptr);
    Word Key = K.Key;
    C->KeyDown(Key, K.Shift);
    EXPECT_EQ(Name->Editing(), K.Edits);
    EXPECT_EQ(Key, K.KeyAfter);
  }
  // A typed character starts editing and becomes the editor's first key.
  C->SetEditingItem(nullptr);
  char Ch = 'x';
  C->KeyPress(Ch);
  EXPECT_TRUE(Name->Editing());
  EXPECT_EQ(C->LastEditKey, 'x');
  EXPECT_EQ(Ch, 0);
  C->SetEditingItem(nullptr);
  Ch = 1;
  C->KeyPress(Ch);
  EXPECT_FALSE(Name->Editing());
  EXPECT_EQ(Ch, 1);
  // No editing where the view's or the item's option forbids it.
  Name->Options()->SetEditing(false);
  Word Key = VK_RETURN;
  C->KeyDown(Key, {});
  EXPECT_FALSE(Name->Editing());
  EXPECT_EQ(Key, VK_RETURN);
}

TEST_F(GridDataTest, GroupRowsAreParentsAndCollapseByKey) {
  LoadFromSQLite();
  Role->SetGroupIndex(0);
  EXPECT_TRUE(Role->WasVisibleBeforeGrouping());
  DC()->Groups()->FullExpand();
  ASSERT_EQ(DC()->GetRowCount(), 6);
  // Rows: group 主角, two people, group 配角, two people.
  ASSERT_EQ(Data()->RecordCount(), 6);
  TuxCustomGridRecord* Group = Data()->Records(0);
  TuxCustomGridRecord* Person = Data()->Records(2);
  EXPECT_FALSE(Group->GetIsData());
  EXPECT_EQ(Group->GetParentRecord(), nullptr);
  EXPECT_EQ(Person->GetParentRecord(), Group);
  EXPECT_EQ(Data()->Records(5)->GetParentRecord(), Data()->Records(3));
  EXPECT_EQ(Person->LastParentRecordCount(), 1) << "the last person of the first group";
  EXPECT_EQ(Data()->Records(1)->LastParentRecordCount(), 0);
  EXPECT_EQ(Data()->Records(5)->LastParentRecordCount(), 1);
  EXPECT_EQ(Group->LastParentRecordCount(), 0);
  // Numeric-pad minus collapses the focused group row; on a data row it stays.
  DC()->ChangeFocusedRowIndex(1);
  Word Key = VK_SUBTRACT;
  View->TableController()->KeyDown(Key, {});
  EXPECT_EQ(Key, VK_SUBTRACT);
  DC()->ChangeFocusedRowIndex(3);
  Key = VK_SUBTRACT;
  View->TableController()->KeyDown(Key, {});
  EXPECT_EQ(Key, 0);
  EXPECT_EQ(Data()->RecordCount(), 4);
  // Collapsing the whole view reaches every group row.
  Data()->Collapse(false);
  EXPECT_EQ(Data()->RecordCount(), 2);
  Data()->Records(1)->SetExpanded(true);
  EXPECT_EQ(Data()->RecordCount(), 4);
  EXPECT_TRUE(Data()->Records(1)->Expanded());
}

// Repaint requests of records: equal ones merge, layout, size and data
// changes of the same view cover them; the focused-record change waits for
// the grid's lock to end.
TEST_F(GridDataTest, RecordChangesGoThroughTheQueue) {
  LoadFromSQLite();
  auto* Other = NewObject<TTableView>(Form);
  TuxCustomGridRecord* R1 = Data()->Records(1);
  TuxGridRecordChange Change(View, Name, 1, R1);
  struct Case {
    const char* Name;
    TuxCustomGridChange* Other;
    bool Same, Covered;
  };
  const std::vector<Case> Cases = {
      {"same record and item", new TuxGridRecordChange(View, Name, 1, R1), true, false},
      {"another item", new TuxGridRecordChange(View, Role, 1, R1), false, false},
      {"another record", new TuxGridRecordChange(View, Name, 2, Data()->Records(2)), false, false},
      {"size change", new TuxGridSizeChange(View), false, true},
      {"layout change", new TuxGridLayoutChange(View), false, true},
      {"data change", new TuxGridDataChange(View), false, true},
      {"size change of another view", new TuxGridSizeChange(Other), false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(Change.SameAs(C.Other), C.Same);
    EXPECT_EQ(Change.IsCoveredBy(C.Other), C.Covered);
    delete C.Other;
  }
  View->OnFocusedRecordChanged = TuxGridFocusedRecordChangedEvent(&H, &THandlers::FocusedRecordChanged);
  Grid->BeginUpdate();
  Data()->Records(1)->Invalidate(Name);
  DC()->ChangeFocusedRowIndex(2);
  EXPECT_TRUE(H.Log.empty()) << "the focused-record change waits for the lock";
  Grid->EndUpdate();
  EXPECT_EQ(Grid->ChangeCount(), 0);
  EXPECT_EQ(H.Log, (std::vector<std::string>{"focused -1->2"}));
  EXPECT_TRUE(Data()->Records(2)->Focused());
  Data()->Records(2)->SetFocused(false);
  EXPECT_EQ(View->TableController()->FocusedRecord(), nullptr);
}

// A record hit test keeps the row, not the record object: after the rows
// were rebuilt it names the record now at that row.
TEST_F(GridDataTest, RecordHitTestOutlivesARefreshOfTheRecords) {
  LoadFromSQLite();
  TuxGridRecordCellHitTest HitTest;
  EXPECT_EQ(HitTest.GetHitTestCode(), 107);
  EXPECT_TRUE(HitTest.CanClick());
  HitTest.SetGridRecord(Data()->Records(2));
  EXPECT_EQ(HitTest.GridRecordIndex, 2);
  EXPECT_EQ(HitTest.GridRecordKind, uxrkData);
  Age->SetSortOrder(soAscending);
  Data()->Refresh(DC()->GetRowCount());
  EXPECT_EQ(HitTest.GridRecord(), Data()->Records(2));
  EXPECT_EQ(HitTest.GridRecord()->GetDisplayText(0), A("薛宝钗"));
  HitTest.SetGridRecord(nullptr);
  EXPECT_EQ(HitTest.GridRecord(), nullptr);
  TuxGridExpandButtonHitTest Expand;
  EXPECT_FALSE(Expand.CanClick());
  EXPECT_EQ(Expand.GetHitTestCode(), 108);
  struct Code {
    TuxCustomGridHitTest* HitTest;
    int Expected;
  };
  TuxGridFilterHitTest F1;
  TuxGridFilterActivateButtonHitTest F2;
  TuxGridFilterCloseButtonHitTest F3;
  TuxGridFilterDropDownButtonHitTest F4;
  TuxGridFilterCustomizeButtonHitTest F5;
  TuxGridRecordHitTest F6;
  for (const Code& C : std::vector<Code>{{&F1, 101}, {&F2, 102}, {&F3, 103}, {&F4, 104}, {&F5, 105}, {&F6, 106}})
    EXPECT_EQ(C.HitTest->GetHitTestCode(), C.Expected);
}

// Records with multi-select follow the controller's selection.
TEST_F(GridDataTest, SelectionOfRecordsNeedsMultiSelect) {
  LoadFromSQLite();
  Data()->Records(1)->SetSelected(true);
  EXPECT_FALSE(Data()->Records(1)->Selected());
  View->TableOptionsSelection()->SetMultiSelect(true);
  Data()->Records(1)->SetSelected(true);
  Data()->Records(3)->SetSelected(true);
  EXPECT_TRUE(Data()->Records(1)->Selected());
  EXPECT_FALSE(Data()->Records(2)->Selected());
  EXPECT_EQ(DC()->GetSelectedCount(), 2);
}

// ---------------------------------------------------------------------------
// in-place editing

// Enter opens the editor over the focused cell with the cell's value; Enter
// in the editor posts the typed text to the record and leaves the cell
// focused without an editor.
TEST_F(GridDataTest, EnterEditsAndPostsTheValueToTheRecord) {
  PrepareEditing();
  Word Key = VK_RETURN;
  View->TableController()->KeyDown(Key, {});
  ASSERT_TRUE(Name->Editing());
  TGridEdit* E = Editor();
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->Parent(), View->Site());
  EXPECT_EQ(E->BoundsRect(), (TRect{0, 20, 100, 40}));
  EXPECT_TRUE(E->Visible());
  EXPECT_EQ(E->Text, A("林黛玉"));
  E->Type(A("林妹妹"));
  EXPECT_EQ(E->Press(VK_RETURN), 0);
  EXPECT_FALSE(Name->Editing());
  EXPECT_EQ(Editing()->Editor(), nullptr);
  EXPECT_FALSE(E->Visible());
  EXPECT_EQ(E->Parent(), nullptr);
  EXPECT_EQ(View->TableController()->FocusedItem(), Name);
  DC()->Post();
  EXPECT_EQ(DC()->GetValue(0, 0).AsString(), A("林妹妹"));
  // The editor went back to the cache: the next cell of the same kind reuses it.
  Role->Focus();
  Key = VK_F2;
  View->TableController()->KeyDown(Key, {});
  ASSERT_TRUE(Role->Editing());
  EXPECT_EQ(Editor(), E);
  EXPECT_EQ(Editing()->EditorCache()->Count(), 1);
  EXPECT_EQ(E->BoundsRect(), (TRect{100, 20, 200, 40}));
  EXPECT_EQ(E->Text, A("主角"));
}

// With GoToNextCellOnEnter, Enter posts and opens the editor in the next cell.
TEST_F(GridDataTest, EnterMovesToTheNextCellWhenAsked) {
  PrepareEditing();
  View->TableOptionsBehavior()->SetGoToNextCellOnEnter(true);
  View->TableController()->SetEditingItem(Name);
  ASSERT_NE(Editor(), nullptr);
  Editor()->Type(A("黛玉"));
  EXPECT_EQ(Editor()->Press(VK_RETURN), 0);
  EXPECT_TRUE(Role->Editing());
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->Left(), 100);
  EXPECT_EQ(Editor()->Text, A("主角"));
  DC()->Post();
  EXPECT_EQ(DC()->GetValue(0, 0).AsString(), A("黛玉"));
}

// A value that does not validate keeps the editor open with its text and
// stops the Enter there; nothing reaches the record.
TEST_F(GridDataTest, InvalidValueKeepsTheEditorOpen) {
  PrepareEditing();
  View->TableController()->SetEditingItem(Name);
  ASSERT_NE(Editor(), nullptr);
  Editor()->Type(A("错"));
  EXPECT_ANY_THROW(Editor()->Press(VK_RETURN));
  EXPECT_TRUE(Name->Editing());
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->Text, A("错"));
  EXPECT_TRUE(Editor()->Visible());
  Editor()->Type(A("对"));
  EXPECT_EQ(Editor()->Press(VK_RETURN), 0);
  DC()->Post();
  EXPECT_EQ(DC()->GetValue(0, 0).AsString(), A("对"));
}

// Leaving the editor for another control accepts its value.
TEST_F(GridDataTest, LeavingTheEditorAcceptsItsValue) {
  PrepareEditing();
  auto* Other = new TBox(Form);
  Other->SetBounds(0, 250, 50, 20);
  Other->SetParent(Form);
  View->TableController()->SetEditingItem(Name);
  ASSERT_NE(Editor(), nullptr);
  ASSERT_TRUE(Editor()->Focused());
  Editor()->Type(A("颦儿"));
  Other->SetFocus();
  EXPECT_FALSE(Name->Editing());
  EXPECT_FALSE(Editing()->ExitError());
  if (DC()->IsEditing()) DC()->Post();
  EXPECT_EQ(DC()->GetValue(0, 0).AsString(), A("颦儿"));
}

// A delayed edit waits for the system's double-click time, then edits.
TEST_F(GridDataTest, DelayedEditStartsWhenItsTimerFires) {
  PrepareEditing();
  TuxGridEditingController* E = Editing();
  E->StartDelayedEdit(Name);
  ASSERT_NE(E->DelayTimer(), nullptr);
  EXPECT_EQ(E->DelayTimer()->Interval(), GetDoubleClickTime());
  EXPECT_TRUE(E->DelayTimer()->Enabled());
  EXPECT_FALSE(Name->Editing());
  E->DelayTimer()->OnTimer()(E->DelayTimer());
  EXPECT_TRUE(Name->Editing());
  EXPECT_FALSE(E->DelayTimer() && E->DelayTimer()->Enabled());
  E->HideEdit(false);
  EXPECT_EQ(E->DelayTimer(), nullptr) << "hiding stops a pending delay";
}

// Escape: an editor that was not modified hides and lets the key travel on;
// a modified one restores nothing into the record and takes the key.
TEST_F(GridDataTest, EscapeCancelsTheEditor) {
  PrepareEditing();
  View->TableController()->ShowEditByKey(Name, 0);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->Press(VK_ESCAPE), VK_ESCAPE);
  EXPECT_FALSE(Name->Editing());
  View->TableController()->SetEditingItem(Name);
  ASSERT_NE(Editor(), nullptr);
  Editor()->Type(A("无名"));
  EXPECT_EQ(Editor()->Press(VK_ESCAPE), 0);
  EXPECT_FALSE(Name->Editing());
  if (DC()->IsEditing()) DC()->Post();
  EXPECT_EQ(DC()->GetValue(0, 0).AsString(), A("林黛玉"));
}

// An editor whose cell scrolls out of the content area is parked out of
// sight, and placed over the cell again when it comes back.
TEST_F(GridDataTest, EditorFollowsItsCellOutOfSightAndBack) {
  PrepareEditing();
  Age->Focus();
  View->TableController()->SetEditingItem(Age);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->Left(), 200);
  EXPECT_EQ(Editor()->Text, "16");
  View->ScrollX = 250;
  View->ViewInfo()->Recalculate();
  EXPECT_TRUE(Age->Editing());
  EXPECT_EQ(Editor()->Left(), 30000);
  View->ScrollX = 50;
  View->ViewInfo()->Recalculate();
  EXPECT_EQ(Editor()->Left(), 150);
  // No editing where the view forbids it, nor in a cell that is not fully shown.
  View->TableController()->SetEditingItem(nullptr);
  View->ScrollX = 250;
  Age->SetEditing(true);
  EXPECT_FALSE(Age->Editing());
  View->ScrollX = 0;
  View->TableOptionsData()->SetEditing(false);
  Age->SetEditing(true);
  EXPECT_FALSE(Age->Editing());
}

// With AlwaysShowEditor and no per-record properties or editing handlers,
// another focused record keeps the editor and reloads its value.
TEST_F(GridDataTest, AlwaysShownEditorReloadsOnAnotherRecord) {
  PrepareEditing();
  View->TableOptionsBehavior()->SetAlwaysShowEditor(true);
  View->TableController()->SetEditingItem(Name);
  TGridEdit* E = Editor();
  ASSERT_NE(E, nullptr);
  EXPECT_FALSE(Editing()->HideEditOnFocusedRecordChange());
  DC()->ChangeFocusedRowIndex(1);
  EXPECT_EQ(Editor(), E);
  EXPECT_EQ(E->Text, A("贾宝玉"));
  View->OnEditing = TuxGridEditingEvent(&H, &THandlers::Editing);
  EXPECT_TRUE(Editing()->HideEditOnFocusedRecordChange());
}

// Freeing the grid while a cell is edited frees its site; the editor leaves
// the site first and is freed once, by its cache.
TEST_F(GridDataTest, FreeingTheGridWhileEditingFreesTheEditorOnce) {
  PrepareEditing();
  View->TableController()->SetEditingItem(Name);
  ASSERT_NE(Editor(), nullptr);
  delete Grid;
  Grid = nullptr;
  EXPECT_FALSE(Name->Editing());
  EXPECT_EQ(Editing()->Editor(), nullptr);
  EXPECT_EQ(Editing()->EditorCache()->Count(), 1);
}

// The same when the view itself is freed while a cell is edited.
TEST_F(GridDataTest, FreeingTheViewWhileEditingFreesTheEditorOnce) {
  PrepareEditing();
  View->TableController()->SetEditingItem(Name);
  ASSERT_NE(Editor(), nullptr);
  View->Free();
  View = nullptr;
  EXPECT_EQ(Form->FindComponent("Name"), nullptr);
}

// Ctrl+Delete in the editor goes to the table controller, which takes it (the
// editor then deletes no word of its own); plain Delete stays.
TEST_F(GridDataTest, CtrlDeleteInTheEditorReachesTheController) {
  PrepareEditing();
  View->OnEditKeyDown = TuxGridEditKeyEvent(&H, &THandlers::EditKeyDown);
  // The controller asks before it deletes; the answer here keeps the record.
  static int Asked;
  Asked = 0;
  const TMessageBoxProc Saved = GetMessageBoxProc();
  SetMessageBoxProc([](HWND, const AnsiString&, const AnsiString&, UINT) {
    ++Asked;
    return IDCANCEL;
  });
  TuxFinally Restore([Saved] { SetMessageBoxProc(Saved); });
  View->TableController()->SetEditingItem(Name);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->Press(VK_DELETE, {ssCtrl}), 0);
  EXPECT_EQ(Editor()->Press(VK_DELETE), VK_DELETE);
  EXPECT_TRUE(Name->Editing());
  EXPECT_EQ(H.Log, (std::vector<std::string>{"key 46", "key 46"}));
  EXPECT_EQ(Asked, 1) << "only Ctrl+Delete reaches the record deletion";
  EXPECT_EQ(DC()->GetRecordCount(), 4);
}

// ---------------------------------------------------------------------------
// item data binding

TEST_F(GridDataTest, BindingValueTypeAndFilterConditions) {
  LoadFromSQLite();
  TuxGridItemDataBinding* B = Age->DataBinding();
  EXPECT_EQ(B->ValueType(), "TuxIntegerValueType");
  EXPECT_TRUE(B->IsValueTypeStored());
  EXPECT_FALSE(Name->DataBinding()->IsValueTypeStored());
  B->SetValueType("TuxIntegerValueType");
  EXPECT_EQ(DC()->GetValue(0, 2).AsInteger(), 16) << "the same type keeps the values";
  // Filtered := True changes nothing; conditions come from AddToFilter.
  B->SetFiltered(true);
  EXPECT_FALSE(B->Filtered());
  Role->DataBinding()->AddToFilter(nullptr, fckEqual, A("主角"), "", true);
  DC()->Filter()->SetActive(true);
  EXPECT_TRUE(Role->DataBinding()->Filtered());
  EXPECT_EQ(DC()->GetRowCount(), 2);
  Role->DataBinding()->AddToFilter(nullptr, fckEqual, A("配角"), "", true);
  EXPECT_EQ(DC()->GetRowCount(), 2) << "the condition was replaced, not added";
  EXPECT_EQ(Data()->Records(0)->GetDisplayText(0), A("王熙凤"));
  Role->DataBinding()->SetFiltered(false);
  EXPECT_FALSE(Role->DataBinding()->Filtered());
  EXPECT_EQ(DC()->GetRowCount(), 4);
}

// Removing a column takes its conditions out of the filter; a negated list
// that keeps another column's condition stays negated.
TEST_F(GridDataTest, RemovingAnItemKeepsTheNegationOfItsFilterList) {
  LoadFromSQLite();
  TuxDataFilterCriteria* F = DC()->Filter();
  TuxFilterCriteriaItemList* Not = F->Root()->AddItemList(fgoNotOr);
  Role->DataBinding()->AddToFilter(Not, fckEqual, A("主角"), "", false);
  Name->DataBinding()->AddToFilter(Not, fckEqual, A("王熙凤"), "", false);
  F->SetActive(true);
  ASSERT_EQ(DC()->GetRowCount(), 1) << "neither a lead nor 王熙凤";
  Role->Free();
  EXPECT_EQ(View->ItemCount(), 2);
  EXPECT_EQ(DC()->GetItemCount(), 2);
  EXPECT_EQ(DC()->GetItem(1), Age);
  EXPECT_EQ(DC()->GetRowCount(), 3) << "everyone but 王熙凤";
  EXPECT_EQ(Data()->RecordCount(), 3);
  EXPECT_EQ(Data()->Records(2)->GetValue(1).AsInteger(), 18);
}

TEST_F(GridDataTest, FilterValuesCarryRecentValuesMostRecentFirst) {
  LoadFromSQLite();
  TuxGridFilterMRUValueItems* MRU = Role->DataBinding()->FilterValueMRU();
  EXPECT_EQ(MRU->MaxCount(), 5);
  MRU->Add(A("配角"), A("配角"));
  MRU->Add(A("主角"), A("主角"));
  MRU->Add(A("配角"), A("配角"));
  ASSERT_EQ(MRU->Count(), 2) << "an equal value moves to the top";
  EXPECT_EQ(MRU->Items(0)->Value.AsString(), A("配角"));
  std::unique_ptr<TuxDataFilterValueList> L(new TuxDataFilterValueList(DC()->Filter()));
  Role->DataBinding()->GetFilterValues(L.get(), false, true);
  std::vector<std::pair<int, AnsiString>> Entries;
  for (int I = 0; I < L->GetCount(); ++I) Entries.emplace_back(L->GetItem(I).Kind, L->GetItem(I).DisplayText);
  ASSERT_GE(Entries.size(), 4u);
  EXPECT_EQ(Entries[0], std::make_pair(int(fveRecent), A("配角")));
  EXPECT_EQ(Entries[1], std::make_pair(int(fveRecent), A("主角")));
  L.reset(new TuxDataFilterValueList(DC()->Filter()));
  Role->DataBinding()->GetFilterValues(L.get(), true, true);
  for (int I = 0; I < L->GetCount(); ++I) EXPECT_EQ(L->GetItem(I).Kind, fveValue);
  EXPECT_EQ(L->GetCount(), 2);
  // The strings of the drop-down: one line per entry, in the list's order.
  std::unique_ptr<TStringList> Lines(new TStringList);
  L.reset(new TuxDataFilterValueList(DC()->Filter()));
  Role->DataBinding()->GetFilterStrings(Lines.get(), L.get());
  ASSERT_EQ(Lines->Count(), L->GetCount());
  EXPECT_EQ(Lines->Strings(0), A("配角"));
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(Lines->Objects(1)), 1);
  // The view's count limits every item's list.
  View->Filtering()->SetItemMRUItemsListCount(1);
  EXPECT_EQ(MRU->Count(), 1);
}

// ---------------------------------------------------------------------------
// table items

TEST_F(GridDataTest, WidthAndMinWidth) {
  EXPECT_EQ(Name->Width(), 64) << "the binding's default width";
  EXPECT_FALSE(Name->IsWidthStored());
  struct Case {
    int MinWidth, Width, Expected;
  };
  for (const Case& C : std::vector<Case>{{20, 10, 20}, {20, 100, 100}, {-5, 3, 3}, {150, 100, 150}}) {
    Name->SetMinWidth(C.MinWidth);
    Name->SetWidth(C.Width);
    EXPECT_EQ(Name->Width(), C.Expected) << C.MinWidth << " " << C.Width;
  }
  Name->SetMinWidth(20);
  Name->SetWidth(100);
  Name->SetMinWidth(120);
  EXPECT_EQ(Name->Width(), 120) << "a larger minimum raises the width";
  EXPECT_TRUE(Name->IsWidthStored());
  Name->RestoreDefaults();
  EXPECT_EQ(Name->Width(), 64);
  EXPECT_FALSE(Name->IsWidthLocked());
  Name->ForceWidth(150);
  EXPECT_EQ(Name->Width(), 150);
  EXPECT_FALSE(Name->IsWidthLocked()) << "only while the width is forced";
}

TEST_F(GridDataTest, TurningFocusingOffMovesTheFocusOn) {
  LoadFromSQLite();
  DC()->ChangeFocusedRowIndex(0);
  TuxCustomGridTableController* C = View->TableController();
  Role->Focus();
  Role->Options()->SetFocusing(false);
  EXPECT_EQ(C->FocusedItem(), Age);
  Age->Options()->SetFocusing(false);
  EXPECT_EQ(C->FocusedItem(), nullptr) << "nothing after the last item";
  Name->Focus();
  Name->SetVisible(false);
  EXPECT_EQ(C->FocusedItem(), nullptr) << "a hidden item loses the focus";
  EXPECT_EQ(View->VisibleItemCount(), 2);
  EXPECT_EQ(Role->VisibleIndex(), 0);
}

TEST_F(GridDataTest, CaptionsAreStoredOnlyWhenTheyDiffer) {
  auto* I = View->CreateItem();
  EXPECT_EQ(I->Caption(), "");
  EXPECT_FALSE(I->IsCaptionStored());
  I->SetCaption("");
  EXPECT_FALSE(I->IsCaptionAssigned()) << "the default text assigns nothing";
  I->SetCaption(A("备注"));
  EXPECT_TRUE(I->IsCaptionStored());
  I->RestoreDefaults();
  EXPECT_EQ(I->Caption(), "");
}

// The cells' editor style takes the view's colours and font; buttons are
// shown as the item and the view's options say.
TEST_F(GridDataTest, EditStyleFollowsViewParamsAndButtonOptions) {
  TuxCustomEditStyle* S = Name->GetEditStyle();
  std::unique_ptr<TFont> Font(new TFont);
  Font->SetSize(14);
  TuxPaintParams P;
  P.Color = clYellow;
  P.Font = Font.get();
  P.TextColor = clNavy;
  struct Case {
    TuxGridItemShowEditButtons Item;
    TuxGridShowEditButtons View;
    bool Focused;
    TuxEditButtonTransparency Expected;
  };
  const std::vector<Case> Cases = {
      {isebAlways, gsebNever, false, ebtNone},
      {isebNever, gsebAlways, true, ebtHideInactive},
      {isebDefault, gsebAlways, false, ebtNone},
      {isebDefault, gsebForFocusedRecord, true, ebtNone},
      {isebDefault, gsebForFocusedRecord, false, ebtHideInactive},
      {isebDefault, gsebNever, true, ebtHideInactive},
  };
  for (const Case& C : Cases) {
    Name->Options()->SetShowEditButtons(C.Item);
    View->TableOptionsView()->SetShowEditButtons(C.View);
    Name->InitStyle(S, P, C.Focused);
    EXPECT_EQ(S->GetButtonTransparency(), C.Expected) << C.Item << " " << C.View << " " << C.Focused;
  }
  EXPECT_EQ(S->GetColor(), clYellow);
  EXPECT_EQ(S->GetTextColor(), clNavy);
  EXPECT_EQ(S->GetFont()->Size(), 14);
  EXPECT_TRUE(S->GetHotTrack());
  Name->ReleaseEditStyle();
}

TEST_F(GridDataTest, EditStyleLivesWhileItIsUsed) {
  TuxCustomEditStyle* S = Name->GetEditStyle();
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(Name->GetEditStyle(), S);
  EXPECT_EQ(Name->EditStyleUseCount(), 2);
  Name->ReleaseEditStyle();
  EXPECT_EQ(Name->EditStyleUseCount(), 1);
  Name->ReleaseEditStyle();
  EXPECT_EQ(Name->EditStyleUseCount(), 0);
  Name->ReleaseEditStyle();
  EXPECT_EQ(Name->EditStyleUseCount(), 0) << "an extra release changes nothing";
}

// Stored settings: the six names in order, and values from a settings file
// are checked before use.
TEST_F(GridDataTest, StoredPropertiesAreCheckedBeforeUse) {
  LoadFromSQLite();
  std::unique_ptr<TStringList> Names(new TStringList);
  ASSERT_TRUE(Name->GetStoredProperties(Names.get()));
  EXPECT_EQ(Names->CommaText(), "AlignmentHorz,Index,Visible,SortOrder,SortIndex,WasVisibleBeforeGrouping");
  Variant V;
  Age->SetStoredPropertyValue("SortOrder", int(soAscending));
  Age->GetStoredPropertyValue("SortOrder", V);
  EXPECT_EQ(V.AsInteger(), int(soAscending));
  Age->GetStoredPropertyValue("SortIndex", V);
  EXPECT_EQ(V.AsInteger(), 0);
  Name->SetStoredPropertyValue("Index", 2);
  EXPECT_EQ(View->Items(2), Name);
  EXPECT_EQ(DC()->GetItem(2), Name);
  EXPECT_EQ(Data()->Records(0)->GetDisplayText(2), A("林黛玉")) << "values follow the moved item";
  Name->SetStoredPropertyValue("AlignmentHorz", int(taRightJustify));
  ASSERT_NE(Name->Properties(), nullptr) << "own properties made for the alignment";
  EXPECT_EQ(Name->Properties()->GetAlignment()->Horz(), taRightJustify);
  // Values that are not what the names hold are ignored.
  const std::vector<std::pair<const char*, Variant>> Bad = {
      {"SortOrder", Variant(7)},  {"SortOrder", Variant(AnsiString("up"))}, {"AlignmentHorz", Variant(-1)},
      {"Visible", Variant(AnsiString("maybe"))}, {"SortIndex", Variant(99)}, {"Unknown", Variant(1)}};
  for (const auto& [N, Val] : Bad) Age->SetStoredPropertyValue(N, Val);
  EXPECT_EQ(Age->SortOrder(), soAscending);
  EXPECT_TRUE(Age->Visible());
}

}  // namespace
