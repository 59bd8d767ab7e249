// Frames of live editors on a headless form, read from the composed screen
// after the normal invalidation and painting: the border of each border style
// in each look and feel, focused and not, and the edit buttons of each button
// style normal, hot, pressed and disabled.
#include <gtest/gtest.h>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxbuttonedit.h"
#include "editors/uxeditpaintutils.h"
#include "editors/uxtextedit.h"
#include "platform/win/system.h"

namespace {

class EditFrames : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    SetCursorPos(0, 0);
  }
  TuxTextEdit* NewTextEdit(int X, int Y, int W = 90, int H = 21) {
    auto* E = NewObject<TuxTextEdit>(Form);
    E->SetAutoSize(false);
    E->SetBounds(X, Y, W, H);
    E->SetParent(Form);
    return E;
  }
};

constexpr int kNoStyle = -1;  // the look and feel's own border style

}  // namespace

// With the transparent band (the default) a one-pixel border is drawn one
// pixel in, where the window region ends, around the content; a two-pixel
// border fills the band.
TEST_F(EditFrames, EachBorderStyleInEachLookAndFeelFocusedOrNot) {
  const TColor Window = RGBOf(clWindow), Face = RGBOf(clBtnFace), Frame = RGBOf(clWindowFrame),
               Shadow = RGBOf(clBtnShadow), Light = RGBOf(clBtnHighlight), Dk = RGBOf(cl3DDkShadow),
               Highlight = RGBOf(clHighlight), Office = RGBOf(uxGetEditBorderHighlightColor(true));
  struct Case {
    TuxLookAndFeelKind Kind;
    int Style;  // a TuxEditBorderStyle, or kNoStyle
    bool Focused;
    TColor Outer, Second, BottomRight, SecondBottomRight;
  } Cases[] = {
      // the look and feel's own styles
      {lfFlat, kNoStyle, false, Shadow, Face, Light, Face},
      {lfFlat, kNoStyle, true, Shadow, Dk, Light, RGBOf(cl3DLight)},  // focused flat draws 3D
      {lfStandard, kNoStyle, false, Shadow, Dk, Light, RGBOf(cl3DLight)},
      {lfStandard, kNoStyle, true, Shadow, Dk, Light, RGBOf(cl3DLight)},
      {lfUltraFlat, kNoStyle, false, Face, Shadow, Face, Shadow},
      {lfUltraFlat, kNoStyle, true, Face, Highlight, Face, Highlight},
      {lfOffice11, kNoStyle, false, Face, Shadow, Face, Shadow},
      {lfOffice11, kNoStyle, true, Face, Office, Face, Office},
      // one-pixel styles set on the style, under each look and feel
      {lfFlat, ebsSingle, false, Face, Frame, Face, Frame},
      {lfStandard, ebsSingle, false, Face, Frame, Face, Frame},
      {lfUltraFlat, ebsSingle, false, Face, Frame, Face, Frame},
      {lfOffice11, ebsSingle, false, Face, Frame, Face, Frame},
      {lfOffice11, ebsSingle, true, Frame, Frame, Frame, Frame},  // focused single draws thick
      {lfFlat, ebsUltraFlat, false, Face, Shadow, Face, Shadow},
      {lfStandard, ebsUltraFlat, true, Face, Highlight, Face, Highlight},
      {lfOffice11, ebsUltraFlat, false, Face, Shadow, Face, Shadow},
      {lfFlat, ebsOffice11, true, Face, Office, Face, Office},
      {lfStandard, ebsOffice11, false, Face, Shadow, Face, Shadow},
      {lfUltraFlat, ebsOffice11, true, Face, Office, Face, Office},
  };
  constexpr int W = 90, H = 21;
  TuxTextEdit* Other = NewTextEdit(500, 300, 40);
  for (const Case& K : Cases) {
    SCOPED_TRACE(testing::Message() << "kind " << K.Kind << " style " << K.Style << " focused " << K.Focused);
    TuxTextEdit* E = NewTextEdit(20, 20, W, H);
    E->GetStyle()->GetLookAndFeel()->SetKind(K.Kind);
    if (K.Style != kNoStyle) E->GetStyle()->SetBorderStyle(TuxEditBorderStyle(K.Style));
    Pump();
    if (K.Focused)
      E->SetFocus();
    else
      Other->SetFocus();
    Pump();
    EXPECT_EQ(PixelAt(E, 0, 0), K.Outer);
    EXPECT_EQ(PixelAt(E, 1, 1), K.Second);
    EXPECT_EQ(PixelAt(E, W / 2, 1), K.Second);
    EXPECT_EQ(PixelAt(E, 1, H / 2), K.Second);
    EXPECT_EQ(PixelAt(E, W - 1, H - 1), K.BottomRight);
    EXPECT_EQ(PixelAt(E, W - 2, H - 2), K.SecondBottomRight);
    EXPECT_EQ(PixelAt(E, W - 2, H / 2), K.SecondBottomRight);
    EXPECT_EQ(PixelAt(E, W / 2, H - 2), K.SecondBottomRight);
    EXPECT_EQ(PixelAt(E, 2, H / 2), Window) << "the content starts inside the frame";
    delete E;
    Pump();
  }
}

