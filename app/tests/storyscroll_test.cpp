// The body text of the story window's 文本 pane scrolled by input that comes
// faster than the paint, with the look the workbench gives its editors (word
// wrap, caret line colour, scroll bars shown only when needed): the frame then
// shows what a full repaint shows.
#include <functional>

#include "app/tests/storytest.h"
#include "platform/controls/tests/fullrepaint.h"

namespace {

class StoryScrollTest : public StoryTest {
 protected:
  TDBTxtEdit* OpenBody(const std::string& Body) {
    AddNodes({{1, 0, "第一章"}});
    Sql("UPDATE Story1 SET ttext2 = '" + Body + "' WHERE tid = 1");
    if (!Open()) return nullptr;
    MainForm->SetBounds(0, 0, 1100, 750);
    NodeOf(W->FolderTree, 1)->SetSelected(true);
    Pump();
    TDBTxtEdit* e = W->Text1TxtEdit;
    const TPoint in = At(e, 300, 10);
    hb->AdvanceClock(2000);
    hb->Click(in.x, in.y);
    Pump();
    return e;
  }
  void Hold(unsigned Vk, int Repeats, unsigned Mods = 0) {
    if (Mods & HeadlessBackend::Ctrl) hb->KeyDown(VK_CONTROL);
    hb->KeyDown(Vk);
    for (int i = 0; i < Repeats; ++i) hb->KeyRepeat(Vk);
    hb->KeyUp(Vk);
    if (Mods & HeadlessBackend::Ctrl) hb->KeyUp(VK_CONTROL);
  }
};

// Paragraphs wider than the pane, each wrapped over several rows.
TEST_F(StoryScrollTest, HeldKeysPageDownAndWheelOverWrappedParagraphsShowAFullRepaint) {
  std::string body;
  for (int i = 1; i <= 60; ++i) {
    if (i > 1) body += "\n";
    body += "第" + std::to_string(i) + "段";
    for (int k = 0; k < 30 + (i % 5) * 20; ++k) body += "山水";
  }
  TDBTxtEdit* e = OpenBody(body);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(GetFocus(), e->Handle());
  ASSERT_TRUE(e->WordWrap());
  ASSERT_NE(e->ActiveLineColor(), clNone);
  ASSERT_EQ(PixelsUnlikeAFullRepaint(MainForm->Handle()), 0) << "opened";
  RECT r;
  GetWindowRect(e->Handle(), &r);
  struct Step {
    const char* What;
    std::function<void()> Input;
  };
  const Step steps[] = {
      {"Down held", [&] { Hold(VK_DOWN, 40); }},
      {"PageDown held", [&] { Hold(VK_NEXT, 3); }},
      {"PageDown, then a wheel notch back", [&] { hb->Key(VK_NEXT), hb->Wheel(r.left + 100, r.top + 40, 120); }},
      {"wheel down, Down, PageUp", [&] {
         hb->Wheel(r.left + 100, r.top + 40, -360);
         hb->Key(VK_DOWN);
         hb->Key(VK_PRIOR);
       }},
      {"Up held", [&] { Hold(VK_UP, 30); }},
      {"End, Down held, Home", [&] {
         hb->Key(VK_END);
         Hold(VK_DOWN, 12);
         hb->Key(VK_HOME);
       }},
      {"Ctrl+End then Up held", [&] {
         hb->Key(VK_END, HeadlessBackend::Ctrl);
         Hold(VK_UP, 20);
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.What);
    s.Input();
    EXPECT_EQ(PixelsUnlikeAFullRepaint(MainForm->Handle()), 0);
  }
}

// A short body that the pane shows whole: Enter pressed faster than the paint until the text no longer
// fits makes the scroll bar appear (and the rows wrap again narrower) before
// the paint; Backspace pressed as often takes it away again.
TEST_F(StoryScrollTest, EnterPressedUntilTheScrollBarAppearsShowsAFullRepaint) {
  std::string body = "开头";
  for (int k = 0; k < 60; ++k) body += "风雨";
  TDBTxtEdit* e = OpenBody(body);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(GetFocus(), e->Handle());
  hb->Key(VK_END, HeadlessBackend::Ctrl);
  ASSERT_EQ(PixelsUnlikeAFullRepaint(MainForm->Handle()), 0) << "opened";
  const int rows = e->RowsInWindow();
  for (int i = 0; i < rows + 5; ++i) hb->KeyDown(VK_RETURN), hb->KeyUp(VK_RETURN);
  EXPECT_EQ(PixelsUnlikeAFullRepaint(MainForm->Handle()), 0) << "Enter pressed";
  EXPECT_GT(e->TopLine(), 1) << e->Lines()->Count() << " lines, " << rows << " rows, caret line " << e->CaretY();
  for (int i = 0; i < rows + 5; ++i) hb->KeyDown(VK_BACK), hb->KeyUp(VK_BACK);
  EXPECT_EQ(PixelsUnlikeAFullRepaint(MainForm->Handle()), 0) << "Backspace pressed";
  EXPECT_EQ(e->TopLine(), 1);
}

}  // namespace
