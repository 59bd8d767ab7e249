// The text engine: row breaking on CP936 characters, placement, ellipsis,
// justification, selection and measuring, checked on the fixed-metric font
// (single-byte cells 7 x 14, double-byte 14 x 14, printable characters drawn
// as solid blocks), and a reference sheet in a real Chinese font.
#include "editors/uxtextout.h"

#include "framework/uxgraphics.h"
#include "platform/backend/headless/headless.h"
#include "platform/gdi/tests/refimage.h"
#include "platform/rtl/strings.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Common ground of the tests: Sheet makes the bitmap B, and DC, Px, Ink and RowTexts all go
// through it, so a test must call Sheet first. Even tests that only break rows need one, because
// character widths come from the font chosen on its canvas.
struct TextOutFixture : ::testing::Test {
  std::unique_ptr<TBitmap> B;
  void SetUp() override { HeadlessBackend::Install(); }
  // Replaces B, which destroys the previous bitmap, so a canvas pointer from an earlier call must
  // not be used afterwards. The height goes in negated: a negative font height asks for the
  // character height rather than the cell height. Black on white is what the default ink colour of
  // Ink relies on.
  TCanvas* Sheet(int W, int H, const char* FontName = PV_FIXED_FONT_NAME, int FontHeight = 14) {
    B = std::make_unique<TBitmap>();
    B->SetSize(W, H);
    B->Canvas()->Brush()->SetColor(clWhite);
    B->Canvas()->FillRect(uxRect(0, 0, W, H));
    B->Canvas()->Font()->SetName(FontName);
    B->Canvas()->Font()->SetHeight(-FontHeight);
    B->Canvas()->Font()->SetColor(clBlack);
    return B->Canvas();
  }
  // The wrapper is a temporary and is gone once the handle is returned, so the handle has to live
  // on through B's own canvas.
  HDC DC() { return TuxCanvas(B->Canvas()).Handle(); }
  COLORREF Px(int X, int Y) {
    // A scan line holds a pixel as 0xRRGGBB while a COLORREF is 0xBBGGRR, so red and blue change
    // places and the top byte is dropped. Pure red, 0xFF0000 in the bitmap, comes back as
    // 0x0000FF.
    const std::uint32_t P = B->ScanLine(Y)[X];
    return ((P >> 16) & 255) | (P & 0xFF00) | ((P & 255) << 16);
  }
  // One character per 7-pixel cell of the row band starting at Y: '#' for
  // ink at the cell's probe point, '.' for none.
  std::string Ink(int X0, int Y, int Cells, COLORREF InkColor = 0) {
    std::string S;
    // The probe is the middle of a 7 x 14 cell. A double-byte character takes two cells and so
    // gives two signs.
    for (int C = 0; C < Cells; ++C) S += Px(X0 + C * 7 + 3, Y + 7) == InkColor ? '#' : '.';
    return S;
  }
  // Lays the text out without drawing it and returns each row as a string. MaxLines of 0 sets no
  // row limit; Whole, when given, receives whether all of the text found a row.
  std::vector<std::string> RowTexts(const char* Text, int Width, int Flags, int MaxLines = 0, bool* Whole = nullptr) {
    TuxTextParams P;
    uxPrepareTextParams(DC(), Flags, P);
    TuxTextRows Rows;
    int Count = 0;
    // The rectangle is 1000 high so that its height does not limit the rows of these short texts;
    // only Width and MaxLines matter.
    const bool W = uxMakeTextRows(DC(), Text, uxRect(0, 0, Width, 1000), MaxLines, Count, Rows, P);
    if (Whole) *Whole = W;
    std::vector<std::string> Out;
    // A row is a pointer and a length, not a string with its own terminator, so it is copied by
    // length; reading to the terminator would run on into the following rows.
    for (int I = 0; I < Count; ++I) Out.emplace_back(Rows[I].Text, Rows[I].TextLength);
    return Out;
  }
};

using Rows = std::vector<std::string>;

