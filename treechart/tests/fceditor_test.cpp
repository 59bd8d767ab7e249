// The flow-chart editor: the entry function, settings, palette, clipboard,
// zoom, undo, and the mouse tools that draw objects, connections and the
// rubber band.
#include "treechart/fceditor.h"

#include "platform/controls/dlgscript.h"
#include "platform/gdi/tests/refimage.h"
#include "platform/rtl/streams.h"
#include "treechart/tests/flowchart_fixture.h"

namespace {

// Tests the chart editor in three ways: as a modal dialog run by its entry function, as a plain
// window driven by direct calls to its handlers and by mouse gestures, and, in the second fixture,
// mostly by keys and clicks alone. OpenEditor must run before Ed, EC or the gesture helpers are
// used, as both pointers are null until then. EC is the editor's own chart, and Chart is the
// caller's, which changes only when the modal editor is left with OK. The undo depth is tested on
// the undo manager by itself.
class FcEditorTest : public FlowChartTest {
 protected:
  TFChartEditor* Ed = nullptr;
  TkxFlowChart* EC = nullptr;

  void SetUp() override {
    FlowChartTest::SetUp();
    RegisterChartForms();
    kxInitFlowChartEditor();
  }
  void TearDown() override {
    // The editor goes while the base fixture is still set up. In tests that never opened it Ed is
    // null, and deleting null does nothing.
    delete Ed;
    ClearDialogAnswers();
    ClearModalScript();
    FlowChartTest::TearDown();
  }
  // The editor shown without a modal loop, so that tests can drive it.
  void OpenEditor() {
    Ed = NewObject<TFChartEditor>(Application);
    Ed->Show();
    Pump();
    EC = Ed->Chart;
  }
  void Down(int X, int Y, TMouseButton B = mbLeft) {
    // Keeps this press from pairing with an earlier click as a double click, which in the editor
    // opens the property dialog.
    hb->AdvanceClock(1000);
    const TPoint p = At(EC, X, Y);
    hb->MouseMove(p.x, p.y);
    hb->MouseDown(p.x, p.y, B == mbLeft ? HeadlessBackend::Left : HeadlessBackend::Right);
    Pump();
  }
  void Move(int X, int Y) {
    const TPoint p = At(EC, X, Y);
    hb->MouseMove(p.x, p.y);
    Pump();
  }
  void Up(int X, int Y, TMouseButton B = mbLeft) {
    const TPoint p = At(EC, X, Y);
    hb->MouseUp(p.x, p.y, B == mbLeft ? HeadlessBackend::Left : HeadlessBackend::Right);
    Pump();
  }
  // Four even moves lie between press and release, the last one already at the end point.
  // Multiplying before dividing keeps short drags exact: a width of 5 gives offsets 1, 2, 3 and 5.
  void DragOn(int X1, int Y1, int X2, int Y2) {
    Down(X1, Y1);
    for (int i = 1; i <= 4; ++i) Move(X1 + (X2 - X1) * i / 4, Y1 + (Y2 - Y1) * i / 4);
    Up(X2, Y2);
  }
  // Looks an entry up by its tag, so a test does not depend on the order of the menu. Gives null
  // if no entry has that tag.
  TMenuItem* Entry(TPopupMenu* M, int Tag) {
    for (int i = 0; i < M->Items()->Count(); ++i)
      if (M->Items()->Items(i)->Tag() == Tag) return M->Items()->Items(i);
    return nullptr;
  }
};

TEST_F(FcEditorTest, OkWithoutChangesGivesTheSameChartAndCancelLeavesIt) {
  TkxFcObject* a = Chart->CreateObject(10, 10, 80, 40, fskRoundRect);
  a->SetText("A");
  Chart->CreateConnection(a, Chart->CreateObject(200, 10, 80, 40, fskEllipse), 14, 6);
  const std::string before = FcBytes(Chart);
  TFcRecorder rec;
  rec.Attach(Chart);
  PushModalScript([&](TCustomForm* f) {
    auto* e = dynamic_cast<TFChartEditor*>(f);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Caption(), "Edit it");
    // The editor starts with a copy that is equal byte for byte, so differences after OK could
    // only come from loading it back.
    EXPECT_EQ(FcBytes(e->Chart), before);
    f->SetModalResult(mrOk);
  });
  EXPECT_TRUE(kxFcExecuteEditor(Chart, "Edit it"));
  EXPECT_EQ(FcBytes(Chart), before);
  EXPECT_EQ(rec.Deletions, 0) << "OnDeletion is detached while the chart reloads";
  PushModalScript([&](TCustomForm* f) {
    auto* e = dynamic_cast<TFChartEditor*>(f);
    // The copy is emptied before Cancel, so a change that leaked through to the caller's chart
    // would show in the bytes compared below.
    e->Chart->Clear();
    f->SetModalResult(mrCancel);
  });
  EXPECT_FALSE(kxFcExecuteEditor(Chart, ""));
  EXPECT_EQ(FcBytes(Chart), before);
}

