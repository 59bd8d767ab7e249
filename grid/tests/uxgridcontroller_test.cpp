// The controller on real headless windows: hints over clipped cell texts and
// the own drag-and-drop of a moving object with its image and arrows on the
// screen, driven by the mouse and the keyboard.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "grid/tests/gridtestviews.h"
#include "grid/uxgridcells.h"
#include "grid/uxgridcustomization.h"
#include "framework/uxscrollbar.h"
#include "grid/uxgriddrag.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/rtl/strings.h"

namespace {

class TTextHitTest : public TuxCustomGridViewHitTest {
  PV_CLASS(TTextHitTest, TuxCustomGridViewHitTest)
 public:
  int GetHitTestCode() override { return 101; }
  TClass DragAndDropObjectClass() override;
};

// A text cell with a hint when its text is clipped.
class TTextCell : public TuxCustomGridViewCellViewInfo {
  PV_CLASS(TTextCell, TuxCustomGridViewCellViewInfo)
 public:
  TTextCell(TuxCustomGridViewInfo* AViewInfo, AnsiString AText)
      : TuxCustomGridViewCellViewInfo(AViewInfo), FText(std::move(AText)) {}
  TClass GetHitTestClass() override { return TTextHitTest::StaticClass(); }
  void GetText(AnsiString& T) override { T = FText; }
  bool HasHint() override { return true; }
  void GetViewParams(TuxPaintParams& P) override {
    P.Color = clYellow;
    P.TextColor = clBlack;
  }
  unsigned GetTextAttributes(bool) override { return ctfSingleLine | ctfVCenter; }

 private:
  AnsiString FText;
};

// Cells in a row of the site: 100 x 20 each from (0, 0).
class TRowViewInfo : public TuxCustomGridViewInfo {
  PV_CLASS(TRowViewInfo, TuxCustomGridViewInfo)
 public:
  using TuxCustomGridViewInfo::TuxCustomGridViewInfo;
  ~TRowViewInfo() override { DestroyViewInfos(false); }
  std::vector<TTextCell*> Cells;
  static std::vector<AnsiString> Texts;
  void DestroyViewInfos(bool) override {
    for (TTextCell* C : Cells) delete C;
    Cells.clear();
  }
  void DoCalculate() override {
    if (Cells.empty())
      for (const AnsiString& T : Texts) Cells.push_back(new TTextCell(this, T));
    for (int I = 0; I < int(Cells.size()); ++I) Cells[I]->Calculate(I * 100, 0, 100, 20);
  }
  TuxCustomGridHitTest* GetHitTest(const TPoint& P) override {
    for (TTextCell* C : Cells)
      if (TuxCustomGridHitTest* H = C->GetHitTest(P)) return H;
    return TuxCustomGridViewInfo::GetHitTest(P);
  }
};
std::vector<AnsiString> TRowViewInfo::Texts;

class TRowPainter : public TuxCustomGridPainter {
  PV_CLASS(TRowPainter, TuxCustomGridPainter)
 public:
  using TuxCustomGridPainter::TuxCustomGridPainter;
  void PaintContent() override {
    for (TTextCell* C : static_cast<TRowViewInfo*>(GridView()->ViewInfo())->Cells) C->Paint(Canvas());
  }
};

class TRowView : public TuxCustomGridView {
  PV_CLASS(TRowView, TuxCustomGridView)
 public:
  using TuxCustomGridView::TuxCustomGridView;
  TTextCell* Cell(int I) const { return static_cast<TRowViewInfo*>(ViewInfo())->Cells.at(I); }

