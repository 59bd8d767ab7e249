// Text editor view data and view info without a window: text-out flags,
// text rectangles, selection colours, painting of Chinese text with a
// selection, content sizes and hints.
#include <gtest/gtest.h>

#include <climits>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxtextedit.h"
#include "editors/uxtextout.h"
#include "platform/controls/graphics.h"
#include "platform/rtl/strings.h"

namespace {

// Chinese literals of this file are UTF-8; the editors take CP936.
AnsiString A(const char* Utf8) { return Utf8ToAnsi(Utf8); }

class TStyledProps : public TuxCustomTextEditProperties {
  PV_CLASS(TStyledProps, TuxCustomTextEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TStyledProps(TPersistent* O) : TuxCustomTextEditProperties(O) {}
  TuxTextEditingStyle Style = tesFreeText;
  TuxTextEditingStyle GetEditingStyle() override { return Style; }
};

class TextEditViewTest : public EditorsTest {
 protected:
  TuxEditStyleController* Controller = nullptr;
  std::unique_ptr<TStyledProps> Props;
  void SetUp() override {
    EditorsTest::SetUp();
    Controller = NewObject<TuxEditStyleController>(Form);
    SetFontHeight(-12);
    Props.reset(NewObject<TStyledProps>(nullptr));
  }
  void TearDown() override {
    Props.reset();
    EditorsTest::TearDown();
  }
  TuxEditStyle* Style() { return Controller->GetStyle(); }
  void SetFontHeight(int H) {
    TFont F;
    F.SetName(A("宋体"));
    F.SetHeight(H);
    Style()->SetFont(&F);
  }
  std::unique_ptr<TuxCustomTextEditViewData> Data(bool Inplace) {
    return std::unique_ptr<TuxCustomTextEditViewData>(
        static_cast<TuxCustomTextEditViewData*>(Props->CreateViewData(Style(), Inplace)));
  }
};

int Count(TBitmap& B, const TRect& R, TColor C) {
  int N = 0;
  for (int Y = R.top; Y < R.bottom; ++Y)
    for (int X = R.left; X < R.right; ++X)
      if (ColorToRGB(B.Canvas()->Pixels(X, Y)) == ColorToRGB(C)) ++N;
  return N;
}

}  // namespace

TEST_F(TextEditViewTest, TextOutFlagsFollowAlignment) {
  struct Case {
    TAlignment H;
    TuxEditVertAlignment V;
    int Flags;
  } Cases[] = {
      {taLeftJustify, taTopJustify, 0x2C0},
      {taRightJustify, taBottomJustify, 0x2C0 | 0x2 | 0x20},
      {taCenter, taVCenter, 0x2C0 | 0x1 | 0x10},
  };
  for (const Case& C : Cases) {
    Props->GetAlignment()->SetHorz(C.H);
    Props->GetAlignment()->SetVert(C.V);
    EXPECT_EQ(Data(true)->GetTextOutFlags(), C.Flags) << C.H << " " << C.V;
  }
}

TEST_F(TextEditViewTest, LongTextInASeveralRowCellWrapsAndAsksForEllipsis) {
  Props->GetAlignment()->SetVert(taVCenter);
  struct Case {
    int Options;
    int Height;
    AnsiString Text;
    int Expected;
  } Cases[] = {
      // fits in one row: unchanged
      {2, 80, A("短"), 0x2C0 | 0x10},
      // needs rows: word break, full rows only, vertical centring kept
      {2, 80, A("第一章 开端 第二章 冲突 第三章"), 0xC0 | 0x4100 | 0x10},
      // rows taller than the cell: the vertical alignment goes too
      {2, 50, A("第一章 开端 第二章 冲突 第三章"), 0xC0 | 0x4100},
      // without the several-rows option only the ellipsis is added
      {8, 60, A("第一章 开端 第二章 冲突 第三章"), 0x2C0 | 0x10 | 0x800},
  };
  for (const Case& C : Cases) {
    auto D = Data(true);
    D->PaintOptions = C.Options;
    TuxCustomTextEditViewInfo VI;
    VI.Text = C.Text;
    D->Calculate(nullptr, TRect{0, 0, 60, C.Height}, TPoint{-1, -1}, 0, TShiftState(), &VI, false);
    // the text is set by the draw value; recalculating the flags sees it
    D->CalculateTextOutFlags(nullptr, &VI);
    EXPECT_EQ(VI.TextOutFlags, C.Expected) << C.Text << " " << C.Height;
  }
}

TEST_F(TextEditViewTest, TextRectangleOfLowAndListStyleEditors) {
  // A 12-pixel stand-alone editor with a 16-pixel font: 16-pixel text
  // rectangle; the text still never shows outside the client area.
  SetFontHeight(-16);
  Style()->SetBorderStyle(ebsSingle);
  Style()->SetTransparentBorder(false);
  auto D = Data(false);
  TuxCustomTextEditViewInfo VI;
  D->Calculate(nullptr, TRect{0, 0, 100, 12}, TPoint{-1, -1}, 0, TShiftState(), &VI, false);
  EXPECT_EQ(VI.TextRect.bottom - VI.TextRect.top, 16);
  EXPECT_EQ(VI.TextRect.top, VI.ClientRect.top + 1);
  D->EditValueToDrawValue(nullptr, Variant(AnsiString(A("中文"))), &VI);
  TBitmap B;
  B.SetSize(100, 30);
  B.Canvas()->Brush()->SetColor(clLime);
  B.Canvas()->FillRect(TRect{0, 0, 100, 30});
  TuxCanvas C(B.Canvas());
  VI.Paint(&C);
  EXPECT_GT(Count(B, VI.ClientRect, clWindowText), 0);
  EXPECT_EQ(Count(B, TRect{0, 12, 100, 30}, clWindowText), 0);
  EXPECT_EQ(Count(B, TRect{0, 12, 100, 30}, clLime), 100 * 18);

  // Fixed-list and no-edit styles move the text where the inner edit shows it.
  struct Case {
    TuxTextEditingStyle S;
    TAlignment H;
    TuxEditVertAlignment V;
    TRect Offsets;
  } Cases[] = {
      {tesFreeText, taLeftJustify, taTopJustify, {1, 1, 1, 3}},
      {tesFixedList, taLeftJustify, taTopJustify, {2, 2, 1, 4}},
      {tesNoEdit, taRightJustify, taTopJustify, {1, 2, 2, 4}},
      {tesFixedList, taLeftJustify, taVCenter, {2, 1, 1, 3}},
  };
  for (const Case& K : Cases) {
    Props->Style = K.S;
    Props->GetAlignment()->SetHorz(K.H);
    Props->GetAlignment()->SetVert(K.V);
    TRect R;
    uxGetTextEditInnerRect(Data(false).get(), R);
    EXPECT_TRUE(EqualRect(&R, &K.Offsets)) << K.S << ": " << R.left << "," << R.top << "," << R.right << ","
                                           << R.bottom;
    uxGetTextEditInnerRect(Data(true).get(), R);
    TRect InPlace{1, 1, 1, 1};
    EXPECT_TRUE(EqualRect(&R, &InPlace));
  }
}

TEST_F(TextEditViewTest, SelectionColoursChosenFromWhatTheGridGives) {
  struct Case {
    TColor Text, Back, EditColor;
    TColor WantText, WantBack;
  } Cases[] = {
      {clDefault, clDefault, clWindow, clHighlightText, clHighlight},
      {clDefault, clDefault, clHighlight, clWhite, clBlack},
      {clRed, clDefault, clWindow, clRed, TColor(0xFFFF00)},
      {clDefault, TColor(0x0000FF), clWindow, TColor(0xFFFF00), TColor(0x0000FF)},
      {clYellow, clNavy, clWindow, clYellow, clNavy},
  };
  for (const Case& C : Cases) {
    auto D = Data(true);
    D->SelStart = 1;
    D->SelLength = 2;
    D->SelTextColor = C.Text;
    D->SelBackgroundColor = C.Back;
    D->BackgroundColor = C.EditColor;
    TuxCustomTextEditViewInfo VI;
    D->Calculate(nullptr, TRect{0, 0, 80, 20}, TPoint{-1, -1}, 0, TShiftState(), &VI, false);
    D->EditValueToDrawValue(nullptr, Variant(AnsiString("abcd")), &VI);
    EXPECT_EQ(VI.SelTextColor, C.WantText) << C.Text << " on " << C.Back;
    EXPECT_EQ(VI.SelBackgroundColor, C.WantBack) << C.Text << " on " << C.Back;
  }
}

TEST_F(TextEditViewTest, SelectionOfChineseTextIsDrawnWholeAndNeverPastTheText) {
  struct Case {
    int Start, Length;
    int SelectedChars;  // hanzi shown on the selection background
  } Cases[] = {
      {2, 4, 2},   // bytes 2-5: the second and third characters
      {2, 40, 3},  // runs past the end: shortened to the last character
      {8, 4, 0},   // starts at the end of the eight bytes: no selection
  };
  for (const Case& C : Cases) {
    auto D = Data(true);
    D->SelStart = C.Start;
    D->SelLength = C.Length;
    TuxCustomTextEditViewInfo VI;
    D->Calculate(nullptr, TRect{0, 0, 100, 20}, TPoint{-1, -1}, 0, TShiftState(), &VI, false);
    D->EditValueToDrawValue(nullptr, Variant(AnsiString(A("小说章节"))), &VI);
    TBitmap B;
    B.SetSize(100, 20);
    TuxCanvas Cv(B.Canvas());
    VI.Paint(&Cv);
        int Selected = Count(B, TRect{0, 0, 100, 20}, clHighlight);
    // A hanzi is 12 pixels wide and its cell 12 high; the background shows
    // around its strokes.
    if (C.SelectedChars == 0) {
      EXPECT_EQ(Selected, 0) << C.Start;
    } else {
      EXPECT_GT(Selected, 12 * 12 * C.SelectedChars / 3) << C.Start;
      EXPECT_LE(Selected, 12 * 12 * C.SelectedChars) << C.Start;
      EXPECT_EQ(Count(B, TRect{1 + 12 * (1 + C.SelectedChars), 0, 100, 20}, clHighlight), 0) << C.Start;
      EXPECT_EQ(Count(B, TRect{0, 0, 1 + 12, 20}, clHighlight), 0) << "the first hanzi stays unselected";
    }
  }
}

TEST_F(TextEditViewTest, HintOnlyForACutText) {
  auto D = Data(true);
  TuxCustomTextEditViewInfo VI;
  D->Calculate(nullptr, TRect{10, 10, 70, 30}, TPoint{-1, -1}, 0, TShiftState(), &VI, false);
  TRect R;
  bool Multi = true;
  AnsiString T;
  D->EditValueToDrawValue(nullptr, Variant(AnsiString(A("人物"))), &VI);
  EXPECT_FALSE(VI.GetHintInfo(TPoint{20, 20}, R, Multi, T, TRect{}));
  D->EditValueToDrawValue(nullptr, Variant(AnsiString(A("这个人物的名字很长很长"))), &VI);
  EXPECT_FALSE(VI.GetHintInfo(TPoint{200, 20}, R, Multi, T, TRect{})) << "outside the cell";
  ASSERT_TRUE(VI.GetHintInfo(TPoint{20, 20}, R, Multi, T, TRect{}));
  EXPECT_EQ(T, A("这个人物的名字很长很长"));
  EXPECT_FALSE(Multi);
  EXPECT_TRUE(EqualRect(&R, &VI.TextRect));
  // A visible area narrower than the cell cuts a text that would fit.
  D->EditValueToDrawValue(nullptr, Variant(AnsiString(A("人物"))), &VI);
  EXPECT_TRUE(VI.GetHintInfo(TPoint{12, 20}, R, Multi, T, TRect{10, 10, 25, 30}));
}

TEST_F(TextEditViewTest, ContentSizeOfChineseText) {
  auto D = Data(false);
  TuxEditSizeProperties One;
  TSize S = D->InternalGetEditContentSize(nullptr, Variant(AnsiString(A("章节ab"))), One);
  EXPECT_EQ(S.cx, 12 * 2 + 6 * 2 + 2);  // text and left and right offsets
  EXPECT_EQ(S.cy, 12 + 4);
  S = D->InternalGetEditContentSize(nullptr, Variant(AnsiString()), One);
  EXPECT_EQ(S.cx, 2);
  EXPECT_EQ(S.cy, 16);
  // Limited to a width, the rows wrap between characters.
  TuxEditSizeProperties Narrow;
  Narrow.Width = 2 + 2 + 45;  // the rows get 45 pixels
  Narrow.MaxLineCount = 0;    // no row limit
  TSize W;
  uxCalcTextEditContentSize(nullptr, D.get(), A("一二三 四五六 七"), W, false, 0, Narrow,
                            (D->GetTextOutFlags() & ~UXTO_SINGLELINE) | UXTO_WORDBREAK);
  EXPECT_EQ(W.cy, 3 * 12);
  EXPECT_GE(W.cx, 3 * 12);
  EXPECT_LE(W.cx, 45);
  Narrow.MaxLineCount = 2;
  uxCalcTextEditContentSize(nullptr, D.get(), A("一二三 四五六 七"), W, false, 0, Narrow,
                            (D->GetTextOutFlags() & ~UXTO_SINGLELINE) | UXTO_WORDBREAK);
  EXPECT_EQ(W.cy, 2 * 12);
}

// The content parameters start from the in-place or stand-alone offsets with
// the text 3 pixels in; offsets a grid sets instead move the text rectangle
// and the content indents with them.
TEST_F(TextEditViewTest, ContentParamsPlaceTheTextAndMayBeSetByTheCaller) {
  struct Case {
    bool Inplace;
    TRect Given;     // offsets set by the caller ({-1,..}: keep the defaults)
    TRect Offsets;   // the offsets in force
    int ExtraText;   // the default text offset
  } Cases[] = {
      {true, {-1, -1, -1, -1}, {1, 1, 1, 1}, 1},
      {false, {-1, -1, -1, -1}, {1, 1, 1, 3}, 1},
      {true, {19, 1, 4, 1}, {19, 1, 4, 1}, 1},
      {true, {0, 2, 0, 0}, {0, 2, 0, 0}, 1},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(::testing::Message() << K.Inplace << " " << K.Given.left);
    auto D = Data(K.Inplace);
    EXPECT_EQ(D->ContentParams.ExtraTextOffset, K.ExtraText);
    if (K.Given.left >= 0) D->ContentParams.Offsets = K.Given;
    EXPECT_TRUE(EqualRect(&D->ContentParams.Offsets, &K.Offsets));
    TSize Indents;
    D->GetContentIndents(Indents);
    EXPECT_EQ(Indents.cx, K.Offsets.left + K.Offsets.right);
    EXPECT_EQ(Indents.cy, K.Offsets.top + K.Offsets.bottom);
    TuxCustomTextEditViewInfo VI;
    D->Calculate(nullptr, TRect{10, 10, 110, 40}, TPoint{-1, -1}, 0, TShiftState(), &VI, false);
    const TRect& C = VI.ClientRect;
    EXPECT_EQ(VI.TextRect.left, C.left + K.Offsets.left);
    EXPECT_EQ(VI.TextRect.right, C.right - K.Offsets.right);
    EXPECT_EQ(VI.TextRect.top, C.top + K.Offsets.top);
    // A one-line height measured in place takes the vertical indents.
    if (K.Inplace) {
      TuxEditSizeProperties SP;
      SP.MaxLineCount = 1;
      const TSize S = D->InternalGetEditContentSize(nullptr, Variant(AnsiString(A("人物"))), SP);
      TSize Plain;
      auto Other = Data(true);
      Other->ContentParams.Offsets = TRect{0, 0, 0, 0};
      Plain = Other->InternalGetEditContentSize(nullptr, Variant(AnsiString(A("人物"))), SP);
      EXPECT_EQ(S.cy - Plain.cy, K.Offsets.top + K.Offsets.bottom);
    }
  }
}
