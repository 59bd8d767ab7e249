// Drag and drop of the owner-drawn controls: the own drag inside a control
// (start, moves, end, Escape) and the class-library drag between two controls.
#include "framework/uxdragdrop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/tests/ctltest.h"

namespace {

// The drag objects are constructed with nothing but their control, so they reach the running
// test's log through this pointer. It is valid only between SetUp and TearDown.
std::vector<std::string>* g_log = nullptr;

class TRecordingObject : public TuxDragAndDropObject {
  PV_CLASS(TRecordingObject, TuxDragAndDropObject)
 public:
  explicit TRecordingObject(TuxControl* C) : TuxDragAndDropObject(C) {}
  void Update() override { g_log->push_back("update"); }
  // P is in the control's own coordinates: a grab at x = 10 moved by 110 gives 120 and is refused,
  // moved by 40 gives 50 and is accepted. The answer is set and logged before the inherited call,
  // so the base class already works with it.
  void DragAndDrop(const TPoint& P, bool& Accepted) override {
    Accepted = P.x < 100;
    g_log->push_back(Accepted ? "move ok" : "move no");
    TuxDragAndDropObject::DragAndDrop(P, Accepted);
  }
  void EndDragAndDrop(bool Accepted) override {
    g_log->push_back(Accepted ? "end ok" : "end cancel");
    TuxDragAndDropObject::EndDragAndDrop(Accepted);
  }
  void AfterDragAndDrop(bool Accepted) override { g_log->push_back(Accepted ? "after ok" : "after cancel"); }
};

class TDragging : public TuxControl {
 public:
  explicit TDragging(TComponent* AOwner) : TuxControl(AOwner) {
    SetDragAndDropObjectClass(TRecordingObject::StaticClass());
  }
  // Returned by StartDragAndDrop for each press. Tests of the class-library drag clear it, so that
  // the control's own drag does not compete for the same mouse press.
  bool Arm = true;
  bool StartDragAndDrop(const TPoint&) override { return Arm; }
};

class DragTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  std::vector<std::string> Log;
  void SetUp() override {
    CtlTest::SetUp();
    uxInitLookAndFeel();
    g_log = &Log;
    Form = new TForm(nullptr, 0);
    Form->SetBounds(100, 100, 400, 300);
  }
  void TearDown() override {
    // The form goes first, while the look and feel and the log still exist: a callback arriving
    // during destruction would write through g_log.
    delete Form;
    g_log = nullptr;
    uxDoneLookAndFeel();
    CtlTest::TearDown();
  }
  template <class T>
  T* Add(int L) {
    // The form is passed as owner and is all that TearDown deletes, so tests must not delete the
    // controls themselves. At 150 pixels wide, controls placed at 0 and 200 leave a gap of 50
    // between them.
    auto* c = NewObject<T>(Form);
    c->SetBounds(L, 0, 150, 100);
    c->SetParent(Form);
    return c;
  }
};

TEST_F(DragTest, OwnDragRunsStartMovesAndEnd) {
  auto* c = Add<TDragging>(0);
  Form->Show();
  Pump();
  TPoint a = At(c, 10, 10);
  hb->MouseDown(a.x, a.y);
  Pump();
  hb->MouseMove(a.x + 110, a.y);  // leaves the drag-detect area: starts
  Pump();
  // Back at x = 50, which is accepted. The button is released at this same place, so the drag ends
  // as a drop and not as a cancel.
  hb->MouseMove(a.x + 40, a.y);
  Pump();
  hb->MouseUp(a.x + 40, a.y);
  Pump();
  ASSERT_FALSE(Log.empty());
  EXPECT_EQ(Log.front(), "update");
  // The end is reported before the after-call, and nothing may follow that pair.
  EXPECT_EQ(Log[Log.size() - 2], "end ok");
  EXPECT_EQ(Log.back(), "after ok");
  EXPECT_NE(std::find(Log.begin(), Log.end(), "move ok"), Log.end());
  EXPECT_NE(std::find(Log.begin(), Log.end(), "move no"), Log.end());
  EXPECT_EQ(c->DragAndDropState(), odsNone);
  EXPECT_FALSE(c->HasDragAndDropObject());
  EXPECT_FALSE(c->MouseCapture());
}

