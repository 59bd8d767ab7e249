// Columns and footer summaries of a DB table view bound to fields that are
// not plain columns of the view: a lookup column shows a name from another
// table and filters by the key it stores; a footer summary named by a field
// sums that field. Driven by clicks on the headless backend; the rows shown
// are the rows SQL selects from the file.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/uxdbdata.h"
#include "grid/tests/dbgridunits.h"
#include "grid/tests/gridtablefixture.h"
#include "grid/tests/sqlitetestfile.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridfilterpopup.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridfooter.h"
#include "grid/uxgridtableinfo.h"
#include "platform/controls/forms.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/rtl/strings.h"

namespace {

// Trees of three kinds; the kinds' ids do not sort like their names, and
// 10 sorts before 2 as text.
struct TTreesFile : TSqliteTestFile {
  TTreesFile() : TSqliteTestFile("pvbinding", "trees.t") {
    Exec(
        "CREATE TABLE kinds (id INTEGER PRIMARY KEY, name TEXT(10));"
        "CREATE TABLE trees (id INTEGER PRIMARY KEY, title TEXT(10), kind INTEGER, price CURRENCY);"
        "INSERT INTO kinds VALUES (1, 'cedar'), (2, 'ash'), (10, 'birch');"
        "INSERT INTO trees VALUES (1, 'a', 1, 1.25), (2, 'b', 10, 0.5), (3, 'c', 2, 2), (4, 'd', 1, 0.25),"
        " (5, 'e', 10, 3);");
  }
};

enum { tcId, tcTitle, tcKind, tcPrice, tcKindName };

class DBFieldBindingTest : public CtlTest {
 protected:
  std::unique_ptr<TTreesFile> Db;
  TForm* Form = nullptr;
  TADOTable* Trees = nullptr;
  TuxGridControl* Grid = nullptr;
  TuxGridDBTableView* View = nullptr;

  template <class TF>
  TF* AddField(const char* Name) {
    TF* F = NewObject<TF>(Form);
    F->SetFieldName(Name);
    F->SetDataSet(Trees);
    return F;
  }

  void SetUp() override {
    CtlTest::SetUp();
    Db = std::make_unique<TTreesFile>();
    InitDBGridUnits();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(40, 40, 560, 360);
    auto* Conn = NewObject<TADOConnection>(Form);
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Db->File);
    auto* Kinds = NewObject<TADOTable>(Form);
    Kinds->SetConnection(Conn);
    Kinds->SetTableName("kinds");
    Kinds->Open();
    Trees = NewObject<TADOTable>(Form);
    Trees->SetConnection(Conn);
    Trees->SetTableName("trees");
    AddField<TIntegerField>("id");
    AddField<TStringField>("title")->SetSize(10);
    AddField<TIntegerField>("kind");
    AddField<TCurrencyField>("price");
    auto* KindName = AddField<TStringField>("kindName");
    KindName->SetSize(10);
    KindName->SetFieldKind(fkLookup);
    KindName->SetLookupDataSet(Kinds);
    KindName->KeyFields = "kind";
    KindName->LookupKeyFields = "id";
    KindName->LookupResultField = "name";
    auto* Source = NewObject<TDataSource>(Form);
    Source->SetDataSet(Trees);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetParent(Form);
    Grid->SetAlign(alClient);
    View = NewObject<TuxGridDBTableView>(Form);
    View->SetName("tvTrees");
    View->SetControl(Grid);
    View->OptionsView()->SetGroupByBox(false);
    Grid->RootLevel()->Add()->SetGridView(View);
    Trees->Open();
    View->DataController()->SetKeyFieldNames("id");
    View->DataController()->SetDataSource(Source);
    View->DataController()->CreateAllItems();
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    FinalizeDBGridUnits();
    Db.reset();
    CtlTest::TearDown();
  }