// Widths are multiples of the 7-pixel cell or just miss one. In 42 pixels "aaa bbb" needs 49 and
// wraps; in 21 the word fills the row and its blank hangs over without opening a new one. At 41 a
// third hanzi would need 42, so two stay on a row.
TEST_F(TextOutFixture, RowsBreakOnWordsAndWholeCharacters) {
  Sheet(200, 200);
  // 中文字符测试 in CP936.
  const char* Hanzi = "\xD6\xD0\xCE\xC4\xD7\xD6\xB7\xFB\xB2\xE2\xCA\xD4";
  struct Case {
    const char* Name;
    const char* Text;
    int Width;
    int Flags;
    Rows Expected;
  } Cases[] = {
      {"words", "aaa bbb ccc", 42, UXTO_WORDBREAK, {"aaa ", "bbb ", "ccc"}},
      {"a blank at the edge ends the row", "aaa bbb ccc", 21, UXTO_WORDBREAK, {"aaa ", "bbb ", "ccc"}},
      {"hanzi words", "\xD6\xD0\xCE\xC4 \xD7\xD6\xB7\xFB", 28, UXTO_WORDBREAK,
       {"\xD6\xD0\xCE\xC4 ", "\xD7\xD6\xB7\xFB"}},
      {"long word overflows", "abcdefghij k", 35, UXTO_WORDBREAK, {"abcdefghij ", "k"}},
      {"long word broken", "abcdefghij", 35, UXTO_WORDBREAK | UXTO_CHARBREAK, {"abcde", "fghij"}},
      {"hanzi never split", Hanzi, 41, UXTO_WORDBREAK | UXTO_CHARBREAK,
       {"\xD6\xD0\xCE\xC4", "\xD7\xD6\xB7\xFB", "\xB2\xE2\xCA\xD4"}},
      {"mixed widths", "ab\xD6\xD0\xCE\xC4" "cd", 35, UXTO_WORDBREAK | UXTO_CHARBREAK,
       {"ab\xD6\xD0", "\xCE\xC4" "cd"}},
      // A trail byte that looks like a space-free ASCII letter stays with its lead.
      {"trail byte 'A'", "\x81\x41\x81\x41\x81\x41", 30, UXTO_WORDBREAK | UXTO_CHARBREAK,
       {"\x81\x41\x81\x41", "\x81\x41"}},
      {"line breaks", "ab\r\ncd\nef", 200, UXTO_WORDBREAK, {"ab", "cd", "ef"}},
      {"empty paragraph", "ab\r\n\r\ncd", 200, UXTO_WORDBREAK, {"ab", "", "cd"}},
      {"single line keeps breaks", "ab\r\ncd", 200, UXTO_SINGLELINE, {"ab\r\ncd"}},
      {"no wrap without word break", "aaa bbb ccc", 21, 0, {"aaa bbb ccc"}},
      {"justified drops trailing blanks", "aa bb cc", 42, UXTO_JUSTIFY, {"aa bb", "cc"}},
      {"justified blanks before a line break", "aa  \r\nbb", 200, UXTO_JUSTIFY, {"aa", "bb"}},
  };
  for (const Case& C : Cases) EXPECT_EQ(RowTexts(C.Text, C.Width, C.Flags), C.Expected) << C.Name;
}

// BreakCount is the number of blanks a row may stretch. In 42 pixels the text makes "aa bb", "cc
// dd", "ee ff" and "gg hh", one blank each. The except-last mode gives 0 to the second and fourth
// rows, since each ends a paragraph.
TEST_F(TextOutFixture, JustifiedBreakCountsPerMode) {
  Sheet(200, 200);
  struct Case {
    int Mode;
    std::vector<int> Counts;
  } Cases[] = {{UXTO_JUSTIFY_EXCEPT_LAST, {1, 0, 1, 0}}, {UXTO_JUSTIFY, {1, 1, 1, 1}}};
  for (const Case& C : Cases) {
    TuxTextParams P;
    uxPrepareTextParams(DC(), C.Mode, P);
    TuxTextRows R;
    int Count = 0;
    uxMakeTextRows(DC(), "aa bb cc dd\r\nee ff gg hh", uxRect(0, 0, 42, 1000), 0, Count, R, P);
    ASSERT_EQ(Count, 4);
    std::vector<int> Got;
    for (int I = 0; I < Count; ++I) Got.push_back(R[I].BreakCount);
    EXPECT_EQ(Got, C.Counts) << "mode " << C.Mode;
  }
}