// The focused frame follows the focus out of the form: a click on another
// window repaints the editor unfocused, a click back focused again.
TEST_F(EditFrames, TheFocusedFrameGoesWhenAnotherWindowIsClicked) {
  constexpr int W = 90, H = 21;
  TuxTextEdit* E = NewTextEdit(20, 20, W, H);
  E->GetStyle()->SetBorderStyle(ebsUltraFlat);
  auto* Other = new TForm(nullptr, 0);
  Other->SetBounds(750, 100, 150, 80);
  auto* OtherEdit = new TEdit(Other);
  OtherEdit->SetBounds(8, 8, 100, 21);
  OtherEdit->SetParent(Other);
  Other->Show();
  Pump();
  const TPoint InEditor = E->ClientToScreen({W / 2, H / 2});
  const TPoint InOther = OtherEdit->ClientToScreen({20, 10});
  for (int Round = 0; Round < 2; ++Round) {
    hb->Click(InEditor.x, InEditor.y);
    Pump();
    hb->MouseMove(0, 0);
    Pump();
    ASSERT_TRUE(E->Focused());
    EXPECT_EQ(PixelAt(E, 1, H / 2), RGBOf(clHighlight)) << Round;
    hb->Click(InOther.x, InOther.y);
    Pump();
    hb->MouseMove(0, 0);
    Pump();
    ASSERT_FALSE(E->Focused());
    EXPECT_EQ(PixelAt(E, 1, H / 2), RGBOf(clBtnShadow)) << Round << ": the frame of an editor without the focus";
  }
  delete Other;
}

// A shadowed one-pixel editor: the frame one pixel in, the shadow strips
// right and below it, the outer corners left to the parent.
TEST_F(EditFrames, ShadowedSingleBorder) {
  constexpr int W = 90, H = 24;
  TuxTextEdit* E = NewTextEdit(20, 20, W, H);
  E->GetStyle()->SetBorderStyle(ebsSingle);
  E->GetStyle()->SetShadow(true);
  Pump();
  const TColor Face = RGBOf(clBtnFace), Frame = RGBOf(clWindowFrame), Shadow = RGBOf(clBtnShadow);
  EXPECT_EQ(PixelAt(E, 0, 0), Face);
  EXPECT_EQ(PixelAt(E, 1, 1), Frame);
  EXPECT_EQ(PixelAt(E, W - 5, H / 2), Frame);
  EXPECT_EQ(PixelAt(E, W / 2, H - 5), Frame);
  EXPECT_EQ(PixelAt(E, W - 3, H / 2), Shadow);
  EXPECT_EQ(PixelAt(E, W / 2, H - 3), Shadow);
  EXPECT_EQ(PixelAt(E, W - 2, 1), Face);
  EXPECT_EQ(PixelAt(E, 1, H - 2), Face);
}

