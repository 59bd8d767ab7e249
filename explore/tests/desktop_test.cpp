// The desktop walk: the program itself on a display of the test's own, driven
// through the X server and the window manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "explore/desktop.h"

namespace fs = std::filesystem;

namespace {

// Replays a desktop reproduction kept in explore/repros/; false when the
// machine has no desktop to replay it on.
bool ReplaysClean(const char* File) {
  TExpRepro R;
  std::string Error;
  EXPECT_TRUE(TExpRepro::Load((fs::path(PV_SOURCE_DIR) / "explore" / "repros" / File).string(), R, Error)) << Error;
  TExpDesktopOptions O;
  O.Seed = R.Seed;
  const std::vector<TExpViolation> Seen = ExpDesktopReplay(O, R.Steps);
  if (!Seen.empty() && Seen[0].What.rfind("no desktop: ", 0) == 0) return false;
  for (const TExpViolation& V : Seen)
    ADD_FAILURE() << File << ": " << V.Oracle << " after step " << V.Step + 1 << ": " << V.What;
  return true;
}

// The walk's steps over the stand-in program (tests/stub), told what to do by
// its story file; the violations seen, or none when the machine has no desktop.
std::vector<TExpViolation> StubReplay(const std::string& Behaviour, const std::vector<std::string>& Lines, bool& Skip) {
  const fs::path Dir = fs::temp_directory_path() / ("pv_desktop_stub_" + std::to_string(getpid()));
  fs::remove_all(Dir);
  fs::create_directories(Dir / "bin");
  fs::create_directories(Dir / "data");
  fs::copy_file(PV_EXPLORE_STUB, Dir / "bin" / "stub");
  std::ofstream(Dir / "data" / "lib.l");
  std::ofstream(Dir / "data" / "template.te") << Behaviour << "\n";
  TExpDesktopOptions O;
  O.Program = (Dir / "bin" / "stub").string();
  std::vector<TExpStep> Steps;
  for (const std::string& L : Lines) {
    Steps.emplace_back();
    EXPECT_TRUE(TExpStep::Parse(L, Steps.back())) << L;
  }
  std::vector<TExpViolation> Seen = ExpDesktopReplay(O, Steps);
  fs::remove_all(Dir);
  Skip = !Seen.empty() && Seen[0].What.rfind("no desktop: ", 0) == 0;
  return Skip ? std::vector<TExpViolation>{} : Seen;
}

}  // namespace

// The screen oracle takes the pictures of a step's windows before and after a
// full repaint; a pop-up that a timer of the program closes meanwhile leaves
// pictures of two screens, what the pop-up showed and what lies below it,
// which is no stale picture. The stand-in program closes its pop-up a little
// later after each repaint, a millisecond later each time.
TEST(ExploringTheDesktop, APopUpClosedByATimerWhileTheScreenIsTakenIsNoStalePicture) {
  bool Skip = false;
  for (const TExpViolation& V : StubReplay("closing pop-up", std::vector<std::string>(40, "key shift"), Skip))
    ADD_FAILURE() << V.Oracle << " after step " << V.Step + 1 << ": " << V.What;
  if (Skip) GTEST_SKIP() << "no Xvfb or window manager";
  // the same in the program: the toolbar mark's window, closed by its timer
  // once another button of the toolbar is selected
  if (!ReplaysClean("desktop-the-add-or-remove-window-of-a-toolbar-mark-closed-by-its-timer-while-the-screen-was-taken.txt"))
    GTEST_SKIP() << "no Xvfb or window manager";
}

