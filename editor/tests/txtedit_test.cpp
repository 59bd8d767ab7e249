// The editor control's model: defaults, properties and their clamps, options,
// the paint lock with its status changes, fonts and window metrics, and the
// published properties in window descriptions.
#include "editor/txtedit.h"

#include <gtest/gtest.h>

#include "editor/tests/edfixture.h"
#include "editor/txtdbedit.h"
#include "editor/txtrules.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"

namespace {

using ModelTest = EditorTest;

// Reads the values straight from a control that nothing has configured. The published ones matter
// beyond this test: a window description leaves out a property that equals its default, so a
// changed default also changes what an older description means when it is loaded.
TEST_F(ModelTest, NewControlDefaults) {
  TTxtEdit* e = NewObject<TTxtEdit>(Form);
  // The whole option set is compared as one number, so a single option switched on or off by
  // default fails here.
  EXPECT_EQ(e->Options().Mask(), 40632722u);
  EXPECT_EQ(e->MaxUndo(), 1024);
  EXPECT_EQ(e->RightEdge(), 80);
  EXPECT_EQ(e->TabWidth(), 8);
  EXPECT_EQ(e->GetCaretPos(), BC(1, 1));
  EXPECT_FALSE(e->HasSelection());
  EXPECT_EQ(e->Width(), 200);
  EXPECT_EQ(e->Height(), 150);
  EXPECT_EQ(e->Cursor(), crIBeam);
  EXPECT_EQ(e->Color(), clWindow);
  EXPECT_TRUE(e->TabStop());
  EXPECT_TRUE(e->InsertMode());
  EXPECT_EQ(e->Font()->Name(), "Courier New");
  EXPECT_EQ(e->Font()->Size(), 10);
  EXPECT_EQ(e->GutterWidth(), 30);
  // The description test below deletes one keystroke and expects 81, so the two counts change
  // together.
  EXPECT_EQ(e->Keystrokes()->Count(), 82);
  EXPECT_EQ(e->ActiveLineColor(), clNone);
}

// Scroll width and tab width pull a value outside their range to the nearest limit, while a
// negative undo limit is ignored and the earlier one stays.
TEST_F(ModelTest, PropertyClamps) {
  Ed->SetMaxScrollWidth(0);
  EXPECT_EQ(Ed->MaxScrollWidth(), 1);
  // The upper limit is one below the largest 32-bit int, so adding one to the width still fits in
  // an int.
  Ed->SetMaxScrollWidth(2147483647);
  EXPECT_EQ(Ed->MaxScrollWidth(), 2147483646);
  // Setting 5 first tells the outcomes apart: after -1, a reset would read 1024 and a clamp 0, but
  // the value kept is 5. The redo list has to carry the same limit.
  Ed->SetMaxUndo(5);
  Ed->SetMaxUndo(-1);
  EXPECT_EQ(Ed->MaxUndo(), 5);
  EXPECT_EQ(Ed->RedoList()->MaxItems(), 5);
  Ed->SetTabWidth(0);
  EXPECT_EQ(Ed->TabWidth(), 1);
  Ed->SetTabWidth(300);
  EXPECT_EQ(Ed->TabWidth(), 256);
}

// Whatever face is asked for, the font reads back as fixed pitch, because the column arithmetic
// divides by a single character width. The name, size and colour that were set must survive that
// change.
TEST_F(ModelTest, ProportionalFontGivesWayToAFixedPitchCopy) {
  Ed->Font()->SetName("Tahoma");
  Ed->Font()->SetSize(12);
  Ed->Font()->SetColor(clRed);
  EXPECT_EQ(Ed->Font()->Name(), "Tahoma");
  EXPECT_EQ(Ed->Font()->Size(), 12);
  EXPECT_EQ(Ed->Font()->Color(), clRed);
  EXPECT_EQ(Ed->Font()->Pitch(), fpFixed);
}

// Keeps one entry for each notification, so the size of Calls is the number of times the event
// fired and each entry shows which changes that firing carried.
struct StatusLog {
  std::vector<TTxtStatusChanges> Calls;
  void Changed(TObject*, TTxtStatusChanges C) { Calls.push_back(C); }
};

// Locks nest: changes made while at least one is held are gathered, and the event fires when the
// last one is released.
TEST_F(ModelTest, StatusChangesInsideAPaintLockArriveOnceAtTheEnd) {
  SetText("abc|def");
  StatusLog log;
  Ed->OnStatusChange = TStatusChangeEvent(&log, &StatusLog::Changed);
  Ed->BeginPaintLock();
  Ed->BeginPaintLock();
  Ed->SetCaretX(2);
  Ed->SetCaretY(2);
  Ed->SetInsertMode(false);
  // This takes the depth from 2 to 1, so nothing may be reported yet.
  Ed->EndPaintLock();
  EXPECT_TRUE(log.Calls.empty());
  Ed->EndPaintLock();
  // Three setters ran, yet one call arrives, holding the union of their flags. The assertion stops
  // the test here because the next lines index the first entry.
  ASSERT_EQ(log.Calls.size(), 1u);
  EXPECT_TRUE(log.Calls[0].Contains(scCaretX));
  EXPECT_TRUE(log.Calls[0].Contains(scCaretY));
  EXPECT_TRUE(log.Calls[0].Contains(scInsertMode));
  // The depth is back at 0, so a release without a matching lock raises instead of going negative.
  EXPECT_THROW(Ed->EndPaintLock(), EAssertionFailed);
}

TEST_F(ModelTest, OptionChangesRepaintOnlyWhatTheyConcern) {
  SetText("a b");
  // Handles the painting that SetText asked for. Otherwise the update area would still be dirty,
  // and the first check below could not tell whether the option had caused it.
  Pump();
  RECT r;
  // SetOptions takes the complete set, so the new option is added to the current ones. Keeping the
  // caret column has no effect on the picture, hence no area to repaint.
  Ed->SetOptions(Ed->Options() + TTxtEditorOptions{eoKeepCaretX});
  EXPECT_FALSE(GetUpdateRect(Ed->Handle(), &r, FALSE));
  Ed->SetOptions(Ed->Options() + TTxtEditorOptions{eoShowSpecialChars});
  // Special characters can appear anywhere in the text, so the whole client area becomes invalid,
  // gutter included. The rectangle is checked only once it is known that there is one.
  ASSERT_TRUE(GetUpdateRect(Ed->Handle(), &r, FALSE));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, Ed->ClientWidth());
  EXPECT_EQ(r.bottom, Ed->ClientHeight());
  EXPECT_TRUE(Ed->ShowingSpecialChars());
}