 protected:
  TClass GetDataControllerClass() override { return TTestDataController::StaticClass(); }
  TClass GetViewDataClass() override { return TTestViewData::StaticClass(); }
  TClass GetViewInfoClass() override { return TRowViewInfo::StaticClass(); }
  TClass GetPainterClass() override { return TRowPainter::StaticClass(); }
};

// Moves a cell: the arrows point at the cell border nearest the mouse; a drop
// inside the site is accepted.
class TMoveCellObject : public TuxCustomGridMovingObject {
  PV_CLASS(TMoveCellObject, TuxCustomGridMovingObject)
 public:
  using TuxCustomGridMovingObject::TuxCustomGridMovingObject;
  static bool Removable;
  static int Drops;
  static int ForcedX;  // the insertion line's x when not -1
  TTextCell* Source = nullptr;
  void Init(const TPoint& P, TuxCustomGridHitTest* H) override {
    TuxCustomGridMovingObject::Init(P, H);
    Source = static_cast<TTextCell*>(uxGridHitCell(H));
  }
  TuxCustomGridCellViewInfo* GetSourceCell() override { return Source; }
  bool CanRemove() override { return Removable; }
  bool CanShowArrows() override { return true; }
  bool IsSourceCustomizationForm() override { return false; }
  TCustomListBox* GetCustomizationFormListBox() override { return nullptr; }
  void GetArrowAreaBounds(TuxGridArrowKind, TRect& R) override {
    const int X = ForcedX != -1 ? ForcedX : (CurMousePos().x + 50) / 100 * 100;
    R = TRect{X, 0, X, 20};
  }
  void DragAndDrop(const TPoint& P, bool& Accepted) override {
    TRect C = ViewInfo()->ClientBounds();
    Accepted = PtInRect(&C, P);
    TuxCustomGridMovingObject::DragAndDrop(P, Accepted);
  }
  void EndDragAndDrop(bool Accepted) override {
    if (Accepted) ++Drops;
    TuxCustomGridMovingObject::EndDragAndDrop(Accepted);
  }
};
bool TMoveCellObject::Removable = false;
int TMoveCellObject::Drops = 0;
int TMoveCellObject::ForcedX = -1;

TClass TTextHitTest::DragAndDropObjectClass() { return TMoveCellObject::StaticClass(); }

const AnsiString kLong1 = Utf8ToAnsi("第一个单元格的文字太长了放不下");
const AnsiString kLong2 = Utf8ToAnsi("第二个单元格的文字也是太长的");
const AnsiString kShort = Utf8ToAnsi("短");

class GridControllerTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TRowView* View = nullptr;
  void SetUp() override {
    CtlTest::SetUp();
    InitFramework();
    InitPageControl();
    InitGrid();
    TRowViewInfo::Texts = {kLong1, kLong2, kShort};
    TMoveCellObject::Removable = false;
    TMoveCellObject::Drops = 0;
    TMoveCellObject::ForcedX = -1;
    Form = new TForm(nullptr, 0);
    Form->SetBounds(100, 100, 400, 300);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetBounds(0, 0, 320, 200);
    Grid->SetParent(Form);
    Form->Show();
    View = NewObject<TRowView>(Form);
    View->SetControl(Grid);
    Grid->RootLevel()->Add()->SetGridView(View);
    Grid->SizeChanged();
    Pump();
  }
  void TearDown() override {
    delete Form;
    FinalizeGrid();
    FinalizePageControl();
    FinalizeFramework();
    CtlTest::TearDown();
  }
  TPoint SiteAt(int X, int Y) { return View->Site()->ClientToScreen(TPoint{X, Y}); }
  void MoveTo(int X, int Y) {
    TPoint P = SiteAt(X, Y);
    hb->MouseMove(P.x, P.y);
    Pump();
  }
  // Lets the hint check and mouse tracking timers run.
  void Wait(int Ms) {
    for (int T = 0; T < Ms; T += 10) {
      hb->AdvanceClock(10);
      Pump();
    }
  }
  bool HintShown() {
    THintWindow* W = View->Controller()->HintWindow();
    return W && W->HandleAllocated() && IsWindowVisible(W->Handle());
  }
  // The desktop overlay's pixel at a screen point.
  static TColor OverlayPixel(TPoint P) {
    HDC DC = GetDC(nullptr);
    TColor C = GetPixel(DC, P.x, P.y);
    ReleaseDC(nullptr, DC);
    return C;
  }
};

