// The story window's inspector as the author uses it: the colour row of a
// node, painted in the pinned-open 属性 panel, and a colour picked in its
// pop-up.
#include <map>
#include <vector>

#include "app/tests/storytest.h"
#include "docking/kxdockcontrol.h"
#include "inplace/kxpopupedit.h"
#include "inspector/kxdbinsp.h"
#include "platform/controls/dialogs.h"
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
  RECT ValueCell() { return StoryTest::ValueCell(Insp, ColourRow); }
  TRawImage CellShot() { return StoryTest::CellShot(Insp, ColourRow); }
  // Which pixels of the left half of Img differ from its commonest colour there.
  static std::vector<bool> Ink(const TRawImage& Img) {
    std::map<std::uint32_t, int> seen;
    for (int y = 0; y < Img.Height; ++y)
      for (int x = 0; x < Img.Width / 2; ++x) ++seen[Img.Pixels[y * Img.Width + x] | 0xFF000000u];
    std::uint32_t back = 0;
    int most = 0;
    for (const auto& [colour, n] : seen)
      if (n > most) back = colour, most = n;
    std::vector<bool> ink;
    for (int y = 0; y < Img.Height; ++y)
      for (int x = 0; x < Img.Width / 2; ++x) ink.push_back((Img.Pixels[y * Img.Width + x] | 0xFF000000u) != back);
    return ink;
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
// with Cancel, Esc closes the list instead. ByMouse drops the list with a click
// on the box and picks Target with a click on its item.
class TColourPick : public TObject {
 public:
  HeadlessBackend* Hb = nullptr;
  TkxDBInspector* Insp = nullptr;
  TColorBox* Box = nullptr;
  TColor Target = clNavy;
  bool Cancel = false;
  bool ByMouse = false;  // the list dropped and the item picked with the mouse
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
    RECT box{};
    if (Box->HandleAllocated()) GetWindowRect(Box->Handle(), &box);
    if (Step == 1) {
      BoxHosted = Box->Parent() == edit->PopupForm() && Box->HandleAllocated();
      Opened = Box->Selected();
      if (ByMouse) {
        Hb->Click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
      } else {
        Box->SetFocus();
        Hb->Key(VK_DOWN, HeadlessBackend::Alt);
      }
    } else if (Done) {
    } else if (ByMouse) {
      // The list drops below the box: a click on Target's item picks it.
      Done = true;
      int index = 0;
      while (index < Box->Items()->Count() && Box->Colors(index) != Target) ++index;
      const int top = int(SendMessageA(Box->Handle(), CB_GETTOPINDEX, 0, 0));
      const int h = int(SendMessageA(Box->Handle(), CB_GETITEMHEIGHT, 0, 0));
      Hb->AdvanceClock(1000);
      Hb->Click(box.left + 20, box.bottom + 1 + h * (index - top) + h / 2);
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
  // Picks Target for Node, whose colour is Was, in the pop-up opened by a click
  // on the colour row's value; checks the pop-up closed, the file and the row.
  void Pick(int Node, TColor Was, TColor Target, bool ByMouse);
  // Clicks the colour row's value, which opens its pop-up, and works the box
  // as Pick says; returns when the pop-up is closed.
  void Work(TColourPick& Pick) {
    const RECT cell = ValueCell();
    Pick.Hb = hb;
    Pick.Insp = Insp;
    Pick.Box = W->ColorBox1;
    Application->OnIdle = TIdleEvent(&Pick, &TColourPick::Idle);
    hb->AdvanceClock(2000);
    hb->Click(cell.left + 30, (cell.top + cell.bottom) / 2);
    Pump();
    Application->OnIdle = TIdleEvent();
    ASSERT_EQ(ColourRow->Node(), Insp->FocusedNode());
    ASSERT_TRUE(dynamic_cast<TkxInplacePopupEdit*>(Insp->CurrentEditor()));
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
  // Node 2 (maroon) made navy by keys; node 4 (silver) made red by the mouse,
  // in the list as it drops, scrolled to silver.
  struct Case {
    int Node;
    TColor Was, Target;
    bool ByMouse;
  } cases[] = {{2, clMaroon, clNavy, false}, {4, clSilver, clRed, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ByMouse ? "mouse" : "keys");
    SelectNode(c.Node);
    Pick(c.Node, c.Was, c.Target, c.ByMouse);
  }
}

void StoryColourPopupTest::Pick(int Node, TColor Was, TColor Target, bool ByMouse) {
  TColourPick pick;
  pick.Target = Target;
  pick.ByMouse = ByMouse;
  Work(pick);
  EXPECT_EQ(pick.Opened, Was) << "the box opens on the node's colour";
  EXPECT_EQ(Query("SELECT tchartcolor FROM Story1 WHERE tid = " + std::to_string(Node)),
            std::to_string(int(Target)));
  // The editor, still active, shows the picked colour.
  ASSERT_TRUE(Insp->EditorFocused());
  const TRawImage edited = CellShot();
  EXPECT_GT(Count(edited, Target), (edited.Height - 6) * (edited.Height - 6));
  EXPECT_EQ(Count(edited, Was), 0);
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
  EXPECT_GT(Count(img, Target), (img.Height - 6) * (img.Height - 6));
  EXPECT_EQ(Count(img, Was), 0);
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


// The colour row while its editor is active, reached by a click on its value
// (which opens the colour box's pop-up, closed here with Esc in its list), by
// Up from the row below, and after a digit typed into it: the editor shows the
// colour as the colour box draws it, as the row shows it when not edited, and
// never the stored number; the digit changes nothing in the file.
TEST_F(StoryColourPopupTest, TheEditedColourRowShowsTheColourAndNeverTheNumber) {
  Prepare();
  SelectNode(3);  // the tooltip background, stored as -16777192
  const TRawImage shown = CellShot();
  ASSERT_GT(Count(shown, clInfoBk), (shown.Height - 6) * (shown.Height - 6));
  const RECT cell = ValueCell();
  const int rowHeight = cell.bottom - cell.top + 2;
  enum How { ByClick, ByUpKey, ByDigit };
  for (How how : {ByClick, ByUpKey, ByDigit}) {
    SCOPED_TRACE(how);
    hb->AdvanceClock(2000);
    TColourPick close;
    close.Cancel = true;
    close.Hb = hb;
    close.Insp = Insp;
    close.Box = W->ColorBox1;
    Application->OnIdle = TIdleEvent(&close, &TColourPick::Idle);
    if (how == ByClick) {
      hb->Click(cell.left + 30, (cell.top + cell.bottom) / 2);
    } else if (how == ByUpKey) {
      // the caption of the row below: it takes the focus, no editor opens there
      hb->Click(cell.left - 30, (cell.top + cell.bottom) / 2 + rowHeight);
      Pump();
      ASSERT_NE(ColourRow->Node(), Insp->FocusedNode());
      hb->Key(VK_UP);
    } else {
      hb->KeyDown('7', false, "7");
      hb->KeyUp('7');
    }
    Pump();
    Application->OnIdle = TIdleEvent();
    EXPECT_EQ(close.Seen, how == ByClick) << "a click on the value opens the pop-up, nothing else does";
    EXPECT_LE(close.Step, 80) << "the pop-up stayed open";
    ASSERT_EQ(ColourRow->Node(), Insp->FocusedNode());
    ASSERT_NE(dynamic_cast<TkxInplacePopupEdit*>(Insp->CurrentEditor()), nullptr);
    ASSERT_TRUE(Insp->EditorFocused());
    const TRawImage img = CellShot();
    EXPECT_GT(Count(img, clInfoBk), (img.Height - 6) * (img.Height - 6)) << "no swatch in the editor";
    // The swatch and the name stand where the row draws them when it is not
    // edited, in the editor's own colours: in the left half of the cell,
    // before the drop-down button, the same pixels differ from the background.
    const std::vector<bool> ink = Ink(img), shownInk = Ink(shown);
    int differ = 0;
    for (std::size_t i = 0; i < ink.size(); ++i) differ += ink[i] != shownInk[i];
    EXPECT_EQ(differ, 0) << "the editor does not draw the colour as the row shows it";
  }
  // Leaving the row keeps the colour the file held.
  hb->AdvanceClock(2000);
  hb->Click(cell.left + 30, (cell.top + cell.bottom) / 2 + rowHeight);
  Pump();
  EXPECT_EQ(Query("SELECT tchartcolor FROM Story1 WHERE tid = 3"), "-16777192");
}

// The node's name typed on in the 属性 panel while the program refuses the
// text (its row's validation says no): a click on the chapter tree, Tab, and
// the window's close button on the frame's menu bar are each refused with the
// reason, and the name stays typed with the focus in its editor; nothing
// reaches the file. Esc gives the typing up, and the window closes.
TEST_F(StoryInspectorTest, ARefusedNameStaysTypedWhicheverWayTheFocusGoes) {
  InitDialogs();  // message boxes as the program shows them, logged as every dialog is
  Prepare();
  SelectNode(2);
  auto* nameRow = dynamic_cast<TkxInspectorRow*>(W->FindComponent("kxDBInspectorRowName"));
  ASSERT_NE(nameRow, nullptr);
  auto* orderRow = dynamic_cast<TkxInspectorRow*>(W->FindComponent("kxDBInspectorRowOrder"));
  ASSERT_NE(orderRow, nullptr);
  struct TRefuse : TObject {
    void Validate(TObject*, AnsiString&, bool& Accept) { Accept = false; }
  } refuse;
  nameRow->OnValidate = TkxEditValidateEvent(&refuse, &TRefuse::Validate);
  TkxBar* menu = MainForm->BarManager->MainMenuBar();
  ASSERT_NE(menu, nullptr);
  struct Case {
    const char* Way;
    std::function<void()> Leave;
  };
  const Case cases[] = {
      {"a click on the body text",
       [&] {
         ASSERT_TRUE(W->Text1TxtEdit->Showing());
         const TPoint p = W->Text1TxtEdit->ClientToScreen(TPoint{60, 30});
         hb->Click(p.x, p.y);
         Pump();
       }},
      {"a click on another row",
       [&] {
         const RECT order = StoryTest::ValueCell(Insp, orderRow);
         hb->Click(order.left + 30, (order.top + order.bottom) / 2);
         Pump();
       }},
      {"Tab", [&] { hb->Key(VK_TAB); Pump(); }},
      {"the window's close button",
       [&] {
         TkxBarControl* bar = menu->Control();
         ASSERT_TRUE(bar->HasMDIButtons());
         const TRect r = bar->GetMDIButtonRect(2);
         const TPoint p = bar->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
         hb->Click(p.x, p.y);
         Pump();
       }},
  };
  const RECT cell = StoryTest::ValueCell(Insp, nameRow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Way);
    hb->AdvanceClock(2000);
    hb->Click(cell.left + 30, (cell.top + cell.bottom) / 2);
    Pump();
    ASSERT_EQ(nameRow->Node(), Insp->FocusedNode());
    ASSERT_NE(Insp->CurrentEditor(), nullptr);
    ASSERT_EQ(Insp->CurrentEditor()->Handle(), GetFocus());
    hb->Key(VK_END);
    hb->CommitText("zq");
    Pump();
    ASSERT_EQ(U8(Insp->CurrentEditor()->GetText()), "雨夜zq");
    ClearDialogLog();
    // The refusal is said each time something asks for the focus: the panel
    // of the body text, then the text's own press, may each ask.
    for (int i = 0; i < 6; ++i) AnswerButton(mrOk);
    c.Leave();
    ClearDialogAnswers();
    ASSERT_GE(DialogLog().size(), 1u);
    for (const TDialogRecord& d : DialogLog())
      EXPECT_NE(std::string(d.Text.c_str()).find("Invalid input value. Use escape key to abandon changes"), std::string::npos)
          << d.Text.c_str();
    ASSERT_EQ(Newest<TStoryWrite>(), W) << "the window stays";
    ASSERT_NE(Insp->CurrentEditor(), nullptr);
    EXPECT_EQ(Insp->CurrentEditor()->Handle(), GetFocus());
    EXPECT_EQ(nameRow->Node(), Insp->FocusedNode());
    EXPECT_EQ(U8(Insp->CurrentEditor()->GetText()), "雨夜zq");
    EXPECT_TRUE(Insp->CurrentEditor()->GetModified());
    EXPECT_EQ(Query("SELECT tname FROM Story1 WHERE tid = 2"), "雨夜");
    // Esc gives the typing up
    hb->Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(U8(Insp->CurrentEditor()->GetText()), "雨夜");
    EXPECT_FALSE(Insp->CurrentEditor()->GetModified());
  }
  ClearDialogLog();
  TkxBarControl* bar = menu->Control();
  const TRect r = bar->GetMDIButtonRect(2);
  const TPoint p = bar->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  hb->Click(p.x, p.y);
  Pump();
  EXPECT_EQ(Newest<TStoryWrite>(), nullptr) << "closed once the typing was given up";
  EXPECT_TRUE(DialogLog().empty());
  EXPECT_EQ(Query("SELECT tname FROM Story1 WHERE tid = 2"), "雨夜");
}

}  // namespace


