// The look-and-feel radio button on real headless windows: its properties
// through window descriptions, the pop-up menu it accepts, hot and pressed
// tracking of the mouse, checking by tabbing in, the caption margins, and a
// reference picture of every state in each look.
#include "editors_more/uxradiobutton.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "editors/editors_init.h"
#include "editors_more/editors_more_init.h"
#include "framework/tests/uxstandintheme.h"
#include "framework/uxcontrols.h"
#include "framework/uxlookandfeel.h"
#include "platform/classes/filer.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdwnd.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/gdi/tests/refimage.h"

namespace {

// "选项" and "自动换行的长标题" in code page 936.
const char* const kChoice = "\xD1\xA1\xCF\xEE(&X)";
const char* const kLongCaption = "\xD7\xD4\xB6\xAF\xBB\xBB\xD0\xD0 wraps here";

// Stands in for the real button at two virtual calls: the test decides whether the button counts
// as in-place, and a menu request is recorded instead of opening a menu that would wait for input.
class TTestRadio : public TuxRadioButton {
  PV_CLASS(TTestRadio, TuxRadioButton)
 public:
  explicit TTestRadio(TComponent* AOwner) : TuxRadioButton(AOwner) {}
  bool Inplace = false;
  bool IsInplace() override { return Inplace; }
  std::vector<TPoint> MenuPoints;
  // A request without a menu returns false and leaves no point behind, so the size of MenuPoints
  // counts only the requests that came with a menu.
  bool DoShowPopupMenu(TComponent* Menu, int X, int Y) override {
    if (!Menu) return false;
    MenuPoints.push_back(TPoint{X, Y});
    return true;
  }
};

// Derives from TObject because its Hit method is bound into a TNotifyEvent together with the
// object's address.
struct TClicks : TObject {
  int Count = 0;
  void Hit(TObject*) { ++Count; }
};

class RadioButtonTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  void SetUp() override {
    CtlTest::SetUp();
    uxInitLookAndFeel();
    InitEditors();
    InitEditorsMore();
    // ReadComponentFromText has to create the menu from its class name, so the class is registered
    // before a description is read.
    RegisterClasses({TPopupMenu::StaticClass()});
    Form = NewObject<TForm>(Application, 0);
    Form->SetBounds(40, 40, 460, 200);
    Form->SetColor(clBtnFace);
  }
  // Undoes SetUp in reverse. The form goes first, so its buttons are destroyed while the editors
  // and the look-and-feel are still initialised. A test that deletes Form itself must store a new
  // one there.
  void TearDown() override {
    delete Form;
    FinalizeEditorsMore();
    FinalizeEditors();
    uxDoneLookAndFeel();
    CtlTest::TearDown();
  }
  // The form owns the button whatever Parent is, so deleting the form frees it. X and Y are
  // relative to the parent, and the fixed font name and height keep the caption the same for the
  // pixel tests.
  TTestRadio* Add(int X, int Y, int W = 110, int H = 17, const char* Caption = kChoice,
                  TWinControl* Parent = nullptr) {
    auto* R = NewObject<TTestRadio>(Form);
    R->SetParent(Parent ? Parent : Form);
    R->SetBounds(X, Y, W, H);
    R->SetCaption(Caption);
    R->Font()->SetName("\xCB\xCE\xCC\xE5");  // 宋体
    R->Font()->SetHeight(-12);
    return R;
  }
  void Show() {
    Form->Show();
    Pump();
  }
  void MoveTo(TControl* C, int X, int Y) {
    const TPoint P = At(C, X, Y);
    hb->MouseMove(P.x, P.y);
    Pump();
  }
  // R is in client coordinates of the form and is shifted to the screen by the client origin. The
  // pixels come from the composed screen, so they show what is really visible there, child windows
  // included.
  TRawImage Shot(const TRect& R) {
    const TPoint O = Form->ClientToScreen({0, 0});
    RECT S{O.x + R.left, O.y + R.top, O.x + R.right, O.y + R.bottom};
    TRawImage I{};
    I.Width = R.right - R.left;
    I.Height = R.bottom - R.top;
    I.Pixels = hb->ComposeScreen(S);
    return I;
  }
};

}  // namespace

