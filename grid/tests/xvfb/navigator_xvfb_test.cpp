// A program that never touches the dialog switch, as a programmer's program
// is: the table view's navigator deletes a record on a desktop with a window
// manager after the user answers the real confirmation with the mouse, all
// through the X server, and the file read back with SQLite lacks the record.
#include "editors_more/uxnavigator.h"
#include "grid/tests/xvfb/tableondisplay.h"
#include "grid/uxgridtableinfo.h"

namespace {

TEST_F(DBTableOnDisplay, TheNavigatorDeletesAfterTheRealConfirmationIsAnswered) {
  WindowManager Wm;
  std::string Why;
  if (!Wm.Start(&Why)) GTEST_SKIP() << Why;
  OpenView();
  View->TableOptionsView()->SetNavigator(true);

  int Deleted = 0;
  RunHand([&] {
    ASSERT_TRUE(WaitFor([&] { return RowCount() == kRows; }));
    // the record to go: the third row, focused by a click
    const TPoint Cell = FindCell(2, colTitle);
    ASSERT_TRUE(Found(Cell));
    ClickAt(Cell);
    ASSERT_TRUE(WaitFor([&] { return Focused() == 2; }));
    Deleted = std::stoi(Text(2, colId));

    // the navigator's delete button on the screen
    auto Navigator = [&] { return static_cast<TuxCustomGridTableViewInfo*>(View->ViewInfo())->NavigatorViewInfo(); };
    auto DeleteButton = [&]() -> TuxNavigatorButtonViewInfo* {
      TuxNavigatorViewInfo* N = Navigator();
      for (int I = 0; N && I < N->ButtonCount(); ++I)
        if (N->Buttons(I)->Button->Index() == NBDI_DELETE) return N->Buttons(I);
      return nullptr;
    };
    const TRect Button = Queue.Call([&] {
      TuxNavigatorButtonViewInfo* B = DeleteButton();
      if (!B) return TRect{0, 0, 0, 0};
      const TPoint TL = Site()->ClientToScreen({B->Bounds.left, B->Bounds.top});
      return TRect{TL.x, TL.y, TL.x + B->Bounds.Width(), TL.y + B->Bounds.Height()};
    });
    ASSERT_GT(Button.Width(), 0) << "no delete button";
    // the button as it looks with the mouse away from it, over the rows
    const TPoint Away = FindCell(0, colTitle);
    ASSERT_TRUE(Found(Away));
    auto ButtonLook = [&](const std::string& Name) {
      MoveTo(Away);
      Settle(150);
      return Shot(Name).copy(Button.left, Button.top, Button.Width(), Button.Height());
    };
    const QImage Before = ButtonLook("navigator_before");

    ClickAt({(Button.left + Button.right) / 2, (Button.top + Button.bottom) / 2});
    // the confirmation, a window of its own with its question and two buttons
    const AnsiString Confirm = Utf8ToAnsi("确认");
    auto Confirmation = [&]() -> TCustomForm* {
      for (int I = 0; I < Screen->FormCount(); ++I)
        if (TCustomForm* F = Screen->Forms(I);
            F->Visible() && F->FormState().Contains(fsModal) && F->Caption() == Confirm)
          return F;
      return nullptr;
    };
    ASSERT_TRUE(WaitFor([&] { return Confirmation() != nullptr; })) << "no confirmation";
    Shot("navigator_confirmation");
    EXPECT_EQ(RowCount(), kRows);  // nothing goes before the answer
    const TPoint Ok = Queue.Call([&] {
      TCustomForm* F = Confirmation();
      for (int I = 0; F && I < F->ControlCount(); ++I)
        if (auto* B = dynamic_cast<TButton*>(F->Controls(I)); B && B->ModalResult() == mrOk) {
          const TRect R = ScreenRect(B);
          return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
        }
      return TPoint{-1, -1};
    });
    ASSERT_TRUE(Found(Ok)) << "no OK button";
    ClickAt(Ok);
    ASSERT_TRUE(WaitFor([&] { return Confirmation() == nullptr; })) << "the confirmation stayed";
    ASSERT_TRUE(WaitFor([&] { return RowCount() == kRows - 1; })) << "nothing deleted";
    EXPECT_NE(Text(2, colId), std::to_string(Deleted));

    // the button is drawn as before the click, not pressed
    const QImage After = ButtonLook("navigator_after");
    EXPECT_TRUE(After == Before) << "the delete button looks otherwise after the click";
  });

  Table->Close();
  EXPECT_EQ(Scalar(File, "SELECT count(*) FROM scenes WHERE id = " + std::to_string(Deleted)), "0");
  EXPECT_EQ(Scalar(File, "SELECT count(*) FROM scenes"), std::to_string(kRows - 1));
  EXPECT_EQ(Scalar(File, "PRAGMA integrity_check"), "ok");
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace
