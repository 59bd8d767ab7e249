// Pictures of a grouped table view with group footers and a footer, in both
// group row styles and each look and feel, compared with the stored ones.
#include "grid/tests/gridrowstest.h"

namespace {

class RowsPicturesTest : public TableRowsTest {};

TEST_F(RowsPicturesTest, GroupRowsAndFootersInEachLookAndFeel) {
  Grid->SetBounds(0, 0, 330, 260);
  Fill({{"甲", "北京", 1}, {"乙", "北京", 2}, {"丙", "上海", 30}, {"丁", "上海", 4}});
  Name->SetWidth(90);
  City->SetWidth(90);
  Amount->SetWidth(70);
  Amount->Summary()->SetFooterKind(skSum);
  Amount->Summary()->SetGroupFooterKind(skSum);
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  City->SetGroupIndex(0);
  View->DataController()->Groups()->FullExpand();
  // The second group collapsed: its row shows the full bottom line.
  TuxCustomDataController* D = View->DataController();
  int LastGroupRow = -1;
  for (int I = 0; I < D->GetRowCount(); ++I)
    if (D->GetRowInfo(I).Level == 0) LastGroupRow = I;
  D->Groups()->ChangeExpanding(LastGroupRow, false, false);
  hb->MouseMove(0, 0);
  const struct {
    TuxLookAndFeelKind Kind;
    const char* Name;
  } Kinds[] = {{lfFlat, "flat"}, {lfStandard, "standard"}, {lfUltraFlat, "ultraflat"}, {lfOffice11, "office11"}};
  const struct {
    TuxGridGroupRowStyle Style;
    const char* Name;
  } Styles[] = {{grsStandard, "standard"}, {grsOffice11, "office11"}};
  for (const auto& S : Styles)
    for (const auto& K : Kinds) {
      Grid->LookAndFeel()->SetKind(K.Kind);
      View->OptionsView()->SetGroupRowStyle(S.Style);
      Layout();
      const std::string Name = std::string("rows_") + S.Name + "_" + K.Name;
      // From the first row down to the footer (the header is not this picture's subject).
      const int Top = Rows()->Bounds.top;
      EXPECT_TRUE(MatchesReference(Shot(330, 260 - Top, 0, Top), "grid/tests/ref", Name)) << Name;
    }
}

}  // namespace
