// Bars and dock sites: a bar docked in a site placed on a panel, a bar moved
// between the form's edges, hidden and shown again, floating, and a site
// that goes away under its bar.
#include "bars/tests/kxbartest.h"

namespace {

const char* const kDockFormText = R"(object DockForm: TForm
  Left = 20
  Top = 20
  Width = 400
  Height = 260
  Caption = '停靠'
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 392
    Height = 60
    Align = alTop
    object BarDockControl1: TkxBarDockControl
      Left = 1
      Top = 1
      Width = 390
      Height = 26
      Align = dalTop
      BarManager = BarManager1
    end
  end
  object BarManager1: TkxBarManager
    Bars = <
      item
        Caption = '面板栏'
        DockControl = BarDockControl1
        DockedLeft = 0
        DockedTop = 0
        ItemLinks = <
          item
            Item = Button1
            Visible = True
          end
          item
            Item = Button2
            Visible = True
          end>
        Name = 'PanelBar'
        Visible = True
      end
      item
        Caption = '边栏'
        DockingStyle = dsTop
        DockedLeft = 0
        DockedTop = 0
        ItemLinks = <
          item
            Item = Button1
            Visible = True
          end>
        Name = 'EdgeBar'
        Visible = True
      end>
    Style = bmsStandard
    object Button1: TkxBarButton
      Caption = '一'
      Category = 0
      Visible = ivAlways
    end
    object Button2: TkxBarButton
      Caption = '二'
      Category = 0
      Visible = ivAlways
    end
  end
end
)";

struct TVisibleLog {
  std::vector<std::string> Events;
  void Changed(TkxBarManager*, TkxBar* Bar) {
    Events.push_back(std::string(Bar->Name()) + (Bar->Visible() ? " shown" : " hidden"));
  }
  void Docking(TkxBarManager*, TkxBar* Bar) { Events.push_back(std::string(Bar->Name()) + " moved"); }
};

}  // namespace

class BarsDockTest : public BarsTest {
 protected:
  TForm* F = nullptr;
  TkxBarManager* M = nullptr;
  TkxBarDockControl* Site = nullptr;
  void SetUp() override {
    BarsTest::SetUp();
    F = new TForm(Application, 0);
    ReadComponentFromText(Utf8ToAnsi(kDockFormText), F);
    F->Show();
    Pump();
    M = dynamic_cast<TkxBarManager*>(F->FindComponent("BarManager1"));
    Site = dynamic_cast<TkxBarDockControl*>(F->FindComponent("BarDockControl1"));
  }
  TkxBar* PanelBar() { return M->BarByName("PanelBar"); }
  TkxBar* EdgeBar() { return M->BarByName("EdgeBar"); }
};

TEST_F(BarsDockTest, ABarDocksInASiteOnAPanel) {
  ASSERT_TRUE(M && Site);
  TkxBar* bar = PanelBar();
  ASSERT_NE(bar->Control(), nullptr);
  EXPECT_EQ(bar->DockControl(), Site);
  EXPECT_EQ(bar->DockingStyle(), dsTop);
  EXPECT_EQ(bar->Control()->Parent(), Site);
  EXPECT_EQ(Site->Height(), bar->Control()->Height());
  EXPECT_TRUE(IsWindowVisible(bar->Control()->Handle()));
  // the site's alignment decides the docking style of its bar windows
  Site->SetDockAlign(dalLeft);
  Pump();
  ASSERT_NE(bar->Control(), nullptr);
  EXPECT_EQ(bar->Control()->DockingStyle(), dsLeft);
  EXPECT_EQ(Site->BarDockingStyle(), dsLeft);
  EXPECT_GT(bar->Control()->Height(), bar->Control()->Width());
  EXPECT_EQ(Site->Width(), bar->Control()->Width());
  // the site written back names its manager and alignment
  AnsiString text = WriteComponentToText(F);
  EXPECT_NE(text.find("Align = dalLeft"), AnsiString::npos);
  EXPECT_NE(text.find("DockControl = BarDockControl1"), AnsiString::npos);
}