TEST_F(DragTest, EscapeCancelsAndRestoresTheCursor) {
  auto* c = Add<TDragging>(0);
  Form->Show();
  Pump();
  c->SetFocus();
  // A cursor other than the default makes the restoring visible; with crDefault a drag that merely
  // reset the cursor would pass too.
  Screen->SetCursor(crHourGlass);
  TPoint a = At(c, 10, 10);
  hb->MouseDown(a.x, a.y);
  hb->MouseMove(a.x + 30, a.y);
  Pump();
  ASSERT_EQ(c->DragAndDropState(), odsDragging);
  EXPECT_NE(Screen->Cursor(), crHourGlass);
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(c->DragAndDropState(), odsNone);
  // The last position, x = 40, was an accepted one, so the cancel comes from Escape alone.
  EXPECT_EQ(Log.back(), "after cancel");
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  hb->MouseUp(a.x + 30, a.y);
  Pump();
  // Screen is not part of the fixture, so the hourglass would stay set for the tests that follow.
  Screen->SetCursor(crDefault);
}

// While the own drag runs the keyboard belongs to it: no key reaches the
// control's handlers or moves the focus to the next control, and the drag
// goes on until Escape.
TEST_F(DragTest, KeysAreSwallowedWhileDragging) {
  auto* c = Add<TDragging>(0);
  auto* next = Add<TDragging>(200);
  c->SetTabStop(true);
  next->SetTabStop(true);
  Form->Show();
  Pump();
  c->SetFocus();
  struct Keys {
    std::vector<Word> Seen;
    void Down(TObject*, Word& K, TShiftState) { Seen.push_back(K); }
    // The cast through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xD6 is
    // stored as 0xD6 and not as 0xFFD6 where char is signed.
    void Press(TObject*, char& K) { Seen.push_back(Word(static_cast<unsigned char>(K))); }
  } keys;
  c->OnKeyDown = TKeyEvent(&keys, &Keys::Down);
  c->OnKeyPress = TKeyPressEvent(&keys, &Keys::Press);
  TPoint a = At(c, 10, 10);
  hb->MouseDown(a.x, a.y);
  hb->MouseMove(a.x + 30, a.y);
  Pump();
  ASSERT_EQ(c->DragAndDropState(), odsDragging);
  // A character, an editing key, and keys that could move the focus or press a button. Tab has a
  // real destination, the second tab stop, so the focus check below means something.
  for (Word k : {Word('A'), Word(VK_DELETE), Word(VK_TAB), Word(VK_RIGHT), Word(VK_RETURN)}) {
    hb->Key(k);
    Pump();
  }
  EXPECT_TRUE(keys.Seen.empty());
  EXPECT_TRUE(c->Focused());
  EXPECT_EQ(c->DragAndDropState(), odsDragging);
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(c->DragAndDropState(), odsNone);
  EXPECT_EQ(Log.back(), "after cancel");
  hb->MouseUp(a.x + 30, a.y);
  Pump();
  // Once the drag is over the keys reach the control again.
  hb->Key('A');
  Pump();
  EXPECT_FALSE(keys.Seen.empty());
  // The handlers point at the local keys object, while the control lives on until TearDown, so
  // they are detached before the function returns.
  c->OnKeyDown = nullptr;
  c->OnKeyPress = nullptr;
}

// Another window taking the mouse ends the drag as a cancel; the capture
// released as the button goes up ends it as a drop.
TEST_F(DragTest, CaptureTakenByAnotherWindowCancels) {
  auto* c = Add<TDragging>(0);
  auto* other = Add<TDragging>(200);
  Form->Show();
  Pump();
  TPoint a = At(c, 10, 10);
  hb->MouseDown(a.x, a.y);
  hb->MouseMove(a.x + 30, a.y);
  Pump();
  ASSERT_EQ(c->DragAndDropState(), odsDragging);
  // Taking the capture directly, with the button still down, separates this case from the release
  // that ends a drag as a drop.
  SetCapture(other->Handle());
  Pump();
  EXPECT_EQ(c->DragAndDropState(), odsNone);
  EXPECT_EQ(Log.back(), "after cancel");
  ReleaseCapture();
  hb->MouseUp(a.x + 30, a.y);
  Pump();
  EXPECT_EQ(Log.back(), "after cancel") << "the release ends nothing more";
}

TEST_F(DragTest, PressesThatDoNotArmChangeNothing) {
  auto* c = Add<TDragging>(0);
  c->Arm = false;
  Form->Show();
  Pump();
  TPoint a = At(c, 10, 10);
  // The move is as long as those that start a drag elsewhere; the refused press alone must keep
  // the log empty, even of the first "update".
  hb->Drag(a.x, a.y, a.x + 50, a.y + 5);
  Pump();
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(c->DragAndDropState(), odsNone);
}

// Receives the class-library drag events of a target. Over accepts everything, so a null Dropped
// means that no drop arrived, not that the target refused one. Tests compare Dropped with null
// only.
struct DropTarget {
  int Overs = 0;
  TObject* Dropped = nullptr;
  void Over(TObject*, TObject*, int, int, TDragState, bool& Accept) {
    ++Overs;
    Accept = true;
  }
  void Drop(TObject*, TObject* Source, int, int) { Dropped = Source; }
};