TEST_F(RadioButtonTest, PropertiesTravelThroughAWindowDescription) {
  auto* Menu = new TPopupMenu(Form);
  Menu->SetName("Menu1");
  auto* R = NewObject<TuxRadioButton>(Form);
  R->SetParent(Form);
  R->SetName("Radio1");
  const AnsiString Defaults = WriteComponentToText(Form);
  // The space in front and the equals sign behind make each search match a whole property name,
  // not the tail of a longer one. The look-and-feel entry ends in a dot and so covers every
  // property below it.
  for (const char* Name : {" Transparent =", " ParentBackground =", " PopupMenu =", " WordWrap =", " Alignment =",
                           " LookAndFeel."})
    EXPECT_EQ(Defaults.find(Name), AnsiString::npos) << Name << "\n" << Defaults;
  R->SetTransparent(true);
  R->SetParentBackground(false);
  R->SetPopupMenu(Menu);
  R->SetAlignment(taLeftJustify);
  R->SetWordWrap(true);
  R->SetChecked(true);
  R->LookAndFeel()->SetKind(lfUltraFlat);
  const AnsiString Text = WriteComponentToText(Form);
  // This also frees R and Menu, which must not be touched from here on. Only the text carries
  // their settings over to the new form, which TearDown will delete.
  delete Form;
  Form = NewObject<TForm>(Application, 0);
  ReadComponentFromText(Text, Form);
  auto* Copy = dynamic_cast<TuxRadioButton*>(Form->FindComponent("Radio1"));
  ASSERT_NE(Copy, nullptr) << Text;
  EXPECT_TRUE(Copy->Transparent());
  EXPECT_FALSE(Copy->ParentBackground());
  // The menu reference has to resolve by name to the new form's own Menu1, since the first menu no
  // longer exists.
  EXPECT_EQ(Copy->PopupMenu(), Form->FindComponent("Menu1"));
  EXPECT_EQ(Copy->Alignment(), taLeftJustify);
  EXPECT_TRUE(Copy->WordWrap());
  EXPECT_TRUE(Copy->Checked());
  EXPECT_EQ(Copy->LookAndFeel()->Kind(), lfUltraFlat);
}

TEST_F(RadioButtonTest, OnlyPopupMenusAreAcceptedAndAFreedMenuIsForgotten) {
  auto* R = Add(8, 8);
  auto* Plain = new TComponent(Form);
  R->SetPopupMenu(Plain);
  EXPECT_EQ(R->PopupMenu(), nullptr);
  auto* Menu = new TPopupMenu(Form);
  R->SetPopupMenu(Menu);
  EXPECT_EQ(R->PopupMenu(), Menu);
  // A component that is not a pop-up menu clears the property; the menu set before it is not kept.
  R->SetPopupMenu(Plain);
  EXPECT_EQ(R->PopupMenu(), nullptr);
  R->SetPopupMenu(Menu);
  delete Menu;
  EXPECT_EQ(R->PopupMenu(), nullptr);
}

