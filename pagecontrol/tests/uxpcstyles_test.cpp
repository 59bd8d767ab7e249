// Every painter style drawn on each side of the page, in one row and in
// several rows, with images, the current, a disabled, a highlighted and a hot
// tab: compared with reference sheets that were checked by eye.
#include "pagecontrol/tests/pcsheet.h"

namespace {

using PcStyleSheetTest = PcSheetTest;

struct Style {
  int ID;
  const char* Name;
};

const Style kStyles[] = {{1, "style_tabs"},      {2, "style_buttons"},   {3, "style_flatbuttons"},
                         {5, "style_extraflat"}, {6, "style_ultraflat"}, {7, "style_flat"},
                         {8, "style_office11"},  {9, "style_slanted"},   {10, "style_onenote"}};

TEST_F(PcStyleSheetTest, EveryStyleOnEverySide) {
  for (const Style& S : kStyles) {
    SCOPED_TRACE(S.Name);
    EXPECT_TRUE(MatchesReference(RenderSheet(S.ID), "pagecontrol/tests/ref", S.Name, CellW, CellH));
    // Each sheet starts from an empty form.
    while (Form->ComponentCount() > 0) delete Form->Components(Form->ComponentCount() - 1);
  }
}

// A caption is drawn in the control's font in every style: the fixed test
// font draws a double-byte character as a solid 12 x 12 block.
TEST_F(PcStyleSheetTest, CaptionsAreDrawnInTheControlsFont) {
  for (const Style& S : kStyles) {
    SCOPED_TRACE(S.Name);
    auto* C = NewObject<TuxCustomTabControl>(Form);
    C->SetStyle(S.ID);
    C->SetBounds(0, 0, 120, 80);
    C->SetParent(Form);
    C->Font()->SetName(PV_FIXED_FONT_NAME);
    C->Tabs()->Add(Cn("列"));
    C->Tabs()->Add(Cn("行"));
    auto B = Render(C);
    const TColor Ink = Rgb(clBtnText);
    int Blocks = 0;
    for (int Y = 0; Y + 12 <= B->Height(); ++Y)
      for (int X = 0; X + 12 <= B->Width(); ++X) {
        bool Solid = true;
        for (int J = 0; J < 12 && Solid; ++J)
          for (int I = 0; I < 12 && Solid; ++I) Solid = Rgb(Px(B.get(), X + I, Y + J)) == Ink;
        if (Solid) ++Blocks;
      }
    EXPECT_EQ(Blocks, 2) << "one block for each caption";
    delete C;
  }
}

}  // namespace