TEST_F(GridControllerTest, HintFollowsTheMouseOverClippedTexts) {
  TuxCustomGridController* C = View->Controller();
  MoveTo(50, 10);
  ASSERT_TRUE(HintShown());
  THintWindow* W = C->HintWindow();
  EXPECT_EQ(W->Caption(), kLong1);
  EXPECT_EQ(C->HintCellViewInfo(), View->Cell(0));
  // The hint lies over the cell's text: its left edge 3 pixels before the text.
  TRect TB;
  View->Cell(0)->GetHintTextBounds(TB);
  RECT WR;
  GetWindowRect(W->Handle(), &WR);
  EXPECT_EQ(WR.left, SiteAt(TB.left, 0).x - 1 - 2);
  EXPECT_GT(WR.right - WR.left, 100) << "wider than the cell: the whole text shows";

  MoveTo(150, 10);  // the second clipped cell: the same window, the new text
  ASSERT_TRUE(HintShown());
  EXPECT_EQ(C->HintWindow(), W);
  EXPECT_EQ(W->Caption(), kLong2);
  EXPECT_EQ(C->HintCellViewInfo(), View->Cell(1));

  MoveTo(250, 10);  // the text fits: no hint
  EXPECT_FALSE(HintShown());
  EXPECT_EQ(C->HintCellViewInfo(), nullptr);

  MoveTo(50, 10);
  ASSERT_TRUE(HintShown());
  MoveTo(50, 150);  // below the cells, still in the site: the mouse left the hint's cell
  Wait(30);
  EXPECT_FALSE(HintShown());
  EXPECT_EQ(C->HintCheckTimer(), nullptr);

  MoveTo(150, 10);
  ASSERT_TRUE(HintShown());
  // The site hears that the mouse left it: the hint goes at once.
  View->Site()->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(View->Site()));
  ASSERT_TRUE(HintShown());
  View->Site()->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(View->Site()));
  EXPECT_FALSE(HintShown());
}

TEST_F(GridControllerTest, HintGoesWhenTheFormLosesActivationOrTheCellIsFreed) {
  MoveTo(50, 10);
  ASSERT_TRUE(HintShown());
  TForm* Other = new TForm(nullptr, 0);
  Other->SetBounds(600, 100, 200, 200);
  Other->Show();
  Pump();
  ASSERT_FALSE(Form->Active());
  Wait(100);  // one tick of the check timer
  EXPECT_FALSE(HintShown());
  delete Other;
  Pump();
  Form->SetFocus();
  Pump();

  MoveTo(150, 10);
  ASSERT_TRUE(HintShown());
  // The cells are made anew: the hint of the freed cell goes, and the tracking
  // that follows never reaches it.
  View->ViewInfo()->RecreateViewInfos();
  EXPECT_FALSE(HintShown());
  EXPECT_EQ(View->Controller()->HintCellViewInfo(), nullptr);
  Wait(50);
}