TEST_F(DragTest, ClassLibraryDragBetweenTwoControls) {
  auto* src = Add<TDragging>(0);
  auto* dst = Add<TDragging>(200);
  src->Arm = dst->Arm = false;
  src->SetDragMode(dmAutomatic);
  DropTarget t;
  dst->OnDragOver = TDragOverEvent(&t, &DropTarget::Over);
  dst->OnDragDrop = TDragDropEvent(&t, &DropTarget::Drop);
  Form->Show();
  Pump();
  TPoint a = At(src, 20, 20), m = At(src, 60, 20), b = At(dst, 20, 20);
  hb->MouseDown(a.x, a.y);
  // Still over the source, 40 pixels from the press, so the drag begins there before the mouse
  // reaches the target at 200.
  hb->MouseMove(m.x, m.y);
  hb->MouseMove(b.x, b.y);
  hb->MouseMove(b.x + 1, b.y);
  hb->MouseUp(b.x + 1, b.y);
  Pump();
  EXPECT_GT(t.Overs, 0);
  EXPECT_NE(t.Dropped, nullptr);
  EXPECT_EQ(uxCurrentDragObject(), nullptr);
}

// A control that paints its drag image: a red square of the size it asks for.
class TImaged : public TDragging {
 public:
  using TDragging::TDragging;
  TSize Size{16, 12};
  bool Allow = true;
  bool HasDragImages() override { return true; }
  TSize GetDragImagesSize() override { return Size; }
  // A white frame (the corner gives the transparent colour) around red.
  void DrawDragImage(TuxCanvas* C, const TRect& R) override {
    C->FillRect(R, clWhite);
    // For 16 by 12 the red area runs from (2, 2) up to but not including (14, 10), which leaves a
    // white frame two pixels wide. The test reads (8, 6), well inside the red.
    C->FillRect(uxInflated(R, -2, -2), clRed);
  }
  bool StartDrag(TDragObject*) override { return Allow; }
};

TEST_F(DragTest, DragImagePaintedByTheControl) {
  auto* c = Add<TImaged>(0);
  TDragImageList* il = c->GetDragImages();
  ASSERT_NE(il, nullptr);
  EXPECT_EQ(il->Count(), 1);
  EXPECT_EQ(il->Width(), 16);
  EXPECT_EQ(il->Height(), 12);
  TBitmap b;
  il->GetBitmap(0, &b);
  EXPECT_EQ(ColorToRGB(b.Canvas()->Pixels(8, 6)), ColorToRGB(clRed));
  auto* none = Add<TImaged>(200);
  none->Size = TSize{0, 0};
  EXPECT_EQ(none->GetDragImages(), nullptr);
}

TEST_F(DragTest, CopyCursorWhileCtrlIsHeldOverAnAcceptingTarget) {
  auto* src = Add<TDragging>(0);
  Form->Show();
  Pump();
  TuxDragControlObject o(src);
  struct Case {
    bool ctrl, accepted;
    TCursor cursor;
  } cases[] = {
      {true, true, UX_DRAGCOPYCURSOR},
      {false, true, src->DragCursor()},
      {true, false, crNoDrop},
  };
  for (const Case& c : cases) {
    // The third case holds Ctrl over a refusing target and still expects crNoDrop: refusal takes
    // precedence over copying. Ctrl is released after each case, because the second one needs it
    // up.
    if (c.ctrl) hb->KeyDown(VK_CONTROL);
    Pump();
    EXPECT_EQ(o.GetDragCursor(c.accepted, 0, 0), c.cursor) << c.ctrl << c.accepted;
    if (c.ctrl) hb->KeyUp(VK_CONTROL);
    Pump();
  }
}

TEST_F(DragTest, DragRefusedByTheControlDropsNothing) {
  auto* src = Add<TImaged>(0);
  auto* dst = Add<TDragging>(200);
  src->Arm = dst->Arm = false;
  // The target would accept, and the own drag is off, so StartDrag returning false is the only
  // reason for Dropped to stay null.
  src->Allow = false;
  src->SetDragMode(dmAutomatic);
  DropTarget t;
  dst->OnDragOver = TDragOverEvent(&t, &DropTarget::Over);
  dst->OnDragDrop = TDragDropEvent(&t, &DropTarget::Drop);
  Form->Show();
  Pump();
  TPoint a = At(src, 20, 20), m = At(src, 60, 20), b = At(dst, 20, 20);
  hb->MouseDown(a.x, a.y);
  hb->MouseMove(m.x, m.y);
  hb->MouseMove(b.x, b.y);
  hb->MouseUp(b.x, b.y);
  Pump();
  EXPECT_EQ(t.Dropped, nullptr);
  EXPECT_FALSE(src->Dragging());
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