TEST_F(TextOutFixture, MaxLineCountReportsACut) {
  Sheet(200, 200);
  bool Whole = true;
  // 35 pixels hold exactly "aaaa " with its blank, so the text needs three rows and the limit of
  // two leaves "cccc" out.
  EXPECT_EQ(RowTexts("aaaa bbbb cccc", 35, UXTO_WORDBREAK | UXTO_CENTER_VERTICALLY, 2, &Whole),
            (Rows{"aaaa ", "bbbb "}));
  EXPECT_FALSE(Whole);
  // Here two rows are enough: reaching the limit is not a cut. Whole is still false from the call
  // before, so a true result must have been written by this one.
  RowTexts("aaaa bbbb", 35, UXTO_WORDBREAK | UXTO_CENTER_VERTICALLY, 2, &Whole);
  EXPECT_TRUE(Whole);
}

// The sheet is 11 cells by 3 rows and "abc" is 21 pixels wide. Centred it starts at (77 - 21) / 2
// = 28, the fifth cell, and at (42 - 14) / 2 = 14 down; right and bottom put it at 56 and 28.
TEST_F(TextOutFixture, HorizontalAndVerticalPlacement) {
  struct Case {
    int Flags;
    int InkRowTop;
    std::string Ink;
  } Cases[] = {
      {UXTO_LEFT | UXTO_TOP, 0, "###........"},
      {UXTO_CENTER_HORIZONTALLY | UXTO_CENTER_VERTICALLY, 14, "....###...."},
      {UXTO_RIGHT | UXTO_BOTTOM, 28, "........###"},
  };
  for (const Case& C : Cases) {
    TCanvas* Cv = Sheet(77, 42);
    TRect R = uxRect(0, 0, 77, 42);
    // The result is the distance from the top of the rectangle to the bottom of the text, not the
    // text height: 14, 28 and 42 for the three cases.
    EXPECT_EQ(uxCanvasTextOut(Cv, "abc", R, C.Flags | UXTO_SINGLELINE), C.InkRowTop + 14 - 0) << C.Flags;
    EXPECT_EQ(Ink(0, C.InkRowTop, 11), C.Ink) << C.Flags;
  }
}

// "aa bb" is five cells in a width of six, so the spare cell goes into its gap. "cc" has no gap
// and stays left in both modes. Only "dd ee", the last row, tells the modes apart.
TEST_F(TextOutFixture, JustifiedRowsFillTheWidthExceptParagraphEnds) {
  struct Case {
    int Mode;
    std::string Rows[3];
  } Cases[] = {
      // the paragraph's last row and the text's last row stay left
      {UXTO_JUSTIFY_EXCEPT_LAST, {"##..##", "##....", "##.##."}},
      {UXTO_JUSTIFY, {"##..##", "##....", "##..##"}},
  };
  for (const Case& C : Cases) {
    TCanvas* Cv = Sheet(42, 56);
    TRect R = uxRect(0, 0, 42, 56);
    uxCanvasTextOut(Cv, "aa bb cc\r\ndd ee", R, C.Mode);
    for (int Row = 0; Row < 3; ++Row) EXPECT_EQ(Ink(0, Row * 14, 6), C.Rows[Row]) << C.Mode << " row " << Row;
  }
}