TEST_F(FcEditorTest, SettingsPaletteAndCreateConnectReachTheSelection) {
  OpenEditor();
  TkxFcObject* a = EC->CreateObject(10, 10, 80, 40, fskRectangle);
  TkxFcObject* b = EC->CreateObject(200, 10, 80, 40, fskRectangle);
  a->SetSelected(true);
  b->SetSelected(true);
  Ed->btnCreateConnect->SetDown(true);
  // Two objects are selected, so the click connects them at once, from a to b, and releases the
  // button. Without such a selection the tool waits for a drag, as in the connect tool test.
  Ed->btnCreateConnect->Click();
  ASSERT_EQ(EC->ConnectionCount(), 1);
  TkxFcConnection* c = EC->Connections(0);
  EXPECT_EQ(c->Source(), a);
  EXPECT_EQ(c->Dest(), b);
  EXPECT_EQ(c->SourcePoint(), 0);
  EXPECT_EQ(c->DestPoint(), 0);
  EXPECT_EQ(EC->SelectedConnection(), c) << "the only selected item";
  EXPECT_FALSE(Ed->btnCreateConnect->Down());
  // The same handler serves the entries of the size, style, shape, line and point menus. The entry
  // passed as sender tells it which setting to change and, by its tag, to what value.
  Ed->iRectangleClick(Entry(Ed->SArrowSizePopupMenu, 3));  // "20 x 20"
  EXPECT_EQ(c->SourceArrow()->Width(), 20);
  EXPECT_EQ(c->SourceArrow()->Height(), 20);
  Ed->iRectangleClick(Entry(Ed->StylePopupMenu, 2));  // curved
  EXPECT_EQ(c->Style(), flsCurved);
  EXPECT_EQ(Ed->sbStyle->Tag(), 2);
  // the palette: right button with nothing selected changes the background
  EC->ClearSelection();
  // The colour panels are looked up by component name, and the cast gives null if the name is
  // missing or belongs to another kind of component.
  auto* red = dynamic_cast<TPanel*>(Ed->FindComponent("pRed"));
  ASSERT_NE(red, nullptr);
  const TPoint p = red->ClientToScreen(TPoint{5, 5});
  hb->Click(p.x, p.y, HeadlessBackend::Right);
  Pump();
  EXPECT_EQ(EC->Color(), clRed);
  EXPECT_EQ(Ed->pBkColor->Color(), clRed);
  a->SetSelected(true);
  hb->AdvanceClock(1000);
  auto* blue = dynamic_cast<TPanel*>(Ed->FindComponent("pBlue"));
  const TPoint q = blue->ClientToScreen(TPoint{5, 5});
  hb->Click(q.x, q.y);
  Pump();
  EXPECT_EQ(a->ShapeColor(), clBlue) << "the left button sets the outline";
  // selecting an object shows its settings on the tools
  a->SetShapeKind(fskDiamond);
  // The tools take their values from an object when it becomes selected, so a is deselected and
  // selected again after its shape was changed from code.
  EC->ClearSelection();
  a->SetSelected(true);
  EXPECT_EQ(Ed->sbShape->Tag(), int(fskDiamond));
}

