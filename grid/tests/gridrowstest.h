// The fixture of the row tests of the table view (data rows, group rows,
// footers): a real table view on a grid control on the headless backend,
// with two text columns and a number column over an unbound data controller.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_init.h"
#include "editors/editors_init.h"
#include "framework/framework_init.h"
#include "framework/uxlookandfeel.h"
#include "framework/uxoffice11.h"
#include "grid/grid_init.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgriddatarows.h"
#include "grid/uxgridfooter.h"
#include "grid/uxgridgrouprows.h"
#include "grid/uxgridheader.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtablelayout.h"
#include "grid/uxgridtableview.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/classes/resources_init.h"
#include "grid/tests/gridtablefixture.h"
#include "platform/gdi/tests/refimage.h"
#include "platform/rtl/strings.h"

namespace gridrows {

inline AnsiString A(const char* Utf8) { return Utf8ToAnsi(Utf8); }

struct TRowValues {
  const char* Name;  // UTF-8
  const char* City;  // UTF-8
  int Amount;
};

}  // namespace gridrows

class TableRowsTest : public TableViewFixture {
 protected:
  TuxGridTableView* View = nullptr;
  TuxGridColumn *Name = nullptr, *City = nullptr, *Amount = nullptr;

  // The look and feel's pictures (the Office 2003 expand buttons) come from the resources.
  void BeforeUnits() override {
    static bool Resources = false;
    if (!Resources) {
      Resources = true;
      InitResources();
    }
  }
  void SetUp() override {
    SetUpGrid(TRect{50, 50, 570, 470}, TRect{0, 0, 480, 380});
    View = AddView<TuxGridTableView>();
    View->OptionsView()->SetGroupByBox(false);
    Name = AddColumn("Name", 100);
    City = AddColumn("City", 100);
    Amount = AddColumn("Amount", 80);
    Amount->DataBinding()->SetValueType("TuxIntegerValueType");
    Form->Show();
    Pump();
  }

  TuxGridColumn* AddColumn(const char* Caption, int Width) { return AddTextColumn(View, Caption, Width); }
  void Fill(const std::vector<gridrows::TRowValues>& Rows) {
    TuxCustomDataController* D = View->DataController();
    D->BeginUpdate();
    for (const auto& R : Rows) {
      const int I = D->AppendRecord();
      D->SetValue(I, Name->Index(), gridrows::A(R.Name));
      D->SetValue(I, City->Index(), gridrows::A(R.City));
      D->SetValue(I, Amount->Index(), R.Amount);
    }
    D->EndUpdate();
  }
  // Lets the queued changes run and the site paint.
  void Layout() {
    Grid->SizeChanged();
    Pump();
    if (View->Site()) {
      View->Site()->Invalidate();
      UpdateWindow(View->Site()->Handle());
    }
    Pump();
  }
  TuxGridTableViewInfo* VI() const { return dynamic_cast<TuxGridTableViewInfo*>(View->ViewInfo()); }
  TuxGridRowsViewInfo* Rows() const { return VI() ? VI()->RowsViewInfo() : nullptr; }
  TuxCustomGridRowViewInfo* Row(int I) const {
    return Rows() && I >= 0 && I < Rows()->Count() ? Rows()->Rows(I) : nullptr;
  }
  template <class T>
  T* RowAs(int I) const {
    return dynamic_cast<T*>(Row(I));
  }
  // The colour of a pixel of the site on the composed screen.
  TColor PixelAt(int X, int Y) { return SitePixel(View, X, Y); }
  // The site's picture, W × H from (X, Y).
  TRawImage Shot(int W, int H, int X = 0, int Y = 0) {
    const TPoint O = View->Site()->ClientToScreen(TPoint{X, Y});
    RECT R{O.x, O.y, O.x + W, O.y + H};
    TRawImage S{};
    S.Width = W;
    S.Height = H;
    S.Pixels = hb->ComposeScreen(R);
    return S;
  }
};