TEST_F(TextOutFixture, CentredTwoRowsOfThreeEndInAnEllipsis) {
  TCanvas* Cv = Sheet(56, 70);
  TRect R = uxRect(0, 0, 56, 70);
  // Eight cells cannot take "aaaa bbbb", which needs nine, so the text wants three rows while the
  // limit is two. The second row, five cells with its blank, leaves exactly three for the dots.
  const int H = uxCanvasTextOut(Cv, "aaaa bbbb cccc", R,
                                UXTO_WORDBREAK | UXTO_CENTER_VERTICALLY | UXTO_END_ELLIPSIS | UXTO_FULL_ROWS_ONLY, 0,
                                0, clBlack, clWhite, 2);
  EXPECT_EQ(H, 28 + 21);  // rows start at (70 - 28) / 2 = 21
  EXPECT_EQ(Ink(0, 21, 8), "####....");
  EXPECT_EQ(Ink(0, 35, 8), "####.###");  // "bbbb " then "..."
  EXPECT_EQ(Ink(0, 49, 8), "........");
}

TEST_F(TextOutFixture, EllipsisOnAnOverlongSingleLine) {
  TCanvas* Cv = Sheet(56, 14);
  TRect R = uxRect(0, 0, 56, 14);
  // Eleven characters need 77 pixels and there are 56: the three dots take 21, leaving 35 for five
  // characters. This font draws dots as blocks too, so the ink alone does not tell them from
  // letters.
  uxCanvasTextOut(Cv, "abcdefghijk", R, UXTO_SINGLELINE | UXTO_END_ELLIPSIS);
  EXPECT_EQ(Ink(0, 0, 8), "########");  // "abcde..." exactly fills 8 cells
  // Only "abcde" and the dots: the sixth cell's block sits at the dot's place.
  TCanvas* Cv2 = Sheet(63, 14);
  TRect R2 = uxRect(0, 0, 63, 14);
  // Nine cells leave six for the text, "ab cde"; the blank in the third cell shows that the
  // beginning of the text is the part that is kept.
  uxCanvasTextOut(Cv2, "ab cdefghijk", R2, UXTO_SINGLELINE | UXTO_END_ELLIPSIS);
  EXPECT_EQ(Ink(0, 0, 9), "##.######");
}

// An end past the text is cut back, so start 3 with length 10 marks cells 3 and 4 of five. A bad
// start is not moved: -1 with length 3 selects nothing rather than the first two characters.
TEST_F(TextOutFixture, SelectionHighlightAndItsBounds) {
  struct Case {
    const char* Name;
    int SelStart, SelLength;
    std::string Highlight;  // cells showing the selection background
  } Cases[] = {
      {"middle", 1, 1, ".#..."},
      {"past the end is shortened", 3, 10, "...##"},
      {"start outside draws none", 5, 2, "....."},
      {"negative start draws none", -1, 3, "....."},
  };
  for (const Case& C : Cases) {
    TCanvas* Cv = Sheet(35, 14);
    TRect R = uxRect(0, 0, 35, 14);
    uxCanvasTextOut(Cv, "abcde", R, UXTO_SINGLELINE, C.SelStart, C.SelLength, clRed, clYellow);
    std::string Got;
    // The cell's top left pixel shows the background rather than the character's block; 0x0000FF
    // is clRed as a COLORREF.
    for (int Cell = 0; Cell < 5; ++Cell) Got += Px(Cell * 7, 0) == 0x0000FF ? '#' : '.';
    EXPECT_EQ(Got, C.Highlight) << C.Name;
    // Selected characters are drawn in the selection's text colour.
    if (C.Highlight == ".#...") {
      // The middle of the selected cell lies on the character's block, so it shows clYellow,
      // 0x00FFFF as a COLORREF.
      EXPECT_EQ(Px(7 + 3, 7), COLORREF(0x00FFFF)) << C.Name;
    }
  }
}

TEST_F(TextOutFixture, SelectionCoversWholeDoubleByteCharacters) {
  TCanvas* Cv = Sheet(42, 14);
  TRect R = uxRect(0, 0, 42, 14);
  // Selection start and length count bytes: 1 and 2 cover both bytes of the hanzi. It spans pixels
  // 7 to 20, and the four probes sit on both sides of its two edges.
  uxCanvasTextOut(Cv, "a\xD6\xD0" "b", R, UXTO_SINGLELINE, 1, 2, clRed, clYellow);
  EXPECT_EQ(Px(6, 0), COLORREF(0xFFFFFF));
  EXPECT_EQ(Px(7, 0), COLORREF(0x0000FF));
  EXPECT_EQ(Px(20, 0), COLORREF(0x0000FF));
  EXPECT_EQ(Px(21, 0), COLORREF(0xFFFFFF));
}