TEST_F(BarsDockTest, BarsMoveBetweenEdgesHideAndShow) {
  TVisibleLog log;
  M->OnBarVisibleChange = TkxBarVisibleChangeEvent(&log, &TVisibleLog::Changed);
  M->OnBarDockingStyleChange = TkxBarEvent(&log, &TVisibleLog::Docking);
  TkxBar* bar = EdgeBar();
  bar->SetDockingStyle(dsBottom);
  Pump();
  ASSERT_NE(bar->Control(), nullptr);
  TkxDockControl* bottom = M->Bars()->DockControls(dsBottom);
  EXPECT_EQ(bar->Control()->Parent(), bottom);
  EXPECT_EQ(bottom->Height(), bar->Control()->Height());
  EXPECT_EQ(M->Bars()->DockControls(dsTop)->Height(), 0);
  EXPECT_EQ(bottom->Top() + bottom->Height(), F->ClientHeight());
  bar->SetVisible(false);
  EXPECT_EQ(bar->Control(), nullptr);
  EXPECT_EQ(bottom->Height(), 0);
  bar->SetVisible(true);
  ASSERT_NE(bar->Control(), nullptr);
  EXPECT_EQ(bar->Control()->Parent(), bottom);
  // floating: a window of its own over the form
  bar->SetFloatLeft(100);
  bar->SetFloatTop(120);
  bar->SetDockingStyle(dsNone);
  Pump();
  ASSERT_NE(bar->Control(), nullptr);
  EXPECT_EQ(bar->Control()->Parent(), nullptr);
  EXPECT_EQ(bar->Control()->Left(), 100);
  EXPECT_EQ(bar->Control()->Top(), 120);
  EXPECT_TRUE(IsWindowVisible(bar->Control()->Handle()));
  EXPECT_EQ(bottom->Height(), 0);
  EXPECT_EQ(log.Events, (std::vector<std::string>{"EdgeBar hidden", "EdgeBar shown", "EdgeBar moved",
                                                  "EdgeBar hidden", "EdgeBar shown", "EdgeBar hidden",
                                                  "EdgeBar shown", "EdgeBar moved"}));
  M->OnBarVisibleChange = TkxBarVisibleChangeEvent();
  M->OnBarDockingStyleChange = TkxBarEvent();
}

// The form written back names the manager before the panel that holds the
// site; read again, the bar finds its site (and its docked-back site) all
// the same and its window sits there.
TEST_F(BarsDockTest, ABarKeepsItsSiteWhenTheSiteIsDescribedAfterTheManager) {
  PanelBar()->SetVisible(false);
  PanelBar()->SetVisible(true);
  Pump();
  const AnsiString Text = WriteComponentToText(F);
  ASSERT_LT(Text.find("object BarManager1"), Text.find("object BarDockControl1"));
  ASSERT_NE(Text.find("DockedDockControl = BarDockControl1"), AnsiString::npos);
  F->Free();
  F = new TForm(Application, 0);
  ReadComponentFromText(Text, F);
  F->Show();
  Pump();
  M = dynamic_cast<TkxBarManager*>(F->FindComponent("BarManager1"));
  Site = dynamic_cast<TkxBarDockControl*>(F->FindComponent("BarDockControl1"));
  TkxBar* bar = PanelBar();
  EXPECT_EQ(bar->DockControl(), Site);
  EXPECT_EQ(bar->DockedDockControl(), Site);
  ASSERT_NE(bar->Control(), nullptr);
  EXPECT_EQ(bar->Control()->Parent(), Site);
  EXPECT_EQ(WriteComponentToText(F), Text);
  F->Free();
}

// A site freed under its bar takes the bar's window with it; the bar stays
// in the collection and keeps working.
TEST_F(BarsDockTest, ASiteFreedUnderItsBar) {
  TkxBar* bar = PanelBar();
  ASSERT_NE(bar->Control(), nullptr);
  delete Site;
  Pump();
  EXPECT_EQ(bar->DockControl(), nullptr);
  EXPECT_EQ(M->Bars()->Count(), 2);
  ASSERT_EQ(M->DockControlCount(), 4);
  bar->SetVisible(false);
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  Pump();
  ASSERT_NE(bar->Control(), nullptr);
  EXPECT_EQ(bar->Control()->Parent(), M->Bars()->DockControls(dsTop));
  F->Free();
}