// A click in the frame brings back its floating window with the shadow beside
// it, far from the click. The shadow, a pop-up, shows at once; the floating
// window waits for the window manager, which maps it a while later: the walk
// waits for it before it judges where the shadow opened.
TEST(ExploringTheDesktop, AShadowIsJudgedOnceTheWindowManagerShowedItsFloatingWindow) {
  bool Skip = false;
  for (const TExpViolation& V : StubReplay("late floating window", {"click 240 200"}, Skip))
    ADD_FAILURE() << V.Oracle << " after step " << V.Step + 1 << ": " << V.What;
  if (Skip) GTEST_SKIP() << "no Xvfb or window manager";
  // the program's: a floating toolbar at the bottom of the screen, hidden
  // while another program was active, back with a click in the frame
  if (!ReplaysClean("desktop-floating-bar-shadow-back-with-the-activation-before-the-window-manager-showed-the-bar.txt"))
    GTEST_SKIP() << "no Xvfb or window manager";
}

// Input the program takes after the walk took its picture of the screen and
// before the repaint (a key late through the input method, an activation late
// through the window manager) changes what the repaint draws: the walk takes
// the pictures again, as they are once the program took it.
TEST(ExploringTheDesktop, InputTakenWhileTheScreenIsTakenIsNoStalePicture) {
  bool Skip = false;
  for (const TExpViolation& V : StubReplay("late input", {"key shift"}, Skip))
    ADD_FAILURE() << V.Oracle << " after step " << V.Step + 1 << ": " << V.What;
  if (Skip) GTEST_SKIP() << "no Xvfb or window manager";
}

// A timer of the program may present a picture at any time: one that changes
// the screen just after the repaint leaves the walk pictures of two screens,
// which is no stale picture either; the walk takes them again. The stand-in
// program changes its frame's colour a little later after each repaint, a
// millisecond later each time.
TEST(ExploringTheDesktop, APicturePresentedByATimerWhileTheScreenIsTakenIsNoStalePicture) {
  bool Skip = false;
  for (const TExpViolation& V : StubReplay("timer paint", std::vector<std::string>(40, "key shift"), Skip))
    ADD_FAILURE() << V.Oracle << " after step " << V.Step + 1 << ": " << V.What;
  if (Skip) GTEST_SKIP() << "no Xvfb or window manager";
  // the same in the program: a tree's label editor, opened by its timer half
  // a second after a click on the selected node
  if (!ReplaysClean("desktop-a-tree-label-editor-opened-by-its-timer-while-the-screen-was-taken.txt"))
    GTEST_SKIP() << "no Xvfb or window manager";
}

// What the walk takes again or leaves unjudged above must not hide a picture
// that is stale: a block a full repaint does not draw is found, once.
TEST(ExploringTheDesktop, AStalePictureIsFound) {
  bool Skip = false;
  const std::vector<TExpViolation> Seen = StubReplay("stale picture", {"key shift", "key shift"}, Skip);
  if (Skip) GTEST_SKIP() << "no Xvfb or window manager";
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].Oracle, "screen");
  EXPECT_EQ(Seen[0].Step, 0);
  EXPECT_NE(Seen[0].What.find("8000 pixels of a framed window"), std::string::npos) << Seen[0].What;
}

// The window manager moves the frame twice; a right click on the menu bar
// then opens the bars' menu at the bar, where the desktop put it, not where
// the bar was before the moves.
TEST(ExploringTheDesktop, ABarsMenuOpensAtTheBarAfterTheWindowManagerMovedTheFrame) {
  if (!ReplaysClean("desktop-a-bars-menu-opens-where-the-bar-was-before-the-window-manager-moved-the-frame.txt"))
    GTEST_SKIP() << "no Xvfb or window manager";
}

// A click on an item of the upright menu bar opens its menu, drawn joined to
// the item; the window manager then moves the frame: the menu closes and the
// item is drawn whole again. The main menu floated, made upright and
// maximised by the window manager: a press on its caption leaves the items in
// the row a full repaint draws. The main menu floated, one of its menus open:
// the window manager moves the floating bar, the menu closes and its item is
// drawn whole again.
TEST(ExploringTheDesktop, MenuBarsTheWindowManagerMovesOrSizesShowWhatAFullRepaintDraws) {
  for (const char* File :
       {"desktop-menu-bar-item-loses-an-edge-when-the-window-manager-moves-the-frame-under-its-menu.txt",
        "desktop-floating-menu-bar-keeps-its-upright-items-on-screen-after-the-window-manager-sized-it.txt",
        "desktop-floating-menu-bar-moved-by-the-window-manager-keeps-its-menu-open.txt"})
    if (!ReplaysClean(File)) GTEST_SKIP() << "no Xvfb or window manager";
}