TEST_F(ModelTest, WindowMetricsFollowFontAndSize) {
  const int cw = Ed->CharWidth(), lh = Ed->LineHeight();
  ASSERT_GT(cw, 0);
  // Only whole cells count, after the gutter and two more pixels are taken off. A client width of
  // 200 with a gutter of 30 and cells of 8 gives 168 / 8 = 21 columns.
  EXPECT_EQ(Ed->ColumnsInWindow(), (Ed->ClientWidth() - Ed->GutterWidth() - 2) / cw);
  EXPECT_EQ(Ed->RowsInWindow(), Ed->ClientHeight() / lh);
  // The spacing is added to the height of each line, on top of the height measured before.
  Ed->SetExtraLineSpacing(4);
  EXPECT_EQ(Ed->LineHeight(), lh + 4);
  // The width left for text is negative here, and the count must stop at 0.
  Ed->SetWidth(20);  // narrower than the gutter
  EXPECT_EQ(Ed->ColumnsInWindow(), 0);
}

// Writes a changed editor to text and reads it into a second one. Changed properties must appear
// and arrive, and untouched ones such as TabWidth must be absent.
TEST_F(ModelTest, PublishedPropertiesTravelInDescriptions) {
  Ed->SetName("Editor1");
  Ed->SetWordWrap(true);
  Ed->SetRightEdge(60);
  Ed->SetOptions(Ed->Options() + TTxtEditorOptions{eoTrimTrailingSpaces});
  Ed->Gutter()->SetShowLineNumbers(true);
  Ed->SetActiveLineColor(clYellow);
  // The keystroke table is described by what was removed from it, which is why the text is
  // searched for RemovedKeystrokes.
  Ed->Keystrokes()->Delete(Ed->Keystrokes()->FindKey('T', {ssCtrl}));
  SetText("first|second");
  const AnsiString text = WriteComponentToText(Ed);
  EXPECT_NE(text.find("WordWrap = True"), AnsiString::npos) << text;
  EXPECT_NE(text.find("RightEdge = 60"), AnsiString::npos) << text;
  EXPECT_NE(text.find("eoTrimTrailingSpaces"), AnsiString::npos) << text;
  EXPECT_NE(text.find("Gutter.ShowLineNumbers = True"), AnsiString::npos) << text;
  EXPECT_NE(text.find("RemovedKeystrokes"), AnsiString::npos) << text;
  EXPECT_EQ(text.find("TabWidth"), AnsiString::npos) << text;
  EXPECT_EQ(text.find("MaxUndo"), AnsiString::npos) << text;
  // The text names its component Editor1, so the first editor gives that name up before a second
  // one is read from it.
  Ed->SetName("");
  TTxtEdit* b = AddEditor(0, 0, 100, 100);
  ReadComponentFromText(text, b);
  EXPECT_TRUE(b->WordWrap());
  EXPECT_EQ(b->RightEdge(), 60);
  EXPECT_TRUE(b->Options().Contains(eoTrimTrailingSpaces));
  EXPECT_TRUE(b->Gutter()->ShowLineNumbers());
  EXPECT_EQ(b->ActiveLineColor(), clYellow);
  // The 82 default keystrokes less the one deleted above: the removal was applied to the second
  // editor's own table.
  EXPECT_EQ(b->Keystrokes()->Count(), 81);
  EXPECT_EQ(Joined(b), "first|second");
}

