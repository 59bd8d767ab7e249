// The story window's inspector as the author uses it: the colour row of a
// node, painted in the pinned-open 属性 panel, and a colour picked in its
// pop-up.
#include "app/tests/storytest.h"
#include "docking/kxdockcontrol.h"
#include "inplace/kxpopupedit.h"
#include "inspector/kxdbinsp.h"
#include "platform/gdi/tests/refimage.h"

namespace {

class StoryInspectorTest : public StoryTest {
 protected:
  TkxDBInspector* Insp = nullptr;
  TkxInspectorRow* ColourRow = nullptr;

  // Nodes 2..4 of one chapter, coloured maroon, the tooltip background
  // (COLOR_INFOBK as the system colour) and silver, the window open with the
  // 属性 panel pinned open.
  void Prepare() {
    AddNodes({{1, 0, "第一章"}, {2, 1, "雨夜"}, {3, 1, "来客"}, {4, 1, "启程"}});
    Sql("UPDATE Story1 SET tchartcolor = 128 WHERE tid = 2");
    Sql("UPDATE Story1 SET tchartcolor = -16777192 WHERE tid = 3");
    Sql("UPDATE Story1 SET tchartcolor = 12632256 WHERE tid = 4");
    ASSERT_NE(Open(), nullptr);
    MainForm->SetBounds(0, 0, 1100, 750);
    Pump();
    auto* left = dynamic_cast<TkxTabContainerDockSite*>(W->FindComponent("leftTabContainerDockSite"));
    ASSERT_NE(left, nullptr);
    left->SetAutoHide(false);
    Pump();
    W->InspectorPanel->Activate();
    Pump();
    Insp = W->kxDBInspector;
    ColourRow = dynamic_cast<TkxInspectorRow*>(W->FindComponent("kxDBInspectorRowColor"));
    ASSERT_NE(ColourRow, nullptr);
    ASSERT_TRUE(Insp->Showing());
    W->FolderTree->FullExpand();
  }
  void SelectNode(int Key) {
    NodeOf(W->FolderTree, Key)->SetSelected(true);
    Pump();
  }
  // The colour row's value cell on the screen.
  RECT ValueCell() {
    TRect r;
    Insp->GetRowRect(ColourRow->Node(), r);
    const TPoint tl = Insp->ClientToScreen(TPoint(r.left + Insp->DividerPos() + 2, r.top + 1));
    const TPoint br = Insp->ClientToScreen(TPoint(r.right - 1, r.bottom - 1));
    return RECT{tl.x, tl.y, br.x, br.y};
  }
  TRawImage CellShot() {
    const RECT r = ValueCell();
    TRawImage img;
    img.Pixels = hb->ComposeScreen(r);
    img.Width = r.right - r.left;
    img.Height = r.bottom - r.top;
    return img;
  }
  static int Count(const TRawImage& Img, TColor Color) {
    const COLORREF rgb = ColorToRGB(Color);
    const std::uint32_t bgra = 0xFF000000u | (GetRValue(rgb) << 16) | (GetGValue(rgb) << 8) | GetBValue(rgb);
    int n = 0;
    for (std::uint32_t p : Img.Pixels)
      if ((p | 0xFF000000u) == bgra) ++n;
    return n;
  }
};

// The colour row shows each node's colour as the colour box draws it: a
// swatch of the colour beside its name, not the stored number. The cell is
// repainted by the inspector itself when the author moves to another node.
TEST_F(StoryInspectorTest, TheColourRowShowsTheNodesColourAsTheColourBoxDrawsIt) {
  Prepare();
  struct Case {
    int Node;
    TColor Colour;
    const char* Ref;
  } cases[] = {{2, clMaroon, "inspector_colour_maroon"},
               {3, clInfoBk, "inspector_colour_infobk"},
               {4, clSilver, "inspector_colour_silver"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Ref);
    SelectNode(c.Node);
    const TRawImage img = CellShot();
    // A swatch of about a row's height and a half wide, less its frame.
    EXPECT_GT(Count(img, c.Colour), (img.Height - 6) * (img.Height - 6));
    EXPECT_TRUE(MatchesReference(img, "app/tests/ref", c.Ref));
  }
}

// Looks at the open colour pop-up from the idle loop and works its colour box
// by keys: Alt+Down drops the list, Down moves to Target and Enter picks it;
// with Cancel, Esc closes the list instead.
class TColourPick : public TObject {
 public:
  HeadlessBackend* Hb = nullptr;
  TkxDBInspector* Insp = nullptr;
  TColorBox* Box = nullptr;
  TColor Target = clNavy;
  bool Cancel = false;
  int Step = 0;
  bool Seen = false, Done = false, BoxHosted = false;
  TColor Opened = clNone;
  void Idle(TObject*, bool& IdleDone) {
    IdleDone = false;
    auto* edit = dynamic_cast<TkxInplacePopupEdit*>(Insp->CurrentEditor());
    if (!edit || !edit->PopupForm() || !edit->PopupForm()->Visible()) return;
    Seen = true;
    if (++Step > 80) {  // never hang the test: give up and close
      edit->PopupForm()->SetModalResult(mrCancel);
      return;
    }
    if (Step == 1) {
      BoxHosted = Box->Parent() == edit->PopupForm() && Box->HandleAllocated();
      Opened = Box->Selected();
      Box->SetFocus();
      Hb->Key(VK_DOWN, HeadlessBackend::Alt);
    } else if (Done) {
    } else if (Cancel) {
      Done = true;
      Hb->Key(VK_ESCAPE);
    } else if (Box->Selected() != Target) {
      Hb->Key(VK_DOWN);
    } else {
      Done = true;
      Hb->Key(VK_RETURN);
    }
  }
};

class StoryColourPopupTest : public StoryInspectorTest {
 protected:
  // Clicks the colour row's value, opens its pop-up with Alt+Down and works
  // the box as Pick says; returns when the pop-up is closed.
  void Work(TColourPick& Pick) {
    const RECT cell = ValueCell();
    hb->AdvanceClock(2000);
    hb->Click(cell.left + 30, (cell.top + cell.bottom) / 2);
    Pump();
    ASSERT_EQ(ColourRow->Node(), Insp->FocusedNode());
    ASSERT_TRUE(dynamic_cast<TkxInplacePopupEdit*>(Insp->CurrentEditor()));
    Pick.Hb = hb;
    Pick.Insp = Insp;
    Pick.Box = W->ColorBox1;
    Application->OnIdle = TIdleEvent(&Pick, &TColourPick::Idle);
    hb->Key(VK_DOWN, HeadlessBackend::Alt);
    Pump();
    Application->OnIdle = TIdleEvent();
    ASSERT_TRUE(Pick.Seen);
    EXPECT_TRUE(Pick.BoxHosted);
    EXPECT_TRUE(Pick.Done);
    EXPECT_LE(Pick.Step, 80) << "the pop-up stayed open";
    auto* edit = dynamic_cast<TkxInplacePopupEdit*>(Insp->CurrentEditor());
    EXPECT_FALSE(edit && edit->PopupForm() && edit->PopupForm()->Visible());
    EXPECT_FALSE(W->ColorBox1->Visible());
  }
};

// A colour picked in the pop-up closes the pop-up, is stored in the node's
// row of the file, and the row shows it.
TEST_F(StoryColourPopupTest, APickClosesThePopupAndStoresTheColour) {
  Prepare();
  SelectNode(2);
  TColourPick pick;
  pick.Target = clNavy;
  Work(pick);
  EXPECT_EQ(pick.Opened, clMaroon) << "the box opens on the node's colour";
  EXPECT_EQ(Query("SELECT tchartcolor FROM Story1 WHERE tid = 2"), std::to_string(int(clNavy)));
  // The author clicks the name row: the colour row, no longer edited, shows
  // the picked colour as a swatch.
  auto* name = dynamic_cast<TkxInspectorRow*>(W->FindComponent("kxDBInspectorRowName"));
  ASSERT_NE(name, nullptr);
  TRect r;
  Insp->GetRowRect(name->Node(), r);
  const TPoint p = Insp->ClientToScreen(TPoint(Insp->DividerPos() + 30, (r.top + r.bottom) / 2));
  hb->AdvanceClock(2000);
  hb->Click(p.x, p.y);
  Pump();
  ASSERT_EQ(name->Node(), Insp->FocusedNode());
  const TRawImage img = CellShot();
  EXPECT_GT(Count(img, clNavy), (img.Height - 6) * (img.Height - 6));
  EXPECT_EQ(Count(img, clMaroon), 0);
}

// After a pick on one node, the box opened on another node shows that
// node's colour, and closing its list with Esc leaves that colour stored:
// the last pick does not spill over.
TEST_F(StoryColourPopupTest, EscInTheListOfAnotherNodeKeepsItsColour) {
  Prepare();
  SelectNode(2);
  TColourPick pick;
  pick.Target = clNavy;
  Work(pick);
  ASSERT_EQ(Query("SELECT tchartcolor FROM Story1 WHERE tid = 2"), std::to_string(int(clNavy)));
  SelectNode(4);
  TColourPick cancel;
  cancel.Cancel = true;
  Work(cancel);
  EXPECT_EQ(cancel.Opened, clSilver);
  EXPECT_EQ(Query("SELECT tchartcolor FROM Story1 WHERE tid = 4"), "12632256");
  EXPECT_EQ(Query("SELECT tchartcolor FROM Story1 WHERE tid = 2"), std::to_string(int(clNavy)));
}

}  // namespace
