// The explorer's own tests: steps survive being written and read back, and a
// bounded walk over every host from a few fixed seeds meets no violation.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "explore/explorer.h"

namespace {

TEST(ExploreSteps, ALineReadsBackAsTheSameStep) {
  const struct {
    const char* Kind;
    std::vector<std::string> Args;
    const char* Answer;
  } Cases[] = {
      {"click", {"10", "20"}, "esc"},
      {"text", {"a b#c|d%e\nf"}, "yes"},
      {"ime", {"林黛玉"}, "no"},
      {"prop", {"Radio1", "Caption", ""}, "ok"},
      {"sql", {"1", "UPDATE t SET a = 'x y' WHERE id = 3"}, "cancel"},
      {"burst", {"k:40:0", "w:10:20:-120", "t:a b:c", "c:5:6"}, "esc"},
      {"wm", {"move", "0", "-30", "40"}, "esc"},
  };
  for (const auto& C : Cases) {
    TExpStep S;
    S.Kind = C.Kind;
    S.Args = C.Args;
    S.Answer = C.Answer;
    S.Note = "a note # with | marks";
    TExpStep Back;
    ASSERT_TRUE(TExpStep::Parse(S.Line(), Back)) << S.Line();
    EXPECT_EQ(Back.Kind, S.Kind);
    EXPECT_EQ(Back.Args, S.Args) << S.Line();
    EXPECT_EQ(Back.Answer, S.Answer);
  }
}

// An allowed message is matched whole: its variable parts, and nothing else,
// may differ.
TEST(ExploreSteps, AnAllowedMessageMatchesOnlyWhole) {
  const struct {
    const char* Pattern;
    const char* Message;
    bool Matches;
  } Cases[] = {
      {"'%s' is not a valid date", "'2x' is not a valid date", true},
      {"'%s' is not a valid date", "'' is not a valid date", true},
      {"'%s' is not a valid date", "'a' is not a valid date and time", false},
      {"'%s' is not a valid date", "x '2' is not a valid date", false},
      {"Invalid Date", "Invalid pointer operation", false},
      {"Invalid Date", "Invalid Date.", false},
      {"%s: Row cannot be located for updating.", "Books: Row cannot be located for updating.", true},
      {"%s: Row cannot be located for updating.", "Row cannot be located for updating.", false},
      {"it holds at most %d characters", "it holds at most 40 characters", true},
      {"it holds at most %d characters", "it holds at most forty characters", false},
      {"it holds at most %d characters", "it holds at most  characters", false},
      {"%s is not a valid value for field '%s'. The allowed range is %s to %s",
       "3000000000 is not a valid value for field 'n'. The allowed range is -2147483648 to 2147483647", true},
      {"是否确认要删除工具栏 '%s' ?", "是否确认要删除工具栏 'a' 'b' ?", true},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(ExpAllowedMatches(C.Pattern, C.Message), C.Matches) << C.Pattern << " / " << C.Message;
}

TEST(ExploreSteps, AReproductionReadsBack) {
  std::string Dir = (std::filesystem::temp_directory_path() / "pvexptestXXXXXX").string();
  ASSERT_NE(mkdtemp(Dir.data()), nullptr);
  TExpRepro R;
  R.Host = ExpHosts().front().Name;
  R.Seed = 77;
  R.Violation = {"screen", "3 pixels", 1};
  TExpStep S;
  S.Kind = "key";
  S.Args = {"27", "0"};
  R.Steps = {S, S};
  R.Steps[1].At = 29;  // its place in the walk
  std::ofstream(Dir + "/r.txt") << R.Text();
  TExpRepro Back;
  std::string Error;
  ASSERT_TRUE(TExpRepro::Load(Dir + "/r.txt", Back, Error)) << Error;
  EXPECT_EQ(Back.Host, R.Host);
  EXPECT_EQ(Back.Seed, 77u);
  EXPECT_EQ(Back.Violation.Oracle, "screen");
  ASSERT_EQ(Back.Steps.size(), 2u);
  EXPECT_EQ(Back.Steps[1].Line(), S.Line());
  EXPECT_EQ(Back.Steps[0].At, -1);
  EXPECT_EQ(Back.Steps[1].At, 29);
  std::filesystem::remove_all(Dir);
}

// A reproduction kept in explore/repros/ replays with no violation.
void ExpectReplaysClean(const char* File) {
  TExpRepro R;
  std::string Error;
  ASSERT_TRUE(TExpRepro::Load((std::filesystem::path(PV_SOURCE_DIR) / "explore" / "repros" / File).string(), R, Error)) << Error;
  for (const TExpViolation& V : ExpReplay(R.Host, R.Steps, R.Seed, R.Violation.Oracle))
    ADD_FAILURE() << File << ": " << V.Oracle << " after step " << V.Step + 1 << ": " << V.What;
}

// Walks whose violation was the explorer's own fault replay clean:
// - A walk keeps the pop-up hooks the program sets when its units start: a
//   pop-up still open when the walk's forms go closes with its form's window,
//   as in the program. The walk's fresh window manager had dropped them, so
//   the grid's list of recent filters, left open, was told it closed only
//   once the grid was half freed, and the process died.
// - The settings dialog's host shows the dialog without its modal loop, so
//   the frame behind it stays live: a node deleted in the frame's tree is a
//   write the host allows, as the frame's own host does.
// - A click on a cell gives its press to the editor it shows, so what opens
//   depends on the point's place in that editor: after the view scrolled,
//   the same point on the same column is another gesture.
// - The Delete key on a group row deletes every record of its group.
// - A wait's end lies ahead of the clock until the wait runs: no hang.
// - Only a press on the filter bar's text drops the recent filters down: a
//   shorter filter picked leaves the same point beside its text.
// - A menu open while its bars are being customized takes no keys: a loop
//   that Escape does not end gets a click elsewhere, as a user gives it.
// - The click that opens a pop-up again moves the focus like any click: it
//   may post the record the step left being edited.
// - A text longer than its column holds, posted from a grid cell, gets the
//   field's clear error: a listed bad input.
// - The window manager acts on the desktop's windows only: a form placed
//   inside a toolbar to hold a control is none of them, and is not minimised.
// - The bars host's pictures belong to its form, as a program's form holds
//   them: a form read back from what it writes lays its toolbars out with
//   the same pictures, and its floating toolbar reads back the same size.
// - A fresh form read back from a description is shown without taking the
//   activation: its active control, a radio button the program unchecked
//   while it had the focus, checked itself when the activation entered it.
// - The grid's indicator answers alike over its header, which opens the
//   columns' list, and over the strip below the rows: a header that moved
//   up (the group box hidden) left the strip under the opener's point, which
//   was taken for the same part.
// - A bar's menu opens at its item on the bar that holds it, also where the
//   form, sized to its caption, shows nothing of the bar.
// - A toolbar's mark is a part of its own: in the XP and enhanced styles the
//   bar keeps a border beside it where the Office 2003 style's mark reaches
//   the edge, so the same point is on another part once the style changed.
// - A menu opened again may unfold or slide out on the clock's timer: it is
//   looked for once the animation ended.
// - A press on a bar's combo item drops its list down from its button only:
//   its text is another part.
// - A disabled active page is not active once its form is read back: that
//   is the rule, not a value lost.
TEST(Exploring, WalksThatShowedTheExplorersOwnFaultsReplayClean) {
  for (const char* File : {"page-control-a-disabled-active-page-is-not-active-once-read-back.txt",
                           "grid-recent-filters-open-when-the-form-goes-crashes.txt",
                           "grid-books-a-record-clicked-in-a-burst-then-posted-by-a-key.txt",
                           "settings-dialog-a-node-deleted-in-the-frame-behind-it.txt",
                           "grid-cells-city-list-reopened-after-the-view-scrolled.txt",
                           "grid-books-a-group-row-deleted-takes-its-group.txt",
                           "copy-window-a-long-wait-taken-for-a-hang.txt",
                           "grid-books-a-shorter-recent-filter-leaves-the-point-beside-the-text.txt",
                           "narrative-a-menu-open-while-customizing-closes-by-a-click-not-esc.txt",
                           "grid-cells-a-check-box-toggled-under-a-list-posted-by-its-reopening.txt",
                           "grid-cells-a-link-longer-than-its-column-holds.txt",
                           "story-a-chooser-on-a-panel-sliding-away-is-not-under-the-point-again.txt",
                           "story-a-chooser-on-a-sliding-panel-with-its-border-under-the-point-again.txt",
                           "db-tree-a-name-being-edited-commits-its-error-as-the-window-closes.txt",
                           "story-a-bars-control-holder-minimised-as-if-a-desktop-window.txt",
                           "bars-a-floating-toolbar-read-back-without-the-pictures-set-in-code.txt",
                           "check-controls-a-focused-radio-button-the-program-unchecked-checks-itself-in-the-form-read-back.txt",
                           "grid-books-the-indicator-strip-below-a-header-that-moved-up-taken-for-the-header.txt",
                           "bars-a-sub-menu-opened-by-its-key-away-from-its-bar-after-two-drags.txt",
                           "bars-a-toolbars-pop-up-does-not-open-again-after-a-style-change.txt",
                           "bars-a-toolbars-pop-up-does-not-open-again-after-the-floating-bar-docks-at-the-bottom.txt",
                           "bars-a-toolbars-pop-up-does-not-open-again-after-the-enhanced-style.txt",
                           "frame-a-menu-that-unfolds-on-the-clock-taken-for-none-when-opened-again.txt",
                           "bars-a-combo-list-opened-by-its-button-not-by-its-text-once-the-form-moved.txt",
                           "grid-books-a-box-clicked-in-a-burst-then-scrolled-away-by-down.txt",
                           "grid-books-a-box-clicked-that-the-sort-moves-away-taken-for-a-write-elsewhere.txt",
                           "bars-a-customized-links-name-cut-through-the-edits-own-menu-then-left-by-tab.txt"}) {
    ExpectReplaysClean(File);
  }
}

// Walks that met a fault of the program replay clean once it is mended:
// - Esc gave up a chapter being added while a book's title was typed and not
//   yet written: the chapters' focus kept in range wrote the title, the books
//   reloaded and freed the chapters' view and its data controller while the
//   cancel and the key were still being handled (a use after free).
// - Esc in the body text of a node being added gave back its empty text for
//   good: Ctrl+Z did not bring the typing back.
// - An owner raised while already on top brought its floating toolbar above
//   it in the window list only: on the screen it stayed behind the form.
// - A value picked for chapters out of sight, another book focused, made the
//   books lay the chapters out mid-filter: "RowIndex out of range".
// - A flow chart's object deleted after a line was pulled out of it left the
//   line with a freed source (a use after free).
// - A style change rebuilt a toolbar whose combo had its list open: the list
//   outlived its control and kept the old painter's border.
// - A chart node whose children were sliding out kept its selected look where
//   it was drawn when the focus left the chart: only its laid-out place was
//   painted again.
// - A flow chart's ellipse squeezed to no height filled a sliver outside
//   itself that only a full repaint drew.
// - A chapter deleted while another book's edit was held: the focus leaving
//   it wrote the book, the books reloaded and freed the chapters' view under
//   its own deletion (a use after free).
// - F10 raised the form, and its floating bars came up with it in the
//   reverse of their order: the main menu covered the toolbar that lay over
//   it, and the next click on the menu, raising the form again, put the
//   toolbar back over it and opened nothing.
// - The window manager moved a window under the still pointer: the window now
//   under it heard of it only once other input came, so the frame's menu
//   item or a radio button under the pointer lit up only in a full repaint.
// - The window manager moved the frame while a menu of its menu bar was open:
//   the menu stayed behind and its item kept the frame left open to it.
// - A click into a cell opened its editor, then the window manager gave the
//   activation to another program: the focused row kept its focus frame,
//   which a full repaint no longer draws.
// - The window manager minimised the form while an image combo's list was
//   open: the list stayed where the editor had been, and drew itself stale
//   once the editor was disabled.
// - The style changed while the form was minimised made the floating main
//   menu anew: its description kept the old style's size, and the window
//   manager's restore of the form, already active, did not bring it back.
// - A floating dock panel's window the window manager moved partly off the
//   work area was put back on it by a form read from its description.
// - A tab container in a hide bar read back with its first page active and
//   its pages at their own size: it had no window until it slid out.
// - A tab container whose shown page was docked elsewhere, its other pages
//   closed, stayed shown and empty.
// - A layout site emptied while the panel beside it was slid out of its hide
//   bar stayed shown when the panel slid back.
// - Two panels sharing a floating window in a side container read back with
//   other lengths: the container shared out a width it had only while read.
// - A splitter clicked after an item of a side container was maximized
//   restored the container but left the item filling it.
// - A panel asked out of its hide bar while another still slid stayed
//   visible in its bar, neither out nor hidden.
// - A panel floated while the form was minimized read back with the floating
//   site's first size, not its window's.
// - A floating panel closed read back with its site laid out at the hidden
//   window's first size.
// - Docked bars listed in the collection in another order than their rows
//   read back in each other's rows.
// - A toolbar whose row mate left, or that a drag which moved nothing left
//   where it was, was written as sharing its row; one moved to another edge
//   before its window was made was written with its old edge.
// - With the frame hidden in the notification area, F10 in a dialog it owns
//   opened the hidden frame's menu alone on the desktop.
// - The narrative window freed with its table chooser's list open: the list's
//   closing told the window, which rebound its tree, already freed.
// - The table chooser's list, closed while the window manager had minimised
//   the frame, came back with the frame, away from it; a tree combo's list
//   stayed open where it was while the window manager moved the frame.
// - A character the input method committed into a cell's combo editor that
//   the window manager's sizing had put out of sight dropped its list at the
//   screen's edge, far from the form.
// - A list box written while its form was hidden, its font changed meanwhile,
//   wrote an item height its font does not give.
// - A row hidden by the program while another held a text its field refuses:
//   the refusal was thrown out of a destructor and ended the program.
// - A toolbar docked on the right while its form was closed was placed before
//   its window was made, with its items unmeasured, and written lower than it
//   shows.
// - An org chart name refused as the selection moved on left the cursor on
//   the next node, and the name was later written while it stood there.
// - Delete asked in a chooser's drop-down, which the question closed: the
//   answer deleted a node freed meanwhile.
// - The focus leaving a chapter's new record, unchanged, cancelled it; the
//   books' rows were read again, which freed the chapters' view and its site
//   while they were being left.
// - A combo in a child window minimised while it had the focus kept the keys
//   and opened its list off the screen.
// - Undo picked in a name box's context menu after the program had posted the
//   record changed the box's text without the record.
// - A filter set on a column moved among the headers was written naming the
//   column by its creation order and read back on another column.
TEST(Exploring, WalksThatMetAProgramsFaultReplayClean) {
  for (const char* File : {"story-window-undo-from-a-name-boxs-context-menu-after-the-program-posted-changes-the-text-without-the-record.txt",
                           "grid-books-a-filter-on-a-moved-column-reads-back-on-another-column.txt",
                           "copy-window-a-combo-of-a-minimised-child-window-keeps-the-keys-and-opens-its-list-off-the-screen.txt",
                           "grid-books-leaving-a-chapters-new-record-frees-its-view-during-the-focus-change-crashes.txt",
                           "narrative-delete-asked-in-a-choosers-drop-down-closed-by-the-question-crashes.txt",
                           "org-chart-a-name-refused-as-the-selection-moves-on-leaves-the-cursor-on-another-node.txt",
                           "grid-books-esc-in-a-chapter-after-a-typed-title-crashes.txt",
                           "story-window-text-typed-into-a-choosers-number-field-raises-a-conversion-error.txt",
                           "inspector-an-invalid-value-left-when-the-program-disables-the-inspector-shows-its-own-error.txt",
                           "narrative-esc-in-the-text-of-a-node-being-added.txt",
                           "bars-floating-toolbar-reset-stays-behind-its-form-on-the-screen.txt",
                           "grid-books-a-filter-picked-for-chapters-out-of-sight-row-index-error.txt",
                           "flow-chart-object-deleted-after-a-line-pulled-out-of-it-crashes.txt",
                           "toolbar-combo-list-left-open-keeps-its-old-border-after-style-changes.txt",
                           "design-chart-node-left-for-the-tree-while-its-children-slide-out.txt",
                           "narrative-text-abandoned-in-the-property-pane-stays-in-the-main-text.txt",
                           "page-control-a-tab-hidden-out-of-sight-leaves-the-scroll-buttons.txt",
                           "grid-books-a-chapters-filter-value-picked-by-the-right-button-crashes.txt",
                           "narrative-floated-property-pane-keeps-the-caret-after-ctrl-end.txt",
                           "grid-books-space-on-a-check-box-after-a-deletion-crashes.txt",
                           "flow-chart-a-squeezed-ellipse-drawn-only-by-a-full-repaint.txt",
                           "grid-books-a-chapter-deleted-while-a-books-edit-is-held-crashes.txt",
                           "bars-floating-menu-bar-and-toolbar-change-places-when-f10-raises-the-form.txt",
                           "frame-menu-item-brought-under-the-still-pointer-by-a-move.txt",
                           "story-window-overwrite-mode-typing-through-the-completion-list-splits-characters.txt",
                           "grid-focus-frame-stays-after-a-refused-date-and-the-activation-leaves.txt",
                           "radio-group-button-brought-under-the-still-pointer-by-a-move.txt",
                           "frame-menu-left-open-while-the-window-manager-moves-the-frame.txt",
                           "frame-a-tree-list-dropped-from-a-toolbar-combo-comes-back-at-its-old-place-after-a-restore.txt",
                           "grid-cells-focus-frame-stays-when-another-program-takes-the-activation.txt",
                           "grid-cells-a-combo-list-opened-by-the-input-method-after-a-size-by-the-window-manager-away-from-its-form.txt",
                           "bars-floating-menu-bar-keeps-its-old-width-after-a-style-change-while-minimised.txt",
                           "image-combo-list-left-open-while-the-window-manager-minimises-the-form.txt",
                           "dock-floating-window-moved-above-the-work-area-put-back-on-it-when-read.txt",
                           "dock-floating-window-moved-left-of-the-work-area-put-back-on-it-when-read.txt",
                           "dock-tab-container-in-a-hide-bar-read-back-with-its-first-page.txt",
                           "dock-tab-container-left-with-closed-pages-stays-shown.txt",
                           "dock-layout-site-emptied-beside-a-panel-slid-out-of-its-hide-bar-stays-shown.txt",
                           "dock-panel-docked-beside-a-floating-panel-read-back-with-other-widths.txt",
                           "dock-splitter-clicked-after-a-maximize-leaves-the-item-filling-its-container.txt",
                           "dock-panel-asked-out-while-another-slides-stays-shown-in-its-bar.txt",
                           "dock-panel-floated-while-the-form-is-minimized-read-back-at-another-size.txt",
                           "dock-floating-panel-closed-read-back-with-its-site-at-another-size.txt",
                           "grid-books-a-maximised-form-the-window-manager-sized-reads-back-at-the-screens-size.txt",
                           "dock-floating-window-minimized-by-the-window-manager-read-back-with-its-site-at-another-size.txt",
                           "dock-panel-floated-from-its-hide-bar-while-the-form-is-minimized-read-back-at-another-height.txt",
                           "dock-maximized-item-keeps-the-old-least-length-after-a-view-style-change.txt",
                           "dock-tab-container-floated-with-a-page-in-a-hide-bar-leaves-the-bar-behind.txt",
                           "dock-tab-container-in-a-hide-bar-keeps-its-pages-old-height-when-its-side-container-dissolves.txt",
                           "dock-page-in-a-hide-bar-given-its-side-containers-length.txt",
                           "dock-side-container-item-keeps-its-least-width-after-its-caption-is-hidden.txt",
                           "dock-page-floated-out-of-a-tab-container-in-a-hide-bar-leaves-its-cell-on-the-bar.txt",
                           "bars-docked-toolbars-read-back-in-each-others-rows-after-a-dock-and-a-drag.txt",
                           "bars-a-toolbar-whose-row-mate-floated-is-written-as-sharing-its-row.txt",
                           "bars-a-drag-that-moved-nothing-puts-a-toolbar-in-the-row-below.txt",
                           "bars-a-toolbar-moved-to-the-top-before-its-window-is-made-keeps-its-old-edge.txt",
                           "editor-list-font-changed-while-its-form-was-hidden-writes-a-stale-row-height.txt",
                           "editor-list-font-changed-twice-while-its-form-was-hidden-writes-a-stale-row-height.txt",
                           "settings-a-cell-typed-posted-then-ctrl-z-and-enter-raises-not-in-edit-mode.txt",
                           "db-inspector-row-hidden-while-another-holds-a-refused-number-crashes.txt",
                           "bars-a-floating-toolbar-dragged-above-the-screen-reads-back-on-it.txt",
                           "bars-a-floating-toolbar-dragged-right-of-the-screen-reads-back-on-it.txt",
                           "bars-a-toolbar-dragged-off-the-right-edge-reads-back-in-another-row.txt",
                           "bars-a-drag-on-a-toolbar-restyled-while-customizing-with-its-form-minimised-waits-for-ever.txt",
                           "bars-a-toolbar-docked-again-below-the-menu-is-written-a-pixel-off-after-a-style-change.txt",
                           "bars-a-dock-site-lays-out-a-freed-bar-in-the-frame-after-a-drag-and-a-resize.txt",
                           "narrative-window-toolbar-dragged-to-another-edge-then-hidden-from-the-toolbars-pop-up-crashes.txt",
                           "dock-panel-docked-into-a-tab-container-of-a-closed-form-read-back-at-the-containers-size.txt",
                           "dock-floating-side-container-closed-read-back-shown.txt",
                           "dock-panel-widened-out-of-its-hide-bar-keeps-that-width-as-its-original-when-pinned.txt",
                           "dock-tab-container-docked-beside-a-maximized-item-lies-above-the-item-before-it.txt",
                           "dock-a-tab-containers-pages-docked-by-the-program-into-a-closed-form-read-back-shorter.txt",
                           "dock-panel-floated-by-the-program-while-the-form-is-closed-read-back-at-another-size.txt",
                           "replace-dialog-f10-opens-the-menu-of-the-frame-hidden-in-the-notification-area.txt",
                           "narrative-window-freed-with-its-table-chooser-open-crashes.txt",
                           "narrative-table-chooser-list-back-away-from-the-frame-after-the-window-manager-minimised-it.txt",
                           "grid-books-insert-with-the-id-column-grouped-says-id-cannot-be-modified.txt",
                           "grid-cells-a-box-clicked-as-the-row-above-is-posted-focuses-the-row-below.txt",
                           "grid-cells-a-click-on-a-row-as-a-typed-link-is-sorted-away-focuses-the-row-below.txt",
                           "bars-a-toolbar-docked-on-the-right-while-its-form-is-closed-is-written-below-where-it-shows.txt",
                           "bars-a-toolbar-cut-short-on-the-left-edge-by-the-window-manager-reads-back-higher.txt",
                           "bars-a-menu-chosen-while-customizing-keeps-its-frame-after-the-new-toolbar-dialog.txt",
                           "bars-a-toolbar-given-room-again-by-the-window-manager-keeps-the-mark-of-its-hidden-items.txt"}) {
    ExpectReplaysClean(File);
  }
}

// A bounded walk over every host from fixed seeds: no violation. A failure
// shows each violation's reproduction (unshrunk: the walk's steps up to it),
// which pv_explore --replay runs from a file.
// Faults the walk still finds and that are not mended yet, by host and
// oracle; each has its reproduction in explore/repros/open/. A walk that shows
// one of them is told on the output, not failed, so that every other host and
// oracle keeps guarding the suite. A line goes when its fault is mended.
struct TOpenFault {
  const char* Host;  // "*": any host
  const char* Oracle;
  const char* Seen;  // a part of the violation's text
  const char* What;
};
const std::vector<TOpenFault> OpenFaults = {};

const TOpenFault* OpenFaultOf(const std::string& FileName, const std::string& Text) {
  for (const TOpenFault& F : OpenFaults) {
    const std::string Host = F.Host;
    const bool HostMatches = Host == "*" ? FileName.find(std::string("-") + F.Oracle + "-") != std::string::npos
                                         : FileName.rfind(Host + "-" + F.Oracle + "-", 0) == 0;
    if (HostMatches && Text.find(F.Seen) != std::string::npos) return &F;
  }
  return nullptr;
}

TEST(Exploring, FixedSeedsWalkEveryHostWithoutViolation) {
  std::string Dir = (std::filesystem::temp_directory_path() / "pvexploreoutXXXXXX").string();
  ASSERT_NE(mkdtemp(Dir.data()), nullptr);
  for (std::uint64_t Seed : {1u, 2u, 3u}) {
    TExpOptions O;
    O.Seed = Seed;
    O.Steps = 60 * std::int64_t(ExpHosts().size());  // about one walk of 60 steps per host
    O.SegmentSteps = 60;
    O.OutDir = Dir;
    O.Shrink = false;
    for (const TExpHostEntry& E : ExpHosts())
      if (std::string(E.Name).find("for_tests") == std::string::npos) O.Hosts.push_back(E.Name);
    const TExpResult R = ExpWalk(O);
    EXPECT_EQ(R.Windows.size(), O.Hosts.size()) << "seed " << Seed;
    int Open = 0;
    for (const std::string& F : R.Reproductions) {
      const std::string Name = std::filesystem::path(F).filename().string();
      std::ifstream In(F);
      const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
      if (const TOpenFault* K = OpenFaultOf(Name, Text)) {
        ++Open;
        std::cout << "open fault (" << K->What << "), seed " << Seed << ", " << Name << ":\n" << Text;
        continue;
      }
      ADD_FAILURE() << "seed " << Seed << ", " << Name << ":\n" << Text;
    }
    EXPECT_EQ(R.Violations, Open) << "seed " << Seed << ": violations with no reproduction";
  }
  std::error_code Ec;
  std::filesystem::remove_all(Dir, Ec);
}

}  // namespace
