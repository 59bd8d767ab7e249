// The look-and-feel check controls (radio button, check box, radio group,
// check list box) on a shown headless form, unfocused: every property they
// draw is changed and the control repaints itself through invalidation. The
// screen then shows what a control made with the new values shows, and what
// a full repaint of the form shows: no old caption or glyph stays behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editors/tests/uxeditorstest.h"
#include "editors_more/editors_more_init.h"
#include "editors_more/uxcheckbox.h"
#include "editors_more/uxchecklistbox.h"
#include "editors_more/uxradiobutton.h"
#include "editors_more/uxradiogroup.h"
#include "platform/controls/extctrls.h"

namespace {

const char kLong[] = "Second caption long";

class CheckControlsRepaintTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    InitEditorsMore();
    hb->MouseMove(0, 0);  // away from every control: none is hot
    Pump();
  }
  void TearDown() override {
    EditorsTest::TearDown();
    FinalizeEditorsMore();
  }
  // A panel of its own at X, so that checking a radio button there leaves
  // the other panel's alone.
  TPanel* Panel(int X) {
    auto* P = NewObject<TPanel>(Form);
    P->SetParent(Form);
    P->SetBevelOuter(bvNone);
    P->SetBounds(X, 10, 180, 90);
    return P;
  }
  // The control's pixels on the composed screen.
  std::vector<std::uint32_t> Screen(TControl* C) {
    const TPoint O = C->ClientToScreen({0, 0});
    return hb->ComposeScreen(RECT{O.x, O.y, O.x + C->Width(), O.y + C->Height()});
  }
  static int Differ(const std::vector<std::uint32_t>& A, const std::vector<std::uint32_t>& B) {
    int N = 0;
    for (std::size_t I = 0; I < A.size() && I < B.size(); ++I) N += A[I] != B[I];
    return N + int(A.size() > B.size() ? A.size() - B.size() : B.size() - A.size());
  }
  // The pixels of the control's rectangle that a full repaint of the form
  // changes.
  int StaleAfterFullRepaint(TControl* C) {
    const std::vector<std::uint32_t> Shown = Screen(C);
    RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    return Differ(Shown, Screen(C));
  }
};

// One kind of control: how it is made on a parent, and its drawn
// properties, each a change applied to a shown control.
struct TKind {
  const char* Name;
  std::function<TControl*(TWinControl* Parent)> Make;
  std::vector<std::pair<const char*, std::function<void(TControl*)>>> Changes;
};

TuxRadioButton* Radio(TControl* C) { return static_cast<TuxRadioButton*>(C); }
TuxCheckBox* Check(TControl* C) { return static_cast<TuxCheckBox*>(C); }
TuxRadioGroup* Group(TControl* C) { return static_cast<TuxRadioGroup*>(C); }
TuxCheckListBox* CheckList(TControl* C) { return static_cast<TuxCheckListBox*>(C); }