// A bar dragged by its grip out of the site on the panel, to the form's left
// edge or off the form: the bar, its window and the rows agree on where it
// went, and the bar hidden (its window freed) and shown again comes back
// there. The rows must not keep the freed window.
TEST_F(BarsDockTest, ABarDraggedOutOfItsSiteOnAPanelGoesWhereItWasDropped) {
  struct TCase {
    const char* Name;
    TPoint Drop;  // in the form's client coordinates
    TkxBarDockingStyle Style;
  };
  for (TCase c : {TCase{"left edge", TPoint{4, 150}, dsLeft}, TCase{"floating", TPoint{250, 170}, dsNone}}) {
    SCOPED_TRACE(c.Name);
    TkxBar* bar = PanelBar();
    if (bar->DockControl() != Site) bar->SetDockControl(Site);
    Pump();
    ASSERT_NE(bar->Control(), nullptr);
    ASSERT_EQ(bar->Control()->Parent(), Site);
    TRect w = bar->Control()->GetWindowRect();
    TPoint grip{w.left + 3, (w.top + w.bottom) / 2};
    TPoint drop = F->ClientToScreen(c.Drop);
    RunSteps({[&] { hb->MouseDown(grip.x, grip.y); },
              [&] { hb->MouseMove(grip.x + 10, grip.y); },
              [&] { hb->MouseMove(drop.x, drop.y); },
              [&] { hb->MouseUp(drop.x, drop.y); }});
    Pump();
    TkxDockControl* site = c.Style == dsNone ? nullptr : M->Bars()->DockControls(c.Style);
    for (int pass = 0; pass < 2; ++pass) {
      TkxBarControl* window = bar->Control();
      ASSERT_NE(window, nullptr) << pass;
      EXPECT_EQ(bar->DockingStyle(), c.Style) << pass;
      EXPECT_EQ(bar->DockControl(), nullptr) << pass;
      ASSERT_EQ(window->DockingStyle(), c.Style) << pass;
      ASSERT_EQ(window->DockControl(), site) << pass;
      EXPECT_EQ(window->Parent(), site) << pass;
      for (TkxDockControl* other : {static_cast<TkxDockControl*>(Site), M->Bars()->DockControls(dsTop), M->Bars()->DockControls(dsLeft)})
        if (other != site) { EXPECT_EQ(other->FindCol(window), nullptr) << pass; }
      if (site) { EXPECT_NE(site->FindCol(window), nullptr) << pass; }
      bar->SetVisible(false);
      Pump();
      EXPECT_EQ(bar->Control(), nullptr);
      EXPECT_EQ(M->Bars()->DockControls(dsLeft)->RowCount(), 0);
      // a site laid out again finds no freed window in its rows
      F->SetBounds(F->Left(), F->Top(), F->Width() + 30, F->Height() + 20);
      Pump();
      bar->SetVisible(true);
      Pump();
    }
  }
}

// A site on a form that holds no bar keeps no room across, whatever size it is
// given: its height on a top or bottom site, its width on a left or right one;
// with or without a manager.
TEST_F(BarsDockTest, AnEmptySiteGivenRoomShrinksBackToNothing) {
  PanelBar()->SetVisible(false);
  Pump();
  ASSERT_EQ(Site->RowCount(), 0);
  auto* lone = new TkxBarDockControl(F);
  lone->SetParent(dynamic_cast<TWinControl*>(F->FindComponent("Panel1")));
  Pump();
  struct TCase {
    TkxBarDockAlign Align;
    bool Across;  // height across (top, bottom) or width across (left, right)
  };
  for (TkxBarDockControl* site : {Site, lone})
    for (TCase c : {TCase{dalTop, true}, TCase{dalBottom, true}, TCase{dalLeft, false}, TCase{dalRight, false}}) {
      site->SetDockAlign(c.Align);
      site->SetBounds(site->Left(), site->Top(), 40, 40);
      Pump();
      EXPECT_EQ(c.Across ? site->Height() : site->Width(), 0) << int(c.Align) << (site == lone ? " alone" : "");
    }
  // at design time a sliver of 3 pixels stays, unless zero size is allowed
  lone->SetDockAlign(dalTop);
  F->SetDesigning(true);
  lone->SetBounds(lone->Left(), lone->Top(), 200, 40);
  EXPECT_EQ(lone->Height(), 3);
  Pump();
  TPoint o = lone->ClientToScreen(TPoint{0, 0});
  // the sliver shows a dotted frame: black dashes with the face between them
  COLORREF f = ColorToRGB(clBtnFace);
  std::uint32_t faceRgb = std::uint32_t(GetRValue(f)) << 16 | std::uint32_t(GetGValue(f)) << 8 | GetBValue(f);
  int black = 0, face = 0;
  for (int x = 0; x < 12; ++x) {
    std::uint32_t px = hb->ScreenPixel(o.x + x, o.y) & 0xFFFFFF;
    black += px == 0;
    face += px == faceRgb;
  }
  EXPECT_GT(black, 0);
  EXPECT_GT(face, 0);
  EXPECT_EQ(hb->ScreenPixel(o.x, o.y + 1) & 0xFFFFFF, 0u);
  lone->SetAllowZeroSizeInDesignTime(true);
  lone->SetBounds(lone->Left(), lone->Top(), 200, 40);
  EXPECT_EQ(lone->Height(), 0);
  F->SetDesigning(false);
}