// A form whose handlers the event rows below name.
class TEdPublishedForm : public TForm {
  PV_CLASS(TEdPublishedForm, TForm)
 public:
  explicit TEdPublishedForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  // The bodies stay empty because the table test never fires an event; it only loads a handler by
  // name and reads that name back. What counts is that each signature fits the events its rows
  // assign it to.
  void Notify(TObject*) {}
  void Command(TObject*, TTxtEditorCommand&, char&, void*) {}
  void Status(TObject*, TTxtStatusChanges) {}
  void LineColors(TObject*, int, bool&, TColor&, TColor&) {}
  void GutterClick(TObject*, TMouseButton, int, int, int, TTxtEditMark*) {}
  void Mark(TObject*, TTxtEditMark*&) {}
  void Scroll(TObject*, TScrollBarKind) {}
  void NoRecord(TObject*, AnsiString&) {}
};

// The reader finds classes and handlers by name, so this has to run before a description
// mentioning them is loaded. The static flag makes repeated calls harmless within one process.
void RegisterEdPublishedForm() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClass(TEdPublishedForm::StaticClass());
  RegisterHandlers<TEdPublishedForm>([](THandlerBuilder<TEdPublishedForm>& h) {
    h.Handler("Notify", &TEdPublishedForm::Notify);
    h.Handler("Command", &TEdPublishedForm::Command);
    h.Handler("Status", &TEdPublishedForm::Status);
    h.Handler("LineColors", &TEdPublishedForm::LineColors);
    h.Handler("GutterClick", &TEdPublishedForm::GutterClick);
    h.Handler("Mark", &TEdPublishedForm::Mark);
    h.Handler("Scroll", &TEdPublishedForm::Scroll);
    h.Handler("NoRecord", &TEdPublishedForm::NoRecord);
  });
}

// Builds a form holding one control, C1, with at most one property line. An empty Line gives a
// control with nothing set, which the default check uses. The table test searches for the same
// indentation in the written text, so the spacing here and there must agree.
AnsiString EdDescription(const char* Class, const AnsiString& Line) {
  AnsiString D = "object EdForm1: TEdPublishedForm\n  object C1: ";
  D += Class;
  D += "\n";
  if (!Line.empty()) D += "    " + Line + "\n";
  return D + "  end\nend\n";
}