TEST_F(GridControllerTest, MovingObjectDrawsImageAndArrowsAndLeavesTheScreenAsItWas) {
  const RECT Area{0, 0, 1920, 1080};
  const std::vector<std::uint32_t> Before = hb->ComposeScreen(Area);
  // Grab the first cell (100 x 20) at (30, 5) and drag it.
  TPoint Press = SiteAt(30, 5);
  hb->AdvanceClock(2000);
  hb->MouseDown(Press.x, Press.y);
  Pump();
  TuxGridSite* S = View->Site();
  ASSERT_EQ(S->DragAndDropState(), odsStarting);
  auto* O = dynamic_cast<TMoveCellObject*>(S->GetDragAndDropObject());
  ASSERT_NE(O, nullptr);
  EXPECT_EQ(O->SourcePoint, (TPoint{30, 5}));
  MoveTo(60, 40);
  ASSERT_EQ(S->DragAndDropState(), odsDragging);
  ASSERT_NE(O->DragImage(), nullptr);
  EXPECT_EQ(O->DragImage()->Width(), 100);
  EXPECT_EQ(O->DragImage()->Height(), 20);
  EXPECT_EQ(O->HotSpot, (TPoint{30, 5}));
  EXPECT_TRUE(O->DragImageVisible());
  EXPECT_TRUE(O->ArrowsVisible());
  EXPECT_EQ(Screen->Cursor(), crArrow);

  // The image sits with its hot spot under the mouse and shows the cell.
  TRect IR;
  O->GetDragImageBounds(TPoint{60, 40}, IR);
  EXPECT_EQ(IR.left, SiteAt(60, 40).x - 30);
  EXPECT_EQ(OverlayPixel(TPoint{IR.left + 80, IR.top + 2}), clYellow);
  // The arrows point at the border at x = 100, above and below the line.
  TRect Up, Down;
  O->GetArrowBounds(gakTop, Up);
  O->GetArrowBounds(gakBottom, Down);
  EXPECT_EQ(Up, TRect(SiteAt(95, -9).x, SiteAt(95, -9).y, SiteAt(106, 0).x, SiteAt(106, 0).y));
  EXPECT_EQ(OverlayPixel(TPoint{Up.left + 5, Up.top + 5}), clLime);
  EXPECT_EQ(OverlayPixel(TPoint{Down.left + 5, Down.bottom - 4}), clLime);

  // An insertion line beyond the right edge: the arrows' anchor stays one
  // pixel inside the client area.
  TMoveCellObject::ForcedX = 5000;
  const int Right = View->ViewInfo()->ClientBounds().right;
  O->GetArrowBounds(gakTop, Up);
  EXPECT_EQ(Up.left, SiteAt(Right - 1 - 5, 0).x);
  EXPECT_EQ(Up.right - Up.left, 11);
  TMoveCellObject::ForcedX = -1;

  // A few pixels on: what the image left is restored, the rest moves along.
  MoveTo(64, 43);
  TRect IR2;
  O->GetDragImageBounds(TPoint{64, 43}, IR2);
  EXPECT_EQ(OverlayPixel(TPoint{IR.left + 1, IR.top + 1}), TColor(0)) << "uncovered strip restored";
  EXPECT_EQ(OverlayPixel(TPoint{IR2.left + 80, IR2.top + 2}), clYellow);

  // A repaint of the site while dragging leaves the image where it was.
  S->Invalidate();
  Pump();
  EXPECT_EQ(OverlayPixel(TPoint{IR2.left + 80, IR2.top + 2}), clYellow);

  // Outside the grid: not accepted, and the cell cannot be removed.
  MoveTo(360, 250);
  EXPECT_EQ(Screen->Cursor(), crGridNoDrop);
  TMoveCellObject::Removable = true;
  MoveTo(362, 252);
  EXPECT_EQ(Screen->Cursor(), crGridRemove);

  MoveTo(150, 10);
  TPoint Rel = SiteAt(150, 10);
  hb->MouseUp(Rel.x, Rel.y);
  Pump();
  EXPECT_EQ(S->DragAndDropState(), odsNone);
  EXPECT_EQ(TMoveCellObject::Drops, 1);
  EXPECT_EQ(hb->ComposeScreen(Area), Before) << "the screen is exactly as before the drag";
}

// However the drag ends, image and arrows go and nothing is dropped.
TEST_F(GridControllerTest, CancelledDragTakesImageAndArrowsAway) {
  const RECT Area{0, 0, 1920, 1080};
  struct Case {
    const char* Name;
    std::function<void()> Cancel;
  };
  const std::vector<Case> Cases = {
      {"Esc",
       [this] {
         hb->KeyDown(VK_ESCAPE);
         hb->KeyUp(VK_ESCAPE);
         Pump();
       }},
      {"cancel mode", [this] { SendMessageA(View->Site()->Handle(), WM_CANCELMODE, 0, 0); }},
      {"capture taken", [this] {
         SetCapture(Form->Handle());
         Pump();
       }}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::vector<std::uint32_t> Before = hb->ComposeScreen(Area);
    TPoint Press = SiteAt(130, 5);
    hb->AdvanceClock(2000);
    hb->MouseDown(Press.x, Press.y);
    Pump();
    MoveTo(170, 50);
    ASSERT_EQ(View->Site()->DragAndDropState(), odsDragging);
    ASSERT_NE(hb->ComposeScreen(Area), Before);
    C.Cancel();
    EXPECT_EQ(View->Site()->DragAndDropState(), odsNone);
    EXPECT_EQ(hb->ComposeScreen(Area), Before);
    TPoint Rel = SiteAt(170, 50);
    hb->MouseUp(Rel.x, Rel.y);
    Pump();
    ReleaseCapture();
    EXPECT_EQ(TMoveCellObject::Drops, 0);
  }
}

