// Panels, splitters, images, radio groups, colour boxes, scroll bars, bitmap
// and speed buttons, owner-drawn list boxes, and their window descriptions.
#include <gtest/gtest.h>
#include "platform/classes/filer.h"
#include "platform/controls/buttons.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/rtl/tests/rtltest.h"
#include "platform/rtl/strings.h"

namespace {

// Drives panels, splitters, radio groups, colour boxes, buttons, scroll bars and list boxes on a
// headless desktop and checks their properties, layout, messages and painted pixels. The fixture
// makes a form that is not yet shown; a test fills it with Add or from the form description, then
// calls ShowForm, which shows it and flushes its painting. Mouse and keyboard input goes through
// the headless backend or as window messages, and Pump must run before the results are read. Px
// and Rgb bring the screen and the colour constants to the same 0xRRGGBB form, so that painted
// pixels can be compared with named colours.
class ExtCtrls : public CtlTest {
 protected:
  TForm* form = nullptr;
  void SetUp() override {
    CtlTest::SetUp();
    RegisterStandardWindowClasses();
    InitStdCtrlsProps();
    InitExtCtrlsProps();
    InitButtonsProps();
    form = NewObject<TForm>(Application, 0);
    // These are outer bounds, so the client area may be smaller. A test whose arithmetic rests on
    // the client size has to set it with SetClientSize, as the splitter fixture does.
    form->SetBounds(40, 40, 420, 320);
    form->SetColor(clBtnFace);
  }
  // The form owns the control even when another parent is given, so tests normally leave it alone
  // afterwards. A test that deletes one itself first detaches it with SetParent(nullptr).
  template <class T>
  T* Add(int x, int y, int w, int h, TWinControl* parent = nullptr) {
    T* c = new T(form);
    c->SetParent(parent ? parent : form);
    c->SetBounds(x, y, w, h);
    return c;
  }
  // Pump handles the queued messages and UpdateWindow then paints at once whatever is still
  // invalid. Without both, Px could read pixels from before the controls were drawn.
  void ShowForm() {
    form->Show();
    Pump();
    UpdateWindow(form->Handle());
  }
  // The screen pixel under a client point of C, as 0xRRGGBB.
  std::uint32_t Px(TControl* C, int X, int Y) {
    // The point is relative to the control, so tests need not know where the form or its parents
    // lie. The mask drops the top byte, which Rgb leaves zero.
    TPoint p = C->ClientToScreen({X, Y});
    return hb->ScreenPixel(p.x, p.y) & 0xFFFFFF;
  }
  // A COLORREF holds red in its lowest byte, while the screen value holds it in the third, so red
  // and blue change places and green stays. Pure red is 0x0000FF as a COLORREF and comes out as
  // 0xFF0000. ColorToRGB runs first because constants such as clBtnFace stand for system colours,
  // not for RGB values.
  static std::uint32_t Rgb(TColor C) {
    COLORREF r = ColorToRGB(C);
    return ((r & 0xFF) << 16) | (r & 0xFF00) | ((r >> 16) & 0xFF);
  }
};

// A receiver for notify events. Tests bind Hit to OnClick, OnMoved or OnChange and compare n with
// an expected count, which catches missing and repeated events alike.
struct Counter {
  int n = 0;
  void Hit(TObject*) { ++n; }
};

// Shared by the load-and-write-back test and the screenshot test. It leaves out BevelOuter,
// AutoSnap, ResizeStyle and NumGlyphs so that the first can check that defaults stay unwritten,
// and Ok1 gives only its Kind so that its caption and result must come from there. A changed value
// here needs the matching expectation changed too.
const char kFormText[] = R"(object Form1: TForm
  Left = 40
  Top = 40
  Width = 420
  Height = 320
  Caption = '控件'
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 412
    Height = 40
    Align = alTop
    Alignment = taLeftJustify
    BevelInner = bvLowered
    BevelWidth = 2
    Caption = '标题'
    TabOrder = 0
  end
  object List1: TListBox
    Left = 0
    Top = 40
    Width = 100
    Height = 200
    Align = alLeft
    Items.Strings = (
      '甲'
      '乙')
    Style = lbOwnerDrawFixed
    ItemHeight = 20
    TabOrder = 1
  end
  object Splitter1: TSplitter
    Left = 100
    Top = 40
    Width = 4
    Height = 200
    MinSize = 40
  end
  object Radio1: TRadioGroup
    Left = 120
    Top = 50
    Width = 180
    Height = 80
    Caption = '方向'
    Columns = 2
    Items.Strings = (
      '上'
      '下'
      '左')
    ItemIndex = 1
    TabOrder = 2
  end
  object Colors1: TColorBox
    Left = 120
    Top = 140
    Width = 150
    Height = 22
    Selected = clRed
    TabOrder = 3
  end
  object Ok1: TBitBtn
    Left = 120
    Top = 180
    Width = 75
    Height = 25
    Kind = bkOK
    TabOrder = 4
  end
  object Speed1: TSpeedButton
    Left = 200
    Top = 180
    Width = 23
    Height = 22
    GroupIndex = 3
    Down = True
    Flat = True
  end
  object Check1: TCheckBox
    Left = 230
    Top = 180
    Width = 90
    Height = 17
    Caption = '选中'
    State = cbChecked
    TabOrder = 5
  end
  object Bar1: TScrollBar
    Left = 330
    Top = 50
    Width = 17
    Height = 120
    Kind = sbVertical
    Max = 50
    Position = 10
    TabOrder = 6
  end
  object Shape1: TShape
    Left = 360
    Top = 180
    Width = 20
    Height = 20
    Brush.Color = clRed
    Shape = stCircle
  end
end
)";