  TuxGridDBDataController* DC() const { return View->DataController(); }
  TuxGridTableController* C() const { return static_cast<TuxGridTableController*>(View->Controller()); }
  void ClickAtScreen(const TPoint& S) {
    hb->AdvanceClock(2000);
    hb->MouseMove(S.x, S.y);
    Pump();
    hb->Click(S.x, S.y);
    Pump();
  }
  // Opens the filter pop-up of Column by its header button and picks the
  // line that reads Text.
  void PickFilter(int Column, const char* Text) {
    const TPoint Button = FindViewHit(View, [this, Column](TuxCustomGridHitTest* H) {
      auto* B = dynamic_cast<TuxGridColumnHeaderFilterButtonHitTest*>(H);
      return B && B->Column == View->Columns(Column);
    }, 2);
    ASSERT_GE(Button.x, 0) << "no filter button";
    ClickAtScreen(View->Site()->ClientToScreen(Button));
    ASSERT_TRUE(C()->HasFilterPopup());
    auto* P = static_cast<TuxGridFilterPopup*>(static_cast<TObject*>(C()->FilterPopup()));
    ASSERT_TRUE(P->Visible());
    int Line = -1;
    for (int I = 0; I < P->ListBox()->Items()->Count(); ++I)
      if (P->ListBox()->Items()->Strings(I) == Text) Line = I;
    ASSERT_GE(Line, 0) << Text;
    const TRect R = P->ListBox()->ItemRect(Line);
    ClickAtScreen(P->ListBox()->ClientToScreen(TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}));
    ASSERT_FALSE(P->Visible());
  }
  std::vector<int> ShownIds() {
    std::vector<int> R;
    for (int Row = 0; Row < DC()->GetRowCount(); ++Row)
      R.push_back(DC()->GetValue(DC()->GetRowInfo(Row).RecordIndex, tcId).AsInteger());
    return R;
  }
};

// The lookup column's filter lists the kinds' names; a name picked keeps
// the trees that store that kind's id, whatever the id's type.
TEST_F(DBFieldBindingTest, ALookupColumnFiltersByTheKeyOfThePickedName) {
  ASSERT_EQ(View->ColumnCount(), 5);
  ASSERT_EQ(View->Columns(tcKindName)->DataBinding()->FieldName(), "kindName");
  for (const char* Name : {"birch", "ash", "cedar"}) {
    SCOPED_TRACE(Name);
    PickFilter(tcKindName, Name);
    EXPECT_TRUE(DC()->Filter()->Active());
    EXPECT_EQ(ShownIds(), Db->Ids(std::string("SELECT trees.id FROM trees JOIN kinds ON kinds.id = trees.kind "
                                              "WHERE kinds.name = '") + Name + "' ORDER BY trees.id"));
  }
}

// A footer summary of the view that names the price field sums the prices
// as currency, shown under the title column or under no column at all.
TEST_F(DBFieldBindingTest, AFooterSummaryNamedByAFieldSumsThatField) {
  View->OptionsView()->SetFooter(true);
  auto* Item = static_cast<TuxDBDataSummaryItem*>(DC()->Summary()->FooterSummaryItems()->Add());
  Item->SetItemLink(View->Columns(tcTitle));
  Item->SetKind(skSum);
  Item->SetFieldName("price");
  auto* Unshown = static_cast<TuxDBDataSummaryItem*>(DC()->Summary()->FooterSummaryItems()->Add());
  Unshown->SetKind(skSum);
  Unshown->SetFieldName("price");
  // The same sum of the price column's own footer, for the text it shows.
  View->Columns(tcPrice)->Summary()->SetFooterKind(skSum);
  Pump();
  ASSERT_EQ(Db->Query("SELECT SUM(price) FROM trees"), (TSqlRows{{"7.0"}}));
  auto* Footer = static_cast<TuxGridTableViewInfo*>(View->ViewInfo())->FooterViewInfo();
  ASSERT_NE(Footer, nullptr);
  auto Cell = [Footer](TuxGridColumn* Col) {
    return static_cast<TuxGridFooterCellViewInfo*>(Footer->Items(Col->VisibleIndex()));
  };
  for (int I : {0, 1}) EXPECT_EQ(VarToStr(DC()->Summary()->FooterSummaryValues()[I]), "7") << I;
  EXPECT_EQ(DC()->Summary()->GetFooterSummaryText(1), DC()->Summary()->GetFooterSummaryText(2)) << "currency";
  EXPECT_EQ(Cell(View->Columns(tcPrice))->Text, DC()->Summary()->GetFooterSummaryText(2));
  EXPECT_EQ(Cell(View->Columns(tcTitle))->Text, Cell(View->Columns(tcPrice))->Text) << "currency, as the price";
  // Drawn: the title's footer cell holds as many text pixels as the price's.
  auto TextPixels = [this](const TRect& R) {
    int N = 0;
    for (int Y = R.top + 2; Y < R.bottom - 2; ++Y)
      for (int X = R.left + 2; X < R.right - 2; ++X) {
        const TPoint S = View->Site()->ClientToScreen(TPoint{X, Y});
        if ((hb->ScreenPixel(S.x, S.y) & 0xFFFFFF) == 0) ++N;
      }
    return N;
  };
  const int Price = TextPixels(Cell(View->Columns(tcPrice))->Bounds);
  EXPECT_GT(Price, 0);
  EXPECT_EQ(TextPixels(Cell(View->Columns(tcTitle))->Bounds), Price);
}

}  // namespace