// A controller with a vertical range of 100 lines, 10 to a page.
class TScrollController : public TuxCustomGridController {
  PV_CLASS(TScrollController, TuxCustomGridController)
 public:
  using TuxCustomGridController::TuxCustomGridController;
  int Pos = 0;
  std::vector<TScrollCode> Codes;
  void InitScrollBarsParameters() override { SetScrollBarInfo(sbVertical, 0, 99, 1, 10, Pos, true, true); }
  void Scroll(TScrollBarKind Kind, TScrollCode Code, int& P) override {
    if (Kind != sbVertical) return;
    Codes.push_back(Code);
    if (Code == scLineDown) P = ++Pos;
    if (Code == scLineUp) P = --Pos;
  }
  TuxWheelScrollKind GetMouseWheelScrollingKind() override { return wskVertical; }
};

class TScrollView : public TRowView {
  PV_CLASS(TScrollView, TRowView)
 public:
  using TRowView::TRowView;

 protected:
  TClass GetControllerClass() override { return TScrollController::StaticClass(); }
};

TEST_F(GridControllerTest, SiteScrollBarsAndWheelReachTheController) {
  auto* V = NewObject<TScrollView>(Form);
  V->SetControl(Grid);
  TuxGridLevel* L = Grid->RootLevel()->Add();
  L->SetGridView(V);
  L->SetActive(true);
  Grid->SizeChanged();
  Pump();
  // The view of the level that was active leaves the screen.
  EXPECT_FALSE(View->Site() && View->Site()->HandleAllocated() && IsWindowVisible(View->Site()->Handle()) &&
               !View->Site()->IsParked());
  auto* C = static_cast<TScrollController*>(V->Controller());
  C->UpdateScrollBars();
  Pump();
  TuxGridSite* S = V->Site();
  ASSERT_TRUE(S->IsVScrollBarVisible());
  TuxControlScrollBar* Bar = S->VScrollBar();
  const TRect Down = Bar->LineDownRect();
  const TPoint Arrow = At(Bar, Down.left + 3, Down.top + 3);
  hb->AdvanceClock(2000);
  hb->Click(Arrow.x, Arrow.y);
  Pump();
  ASSERT_FALSE(C->Codes.empty());
  EXPECT_EQ(C->Codes.front(), scLineDown);
  EXPECT_EQ(C->Pos, 1);
  C->Codes.clear();
  const TPoint Middle = S->ClientToScreen(TPoint{50, 50});
  hb->AdvanceClock(2000);
  hb->MouseDown(Middle.x, Middle.y);  // the wheel goes to the focused window
  hb->MouseUp(Middle.x, Middle.y);
  Pump();
  hb->Wheel(Middle.x, Middle.y, -120);
  Pump();
  EXPECT_FALSE(C->Codes.empty()) << "the wheel scrolls vertically";
}

class TCustomizationListener : public TuxCustomGridNotification {
  PV_CLASS(TCustomizationListener, TuxCustomGridNotification)
 public:
  int Count = 0;
  Byte NotificationKinds() override { return Byte(1 << gnkCustomization); }
  void Notify(Byte, TObject*, bool&) override { ++Count; }
};