TEST_F(ExtCtrls, DescriptionLoadsLaysOutAndWritesBack) {
  // The literal is UTF-8, while the controls hold ANSI strings, so the text is converted before it
  // is parsed and the expected caption is converted the same way below.
  ReadComponentFromText(Utf8ToAnsi(kFormText), form);
  auto* panel = dynamic_cast<TPanel*>(form->FindComponent("Panel1"));
  auto* list = dynamic_cast<TListBox*>(form->FindComponent("List1"));
  auto* split = dynamic_cast<TSplitter*>(form->FindComponent("Splitter1"));
  auto* radio = dynamic_cast<TRadioGroup*>(form->FindComponent("Radio1"));
  auto* colors = dynamic_cast<TColorBox*>(form->FindComponent("Colors1"));
  auto* ok = dynamic_cast<TBitBtn*>(form->FindComponent("Ok1"));
  auto* speed = dynamic_cast<TSpeedButton*>(form->FindComponent("Speed1"));
  auto* check = dynamic_cast<TCheckBox*>(form->FindComponent("Check1"));
  auto* bar = dynamic_cast<TScrollBar*>(form->FindComponent("Bar1"));
  auto* shape = dynamic_cast<TShape*>(form->FindComponent("Shape1"));
  // dynamic_cast gives null both for a missing component and for one of another class. The test
  // has to stop here, since the lines below dereference all ten pointers.
  ASSERT_TRUE(panel && list && split && radio && colors && ok && speed && check && bar && shape);
  ShowForm();

  EXPECT_EQ(panel->Caption(), Utf8ToAnsi("标题"));
  EXPECT_EQ(panel->Alignment(), taLeftJustify);
  EXPECT_EQ(panel->BevelInner(), bvLowered);
  // The width comes from alTop, which stretches the panel over the client area, and not from the
  // 412 in the description.
  EXPECT_EQ(panel->Width(), form->ClientWidth());
  EXPECT_EQ(list->Items()->GetCount(), 2);
  EXPECT_EQ(list->Style(), lbOwnerDrawFixed);
  EXPECT_EQ(split->MinSize(), 40);
  // Layout must leave no gap or overlap: the splitter starts exactly where the list ends.
  EXPECT_EQ(split->Left(), list->Left() + list->Width());
  EXPECT_EQ(radio->ButtonCount(), 3);
  EXPECT_EQ(radio->ItemIndex(), 1);
  EXPECT_TRUE(radio->Buttons(1)->Checked());
  EXPECT_FALSE(radio->Buttons(0)->Checked());
  EXPECT_EQ(colors->Selected(), clRed);
  // Caption, ModalResult and Default are not in the description; the three checks show that
  // reading Kind = bkOK sets them.
  EXPECT_EQ(ok->Caption(), "OK");
  EXPECT_EQ(ok->ModalResult(), mrOk);
  EXPECT_TRUE(ok->Default());
  EXPECT_TRUE(speed->Down());
  EXPECT_TRUE(speed->Flat());
  EXPECT_EQ(check->State(), cbChecked);
  EXPECT_EQ(bar->Kind(), sbVertical);
  EXPECT_EQ(bar->Max(), 50);
  EXPECT_EQ(bar->Position(), 10);
  EXPECT_EQ(shape->Shape(), stCircle);
  EXPECT_EQ(shape->Brush()->Color(), clRed);

  // the writer keeps what differs from the defaults and leaves out the rest
  AnsiString text = WriteComponentToText(form);
  for (const char* kept : {"Kind = bkOK", "BevelInner = bvLowered", "Selected = clRed", "ItemIndex = 1",
                           "MinSize = 40", "GroupIndex = 3", "Down = True", "Kind = sbVertical", "Position = 10",
                           "Shape = stCircle", "State = cbChecked", "Columns = 2"})
    EXPECT_NE(text.find(kept), AnsiString::npos) << kept;
  // "Checked = True" must be missing although a check box and a radio button are checked: the
  // first is written as State = cbChecked, the second as the group's ItemIndex.
  for (const char* left : {"BevelOuter", "AutoSnap", "ResizeStyle", "NumGlyphs", "Checked = True"})
    EXPECT_EQ(text.find(left), AnsiString::npos) << left;
  // the radio group's own buttons and the colour box's list are not written
  EXPECT_EQ(text.find("TRadioButton"), AnsiString::npos);
  // clMaroon is an entry of the colour box's own list and is used nowhere in the description, so
  // finding it would mean that the generated items had been written.
  EXPECT_EQ(text.find("clMaroon"), AnsiString::npos);
}

TEST_F(ExtCtrls, PanelFrameShrinksTheClientAreaAndAlignsTheCaption) {
  auto* panel = Add<TPanel>(10, 10, 200, 60);
  panel->SetBevelInner(bvLowered);
  panel->SetBevelWidth(2);
  panel->SetBorderWidth(3);
  auto* inner = Add<TBox>(0, 0, 10, 10, panel);
  inner->SetAlign(alClient);
  ShowForm();
  // outer bevel 2 + border 3 + inner bevel 2
  EXPECT_EQ(inner->BoundsRect(), TRect(7, 7, 193, 53));
  EXPECT_EQ(Px(panel, 0, 0), Rgb(clBtnHighlight));        // raised outer bevel: light top-left
  EXPECT_EQ(Px(panel, 199, 59), Rgb(clBtnShadow));        // and dark bottom-right
  // The inner bevel begins after the outer bevel and the border, at 2 + 3 = 5, so (5, 5) is its
  // top-left pixel.
  EXPECT_EQ(Px(panel, 5, 5), Rgb(clBtnShadow));           // lowered inner bevel: dark top-left

  // the caption's leftmost ink moves with the alignment
  inner->SetVisible(false);
  panel->SetCaption("WWWW");
  // Holds the leftmost column with caption ink for each alignment; -1 means that none was found.
  int firstInk[3];
  TAlignment order[3] = {taLeftJustify, taCenter, taRightJustify};
  for (int i = 0; i < 3; ++i) {
    panel->SetAlignment(order[i]);
    Pump();
    UpdateWindow(panel->Handle());
    firstInk[i] = -1;
    // Scans columns from left to right inside the frame, over rows 20 to 39 around the middle of
    // the 60-pixel panel. The first pixel that differs from the face colour is ink. The break
    // leaves only the row loop; the column loop ends through its own test on firstInk.
    for (int x = 7; x < 193 && firstInk[i] < 0; ++x)
      for (int y = 20; y < 40; ++y)
        if (Px(panel, x, y) != Rgb(clBtnFace)) {
          firstInk[i] = x;
          break;
        }
    ASSERT_GE(firstInk[i], 0) << i;
  }
  // The frame ends at 7, so left-aligned ink has to begin within the next eight pixels. The other
  // two positions depend on the font and are only compared with each other.
  EXPECT_LT(firstInk[0], 15);
  EXPECT_LT(firstInk[0], firstInk[1]);
  EXPECT_LT(firstInk[1], firstInk[2]);
  EXPECT_THROW(panel->SetBorderStyle(bsSizeable), EInvalidOperation);
}