TEST_F(FcEditorTest, UndoClipboardAndZoom) {
  OpenEditor();
  EXPECT_FALSE(Ed->miUndo->Enabled()) << "nothing to undo right after opening";
  // Called directly although the menu entry is disabled: with nothing to undo the handler must
  // leave the chart as it is, which the bytes taken next rely on.
  Ed->miUndoClick(nullptr);
  const std::string opened = FcBytes(EC);
  TkxFcObject* a = EC->CreateObject(10, 20, 80, 40, fskRectangle);
  EXPECT_TRUE(Ed->miUndo->Enabled());
  Ed->miUndoClick(nullptr);
  EXPECT_EQ(FcBytes(EC), opened);
  EXPECT_FALSE(Ed->miUndo->Enabled());

  // Undo took the first object away, so the pointer is set again and the old value is not used.
  a = EC->CreateObject(10, 20, 80, 40, fskRectangle);
  a->SetSelected(true);
  Ed->iCopyClick(nullptr);
  EXPECT_TRUE(Ed->miPaste->Enabled());
  Ed->iPasteClick(nullptr);
  Ed->iPasteClick(nullptr);
  ASSERT_EQ(EC->ObjectCount(), 3);
  // The copy was taken at 10, 20 and lands five pixels further both ways, at 15, 25. The shift
  // counts from the copied position, so it does not add up over two pastes.
  EXPECT_EQ(EC->Objects(1)->Left(), 15);
  EXPECT_EQ(EC->Objects(2)->Left(), 15) << "pasting twice pastes at the same place";
  EXPECT_EQ(EC->Objects(2)->Top(), 25);
  EXPECT_TRUE(EC->Objects(2)->Selected());
  // Only the object pasted last is selected, so Cut takes one of three, and a single undo brings
  // it back.
  Ed->iCutClick(nullptr);
  EXPECT_EQ(EC->ObjectCount(), 2);
  Ed->miUndoClick(nullptr);
  EXPECT_EQ(EC->ObjectCount(), 3);

  // Zooming goes in steps of 10 and stops at 490. The command is still enabled on reaching 490;
  // the next try leaves the zoom there and disables it.
  EC->SetZoom(480);
  Ed->miZoomInClick(nullptr);
  EXPECT_EQ(EC->Zoom(), 490);
  EXPECT_TRUE(Ed->miZoomIn->Enabled());
  Ed->miZoomInClick(nullptr);
  EXPECT_EQ(EC->Zoom(), 490);
  EXPECT_FALSE(Ed->miZoomIn->Enabled());
  EXPECT_TRUE(Ed->miActualSize->Enabled());
  Ed->miActualSizeClick(nullptr);
  EXPECT_EQ(EC->Zoom(), 100);
  // A zoom of 0 stands for fitting the chart to the window. The zoom tool is disabled meanwhile,
  // and a second call switches back to 100.
  Ed->miFitClick(nullptr);
  EXPECT_EQ(EC->Zoom(), 0);
  EXPECT_TRUE(Ed->sbFit->Down());
  EXPECT_FALSE(Ed->sbZoom->Enabled());
  Ed->miFitClick(nullptr);
  EXPECT_EQ(EC->Zoom(), 100);
}