// 56 pixels give eight cells: "aaaa ", "bbbbbb " and "cc". The widest row is seven cells with its
// trailing blank, hence 49. The result is the height, or the row count when UXTO_CALCROWCOUNT is
// set, while the rectangle stays the same.
TEST_F(TextOutFixture, MeasuringGivesTheSmallestRectangle) {
  TCanvas* Cv = Sheet(10, 10);
  struct Case {
    const char* Text;
    int Flags;
    int MaxLines;
    TRect Expected;
    int Result;
  } Cases[] = {
      {"aaaa bbbbbb cc", UXTO_WORDBREAK, 0, uxRect(5, 5, 5 + 49, 5 + 42), 42},
      {"aaaa bbbbbb cc", UXTO_WORDBREAK, 2, uxRect(5, 5, 5 + 49, 5 + 28), 28},
      {"aaaa bbbbbb cc", UXTO_WORDBREAK | UXTO_CALCROWCOUNT, 0, uxRect(5, 5, 5 + 49, 5 + 42), 3},
      {"ab\xD6\xD0", UXTO_SINGLELINE, 0, uxRect(5, 5, 5 + 28, 5 + 14), 14},
  };
  for (const Case& C : Cases) {
    // Measuring rewrites the rectangle, so each case starts from a new one. The left top corner
    // stays and the spare height of 500 is taken back.
    TRect R = uxRect(5, 5, 5 + 56, 500);
    EXPECT_EQ(uxCanvasTextOut(Cv, C.Text, R, C.Flags | UXTO_CALCRECT, 0, 0, clBlack, clWhite, C.MaxLines), C.Result)
        << C.Text;
    EXPECT_TRUE(R.left == C.Expected.left && R.top == C.Expected.top && R.right == C.Expected.right &&
                R.bottom == C.Expected.bottom)
        << C.Text << ": " << R.left << "," << R.top << "," << R.right << "," << R.bottom;
  }
  // Indents narrow the layout and come back in the answer.
  TRect R = uxRect(0, 0, 56, 500);
  // The indents of 7 and 14 leave 35 of the 56 pixels, just enough for "aaaa "; the answer is that
  // row plus the 21 pixels of indents.
  uxCanvasTextOut(Cv, "aaaa bbbb", R, UXTO_WORDBREAK | UXTO_CALCRECT, 0, 0, clBlack, clWhite, 0, 7, 14);
  EXPECT_EQ(R.right - R.left, 35 + 21);
  EXPECT_EQ(R.bottom, 28);
}

// The sheet is high enough for a row, so missing ink in the second call comes from the rectangle
// of zero height.
TEST_F(TextOutFixture, NothingForEmptyTextOrRectangle) {
  TCanvas* Cv = Sheet(20, 20);
  TRect R = uxRect(0, 0, 20, 20);
  EXPECT_EQ(uxCanvasTextOut(Cv, "", R, 0), 0);
  TRect Empty = uxRect(0, 0, 20, 0);
  EXPECT_EQ(uxCanvasTextOut(Cv, "abc", Empty, 0), 0);
  EXPECT_EQ(Ink(0, 0, 2), "..");
}

TEST_F(TextOutFixture, ClipRegionIsRestored) {
  Sheet(40, 40);
  HDC D = DC();
  // The call hands back the clip region that was in force, null for none, and the same value must
  // go to uxRestoreClipRegion; given null, that removes the clip.
  HRGN Saved = uxSetClipRect(D, uxRect(0, 0, 10, 10));
  EXPECT_EQ(Saved, nullptr);  // there was no clip before
  HRGN Probe = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn fills a region that must already exist, hence the empty Probe. It returns 1 when a
  // clip is set and 0 when there is none.
  EXPECT_EQ(GetClipRgn(D, Probe), 1);
  uxRestoreClipRegion(D, Saved);
  EXPECT_EQ(GetClipRgn(D, Probe), 0);
  DeleteObject(Probe);
}