// The story window's colour box opens its list on the toolbar; the window
// manager minimises the frame: the list does not come back with the combo
// closed, so the box shows what a full repaint draws.
TEST(ExploringTheDesktop, AComboListClosedWhileTheFrameWasMinimisedStaysClosed) {
  if (!ReplaysClean("desktop-colour-box-list-back-on-the-toolbar-after-the-window-manager-minimised-the-frame.txt"))
    GTEST_SKIP() << "no Xvfb or window manager";
}

// The flow-chart editor's Open dialog takes a name typed into it that names no
// file (it asks for no existing file) and gives it the editor's extension; the
// load then says the file cannot be opened because it is not there. The
// frame's File > Open dialog keeps the name of the story last opened in its
// name box; taken to another folder, its Open button says the file is not
// there and the dialog stays open. Both are the program's answers to the
// user's mistake, allowed by the walk.
TEST(ExploringTheDesktop, AMissingFileNamedInAnOpenDialogIsReported) {
  for (const char* File : {"desktop-flow-chart-editor-told-to-open-a-file-that-is-not-there.txt",
                           "desktop-frames-open-dialog-taken-to-another-folder-with-the-storys-name-in-its-box.txt"})
    if (!ReplaysClean(File)) GTEST_SKIP() << "no Xvfb or window manager";
}

// The main menu floated, maximised by the window manager and left upright at
// the bottom of the screen; after a drag over its open menu its floating
// window casts a shadow. Another program takes the activation and the bar
// hides; a click in the frame brings it back with its shadow, which belongs
// to the bar and is no pop-up opened away from the click.
TEST(ExploringTheDesktop, AFloatingBarsShadowBackWithTheActivationIsNoPopUpOfTheClick) {
  if (!ReplaysClean("desktop-floating-menu-bar-shadow-back-with-the-activation-taken-for-a-pop-up-of-the-click.txt"))
    GTEST_SKIP() << "no Xvfb or window manager";
}

// A panel floated out of the frame has no bars of its own: F10 there puts the
// frame's main menu, floated beside the frame, into menu mode, and Down opens
// its menu under that floating bar, a pop-up of the frame's and not one
// opened away from the panel.
TEST(ExploringTheDesktop, AMenuOfTheFramesFloatingBarOpenedByAKeyInAFloatingPanelIsAtItsBar) {
  if (!ReplaysClean("desktop-f10-in-a-floating-panel-opens-the-frames-floating-menu-taken-for-a-pop-up-away-from-the-panel.txt"))
    GTEST_SKIP() << "no Xvfb or window manager";
}

// The colour dialog's basic colours lose their focus frame when another
// program takes the activation, as a full repaint draws them.
TEST(ExploringTheDesktop, TheColourDialogsFocusFrameGoesWithTheActivation) {
  if (!ReplaysClean("desktop-colour-dialogs-focus-frame-stays-when-another-program-takes-the-activation.txt"))
    GTEST_SKIP() << "no Xvfb or window manager";
}

// In the settings dialog's module page, Delete in a cell of the names' grid
// emptied the cell without putting its record into editing; a double click in
// the memo beside it then wrote the name to a record not being edited and
// showed "SystemSetADOTable: Dataset not in edit or insert mode.".
TEST(ExploringTheDesktop, DeleteInASettingsGridCellEditsTheRecordAsTypingDoes) {
  if (!ReplaysClean("desktop-settings-delete-in-a-grid-cell-then-a-double-click-in-the-memo-says-the-record-is-not-being-edited.txt"))
    GTEST_SKIP() << "no Xvfb or window manager";
}