std::vector<TKind> Kinds() {
  return {
      {"radio button",
       [](TWinControl* F) -> TControl* {
         auto* R = NewObject<TuxRadioButton>(F);
         R->SetParent(F);
         R->SetBounds(0, 0, 160, 34);
         R->SetCaption(kLong);
         R->SetTabStop(false);
         return R;
       },
       {{"caption shortened", [](TControl* C) { Radio(C)->SetCaption("S"); }},
        {"caption left of the glyph", [](TControl* C) { Radio(C)->SetAlignment(taLeftJustify); }},
        {"caption wrapped", [](TControl* C) { Radio(C)->SetWordWrap(true); }},
        {"checked", [](TControl* C) { Radio(C)->SetChecked(true); }},
        {"disabled", [](TControl* C) { Radio(C)->SetEnabled(false); }},
        {"font", [](TControl* C) { Radio(C)->Font()->SetHeight(-16); }},
        {"colour", [](TControl* C) { Radio(C)->SetColor(clYellow); }},
        {"look and feel", [](TControl* C) { Radio(C)->LookAndFeel()->SetKind(lfUltraFlat); }}}},
      {"check box",
       [](TWinControl* F) -> TControl* {
         auto* B = NewObject<TuxCheckBox>(F);
         B->SetParent(F);
         B->SetBounds(0, 0, 160, 34);
         B->SetCaption(kLong);
         B->SetTabStop(false);
         return B;
       },
       {{"caption shortened", [](TControl* C) { Check(C)->SetCaption("S"); }},
        {"caption left of the square", [](TControl* C) { Check(C)->GetProperties()->SetHorzAlignment(taRightJustify); }},
        {"caption wrapped", [](TControl* C) { Check(C)->GetProperties()->SetMultiLine(true); }},
        {"checked", [](TControl* C) { Check(C)->SetChecked(true); }},
        {"disabled", [](TControl* C) { Check(C)->SetEnabled(false); }}}},
      {"radio group",
       [](TWinControl* F) -> TControl* {
         auto* G = NewObject<TuxRadioGroup>(F);
         G->SetParent(F);
         G->SetBounds(0, 0, 160, 70);
         G->SetCaption(kLong);
         for (const char* T : {kLong, "Two"}) G->GetProperties()->GetItems()->Add()->SetCaption(T);
         G->SetTabStop(false);
         return G;
       },
       {{"caption shortened", [](TControl* C) { Group(C)->SetCaption("S"); }},
        {"item caption shortened",
         [](TControl* C) { Group(C)->GetProperties()->GetItems()->GetItem(0)->SetCaption("S"); }},
        {"item chosen", [](TControl* C) { Group(C)->SetItemIndex(1); }},
        {"caption at the bottom", [](TControl* C) { Group(C)->SetAlignment(alBottomLeft); }},
        {"disabled", [](TControl* C) { Group(C)->SetEnabled(false); }}}},
      {"check list box",
       [](TWinControl* F) -> TControl* {
         auto* L = NewObject<TuxCheckListBox>(F);
         L->SetParent(F);
         L->SetBounds(0, 0, 160, 60);
         for (const char* T : {kLong, "Two"}) L->CheckItems()->Add()->SetText(T);
         L->SetTabStop(false);
         return L;
       },
       {{"item text shortened", [](TControl* C) { CheckList(C)->CheckItems()->GetItem(0)->SetText("S"); }},
        {"item checked", [](TControl* C) { CheckList(C)->CheckItems()->GetItem(1)->SetChecked(true); }},
        {"disabled", [](TControl* C) { CheckList(C)->SetEnabled(false); }}}},
  };
}

// Each drawn property changed on a shown, unfocused control: the control
// looks like one made with the new value, and a full repaint of the form
// changes none of its pixels.
TEST_F(CheckControlsRepaintTest, EachDrawnPropertyChangedRepaintsTheWholeControl) {
  Form->SetBounds(100, 100, 420, 220);
  for (const TKind& K : Kinds())
    for (const auto& [Change, Apply] : K.Changes) {
      SCOPED_TRACE(std::string(K.Name) + ": " + Change);
      TControl* Changed = K.Make(Panel(10));
      Pump();
      ASSERT_FALSE(Form->ActiveControl() == Changed);
      // An earlier paint first: the change is drawn over the old picture.
      Changed->Repaint();
      Pump();
      Apply(Changed);
      Pump();
      // The same control made with the new value, beside it.
      TControl* Made = K.Make(Panel(210));
      Apply(Made);
      Pump();
      EXPECT_EQ(Differ(Screen(Changed), Screen(Made)), 0) << "the changed control looks like one made so";
      EXPECT_EQ(StaleAfterFullRepaint(Changed), 0) << "as a full repaint draws it";
      Changed->Parent()->Free();
      Made->Parent()->Free();
      Pump();
    }
}

}  // namespace