// Random CP936 text in random widths and flags: every row starts on a
// character, rows follow each other in the text, and drawing does not fail.
TEST_F(TextOutFixture, FuzzRowsStartOnCharacters) {
  TCanvas* Cv = Sheet(120, 120);
  // The fixed seed repeats the same generator sequence in each run, and the round number printed
  // on failure tells which text to look at.
  std::mt19937 Rng(11106);
  auto Pick = [&](int N) { return int(Rng() % unsigned(N)); };
  const int FlagBits[] = {UXTO_WORDBREAK, UXTO_CHARBREAK, UXTO_END_ELLIPSIS, UXTO_FULL_ROWS_ONLY, UXTO_EXPANDTABS,
                          UXTO_SINGLELINE, UXTO_NOCLIP};
  for (int Round = 0; Round < 1500; ++Round) {
    std::string T;
    // Up to 39 picks, possibly none; a double-byte pick adds two bytes, so the text can reach 78.
    const int Len = Pick(40);
    for (int I = 0; I < Len; ++I) {
      switch (Pick(5)) {
        case 0: T += " \t\r\n"[Pick(4)]; break;
        case 1: T += char('a' + Pick(26)); break;
        // Three picks in five make a double-byte character with lead 0x81 to 0xFE and trail 0x40
        // to 0xFE. The trail range includes ASCII letters, which a bytewise search for breaks
        // could mistake for characters.
        default:
          T += char(0x81 + Pick(0x7E));
          T += char(0x40 + Pick(0xBF));
      }
    }
    // The low bits carry the horizontal alignment, 0 to 4, and bits 4 and 5 the vertical one, 0 to
    // 3. They are values rather than independent switches, so they are drawn apart from FlagBits.
    int Flags = Pick(5) | (Pick(4) << 4);
    for (int Bit : FlagBits)
      if (Pick(3) == 0) Flags |= Bit;
    // Widths start at 1, narrower than any printable character of the font, so rows that cannot
    // hold even one are tried too.
    const int Width = 1 + Pick(110);
    TuxTextParams P;
    uxPrepareTextParams(DC(), Flags, P);
    TuxTextRows Rows;
    int Count = 0;
    uxMakeTextRows(DC(), T.c_str(), uxRect(0, 0, Width, 1 + Pick(110)), Pick(4), Count, Rows, P);
    int Prev = 0;
    for (int I = 0; I < Count; ++I) {
      ASSERT_NE(StrByteType(T.c_str(), std::size_t(Rows[I].StartOffset)), mbTrailByte) << Round;
      // Greater or equal, not equal: line breaks and blanks dropped by justification belong to no
      // row, so gaps are allowed but overlaps are not.
      ASSERT_GE(Rows[I].StartOffset, Prev) << Round;
      ASSERT_LE(Rows[I].StartOffset + Rows[I].TextLength, int(T.size())) << Round;
      Prev = Rows[I].StartOffset + Rows[I].TextLength;
    }
    // Left and top are at most 19, right at least 21 and bottom at least 20, so the rectangle is
    // not empty, though it may reach past the 120-pixel bitmap. Selection starts run from -5 to 44
    // and may fall inside a character.
    TRect R = uxRect(Pick(20), Pick(20), 20 + Width, 20 + Pick(100));
    uxCanvasTextOut(Cv, T.c_str(), R, Flags, Pick(50) - 5, Pick(20), clRed, clYellow, Pick(4));
  }
}