// Each published name of both editor classes loads from a window description,
// reads back what was written and is written again when it differs from its
// declared default; a fresh control reads the default and leaves it out.
TEST_F(ModelTest, EachPublishedNameLoadsAndIsWrittenAgainstItsDefault) {
  RegisterEdPublishedForm();
  // Path may be dotted to reach a nested object. Other is spelled exactly as the writer puts it,
  // with quotes around strings, because the output is searched for it word for word; it must also
  // differ from the default, or it would not be written.
  struct Row {
    const char* Class;
    const char* Path;
    const char* Default;  // nullptr: an event, or no default to compare
    const char* Other;
  };
  const Row Rows[] = {
      {"TTxtEdit", "ActiveLineColor", "clNone", "clYellow"},
      {"TTxtEdit", "BorderStyle", "bsSingle", "bsNone"},
      {"TTxtEdit", "Color", "clWindow", "clInfoBk"},
      {"TTxtEdit", "Cursor", "crIBeam", "crArrow"},
      {"TTxtEdit", "ExtraLineSpacing", "0", "3"},
      {"TTxtEdit", "HideSelection", "False", "True"},
      {"TTxtEdit", "InsertCaret", "ctVerticalLine", "ctHalfBlock"},
      {"TTxtEdit", "InsertMode", "True", "False"},
      {"TTxtEdit", "MaxScrollWidth", "1024", "200"},
      {"TTxtEdit", "MaxUndo", "1024", "10"},
      {"TTxtEdit", "OverwriteCaret", "ctBlock", "ctHorizontalLine"},
      {"TTxtEdit", "ParentColor", "False", "True"},
      {"TTxtEdit", "ParentFont", "False", "True"},
      {"TTxtEdit", "ReadOnly", "False", "True"},
      {"TTxtEdit", "RightEdge", "80", "72"},
      {"TTxtEdit", "RightEdgeColor", "clSilver", "clRed"},
      {"TTxtEdit", "ScrollBars", "ssBoth", "ssVertical"},
      {"TTxtEdit", "ScrollHintColor", "clInfoBk", "clYellow"},
      {"TTxtEdit", "ScrollHintFormat", "shfTopLineOnly", "shfTopToBottom"},
      {"TTxtEdit", "SelectionMode", "smNormal", "smColumn"},
      {"TTxtEdit", "TabStop", "True", "False"},
      {"TTxtEdit", "TabWidth", "8", "4"},
      {"TTxtEdit", "WantReturns", "True", "False"},
      {"TTxtEdit", "WantTabs", "False", "True"},
      {"TTxtEdit", "WordWrap", "False", "True"},
      {"TTxtEdit", "Gutter.AutoSize", "False", "True"},
      {"TTxtEdit", "Gutter.BorderStyle", "gbsMiddle", "gbsRight"},
      {"TTxtEdit", "Gutter.Color", "clBtnFace", "clWhite"},
      {"TTxtEdit", "Gutter.BorderColor", "clWindow", "clGray"},
      {"TTxtEdit", "Gutter.DigitCount", "4", "6"},
      {"TTxtEdit", "Gutter.LeadingZeros", "False", "True"},
      {"TTxtEdit", "Gutter.LeftOffset", "16", "4"},
      {"TTxtEdit", "Gutter.RightOffset", "2", "5"},
      {"TTxtEdit", "Gutter.ShowLineNumbers", "False", "True"},
      {"TTxtEdit", "Gutter.UseFontStyle", "True", "False"},
      {"TTxtEdit", "Gutter.Visible", "True", "False"},
      {"TTxtEdit", "Gutter.Width", "30", "40"},
      {"TTxtEdit", "Gutter.ZeroStart", "False", "True"},
      {"TTxtEdit", "Gutter.LineNumberStart", "1", "5"},
      {"TTxtEdit", "Gutter.Gradient", "False", "True"},
      {"TTxtEdit", "Gutter.GradientStartColor", "clWindow", "clRed"},
      {"TTxtEdit", "Gutter.GradientEndColor", "clBtnFace", "clBlue"},
      {"TTxtEdit", "Gutter.GradientSteps", "48", "12"},
      {"TTxtEdit", "Gutter.Font.Name", nullptr, "'Arial'"},
      {"TTxtEdit", "Gutter.Font.Height", nullptr, "-15"},
      {"TTxtEdit", "BookMarkOptions.DrawBookmarksFirst", "True", "False"},
      {"TTxtEdit", "BookMarkOptions.EnableKeys", "True", "False"},
      {"TTxtEdit", "BookMarkOptions.GlyphsVisible", "True", "False"},
      {"TTxtEdit", "BookMarkOptions.LeftMargin", "2", "6"},
      {"TTxtEdit", "BookMarkOptions.Xoffset", "12", "20"},
      {"TTxtEdit", "SelectedColor.Background", "clHighlight", "clRed"},
      {"TTxtEdit", "SelectedColor.Foreground", "clHighlightText", "clWhite"},
      {"TTxtEdit", "WordWrapGlyph.MaskColor", "clNone", "clFuchsia"},
      {"TTxtEdit", "WordWrapGlyph.Visible", "True", "False"},
      {"TTxtEdit", "Font.Name", nullptr, "'Consolas'"},
      {"TTxtEdit", "OnChange", nullptr, "Notify"},
      {"TTxtEdit", "OnProcessCommand", nullptr, "Command"},
      {"TTxtEdit", "OnProcessUserCommand", nullptr, "Command"},
      {"TTxtEdit", "OnCommandProcessed", nullptr, "Command"},
      {"TTxtEdit", "OnStatusChange", nullptr, "Status"},
      {"TTxtEdit", "OnSpecialLineColors", nullptr, "LineColors"},
      {"TTxtEdit", "OnGutterClick", nullptr, "GutterClick"},
      {"TTxtEdit", "OnPlaceBookmark", nullptr, "Mark"},
      {"TTxtEdit", "OnClearBookmark", nullptr, "Mark"},
      {"TTxtEdit", "OnScroll", nullptr, "Scroll"},
      {"TTxtEdit", "OnEnter", nullptr, "Notify"},
      {"TDBTxtEdit", "ParentColor", "True", "False"},
      {"TDBTxtEdit", "ParentFont", "True", "False"},
      {"TDBTxtEdit", "Options", nullptr, "[eoAutoIndent, eoTrimTrailingSpaces]"},
      {"TDBTxtEdit", "TabWidth", "8", "4"},
      {"TDBTxtEdit", "ReadOnly", "False", "True"},
      {"TDBTxtEdit", "DataField", "", "'Body'"},
      {"TDBTxtEdit", "Gutter.Visible", "True", "False"},
      {"TDBTxtEdit", "OnChange", nullptr, "Notify"},
      {"TDBTxtEdit", "OnStatusChange", nullptr, "Status"},
      {"TDBTxtEdit", "OnNoRecord", nullptr, "NoRecord"},
      {"TDBTxtEdit", "OnReadOnly", nullptr, "NoRecord"},
      {"TDBTxtEdit", "OnLoadData", nullptr, "Notify"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(testing::Message() << R.Class << "." << R.Path);
    const AnsiString Line = AnsiString(R.Path) + " = " + R.Other;
    TComponent* F = nullptr;
    // A row that fails to load is reported and skipped, so the remaining rows still run.
    try {
      F = ReadComponentFromText(EdDescription(R.Class, Line), nullptr);
    } catch (const Exception& E) {
      ADD_FAILURE() << "does not load: " << E.Message;
      continue;
    }
    TComponent* C = F->FindComponent("C1");
    ASSERT_NE(C, nullptr);
    // GetPropText returns a bare value, so the description's spelling is converted first: 'Arial'
    // loses its quotes, and [eoAutoIndent, eoTrimTrailingSpaces] loses the blank after the comma.
    // Each pass of the loop removes one such blank, which is what ends it.
    AnsiString Read = R.Other;
    if (Read.size() >= 2 && Read.front() == '\'' && Read.back() == '\'') Read = Read.substr(1, Read.size() - 2);
    for (size_t At; Read.front() == '[' && (At = Read.find(", ")) != AnsiString::npos;) Read.erase(At + 1, 1);
    EXPECT_EQ(GetPropText(C, R.Path), Read);
    AnsiString Out = WriteComponentToText(F);
    // Drops the form's own lines, since the form may write properties of the same name, such as
    // Color.
    Out = Out.substr(Out.find("  object C1: "));
    // The indentation and the line end anchor the match, so TabWidth = 4 is not found within
    // TabWidth = 40.
    EXPECT_NE(Out.find("    " + Line + "\n"), AnsiString::npos) << Out;
    delete F;
    if (!R.Default) continue;
    // Second half of the row: a control loaded with no property line must read the default and
    // write nothing for it.
    F = ReadComponentFromText(EdDescription(R.Class, ""), nullptr);
    C = F->FindComponent("C1");
    EXPECT_EQ(GetPropText(C, R.Path), AnsiString(R.Default));
    Out = WriteComponentToText(F);
    Out = Out.substr(Out.find("  object C1: "));
    // The leading blank keeps Color from matching inside RightEdgeColor or Gutter.Color.
    EXPECT_EQ(Out.find(" " + AnsiString(R.Path) + " ="), AnsiString::npos) << Out;
    delete F;
  }
}

// Freeing a highlighter that an editor shows, whether the two share an owner
// or not: the editor lets go of it and paints plain text afterwards.
TEST_F(ModelTest, AFreedHighlighterLeavesTheEditorPlain) {
  for (const bool SameOwner : {true, false}) {
    SCOPED_TRACE(SameOwner ? "same owner" : "other owner");
    // Without an owner nothing else would free the highlighter, and with the form as owner the
    // form must forget it too; the explicit Free below has to work in both cases.
    auto* H = new TTxtRules(SameOwner ? static_cast<TComponent*>(Form) : nullptr);
    SetText("alpha beta");
    Ed->SetHighlighter(H);
    // Paints once with the highlighter, so the editor has really used it before it goes.
    Picture(Ed);
    H->Free();
    EXPECT_EQ(Ed->Highlighter(), nullptr);
    Ed->Invalidate();
    // Painting and then typing both run after the highlighter is gone, so a pointer kept anywhere
    // along those paths would be used here.
    const TRawImage img = Picture(Ed);
    EXPECT_GT(img.Width, 0);
    Key('X');
    EXPECT_EQ(Joined(Ed), "xalpha beta");
  }
}

}  // namespace