TEST_F(GridControllerTest, CustomizationFormOpensBesideTheSiteAndFollowsTheView) {
  TuxCustomGridController* C = View->Controller();
  TCustomizationListener Listener;
  Grid->RegisterNotification(&Listener);
  C->SetCustomization(true);
  Pump();
  TuxCustomGridCustomizationForm* F = C->CustomizationForm();
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(Listener.Count, 1);
  EXPECT_TRUE(IsWindowVisible(F->Handle()));
  EXPECT_EQ(F->Caption(), Utf8ToAnsi("定制"));
  EXPECT_EQ(GetWindow(F->Handle(), GW_OWNER), Form->Handle()) << "owned through the site: floats above the grid";
  const TRect Client = View->Site()->ClientRect();
  const TPoint BR = View->Site()->ClientToScreen(TPoint{Client.right, Client.bottom});
  EXPECT_EQ(F->BoundsRect(), TRect(BR.x - 180, BR.y - 300, BR.x, BR.y));
  ASSERT_NE(F->PageControl(), nullptr);
  EXPECT_GT(F->ContentOffset, 0);

  // Moved and closed by the user: the controller hears of it and reopens it there.
  F->SetBounds(20, 30, 200, 320);
  F->Close();
  Pump();
  EXPECT_FALSE(C->Customization());
  EXPECT_EQ(C->CustomizationForm(), nullptr);
  EXPECT_EQ(Listener.Count, 2);
  C->SetCustomization(true);
  Pump();
  ASSERT_NE(C->CustomizationForm(), nullptr);
  EXPECT_EQ(C->CustomizationForm()->BoundsRect(), TRect(20, 30, 220, 350));

  // Another level becomes active: the view is hidden and its form closes within a tick.
  auto* Other = NewObject<TRowView>(Form);
  Other->SetControl(Grid);
  TuxGridLevel* L2 = Grid->RootLevel()->Add();
  L2->SetGridView(Other);
  L2->SetActive(true);
  Pump();
  ASSERT_FALSE(View->IsVisible());
  Wait(100);
  EXPECT_FALSE(C->Customization());
  EXPECT_EQ(C->CustomizationForm(), nullptr);
  Grid->UnregisterNotification(&Listener);

  // Minimising the application hides the form; restoring shows it again
  // without taking the activation.
  View->Level()->SetActive(true);
  Pump();
  C->SetCustomization(true);
  Pump();
  ASSERT_NE(C->CustomizationForm(), nullptr);
  Application->SetMainForm(Form);
  ShowWindow(Form->Handle(), SW_MINIMIZE);
  Wait(100);
  ASSERT_NE(C->CustomizationForm(), nullptr);
  EXPECT_FALSE(IsWindowVisible(C->CustomizationForm()->Handle()));
  ShowWindow(Form->Handle(), SW_RESTORE);
  SetActiveWindow(Form->Handle());
  Pump();
  Wait(100);
  ASSERT_NE(C->CustomizationForm(), nullptr);
  EXPECT_TRUE(IsWindowVisible(C->CustomizationForm()->Handle()));
  EXPECT_EQ(GetActiveWindow(), Form->Handle()) << "shown again without activation";
  Application->SetMainForm(nullptr);
  C->SetCustomization(false);

  // Left open when the grid's form goes: freed with the view.
  View->Level()->SetActive(true);
  Pump();
  C->SetCustomization(true);
  ASSERT_NE(C->CustomizationForm(), nullptr);
}

TEST(GridArrowTest, ArrowsKeepTheirShapeAndStayInsideTheClientArea) {
  // The arrow left of the point points right with its tip on the middle row.
  TPoint P[7];
  uxGridArrowPoints(TRect{0, 0, 9, 11}, gakLeft, P);
  EXPECT_EQ(P[6], (TPoint{8, 5}));
  EXPECT_EQ(P[0], (TPoint{3, 0}));
  uxGridArrowPoints(TRect{0, 0, 11, 9}, gakTop, P);
  EXPECT_EQ(P[6], (TPoint{5, 8}));
  uxGridArrowPoints(TRect{0, 0, 11, 9}, gakBottom, P);
  EXPECT_EQ(P[6], (TPoint{5, 0}));
  uxGridArrowPoints(TRect{0, 0, 9, 11}, gakRight, P);
  EXPECT_EQ(P[6], (TPoint{0, 5}));
}

}  // namespace
