// Painting: reference pictures of the gutter, the selection, Chinese and Latin
// text, word wrap and rule-driven colouring, and pixel checks of the parts the
// pictures do not pin down (invalidation, special characters, the caret).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "editor/tests/edfixture.h"
#include "editor/txtrules.h"
#include "editor/txteditsearch.h"
#include "platform/controls/tests/fullrepaint.h"
#include "platform/gdi/tests/refimage.h"

namespace {

const char* const kRefFolder = "editor/tests/ref";

class PaintTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    Ed->SetOptions(Ed->Options() + TTxtEditorOptions{eoNoCaret});
  }
  std::uint32_t Pixel(int X, int Y) {
    TRawImage img = Picture(Ed);
    return img.At(X + 2, Y + 2) & 0xFFFFFF;  // inside the sunken border
  }
  static std::uint32_t Rgb(TColor C) {
    COLORREF c = ColorToRGB(C);
    return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
  }
  AnsiString ReadRulesFile() {
    std::ifstream in(std::string(PV_SOURCE_DIR) + "/editor/tests/data/prose.h", std::ios::binary);
    return AnsiString((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(PaintTest, GutterLineNumbersSelectionAndMixedText) {
  Ed->SetBounds(0, 0, 320, 130);
  Ed->Gutter()->SetShowLineNumbers(true);
  Ed->Gutter()->SetLeftOffset(4);
  SetText("第一章 开端|Alice 在长安 meets 李四。|\tTab\tcells|最后一行 last line|");
  Ed->SetSelectionStart(BC(7, 2));
  Ed->SetSelectionEnd(BC(4, 3));
  EXPECT_TRUE(MatchesReference(Picture(Ed), kRefFolder, "editor_gutter_selection"));
}

TEST_F(PaintTest, WordWrapWithGlyphsAndBookmarks) {
  Ed->SetBounds(0, 0, 300, 150);
  Ed->Gutter()->SetShowLineNumbers(true);
  Ed->Gutter()->SetDigitCount(2);
  Ed->Gutter()->SetLeftOffset(14);
  Ed->SetWordWrap(true);
  SetText(
      "天色渐晚，城门外的驿道上尘土飞扬，一队人马自远处疾驰而来，马蹄声碎。|"
      "The rider at the front raised his hand and the whole column came to a halt.|"
      "短行");
  Ed->PlaceBookmark(1, 1, 1);
  Ed->PlaceBookmark(2, 1, 3);
  EXPECT_GT(Ed->DisplayRowCount(), 3);
  EXPECT_TRUE(MatchesReference(Picture(Ed), kRefFolder, "editor_wordwrap"));
}

TEST_F(PaintTest, RuleDrivenColouringFromARulesFile) {
  TTxtRules rules(nullptr);
  rules.LoadFromText(ReadRulesFile());
  ASSERT_EQ(rules.RootRange->RangeCount(), 2);
  Ed->SetBounds(0, 0, 360, 130);
  Ed->SetHighlighter(&rules);
  Ed->SetRightEdge(40);
  Ed->SetActiveLineColor(TColor(0xF0F0F0));
  SetText("张三：“我们明天去长安。”|李四，点头，带了 3 匹马。// 批注：此处伏笔|Alice 在 洛阳 等了 12 天。");
  Ed->SetCaretXY(BC(1, 3));
  EXPECT_TRUE(MatchesReference(Picture(Ed), kRefFolder, "editor_rules"));
  Ed->SetHighlighter(nullptr);
}

// With the caret line coloured, moving the caret repaints exactly the old and
// the new caret line.
TEST_F(PaintTest, CaretLineColourRepaintsBothLines) {
  SetText("1|2|3|4|5|6|7|8");
  Ed->SetActiveLineColor(clYellow);
  Ed->SetCaretXY(BC(1, 3));
  Pump();
  Ed->BeginPaintLock();  // keep the caret's own repaint out of the picture
  Ed->SetCaretXY(BC(1, 7));
  RECT r;
  ASSERT_TRUE(GetUpdateRect(Ed->Handle(), &r, FALSE));
  const int lh = Ed->LineHeight();
  EXPECT_EQ(r.top, 2 * lh);
  EXPECT_EQ(r.bottom, 7 * lh);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(Ed->Handle(), rgn, FALSE);
  EXPECT_FALSE(PtInRegion(rgn, Ed->GutterWidth() + 5, 4 * lh + 1));  // line 5 untouched
  EXPECT_TRUE(PtInRegion(rgn, Ed->GutterWidth() + 5, 2 * lh + 1));
  EXPECT_TRUE(PtInRegion(rgn, Ed->GutterWidth() + 5, 6 * lh + 1));
  DeleteObject(rgn);
  Ed->EndPaintLock();
  EXPECT_EQ(Pixel(Ed->GutterWidth() + 40, 6 * lh + 1), Rgb(clYellow));
  EXPECT_EQ(Pixel(Ed->GutterWidth() + 40, 2 * lh + 1), Rgb(clWindow));
}

// Visible special characters: a dot in a space's cell, one mark centred over
// a tab's cells, a mark after the line end.
TEST_F(PaintTest, SpecialCharactersAreMarked) {
  SetText("a b\t");
  Ed->SetOptions(Ed->Options() + TTxtEditorOptions{eoShowSpecialChars});
  TRawImage img = Picture(Ed);
  const int cw = Ed->CharWidth(), lh = Ed->LineHeight();
  const int x0 = Ed->TextStartX() + 2, y0 = 2;
  auto ink = [&](int col) {  // pixels of the text colour in display column col
    int n = 0;
    for (int y = y0; y < y0 + lh; ++y)
      for (int x = x0 + (col - 1) * cw; x < x0 + col * cw; ++x) n += (img.At(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
  };
  EXPECT_GT(ink(2), 0);  // the space's dot
  EXPECT_LT(ink(2), ink(1));
  // the tab covers cells 4..8; its mark sits in the middle cell
  EXPECT_EQ(ink(4), 0);
  EXPECT_GT(ink(6), 0);
  EXPECT_EQ(ink(8), 0);
  EXPECT_GT(ink(9), 0);  // the line-end mark
  EXPECT_EQ(ink(10), 0);
}

// A highlighter whose tokens are empty stops the paint with its message.
// (Scanning to the line end still ends, after a hundred steps.)
class TStuckHighlighter : public TTxtCustomHighlighter {
 public:
  explicit TStuckHighlighter(TComponent* AOwner) : TTxtCustomHighlighter(AOwner) {}
  int Steps = 0;
  TTxtHighlighterAttributes* DefaultAttribute(int) override { return nullptr; }
  bool AtLineEnd() const override { return Steps >= 100; }
  AnsiString TokenText() const override { return AnsiString(); }
  TTxtHighlighterAttributes* TokenAttribute() const override { return nullptr; }
  int TokenKind() const override { return 0; }
  int TokenStart() const override { return 0; }
  void NextToken() override { ++Steps; }
  void StartLine(const AnsiString&, int) override { Steps = 0; }
};

struct PaintErrors {
  std::vector<std::string> Messages;
  void Caught(TObject*, Exception* E) { Messages.push_back(E->Message); }
};

TEST_F(PaintTest, EndlessHighlighterStopsThePaint) {
  SetText("abc");
  Pump();
  TStuckHighlighter h(nullptr);
  Ed->SetHighlighter(&h);
  PaintErrors errors;
  Application->OnException = TExceptionEvent(&errors, &PaintErrors::Caught);
  InvalidateRect(Ed->Handle(), nullptr, FALSE);
  UpdateWindow(Ed->Handle());
  Application->OnException = nullptr;
  ASSERT_FALSE(errors.Messages.empty());
  EXPECT_EQ(errors.Messages[0], "The highlighter seems to be in an infinite loop");
  Ed->SetHighlighter(nullptr);
  EXPECT_EQ(Ed->TextDrawer()->DC(), nullptr);  // the drawer was released
}

// A highlighter of one token per line in one style.
class TSlantedHighlighter : public TTxtCustomHighlighter {
 public:
  explicit TSlantedHighlighter(TComponent* AOwner) : TTxtCustomHighlighter(AOwner) {
    Style = new TTxtHighlighterAttributes("Slanted");
    Style->SetForeground(clRed);
    Style->SetStyle(txtBold | txtItalic);
    AddAttribute(Style);
  }
  TTxtHighlighterAttributes* Style;
  TTxtHighlighterAttributes* DefaultAttribute(int) override { return nullptr; }
  bool AtLineEnd() const override { return Done; }
  AnsiString TokenText() const override { return Line; }
  TTxtHighlighterAttributes* TokenAttribute() const override { return Style; }
  int TokenKind() const override { return 0; }
  int TokenStart() const override { return 0; }
  void NextToken() override { Done = true; }
  void StartLine(const AnsiString& Text, int) override {
    Line = Text;
    Done = Text.empty();
  }

 private:
  AnsiString Line;
  bool Done = true;
};

// A bold italic glyph that reaches past its cell keeps that part when the
// line's fill follows it, and the fill leaves no stale band behind it, also
// where the selection starts after the text.
TEST_F(PaintTest, StyledTextKeepsTheOverhangOfItsLastGlyph) {
  TSlantedHighlighter h(nullptr);
  Ed->SetHighlighter(&h);
  const int cw = Ed->CharWidth(), lh = Ed->LineHeight();
  // how far the slanted f reaches past its cell, measured by the platform in the same font
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTA lf = Ed->Font()->LogFont();
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  HFONT f = CreateFontIndirectA(&lf);
  HGDIOBJ oldF = SelectObject(dc, f);
  ABC abc;
  ASSERT_TRUE(GetCharABCWidthsA(dc, 'f', 'f', &abc));
  SelectObject(dc, oldF);
  DeleteObject(f);
  DeleteDC(dc);
  const int over = abc.abcA + int(abc.abcB) - cw;
  ASSERT_GT(over, 0) << "the font's slanted f fits its cell; the case needs one that does not";

  const int x0 = Ed->TextStartX() + cw;  // just right of the first cell
  auto band = [&](int X, int Width) {  // row 1's pixels, as COLORREF, from X on
    TRawImage img = Picture(Ed);
    std::vector<COLORREF> r;
    for (int y = 0; y < lh; ++y)
      for (int x = X; x < X + Width; ++x) {
        const std::uint32_t p = img.At(x + 2, y + 2);
        r.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
      }
    return r;
  };
  SetText("f");
  const std::vector<COLORREF> glyph = band(x0, over);
  EXPECT_NE(std::count(glyph.begin(), glyph.end(), RGB(255, 255, 255)), std::ptrdiff_t(glyph.size()))
      << "the part of the glyph past its cell is drawn";
  SetText("ff");
  Ed->SetCaretXY(BC(3, 1));
  Key(VK_BACK);
  EXPECT_EQ(band(x0, over), glyph) << "after the next character was deleted";
  // line 1 selected from after its text: the selection colour starts right after the overhang
  SetText("f|x");
  Ed->SetSelectionStart(BC(2, 1));
  Ed->SetSelectionEnd(BC(1, 2));
  EXPECT_EQ(band(x0, over), glyph);
  const std::vector<COLORREF> after = band(x0 + over, cw);
  const COLORREF sel = ColorToRGB(Ed->SelectedColor()->Background());
  EXPECT_EQ(std::count(after.begin(), after.end(), sel), std::ptrdiff_t(after.size()))
      << "no unpainted band between the glyph and the selection";
  Ed->SetHighlighter(nullptr);
}

TEST_F(PaintTest, GutterGradientRunsLeftToRight) {
  SetText("x");
  Ed->Gutter()->SetGradientStartColor(clRed);
  Ed->Gutter()->SetGradientEndColor(clBlue);
  Ed->Gutter()->SetGradientSteps(2);
  Ed->Gutter()->SetGradient(true);
  EXPECT_EQ(Pixel(1, 60), Rgb(clRed));
  EXPECT_EQ(Pixel(Ed->GutterWidth() - 4, 60), Rgb(clBlue));
}

// With a text font much smaller than the gutter's, a line number is taller
// than its row and reaches into the rows around it. Lines added, typed into,
// joined and deleted by keys: the screen shows what a full repaint shows,
// with a plain and a gradient gutter, with and without word wrap.
TEST_F(PaintTest, LineNumbersTallerThanARowRepaintLikeAFullRepaint) {
  struct Case {
    bool Gradient, Wrap;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  struct Step {
    const char* What;
    unsigned Key, Modifiers;
  } steps[] = {
      {"Enter", VK_RETURN, 0},
      {"a letter", 'X', 0},
      {"Enter again", VK_RETURN, 0},
      {"Backspace joining the last line back", VK_BACK, 0},
      {"the last line selected from the line before", VK_UP, HeadlessBackend::Shift},
      {"and deleted", VK_DELETE, 0},
  };
  Ed->Font()->SetSize(1);
  Ed->Gutter()->SetShowLineNumbers(true);
  ASSERT_LT(Ed->LineHeight(), 8) << "no row shorter than a line number";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Gradient ? "gradient" : "plain") + (c.Wrap ? ", wrap" : ""));
    Ed->Gutter()->SetGradient(c.Gradient);
    Ed->SetWordWrap(c.Wrap);
    SetText("a|b|c");
    Key(VK_END, HeadlessBackend::Ctrl);
    ASSERT_EQ(PixelsUnlikeAFullRepaint(Form->Handle()), 0);
    for (const Step& s : steps) {
      Key(s.Key, s.Modifiers);
      EXPECT_EQ(PixelsUnlikeAFullRepaint(Form->Handle()), 0) << "after " << s.What << ": " << Joined(Ed);
    }
  }
}

TEST_F(PaintTest, NoRightEdgeAtZero) {
  SetText("x");
  Ed->SetRightEdge(5);
  const int x = Ed->TextStartX() + 5 * Ed->CharWidth();
  EXPECT_EQ(Pixel(x, 40), Rgb(clSilver));
  Ed->SetRightEdge(0);
  EXPECT_EQ(Pixel(x, 40), Rgb(clWindow));
}

TEST_F(PaintTest, CaretShapes) {
  Ed->SetOptions(Ed->Options() - TTxtEditorOptions{eoNoCaret});
  SetText("abc");
  Ed->SetInsertMode(false);  // ctBlock
  POINT p;
  GetCaretPos(&p);
  EXPECT_EQ(p.x, Ed->TextStartX());
  EXPECT_EQ(p.y, 1);
  Ed->SetCaretXY(BC(2, 1));
  Pump();
  GetCaretPos(&p);
  EXPECT_EQ(p.x, Ed->TextStartX() + Ed->CharWidth());
  Ed->SetInsertMode(true);  // ctVerticalLine: one pixel left of the cell
  Pump();
  GetCaretPos(&p);
  EXPECT_EQ(p.x, Ed->TextStartX() + Ed->CharWidth() - 1);
}

// Keys that scroll the text by less than a window move its pixels while the
// caret is shown: no bar of it is left behind where it was, nor where the
// pixels took it. (Both pictures are compared with the caret hidden.)
TEST_F(PaintTest, ScrollingByKeysLeavesNoTraceOfTheCaret) {
  Ed->SetOptions(Ed->Options() - TTxtEditorOptions{eoNoCaret});
  std::string text;
  for (int i = 1; i <= Ed->RowsInWindow() + 5; ++i) text += "第" + std::to_string(i) + "行|";
  SetText(text.c_str());
  Pump();
  struct Step {
    const char* What;
    unsigned Key, Modifiers;
  } steps[] = {
      {"Ctrl+End", VK_END, HeadlessBackend::Ctrl},
      {"Ctrl+Home", VK_HOME, HeadlessBackend::Ctrl},
      {"Ctrl+Down", VK_DOWN, HeadlessBackend::Ctrl},
      {"Ctrl+Up", VK_UP, HeadlessBackend::Ctrl},
  };
  for (const Step& s : steps) {
    const int top = Ed->TopLine();
    Key(s.Key, s.Modifiers);
    ASSERT_NE(Ed->TopLine(), top) << s.What << " scrolls";
    ASSERT_TRUE(HideCaret(Ed->Handle()));
    EXPECT_EQ(PixelsUnlikeAFullRepaint(Form->Handle()), 0) << "after " << s.What;
    ShowCaret(Ed->Handle());
  }
}

// Undo, redo, replace-all and any other change made under the paint lock move
// the top line many times but show only where it ends: after the normal
// repaint the window looks exactly as a full repaint of the same state.
TEST_F(PaintTest, ScrollingUnderThePaintLockShowsTheFinalPicture) {
  Ed->SetSearchEngine(NewObject<TTxtEditSearch>(Form));
  Ed->Gutter()->SetShowLineNumbers(true);
  std::string text;
  for (int i = 1; i <= 300; ++i) text += "第" + std::to_string(i) + "行 李四和张三|";
  SetText(text.c_str());
  Pump();
  auto repainted = [&] {
    InvalidateRect(Ed->Handle(), nullptr, TRUE);
    return Picture(Ed).Pixels;
  };
  auto expectFinalPicture = [&](const char* step) {
    SCOPED_TRACE(step);
    const std::vector<std::uint32_t> shown = Picture(Ed).Pixels;
    EXPECT_TRUE(shown == repainted());
  };
  struct Step {
    const char* Name;
    std::function<void()> Do;
  };
  const Step steps[] = {
      {"replace-all", [&] { Ed->FindReplace(A("李四"), A("王五"), {sfReplaceAll, sfEntireScope}); }},
      {"Ctrl+Z", [&] { Key('Z', HeadlessBackend::Ctrl); }},
      {"Shift+Ctrl+Z", [&] { Key('Z', HeadlessBackend::Ctrl | HeadlessBackend::Shift); }},
      {"a few lines down, nothing changed",
       [&] {
         Ed->BeginUpdate();
         Ed->SetTopLine(Ed->TopLine() - 10);
         Ed->SetTopLine(Ed->TopLine() + 3);
         Ed->EndUpdate();
       }},
      {"a few lines and a visible line changed",
       [&] {
         Ed->BeginUpdate();
         Ed->SetTopLine(Ed->TopLine() - 2);
         Ed->Lines()->Put(Ed->TopLine() + 1, A("改过的一行"));
         Ed->SetTopLine(Ed->TopLine() + 1);
         Ed->EndUpdate();
       }},
      {"there and back", [&] {
         Ed->BeginUpdate();
         Ed->SetTopLine(1);
         Ed->SetTopLine(40);
         Ed->EndUpdate();
       }},
  };
  Ed->SetTopLine(40);
  Pump();
  for (const Step& s : steps) {
    s.Do();
    expectFinalPicture(s.Name);
  }
  EXPECT_EQ(Ed->TopLine(), 40);  // there and back
}

}  // namespace

// A part of the window uncovered again (a panel or a pop-up moved away) whose
// edges fall inside Chinese characters repaints exactly as the whole window
// does: the characters at both edges are drawn whole, never cut to one byte.
// With and without word wrap and colouring rules.
TEST_F(PaintTest, APartRepaintedFromInsideAChineseCharacterShowsItWhole) {
  TTxtRules rules(nullptr);
  rules.LoadFromText(ReadRulesFile());
  struct Case {
    bool Wrap, Rules;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Wrap ? "wrap" : "no wrap") + (c.Rules ? ", rules" : ""));
    Ed->SetBounds(0, 0, 300, 120);
    Ed->SetWordWrap(c.Wrap);
    Ed->SetHighlighter(c.Rules ? &rules : nullptr);
    SetText("夜色渐深夜色渐深夜色渐深夜色渐深夜色渐深夜色渐深夜色渐深夜色渐深夜色渐深夜色渐深|张三：“我们明天去长安。”");
    const std::vector<std::uint32_t> whole = Picture(Ed).Pixels;
    // edges in pixels from the text's start: a left edge in a character's
    // second column, a right edge in or just after a character's first
    const int cw = Ed->CharWidth();
    const std::pair<int, int> edges[] = {{3 * cw + 1, 8 * cw + 1}, {5 * cw + 1, 9 * cw}, {9 * cw + 1, 15 * cw}};
    for (const auto& [from, to] : edges) {
      SCOPED_TRACE(from);
      RECT part{Ed->TextStartX() + from, 0, Ed->TextStartX() + to, Ed->ClientHeight()};
      InvalidateRect(Ed->Handle(), &part, TRUE);
      EXPECT_TRUE(Picture(Ed).Pixels == whole);
    }
  }
  Ed->SetHighlighter(nullptr);
}