namespace {

enum ButtonState { kNormal, kHot, kPressed, kDisabled };

class EditButtonFrames : public EditFrames {
 protected:
  TuxButtonEdit* NewButtonEdit(TuxEditButtonStyle Style, int H = 21) {
    auto* E = NewObject<TuxButtonEdit>(Form);
    E->SetAutoSize(false);
    E->SetBounds(20, 20, 120, H);
    E->SetParent(Form);
    E->GetStyle()->SetButtonStyle(Style);
    Pump();
    return E;
  }
  // Puts the editor's button Index into State by the mouse (or by disabling
  // the editor) and lets it repaint.
  void Enter(TuxButtonEdit* E, ButtonState State, int Index = 0) {
    if (State == kDisabled) E->SetEnabled(false);
    Pump();
    TRect R = E->GetViewInfo()->ButtonsInfo[Index]->Bounds;
    TPoint Mid = E->ClientToScreen({(R.left + R.right) / 2, (R.top + R.bottom) / 2});
    if (State == kHot || State == kPressed) hb->MouseMove(Mid.x, Mid.y);
    if (State == kPressed) hb->MouseDown(Mid.x, Mid.y);
    Pump();
    Held = State == kPressed ? Mid : TPoint{-1, -1};
  }
  void Leave() {
    if (Held.x >= 0) hb->MouseUp(Held.x, Held.y);
    hb->MouseMove(0, 0);
    Pump();
  }
  // Pixels of Color inside the button, two pixels in from its sides.
  int Ink(TuxButtonEdit* E, TColor Color, int Index = 0) {
    TRect R = E->GetViewInfo()->ButtonsInfo[Index]->Bounds;
    int N = 0;
    for (int Y = R.top + 2; Y <= R.bottom - 3; ++Y)
      for (int X = R.left + 2; X <= R.right - 3; ++X) N += PixelAt(E, X, Y) == RGBOf(Color);
    return N;
  }
  TPoint Held{-1, -1};
};

}  // namespace

