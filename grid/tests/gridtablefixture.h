// The set-up the table view tests share: the units a grid needs started and
// finished around each test, a form with a grid control on the headless
// backend, a view of the test's class on the grid's root level, text columns,
// the colour of a pixel of the composed screen, and the grid's pixels as the
// screen shows them.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/data_init.h"
#include "editors/editors_init.h"
#include "editors_more/uxlistbox.h"
#include "editors_more/uxnavigator.h"
#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgridtableinfo.h"
#include "grid/uxgridtableview.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/controls/tests/ctltest.h"

// The first point of a view's site, scanned in rows and columns Step pixels
// apart, whose hit test passes Test; {-1, -1} when none does.
inline TPoint FindViewHit(TuxCustomGridView* View, const std::function<bool(TuxCustomGridHitTest*)>& Test,
                          int Step) {
  const TRect R = View->Site()->ClientRect();
  for (int Y = R.top + 1; Y < R.bottom; Y += Step)
    for (int X = R.left + 1; X < R.right; X += Step) {
      TuxCustomGridHitTest* H = View->ViewInfo()->GetHitTest(X, Y);
      if (H && Test(H)) return TPoint{X, Y};
    }
  return TPoint{-1, -1};
}

// A click of the mouse at a screen point, moved there first, never the second
// click of a double click.
inline void ClickScreenPoint(HeadlessBackend& Hb, TPoint P, HeadlessBackend::Button B = HeadlessBackend::Left) {
  Hb.AdvanceClock(2000);
  Hb.MouseMove(P.x, P.y);
  Application->ProcessMessages();
  Hb.Click(P.x, P.y, B);
  Application->ProcessMessages();
}

// The screen point over the middle of a line of a list.
inline TPoint ListLinePoint(TuxListBox* List, int Line) {
  const TRect R = List->ItemRect(Line);
  return List->ClientToScreen(TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
}

// The grid as the composed screen shows it.
inline std::vector<std::uint32_t> GridScreenPixels(HeadlessBackend& Hb, TWinControl* Grid) {
  const TPoint TL = Grid->ClientToScreen({0, 0});
  return Hb.ComposeScreen(RECT{TL.x, TL.y, TL.x + Grid->Width(), TL.y + Grid->Height()});
}

// The pixels of the grid that the repaints the last steps caused left unlike
// a full repaint of the same state. When they differ and SavePath is given,
// the full repaint is kept there as a picture.
inline int StaleGridPixels(HeadlessBackend& Hb, TWinControl* Grid, const std::string& SavePath = {}) {
  Application->ProcessMessages();
  const std::vector<std::uint32_t> Shown = GridScreenPixels(Hb, Grid);
  RedrawWindow(Grid->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Application->ProcessMessages();
  const std::vector<std::uint32_t> Full = GridScreenPixels(Hb, Grid);
  int Diff = 0;
  for (std::size_t I = 0; I < Shown.size() && I < Full.size(); ++I) Diff += Shown[I] != Full[I];
  if (Diff && !SavePath.empty()) {
    const TPoint TL = Grid->ClientToScreen({0, 0});
    const RECT R{TL.x, TL.y, TL.x + Grid->Width(), TL.y + Grid->Height()};
    Hb.SaveScreenshot(SavePath, &R);
  }
  return Diff;
}

// The middle of the button of navigator action Index (NBDI_*) of a table
// view, on its site; {-1, -1} when the view shows no such button.
inline TPoint NavigatorButtonPoint(TuxCustomGridTableView* View, int Index) {
  auto* VI = static_cast<TuxCustomGridTableViewInfo*>(View->ViewInfo());
  TuxNavigatorViewInfo* N = VI->NavigatorViewInfo();
  for (int I = 0; N && I < N->ButtonCount(); ++I)
    if (N->Buttons(I)->Button == View->NavigatorButtons()->Buttons(Index)) {
      const TRect B = N->Buttons(I)->Bounds;
      return TPoint{(B.left + B.right) / 2, (B.top + B.bottom) / 2};
    }
  return TPoint{-1, -1};
}

class TableViewFixture : public CtlTest {
 protected:
  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;

  // Starts the units and makes the form at FormBounds with the grid control
  // at GridBounds on it (the grid takes the built-in fixed-metrics font when
  // FixedFont is set).
  void SetUpGrid(const TRect& FormBounds, const TRect& GridBounds, bool FixedFont = false) {
    CtlTest::SetUp();
    BeforeUnits();
    InitFramework();
    InitData();
    InitPageControl();
    InitEditors();
    InitGrid();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(FormBounds.left, FormBounds.top, FormBounds.right - FormBounds.left,
                    FormBounds.bottom - FormBounds.top);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetBounds(GridBounds.left, GridBounds.top, GridBounds.right - GridBounds.left,
                    GridBounds.bottom - GridBounds.top);
    if (FixedFont) Grid->Font()->SetName(PV_FIXED_FONT_NAME);
    Grid->SetParent(Form);
  }
  // What a fixture registers after the backend is up and before the units start.
  virtual void BeforeUnits() {}
  void TearDown() override {
    delete Form;
    Form = nullptr;
    FinalizeGrid();
    FinalizeEditors();
    FinalizePageControl();
    FinalizeData();
    FinalizeFramework();
    CtlTest::TearDown();
  }

  // A view of class TView owned by the form, on a new level of the grid.
  template <class TView>
  TView* AddView() {
    TView* V = NewObject<TView>(Form);
    V->SetControl(Grid);
    Grid->RootLevel()->Add()->SetGridView(V);
    return V;
  }
  // A text column of the given caption and width.
  static TuxGridColumn* AddTextColumn(TuxGridTableView* View, const char* Caption, int Width) {
    TuxGridColumn* C = View->CreateColumn();
    C->SetCaption(Caption);
    C->SetWidth(Width);
    C->SetPropertiesClassName("TuxTextEditProperties");
    return C;
  }

  // The colour of a pixel of a view's site on the composed screen.
  TColor SitePixel(TuxCustomGridView* View, int X, int Y) {
    const TPoint P = View->Site()->ClientToScreen(TPoint{X, Y});
    const std::uint32_t Bgra = hb->ScreenPixel(P.x, P.y);
    return TColor(((Bgra >> 16) & 0xFF) | (Bgra & 0xFF00) | ((Bgra & 0xFF) << 16));
  }
  static TColor RGBOf(TColor C) { return TColor(ColorToRGB(C)); }
};