// The menus as the editor opens: the view commands are all available, and
// only the edit commands that need a selection, a clipboard or a change wait.
TEST_F(FcEditorTest, MenusOpenWithTheirStartingStates) {
  OpenEditor();
  const struct {
    TMenuItem* Item;
    bool Enabled;
  } cases[] = {
      {Ed->miOpen, true},     {Ed->miSaveAs, true},  {Ed->miUndo, false},    {Ed->miCut, false},
      {Ed->miPaste, false},   {Ed->miSelectAll, true}, {Ed->miZoomIn, true}, {Ed->miZoomOut, true},
      {Ed->miFit, true},      {Ed->miActualSize, true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Item->Enabled(), c.Enabled) << c.Item->Name();
}

// The zoom tool as the user holds it: a click zooms in, a click with Alt held
// zooms out and shows the zoom-out cursor while Alt is down; Alt released after
// such a click leaves the menu bar alone, so the next click zooms again.
TEST_F(FcEditorTest, TheZoomToolZoomsInOnAClickAndOutWithAlt) {
  OpenEditor();
  const TPoint tool = Ed->sbZoom->ClientToScreen(TPoint{5, 5});
  hb->AdvanceClock(1000);
  hb->Click(tool.x, tool.y);
  Pump();
  ASSERT_TRUE(Ed->sbZoom->Down());
  EXPECT_EQ(EC->Cursor(), crFcZoomIn);
  // The chart needs the focus before Alt is pressed, since the cursor changes on the key and the
  // loop below checks that the focus is still here.
  EC->SetFocus();
  Down(300, 200);
  Up(300, 200);
  EXPECT_EQ(EC->Zoom(), 110);
  // Two rounds are needed, 110 to 100 and 100 to 90: the second would fail if releasing Alt in the
  // first had left the menu bar active.
  for (int zoom : {100, 90}) {
    hb->KeyDown(VK_MENU);
    Pump();
    EXPECT_EQ(EC->Cursor(), crFcZoomOut);
    Down(300, 200);
    Up(300, 200);
    hb->KeyUp(VK_MENU);
    Pump();
    EXPECT_EQ(EC->Zoom(), zoom);
    EXPECT_EQ(EC->Cursor(), crFcZoomIn);
    EXPECT_EQ(GetFocus(), EC->Handle()) << "the menu bar did not take the keyboard";
  }
  // The zoom ended at 90, so there is an actual size to go back to.
  EXPECT_TRUE(Ed->miActualSize->Enabled());
  hb->AdvanceClock(1000);
  hb->Click(tool.x, tool.y);
  Pump();
  EXPECT_FALSE(Ed->sbZoom->Down());
  EXPECT_EQ(EC->Cursor(), crDefault);
}

TEST_F(FcEditorTest, UndoKeepsAtMostItsDepth) {
  TkxFlowChart* c = ::NewObject<TkxFlowChart>(Form);
  TUndoManager u;
  u.SetChart(c);
  u.SetDepth(3);
  EXPECT_FALSE(u.Store());
  // Nothing changed since the first call, so this one must not use up a place in the history.
  EXPECT_FALSE(u.Store()) << "the same state is stored once";
  // The states with 1 to 5 objects follow the empty one. With a depth of 3 the oldest are dropped
  // and those with 3, 4 and 5 objects remain.
  for (int i = 0; i < 5; ++i) {
    c->CreateObject(i, 0, 10, 10, fskRectangle);
    u.Store();
  }
  EXPECT_EQ(u.Count(), 3);
  // The newest stored state is the chart as it stands, so three states allow two steps back, from
  // 5 objects to 4 and then to 3.
  u.Undo();
  u.Undo();
  EXPECT_FALSE(u.CanUndo());
  EXPECT_EQ(c->ObjectCount(), 3) << "the oldest kept state";
}

TEST_F(FcEditorTest, ObjectToolDrawsAnObjectWithTheCurrentSettings) {
  OpenEditor();
  // The settings are chosen before the drag because the new object takes them from the tools: tag
  // 2 makes it an ellipse and tag 3 a line three wide.
  Ed->iRectangleClick(Entry(Ed->ShapePopupMenu, 2));
  Ed->iRectangleClick(Entry(Ed->LinePopupMenu, 3));
  Ed->btnCreateObject->SetDown(true);
  Ed->btnCreateObject->Click();
  DragOn(10, 10, 110, 60);
  ASSERT_EQ(EC->ObjectCount(), 1);
  TkxFcObject* o = EC->Objects(0);
  EXPECT_EQ(o->Left(), 10);
  EXPECT_EQ(o->Top(), 10);
  EXPECT_EQ(o->Width(), 100);
  EXPECT_EQ(o->Height(), 50);
  EXPECT_EQ(o->ShapeKind(), fskEllipse);
  EXPECT_EQ(o->ShapeWidth(), 3);
  EXPECT_EQ(o->Text(), " \xB6\xD4\xCF\xF3 1");
  EXPECT_FALSE(Ed->btnCreateObject->Down());
  EXPECT_TRUE(o->Selected());
  // five pixels or less: nothing, and the tool is released
  Ed->btnCreateObject->SetDown(true);
  // The drag is 5 wide but 60 high: one side that is too short is enough to refuse the object.
  DragOn(200, 200, 205, 260);
  EXPECT_EQ(EC->ObjectCount(), 1);
  EXPECT_FALSE(Ed->btnCreateObject->Down());
  // the preview leaves nothing on the screen: a fresh paint looks the same
  auto shot = [&] {
    EC->Repaint();
    Pump();
    const TPoint o2 = EC->ClientToScreen(TPoint{0, 0});
    // Takes only the chart's client area from the screen, so the rest of the window plays no part
    // in the comparison.
    return hb->ComposeScreen({o2.x, o2.y, o2.x + EC->ClientWidth(), o2.y + EC->ClientHeight()});
  };
  const auto shown = shot();
  EC->Invalidate();
  EXPECT_EQ(shot(), shown);
}

TEST_F(FcEditorTest, ConnectToolAttachesToObjectsOrLeavesFreePoints) {
  OpenEditor();
  TkxFcObject* a = EC->CreateObject(20, 20, 80, 60, fskRectangle);
  Ed->btnCreateConnect->SetDown(true);
  Ed->btnCreateConnect->Click();
  // The press at 99, 50 is just inside the right edge of a, halfway down, and picks attach point 6
  // there. The release is over empty ground, so that end becomes a free point at 300, 200.
  DragOn(99, 50, 300, 200);
  ASSERT_EQ(EC->ConnectionCount(), 1);
  TkxFcConnection* c = EC->Connections(0);
  EXPECT_EQ(c->Source(), a);
  EXPECT_EQ(c->SourcePoint(), 6);
  EXPECT_EQ(c->Dest(), nullptr);
  EXPECT_EQ(c->FreePointCount(), 1);
  EXPECT_EQ(c->Points(0), (TPoint{300, 200}));
  // between two empty places: two free points, attach numbers from the tools
  Ed->iRectangleClick(Entry(Ed->SPointPopupMenu, 4));
  // No Click this time: the drag draws as long as the button is down. The source point is the 4
  // chosen in the menu, as there is no object under the press to pick one from.
  Ed->btnCreateConnect->SetDown(true);
  DragOn(300, 300, 400, 320);
  ASSERT_EQ(EC->ConnectionCount(), 2);
  TkxFcConnection* d = EC->Connections(1);
  EXPECT_EQ(d->Source(), nullptr);
  EXPECT_EQ(d->FreePointCount(), 2);
  EXPECT_EQ(d->SourcePoint(), 4);
}

TEST_F(FcEditorTest, RubberBandTogglesWhatItTouches) {
  OpenEditor();
  TkxFcObject* a = EC->CreateObject(20, 20, 40, 40, fskRectangle);
  TkxFcObject* b = EC->CreateObject(100, 20, 40, 40, fskRectangle);
  TkxFcObject* c = EC->CreateObject(20, 200, 40, 40, fskRectangle);
  // The band from 10 to 70 covers a, which spans 20 to 60, and ends before b starts at 100.
  DragOn(10, 10, 70, 70);
  EXPECT_TRUE(a->Selected());
  EXPECT_FALSE(b->Selected());
  c->SetSelected(true);
  // Shift is held until after the release, so the band adds to the selection instead of replacing
  // it. It now reaches to 150 and covers both a and b but not c, which starts at 200 down.
  hb->KeyDown(VK_SHIFT);
  DragOn(10, 10, 150, 70);
  hb->KeyUp(VK_SHIFT);
  Pump();
  EXPECT_FALSE(a->Selected()) << "toggled off";
  EXPECT_TRUE(b->Selected()) << "toggled on";
  EXPECT_TRUE(c->Selected()) << "the rest is kept";
}

TEST_F(FcEditorTest, EditorWindowLaysOutItsTools) {
  OpenEditor();
  Ed->SetBounds(20, 20, 595, 442);
  EXPECT_EQ(Ed->Width(), 595);
  EXPECT_EQ(EC->Left(), 41) << "the tool column is 41 pixels wide";
  EXPECT_GT(EC->Width(), 500);
  EXPECT_EQ(Ed->LargeImages->Count(), 16);
  EXPECT_EQ(Ed->SmallImages->Count(), 76);
  EXPECT_EQ(Ed->sbSArrowSize->Tag(), 1);
  EXPECT_FALSE(Ed->sbShape->Glyph()->Empty()) << "the glyph of the current value";
  EXPECT_TRUE(Ed->Contens1 && !Ed->Contens1->Visible());
  // The picture is saved only when the environment variable names a directory; no check depends on
  // it.
  if (const char* dir = std::getenv("PV_SCREENSHOT_DIR")) {
    Pump();
    const RECT r{20, 20, 20 + 595, 20 + 442};
    hb->SaveScreenshot(std::string(dir) + "/fceditor.png", &r);
  }
}

// Every setting's picture tells its value apart from every other's (a line
// width from an arrow end, a source end from a destination end, one size from
// another), and the font buttons show a picture of their own.
TEST_F(FcEditorTest, EverySettingHasAPictureOfItsOwn) {
  OpenEditor();
  TImageList* small = Ed->SmallImages;
  ASSERT_EQ(small->Count(), 76);
  std::vector<std::vector<TColor>> pictures;
  // Each picture is drawn on a fresh white ground, so see-through parts compare as the same colour
  // and nothing is left over from the picture before.
  for (int i = 0; i < small->Count(); ++i) {
    TBitmap b;
    b.SetSize(11, 11);
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect(TRect{0, 0, 11, 11});
    small->Draw(b.Canvas(), 0, 0, i);
    std::vector<TColor> px;
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 11; ++x) px.push_back(b.Canvas()->Pixels(x, y));
    pictures.push_back(px);
  }
  // Compares each pair once, 76 * 75 / 2 = 2850 in all, and names the two indexes that look alike.
  for (int i = 0; i < small->Count(); ++i)
    for (int j = i + 1; j < small->Count(); ++j) EXPECT_NE(pictures[std::size_t(i)], pictures[std::size_t(j)]) << i << " and " << j;
  for (TSpeedButton* b : {Ed->sbObjectFont, Ed->sbConnectFont}) {
    EXPECT_TRUE(b->Caption().empty());
    EXPECT_FALSE(b->Glyph()->Empty());
  }
  // the tool column as shown
  Ed->SetBounds(20, 20, 595, 442);
  Pump();
  const TPoint o = Ed->ClientToScreen(TPoint{0, 0});
  // Covers the strip from the window's client corner to the chart's left edge and down to the
  // chart's bottom, so the chart itself stays out of the reference picture.
  const RECT r{o.x, o.y, o.x + Ed->Chart->Left(), o.y + Ed->Chart->Top() + Ed->Chart->Height()};
  TRawImage img;
  img.Width = r.right - r.left;
  img.Height = r.bottom - r.top;
  img.Pixels = hb->ComposeScreen(r);
  EXPECT_TRUE(MatchesReference(img, "treechart/tests/ref", "fceditor_palette"));
}