// Where a drag starts the bar is held at the boundary in front of its row,
// halfway through the band that still joins that row.
TEST_F(BarsDockTest, ADragStartsAtTheMiddleOfTheBandThatJoinsTheRow) {
  TkxDockControl* top = M->Bars()->DockControls(dsTop);
  PanelBar()->SetVisible(false);
  PanelBar()->SetDockingStyleAndControl(dsTop, nullptr);
  PanelBar()->SetRow(1);
  PanelBar()->SetOneOnRow(true);
  PanelBar()->SetVisible(true);
  Pump();
  ASSERT_EQ(top->RowCount(), 2);
  int h0 = top->GetRowRect(0).Height();
  ASSERT_GT(h0, 14 + 9);
  struct TCase {
    int Row;
    bool OneOnRow;
    int Across;  // expected, in the site's client coordinates
  };
  // row 1: [14, h0) of row 0 is longer than [h0, h0 + 9) of row 1, so the band
  // starts at h0 - 9 and its middle is the boundary; one on a row: the strip
  // [9, 14) of row 0; row 0: [-9, 0) and [0, 9)
  for (TCase c : {TCase{1, false, h0}, TCase{1, true, 11}, TCase{0, false, 0}}) {
    TPoint p = top->ClientToScreen(TPoint{7, 5});
    top->GetRowMiddlePoint(c.Row, c.OneOnRow, p);
    TPoint local = top->ScreenToClient(p);
    EXPECT_EQ(local.y, c.Across) << c.Row << " " << c.OneOnRow;
    EXPECT_EQ(local.x, 7);
  }
}

namespace {

// Docked bars listed in the collection in another order than their rows: on
// top the main menu in row 2, two toolbars sharing row 1 (the right one
// listed first) and a toolbar alone in row 0; on the bottom a toolbar in
// row 1 listed before the one in row 0.
const char* const kRowsFormText = R"(object RowsForm: TForm
  Left = 30
  Top = 30
  Width = 480
  Height = 300
  Caption = '行'
  object BarManager1: TkxBarManager
    Bars = <
      item
        Caption = 'Main Menu'
        DockingStyle = dsTop
        DockedLeft = 0
        DockedTop = 52
        IsMainMenu = True
        ItemLinks = <
          item
            Item = Sub1
            Visible = True
          end>
        MultiLine = True
        Name = 'Menu'
        OneOnRow = True
        Row = 2
        Visible = True
        WholeRow = True
      end
      item
        Caption = '右'
        DockingStyle = dsTop
        DockedLeft = 200
        DockedTop = 26
        ItemLinks = <
          item
            Item = Button1
            Visible = True
          end>
        Name = 'Right'
        OneOnRow = False
        Row = 1
        Visible = True
      end
      item
        Caption = '左'
        DockingStyle = dsTop
        DockedLeft = 0
        DockedTop = 26
        ItemLinks = <
          item
            Item = Button2
            Visible = True
          end>
        Name = 'Left'
        OneOnRow = False
        Row = 1
        Visible = True
      end
      item
        Caption = '顶'
        DockingStyle = dsTop
        DockedLeft = 0
        DockedTop = 0
        ItemLinks = <
          item
            Item = Button1
            Visible = True
          end>
        Name = 'First'
        OneOnRow = True
        Row = 0
        Visible = True
      end
      item
        Caption = '下二'
        DockingStyle = dsBottom
        DockedLeft = 0
        DockedTop = 26
        ItemLinks = <
          item
            Item = Button2
            Visible = True
          end>
        Name = 'Lower'
        OneOnRow = True
        Row = 1
        Visible = True
      end
      item
        Caption = '下一'
        DockingStyle = dsBottom
        DockedLeft = 0
        DockedTop = 0
        ItemLinks = <
          item
            Item = Button1
            Visible = True
          end>
        Name = 'Upper'
        OneOnRow = True
        Row = 0
        Visible = True
      end>
    Style = bmsStandard
    object Sub1: TkxBarSubItem
      Caption = '文件'
      Category = 0
      Visible = ivAlways
    end
    object Button1: TkxBarButton
      Caption = '一'
      Category = 0
      Visible = ivAlways
    end
    object Button2: TkxBarButton
      Caption = '二'
      Category = 0
      Visible = ivAlways
    end
  end
end
)";