TEST_F(EditButtonFrames, EachButtonStyleNormalHotPressedDisabled) {
  const TColor Face = RGBOf(clBtnFace), Win = RGBOf(clWindow), Sh = RGBOf(clBtnShadow), Hl = RGBOf(clBtnHighlight),
               L3 = RGBOf(cl3DLight), Dk = RGBOf(cl3DDkShadow), Txt = RGBOf(clBtnText), HiB = RGBOf(clHighlight),
               UFh = RGBOf(uxGetUltraFlatButtonColor(false, false)), UFp = RGBOf(uxGetUltraFlatButtonColor(true, false)),
               O11n = RGBOf(Office11DockColor1), O11h = RGBOf(uxGetUltraFlatButtonColor(false, true)),
               O11p = RGBOf(uxGetUltraFlatButtonColor(true, true)), O11B = RGBOf(uxGetEditBorderHighlightColor(true));
  // (A disabled editor's colour, and so the frame of its simple and
  // ultra-flat buttons, is the face colour.)
  // Probes: the top-left corner, the left column, one pixel in, the right
  // column, one pixel in, the top and bottom rows in the middle, the face;
  // then the colour of the three ellipsis dots (clNone: embossed).
  struct Case {
    TuxEditButtonStyle Style;
    ButtonState State;
    TColor LT, L, L1, R, R1, T, B, FaceAt, Dots;
  } Cases[] = {
      {bts3D, kNormal, L3, L3, Hl, Dk, Sh, L3, Dk, Face, Txt},
      {bts3D, kHot, L3, L3, Hl, Dk, Sh, L3, Dk, Face, Txt},
      {bts3D, kPressed, Sh, Sh, Face, Sh, Face, Sh, Sh, Face, Txt},
      {bts3D, kDisabled, L3, L3, Hl, Dk, Sh, L3, Dk, Face, clNone},
      {btsFlat, kNormal, Face, Face, Hl, Sh, Face, Hl, Sh, Face, Txt},
      {btsFlat, kHot, Face, Face, Hl, Sh, Face, Hl, Sh, Face, Txt},
      {btsFlat, kPressed, Face, Face, Sh, Hl, Face, Sh, Hl, Face, Txt},
      {btsFlat, kDisabled, Face, Face, Hl, Sh, Face, Hl, Sh, Face, clNone},
      {btsSimple, kNormal, Win, Win, Face, Win, Face, Win, Win, Face, Txt},
      {btsSimple, kHot, Face, Face, Hl, Sh, Face, Hl, Sh, Face, Txt},  // drawn flat
      {btsSimple, kPressed, Face, Face, Sh, Hl, Face, Sh, Hl, Face, Txt},
      {btsSimple, kDisabled, Face, Face, Face, Face, Face, Face, Face, Face, clNone},
      // the only button lies next to the text: a whole shadow frame
      {btsHotFlat, kNormal, Sh, Sh, Face, Sh, Face, Sh, Sh, Face, Txt},
      {btsHotFlat, kHot, Sh, Sh, Sh, Sh, Sh, Sh, Sh, Sh, Win},
      {btsHotFlat, kPressed, Sh, Sh, Txt, Sh, Txt, Sh, Sh, Txt, Win},
      {btsHotFlat, kDisabled, Sh, Sh, Face, Sh, Face, Sh, Sh, Face, clNone},
      // normal and disabled: a frame in the editor's colour; hot and pressed:
      // a highlight line on the side toward the text only
      {btsUltraFlat, kNormal, Win, Win, Face, Win, Face, Win, Win, Face, Txt},
      {btsUltraFlat, kHot, HiB, HiB, UFh, UFh, UFh, UFh, UFh, UFh, Txt},
      {btsUltraFlat, kPressed, HiB, HiB, UFp, UFp, UFp, UFp, UFp, UFp, Txt},
      {btsUltraFlat, kDisabled, Face, Face, Face, Face, Face, Face, Face, Face, clNone},
      {btsOffice11, kNormal, Win, Win, O11n, Win, O11n, Win, Win, O11n, Txt},
      {btsOffice11, kHot, O11B, O11B, O11h, O11h, O11h, O11h, O11h, O11h, Txt},
      {btsOffice11, kPressed, O11B, O11B, O11p, O11p, O11p, O11p, O11p, O11p, Txt},
      {btsOffice11, kDisabled, Face, Face, Face, Face, Face, Face, Face, Face, clNone},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(testing::Message() << "style " << K.Style << " state " << K.State);
    TuxButtonEdit* E = NewButtonEdit(K.Style);
    Enter(E, K.State);
    ASSERT_EQ(E->GetViewInfo()->ButtonsInfo.size(), 1u);
    TuxEditButtonViewInfo* B = E->GetViewInfo()->ButtonsInfo[0];
    EXPECT_EQ(B->State, K.State == kNormal ? 1 : K.State == kHot ? 3 : K.State == kPressed ? 2 : 0);
    const TRect R = B->Bounds;
    const int MX = (R.left + R.right) / 2, MY = (R.top + R.bottom) / 2;
    EXPECT_EQ(PixelAt(E, R.left, R.top), K.LT);
    EXPECT_EQ(PixelAt(E, R.left, MY + 3), K.L);
    EXPECT_EQ(PixelAt(E, R.left + 1, MY + 3), K.L1);
    EXPECT_EQ(PixelAt(E, R.right - 1, MY + 3), K.R);
    EXPECT_EQ(PixelAt(E, R.right - 2, MY + 3), K.R1);
    EXPECT_EQ(PixelAt(E, MX, R.top), K.T);
    EXPECT_EQ(PixelAt(E, MX, R.bottom - 1), K.B);
    EXPECT_EQ(PixelAt(E, R.left + 3, R.top + 3), K.FaceAt);
    // three dots of 2 x 2 in a 16-pixel button
    if (K.Dots != clNone) {
      EXPECT_EQ(Ink(E, K.Dots), 12);
    } else {
      EXPECT_EQ(Ink(E, clBtnShadow), 12);
      EXPECT_EQ(Ink(E, clBtnHighlight), 9) << "embossed: the light dots one pixel right and down";
      EXPECT_EQ(Ink(E, clBtnText), 0);
    }
    Leave();
    delete E;
    Pump();
  }
}