TEST_F(FcEditorTest, UnionHintsNameTheUnions) {
  OpenEditor();
  TkxFcObject* o[4];
  for (int i = 0; i < 4; ++i) o[i] = EC->CreateObject(i * 60, 0, 50, 50, fskRectangle);
  o[0]->AddToUnion(o[3]);
  o[1]->AddToUnion(o[2]);
  // This makes o[2] both the main item of union 3 and a child in union 2. So o[3], added directly
  // to unions 1 and 3, is in union 2 as well, through o[2].
  o[2]->AddToUnion(o[3]);
  EXPECT_EQ(Ed->UnionHintText(o[2]), "Main Item of the Union 3 and Child Item of the Union 2");
  EXPECT_EQ(Ed->UnionHintText(o[3]), "Child Item of the Unions 1, 2, 3");
  EXPECT_EQ(Ed->UnionHintText(o[1]), "Main Item of the Union 2");
  // The objects start 60 apart and are 50 wide, so o[2] spans 120 to 170 and this point is on it.
  Move(5 + 120, 25);
  EXPECT_EQ(Ed->HintObject(), o[2]);
  EXPECT_EQ(EC->Hint(), Ed->UnionHintText(o[2]));
  EXPECT_TRUE(EC->ShowHint());
  // Over empty ground the hint must be switched off too, or the text for o[2] would go on showing.
  Move(500, 300);
  EXPECT_EQ(Ed->HintObject(), nullptr);
  EXPECT_FALSE(EC->ShowHint());
}

}  // namespace