struct TBarPlace {
  std::string Name;
  TkxBarDockingStyle Style;
  int Row, Col;
  bool operator==(const TBarPlace&) const = default;
};

std::ostream& operator<<(std::ostream& S, const TBarPlace& P) {
  return S << P.Name << " style " << int(P.Style) << " row " << P.Row << " col " << P.Col;
}

// Where each bar's window sits: its site's edge, its row and its place in the row.
std::vector<TBarPlace> BarPlaces(TkxBarManager* M) {
  std::vector<TBarPlace> out;
  for (const char* name : {"Menu", "Right", "Left", "First", "Lower", "Upper"}) {
    TkxBar* bar = M->BarByName(name);
    TkxBarControl* c = bar ? bar->Control() : nullptr;
    if (!c || !c->DockControl()) out.push_back({name, dsNone, -1, -1});
    else out.push_back({name, c->DockControl()->DockingStyle(), c->GetRowIndex(), c->GetColIndex()});
  }
  return out;
}

}  // namespace

// Each docked bar read from a description takes the row it was written with
// and its place in that row, whatever order the collection lists the bars in;
// written again, the form gives the same description. Read both into a form
// whose window is made only when shown and into one whose window is there.
TEST_F(BarsTest, DockedBarsReadBackIntoTheirRowsWhateverTheirOrderInTheCollection) {
  const std::vector<TBarPlace> expected = {{"Menu", dsTop, 2, 0},    {"Right", dsTop, 1, 1}, {"Left", dsTop, 1, 0},
                                           {"First", dsTop, 0, 0},   {"Lower", dsBottom, 1, 0},
                                           {"Upper", dsBottom, 0, 0}};
  for (bool windowFirst : {false, true}) {
    SCOPED_TRACE(windowFirst ? "the form's window made before reading" : "the form's window made when shown");
    auto read = [&](const AnsiString& text) {
      auto* f = new TForm(Application, 0);
      if (windowFirst) f->HandleNeeded();
      ReadComponentFromText(text, f);
      f->Show();
      Pump();
      return f;
    };
    TForm* f = read(Utf8ToAnsi(kRowsFormText));
    auto* m = dynamic_cast<TkxBarManager*>(f->FindComponent("BarManager1"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(BarPlaces(m), expected);
    EXPECT_LT(m->BarByName("Left")->Control()->Left(), m->BarByName("Right")->Control()->Left());
    const AnsiString written = WriteComponentToText(f);
    f->Free();
    TForm* again = read(written);
    m = dynamic_cast<TkxBarManager*>(again->FindComponent("BarManager1"));
    EXPECT_EQ(BarPlaces(m), expected);
    EXPECT_EQ(WriteComponentToText(again), written);
    again->Free();
  }
}

// A bar that a row mate leaves is alone in its row from then on, and a bar
// that another joins shares its row; each is written so without having moved,
// and the form read back from the description holds the same rows.
TEST_F(BarsTest, BarsAloneInARowOrJoinedInItAreWrittenSo) {
  struct TCase {
    const char* What;
    std::function<void(TkxBarManager*)> Change;
    std::vector<TBarPlace> Places;
  };
  const std::vector<TCase> cases = {
      {"the right bar hidden", [](TkxBarManager* m) { m->BarByName("Right")->SetVisible(false); },
       {{"Menu", dsTop, 2, 0}, {"Right", dsNone, -1, -1}, {"Left", dsTop, 1, 0}, {"First", dsTop, 0, 0},
        {"Lower", dsBottom, 1, 0}, {"Upper", dsBottom, 0, 0}}},
      {"the left bar floated", [](TkxBarManager* m) { m->BarByName("Left")->SetDockingStyle(dsNone); },
       {{"Menu", dsTop, 2, 0}, {"Right", dsTop, 1, 0}, {"Left", dsNone, -1, -1}, {"First", dsTop, 0, 0},
        {"Lower", dsBottom, 1, 0}, {"Upper", dsBottom, 0, 0}}},
      // the lower bottom bar joins the upper one's row, to its right
      {"a bar docked into another's row",
       [](TkxBarManager* m) {
         TkxBar* bar = m->BarByName("Lower");
         bar->SetVisible(false);
         bar->SetRow(0);
         bar->SetOneOnRow(false);
         bar->SetDockedLeft(300);
         bar->SetVisible(true);
       },
       {{"Menu", dsTop, 2, 0}, {"Right", dsTop, 1, 1}, {"Left", dsTop, 1, 0}, {"First", dsTop, 0, 0},
        {"Lower", dsBottom, 0, 1}, {"Upper", dsBottom, 0, 0}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    auto read = [&](const AnsiString& text) {
      auto* f = new TForm(Application, 0);
      ReadComponentFromText(text, f);
      f->Show();
      Pump();
      return f;
    };
    TForm* f = read(Utf8ToAnsi(kRowsFormText));
    auto* m = dynamic_cast<TkxBarManager*>(f->FindComponent("BarManager1"));
    c.Change(m);
    Pump();
    EXPECT_EQ(BarPlaces(m), c.Places);
    const AnsiString written = WriteComponentToText(f);
    f->Free();
    TForm* again = read(written);
    EXPECT_EQ(BarPlaces(dynamic_cast<TkxBarManager*>(again->FindComponent("BarManager1"))), c.Places);
    EXPECT_EQ(WriteComponentToText(again), written);
    again->Free();
  }
}

// A press on the grip of a bar alone in its row, let go where it was, moves
// nothing: the bar keeps its own row above the rows below it, the form lays
// out as before and reads back the same.
TEST_F(BarsTest, ABarAloneInItsRowPressedAndLetGoOnItsGripStaysInItsRow) {
  const std::vector<TBarPlace> expected = {{"Menu", dsTop, 2, 0},    {"Right", dsTop, 1, 1}, {"Left", dsTop, 1, 0},
                                           {"First", dsTop, 0, 0},   {"Lower", dsBottom, 1, 0},
                                           {"Upper", dsBottom, 0, 0}};
  auto read = [&](const AnsiString& text) {
    auto* f = new TForm(Application, 0);
    ReadComponentFromText(text, f);
    f->Show();
    Pump();
    return f;
  };
  for (const char* name : {"First", "Upper"}) {
    SCOPED_TRACE(name);
    TForm* f = read(Utf8ToAnsi(kRowsFormText));
    auto* m = dynamic_cast<TkxBarManager*>(f->FindComponent("BarManager1"));
    TkxBarControl* c = m->BarByName(name)->Control();
    std::vector<TRect> bounds;
    for (int i = 0; i < m->Bars()->Count(); ++i) bounds.push_back(m->Bars()->Items(i)->Control()->BoundsRect());
    TRect w = c->GetWindowRect();
    hb->Click(w.left + 3, (w.top + w.bottom) / 2);
    Pump();
    EXPECT_EQ(BarPlaces(m), expected);
    EXPECT_TRUE(m->BarByName(name)->OneOnRow());
    for (int i = 0; i < m->Bars()->Count(); ++i)
      EXPECT_EQ(m->Bars()->Items(i)->Control()->BoundsRect(), bounds[std::size_t(i)]) << i;
    const AnsiString written = WriteComponentToText(f);
    f->Free();
    TForm* again = read(written);
    EXPECT_EQ(BarPlaces(dynamic_cast<TkxBarManager*>(again->FindComponent("BarManager1"))), expected);
    EXPECT_EQ(WriteComponentToText(again), written);
    again->Free();
  }
}

// The main menu dragged by its empty end from the top onto a far site (the
// right or the bottom one, which already holds a toolbar), let go beside the
// toolbar's row, before or after it: the menu takes a row of its own there,
// every bar of the site lies within it, each is written with the row and
// place its window has, and a form read back from the description holds the
// same rows.
TEST_F(BarsTest, TheMainMenuDraggedBesideTheRowOfAFarSiteTakesARowOfItsOwnAndReadsBackThere) {
  struct TCase {
    const char* What;
    TkxBarDockingStyle Site;
    bool Before;
    int MenuRow;
  };
  const TCase cases[] = {{"right, before the row", dsRight, true, 0},
                         {"right, after the row", dsRight, false, 1},
                         {"bottom, before the rows", dsBottom, true, 0},
                         {"bottom, after the rows", dsBottom, false, 2}};
  auto read = [&](const AnsiString& text) {
    auto* f = new TForm(Application, 0);
    ReadComponentFromText(text, f);
    f->Show();
    Pump();
    return f;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TForm* f = read(Utf8ToAnsi(kRowsFormText));
    auto* m = dynamic_cast<TkxBarManager*>(f->FindComponent("BarManager1"));
    // the right site holds the toolbar of the top row, docked there by the program
    if (c.Site == dsRight) {
      m->BarByName("First")->SetDockingStyle(dsRight);
      Pump();
    }
    TkxDockControl* site = m->Bars()->DockControls(c.Site);
    ASSERT_GT(site->RowCount(), 0);
    RECT s;
    GetWindowRect(site->Handle(), &s);
    const TPoint drop = c.Site == dsRight ? TPoint{c.Before ? s.left - 16 : s.right + 5, (s.top + s.bottom) / 2}
                                          : TPoint{(s.left + s.right) / 2, c.Before ? s.top - 16 : s.bottom + 5};
    const TRect w = m->BarByName("Menu")->Control()->GetWindowRect();
    const TPoint g{w.right - 5, (w.top + w.bottom) / 2};
    hb->MouseDown(g.x, g.y);
    for (TPoint p : {TPoint{g.x - 20, g.y}, drop}) {
      hb->MouseMove(p.x, p.y);
      hb->KeyUp(VK_SHIFT);
    }
    hb->MouseUp(drop.x, drop.y);
    Pump();
    TkxBarControl* menu = m->BarByName("Menu")->Control();
    ASSERT_EQ(menu->DockControl(), site);
    EXPECT_EQ(menu->GetRowIndex(), c.MenuRow);
    EXPECT_EQ(site->Rows(c.MenuRow)->ColCount(), 1);
    const TRect client = site->ClientRect();
    for (int i = 0; i < m->Bars()->Count(); ++i) {
      TkxBar* bar = m->Bars()->Items(i);
      TkxBarControl* bc = bar->Control();
      if (!bc || bc->DockControl() != site) continue;
      SCOPED_TRACE(std::string(bar->Name()));
      const TRect b = bc->BoundsRect();
      EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= client.right && b.bottom <= client.bottom)
          << b.left << "," << b.top << "," << b.right << "," << b.bottom << " in " << client.right << "," << client.bottom;
      EXPECT_EQ(bar->Row(), bc->GetRowIndex());
      EXPECT_EQ(bar->DockedLeft(), b.left);
      EXPECT_EQ(bar->DockedTop(), b.top);
    }
    const std::vector<TBarPlace> places = BarPlaces(m);
    const AnsiString written = WriteComponentToText(f);
    f->Free();
    TForm* again = read(written);
    EXPECT_EQ(BarPlaces(dynamic_cast<TkxBarManager*>(again->FindComponent("BarManager1"))), places);
    EXPECT_EQ(WriteComponentToText(again), written);
    again->Free();
  }
}

// The program moves the main menu to the top and docks the toolbar on the
// right, with the form shown or hidden (closed): the toolbar takes the place
// it shows at, which the description holds; the form shown later, and a form
// read back from the description and shown, write the same places.
TEST_F(BarsFormTest, AToolbarDockedOnASideWhileItsFormIsHiddenIsWrittenWhereItShows) {
  // the lines of the bars' places in a description
  auto Places = [](const AnsiString& Text) {
    std::vector<std::string> L;
    for (std::size_t P = 0; P < Text.size();) {
      const std::size_t E = std::min(Text.find('\n', P), Text.size());
      const std::string Line = Text.substr(P, E - P);
      if (Line.find("Docked") != std::string::npos || Line.find("Row = ") != std::string::npos) L.push_back(Line);
      P = E + 1;
    }
    return L;
  };
  for (bool Hidden : {false, true}) {
    SCOPED_TRACE(Hidden ? "the form hidden" : "the form shown");
    TearDown();
    SetUp();
    if (Hidden) F->Hide();
    Pump();
    F->BarManager1->Bars()->Items(0)->SetDockingStyle(dsTop);
    ToolsBar->SetDockingStyle(dsRight);
    Pump();
    const AnsiString Written = WriteComponentToText(F);
    EXPECT_NE(Written.find("DockedDockingStyle = dsRight"), AnsiString::npos);
    F->Show();
    Pump();
    EXPECT_EQ(Places(WriteComponentToText(F)), Places(Written)) << "the form shown";
    TForm* Fresh = ReadBackPlain(Written);
    EXPECT_EQ(Places(WriteComponentToText(Fresh)), Places(Written)) << "read back";
    Fresh->Free();
    Pump();
  }
}

namespace {

// Two toolbars sharing the left site's column, the lower one listed first and
// placed well below the upper one.
const char* const kColumnFormText = R"(object ColumnForm: TForm
  Left = 40
  Top = 20
  Width = 420
  Height = 640
  Caption = '列'
  object BarManager1: TkxBarManager
    Bars = <
      item
        Caption = '下'
        DockingStyle = dsLeft
        DockedLeft = 0
        DockedTop = 300
        ItemLinks = <
          item
            Item = Button1
            Visible = True
          end
          item
            Item = Button2
            Visible = True
          end
          item
            Item = Button3
            Visible = True
          end
          item
            Item = Button4
            Visible = True
          end
          item
            Item = Button5
            Visible = True
          end>
        Name = 'Lower'
        OneOnRow = False
        Row = 0
        Visible = True
      end
      item
        Caption = '上'
        DockingStyle = dsLeft
        DockedLeft = 0
        DockedTop = 0
        ItemLinks = <
          item
            Item = Button1
            Visible = True
          end
          item
            Item = Button2
            Visible = True
          end
          item
            Item = Button3
            Visible = True
          end
          item
            Item = Button4
            Visible = True
          end>
        Name = 'Upper'
        OneOnRow = False
        Row = 0
        Visible = True
      end>
    Style = bmsStandard
    object Button1: TkxBarButton
      Caption = '一'
      Category = 0
      Visible = ivAlways
    end
    object Button2: TkxBarButton
      Caption = '二'
      Category = 0
      Visible = ivAlways
    end
    object Button3: TkxBarButton
      Caption = '三'
      Category = 0
      Visible = ivAlways
    end
    object Button4: TkxBarButton
      Caption = '四'
      Category = 0
      Visible = ivAlways
    end
    object Button5: TkxBarButton
      Caption = '五'
      Category = 0
      Visible = ivAlways
    end
  end
end
)";

}  // namespace

// The window manager makes the form shorter than the two bars of the left
// site's column: the lower bar, which lay below the upper one, is cut short
// where it lay, a mark for its hidden items. Made a little longer again, with
// room for both bars whole, the lower bar shows all its items at the end of
// the site. Written, read
// into a fresh form and shown, the bars lie where they did, and the fresh
// form writes the same description.
TEST_F(BarsTest, BarsOfAColumnCutShortByTheWindowManagerReadBackWhereTheyShow) {
  auto read = [&](const AnsiString& text) {
    auto* f = new TForm(Application, 0);
    ReadComponentFromText(text, f);
    f->Show();
    Pump();
    return f;
  };
  auto bounds = [](TForm* f) {
    auto* m = dynamic_cast<TkxBarManager*>(f->FindComponent("BarManager1"));
    std::vector<TRect> out;
    for (const char* name : {"Upper", "Lower"}) {
      TkxBarControl* c = m->BarByName(name)->Control();
      out.push_back(c && c->DockControl() ? c->BoundsRect() : TRect{});
    }
    return out;
  };
  // the site's lengths the window manager gives, against both bars' full lengths
  const struct {
    const char* Name;
    std::vector<int> Lengths;
    bool Whole;
  } Cases[] = {{"shorter", {-10}, false}, {"shorter, then longer again", {-10, 5}, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* f = read(Utf8ToAnsi(kColumnFormText));
    auto* m = dynamic_cast<TkxBarManager*>(f->FindComponent("BarManager1"));
    TkxDockControl* site = m->Bars()->DockControls(dsLeft);
    const std::vector<TRect> roomy = bounds(f);
    ASSERT_EQ(site->RowCount(), 1);
    ASSERT_EQ(roomy[1].top, 300) << "the lower bar where it was placed";
    // shorter than both bars' full lengths by less than the upper bar gives up
    const int upper = roomy[0].Height(), lower = roomy[1].Height();
    for (int length : C.Lengths) {
      const int change = upper + lower + length - site->ClientHeight();
      RECT w;
      GetWindowRect(f->Handle(), &w);
      hb->PlaceFromDesktop(reinterpret_cast<BackendWindowId>(f->Handle()), RECT{w.left, w.top, w.right, w.bottom + change});
      Pump();
    }
    const std::vector<TRect> shown = bounds(f);
    EXPECT_EQ(shown[0], roomy[0]) << "the upper bar keeps its length";
    EXPECT_EQ(shown[1].bottom, site->ClientHeight());
    if (C.Whole) EXPECT_EQ(shown[1].Height(), lower) << "the lower bar whole";
    else EXPECT_EQ(shown[1].top, upper);
    const AnsiString written = WriteComponentToText(f);
    f->Free();
    TForm* again = read(written);
    EXPECT_EQ(bounds(again), shown);
    EXPECT_EQ(WriteComponentToText(again), written);
    again->Free();
  }
}