// A sheet in the real Chinese face: alignment, wrapping of a Chinese paragraph,
// ellipsis, justification and a selection.
TEST_F(TextOutFixture, ReferenceSheet) {
  TCanvas* Cv = Sheet(320, 200, "\xCB\xCE\xCC\xE5", 12);  // 宋体
  // Selection values are byte offsets: in the "Select" cell, 7 skips the word and its blank, and 4
  // covers two hanzi.
  struct Cell {
    TRect R;
    const char* Text;
    int Flags;
    int SelStart, SelLength, MaxLines;
  } Cells[] = {
      {uxRect(4, 4, 154, 20), "\xD7\xF3\xB6\xD4\xC6\xEB Left", UXTO_LEFT | UXTO_SINGLELINE, 0, 0, 0},
      {uxRect(4, 24, 154, 40), "\xBE\xD3\xD6\xD0 Centre", UXTO_CENTER_HORIZONTALLY | UXTO_SINGLELINE, 0, 0, 0},
      {uxRect(4, 44, 154, 60), "\xD3\xD2\xB6\xD4\xC6\xEB Right", UXTO_RIGHT | UXTO_SINGLELINE, 0, 0, 0},
      {uxRect(4, 64, 154, 80), "\xD5\xE2\xCA\xC7\xD2\xBB\xB8\xF6\xCC\xAB\xB3\xA4\xB5\xC4\xB1\xEA\xCC\xE2\xA3\xAC"
                               "\xD0\xE8\xD2\xAA\xCA\xA1\xC2\xD4\xBA\xC5",
       UXTO_SINGLELINE | UXTO_END_ELLIPSIS, 0, 0, 0},
      {uxRect(4, 84, 154, 100), "Select \xD1\xA1\xD6\xD0 text", UXTO_SINGLELINE, 7, 4, 0},
      {uxRect(164, 4, 316, 76),
       "\xB5\xDA\xD2\xBB\xD5\xC2\xA3\xBA\xC1\xD6\xB4\xE5\xB5\xC4\xB6\xAC\xCC\xEC\xC0\xB4\xB5\xC3\xD4\xE7\xA3\xAC"
       "\xD1\xA9\xB4\xD3\xB1\xB1\xC9\xBD\xC6\xAE\xC2\xE4\xA1\xA3\r\n\xCB\xFD\xD7\xDF\xB3\xF6\xC3\xC5 and walked on.",
       UXTO_WORDBREAK | UXTO_CHARBREAK, 0, 0, 0},
      {uxRect(164, 84, 316, 140), "Justified text spreads its words over the whole width of the box.",
       UXTO_JUSTIFY_EXCEPT_LAST, 0, 0, 0},
      {uxRect(164, 148, 316, 196),
       "\xC8\xFD\xD0\xD0\xB5\xC4\xCE\xC4\xD7\xD6\xD6\xBB\xCF\xD4\xCA\xBE\xC1\xBD\xD0\xD0\xA3\xAC\xB5\xDA\xB6\xFE"
       "\xD0\xD0\xD2\xD4\xCA\xA1\xC2\xD4\xBA\xC5\xBD\xE1\xCA\xF8\xA3\xAC\xB5\xDA\xC8\xFD\xD0\xD0\xB2\xBB\xBB\xAD",
       UXTO_WORDBREAK | UXTO_CHARBREAK | UXTO_CENTER_VERTICALLY | UXTO_END_ELLIPSIS | UXTO_FULL_ROWS_ONLY, 0, 0, 2},
      {uxRect(4, 108, 154, 196), "Bottom right\r\n\xB5\xD7\xB2\xBF\xBF\xBF\xD3\xD2",
       UXTO_RIGHT | UXTO_BOTTOM, 0, 0, 0},
  };
  for (const Cell& C : Cells) {
    // The grey ground makes each cell's bounds visible, so the picture shows alignment and cuts
    // against the edges.
    Cv->Brush()->SetColor(TColor(0xF0F0F0));
    Cv->FillRect(C.R);
    // uxCanvasTextOut takes the rectangle by reference and may change it; the copy leaves the
    // table as it is.
    TRect R = C.R;
    uxCanvasTextOut(Cv, C.Text, R, C.Flags, C.SelStart, C.SelLength, clHighlight, clHighlightText, C.MaxLines);
  }
  // The whole bitmap is compared, so adding, moving or rewording a cell also calls for a new
  // "textout_sheet" image.
  EXPECT_TRUE(MatchesReference(B->ToRawImage(), "editors/tests/ref", "textout_sheet"));
}

}  // namespace
