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