// A left list, a splitter beside it and a client memo.
class SplitterTest : public ExtCtrls {
 protected:
  TBox* left = nullptr;
  TSplitter* split = nullptr;
  TBox* client = nullptr;
  Counter moved;
  void SetUp() override {
    ExtCtrls::SetUp();
    // The limits in the tests are worked out from this width: 100 for the left box and 4 for the
    // splitter leave 296 for the client box.
    form->SetClientSize(400, 200);
    left = Add<TBox>(0, 0, 100, 200);
    left->SetAlign(alLeft);
    split = Add<TSplitter>(100, 0, 4, 200);
    split->SetAlign(alLeft);
    split->SetMinSize(40);
    split->OnMoved = TNotifyEvent(&moved, &Counter::Hit);
    client = Add<TBox>(0, 0, 10, 10);
    client->SetAlign(alClient);
    ShowForm();
  }
  // Grabs the splitter one pixel inside its left edge, at y = 100. Keeping y constant makes dx the
  // only change, so an unhindered drag alters the neighbour's width by exactly dx.
  void DragBy(int dx) {
    TPoint p = At(split, 1, 100);
    hb->Drag(p.x, p.y, p.x + dx, p.y);
    Pump();
  }
};

TEST_F(SplitterTest, DragResizesTheNeighbourWithinItsLimits) {
  // Each drag starts from a width of 100. Moving by -90 asks for 10, below the MinSize of 40:
  // without AutoSnap the width stops at 40, with it the box closes to 0. Moving by 500 asks for
  // 600 and is cut to 356, which leaves 40 for the client box.
  struct Case {
    bool autoSnap;
    int dx;
    int width;  // of the left control afterwards
  } cases[] = {
      {true, 50, 150},     // plain move
      {true, -40, 60},     // back
      {false, -90, 40},    // stops at MinSize
      {true, -90, 0},      // snaps shut at MinSize
      {true, 500, 356},    // the client keeps MinSize: 400 - 4 - 40
  };
  for (const Case& c : cases) {
    // Undoes the previous case, which may have left the box at width 0, so that dx always counts
    // from 100. Pump lets the splitter follow before DragBy looks up its position.
    left->SetWidth(100);
    Pump();
    split->SetAutoSnap(c.autoSnap);
    int before = moved.n;
    DragBy(c.dx);
    EXPECT_EQ(left->Width(), c.width) << c.dx;
    EXPECT_EQ(split->Left(), c.width) << c.dx;
    EXPECT_EQ(client->Left(), c.width + 4) << c.dx;
    // A drag that was cut short or snapped still reports exactly one move.
    EXPECT_EQ(moved.n, before + 1) << c.dx;
  }
  // a drag that ends where it began changes nothing and reports nothing
  int before = moved.n;
  left->SetWidth(100);
  Pump();
  DragBy(0);
  EXPECT_EQ(left->Width(), 100);
  EXPECT_EQ(moved.n, before);
}

TEST_F(SplitterTest, RightAlignedSplitterGrowsItsNeighbourLeftwards) {
  // The box starts at 300 and the splitter at 290, to its left, so aligning both right must put
  // the box at the edge and the splitter against its left side. The assertion below confirms this
  // before the drag relies on it.
  auto* right = Add<TBox>(300, 0, 80, 200);
  right->SetAlign(alRight);
  auto* rs = Add<TSplitter>(290, 0, 4, 200);
  rs->SetAlign(alRight);
  Pump();
  ASSERT_EQ(rs->Left() + rs->Width(), right->Left());
  TPoint p = At(rs, 1, 50);
  hb->Drag(p.x, p.y, p.x - 30, p.y);
  Pump();
  // Dragging 30 pixels left widens the box from 80 to 110. Its right edge stays at the form's
  // client edge, so only its left side moves.
  EXPECT_EQ(right->Width(), 110);
  EXPECT_EQ(right->Left() + right->Width(), form->ClientWidth());
}

TEST_F(SplitterTest, DragLineIsDrawnOnTheDesktopAndRemoved) {
  TPoint p = At(split, 1, 100);
  // Taken before the press, because it is the reference for the line check. The press is at x =
  // 101 of the form, so this pixel is at 131, inside the four columns from 130 that the splitter
  // would take up there.
  std::uint32_t before = hb->ScreenPixel(p.x + 30, p.y);
  hb->MouseDown(p.x, p.y);
  hb->MouseMove(p.x + 15, p.y);
  // A second move makes the line leave one position for another, so the check covers a line that
  // has followed the mouse and not just the first one drawn.
  hb->MouseMove(p.x + 30, p.y);
  Pump();
  EXPECT_TRUE(split->LineVisible());
  // the XOR line sits at the new edge, not where the drag started from
  EXPECT_NE(hb->ScreenPixel(p.x + 30, p.y), before);
  EXPECT_EQ(left->Width(), 100);  // nothing moves until the button is released
  hb->MouseUp(p.x + 30, p.y);
  Pump();
  UpdateWindow(form->Handle());
  EXPECT_FALSE(split->LineVisible());
  EXPECT_EQ(left->Width(), 130);
  // the overlay is clean again: the pixel shows the splitter/client as painted
  EXPECT_EQ(hb->ScreenPixel(p.x + 300, p.y) & 0xFFFFFF, Px(client, 300 - 4 - 30 + 1, 100));
}