namespace {

// The editor opened by its entry function and driven only by the keys and the
// mouse a user has: clicks on its buttons and its chart, its shortcuts, the
// context menu, the setting menus and the property dialog opened by a double
// click.
class FcEditorByHandTest : public FlowChartTest {
 protected:
  void SetUp() override {
    FlowChartTest::SetUp();
    RegisterChartForms();
    // The property dialogs are set up as well, because a double click or the context menu in the
    // editor opens them.
    kxInitFlowChartDialogs();
    kxInitFlowChartEditor();
  }
  void TearDown() override {
    ClearDialogAnswers();
    ClearModalScript();
    FlowChartTest::TearDown();
  }
  // For clicks whose effect is wanted at once. Where a menu opens, QueueClick is used alone, as
  // pumping here would open the menu before its keys are queued.
  void ClickOn(TControl* C, int X = -1, int Y = -1, HeadlessBackend::Button B = HeadlessBackend::Left) {
    QueueClick(C, X, Y, B);
    Pump();
  }
  // A click whose menu will read the keys queued after it.
  void QueueClick(TControl* C, int X = -1, int Y = -1, HeadlessBackend::Button B = HeadlessBackend::Left) {
    // A negative coordinate stands for the middle of the control, which leaves 0 free to mean its
    // edge.
    const TPoint p = C->ClientToScreen(TPoint{X < 0 ? C->Width() / 2 : X, Y < 0 ? C->Height() / 2 : Y});
    hb->AdvanceClock(1000);
    hb->MouseMove(p.x, p.y);
    hb->Click(p.x, p.y, B);
  }
  void K(unsigned Vk, unsigned M = 0) {
    hb->Key(Vk, M);
    Pump();
  }
};

TEST_F(FcEditorByHandTest, ShortcutsSelectCopyPasteUndoDeleteAndZoom) {
  Chart->CreateObject(10, 10, 80, 40, fskRectangle);
  Chart->CreateObject(200, 10, 80, 40, fskEllipse);
  PushModalScript([&](TCustomForm* f) {
    auto* e = dynamic_cast<TFChartEditor*>(f);
    ASSERT_NE(e, nullptr);
    TkxFlowChart* ec = e->Chart;
    // A click on empty ground gives the chart the focus, so the shortcuts below go to it.
    ClickOn(ec, 400, 300);
    EXPECT_TRUE(ec->Focused());
    // The steps build on each other: paste takes 2 objects to 4 with the new pair selected, undo
    // goes back to 2, delete empties the chart and the last undo restores it. A selected count of
    // -1 is not checked, as after an undo.
    const struct {
      const char* keys;
      unsigned vk, mods;
      int objects, selected;
    } steps[] = {
        {"Ctrl+A", 'A', HeadlessBackend::Ctrl, 2, 2},
        {"Ctrl+C", 'C', HeadlessBackend::Ctrl, 2, 2},
        {"Ctrl+V", 'V', HeadlessBackend::Ctrl, 4, 2},
        {"Ctrl+Z", 'Z', HeadlessBackend::Ctrl, 2, -1},
        {"Ctrl+A", 'A', HeadlessBackend::Ctrl, 2, 2},
        {"Del", VK_DELETE, 0, 0, 0},
        {"Ctrl+Z", 'Z', HeadlessBackend::Ctrl, 2, -1},
    };
    for (const auto& s : steps) {
      K(s.vk, s.mods);
      EXPECT_EQ(ec->ObjectCount(), s.objects) << s.keys;
      if (s.selected >= 0) { EXPECT_EQ(ec->SelCount(), s.selected) << s.keys; }
    }
    K('I', HeadlessBackend::Ctrl);
    EXPECT_EQ(ec->Zoom(), 110);
    K('U', HeadlessBackend::Ctrl);
    EXPECT_EQ(ec->Zoom(), 100);
    ClickOn(e->btnOK);
  });
  EXPECT_TRUE(kxFcExecuteEditor(Chart, "x"));
  EXPECT_EQ(Chart->ObjectCount(), 2);
}

// A double click on an object opens its property dialog; a shape chosen there
// by the keyboard reaches the object and, through OK, the caller's chart. The
// context menu's first entry opens the same dialog.
TEST_F(FcEditorByHandTest, DoubleClickAndTheContextMenuOpenTheObjectsProperties) {
  Chart->CreateObject(10, 10, 80, 40, fskRectangle);
  PushModalScript([&](TCustomForm* f) {
    auto* e = dynamic_cast<TFChartEditor*>(f);
    ASSERT_NE(e, nullptr);
    TkxFlowChart* ec = e->Chart;
    ClickOn(ec, 50, 30);
    EXPECT_EQ(ec->SelCount(), 1);
    // This second script is queued while the editor's own is still running, and is taken by the
    // property dialog that the double click opens.
    PushModalScript([&](TCustomForm* g) {
      auto* d = dynamic_cast<TFEditObject*>(g);
      ASSERT_NE(d, nullptr);
      d->cbShapeStyle->SetFocus();
      Pump();
      hb->Key(VK_DOWN);
      Pump();
      EXPECT_EQ(d->cbShapeStyle->ItemIndex(), 2);
      ClickOn(d->btnOK);
    });
    const TPoint p = ec->ClientToScreen(TPoint{50, 30});
    // Separates the double click from the single click at the same place above, so the two cannot
    // be counted together.
    hb->AdvanceClock(1000);
    hb->DoubleClick(p.x, p.y);
    Pump();
    // A dialog that failed to open would leave its script in the queue, so a count of 0 proves
    // that it ran.
    EXPECT_EQ(PendingModalScriptSteps(), 0) << "the dialog opened";
    EXPECT_EQ(ec->Objects(0)->ShapeKind(), fskEllipse);
    // right click, first entry: the properties again; Cancel changes nothing
    PushModalScript([&](TCustomForm* g) {
      EXPECT_NE(dynamic_cast<TFEditObject*>(g), nullptr);
      g->SetModalResult(mrCancel);
    });
    // The keys have to be queued before messages are pumped, since the open menu runs its own loop
    // and reads them there. Down moves to the first entry and Return chooses it.
    QueueClick(ec, 50, 30, HeadlessBackend::Right);
    hb->Key(VK_DOWN);
    hb->Key(VK_RETURN);
    Pump();
    EXPECT_EQ(PendingModalScriptSteps(), 0) << "the context menu opened the dialog";
    EXPECT_EQ(ec->Objects(0)->ShapeKind(), fskEllipse);
    ClickOn(e->btnOK);
  });
  EXPECT_TRUE(kxFcExecuteEditor(Chart, "x"));
  EXPECT_EQ(Chart->Objects(0)->ShapeKind(), fskEllipse);
}

// A setting button opens its menu below itself; an entry chosen by the keys
// sets the selected object and the button's value.
TEST_F(FcEditorByHandTest, ASettingMenuChosenByKeysReachesTheSelection) {
  Chart->CreateObject(10, 10, 80, 40, fskRectangle);
  PushModalScript([&](TCustomForm* f) {
    auto* e = dynamic_cast<TFChartEditor*>(f);
    ASSERT_NE(e, nullptr);
    TkxFlowChart* ec = e->Chart;
    ClickOn(ec, 50, 30);
    ASSERT_EQ(ec->SelCount(), 1);
    QueueClick(e->sbShape);
    hb->Key(VK_DOWN);
    hb->Key(VK_DOWN);
    hb->Key(VK_DOWN);
    hb->Key(VK_RETURN);
    Pump();
    // The exact shape is left open: it only has to differ from the rectangle and agree with the
    // value on the button.
    EXPECT_NE(ec->Objects(0)->ShapeKind(), fskRectangle);
    EXPECT_EQ(e->sbShape->Tag(), int(ec->Objects(0)->ShapeKind()));
    ClickOn(e->btnCancel);
  });
  EXPECT_FALSE(kxFcExecuteEditor(Chart, "x"));
  EXPECT_EQ(Chart->Objects(0)->ShapeKind(), fskRectangle) << "Cancel leaves the caller's chart";
}

// Save as writes a file that Open reads back; a file that is no chart is
// refused with an error and the chart keeps what it showed.
TEST_F(FcEditorByHandTest, SaveAsAndOpenAndADamagedFileChangesNothing) {
  std::string dir = (std::filesystem::temp_directory_path() / "pvfceXXXXXX").string();
  // mkdtemp writes the final name over the X characters in the string's own buffer, so dir cannot
  // be const and the two file paths are built only afterwards.
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string one = dir + "/one.f", bad = dir + "/bad.f";
  {
    FILE* g = fopen(bad.c_str(), "wb");
    ASSERT_NE(g, nullptr);
    fputs("garbage that is no chart", g);
    fclose(g);
  }
  Chart->CreateObject(10, 10, 80, 40, fskRectangle)->SetText("A");
  PushModalScript([&](TCustomForm* f) {
    auto* e = dynamic_cast<TFChartEditor*>(f);
    ASSERT_NE(e, nullptr);
    QueueDialogAnswer(TDialogAnswer().TypeText(one.c_str()).Press(mrOk));
    e->miSaveAsClick(nullptr);
    // The chart is replaced by a single ellipse after saving, so the checks can tell a chart that
    // was kept from one read back from the file.
    e->Chart->Clear();
    e->Chart->CreateObject(1, 1, 5, 5, fskEllipse);
    QueueDialogAnswer(TDialogAnswer().TypeText(bad.c_str()).Press(mrOk));
    // The error must reach the caller and the ellipse must survive, so a failed load may not leave
    // the chart empty or half filled.
    EXPECT_THROW(e->miOpenClick(nullptr), Exception);
    ASSERT_EQ(e->Chart->ObjectCount(), 1) << "kept";
    EXPECT_EQ(e->Chart->Objects(0)->ShapeKind(), fskEllipse);
    QueueDialogAnswer(TDialogAnswer().TypeText(one.c_str()).Press(mrOk));
    e->miOpenClick(nullptr);
    ASSERT_EQ(e->Chart->ObjectCount(), 1);
    EXPECT_EQ(e->Chart->Objects(0)->Text(), "A");
    f->SetModalResult(mrOk);
  });
  // What Open read back into the editor also passes through OK to the caller's chart.
  EXPECT_TRUE(kxFcExecuteEditor(Chart, "x"));
  EXPECT_EQ(Chart->Objects(0)->Text(), "A");
  std::filesystem::remove_all(dir);
}

}  // namespace