// Of two hot-flat buttons only the one next to the text has a whole frame;
// the outer one leaves its side toward the text in the face colour.
TEST_F(EditButtonFrames, HotFlatOuterButtonOpensTowardTheText) {
  TuxButtonEdit* E = NewButtonEdit(btsHotFlat);
  E->Properties()->Buttons()->Add()->SetKind(bkEllipsis);
  Pump();
  for (ButtonState State : {kNormal, kPressed}) {
    SCOPED_TRACE(State);
    Enter(E, State, 1);
    const TColor B = RGBOf(State == kPressed ? clBtnText : clBtnFace), Sh = RGBOf(clBtnShadow);
    const TRect Inner = E->GetViewInfo()->ButtonsInfo[0]->Bounds, Outer = E->GetViewInfo()->ButtonsInfo[1]->Bounds;
    ASSERT_EQ(Inner.right, Outer.left);
    const int MY = (Outer.top + Outer.bottom) / 2 + 3, MX = (Outer.left + Outer.right) / 2;
    EXPECT_EQ(PixelAt(E, Outer.left, MY), B);
    EXPECT_EQ(PixelAt(E, Outer.right - 1, MY), Sh);
    EXPECT_EQ(PixelAt(E, MX, Outer.top), Sh);
    EXPECT_EQ(PixelAt(E, MX, Outer.bottom - 1), Sh);
    EXPECT_EQ(PixelAt(E, Inner.left, MY), Sh);
    EXPECT_EQ(PixelAt(E, Inner.right - 1, MY), Sh);
    Leave();
  }
}

// Button widths and symbol sizes follow the button: a glyph button is the
// glyph and 4 pixels wide, narrow ellipsis buttons have one-pixel dots, the
// drop-down arrow grows with the button.
TEST_F(EditButtonFrames, WidthsAndSymbolSizes) {
  TuxButtonEdit* E = NewButtonEdit(bts3D, 41);
  TuxEditButton* Glyph = E->Properties()->Buttons()->Add();
  Glyph->SetKind(bkGlyph);
  Glyph->Glyph()->SetSize(20, 10);
  Glyph->Glyph()->Canvas()->Brush()->SetColor(clLime);
  Glyph->Glyph()->Canvas()->FillRect(TRect{0, 0, 20, 10});
  Glyph->Glyph()->Canvas()->SetPixel(0, 9, clRed);  // the transparent colour
  E->Properties()->Buttons()->GetItem(0)->SetWidth(12);  // the ellipsis
  TuxEditButton* Down = E->Properties()->Buttons()->Add();
  Down->SetKind(bkDown);
  Down->SetWidth(30);
  Pump();
  auto& BI = E->GetViewInfo()->ButtonsInfo;
  ASSERT_EQ(BI.size(), 3u);
  EXPECT_EQ(BI[1]->Bounds.right - BI[1]->Bounds.left, 24);
  EXPECT_GT(Ink(E, clLime, 1), 100);
  EXPECT_EQ(Ink(E, clBtnText, 0), 3) << "one-pixel dots in a button 8 pixels wide inside";
  // The arrow fills a square of the button: 15 pixels wide at its base.
  int Base = 0, Rows = 0;
  for (int Y = BI[2]->Bounds.top + 2; Y < BI[2]->Bounds.bottom - 2; ++Y) {
    int Row = 0;
    for (int X = BI[2]->Bounds.left + 2; X < BI[2]->Bounds.right - 2; ++X) Row += PixelAt(E, X, Y) == RGBOf(clBtnText);
    Base = std::max(Base, Row);
    Rows += Row > 0;
  }
  EXPECT_EQ(Base, 15);
  EXPECT_EQ(Rows, 8);
}