TEST_F(ExtCtrls, RadioGroupKeepsIndexAndButtonsInStep) {
  auto* g = Add<TRadioGroup>(10, 10, 200, 100);
  Counter clicks;
  g->OnClick = TNotifyEvent(&clicks, &Counter::Hit);
  g->Items()->Add("A");
  g->Items()->Add("B");
  g->Items()->Add("C");
  g->Items()->Add("D");
  g->SetColumns(2);
  ShowForm();
  ASSERT_EQ(g->ButtonCount(), 4);
  EXPECT_EQ(g->ItemIndex(), -1);
  // Four items in two columns give two rows, filled downwards: A and B on the left, C and D on the
  // right. Button 2 therefore stands level with button 0.
  EXPECT_GT(g->Buttons(2)->Left(), g->Buttons(0)->Left());  // the second column
  EXPECT_EQ(g->Buttons(2)->Top(), g->Buttons(0)->Top());

  // BM_CLICK acts on the button as a user's click would, so it needs the window that ShowForm
  // made. The group has to take over the index and raise its own OnClick once.
  SendMessageA(g->Buttons(1)->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(g->ItemIndex(), 1);
  EXPECT_EQ(clicks.n, 1);
  g->SetItemIndex(3);
  EXPECT_TRUE(g->Buttons(3)->Checked());
  EXPECT_FALSE(g->Buttons(1)->Checked());
  g->SetItemIndex(7);  // out of range: ignored
  EXPECT_EQ(g->ItemIndex(), 3);
  // deleting the selected item leaves the index inside the list
  g->Items()->Delete(3);
  EXPECT_EQ(g->ButtonCount(), 3);
  // Only the upper limit is checked: after the deletion the index may name one of the three
  // remaining items or be -1.
  EXPECT_LT(g->ItemIndex(), 3);
  g->SetItemIndex(-1);
  for (int i = 0; i < g->ButtonCount(); ++i) EXPECT_FALSE(g->Buttons(i)->Checked());
}

TEST_F(ExtCtrls, ColorBoxNamesColoursAndAsksForACustomOne) {
  auto* cb = Add<TColorBox>(10, 10, 150, 22);
  ShowForm();
  int red = cb->Items()->IndexOf("clRed");
  ASSERT_GE(red, 0);
  EXPECT_EQ(cb->Colors(red), clRed);
  EXPECT_EQ(cb->ColorNames(0), "clBlack");
  cb->SetSelected(clNavy);
  EXPECT_EQ(cb->ColorNames(cb->ItemIndex()), "clNavy");
  // the system colours include the newer ones, such as the caption gradients
  for (TColor c : {clGradientInactiveCaption, clGradientActiveCaption, clHotLight, clMenuHighlight, clMenuBar}) {
    cb->SetSelected(c);
    // The index is checked first because Colors throws EListError for one outside the list, which
    // would hide which lookup had failed.
    ASSERT_GE(cb->ItemIndex(), 0);
    EXPECT_EQ(cb->Colors(cb->ItemIndex()), c);
  }
  EXPECT_EQ(cb->ColorNames(cb->Items()->IndexOf("clGradientInactiveCaption")), "clGradientInactiveCaption");
  cb->SetSelected(clNavy);
  EXPECT_THROW(cb->Colors(1000), EListError);

  // Changing the style builds another list: the custom entry takes index 0 and pretty names lose
  // their "cl" prefix. Navy therefore has to be found again by its colour, since neither its old
  // index nor its old name still applies.
  cb->SetStyle(TColorBoxStyle{cbStandardColors, cbCustomColor, cbPrettyNames});
  EXPECT_EQ(cb->ColorNames(0), "Custom...");
  EXPECT_EQ(cb->Selected(), clNavy);  // the choice survives the new list
  EXPECT_EQ(cb->ColorNames(cb->ItemIndex()), "Navy");
  cb->SetSelected(TColor(0x123456));  // not a named colour: becomes the custom entry
  EXPECT_EQ(cb->ItemIndex(), 0);
  EXPECT_EQ(cb->Colors(0), TColor(0x123456));

  // Plays the user in the colour dialog. It hands back a preset colour and answer through the
  // reference parameters and counts how often it was asked.
  struct Answer {
    bool accept = false;
    TColor color = clBlack;
    int asked = 0;
    void Get(TObject*, TColor& c, bool& ok) {
      ++asked;
      c = color;
      ok = accept;
    }
  } answer;
  cb->OnGetCustomColor = decltype(cb->OnGetCustomColor)(&answer, &Answer::Get);
  cb->SetSelected(clRed);
  int redIndex = cb->ItemIndex();
  // choosing "Custom..." and cancelling goes back to red
  cb->SetItemIndex(0);
  cb->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), 0);
  // Exactly one question in all: selecting red and setting the index by program must not ask.
  EXPECT_EQ(answer.asked, 1);
  EXPECT_EQ(cb->ItemIndex(), redIndex);
  EXPECT_EQ(cb->Selected(), clRed);
  answer.accept = true;
  answer.color = TColor(0x00AA55);
  cb->SetItemIndex(0);
  cb->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), 0);
  EXPECT_EQ(cb->Selected(), TColor(0x00AA55));
}