TEST_F(RadioButtonTest, TheWindowIsOwnerDrawnAndChecksExclusively) {
  auto* A = Add(8, 8);
  auto* B = Add(8, 30);
  Show();
  // The button type is a value in the low style bits, not a flag, hence the mask. An owner-drawn
  // button gets none of the system's automatic radio grouping, so the class itself has to uncheck
  // A when B is clicked.
  EXPECT_EQ(GetWindowLongA(A->Handle(), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  TClicks Clicks;
  B->OnClick = TNotifyEvent(&Clicks, &TClicks::Hit);
  A->SetChecked(true);
  SendMessageA(B->Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(B->Checked());
  EXPECT_FALSE(A->Checked());
  EXPECT_EQ(Clicks.Count, 1);
}

TEST_F(RadioButtonTest, TheMouseMakesItHotAndPressedUntilReleased) {
  auto* R = Add(8, 8);
  auto* Other = Add(8, 60);
  Show();
  struct Step {
    const char* What;
    int X, Y;
    int Button;  // 0 move, 1 press, 2 release
    // The steps build on each other: each starts from the mouse position and button state the last
    // one left. The point 20, 40 lies below the 17-pixel button, yet the state expected there is
    // hot and not normal, because the button is still held down.
    TuxRadioButtonState State;
  } Steps[] = {
      {"over it", 20, 8, 0, uxrbsHot},
      {"pressed", 20, 8, 1, uxrbsPressed},
      {"dragged outside", 20, 40, 0, uxrbsHot},
      {"back inside", 30, 8, 0, uxrbsPressed},
      {"released", 30, 8, 2, uxrbsHot},
  };
  for (const Step& S : Steps) {
    const TPoint P = At(R, S.X, S.Y);
    if (S.Button == 1)
      hb->MouseDown(P.x, P.y);
    else if (S.Button == 2)
      hb->MouseUp(P.x, P.y);
    else
      hb->MouseMove(P.x, P.y);
    Pump();
    EXPECT_EQ(R->State(), S.State) << S.What;
  }
  EXPECT_TRUE(R->Checked());
  MoveTo(Other, 20, 8);
  // The test clock moves on and messages are pumped once more before the state is read, so that a
  // leave noticed only after some time has been handled too.
  hb->AdvanceClock(100);
  Pump();
  EXPECT_EQ(R->State(), uxrbsNormal);

  // a disabled button shows so and ignores the mouse
  R->SetEnabled(false);
  EXPECT_EQ(R->State(), uxrbsDisabled);
  MoveTo(R, 20, 8);
  EXPECT_EQ(R->State(), uxrbsDisabled);
  R->SetEnabled(true);
  EXPECT_EQ(R->State(), uxrbsHot);  // from where the cursor is
}

TEST_F(RadioButtonTest, TabbingIntoAnUncheckedButtonChecksItAndClicksOnce) {
  auto* First = NewObject<TButton>(Form);
  First->SetParent(Form);
  First->SetBounds(8, 100, 75, 25);
  auto* R = Add(8, 8);
  Show();
  R->SetTabStop(true);  // an unchecked radio button is no tab stop by itself
  TClicks Clicks;
  R->OnClick = TNotifyEvent(&Clicks, &TClicks::Hit);
  First->SetFocus();
  Pump();
  hb->Key(VK_TAB);
  Pump();
  ASSERT_TRUE(R->Focused());
  EXPECT_TRUE(R->Checked());
  EXPECT_EQ(Clicks.Count, 1);
  // R stays checked when the focus leaves it, so the second Tab arrives at a checked button and
  // the count must remain 1.
  First->SetFocus();
  Pump();
  hb->Key(VK_TAB);
  Pump();
  EXPECT_EQ(Clicks.Count, 1);  // already checked: no click
}

TEST_F(RadioButtonTest, TheContextMenuShowsThePopupMenuAtThePointOrTheTopLeft) {
  auto* R = Add(8, 8);
  Show();
  auto* Menu = new TPopupMenu(Form);
  const TPoint Inside = At(R, 10, 5), Outside = At(R, 10, 40);
  SendMessageA(R->Handle(), WM_CONTEXTMENU, WPARAM(R->Handle()), MAKELPARAM(Inside.x, Inside.y));
  EXPECT_TRUE(R->MenuPoints.empty());  // no menu set
  R->SetPopupMenu(Menu);
  SendMessageA(R->Handle(), WM_CONTEXTMENU, WPARAM(R->Handle()), MAKELPARAM(Inside.x, Inside.y));
  // Both coordinates at 0xFFFF are the -1 that Windows sends when the menu is asked for from the
  // keyboard. There is no mouse point then, and the button's top left corner is used.
  SendMessageA(R->Handle(), WM_CONTEXTMENU, WPARAM(R->Handle()), MAKELPARAM(0xFFFF, 0xFFFF));
  SendMessageA(R->Handle(), WM_CONTEXTMENU, WPARAM(R->Handle()), MAKELPARAM(Outside.x, Outside.y));
  // Of four messages two are recorded: the first came before a menu was set, and the last lies at
  // height 40, outside the 17-pixel button. The assertion also guards the indexing below.
  ASSERT_EQ(R->MenuPoints.size(), 2u);
  EXPECT_EQ(R->MenuPoints[0], Inside);
  EXPECT_EQ(R->MenuPoints[1], At(R, 0, 0));
}

TEST_F(RadioButtonTest, CaptionMarginsByPlacementStyleAndWrap) {
  auto* R = Add(8, 8);
  struct Case {
    bool Inplace, Native, Wrap;
    TAlignment Align;
    // The margins depend on all four inputs. With the caption on the left and no native style, for
    // example, wrapping moves the right edge from 199 to 194, but with native style only from 199
    // to 197.
    TRect Expected;  // from 100, 100, 200, 200
  } Cases[] = {
      {true, false, false, taRightJustify, {105, 100, 199, 200}},
      {true, true, true, taLeftJustify, {103, 100, 200, 200}},
      {false, false, false, taLeftJustify, {102, 99, 199, 200}},
      {false, false, false, taRightJustify, {105, 99, 200, 200}},
      {false, false, true, taLeftJustify, {102, 99, 194, 200}},
      {false, false, true, taRightJustify, {105, 99, 198, 200}},
      {false, true, false, taLeftJustify, {100, 99, 199, 200}},
      {false, true, false, taRightJustify, {103, 99, 200, 200}},
      {false, true, true, taLeftJustify, {100, 99, 197, 200}},
      {false, true, true, taRightJustify, {103, 99, 200, 200}},
  };
  for (const Case& C : Cases) {
    R->Inplace = C.Inplace;
    R->SetWordWrap(C.Wrap);
    R->SetAlignment(C.Align);
    // AdjustTextRect changes the rectangle in place, so every case starts from a fresh one.
    TRect T{100, 100, 200, 200};
    R->AdjustTextRect(T, C.Native);
    EXPECT_EQ(T, C.Expected) << C.Inplace << C.Native << C.Wrap << C.Align;
  }
}

TEST_F(RadioButtonTest, ADisabledCaptionIsEmbossedInShadowAndHighlight) {
  auto* R = Add(8, 8, 110, 20, "WWWW");
  R->SetEnabled(false);
  Show();
  R->Repaint();
  Pump();
  // The smoothed glyphs reach their colours within a step of the edge
  // smoothing; one paint over the cleared background draws them.
  bool Shadow = false, Highlight = false, Black = false;
  const TRect B = R->ButtonRect();
  // Compares channel by channel and allows a difference of 2: 0x808080 is near 0x82807E, but not
  // near 0x838080.
  auto Near = [](std::uint32_t A, std::uint32_t C) {
    for (int Shift : {0, 8, 16})
      if (std::abs(int((A >> Shift) & 0xFF) - int((C >> Shift) & 0xFF)) > 2) return false;
    return true;
  };
  // Starts two pixels right of the circle, whose own shading could otherwise be taken for the
  // caption's colours.
  for (int X = B.right + 2; X < 80; ++X)
    for (int Y = 0; Y < 20; ++Y) {
      const std::uint32_t P = hb->ScreenPixel(At(R, X, Y).x, At(R, X, Y).y) & 0xFFFFFF;
      const std::uint32_t S = ColorToRGB(clBtnShadow), H = ColorToRGB(clBtnHighlight);
      // ColorToRGB keeps red in the low byte while the screen pixels keep it in the high one, so
      // the outer bytes are swapped: 0x112233 becomes 0x332211.
      auto Bgr = [](std::uint32_t C) { return ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF); };
      Shadow |= Near(P, Bgr(S));
      Highlight |= Near(P, Bgr(H));
      // Black is tested exactly, without the tolerance: one such pixel in the caption area fails
      // the test.
      Black |= P == 0;
    }
  EXPECT_TRUE(Shadow);
  EXPECT_TRUE(Highlight);
  EXPECT_FALSE(Black);
}

// One picture per look: unchecked, checked, hot, pressed, disabled, caption
// on the left, wrapped caption, and focused. Each button sits on a panel of
// its own, so that several can be checked at once.
TEST_F(RadioButtonTest, ReferencePictureOfEveryStateInEachLook) {
  const struct {
    TuxLookAndFeelKind Kind;
    const char* Name;
  } Looks[] = {{lfStandard, "standard"}, {lfFlat, "flat"}, {lfUltraFlat, "ultraflat"}, {lfOffice11, "office2003"}};
  const int W = 100, H = 34, Gap = 4;
  hb->MouseMove(0, 0);  // away from every button: they take their state from the cursor when made
  Pump();
  std::vector<TTestRadio*> Buttons;
  for (int I = 0; I < 8; ++I) {
    // Four cells to a row. Button 6, for example, falls in column 2, row 1, and its panel starts
    // at 4 + 2 * 104 = 212 across and 4 + 38 = 42 down.
    const int Col = I % 4, Row = I / 4;
    auto* Cell = NewObject<TPanel>(Form);
    Cell->SetParent(Form);
    Cell->SetBevelOuter(bvNone);
    Cell->SetBounds(Gap + Col * (W + Gap), Gap + Row * (H + Gap), W, H);
    auto* R = Add(0, 0, W, H, I == 6 ? kLongCaption : kChoice, Cell);
    // Focus checks a button, so none is offered as a tab stop while the form is being shown;
    // button 7 gets the focus explicitly afterwards.
    R->SetTabStop(false);
    Buttons.push_back(R);
  }
  Buttons[1]->SetChecked(true);
  Buttons[4]->SetEnabled(false);
  Buttons[5]->SetAlignment(taLeftJustify);
  Buttons[5]->SetChecked(true);
  Buttons[6]->SetWordWrap(true);
  Show();
  Buttons[7]->SetFocus();  // focusing checks it
  Pump();
  ASSERT_TRUE(Buttons[7]->Focused());
  // Covers the whole grid with a gap on each side: 4 * 104 + 4 = 420 by 2 * 38 + 4 = 80 pixels.
  const TRect Area{0, 0, 4 * (W + Gap) + Gap, 2 * (H + Gap) + Gap};
  const TPoint Mid{W / 2, H / 2};
  for (const auto& L : Looks) {
    for (TTestRadio* R : Buttons) R->LookAndFeel()->SetKind(L.Kind);
    // the third under a free mouse, the fourth holding it with the button down
    Buttons[2]->UpdateState(-1, TShiftState(), Mid);
    SetCapture(Buttons[3]->Handle());
    Buttons[3]->UpdateState(int(mbLeft), TShiftState{ssLeft}, Mid);
    // Checked before painting, so a wrong state is reported as such and not as a puzzling
    // difference in the picture.
    ASSERT_EQ(Buttons[2]->State(), uxrbsHot);
    ASSERT_EQ(Buttons[3]->State(), uxrbsPressed);
    Form->Repaint();
    Pump();
    EXPECT_TRUE(MatchesReference(Shot(Area), "editors_more/tests/ref", std::string("radiobutton_") + L.Name,
                                 W + Gap, H + Gap))
        << L.Name;
    // The capture must be gone before the next look, where button 2 is again to be hot under a
    // free mouse.
    ReleaseCapture();
  }
}

// With the platform's visual styles a native-style radio button is the
// library's radio part at its own size, left and centred in height, in the
// state of the moment.
TEST_F(RadioButtonTest, NativeStyleCircleIsTheLibrarysRadioPart) {
  using Theme = TStandInTheme;
  TStandInThemeScope Library;
  auto* R = Add(8, 8, 110, 20);
  R->LookAndFeel()->SetNativeStyle(true);
  auto* Other = Add(8, 60);
  Show();
  // The top is 8 + (20 - 14) / 2 = 11, which centres the circle in the row.
  const TRect Glyph{8, 11, 8 + 14, 11 + 14};  // 14 x 14 in a 20-pixel row
  // Part 2 of the button class is the radio button. Its states 1 to 4 are unchecked normal, hot,
  // pressed and disabled, and 5 to 8 are the same four when checked.
  const auto Differences = [&](int State) {
    return Theme::Differences(Shot(Glyph).Pixels, tckButton, 2, State, 14, 14);
  };
  struct Step {
    const char* What;
    std::function<void()> Do;
    // A function and not a number, because it is called after Do: the pressed state is 7 or 3
    // depending on whether the button is already checked at that moment.
    std::function<int()> State;
  } Steps[] = {
      {"unchecked", [] {}, [] { return 1; }},
      {"hot", [&] { MoveTo(R, 30, 10); }, [] { return 2; }},
      {"pressed", [&] {
         const TPoint P = At(R, 30, 10);
         hb->MouseDown(P.x, P.y);
         Pump();
       }, [&] { return R->Checked() ? 7 : 3; }},
      {"checked and hot", [&] {
         const TPoint P = At(R, 30, 10);
         hb->MouseUp(P.x, P.y);
         Pump();
       }, [] { return 6; }},
      {"checked", [&] {
         MoveTo(Other, 20, 8);
         hb->AdvanceClock(100);
         Pump();
       }, [] { return 5; }},
      {"checked and disabled", [&] {
         R->SetEnabled(false);
         Pump();
       }, [] { return 8; }},
  };
  for (const Step& S : Steps) {
    S.Do();
    EXPECT_EQ(Differences(S.State()), 0) << S.What;
  }
}

// Native style switched on and off while the button is shown and not
// focused: the caption moves to its place for the look, and the screen is
// what a full repaint of the form shows (the library paints the form's
// background behind the button, so no old caption is left over).
TEST_F(RadioButtonTest, NativeStyleSwitchedWhileShownLeavesNothingBehind) {
  TStandInThemeScope Library;
  auto* R = Add(8, 8, 110, 20);
  auto* Other = Add(8, 60);
  Show();
  // Keeps the focus, and the checking that comes with it, away from R.
  Other->SetFocus();
  Pump();
  const TRect Area = uxRect(0, 0, 200, 100);
  for (bool Native : {true, false}) {
    SCOPED_TRACE(Native);
    R->LookAndFeel()->SetNativeStyle(Native);
    Pump();
    // Taken after pumping only, without asking for a repaint, so it shows just what the switch of
    // style itself caused to be redrawn.
    const TRawImage Shown = Shot(Area);
    // Erases and repaints the form with all its children before returning, which gives the picture
    // to compare against.
    RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    int Stale = 0;
    const TRawImage Full = Shot(Area);
    // Counts the pixels that differ in colour; the top byte is masked off because it carries none.
    for (std::size_t I = 0; I < Full.Pixels.size(); ++I)
      Stale += (Shown.Pixels[I] & 0xFFFFFF) != (Full.Pixels[I] & 0xFFFFFF);
    EXPECT_EQ(Stale, 0);
  }
}