// A colour box on a second window, its list open, while the desktop
// minimises and restores that window (the activation goes to the first
// window meanwhile): the list closes as the box loses the keyboard, and a
// colour picked from the list opened again shows in the box at once, as a
// full repaint draws it.
TEST_F(ExtCtrls, AColourBoxWhoseWindowIsMinimisedWithItsListOpenClosesItAndShowsThePickedColour) {
  ShowForm();
  // Owned by the application and not by the fixture's form, so the test frees it at the end.
  auto* Dialog = NewObject<TForm>(Application, 0);
  Dialog->SetBounds(80, 80, 300, 200);
  auto* cb = new TColorBox(Dialog);
  cb->SetParent(Dialog);
  cb->SetBounds(10, 10, 150, 22);
  Dialog->Show();
  Pump();
  cb->SetSelected(clBlack);
  cb->SetFocus();
  hb->Key(VK_DOWN, HeadlessBackend::Alt);
  Pump();
  ASSERT_TRUE(cb->DroppedDown());
  const BackendWindowId Id = reinterpret_cast<BackendWindowId>(Dialog->Handle());
  hb->MinimizeFromDesktop(Id, true);
  Pump();
  EXPECT_FALSE(cb->DroppedDown());
  hb->MinimizeFromDesktop(Id, false);
  Pump();
  // the list's third row (black, maroon, green, ...)
  const int Row = int(SendMessageA(cb->Handle(), CB_GETITEMHEIGHT, 0, 0));
  // The middle of the third row, measured from the box's top: its height, two whole rows and half
  // a row. With rows of 16 pixels that is 40 below the box.
  const TPoint Below = cb->ClientToScreen({30, cb->Height() + Row * 2 + Row / 2});
  EXPECT_FALSE(cb->DroppedDown());
  // The point also lies over the dialog, so any other window on top there means that the list is
  // showing.
  const bool ListShows = TopWindowAt(Below) != Dialog->Handle();
  EXPECT_FALSE(ListShows) << "a closed list came back with its window";
  // The failed expectation above does not end the test. If the list did come back, it is already
  // open, and the click below can still go to it.
  if (!ListShows) {  // open it again, as the user would
    hb->ActivateFromDesktop(Id);
    Pump();
    cb->SetFocus();
    hb->Key(VK_DOWN, HeadlessBackend::Alt);
    Pump();
    ASSERT_TRUE(cb->DroppedDown());
  }
  hb->Click(Below.x, Below.y);
  Pump();
  EXPECT_EQ(cb->Selected(), clGreen);
  // Shown is what the box displays after the pick and Fresh is the same area after a forced
  // repaint. Shown must be read first, since the repaint would cover up stale pixels. Two pixels
  // at each edge and the drop-down button's side are left out.
  std::vector<std::uint32_t> Shown, Fresh;
  for (int Y = 2; Y < cb->Height() - 2; ++Y)
    for (int X = 2; X < cb->Width() - 20; ++X) Shown.push_back(Px(cb, X, Y));
  RedrawWindow(Dialog->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  for (int Y = 2; Y < cb->Height() - 2; ++Y)
    for (int X = 2; X < cb->Width() - 20; ++X) Fresh.push_back(Px(cb, X, Y));
  int Changed = 0;
  // Both loops cover the same area in the same order, so equal indexes mean the same pixel.
  for (std::size_t I = 0; I < Shown.size(); ++I) Changed += Shown[I] != Fresh[I];
  EXPECT_EQ(Changed, 0);
  Dialog->Free();
}

// The name a colour box gives a colour follows its style, with or without a
// window: the first item of that colour, "Custom..." for others when the box
// has a custom entry, else nothing.
TEST_F(ExtCtrls, ColorBoxNamesAColourAsItsListWould) {
  // It has an owner but no parent, so no window and no list in one: the names in the table must
  // come from the style alone.
  auto* cb = new TColorBox(form);
  // The same colour gives different names by style: 0x123456 has none in a plain list and is
  // "Custom..." where there is a custom entry. clInfoBk has a name only while system colours are
  // included, and the clNone row turns on cbIncludeNone.
  struct Case {
    TColorBoxStyle Style;
    TColor Colour;
    const char* Name;
  } cases[] = {
      {TColorBoxStyle{cbStandardColors, cbExtendedColors, cbSystemColors}, clMaroon, "clMaroon"},
      {TColorBoxStyle{cbStandardColors, cbExtendedColors, cbSystemColors}, clInfoBk, "clInfoBk"},
      {TColorBoxStyle{cbStandardColors, cbExtendedColors, cbSystemColors}, clMoneyGreen, "clMoneyGreen"},
      {TColorBoxStyle{cbStandardColors, cbExtendedColors, cbSystemColors}, TColor(0x123456), ""},
      {TColorBoxStyle{cbStandardColors}, clInfoBk, ""},
      {TColorBoxStyle{cbStandardColors, cbPrettyNames}, clNavy, "Navy"},
      {TColorBoxStyle{cbStandardColors, cbCustomColor}, TColor(0x123456), "Custom..."},
      {TColorBoxStyle{cbStandardColors, cbIncludeNone}, clNone, "clNone"},
  };
  for (const Case& c : cases) {
    cb->SetStyle(c.Style);
    EXPECT_EQ(cb->ColorName(c.Colour), c.Name) << c.Name;
  }
  // With a window, the name is the one its list shows for that colour.
  cb->SetParent(form);
  cb->SetBounds(10, 10, 150, 22);
  cb->SetStyle(TColorBoxStyle{cbStandardColors, cbExtendedColors, cbSystemColors});
  ShowForm();
  // ColorName looks up by colour and ColorNames by list index. Both must agree for standard,
  // extended and system colours.
  for (TColor c : {clBlack, clTeal, clSkyBlue, clBtnFace}) {
    cb->SetSelected(c);
    ASSERT_GE(cb->ItemIndex(), 0);
    EXPECT_EQ(cb->ColorName(c), cb->ColorNames(cb->ItemIndex()));
  }
}

// A colour chosen while the box has no window is the one it shows when its
// window comes back, not the item its list kept from the old window.
TEST_F(ExtCtrls, ColorBoxKeepsAColourChosenWithoutAWindow) {
  auto* cb = Add<TColorBox>(10, 10, 150, 22);
  auto* other = Add<TPanel>(10, 60, 200, 60);
  ShowForm();
  // Red is chosen while the window exists so that its list holds a different item from the navy
  // chosen later; a restored old index would then show up as red.
  cb->SetSelected(clRed);
  cb->SetParent(nullptr);
  ASSERT_FALSE(cb->HandleAllocated());
  cb->SetSelected(clNavy);
  cb->SetParent(other);
  cb->SetBounds(4, 4, 150, 22);
  Pump();
  ASSERT_TRUE(cb->HandleAllocated());
  EXPECT_EQ(cb->Selected(), clNavy);
  EXPECT_EQ(cb->ColorNames(cb->ItemIndex()), "clNavy");
}

TEST_F(ExtCtrls, ImagePlacesItsPicture) {
  auto* img = Add<TImage>(10, 10, 100, 50);
  img->Picture()->Bitmap()->SetSize(20, 10);
  // A 20x10 picture in a 100x50 image. Centred, it starts at (100 - 20) / 2 = 40 and (50 - 10) / 2
  // = 20. Stretching in proportion scales by 5 both ways and fills the image, the same as a plain
  // stretch.
  struct Case {
    bool stretch, center, proportional;
    TRect dest;
  } cases[] = {
      {false, false, false, {0, 0, 20, 10}},
      {false, true, false, {40, 20, 60, 30}},
      {true, false, false, {0, 0, 100, 50}},
      {true, false, true, {0, 0, 100, 50}},
      {false, false, true, {0, 0, 20, 10}},  // proportional alone never enlarges
  };
  for (const Case& c : cases) {
    img->SetStretch(c.stretch);
    img->SetCenter(c.center);
    img->SetProportional(c.proportional);
    EXPECT_EQ(img->DestRect(), c.dest) << c.stretch << c.center << c.proportional;
  }
  // Now the proportions differ: the scale is the smaller of 100 / 40 = 2.5 and 50 / 10 = 5, giving
  // 100x25. The 25 rows left over are split with integer division, so the top is 12 and the bottom
  // 37.
  img->Picture()->Bitmap()->SetSize(40, 10);
  img->SetStretch(true);
  img->SetProportional(true);
  img->SetCenter(true);
  EXPECT_EQ(img->DestRect(), TRect(0, 12, 100, 37));
}

TEST_F(ExtCtrls, TransparentImageLeavesItsBackgroundColourUnpainted) {
  auto* img = Add<TImage>(10, 10, 20, 20);
  TBitmap* b = img->Picture()->Bitmap();
  // A blue field with a red square from 5 to 14. Pixel (1, 1) then tests the field and (10, 10)
  // the square.
  b->SetSize(20, 20);
  b->Canvas()->Brush()->SetColor(clBlue);
  b->Canvas()->FillRect(TRect(0, 0, 20, 20));
  b->Canvas()->Brush()->SetColor(clRed);
  b->Canvas()->FillRect(TRect(5, 5, 15, 15));
  ShowForm();
  EXPECT_EQ(Px(img, 1, 1), Rgb(clBlue));
  img->SetTransparent(true);
  // The image is painted through the form's window, so it is the form's pending paint that has to
  // be flushed before the pixels are read.
  UpdateWindow(form->Handle());
  EXPECT_EQ(Px(img, 1, 1), Rgb(clBtnFace));  // the bottom-left colour is the transparent one
  EXPECT_EQ(Px(img, 10, 10), Rgb(clRed));
}

TEST_F(ExtCtrls, SpeedButtonGroupsKeepOneDown) {
  TSpeedButton* b[3];
  for (int i = 0; i < 3; ++i) {
    b[i] = Add<TSpeedButton>(10 + i * 30, 10, 23, 22);
    b[i]->SetGroupIndex(1);
  }
  auto* plain = Add<TSpeedButton>(120, 10, 23, 22);
  Counter clicks;
  plain->OnClick = TNotifyEvent(&clicks, &Counter::Hit);
  ShowForm();
  // Uses the real mouse path, so press, release and hit testing all take part. Pump is needed
  // before the button's state is read.
  auto click = [&](TControl* c) {
    TPoint p = At(c, 5, 5);
    hb->Click(p.x, p.y);
    Pump();
  };
  click(b[0]);
  EXPECT_TRUE(b[0]->Down());
  click(b[1]);
  EXPECT_TRUE(b[1]->Down());
  EXPECT_FALSE(b[0]->Down());
  click(b[1]);  // the last one down stays down
  EXPECT_TRUE(b[1]->Down());
  // Clearing Down from the program is refused as well while the group must keep one button down.
  b[1]->SetDown(false);
  EXPECT_TRUE(b[1]->Down());
  // Set on one button and read from another, to show that the setting belongs to the group. Only
  // then can a click release the button that is down.
  b[2]->SetAllowAllUp(true);  // for the whole group
  EXPECT_TRUE(b[1]->AllowAllUp());
  click(b[1]);
  EXPECT_FALSE(b[1]->Down());

  click(plain);
  EXPECT_FALSE(plain->Down());
  EXPECT_EQ(clicks.n, 1);
  plain->SetDown(true);  // no group: never stays down
  EXPECT_FALSE(plain->Down());
  // a press released outside the button is no click
  TPoint p = At(plain, 5, 5);
  hb->Drag(p.x, p.y, p.x + 100, p.y + 100);
  Pump();
  EXPECT_EQ(clicks.n, 1);
  EXPECT_EQ(plain->State(), bsUp);
}

TEST_F(ExtCtrls, BitBtnKindsPresetCaptionResultAndKeys) {
  struct Case {
    TBitBtnKind kind;
    const char* caption;
    TModalResult result;
    bool isDefault, isCancel;
  } cases[] = {
      {bkOK, "OK", mrOk, true, false},         {bkCancel, "Cancel", mrCancel, false, true},
      {bkYes, "&Yes", mrYes, true, false},     {bkNo, "&No", mrNo, false, true},
      {bkAbort, "Abort", mrAbort, false, false}, {bkRetry, "&Retry", mrRetry, false, false},
      {bkIgnore, "&Ignore", mrIgnore, false, false}, {bkAll, "&All", mrAll, false, false},
      {bkHelp, "&Help", mrNone, false, false},
  };
  for (const Case& c : cases) {
    auto* btn = Add<TBitBtn>(10, 10, 75, 25);
    btn->SetKind(c.kind);
    EXPECT_EQ(btn->Caption(), c.caption) << c.kind;
    EXPECT_EQ(btn->ModalResult(), c.result) << c.kind;
    EXPECT_EQ(btn->Default(), c.isDefault) << c.kind;
    EXPECT_EQ(btn->Cancel(), c.isCancel) << c.kind;
    EXPECT_NE(btn->ShownGlyph(), nullptr) << c.kind;
    // Detached and deleted so that each kind is tested on a new button, with no caption, result or
    // default state left from the kind before.
    btn->SetParent(nullptr);
    delete btn;
  }
  auto* ok = Add<TBitBtn>(10, 10, 75, 25);
  ok->SetKind(bkOK);
  ShowForm();
  // The form is not shown modally here; the click still has to copy the button's result to it.
  SendMessageA(ok->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(form->ModalResult(), mrOk);
  // drawn by the class library: a raised face around the glyph
  EXPECT_EQ(Px(ok, 0, 0), Rgb(clWindowFrame));  // default frame
  // a glyph of its own replaces the kind's
  TBitmap g;
  // The picture is twice as wide as it is high, so it is taken as 32 / 16 = 2 glyphs side by side.
  g.SetSize(32, 16);  // a strip of two
  ok->SetGlyph(&g);
  EXPECT_EQ(ok->NumGlyphs(), 2);
  EXPECT_EQ(ok->ShownGlyph(), ok->Glyph());
}

TEST_F(ExtCtrls, BitBtnCloseKindClosesItsForm) {
  auto* close = Add<TBitBtn>(10, 10, 75, 25);
  close->SetKind(bkClose);
  ShowForm();
  // Without this, the final check would also pass for a form that had never been shown.
  ASSERT_TRUE(IsWindowVisible(form->Handle()));
  SendMessageA(close->Handle(), BM_CLICK, 0, 0);
  Pump();
  EXPECT_FALSE(form->Visible());
}

TEST_F(ExtCtrls, ScrollBarKeepsPositionInRangeAndFollowsScrollCodes) {
  auto* bar = Add<TScrollBar>(10, 10, 200, 17);
  Counter changes;
  bar->OnChange = TNotifyEvent(&changes, &Counter::Hit);
  ShowForm();
  // The arguments are position, minimum and maximum. A minimum of 10 above a maximum of 5 is
  // refused.
  EXPECT_THROW(bar->SetParams(0, 10, 5), EInvalidOperation);
  EXPECT_EQ(bar->Min(), 0);  // a refused change leaves everything as it was
  bar->SetPosition(500);
  EXPECT_EQ(bar->Position(), 100);
  EXPECT_EQ(changes.n, 1);
  // The steps behind the table: a line moves 3, a page 20. With a page size of 10 and the maximum
  // of 100, scrolling ends at 100 - 10 + 1 = 91, so a page down from 85 stops there and not at
  // 105. A line up from 1 stops at 0.
  bar->SetSmallChange(3);
  bar->SetLargeChange(20);
  bar->SetPageSize(10);
  struct Case {
    unsigned code;
    int from, to;
  } cases[] = {
      {SB_LINEDOWN, 0, 3}, {SB_LINEUP, 1, 0},     {SB_PAGEDOWN, 10, 30},
      {SB_PAGEDOWN, 85, 91},  // the last full page starts at Max - PageSize + 1
      {SB_TOP, 40, 0},     {SB_BOTTOM, 40, 91},
  };
  for (const Case& c : cases) {
    bar->SetPosition(c.from);
    // A scroll bar control reports to its parent, with its own handle in the last parameter. The
    // form must pass the message on to the bar, so that path is tested too.
    SendMessageA(form->Handle(), WM_HSCROLL, MAKEWPARAM(c.code, 0), reinterpret_cast<LPARAM>(bar->Handle()));
    EXPECT_EQ(bar->Position(), c.to) << c.code << " from " << c.from;
  }
  EXPECT_THROW(bar->SetPageSize(200), EInvalidOperation);
}

TEST_F(ExtCtrls, ScrollBarControlDrawsItsArrowsAndKeepsItsWindowState) {
  auto* bar = Add<TScrollBar>(10, 10, 17, 120);
  bar->SetKind(sbVertical);
  // Given again after the change of kind, because the pixel positions below rest on a bar 17 wide
  // and 120 high.
  bar->SetBounds(10, 10, 17, 120);
  bar->SetParams(3, 0, 10);
  ShowForm();
  // the window's own scroll state follows the control
  EXPECT_EQ(GetScrollPos(bar->Handle(), SB_CTL), 3);
  int lo = -1, hi = -1;
  GetScrollRange(bar->Handle(), SB_CTL, &lo, &hi);
  EXPECT_EQ(hi, 10);
  // and it is drawn: the up arrow's raised edge, its glyph, the track below it
  PvWindowImage img = PvCaptureWindow(bar->Handle());
  // The width is checked before pixels are read, since the helper below uses it to turn x and y
  // into an index in the row-by-row pixel array.
  ASSERT_EQ(img.width, 17);
  auto rgb = [&](int x, int y) { return img.pixels[std::size_t(y) * img.width + x] & 0xFFFFFF; };
  auto sys = [](int index) {
    COLORREF c = GetSysColor(index);
    return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
  };
  int dark = 0;
  // Counts text-coloured pixels inside the up arrow's button, leaving out its edges. Any will do,
  // as the glyph's exact shape is not fixed here.
  for (int y = 2; y < 14; ++y)
    for (int x = 2; x < 15; ++x) dark += rgb(x, y) == sys(COLOR_BTNTEXT);
  EXPECT_GT(dark, 0) << "no arrow glyph";
  EXPECT_EQ(rgb(0, 16), sys(COLOR_3DLIGHT)) << "no button edge";
}

TEST_F(ExtCtrls, OwnerDrawListBoxMeasuresAndDrawsItsItems) {
  auto* list = Add<TListBox>(10, 10, 150, 150);
  list->SetStyle(lbOwnerDrawVariable);
  struct Owner {
    std::vector<int> drawn;
    TOwnerDrawState selectedState;
    TColor selectedBrush = clNone, selectedFont = clNone, plainBrush = clNone;
    TListBox* list = nullptr;
    // Gives heights of 10, 15 and 20, so that item 1 starts at 10 and every row can be told apart.
    void Measure(TWinControl*, int index, int& h) { h = 10 + index * 5; }
    void Draw(TWinControl*, int index, TRect r, TOwnerDrawState state) {
      drawn.push_back(index);
      // The brush and font are recorded before the fill below changes the brush. Since each call
      // leaves its own colour behind, the list has to set them anew for every item.
      if (state.Contains(odSelected)) {
        selectedState = state;
        selectedBrush = list->Canvas()->Brush()->Color();
        selectedFont = list->Canvas()->Font()->Color();
      } else {
        plainBrush = list->Canvas()->Brush()->Color();
      }
      list->Canvas()->Brush()->SetColor(index == 1 ? clRed : clLime);
      list->Canvas()->FillRect(r);
    }
  } owner;
  // Set before the window is shown, because Draw reaches the canvas through this pointer. The
  // measure handler is also bound by then, as Windows asks for the height of a variable row when
  // the item is inserted.
  owner.list = list;
  list->OnMeasureItem = TMeasureItemEvent(&owner, &Owner::Measure);
  list->OnDrawItem = TDrawItemEvent(&owner, &Owner::Draw);
  for (const char* s : {"a", "b", "c"}) list->Items()->Add(s);
  list->SetItemIndex(1);
  ShowForm();
  EXPECT_EQ(list->ItemRect(0).Height(), 10);
  EXPECT_EQ(list->ItemRect(2).Height(), 20);
  EXPECT_EQ(list->ItemRect(1).top, 10);
  EXPECT_FALSE(owner.drawn.empty());
  EXPECT_TRUE(owner.selectedState.Contains(odSelected));
  // a handler starts from the selection colours for the selected item, else the list's
  EXPECT_EQ(owner.selectedBrush, clHighlight);
  EXPECT_EQ(owner.selectedFont, clHighlightText);
  EXPECT_EQ(owner.plainBrush, list->Color());
  TRect r1 = list->ItemRect(1);
  EXPECT_EQ(Px(list, r1.left + 5, r1.top + 5), Rgb(clRed));
  TRect r2 = list->ItemRect(2);
  EXPECT_EQ(Px(list, r2.left + 5, r2.top + 5), Rgb(clLime));
}

TEST_F(ExtCtrls, ListBoxBorderStyleAndScrollWidthSurviveTheWindow) {
  auto* list = Add<TListBox>(10, 10, 100, 80);
  for (const char* s : {"a", "b"}) list->Items()->Add(s);
  list->SetBorderStyle(bsNone);
  list->SetScrollWidth(300);  // before the window exists
  ShowForm();
  EXPECT_FALSE(GetWindowLongA(list->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  // With no border and only two items, nothing takes width from the client area, so it equals the
  // full 100.
  EXPECT_EQ(list->ClientWidth(), 100);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE;
  ASSERT_TRUE(GetScrollInfo(list->Handle(), SB_HORZ, &si));
  // The scroll range counts from 0, so a width of 300 pixels ends at 299.
  EXPECT_EQ(si.nMax, 299);
  list->SetScrollWidth(400);
  EXPECT_EQ(SendMessageA(list->Handle(), LB_GETHORIZONTALEXTENT, 0, 0), 400);
  list->SetBorderStyle(bsSingle);  // the window is made again, items kept
  EXPECT_TRUE(GetWindowLongA(list->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_EQ(list->ScrollWidth(), 400);
  EXPECT_EQ(list->Count(), 2);
}

TEST_F(ExtCtrls, VirtualListBoxAsksForItsItems) {
  auto* list = Add<TListBox>(10, 10, 120, 100);
  // Answers for the list's items. Only item 1 has text, so that drawn and empty rows can be
  // compared, and a search succeeds only for "x".
  struct Source {
    std::vector<int> asked;
    void Data(TWinControl*, int index, AnsiString& text) {
      asked.push_back(index);
      text = index == 1 ? "WWWWWWWW" : "";
    }
    int Find(TWinControl*, const AnsiString& text) { return text == "x" ? 7 : -1; }
  } src;
  list->OnData = TLBGetDataEvent(&src, &Source::Data);
  list->OnDataFind = TLBFindDataEvent(&src, &Source::Find);
  list->SetStyle(lbVirtual);
  list->SetCount(1000);  // before the window exists
  list->SetItemHeight(16);
  ShowForm();
  EXPECT_EQ(SendMessageA(list->Handle(), LB_GETCOUNT, 0, 0), 1000);
  EXPECT_EQ(list->Count(), 1000);
  // max_element on an empty vector returns the end iterator, which must not be dereferenced, so
  // the test stops here if nothing was asked for.
  ASSERT_FALSE(src.asked.empty());
  // At 16 pixels a row, a list 100 high shows about six items, so an index of 10 or more would
  // mean that hidden items were fetched.
  EXPECT_LT(*std::max_element(src.asked.begin(), src.asked.end()), 10) << "only the shown items are asked for";
  EXPECT_EQ(list->ItemText(1), "WWWWWWWW");
  EXPECT_EQ(list->ItemText(1000), "");  // past the end: not asked
  EXPECT_EQ(list->DoFindData("x"), 7);
  // the item's text is drawn: dark pixels in item 1, none in the empty item 0
  auto darkIn = [&](TRect r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.left + 60; ++x) n += Px(list, x, y) != Rgb(list->Color());
    return n;
  };
  EXPECT_GT(darkIn(list->ItemRect(1)), 0);
  EXPECT_EQ(darkIn(list->ItemRect(0)), 0);
  list->SetItemIndex(500);
  list->SetBorderStyle(bsNone);  // the window is made again: count and selection kept
  EXPECT_EQ(list->Count(), 1000);
  EXPECT_EQ(list->ItemIndex(), 500);
}

TEST_F(ExtCtrls, StaticTextAcceleratorFocusesItsControl) {
  auto* other = Add<TEdit>(100, 40, 100, 21);
  auto* edit = Add<TEdit>(100, 10, 100, 21);
  auto* st = Add<TStaticText>(10, 10, 80, 17);
  st->SetCaption("&Name");
  st->SetFocusControl(edit);
  st->SetBorderStyle(sbsSunken);
  ShowForm();
  // The focus is put elsewhere first, so that the accelerator alone can bring it to the edit.
  other->SetFocus();
  EXPECT_FALSE(edit->Focused());
  hb->Key('N', 0x4 /* Alt */);
  Pump();
  EXPECT_TRUE(edit->Focused());
  // The edit is destroyed while the static text still refers to it. The link must be cleared by
  // then, or FocusControl would return a dangling pointer.
  edit->SetParent(nullptr);
  delete edit;  // the link goes with it
  EXPECT_EQ(st->FocusControl(), nullptr);
}

TEST_F(ExtCtrls, ScreenshotOfAFormWithPanelSplitterAndControls) {
  ReadComponentFromText(Utf8ToAnsi(kFormText), form);
  auto* bevel = Add<TBevel>(120, 215, 200, 2);
  bevel->SetShape(bsTopLine);
  auto* st = Add<TStaticText>(120, 225, 80, 17);
  st->SetCaption(Utf8ToAnsi("静态文本"));
  st->SetBorderStyle(sbsSunken);
  ShowForm();
  auto* check = dynamic_cast<TCheckBox*>(form->FindComponent("Check1"));
  ASSERT_TRUE(check);
  EXPECT_EQ(check->Color(), form->Color());  // parent colour
  TempDir tmp;
  std::string path = tmp.Path + "/extctrls_form.png";
  // The form's bounds serve as the screen area to save, so the picture holds the form and not the
  // whole desktop.
  RECT area = form->BoundsRect();
  hb->SaveScreenshot(path, &area);
  // Only checks that the file exists and can be opened; the picture's content is not compared with
  // anything.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
}

}  // namespace
